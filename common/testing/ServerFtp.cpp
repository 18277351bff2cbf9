/*
 * Plays the server side of FTP on loopback in two ways. The first answers the commands itself: a
 * session loop reads a line, records it and maps virtual paths onto a scratch folder, while a
 * passive channel opened by EPSV or PASV waits for the listing or transfer that accepts, uses and
 * closes it. The recorded commands are shared with the test's thread under a mutex; the rest of a
 * session's state is local to its loop. The second way starts a pyftpdlib script as a child
 * process that demands TLS on both channels, and learns its port from the number it prints.
 */
#include "common/testing/ServerFtp.h"

#include "common/testing/ProcessoServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace Qt::StringLiterals;

namespace loopback {

namespace {

std::string maiuscolo(std::string s) {
    // The lambda takes unsigned char because toupper is undefined for negative values, which a
    // plain char gives for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// The virtual path of arg seen from cwd, normalised; never above "/".
std::string risolvi(const std::string& cwd, const std::string& arg) {
    // Worked on as text, without looking at the disk: from "/a/b" the argument "../c" becomes
    // "/a/b/../c", whose parts a, b, .., c leave "/a/c".
    const std::string intero = arg.empty() ? cwd : (arg[0] == '/' ? arg : cwd + "/" + arg);
    std::vector<std::string> parti;
    std::stringstream ss(intero);
    std::string p;
    while (std::getline(ss, p, '/')) {
        if (p.empty() || p == ".") continue;
        if (p == "..") {
            // At the root there is nothing to take off and ".." is dropped, so "/../../x" gives
            // "/x" and the result stays below the scratch folder it is later appended to.
            if (!parti.empty()) parti.pop_back();
        } else {
            parti.push_back(p);
        }
    }
    std::string r;
    for (const auto& x : parti) r += "/" + x;
    return r.empty() ? "/" : r;
}

// A passive data channel: the listening socket, then the accepted connection
// (with TLS when PROT P).
struct CanaleDati {
    // -1 marks a socket that is not open; accetta and chiudi both go by it.
    int ascolto = -1;
    int fd = -1;
    SSL* ssl = nullptr;

    // Returns the port, or -1 when the socket cannot listen. A channel left from an earlier EPSV
    // or PASV is closed first, so a session has one at a time. The reply text is handed back for
    // the caller to send once the socket is listening, since the client may connect as soon as it
    // reads it.
    int apri(bool altroIndirizzo, std::string& risposta, bool estesa) {
        chiudi();
        ascolto = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(ascolto, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(ascolto, 1) != 0)
            return -1;
        socklen_t n = sizeof a;
        ::getsockname(ascolto, reinterpret_cast<sockaddr*>(&a), &n);
        const int porta = ntohs(a.sin_port);
        if (estesa) {
            risposta = "229 Entering Extended Passive Mode (|||" + std::to_string(porta) + "|)\r\n";
        } else {
            const std::string ind = altroIndirizzo ? "10,11,12,13" : "127,0,0,1";
            risposta = "227 Entering Passive Mode (" + ind + "," + std::to_string(porta / 256) + "," +
                       std::to_string(porta % 256) + ")\r\n";
        }
        return porta;
    }

    // Waits up to 10 s for the client, so that one that never connects does not hold the session
    // for good. On false the descriptor or the TLS object may still be open; the callers follow a
    // failure with chiudi, which releases them.
    bool accetta(void* ctx, bool protetto) {
        if (ascolto < 0) return false;
        pollfd p{ascolto, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) return false;
        fd = ::accept(ascolto, nullptr, nullptr);
        ::close(ascolto);
        // One connection is taken for each passive command, so the listening socket has done its
        // work and a second transfer needs a new EPSV or PASV.
        ascolto = -1;
        if (fd < 0) return false;
        if (protetto) {
            ssl = SSL_new(static_cast<SSL_CTX*>(ctx));
            // Nothing is sent to a client that only uploads: unread tickets would
            // make its close reset the channel before the data are read.
            SSL_set_num_tickets(ssl, 0);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) != 1) {
                // OpenSSL keeps its errors in a queue per thread, and SSL_get_error looks at it:
                // an entry left here could make a later call on this thread look failed.
                ERR_clear_error();
                return false;
            }
        }
        return true;
    }

    bool scrivi(const std::string& dati) {
        size_t inviati = 0;
        while (inviati < dati.size()) {
            // Pieces of at most 65536 bytes keep the length within the int that SSL_write takes.
            const size_t pezzo = std::min<size_t>(dati.size() - inviati, 1 << 16);
            // MSG_NOSIGNAL turns a write to a client that has gone into an error return; without
            // it SIGPIPE would end the test program.
            const ssize_t n = ssl ? SSL_write(ssl, dati.data() + inviati, int(pezzo))
                                  : ::send(fd, dati.data() + inviati, pezzo, MSG_NOSIGNAL);
            if (n <= 0) return false;
            // send may take less than it was given, so the next piece starts from what was really
            // sent.
            inviati += size_t(n);
        }
        return true;
    }

    // Reads until the client closes the channel, into the file; false when the
    // channel broke instead.
    bool ricevi(std::ofstream& out) {
        std::vector<char> buf(1 << 16);
        while (true) {
            const ssize_t n =
                ssl ? SSL_read(ssl, buf.data(), int(buf.size())) : ::recv(fd, buf.data(), buf.size(), 0);
            if (n > 0) {
                out.write(buf.data(), n);
                continue;
            }
            if (ssl) {
                // The error is read before the queue is cleared, because SSL_get_error needs the
                // queue to tell the cases apart.
                const int e = SSL_get_error(ssl, int(n));
                ERR_clear_error();
                // A client may close without TLS's close notice after the last byte.
                return bool(out) && (e == SSL_ERROR_ZERO_RETURN || e == SSL_ERROR_SYSCALL);
            }
            // Zero is the client's orderly close, a negative value a broken connection. The
            // stream's state counts too, so a failed write to the disk is reported as a failed
            // upload.
            return bool(out) && n == 0;
        }
    }

    // Can be called at any point and more than once, since it goes by what is open. The order
    // matters: TLS's close notice has to go out before the sending side of the socket is shut.
    void chiudi() {
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
            ssl = nullptr;
        }
        if (fd >= 0) {
            // Closed gently: what the client still sends is read, so that the
            // close does not reset what it has not yet read.
            ::shutdown(fd, SHUT_WR);
            char buf[4096];
            pollfd p{fd, POLLIN, 0};
            // Ends at the client's close, at an error or after 2 s of silence.
            while (::poll(&p, 1, 2000) > 0 && ::recv(fd, buf, sizeof buf, 0) > 0) {
            }
            ::close(fd);
        }
        if (ascolto >= 0) ::close(ascolto);
        fd = ascolto = -1;
    }
    // Covers the ways out of a session that leave a channel open, such as QUIT after a PASV with
    // no transfer.
    ~CanaleDati() { chiudi(); }
};

}  // namespace

FtpServer::FtpServer(std::string utente, std::string password)
    : TcpServer([this](int fd) { serveFtp(fd); }),
      utente_(std::move(utente)),
      password_(std::move(password)) {
    // mkdtemp replaces the X's in place, so it needs a writable string and the folder's real name
    // is read from the same one afterwards.
    std::string modello = (fs::temp_directory_path() / "sorvane-ftp-XXXXXX").string();
    if (!::mkdtemp(modello.data())) throw std::runtime_error("cartella del server FTP");
    cartella_ = modello;
}

FtpServer::FtpServer(std::string utente, std::string password, const CertificatiDiProva& c, bool altroNome)
    : FtpServer(std::move(utente), std::move(password)) {
    // The delegated constructor has finished by now, so the object counts as built: if this call
    // throws, the destructor runs and removes the scratch folder.
    usaTls(c, altroNome, false);
}

FtpServer::~FtpServer() {
    // Comes before the folder is removed and the members go, because serveFtp works on both. The
    // error code keeps a failed removal from throwing out of the destructor.
    stop();
    std::error_code ec;
    fs::remove_all(cartella_, ec);
}

std::vector<std::string> FtpServer::comandi() const {
    // A copy is returned, so the caller can go through it while a session adds more commands.
    std::lock_guard<std::mutex> l(mutex_);
    return comandi_;
}

int FtpServer::conta(const std::string& verbo) const {
    std::lock_guard<std::mutex> l(mutex_);
    return int(std::count_if(comandi_.begin(), comandi_.end(), [&](const std::string& c) {
        // The recorded verb is put in capitals but the argument is not: a line "retr a.txt" is
        // counted by conta("RETR"), not by conta("retr"). A command without arguments has no space
        // and is taken whole.
        return maiuscolo(c.substr(0, c.find(' '))) == verbo;
    }));
}

void FtpServer::azzera() {
    std::lock_guard<std::mutex> l(mutex_);
    // Clears the record and the login count; the settings that make the server refuse or misdirect
    // stay as they are.
    comandi_.clear();
    accessi_ = 0;
}

// One client's session, until QUIT, a failed TLS start or the end of the input. Login, current
// folder, rename source and data protection are local, so a new connection starts again from "/"
// and not logged in.
void FtpServer::serveFtp(int fd) {
    writeAll(fd, "220 Server FTP di prova\r\n");
    std::string utente, cwd = "/", rinominaDa;
    bool autenticato = false, protetto = false;
    CanaleDati dati;
    std::string riga;
    // risolvi's result begins with "/", so joining the two strings gives a path inside the scratch
    // folder.
    auto reale = [&](const std::string& virt) { return fs::path(cartella_ + virt); };
    while (readLine(fd, riga)) {
        const auto sp = riga.find(' ');
        const std::string verbo = maiuscolo(riga.substr(0, sp));
        const std::string arg = sp == std::string::npos ? std::string() : riga.substr(sp + 1);
        {
            std::lock_guard<std::mutex> l(mutex_);
            // Recorded before it is carried out, so refused commands are counted as well. The
            // password is masked, while the verb stays countable.
            comandi_.push_back(verbo == "PASS" ? "PASS ****" : riga);
        }
        std::error_code ec;
        if (verbo == "QUIT") {
            writeAll(fd, "221 Arrivederci\r\n");
            return;
        } else if (verbo == "AUTH" && tlsOfferto() && (maiuscolo(arg) == "TLS" || maiuscolo(arg) == "SSL")) {
            // The reply goes out before the handshake, because the client starts TLS after reading
            // it.
            writeAll(fd, "234 Avvio TLS\r\n");
            if (!startTls(fd)) return;
        } else if (verbo == "AUTH") {
            writeAll(fd, "504 AUTH non disponibile\r\n");
        } else if (verbo == "USER") {
            utente = arg;
            // A new user name ends the earlier login until its password is accepted.
            autenticato = false;
            writeAll(fd, "331 Password richiesta\r\n");
        } else if (verbo == "PASS") {
            autenticato = utente == utente_ && arg == password_;
            if (autenticato) ++accessi_;
            writeAll(fd, autenticato ? "230 Accesso eseguito\r\n" : "530 Accesso negato\r\n");
        } else if (verbo == "SYST") {
            writeAll(fd, "215 UNIX Type: L8\r\n");
        } else if (verbo == "FEAT") {
            writeAll(fd, "211-Estensioni\r\n EPSV\r\n PASV\r\n SIZE\r\n UTF8\r\n211 Fine\r\n");
        } else if (verbo == "NOOP" || verbo == "OPTS" || verbo == "PBSZ") {
            writeAll(fd, "200 OK\r\n");
        } else if (!autenticato) {
            // The gate for the commands below. Those above are answered without a login; before
            // one, even an unknown verb gets 530 and not 502.
            writeAll(fd, "530 Accesso non eseguito\r\n");
        } else if (verbo == "PROT") {
            // Holds for the transfers that follow, where accetta receives it; any level other than
            // P goes back to plain data channels.
            protetto = maiuscolo(arg) == "P";
            writeAll(fd, "200 Protezione impostata\r\n");
        } else if (verbo == "TYPE") {
            writeAll(fd, "200 Tipo impostato\r\n");
        } else if (verbo == "PWD") {
            writeAll(fd, "257 \"" + cwd + "\" cartella corrente\r\n");
        } else if (verbo == "CWD" || verbo == "CDUP") {
            const std::string d = risolvi(cwd, verbo == "CDUP" ? ".." : arg);
            if (fs::is_directory(reale(d), ec)) {
                cwd = d;
                writeAll(fd, "250 Cartella cambiata\r\n");
            } else {
                writeAll(fd, "550 Cartella inesistente\r\n");
            }
        } else if (verbo == "MKD") {
            const std::string d = risolvi(cwd, arg);
            if (!fs::exists(reale(d), ec) && fs::create_directory(reale(d), ec))
                writeAll(fd, "257 \"" + d + "\" creata\r\n");
            else
                writeAll(fd, "550 Cartella non creata\r\n");
        } else if (verbo == "RMD") {
            writeAll(fd,
                     fs::remove(reale(risolvi(cwd, arg)), ec) ? "250 Rimossa\r\n" : "550 Non rimossa\r\n");
        } else if (verbo == "DELE") {
            const fs::path f = reale(risolvi(cwd, arg));
            // remove would also delete an empty folder, hence the check for a regular file.
            writeAll(fd, fs::is_regular_file(f, ec) && fs::remove(f, ec) ? "250 File eliminato\r\n"
                                                                         : "550 File inesistente\r\n");
        } else if (verbo == "RNFR") {
            // Resolved now, so a CWD between RNFR and RNTO does not change which file is renamed.
            rinominaDa = risolvi(cwd, arg);
            writeAll(fd, fs::exists(reale(rinominaDa), ec) ? "350 Pronto per RNTO\r\n"
                                                           : "550 File inesistente\r\n");
        } else if (verbo == "RNTO") {
            // An existing file with the new name is replaced, as rename does.
            fs::rename(reale(rinominaDa), reale(risolvi(cwd, arg)), ec);
            writeAll(fd, ec ? "550 Rinomina non riuscita\r\n" : "250 Rinominato\r\n");
        } else if (verbo == "SIZE") {
            const fs::path f = reale(risolvi(cwd, arg));
            if (fs::is_regular_file(f, ec))
                writeAll(fd, "213 " + std::to_string(fs::file_size(f, ec)) + "\r\n");
            else
                writeAll(fd, "550 File inesistente\r\n");
        } else if (verbo == "MDTM") {
            writeAll(fd, "550 Non disponibile\r\n");
        } else if (verbo == "REST") {
            // Only a restart from 0 is accepted, because RETR reads from the first byte and STOR
            // empties the file.
            writeAll(fd, arg == "0" ? "350 Ripresa da 0\r\n" : "501 Ripresa non disponibile\r\n");
        } else if (verbo == "EPSV" || verbo == "PASV") {
            // EPSV's reply carries no address, so it is refused when the wrong address is to be
            // shown: the client has to use PASV, whose reply contains it.
            if (verbo == "EPSV" && pasvAltro_) {
                writeAll(fd, "500 EPSV non disponibile\r\n");
                continue;
            }
            std::string risposta;
            if (dati.apri(pasvAltro_, risposta, verbo == "EPSV") < 0)
                writeAll(fd, "425 Canale non aperto\r\n");
            else
                writeAll(fd, risposta);
        } else if (verbo == "NLST" || verbo == "LIST") {
            const std::string d = risolvi(cwd, arg);
            std::vector<std::string> nomi;
            if (fs::is_directory(reale(d), ec)) {
                for (const auto& e : fs::directory_iterator(reale(d), ec)) {
                    const std::string n = e.path().filename().string();
                    // In a LIST line just the type letter and the name are real; permissions, size
                    // and date are fixed text.
                    nomi.push_back(verbo == "NLST" ? n
                                                   : std::string(e.is_directory() ? "d" : "-") +
                                                         "rw-r--r-- 1 ftp ftp 0 Jan 01 00:00 " + n);
                }
                // The folder is read in no set order, so sorting makes the answer repeatable. The
                // key is the text after the last space, which skips the columns of LIST; with no
                // space rfind gives npos, npos + 1 is 0 and the whole name is compared.
                std::sort(nomi.begin(), nomi.end(), [](const std::string& a, const std::string& b) {
                    return a.substr(a.rfind(' ') + 1) < b.substr(b.rfind(' ') + 1);
                });
            } else if (fs::is_regular_file(reale(d), ec)) {
                nomi.push_back(arg);
            } else {
                // A refusal also closes the waiting channel, so that a client already connected to
                // it is not left hanging.
                dati.chiudi();
                writeAll(fd, "550 Cartella inesistente\r\n");
                continue;
            }
            writeAll(fd, "150 Elenco in arrivo\r\n");
            if (!dati.accetta(contestoTls(), protetto)) {
                dati.chiudi();
                writeAll(fd, "425 Canale dati non aperto\r\n");
                continue;
            }
            std::string testo;
            for (const auto& n : nomi) testo += n + "\r\n";
            dati.scrivi(testo);
            // Closing is how the client learns that the listing is complete, so it comes before
            // the 226.
            dati.chiudi();
            writeAll(fd, "226 Elenco inviato\r\n");
        } else if (verbo == "RETR") {
            std::ifstream in(reale(risolvi(cwd, arg)), std::ios::binary);
            // Opening a folder for reading can succeed on Linux, so the stream's state alone would
            // not rule it out.
            if (!in || fs::is_directory(reale(risolvi(cwd, arg)), ec)) {
                dati.chiudi();
                writeAll(fd, "550 File inesistente\r\n");
                continue;
            }
            writeAll(fd, "150 Invio del file\r\n");
            if (!dati.accetta(contestoTls(), protetto)) {
                dati.chiudi();
                writeAll(fd, "425 Canale dati non aperto\r\n");
                continue;
            }
            std::vector<char> buf(1 << 16);
            bool ok = true;
            while (ok && in) {
                in.read(buf.data(), std::streamsize(buf.size()));
                // The last, short read sets the stream's end but still leaves bytes in the buffer,
                // so gcount decides: 100000 bytes go out as 65536 and 34464. An empty file sends
                // nothing and is still answered 226.
                if (in.gcount() > 0) ok = dati.scrivi(std::string(buf.data(), size_t(in.gcount())));
            }
            dati.chiudi();
            writeAll(fd, ok ? "226 Trasferimento completato\r\n" : "426 Trasferimento interrotto\r\n");
        } else if (verbo == "STOR") {
            const fs::path f = reale(risolvi(cwd, arg));
            if (rifiutaStor_ || !fs::is_directory(f.parent_path(), ec)) {
                dati.chiudi();
                writeAll(fd, "550 Scrittura non permessa\r\n");
                continue;
            }
            // The file is created or emptied before the data channel is accepted, so an upload
            // answered 425 leaves an empty file behind.
            std::ofstream out(f, std::ios::binary | std::ios::trunc);
            writeAll(fd, "150 Ricezione del file\r\n");
            if (!out || !dati.accetta(contestoTls(), protetto)) {
                dati.chiudi();
                writeAll(fd, "425 Canale dati non aperto\r\n");
                continue;
            }
            const bool ok = dati.ricevi(out);
            dati.chiudi();
            // Closed before the reply, so that whoever reads the file after the 226 finds the
            // buffered bytes in it. An upload that broke leaves what had arrived.
            out.close();
            writeAll(fd, ok ? "226 File ricevuto\r\n" : "451 Scrittura non riuscita\r\n");
        } else {
            writeAll(fd, "502 Comando non disponibile\r\n");
        }
    }
}

}  // namespace loopback

// --- real server ----------------------------------------------------------------

namespace {

// Takes its six arguments by position, in the order the constructor below passes them. Port 0 lets
// the kernel choose, and the number is flushed because Python holds back output written to a pipe.
const char* const kScriptServerFtp = R"PY(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

# A client may start TLS on the data channel as soon as it connects, before its
# transfer command; the server's data handler would drop a channel that is
# readable that early, so the handshake is let through.
class Dati(TLS_DTPHandler):
    def readable(self):
        if self._ssl_accepting:
            return True
        return super().readable()

radice, utente, password, cert, chiave, log = sys.argv[1:7]
auth = DummyAuthorizer()
auth.add_user(utente, password, radice, perm="elradfmwMT")
class Gestore(TLS_FTPHandler):
    pass
Gestore.authorizer = auth
Gestore.dtp_handler = Dati
Gestore.certfile = cert
Gestore.keyfile = chiave
Gestore.tls_control_required = True
Gestore.tls_data_required = True
server = FTPServer(("127.0.0.1", 0), Gestore)
print(server.address[1], flush=True)
server.serve_forever()
)PY";

}  // namespace

ServerFtpReale::ServerFtpReale(const loopback::CertificatiDiProva& certificati, const QString& utente,
                               const QString& password) {
    const QString d = dir_.path();
    // Made before the start because add_user refuses a home folder that does not exist. It is a
    // subfolder, so server.py, written beside it, does not show up in the client's listings.
    QDir(d).mkpath(u"radice"_s);
    errore_ = loopback::AvviaScriptPython(
        processo_, d, kScriptServerFtp, u"import pyftpdlib.handlers, OpenSSL"_s,
        u"python3-pyftpdlib o python3-openssl non installati (scripts/install-deps.sh)"_s,
        {radice(), utente, password, QString::fromStdString(certificati.fileCertificato()),
         QString::fromStdString(certificati.fileChiave()), d + u"/server.log"_s});
    if (!errore_.isEmpty()) return;
    QByteArray uscita;
    // Up to 200 waits of 100 ms, about 20 s, for the port. A line that is not a number converts to
    // 0 and the loop goes on to the next.
    for (int i = 0; i < 200 && porta_ == 0; ++i) {
        // A child that has ended stops the wait early, unless a line it printed is still to be
        // read.
        if (processo_.state() == QProcess::NotRunning && !processo_.canReadLine()) break;
        processo_.waitForReadyRead(100);
        if (processo_.canReadLine()) porta_ = processo_.readLine().trimmed().toInt();
    }
    avviato_ = porta_ > 0;
    // The child's error output carries Python's traceback, which tells why it did not start.
    if (!avviato_)
        errore_ = u"server FTP non avviato: "_s + QString::fromUtf8(processo_.readAllStandardError());
}

ServerFtpReale::~ServerFtpReale() {
    // Runs before the members are destroyed, so the server has been stopped while its folder still
    // exists.
    loopback::FermaProcesso(processo_);
}

QString ServerFtpReale::radice() const {
    return dir_.path() + u"/radice"_s;
}
