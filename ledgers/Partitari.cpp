/*
 * Builds the grid bands of the ledgers: a statement with its bound values, its order, its keys and
 * its columns. Nothing is read here; the grid runs the statement later. Each function starts from
 * a fixed select, then adds conditions and values in step from the filter it gets, where 0 or an
 * invalid date usually means no condition. The shared helpers at the top write the account and
 * date conditions, and the read-only bands end with a pass that locks their columns. One band, the
 * cost-centre ledger, can be edited.
 */
#include "ledgers/Partitari.h"

#include "budget/claGestFin.h"
#include "journal/claPN.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace Partitari {

namespace {

// Debit counts as plus and credit as minus, so that adding the rows up gives the balance: D 100
// and A 30 give 70. A missing amount or another sign counts 0 and cannot turn the sum into null.
const QString kImportoSegnato =
    u"CASE WHEN PrimaNotaRighe.Segno = 'D' THEN COALESCE(PrimaNotaRighe.Importo, 0) "
    u"WHEN PrimaNotaRighe.Segno = 'A' THEN -COALESCE(PrimaNotaRighe.Importo, 0) ELSE 0 END"_s;
// There is no ELSE, so a row of the other side gives null and its cell stays empty instead of
// showing 0.
const QString kDare = u"CASE WHEN PrimaNotaRighe.Segno = 'D' THEN PrimaNotaRighe.Importo END"_s;
const QString kAvere = u"CASE WHEN PrimaNotaRighe.Segno = 'A' THEN PrimaNotaRighe.Importo END"_s;

// The output columns of the ledger a column of the grid sorts on (Dare and Avere
// through their own columns, an empty side counting 0).
const QHash<QString, QStringList>& colonneOrdine() {
    // The keys are in lower case because the lookups lower the grid's column name first; a key
    // with a capital would not be found. The table is built on the first call and shared
    // afterwards.
    static const QHash<QString, QStringList> e{
        {u"primanotatestanumreg"_s, {u"NumReg"_s}},
        {u"datareg"_s, {u"DataReg"_s}},
        {u"descrizione"_s, {u"Descrizione"_s}},
        {u"despdcep"_s, {u"Mastro"_s, u"Conto"_s, u"Partita"_s}},
        {u"dare"_s, {u"DareOrdine"_s}},
        {u"avere"_s, {u"AvereOrdine"_s}},
        {u"codiva"_s, {u"CodIVA"_s}},
        {u"flmovfin"_s, {u"FlMovFin"_s}},
        {u"flvarres"_s, {u"FlVarRes"_s}},
        {u"despdcf"_s, {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s}},
    };
    return e;
}

// Turns the column clicked in the grid into an ORDER BY. Sorting on Dare downwards gives
// "DareOrdine DESC, DataReg, NumReg, Anno, Riga"; a column that is not in the table gives the
// ledger's own order.
QString ordineSql(const OrdineEP& o) {
    // The ledger's own order, then the row within its entry: one row, one place.
    const QString base = u"DataReg, NumReg, Anno, Riga"_s;
    // value() returns an empty list for an unknown name, so the text of the ORDER BY comes from
    // the table and not from the caller's string.
    const QStringList e = colonneOrdine().value(o.colonna.toLower());
    if (e.isEmpty()) return base;
    QStringList parti;
    // DESC has to be repeated on each part, as SQL applies it to one term at a time. The base
    // order stays ascending.
    for (const QString& p : e) parti << p + (o.discendente ? u" DESC"_s : QString());
    return parti.join(u", "_s) + u", "_s + base;
}

// Account conditions on a table's columns: type, title, category, chapter, and the
// item when one is chosen.
void condizioniConto(const FiltroCapitolo& f, const QString& tabella, QString& sql, QVariantList& v) {
    // With no table name the columns are written bare, which suits a statement on a single table;
    // in a join the prefix is needed to keep Tipo or Voce from being ambiguous.
    const QString p = tabella.isEmpty() ? QString() : tabella + u"."_s;
    sql += u" AND "_s + p + u"Tipo = ? AND "_s + p + u"Titolo = ? AND "_s + p + u"Categoria = ? AND "_s + p +
           u"Capitolo = ?"_s;
    // The values go in the order of the question marks. The text and the list must grow together,
    // here and in the callers, or later values would slide onto the wrong condition.
    v << f.Tipo << f.Titolo << f.Categoria << f.Capitolo;
    // Item 0 means that the whole chapter is wanted, so the rows of its items are included
    // whatever their number.
    if (f.Voce != 0) {
        sql += u" AND "_s + p + u"Voce = ?"_s;
        v << f.Voce;
    }
}

// A date that is not one sets no bound; the last day counts whole.
void condizioniDate(const QDate& dal, const QDate& al, const QString& colonna, QString& sql,
                    QVariantList& v) {
    // Each bound is independent: an invalid first date leaves the list open at the start, an
    // invalid last date leaves it open at the end.
    if (dal.isValid()) {
        sql += u" AND "_s + colonna + u" >= ?"_s;
        v << dal;
    }
    // The bound is the day after, excluded: up to 31/12/2024 becomes "< 01/01/2025". A value with
    // a time on the last day is still taken, which "<= 31/12/2024" would miss.
    if (al.isValid()) {
        sql += u" AND "_s + colonna + u" < ?"_s;
        v << al.addDays(1);
    }
}

// The common frame of the bands that are just looked at. The caller still has to set the columns;
// the key columns must identify one row of the statement.
GridBand solaLettura(const QString& key, const QString& sql, const QVariantList& v, const QString& ordine,
                     const QStringList& chiavi) {
    GridBand b;
    b.key = key;
    b.select = sql;
    b.binds = v;
    b.orderBy = ordine;
    b.keyColumns = chiavi;
    b.allowAdd = b.allowDelete = b.allowUpdate = false;
    return b;
}

// Walks the columns present at that moment, so it must be called after the list has been assigned.
void tuttiSolaLettura(GridBand& b) {
    for (GridColumn& c : b.columns) c.readOnly();
}

// The two order lists, on the rows of payment or collection orders.
GridBand bandaOrdini(const FiltroCapitolo& f, bool mandati) {
    // Both lists share one statement, and these names make the difference. For payment orders the
    // rows are MandatiRighe, the heads Mandati and the aliases SerieMan and NumRegMan.
    const QString R = mandati ? u"MandatiRighe"_s : u"ReversaliRighe"_s;
    const QString T = mandati ? u"Mandati"_s : u"Reversali"_s;
    const QString suf = mandati ? u"Man"_s : u"Rev"_s;
    // An order row may refer to a commitment, by ProgressivoI, Impegno and AnnoI, or to an
    // assessment, by the fields ending in A. Both are reached by outer joins, since an inner join
    // would drop the rows that have just one of them.
    QString sql =
        u"SELECT "_s + R + u".Anno, "_s + R + u".NumReg, "_s + R + u".Progressivo, "_s + R + u".Impegno, "_s +
        R + u".Accertamento, "_s + R + u".Importo, "_s + T + u".DataReg, "_s + T + u".Descrizione, "_s + T +
        u".CliFor, "_s + R + u".Serie AS Serie"_s + suf + u", "_s + R + u".NumReg AS NumReg"_s + suf +
        u" FROM "_s + R + u" LEFT JOIN ImpegniRighe ON (ImpegniRighe.Progressivo = "_s + R +
        u".ProgressivoI AND ImpegniRighe.NumReg = "_s + R + u".Impegno AND ImpegniRighe.Anno = "_s + R +
        u".AnnoI) LEFT JOIN "_s + T + u" ON ("_s + T + u".NumReg = "_s + R + u".NumReg AND "_s + T +
        u".Serie = "_s + R + u".Serie AND "_s + T + u".Anno = "_s + R +
        u".Anno) LEFT JOIN AccertamentiRighe ON (AccertamentiRighe.Progressivo = "_s + R +
        u".ProgressivoA AND AccertamentiRighe.NumReg = "_s + R +
        u".Accertamento AND AccertamentiRighe.Anno = "_s + R + u".AnnoA) WHERE "_s + R + u".Anno = ?"_s;
    QVariantList v{f.Anno};
    QString acc, imp;
    QVariantList vAcc, vImp;
    // The two sides are written into texts and lists of their own, because each must be closed in
    // its own brackets before they are joined by OR. mid(5) drops the five characters of the
    // leading " AND ".
    condizioniConto(f, u"AccertamentiRighe"_s, acc, vAcc);
    condizioniConto(f, u"ImpegniRighe"_s, imp, vImp);
    // " AND a AND b" of each side, joined: (a AND b) OR (c AND d).
    sql += u" AND (("_s + acc.mid(5) + u") OR ("_s + imp.mid(5) + u"))"_s;
    // The assessment's values come first because its condition does. Without an item the list now
    // holds 9 values: the year, four for the assessment and four for the commitment.
    v << vAcc << vImp;
    if (f.CodCdR != 0) {
        // A row matches through whichever side it has, so the same code is bound twice, once for
        // each question mark.
        sql += u" AND (ImpegniRighe.CodCdR = ? OR AccertamentiRighe.CodCdR = ?)"_s;
        v << f.CodCdR << f.CodCdR;
    }
    if (f.CodUPB != 0) {
        sql += u" AND (ImpegniRighe.CodUPB = ? OR AccertamentiRighe.CodUPB = ?)"_s;
        v << f.CodUPB << f.CodUPB;
    }
    // The heads are joined by an outer join, so a row without its head is listed as long as no
    // date is set. With a bound its null date fails the comparison and the row drops out.
    condizioniDate(f.Dal, f.Al, T + u".DataReg"_s, sql, v);
    // The order uses the aliased series and number, then Progressivo, so the rows of one order
    // stay together and in sequence.
    GridBand b = solaLettura(mandati ? u"Mandati"_s : u"Reversali"_s, sql, v,
                             u"DataReg, Serie"_s + suf + u", NumReg"_s + suf + u", Progressivo"_s,
                             {u"Anno"_s, u"NumReg"_s, u"Progressivo"_s});
    // NumReg is selected twice: under its own name it is part of the band's key, under the alias
    // it is the column shown.
    b.columns = {GridColumn(u"Serie"_s + suf, u"Serie"_s, 15).valueList(u"Serie"_s).position(0),
                 GridColumn(u"NumReg"_s + suf, u"N. Reg."_s, 8).position(1),
                 GridColumn(u"Impegno"_s, u"N. Imp."_s, 8).position(2),
                 GridColumn(u"Accertamento"_s, u"N. Acc."_s, 8).position(3),
                 GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().position(4),
                 GridColumn(u"Descrizione"_s, u"Descrizione"_s, 50).position(5),
                 GridColumn(u"CliFor"_s, u"CliFor"_s, 50).valueList(u"CliFor"_s).position(6),
                 GridColumn(u"Importo"_s, u"Importo"_s, 15).importo().appearance(u"Avere"_s).position(7)};
    tuttiSolaLettura(b);
    return b;
}

}  // namespace

// Reads the same table as ordineSql, so the grid offers sorting on just those columns that the
// statement can order by. A new sortable column is added in that table alone.
bool OrdinabileEP(const QString& colonna) {
    return colonneOrdine().contains(colonna.toLower());
}

// The general ledger, used for an account, for a party or for both together. Columns with the
// financial side are hidden, not removed, when `economica` is true, so the list of columns stays
// the same for the grid.
GridBand BandaMovimentiEP(const FiltroEP& f, const OrdineEP& ordine, bool economica) {
    // The balance is summed by the grid in the order shown, page by page (the
    // rows before a page read far off as one sum): the statement stays one the
    // engines read in order through the heads' date index and stop at the first
    // screen. Every row has its head (the journal writes both, the relation
    // cascades), so the join is an inner one and may start from the heads.
    QString sql =
        u"SELECT PrimaNotaRighe.NumReg AS PrimaNotaTestaNumReg, PrimaNotaTesta.DataReg, "
        u"PrimaNotaTesta.Descrizione, PrimaNotaRighe.Anno, PrimaNotaRighe.NumReg, PrimaNotaRighe.Riga, "
        u"PrimaNotaRighe.Mastro, PrimaNotaRighe.Conto, PrimaNotaRighe.Partita, PrimaNotaRighe.CliFor, "
        u"PrimaNotaRighe.CodIVA, PrimaNotaRighe.FlMovFin, PrimaNotaRighe.FlVarRes, PrimaNotaRighe.Tipo, "
        u"PrimaNotaRighe.Titolo, PrimaNotaRighe.Categoria, PrimaNotaRighe.Capitolo, PrimaNotaRighe.Voce, "
        u"PrimaNotaRighe.Segno, PrimaNotaRighe.Importo, PrimaNotaRighe.CodSep, "_s +
        kDare + u" AS Dare, "_s + kAvere + u" AS Avere, COALESCE("_s + kDare +
        u", 0) AS DareOrdine, COALESCE("_s + kAvere + u", 0) AS AvereOrdine, "_s + kImportoSegnato +
        u" AS Segnato FROM PrimaNotaRighe INNER JOIN PrimaNotaTesta ON (PrimaNotaTesta.NumReg = "
        u"PrimaNotaRighe.NumReg AND PrimaNotaTesta.Anno = PrimaNotaRighe.Anno) WHERE 1 = 1"_s;
    QVariantList v;
    // When earlier years are wanted no condition on the year is added at all, and the dates are
    // what limits the rows in time. That is why Anno is part of both the order and the key.
    if (!f.EserciziPrecedenti) {
        sql += u" AND PrimaNotaRighe.Anno = ?"_s;
        v << f.Anno;
    }
    // Partita decides whether an account was chosen: at 0 the ledger is not narrowed, even if
    // Mastro and Conto hold a value.
    if (f.Partita != 0) {
        sql +=
            u" AND PrimaNotaRighe.Mastro = ? AND PrimaNotaRighe.Conto = ? AND PrimaNotaRighe.Partita = ?"_s;
        v << f.Mastro << f.Conto << f.Partita;
    }
    // Combines with the account condition: with both set, the ledger shows that party's rows on
    // that account.
    if (f.CliFor != 0) {
        sql += u" AND PrimaNotaRighe.CliFor = ?"_s;
        v << f.CliFor;
    }
    condizioniDate(f.Dal, f.Al, u"PrimaNotaTesta.DataReg"_s, sql, v);
    // The activity is a condition of cost and revenue accounts only.
    if (f.CodSep != 0 && f.Partita != 0 && (f.Flag == u"C"_s || f.Flag == u"R"_s)) {
        sql += u" AND PrimaNotaRighe.CodSep = ?"_s;
        v << f.CodSep;
    }
    // Year, number and row together identify a journal row, also when several years are listed and
    // the entry numbers start again.
    GridBand b =
        solaLettura(u"PrimaNotaRighe"_s, sql, v, ordineSql(ordine), {u"Anno"_s, u"NumReg"_s, u"Riga"_s});
    // The account is worth a column when a party is chosen without an account, since the rows then
    // come from different accounts. With one account it would repeat the same text on each row.
    const bool conEP = f.CliFor != 0 && f.Partita == 0;
    b.columns = {GridColumn(u"PrimaNotaTestaNumReg"_s, u"N. Reg."_s, 8).position(0),
                 GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().position(1),
                 GridColumn(u"Descrizione"_s, u"Descrizione"_s, 40).position(2)};
    if (conEP)
        b.columns << GridColumn(u"DesPdcEP"_s, u"Piano dei Conti Economico/Patrimoniale"_s, 35).position(3);
    // The positions are fixed, so place 3 simply stays free when the account column is left out.
    // Saldo is not in the select: the grid adds up the hidden Segnato, which must therefore stay
    // both in the select and in this list. Rows of D 100, A 30 and A 20 show 100, 70 and 50.
    b.columns << GridColumn(u"Dare"_s, u"Dare"_s, 15).importo().appearance(u"Dare"_s).position(4)
              << GridColumn(u"Avere"_s, u"Avere"_s, 15).importo().appearance(u"Avere"_s).position(5)
              << GridColumn(u"Saldo"_s, u"Saldo"_s, 15).sommaProgressiva(u"Segnato"_s).position(6)
              << GridColumn(u"CodIVA"_s, u"IVA"_s, 6).position(7)
              << GridColumn(u"FlMovFin"_s, u"Mov.Fin."_s, 8).flag().hide(economica).position(8)
              << GridColumn(u"FlVarRes"_s, u"Var.Res."_s, 8).flag().hide(economica).position(9)
              << GridColumn(u"DesPdcF"_s, u"Piano dei Conti Finanziario"_s, 35).hide(economica).position(10)
              << GridColumn(u"Segnato"_s).importo().hide();
    tuttiSolaLettura(b);
    return b;
}

namespace {

// The columns the cost-centre ledger sorts on, by the grid's column.
const QHash<QString, QStringList>& ordiniCdC() {
    // Here Dare and Avere are sorted as they are, with null on the other side, so the database's
    // own rule decides where the empty cells fall. In the general ledger they count 0 instead.
    static const QHash<QString, QStringList> e{
        {u"numreg"_s, {u"NumReg"_s}},
        {u"descrizione"_s, {u"Descrizione"_s}},
        {u"descdc"_s, {u"CodCdC1"_s, u"CodCdC2"_s, u"CodCdC3"_s}},
        {u"codcdr"_s, {u"CodCdR"_s}},
        {u"codupb"_s, {u"CodUPB"_s}},
        {u"despdcep"_s, {u"Mastro"_s, u"Conto"_s, u"Partita"_s}},
        {u"dare"_s, {u"Dare"_s}},
        {u"avere"_s, {u"Avere"_s}},
    };
    return e;
}

}  // namespace

// Tied to the table used for the ORDER BY below, so what the grid offers and what the statement
// accepts cannot drift apart.
bool OrdinabileCdC(const QString& colonna) {
    return ordiniCdC().contains(colonna.toLower());
}

// The cost-centre ledger of one year, and the band that can be edited. It therefore names the
// table and the writer, and its columns are locked one by one, because a pass that locks the whole
// list would close the cells meant to be changed.
GridBand BandaMovimentiCdC(const FiltroCdC& f, bool modifica, bool conCdR, bool conUPB,
                           const OrdineEP& ordine) {
    // Same expressions as at the top, but on the cost-centre rows, which carry a sign and an
    // amount of their own.
    const QString dare = u"CASE WHEN PrimaNotaCdC.Segno = 'D' THEN PrimaNotaCdC.Importo END"_s;
    const QString avere = u"CASE WHEN PrimaNotaCdC.Segno = 'A' THEN PrimaNotaCdC.Importo END"_s;
    const QString segnato =
        u"CASE WHEN PrimaNotaCdC.Segno = 'D' THEN COALESCE(PrimaNotaCdC.Importo, 0) "
        u"WHEN PrimaNotaCdC.Segno = 'A' THEN -COALESCE(PrimaNotaCdC.Importo, 0) ELSE 0 END"_s;
    // The balance is summed by the grid in the order shown, page by page: the
    // statement stays one the engines read in order and stop at the first screen.
    QString sql =
        u"SELECT PrimaNotaCdC.Anno, PrimaNotaCdC.NumReg, PrimaNotaCdC.Riga, PrimaNotaCdC.Mastro, "
        u"PrimaNotaCdC.Conto, PrimaNotaCdC.Partita, PrimaNotaCdC.CodCdR, PrimaNotaCdC.CodUPB, "
        u"PrimaNotaCdC.Segno, PrimaNotaCdC.CodCdC1, PrimaNotaCdC.CodCdC2, PrimaNotaCdC.CodCdC3, "
        u"PrimaNotaCdC.Importo, PrimaNotaTesta.Descrizione, "_s +
        dare + u" AS Dare, "_s + avere + u" AS Avere, "_s + segnato +
        u" AS Segnato "
        u"FROM PrimaNotaCdC LEFT JOIN PrimaNotaTesta ON (PrimaNotaTesta.NumReg = PrimaNotaCdC.NumReg AND "
        u"PrimaNotaTesta.Anno = PrimaNotaCdC.Anno) WHERE PrimaNotaCdC.Anno = ? AND PrimaNotaCdC.CodCdC1 = ?"_s;
    // The first level is always compared; the lower two are compared when they are not 0. Levels
    // 5, 0, 0 give the whole of centre 5, while 5, 2, 0 give its branch 2.
    QVariantList v{f.Anno, f.Livello1};
    if (f.Livello2 != 0) {
        sql += u" AND PrimaNotaCdC.CodCdC2 = ?"_s;
        v << f.Livello2;
    }
    if (f.Livello3 != 0) {
        sql += u" AND PrimaNotaCdC.CodCdC3 = ?"_s;
        v << f.Livello3;
    }
    if (f.CodCdR != 0) {
        sql += u" AND PrimaNotaCdC.CodCdR = ?"_s;
        v << f.CodCdR;
    }
    if (f.CodUPB != 0) {
        sql += u" AND PrimaNotaCdC.CodUPB = ?"_s;
        v << f.CodUPB;
    }
    GridBand b;
    b.key = u"PrimaNotaCdC"_s;
    b.select = sql;
    b.binds = v;
    QStringList termini;
    // An unknown or empty column adds no term, which leaves the order by number and row. Sorting
    // on DesCdC gives three terms, one for each level, so the centres come in order of code and
    // not of description.
    for (const QString& t : ordiniCdC().value(ordine.colonna.toLower()))
        termini << t + (ordine.discendente ? u" DESC"_s : QString());
    // These two make the order complete, so each row has one fixed place as the pages are read.
    // The year is not needed, because the statement is bound to a single one.
    termini << u"NumReg"_s << u"Riga"_s;
    b.orderBy = termini.join(u", "_s);
    b.table = u"PrimaNotaCdC"_s;
    // Changes made in the grid go through the writer supplied by claPN, on the row found by the
    // key columns below.
    b.writer = claPN::ScrittoreGriglia();
    b.keyColumns = {u"Anno"_s, u"NumReg"_s, u"Riga"_s};
    // Rows can be changed, when `modifica` allows it, but not added or deleted: the amounts and
    // accounts shown belong to the entry.
    b.allowAdd = b.allowDelete = false;
    b.allowUpdate = modifica;
    b.optimistic = true;
    // Just the centre, the responsibility centre and the budget unit follow `modifica`; the other
    // columns are read-only in either case. The balance again relies on the hidden Segnato.
    b.columns = {
        GridColumn(u"NumReg"_s, u"N. Reg."_s, 10).alignment(Qt::AlignCenter).readOnly().position(0),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 50).readOnly().position(1),
        GridColumn(u"DesCdC"_s, u"Centro di Costo"_s, 30).button().readOnly(!modifica).position(2),
        GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, 30)
            .valueList(u"TabCdR"_s)
            .readOnly(!modifica)
            .hide(!conCdR)
            .position(3),
        GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, 30)
            .valueList(u"TabUPB"_s)
            .readOnly(!modifica)
            .hide(!conUPB)
            .position(4),
        GridColumn(u"DesPdcEP"_s, u"Piano dei Conti Economico/Patrimoniale"_s, 50).readOnly().position(5),
        GridColumn(u"Dare"_s, u"Dare"_s, 15).importo().appearance(u"Dare"_s).readOnly().position(6),
        GridColumn(u"Avere"_s, u"Avere"_s, 15).importo().appearance(u"Avere"_s).readOnly().position(7),
        GridColumn(u"Saldo"_s, u"Saldo"_s, 15).sommaProgressiva(u"Segnato"_s).readOnly().position(8),
        GridColumn(u"Segnato"_s).importo().readOnly().hide()};
    return b;
}

// Tells a band of payment orders from one of collection orders by its number; the builder of the
// order bands takes table, caption and look from the answer.
bool BandaDiMandati(int banda) {
    return banda == BandaMandatiPN || banda == BandaMandatiPN2 || banda == BandaMandatiPN3;
}

namespace {

// An order band of the liquidations grid: the order rows of the party of the
// current year (dates on the order), on the commitment or the assessment row
// itself, or on a residue carried from it (`residuo`: with the residue's
// document and its account).
GridBand bandaOrdiniLiquidazione(const FiltroLiquidazioni& f, int banda, bool conProgressivo) {
    // Three independent choices describe the six bands: payment or collection order, commitment or
    // assessment, and the document itself or its residue. The kind of order does not imply the
    // document: BandaReversaliPN3 lists collections on a commitment, BandaMandatiPN3 payments on
    // an assessment.
    const bool mandati = BandaDiMandati(banda);
    const bool impegno = banda == BandaMandatiPN || banda == BandaMandatiPN2 || banda == BandaReversaliPN3;
    const bool residuo = banda == BandaMandatiPN2 || banda == BandaReversaliPN2;
    const QString T = mandati ? u"Mandati"_s : u"Reversali"_s;
    const QString R = T + u"Righe"_s;
    const QString D = impegno ? u"Impegni"_s : u"Accertamenti"_s;
    const QString DR = D + u"Righe"_s;
    const QString doc = impegno ? u"Impegno"_s : u"Accertamento"_s;
    const QString suf = impegno ? u"I"_s : u"A"_s;
    QString sql = u"SELECT "_s + T + u".DataReg, "_s + T + u".Descrizione, "_s;
    // Each column is followed by ", ", including the last, so one separator too many is left at
    // the end.
    for (const char* c : {"Progressivo", "Anno", "NumReg", "Serie", "Impegno", "AnnoI", "ProgressivoI",
                          "Accertamento", "AnnoA", "ProgressivoA", "AnnoPN", "NumRegPN", "Importo"})
        sql += R + u"."_s + QString::fromLatin1(c) + u", "_s;
    // These columns are selected because the link to the parent row is made on them.
    if (residuo) {
        sql += D + u".NumRegRes, "_s + DR + u".Tipo, "_s + DR + u".Titolo, "_s + DR + u".Categoria, "_s + DR +
               u".Capitolo, "_s + DR + u".Voce, "_s;
    }
    // Removes the last separator, whether it comes from the loop or from the residue's columns. It
    // must stay after both and before FROM.
    sql.chop(2);
    sql += u" FROM "_s + T + u" INNER JOIN "_s + R + u" ON ("_s + T + u".NumReg = "_s + R +
           u".NumReg AND "_s + T + u".Serie = "_s + R + u".Serie AND "_s + T + u".Anno = "_s + R +
           u".Anno)"_s;
    // From the order row to the row of the document it was issued on, then to that document's
    // head, which holds NumRegRes. The joins are inner because a row without these values could
    // not be linked to a liquidation.
    if (residuo) {
        sql += u" INNER JOIN "_s + DR + u" ON ("_s + DR + u".Progressivo = "_s + R + u".Progressivo"_s + suf +
               u" AND "_s + DR + u".NumReg = "_s + R + u"."_s + doc + u" AND "_s + DR + u".Anno = "_s + R +
               u".Anno"_s + suf + u") INNER JOIN "_s + D + u" ON ("_s + D + u".NumReg = "_s + DR +
               u".NumReg AND "_s + D + u".Anno = "_s + DR + u".Anno)"_s;
    }
    // The year is that of the order and not of the liquidation, so an earlier year's liquidation
    // still finds the orders issued on it this year.
    sql += u" WHERE "_s + T + u".CliFor = ? AND "_s + T + u".Anno = ?"_s;
    QVariantList v{f.CliFor, f.Anno};
    // The same two dates filter the parent band on the entry's date and this one on the order's
    // date, so a liquidation may be listed without the orders that fall outside the period.
    condizioniDate(f.Dal, f.Al, T + u".DataReg"_s, sql, v);

    static const char* const kChiavi[] = {
        "", "MandatiPN", "MandatiPN2", "ReversaliPN3", "ReversaliPN", "ReversaliPN2", "MandatiPN3"};
    // The key is picked with the band's number as index, so the list above must follow the order
    // of the band constants. Position 0 is not an order band and is left blank.
    GridBand b = solaLettura(QString::fromLatin1(kChiavi[banda]), sql, v,
                             u"DataReg, Serie, NumReg, Progressivo"_s, {u"Progressivo"_s});
    b.parent = BandaFin;
    // Parent and child keys are paired by position, so the two lists must have the same length and
    // order. On a residue the parent's document number is matched with NumRegRes: if commitment 40
    // was carried over as commitment 7, an order on 7 shows under the liquidation that holds 40.
    // The account is compared as well, because the row's own Progressivo is not part of this link.
    if (residuo) {
        b.parentKeys = {doc,
                        u"Tipo"_s + suf,
                        u"Titolo"_s + suf,
                        u"Categoria"_s + suf,
                        u"Capitolo"_s + suf,
                        u"Voce"_s + suf,
                        u"Anno"_s,
                        u"NumReg"_s};
        b.childKeys = {u"NumRegRes"_s, u"Tipo"_s, u"Titolo"_s, u"Categoria"_s,
                       u"Capitolo"_s,  u"Voce"_s, u"AnnoPN"_s, u"NumRegPN"_s};
    } else {
        // An order issued on the document itself is linked by number, year and Progressivo of the
        // document's row. AnnoPN and NumRegPN then tie it to the entry that made the liquidation,
        // as other entries may use the same row.
        b.parentKeys = {doc, u"Anno"_s + suf, u"Progressivo"_s + suf, u"Anno"_s, u"NumReg"_s};
        b.childKeys = {doc, u"Anno"_s + suf, u"Progressivo"_s + suf, u"AnnoPN"_s, u"NumRegPN"_s};
    }
    // The look follows the kind of order and not the document: payments use Avere and collections
    // Dare, also in the two bands where an order stands on the opposite kind of document.
    b.columns = {GridColumn(u"Serie"_s, u"Serie"_s, 15)
                     .valueList(u"TabSerie"_s)
                     .alignment(Qt::AlignCenter)
                     .position(0),
                 GridColumn(u"NumReg"_s, mandati ? u"Mandato"_s : u"Reversale"_s, 15)
                     .alignment(Qt::AlignCenter)
                     .position(1),
                 GridColumn(u"Progressivo"_s, u"Progr."_s, 10)
                     .alignment(Qt::AlignCenter)
                     .hide(!conProgressivo)
                     .position(2),
                 GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().alignment(Qt::AlignCenter).position(2),
                 GridColumn(u"Descrizione"_s, u"Descrizione"_s, 60).position(3),
                 GridColumn(u"Importo"_s, u"Importo"_s, 15)
                     .importo()
                     .appearance(mandati ? u"Avere"_s : u"Dare"_s)
                     .position(4)};
    tuttiSolaLettura(b);
    return b;
}

}  // namespace

// Returns the liquidations of a party first, then the six bands of orders. The child bands name
// their parent by number, so the order of the list must match the band constants.
QVector<GridBand> BandeLiquidazioni(const FiltroLiquidazioni& f, bool conProgressivo, bool conCdR,
                                    bool conUPB) {
    // A liquidation of 2023 for 100, with 60 settled, is still listed in 2024. One with 100
    // settled is listed if an order of 2024 settled it through the residue, and left out
    // otherwise. The document rows are joined by outer joins, as a liquidation may have just one
    // of the two.
    QString sql =
        u"SELECT PrimaNotaTesta.DataReg, PrimaNotaTesta.Descrizione, PrimaNotaFin.Anno, PrimaNotaFin.NumReg, "
        u"PrimaNotaFin.Riga, PrimaNotaFin.Mandato, PrimaNotaFin.Reversale, PrimaNotaFin.Impegno, "
        u"PrimaNotaFin.Accertamento, PrimaNotaFin.Importo, PrimaNotaFin.NumDoc, PrimaNotaFin.CliFor, "
        u"PrimaNotaFin.Mastro, PrimaNotaFin.Conto, PrimaNotaFin.Partita, PrimaNotaFin.CodCdR, "
        u"PrimaNotaFin.CodUPB, PrimaNotaFin.AnnoI, PrimaNotaFin.ProgressivoI, PrimaNotaFin.AnnoA, "
        u"PrimaNotaFin.ProgressivoA, PrimaNotaFin.AnnoM, PrimaNotaFin.SerieM, PrimaNotaFin.AnnoR, "
        u"PrimaNotaFin.SerieR, PrimaNotaFin.ImportoSaldato, PrimaNotaFin.CodFO, PrimaNotaFin.FlRegFat, "
        u"ImpegniRighe.Tipo AS TipoI, ImpegniRighe.Titolo AS TitoloI, ImpegniRighe.Categoria AS CategoriaI, "
        u"ImpegniRighe.Capitolo AS CapitoloI, ImpegniRighe.Voce AS VoceI, AccertamentiRighe.Tipo AS TipoA, "
        u"AccertamentiRighe.Titolo AS TitoloA, AccertamentiRighe.Categoria AS CategoriaA, "
        u"AccertamentiRighe.Capitolo AS CapitoloA, AccertamentiRighe.Voce AS VoceA "
        u"FROM PrimaNotaFin INNER JOIN PrimaNotaTesta ON (PrimaNotaTesta.NumReg = PrimaNotaFin.NumReg AND "
        u"PrimaNotaTesta.Anno = PrimaNotaFin.Anno) "
        u"LEFT JOIN ImpegniRighe ON (ImpegniRighe.Progressivo = PrimaNotaFin.ProgressivoI AND "
        u"ImpegniRighe.NumReg = PrimaNotaFin.Impegno AND ImpegniRighe.Anno = PrimaNotaFin.AnnoI) "
        u"LEFT JOIN AccertamentiRighe ON (AccertamentiRighe.Progressivo = PrimaNotaFin.ProgressivoA AND "
        u"AccertamentiRighe.NumReg = PrimaNotaFin.Accertamento AND AccertamentiRighe.Anno = "
        u"PrimaNotaFin.AnnoA) "
        // A row of the year; of an earlier year, one still open (nothing settled
        // counts as 0) or settled by an order of the year on the residue carried
        // from its commitment or assessment.
        u"WHERE PrimaNotaFin.CliFor = ? AND (PrimaNotaFin.Impegno IS NOT NULL OR PrimaNotaFin.Accertamento "
        u"IS "
        u"NOT NULL) AND (PrimaNotaTesta.Anno = ? OR (PrimaNotaTesta.Anno < ? AND "
        u"(COALESCE(PrimaNotaFin.Importo, "
        u"0) <> COALESCE(PrimaNotaFin.ImportoSaldato, 0) "
        u"OR EXISTS (SELECT 1 FROM MandatiRighe INNER JOIN Impegni ON (MandatiRighe.Impegno = Impegni.NumReg "
        u"AND "
        u"MandatiRighe.AnnoI = Impegni.Anno) WHERE MandatiRighe.Anno = ? AND MandatiRighe.AnnoPN = "
        u"PrimaNotaFin.Anno AND MandatiRighe.NumRegPN = PrimaNotaFin.NumReg AND Impegni.NumRegRes = "
        u"ImpegniRighe.NumReg) "
        u"OR EXISTS (SELECT 1 FROM ReversaliRighe INNER JOIN Accertamenti ON (ReversaliRighe.Accertamento = "
        u"Accertamenti.NumReg AND ReversaliRighe.AnnoA = Accertamenti.Anno) WHERE ReversaliRighe.Anno = ? "
        u"AND "
        u"ReversaliRighe.AnnoPN = PrimaNotaFin.Anno AND ReversaliRighe.NumRegPN = PrimaNotaFin.NumReg AND "
        u"Accertamenti.NumRegRes = AccertamentiRighe.NumReg))))"_s;
    // One value for each question mark, in the order of the text: the party, the entry's year, the
    // limit for earlier years, then the year of the payment orders and that of the collection
    // orders inside the two EXISTS.
    QVariantList v{f.CliFor, f.Anno, f.Anno, f.Anno, f.Anno};
    // An empty type means that no account was chosen. Otherwise U compares the commitment's row
    // and another type the assessment's row, so liquidations without a document on that side drop
    // out.
    if (!f.Tipo.isEmpty()) {
        // The item is always compared: 0 for a chapter.
        const QString t = f.Tipo == u"U"_s ? u"ImpegniRighe"_s : u"AccertamentiRighe"_s;
        sql += u" AND "_s + t + u".Tipo = ? AND "_s + t + u".Titolo = ? AND "_s + t +
               u".Categoria = ? AND "_s + t + u".Capitolo = ? AND "_s + t + u".Voce = ?"_s;
        v << f.Tipo << f.Titolo << f.Categoria << f.Capitolo << f.Voce;
    }
    condizioniDate(f.Dal, f.Al, u"PrimaNotaTesta.DataReg"_s, sql, v);

    // Years are mixed in this list, so Anno is needed in the key, and it also settles the order
    // between entries that share date and number.
    GridBand b = solaLettura(u"PrimaNotaFin"_s, sql, v, u"DataReg, NumReg, Anno, Riga"_s,
                             {u"Anno"_s, u"NumReg"_s, u"Riga"_s});
    b.childrenByPage = true;
    // DaSaldare is not in the select, so its value has to be supplied when the rows are shown. The
    // account column is hidden once an account has been chosen, because the rows would then repeat
    // it.
    b.columns = {
        GridColumn(u"NumReg"_s, u"N. Reg."_s, 8).alignment(Qt::AlignCenter).position(0),
        GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().position(1),
        GridColumn(u"NumDoc"_s, u"N. Liq."_s, 8).alignment(Qt::AlignCenter).position(2),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 60).position(3),
        GridColumn(u"Importo"_s, u"Liquidato"_s, 15).importo().position(4),
        GridColumn(u"ImportoSaldato"_s, u"Saldato"_s, 15).importo().position(5),
        GridColumn(u"DaSaldare"_s, u"Da Saldare"_s, 15).importo().position(6),
        GridColumn(u"Impegno"_s, u"Impegno"_s, 15).alignment(Qt::AlignCenter).position(7),
        GridColumn(u"Accertamento"_s, u"Accertamento"_s, 15).alignment(Qt::AlignCenter).position(8),
        GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, 30)
            .valueList(u"TabUPB"_s)
            .hide(!conUPB)
            .position(9),
        GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, 30)
            .valueList(u"TabCdR"_s)
            .hide(!conCdR)
            .position(10),
        GridColumn(u"DesPdcF"_s, u"Piano dei Conti Finanziario"_s, 35).hide(!f.Tipo.isEmpty()).position(11)};
    tuttiSolaLettura(b);
    QVector<GridBand> bande{b};
    // Runs through the constants as numbers, so the order bands must stay consecutive, from
    // BandaMandatiPN to BandaMandatiPN3.
    for (int banda = BandaMandatiPN; banda <= BandaMandatiPN3; ++banda)
        bande << bandaOrdiniLiquidazione(f, banda, conProgressivo);
    return bande;
}

// One line for each commitment row on the chapter, with date, description and party taken from the
// commitment's head. A commitment with three rows on the chapter gives three lines.
GridBand BandaImpegni(const FiltroCapitolo& f) {
    QString sql =
        u"SELECT ImpegniRighe.Anno, ImpegniRighe.NumReg, ImpegniRighe.Progressivo, Impegni.NumReg AS "
        u"NumRegImp, "
        u"Impegni.DataReg, Impegni.Descrizione AS DescrizioneImp, Impegni.CliFor, ImpegniRighe.DataImp, "
        u"Impegni.FlResiduo, Impegni.FlChiuso AS Chiuso, ImpegniRighe.Impegnato FROM ImpegniRighe "
        u"LEFT JOIN Impegni ON (Impegni.NumReg = ImpegniRighe.NumReg AND Impegni.Anno = ImpegniRighe.Anno) "
        u"WHERE ImpegniRighe.Anno = ?"_s;
    QVariantList v{f.Anno};
    condizioniConto(f, u"ImpegniRighe"_s, sql, v);
    // The centre and the unit are read from the commitment's row and not from its head, so
    // different rows of one commitment can be told apart.
    if (f.CodCdR != 0) {
        sql += u" AND ImpegniRighe.CodCdR = ?"_s;
        v << f.CodCdR;
    }
    if (f.CodUPB != 0) {
        sql += u" AND ImpegniRighe.CodUPB = ?"_s;
        v << f.CodUPB;
    }
    // The period is checked on the head's registration date, while the list is ordered by the
    // row's own DataImp. A line may thus show a DataImp outside the chosen period.
    condizioniDate(f.Dal, f.Al, u"Impegni.DataReg"_s, sql, v);
    GridBand b = solaLettura(u"Impegni"_s, sql, v, u"DataImp, NumReg, Progressivo"_s,
                             {u"Anno"_s, u"NumReg"_s, u"Progressivo"_s});
    b.columns = {GridColumn(u"NumRegImp"_s, u"N. Reg."_s, 8).position(0),
                 GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().position(1),
                 GridColumn(u"DescrizioneImp"_s, u"Descrizione"_s, 50).position(2),
                 GridColumn(u"CliFor"_s, u"Anagrafica"_s, 50).valueList(u"CliFor"_s).position(3),
                 GridColumn(u"DataImp"_s, u"Data Imp."_s, 10).data().position(4),
                 GridColumn(u"FlResiduo"_s, u"Residuo"_s, 10).flag().position(5),
                 GridColumn(u"Chiuso"_s, u"Chiuso"_s, 10).flag().position(6),
                 GridColumn(u"Impegnato"_s, u"Impegnato"_s, 15).importo().appearance(u"Avere"_s).position(7)};
    tuttiSolaLettura(b);
    return b;
}

// The counterpart for assessments, with the look Dare instead of Avere. It is a separate statement
// because the rows have a description of their own, shown beside that of the head.
GridBand BandaAccertamenti(const FiltroCapitolo& f) {
    // Head and row both have a Descrizione, so the head's is renamed DescrizioneAcc; with the same
    // name for both the grid could not tell them apart.
    QString sql =
        u"SELECT AccertamentiRighe.Anno, AccertamentiRighe.NumReg, AccertamentiRighe.Progressivo, "
        u"Accertamenti.NumReg AS NumRegAcc, Accertamenti.DataReg, Accertamenti.Descrizione AS "
        u"DescrizioneAcc, "
        u"Accertamenti.CliFor, Accertamenti.FlResiduo, Accertamenti.FlChiuso AS Chiuso, "
        u"AccertamentiRighe.DataAcc, "
        u"AccertamentiRighe.Descrizione, AccertamentiRighe.Accertato FROM AccertamentiRighe "
        u"LEFT JOIN Accertamenti ON (Accertamenti.NumReg = AccertamentiRighe.NumReg AND Accertamenti.Anno = "
        u"AccertamentiRighe.Anno) WHERE AccertamentiRighe.Anno = ?"_s;
    QVariantList v{f.Anno};
    condizioniConto(f, u"AccertamentiRighe"_s, sql, v);
    if (f.CodCdR != 0) {
        sql += u" AND AccertamentiRighe.CodCdR = ?"_s;
        v << f.CodCdR;
    }
    if (f.CodUPB != 0) {
        sql += u" AND AccertamentiRighe.CodUPB = ?"_s;
        v << f.CodUPB;
    }
    condizioniDate(f.Dal, f.Al, u"Accertamenti.DataReg"_s, sql, v);
    // Ordered by the row's DataAcc, then by number and Progressivo, so rows of the same day keep a
    // fixed place.
    GridBand b = solaLettura(u"Accertamenti"_s, sql, v, u"DataAcc, NumReg, Progressivo"_s,
                             {u"Anno"_s, u"NumReg"_s, u"Progressivo"_s});
    b.columns = {GridColumn(u"NumRegAcc"_s, u"N. Reg."_s, 8).position(0),
                 GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().position(1),
                 GridColumn(u"DescrizioneAcc"_s, u"Descrizione"_s, 50).position(2),
                 GridColumn(u"CliFor"_s, u"Anagrafica"_s, 50).valueList(u"CliFor"_s).position(3),
                 GridColumn(u"FlResiduo"_s, u"Residuo"_s, 10).flag().position(4),
                 GridColumn(u"Chiuso"_s, u"Chiuso"_s, 10).flag().position(5),
                 GridColumn(u"DataAcc"_s, u"Data Acc."_s, 10).data().position(6),
                 GridColumn(u"Descrizione"_s, u"Descrizione"_s, 50).position(7),
                 GridColumn(u"Accertato"_s, u"Accertato"_s, 15).importo().appearance(u"Dare"_s).position(8)};
    tuttiSolaLettura(b);
    return b;
}

// The flag selects the payment orders in the shared builder; the function below passes false for
// the collection orders.
GridBand BandaMandati(const FiltroCapitolo& f) {
    return bandaOrdini(f, true);
}

GridBand BandaReversali(const FiltroCapitolo& f) {
    return bandaOrdini(f, false);
}

// The journal rows on a chapter, with a balance worked out by the database. The order is fixed and
// no sorting is offered, because Saldo makes sense just in the order in which it was summed.
GridBand BandaPrimaNota(const FiltroCapitolo& f) {
    // The sum adds the signed amounts from the first row to the current one: D 100, A 30 and D 10
    // give 100, 70 and 80. The frame is by rows, so each line gets its own balance. The cast
    // brings the total to one integer type, as databases may widen the result of SUM.
    QString sql =
        u"SELECT PrimaNotaRighe.NumReg AS PrimaNotaTestaNumReg, PrimaNotaTesta.DataReg, "
        u"PrimaNotaTesta.Descrizione, PrimaNotaRighe.Anno, PrimaNotaRighe.NumReg, PrimaNotaRighe.Riga, "
        u"PrimaNotaRighe.Mastro, PrimaNotaRighe.Conto, PrimaNotaRighe.Partita, PrimaNotaRighe.CodIVA, "
        u"PrimaNotaRighe.FlMovFin, PrimaNotaRighe.FlVarRes, PrimaNotaRighe.Segno, PrimaNotaRighe.Importo, "_s +
        kDare + u" AS Dare, "_s + kAvere + u" AS Avere, CAST(SUM("_s + kImportoSegnato +
        u") OVER (ORDER BY PrimaNotaTesta.DataReg, PrimaNotaRighe.NumReg, PrimaNotaRighe.Riga ROWS BETWEEN "
        u"UNBOUNDED PRECEDING AND CURRENT ROW) AS BIGINT) AS Saldo, ROW_NUMBER() OVER (ORDER BY "
        u"PrimaNotaTesta.DataReg, PrimaNotaRighe.NumReg, PrimaNotaRighe.Riga) AS Ordine FROM PrimaNotaRighe "
        u"LEFT JOIN PrimaNotaTesta ON (PrimaNotaTesta.NumReg = PrimaNotaRighe.NumReg AND PrimaNotaTesta.Anno "
        u"= "
        u"PrimaNotaRighe.Anno) WHERE PrimaNotaRighe.Anno = ?"_s;
    QVariantList v{f.Anno};
    condizioniConto(f, u"PrimaNotaRighe"_s, sql, v);
    // Conditions are applied before window functions, so the balance starts from the first row
    // within the period. With a first date of 1 March the amounts of January and February are not
    // carried into it.
    condizioniDate(f.Dal, f.Al, u"PrimaNotaTesta.DataReg"_s, sql, v);
    // Ordine numbers the rows in the same sequence that the sum uses, and serves both as sort and
    // as key. If one of the two window orders is changed, the other must follow, or the balance
    // would no longer read from top to bottom.
    GridBand b = solaLettura(u"PrimaNota"_s, sql, v, u"Ordine"_s, {u"Ordine"_s});
    b.columns = {GridColumn(u"PrimaNotaTestaNumReg"_s, u"N. Reg."_s, 8).position(0),
                 GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().position(1),
                 GridColumn(u"Descrizione"_s, u"Descrizione"_s, 40).position(2),
                 GridColumn(u"Dare"_s, u"Dare"_s, 15).importo().appearance(u"Dare"_s).position(3),
                 GridColumn(u"Avere"_s, u"Avere"_s, 15).importo().appearance(u"Avere"_s).position(4),
                 GridColumn(u"Saldo"_s, u"Saldo"_s, 15).importo().position(5),
                 GridColumn(u"FlMovFin"_s, u"Mov.Fin."_s, 8).flag().position(6),
                 GridColumn(u"FlVarRes"_s, u"Var.Res."_s, 8).flag().position(7),
                 GridColumn(u"DesPdcEP"_s, u"Piano dei Conti Economico/Patrimoniale"_s, 35).position(8),
                 GridColumn(u"CodIVA"_s, u"IVA"_s, 6).position(9)};
    tuttiSolaLettura(b);
    return b;
}

// The residues are already worked out in the object passed in, so this band is filled from memory
// and has no statement. There is one line for each entry of rstResidui, in the order found there.
GridBand BandaResidui(const claGestFin& g, const QString& Tipo) {
    // The names, the values pushed for each row and the captions below are matched by position, so
    // a new column has to be added at the same place in the three lists.
    const QStringList nomi{u"Anno"_s,
                           u"ResiduiIniziale"_s,
                           u"ResiduiVariazione"_s,
                           u"ResiduiTotale"_s,
                           u"ResiduiOrdinatoRiscosso"_s,
                           u"ResiduiPagatoVersato"_s,
                           u"ResiduiDaOrdinareRiscuotere"_s,
                           u"ResiduiDaPagareVersare"_s};
    QVector<QVariantList> righe;
    for (const RigaResidui& r : g.rstResidui)
        righe.push_back({r.Anno, QVariant(r.ResiduiIniziale), QVariant(r.ResiduiVariazione),
                         QVariant(r.ResiduiTotale), QVariant(r.ResiduiOrdinatoRiscosso),
                         QVariant(r.ResiduiPagatoVersato), QVariant(r.ResiduiDaOrdinareRiscuotere),
                         QVariant(r.ResiduiDaPagareVersare)});
    GridBand b = GridBand::inMemory(u"Residui"_s, nomi, righe);
    b.allowAdd = b.allowDelete = b.allowUpdate = false;
    // Type E takes the look Dare and another type takes Avere, the same for the seven amount
    // columns.
    const QString aspetto = Tipo == u"E"_s ? u"Dare"_s : u"Avere"_s;
    const QStringList didascalie{u"Iniziali"_s,          u"Variazioni"_s,     u"Totali"_s,
                                 u"Ordinato Riscosso"_s, u"Pagato/Versato"_s, u"Da Ordinare Riscuotere"_s,
                                 u"Da Pagare Versare"_s};
    b.columns = {GridColumn(u"Anno"_s, u"Anno"_s, 10).appearance(u"Grassetto"_s)};
    // Starts from 1 because the year has a column of its own without an amount format. The
    // captions leave the year out, hence the index lower by one: name 1, ResiduiIniziale, takes
    // caption 0, Iniziali.
    for (int i = 1; i < nomi.size(); ++i)
        b.columns << GridColumn(nomi[i], didascalie[i - 1], 15).importo().appearance(aspetto);
    tuttiSolaLettura(b);
    return b;
}

// The budget changes of a chapter. The columns of budget units and responsibility centres are
// hidden when not in use, yet a code in the filter narrows the rows in either case.
GridBand BandaVariazioni(const FiltroCapitolo& f, bool mostraUPB, bool mostraCdR) {
    QString sql =
        u"SELECT Progressivo, Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, DataReg, "
        u"Descrizione, "
        u"Importo, ImpCassa FROM PrevFinGestVar WHERE Anno = ?"_s;
    QVariantList v{f.Anno};
    // The statement reads one table without aliases, so the empty name leaves the columns without
    // a prefix.
    condizioniConto(f, {}, sql, v);
    if (f.CodCdR != 0) {
        sql += u" AND CodCdR = ?"_s;
        v << f.CodCdR;
    }
    if (f.CodUPB != 0) {
        sql += u" AND CodUPB = ?"_s;
        v << f.CodUPB;
    }
    condizioniDate(f.Dal, f.Al, u"DataReg"_s, sql, v);
    GridBand b = solaLettura(u"Variazioni"_s, sql, v, u"DataReg, Progressivo"_s, {u"Progressivo"_s});
    // Here U is the type tested and the others fall to Dare, while in the residues band E is
    // tested and the others fall to Avere. For U and E the two give the same result.
    const QString aspetto = f.Tipo == u"U"_s ? u"Avere"_s : u"Dare"_s;
    // No positions are given, unlike in the bands above, so the order of this list is what sets
    // the order of the columns.
    b.columns = {
        GridColumn(u"DesPdcF"_s, u"Piano dei Conti Finanziario"_s, 50),
        GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, 30).valueList(u"TabUPB"_s).hide(!mostraUPB),
        GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, 30).valueList(u"TabCdR"_s).hide(!mostraCdR),
        GridColumn(u"DataReg"_s, u"Data Var."_s, 10).data(),
        GridColumn(u"Importo"_s, u"Variazione"_s, 15).importo().appearance(aspetto),
        GridColumn(u"ImpCassa"_s, u"Var. Cassa"_s, 15).importo().appearance(aspetto)};
    tuttiSolaLettura(b);
    return b;
}

// Adds up the figures that the chapter object already holds; it neither reads the database nor
// changes the object.
SommeCapitolo Somme(const claGestFin& g) {
    SommeCapitolo s;
    s.CassaDiff = g.PrevisioneCassa - g.CassaPagatoVersato;
    s.ImpAccDaPagRis = g.ResiduoLiquidato + g.ResiduoOrdinato + g.ResiduoRegistrato + g.ResiduoRiscosso;
    s.ResDaPagRis = g.ResiduiDaOrdinareRiscuotere + g.ResiduiDaPagareVersare;
    // Equal to the two sums above plus the two Perfezionato amounts: with 30 and 20 above and 50
    // perfected, the result is 100. An amount added to one of those sums has to be added here too,
    // or the totals would stop agreeing.
    s.ResiduiFinali = g.ResiduoImpegnatoPerfezionato + g.ResiduoAccertatoPerfezionato + g.ResiduoLiquidato +
                      g.ResiduoOrdinato + g.ResiduoRegistrato + g.ResiduoRiscosso +
                      g.ResiduiDaOrdinareRiscuotere + g.ResiduiDaPagareVersare;
    return s;
}

}  // namespace Partitari
