#pragma once
// An SSH peer on loopback for the failure cases of the program's SFTP client:
// the SSH side is libssh's server, with a host key made by the test, password
// login and public-key login with one authorised key; the SFTP subsystem is the
// distribution's sftp-server working in a scratch folder, behind a packet relay
// that can drop the session at the first file data sent, or answer the close of
// a written file with a failure. It counts logins and authentication requests.

#include "common/testing/LoopbackServers.h"

#include <atomic>
#include <map>
#include <string>

namespace loopback {

class SshServer : public TcpServer {
  public:
    // A hostile server's ways, fixed for the peer's life: folder listings name
    // each file of `rinomina` as its value instead (such as a name with a folder
    // in it); with `radice`, absolute paths of the client's requests are taken
    // under the scratch folder, as on a server that shows each account its own root.
    struct Ostile {
        std::map<std::string, std::string> rinomina;
        bool radice = false;
    };
    // chiavePubblicaAutorizzata: "type base64" of the key allowed to log in
    // (empty: none).
    SshServer(std::string utente, std::string password, std::string chiavePubblicaAutorizzata = {});
    SshServer(std::string utente, std::string password, std::string chiavePubblicaAutorizzata, Ostile ostile);
    ~SshServer() override;
    // False when the peer could not be set up (libssh or sftp-server missing).
    bool pronto() const { return pronto_; }
    const std::string& errore() const { return errore_; }
    // The scratch folder the SFTP session works in (removed with the object).
    const std::string& cartella() const { return cartella_; }
    // "type base64" of the host key.
    std::string chiaveHost() const { return chiaveHost_; }
    int accessi() const { return accessi_.load(); }
    int richiesteAutenticazione() const { return richieste_.load(); }
    // The next file data sent ends the session instead (once).
    void cadiAlProssimoDato() { cadi_ = true; }
    // The close of a file written in the session is answered with a failure.
    void fallisciChiusura(bool si) { fallisciChiusura_ = si; }

  private:
    void serviSsh(int fd);
    std::string utente_, password_, autorizzata_;
    std::string cartella_, chiaveHost_, errore_;
    void* bind_ = nullptr;  // ssh_bind
    bool pronto_ = false;
    std::atomic<int> accessi_{0};
    std::atomic<int> richieste_{0};
    std::atomic<bool> cadi_{false};
    std::atomic<bool> fallisciChiusura_{false};
    const Ostile ostile_;
};

}  // namespace loopback
