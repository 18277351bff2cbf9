#include "comms/claEmail.h"

#include "common/net/Rete.h"
#include "common/run/FinestraTesto.h"
#include "common/run/Log.h"
#include "common/run/Seams.h"

#include <curl/curl.h>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>
#include <cstdlib>
#include <memory>

namespace {

// Header values never carry line breaks: a text cannot add headers of its own.
QString unaRiga(QString s) {
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    return s;
}

QByteArray intestazioneCodificata(const QString& testo) {
    const QString t = unaRiga(testo);
    bool ascii = true;
    for (QChar c : t) ascii = ascii && c.unicode() < 128;
    if (ascii) return t.toUtf8();
    return "=?UTF-8?B?" + t.toUtf8().toBase64() + "?=";
}

QByteArray indirizzo(const QString& a) {
    QString s = unaRiga(a).trimmed();
    s.remove(u'<').remove(u'>');
    return s.toUtf8();
}

struct Curl {
    CURL* h = curl_easy_init();
    curl_slist* destinatari = nullptr;
    curl_slist* intestazioni = nullptr;
    curl_mime* mime = nullptr;
    ~Curl() {
        if (mime) curl_mime_free(mime);
        curl_slist_free_all(destinatari);
        curl_slist_free_all(intestazioni);
        if (h) curl_easy_cleanup(h);
    }
};

class InvioCurl : public InvioEmail {
  public:
    bool InviaEmailBis(const AccountEmail& account, const QString& destinatario, const QString& cc,
                       const QString& oggetto, const QString& messaggio, const QString& allegato,
                       const QString& messaggioAlternativo, bool flAggiornamentiAutomatici,
                       QString* errore) override {
        claEmail e;
        e.Account = account;
        e.flAggiornamentiAutomatici = flAggiornamentiAutomatici;
        const bool ok = e.InviaEmailBis(destinatario, cc, oggetto, messaggio, allegato, messaggioAlternativo);
        if (errore) *errore = e.Errore;
        return ok;
    }
};

}  // namespace

QStringList claEmail::Indirizzi(const QString& testo) {
    QStringList out;
    for (const QString& pezzo : testo.split(u' ', Qt::SkipEmptyParts)) out << pezzo.trimmed();
    return out;
}

void claEmail::segnala(const QString& testo, bool errore) {
    if (flAggiornamentiAutomatici) {
        // Only to the file: a failing error mail never starts another one.
        Globale::ScriviErrorLog(testo);
    } else if (errore) {
        FinestraTesto::mostra(testo);
    } else {
        Seams::prompt().warning(testo);
    }
}

bool claEmail::InviaEmailBis(const QString& Destinatario, const QString& CC, const QString& Oggetto,
                             const QString& Messaggio, const QString& Allegato,
                             const QString& MessaggioAlternativo) {
    Errore.clear();
    const bool inizializzato = Rete::InizializzaCurl();
    Curl c;
    if (!inizializzato || !c.h) {
        Errore = QStringLiteral("Si è verificato un errore: componente di posta non disponibile");
        segnala(Errore, true);
        return false;
    }
    char bufferErrore[CURL_ERROR_SIZE] = {0};

    // Account: implicit TLS on port 465, STARTTLS required on other ports with SSL
    // on, and taken when the server offers it otherwise.
    const int porta = Account.Porta > 0 ? Account.Porta : (Account.SSL ? 465 : 25);
    const bool implicito = Account.SSL && porta == 465;
    const QByteArray url = ((implicito ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) +
                            unaRiga(Account.Server).trimmed() + u':' + QString::number(porta))
                               .toUtf8();
    curl_easy_setopt(c.h, CURLOPT_URL, url.constData());
    curl_easy_setopt(c.h, CURLOPT_ERRORBUFFER, bufferErrore);
    curl_easy_setopt(c.h, CURLOPT_USE_SSL, static_cast<long>(Account.SSL ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    QString erroreTls;
    if (!Rete::ApplicaVerifica(c.h, &erroreTls)) {
        Errore = QStringLiteral("Errore durante l'invio dell'email a ") + Destinatario + QStringLiteral("!") +
                 QStringLiteral("\r\n") + erroreTls;
        segnala(Errore, true);
        return false;
    }
    curl_easy_setopt(c.h, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c.h, CURLOPT_TIMEOUT, 300L);
    curl_easy_setopt(c.h, CURLOPT_NOSIGNAL, 1L);
    const QByteArray utente = Account.User.toUtf8();
    const QByteArray password = Account.Password.toUtf8();
    if (!Account.User.isEmpty()) {
        curl_easy_setopt(c.h, CURLOPT_USERNAME, utente.constData());
        curl_easy_setopt(c.h, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(c.h, CURLOPT_SASL_IR, 1L);
    }
    const QByteArray mittente = '<' + indirizzo(Account.Mittente) + '>';
    curl_easy_setopt(c.h, CURLOPT_MAIL_FROM, mittente.constData());

    const QStringList a = Indirizzi(Destinatario);
    const QStringList copia = Indirizzi(CC);
    for (const QString& d : a + copia) {
        c.destinatari = curl_slist_append(c.destinatari, ('<' + indirizzo(d) + '>').constData());
    }
    curl_easy_setopt(c.h, CURLOPT_MAIL_RCPT, c.destinatari);

    auto elenco = [](const QStringList& l) {
        QByteArray out;
        for (const QString& s : l) out += (out.isEmpty() ? "" : ", ") + indirizzo(s);
        return out;
    };
    const QDateTime ora = Seams::now();
    const int scarto = ora.offsetFromUtc() / 60;
    const QByteArray data =
        QLocale::c().toString(ora, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toUtf8() +
        QString::asprintf(" %c%02d%02d", scarto < 0 ? '-' : '+', std::abs(scarto) / 60, std::abs(scarto) % 60)
            .toUtf8();
    QList<QByteArray> righe = {
        "Date: " + data,
        "From: " + indirizzo(Account.Mittente),
        "To: " + elenco(a),
        "Subject: " + intestazioneCodificata(Oggetto),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + '@' +
            QString::fromUtf8(indirizzo(Account.Mittente)).section(u'@', -1).toUtf8() + '>',
    };
    if (!copia.isEmpty()) righe << "Cc: " + elenco(copia);
    for (const QByteArray& r : righe) c.intestazioni = curl_slist_append(c.intestazioni, r.constData());
    curl_easy_setopt(c.h, CURLOPT_HTTPHEADER, c.intestazioni);

    // Body: plain text, or HTML with its plain alternative; then the attachment.
    c.mime = curl_mime_init(c.h);
    const QByteArray corpo = Messaggio.toUtf8();
    const QByteArray alternativo = MessaggioAlternativo.toUtf8();
    auto parteTesto = [](curl_mime* m, const QByteArray& testo, const char* tipo) {
        curl_mimepart* p = curl_mime_addpart(m);
        curl_mime_data(p, testo.constData(), static_cast<size_t>(testo.size()));
        curl_mime_type(p, tipo);
        curl_mime_encoder(p, "quoted-printable");
    };
    if (Messaggio.contains(QStringLiteral("html"))) {
        curl_mime* alt = curl_mime_init(c.h);
        parteTesto(alt, alternativo, "text/plain; charset=UTF-8");
        parteTesto(alt, corpo, "text/html; charset=UTF-8");
        curl_mimepart* p = curl_mime_addpart(c.mime);
        curl_mime_subparts(p, alt);
        curl_mime_type(p, "multipart/alternative");
    } else {
        parteTesto(c.mime, corpo, "text/plain; charset=UTF-8");
    }
    if (!Allegato.isEmpty()) {
        curl_mimepart* p = curl_mime_addpart(c.mime);
        const QByteArray percorso = QFile::encodeName(Allegato);
        if (!QFileInfo(Allegato).isFile() || curl_mime_filedata(p, percorso.constData()) != CURLE_OK) {
            Errore = QStringLiteral("Errore durante la creazione degli allegati:") + QStringLiteral("\r\n") +
                     QStringLiteral("file non trovato: ") + Allegato;
            segnala(Errore, true);
            return false;
        }
        curl_mime_encoder(p, "base64");
    }
    curl_easy_setopt(c.h, CURLOPT_MIMEPOST, c.mime);

    const CURLcode rc = curl_easy_perform(c.h);
    if (rc != CURLE_OK) {
        const QString dettaglio =
            bufferErrore[0] ? QString::fromUtf8(bufferErrore) : QString::fromUtf8(curl_easy_strerror(rc));
        Errore = QStringLiteral("Errore durante l'invio dell'email a ") + Destinatario + QStringLiteral("!") +
                 QStringLiteral("\r\n") + dettaglio;
        segnala(Errore, true);
        return false;
    }
    return true;
}

namespace Comms {
void RegistraInvioEmail() {
    InviiEmail::set(std::make_unique<InvioCurl>());
}
}  // namespace Comms
