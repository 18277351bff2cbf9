#include "common/testing/LoopbackServers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace loopback {

TcpServer::TcpServer(std::function<void(int)> handler) : handler_(std::move(handler)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) throw std::runtime_error("socket");
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0)
        throw std::runtime_error("bind/listen");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { loop(); });
}

TcpServer::~TcpServer() {
    stop();
}

void TcpServer::stop() {
    if (!running_.exchange(false)) return;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
}

void TcpServer::loop() {
    while (running_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        try {
            handler_(fd);
        } catch (...) {
        }
        ::close(fd);
    }
}

bool TcpServer::readLine(int fd, std::string& line) {
    line.clear();
    char c;
    while (true) {
        const ssize_t n = ::recv(fd, &c, 1, 0);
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
        const ssize_t r = ::recv(fd, out.data() + got, n - got, 0);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

void TcpServer::writeAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// --- HTTP ---------------------------------------------------------------------

HttpServer::HttpServer(Handler h) : TcpServer([this](int fd) { serve(fd); }), handler_(std::move(h)) {}

std::vector<HttpRequest> HttpServer::requests() const {
    std::lock_guard<std::mutex> l(mutex_);
    return requests_;
}

void HttpServer::serve(int fd) {
    HttpRequest req;
    std::string line;
    if (!readLine(fd, line)) return;
    const auto s1 = line.find(' '), s2 = line.rfind(' ');
    req.method = line.substr(0, s1);
    req.path = s1 == s2 ? line.substr(s1 + 1) : line.substr(s1 + 1, s2 - s1 - 1);
    while (readLine(fd, line) && !line.empty()) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        req.headers[name] = value;
    }
    if (auto it = req.headers.find("content-length"); it != req.headers.end())
        readExact(fd, req.body, std::stoul(it->second));
    {
        std::lock_guard<std::mutex> l(mutex_);
        requests_.push_back(req);
    }
    const HttpResponse r = handler_(req);
    std::string out = "HTTP/1.1 " + std::to_string(r.status) + " X\r\n";
    for (const auto& [k, v] : r.headers) out += k + ": " + v + "\r\n";
    out += "Content-Length: " + std::to_string(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body;
    writeAll(fd, out);
}

// --- SMTP ---------------------------------------------------------------------

SmtpServer::SmtpServer() : TcpServer([this](int fd) { serve(fd); }) {}

std::vector<SmtpMessage> SmtpServer::messages() const {
    std::lock_guard<std::mutex> l(mutex_);
    return messages_;
}

namespace {
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}
std::string addressOf(const std::string& line) {
    const auto a = line.find('<'), b = line.find('>');
    if (a != std::string::npos && b != std::string::npos && b > a) return line.substr(a + 1, b - a - 1);
    const auto colon = line.find(':');
    return colon == std::string::npos ? std::string() : line.substr(colon + 1);
}
}  // namespace

void SmtpServer::serve(int fd) {
    writeAll(fd, "220 localhost ESMTP test\r\n");
    SmtpMessage msg;
    std::string line;
    while (readLine(fd, line)) {
        const std::string cmd = upper(line.substr(0, 4));
        if (cmd == "EHLO") {
            writeAll(fd, "250-localhost\r\n250-AUTH PLAIN LOGIN\r\n250-8BITMIME\r\n250 SIZE 10485760\r\n");
        } else if (cmd == "HELO") {
            writeAll(fd, "250 localhost\r\n");
        } else if (cmd == "AUTH") {
            const std::string rest = upper(line.size() > 5 ? line.substr(5) : "");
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
            while (readLine(fd, line) && line != ".") {
                if (!line.empty() && line[0] == '.') line.erase(0, 1);
                data += line + "\r\n";
            }
            msg.data = data;
            {
                std::lock_guard<std::mutex> l(mutex_);
                messages_.push_back(msg);
            }
            const std::string user = msg.authUser;
            msg = SmtpMessage{};
            msg.authUser = user;
            writeAll(fd, "250 queued\r\n");
        } else if (cmd == "RSET" || cmd == "NOOP") {
            writeAll(fd, "250 ok\r\n");
        } else if (cmd == "QUIT") {
            writeAll(fd, "221 bye\r\n");
            return;
        } else {
            writeAll(fd, "502 not implemented\r\n");
        }
    }
}

}  // namespace loopback
