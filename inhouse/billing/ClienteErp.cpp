/*
 * Sends customer and invoice messages to the ERP service over HTTP and keeps the settings and the
 * sign-in this needs. Both public sends end in invia, which posts the JSON with a bearer token,
 * calls accedi when there is no token or it has run out, and reads the answer items. The token and
 * its end stay in Impl between calls, so a run of sends through one object normally signs in once.
 * Failures come back as false with a text in errore, and none is thrown by the code here. The
 * settings side reads the same section it writes and passes the secret through Segreti both ways.
 */
#include "inhouse/billing/ClienteErp.h"

#include "common/net/ClienteHttp.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/security/Segreti.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace Sap4H {

namespace {

const QString kSezione = u"Interna"_s;
// Not owned: nothing here deletes it, so whoever sets it keeps the object alive until it is set to
// something else or to null.
ClienteErp* corrente = nullptr;

// Trimmed, so a setting made only of blanks counts as empty in the isEmpty tests of Leggi.
QString leggi(const char* chiave) {
    return ::Impostazioni::leggi(kSezione, QString::fromLatin1(chiave)).toString().trimmed();
}

}  // namespace

ClienteErp* ClienteCorrente() {
    return corrente;
}
void ImpostaClienteCorrente(ClienteErp* c) {
    corrente = c;
}

// An unreadable secret does not stop the reading: ClientSecret stays empty, the other fields are
// filled and only errore tells, so a caller that passes null does not learn of it.
Impostazioni Impostazioni::Leggi(QString* errore) {
    Impostazioni i;
    i.Host = leggi("Sap4HHost");
    while (i.Host.endsWith(u'/')) i.Host.chop(1);
    i.TokenUrl = leggi("Sap4HTokenUrl");
    // Built after the closing slashes of Host are cut, so the default address gets exactly one
    // slash before "oauth".
    if (i.TokenUrl.isEmpty() && !i.Host.isEmpty()) i.TokenUrl = i.Host + u"/oauth/token"_s;
    i.ClientId = leggi("Sap4HClientId");
    bool ok = false;
    const int attesa = leggi("Sap4HAttesaSecondi").toInt(&ok);
    // Text that is not a whole number, zero or a negative value leaves the default of 60: "90"
    // gives 90, "90s" and "0" give 60.
    if (ok && attesa > 0) i.AttesaSecondi = attesa;
    const QString memorizzato = leggi("Sap4HClientSecret");
    if (!memorizzato.isEmpty()) {
        const Segreti::Lettura l = Segreti::Decifra(memorizzato);
        if (l.esito == Segreti::Esito::Letto) {
            i.ClientSecret = l.testo;
            // A secret typed into the settings file in the clear is stored encrypted from now on.
            if (l.daRiscrivere || !Segreti::IsCifrato(memorizzato))
                ::Impostazioni::scrivi(kSezione, u"Sap4HClientSecret"_s, Segreti::Cifra(l.testo));
        } else if (errore)
            *errore = Segreti::Messaggio(l, u"Interna/Sap4HClientSecret"_s);
    }
    return i;
}

void Impostazioni::Scrivi(const Impostazioni& i) {
    ::Impostazioni::scrivi(kSezione, u"Sap4HHost"_s, i.Host);
    ::Impostazioni::scrivi(kSezione, u"Sap4HTokenUrl"_s, i.TokenUrl);
    ::Impostazioni::scrivi(kSezione, u"Sap4HClientId"_s, i.ClientId);
    ::Impostazioni::scrivi(kSezione, u"Sap4HClientSecret"_s, Segreti::Cifra(i.ClientSecret));
    ::Impostazioni::scrivi(kSezione, u"Sap4HAttesaSecondi"_s, QString::number(i.AttesaSecondi));
}

// An empty token means a sign-in is due; an invalid scadenza with a token present means its end is
// not known.
struct ClienteErpHttps::Impl {
    Impostazioni imp;
    ClienteHttp http;
    QByteArray token;
    QDateTime scadenza;
};

ClienteErpHttps::ClienteErpHttps(const Impostazioni& i) : d_(std::make_unique<Impl>()) {
    d_->imp = i;
}
ClienteErpHttps::~ClienteErpHttps() = default;

// Clears the old token first, so a failed sign-in leaves none behind and the next invia tries
// again.
bool ClienteErpHttps::accedi(QString& errore) {
    d_->token.clear();
    if (d_->imp.TokenUrl.isEmpty()) {
        errore = u"Indirizzo di autenticazione del servizio ERP non configurato"_s;
        return false;
    }
    RichiestaHttp q;
    q.metodo = u"POST"_s;
    q.indirizzo = d_->imp.TokenUrl;
    q.attesaSecondi = d_->imp.AttesaSecondi;
    q.limiteRisposta = kLimiteRisposta;
    // Each part is percent-encoded before the join, so a colon inside the identifier becomes %3A
    // and cannot be taken for the separator.
    const QByteArray credenziali =
        QUrl::toPercentEncoding(d_->imp.ClientId) + ':' + QUrl::toPercentEncoding(d_->imp.ClientSecret);
    q.intestazioni = {{"Content-Type", "application/x-www-form-urlencoded"},
                      {"Accept", "application/json"},
                      {"Authorization", "Basic " + credenziali.toBase64()}};
    q.corpo = "grant_type=client_credentials";
    const RispostaHttp r = d_->http.Esegui(q);
    if (!r.ok) {
        errore = u"Autenticazione al servizio ERP non riuscita: "_s + r.errore;
        return false;
    }
    if (r.stato < 200 || r.stato >= 300) {
        errore = u"Autenticazione al servizio ERP non riuscita (HTTP "_s + QString::number(r.stato) + u')';
        return false;
    }
    // A body that is not a JSON object gives an empty object here, and so ends in the error for a
    // missing access_token.
    const QJsonObject o = QJsonDocument::fromJson(r.corpo).object();
    const QString token = o.value(u"access_token"_s).toString();
    if (token.isEmpty()) {
        errore = u"Autenticazione al servizio ERP non riuscita: risposta senza access_token (HTTP "_s +
                 QString::number(r.stato) + u')';
        return false;
    }
    d_->token = token.toUtf8();
    // Renewed a little before it expires; without a stated life, kept for the run.
    const int durata = o.value(u"expires_in"_s).toInt(0);
    // A life of 3600 seconds is kept for 3570; one of 20 would go below zero and is raised to 1
    // second.
    d_->scadenza = durata > 0 ? Seams::now().addSecs(qMax(durata - 30, 1)) : QDateTime();
    return true;
}

bool ClienteErpHttps::invia(const QString& percorso, const QByteArray& corpo,
                            std::vector<VoceRisposta>& risposta, QString& errore) {
    risposta.clear();
    if (d_->imp.Host.isEmpty()) {
        errore = u"Indirizzo del servizio ERP (Sap4HHost) non configurato"_s;
        return false;
    }
    RichiestaHttp q;
    q.metodo = u"POST"_s;
    q.indirizzo = d_->imp.Host + percorso;
    q.corpo = corpo;
    q.attesaSecondi = d_->imp.AttesaSecondi;
    q.limiteRisposta = kLimiteRisposta;
    // The second round is reached only after a 401 on the first. A time-out, another status or an
    // unreadable answer returns at once, so a message that may have arrived is not posted twice.
    for (int tentativo = 0; tentativo < 2; ++tentativo) {
        if (d_->token.isEmpty() || (d_->scadenza.isValid() && Seams::now() >= d_->scadenza))
            if (!accedi(errore)) return false;
        q.intestazioni = {{"Content-Type", "application/json; charset=utf-8"},
                          {"Accept", "application/json"},
                          {"Authorization", "Bearer " + d_->token}};
        const RispostaHttp r = d_->http.Esegui(q);
        if (!r.ok) {
            errore = (r.stato ? u"Risposta del servizio ERP rifiutata (HTTP "_s + QString::number(r.stato) +
                                    u", "_s
                              : u"Servizio ERP non raggiunto ("_s) +
                     percorso + u"): "_s + r.errore;
            return false;
        }
        if (r.stato == 401 && tentativo == 0) {
            // The emptied token is what makes the next round sign in again, even if scadenza is
            // still ahead.
            d_->token.clear();
            continue;
        }
        if (r.stato < 200 || r.stato >= 300) {
            errore = u"Il servizio ERP ha risposto con HTTP "_s + QString::number(r.stato) + u" ("_s +
                     percorso + u')';
            return false;
        }
        std::optional<std::vector<VoceRisposta>> voci = LeggiRisposta(r.corpo);
        // Only a missing value is an error; an empty list of items is a good answer and returns
        // true.
        if (!voci) {
            errore = u"Risposta del servizio ERP non leggibile (HTTP "_s + QString::number(r.stato) +
                     u", "_s + percorso + u')';
            return false;
        }
        risposta = std::move(*voci);
        return true;
    }
    errore = u"Autenticazione al servizio ERP non riuscita (HTTP 401)"_s;
    return false;
}

bool ClienteErpHttps::InviaCliente(const MessaggioCliente& m, std::vector<VoceRisposta>& risposta,
                                   QString& errore) {
    return invia(u"/http/AnagraficheClienti"_s, m.Json(), risposta, errore);
}

bool ClienteErpHttps::InviaFattura(const MessaggioFattura& m, std::vector<VoceRisposta>& risposta,
                                   QString& errore) {
    return invia(u"/http/ProcessoDiFatturazione"_s, m.Json(), risposta, errore);
}

}  // namespace Sap4H
