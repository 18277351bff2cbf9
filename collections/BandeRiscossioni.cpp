/*
 * Builds the grid bands for each collections mode and reads one flow's totals again. BandeGriglia
 * finds the mode's work table, takes its key from the catalogue, and joins the rows' columns from
 * colonneRighe with the grouped parent from padre. TotaliFlusso runs the select of that same
 * padre, narrowed to one flow, so its figures are worked out exactly as the grid's parent rows
 * are. A change to a mode's grouping or aliases in padre therefore reaches both.
 */
#include "collections/BandeRiscossioni.h"

#include "collections/Riscossioni.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/grid/GridBuffer.h"

using namespace Qt::StringLiterals;

namespace Riscossioni {

namespace {

bool in(int modo, std::initializer_list<int> modi) {
    return std::find(modi.begin(), modi.end(), modo) != modi.end();
}

// The columns of the rows' band: all read-only but those the mode lets the user
// type; the row rules lock and open them row by row.
QVector<GridColumn> colonneRighe(int modo, const GestioniEsercizio& g, bool abbuoni) {
    // Either switch shows both CodCdR and CodUPB; they are hidden together only when the year
    // keeps neither.
    const bool cdrUpb = g.CdR || g.UPB;
    GridColumn cliFor =
        GridColumn(u"CliFor"_s, u"Anagrafica"_s, 30).valueList(u"CliFor"_s).readOnly().at(1, 0);
    if (in(modo, {10, 12, 13})) cliFor.cellButton = true;
    GridColumn pdcF = GridColumn(u"DesPdcF"_s, u"Piano dei Conti Finanziario"_s, 30).readOnly().at(2, 0);
    if (in(modo, {12, 13})) pdcF.button();
    // Mode 12 is narrower because it alone shows IUV beside this column: 38 + 12 gives the usual
    // 50.
    const int larghezzaDescrizione = modo == 12 ? 38 : in(modo, {8, 13}) ? 60 : 50;
    // FlContabilizza makes room for its neighbours so that together they take 40: in mode 11, 15 +
    // 15 for Interessi + 10 for FLSospesi; in mode 16, 30 + 10 for FLSospesi; with CdC in the
    // other modes, 30 + 10 for DesCdC. Modes 11 and 16 are tested first, so CdC does not change
    // their width.
    const int larghezzaScelta = modo == 11 ? 15 : modo == 16 ? 30 : g.CdC ? 30 : 40;
    QVector<GridColumn> c = {
        cliFor,
        GridColumn(u"DesPdcEP"_s, u"Conto Anagrafico"_s, 30).button().at(1, 1),
        GridColumn(u"FlResiduo"_s, u"Residuo"_s, 10).flag().readOnly(modo != 12).at(1, 2),
        GridColumn(u"FlNuovo"_s, u"Crea Acc."_s, 10).flag().at(1, 3),
        GridColumn(u"NumReg"_s, u"Accertamento"_s, 10).readOnly(modo == 8).at(1, 4),
        GridColumn(u"DataReg"_s, u"Data Acc."_s, 10).data().readOnly().at(1, 5),
        GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, 25)
            .valueList(u"TabCdR"_s)
            .hide(!cdrUpb)
            .at(1, 6),
        GridColumn(u"Descrizione"_s, u"Descr. Acc."_s, 30).readOnly(!in(modo, {11, 16})).at(1, 7),
        GridColumn(u"DaRiscuotere"_s, u"Da Riscuotere"_s, 15)
            .importo()
            .appearance(u"Dare"_s)
            .readOnly()
            .at(1, 8),
        pdcF,
        GridColumn(u"DescrizioneR"_s, abbuoni ? u"Descrizione"_s : u"Descrizione Reversale"_s,
                   larghezzaDescrizione)
            .maxLength(255)
            .at(2, 1),
        GridColumn(u"IUV"_s, u"IUV"_s, 12).readOnly().hide(modo != 12).at(2, 2),
        GridColumn(u"DataVers"_s, abbuoni ? u"Data Abbuono"_s : u"Data Vers."_s, 10)
            .data()
            .readOnly(modo != 12)
            .at(2, 3),
        GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, 25)
            .valueList(u"TabUPB"_s)
            .hide(!cdrUpb)
            .at(2, 4),
        GridColumn(u"CodSep"_s, u"Sep."_s, 10).valueList(u"TabSep"_s).hide(!g.Sep).at(2, 5),
        GridColumn(u"DesCdC"_s, u"CdC"_s, 10).button().hide(!g.CdC).at(2, 6),
        GridColumn(u"FlContabilizza"_s, u"Contabilizza"_s, larghezzaScelta).flag().at(2, 7),
        GridColumn(u"Interessi"_s, u"Interessi"_s, 15)
            .importo()
            .appearance(u"Dare"_s)
            .readOnly()
            .hide(modo != 11)
            .at(2, 8),
        GridColumn(u"FLSospesi"_s, u"Sospeso"_s, 10).flag().hide(!in(modo, {11, 16})).at(2, 9),
        GridColumn(u"Riscosso"_s, abbuoni ? u"Abbuono"_s : u"Importo Riscosso"_s, 15)
            .importo()
            .appearance(u"Dare"_s)
            .readOnly(in(modo, {11, 12, 13, 16}))
            .at(2, 10),
        GridColumn(u"Nota"_s, u"Annotazioni"_s, 100).readOnly().hide(modo == 8).at(3, 0),
        GridColumn(u"Filler"_s, QString(), 1).readOnly().hide(),
        // What the source paid: read by the split, not shown.
        GridColumn(u"Incassato"_s, u"Incassato"_s, 15).importo().readOnly().hide(),
    };
    // The NumReg button of the modes that match payments with assessments.
    if (modo != 8) c[4].cellButton = true;
    // Columns the mode's table lacks are not shown (the unbound descriptions stay).
    if (const Catalogo::Tabella* t = Catalogo::table(TabellaLavoro(modo)))
        for (GridColumn& k : c)
            if (!k.key.startsWith(u"Des"_s) && k.key != u"Filler"_s && !t->column(k.key)) k.hide();
    // The source's identifier (the collection's text, the split and the receipt's
    // deletion read it) and the row's own number where the table has one: kept,
    // not shown.
    for (const QString& k : {u"ID"_s, u"Riga"_s})
        if (Catalogo::column(TabellaLavoro(modo), k)) c.push_back(GridColumn(k, k, 10).readOnly().hide());
    // TmpAccRisc has no Incassato: the column is left out there.
    if (modo == 8) c.removeIf([](const GridColumn& k) { return k.key == u"Incassato"_s; });
    return c;
}

// What sets one mode's parent band apart. The names in chiavi must be columns both of the select's
// result and of the work table, since BandeGriglia uses them as parent and child keys alike.
// orderBy stays out of select so that TotaliFlusso can wrap the select as a subquery.
struct Padre {
    QString select;
    QString orderBy;
    QStringList chiavi;
    QVector<GridColumn> colonne;
};

GridColumn totale(const QString& k, const QString& caption) {
    return GridColumn(k, caption, 15).importo().readOnly();
}

// The table name t is joined into the SQL text, not bound, so it must come from TabellaLavoro as
// it does in both callers.
Padre padre(int modo, const QString& t) {
    const GridColumn ultimo = GridColumn(u"MaxDataVers"_s, u"Ultimo Vers."_s, 12).data().readOnly();
    // The button that chooses or releases every row of the flow.
    const GridColumn contabilizza = GridColumn(u"Contabilizza"_s,
                                               modo == 12   ? u"Contabilizza il flusso"_s
                                               : modo == 14 ? u"Contabilizza l'incasso"_s
                                                            : u"Contabilizza il flusso MAV"_s,
                                               25)
                                        .button();
    switch (modo) {
        case 9:
        case 10: {
            // Mode 9 counts a payment spread over several assessment rows once:
            // its aggregates take only the first row of each payment (ProgQP).
            const QString da =
                modo == 9
                    ? u" FROM "_s + t + u" T INNER JOIN (SELECT ProgQP, MIN(Progressivo) AS Primo FROM "_s +
                          t + u" GROUP BY ProgQP) P ON P.ProgQP = T.ProgQP AND P.Primo = T.Progressivo"_s
                    : u" FROM "_s + t + u" T"_s;
            return {
                u"SELECT T.MAV, COUNT(*) AS TotMAV, SUM(T.Incassato) AS TotIncassato, MAX(T.DataVers) AS "
                u"MaxDataVers"_s +
                    da + u" GROUP BY T.MAV"_s,
                u"MaxDataVers DESC"_s,
                {u"MAV"_s},
                {GridColumn(u"MAV"_s, u"Cod. MAV"_s, 25).readOnly(),
                 GridColumn(u"TotMAV"_s, u"Num. MAV"_s, 10).readOnly(),
                 totale(u"TotIncassato"_s, u"Importo Totale"_s), ultimo, contabilizza}};
        }
        case 12:
            // TotIncassato adds up DaRiscuotere here, not Incassato as in modes 9, 10, 13 and 14.
            // IdPagoPA is part of the key although no column is declared for it, so one file and
            // flow with two IdPagoPA values gives two parent rows.
            return {
                u"SELECT NomeFile, IdentificativoFlusso, DataCon, IdPagoPA, COUNT(*) AS TotPagoPA, "
                u"SUM(DaRiscuotere) AS TotIncassato, MAX(DataVers) AS MaxDataVers FROM "_s +
                    t + u" GROUP BY NomeFile, IdentificativoFlusso, DataCon, IdPagoPA"_s,
                u"DataCon, NomeFile, IdentificativoFlusso, IdPagoPA"_s,
                {u"NomeFile"_s, u"IdentificativoFlusso"_s, u"DataCon"_s, u"IdPagoPA"_s},
                {GridColumn(u"NomeFile"_s, u"Nome del flusso"_s, 30).readOnly(),
                 GridColumn(u"IdentificativoFlusso"_s, u"ID flusso"_s, 25).readOnly(),
                 GridColumn(u"DataCon"_s, u"Data Contab."_s, 12).data().readOnly(),
                 GridColumn(u"TotPagoPA"_s, u"Num. Riscossioni"_s, 10).readOnly(),
                 totale(u"TotIncassato"_s, u"Importo Totale"_s), ultimo, contabilizza}};
        case 13:
            // Groups by receipt and account but is keyed by Ricevuta alone, so it counts on all
            // rows of a receipt having the same MastroC, ContoC and PartitaC. The select returns
            // neither DesCliFor nor DesPdcEPC: their values have to be set apart from it.
            return {
                u"SELECT Ricevuta, MastroC, ContoC, PartitaC, COUNT(*) AS Tot, SUM(Incassato) AS "
                u"TotIncassato, "
                u"MAX(DataVers) AS MaxDataVers FROM "_s +
                    t + u" GROUP BY Ricevuta, MastroC, ContoC, PartitaC"_s,
                u"Ricevuta, MaxDataVers DESC"_s,
                {u"Ricevuta"_s},
                {GridColumn(u"Ricevuta"_s, u"Ricevuta"_s, 15).readOnly(),
                 GridColumn(u"DesCliFor"_s, u"Anagrafica"_s, 30).valueList(u"CliFor"_s).readOnly(),
                 GridColumn(u"Tot"_s, u"Dettagli"_s, 10).readOnly(),
                 totale(u"TotIncassato"_s, u"Importo Totale"_s), ultimo,
                 GridColumn(u"DesPdcEPC"_s, u"Conto Incasso"_s, 30).button(), GridColumn(contabilizza).hide(),
                 GridColumn(u"MastroC"_s, u"MastroC"_s, 5).readOnly().hide(),
                 GridColumn(u"ContoC"_s, u"ContoC"_s, 5).readOnly().hide(),
                 GridColumn(u"PartitaC"_s, u"PartitaC"_s, 5).readOnly().hide()}};
        case 14:
            // The alias is TotMAV as in modes 9 and 10, but it counts the rows that share an ID,
            // shown as "Dettagli".
            return {
                u"SELECT ID, COUNT(*) AS TotMAV, SUM(Incassato) AS TotIncassato, MAX(DataVers) AS "
                u"MaxDataVers "
                u"FROM "_s +
                    t + u" GROUP BY ID"_s,
                u"MaxDataVers DESC"_s,
                {u"ID"_s},
                {GridColumn(u"ID"_s, u"ID"_s, 10).readOnly(),
                 GridColumn(u"TotMAV"_s, u"Dettagli"_s, 10).readOnly(),
                 totale(u"TotIncassato"_s, u"Importo Totale"_s), ultimo, contabilizza}};
        default:  // 11, 16
            // Each amount is made 0 when null before adding: with Riscosso 100 and Interessi null
            // the row gives 100, while a plain sum would be null and SUM would skip the row. This
            // parent has no button to post the flow.
            return {
                u"SELECT CodFlusso, COUNT(*) AS TotRighe, SUM(SaldoF24) AS TotSaldoF24, "
                u"SUM(COALESCE(Riscosso, 0) + COALESCE(Interessi, 0)) AS TotRiscosso, MAX(DataVers) AS "
                u"MaxDataVers FROM "_s +
                    t + u" GROUP BY CodFlusso"_s,
                u"MaxDataVers DESC"_s,
                {u"CodFlusso"_s},
                {GridColumn(u"CodFlusso"_s, u"Flusso F24"_s, 25).readOnly(),
                 GridColumn(u"TotRighe"_s, u"Num."_s, 10).readOnly(),
                 totale(u"TotSaldoF24"_s, u"Totale F24"_s), totale(u"TotRiscosso"_s, u"Totale Ripartito"_s),
                 ultimo}};
    }
}

}  // namespace

// The position of the bands is relied on: the rows are at index 0 in mode 8 and at index 1 after
// their parent in the other modes, as BandaRighe answers. A mode without a work table gives no
// bands.
QVector<GridBand> BandeGriglia(int modo, const GestioniEsercizio& g, bool abbuoni) {
    const QString tabella = TabellaLavoro(modo);
    if (tabella.isEmpty()) return {};
    QStringList chiave;
    // A table the catalogue does not know leaves the key empty, and then no identity column is set
    // either.
    if (const Catalogo::Tabella* t = Catalogo::table(tabella)) chiave = t->key;
    GridBand righe = GridBand::workTable(tabella, tabella, chiave);
    // A key numbered by the database: a row made by a split gets its own.
    if (chiave.size() == 1)
        if (const Catalogo::Colonna* k = Catalogo::column(tabella, chiave.front()); k && k->autoIncrement)
            righe.identityColumn = k->name;
    righe.allowAdd = false;
    righe.allowDelete = false;
    righe.lines = modo == 8 ? 2 : 3;
    righe.columns = colonneRighe(modo, g, abbuoni);
    // Mode 8 must return before padre is called: its default branch would group the table by
    // CodFlusso.
    if (modo == 8) {
        righe.orderBy = u"CliFor, Anno, NumReg, Progressivo"_s;
        return {righe};
    }
    const Padre p = padre(modo, tabella);
    GridBand testa;
    // The suffix keeps the parent's key different from the plain table name given to the rows'
    // band.
    testa.key = tabella + u"Flussi"_s;
    testa.select = p.select;
    testa.orderBy = p.orderBy;
    testa.allowAdd = testa.allowDelete = testa.allowUpdate = false;
    // A receipt (mode 13) may be deleted from the external register.
    if (modo == 13) testa.allowDelete = true;
    testa.columns = p.colonne;
    // 0 is the parent's index in the vector returned below, so testa must stay first there.
    righe.parent = 0;
    righe.parentKeys = p.chiavi;
    righe.childKeys = p.chiavi;
    righe.orderBy = u"CliFor"_s;
    return {testa, righe};
}

// Looks the flow up by its key values alone, so the other values held in the grid row may be out
// of date.
QVariantMap TotaliFlusso(db::Connection& c, int modo, const GridRow& flusso) {
    QVariantMap totali;
    const QString tabella = TabellaLavoro(modo);
    if (modo == 8 || tabella.isEmpty()) return totali;
    const Padre p = padre(modo, tabella);
    // The grouped select becomes a subquery, so the keys are compared with its result columns. The
    // condition that is always true lets each key simply add its own "AND".
    QString sql = u"SELECT * FROM ("_s + p.select + u") F WHERE 1 = 1"_s;
    QVariantList b;
    for (const QString& k : p.chiavi) {
        const QVariant v = flusso.value(k);
        // Grouping gathers null keys into one flow, but "= NULL" matches nothing in SQL, so a null
        // key needs IS NULL and binds no value. In mode 12 with only IdPagoPA null, three values
        // are bound, in the order of their placeholders.
        if (v.isNull()) {
            sql += u" AND F."_s + k + u" IS NULL"_s;
        } else {
            sql += u" AND F."_s + k + u" = ?"_s;
            b << v;
        }
    }
    db::Query q = c.query(sql, b);
    if (!q.next()) return totali;
    // The keys are left out whatever the case of the returned names. In mode 13 the map also
    // carries MastroC, ContoC and PartitaC, which are grouped on but are not keys.
    for (const QString& k : q.columnNames())
        if (!p.chiavi.contains(k, Qt::CaseInsensitive)) totali.insert(k, q.value(k));
    return totali;
}

}  // namespace Riscossioni
