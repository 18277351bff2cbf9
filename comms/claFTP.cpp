#include "comms/claFTP.h"

#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "comms/Condivisa.h"
#include "comms/TrasferimentoFtp.h"
#include "shell/Aggiornamenti.h"

#include <exception>
#include <new>

using namespace Qt::StringLiterals;

namespace {

const QString kNomeNonValido = u"Nome remoto non valido (a capo o carattere nullo): nulla inviato"_s;

}  // namespace

ClienteFtp::ClienteFtp() = default;

ClienteFtp::~ClienteFtp() {
    Disconnect();
}

QString ClienteFtp::ServerInterno() {
    return Impostazioni::leggi(u"FTP"_s, u"ServerInterno"_s).toString().trimmed();
}

bool ClienteFtp::Connected() const {
    return ftp_ && ftp_->connesso();
}

void ClienteFtp::Errore(const QString& Descrizione) {
    UltimoErrore = Descrizione;
}

void ClienteFtp::Disconnect() {
    if (ftp_) ftp_->disconnetti();
    RemoteDir.clear();
}

bool ClienteFtp::InitFtp(const QString& ServerFTP, const QString& UserName, const QString& Password,
                         qint32 Porta) {
    try {
        if (!Connected()) {
            RemoteDir.clear();
            if (!ControllaFtpDLL()) return false;
        } else if (!ftp_->stessoAccesso(ServerFTP, Porta, UserName)) {
            // Another server, port or user: the open connection is not theirs.
            Disconnect();
        }
        if (Connected()) return true;
        RemoteDir.clear();
        ftp_ = std::make_unique<TrasferimentoFtp>();
        TrasferimentoFtp::Accesso a;
        a.host = ServerFTP;
        a.porta = Porta > 0 ? Porta : 0;
        a.utente = UserName;
        a.password = Password;
        a.tls = flTls;
        a.ssl = flSsl;
        a.seOfferto = flTlsSeOfferto;
        a.attesaConnessione = AttesaConnessione;
        a.attesaRisposta = AttesaRisposta;
        if (ftp_->connetti(a)) return true;
        const QString interno = ServerInterno();
        if (interno.isEmpty() || !ServerFTP.contains(interno)) {
            Condivisa::MostraMessaggio(u"Errore durante la connessione FTP: "_s + ftp_->errore(), 16);
            UltimoErrore = ftp_->errore();
            if (Globale::Run().FlDebug) Globale::ScriviFileLog(UltimoErrore);
        }
        return false;
    } catch (const std::bad_alloc&) {
        UltimoErrore = u"7 - Out of memory"_s;
    } catch (const std::exception& e) {
        UltimoErrore = u"0 - "_s + QString::fromUtf8(e.what());
    }
    return false;
}

template <typename F>
bool ClienteFtp::operazione(const QString& server, const QString& utente, const QString& password,
                            qint32 porta, const QStringList& nomi, F&& f) {
    try {
        for (const QString& n : nomi)
            if (!TrasferimentoFtp::nomeValido(n)) {
                UltimoErrore = kNomeNonValido;
                return false;
            }
        if (!InitFtp(server, utente, password, porta)) return false;
        if (f(*ftp_)) return true;
        UltimoErrore = ftp_->errore();
    } catch (const std::bad_alloc&) {
        UltimoErrore = u"7 - Out of memory"_s;
    } catch (const std::exception& e) {
        UltimoErrore = u"0 - "_s + QString::fromUtf8(e.what());
    }
    return false;
}

bool ClienteFtp::DownloadFile(const QString& ServerFTP, const QString& UserName, const QString& Password,
                              const QString& SourceFile, const QString& DestFile, qint32 Porta) {
    return operazione(ServerFTP, UserName, Password, Porta, {SourceFile},
                      [&](TrasferimentoFtp& t) { return t.scarica(SourceFile, DestFile); });
}

bool ClienteFtp::UploadFile(const QString& ServerFTP, const QString& UserName, const QString& Password,
                            const QString& LocalFile, const QString& RemoteFile, qint32 Porta) {
    return operazione(ServerFTP, UserName, Password, Porta, {RemoteFile},
                      [&](TrasferimentoFtp& t) { return t.carica(LocalFile, RemoteFile); });
}

bool ClienteFtp::RenameFile(const QString& ServerFTP, const QString& UserName, const QString& Password,
                            const QString& RemoteFile, const QString& RemoteFileRenamed, qint32 Porta) {
    return operazione(ServerFTP, UserName, Password, Porta, {RemoteFile, RemoteFileRenamed},
                      [&](TrasferimentoFtp& t) { return t.rinomina(RemoteFile, RemoteFileRenamed); });
}

bool ClienteFtp::DeleteFile(const QString& ServerFTP, const QString& UserName, const QString& Password,
                            const QString& RemoteFile, qint32 Porta) {
    return operazione(ServerFTP, UserName, Password, Porta, {RemoteFile},
                      [&](TrasferimentoFtp& t) { return t.elimina(RemoteFile); });
}

bool ClienteFtp::CheckDir(const QString& ServerFTP, const QString& UserName, const QString& Password,
                          const QString& Directory, qint32 Porta) {
    const bool ok = operazione(ServerFTP, UserName, Password, Porta, {Directory},
                               [&](TrasferimentoFtp& t) { return t.cambiaCartella(Directory); });
    if (ok) RemoteDir = Directory;
    return ok;
}

bool ClienteFtp::MkDir(const QString& ServerFTP, const QString& UserName, const QString& Password,
                       const QString& Directory, qint32 Porta) {
    return operazione(ServerFTP, UserName, Password, Porta, {Directory},
                      [&](TrasferimentoFtp& t) { return t.creaCartella(Directory); });
}

bool ClienteFtp::FindFiles(const QString& ServerFTP, const QString& UserName, const QString& Password,
                           const QString& ListPattern, QStringList& ListFiles, qint32 Porta) {
    QStringList nomi;
    if (!operazione(ServerFTP, UserName, Password, Porta, {ListPattern},
                    [&](TrasferimentoFtp& t) { return t.elenca(ListPattern, nomi); }))
        return false;
    if (!nomi.isEmpty()) {
        nomi << QString();
        ListFiles = nomi;
    }
    return true;
}

bool ClienteFtp::CheckAndChangeDir(const QString& ServerFTP, const QString& UserName, const QString& Password,
                                   const QString& Directory, qint32 Porta) {
    QStringList elenco{QString(), QString()};
    if (!FindFiles(ServerFTP, UserName, Password, u"*"_s, elenco, Porta)) return false;
    if (!elenco.contains(Directory) && !MkDir(ServerFTP, UserName, Password, Directory, Porta)) return false;
    return CheckDir(ServerFTP, UserName, Password, Directory, Porta);
}

bool claFTP::ControllaFtpDLL() {
    return true;
}

bool claFtpDotNet::ControllaFtpDLL() {
    QString versione = u"1.0.1.3"_s;
    // Not "-": nothing is offered for installation, nothing downloaded or run.
    QString messaggio;
    if (Condivisa::ControllaLibreria(versione, messaggio)) return true;
    UltimoErrore = messaggio;
    return false;
}

qint16 claFtpDotNet::DeleteMatching(const QString& ServerFTP, const QString& UserName,
                                    const QString& Password, const QString& RemoteFile, qint32 Porta) {
    qint16 eliminati = 0;
    QStringList nomi;
    const bool ok = FindFiles(ServerFTP, UserName, Password, RemoteFile, nomi, Porta);
    if (!ok || !Connected()) return 0;
    // FindFiles keeps the caller's array when nothing matches; here it starts empty.
    if (!nomi.isEmpty()) nomi.removeLast();
    const qsizetype barra = RemoteFile.lastIndexOf(u'/');
    const QString cartella = barra >= 0 ? RemoteFile.left(barra + 1) : QString();
    for (const QString& n : std::as_const(nomi)) {
        if (trasferimento()->elimina(cartella + n))
            ++eliminati;
        else
            UltimoErrore = trasferimento()->errore();
    }
    return eliminati;
}
