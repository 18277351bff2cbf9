/*
 * Connects the widgets of the import window to three work sets: quote_ for fees, versamenti_ for
 * payments and fatture_ for invoices. Each page runs in the same order: a load asks for a CSV
 * file, a mostra... method runs the row checks and binds the grid, and a create button posts the
 * rows using the flags those checks left behind. The two movement pages share one load method and
 * one display method, which tell the pages apart by the address of the object they receive. A
 * fourth page edits the code mappings through pickers. Outcomes come back as enum values that
 * decide whether the grid is cleared, shown again or left as it was.
 */
#include "fees_window/frmImpAlboLumo.h"

#include "ui_frmImpAlboLumo.h"

#include "body/claEnte.h"
#include "body/frmTabIvaCod.h"
#include "common/grid/GridSource.h"
#include "common/run/DllCalls.h"
#include "common/run/Errors.h"
#include "common/run/Ricerche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/EsportaGriglia.h"
#include "shell/Inizializza.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace {

// Keys into a grid's appearance table. Rows and cells refer to a look by key, so a key must be
// registered with aspetti() on the grid that uses it.
const QString kEsiste = u"ImpAlboLumo_Esiste"_s;
const QString kErrore = u"ImpAlboLumo_Errore"_s;
const QString kCellaErrata = u"ImpAlboLumo_CellaErrata"_s;

// Registers the three looks on one grid's own model, so every grid that marks rows needs its own
// call. Repeating the call just assigns the same values to the same keys.
void aspetti(Grid& g) {
    g.model().appearances()[kEsiste].back = QColor(224, 224, 224);
    g.model().appearances()[kErrore].back = QColor(255, 192, 192);
    g.model().appearances()[kCellaErrata].fore = QColor(192, 0, 0);
    g.model().appearances()[kCellaErrata].bold = true;
}

}  // namespace

// Builds the menu in code, sets the starting state, then attaches the events. The set-up has its
// own try block, so an exception there is caught before the grid events and button connections
// further down are made.
frmImpAlboLumo::frmImpAlboLumo(QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui(std::make_unique<Ui::frmImpAlboLumo>()),
      autorizzazione_(claAutorizzazione::Crea()) {
    ui->setupUi(this);
    menu_ = new QMenuBar(this);
    mnuStrumenti_ = menu_->addMenu(u"Strumenti"_s);
    mnuStrumenti_->setObjectName(u"mnuStrumenti"_s);
    mnuTabelle_ = mnuStrumenti_->addAction(u"Tabelle"_s);
    mnuTabelle_->setObjectName(u"mnuTabelle"_s);
    layout()->setMenuBar(menu_);
    // One progress callback serves all three work sets. The next line assigns it to the other two,
    // so replacing quote_.Avanzamento later would not change theirs.
    quote_.Avanzamento = [this](int p) { ui->prgAvanzamento->setValue(p); };
    versamenti_.Avanzamento = fatture_.Avanzamento = quote_.Avanzamento;
    // The loads sit in public function members, so a caller can put another load in their place.
    // The click handlers test them for empty before calling.
    CaricaVersamenti = [this] { caricaMovimenti(versamenti_); };
    CaricaFatture = [this] { caricaMovimenti(fatture_); };
    try {
        ui->TabAS->setCurrentIndex(0);
        // The mapping page stays out of sight until MostraTabelle turns it on.
        ui->TabAS->setTabVisible(3, false);
        Globale::CentraForm(this);
        const bool debug = Globale::Opzioni().Debug;
        // The boxes are unticked whether or not they are shown, so without Debug a load starts
        // with CreaRes, AggPN and DelPN all false.
        for (QCheckBox* c : {ui->chkCreaRes, ui->chkAggPN, ui->chkDelPN, ui->chkAggRif}) {
            c->setChecked(false);
            c->setVisible(debug);
        }
        const RunState& run = Globale::Run();
        const qint16 anno = qint16(run.AnnoCorrente);
        ui->ucoDataReg->Anno = ui->ucoDataVersIni->Anno = ui->ucoDataVersFin->Anno = anno;
        ui->ucoCatCF->Apri();
        ui->ucoIvaReg->Apri();
        ui->chkNoVisPN->setChecked(true);
        ui->chkNoVisAccVers->setChecked(true);
        ui->chkAggCliFor->setChecked(false);
        ui->prgAvanzamento->setRange(0, 100);
        ui->prgAvanzamento->setValue(0);
        // These grids stay hidden until a load succeeds. The two mapping grids are left out
        // because they use none of the registered looks.
        for (Grid* g : {ui->dbgQuote, ui->dbgVersamenti, ui->dbgFatture}) {
            g->setVisible(false);
            aspetti(*g);
        }
        ui->fraCreaQuote->setVisible(false);
        ui->fraCreaQuote->setEnabled(false);
        // Creation and export start disabled. A load enables them according to the rows found and
        // the user's rights.
        for (QPushButton* b : {ui->cmdCreaQuote, ui->cmdEsportaQuote, ui->cmdCreaVersamenti,
                               ui->cmdEsportaVersamenti, ui->cmdCreaFatture})
            b->setEnabled(false);
        ui->lblConteggioVersamenti->setVisible(false);
        ui->lblConteggioQuote->clear();
        ui->lblConteggioFatture->clear();

        // Rights decide here which fee buttons and exports exist for this user. The create buttons
        // of the two movement pages are not hidden; without flInserisci they simply stay disabled,
        // because caricaMovimenti enables them with that right.
        autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, u"mnuQuote"_s, run.UtenteCorrente.Gruppo);
        ui->cmdCaricaQuote->setVisible(autorizzazione_.FlVisualizza);
        ui->cmdAnnullaQuote->setVisible(autorizzazione_.FlVisualizza);
        ui->cmdCreaQuote->setVisible(autorizzazione_.flInserisci);
        ui->cmdEsportaQuote->setVisible(autorizzazione_.FlStampa);
        ui->cmdEsportaVersamenti->setVisible(autorizzazione_.FlStampa);
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmImpAlboLumo"_s);
    }

    // The movement grids get their row handler in mostraMovimenti instead, since it depends on the
    // page.
    GridEvents& q = ui->dbgQuote->events();
    q.initializeRow = [this](GridRow& r, bool) { dbgQuote_InitializeRow(r); };
    q.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    // The flags are computed again over the whole set after a deletion. dbgQuote_InitializeRow can
    // only switch a flag on, so without this the flag of a deleted faulty row would stay set and
    // be passed to CreaQuote.
    q.afterRowsDeleted = [this] {
        segnalazioni_ = quote_.ControllaRighe();
        ui->lblConteggioQuote->setText(u"N° Iscritti: "_s +
                                       QString::number(ui->dbgQuote->model().topRowCount()));
    };
    GridEvents& p = ui->dbgPagamenti->events();
    // The cell button and F9 lead to the same picker. The button passes the key of its own column,
    // while F9 takes the active column. Keys other than F9 return false.
    p.clickCellButton = [this](GridRow&, const QString& k) { ApriRicercaTabella(k, u"C"_s); };
    p.keyDown = [this](int tasto, Qt::KeyboardModifiers) {
        if (tasto != Qt::Key_F9) return false;
        ApriRicercaTabella(ui->dbgPagamenti->activeColumn(), u"C"_s);
        return true;
    };
    p.afterRowUpdate = [this](GridRow& r) { dbgPagamenti_AfterRowUpdate(r); };
    p.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    GridEvents& v = ui->dbgCodIVA->events();
    v.clickCellButton = [this](GridRow&, const QString& k) { ApriRicercaTabella(k, u"C"_s); };
    v.keyDown = [this](int tasto, Qt::KeyboardModifiers) {
        if (tasto != Qt::Key_F9) return false;
        ApriRicercaTabella(ui->dbgCodIVA->activeColumn(), u"C"_s);
        return true;
    };
    v.error = [](GridError& e) { Globale::ErroreGriglia(e); };

    connect(ui->cmdCaricaQuote, &QPushButton::clicked, this, &frmImpAlboLumo::cmdCaricaQuote_Click);
    connect(ui->cmdCreaQuote, &QPushButton::clicked, this, &frmImpAlboLumo::cmdCreaQuote_Click);
    connect(ui->cmdAnnullaQuote, &QPushButton::clicked, this, &frmImpAlboLumo::cmdAnnullaQuote_Click);
    connect(ui->cmdEsportaQuote, &QPushButton::clicked, this, &frmImpAlboLumo::cmdEsportaQuote_Click);
    connect(ui->chkAggPN, &QCheckBox::clicked, this, &frmImpAlboLumo::chkAggPN_Click);
    connect(ui->ucoPdcCN, &CampoRicerca::AfterClick, this, &frmImpAlboLumo::ucoPdcCN_AfterClick);
    connect(ui->cmdCreaVersamenti, &QPushButton::clicked, this, &frmImpAlboLumo::cmdCreaVersamenti_Click);
    connect(ui->cmdEsportaVersamenti, &QPushButton::clicked, this,
            &frmImpAlboLumo::cmdEsportaVersamenti_Click);
    connect(ui->cmdCreaFatture, &QPushButton::clicked, this, &frmImpAlboLumo::cmdCreaFatture_Click);
    connect(ui->cmdCaricaVersamenti, &QPushButton::clicked, this, [this] { cmdCaricaVersamenti_Click(); });
    connect(ui->cmdAnnullaVersamenti, &QPushButton::clicked, this,
            &frmImpAlboLumo::cmdAnnullaVersamenti_Click);
    connect(ui->cmdCaricaFatture, &QPushButton::clicked, this, &frmImpAlboLumo::cmdCaricaFatture_Click);
    connect(ui->cmdAnnullaFatture, &QPushButton::clicked, this, &frmImpAlboLumo::cmdAnnullaFatture_Click);
    connect(mnuTabelle_, &QAction::triggered, this, &frmImpAlboLumo::MostraTabelle);
}

// Defined here rather than in the header because unique_ptr must see the complete
// Ui::frmImpAlboLumo to delete it, and the header only declares that class.
frmImpAlboLumo::~frmImpAlboLumo() = default;

// Collects what CreaQuote needs from the creation panel. The account is copied only when Partita
// is not 0; otherwise the three fields keep the defaults of the structure.
ParametriQuoteAlboLumo frmImpAlboLumo::parametri() const {
    ParametriQuoteAlboLumo p;
    p.DataReg = ui->ucoDataReg->Value().toDate();
    p.DataSca = ui->ucoDataSca->Value().toDate();
    if (ui->ucoPdcCN->Partita != 0) {
        p.MastroCN = ui->ucoPdcCN->Mastro;
        p.ContoCN = ui->ucoPdcCN->Conto;
        p.PartitaCN = ui->ucoPdcCN->Partita;
    }
    p.Categoria = ui->ucoCatCF->Codice();
    return p;
}

// Loads the fee file and opens the creation panel if something can be posted. The file chooser is
// passed as a callback, so the engine decides when to ask for the file.
void frmImpAlboLumo::cmdCaricaQuote_Click() {
    try {
        FiltriQuoteAlboLumo f;
        // Text that is not a number becomes 0: " 2024 " gives 2024, an empty field gives 0.
        f.AnnoIni = ui->mskAnnoIni->text().trimmed().toInt();
        f.AnnoFin = ui->mskAnnoFin->text().trimmed().toInt();
        f.DataIni = ui->ucoDataQuoIni->Value().toDate();
        f.DataFin = ui->ucoDataQuoFin->Value().toDate();
        OpzioniQuoteAlboLumo o;
        o.CreaRes = ui->chkCreaRes->isChecked();
        o.AggPN = ui->chkAggPN->isChecked();
        o.DelPN = ui->chkDelPN->isChecked();
        o.NoVisAccVers = ui->chkNoVisAccVers->isChecked();
        const auto esito = quote_.CaricaFileQuote(f, o, [](QString& file) {
            return Condivisa::ScegliFileCSV(file, u"Apri file contenente le anagrafiche e le quote"_s);
        });
        // DelPN is read back from the options after the load, so the box shows the value the load
        // left there. The file name is also shown when nothing was loaded.
        ui->chkDelPN->setChecked(o.DelPN);
        ui->lblNomeFile->setText(quote_.NomeFile);
        // An interrupted load empties the grid. Any other outcome short of Caricato returns below
        // and leaves the previous rows on screen.
        if (esito == QuoteAlboLumo::EsitoCarica::Interrotto) {
            ui->dbgQuote->setBands({});
            ui->dbgQuote->setVisible(false);
        }
        if (esito != QuoteAlboLumo::EsitoCarica::Caricato) return;
        mostraQuote();
        ui->lblConteggioQuote->setText(quote_.Conteggio());
        // Export needs at least one row, creation at least one valid row. With 10 rows and Valide
        // at 0, a user with both rights can export but not create, and the filter panel stays
        // open.
        const bool righe = quote_.Conta() > 0;
        ui->cmdEsportaQuote->setEnabled(righe && autorizzazione_.FlStampa);
        const bool valide = quote_.Valide > 0 && autorizzazione_.flInserisci;
        ui->cmdCreaQuote->setEnabled(valide);
        if (valide) {
            ui->fraFiltriQuote->setVisible(false);
            ui->fraCreaQuote->setVisible(true);
            ui->fraCreaQuote->setEnabled(true);
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmImpAlboLumo"_s);
    }
}

// Rebinds the grid to the current work set, after a load and again after a partial posting. The
// flags must be assigned before load(), because the row handler then adds to them with a logical
// OR.
void frmImpAlboLumo::mostraQuote() {
    // The flags of every row, also of those the grid has not shown yet.
    segnalazioni_ = quote_.ControllaRighe();
    Grid& g = *ui->dbgQuote;
    g.setVisible(true);
    g.setBands({quote_.Banda()});
    Globale::ImpostaGriglia(g, true);
    aspetti(g);
    Globale::FiltraTasti(g, {{u"ImportoQuota"_s, {u"NV"_s, 12, 2}}, {u"ImportoQuotaCN"_s, {u"NV"_s, 12, 2}}});
    g.load();
    (void)Globale::OrdinaColonne(g, 0);
    // Fees already posted and without errors are hidden on request.
    if (ui->chkNoVisPN->isChecked())
        for (const GridRow& r : g.model().buffer().topRows())
            if (r.value(u"flEsiste"_s).toBool() && !r.value(u"flErr"_s).toBool()) g.setRowHidden(r, true);
}

// Marks one row and adds its findings to the window's flags. A conto finding is shown on the
// Prestazione cell, while a prestazione finding sets its flag without colouring any cell.
void frmImpAlboLumo::dbgQuote_InitializeRow(GridRow& r) {
    const auto c =
        QuoteAlboLumo::ControllaRiga(r.value(u"CodFisc"_s).toString(), r.value(u"Prov"_s).toString(),
                                     r.value(u"Prestazione"_s).toString());
    segnalazioni_.CodFisc = segnalazioni_.CodFisc || c.codFisc;
    segnalazioni_.Conto = segnalazioni_.Conto || c.conto;
    segnalazioni_.Prestazione = segnalazioni_.Prestazione || c.prestazione;
    if (c.codFisc) r.setCellAppearance(u"CodFisc"_s, kCellaErrata);
    if (c.conto) r.setCellAppearance(u"Prestazione"_s, kCellaErrata);
    if (r.value(u"flEsiste"_s).toBool()) {
        r.setAppearance(kEsiste);
        r.setDisabled(true);
    }
    // Tested after flEsiste on purpose: a row with both flags is given the error look last. Either
    // flag disables the row.
    if (r.value(u"flErr"_s).toBool()) {
        r.setAppearance(kErrore);
        r.setDisabled(true);
    }
}

// Posts the fees with the flags of the last check, then acts on the outcome: close, reset, leave
// alone or show again.
void frmImpAlboLumo::cmdCreaQuote_Click() {
    try {
        // The pending edit is committed: the amounts shown are the ones posted.
        if (!ui->dbgQuote->commitEditor()) return;
        // A row whose update is refused stops the posting before anything is created.
        if (const GridRow r = ui->dbgQuote->activeRow(); r.isValid() && !ui->dbgQuote->model().updateRow(r))
            return;
        // The grid is locked while the engine works on the rows it shows. The catch block unlocks
        // it too, or an exception would leave it disabled.
        ui->dbgQuote->setEnabled(false);
        const auto esito = quote_.CreaQuote(parametri(), segnalazioni_);
        ui->dbgQuote->setEnabled(true);
        switch (esito) {
            case QuoteAlboLumo::EsitoCrea::Completata:
                close();
                return;
            case QuoteAlboLumo::EsitoCrea::Errore:
                cmdAnnullaQuote_Click();
                return;
            case QuoteAlboLumo::EsitoCrea::Annullata:
                return;
            default:
                // The rows posted now show as existing.
                mostraQuote();
        }
    } catch (const std::exception& e) {
        ui->dbgQuote->setEnabled(true);
        Errori::Confine(e, u"frmImpAlboLumo"_s);
    }
}

// Returns the page to its filter state. It serves the cancel button and also the Errore outcome of
// a posting. The bands are removed before quote_.CreaElencoQuote() is called, so the grid is no
// longer bound at that point. The flags keep their last value until mostraQuote assigns them
// again.
void frmImpAlboLumo::cmdAnnullaQuote_Click() {
    ui->fraFiltriQuote->setVisible(true);
    ui->fraCreaQuote->setVisible(false);
    ui->fraCreaQuote->setEnabled(false);
    ui->ucoPdcCN->Clear();
    ui->ucoDataReg->Clear();
    ui->dbgQuote->setBands({});
    ui->dbgQuote->setVisible(false);
    ui->cmdCreaQuote->setEnabled(false);
    ui->cmdEsportaQuote->setEnabled(false);
    quote_.CreaElencoQuote();
    ui->lblConteggioQuote->clear();
    ui->prgAvanzamento->setValue(0);
}

// Any answer other than Yes leaves without exporting.
void frmImpAlboLumo::cmdEsportaQuote_Click() {
    if (Seams::prompt().message(u"Vuoi esportare l'elenco delle quote?"_s, Buttons::YesNo, Icon::Question) !=
        Answer::Yes)
        return;
    try {
        Globale::EsportaGriglia(ui->dbgQuote->model(), 1, this);
    } catch (const std::exception&) {
        // The export reports its own failures.
    }
}

// Opens the creation panel on every click, whether the box ends up ticked or not. cmdCreaQuote
// keeps its own enabled state, which depends on the load.
void frmImpAlboLumo::chkAggPN_Click() {
    ui->fraCreaQuote->setVisible(true);
    ui->fraCreaQuote->setEnabled(true);
}

// A non-empty FlagCF marks an account tied to a customer or supplier, which these postings do not
// accept. The field is cleared at once so that parametri() does not pass the account on.
void frmImpAlboLumo::ucoPdcCN_AfterClick() {
    if (ui->ucoPdcCN->Partita != 0 && !ui->ucoPdcCN->FlagCF.isEmpty()) {
        Seams::prompt().error(u"Non è previsto l'utilizzo di un conto anagrafico per questi movimenti!"_s);
        ui->ucoPdcCN->Clear();
    }
}

// Calling an empty std::function would throw std::bad_function_call, hence the test.
void frmImpAlboLumo::cmdCaricaVersamenti_Click() {
    if (CaricaVersamenti) CaricaVersamenti();
}

// Loads either movement page. The page is recognised by comparing addresses, so the argument must
// be versamenti_ or fatture_ itself: a copy of versamenti_ would be treated as invoices.
void frmImpAlboLumo::caricaMovimenti(MovimentiAlboLumo& m) {
    try {
        FiltriMovimentiAlboLumo f;
        // Both pages take their period from the same two date fields.
        f.DataIni = ui->ucoDataVersIni->Value().toDate();
        f.DataFin = ui->ucoDataVersFin->Value().toDate();
        const bool versamenti = &m == &versamenti_;
        const auto esito = m.CaricaFileMovimenti(f, ui->ucoIvaReg->Codice().toInt(), [](QString& file) {
            return Condivisa::ScegliFileCSV(file, u"Apri file contenente i movimenti da importare"_s);
        });
        ui->lblNomeFile->setText(m.NomeFile);
        // Without a completed load the earlier grid, buttons and count stay as they are; only the
        // file name has changed.
        if (esito != MovimentiAlboLumo::EsitoCarica::Caricato) return;
        mostraMovimenti(m);
        QPushButton* crea = versamenti ? ui->cmdCreaVersamenti : ui->cmdCreaFatture;
        crea->setEnabled(autorizzazione_.flInserisci);
        QLabel* conteggio = versamenti ? ui->lblConteggioVersamenti : ui->lblConteggioFatture;
        conteggio->setText(m.Conteggio());
        conteggio->setVisible(true);
        // Just the payments page has an export button to enable and a filter panel to put away.
        // cmdAnnullaVersamenti_Click brings the panel back.
        if (versamenti) {
            ui->cmdEsportaVersamenti->setEnabled(autorizzazione_.FlStampa);
            ui->fraFiltriVersamenti->setVisible(false);
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmImpAlboLumo"_s);
    }
}

// Stores the checks for the page, binds its grid and installs the row handler before load(), so
// that the rows are marked as they are initialised. The handler only paints; the flags used for
// posting come from ControllaRighe.
void frmImpAlboLumo::mostraMovimenti(MovimentiAlboLumo& m) {
    const bool versamenti = &m == &versamenti_;
    (versamenti ? segnVersamenti_ : segnFatture_) = m.ControllaRighe();
    Grid& g = versamenti ? *ui->dbgVersamenti : *ui->dbgFatture;
    g.setVisible(true);
    g.setBands({m.Banda()});
    Globale::ImpostaGriglia(g, true);
    aspetti(g);
    g.events().initializeRow = [versamenti](GridRow& r, bool) {
        const QString codFisc = r.value(u"CodFisc"_s).toString().trimmed();
        // With province "EE" the codes are not verified, but the fiscal code must still be
        // present. "EE" with any text passes, "EE" with an empty code is marked, and "RM" with a
        // code that fails the check is marked.
        const bool estero = r.value(u"Prov"_s).toString().trimmed() == u"EE"_s;
        if (codFisc.isEmpty() || (!estero && !Globale::ControllaCodiceFiscale(codFisc)))
            r.setCellAppearance(u"CodFisc"_s, kCellaErrata);
        if (!versamenti) {
            // The VAT number is optional: an empty one is accepted, a filled one goes through the
            // same check as the fiscal code.
            const QString piva = r.value(u"Piva"_s).toString().trimmed();
            if (!piva.isEmpty() && !estero && !Globale::ControllaCodiceFiscale(piva))
                r.setCellAppearance(u"Piva"_s, kCellaErrata);
        }
        if (r.value(u"flEsiste"_s).toBool()) {
            r.setAppearance(kEsiste);
            r.setDisabled(true);
        }
        if (r.value(u"flErr"_s).toBool()) {
            r.setAppearance(kErrore);
            r.setDisabled(true);
        }
    };
    g.load();
    (void)Globale::OrdinaColonne(g, 0);
    // Hides every existing payment, including those with an error, whereas mostraQuote keeps
    // faulty rows visible.
    if (versamenti && ui->chkNoVisAccVers->isChecked())
        for (const GridRow& r : g.model().buffer().topRows())
            if (r.value(u"flEsiste"_s).toBool()) g.setRowHidden(r, true);
}

// Posts the payments using the flags stored by the last mostraMovimenti. On Completata the button
// goes off, so another posting needs a new load; on other outcomes it stays as it was.
void frmImpAlboLumo::cmdCreaVersamenti_Click() {
    try {
        ui->dbgVersamenti->setEnabled(false);
        const auto esito = versamenti_.CreaVersamenti(ui->ucoDataVers->Value().toDate(), segnVersamenti_,
                                                      Globale::Opzioni().Debug);
        ui->dbgVersamenti->setEnabled(true);
        if (esito == MovimentiAlboLumo::EsitoCrea::Annullata) return;
        if (esito == MovimentiAlboLumo::EsitoCrea::Completata) {
            ui->lblConteggioVersamenti->clear();
            ui->cmdCreaVersamenti->setEnabled(false);
        }
        // The receipts posted now show as existing.
        mostraMovimenti(versamenti_);
    } catch (const std::exception& e) {
        ui->dbgVersamenti->setEnabled(true);
        Errori::Confine(e, u"frmImpAlboLumo"_s);
    }
}

void frmImpAlboLumo::cmdEsportaVersamenti_Click() {
    if (Seams::prompt().message(u"Vuoi esportare l'elenco dei versamenti?"_s, Buttons::YesNo,
                                Icon::Question) != Answer::Yes)
        return;
    try {
        Globale::EsportaGriglia(ui->dbgVersamenti->model(), 1, this);
    } catch (const std::exception&) {
        // The export reports its own failures.
    }
}

// Posts the invoices into the selected VAT register. The button is disabled only if documents were
// really created: a completed run with Documenti at 0 leaves it available.
void frmImpAlboLumo::cmdCreaFatture_Click() {
    try {
        ui->dbgFatture->setEnabled(false);
        const auto esito = fatture_.CreaFatture(ui->ucoIvaReg->Codice().toInt(), segnFatture_,
                                                ui->chkAggCliFor->isChecked(), Globale::Ente().CodCliente);
        ui->dbgFatture->setEnabled(true);
        if (esito == MovimentiAlboLumo::EsitoCrea::Annullata) return;
        if (esito == MovimentiAlboLumo::EsitoCrea::Completata) {
            ui->lblConteggioVersamenti->clear();
            ui->lblConteggioFatture->clear();
            if (fatture_.Documenti > 0) ui->cmdCreaFatture->setEnabled(false);
        }
        mostraMovimenti(fatture_);
    } catch (const std::exception& e) {
        ui->dbgFatture->setEnabled(true);
        Errori::Confine(e, u"frmImpAlboLumo"_s);
    }
}

// Resets the screen only. versamenti_ and segnVersamenti_ keep their contents until the next load.
void frmImpAlboLumo::cmdAnnullaVersamenti_Click() {
    ui->lblConteggioVersamenti->setVisible(false);
    ui->dbgVersamenti->setBands({});
    ui->dbgVersamenti->setVisible(false);
    ui->cmdCreaVersamenti->setEnabled(false);
    ui->cmdEsportaVersamenti->setEnabled(false);
    ui->fraFiltriVersamenti->setVisible(true);
    ui->prgAvanzamento->setValue(0);
}

// The register is mandatory, and an empty code counts as 0. The field is locked before the load
// starts, so it stays locked even if the user then cancels the file choice.
void frmImpAlboLumo::cmdCaricaFatture_Click() {
    if (ui->ucoIvaReg->Codice().toInt() == 0) {
        Seams::prompt().error(u"Occorre selezionare il registro IVA!"_s);
        return;
    }
    // The register stays fixed for the rest of the window's life.
    ui->ucoIvaReg->setEnabled(false);
    if (CaricaFatture) CaricaFatture();
}

// The grid is hidden with its bands still set; the next load replaces them in mostraMovimenti.
void frmImpAlboLumo::cmdAnnullaFatture_Click() {
    ui->lblConteggioFatture->setVisible(false);
    ui->dbgFatture->setVisible(false);
    ui->cmdCreaFatture->setEnabled(false);
    ui->prgAvanzamento->setValue(0);
}

// Reads the mappings again on each call. Carica() comes first because the bands are requested
// right after it.
void frmImpAlboLumo::MostraTabelle() {
    ui->TabAS->setTabVisible(3, true);
    ui->TabAS->setCurrentIndex(3);
    (void)tabelle_.Carica();
    for (auto [g, banda, titolo] :
         {std::tuple{ui->dbgPagamenti, tabelle_.BandaPagamenti(), u"Modalità di Pagamento"_s},
          std::tuple{ui->dbgCodIVA, tabelle_.BandaCodiciIVA(), u"Codici IVA"_s}}) {
        g->setBands({banda});
        Globale::ImpostaGriglia(*g, true);
        if (g == ui->dbgPagamenti) Globale::FiltraTasti(*g, {{u"Serie"_s, {u"NP"_s, 2, 0}}});
        g->load();
        (void)Globale::OrdinaColonne(*g, 0);
        g->setCaption(titolo);
    }
}

// Chooses the picker from the column name. Columns other than Conto and CodIVA do nothing, so the
// grids can forward every button and F9 without filtering.
void frmImpAlboLumo::ApriRicercaTabella(const QString& colonna, const QString& tipo) {
    try {
        if (colonna == u"Conto"_s)
            ScegliContoPagamento(tipo);
        else if (colonna == u"CodIVA"_s)
            ScegliCodiceIVA();
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmImpAlboLumo"_s);
    }
}

// Writes the picked account into the active mapping row. No active row, a cancelled picker or a
// Partita of 0 leaves the mapping untouched.
void frmImpAlboLumo::ScegliContoPagamento(const QString& tipo) {
    const GridRow r = ui->dbgPagamenti->activeRow();
    if (!r.isValid()) return;
    const std::optional<QVariantMap> s =
        Seams::pickers().pick(Conti::Ricerche, {{u"Tipo"_s, tipo}, {u"HelpTipo"_s, u"PdcEP"_s}});
    if (!s || s->value(u"Partita"_s).toInt() == 0) return;
    // ID counts from 1 and the table's rows from 0, so ID 3 is row 2. The grid is reloaded only
    // when the table reports success.
    const int riga = int(r.value(u"ID"_s).toLongLong()) - 1;
    if (tabelle_.ScegliContoPagamento(riga, s->value(u"Mastro"_s).toInt(), s->value(u"Conto"_s).toInt(),
                                      s->value(u"Partita"_s).toInt(), s->value(u"Descrizione"_s).toString()))
        ui->dbgPagamenti->load();
}

// Same steps as ScegliContoPagamento, on the VAT grid. Here an empty Codice counts as no choice.
void frmImpAlboLumo::ScegliCodiceIVA() {
    const GridRow r = ui->dbgCodIVA->activeRow();
    if (!r.isValid()) return;
    const std::optional<QVariantMap> s = Seams::pickers().pick(TabelleFiscali::SceltaIvaCod);
    if (!s || s->value(u"Codice"_s).toString().isEmpty()) return;
    const int riga = int(r.value(u"ID"_s).toLongLong()) - 1;
    if (tabelle_.ScegliCodiceIVA(riga, s->value(u"Codice"_s).toString(),
                                 s->value(u"Descrizione"_s).toString()))
        ui->dbgCodIVA->load();
}

// Saves a payment mapping as soon as its row is updated in the grid, so the page needs no save
// button.
void frmImpAlboLumo::dbgPagamenti_AfterRowUpdate(GridRow& r) {
    (void)TabelleAlboLumo::SalvaPagamento(r.value(u"Pagamento"_s).toString(), r.value(u"Conto"_s).toString(),
                                          r.value(u"Serie"_s));
}

// The program must call this before it can open the window by name. Each use of the factory
// creates a new window without a parent.
void RegistraFinestraImpAlboLumo() {
    RegistroFinestre::registraFinestra(u"frmImpAlboLumo"_s,
                                       [] { return static_cast<QWidget*>(new frmImpAlboLumo); });
}
