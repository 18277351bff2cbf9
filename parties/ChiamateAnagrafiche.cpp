/*
 * Turns queued calls to the member register and the Vendamo web service into real calls, and
 * builds the JSON they carry. The Dati functions write keys that the handlers in the unnamed
 * namespace read back, so a key or text form changed on one side must change on the other.
 * Register handlers go through registro, where an empty answer means a refusal. Service handlers
 * start with cfEnte, which empties the service's last answer, so that a refusal can quote what the
 * service said to this call. RegistraChiamateAnagrafiche ties each kind's name to its text, flag
 * and handler.
 */
#include "parties/ChiamateAnagrafiche.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "parties/ServizioVendamo.h"
#include "parties/claAlbo.h"
#include "parties/claVendamo.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace Chiamate {

const QString kAlboRiscossione = u"AlboRiscossione"_s;
const QString kAlboCancellaPagata = u"AlboCancellaPagata"_s;
const QString kAlboMav = u"AlboMav"_s;
const QString kAlboCancellaDovuta = u"AlboCancellaDovuta"_s;
const QString kVendamoPagamento = u"VendamoPagamento"_s;
const QString kVendamoElimina = u"VendamoElimina"_s;
const QString kVendamoEliminaQuota = u"VendamoEliminaQuota"_s;

namespace {

// The raw integer travels as text, so it does not pass through JSON's number type: raw 1500 is
// written as "1500" and importoDa reads 1500 back.
QString importoTesto(const Amount& a) {
    return QString::number(a.raw());
}
// A missing key gives empty text, which toLongLong turns into 0, so an amount left out of the
// payload comes back as zero.
Amount importoDa(const QJsonValue& v) {
    return Amount::fromRaw(v.toString().toLongLong());
}
// An invalid date becomes empty text, which dataDa reads as an invalid date again, so the absence
// of a date survives the round trip.
QString dataTesto(const QDate& d) {
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}
QDate dataDa(const QJsonValue& v) {
    return QDate::fromString(v.toString(), Qt::ISODate);
}

// The member register's answer: its reference, or its refusal with its text.
Risultato albo(const QString& risposta, const claAlbo& registro) {
    if (!risposta.isEmpty()) return Fatto(risposta);
    return Rifiutato(registro.MsgErr.isEmpty() ? u"Aggiornamento su Albo non riuscito"_s : registro.MsgErr);
}

// The web service's refusal: the text of the step and what the service said.
Risultato rifiutoServizio(const QString& testo) {
    // Belongs to the call just made because cfEnte emptied it beforehand; when it is still empty,
    // the text of the step stands alone.
    const QString risposta = claVendamo::UltimaRisposta();
    return Rifiutato(risposta.isEmpty() ? testo : testo + u": "_s + risposta);
}

// The handlers, one per kind.
// The register database's calls.
template <class F>
Risultato registro(F chiamata) {
    // A new object for each call, so MsgErr cannot come from an earlier one. albo takes it by
    // reference and reads MsgErr after chiamata has run.
    claAlbo r;
    return albo(chiamata(r), r);
}
QString travasoDi(const Riga& r) {
    return r.dati.value(u"travaso"_s).toString();
}

Risultato riscossioneAlbo(db::Connection&, const Riga& r) {
    return registro([&](claAlbo& a) {
        return a.RegistraRiscossione(travasoDi(r), dataDa(r.dati.value(u"data"_s)),
                                     r.dati.value(u"descrizione"_s).toString(),
                                     importoDa(r.dati.value(u"importo"_s)));
    });
}
Risultato cancellaPagataAlbo(db::Connection&, const Riga& r) {
    return registro([&](claAlbo& a) { return a.CancellaQuotePagateAlbo(travasoDi(r)); });
}
Risultato mavAlbo(db::Connection&, const Riga& r) {
    return registro([&](claAlbo& a) { return a.AggiornaQuotePagateMAV(travasoDi(r)); });
}
Risultato cancellaDovutaAlbo(db::Connection&, const Riga& r) {
    return registro([&](claAlbo& a) { return a.CancellaQuoteDovuteAlbo(travasoDi(r)); });
}

// The web service's calls.
QString cfEnte() {
    // Must come before the service call: otherwise rifiutoServizio could append the answer to an
    // earlier call.
    claVendamo::ImpostaUltimaRisposta({});
    return Globale::Ente().CodFisc;
}

Risultato pagamentoVendamo(db::Connection& c, const Riga& r) {
    const QString ente = cfEnte();
    // Not empty when an earlier attempt already recorded the payment: the first step is then
    // skipped and the call resumes at the accounting update.
    QString riferimento = r.risposta;
    if (riferimento.isEmpty()) {
        claVendamoPagamento p;
        const QJsonObject& d = r.dati;
        p.DataPagamento = dataDa(d.value(u"dataPagamento"_s));
        p.DataAccredito = dataDa(d.value(u"dataAccredito"_s));
        p.Descrizione = d.value(u"descrizione"_s).toString();
        p.MetodoPagamento = d.value(u"metodo"_s).toInt();
        p.ImportoTotale = importoDa(d.value(u"importo"_s));
        p.PnMR = d.value(u"pnMR"_s).toString();
        p.PnSerie = d.value(u"pnSerie"_s).toInt();
        p.PnNumReg = d.value(u"pnNumReg"_s).toInt();
        // The row's id is the same at each attempt, so a repeat sends the same key.
        p.ChiaveRichiesta = QString::number(r.id);
        for (const QJsonValue& v : d.value(u"quote"_s).toArray()) {
            const QJsonObject q = v.toObject();
            claVendamoPagamentoDettaglio& x = p.Dettagli.Item(p.Dettagli.AddNew());
            x.IdQuota = q.value(u"idQuota"_s).toString();
            x.TipoContributo = q.value(u"tipo"_s).toInt();
            x.Importo = importoDa(q.value(u"importo"_s));
        }
        QString id;
        if (!ServizioVendamo::InserisciPagamento(ente, p, d.value(u"pagante"_s).toString(), id))
            return rifiutoServizio(u"pagamento non registrato sul servizio Vendamo"_s);
        // Recorded with no id given back: nothing to mark it with.
        if (id.trimmed().isEmpty()) return RispostaIlleggibile(claVendamo::UltimaRisposta());
        // With id 57 the reference is "VendmP<ID>57"; this prefixed form is what the second step,
        // the row and a later delete use.
        riferimento = u"VendmP<ID>"_s + id;
        // Kept at once: a repeat of the call does not record the payment again.
        ImpostaRisposta(c, r.id, riferimento);
    }
    // A refusal here leaves the reference on the row, which lets a repeat start from this step and
    // lets a withdrawal delete the payment.
    if (!ServizioVendamo::AggiornaPagamentoContabilizzato(ente, riferimento, false))
        return rifiutoServizio(u"pagamento non contabilizzato sul servizio Vendamo"_s);
    return Fatto(riferimento);
}
// A payment the service recorded before the rest of its call failed is
// deleted there by a call of its own.
void pagamentoVendamoRitirato(db::Connection& c, const Riga& r) {
    // With no reference on the row there is no payment to name in a delete.
    if (r.risposta.isEmpty()) return;
    Accoda(c, kVendamoElimina, DatiRiferimento(r.risposta, importoDa(r.dati.value(u"importo"_s))), r.doc);
}
Risultato eliminaVendamo(db::Connection&, const Riga& r) {
    const QString ente = cfEnte();
    if (!ServizioVendamo::EliminaPagamento(ente, travasoDi(r), importoDa(r.dati.value(u"importo"_s))))
        return rifiutoServizio(u"pagamento non eliminato sul servizio Vendamo"_s);
    // The service call gives just success or failure, so the reference that was sent serves as the
    // answer.
    return Fatto(travasoDi(r));
}
Risultato eliminaQuotaVendamo(db::Connection&, const Riga& r) {
    const QString ente = cfEnte();
    if (!ServizioVendamo::EliminaQuotaContabilizzata(ente, travasoDi(r), r.dati.value(u"cliFor"_s).toInt()))
        return rifiutoServizio(u"quota non aggiornata sul servizio Vendamo"_s);
    return Fatto(travasoDi(r));
}

}  // namespace

// Zero amount and zero cliFor are left out of the object; the handlers read a missing key as zero,
// so both forms mean the same to them.
QJsonObject DatiRiferimento(const QString& travaso, const Amount& importo, int cliFor) {
    QJsonObject o{{u"travaso"_s, travaso}};
    if (!importo.isZero()) o.insert(u"importo"_s, importoTesto(importo));
    if (cliFor != 0) o.insert(u"cliFor"_s, cliFor);
    return o;
}

QJsonObject DatiRiscossioneAlbo(const QString& travaso, const QDate& data, const QString& descrizione,
                                const Amount& importo) {
    return {{u"travaso"_s, travaso},
            {u"data"_s, dataTesto(data)},
            {u"descrizione"_s, descrizione},
            {u"importo"_s, importoTesto(importo)}};
}

// The inverse of the reading in pagamentoVendamo. ChiaveRichiesta is not written: the handler
// fills it from the row's id, which does not exist until the row is inserted.
QJsonObject DatiPagamento(const claVendamoPagamento& p, const QString& travasoPagante) {
    QJsonArray quote;
    for (const auto& d : p.Dettagli)
        quote.append(QJsonObject{{u"idQuota"_s, d->IdQuota},
                                 {u"tipo"_s, int(d->TipoContributo)},
                                 {u"importo"_s, importoTesto(d->Importo)}});
    return {{u"dataPagamento"_s, dataTesto(p.DataPagamento)},
            {u"dataAccredito"_s, dataTesto(p.DataAccredito)},
            {u"descrizione"_s, p.Descrizione},
            {u"metodo"_s, int(p.MetodoPagamento)},
            {u"importo"_s, importoTesto(p.ImportoTotale)},
            {u"pnMR"_s, p.PnMR},
            {u"pnSerie"_s, p.PnSerie},
            {u"pnNumReg"_s, int(p.PnNumReg)},
            {u"quote"_s, quote},
            {u"pagante"_s, travasoPagante}};
}

}  // namespace Chiamate

void RegistraChiamateAnagrafiche() {
    using namespace Chiamate;
    // Harmless to repeat: the flag update of the register, the payment (the
    // service takes the row's id as its key) and the service's deletes. A
    // register row written or deleted twice is not.
    RegistraTipo({kAlboRiscossione, u"Riscossione su Albo"_s, false, riscossioneAlbo, {}});
    RegistraTipo(
        {kAlboCancellaPagata, u"Cancellazione riscossione su Albo"_s, false, cancellaPagataAlbo, {}});
    RegistraTipo({kAlboMav, u"Riscossione MAV su Albo da importare"_s, true, mavAlbo, {}});
    RegistraTipo({kAlboCancellaDovuta, u"Cancellazione quota su Albo"_s, false, cancellaDovutaAlbo, {}});
    // The one kind here with a withdrawal handler, because its first step can succeed on the
    // service while the call as a whole does not.
    RegistraTipo(
        {kVendamoPagamento, u"Pagamento su Vendamo"_s, true, pagamentoVendamo, pagamentoVendamoRitirato});
    RegistraTipo({kVendamoElimina, u"Cancellazione pagamento su Vendamo"_s, true, eliminaVendamo, {}});
    RegistraTipo({kVendamoEliminaQuota, u"Cancellazione quota su Vendamo"_s, true, eliminaQuotaVendamo, {}});
}
