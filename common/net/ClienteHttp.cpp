/*
 * Runs HTTP requests on a curl handle the object keeps until its destruction. Esegui checks the
 * address, sets the options afresh and performs the transfer, while curl calls ricevi with body
 * data and avanzamento for progress and cancellation. Both callbacks share one Ricezione with
 * Esegui: they stop a transfer by return value and leave a flag there, from which Esegui picks the
 * error text. The body goes to memory or to a QSaveFile, which replaces its target only on commit.
 */
#include "common/net/ClienteHttp.h"
#include "common/run/ChiamateEsterne.h"

#include "common/net/Rete.h"
#include "common/run/Seams.h"

#include <curl/curl.h>

#include <QSaveFile>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Destination and stop reasons of one transfer. Either file or memoria is set; limite 0 means no
// limit.
struct Ricezione {
    QByteArray* memoria = nullptr;
    QSaveFile* file = nullptr;
    qint64 limite = 0;
    qint64 ricevuti = 0;
    bool oltreLimite = false;
    bool erroreFile = false;
    const RichiestaHttp* richiesta = nullptr;
    bool interrotto = false;
};

// Returning fewer bytes than offered makes curl stop with a write error, hence the 0. The chunk is
// counted before it is stored: with limite 1000 and 900 received, a chunk of 200 makes 1100 and
// none of it is kept, while exactly 1000 passes.
size_t ricevi(char* dati, size_t dim, size_t n, void* p) {
    auto* r = static_cast<Ricezione*>(p);
    const size_t quanti = dim * n;
    r->ricevuti += qint64(quanti);
    if (r->limite > 0 && r->ricevuti > r->limite) {
        r->oltreLimite = true;
        return 0;
    }
    if (r->file) {
        if (r->file->write(dati, qint64(quanti)) != qint64(quanti)) {
            r->erroreFile = true;
            return 0;
        }
    } else {
        r->memoria->append(dati, qsizetype(quanti));
    }
    return quanti;
}

// totale is 0 while the response size is unknown, so the percentage is skipped but keepAlive still
// runs; 512 of 2048 bytes gives 25. A nonzero return makes curl abort.
int avanzamento(void* p, curl_off_t totale, curl_off_t fatto, curl_off_t, curl_off_t) {
    auto* r = static_cast<Ricezione*>(p);
    if (r->richiesta->avanzamento) {
        if (totale > 0) Seams::progress().setPercent(int(fatto * 100 / totale));
        Seams::progress().keepAlive();
    }
    if (r->richiesta->interrompi && r->richiesta->interrompi()) {
        r->interrotto = true;
        return 1;
    }
    return 0;
}

RispostaHttp fallita(const QString& errore, int stato = 0) {
    RispostaHttp r;
    r.errore = errore;
    r.stato = stato;
    return r;
}

}  // namespace

ClienteHttp::ClienteHttp() {
    if (Rete::InizializzaCurl()) curl_ = curl_easy_init();
}

ClienteHttp::~ClienteHttp() {
    if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
}

RispostaHttp ClienteHttp::Esegui(const RichiestaHttp& q) {
    CURL* h = static_cast<CURL*>(curl_);
    if (!h) return fallita(u"Componente di rete non disponibile"_s);
    // A reset keeps the connection of the previous request for this one.
    curl_easy_reset(h);

    const QUrl url(q.indirizzo);
    const QString schema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        !(schema == u"https" || (q.consentiHttp && schema == u"http")))
        return fallita(u"Indirizzo non consentito (è richiesto https): "_s +
                       url.toDisplayString(QUrl::RemoveUserInfo));

    QString erroreTls;
    if (!Rete::ApplicaVerifica(h, &erroreTls)) return fallita(erroreTls);

    // curl does not copy this list, so it has to live until the transfer ends. release() before
    // the append keeps reset() from freeing the list just extended.
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> intestazioni(nullptr, curl_slist_free_all);
    auto aggiungi = [&](const QByteArray& riga) {
        intestazioni.reset(curl_slist_append(intestazioni.release(), riga.constData()));
    };
    for (const auto& [nome, valore] : q.intestazioni) {
        // A value never carries a line break: it cannot add headers of its own.
        QByteArray v = valore;
        v.replace('\r', ' ').replace('\n', ' ');
        aggiungi(nome.trimmed() + ": " + v);
    }
    // No "100-continue" round trip before a body.
    aggiungi("Expect:");

    char bufferErrore[CURL_ERROR_SIZE] = {0};
    const QByteArray indirizzo = url.toEncoded();
    const QByteArray metodo = q.metodo.toUpper().toLatin1();
    curl_easy_setopt(h, CURLOPT_URL, indirizzo.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, bufferErrore);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, q.consentiHttp ? "http,https" : "https");
    // Redirects may lead only to https, even when consentiHttp let the first address be http.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, q.redirezioni > 0 ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, long(q.redirezioni));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, long(q.attesaSecondi));
    // A transfer slower than 100 bytes a second for a minute has stalled.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 100L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, intestazioni.get());
    // Refuses by the announced length, which a server may omit; ricevi counts the bytes that
    // actually arrive.
    if (q.limiteRisposta > 0) curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(q.limiteRisposta));
    if (metodo == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (metodo == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else {
        // A method such as PUT sends its body through the POST options with only the verb changed;
        // without a body it goes out like a GET under that verb.
        if (metodo != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, metodo.constData());
        if (metodo == "POST" || !q.corpo.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(q.corpo.size()));
            // curl keeps this pointer without copying, so q.corpo must stay unchanged until the
            // transfer returns.
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, q.corpo.constData());
        }
    }

    RispostaHttp r;
    QSaveFile file(q.fileDestinazione);
    Ricezione ricezione;
    ricezione.richiesta = &q;
    ricezione.limite = q.limiteRisposta;
    if (q.fileDestinazione.isEmpty()) {
        ricezione.memoria = &r.corpo;
    } else {
        if (!file.open(QIODevice::WriteOnly)) return fallita(file.errorString());
        ricezione.file = &file;
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, ricevi);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &ricezione);
    if (q.avanzamento || q.interrompi) {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, avanzamento);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &ricezione);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }

    ChiamateEsterne::inizia("HTTPS");
    const CURLcode rc = curl_easy_perform(h);
    if (q.avanzamento) Seams::progress().setPercent(-1);
    long stato = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &stato);
    r.stato = int(stato);
    char* tipo = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &tipo) == CURLE_OK && tipo) r.tipo = tipo;
    // Failures after the transfer pass through here: a partial file is dropped and the body
    // cleared, but stato and tipo stay for the caller.
    auto annulla = [&](const QString& errore) {
        if (ricezione.file) file.cancelWriting();
        r.ok = false;
        r.errore = errore;
        r.corpo.clear();
        return r;
    };
    if (rc != CURLE_OK) {
        if (ricezione.oltreLimite || rc == CURLE_FILESIZE_EXCEEDED)
            return annulla(u"Risposta oltre il limite di "_s + QString::number(q.limiteRisposta) +
                           u" byte"_s);
        if (ricezione.interrotto) return annulla(u"Trasferimento interrotto"_s);
        if (ricezione.erroreFile) return annulla(file.errorString());
        return annulla(QString::fromUtf8(bufferErrore[0] ? bufferErrore : curl_easy_strerror(rc)));
    }
    // Reached when redirezioni is 0, or for a 3xx that curl does not follow, such as 304.
    if (stato >= 300 && stato < 400)
        return annulla(u"Reindirizzamento non seguito (stato "_s + QString::number(stato) + u')');
    if (ricezione.file) {
        // An error page must not replace the target file. In memory a 404 still ends with ok true
        // and its body kept, so callers have to look at stato.
        if (stato >= 400) return annulla(u"Il server ha risposto con lo stato "_s + QString::number(stato));
        if (!file.commit()) return annulla(file.errorString());
    }
    r.ok = true;
    return r;
}
