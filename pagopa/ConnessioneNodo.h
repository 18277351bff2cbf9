#pragma once
// The exchange area of the intermediary node: one connection record and four
// file operations over SFTP (claSFTP) or FTP (claFTP), as the record says. The
// engine object NodoPagoPA owns the record, the remote listing and the two
// clients (each made on first use and kept, so a connection opened for a server
// serves the later operations on it); the window and the unattended run use the
// same object, so both go through one code path.
//
// Every operation copies its text arguments, hands the program's unattended
// flag to the SFTP client (no message box in the unattended run), makes its call
// and copies the client's last error into the record, also after a success. The
// operations show nothing themselves (the clients' own connection messages
// aside): a failure is false plus the record's last error. None is made while
// the entity connection has a transaction open (false, the reason as last error).
//
// Normally the record is SFTP on port 22 with the configured node server and
// account. In the node test mode (per-user setting "DebugPagoPA" of section
// "Options") it is FTP on port 21 with explicit TLS (AUTH TLS) to the test server
// of the per-user settings of section "PagoPA": ServerTest, UtenteTest and
// PasswordTest (stored encrypted with the installation's key); none is built in,
// and without them the test mode refuses to connect. In both, a server written
// "host:port" is reached on that port.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class claFTP;
class claPagoPaCfg;
class claSFTP;

struct ConnessioneNodo {
    bool flSFTP = true;  // true: claSFTP; false: claFTP
    QString Server;
    QString User;
    QString Password;    // with SFTP and a private key, the key's pass phrase
    QString PrivateKey;  // SFTP private key in OpenSSH form (empty: login by password)
    qint32 Porta = 22;
    QString UltimoErrore;
};

class NodoPagoPA {
  public:
    NodoPagoPA();
    ~NodoPagoPA();
    NodoPagoPA(const NodoPagoPA&) = delete;
    NodoPagoPA& operator=(const NodoPagoPA&) = delete;

    ConnessioneNodo Connessione;
    // The names found by the latest listing, as the client left them (read it
    // only after a successful NodoFindFiles).
    QStringList ElencoFileNodo;
    // The names the latest listing left out: not a file's own name (a folder in
    // it, "." or ".."), so that none leads out of a local folder.
    QStringList NomiRifiutati;

    // The node test mode of this user.
    static bool ModoTest();

    // Fills the record from the configuration (or, in the test mode, from the
    // test server's settings). False, with the reason as last error, when the
    // test mode has no test server or account.
    bool CaricaParametri(const claPagoPaCfg& cfg);

    bool NodoFindFiles(const QString& Cartella);
    // Whether the folder exists on the FTP test server (it becomes the current
    // one); over SFTP the folder is not checked (true).
    bool NodoCheckDir(const QString& Cartella);
    bool NodoDownloadFile(const QString& FileRemoto, const QString& FileLocale);
    bool NodoUploadFile(const QString& FileLocale, const QString& FileRemoto);
    bool NodoDeleteFile(const QString& FileRemoto);

    // Closes the SFTP connection at the end of an exchange cycle.
    void Chiudi();

  private:
    bool ammessa(const char* operazione);
    // The operation over the client the record names; its last error copied.
    bool esegui(const char* operazione, const std::function<bool(claSFTP&, const ConnessioneNodo&)>& s,
                const std::function<bool(claFTP&, const ConnessioneNodo&)>& f);
    claSFTP& sftp();
    claFTP& ftp();
    std::unique_ptr<claSFTP> sftp_;
    std::unique_ptr<claFTP> ftp_;
};
