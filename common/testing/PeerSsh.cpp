/*
 * Serves SFTP over SSH on a loopback connection, leaving the file work to OpenSSH's sftp-server in
 * a child process and altering chosen packets on the way. The constructor prepares a temporary
 * folder and a host key; serviSsh then takes each connection through key exchange, login, channel
 * and subsystem request before relaying between the channel and two pipes. The relay cuts both
 * byte streams into whole packets, which lets it rewrite paths and listed names, fail a close or
 * drop the session. Members hold the settings and counters that the connections share, so the
 * destructor stops the connections before it releases anything.
 */
#include "common/testing/PeerSsh.h"

#include <fcntl.h>
#include <libssh/libssh.h>
#include <libssh/server.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;

namespace loopback {

namespace {

const char* const kServerSftp = "/usr/lib/openssh/sftp-server";

// Big-endian, as SFTP sends its numbers: bytes 00 00 01 02 give 258. The cast to uint8_t keeps
// bytes of 0x80 and above from being sign-extended. The caller must have checked that four bytes
// are there.
uint32_t u32(const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

// The inverse of u32: 258 appends 00 00 01 02.
void put32(std::string& b, uint32_t v) {
    b += char(v >> 24);
    b += char(v >> 16);
    b += char(v >> 8);
    b += char(v);
}

// The next whole SFTP packet (length prefix included) taken from the buffer.
bool prossimo(std::string& buf, std::string& pacchetto) {
    // Waits for the length and the type byte. On false the buffer is untouched, so the caller can
    // append more bytes and ask again.
    if (buf.size() < 5) return false;
    // The length field does not count its own four bytes: a length of 5 takes 9 bytes from the
    // buffer.
    const size_t n = u32(buf, 0) + 4;
    if (buf.size() < n) return false;
    pacchetto = buf.substr(0, n);
    buf.erase(0, n);
    return true;
}

// The handle string of a CLOSE or WRITE packet: after length, type and id.
std::string handle(const std::string& p) {
    // Length (4), type (1) and id (4) put the handle's own length at offset 9 and its bytes at 13.
    // A packet too short for them gives an empty handle.
    if (p.size() < 13) return {};
    const uint32_t n = u32(p, 9);
    return p.size() < 13 + n ? std::string() : p.substr(13, n);
}

// A NAME answer (type 104) with each file name of the map written as its
// value; any other packet, or one that does not parse, as it was.
std::string rinominato(const std::string& p, const std::map<std::string, std::string>& nomi) {
    if (nomi.empty() || p.size() < 13 || uint8_t(p[4]) != 104) return p;
    std::string corpo = p.substr(4, 9);  // type, id, count
    const uint32_t quanti = u32(p, 9);
    size_t at = 13;
    // Reads a length-prefixed string at `at` and moves past it; on false `at` has not moved.
    auto stringa = [&](std::string& out) {
        if (at + 4 > p.size()) return false;
        const uint32_t n = u32(p, at);
        if (at + 4 + n > p.size()) return false;
        out = p.substr(at + 4, n);
        at += 4 + n;
        return true;
    };
    for (uint32_t i = 0; i < quanti; ++i) {
        std::string nome, lungo;
        if (!stringa(nome) || !stringa(lungo) || at + 4 > p.size()) return p;
        const size_t inizio = at;
        // The attributes have no length of their own, so the flags tell how far to skip: with the
        // low four bits set they take 4 + 8 + 8 + 4 + 8 = 32 bytes. They are copied unchanged from
        // `inizio` below.
        const uint32_t flag = u32(p, at);
        at += 4;
        if (flag & 0x1) at += 8;
        if (flag & 0x2) at += 8;
        if (flag & 0x4) at += 4;
        if (flag & 0x8) at += 8;
        if (flag & 0x80000000u) {
            if (at + 4 > p.size()) return p;
            const uint32_t estese = u32(p, at);
            at += 4;
            std::string x;
            // An extended attribute is a pair of strings, name and value, hence twice the count.
            for (uint32_t e = 0; e < 2 * estese; ++e)
                if (!stringa(x)) return p;
        }
        if (at > p.size()) return p;
        // Only the file name is replaced, on an exact match; the long listing line keeps the old
        // one.
        if (const auto n = nomi.find(nome); n != nomi.end()) nome = n->second;
        put32(corpo, uint32_t(nome.size()));
        corpo += nome;
        put32(corpo, uint32_t(lungo.size()));
        corpo += lungo;
        corpo += p.substr(inizio, at - inizio);
    }
    corpo += p.substr(at);
    std::string pacchetto;
    // The length is computed anew because names may grow or shrink: "a" written as "../b" adds
    // three bytes.
    put32(pacchetto, uint32_t(corpo.size()));
    return pacchetto + corpo;
}

// A request whose paths (the first one, and a rename's second) are absolute,
// with the folder put before them; any other packet as it was.
std::string sottoRadice(const std::string& p, const std::string& radice) {
    if (p.size() < 13) return p;
    const uint8_t t = uint8_t(p[4]);
    // Requests of these types carry a path right after the id, which is where the parsing below
    // starts.
    static const std::set<uint8_t> conPercorso = {3, 7, 11, 13, 14, 15, 16, 17, 18};
    if (!conPercorso.count(t)) return p;
    std::string corpo = p.substr(4, 5);  // type, id
    size_t at = 9;
    for (int i = 0; i < (t == 18 ? 2 : 1); ++i) {
        if (at + 4 > p.size()) return p;
        const uint32_t n = u32(p, at);
        if (at + 4 + n > p.size()) return p;
        std::string percorso = p.substr(at + 4, n);
        at += 4 + n;
        // With the folder "/tmp/x", "/a.txt" becomes "/tmp/x/a.txt". A relative path stays as it
        // is, since the child already starts in the server's folder.
        if (!percorso.empty() && percorso[0] == '/') percorso = radice + percorso;
        put32(corpo, uint32_t(percorso.size()));
        corpo += percorso;
    }
    // Whatever follows the paths, such as open flags and attributes, goes on unchanged.
    corpo += p.substr(at);
    std::string pacchetto;
    put32(pacchetto, uint32_t(corpo.size()));
    return pacchetto + corpo;
}

// A write to a pipe may take fewer bytes than asked, so it repeats until all are gone; false means
// the child can no longer be written to.
bool scriviTutto(int fd, const std::string& d) {
    size_t fatti = 0;
    while (fatti < d.size()) {
        const ssize_t n = ::write(fd, d.data() + fatti, d.size() - fatti);
        if (n <= 0) return false;
        fatti += size_t(n);
    }
    return true;
}

// The same for the channel, where libssh may also accept just part of the data.
bool scriviCanale(ssh_channel c, const std::string& d) {
    size_t fatti = 0;
    while (fatti < d.size()) {
        const int n = ssh_channel_write(c, d.data() + fatti, uint32_t(d.size() - fatti));
        if (n <= 0) return false;
        fatti += size_t(n);
    }
    return true;
}

}  // namespace

SshServer::SshServer(std::string utente, std::string password, std::string chiavePubblicaAutorizzata)
    : SshServer(std::move(utente), std::move(password), std::move(chiavePubblicaAutorizzata), Ostile()) {}

SshServer::SshServer(std::string utente, std::string password, std::string chiavePubblicaAutorizzata,
                     Ostile ostile)
    : TcpServer([this](int fd) { serviSsh(fd); }),
      utente_(std::move(utente)),
      password_(std::move(password)),
      autorizzata_(std::move(chiavePubblicaAutorizzata)),
      ostile_(std::move(ostile)) {
    std::string modello = (fs::temp_directory_path() / "sorvane-sftp-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, which is why it needs a modifiable
    // string.
    if (!::mkdtemp(modello.data())) throw std::runtime_error("cartella del server SFTP");
    cartella_ = modello;
    if (!fs::exists(kServerSftp)) {
        // A missing program does not throw: `pronto_` stays false, `errore_` says why, and
        // serviSsh returns at once for its connections.
        errore_ = kServerSftp;
        errore_ += " mancante (openssh-sftp-server)";
        return;
    }
    ssh_key chiave = nullptr;
    if (ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &chiave) != SSH_OK) {
        errore_ = "chiave dell'host non generata";
        return;
    }
    char* b64 = nullptr;
    ssh_pki_export_pubkey_base64(chiave, &b64);
    // The public key in the "type base64" form of OpenSSH key files, made from a key that is new
    // for each server object.
    chiaveHost_ = std::string("ssh-ed25519 ") + (b64 ? b64 : "");
    ssh_string_free_char(b64);
    ssh_bind b = ssh_bind_new();
    // The bind keeps the imported key and frees it in ssh_bind_free, so the key is not freed here.
    ssh_bind_options_set(b, SSH_BIND_OPTIONS_IMPORT_KEY, chiave);
    bind_ = b;
    // Set last, once the bind that serviSsh needs is complete.
    pronto_ = true;
}

SshServer::~SshServer() {
    // Comes first because running connections use `bind_` and the folder; the base destructor
    // would run only after this class's members are gone.
    stop();
    if (bind_) ssh_bind_free(static_cast<ssh_bind>(bind_));
    std::error_code ec;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(cartella_, ec);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

void SshServer::serviSsh(int fd) {
    if (!pronto_) return;
    ssh_session s = ssh_new();
    // The session owns a copy of the descriptor; the server closes its own.
    if (ssh_bind_accept_fd(static_cast<ssh_bind>(bind_), s, ::dup(fd)) != SSH_OK ||
        ssh_handle_key_exchange(s) != SSH_OK) {
        ssh_free(s);
        return;
    }
    ssh_set_auth_methods(s, SSH_AUTH_METHOD_PASSWORD | SSH_AUTH_METHOD_PUBLICKEY);
    ssh_key autorizzata = nullptr;
    // Takes type and base64 text from a public key line and drops a trailing comment: "ssh-ed25519
    // AAAA note" gives "ssh-ed25519" and "AAAA". If the import fails the key stays null and no
    // public key is accepted.
    if (!autorizzata_.empty()) {
        const auto sp = autorizzata_.find(' ');
        const std::string tipo = autorizzata_.substr(0, sp);
        std::string b64 = autorizzata_.substr(sp + 1);
        b64 = b64.substr(0, b64.find(' '));
        ssh_pki_import_pubkey_base64(b64.c_str(), ssh_key_type_from_name(tipo.c_str()), &autorizzata);
    }
    ssh_channel canale = nullptr;
    bool autenticato = false, sftp = false;
    // Answers one message at a time until the SFTP subsystem is granted; a null message means that
    // the session has ended.
    while (!sftp) {
        ssh_message m = ssh_message_get(s);
        if (!m) break;
        const int tipo = ssh_message_type(m), sotto = ssh_message_subtype(m);
        const char* u = tipo == SSH_REQUEST_AUTH ? ssh_message_auth_user(m) : nullptr;
        const bool utenteOk = u && utente_ == u;
        if (tipo == SSH_REQUEST_AUTH && sotto == SSH_AUTH_METHOD_PASSWORD) {
            // Counts attempts, refused ones too, while `accessi_` counts successes. A public key
            // login that asks first and then signs adds two here and one there.
            ++richieste_;
            const char* pw = ssh_message_auth_password(m);
            if (utenteOk && pw && password_ == pw) {
                autenticato = true;
                ++accessi_;
                ssh_message_auth_reply_success(m, 0);
            } else {
                ssh_message_reply_default(m);
            }
        } else if (tipo == SSH_REQUEST_AUTH && sotto == SSH_AUTH_METHOD_PUBLICKEY) {
            ++richieste_;
            ssh_key k = ssh_message_auth_pubkey(m);
            const bool nota =
                utenteOk && autorizzata && k && ssh_key_cmp(k, autorizzata, SSH_KEY_CMP_PUBLIC) == 0;
            const auto stato = ssh_message_auth_publickey_state(m);
            // In this state the client merely asks whether the key would do and has signed
            // nothing, so the answer must not log it in. VALID below means that libssh has
            // verified the signature.
            if (nota && stato == SSH_PUBLICKEY_STATE_NONE) {
                ssh_message_auth_reply_pk_ok_simple(m);
            } else if (nota && stato == SSH_PUBLICKEY_STATE_VALID) {
                autenticato = true;
                ++accessi_;
                ssh_message_auth_reply_success(m, 0);
            } else {
                ssh_message_reply_default(m);
            }
        } else if (tipo == SSH_REQUEST_CHANNEL_OPEN && sotto == SSH_CHANNEL_SESSION && autenticato &&
                   !canale) {
            // Granted only after login and once per connection; a second channel request gets the
            // default refusal.
            canale = ssh_message_channel_request_open_reply_accept(m);
        } else if (tipo == SSH_REQUEST_CHANNEL && sotto == SSH_CHANNEL_REQUEST_SUBSYSTEM && canale &&
                   std::strcmp(ssh_message_channel_request_subsystem(m), "sftp") == 0) {
            ssh_message_channel_request_reply_success(m);
            sftp = true;
        } else {
            ssh_message_reply_default(m);
        }
        ssh_message_free(m);
    }
    if (autorizzata) ssh_key_free(autorizzata);

    if (sftp) {
        int verso[2], ritorno[2];
        // Close-on-exec keeps these ends out of children started by other connections, which would
        // otherwise hold the pipes open. The dup2 actions below give this child its two ends as
        // standard input and output, without that flag.
        if (::pipe2(verso, O_CLOEXEC) == 0 && ::pipe2(ritorno, O_CLOEXEC) == 0) {
            posix_spawn_file_actions_t azioni;
            posix_spawn_file_actions_init(&azioni);
            posix_spawn_file_actions_adddup2(&azioni, verso[0], 0);
            posix_spawn_file_actions_adddup2(&azioni, ritorno[1], 1);
            std::string dir = cartella_;
            char* argv[] = {const_cast<char*>(kServerSftp), const_cast<char*>("-d"), dir.data(), nullptr};
            pid_t pid = -1;
            const int r = posix_spawn(&pid, kServerSftp, &azioni, nullptr, argv, environ);
            // The parent then closes the child's ends; if it kept ritorno[1], reading would not
            // report the end once the child exits.
            posix_spawn_file_actions_destroy(&azioni);
            ::close(verso[0]);
            ::close(ritorno[1]);
            if (r == 0) {
                ::fcntl(ritorno[0], F_SETFL, ::fcntl(ritorno[0], F_GETFL) | O_NONBLOCK);
                // Bytes not yet forming a whole packet stay in these buffers from one round to the
                // next.
                std::string daClient, daServer, p;
                // Handles that have seen a WRITE, so that the forced close failure spares files
                // that were just read.
                std::set<std::string> scritti;
                std::vector<char> buf(1 << 16);
                bool fine = false;
                while (!fine && attivo()) {
                    // The result is not looked at: both sides are tried in each round without
                    // blocking. The 20 ms limit matters because libssh may already hold data that
                    // the socket no longer signals, and because attivo() has to be checked again.
                    pollfd pf[2] = {{ssh_get_fd(s), POLLIN, 0}, {ritorno[0], POLLIN, 0}};
                    ::poll(pf, 2, 20);
                    const int n = ssh_channel_read_nonblocking(canale, buf.data(), uint32_t(buf.size()), 0);
                    if (n == SSH_ERROR) break;
                    if (n > 0) daClient.append(buf.data(), size_t(n));
                    while (prossimo(daClient, p)) {
                        const uint8_t t = uint8_t(p[4]);
                        if (t == 6) scritti.insert(handle(p));
                        if (t == 4 && fallisciChiusura_ && scritti.count(handle(p))) {
                            // Builds a STATUS answer in place of the child's, which never receives
                            // this CLOSE. The length prefix comes to 38: type 1, id 4, code 4,
                            // message length 4, text 21 and an empty language tag 4.
                            std::string stato;
                            stato += char(101);
                            stato += p.substr(5, 4);  // the request's id
                            put32(stato, 4);          // failure
                            const std::string msg = "chiusura non riuscita";
                            put32(stato, uint32_t(msg.size()));
                            stato += msg;
                            put32(stato, 0);
                            std::string pacchetto;
                            put32(pacchetto, uint32_t(stato.size()));
                            scriviCanale(canale, pacchetto + stato);
                            continue;
                        }
                        if (!scriviTutto(verso[1], ostile_.radice ? sottoRadice(p, cartella_) : p))
                            fine = true;
                    }
                    const ssize_t letti = ::read(ritorno[0], buf.data(), buf.size());
                    // Zero means the child has closed its output; a negative result usually means
                    // that nothing is waiting yet, and the loop goes on.
                    if (letti == 0) break;
                    if (letti > 0) daServer.append(buf.data(), size_t(letti));
                    while (!fine && prossimo(daServer, p)) {
                        // Type 103 carries file data, so the cut falls in the middle of a
                        // download. The exchange clears the flag as it reads it: one request to
                        // drop cuts one connection, and a retry gets through.
                        if (uint8_t(p[4]) == 103 && cadi_.exchange(false)) {
                            // The session drops: the connection is cut under the client.
                            ::shutdown(ssh_get_fd(s), SHUT_RDWR);
                            fine = true;
                            break;
                        }
                        if (!scriviCanale(canale, rinominato(p, ostile_.rinomina))) fine = true;
                    }
                    if (ssh_channel_is_eof(canale) || ssh_channel_is_closed(canale)) break;
                }
                ::close(verso[1]);
                ::close(ritorno[0]);
                ::kill(pid, SIGTERM);
                ::waitpid(pid, nullptr, 0);
            } else {
                ::close(verso[1]);
                ::close(ritorno[0]);
            }
        }
    }
    // The channel belongs to the session, so it is freed before the session is.
    if (canale) ssh_channel_free(canale);
    ssh_disconnect(s);
    ssh_free(s);
}

#pragma GCC diagnostic pop

}  // namespace loopback
