#pragma once
// What tells the two kinds of sales documents apart: invoices (with their
// credit notes) and receipts (with the passive receipts) share every algorithm
// of the document engine, with these kinds, numbering and texts.

#include <QString>
#include <QStringList>

enum class LatoRicevuta { Fatture, Ricevute };

struct DescrizioneLatoRicevuta {
    LatoRicevuta lato;
    QStringList tipi;  // the values of Ricevute.Tipo of this kind
    // The number of a new document: the register's protocol (shared with the
    // journal entries of that VAT register), or the highest stored number of the
    // kind and series plus one.
    bool protocolloIva;
    // The refusal of a number another document of the kind holds.
    QString giaInserito;
    // Before the lines of Controlla, when a window shows them.
    QString intestazioneErrori;
    // Each line of Controlla: the prefix and the end (the last line's end is
    // left out when lineaUltima is false).
    QString prefissoRiga, fineRiga;
    bool fineUltima;
    // The document's stored totals: the taxable total, VAT and stamp duty as
    // well (invoices), or the total only (receipts).
    bool totaliIva;
};

const DescrizioneLatoRicevuta& DatiLatoRicevuta(LatoRicevuta lato);
// The kind of a value of Ricevute.Tipo ("F", "N": invoices; "R", "P": receipts).
LatoRicevuta LatoDelTipo(const QString& tipo);
