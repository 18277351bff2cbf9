/*
 * Prepares the head of a sales invoice and has DocumentoRicevuta create it with its rows. Testa
 * leaves number and totals unset; Scrivi takes the number from Crea and the rest from the
 * document's own head, not from the one passed in.
 */
#include "inhouse/billing/ScrittoreFatture.h"

#include "body/claEnte.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "invoices/DocumentoRicevuta.h"

using namespace Qt::StringLiterals;

namespace Interna {

claRicevute ScrittoreFatture::Testa(int IvaReg, const QDate& DataReg, qint32 CliFor, const QString& CodPag) {
    claRicevute t;
    // The year is the run's, not that of DataReg, and the two are not compared here.
    t.Anno = Globale::Run().AnnoCorrente;
    t.Tipo = u"F"_s;
    t.IvaReg = IvaReg;
    t.DataReg = DataReg;
    t.CliFor = CliFor;
    t.CodPag = CodPag.trimmed();
    t.IBAN = Globale::Ente().IBAN;
    return t;
}

FatturaScritta ScrittoreFatture::Scrivi(const claRicevute& testa, const QVector<RigaRicevuta>& righe) {
    DocumentoRicevuta d(LatoRicevuta::Fatture, &c_);
    QString msg;
    const std::optional<int> numero = d.Crea(testa, righe, msg);
    if (!numero) throw InfrastructureError(msg.trimmed());
    FatturaScritta f;
    f.NumReg = *numero;
    f.DataReg = d.Testa.DataReg;
    f.Imponibile = d.Testa.Imponibile;
    f.ImportoIVA = d.Testa.ImportoIVA;
    f.ImportoIVASP = d.Testa.ImportoIVASP;
    f.Totale = d.Testa.Totale;
    return f;
}

}  // namespace Interna
