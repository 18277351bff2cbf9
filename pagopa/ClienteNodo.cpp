/*
 * Puts the same checks in front of each node call, then hands it to the lower-case virtual method
 * an adapter implements. A call is refused while the entity connection has a transaction open,
 * then passes the version gate, and only then reaches the exchange. The true-or-false calls go
 * through esito, which turns a thrown ErroreNodo into false; the data calls store the text in
 * errore_ and rethrow. The adapter comes from one replaceable factory shared by the whole process.
 */
#include "pagopa/ClienteNodo.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "pagopa/ClienteNodoHttp.h"
#include "shell/Aggiornamenti.h"

using namespace Qt::StringLiterals;

namespace {

// The function-local static is built at first use, so setFabbrica works even from another unit's
// static initialisation.
ClienteNodo::Fabbrica& fabbrica() {
    static ClienteNodo::Fabbrica f;
    return f;
}

}  // namespace

std::unique_ptr<ClienteNodo> ClienteNodo::Nuovo() {
    // The first parentheses fetch the stored function, the second call it. An empty function tests
    // false and falls through to the HTTP adapter.
    if (fabbrica()) return fabbrica()();
    return std::make_unique<ClienteNodoHttp>();
}

void ClienteNodo::setFabbrica(Fabbrica f) {
    fabbrica() = std::move(f);
}

QString ClienteNodo::VersioneMinima(Uso uso, const QDate& oggi) {
    const bool nuova = oggi >= QDate(2025, 5, 20);
    switch (uso) {
        case Uso::Pubblicazione:
            return nuova ? u"1.0.2.1"_s : u"1.0.1.6"_s;
        case Uso::Lettura:
        case Uso::ReportGiornaliero:
            return nuova ? u"1.0.2.1"_s : u"1.0.1.2"_s;
        case Uso::ImportazioneCsv:
            return nuova ? u"1.0.2.1"_s : u"1.0.0.9"_s;
        case Uso::AvvisoPdf:
            return nuova ? u"1.0.2.1"_s : u"1.0.1.0"_s;
        case Uso::Annullamento:
            return u"1.0.0.9"_s;
        case Uso::Rettifica:
            return u"1.0.1.5"_s;
        case Uso::Riversamento:
            // No least version of its own: the support functions' general one.
            return {};
    }
    return {};
}

bool ClienteNodo::ControllaVersione(Uso uso, QString& messaggio) {
    QString versione = VersioneMinima(uso, Seams::clock().today());
    // Not "-": nothing is offered for installation, nothing downloaded or run.
    messaggio.clear();
    return Condivisa::ControllaLibreria(versione, messaggio);
}

bool ClienteNodo::PosizioneGiaPresente(const QString& errore) {
    // Both words are required; an error carrying only one of them stays an ordinary refusal.
    return errore.contains(u"IuvNonUnivoco"_s, Qt::CaseInsensitive) &&
           errore.contains(u"ChiaveRiferimentoCreditoreNonUnivoco"_s, Qt::CaseInsensitive);
}

bool ClienteNodo::GiaRevocata(const QString& errore) {
    return errore.contains(u"risulta già revocata"_s);
}

bool ClienteNodo::RiversamentoNonPresente(const QString& errore) {
    return errore.contains(u"flusso di riversamento non presente"_s);
}

void ClienteNodo::ControllaNessunaTransazione(const QString& chiamata) {
    const db::Connection* c = Globale::Run().cnAzienda.get();
    // A node call cannot be rolled back with the database, so any open depth refuses it. With no
    // connection there is nothing to protect and the call passes.
    if (c && c->transactionDepth() > 0)
        throw ErroreNodo(u"Chiamata al nodo PagoPA "_s + chiamata +
                         u" rifiutata: la connessione dell'ente ha una transazione aperta"_s);
}

void ClienteNodo::controlla(const char* chiamata, Uso uso) {
    ControllaNessunaTransazione(QString::fromLatin1(chiamata));
    QString messaggio;
    if (!ControllaVersione(uso, messaggio))
        // A check refused earlier in the run answers without a reason of its own.
        throw ErroreNodo(messaggio.isEmpty() ? QString::fromLatin1(chiamata) +
                                                   u": libreria di supporto mancante o non aggiornata"_s
                                             : messaggio);
}

// f answers the node's refusal as text, empty meaning done. A refusal and a thrown ErroreNodo
// therefore end the same way, false with errore_ filled; other exception types pass through.
bool ClienteNodo::esito(const char* chiamata, Uso uso, const std::function<QString()>& f) {
    try {
        controlla(chiamata, uso);
        errore_ = f();
        return errore_.isEmpty();
    } catch (const ErroreNodo& e) {
        errore_ = e.testo().isEmpty() ? QString::fromLatin1(chiamata) + u": non riuscita"_s : e.testo();
        return false;
    }
}

bool ClienteNodo::CaricaPosizione(const PosizioneDaCaricare& p, QString& Errore) {
    const bool ok = esito("CaricaPosizione", Uso::Pubblicazione, [&] { return caricaPosizione(p); });
    Errore = errore_;
    return ok;
}

bool ClienteNodo::AnnullaPosizione(const QString& IUV) {
    // On an already revoked position the result is true while errore_ still holds the node's text,
    // so callers must go by the return value and not by an empty UltimoErrore().
    return esito("AnnullaPosizione", Uso::Annullamento, [&] { return annullaPosizione(IUV); }) ||
           GiaRevocata(errore_);
}

bool ClienteNodo::RettificaPosizione(const QString& IUV, const QString& Causale, const QDate& DataScadenza,
                                     qint64 ImportoCentesimi, const QStringList& Altro) {
    return esito("RettificaPosizione", Uso::Rettifica, [&] {
        // Checked inside the lambda so that a bad argument becomes a false with its reason, not an
        // exception to the caller. 35 characters pass, 36 are refused.
        if (Causale.size() > kCausaleRettifica)
            throw ErroreNodo(
                u"RettificaPosizione: la causale supera i %1 caratteri"_s.arg(kCausaleRettifica));
        if (!DataScadenza.isValid()) throw ErroreNodo(u"RettificaPosizione: data di scadenza mancante"_s);
        return rettificaPosizione(IUV, Causale, DataScadenza, ImportoCentesimi, Altro);
    });
}

PosizioneNodo ClienteNodo::LeggiPosizione(const QString& IUV) {
    // The success path never writes errore_, so the text of an earlier call has to be cleared
    // here.
    errore_.clear();
    try {
        controlla("LeggiPosizione", Uso::Lettura);
        return leggiPosizione(IUV);
    } catch (const ErroreNodo& e) {
        errore_ = e.testo();
        throw;
    }
}

QList<RecordReportNodo> ClienteNodo::ReportGiornaliero(const QDate& Giorno, int OraInizio, int NumeroOre) {
    errore_.clear();
    try {
        controlla("ReportGiornaliero", Uso::ReportGiornaliero);
        if (!Giorno.isValid() || OraInizio < 0 || OraInizio > 23 || NumeroOre < 1 || NumeroOre > 24)
            throw ErroreNodo(u"ReportGiornaliero: giorno od ore non validi"_s);
        return reportGiornaliero(Giorno, OraInizio, NumeroOre);
    } catch (const ErroreNodo& e) {
        errore_ = e.testo();
        throw;
    }
}

QList<RiversamentoNodo> ClienteNodo::RichiestaRiversamento(const QString& NumeroAvviso) {
    errore_.clear();
    try {
        controlla("RichiestaRiversamento", Uso::Riversamento);
        return richiestaRiversamento(NumeroAvviso);
    } catch (const ErroreNodo& e) {
        errore_ = e.testo();
        // The empty list leaves the node's text in errore_, which tells "no transfer yet" from a
        // list the node answered empty.
        if (RiversamentoNonPresente(e.testo())) return {};
        throw;
    }
}
