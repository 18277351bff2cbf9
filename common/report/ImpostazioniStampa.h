#pragma once
// Per-user print settings: the printer and the number of copies of the
// documents printed directly (section "ImpostazioniStampa"), and the page
// margins the viewer applies (section "PageSection").

#include <QString>
#include <optional>

namespace report {
class Report;
}

namespace ImpostazioniStampa {

inline constexpr const char* kSezione = "ImpostazioniStampa";
inline constexpr const char* kSezionePagina = "PageSection";

struct Stampante {
    QString nome;    // "NomeStampante"
    QString driver;  // "DriverStampante"
    QString porta;   // "PortaStampante"
};
Stampante LeggiStampante();
void ScriviStampante(const Stampante& s);

// Copies of a kind of document printed directly ("NumeroCopieMandati", ...): a
// missing key counts as 1; the payment and collection orders also print one copy
// for 0 (ordine true).
int NumeroCopie(const QString& chiave, bool ordine);

struct Margini {
    bool predefinito = true;           // "Predefinito": the layout keeps its own margins
    QString top, bottom, left, right;  // centimetres as typed ("1,5"), empty = the layout's
};
Margini LeggiMargini();
void ScriviMargini(const Margini& m);

// A margin typed in centimetres (decimal comma) as twips: x 567, halves to the
// even number (1,5 -> 850). Empty or unreadable text gives nullopt.
std::optional<int> CentimetriInTwips(const QString& testo);

// Applies the saved margins to a report's page, unless "Predefinito" is other
// than exactly "False". On a landscape page the settings turn with the sheet:
// left takes "TopMargin", right "BottomMargin", top "RightMargin", bottom "LeftMargin".
void ApplicaMargini(report::Report& r);

}  // namespace ImpostazioniStampa
