/*
 * Writes collected payments to CSV files for two registers, AlboLumo and ExtAlbo, and sends them
 * by upload or mail through the call queue. An export saves the file, copies it to "DaInviare",
 * queues the sending and, when it works by marks, sets DataEsportazione, all before one commit;
 * the queue is run only afterwards. A copy still in "DaInviare" is what a later run finds and
 * sends before it exports anything new. The rest fills a work table with the debt positions for
 * AlboLumo, selects and shapes payments for Trelisco, and carries out and registers the queued
 * calls.
 */
#include "pagopa/EsportazioniAlbo.h"

#include "body/claEnte.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/CodaChiamate.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/run/Settings.h"
#include "common/values/TestoEtichettato.h"
#include "common/values/TestoEuro.h"
#include "comms/FileCSV.h"
#include "comms/claEmail.h"
#include "comms/claFTP.h"
#include "comms/claSFTP.h"
#include "pagopa/FlussoPosizioni.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/OpzioniPagoPA.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/claPagoPaCfg.h"
#include "shell/claAbilitazioni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

// One text with three uses: the parameter's name, the key of the local folder and the "Albo" value
// of the queued calls.
const QString kAlboLumo = u"AlboLumo"_s;
// Folder key and "Albo" value only: the parameter of this export is read under "PagoPaExtAlbo".
const QString kExtAlbo = u"ExtAlbo"_s;

// An invalid date gives an empty cell.
QString testoData(const QDate& d) {
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

QString euro(const Amount& a) {
    return Globale::TestoEuro(a, false);
}

// The notice area of the configuration.
struct AreaAvvisi {
    QString server, utente, password;
    int porta = 0;
    static AreaAvvisi Leggi(db::Connection& c) {
        claPagoPaCfg cfg;
        (void)cfg.Load(true, &c);
        // The server is trimmed because the callers take an empty server as "no upload
        // configured"; a name made of blanks must count as empty too.
        return {cfg.PagoPaFtpServerAvv.trimmed(), cfg.PagoPaFtpUserAvv, cfg.PagoPaFtpPasswordAvv,
                cfg.PagoPaFtpPortAvv};
    }
};

// Queues the upload of a copy of the file kept in "DaInviare" (the copy is the
// pending sending until the upload removes it).
qint64 accodaUpload(db::Connection& c, const QString& file, const QString& albo, const QString& protocollo,
                    const QString& cartella) {
    // The copy keeps the file's name in a subfolder beside it, so inAttesa can find it by the same
    // name patterns.
    const QString attesa = QFileInfo(file).absolutePath() + u"/DaInviare/"_s + QFileInfo(file).fileName();
    QDir().mkpath(QFileInfo(attesa).absolutePath());
    // QFile::copy does not overwrite, so a copy left under this name has to go first.
    if (QFile::exists(attesa)) QFile::remove(attesa);
    // The exception leaves the export before its commit, so the marks on the payments are undone
    // together with the queue row.
    if (!QFile::copy(file, attesa)) throw InfrastructureError(u"Copia del file non riuscita: "_s + attesa);
    // The row is written on the connection whose transaction the export holds open, so it becomes
    // final together with the marks.
    return Chiamate::Accoda(
        c, kChiamataPagoPaEsportazione,
        {{u"File"_s, attesa}, {u"Albo"_s, albo}, {u"Protocollo"_s, protocollo}, {u"Cartella"_s, cartella}},
        {kDocumentoPagoPA, Seams::today().year(), 0, 0});
}

// The waiting files of a folder "DaInviare" queued again when no pending row
// names them; gives the rows to make.
std::vector<qint64> inAttesa(db::Connection& c, const QString& cartella, const QStringList& nomi,
                             const QString& albo, const QString& protocollo, const QString& remota) {
    std::vector<qint64> ids;
    // A folder that does not exist yet gives an empty list, so the first run ends here.
    const QFileInfoList files = QDir(cartella + u"DaInviare/"_s).entryInfoList(nomi, QDir::Files, QDir::Name);
    if (files.isEmpty()) return ids;
    // Read once for all the files; each file is then looked up among these rows by the path held
    // in their data.
    const std::vector<Chiamate::Voce> sospese = Chiamate::InSospeso(c);
    for (const QFileInfo& f : files) {
        qint64 id = 0;
        for (const Chiamate::Voce& v : sospese) {
            if (v.tipo != kChiamataPagoPaEsportazione) continue;
            const QJsonObject dati =
                QJsonDocument::fromJson(
                    c.scalar(u"SELECT Dati FROM CodaChiamate WHERE Id = ?"_s, {v.id}).toString().toUtf8())
                    .object();
            // Compared as file locations and not as strings, so two spellings of one path still
            // match.
            if (QFileInfo(dati.value(u"File"_s).toString()) != f) continue;
            // A row in progress is taken up only when it is flagged as to be verified. Otherwise
            // the search goes on, and with no other match a new row is made below.
            if (v.stato == Chiamate::Stato::InCorso && !v.daVerificare) continue;
            // A matching row in another state is put back to be run, so that the file keeps its
            // one row and does not gain a second.
            if (v.stato != Chiamate::Stato::DaEseguire) Chiamate::Riprova(c, v.id);
            id = v.id;
            break;
        }
        if (id == 0) {
            // This runs before the export opens its own transaction, so the new row needs one
            // here, committed before the queue is run.
            db::Transaction t(c);
            id = Chiamate::Accoda(c, kChiamataPagoPaEsportazione,
                                  {{u"File"_s, f.absoluteFilePath()},
                                   {u"Albo"_s, albo},
                                   {u"Protocollo"_s, protocollo},
                                   {u"Cartella"_s, remota}},
                                  {kDocumentoPagoPA, Seams::today().year(), 0, 0});
            t.commit();
        }
        ids.push_back(id);
    }
    return ids;
}

// The error of the first call of the run that was not made, empty when all were.
QString primoErrore(const std::vector<Chiamate::Esito>& esiti, const QString& tipo) {
    // One run can hold uploads and mails, so the caller asks for one type at a time. A failed call
    // without a text gets a generic one, because an empty result means that all calls of that type
    // were made.
    for (const Chiamate::Esito& e : esiti)
        if (e.tipo == tipo && e.stato != Chiamate::Stato::Eseguita)
            return e.errore.isEmpty() ? u"chiamata non eseguita"_s : e.errore;
    return {};
}

}  // namespace

// Works in one of two ways. By marks (tutti) it takes every payment not exported yet, ignores
// IdPagoPA and marks what it writes; otherwise it writes the payments of one flow and marks
// nothing. True with an empty oPathName means there was nothing to export. The callback accoda
// runs inside the transaction, after the file is saved.
bool RendicontazioneAlfoLumoPD(db::Connection& c, LogPagoPA& log, const QString& EnteCF, int IdPagoPA,
                               const QString& CodAzienda, QString& oPathName, bool flRiversamento,
                               bool flAlboLumoManuale, QString& MsgErr, const AccodaInvio& accoda) {
    MsgErr.clear();
    const QString nota = Globale::Abilitazioni().LeggiParametro(kAlboLumo, nullptr, true);
    QString aggV2;
    // The tag AggV2 is written by AggiornaEsportazioniV2 once the older payments are marked.
    // Without that step, working by marks would send all of them again. The manual mode works by
    // marks whether the tag is there or not.
    const bool tutti = flAlboLumoManuale || Condivisa::LeggiTag(nota, u"AggV2"_s, aggV2);
    const QDate oggi = Seams::today();

    struct Versamento {
        int id = 0, riga = 0;
        QDate dataReg;
        QString codRif, iuv, causale, tipoDebitore, cf, denominazione, idFlusso;
        QDate pagamento, regolamento;
        Amount pagato, commissione;
    };
    QVector<Versamento> versamenti;
    {
        // The text stops inside the join condition: each branch below completes it with the flow
        // the payment is joined to, its transfer flow or its reporting flow. The join is a left
        // one, so a payment without that flow is still read.
        const QString campi =
            u"SELECT f.DataReg, v.IdPagoPaVersamento, v.IdPagoPaRiga, v.CodiceRiferimento, v.IUV, v.Causale, "
            u"v.TipoDebitore, v.CodiceFiscale, v.Denominazione, v.IdentificativoFlusso, v.DataPagamento, "
            u"v.DataRegolamento, v.ImportoPagato, v.ImportoCommissione FROM PagoPaVersamenti v LEFT JOIN "
            u"PagoPA f ON f.IdPagoPA = "_s;
        db::Query q;
        // A payment normally waits for its flow identifier, but for ten days at most: on 20 May
        // one without identifier is taken if paid before 10 May. Payments not tied to a position
        // are left out here, while the two branches for a single flow keep them.
        if (tutti)
            q = c.query(campi +
                            u"v.IdPagoPaRiversamento WHERE (TRIM(COALESCE(v.IdentificativoFlusso, '')) <> '' "
                            u"OR v.DataPagamento < ?) AND v.DataEsportazione IS NULL AND v.IdPagoPaRiga IS "
                            u"NOT NULL ORDER BY v.IdPagoPaVersamento"_s,
                        {oggi.addDays(-10)});
        else if (flRiversamento)
            q = c.query(campi +
                            u"v.IdPagoPaRiversamento WHERE v.IdPagoPaRiversamento = ? ORDER BY "
                            u"v.IdPagoPaVersamento"_s,
                        {IdPagoPA});
        else
            q = c.query(campi + u"v.IdPagoPA WHERE v.IdPagoPA = ? ORDER BY v.IdPagoPaVersamento"_s,
                        {IdPagoPA});
        // Columns are read by position, so the indexes must follow the order of the SELECT above.
        // All rows are held in memory and the query ends with this block, before the transaction
        // and the queries on the assessments begin.
        while (q.next()) {
            Versamento v;
            v.dataReg = q.date(0);
            v.id = int(q.integer(1));
            v.riga = int(q.integer(2));
            v.codRif = q.text(3);
            v.iuv = q.text(4);
            v.causale = q.text(5);
            v.tipoDebitore = q.text(6);
            v.cf = q.text(7);
            v.denominazione = q.text(8);
            v.idFlusso = q.text(9);
            v.pagamento = q.date(10);
            v.regolamento = q.date(11);
            v.pagato = q.amount(12);
            v.commissione = q.amount(13);
            versamenti << v;
        }
    }
    if (versamenti.isEmpty()) {
        oPathName.clear();
        // Finding nothing new is a normal outcome when working by marks, but a single flow that
        // was asked for and has no payments is an error.
        if (tutti) {
            MsgErr = u"RendicontazioneAlfoLumoPD: nessun nuovo versamento trovato"_s;
            return true;
        }
        MsgErr = u"RendicontazioneAlfoLumoPD: nessuna rendicontazione trovata per l'ID = "_s +
                 QString::number(IdPagoPA);
        return false;
    }
    QString nome;
    // By marks the name carries the current time; for one flow it is fixed by the flow. Flow 42
    // registered on 7 March 2024 gives "Rendicontazione_", the EnteCF, then "_00042_20240307.csv".
    // The prefixes must keep matching the patterns EsportaAlboLumo uses to find waiting files.
    if (tutti)
        nome = u"Riversamento_"_s + EnteCF + u"_"_s + Seams::now().toString(u"yyyyMMdd_HHmmss"_s) + u".csv"_s;
    else
        nome = (flRiversamento ? u"Riversamento_"_s : u"Rendicontazione_"_s) + EnteCF + u"_"_s +
               QString::number(IdPagoPA).rightJustified(5, u'0') + u"_"_s +
               versamenti.first().dataReg.toString(u"yyyyMMdd"_s) + u".csv"_s;
    claPagoPA p;
    p.flAggiornamentiAutomatici = true;
    const QString cartella = p.GetPathName(CodAzienda, kAlboLumo);
    if (cartella.isEmpty()) {
        MsgErr = u"RendicontazioneAlfoLumoPD: path locale AlboLumo non trovato!"_s;
        return false;
    }
    // No separator is added, so the folder has to come with its final slash, here and wherever
    // "DaInviare/" is appended to it.
    const QString percorso = cartella + nome;
    // The name of a single flow is always the same, so this test is what refuses a second export
    // of that flow while the first file is still in the folder.
    if (QFile::exists(percorso)) {
        if (!tutti)
            MsgErr = u"RendicontazioneAlfoLumoPD: esiste già l'esportazione per il flusso selezionato ("_s +
                     percorso + u")"_s;
        return false;
    }

    const bool soloPagoPA = Globale::Run().FlSoloPagoPA;
    try {
        // Holds the marks and the queue rows together. Each return before the commit gives them
        // up.
        db::Transaction t(c);
        FileCSV csv;
        csv.SetDelimiter(u';');
        const QStringList intestazione{
            u"CF Ente"_s,        u"Cod. Riferimento"_s,    u"IUV"_s,
            u"Data Pagamento"_s, u"Data Regolamento"_s,    u"Importo Versato"_s,
            u"Causale"_s,        u"Tipo Debitore"_s,       u"Codice Fiscale"_s,
            u"Denominazione"_s,  u"Importo Commissione"_s, u"Identificativo Flusso"_s};
        for (int k = 0; k < intestazione.size(); ++k) csv.SetCell(0, k, intestazione.at(k));
        // Row 0 holds the captions. The counter still at 1 after the loop therefore means that no
        // payment was written.
        int linea = 1;
        // Reference and amount are passed in because one payment can give several lines. The other
        // cells, commission included, repeat on each of those lines, so adding up the commission
        // column would count it more than once.
        const auto scrivi = [&](const Versamento& v, const QString& riferimento, const Amount& importo) {
            QDate regolamento = v.regolamento;
            // In manual mode a missing settlement date is filled with the payment date, in the
            // file only: the payment's own record is not changed.
            if (flAlboLumoManuale && !regolamento.isValid()) regolamento = v.pagamento;
            // The order must follow the captions above, since cells are placed by index.
            const QStringList celle{EnteCF,
                                    riferimento,
                                    v.iuv,
                                    testoData(v.pagamento),
                                    testoData(regolamento),
                                    euro(importo),
                                    v.causale,
                                    v.tipoDebitore,
                                    v.cf,
                                    v.denominazione,
                                    euro(v.commissione),
                                    v.idFlusso};
            for (int k = 0; k < celle.size(); ++k) csv.SetCell(linea, k, celle.at(k));
            ++linea;
        };
        for (const Versamento& v : versamenti) {
            // A payment tied to a position is split by the reference on its assessments: 100.00
            // with "Lumo12" for 60.00 and "Lumo15" for 40.00 gives two lines, and the sum of
            // 100.00 passes the check against the amount paid.
            if (v.riga > 0 && !soloPagoPA) {
                QVector<std::pair<QString, Amount>> parti;
                {
                    // Grouping adds up the rows that share a reference, so each reference gives
                    // one line per payment.
                    db::Query q = c.query(
                        u"SELECT r.Travaso, SUM(r.Accertato) FROM Accertamenti a LEFT JOIN AccertamentiRighe "
                        u"r ON "
                        u"r.Anno = a.Anno AND r.NumReg = a.NumReg WHERE a.IdPagoPaRiga = ? GROUP BY "
                        u"r.Travaso "
                        u"ORDER BY r.Travaso"_s,
                        {v.riga});
                    while (q.next()) parti.push_back({q.text(0).trimmed(), q.amount(1)});
                }
                if (parti.isEmpty()) {
                    log.AggLog(u"RendicontazioneAlfoLumoPD: accertamenti non trovati per lo IUV "_s + v.iuv);
                    continue;  // not reported: not marked
                }
                Amount totale;
                int scritte = 0;
                for (const auto& [travaso, importo] : parti) {
                    // The match is case-sensitive and accepts the word anywhere in the reference.
                    // The whole reference is written to the file, "Lumo" included.
                    if (!travaso.contains(u"Lumo"_s)) {
                        log.AggLog(
                            u"RendicontazioneAlfoLumoPD: riferimento 'AlboLumo' non trovato sugli "
                            u"accertamenti "
                            u"per lo IUV "_s +
                            v.iuv);
                        continue;
                    }
                    totale += importo;
                    scrivi(v, travaso, importo);
                    ++scritte;
                }
                if (scritte == 0) continue;  // no register reference: not reported, not marked
                // Only the parts written are in the total. A payment of 100.00 with 60.00 under a
                // "Lumo" reference and 40.00 under another one stops here too, and one such
                // payment stops the whole export.
                if (totale != v.pagato) {
                    MsgErr =
                        u"RendicontazioneAlfoLumoPD: importo accertamenti non corrisponde all'importo "
                        u"riscosso sullo IUV "_s +
                        v.iuv;
                    oPathName.clear();
                    return false;  // the transaction rolls back the marks
                }
            } else {
                // Without assessments (no position, or the PagoPA-only edition): one
                // line with the payment's own reference.
                scrivi(v, v.codRif, v.pagato);
            }
            // An export of a single flow leaves DataEsportazione as it was, so a later run by
            // marks can still pick up the same payments.
            if (tutti)
                c.exec(u"UPDATE PagoPaVersamenti SET DataEsportazione = ? WHERE IdPagoPaVersamento = ?"_s,
                       {oggi, v.id});
        }
        if (linea == 1) {
            MsgErr = u"RendicontazioneAlfoLumoPD: nessun nuovo versamento trovato per AlboLumo"_s;
            oPathName.clear();
            t.rollback();  // nothing written, nothing marked
            return true;
        }
        // The file must be on disk before accoda is called, since the upload is queued on a copy
        // of it.
        if (!csv.SaveFile(percorso)) {
            MsgErr = csv.LastErrorText();
            oPathName.clear();
            return false;
        }
        if (accoda) accoda(c, percorso);
        // Last of the steps that can fail: until here the payments stay unmarked and a new run
        // takes them again.
        t.commit();
        oPathName = percorso;
        return true;
    } catch (const std::exception& e) {
        MsgErr = u"RendicontazioneAlfoLumoPD: Si è verificato un errore: "_s + QString::fromUtf8(e.what());
        // Nothing was committed: neither the file nor its waiting copy stays.
        QFile::remove(percorso);
        // Must be the same path that accodaUpload builds; if one changes, so must the other.
        QFile::remove(cartella + u"DaInviare/"_s + nome);
        oPathName.clear();
        return false;
    }
}

// Sends what is waiting, exports, then runs the calls the export queued. False does not always
// mean that no file was made: when only the upload fails, the file, the marks and the queue row
// are already committed and the copy waits for the next run. A failed mail is logged and does not
// change the result.
bool EsportaAlboLumo(db::Connection& c, LogPagoPA& log, int IdPagoPA, QString& oPathName, bool flRiversamento,
                     QString& MsgErr) {
    try {
        const RunState& run = Globale::Run();
        const QString codAzienda = run.AziendaCorrente > 0 ? QString::number(run.AziendaCorrente) : QString();
        const AreaAvvisi area = AreaAvvisi::Leggi(c);
        claPagoPA p;
        p.flAggiornamentiAutomatici = true;
        const QString cartella = p.GetPathName(codAzienda, kAlboLumo);

        // What waits from an earlier export goes first.
        if (!area.server.isEmpty() && !cartella.isEmpty()) {
            // Both name prefixes are listed because the folder receives transfer and reporting
            // files alike.
            const std::vector<qint64> ids =
                inAttesa(c, cartella, {u"Riversamento_*"_s, u"Rendicontazione_*"_s}, kAlboLumo, u"FTPS"_s,
                         u"Rendicontazione"_s);
            if (!ids.empty()) {
                // A backlog that cannot be sent stops the run before any new payment is marked, so
                // files leave in the order they were made.
                const QString errore = primoErrore(EseguiCodaChiamate(c, ids), kChiamataPagoPaEsportazione);
                if (!errore.isEmpty()) {
                    log.AggLog(
                        u"EsportaAlboLumo: si è verificato un errore durante l'invio della "
                        u"rendicontazione: "_s +
                            errore,
                        kStileErrore, true);
                    return false;
                }
            }
        }

        claAbilitazioni& a = Globale::Abilitazioni();
        // The value "M" selects the manual mode, the one in which the mail address is looked up.
        // The note is taken from the same object right after this call reads the parameter, so
        // keep the two together.
        const bool manuale = a.LeggiParametro(kAlboLumo).trimmed() == u"M"_s;
        QString indirizzo;
        if (manuale) Condivisa::LeggiTag(a.Note, u"IndirizzoEmail"_s, indirizzo);
        indirizzo = indirizzo.trimmed();

        std::vector<qint64> ids;
        // Called from inside the export's transaction; it only collects the ids, and the calls are
        // made after the commit. The mail names the exported file and the upload names its copy: a
        // finished upload deletes the file it was given, which would otherwise be taken away from
        // the mail. With neither server nor address the list stays empty and the file just remains
        // in the folder.
        const AccodaInvio accoda = [&](db::Connection& cn, const QString& file) {
            if (!area.server.isEmpty())
                ids.push_back(accodaUpload(cn, file, kAlboLumo, u"FTPS"_s, u"Rendicontazione"_s));
            if (!indirizzo.isEmpty())
                ids.push_back(Chiamate::Accoda(cn, kChiamataPagoPaMail,
                                               {{u"File"_s, file},
                                                {u"Indirizzo"_s, indirizzo},
                                                {u"Oggetto"_s, u"Rendicontazione AlboLumo"_s}},
                                               {kDocumentoPagoPA, Seams::today().year(), 0, 0}));
        };
        if (!RendicontazioneAlfoLumoPD(c, log, Globale::Ente().CodFisc, IdPagoPA, codAzienda, oPathName,
                                       flRiversamento, manuale, MsgErr, accoda)) {
            log.AggLog(MsgErr, kStileErrore, true);
            return false;
        }
        // Nothing new to export: a success, with the reason kept in the log.
        if (oPathName.isEmpty()) {
            log.AggLog(u"Nessun file di esportazione creato per AlboLumo\r\n"_s + MsgErr);
            return true;
        }
        log.AggLog(u"Creato file di esportazione AlboLumo "_s + oPathName);
        // The export has committed by now, so no transaction of it is open during the transfers,
        // and a failure here cannot undo the marks.
        const std::vector<Chiamate::Esito> esiti = EseguiCodaChiamate(c, ids);
        const QString errMail = primoErrore(esiti, kChiamataPagoPaMail);
        if (!indirizzo.isEmpty()) {
            if (errMail.isEmpty())
                log.AggLog(u"Rendicontazione AlboLumo inviata a "_s + indirizzo, -1, true);
            else
                log.AggLog(u"Si è verificato un errore durante l'invio email della rendicontazione a "_s +
                               indirizzo + u"\r\n"_s + errMail,
                           kStileErrore);
        }
        const QString errUpload = primoErrore(esiti, kChiamataPagoPaEsportazione);
        if (!errUpload.isEmpty()) {
            log.AggLog(u"Si è verificato un errore durante l'invio della rendicontazione: "_s + errUpload,
                       kStileErrore, true);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        log.AggLog(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()), kStileErrore);
        return false;
    }
}

// Prepares the change from exports by flow to exports by marks, once. It does nothing when the
// parameter is empty, when it is "M", which works by marks already, or when the tag AggV2 is
// present.
void AggiornaEsportazioniV2(db::Connection& c) {
    try {
        claAbilitazioni& a = Globale::Abilitazioni();
        const QString valore = a.LeggiParametro(kAlboLumo);
        QString nota = a.Note, aggV2;
        if (valore.trimmed().isEmpty() || valore.trimmed() == u"M"_s ||
            Condivisa::LeggiTag(nota, u"AggV2"_s, aggV2))
            return;
        {
            // Payments taken as already sent get the conventional date 1 January 1900, which tells
            // them from real exports. With 2024 as current year, one paid on 30 December 2023 is
            // marked even without a flow identifier; one paid on 2 January 2024 without identifier
            // stays open for the next export.
            db::Transaction t(c);
            c.exec(
                u"UPDATE PagoPaVersamenti SET DataEsportazione = ? WHERE DataEsportazione IS NULL AND "
                u"(TRIM(COALESCE(IdentificativoFlusso, '')) <> '' OR DataPagamento < ?)"_s,
                {QDate(1900, 1, 1), QDate(Globale::Run().AnnoCorrente, 1, 1)});
            t.commit();
        }
        // Written after the marks are committed: were the tag there first and the update then
        // failed, the next export would send the old payments again. If the tag is what fails, a
        // repeat only touches rows still without a date. The parameter's value is written back
        // unchanged.
        Condivisa::ScriviTag(nota, u"AggV2"_s, Seams::today().toString(u"dd/MM/yyyy"_s));
        (void)a.ScriviParametro(kAlboLumo, valore, nota);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

// The command for a selected flow, always its reporting side and never the transfer side. When the
// export works by marks the number is only checked here, and the file holds all the new payments
// and not just those of this flow.
void EsportazioneAlboLumo(db::Connection& c, LogPagoPA& log, int IdPagoPA) {
    if (IdPagoPA < 0) {
        Seams::prompt().error(u"Nessun flusso selezionato!"_s);
        return;
    }
    if (IdPagoPA == 0) {
        Seams::prompt().error(u"Idflusso non corretto!"_s);
        return;
    }
    if (!Seams::prompt().yes(u"Confermi l'esportazione delle riscossioni per AlboLumo?"_s)) return;
    QString percorso, msg;
    if (EsportaAlboLumo(c, log, IdPagoPA, percorso, false, msg)) {
        if (!percorso.isEmpty()) Seams::prompt().info(u"Creato il file "_s + percorso);
    } else {
        Seams::prompt().error(u"Errore durante l'esportazione: "_s + msg);
    }
}

// Fills tmpExportLumo with one row per live position of the flow. False is returned only when the
// question is declined; there is no catch here, so an exception reaches the caller.
bool PosizioniAlboLumo(db::Connection& c, int IdPagoPA) {
    if (!Seams::prompt().yes(u"Confermi l'esportazione delle posizioni debitorie per AlboLumo?"_s))
        return false;
    db::creaTabellaLavoro(c, u"tmpExportLumo"_s);
    struct Posizione {
        QVariantList valori;
        QString iuv;
    };
    QVector<Posizione> posizioni;
    {
        db::Query q = c.query(
            u"SELECT CodiceRiferimento, NumeroAvviso, IUV, DataScadenza, Importo, Causale, TipoDebitore, "
            u"CodiceFiscale, Denominazione, Descrizione FROM PagoPaRighe WHERE IdPagoPA = ? AND "
            u"flDaCancellare = "
            u"0 AND flStornato = 0 AND DataCancellazione IS NULL ORDER BY CodiceFiscale, IdPagoPaRiga"_s,
            {IdPagoPA});
        while (q.next()) {
            Posizione p;
            // The ten values go into the INSERT below as they stand, between Riga and AlboLumo, so
            // SELECT and INSERT must list these columns in the same order.
            for (int k = 0; k < 10; ++k) p.valori << q.value(k);
            p.iuv = q.text(2);
            posizioni << p;
        }
    }
    int senza = 0, riga = 0;
    // Assessments are searched in the current year only, so the same IUV on an assessment of
    // another year is not seen.
    const int anno = Globale::Run().AnnoCorrente;
    for (const Posizione& p : posizioni) {
        QStringList riferimenti;
        db::Query q = c.query(
            u"SELECT r.Travaso FROM Accertamenti a LEFT JOIN AccertamentiRighe r ON r.Anno = a.Anno AND "
            u"r.NumReg "
            u"= a.NumReg WHERE a.Anno = ? AND a.IUV = ? ORDER BY a.NumReg"_s,
            {anno, p.iuv});
        // Rows "Lumo 12", "Lumo15" and "X" give the text "12|15" and add one to senza. The count
        // is of rows and not of positions, and a position with no assessment at all adds nothing
        // to it.
        while (q.next()) {
            const QString t = q.text(0).trimmed();
            if (t.startsWith(u"Lumo"_s))
                riferimenti << t.mid(4).trimmed();
            else
                ++senza;
        }
        // Riga counts from 1 in the order of the positions. The joined references are cut at 255
        // characters.
        c.exec(
            u"INSERT INTO tmpExportLumo (Riga, CodiceRiferimento, NumeroAvviso, IUV, DataScadenza, Importo, "
            u"Causale, TipoDebitore, CodiceFiscale, Denominazione, Descrizione, AlboLumo) VALUES (?, ?, ?, "
            u"?, "
            u"?, ?, ?, ?, ?, ?, ?, ?)"_s,
            QVariantList{++riga} + p.valori + QVariantList{riferimenti.join(u'|').left(255)});
    }
    // Only a notice: the rows are already in the table and the result stays true.
    if (senza > 0)
        Seams::prompt().warning(u"Attenzione: nel flusso sono presenti n. "_s + QString::number(senza) +
                                u" accertamenti senza riferimento ad AlboLumo!"_s);
    return true;
}

// Always works by marks. When there is nothing new it returns true and leaves oPathName as the
// caller passed it, so the caller has to start from an empty text to tell the two cases apart.
bool RendicontazioneExtAlbo(db::Connection& c, LogPagoPA& log, const QString& CodAzienda, QString& oPathName,
                            QString& MsgErr, const AccodaInvio& accoda) {
    MsgErr.clear();
    const QString nota = Globale::Abilitazioni().LeggiParametro(u"PagoPaExtAlbo"_s, nullptr, true);
    // With this tag in the note, payments are sent at once, without waiting for a flow identifier.
    const bool senzaFlusso = nota.contains(u"<VersamentiSenzaIdFlusso>"_s);
    struct Versamento {
        int id;
        QString denominazione, riferimento, avviso, canale, idFlusso;
        QDate pagamento, regolamento;
        Amount pagato;
    };
    QVector<Versamento> versamenti;
    {
        // The position's reference comes before the payment's own, which serves when the position
        // gives none.
        QString sql =
            u"SELECT v.IdPagoPaVersamento, v.Denominazione, COALESCE(r.CodiceRiferimento, "
            u"v.CodiceRiferimento), "
            u"v.NumeroAvviso, v.DataPagamento, v.ImportoPagato, v.CanalePagamento, v.DataRegolamento, "
            u"v.IdentificativoFlusso FROM PagoPaVersamenti v LEFT JOIN PagoPaRighe r ON r.IdPagoPaRiga = "
            u"v.IdPagoPaRiga WHERE v.DataEsportazione IS NULL AND v.IdPagoPaRiga IS NOT NULL"_s;
        QVariantList b;
        // The wait here is five days: on 20 May a payment without identifier goes out if paid
        // before 15 May.
        if (!senzaFlusso) {
            sql += u" AND (TRIM(COALESCE(v.IdentificativoFlusso, '')) <> '' OR v.DataPagamento < ?)"_s;
            b << Seams::today().addDays(-5);
        }
        db::Query q = c.query(sql + u" ORDER BY v.IdPagoPaVersamento"_s, b);
        while (q.next()) {
            Versamento v;
            v.id = int(q.integer(0));
            v.denominazione = q.text(1);
            v.riferimento = q.text(2);
            // Only what follows the first bar is reported: "A12|B34" becomes "B34", and "A|B|C"
            // becomes "B|C".
            const qsizetype barra = v.riferimento.indexOf(u'|');
            if (barra >= 0) v.riferimento = v.riferimento.mid(barra + 1);
            v.avviso = q.text(3);
            v.pagamento = q.date(4);
            v.pagato = q.amount(5);
            v.canale = q.text(6);
            v.regolamento = q.date(7);
            v.idFlusso = q.text(8);
            versamenti << v;
        }
    }
    if (versamenti.isEmpty()) {
        MsgErr = u"RendicontazioneExtAlbo: nessun nuovo versamento trovato"_s;
        return true;
    }
    log.AggLog(u"RendicontazioneExtAlbo: trovati n. "_s + QString::number(versamenti.size()) +
               u" versamenti"_s);
    claPagoPA p;
    p.flAggiornamentiAutomatici = true;
    const QString cartella = p.GetPathName(CodAzienda, kExtAlbo);
    if (cartella.isEmpty()) {
        MsgErr = p.MsgErr;
        return false;
    }
    // The prefix has to match the pattern with which EsportaExtAlbo looks for waiting files.
    const QString percorso =
        cartella + u"Riscossioni_"_s + Seams::now().toString(u"yyyyMMdd_HHmmss"_s) + u".csv"_s;
    try {
        db::Transaction t(c);
        FileCSV csv;
        csv.SetDelimiter(u';');
        const QStringList intestazione{
            u"Denominazione"_s, u"CodiceRiferimento"_s, u"NumeroAvviso"_s,    u"DataPagamento"_s,
            u"Importo"_s,       u"CanalePagamento"_s,   u"DataRegolamento"_s, u"IdentificativoFlusso"_s};
        for (int k = 0; k < intestazione.size(); ++k) csv.SetCell(0, k, intestazione.at(k));
        int linea = 1;
        for (const Versamento& v : versamenti) {
            // Same order as the captions above, as the cells are placed by index.
            const QStringList celle{v.denominazione,          v.riferimento,  v.avviso,
                                    testoData(v.pagamento),   euro(v.pagato), v.canale,
                                    testoData(v.regolamento), v.idFlusso};
            for (int k = 0; k < celle.size(); ++k) csv.SetCell(linea, k, celle.at(k));
            ++linea;
            // Each payment read gives exactly one line, so each is marked; no payment is skipped
            // in this export.
            c.exec(u"UPDATE PagoPaVersamenti SET DataEsportazione = ? WHERE IdPagoPaVersamento = ?"_s,
                   {Seams::today(), v.id});
        }
        if (!csv.SaveFile(percorso)) {
            MsgErr = csv.LastErrorText();
            return false;
        }
        // After the save, because the callback copies the file, and before the commit, so that
        // marks and queue row are kept or lost together.
        if (accoda) accoda(c, percorso);
        t.commit();
        oPathName = percorso;
        return true;
    } catch (const std::exception& e) {
        MsgErr = u"RendicontazioneExtAlbo: Si è verificato un errore: "_s + QString::fromUtf8(e.what());
        if (QFile::exists(percorso) && oPathName != percorso) QFile::remove(percorso);
        return false;
    }
}

// Same sequence as EsportaAlboLumo, without mail or manual mode: the waiting files first, then the
// export, then its upload. After a failed upload the file and marks stay, and the copy in
// "DaInviare" is tried again at the next run.
bool EsportaExtAlbo(db::Connection& c, LogPagoPA& log, QString& oPathName) {
    try {
        const OpzioniPagoPA o = OpzioniPagoPA::Leggi();
        const AreaAvvisi area = AreaAvvisi::Leggi(c);
        // A missing server is an error only when one of the two transfer options is on. With both
        // off the export goes on and just leaves the file in the local folder.
        if (area.server.isEmpty() && (o.ImportaPDftp || o.ImportaPDsftp)) {
            log.AggLog(u"EsportaExtAlbo: server FTP non configurato!"_s, kStileErrore, true);
            return false;
        }
        // The transfer always goes over TLS: no per-user switch turns it off.
        const QString protocollo = o.ImportaPDftp ? u"FTPS"_s : u"SFTP"_s;
        const RunState& run = Globale::Run();
        const QString codAzienda = run.AziendaCorrente > 0 ? QString::number(run.AziendaCorrente) : QString();
        claPagoPA p;
        p.flAggiornamentiAutomatici = true;
        const QString cartella = p.GetPathName(codAzienda, kExtAlbo);
        if (!area.server.isEmpty() && !cartella.isEmpty()) {
            const std::vector<qint64> ids =
                inAttesa(c, cartella, {u"Riscossioni_*"_s}, kExtAlbo, protocollo, u"Rendicontazioni"_s);
            if (!ids.empty()) {
                const QString errore = primoErrore(EseguiCodaChiamate(c, ids), kChiamataPagoPaEsportazione);
                if (!errore.isEmpty()) {
                    log.AggLog(
                        u"EsportaExtAlbo: si è verificato un errore durante l'invio della "
                        u"rendicontazione: "_s +
                            errore,
                        kStileErrore, true);
                    return false;
                }
            }
        }
        std::vector<qint64> ids;
        QString msg;
        // The server alone decides whether an upload is queued; the options only choose the
        // protocol.
        const AccodaInvio accoda = [&](db::Connection& cn, const QString& file) {
            if (!area.server.isEmpty())
                ids.push_back(accodaUpload(cn, file, kExtAlbo, protocollo, u"Rendicontazioni"_s));
        };
        // A separate variable, empty at the start, so that oPathName changes only when a file has
        // been made.
        QString percorso;
        if (!RendicontazioneExtAlbo(c, log, codAzienda, percorso, msg, accoda)) {
            log.AggLog(msg, kStileErrore, true);
            return false;
        }
        if (percorso.isEmpty()) return true;
        oPathName = percorso;
        log.AggLog(u"Creato file di esportazione ExtAlbo "_s + percorso, 64, true);
        const QString errore = primoErrore(EseguiCodaChiamate(c, ids), kChiamataPagoPaEsportazione);
        if (!errore.isEmpty()) {
            log.AggLog(
                u"EsportaExtAlbo: si è verificato un errore durante l'invio della rendicontazione: "_s +
                    errore,
                kStileErrore, true);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        log.AggLog(u"EsportaExtAlbo: si è verificato un errore: "_s + QString::fromUtf8(e.what()),
                   kStileErrore);
        return false;
    }
}

// The two digits of the year stand at the third place in an IUV of 15 characters and at the fifth
// in one of another length: "012400000000012" and "01012400000000012" both give 2024. Text that is
// too short or not a number there gives 2000.
int AnnoDaIUV(const QString& IUV) {
    return 2000 + (IUV.size() == 15 ? IUV.mid(2, 2) : IUV.mid(4, 2)).toInt();
}

// Keeps the order of the ids given. An id no longer in the table is skipped, so the result can be
// shorter than the list and must not be matched to it by index.
QVector<RigaTreliscoPI> RigheTreliscoPI(db::Connection& c, const QVector<int>& IdPagoPaVersamenti) {
    QVector<RigaTreliscoPI> righe;
    for (int id : IdPagoPaVersamenti) {
        db::Query q = c.query(
            u"SELECT CodiceFiscale, ImportoPagato, DataPagamento, IUV FROM PagoPaVersamenti WHERE "
            u"IdPagoPaVersamento = ?"_s,
            {id});
        if (!q.next()) continue;
        righe.push_back({q.text(0), q.amount(1).toPlain(2), testoData(q.date(2)), AnnoDaIUV(q.text(3))});
    }
    return righe;
}

QVector<int> VersamentiTreliscoPI(db::Connection& c, const FiltriTreliscoPI& f) {
    // The column name is joined into the statement, so it comes from these two fixed texts; what
    // the user types is bound as a value.
    const QString data = f.PerRegolamento ? u"DataRegolamento"_s : u"DataPagamento"_s;
    QString sql = u"SELECT IdPagoPaVersamento, IUV FROM PagoPaVersamenti WHERE 1=1"_s;
    QVariantList valori;
    // An invalid date leaves that end of the period open.
    if (f.Dal.isValid()) {
        sql += u" AND "_s + data + u" >= ?"_s;
        valori << f.Dal.startOfDay();
    }
    if (f.Al.isValid()) {
        // The whole last day, whatever time a date carries.
        sql += u" AND "_s + data + u" < ?"_s;
        // With 31 May as last day the limit is "before 1 June at 00:00".
        valori << f.Al.addDays(1).startOfDay();
    }
    // The emptiness test is made on the text as typed, because the value to bind may already carry
    // a "%" and would never be empty. Tax code and flow match by their beginning, the IUV exactly,
    // the Causale anywhere.
    const auto aggiungi = [&](const QString& testo, const QString& condizione, const QString& valore) {
        if (testo.trimmed().isEmpty()) return;
        sql += condizione;
        valori << valore;
    };
    aggiungi(f.CodiceFiscale, u" AND CodiceFiscale LIKE ?"_s, f.CodiceFiscale.trimmed() + u'%');
    aggiungi(f.IdFlusso, u" AND IdentificativoFlusso LIKE ?"_s, f.IdFlusso.trimmed() + u'%');
    aggiungi(f.IUV, u" AND IUV = ?"_s, f.IUV.trimmed());
    aggiungi(f.Causale, u" AND Causale LIKE ?"_s, u'%' + f.Causale.trimmed() + u'%');
    sql += u" ORDER BY DataPagamento, IdPagoPaVersamento"_s;
    // A negative number means no filter, while 0 is a real service: it becomes "00", as 3 becomes
    // "03".
    const QString servizio =
        f.Servizio >= 0 ? QString::number(f.Servizio).rightJustified(2, u'0') : QString();
    QVector<int> ids;
    db::Query q = c.query(sql, valori);
    while (q.next()) {
        const QString iuv = q.text(1);
        // The service is the pair of digits just before the year read by AnnoDaIUV: the first two
        // of a 15-character IUV, the third and fourth otherwise. The two readings must stay in
        // step.
        if (!servizio.isEmpty() && (iuv.size() == 15 ? iuv.left(2) : iuv.mid(2, 2)) != servizio) continue;
        ids.push_back(int(q.integer(0)));
    }
    return ids;
}

// Both dates are required here, although VersamentiTreliscoPI accepts an open period.
bool ConfermaTreliscoPI(const QDate& dal, const QDate& al) {
    if (!dal.isValid() || !al.isValid()) {
        Seams::prompt().error(u"Occorre selezionare le date di pagamento!"_s);
        return false;
    }
    return Seams::prompt().yes(u"Confermi l'esportazione degli incassi per l'Trelisco?"_s);
}

// Carries out one queued call. The flag rifiutata is raised only when the file is gone; other
// failures leave it false. On success testo holds the recipient or the server, on failure the
// error.
bool EseguiChiamataEsportazione(db::Connection& c, const QString& tipo, const QJsonObject& dati,
                                QString& testo, bool& rifiutata) {
    rifiutata = false;
    LogPagoPA log;
    const QString file = dati.value(u"File"_s).toString();
    if (!QFile::exists(file)) {
        testo = u"File non trovato: "_s + file;
        rifiutata = true;
        return false;
    }
    // The mail branch returns before the upload settings are read, and leaves the file where it
    // is.
    if (tipo == kChiamataPagoPaMail) {
        const QString indirizzo = dati.value(u"Indirizzo"_s).toString();
        claEmail e;
        e.Account = InviiEmail::AccountEnte(c);
        e.flAggiornamentiAutomatici = true;
        if (!e.InviaEmailBis(indirizzo, {}, dati.value(u"Oggetto"_s).toString(), {}, file)) {
            testo = e.Errore;
            return false;
        }
        testo = indirizzo;
        return true;
    }
    // Server, user and password are read when the call is made and are not in its data, so an
    // upload that has been waiting goes out with the present configuration.
    const AreaAvvisi area = AreaAvvisi::Leggi(c);
    if (area.server.isEmpty()) {
        testo = u"server FTP non configurato!"_s;
        return false;
    }
    const QString nome = QFileInfo(file).fileName();
    const QString cartella = dati.value(u"Cartella"_s).toString();
    bool fatto = false;
    // Any other value of the protocol takes the FTPS branch.
    if (dati.value(u"Protocollo"_s).toString() == u"SFTP"_s) {
        claSFTP s;
        s.flAggiornamentiAutomatici = true;
        // An account not confined to its area names the folder its area lies in.
        QString radice = Impostazioni::leggi(u"PagoPA"_s, u"RadiceSftpAvvisi"_s).toString().trimmed();
        while (radice.endsWith(u'/')) radice.chop(1);
        // The root has lost its final slashes, so the join gives single ones: "/area/" leads to
        // "/area/Rendicontazioni/" and the name, an empty root to "/Rendicontazioni/" and the
        // name.
        fatto = s.UploadFile(area.server, area.utente, area.password, {}, file,
                             radice + u"/"_s + cartella + u"/"_s + nome, area.porta);
        testo = s.UltimoErrore;
    } else {
        claFtpDotNet ftp;
        ftp.flTls = ftp.flSsl = true;
        // The upload below passes the bare file name, so the remote folder has to be entered
        // first.
        if (!ftp.CheckAndChangeDir(area.server, area.utente, area.password, cartella, area.porta)) {
            testo = u"Si è verificato un errore durante il posizionamento della cartella sul server FTP: "_s +
                    ftp.UltimoErrore;
            return false;
        }
        fatto = ftp.UploadFile(area.server, area.utente, area.password, file, nome, area.porta);
        testo = ftp.UltimoErrore;
    }
    // The file stays in place after a failure, where inAttesa finds it at the next export.
    if (!fatto) return false;
    log.AggLog(u"Rendicontazione "_s + dati.value(u"Albo"_s).toString() + u" inviata a "_s + area.server);
    QFile::remove(file);  // sent: no longer waiting
    testo = area.server;
    return true;
}

void RegistraChiamateEsportazioni() {
    using namespace Chiamate;
    // Both types share this function, which hands the type on with the data. The service is looked
    // up when a call is run, so registration does not depend on it, and a missing one counts as
    // not reached and not as refused.
    const auto esegui = [](db::Connection&, const Riga& r) -> Risultato {
        ServiziPagoPA* s = Servizi::di<ServiziPagoPA>();
        if (!s) return NonRaggiunto(u"servizi PagoPA non disponibili"_s);
        QString testo;
        switch (s->EseguiChiamata(r.tipo, r.dati, testo)) {
            case ServiziPagoPA::EsitoChiamata::Fatta:
                return Fatto(testo);
            case ServiziPagoPA::EsitoChiamata::Rifiutata:
                return Rifiutato(testo);
            default:
                return NonRaggiunto(testo);
        }
    };
    // An upload repeated writes the same file again under the same name.
    RegistraTipo({kChiamataPagoPaEsportazione, u"Invio rendicontazione PagoPA all'albo"_s, true, esegui, {}});
    // Here the flag is false, unlike the upload's: a mail sent again reaches the recipient a
    // second time.
    RegistraTipo({kChiamataPagoPaMail, u"Invio email rendicontazione PagoPA"_s, false, esegui, {}});
}

}  // namespace PagoPA
