/*
 * Runs SFTP file operations over one libssh2 session kept between calls. A public operation that
 * takes remote names checks them first, then has InitFtp reuse or build the session, and then
 * works through the SFTP channel held in s_. InitFtp builds in a fixed order: TCP connection, SSH
 * handshake, host key check, login, SFTP channel; the result is stored in s_ when all of it has
 * succeeded. Failures come back as false with the reason in UltimoErrore, which is shared by the
 * methods and overwritten by the next failure. The session's destructor does the teardown, so
 * dropping s_ is all that disconnecting takes.
 */
#include "comms/claSFTP.h"

#include "common/net/Rete.h"
#include "common/run/ChiamateEsterne.h"
#include "comms/Condivisa.h"

#include <fcntl.h>
#include <libssh2.h>
#include <libssh2_sftp.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>

using namespace Qt::StringLiterals;

namespace {

// Both are milliseconds: the first is handed to poll() while connecting, the second to libssh2 as
// the limit for its blocking calls.
constexpr int kTimeoutConnessione = 10000;
constexpr int kTimeoutInattivita = 20000;

// libssh2's global set-up is not meant to run concurrently, so call_once lets one thread do it
// while others wait. The outcome is remembered: if the first attempt fails, later calls answer
// false without trying again.
bool inizializzaLibreria() {
    static std::once_flag una;
    static bool ok = false;
    std::call_once(una, [] { ok = libssh2_init(0) == 0; });
    return ok;
}

// Turns an SFTP status code into text for UltimoErrore. A full disk and an exhausted quota share
// one text; a code not listed keeps its number, so 99 gives "errore SFTP 99".
QString testoSftp(unsigned long codice) {
    switch (codice) {
        case LIBSSH2_FX_EOF:
            return u"fine del file"_s;
        case LIBSSH2_FX_NO_SUCH_FILE:
            return u"file inesistente"_s;
        case LIBSSH2_FX_PERMISSION_DENIED:
            return u"permesso negato"_s;
        case LIBSSH2_FX_FAILURE:
            return u"operazione non riuscita"_s;
        case LIBSSH2_FX_BAD_MESSAGE:
            return u"messaggio non valido"_s;
        case LIBSSH2_FX_NO_CONNECTION:
            return u"nessuna connessione"_s;
        case LIBSSH2_FX_CONNECTION_LOST:
            return u"connessione persa"_s;
        case LIBSSH2_FX_OP_UNSUPPORTED:
            return u"operazione non supportata"_s;
        case LIBSSH2_FX_NO_SUCH_PATH:
            return u"percorso inesistente"_s;
        case LIBSSH2_FX_FILE_ALREADY_EXISTS:
            return u"il file esiste già"_s;
        case LIBSSH2_FX_NO_SPACE_ON_FILESYSTEM:
        case LIBSSH2_FX_QUOTA_EXCEEDED:
            return u"spazio esaurito"_s;
        default:
            return u"errore SFTP "_s + QString::number(codice);
    }
}

// libssh2 numbers key types one way for the session and another way for the known-hosts lookup, so
// the value must be translated before it goes into the lookup's type mask. Giving the exact type
// means that an entry for the same host with a different kind of key is not taken for a changed
// key.
int tipoChiaveNota(int tipo) {
    switch (tipo) {
        case LIBSSH2_HOSTKEY_TYPE_RSA:
            return LIBSSH2_KNOWNHOST_KEY_SSHRSA;
        case LIBSSH2_HOSTKEY_TYPE_DSS:
            return LIBSSH2_KNOWNHOST_KEY_SSHDSS;
        case LIBSSH2_HOSTKEY_TYPE_ECDSA_256:
            return LIBSSH2_KNOWNHOST_KEY_ECDSA_256;
        case LIBSSH2_HOSTKEY_TYPE_ECDSA_384:
            return LIBSSH2_KNOWNHOST_KEY_ECDSA_384;
        case LIBSSH2_HOSTKEY_TYPE_ECDSA_521:
            return LIBSSH2_KNOWNHOST_KEY_ECDSA_521;
        case LIBSSH2_HOSTKEY_TYPE_ED25519:
            return LIBSSH2_KNOWNHOST_KEY_ED25519;
        default:
            return LIBSSH2_KNOWNHOST_KEY_UNKNOWN;
    }
}

// Errors that mean the session is gone.
bool sessioneCaduta(int codice) {
    // These codes concern the transport itself. Others, such as a missing file or a denied
    // permission, leave the session usable, and repeating the transfer on a new one would give the
    // same answer.
    switch (codice) {
        case LIBSSH2_ERROR_SOCKET_SEND:
        case LIBSSH2_ERROR_SOCKET_RECV:
        case LIBSSH2_ERROR_SOCKET_DISCONNECT:
        case LIBSSH2_ERROR_SOCKET_TIMEOUT:
        case LIBSSH2_ERROR_TIMEOUT:
        case LIBSSH2_ERROR_CHANNEL_CLOSED:
        case LIBSSH2_ERROR_CHANNEL_EOF_SENT:
        case LIBSSH2_ERROR_BAD_SOCKET:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Owns the socket and the two libssh2 handles of one connection. The members start as "not there"
// values, so the destructor can run on a session that was abandoned at any stage of InitFtp.
struct claSFTP::Sessione {
    int sock = -1;
    LIBSSH2_SESSION* ssh = nullptr;
    LIBSSH2_SFTP* sftp = nullptr;
    QString server;
    bool aperta = false;

    ~Sessione() {
        // The order matters: the SFTP channel lives inside the SSH session, and both closing it
        // and the disconnect message still need the socket. The socket is therefore closed last.
        if (sftp) libssh2_sftp_shutdown(sftp);
        if (ssh) {
            libssh2_session_disconnect(ssh, "Fine della sessione");
            libssh2_session_free(ssh);
        }
        if (sock >= 0) ::close(sock);
    }

    // The library's text of the last failure.
    QString errore() const {
        if (!ssh) return u"sessione non aperta"_s;
        char* msg = nullptr;
        int len = 0;
        // With the last argument 0 the text stays the library's property, so it is copied into a
        // QString here and must not be freed.
        const int codice = libssh2_session_last_error(ssh, &msg, &len, 0);
        // This code only tells that the server answered with an SFTP status; the actual reason,
        // for example a missing file, is kept by the SFTP channel and has to be asked for there.
        if (codice == LIBSSH2_ERROR_SFTP_PROTOCOL && sftp) return testoSftp(libssh2_sftp_last_error(sftp));
        return msg && len > 0 ? QString::fromUtf8(msg, len) : u"errore "_s + QString::number(codice);
    }

    // The session no longer stands: the library says so, or the peer closed.
    bool caduta() const {
        if (!ssh || sock < 0) return true;
        if (sessioneCaduta(libssh2_session_last_errno(ssh))) return true;
        // A zero wait makes this a look at the present state, without blocking. Readable with
        // nothing to read (recv gives 0) means that the peer closed the connection. MSG_PEEK
        // leaves a waiting byte in place; taking it out would corrupt the encrypted stream for
        // libssh2.
        pollfd p{sock, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) {
            if (p.revents & (POLLHUP | POLLERR)) return true;
            char c;
            if (::recv(sock, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0) return true;
        }
        return false;
    }
};

// The constructor and destructor are defined here because unique_ptr needs the complete Sessione
// to delete it, and the header only declares that type.
claSFTP::claSFTP() = default;

claSFTP::~claSFTP() {
    Disconnect();
}

// With the settings file at /etc/x/a.ini, the value "known_hosts" gives /etc/x/known_hosts, while
// an absolute path is kept as it is. An empty result makes InitFtp refuse the connection, since
// there is nothing to check the host key against.
QString claSFTP::FileHostConosciuti() {
    const QString ini = Rete::FileImpostazioniInstallazione();
    if (ini.isEmpty()) return {};
    const QString f = QSettings(ini, QSettings::IniFormat).value(u"Rete/KnownHosts"_s).toString().trimmed();
    if (f.isEmpty()) return {};
    return QDir(QFileInfo(ini).absolutePath()).absoluteFilePath(f);
}

// Tells whether a login was completed, without asking the network. A session that the server has
// since dropped still counts as connected until Disconnect; caduta() is the test for that.
bool claSFTP::Connected() const {
    return s_ && s_->aperta;
}

void claSFTP::Errore(const QString& Descrizione) {
    UltimoErrore = Descrizione;
}

// Destroying the Sessione closes the channel, the SSH session and the socket. With no session open
// it does nothing, so it can be called repeatedly.
void claSFTP::Disconnect() {
    s_.reset();
}

bool claSFTP::ControllaSFtpDLL() {
    return true;
}

// The operations call this before InitFtp, so a refused name does not even open a connection. One
// bad name refuses the whole call; an empty name passes.
bool claSFTP::nomiValidi(const QStringList& nomi) {
    for (const QString& n : nomi)
        if (n.contains(QChar(u'\r')) || n.contains(QChar(u'\n')) || n.contains(QChar(0))) {
            UltimoErrore = u"Nome remoto non valido (a capo o carattere nullo): nulla inviato"_s;
            return false;
        }
    return true;
}

namespace {

// A TCP connection within the connect time-out; -1 with the reason.
int connetti(const QString& server, int porta, QString& errore) {
    addrinfo indizi{};
    // IPv4 and IPv6 addresses are both accepted, and the loop below tries them in the order the
    // resolver returns them.
    indizi.ai_family = AF_UNSPEC;
    indizi.ai_socktype = SOCK_STREAM;
    addrinfo* elenco = nullptr;
    const QByteArray host = server.toUtf8();
    const QByteArray servizio = QByteArray::number(porta);
    if (const int r = ::getaddrinfo(host.constData(), servizio.constData(), &indizi, &elenco); r != 0) {
        errore = u"server "_s + server + u" non trovato ("_s + QString::fromUtf8(gai_strerror(r)) + u')';
        return -1;
    }
    int fd = -1;
    for (addrinfo* a = elenco; a && fd < 0; a = a->ai_next) {
        // SOCK_CLOEXEC keeps the socket from being inherited by programs that this process starts.
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        // The socket is made non-blocking so that poll() can limit the wait, and gets its old
        // flags back once connected. The limit applies to one address at a time: a name with three
        // unresponsive addresses can take about 30 s.
        const int flags = ::fcntl(fd, F_GETFL);
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (r != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            r = ::poll(&p, 1, kTimeoutConnessione);
            if (r == 0) {
                // poll() does not set errno when its time runs out, so the reason for the message
                // below is put there by hand.
                errno = ETIMEDOUT;
                r = -1;
            } else if (r > 0) {
                // A socket becomes writable when the connection attempt ends, well or badly.
                // SO_ERROR tells which: 0 is a connection, while a refusal gives ECONNREFUSED,
                // which goes into errno for the message.
                int e = 0;
                socklen_t n = sizeof e;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &e, &n);
                errno = e;
                r = e == 0 ? 0 : -1;
            }
        }
        if (r != 0) {
            // The text is built before close(), which may change errno. When several addresses
            // fail, the message of the last one that reached this point remains.
            errore = u"connessione a "_s + server + u':' + QString::number(porta) + u" non riuscita ("_s +
                     QString::fromUtf8(std::strerror(errno)) + u')';
            ::close(fd);
            fd = -1;
            continue;
        }
        ::fcntl(fd, F_SETFL, flags);
    }
    ::freeaddrinfo(elenco);
    return fd;
}

// Needs a completed handshake, as the key is not known before. The hash is 32 raw bytes that may
// include zeros, hence the explicit length. In Base64 they make 44 characters, or 43 without the
// padding, the same form that OpenSSH tools print, so the two can be compared by eye.
QString improntaChiaveServer(LIBSSH2_SESSION* ssh) {
    const char* h = libssh2_hostkey_hash(ssh, LIBSSH2_HOSTKEY_HASH_SHA256);
    if (!h) return u"impronta non disponibile"_s;
    QByteArray b64 = QByteArray(h, 32).toBase64(QByteArray::OmitTrailingEquals);
    return u"SHA256:"_s + QString::fromLatin1(b64);
}

}  // namespace

// The new session is built in a local object and moved to s_ at the very end. A return or
// exception on the way destroys that object, which closes whatever was already open, and leaves s_
// empty.
bool claSFTP::InitFtp(const QString& ServerSFTP, const QString& UserName, const QString& Password,
                      const QString& PrivateKey, qint32 Porta) {
    ChiamateEsterne::inizia("SFTP");
    try {
        if (!Connected() && !ControllaSFtpDLL()) return false;
        if (Connected() && ServerSFTP.toLower() != s_->server.toLower()) Disconnect();
        if (Connected()) return true;
        s_.reset();
        auto s = std::make_unique<Sessione>();
        // Port 0 or less reaches no server: SSH's port.
        const int porta = Porta > 0 ? Porta : 22;
        // Returns false so that a failing step can report and leave in one statement. The message
        // box is skipped in unattended mode, while UltimoErrore is set in both cases.
        auto connessioneFallita = [&](const QString& testo) {
            if (!flAggiornamentiAutomatici)
                Condivisa::MostraMessaggio(u"Errore durante la connessione sftp: "_s + testo, 0);
            UltimoErrore = testo;
            return false;
        };
        if (!inizializzaLibreria()) return connessioneFallita(u"libreria SSH non inizializzata"_s);
        QString errore;
        s->sock = connetti(ServerSFTP, porta, errore);
        if (s->sock < 0) return connessioneFallita(errore);
        s->ssh = libssh2_session_init();
        if (!s->ssh) return connessioneFallita(u"sessione SSH non creata"_s);
        // Blocking mode lets the calls below be written one after another without "try again"
        // handling. The time-out must go with it, or a server that stops answering would hold the
        // program indefinitely.
        libssh2_session_set_blocking(s->ssh, 1);
        libssh2_session_set_timeout(s->ssh, kTimeoutInattivita);
        if (libssh2_session_handshake(s->ssh, s->sock) != 0) return connessioneFallita(s->errore());

        // The host key, before any credential.
        size_t lunghezza = 0;
        int tipo = 0;
        const char* chiave = libssh2_session_hostkey(s->ssh, &lunghezza, &tipo);
        if (!chiave) return connessioneFallita(s->errore());
        const QString fp = improntaChiaveServer(s->ssh);
        const QString file = FileHostConosciuti();
        // Without a known-hosts file the connection stops here, after the handshake, so that the
        // message can already give the key's fingerprint.
        if (file.isEmpty())
            return connessioneFallita(
                u"file degli host conosciuti non impostato (Rete/KnownHosts); chiave del server "_s + fp);
        LIBSSH2_KNOWNHOSTS* noti = libssh2_knownhost_init(s->ssh);
        if (!noti) return connessioneFallita(s->errore());
        // Gives the number of entries read, or a negative value on error. An empty file gives 0,
        // which is no error: the lookup then finds nothing and the key is reported as unknown.
        const int letti = libssh2_knownhost_readfile(noti, QFile::encodeName(file).constData(),
                                                     LIBSSH2_KNOWNHOST_FILE_OPENSSH);
        int esito = LIBSSH2_KNOWNHOST_CHECK_FAILURE;
        if (letti >= 0) {
            libssh2_knownhost* trovato = nullptr;
            // The name is looked up in lower case, the form in which OpenSSH records it, so
            // "Server.Example" finds the entry "server.example". The key is passed as raw bytes,
            // which the KEYENC_RAW flag declares.
            esito = libssh2_knownhost_checkp(
                noti, ServerSFTP.toLower().toUtf8().constData(), porta, chiave, lunghezza,
                LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | tipoChiaveNota(tipo), &trovato);
        }
        // Freed before the results are examined, so that none of the returns below leaks it. The
        // entry trovato points to belongs to this collection and must not be used from here on.
        libssh2_knownhost_free(noti);
        if (letti < 0)
            return connessioneFallita(u"file degli host conosciuti non leggibile: "_s + file +
                                      u"; chiave del server "_s + fp);
        if (esito == LIBSSH2_KNOWNHOST_CHECK_MISMATCH)
            return connessioneFallita(u"la chiave del server "_s + ServerSFTP + u" è cambiata: "_s + fp +
                                      u" non corrisponde a quella registrata in "_s + file);
        // A match is the one result that goes on to the login. A lookup that itself failed is
        // treated like an unknown key.
        if (esito != LIBSSH2_KNOWNHOST_CHECK_MATCH)
            return connessioneFallita(u"chiave del server "_s + ServerSFTP + u" sconosciuta: "_s + fp +
                                      u" (da aggiungere a "_s + file + u')');

        const QByteArray utente = UserName.toUtf8();
        // The private key decides the meaning of Password: with a key it is the passphrase that
        // unlocks it, without one it is the account's password. No public key is passed, so
        // libssh2 derives it from the private one.
        if (!PrivateKey.isEmpty()) {
            QByteArray testoChiave = PrivateKey.toUtf8();
            QByteArray frase = Password.toUtf8();
            const int r = libssh2_userauth_publickey_frommemory(
                s->ssh, utente.constData(), size_t(utente.size()), nullptr, 0, testoChiave.constData(),
                size_t(testoChiave.size()), frase.constData());
            // The UTF-8 copies made for the call are overwritten as soon as it returns, whatever
            // its result. The caller's own strings are not touched.
            testoChiave.fill('\0');
            frase.fill('\0');
            if (r == LIBSSH2_ERROR_FILE || r == LIBSSH2_ERROR_KEYFILE_AUTH_FAILED) {
                // The key could not be read (wrong passphrase, not a key).
                UltimoErrore = s->errore();
                return false;
            }
            if (r != 0) {
                if (!flAggiornamentiAutomatici)
                    Condivisa::MostraMessaggio(u"Errore durante l'autenticazione sftp: "_s + s->errore(), 0);
                UltimoErrore = s->errore();
                return false;
            }
        } else {
            QByteArray pw = Password.toUtf8();
            const int r = libssh2_userauth_password_ex(s->ssh, utente.constData(), unsigned(utente.size()),
                                                       pw.constData(), unsigned(pw.size()), nullptr);
            pw.fill('\0');
            if (r != 0) {
                UltimoErrore = s->errore();
                return false;
            }
        }
        s->sftp = libssh2_sftp_init(s->ssh);
        if (!s->sftp) {
            UltimoErrore = s->errore();
            return false;
        }
        s->server = ServerSFTP;
        // Set after the last step that can fail, so Connected() answers true only for a session
        // with a working SFTP channel.
        s->aperta = true;
        s_ = std::move(s);
        return true;
    } catch (const std::bad_alloc&) {
        UltimoErrore = u"7 - Out of memory"_s;
    } catch (const std::exception& e) {
        UltimoErrore = u"0 - "_s + QString::fromUtf8(e.what());
    }
    return false;
}

// Needs an open session, which DownloadFile ensures through InitFtp. Data goes to the temporary
// file of QSaveFile, and an existing local file is replaced only by commit(), so a failed transfer
// leaves it as it was.
bool claSFTP::scarica(const QString& remoto, const QString& locale) {
    const QByteArray percorso = remoto.toUtf8();
    LIBSSH2_SFTP_HANDLE* h = libssh2_sftp_open_ex(s_->sftp, percorso.constData(), unsigned(percorso.size()),
                                                  LIBSSH2_FXF_READ, 0, LIBSSH2_SFTP_OPENFILE);
    if (!h) {
        UltimoErrore = u"Errore nella lettura del file: "_s + s_->errore();
        return false;
    }
    LIBSSH2_SFTP_ATTRIBUTES attributi{};
    // A server may leave the size out; -1 then switches off the size check in the loop.
    qint64 annunciati = -1;
    if (libssh2_sftp_fstat(h, &attributi) == 0 && (attributi.flags & LIBSSH2_SFTP_ATTR_SIZE))
        annunciati = qint64(attributi.filesize);
    QSaveFile f(locale);
    QString errore;
    if (!f.open(QIODevice::WriteOnly))
        errore = u"file locale non scrivibile: "_s + locale + u" ("_s + f.errorString() + u')';
    QByteArray buffer(1 << 17, Qt::Uninitialized);
    qint64 totale = 0;
    while (errore.isEmpty()) {
        const ssize_t n = libssh2_sftp_read(h, buffer.data(), size_t(buffer.size()));
        if (n == 0) break;
        if (n < 0) {
            errore = s_->errore();
            break;
        }
        totale += n;
        // Checked before the chunk is written. With 1000 bytes announced, a total of 1000 passes
        // and 1001 stops the transfer.
        if (annunciati >= 0 && totale > annunciati) {
            errore = u"il file supera la dimensione annunciata dal server (%1 byte)"_s.arg(annunciati);
            break;
        }
        if (f.write(buffer.constData(), n) != n)
            errore =
                u"scrittura del file locale non riuscita: "_s + locale + u" ("_s + f.errorString() + u')';
    }
    if (!errore.isEmpty()) {
        f.cancelWriting();
        libssh2_sftp_close_handle(h);
        UltimoErrore = u"Errore durante la copia del file: "_s + errore;
        return false;
    }
    // The local file is put in place only once the server closed the file well.
    if (libssh2_sftp_close_handle(h) != 0) {
        f.cancelWriting();
        UltimoErrore = s_->errore();
        return false;
    }
    if (!f.commit()) {
        UltimoErrore = u"Errore durante la copia del file: scrittura del file locale non riuscita: "_s +
                       locale + u" ("_s + f.errorString() + u')';
        return false;
    }
    return true;
}

bool claSFTP::DownloadFile(const QString& ServerSFTP, const QString& UserName, const QString& Password,
                           const QString& PrivateKey, const QString& SourceFile, const QString& DestFile,
                           qint32 Porta) {
    if (!nomiValidi({SourceFile})) return false;
    try {
        // Disconnect is needed before the second round: the dropped session still counts as
        // connected, and InitFtp would hand it back. The second attempt starts again from the
        // first byte with a new temporary file.
        for (int tentativo = 1; tentativo <= 2; ++tentativo) {
            if (!InitFtp(ServerSFTP, UserName, Password, PrivateKey, Porta)) return false;
            if (scarica(SourceFile, DestFile)) return true;
            // Only a dropped session gets a second attempt, on a new session.
            if (tentativo == 1 && Connected() && s_->caduta()) {
                Disconnect();
                continue;
            }
            return false;
        }
    } catch (const std::bad_alloc&) {
        UltimoErrore = u"7 - Out of memory"_s;
    } catch (const std::exception& e) {
        UltimoErrore = u"0 - "_s + QString::fromUtf8(e.what());
    }
    return false;
}

bool claSFTP::UploadFile(const QString& ServerSFTP, const QString& UserName, const QString& Password,
                         const QString& PrivateKey, const QString& LocalFile, const QString& RemoteFile,
                         qint32 Porta) {
    if (!nomiValidi({RemoteFile})) return false;
    if (!InitFtp(ServerSFTP, UserName, Password, PrivateKey, Porta)) return false;
    // Opened before the remote file is created, so an unreadable local file leaves nothing on the
    // server.
    QFile f(LocalFile);
    if (!f.open(QIODevice::ReadOnly)) {
        UltimoErrore = u"Errore in invio file: file locale non leggibile: "_s + LocalFile + u" ("_s +
                       f.errorString() + u')';
        return false;
    }
    const QByteArray percorso = RemoteFile.toUtf8();
    // CREAT with EXCL makes the server refuse a name that already exists. The clean-up below
    // depends on this: without EXCL, a failed upload could delete a file that was there before.
    // The mode asked for is 0644.
    LIBSSH2_SFTP_HANDLE* h = libssh2_sftp_open_ex(
        s_->sftp, percorso.constData(), unsigned(percorso.size()),
        LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_EXCL,
        LIBSSH2_SFTP_S_IRUSR | LIBSSH2_SFTP_S_IWUSR | LIBSSH2_SFTP_S_IRGRP | LIBSSH2_SFTP_S_IROTH,
        LIBSSH2_SFTP_OPENFILE);
    if (!h) {
        UltimoErrore = u"Errore nella lettura del file: "_s + s_->errore();
        return false;
    }
    QByteArray buffer(1 << 17, Qt::Uninitialized);
    QString errore;
    while (errore.isEmpty()) {
        const qint64 letti = f.read(buffer.data(), buffer.size());
        // End of the local file. An empty one gets here at once and leaves an empty remote file,
        // which counts as success.
        if (letti == 0) break;
        if (letti < 0) {
            errore = u"file locale non leggibile: "_s + LocalFile + u" ("_s + f.errorString() + u')';
            break;
        }
        qint64 inviati = 0;
        while (inviati < letti) {
            // The library may accept less than it is offered. If it takes 30000 of 131072 bytes,
            // the next call sends the remaining 101072 from offset 30000.
            const ssize_t n = libssh2_sftp_write(h, buffer.constData() + inviati, size_t(letti - inviati));
            if (n < 0) {
                // The text is taken now because closing the handle and deleting the file below can
                // replace the library's last error. The break leaves the inner loop, and the
                // non-empty text then ends the outer one.
                errore = s_->errore();
                break;
            }
            inviati += n;
        }
    }
    if (!errore.isEmpty()) {
        libssh2_sftp_close_handle(h);
        // The file was made by this upload: an incomplete one is not left behind.
        libssh2_sftp_unlink_ex(s_->sftp, percorso.constData(), unsigned(percorso.size()));
        UltimoErrore = u"Errore in invio file: "_s + errore;
        return false;
    }
    // A failed close may leave the server with an incomplete file: not a success.
    if (libssh2_sftp_close_handle(h) != 0) {
        UltimoErrore = s_->errore();
        return false;
    }
    return true;
}

bool claSFTP::DeleteFile(const QString& ServerSFTP, const QString& UserName, const QString& Password,
                         const QString& PrivateKey, const QString& RemoteFile, qint32 Porta) {
    if (!nomiValidi({RemoteFile})) return false;
    if (!InitFtp(ServerSFTP, UserName, Password, PrivateKey, Porta)) return false;
    const QByteArray p = RemoteFile.toUtf8();
    if (libssh2_sftp_unlink_ex(s_->sftp, p.constData(), unsigned(p.size())) == 0) return true;
    UltimoErrore = u"Errore in cancellazione file: "_s + s_->errore();
    return false;
}

bool claSFTP::RenameFile(const QString& ServerSFTP, const QString& UserName, const QString& Password,
                         const QString& PrivateKey, const QString& RemoteFile,
                         const QString& RemoteFileRenamed, qint32 Porta) {
    if (!nomiValidi({RemoteFile, RemoteFileRenamed})) return false;
    if (!InitFtp(ServerSFTP, UserName, Password, PrivateKey, Porta)) return false;
    const QByteArray da = RemoteFile.toUtf8(), a = RemoteFileRenamed.toUtf8();
    // The overwrite flag is not among those passed, so replacing an existing target is not asked
    // for.
    if (libssh2_sftp_rename_ex(s_->sftp, da.constData(), unsigned(da.size()), a.constData(),
                               unsigned(a.size()),
                               LIBSSH2_SFTP_RENAME_ATOMIC | LIBSSH2_SFTP_RENAME_NATIVE) == 0)
        return true;
    UltimoErrore = u"Errore in rinomina file: "_s + s_->errore();
    return false;
}

bool claSFTP::MkDir(const QString& ServerSFTP, const QString& UserName, const QString& Password,
                    const QString& PrivateKey, const QString& Directory, qint32 Porta) {
    if (!nomiValidi({Directory})) return false;
    if (!InitFtp(ServerSFTP, UserName, Password, PrivateKey, Porta)) return false;
    const QByteArray p = Directory.toUtf8();
    // The mode asked for is 0755: full access for the owner, reading and entering for the others.
    // One folder is made per call; missing parent folders are not created.
    if (libssh2_sftp_mkdir_ex(s_->sftp, p.constData(), unsigned(p.size()),
                              LIBSSH2_SFTP_S_IRWXU | LIBSSH2_SFTP_S_IRGRP | LIBSSH2_SFTP_S_IXGRP |
                                  LIBSSH2_SFTP_S_IROTH | LIBSSH2_SFTP_S_IXOTH) == 0)
        return true;
    UltimoErrore = u"Errore nella creazione cartella: "_s + s_->errore();
    return false;
}

bool claSFTP::NomeProprio(const QString& nome) {
    // These must be refused by name, because the comparison below would accept them: fileName()
    // returns all three unchanged.
    if (nome.isEmpty() || nome == u"."_s || nome == u".."_s) return false;
    // "a/b.txt" has the file name "b.txt" and is refused because the two differ. "a\b.txt" is
    // compared after its backslash has become a slash, so it is refused too, even where the system
    // allows a backslash in names.
    return QFileInfo(QString(nome).replace(u'\\', u'/')).fileName() == nome;
}

bool claSFTP::FindFiles(const QString& ServerSFTP, const QString& UserName, const QString& Password,
                        const QString& PrivateKey, const QString& ListPattern, QStringList& ListFiles,
                        qint32 Porta) {
    // Cleared before any check, so that after a failed call the list does not still show names
    // from an earlier listing.
    NomiRifiutati.clear();
    if (!nomiValidi({ListPattern})) return false;
    if (!InitFtp(ServerSFTP, UserName, Password, PrivateKey, Porta)) return false;
    // An empty folder name lists ".", the folder in which the server starts the session.
    const QByteArray p = ListPattern.isEmpty() ? QByteArray(".") : ListPattern.toUtf8();
    LIBSSH2_SFTP_HANDLE* h =
        libssh2_sftp_open_ex(s_->sftp, p.constData(), unsigned(p.size()), 0, 0, LIBSSH2_SFTP_OPENDIR);
    if (!h) {
        UltimoErrore = u"Errore nella lettura della cartella: "_s + s_->errore();
        return false;
    }
    // Names are gathered in a local list and handed over at the end, so an error halfway leaves
    // the caller's ListFiles untouched.
    QStringList nomi;
    // One byte more than the limit, for the terminating zero that the library adds: a name of 4096
    // bytes fits, one of 4097 gives LIBSSH2_ERROR_BUFFER_TOO_SMALL.
    QByteArray nome(kMaxNome + 1, '\0');
    QString errore;
    while (true) {
        LIBSSH2_SFTP_ATTRIBUTES a{};
        const int n = libssh2_sftp_readdir_ex(h, nome.data(), size_t(nome.size()), nullptr, 0, &a);
        if (n == 0) break;
        if (n < 0) {
            errore =
                n == LIBSSH2_ERROR_BUFFER_TOO_SMALL ? u"nome oltre %1 byte"_s.arg(kMaxNome) : s_->errore();
            break;
        }
        const QString x = QString::fromUtf8(nome.constData(), n);
        if (x == u"."_s || x == u".."_s) continue;
        if (!NomeProprio(x)) {
            NomiRifiutati << x;
            continue;
        }
        // Tested before adding: the 100,000th name is accepted and the next valid one ends the
        // listing with an error. Refused names and the two dot entries do not count.
        if (nomi.size() >= kMaxNomi) {
            errore = u"oltre %1 nomi"_s.arg(kMaxNomi);
            break;
        }
        nomi << x;
    }
    if (!errore.isEmpty()) {
        libssh2_sftp_close_handle(h);
        UltimoErrore = u"Errore nella lettura del contenuto della cartella: "_s + errore;
        return false;
    }
    if (libssh2_sftp_close_handle(h) != 0) {
        UltimoErrore = s_->errore();
        return false;
    }
    if (!nomi.isEmpty()) {
        // The extra empty entry is added only when there are names, so two names give a list of
        // three.
        nomi << QString();
        ListFiles = nomi;
    }
    return true;
}
