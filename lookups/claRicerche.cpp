/*
 * Builds the SELECT behind each search list, runs it and copies the chosen row back into the same
 * CampiRicerca that held the filters. Costruisci checks the filter texts and hands them to one
 * builder per group of types, which adds conditions and bound values in step. Apri calls it again
 * with fewer filters when certain lists come out empty, Esegui sorts and runs the statement, and
 * Risultato reads the row by the column names the builders gave. Some builders clear filters once
 * used, so CampiRicerca changes during a build. The working year and the revenue-only flag come
 * from the global run state.
 */
#include "lookups/claRicerche.h"

#include "body/claEsercizio.h"
#include "common/db/TestoRicerca.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/claUtility.h"
#include "common/values/Dates.h"
#include "common/values/Valori.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// --- fields by name ------------------------------------------------------------------

void leggiCampo(const QVariant& v, QString& campo) {
    // The overload is chosen by the field's own type, so perCampo can hand every field to the same
    // call. A null value leaves an empty text here, not the previous content.
    campo = v.toString();
}
void leggiCampo(const QVariant& v, int& campo) {
    campo = v.toInt();
}
void leggiCampo(const QVariant& v, bool& campo) {
    campo = v.toBool();
}
void leggiCampo(const QVariant& v, QDate& campo) {
    campo = v.toDate();
}
void leggiCampo(const QVariant& v, Amount& campo) {
    campo = db::Query::amountFrom(v);
}
void leggiCampo(const QVariant& v, QVariantList& campo) {
    campo = v.toList();
}
void leggiCampo(const QVariant& v, std::optional<int>& campo) {
    // Null is kept apart from zero: a null value gives an empty optional, while a 0 gives an
    // optional holding 0.
    campo = v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

QVariant valore(const QString& v) {
    return v;
}
QVariant valore(int v) {
    return v;
}
QVariant valore(bool v) {
    return v;
}
QVariant valore(const QDate& v) {
    return v;
}
QVariant valore(Amount v) {
    return QVariant(v);
}
QVariant valore(const QVariantList& v) {
    return v;
}
QVariant valore(const std::optional<int>& v) {
    // An empty optional becomes a null QVariant, which leggiCampo turns back into an empty
    // optional, so the value survives the trip through valori and imposta.
    return v ? QVariant(*v) : QVariant();
}

// Calls f(name, field) for every public field.
template <class C, class F>
void perCampo(C& c, F&& f) {
    // C is deduced as const or not, so this one list serves both imposta, which writes, and
    // valori, which reads. A field left out of it can neither be set nor returned by name.
    f("Tipo", c.Tipo), f("TipoF", c.TipoF), f("Natura", c.Natura);
    f("Titolo", c.Titolo), f("Categoria", c.Categoria), f("Capitolo", c.Capitolo), f("Voce", c.Voce);
    f("FlCapitolo", c.FlCapitolo), f("FlCategoria", c.FlCategoria);
    f("Mastro", c.Mastro), f("Conto", c.Conto), f("Partita", c.Partita);
    f("Flag", c.Flag), f("FlagIVA", c.FlagIVA), f("FlagCF", c.FlagCF), f("FlCassa", c.FlCassa);
    f("FlMovFin", c.FlMovFin), f("FlMovRes", c.FlMovRes), f("FlMovCdC", c.FlMovCdC),
        f("FlOrdine", c.FlOrdine);
    f("CliFor", c.CliFor), f("CodCdR", c.CodCdR), f("CodUPB", c.CodUPB), f("CodFO", c.CodFO);
    f("CodCdC1", c.CodCdC1), f("CodCdC2", c.CodCdC2), f("CodCdC3", c.CodCdC3);
    f("Anno", c.Anno), f("Serie", c.Serie), f("NumReg", c.NumReg), f("NumRegRes", c.NumRegRes);
    f("NumRegPN", c.NumRegPN), f("RigaPN", c.RigaPN), f("AnnoPN", c.AnnoPN), f("FlResiduo", c.FlResiduo);
    f("Progressivo", c.Progressivo), f("DataReg", c.DataReg), f("Importo", c.Importo),
        f("Residuo", c.Residuo);
    f("Saldo", c.Saldo), f("Segno", c.Segno), f("ImpegnatoAccertato", c.ImpegnatoAccertato);
    f("LiquidatoRegistrato", c.LiquidatoRegistrato), f("OrdinatoVersato", c.OrdinatoVersato);
    f("PagatoRiscosso", c.PagatoRiscosso), f("TotDoc", c.TotDoc), f("Descrizione", c.Descrizione);
    f("FlGiroConto", c.FlGiroConto), f("CodPag", c.CodPag), f("DataMin", c.DataMin), f("DataMax", c.DataMax);
    f("FlagResiduo", c.FlagResiduo), f("FlCompetenza", c.FlCompetenza), f("FlChiuso", c.FlChiuso);
    f("Ricerca", c.Ricerca), f("SqlWhereAgg", c.SqlWhereAgg), f("SqlWhereAggValori", c.SqlWhereAggValori);
    f("StatoImpegno", c.StatoImpegno), f("Travaso", c.Travaso), f("AnnoD", c.AnnoD);
    f("Determinazione", c.Determinazione), f("CIG", c.CIG), f("CUP", c.CUP), f("IdCIG", c.IdCIG);
    f("CodISOA2", c.CodISOA2), f("CodISON3", c.CodISON3), f("AnnoComp", c.AnnoComp);
    f("CodiceFiscale", c.CodiceFiscale), f("CodOrdine", c.CodOrdine), f("ID", c.ID),
        f("SelMulti", c.SelMulti);
}

// --- statements ------------------------------------------------------------------------

// A statement being built: text and the values of its placeholders.
struct Sql {
    // The text must already contain a WHERE before conditions are added, which is why the
    // statements with no fixed condition end in WHERE 1=1.
    QString testo;
    QVariantList binds;
    void e(const QString& condizione, const QVariantList& valori = {}) {
        // The condition and its values are added together, so the placeholders and binds stay in
        // the same order. With "Serie = ?" and 3, the text gains " AND Serie = ?" and binds gains
        // 3. A condition containing a top-level OR must bring its own parentheses.
        testo += u" AND "_s + condizione;
        binds += valori;
    }
};

// A date filter: the condition only when the text is a date.
void condizioneData(Sql& s, const QString& colonna, const QString& operatore, const QString& testo,
                    const Dialect& d) {
    // A text that does not parse drops the filter without an error, so the list gets wider rather
    // than empty. The date goes into the text as a literal, so nothing is added to binds.
    if (!Date::parse(testo)) return;
    s.testo += u" AND "_s + colonna + u' ' + operatore + Globale::DataSQL(testo, d);
}

// Description containing the text, literally and without case.
void condizioneDescrizione(Sql& s, const QString& colonna, const QString& testo, const Dialect& d) {
    // The escape clause must follow the pattern, because likeLiteral marks the wildcards in the
    // typed text. For "50%" the outer two percent signs match anything, while the typed one stands
    // for itself.
    s.testo += u" AND "_s + d.likeNoCase(colonna, u"?"_s) + Dialect::likeEscape();
    s.binds << u"%"_s + Dialect::likeLiteral(testo) + u'%';
}

// The caller's condition is put in parentheses so that an OR inside it cannot undo the conditions
// before it: "A = 1 OR B = 2" narrows the list instead of bypassing the year filter. Its values
// join binds at this point, so they must follow the order of its placeholders.
void condizioneAggiunta(Sql& s, const CampiRicerca& c) {
    if (c.SqlWhereAgg.trimmed().isEmpty()) return;
    s.e(u'(' + c.SqlWhereAgg + u')', c.SqlWhereAggValori);
}

// The number columns are turned into text before being joined with || to separators and
// descriptions.
QString testo(const QString& espressione, const Dialect& d) {
    return d.toText(espressione);
}

// The two sides of commitments and assessments: tables, columns and amounts.
struct Lato {
    bool impegni;
    QString testa, righe, dataRiga;
    QString annoLink, numLink, progLink;  // columns of PrimaNotaFin pointing at a row
    QString impegnato, liquidato, ordinato, pagato;
    QString scarico;  // what the liquidated (registered) amount is still awaiting
};

// Both sides are built once and live until the program ends, so callers may keep the reference. A
// type that is not a commitment gets the assessment side, so this is meant for the six commitment
// and assessment types alone.
const Lato& lato(TipoRicerca t) {
    static const Lato imp{true,           u"Impegni"_s,  u"ImpegniRighe"_s, u"DataImp"_s,
                          u"AnnoI"_s,     u"Impegno"_s,  u"ProgressivoI"_s, u"Impegnato"_s,
                          u"Liquidato"_s, u"Ordinato"_s, u"Pagato"_s,       u"Ordinato"_s};
    // The last member is where the sides differ: a liquidated commitment is open until ordered
    // (Ordinato), while a registered assessment is open until collected (Riscosso), not until
    // Versato.
    static const Lato acc{false,           u"Accertamenti"_s, u"AccertamentiRighe"_s, u"DataAcc"_s,
                          u"AnnoA"_s,      u"Accertamento"_s, u"ProgressivoA"_s,      u"Accertato"_s,
                          u"Registrato"_s, u"Versato"_s,      u"Riscosso"_s,          u"Riscosso"_s};
    return claRicerche::Impegni(t) ? imp : acc;
}

// A null amount counts as 0; otherwise one null column would make the whole difference or
// comparison null.
QString importo(const QString& colonna) {
    return u"COALESCE("_s + colonna + u", 0)"_s;
}

// The smaller of two amount expressions.
QString minore(const QString& a, const QString& b) {
    // Each operand is written into the text twice, so neither may contain a placeholder: its
    // single bound value would no longer match. They must not be null either, hence the COALESCE
    // in importo. With 500 and 400 the result is 400.
    return u"CASE WHEN "_s + a + u" > "_s + b + u" THEN "_s + b + u" ELSE "_s + a + u" END"_s;
}

// Builds one of three shapes. Plain lists read the header and its rows; liquidation lists start
// from the PrimaNotaFin links that point at the rows; residue liquidations reach links of earlier
// years through a derived table. That table is also called PrimaNotaFin, so the columns and
// conditions written for the second shape work unchanged in the third.
void righeImpegni(TipoRicerca tipo, CampiRicerca& c, IstruzioneRicerca& out, const Dialect& d) {
    const Lato& l = lato(tipo);
    const QString& T = l.testa;
    const QString& R = l.righe;
    const int anno = Globale::Run().AnnoCorrente;
    const bool lq = claRicerche::Liquidazioni(tipo);
    const bool pn = tipo == TipoRicerca::ImpegniPN || tipo == TipoRicerca::AccertamentiPN;
    // Asking for residues is not enough: with FlCompetenza set, the list uses the direct links,
    // and the FlResiduo condition further down still limits it to residues.
    const bool residui = lq && c.FlagResiduo == u"S" && !c.FlCompetenza;

    // The header's date is renamed Data because the row's own date is returned as DataReg, the
    // name Risultato reads.
    QString colonne = T + u".CliFor, "_s + T + u".NumRegRes, "_s + T + u".FlResiduo, "_s + T +
                      u".DataReg AS Data, "_s + T + u".AnnoD, "_s + T + u".Determinazione, "_s;
    // These columns are selected for commitments alone, and Risultato reads them only on that
    // side; the two places must change together.
    if (l.impegni) colonne += T + u".CIG, "_s + T + u".IdCIG, "_s + T + u".CUP, "_s;
    // DesPdcF joins the levels with dots and then the description: type E with levels 1, 2, 3 and
    // 4 gives "E.1.2.3.4 - " and the account's description. Under standard SQL a missing account
    // makes the whole text null, since || with a null gives null.
    colonne += R + u".*, "_s + R + u'.' + l.dataRiga + u" AS DataReg, RTRIM("_s + R +
               u".Descrizione) AS DescrizioneRighe, RTRIM("_s + T +
               u".Descrizione) AS DescrizioneTesta, CliFor.RagSoc, "_s + testo(u"TabCdR.Codice"_s, d) +
               u" || ' - ' || TabCdR.Descrizione AS DesCdR, "_s + R + u".Tipo || '.' || "_s +
               testo(R + u".Titolo"_s, d) + u" || '.' || "_s + testo(R + u".Categoria"_s, d) +
               u" || '.' || "_s + testo(R + u".Capitolo"_s, d) + u" || '.' || "_s + testo(R + u".Voce"_s, d) +
               u" || ' - ' || PianoDeiContiF.Descrizione AS DesPdcF, "_s + R + u".CodUPB AS UPB, "_s;

    // The link's amount not yet ordered (collected); a link never settled is wholly open.
    const QString aperto = u'(' + importo(u"PrimaNotaFin.Importo"_s) + u" - "_s +
                           importo(u"PrimaNotaFin.ImportoSaldato"_s) + u')';
    const QString impegnato = importo(R + u'.' + l.impegnato);
    const QString liquidato = importo(R + u'.' + l.liquidato);
    const QString scarico = importo(R + u'.' + l.scarico);
    if (!lq) {
        // The PN lists show what was committed and what is still to be liquidated; the MR lists
        // show what was liquidated and what is still to be ordered or collected. With 1000
        // committed, 600 liquidated and 250 ordered, PN gives 1000 and 400, MR gives 600 and 350.
        const QString a = pn ? impegnato : liquidato;
        const QString b = pn ? liquidato : scarico;
        colonne += a + u" AS Importo, "_s + a + u" - "_s + b + u" AS Residuo"_s;
    } else {
        // Both amounts are capped by what the row itself allows. For a link of 500 with 200
        // settled, on a row with 400 liquidated and 250 ordered, Importo is 400, the smaller of
        // 500 and 400, and Residuo is 150, the smaller of 300 and 150.
        const QString link = importo(u"PrimaNotaFin.Importo"_s);
        colonne +=
            minore(link, liquidato) + u" AS Importo, "_s +
            minore(aperto, u'(' + liquidato + u" - "_s + scarico + u')') + u" AS Residuo, "_s +
            u"PrimaNotaFin.NumReg AS NumRegPN, PrimaNotaFin.Riga AS RigaPN, PrimaNotaFin.Anno AS AnnoPN, "
            u"PrimaNotaTesta.DataReg AS DataLiq, PrimaNotaFin.CliFor AS CliForLiq, "
            u"PrimaNotaTesta.Descrizione AS DescrizioneLiq"_s;
        if (l.impegni) colonne += u", PrimaNotaTesta.TotDoc"_s;
    }

    // The row's party, account and centre, where they exist.
    const QString completamento =
        u" LEFT JOIN CliFor ON CliFor.Codice = "_s + T +
        u".CliFor LEFT JOIN PianoDeiContiF ON PianoDeiContiF.Tipo = "_s + R +
        u".Tipo AND PianoDeiContiF.Titolo = "_s + R + u".Titolo AND PianoDeiContiF.Categoria = "_s + R +
        u".Categoria AND PianoDeiContiF.Capitolo = "_s + R + u".Capitolo AND PianoDeiContiF.Voce = "_s + R +
        u".Voce LEFT JOIN TabCdR ON TabCdR.Codice = "_s + R + u".CodCdR"_s;
    const QString testaRighe =
        u" ON "_s + R + u".Anno = "_s + T + u".Anno AND "_s + R + u".NumReg = "_s + T + u".NumReg"_s;
    // The order matters: the account filter near the end pairs these names by position with the
    // list of values.
    const QString livelli[] = {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s};

    Sql s;
    if (!lq) {
        // The left join keeps a header that has no rows, but its row columns are then null, and
        // the later condition FlChiuso = 0 drops it. Such a header can therefore appear only when
        // closed rows are asked for and no other row filter is set.
        s.testo = u"SELECT "_s + colonne + u" FROM "_s + T + u" LEFT JOIN "_s + R + testaRighe +
                  completamento + u" WHERE 1=1"_s;
        condizioneData(s, R + u'.' + l.dataRiga, u">="_s, c.DataMin, d);
        condizioneData(s, R + u'.' + l.dataRiga, u"<="_s, c.DataMax, d);
    } else if (!residui) {
        // These joins are inner, so a row with no link is left out and a row with several links
        // appears once for each. The link's own number and line, returned as NumRegPN and RigaPN,
        // tell those repeats apart.
        s.testo =
            u"SELECT "_s + colonne +
            u" FROM PrimaNotaTesta INNER JOIN PrimaNotaFin ON PrimaNotaFin.Anno = PrimaNotaTesta.Anno AND "
            u"PrimaNotaFin.NumReg = PrimaNotaTesta.NumReg INNER JOIN "_s +
            R + u" ON PrimaNotaFin."_s + l.annoLink + u" = "_s + R + u".Anno AND PrimaNotaFin."_s +
            l.numLink + u" = "_s + R + u".NumReg AND PrimaNotaFin."_s + l.progLink + u" = "_s + R +
            u".Progressivo INNER JOIN "_s + T + testaRighe + completamento + u" WHERE 1=1"_s;
        // Liquidations not fully ordered (registrations not fully collected: always).
        if (!c.FlChiuso || !l.impegni) s.e(aperto + u" <> 0"_s);
    } else {
        // Residues: the links that point at the rows of earlier years this residue
        // came from, by their number of origin.
        QString derivato = u"SELECT "_s + QString(l.impegni ? u"DISTINCT "_s : QString()) +
                           u"L.Anno, L.NumReg, L.Riga, L."_s + l.numLink +
                           u", L.Importo, L.ImportoSaldato, L.CliFor, L.CodCdR, L.CodUPB, TL.NumRegRes"_s;
        // The earlier row's levels are named with the suffix Riga, such as CapitoloRiga, for the
        // comparison with the current row's levels below.
        for (const QString& v : livelli) derivato += u", RL."_s + v + u" AS "_s + v + u"Riga"_s;
        derivato += u" FROM PrimaNotaFin L INNER JOIN "_s + R + u" RL ON L."_s + l.annoLink +
                    u" = RL.Anno AND L."_s + l.numLink + u" = RL.NumReg AND L."_s + l.progLink +
                    u" = RL.Progressivo INNER JOIN "_s + T +
                    u" TL ON TL.Anno = RL.Anno AND TL.NumReg = RL.NumReg"_s;
        // Two matches are needed because a link may point at the original entry or at a residue of
        // it. A residue with NumRegRes 15 finds links to number 15, and also links to number 40
        // when that entry's own NumRegRes is 15. The derived table must supply every PrimaNotaFin
        // column used in the select list and the filters.
        s.testo = u"SELECT "_s + colonne + u" FROM "_s + T + u" INNER JOIN "_s + R + testaRighe +
                  completamento + u" INNER JOIN ("_s + derivato + u") PrimaNotaFin ON ("_s + T +
                  u".NumRegRes = PrimaNotaFin."_s + l.numLink + u" OR "_s + T +
                  u".NumRegRes = PrimaNotaFin.NumRegRes) INNER JOIN PrimaNotaTesta ON PrimaNotaTesta.Anno = "
                  u"PrimaNotaFin.Anno AND PrimaNotaTesta.NumReg = PrimaNotaFin.NumReg WHERE 1=1"_s;
        if (l.impegni) {
            // The header is of the working year, so this asks for rows that still carry a date of
            // an earlier year. The condition applies to commitments alone.
            s.e(d.year(R + u'.' + l.dataRiga) + u" < ?"_s, {anno});
            if (!c.FlChiuso) s.e(aperto + u" <> 0"_s);
        } else {
            s.e(aperto + u" <> 0"_s);
        }
        // The number of origin alone could pair rows of one entry that sit on different accounts,
        // so all five levels must agree as well. A null level matches nothing.
        for (const QString& v : livelli) s.e(u"PrimaNotaFin."_s + v + u"Riga = "_s + R + u'.' + v);
        const claEsercizio& es = Globale::Esercizio();
        // A link without a CodCdR is accepted for whatever CodCdR the row has; the condition is
        // added only when the year's settings use it.
        if (es.GestCdR) s.e(u"(PrimaNotaFin.CodCdR IS NULL OR PrimaNotaFin.CodCdR = "_s + R + u".CodCdR)"_s);
        // A link must carry the row's CodUPB, with two exceptions: links of years before 2006 pass
        // whatever theirs is, and on the commitment side a null also passes.
        if (es.GestUPB)
            s.e(u"(PrimaNotaFin.CodUPB = "_s + R + u".CodUPB"_s +
                (l.impegni ? u" OR PrimaNotaFin.CodUPB IS NULL"_s : QString()) +
                u" OR PrimaNotaFin.Anno < 2006)"_s);
    }
    if (lq) {
        // In liquidation lists the date range is applied to the date of the registration, whereas
        // the plain lists apply it to the row's own date.
        condizioneData(s, u"PrimaNotaTesta.DataReg"_s, u">="_s, c.DataMin, d);
        condizioneData(s, u"PrimaNotaTesta.DataReg"_s, u"<="_s, c.DataMax, d);
        // This tests the party on the link. The header's party is tested again below, where a null
        // is accepted, so a liquidation must pass both conditions.
        if (c.CliFor != 0) s.e(u"PrimaNotaFin.CliFor = ?"_s, {c.CliFor});
    }

    // A set FlChiuso means "closed rows too", not "closed rows only".
    if (!c.FlChiuso) s.e(R + u".FlChiuso = 0"_s);
    s.e(T + u".Anno = ?"_s, {anno});
    // One number is bound twice because it may be the entry's own or its number of origin: 15
    // finds entry 15 and also the residues that came from it.
    if (c.NumReg > 0) s.e(u'(' + T + u".NumReg = ? OR "_s + T + u".NumRegRes = ?)"_s, {c.NumReg, c.NumReg});
    // A value other than S or N adds no condition, so residues and entries of the year are listed
    // together.
    if (c.FlagResiduo == u"S")
        s.e(T + u".FlResiduo <> 0"_s);
    else if (c.FlagResiduo == u"N")
        s.e(T + u".FlResiduo = 0"_s);
    if (c.CliFor != 0) s.e(u'(' + T + u".CliFor IS NULL OR "_s + T + u".CliFor = ?)"_s, {c.CliFor});
    // Tipo switches on the whole account filter. Once it is filled, a level of 0 is compared as 0
    // and not ignored, so Voce 0 finds only rows whose Voce is 0; with Tipo empty the other four
    // levels have no effect.
    if (!c.Tipo.isEmpty()) {
        const QVariantList valori{c.Tipo, c.Titolo, c.Categoria, c.Capitolo, c.Voce};
        for (int i = 0; i < 5; ++i) s.e(R + u'.' + livelli[i] + u" = ?"_s, {valori[i]});
    }
    if (c.CodCdR != 0) s.e(R + u".CodCdR = ?"_s, {c.CodCdR});
    if (c.CodUPB != 0) s.e(R + u".CodUPB = ?"_s, {c.CodUPB});
    if (l.impegni) {
        if (c.CodFO != 0) s.e(R + u".CodFO = ?"_s, {c.CodFO});
        // StatoImpegno is the state to leave out, not the one to find. The null test is needed
        // because a comparison with null is not true and would also drop the entries that have no
        // state.
        if (!c.StatoImpegno.isEmpty())
            s.e(u'(' + T + u".Stato <> ? OR "_s + T + u".Stato IS NULL)"_s, {c.StatoImpegno});
    } else {
        // The caller's extra condition takes part on the assessment side only; commitment lists do
        // not use SqlWhereAgg.
        condizioneAggiunta(s, c);
    }
    out.select = s.testo;
    out.binds = s.binds;
    // In the order of the rows' keys (with the liquidating link's), so that the list
    // is read page by page from where the last page ended. A commitment without rows
    // (listed only with the closed ones) has no key: that list is read by position.
    out.orderBy =
        lq ? u"Anno, NumReg, Progressivo, AnnoPN, NumRegPN, RigaPN"_s : u"Anno, NumReg, Progressivo"_s;
    if (lq || !c.FlChiuso) out.chiavi = out.orderBy.split(u", "_s);
}

// Lists payment or collection orders of the working year whose Distinta is still null. The two
// types ending in D ignore the number, party and FlGiroConto filters, while the series, account
// and latest date apply to all four.
void ordini(TipoRicerca tipo, CampiRicerca& c, IstruzioneRicerca& out, const Dialect& d) {
    const bool mandati = tipo == TipoRicerca::Mandati || tipo == TipoRicerca::MandatiD;
    const bool distinta = tipo == TipoRicerca::MandatiD || tipo == TipoRicerca::ReversaliD;
    const QString M = mandati ? u"Mandati"_s : u"Reversali"_s;
    Sql s;
    s.testo = u"SELECT "_s + M + u".*, TabSerie.Descrizione AS DesSerie, "_s + testo(M + u".Mastro"_s, d) +
              u" || '.' || "_s + testo(M + u".Conto"_s, d) + u" || '.' || "_s + testo(M + u".Partita"_s, d) +
              u" || ' - ' || PianoDeiContiEP.Descrizione AS DesPdcEP FROM "_s + M +
              u" LEFT JOIN PianoDeiContiEP ON PianoDeiContiEP.Mastro = "_s + M +
              u".Mastro AND PianoDeiContiEP.Conto = "_s + M + u".Conto AND PianoDeiContiEP.Partita = "_s + M +
              u".Partita LEFT JOIN TabSerie ON TabSerie.Codice = "_s + M + u".Serie WHERE "_s + M +
              u".Distinta IS NULL AND "_s + M + u".Anno = ?"_s;
    // The year's placeholder is already in the base text, so its value must enter binds before any
    // call to e.
    s.binds << Globale::Run().AnnoCorrente;
    if (!distinta && c.NumReg > 0) s.e(M + u".NumReg = ?"_s, {c.NumReg});
    if (c.Serie != 0) s.e(M + u".Serie = ?"_s, {c.Serie});
    if (!distinta && c.CliFor != 0) s.e(M + u".CliFor = ?"_s, {c.CliFor});
    // Mastro alone decides whether the account is filtered; Conto and Partita are then compared
    // even when they are 0.
    if (c.Mastro != 0)
        s.e(M + u".Mastro = ? AND "_s + M + u".Conto = ? AND "_s + M + u".Partita = ?"_s,
            {c.Mastro, c.Conto, c.Partita});
    condizioneData(s, M + u".DataReg"_s, u"<="_s, c.DataMax, d);
    // Unlike the optional filters, this one applies in both positions: an unset FlGiroConto lists
    // only orders without the mark, not both kinds.
    if (!distinta) s.e(M + (c.FlGiroConto ? u".FlGiroConto <> 0"_s : u".FlGiroConto = 0"_s));
    out.select = s.testo;
    out.binds = s.binds;
    out.orderBy = u"Anno, NumReg"_s;
    out.chiavi = {u"Anno"_s, u"NumReg"_s};
}

// Valid in the working year.
void validita(Sql& s, const QString& tabella) {
    // Both ends are inclusive and a null end is open: a row with AnnoIni 2010 and no AnnoFin is
    // valid in 2010 and in every later year.
    const int anno = Globale::Run().AnnoCorrente;
    s.e(u'(' + tabella + u".AnnoIni IS NULL OR "_s + tabella + u".AnnoIni <= ?)"_s, {anno});
    s.e(u'(' + tabella + u".AnnoFin IS NULL OR "_s + tabella + u".AnnoFin >= ?)"_s, {anno});
}

void pdcF(CampiRicerca& c, IstruzioneRicerca& out, const Dialect& d) {
    Sql s;
    s.testo = u"SELECT * FROM PianoDeiContiF WHERE 1=1"_s;
    validita(s, u"PianoDeiContiF"_s);
    if (!c.FlCategoria)
        s.e(Globale::Esercizio().MovCapitoli || c.FlCapitolo ? u"Capitolo > 0"_s : u"Voce > 0"_s);
    if (!c.Tipo.isEmpty()) s.e(u"Tipo = ?"_s, {c.Tipo});
    if (c.FlCategoria) s.e(u"Capitolo = 0 AND Categoria <> 0"_s);
    if (!c.Natura.isEmpty()) s.e(u"Natura = ?"_s, {c.Natura});
    // Here each level is a separate filter and 0 means "not set", so a search can stop at any
    // depth.
    if (c.Titolo != 0) s.e(u"Titolo = ?"_s, {c.Titolo});
    if (c.Categoria != 0) s.e(u"Categoria = ?"_s, {c.Categoria});
    if (c.Capitolo != 0) s.e(u"Capitolo = ?"_s, {c.Capitolo});
    if (c.Voce != 0) s.e(u"Voce = ?"_s, {c.Voce});
    if (!c.Ricerca.isEmpty()) condizioneDescrizione(s, u"Descrizione"_s, c.Ricerca, d);
    // This is added to the caller's Tipo rather than replacing it, so a revenue-only user who asks
    // for another type gets an empty list.
    if (Globale::Run().FlSoloEntrate) s.e(u"Tipo = 'E'"_s);
    out.select = s.testo;
    out.binds = s.binds;
    out.orderBy = u"Tipo, Titolo, Categoria, Capitolo, Voce"_s;
    out.chiavi = out.orderBy.split(u", "_s);
    // The values are already in the statement, so the fields are emptied before they receive the
    // chosen row. A second build from the same CampiRicerca no longer filters by them.
    c.Tipo.clear();
    c.Natura.clear();
    c.Titolo = c.Categoria = c.Capitolo = c.Voce = 0;
}

void pdcEP(CampiRicerca& c, IstruzioneRicerca& out, const Dialect& d) {
    Sql s;
    s.testo = u"SELECT * FROM PianoDeiContiEP WHERE Partita > 0"_s;
    validita(s, u"PianoDeiContiEP"_s);
    if (c.FlMovFin) s.e(u"FlMovFin <> 0"_s);
    if (c.FlMovRes) s.e(u"FlMovRes <> 0"_s);
    // On input Tipo is a group of accounts, not a type of the financial plan: C asks for cash
    // accounts, P for flags A or P, E for flags C or R. Risultato later writes the linked
    // financial account's type into the same field.
    if (c.Tipo == u"C")
        s.e(u"FlCassa <> 0"_s);
    else if (c.Tipo == u"P")
        s.e(u"Flag IN ('A', 'P')"_s);
    else if (c.Tipo == u"E")
        s.e(u"Flag IN ('C', 'R')"_s);
    // One letter is compared directly and a pair is split into two values, so "AR" lists flags A
    // and R. Values outside these two groups add no condition.
    if (c.Flag == u"P" || c.Flag == u"R" || c.Flag == u"C")
        s.e(u"Flag = ?"_s, {c.Flag});
    else if (c.Flag == u"AR" || c.Flag == u"PC" || c.Flag == u"AC" || c.Flag == u"PR")
        s.e(u"Flag IN (?, ?)"_s, {c.Flag.left(1), c.Flag.mid(1)});
    if (c.FlagIVA == u"IVA" || c.FlagIVA == u"Vero") s.e(u"FlIva <> 0"_s);
    if (c.FlagCF == u"C" || c.FlagCF == u"F")
        s.e(u"FlagCF = ?"_s, {c.FlagCF});
    else if (c.FlagCF == u"CF")
        s.e(u"FlagCF IN ('C', 'F')"_s);
    if (c.Mastro != 0) s.e(u"Mastro = ?"_s, {c.Mastro});
    if (c.Conto != 0) s.e(u"Conto = ?"_s, {c.Conto});
    if (c.Partita != 0) s.e(u"Partita = ?"_s, {c.Partita});
    if (!c.Ricerca.isEmpty()) condizioneDescrizione(s, u"Descrizione"_s, c.Ricerca, d);
    if (Globale::Run().FlSoloEntrate) s.e(u"FlagCF = 'C'"_s);
    // Setting trova tells Apri that the list was narrowed by the caller's condition and may be
    // rebuilt without it if nothing is found.
    if (!c.SqlWhereAgg.trimmed().isEmpty()) {
        condizioneAggiunta(s, c);
        out.trova = true;
    }
    out.select = s.testo;
    out.binds = s.binds;
    out.orderBy = u"Mastro, Conto, Partita"_s;
    out.chiavi = out.orderBy.split(u", "_s);
    // As in pdcF, these filters serve one build only: a later build from the same fields starts
    // without them.
    c.Tipo.clear();
    c.Flag.clear();
    c.FlagCF.clear();
    c.Mastro = c.Conto = c.Partita = 0;
}

// The caller's whole statement, when SqlWhereAgg holds one.
bool istruzioneChiamante(Sql& s, const CampiRicerca& c) {
    // A blank SqlWhereAgg leaves the statement untouched and returns false, so the builder writes
    // its own. In tabCdC the caller's statement must end inside a WHERE and know the table as
    // TabCdC, since further conditions are appended to it with AND.
    if (c.SqlWhereAgg.trimmed().isEmpty()) return false;
    s.testo = c.SqlWhereAgg;
    s.binds = c.SqlWhereAggValori;
    return true;
}

void tabCdC(CampiRicerca& c, IstruzioneRicerca& out, const Dialect& d) {
    Sql s;
    // The parents are found by setting the lower levels to zero: centre 4.2.7 takes Descrizione1
    // from 4.0.0 and Descrizione2 from 4.2.0. The joins are inner, so a centre lacking either
    // parent row is not listed.
    if (!istruzioneChiamante(s, c)) {
        // Each centre with the descriptions of its level-1 and level-2 parents.
        s.testo =
            u"SELECT TabCdC.*, TabCdC_1.Descrizione AS Descrizione1, TabCdC_2.Descrizione AS Descrizione2 "
            u"FROM TabCdC INNER JOIN TabCdC TabCdC_1 ON TabCdC_1.CdC1 = TabCdC.CdC1 "
            u"AND TabCdC_1.CdC2 = 0 AND TabCdC_1.CdC3 = 0 "
            u"INNER JOIN TabCdC TabCdC_2 ON TabCdC_2.CdC1 = TabCdC.CdC1 "
            u"AND TabCdC_2.CdC2 = TabCdC.CdC2 AND TabCdC_2.CdC3 = 0 WHERE 1=1"_s;
        validita(s, u"TabCdC"_s);
    }
    // The level is a minimum depth: with "2" both 4.2.0 and 4.2.7 are listed. A Tipo other than 1
    // or 2, empty included, asks for the third level.
    if (c.Tipo == u"1")
        s.e(u"TabCdC.CdC1 <> 0"_s);
    else if (c.Tipo == u"2")
        s.e(u"TabCdC.CdC2 <> 0"_s);
    else
        s.e(u"TabCdC.CdC3 <> 0"_s);
    if (c.CodUPB != 0) s.e(u"(TabCdC.CodUPB IS NULL OR TabCdC.CodUPB = ?)"_s, {c.CodUPB});
    if (!c.Ricerca.isEmpty()) condizioneDescrizione(s, u"TabCdC.Descrizione"_s, c.Ricerca, d);
    out.select = s.testo;
    out.binds = s.binds;
}

void anagrafica(CampiRicerca& c, IstruzioneRicerca& out) {
    Sql s;
    s.testo = u"SELECT * FROM Anagrafica WHERE flEsterno = 0 AND flPraticante = 0"_s;
    // The fiscal code is matched from its start, so the first few characters are enough; CodOrdine
    // below must match in full.
    if (!c.CodiceFiscale.isEmpty()) {
        s.e(u"CodiceFiscale LIKE ?"_s + Dialect::likeEscape(),
            {Dialect::likeLiteral(c.CodiceFiscale) + u'%'});
    }
    if (!c.CodOrdine.isEmpty()) s.e(u"CodOrdine = ?"_s, {c.CodOrdine});
    out.select = s.testo;
    out.binds = s.binds;
    out.orderBy = u"Cognome, Nome, Denominazione"_s;
}

// Wraps the statement the way Esegui does, but asks only whether a first row exists. An empty
// select, meaning no list for this user, counts as no rows and does not reach the database.
bool haRighe(const IstruzioneRicerca& i) {
    if (i.select.isEmpty()) return false;
    return i.cn->query(u"SELECT 1 FROM ("_s + i.select + u") b"_s, i.binds).next();
}

// --- reading the chosen row ----------------------------------------------------------------

QString cellaTesto(const claRicerche::CellaRiga& r, const QString& col) {
    const QVariant v = r(col);
    return v.isNull() ? QString() : v.toString();
}
// A number read from the cell's text; an empty cell gives 0.
qint32 cellaNumero(const claRicerche::CellaRiga& r, const QString& col) {
    // A text that is not a whole number also gives 0, so a caller cannot tell it from an empty
    // cell. The result is narrowed to 32 bits, so the column's values must fit in them.
    return qint32(cellaTesto(r, col).trimmed().toLongLong());
}
bool cellaFlag(const claRicerche::CellaRiga& r, const QString& col) {
    const QVariant v = r(col);
    return !v.isNull() && v.toLongLong() != 0;
}
Amount cellaImporto(const claRicerche::CellaRiga& r, const QString& col) {
    return db::Query::amountFrom(r(col));
}
QDate cellaData(const claRicerche::CellaRiga& r, const QString& col) {
    return Date::fromStored(r(col));
}

// Shared by the commitment and assessment rows, the financial accounts and the account linked to a
// PdcEP row, so each of those selects must return these five column names.
void livelliPdcF(const claRicerche::CellaRiga& r, CampiRicerca& c) {
    c.Tipo = cellaTesto(r, u"Tipo"_s);
    c.Titolo = cellaNumero(r, u"Titolo"_s);
    c.Categoria = cellaNumero(r, u"Categoria"_s);
    c.Capitolo = cellaNumero(r, u"Capitolo"_s);
    c.Voce = cellaNumero(r, u"Voce"_s);
}

}  // namespace

// The name must match in case too. An unknown name changes nothing and returns false, whereas a
// known name with an unconvertible value still returns true and leaves the type's default, such as
// 0 for a number.
bool CampiRicerca::imposta(const QString& nome, const QVariant& v) {
    bool trovato = false;
    perCampo(*this, [&](const char* n, auto& campo) {
        if (!trovato && nome == QLatin1String(n)) {
            leggiCampo(v, campo);
            trovato = true;
        }
    });
    return trovato;
}

// The counterpart of imposta, using the same names. Unset fields are present as well, with their
// default or null value.
QVariantMap CampiRicerca::valori() const {
    QVariantMap m;
    perCampo(*this,
             [&](const char* n, const auto& campo) { m.insert(QString::fromLatin1(n), valore(campo)); });
    return m;
}

namespace claRicerche {

namespace {
struct Voce {
    TipoRicerca tipo;
    const char16_t* nome;
    const char16_t* caption;
};
// The entries must stand in the order of the TipoRicerca values, because voce uses the value as an
// index. A new type needs its entry at the matching position, or the names and captions after it
// shift.
constexpr std::array<Voce, 18> kTipi{{
    {TipoRicerca::ImpegniPN, u"ImpegniPN", u"Ricerca Impegni"},
    {TipoRicerca::ImpegniMR, u"ImpegniMR", u"Ricerca Impegni"},
    {TipoRicerca::ImpegniLQ, u"ImpegniLQ", u"Ricerca Impegni Liquidati"},
    {TipoRicerca::AccertamentiPN, u"AccertamentiPN", u"Ricerca Accertamenti"},
    {TipoRicerca::AccertamentiMR, u"AccertamentiMR", u"Ricerca Accertamenti"},
    {TipoRicerca::AccertamentiLQ, u"AccertamentiLQ", u"Ricerca Accertamenti Registrati"},
    {TipoRicerca::Mandati, u"Mandati", u"Ricerca Mandati"},
    {TipoRicerca::Reversali, u"Reversali", u"Ricerca Reversali"},
    {TipoRicerca::MandatiD, u"MandatiD", u"Ricerca Mandati"},
    {TipoRicerca::ReversaliD, u"ReversaliD", u"Ricerca Reversali"},
    {TipoRicerca::TabPag, u"TabPag", u"Ricerca Pagamenti"},
    {TipoRicerca::PdcF, u"PdcF", u"Ricerca Piano dei Conti Finanziario"},
    {TipoRicerca::PdcEP, u"PdcEP", u"Ricerca Piano dei Conti Economico/Patrimoniale"},
    {TipoRicerca::TabCdC, u"TabCdC", u"Ricerca Tabella Centri di Costo"},
    {TipoRicerca::PrimaNotaPagamento, u"PrimaNotaPagamento", u"Ricerca PrimaNota"},
    {TipoRicerca::Nazioni, u"Nazioni", u"Ricerca Nazioni"},
    {TipoRicerca::Abilitazioni, u"Abilitazioni", u"Gestione Abilitazioni"},
    {TipoRicerca::AnagraficaCNO, u"AnagraficaCNO", u"Ricerca Anagrafica Trelisco"},
}};
const Voce& voce(TipoRicerca t) {
    return kTipi[std::size_t(t)];
}
}  // namespace

// Searches by name rather than by position. The comparison is exact, case included, and an unknown
// name gives nullopt.
std::optional<TipoRicerca> Tipo(const QString& HelpTipo) {
    for (const Voce& v : kTipi)
        if (HelpTipo == QStringView(v.nome)) return v.tipo;
    return std::nullopt;
}

QString Nome(TipoRicerca tipo) {
    return QString::fromUtf16(voce(tipo).nome);
}

QString Caption(TipoRicerca tipo) {
    return QString::fromUtf16(voce(tipo).caption);
}

bool Impegni(TipoRicerca t) {
    return t == TipoRicerca::ImpegniPN || t == TipoRicerca::ImpegniMR || t == TipoRicerca::ImpegniLQ;
}
bool Accertamenti(TipoRicerca t) {
    return t == TipoRicerca::AccertamentiPN || t == TipoRicerca::AccertamentiMR ||
           t == TipoRicerca::AccertamentiLQ;
}
// The LQ types also satisfy Impegni or Accertamenti, so code that treats them apart tests this as
// well as the side.
bool Liquidazioni(TipoRicerca t) {
    return t == TipoRicerca::ImpegniLQ || t == TipoRicerca::AccertamentiLQ;
}
bool Ordini(TipoRicerca t) {
    return t == TipoRicerca::Mandati || t == TipoRicerca::Reversali || t == TipoRicerca::MandatiD ||
           t == TipoRicerca::ReversaliD;
}

// Turns the filters into a statement without running it. The connection is chosen first because
// its dialect shapes the text. An empty select in the result means that the user may not see this
// list. The fields are changed on the way, so a caller who needs the original filters must keep a
// copy.
IstruzioneRicerca Costruisci(TipoRicerca tipo, CampiRicerca& c, db::Connection* cnn) {
    IstruzioneRicerca out;
    out.tipo = tipo;
    if (tipo == TipoRicerca::AnagraficaCNO) {
        // The register of members lives on a separate connection that the caller must supply; the
        // other types ignore cnn and use the entity's connection.
        if (!cnn) throw InfrastructureError(u"Nessuna connessione all'anagrafica degli iscritti"_s);
        out.cn = cnn;
    } else {
        out.cn = &Globale::ConnessioneEnte();
    }
    const Dialect& d = out.cn->dialect();
    const bool soloEntrate = Globale::Run().FlSoloEntrate;

    // The texts of the filters, before any statement: none may hold a NUL, and
    // a typed text may not be longer than the column it searches.
    for (const QString* t : {&c.Tipo, &c.TipoF, &c.Natura, &c.Flag, &c.FlagIVA, &c.FlagCF, &c.Segno,
                             &c.Descrizione, &c.CodPag, &c.DataMin, &c.DataMax, &c.FlagResiduo,
                             &c.StatoImpegno, &c.Travaso, &c.CIG, &c.CUP, &c.CodISOA2, &c.CodISON3})
        db::VerificaTestoRicerca({}, {}, *t);
    // Only three types search a description through Ricerca. For the others both names stay empty,
    // and the text is checked without a column, like those above.
    const QString tabellaRicerca = tipo == TipoRicerca::PdcF     ? u"PianoDeiContiF"_s
                                   : tipo == TipoRicerca::PdcEP  ? u"PianoDeiContiEP"_s
                                   : tipo == TipoRicerca::TabCdC ? u"TabCdC"_s
                                                                 : QString();
    db::VerificaTestoRicerca(tabellaRicerca, tabellaRicerca.isEmpty() ? QString() : u"Descrizione"_s,
                             c.Ricerca);
    db::VerificaTestoRicerca(u"Anagrafica"_s, u"CodiceFiscale"_s, c.CodiceFiscale);
    db::VerificaTestoRicerca(u"Anagrafica"_s, u"CodOrdine"_s, c.CodOrdine);

    // A code typed in Ricerca replaces the level filters.
    if (!c.Ricerca.isEmpty() && (tipo == TipoRicerca::PdcF || tipo == TipoRicerca::PdcEP)) {
        claUtility u;
        if (tipo == TipoRicerca::PdcF) {
            u.ScomponiPdcF(c.Ricerca);
            // A Capitolo of 0 means that the text did not split into a full code, so it stays in
            // Ricerca as a description search. When it did, Ricerca is emptied; otherwise the code
            // would also be looked for in the descriptions.
            if (u.Capitolo != 0) {
                c.Titolo = u.Titolo, c.Categoria = u.Categoria, c.Capitolo = u.Capitolo, c.Voce = u.Voce;
                c.Ricerca.clear();
            }
        } else {
            u.ScomponiPdcEP(c.Ricerca);
            // The same test for the other plan, where the lowest level, Partita, shows that a
            // whole code was typed.
            if (u.Partita != 0) {
                c.Mastro = u.Mastro, c.Conto = u.Conto, c.Partita = u.Partita;
                c.Ricerca.clear();
            }
        }
    }

    switch (tipo) {
        case TipoRicerca::ImpegniPN:
        case TipoRicerca::ImpegniMR:
        case TipoRicerca::ImpegniLQ:
        case TipoRicerca::AccertamentiPN:
        case TipoRicerca::AccertamentiMR:
        case TipoRicerca::AccertamentiLQ:
            // A revenue-only user sees no commitment.
            if (!(Impegni(tipo) && soloEntrate)) righeImpegni(tipo, c, out, d);
            // Cleared even when no statement was built, so the number typed for this search does
            // not carry over to the next one.
            c.NumReg = 0;
            break;
        case TipoRicerca::Mandati:
        case TipoRicerca::Reversali:
        case TipoRicerca::MandatiD:
        case TipoRicerca::ReversaliD:
            if (!(tipo == TipoRicerca::Mandati && soloEntrate)) ordini(tipo, c, out, d);
            break;
        case TipoRicerca::TabPag:
            out.select = u"SELECT * FROM TabPag"_s;
            break;
        case TipoRicerca::PdcF:
            pdcF(c, out, d);
            break;
        case TipoRicerca::PdcEP:
            pdcEP(c, out, d);
            break;
        case TipoRicerca::TabCdC:
            tabCdC(c, out, d);
            break;
        case TipoRicerca::PrimaNotaPagamento: {
            Sql p;
            // Without a statement from the caller, the list holds the party's documents not yet
            // paid in full. A null TotPag needs its own test, since null <> TotDoc is not true and
            // would hide documents with no payment at all.
            if (!istruzioneChiamante(p, c)) {
                p.testo =
                    u"SELECT * FROM PrimaNotaTesta WHERE TotDoc <> 0 AND (TotPag <> TotDoc OR TotPag IS "
                    u"NULL) "
                    u"AND CliFor = ?"_s;
                p.binds = {c.CliFor};
            }
            out.select = p.testo;
            out.binds = p.binds;
            break;
        }
        case TipoRicerca::Nazioni:
            out.select = u"SELECT * FROM TabNazioni"_s;
            out.orderBy = u"Descrizione"_s;
            break;
        case TipoRicerca::Abilitazioni:
            out.select = u"SELECT * FROM Abilitazioni"_s;
            out.orderBy = u"Parametro"_s;
            out.tabella = u"Abilitazioni"_s;
            out.chiavi = {u"Parametro"_s};
            break;
        case TipoRicerca::AnagraficaCNO:
            anagrafica(c, out);
            break;
    }
    return out;
}

// Costruisci followed by the fallbacks for empty lists. It queries the database only for a PdcEP
// list with an extra condition and for AnagraficaCNO; the other types return as built, even if
// they turn out empty.
IstruzioneRicerca Apri(TipoRicerca tipo, CampiRicerca& c, db::Connection* cnn) {
    IstruzioneRicerca i = Costruisci(tipo, c, cnn);
    if (tipo == TipoRicerca::PdcEP && i.trova && !haRighe(i)) {
        // The extra condition left nothing: the list without it.
        c.SqlWhereAgg.clear();
        // The condition is removed from the caller's fields, not from a copy. The rebuilt
        // statement has trova unset, so this fallback happens once at most.
        c.SqlWhereAggValori.clear();
        i = Costruisci(tipo, c, cnn);
    }
    // Asks again as long as the list stays empty, and an answer other than Yes returns the empty
    // list. After a Yes the fiscal code is removed from the caller's fields too.
    while (tipo == TipoRicerca::AnagraficaCNO && !haRighe(i)) {
        const Answer a =
            Seams::prompt().message(u"Nessuna anagrafica trovata per il Codice Fiscale "_s + c.CodiceFiscale +
                                        u". Vuoi vedere tutte le anagrafiche del CPO?"_s,
                                    Buttons::YesNo, Icon::Warning);
        if (a != Answer::Yes) break;
        c.CodiceFiscale.clear();
        i = Costruisci(tipo, c, cnn);
    }
    return i;
}

db::Query Esegui(const IstruzioneRicerca& i) {
    // An empty select gives a Query that never ran, so a list the user may not see costs no
    // database call.
    if (i.select.isEmpty()) return db::Query();
    // The statement becomes a subquery so that ORDER BY can use the plain result names, including
    // aliases such as AnnoPN, without a table prefix.
    QString sql = u"SELECT * FROM ("_s + i.select + u") b"_s;
    if (!i.orderBy.isEmpty()) sql += u" ORDER BY "_s + i.orderBy;
    return i.cn->query(sql, i.binds);
}

// For liquidations the registration's description stands alone. Otherwise the row's and the
// header's are joined by two spaces, and trimming removes those spaces when one of the two is
// empty.
QString DescrizionePlus(TipoRicerca tipo, const CellaRiga& riga) {
    if (Liquidazioni(tipo)) return cellaTesto(riga, u"DescrizioneLiq"_s);
    return (cellaTesto(riga, u"DescrizioneRighe"_s) + u"  "_s + cellaTesto(riga, u"DescrizioneTesta"_s))
        .trimmed();
}

// Copies the chosen row into the fields of its type; fields that the type does not read keep their
// earlier values. annoRiga may be null and is filled for commitments and assessments only, whose
// year is not written to Anno.
void Risultato(TipoRicerca tipo, const CellaRiga& r, CampiRicerca& c, int* annoRiga) {
    if (Impegni(tipo) || Accertamenti(tipo)) {
        const bool lq = Liquidazioni(tipo);
        const bool imp = Impegni(tipo);
        if (annoRiga) *annoRiga = cellaNumero(r, u"Anno"_s);
        c.NumReg = cellaNumero(r, u"NumReg"_s);
        c.NumRegRes = cellaNumero(r, u"NumRegRes"_s);
        // In a liquidation the party is the one on the link, which may differ from the header's.
        c.CliFor = cellaNumero(r, lq ? u"CliForLiq"_s : u"CliFor"_s);
        c.FlResiduo = cellaFlag(r, u"FlResiduo"_s);
        c.Progressivo = cellaNumero(r, u"Progressivo"_s);
        c.DataReg = cellaData(r, u"DataReg"_s);
        c.AnnoD = cellaNumero(r, u"AnnoD"_s);
        c.Determinazione = cellaNumero(r, u"Determinazione"_s);
        if (imp) {
            c.CIG = cellaTesto(r, u"CIG"_s);
            c.IdCIG = cellaNumero(r, u"IdCIG"_s);
            c.CUP = cellaTesto(r, u"CUP"_s);
            c.CodFO = cellaNumero(r, u"CodFO"_s);
            // Read without cellaNumero, which would turn a null into 0 and lose the difference
            // between no year and a zero.
            const QVariant comp = r(u"AnnoComp"_s);
            c.AnnoComp = comp.isNull() ? std::nullopt : std::optional<int>(comp.toInt());
        } else {
            c.Travaso = cellaTesto(r, u"Travaso"_s);
        }
        livelliPdcF(r, c);
        c.CodCdR = cellaNumero(r, u"CodCdR"_s);
        // A null CodUPB leaves the value the caller already had, whereas a null CodCdR just above
        // becomes 0.
        if (!r(u"CodUPB"_s).isNull()) c.CodUPB = cellaNumero(r, u"CodUPB"_s);
        const QString propria = cellaTesto(r, u"DescrizioneRighe"_s);
        // When the row and the header carry the same description it is taken once: "Canone" in
        // both gives "Canone", not the word twice.
        c.Descrizione =
            !lq && propria == cellaTesto(r, u"DescrizioneTesta"_s) ? propria : DescrizionePlus(tipo, r);
        c.Importo = cellaImporto(r, u"Importo"_s);
        c.Residuo = cellaImporto(r, u"Residuo"_s);
        const Lato& l = lato(tipo);
        // The four amounts land in fields common to both sides; lato supplies the column names, so
        // Impegnato and Accertato both end in ImpegnatoAccertato.
        c.ImpegnatoAccertato = cellaImporto(r, l.impegnato);
        c.LiquidatoRegistrato = cellaImporto(r, l.liquidato);
        c.OrdinatoVersato = cellaImporto(r, l.ordinato);
        c.PagatoRiscosso = cellaImporto(r, l.pagato);
        if (lq) {
            c.NumRegPN = cellaNumero(r, u"NumRegPN"_s);
            c.RigaPN = cellaNumero(r, u"RigaPN"_s);
            c.AnnoPN = cellaNumero(r, u"AnnoPN"_s);
            if (imp) c.TotDoc = cellaImporto(r, u"TotDoc"_s);
        }
        return;
    }
    if (Ordini(tipo)) {
        c.Anno = cellaNumero(r, u"Anno"_s);
        c.Serie = cellaNumero(r, u"Serie"_s);
        c.NumReg = cellaNumero(r, u"NumReg"_s);
        c.DataReg = cellaData(r, u"DataReg"_s);
        c.Mastro = cellaNumero(r, u"Mastro"_s);
        c.Conto = cellaNumero(r, u"Conto"_s);
        c.Partita = cellaNumero(r, u"Partita"_s);
        c.CliFor = cellaNumero(r, u"CliFor"_s);
        c.Descrizione = cellaTesto(r, u"Descrizione"_s);
        // Orders keep their amount in the column Totale, not in one called Importo.
        c.Importo = cellaImporto(r, u"Totale"_s);
        return;
    }
    switch (tipo) {
        case TipoRicerca::TabPag:
            c.CodPag = cellaTesto(r, u"Codice"_s);
            c.Descrizione = cellaTesto(r, u"Descrizione"_s);
            break;
        case TipoRicerca::PdcF:
            livelliPdcF(r, c);
            c.Natura = cellaTesto(r, u"Natura"_s);
            c.Descrizione = cellaTesto(r, u"Descrizione"_s);
            break;
        case TipoRicerca::PdcEP:
            c.Mastro = cellaNumero(r, u"Mastro"_s);
            c.Conto = cellaNumero(r, u"Conto"_s);
            c.Partita = cellaNumero(r, u"Partita"_s);
            c.Descrizione = cellaTesto(r, u"Descrizione"_s);
            c.Flag = cellaTesto(r, u"Flag"_s);
            c.FlagCF = cellaTesto(r, u"FlagCF"_s);
            c.FlCassa = cellaFlag(r, u"FlCassa"_s);
            c.FlMovFin = cellaFlag(r, u"FlMovFin"_s);
            c.FlMovCdC = cellaFlag(r, u"FlMovCdC"_s);
            c.FlMovRes = cellaFlag(r, u"FlMovRes"_s);
            c.FlOrdine = cellaFlag(r, u"FlOrdine"_s);
            // The linked financial account, or none.
            livelliPdcF(r, c);
            // Without a type there is no linked account, so levels left in the row are reset and
            // cannot pass for a real one.
            if (c.Tipo.isEmpty()) c.Titolo = c.Categoria = c.Capitolo = c.Voce = 0;
            break;
        case TipoRicerca::TabCdC:
            c.CodCdC1 = cellaNumero(r, u"CdC1"_s);
            c.CodCdC2 = cellaNumero(r, u"CdC2"_s);
            c.CodCdC3 = cellaNumero(r, u"CdC3"_s);
            c.Descrizione = cellaTesto(r, u"Descrizione"_s);
            break;
        case TipoRicerca::PrimaNotaPagamento: {
            c.Anno = cellaNumero(r, u"Anno"_s);
            c.NumReg = cellaNumero(r, u"NumReg"_s);
            c.DataReg = cellaData(r, u"DataReg"_s);
            const QString cf = cellaTesto(r, u"FlagCF"_s);
            // The sign follows the party's kind: C gives D, F gives A, and another value leaves it
            // empty.
            c.Segno = cf == u"C" ? u"D"_s : cf == u"F" ? u"A"_s : QString();
            c.Importo = cellaImporto(r, u"TotDoc"_s);
            // What remains to be paid: a TotDoc of 1000 with a TotPag of 300 leaves 700.
            c.Saldo = c.Importo - cellaImporto(r, u"TotPag"_s);
            break;
        }
        case TipoRicerca::Nazioni:
            c.Descrizione = cellaTesto(r, u"Descrizione"_s);
            c.CodISOA2 = cellaTesto(r, u"CodISOA2"_s);
            c.CodISON3 = cellaTesto(r, u"CodISON3"_s);
            break;
        case TipoRicerca::AnagraficaCNO:
            c.ID = cellaNumero(r, u"IdAnagrafica"_s);
            c.CodiceFiscale = cellaTesto(r, u"CodiceFiscale"_s);
            // A person fills the first two parts and a body may fill only the last; trimming
            // removes the spaces left by empty parts at either end.
            c.Descrizione = (cellaTesto(r, u"Cognome"_s) + u' ' + cellaTesto(r, u"Nome"_s) + u' ' +
                             cellaTesto(r, u"Denominazione"_s))
                                .trimmed();
            break;
        // Abilitazioni is the one type that arrives here, and choosing one of its rows leaves the
        // fields as they were.
        default:
            break;
    }
}

}  // namespace claRicerche
