#pragma once
// What both ERP exports read the same way: the lines of a document that carry an
// amount, and the services those lines name, each service read once per run.

#include "body/claTabPrestazione.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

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
