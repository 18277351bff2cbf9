#include "einvoice/ChiamateFatturaPA.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/Servizi.h"
#include "einvoice/ServizioWebFPA.h"
#include "einvoice/claFPAPAssiva.h"
#include "einvoice/claFPA_WS.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace Chiamate {

const QString kFpaProtocollo = u"FpaProtocollo"_s;
const QString kFpaEsitoCommittente = u"FpaEsitoCommittente"_s;

namespace {

QString dataTesto(const QDate& d) {
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}
QDate dataDa(const QJsonValue& v) {
    return QDate::fromString(v.toString(), Qt::ISODate);
}
// The exchange-system identifier travels as text: it may pass a double's exact range one day.
double idSdi(const Riga& r) {
    return r.dati.value(u"idSdi"_s).toString().toDouble();
}

// One call of the service on the entity's account. The service's refusal and
// an answer it cannot read fail the row with the service's text; a service out
// of reach leaves the row to do.
Risultato servizio(const std::function<void(ClienteServizioWebFPA&)>& chiamata) {
    claFPA_WS modi;  // the modes of the entity's e-invoicing settings
    if (modi.flSoap) return Rifiutato(u"Servizio non abilitato in questa versione!"_s);
    if (modi.flSdiPec) return Rifiutato(u"Servizio web non attivo: l'ente usa la Pec dello Sdi"_s);
    auto* s = Servizi::di<ServizioWebFPA>();
    if (!s) return Rifiutato(u"Manca la libreria 'Ombrelis'"_s);
    const claEnte& ente = Globale::Ente();
    if (ente.FpaWsCliente.isEmpty() || ente.FpaWsPwdS.isEmpty())
        return Rifiutato(
            u"Account del servizio web della fatturazione elettronica non impostato sull'ente"_s);
    try {
        std::unique_ptr<ClienteServizioWebFPA> cliente = s->NuovoClienteServizio();
        cliente->AreaTest(modi.flAreaTest);
        cliente->Account(ente.FpaWsCliente, ente.FpaWsPwdS);
        cliente->Sessione();
        chiamata(*cliente);
        return Fatto(u"OK"_s);
    } catch (const ErroreServizioWebFPA& e) {
        const QString testo = e.testo();
        if (testo.startsWith(u"Servizio web non raggiungibile"_s)) return NonRaggiunto(testo);
        if (testo.startsWith(u"Risposta del servizio web non leggibile"_s)) return RispostaIlleggibile(testo);
        return Rifiutato(e.numero() != 0 ? u"Errore : "_s + QString::number(e.numero()) + u' ' + testo
                                         : testo);
    }
}

Risultato protocollo(db::Connection&, const Riga& r) {
    const QJsonObject& d = r.dati;
    return servizio([&](ClienteServizioWebFPA& c) {
        c.Protocollo(d.value(u"ufficio"_s).toString(), idSdi(r), d.value(u"numFat"_s).toString(),
                     d.value(u"numProt"_s).toString(), dataDa(d.value(u"dataProt"_s)),
                     d.value(u"numReg"_s).toString(), dataDa(d.value(u"dataReg"_s)));
    });
}

Risultato esitoCommittente(db::Connection&, const Riga& r) {
    const QJsonObject& d = r.dati;
    return servizio([&](ClienteServizioWebFPA& c) {
        c.EsitoCommittente(d.value(u"ufficio"_s).toString(), idSdi(r),
                           d.value(u"esito"_s).toString() == u"EC01"_s ? 1 : 0,
                           d.value(u"motivo"_s).toString());
    });
}

QJsonObject fattura(const claFPAPAssiva& f) {
    return {{u"ufficio"_s, f.CodiceUfficio}, {u"idSdi"_s, QString::number(f.IdSdi)}};
}

}  // namespace

QJsonObject DatiProtocolloFPA(const claFPAPAssiva& f, const QString& numReg, const QDate& dataReg,
                              const QString& numProt, const QDate& dataProt) {
    QJsonObject o = fattura(f);
    o.insert(u"numFat"_s, f.NumFat);
    o.insert(u"numProt"_s, numProt);
    o.insert(u"dataProt"_s, dataTesto(dataProt));
    o.insert(u"numReg"_s, numReg);
    o.insert(u"dataReg"_s, dataTesto(dataReg));
    return o;
}

QJsonObject DatiEsitoCommittente(const claFPAPAssiva& f, const QString& esito, const QString& motivo) {
    QJsonObject o = fattura(f);
    o.insert(u"esito"_s, esito);
    o.insert(u"motivo"_s, motivo);
    return o;
}

std::vector<Esito> InviaEsitoCommittente(db::Connection& c, const claFPAPAssiva& f, const QString& esito,
                                         const QString& motivo) {
    qint64 id = 0;
    {
        db::Transaction t(c);
        id = Accoda(c, kFpaEsitoCommittente, DatiEsitoCommittente(f, esito, motivo),
                    {u"FE"_s, f.DataSdi.isValid() ? f.DataSdi.year() : 0, 0, f.IdDoc});
        t.commit();
    }
    return EseguiCodaChiamate(c, {id});
}

}  // namespace Chiamate

void RegistraChiamateFatturaPA() {
    using namespace Chiamate;
    // The references set on the service's record are the same however many
    // times they are sent; a second outcome of the buyer is a second message
    // to the exchange system.
    RegistraTipo({kFpaProtocollo,
                  u"Riferimenti contabili su servizio fatturazione elettronica"_s,
                  true,
                  protocollo,
                  {}});
    RegistraTipo({kFpaEsitoCommittente,
                  u"Esito committente su servizio fatturazione elettronica"_s,
                  false,
                  esitoCommittente,
                  {}});
}
