/*
 * Runs FTP operations over one libcurl handle that connetti opens and disconnetti frees. Each
 * operation checks its names, makes them absolute against cwd_, sets its own options on the handle
 * and calls esegui, which performs the request and then puts those options back to neutral. The
 * static callbacks carry server replies, listings and file data between libcurl and the object or
 * the local file. When something fails, fallito or the operation itself leaves the reason in
 * errore_ through impostaErrore.
 */
#include "comms/TrasferimentoFtp.h"

#include <algorithm>

#include "common/net/Rete.h"
#include "common/run/ChiamateEsterne.h"
#include "common/run/FileAccanto.h"

#include <curl/curl.h>

#include <QFile>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

CURL* handle(void* p) {
    return static_cast<CURL*>(p);
}

// libcurl passes the reply lines of the server here. Returning less than it gave would end the
// transfer, so the full size goes back even for lines that rispostaServer ignores.
size_t suRisposta(char* dati, size_t size, size_t n, void* io) {
    static_cast<TrasferimentoFtp*>(io)->rispostaServer(dati, size * n);
    return size * n;
}

// Stands in as the write function between operations; with none set, libcurl would write received
// data to standard output.
size_t scarta(char*, size_t size, size_t n, void*) {
    return size * n;
}

size_t suElenco(char* dati, size_t size, size_t n, void* io) {
    return static_cast<TrasferimentoFtp*>(io)->datiElenco(dati, size * n);
}

// Returning 0 for a failed write makes libcurl stop with a write error; scarica then puts the
// file's own message in its place.
size_t suScarico(char* dati, size_t size, size_t n, void* f) {
    return static_cast<FileAccanto*>(f)->scrivi(dati, qint64(size * n)) ? size * n : 0;
}

size_t suCarico(char* buffer, size_t size, size_t n, void* f) {
    const qint64 letti = static_cast<QFile*>(f)->read(buffer, qint64(size * n));
    // Zero bytes tell libcurl that the file has ended, so a read error must return the abort code
    // or it would pass for a complete upload.
    return letti < 0 ? CURL_READFUNC_ABORT : size_t(letti);
}

// Failures where the server's reply is the reason.
bool rifiutoDelServer(CURLcode c) {
    switch (c) {
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_QUOTE_ERROR:
        case CURLE_LOGIN_DENIED:
        case CURLE_UPLOAD_FAILED:
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_FTP_COULDNT_RETR_FILE:
        case CURLE_FTP_COULDNT_SET_TYPE:
        case CURLE_FTP_COULDNT_USE_REST:
        case CURLE_FTP_WEIRD_SERVER_REPLY:
        case CURLE_FTP_WEIRD_PASV_REPLY:
        case CURLE_FTP_WEIRD_227_FORMAT:
        case CURLE_FTP_PORT_FAILED:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_REMOTE_DISK_FULL:
        case CURLE_USE_SSL_FAILED:
        case CURLE_PARTIAL_FILE:
            return true;
        default:
            return false;
    }
}

}  // namespace

TrasferimentoFtp::TrasferimentoFtp() = default;

TrasferimentoFtp::~TrasferimentoFtp() {
    disconnetti();
}

// Names go into command lines such as "DELE name". A CR or LF would end the command there and make
// the rest a command of its own, and a null character would cut the C string given to libcurl.
bool TrasferimentoFtp::nomeValido(const QString& nome) {
    return !nome.contains(QChar(u'\r')) && !nome.contains(QChar(u'\n')) && !nome.contains(QChar(0));
}

bool TrasferimentoFtp::corrisponde(const QString& nome, const QString& modello) {
    // Iterative match with the last '*' remembered: linear in practice, never
    // exponential.
    qsizetype n = 0, m = 0, stella = -1, ripresa = 0;
    // For "ab.txt" against "*.txt" the star is noted with ripresa 0. The a and then the b fail
    // against the point, and each failure lets the star take one more character; from n = 2 the
    // rest matches to the end.
    while (n < nome.size()) {
        if (m < modello.size() && (modello[m] == u'?' || modello[m] == nome[n])) {
            ++n;
            ++m;
        } else if (m < modello.size() && modello[m] == u'*') {
            stella = m++;
            ripresa = n;
        } else if (stella >= 0) {
            m = stella + 1;
            n = ++ripresa;
        } else {
            return false;
        }
    }
    while (m < modello.size() && modello[m] == u'*') ++m;
    return m == modello.size();
}

// An absolute name ignores the folder. From "/a/b", "../c" gives "/a/c"; a ".." at the root has no
// effect. The result starts with '/' and ends with one only when it is the root itself.
QString TrasferimentoFtp::risolvi(const QString& cartella, const QString& nome) {
    const QString intero = nome.startsWith(u'/') ? nome : cartella + u'/' + nome;
    QStringList parti;
    for (const QString& p : intero.split(u'/', Qt::SkipEmptyParts)) {
        if (p == u"."_s) continue;
        if (p == u".."_s) {
            if (!parti.isEmpty()) parti.removeLast();
        } else {
            parti << p;
        }
    }
    return u"/"_s + parti.join(u'/');
}

// A port of 0 or less counts as 21, so an access without a port matches one that names 21. Host
// names ignore case, user names do not.
bool TrasferimentoFtp::stessoAccesso(const QString& host, int porta, const QString& utente) const {
    return connesso_ && host.compare(accesso_.host, Qt::CaseInsensitive) == 0 &&
           (porta > 0 ? porta : 21) == (accesso_.porta > 0 ? accesso_.porta : 21) &&
           utente == accesso_.utente;
}

void TrasferimentoFtp::rispostaServer(const char* dati, size_t n) {
    QByteArray riga(dati, qsizetype(n));
    while (riga.endsWith('\n') || riga.endsWith('\r')) riga.chop(1);
    // The last line of a reply: three digits and a blank.
    if (riga.size() >= 3 && std::isdigit(uchar(riga[0])) && std::isdigit(uchar(riga[1])) &&
        std::isdigit(uchar(riga[2])) && (riga.size() == 3 || riga[3] == ' ')) {
        // Reply lines that continue, such as "230-Welcome", have a hyphen in fourth place and are
        // passed over; "230 Logged in" sets 230. fallito relies on this holding the final line.
        ultimoCodice_ = riga.left(3).toInt();
        ultimaRisposta_ = QString::fromUtf8(riga);
    }
}

// libcurl delivers the listing in blocks that can end in the middle of a line, so the unfinished
// part waits in rigaElenco_ for the next call. Returning 0 stops the transfer, and erroreInterno_
// then holds the reason.
size_t TrasferimentoFtp::datiElenco(const char* dati, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const char c = dati[i];
        if (c == '\n') {
            if (rigaElenco_.endsWith('\r')) rigaElenco_.chop(1);
            if (!rigaElenco_.isEmpty()) {
                if (elenco_.size() >= kMaxNomi) {
                    erroreInterno_ = u"Elenco dei file interrotto: oltre %1 nomi"_s.arg(kMaxNomi);
                    return 0;
                }
                QString nome = QString::fromUtf8(rigaElenco_);
                // Some servers answer a folder's listing with paths: the name is the
                // last part.
                const qsizetype barra = nome.lastIndexOf(u'/');
                if (barra >= 0) nome = nome.mid(barra + 1);
                if (!nome.isEmpty() && nome != u"."_s && nome != u".."_s) elenco_ << nome;
            }
            rigaElenco_.clear();
        } else {
            // Without this cap a server that never sends a line end would make the line grow
            // without limit.
            if (rigaElenco_.size() >= kMaxRiga) {
                erroreInterno_ = u"Elenco dei file interrotto: riga oltre %1 byte"_s.arg(kMaxRiga);
                return 0;
            }
            rigaElenco_.append(c);
        }
    }
    return n;
}

QString TrasferimentoFtp::url(const QString& percorsoAssoluto, bool cartella) const {
    QUrl u;
    u.setScheme(u"ftp"_s);
    u.setHost(accesso_.host);
    if (accesso_.porta > 0) u.setPort(accesso_.porta);
    // The path goes to the server as it stands: "%2F" makes libcurl send it from
    // the root, each part percent-encoded so that nothing in a name is read as URL
    // syntax.
    QString p = u"/%2F"_s;
    // "/in/a b.txt" becomes "/%2Fin/a%20b.txt". The path is joined after QUrl has encoded host and
    // port, so QUrl does not touch it. The closing slash makes libcurl treat the address as a
    // folder.
    QStringList parti;
    for (const QString& x : percorsoAssoluto.split(u'/', Qt::SkipEmptyParts))
        parti << QString::fromLatin1(QUrl::toPercentEncoding(x));
    p += parti.join(u'/');
    if (cartella) p += u'/';
    return QString::fromLatin1(u.toEncoded()) + p;
}

void TrasferimentoFtp::impostaErrore(const QString& testo) {
    QString t = testo;
    // Server replies and libcurl messages come through here as well, so the password is masked at
    // this one point. connetti stores accesso_ before it can report anything, so the new password
    // is the one masked.
    if (accesso_.password.size() >= 4) t.replace(accesso_.password, u"****"_s);
    errore_ = t;
}

void TrasferimentoFtp::fallito(int codice) {
    const auto c = CURLcode(codice);
    // The order matters. When a callback stops the transfer, libcurl knows just a write error, so
    // the internal reason comes first. Next comes the server's own line, for instance a 550 on a
    // missing file, then the detailed text of libcurl, and last its general one.
    if (!erroreInterno_.isEmpty())
        impostaErrore(erroreInterno_);
    else if (rifiutoDelServer(c) && ultimoCodice_ >= 400)
        impostaErrore(ultimaRisposta_);
    else if (bufferErrore_[0])
        impostaErrore(QString::fromUtf8(bufferErrore_));
    else
        impostaErrore(QString::fromUtf8(curl_easy_strerror(c)));
}

bool TrasferimentoFtp::esegui(const QString& urlOperazione, const QStringList& comandi) {
    CURL* c = handle(curl_);
    // With no session, the options the callers set before this went to a null handle, which
    // libcurl refuses with an error code, so the failure is reported here.
    if (!c) {
        impostaErrore(u"Nessuna connessione FTP aperta"_s);
        return false;
    }
    curl_easy_setopt(c, CURLOPT_URL, urlOperazione.toUtf8().constData());
    curl_slist* lista = nullptr;
    for (const QString& cmd : comandi) lista = curl_slist_append(lista, cmd.toUtf8().constData());
    // libcurl copies the URL but not this list, which must live until the transfer is over; it is
    // detached from the handle before being freed.
    curl_easy_setopt(c, CURLOPT_QUOTE, lista);
    bufferErrore_[0] = 0;
    erroreInterno_.clear();
    ChiamateEsterne::inizia("FTP");
    const CURLcode r = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(lista);
    // What one operation set does not leak into the next one.
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, scarta);
    // The data pointers of carica and scarica lead to local objects that are gone once those
    // methods return, so they must not stay on the handle.
    curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, nullptr);
    curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(-1));
    if (r != CURLE_OK) {
        fallito(r);
        return false;
    }
    return true;
}

bool TrasferimentoFtp::connetti(const Accesso& accesso) {
    // Any earlier session ends first, so a failed attempt leaves none open and not a previous one.
    disconnetti();
    accesso_ = accesso;
    errore_.clear();
    ultimoCodice_ = 0;
    ultimaRisposta_.clear();
    cwd_ = u"/"_s;
    QUrl prova;
    prova.setHost(accesso.host);
    if (accesso.host.trimmed().isEmpty() || !prova.isValid() || prova.host().isEmpty()) {
        impostaErrore(u"Nome del server FTP non valido: "_s + accesso.host);
        return false;
    }
    if (!Rete::InizializzaCurl()) {
        impostaErrore(u"Libreria di trasferimento non inizializzata"_s);
        return false;
    }
    CURL* c = curl_easy_init();
    if (!c) {
        impostaErrore(u"Libreria di trasferimento non inizializzata"_s);
        return false;
    }
    // Stored before the remaining steps so that disconnetti can free the handle if one of them
    // fails.
    curl_ = c;
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, bufferErrore_);
    curl_easy_setopt(c, CURLOPT_USERNAME, accesso.utente.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, accesso.password.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, suRisposta);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, scarta);
    // libcurl then sends full paths and no CWD of its own. This is why the current folder is kept
    // in cwd_ and every name goes through risolvi.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
    // Data connections go to the host of the control connection and not to the address in the
    // server's passive reply, which can be unreachable from here when the server is behind address
    // translation.
    curl_easy_setopt(c, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(std::max(1, accesso.attesaConnessione)));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(std::max(1, accesso.attesaRisposta)));
    curl_easy_setopt(c, CURLOPT_TCP_KEEPALIVE, 1L);
    if (accesso.tls || accesso.ssl) {
        // With seOfferto the session goes on without TLS if the server does not offer it;
        // otherwise the connection fails.
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(accesso.seOfferto ? CURLUSESSL_TRY : CURLUSESSL_ALL));
        // TLS 1.3 servers send their session tickets on each data channel after
        // the handshake; an uploading client never reads them, and its close then
        // resets the channel, losing the last data at servers that have not yet
        // read them. With TLS 1.2 the tickets belong to the handshake.
        curl_easy_setopt(c, CURLOPT_SSLVERSION,
                         long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_2));
        curl_easy_setopt(c, CURLOPT_FTPSSLAUTH,
                         long(accesso.tls && accesso.ssl ? CURLFTPAUTH_DEFAULT
                              : accesso.tls              ? CURLFTPAUTH_TLS
                                                         : CURLFTPAUTH_SSL));
        QString motivo;
        if (!Rete::ApplicaVerifica(c, &motivo)) {
            impostaErrore(motivo);
            disconnetti();
            return false;
        }
    }
    // A request with no body connects and logs in without moving data, so wrong credentials show
    // up now. connesso_ becomes true only after it succeeds.
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (!esegui(url(u"/"_s, true))) {
        const QString e = errore_;
        disconnetti();
        errore_ = e;
        return false;
    }
    char* entrata = nullptr;
    // The folder the server reported at login becomes the starting point for relative names; if
    // there is none, or it is not absolute, cwd_ stays at the root. The text belongs to libcurl
    // and is copied at once.
    if (curl_easy_getinfo(c, CURLINFO_FTP_ENTRY_PATH, &entrata) == CURLE_OK && entrata && *entrata == '/')
        cwd_ = risolvi(u"/"_s, QString::fromUtf8(entrata));
    connesso_ = true;
    return true;
}

// Can be called again with nothing open, as the destructor and connetti do. errore_ is left alone,
// so a message set before closing is still there for the caller.
void TrasferimentoFtp::disconnetti() {
    if (curl_) curl_easy_cleanup(handle(curl_));
    curl_ = nullptr;
    connesso_ = false;
    cwd_ = u"/"_s;
}

bool TrasferimentoFtp::cambiaCartella(const QString& cartella) {
    if (!nomeValido(cartella)) {
        impostaErrore(u"Nome di cartella non valido (a capo o carattere nullo)"_s);
        return false;
    }
    const QString d = risolvi(cwd_, cartella);
    curl_easy_setopt(handle(curl_), CURLOPT_NOBODY, 1L);
    // The CWD only asks the server whether the folder can be entered. cwd_ changes after it
    // succeeds, so a refusal leaves relative names resolving as before.
    if (!esegui(url(u"/"_s, true), {u"CWD "_s + d})) return false;
    cwd_ = d;
    return true;
}

bool TrasferimentoFtp::creaCartella(const QString& cartella) {
    if (!nomeValido(cartella)) {
        impostaErrore(u"Nome di cartella non valido (a capo o carattere nullo)"_s);
        return false;
    }
    curl_easy_setopt(handle(curl_), CURLOPT_NOBODY, 1L);
    return esegui(url(u"/"_s, true), {u"MKD "_s + risolvi(cwd_, cartella)});
}

// Must run right before esegui, which takes these options off again. The partial line is cleared
// too, or the remains of a stopped listing would join the first name.
void TrasferimentoFtp::preparaElenco() {
    CURL* c = handle(curl_);
    rigaElenco_.clear();
    elenco_.clear();
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, suElenco);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
}

bool TrasferimentoFtp::elenca(const QString& modello, QStringList& nomi) {
    nomi.clear();
    if (!nomeValido(modello)) {
        impostaErrore(u"Modello di elenco non valido (a capo o carattere nullo)"_s);
        return false;
    }
    const qsizetype barra = modello.lastIndexOf(u'/');
    const QString cartella = barra >= 0 ? risolvi(cwd_, modello.left(barra + 1)) : cwd_;
    QString nomeModello = barra >= 0 ? modello.mid(barra + 1) : modello;
    if (nomeModello.isEmpty()) nomeModello = u"*"_s;
    preparaElenco();
    const bool ok = esegui(url(cartella, true));
    // The last line can arrive without a line end; this extra one completes it. It can also hit
    // the limit of names after a good transfer, which is why erroreInterno_ is tested next even
    // when ok is true.
    if (ok && !rigaElenco_.isEmpty()) datiElenco("\n", 1);
    if (!ok || !erroreInterno_.isEmpty()) {
        if (ok) fallito(CURLE_WRITE_ERROR);
        elenco_.clear();
        return false;
    }
    for (const QString& n : std::as_const(elenco_))
        if (corrisponde(n, nomeModello)) nomi << n;
    elenco_.clear();
    return true;
}

bool TrasferimentoFtp::carica(const QString& fileLocale, const QString& remoto) {
    if (!nomeValido(remoto)) {
        impostaErrore(u"Nome remoto non valido (a capo o carattere nullo): nulla inviato"_s);
        return false;
    }
    QFile f(fileLocale);
    if (!f.open(QIODevice::ReadOnly)) {
        impostaErrore(u"File locale non leggibile: "_s + fileLocale + u" ("_s + f.errorString() + u')');
        return false;
    }
    CURL* c = handle(curl_);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, suCarico);
    curl_easy_setopt(c, CURLOPT_READDATA, &f);
    // With the size known, libcurl can tell an upload that ended short from a complete one.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(f.size()));
    return esegui(url(risolvi(cwd_, remoto), false));
}

bool TrasferimentoFtp::scarica(const QString& remoto, const QString& fileLocale) {
    if (!nomeValido(remoto)) {
        impostaErrore(u"Nome remoto non valido (a capo o carattere nullo): nulla inviato"_s);
        return false;
    }
    // Written beside the local file and renamed over it only when whole: a failed
    // transfer never leaves a truncated file. A download can be made again, so it
    // is not synced to disk.
    FileAccanto f(fileLocale);
    if (!f.apri()) {
        impostaErrore(u"File locale non scrivibile: "_s + fileLocale + u" ("_s + f.errore() + u')');
        return false;
    }
    CURL* c = handle(curl_);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, suScarico);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &f);
    if (!esegui(url(risolvi(cwd_, remoto), false))) {
        // libcurl saw just a refused write, so the reason kept by the local file replaces its
        // message. It is read before annulla discards the file.
        if (f.fallito())
            impostaErrore(u"Scrittura del file locale non riuscita: "_s + fileLocale + u" ("_s + f.errore() +
                          u')');
        f.annulla();
        return false;
    }
    if (!f.conferma()) {
        impostaErrore(u"Scrittura del file locale non riuscita: "_s + fileLocale + u" ("_s + f.errore() +
                      u')');
        return false;
    }
    return true;
}

bool TrasferimentoFtp::rinomina(const QString& remoto, const QString& nuovoNome) {
    if (!nomeValido(remoto) || !nomeValido(nuovoNome)) {
        impostaErrore(u"Nome remoto non valido (a capo o carattere nullo): nulla inviato"_s);
        return false;
    }
    curl_easy_setopt(handle(curl_), CURLOPT_NOBODY, 1L);
    // RNFR and RNTO have to follow each other in this order, and a refused RNFR stops the list.
    // Both names start from cwd_: in "/in", renaming "a/x.txt" to "y.txt" gives "/in/y.txt",
    // outside the folder a.
    return esegui(url(u"/"_s, true),
                  {u"RNFR "_s + risolvi(cwd_, remoto), u"RNTO "_s + risolvi(cwd_, nuovoNome)});
}

bool TrasferimentoFtp::elimina(const QString& remoto) {
    if (!nomeValido(remoto)) {
        impostaErrore(u"Nome remoto non valido (a capo o carattere nullo): nulla inviato"_s);
        return false;
    }
    curl_easy_setopt(handle(curl_), CURLOPT_NOBODY, 1L);
    // A refusal of the DELE makes the whole request fail with a quote error, so fallito shows the
    // server's own line.
    return esegui(url(u"/"_s, true), {u"DELE "_s + risolvi(cwd_, remoto)});
}
