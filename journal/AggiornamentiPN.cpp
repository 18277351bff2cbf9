/*
 * SQL updates of the journal: heads in PrimaNotaTesta, rows in PrimaNotaRighe and PrimaNotaFin,
 * due dates in PrimaNotaScad. The functions that rewrite due dates, accounts or rows in several
 * steps open a transaction and commit after the last one. The smaller ones set a few fields by
 * key, and those returning bool tell the caller whether the row was found in the expected state.
 * Two guard against changes made since the caller read the entry, by comparing the old date or the
 * revision.
 */
#include "journal/AggiornamentiPN.h"

#include "common/db/Revisione.h"

#include "body/claTabPag.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The journal rows of the year held by the merge, with the columns of a row.
const QString kColonneRighe =
    u"Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, CodIVA, FlMovFin, Tipo, Titolo, Categoria, "
    u"Capitolo, "
    u"Voce, Segno, Importo, CodSep, FlVarRes, ImpMastro, ImpConto, ImpPartita, FlagPag, Travaso, Note"_s;

}  // namespace

namespace AggiornamentiPN {

void SostituisciScadenze(db::Connection& c, int Anno, int NumReg, int CliFor, const QString& Segno,
                         claTabPag& Rate, const QString& CodPag) {
    // Delete and inserts belong together, so that the entry is not left without its instalments.
    // An empty Rate just removes the old ones.
    db::Transaction t(c);
    c.exec(u"DELETE FROM PrimaNotaScad WHERE Anno = ? AND NumReg = ? AND CliFor = ? AND Segno = ?"_s,
           {Anno, NumReg, CliFor, Segno});
    // The instalments are numbered from 1, so the loop includes Count().
    for (int k = 1; k <= Rate.Count(); ++k) {
        const claTabPagRiga& rata = Rate.Item(k);
        // Anno is bound twice, as the year and as Partita: an entry of 2024 gets Partita 2024. The
        // new due dates start open, and an empty payment code is stored as NULL.
        c.exec(
            u"INSERT INTO PrimaNotaScad (CliFor, Anno, Partita, DataSca, Importo, Segno, NumReg, "
            u"CodPag, "
            u"FlChiuso, CodChiuso) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"_s,
            {CliFor, Anno, Anno, rata.Scadenza, rata.Importo, Segno, NumReg,
             CodPag.isEmpty() ? QVariant() : QVariant(CodPag)});
    }
    t.commit();
}

int ChiudiScadenzeCliFor(db::Connection& c, qint64 CliFor) {
    // No filter on year or entry: the party's due dates are closed throughout the table.
    return c.exec(u"UPDATE PrimaNotaScad SET FlChiuso = 1 WHERE CliFor = ?"_s, {CliFor});
}

bool ChiudiScadenza(db::Connection& c, qint64 Riga) {
    // The test for "still open" is in the WHERE, so check and change are one statement. A second
    // call on the same row changes nothing and returns false.
    return c.exec(
               u"UPDATE PrimaNotaScad SET FlChiuso = ? WHERE Riga = ? AND (FlChiuso IS "
               u"NULL OR FlChiuso = 0)"_s,
               {true, Riga}) == 1;
}

// Only the number of the new 2004 entry varies; the source is fixed as entry 2746 of 2005. Its
// head is written first, then one open due date, 1 January 2005, for each source row that has a
// party.
void RegistraResiduiScadenzario(db::Connection& c, qint64 NumReg) {
    db::Transaction t(c);
    c.exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (2004, ?, ?, ?)"_s,
           {NumReg, QDate(2004, 12, 31), u"Elenco liquidazioni per residui"_s});
    c.exec(
        u"INSERT INTO PrimaNotaScad (CliFor, Anno, Partita, NumReg, DataSca, Importo, Segno, FlChiuso, "
        u"CodChiuso) "
        u"SELECT CliFor, 2004, 2004, ?, ?, Importo, Segno, 0, 0 FROM PrimaNotaRighe WHERE Anno = 2005 "
        u"AND "
        u"NumReg = 2746 AND CliFor IS NOT NULL"_s,
        {NumReg, QDate(2005, 1, 1)});
    t.commit();
}

void AllineaContiAnagrafiche(db::Connection& c, int Anno) {
    db::Transaction t(c);
    // The entries whose party rows follow the registry.
    const QString entrate =
        u" AND EXISTS (SELECT 1 FROM PrimaNotaTesta WHERE PrimaNotaTesta.Anno = %1.Anno AND "
        u"PrimaNotaTesta.NumReg = %1.NumReg AND PrimaNotaTesta.Causale IS NOT NULL AND "
        u"PrimaNotaTesta.Causale "
        u"<> 'BA' AND (PrimaNotaTesta.DataReg IS NULL OR PrimaNotaTesta.DataReg < ? OR "
        u"PrimaNotaTesta.DataReg "
        u">= ?))"_s;
    // One fragment serves the three subselects and the EXISTS of the update. The EXISTS is
    // essential: without it, rows with no matching party would have their account set to NULL. The
    // NULL test on Categoria is needed because NULL <> '3' is not true in SQL.
    const QString anagrafica =
        u" FROM CliFor WHERE CliFor.Codice = %1.CliFor AND (CliFor.Categoria IS NULL OR CliFor.Categoria "
        u"<> "
        u"'3') AND CliFor.Mastro IS NOT NULL AND CliFor.Conto IS NOT NULL AND CliFor.Partita IS NOT NULL"_s;
    for (const QString& tabella : {u"PrimaNotaRighe"_s, u"PrimaNotaFin"_s}) {
        // arg replaces each %1 in the text, so the fragment refers to the table being updated.
        const QString a = anagrafica.arg(tabella);
        // The two dates exclude entries registered from 31 July 2005 up to but not including 1
        // August 2005, that is, that single day. Entries with no date are included; those with
        // reason 'BA' or no reason are left alone.
        c.exec(u"UPDATE "_s + tabella + u" SET Mastro = (SELECT CliFor.Mastro"_s + a +
                   u"), Conto = (SELECT "_s + u"CliFor.Conto"_s + a +
                   u"), Partita = (SELECT CliFor.Partita"_s + a + u") WHERE "_s + tabella +
                   u".Anno = ? AND EXISTS (SELECT 1"_s + a + u")"_s + entrate.arg(tabella),
               {Anno, QDate(2005, 7, 31), QDate(2005, 8, 1)});
    }
    t.commit();
}

void UnisciRigheDoppie(db::Connection& c, int Anno) {
    db::Transaction t(c);
    // The merge key; a window partition takes empty values as equal, the flags
    // as true or false. Activity and allocation codes are part of it: merged,
    // the activity and allocation balances would change.
    const QString chiave =
        u"Anno, NumReg, Mastro, Conto, Partita, Tipo, Titolo, Categoria, Capitolo, Voce, Segno, CASE "
        u"WHEN "
        u"FlVarRes <> 0 THEN 1 ELSE 0 END, CASE WHEN FlMovFin <> 0 THEN 1 ELSE 0 END, CodIVA, CliFor, "
        u"CodSep, "
        u"ImpMastro, ImpConto, ImpPartita"_s;
    // A temporary table left on this connection by an earlier run would make the creation below
    // fail.
    for (const char* tmp : {"TmpRigheDoppie", "TmpRigheUnite"})
        c.exec(u"DROP TABLE IF EXISTS "_s + QString::fromLatin1(tmp));
    // Lists each row that has a double, with its group's lowest row number and total. If rows 2
    // and 5 share the key with amounts 100 and 50, both are listed with RigaMin 2 and Somma 150; a
    // row alone in its group is left out by Conta > 1.
    c.exec(c.dialect().createTempTableAs(
        u"TmpRigheDoppie"_s,
        u"SELECT Anno, NumReg, Riga, RigaMin, Somma FROM (SELECT Anno, NumReg, Riga, COUNT(*) OVER (PARTITION BY "_s +
            chiave + u") AS Conta, MIN(Riga) OVER (PARTITION BY "_s + chiave +
            u") AS RigaMin, CAST(SUM(Importo) OVER (PARTITION BY "_s + chiave +
            u") AS BIGINT) AS Somma FROM PrimaNotaRighe WHERE Anno = "_s + QString::number(Anno) +
            u") d WHERE Conta > 1"_s));
    // The merged rows: the group's lowest row with the total, numbered after
    // the highest row the entry keeps.
    QStringList colonne = kColonneRighe.split(u", "_s);
    // The select list is built in the order of kColonneRighe, replacing just Riga and Importo. In
    // an entry with rows 1 to 5 where 2 and 5 merge, the highest kept row is 4, so the merged one
    // becomes 5. If no row is kept, COALESCE gives 0 and the numbering starts at 1.
    QStringList scelta;
    for (const QString& col : colonne)
        scelta << (col == u"Riga"_s ? u"(COALESCE((SELECT MAX(k.Riga) FROM PrimaNotaRighe k WHERE k.Anno = "
                                      u"r.Anno AND k.NumReg = r.NumReg AND NOT EXISTS (SELECT 1 FROM "
                                      u"TmpRigheDoppie x WHERE x.Anno = k.Anno AND x.NumReg = k.NumReg AND "
                                      u"x.Riga = k.Riga)), 0) + ROW_NUMBER() OVER (PARTITION BY r.Anno, "
                                      u"r.NumReg ORDER BY r.Riga)) AS Riga"_s
                   : col == u"Importo"_s ? u"d.Somma AS Importo"_s
                                         : u"r."_s + col);
    // The join on RigaMin takes one row per group. FlagPag, Travaso and Note are not in the merge
    // key, so the values of the lowest row are the ones that remain.
    c.exec(c.dialect().createTempTableAs(
        u"TmpRigheUnite"_s, u"SELECT "_s + scelta.join(u", "_s) +
                                u" FROM PrimaNotaRighe r INNER JOIN TmpRigheDoppie d ON (d.Anno = r.Anno AND "
                                u"d.NumReg = r.NumReg AND d.Riga = r.Riga AND d.Riga = d.RigaMin)"_s));
    // This must come after TmpRigheUnite is filled, which still reads the original rows, and
    // before the insert. A merged row can reuse the number of a deleted one, as 5 in the example,
    // and deleting afterwards would remove it too.
    c.exec(
        u"DELETE FROM PrimaNotaRighe WHERE Anno = ? AND EXISTS (SELECT 1 FROM TmpRigheDoppie x WHERE "
        u"x.Anno = "
        u"PrimaNotaRighe.Anno AND x.NumReg = PrimaNotaRighe.NumReg AND x.Riga = PrimaNotaRighe.Riga)"_s,
        {Anno});
    // The column list is written on both sides, so the copy does not depend on the order of the
    // columns in either table.
    c.exec(u"INSERT INTO PrimaNotaRighe ("_s + kColonneRighe + u") SELECT "_s + kColonneRighe +
           u" FROM TmpRigheUnite"_s);
    for (const char* tmp : {"TmpRigheDoppie", "TmpRigheUnite"})
        c.exec(u"DROP TABLE "_s + QString::fromLatin1(tmp));
    t.commit();
}

bool MarcaLiquidazioneRegFat(db::Connection& c, const MarcaRegFatPN& m) {
    db::Transaction sp(c);
    c.exec(
        u"UPDATE PrimaNotaTesta SET FlRegFat = ?, NumRegFat = ?, FlRegFatIVA = ?, NumDoc = ?, "
        u"NumProtFat = ?, DataSca = ? WHERE Anno = ? AND NumReg = ?"_s,
        {true, m.NumRegFat, m.FlRegFatIVA, m.NumDoc, m.NumProtFat, m.DataSca, m.Anno, m.NumReg});
    // AnnoI is matched against the entry's own year, so only a commitment of that same year can be
    // marked.
    const int n = c.exec(
        u"UPDATE PrimaNotaFin SET FlRegFat = ? WHERE Anno = ? AND NumReg = ? AND CliFor = ? AND "
        u"AnnoI = ? "
        u"AND Impegno = ? AND ProgressivoI = ?"_s,
        {true, m.Anno, m.NumReg, m.CliFor, m.Anno, m.ImpAcc, m.Progressivo});
    // The head was already updated above; without a matching financial row that change is undone,
    // so head and row are marked together or not at all.
    if (n == 0) {
        sp.rollback();
        return false;
    }
    sp.commit();
    return true;
}

void ImpostaIDFatturaPA(db::Connection& c, int Anno, qint64 NumReg, const QString& IDFatturaPA) {
    // No result is returned, so the caller does not learn of a key that matches no entry.
    c.exec(u"UPDATE PrimaNotaTesta SET IDFatturaPA = ? WHERE Anno = ? AND NumReg = ?"_s,
           {IDFatturaPA, Anno, NumReg});
}

bool ImpostaInvioCF(db::Connection& c, int Anno, int NumReg, const QString& IdInvioCF, int PosInvioCF) {
    return c.exec(
               u"UPDATE PrimaNotaTesta SET IdInvioCF = ?, PosInvioCF = ? WHERE Anno = ? AND "
               u"NumReg = ?"_s,
               {IdInvioCF, PosInvioCF, Anno, NumReg}) != 0;
}

bool ImpostaDataIvaSospesa(db::Connection& c, int Anno, int NumReg, const QDate& data, const QDate& letta) {
    // An invalid date becomes a typed null, which clears the column.
    const QVariant nuova = data.isValid() ? QVariant(data) : QVariant(QMetaType(QMetaType::QDate));
    const QString sql =
        u"UPDATE PrimaNotaTesta SET DataIvaSospesa = ?, Revisione = COALESCE(Revisione, 0) + 1 "
        u"WHERE Anno = ? AND NumReg = ? AND "_s;
    // The update succeeds only while the stored date is still the one the caller read. If letta is
    // 10 March and someone has since saved 12 March, no row matches and the result is false. An
    // empty date needs its own IS NULL form, since a comparison with NULL is never true.
    if (letta.isValid()) return c.exec(sql + u"DataIvaSospesa = ?"_s, {nuova, Anno, NumReg, letta}) > 0;
    return c.exec(sql + u"DataIvaSospesa IS NULL"_s, {nuova, Anno, NumReg}) > 0;
}

bool ImpostaTravaso(db::Connection& c, int Anno, int NumReg, const QString& Travaso, qint64 letta,
                    QString& motivo) {
    // letta is the revision the caller read. If the check fails nothing is written, and motivo is
    // there to carry the reason to the caller.
    if (!db::ControllaRevisione(c, u"PrimaNotaTesta"_s, u"Anno = ? AND NumReg = ?"_s, {Anno, NumReg}, letta,
                                u"la registrazione nr. "_s + QString::number(NumReg), motivo))
        return false;
    c.exec(u"UPDATE PrimaNotaTesta SET Travaso = ? WHERE Anno = ? AND NumReg = ?"_s, {Travaso, Anno, NumReg});
    return true;
}

namespace {
// The side of the heads of the condition taken from their register, where the
// register's differs.
void allineaLati(db::Connection& c, const QString& dove, const QVariantList& binds) {
    // The binds serve only the question marks in dove, the one part of the statement that has any.
    // COALESCE treats NULL and an empty side as equal, so such heads are not rewritten. A head
    // whose register does not exist fails the EXISTS and keeps its side.
    c.exec(
        u"UPDATE PrimaNotaTesta SET FlagCF = (SELECT g.FlagCF FROM TabIvaReg g "
        u"WHERE g.Codice = PrimaNotaTesta.RegIVA) "
        u"WHERE "_s +
            dove +
            u" AND RegIVA > 0 AND EXISTS (SELECT 1 FROM TabIvaReg g "
            u"WHERE g.Codice = PrimaNotaTesta.RegIVA AND COALESCE(g.FlagCF, '') <> "
            u"COALESCE(PrimaNotaTesta.FlagCF, ''))"_s,
        binds);
}
}  // namespace

void AllineaLatiIva(db::Connection& c, int Anno) {
    allineaLati(c, u"Anno = ?"_s, {Anno});
}

// dal is included and al is not: 1 January and 1 April cover the first quarter.
void AllineaLatiIva(db::Connection& c, int Anno, const QDate& dal, const QDate& al) {
    // Two statements, each through the index of its own date.
    allineaLati(c, u"Anno = ? AND DataProt >= ? AND DataProt < ?"_s, {Anno, dal, al});
    // A head that falls in the range by both dates was already aligned by the first statement, so
    // it no longer differs and is skipped here.
    allineaLati(c, u"Anno = ? AND DataIvaSospesa >= ? AND DataIvaSospesa < ?"_s, {Anno, dal, al});
}

}  // namespace AggiornamentiPN
