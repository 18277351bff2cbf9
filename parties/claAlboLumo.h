#pragma once
// The translation tables of the member-register product's exports, kept as
// parameter rows of the entity (table Abilitazioni): table 1 maps the product's
// payment types (optionally followed by "_" and a document kind: "F" invoice,
// "N" credit note, "R" receipt) to a cash account and an order series written
// "account|series", to "DA PAGARE" (the document stays unpaid) or to "-" (not
// mapped yet); table 2 maps the product's VAT abbreviations to the program's
// VAT codes. A row's name is the table's prefix followed by the trimmed key.

#include <QString>
#include <QStringList>

class claAlboLumo {
  public:
    // The last payment look-up: cash account and series.
    QString Conto;
    int Serie = 0;
    // CaricaTabella: one "key|value" text per row.
    QStringList Tabella;

    // The value of the key (with "_" + Tipo when a document kind is given), or
    // the empty text when there is no row. Without a kind, a key with no row is
    // created with "-" when Crea is set (the result is still empty).
    QString TrovaTabella(int NumTabella, const QString& Chiave, bool Crea, const QString& Tipo = {});
    // The value of a payment type for a document kind, falling back to the row
    // without kind; fills Conto and Serie from an "account|series" value.
    QString TrovaPagamento(const QString& TipoPagamento, bool Crea, const QString& Tipo);
    // Writes the trimmed value under the trimmed key; True when written.
    bool AggiornaTabella(int NumTabella, const QString& Chiave, const QString& Valore);
    // Loads every row of the table into Tabella; False on error (shown).
    bool CaricaTabella(int NumTabella);

  private:
    QString prefissoPagamenti_ = QStringLiteral("AlboLumo_P_");
    QString prefissoIva_ = QStringLiteral("AlboLumo_I_");
    const QString& prefisso(int NumTabella) const {
        return NumTabella == 1 ? prefissoPagamenti_ : prefissoIva_;
    }
};
