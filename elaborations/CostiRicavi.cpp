/*
 * Turns the unsettled part of a year's commitments or assessments into accrual rows, and the rows
 * the user ticks into journal entries. CalcolaCostiRicavi matches the sources to the rows of
 * ImpAccCostiRicavi by a text key, inserts what is missing and fills Origini. The editing methods
 * then change the table and Origini together, and ElaboraCostiRicavi posts from the table, not
 * from memory. The Elaborazione stamp links the two runs: a row left without it is stale, and
 * posting deletes it unless it still yields an entry. CodIA "A" selects assessments and the credit
 * side, other values commitments and the debit side.
 */
#include "elaborations/CostiRicavi.h"

#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/report/NomiLayout.h"
#include "common/run/DllCalls.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "elaborations/AiutiElaborazioni.h"
#include "journal/claPN.h"
#include "lookups/claTabCods.h"

#include <QDate>
#include <QHash>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// In memory 0 means no code, in the table NULL does. CalcolaCostiRicavi fills the missing CodSep
// by looking for NULL, so a stored 0 would be passed over.
QVariant nullSeZero(int v) {
    return v != 0 ? QVariant(v) : QVariant();
}
// Keeps NULL apart from 0. Posting and SalvaRiga test whether CodCdC3 is present, so a NULL read
// as 0 would count as a cost centre filled in.
std::optional<int> leggiOpzionale(const db::Query& q, const QString& colonna) {
    if (q.isNull(colonna)) return std::nullopt;
    return q.toInt(colonna);
}

// The tables of a kind (commitments or assessments): header, rows and the amounts compared.
struct TabelleCostiRicavi {
    // Table and column names, spliced into the SQL text because names cannot be bound as
    // parameters. The open amount is the sum of aperto less the sum of chiuso.
    QString testa, righe, aperto, chiuso;
    // True when the rows are also told apart by accrual year, which holds for commitments.
    bool competenza;
};
// Every code other than "A" is treated as a commitment.
TabelleCostiRicavi tabelleCostiRicavi(const QString& codIA) {
    if (codIA == u"A"_s)
        return {u"Accertamenti"_s, u"AccertamentiRighe"_s, u"Accertato"_s, u"Registrato"_s, false};
    return {u"Impegni"_s, u"ImpegniRighe"_s, u"Impegnato"_s, u"Liquidato"_s, true};
}

// The source rows of the year, one grouped statement; the state filter as given.
std::vector<OrigineCostoRicavo> leggiOrigini(const QString& codIA, const std::optional<QString>& stato,
                                             int anno) {
    const TabelleCostiRicavi l = tabelleCostiRicavi(codIA);
    // The rows grouped first, on their own table, then joined to their headers
    // and to the financial chart: one pass over the year's rows.
    const QString annoC = l.competenza ? u"COALESCE(AnnoComp, 0)"_s : u"0"_s;
    // With competenza the accrual year joins the grouping, so a commitment with rows for two years
    // gives two sources. Without it the year is the constant 0 and stays out of GROUP BY.
    const QString gruppo = u"Anno, NumReg, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB"_s +
                           (l.competenza ? u", "_s + annoC : QString());
    // The comparison is made on group totals, not row by row: rows of 100 settled for 120 and 50
    // settled for 20 give 150 against 140, so 10 remains open. The left join to PianoDeiContiF
    // keeps sources that have no economic account assigned yet.
    QString sql =
        u"SELECT H.NumReg, H.DataReg, H.Determinazione, H.Descrizione, H.CliFor, H.Stato, R.Tipo, "
        u"R.Titolo, R.Categoria, R.Capitolo, R.Voce, R.CodCdR, R.CodUPB, R.AnnoC, R.DaLiquidare, "
        u"F.Mastro, F.Conto, F.Partita FROM (SELECT Anno, NumReg, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"CodCdR, CodUPB, "_s +
        annoC + u" AS AnnoC, SUM(COALESCE("_s + l.aperto + u", 0) - COALESCE("_s + l.chiuso +
        u", 0)) AS DaLiquidare FROM "_s + l.righe + u" WHERE Anno = ? GROUP BY "_s + gruppo +
        u" HAVING SUM(COALESCE("_s + l.aperto + u", 0)) > SUM(COALESCE("_s + l.chiuso +
        u", 0))) R INNER JOIN "_s + l.testa +
        u" H ON H.Anno = R.Anno AND H.NumReg = R.NumReg LEFT JOIN PianoDeiContiF F ON F.Tipo = R.Tipo AND "
        u"F.Titolo = R.Titolo AND F.Categoria = R.Categoria AND F.Capitolo = R.Capitolo AND F.Voce = "
        u"R.Voce WHERE H.FlResiduo = 0"_s;
    QVariantList b{anno};
    // Three cases: no value means no filter, an empty text finds headers whose state is NULL or
    // empty, and other texts must match exactly. The state is bound after the year because its
    // placeholder comes later in the statement.
    if (stato) {
        if (stato->isEmpty())
            sql += u" AND (H.Stato IS NULL OR H.Stato = '')"_s;
        else {
            sql += u" AND H.Stato = ?"_s;
            b << *stato;
        }
    }
    // The order also decides in which sequence CalcolaCostiRicavi inserts new rows, and so their
    // order when they are read back by Id.
    sql +=
        u" ORDER BY R.NumReg, R.Tipo, R.Titolo, R.Categoria, R.Capitolo, R.Voce, R.CodCdR, R.CodUPB, R.AnnoC"_s;
    std::vector<OrigineCostoRicavo> v;
    db::Query q = Globale::ConnessioneEnte().query(sql, b);
    while (q.next()) {
        OrigineCostoRicavo o;
        o.Anno = anno;
        o.NumReg = q.toInt(u"NumReg"_s);
        o.DataReg = q.dateTime(u"DataReg"_s);
        o.Determinazione = q.toInt(u"Determinazione"_s);
        o.Descrizione = q.text(u"Descrizione"_s);
        o.CliFor = q.toInt(u"CliFor"_s);
        o.Stato = q.text(u"Stato"_s);
        o.Tipo = q.text(u"Tipo"_s);
        o.Titolo = q.toInt(u"Titolo"_s);
        o.Categoria = q.toInt(u"Categoria"_s);
        o.Capitolo = q.toInt(u"Capitolo"_s);
        o.Voce = q.toInt(u"Voce"_s);
        o.CodCdR = q.toInt(u"CodCdR"_s);
        o.CodUPB = q.toInt(u"CodUPB"_s);
        o.AnnoC = q.toInt(u"AnnoC"_s);
        o.DaLiquidare = q.amount(u"DaLiquidare"_s);
        o.Mastro = q.toInt(u"Mastro"_s);
        o.Conto = q.toInt(u"Conto"_s);
        o.Partita = q.toInt(u"Partita"_s);
        if (!o.DaLiquidare.isZero()) v.push_back(std::move(o));
    }
    return v;
}

// Reads both stamped and stale rows. The order by Id matters to ElaboraCostiRicavi, where rows of
// one source share its open amount first come, first served.
std::vector<RigaCostoRicavo> leggiRighe(const QString& codIA, int anno) {
    std::vector<RigaCostoRicavo> v;
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT * FROM ImpAccCostiRicavi WHERE Anno = ? AND CodIA = ? ORDER BY Id"_s, {anno, codIA});
    while (q.next()) {
        RigaCostoRicavo r;
        r.Id = q.integer(u"Id"_s);
        r.Anno = q.toInt(u"Anno"_s);
        r.NumReg = q.toInt(u"NumReg"_s);
        r.CodIA = q.text(u"CodIA"_s);
        r.Tipo = q.text(u"Tipo"_s);
        r.Titolo = q.toInt(u"Titolo"_s);
        r.Categoria = q.toInt(u"Categoria"_s);
        r.Capitolo = q.toInt(u"Capitolo"_s);
        r.Voce = q.toInt(u"Voce"_s);
        r.CodCdR = q.toInt(u"CodCdR"_s);
        r.CodUPB = q.toInt(u"CodUPB"_s);
        r.AnnoComp = q.toInt(u"AnnoComp"_s);
        r.Importo = q.amount(u"Importo"_s);
        r.MastroD = q.toInt(u"MastroD"_s);
        r.ContoD = q.toInt(u"ContoD"_s);
        r.PartitaD = q.toInt(u"PartitaD"_s);
        r.MastroA = q.toInt(u"MastroA"_s);
        r.ContoA = q.toInt(u"ContoA"_s);
        r.PartitaA = q.toInt(u"PartitaA"_s);
        r.CodCdC1 = leggiOpzionale(q, u"CodCdC1"_s);
        r.CodCdC2 = leggiOpzionale(q, u"CodCdC2"_s);
        r.CodCdC3 = leggiOpzionale(q, u"CodCdC3"_s);
        r.CodSep = q.toInt(u"CodSep"_s);
        r.FlContabilizza = q.flag(u"FlContabilizza"_s);
        r.NumRegPN = q.toInt(u"NumRegPN"_s);
        r.Elaborazione = q.dateTime(u"Elaborazione"_s);
        v.push_back(std::move(r));
    }
    return v;
}

// The key that ties accrual rows to their source row.
QString chiaveOrigine(int numReg, const QString& tipo, int titolo, int categoria, int capitolo, int voce,
                      int cdr, int upb, int annoC, bool competenza) {
    // A dimension the year does not manage counts as 0: with GestCdR off, rows with CodCdR 5 and
    // CodCdR 0 get the same key. The separators keep 1 and 12 ("1|12") apart from 11 and 2
    // ("11|2"). The year is not in the key, so callers must compare it or work within one year.
    const claEsercizio& es = Globale::Esercizio();
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(numReg)
        .arg(tipo)
        .arg(titolo)
        .arg(categoria)
        .arg(capitolo)
        .arg(voce)
        .arg(es.GestCdR ? cdr : 0)
        .arg(es.GestUPB ? upb : 0)
        .arg(competenza ? annoC : 0);
}
QString chiaveOrigine(const OrigineCostoRicavo& o, bool competenza) {
    return chiaveOrigine(o.NumReg, o.Tipo, o.Titolo, o.Categoria, o.Capitolo, o.Voce, o.CodCdR, o.CodUPB,
                         o.AnnoC, competenza);
}
// Here AnnoComp takes the place of the source's AnnoC. Both overloads must pass their fields in
// the same order, or stored rows would no longer find their source.
QString chiaveOrigine(const RigaCostoRicavo& r, bool competenza) {
    return chiaveOrigine(r.NumReg, r.Tipo, r.Titolo, r.Categoria, r.Capitolo, r.Voce, r.CodCdR, r.CodUPB,
                         r.AnnoComp, competenza);
}

}  // namespace

// The year is compared separately because the key leaves it out.
bool CostiRicavi::Appartiene(const RigaCostoRicavo& r, const OrigineCostoRicavo& o) const {
    const bool competenza = tabelleCostiRicavi(CodIA).competenza;
    return r.Anno == o.Anno && chiaveOrigine(r, competenza) == chiaveOrigine(o, competenza);
}

// Refills the rows of the sources already in Origini without touching the list of sources, so it
// can run again after a posting. Stored rows whose source is not in the list are left out.
void CostiRicavi::caricaOrigini(const QDateTime&, int) {
    const bool competenza = tabelleCostiRicavi(CodIA).competenza;
    // Maps a key to a position in Origini, so the stored rows are placed in one pass instead of
    // searching the list for each.
    QHash<QString, size_t> indice;
    for (size_t i = 0; i < Origini.size(); ++i) {
        Origini[i].Righe.clear();
        indice.insert(chiaveOrigine(Origini[i], competenza), i);
    }
    for (RigaCostoRicavo& r : leggiRighe(CodIA, Globale::Run().AnnoCorrente)) {
        auto it = indice.constFind(chiaveOrigine(r, competenza));
        if (it != indice.constEnd()) Origini[*it].Righe.push_back(std::move(r));
    }
}

// Works by mark and sweep on the stamp: clear it for the year and kind, set it again on the rows
// whose source is found, then zero the rows left without it.
bool CostiRicavi::CalcolaCostiRicavi() {
    try {
        // Emptied first, so a failed run leaves an empty list and not the sources of the run
        // before.
        Origini.clear();
        const int anno = Globale::Run().AnnoCorrente;
        const claEsercizio& es = Globale::Esercizio();
        const TabelleCostiRicavi l = tabelleCostiRicavi(CodIA);
        // Stays 0 when GestSep is off. New rows then get NULL, and the fill further down is
        // skipped.
        int codSep = 0;
        if (es.GestSep) {
            claTabCods sep;
            sep.Load(u"TabSep"_s);
            codSep = sep.CodiceDefault;
        }
        db::Connection& c = Globale::ConnessioneEnte();
        std::vector<OrigineCostoRicavo> origini = leggiOrigini(CodIA, Stato, anno);
        // Which stored rows each source row finds again.
        QHash<QString, std::vector<qint64>> esistenti;
        // A source can own several rows, since the user may split it, so the key leads to a list
        // of Ids.
        for (const RigaCostoRicavo& r : leggiRighe(CodIA, anno))
            esistenti[chiaveOrigine(r, l.competenza)].push_back(r.Id);

        // Taken once, so that the rows stamped by this run share the same time.
        const QDateTime stampa = Seams::now();
        const QString utente = Globale::Run().UtenteCorrente.Nome;
        const QString computer = DllCalls::GetNomeComputer(12);
        {
            // One transaction: a stop half-way leaves the stamps of the last whole run,
            // so no row the user completed looks stale to the next posting.
            db::Transaction tr(c);
            // Limited to one year and one CodIA: the rows of the other kind keep their stamps.
            c.exec(u"UPDATE ImpAccCostiRicavi SET Elaborazione = NULL WHERE Anno = ? AND CodIA = ?"_s,
                   {anno, CodIA});
            db::RecordWriter w(c, u"ImpAccCostiRicavi"_s);
            int n = 0;
            for (const OrigineCostoRicavo& o : origini) {
                auto it = esistenti.constFind(chiaveOrigine(o, l.competenza));
                // For a source already known just the stamp is renewed. The amount, accounts and
                // tick stored by the user stay as they are, even if the open amount has changed
                // since.
                if (it != esistenti.constEnd()) {
                    for (qint64 id : *it)
                        c.exec(u"UPDATE ImpAccCostiRicavi SET Elaborazione = ? WHERE Id = ?"_s, {stampa, id});
                } else {
                    // The source's account fills one side and the other stays at 0. A commitment
                    // gets its account in the D columns, an assessment in the A columns. The row
                    // starts unticked, because SalvaRiga accepts a tick only with both accounts in
                    // place.
                    const bool costo = CodIA != u"A"_s;
                    // The writer is reused across sources; clearing drops the values of the
                    // previous row.
                    w.clear();
                    w.set(u"Anno"_s, anno)
                        .set(u"NumReg"_s, o.NumReg)
                        .set(u"CodIA"_s, CodIA)
                        .set(u"Tipo"_s, o.Tipo)
                        .set(u"Titolo"_s, o.Titolo)
                        .set(u"Categoria"_s, o.Categoria)
                        .set(u"Capitolo"_s, o.Capitolo)
                        .set(u"Voce"_s, o.Voce)
                        .set(u"CodCdR"_s, nullSeZero(o.CodCdR))
                        .set(u"CodUPB"_s, nullSeZero(o.CodUPB))
                        .set(u"AnnoComp"_s, l.competenza ? nullSeZero(o.AnnoC) : QVariant())
                        .set(u"CodSep"_s, codSep != 0 ? QVariant(codSep) : QVariant())
                        .set(u"FlContabilizza"_s, 0)
                        .set(u"InsData"_s, stampa)
                        .set(u"InsUtente"_s, utente)
                        .set(u"InsComputer"_s, computer)
                        .set(u"Elaborazione"_s, stampa)
                        .set(u"Importo"_s, QVariant::fromValue(o.DaLiquidare))
                        .set(u"MastroD"_s, costo ? o.Mastro : 0)
                        .set(u"ContoD"_s, costo ? o.Conto : 0)
                        .set(u"PartitaD"_s, costo ? o.Partita : 0)
                        .set(u"MastroA"_s, costo ? 0 : o.Mastro)
                        .set(u"ContoA"_s, costo ? 0 : o.Conto)
                        .set(u"PartitaA"_s, costo ? 0 : o.Partita);
                    w.insert(u"Id"_s);
                }
                // Counts the sources handled, from 1. It runs inside the transaction, so a throw
                // undoes the stamps as well as the inserts.
                if (dopoRiga) dopoRiga(++n);
            }
            // Gives the default to stamped rows that have no CodSep, such as those stored while
            // GestSep was off. Codes already chosen are kept.
            if (codSep != 0)
                c.exec(
                    u"UPDATE ImpAccCostiRicavi SET CodSep = ? WHERE Anno = ? AND CodIA = ? AND CodSep IS "
                    u"NULL "
                    u"AND Elaborazione IS NOT NULL"_s,
                    {codSep, anno, CodIA});
            // The sweep: rows whose source was not found, sources excluded by Stato included, are
            // zeroed and unticked. They are not deleted here because they may still hold a journal
            // entry, which ElaboraCostiRicavi removes together with the row.
            c.exec(
                u"UPDATE ImpAccCostiRicavi SET Importo = 0, FlContabilizza = 0 WHERE Anno = ? AND CodIA = ? "
                u"AND "
                u"Elaborazione IS NULL"_s,
                {anno, CodIA});
            tr.commit();
        }
        // Published after the commit, so Origini does not show sources whose rows were rolled
        // back.
        Origini = std::move(origini);
        caricaOrigini(stampa, codSep);
        return true;
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"CostiRicavi.CalcolaCostiRicavi"_s);
        return false;
    }
}

// Works in two phases: first it plans what to delete and write for each stored row, then it
// carries the plan out in one transaction. A false return also covers a declined confirmation and
// a year with no rows.
bool CostiRicavi::ElaboraCostiRicavi() {
    try {
        if (!Seams::prompt().yes(u"Confermi la generazione/aggiornamento delle scritture contabili?"_s))
            return false;
        const int anno = Globale::Run().AnnoCorrente;
        const claEsercizio& es = Globale::Esercizio();
        const TabelleCostiRicavi l = tabelleCostiRicavi(CodIA);
        db::Connection& c = Globale::ConnessioneEnte();
        std::vector<RigaCostoRicavo> righe = leggiRighe(CodIA, anno);
        if (righe.empty()) {
            Seams::prompt().info(u"Nessun movimento da elaborare!"_s);
            return false;
        }
        // What is still open per source row now: a ticked row posts at most that much.
        QHash<QString, Amount> aperto;
        // Read without the state filter, so a row is measured against its source whatever state
        // that is in now. Sources differing just in an unmanaged dimension share a key and are
        // added up: 100 and 40 give 140.
        for (const OrigineCostoRicavo& o : leggiOrigini(CodIA, std::nullopt, anno))
            aperto[chiaveOrigine(o, l.competenza)] += o.DaLiquidare;
        QHash<int, QString> descrizioni;
        {
            db::Query q = c.query(u"SELECT NumReg, Descrizione FROM "_s + l.testa +
                                      u" WHERE Anno = ? AND NumReg IN (SELECT NumReg FROM ImpAccCostiRicavi "
                                      u"WHERE Anno = ? AND CodIA = ? AND FlContabilizza <> 0)"_s,
                                  {anno, anno, CodIA});
            while (q.next()) descrizioni.insert(q.toInt(u"NumReg"_s), q.text(u"Descrizione"_s));
        }
        // The chart is read once into a map, which spares a query for each side of each entry.
        const QHash<QString, QString> flagEP = [&] {
            QHash<QString, QString> m;
            db::Query q = c.query(u"SELECT Mastro, Conto, Partita, Flag FROM PianoDeiContiEP"_s);
            while (q.next())
                m.insert(QStringLiteral("%1.%2.%3")
                             .arg(q.toInt(u"Mastro"_s))
                             .arg(q.toInt(u"Conto"_s))
                             .arg(q.toInt(u"Partita"_s)),
                         q.text(u"Flag"_s));
            return m;
        }();
        // An account not in the chart gives an empty flag and so counts as not economic.
        auto economico = [&](int m, int cn, int p) {
            const QString f = flagEP.value(QStringLiteral("%1.%2.%3").arg(m).arg(cn).arg(p));
            return f == u"C"_s || f == u"R"_s;
        };

        // The entries built, and the questions of saves and deletes asked, before
        // the transaction opens.
        struct Passo {
            std::unique_ptr<claPN> cancella;  // the entry the row holds, when stored
            std::unique_ptr<claPN> pn;        // the entry to write, for a ticked row
        };
        // One step per row, in the same order as righe. Both pointers set means the entry is
        // rewritten, pn alone a first posting, cancella alone a posting withdrawn, and neither
        // that just the row itself is updated or deleted.
        std::vector<Passo> passi(righe.size());
        QStringList avvisi;
        QString msg;
        for (size_t i = 0; i < righe.size(); ++i) {
            RigaCostoRicavo& r = righe[i];
            // A row may keep the number of an entry no longer in the journal; the count keeps such
            // a number from being prepared for deletion.
            if (r.NumRegPN > 0 &&
                c.scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s,
                            {anno, r.NumRegPN}) > 0) {
                passi[i].cancella = std::make_unique<claPN>();
                if (passi[i].cancella->PreparaCancella(anno, r.NumRegPN, msg) != EsitoPN::Fatto) {
                    avvisaPrimaNotaInterrotta(msg);
                    return false;
                }
            }
            // An unticked row gets no new entry, so one posted earlier is simply removed.
            if (!r.FlContabilizza) continue;
            Amount importo = r.Importo;
            // A reference into the map, so what this row takes is gone for the next row of the
            // same source. With 100 open and rows of 70 and 50, the first posts 70 and the second
            // is cut to 30, with a notice. A source no longer open starts from zero, and its rows
            // lose their entries.
            Amount& resta = aperto[chiaveOrigine(r, l.competenza)];
            if (importo > resta) {
                const Amount ridotto = resta < Amount() ? Amount() : resta;
                avvisi << (CodIA == u"A"_s ? u"Accertamento nr. "_s : u"Impegno nr. "_s) +
                              QString::number(r.NumReg) + u": importo ridotto da "_s + importo.format() +
                              u" a "_s + ridotto.format() +
                              (CodIA == u"A"_s ? u" (ancora da registrare)"_s : u" (ancora da liquidare)"_s);
                importo = ridotto;
            }
            resta -= importo;
            if (importo.isZero()) {
                r.FlContabilizza = false;  // nothing left to post: the row loses its entry
                continue;
            }
            auto pn = std::make_unique<claPN>();
            claPNTesta& t = pn->Testa();
            t.Anno = anno;
            t.flNew = true;
            // Zero for a first posting, otherwise the number the row already had, so a rewritten
            // entry keeps its place in the journal.
            t.NumReg = r.NumRegPN;
            // Dated the last day of the accrual year, whatever the day of the run.
            t.DataReg = QDate(anno, 12, 31);
            t.Causale = u"RT"_s;
            t.TotDoc = importo;
            t.Descrizione = descrizioni.value(r.NumReg);
            // Row 1 is the debit, row 2 the credit. Both carry the same amount, so the entry
            // balances.
            for (int k = 0; k < 2; ++k) {
                pn->righe().AddNew();
                claPNRiga& x = pn->righe().Item(pn->righe().Count());
                x.Anno = anno;
                x.NumReg = -1;
                x.Riga = k + 1;
                x.Mastro = k == 0 ? r.MastroD : r.MastroA;
                x.Conto = k == 0 ? r.ContoD : r.ContoA;
                x.Partita = k == 0 ? r.PartitaD : r.PartitaA;
                x.Importo = importo;
                x.Segno = k == 0 ? u"D"_s : u"A"_s;
                x.FlMovFin = false;
                // CodSep goes on cost and revenue accounts; the other side of the entry is left
                // without it.
                if (es.GestSep && economico(x.Mastro, x.Conto, x.Partita)) x.CodSep = r.CodSep;
            }
            // One cost centre row takes the whole amount, on the side of the source's account:
            // debit for a commitment, credit for an assessment. CodCdC3 is what decides whether it
            // is written; the two other levels fall back to 0.
            if (es.GestCdC && r.CodCdC3) {
                pn->RigheCdC().AddNew();
                claPNRigaCdC& y = pn->RigheCdC().Item(pn->RigheCdC().Count());
                y.Anno = anno;
                y.NumReg = -1;
                y.Riga = 1;
                y.CodCdC1 = r.CodCdC1.value_or(0);
                y.CodCdC2 = r.CodCdC2.value_or(0);
                y.CodCdC3 = *r.CodCdC3;
                if (es.GestCdR) y.CodCdR = r.CodCdR;
                if (es.GestUPB) y.CodUPB = r.CodUPB;
                y.Importo = importo;
                const bool costo = CodIA != u"A"_s;
                y.Mastro = costo ? r.MastroD : r.MastroA;
                y.Conto = costo ? r.ContoD : r.ContoA;
                y.Partita = costo ? r.PartitaD : r.PartitaA;
                y.Segno = costo ? u"D"_s : u"A"_s;
            }
            // A row posted before keeps its number, free only once its entry is deleted
            // inside the transaction: its save is checked there.
            if (r.NumRegPN == 0 && pn->PreparaSalva(msg) != EsitoPN::Fatto) {
                avvisaPrimaNotaInterrotta(msg);
                return false;
            }
            passi[i].pn = std::move(pn);
        }

        {
            db::Transaction tr(c);
            const int totale = int(righe.size());
            for (int i = 0; i < totale; ++i) {
                const RigaCostoRicavo& r = righe[size_t(i)];
                Passo& p = passi[size_t(i)];
                if (p.cancella) {
                    msg.clear();
                    // The old entry goes before the new one is saved, since the new one may reuse
                    // its number.
                    if (p.cancella->Cancella(anno, r.NumRegPN, msg, true) != EsitoPN::Fatto) {
                        tr.rollback();
                        Seams::progress().setPercent(0);
                        Seams::prompt().error(u"Aggiornamento Prima Nota interrotto\r\n"_s + msg);
                        return false;
                    }
                }
                // Adding half the total rounds to the nearest percent: with 3 rows it shows 33, 67
                // and 100. The qint64 product keeps a long list from overflowing an int.
                Seams::progress().setPercent(int((qint64(i + 1) * 100 + totale / 2) / totale));
                if (p.pn) {
                    msg.clear();
                    if (p.pn->Salva(msg, true) != EsitoPN::Fatto) {
                        tr.rollback();
                        Seams::progress().setPercent(0);
                        avvisaPrimaNotaInterrotta(msg);
                        return false;
                    }
                    // The number is read after the save, because the header of a first posting
                    // held 0 before it.
                    c.exec(u"UPDATE ImpAccCostiRicavi SET NumRegPN = ? WHERE Id = ?"_s,
                           {p.pn->Testa().NumReg, r.Id});
                } else if (!r.Elaborazione.isValid()) {
                    // No entry to keep and no stamp: the last calculation did not find the source,
                    // so the row goes once its old entry has been deleted.
                    c.exec(u"DELETE FROM ImpAccCostiRicavi WHERE Id = ?"_s, {r.Id});
                } else {
                    // The row is still current and stays, without its number, so EliminaRiga will
                    // accept it again.
                    c.exec(u"UPDATE ImpAccCostiRicavi SET NumRegPN = NULL WHERE Id = ?"_s, {r.Id});
                }
                if (dopoRiga) dopoRiga(i + 1);
            }
            tr.commit();
        }
        // Cut amounts are reported once the commit is done; they do not stop the posting.
        Seams::prompt().info(avvisi.isEmpty()
                                 ? u"Prima Nota aggiornata correttamente"_s
                                 : u"Prima Nota aggiornata correttamente\r\n"_s + avvisi.join(u"\r\n"_s));
        Seams::progress().setPercent(0);
        // Brings the new numbers and the deletions into the rows in memory. The open amounts in
        // Origini are not recalculated here.
        if (!Origini.empty()) caricaOrigini({}, 0);
        return true;
    } catch (const std::exception& e) {
        Seams::progress().setPercent(0);
        mostraErroreElaborazione(e, u"CostiRicavi.ElaboraCostiRicavi"_s);
        return false;
    }
}

namespace {

// trovato separates an account missing from the chart from one that exists with empty flags.
struct ContoEP {
    bool trovato = false;
    QString flagCF;
    bool flMovCdC = false;
};
ContoEP contoEP(int mastro, int conto, int partita) {
    ContoEP x;
    // A partita of 0 means the account is not filled in yet, so it counts as not found without a
    // query.
    if (partita <= 0) return x;
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT FlagCF, FlMovCdC FROM PianoDeiContiEP WHERE Mastro = ? AND Conto = ? AND Partita = ?"_s,
        {mastro, conto, partita});
    if (q.next()) {
        x.trovato = true;
        x.flagCF = q.text(u"FlagCF"_s).trimmed();
        x.flMovCdC = q.flag(u"FlMovCdC"_s);
    }
    return x;
}

}  // namespace

// Adds up the ticked rows held in memory; SalvaRiga compares the total with the source's open
// amount.
Amount CostiRicavi::DaRegistrare(const OrigineCostoRicavo& o) {
    Amount t;
    for (const RigaCostoRicavo& r : o.Righe)
        if (r.FlContabilizza) t += r.Importo;
    return t;
}

// Nothing is stored yet: the row enters the table and Origini when SalvaRiga is called on it. The
// amount and the opposite account are left for the caller to fill in.
RigaCostoRicavo CostiRicavi::NuovaRiga(const OrigineCostoRicavo& o) const {
    RigaCostoRicavo r;
    r.Anno = o.Anno;
    r.NumReg = o.NumReg;
    r.CodIA = CodIA;
    r.Tipo = o.Tipo;
    r.Titolo = o.Titolo;
    r.Categoria = o.Categoria;
    r.Capitolo = o.Capitolo;
    r.Voce = o.Voce;
    r.CodCdR = o.CodCdR;
    r.CodUPB = o.CodUPB;
    r.AnnoComp = tabelleCostiRicavi(CodIA).competenza ? o.AnnoC : 0;
    // Same choice of side as for the rows inserted by CalcolaCostiRicavi.
    if (CodIA == u"A"_s) {
        r.MastroA = o.Mastro, r.ContoA = o.Conto, r.PartitaA = o.Partita;
    } else {
        r.MastroD = o.Mastro, r.ContoD = o.Conto, r.PartitaD = o.Partita;
    }
    return r;
}

// Refuses accounts that require a customer or supplier, and in that case leaves the row unchanged.
// An account not in the chart has no such flag and passes here; SalvaRiga catches it when the row
// is ticked.
bool CostiRicavi::ImpostaConto(RigaCostoRicavo& r, bool dare, int mastro, int conto, int partita) const {
    if (!contoEP(mastro, conto, partita).flagCF.isEmpty()) {
        Seams::prompt().warning(u"Non è possibile inserire un conto che prevede l'abbinamento anagrafico"_s);
        return false;
    }
    if (dare)
        r.MastroD = mastro, r.ContoD = conto, r.PartitaD = partita;
    else
        r.MastroA = mastro, r.ContoA = conto, r.PartitaA = partita;
    // The new account may not take cost centres, so the codes chosen for the old one are checked
    // again.
    ApplicaCentroCosto(r);
    return true;
}

// Tells whether the row's cost or revenue account takes cost centres, and clears the three codes
// when it does not. With GestCdC off it returns false and leaves the codes untouched.
bool CostiRicavi::ApplicaCentroCosto(RigaCostoRicavo& r) const {
    if (!Globale::Esercizio().GestCdC) return false;
    const bool costo = CodIA != u"A"_s;
    const ContoEP e =
        costo ? contoEP(r.MastroD, r.ContoD, r.PartitaD) : contoEP(r.MastroA, r.ContoA, r.PartitaA);
    if (e.flMovCdC) return true;
    r.CodCdC1.reset(), r.CodCdC2.reset(), r.CodCdC3.reset();
    return false;
}

// Takes the row by reference because saving can change it: cost centres may be cleared, and a new
// row receives its stamp and Id.
bool CostiRicavi::SalvaRiga(RigaCostoRicavo& r) {
    try {
        const bool movCdC = ApplicaCentroCosto(r);
        if (r.FlContabilizza) {
            // Asked of ticked rows only, so an unfinished row can be saved as long as it is not to
            // be posted. Both accounts must exist, CodCdC3 is needed if the account takes cost
            // centres, and CodSep if the year manages it.
            const bool completa = contoEP(r.MastroD, r.ContoD, r.PartitaD).trovato &&
                                  contoEP(r.MastroA, r.ContoA, r.PartitaA).trovato &&
                                  (!movCdC || r.CodCdC3.has_value()) &&
                                  (!Globale::Esercizio().GestSep || r.CodSep != 0);
            if (!completa) {
                Seams::prompt().warning(u"Attenzione, informazioni mancanti per la contabilizzazione!"_s);
                return false;
            }
        }
        db::Connection& c = Globale::ConnessioneEnte();
        db::RecordWriter w(c, u"ImpAccCostiRicavi"_s);
        auto opz = [](const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); };
        // These are the columns a user can edit. Those that tie the row to its source are added
        // for an insert alone, so an update cannot move a row to another source.
        w.set(u"Importo"_s, QVariant::fromValue(r.Importo))
            .set(u"MastroD"_s, r.MastroD)
            .set(u"ContoD"_s, r.ContoD)
            .set(u"PartitaD"_s, r.PartitaD)
            .set(u"MastroA"_s, r.MastroA)
            .set(u"ContoA"_s, r.ContoA)
            .set(u"PartitaA"_s, r.PartitaA)
            .set(u"CodCdC1"_s, opz(r.CodCdC1))
            .set(u"CodCdC2"_s, opz(r.CodCdC2))
            .set(u"CodCdC3"_s, opz(r.CodCdC3))
            .set(u"CodSep"_s, nullSeZero(r.CodSep))
            .set(u"FlContabilizza"_s, r.FlContabilizza ? 1 : 0);
        if (r.Id == 0) {
            // A row added by hand needs a stamp too: without one, the next posting would take it
            // for stale and delete it if it yields no entry.
            if (!r.Elaborazione.isValid()) r.Elaborazione = Seams::now();
            w.set(u"Anno"_s, r.Anno)
                .set(u"NumReg"_s, r.NumReg)
                .set(u"CodIA"_s, CodIA)
                .set(u"Tipo"_s, r.Tipo)
                .set(u"Titolo"_s, r.Titolo)
                .set(u"Categoria"_s, r.Categoria)
                .set(u"Capitolo"_s, r.Capitolo)
                .set(u"Voce"_s, r.Voce)
                .set(u"CodCdR"_s, nullSeZero(r.CodCdR))
                .set(u"CodUPB"_s, nullSeZero(r.CodUPB))
                .set(u"AnnoComp"_s, nullSeZero(r.AnnoComp))
                .set(u"Elaborazione"_s, r.Elaborazione)
                .set(u"InsData"_s, Seams::now())
                .set(u"InsUtente"_s, Globale::Run().UtenteCorrente.Nome)
                .set(u"InsComputer"_s, DllCalls::GetNomeComputer(12));
            r.Id = w.insert(u"Id"_s);
        } else {
            w.update(u"Id = ?"_s, {r.Id});
        }
        // The source row in memory follows, and its ticked total is checked.
        for (OrigineCostoRicavo& o : Origini) {
            if (!Appartiene(r, o)) continue;
            bool trovata = false;
            // A row already in memory is replaced by Id; a newly inserted one is not found and
            // gets appended.
            for (RigaCostoRicavo& x : o.Righe)
                if (x.Id == r.Id) x = r, trovata = true;
            if (!trovata) o.Righe.push_back(r);
            // A warning and no refusal, as the row is stored by now. With 100 open and ticked rows
            // of 70 and 50 the total of 120 triggers it; ElaboraCostiRicavi later cuts the excess.
            if (DaRegistrare(o) > o.DaLiquidare)
                Seams::prompt().warning(
                    u"Attenzione, l'importo da registrare è maggiore dell'importo da liquidare!"_s);
            break;
        }
        return true;
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"CostiRicavi.SalvaRiga"_s);
        return false;
    }
}

// A posted row is refused because its journal entry would remain with no row pointing to it. It
// has to be unticked, saved and posted again first, which removes the entry.
bool CostiRicavi::EliminaRiga(const RigaCostoRicavo& r) {
    if (r.NumRegPN != 0) {
        Seams::prompt().warning(u"Attenzione, non è possibile eliminare una riga contabilizzata!"_s);
        return false;
    }
    try {
        // Id 0 means the row was not stored, so there is nothing to delete in the table.
        if (r.Id != 0)
            Globale::ConnessioneEnte().exec(u"DELETE FROM ImpAccCostiRicavi WHERE Id = ?"_s, {r.Id});
        // Memory follows the database: if the delete throws, Origini still shows the row.
        for (OrigineCostoRicavo& o : Origini)
            std::erase_if(o.Righe, [&](const RigaCostoRicavo& x) { return x.Id == r.Id; });
        return true;
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"CostiRicavi.EliminaRiga"_s);
        return false;
    }
}

// Describes the print job without running it. The layout and the title follow the kind; the title
// serves as caption too.
LavoroStampa CostiRicavi::Stampa() const {
    const bool ricavi = CodIA == u"A"_s;
    const int anno = Globale::Run().AnnoCorrente;
    LavoroStampa l;
    l.layout = ricavi ? NomiLayout::AccRicavi : NomiLayout::ImpCosti;
    l.titolo = ricavi ? u"Rilevazione Proventi su Accertamenti da Registrare"_s
                      : u"Rilevazione Costi su Impegni da Liquidare"_s;
    l.didascalia = l.titolo;
    // The two filters limit the report to the kind and year on which the other methods work, stale
    // rows included.
    l.filtri.push_back({u"ImpAccCostiRicavi.CodIA"_s, CodIA});
    l.filtri.push_back({u"ImpAccCostiRicavi.Anno"_s, anno});
    l.formule[u"Anno"_s] = QString::number(anno);
    return l;
}
