/*
 * Turns the generation list into one new-positions flow: rows of tmpPD, or debtors with their
 * instalments in tmpRate, become Posizione values, which are then written to PagoPA and
 * PagoPaRighe. Control runs from the user checks to a preparation pass that only reads, then to a
 * single transaction, and last to the upload or the web-service publication. That order keeps the
 * questions about data out of the time rows are locked, and lets the node hear of a flow only once
 * it is committed. The preparation pass fixes how many positions and instalment groups there are,
 * and the transaction reserves identifiers in blocks from those counts. A refusal travels back as
 * false, with the reason already shown or logged.
 */
#include "pagopa/GeneraPosizioni.h"

#include "commitments/DocumentoImpAcc.h"
#include "common/run/CodaChiamate.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/FiltriInput.h"
#include "common/values/TestoEuro.h"
#include "pagopa/FlussoPosizioni.h"
#include "pagopa/IUVPagoPA.h"
#include "pagopa/IdentificativiPagoPA.h"
#include "pagopa/ListaGenerazione.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/PubblicazioneWS.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/claPagoPaCfg.h"
#include "parties/claCliFor.h"

#include <QHash>
#include <QVector>

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

const QString kCrLf = u"\r\n"_s;
const QString kGenerazioneAnnullata = u"Generazione flusso nuove posizioni debitorie ANNULLATA!"_s;

// Tries the formats in order and returns the first that gives a real calendar date: "05/03/2025",
// "5/3/2025" and "2025-03-05" all give 5 March 2025. Blank text or an impossible day such as
// "31/02/2025" gives a null QDate, so a caller has to test isValid() before relying on the result.
QDate dataParametro(const QString& t) {
    const QString s = t.trimmed();
    for (const QString& f : {u"dd/MM/yyyy"_s, u"d/M/yyyy"_s, u"yyyy-MM-dd"_s}) {
        const QDate d = QDate::fromString(s, f);
        if (d.isValid()) return d;
    }
    return {};
}

QString filtra(const QString& t) {
    return Condivisa::FiltraCaratteri(t, {});
}

// One row of the list, or one instalment of a debtor.
struct RigaLista {
    // 0 means the row has no assessment; such a row still counts as a row of its group but adds
    // nothing to link.
    int accertamento = 0;
    QString riferimento;
    QDate dataSca;
    Amount importo;
    QString causale, codiceFiscale, denominazione, indirizzo, numeroCivico, cap, localita, provincia, nazione,
        telefono, email, pec;
    int cliFor = 0;
};

// With debitore true the assessment, due date, amount and causal keep their defaults, because
// posizioniRateizzate takes them from tmpRate and tmpPD instead. Text columns are tested with
// hasColumn first, so a query that lacks one yields an empty text; CliFor and the non-text columns
// are read without that test.
RigaLista leggiRiga(const db::Query& q, bool debitore) {
    RigaLista r;
    const auto t = [&](const QString& col) { return q.hasColumn(col) ? q.text(col) : QString(); };
    if (!debitore) {
        r.accertamento = q.toInt(u"Accertamento"_s);
        r.dataSca = q.date(u"DataScadenza"_s);
        r.importo = q.amount(u"Importo"_s);
        r.causale = t(u"Causale"_s);
    }
    r.riferimento = t(u"CodiceRiferimento"_s);
    r.codiceFiscale = t(u"CodiceFiscale"_s);
    r.denominazione = t(u"Denominazione"_s);
    r.indirizzo = t(u"Indirizzo"_s);
    r.numeroCivico = t(u"NumeroCivico"_s);
    r.cap = t(u"CAP"_s);
    r.localita = t(u"Localita"_s);
    r.provincia = t(u"Provincia"_s);
    r.nazione = t(u"Nazione"_s);
    r.telefono = t(u"Telefono"_s);
    r.email = t(u"Email"_s);
    r.pec = t(u"PEC"_s);
    r.cliFor = q.toInt(u"CliFor"_s);
    return r;
}

}  // namespace

// One position to write, as the pass before the transaction makes it.
struct GeneraPosizioni::Posizione {
    RigaLista riga;  // the debtor data (a group's last row)
    // An invalid date is allowed here and is stored as NULL.
    QDate dataSca;
    Amount importo;
    QString causale;
    QString descrizione;
    QVector<int> accertamenti;
    int rata = 0;  // the debtor's instalment group in the run (1, 2, ...), 0 none
    // Counts the list rows behind the position, including those whose assessment is 0, so it can
    // be larger than accertamenti.size().
    int nrAccertamenti = 0;
    bool collega = true;  // the assessments are linked by this position (a debtor's last instalment)
};

// Example: no web service, body "ABC", service "SRV1", 25 positions, 5 March 2025, progressive 3
// give "ABC.SRV1   .25.20250305.03.INS.N001". The service code is padded with blanks or cut to
// exactly 7 characters, while a progressive of 100 simply takes three digits. The ending must stay
// in step with the LIKE pattern in scriviFlusso, which finds the day's earlier flows by it.
QString NomeFlussoInserimento(bool ws, const QString& codEnte, const QString& codServizio, int posizioni,
                              const QDate& giorno, int progressivo) {
    return (ws ? u"WS."_s : QString()) + codEnte + u'.' + codServizio.leftJustified(7, u' ', true) + u'.' +
           (posizioni > 0 ? QString::number(posizioni) : QString()) + u'.' + giorno.toString(u"yyyyMMdd"_s) +
           u'.' + u"%1"_s.arg(progressivo, 2, 10, QChar(u'0')) + u".INS.N001"_s;
}

// Only references are kept, so the connection, the list and the log must outlive the generator.
GeneraPosizioni::GeneraPosizioni(db::Connection& c, ListaGenerazione& lista, LogPagoPA& log)
    : c_(c), lista_(lista), log_(log) {}

// Refusals are shown through the prompt rather than logged, and the first one ends the checks. The
// final confirmation comes last, so the user is asked to confirm only a run that has passed
// everything before it.
bool GeneraPosizioni::controlli(const claPagoPaCfg&) {
    Prompt& p = Seams::prompt();
    const QDate oggi = Seams::today();
    const auto errore = [&](const QString& testo) {
        p.error(testo);
        return false;
    };
    if (lista_.Anno != oggi.year())
        return errore(
            u"Non è consentita la generazione di posizioni debitorie al di fuori dell'anno solare di competenza!"_s);
    if (c_.scalarInt(u"SELECT COUNT(*) AS Anomalie FROM tmpPD WHERE flErr <> 0"_s) > 0)
        return errore(u"Occorre correggere gli errori rilevati sulle posizioni debitorie!"_s);
    // Anomalies, unlike the errors counted above, can be accepted by the user; the default answer
    // is No.
    if (lista_.flAnomalie &&
        p.message(u"Attenzione: la procedura ha rilevato anomalie sul contenuto delle posizioni debitorie. "
                  u"Continuo?"_s,
                  Buttons::YesNo, Icon::Warning, {}, Answer::No) != Answer::Yes)
        return false;
    if (P.DataFineValidita.trimmed().isEmpty()) {
        p.info(u"Attenzione, data di fine validità non impostata."_s);
        return false;
    }
    const QDate fine = dataParametro(P.DataFineValidita);
    if (!fine.isValid()) return errore(u"Data di fine validità non valida!"_s);
    // The validity must reach at least ten days ahead: on 1 March, 11 March is accepted and 10
    // March is refused.
    if (fine < oggi.addDays(10)) return errore(u"Data di fine validità non coerente!"_s);
    if (P.TipoRiferimento.trimmed().isEmpty()) return errore(u"Tipo di riferimento non indicato!"_s);
    if (!lista_.flRateizzazione) {
        // The due date from the parameters matters only when some row lacks its own or when it is
        // forced onto all rows. A past date is accepted here after confirmation, whereas a past
        // date coming from a row stops the run in posizioniSingole.
        if (lista_.flDataScaMancante || P.ForzaDataSca) {
            const QDate sca = dataParametro(P.DataSca);
            if (!sca.isValid())
                return errore(
                    u"Occorre inserire una data di scadenza per le posizioni debitorie sprovviste!"_s);
            if (sca < oggi && p.message(u"La data di scadenza ricorre nel passato! Confermi?"_s,
                                        Buttons::YesNo, Icon::Warning) != Answer::Yes)
                return false;
        }
    } else if (lista_.flErrRate) {
        return errore(u"Occorre correggere gli errori rilevati durante il calcolo delle rateizzazioni!"_s);
    }
    // A position made of several rows takes its causal from the parameters, since no single row's
    // causal describes it. Focus tells the caller which box to return to.
    if (P.Raggruppa && !lista_.flRateizzazione && P.Causale.trimmed().isEmpty()) {
        Focus = u"txtCausale"_s;
        return errore(u"Occorre inserire la causale per le posizioni debitorie raggruppate!"_s);
    }
    return p.message(u"Confermi la generazione del flusso PagoPA?"_s, Buttons::YesNo, Icon::Question) ==
           Answer::Yes;
}

// The results of an earlier run are cleared first, and they describe a generated flow only when
// this returns true. Exceptions from the checks or the run end here as log lines and a false
// result, so they do not reach the caller.
bool GeneraPosizioni::GeneraPosizioniDebitorie() {
    Focus.clear();
    IdPagoPA = 0;
    NomeFlusso.clear();
    Posizioni = 0;
    claPagoPaCfg cfg;
    cfg.Load(true, &c_);
    try {
        if (!controlli(cfg)) return false;
        return esegui(cfg);
    } catch (const std::exception& e) {
        log_.AggLog(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()), kStileErrore);
        log_.AggLog(kGenerazioneAnnullata);
        return false;
    }
}

// Returns false in every case, so a step can refuse with "return annulla(...)". An empty text is
// for stops whose reason is already logged or that the user chose; the cancellation line is logged
// either way.
bool GeneraPosizioni::annulla(const QString& testo) {
    if (!testo.isEmpty()) log_.AggLog(testo, kStileErrore);
    log_.AggLog(kGenerazioneAnnullata);
    return false;
}

// The positions of a list without instalments: one per row, or one per debtor
// with the rows' details when grouped.
bool GeneraPosizioni::posizioniSingole(QVector<Posizione>& posizioni) {
    const QDate oggi = Seams::today();
    const bool kelma = EnteCodiceCliente.trimmed().compare(u"KELMA"_s, Qt::CaseInsensitive) == 0;
    QDate dataScritta;
    // Stays null when neither condition holds; each row then supplies its own date.
    if (lista_.flDataScaMancante || P.ForzaDataSca) dataScritta = dataParametro(P.DataSca);
    QVector<RigaLista> righe;
    {
        db::Query q = c_.query(u"SELECT * FROM tmpPD ORDER BY ID"_s);
        while (q.next()) righe << leggiRiga(q, false);
    }
    // These four accumulate over the rows of one group and are reset together once its position is
    // stored. Without grouping, each row is a group of one.
    Posizione pos;
    QString dettaglio;
    Amount anniPrecedenti;
    int nelGruppo = 0;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const RigaLista& r = righe.at(i);
        if (r.accertamento != 0) pos.accertamenti << r.accertamento;
        ++nelGruppo;
        bool ultima = true;
        if (P.Raggruppa) {
            if (r.codiceFiscale.trimmed().isEmpty())
                return annulla(u"Codice fiscale non inserito per l'anagrafica "_s + r.denominazione);
            // A group is a run of adjacent rows with the same fiscal code, so the ID order of
            // tmpPD has to keep a debtor's rows together: codes A, A, B give two positions, while
            // A, B, A would give three. The codes are compared as stored, blanks included.
            ultima = i + 1 == righe.size() || righe.at(i + 1).codiceFiscale != r.codiceFiscale;
            pos.importo += r.importo;
            if (P.DaPostalizzare) {
                // Whole amounts lose their decimals to save room on the postal line: causal "QUOTA
                // 2025" with 120,00 becomes "QUOTA 2025 (120)", while 120,50 keeps its decimals.
                QString importo = r.importo.format(2, true).trimmed();
                if (importo.endsWith(u",00"_s)) importo.chop(3);
                const QString linea = r.causale.trimmed() + u" ("_s + importo + u")"_s;
                // The line is refused rather than cut, because the amount stands at its end and
                // would be the first thing lost.
                if (linea.size() > kLunghezzaDettaglio)
                    return annulla(linea + kCrLf +
                                   u"Attenzione: la lunghezza della causale di dettaglio eccede 35 caratteri "
                                   u"necessari per la postalizzazione!"_s);
                dettaglio += linea + kCrLf;
            } else {
                const QString causale = r.causale.trimmed();
                // Only a causal ending in a four-digit year before 2014 is of an
                // earlier year; a causal without a year is a line of its own.
                bool anno = false;
                const int a = causale.right(4).toInt(&anno);
                // right(4) returns the whole text when it is shorter, so the length test keeps a
                // causal such as "12" from being read as the year 12. "QUOTA 2013" goes into the
                // earlier-years sum; "QUOTA 2014" keeps its own line.
                if (kelma && causale.size() >= 4 && anno && a < 2014) {
                    anniPrecedenti += r.importo;
                } else {
                    dettaglio +=
                        (r.causale + u" ("_s).trimmed() + Globale::TestoEuro(r.importo) + u")"_s + kCrLf;
                }
            }
            // Leaves the accumulators untouched so that the next row of the same debtor adds to
            // them.
            if (!ultima) continue;
            // The earlier years become one line at the top: 10 for 2012 and 15 for 2013 show as a
            // single 25. The sum grows only in the non-postal branch, so postal details do not get
            // this line.
            if (kelma && anniPrecedenti > Amount())
                dettaglio =
                    u"ANNI PRECEDENTI ("_s + Globale::TestoEuro(anniPrecedenti) + u")"_s + kCrLf + dettaglio;
        } else {
            pos.importo = r.importo;
        }
        pos.riga = r;
        pos.nrAccertamenti = nelGruppo;
        // A position made of one row keeps that row's filtered causal and gets no description,
        // even when grouping is on; the detail text built for it is dropped. From two rows up, the
        // common causal and the detail lines are used.
        if (nelGruppo == 1) {
            pos.causale = filtra(r.causale);
        } else {
            pos.causale = P.Causale;
            pos.descrizione = dettaglio;
        }
        // The date from the parameters is the starting value, and a valid row date replaces it
        // unless the date is forced. For a group only the last row's date is looked at. A past row
        // date stops the whole run, not just this position.
        pos.dataSca = dataScritta;
        if (!P.ForzaDataSca && r.dataSca.isValid()) {
            if (r.dataSca < oggi) return annulla(u"Attenzione: la data scadenza è nel passato!"_s);
            pos.dataSca = r.dataSca;
        }
        posizioni << pos;
        pos = Posizione{};
        dettaglio.clear();
        anniPrecedenti = Amount();
        nelGruppo = 0;
    }
    return true;
}

// The positions of an instalment list: one per instalment of each debtor.
bool GeneraPosizioni::posizioniRateizzate(QVector<Posizione>& posizioni) {
    QVector<RigaLista> debitori;
    {
        db::Query q = c_.query(lista_.SqlDebitori());
        while (q.next()) debitori << leggiRiga(q, true);
    }
    // Both maps are keyed by the fiscal code exactly as stored: one holds the non-zero assessments
    // to link, the other counts all the debtor's rows for nrAccertamenti.
    QHash<QString, QVector<int>> accertamenti;
    QHash<QString, int> righePD;
    {
        db::Query q = c_.query(u"SELECT CodiceFiscale, Accertamento FROM tmpPD ORDER BY ID"_s);
        while (q.next()) {
            ++righePD[q.text(0)];
            if (q.integer(1) != 0) accertamenti[q.text(0)] << int(q.integer(1));
        }
    }
    QHash<QString, QVector<RigaLista>> rateDi;
    {
        db::Query q = c_.query(u"SELECT CodiceFiscale, DataScadenza, Importo, Causale FROM tmpRate"_s);
        while (q.next()) {
            RigaLista r;
            r.dataSca = q.date(1);
            r.importo = q.amount(2);
            r.causale = q.text(3);
            rateDi[q.text(0)] << r;
        }
    }
    int gruppo = 0;
    for (const RigaLista& d : debitori) {
        const QVector<RigaLista> proprie = rateDi.value(d.codiceFiscale);
        // A debtor without instalments stops the run; skipping it would leave the debtor out of
        // the flow unnoticed.
        if (proprie.isEmpty()) return annulla(u"Rate non trovate per l'anagrafica "_s + d.denominazione);
        ++gruppo;
        for (qsizetype i = 0; i < proprie.size(); ++i) {
            Posizione pos;
            pos.riga = d;
            pos.dataSca = proprie.at(i).dataSca;
            pos.importo = proprie.at(i).importo;
            pos.causale = proprie.at(i).causale;
            // All instalments of a debtor share one group number: debtors with 3 and 2 instalments
            // give 1, 1, 1, 2, 2. The numbers rise without gaps, and scriviFlusso relies on that
            // to reserve identifiers.
            pos.rata = gruppo;
            pos.nrAccertamenti = righePD.value(d.codiceFiscale);
            // The assessments are linked once, with the debtor's last instalment.
            pos.accertamenti = accertamenti.value(d.codiceFiscale);
            pos.collega = i + 1 == proprie.size();
            posizioni << pos;
        }
    }
    return true;
}

// The register number added to the description.
void GeneraPosizioni::aggiungiNumeroIscrizione(QVector<Posizione>& posizioni) {
    if (P.AggNumIscr && !SoloPagoPA) {
        QHash<int, QString> numeri;
        for (Posizione& pos : posizioni) {
            const int codice = pos.riga.cliFor;
            if (codice <= 0) continue;
            // Each party is looked up once, however many positions it has. An empty text is cached
            // too, so a party not found or without a number is not searched again.
            if (!numeri.contains(codice)) {
                claCliFor cf;
                QString testo;
                if (cf.Cerca(codice, &c_) == claCliFor::EsitoCerca::Trovato && cf.NumIscr > 0)
                    testo = u"Nr. Iscrizione: "_s + QString::number(cf.NumIscr);
                numeri.insert(codice, testo);
            }
            const QString testo = numeri.value(codice);
            if (testo.isEmpty()) continue;
            // Grouped detail lines already end with CR LF, so a separator is added only when the
            // description lacks one; otherwise a blank line would appear.
            if (pos.descrizione.isEmpty())
                pos.descrizione = testo;
            else
                pos.descrizione += (pos.descrizione.endsWith(kCrLf) ? QString() : kCrLf) + testo;
        }
    }
}

// The flow, its positions and the assessments' links, in one transaction.
bool GeneraPosizioni::scriviFlusso(const claPagoPaCfg& cfg, const ServizioCorrente& servizio,
                                   const QVector<Posizione>& posizioni, bool italia, qint64& invio) {
    const QDate oggi = Seams::today();
    const bool ws = P.UsaWS;
    const int quante = int(posizioni.size());
    // The last position carries the highest group number, which is therefore the number of groups;
    // it is 0 for a list without instalments.
    const int gruppi = posizioni.isEmpty() ? 0 : posizioni.last().rata;
    // A return or an exception before the commit undoes everything below, including the assessment
    // links and the queued upload.
    db::Transaction t(c_);
    IdPagoPA = NuovoId(c_, Identificativo::IdPagoPA);
    // Identifiers are taken as consecutive blocks, and position i uses primaRiga + i: with 3
    // positions and a first value of 501, the rows are 501, 502 and 503. An empty list reserves
    // none.
    const int primaRiga = quante > 0 ? NuovoId(c_, Identificativo::IdPagoPaRiga, quante) : 0;
    const int primaRata = gruppi > 0 ? NuovoId(c_, Identificativo::IdPagoPaRata, gruppi) : 0;
    // Continues from the highest progressive among today's insertion flows: after 3 comes 4. The
    // half-open range covers the whole day whatever the time stored, and web-service and file
    // flows share the numbering because their names have the same ending.
    const int progressivoFlusso =
        1 + int(c_.scalarInt(u"SELECT MAX(ProgressivoFlusso) FROM PagoPA WHERE DataReg >= ? AND DataReg < ? "
                             u"AND NomeFile LIKE ?"_s,
                             {oggi.startOfDay(), oggi.addDays(1).startOfDay(), u"%.INS.N001"_s}));
    const int primoProgressivo = quante > 0 ? ProgressivoGiorno(c_, oggi, quante) : 0;
    // A first progressive of 0 means that the day's numbers cannot hold this many positions.
    if (quante > 0 && primoProgressivo == 0) return annulla(kMsgProgressivoMassimo);

    const RunState& run = Globale::Run();
    // NomeFile starts empty and is filled by the update further down, after the positions have
    // been written.
    c_.exec(
        u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, DataFineValidita, "
        u"Descrizione, NomeFile, flWS, InsData, InsUtente, InsComputer) "
        u"VALUES (?, 'I', ?, ?, ?, ?, ?, '', ?, ?, ?, ?)"_s,
        {IdPagoPA, ws ? u"E"_s : u"I"_s, oggi.startOfDay(), progressivoFlusso,
         dataParametro(P.DataFineValidita).startOfDay(), P.DescrizioneFlusso.left(255), ws ? 1 : 0,
         Seams::now(), run.UtenteCorrente.Nome.left(50), Seams::workstation().name().left(50)});
    log_.AggLog(u"Generazione flusso nuove posizioni debitorie"_s, -1, true);

    claPagoPA pagopa;
    pagopa.flAggiornamentiAutomatici = true;  // its refusals are logged here
    const OpzioniRiferimento opzRif{SoloPagoPA, TreliscoQ, ImportaPDftp};
    {
        // Values are bound by position, not by name: the calls in the loop must follow this column
        // list exactly, and a column added here needs its value at the same place there.
        db::BulkInsert b(c_, u"PagoPaRighe"_s,
                         {u"IdPagoPaRiga"_s,
                          u"IdPagoPA"_s,
                          u"IdPagoPaRata"_s,
                          u"Progressivo"_s,
                          u"TipoRiferimento"_s,
                          u"CodiceRiferimento"_s,
                          u"NumeroAvviso"_s,
                          u"IUV"_s,
                          u"DataScadenza"_s,
                          u"Importo"_s,
                          u"ImportoCN"_s,
                          u"ImportoRiscosso"_s,
                          u"ImportoPN"_s,
                          u"Causale"_s,
                          u"Descrizione"_s,
                          u"TipoDebitore"_s,
                          u"CodiceFiscale"_s,
                          u"Denominazione"_s,
                          u"Indirizzo"_s,
                          u"NumeroCivico"_s,
                          u"Cap"_s,
                          u"Localita"_s,
                          u"Provincia"_s,
                          u"Nazione"_s,
                          u"Telefono"_s,
                          u"email"_s,
                          u"PEC"_s,
                          u"NrAccertamenti"_s,
                          u"CodWS"_s,
                          u"flRiscosso"_s,
                          u"flDaCancellare"_s,
                          u"flStornato"_s,
                          u"flPubblicato"_s,
                          u"flInviato"_s});
        for (int i = 0; i < quante; ++i) {
            const Posizione& pos = posizioni.at(i);
            const RigaLista& r = pos.riga;
            const int id = primaRiga + i;
            const int progressivo = primoProgressivo + i;
            const IdentificativiPosizione ids = CalcolaIUV(servizio, oggi, progressivo);
            const QString rif = ComponiRiferimento(id, lista_.Anno, pos.accertamenti, r.riferimento, opzRif);
            QString msg;
            if (!RiferimentoUnivoco(pagopa, rif, msg)) return annulla(msg);
            QString nazione = filtra(r.nazione);
            // With a Yes from the user, a blank country or "ITA" becomes "ITALIA"; any other
            // country is kept as filtered.
            if (italia && (nazione.trimmed().isEmpty() || nazione.trimmed() == u"ITA"_s))
                nazione = u"ITALIA"_s;
            const QString cf = r.codiceFiscale;
            // Filters first and cuts afterwards, so the width applies to the text that is really
            // stored.
            const auto testo = [&](const QString& v, int n) { b.text(filtra(v).left(n)); };
            b.integer(id).integer(IdPagoPA);
            // Turns the group number of the run into a stored identifier: with primaRata 40, group
            // 2 becomes 41. Positions outside an instalment plan store NULL.
            if (pos.rata > 0)
                b.integer(primaRata + pos.rata - 1);
            else
                b.null();
            b.integer(progressivo).text(P.TipoRiferimento.left(50)).text(RiferimentoMemorizzato(rif));
            b.text(ids.NumeroAvviso).text(ids.IUV);
            b.value(pos.dataSca.isValid() ? QVariant(pos.dataSca.startOfDay()) : QVariant());
            b.amount(pos.importo).amount({}).amount({}).amount({});
            b.text(pos.causale.left(100));
            b.value(pos.descrizione.isEmpty() ? QVariant() : QVariant(pos.descrizione));
            // The length alone decides the debtor type: 16 characters give "CF", any other length,
            // such as an 11-digit number, gives "PI".
            b.text(cf.size() == 16 ? u"CF"_s : u"PI"_s).text(cf.left(16));
            testo(r.denominazione, 50);
            testo(r.indirizzo, 50);
            testo(r.numeroCivico, 5);
            testo(r.cap, 5);
            testo(r.localita, 50);
            testo(r.provincia, 2);
            b.text(nazione.left(35));
            testo(r.telefono, 35);
            b.text(r.email.left(120)).text(r.pec.left(120));
            b.integer(pos.nrAccertamenti);
            if (ws)
                b.text(u"I"_s);
            else
                b.null();
            b.flag(false).flag(false).flag(false).flag(false).flag(false);
            b.endRow();

            // A single position links its assessments to its own IUV and row. An instalment plan
            // has several IUVs, so the assessment gets the text "RATEIZZATO" and the identifier of
            // the instalment group, with 0 for the row. Anything but exactly one updated
            // assessment cancels the run.
            if (!SoloPagoPA && pos.collega) {
                const bool rateizzato = pos.rata > 0;
                for (int a : pos.accertamenti) {
                    const int n = DocumentoImpAcc::ImpostaPagoPA(
                        c_, lista_.Anno, a, rateizzato ? u"RATEIZZATO"_s : ids.IUV, rateizzato ? 0 : id,
                        rateizzato ? primaRata + pos.rata - 1 : 0);
                    if (n != 1)
                        return annulla(u"Errore durante l'aggiornamento dell'accertamento n. "_s +
                                       QString::number(a));
                    log_.AggLog(u"Inserito IUV "_s + ids.IUV + u" sull'Accertamento "_s + QString::number(a));
                }
            }
        }
        // The bulk insert has to be complete before GeneraFileFlusso builds its records from the
        // rows of this flow.
        b.finish();
    }

    NomeFlusso =
        NomeFlussoInserimento(ws, cfg.PagoPaCodEnte, servizio.CodServizio, quante, oggi, progressivoFlusso);
    // The name must be stored before the file is generated, because GeneraFileFlusso refuses a
    // flow whose name is blank.
    if (c_.exec(u"UPDATE PagoPA SET NomeFile = ? WHERE IdPagoPA = ?"_s, {NomeFlusso, IdPagoPA}) != 1)
        return annulla(
            u"Errore durante l'aggiornamento del NomeFile di pubblicazione delle posizioni debitorie"_s);

    // Remains 0 for a web-service flow, which queues no upload; otherwise it receives the queued
    // call that esegui runs after the commit.
    invio = 0;
    if (!ws) {
        OpzioniFlusso o;
        o.CodEnte = cfg.PagoPaCodEnte;
        o.DaPostalizzare = P.DaPostalizzare;
        o.CodServizio = servizio.CodServizio;
        o.ServiziAggiuntivi = cfg.flPosizioniSpontanee;
        if (!GeneraFileFlusso(c_, IdPagoPA, u"I"_s, o, log_, &invio)) return annulla();
    }
    t.commit();
    return true;
}

bool GeneraPosizioni::esegui(const claPagoPaCfg& cfg) {
    const bool ws = P.UsaWS;
    const bool rate = lista_.flRateizzazione;

    ServizioCorrente servizio;
    {
        QString msg;
        // The service is settled first because its code enters both the identifiers of each
        // position and the flow name.
        if (!ScegliServizio(cfg, P.Servizio, servizio, msg)) return annulla(msg);
    }

    // The pass before the transaction: the positions, their texts and their
    // checks, read from the list; nothing is written and nothing waits for the
    // user while rows are locked.
    QVector<Posizione> posizioni;
    // The two builders log their own refusal, so a plain false is enough; calling annulla again
    // would repeat the cancellation line.
    if (!(rate ? posizioniRateizzate(posizioni) : posizioniSingole(posizioni))) return false;
    aggiungiNumeroIscrizione(posizioni);

    // The country of a postal flow, asked once for the whole flow.
    bool italia = false;
    if (P.DaPostalizzare) {
        for (const Posizione& pos : posizioni) {
            const QString n = pos.riga.nazione.trimmed();
            // The question is raised by the first position whose country is blank or "ITA", and
            // the loop ends with the answer. If all positions name another country, nothing is
            // asked. No leaves the countries as they are; Cancel stops the run before anything is
            // written.
            if (!n.isEmpty() && n != u"ITA"_s) continue;
            const Answer a =
                Seams::prompt().message(u"Vuoi inserire automaticamente la nazione ITALIA dove mancante?"_s,
                                        Buttons::YesNoCancel, Icon::Question, {}, Answer::Cancel);
            if (a == Answer::Cancel) return annulla();
            italia = a == Answer::Yes;
            break;
        }
    }

    qint64 invio = 0;
    if (!scriviFlusso(cfg, servizio, posizioni, italia, invio)) return false;
    Posizioni = int(posizioni.size());
    log_.AggLog(u"Flusso nuove posizioni debitorie generato correttamente! ["_s + NomeFlusso + u"]"_s, 64);

    // By now the flow is committed, so a failed upload does not change the result. With
    // EseguiInvio off the call just stays queued, and in automatic runs no message box is opened.
    if (!ws && EseguiInvio)
        for (const Chiamate::Esito& e : EseguiCodaChiamate(c_, {invio}))
            // The flow is stored and its upload waits (logged by the upload):
            // the user is told, with no transaction open.
            if (e.stato != Chiamate::Stato::Eseguita && !Globale::Run().FlAutomatici)
                Seams::prompt().error(u"Errore durante l'invio del flusso al servizio Plug & Pay!\r\n"_s +
                                      e.errore);
    if (ws) {
        // The outcome is deliberately ignored: a true result from this method means that the flow
        // was generated and stored, not that it was published.
        PubblicazioneWS pub(c_, log_);
        (void)pub.PubblicaWS(IdPagoPA);
    }
    return true;
}

}  // namespace PagoPA
