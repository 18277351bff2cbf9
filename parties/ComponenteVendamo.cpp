/*
 * Turns typed calls into HTTP requests with JSON answers, and hands back status code, error text
 * and answer text through the caller's arguments. The public methods only choose verb, path, query
 * and body. Impl::chiama does the sending: it gets a bearer token through accedi when none is
 * held, adds the headers and repeats the request once after a 401. esegui turns the transport's
 * answer into an Esito, and riporta copies that into the output arguments. The token is kept
 * between calls, so Configura must run first and drops it whenever the credentials are set.
 */
#include "parties/ComponenteVendamo.h"

#include "common/net/ClienteHttp.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using ParametriQuery = std::vector<std::pair<QString, QString>>;

// An invalid QDate gives an empty text, so an unset date goes out as a parameter with nothing
// after its '='.
QString data(const QDate& d) {
    return d.toString(u"yyyy-MM-dd"_s);
}

// The error text of an answer that is not 2xx.
QString erroreDi(const RispostaHttp& r) {
    // A body that is no JSON gives a null document, and a JSON array is no object; both fall
    // through to the status text.
    const QJsonDocument doc = QJsonDocument::fromJson(r.corpo);
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        // The first non-empty name wins, in this order. toString gives an empty text for a member
        // that is missing or not a string, so {"Message": 5, "error": "x"} gives "x".
        for (const QString& n : {u"Message"_s, u"message"_s, u"error"_s}) {
            const QString t = o.value(n).toString();
            if (!t.isEmpty()) return t;
        }
    }
    return u"HTTP "_s + QString::number(r.stato);
}

// The outcome of one request: code, error text, answer; true on 2xx.
struct Esito {
    bool ok = false;
    // Stays 0 while no HTTP answer has come: missing address, transport failure. A caller can thus
    // tell "not reached" from "refused".
    qint32 codice = 0;
    QString errore, risposta;
};

// Writes all three outputs on success and failure alike, so nothing from an earlier call stays in
// the caller's variables.
bool riporta(const Esito& e, qint32& codice, QString& errore, QString& risposta) {
    codice = e.codice;
    errore = e.errore;
    risposta = e.risposta;
    return e.ok;
}

}  // namespace

// The state behind the public class: transport, addresses, credentials and the current token. It
// is defined here so that the header needs neither the HTTP client nor its types.
struct ClienteWsVendamo::Impl {
    ClienteHttp http;
    QString idp, backend, password, utente, cfEnte, idEnte;
    // Empty means "log in before the next request". accedi fills it; Configura, a new login and a
    // 401 empty it.
    QByteArray token;

    // Two kinds of failure part here. Without an answer the code stays 0 and the transport's text
    // is the error; with an answer outside 200-299 the status and the body are kept as well, so a
    // 404 gives code 404, its body and the text from erroreDi.
    Esito esegui(const RispostaHttp& r) {
        Esito e;
        if (!r.ok) {
            e.errore = r.errore;
            return e;
        }
        e.codice = r.stato;
        e.risposta = QString::fromUtf8(r.corpo);
        e.ok = r.stato >= 200 && r.stato < 300;
        if (!e.ok) e.errore = erroreDi(r);
        return e;
    }

    // A new token from the identity provider; false with the outcome when none came.
    bool accedi(Esito& e) {
        // Cleared before anything can fail, so a failed login leaves no old token behind and the
        // next call tries again.
        token.clear();
        if (idp.isEmpty()) {
            e = {false, 0, u"indirizzo del servizio di autenticazione non configurato"_s, {}};
            return false;
        }
        RichiestaHttp q;
        q.metodo = u"POST"_s;
        q.indirizzo = idp;
        q.intestazioni = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
        q.corpo = QJsonDocument(QJsonObject{{u"Username"_s, utente},
                                            {u"Password"_s, password},
                                            {u"FiscalCode"_s, cfEnte},
                                            {u"AgencyId"_s, idEnte}})
                      .toJson(QJsonDocument::Compact);
        // On success e holds the provider's answer, token included, until chiama overwrites it
        // with the back end's answer. It must not be reported from here.
        e = esegui(http.Esegui(q));
        if (!e.ok) return false;
        // A body that is not a JSON object yields an empty object and so an empty text, which the
        // test below treats as a missing token.
        const QString t =
            QJsonDocument::fromJson(e.risposta.toUtf8()).object().value(u"access_token"_s).toString();
        if (t.isEmpty()) {
            // The status is kept although the login counts as failed, so the caller can see code
            // 200 together with an error. The answer text is dropped.
            e = {false, e.codice, u"risposta di autenticazione senza access_token"_s, {}};
            return false;
        }
        token = t.toUtf8();
        return true;
    }

    // Sends one back-end request and gives its outcome; the public operations all pass through
    // here. percorso must start with '/', since Configura strips the slashes at the end of the
    // address. An empty corpo sends no Content-Type, and an empty chiave no Idempotency-Key.
    Esito chiama(const QString& metodo, const QString& percorso, const ParametriQuery& parametri = {},
                 const QString& corpo = {}, const QString& chiave = {}) {
        Esito e;
        if (backend.isEmpty()) {
            e.errore = u"indirizzo del servizio non configurato"_s;
            return e;
        }
        QString indirizzo = backend + percorso;
        // The first parameter is joined with '?', the others with '&'. Only values are encoded, so
        // names must be plain URL text: category "A&B" goes as category=A%26B and cannot start a
        // new parameter.
        for (size_t i = 0; i < parametri.size(); ++i)
            indirizzo += (i == 0 ? u'?' : u'&') + parametri[i].first + u'=' +
                         QString::fromLatin1(QUrl::toPercentEncoding(parametri[i].second));
        RichiestaHttp q;
        q.metodo = metodo;
        q.indirizzo = indirizzo;
        q.corpo = corpo.toUtf8();
        // Two rounds at most. With an expired token, round one gets 401 and clears it, round two
        // logs in and sends again. A second 401 is returned as it is, which rules out an endless
        // loop when the back end refuses even fresh tokens.
        for (int tentativo = 0; tentativo < 2; ++tentativo) {
            // A failed login ends the call at once, and its outcome becomes the outcome of the
            // operation: the code may then be the identity provider's status, not the back end's.
            if (token.isEmpty() && !accedi(e)) return e;
            // Built anew in each round, because the token may have changed; assigning the list
            // also removes the headers appended in the round before. The idempotency key is the
            // same in both rounds.
            q.intestazioni = {{"Accept", "application/json"},
                              {"Authorization", "Bearer " + token},
                              {"X-Agency-Id", idEnte.toUtf8()},
                              {"X-Agency-FiscalCode", cfEnte.toUtf8()}};
            if (!corpo.isEmpty())
                q.intestazioni.append(
                    std::pair<QByteArray, QByteArray>("Content-Type", "application/json; charset=utf-8"));
            if (!chiave.isEmpty())
                q.intestazioni.append(std::pair<QByteArray, QByteArray>("Idempotency-Key", chiave.toUtf8()));
            e = esegui(http.Esegui(q));
            // Anything but 401 is final, including code 0: a request that got no answer is not
            // repeated here.
            if (e.codice != 401) break;
            token.clear();
        }
        return e;
    }
};

ClienteWsVendamo::ClienteWsVendamo() : d_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete; a default in the header could not compile, since
// unique_ptr needs the full type to delete it.
ClienteWsVendamo::~ClienteWsVendamo() = default;

void ClienteWsVendamo::Configura(const QString& indirizzoIdp, const QString& indirizzoBackend,
                                 const QString& password, const QString& utente, const QString& cfEnte,
                                 const QString& idEnte) {
    d_->idp = indirizzoIdp.trimmed();
    // Slashes at the end are cut because the paths bring their own: an address ending in "/api//"
    // becomes "/api", and "/quotes" then gives "/api/quotes". The identity provider's address is
    // used whole, so it is only trimmed.
    d_->backend = indirizzoBackend.trimmed();
    while (d_->backend.endsWith(u'/')) d_->backend.chop(1);
    d_->password = password;
    d_->utente = utente;
    d_->cfEnte = cfEnte;
    d_->idEnte = idEnte;
    // The old token belongs to the former user and body; keeping it would send the next request
    // under those.
    d_->token.clear();
}

bool ClienteWsVendamo::GetJsonAnagrafiche(qint32 pageSize, qint32 pagina, const QString& categoria,
                                          const QString&, const QString& codiceFiscale, const QString&,
                                          qint32& codice, QString& errore, QString& risposta) {
    // Page size and page are sent whatever their value; the two filters below are left out when
    // empty. The two unnamed arguments have no part in the request.
    ParametriQuery p{{u"pageSize"_s, QString::number(pageSize)}, {u"page"_s, QString::number(pagina)}};
    if (!categoria.isEmpty()) p.emplace_back(u"category"_s, categoria);
    if (!codiceFiscale.isEmpty()) p.emplace_back(u"fiscalCode"_s, codiceFiscale);
    return riporta(d_->chiama(u"GET"_s, u"/registries"_s, p), codice, errore, risposta);
}

bool ClienteWsVendamo::GetJsonAnagrafica(qint32 id, qint32& codice, QString& errore, QString& risposta) {
    return riporta(d_->chiama(u"GET"_s, u"/registries/"_s + QString::number(id)), codice, errore, risposta);
}

bool ClienteWsVendamo::GetJsonQuoteLatepayment(qint32& codice, QString& errore, QString& risposta,
                                               qint16 anno, const QString& categoria,
                                               const QString& statoPagamento, const QString& emissione,
                                               qint32 manuale, const QString& tipoQuota,
                                               const QString& metodoPagamento, const QDate& scadenza,
                                               Amount importo, const QString& descrizione,
                                               qint16 escludiContabilizzate) {
    // Unlike the registry list, all filters are sent here even when empty, so an unset category
    // goes as "category=".
    const ParametriQuery p{{u"year"_s, QString::number(anno)},
                           {u"category"_s, categoria},
                           {u"paymentState"_s, statoPagamento},
                           {u"issue"_s, emissione},
                           {u"isManual"_s, QString::number(manuale)},
                           {u"contribution"_s, tipoQuota},
                           {u"paymentMethod"_s, metodoPagamento},
                           {u"expirationDate"_s, data(scadenza)},
                           {u"amount"_s, importo.toPlain(2)},
                           {u"description"_s, descrizione},
                           {u"excludeAccounted"_s, QString::number(escludiContabilizzate)}};
    return riporta(d_->chiama(u"GET"_s, u"/quotes"_s, p), codice, errore, risposta);
}

bool ClienteWsVendamo::GetJsonQuotaLatePayment(qint32 id, const QString& tipoQuota, qint32& codice,
                                               QString& errore, QString& risposta) {
    return riporta(
        d_->chiama(u"GET"_s, u"/quotes/"_s + QString::number(id), {{u"contribution"_s, tipoQuota}}), codice,
        errore, risposta);
}

void ClienteWsVendamo::PostJsonQuotaLatePaymentAccounting(const QString& richiesta, qint32& codice,
                                                          QString& errore, QString& risposta,
                                                          bool& riuscita) {
    // The empty braces stand for "no query", so that the request text lands in the body argument.
    riuscita =
        riporta(d_->chiama(u"POST"_s, u"/quotes/accounting"_s, {}, richiesta), codice, errore, risposta);
}

void ClienteWsVendamo::PostJsonQuotePaymentAccounting(const QString& richiesta, qint32& codice,
                                                      QString& errore, QString& risposta, bool& riuscita) {
    riuscita =
        riporta(d_->chiama(u"POST"_s, u"/payments/accounting"_s, {}, richiesta), codice, errore, risposta);
}

void ClienteWsVendamo::PostJsonQuotePayment(const QString& richiesta, qint32& codice, QString& errore,
                                            QString& risposta, bool& riuscita) {
    // Takes the key and empties the member before sending, so it serves one call even if that call
    // fails. A caller that repeats a failed payment must set the key again before the repeat.
    const QString chiave = std::exchange(chiave_, QString());
    riuscita =
        riporta(d_->chiama(u"POST"_s, u"/payments"_s, {}, richiesta, chiave), codice, errore, risposta);
}

bool ClienteWsVendamo::GetJsonQuotePayments(qint32& codice, QString& errore, QString& risposta, qint16 anno,
                                            const QString& categoria, const QString& tipo,
                                            const QDate& dataDa, const QDate& dataA,
                                            const QString& descrizione, qint32 idQuota,
                                            const QString& tipoQuota, qint16 escludiContabilizzati,
                                            qint32 pagina, qint32 pageSize) {
    const ParametriQuery p{{u"year"_s, QString::number(anno)},
                           {u"category"_s, categoria},
                           {u"kind"_s, tipo},
                           {u"dateFrom"_s, data(dataDa)},
                           {u"dateTo"_s, data(dataA)},
                           {u"description"_s, descrizione},
                           {u"quoteId"_s, QString::number(idQuota)},
                           {u"contribution"_s, tipoQuota},
                           {u"excludeAccounted"_s, QString::number(escludiContabilizzati)},
                           {u"page"_s, QString::number(pagina)},
                           {u"pageSize"_s, QString::number(pageSize)}};
    return riporta(d_->chiama(u"GET"_s, u"/payments"_s, p), codice, errore, risposta);
}

void ClienteWsVendamo::GetJsonQuotePaymentId(qint32 id, qint32& codice, QString& errore, QString& risposta,
                                             bool& riuscita) {
    riuscita = riporta(d_->chiama(u"GET"_s, u"/payments/"_s + QString::number(id)), codice, errore, risposta);
}

void ClienteWsVendamo::DeleteQuotaPaymentId(qint32 id, qint32& codice, QString& errore, QString& risposta,
                                            bool& riuscita) {
    riuscita =
        riporta(d_->chiama(u"DELETE"_s, u"/payments/"_s + QString::number(id)), codice, errore, risposta);
}

bool ClienteWsVendamo::DeleteJsonQuotaLatePayment(double id, qint32& codice, QString& errore,
                                                  QString& risposta) {
    // The cast to qint64 drops any fraction and writes the number in plain digits; as a double,
    // 1234567 would become "1.23457e+06" in the path.
    return riporta(
        d_->chiama(u"DELETE"_s, u"/latepayments/"_s + QString::number(qint64(id)) + u"/accounting"_s), codice,
        errore, risposta);
}

bool ClienteWsVendamo::DeleteJsonQuotaInstalment(double id, qint32& codice, QString& errore,
                                                 QString& risposta) {
    return riporta(
        d_->chiama(u"DELETE"_s, u"/instalments/"_s + QString::number(qint64(id)) + u"/accounting"_s), codice,
        errore, risposta);
}
