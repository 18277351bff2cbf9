#pragma once
// What the received-invoice list lists, without the window: the statement on
// FpaSdi in certified-mailbox mode, the web service's list laid out in the work
// table tmpFPApassive (one row per invoice body), and the name of an invoice's
// PDF in a batch print.

#include "common/values/Amount.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>

namespace db {
class Connection;
}

namespace ElencoFatturePassive {

// The rows of FpaSdi to list: still to register, still to protocol, of a year
// (DataSdi or DataFat in it, when anno > 2000), ordered by DataSdi, DataFat, Mittente.
QString SqlCasella(bool soloDaRegistrare, bool soloDaProtocollare, int anno, QVariantList& binds);

// One body of a listed file, as the service gives it (dates as text).
struct Corpo {
    QString NumeroFattura, DataFattura, NumeroProtocollo, DataProtocollo, NumeroRegistrazione,
        DataRegistrazione;
    Amount Importo;
    int StatoEsiti = 0;  // the body's own outcome, used when the file's is 5
};
struct FileServizio {
    QString CodiceUfficio, NomeFile, Mittente;
    double IdSdi = 0;
    int StatoEsiti = 0;
    int StatoArchiviazione = 0;
    QDate DataSdi;
    QList<Corpo> Corpi;
};

struct Filtri {
    bool soloDaRegistrare = false;  // asked, or the option "SoloDaReg"
    bool daProtocollare = false;    // the window's "to protocol" flag
    QString codiceUfficio;          // empty: every office
    QSet<QString> idGiaRegistrati;  // IDFatturaPA already posted (files skipped)
};

// Recreates tmpFPApassive and fills it from the list, in one transaction.
// Returns the rows written.
int Riempi(db::Connection& c, const QList<FileServizio>& elenco, const Filtri& f);

// The PDF of a batch-printed invoice: folder + sender + "_" + number + "_" +
// dd_mm_yyyy + ".pdf", the sender (surname, else company name) and the number
// kept to letters, digits, ".", "-" and "_".
QString NomePdf(const QString& cartella, const QString& cognome, const QString& denominazione,
                const QString& numero, const QDate& data);

}  // namespace ElencoFatturePassive
