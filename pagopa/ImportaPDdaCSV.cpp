/*
 * Turns request files found in an SFTP or FTP exchange area into spontaneous debt positions, loads
 * them on the node and answers with a payment notice and a result file. ImportaPDdaCSV lists the
 * requests, has riprendi cancel what earlier runs left behind, then passes them one by one to
 * elabora, which downloads, checks, registers, loads and answers, handing a Richiesta from step to
 * step. The database row carries the progress: Descrizione holds the request's name until the
 * answer is uploaded, and CodWS goes from 'I' to 'P' once the node has the position. A later run
 * reads these marks to resume. The first request that fails ends the run.
 */
#include "pagopa/ImportaPDdaCSV.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/FiltriInput.h"
#include "common/values/claNazioni.h"
#include "comms/Condivisa.h"
#include "comms/FileCSV.h"
#include "comms/claEmail.h"
#include "comms/claFTP.h"
#include "comms/claSFTP.h"
#include "pagopa/ClienteNodo.h"
#include "pagopa/ConnessioneNodo.h"
#include "pagopa/IUVPagoPA.h"
#include "pagopa/IdentificativiPagoPA.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/claPagoPaCfg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

// Remote folders: requests and their answers share the first, the PDF notices go to the second.
const QString kRichieste = u"PosizioniDebitorie"_s;
const QString kAvvisi = u"AvvisiDiPagamento"_s;
const QString kTipoRiferimento = u"CONTRIBUTO SPONTANEO"_s;
// Written by registraPosizione in front of the file name and searched for by it and by riprendi:
// with a different text, rows already pending would no longer be recognised.
const QString kPrefissoDescrizione = u"Richiesta "_s;
constexpr int kStileInfo = 64;

// Columns a request must have, looked up by name, so their order is free. TipoDebitore must be
// there but its value is not read: the type comes from the length of the fiscal code. NumeroAvviso
// is the one filled in by the answer.
const QStringList kColonne = {
    u"TipoDebitore"_s, u"CodiceFiscale"_s,     u"Denominazione"_s, u"Indirizzo"_s,   u"CAP"_s,
    u"Localita"_s,     u"Provincia"_s,         u"Nazione"_s,       u"Telefono"_s,    u"Email"_s,
    u"Pec"_s,          u"CodiceRiferimento"_s, u"DataScadenza"_s,  u"Importo"_s,     u"ImportoCN"_s,
    u"Causale"_s,      u"TipoQuota"_s,         u"IdGestionale"_s,  u"NumeroAvviso"_s};

// A text of a request: control characters removed, cut to the column's width.
QString Testo(const QString& v, int larghezza) {
    return Condivisa::FiltraCaratteri(v, {}).trimmed().left(larghezza);
}

bool Intero(const QString& t, qint64& n) {
    bool ok = false;
    // The whole text must be a number: "1250" passes, "12,50" and an empty text do not and leave n
    // at 0. The amounts read this way are in cents.
    n = t.trimmed().toLongLong(&ok);
    return ok;
}

}  // namespace

// The exchange area over SFTP or FTP (with TLS unless the site says otherwise).
struct ImportaPosizioniCSV::Area {
    // Chooses the client for every operation below. The SFTP calls carry full paths, while the FTP
    // ones use bare names and so depend on the folder selected last on the connection.
    bool sftp = false;
    QString server, utente, password, radice;
    int porta = 0;
    claSFTP s;
    claFtpDotNet f;

    QString errore() const { return sftp ? s.UltimoErrore : f.UltimoErrore; }
    QString percorso(const QString& cartella, const QString& nome) const {
        // With radice "/dati" the request "a.csv" is "/dati/PosizioniDebitorie/a.csv"; with an
        // empty radice the path starts at "/PosizioniDebitorie". An empty name gives the folder
        // itself.
        return radice + u'/' + cartella + (nome.isEmpty() ? QString() : u'/' + nome);
    }
    bool apri() {
        // Nothing to select: each SFTP call brings its own login and full path.
        if (sftp) return true;
        return f.CheckAndChangeDir(server, utente, password, kRichieste, porta);
    }
    bool elenca(QStringList& nomi) {
        QStringList l{QString()};
        const bool ok = sftp ? s.FindFiles(server, utente, password, {}, percorso(kRichieste, {}), l, porta)
                             : f.FindFiles(server, utente, password, u"GeneraPD_*"_s, l, porta);
        nomi.clear();
        // The folder also holds answers and refused requests, named OK_ and ERR_; keeping only
        // names that begin with "GeneraPD_" stops them from being read as requests, and drops the
        // empty entry the list starts with.
        for (const QString& n : std::as_const(l))
            if (n.startsWith(u"GeneraPD_"_s)) nomi << n;
        return ok;
    }
    bool scarica(const QString& nome, const QString& locale) {
        // A copy left by an earlier run must not pass for the new download, since elabora then
        // checks that the file exists.
        QFile::remove(locale);
        return sftp ? s.DownloadFile(server, utente, password, {}, percorso(kRichieste, nome), locale, porta)
                    : f.DownloadFile(server, utente, password, nome, locale, porta);
    }
    bool carica(const QString& locale, const QString& nome) {
        return sftp ? s.UploadFile(server, utente, password, {}, locale, percorso(kRichieste, nome), porta)
                    : f.UploadFile(server, utente, password, locale, nome, porta);
    }
    bool caricaAvviso(const QString& locale, const QString& nome, bool& cartella) {
        // Tells the caller which step failed: false means a change of folder, true with a false
        // result means the upload itself.
        cartella = true;
        if (sftp) return s.UploadFile(server, utente, password, {}, locale, percorso(kAvvisi, nome), porta);
        if (!f.CheckDir(server, utente, password, u"/"_s + kAvvisi, porta)) return cartella = false;
        const bool ok = f.UploadFile(server, utente, password, locale, nome, porta);
        // Goes back to the requests folder before the upload's result is looked at, because the
        // later uploads, deletions and renames use bare names. If the return fails the whole
        // operation counts as failed, even with the notice uploaded.
        if (!f.CheckDir(server, utente, password, u"/"_s + kRichieste, porta)) return cartella = false;
        return ok;
    }
    bool elimina(const QString& nome) {
        return sftp ? s.DeleteFile(server, utente, password, {}, percorso(kRichieste, nome), porta)
                    : f.DeleteFile(server, utente, password, nome, porta);
    }
    bool rinomina(const QString& da, const QString& a) {
        return sftp ? s.RenameFile(server, utente, password, {}, percorso(kRichieste, da),
                                   percorso(kRichieste, a), porta)
                    : f.RenameFile(server, utente, password, da, a, porta);
    }
};

ImportaPosizioniCSV::ImportaPosizioniCSV(db::Connection& c, const claPagoPaCfg& cfg, LogPagoPA& log)
    : c_(c), cfg_(cfg), log_(log) {}

// Answers a refused request. GeneraPD_7.csv becomes ERR_GeneraPD_7.csv, a name elenca no longer
// lists, and the reason goes up as ERR_GeneraPD_7.csv.log. Failures here are only logged; if the
// rename fails the request keeps its name and the next run reads it again.
void ImportaPosizioniCSV::rispondiErrore(Area& a, const QString& nome, const QString& testo) {
    const QString locale = QDir(CartellaLocale).filePath(u"ERR_"_s + nome);
    QFile f(locale);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(testo.toUtf8());
        f.close();
    }
    if (!a.rinomina(nome, u"ERR_"_s + nome))
        log_.AggLog(u"Errore durante la rinomina del file di errore di generazione PD "_s + nome + u" "_s +
                    a.errore());
    if (!a.carica(locale, u"ERR_"_s + nome + u".log"_s))
        log_.AggLog(u"Errore durante il caricamento del file di errore di generazione PD ERR_"_s + nome +
                    u".log "_s + a.errore());
}

// Withdraws a position from the node and then settles its row: deleted if the node accepted,
// otherwise kept with flDaCancellare set. Used both for leftovers of earlier runs and for a
// request whose answer could not be delivered.
bool ImportaPosizioniCSV::annulla(long id, const QString& iuv, const QString& codServizio,
                                  const QString& idApplicazione) {
    std::unique_ptr<ClienteNodo> nodo = ClienteNodo::Nuovo();
    nodo->setCodiceEnte(cfg_.PagoPaCodEnte);
    nodo->setCodiceServizio(codServizio);
    nodo->setIdApplicazione(idApplicazione);
    nodo->setTest(NodoPagoPA::ModoTest());
    // Called before the transaction opens, so none is held during the remote call.
    const bool annullata = nodo->AnnullaPosizione(iuv);
    db::Transaction t(c_);
    if (annullata)
        c_.exec(u"DELETE FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {qlonglong(id)});
    else
        // Left marked for the cancellation commands; the node's answer logged.
        c_.exec(u"UPDATE PagoPaRighe SET flDaCancellare = 1 WHERE IdPagoPaRiga = ?"_s, {qlonglong(id)});
    t.commit();
    if (!annullata)
        log_.AggLog(u"Attenzione, errore durante l'annullamento della posizione debitoria "_s + iuv +
                        u": "_s + nodo->UltimoErrore(),
                    kStileErrore);
    return annullata;
}

// The pending positions of requests no longer in the area: cancelled.
bool ImportaPosizioniCSV::riprendi(Area&, const QStringList& richieste) {
    struct Pendente {
        long id;
        QString iuv, richiesta;
    };
    // The rows are gathered first and the query ends with its block, before annulla runs its own
    // statements on the same connection.
    QList<Pendente> pendenti;
    {
        // Finished positions do not match, because rispondi sets Descrizione to NULL at the end;
        // what remains are rows whose request was never fully answered.
        db::Query q = c_.query(
            u"SELECT IdPagoPaRiga, IUV, Descrizione FROM PagoPaRighe WHERE TipoRiferimento = ? "
            u"AND IdPagoPA IS NULL AND Descrizione LIKE ? ORDER BY IdPagoPaRiga"_s,
            {kTipoRiferimento, kPrefissoDescrizione + u"GeneraPD%"_s});
        while (q.next())
            pendenti.append({long(q.integer(0)), q.text(1), q.text(2).mid(kPrefissoDescrizione.size())});
    }
    for (const Pendente& p : std::as_const(pendenti)) {
        if (richieste.contains(p.richiesta)) continue;  // taken up with its request
        QString idGestionale, codServizio, idApplicazione;
        // An IUV that leads to no usable service stops the whole import before a request is
        // touched. A cancellation refused by the node does not: the row is marked, keeps its
        // Descrizione and is tried again at the next run.
        if (!CercaServizioIUV(cfg_, log_, p.iuv, idGestionale, codServizio, idApplicazione)) return false;
        (void)annulla(p.id, p.iuv, codServizio, idApplicazione);
    }
    return true;
}

// Runs one pass over the exchange area. True means that everything found was processed, or that
// there was nothing to do; the reason for a false is in the log, apart from a version check that
// fails without a message.
bool ImportaPosizioniCSV::ImportaPDdaCSV() {
    QString messaggio;
    if (!ClienteNodo::ControllaVersione(ClienteNodo::Uso::ImportazioneCsv, messaggio)) {
        if (!messaggio.isEmpty()) log_.AggLog(messaggio, kStileErrore);
        return false;
    }
    // mkpath also succeeds when the folder already exists, so this fails only for an empty setting
    // or a folder that cannot be created.
    if (CartellaLocale.isEmpty() || !QDir().mkpath(CartellaLocale)) {
        log_.AggLog(u"Errore durante la lettura della cartella locale 'GeneraPD'"_s, kStileErrore);
        return false;
    }
    // With neither import enabled there is no work, which counts as success.
    if (!flImportaPDftp && !flImportaPDsftp) return true;
    log_.AggLog(u"ImportaPDdaCSV: controllo nuovi file presenti nell'area di scambio"_s);
    if (cfg_.PagoPaFtpServerAvv.trimmed().isEmpty()) {
        log_.AggLog(u"Server ftp avvisi non presente nella configurazione!"_s, kStileErrore);
        return false;
    }
    Area a;
    // SFTP prevails when both imports are enabled.
    a.sftp = flImportaPDsftp;
    a.server = cfg_.PagoPaFtpServerAvv.trimmed();
    a.utente = cfg_.PagoPaFtpUserAvv;
    a.password = cfg_.PagoPaFtpPasswordAvv;
    a.porta = cfg_.PagoPaFtpPortAvv;
    if (a.sftp) {
        // An account not confined to its area names the folder its area lies in.
        a.radice = Impostazioni::leggi(u"PagoPA"_s, u"RadiceSftpAvvisi"_s).toString().trimmed();
        while (a.radice.endsWith(u'/')) a.radice.chop(1);
    } else {
        // The setting defaults to false, so TLS stays on unless the site asks for plain FTP, and
        // that choice is logged.
        const bool inChiaro = Impostazioni::leggi(kSezioneImportaPD, kChiaveFtpInChiaro, false).toBool();
        a.f.flTls = a.f.flSsl = !inChiaro;
        if (inChiaro)
            log_.AggLog(u"ImportaPDdaCSV: area di scambio FTP senza cifratura (impostazione "_s +
                        kSezioneImportaPD + u'/' + kChiaveFtpInChiaro + u")"_s);
    }
    if (!a.apri()) {
        log_.AggLog(u"Si è verificato un errore durante il posizionamento della cartella sul server FTP: "_s +
                        a.errore(),
                    kStileErrore);
        return false;
    }
    QStringList nomi;
    if (!a.elenca(nomi)) {
        log_.AggLog(u"Errore durante il controllo delle posizioni debitorie."_s + a.errore(), kStileErrore);
        return false;
    }
    // Needs the list just read: a pending row whose request is still listed is left to elabora,
    // and one whose request has gone is cancelled before new positions are made.
    if (!riprendi(a, nomi)) return false;
    for (const QString& nome : std::as_const(nomi)) {
        QString errore;
        bool rifiutata = false;
        bool ok = false;
        // An exception leaves ok false and rifiutata as elabora last set it. Thrown while the
        // request is being checked or registered, it is therefore answered like a refusal; thrown
        // later, it leaves the request in the area for the next run.
        try {
            ok = elabora(a, nome, errore, rifiutata);
        } catch (const std::exception& e) {
            errore = u"Si è verificato un errore: "_s + QString::fromUtf8(e.what());
        }
        // The sender gets an answer only for a refusal. Both kinds of failure end the run, and the
        // requests after this one wait for the next.
        if (rifiutata) {
            log_.AggLog(errore, kStileErrore);
            rispondiErrore(a, nome, errore);
            return false;
        }
        if (!ok) {
            log_.AggLog(errore, kStileErrore);
            return false;
        }
    }
    return true;
}

// A request file as read and checked, and what its position takes.
struct ImportaPosizioniCSV::Richiesta {
    QString nome, locale;
    FileCSV csv;
    // codiceNazione starts as "IT" and is replaced only when leggiRichiesta finds another country
    // in the list.
    QString cf, denominazione, email, pec, rif, causale, tipoQuota, nazione, codiceNazione = u"IT"_s;
    QString indirizzo, cap, localita, provincia, telefono;
    QDate scadenza;
    // Both in cents, as written in the file.
    qint64 importo = 0, importoCN = 0;
    ServizioCorrente servizio;
    QString codServizio, idApplicazione;
    // The position: pending, or loaded on the node by a run stopped before its answer.
    long id = 0;
    // Set from CodWS 'P' of a resumed row; caricaPosizione then skips the call to the node.
    bool giaCaricata = false;
    IdentificativiPosizione ident;
    // The row's id, a bar and the file's reference; when resumed it is the stored text, already
    // cut.
    QString riferimento;

    // The first data line's value of a column ("Pec" also under "PEC").
    QString cella(const QString& k) const {
        // "PEC" is preferred when a file has both spellings.
        if (k == u"Pec"_s && csv.GetIndex(u"PEC"_s) >= 0) return csv.GetCellByName(0, u"PEC"_s);
        return csv.GetCellByName(0, k);
    }
};

// Takes one request from download to answer. On false, errore holds the text and rifiutata says
// whether the sender must be told.
bool ImportaPosizioniCSV::elabora(Area& a, const QString& nome, QString& errore, bool& rifiutata) {
    log_.AggLog(u"ImportaPDdaCSV: elaborazione del file "_s + nome);
    Richiesta r;
    r.nome = nome;
    r.locale = QDir(CartellaLocale).filePath(nome);
    if (!a.scarica(nome, r.locale)) {
        errore = u"Errore durante il download del file di generazione PD "_s + nome + u" "_s + a.errore();
        return false;
    }
    if (!QFileInfo::exists(r.locale)) {
        errore = u"Attenzione, file di generazione PD non trovato ["_s + r.locale + u"]!"_s;
        return false;
    }
    // Raised before the checks, so that any way out of them, exceptions included, counts as a
    // refusal of the request.
    rifiutata = true;
    if (!leggiRichiesta(r, errore) || !registraPosizione(r, errore)) return false;
    // From here on the position is committed and the trouble lies with the node, the notice or the
    // area: the request is not refused but stays there to be tried again.
    rifiutata = false;
    return caricaPosizione(r, errore) && rispondi(a, r, errore);
}

// Fills r from the first data line. Faults in the values are gathered in righe so that one answer
// reports them together; a file too large, unreadable, without its columns or without rows returns
// at once, as does an unknown management code.
bool ImportaPosizioniCSV::leggiRichiesta(Richiesta& r, QString& errore) {
    const QString intestazione =
        u"Attenzione, ["_s + r.locale + u"] il tracciato del file non corrisponde al formato richiesto!"_s;
    // Checked before the file is loaded into memory.
    if (QFileInfo(r.locale).size() > kRichiestaMassima) {
        errore = intestazione + u"\r\nIl file supera 64 KB"_s;
        return false;
    }
    FileCSV& csv = r.csv;
    QString motivo;
    if (!Condivisa::CaricaCSV(r.locale, true, csv, motivo)) {
        errore = motivo;
        return false;
    }
    QString righe;
    for (const QString& k : kColonne) {
        const bool c =
            k == u"Pec"_s ? csv.GetIndex(u"PEC"_s) >= 0 || csv.GetIndex(k) >= 0 : csv.GetIndex(k) >= 0;
        if (!c) righe += u"Manca il campo "_s + k + u"\r\n"_s;
    }
    if (!righe.isEmpty()) {
        errore = intestazione + u"\r\n"_s + righe;
        return false;
    }
    if (csv.NumRows() < 1) {
        errore = u"Attenzione, ["_s + r.locale + u"] non esistono righe da elaborare!"_s;
        return false;
    }
    // Blanks are removed and letters raised before the length is judged: 11 characters or 16 are
    // accepted, then verified. The same length later decides between "PI" and "CF".
    r.cf = r.cella(u"CodiceFiscale"_s).remove(u' ').toUpper();
    if (r.cf.size() == 11 || r.cf.size() == 16) {
        if (!Globale::ControllaCodiceFiscale(r.cf)) righe += u"Codice fiscale errato!\r\n"_s;
    } else {
        righe += u"Codice fiscale non valido!\r\n"_s;
    }
    r.denominazione = Testo(r.cella(u"Denominazione"_s), 50);
    if (r.denominazione.isEmpty()) righe += u"Denominazione non valida!\r\n"_s;
    r.email = r.cella(u"Email"_s).trimmed();
    r.pec = r.cella(u"Pec"_s).trimmed();
    if (!r.email.isEmpty() && !Condivisa::ControllaEmail(r.email)) righe += u"Email non valida!\r\n"_s;
    if (!r.pec.isEmpty() && !Condivisa::ControllaEmail(r.pec)) righe += u"PEC non valida!\r\n"_s;
    r.rif = Condivisa::FiltraCaratteri(r.cella(u"CodiceRiferimento"_s), {}).trimmed();
    if (r.rif.isEmpty()) righe += u"CodiceRiferimento non valido!\r\n"_s;
    // The comparison below is strict, so a due date of today is accepted.
    r.scadenza = QDate::fromString(r.cella(u"DataScadenza"_s).trimmed(), u"dd/MM/yyyy"_s);
    if (!r.scadenza.isValid())
        righe += u"Data scadenza non valida!\r\n"_s;
    else if (r.scadenza < Seams::today())
        righe += u"Data scadenza nel passato!\r\n"_s;
    if (!Intero(r.cella(u"Importo"_s), r.importo) || r.importo <= 0) righe += u"Importo non valido!\r\n"_s;
    // ImportoCN may be blank and then stays 0; when present it must be a whole number.
    if (!r.cella(u"ImportoCN"_s).trimmed().isEmpty() && !Intero(r.cella(u"ImportoCN"_s), r.importoCN))
        righe += u"Importo non valido!\r\n"_s;
    r.causale = Testo(r.cella(u"Causale"_s), 100);
    if (r.causale.isEmpty()) righe += u"Causale non valida!\r\n"_s;
    r.tipoQuota = Testo(r.cella(u"TipoQuota"_s), 50);
    if (r.tipoQuota.isEmpty()) righe += u"Tipo quota non valido!\r\n"_s;
    const QString idGestionale = r.cella(u"IdGestionale"_s).trimmed();
    if (idGestionale.isEmpty()) righe += u"IdGestionale non valido!\r\n"_s;
    // An empty code has just been reported and passes here, so the remaining checks still run.
    // Only a code that matches no service stops at this point, with the faults found so far placed
    // before its message.
    if (!servizioDi(idGestionale, r)) {
        errore = righe + u"Attenzione, IdGestionale non previso "_s + idGestionale + u"!"_s;
        return false;
    }
    r.nazione = Testo(r.cella(u"Nazione"_s), 35);
    // An empty country and "ITA" both stand for Italy; other texts, "ITALIA" included, are looked
    // up in the list, which also gives the two-letter code.
    if (r.nazione.isEmpty() || r.nazione.toUpper() == u"ITA"_s) {
        r.nazione = u"ITALIA"_s;
    } else {
        claNazioni n(&c_);
        if (n.CercaNazione(r.nazione))
            r.codiceNazione = n.CodISOA2;
        else
            righe += u"la nazione indicata ["_s + r.nazione +
                     u"] non corrisponde all'elenco delle nazioni ISO 3166"_s;
    }
    if (!righe.isEmpty()) {
        errore = intestazione + u"\r\n"_s + righe;
        return false;
    }
    // These fields are optional: they are cut to their column's width and not checked.
    r.indirizzo = Testo(r.cella(u"Indirizzo"_s), 50);
    r.cap = Testo(r.cella(u"CAP"_s), 5);
    r.localita = Testo(r.cella(u"Localita"_s), 50);
    r.provincia = Testo(r.cella(u"Provincia"_s), 2);
    r.telefono = Testo(r.cella(u"Telefono"_s), 35);
    return true;
}

// The service of the management code; false for a code that names none.
bool ImportaPosizioniCSV::servizioDi(const QString& idGestionale, Richiesta& r) const {
    // The configured code is trimmed before the comparison, as the request's was by the caller.
    // The base service is tried first and the first match wins.
    if (!idGestionale.isEmpty() && cfg_.PagoPaIdGestionale.trimmed() == idGestionale) {
        r.servizio = ServizioCorrente::Da(cfg_.PagoPaCodServizio, cfg_.PagoPaIdGestionale,
                                          cfg_.PagoPaAuxDigit, cfg_.PagoPaApplicationCode);
        r.codServizio = cfg_.PagoPaCodServizio;
        r.idApplicazione = cfg_.PagoPaIdApplicazione;
        return true;
    }
    for (const claPagoPaCfg::ServizioAgg& s : cfg_.Servizi)
        if (!idGestionale.isEmpty() && s.IdGestionale.trimmed() == idGestionale) {
            r.servizio = ServizioCorrente::Da(s.CodServizio, s.IdGestionale, s.AuxDigit, s.ApplicationCode);
            r.codServizio = s.CodServizio;
            r.idApplicazione = s.IdApplicazione;
            return true;
        }
    // True for an empty code although r keeps no service: leggiRichiesta has already noted the
    // fault and refuses the request before the service is used.
    return idGestionale.isEmpty();
}

// A pending position of this request (a run stopped after its commit) is
// taken up; otherwise a new one is committed pending.
bool ImportaPosizioniCSV::registraPosizione(Richiesta& r, QString& errore) {
    {
        // The file name in Descrizione ties a row to its request. A row found gives back its IUV,
        // notice number and reference, so the resumed load uses the identifiers of the first
        // attempt; the other data come from the file just read.
        db::Query q = c_.query(
            u"SELECT IdPagoPaRiga, IUV, NumeroAvviso, CodiceRiferimento, CodWS FROM PagoPaRighe WHERE "
            u"TipoRiferimento = ? AND IdPagoPA IS NULL AND Descrizione = ?"_s,
            {kTipoRiferimento, kPrefissoDescrizione + r.nome});
        if (q.next()) {
            r.id = long(q.integer(0));
            r.ident.IUV = q.text(1);
            r.ident.NumeroAvviso = q.text(2);
            r.riferimento = q.text(3);
            r.giaCaricata = q.text(4) == u"P"_s;
        }
    }
    // 0 means that no pending row was found.
    if (r.id != 0) return true;
    // Taken before the transaction opens, because it may wait for the clock and would hold the
    // transaction, and the id counter with it, for that time. precedente_ carries the last second
    // from one request to the next.
    r.ident = IUVSpontaneo(c_, r.servizio, precedente_);
    db::Transaction t(c_);
    // Drawn inside the transaction, as NuovoId requires, and before the reference, which begins
    // with it.
    r.id = NuovoId(c_, Identificativo::IdPagoPaRiga);
    r.riferimento = RiferimentoSpontanea(int(r.id), r.rif);
    claPagoPA p;
    QString msg;
    // A reference in use, or a failed lookup, undoes the transaction and refuses the request; no
    // row has been written yet.
    if (!RiferimentoUnivoco(p, r.riferimento, msg)) {
        t.rollback();
        errore = msg;
        return false;
    }
    // IdPagoPA stays NULL and Progressivo 0, since the six digits come from the clock: the row has
    // no flow and does not take part in the seed of ProgressivoGiorno. CodWS 'I' marks a position
    // not yet loaded.
    c_.exec(
        u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, Progressivo, TipoRiferimento, "
        u"CodiceRiferimento, "
        u"NumeroAvviso, IUV, DataScadenza, Importo, ImportoCN, ImportoRiscosso, ImportoPN, Causale, "
        u"Descrizione, TipoDebitore, TipoQuota, CodiceFiscale, Denominazione, Indirizzo, Cap, Localita, "
        u"Provincia, Nazione, Telefono, email, PEC, NrAccertamenti, CodWS, DataOraPub, flRiscosso, "
        u"flDaCancellare, flStornato, flPubblicato, flInviato) VALUES (?, NULL, 0, ?, ?, ?, ?, ?, ?, ?, "
        u"0, "
        u"0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 'I', ?, 0, 0, 0, 0, 0)"_s,
        {qlonglong(r.id),
         kTipoRiferimento,
         RiferimentoMemorizzato(r.riferimento),
         r.ident.NumeroAvviso,
         r.ident.IUV,
         r.scadenza.startOfDay(),
         qlonglong(Amount::fromCents(r.importo).raw()),
         qlonglong(Amount::fromCents(r.importoCN).raw()),
         r.causale,
         kPrefissoDescrizione + r.nome,
         r.cf.size() == 16 ? u"CF"_s : u"PI"_s,
         r.tipoQuota,
         r.cf,
         r.denominazione,
         r.indirizzo,
         r.cap,
         r.localita,
         r.provincia,
         r.nazione,
         r.telefono,
         r.email.left(120),
         r.pec.left(120),
         Seams::now()});
    // Committed before the node is called: if the program stops during the load, the row is there
    // for the next run to resume or cancel.
    t.commit();
    return true;
}

// The node load, with no transaction open; a refused load removes the position.
bool ImportaPosizioniCSV::caricaPosizione(const Richiesta& r, QString& errore) {
    log_.AggLog(u"ImportaPDdaCSV: nuova posizione spontanea - CodEnteCreditore="_s + cfg_.PagoPaCodEnte +
                u" CodiceServizio="_s + r.codServizio + u" IdApplicazione="_s + r.idApplicazione);
    PosizioneDaCaricare pd;
    // The same cut text as in the row. The recognition of a position already on the node looks for
    // this reference in the refusal, so it must be what an earlier attempt sent.
    pd.CodiceRiferimento = RiferimentoMemorizzato(r.riferimento);
    pd.TipoRiferimento = kTipoRiferimento;
    pd.NumeroAvviso = r.ident.NumeroAvviso;
    pd.Causale = r.causale;
    pd.ImportoCentesimi = r.importo;
    pd.DataScadenza = r.scadenza;
    pd.Email = r.email;
    // 16 characters belong to a person; after the checks the only other length is 11.
    pd.PersonaGiuridica = r.cf.size() != 16;
    pd.CodiceFiscale = r.cf;
    pd.Denominazione = r.denominazione;
    pd.Indirizzo = r.indirizzo;
    pd.Localita = r.localita;
    pd.Provincia = r.provincia;
    pd.Cap = r.cap;
    pd.CodiceNazione = r.codiceNazione;
    pd.Nazione = r.nazione;
    std::unique_ptr<ClienteNodo> nodo = ClienteNodo::Nuovo();
    nodo->setCodiceEnte(cfg_.PagoPaCodEnte);
    nodo->setCodiceServizio(r.codServizio);
    nodo->setIdApplicazione(r.idApplicazione);
    nodo->setTest(NodoPagoPA::ModoTest());
    QString rifiuto;
    // A position marked 'P' by an earlier run is not sent again.
    bool caricata = r.giaCaricata || nodo->CaricaPosizione(pd, rifiuto);
    // A position the node already holds with this request's own reference and
    // notice is this one (a load resumed after a stop).
    if (!caricata && rifiuto.toUpper().contains(u"IUVNONUNIVOCO"_s) && rifiuto.contains(pd.NumeroAvviso) &&
        rifiuto.contains(pd.CodiceRiferimento))
        caricata = true;
    // Without its row the request counts as new: the file is still in the area, and the next run
    // gives it another id and IUV.
    if (!caricata) {
        db::Transaction t(c_);
        c_.exec(u"DELETE FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {qlonglong(r.id)});
        t.commit();
        errore = u"Attenzione, errore durante il caricamento della posizione debitoria! ("_s + r.nome +
                 u")\r\n"_s + rifiuto + u" "_s + nodo->UltimoErrore();
        return false;
    }
    db::Transaction t(c_);
    // Committed before the notice is made, so a stop from here on resumes at the notice without a
    // second load.
    c_.exec(u"UPDATE PagoPaRighe SET CodWS = 'P', DataOraPub = ? WHERE IdPagoPaRiga = ?"_s,
            {Seams::now(), qlonglong(r.id)});
    t.commit();
    return true;
}

// The notice, its upload and the answer; a failure cancels the position.
bool ImportaPosizioniCSV::rispondi(Area& a, Richiesta& r, QString& errore) {
    const QString& nome = r.nome;
    FileCSV& csv = r.csv;
    // The common way out of the steps below: keeps the text, withdraws the position that is
    // already on the node and returns false, so that a caller does not pay for a request it got no
    // answer to.
    const auto fallisce = [&](const QString& testo) {
        errore = testo;
        (void)annulla(r.id, r.ident.IUV, r.codServizio, r.idApplicazione);
        return false;
    };
    // Uses the reference as the file gave it, without the row's id: "R5" gives
    // "R5_001122503600004238.pdf".
    const QString nomePdf = r.rif + u'_' + r.ident.NumeroAvviso + u".pdf"_s;
    const QString pdf = QDir(CartellaLocale).filePath(nomePdf);
    // ScriviAvviso must have been set by the caller; without it no notice can be written and the
    // position is cancelled.
    if (!ScriviAvviso || !CreatePdfAvviso(cfg_, log_, r.ident.IUV, pdf, ScriviAvviso, Seams::today(),
                                          r.codServizio, r.idApplicazione))
        return fallisce(u"Attenzione, errore durante la generazione dell'avviso di pagamento!"_s);
    // Separates a failed change of folder from a failed upload in the message.
    bool cartella = true;
    if (!a.caricaAvviso(pdf, nomePdf, cartella)) {
        if (!cartella)
            return fallisce(
                u"Si è verificato un errore durante il posizionamento della cartella sul server FTP: "_s +
                a.errore());
        return fallisce(u"Errore durante il caricamento dell'avviso di pagamento "_s + nomePdf + u" "_s +
                        a.errore());
    }
    csv.SetCell(1, csv.GetIndex(u"NumeroAvviso"_s), r.ident.NumeroAvviso);
    // The answer repeats the request with the same delimiter. Its column names are written as an
    // ordinary row 0, so data line i moves to row i + 1.
    FileCSV risposta;
    risposta.SetDelimiter(csv.Delimiter());
    for (int j = 0; j < csv.NumColumns(); ++j) risposta.SetCell(0, j, csv.GetColumnName(j));
    for (int i = 0; i < csv.NumRows(); ++i)
        for (int j = 0; j < csv.NumCells(i); ++j)
            risposta.SetCell(
                i + 1, j,
                i == 0 && j == csv.GetIndex(u"NumeroAvviso"_s) ? r.ident.NumeroAvviso : csv.GetCell(i, j));
    const QString ok = QDir(CartellaLocale).filePath(u"OK_"_s + nome);
    if (!risposta.SaveFile(ok))
        return fallisce(u"Si è verificato un errore durante la creazione del file "_s + ok + u"\r\n"_s +
                        risposta.LastErrorText());
    // The answer goes up before the request is removed, so a request is never
    // lost without its answer.
    if (!a.carica(ok, u"OK_"_s + nome))
        return fallisce(u"Errore durante la rinomina del file di conferma di generazione PD "_s + nome +
                        u" "_s + a.errore());
    // Only logged: the notice and the answer are already delivered, so the position must not be
    // cancelled any more.
    if (!a.elimina(nome))
        log_.AggLog(
            u"Errore durante l'eliminazione del file di generazione PD "_s + nome + u" "_s + a.errore(),
            kStileErrore);
    {
        db::Transaction t(c_);
        // Ends the pending state. With the request gone from the area, a row still carrying its
        // name would be cancelled by riprendi at the next run.
        c_.exec(u"UPDATE PagoPaRighe SET Descrizione = NULL WHERE IdPagoPaRiga = ?"_s, {qlonglong(r.id)});
        t.commit();
    }
    log_.AggLog(u"Creata nuova posizione debitoria "_s + r.ident.NumeroAvviso + u" dal file "_s + nome,
                kStileInfo);
    return true;
}

}  // namespace PagoPA
