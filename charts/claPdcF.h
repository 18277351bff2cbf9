#pragma once
// One account of the financial chart (table PianoDeiContiF), found by its
// five-part code, and the display texts of an account; claPdcFs is a short
// keyed list of such accounts.

#include "common/values/Collezione.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <vector>

namespace db {
class Connection;
}

class claPdcF {
  public:
    QString Tipo;
    int Titolo = 0;
    int Categoria = 0;
    int Capitolo = 0;
    int Voce = 0;
    QString Descrizione;
    QString DescrizioneExt;          // code, " - ", description
    QString DescrizioneExtCapitolo;  // chapter code, " - ", description
    QString CodiceExt;               // "E 1.2.3.4"
    QString Natura;
    int Mastro = 0;
    int Conto = 0;
    int Partita = 0;
    QString PdGTipo;
    int PdGTitolo = 0;
    int PdGCategoria = 0;
    int PdGCapitolo = 0;
    int PdGVoce = 0;
    bool FlNoPdGAuto = false;
    int CFMastro = 0;
    int CFConto = 0;
    int CFPartita = 0;

    QString ID() const { return id_; }
    // Only the first assignment takes effect.
    void ID(const QString& v) {
        if (id_.isEmpty()) id_ = v;
    }

    enum class EsitoCerca { Trovato, NonTrovato, Errore };
    // Loads the account whose five code parts are exactly these (a chapter with
    // iVoce 0, a title with the three lower parts 0), on ExtDbAdo (another entity's
    // database) or on the entity connection. Not found: every field cleared.
    // Failed: no message, the fields as far as they were read.
    [[nodiscard]] EsitoCerca Cerca(const QString& sTipo, int iTitolo, int iCategoria, int iCapitolo,
                                   int iVoce, db::Connection* ExtDbAdo = nullptr);
    // Empties every field except ID.
    void Clear();
    // Every field by its name, for callers that read the account by name.
    QVariantMap Valori() const;

    enum class EsitoDecodifica { Valido, NonValido };
    // Reads Tipo and the four levels from a code or display text, without the
    // database ("U 4.1.120.3 - Spese" gives U, 4, 1, 120, 3). Valid when the side is
    // E or U and title, category and chapter are not zero. A level that does not fit
    // a byte shows "Si è verificato un errore: ..." and is not valid.
    [[nodiscard]] EsitoDecodifica Decodifica(const QString& Codice);

    // "E 1.2.3.4"; the chapter form "E 1.2.3".
    static QString CodiceConto(const QString& tipo, int titolo, int categoria, int capitolo, int voce);
    static QString CodiceCapitolo(const QString& tipo, int titolo, int categoria, int capitolo);

    // The split-payment accounts made after the withholding chapter
    // E titolo.categoria.capitolo.voce, in their own transaction: the revenue
    // chapter n and its expense twin, each with its balance-sheet account (copied
    // from the model's, Partita n, description `descrizione`), linked to each
    // other. Empty when made; otherwise the refusal ("Attenzione, conto ...
    // mancante!") and nothing written. A database error raises.
    static QString CreaContiSplitPayment(db::Connection& c, int titolo, int categoria, int capitolo, int voce,
                                         int n, const QString& descrizione);

  private:
    QString id_;
};

// A short keyed list of accounts ("N" + five digits for new ones).
class claPdcFs : public Collezione<claPdcF> {};
