#pragma once
// The reader of a bank's CBI MAV collections file: fixed-width records, one a
// line (CRLF, LF or CR alike), grouped into payments. Only Qt's core and the
// character filters: the file comes from outside, and the reader is fuzzed.
//
// Record types (columns from 1, after the ASCII2 character filter; type in
// columns 2-3): IM the flow's header (20-39 the support name, kept until the
// next IM), 14 the payment (11-16 payment date DDMMYY, 34-46 amount in cents,
// 98-113 the debtor's code), 30 the debtor (11-70 name, 71-86 fiscal code), 50
// the debt's description (11 to the end), 51 the debt's reference (21-26 the
// assessment's date DDMMYY, 27-32 its number), 70 the payment's closing record
// (52-59 credit date YYYYMMDD), EF the end of the flow; 16, 20, 40, 59 are not
// read. A 70 or EF record closes the payment.
//
// Hostile files: one above kDimensioneMassima or with a record longer than
// kLunghezzaMassima is refused, as is a record of another type; the error names
// the file and the line. An amount or a date that is not made of digits leaves
// the value empty and a warning naming the line; the reading goes on.

#include "common/values/Amount.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace Riscossioni {

struct PagamentoCBI {
    QString MAV;                  // the support name of the IM record before it
    QDate DataPagamento;          // record 14 (invalid: none)
    Amount Importo;               // record 14
    QString CodiceDebitore;       // record 14
    QString Nome, CodiceFiscale;  // record 30
    QString Descrizione;          // record 50
    QDate DataAccertamento;       // record 51 (invalid: none)
    int NumeroAccertamento = 0;   // record 51 (0: none or not a number)
    QDate DataAccredito;          // record 70 (invalid: none)
    int RecordSeguente = 0;       // the index (from 0) of the record after its last
};

struct LetturaCBI {
    std::vector<PagamentoCBI> pagamenti;
    QStringList avvisi;  // the values read wrong, by line
    QString errore;      // not empty: the file is refused and nothing of it is to be kept
    QString nome;        // the file as named in the messages
    // SHA-256 of its records (line ends and trailing blanks left out), by which a
    // posted flow is known again whatever its line ends.
    QByteArray impronta;
    QByteArray improntaFile;  // SHA-256 of its bytes, as flows were known before

    bool ok() const { return errore.isEmpty(); }
};

// The shared readers' limits.
constexpr qint64 kDimensioneMassimaCBI = qint64(256) * 1024 * 1024;
constexpr int kLunghezzaMassimaCBI = 1024;

// The message of a record type outside the table.
QString TracciatoNonCompatibile();

// Reads the file at `percorso` (named in the messages), a block at a time: the
// file is never held whole, only its payments.
LetturaCBI LeggiFileCBI(const QString& percorso);
// The same from bytes already read, named `nome` in the messages.
LetturaCBI LeggiDatiCBI(const QByteArray& dati, const QString& nome);

}  // namespace Riscossioni
