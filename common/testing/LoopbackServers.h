#pragma once
// Small servers on 127.0.0.1 for testing the program's clients. Each listens on
// a free port chosen by the system, serves connections on its own thread and
// stops when destroyed.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

class TcpServer {
  public:
    // handler serves one accepted connection (a connected socket descriptor).
    explicit TcpServer(std::function<void(int fd)> handler);
    virtual ~TcpServer();
    int port() const { return port_; }
    void stop();

  protected:
    static bool readLine(int fd, std::string& line);  // without the CRLF; false at end
    static bool readExact(int fd, std::string& out, size_t n);
    static void writeAll(int fd, const std::string& data);

  private:
    void loop();
    std::function<void(int)> handler_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> running_{true};
    std::thread thread_;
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

class HttpServer : public TcpServer {
  public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    explicit HttpServer(Handler h);
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port()); }
    std::vector<HttpRequest> requests() const;

  private:
    void serve(int fd);
    Handler handler_;
    mutable std::mutex mutex_;
    std::vector<HttpRequest> requests_;
};

struct SmtpMessage {
    std::string from;
    std::vector<std::string> to;
    std::string data;
    std::string authUser;
};

// Accepts EHLO/HELO, AUTH PLAIN and LOGIN (any credentials, recorded), MAIL,
// RCPT, DATA, RSET, NOOP and QUIT. No TLS.
class SmtpServer : public TcpServer {
  public:
    SmtpServer();
    std::vector<SmtpMessage> messages() const;

  private:
    void serve(int fd);
    mutable std::mutex mutex_;
    std::vector<SmtpMessage> messages_;
};

}  // namespace loopback
