// The journal entry window's posting of a received e-invoice: the choice of the
// invoice and of how to post it (the e-invoicing subsystem's windows), the
// posting, then the new entry shown in the search.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "einvoice/claFPA.h"
#include "journal/claPN.h"
#include "journal_window/ContabilizzaFatturaPA.h"
#include "journal_window/ServiziFatturaPassiva.h"
#include "journal_window/frmPN.h"

using namespace Qt::StringLiterals;

void frmPN::FatturaPA(claFPA* FPA_Passiva) {
    if (ContabilizzaFatturaPA::EsercizioChiuso()) return;
    const RunState& run = Globale::Run();
    const claEnte& ente = Globale::Ente();
    const claEsercizio& es = Globale::Esercizio();
    claFPA scelta;
    claFPA& fpa = FPA_Passiva ? *FPA_Passiva : scelta;
    fpa.Anno = run.AnnoCorrente;
    fpa.FpaWsCliente = ente.FpaWsCliente;
    fpa.FpaWsPwdS = ente.FpaWsPwdS;
    if (FPA_Passiva)
        fpa.flFatturaPA_WS = true;
    else if (!FatturaPassiva::CercaFattura(fpa))
        return;
    if (fpa.FatturaPA_Passiva.NomeFile.isEmpty()) return;

    ImpostazioniFatturaRicevuta imp;
    imp.Procedura = u"mnuPN"_s;
    imp.PathName = fpa.FatturaPA_Passiva.NomeFile;
    imp.Ente_CodiceFiscale = ente.CodFisc;
    imp.Ente_GestIVA = ente.GestIVA;
    imp.flSeparata = es.GestSep;
    imp.flCdC = es.GestCdC;
    imp.Anno = run.AnnoCorrente;
    imp.flSceltaLotto = true;
    imp.ControllaDuplicato = [](claFPA& f) {
        const QString elenco = claPN().ControllaIDFatturaPA(f);
        if (elenco.isEmpty()) return QString();
        Seams::prompt().warning(u"Attenzione, la fattura è già presente in contabilità:\r\n"_s + elenco);
        return u"Attenzione, la fattura è già presente in contabilità: "_s + elenco;
    };
    const auto scelte = FatturaPassiva::SceltaFatturaRicevuta(this, fpa, imp);
    if (!scelte || !scelte->flConferma) return;

    ContabilizzaFatturaPA posta(fpa, *scelte);
    if (posta.Esegui() != ContabilizzaFatturaPA::Esito::Registrata) return;
    // A lone invoice entry is shown in the search; after a self-invoice the
    // window stays as it was.
    if (posta.ConAutofattura()) return;
    ImpostaStatoIniziale();
    Apri(posta.NumRegFattura());
}
