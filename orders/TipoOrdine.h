#pragma once
// What tells payment orders (Mandati) from collection orders (Reversali): their
// tables, the columns that link them, and the words of their messages. The order
// records read everything that differs from here.

#include <QString>

enum class TipoOrdine { Mandato, Reversale };

struct DescrizioneOrdine {
    TipoOrdine tipo;
    QString sigla;         // "M" or "R" (the deleted-orders log, the provisional check)
    QString testa, righe;  // header and row tables
    QString chiave;        // the counter key's first part
    // The row reference that counts negative in the total: an assessment on a
    // payment order, a commitment on a collection order.
    QString rifNegativo;
    // The journal's financial-row columns that point to the order.
    QString annoPN, seriePN, numeroPN;
    bool nettoInLettere;  // a payment order also stores its net total in words
    // Messages of the number and date check.
    QString esistente, numeroPrec, dataPrec, numeroSucc, dataSucc;
    QString dataPrecedenteEmessi;  // the journal save's line for a date before the issued orders
    QString provvisorio;           // "nel mandato" / "nelle reversali"
    // The descriptions of the editor's date checks: the order's date, and the
    // same against the dates of the documents its rows point to.
    QString dataOrdine, dataDocumenti;
};

const DescrizioneOrdine& DatiOrdine(TipoOrdine tipo);
// The kind of a log or provisional-check type: "M" payment orders, any other collection orders.
TipoOrdine TipoDaSigla(const QString& sigla);
