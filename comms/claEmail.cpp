#include "comms/claEmail.h"

#include "body/claEnte.h"
#include "common/net/Rete.h"
#include "common/run/Anagrafiche.h"
#include "common/run/ChiamateEsterne.h"
#include "common/run/FilePrivati.h"
#include "common/run/FinestraTesto.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziFatture.h"
#include "common/values/Cp1252.h"
#include "common/values/NumeroFattura.h"
#include "shell/claAbilitazioni.h"

#include <curl/curl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QUuid>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Header values never carry line breaks: a text cannot add headers of its own.
QString unaRiga(QString s) {
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    return s;
}

bool soloAscii(const QString& t) {
    for (QChar c : t)
        if (c.unicode() >= 128) return false;
    return true;
}

// A header text on one line; outside ASCII as encoded words of at most 75
// characters, folded onto continuation lines.
QByteArray intestazioneCodificata(const QString& testo) {
    const QString t = unaRiga(testo);
    if (soloAscii(t)) return t.toUtf8();
    QByteArray out, pezzo;
    auto chiudi = [&] {
        if (pezzo.isEmpty()) return;
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + pezzo.toBase64() + "?=";
        pezzo.clear();
    };
    for (qsizetype i = 0; i < t.size(); ++i) {
        QString c(t.at(i));
        if (t.at(i).isHighSurrogate() && i + 1 < t.size()) c += t.at(++i);
        const QByteArray b = c.toUtf8();
        if (pezzo.size() + b.size() > 45) chiudi();
        pezzo += b;
    }
    chiudi();
    return out;
}

// An address fit for a header and an SMTP command: no blank, line break,
// angle bracket or comma.
bool indirizzoSicuro(const QString& a) {
    if (a.isEmpty()) return false;
    for (QChar c : a)
        if (c.isSpace() || c == u'<' || c == u'>' || c == u',' || c == u'"' || c.unicode() < 32) return false;
    return true;
}

QByteArray nomeVisualizzato(const QString& nome, const QString& indirizzo) {
    const QString n = unaRiga(nome).trimmed();
    if (n.isEmpty()) return indirizzo.toUtf8();
    QByteArray parte;
    if (soloAscii(n)) {
        QString q = n;
        q.replace(u'\\', u"\\\\"_qs).replace(u'"', u"\\\""_qs);
        parte = '"' + q.toUtf8() + '"';
    } else {
        parte = intestazioneCodificata(n);
    }
    return parte + " <" + indirizzo.toUtf8() + '>';
}

// Quoted-printable of UTF-8 text, lines ending in CR LF, at most 76 characters.
QByteArray quotedPrintable(const QString& testo) {
    QString t = testo;
    t.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\r', u'\n');
    const QList<QByteArray> righe = t.toUtf8().split('\n');
    QByteArray out;
    for (qsizetype r = 0; r < righe.size(); ++r) {
        const QByteArray& riga = righe[r];
        QByteArray linea;
        for (qsizetype i = 0; i < riga.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(riga[i]);
            const bool ultimo = i == riga.size() - 1;
            QByteArray pezzo;
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !ultimo))
                pezzo = QByteArray(1, char(c));
            else
                pezzo = QByteArray("=") + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            if (linea.size() + pezzo.size() > 75) {
                out += linea + "=\r\n";
                linea.clear();
            }
            linea += pezzo;
        }
        out += linea;
        if (r + 1 < righe.size()) out += "\r\n";
    }
    return out;
}

QByteArray base64Righe(const QByteArray& dati) {
    const QByteArray b = dati.toBase64();
    QByteArray out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76) out += b.mid(i, 76) + "\r\n";
    return out;
}

QByteArray confine() {
    return "=_" + QUuid::createUuid().toString(QUuid::Id128).toUtf8();
}

QByteArray parteTesto(const QString& testo, const char* tipo) {
    return QByteArray("Content-Type: ") + tipo +
           "; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" + quotedPrintable(testo) +
           "\r\n";
}

struct Curl {
    CURL* h = curl_easy_init();
    curl_slist* destinatari = nullptr;
    ~Curl() {
        curl_slist_free_all(destinatari);
        if (h) curl_easy_cleanup(h);
    }
};

struct Lettore {
    const QByteArray* dati;
    qsizetype pos = 0;
};

size_t leggi(char* buffer, size_t size, size_t n, void* utente) {
    auto* l = static_cast<Lettore*>(utente);
    const qsizetype quanti = std::min<qsizetype>(qsizetype(size * n), l->dati->size() - l->pos);
    if (quanti <= 0) return 0;
    std::memcpy(buffer, l->dati->constData() + l->pos, size_t(quanti));
    l->pos += quanti;
    return size_t(quanti);
}

// How the connection of one send ended: QUIT sent, and the server's answer to
// it. libcurl closes the connection inside the transfer (reuse is forbidden)
// but never reports a failed QUIT: its dialogue is read here from the lines the
// library traces.
struct Chiusura {
    bool quitInviato = false;
    bool chiusa = false;
};

int tracciaChiusura(CURL*, curl_infotype tipo, char* dati, size_t n, void* utente) {
    auto* c = static_cast<Chiusura*>(utente);
    const QByteArray riga = QByteArray::fromRawData(dati, qsizetype(n));
    if (tipo == CURLINFO_HEADER_OUT && riga.startsWith("QUIT")) {
        c->quitInviato = true;
        c->chiusa = false;
    } else if (tipo == CURLINFO_HEADER_IN && c->quitInviato && !c->chiusa) {
        c->chiusa = riga.startsWith("221");
    }
    return 0;
}

// The once-per-run answer about the e-mail address in place of a missing PEC.
std::optional<bool>& rispostaPec() {
    static std::optional<bool> r;
    return r;
}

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

// What one send carries.
struct claEmail::Invio {
    QString nomeMittente;                        // the sender's display name, or empty
    std::vector<std::pair<QString, QString>> a;  // display name, address
    QStringList cc, ccn;
    QString oggetto;
    QString testo;  // the plain body, or the HTML body's alternative
    QString html;   // the HTML body, when the mail is HTML
    QStringList allegati;
};

bool Condivisa::ControllaEmail(const QString& indirizzo) {
    const QString t = indirizzo.trimmed();
    if (t.isEmpty()) return false;
    static const QString ammessi = QStringLiteral("èéçòàùì.!#$%&*+-/=?^_`{|}~");
    auto lettera = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    bool chiocciola = false, puntoFinale = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == u'@') {
            chiocciola = true;
            continue;
        }
        if (puntoFinale) {
            if (!lettera(c)) return false;
            continue;
        }
        if (!lettera(c) && !(c >= u'0' && c <= u'9') && !ammessi.contains(c)) return false;
        if (chiocciola && c == u'.' && t.size() - i - 1 >= 2 && t.indexOf(u'.', i + 1) < 0)
            puntoFinale = true;
    }
    return chiocciola && puntoFinale;
}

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

void claEmail::avvisa(const QString& testo) {
    if (flAggiornamentiAutomatici)
        Globale::ScriviErrorLog(testo);
    else
        Seams::prompt().error(testo);
}

void claEmail::AzzeraRispostaPec() {
    rispostaPec().reset();
}

void claEmail::InviaPec(bool pec) {
    pec_ = pec && !Globale::Ente().PecServer.trimmed().isEmpty();
}

QString claEmail::LeggiCorpo(const QString& file, const QStringList& tags, const QStringList& valori) {
    constexpr qint64 kMassimo = 1024 * 1024;
    QFile f(file);
    const QFileInfo info(file);
    if (info.isFile() && info.size() > kMassimo) {
        Seams::prompt().error(QStringLiteral("Errore sul file ") + file + kCRLF +
                              QStringLiteral("il file supera 1 MB"));
        return {};
    }
    if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
        Seams::prompt().error(QStringLiteral("Errore sul file ") + file + kCRLF +
                              QString::number(int(f.error())) + QStringLiteral(" - ") + f.errorString());
        return {};
    }
    const QByteArray b = f.read(kMassimo + 1);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString testo = utf8.decode(b);
    if (utf8.hasError()) testo = Cp1252::decode(b);
    testo.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\r', u'\n');
    QStringList righe = testo.split(u'\n');
    if (!righe.isEmpty() && righe.last().isEmpty()) righe.removeLast();
    const bool sostituisci = !tags.isEmpty() && !valori.isEmpty();
    QString out;
    for (QString riga : righe) {
        if (sostituisci)
            for (qsizetype i = 0; i < tags.size(); ++i) {
                const QString& tag = tags[i];
                if (tag.isEmpty()) continue;
                const qsizetype p = riga.indexOf(tag);
                if (p >= 0) riga.replace(p, tag.size(), i < valori.size() ? valori[i] : QString());
            }
        out += riga + kCRLF;
    }
    return out;
}

// Composes the message, checks its addresses and attachments, and sends it;
// the composed bytes in copia. Errore is set on a failure; the caller reports it.
bool claEmail::invia(const AccountEmail& account, const Invio& m, const QString& nomeErrore, bool comeBis,
                     QByteArray* copia) {
    auto erroreAllegati = [&](const QString& dettaglio) {
        Errore = QStringLiteral("Errore durante la creazione degli allegati:") + kCRLF + dettaglio;
        if (comeBis)
            segnala(Errore, true);
        else
            avvisa(Errore);
        return false;
    };
    // Everything is checked before connecting.
    const QString mittente = unaRiga(account.Mittente).trimmed();
    QStringList tutti;
    for (const auto& [nome, a] : m.a) tutti << a;
    tutti << m.cc << m.ccn;
    for (const QString& a : QStringList{mittente} + tutti)
        if (!indirizzoSicuro(a)) {
            Errore = QStringLiteral("Errore durante l'invio dell'email a ") + nomeErrore +
                     QStringLiteral("!") + kCRLF + QStringLiteral("indirizzo non valido: ") + unaRiga(a);
            segnala(Errore, true);
            return false;
        }
    std::vector<QByteArray> allegati;
    for (const QString& percorso : m.allegati) {
        QFile f(percorso);
        if (!QFileInfo(percorso).isFile() || !f.open(QIODevice::ReadOnly))
            return erroreAllegati(QStringLiteral("file non trovato: ") + percorso);
        allegati.push_back(f.readAll());
    }

    // The message.
    const QDateTime ora = Seams::now();
    const int scarto = ora.offsetFromUtc() / 60;
    const QByteArray data =
        QLocale::c().toString(ora, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toUtf8() +
        QString::asprintf(" %c%02d%02d", scarto < 0 ? '-' : '+', std::abs(scarto) / 60, std::abs(scarto) % 60)
            .toUtf8();
    auto elenco = [](const QStringList& l) {
        QByteArray out;
        for (const QString& s : l) out += (out.isEmpty() ? "" : ", ") + s.toUtf8();
        return out;
    };
    QByteArray a;
    for (const auto& [nome, indirizzo] : m.a)
        a += (a.isEmpty() ? "" : ", ") + nomeVisualizzato(nome, indirizzo);
    QByteArray msg =
        "Date: " + data + "\r\nFrom: " + nomeVisualizzato(m.nomeMittente, mittente) + "\r\nTo: " + a + "\r\n";
    if (!m.cc.isEmpty()) msg += "Cc: " + elenco(m.cc) + "\r\n";
    msg += "Subject: " + intestazioneCodificata(m.oggetto) + "\r\n";
    msg += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + '@' +
           mittente.section(u'@', -1).toUtf8() + ">\r\nMIME-Version: 1.0\r\n";
    QByteArray corpo;
    if (m.html.isEmpty()) {
        corpo = parteTesto(m.testo, "text/plain");
    } else if (m.testo.isEmpty()) {
        corpo = parteTesto(m.html, "text/html");
    } else {
        const QByteArray c = confine();
        corpo = "Content-Type: multipart/alternative; boundary=\"" + c + "\"\r\n\r\n--" + c + "\r\n" +
                parteTesto(m.testo, "text/plain") + "--" + c + "\r\n" + parteTesto(m.html, "text/html") +
                "--" + c + "--\r\n";
    }
    if (allegati.empty()) {
        msg += corpo;
    } else {
        const QByteArray c = confine();
        msg += "Content-Type: multipart/mixed; boundary=\"" + c + "\"\r\n\r\n--" + c + "\r\n" + corpo;
        for (size_t i = 0; i < allegati.size(); ++i) {
            const QString nome = unaRiga(QFileInfo(m.allegati[qsizetype(i)]).fileName());
            const bool pdf = nome.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
            QByteArray n = soloAscii(nome) ? '"' + nome.toUtf8().replace('"', "_") + '"'
                                           : "\"" + intestazioneCodificata(nome) + "\"";
            msg += "--" + c + "\r\nContent-Type: " + (pdf ? "application/pdf" : "application/octet-stream") +
                   "; name=" + n + "\r\nContent-Disposition: attachment; filename=" + n +
                   "\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64Righe(allegati[i]);
        }
        msg += "--" + c + "--\r\n";
    }

    // The send.
    if (!Rete::InizializzaCurl()) {
        Errore = QStringLiteral("Si è verificato un errore: componente di posta non disponibile");
        segnala(Errore, true);
        return false;
    }
    Curl h;
    if (!h.h) {
        Errore = QStringLiteral("Si è verificato un errore: componente di posta non disponibile");
        segnala(Errore, true);
        return false;
    }
    char bufferErrore[CURL_ERROR_SIZE] = {0};
    // Implicit TLS on port 465, STARTTLS required on other ports with SSL on or
    // with a password to send (unless the account lets it go in clear), and
    // taken when the server offers it otherwise.
    const int porta = account.Porta > 0 ? account.Porta : (account.SSL ? 465 : 25);
    const bool implicito = account.SSL && porta == 465;
    const bool conPassword = !account.User.isEmpty() && !account.Password.isEmpty();
    const bool tlsRichiesto = account.SSL || (conPassword && !account.InChiaro);
    const QByteArray url = ((implicito ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) +
                            unaRiga(account.Server).trimmed() + u':' + QString::number(porta))
                               .toUtf8();
    curl_easy_setopt(h.h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h.h, CURLOPT_ERRORBUFFER, bufferErrore);
    curl_easy_setopt(h.h, CURLOPT_USE_SSL, static_cast<long>(tlsRichiesto ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    QString erroreTls;
    if (!Rete::ApplicaVerifica(h.h, &erroreTls)) {
        Errore = QStringLiteral("Errore durante l'invio dell'email a ") + nomeErrore + QStringLiteral("!") +
                 kCRLF + erroreTls;
        segnala(Errore, true);
        return false;
    }
    curl_easy_setopt(h.h, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(h.h, CURLOPT_TIMEOUT, 300L);
    curl_easy_setopt(h.h, CURLOPT_NOSIGNAL, 1L);
    const QByteArray utente = account.User.toUtf8();
    const QByteArray segreto = account.Password.toUtf8();
    if (!account.User.isEmpty()) {
        curl_easy_setopt(h.h, CURLOPT_USERNAME, utente.constData());
        curl_easy_setopt(h.h, CURLOPT_PASSWORD, segreto.constData());
        curl_easy_setopt(h.h, CURLOPT_SASL_IR, 1L);
    }
    const QByteArray da = '<' + mittente.toUtf8() + '>';
    curl_easy_setopt(h.h, CURLOPT_MAIL_FROM, da.constData());
    for (const QString& d : tutti)
        h.destinatari = curl_slist_append(h.destinatari, ('<' + d.toUtf8() + '>').constData());
    curl_easy_setopt(h.h, CURLOPT_MAIL_RCPT, h.destinatari);
    Lettore lettore{&msg};
    curl_easy_setopt(h.h, CURLOPT_READFUNCTION, leggi);
    curl_easy_setopt(h.h, CURLOPT_READDATA, &lettore);
    curl_easy_setopt(h.h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h.h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(msg.size()));
    // The connection is closed at the end of the send, and its QUIT watched.
    Chiusura chiusura;
    curl_easy_setopt(h.h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h.h, CURLOPT_DEBUGFUNCTION, tracciaChiusura);
    curl_easy_setopt(h.h, CURLOPT_DEBUGDATA, &chiusura);
    curl_easy_setopt(h.h, CURLOPT_VERBOSE, 1L);
    ChiamateEsterne::inizia("posta");
    const CURLcode rc = curl_easy_perform(h.h);
    if (rc != CURLE_OK) {
        QString dettaglio =
            bufferErrore[0] ? QString::fromUtf8(bufferErrore) : QString::fromUtf8(curl_easy_strerror(rc));
        if (!account.Password.isEmpty()) dettaglio.replace(account.Password, QStringLiteral("***"));
        // No TLS from the server: the password was not sent; the error names the
        // setting that would let it go in clear.
        if (rc == CURLE_USE_SSL_FAILED && !account.SSL && conPassword)
            dettaglio =
                QStringLiteral(
                    "Il server non offre una connessione protetta (STARTTLS): la password non "
                    "è stata inviata. Per inviarla in chiaro l'account deve consentirlo con "
                    "l'impostazione ") +
                (account.ImpostazioneInChiaro.isEmpty()
                     ? QString::fromLatin1(kInChiaroEnte) + QStringLiteral(" (Abilitazioni, valore S)")
                     : account.ImpostazioneInChiaro);
        Errore = QStringLiteral("Errore durante l'invio dell'email a ") + nomeErrore + QStringLiteral("!") +
                 kCRLF + dettaglio;
        segnala(Errore, true);
        return false;
    }
    // Sent: a connection the server did not close as asked is told, and the
    // send stays done.
    if (!chiusura.chiusa)
        segnala(QStringLiteral("La connessione al server SMTP non è stata chiusa correttamente."), false);
    if (copia) *copia = msg;
    return true;
}

bool claEmail::InviaEmailBis(const QString& Destinatario, const QString& CC, const QString& Oggetto,
                             const QString& Messaggio, const QString& Allegato,
                             const QString& MessaggioAlternativo) {
    Errore.clear();
    Invio m;
    for (const QString& d : Indirizzi(Destinatario)) m.a.emplace_back(QString(), d);
    m.cc = Indirizzi(CC);
    m.oggetto = Oggetto;
    if (Messaggio.contains(QStringLiteral("html"))) {
        m.html = Messaggio;
        m.testo = MessaggioAlternativo;
    } else {
        m.testo = Messaggio;
    }
    if (!Allegato.isEmpty()) m.allegati << Allegato;
    try {
        return invia(Account, m, Destinatario, true, nullptr);
    } catch (const std::exception& e) {
        Errore = QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what());
        segnala(Errore, true);
        return false;
    }
}

bool claEmail::InviaMessaggio(const Messaggio& m, const QString& nomeErrore) {
    Errore.clear();
    Invio i;
    i.nomeMittente = m.NomeMittente;
    for (const auto& [nome, indirizzo] : m.A) i.a.emplace_back(nome, indirizzo);
    i.cc = m.CC;
    i.oggetto = m.Oggetto;
    if (m.Html)
        i.html = m.Corpo;
    else
        i.testo = m.Corpo;
    i.allegati = m.Allegati;
    try {
        return invia(Account, i, nomeErrore, true, nullptr);
    } catch (const std::exception& e) {
        Errore = QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what());
        segnala(Errore, true);
        return false;
    }
}

bool claEmail::InviaEmail(int CliFor, const QString& Oggetto, const QString& Messaggio,
                          const QString& Allegato1, const QString& /*MessaggioAlternativo_NonUsare*/,
                          const QString& Allegato2, QString& EmailPathName) {
    EmailDestinatario.clear();
    Errore.clear();
    try {
        if (!Seams::pickers().has(Anagrafiche::CercaCliFor)) {
            Errore =
                QStringLiteral("Anagrafica clienti/fornitori: funzione non disponibile in questa versione.");
            avvisa(Errore);
            return false;
        }
        const std::optional<QVariantMap> p =
            Seams::pickers().pick(Anagrafiche::CercaCliFor, {{QStringLiteral("Codice"), CliFor}});
        if (!p) {
            Errore = QStringLiteral("InviaEmail: anagrafica cliente/fornitore non trovata! ") +
                     QString::number(CliFor);
            avvisa(Errore);
            return false;
        }
        const QString ragSoc = p->value(QStringLiteral("RagSoc")).toString();
        const QString email = p->value(QStringLiteral("email")).toString().trimmed();
        const QString pec = p->value(QStringLiteral("PEC")).toString().trimmed();
        const QString pecFattura = p->value(QStringLiteral("PecFattura")).toString().trimmed();
        QString scelto;
        if (pec_) {
            if (FlPecFattura && Condivisa::ControllaEmail(pecFattura)) {
                scelto = pecFattura;
            } else if (Condivisa::ControllaEmail(pec)) {
                scelto = pec;
            } else if (Condivisa::ControllaEmail(email)) {
                if (!rispostaPec())
                    rispostaPec() =
                        Seams::prompt().message(
                            QStringLiteral("Utilizzo l'indirizzo email al posto della pec mancante?"),
                            Buttons::YesNo, Icon::Question) == Answer::Yes;
                if (*rispostaPec()) scelto = email;
            }
        } else if (Condivisa::ControllaEmail(email)) {
            scelto = email;
        }
        if (!TestEmail.isEmpty()) scelto = TestEmail.trimmed();
        EmailDestinatario = scelto;
        if (scelto.trimmed().isEmpty()) {
            Errore = QStringLiteral("InviaEmail: Email/PEC inesistente o non corretta per l'anagrafica ") +
                     ragSoc + QStringLiteral("!");
            avvisa(Errore);
            return false;
        }

        // The account of the mode: the password read from its stored form.
        const claEnte& e = Globale::Ente();
        AccountEmail account;
        auto password = [](const QString& colonna) {
            db::Connection& c = Globale::ConnessioneEnte();
            if (!c.tableExists(QStringLiteral("Ente"))) return QString();
            db::Query q = c.query(QStringLiteral("SELECT ") + colonna + QStringLiteral(" FROM Ente"));
            if (!q.next()) return QString();
            return InviiEmail::RecuperaPassword(q.text(0), QStringLiteral("Ente.") + colonna,
                                                InviiEmail::Chiave::Installazione);
        };
        Invio m;
        if (pec_) {
            account = {e.PecMittente,
                       e.PecServer,
                       e.PecUser,
                       password(QStringLiteral("PecPassword")),
                       e.PecPorta > 0 ? e.PecPorta : 465,
                       true};
            m.cc = Indirizzi(e.PecCC);
        } else {
            account = {e.SmtpMittente,
                       e.SmtpServer,
                       e.SmtpUser,
                       password(QStringLiteral("SmtpPassword")),
                       e.SmtpPorta > 0 ? e.SmtpPorta : 0,
                       e.SmtpSSL,
                       InviiEmail::InChiaroEnte(Globale::ConnessioneEnte())};
            m.ccn = Indirizzi(e.SmtpCCN);
        }
        m.a.emplace_back(ragSoc, scelto);
        m.oggetto = Oggetto;
        if (Messaggio.contains(QStringLiteral("<html>")))
            m.html = Messaggio;
        else
            m.testo = Messaggio;
        if (!Allegato1.isEmpty()) {
            m.allegati << Allegato1;
            if (!Allegato2.isEmpty()) m.allegati << Allegato2;
        }
        QByteArray copia;
        if (PrimaDiInviare) PrimaDiInviare(scelto);
        if (!invia(account, m, ragSoc, false, &copia)) return false;
        if (!EmailPathName.isEmpty() && !QFileInfo::exists(EmailPathName)) {
            QFile f(EmailPathName + QStringLiteral(".eml"));
            if (f.open(QIODevice::WriteOnly)) f.write(copia);
        }
        return true;
    } catch (const std::exception& ex) {
        Errore = QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(ex.what());
        avvisa(Errore);
        return false;
    }
}

namespace {

// The private folder of a PDF made for one mail: removed with everything in it
// when the send ends, on every path.
struct CartellaPdf {
    QString percorso;
    ~CartellaPdf() {
        if (!percorso.isEmpty()) QDir(percorso).removeRecursively();
    }
};

// The document's PDF file name: date, kind, number, "_", register.
QString nomePdf(const QDate& data, const QString& tipo, int numReg, int ivaReg) {
    return data.toString(u"yyyyMMdd"_qs) + tipo + QString::number(numReg) + u'_' + QString::number(ivaReg) +
           u".pdf"_qs;
}

QString cartellaCondivisa() {
    return Globale::Run().CartellaRadice;
}

}  // namespace

// Prints the document to a PDF in a new private folder; the path, or empty after
// the message.
static QString stampaPdf(claEmail& e, bool ricevuta, int IvaReg, const QString& Tipo, int NumReg,
                         const QDate& DataReg, CartellaPdf& cartella) {
    ServiziFatture* s = Servizi::di<ServiziFatture>();
    if (!s) {
        e.Errore = (ricevuta ? u"Stampa della ricevuta in PDF"_qs : u"Stampa del documento in PDF"_qs) +
                   u": funzione non disponibile in questa versione."_qs;
        Seams::prompt().warning(e.Errore);
        return {};
    }
    cartella.percorso = FilePrivati::CreaCartellaTemporanea(QDir::tempPath(), u"posta-"_qs);
    const QString file = cartella.percorso + u'/' + nomePdf(DataReg, Tipo, NumReg, IvaReg);
    const bool ok = ricevuta ? s->StampaRicevutaPdf(Tipo, IvaReg, NumReg, DataReg, file)
                             : s->StampaDocumentoPdf(Tipo, IvaReg, NumReg, DataReg, file);
    if (!ok || !QFileInfo(file).isFile()) {
        e.Errore = u"Attenzione, stampa del documento in PDF non riuscita: "_qs + file;
        if (ok) Seams::prompt().error(e.Errore);
        return {};
    }
    // Owner-only, like its folder.
    FilePrivati::RendiPrivato(file);
    return file;
}

bool claEmail::InviaFattura(int IvaReg, const QString& Tipo, int NumReg, const QDate& DataReg, int CliFor,
                            const QString& SchedaFPA, bool& flSolleciti, const QString& EstremiFattura) {
    FlPecFattura = false;
    Errore.clear();
    try {
        // The PDF made here lives in a private folder removed on every path.
        CartellaPdf cartella;
        QString pdf;
        if (SchedaFPA.isEmpty()) {
            pdf = stampaPdf(*this, false, IvaReg, Tipo, NumReg, DataReg, cartella);
            if (pdf.isEmpty()) return false;
        }
        const int anno = DataReg.year();
        db::Connection& cn = Globale::ConnessioneEnte();
        const QString numero =
            Globale::NumeroFattura(cn, anno, NumReg, IvaReg, Globale::Abilitazioni().NumerazioneFatture());
        const QString data = DataReg.toString(u"dd/MM/yyyy"_qs);
        const QString oggetto = (flSolleciti ? u"Sollecito di pagamento "_qs : u"Inoltro "_qs) +
                                (Tipo == u"N" ? u" Nota di Credito "_qs : u" Fattura "_qs) + numero +
                                u" del "_qs + data;
        const QString modello =
            u"CorpoEmailInvio"_qs + (flSolleciti ? u"Sollecito"_qs : u"Fattura"_qs) + u".txt"_qs;
        QStringList tags, valori;
        const claEnte& ente = Globale::Ente();
        if (flSolleciti) {
            tags << u"<NumeroFattura>"_qs << u"<DataFattura>"_qs;
            valori << numero << data;
            if (ente.FlGestFendri) {
                tags << u"<AllegaFatturaPDF>"_qs;
                valori << u", che per comodità alleghiamo in copia"_qs;
            }
            tags << u"<EstremiFattura>"_qs;
            valori << EstremiFattura;
            db::Query q = cn.query(u"SELECT RagSoc FROM Clifor WHERE Codice = ?"_qs, {CliFor});
            if (q.next()) {
                tags << u"<DenominazioneEnte>"_qs;
                valori << q.text(0);
            }
        } else if (Tipo == u"F" || Tipo == u"N") {
            FlPecFattura = true;
        }
        const QString corpo = LeggiCorpo(cartellaCondivisa() + modello, tags, valori);
        if (corpo.trimmed().isEmpty()) {
            Errore =
                u"Attenzione, file ["_qs + cartellaCondivisa() + modello + u"] non esistente o vuoto!"_qs;
            avvisa(Errore);
            return false;
        }
        QString secondo;
        const QString durc = cartellaCondivisa() + u"DurcFendriAllegatoFattura.pdf"_qs;
        if (ente.FlGestFendri && Globale::Run().AnnoCorrente > 2018 && QFileInfo(durc).isFile())
            secondo = durc;
        QString copia;
        return InviaEmail(CliFor, oggetto, corpo, SchedaFPA.isEmpty() ? pdf : SchedaFPA, QString(), secondo,
                          copia);
    } catch (const std::exception& ex) {
        Errore = u"Si è verificato un errore: "_qs + QString::fromUtf8(ex.what());
        avvisa(Errore);
        return false;
    }
}

bool claEmail::InviaRicevuta(int IvaReg, const QString& Tipo, int NumReg, const QDate& DataReg, int CliFor) {
    FlPecFattura = false;
    Errore.clear();
    try {
        CartellaPdf cartella;
        const QString pdf = stampaPdf(*this, true, IvaReg, Tipo, NumReg, DataReg, cartella);
        if (pdf.isEmpty()) return false;
        const QString oggetto = u"Inoltro Ricevuta "_qs + QString::number(NumReg) + u'/' +
                                QString::number(IvaReg) + u" del "_qs + DataReg.toString(u"dd/MM/yyyy"_qs);
        const QString modello = u"CorpoEmailInvioRicevute.txt"_qs;
        const QString corpo = LeggiCorpo(cartellaCondivisa() + modello, {}, {});
        if (corpo.trimmed().isEmpty()) {
            Errore =
                u"Attenzione, file ["_qs + cartellaCondivisa() + modello + u"] non esistente o vuoto!"_qs;
            avvisa(Errore);
            return false;
        }
        QString copia;
        return InviaEmail(CliFor, oggetto, corpo, pdf, QString(), QString(), copia);
    } catch (const std::exception& ex) {
        Errore = u"Si è verificato un errore: "_qs + QString::fromUtf8(ex.what());
        avvisa(Errore);
        return false;
    }
}

bool claEmail::AggiornaParamAccount(bool pec) {
    ServiziComunicazioni* s = Servizi::di<ServiziComunicazioni>();
    if (!s) {
        Seams::prompt().warning((pec ? u"Account PEC Ente"_qs : u"Account Email Ente"_qs) +
                                u": funzione non disponibile in questa versione."_qs);
        return false;
    }
    s->AggiornaParamAccount(pec);
    return false;
}

namespace Comms {
void RegistraInvioEmail() {
    InviiEmail::set(std::make_unique<InvioCurl>());
}
}  // namespace Comms
