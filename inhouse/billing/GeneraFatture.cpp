// The yearly invoicing of the vendor's contracts. The questions of a run depend
// only on the contracts and on the invoices already stored, so a first pass over
// the selection asks them all, in order, and plans the invoices; the second pass
// writes the plan in one transaction, where nothing waits for the user.

#include "body/claTabIvaCod.h"
#include "body/claTabPrestazione.h"
#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/TestoEuro.h"
#include "inhouse/billing/ScrittoreFatture.h"
#include "inhouse/billing/TestiFatturazione.h"
#include "inhouse/billing/claFendriFatt.h"
#include "inhouse/contracts/RoutineInterne.h"
#include "inhouse/contracts/claContratto.h"
#include "parties/claCliFor.h"

#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Returned by ControllaParametri and also carried by StopGeneraFatture, so the caller gets the
// same text wherever the user cancels.
const QString kAnnullata = u"Generazione fatture annullata dall'utente."_s;
// The product code of the split-payment activation among a contract's contents.
const QString kApplicativoSplitPayment = u"7"_s;

// An invoice of the plan: its customer, tender code and category, its rows.
struct FatturaPiano {
    // CliFor, CIG and Categoria together decide which contracts share an invoice. RagSoc serves
    // the notice on low amounts, CodPag goes into the header.
    qint32 CliFor = 0;
    QString CIG, Categoria, RagSoc, CodPag;
    QStringList Riferimenti;
    QVector<RigaRicevuta> Righe;
    bool Breve = false;    // holds a contract shorter than a year
    bool Cessato = false;  // a ceased customer the user confirmed
};

// A contract row of the selection, with its customer's and tender code's columns.
struct Selezionato {
    // CliFor is the number stored on the contract, which may have no customer behind it;
    // SenzaCliFor tells that case.
    Amount Prezzo;
    qint32 CliFor = 0, Progressivo = 0;
    QString Prestazione, Descrizione, Note, CIG, CategoriaFPA, NoteCF, Stato, Riferimento;
    bool SenzaCliFor = false, FlChiuso = false, FlISTAT = false;
    qint64 AnnoIstat = 0;
    QDate DataInizio, DataFine, DataContratto, DataInstallazione;
};

// A stop of the first pass: the text the run returns.
struct StopGeneraFatture {
    // Not derived from std::exception, so GeneraFatture catches it apart and returns its text
    // without the "Errore: " prefix. It is thrown during the first pass, before the transaction
    // opens.
    QString testo;
};

// The run's parameters checked and its questions asked: the refusal (or the
// cancellation) the run returns, empty to go on, with the service kinds the run
// bills in `lettere`.
QString ControllaParametri(db::Connection& c, int anno, int TipoFatturazione, int CodIvaRegN, int CodIvaRegPA,
                           const QDate& DataReg, bool TipoAzienda, qint32 CodiceCliFor, bool FlSplitPayment,
                           QString& lettere) {
    Prompt& p = Seams::prompt();
    // The run bills on the PA register alone: a number for the other register is refused, and a
    // missing PA register too.
    if (CodIvaRegN != 0) return u"Registro IVA non corretto!"_s;
    if (CodIvaRegPA == 0) return u"Registro IVA Vendite PA non corretto!"_s;
    try {
        // The registration date may equal the last one of the register but not precede it: after
        // an invoice of 10 March, 10 March is accepted and 9 March refused. It must also fall in
        // the current year.
        const QDate ultima = claRicevute(&c).MaxDataReg(u"F"_s, CodIvaRegPA);
        if (!DataReg.isValid() || ultima > DataReg || DataReg.year() != anno)
            return u"La data di registrazione non è corretta (Registro IVA Vendite PA)!"_s;
    } catch (const std::exception& e) {
        return u"Errore: "_s + QString::fromUtf8(e.what());
    }
    // Type 0 takes the kinds "2" or "M,E,R" according to TipoAzienda. Type 1 is accepted with
    // TipoAzienda set and leaves the list empty, which SelezioneContratti turns into a selection
    // without rows.
    if (TipoFatturazione == 0)
        lettere = claFendriFatt::TrovaTipoPrestazione(TipoAzienda ? u"1"_s : u"0"_s);
    else if (TipoFatturazione == 1 && TipoAzienda)
        lettere = QString();  // the consumption run of the second line selects no contract yet
    else
        return u"Tipo fatturazione non prevista!"_s;
    // The same condition sets `quarto` in GeneraFatture, which divides the amounts by four. The
    // two must change together, or the user would confirm something other than what is billed.
    if (DataReg.year() == 2017 && FlSplitPayment &&
        p.message(u"ATTENZIONE, verrà fatturato 1/4 di canone di manutenzione per lo split payment!"_s,
                  Buttons::YesNo, Icon::Question) != Answer::Yes)
        return kAnnullata;
    // Asked when no single customer is given, as the run then covers them all.
    if (CodiceCliFor == 0 &&
        p.message(u"Attenzione, confermi la fatturazione dei canoni manutenzione per TUTTI i clienti"_s,
                  Buttons::YesNo, Icon::Question) != Answer::Yes)
        return kAnnullata;
    return {};
}

// How many contents a contract has, and whether the split-payment activation is one of them.
std::pair<int, bool> ContenutiSplitPayment(db::Connection& c, qint32 progressivo) {
    // The LEFT JOIN keeps contents without a match in TabCoContenuti. They count in the total too,
    // which the caller uses to tell whether the activation stands alone.
    db::Query k = c.query(
        u"SELECT TabCoContenuti.Applicativo FROM ContrattiContenuti LEFT JOIN TabCoContenuti ON "
        "ContrattiContenuti.Contenuto = TabCoContenuti.Contenuto WHERE "
        "ContrattiContenuti.ProgressivoContratti = ?"_s,
        {progressivo});
    int contenuti = 0;
    bool split = false;
    while (k.next()) {
        ++contenuti;
        if (k.text(0).trimmed() == kApplicativoSplitPayment) split = true;
    }
    return {contenuti, split};
}

// The invoice rows of a contract: its service's row for the period, with the
// VAT code of the customer's regime, and the split-payment activation when asked.
void AggiungiRighe(db::Connection& c, FatturaPiano& f, const Selezionato& s, bool splitPayment,
                   const claTabPrestazione& prest, const QDate& inizio, const QDate& fine,
                   const Amount& importo, bool attivazione) {
    // `splitPayment` is the customer's regime and picks the VAT code; `attivazione` comes from the
    // kind of run and adds the second row. The two are independent: a customer under split payment
    // can be billed in an ordinary run.
    const QString codIva = (splitPayment ? prest.CodIVASP : prest.CodIVA).trimmed();
    claTabIvaCod iva(&c);
    if (iva.Cerca(codIva) != claTabIvaCod::EsitoCerca::Trovato)
        throw StopGeneraFatture{u"Attenzione, codice IVA non trovato! "_s + codIva};
    // For a customer under split payment the code found must also be of type "P". Otherwise the
    // whole run stops, before any invoice is written.
    if (splitPayment && iva.Tipo.trimmed() != u"P"_s)
        throw StopGeneraFatture{u"Attenzione, IVA non split payment su prestazione "_s + prest.Codice};
    RigaRicevuta r;
    r.Codice = prest.Codice;
    r.Descrizione = s.Descrizione;
    // The period is put on the row for services that ask for it; for the others the dates are left
    // unset.
    if (prest.FlPeriodoPelmora) {
        r.DataInizioPeriodo = inizio;
        r.DataFinePeriodo = fine;
    }
    r.Importo = importo;
    r.CodIVA = codIva;
    // This number lets a later run find the contract among the stored rows and skip it, so without
    // it the contract would be billed again.
    r.ProgressivoContratto = s.Progressivo;
    f.Righe << r;
    if (!attivazione) return;
    claTabPrestazione sp(&c);
    if (sp.Cerca(u"SP"_s) != claTabPrestazione::EsitoCerca::Trovato)
        throw StopGeneraFatture{u"Attenzione, elaborazione interrotta: prestazione non trovata [SP]!"_s};
    // The activation has a fixed amount of 50, neither pro-rated nor divided by four. It takes the
    // VAT code of the contract's row instead of that of service "SP", and it is not given the
    // contract's number.
    RigaRicevuta a;
    a.Codice = u"SP"_s;
    a.Descrizione = sp.Descrizione.left(255);
    a.Importo = Amount::fromUnits(50);
    a.CodIVA = codIva;
    f.Righe << a;
}

// What the second pass wrote: the first and last number, the invoices of a low
// taxable amount, the numbers of short contracts and of ceased customers.
struct PianoScritto {
    // Zero in Primo and Ultimo means that no invoice was written.
    qint32 Primo = 0, Ultimo = 0;
    QString Bassi;
    QStringList Brevi, Cessati;
};

// The plan written in one transaction, where nothing waits for the user.
PianoScritto ScriviPiano(db::Connection& c, const std::vector<FatturaPiano>& piano, int CodIvaRegPA,
                         const QDate& DataReg, const QString& Descrizione) {
    PianoScritto esito;
    // Opened after all questions have been answered. The commit comes after the last invoice, so
    // an exception on any of them leaves the function before the plan is confirmed.
    db::Transaction t(c);
    Interna::ScrittoreFatture scrittore(c);
    for (const FatturaPiano& f : piano) {
        // Skipped before Scrivi is called, so an entry without rows does not reach the writer.
        if (f.Righe.isEmpty()) continue;
        claRicevute testa = Interna::ScrittoreFatture::Testa(CodIvaRegPA, DataReg, f.CliFor, f.CodPag);
        testa.TipoDocumentoFPA = u"TD01"_s;
        testa.Descrizione = Descrizione;
        testa.CIG = f.CIG;
        for (const QString& r : f.Riferimenti) testa.Riferimento += r + kCrLf;
        const Interna::FatturaScritta s = scrittore.Scrivi(testa, f.Righe);
        // Primo is taken from the first invoice written, while Ultimo is replaced at each one and
        // ends on the last.
        if (esito.Primo == 0) esito.Primo = s.NumReg;
        esito.Ultimo = s.NumReg;
        // The limit is inclusive: a taxable amount of exactly 5.00 is reported as well. The
        // invoice is written all the same, this just adds a line to the summary.
        if (s.Imponibile <= Amount::fromCents(500))
            esito.Bassi += f.RagSoc + u" "_s + QString::number(s.NumReg) + u" Del "_s +
                           testoGiorno(s.DataReg) + u" - Imponibile inferiore o uguale a 5,00€ "_s +
                           Globale::TestoEuro(s.Imponibile, false) + kCrLf;
        if (f.Breve) esito.Brevi << QString::number(s.NumReg);
        if (f.Cessato) esito.Cessati << QString::number(s.NumReg);
    }
    t.commit();
    return esito;
}

// A new invoice of the plan for the contract's customer, tender code and
// category; a ceased, cancelled, replaced or suspended customer is billed only
// when the user confirms (none when not).
std::optional<FatturaPiano> NuovaFattura(const Selezionato& s, const QString& ragSoc, const QString& codPag) {
    FatturaPiano f;
    f.CliFor = s.CliFor;
    f.CIG = s.CIG;
    f.Categoria = s.CategoriaFPA;
    f.RagSoc = ragSoc;
    f.CodPag = codPag;
    // The notes are lowered and compared with lower-case markers, so "<Disdetto>" and "<DISDETTO>"
    // both count. The status instead must be exactly "C".
    const QString noteCF = s.NoteCF.toLower();
    if (s.Stato == u"C"_s || noteCF.contains(u"<disdetto>"_s) || noteCF.contains(u"<sostituito>"_s) ||
        noteCF.contains(u"<sospeso>"_s)) {
        if (Seams::prompt().message(u"Attenzione, il Cliente "_s + ragSoc +
                                        u" è CESSATO/Disdetto/Sostituito/Sospeso!"_s + kCrLf +
                                        u"Confermi la generazione della sua fattura?"_s,
                                    Buttons::YesNo, Icon::Question) != Answer::Yes)
            return std::nullopt;
        // Kept on the invoice so that ScriviPiano can list its number, which is not known until
        // the invoice is written.
        f.Cessato = true;
    }
    return f;
}

// The contract as the run's questions and stops describe it: customer,
// description, dates and the period billed with its days.
QString TestoContratto(const QString& ragSoc, const Selezionato& s, const QDate& inizio, const QDate& fine,
                       int giorni) {
    return kCrLf + ragSoc + kCrLf + kCrLf + s.Descrizione + kCrLf + u"Data contratto "_s +
           testoGiorno(s.DataContratto) + kCrLf + u"Data Inizio "_s + testoGiorno(s.DataInizio) + kCrLf +
           u"Data Scadenza "_s + testoGiorno(s.DataFine) + kCrLf + u"Data installazione "_s +
           testoGiorno(s.DataInstallazione) + kCrLf + kCrLf + u"Dal "_s + testoGiorno(inizio) + u" al "_s +
           testoGiorno(fine) + u" [Durata in giorni = "_s + QString::number(giorni) + u"] "_s + kCrLf;
}

// The contracts the run bills: of the kinds of `lettere`, running in the year,
// priced, signed before it or installed, without a stop marker; of one customer
// when `cliFor` is given. Its binds go to `valori`.
QString SelezioneContratti(db::Connection& c, const QString& lettere, int anno, qint32 cliFor,
                           QVariantList& valori) {
    // Each "?" of the text takes its value from `valori` by position: the service kinds first,
    // then the two dates and the year of the contract condition, last the customer. A condition
    // added in the middle needs its value added at the same point.
    const QDate primo(anno, 1, 1), ultimo(anno, 12, 31);
    const qint32 CodiceCliFor = cliFor;
    const Dialect& d = c.dialect();
    // The same expression is selected as CategoriaFPA and used in the ORDER BY, so the rows are
    // sorted by the very value that the first pass compares.
    const QString categoria = Globale::SqlCategoriaFPA(d);
    QString sql =
        u"SELECT Contratti.*, CliFor.Codice AS CodiceCF, CliFor.RagSoc, CliFor.Stato, CliFor.CodPag, "
        "CliFor.SoggettoFPA, CliFor.CodiceUfficioFPA, CliFor.Note AS NoteCF, "
        "ContrattiRiferimenti.Descrizione AS Riferimento, ContrattiCIG.CIG, ContrattiCIG.DataCon, "
        "ContrattiCIG.FlChiuso, "_s +
        categoria +
        u" AS CategoriaFPA FROM ((((Contratti LEFT JOIN CliFor ON Contratti.CliFor = CliFor.Codice) "
        "LEFT JOIN TabPrestazioni ON Contratti.Prestazione = TabPrestazioni.Codice)"_s +
        claContratto::JoinContrattiToContrattiRiferimenti() + u")"_s +
        claContratto::JoinContrattiToContrattiCIG() + u") WHERE "_s;
    const QStringList tipi = lettere.split(u',', Qt::SkipEmptyParts);
    // An empty IN () is not valid SQL, so a false condition stands in for it: the query still runs
    // and gives no rows.
    if (tipi.isEmpty()) {
        sql += u"1 = 0"_s;
    } else {
        QStringList segni;
        for (const QString& t : tipi) {
            segni << u"?"_s;
            valori << t;
        }
        sql += u"TabPrestazioni.TipoPrestazione IN ("_s + segni.join(u", "_s) + u")"_s;
    }
    // The two dates test an overlap with the year. For 2024, a contract from 01/07/2023 to
    // 30/06/2024 is taken, one that ended on 31/12/2023 is not; a contract without an end counts
    // as still running.
    sql +=
        u" AND Contratti.DataInizio <= ? AND (Contratti.DataFine IS NULL OR Contratti.DataFine >= ?) "
        "AND Contratti.Prezzo <> 0 AND ("_s +
        d.year(u"Contratti.DataContratto"_s) + u" < ? OR Contratti.DataInstallazione IS NOT NULL)"_s;
    valori << ultimo << primo << anno - 1;
    // The last marker holds for the year it names: in a 2024 run "<EsclusoAnno>2024</EsclusoAnno>"
    // excludes and the same marker with 2023 does not. Each marker is looked for in the contract's
    // notes and in the customer's.
    const QString marcatori[] = {u"<Disdetto>"_s, u"<Sostituito>"_s, u"<Sospeso>"_s, u"<Escluso>"_s,
                                 u"<EsclusoAnno>"_s + QString::number(anno) + u"</EsclusoAnno>"_s};
    for (const QString& m : marcatori)
        sql += Globale::CondizioneLike(m, u"Contratti.Note"_s, u"AND NOT"_s) +
               Globale::CondizioneLike(m, u"CliFor.Note"_s, u"AND NOT"_s);
    if (CodiceCliFor != 0) {
        sql += u" AND Contratti.CliFor = ?"_s;
        valori << CodiceCliFor;
    }
    // The first pass compares a contract with the invoice just before it, so contracts of one
    // customer, tender code and category must be adjacent, or they would be split over several
    // invoices. The customer's number after the name keeps apart two customers with the same name,
    // and COALESCE sorts a missing tender code together with an empty one.
    sql += u" ORDER BY CliFor.RagSoc, Contratti.CliFor, COALESCE(ContrattiCIG.CIG, ''), "_s + categoria +
           u", TabPrestazioni.Descrizione, TabPrestazioni.Codice, Contratti.DataContratto, "
           "Contratti.Contratto, Contratti.Prestazione"_s;
    return sql;
}

// The selected rows, read whole.
std::vector<Selezionato> LeggiSelezione(db::Connection& c, const QString& sql, const QVariantList& valori) {
    std::vector<Selezionato> selezione;
    db::Query q = c.query(sql, valori);
    while (q.next()) {
        Selezionato r;
        r.Prezzo = q.amount(u"Prezzo"_s);
        r.CliFor = qint32(q.integer(u"CliFor"_s));
        r.Progressivo = qint32(q.integer(u"Progressivo"_s));
        // Trimmed, like the other codes, because the values are compared later: trailing blanks in
        // a CIG or a category would open a new invoice.
        r.Prestazione = q.text(u"Prestazione"_s).trimmed();
        r.Descrizione = q.text(u"Descrizione"_s).trimmed();
        r.Note = q.text(u"Note"_s);
        // The LEFT JOIN leaves the customer's own code null when the contract points to no
        // existing customer. The contract's CliFor is filled even then, so it can't show this.
        r.SenzaCliFor = q.isNull(u"CodiceCF"_s);
        r.CIG = q.text(u"CIG"_s).trimmed();
        r.FlChiuso = q.flag(u"FlChiuso"_s);
        r.FlISTAT = q.flag(u"FlISTAT"_s);
        r.AnnoIstat = q.integer(u"AnnoIstat"_s);
        r.DataInizio = q.date(u"DataInizio"_s);
        r.DataFine = q.date(u"DataFine"_s);
        r.DataContratto = q.date(u"DataContratto"_s);
        r.DataInstallazione = q.date(u"DataInstallazione"_s);
        r.CategoriaFPA = q.text(u"CategoriaFPA"_s).trimmed();
        r.NoteCF = q.text(u"NoteCF"_s);
        r.Stato = q.text(u"Stato"_s).trimmed();
        r.Riferimento = q.text(u"Riferimento"_s).trimmed();
        selezione.push_back(std::move(r));
    }
    return selezione;
}

// The period a contract is billed for in the year: from its installation in the
// year, else its start (the year's first day when it began before), to its end
// or the year's end; a split-payment run with a fixed start bills from it to the
// year's end; without pro-rating by days, the whole year. A contract that starts
// in the year without being installed adds its warning to `avvisi`.
void PeriodoFatturato(const Selezionato& s, int anno, const QDate& inizioFisso, bool inGiorni, QDate& inizio,
                      QDate& fine, QString& avvisi) {
    const QDate primo(anno, 1, 1), ultimo(anno, 12, 31);
    // An end beyond the year, or none at all, becomes 31 December.
    fine = !s.DataFine.isValid() || s.DataFine >= ultimo ? ultimo : s.DataFine;
    inizio = QDate();
    if (s.DataInstallazione.isValid() && s.DataInstallazione.year() == anno) inizio = s.DataInstallazione;
    // The fixed start wins over the installation date, and the contract's own end is set aside
    // with it.
    if (inizioFisso.isValid()) {
        inizio = inizioFisso;
        fine = ultimo;
    }
    // Reached when neither an installation in the year nor a fixed start has given the beginning.
    // A start after 1 January then adds a warning, which makes the caller ask before billing the
    // contract.
    if (!inizio.isValid()) {
        if (s.DataInizio <= primo) {
            inizio = primo;
        } else {
            inizio = s.DataInizio;
            avvisi += u"Contratto NON installato al cliente!"_s + kCrLf;
        }
    }
    // Moves just the start back to 1 January. An end within the year stays as it is, and so does a
    // warning already added above.
    if (!inGiorni) inizio = primo;
}

// The warning of the documents of short contracts and of ceased customers.
QString AvvisiDocumenti(const QStringList& numeriBrevi, const QStringList& numeriCessati) {
    // Each number gets a blank in front before the join, so 12 and 15 read "Nr. 12, 15" after the
    // heading.
    auto elenco = [](const QStringList& numeri) {
        QStringList parti;
        for (const QString& n : numeri) parti << u" "_s + n;
        return parti.join(u","_s);
    };
    QString avviso;
    if (!numeriBrevi.isEmpty())
        avviso = u"Durata contratto inferiore a 12 mesi sui Documenti Nr."_s + elenco(numeriBrevi);
    if (!numeriCessati.isEmpty()) {
        // The line break is needed just when both lists have numbers.
        if (!avviso.isEmpty()) avviso += kCrLf;
        avviso += u"Clienti CESSATI sui Documenti Nr."_s + elenco(numeriCessati);
    }
    return avviso;
}

}  // namespace

// Turns a selector into the comma-separated service kinds that SelezioneContratti splits again.
// Selector "4" joins the kinds of "0" and "1", selector "5" those of "3" and "2". An unknown
// selector gives an empty text, which selects no contract.
QString claFendriFatt::TrovaTipoPrestazione(const QString& Tipo) {
    static const std::pair<const char16_t*, const char16_t*> tabella[] = {
        {u"0", u"M,E,R"}, {u"1", u"2"}, {u"2", u"1"}, {u"3", u"F,G"}, {u"4", u"M,E,R,2"}, {u"5", u"F,G,1"}};
    for (const auto& [selettore, lettere] : tabella)
        if (Tipo == QStringView(selettore)) return QString::fromUtf16(lettere);
    return {};
}

namespace {

// A contract of a closed tender code, or indexed and not revalued for the year,
// stops the run.
void ControllaCigIstat(const Selezionato& s, int anno, const QString& ragSoc) {
    // A contract without a tender code passes whatever the flag says. The exception ends the whole
    // run and does not merely skip the contract.
    if (!s.CIG.isEmpty() && s.FlChiuso)
        throw StopGeneraFatture{u"Attenzione, elaborazione interrotta: il CIG "_s + s.CIG + u" di "_s +
                                ragSoc + u" è CHIUSO!"_s};
    // Contracts without indexing are not held to the year of the last revaluation.
    if (s.FlISTAT && s.AnnoIstat != anno)
        throw StopGeneraFatture{
            u"Attenzione, elaborazione interrotta: non è stato effettuato l'aggiornamento ISTAT "
            "per l'anno "_s +
            QString::number(anno - 1) + u"!"_s};
}

}  // namespace

// Returns an empty text when the run is complete, otherwise the refusal, the stop or the error to
// show. The results stay in the members: the range of numbers, the warnings on the documents and
// the summary. The first pass fills `piano` and writes nothing, so a cancellation at any of its
// questions leaves no invoice behind.
QString claFendriFatt::GeneraFatture(int TipoFatturazione, int CodIvaRegN, int CodIvaRegPA,
                                     const QDate& DataReg, bool TipoAzienda, const QString& Descrizione,
                                     qint32 CodiceCliFor, bool FlPrezzoInGiorni,
                                     const QString& DataInizioContratto, bool FlSplitPayment) {
    // Cleared before the first possible return, so a refused run does not show the numbers and
    // texts of the previous one. The N range stays at zero, because ControllaParametri refuses
    // that register.
    minNumRegN_ = maxNumRegN_ = minNumRegPA_ = maxNumRegPA_ = 0;
    warningDoc_.clear();
    riepilogo_.clear();
    db::Connection* cp = connessione();
    if (!cp) return u"Errore: nessun ente aperto"_s;
    db::Connection& c = *cp;
    const int anno = Globale::Run().AnnoCorrente;
    Prompt& p = Seams::prompt();

    QString lettere;
    if (const QString rifiuto =
            ControllaParametri(c, anno, TipoFatturazione, CodIvaRegN, CodIvaRegPA, DataReg, TipoAzienda,
                               CodiceCliFor, FlSplitPayment, lettere);
        !rifiuto.isEmpty())
        return rifiuto;

    const QDate primo(anno, 1, 1), ultimo(anno, 12, 31);
    // daysTo leaves out the first day, hence the + 1: 365 days, or 366 in a leap year.
    const int giorniAnno = int(primo.daysTo(ultimo)) + 1;
    // An empty or unreadable text gives an invalid date, which PeriodoFatturato takes as no fixed
    // start.
    const QDate inizioFisso = QDate::fromString(DataInizioContratto.trimmed(), u"dd/MM/yyyy"_s);
    const bool quarto = DataReg.year() == 2017 && FlSplitPayment;

    // The totals follow the fate of the contracts. totPrezzo takes every row selected, totClienti
    // the customers declined, totNote the contracts left out by their notes, totManuale those
    // refused at the question on the period.
    Amount totPrezzo, totTeorico, totDelta, totNote, totClienti, totManuale;
    QString esclusiNote, separate;
    std::vector<FatturaPiano> piano;

    try {
        QVariantList valori;
        const QString sql = SelezioneContratti(c, lettere, anno, CodiceCliFor, valori);

        // --- first pass: the checks and the questions, the plan --------------------------
        std::optional<qint32> declinato;
        // Makes the question on contracts already billed appear once per run, at the first one
        // found.
        bool chiestoFatturati = false;
        // Points into `piano`, whose elements may move at each push_back. It is therefore set
        // again right after every insertion and must not be kept across one.
        FatturaPiano* corrente = nullptr;
        // The selection read whole first: the checks below read other tables.
        const std::vector<Selezionato> selezione = LeggiSelezione(c, sql, valori);
        for (const Selezionato& s : selezione) {
            const Amount prezzo = s.Prezzo;
            const qint32 cliFor = s.CliFor;
            const qint32 progressivo = s.Progressivo;
            const QString& codicePrest = s.Prestazione;
            const QString& descrizione = s.Descrizione;
            const QString& note = s.Note;
            const QString noteMaiuscole = note.toUpper();
            totPrezzo += prezzo;
            // The remaining contracts of a customer just declined are skipped without asking
            // again. One remembered number is enough because the selection keeps a customer's
            // contracts together.
            if (declinato == cliFor) {
                totClienti += prezzo;
                continue;
            }
            claCliFor cf;
            // A contract without a customer stops the run. The flag is tested first, so the search
            // is not made for a customer the selection already found missing.
            if (s.SenzaCliFor || cf.Cerca(cliFor, &c) != claCliFor::EsitoCerca::Trovato)
                throw StopGeneraFatture{u"Attenzione, elaborazione interrotta: anagrafica non trovata! ("_s +
                                        QString::number(cliFor) + u") su Contratto "_s + codicePrest +
                                        u" "_s + descrizione + u" Progr:"_s + QString::number(progressivo)};
            claTabPrestazione prest(&c);
            if (prest.Cerca(codicePrest) != claTabPrestazione::EsitoCerca::Trovato)
                throw StopGeneraFatture{u"Attenzione, elaborazione interrotta: prestazione non trovata ["_s +
                                        codicePrest + u"]!"_s};
            const QString breve = kCrLf + cf.RagSoc + kCrLf + descrizione + kCrLf;

            const QString noteMinuscole = note.toLower();
            if (noteMinuscole.contains(u"<escluso>"_s) ||
                noteMinuscole.contains(u"<esclusoanno>"_s + QString::number(anno) + u"</esclusoanno>"_s)) {
                esclusiNote += breve + kCrLf;
                // OK leaves out this contract and goes on; any other answer stops the whole run,
                // with nothing written.
                if (p.message(u"Attenzione, contratto ESCLUSO manualmente dalla fatturazione!"_s + breve +
                                  kCrLf +
                                  u"Scegliere [OK] per non fatturare questo contratto e continuare la "
                                  "generazione fatture; [Annulla] per interrompere la generazione fatture in "
                                  "corso!"_s,
                              Buttons::OkCancel, Icon::Question) != Answer::Ok)
                    throw StopGeneraFatture{kAnnullata};
                totNote += prezzo;
                continue;
            }
            // Searched without a closing bracket, so the marker is found whatever follows its
            // name, but upper and lower case must match. The contract is added to the list of
            // separate invoices in the summary and the checks go on.
            if (note.contains(u"<CodiceFatt"_s)) {
                p.warning(u"Attenzione, fatturazione separata per "_s + breve);
                separate += breve;
            }
            // A split-payment run takes the contracts that hold the activation and passes over the
            // others without a message. With the activation alone the contract goes on; with three
            // contents, one of them the activation, the run stops unless the notes carry the
            // marker.
            if (FlSplitPayment) {
                const auto [contenuti, split] = ContenutiSplitPayment(c, progressivo);
                if (!split) continue;
                if (contenuti > 1 && !noteMaiuscole.contains(u"*** ESCLUDI ***"_s))
                    throw StopGeneraFatture{
                        u"Attenzione, elaborazione interrotta: Split Payment inserito con altri applicativi!"_s +
                        breve};
            }
            // A stored invoice row of the year with this contract's number means it is already
            // billed. This lets an interrupted or partial year be run again: what is stored is
            // skipped and the rest is billed.
            if (c.scalar(
                     u"SELECT 1 FROM RicevuteRighe WHERE Tipo = 'F' AND Anno = ? AND ProgressivoContratto = ?"_s,
                     {anno, progressivo})
                    .isValid()) {
                if (!chiestoFatturati) {
                    chiestoFatturati = true;
                    if (p.message(
                            u"Attenzione, sono state rilevate fatture già registrate con i parametri "
                            "selezionati!"_s +
                                kCrLf + breve + kCrLf +
                                u"Vuoi generare le fatture per gli eventuali Contratti ancora da fatturare?"_s,
                            Buttons::YesNo, Icon::Question) != Answer::Yes)
                        throw StopGeneraFatture{kAnnullata};
                }
                // Once the user has agreed, further contracts already billed are passed over in
                // silence.
                continue;
            }
            // This marker does not contain "*** ESCLUDI ***", so writing one in the notes does not
            // switch on the other.
            const bool senzaAttivazione = noteMaiuscole.contains(u"*** ESCLUDI ATTIVAZIONE ***"_s);
            if (FlSplitPayment && senzaAttivazione &&
                p.message(
                    u"Attenzione, [*** ATTIVAZIONE ESCLUSA ***] manualmente dalla fatturazione!"_s + breve +
                        kCrLf +
                        u"Scegliere [OK] per fatturare solo la manutenzione e continuare la generazione "
                        "fatture; [Annulla] per interrompere la generazione fatture in corso!"_s,
                    Buttons::OkCancel, Icon::Question) != Answer::Ok)
                throw StopGeneraFatture{kAnnullata};
            const QString& cig = s.CIG;
            ControllaCigIstat(s, anno, cf.RagSoc);

            // The period billed; a contract with no end runs to the year's end.
            QString avvisi;
            // The fixed start is handed over in a split-payment run alone; in the other runs a
            // date typed by the user has no effect.
            QDate inizio, fine;
            PeriodoFatturato(s, anno, FlSplitPayment ? inizioFisso : QDate(), FlPrezzoInGiorni, inizio, fine,
                             avvisi);
            // Both ends count: 1 July to 31 December is 184 days.
            const int giorni = int(inizio.daysTo(fine)) + 1;
            const QString lunga = TestoContratto(cf.RagSoc, s, inizio, fine, giorni);
            // Since the end does not go beyond 31 December, this happens with a fixed start before
            // the year: from 01/12/2023 in a 2024 run there are 397 days against 366.
            if (giorni > giorniAnno)
                throw StopGeneraFatture{u"Attenzione, generazione fatture INTERROTTA!"_s + kCrLf +
                                        u"Contratto con periodo di competenza SUPERIORE a 1 anno!"_s + kCrLf +
                                        kCrLf + lunga};
            const bool breveDurata = giorni < giorniAnno;
            if (breveDurata) avvisi += u"Contratto con durata inferiore a 12 mesi!"_s + kCrLf;
            Amount importo = prezzo;
            totTeorico += prezzo;
            // The price is for the full year. With 1200.00 and 184 days out of 365 the amount is
            // 604.93, and the 595.07 left goes to totDelta. A full year skips the calculation and
            // keeps the price untouched.
            if (FlPrezzoInGiorni && giorni != giorniAnno) {
                importo = Globale::ArrotondaCentesimi(prezzo.mulDiv(giorni, giorniAnno, Rounding::HalfEven));
                totDelta += prezzo - importo;
            }
            // One question gathers all the warnings of the contract. It comes before the invoice
            // is chosen, so a contract refused here does not open an invoice that would stay
            // without rows.
            if (!avvisi.isEmpty() && p.message(avvisi + kCrLf + lunga + kCrLf + kCrLf +
                                                   u"Confermi la fatturazione di questo contratto?"_s,
                                               Buttons::YesNo, Icon::Question) != Answer::Yes) {
                totManuale += prezzo;
                continue;
            }

            const QString& categoriaRiga = s.CategoriaFPA;
            // A change of customer, tender code or category opens a new invoice. After a refusal
            // `corrente` is null, which forces a new one as well.
            if (!corrente || corrente->CliFor != cliFor || corrente->CIG != cig ||
                corrente->Categoria != categoriaRiga) {
                // The question on a ceased customer is asked for each new invoice, not once per
                // customer: one with two tender codes is asked twice if the first answer is yes.
                std::optional<FatturaPiano> f = NuovaFattura(s, cf.RagSoc, cf.CodPag);
                if (!f) {
                    // Remembered so that the next rows of this customer are skipped at the top of
                    // the loop.
                    declinato = cliFor;
                    totClienti += prezzo;
                    corrente = nullptr;
                    continue;
                }
                piano.push_back(std::move(*f));
                corrente = &piano.back();
            }
            const QString& riferimento = s.Riferimento;
            // Contracts on the same invoice may share a reference, which is then printed once, in
            // the order of first appearance.
            if (!riferimento.isEmpty() && !corrente->Riferimenti.contains(riferimento))
                corrente->Riferimenti << riferimento;

            // The fourth argument is the customer's regime, the last one depends on the run. The
            // division by four comes after the pro-rating: 604.93 becomes 151.23.
            AggiungiRighe(
                c, *corrente, s, cf.FlSplitPayment, prest, inizio, fine,
                quarto ? Globale::ArrotondaCentesimi(importo.dividedBy(4, Rounding::HalfEven)) : importo,
                FlSplitPayment && !senzaAttivazione);
            // One short contract is enough to mark the whole invoice.
            if (breveDurata) corrente->Breve = true;
        }

        // --- second pass: the plan written in one transaction ------------------------------
        const PianoScritto scritto = ScriviPiano(c, piano, CodIvaRegPA, DataReg, Descrizione);
        minNumRegPA_ = scritto.Primo;
        maxNumRegPA_ = scritto.Ultimo;
        const QString& bassi = scritto.Bassi;
        const QStringList &numeriBrevi = scritto.Brevi, &numeriCessati = scritto.Cessati;

        // Built here and not in the first pass, because the warnings name the documents by the
        // numbers given during writing.
        warningDoc_ = AvvisiDocumenti(numeriBrevi, numeriCessati);
        const auto euro = [](const Amount& a) { return Globale::TestoEuro(a, false); };
        riepilogo_ = bassi + u"TotalePrezzo"_s + euro(totPrezzo) + kCrLf +
                     u"Totale teorico da fatturare: "_s + euro(totTeorico) + kCrLf +
                     u"Delta quota parte: "_s + euro(totDelta) + kCrLf + u"Totale fatturato: "_s +
                     euro(totTeorico - totDelta) + kCrLf + kCrLf + u"Contratti esclusi:"_s + kCrLf +
                     euro(totNote) + kCrLf + esclusiNote + u"Clienti esclusi: "_s + kCrLf + euro(totClienti) +
                     u"Contratti esclusi manualmente: "_s + kCrLf + euro(totManuale) + kCrLf + kCrLf +
                     u"Fatture separate:"_s + kCrLf + separate + kCrLf + u"---"_s;
    } catch (const StopGeneraFatture& s) {
        // The texts need no clearing here: they were emptied at the start and are filled after the
        // plan is written, which a stop precedes.
        minNumRegPA_ = maxNumRegPA_ = 0;
        return s.testo;
    } catch (const std::exception& e) {
        minNumRegPA_ = maxNumRegPA_ = 0;
        warningDoc_.clear();
        return u"Errore: "_s + QString::fromUtf8(e.what());
    }
    // Reached when the plan has been written, so the summary window does not open for a run that
    // was refused, stopped or failed. It opens after the transaction has ended.
    FinestraTesto::mostra(riepilogo_);
    return {};
}
