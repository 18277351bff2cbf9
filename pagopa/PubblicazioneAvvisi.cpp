/*
 * Publishes notice PDFs, one position at a time, on the route the configuration selects (portal,
 * network folder, SFTP or FTP), and withdraws them. Prepara must come first, since it chooses the
 * route and opens what it needs; Pubblica then names the file, has it generated, uploads it
 * through carica and marks the position's row. Prepara and carica test the routes in the same
 * order and have to stay aligned. EliminaAvvisoPubblicato works out the name again from the
 * position and Regole, so it looks for another file if either has changed since publication.
 */
#include "pagopa/PubblicazioneAvvisi.h"

#include "common/db/Db.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "comms/Condivisa.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/PortaleVelbrino.h"
#include "pagopa/claPagoPaCfg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

constexpr int kCritico = 16;

// The reference code without what comes before its first "|".
QString Riferimento(const QString& codice) {
    const QString t = codice.trimmed();
    // Only the first bar cuts: "A1|77|B" gives "77|B", and a code without a bar is kept whole.
    const qsizetype bar = t.indexOf(u'|');
    return bar >= 0 ? t.mid(bar + 1) : t;
}

// The notices' folder of the SFTP exchange area (an account not confined to
// its area names the folder its area lies in).
QString CartellaSftp() {
    // Trailing slashes are dropped so that the join has exactly one: "/area//" gives
    // "/area/AvvisiDiPagamento/", and a setting left empty gives "/AvvisiDiPagamento/".
    QString radice = Impostazioni::leggi(u"PagoPA"_s, u"RadiceSftpAvvisi"_s).toString().trimmed();
    while (radice.endsWith(u'/')) radice.chop(1);
    return radice + u"/AvvisiDiPagamento/"_s;
}

QString Adesso() {
    return Seams::now().toString(u"dd/MM/yyyy HH:mm:ss"_s);
}

}  // namespace

// Loads one position together with the registration date of its flow. The outer join keeps a
// position whose flow is not found. When the position itself does not exist the result is false
// and p keeps what it held before.
bool LeggiPosizioneAvviso(db::Connection& c, long IdPagoPaRiga, PosizioneAvviso& p) {
    db::Query q = c.query(
        u"SELECT r.IdPagoPaRiga, r.IdPagoPA, r.IUV, r.NumeroAvviso, r.Denominazione, r.email, r.PEC, "
        u"r.CodiceFiscale, r.CodiceRiferimento, r.TipoDebitore, r.DataScadenza, r.flInviato, r.flPubblicato, "
        u"f.DataReg FROM PagoPaRighe r LEFT OUTER JOIN PagoPA f ON f.IdPagoPA = r.IdPagoPA "
        u"WHERE r.IdPagoPaRiga = ?"_s,
        {qlonglong(IdPagoPaRiga)});
    if (!q.next()) return false;
    p = PosizioneAvviso();
    p.IdPagoPaRiga = long(q.integer(u"IdPagoPaRiga"_s));
    p.IdPagoPA = long(q.integer(u"IdPagoPA"_s));
    p.IUV = q.text(u"IUV"_s);
    p.NumeroAvviso = q.text(u"NumeroAvviso"_s);
    p.Denominazione = q.text(u"Denominazione"_s);
    p.email = q.text(u"email"_s);
    p.PEC = q.text(u"PEC"_s);
    p.CodiceFiscale = q.text(u"CodiceFiscale"_s);
    p.CodiceRiferimento = q.text(u"CodiceRiferimento"_s);
    p.TipoDebitore = q.text(u"TipoDebitore"_s);
    p.DataScadenza = q.date(u"DataScadenza"_s);
    p.DataReg = q.date(u"DataReg"_s);
    p.flInviato = q.flag(u"flInviato"_s);
    p.flPubblicato = q.flag(u"flPubblicato"_s);
    return true;
}

// The row id breaks ties between equal Progressivo values, so the order is the same at each call.
// A flow without rows gives an empty list.
QList<long> PosizioniFlusso(db::Connection& c, long IdPagoPA) {
    QList<long> out;
    db::Query q = c.query(
        u"SELECT IdPagoPaRiga FROM PagoPaRighe WHERE IdPagoPA = ? ORDER BY Progressivo, IdPagoPaRiga"_s,
        {qlonglong(IdPagoPA)});
    while (q.next()) out << long(q.integer(0));
    return out;
}

// Sets the mark for publication or for sending and puts the new line on top of the row's history:
// with "A" stored, adding "B" leaves "B", a line break, then "A". The old text is read and written
// back inside one transaction, so the mark and its history line are stored together.
void RegistraEsitoAvviso(db::Connection& c, long IdPagoPaRiga, bool pubblicazione, const QString& riga) {
    db::Transaction t(c);
    const QString prima =
        c.scalar(u"SELECT DatiInvio FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {qlonglong(IdPagoPaRiga)})
            .toString();
    c.exec(pubblicazione ? u"UPDATE PagoPaRighe SET flPubblicato = 1, DatiInvio = ? WHERE IdPagoPaRiga = ?"_s
                         : u"UPDATE PagoPaRighe SET flInviato = 1, DatiInvio = ? WHERE IdPagoPaRiga = ?"_s,
           {riga + u"\r\n"_s + prima, qlonglong(IdPagoPaRiga)});
    t.commit();
}

// The rules are tried in order and the first that is set wins: AlboLumo, PCR, ImportaPD, then the
// default. With PCR, reference "X|77" and IUV "123" give "77_123.pdf"; the default for a due date
// in 2025 gives the fiscal code followed by "_2025_123.pdf". Only AlboLumo names a folder as well,
// one for each registration day: 5 March 2025 ends it with "_20250305".
NomeAvviso NomeAvvisoPubblicato(const PosizioneAvviso& p, const RegoleNomeAvviso& r) {
    if (r.AlboLumo)
        return {r.EnteCodiceFiscale + u'_' + p.DataReg.toString(u"yyyyMMdd"_s),
                p.CodiceRiferimento.trimmed() + u'_' + p.CodiceFiscale + u".pdf"_s};
    if (r.PCR) return {{}, Riferimento(p.CodiceRiferimento) + u'_' + p.IUV + u".pdf"_s};
    if (r.ImportaPD) return {{}, Riferimento(p.CodiceRiferimento) + u'_' + p.NumeroAvviso + u".pdf"_s};
    return {{}, p.CodiceFiscale + u'_' + QString::number(p.DataScadenza.year()) + u'_' + p.IUV + u".pdf"_s};
}

PubblicazioneAvvisi::PubblicazioneAvvisi(db::Connection& c, const claPagoPaCfg& cfg, LogPagoPA& log)
    : c_(c), cfg_(cfg), log_(log) {}

PubblicazioneAvvisi::~PubblicazioneAvvisi() = default;

// Returns the object to its state before Prepara, including the portal's account and the
// remembered base folder. The pointers are tested first, so it can be called with nothing open, as
// Prepara does at its start.
void PubblicazioneAvvisi::Chiudi() {
    if (ftp_) ftp_->Disconnect();
    ftp_.reset();
    if (ftpPortale_) ftpPortale_->Disconnect();
    ftpPortale_.reset();
    serverPortale_.clear();
    utentePortale_.clear();
    passwordPortale_.clear();
    cartellaPortale_.clear();
    portaPortale_ = 0;
    portale_.reset();
    cartellaBase_.clear();
}

// The FTP server setting doubles as the route switch: the bare word VELBRINO, in any letter case
// and with blanks around it, means the portal and not a host name.
bool PubblicazioneAvvisi::portale() const {
    return cfg_.PagoPaFtpServerAvv.trimmed().toUpper() == u"VELBRINO"_s;
}

QString PubblicazioneAvvisi::CartellaPortale(const QString& codiceCliente) {
    return u"/DocumentiFPC/AvvisiPagoPA/"_s + codiceCliente + u'/';
}

// Only the length and the dash in fourth place are checked: "ABC-12" passes, "ABCD-1" does not.
// The code becomes a folder name in CartellaPortale and a key of dbo.Documenti.
bool PubblicazioneAvvisi::CodiceClienteValido(const QString& codice) {
    return codice.size() == 6 && codice.at(3) == u'-';
}

// Opens the portal's database and, with ConFtp, its file area as well. The database comes first
// because opening it yields the number of the file server whose account is then read. A refusal
// after the database was opened drops the connection again, so portale_ is not left set by a
// failed call.
bool PubblicazioneAvvisi::ConnettiVelbrino(int Servizio, bool ConFtp) {
    if (!CodiceClienteValido(cfg_.PagoPaFtpUserAvv)) {
        Seams::prompt().error(u"Attenzione, codice cliente VELBRINO errato o non conforme!"_s);
        return false;
    }
    // Both areas (documents 0, payments 1) are in the hosted portal's database,
    // the online service 1.
    (void)Servizio;
    qint16 numero = 0;
    if (!Condivisa::ApriConnessioneOnline(1, portale_, numero) || !portale_) return false;
    if (ServerInterno && numero != -1) {
        portale_.reset();
        Seams::prompt().error(
            u"ATTTENZIONE: occorre configurare il parametro 'VelbrinoCnn' nella DbSection sul registro di "
            u"Windows!"_s);
        return false;
    }
    if (!ConFtp) return true;
    AccountAreaFile a;
    QString errore;
    if (!AreaFilePortale(numero, ServerInterno, a, errore)) {
        portale_.reset();
        Seams::prompt().error(errore);
        return false;
    }
    // The file area is reached over TLS only, whatever the per-user debug says.
    ftpPortale_ = std::make_unique<claFtpDotNet>();
    ftpPortale_->flTls = true;
    serverPortale_ = a.Server;
    utentePortale_ = a.Utente;
    passwordPortale_ = a.Password;
    portaPortale_ = a.Porta;
    cartellaPortale_ = CartellaPortale(cfg_.PagoPaFtpUserAvv);
    // MkDir is tried only when CheckDir fails, so the step fails only when the folder is neither
    // found nor created.
    if (!ftpPortale_->CheckDir(serverPortale_, utentePortale_, passwordPortale_, cartellaPortale_,
                               portaPortale_) &&
        !ftpPortale_->MkDir(serverPortale_, utentePortale_, passwordPortale_, cartellaPortale_,
                            portaPortale_)) {
        // The error text is copied before Chiudi, which destroys the client holding it. Chiudi
        // also empties cartellaPortale_, which is why the message works the folder out again.
        const QString e = ftpPortale_->UltimoErrore;
        Chiudi();
        Seams::prompt().error(
            u"Attenzione, sono stati rilvati problemi di comunicazione col server FTP durante la creazione "
            u"della cartella "_s +
            CartellaPortale(cfg_.PagoPaFtpUserAvv) + u"\r\n"_s + e);
        log_.AggLog(e);
        return false;
    }
    return true;
}

// Needs both the database and the file client, so ConnettiVelbrino must have succeeded with
// ConFtp; otherwise it returns false without a message. An upload failure goes to the log, a
// database failure to the user.
bool PubblicazioneAvvisi::PubblicaAvvisoVelbrino(const QString& CodiceFiscale, const QDate& DataDoc,
                                                 const QString& IUV, const QString& PathName,
                                                 const QString& NomeFile) {
    if (!portale_ || !ftpPortale_) return false;
    try {
        // The file first, with no transaction open; its row only once it is there.
        if (!ftpPortale_->UploadFile(serverPortale_, utentePortale_, passwordPortale_, PathName,
                                     cartellaPortale_ + NomeFile, portaPortale_)) {
            log_.AggLog(
                u"Si è verificato un errore durante la pubblicazione dell'avviso di pagamento sull'area "
                u"Velbrino: "_s +
                    ftpPortale_->UltimoErrore,
                kCritico, true);
            return false;
        }
        db::Connection& d = *portale_;
        // The three values follow the order of the question marks in the count below. The row is
        // looked for by client code, fiscal code and file name, so publishing under another name
        // adds another row.
        const QVariantList chiavi{cfg_.PagoPaFtpUserAvv, CodiceFiscale, NomeFile};
        db::Transaction t(d);
        // A notice published again (say after a run stopped before its record)
        // keeps its one live row.
        if (d.scalar(u"SELECT COUNT(*) FROM dbo.Documenti WHERE CodOrdineDocumento = ? AND "
                     u"CodiceFiscaleEsterno = ? AND NomeFile = ? AND IdDocumentoTipo = 3 AND "
                     u"flgEliminato = 0"_s,
                     chiavi)
                .toInt() == 0)
            d.exec(
                u"INSERT INTO dbo.Documenti (CodOrdineDocumento, IdDocumentoTipo, CodiceFiscaleEsterno, "
                u"TitoloDocumento, DataDocumento, DataPubblicazione, NomeFile, flgVisualizzazione, "
                u"CodInvioEmail, flgFileDaEliminare, flgEliminato) VALUES (?, 3, ?, ?, ?, ?, ?, 1, '', 0, 0)"_s,
                {cfg_.PagoPaFtpUserAvv, CodiceFiscale,
                 u"Avviso di pagamento pagoPA IUV "_s + IUV + u" del "_s + DataDoc.toString(u"dd/MM/yyyy"_s),
                 DataDoc, Seams::now(), NomeFile});
        t.commit();
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
}

// Withdraws a notice by marking its row with today's date and flgFileDaEliminare; the file itself
// is not touched here, and the database connection alone is enough. flgEliminato stays 0, so the
// row is still found by a later call.
bool PubblicazioneAvvisi::EliminaAvvisoVelbrino(const QString& CodiceFiscale, const QString& NomeFile) {
    if (!portale_) return false;
    try {
        db::Connection& p = *portale_;
        const QString dove =
            u" FROM dbo.Documenti WHERE CodOrdineDocumento = ? AND CodiceFiscaleEsterno = ? AND NomeFile = ? "
            u"AND IdDocumentoTipo = 3 AND flgEliminato = 0"_s;
        const QVariantList chiavi{cfg_.PagoPaFtpUserAvv, CodiceFiscale, NomeFile};
        db::Transaction t(p);
        // Exactly one live row is required: with 0 or 2 nothing is changed, and the reason is left
        // in ErroreEliminazione without a prompt.
        if (p.scalar(u"SELECT COUNT(*)"_s + dove, chiavi).toInt() != 1) {
            ErroreEliminazione = u"Avviso "_s + NomeFile + u" del debitore "_s + CodiceFiscale +
                                 u" non trovato o presente più volte nell'area Velbrino"_s;
            return false;
        }
        // The date is put in front of the keys because the question mark of SET comes before the
        // three of WHERE.
        p.exec(
            u"UPDATE dbo.Documenti SET DataDisponibilitaDocumento = ?, flgFileDaEliminare = 1 WHERE "
            u"CodOrdineDocumento = ? AND CodiceFiscaleEsterno = ? AND NomeFile = ? AND IdDocumentoTipo = 3 "
            u"AND flgEliminato = 0"_s,
            QVariantList{Seams::today()} + chiavi);
        t.commit();
        return true;
    } catch (const std::exception& e) {
        ErroreEliminazione = u"Si è verificato un errore: "_s + QString::fromUtf8(e.what());
        Seams::prompt().error(ErroreEliminazione);
        return false;
    }
}

// Starts from a clean state, then follows the first route that applies: OPI, portal, network
// folder, SFTP, FTP. False means that the reason was already shown to the user.
bool PubblicazioneAvvisi::Prepara() {
    Chiudi();
    ftp_ = std::make_unique<claFtpDotNet>();
    if (OPI) return true;
    const QString server = cfg_.PagoPaFtpServerAvv.trimmed();
    if (portale()) {
        if (!ConnettiVelbrino(0, true)) {
            Seams::prompt().error(
                u"Attenzione, si sono verificati errori sull'accesso all'area Velbrino per la pubblicazione "
                u"degli avvisi!"_s);
            return false;
        }
        return true;
    }
    if (server.isEmpty()) {
        Seams::prompt().error(u"Server ftp avvisi non presente nella configurazione!"_s);
        return false;
    }
    // A name beginning with two backslashes is a network folder whatever TipoServerAvv says; type
    // 2 also admits other paths, such as a mapped drive. The folder must already exist.
    if (server.startsWith(u"\\\\"_s) || cfg_.TipoServerAvv == 2) {
        if (!QFileInfo(server).isDir()) {
            Seams::prompt().error(
                u"Attenzione, si sono verificati errori sull'accesso della cartella di rete "_s + server +
                u" per la pubblicazione degli avvisi!"_s);
            return false;
        }
        return true;
    }
    // Nothing is opened for SFTP, since carica makes a client for each notice; a wrong account
    // shows up at the first upload.
    if (flImportaPDsftp) return true;
    // The comparison respects letter case. A server without this text is contacted here only when
    // a folder is configured; with no folder the first contact is left to the upload.
    if (!server.contains(u"lumo"_s)) {
        const QString cartella = cfg_.PagoPaFtpCartellaAvv.trimmed();
        if (!cartella.isEmpty()) {
            if (!ftp_->CheckAndChangeDir(server, cfg_.PagoPaFtpUserAvv, cfg_.PagoPaFtpPasswordAvv, cartella,
                                         cfg_.PagoPaFtpPortAvv)) {
                Seams::prompt().error(
                    u"Attenzione: si è verificato un errore durante il posizionamento della cartella sul "
                    u"server "
                    u"FTP: "_s +
                    ftp_->UltimoErrore);
                return false;
            }
            // Remembered so that Pubblica can tell this folder from a day folder entered later.
            cartellaBase_ = ftp_->RemoteDir;
        }
        return true;
    }
    // Both switches must be set before InitFtp, which opens the connection with them.
    ftp_->flTls = true;
    ftp_->flSsl = true;
    if (!ftp_->InitFtp(server, cfg_.PagoPaFtpUserAvv, cfg_.PagoPaFtpPasswordAvv, cfg_.PagoPaFtpPortAvv)) {
        Seams::prompt().error(
            u"Attenzione, si sono verificati errori sull'accesso all'area ftp per la pubblicazione degli "
            u"avvisi: \r\n"_s +
            ftp_->UltimoErrore);
        return false;
    }
    return true;
}

bool PubblicazioneAvvisi::carica(const PosizioneAvviso& p, const QString& locale, const NomeAvviso& n) {
    if (portale()) return PubblicaAvvisoVelbrino(p.CodiceFiscale, p.DataReg, p.IUV, locale, n.Nome);
    const QString server = cfg_.PagoPaFtpServerAvv.trimmed();
    if (server.startsWith(u"\\\\"_s) || cfg_.TipoServerAvv == 2) {
        const QString destinazione = QDir(server).filePath(n.Nome);
        // QFile::copy does not overwrite, so without this removal publishing the same notice again
        // would fail.
        QFile::remove(destinazione);
        if (!QFile::copy(locale, destinazione)) {
            log_.AggLog(u"Si è verificato un errore durante la pubblicazione dell'avviso di pagamento: "_s +
                            destinazione,
                        kCritico, true);
            return false;
        }
        return true;
    }
    if (flImportaPDsftp) {
        claSFTP sftp;
        if (!sftp.UploadFile(server, cfg_.PagoPaFtpUserAvv, cfg_.PagoPaFtpPasswordAvv, {}, locale,
                             CartellaSftp() + n.Nome, cfg_.PagoPaFtpPortAvv)) {
            log_.AggLog(u"Si è verificato un errore durante la pubblicazione dell'avviso di pagamento: "_s +
                            sftp.UltimoErrore,
                        kCritico, true);
            return false;
        }
        return true;
    }
    // The remote name carries no folder: the file goes where the client stands, which is why
    // Prepara and Pubblica change folder beforehand.
    if (!ftp_->UploadFile(server, cfg_.PagoPaFtpUserAvv, cfg_.PagoPaFtpPasswordAvv, locale, n.Nome,
                          cfg_.PagoPaFtpPortAvv)) {
        log_.AggLog(u"Si è verificato un errore durante la pubblicazione dell'avviso di pagamento: "_s +
                        ftp_->UltimoErrore,
                    kCritico, true);
        return false;
    }
    return true;
}

// Takes one position through naming, folder change, generation, upload and record. Saltato
// concerns this position alone, such as a PDF that could not be generated; Interrompi reports a
// trouble that the next positions would meet too, such as a failed upload, or the user's choice to
// stop.
PubblicazioneAvvisi::Esito PubblicazioneAvvisi::Pubblica(const PosizioneAvviso& p,
                                                         const QString& cartellaLavoro,
                                                         const GeneratoreAvviso& genera) {
    const NomeAvviso n = NomeAvvisoPubblicato(p, Regole);
    // Entered only when the naming rule gives a folder and the client is not already in it, so
    // positions of the same day change folder once. Coming from the folder of 5 March to a
    // position of 6 March, the client first goes up with ".." and then enters the new one; from
    // the base folder it enters directly.
    if (!n.Cartella.isEmpty() && ftp_ && !portale() && ftp_->RemoteDir != n.Cartella) {
        const QString server = cfg_.PagoPaFtpServerAvv.trimmed();
        // Another flow's day folder is left for the one it was entered from.
        bool ok = true;
        if (!ftp_->RemoteDir.isEmpty() && ftp_->RemoteDir != cartellaBase_)
            ok = ftp_->CheckDir(server, cfg_.PagoPaFtpUserAvv, cfg_.PagoPaFtpPasswordAvv, u".."_s,
                                cfg_.PagoPaFtpPortAvv);
        if (ok)
            ok = ftp_->CheckAndChangeDir(server, cfg_.PagoPaFtpUserAvv, cfg_.PagoPaFtpPasswordAvv, n.Cartella,
                                         cfg_.PagoPaFtpPortAvv);
        if (!ok) {
            Seams::prompt().error(
                u"Si è verificato un errore durante il posizionamento della cartella sul server FTP: "_s +
                ftp_->UltimoErrore);
            return Esito::Interrompi;
        }
        // Pending Qt events are handled here, so slots and timers can run in the middle of this
        // method.
        for (int i = 0; i < 1001; ++i) QCoreApplication::processEvents();
    }
    // The PCR name begins with the reference, so a blank one would leave the file name without its
    // first part. AlboLumo is left out because its rule comes before PCR. Answering yes goes on
    // with the run but not with this notice, which is skipped.
    if (Regole.PCR && !Regole.AlboLumo && p.CodiceRiferimento.trimmed().isEmpty()) {
        const Answer a = Seams::prompt().message(
            u"Codice riferimento mancante per la pubblicazione dell'avviso per il debitore "_s +
                p.Denominazione + u"!\r\nContinuo?"_s,
            Buttons::YesNo, Icon::Warning);
        return a == Answer::Yes ? Esito::Saltato : Esito::Interrompi;
    }
    const QString file = QDir(cartellaLavoro).filePath(n.Nome);
    QString motivo;
    // A missing generator is treated like one that failed. Nothing has been uploaded or recorded
    // at this point, so the position stays unpublished and can be taken up again.
    if (!genera || !genera(p, file, false, motivo)) {
        Seams::prompt().error(u"Avviso non pubblicato per il debitore "_s + p.Denominazione + u"!"_s +
                              (motivo.isEmpty() ? QString() : u"\r\n"_s + motivo));
        return Esito::Saltato;
    }
    if (OPI) {
        // The nursing orders' register has no counterpart here: the run ends.
        log_.AggLog(
            u"Pubblicazione degli avvisi sull'albo OPI: funzione non disponibile in questa versione."_s,
            kCritico);
        return Esito::Interrompi;
    }
    // The row is marked only after the upload succeeded; the other way round, a failed upload
    // would leave a notice shown as published that nobody can find.
    if (!carica(p, file, n)) return Esito::Interrompi;
    RegistraEsitoAvviso(
        c_, p.IdPagoPaRiga, true,
        (portale() ? u"Pubblicazione Velbrino il "_s : u"Pubblicazione effettuata il "_s) + Adesso());
    return Esito::Pubblicato;
}

// Withdraws a published notice on the configured route, opening its own connections, so Prepara is
// not needed. It does not change the marks of the position's row. On failure the reason is both
// shown and kept in ErroreEliminazione, except for a portal row not found exactly once, which is
// only kept there.
bool PubblicazioneAvvisi::EliminaAvvisoPubblicato(const PosizioneAvviso& p) {
    ErroreEliminazione.clear();
    const NomeAvviso n = NomeAvvisoPubblicato(p, Regole);
    const QString server = cfg_.PagoPaFtpServerAvv.trimmed();
    const QString messaggio =
        u"Attenzione: si è verificato un errore durante la cancellazione dell'avviso di pagamento sul server "
        u"FTP: "_s;
    if (portale()) {
        if (!ConnettiVelbrino(0)) {
            ErroreEliminazione =
                u"Attenzione, si sono verificati errori sull'accesso all'area Velbrino per la pubblicazione "
                u"degli avvisi!"_s;
            Seams::prompt().error(ErroreEliminazione);
            return false;
        }
        const bool ok = EliminaAvvisoVelbrino(p.CodiceFiscale, n.Nome);
        // The connection serves this one deletion. It also replaces one opened by Prepara, so
        // publishing on the portal afterwards needs Prepara again.
        portale_.reset();
        return ok;
    }
    if (cfg_.TipoServerAvv != 1) return true;  // network folders and the register product: nothing to remove
    if (flImportaPDsftp) {
        claSFTP sftp;
        if (sftp.DeleteFile(server, cfg_.PagoPaFtpUserAvv, cfg_.PagoPaFtpPasswordAvv, {},
                            CartellaSftp() + n.Nome, cfg_.PagoPaFtpPortAvv))
            return true;
        // A notice that is not there is already removed (the server's words, or
        // the client's for the missing file).
        const QString e = sftp.UltimoErrore.toLower();
        if (e.contains(u"no such file"_s) || e.contains(u"file inesistente"_s)) return true;
        ErroreEliminazione = messaggio + sftp.UltimoErrore;
        Condivisa::MostraMessaggio(ErroreEliminazione, kCritico);
        return false;
    }
    // A client of its own, so the folder in which ftp_ stands during a run is not changed.
    claFtpDotNet ftp;
    const QString cartella = cfg_.PagoPaFtpCartellaAvv.trimmed();
    // An empty folder setting counts as success without contacting the server; the day folder,
    // when the naming rule gives one, is then entered from there.
    bool ok =
        cartella.isEmpty() || ftp.CheckAndChangeDir(server, cfg_.PagoPaFtpUserAvv, cfg_.PagoPaFtpPasswordAvv,
                                                    cartella, cfg_.PagoPaFtpPortAvv);
    if (ok && !n.Cartella.isEmpty())
        ok = ftp.CheckDir(server, cfg_.PagoPaFtpUserAvv, cfg_.PagoPaFtpPasswordAvv, n.Cartella,
                          cfg_.PagoPaFtpPortAvv);
    if (!ok) {
        ErroreEliminazione = messaggio + ftp.UltimoErrore;
        Condivisa::MostraMessaggio(ErroreEliminazione, kCritico);
        return false;
    }
    const qint16 eliminati = ftp.DeleteMatching(server, cfg_.PagoPaFtpUserAvv, cfg_.PagoPaFtpPasswordAvv,
                                                n.Nome, cfg_.PagoPaFtpPortAvv);
    // A count of 0 with no error text means that no file had this name, which is accepted as
    // already removed. Only a count of 0 or less together with an error text is a failure.
    if (eliminati <= 0) {
        if (!ftp.UltimoErrore.isEmpty()) {
            ErroreEliminazione = messaggio + ftp.UltimoErrore;
            Condivisa::MostraMessaggio(ErroreEliminazione, kCritico);
            return false;
        }
    }
    return true;
}

}  // namespace PagoPA
