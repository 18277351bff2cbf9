#pragma once
// Customer invoices from the e-commerce portal's CSV export: one invoice, with
// one row, per data line, its customer created or updated. The lines are split
// at every ";" (quotes removed, never honoured), the first line's fields fixing
// how many are taken from each line. A line whose number is not above the VAT
// register's highest protocol is skipped, so that a flow can be read again.
//
// Two passes: the first reads every line against the stored parties (and the
// parties earlier lines of the file create or change), asks the questions in
// file order and makes every check that can stop the import; the second writes
// the parties and the invoices, through the party record and the sales-document
// engine, in one transaction that no question interrupts. Any stop leaves
// nothing written.

#include "common/values/Amount.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class ImportaFattureEcommerce {
  public:
    struct Parametri {
        int IvaReg = 0;                                         // "Registro IVA"
        int Mastro = 0, Conto = 0, Partita = 0;                 // "Conto Anagrafico"
        QString Categoria;                                      // "Categoria Anagrafica"
        int CassaMastro = 0, CassaConto = 0, CassaPartita = 0;  // "Conto Cassa" (Partita 0: none)
        QString RegistroTesto;  // the register as the picker shows it (its description when empty)
    };

    // The fields taken from each line.
    static constexpr int kCampi = 14;

    // The file's bytes split into lines of fields: lines end at CR LF, LF or CR
    // alike, empty lines are skipped, every line keeps as many fields as the
    // first. False with the reason (the line named) when the file is too large,
    // has too many lines or a data line has fewer fields than the first. avvisi
    // receives the data lines that will not be imported, named: a number that
    // cannot be read, or one not above the number of a line before it.
    [[nodiscard]] static bool Dividi(const QByteArray& dati, QVector<QStringList>& righe, QString& Errore,
                                     QStringList* avvisi = nullptr);

    // Reads the file and imports its lines. True when the import committed (also
    // with nothing new to write); false with the message in Msg (empty when the
    // user stopped it with a No). Log receives the lines of the import.
    [[nodiscard]] bool Importa(const QString& file, const Parametri& p, QString& Msg, QString& Log);

    // The last Importa stopped while reading the lines (the window then adds
    // "Importazione interrotta!" to the message); false for a refusal before.
    bool Interrotta = false;
    // The lines of the file the last Importa did not import, named (also in Log):
    // the window then ends with a warning instead of the success.
    QStringList Avvisi;
};
