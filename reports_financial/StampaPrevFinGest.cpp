/*
 * Prepares the managerial budget forecast in the work table TmpPrevFinGest and composes the print
 * that reads it. Riempi loads the accounts with their budget rows, Assesta adds the year's
 * variations up to a date, and AggiungiPrecedenti replaces the previous year's amounts with those
 * computed by claGestFin. The last two pass their sums through TmpPrevFinGestSomme, which each
 * rebuilds, and Fondi merges them into the rows. Riempi has to come first and RaggruppaPdG last,
 * because the merge finds its rows by the centre codes that RaggruppaPdG overwrites.
 */
#include "reports_financial/StampaPrevFinGest.h"
#include "body/ErroreComune.h"
#include "body/claEsercizio.h"
#include "budget/claGestFin.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Valori.h"
#include "reports_financial/ComposizioneStampa.h"
#include "reports_financial/ImportiPresunti.h"
#include "reports_financial/StampeBilancio.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace PrevFinGestLavoro {

namespace {

// The account key as a bare column list, used for selecting, grouping and ordering alike. The
// names carry no table, so it fits only queries where they are not ambiguous; the join in Riempi
// spells them out with their alias.
const QString kChiave = u"Tipo, Titolo, Categoria, Capitolo, Voce"_s;

// Adds the sums of TmpPrevFinGestSomme to their rows, set by set: each sum
// finds its row (the first row of the year of its account, of its CdR and UPB
// when it has them), the rows found take their sums in one statement and the
// sums without a row are appended as rows of their own.
void Fondi(db::Connection& c, int anno, const QString& colonnaImporto, bool conCassa) {
    // A code of 0 in a sum matches any row of the account, and MIN picks the one with the lowest
    // Riga. A row with a null year never satisfies the test on Anno, so a sum for an account
    // without budget rows stays with Riga null and is appended further down.
    c.exec(
        u"UPDATE TmpPrevFinGestSomme SET Riga = (SELECT MIN(T.Riga) FROM TmpPrevFinGest T WHERE T.Anno = ? "
        u"AND T.Tipo = TmpPrevFinGestSomme.Tipo AND T.Titolo = TmpPrevFinGestSomme.Titolo AND T.Categoria = "
        u"TmpPrevFinGestSomme.Categoria AND T.Capitolo = TmpPrevFinGestSomme.Capitolo AND T.Voce = "
        u"TmpPrevFinGestSomme.Voce AND (TmpPrevFinGestSomme.CodCdR = 0 OR T.CodCdR = "
        u"TmpPrevFinGestSomme.CodCdR) "
        u"AND (TmpPrevFinGestSomme.CodUPB = 0 OR T.CodUPB = TmpPrevFinGestSomme.CodUPB))"_s,
        {anno});
    // Without COALESCE an amount still null would stay null after the addition; with it, null plus
    // 500 gives 500.
    QString set = colonnaImporto + u" = COALESCE(TmpPrevFinGest."_s + colonnaImporto + u", 0) + S.SImporto"_s;
    if (conCassa) set += u", ImpCassa = COALESCE(TmpPrevFinGest.ImpCassa, 0) + S.SCassa"_s;
    // Several sums can point to one row, for instance one without centre and one of the centre of
    // that row. They are added up by Riga first, so that 100 and 50 for row 7 arrive as a single
    // 150; an update joined to both would apply just one of them.
    c.exec(u"UPDATE TmpPrevFinGest SET "_s + set +
           u" FROM (SELECT Riga, SUM(Importo) AS SImporto, SUM(ImpCassa) AS SCassa FROM TmpPrevFinGestSomme "
           u"WHERE "
           u"Riga IS NOT NULL GROUP BY Riga) S WHERE TmpPrevFinGest.Riga = S.Riga"_s);
    // The 0 used for comparing goes back to null here, so that appended rows show a missing centre
    // as the rows of the budget do.
    const QString cdr = u"CASE WHEN CodCdR = 0 THEN NULL ELSE CodCdR END"_s;
    const QString upb = u"CASE WHEN CodUPB = 0 THEN NULL ELSE CodUPB END"_s;
    // Appended rows are numbered on from the highest Riga, so with 40 rows present the new ones
    // start at 41 and each number stays unique, which the update by Riga relies on. An empty table
    // starts from 1.
    const qint64 ultima = c.scalarInt(u"SELECT COALESCE(MAX(Riga), 0) FROM TmpPrevFinGest"_s);
    // The sum lands in one amount column and the other gets 0: for the previous year the current
    // amount and the cash are 0, for the variations the previous amount is.
    const bool prec = colonnaImporto == u"ImportoPrec";
    c.exec(u"INSERT INTO TmpPrevFinGest (Anno, "_s + kChiave +
               u", CodCdR, CodUPB, ImportoPrec, Importo, ImpCassa, Riga) SELECT ?, "_s + kChiave +
               u", CdR, UPB, "_s + (prec ? u"SImporto, 0, 0"_s : u"0, SImporto, SCassa"_s) +
               u", ? + ROW_NUMBER() OVER (ORDER BY "_s + kChiave + u", CdR, UPB) FROM (SELECT "_s + kChiave +
               u", "_s + cdr + u" AS CdR, "_s + upb +
               u" AS UPB, SUM(Importo) AS SImporto, SUM(ImpCassa) AS SCassa FROM TmpPrevFinGestSomme WHERE "
               u"Riga IS "
               u"NULL GROUP BY "_s +
               kChiave + u", "_s + cdr + u", "_s + upb + u") Nuove"_s,
           {anno, ultima});
}

}  // namespace

// The left join keeps an account that has no budget row at all, with a null year and null amounts;
// the print needs these rows to list accounts without movements. Riga follows account, centre, UPB
// and CodFO, with Progressivo as the last key to tell equal rows apart, and this order decides
// which row Fondi takes as the first.
void Riempi(db::Connection& c, int anno, bool residuiIniziali) {
    db::creaTabellaLavoro(c, u"TmpPrevFinGest"_s);
    // The adjusted budget takes its residues from the initial balance.
    const QString residui = residuiIniziali ? u"G.ImpResiduiIni"_s : u"G.ImpResidui"_s;
    c.exec(u"INSERT INTO TmpPrevFinGest (Anno, "_s + kChiave +
               u", ImpResidui, ImpResiduiPrec, Importo, ImportoPrec, ImpResiduiIni, ImpCassa, ImpCassaPrec, "
               u"CodCdR, "
               u"CodUPB, CodFO, Riga) SELECT G.Anno, P.Tipo, P.Titolo, P.Categoria, P.Capitolo, P.Voce, "_s +
               residui +
               u", G.ImpResiduiPrec, G.Importo, G.ImportoPrec, G.ImpResiduiIni, G.ImpCassa, G.ImpCassaPrec, "
               u"G.CodCdR, G.CodUPB, G.CodFO, ROW_NUMBER() OVER (ORDER BY P.Tipo, P.Titolo, P.Categoria, "
               u"P.Capitolo, P.Voce, G.CodCdR, G.CodUPB, G.CodFO, G.Progressivo) FROM PianoDeiContiF P LEFT "
               u"JOIN "
               u"PrevFinGest G ON G.Tipo = P.Tipo AND G.Titolo = P.Titolo AND G.Categoria = P.Categoria AND "
               u"G.Capitolo = P.Capitolo AND G.Voce = P.Voce WHERE G.Anno = ? OR G.Anno IS NULL"_s,
           {anno});
    // The indexes are built after the load, so the insert does not have to maintain them. The
    // first has the columns by which Fondi and RaggruppaPdG look up an account.
    c.exec(u"CREATE INDEX PrevFinPdcF ON TmpPrevFinGest (Tipo, Titolo, Categoria, Capitolo, Voce)"_s);
    c.exec(u"CREATE INDEX PrevFinCdR ON TmpPrevFinGest (CodCdR, Tipo, Titolo, Categoria, Capitolo, Voce)"_s);
}

// The result says whether any row has an initial residue other than zero, not whether variations
// were found. The variations are merged in either case, and an account with variations but no
// budget row of the year gets a new row.
bool Assesta(db::Connection& c, int anno, const QDate& data) {
    const bool saldi = c.scalarInt(u"SELECT COUNT(*) FROM TmpPrevFinGest WHERE ImpResiduiIni <> 0"_s) > 0;
    // The variations are totalled by account, centre and UPB with DataReg up to the given date;
    // their cash amounts travel in the same rows, hence the true passed to Fondi.
    db::creaTabellaLavoro(c, u"TmpPrevFinGestSomme"_s);
    // A sum without CdR or UPB has 0 there, so that groups compare by equality.
    c.exec(u"INSERT INTO TmpPrevFinGestSomme ("_s + kChiave +
               u", CodCdR, CodUPB, Importo, ImpCassa) SELECT "_s + kChiave +
               u", COALESCE(CodCdR, 0), COALESCE(CodUPB, 0), SUM(Importo), SUM(ImpCassa) FROM PrevFinGestVar "
               u"WHERE "
               u"Anno = ? AND DataReg <= "_s +
               Globale::DataSQL(data, c.dialect()) + u" GROUP BY "_s + kChiave +
               u", COALESCE(CodCdR, 0), COALESCE(CodUPB, 0)"_s,
           {anno});
    Fondi(c, anno, u"Importo"_s, true);
    return saldi;
}

// Expects TmpBilFin to hold the computation of the previous year, while the year given is the one
// whose rows receive the amounts. Accounts without budget rows are deleted first, so afterwards
// the print lists only rows of the year, including those appended for accounts that had amounts
// just in the previous one.
void AggiungiPrecedenti(db::Connection& c, int anno) {
    c.exec(u"DELETE FROM TmpPrevFinGest WHERE Anno IS NULL"_s);
    // Fondi adds to what it finds, so the stored amount has to be cleared: 1000 stored and 1200
    // computed would otherwise print as 2200.
    c.exec(u"UPDATE TmpPrevFinGest SET ImportoPrec = 0"_s);
    db::creaTabellaLavoro(c, u"TmpPrevFinGestSomme"_s);
    c.exec(
        u"INSERT INTO TmpPrevFinGestSomme ("_s + kChiave + u", CodCdR, CodUPB, Importo, ImpCassa) SELECT "_s +
        kChiave +
        u", COALESCE(CodCdR, 0), COALESCE(CodUPB, 0), SUM(PrevisioneTotale), 0 FROM TmpBilFin GROUP BY "_s +
        kChiave + u", COALESCE(CodCdR, 0), COALESCE(CodUPB, 0)"_s);
    // The computation gives no cash amount, so the sums carry 0 there and the cash column is left
    // out of the update.
    Fondi(c, anno, u"ImportoPrec"_s, false);
}

// Gives one common code to all the rows of the accounts with Natura 'D', so that they fall into a
// single centre or UPB group; the other accounts keep their codes. The rows are not added
// together, and each of the two codes changes only if its flag is set.
void RaggruppaPdG(db::Connection& c, bool cdr, bool upb) {
    const QString pdg =
        u" WHERE EXISTS (SELECT 1 FROM PianoDeiContiF P WHERE P.Tipo = TmpPrevFinGest.Tipo AND P.Titolo = "
        u"TmpPrevFinGest.Titolo AND P.Categoria = TmpPrevFinGest.Categoria AND P.Capitolo = "
        u"TmpPrevFinGest.Capitolo AND P.Voce = TmpPrevFinGest.Voce AND P.Natura = 'D')"_s;
    if (cdr) c.exec(u"UPDATE TmpPrevFinGest SET CodCdR = 255"_s + pdg);
    if (upb) c.exec(u"UPDATE TmpPrevFinGest SET CodUPB = 999999999"_s + pdg);
}

}  // namespace PrevFinGestLavoro

namespace StampeBilancio {

namespace {

using C = FiltroStampa::Confronto;

}  // namespace

EsitoCostruttore StampaPrevFinGest(const OpzioniStampa& o, ModoCostruttore) {
    const int y = o.Anno;
    const bool assestato = o.spunta(u"chkAssestato"_s);
    const bool cdr = o.spunta(u"chkCdR"_s), upb = o.spunta(u"chkUPB"_s), voci = o.spunta(u"chkVoci"_s);
    const bool movimentati = o.spunta(u"chkMov"_s);
    const QDate data = ComposizioneStampa::DataDaTesto(o.testo(u"ucoDataPrevFinAl"_s));
    bool precedenti = false;
    if (assestato) {
        // The date is required only for the adjusted budget, and checking it here refuses the
        // print before any work table is touched.
        if (!data.isValid()) {
            Seams::prompt().error(u"Occorre inseire la data di elaborazione del preventivo assestato!"_s);
            return EsitoCostruttore::Rifiutato();
        }
        // The question is asked only for the adjusted budget; otherwise the stored previous
        // amounts are printed as they are.
        precedenti = Seams::prompt().message(u"Vuoi elaborare le variazioni definitive per l'anno "_s +
                                                 QString::number(y - 1) + u'?',
                                             Buttons::YesNo, Icon::Question) == Answer::Yes;
    }
    try {
        db::Connection& c = *Globale::Run().cnAzienda;
        claAbilitazioni abil;
        PrevFinGestLavoro::Riempi(c, y, assestato);
        // Missing initial residues only cause a warning: the variations have been merged by then
        // and the print continues.
        if (assestato && !PrevFinGestLavoro::Assesta(c, y, data))
            Seams::prompt().warning(
                u"Attenzione: non esistono saldi dei residui iniziali dell'anno corrente! (Vedi 'Gestione "
                u"Preventivo Finanziario')"_s);
        if (precedenti) {
            const claEsercizio& es = Globale::Esercizio();
            claGestFin g;
            QObject::connect(&g, &claGestFin::InProgress,
                             [](float p) { Seams::progress().setPercent(qRound(p)); });
            QObject::connect(&g, &claGestFin::AfterProgress, [] { Seams::progress().setPercent(-1); });
            // The previous year is computed with items only if the print shows them. The split by
            // centre and UPB follows the flags of the financial year, not the ticks of the window,
            // and no account range is passed, since the range is applied later by the filters.
            g.ElaboraVoci(y - 1, voci ? 4 : 2, es.GestCdR, es.GestUPB, 0, 0, {}, {}, {}, 0, 0, 0, 0, {}, 0, 0,
                          0, 0, false, false, true);
            PrevFinGestLavoro::AggiungiPrecedenti(c, y);
        }
        // Each grouping needs both the word in the setting, in upper or lower case, and the
        // matching tick of the window.
        if (const QString r = abil.BilFinRaggruppaPdG(); !r.isEmpty())
            PrevFinGestLavoro::RaggruppaPdG(c, cdr && r.contains(u"CdR"_s, Qt::CaseInsensitive),
                                            upb && r.contains(u"UPB"_s, Qt::CaseInsensitive));

        // The presumed amounts typed in the window are stored with the print.
        claEsercizio corrente, precedente;
        bool conPrecedente = false;
        // The typed amounts are saved before the year's record is loaded, so that the formulas
        // below print the new values. A failed save refuses the print; the adjusted budget skips
        // this step because it prints the final amounts, not the presumed ones.
        if (!assestato && !ImportiPresunti::Salva(c, o, y)) return EsitoCostruttore::Rifiutato();
        conPrecedente = precedente.Load(y - 1, &c) == claEsercizio::EsitoLoad::Caricato;
        // If the record of the year cannot be loaded, the current financial year in memory stands
        // in for it. For the year before there is no substitute, and conPrecedente makes its
        // amounts print as a default Amount.
        if (corrente.Load(y, &c) != claEsercizio::EsitoLoad::Caricato) corrente = Globale::Esercizio();

        LavoroStampa l;
        l.layout = NomiLayout::PrevFinGest;
        ComposizioneStampa::Emittente(l);
        if (movimentati) {
            l.filtri.push_back({u"TmpPrevFinGest.Anno"_s, y});
        } else {
            // The two conditions share group 1 as alternatives, since no row could have both the
            // year and an empty year. They bring in the accounts without budget rows, which the
            // single condition above leaves out when only accounts with movements are wanted.
            l.filtri.push_back({u"TmpPrevFinGest.Anno"_s, y, C::Uguale, 1});
            l.filtri.push_back({u"TmpPrevFinGest.Anno"_s, {}, C::Vuoto, 1});
        }
        const ContoScelto dal = Conto(o, u"ucoPdcFdal"_s), al = Conto(o, u"ucoPdcFAl"_s);
        if (dal.scelto) l.filtri.push_back({u"@ChiaveConto"_s, dal.chiave(), C::DaIn});
        if (al.scelto) l.filtri.push_back({u"@ChiaveConto"_s, al.chiave(), C::FinoA});
        if (!o.spunta(u"chkEntrate"_s)) l.filtri.push_back({u"PianoDeiContiF.Tipo"_s, u"E"_s, C::Diverso});
        if (!o.spunta(u"chkUscite"_s)) l.filtri.push_back({u"PianoDeiContiF.Tipo"_s, u"U"_s, C::Diverso});
        // With the split on, the codes start from 1, so a row with code 0 does not form a group of
        // its own.
        if (cdr) l.filtri.push_back({u"TmpPrevFinGest.CodCdR"_s, 1, C::DaIn});
        if (upb) l.filtri.push_back({u"TmpPrevFinGest.CodUPB"_s, 1, C::DaIn});
        // The subreports take the rows of their side (linked by the layout) of the year.
        for (const QString& s : {u"SubreportPrevFinGest"_s, u"SubreportPrevFinGest - 01"_s})
            l.sottoreport[s].filtri = {{u"TmpPrevFinGest.Anno"_s, y, C::Uguale, 1},
                                       {u"TmpPrevFinGest.Anno"_s, {}, C::Vuoto, 1}};

        auto& s = l.sezioniSoppresse;
        auto& f = l.formule;
        for (const QString& n : {u"GH2"_s, u"GF2a"_s, u"GF2b"_s, u"GF1b"_s}) s[n] = !cdr;
        s[u"GF5"_s] = cdr;
        // With the split off the group key becomes a constant, so that the rows of different
        // centres stay under one heading instead of breaking the account; the UPB below works the
        // same way.
        if (!cdr) {
            f[u"ChiaveCdR"_s] = u"ToText({PianoDeiContiF.Zero}, 0)"_s;
            f[u"CodCdR"_s] = u"\"\""_s;
        }
        for (const QString& n : {u"GH3"_s, u"GF3a"_s, u"GF3b"_s, u"GF1a"_s}) s[n] = !upb;
        s[u"GF5"_s] = upb;
        if (!upb) {
            f[u"ChiaveUPB"_s] = u"ToText({PianoDeiContiF.Zero}, 0)"_s;
            f[u"CodUPB"_s] = u"\"\""_s;
        }
        s[u"GH6b"_s] = true;
        if (!voci) s[u"GH7"_s] = s[u"GF8"_s] = true;
        f[u"FlVoci"_s] = voci ? u"True"_s : u"False"_s;
        f[u"FlTutti"_s] = movimentati ? u"False"_s : u"True"_s;
        // A heading from the settings wins over the one for the computed previous year; with
        // neither, no formula is set.
        if (const QString h = abil.BilFinHeading(u"HeadImportoPrec"_s); !h.isEmpty())
            f[u"HeadImportoPrec"_s] = h;
        else if (precedenti)
            f[u"HeadImportoPrec"_s] =
                Stampe::Letterale(u"Previsioni definitive dell'anno "_s + QString::number(y - 1));
        f[u"Intestazione"_s] =
            Stampe::Letterale(u"PREVENTIVO FINANZIARIO GESTIONALE"_s +
                              (assestato ? u" ASSESTATO AL "_s + data.toString(u"dd/MM/yyyy"_s) : QString()));
        f[u"Anno"_s] = QString::number(y);
        f[u"Periodo"_s] = Stampe::Letterale(u"Anno "_s + QString::number(y));
        f[u"FlAssestato"_s] = assestato ? u"True"_s : u"False"_s;
        // The adjusted budget compares final amounts and the plain forecast compares presumed
        // ones, for both years. The same choice must hold in all six formulas, or the two columns
        // would set figures of different kinds side by side.
        f[u"AvanzoPresuntoPrec"_s] =
            ComposizioneStampa::ImportoFormula(!conPrecedente ? Amount()
                                               : assestato    ? precedente.Avanzo
                                                              : precedente.AvanzoPresunto);
        f[u"DisavanzoPresuntoPrec"_s] =
            ComposizioneStampa::ImportoFormula(!conPrecedente ? Amount()
                                               : assestato    ? precedente.Disavanzo
                                                              : precedente.DisavanzoPresunto);
        f[u"FondoCassaPresuntoPrec"_s] =
            ComposizioneStampa::ImportoFormula(!conPrecedente ? Amount()
                                               : assestato    ? precedente.FondoCassa
                                                              : precedente.FondoCassaPresunto);
        f[u"AvanzoPresunto"_s] =
            ComposizioneStampa::ImportoFormula(assestato ? corrente.Avanzo : corrente.AvanzoPresunto);
        f[u"DisavanzoPresunto"_s] =
            ComposizioneStampa::ImportoFormula(assestato ? corrente.Disavanzo : corrente.DisavanzoPresunto);
        f[u"FondoCassaPresunto"_s] =
            ComposizioneStampa::ImportoFormula(assestato ? corrente.FondoCassa : corrente.FondoCassaPresunto);
        return EsitoCostruttore::Stampa(std::move(l));
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return EsitoCostruttore::Rifiutato();
    }
}

}  // namespace StampeBilancio
