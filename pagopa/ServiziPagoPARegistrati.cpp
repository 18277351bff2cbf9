/*
 * Answers the accounting's PagoPA requests by passing each to a fresh claPagoPA, so no state is
 * kept between calls. Queued calls are routed by kind: flow uploads and exports run here on the
 * open body's connection, the others go to the base class. RegistraServiziPagoPA puts this service
 * in the registry and then registers the call kinds.
 */
#include "pagopa/ServiziPagoPARegistrati.h"

#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "pagopa/EsportazioniAlbo.h"
#include "pagopa/FlussoPosizioni.h"
#include "pagopa/claPagoPA.h"

using namespace Qt::StringLiterals;

void ServiziPagoPARegistrati::AggiornamentiAutomatici(const QStringList&) {
    // Nobody is at the screen: the error log says why nothing was done.
    Globale::ScriviErrorLog(
        u"Aggiornamenti automatici PagoPA: funzione non ancora disponibile in questa versione."_s);
}

void ServiziPagoPARegistrati::ImpostaPagoPA() {
    Seams::prompt().warning(u"Funzione non ancora disponibile in questa versione: finestra PagoPA."_s);
}

bool ServiziPagoPARegistrati::ControllaPagoPaRiga(int IdPagoPaRiga, bool Marca) {
    return claPagoPA().ControllaPagoPaRiga(IdPagoPaRiga, Marca);
}

bool ServiziPagoPARegistrati::AggiornaPagoPaVersamenti(int IdPagoPaVersamento) {
    return claPagoPA().AggiornaPagoPaVersamenti(IdPagoPaVersamento);
}

int ServiziPagoPARegistrati::TrovaIdPagoPaVersamento(const QString& NumeroAvviso, const QString& IUV) {
    return claPagoPA().TrovaIdPagoPaVersamento(NumeroAvviso, IUV);
}

bool ServiziPagoPARegistrati::PosizioneCancellata(int IdPagoPaRiga, int IdPagoPaRata) {
    return claPagoPA().PosizioneCancellata(IdPagoPaRiga, IdPagoPaRata);
}

ServiziPagoPA::EsitoChiamata ServiziPagoPARegistrati::EseguiChiamata(const QString& tipo,
                                                                     const QJsonObject& dati,
                                                                     QString& testo) {
    const bool esportazione =
        tipo == PagoPA::kChiamataPagoPaEsportazione || tipo == PagoPA::kChiamataPagoPaMail;
    // Kinds that are not handled here leave before the connection is looked at, so the check for
    // an open body does not apply to them.
    if (tipo != PagoPA::kChiamataPagoPaFlusso && !esportazione)
        return ServiziPagoPA::EseguiChiamata(tipo, dati, testo);
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) {
        testo = u"Nessun ente aperto"_s;
        // A missing body is reported as not reached, not as a refusal: the call itself was never
        // judged.
        return EsitoChiamata::NonRaggiunta;
    }
    if (esportazione) {
        // Starts false, so a failed export that the callee does not mark as refused counts as not
        // reached.
        bool rifiutata = false;
        if (PagoPA::EseguiChiamataEsportazione(*c, tipo, dati, testo, rifiutata)) return EsitoChiamata::Fatta;
        return rifiutata ? EsitoChiamata::Rifiutata : EsitoChiamata::NonRaggiunta;
    }
    // The upload answers with a number: 0 is done, 1 is refused, and whatever else comes back is
    // treated as not reached.
    switch (PagoPA::EseguiUploadFlusso(*c, dati, testo)) {
        case 0:
            return EsitoChiamata::Fatta;
        case 1:
            return EsitoChiamata::Rifiutata;
        default:
            return EsitoChiamata::NonRaggiunta;
    }
}

void RegistraServiziPagoPA() {
    Servizi::registra<ServiziPagoPA>(std::make_shared<ServiziPagoPARegistrati>());
    PagoPA::RegistraChiamatePagoPA();
    PagoPA::RegistraChiamateEsportazioni();
}
