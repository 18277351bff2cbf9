/*
 * Builds the print jobs of the two ledger-card reports from the window's options. The economic
 * cards pass their selection along two paths: row filters in the LavoroStampa, and the shared
 * filter from Globale::FiltroSchede, which holds years, parties, accounts and detail flags. They
 * also run claGestEP::ElaboraSaldi before the job is handed over, and a failure there refuses the
 * print. The financial cards need neither the shared filter nor a work table and express
 * everything as filters, sections and formulas.
 */
#include "reports_general/StampaSchede.h"

#include "body/claEnte.h"
#include "common/report/AmbienteStampa.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "ledgers/claGestEP.h"
#include "reports_financial/ComposizioneStampa.h"

using namespace Qt::StringLiterals;

namespace StampeGenerali {

namespace {

using C = FiltroStampa::Confronto;

// "Anno y", " - Dal " and " - Fino al " with the dates given, as a literal.
QString periodo(int anno, const QDate& dal, const QDate& al) {
    // With year 2024 and both dates set, the text reads "Anno 2024 - Dal 01/03/2024 - Fino al
    // 30/06/2024". An invalid date simply leaves its part out.
    QString t = u"Anno "_s + QString::number(anno);
    if (dal.isValid()) t += u" - Dal "_s + dal.toString(u"dd/MM/yyyy"_s);
    if (al.isValid()) t += u" - Fino al "_s + al.toString(u"dd/MM/yyyy"_s);
    return Stampe::Letterale(t);
}

// Gives the word as formula text for the layout, so it carries no quotes.
QString vero(bool b) {
    return b ? u"True"_s : u"False"_s;
}

// Mastro, conto and partita of a six-digit key ("010203").
void parti(const QString& chiave, int& m, int& c, int& p) {
    // "010203" gives 1, 2 and 3. A shorter key yields 0 for the missing parts, since toInt of an
    // empty text is 0.
    m = chiave.mid(0, 2).toInt();
    c = chiave.mid(2, 2).toInt();
    p = chiave.mid(4, 2).toInt();
}

}  // namespace

// The filter written here is shared state, not part of the returned job, so the job and the filter
// belong together until the cards are printed.
EsitoCostruttore StampaSchedeContabili(const OpzioniStampa& o, ModoCostruttore) {
    const RunState& run = Globale::Run();
    FiltroSchedeDati& f = Globale::FiltroSchede();
    // Cleared first, because the code below sets only the bounds that were chosen; those of an
    // earlier print would otherwise remain.
    f.Clear();
    LavoroStampa l;
    l.layout = NomiLayout::SchedeContabili;
    l.tabelle = kSchedeContabili;
    l.schede = true;

    const QString testoDal = o.testo(u"txtDataDal_3"_s), testoAl = o.testo(u"txtDataAl_3"_s);
    const QDate dal = ComposizioneStampa::DataDaTesto(testoDal),
                al = ComposizioneStampa::DataDaTesto(testoAl);
    // A start in an earlier year: the cards span the years from it.
    if (dal.isValid() && dal.year() != o.Anno)
        f.AnnoDa = dal.year();
    else
        l.filtri.push_back({u"PrimaNotaRighe.Anno"_s, o.Anno, C::Uguale});

    const int cliFor = o.scelta(u"ucoCliFor"_s).toInt();
    if (cliFor != 0) {
        l.filtri.push_back({u"CliFor.Codice"_s, cliFor, C::Uguale});
        // One party is written as a range with equal ends.
        f.CliForDa = f.CliForA = cliFor;
    }
    const QString daConto = o.scelta(u"ucoPdcEPdal"_s).toString(),
                  aConto = o.scelta(u"ucoPdcEPAl"_s).toString();
    // Each account bound is stored twice: as the text key for the row filter and split into
    // numbers for the shared filter. Keep both in step.
    if (!daConto.isEmpty()) {
        l.filtri.push_back({u"@ChiaveConto"_s, daConto, C::DaIn});
        parti(daConto, f.MastroDa, f.ContoDa, f.PartitaDa);
    }
    if (!aConto.isEmpty()) {
        l.filtri.push_back({u"@ChiaveConto"_s, aConto, C::FinoA});
        parti(aConto, f.MastroA, f.ContoA, f.PartitaA);
    }
    // Only the end date filters the rows. The start goes to the layout as the DataDal formula, so
    // earlier rows of the selected years stay available for the opening balance.
    if (al.isValid()) l.filtri.push_back({u"PrimaNotaTesta.DataReg"_s, al, C::FinoA});
    // Either flag, the user's or the run's, is enough to limit the cards to parties of category
    // "3".
    if (run.UtenteCorrente.FlSoloEntrate || run.FlSoloEntrate)
        l.filtri.push_back({u"CliFor.Categoria"_s, u"3"_s, C::Uguale});

    const bool dettagli = o.spunta(u"chkStampaDettagli"_s);
    l.formule[u"FlDettagli"_s] = vero(dettagli);
    // With FlCoGe set, the details only blank a heading. Otherwise they switch on both detail
    // flags of the shared filter.
    if (dettagli) {
        if (run.FlCoGe)
            l.formuleFacoltative[u"IntestazionePianoConti"_s] = u"\"\""_s;
        else
            f.DettagliImpAcc = f.DettagliManRev = true;
    }

    const bool ometti = o.spunta(u"chkOmetti0"_s);
    l.formule[u"FlOmetti0"_s] = vero(ometti);
    claGestEP ep;
    // Without the omission the work table is left empty (the layout still joins it).
    const bool fatto = ometti ? ep.ElaboraSaldi(3, true, o.Anno, testoDal, testoAl, false, false, false)
                              : ep.ElaboraSaldi(2, false, 0, {}, {}, false, false, false);
    if (!fatto) return EsitoCostruttore::Rifiutato();

    const bool mr = o.spunta(u"chkStampaManRev"_s);
    l.formule[u"FlDettagliMR"_s] = vero(mr);
    // Sets the same two flags as the details option above, but whatever FlCoGe says. It only ever
    // turns them on.
    if (mr) f.DettagliImpAcc = f.DettagliManRev = true;
    l.formule[u"FlNumReg"_s] = vero(o.spunta(u"chkNumReg"_s));
    if (o.spunta(u"chkSoloCliFor"_s)) {
        // Puts the party before the account in the card key, zero-padded so that text order
        // matches number order: party 12 with account 1, 2, 3 gives "000000012001002003".
        l.formule[u"Chiave"_s] =
            u"ToText({PrimaNotaRighe.CliFor}, \"000000000\") + ToText({PrimaNotaRighe.Mastro}, \"000\") + "
            u"ToText({PrimaNotaRighe.Conto}, \"000\") + ToText({PrimaNotaRighe.Partita}, \"000\")"_s;
        l.formule[u"FlSoloCliFor"_s] = u"True"_s;
    }
    if (dal.isValid()) l.formule[u"DataDal"_s] = u"DateValue(\""_s + dal.toString(u"dd/MM/yyyy"_s) + u"\")"_s;
    l.formule[u"Periodo"_s] = periodo(o.Anno, dal, al);
    l.formuleFacoltative[u"Intestazione"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
    return EsitoCostruttore::Stampa(std::move(l));
}

// Unlike the economic cards, the year filter is always set and both dates filter rows, so a start
// in an earlier year does not widen the selection.
EsitoCostruttore StampaSchedeContabiliMovFin(const OpzioniStampa& o, ModoCostruttore) {
    LavoroStampa l;
    l.layout = NomiLayout::SchedeContabiliMovFin;
    // Keeps the rows whose Tipo is filled; this comparison takes no value, hence the empty one.
    l.filtri.push_back({u"PrimaNotaRighe.Tipo"_s, {}, C::NonVuoto});
    l.filtri.push_back({u"PrimaNotaTesta.Anno"_s, o.Anno, C::Uguale});
    // The financial account range, when its pickers hold an account.
    const auto conto = [&](const QString& nome, C confronto) {
        // The picker's text decides whether there is a bound, while its choice supplies the key to
        // compare.
        if (!o.testo(nome).trimmed().isEmpty())
            l.filtri.push_back({u"@ChiaveContoF"_s, o.scelta(nome).toString(), confronto});
    };
    conto(u"ucoDalConto"_s, C::DaIn);
    conto(u"ucoAlConto"_s, C::FinoA);
    const QDate dal = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataDal_3"_s));
    const QDate al = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataAl_3"_s));
    if (dal.isValid()) l.filtri.push_back({u"PrimaNotaTesta.DataReg"_s, dal, C::DaIn});
    if (al.isValid()) l.filtri.push_back({u"PrimaNotaTesta.DataReg"_s, al, C::FinoA});
    const bool dettagli = o.spunta(u"chkStampaDettagli"_s);
    l.sezioniSoppresse[u"GH1c"_s] = !dettagli;
    l.sezioniSoppresse[u"GH3b"_s] = !dettagli;
    l.formule[u"Periodo"_s] = periodo(o.Anno, dal, al);
    l.formuleFacoltative[u"Intestazione"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace StampeGenerali
