#include "einvoice/ClienteImap.h"

#include "common/net/Rete.h"

#include <curl/curl.h>
#include <poll.h>

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

constexpr int kAttesaMs = 60000;

}  // namespace

struct ClienteImap::Stato {
    CURL* h = nullptr;
    curl_socket_t socket = CURL_SOCKET_BAD;
    QByteArray buffer;  // bytes read and not yet taken
    qsizetype inizio = 0;
    char erroreCurl[CURL_ERROR_SIZE] = {};
};

ClienteImap::ClienteImap() : s_(std::make_unique<Stato>()) {}

ClienteImap::~ClienteImap() {
    Chiudi();
}

QString ClienteImap::DataImap(int giorno, int mese, int anno) {
    static const char* const kMesi[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (mese < 1 || mese > 12) return {};
    return QString::number(giorno) + u'-' + QLatin1StringView(kMesi[mese - 1]) + u'-' +
           QString::number(anno).rightJustified(4, u'0');
}

qint64 ClienteImap::UidDi(const Risposta& r) {
    static const QRegularExpression uid(u"[( ]UID (\\d+)"_s, QRegularExpression::CaseInsensitiveOption);
    const auto m = uid.match(QString::fromLatin1(r.testo));
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

bool ClienteImap::Connetti(const QString& server, int porta, bool tlsImplicito, const QString& utente,
                           const QString& password) {
    Chiudi();
    errore_.clear();
    if (!Rete::InizializzaCurl()) {
        errore_ = u"Libreria di rete non inizializzata"_s;
        return false;
    }
    s_->h = curl_easy_init();
    if (!s_->h) {
        errore_ = u"Libreria di rete non inizializzata"_s;
        return false;
    }
    CURL* h = s_->h;
    const QByteArray url = (tlsImplicito ? "imaps://" : "imap://") + server.trimmed().toUtf8() + ':' +
                           QByteArray::number(porta) + '/';
    const QByteArray u = utente.toUtf8();
    const QByteArray p = password.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, s_->erroreCurl);
    // Without implicit TLS the session must turn to TLS before the login.
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    QString erroreTls;
    if (!Rete::ApplicaVerifica(h, &erroreTls)) {
        errore_ = erroreTls;
        Chiudi();
        return false;
    }
    curl_easy_setopt(h, CURLOPT_USERNAME, u.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, p.constData());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
    const CURLcode rc = curl_easy_perform(h);
    if (rc != CURLE_OK) {
        errore_ = QString::fromUtf8(s_->erroreCurl[0] ? s_->erroreCurl : curl_easy_strerror(rc));
        Chiudi();
        return false;
    }
    curl_socket_t sock = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &sock) != CURLE_OK || sock == CURL_SOCKET_BAD) {
        errore_ = u"Connessione al server IMAP non disponibile"_s;
        Chiudi();
        return false;
    }
    s_->socket = sock;
    return true;
}

void ClienteImap::Chiudi() {
    if (!s_->h) return;
    if (s_->socket != CURL_SOCKET_BAD) {
        // A polite end; the answer does not matter.
        const QByteArray logout = "Z0000 LOGOUT\r\n";
        size_t n = 0;
        curl_easy_send(s_->h, logout.constData(), size_t(logout.size()), &n);
    }
    curl_easy_cleanup(s_->h);
    s_->h = nullptr;
    s_->socket = CURL_SOCKET_BAD;
    s_->buffer.clear();
    s_->inizio = 0;
}

bool ClienteImap::scrivi(const QByteArray& dati) {
    qsizetype fatto = 0;
    while (fatto < dati.size()) {
        size_t n = 0;
        const CURLcode rc = curl_easy_send(s_->h, dati.constData() + fatto, size_t(dati.size() - fatto), &n);
        if (rc == CURLE_AGAIN) {
            pollfd pf{s_->socket, POLLOUT, 0};
            if (::poll(&pf, 1, kAttesaMs) <= 0) {
                errore_ = u"Tempo scaduto scrivendo al server IMAP"_s;
                return false;
            }
            continue;
        }
        if (rc != CURLE_OK) {
            errore_ = QString::fromUtf8(curl_easy_strerror(rc));
            return false;
        }
        fatto += qsizetype(n);
    }
    return true;
}

bool ClienteImap::riempi() {
    if (s_->inizio > 0 && s_->inizio >= s_->buffer.size() / 2) {
        s_->buffer.remove(0, s_->inizio);
        s_->inizio = 0;
    }
    char blocco[65536];
    for (;;) {
        size_t n = 0;
        const CURLcode rc = curl_easy_recv(s_->h, blocco, sizeof blocco, &n);
        if (rc == CURLE_AGAIN) {
            pollfd pf{s_->socket, POLLIN, 0};
            if (::poll(&pf, 1, kAttesaMs) <= 0) {
                errore_ = u"Tempo scaduto in attesa del server IMAP"_s;
                return false;
            }
            continue;
        }
        if (rc != CURLE_OK) {
            errore_ = QString::fromUtf8(curl_easy_strerror(rc));
            return false;
        }
        if (n == 0) {
            errore_ = u"Connessione chiusa dal server IMAP"_s;
            return false;
        }
        s_->buffer.append(blocco, qsizetype(n));
        return true;
    }
}

bool ClienteImap::leggiRiga(QByteArray& riga) {
    for (;;) {
        const qsizetype fine = s_->buffer.indexOf("\r\n", s_->inizio);
        if (fine >= 0) {
            riga = s_->buffer.mid(s_->inizio, fine - s_->inizio);
            s_->inizio = fine + 2;
            return true;
        }
        if (!riempi()) return false;
    }
}

bool ClienteImap::leggi(QByteArray& dati, qint64 n) {
    while (s_->buffer.size() - s_->inizio < n)
        if (!riempi()) return false;
    dati = s_->buffer.mid(s_->inizio, qsizetype(n));
    s_->inizio += qsizetype(n);
    return true;
}

bool ClienteImap::Comando(const QByteArray& comando, QList<Risposta>* risposte) {
    if (!s_->h) {
        errore_ = u"Non connesso al server IMAP"_s;
        return false;
    }
    const QByteArray tag = 'S' + QByteArray::number(++tag_).rightJustified(4, '0');
    if (!scrivi(tag + ' ' + comando + "\r\n")) return false;
    static const QRegularExpression literale(u"\\{(\\d+)\\+?\\}$"_s);
    Risposta corrente;
    bool aperta = false;
    for (;;) {
        QByteArray riga;
        if (!leggiRiga(riga)) return false;
        if (!aperta && riga.startsWith(tag + ' ')) {
            const QByteArray esito = riga.mid(tag.size() + 1);
            if (esito.startsWith("OK")) return true;
            errore_ = QString::fromUtf8(esito);
            return false;
        }
        if (!aperta) {
            corrente = {};
            aperta = true;
        }
        corrente.testo += riga;
        const auto m = literale.match(QString::fromLatin1(riga.right(24)));
        if (m.hasMatch()) {
            QByteArray dati;
            if (!leggi(dati, m.captured(1).toLongLong())) return false;
            corrente.literali.append(dati);
            continue;  // the answer goes on after the literal
        }
        aperta = false;
        if (risposte && corrente.testo.startsWith("* ")) risposte->append(std::move(corrente));
    }
}

bool ClienteImap::Seleziona(const QString& cartella) {
    QByteArray nome = cartella.toUtf8();
    nome.replace('\\', "\\\\").replace('"', "\\\"");
    return Comando("SELECT \"" + nome + '"');
}

bool ClienteImap::CercaDal(const QString& dataImap, QList<qint64>& uid) {
    uid.clear();
    QList<Risposta> r;
    if (!Comando("UID SEARCH SINCE " + dataImap.toLatin1(), &r)) return false;
    for (const Risposta& x : r) {
        if (!x.testo.startsWith("* SEARCH")) continue;
        for (const QByteArray& parola : x.testo.mid(8).split(' '))
            if (const qint64 n = parola.toLongLong(); n > 0) uid.append(n);
    }
    return true;
}

bool ClienteImap::Fetch(const QList<qint64>& uid, const QByteArray& elementi, QList<Risposta>& risposte) {
    risposte.clear();
    if (uid.isEmpty()) return true;
    QByteArray insieme;
    for (qint64 u : uid) {
        if (!insieme.isEmpty()) insieme += ',';
        insieme += QByteArray::number(u);
    }
    return Comando("UID FETCH " + insieme + " (" + elementi + ')', &risposte);
}
