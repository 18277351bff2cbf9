/*
 * Works out which yearly contribution a member owes, names the service it is charged under, and
 * records its payment. The first two routines compute from their arguments alone; Registra writes
 * to the database and takes year, service code and amount ready made from the Versamento, without
 * working them out again.
 */
#include "parties/claContributiSocio.h"

#include "common/db/Db.h"
#include "common/run/DllCalls.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "invoices/DocumentoRicevuta.h"
#include "invoices/claRicevute.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace ContributiSocio {

int ProssimoAnno(const QDate& iscrizione, const QDate& cancellazione, int ultimoPagato, int esercizio) {
    const int registrazione = iscrizione.isValid() ? iscrizione.year() : 0;
    const int limite = cancellazione.isValid() ? cancellazione.year() : esercizio;
    // Enrolled in 2015, last paid 2021, working year 2023: gives 2022. Never paid gives 2015, and
    // a cancellation in 2021 gives 0. A missing enrolment date counts as year 0, so nothing is
    // due.
    if (registrazione <= 2000 || ultimoPagato >= limite) return 0;
    return ultimoPagato > 0 ? ultimoPagato + 1 : registrazione;
}

QString CodicePrestazione(const QString& categoria, int anno, int esercizio) {
    // Category "A" in working year 2023 gives "QAAP" for 2022 and "QAAN" for 2023.
    return u"Q"_s + categoria + (anno < esercizio ? u"AP"_s : u"AN"_s);
}

int Registra(db::Connection& cn, const Versamento& v) {
    db::Transaction t(cn);
    int numero = 0;
    if (v.ConRicevuta) {
        // The receipt through its engine (its rules, its number), its row written
        // whole as the receipts of the contributions have always been.
        const QString testo = v.Testo.left(255);
        // The receipt is created on the connection that holds the open transaction, so it stands
        // or falls with the contribution row.
        claRicevute r(&cn);
        r.Tipo = u"R"_s;
        r.IvaReg = v.Serie;
        r.DataReg = v.Data;
        r.Mastro = v.Mastro;
        r.Conto = v.Conto;
        r.Partita = v.Partita;
        r.Descrizione = testo;
        r.CliFor = v.CliFor;
        r.Imponibile = v.Importo;
        r.Totale = v.Importo;
        RigaRicevuta riga;
        riga.Tipo = r.Tipo;
        riga.IvaReg = v.Serie;
        riga.Codice = v.Codice;
        riga.Descrizione = testo;
        riga.Importo = v.Importo;
        DocumentoRicevuta d(LatoRicevuta::Ricevute, &cn);
        QString msg;
        const std::optional<int> n = d.Crea(r, {riga}, msg, DocumentoRicevuta::ColonneRighe::Tutte);
        // The throw skips the contribution row and the commit below.
        if (!n) throw InfrastructureError(msg.trimmed());
        numero = *n;
    }
    db::RecordWriter(cn, u"CliForContributi"_s)
        .set(u"CliFor"_s, v.CliFor)
        .set(u"Anno"_s, v.Anno)
        .set(u"Importo"_s, QVariant::fromValue(v.Importo))
        .set(u"DataPagamento"_s, v.Data)
        .set(u"Ricevuta"_s, numero)
        .insert();
    t.commit();
    return numero;
}

}  // namespace ContributiSocio
