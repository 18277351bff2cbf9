#pragma once
// Account codes typed as one text ("3.10.5", "U.1.2.3.4", "1 2 3") split into
// the numeric levels the charts use as keys, groups of parameters read as
// mapping tables, and the automatic series of a cash or bank account.
// A caller makes an instance, calls one operation and reads the public fields.

#include <QString>
#include <QStringList>
#include <stdexcept>

class claUtility {
  public:
    // A level above 255 for a byte field.
    struct Overflow : std::overflow_error {
        using std::overflow_error::overflow_error;
    };

    QString Tipo;  // "E", "U" or empty (ScomponiPdcF)
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    int Mastro = 0, Conto = 0, Partita = 0;
    int CdC1 = 0, CdC2 = 0, CdC3 = 0;
    QStringList Tabella;  // CaricaConfigurazione: "Parametro|Valore" per row

    // Throw Overflow when a level does not fit its field.
    void ScomponiPdcEP(const QString& Ricerca);
    void ScomponiCdC(const QString& Ricerca);
    void ScomponiPdcF(const QString& Ricerca);

    // Rows of Abilitazioni whose name starts with the text; false on error (shown).
    bool CaricaConfigurazione(const QString& Parametro);
    // The parameter Parametro + trimmed Chiave (+ "_" + Tipo). With no Tipo, an
    // empty value and Segna, the missing mapping is marked with "-".
    QString TrovaConfigurazione(const QString& Parametro, const QString& Chiave, bool Segna = false,
                                const QString& Tipo = {});
    // Code of the first automatic series of the account (TabSerie), 0 when none.
    int GetSerieMR(int Mastro, int Conto, int Partita, const QString& Descrizione = {});

    const QStringList& Parti() const { return parti_; }

  private:
    void scomponi(const QString& ricerca, int limite);
    bool numerica(int i) const;
    int valore(int i, int massimo) const;
    QStringList parti_;
};
