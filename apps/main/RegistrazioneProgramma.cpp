#include "apps/main/RegistrazioneProgramma.h"

#include "body/ApriAzienda.h"
#include "body/RegistraEnte.h"
#include "budget/widgets/ComandiBilancio.h"
#include "charts/widgets/RegistraFinestreConti.h"
#include "collections/widgets/RegistraRiscossioni.h"
#include "collections/widgets/RiscossioniRegistri.h"
#include "commitments/ServiziImpegniAccertamenti.h"
#include "commitments/frmDeterminazioni.h"
#include "commitments/widgets/RegistraFinestreImpegni.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/run/frmCodaChiamate.h"
#include "common/values/ItaliaComuni.h"
#include "comms/claEmail.h"
#include "comms/widgets/ServiziFinestreComunicazioni.h"
#include "einvoice/ChiamateFatturaPA.h"
#include "einvoice/ServiziFatturaPA.h"
#include "einvoice_window/widgets/ServiziFinestreFatturaPA.h"
#include "elaborations_window/widgets/RegistraElaborazioni.h"
#include "fees/ChiamateQuote.h"
#include "fees_window/frmImpAlboLumo.h"
#include "fees_window/frmQuote.h"
#include "fees_window/frmQuoteInteressi.h"
#include "fpc/ImportaFPC.h"
#include "fpc/frmExpFatRicFPC.h"
#include "fpc/frmFPC.h"
#include "imports/frmImporta.h"
#include "inhouse/ServiziInternaRegistrati.h"
#include "inhouse/billing/ChiamateSap4H.h"
#include "inhouse_window/widgets/ServiziInternaFinestre.h"
#include "invoices/ServiziRicevuteRegistrati.h"
#include "invoices_window/ChiamateInvioSdI.h"
#include "invoices_window/ChiamatePostaFatture.h"
#include "invoices_window/frmContFatt.h"
#include "invoices_window/frmContRic.h"
#include "invoices_window/frmRicevute.h"
#include "invoices_window/widgets/RegistraFinestraFatture.h"
#include "journal/ServiziGiornale.h"
#include "journal/widgets/ComandiPrimaNota.h"
#include "journal_window/frmPN.h"
#include "journal_window/widgets/ComandoFatturaPA.h"
#include "journal_window/widgets/ServiziFinestraPN.h"
#include "ledgers/ServiziBilanciEP.h"
#include "ledgers/frmEC.h"
#include "ledgers/frmPartitari.h"
#include "ledgers/widgets/ComandiScadenzario.h"
#include "lookups/ServiziTabelleCodici.h"
#include "lookups/frmRicerche.h"
#include "lookups/widgets/RegistraFinestreTabelle.h"
#include "lookups/widgets/RegistraTabelle.h"
#include "orders/ServiziOrdiniRegistrati.h"
#include "orders/frmCancManRev.h"
#include "orders/frmOrdini.h"
#include "pagopa/ServiziPagoPARegistrati.h"
#include "pagopa_window/frmPagoPA.h"
#include "parties/ChiamateAnagrafiche.h"
#include "parties/widgets/ServiziAnagrafiche.h"
#include "quick_entry/frmPNFatt.h"
#include "registers/ServiziContrattiRegistrati.h"
#include "registers/frmBeniMobili.h"
#include "registers/frmBudgetCorsi.h"
#include "registers/frmContrattiCIG.h"
#include "reports_financial/widgets/RegistraStampeFinanziarie.h"
#include "reports_general/widgets/RegistraElaborazioniBis.h"
#include "reports_general/widgets/RegistraStampeGenerali.h"
#include "shell/Aggiornamenti.h"
#include "shell/Avvio.h"
#include "shell/Installazione.h"
#include "shell/ModalitaProvvisoria.h"
#include "shell/RegoleMenu.h"
#include "shell/TmpZRV.h"
#include "shell/frmAggiornamento.h"
#include "shell/frmMain.h"
#include "shell/frmOpzioni.h"
#include "shell/widgets/ComandiManutenzione.h"
#include "shell/widgets/RegistroFinestre.h"
#include "shell/widgets/ServiziFinestreShell.h"
#include "shell/widgets/WindowSeams.h"
#include "treasury/ServiziTesoreriaT2000.h"
#include "treasury/frmDistinteManRev.h"
#include "updater/RegistraCreazioneDatabase.h"
#include "updater/frmQuadrel.h"
#include "vat/frmIvaPeriodo.h"
#include "withholding/frmRA.h"

namespace Programma {

void RegistraBase() {
    Installazione::setCreaDatabaseComuni([](const QString& p) { ItaliaComuni::CreaDatabase(p); });
    // The shared services mail through the communications subsystem.
    Comms::RegistraInvioEmail();
    // Databases are made from the schema definitions of the updater.
    RegistraCreazioneDatabase();
    // Electronic invoicing: the issued invoice's writer.
    RegistraServiziFatturaElettronica();
    RegistroFinestre::registraFinestreBase();
    // The kinds of call to other systems of the queue, with their handlers.
    RegistraChiamateAnagrafiche();
    RegistraChiamateFatturaPA();
    RegistraChiamatePostaFatture();
    RegistraChiamateInvioSdI();
    RegistraChiamateQuote();
    RegistraChiamateSap4H();
    RegistraChiamateFPC();
}

void RegistraSuFinestra(frmMain& main, bool verifica) {
    installWindowSeams(&main);
    // Update check, workstation update and the maintenance commands of the menus.
    installaAggiornamenti(&main);
    // A downloaded patch is applied by the file-kind updater, in this process.
    Aggiornamenti::registraAggiornatore([](const QString& cartella) { AggiornaDaPatch(cartella); });
    ComandiManutenzione::registra(&main);
    if (verifica)
        Seams::setPrompt(nullptr);
    else
        installaFinestraOpzioni(&main);

    // The services each subsystem offers the others, registered once. The
    // start-up check has nobody at the screen: no sign-in, and no entity to
    // choose in a modal window.
    Servizi::registra<ServiziShell>(std::make_shared<ServiziFinestreShell>(&main, !verifica));
    RegistraFinestreEnte();
    if (!verifica) Servizi::registra<ServiziEnte>(std::make_shared<ServiziFinestreEnte>());
    Servizi::registra<ServiziTabelle>(std::make_shared<ServiziTabelleCodici>());
    // Account descriptions of grid rows.
    RegistraContiTabelle();
    // Subjects: the lists of the grids and the look-up of one subject.
    Servizi::registra<ServiziCliFor>(std::make_shared<ServiziAnagrafiche>());
    RegistraAnagrafiche();
    // The in-house management: product tables, service accounts, contract colours,
    // the invoice-run panel of the invoices window.
    RegistraServiziInternaFinestre();
    // The contracts register: the CIG check of the journal's saves.
    RegistraServiziContratti();
    // The contracts window, for its menu item.
    RegistraFinestraContrattiCIG();
    RegistraFinestraBudgetCorsi();
    RegistraFinestraBeniMobili();
    // The document import window, for the import items of the menus.
    RegistraFinestraImporta();
    RegistraFinestraFPC();
    // The publication window on the continuing-education portal.
    RegistraFinestraExpFatRicFPC();
    // The member fee window, for its menu item.
    RegistraFinestreQuote();
    RegistraFinestraQuoteInteressi();
    // The member-register import window, for its menu item.
    RegistraFinestraImpAlboLumo();
    // The list of the calls to other systems in suspense, a maintenance command.
    // The list of the calls to other systems in suspense.
    RegistroFinestre::registraComando(QStringLiteral("mnuCodaChiamate"), [](const VoceMenu&) {
        frmCodaChiamate f;
        f.exec();
    });
    // Commitments' recomputations for the budget engine's bulk updates, and their commands.
    RegistraServiziImpegni();
    RegistraComandiBilancio();
    // The search window, for the menus and the pickers.
    Ricerche::Registra();
    // The table windows of the charts and of the code tables.
    RegistraFinestreTabelle();
    RegistraFinestreConti();
    // The journal engine's settled amounts for the commitment records.
    RegistraServiziPrimaNota();
    // The sales documents' routines for the journal's renumbering and deletion of entries.
    RegistraServiziRicevute();
    // The journal's check and repair tools of the main menu.
    RegistraComandiPrimaNota();
    // Order totals for the commitments and the budget, and the log of deleted orders.
    RegistraServiziOrdini();
    RegistraFinestreOrdini();
    // The commitments and assessments windows, for the menus and the other windows.
    RegistraFinestreImpegni();
    // The payment- and collection-orders windows, and their opening for the others.
    RegistraFinestreMandatiReversali();
    // The treasury lists window and the fixed-width export of the orders.
    RegistraFinestreTesoreria();
    RegistraServiziTesoreria();
    // The VAT period totals window and the VAT services.
    RegistraFinestreIva();
    // The determinations window.
    RegistraFinestraDeterminazioni();
    // The journal entry window, for its menu item and for the windows that open an entry.
    RegistraFinestraPrimaNota();
    Servizi::registra<ServiziFinestraPrimaNota>(std::make_shared<ServiziFinestraPN>());
    // The quick journal entry window.
    RegistraFinestraPrimaNotaRapida();
    // The received e-invoice command: the journal window posts it, or the quick entry loads it.
    RegistraComandoFatturaPA();
    // The received-invoice window, where the posting windows have a received invoice checked.
    RegistraFinestreFatturaPA();
    // The balances of the economic accounts and the economic budget of an account.
    Servizi::registra<ServiziBilanci>(std::make_shared<ServiziBilanciEP>());
    // The ledger viewer, for its menu item and the main toolbar.
    RegistraFinestraPartitari();
    // The due-date register, for its menu item.
    RegistraFinestraEC();
    // The withholding register, for its menu item.
    RegistraFinestraRA();
    // The posting of customer invoices and credit notes.
    RegistraFinestraContFatt();
    // The posting of receipts and passive receipts.
    RegistraFinestraContRic();
    RegistraFinestraRicevute();
    // The due-date register's check and repair of the journal menu.
    RegistraComandiScadenzario();
    // The customer invoices and credit notes window, for its menu item and the customers window.
    RegistraFinestraFatture();
    // Its documents printed to PDF for the mail sender.
    RegistraServiziFatture();
    // The mail windows: the account parameters of the search and exchange windows.
    Comms::RegistraFinestreComunicazioni();
    // The financial print window for the report items and the commitment prints.
    RegistraStampeFinanziarie();
    // The second print window for the registry and compliance report items.
    RegistraStampeGenerali();
    // The credit-certification window.
    RegistraElaborazioniBis();
    // The elaboration window with its year-end modes, and the elaboration
    // services (the split-payment accounts the body settings window asks for).
    RegistraElaborazioni();
    // The collections modes of the elaboration window whose readings are built.
    RegistraRiscossioni();
    RegistraRiscossioniRegistri();
    // The PagoPA bookkeeping the journal, the assessments and the sales postings call.
    RegistraServiziPagoPA();
    // The PagoPA window, its command and the window tier's PagoPA services
    // (the window after the entity choice, the unattended run).
    RegistraFinestraPagoPA();
}

bool Avvia(frmMain& main, const QStringList& argomenti) {
    if (!Globale::Main(argomenti)) return false;
    // The rules of the open entity and year (also where the entity and year
    // windows already applied them: they set the same states).
    Globale::ImpostaMenu();
    Globale::ImpostaMenuAnno();
    main.AggiornaPannelliRun();
    return true;
}

void Chiudi() {
    Globale::ChiudiApplicazione();
}

}  // namespace Programma
