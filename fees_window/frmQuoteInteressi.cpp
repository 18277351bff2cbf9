/*
 * Computes the interest on fees for the filters in the controls, shows it in a four-band grid and
 * previews it in print. The toolbar buttons end in Toolbar_ButtonClick, which works on the grid
 * alone or passes what Filtri() reads to calcolo_ or to the print job. For the grid, calcolo_
 * computes first, then supplies the bands, which get their columns before the data is loaded. Grid
 * and print share no result: the print job is built from the filters as they stand at its own
 * click.
 */
#include "fees_window/frmQuoteInteressi.h"

#include "ui_frmQuoteInteressi.h"

#include "body/claEnte.h"
#include "common/report/LavoroStampa.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/Grid.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QApplication>
#include <QCloseEvent>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// The columns each band shows; the rest stay hidden.
void colonne(std::vector<GridBand>& b) {
    const Qt::Alignment centro = Qt::AlignCenter;
    // Bands are reached by position without a check, so the vector must hold at least four, in the
    // order item, dues, payments, interest. The appearance names must match the keys set in the
    // constructor; "Pagare" borrows the look of "Dovuti", so it is blue and bold too.
    b[0].columns = {
        GridColumn(u"Anagrafica"_s, u"Cliente/Fornitore"_s, 50),
        GridColumn(u"Partita"_s, u"Partita"_s, 8),
        GridColumn(u"Dovuti"_s, u"Dovuti"_s, 15).importo().zeroVuoto().appearance(u"Dovuti"_s),
        GridColumn(u"Pagati"_s, u"Pagati"_s, 15).importo().zeroVuoto().appearance(u"Pagati"_s),
        GridColumn(u"Pagare"_s, u"Da Pagare"_s, 15).importo().zeroVuoto().appearance(u"Dovuti"_s),
    };
    // Dues and payments have the same field names and differ in captions: for i = 2 the field
    // DataSca is headed "Data Pagamento".
    for (int i : {1, 2}) {
        b[i].caption = i == 1 ? u"Importi Dovuti"_s : u"Importi Pagati"_s;
        b[i].columns = {
            GridColumn(u"DataSca"_s, i == 1 ? u"Data Scadenza"_s : u"Data Pagamento"_s, 15).data(),
            GridColumn(u"NumReg"_s, u"N. Reg."_s, 8),
            GridColumn(u"Importo"_s, u"Importo"_s, 15).importo(),
            GridColumn(u"Segno"_s, u"Segno"_s, 15).alignment(centro),
        };
    }
    b[3].caption = u"Calcolo degli Interessi"_s;
    b[3].columns = {
        GridColumn(u"DataSca"_s, u"Data Scadenza"_s, 15).data(),
        GridColumn(u"DataPag"_s, u"Data Pagamento"_s, 15).data(),
        GridColumn(u"Importo"_s, u"Importo"_s, 15).importo(),
        GridColumn(u"Interessi"_s, u"Interessi"_s, 15).importo(),
        GridColumn(u"Giorni"_s, u"Giorni"_s, 15).alignment(centro),
    };
    // Must come after the assignments above, which replace the whole column lists.
    for (GridBand& x : b)
        for (GridColumn& c : x.columns) c.readOnly();
}

}  // namespace

// A failure during the setup is reported by Errori::Confine and does not leave the constructor, so
// the window then exists with the later steps undone.
frmQuoteInteressi::frmQuoteInteressi(QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui(std::make_unique<Ui::frmQuoteInteressi>()),
      autorizzazione_(claAutorizzazione::Crea()) {
    ui->setupUi(this);
    try {
        Globale::CentraForm(this);
        const RunState& run = Globale::Run();
        // The rights of the menu item that opens the window.
        autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, u"mnuQuoteInteressi"_s,
                                       run.UtenteCorrente.Gruppo);
        const claEnte& ente = Globale::Ente();
        // Filtri() tests this same enabled state, so a body without categories filters on an empty
        // one.
        ui->ucoCatCF->setEnabled(ente.FlCategorieCF);
        ui->lblCatCF->setEnabled(ente.FlCategorieCF);
        if (ente.FlCategorieCF) ui->ucoCatCF->Apri();
        // The key is what Toolbar_ButtonClick compares; the caption can differ, as "Stampa" is
        // shown as "Anteprima". The rights must be loaded before this loop, which passes them on
        // with each button.
        const struct {
            const char* chiave;
            const char* didascalia;
            const char* immagine;
            const char* tooltip;
            int diritto;
        } pulsanti[] = {
            {"Calcola", "Calcola", "Test", "Calcola gli Interessi sulle Quote", 1},
            {"Annulla", "Annulla", "Annulla", "Annulla le modifiche apportate", 2},
            {"Espandi", "Espandi", "Espandi", "Espandi tutte le voci", 5},
            {"Raggruppa", "Raggruppa", "Raggruppa", "Raggruppa tutte le voci", 5},
            {"Stampa", "Anteprima", "Anteprima", "Stampa in anteprima il Calcolo degli interessi", 4}};
        for (const auto& p : pulsanti) {
            const QString k = QString::fromLatin1(p.chiave);
            QAction* a = Globale::AggiungiPulsante(
                ui->Toolbar, k, Globale::Didascalia14(QString::fromLatin1(p.didascalia)),
                QString::fromLatin1(p.immagine), QString::fromUtf8(p.tooltip), autorizzazione_, p.diritto);
            // The key is captured by value because k ends with each turn of the loop.
            connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
        }
        ui->dbgQuote->setCaption(QString());
        Globale::ImpostaAspettoForm(this);
        ui->lblInteressiQuote->setText(ente.Interessi.format(2, false) + u" %"_s);
        // There is nothing to print yet; a calculation that succeeds enables the button.
        Globale::Pulsante(ui->Toolbar, u"Stampa"_s)->setEnabled(false);
        ui->ucoData->Anno = 0;
        // The pattern also accepts an empty text, which leaves the field blank as a filter. Each
        // validator is owned by its line edit.
        const QRegularExpression cifre(u"\\d*"_s);
        ui->txtAnno->setValidator(new QRegularExpressionValidator(cifre, ui->txtAnno));
        ui->txtPartita->setValidator(new QRegularExpressionValidator(cifre, ui->txtPartita));
        GridAppearance blu, rosso;
        blu.fore = Qt::blue;
        blu.bold = true;
        rosso.fore = Qt::red;
        rosso.bold = true;
        ui->dbgQuote->model().appearances()[u"Dovuti"_s] = blu;
        ui->dbgQuote->model().appearances()[u"Pagati"_s] = rosso;
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmQuoteInteressi"_s);
    }
    connect(ui->ucoCatCF, &ComboRicerca::Change, this, &frmQuoteInteressi::ucoCatCF_Change);
}

frmQuoteInteressi::~frmQuoteInteressi() = default;

FiltriInteressi frmQuoteInteressi::Filtri() const {
    FiltriInteressi f;
    f.CliFor = ui->ucoCliFor->Codice;
    f.Categoria = ui->ucoCatCF->isEnabled() ? ui->ucoCatCF->Codice() : QString();
    f.Anno = ui->txtAnno->text();
    f.Partita = ui->txtPartita->text();
    f.DaPagare = ui->chkInteressi->isChecked();
    f.DataRiferimento = ui->ucoData->Value().toDate();
    return f;
}

// Passes the category to the customer field; a customer already chosen is not touched here.
void frmQuoteInteressi::ucoCatCF_Change() {
    ui->ucoCliFor->CatCF = ui->ucoCatCF->Codice();
}

void frmQuoteInteressi::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Calcola"_s) {
            // An empty message means the filters are accepted. Otherwise the return leaves the
            // grid and the print button as they were.
            const QString msg = InteressiQuote::Controlla(Filtri());
            if (!msg.isEmpty()) {
                Seams::prompt().error(msg);
                return;
            }
            CaricaPartite();
            Globale::Pulsante(ui->Toolbar, u"Stampa"_s)->setEnabled(true);
        } else if (chiave == u"Annulla"_s) {
            // The reference date and the check box keep their values, and the reload runs on the
            // emptied filters without going through Controlla.
            ui->dbgQuote->cancelActive();
            ui->txtAnno->clear();
            ui->txtPartita->clear();
            ui->ucoCliFor->Clear();
            ui->ucoCatCF->Clear();
            CaricaPartite();
        } else if (chiave == u"Espandi"_s) {
            ui->dbgQuote->view()->expandAll();
        } else if (chiave == u"Raggruppa"_s) {
            ui->dbgQuote->view()->collapseAll();
        } else if (chiave == u"Stampa"_s) {
            StampaInteressi();
        }
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        // The key is added to the name, so the error tells which button failed, as in
        // "frmQuoteInteressi.Calcola".
        Errori::Confine(e, u"frmQuoteInteressi."_s + chiave);
    }
}

void frmQuoteInteressi::CaricaPartite() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Gives the cursor back on a normal return and on an exception alike.
    const auto cursore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The calculation has to precede Bande() and load(), which show its result.
    calcolo_.CaricaPartite(Filtri(), Globale::Ente().Interessi);
    std::vector<GridBand> bande = calcolo_.Bande();
    colonne(bande);
    ui->dbgQuote->setBands({bande.begin(), bande.end()});
    Globale::ImpostaGriglia(*ui->dbgQuote, false);
    ui->dbgQuote->load(Globale::ConnessioneEnte());
}

// A control changed after "Calcola" therefore changes the print while the grid still shows the
// earlier calculation.
void frmQuoteInteressi::StampaInteressi() {
    (void)Stampe::EseguiStampa(InteressiQuote::Lavoro(Filtri(), Globale::Ente().Interessi),
                               Stampe::Destinazione::Anteprima, {}, this);
}

void frmQuoteInteressi::closeEvent(QCloseEvent* e) {
    // True means that the user's pending edit keeps the window open.
    if (Globale::AnnullaModifiche(*ui->dbgQuote)) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void RegistraFinestraQuoteInteressi() {
    // The window is made without a parent, so the caller of the factory has to take care of its
    // lifetime. The cast gives the lambda the return type QWidget*.
    RegistroFinestre::registraFinestra(u"frmQuoteInteressi"_s,
                                       [] { return static_cast<QWidget*>(new frmQuoteInteressi); });
}
