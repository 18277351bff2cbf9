#pragma once
// The subject shown in the detail tabs of the registry window, as the user left
// it in the controls, with the routines that run on it without a window: the
// checks before a save (refusals and questions through the prompt), the search
// for other subjects holding the same fiscal code or VAT number, the number
// proposed within a category, and the save with its column write rules.
//
// The window copies its controls into the public fields (texts exactly as the
// boxes hold them, keyed by the column they show), calls the routine, and copies
// back what a check may change (IdPaese, Nazione) and the saved code.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace db {
class Connection;
}

class claDettaglioCliFor {
  public:
    // The text of each box, by the column it shows ("RagSoc", "PIVA", "Settori",
    // "Ritenuta", "DataNascita"...). Combos give their shown text ("CuCodiceEP",
    // "CuCodCatEP", "Tributo"), the code-valued ones their code ("Stato",
    // "MacroCategoria", "CategoriaSt", "CodSocio": empty for no choice), date
    // controls their formatted text ("DataFine", "DataIscrizione",
    // "DataCancellazione"). A missing key is an empty box.
    QHash<QString, QString> Testi;
    // The tick boxes, by column ("FlPersonaFisica", "SoggettoFPA"...).
    QHash<QString, bool> Flag;

    // The code of the chosen payment terms; empty when the combo shows nothing.
    QString CodPag;
    // The subjects of the look-ups "Delegato Risc." and "Ente Previdenziale" (0: none).
    int CliForDelegato = 0;
    int CuCliForEP = 0;
    // The professional collaboration; 0 or an empty look-up: none.
    int CollProf = 0;
    bool CollProfScelta = false;
    // The accounts of the look-ups, empty when the look-up's text is empty:
    // Mastro, Conto, Partita; the counterpart the same; the financial account
    // Tipo, Titolo, Categoria, Capitolo, Voce.
    QVariantList ContoEP, ContoCtp, ContoF;
    // The code of the chosen subject category; empty with none.
    QString Categoria;

    // A subject not yet in CliFor (the window's new mode).
    bool Nuovo = false;
    // The code of the row being changed (not read in new mode).
    int CodiceOriginale = 0;
    // The change stamp of that row as shown (common/db/Revisione.h): a row saved
    // since is refused at the write, which then keeps the new stamp here.
    qint64 Revisione = 0;

    QString testo(const QString& colonna) const { return Testi.value(colonna); }
    bool flag(const QString& colonna) const { return Flag.value(colonna); }

    enum class Esito { Superato, Rifiutato };

    // The checks before a save, in their order; a refusal stops at its message, a
    // question answered No refuses. May empty "IdPaese" or write "Nazione".
    [[nodiscard]] Esito ControllaAnagrafica(db::Connection* cn = nullptr);

    // The other subjects whose column (CodFisc or PIVA) holds exactly the value,
    // one line each ("C.12 - Alfa" with categories, else "345 - Alfa") ending with
    // CR LF; the subject coded `codice` (when a number above 0) is left out. Empty
    // for an empty value.
    static QString CercaDoppioni(const QString& valore, const QString& colonna, const QString& codice,
                                 db::Connection* cn = nullptr);

    // The number proposed in "Progr. Categoria" for the category chosen: the
    // stored one while the subject keeps its stored category, otherwise the
    // category's highest number plus one. 0 with no category.
    static qint64 ProgressivoProposto(const QString& categoria, bool nuovo, const QString& categoriaSalvata,
                                      qint64 progressivoSalvato, db::Connection* cn = nullptr);

    // Runs the checks, then writes the subject (a new one takes the next code,
    // stored in "Codice" and in Codice below), in one transaction with the first
    // contact of a new subject of the in-house management; then copies it to the
    // child bodies. A write error is shown and nothing is written.
    [[nodiscard]] Esito SalvaAnagrafica(db::Connection* cn = nullptr);
    // The write alone, for a caller that ran the checks itself.
    [[nodiscard]] Esito Scrivi(db::Connection* cn = nullptr);
    // The code written by the last successful save.
    int Codice = 0;

    // The columns a save writes, by the write rules (exposed for the window's
    // own checks and for tests).
    QVariantHash ValoriColonne(int codice) const;
};
