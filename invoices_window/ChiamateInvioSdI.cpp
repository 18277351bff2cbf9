#include "invoices_window/ChiamateInvioSdI.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/Dates.h"
#include "invoices/DocumentoRicevuta.h"

using namespace Qt::StringLiterals;

namespace Chiamate {

const QString kInvioSdI = u"InvioSdI"_s;

QString TagliaColonnaRicevute(const char* colonna, const QString& testo) {
    return DocumentoRicevuta::TagliaColonna(colonna, testo);
}

namespace {

// The transmission on the document, through its owner.
bool scrivi(db::Connection& c, const Riga& r, const QString& id, const QDate& data) {
    return DocumentoRicevuta::ImpostaInvioSdI(c, r.doc.anno, r.dati.value(u"tipo"_s).toString(), r.doc.serie,
                                              r.doc.numero, id, data);
}

// The upload on the entity's account, read now: no password is kept in the row.
// The e-invoicing client tells the user why a send failed.
Risultato invioSdI(db::Connection& c, const Riga& r) {
    ServiziFatturaElettronica* s = Servizi::di<ServiziFatturaElettronica>();
    if (!s) return Rifiutato(u"Fatturazione elettronica: funzione non disponibile in questa versione."_s);
    const claEnte& e = Globale::Ente();
    const std::optional<InvioFatturaPA> esito =
        s->InvioFPA({e.FpaWsCliente, e.FpaWsPwdS}, r.dati.value(u"file"_s).toString(), e.Piva);
    if (!esito) return Rifiutato(u"Invio allo SdI non riuscito"_s);
    const QString id = esito->IdInvio.trimmed();
    if (id.isEmpty()) return RispostaIlleggibile(esito->DataInvio);
    const QString data = esito->DataInvio.trimmed();
    if (!scrivi(c, r, id, data.isEmpty() ? QDate() : Date::parse(data).value_or(QDate())))
        return Rifiutato(u"Inviata allo SdI con IdSdI "_s + id + u", ma il documento non è più presente"_s);
    return Fatto(id);
}

// Confirmed done by the user after an interrupted call: the identifier the
// user read on the service, dated the day of the attempt.
QString invioConfermato(db::Connection& c, const Riga& r, const QString& id) {
    if (!scrivi(c, r, id, r.ultimoTentativo.date()))
        return u"Il documento non è più presente: l'invio allo SdI non può essere registrato"_s;
    return {};
}

}  // namespace

std::vector<Esito> InviaFatturaSdI(db::Connection& c, const QString& tipo, int ivaReg, int numReg, int anno,
                                   const QString& file) {
    qint64 id = 0;
    {
        db::Transaction t(c);
        id = Accoda(c, kInvioSdI, {{u"tipo"_s, tipo}, {u"file"_s, file}}, {tipo, anno, ivaReg, numReg});
        t.commit();
    }
    return EseguiCodaChiamate(c, {id});
}

}  // namespace Chiamate

void RegistraChiamateInvioSdI() {
    Chiamate::RegistraTipo({Chiamate::kInvioSdI,
                            u"Invio della fattura elettronica allo SdI"_s,
                            false,
                            Chiamate::invioSdI,
                            {},
                            Chiamate::invioConfermato,
                            u"Identificativo SdI dell'invio, come risulta sul servizio:"_s});
}
