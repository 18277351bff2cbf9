#pragma once
// The save of the journal entry window's entry, headless: the checks that may
// stop it, and the entry built afresh from the window's entry (the header with
// its VAT and withholding blocks, the account and VAT rows, and the rows of the
// allocation tabs in use) and written by the journal engine.
//
// The save runs in one transaction of its own on the entity connection: the
// protocol number an entry without VAT register receives is taken inside it,
// so two workstations saving at once cannot take the same number, and a failed
// save gives the number back.

#include "common/values/Amount.h"
#include "journal/EsitoPN.h"

#include <QString>
#include <QVector>

class claPN;
class DocumentoPN;

// The outcome of the checks before the save. Each refusal has been shown
// through the prompt seam already.
struct EsitoControlliSalva {
    enum class Stato { Superati, Rifiutati };
    Stato stato = Stato::Superati;
    // The allocation tab (3 to 7) that does not balance, to bring to the front;
    // -1 when the refusal is not a tab's.
    int scheda = -1;
};

// The checks of the save in their order, the first refusal stopping them: rows
// of tabs 4 to 7 changed and not yet stored, the balance of each tab in use
// (and of each row it allocates, on tabs 3 and 4), the sign of a VAT document
// against its commitments and assessments, the invoice register without
// commitment (a question), the residues and the parties' financial amounts.
[[nodiscard]] EsitoControlliSalva ControllaSalvataggio(DocumentoPN& doc);

// The residues moved by the rows against the financial allocation (only when
// the body asks for it): appends its line, ended by CR LF, to msg when they differ.
void ControllaResidui(DocumentoPN& doc, QString& msg);
// Each party's financial amounts against its rows' amount (only when the body
// asks for it): one line per party that does not agree.
void ControllaAnagraficheFinanziarie(DocumentoPN& doc, QString& msg);

// The totals to allocate of the commitments, assessments and cash tabs (0 for a
// tab not in use).
struct TotaliRipartizione {
    Amount Impegni, Accertamenti, Cassa;
};
TotaliRipartizione TotaliDaRipartire(DocumentoPN& doc);
// Some commitment row of the entry is marked for the invoice register.
bool ImpegnoRegistroFatture(DocumentoPN& doc);

// The account of the first account row that carries the party; all 0 when none.
void CercaContoCliFor(DocumentoPN& doc, int cliFor, int& mastro, int& conto, int& partita);

// The new entry of the save: header, rows and links, from the window's entry.
void CompilaRegistrazione(DocumentoPN& doc, claPN& pn);

struct EsitoSalvaRegistrazione {
    EsitoPN esito = EsitoPN::Fallito;
    // Success: "Registrazione nr." and the number, CR LF, then what the save
    // reports (the automatic protocol's line first). Failure: the engine's
    // reason, empty when the engine told the user itself.
    QString Msg;
    int NumReg = 0;   // the entry's number after a success
    int NumProt = 0;  // the protocol given automatically, 0 when none
};

// Builds the entry from the window's entry, gives it the automatic protocol
// when due and saves it through the journal engine, all in one transaction.
[[nodiscard]] EsitoSalvaRegistrazione SalvaRegistrazione(DocumentoPN& doc);

// The parties to remind of invoices with suspended VAT not yet settled, one per
// account row that carries a party and has such invoices on its side, in row order.
QVector<int> AnagraficheIvaSospesa(DocumentoPN& doc);
