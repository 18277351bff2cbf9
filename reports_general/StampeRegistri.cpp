/*
 * Each builder reads its options, stops with Rifiutato when a precondition fails, and otherwise
 * fills a LavoroStampa that it moves into EsitoCostruttore::Stampa. Nothing is printed here: the
 * job only names a layout, the filters or parameters that choose the records, and the formulas
 * handed to the layout. Questions to the user, the renumbering of the register and the filling of
 * the work table come before the job is built, so that the job describes data that is already in
 * order.
 */
#include "reports_general/StampeRegistri.h"

#include "body/claEnte.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/NumeroFattura.h"
#include "invoices/FiltriSdI.h"
#include "journal/claPN.h"
#include "reports_financial/ComposizioneStampa.h"
#include "reports_general/StampaIncassiPagamenti.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace StampeGenerali {

namespace {

using C = FiltroStampa::Confronto;

// The year's dates between two option dates, each when given.
void intervallo(LavoroStampa& l, const QString& campo, const QDate& dal, const QDate& al, int anno = 0) {
    // The bounds add up rather than replace each other. With `dal` 1 March 2024, no `al` and
    // `anno` 2024, the filters are from 1 March, from 1 January and to 31 December, which leaves
    // March to December. An invalid date adds no bound, and neither does year 0.
    if (dal.isValid()) l.filtri.push_back({campo, dal, C::DaIn});
    if (al.isValid()) l.filtri.push_back({campo, al, C::FinoA});
    if (anno != 0) {
        l.filtri.push_back({campo, QDate(anno, 1, 1), C::DaIn});
        l.filtri.push_back({campo, QDate(anno, 12, 31), C::FinoA});
    }
}

// "Dal Numero" and "Al Numero", both required.
bool numeri(const OpzioniStampa& o, int& dal, int& al) {
    // Text that is empty or not a number converts to 0, so 0 stands for a missing number and makes
    // the result false.
    dal = o.testo(u"txtNumFatDal"_s).trimmed().toInt();
    al = o.testo(u"txtNumFatAl"_s).trimmed().toInt();
    return dal != 0 && al != 0;
}

}  // namespace

// The two calls of ControllaNumRegFat return text with different meanings: the check returns the
// problems found, the renumbering returns an error. Empty is the good outcome for both.
EsitoCostruttore StampaRegistroFatture(const OpzioniStampa& o, ModoCostruttore) {
    claPN pn;
    const QString problemi = pn.ControllaNumRegFat(false);
    if (!problemi.isEmpty()) {
        if (Globale::Ente().CodCliente.compare(u"PEW"_s, Qt::CaseInsensitive) == 0) {
            Seams::prompt().warning(
                u"Attenzione: il controllo del registro ha rilevato i seguenti problemi:\r\n"_s + problemi);
        } else {
            // An answer other than Yes leaves before the renumbering call, so the numbers stay as
            // they were.
            if (Seams::prompt().message(u"Il controllo del registro ha rilevato i seguenti problemi:\r\n"_s +
                                            problemi +
                                            u"\r\nVuoi effettuare la rinumerazione dei progressivi?"_s,
                                        Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
                return EsitoCostruttore::Rifiutato();
            // On success the code falls through to the job, and the register is then printed with
            // the new numbers.
            if (const QString errore = pn.ControllaNumRegFat(true); !errore.isEmpty()) {
                Seams::prompt().error(u"Si è verificato un errore imprevisto: "_s + errore);
                return EsitoCostruttore::Rifiutato();
            }
        }
    }
    LavoroStampa l;
    l.layout = NomiLayout::RegistroFatture;
    l.titolo = o.didascalia;
    l.filtri.push_back({u"PrimaNotaTesta.Anno"_s, o.Anno});
    l.filtri.push_back({u"PrimaNotaTesta.FlRegFat"_s, true});
    l.filtri.push_back({u"PrimaNotaFin.Impegno"_s, 0, C::Diverso});
    const QDate dal = o.data(u"ucoDataFinDal"_s), al = o.data(u"ucoDataFinAl"_s);
    // No year is passed because the filter on PrimaNotaTesta.Anno already holds the print to the
    // year; the dates only narrow it.
    intervallo(l, u"PrimaNotaTesta.DataReg"_s, dal, al);
    if (const int cliFor = o.scelta(u"ucoCliForFin"_s).toInt(); cliFor != 0)
        l.filtri.push_back({u"PrimaNotaFin.CliFor"_s, cliFor});
    // Formula values are expressions of the report, so plain text has to go through Letterale to
    // become a string constant.
    l.formule[u"Intestazione"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
    l.formule[u"Periodo"_s] = Stampe::Letterale(
        ComposizioneStampa::TestoPeriodo(QString::number(o.Anno), u" Dal "_s, dal, u" Al "_s, al));
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaFatture(const OpzioniStampa& o, ModoCostruttore) {
    const int registro = o.scelta(u"ucoIvaReg"_s).toInt();
    if (registro == 0) {
        Seams::prompt().info(u"Occorre selezionare il registro IVA"_s);
        return EsitoCostruttore::Rifiutato();
    }
    int dal = 0, al = 0;
    if (!numeri(o, dal, al)) {
        Seams::prompt().info(u"Occorre selezionare il numero da stampare"_s);
        return EsitoCostruttore::Rifiutato();
    }
    // The invoices' own layout, over a range of numbers and both kinds ("T").
    LavoroStampa l;
    l.layout = Globale::NomeReportFatture();
    l.titolo = o.didascalia;
    // The range is split between two channels: its start is the parameter NumReg, its end the
    // formula NumRegAl. For documents 10 to 12 the parameter is 10 and the formula is "12".
    l.parametri = {{u"Anno"_s, o.Anno}, {u"IvaReg"_s, registro}, {u"NumReg"_s, dal}, {u"Tipo"_s, u"T"_s}};
    l.formule[u"NumRegAl"_s] = QString::number(al);
    // The report evaluates this for each document, since one range can hold both invoices and
    // credit notes.
    l.formule[u"IntestazioneFattura"_s] =
        u"if {Ricevute.Tipo} = \"N\" then \"Nota di Credito n. \" else \"Fattura n. \""_s;
    l.formuleFacoltative[u"NumeroFattura"_s] =
        Globale::FormulaNumeroRicevuta(o.Anno, Globale::Abilitazioni().NumerazioneFatture());
    l.nuovaPagina[u"GH1"_s] = true;
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaRegistrazionePN(const OpzioniStampa& o, ModoCostruttore) {
    int dal = 0, al = 0;
    if (!numeri(o, dal, al)) {
        Seams::prompt().error(u"Occorre inserire i numeri di registrazione da stampare!"_s);
        return EsitoCostruttore::Rifiutato();
    }
    // The journal's own layout of one entry, over a range: each entry on its page.
    LavoroStampa l;
    l.layout = NomiLayout::RegistrazionePN;
    l.titolo = o.didascalia;
    // Entry numbers are filtered together with the year, so the same number in another year stays
    // out. Equal bounds print a single entry.
    l.filtri = {{u"PrimaNotaTesta.Anno"_s, o.Anno},
                {u"PrimaNotaTesta.NumReg"_s, dal, C::DaIn},
                {u"PrimaNotaTesta.NumReg"_s, al, C::FinoA}};
    l.nuovaPagina[u"GH1"_s] = true;
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaCertificati(const OpzioniStampa& o, ModoCostruttore) {
    LavoroStampa l;
    l.titolo = u"Certificati"_s;
    const QDate dal = o.data(u"ucoDataDal"_s), al = o.data(u"ucoDataAl"_s);
    if (o.spunta(u"optRA_2"_s)) {
        // The refunds paid to professionals without withholding.
        if (!ElaboraImpegniPagati()) return EsitoCostruttore::Rifiutato();
        l.layout = NomiLayout::CertificatiSP;
        l.filtri.push_back({u"PrimaNotaTesta.FlRitenuta"_s, false});
        l.filtri.push_back({u"TmpImpegniPagati.CliFor"_s, 0, C::Diverso});
        l.filtri.push_back({u"CliFor.FlProfessionista"_s, true});
        // The year limits the payment date as well, so option dates reaching outside o.Anno cannot
        // widen the selection. The other branch does the same on DataPagRA.
        intervallo(l, u"TmpImpegniPagati.DataPag"_s, dal, al, o.Anno);
        l.formule[u"HeadRimborsi"_s] = u"\"RIMBORSI\""_s;
        l.formule[u"TotRimborsi"_s] = u"{PrimaNotaTesta.TotDoc}"_s;
    } else {
        l.layout = NomiLayout::CertificatiRA;
        l.filtri.push_back({u"PrimaNotaTesta.FlRitenuta"_s, true});
        intervallo(l, u"PrimaNotaTesta.DataPagRA"_s, dal, al, o.Anno);
        if (o.spunta(u"optRA_1"_s)) {
            l.formule[u"HeadRimborsi"_s] = u"\"CONTR.4%\""_s;
            l.formule[u"TotRimborsi"_s] = u"{PrimaNotaTesta.TotCassa}"_s;
        } else {
            // The IIf adds TotNS only when there is an amount subject to withholding: with
            // TotCassa 40 and TotNS 25 the total is 65 if TotImpRA is 1000, and 40 if it is 0.
            l.formule[u"TotRimborsi"_s] =
                u"{PrimaNotaTesta.TotCassa} + IIf({PrimaNotaTesta.TotImpRA} > 0, {PrimaNotaTesta.TotNS}, 0)"_s;
        }
    }
    if (const QString categoria = o.scelta(u"ucoCatCFRA"_s).toString(); !categoria.isEmpty())
        l.filtri.push_back({u"CliFor.Categoria"_s, categoria});
    // The two ends of the code range are independent: a start of 100 alone takes the payees from
    // code 100 upwards.
    if (const int da = o.scelta(u"ucoCliForRAini"_s).toInt(); da != 0)
        l.filtri.push_back({u"CliFor.Codice"_s, da, C::DaIn});
    if (const int a = o.scelta(u"ucoCliForRAfin"_s).toInt(); a != 0)
        l.filtri.push_back({u"CliFor.Codice"_s, a, C::FinoA});
    l.formule[u"Causale"_s] = Stampe::Letterale(o.testo(u"txtCausale"_s));
    l.formule[u"Anno"_s] = QString::number(o.Anno);
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace StampeGenerali
