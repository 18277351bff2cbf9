/*
 * Computes the periodic VAT settlements, with separate rules before and from 2017, the publishing
 * register and the yearly summary. The public methods run their computation through esegui, which
 * holds the transaction, turns errors into messages and shows them when the transaction is over. A
 * settlement sums the journal by side, adds publishing and suspended VAT, applies the pro-rata,
 * brings in the previous period and stores the result in the period's TotaleIVA row. The figures
 * stay in the object's members for the caller, and the pro-rata of the separate activities
 * accumulates there until the body's own settlement takes it. The yearly summary needs those rows
 * already printed as final.
 */
#include "vat/LiquidazioneIva.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claTabIvaCod.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/DoveSiImposta.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/TestoEuro.h"
#include "journal/claPN.h"
#include "shell/claAbilitazioni.h"
#include "vat/FineRiga.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kCento = 100 * Amount::Scale;  // a percentage's divisor, in ten-thousandths

// a x num / den to the cent by the stored rounding (halves up, negatives cut toward
// zero). Cutting at four decimals first keeps the result exact: the cent's half is
// a four-decimal value.
Amount centesimi(Amount a, qint64 num, qint64 den) {
    return Globale::ArrotondaCentesimi(a.mulDiv(num, den, Rounding::TowardZero));
}
// a x percentage / 100, to the cent, halves away from zero.
Amount quota(Amount a, Amount percentuale) {
    // The percentage's raw value already carries the scale, so dividing by kCento yields the
    // share: 15% of 1000.00 is 1000.00 x 150000 / 1000000 = 150.00.
    return Arrotondamenti::MezzoLontanoDaZero(a, percentuale.raw(), kCento, 2);
}

// The months of period n of the kind of management ("M" or "T").
std::pair<int, int> mesi(const QString& tipo, int n) {
    // Quarter 4 gives months 10 to 12; with any other kind the period is a single month.
    if (tipo == u"T"_s) return {3 * n - 2, 3 * n};
    return {n, n};
}

}  // namespace

namespace Globale {

// The amount under which a period's debt is carried to the next one. The settlement from 2017 asks
// for the exact value, the earlier one for the rounded value; the two differ only for the years
// 2002 to 2023, 25.82 against 26.
Amount SogliaVersamentoIVA(bool Arrotondata) {
    const int anno = Run().AnnoCorrente;
    if (anno > 2023) return Amount::fromUnits(100);
    if (anno < 2002) return Amount::fromUnits(50000);
    return Arrotondata ? Amount::fromUnits(26) : Amount::fromCents(2582);
}

}  // namespace Globale

// Describes the publishing figures left by the last registroEditoria, and is empty when their VAT
// is zero. Rates are shown as whole numbers and a zero rate is left out.
QString FigureEditoria::Descrizione() const {
    if (Editoria.isZero()) return {};
    QString s = u"Imposta calcolata sul prezzo di copertina IVA compresa "_s +
                Globale::TestoEuro(TotaleCopertina) + u" - Resa Forfettaria di "_s +
                Globale::TestoEuro(TotaleResa) + u" = Imponibile di "_s +
                Globale::TestoEuro(TotaleImponibile);
    for (const Amount& a : Aliquote)
        if (a > Amount())
            s += u" - IVA al "_s + QString::number(a.rounded(0, Rounding::HalfAwayFromZero).units()) + u'%';
    return s;
}

LiquidazioneIva::LiquidazioneIva(db::Connection* cn) : cn_(cn) {}

// The connection given at construction wins; otherwise the body's connection is looked up at each
// call, not kept.
db::Connection& LiquidazioneIva::cn() {
    return cn_ ? *cn_ : Globale::ConnessioneEnte();
}

// Runs a computation inside one transaction and commits only if it returns true. Messages are
// collected by the computation and shown afterwards, so no box waits for the user while rows are
// locked. Database errors and amount overflows become a message and a false result; other
// exceptions pass through. The transaction does not cover the object's members: after a false
// result they may hold partial figures.
bool LiquidazioneIva::esegui(const std::function<bool(QVector<Messaggio>&)>& calcolo, bool erroreCritico) {
    // The settlements show a database error in a plain box; the publishing register
    // on its own as an error.
    const QString prefisso = erroreCritico ? u"Si è verificato un errore: "_s : u"Errore : "_s;
    const Icon icona = erroreCritico ? Icon::Critical : Icon::None;
    QVector<Messaggio> messaggi;
    bool ok = false;
    try {
        db::Transaction t(cn());
        ok = calcolo(messaggi);
        if (ok) t.commit();
    } catch (const InfrastructureError& e) {
        ok = false;
        // Added after the messages already collected, so a warning raised before the error is
        // still shown, and first.
        messaggi << Messaggio{prefisso + e.text(), icona};
    } catch (const AmountOverflow&) {
        ok = false;
        messaggi << Messaggio{prefisso + u"6 Overflow"_s, icona};
    }
    // Shown once the computation's own transaction is over (or kept for the caller
    // that holds one).
    for (const Messaggio& m : messaggi) {
        // While messages are held back they pile up over several computations, in order, until
        // MostraMessaggi is called.
        if (trattieni_)
            trattenuti_ << m;
        else
            mostra(m);
    }
    return ok;
}

void LiquidazioneIva::mostra(const Messaggio& m) {
    if (m.finestraTesto)
        FinestraTesto::mostra(m.testo, m.modale);
    else
        Seams::prompt().message(m.testo, Buttons::Ok, m.icona);
}

// Ends the holding back and shows what was kept. The list is emptied before the first box opens,
// so the same message cannot be shown twice by a further call.
void LiquidazioneIva::MostraMessaggi() {
    trattieni_ = false;
    const QVector<Messaggio> m = std::exchange(trattenuti_, {});
    for (const Messaggio& x : m) mostra(x);
}

// --- the period's protocol dates -----------------------------------------------------------

// The heads protocolled in the months of the period, as a range of dates on the
// "DataProt" index: from the first day of the first month to before the first
// day after the last, so a stored time of day never drops a head.
namespace {
const QString kProtocolloNelPeriodo = u"t.DataProt >= ? AND t.DataProt < ?"_s;

QDate inizioMesi(int anno, int mese1) {
    return QDate(anno, mese1, 1);
}

// The day after the period, to be used as an excluded end: month 6 gives 1 July, and month 12
// gives 1 January of the next year.
QDate fineMesi(int anno, int mese2) {
    return QDate(anno, mese2, 1).addMonths(1);
}
}  // namespace

// --- side of the journal heads ---------------------------------------------------------

void LiquidazioneIva::aggiornaLati() {
    // Each head with a VAT register takes the register's side; a head whose register
    // is missing keeps its own. Only the heads whose side differs are written.
    claPN::AllineaLatiIva(cn(), Globale::Run().AnnoCorrente);
}

// Must run before the sums by FlagCF, which would otherwise put a head on the side it had before
// its register was changed.
void LiquidazioneIva::aggiornaLati(const QDate& dal, const QDate& al) {
    // A month's settlement reads the heads of its own dates only: the others
    // keep their side until a computation reads them.
    claPN::AllineaLatiIva(cn(), Globale::Run().AnnoCorrente, dal, al);
}

// --- publishing ------------------------------------------------------------------------

bool LiquidazioneIva::CalcolaEditoria(bool annoIntero, int periodo) {
    return esegui([&](QVector<Messaggio>&) { return registroEditoria(annoIntero, periodo); }, true);
}

// Rebuilds the publishing register in its work table and the totals in editoria. It opens no
// transaction of its own, because the settlements and the yearly summary call it inside theirs;
// CalcolaEditoria supplies one when the register is wanted alone. It has no refusal: a failure
// leaves as an exception.
bool LiquidazioneIva::registroEditoria(bool annoIntero, int periodo) {
    editoria = FigureEditoria();
    db::Connection& c = cn();
    const Dialect& d = c.dialect();
    const int anno = Globale::Run().AnnoCorrente;
    QString sql =
        u"SELECT r.NumReg, r.EditoriaCV, r.EditoriaImporto, r.EditoriaTitolo, r.EditoriaNote, d.DataReg, "
        u"d.CliFor, c.EditoriaAliquota, c.EditoriaRF FROM RicevuteRighe r "
        u"INNER JOIN Ricevute d ON d.Anno = r.Anno AND d.Tipo = r.Tipo AND d.IvaReg = r.IvaReg AND d.NumReg "
        u"= r.NumReg "
        u"INNER JOIN TabIvaCod c ON c.Codice = r.CodIVA "
        u"WHERE r.Anno = ? AND r.FlEditoria <> 0 AND r.CodIVA IS NOT NULL AND r.CodIVA <> ''"_s;
    QVariantList binds{anno};
    if (!annoIntero) {
        // Here the period is chosen by the month of the document's registration date, not by the
        // protocol date the settlement's journal sums use.
        const auto [m1, m2] = mesi(Globale::Ente().GestIVA, periodo);
        sql += u" AND "_s + d.month(u"d.DataReg"_s) + u" BETWEEN ? AND ?"_s;
        binds << m1 << m2;
    }
    sql += u" ORDER BY d.DataReg, r.NumReg, r.Progressivo"_s;

    db::creaTabellaLavoro(c, u"TmpRegistroEditoria"_s);
    struct Riga {
        QVariant data, numReg, cliFor;
        qint64 copie;
        Amount prezzo, aliquota, rf;
        QString titolo, nota;
    };
    // The rows are read whole and the query is closed before the inserts start on the same
    // connection.
    QVector<Riga> righe;
    {
        db::Query q = c.query(sql, binds);
        while (q.next())
            righe << Riga{q.value(5),  q.value(0),  q.value(6),          q.integer(1),       q.amount(2),
                          q.amount(7), q.amount(8), q.text(3).left(100), q.text(4).left(100)};
    }
    db::RecordWriter w(c, u"TmpRegistroEditoria"_s);
    qint64 progressivo = 0;
    for (const Riga& r : righe) {
        // The share of copies taken off as returns, which may have decimals: 10 copies at 70% give
        // 7.00, so 3.00 are left.
        const Amount copieRF = centesimi(r.rf, r.copie, 100);
        const Amount totale = r.prezzo * r.copie;
        // Worked example: 10 copies at 5.00 make 50.00; a 70% return takes off 35.00 and leaves
        // 15.00, VAT included.
        const Amount importoRF = centesimi(totale, r.rf.raw(), kCento);
        const Amount netto = totale - importoRF;
        // The price contains the VAT, so the taxable amount is net x 100 / (100 + rate): 15.00 at
        // 4% gives 14.42.
        const Amount imponibile = centesimi(netto, kCento, kCento + r.aliquota.raw());
        // Taken by difference and not from the rate, so that taxable amount and VAT add up to the
        // net to the cent: 15.00 - 14.42 = 0.58.
        const Amount imposta = netto - imponibile;
        w.set(u"Progressivo"_s, ++progressivo)
            .set(u"DataReg"_s, r.data)
            .set(u"NumReg"_s, r.numReg)
            .set(u"CliFor"_s, r.cliFor)
            .set(u"Copie"_s, r.copie)
            .set(u"CopieRF"_s, copieRF)
            .set(u"CopieNetto"_s, Amount::fromUnits(r.copie) - copieRF)
            .set(u"Prezzo"_s, r.prezzo)
            .set(u"Totale"_s, totale)
            .set(u"ImportoRF"_s, importoRF)
            .set(u"ImportoNetto"_s, netto)
            .set(u"Imponibile"_s, imponibile)
            .set(u"Imposta"_s, imposta)
            .set(u"Aliquota"_s, r.aliquota)
            .set(u"RF"_s, r.rf)
            .set(u"Titolo"_s, r.titolo)
            .set(u"Nota"_s, r.nota);
        w.insert();
        // The totals add up the rounded rows, so they match the sum of the printed lines.
        editoria.Editoria += imposta;
        editoria.TotaleCopertina += totale;
        editoria.TotaleResa += importoRF;
        editoria.TotaleImponibile += imponibile;
        // Each rate is kept once, in the order of first appearance, for Descrizione.
        if (!editoria.Aliquote.contains(r.aliquota)) editoria.Aliquote << r.aliquota;
    }
    return true;
}

// Has to run before the settlements of the separate activities, which insert their balances into
// this table without creating it. It works outside esegui, so it shows its own error.
bool LiquidazioneIva::CreaTmpLiqSep() {
    try {
        db::creaTabellaLavoro(cn(), u"TmpLiqSep"_s);
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + e.text());
        return false;
    }
}

// --- suspended VAT -----------------------------------------------------------------------

void LiquidazioneIva::sospesa(int codSep, int anno, int mese1, int mese2, const QString& filtroSep) {
    // Fills the four suspended VAT figures with one query. A head counts as suspended in the
    // period of its protocol date and as released in the period of its DataIvaSospesa; when both
    // fall in the same period it enters both sums, which cancel out in the balance. A side with no
    // rows is not assigned, so the caller must have zeroed the figures.
    db::Connection& c = cn();
    const Dialect& d = c.dialect();
    // Both as ranges of dates, each read through its index.
    const QString inPeriodo = u"(t.Anno = ? AND t.DataProt >= ? AND t.DataProt < ?)"_s;
    // No condition on the year: VAT suspended in an earlier year is released in the period its
    // date falls in.
    const QString daPeriodo = u"(t.DataIvaSospesa >= ? AND t.DataIvaSospesa < ?)"_s;
    const QDate dal = inizioMesi(anno, mese1), al = fineMesi(anno, mese2);
    QString sql =
        u"SELECT t.FlagCF, "_s + d.sumExact(u"CASE WHEN "_s + inPeriodo + u" THEN i.Imposta END"_s) +
        u", "_s + d.sumExact(u"CASE WHEN "_s + daPeriodo + u" THEN i.Imposta END"_s) +
        u" FROM PrimaNotaTesta t INNER JOIN PrimaNotaIVA i ON i.Anno = t.Anno AND i.NumReg = t.NumReg"_s;
    // The two conditions appear first in the sums and again in the filter, so their values are
    // bound twice in the same order, with the activity last.
    QVariantList binds{anno, dal, al, dal, al};
    // The register table is joined only for an activity, because filtroSep names its alias g and
    // is empty otherwise.
    if (codSep != 0) sql += u" INNER JOIN TabIvaReg g ON g.Codice = t.RegIVA"_s;
    sql += u" WHERE t.RegIVA > 0 AND t.FlIvaSospesa <> 0 AND t.FlagCF IN ('C', 'F') AND ("_s + inPeriodo +
           u" OR "_s + daPeriodo + u")"_s + filtroSep + u" GROUP BY t.FlagCF"_s;
    binds << anno << dal << al << dal << al;
    if (codSep != 0) binds << codSep;
    db::Query q = c.query(sql, binds);
    while (q.next()) {
        if (q.text(0) == u"C"_s) {
            figure.InSospensione = q.amount(1);
            figure.DaSospensione = q.amount(2);
        } else {
            figure.InSospensioneF = q.amount(1);
            figure.DaSospensioneF = q.amount(2);
        }
    }
}

void LiquidazioneIva::avvisoSospesaScaduta(int anno, int mese2, QVector<Messaggio>& m) {
    // Heads protocolled on or before the period's end date moved back one year.
    const QDate limite = QDate(anno, mese2, 1).addMonths(1).addYears(-1);
    const qint64 n = cn().scalarInt(
        u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE FlagCF = 'F' AND RegIVA > 0 AND FlIvaSospesa <> 0 "
        u"AND DataIvaSospesa IS NULL AND DataProt < ?"_s,
        {limite});
    // A warning only: the settlement goes on and its figures are not changed. The count covers the
    // whole body, also when one activity is being settled.
    if (n > 0)
        m << Messaggio{
            u"Attenzione, sono state trovate fatture fornitori con IVA sospesa da più di un anno!"_s + kCrLf +
                u"Ai sensi del DL 185/2008 questa IVA diviene comunque esigibile."_s,
            Icon::Warning};
}

// --- settlement from 2017 ------------------------------------------------------------------

bool LiquidazioneIva::CalcolaLiquidazione(int codSep, int periodo, bool definitivo) {
    progressiviMancanti_ = false;
    // An activity adds its share to proRataAttivita_ before the later checks can refuse. The old
    // value is put back on any failure, otherwise a second attempt would add the share twice.
    const Amount proRataPrima = proRataAttivita_;
    const bool ok =
        esegui([&](QVector<Messaggio>& m) { return liquidazione(codSep, periodo, definitivo, m); });
    if (!ok) proRataAttivita_ = proRataPrima;
    return ok;
}

namespace {

// The body's row of the period, or the activity's: its values for the settlement.
struct RigaTotale {
    bool trovata = false;
    bool stampata = false;
    Amount Credito, Debito, Versata, Compensabile, CreditoImposta, AccontoDovuto, Variazioni;
};

// Reads one TotaleIVA row. A missing row is no error: trovata stays false and the amounts zero,
// and the caller decides. With perAggiornare the dialect's locking clause is added, for the row
// that is about to be rewritten.
RigaTotale leggiRiga(db::Connection& c, int anno, const QString& tipo, int periodo, bool perAggiornare) {
    RigaTotale r;
    db::Query q = c.query(
        u"SELECT FlStampa, Credito, Debito, Versata, Compensabile, CreditoImposta, "
        u"AccontoDovuto, Variazioni FROM TotaleIVA WHERE Anno = ? AND Tipo = ? AND Periodo = ?"_s +
            (perAggiornare ? c.dialect().forUpdate() : QString()),
        {anno, tipo, periodo});
    if (!q.next()) return r;
    r.trovata = true;
    r.stampata = q.integer(0) != 0;
    r.Credito = q.amount(1);
    r.Debito = q.amount(2);
    r.Versata = q.amount(3);
    r.Compensabile = q.amount(4);
    r.CreditoImposta = q.amount(5);
    r.AccontoDovuto = q.amount(6);
    r.Variazioni = q.amount(7);
    return r;
}

// A stored credit or debt has to exceed this to be carried into the next period; anything up to it
// counts as zero.
const Amount kMillesimo = Amount::fromRaw(10);  // 0.001

// The period's row of the totals, locked for the update; for a separate activity its own
// row, created empty when missing. The refusal's text when the period has no row (`mancanti`
// is then set) or its settlement is already printed as final; empty when the row is there.
QString rigaDelPeriodo(db::Connection& c, int anno, const QString& tipo, int n, int codSep, RigaTotale& r,
                       int& periodoRiga, bool& mancanti) {
    // The body's row is read first even for an activity: it must exist and not be final. The
    // activities therefore have to be settled before the body's final print, after which they are
    // refused.
    r = leggiRiga(c, anno, tipo, n, true);
    if (!r.trovata) {
        mancanti = true;
        return u"La tabella progressivi IVA non è stata inizializzata!\r\n"_s +
               DoveSiImposta::ProgressiviIva();
    }
    if (r.stampata)
        return u"Attenzione: la liquidazione è già stata stampata in definitivo, impossibile continuare!"_s;
    if (codSep != 0) {
        // An activity's rows share the table with the body's under a composed period number:
        // activity 2 in period 3 has 203, well away from the body's own periods.
        periodoRiga = codSep * 100 + n;
        r = leggiRiga(c, anno, tipo, periodoRiga, true);
        if (!r.trovata) {
            c.exec(u"INSERT INTO TotaleIVA (Anno, Tipo, Periodo, CodSep, FlStampa) VALUES (?, ?, ?, ?, 0)"_s,
                   {anno, tipo, periodoRiga, codSep});
            r = RigaTotale();
        }
    }
    return QString();
}

}  // namespace

// The settlement from 2017, run inside esegui. The order matters: sides are aligned before the
// sums, purchases are known before the pro-rata, and the previous period is checked before the
// current row is locked and written. A refusal adds its message and returns false, which leaves
// the database changes uncommitted.
bool LiquidazioneIva::liquidazione(int codSep, int n, bool definitivo, QVector<Messaggio>& m) {
    // Everything is zeroed first, because the steps below partly add to the figures and partly
    // leave them alone when there is nothing to read.
    figure = FigureLiquidazione();
    SaldoPeriodo = ImportoDovuto = Amount();
    RigheEsclusione.clear();
    db::Connection& c = cn();
    const Dialect& d = c.dialect();
    const int anno = Globale::Run().AnnoCorrente;
    const QString tipo = Globale::Ente().GestIVA;
    const auto [mese1, mese2] = mesi(tipo, n);
    const QString filtroSep = codSep != 0 ? u" AND g.CodSep = ?"_s : QString();

    aggiornaLati(inizioMesi(anno, mese1), fineMesi(anno, mese2));

    // Taxable amounts and VAT of the period by side and code.
    {
        QString sql =
            u"SELECT t.FlagCF, i.CodIVA, "_s + d.sumExact(u"i.Imposta"_s) + u", "_s +
            d.sumExact(u"i.Imponibile"_s) +
            u" FROM PrimaNotaTesta t INNER JOIN PrimaNotaIVA i ON i.Anno = t.Anno AND i.NumReg = t.NumReg"_s;
        if (codSep != 0) sql += u" INNER JOIN TabIvaReg g ON g.Codice = t.RegIVA"_s;
        sql += u" WHERE t.Anno = ? AND t.RegIVA > 0 AND "_s + kProtocolloNelPeriodo + filtroSep +
               u" GROUP BY t.FlagCF, i.CodIVA ORDER BY t.FlagCF, i.CodIVA"_s;
        QVariantList binds{anno, inizioMesi(anno, mese1), fineMesi(anno, mese2)};
        if (codSep != 0) binds << codSep;
        struct Gruppo {
            QString lato, codice;
            Amount imposta, imponibile;
        };
        // The groups are copied out so that the query is closed before the code lookups use the
        // same connection.
        QVector<Gruppo> gruppi;
        {
            db::Query q = c.query(sql, binds);
            while (q.next()) gruppi << Gruppo{q.text(0), q.text(1), q.amount(2), q.amount(3)};
        }
        claTabIvaCod cod(&c);
        for (const Gruppo& g : gruppi) {
            const auto esito = cod.Cerca(g.codice);
            // A failed lookup is thrown and reported as a database error; a code that does not
            // exist is a refusal with its own message.
            if (esito == claTabIvaCod::EsitoCerca::Errore)
                throw InfrastructureError(u"Lettura del codice IVA non riuscita"_s, g.codice);
            if (esito == claTabIvaCod::EsitoCerca::NonTrovato) {
                m << Messaggio{u"Attenzione, codice IVA non trovato! "_s + g.codice, Icon::Critical};
                return false;
            }
            const bool acquisti = g.lato == u"F"_s;
            // A head with neither side cannot be put among sales or purchases, so the whole
            // settlement stops instead of leaving its VAT out.
            if (!acquisti && g.lato != u"C"_s) {
                m << Messaggio{
                    u"Attenzione, esistono movimenti che non hanno definito il tipo di registro (vendite o acquisti)!"_s,
                    Icon::Critical};
                return false;
            }
            // What is left out of the totals is written down with its code and description, so the
            // user can see what the settlement does not include.
            const auto riga = [&](const QString& etichetta, const Amount& importo) {
                RigheEsclusione += etichetta + Globale::TestoEuro(importo) + u" - "_s + g.codice + u" - "_s +
                                   cod.Descrizione + kCrLf;
            };
            // CodEsclusione 1 leaves out the taxable amount, 2 the VAT and 3 both. The two tests
            // are independent: with code 1 the VAT still enters the totals.
            if (cod.CodEsclusione == 1 || cod.CodEsclusione == 3)
                riga(acquisti ? u"Imponibile Acquisti: "_s : u"Imponibile Vendite: "_s, g.imponibile);
            else
                (acquisti ? figure.ImpAcquisti : figure.ImpVendite) += g.imponibile;
            if (cod.CodEsclusione == 2 || cod.CodEsclusione == 3)
                riga(acquisti ? u"Imposta Acquisti: "_s : u"Imposta Vendite: "_s, g.imposta);
            else
                (acquisti ? figure.Acquisti : figure.Vendite) += g.imposta;
        }
    }

    // Publishing.
    if (!registroEditoria(false, n)) return false;
    figure.Editoria = editoria.Editoria;
    // The publishing sales come from document rows and not from the journal sums above, so their
    // taxable amount is added apart.
    if (!figure.Editoria.isZero()) figure.ImpVendite += editoria.TotaleImponibile;

    sospesa(codSep, anno, mese1, mese2, filtroSep);
    avvisoSospesaScaduta(anno, mese2, m);

    // Pro-rata.
    if (codSep == 0) {
        const Amount proRata = Globale::Esercizio().ProRata;
        // IndProRata is the part of the purchases' VAT that is not deducted. If the body has no
        // percentage of its own, it takes the sum left by the activities: 120.00 and 30.00 give
        // 150.00. That is why the activities must be settled first.
        figure.IndProRata = proRata > Amount() ? quota(figure.Acquisti, proRata) : proRataAttivita_;
    } else {
        const Amount proRata = Globale::Abilitazioni().ProRataSep(codSep);
        if (proRata > Amount()) {
            figure.IndProRata = quota(figure.Acquisti, proRata);
            // Kept for the body's settlement, which runs later on the same object.
            proRataAttivita_ += figure.IndProRata;
        }
    }

    // The previous period, always from the body's rows.
    const Amount soglia = Globale::SogliaVersamentoIVA(false);
    // In the last quarter, or in months 11 and 12, a small debt of the previous period is not
    // brought in; a credit still is.
    const bool chiusura = tipo == u"T"_s ? n == 4 : n >= 11;
    if (n > 1) {
        // The period before is the body's also when an activity is settled. A missing row is
        // accepted and carries nothing.
        const RigaTotale p = leggiRiga(c, anno, tipo, n - 1, false);
        if (p.trovata) {
            // Forces the periods to be closed in order: the amounts carried over must be final, or
            // a later change would leave this settlement wrong.
            if (!p.stampata) {
                m << Messaggio{
                    u"Attenzione: la liquidazione del periodo precedente non è stata stampata in definitivo, impossibile continuare!"_s};
                return false;
            }
            if (p.Credito > kMillesimo) figure.Precedente = p.Credito;
            // A debt below the threshold was not due then and is added now, less what was paid. In
            // 2024, with a threshold of 100, a debt of 80.00 with 30.00 paid brings 50.00.
            if (!chiusura && p.Debito > kMillesimo && p.Debito < soglia)
                figure.DPrecedente = p.Debito - p.Versata;
        }
    }

    // The row of the period.
    int periodoRiga = n;
    RigaTotale r;
    // The row gives the amounts entered by hand or by other functions, and from here on it is
    // locked; periodoRiga comes back changed for an activity and is the key of the update below.
    if (const QString e = rigaDelPeriodo(c, anno, tipo, n, codSep, r, periodoRiga, progressiviMancanti_);
        !e.isEmpty()) {
        m << Messaggio{e};
        return false;
    }
    figure.Compensabile = r.Compensabile;
    figure.CreditoImposta = r.CreditoImposta;
    figure.AccontoDovuto = r.AccontoDovuto;

    FigureLiquidazione& f = figure;
    // Suspended sales VAT is taken out by adding it to the deductions, and suspended purchase VAT
    // by adding it to the VAT due. The balance is the same as subtracting each from its own side.
    f.IvaEsigibile = f.Vendite + f.Editoria + f.DaSospensione + f.InSospensioneF;
    f.IvaDetratta = f.Acquisti - f.IndProRata + f.InSospensione + f.DaSospensioneF;
    SaldoPeriodo = f.IvaEsigibile - f.IvaDetratta;
    // Example: VAT due 1000.00 and deducted 540.00 give a balance of 460.00; with a carried debt
    // of 20.00 and 50.00 to offset, the amount due is 430.00.
    ImportoDovuto = SaldoPeriodo + f.DPrecedente - f.Precedente - f.Compensabile - f.CreditoImposta;

    // The activity's own balance, before carry-overs, offsets and interest, split into two
    // positive columns: -120.00 is stored as debt 0 and credit 120.00.
    if (codSep != 0)
        c.exec(u"INSERT INTO TmpLiqSep (CodSep, Debito, Credito) VALUES (?, ?, ?)"_s,
               {codSep, SaldoPeriodo > Amount() ? SaldoPeriodo : Amount(),
                SaldoPeriodo > Amount() ? Amount() : -SaldoPeriodo});

    const Amount intIva = Globale::Ente().IntIVA;
    // Interest applies to the first three quarters. Below the threshold, quarters 1 and 2 charge
    // none because the debt moves on to the next quarter; quarter 3 charges it anyway, since
    // quarter 4 does not take over a small debt.
    if (tipo == u"T"_s && n <= 3 && intIva > Amount() && (ImportoDovuto >= soglia || n == 3)) {
        f.Interessi = centesimi(ImportoDovuto, intIva.raw(), kCento);
        // Quarter 3 gets here with a credit as well, and a credit bears no interest.
        if (f.Interessi < Amount()) f.Interessi = Amount();
    }
    // The advance is taken off after the interest, which is therefore computed on the amount
    // before it. With 430.00 due at 1% the interest is 4.30.
    ImportoDovuto = ImportoDovuto + f.Interessi - f.AccontoDovuto;
    // At most one of the two is above zero, and both are stored as positive amounts.
    f.Debito = ImportoDovuto > Amount() ? ImportoDovuto : Amount();
    f.Credito = ImportoDovuto < Amount() ? -ImportoDovuto : Amount();

    db::RecordWriter w(c, u"TotaleIVA"_s);
    // Only computed figures are written. The amounts read from the row, such as Compensabile and
    // AccontoDovuto, are left as they are, so a provisional settlement can be repeated.
    w.set(u"ImpVendite"_s, f.ImpVendite)
        .set(u"ImpAcquisti"_s, f.ImpAcquisti)
        .set(u"Vendite"_s, f.Vendite)
        .set(u"Acquisti"_s, f.Acquisti)
        .set(u"Editoria"_s, f.Editoria)
        .set(u"InSospensione"_s, f.InSospensione)
        .set(u"DaSospensione"_s, f.DaSospensione)
        .set(u"InSospensioneF"_s, f.InSospensioneF)
        .set(u"DaSospensioneF"_s, f.DaSospensioneF)
        .set(u"IndProRata"_s, f.IndProRata)
        .set(u"IvaEsigibile"_s, f.IvaEsigibile)
        .set(u"IvaDetratta"_s, f.IvaDetratta)
        .set(u"DPrecedente"_s, f.DPrecedente)
        .set(u"Precedente"_s, f.Precedente)
        .set(u"Interessi"_s, f.Interessi)
        .set(u"Credito"_s, f.Credito)
        .set(u"Debito"_s, f.Debito);
    // Once set on the body's row, the flag makes rigaDelPeriodo refuse this period and lets the
    // next one be settled.
    if (definitivo) w.set(u"FlStampa"_s, true);
    w.update(u"Anno = ? AND Tipo = ? AND Periodo = ?"_s, {anno, tipo, periodoRiga});

    // Shown for the body's settlement; for an activity the lines remain in RigheEsclusione for the
    // caller.
    if (codSep == 0 && !RigheEsclusione.isEmpty())
        m << Messaggio{
            u"Attenzione: i seguenti codici IVA sono stati esclusi dalla liquidazione (vedi tabella codici IVA):"_s +
                kCrLf + RigheEsclusione,
            Icon::Warning, true, true};
    return true;
}

// --- settlement before 2017 ----------------------------------------------------------------

bool LiquidazioneIva::CalcolaLiquidazioneAnte2017(int codSep, int periodo, bool definitivo) {
    progressiviMancanti_ = false;
    // Same protection as in CalcolaLiquidazione: a failed run must not leave its share, or its
    // rounding, in the activities' sum.
    const Amount proRataPrima = proRataAttivita_;
    const bool ok =
        esegui([&](QVector<Messaggio>& m) { return liquidazioneAnte2017(codSep, periodo, definitivo, m); });
    if (!ok) proRataAttivita_ = proRataPrima;
    return ok;
}

// The settlement under the rules before 2017. It follows the same steps as the later one, but sums
// VAT only, without taxable amounts or exclusion codes, carries the previous period as one signed
// figure, can round to the euro and keeps the interest apart from the amount due.
bool LiquidazioneIva::liquidazioneAnte2017(int codSep, int n, bool definitivo, QVector<Messaggio>& m) {
    FigureLiquidazione& f = figure;
    // Only the figures this computation uses are zeroed; Editoria, Compensabile and Variazioni are
    // assigned further on.
    f.Vendite = f.Acquisti = f.InSospensione = f.DaSospensione = f.InSospensioneF = f.DaSospensioneF =
        Amount();
    f.IndProRata = f.Precedente = f.Compensabile = f.Interessi = Amount();
    SaldoPeriodo = ImportoDovuto = Amount();
    db::Connection& c = cn();
    const Dialect& d = c.dialect();
    const int anno = Globale::Run().AnnoCorrente;
    const QString tipo = Globale::Ente().GestIVA;
    const bool euro = Globale::Ente().FlArrLiqIVA;
    const Amount soglia = Globale::SogliaVersamentoIVA(true);
    const auto [mese1, mese2] = mesi(tipo, n);
    const QString filtroSep = codSep != 0 ? u" AND g.CodSep = ?"_s : QString();

    {
        QString sql =
            u"SELECT t.FlagCF, "_s + d.sumExact(u"i.Imposta"_s) +
            u" FROM PrimaNotaTesta t INNER JOIN PrimaNotaIVA i ON i.Anno = t.Anno AND i.NumReg = t.NumReg"_s;
        if (codSep != 0) sql += u" INNER JOIN TabIvaReg g ON g.Codice = t.RegIVA"_s;
        sql += u" WHERE t.Anno = ? AND t.RegIVA > 0 AND "_s + kProtocolloNelPeriodo + filtroSep +
               u" GROUP BY t.FlagCF"_s;
        QVariantList binds{anno, inizioMesi(anno, mese1), fineMesi(anno, mese2)};
        if (codSep != 0) binds << codSep;
        db::Query q = c.query(sql, binds);
        while (q.next()) {
            // A side without rows keeps the zero set at the start.
            if (q.text(0) == u"F"_s) f.Acquisti = q.amount(1);
            if (q.text(0) == u"C"_s) f.Vendite = q.amount(1);
        }
    }
    if (!registroEditoria(false, n)) return false;
    // Taken after registroEditoria, which resets and refills editoria.
    f.Editoria = editoria.Editoria;
    sospesa(codSep, anno, mese1, mese2, filtroSep);
    avvisoSospesaScaduta(anno, mese2, m);

    if (codSep == 0) {
        const Amount proRata = Globale::Esercizio().ProRata;
        // Same rule as from 2017: without a percentage of its own the body uses the sum of the
        // activities already settled.
        f.IndProRata = proRata > Amount() ? quota(f.Acquisti, proRata) : proRataAttivita_;
    } else {
        const Amount proRata = Globale::Abilitazioni().ProRataSep(codSep);
        if (proRata > Amount()) {
            f.IndProRata = quota(f.Acquisti, proRata);
            proRataAttivita_ += f.IndProRata;
        }
    }

    if (n > 1) {
        const RigaTotale p = leggiRiga(c, anno, tipo, n - 1, false);
        if (p.trovata) {
            if (!p.stampata) {
                m << Messaggio{
                    u"Attenzione: la liquidazione del periodo precedente non è stata stampata in definitivo, impossibile continuare!"_s};
                return false;
            }
            // Signed, as it is added to the amount due: a credit of 300.00 becomes -300.00, while
            // a debt of 20.00 within the threshold of 26 stays positive. Here the threshold itself
            // is included.
            if (p.Credito > kMillesimo) f.Precedente = -p.Credito;
            if (p.Debito > kMillesimo && p.Debito <= soglia) f.Precedente = p.Debito;
        }
    }

    int periodoRiga = n;
    RigaTotale r;
    if (const QString e = rigaDelPeriodo(c, anno, tipo, n, codSep, r, periodoRiga, progressiviMancanti_);
        !e.isEmpty()) {
        m << Messaggio{e};
        return false;
    }

    if (euro) {
        // Each component is rounded before the balance is made, so that the balance equals the sum
        // of the rounded figures that are stored. Compensabile and Variazioni are read afterwards
        // and stay as they are in the row.
        for (Amount* a :
             {&f.Vendite, &f.Acquisti, &f.Editoria, &f.InSospensione, &f.DaSospensione, &f.InSospensioneF,
              &f.DaSospensioneF, &f.IndProRata, &proRataAttivita_, &f.Precedente})
            *a = Globale::ArrotondaEuro(*a);
    }
    f.Compensabile = r.Compensabile;
    f.Variazioni = r.Variazioni;
    // The balance is sales and publishing VAT, less the deductible purchases, with the suspended
    // VAT of each side moved out and the released VAT moved in.
    SaldoPeriodo = (f.Vendite + f.Editoria) - (f.InSospensione - f.DaSospensione) -
                   (f.Acquisti - f.IndProRata) + (f.InSospensioneF - f.DaSospensioneF);
    ImportoDovuto = f.Precedente + SaldoPeriodo - f.Compensabile + f.Variazioni;

    if (codSep != 0)
        c.exec(u"INSERT INTO TmpLiqSep (CodSep, Debito, Credito) VALUES (?, ?, ?)"_s,
               {codSep, SaldoPeriodo > Amount() ? SaldoPeriodo : Amount(),
                SaldoPeriodo > Amount() ? Amount() : -SaldoPeriodo});

    const Amount intIva = Globale::Ente().IntIVA;
    if (tipo == u"T"_s && intIva > Amount()) {
        // The integer part of due x rate, divided by 100.
        const Amount prodotto = ImportoDovuto.times(intIva, Rounding::Floor).rounded(0, Rounding::Floor);
        const Amount interessi = prodotto.dividedBy(100, Rounding::Floor);
        f.Interessi = euro ? Globale::ArrotondaEuro(interessi) : Globale::ArrotondaCentesimi(interessi);
        // A credit gives a negative product, which counts as no interest.
        if (f.Interessi < Amount()) f.Interessi = Amount();
    }
    // Made from the amount without interest, which is stored in its own column.
    f.Debito = ImportoDovuto > Amount() ? ImportoDovuto : Amount();
    f.Credito = ImportoDovuto < Amount() ? -ImportoDovuto : Amount();

    db::RecordWriter w(c, u"TotaleIVA"_s);
    w.set(u"Vendite"_s, f.Vendite)
        .set(u"Acquisti"_s, f.Acquisti)
        .set(u"Editoria"_s, f.Editoria)
        .set(u"InSospensione"_s, f.InSospensione)
        .set(u"DaSospensione"_s, f.DaSospensione)
        .set(u"InSospensioneF"_s, f.InSospensioneF)
        .set(u"DaSospensioneF"_s, f.DaSospensioneF)
        .set(u"IndProRata"_s, f.IndProRata)
        .set(u"Precedente"_s, f.Precedente)
        .set(u"Interessi"_s, f.Interessi)
        .set(u"Credito"_s, f.Credito)
        .set(u"Debito"_s, f.Debito);
    if (definitivo) w.set(u"FlStampa"_s, true);
    w.update(u"Anno = ? AND Tipo = ? AND Periodo = ?"_s, {anno, tipo, periodoRiga});
    return true;
}

// --- yearly summary ------------------------------------------------------------------------

bool LiquidazioneIva::CalcolaRiepilogoAnnuale(int codSep, bool calcolaProRata) {
    return esegui([&](QVector<Messaggio>& m) { return riepilogoAnnuale(codSep, calcolaProRata, m); });
}

// Builds the yearly summary from the journal and from the year's settlements. It stores no totals
// in TotaleIVA: the results stay in riepilogo, while the sides of the heads and the publishing
// work table are the data it changes. Incomplete data, such as a head without a side or a
// settlement not final, stops it with a message.
bool LiquidazioneIva::riepilogoAnnuale(int codSep, bool calcolaProRata, QVector<Messaggio>& m) {
    riepilogo = RiepilogoIva();
    RiepilogoIva& y = riepilogo;
    db::Connection& c = cn();
    const Dialect& d = c.dialect();
    const int anno = Globale::Run().AnnoCorrente;
    const QString tipo = Globale::Ente().GestIVA;
    const bool separate = Globale::Esercizio().GestSep;

    aggiornaLati();

    // Journal rows with a VAT code, summed by side and by the account's and the
    // code's kinds.
    const QString bil = anno > 2015 ? u"p.BilCodBis"_s : u"p.BilCod"_s;
    QString filtroSep;
    QVariantList binds{anno};
    // With separate activities there are three cases: a chosen activity takes its own registers;
    // no activity without pro-rata takes the registers outside any activity; no activity with
    // pro-rata takes them all, since the percentage is then worked out on the whole.
    if (separate && codSep != 0) {
        filtroSep = u" AND g.CodSep = ?"_s;
        binds << codSep;
    } else if (separate && !calcolaProRata) {
        filtroSep = u" AND (g.CodSep IS NULL OR g.CodSep = 0)"_s;
    }
    // Shared by the two queries below, with the same binds. The outer joins keep rows whose
    // account, code or register is missing, so they are still summed or reported.
    const QString daRighe =
        u" FROM PrimaNotaRighe r INNER JOIN PrimaNotaTesta t ON t.Anno = r.Anno AND t.NumReg = r.NumReg "
        u"LEFT JOIN PianoDeiContiEP p ON p.Mastro = r.Mastro AND p.Conto = r.Conto AND p.Partita = r.Partita "
        u"LEFT JOIN TabIvaCod c ON c.Codice = r.CodIVA LEFT JOIN TabIvaReg g ON g.Codice = t.RegIVA "
        u"WHERE r.Anno = ? AND r.CodIVA IS NOT NULL AND r.CodIVA <> ''"_s +
        filtroSep;
    {
        // The lowest registration number of each group is selected so that a group without a side
        // can be named in the message, and the order by it reports the earliest first.
        const QString sql =
            u"SELECT COALESCE(t.FlagCF, ''), MIN(t.NumReg), CASE WHEN "_s +
            d.likeNoCase(u"COALESCE("_s + bil + u", '')"_s, u"'AB%'"_s) +
            u" THEN 1 ELSE 0 END, COALESCE(c.Tipo, ''), COALESCE(c.FlNoProRata, 0), COALESCE(c.CodEsclusione, 0), "_s +
            d.sumExact(u"r.Importo"_s) + daRighe + u" GROUP BY 1, 3, 4, 5, 6 ORDER BY 2"_s;
        db::Query q = c.query(sql, binds);
        while (q.next()) {
            const QString lato = q.text(0);
            if (lato != u"C"_s && lato != u"F"_s) {
                m << Messaggio{u"Tipo vendite/acquisto non definito sulla registrazione n. "_s +
                                   QString::number(q.integer(1)),
                               Icon::Critical};
                return false;
            }
            const qint64 esclusione = q.integer(5);
            // Codes 1 and 3 exclude the taxable amount, as in the settlement.
            if (esclusione == 1 || esclusione == 3) continue;
            const Amount importo = q.amount(6);
            const bool beniStrumentali = q.integer(2) != 0;
            if (lato == u"C"_s) {
                y.ImpVendite += importo;
                if (beniStrumentali) y.ImpVenBeniStrumentali += importo;
                const bool noProRata = q.integer(4) != 0;
                // An exempt sale counts as such only if its code is not marked out of the
                // pro-rata; a marked one goes to its own total, which is later taken off the
                // volume.
                if (q.text(3) == u"E"_s && !noProRata) y.ImpVenEsenti += importo;
                if (noProRata) y.ImpVenNoProRata += importo;
            } else {
                y.ImpAcquisti += importo;
                if (beniStrumentali) y.ImpAcqBeniStrumentali += importo;
            }
        }
    }
    // Asset and liability accounts without a balance-sheet code.
    {
        const QString sql = u"SELECT r.Mastro, r.Conto, r.Partita, t.Descrizione"_s + daRighe +
                            u" AND p.Flag IN ('P', 'A') AND COALESCE("_s + bil +
                            u", '') = '' ORDER BY r.NumReg, r.Riga"_s;
        db::Query q = c.query(sql, binds);
        QString elenco;
        while (q.next())
            elenco += u"Codice bilancio non specificato per la Partita "_s + q.text(0) + u'.' + q.text(1) +
                      u'.' + q.text(2) + u" - "_s + q.text(3) + kCrLf;
        // All the accounts concerned are listed in one text before refusing: without the code, the
        // test on AB above cannot tell what kind of account it is.
        if (!elenco.isEmpty()) {
            m << Messaggio{elenco, Icon::None, true, false};
            return false;
        }
    }

    // Fills the work table and editoria for the whole year; the period is ignored. The summary's
    // own Editoria figure comes from the settlement rows below.
    if (!registroEditoria(true, 0)) return false;

    // The period rows of the year.
    {
        QString sql = u"SELECT COUNT(*), SUM(CASE WHEN FlStampa <> 0 THEN 0 ELSE 1 END)"_s;
        // These names and the pointers in somme must keep the same order and number: result column
        // i + 2 goes to entry i, after the two counts.
        const char* colonne[] = {"Compensabile",  "Vendite",       "Acquisti",       "Editoria",
                                 "InSospensione", "DaSospensione", "InSospensioneF", "DaSospensioneF",
                                 "IndProRata",    "Versata",       "Interessi"};
        for (const char* col : colonne) sql += u", "_s + d.sumExact(QString::fromLatin1(col));
        sql += u" FROM TotaleIVA WHERE Anno = ? AND Tipo = ?"_s;
        QVariantList b{anno, tipo};
        // With separate activities the table holds rows of the body and of each activity; adding
        // them together would count the same VAT twice.
        if (separate) {
            if (codSep != 0) {
                sql += u" AND CodSep = ?"_s;
                b << codSep;
            } else {
                sql += u" AND (CodSep IS NULL OR CodSep = 0)"_s;
            }
        }
        db::Query q = c.query(sql, b);
        // An aggregate without grouping returns exactly one row, even when nothing matches. The
        // row count is tested first because the sum of no rows is null.
        q.next();
        if (q.integer(0) == 0) {
            m << Messaggio{
                u"Attenzione, totali del periodo non inizializzati!\r\n"_s + DoveSiImposta::ProgressiviIva(),
                Icon::Critical};
            return false;
        }
        // Every selected row must be final, so all the periods present for the year have to be
        // closed before the summary.
        if (q.integer(1) != 0) {
            m << Messaggio{
                u"Attenzione: le liquidazioni dell'anno non sono state stampate in definitivo, impossibile continuare!"_s};
            return false;
        }
        Amount* somme[] = {
            &y.Compensabile,        &y.Vendite,        &y.Acquisti,       &y.Editoria,   &y.InSospensione,
            &y.DaSospensione,       &y.InSospensioneF, &y.DaSospensioneF, &y.IndProRata, &y.Versata,
            &y.InteressiTrimestrali};
        for (int i = 0; i < 11; ++i) *somme[i] = q.amount(i + 2);
    }

    // Volume of business and the definitive pro-rata. A volume not above zero
    // gives none, as no sales do.
    const Amount volume = y.ImpVendite - y.ImpVenBeniStrumentali - y.ImpVenNoProRata;
    // A negative volume is shown as 1, while zero stays zero. The local value keeps its sign for
    // the test below, so a negative volume yields no percentage.
    y.ImpVolumeAffari = volume < Amount() ? Amount::fromUnits(1) : volume;
    // A volume that rounds to zero, such as 0.40, is left out too, which also keeps the divisor
    // above zero.
    if (calcolaProRata && volume > Amount() && !volume.rounded(0, Rounding::HalfEven).isZero()) {
        // Exempt share x 100, to a whole number, halves to even.
        const __int128 num = static_cast<__int128>(y.ImpVenEsenti.raw()) * 100;
        const __int128 den = volume.raw();
        __int128 q = num / den, r = num % den;
        // Integer division cuts toward zero. A negative remainder is brought back between 0 and
        // the divisor, so the rounding test works the same for both signs.
        if (r < 0) {
            r += den;
            q -= 1;
        }
        // Exempt sales of 12500 on a volume of 100000 make 12.5, a tie that goes to the even 12;
        // 13.5 goes to 14.
        if (2 * r > den || (2 * r == den && (q % 2) != 0)) q += 1;
        // A percentage outside the 16-bit range is refused with the overflow message before it is
        // stored.
        if (q > 32767 || q < -32768) {
            m << Messaggio{u"Errore : 6 Overflow"_s, Icon::None};
            return false;
        }
        y.ProRataDef = static_cast<int>(q);
        // The share of the year's purchase VAT that is not deducted: 13% of 2000.00 is 260.00.
        y.IndProRataDef = quota(y.Acquisti, Amount::fromUnits(y.ProRataDef));
    }

    // The definitive pro-rata replaces the one used in the single settlements, whose sum in
    // IndProRata stays out of the balance. The amounts paid are not subtracted either.
    y.SaldoAnnuale = (y.Vendite + y.Editoria + y.DaSospensione + y.InSospensioneF + y.IndProRataDef) -
                     (y.Acquisti + y.InSospensione + y.DaSospensioneF + y.Compensabile);
    const Amount intIva = Globale::Ente().IntIVA;
    if (tipo == u"T"_s && intIva > Amount()) {
        y.InteressiRicalcolo = centesimi(y.SaldoAnnuale, intIva.raw(), kCento);
        // A yearly credit bears no interest.
        if (y.InteressiRicalcolo < Amount()) y.InteressiRicalcolo = Amount();
    }

    // Taxable amounts and VAT by side and by whether the party has a VAT number.
    {
        // Covers the whole year of the body, whatever activity was asked for. A head whose party
        // is missing counts as one without a VAT number, and the non-deductible part is added back
        // to the VAT.
        const QString sql =
            u"SELECT t.FlagCF, i.CodIVA, CASE WHEN TRIM(COALESCE(f.PIVA, '')) <> '' THEN 1 ELSE 0 END, "_s +
            d.sumExact(u"i.Imponibile"_s) + u", "_s +
            d.sumExact(u"COALESCE(i.Imposta, 0) + COALESCE(i.Indetraibile, 0)"_s) +
            u" FROM PrimaNotaIVA i INNER JOIN PrimaNotaTesta t ON t.Anno = i.Anno AND t.NumReg = i.NumReg "
            u"LEFT JOIN CliFor f ON f.Codice = t.CliFor WHERE i.Anno = ? GROUP BY 1, 2, 3 ORDER BY 1, 2, 3"_s;
        struct Gruppo {
            QString lato, codice;
            bool piva;
            Amount imponibile, imposta;
        };
        QVector<Gruppo> gruppi;
        {
            db::Query q = c.query(sql, {anno});
            while (q.next())
                gruppi << Gruppo{q.text(0), q.text(1), q.integer(2) != 0, q.amount(3), q.amount(4)};
        }
        claTabIvaCod cod(&c);
        for (const Gruppo& g : gruppi) {
            const auto esito = cod.Cerca(g.codice);
            if (esito == claTabIvaCod::EsitoCerca::Errore)
                throw InfrastructureError(u"Lettura del codice IVA non riuscita"_s, g.codice);
            if (esito == claTabIvaCod::EsitoCerca::NonTrovato) {
                m << Messaggio{u"Attenzione, codice IVA non trovato! "_s + g.codice, Icon::Critical};
                return false;
            }
            // The side and the VAT number choose which pair of totals the group adds to; a group
            // with neither side is skipped.
            Amount *imponibile = nullptr, *imposta = nullptr;
            if (g.lato == u"C"_s) {
                imponibile = g.piva ? &y.ImponibileIvaSI_C : &y.ImponibileIvaSP_C;
                imposta = g.piva ? &y.ImportoIvaSI_C : &y.ImportoIvaSP_C;
            } else if (g.lato == u"F"_s) {
                imponibile = g.piva ? &y.ImponibileIvaSI_F : &y.ImponibileIvaSP_F;
                imposta = g.piva ? &y.ImportoIvaSI_F : &y.ImportoIvaSP_F;
            } else {
                continue;
            }
            // Here too the exclusion code acts on the two amounts separately: 1 drops the taxable
            // amount, 2 the VAT, 3 both.
            if (cod.CodEsclusione != 1 && cod.CodEsclusione != 3) *imponibile += g.imponibile;
            if (cod.CodEsclusione != 2 && cod.CodEsclusione != 3) *imposta += g.imposta;
        }
    }
    return true;
}
