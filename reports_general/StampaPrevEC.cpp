/*
 * Prepares the economic budget either as a filled template or as one of three report jobs.
 * StampaPrevEC takes the Excel path when asked and otherwise sets its own filters. StampaBudgetEco
 * and StampaBudgetEcoCdC both pass through controlli and then share nature, livelliCdC and vista,
 * which turn the options into filters, constant formulas and suppressed sections of the job they
 * are given.
 */
#include "reports_general/StampaPrevEC.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "ledgers/claGestEP.h"
#include "reports_general/CompilaModello.h"
#include "reports_general/StampaBilancioCEE.h"

using namespace Qt::StringLiterals;

namespace StampeGenerali {

namespace {

using C = FiltroStampa::Confronto;

EsitoCostruttore compilaPreventivo(const OpzioniStampa& o) {
    if (!ControllaCodifiche(Prospetto::PreventivoEconomico, o.Anno, true))
        return EsitoCostruttore::Rifiutato();
    CompilaModello libro;
    // The chain stops at the first failure, so the year and the body's name are set only on a
    // template that has opened.
    if (!libro.Apri(ModelloPreventivoEconomico(o.Anno)) || !libro.ImpostaRichiesto(u"Anno"_s, o.Anno) ||
        !libro.ImpostaRichiesto(u"RagSoc"_s, Globale::Ente().RagSoc))
        return EsitoCostruttore::Rifiutato();
    claGestEP ep;
    if (!ep.ControllaOneriProventiStraordinari()) return EsitoCostruttore::Rifiutato();
    db::Connection& c = Globale::ConnessioneEnte();
    // Sums the year's budget over the accounts of one Flag. The inner join leaves out budget rows
    // whose account is not in the plan.
    const auto totale = [&](const char16_t* flag) {
        return c.scalarAmount(
            u"SELECT "_s + c.dialect().sumExact(u"X.Importo"_s) +
                u" FROM PrevEC X INNER JOIN PianoDeiContiEP P ON P.Mastro = X.Mastro AND "
                u"P.Conto = X.Conto AND P.Partita = X.Partita WHERE X.Anno = ? AND P.Flag = ?"_s,
            {o.Anno, QString::fromUtf16(flag)});
    };
    // Revenues and costs balance once the profit or loss has been budgeted. With 100,000 under R
    // and 95,000 under C the warning appears, yet the form is still filled.
    if (totale(u"R") != totale(u"C"))
        Seams::prompt().warning(
            u"Attenzione! Non è ancora preventivato l'Utile o la Perdita dell'esercizio!"_s);
    CompilaPreventivo(libro, o.Anno);
    return libro.Consegna() ? EsitoCostruttore::Eseguito() : EsitoCostruttore::Rifiutato();
}

// The Excel form reports its own errors; nothing is left behind.
EsitoCostruttore preventivoExcel(const OpzioniStampa& o) {
    try {
        return compilaPreventivo(o);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"StampaPrevEC: si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return EsitoCostruttore::Rifiutato();
    }
}

QString anno(int a) {
    return Stampe::Letterale(u"Anno "_s + QString::number(a));
}

// The nature clauses of 42 and 43: without "Proventi" only costs, without
// "Costi" only revenues.
void nature(const OpzioniStampa& o, LavoroStampa& l) {
    // With both boxes off the two filters would exclude each other; controlli has refused that
    // case before this is called.
    if (!o.spunta(u"chkEntrateProventi"_s)) l.filtri.push_back({u"PianoDeiContiEP.Flag"_s, u"C"_s});
    if (!o.spunta(u"chkUsciteCosti"_s)) l.filtri.push_back({u"PianoDeiContiEP.Flag"_s, u"R"_s});
}

QString livello(const OpzioniStampa& o) {
    return o.scelta(u"cmbCdC"_s).toString();
}

// The cost-centre level: the levels below the chosen one are made constant and
// their headers and footers suppressed.
void livelliCdC(const QString& scelta, LavoroStampa& l) {
    const int n = scelta == u"Livello 1"_s   ? 1
                  : scelta == u"Livello 2"_s ? 2
                  : scelta == u"Livello 3"_s ? 3
                                             : 0;
    // Centre level i sits in report group i + 1. For Livello 2 the loop runs for i = 3 alone: CdC3
    // becomes constant, GH4 and GF4 are suppressed. A blank choice gives n = 0 and treats all
    // three levels this way.
    for (int i = n + 1; i <= 3; ++i) {
        l.formule[u"CdC"_s + QString::number(i)] = u"{TabCdC_Livello"_s + QString::number(i) + u".Zero}"_s;
        l.sezioniSoppresse[u"GH"_s + QString::number(i + 1)] = true;
        l.sezioniSoppresse[u"GF"_s + QString::number(i + 1)] = true;
    }
}

// The account levels shown; m is the mastro group's footer number (5 or 6).
void vista(const OpzioniStampa& o, int m, LavoroStampa& l) {
    // With m = 5, Mastro hides GF5a, GF7 and GF8 and shows GF5b, while Conto hides GF5a and GF8
    // and so leaves GF7. A value outside the four tested below changes no section.
    const QString v = o.scelta(u"cmbVisualizzazione"_s).toString();
    const QString a = u"GF"_s + QString::number(m) + u'a', b = u"GF"_s + QString::number(m) + u'b';
    const auto sopprimi = [&l](std::initializer_list<QString> s) {
        for (const QString& n : s) l.sezioniSoppresse[n] = true;
    };
    if (v == u"Mastro"_s) {
        sopprimi({a, u"GF7"_s, u"GF8"_s});
        l.sezioniSoppresse[b] = false;
    } else if (v == u"Conto"_s) {
        sopprimi({a, u"GF8"_s});
    } else if (v == u"Partita"_s) {
        sopprimi({a, u"GF7"_s});
    } else if (v == u"Mastro, Conto"_s) {
        sopprimi({u"GF8"_s});
    }
}

// The checks of 42 and 43, collected under "Attenzione:".
bool controlli(const OpzioniStampa& o, bool perCentro) {
    // With perCentro true the responsibility centre is required (report 42), with false the
    // cost-centre level (report 43). The messages are gathered so that one box shows all the
    // missing choices.
    QString errori;
    if (perCentro && !o.scelta(u"ucoCdR"_s).isValid())
        errori += u"Occore selezionare un Centro di Responsabilità!\r\n"_s;
    if (!perCentro && livello(o).isEmpty()) errori += u"Occore selezionare un Centro di Costo!\r\n"_s;
    if (!o.spunta(u"chkEntrateProventi"_s) && !o.spunta(u"chkUsciteCosti"_s))
        errori += u"Occorre selezionare almeno uno tra Proventi e Costi!"_s;
    if (errori.isEmpty()) return true;
    Seams::prompt().error(u"Attenzione:\r\n"_s + errori);
    return false;
}

}  // namespace

EsitoCostruttore StampaPrevEC(const OpzioniStampa& o, ModoCostruttore) {
    // This branch comes before the check on chkProventi and chkCosti because the template does not
    // use them; both may be off here.
    if (o.spunta(u"chkExcel"_s)) return preventivoExcel(o);
    const bool proventi = o.spunta(u"chkProventi"_s), costi = o.spunta(u"chkCosti"_s);
    if (!proventi && !costi) {
        Seams::prompt().info(u"Selezionare almeno o Proventi o Costi"_s);
        return EsitoCostruttore::Rifiutato();
    }
    LavoroStampa l;
    l.layout = NomiLayout::PrevEc;
    // Accounts without a budget row of the year print too: the budget rows are
    // joined for the year only, so that a row of another year does not hide
    // its account.
    l.parametri[u"Anno"_s] = o.Anno;
    l.filtri.push_back({u"PrevEC.Anno"_s, {}, C::Vuoto, 1});
    l.filtri.push_back({u"PrevEC.Anno"_s, o.Anno, C::Uguale, 1});
    if (!proventi) l.filtri.push_back({u"PianoDeiContiEP.Flag"_s, u"R"_s, C::Diverso});
    if (!costi) l.filtri.push_back({u"PianoDeiContiEP.Flag"_s, u"C"_s, C::Diverso});
    if (!o.spunta(u"chkDett"_s)) l.sezioniSoppresse[u"D"_s] = true;
    if (o.spunta(u"chkPartita"_s)) {
        // Group 2 holds alternatives: an account with Importo 0 and ImportoPrec 150 prints, one
        // with zero in both does not.
        l.filtri.push_back({u"PrevEC.Importo"_s, Amount(), C::Diverso, 2});
        l.filtri.push_back({u"PrevEC.ImportoPrec"_s, Amount(), C::Diverso, 2});
    }
    l.filtri.push_back({u"@Tipo"_s, u"C"_s, C::Uguale, 3});
    l.filtri.push_back({u"@Tipo"_s, u"R"_s, C::Uguale, 3});
    l.formule[u"Intestazione"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
    l.formule[u"Periodo"_s] = anno(o.Anno);
    l.formule[u"Anno"_s] = anno(o.Anno);
    l.formule[u"Anno-1"_s] = anno(o.Anno - 1);
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaBudgetEco(const OpzioniStampa& o, ModoCostruttore) {
    if (!controlli(o, true)) return EsitoCostruttore::Rifiutato();
    LavoroStampa l;
    l.layout = NomiLayout::BudgetEco;
    l.filtri.push_back({u"PrevEC.Anno"_s, o.Anno});
    // controlli has made sure that a centre is chosen; without it toInt would turn a missing
    // choice into centre 0.
    l.filtri.push_back({u"PrevEC.CodCdR"_s, o.scelta(u"ucoCdR"_s).toInt()});
    nature(o, l);
    livelliCdC(livello(o), l);
    vista(o, 5, l);
    l.formule[u"Periodo"_s] = anno(o.Anno);
    l.formule[u"Anno"_s] = Stampe::Letterale(QString::number(o.Anno));
    l.formuleFacoltative[u"Intestazione"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaBudgetEcoCdC(const OpzioniStampa& o, ModoCostruttore) {
    if (!controlli(o, false)) return EsitoCostruttore::Rifiutato();
    LavoroStampa l;
    l.layout = NomiLayout::BudgetEcoCdC;
    l.filtri.push_back({u"PrevEC.Anno"_s, o.Anno});
    const QString scelta = livello(o);
    l.formule[u"DescrizioneCdC"_s] = Stampe::Letterale(u"Centro di Costo "_s + scelta);
    // With the box on and no centre chosen, no centre filter is set and the responsibility centres
    // keep their own group. With it off, the constant CdR joins them in a single group whose
    // header and footer are suppressed.
    if (o.spunta(u"chkBudgetCdR"_s)) {
        if (o.scelta(u"ucoCdR"_s).isValid())
            l.filtri.push_back({u"PrevEC.CodCdR"_s, o.scelta(u"ucoCdR"_s).toInt()});
    } else {
        l.sezioniSoppresse[u"GH5"_s] = true;
        l.sezioniSoppresse[u"GF5"_s] = true;
        l.formule[u"CdR"_s] = u"0"_s;
    }
    nature(o, l);
    // The break goes on the footer of the chosen level: GF3 for Livello 2, GF4 for Livello 3.
    // livelliCdC suppresses just the deeper groups, so that footer stays visible.
    if (o.spunta(u"chkUnaPerPagina"_s)) {
        if (scelta == u"Livello 2"_s) l.nuovaPagina[u"GF3"_s] = true;
        if (scelta == u"Livello 3"_s) l.nuovaPagina[u"GF4"_s] = true;
    }
    livelliCdC(scelta, l);
    // The mastro footer is number 6 here and 5 in report 42, because group 5 of this layout is the
    // responsibility centre.
    vista(o, 6, l);
    l.formule[u"Periodo"_s] = anno(o.Anno);
    l.formule[u"Anno"_s] = Stampe::Letterale(QString::number(o.Anno));
    l.formuleFacoltative[u"Intestazione"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace StampeGenerali
