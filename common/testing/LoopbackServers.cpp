/*
 * Runs small HTTP and SMTP servers on the loopback address, with or without TLS, and makes the
 * certificates they present. One thread accepts connections and gives each its own worker, which
 * runs the protocol's handler and then closes the socket. The handlers talk through readLine,
 * readExact and writeAll, which use the TLS session of the current thread when there is one, so
 * the protocol code is the same either way. Requests and messages are recorded under a mutex,
 * since tests read them from another thread.
 */
#include "common/testing/LoopbackServers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace loopback {

namespace {

// The TLS session of the connection this thread serves, once TLS is on.
thread_local SSL* tlsCorrente = nullptr;

using Chiave = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;
using Cert = std::unique_ptr<X509, void (*)(X509*)>;

Chiave nuovaChiave() {
    return Chiave(EVP_EC_gen("P-256"), EVP_PKEY_free);
}

// The context gives the extension code both certificates; the "hash" value is computed from the
// public key of cert, so the key must be set before this is called. X509_add_ext stores a copy,
// hence the free at the end.
void estensione(X509* cert, X509* emittente, int nid, const char* valore) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, emittente, cert, nullptr, nullptr, 0);
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valore);
    if (!e) throw std::runtime_error("estensione del certificato");
    X509_add_ext(cert, e, -1);
    X509_EXTENSION_free(e);
}

Cert nuovoCertificato(EVP_PKEY* chiave, const char* nome, X509* emittente, EVP_PKEY* chiaveEmittente,
                      long seriale, const char* san) {
    Cert c(X509_new(), X509_free);
    // Versions count from zero: 2 means X.509 v3, the one that allows extensions.
    X509_set_version(c.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c.get()), seriale);
    // Valid from an hour ago, so that a small clock difference does not matter, and for seven days
    // from now.
    X509_gmtime_adj(X509_getm_notBefore(c.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c.get()), 7L * 24 * 3600);
    X509_set_pubkey(c.get(), chiave);
    X509_NAME* n = X509_get_subject_name(c.get());
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(nome), -1, -1,
                               0);
    // Without an issuer the certificate names itself as issuer, and the caller passes its own key
    // as chiaveEmittente: that is how the root is made.
    X509_set_issuer_name(c.get(), emittente ? X509_get_subject_name(emittente) : n);
    X509* firmatario = emittente ? emittente : c.get();
    // A list of host names makes a server certificate; null makes an authority that may sign
    // others.
    if (san) {
        estensione(c.get(), firmatario, NID_basic_constraints, "critical,CA:FALSE");
        estensione(c.get(), firmatario, NID_subject_alt_name, san);
        estensione(c.get(), firmatario, NID_ext_key_usage, "serverAuth");
    } else {
        estensione(c.get(), firmatario, NID_basic_constraints, "critical,CA:TRUE");
        estensione(c.get(), firmatario, NID_key_usage, "critical,keyCertSign,cRLSign");
        estensione(c.get(), firmatario, NID_subject_key_identifier, "hash");
    }
    // Signing comes last because the signature covers all the fields set above.
    if (!X509_sign(c.get(), chiaveEmittente, EVP_sha256())) throw std::runtime_error("firma del certificato");
    return c;
}

void scriviPem(const std::string& file, X509* cert, EVP_PKEY* chiave) {
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) throw std::runtime_error("scrittura di " + file);
    // Writes the certificate when there is one, otherwise the private key, without a passphrase.
    const bool ok = cert ? PEM_write_X509(f, cert)
                         : PEM_write_PrivateKey(f, chiave, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    if (!ok) throw std::runtime_error("scrittura di " + file);
}

}  // namespace

// --- certificates -------------------------------------------------------------

CertificatiDiProva::CertificatiDiProva() {
    // mkdtemp replaces the X's in place and creates the folder, so each object has its own. The
    // file names are built from cartella_, which must therefore be set before anything is written.
    std::string modello = (std::filesystem::temp_directory_path() / "sorvane-tls-XXXXXX").string();
    if (!::mkdtemp(modello.data())) throw std::runtime_error("cartella dei certificati");
    cartella_ = modello;
    Chiave ca = nuovaChiave();
    Cert caCert = nuovoCertificato(ca.get(), "Sorvane CA di prova", nullptr, ca.get(), 1, nullptr);
    scriviPem(fileCA(), caCert.get(), nullptr);
    long seriale = 2;
    // Two server certificates from the same authority, with serials 2 and 3. The second is valid
    // for another name only, so a client that trusts the authority still has to refuse it when it
    // checks the host.
    for (bool altro : {false, true}) {
        Chiave k = nuovaChiave();
        Cert c = nuovoCertificato(k.get(), altro ? "altro.invalid" : "localhost", caCert.get(), ca.get(),
                                  seriale++, altro ? "DNS:altro.invalid" : "DNS:localhost,IP:127.0.0.1");
        scriviPem(fileCertificato(altro), c.get(), nullptr);
        scriviPem(fileChiave(altro), nullptr, k.get());
    }
}

CertificatiDiProva::~CertificatiDiProva() {
    // The error code form does not throw on a failed removal, which in a destructor would end the
    // program.
    std::error_code ec;
    std::filesystem::remove_all(cartella_, ec);
}

std::string CertificatiDiProva::fileCertificato(bool altroNome) const {
    return cartella_ + (altroNome ? "/altro.pem" : "/server.pem");
}

std::string CertificatiDiProva::fileChiave(bool altroNome) const {
    return cartella_ + (altroNome ? "/altro.key" : "/server.key");
}

// --- TCP ----------------------------------------------------------------------

TcpServer::TcpServer(std::function<void(int)> handler) : handler_(std::move(handler)) {
    // TLS writes to a client that has gone away must fail, not end the test program.
    ::signal(SIGPIPE, SIG_IGN);
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) throw std::runtime_error("socket");
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, read back below with getsockname, so servers
    // running side by side do not collide.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0)
        throw std::runtime_error("bind/listen");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started once the socket is listening: a client can connect as soon as the constructor
    // returns.
    thread_ = std::thread([this] { loop(); });
}

TcpServer::~TcpServer() {
    stop();
    if (ctx_) SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

void TcpServer::usaTls(const CertificatiDiProva& c, bool altroNome, bool implicito) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, c.fileCertificato(altroNome).c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, c.fileChiave(altroNome).c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("contesto TLS del server di prova");
    // The old context is replaced only after the new one has loaded its certificate and key. With
    // implicito the handshake comes before the first byte of the protocol; otherwise the handler
    // starts it with startTls.
    if (ctx_) SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
    ctx_ = ctx;
    implicito_ = implicito;
}

void TcpServer::stop() {
    // Only the first call does the work; later ones, such as the destructor's after an explicit
    // stop, return here. The accepting thread is joined first, so no worker can be added after the
    // list is taken.
    if (!running_.exchange(false)) return;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> l(connMutex_);
        // Wakes the connections still waiting for their client.
        for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
        workers.swap(workers_);
    }
    // Joined without holding connMutex_, because each worker needs that mutex to take its socket
    // off the list before it ends.
    for (std::thread& t : workers) t.join();
}

void TcpServer::loop() {
    while (running_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The wait is limited to 50 ms so that the loop soon notices when running_ becomes false.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> l(connMutex_);
        openFds_.push_back(fd);
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

void TcpServer::serve(int fd) {
    // An exception leaving a thread would end the test program, so a failing handler, for instance
    // on a malformed number in a header, only ends its own connection.
    try {
        if (!(ctx_ && implicito_) || startTls(fd)) handler_(fd);
    } catch (...) {
    }
    if (tlsCorrente) {
        SSL_shutdown(tlsCorrente);
        SSL_free(tlsCorrente);
        tlsCorrente = nullptr;
    }
    // The socket leaves the list and is closed under one lock. Otherwise stop could shut down a
    // descriptor number already given to another connection.
    std::lock_guard<std::mutex> l(connMutex_);
    openFds_.erase(std::remove(openFds_.begin(), openFds_.end(), fd), openFds_.end());
    ::close(fd);
}

bool TcpServer::startTls(int fd) {
    if (!ctx_) return false;
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
    SSL_set_fd(ssl, fd);
    // Fails, for example, when the client rejects the certificate. The session is dropped but the
    // socket stays open, since SSL_set_fd does not pass on its ownership; serve closes it.
    if (SSL_accept(ssl) != 1) {
        ERR_clear_error();
        SSL_free(ssl);
        return false;
    }
    tlsCorrente = ssl;
    return true;
}

namespace {
ssize_t ricevi(int fd, char* buf, size_t n) {
    if (tlsCorrente) {
        // Errors and an orderly end both become 0, which the readers take as the end of the
        // connection.
        const int r = SSL_read(tlsCorrente, buf, int(n));
        return r > 0 ? r : 0;
    }
    return ::recv(fd, buf, n, 0);
}
}  // namespace

bool TcpServer::readLine(int fd, std::string& line) {
    line.clear();
    char c;
    // Reads one byte at a time so that nothing after the newline is consumed: an HTTP body or the
    // start of a TLS handshake may follow. If the connection ends in the middle of a line, the
    // part received still counts as a line.
    while (true) {
        const ssize_t n = ricevi(fd, &c, 1);
        if (n <= 0) return !line.empty();
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        line += c;
    }
}

bool TcpServer::readExact(int fd, std::string& out, size_t n) {
    out.resize(n);
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ricevi(fd, out.data() + got, n - got);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

void TcpServer::writeAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // A send may take only part of the data, hence the loop. When the client has gone the rest
        // is dropped silently.
        const ssize_t n = tlsCorrente ? SSL_write(tlsCorrente, data.data() + sent, int(data.size() - sent))
                                      : ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// --- HTTP ---------------------------------------------------------------------

HttpServer::HttpServer(Handler h) : TcpServer([this](int fd) { serveHttp(fd); }), handler_(std::move(h)) {}

HttpServer::HttpServer(Handler h, const CertificatiDiProva& c, bool altroNome) : HttpServer(std::move(h)) {
    usaTls(c, altroNome);
}

std::vector<HttpRequest> HttpServer::requests() const {
    std::lock_guard<std::mutex> l(mutex_);
    return requests_;
}

void HttpServer::serveHttp(int fd) {
    ++connessioni_;
    while (true) {
        HttpRequest req;
        std::string line;
        if (!readLine(fd, line)) return;
        // The path lies between the first and the last space: "GET /a HTTP/1.1" has them at 3 and
        // 6, which gives "/a". With a single space it is all that follows.
        const auto s1 = line.find(' '), s2 = line.rfind(' ');
        req.method = line.substr(0, s1);
        req.path = s1 == s2 ? line.substr(s1 + 1) : line.substr(s1 + 1, s2 - s1 - 1);
        while (readLine(fd, line) && !line.empty()) {
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string name = line.substr(0, colon);
            // Names are stored in lower case so that the look-ups below find them however the
            // client wrote them; a repeated header keeps its last value.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            req.headers[name] = value;
        }
        if (auto it = req.headers.find("content-length"); it != req.headers.end())
            if (!readExact(fd, req.body, std::stoul(it->second))) return;
        {
            // Recorded before the handler runs, so a test that has its answer also finds the
            // request.
            std::lock_guard<std::mutex> l(mutex_);
            requests_.push_back(req);
        }
        const HttpResponse r = handler_(req);
        auto it = req.headers.find("connection");
        const bool chiudi = it != req.headers.end() && it->second == "close";
        std::string out = "HTTP/1.1 " + std::to_string(r.status) + " X\r\n";
        for (const auto& [k, v] : r.headers) out += k + ": " + v + "\r\n";
        out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
        if (chiudi) out += "Connection: close\r\n";
        out += "\r\n" + r.body;
        writeAll(fd, out);
        if (chiudi) return;
    }
}

// --- SMTP ---------------------------------------------------------------------

SmtpServer::SmtpServer() : TcpServer([this](int fd) { serveSmtp(fd); }) {}

SmtpServer::SmtpServer(const CertificatiDiProva& c, bool starttls) : SmtpServer() {
    // With starttls the conversation begins in clear and the client asks for TLS; without it the
    // handshake comes before the greeting.
    usaTls(c, false, !starttls);
}

std::vector<SmtpMessage> SmtpServer::messages() const {
    std::lock_guard<std::mutex> l(mutex_);
    return messages_;
}

void SmtpServer::rispostaQuit(const std::string& riga) {
    std::lock_guard<std::mutex> l(mutex_);
    rispostaQuit_ = riga;
}

namespace {
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}
std::string addressOf(const std::string& line) {
    // "MAIL FROM:<x> SIZE=5" gives "x". Without angle brackets, everything after the colon is
    // taken, spaces included.
    const auto a = line.find('<'), b = line.find('>');
    if (a != std::string::npos && b != std::string::npos && b > a) return line.substr(a + 1, b - a - 1);
    const auto colon = line.find(':');
    return colon == std::string::npos ? std::string() : line.substr(colon + 1);
}
}  // namespace

void SmtpServer::serveSmtp(int fd) {
    bool inChiaro = tlsOfferto() && !tls();
    writeAll(fd, "220 localhost ESMTP test\r\n");
    SmtpMessage msg;
    std::string line;
    while (readLine(fd, line)) {
        // Four letters are enough to tell the commands apart, in upper or lower case; STARTTLS
        // therefore appears below as "STAR".
        const std::string cmd = upper(line.substr(0, 4));
        if (cmd == "EHLO") {
            writeAll(fd, std::string("250-localhost\r\n") + (inChiaro ? "250-STARTTLS\r\n" : "") +
                             "250-AUTH PLAIN LOGIN\r\n250-8BITMIME\r\n250 SIZE 10485760\r\n");
        } else if (cmd == "STAR" && inChiaro) {
            writeAll(fd, "220 ready to start TLS\r\n");
            if (!startTls(fd)) return;
            // From here on EHLO no longer offers STARTTLS, and what the client said in clear is
            // forgotten, as SMTP requires.
            inChiaro = false;
            msg = SmtpMessage{};
        } else if (cmd == "HELO") {
            writeAll(fd, "250 localhost\r\n");
        } else if (cmd == "AUTH") {
            const std::string rest = upper(line.size() > 5 ? line.substr(5) : "");
            // Every login is accepted. LOGIN sends user and password on lines of their own, and
            // the password is read only to keep the conversation in step. Otherwise the user is
            // what follows the 11 characters of "AUTH PLAIN ". Both are kept as received, not
            // decoded.
            if (rest.rfind("LOGIN", 0) == 0) {
                writeAll(fd, "334 VXNlcm5hbWU6\r\n");
                readLine(fd, msg.authUser);
                writeAll(fd, "334 UGFzc3dvcmQ6\r\n");
                std::string pw;
                readLine(fd, pw);
            } else {
                msg.authUser = line.size() > 11 ? line.substr(11) : "";
            }
            writeAll(fd, "235 ok\r\n");
        } else if (cmd == "MAIL") {
            msg.from = addressOf(line);
            writeAll(fd, "250 ok\r\n");
        } else if (cmd == "RCPT") {
            msg.to.push_back(addressOf(line));
            writeAll(fd, "250 ok\r\n");
        } else if (cmd == "DATA") {
            writeAll(fd, "354 go on\r\n");
            std::string data;
            // A lone dot ends the message. The client doubles a dot at the start of a line, so one
            // is removed: "..x" becomes ".x".
            while (readLine(fd, line) && line != ".") {
                if (!line.empty() && line[0] == '.') line.erase(0, 1);
                data += line + "\r\n";
            }
            msg.data = data;
            {
                std::lock_guard<std::mutex> l(mutex_);
                messages_.push_back(msg);
            }
            // The login holds for the whole connection, so it passes to the next message, while
            // sender and recipients start empty.
            const std::string user = msg.authUser;
            msg = SmtpMessage{};
            msg.authUser = user;
            writeAll(fd, "250 queued\r\n");
        } else if (cmd == "RSET" || cmd == "NOOP") {
            writeAll(fd, "250 ok\r\n");
        } else if (cmd == "QUIT") {
            std::string risposta;
            {
                std::lock_guard<std::mutex> l(mutex_);
                risposta = rispostaQuit_;
            }
            // With an empty reply the connection closes without an answer to QUIT. The text was
            // copied first so that the mutex is not held while writing.
            if (!risposta.empty()) writeAll(fd, risposta + "\r\n");
            return;
        } else {
            writeAll(fd, "502 not implemented\r\n");
        }
    }
}

}  // namespace loopback
