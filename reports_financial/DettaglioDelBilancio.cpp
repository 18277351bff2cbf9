/*
 * Builds the print job of the financial ledger cards and runs the budget engine for it. The
 * builder reads the window's options, grows one selection text in sel, has claGestFin work out the
 * account positions, then fills the job's formulas and suppressed sections. The text ends up in
 * the formula Selezione, which the job's filter names, so a condition counts only if it is added
 * before that assignment. Refused options and exceptions both come back as Rifiutato.
 */
#include "reports_financial/DettaglioDelBilancio.h"

#include "body/ErroreComune.h"
#include "budget/claGestFin.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "reports_financial/ComposizioneStampa.h"

#include <QObject>

using namespace Qt::StringLiterals;

namespace DettaglioDelBilancio {

namespace {

// One end of the account range. With no bound the numbers stay 0 and Tipo stays empty, and the
// engine receives them that way.
struct Conto {
    QString chiave;  // "E001002003004", empty: no bound
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
};

Conto conto(const OpzioniStampa& o, const QString& nome) {
    Conto c;
    const QString k = o.scelta(nome).toString();
    // A key is one character and four groups of three digits; another length, or title 000, means
    // no bound. "E001002003004" splits into E, 1, 2, 3, 4.
    if (k.size() != 13 || k.mid(1, 3).toInt() == 0) return c;
    c.chiave = k;
    c.Tipo = k.left(1);
    c.Titolo = k.mid(1, 3).toInt();
    c.Categoria = k.mid(4, 3).toInt();
    c.Capitolo = k.mid(7, 3).toInt();
    c.Voce = k.mid(10, 3).toInt();
    return c;
}

QString virgolette(const QString& t) {
    return Stampe::Letterale(t);
}

QString dataValue(const QDate& d) {
    return u"DateValue("_s + virgolette(d.toString(u"dd/MM/yyyy"_s)) + u")"_s;
}

}  // namespace

EsitoCostruttore StampaDettaglioDelBilancio(const OpzioniStampa& o, ModoCostruttore) {
    const int y = o.Anno;
    const bool voci = o.spunta(u"chkVoci"_s);
    const bool entrate = o.spunta(u"chkEntrate"_s), uscite = o.spunta(u"chkUscite"_s);
    // With both ticks off, the exclusions on Tipo further down would drop the E and the U accounts
    // alike, so the print stops before the engine runs.
    if (!entrate && !uscite) {
        Seams::prompt().message(u"Selezionare Entrate/Uscite"_s, Buttons::Ok, Icon::Critical,
                                u"Attenzione"_s);
        return EsitoCostruttore::Rifiutato();
    }
    try {
        LavoroStampa l;
        l.layout = voci ? NomiLayout::DettaglioDelBilancioCapitoloVoce
                        : NomiLayout::DettaglioDelBilancioCapitoloVoceCapitolo;
        l.tabelle = kSchedeFinanziarie;
        // An account stays when one of these amounts is not zero, or when the formula Tutti, set
        // later from chkOmetti, is not False.
        QString sel =
            u"({TmpBilFin.PrevisioneTotale} <> 0 Or {TmpBilFin.AccertatoImpegnato} <> 0 Or {@ResiduiTotale} "
            u"<> 0 "
            u"Or {TmpBilFin.PrevisioneCassa} <> 0 Or {@TotaleIncassato} <> 0 Or {@Tutti} <> False)"_s;
        const Conto dal = conto(o, u"ucoPdcFdal"_s), al = conto(o, u"ucoPdcFAl"_s);
        // This key ends at the chapter, ten characters, so the bounds are cut to ten as well:
        // "E001002003004" compares as "E001002003", and an item chosen as a bound brings in its
        // whole chapter.
        const QString chiave =
            u" AND ({PianoDeiContiF.Tipo} + ToText({PianoDeiContiF.Titolo}, \"000\") + "
            u"ToText({PianoDeiContiF.Categoria}, \"000\") + ToText({PianoDeiContiF.Capitolo}, \"000\") ) "_s;
        if (!dal.chiave.isEmpty()) sel += chiave + u">= "_s + virgolette(dal.chiave.left(10));
        if (!al.chiave.isEmpty()) sel += chiave + u"<= "_s + virgolette(al.chiave.left(10));
        if (!entrate) sel += u" AND {TmpBilFin.Tipo} <> 'E'"_s;
        if (!uscite) sel += u" AND {TmpBilFin.Tipo} <> 'U'"_s;
        if (Globale::Run().FlSoloEntrate) sel += u" AND {TmpBilFin.Tipo} = 'E'"_s;
        const bool cdr = o.spunta(u"chkCdR"_s), upb = o.spunta(u"chkUPB"_s);
        // A row must carry the same centre as the budget position it prints under; a row with code
        // 0 passes too. The unit clause works the same way.
        if (cdr)
            sel +=
                u" AND ({TmpBilFin.CodCdR} = {AccertamentiRighe.CodCdR} OR {AccertamentiRighe.CodCdR} = 0) "
                u"AND "
                u"({TmpBilFin.CodCdR} = {ImpegniRighe.CodCdR} OR {ImpegniRighe.CodCdR} = 0)"_s;
        if (upb)
            sel +=
                u" AND ({TmpBilFin.CodUPB} = {AccertamentiRighe.CodUPB} OR {AccertamentiRighe.CodUPB} = 0) "
                u"AND "
                u"({TmpBilFin.CodUPB} = {ImpegniRighe.CodUPB} OR {ImpegniRighe.CodUPB} = 0)"_s;

        // The budget position of every account to the end date.
        const QDate dataDal = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataDal_6"_s));
        const QDate dataAl = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataAl_7"_s));
        claGestFin g;
        // Connected before ElaboraVoci, because progress signalled earlier would be lost.
        QObject::connect(&g, &claGestFin::InProgress,
                         [](float p) { Seams::progress().setPercent(qRound(p)); });
        QObject::connect(&g, &claGestFin::AfterProgress, [] { Seams::progress().setPercent(-1); });
        // The 4 goes with the layout by item and the 2 with the one by chapter. Only the end date
        // is passed; the start date reaches the report through the formula DataDal and the
        // heading. The bounds keep their item here, unlike in the selection.
        g.ElaboraVoci(y, voci ? 4 : 2, cdr, upb, 0, 0, {}, dataAl, dal.Tipo, dal.Titolo, dal.Categoria,
                      dal.Capitolo, dal.Voce, al.Tipo, al.Titolo, al.Categoria, al.Capitolo, al.Voce, false,
                      false, false);

        auto& f = l.formule;
        f[u"Intestazione"_s] = voci ? u"\"DETTAGLIO CONTO DEL BILANCIO PER CAPITOLO/VOCE\""_s
                                    : u"\"DETTAGLIO CONTO DEL BILANCIO PER CAPITOLO\""_s;
        auto& s = l.sezioniSoppresse;
        // Without the movement detail, the sections to hide depend on the layout: the GH3 and GF3
        // ones with items, the GH2 and GF2 ones by chapter.
        if (!o.spunta(u"chkDettagliMov"_s)) {
            for (const QString& n : {u"GH1c"_s, u"Da"_s, u"Db"_s, u"Dc"_s, u"Dd"_s, u"De"_s, u"Df"_s, u"Dg"_s,
                                     u"Dh"_s, u"GF1a"_s, u"GF1b"_s})
                s[n] = true;
            const QStringList movimento =
                voci ? QStringList{u"GH3a"_s, u"GH3b"_s, u"GH3c"_s, u"GH3d"_s, u"GF3a"_s}
                     : QStringList{u"GH2a"_s, u"GH2b"_s, u"GH2c"_s, u"GH2d"_s, u"GF2a"_s};
            for (const QString& n : movimento) s[n] = true;
        }
        // Ticking chkOmetti makes Tutti False, which leaves the amount tests alone to decide;
        // unticked, accounts with zero amounts pass as well.
        f[u"Tutti"_s] = o.spunta(u"chkOmetti"_s) ? u"False"_s : u"True"_s;

        // The party category (over the six party aliases) or the party itself.
        const QString categoria = o.scelta(u"ucoCatCFVoci"_s).toString();
        if (!categoria.isEmpty()) {
            const QString c = virgolette(categoria);
            QStringList alias;
            for (const QString& a : {u"Clifor_A"_s, u"Clifor_I"_s, u"Clifor_AM"_s, u"Clifor_AR"_s,
                                     u"Clifor_IM"_s, u"Clifor_IR"_s})
                alias << u"{"_s + a + u".Categoria}= "_s + c;
            // One matching alias is enough. The parentheses are needed because AND would otherwise
            // bind to the first alias only.
            sel += u" AND ("_s + alias.join(u" OR "_s) + u")"_s;
            f[u"Categoria"_s] = virgolette(u"Categoria: "_s + o.testo(u"ucoCatCFVoci"_s));
        }
        const QVariant parte = o.scelta(u"ucoCliForFIni"_s);
        if (parte.isValid() && parte.toLongLong() != 0) {
            const QString p = QString::number(parte.toLongLong());
            sel += u" AND ({Accertamenti.CliFor}= "_s + p + u" OR {Impegni.CliFor}="_s + p +
                   u" OR {Mandati.CliFor}="_s + p + u" OR {Mandati_A.CliFor}="_s + p +
                   u" OR {Reversali.CliFor}="_s + p + u" OR {Reversali_A.CliFor}="_s + p + u")"_s;
            // The category writes this formula too. When both are chosen, both conditions stay in
            // the selection and the heading shows the party.
            f[u"Categoria"_s] = virgolette(u"Anagrafica: "_s + o.testo(u"ucoCliForFIni"_s));
            s[voci ? u"GF1d"_s : u"GF1e"_s] = true;
        }
        const QString anno = QString::number(y);
        // Each row table accepts the year or 0, so a record is not dropped because one of the two
        // tables reads 0.
        sel += u" AND ({AccertamentiRighe.Anno}= "_s + anno +
               u" OR {AccertamentiRighe.Anno}=0) AND ({ImpegniRighe.Anno}= "_s + anno +
               u" OR {ImpegniRighe.Anno}=0)"_s;
        f[u"Selezione"_s] = sel;
        l.filtri.push_back({u"@Selezione"_s, true});

        if (dataDal.isValid()) f[u"DataDal"_s] = dataValue(dataDal);
        if (dataAl.isValid()) f[u"DataAl"_s] = dataValue(dataAl);
        f[u"FlLiquidatoRegistrato"_s] = o.spunta(u"chkLiquidati"_s) ? u"True"_s : u"False"_s;
        if (o.spunta(u"chkRaggruppaVoci"_s)) {
            // Dates go in as yyyyMMdd and registration numbers on nine digits, so text order
            // follows date and then number: the commitment row after 'I', the assessment row after
            // ' A'.
            f[u"Chiave2"_s] =
                u"(totext({PianoDeiContiF.Titolo},0)+totext({PianoDeiContiF.Categoria},0)+totext({"
                u"PianoDeiContiF."
                u"Capitolo},0)+totext({PianoDeiContiF.Voce},0)) + 'I' + ToText ({Impegni.DataReg}, "
                u"'yyyyMMdd') + "
                u"ToText ({ImpegniRighe.NumReg}, '000000000') + ToText ({ImpegniRighe.Progressivo}, "
                u"'000000000') + ' "
                u"A' + ToText ({Accertamenti.DataReg}, 'yyyyMMdd') + ToText ({AccertamentiRighe.NumReg}, "
                u"'000000000') + ToText ({AccertamentiRighe.Progressivo}, '000000000')"_s;
            // Three digits per number make this text sort by centre, side, title, category,
            // chapter and item.
            f[u"Chiave"_s] =
                u"ToText ({TmpBilFin.CodCdR}, '000') + {TmpBilFin.Tipo} + ToText ({TmpBilFin.Titolo}, '000') "
                u"+ "
                u"ToText ({TmpBilFin.Categoria}, '000') + ToText ({TmpBilFin.Capitolo}, '000')+ToText "
                u"({TmpBilFin.Voce}, '000')"_s;
            f[u"HeadDescrizioneVoce"_s] = f[u"HeadDescrizione"_s] = u"\"\""_s;
        } else {
            s[u"GH1c"_s] = true;
            if (voci) {
                s[u"GF2"_s] = true;
                f[u"HeadDescrRaggrupp"_s] = u"\"\""_s;
            }
        }
        // ComposizioneStampa::Periodo takes a single date, while this heading can hold two: "Anno
        // 2024 - Dal 01/01/2024 - Al 30/06/2024".
        QString periodo = u"Anno "_s + anno;
        if (dataDal.isValid()) periodo += u" - Dal "_s + dataDal.toString(u"dd/MM/yyyy"_s);
        if (dataAl.isValid()) periodo += u" - Al "_s + dataAl.toString(u"dd/MM/yyyy"_s);
        f[u"Periodo"_s] = virgolette(periodo);
        l.titolo = o.didascalia;
        return EsitoCostruttore::Stampa(std::move(l));
    } catch (const std::exception& e) {
        // An exception from the engine run lands here as well; the half-filled job is dropped.
        Fiscali::ErroreComune(e);
        return EsitoCostruttore::Rifiutato();
    }
}

void Registra() {
    CostruttoriStampa::Registra(kSchedeFinanziarie, &StampaDettaglioDelBilancio);
}

}  // namespace DettaglioDelBilancio
