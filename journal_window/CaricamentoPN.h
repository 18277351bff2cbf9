#pragma once
// Loading a stored journal entry into the entry being edited, headless: the
// header, the rows (taken in while the entry is loading, then one
// recalculation, which also rebuilds the VAT rows from the rows' codes), and the
// allocation rows of the five tabs with the linked commitments', assessments'
// and orders' current data. Every look-up the rows need is made once per entry
// (accounts and parties each in one reading, each linked document once), not
// once per row.

#include <QString>

class DocumentoPN;

namespace CaricamentoPN {

enum class Esito { Caricata, NonCaricata };

// Loads entry numReg of year anno into doc and sets the tab flags; a missing
// entry or a failed reading shows "Impossibile caricare l'articolo di Prima
// Nota!" and gives NonCaricata. A linked document that is not found gives a row
// with an empty description and zero amounts.
Esito CaricaRegistrazione(DocumentoPN& doc, int anno, int numReg);

// The key of an entry's attachments: year, "PN" and number ("2024PN15").
QString ChiaveAllegati(int anno, int numReg);

}  // namespace CaricamentoPN
