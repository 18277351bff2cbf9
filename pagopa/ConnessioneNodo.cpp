/*
 * Carries out file operations on a remote server over SFTP or FTP behind one set of calls.
 * CaricaParametri has to come first, because it fills Connessione and ammessa refuses a record
 * without a server. Each file operation hands esegui two lambdas, one per client; esegui asks
 * ammessa, picks the client by flSFTP, runs the matching lambda and stores that client's error
 * text in Connessione. The clients are kept between calls, while Chiudi drops their connections.
 */
#include "pagopa/ConnessioneNodo.h"

#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/security/Segreti.h"
#include "comms/claFTP.h"
#include "comms/claSFTP.h"
#include "pagopa/ClienteNodo.h"
#include "pagopa/claPagoPaCfg.h"

using namespace Qt::StringLiterals;

// Defined here, where claSFTP and claFTP are complete types: the header only declares them, and a
// unique_ptr cannot delete an incomplete type.
NodoPagoPA::NodoPagoPA() = default;
NodoPagoPA::~NodoPagoPA() = default;

namespace {

// A server written "host:port" listens on a port of its own.
void portaDelServer(ConnessioneNodo& c) {
    // With "host:2222" the colon is at 4, so Porta becomes 2222 and Server "host". A text with no
    // colon, a leading one or several, as in an IPv6 address, stays whole and keeps the port
    // already set.
    const qsizetype duePunti = c.Server.lastIndexOf(u':');
    if (duePunti <= 0 || c.Server.count(u':') != 1) return;
    bool ok = false;
    const int porta = c.Server.mid(duePunti + 1).toInt(&ok);
    if (!ok || porta <= 0 || porta > 65535) return;
    c.Porta = porta;
    c.Server = c.Server.left(duePunti);
}

}  // namespace

bool NodoPagoPA::ModoTest() {
    return Impostazioni::leggi(u"Options"_s, u"DebugPagoPA"_s).toBool();
}

bool NodoPagoPA::CaricaParametri(const claPagoPaCfg& cfg) {
    // Starting from an empty record keeps a password, key or error text of an earlier load,
    // perhaps of the other mode, out of this one.
    Connessione = ConnessioneNodo{};
    if (!ModoTest()) {
        Connessione.flSFTP = true;
        Connessione.Server = cfg.PagoPaFtpServer;
        Connessione.User = cfg.PagoPaFtpUser;
        Connessione.Password = cfg.PagoPaFtpPassword;
        Connessione.PrivateKey = cfg.PagoPaSFtpKey;
        Connessione.Porta = 22;
        // Has to follow the default port, which it replaces only when the server text holds a
        // number from 1 to 65535.
        portaDelServer(Connessione);
        return true;
    }
    // The test server is reached by FTP over explicit TLS, with an account that
    // only the installation's settings hold.
    Connessione.flSFTP = false;
    Connessione.Porta = 21;
    Connessione.Server = Impostazioni::leggi(u"PagoPA"_s, u"ServerTest"_s).toString().trimmed();
    Connessione.User = Impostazioni::leggi(u"PagoPA"_s, u"UtenteTest"_s).toString().trimmed();
    const QString memorizzata = Impostazioni::leggi(u"PagoPA"_s, u"PasswordTest"_s).toString();
    if (Connessione.Server.isEmpty() || Connessione.User.isEmpty()) {
        Connessione.UltimoErrore =
            u"Server di prova del nodo PagoPA non impostato (PagoPA/ServerTest, PagoPA/UtenteTest)"_s;
        return false;
    }
    const Segreti::Lettura l = Segreti::DecifraInstallazione(memorizzata);
    // Any outcome but Letto refuses the load; Password is still empty then, because the record was
    // reset above.
    if (l.esito != Segreti::Esito::Letto) {
        Connessione.UltimoErrore = Segreti::Messaggio(l, u"PagoPA/PasswordTest"_s);
        return false;
    }
    Connessione.Password = l.testo;
    portaDelServer(Connessione);
    return true;
}

// The gate before any client is made or called. The transaction check reports by throwing
// ErroreNodo, turned here into false plus the error text; an exception of another type goes on to
// the caller.
bool NodoPagoPA::ammessa(const char* operazione) {
    try {
        ClienteNodo::ControllaNessunaTransazione(QString::fromLatin1(operazione));
    } catch (const ErroreNodo& e) {
        Connessione.UltimoErrore = e.testo();
        return false;
    }
    if (Connessione.Server.isEmpty()) {
        Connessione.UltimoErrore = u"Parametri di connessione al nodo PagoPA non caricati"_s;
        return false;
    }
    return true;
}

claSFTP& NodoPagoPA::sftp() {
    if (!sftp_) sftp_ = std::make_unique<claSFTP>();
    // In the unattended run the SFTP client shows no message box.
    sftp_->flAggiornamentiAutomatici = Globale::Run().FlAutomatici;
    return *sftp_;
}

claFTP& NodoPagoPA::ftp() {
    if (!ftp_) ftp_ = std::make_unique<claFTP>();
    // FTP serves only the test server, and never in clear.
    ftp_->flTls = true;
    return *ftp_;
}

bool NodoPagoPA::esegui(const char* operazione,
                        const std::function<bool(claSFTP&, const ConnessioneNodo&)>& s,
                        const std::function<bool(claFTP&, const ConnessioneNodo&)>& f) {
    if (!ammessa(operazione)) return false;
    // The lambdas get this copy, so the values of a running call stay the same even if Connessione
    // is filled again meanwhile; only the error text is written back.
    const ConnessioneNodo c = Connessione;
    if (c.flSFTP) {
        claSFTP& client = sftp();
        // The client keeps an earlier failure's text; the record holds this call's.
        client.UltimoErrore.clear();
        const bool ok = s(client, c);
        Connessione.UltimoErrore = client.UltimoErrore;
        return ok;
    }
    claFTP& client = ftp();
    client.UltimoErrore.clear();
    const bool ok = f(client, c);
    Connessione.UltimoErrore = client.UltimoErrore;
    return ok;
}

// Each operation works on copies of its arguments, so that a client cannot
// change the caller's values.

bool NodoPagoPA::NodoFindFiles(const QString& Cartella) {
    const QString cartella = Cartella;
    NomiRifiutati.clear();
    const bool ok = esegui(
        "NodoFindFiles",
        [&](claSFTP& s, const ConnessioneNodo& c) {
            const bool fatto =
                s.FindFiles(c.Server, c.User, c.Password, c.PrivateKey, cartella, ElencoFileNodo, c.Porta);
            NomiRifiutati = s.NomiRifiutati;
            return fatto;
        },
        [&](claFTP& f, const ConnessioneNodo& c) {
            return f.FindFiles(c.Server, c.User, c.Password, cartella, ElencoFileNodo, c.Porta);
        });
    // Whatever the server listed: only files' own names (the empty entry ends the list).
    QStringList propri;
    // This runs whatever the outcome. When esegui refuses the call, ElencoFileNodo still holds the
    // earlier listing, so the return value decides whether it may be read. A refused name the SFTP
    // client already reported is not added twice.
    for (const QString& n : std::as_const(ElencoFileNodo)) {
        if (n.isEmpty() || claSFTP::NomeProprio(n))
            propri << n;
        else if (!NomiRifiutati.contains(n))
            NomiRifiutati << n;
    }
    ElencoFileNodo = propri;
    return ok;
}

// Over SFTP the lambda contacts no server, yet false is still possible, since ammessa runs first
// for both clients.
bool NodoPagoPA::NodoCheckDir(const QString& Cartella) {
    const QString cartella = Cartella;
    return esegui(
        "NodoCheckDir", [](claSFTP&, const ConnessioneNodo&) { return true; },
        [&](claFTP& f, const ConnessioneNodo& c) {
            return f.CheckDir(c.Server, c.User, c.Password, cartella, c.Porta);
        });
}

bool NodoPagoPA::NodoDownloadFile(const QString& FileRemoto, const QString& FileLocale) {
    const QString remoto = FileRemoto, locale = FileLocale;
    // The lambdas capture the copies by reference; that holds because esegui runs one of them
    // before it returns.
    return esegui(
        "NodoDownloadFile",
        [&](claSFTP& s, const ConnessioneNodo& c) {
            return s.DownloadFile(c.Server, c.User, c.Password, c.PrivateKey, remoto, locale, c.Porta);
        },
        [&](claFTP& f, const ConnessioneNodo& c) {
            return f.DownloadFile(c.Server, c.User, c.Password, remoto, locale, c.Porta);
        });
}

bool NodoPagoPA::NodoUploadFile(const QString& FileLocale, const QString& FileRemoto) {
    const QString locale = FileLocale, remoto = FileRemoto;
    return esegui(
        "NodoUploadFile",
        [&](claSFTP& s, const ConnessioneNodo& c) {
            return s.UploadFile(c.Server, c.User, c.Password, c.PrivateKey, locale, remoto, c.Porta);
        },
        [&](claFTP& f, const ConnessioneNodo& c) {
            return f.UploadFile(c.Server, c.User, c.Password, locale, remoto, c.Porta);
        });
}

bool NodoPagoPA::NodoDeleteFile(const QString& FileRemoto) {
    const QString remoto = FileRemoto;
    return esegui(
        "NodoDeleteFile",
        [&](claSFTP& s, const ConnessioneNodo& c) {
            return s.DeleteFile(c.Server, c.User, c.Password, c.PrivateKey, remoto, c.Porta);
        },
        [&](claFTP& f, const ConnessioneNodo& c) {
            return f.DeleteFile(c.Server, c.User, c.Password, remoto, c.Porta);
        });
}

// Both clients are disconnected, whichever the record names now, since a change of mode may have
// left the other one connected. The objects stay for later operations.
void NodoPagoPA::Chiudi() {
    if (sftp_) sftp_->Disconnect();
    if (ftp_) ftp_->Disconnect();
}
