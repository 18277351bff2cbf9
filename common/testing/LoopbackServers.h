#pragma once
// Small servers on 127.0.0.1 for testing the program's clients. Each listens on
// a free port chosen by the system, serves each connection on a thread of its
// own and stops when destroyed. A server can speak TLS with certificates that a
// test CA made for the test signs (CertificatiDiProva).

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

// A test CA and two server certificates it signs, made with OpenSSL in a folder
// of their own (removed with the object): one for "localhost" and 127.0.0.1, one
// for another name. PEM files.
class CertificatiDiProva {
  public:
    CertificatiDiProva();
    ~CertificatiDiProva();
    CertificatiDiProva(const CertificatiDiProva&) = delete;
    CertificatiDiProva& operator=(const CertificatiDiProva&) = delete;
    const std::string& cartella() const { return cartella_; }
    std::string fileCA() const { return cartella_ + "/ca.pem"; }
    // The server's certificate and key: for this machine, or for "altro.invalid".
    std::string fileCertificato(bool altroNome = false) const;
    std::string fileChiave(bool altroNome = false) const;

  private:
    std::string cartella_;
};

class TcpServer {
  public:
    // handler serves one accepted connection (a connected socket descriptor).
    explicit TcpServer(std::function<void(int fd)> handler);
    virtual ~TcpServer();
    int port() const { return port_; }
    void stop();
    // From now on connections speak TLS with this certificate: at once
    // (implicito) or when the protocol starts it (startTls).
    void usaTls(const CertificatiDiProva& c, bool altroNome = false, bool implicito = true);
    bool tls() const { return ctx_ != nullptr && implicito_; }

  protected:
    // Reads and writes go through TLS once it is on for the connection.
    static bool readLine(int fd, std::string& line);  // without the CRLF; false at end
    static bool readExact(int fd, std::string& out, size_t n);
    static void writeAll(int fd, const std::string& data);
    // Starts TLS on the connection served by this thread; false when the
    // handshake fails.
    bool startTls(int fd);
    bool tlsOfferto() const { return ctx_ != nullptr; }
    // The TLS context (SSL_CTX*) of the server's certificate, for channels a
    // protocol opens beside its connection; null without TLS.
    void* contestoTls() const { return ctx_; }
    // False once the server is stopping: long-lived connections end.
    bool attivo() const { return running_.load(); }

  private:
    void loop();
    void serve(int fd);
    std::function<void(int)> handler_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> running_{true};
    std::thread thread_;
    std::mutex connMutex_;
    std::vector<std::thread> workers_;
    std::vector<int> openFds_;
    void* ctx_ = nullptr;  // SSL_CTX
    bool implicito_ = true;
};

struct HttpRequest {
    std::string method, path, body;
    std::map<std::string, std::string> headers;  // names lower-cased
};
struct HttpResponse {
    int status = 200;
    std::string body;
    std::map<std::string, std::string> headers;
};

// Serves requests one after the other on each connection (kept open unless the
// client asks to close it).
class HttpServer : public TcpServer {
  public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    explicit HttpServer(Handler h);
    // With certificates: HTTPS (the certificate for another name when altroNome).
    HttpServer(Handler h, const CertificatiDiProva& c, bool altroNome = false);
    std::string url() const {
        return std::string(tls() ? "https" : "http") + "://127.0.0.1:" + std::to_string(port());
    }
    // The same server by the name of this machine, which its certificate carries.
    std::string urlLocalhost() const {
        return std::string(tls() ? "https" : "http") + "://localhost:" + std::to_string(port());
    }
    // Connections accepted so far.
    int connessioni() const { return connessioni_.load(); }
    std::vector<HttpRequest> requests() const;

  private:
    void serveHttp(int fd);
    Handler handler_;
    mutable std::mutex mutex_;
    std::vector<HttpRequest> requests_;
    std::atomic<int> connessioni_{0};
};

struct SmtpMessage {
    std::string from;
    std::vector<std::string> to;
    std::string data;
    std::string authUser;
};

// Accepts EHLO/HELO, AUTH PLAIN and LOGIN (any credentials, recorded), MAIL,
// RCPT, DATA, RSET, NOOP and QUIT. With certificates: implicit TLS, or STARTTLS
// offered in the EHLO answer (starttls).
class SmtpServer : public TcpServer {
  public:
    SmtpServer();
    SmtpServer(const CertificatiDiProva& c, bool starttls);
    std::vector<SmtpMessage> messages() const;
    // The answer to QUIT, to inject a bad close: a reply line (without CR LF),
    // or an empty text to drop the connection without one. "221 bye" by default.
    void rispostaQuit(const std::string& riga);

  private:
    void serveSmtp(int fd);
    mutable std::mutex mutex_;
    std::vector<SmtpMessage> messages_;
    std::string rispostaQuit_ = "221 bye";
};

}  // namespace loopback
