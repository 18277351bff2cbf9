// The export of a period's customers and invoices to the ERP's batch-input
// files: every document and its customer checked before they are written,
// SapCliFor (the customers the ERP already holds) written in one transaction
// that any stop rolls back; the files keep what was written.

#include "body/claTabIvaCod.h"
#include "body/claTabPag.h"
#include "body/claTabPrestazione.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/NumeroFattura.h"
#include "inhouse/billing/TestiFatturazione.h"
#include "inhouse/billing/claFendriFatt.h"
#include "parties/claCliFor.h"
#include "shell/claAbilitazioni.h"

#include <QDir>
#include <QLocale>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A stop of the export: its message was shown.
struct InterruzioneEsportaSap {};

QString testoData(const QDate& d) {
    return d.toString(u"dd/MM/yyyy"_s);
}

QString cartellaSap() {
    return Impostazioni::leggi(u"Interna"_s, u"CartellaSap"_s, Globale::Run().CartellaRadice).toString();
}

// One document of Ricevute as the export reads it.
struct DocumentoSap {
    int Anno = 0, IvaReg = 0;
    qint64 NumReg = 0;
    QString Tipo, CodFisc, Piva, CodPag;
    QDate DataReg;
    int CliFor = 0;
    Amount Totale, Imponibile, ImportoIVA, ImportoIVASP;
};

struct RigaDocumentoSap {
    QString Codice, Descrizione, CodIVA, Tipo;
    int Anno = 0;
    Amount Importo;
    QDate DataInizioPeriodo, DataFinePeriodo;
};

struct ClienteScritto {
    int codice;
    QString codFisc, piva;
};

}  // namespace

Amount claFendriFatt::CalcolaTotaleIVA(int Anno, const QString& Tipo, int IvaReg, int NumReg, bool soloSP) {
    RiepilogoIVA.clear();
    try {
        claRicevute r(connessione());
        const Amount totale = r.CalcolaTotaleIVA(Tipo, IvaReg, NumReg, soloSP, Anno);
        RiepilogoIVA = r.rstIVA;
        return totale;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return {};
    }
}

QString claFendriFatt::EsportaSap(const QVariant& DataInizio, const QVariant& DataFine) {
    Prompt& p = Seams::prompt();
    const QDate dal = DataDaValore(DataInizio), al = DataDaValore(DataFine);
    if (!dal.isValid()) {
        p.error(u"Manca periodo di inizio export!"_s);
        return {};
    }
    if (!al.isValid()) {
        p.error(u"Manca periodo di fine export!"_s);
        return {};
    }
    db::Connection* cp = connessione();
    if (!cp) return {};
    db::Connection& c = *cp;
    const QVariantList periodo{QDateTime(dal, QTime(0, 0)), QDateTime(al.addDays(1), QTime(0, 0))};
    const QString condizione = u" WHERE Ricevute.DataReg >= ? AND Ricevute.DataReg < ?"_s;
    const QString da = u" FROM Ricevute LEFT JOIN CliFor ON Ricevute.CliFor = CliFor.Codice"_s;

    // Preparation: nothing is written yet.
    std::vector<DocumentoSap> documenti;
    try {
        const QDate ultima = DataDaValore(c.scalar(u"SELECT MAX(DataInizioExport) FROM SapCliFor"_s));
        if (ultima.isValid() && ultima >= dal && ultima <= al &&
            p.message(u"Attenzione, l'esportazione è già stata effettuata dal "_s + testoData(ultima) +
                          u", Vuoi continuare?"_s,
                      Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
            return {};
        QVariantList v = periodo;
        v << 4;
        if (c.scalarInt(u"SELECT COUNT(*)"_s + da + condizione +
                            u" AND Ricevute.IvaReg = ? AND (Ricevute.CodFisc IS NULL OR "
                            u"LENGTH(Ricevute.CodFisc) < 11) "
                            u"AND CliFor.Provincia <> 'EE'"_s,
                        v) > 0)
            p.error(u"Aggiornare CodFisc e Piva da .XML per fatturePA!"_s);
        db::Query q = c.query(
            u"SELECT Ricevute.Anno, Ricevute.Tipo, Ricevute.IvaReg, Ricevute.NumReg, "
            u"Ricevute.DataReg, Ricevute.CliFor, Ricevute.CodFisc, Ricevute.Piva, Ricevute.CodPag, "
            u"Ricevute.Totale, Ricevute.Imponibile, Ricevute.ImportoIVA, Ricevute.ImportoIVASP"_s +
                da + condizione + u" ORDER BY Ricevute.Anno, Ricevute.IvaReg, Ricevute.NumReg"_s,
            periodo);
        while (q.next()) {
            DocumentoSap d;
            d.Anno = q.toInt(u"Anno"_s);
            d.Tipo = q.text(u"Tipo"_s);
            d.IvaReg = q.toInt(u"IvaReg"_s);
            d.NumReg = q.integer(u"NumReg"_s);
            d.DataReg = q.date(u"DataReg"_s);
            d.CliFor = q.toInt(u"CliFor"_s);
            d.CodFisc = q.text(u"CodFisc"_s).trimmed();
            d.Piva = q.text(u"Piva"_s).trimmed();
            d.CodPag = q.text(u"CodPag"_s);
            d.Totale = q.amount(u"Totale"_s);
            d.Imponibile = q.amount(u"Imponibile"_s);
            d.ImportoIVA = q.amount(u"ImportoIVA"_s);
            d.ImportoIVASP = q.amount(u"ImportoIVASP"_s);
            documenti.push_back(d);
        }
    } catch (const std::exception& e) {
        p.error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return {};
    }
    if (documenti.empty()) {
        p.error(u"Non esistono fatture selezionate da esportare!"_s);
        return {};
    }
    if (!p.yes(u"Confermi l'esportazione per SAP di tutte le fatture dal "_s + testoData(dal) + u" al "_s +
               testoData(al) + u'?'))
        return {};

    const QDir cartella(cartellaSap());
    FileSap clienti(cartella.filePath(u"401-1944-ANAG-CLIENTI.txt"_s));
    FileSap fatture(cartella.filePath(u"401-1944-FATTCLIENTI.txt"_s));
    FileSap diagnostica(cartella.filePath(u"FileFattureFendri_Debug.txt"_s));
    // The boxes of the documents wait for the transaction's end.
    struct Box {
        Icon icona;
        QString testo;
    };
    std::vector<Box> rinviati;
    auto avviso = [&](Icon i, const QString& t) { rinviati.push_back({i, t}); };
    std::vector<ClienteScritto> scritti;
    int nClienti = 0, nDocumenti = 0;
    Amount totaleRun;
    const QString pivaMorvane = Impostazioni::leggi(u"Interna"_s, u"SapPivaMorvane"_s).toString();
    const QString pivaSpeciale = Impostazioni::leggi(u"Interna"_s, u"SapPivaContoSpeciale"_s).toString();
    const QString numerazione = Globale::Abilitazioni().NumerazioneFatture();

    auto fine = [&](bool completata, const QString& conclusione) {
        for (const Box& b : rinviati) p.message(b.testo, Buttons::Ok, b.icona);
        if (completata)
            p.info(conclusione);
        else {
            if (!conclusione.isEmpty()) p.error(conclusione);
            p.info(u"Attenzione! Elaborazione interrotta!!"_s);
        }
    };
    bool completata = false;
    QString conclusione;
    try {
        if (!clienti.aperto() || !fatture.aperto())
            throw std::runtime_error("impossibile creare i file di esportazione in " +
                                     cartella.absolutePath().toStdString());
        ScriviTestataSessione(clienti, u"X1944ANACLI"_s);
        ScriviTestataSessione(fatture, u"X1944FATCLI"_s);
        auto stop = [&](const QString& t) {
            conclusione = t;
            throw InterruzioneEsportaSap{};
        };
        // The documents are checked and written to the files with no transaction
        // open, so that the questions may be asked; SapCliFor's rows wait in memory
        // and are written together at the end.
        auto chiedi = [&](const QString& t, Icon i = Icon::Question) {
            if (p.message(t, Buttons::YesNo, i) != Answer::Yes) throw InterruzioneEsportaSap{};
        };
        struct RigaSap {
            std::optional<qint64> id;  // an existing row whose name changes
            int codice;
            QString codFisc, piva, ragSoc, ragSocSap, codiceSap, mastroSap;
        };
        std::vector<RigaSap> sap;
        std::map<QString, std::optional<claTabPrestazione>> prestazioni;
        std::map<QString, QString> codiciIva;
        for (const DocumentoSap& doc : documenti) {
            QString rif = kCrLf + u" (Rif. "_s + doc.Tipo + u'/' + QString::number(doc.NumReg) + u'/' +
                          QString::number(doc.IvaReg) + u" del "_s + testoData(doc.DataReg) + u')';
            claCliFor cli;
            if (cli.Cerca(doc.CliFor, &c) != claCliFor::EsitoCerca::Trovato)
                stop(u"Cliente non trovato ("_s + QString::number(doc.CliFor) + u')' + rif);
            if (!Warnings.isEmpty()) Warnings += kCrLf;
            Warnings += rif + kCrLf;
            rif = cli.RagSoc + kCrLf + rif + kCrLf;

            QString cf = doc.CodFisc, piva = doc.Piva;
            if (cf.isEmpty() && piva.isEmpty()) {
                cf = cli.CodFisc.trimmed();
                piva = cli.Piva.trimmed();
            }
            if (cf.isEmpty() && piva.isEmpty())
                stop(u"Codice Fiscale e Partita IVA mancanti su FatturaPA!"_s + rif);
            if (piva.size() == 11 || cf.size() > 10) {
                if (!Globale::ControllaCodiceFiscale(cf))
                    stop(u"Errore nel codice fiscale ("_s + rif + u")!"_s);
                if (!Globale::ControllaPartitaIva(piva, u"IT"_s))
                    stop(u"Errore nella partita iva ("_s + rif + u")!"_s);
                if (cli.Piva.trimmed() != doc.Piva || cli.CodFisc.trimmed() != doc.CodFisc)
                    avviso(Icon::Information, u"Il CF/Piva anagrafico <> da fattura PA!"_s + kCrLf + rif);
            } else {
                // Asked now, the transaction holding no question: what was written
                // of this run stays only if the user goes on.
                chiedi(u"Cliente senza codice fiscale/partita iva "_s + rif + u" Confermi?"_s, Icon::Warning);
            }
            const QString nomeSap = AbbreviaRagSoc(cli.RagSoc.toUpper());
            const QString ricerca = FiltraCaratteri(nomeSap, true);
            const bool persona = cf.size() == 16;
            if (persona && (cli.Cognome.trimmed().isEmpty() || cli.Nome.trimmed().isEmpty()))
                stop(u"Errore: Cognome e/o Nome mancanti per 'Persona Fisica'! ("_s + rif + u")!"_s);
            const bool italiano = cli.Provincia.trimmed() != u"EE"_s;
            QString paese, gruppo, conto, campoPiva, pivaUE;
            if (italiano) {
                if (cli.Provincia.trimmed().isEmpty()) stop(u"Provincia mancante ("_s + rif + u")!"_s);
                paese = u"IT"_s;
                if (doc.CodFisc.isEmpty())
                    stop(u"Codice Fiscale mancante su Cliente Italia ("_s + rif + u")!"_s);
                gruppo = u"C05I"_s;
                conto = u"112310101"_s;
                campoPiva = piva;
                pivaUE = kCampoVuoto;
            } else {
                paese = cli.IdPaese.trimmed();
                if (paese.isEmpty()) stop(u"IdPese ("_s + rif + u")!"_s);
                const bool ue = IsPaeseUE(paese);
                gruppo = ue ? u"C05S"_s : u"C05X"_s;
                conto = ue ? u"112360121"_s : u"112365101"_s;
                campoPiva = kCampoVuoto;
                pivaUE = piva.isEmpty() ? kCampoVuoto : paese + piva;
            }
            if (doc.CliFor >= 10000) stop(u"Errore codice cliente > 9999 ("_s + rif + u")!"_s);
            const QString codiceSap = (piva.isEmpty() ? u"005011"_s : u"005111"_s) +
                                      QString::number(doc.CliFor).rightJustified(4, u'0');
            if (!pivaMorvane.isEmpty() && cli.Piva.trimmed() == pivaMorvane) conto = u"112330105"_s;
            if (!pivaSpeciale.isEmpty() && cli.Piva.trimmed() == pivaSpeciale) conto = u"112340101"_s;

            const QString splitTesto = kCrLf + rif + kCrLf + u"Segnalare a Pelmora per sicurezza"_s;
            if (cli.FlSplitPayment && doc.ImportoIVASP.isZero())
                avviso(Icon::Information,
                       u"Attenzione, Cliente Split Payment (su anagrafica) con IVA 'normale'"_s + splitTesto);
            if (!cli.FlSplitPayment && !doc.ImportoIVASP.isZero())
                avviso(Icon::Information,
                       u"Attenzione, Cliente senza Split Payment (su anagrafica) con IVA Split Payment"_s +
                           splitTesto);

            claTabPag pagCliente;
            if (pagCliente.Cerca(cli.CodPag, &c) != claTabPag::EsitoCerca::Trovato)
                stop(u"CodPag mancante! "_s + cli.CodPag + kCrLf + rif);
            const QString pagSapCliente = CodPagSap(cli.CodPag, false);
            if (pagSapCliente.isEmpty()) stop(u"CodPagSap mancante! "_s + cli.CodPag + kCrLf + rif);

            qsizetype inAttesa = 0;
            for (const RigaSap& r : sap)
                if (r.codice == doc.CliFor && !r.id) ++inAttesa;
            if (c.scalarInt(u"SELECT COUNT(*) FROM SapCliFor WHERE Codice = ?"_s, {doc.CliFor}) + inAttesa >
                2)
                avviso(
                    Icon::Critical,
                    u"Attenzione, il cliente è stato esportato con CodFisc e/o Piva diversi .... controllare!!"_s +
                        kCrLf + rif);
            QString transazione = u"XD01"_s;
            std::optional<qint64> idSap;
            {
                db::Query s = c.query(
                    u"SELECT Id, RagSocSap, MastroSap, CodiceSap, DataInizioExport FROM SapCliFor "
                    u"WHERE Codice = ? AND COALESCE(CodFisc, '') = ? AND COALESCE(Piva, '') = ?"_s,
                    {doc.CliFor, cf, piva});
                if (s.next()) {
                    idSap = s.integer(u"Id"_s);
                    const QString nomeStored = s.text(u"RagSocSap"_s).trimmed();
                    if (nomeStored != nomeSap.trimmed())
                        avviso(Icon::Critical,
                               u"La ragione sociale del cliente è variata dall'ultimo export"_s + kCrLf +
                                   nomeStored + kCrLf + nomeSap + kCrLf + rif);
                    const QString mastro = s.text(u"MastroSap"_s).trimmed(),
                                  codice = s.text(u"CodiceSap"_s).trimmed();
                    if (mastro != conto || codice != codiceSap)
                        stop(
                            u"CodiceClienteSap e/o MastroSap variati dall'ultimo export, impossibile esportare"_s +
                            kCrLf + codice + kCrLf + mastro + kCrLf + rif);
                    const QDate primo = s.date(u"DataInizioExport"_s);
                    if (!primo.isValid()) {
                        transazione = u"XD02"_s;
                        avviso(Icon::None, u"Attenzione, il cliente è già stato esportato "_s);
                    } else if (primo < dal) {
                        transazione = u"XD02"_s;
                    }
                }
            }
            bool nuovo = true;
            for (const ClienteScritto& s : scritti)
                if (s.codice == doc.CliFor && s.codFisc == cf.left(16) && s.piva == piva.left(11))
                    nuovo = false;
            if (cli.Stato.trimmed() == u"C"_s)
                avviso(Icon::None, u"Cliente CESSATO! "_s + kCrLf + kCrLf + rif + kCrLf);
            {
                const QString cfExpr = u"COALESCE(Ricevute.CodFisc, CliFor.CodFisc)"_s;
                const QString pivaExpr = u"COALESCE(Ricevute.Piva, CliFor.Piva)"_s;
                db::Query d = c.query(u"SELECT DISTINCT "_s + cfExpr + u" AS CodiceFiscale, "_s + pivaExpr +
                                          u" AS PartitaIVA, Ricevute.CliFor, CliFor.Stato"_s + da +
                                          u" WHERE Ricevute.DataReg >= ? AND "_s + cfExpr + u" = ? AND "_s +
                                          pivaExpr + u" = ?"_s,
                                      {QDateTime(QDate(2017, 1, 1), QTime(0, 0)), cf, piva});
                int attivi = 0;
                while (d.next())
                    if (d.text(u"Stato"_s).trimmed() != u"C"_s) ++attivi;
                if (attivi >= 2) stop(u"Cliente DOPPIO!"_s + kCrLf + rif);
            }
            if (doc.IvaReg != 4 || (doc.Tipo != u"F"_s && doc.Tipo != u"N"_s))
                stop(u"Manca tipo documento per fatture Normali e PA"_s + kCrLf + rif);

            if (nuovo) {
                scritti.push_back({doc.CliFor, cf.left(16), piva.left(11)});
                ++nClienti;
                QString r(51, u' ');
                int pos = 1;
                ScriviCampo(r, u"1"_s, pos, 1);
                ScriviCampo(r, transazione, pos, 20);
                ScriviCampo(r, codiceSap, pos, 10);
                ScriviCampo(r, u"1940"_s, pos, 4);
                for (int l : {4, 2, 2}) ScriviCampo(r, kCampoVuoto, pos, l);
                ScriviCampo(r, gruppo, pos, 4);
                ScriviCampo(r, kCampoVuoto, pos, 4);
                clienti.scrivi(r);
                scriviBKNA1(clienti, cli, nomeSap, ricerca, persona, italiano, paese, cf, campoPiva, pivaUE);
                scriviBKNB1(clienti, transazione == u"XD01"_s ? conto : kCampoVuoto, pagSapCliente);
                sap.push_back({idSap, doc.CliFor, cf, piva, cli.RagSoc, nomeSap, codiceSap, conto});
            }

            QString codPag = doc.CodPag;
            claTabPag pag;
            if (pag.Cerca(codPag, &c) != claTabPag::EsitoCerca::Trovato)
                stop(u"CodPag mancante! "_s + codPag + kCrLf + rif);
            QString pagSap = CodPagSap(codPag, true);
            if (pagSap.isEmpty()) {
                p.error(u"CodPagSap mancante! "_s + codPag + kCrLf + rif);
                chiedi(u"Confermi l'export del codice di pagamento anagrafico?"_s);
                codPag = cli.CodPag;
                pagSap = CodPagSap(codPag, true);
                if (pagSap.isEmpty()) stop(u"CodPagSap mancante! "_s + codPag + kCrLf + rif);
            }
            const QString anno4 = QString::number(doc.DataReg.year());
            const QString numero =
                Globale::NumeroFattura(c, doc.Anno, doc.NumReg, doc.IvaReg, numerazione).trimmed();
            const QString riferimento = anno4 + numero;
            scriviBBKPF(
                fatture, doc.DataReg, doc.Tipo == u"F"_s ? u"G7"_s : u"G8"_s,
                u"12"_s + anno4.right(2) + u"1"_s + QString::number(doc.NumReg).rightJustified(5, u'0'),
                riferimento);

            std::vector<RigaDocumentoSap> righe;
            {
                db::Query q = c.query(
                    u"SELECT Codice, Descrizione, CodIVA, Tipo, Anno, Importo, DataInizioPeriodo, "
                    u"DataFinePeriodo FROM RicevuteRighe WHERE Anno = ? AND Tipo = ? AND NumReg = ? "
                    u"AND IvaReg = ? AND Importo <> 0 ORDER BY Progressivo"_s,
                    {doc.Anno, doc.Tipo, doc.NumReg, doc.IvaReg});
                while (q.next())
                    righe.push_back({q.text(u"Codice"_s), q.text(u"Descrizione"_s), q.text(u"CodIVA"_s),
                                     q.text(u"Tipo"_s), q.toInt(u"Anno"_s), q.amount(u"Importo"_s),
                                     q.date(u"DataInizioPeriodo"_s), q.date(u"DataFinePeriodo"_s)});
            }
            if (righe.empty()) stop(u"Nessun dettaglio inserito per la fattura!"_s + rif);

            Amount importoCliente = doc.Totale - doc.ImportoIVASP;
            BBSEG = {};
            BBSEG.Chiave = ChiaveContabile(importoCliente, true, doc.Tipo);
            if (BBSEG.Chiave.isEmpty() || importoCliente < Amount())
                avviso(Icon::Critical, u"Importi incoerenti con tipo documento!"_s + rif);
            BBSEG.Importo = FormattaImportoSap(importoCliente);
            BBSEG.CodIva = BBSEG.CdC = BBSEG.Ordine = BBSEG.Data1 = kCampoVuoto;
            BBSEG.Data2 = PrimaScadenza(codPag, doc.DataReg);
            BBSEG.Assegnazione = riferimento;
            BBSEG.Testo = (doc.Tipo == u"F"_s ? u"Fattura"_s : u"Nota di Credito"_s) + u" Nr. "_s + numero +
                          u" del "_s + testoData(doc.DataReg);
            BBSEG.CodPag = pagSap;
            BBSEG.Flag = u"N"_s;
            BBSEG.Conto = codiceSap;
            ScriviRigaBBSEG(fatture);

            Amount imponibile, iva, ivaSP;
            // Services and VAT codes are read once per run, not once per line.
            auto prestazione = [&](const QString& codice) -> const claTabPrestazione* {
                auto it = prestazioni.find(codice);
                if (it == prestazioni.end()) {
                    claTabPrestazione s(&c);
                    const bool trovata = s.Cerca(codice) == claTabPrestazione::EsitoCerca::Trovato;
                    it = prestazioni
                             .emplace(codice, trovata ? std::optional<claTabPrestazione>(s) : std::nullopt)
                             .first;
                }
                return it->second ? &*it->second : nullptr;
            };
            auto ivaSap = [&](const QString& codice) {
                auto it = codiciIva.find(codice);
                if (it == codiciIva.end()) it = codiciIva.emplace(codice, CodIvaSap(codice)).first;
                return it->second;
            };
            const bool colonne = doc.Anno > 2019 || (doc.Anno == 2019 && doc.DataReg.month() >= 10);
            for (const RigaDocumentoSap& rg : righe) {
                const claTabPrestazione* ps = prestazione(rg.Codice);
                if (!ps) stop(u"Prestazione inesistente sulla fattura!"_s + rif);
                const claTabPrestazione& s = *ps;
                if (s.CodicePelmora.trimmed().isEmpty())
                    stop(u"Codice PdC Sap inesistente sulla fattura!"_s + rif);
                if (!s.CodiceMorvane.trimmed().isEmpty() && cli.Piva.trimmed() != pivaMorvane)
                    chiedi(u"Attenzione, Conto di ricavo di Morvane su altro cliente!"_s + rif + kCrLf +
                           s.Codice + u' ' + s.Descrizione + u". Vuoi continuare l'export?"_s);
                Amount importo = rg.Importo;
                const QString chiave = ChiaveContabile(importo, false, doc.Tipo);
                QString inizio, fineP;
                if (colonne) {
                    ControllaPeriodoCompetenza(
                        {rg.Tipo, rg.Descrizione, rg.Anno, rg.DataInizioPeriodo, rg.DataFinePeriodo}, s, rif,
                        &diagnostica);
                    inizio = rg.DataInizioPeriodo.isValid() ? testoData(rg.DataInizioPeriodo) : kCampoVuoto;
                    fineP = rg.DataFinePeriodo.isValid() ? testoData(rg.DataFinePeriodo) : kCampoVuoto;
                } else {
                    (void)PeriodoDaDescrizione(rg.Tipo, s.TipoPrestazione, s.FlPeriodoPelmora,
                                               s.AnniPeriodoPelmora, inizio, fineP, rg.Anno, rg.Descrizione,
                                               rif, &diagnostica);
                }
                controllaConservazione(s, rg.Descrizione, fineP, rif);
                if (chiave.isEmpty() || importo < Amount())
                    avviso(Icon::Critical, u"Importi incoerenti con tipo documento!"_s + rif);
                const QString codIva = ivaSap(rg.CodIVA);
                if (codIva.isEmpty()) stop(u"Manca CodiceIVA!"_s + rif);
                const QString cdc = LeggiTagDatiFPA(s, u"BBSEG.KOSTL"_s, false, 10, 10);
                if (cdc.isEmpty()) throw InterruzioneEsportaSap{};
                const QString ordine = LeggiTagDatiFPA(s, u"BBSEG.AUFNR"_s, false, 12, 12);
                if (ordine.isEmpty()) throw InterruzioneEsportaSap{};
                const QString coda = s.Codice + u' ' + kCrLf + s.DatiFPA + kCrLf + rif;
                if (cdc == kCampoVuoto && ordine == kCampoVuoto)
                    stop(u"Atenzione, manca CdC e Ordine Interno su DatiFattPA della prestazione "_s + coda);
                if (cdc != kCampoVuoto && ordine != kCampoVuoto)
                    stop(
                        u"Atenzione, CdC e Ordine Interno inseriti entrambi su DatiFattPA della prestazione "_s +
                        coda);
                BBSEG = {};
                BBSEG.Chiave = chiave;
                BBSEG.Importo = FormattaImportoSap(importo);
                BBSEG.CodIva = codIva;
                BBSEG.CdC = cdc;
                BBSEG.Ordine = ordine;
                BBSEG.Data1 = inizio;
                BBSEG.Data2 = fineP;
                BBSEG.Assegnazione = BBSEG.CodPag = BBSEG.Flag = kCampoVuoto;
                BBSEG.Testo = rg.Descrizione;
                BBSEG.Conto = s.CodicePelmora.trimmed().rightJustified(10, u'0');
                ScriviRigaBBSEG(fatture);
                imponibile += rg.Importo;
            }

            (void)CalcolaTotaleIVA(doc.Anno, doc.Tipo, doc.IvaReg, int(doc.NumReg), false);
            if (RiepilogoIVA.isEmpty()) stop(u"Nessun dettaglio IVA per il documento "_s + rif);
            for (const RigaRiepilogoIVA& r : RiepilogoIVA) {
                claTabIvaCod codice(&c);
                if (codice.Cerca(r.CodIVA) != claTabIvaCod::EsitoCerca::Trovato)
                    stop(u"Codice IVA inesistente per il documento "_s + rif);
                const bool negativa = r.TotaleIVA < Amount();
                BBTAX = {negativa ? u"40"_s : u"50"_s, negativa ? -r.TotaleIVA : r.TotaleIVA, r.CodIVA};
                ScriviRigaBBTAX(fatture);
                if (codice.Tipo == u"P"_s) {
                    BBTAX.Chiave = negativa ? u"50"_s : u"40"_s;
                    ScriviRigaBBTAX(fatture);
                    ivaSP += r.TotaleIVA;
                }
                iva += r.TotaleIVA;
            }
            if (doc.Totale != imponibile + iva) stop(u"Totale errato su fattura!"_s + kCrLf + rif);
            if (doc.Imponibile != imponibile) stop(u"Imponibile errato su fattura!"_s + kCrLf + rif);
            if (doc.ImportoIVA != iva) stop(u"Totale IVA errato su fattura!"_s + kCrLf + rif);
            if (doc.ImportoIVASP != ivaSP)
                stop(u"Totale IVA Split Payment errato su fattura!"_s + kCrLf + rif);
            ++nDocumenti;
            totaleRun += imponibile + iva;
        }
        // SapCliFor in one transaction; a customer number held twice undoes it.
        QString doppio;
        {
            db::Transaction tr(c);
            db::RecordWriter w(c, u"SapCliFor"_s);
            for (const RigaSap& r : sap) {
                if (r.id) {
                    c.exec(u"UPDATE SapCliFor SET RagSocSap = ? WHERE Id = ?"_s, {r.ragSocSap, *r.id});
                    continue;
                }
                w.set(u"Codice"_s, r.codice)
                    .set(u"CodFisc"_s, r.codFisc)
                    .set(u"Piva"_s, r.piva)
                    .set(u"RagSoc"_s, r.ragSoc)
                    .set(u"RagSocSap"_s, r.ragSocSap)
                    .set(u"CodiceSap"_s, r.codiceSap)
                    .set(u"MastroSap"_s, r.mastroSap)
                    .set(u"DataInizioExport"_s, QDateTime(dal, QTime(0, 0)))
                    .insert();
            }
            db::Query d = c.query(
                u"SELECT CodiceSap, COUNT(*) AS NumRec FROM SapCliFor GROUP BY CodiceSap "
                u"HAVING COUNT(*) > 1"_s);
            if (d.next())
                doppio = u"Attenzione, Cliente duplicato su SAP! "_s + d.text(u"CodiceSap"_s) + u" Nro="_s +
                         QString::number(d.integer(u"NumRec"_s));
            d = db::Query();
            if (doppio.isEmpty()) tr.commit();
        }
        if (!doppio.isEmpty()) stop(doppio);
        completata = true;
        QLocale it(QLocale::Italian, QLocale::Italy);
        conclusione = u"Esportazione completata per Clienti "_s + QString::number(nClienti) + kCrLf +
                      QString::number(nDocumenti) + u" documenti (Totale: € "_s +
                      it.toString(totaleRun.toDouble(), 'f', 2) + u')';
    } catch (const InterruzioneEsportaSap&) {
    } catch (const std::exception& e) {
        conclusione = u"Si è verificato un errore: "_s + QString::fromUtf8(e.what());
    }
    fine(completata, conclusione);
    return {};
}
