/*
 * Runs one FTP command per call and turns a failure into a text for the user. The public commands
 * only choose a Comando and hand over to esegui, which connects, runs it, records the reply code
 * in stato_ and passes the composed error to Errore. A success returns true without touching the
 * text box, so an earlier error stays readable there.
 */
#include "comms/ucoFTP.h"

#include "common/widgets/Clessidra.h"
#include "comms/TrasferimentoFtp.h"

#include "ui_ucoFTP.h"

using namespace Qt::StringLiterals;

ucoFTP::ucoFTP(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::ucoFTP>()) {
    ui_->setupUi(this);
}

// Defined here, where Ui::ucoFTP is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
ucoFTP::~ucoFTP() = default;

void ucoFTP::Errore(const QString& Descrizione) {
    testo_ = Descrizione;
    ui_->txtErrore->setPlainText(Descrizione);
}

bool ucoFTP::DownloadFile(const QString&, const QString&, const QString&, const QString&, const QString&,
                          qint32) {
    return false;
}

bool ucoFTP::UploadFile(const QString& ServerFTP, const QString& UserName, const QString& Password,
                        const QString& LocalFile, const QString& RemoteFile, qint32 Porta) {
    return esegui(Comando::Carica, ServerFTP, UserName, Password, LocalFile, RemoteFile, Porta);
}

bool ucoFTP::CheckDir(const QString& ServerFTP, const QString& UserName, const QString& Password,
                      const QString& Directory, qint32 Porta) {
    return esegui(Comando::Controlla, ServerFTP, UserName, Password, Directory, {}, Porta);
}

bool ucoFTP::MkDir(const QString& ServerFTP, const QString& UserName, const QString& Password,
                   const QString& Directory, qint32 Porta) {
    return esegui(Comando::Crea, ServerFTP, UserName, Password, Directory, {}, Porta);
}

// For an upload, a is the local file and b the remote one; for the folder commands a is the folder
// and b is empty.
bool ucoFTP::esegui(Comando comando, const QString& server, const QString& utente, const QString& password,
                    const QString& a, const QString& b, qint32 porta) {
    Clessidra clessidra;
    stato_ = 0;
    TrasferimentoFtp ftp;
    TrasferimentoFtp::Accesso accesso;
    accesso.host = server;
    // Zero and negative ports are both passed on as 0: 2121 stays 2121, -1 becomes 0.
    accesso.porta = porta > 0 ? porta : 0;
    accesso.utente = utente;
    accesso.password = password;
    bool ok = ftp.connetti(accesso);
    // A failed connection skips the command and ends in the same error text as a failed command.
    if (ok) {
        switch (comando) {
            case Comando::Carica:
                ok = ftp.carica(a, b);
                break;
            case Comando::Controlla:
                ok = ftp.cambiaCartella(a);
                break;
            case Comando::Crea:
                ok = ftp.creaCartella(a);
                break;
        }
    }
    stato_ = ftp.ultimoCodice();
    if (ok) return true;
    QString testo;
    switch (comando) {
        case Comando::Carica:
            testo = u"Errore durante l'upload del file "_s + a;
            break;
        case Comando::Controlla:
            testo = u"Errore durante il controllo dalla cartella "_s + a;
            break;
        case Comando::Crea:
            testo = u"Errore durante la creazione dalla cartella "_s + a;
            break;
    }
    // The server's reply, or the transfer's own reason when the server gave none.
    const QString risposta = ftp.ultimoCodice() >= 400 ? ftp.ultimaRisposta() : ftp.errore();
    // A refusal with code 550 gives "... (550)", a line break and the server's reply; a local
    // failure after a 226 gives "(226)" and the transfer's own reason.
    Errore(testo + u" ("_s + QString::number(stato_) + u")\r\n"_s + risposta);
    return false;
}
