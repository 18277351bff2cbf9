#pragma once
// Account descriptions in grid rows and the account search of text fields.
//
// A row holds an account as separate code cells (Tipo, Titolo, Categoria, Capitolo,
// Voce of the financial chart; Mastro, Conto, Partita of the economic/patrimonial
// chart; CodCdC1..3 of a cost centre) and shows its description in one more cell.
// Windows call ImpostaDescrizioneConto from their row initialisation for each
// description column they show, and again after a code cell changes:
//
//     grid->events().initializeRow = [](GridRow& r, bool) {
//         Globale::ImpostaDescrizioneConto("DesPdcEP", r);
//     };
//
// The charts are read through the picker seam (common/run/Seams.h) under the names
// below; the charts of accounts and the search window register them. A look-up
// picker gets the code levels as arguments and gives the account's fields, or
// nothing when there is no such account.

#include "common/run/Ricerche.h"
#include "common/widgets/GridModel.h"

#include <QHash>
#include <QString>
#include <array>
#include <optional>

namespace Conti {
// Look-ups: arguments Tipo, Titolo, Categoria, Capitolo, Voce; result
// DescrizioneExt and DescrizioneExtCapitolo.
inline const QString CercaPdcF = QStringLiteral("claPdcF.Cerca");
// Arguments Mastro, Conto, Partita; result DescrizioneExt, Flag.
inline const QString CercaPdcEP = QStringLiteral("claPdcEP.Cerca");
// Arguments CdC1, CdC2, CdC3; result DescrizioneExt.
inline const QString CercaCdC = QStringLiteral("claTabCdC.Cerca");
// The modal search window: Conti::Ricerche (common/run/Ricerche.h).
}  // namespace Conti

namespace Globale {

// Fills one description cell of the row from the charts ("DesPdcF",
// "DesPdcFCapitolo", "DesPdcFPdG", "DesPdcEP", "DesPdcEPPdG", "DesPdcEPC",
// "DesPdcEPCF", "DesPdcCF", "DesPdcEPD", "DesPdcEPA", "DesImpCoGe", "DesCdC"). An empty
// or zero first code leaves the cell as it is; an account not found empties it. Any
// other column key changes nothing.
void ImpostaDescrizioneConto(const QString& colonna, GridRow& riga);

// The description cells of the rows of a list, each account looked up once: a
// window that fills a page of rows at a time keeps one over its search and
// clears it when it searches again (the charts are not changed meanwhile).
// Imposta fills the cell as ImpostaDescrizioneConto does.
class DescrizioniContiElenco {
  public:
    void Imposta(const QString& colonna, GridRow& riga);
    void Clear() {
        descrizioni_.clear();
        ultima_ = nullptr;
    }

  private:
    QHash<QString, QString> descrizioni_;  // picker and codes -> description
    // The codes and description of the last row described: a list's rows mostly
    // name the account of the row before, which needs no key made for it.
    const void* ultima_ = nullptr;  // its rule, null when none
    std::array<QVariant, 5> ultimiCodici_;
    QString ultimaDescrizione_;
    // The rule of the column asked last (rows ask for the same columns in turn),
    // and its code cells.
    QString colonna_;
    const void* regola_ = nullptr;
    std::optional<GridColumns> celle_;
};

// The account search: kind "E" or "U" (financial chart), "C", "P", "EC" or "CF"
// (economic/patrimonial chart). True when an account was chosen and accepted: then
// codice is "U 1.2.3.4" or "300.1.1" and descrizione the code, " - " and the name.
[[nodiscard]] bool CercaConto(const QString& tipo, const QString& ricerca, QString& codice,
                              QString& descrizione);

}  // namespace Globale
