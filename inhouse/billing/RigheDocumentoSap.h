#pragma once
// What both ERP exports read the same way: the documents of Ricevute, their
// lines that carry an amount, and the services those lines name, each service
// read once per run.

#include "body/claTabPrestazione.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace db {
class Connection;
class Query;
}  // namespace db

// One document of Ricevute as the exports read it; an amount left null is none.
struct DocumentoSap {
    int Anno = 0, IvaReg = 0;
    qint64 NumReg = 0;
    QString Tipo, CodFisc, Piva, CodPag, Travaso;
    QDate DataReg;
    qint32 CliFor = 0;
    std::optional<Amount> Totale, Imponibile, ImportoIVA, ImportoIVASP;
};

// The columns of Ricevute a query selects for LeggiDocumentoSap, to follow "SELECT ".
extern const QString kColonneDocumentoSap;
// The document of the query's current row; fiscal code and VAT number trimmed.
DocumentoSap LeggiDocumentoSap(const db::Query& q);

struct RigaDocumentoSap {
    QString Codice, Descrizione, CodIVA, Tipo;
    int Anno = 0;
    Amount Importo;
    QDate DataInizioPeriodo, DataFinePeriodo;
};

// The document's lines with a non-zero amount, in their order.
std::vector<RigaDocumentoSap> LeggiRigheDocumentoSap(db::Connection& c, int anno, const QString& tipo,
                                                     qint64 numReg, int ivaReg);

// The services of a run, each looked up once.
class PrestazioniSap {
  public:
    explicit PrestazioniSap(db::Connection& c) : c_(c) {}
    // The service of that code; null when there is none.
    const claTabPrestazione* Trova(const QString& codice);

  private:
    db::Connection& c_;
    std::map<QString, std::optional<claTabPrestazione>> lette_;
};
