#include "invoices_window/ChiamateInvioSdI.h"

#include "body/claEnte.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/Dates.h"
#include "invoices/claRicevute.h"

using namespace Qt::StringLiterals;

namespace Chiamate {

const QString kInvioSdI = u"InvioSdI"_s;

QString TagliaColonnaRicevute(const char* colonna, const QString& testo) {
    const Catalogo::Colonna* c = Catalogo::column(u"Ricevute"_s, QString::fromLatin1(colonna));
    const int n = c && c->type == FieldType::Text ? c->size : 0;
    return n > 0 && testo.size() > n ? testo.left(n) : testo;
}

namespace {

// The upload on the entity's account, read now: no password is kept in the row.
// The e-invoicing client tells the user why a send failed.
Risultato invioSdI(db::Connection&, const Riga& r) {
    ServiziFatturaElettronica* s = Servizi::di<ServiziFatturaElettronica>();
    if (!s) return Rifiutato(u"Fatturazione elettronica: funzione non disponibile in questa versione."_s);
    const claEnte& e = Globale::Ente();
    const std::optional<InvioFatturaPA> esito =
        s->InvioFPA({e.FpaWsCliente, e.FpaWsPwdS}, r.dati.value(u"file"_s).toString(), e.Piva);
    if (!esito) return Rifiutato(u"Invio allo SdI non riuscito"_s);
    const QString id = esito->IdInvio.trimmed();
    if (id.isEmpty()) return RispostaIlleggibile(esito->DataInvio);
    claRicevute d;
    if (d.Cerca(r.dati.value(u"tipo"_s).toString(), r.doc.serie, r.doc.numero, r.doc.anno))
        return Rifiutato(u"Inviata allo SdI con IdSdI "_s + id + u", ma il documento non è più presente"_s);
    d.IdInvioSdI = TagliaColonnaRicevute("IdInvioSdI", id);
    const QString data = esito->DataInvio.trimmed();
    d.DataInvioSdI = data.isEmpty() ? QDate() : Date::parse(data).value_or(QDate());
    d.EsitoSdI.clear();
    d.DataEsitoSdI = QDate();
    d.DataConsegnaSdI = QDate();
    d.Aggiorna();
    return Fatto(id);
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
    Chiamate::RegistraTipo(
        {Chiamate::kInvioSdI, u"Invio della fattura elettronica allo SdI"_s, false, Chiamate::invioSdI, {}});
}
