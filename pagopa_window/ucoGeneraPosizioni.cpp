/*
 * Prepares a list of debtor positions, by calculation or from a spreadsheet, shows it in a grid
 * and passes it on to be generated. The list lives in lista_, which CalcolaPosizioni,
 * ImportaPosizioniXLS and RateizzaPosizioni fill and mostraElenco displays, as plain rows or as
 * debtors with their instalments according to flRateizzazione. Row events check the data, exclude
 * rows and keep the totals up to date. Hiding the list also withdraws the commands that work on
 * it, so each path hides first and then shows only the commands that suit its result.
 */
#include "pagopa_window/ucoGeneraPosizioni.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/db/Parametri.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Grid.h"
#include "pagopa/GeneraPosizioni.h"
#include "pagopa/OpzioniPagoPA.h"
#include "pagopa/claPagoPaCfg.h"
#include "ui_ucoGeneraPosizioni.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString kSegnalazioni = u"Segnalazioni"_s;
const QString kRateErrate = u"RateErrate"_s;  // the debtor row whose instalments disagree

// The columns of the plain list and of the debtors of the instalment view.
QVector<GridColumn> colonneElenco(bool rate) {
    QVector<GridColumn> c = {
        GridColumn(u"CodiceRiferimento"_s, u"Cod. Riferimento"_s, 15).position(0),
        GridColumn(u"DataScadenza"_s, u"Data Scadenza"_s, 12).data().position(1),
        GridColumn(u"Importo"_s, u"Importo"_s, 12).importo().valuta().position(2),
        GridColumn(u"Causale"_s, u"Causale"_s, 15).position(3),
        GridColumn(u"CodiceFiscale"_s, u"Codice Fiscale"_s, 12).position(5),
        GridColumn(u"Denominazione"_s, u"Denominazione"_s, 20).position(6),
        GridColumn(u"Indirizzo"_s, u"Indirizzo"_s, 20).position(7),
        GridColumn(u"NumeroCivico"_s, u"Numero Civico"_s, 8).position(8),
        GridColumn(u"CAP"_s, u"CAP"_s, 6).position(9),
        GridColumn(u"Localita"_s, u"Localita"_s, 20).position(10),
        GridColumn(u"Provincia"_s, u"Prov."_s, 8).position(11),
        GridColumn(u"Nazione"_s, u"Nazione"_s, 10).position(12),
        GridColumn(u"Telefono"_s, u"Telefono"_s, 10).position(13),
        GridColumn(u"Email"_s, u"E-mail"_s, 20).position(14),
        GridColumn(u"PEC"_s, u"PEC"_s, 20).position(15),
    };
    // In the instalment view these three belong to the child rows, and the debtor shows the total
    // instead.
    if (rate) {
        // The debtors have no due date, amount or causal of their own.
        c.removeIf([](const GridColumn& g) {
            return g.key == u"DataScadenza"_s || g.key == u"Importo"_s || g.key == u"Causale"_s;
        });
        c << GridColumn(u"Totale"_s, u"Totale"_s, 12).importo().valuta().position(16);
    }
    // Hidden until a row has something to report; dbgGenera_InitializeRow and controllaRate reveal
    // it.
    c << GridColumn(kSegnalazioni, u"Segnalazioni"_s, 30).position(16).hide();
    // Nothing in this list is typed over. The only editable cells are those of the instalments,
    // whose columns mostraElenco builds itself.
    for (GridColumn& g : c) g.readOnly();
    return c;
}

// Deleting is not switched off here, unlike adding and updating, because deleting a row is how it
// is excluded from the run.
GridBand bandaElenco() {
    GridBand b = GridBand::workTable(u"tmpPD"_s, u"tmpPD"_s, {u"ID"_s});
    b.orderBy = u"ID"_s;
    b.allowAdd = false;
    b.allowUpdate = false;
    b.columns = colonneElenco(false);
    return b;
}

}  // namespace

ucoGeneraPosizioni::ucoGeneraPosizioni(QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::ucoGeneraPosizioni>()),
      lista_(std::make_unique<PagoPA::ListaGenerazione>(*Globale::Run().cnAzienda)),
      log_(std::make_unique<PagoPA::LogPagoPA>()) {
    ui->setupUi(this);
    // The year is taken once, when the page is built.
    lista_->Anno = Globale::Run().AnnoCorrente;
    actRateizza = new QAction(u"Rateizza"_s, this);
    actGenera = new QAction(u"Genera"_s, this);
    actExcel = new QAction(u"Excel"_s, this);
    ui->txtCodFiscRic_1->setMaxLength(16);
    ui->txtImportoAcc->setMaxLength(15);

    Grid& g = *ui->dbgGenera;
    const auto aspetto = [](QColor testo, QColor fondo) {
        GridAppearance a;
        a.fore = testo;
        a.back = fondo;
        return a;
    };
    // Colours are found by name: controllaRate sets kRateErrate, and dbgGenera_InitializeRow sets
    // whatever names ControllaRiga returns, so a name changed here must change there too.
    g.model().appearances().insert(u"Annulla"_s, aspetto(Qt::white, QColor(200, 0, 0)));
    g.model().appearances().insert(u"Attenzione"_s, aspetto(Qt::black, QColor(255, 192, 0)));
    g.model().appearances().insert(kRateErrate, aspetto({}, QColor(255, 255, 0)));
    g.events().initializeRow = [this](GridRow& r, bool reInit) { dbgGenera_InitializeRow(r, reInit); };
    g.events().beforeRowsDeleted = [this](const QVector<GridRow>& righe, bool& cancel, bool& prompt) {
        dbgGenera_BeforeRowsDeleted(righe, cancel, prompt);
    };
    g.events().afterRowsDeleted = [this] { dbgGenera_AfterRowsDeleted(); };
    g.events().afterCellUpdate = [this](GridRow& r, const QString& k) { dbgGenera_AfterCellUpdate(r, k); };
    g.events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
    g.events().keyDown = [this](int key, Qt::KeyboardModifiers m) { return dbgGenera_KeyDown(key, m); };

    connect(ui->cmdCalcola, &QPushButton::clicked, this, &ucoGeneraPosizioni::CalcolaPosizioni);
    connect(ui->cmdRateizza, &QPushButton::clicked, this, &ucoGeneraPosizioni::RateizzaPosizioni);
    connect(actRateizza, &QAction::triggered, this, &ucoGeneraPosizioni::RateizzaPosizioni);
    connect(actGenera, &QAction::triggered, this, &ucoGeneraPosizioni::GeneraPosizioniDebitorie);
    connect(ui->cmdElabora, &QPushButton::clicked, this, &ucoGeneraPosizioni::ImportaPosizioniXLS);
    connect(ui->cmdFileXLS, &QPushButton::clicked, this, &ucoGeneraPosizioni::cmdFileXLS_Click);
    connect(ui->chkCapitoli, &QCheckBox::clicked, this, &ucoGeneraPosizioni::chkCapitoli_Click);
    connect(ui->chkDaPostalizzare, &QCheckBox::clicked, this, &ucoGeneraPosizioni::chkDaPostalizzare_Click);
    connect(ui->chkRaggruppa, &QCheckBox::clicked, this, &ucoGeneraPosizioni::chkRaggruppa_Click);
    connect(ui->chkForzaDataSca, &QCheckBox::clicked, this, &ucoGeneraPosizioni::abilitaDataSca);
    // QAction emits `changed` when its visibility changes, which lets the buttons follow their
    // actions. Code elsewhere in the class therefore shows or hides the action only.
    connect(actRateizza, &QAction::changed, this, &ucoGeneraPosizioni::actRateizza_Changed);
    connect(ui->cmdGenera, &QPushButton::clicked, this, &ucoGeneraPosizioni::GeneraPosizioniDebitorie);
    connect(actGenera, &QAction::changed, this,
            [this] { ui->cmdGenera->setVisible(actGenera->isVisible()); });

    ui->lblImportaPosizioniDebitorie->setText(
        u"Colonne del foglio (riga 1 intestazioni): TipoDebitore, CodiceFiscale, Denominazione, Indirizzo, "
        u"CAP, "
        u"Localita, Provincia, Nazione, Telefono, Email, PEC, CodiceRiferimento, DataScadenza, Importo, Causale"_s);
    // Comes first because mnuGeneraPD_Click reads the edition it stores. The handlers called after
    // it bring the dependent widgets into line with the boxes' starting state.
    ImpostaEdizione(Globale::Run().FlSoloPagoPA);
    CaricaCategorie();
    chkDaPostalizzare_Click();
    chkRaggruppa_Click();
    mnuGeneraPD_Click();
    // Called after the two `changed` connections, so hiding the actions hides their buttons as
    // well.
    nascondiElenco();
    abilitaDataSca();
}

ucoGeneraPosizioni::~ucoGeneraPosizioni() = default;

Grid* ucoGeneraPosizioni::griglia() const {
    return ui->dbgGenera;
}

// Chooses between the two sources of the list: the calculation with its filters, or the import
// from a spreadsheet.
void ucoGeneraPosizioni::ImpostaEdizione(bool soloPagoPA) {
    soloPagoPA_ = soloPagoPA;
    lista_->SoloPagoPA = soloPagoPA;
    ui->fraParamRic->setVisible(!soloPagoPA);
    ui->cmdCalcola->setVisible(!soloPagoPA);
    ui->cmdFileXLS->setVisible(soloPagoPA);
    ui->cmdElabora->setVisible(soloPagoPA);
    // Stays off until cmdFileXLS_Click has a file name.
    ui->cmdElabora->setEnabled(false);
    ui->lblNomeFile2->setVisible(soloPagoPA);
    ui->lblImportaPosizioniDebitorie->setVisible(soloPagoPA);
}

void ucoGeneraPosizioni::ImpostaWebService(bool ws) {
    // Off (again), the box is the user's choice, as it starts.
    if (ws) ui->chkUsaWS->setVisible(true);
    // With the web service on, the box is ticked and locked; otherwise it is cleared and left
    // free.
    ui->chkUsaWS->setChecked(ws);
    ui->chkUsaWS->setEnabled(!ws);
}

void ucoGeneraPosizioni::mnuGeneraPD_Click() {
    const RunState& run = Globale::Run();
    if (soloPagoPA_) {
        ui->chkQuoteAlbo->setVisible(false);
        // Cleared as well as hidden, since filtri() reads the box whether it shows or not.
        ui->chkQuoteAlbo->setChecked(false);
    } else {
        ui->chkQuoteAlbo->setVisible(true);
        ui->chkQuoteAlbo->setEnabled(true);
        // Either condition is enough to tick the box. When neither holds, the tick is left as it
        // was.
        if (!Globale::Ente().DbAlboPath.isEmpty() ||
            !Parametri::LeggiParametro(u"Vendamo"_s).Valore.isEmpty())
            ui->chkQuoteAlbo->setChecked(true);
    }
    caricaServizi();
    ui->chkCapitoli->setChecked(false);
    // setChecked does not emit `clicked`, so chkCapitoli_Click does not run and the frame is
    // disabled here.
    ui->fraCapitoli->setEnabled(false);
    // For AnnoCorrente 2025 this gives "01/01/2025".
    ui->txtDataAccDal->setText(u"01/01/"_s + QString::number(run.AnnoCorrente));
    ui->fraGenera->setTitle({});
}

// To be called after each refill: as soon as there is one item both texts become empty, which
// removes an earlier hint.
void SegnalaServiziMancanti(QComboBox* c) {
    const QString t = c->count() == 0 ? u"Nessun servizio: si impostano nella scheda \"Configurazione "
                                        u"Servizio\" (Alt+X e la password di servizio)"_s
                                      : QString();
    c->setPlaceholderText(t);
    c->setToolTip(t);
}

void ucoGeneraPosizioni::caricaServizi() {
    // The base service, then the further ones when enabled.
    const QString scelto = ui->cmbServizio->currentText();
    // Clearing loses the selection, so its text is saved above and looked up again after the
    // refill. If that service is gone, the combo stays on its first entry, which Qt selects when
    // an empty combo receives an item.
    ui->cmbServizio->clear();
    // Read afresh on each call, so services configured in the meantime appear. A failed load gives
    // no message here; blank codes are skipped, and a combo left empty shows the hint.
    claPagoPaCfg cfg;
    (void)cfg.Load(true);
    if (!cfg.PagoPaCodServizio.trimmed().isEmpty()) ui->cmbServizio->addItem(cfg.PagoPaCodServizio);
    if (cfg.flPosizioniSpontanee)
        for (const claPagoPaCfg::ServizioAgg& a : cfg.Servizi)
            if (!a.CodServizio.trimmed().isEmpty()) ui->cmbServizio->addItem(a.CodServizio);
    const int i = ui->cmbServizio->findText(scelto);
    if (i >= 0) ui->cmbServizio->setCurrentIndex(i);
    SegnalaServiziMancanti(ui->cmbServizio);
}

// Copies the page's fields as typed into a new run object, so nothing carries over from an earlier
// run except what lista_ and log_ hold. Returns the outcome of the run.
bool ucoGeneraPosizioni::GeneraPosizioniDebitorie() {
    PagoPA::GeneraPosizioni g(*Globale::Run().cnAzienda, *lista_, *log_);
    g.P.DescrizioneFlusso = ui->txtDescrizioneFlusso->text();
    g.P.DataSca = ui->txtDataSca->text();
    g.P.ForzaDataSca = ui->chkForzaDataSca->isChecked();
    g.P.DataFineValidita = ui->txtDataFineValidita->text();
    g.P.TipoRiferimento = ui->txtTipoRiferimento->text();
    g.P.Causale = ui->txtCausale->text();
    g.P.Servizio = ui->cmbServizio->currentText();
    g.P.Raggruppa = ui->chkRaggruppa->isChecked();
    g.P.UsaWS = ui->chkUsaWS->isChecked();
    g.P.AggNumIscr = ui->chkAggNumIscr->isChecked();
    g.P.DaPostalizzare = ui->chkDaPostalizzare->isChecked();
    g.EnteCodiceCliente = Globale::Ente().CodCliente;
    g.SoloPagoPA = soloPagoPA_;
    // Read at each run, so a changed option counts without reopening the page.
    const PagoPA::OpzioniPagoPA o = PagoPA::OpzioniPagoPA::Leggi();
    // Either transfer option is enough.
    g.ImportaPDftp = o.ImportaPDftp || o.ImportaPDsftp;
    g.TreliscoQ = lista_->TreliscoOPI.contains(u'Q');
    // The grid and the commands wait for the end of the run.
    ui->dbgGenera->setEnabled(false);
    actGenera->setEnabled(false);
    const bool fatto = g.GeneraPosizioniDebitorie();
    ui->dbgGenera->setEnabled(true);
    actGenera->setEnabled(true);
    // The run names the field the user must go back to, and the page moves the focus there.
    if (g.Focus == u"txtCausale"_s) ui->txtCausale->setFocus();
    return fatto;
}

void ucoGeneraPosizioni::CaricaCategorie() {
    ui->lstCatCF->clear();
    try {
        auto q = Globale::Run().cnAzienda->query(
            u"SELECT Codice, Descrizione FROM TabCategorieCF ORDER BY Descrizione"_s);
        while (q.next()) {
            // Constructing the item with the list as parent adds it to the list, which then owns
            // it. The code goes into UserRole because filtri() reads it from there, while the user
            // sees the description.
            auto* it = new QListWidgetItem(q.text(1), ui->lstCatCF);
            it->setData(Qt::UserRole, q.text(0));
        }
    } catch (const std::exception&) {
        // The list stays as far as it was filled.
    }
    // Added outside the try block, so this entry exists even when the categories cannot be read.
    auto* altri = new QListWidgetItem(u"Altri (senza categoria)"_s, ui->lstCatCF);
    altri->setData(Qt::UserRole, u"0"_s);
}

// Takes the boxes as they stand, with dates and amount still as text. Hidden boxes are read too,
// so code that hides one must also leave it in the right state.
PagoPA::FiltriAccertamenti ucoGeneraPosizioni::filtri() const {
    PagoPA::FiltriAccertamenti f;
    f.dataDal = ui->txtDataAccDal->text();
    f.dataAl = ui->txtDataAccAl->text();
    f.importo = ui->txtImportoAcc->text();
    f.residui = ui->chkResidui->isChecked();
    f.codiceFiscale = ui->txtCodFiscRic_1->text();
    f.quoteAlbo = ui->chkQuoteAlbo->isChecked();
    f.capitoli = ui->chkCapitoli->isChecked();
    // The Tag property goes along with the text of each box.
    for (QLineEdit* t : {ui->txtPdcF_0, ui->txtPdcF_1, ui->txtPdcF_2})
        f.capitoliScelti.push_back({t->text(), t->property("Tag").toString()});
    // With nothing selected the list of categories stays empty.
    for (const QListWidgetItem* it : ui->lstCatCF->selectedItems())
        f.categorie << it->data(Qt::UserRole).toString();
    f.separaCivico = ui->chkSeparaCivico->isChecked();
    return f;
}

// Takes the grid's bands away and hides everything that acts on the list, but leaves lista_ alone.
// A caller that finds no rows can simply return after it.
void ucoGeneraPosizioni::nascondiElenco() {
    ui->dbgGenera->setBands({});
    ui->dbgGenera->setVisible(false);
    actRateizza->setVisible(false);
    actGenera->setVisible(false);
    actExcel->setVisible(false);
    ui->fraParamGen->setVisible(false);
}

void ucoGeneraPosizioni::mostraElenco(const QString& didascalia) {
    Grid& g = *ui->dbgGenera;
    // Copied here as well because the import and the instalments arrive without having set it.
    lista_->DaPostalizzare = ui->chkDaPostalizzare->isChecked();
    if (lista_->flRateizzazione) {
        GridBand debitori;
        debitori.key = u"ImportoDaRateizzare"_s;
        // The band sorts by its own orderBy, so the query is cut at its first " ORDER BY ":
        // "SELECT a FROM t ORDER BY a" becomes "SELECT * FROM (SELECT a FROM t) d". The match is
        // case-sensitive, and an inner ORDER BY in capitals would cut the query too early.
        debitori.select =
            u"SELECT * FROM ("_s + lista_->SqlDebitori().section(u" ORDER BY "_s, 0, 0) + u") d"_s;
        debitori.orderBy = u"CodiceFiscale, Denominazione"_s;
        debitori.keyColumns = {u"CodiceFiscale"_s, u"Denominazione"_s};
        debitori.allowAdd = debitori.allowDelete = debitori.allowUpdate = false;
        debitori.columns = colonneElenco(true);
        GridBand rate = GridBand::workTable(u"Rate"_s, u"tmpRate"_s,
                                            {u"CodiceFiscale"_s, u"DataScadenza"_s, u"Causale"_s});
        // Index of the parent in the list given to setBands, where `debitori` comes first. The
        // fiscal code alone ties an instalment to its debtor.
        rate.parent = 0;
        rate.parentKeys = {u"CodiceFiscale"_s};
        rate.childKeys = {u"CodiceFiscale"_s};
        rate.orderBy = u"DataScadenza"_s;
        // Instalments can be changed but not added or removed; controllaRate checks them again
        // after each change.
        rate.allowAdd = rate.allowDelete = false;
        rate.columns = {
            GridColumn(u"DataScadenza"_s, u"Data Scadenza"_s, 12).data().position(0),
            GridColumn(u"Importo"_s, u"Importo Rata"_s, 12).importo().valuta().position(1),
            GridColumn(u"Causale"_s, u"Causale Rata"_s, 40).maxLength(100).position(2),
        };
        // The order is relied on elsewhere: band 0 is the debtors, whose message column is shown
        // by index, and band 1 the instalments, as in children(1).
        g.setBands({debitori, rate});
    } else {
        g.setBands({bandaElenco()});
    }
    Globale::ImpostaGriglia(g, true);
    Globale::FiltraTasti(g, {{u"DataScadenza"_s, {u"D"_s}}, {u"Importo"_s, {u"NV"_s, 9, 2}}});
    g.load(*Globale::Run().cnAzienda);
    if (!lista_->flRateizzazione) Globale::OrdinaColonne(g, 0);
    if (lista_->flRateizzazione) {
        // Every debtor's instalments are checked as soon as they are shown.
        for (const GridRow& d : g.model().buffer().topRows()) controllaRate(d);
    }
    g.setCaption(didascalia);
    g.setVisible(true);
    ui->fraParamGen->setVisible(true);
    aggiornaTotale();
}

// The recalculation must come before the caption that reports it. The due date box is refreshed
// too, since it depends on the state of the list.
void ucoGeneraPosizioni::aggiornaTotale() {
    lista_->RicalcolaTotale();
    ui->fraGenera->setTitle(lista_->DidascaliaTotale());
    abilitaDataSca();
}

void ucoGeneraPosizioni::abilitaDataSca() {
    // The date can be typed when the user forces one for the whole list or when the list has rows
    // without one.
    ui->txtDataSca->setEnabled(ui->chkForzaDataSca->isChecked() || lista_->flDataScaMancante);
}

void ucoGeneraPosizioni::CalcolaPosizioni() {
    nascondiElenco();
    lista_->DaPostalizzare = ui->chkDaPostalizzare->isChecked();
    const int righe = lista_->CalcolaPosizioni(filtri());
    // A negative count returns with the frame's title as it was, zero also clears the title, and
    // in both cases the list stays hidden.
    if (righe < 0) return;
    ui->fraGenera->setTitle({});
    if (righe == 0) return;
    mostraElenco(lista_->DidascaliaAccertamenti());
    // Instalments are offered only if the calculation allows them.
    actRateizza->setVisible(lista_->flRateizza);
    actGenera->setVisible(true);
    actExcel->setVisible(true);
}

void ucoGeneraPosizioni::RateizzaPosizioni() {
    // Cancelled questions leave the list as it is; a stop after them leaves it
    // hidden until it is loaded again.
    switch (lista_->RateizzaPosizioni()) {
        case PagoPA::EsitoRateizza::Annullato:
            return;
        case PagoPA::EsitoRateizza::Interrotto:
            nascondiElenco();
            return;
        case PagoPA::EsitoRateizza::Costruito:
            break;
    }
    // Clears the former layout and its commands before the debtors and instalments are shown. The
    // Excel action is not shown again afterwards.
    nascondiElenco();
    mostraElenco(u"Elenco rateizzazioni calcolate"_s);
    // Instalments are not grouped. setChecked does not emit `clicked`, so the handler is called by
    // hand below to disable the causal box.
    ui->chkRaggruppa->setChecked(false);
    ui->chkRaggruppa->setEnabled(false);
    chkRaggruppa_Click();
    actRateizza->setVisible(true);
    actGenera->setVisible(true);
}

void ucoGeneraPosizioni::cmdFileXLS_Click() {
    const auto file =
        Seams::files().openFile(u"Seleziona il file XLS"_s, {}, u"File Excel 97-2003 (*.xls)"_s);
    // A cancelled dialog and an empty name count alike: the earlier name is cleared and the import
    // is switched off again.
    const bool scelto = file && !file->isEmpty();
    ui->lblNomeFile2->setText(scelto ? *file : QString());
    ui->cmdElabora->setEnabled(scelto);
}

void ucoGeneraPosizioni::ImportaPosizioniXLS() {
    nascondiElenco();
    // Starts below zero, so a count the import never sets is treated as no rows.
    int righe = -1;
    if (!lista_->ImportaPosizioniXLS(&righe) || righe <= 0) return;
    mostraElenco(u"Elenco Posizioni Debitorie importate ("_s + QString::number(righe) + u")"_s);
    // Only generation is offered for an imported list; the other two actions stay hidden by
    // nascondiElenco.
    actGenera->setVisible(true);
}

void ucoGeneraPosizioni::dbgGenera_InitializeRow(GridRow& r, bool) {
    // Debtors and instalments are judged by controllaRate instead, as they lack the fields of a
    // plain row.
    if (r.band() != 0 || lista_->flRateizzazione) return;
    PagoPA::RigaPD riga;
    riga.ID = r.value(u"ID"_s).toInt();
    // Passed on as a QVariant, so a missing date stays distinct from a real one.
    riga.DataScadenza = r.value(u"DataScadenza"_s);
    riga.CodiceFiscale = r.value(u"CodiceFiscale"_s).toString();
    riga.Denominazione = r.value(u"Denominazione"_s).toString();
    riga.Indirizzo = r.value(u"Indirizzo"_s).toString();
    riga.NumeroCivico = r.value(u"NumeroCivico"_s).toString();
    riga.Provincia = r.value(u"Provincia"_s).toString();
    riga.Nazione = r.value(u"Nazione"_s).toString();
    riga.NazioneISO = r.value(u"NazioneISO"_s).toString();
    riga.Email = r.value(u"Email"_s).toString();
    riga.PEC = r.value(u"PEC"_s).toString();
    riga.flErr = db::Query::integerFrom(r.value(u"flErr"_s)) != 0;
    const PagoPA::EsitoRiga e = lista_->ControllaRiga(riga);
    // Each entry gives a column key and the name of the appearance for that one cell; the rest of
    // the row keeps its look.
    for (auto it = e.aspetti.cbegin(); it != e.aspetti.cend(); ++it)
        r.setCellAppearance(it.key(), it.value());
    if (!e.segnalazioni.isEmpty()) {
        r.show(kSegnalazioni, e.segnalazioni);
        // One row with a message is enough to show the column for the whole list.
        ui->dbgGenera->model().setColumnHidden(0, kSegnalazioni, false);
    }
    if (e.dataMancante) abilitaDataSca();
}

void ucoGeneraPosizioni::dbgGenera_BeforeRowsDeleted(const QVector<GridRow>& righe, bool& cancel,
                                                     bool& prompt) {
    // In the instalment view deletion is refused without a question.
    if (lista_->flRateizzazione) {
        cancel = true;
        return;
    }
    if (Seams::prompt().message(u"Confermi l'esclusione delle righe selezionate?"_s, Buttons::YesNo,
                                Icon::Question) != Answer::Yes) {
        cancel = true;
        return;
    }
    // The user has just confirmed, so the grid's own question is switched off.
    prompt = false;
    // Summed now because dbgGenera_AfterRowsDeleted receives no rows and could not read their
    // amounts any more.
    for (const GridRow& r : righe) lista_->TotaleEsclusi += db::Query::amountFrom(r.value(u"Importo"_s));
}

bool ucoGeneraPosizioni::dbgGenera_KeyDown(int key, Qt::KeyboardModifiers) {
    // Delete outside a cell in edit excludes the selected rows of the plain list.
    if (key != Qt::Key_Delete || ui->dbgGenera->isEditing() || lista_->flRateizzazione) return false;
    // Passes through dbgGenera_BeforeRowsDeleted, so the key asks the same question. Returning
    // true marks the key as handled, while false leaves it to the grid, for instance to delete
    // text in a cell.
    ui->dbgGenera->deleteSelected();
    return true;
}

void ucoGeneraPosizioni::actRateizza_Changed() {
    ui->cmdRateizza->setVisible(actRateizza->isVisible());
}

void ucoGeneraPosizioni::dbgGenera_AfterRowsDeleted() {
    // With a total of 500 and excluded rows of 100 and 50, TotaleEsclusi is 150 and 350 remains.
    // It is then set to zero, or the next exclusion would subtract the 150 again.
    lista_->TotaleGenera -= lista_->TotaleEsclusi;
    lista_->TotaleEsclusi = Amount();
    aggiornaTotale();
    ui->dbgGenera->setCaption(lista_->DidascaliaAccertamenti());
}

void ucoGeneraPosizioni::dbgGenera_AfterCellUpdate(GridRow& r, const QString&) {
    // A changed instalment affects the sum, so the whole debtor is checked again and not just the
    // edited row.
    if (r.band() == 1) controllaRate(r.parent());
    // The callback is optional and runs for a change in either band.
    if (onModifica) onModifica();
}

// Collects a debtor's instalments as text, has ControllaRate compare them with the debtor's total
// and marks the debtor row with the result. It runs for each debtor after loading and again after
// each instalment edit.
void ucoGeneraPosizioni::controllaRate(const GridRow& debitore) {
    if (!debitore.isValid()) return;
    QVector<PagoPA::RataGriglia> rate;
    for (const GridRow& r : debitore.children(1)) {
        const QVariant d = r.value(u"DataScadenza"_s);
        // Only a real date value is formatted, for example as "31/03/2025". Anything else goes on
        // as the text it is, so that ControllaRate judges what was typed.
        const QDate data = d.metaType().id() == QMetaType::QDate ? d.toDate() : QDate();
        rate.push_back({data.isValid() ? data.toString(u"dd/MM/yyyy"_s) : d.toString(),
                        db::Query::amountFrom(r.value(u"Importo"_s)).format(2, false)});
    }
    const PagoPA::EsitoRate e =
        lista_->ControllaRate(rate, db::Query::amountFrom(debitore.value(u"Totale"_s)));
    // A copy, because the parameter is const; the changes made through it reach the same grid row.
    GridRow d = debitore;
    // Set even without errors, which removes the message of an earlier check.
    d.show(kSegnalazioni, e.segnalazioni);
    if (e.errore()) {
        ui->dbgGenera->model().setColumnHidden(0, kSegnalazioni, false);
        d.setAppearance(kRateErrate);
        // The tag marks the debtor as being in error apart from its colour. Both are removed once
        // the instalments agree.
        d.setTag(u"ERR"_s);
    } else {
        d.setAppearance({});
        d.setTag({});
    }
}

void ucoGeneraPosizioni::chkCapitoli_Click() {
    ui->fraCapitoli->setEnabled(ui->chkCapitoli->isChecked());
}

void ucoGeneraPosizioni::chkDaPostalizzare_Click() {
    const bool postale = ui->chkDaPostalizzare->isChecked();
    ui->chkSeparaCivico->setVisible(postale);
    // The box is ticked when it is hidden because filtri() still reads it: without postal delivery
    // the house number is always separated.
    if (!postale) ui->chkSeparaCivico->setChecked(true);
}

void ucoGeneraPosizioni::chkRaggruppa_Click() {
    const bool raggruppa = ui->chkRaggruppa->isChecked();
    ui->txtCausale->setEnabled(raggruppa);
    // The visibility test keeps the message away while the constructor calls this handler to set
    // the starting state.
    if (raggruppa && isVisible()) {
        Seams::prompt().info(u"Occorre inserire la causale generica da indicare sulle posizioni debitorie"_s);
        ui->txtCausale->setFocus();
    }
}
