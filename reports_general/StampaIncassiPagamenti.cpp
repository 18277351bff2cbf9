/*
 * Builds two work tables and the report job that reads one of them. ElaboraIncassiPagamenti fills
 * TmpIncassiPagamenti with two INSERT passes written by passo, and StampaIncPag runs it before it
 * describes the job. ElaboraImpegniPagati stands apart and ties the financial journal rows to the
 * first payment of their commitment. Both functions work on the body's connection, recreate their
 * table before filling it and hand a failure to errore.
 */
#include "reports_general/StampaIncassiPagamenti.h"

#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "reports_financial/ComposizioneStampa.h"
#include "reports_general/StampaBilancio.h"

using namespace Qt::StringLiterals;

namespace StampeGenerali {

namespace {

// The inner catch swallows a failure of the drop, so that the user still sees the first error, the
// one that explains why the table was not built.
void errore(db::Connection& c, const QString& tabella, const std::exception& e) {
    try {
        db::eliminaTabellaTemporanea(c, tabella);
    } catch (const std::exception&) {
    }
    Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
}

// One pass of TmpIncassiPagamenti over the orders `testa` with their rows
// `righe`, filling the order's columns of suffix `s` (M or R) and the order
// number column `numero`.
QString passo(const QString& testa, const QString& righe, const QString& s, const QString& numero,
              const QString& condizione) {
    // A.Anno is null when the left join found no assessment row, so it decides the source of all
    // five columns. They must keep the order Tipo to Voce of the INSERT list, which pairs with the
    // SELECT by position.
    QString c;
    for (const QString& k : {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s})
        c += u"CASE WHEN A.Anno IS NOT NULL THEN A."_s + k + u" ELSE I."_s + k + u" END, "_s;
    // Numbering goes on from the highest Progressivo already in the table: if the payment orders
    // took 1 to 40, the collection orders start at 41. The first placeholder is the year, so the
    // bound values must begin with it and then follow the order of those in condizione.
    return u"INSERT INTO TmpIncassiPagamenti (Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, Anno, "
           u"Importo, DataReg, Anno"_s +
           s + u", Serie"_s + s + u", "_s + numero + u", Progressivo"_s + s +
           u") SELECT (SELECT COALESCE(MAX(Progressivo), 0) FROM TmpIncassiPagamenti) + ROW_NUMBER() OVER "
           u"(ORDER BY O.DataReg, R.NumReg, R.Progressivo), "_s +
           c + u"O.Anno, R.Importo, O.DataReg, R.Anno, R.Serie, R.NumReg, R.Progressivo FROM "_s + testa +
           u" O INNER JOIN "_s + righe +
           u" R ON R.Anno = O.Anno AND R.Serie = O.Serie AND R.NumReg = O.NumReg "
           u"LEFT JOIN ImpegniRighe I ON I.Anno = R.AnnoI AND I.NumReg = R.Impegno AND I.Progressivo = "
           u"R.ProgressivoI LEFT JOIN AccertamentiRighe A ON A.Anno = R.AnnoA AND A.NumReg = R.Accertamento "
           u"AND A.Progressivo = R.ProgressivoA WHERE O.Anno = ?"_s +
           condizione;
}

}  // namespace

bool ElaboraIncassiPagamenti(int anno, bool entrate, bool uscite, const QDate& dal, const QDate& al) {
    db::Connection& c = Globale::ConnessioneEnte();
    // The joins to commitments and assessments in passo are left joins, so this test is what drops
    // the order rows tied to neither. With both flags false the last branch applies; StampaIncPag
    // refuses that case before calling.
    QString condizione = entrate && uscite ? u" AND (I.Anno IS NOT NULL OR A.Anno IS NOT NULL)"_s
                         : uscite          ? u" AND I.Anno IS NOT NULL"_s
                                           : u" AND A.Anno IS NOT NULL"_s;
    QVariantList valori{anno};
    if (dal.isValid()) {
        condizione += u" AND O.DataReg >= ?"_s;
        valori << dal;
    }
    if (al.isValid()) {
        condizione += u" AND O.DataReg <= ?"_s;
        valori << al;
    }
    try {
        db::creaTabellaLavoro(c, u"TmpIncassiPagamenti"_s);
        c.exec(passo(u"Mandati"_s, u"MandatiRighe"_s, u"M"_s, u"Mandato"_s, condizione), valori);
        c.exec(passo(u"Reversali"_s, u"ReversaliRighe"_s, u"R"_s, u"Reversale"_s, condizione), valori);
        return true;
    } catch (const std::exception& e) {
        errore(c, u"TmpIncassiPagamenti"_s, e);
        return false;
    }
}

bool ElaboraImpegniPagati() {
    db::Connection& c = Globale::ConnessioneEnte();
    // A commitment with NumReg 7 and NumRegRes 3 counts under 3; with NumRegRes 0 or null it
    // counts under 7.
    const QString origine = u"CASE WHEN COALESCE(I.NumRegRes, 0) <> 0 THEN I.NumRegRes ELSE I.NumReg END"_s;
    const QString anno = c.dialect().year(u"I.DataReg"_s);
    // Grouping by number of origin and year of registration gives one row per pair, with the
    // earliest payment date, so the join below cannot repeat a journal row.
    const QString pagati =
        u"SELECT "_s + origine + u" AS NumReg, "_s + anno +
        u" AS Anno, MIN(M.DataReg) AS DataPag FROM MandatiRighe R INNER JOIN ImpegniRighe IR ON IR.Anno = "
        u"R.AnnoI AND IR.NumReg = R.Impegno AND IR.Progressivo = R.ProgressivoI INNER JOIN Impegni I ON "
        u"I.Anno = "
        u"IR.Anno AND I.NumReg = IR.NumReg INNER JOIN Mandati M ON M.Anno = R.Anno AND M.Serie = R.Serie AND "
        u"M.NumReg = R.NumReg GROUP BY "_s +
        origine + u", "_s + anno;
    // One list feeds both the column names and the values prefixed with F., which keeps the two
    // sides of the INSERT aligned. A column added here must exist under the same name in
    // PrimaNotaFin and in the work table.
    static const QStringList kFin = {
        u"Riga"_s,   u"Mandato"_s, u"Reversale"_s,    u"Impegno"_s,        u"Accertamento"_s, u"Importo"_s,
        u"NumDoc"_s, u"CliFor"_s,  u"Mastro"_s,       u"Conto"_s,          u"Partita"_s,      u"CodCdR"_s,
        u"CodUPB"_s, u"AnnoI"_s,   u"ProgressivoI"_s, u"AnnoA"_s,          u"ProgressivoA"_s, u"AnnoM"_s,
        u"SerieM"_s, u"AnnoR"_s,   u"SerieR"_s,       u"ImportoSaldato"_s, u"CodFO"_s,        u"FlRegFat"_s};
    const QString colonne = u"PrimaNotaFin_Anno, PrimaNotaFin_NumReg, "_s + kFin.join(u", "_s) +
                            u", ImpegniPagati_NumReg, ImpegniPagati_Anno, DataPag"_s;
    const QString valori =
        u"F.Anno, F.NumReg, F."_s + kFin.join(u", F."_s) + u", P.NumReg, P.Anno, P.DataPag"_s;
    try {
        db::creaTabellaLavoro(c, u"TmpImpegniPagati"_s);
        c.exec(u"INSERT INTO TmpImpegniPagati ("_s + colonne + u") SELECT "_s + valori +
               u" FROM PrimaNotaFin F INNER JOIN ("_s + pagati +
               u") P ON P.Anno = F.AnnoI AND P.NumReg = F.Impegno WHERE COALESCE(F.Impegno, 0) <> 0 ORDER BY "
               u"F.CliFor"_s);
        return true;
    } catch (const std::exception& e) {
        errore(c, u"TmpImpegniPagati"_s, e);
        return false;
    }
}

EsitoCostruttore StampaIncPag(const OpzioniStampa& o, ModoCostruttore) {
    const bool entrate = o.spunta(u"chkIncPagE"_s), uscite = o.spunta(u"chkIncPagU"_s);
    if (!entrate && !uscite) {
        Seams::prompt().info(u"Occorre selezionare almeno uno tra Entrate e Uscite"_s);
        return EsitoCostruttore::Rifiutato();
    }
    const QString dal = o.testo(u"ucoDataDaIP"_s), al = o.testo(u"ucoDataAIP"_s);
    if (!ElaboraIncassiPagamenti(o.Anno, entrate, uscite, ComposizioneStampa::DataDaTesto(dal),
                                 ComposizioneStampa::DataDaTesto(al)))
        return EsitoCostruttore::Rifiutato();
    using C = FiltroStampa::Confronto;
    LavoroStampa l;
    l.layout = NomiLayout::IncPag;
    l.filtri.push_back({u"PianoDeiContiF.Capitolo"_s, 0, C::Diverso});
    // The selection made in the work table does not bind the chapter plan, so the side left out is
    // excluded here as well.
    if (!entrate) l.filtri.push_back({u"PianoDeiContiF.Tipo"_s, u"E"_s, C::Diverso});
    if (!uscite) l.filtri.push_back({u"PianoDeiContiF.Tipo"_s, u"U"_s, C::Diverso});
    // This box works in reverse: ticked, it sets flTutti to False, while flDettaglio follows its
    // box directly.
    l.formule[u"flTutti"_s] = o.spunta(u"chkIncPagMov"_s) ? u"False"_s : u"True"_s;
    l.formule[u"flDettaglio"_s] = o.spunta(u"chkIncPagDett"_s) ? u"True"_s : u"False"_s;
    l.formule[u"Periodo"_s] = Periodo(o.Anno, dal, al);
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace StampeGenerali
