/*
 * Builds the print jobs for the detail of commitments, the detail of assessments, and commitments
 * with their liquidations. The first two share dettaglio(), which takes what differs between the
 * sides from a Lato record. It checks and completes the grouping levels, grows two condition texts
 * (conti for accounts, voci for items), runs the budget engine, then stores both texts as formulas
 * and filters on one of them. The third builder composes a selection of its own from accounting
 * entries and runs no engine. Registra ties the three to their report numbers.
 */
#include "reports_financial/DettaglioImpAcc.h"

#include "body/claEsercizio.h"
#include "budget/claGestFin.h"
#include "common/report/NomiLayout.h"
#include "common/report/Report.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "reports_financial/ComposizioneStampa.h"
#include "reports_financial/ReportStampeF.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace DettaglioImpAcc {

namespace {

// These texts are compared whole with the values of the grouping combos, so a change here must go
// together with the combos. livello() treats a value that is neither the unit nor the centre as
// Articolo.
const QString kUPB = u"Unità Previsionale di Base"_s;
const QString kCdR = u"Centro di Responsabilità"_s;
const QString kArticolo = u"Articolo"_s;
const QString kVuoto = u"ToText({PianoDeiContiF.zero},0)"_s;

// What a grouping value stands for in the formulas.
struct Livello {
    // campo and descrizione feed the formulas of a group slot, parola the heading and chiave the
    // combined key. For units and centres campo equals chiave; the article spells the account out
    // in campo and refers to {@CodPdcF} in chiave.
    QString campo, descrizione, parola, chiave;
};

Livello livello(const QString& valore) {
    if (valore == kUPB)
        return {u"ToText({TmpBilFin.CodUPB},0)"_s, u"{TabUPB.Descrizione}"_s, u"UPB"_s,
                u"ToText({TmpBilFin.CodUPB},0)"_s};
    if (valore == kCdR)
        return {u"ToText({TmpBilFin.CodCdR},0)"_s, u"{TabCdr.Descrizione}"_s, u"CdR"_s,
                u"ToText({TmpBilFin.CodCdR},0)"_s};
    return {
        u"{PianoDeiContiF.Tipo}+' '+ToText({PianoDeiContiF.Titolo},0)+'.'+ToText({PianoDeiContiF.Categoria},"
        u"0)+'.'+ToText({PianoDeiContiF.Capitolo},0)+'.'+ToText({PianoDeiContiF.Voce},0)"_s,
        u"{PianoDeiContiF.Descrizione}"_s, kArticolo, u"{@CodPdcF}"_s};
}

// The side of a detail report: 69 commitments, 68 assessments.
struct Lato {
    // Filled by position in latoImpegni() and latoAccertamenti(), so a field added or moved here
    // must be added or moved there. formula names the item formula that can become the job's
    // filter.
    QString layout, tipo, testa, righe, importo, dataRiga, formula, numero;
    Icon iconaOrdine;   // the icon of the two order checks of the levels
    bool collegamenti;  // the link clauses on the centre and the unit
    bool cigCup;        // CIG, CUP and future competence
    QString fineParte;  // what ends the from-parts of the headings
    bool taglia;        // the date heading trimmed
};

const Lato& latoImpegni() {
    static const Lato l{NomiLayout::ImpegniDettaglio,
                        u"U"_s,
                        u"Impegni"_s,
                        u"ImpegniRighe"_s,
                        u"Impegnato"_s,
                        u"DataImp"_s,
                        u"FormulaImpegni"_s,
                        u"NumImp"_s,
                        Icon::Warning,
                        false,
                        true,
                        {},
                        true};
    return l;
}
// This side differs in behaviour too: link clauses on, CIG, CUP and future competence off, a blank
// after the from-parts and no trimming of the date heading.
const Lato& latoAccertamenti() {
    static const Lato l{NomiLayout::AccertamentiDettaglio,
                        u"E"_s,
                        u"Accertamenti"_s,
                        u"AccertamentiRighe"_s,
                        u"Accertato"_s,
                        u"DataAcc"_s,
                        u"FormulaAccertamenti"_s,
                        u"NumAcc"_s,
                        Icon::Critical,
                        true,
                        false,
                        u" "_s,
                        false};
    return l;
}

// An account picker's key split back into its parts (Titolo 0: no account).
struct Conto {
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    QString chiave;
};

Conto conto(const OpzioniStampa& o, const QString& nome) {
    Conto c;
    const QString k = o.scelta(nome).toString();
    // Only the length is checked before splitting. A 13-character key with title 000 still fills
    // Tipo and the numbers but leaves chiave empty, and the range clauses test chiave.
    if (k.size() != 13) return c;
    c.Tipo = k.left(1);
    c.Titolo = k.mid(1, 3).toInt();
    c.Categoria = k.mid(4, 3).toInt();
    c.Capitolo = k.mid(7, 3).toInt();
    c.Voce = k.mid(10, 3).toInt();
    if (c.Titolo != 0) c.chiave = k;
    return c;
}

QString data(const QDate& d) {
    return d.toString(u"dd/MM/yyyy"_s);
}

QString tra(const QString& t) {
    return Stampe::Letterale(t);
}

// The year's engine with its progress on the main window's bar.
struct Motore {
    claGestFin g;
    Motore() {
        QObject::connect(&g, &claGestFin::InProgress,
                         [](float p) { Seams::progress().setPercent(qRound(p)); });
        QObject::connect(&g, &claGestFin::AfterProgress, [] { Seams::progress().setPercent(-1); });
    }
};

EsitoCostruttore dettaglio(const Lato& lato, const OpzioniStampa& o) {
    const claEsercizio& es = Globale::Esercizio();
    const QString y = QString::number(o.Anno);
    // T and R open a field reference that each use must close: T + "Anno}" gives "{Impegni.Anno}"
    // and R + "FlChiuso}" gives "{ImpegniRighe.FlChiuso}".
    const QString T = u"{"_s + lato.testa + u"."_s;
    const QString R = u"{"_s + lato.righe + u"."_s;
    Raggruppamenti r{o.scelta(u"cmbRaggruppa1"_s).toString(), o.scelta(u"cmbRaggruppa2"_s).toString(),
                     o.scelta(u"cmbRaggruppa3"_s).toString()};

    // 1. The levels.
    const QString errore = ControllaRaggruppamenti(r);
    // The refusal has to precede CompletaRaggruppamenti, which fills the first empty level and
    // would hide a gap: centre, empty, unit would become centre, article, unit.
    if (!errore.isEmpty()) {
        // The icon is picked by comparing the message, so this text must stay identical to the one
        // in ControllaRaggruppamenti.
        const bool uguali = errore == u"Attenzione, i raggruppamenti non possono essere uguali";
        Seams::prompt().message(errore, Buttons::Ok, uguali ? Icon::Warning : lato.iconaOrdine);
        return EsitoCostruttore::Rifiutato();
    }
    // An empty list for the year's centre and unit settings means there is no level to offer; the
    // print then goes by account alone.
    const bool nessunLivello = ReportStampeF::Raggruppamenti(es.GestCdR, es.GestUPB).isEmpty();
    CompletaRaggruppamenti(r);

    // 3. The layout, standard or the body's own.
    LavoroStampa l;
    l.layout = lato.layout;
    // The call that follows is made for this flag, and the path it returns is dropped. With the
    // body's own layout, the CountImpAcc test is left out of the account condition.
    bool personalizzato = false;
    (void)Globale::PercorsoFileStampa(lato.layout, QString::fromLatin1(Globale::kEstensioneLayout),
                                      &personalizzato);
    ComposizioneStampa::FormuleComuni(l, o.Anno);

    // 4.-7. The account condition and the start of the item formula.
    const bool previsione = o.spunta(u"chkDettIA_5"_s);
    const bool movimentati = o.spunta(u"chkDettIA_3"_s);
    const bool residui = o.spunta(u"optResidui"_s);
    const QString extra = personalizzato ? QString() : u" OR {TmpBilFin.CountImpAcc} <> 0"_s;
    QString conti;
    // optResidui wins over chkDettIA_3; with neither, forecast amounts count as well. The
    // parentheses keep the ORs together once AND clauses are appended.
    if (residui)
        conti =
            u"({TmpBilFin.ResiduiIniziale} <> 0 OR {TmpBilFin.ResiduiVariazione} <> 0 OR "
            u"{TmpBilFin.ResiduiTotale} <> 0"_s +
            extra + u") "_s;
    else if (movimentati)
        conti = u"({TmpBilFin.AccertatoImpegnato} <> 0 "_s + extra + u") "_s;
    else
        conti =
            u"({TmpBilFin.Previsione} <> 0 OR {TmpBilFin.Variazione} <> 0 OR {TmpBilFin.PrevisioneTotale} <> "
            u"0 "
            u"OR {TmpBilFin.AccertatoImpegnato} <> 0"_s +
            extra + u") "_s;
    // Opens a parenthesis that is closed only when the formula is stored, so each later clause
    // starts with AND and falls inside it. For 2024 the text can end as "{Impegni.Anno} = 0 OR
    // ({Impegni.Anno} = 2024 AND {Impegni.FlResiduo}=False)", where year 0 passes whatever the
    // other filters say. With chkDettIA_3 ticked and chkDettIA_5 not, the year 0 branch is absent.
    QString voci = movimentati && !previsione ? u"("_s + T + u"Anno} = "_s + y
                                              : T + u"Anno} = 0 OR ("_s + T + u"Anno} = "_s + y;

    // 8. Registrations grouped or not.
    if (o.spunta(u"chkDettIA_1"_s)) {
        l.formuleFacoltative[u"FlRaggruppa"_s] = u"True"_s;
    } else {
        l.formuleFacoltative[u"FlRaggruppa"_s] = u"False"_s;
        l.formuleFacoltative[lato.numero] = u"ToText({PianoDeiContiF.Zero}, 0)"_s;
    }

    // 9.-10. Units and centre.
    QString testaUPB, testaCdR, testaConto, testaData;
    const QVariant upbDa = o.scelta(u"ucoUPBDettaglioDa"_s), upbA = o.scelta(u"ucoUPBDettaglioA"_s);
    // The test is isValid and not a comparison with 0, so a chosen code 0 also filters. The bounds
    // are independent: 3 and 5 give "Da UPB 3 A UPB 5" for commitments, the end alone " A UPB 5".
    if (upbDa.isValid()) {
        conti += u" AND {TmpBilFin.CodUPB} >= "_s + QString::number(upbDa.toLongLong());
        testaUPB = u"Da UPB "_s + QString::number(upbDa.toLongLong()) + lato.fineParte;
    }
    if (upbA.isValid()) {
        conti += u" AND {TmpBilFin.CodUPB} <= "_s + QString::number(upbA.toLongLong());
        testaUPB += u" A UPB "_s + QString::number(upbA.toLongLong());
    }
    const QVariant cdr = o.scelta(u"ucoCdRDettaglio"_s);
    if (cdr.isValid()) {
        conti += u" AND {TmpBilFin.CodCdR} = "_s + QString::number(cdr.toInt());
        testaCdR = u"CdR "_s + QString::number(cdr.toInt());
    }

    // 11. Competence or residues.
    if (residui) {
        voci += u" AND "_s + T + u"FlResiduo}=True"_s;
        l.formuleFacoltative[u"FlCompetenza"_s] = u"False"_s;
    } else {
        voci += u" AND "_s + T + u"FlResiduo}=False"_s;
    }

    // 12. Account range.
    const Conto dal = conto(o, u"ucoPdcFdal"_s), al = conto(o, u"ucoPdcFAl"_s);
    // The whole 13-character key is compared here, item included, in the same padded form as the
    // picker's key, so "U001002003004" lies above "U001002003000".
    const QString chiaveTmp =
        u" AND ({TmpBilFin.Tipo} + ToText({TmpBilFin.Titolo}, \"000\") + ToText({TmpBilFin.Categoria}, "
        u"\"000\") + "
        u"ToText({TmpBilFin.Capitolo}, \"000\") + ToText({TmpBilFin.Voce}, \"000\"))"_s;
    if (!dal.chiave.isEmpty()) {
        conti += chiaveTmp + u" >= "_s + tra(dal.chiave);
        testaConto = u"Da Conto "_s + o.testo(u"ucoPdcFdal"_s);
    }
    if (!al.chiave.isEmpty()) {
        conti += chiaveTmp + u" <= "_s + tra(al.chiave);
        testaConto += u" A Conto "_s + o.testo(u"ucoPdcFAl"_s);
    }

    // 13.-14. Dates of the items and of their rows.
    const QDate dDal = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataDal_8"_s));
    const QDate dAl = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataAl_9"_s));
    const QDate rDal = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataDal_10"_s));
    const QDate rAl = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataAl_11"_s));
    if (dDal.isValid()) {
        voci += u" AND "_s + T + u"DataReg} >= datevalue(\""_s + data(dDal) + u"\")"_s;
        testaData = u"Da Data "_s + data(dDal) + lato.fineParte;
    }
    if (dAl.isValid()) {
        voci += u" AND "_s + T + u"DataReg} <= datevalue(\""_s + data(dAl) + u"\")"_s;
        testaData += u" A Data "_s + data(dAl);
    }
    if (rDal.isValid()) {
        voci += u" AND "_s + R + lato.dataRiga + u"} >= datevalue(\""_s + data(rDal) + u"\")"_s;
        testaData = u"Da Data Dett. "_s + data(rDal) + lato.fineParte;
    }
    if (rAl.isValid()) {
        voci += u" AND "_s + R + lato.dataRiga + u"} <= datevalue(\""_s + data(rAl) + u"\")"_s;
        testaData += u" A Data Dett. "_s + data(rAl);
    }

    // 15. Tender and project codes, compared as literals.
    if (lato.cigCup) {
        const QString cig = o.testo(u"txtCIG_0"_s), cup = o.testo(u"txtCIG_1"_s);
        if (!cig.trimmed().isEmpty()) {
            voci += u" AND "_s + T + u"CIG} = "_s + LetteraleApice(cig);
            testaData += u" CIG "_s + cig;
        }
        if (!cup.trimmed().isEmpty()) {
            voci += u" AND "_s + T + u"CUP} = "_s + LetteraleApice(cup);
            testaData += u" CUP "_s + cup;
        }
    }

    // 16. Liquidation detail.
    if (o.spunta(u"chkDettIA_0"_s)) {
        l.formuleFacoltative[u"FlLiquidazioni"_s] = u"True"_s;
    } else {
        l.sezioniSoppresse[u"Db"_s] = true;
        l.formuleFacoltative[u"FlLiquidazioni"_s] = u"False"_s;
    }

    // 17.-18. The grouping formulas and the engine's split.
    ImpostaRaggruppamenti(l, r, nessunLivello);
    const auto scelto = [&r](const QString& v) { return r.R1 == v || r.R2 == v || r.R3 == v; };
    // The engine splits by centre or unit only when the year manages them and a level asks for it;
    // the choice in the combo is not enough.
    const bool perCdR = es.GestCdR && scelto(kCdR);
    const bool perUPB = es.GestUPB && scelto(kUPB);

    // The links between the rows and the centres and units of the budget
    // position (assessments).
    if (lato.collegamenti) {
        // The centre counts here as a level or as a filter. The row must then carry the code of
        // the position, or a row of centre 2 could print under centre 1.
        if (perCdR || cdr.isValid()) voci += u" AND "_s + R + u"CodCdR}={TmpBilFin.CodCdR}"_s;
        if (upbDa.isValid() || upbA.isValid() || perUPB)
            voci += u" AND "_s + R + u"CodUPB}={TmpBilFin.CodUPB}"_s;
    }

    // 19.-21. Open rows, state, future competence.
    if (o.spunta(u"chkDettIA_2"_s)) voci += u" AND "_s + R + u"FlChiuso}=False"_s;
    const QVariant stato = o.scelta(u"ucoStatoIA"_s);
    if (stato.isValid()) {
        voci += u" AND "_s + T + u"Stato}="_s + LetteraleApice(stato.toString());
        l.formuleFacoltative[u"IntestazioneCliFor"_s] = tra(u"Stato: "_s + o.testo(u"ucoStatoIA"_s));
    }
    if (lato.cigCup && o.spunta(u"chkDettIA_4"_s)) {
        voci += u" AND "_s + R + u"AnnoComp} > "_s + y;
        testaData += u" Impegni con competenza futura"_s;
    }

    // 22. The budget position of the accounts.
    QDate finMotore = dAl;
    if (!lato.cigCup && dAl.isValid() && rAl.isValid() && rAl > dAl) finMotore = rAl;
    {
        Motore m;
        // Both ends get lato.tipo instead of the key's letter, so the side is fixed even without a
        // range. The centre is passed for assessments only; for commitments the argument is 0 and
        // the centre acts through conti.
        m.g.ElaboraVoci(o.Anno, 4, perCdR, perUPB, lato.collegamenti && cdr.isValid() ? cdr.toInt() : 0, 0,
                        {}, finMotore, lato.tipo, dal.Titolo, dal.Categoria, dal.Capitolo, dal.Voce,
                        lato.tipo, al.Titolo, al.Categoria, al.Capitolo, al.Voce, false, !previsione, false);
    }

    // 23. The party.
    const QVariant clifor = o.scelta(u"ucoCliForDettIA"_s);
    if (clifor.isValid()) {
        voci += u" AND "_s + T + u"CliFor}="_s + QString::number(clifor.toLongLong());
        l.formuleFacoltative[u"CliFor"_s] = QString::number(clifor.toLongLong());
        l.formuleFacoltative[u"IntestazioneCliFor"_s] = tra(o.testo(u"ucoCliForDettIA"_s));
    }

    // 24.-25. The selection and the headings.
    l.formule[lato.formula] = voci + u")"_s;
    l.formule[u"FormulaConti"_s] = conti.isEmpty() ? u"True"_s : conti;
    // Both formulas are stored either way, but only one filters: the items normally, the accounts
    // with chkDettIA_5, so that an account with amounts is not dropped for lack of a matching
    // item.
    if (!previsione) {
        l.filtri.push_back({u"@"_s + lato.formula, true});
        l.formuleFacoltative[u"FlPrevisione"_s] = u"False"_s;
    } else {
        l.filtri.push_back({u"@FormulaConti"_s, true});
    }
    l.formuleFacoltative[u"Anno"_s] = y;
    l.formuleFacoltative[u"IntestazioneUPB"_s] = tra(testaUPB);
    l.formuleFacoltative[u"IntestazioneConto"_s] = tra(testaConto);
    l.formuleFacoltative[u"IntestazioneCdR"_s] = tra(testaCdR);
    // Trimming removes the leading blank left when a range has only its end, as in " A Data
    // 30/06/2024".
    l.formuleFacoltative[u"IntestazioneData"_s] = tra(lato.taglia ? testaData.trimmed() : testaData);
    l.parametri[u"Anno"_s] = o.Anno;
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace

// Returns the message of the first broken rule, or an empty string. Gaps come before duplicates:
// centre, empty, centre reports the missing level. Two empty levels do not count as equal.
QString ControllaRaggruppamenti(const Raggruppamenti& r) {
    if (!r.R3.isEmpty() && (r.R1.isEmpty() || r.R2.isEmpty()))
        return u"Attenzione, occorre selezionare i primi due raggruppamenti prima di selezionare il terzo"_s;
    if (!r.R2.isEmpty() && r.R1.isEmpty())
        return u"Attenzione, occorre selezionare il primo raggruppamento prima di selezionare il secondo"_s;
    if ((!r.R3.isEmpty() && (r.R3 == r.R2 || r.R3 == r.R1)) || (!r.R2.isEmpty() && r.R2 == r.R1))
        return u"Attenzione, i raggruppamenti non possono essere uguali"_s;
    return {};
}

// Puts the article in the first empty level unless it is already chosen: centre, empty, empty
// becomes centre, article, empty. Three filled levels stay as they are.
void CompletaRaggruppamenti(Raggruppamenti& r) {
    if (r.R1 == kArticolo || r.R2 == kArticolo || r.R3 == kArticolo) return;
    for (QString* v : {&r.R1, &r.R2, &r.R3})
        if (v->isEmpty()) {
            *v = kArticolo;
            return;
        }
}

// Turns the levels into the formulas of three group slots, a heading and one combined key. Levels
// are pushed towards slot 3 and the sections of the free slots are suppressed: centre and article
// give empty, centre, article and hide GH4b and GF2.
void ImpostaRaggruppamenti(LavoroStampa& lavoro, const Raggruppamenti& r, bool nessunLivello) {
    auto& f = lavoro.formuleFacoltative;
    QStringList scelti;
    for (const QString& v : {r.R1, r.R2, r.R3})
        if (!v.isEmpty()) scelti << v;
    if (nessunLivello) scelti.clear();
    // The chosen levels fill the slots from the last one.
    QStringList slot = {QString(), QString(), QString()};
    QStringList soppresse;
    switch (scelti.size()) {
        case 3:
            slot = scelti;
            break;
        case 2:
            slot = {QString(), scelti[0], scelti[1]};
            soppresse = {u"GH4b"_s, u"GF2"_s};
            break;
        case 1:
            slot = {QString(), QString(), scelti[0]};
            soppresse = {u"GH4b"_s, u"GH4c"_s, u"GF3"_s, u"GF2"_s};
            break;
        case 0:
            // Nothing chosen although levels exist: the layout's own formulas stay untouched.
            if (!nessunLivello) return;
            slot = {QString(), QString(), kArticolo};
            soppresse = {u"GH4b"_s, u"GH4c"_s, u"GF3"_s, u"GF2"_s};
            break;
        default:
            return;
    }
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        if (slot[k].isEmpty()) {
            f[u"Raggruppamento"_s + n] = kVuoto;
            continue;
        }
        const Livello lv = livello(slot[k]);
        f[u"Raggruppamento"_s + n] = lv.campo;
        f[u"DescrizioneRaggruppamento"_s + n] = lv.descrizione;
    }
    for (const QString& s : soppresse) lavoro.sezioniSoppresse[s] = true;
    if (scelti.isEmpty()) {
        f[u"Raggruppamento"_s] = u"{@CodPdcF}"_s;
        return;
    }
    if (scelti.size() == 1) {
        const QString p = livello(scelti[0]).parola;
        f[u"HeadRaggruppamento"_s] = u"\"Raggruppati per "_s + (p == u"CdR" ? u"CDR"_s : p) + u"\""_s;
    } else {
        QString h = u"\"Raggruppati per "_s;
        for (int i = 0; i < scelti.size(); ++i)
            h += livello(scelti[i]).parola + (i + 1 < scelti.size() ? u"/"_s : u"\""_s);
        f[u"HeadRaggruppamento"_s] = h;
    }
    QString chiave;
    // Centre and article give "ToText({TmpBilFin.CodCdR},0)+'.'+{@CodPdcF}". The dot keeps codes
    // apart that would otherwise run together, such as 1 and 12 against 11 and 2.
    for (int i = 0; i < scelti.size(); ++i)
        chiave += (i > 0 ? u"+'.'+"_s : QString()) + livello(scelti[i]).chiave;
    f[u"Raggruppamento"_s] = chiave;
}

// Doubles each apostrophe so that one inside the text does not end the literal: A'1 becomes
// 'A''1'.
QString LetteraleApice(const QString& testo) {
    QString t = testo;
    t.replace(u'\'', u"''"_s);
    return u"'"_s + t + u"'"_s;
}

EsitoCostruttore StampaAccertamentiDettaglio(const OpzioniStampa& o, ModoCostruttore) {
    return dettaglio(latoAccertamenti(), o);
}

EsitoCostruttore StampaImpegniDettaglio(const OpzioniStampa& o, ModoCostruttore) {
    return dettaglio(latoImpegni(), o);
}

EsitoCostruttore StampaImpegniDettaglioLiq(const OpzioniStampa& o, ModoCostruttore) {
    const QString y = QString::number(o.Anno);
    LavoroStampa l;
    l.layout = NomiLayout::ImpegniDettaglioLiq;
    ComposizioneStampa::FormuleComuni(l, o.Anno);
    QString s = u"{PrimaNotaFin.Anno}<="_s + y + u" AND {PrimaNotaFin.Impegno} <> 0"_s;
    if (o.spunta(u"optResidui"_s)) {
        // Residues are commitments registered before the year. One is kept if it has an entry in
        // the year, or a counterpart there with the same registration date and a number above 0;
        // the second alias is tried only when the first has number 0. The outer parentheses hold
        // these alternatives together against the clauses added later.
        s += u" AND Year({Impegni.DataReg})<"_s + y + u" AND ({PrimaNotaFin.Anno}="_s + y +
             u" OR ({Impegni_AnnoInCorso.Anno}="_s + y +
             u" AND {Impegni_AnnoInCorso.DataReg}={Impegni.DataReg} AND {Impegni_AnnoInCorso.NumReg}>0) OR "
             u"({Impegni_AnnoInCorso.NumReg}=0 AND {Impegni_AnnoInCorso2.Anno}="_s +
             y +
             u" AND {Impegni_AnnoInCorso2.DataReg}={Impegni.DataReg} AND {Impegni_AnnoInCorso2.NumReg}>0))"_s;
        l.formuleFacoltative[u"FlCompetenza"_s] = u"False"_s;
    } else {
        // The first clause still applies, so entries of the year or earlier are taken for
        // commitments registered in the year.
        s += u" AND Year({Impegni.DataReg})="_s + y;
    }
    const QVariant da = o.scelta(u"ucoCliForFIni"_s), a = o.scelta(u"ucoCliForFFin"_s);
    if (da.isValid()) s += u" AND {PrimaNotaFin.CliFor} >= "_s + QString::number(da.toLongLong());
    if (a.isValid()) s += u" AND {PrimaNotaFin.CliFor} <= "_s + QString::number(a.toLongLong());
    const Conto dal = conto(o, u"ucoPdcFdal"_s), al = conto(o, u"ucoPdcFAl"_s);
    // The account comes from the commitment row itself, since no budget position is computed for
    // this print.
    const QString chiave =
        u" AND ({ImpegniRighe.Tipo} + ToText({ImpegniRighe.Titolo}, \"000\") + "
        u"ToText({ImpegniRighe.Categoria}, "
        u"\"000\") + ToText({ImpegniRighe.Capitolo}, \"000\") + ToText({ImpegniRighe.Voce}, \"000\"))"_s;
    if (!dal.chiave.isEmpty()) s += chiave + u" >= "_s + tra(dal.chiave);
    if (!al.chiave.isEmpty()) s += chiave + u" <= "_s + tra(al.chiave);
    const QDate dDal = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataDal_0"_s));
    const QDate dAl = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataAl_0"_s));
    if (dDal.isValid()) s += u" AND {PrimaNotaTesta.DataReg} >= datevalue(\""_s + data(dDal) + u"\")"_s;
    if (dAl.isValid()) s += u" AND {PrimaNotaTesta.DataReg} <= datevalue(\""_s + data(dAl) + u"\")"_s;
    if (o.spunta(u"chkDettIA_2"_s)) s += u" AND {ImpegniRighe.FlChiuso}=False"_s;
    l.formule[u"Selezione"_s] = s;
    l.filtri.push_back({u"@Selezione"_s, true});
    l.formuleFacoltative[u"Anno"_s] = y;
    l.parametri[u"Anno"_s] = o.Anno;
    return EsitoCostruttore::Stampa(std::move(l));
}

// Has to run before a print window looks up these numbers, because Trova returns null until then.
void Registra() {
    CostruttoriStampa::Registra(kAccertamenti, &StampaAccertamentiDettaglio);
    CostruttoriStampa::Registra(kImpegni, &StampaImpegniDettaglio);
    CostruttoriStampa::Registra(kLiquidazioni, &StampaImpegniDettaglioLiq);
}

}  // namespace DettaglioImpAcc
