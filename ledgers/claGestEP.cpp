#include "ledgers/claGestEP.h"

#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "ledgers/MessaggiGestEP.h"
#include "shell/claAbilitazioni.h"

#include <QDate>
#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A date text "dd/mm/yyyy" (day and month may have one digit); invalid otherwise.
QDate data(const QString& testo) {
    const QString t = testo.trimmed();
    QDate d = QDate::fromString(t, u"dd/MM/yyyy"_s);
    if (!d.isValid()) d = QDate::fromString(t, u"d/M/yyyy"_s);
    return d;
}

void mostraErrore(const std::exception& e, const QString& dove, const QString& coda = {},
                  Icon icona = Icon::Critical) {
    Errori::Registra(e, u"claGestEP."_s + dove);
    Seams::prompt().message(testoErrore(e) + coda, Buttons::Ok, icona);
}

// The classification code of the chart (alias P) under the name the current
// fiscal year uses: the code in force from 2016 after 2015.
QString colonnaCodice(const QString& alias = u"P"_s) {
    return alias + (Globale::Run().AnnoCorrente > 2015 ? u".BilCodBis"_s : u".BilCod"_s);
}

// +Importo for debit, -Importo for credit, 0 for any other sign.
const QString kImportoConSegno =
    u"CASE WHEN R.Segno = 'D' THEN R.Importo WHEN R.Segno = 'A' THEN -R.Importo ELSE 0 END"_s;

// Conditions and bound values of a statement, built in step.
struct Condizione {
    QString sql;
    QVariantList binds;
    void add(const QString& s) { sql += s; }
    void add(const QString& s, const QVariant& v) {
        sql += s;
        binds << v;
    }
};

// The date conditions of the balance passes on the head T: rows of years before
// the current fiscal year are never cut by the start date; the end date cuts
// every year. The end is written as "before the next day" so a stored time of
// day never drops a row of the last day.
Condizione periodo(const QString& DataIni, const QString& DataFin) {
    Condizione w;
    const QDate ini = data(DataIni), fin = data(DataFin);
    if (ini.isValid())
        w.add(u" AND (T.Anno < "_s + QString::number(Globale::Run().AnnoCorrente) + u" OR T.DataReg >= ?)"_s,
              ini);
    if (fin.isValid()) w.add(u" AND T.DataReg < ?"_s, fin.addDays(1));
    return w;
}

const QString kColonneTmpBilVer =
    u"Mastro, Conto, Partita, CliFor, CodSep, Budget, Stanziato, Apertura, Dare, Avere, Saldo, "
    u"StanziatoResidui, SaldoResidui, BudgetPrec, StanziatoPrec, DarePrec, AverePrec, SaldoPrec, "
    u"BilCod1, BilCod2, BilCod3, BilCod4, BilCod5, BilCod6"_s;
// The values after the account of a row with zero amounts and no code yet.
const QString kRigaVuota = u", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', '', '', '', '', ''"_s;
// The same account (Mastro, Conto, Partita) in TmpBilVer and in alias X.
const QString kStessoConto =
    u"X.Mastro = TmpBilVer.Mastro AND X.Conto = TmpBilVer.Conto AND X.Partita = TmpBilVer.Partita"_s;
// TmpBilVer's first row of its account (the lowest party, then activity): the
// budget and allocation passes give their amounts to it.
const QString kPrimaRiga = u" AND NOT EXISTS (SELECT 1 FROM TmpBilVer X WHERE "_s + kStessoConto +
                           u" AND (X.CliFor < TmpBilVer.CliFor OR (X.CliFor = TmpBilVer.CliFor AND "
                           u"X.CodSep < TmpBilVer.CodSep)))"_s;

// Fills TmpBilVer with the rows of a select of its columns. The server runs a
// data-changing statement on one process only, while a plain select of the
// journal is read by its parallel workers: there the sums are read, then written
// by one bulk write (the work table holds one row per group, never the journal's).
void scriviTmpBilVer(db::Connection& c, const QString& select, const QVariantList& binds) {
    if (c.kind() == DbKind::File) {
        c.exec(u"INSERT INTO TmpBilVer ("_s + kColonneTmpBilVer + u") "_s + select, binds);
        return;
    }
    // Read whole before the rows go in: the bulk write runs on the same link.
    QVector<QVariantList> righe;
    {
        db::Query q = c.query(select, binds);
        const int n = q.columnCount();
        while (q.next()) {
            QVariantList r;
            r.reserve(n);
            for (int i = 0; i < n; ++i) {
                if (i < 5)
                    r << q.integer(i);  // the account, the party, the activity
                else if (i < 18)
                    r << QVariant::fromValue(q.amount(i));
                else
                    r << q.text(i);  // the code's parts
            }
            righe << r;
        }
    }
    db::BulkInsert w(c, u"TmpBilVer"_s, kColonneTmpBilVer.split(u", "_s));
    for (const QVariantList& r : righe) {
        for (const QVariant& v : r) w.value(v);
        w.endRow();
    }
    w.finish();
}

// Adds an empty row for every account of the select (columns M, C, P) that has
// none in TmpBilVer yet.
void aggiungiContiMancanti(db::Connection& c, const QString& conti, const QVariantList& binds) {
    c.exec(u"INSERT INTO TmpBilVer ("_s + kColonneTmpBilVer + u") SELECT DISTINCT N.M, N.C, N.P"_s +
               kRigaVuota + u" FROM ("_s + conti +
               u") N WHERE NOT EXISTS (SELECT 1 FROM TmpBilVer X WHERE X.Mastro = N.M AND X.Conto = N.C "
               u"AND X.Partita = N.P)"_s,
           binds);
}

}  // namespace

void claGestEP::Clear() {
    for (Amount* a :
         {&Apertura, &Dare, &Avere, &Saldo, &Avanzo, &Disavanzo, &Preventivato, &Stanziato, &Registrato})
        *a = Amount();
}

bool claGestEP::ScomponiBilCod(const QString& BilCod, BilCodParti& BilCods) {
    for (QString& p : BilCods) p.clear();
    if (BilCod.isEmpty()) return true;
    if (BilCod.left(5) == u"17bis"_s) {
        BilCods[0] = u"17"_s;
        BilCods[1] = u"bis"_s;
        return true;
    }
    static const QStringList tre{u"III"_s, u"VII"_s, u"iii"_s, u"BIS"_s, u"TER"_s, u"CDO"_s};
    static const QStringList due{u"II"_s, u"VI"_s, u"IV"_s, u"ii"_s, u"IX"_s};
    static const QString uno = u"APBCDEFGHILVXabi"_s;
    QString resto = BilCod;
    int n = 0;
    // Stores a token in the next part; a seventh part ends the decomposition.
    auto prendi = [&](int lunghezza, const QString& parte) {
        if (n >= 6) throw std::out_of_range("9 Indice non incluso nell'intervallo");
        BilCods[size_t(n++)] = parte;
        resto.remove(0, lunghezza);
    };
    try {
        while (!resto.isEmpty()) {
            const int prima = int(resto.size());
            if (resto.startsWith(u"VIII"_s)) prendi(4, u"VIII"_s);
            if (resto.size() >= 3 && tre.contains(resto.left(3))) prendi(3, resto.left(3));
            if (resto.size() >= 2 && due.contains(resto.left(2))) prendi(2, resto.left(2));
            if (!resto.isEmpty() && uno.contains(resto.at(0))) prendi(1, resto.left(1));
            if (resto.size() >= 2 && resto.at(0).isDigit() && resto.at(1).isDigit() &&
                resto.at(0).unicode() < 128 && resto.at(1).unicode() < 128)
                prendi(2, resto.left(2));
            if (!resto.isEmpty() && resto.at(0).isDigit() && resto.at(0).unicode() < 128)
                prendi(1, u"0"_s + resto.at(0));
            if (resto.size() == prima) {
                Seams::prompt().message(u"Attenzione, codice di bilancio non previsto: "_s + BilCod,
                                        Buttons::Ok, Icon::Critical);
                return false;
            }
        }
    } catch (const std::exception& e) {
        mostraErrore(e, u"ScomponiBilCod"_s);
        return false;
    }
    return true;
}

// The parts of every row's classification code, decomposed once per distinct
// code. Rows of accounts without a code (or missing from the chart) keep empty
// parts.
void claGestEP::codiciTmpBilVer() {
    db::Connection& c = Globale::ConnessioneEnte();
    QStringList codici;
    {
        db::Query q =
            c.query(u"SELECT DISTINCT "_s + colonnaCodice() +
                    u" AS BilCod FROM TmpBilVer X INNER JOIN PianoDeiContiEP P ON P.Mastro = X.Mastro "
                    u"AND P.Conto = X.Conto AND P.Partita = X.Partita"_s);
        while (q.next())
            if (!q.text(u"BilCod"_s).isEmpty()) codici << q.text(u"BilCod"_s);
    }
    for (const QString& codice : codici) {
        BilCodParti parti;
        ScomponiBilCod(codice, parti);
        QVariantList b;
        for (const QString& p : parti) b << p;
        b << codice;
        c.exec(
            u"UPDATE TmpBilVer SET BilCod1 = ?, BilCod2 = ?, BilCod3 = ?, BilCod4 = ?, BilCod5 = ?, "
            u"BilCod6 = ? WHERE EXISTS (SELECT 1 FROM PianoDeiContiEP X WHERE "_s +
                kStessoConto + u" AND "_s + colonnaCodice(u"X"_s) + u" = ?)"_s,
            b);
    }
}

// The moved accounts without a classification code: listed and offered to the
// user; False when there is any.
bool claGestEP::controllaCodifiche() {
    db::Connection& c = Globale::ConnessioneEnte();
    const QString codice = colonnaCodice();
    db::Query q = c.query(
        u"SELECT X.Mastro, X.Conto, X.Partita, P.Descrizione FROM TmpBilVer X LEFT JOIN "
        u"PianoDeiContiEP P ON P.Mastro = X.Mastro AND P.Conto = X.Conto AND P.Partita = "
        u"X.Partita WHERE ("_s +
        codice + u" IS NULL OR "_s + codice +
        u" = '') AND (X.Dare <> 0 OR X.Avere <> 0) ORDER BY X.Mastro, X.Conto, X.Partita, "
        u"X.CliFor, X.CodSep"_s);
    QString elenco;
    while (q.next())
        elenco += QString::number(q.integer(u"Mastro"_s)) + u'.' + QString::number(q.integer(u"Conto"_s)) +
                  u'.' + QString::number(q.integer(u"Partita"_s)) + u' ' + q.text(u"Descrizione"_s) +
                  kFineRiga;
    q = db::Query();
    if (elenco.isEmpty()) return true;
    if (Seams::prompt().message(u"Attenzione, Codifica del bilancio mancante!"_s + kFineRiga +
                                    u"Visualizzare le codifiche mancanti?"_s,
                                Buttons::YesNo, Icon::Critical) == Answer::Yes)
        FinestraTesto::mostra(u"Codifica del bilancio mancante:"_s + kFineRiga + elenco, false);
    return false;
}

bool claGestEP::ElaboraSaldi(int Tipo, bool FlCliFor, int Anno, const QString& DataIni,
                             const QString& DataFin, bool flNonMovimentati, bool flAttivita, bool flBudget) {
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const Dialect& d = c.dialect();
        db::creaTabellaLavoro(c, u"TmpBilVer"_s);
        const QString anno = QString::number(Anno), prec = QString::number(Anno - 1);
        const int annoCorrente = Globale::Run().AnnoCorrente;

        // Main pass: the journal rows of the year and of the year before, closing
        // entries (and entries out of the period) left out. The rows are read in
        // the order of their "SaldiConto" index (year, account, party, activity), so
        // they are summed as they come, never sorted; the heads are not joined row
        // by row: the entries to leave out are listed once per year, from that
        // year's heads alone. The opening entries' rows, a few heads of the year, are
        // joined to their heads in a pass of their own. The small grouped result is
        // then summed again on the row's key: the account, then the party (an
        // empty one counts 0) or the activity.
        const bool conCliFor = FlCliFor || flAttivita;
        QString interni = u"R.Anno, R.Mastro, R.Conto, R.Partita"_s;
        if (conCliFor) interni += u", R.CliFor"_s;
        if (flAttivita) interni += u", R.CodSep"_s;
        const QString colonneInterne = u"R.Anno AS A, R.Mastro AS M, R.Conto AS C, R.Partita AS P, "_s +
                                       (conCliFor ? u"R.CliFor"_s : u"0"_s) + u" AS CF, "_s +
                                       (flAttivita ? u"R.CodSep"_s : u"0"_s) + u" AS CS"_s;
        const QString cliFor = FlCliFor ? u"COALESCE(X.CF, 0)"_s : u"0"_s;
        const QString codSep = !flAttivita ? u"0"_s
                               : FlCliFor  ? u"MAX(COALESCE(X.CS, 0))"_s
                                           : u"COALESCE(X.CS, 0)"_s;
        QString gruppi = u"X.M, X.C, X.P"_s;
        if (FlCliFor)
            gruppi += u", "_s + cliFor;
        else if (flAttivita)
            gruppi += u", "_s + codSep;
        auto somma = [&](const QString& quando, const QString& valore) {
            return u", "_s + d.sumExact(u"CASE WHEN "_s + quando + u" THEN "_s + valore + u" ELSE 0 END"_s);
        };
        const QString diAnno = u"R.Anno = "_s + anno, diPrec = u"R.Anno = "_s + prec;
        const QString gruppoAnno = u"X.A = "_s + anno, gruppoPrec = u"X.A = "_s + prec;
        QString conto;
        switch (Tipo) {
            case 0:
                conto = u" AND P.Flag IN ('A', 'P')"_s;
                break;
            case 1:
                conto = u" AND P.Flag IN ('C', 'R')"_s;
                break;
            case 2:
                conto = u" AND P.FlCassa <> 0"_s;
                break;
            default:
                break;
        }
        const Condizione date = periodo(DataIni, DataFin);
        // An entry counts when it is no closing entry and lies in the period; a
        // head whose date is missing while a period is asked counts not.
        const QString conta = u"(T.Causale IS NULL OR T.Causale <> 'BC')"_s + date.sql;
        // The rows of one year whose entry counts, grouped in the index's order.
        // The year is a constant, so the entries left out are one list of numbers.
        auto righeDi = [&](const QString& a) {
            return u"SELECT "_s + colonneInterne + u", 0 AS Ap"_s +
                   somma(u"R.Segno = 'D'"_s, u"R.Importo"_s) + u" AS D"_s +
                   somma(u"R.Segno = 'A'"_s, u"R.Importo"_s) +
                   u" AS Av FROM PrimaNotaRighe R WHERE R.Anno = "_s + a +
                   u" AND R.NumReg NOT IN (SELECT T.NumReg FROM PrimaNotaTesta T WHERE T.Anno = "_s + a +
                   u" AND T.NumReg IS NOT NULL AND CASE WHEN "_s + conta +
                   u" THEN 0 ELSE 1 END = 1) GROUP BY "_s + interni;
        };
        QVariantList binds = date.binds;
        binds += date.binds;
        binds += date.binds;
        // The balances are the differences of the sides' sums, taken once grouped.
        scriviTmpBilVer(
            c,
            u"SELECT G.M, G.C, G.P, G.CF, G.CS, 0, 0, G.Ap, G.SD, G.SA, G.SD - G.SA, 0, 0, 0, 0, G.PD, G.PA, "
            u"G.PD - G.PA, '', '', '', '', '', '' FROM (SELECT X.M, X.C, X.P, "_s +
                cliFor + u" AS CF, "_s + codSep + u" AS CS"_s + somma(gruppoAnno, u"X.Ap"_s) + u" AS Ap"_s +
                somma(gruppoAnno, u"X.D"_s) + u" AS SD"_s + somma(gruppoAnno, u"X.Av"_s) + u" AS SA"_s +
                somma(gruppoPrec, u"X.D"_s) + u" AS PD"_s + somma(gruppoPrec, u"X.Av"_s) +
                u" AS PA FROM ("_s + righeDi(prec) + u" UNION ALL "_s + righeDi(anno) +
                u" UNION ALL SELECT "_s + colonneInterne + u", "_s + d.sumExact(kImportoConSegno) +
                u" AS Ap, 0 AS D, 0 AS Av FROM PrimaNotaTesta T CROSS JOIN PrimaNotaRighe R WHERE T.Anno = "_s +
                anno + u" AND T.Causale = 'BA'"_s + date.sql +
                u" AND R.Anno = T.Anno AND R.NumReg = T.NumReg GROUP BY "_s + interni + u") X"_s +
                (conto.isEmpty() ? QString()
                                 : u" INNER JOIN PianoDeiContiEP P ON P.Mastro = X.M AND P.Conto = X.C AND "
                                   u"P.Partita = X.P WHERE 1 = 1"_s +
                                       conto) +
                u" GROUP BY "_s + gruppi + u") G"_s,
            binds);

        // Unmoved accounts of every kind, headings left out.
        if (flNonMovimentati)
            aggiungiContiMancanti(
                c, u"SELECT Mastro AS M, Conto AS C, Partita AS P FROM PianoDeiContiEP WHERE Partita <> 0"_s,
                {});

        if (flBudget) {
            // Budget pass: the accounts with a budget or a variation of the current
            // fiscal year or the year before.
            const QString annoC = QString::number(annoCorrente), precC = QString::number(annoCorrente - 1);
            const QString conBudget =
                u"SELECT P.Mastro AS M, P.Conto AS C, P.Partita AS P FROM PianoDeiContiEP P WHERE EXISTS "
                u"(SELECT 1 FROM PrevEC E WHERE E.Mastro = P.Mastro AND E.Conto = P.Conto AND E.Partita = "
                u"P.Partita AND E.Anno IN ("_s +
                precC + u", "_s + annoC +
                u")) OR EXISTS (SELECT 1 FROM PrevEcVar E WHERE E.Mastro = P.Mastro AND E.Conto = P.Conto "
                u"AND "
                u"E.Partita = P.Partita AND E.Anno IN ("_s +
                precC + u", "_s + annoC + u"))"_s;
            aggiungiContiMancanti(c, conBudget, {});
            auto budget = [&](const QString& a) {
                QString s;
                for (const QString& t : {u"PrevEC"_s, u"PrevEcVar"_s})
                    s += u" + COALESCE((SELECT "_s + d.sumExact(u"X.Importo"_s) + u" FROM "_s + t +
                         u" X WHERE X.Anno = "_s + a + u" AND "_s + kStessoConto + u"), 0)"_s;
                return s;
            };
            c.exec(
                u"UPDATE TmpBilVer SET Budget = Budget"_s + budget(anno) + u", BudgetPrec = BudgetPrec"_s +
                budget(prec) + u" WHERE EXISTS (SELECT 1 FROM ("_s + conBudget +
                u") N WHERE N.M = TmpBilVer.Mastro AND N.C = TmpBilVer.Conto AND N.P = TmpBilVer.Partita)"_s +
                kPrimaRiga);

            // Allocation pass: journal rows pointing at a commitment's economic
            // account, of any year, summed on that account.
            // An empty competence date never makes a residue.
            const QString residuo = u"(R.Anno < "_s + anno + u" OR COALESCE("_s + d.year(u"T.DataComp"_s) +
                                    u", "_s + anno + u") < "_s + anno + u")"_s;
            const QString filtro =
                u" FROM PrimaNotaRighe R LEFT JOIN PrimaNotaTesta T ON T.Anno = R.Anno AND "
                u"T.NumReg = R.NumReg WHERE R.ImpMastro > 0 AND (T.Causale IS NULL OR "
                u"T.Causale <> 'BC')"_s +
                date.sql;
            aggiungiContiMancanti(
                c, u"SELECT R.ImpMastro AS M, R.ImpConto AS C, R.ImpPartita AS P"_s + filtro, date.binds);
            const QString inAnno = u" AND R.Anno = "_s + anno;
            c.exec(
                u"UPDATE TmpBilVer SET StanziatoResidui = TmpBilVer.StanziatoResidui + A.StRes, SaldoResidui "
                u"= TmpBilVer.SaldoResidui + A.SalRes, Dare = TmpBilVer.Dare - A.MenoDare, Avere = "
                u"TmpBilVer.Avere - A.MenoAvere, Saldo = TmpBilVer.Saldo - A.MenoDare + A.MenoAvere, "
                u"Stanziato = TmpBilVer.Stanziato + A.St, StanziatoPrec = TmpBilVer.StanziatoPrec + A.StPrec "
                u"FROM (SELECT R.ImpMastro AS M, R.ImpConto AS C, R.ImpPartita AS P"_s +
                    somma(residuo, kImportoConSegno) + u" AS StRes"_s +
                    somma(residuo + inAnno, u"-("_s + kImportoConSegno + u")"_s) + u" AS SalRes"_s +
                    somma(residuo + inAnno + u" AND R.Segno = 'A'"_s, u"R.Importo"_s) + u" AS MenoDare"_s +
                    somma(residuo + inAnno + u" AND R.Segno = 'D'"_s, u"R.Importo"_s) + u" AS MenoAvere"_s +
                    somma(u"NOT "_s + residuo + inAnno, kImportoConSegno) + u" AS St"_s +
                    somma(diPrec, kImportoConSegno) + u" AS StPrec"_s + filtro +
                    u" GROUP BY R.ImpMastro, R.ImpConto, R.ImpPartita) A WHERE A.M = TmpBilVer.Mastro AND "
                    u"A.C = TmpBilVer.Conto AND A.P = TmpBilVer.Partita"_s +
                    kPrimaRiga,
                date.binds);
        }

        codiciTmpBilVer();
        if (FlCtrlBilCod) {
            FlCtrlBilCod = false;
            return controllaCodifiche();
        }
        return true;
    } catch (const std::exception& e) {
        mostraErrore(e, u"ElaboraSaldi"_s);
        return false;
    }
}

bool claGestEP::Elabora(int Mastro, int Conto, int Partita, int Anno, const QString& DataIni,
                        const QString& DataFin, const QString& Causale, qint32 CliFor) {
    Clear();
    int linea = 1;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        Condizione w;
        w.binds << Anno << Mastro << Conto << Partita;
        const QDate ini = data(DataIni), fin = data(DataFin);
        if (ini.isValid()) w.add(u" AND T.DataReg >= ?"_s, ini);
        if (fin.isValid()) w.add(u" AND T.DataReg < ?"_s, fin.addDays(1));
        if (!Causale.isEmpty()) w.add(u" AND T.Causale = ?"_s, Causale);
        if (CliFor != 0) w.add(u" AND R.CliFor = ?"_s, CliFor);
        linea = 2;
        db::Query q =
            c.query(u"SELECT T.Causale, R.Segno, "_s + c.dialect().sumExact(u"R.Importo"_s) +
                        u" AS SumImporto FROM PrimaNotaRighe R INNER JOIN PrimaNotaTesta T ON T.Anno "
                        u"= R.Anno AND T.NumReg = R.NumReg WHERE R.Anno = ? AND R.Mastro = ? AND "
                        u"R.Conto = ? AND R.Partita = ?"_s +
                        w.sql + u" GROUP BY T.Causale, R.Segno"_s,
                    w.binds);
        linea = 3;
        while (q.next()) {
            const Amount x = q.amount(u"SumImporto"_s);
            const QString segno = q.text(u"Segno"_s);
            if (q.text(u"Causale"_s) == u"BA"_s) {
                if (segno == u"D"_s) Apertura += x;
                if (segno == u"A"_s) Apertura -= x;
            }
            if (segno == u"D"_s) Dare += x;
            if (segno == u"A"_s) Avere += x;
        }
        Saldo = Dare - Avere;
        return true;
    } catch (const std::exception& e) {
        mostraErrore(e, u"Elabora"_s, u" (Linea"_s + QString::number(linea) + u')');
        return false;
    }
}

void claGestEP::ElaboraCassa(int Anno, const QString& DataIni, const QString& DataFin,
                             const QString& Causale) {
    Clear();
    try {
        QList<std::array<int, 3>> conti;
        {
            db::Query q = Globale::ConnessioneEnte().query(
                u"SELECT Mastro, Conto, Partita FROM PianoDeiContiEP WHERE FlCassa <> 0 ORDER BY Mastro, "
                u"Conto, "
                u"Partita"_s);
            while (q.next()) conti.append({int(q.integer(0)), int(q.integer(1)), int(q.integer(2))});
        }
        Amount a, da, av, s;
        for (const auto& k : conti) {
            // A failing account is told by Elabora; the totals go on.
            if (Elabora(k[0], k[1], k[2], Anno, DataIni, DataFin, Causale, 0)) {
                a += Apertura;
                da += Dare;
                av += Avere;
                s += Saldo;
            }
        }
        Clear();
        Apertura = a;
        Dare = da;
        Avere = av;
        Saldo = s;
    } catch (const std::exception& e) {
        mostraErrore(e, u"ElaboraCassa"_s);
    }
}

bool claGestEP::ElaboraAvanzoDisavanzo(int Anno, const QString& DataIni, const QString& DataFin) {
    Clear();
    try {
        if (!ElaboraSaldi(3, true, Anno, DataIni, DataFin, false, false, false)) return false;
        db::Connection& c = Globale::ConnessioneEnte();
        const Dialect& d = c.dialect();
        db::Query q = c.query(
            u"SELECT "_s + d.sumExact(u"CASE WHEN P.Flag IN ('A', 'P') THEN X.Saldo ELSE 0 END"_s) +
            u" AS SaldoP, "_s + d.sumExact(u"CASE WHEN P.Flag IN ('C', 'R') THEN X.Saldo ELSE 0 END"_s) +
            u" AS SaldoE FROM TmpBilVer X INNER JOIN PianoDeiContiEP P ON P.Mastro = X.Mastro "
            u"AND P.Conto = X.Conto AND P.Partita = X.Partita"_s);
        Amount saldoP, saldoE;
        if (q.next()) {
            saldoP = q.amount(u"SaldoP"_s);
            saldoE = q.amount(u"SaldoE"_s);
        }
        if ((saldoP + saldoE).isZero()) {
            if (saldoE < Amount())
                Avanzo = -saldoE;
            else
                Disavanzo = saldoE;
            return true;
        }
        Seams::prompt().message(
            u"Attenzione, l'elaborazione del bilancio ha riscontrato uno sbilancio fra saldo "
            u"economico e saldo patrimanoniale!"_s,
            Buttons::Ok, Icon::Critical);
        return false;
    } catch (const std::exception& e) {
        mostraErrore(e, u"ElaboraAvanzoDisavanzo"_s);
        return false;
    }
}

void claGestEP::ControllaDisponibilita(int Anno, int Mastro, int Conto, int Partita) {
    Clear();
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const QVariantList b{Globale::Run().AnnoCorrente, Mastro, Conto, Partita};
        const QString dove = u" WHERE Anno = ? AND Mastro = ? AND Conto = ? AND Partita = ?"_s;
        Avere =
            c.scalarAmount(u"SELECT "_s + c.dialect().sumExact(u"Totale"_s) + u" FROM Mandati"_s + dove, b);
        Dare =
            c.scalarAmount(u"SELECT "_s + c.dialect().sumExact(u"Totale"_s) + u" FROM Reversali"_s + dove, b);
        Saldo = Dare - Avere;
    } catch (const std::exception& e) {
        mostraErrore(e, u"ControllaDisponibilita"_s, {}, Icon::None);
    }
}

Amount claGestEP::ElaboraPreventivo(int Anno, int Mastro, int Conto, int Partita) {
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const QVariantList b{Anno, Mastro, Conto, Partita};
        const QString dove = u" WHERE Anno = ? AND Mastro = ? AND Conto = ? AND Partita = ?"_s;
        Amount p =
            c.scalarAmount(u"SELECT "_s + c.dialect().sumExact(u"Importo"_s) + u" FROM PrevEC"_s + dove, b);
        Preventivato = p;
        p += c.scalarAmount(u"SELECT "_s + c.dialect().sumExact(u"Importo"_s) + u" FROM PrevEcVar"_s + dove,
                            b);
        Preventivato = p;
    } catch (const std::exception& e) {
        mostraErrore(e, u"ElaboraPreventivo"_s, {}, Icon::None);
    }
    return Preventivato;
}

void claGestEP::ControllaPreventivoEconomico(const QString& Flag, int Mastro, int Conto, int Partita,
                                             qint32 NumReg) {
    Clear();
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const int anno = Globale::Run().AnnoCorrente;
        Preventivato = Amount();
        ElaboraPreventivo(anno, Mastro, Conto, Partita);
        // Costs posted in debit on a cost account and revenues in credit on a
        // revenue account count up; the other sign counts down.
        // Any other nature counts every sign down.
        const QString positivo = Flag == u"R"_s ? u"A"_s : Flag == u"C"_s ? u"D"_s : QString();
        auto somma = [&](const QString& colonne) {
            QVariantList b{positivo, anno, Mastro, Conto, Partita};
            QString sql = u"SELECT "_s +
                          c.dialect().sumExact(u"CASE WHEN Segno = ? THEN Importo ELSE -Importo END"_s) +
                          u" FROM PrimaNotaRighe WHERE Anno = ? AND "_s + colonne;
            if (NumReg != 0) {
                sql += u" AND NumReg <> ?"_s;
                b << NumReg;
            }
            return c.scalarAmount(sql, b);
        };
        Registrato = somma(u"Mastro = ? AND Conto = ? AND Partita = ?"_s);
        if (!Globale::Abilitazioni().ImpegniCoGe()) return;
        Stanziato = somma(u"ImpMastro = ? AND ImpConto = ? AND ImpPartita = ?"_s);
    } catch (const std::exception& e) {
        mostraErrore(e, u"ControllaPreventivoEconomico"_s, {}, Icon::None);
    }
}
