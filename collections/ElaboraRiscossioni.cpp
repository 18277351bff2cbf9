/*
 * Turns the chosen rows of a mode's work table into journal entries, one per run of rows with the
 * same payer, and saves them in one transaction. Elaborazione checks the page, asks its questions,
 * completes each row with date, series and accounts, builds the claPN objects and prepares them;
 * only then does it write. The source marks are queued in the same transaction and executed after
 * the commit. The free functions at the end are shared with the F24 posting or serve what follows
 * a posting: messages, printing and the treasury file.
 */
#include "collections/ElaboraRiscossioni.h"

#include "body/claEsercizio.h"
#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "collections/RiscossioniVendamo.h"
#include "collections/ValoriRiscossioni.h"
#include "common/db/Db.h"
#include "common/report/NomiLayout.h"
#include "common/run/CodaChiamate.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/run/claUtility.h"
#include "journal/claPN.h"
#include "lookups/claTabCods.h"
#include "shell/claAbilitazioni.h"

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace Riscossioni {

namespace {

std::map<int, MarcaSorgente>& marche() {
    // Created at the first call, so a mark can be registered before any posting runs, even while
    // static objects are being initialised.
    static std::map<int, MarcaSorgente> m;
    return m;
}

// The reading order of each mode's work table.
QString ordine(int modo) {
    // costruisci opens a new entry whenever the payer differs from the previous row's, so this
    // order decides how rows are grouped. In mode 10 the date leads: payer 5, payer 7 on one day
    // and payer 5 again the next day give three entries, while in the other modes a payer's rows
    // are adjacent.
    switch (modo) {
        case 10:
            return u"DataVers, CliFor"_s;
        case 12:
            return u"CliFor, Incassato"_s;
        case 13:
            return u"CliFor, Mastro, Conto, Partita, Ricevuta"_s;
        case 14:
            return u"CliFor, ID"_s;
        default:
            return u"CliFor, Anno, NumReg, Progressivo"_s;
    }
}

// The text by which the journal save makes the assessment of a row that has
// none and binds the row's collection to it: in mode 12 the payment's IUV (one
// assessment per payment), in mode 13 the receipt, in the others one new
// assessment per payer entry.
QString etichettaNuovoAccertamento(int modo, const QVariantMap& r) {
    // nuovaRiga writes the same text on the link that creates the assessment and on the one that
    // collects it. Rows of an entry that yield the same text share the label: two rows of mode 12
    // with IUV "123" both give "IUV123".
    if (modo == 12) return u"IUV"_s + Testo(r, u"IUV"_s).trimmed();
    if (modo == 13) return Testo(r, u"Ricevuta"_s).trimmed();
    return u"NuovoA"_s;
}

Amount importoRiga(const QVariantMap& r) {
    return Importo(r, u"Riscosso"_s);
}

// One payer run being built.
struct Voce {
    // Held by pointer so that the entry keeps its address when the vector of runs grows.
    std::unique_ptr<claPN> pn = std::make_unique<claPN>();
    // The payer account of the last row added. All start at 0, and since rows with Partita 0 are
    // refused, the first row of a new run differs from them and fills in the header.
    int CliFor = 0, Mastro = 0, Conto = 0, Partita = 0;
    QString rigaCassa;  // the cash row's key in the entry (empty: none yet)
    int contatore = 0;
    std::vector<QVariantMap> righe;  // the rows posted by it, for the source marks
};

class Elaborazione {
  public:
    Elaborazione(db::Connection& c, const DatiContabilizzazione& d, EsitoElaborazione& e)
        : c_(c), d_(d), esito_(e), anno_(Globale::Run().AnnoCorrente), riscosso_(d.Riscosso) {}

    bool esegui();

  private:
    std::optional<Errore> controlli();
    std::optional<Errore> conferma();
    std::optional<Errore> tesoreria();
    static std::optional<Errore> ricavo(QVariantMap& r);
    std::optional<Errore> costruisci();
    std::optional<Errore> totaliFlusso();
    std::optional<Errore> righePagoPA();
    std::optional<Errore> dataRiga(QVariantMap& r) const;
    void nuovaRiga(Voce& v, const QVariantMap& r);
    std::optional<Errore> nuovoAbbuono(Voce& v, const QVariantMap& r);
    // The payer's debit and the revenue's credit of `importo` on the row's
    // chapter (revenue account Mastro/Conto/Partita), each with the next number,
    // and at the second the link that makes the journal create (or reduce) the
    // assessment labelled `etichetta`.
    claPNRigaF& accertamentoRegistrato(Voce& v, const QVariantMap& r, const Amount& importo, int mastro,
                                       int conto, int partita, const QString& etichetta,
                                       const QString& descrizione);
    bool abbuoni() const { return d_.modo == 14 && d_.Abbuoni; }
    bool dataNellEsercizio(const QDate& data) const { return data.isValid() && data.year() == anno_; }

    db::Connection& c_;
    // Page data and outcome are references to the caller's objects, which must outlive the run.
    const DatiContabilizzazione& d_;
    EsitoElaborazione& esito_;
    const int anno_;
    QString causale_;
    bool t2000_ = false, oi_ = false;
    Amount riscosso_;       // the total to post (mode 12: read from the work table)
    int sepDefault_ = 0;    // the default activity of separate accounting
    // Not restarted with each entry, unlike Voce::contatore.
    int contatoreCdC_ = 0;  // cost-centre rows of the run
    std::vector<Voce> voci_;
};

// Order matters: the checks that cost nothing come before the questions, and the final
// confirmation comes last, through tesoreria or directly for write-offs. Mode 13 leaves early
// because date, series and cash account come from each receipt, so the page's are not required. An
// Errore without text means the user declined.
std::optional<Errore> Elaborazione::controlli() {
    Prompt& p = Seams::prompt();
    if (Globale::Esercizio().GestSep) {
        claTabCods sep;
        sep.Load(u"TabSep"_s);
        sepDefault_ = sep.CodiceDefault;
    }
    if (!d_.UltimoControllo.isEmpty())
        return Errore{
            u"Attenzione, occorre inserire tutti i dati mancanti prima di procedere con la "
            u"contabilizzazione!"_s};
    if (std::optional<Errore> e = totaliFlusso()) return e;
    if (d_.modo == 13) {
        // Every receipt's own data: payer, payer account, revenue chapter, cash account.
        QStringList righe;
        // Only chosen receipts are examined, and the faults of all of them are gathered into one
        // message, so a receipt lacking two things appears on two lines.
        db::Query q = c_.query(
            u"SELECT Ricevuta, CliFor, Partita, Capitolo, PartitaC FROM TmpAccRiscKUVAS "
            u"WHERE FlContabilizza <> 0 ORDER BY CliFor"_s);
        while (q.next()) {
            const QString r = u"Ricevuta "_s + q.text(u"Ricevuta"_s);
            if (q.toInt(u"CliFor"_s) == 0) righe << r + u": anagrafica inesistente!"_s;
            if (q.toInt(u"Partita"_s) == 0) righe << r + u": conto anagrafico non presente!"_s;
            if (q.toInt(u"Capitolo"_s) == 0) righe << r + u": conto finanziario non presente!"_s;
            if (q.toInt(u"PartitaC"_s) == 0) righe << r + u": conto di incasso non presente!"_s;
        }
        if (!righe.isEmpty()) return Errore{righe.join(kCR) + kCR + u"Attenzione: elaborazione annullata!"_s};
        return tesoreria();
    }
    if (riscosso_.isZero()) return Errore{u"Attenzione, nessun Accertamento selezionato!"_s};
    // Write-offs collect nothing: they reduce the assessments on the date of the
    // write-off, with no cash row and no collection order.
    if (abbuoni()) return conferma();
    if ((d_.modo == 10 || d_.modo == 14) && !d_.DataRisc.isValid()) {
        // The entries take the credit date of each payment.
        const QVariant prima = c_.scalar(u"SELECT MIN(DataVers) FROM "_s + TabellaLavoro(d_.modo) +
                                         u" WHERE FlContabilizza <> 0"_s);
        // MIN skips nulls, so this stops the run only when no chosen row has a credit date. If
        // just some lack it the question is asked, and dataRiga stops at the first undated row
        // later on.
        if (prima.isNull() || !prima.isValid())
            return Errore{
                u"Attenzione, manca la data di registrazione per i movimenti sprovvisti della data di accredito!"_s};
        if (p.message(u"I movimenti saranno registrati con la data di accredito contenuta nel flusso dati; "
                      u"confermi?"_s,
                      Buttons::YesNo, Icon::Question) != Answer::Yes)
            return Errore{};
    } else if (!d_.DataRisc.isValid()) {
        return Errore{u"Attenzione, manca la data di registrazione!"_s};
    }
    if (d_.Serie == 0) return Errore{u"Attenzione, manca la serie!"_s};
    if (d_.Partita == 0) return Errore{u"Attenzione, manca la contropartita!"_s};
    if (std::optional<Errore> e = righePagoPA()) return e;
    return tesoreria();
}

// Sets the two flags and the exemption reason that nuovaRiga copies to the collection links, so it
// must run before costruisci. Either treasury flow applies only when it is enabled and the page's
// counter-account, written as "12.3.7", belongs to it.
std::optional<Errore> Elaborazione::tesoreria() {
    Prompt& p = Seams::prompt();
    // The treasury flows the counter-account takes part in.
    claAbilitazioni& abil = Globale::Abilitazioni();
    const QString conto =
        QString::number(d_.Mastro) + u'.' + QString::number(d_.Conto) + u'.' + QString::number(d_.Partita);
    t2000_ = abil.T2000() && abil.T2000PdcEP(conto);
    if (t2000_) {
        if (d_.Bollo.isEmpty()) return Errore{u"T2000: Codice Bollo non inserito!"_s};
        if (d_.Spese.isEmpty()) return Errore{u"T2000: Codice Spese non inserito!"_s};
    }
    oi_ = abil.OI() && !abil.OI_PdcEP(conto).isEmpty();
    // Starts from the page's reason, which stays untouched: one typed at the prompt is kept in
    // this run only.
    causale_ = d_.CausaleEsenzione;
    if (oi_) {
        if (d_.Bollo.isEmpty()) return Errore{u"OIL: Bollo non inserito!"_s};
        // Only stamp code 1 needs a reason for the exemption. A code that is not a number converts
        // to 0 and asks nothing.
        if (d_.Bollo.toInt() == 1 && causale_.trimmed().isEmpty()) {
            // Asked until given; Cancel gives the posting up.
            while (causale_.trimmed().isEmpty()) {
                const std::optional<QString> t = p.input(u"Inserisci la causale di esezione"_s);
                if (!t) return Errore{};
                causale_ = *t;
            }
        }
        if (d_.TipPag.isEmpty()) return Errore{u"OIL: Pagamento non inserito!"_s};
        // Text that is not a number converts to 0 and is treated like a missing one.
        if (d_.FlagOI.trimmed() == u"RE"_s && d_.Provvisorio.trimmed().toLongLong() == 0)
            return Errore{u"OIL: provvisorio non inserito"_s, Icon::Critical};
    }
    return conferma();
}

std::optional<Errore> Elaborazione::conferma() {
    if (Seams::prompt().message(u"Confermi la generazione delle scritture contabili?"_s, Buttons::YesNo,
                                Icon::Question) != Answer::Yes)
        return Errore{};
    return std::nullopt;
}

// Modes 10 and 12: the amounts to post against what the source paid. In mode
// 12 the total to post is the chosen rows' own, and a payment counts once
// however many rows of one assessment row it was spread over.
std::optional<Errore> Elaborazione::totaliFlusso() {
    // The comparison runs only for the two modes that have a file of payments; the others go
    // straight on with the total typed on the page.
    if (d_.modo != 10 && d_.modo != 12) return std::nullopt;
    // A file is recognised by its fingerprint, which the end of a successful run records. Checked
    // before any amount, since a file already posted stops the run in any case.
    if (std::optional<QString> fatto = FileGiaContabilizzato(c_, d_.File.impronta)) return Errore{*fatto};
    Amount pagato;
    if (d_.modo == 10) {
        // The sum covers the whole table, not just the chosen rows, so leaving rows out makes the
        // total to post smaller and leads to the question below.
        pagato = c_.scalarAmount(u"SELECT SUM(Incassato) FROM TmpAccRiscMAV"_s);
    } else {
        riscosso_ =
            c_.scalarAmount(u"SELECT SUM(Riscosso) FROM TmpAccRiscPagoPA WHERE FlContabilizza <> 0"_s);
        // DISTINCT keeps a payment from counting once per row. If a payment of 50 is split as 30
        // and 20 over two rows with the same Progressivo, both carrying Incassato 50, the inner
        // query gives one row and the sum is 50 instead of 100. Rows with a new assessment are
        // told apart by their ID.
        pagato = c_.scalarAmount(
            u"SELECT SUM(Incassato) FROM (SELECT DISTINCT IdPagoPaVersamento, Incassato, "
            u"CASE WHEN FlNuovo <> 0 THEN ID ELSE Progressivo END AS Chiave FROM TmpAccRiscPagoPA) x"_s);
    }
    // Posting more than was paid is refused outright, posting less needs a yes, and equal totals
    // pass without a question.
    if (riscosso_ > pagato)
        return Errore{u"Attenzione, il totale incassato è maggiore del totale da riscuotere!"_s};
    if (riscosso_ < pagato &&
        Seams::prompt().message(
            u"Attenzione, il totale incassato è inferiore al totale da riscuotere; continuo?"_s,
            Buttons::YesNo, Icon::Question) != Answer::Yes)
        return Errore{};
    return std::nullopt;
}

// Mode 12: what each chosen row must carry, every fault told at once.
std::optional<Errore> Elaborazione::righePagoPA() {
    if (d_.modo != 12) return std::nullopt;
    const claEsercizio& es = Globale::Esercizio();
    QStringList righe;
    db::Query q = c_.query(
        u"SELECT DescrizioneR, CliFor, Partita, Capitolo, NumReg, FlNuovo, CodCdR, CodUPB "
        u"FROM TmpAccRiscPagoPA WHERE FlContabilizza <> 0 ORDER BY CliFor, Incassato"_s);
    while (q.next()) {
        const QString r = q.text(u"DescrizioneR"_s);
        if (q.toInt(u"CliFor"_s) == 0) righe << r + u": anagrafica inesistente!"_s;
        if (q.toInt(u"Partita"_s) == 0) righe << r + u": conto anagrafico non presente!"_s;
        if (q.toInt(u"Capitolo"_s) == 0) righe << r + u": conto finanziario non presente!"_s;
        // A row flagged as new has no assessment number yet: its assessment is created by the
        // entry, so the missing number is no fault.
        if (q.toInt(u"NumReg"_s) == 0 && !q.flag(u"FlNuovo"_s))
            righe << r + u": accertamento non presente!"_s;
        // The responsibility centre and the UPB are required only if the year manages them.
        if (es.GestCdR && q.toInt(u"CodCdR"_s) == 0)
            righe << r + u": centro di responsabilità non presente!"_s;
        if (es.GestUPB && q.toInt(u"CodUPB"_s) == 0) righe << r + u": UPB non presente!"_s;
    }
    if (!righe.isEmpty()) return Errore{righe.join(kCR) + kCR + u"Attenzione: elaborazione annullata!"_s};
    return std::nullopt;
}

// The entry's date, which must fall in the year: the page's, or the row's own
// in mode 14 (the credit date of a payment, the date of a write-off) and in mode
// 10 when no date is typed (the bank file's credit date).
std::optional<Errore> Elaborazione::dataRiga(QVariantMap& r) const {
    // Adds to the row the keys DataEntrata, SerieEntrata and CassaMastro, CassaConto,
    // CassaPartita, which nuovaRiga and nuovoAbbuono read. It must therefore run first; without it
    // the missing keys would read as 0 or as an invalid date.
    if (d_.modo == 13) {
        // A receipt: its own day, its own cash account and that account's series of receipts.
        r.insert(u"DataEntrata"_s, r.value(u"DataVers"_s).toDateTime().date());
        const int m = Intero(r, u"MastroC"_s), k = Intero(r, u"ContoC"_s), pa = Intero(r, u"PartitaC"_s);
        // Returns 0 when the account has no series described with "Ricevute"; the receipt then
        // cannot be given an order and the run stops.
        const int serie = claUtility().GetSerieMR(m, k, pa, u"Ricevute"_s);
        if (serie == 0)
            return Errore{
                u"Attenzion: occorre indicare il termine 'Ricevute' all'interno della descrizione della serie!"_s};
        if (!dataNellEsercizio(r.value(u"DataEntrata"_s).toDate()))
            return Errore{u"Attenzione, la data di registrazione non è valorizzata correttamente!"_s};
        r.insert(u"SerieEntrata"_s, serie);
        r.insert(u"CassaMastro"_s, m);
        r.insert(u"CassaConto"_s, k);
        r.insert(u"CassaPartita"_s, pa);
        // With "Debug" the user says, before the run, whether the receipt leaves the register.
        if (Globale::Run().FlDebug &&
            Seams::prompt().message(u"Vuoi eliminare la ricevuta sull'Albo PLOV"_s, Buttons::YesNo,
                                    Icon::Question, {}, Answer::No) != Answer::Yes)
            r.insert(u"Conserva"_s, true);
        return std::nullopt;
    }
    r.insert(u"SerieEntrata"_s, d_.Serie);
    r.insert(u"CassaMastro"_s, d_.Mastro);
    r.insert(u"CassaConto"_s, d_.Conto);
    r.insert(u"CassaPartita"_s, d_.Partita);
    // True for modes 8, 9 and 12, and for mode 10 when a date was typed: the page's date then
    // holds for all rows. Mode 14 goes on to the row's own date even if the page has one.
    if (d_.modo != 14 && (d_.modo != 10 || d_.DataRisc.isValid())) {
        if (!dataNellEsercizio(d_.DataRisc))
            return Errore{u"Attenzione, la data di registrazione non è valorizzata correttamente!"_s};
        r.insert(u"DataEntrata"_s, d_.DataRisc);
        return std::nullopt;
    }
    // A write-off takes DataPag, a payment DataVers. A row with no date stops the whole run, since
    // nothing has been written yet.
    const QDate data = r.value(r.value(u"FlAbbuono"_s).toBool() ? u"DataPag"_s : u"DataVers"_s).toDate();
    if (!data.isValid())
        return Errore{
            u"Occorre indicare la data di registrazione per i movimenti sprovvisti di data accredito!"_s};
    // The date is named in the message because each row has its own and the user must find the one
    // that belongs to another year.
    if (!dataNellEsercizio(data))
        return Errore{u"Attenzione, la data del versamento "_s + data.toString(u"dd/MM/yyyy"_s) +
                      u" non appartiene all'esercizio!"_s};
    r.insert(u"DataEntrata"_s, data);
    return std::nullopt;
}

// The revenue account of an assessment the entry records: the economic account
// of the row's revenue chapter.
std::optional<Errore> Elaborazione::ricavo(QVariantMap& r) {
    // Goes from the chapter to its economic account in two lookups and leaves the result in the
    // row as RicavoMastro, RicavoConto and RicavoPartita. costruisci calls it only for rows
    // flagged FlNuovo, the ones for which nuovaRiga reads these keys.
    claPdcF f;
    if (f.Cerca(Testo(r, u"Tipo"_s), Intero(r, u"Titolo"_s), Intero(r, u"Categoria"_s),
                Intero(r, u"Capitolo"_s), Intero(r, u"Voce"_s)) != claPdcF::EsitoCerca::Trovato)
        return Errore{u"Attenzione, conto finanziario non trovato!"_s, Icon::Critical};
    claPdcEP e;
    if (e.CercaPdcF(f.Tipo, f.Titolo, f.Categoria, f.Capitolo, f.Voce) == claPdcEP::EsitoCercaPdcF::Nessuno)
        return Errore{u"Attenzione, conto economico non inserito sul conto finanziario "_s + f.DescrizioneExt,
                      Icon::Critical};
    r.insert(u"RicavoMastro"_s, e.Mastro);
    r.insert(u"RicavoConto"_s, e.Conto);
    r.insert(u"RicavoPartita"_s, e.Partita);
    return std::nullopt;
}

// Adds two balanced rows and one link. The two numbers are the next after v.contatore, which is
// left on the revenue row, and the link refers to that row. The header must already have its date,
// because the link copies it; both callers fill the header first.
claPNRigaF& Elaborazione::accertamentoRegistrato(Voce& v, const QVariantMap& r, const Amount& importo,
                                                 int mastro, int conto, int partita, const QString& etichetta,
                                                 const QString& descrizione) {
    claPN& pn = *v.pn;
    const int cliFor = Intero(r, u"CliFor"_s);
    const auto riga = [&](const QString& segno) -> claPNRiga& {
        ++v.contatore;
        claPNRiga& x = pn.righe().Item(pn.righe().AddNew());
        x.Anno = anno_;
        x.NumReg = -1;
        x.Riga = v.contatore;
        x.Segno = segno;
        x.Importo = importo;
        return x;
    };
    // `d` is read again when the link is filled, after another row has been added, so the code
    // relies on references to rows staying valid across AddNew.
    claPNRiga& d = riga(u"D"_s);
    d.Mastro = Intero(r, u"Mastro"_s);
    d.Conto = Intero(r, u"Conto"_s);
    d.Partita = Intero(r, u"Partita"_s);
    d.CliFor = cliFor;
    claPNRiga& a = riga(u"A"_s);
    a.Mastro = mastro;
    a.Conto = conto;
    a.Partita = partita;
    a.FlMovFin = true;
    a.Tipo = Testo(r, u"Tipo"_s);
    a.Titolo = Intero(r, u"Titolo"_s);
    a.Categoria = Intero(r, u"Categoria"_s);
    a.Capitolo = Intero(r, u"Capitolo"_s);
    a.Voce = Intero(r, u"Voce"_s);
    const claEsercizio& es = Globale::Esercizio();
    // A row without an activity of its own takes the default that controlli loaded, under the same
    // year setting.
    if (es.GestSep) a.CodSep = Intero(r, u"CodSep"_s) != 0 ? Intero(r, u"CodSep"_s) : sepDefault_;
    // The revenue's cost centres, when the year keeps them and the account takes them.
    if (es.GestCdC) {
        claPdcEP ricavo;
        // Both conditions are needed: the year keeps cost centres and the revenue account accepts
        // them. If the account is not found no cost-centre row is added and the entry goes on.
        if (ricavo.Cerca(mastro, conto, partita) == claPdcEP::EsitoCerca::Trovato && ricavo.FlMovCdC) {
            claPNRigaCdC& k = pn.RigheCdC().Item(pn.RigheCdC().AddNew());
            k.Anno = anno_;
            k.Riga = ++contatoreCdC_;
            k.Mastro = mastro;
            k.Conto = conto;
            k.Partita = partita;
            if (es.GestCdR) k.CodCdR = Intero(r, u"CodCdR"_s);
            if (es.GestUPB) k.CodUPB = Intero(r, u"CodUPB"_s);
            k.CodCdC1 = Intero(r, u"CodCdC1"_s);
            k.CodCdC2 = Intero(r, u"CodCdC2"_s);
            k.CodCdC3 = Intero(r, u"CodCdC3"_s);
            k.Importo = importo;
            k.Segno = u"A"_s;
        }
    }
    claPNRigaF& l = pn.RigheF().Item(pn.RigheF().AddNew());
    l.Anno = anno_;
    l.Riga = v.contatore;
    l.DataReg = pn.Testa().DataReg;
    l.Importo = importo;
    l.CliFor = cliFor;
    l.MastroCF = d.Mastro;
    l.ContoCF = d.Conto;
    l.PartitaCF = d.Partita;
    l.Accertamento.Anno = anno_;
    l.CodCdR = Intero(r, u"CodCdR"_s);
    l.CodUPB = Intero(r, u"CodUPB"_s);
    l.Tipo = a.Tipo;
    l.Titolo = a.Titolo;
    l.Categoria = a.Categoria;
    l.Capitolo = a.Capitolo;
    l.Voce = a.Voce;
    // For a new assessment this is the label the collection will repeat; for a write-off it is the
    // number of the existing assessment to be reduced.
    l.Richiesta.NuovoA = etichetta;
    l.Descrizione = descrizione.trimmed();
    l.Delibera = Testo(r, u"Delibera"_s).trimmed();
    return l;
}

// A write-off of mode 14: the assessment row reduced by the amount written off,
// in an entry of its own kind (payer and revenue both by the negated amount, so
// that it balances), its assessment link naming the assessment the journal
// reduces. No cash row and no collection order.
std::optional<Errore> Elaborazione::nuovoAbbuono(Voce& v, const QVariantMap& r) {
    claPN& pn = *v.pn;
    // A write-off of 15 becomes -15. The payer's debit, the revenue's credit and the document
    // total all carry it, which lowers the assessment while keeping debit and credit on their
    // usual sides.
    const Amount importo = Amount() - importoRiga(r);
    const int cliFor = Intero(r, u"CliFor"_s);
    const int mastro = Intero(r, u"Mastro"_s), conto = Intero(r, u"Conto"_s),
              partita = Intero(r, u"Partita"_s);
    const QString tipo = Testo(r, u"Tipo"_s);
    const int titolo = Intero(r, u"Titolo"_s), categoria = Intero(r, u"Categoria"_s),
              capitolo = Intero(r, u"Capitolo"_s), voce = Intero(r, u"Voce"_s);
    claPdcEP ricavo;
    // The account is looked up here because ricavo runs only for rows with a new assessment, and a
    // write-off concerns one that exists.
    if (ricavo.CercaPdcF(tipo, titolo, categoria, capitolo, voce) == claPdcEP::EsitoCercaPdcF::Nessuno)
        return Errore{u"Attenzione, conto finanziario non trovato!"_s, Icon::Critical};
    QString descrizione = Testo(r, u"DescrizioneR"_s);
    if (descrizione.trimmed().isEmpty()) descrizione = Testo(r, u"Descrizione"_s);
    claPNTesta& t = pn.Testa();
    // The header is written at the first row of the run and again when the payer account changes;
    // further rows on the same account only add to the total.
    if (v.CliFor != cliFor || v.Mastro != mastro || v.Conto != conto || v.Partita != partita) {
        v.CliFor = cliFor;
        v.Mastro = mastro;
        v.Conto = conto;
        v.Partita = partita;
        t.Anno = anno_;
        t.flNew = true;
        t.NumReg = 0;
        t.DataReg = r.value(u"DataEntrata"_s).toDate();
        t.Causale.clear();
        t.Descrizione = descrizione;
    }
    t.TotDoc += importo;
    claPNRigaF& l = accertamentoRegistrato(v, r, importo, ricavo.Mastro, ricavo.Conto, ricavo.Partita,
                                           QString::number(Intero(r, u"NumReg"_s)), descrizione);
    l.Travaso = RiferimentoVendamo(QString::number(r.value(u"ID"_s).toLongLong()));
    // The row as posted, with the keys added on the way, is kept for the source mark queued after
    // the save.
    v.righe.push_back(r);
    return std::nullopt;
}

// For the first row of a run the cash row is 1 and the payer's credit 2, and the collection link
// sits on 2. If the assessment is new, the payer's debit is 3, the revenue 4, the creating link
// sits on 4 and the collection on 5. The row must already have passed through dataRiga and, if
// new, through ricavo.
void Elaborazione::nuovaRiga(Voce& v, const QVariantMap& r) {
    claPN& pn = *v.pn;
    const claEsercizio& es = Globale::Esercizio();
    const Amount riscosso = Importo(r, u"Riscosso"_s);
    QString descrizione = Testo(r, u"DescrizioneR"_s);
    if (descrizione.trimmed().isEmpty()) descrizione = Testo(r, u"Descrizione"_s);
    const int cliFor = Intero(r, u"CliFor"_s);
    const int mastro = Intero(r, u"Mastro"_s), conto = Intero(r, u"Conto"_s),
              partita = Intero(r, u"Partita"_s);

    claPNTesta& t = pn.Testa();
    if (v.CliFor != cliFor || v.Mastro != mastro || v.Conto != conto || v.Partita != partita) {
        v.CliFor = cliFor;
        v.Mastro = mastro;
        v.Conto = conto;
        v.Partita = partita;
        ++v.contatore;
        t.Anno = anno_;
        t.flNew = true;
        t.NumReg = 0;
        t.DataReg = r.value(u"DataEntrata"_s).toDate();
        t.Causale.clear();
        t.Descrizione = descrizione;
        // A run has one cash row even when the payer account changes within it: the stored key
        // shows that it exists already.
        if (v.rigaCassa.isEmpty()) {
            claPNRiga& k = pn.righe().Item(v.rigaCassa = pn.righe().AddNew());
            k.Anno = anno_;
            k.NumReg = -1;
            k.Riga = v.contatore;
            k.Mastro = Intero(r, u"CassaMastro"_s);
            k.Conto = Intero(r, u"CassaConto"_s);
            k.Partita = Intero(r, u"CassaPartita"_s);
            k.Segno = u"D"_s;
        }
    }
    t.TotDoc += riscosso;
    // The cash row follows the running total while each work row gets its own credit: after 60 and
    // then 40 the cash debit reads 100 against two credits.
    pn.righe().Item(v.rigaCassa).Importo = t.TotDoc;

    // The payer's credit.
    ++v.contatore;
    claPNRiga& a = pn.righe().Item(pn.righe().AddNew());
    a.Anno = anno_;
    a.NumReg = -1;
    a.Riga = v.contatore;
    a.Mastro = mastro;
    a.Conto = conto;
    a.Partita = partita;
    a.CliFor = cliFor;
    a.Segno = u"A"_s;
    a.Importo = riscosso;

    // A receipt with no assessment records it in the same entry: the payer's
    // debit, the revenue, and the link that makes the journal create it.
    const bool nuovo = r.value(u"FlNuovo"_s).toBool();
    // Built once and used twice below, so the creating link and the collection carry identical
    // text.
    const QString etichetta = nuovo ? etichettaNuovoAccertamento(d_.modo, r) : QString();
    if (nuovo) {
        (void)accertamentoRegistrato(v, r, riscosso, Intero(r, u"RicavoMastro"_s),
                                     Intero(r, u"RicavoConto"_s), Intero(r, u"RicavoPartita"_s), etichetta,
                                     descrizione);
        // Gives the collection its own number, apart from the revenue row that the creating link
        // refers to.
        ++v.contatore;
    }

    // Also run for new assessments, but its result is used only for existing ones, where it
    // supplies the open item and the registration to settle.
    const Registrazione reg = RegistrazioneAccertamento(c_, anno_, cliFor, r);
    // The open item it pays.
    if (es.GestEC && !nuovo) {
        claPNRigaEC& e = pn.RigheEC().Item(pn.RigheEC().AddNew());
        e.CliFor = cliFor;
        e.Anno = anno_;
        const int numReg = Intero(r, u"NumReg"_s);
        // The item of the registration if one was found, otherwise the assessment's number, and 1
        // when there is neither.
        e.Partita = reg.partita != 0 ? reg.partita : numReg != 0 ? numReg : 1;
        e.DataSca = t.DataReg;
        e.Importo = riscosso;
        e.Segno = u"A"_s;
    }

    // The collection link: one order row on the assessment row collected.
    claPNRigaF& l = pn.RigheF().Item(pn.RigheF().AddNew());
    l.Anno = anno_;
    l.Riga = v.contatore;
    l.DataReg = t.DataReg;
    l.Importo = riscosso;
    l.CliFor = cliFor;
    l.MastroCF = mastro;
    l.ContoCF = conto;
    l.PartitaCF = partita;
    l.Accertamento.Anno = anno_;
    // A new assessment has no number until the save, so it is named by its label; an existing one
    // by number and Progressivo.
    if (nuovo) {
        l.Richiesta.AccMR = etichetta;
        l.Delibera = Testo(r, u"Delibera"_s).trimmed();
    } else {
        l.Accertamento.Numero = Intero(r, u"NumReg"_s);
        l.Accertamento.Progressivo = Intero(r, u"Progressivo"_s);
    }
    l.Descrizione = descrizione;
    l.Reversale.Anno = anno_;
    l.Reversale.Serie = Intero(r, u"SerieEntrata"_s);
    // Requests a collection order; esegui later reads the order's number from the links that have
    // this field filled.
    l.Richiesta.NuovoR = u"Multiplo"_s;
    l.Mastro = Intero(r, u"CassaMastro"_s);
    l.Conto = Intero(r, u"CassaConto"_s);
    l.Partita = Intero(r, u"CassaPartita"_s);
    // The two treasury blocks are independent, and an account may be in both flows. They write the
    // same stamp code, so their order does not matter.
    if (t2000_) {
        l.CodBollo = d_.Bollo;
        l.CodSpese = d_.Spese;
    }
    if (oi_) {
        l.CodBollo = d_.Bollo;
        l.TipPag = d_.TipPag.toInt();
        l.Note = causale_;
        l.Provvisorio = d_.Provvisorio;
    }
    // Mode 9: the register payment the collection comes from.
    l.Travaso = d_.modo == 14   ? RiferimentoVendamo(QString::number(r.value(u"ID"_s).toLongLong()))
                : d_.modo == 13 ? Testo(r, u"Ricevuta"_s)
                : d_.modo == 9  ? u"Mav"_s + QString::number(r.value(u"ProgQP"_s).toLongLong())
                                : Testo(r, u"Travaso"_s);
    // Mode 12: the PagoPA payment, whose posted amount the save brings up to date.
    if (d_.modo == 12) {
        l.IdPagoPaVersamento = Intero(r, u"IdPagoPaVersamento"_s);
        l.DataPag = r.value(u"DataVers"_s).toDate();
    }
    // Points at the entry whose amount is still open and states how much of it this collection
    // settles.
    if (reg.saldo && !nuovo) {
        l.AnnoPN = reg.saldo->first;
        l.NumRegPN = reg.saldo->second;
        l.ImportoSaldato = riscosso;
    }
    v.righe.push_back(r);
}

// Reads the table once, completing and adding the chosen rows in order, so an error in a late row
// discards what was built without having written anything. Within a row the order is fixed:
// dataRiga and ricavo add keys that the building step reads.
std::optional<Errore> Elaborazione::costruisci() {
    const QString tabella = TabellaLavoro(d_.modo);
    db::Query q = c_.query(u"SELECT * FROM "_s + tabella + u" ORDER BY "_s + ordine(d_.modo));
    bool letta = false;
    while (q.next()) {
        letta = true;
        QVariantMap r;
        // The work tables do not all have the same columns, so a name is copied only where it
        // exists. A key left out later reads as 0, empty or false.
        for (const QString& k : {u"CliFor"_s,
                                 u"Mastro"_s,
                                 u"Conto"_s,
                                 u"Partita"_s,
                                 u"Anno"_s,
                                 u"NumReg"_s,
                                 u"NumRegRes"_s,
                                 u"FlResiduo"_s,
                                 u"Progressivo"_s,
                                 u"Descrizione"_s,
                                 u"DescrizioneR"_s,
                                 u"Travaso"_s,
                                 u"FlContabilizza"_s,
                                 u"ID"_s,
                                 u"FlAbbuono"_s,
                                 u"DataVers"_s,
                                 u"DataPag"_s,
                                 u"Tipo"_s,
                                 u"Titolo"_s,
                                 u"Categoria"_s,
                                 u"Capitolo"_s,
                                 u"Voce"_s,
                                 u"CodCdR"_s,
                                 u"CodUPB"_s,
                                 u"FlNuovo"_s,
                                 u"Ricevuta"_s,
                                 u"MastroC"_s,
                                 u"ContoC"_s,
                                 u"PartitaC"_s,
                                 u"ProgQP"_s,
                                 u"CodSep"_s,
                                 u"CodCdC1"_s,
                                 u"CodCdC2"_s,
                                 u"CodCdC3"_s,
                                 u"Delibera"_s,
                                 u"IUV"_s,
                                 u"IdPagoPaVersamento"_s})
            if (q.hasColumn(k)) r.insert(k, q.value(k));
        if (q.hasColumn(u"Riscosso"_s))
            r.insert(u"Riscosso"_s, q.value(u"Riscosso"_s).isNull()
                                        ? QVariant()
                                        : QVariant::fromValue(q.amount(u"Riscosso"_s)));
        // Rows not chosen are skipped here and not in the query, so `letta` can tell that the
        // table had rows at all. Both an empty table and one with nothing chosen end in the same
        // message.
        if (!r.value(u"FlContabilizza"_s).toBool()) continue;
        if (Intero(r, u"Partita"_s) == 0)
            return Errore{u"Attenzione, conto anagrafico non selezionato!"_s, Icon::Critical};
        if (std::optional<Errore> e = dataRiga(r)) return e;
        if (r.value(u"FlNuovo"_s).toBool())
            if (std::optional<Errore> e = ricavo(r)) return e;
        const int cliFor = Intero(r, u"CliFor"_s);
        // Only the last run is looked at, so a payer's rows share an entry when the reading order
        // makes them adjacent.
        if (voci_.empty() || voci_.back().CliFor != cliFor) voci_.emplace_back();
        if (d_.modo == 14 && r.value(u"FlAbbuono"_s).toBool()) {
            if (std::optional<Errore> e = nuovoAbbuono(voci_.back(), r)) return e;
        } else {
            nuovaRiga(voci_.back(), r);
        }
    }
    // Also assures the steps after this one that there is at least one entry.
    if (!letta || voci_.empty()) return Errore{u"Nessun movimento da elaborare!"_s, Icon::Information};
    // The questions of every save, before the run's transaction opens.
    for (Voce& v : voci_) {
        QString msg;
        if (v.pn->PreparaSalva(msg) == EsitoPN::Fallito) {
            if (msg.isEmpty()) return Errore{};
            return Errore{AggiornamentoInterrotto() + kCR + msg, Icon::Critical};
        }
    }
    return std::nullopt;
}

// Nothing is written before costruisci has succeeded. From there on the saves, the source marks
// and the record of the bank file stand or fall together, and the calls to other systems wait for
// the commit. Returns true only if the entries were committed.
bool Elaborazione::esegui() {
    Prompt& p = Seams::prompt();
    const auto mostra = [&](const Errore& e) {
        if (!e.testo.isEmpty()) p.message(e.testo, Buttons::Ok, e.icona);
        return false;
    };
    // Lets through modes 8, 9, 10, 12, 13 and 14. Mode 11 is the F24 flow, which
    // ElaboraRiscossioniF24 posts.
    if (d_.modo < 8 || d_.modo > 14 || d_.modo == 11)
        return mostra(Errore{u"Elabora: funzione non disponibile in questa versione."_s});
    try {
        if (std::optional<Errore> e = controlli()) return mostra(*e);
        if (std::optional<Errore> e = costruisci()) return mostra(*e);
    } catch (const std::exception& e) {
        return mostra(Errore{TestoErrore(e), Icon::Critical});
    }

    // A mode with no registered mark gets an empty function, and its rows are then posted without
    // queuing a call.
    const MarcaSorgente marca = marche().count(d_.modo) ? marche().at(d_.modo) : MarcaSorgente();
    std::optional<Errore> stop;
    try {
        // One transaction for the run: a save that fails stops it and undoes it
        // all, so the saves inside need no savepoints of their own.
        db::Transaction tr(c_, db::Transaction::Nesting::Joined);
        for (Voce& v : voci_) {
            QString msg;
            if (v.pn->Salva(msg, true) == EsitoPN::Fallito) {
                // The line alone when the journal gave no reason.
                stop =
                    Errore{msg.isEmpty() ? AggiornamentoInterrotto() : AggiornamentoInterrotto() + kCR + msg,
                           Icon::Critical};
                break;
            }
            esito_.messaggi += msg;
            claPNRigheF& f = v.pn->RigheF();
            for (int i = 1; i <= f.Count(); ++i) {
                const claPNRigaF& l = f.Item(i);
                // Links that only create or reduce assessments ask for no order and are passed
                // over. The range runs from the first number met to the last, in the order of
                // saving, and stays 0 to 0 for a run of write-offs.
                if (l.Richiesta.NuovoR.isEmpty() || l.Reversale.Numero == 0) continue;
                if (esito_.primaReversale == 0) esito_.primaReversale = l.Reversale.Numero;
                esito_.ultimaReversale = l.Reversale.Numero;
            }
            if (marca)
                for (QVariantMap r : v.righe) {
                    // The entry the row was posted with, which the mark belongs to.
                    r.insert(u"AnnoPN"_s, anno_);
                    // The number exists only after Salva, hence the copy of the row completed here
                    // and not while building.
                    r.insert(u"NumRegPN"_s, v.pn->Testa().NumReg);
                    // An id of 0 means that the mark queued nothing for this row.
                    if (const qint64 id = marca(c_, r); id != 0) esito_.chiamate.push_back(id);
                }
        }
        // The bank file is posted once: recorded with its entries.
        if (!stop && !voci_.empty())
            RegistraFileContabilizzato(c_, d_.File, anno_, voci_.front().pn->Testa().NumReg);
        if (!stop) tr.commit();
    } catch (const std::exception& e) {
        stop = Errore{TestoErrore(e), Icon::Critical};
    }
    if (stop) {
        // These ids and numbers were collected during the saves and refer to records that were not
        // committed, so they must not reach the printing or the calls.
        esito_.chiamate.clear();
        esito_.primaReversale = esito_.ultimaReversale = 0;
        return mostra(*stop);
    }
    esito_.fatto = true;
    EseguiMarche(c_, esito_);
    return true;
}

}  // namespace

// Finds where an assessment was registered in the journal. `saldo` is the first entry, by date,
// with an amount still to settle; `partita` is the first debit open item found. They may come from
// different entries: if entry 10 is fully settled but has an item and entry 12 has 40 left, saldo
// names 12 and partita comes from 10. With no match saldo is empty and partita is left unset.
Registrazione RegistrazioneAccertamento(db::Connection& c, int anno, int cliFor, const QVariantMap& r) {
    const int numReg = Intero(r, u"NumReg"_s);
    const bool residuo = r.value(u"FlResiduo"_s).toBool();
    const int numRegRes = Intero(r, u"NumRegRes"_s);
    QString sql =
        u"SELECT f.Anno, f.NumReg, COALESCE(f.Importo, 0) - COALESCE(f.ImportoSaldato, 0) AS DaSaldare, "
        u"(SELECT MIN(s.Partita) FROM PrimaNotaScad s WHERE s.Anno = f.Anno AND s.NumReg = f.NumReg "
        u"AND s.CliFor = f.CliFor AND s.Segno = 'D') AS PartitaEC "
        u"FROM PrimaNotaFin f INNER JOIN PrimaNotaTesta t ON t.Anno = f.Anno AND t.NumReg = f.NumReg "
        u"WHERE f.CliFor = ? AND "_s;
    QVariantList b{cliFor};
    if (residuo) {
        // A residual belongs to an earlier year, so any year before the current one matches,
        // without looking at Progressivo. The number is NumRegRes, or NumReg when the row has
        // none. The values must be added in the order of the question marks.
        sql += u"f.AnnoA < ? AND f.Accertamento = ?"_s;
        b << anno << (numRegRes != 0 ? numRegRes : numReg);
    } else {
        sql += u"f.AnnoA = ? AND f.Accertamento = ? AND f.ProgressivoA = ?"_s;
        b << anno << numReg << Intero(r, u"Progressivo"_s);
    }
    sql += u" ORDER BY t.DataReg, f.NumReg, f.Riga"_s;
    Registrazione out;
    db::Query q = c.query(sql, b);
    while (q.next()) {
        if (!out.saldo && q.amount(u"DaSaldare"_s) > Amount())
            out.saldo = std::pair{q.toInt(u"Anno"_s), q.toInt(u"NumReg"_s)};
        if (out.partita == 0 && !q.isNull(u"PartitaEC"_s)) out.partita = q.toInt(u"PartitaEC"_s);
    }
    return out;
}

// Call it after the commit: a refused call does not undo the entries. With no ids queued it leaves
// the outcome unchanged.
void EseguiMarche(db::Connection& c, EsitoElaborazione& esito) {
    if (esito.chiamate.empty()) return;
    esito.esitiChiamate = EseguiCodaChiamate(c, esito.chiamate);
    // A call the other system refused is told with the entries' messages, logged,
    // and stays among the pending calls.
    esito.messaggi += Chiamate::MessaggioFallite(esito.esitiChiamate);
    for (const Chiamate::Esito& e : esito.esitiChiamate)
        if (e.stato != Chiamate::Stato::Eseguita)
            Globale::ScriviLog(6, Chiamate::DescriviTipo(e.tipo) + u" ("_s +
                                      Chiamate::DescriviDocumento(e.doc) + u"): "_s + e.errore);
}

QString TestoErrore(const std::exception& e) {
    // The project's own errors carry their text as a QString; other exceptions only have the bytes
    // of what(), read in the system's local encoding.
    const auto* inf = dynamic_cast<const InfrastructureError*>(&e);
    return u"Si è verificato un errore: "_s + (inf ? inf->text() : QString::fromLocal8Bit(e.what()));
}

LavoroStampa LavoroReversali(int anno, int serie, int prima, int ultima) {
    using C = FiltroStampa::Confronto;
    const QString t = NomiLayout::Reversali;
    LavoroStampa l;
    l.layout = t;
    // Two conditions on the same column give the range, so orders 101 to 103 are asked for as from
    // 101 and up to 103, within one year and one series.
    l.filtri = {{t + u".Anno"_s, anno},
                {t + u".Serie"_s, serie},
                {t + u".NumReg"_s, prima, C::DaIn},
                {t + u".NumReg"_s, ultima, C::FinoA}};
    l.tabelle = 60;
    l.didascalia = u"Stampa Reversali"_s;
    return l;
}

// Run after a posting, with the outcome it filled. Messages are shown even if no order came out,
// while printing and the treasury file need at least one. Refusing to print does not skip the
// question on the treasury file.
void DopoElaborazione(const DatiContabilizzazione& d, const EsitoElaborazione& esito,
                      const StampaReversali& stampa) {
    if (!esito.messaggi.isEmpty()) FinestraTesto::mostra(esito.messaggi, false);
    // A correction of an F24 payment prints nothing.
    if (esito.primaReversale <= 0 || d.modo == 16) return;
    Prompt& p = Seams::prompt();
    const int anno = Globale::Run().AnnoCorrente;
    // The question is asked even without a print function; in that case a yes has no effect. The
    // second argument is true for mode 12 only.
    if (p.message(u"Vuoi stampare le reversali generate?"_s, Buttons::YesNo, Icon::Question) == Answer::Yes &&
        stampa)
        stampa(LavoroReversali(anno, d.Serie, esito.primaReversale, esito.ultimaReversale), d.modo == 12);
    // The orders of an F24 flow go to no treasury file.
    if (d.modo == 11) return;
    claAbilitazioni& abil = Globale::Abilitazioni();
    const QString conto =
        QString::number(d.Mastro) + u'.' + QString::number(d.Conto) + u'.' + QString::number(d.Partita);
    // The same test on the page's counter-account that tesoreria makes before posting.
    if (!(abil.T2000() && abil.T2000PdcEP(conto))) return;
    if (p.message(u"Vuoi generare le reversali elettroniche nel tracciato T2000?"_s, Buttons::YesNo,
                  Icon::Question) != Answer::Yes)
        return;
    ServiziTesoreria* tesoreria = Servizi::di<ServiziTesoreria>();
    if (!tesoreria) {
        p.warning(u"T2000: funzione non disponibile in questa versione."_s);
        return;
    }
    const std::optional<QString> file =
        tesoreria->TrovaNomeFile(u"Reversale_"_s + QString::number(esito.primaReversale) + u'_' +
                                 QString::number(d.Serie) + u'_' + QString::number(anno));
    if (!file) return;
    // Adds the orders one at a time and gives up at the first that fails. The last argument says
    // whether more follow: for 101 to 103 it is true, true and false. Each number between the two
    // ends is passed, all in the page's series.
    for (int n = esito.primaReversale; n <= esito.ultimaReversale; ++n)
        if (!tesoreria->AggiungiReversale(*file, d.Serie, n, 0, n < esito.ultimaReversale)) return;
}

QString AggiornamentoInterrotto() {
    return u"Aggiornamento Prima Nota interrotto"_s;
}

void RegistraMarcaSorgente(int modo, MarcaSorgente marca) {
    // Registering a mode again replaces its earlier mark.
    marche()[modo] = std::move(marca);
}

bool ElaboraRiscossioni(db::Connection& c, const DatiContabilizzazione& d, EsitoElaborazione* esito) {
    EsitoElaborazione locale;
    EsitoElaborazione& e = esito ? *esito : locale;
    // The outcome starts empty on each run, so order numbers of an earlier posting cannot mix with
    // the new ones. A caller that passes none gets just the result.
    e = EsitoElaborazione{};
    return Elaborazione(c, d, e).esegui();
}

}  // namespace Riscossioni
