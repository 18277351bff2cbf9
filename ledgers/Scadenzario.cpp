/*
 * Builds the SQL text, bound values and grid bands of two listings, open items and documents to be
 * paid, and the statement that totals each. A filter becomes a Statement whose conditions and
 * values grow side by side; the band functions add columns, order and keys to it, and the total
 * functions wrap it as a derived table. Open items share one select for both uses, while payments
 * have an ungrouped form for the grid and a grouped one for the total, fed by the same conditions.
 * Child bands point at their parent by position, so the main band must come first in the returned
 * vector.
 */
#include "ledgers/Scadenzario.h"

#include "journal/claPN.h"

using namespace Qt::StringLiterals;

namespace Scadenzario {

namespace {

// Appends the bounds to a text that already holds a condition, since both begin with AND.
// `colonna` enters the SQL as text, so it must remain a name written in the code, never a value
// the user typed. Once either bound is set, a row whose date is null drops out.
void date(const Filtro& f, const QString& colonna, QString& sql, QVariantList& v) {
    if (f.Dal.isValid()) {
        sql += u" AND "_s + colonna + u" >= ?"_s;
        v << f.Dal;
    }
    if (f.Al.isValid()) {
        // The whole last day.
        sql += u" AND "_s + colonna + u" < ?"_s;
        // With Al on 31 March the value bound is 1 April, excluded, so a row stored at 15:30 on
        // the 31st still passes.
        v << f.Al.addDays(1);
    }
}

Statement selectScadenzario(const Filtro& f) {
    Statement s;
    // AnnoScad and NumRegScad repeat the entry's key under the names that `figlia` relates the
    // child bands by. The left join keeps a due date that has no head, though a bound on DataReg
    // then removes it. The condition 1 = 1 lets every later one start with AND.
    s.sql =
        u"SELECT PrimaNotaScad.NumReg AS NumRegScad, PrimaNotaScad.Anno AS AnnoScad, PrimaNotaScad.CliFor AS "
        u"CliForScad, PrimaNotaScad.Riga, PrimaNotaScad.Anno, PrimaNotaScad.NumReg, PrimaNotaScad.CliFor, "
        u"PrimaNotaScad.Partita, PrimaNotaScad.DataSca, PrimaNotaScad.Importo, PrimaNotaScad.Segno, "
        u"PrimaNotaScad.FlChiuso, PrimaNotaScad.CodChiuso, PrimaNotaScad.CodPag, PrimaNotaTesta.DataReg, "
        u"PrimaNotaTesta.NumDoc, PrimaNotaTesta.DataDoc, PrimaNotaTesta.NumProt, PrimaNotaTesta.DataProt, "
        u"PrimaNotaTesta.TotDoc FROM PrimaNotaScad LEFT JOIN PrimaNotaTesta ON (PrimaNotaTesta.NumReg = "
        u"PrimaNotaScad.NumReg AND PrimaNotaTesta.Anno = PrimaNotaScad.Anno) WHERE 1 = 1"_s;
    if (f.CliFor != 0) {
        s.sql += u" AND PrimaNotaScad.CliFor = ?"_s;
        s.valori << f.CliFor;
    }
    // Placeholders are matched by position, so values are appended in the order their conditions
    // enter the text: party, dates, item. A block that is moved must take its value along.
    date(f, f.DataScadenza ? u"PrimaNotaScad.DataSca"_s : u"PrimaNotaTesta.DataReg"_s, s.sql, s.valori);
    if (f.Partita > 0) {
        s.sql += u" AND PrimaNotaScad.Partita = ?"_s;
        s.valori << f.Partita;
    }
    // A null flag counts as open; testing only for 0 would hide those rows, because a comparison
    // with null is not true.
    if (!f.Tutte) s.sql += u" AND (PrimaNotaScad.FlChiuso = 0 OR PrimaNotaScad.FlChiuso IS NULL)"_s;
    return s;
}

// The amount owed of a document: its total, less the VAT under split payment.
const QString kDovuto =
    u"(CASE WHEN PrimaNotaTesta.FlSplitPayment <> 0 THEN (PrimaNotaTesta.TotDoc - PrimaNotaTesta.TotIVA) "
    u"ELSE "
    u"PrimaNotaTesta.TotDoc END)"_s;

// The heads' columns of the payment listing, with the account of the party row.
const QString kTestaPagamenti =
    u"PrimaNotaTesta.Anno, PrimaNotaTesta.NumReg, PrimaNotaTesta.DataReg, PrimaNotaTesta.CliFor, "
    u"PrimaNotaTesta.TotDoc, PrimaNotaTesta.TotIva, PrimaNotaTesta.FlSplitPayment, "
    u"PrimaNotaTesta.TotPag, "
    u"PrimaNotaTesta.NumDoc, PrimaNotaTesta.DataDoc, PrimaNotaTesta.DataSca, PrimaNotaTesta.NumProt, "
    u"PrimaNotaTesta.DataProt, PrimaNotaRighe.Mastro, PrimaNotaRighe.Conto, PrimaNotaRighe.Partita"_s;

// The head's party is the row's.
const QString kStessoSoggetto = u"PrimaNotaTesta.CliFor = PrimaNotaRighe.CliFor"_s;

// The conditions of the payment listing on the heads and their party rows, the
// row's party matched to the head's by `stessoSoggetto`.
QString condizioniPagamenti(const Filtro& f, QVariantList& valori, const QString& stessoSoggetto) {
    // Returns the conditions without WHERE or a leading AND, which the callers supply, and appends
    // their values to `valori` in the same order. Both payment statements go through here, so that
    // the grid and its total select the same documents; a condition added to only one of them
    // would make the two disagree.
    QString sql =
        u"PrimaNotaTesta.CliFor IS NOT NULL AND "_s + stessoSoggetto + u" AND PrimaNotaRighe.FlagPag = 'A'"_s;
    if (f.CliFor != 0) {
        sql += u" AND PrimaNotaRighe.CliFor = ?"_s;
        valori << f.CliFor;
    } else {
        sql += u" AND PrimaNotaRighe.CliFor IS NOT NULL"_s;
    }
    date(f, f.DataScadenza ? u"PrimaNotaTesta.DataSca"_s : u"PrimaNotaTesta.DataReg"_s, sql, valori);
    // A partly paid document stays whichever its sign: 100 owed with 40 paid passes the first
    // comparison, -100 owed with -40 paid the second. Under split payment a total of 122 with 22
    // of VAT owes 100, so a payment of 100 settles it and the row leaves the list.
    if (!f.Tutte)
        sql += u" AND (PrimaNotaTesta.TotPag IS NULL OR ("_s + kDovuto +
               u" > PrimaNotaTesta.TotPag AND PrimaNotaTesta.TotPag > 0) OR ("_s + kDovuto +
               u" < PrimaNotaTesta.TotPag AND PrimaNotaTesta.TotPag < 0))"_s;
    // The null test is needed because a null Causale compared with <> gives no true result, and
    // entries without one would vanish.
    sql +=
        u" AND (PrimaNotaTesta.Causale IS NULL OR (PrimaNotaTesta.Causale <> 'BA' AND PrimaNotaTesta.Causale "
        u"<> 'BC' AND PrimaNotaTesta.Causale <> 'RT'))"_s;
    return sql;
}

// The documents' party rows to be paid, summed by account over the rows of the
// documents the listing shows only (the heads' conditions come before the
// grouping): the whole listing in one grouped pass, for its total.
Statement selectPagamenti(const Filtro& f) {
    Statement s;
    // The same column list serves SELECT and GROUP BY, so a column added to kTestaPagamenti is
    // grouped as well. A document with party rows on two accounts gives two rows, each with its
    // own debit and credit sums.
    s.sql = u"SELECT "_s + kTestaPagamenti +
            u", CAST(SUM(CASE WHEN PrimaNotaRighe.Segno = 'D' THEN PrimaNotaRighe.Importo ELSE 0 END) AS "
            u"BIGINT) AS ImportoDare, CAST(SUM(CASE WHEN PrimaNotaRighe.Segno = 'A' THEN "
            u"PrimaNotaRighe.Importo ELSE 0 END) AS BIGINT) AS ImportoAvere FROM PrimaNotaTesta INNER JOIN "
            u"PrimaNotaRighe ON (PrimaNotaTesta.NumReg = PrimaNotaRighe.NumReg AND PrimaNotaTesta.Anno = "
            u"PrimaNotaRighe.Anno) WHERE "_s +
            condizioniPagamenti(f, s.valori, kStessoSoggetto) + u" GROUP BY "_s + kTestaPagamenti;
    return s;
}

// The same rows, one a document and account as the grouping gives them, for
// the listing read a page at a time: no grouping, so that the rows come in the
// band's order through the heads' index on the date (PrimaNotaTesta
// DataRegistrazione) and the first page reads the rows of its documents only.
// Each row is the first (by its number) of the document's party rows to be paid
// on its account; the sums of those rows are taken for the rows read.
Statement selectPagamentiElenco(const Filtro& f) {
    // The same party, written as the two bounds of one value: as an equality
    // the server's planner takes it for a rare match beside the entry's key
    // (a party in two thousand), expects a handful of rows and sorts the whole
    // listing for its first page instead of reading the heads in order.
    const QString kStessoSoggettoStimato =
        u"PrimaNotaRighe.CliFor >= PrimaNotaTesta.CliFor AND PrimaNotaRighe.CliFor <= PrimaNotaTesta.CliFor"_s;
    // Ties an inner row X to the outer row when both belong to the same entry, party and account
    // and are to be paid. COALESCE to -1 makes two null account parts match, as GROUP BY puts
    // nulls together in the grouped form; with a plain equality such a row would not even find
    // itself and its sums would be null.
    const QString stessoConto =
        u"X.Anno = PrimaNotaRighe.Anno AND X.NumReg = PrimaNotaRighe.NumReg AND X.CliFor = "
        u"PrimaNotaRighe.CliFor AND X.FlagPag = 'A' AND COALESCE(X.Mastro, -1) = "
        u"COALESCE(PrimaNotaRighe.Mastro, -1) AND COALESCE(X.Conto, -1) = COALESCE(PrimaNotaRighe.Conto, -1) "
        u"AND COALESCE(X.Partita, -1) = COALESCE(PrimaNotaRighe.Partita, -1)"_s;
    // Makes a correlated subquery that sums one side over the rows of `stessoConto`. If the
    // account has debit rows of 100 and 50 and a credit row of 30, the listed row carries
    // ImportoDare 150 and ImportoAvere 30. `segno` and `nome` are spliced in as text and come only
    // from the two calls below.
    const auto somma = [&](const QString& segno, const QString& nome) {
        return u"(SELECT CAST(SUM(CASE WHEN X.Segno = '"_s + segno +
               u"' THEN X.Importo ELSE 0 END) AS BIGINT) FROM PrimaNotaRighe X WHERE "_s + stessoConto +
               u") AS "_s + nome;
    };
    Statement s;
    // NOT EXISTS keeps the row with the lowest Riga: of rows 2 and 5 on the same account, 5 finds
    // 2 before it and is dropped, while 2 stays. It must use the same match as the sums, or the
    // row kept would not stand for the rows added up. The subqueries hold no placeholder, so the
    // values gathered by condizioniPagamenti are the statement's whole list.
    s.sql = u"SELECT "_s + kTestaPagamenti + u", "_s + somma(u"D"_s, u"ImportoDare"_s) + u", "_s +
            somma(u"A"_s, u"ImportoAvere"_s) +
            u" FROM PrimaNotaTesta INNER JOIN PrimaNotaRighe ON (PrimaNotaTesta.NumReg = "
            u"PrimaNotaRighe.NumReg AND PrimaNotaTesta.Anno = PrimaNotaRighe.Anno) WHERE "_s +
            condizioniPagamenti(f, s.valori, kStessoSoggettoStimato) +
            u" AND NOT EXISTS (SELECT 1 FROM PrimaNotaRighe X WHERE "_s + stessoConto +
            u" AND X.Riga < PrimaNotaRighe.Riga)"_s;
    return s;
}

// Common part of the child bands. `sql` must end with its FROM clause, because the WHERE is added
// here, and it must join PrimaNotaFin and return AnnoFin and NumRegFin.
GridBand figlia(const QString& key, const QString& sql, int cliFor) {
    GridBand b;
    b.key = key;
    b.select = sql;
    if (cliFor != 0) {
        b.select += u" WHERE PrimaNotaFin.CliFor = ?"_s;
        b.binds = {cliFor};
    }
    // Position of the due dates in the vector BandeScadenzario returns. The relation is by entry,
    // not by single due date, so two instalments of one entry show the same child rows.
    b.parent = 0;
    b.parentKeys = {u"AnnoScad"_s, u"NumRegScad"_s};
    b.childKeys = {u"AnnoFin"_s, u"NumRegFin"_s};
    b.allowAdd = b.allowDelete = b.allowUpdate = false;
    return b;
}

// Builds the commitment and the assessment band from one template, switching table, column names
// and captions. With `impegni` true the join reads ImpegniRighe.Progressivo =
// PrimaNotaFin.ProgressivoI, NumReg = PrimaNotaFin.Impegno and Anno = PrimaNotaFin.AnnoI; all
// three are needed to reach a single row of the document rather than its siblings.
GridBand impegniAccertamenti(const Filtro& f, bool impegni) {
    const QString R = impegni ? u"ImpegniRighe"_s : u"AccertamentiRighe"_s;
    const QString suf = impegni ? u"I"_s : u"A"_s;
    const QString doc = impegni ? u"Impegno"_s : u"Accertamento"_s;
    GridBand b = figlia(
        impegni ? u"ImpegniSCA"_s : u"AccertamentiSCA"_s,
        u"SELECT "_s + R + u".Anno, "_s + R + u".NumReg, "_s + R + u".Progressivo, "_s + R + u".Tipo, "_s +
            R + u".Titolo, "_s + R + u".Categoria, "_s + R + u".Capitolo, "_s + R + u".Voce, "_s + R +
            u".Descrizione, "_s + R + (impegni ? u".DataImp, "_s : u".DataAcc, "_s) + R +
            (impegni ? u".Impegnato, "_s : u".Accertato, "_s) + R + u".CodCdR, "_s + R +
            u".CodUPB, PrimaNotaFin.Anno AS AnnoFin, PrimaNotaFin.NumReg AS NumRegFin, PrimaNotaFin.Riga AS "
            u"RigaFin, "
            u"PrimaNotaFin.Importo AS ImportoFin FROM "_s +
            R + u" INNER JOIN PrimaNotaFin ON ("_s + R + u".Progressivo = PrimaNotaFin.Progressivo"_s + suf +
            u") AND ("_s + R + u".NumReg = PrimaNotaFin."_s + doc + u") AND ("_s + R +
            u".Anno = PrimaNotaFin.Anno"_s + suf + u")"_s,
        f.CliFor);
    // RigaFin comes last because several financial rows may point at the same commitment row,
    // which is then listed once for each; without it their order would be undefined.
    b.orderBy = u"Anno, NumReg, Progressivo, RigaFin"_s;
    // The appearances are the reverse of those in `ordini`, where payment orders take Dare and
    // collection orders Avere.
    const QString aspetto = impegni ? u"Avere"_s : u"Dare"_s;
    b.columns = {
        GridColumn(u"TipoReg"_s, u"Tipo"_s).appearance(u"Grassetto"_s).position(0),
        GridColumn(u"Anno"_s, u"Anno"_s, 8).position(1),
        GridColumn(u"NumReg"_s, u"Num. Reg."_s, 8).position(2),
        GridColumn(impegni ? u"DataImp"_s : u"DataAcc"_s, u"Data Reg."_s, 10).data().position(3),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 50).position(4),
        GridColumn(u"DesPdCF"_s, u"Piano dei Conti Finanziario"_s, 50).position(5),
        GridColumn(impegni ? u"Impegnato"_s : u"Accertato"_s, impegni ? u"Impegnato"_s : u"Accertato"_s, 15)
            .importo()
            .appearance(aspetto)
            .position(6),
        GridColumn(u"ImportoFin"_s, impegni ? u"Liquidato"_s : u"Registrato"_s, 15)
            .importo()
            .appearance(aspetto)
            .position(7),
        GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, 30)
            .valueList(u"CdR"_s)
            .hide(!f.GestCdR)
            .position(8),
        GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, 30)
            .valueList(u"UPB"_s)
            .hide(!f.GestUPB)
            .position(9)};
    for (GridColumn& c : b.columns) c.readOnly();
    return b;
}

// Payment or collection orders reached from the entry's financial rows. An order is matched by
// number, series and year together, since the number alone does not tell two series apart. Totale
// is the amount of the whole order, so an order reached from two financial rows appears twice with
// the same figure.
GridBand ordini(const Filtro& f, bool mandati) {
    const QString T = mandati ? u"Mandati"_s : u"Reversali"_s;
    const QString suf = mandati ? u"M"_s : u"R"_s;
    GridBand b = figlia(
        mandati ? u"MandatiSCA"_s : u"ReversaliSCA"_s,
        u"SELECT "_s + T + u".Anno, "_s + T + u".Serie, "_s + T + u".NumReg, "_s + T + u".DataReg, "_s + T +
            u".Descrizione, "_s + T + u".Totale, "_s + T + u".Mastro, "_s + T + u".Conto, "_s + T +
            u".Partita, PrimaNotaFin.Anno AS AnnoFin, PrimaNotaFin.NumReg AS NumRegFin, PrimaNotaFin.Riga AS "
            u"RigaFin "
            u"FROM "_s +
            T + u" INNER JOIN PrimaNotaFin ON ("_s + T + u".NumReg = PrimaNotaFin."_s +
            (mandati ? u"Mandato"_s : u"Reversale"_s) + u") AND ("_s + T + u".Serie = PrimaNotaFin.Serie"_s +
            suf + u") AND ("_s + T + u".Anno = PrimaNotaFin.Anno"_s + suf + u")"_s,
        f.CliFor);
    b.orderBy = u"Anno, Serie, NumReg, RigaFin"_s;
    b.columns = {GridColumn(u"TipoReg"_s, u"Tipo"_s).appearance(u"Grassetto"_s).position(0),
                 GridColumn(u"Anno"_s, u"Anno"_s, 8).position(1),
                 GridColumn(u"Serie"_s, u"Serie"_s, 20).valueList(u"Serie"_s).position(2),
                 GridColumn(u"NumReg"_s, u"Num. Reg."_s, 10).position(3),
                 GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().position(4),
                 GridColumn(u"Descrizione"_s, u"Descrizione"_s, 50).position(5),
                 GridColumn(u"DesPdCEP"_s, u"Piano dei Conti Economico/Patrimoniale"_s, 50).position(6),
                 GridColumn(u"Totale"_s, u"Importo"_s, 12)
                     .importo()
                     .appearance(mandati ? u"Dare"_s : u"Avere"_s)
                     .position(7)};
    for (GridColumn& c : b.columns) c.readOnly();
    return b;
}

}  // namespace

QVector<GridBand> BandeScadenzario(const Filtro& f) {
    const Statement s = selectScadenzario(f);
    GridBand t;
    t.key = u"Scadenzario"_s;
    t.select = s.sql;
    t.binds = s.valori;
    // Riga settles the order among due dates that fall on the same day.
    t.orderBy = u"DataSca, Riga"_s;
    // Changes go to PrimaNotaScad, found by Riga alone, so Riga must stay in the select. The
    // columns joined from PrimaNotaTesta belong to another table and are read only below.
    t.table = u"PrimaNotaScad"_s;
    t.writer = claPN::ScrittoreGriglia();
    t.keyColumns = {u"Riga"_s};
    t.identityColumn = u"Riga"_s;
    t.allowAdd = t.allowDelete = false;
    const Qt::Alignment centro = Qt::AlignCenter;
    // Partita and DataSca are left open to editing, FlChiuso only when the filter allows it. The
    // party's name is hidden when one party is chosen, as it would be the same on every row.
    t.columns = {GridColumn(u"NumRegScad"_s, u"N. Reg."_s, 12).readOnly().position(0),
                 GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().readOnly().position(1),
                 GridColumn(u"DesCliFor"_s, u"Anagrafica"_s, 35).readOnly().hide(f.CliFor != 0).position(2),
                 GridColumn(u"Partita"_s, u"Partita"_s, 8).intero().position(3),
                 GridColumn(u"DataSca"_s, u"Data Scad."_s, 12).data().appearance(u"Grassetto"_s).position(4),
                 GridColumn(u"Segno"_s, u"Segno"_s, 8).alignment(centro).readOnly().position(5),
                 GridColumn(u"Importo"_s, u"Importo"_s, 15).importo().readOnly().position(6),
                 GridColumn(u"FlChiuso"_s, u"Chiuso"_s, 8).flag().readOnly(!f.ChiusoModificabile).position(7),
                 GridColumn(u"CodChiuso"_s, u"N.C."_s, 8).alignment(centro).readOnly().position(8),
                 GridColumn(u"NumDoc"_s, u"N. Doc."_s, 20).readOnly().position(9),
                 GridColumn(u"DataDoc"_s, u"Data Doc."_s, 10).data().readOnly().position(10),
                 GridColumn(u"NumProt"_s, u"N. Prot."_s, 8).readOnly().position(11),
                 GridColumn(u"DataProt"_s, u"Data Prot."_s, 10).data().readOnly().position(12),
                 GridColumn(u"TotDoc"_s, u"Tot. Doc."_s, 15).importo().readOnly().position(13),
                 GridColumn(u"CodPag"_s, u"Pagamento"_s, 30).valueList(u"TabPag"_s).readOnly().position(14)};
    // The due dates must stay first: the four child bands name their parent as band 0.
    return {t, impegniAccertamenti(f, true), impegniAccertamenti(f, false), ordini(f, true),
            ordini(f, false)};
}

QVector<GridBand> BandePagamenti(const Filtro& f) {
    // The ungrouped form, which can be read a page at a time; TotalePagamenti uses the grouped
    // one.
    const Statement s = selectPagamentiElenco(f);
    GridBand t;
    t.key = u"PrimaNotaRighe"_s;
    t.caption = u"Documenti"_s;
    t.select = s.sql;
    t.binds = s.valori;
    // DataReg leads even when the filter bounds the due date, so that the heads can be read
    // through their index. The remaining columns are the row's key and make the order complete,
    // leaving no ties between pages.
    t.orderBy = u"DataReg, Anno, NumReg, Mastro, Conto, Partita"_s;
    t.keyColumns = {u"Anno"_s, u"NumReg"_s, u"Mastro"_s, u"Conto"_s, u"Partita"_s};
    t.allowAdd = t.allowDelete = t.allowUpdate = false;
    t.columns = {GridColumn(u"NumReg"_s, u"N. Reg."_s, 12).position(0),
                 GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().position(1),
                 GridColumn(u"DesCliFor"_s, u"Anagrafica"_s, 35).hide(f.CliFor != 0).position(2),
                 GridColumn(u"Segno"_s, u"Segno"_s, 8).alignment(Qt::AlignCenter).position(3),
                 GridColumn(u"TotDoc"_s, u"Importo"_s, 15).importo().position(4),
                 GridColumn(u"TotIvaSP"_s, u"IVA Split"_s, 15)
                     .importo()
                     .zeroVuoto()
                     .alignment(Qt::AlignRight | Qt::AlignVCenter)
                     .hide()
                     .position(5),
                 GridColumn(u"TotPag"_s, u"Pagato"_s, 15).importo().position(6),
                 GridColumn(u"Saldo"_s, u"Saldo"_s, 15)
                     .importo()
                     .alignment(Qt::AlignRight | Qt::AlignVCenter)
                     .position(7),
                 GridColumn(u"NumDoc"_s, u"N. Doc."_s, 20).position(8),
                 GridColumn(u"DataDoc"_s, u"Data Doc."_s, 10).data().position(9),
                 GridColumn(u"DataSca"_s, u"Data Sca."_s, 10).data().position(10),
                 GridColumn(u"NumProt"_s, u"N. Prot."_s, 8).position(11),
                 GridColumn(u"DataProt"_s, u"Data Prot."_s, 10).data().position(12)};
    for (GridColumn& c : t.columns) c.readOnly();

    // The payments of a document. Anno and NumReg are those of the paying entry, whose description
    // is joined, while AnnoPN and NumRegPN name the document paid.
    GridBand r;
    r.key = u"PrimaNotaRigheRif"_s;
    r.select =
        u"SELECT PrimaNotaRigheRif.Anno, PrimaNotaRigheRif.NumReg, PrimaNotaRigheRif.Riga, "
        u"PrimaNotaRigheRif.CliFor, "
        u"PrimaNotaRigheRif.Importo, PrimaNotaRigheRif.AnnoPN, PrimaNotaRigheRif.NumRegPN, "
        u"PrimaNotaTesta.Descrizione FROM PrimaNotaRigheRif LEFT JOIN PrimaNotaTesta ON (PrimaNotaTesta.Anno "
        u"= "
        u"PrimaNotaRigheRif.Anno AND PrimaNotaTesta.NumReg = PrimaNotaRigheRif.NumReg)"_s;
    r.orderBy = u"Anno, NumReg, Riga"_s;
    r.parent = 0;
    // The two key lists pair by position: Anno with AnnoPN, NumReg with NumRegPN. CliFor keeps out
    // payments that the same entry records for another party.
    r.parentKeys = {u"Anno"_s, u"NumReg"_s, u"CliFor"_s};
    r.childKeys = {u"AnnoPN"_s, u"NumRegPN"_s, u"CliFor"_s};
    r.allowAdd = r.allowDelete = r.allowUpdate = false;
    r.columns = {GridColumn(u"Anno"_s, u"Anno"_s, 8).position(1),
                 GridColumn(u"NumReg"_s, u"Num. Reg."_s, 8).position(2),
                 GridColumn(u"Descrizione"_s, u"Descrizione"_s, 50).position(3),
                 GridColumn(u"Importo"_s, u"Importo"_s, 15).importo().appearance(u"Avere"_s).position(4)};
    for (GridColumn& c : r.columns) c.readOnly();
    return {t, r};
}

// Wraps the listing's own select, so the filters apply unchanged and the bound values need no
// addition. Closed items are left out here even when Tutte lists them: open rows of 100 in debit
// and 30 in credit with a closed one of 50 give 70. No rows give 0.
Statement TotaleScadenzario(const Filtro& f) {
    Statement s = selectScadenzario(f);
    s.sql =
        u"SELECT CAST(COALESCE(SUM(CASE WHEN b.Segno = 'A' THEN -COALESCE(b.Importo, 0) ELSE "
        u"COALESCE(b.Importo, 0) END), 0) AS BIGINT) AS Totale FROM ("_s +
        s.sql + u") b WHERE (b.FlChiuso = 0 OR b.FlChiuso IS NULL)"_s;
    return s;
}

Statement TotalePagamenti(const Filtro& f) {
    Statement s = selectPagamenti(f);
    // Saldo = TotDoc - (TotIva under split payment) - TotPag; "A" when the party's
    // account is not in debit on the document.
    const QString saldo =
        u"(COALESCE(b.TotDoc, 0) - (CASE WHEN b.FlSplitPayment <> 0 THEN COALESCE(b.TotIva, 0) ELSE 0 END) - "
        u"COALESCE(b.TotPag, 0))"_s;
    // Tells the side of the account for either sign of the amounts: 150 against 30 is debit, and
    // so is -40 against 0. Equal sums fall on the credit side.
    const QString dare =
        u"((b.ImportoDare > 0 AND b.ImportoDare > b.ImportoAvere) OR (b.ImportoDare < 0 AND b.ImportoDare < "
        u"b.ImportoAvere))"_s;
    // `saldo` carries its own parentheses, so the minus turns the whole balance and not just
    // TotDoc. A document of 122 with 22 of split VAT and 40 paid has a balance of 60, added when
    // in debit and subtracted otherwise.
    s.sql = u"SELECT CAST(COALESCE(SUM(CASE WHEN "_s + dare + u" THEN "_s + saldo + u" ELSE -"_s + saldo +
            u" END), 0) AS BIGINT) AS Totale FROM ("_s + s.sql + u") b"_s;
    return s;
}

}  // namespace Scadenzario
