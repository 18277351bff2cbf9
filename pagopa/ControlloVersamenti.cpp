/*
 * Fetches payment reports and transfers from the PagoPA node and hands them to LetturaFlussi,
 * which reads them into the database. PagoPaFlagWS chooses the route: "T" asks the web service day
 * by day, any other value lists and downloads files from the node's folders. The folder route
 * shares nodo_, whose file list and last error belong to its latest call. The web service route
 * keeps its last answer in Riversamenti and notes in flIdFlussoCompletati that missing flow
 * identifiers were looked up. RileggiRiversamenti starts a new reading of the year on whichever
 * route is set.
 */
#include "pagopa/ControlloVersamenti.h"

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/run/TabelleFisse.h"
#include "pagopa/ConnessioneNodo.h"
#include "pagopa/LetturaFlussi.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/OpzioniPagoPA.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/claPagoPaCfg.h"
#include "shell/claAbilitazioni.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

bool debug() {
    return Impostazioni::leggi(u"Options"_s, u"Debug"_s).toBool();
}

QString codiceAzienda() {
    return QString::number(Globale::Run().AziendaCorrente);
}

}  // namespace

// What is needed to query one service on either route: its codes for the web service and its
// folder on the node. etichetta is the label shown in the log, empty when there is just one
// service.
struct ControlloVersamenti::Servizio {
    QString etichetta, CodServizio, IdGestionale, IdApplicazione, AuxDigit, ApplicationCode, cartella;
};

ControlloVersamenti::ControlloVersamenti(db::Connection& c, LogPagoPA& log, const claPagoPaCfg& cfg,
                                         NodoPagoPA& nodo)
    : c_(c), log_(log), cfg_(cfg), nodo_(nodo) {}

QList<ControlloVersamenti::Servizio> ControlloVersamenti::servizi() const {
    Servizio base{{},
                  cfg_.PagoPaCodServizio,
                  cfg_.PagoPaIdGestionale,
                  cfg_.PagoPaIdApplicazione,
                  cfg_.PagoPaAuxDigit,
                  cfg_.PagoPaApplicationCode,
                  u"/Rendicontazioni/"_s};
    // Without flPosizioniSpontanee there is one service and its folder is at the root. With it,
    // the base service moves to a folder named after its code: "AB1" gives
    // "/AB1/Rendicontazioni/".
    if (!cfg_.flPosizioniSpontanee) return {base};
    base.etichetta = u"(Servizio Base)"_s;
    base.cartella = u"/"_s + cfg_.PagoPaCodServizio.trimmed() + u"/Rendicontazioni/"_s;
    QList<Servizio> elenco{base};
    for (int i = 0; i < claPagoPaCfg::kServiziAgg; ++i) {
        const claPagoPaCfg::ServizioAgg& s = cfg_.Servizi[size_t(i)];
        // Empty slots are left out but the numbering follows the slot, so with the first and third
        // filled the labels are "(Servizio 1)" and "(Servizio 3)".
        if (s.CodServizio.trimmed().isEmpty()) continue;
        elenco.push_back({u"(Servizio "_s + QString::number(i + 1) + u")"_s, s.CodServizio, s.IdGestionale,
                          s.IdApplicazione, s.AuxDigit, s.ApplicationCode,
                          u"/"_s + s.CodServizio.trimmed() + u"/Rendicontazioni/"_s});
    }
    return elenco;
}

// Gives the caller a new client that it owns. The entity code and the test mode are the same for
// every service; the service code and the application vary.
std::unique_ptr<ClienteNodo> ControlloVersamenti::cliente(const QString& CodServizio,
                                                          const QString& IdApplicazione) const {
    std::unique_ptr<ClienteNodo> cl = ClienteNodo::Nuovo();
    cl->setCodiceEnte(cfg_.PagoPaCodEnte);
    cl->setCodiceServizio(CodServizio);
    cl->setIdApplicazione(IdApplicazione);
    cl->setTest(NodoPagoPA::ModoTest());
    return cl;
}

bool ControlloVersamenti::ControllaVersamenti_PeP(bool /*flManuale*/, bool flRilettura) {
    // Wrong parameters end the call at once, before the node is used and without a line in the
    // log.
    if (cfg_.flErrParam) return false;
    bool esito = false;
    try {
        // esito is still false here, so a search that is switched off returns false like a failed
        // one.
        if (OpzioniPagoPA::Leggi().NoVersamenti) {
            log_.AggLog(u"Ricerca delle rendicontazioni non abilitata!"_s);
        } else {
            const bool ws = cfg_.PagoPaFlagWS == u"T"_s;
            // Handed by reference from folder to folder, so the readers share one count. On the
            // web service route each service keeps its own.
            int nuovi = 0;
            esito = true;
            for (const Servizio& s : servizi()) {
                if (!ws) {
                    if (!controllaCartella(s, nuovi)) {
                        esito = false;
                        break;
                    }
                    continue;
                }
                // The web service needs this value for its request. A service without it stops the
                // run, and those after it are not queried.
                if (s.IdApplicazione.trimmed().isEmpty()) {
                    log_.AggLog(u"IdApplicazione non inserito per il "_s + s.etichetta, kStileErrore);
                    esito = false;
                    break;
                }
                log_.AggLog(u"Ricerca sul WS delle rendicontazioni in corso ... "_s + s.etichetta);
                if (!ControllaVersamentiWS(s.IdGestionale, s.CodServizio, s.IdApplicazione, s.AuxDigit,
                                           s.ApplicationCode, flRilettura)) {
                    esito = false;
                    break;
                }
            }
        }
    } catch (const std::exception& e) {
        log_.AggLog(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()), kStileErrore);
        esito = false;
    }
    // Placed after the try block so that an SFTP connection is closed on success, on failure and
    // after an exception.
    if (nodo_.Connessione.flSFTP) nodo_.Chiudi();
    return esito;
}

void ControlloVersamenti::rifiutati() {
    // The names belong to the latest listing, so this must follow NodoFindFiles.
    for (const QString& n : std::as_const(nodo_.NomiRifiutati))
        log_.AggLog(u"Attenzione, nome di file non ammesso nell'elenco del nodo, non scaricato: "_s + n,
                    kStileAvviso);
}

bool ControlloVersamenti::controllaCartella(const Servizio& s, int& nuovi) {
    // Logs the node's last error and returns false, so a failing step can end with "return
    // connessione()". It must run before another call on the node replaces that error.
    auto connessione = [&] {
        log_.AggLog(
            u"Attenzione, si sono verificati errori durante il controllo delle rendicontazioni sul "
            u"portale P&P!\r\n"_s +
                nodo_.Connessione.UltimoErrore,
            kStileErrore);
        return false;
    };
    // On the FTP test server a service's folder must be there.
    if (!nodo_.Connessione.flSFTP && !nodo_.NodoCheckDir(s.cartella)) return connessione();
    log_.AggLog(u"Ricerca sul portale Plug & Pay delle rendicontazioni in corso ... "_s + s.etichetta);
    if (!nodo_.NodoFindFiles(s.cartella)) {
        log_.AggLog(u"Errore durante il controllo dei flussi di rendicontazione:\r\n"_s +
                        nodo_.Connessione.UltimoErrore,
                    kStileErrore);
        return connessione();
    }
    rifiutati();
    // A copy, so the loop does not depend on the node's own list while files are being downloaded.
    const QStringList nomi = nodo_.ElencoFileNodo;
    const QString ente = cfg_.PagoPaCodEnte.trimmed();
    const QString anno = u"."_s + QString::number(Globale::Run().AnnoCorrente);
    for (const QString& nome : nomi) {
        if (!nome.startsWith(u"REND."_s) || !nome.endsWith(u".N001"_s)) continue;
        log_.AggLog(u"Controllo della rendicontazione "_s + nome + u" in corso ..."_s);
        // The entity code starts at position 5, after "REND.", and must be followed by a dot. With
        // code 12345, "REND.12345.X.N001" passes, while "REND.123456.X.N001" fails because a 6
        // stands where the dot should be. A file of another entity stops the whole folder and is
        // not just skipped.
        if (nome.mid(5, ente.size()) != ente || nome.mid(5 + ente.size(), 1) != u"."_s) {
            log_.AggLog(
                u"Attenzione, il file di rendicontazione "_s + nome +
                    u" non sembra appartenere all'ente configurato!\r\nPrego, rivolgersi all'assistenza "
                    u"tecnica."_s,
                kStileErrore);
            return false;
        }
        // Asked before the download, so a file already recorded costs one query and no transfer.
        if (c_.scalarInt(u"SELECT COUNT(*) FROM PagoPA WHERE NomeFile = ?"_s, {nome}) == 1) {
            log_.AggLog(u"Rendicontazione già elaborata "_s + nome);
            continue;
        }
        // In this case the name must contain the working year after a dot, such as ".2024"; other
        // files are skipped and the loop goes on.
        if (Condivisa::FlBrenvik() && !nome.contains(anno)) {
            log_.AggLog(u"La rendicontazione non appartiene all'anno di competenza ("_s + nome + u")."_s);
            continue;
        }
        claPagoPA p;
        p.flAggiornamentiAutomatici = true;
        const QString locale = p.GetPathName(codiceAzienda(), u"Versamenti"_s) + nome;
        if (!nodo_.NodoDownloadFile(s.cartella + nome, locale)) {
            log_.AggLog(u"Errore durante il download del flusso di rendicontazione "_s + nome, kStileErrore);
            return connessione();
        }
        // A download reported as successful is still checked on disk before the reader is given
        // the path.
        if (!QFile::exists(locale)) {
            log_.AggLog(u"Attenzione, file della rendicontazione non trovato ["_s + locale + u"]!"_s,
                        kStileErrore);
            return false;
        }
        // A new reader for each file, so nothing is carried from one flow to the next except the
        // count in nuovi. EscludiIUV must be set before the reading starts.
        LetturaFlussi lettura(c_, log_, cfg_);
        lettura.EscludiIUV = EscludiIUV;
        if (!lettura.LeggiFlussoRendicontazione(locale, false, s.AuxDigit, s.ApplicationCode, nuovi))
            return false;
    }
    return true;
}

// Looks up the flow identifier of payments that don't have one yet. A payment the node can't
// answer for is passed over and stays as it was, so a later pass can find it again.
void ControlloVersamenti::completaRegolamenti(const QDate& inizio) {
    // The payments are read first, then each is asked of the node and saved on its own.
    QList<std::pair<int, QString>> daCompletare;
    {
        // Takes payments from 60 days before inizio up to yesterday, as today is excluded. With
        // inizio on 1 March 2024 the range starts on 1 January 2024.
        db::Query q = c_.query(
            u"SELECT IdPagoPaVersamento, NumeroAvviso FROM PagoPaVersamenti "
            u"WHERE (IdentificativoFlusso IS NULL OR IdentificativoFlusso = '') "
            u"AND DataPagamento >= ? AND DataPagamento < ? ORDER BY IdPagoPaVersamento"_s,
            {inizio.addDays(-60).startOfDay(), Seams::today().startOfDay()});
        while (q.next()) daCompletare.push_back({int(q.integer(0)), q.text(1)});
    }
    // When this parameter has a value, the update below also empties DataEsportazione of the
    // payments it completes.
    const bool albo = !Globale::Abilitazioni().LeggiParametro(u"AlboLumo"_s).trimmed().isEmpty();
    for (const auto& [id, avviso] : daCompletare) {
        if (debug()) log_.AggLog(u"Ricerca IdFlusso per l'avviso "_s + avviso);
        // The result must be tested before the list: a request refused by the version check leaves
        // the previous payment's answer in Riversamenti. When there are several records, the first
        // one is used.
        if (!RichiediRiversamentoWS(avviso) || Riversamenti.isEmpty() ||
            Riversamenti.first().IdFlusso.isEmpty())
            continue;
        const RiversamentoNodo& r = Riversamenti.first();
        // An answer without a settlement date binds NULL, and COALESCE then keeps the date already
        // stored.
        c_.exec(
            u"UPDATE PagoPaVersamenti SET IdentificativoFlusso = ?, "
            u"DataRegolamento = COALESCE(?, DataRegolamento)"_s +
                (albo ? u", DataEsportazione = NULL"_s : QString()) + u" WHERE IdPagoPaVersamento = ?"_s,
            {r.IdFlusso.left(255),
             r.DataRegolamento.isValid() ? QVariant(r.DataRegolamento.startOfDay()) : QVariant(), id});
    }
    // Says that the pass was made, not that every payment received an identifier.
    flIdFlussoCompletati = true;
}

// Asks the service for one day at a time, up to today, and stores how far it got. An error ends
// the call with false, but the days already stored are kept.
bool ControlloVersamenti::ControllaVersamentiWS(const QString& IdGestionale, const QString& CodServizio,
                                                const QString& IdApplicazione, const QString& AuxDigit,
                                                const QString& ApplicationCode, bool flRilettura) {
    QString messaggio;
    if (!ClienteNodo::ControllaVersione(ClienteNodo::Uso::ReportGiornaliero, messaggio)) {
        if (!messaggio.isEmpty()) log_.AggLog(messaggio, kStileErrore);
        return false;
    }
    try {
        const int anno = Globale::Run().AnnoCorrente;
        const QDate oggi = Seams::today();
        claPagoPA p;
        p.flAggiornamentiAutomatici = true;
        // Starts from 1 January, or from the last stored day when there is one. That day is read
        // again, since payments may have been added after it was last asked. A full re-reading
        // ignores the stored day.
        QDate giorno(anno, 1, 1);
        if (!flRilettura) {
            const QDate memorizzato = p.GetDataRegistrazione(anno, IdGestionale);
            if (memorizzato.isValid()) giorno = memorizzato;
        }
        // An interactive run skips this once the flag is set, so with several services the lookup
        // is not repeated for each one. Automatic runs and re-readings repeat it.
        if (flRilettura || Globale::Run().FlAutomatici || !flIdFlussoCompletati) completaRegolamenti(giorno);

        int nuovi = 0;
        int ora = 0;
        // The end is excluded: for 2024 the last day asked is 9 January 2025.
        const QDate fine(anno + 1, 1, 10);
        std::unique_ptr<ClienteNodo> cl = cliente(CodServizio, IdApplicazione);
        for (; giorno <= oggi && giorno < fine; giorno = giorno.addDays(1), ora = 0) {
            if (debug())
                log_.AggLog(u"Ricerca versamenti in data "_s + giorno.toString(u"dd/MM/yyyy"_s) +
                            u" (servizio "_s + CodServizio + u")"_s);
            // ora is 0 at every turn, so each request covers the whole day: from 0, for 24 hours.
            const QList<RecordReportNodo> record = cl->ReportGiornaliero(giorno, ora, 24 - ora);
            if (!record.isEmpty()) {
                LetturaFlussi lettura(c_, log_, cfg_);
                lettura.EscludiIUV = EscludiIUV;
                // The records are passed in memory, and the first argument is a made-up name in
                // place of a file. For 5 March 2024 it ends in ".20240305", so reading the same
                // day again gives the same name.
                lettura.RecordWS = record;
                if (!lettura.LeggiFlussoRendicontazione(
                        u"REND.WS."_s + IdGestionale + u"."_s + giorno.toString(u"yyyyMMdd"_s), true,
                        AuxDigit, ApplicationCode, nuovi))
                    return false;
            }
            // Stored after the day's records were read, so a day that failed is asked again next
            // time. The January days of the following year are never stored. Once today is in
            // another year nothing is stored, unless FlBrenvik holds.
            if (giorno.year() == anno && (giorno.year() == oggi.year() || Condivisa::FlBrenvik()))
                p.SetDataRegistrazione(giorno, IdGestionale);
        }
        if (nuovi > 0)
            log_.AggLog(
                QString::number(nuovi) + u" nuovi versamenti inseriti (servizio "_s + CodServizio + u")"_s,
                kStileInformazione);
        return true;
    } catch (const std::exception& e) {
        const QString testo = QString::fromUtf8(e.what());
        // In test mode a failed HTTP request is left out of the log, but the result is false all
        // the same.
        if (!(NodoPagoPA::ModoTest() && testo.toLower().contains(u"errore durante la richiesta http"_s)))
            log_.AggLog(u"Si è verificato un errore: "_s + testo, kStileErrore);
        return false;
    }
}

// The answer is left in Riversamenti, and true may come with an empty list, so callers must check
// both. The request goes out with the codes of the base service.
bool ControlloVersamenti::RichiediRiversamentoWS(const QString& NumeroAvviso) {
    QString messaggio;
    if (!ClienteNodo::ControllaVersione(ClienteNodo::Uso::Riversamento, messaggio)) return false;
    // Emptied before the request, so that an exception does not leave the answer for another
    // notice behind.
    Riversamenti.clear();
    try {
        Riversamenti =
            cliente(cfg_.PagoPaCodServizio, cfg_.PagoPaIdApplicazione)->RichiestaRiversamento(NumeroAvviso);
        return true;
    } catch (const std::exception& e) {
        const QString testo = QString::fromUtf8(e.what());
        const QString minuscolo = testo.toLower();
        // A transfer the node does not have yet is an ordinary answer for a recent payment, so it
        // gives false without a line in the log.
        if (!ClienteNodo::RiversamentoNonPresente(testo) &&
            !(NodoPagoPA::ModoTest() && minuscolo.contains(u"errore durante la richiesta http"_s)))
            log_.AggLog(u"Si è verificato un errore: "_s + testo, kStileErrore);
        return false;
    }
}

bool ControlloVersamenti::ControllaRiversamenti_PeP(bool flRilettura) {
    // Transfers are read here from files, so with the web service set there is nothing to do and
    // the result is false.
    if (cfg_.flErrParam || cfg_.PagoPaFlagWS == u"T"_s) return false;
    bool esito = false;
    try {
        if (OpzioniPagoPA::Leggi().NoVersamenti) {
            log_.AggLog(u"Ricerca dei riversamenti non abilitata!"_s);
            return false;
        }
        log_.AggLog(u"Ricerca sul portale Plug & Pay dei riversamenti in corso ..."_s);
        const QString cartella = u"/Riversamenti/"_s;
        if (!nodo_.NodoFindFiles(cartella)) {
            // This return skips the closing at the end of the method, so the connection is closed
            // here.
            if (nodo_.Connessione.flSFTP) nodo_.Chiudi();
            return false;
        }
        rifiutati();
        const QStringList nomi = nodo_.ElencoFileNodo;
        const QString anno = QString::number(Globale::Run().AnnoCorrente);
        esito = true;
        for (const QString& nome : nomi) {
            const bool diAnno = nome.startsWith(anno) && nome.endsWith(u".xml"_s);
            // A normal run takes names that start with the working year and end in ".xml", such as
            // "2024abc.xml". A re-reading takes any name that is not empty.
            if (!diAnno && !(flRilettura && !nome.isEmpty())) continue;
            log_.AggLog(u"Controllo del riversamento "_s + nome + u" in corso ..."_s);
            bool rielabora = false;
            {
                // Transfers are recorded under their file name with "R-" in front. A single record
                // in a state other than X means the file is done. State X has it read again, with
                // rielabora telling the reader so, and a file with no record is read as new.
                db::Query q = c_.query(u"SELECT Stato FROM PagoPA WHERE NomeFile = ?"_s, {u"R-"_s + nome});
                int righe = 0;
                QString stato;
                while (q.next()) {
                    stato = q.text(0);
                    ++righe;
                }
                if (righe == 1) {
                    if (stato != u"X"_s) {
                        log_.AggLog(u"Riversamento già elaborato "_s + nome);
                        continue;
                    }
                    log_.AggLog(u"Il riversamento già elaborato "_s + nome +
                                u" contiene versamenti non aggiornati!"_s);
                    rielabora = true;
                }
            }
            // Names of other years get this far in a re-reading alone, since the filter above has
            // already dropped them in a normal run. A refusal skips that file and goes on to the
            // next.
            if (!Globale::Run().FlSoloPagoPA && !nome.startsWith(anno)) {
                log_.AggLog(u"Il riversamento non appartiene all'anno di competenza ("_s + nome + u")."_s);
                if (!Seams::prompt().yes(
                        u"Vuoi elaborare il riversamento che non appartiene all'anno di competenza ("_s +
                        nome + u")?"_s))
                    continue;
            }
            claPagoPA p;
            p.flAggiornamentiAutomatici = true;
            const QString locale = p.GetPathName(codiceAzienda(), u"Riversamenti"_s) + nome;
            if (!nodo_.NodoDownloadFile(cartella + nome, locale)) {
                log_.AggLog(u"Errore durante il download del flusso di riversamento "_s + nome, kStileErrore);
                log_.AggLog(
                    u"Attenzione, si sono verificati errori durante il controllo dei riversamenti sul "
                    u"portale P&P!\r\n"_s +
                        nodo_.Connessione.UltimoErrore,
                    kStileErrore);
                esito = false;
                // Leaves the loop without returning, so that the connection is still closed below.
                break;
            }
            if (!QFile::exists(locale)) {
                log_.AggLog(u"Attenzione, file di riversamento non trovato ["_s + locale + u"]!"_s,
                            kStileErrore);
                esito = false;
                break;
            }
            LetturaFlussi lettura(c_, log_, cfg_);
            lettura.EscludiIUV = EscludiIUV;
            if (!lettura.LeggiFlussoRiversamento(locale, rielabora)) {
                esito = false;
                break;
            }
        }
    } catch (const std::exception& e) {
        log_.AggLog(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()), kStileErrore);
        esito = false;
    }
    // Also reached after an exception, which has already set esito to false.
    if (nodo_.Connessione.flSFTP) nodo_.Chiudi();
    return esito;
}

// On the folder route the recorded transfers are marked and their files read again. With the web
// service the payments are asked again from 1 January, which also looks up the missing flow
// identifiers.
void ControlloVersamenti::RileggiRiversamenti() {
    if (cfg_.PagoPaFlagWS != u"T"_s) {
        if (!Seams::prompt().yes(u"Confermi la rilettura di tutti i flussi di riversamento dell'anno?"_s))
            return;
        const int anno = Globale::Run().AnnoCorrente;
        // State X makes ControllaRiversamenti_PeP process these files instead of skipping them as
        // done, so the update must come before that call. The range runs from 1 January up to, but
        // not including, 1 January of the next year.
        const int n = c_.exec(
            u"UPDATE PagoPA SET Stato = 'X' WHERE DataReg >= ? AND DataReg < ? AND Tipo = 'R' "
            u"AND NomeFile LIKE 'R-%'"_s,
            {QDate(anno, 1, 1).startOfDay(), QDate(anno + 1, 1, 1).startOfDay()});
        // With no record marked there is nothing to read again, so the node is not contacted.
        if (n == 0) {
            Seams::prompt().error(u"Nessun flusso trovato!"_s);
            return;
        }
        ControllaRiversamenti_PeP(true);
        // n is the number of records the update marked.
        Seams::prompt().message(QString::number(n) + u" flussi di riversamento aggiornati"_s);
        return;
    }
    if (!Seams::prompt().yes(u"Confermi la rilettura di tutti i versamenti dell'anno?"_s)) return;
    // The second argument asks for the re-reading, so the stored last day is ignored for every
    // service.
    ControllaVersamenti_PeP(false, true);
}

}  // namespace PagoPA
