/*
 * Edits the cost lines of one course for one year in a grid bound straight to the BudgetCorsi
 * table. A cost centre and a year select the rows: changing either reloads the grid, and an
 * unusable choice empties it and disables the toolbar. Grid events keep each row consistent by
 * stamping it with the current cost centre and year, deriving its total and tying the supplier
 * name to a code. Rights are read once at construction and shape both the buttons and what the
 * grid accepts. The window opens by name through the window registry, or through a service that
 * blocks its caller until it closes.
 */
#include "registers/frmBudgetCorsi.h"

#include "body/claEnte.h"
#include "charts/ucoCdC.h"
#include "common/db/Db.h"
#include "common/run/Anagrafiche.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "parties/claCliFor.h"
#include "registers/BudgetCorsi.h"
#include "registers/ValoriRegistri.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmBudgetCorsi.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

using valori_registri::importo;

// DesCliFor accepts typing although the supplier is stored by code in CliFor: the typed text
// serves as search text for the picker.
QVector<GridColumn> colonneCorsi() {
    return {GridColumn(u"Tipo"_s, u"Tipo"_s, 15).valueList(u"Tipo"_s).position(0),
            GridColumn(u"Descrizione"_s, u"Descrizione"_s, 50).maxLength(100).position(1),
            GridColumn(u"DesCliFor"_s, u"Fornitore"_s, 30).button().typing(true).position(2),
            GridColumn(u"DataRif"_s, u"Data Rif."_s, 12).data().position(3),
            GridColumn(u"Ore"_s, u"Ore"_s, 8).importo().position(4),
            GridColumn(u"ImportoUnitario"_s, u"Imp. Unitario"_s, 15).importo().valuta().position(5),
            GridColumn(u"ImportoTotale"_s, u"Imp. Totale"_s, 15).importo().valuta().position(6),
            GridColumn(u"FlFattura"_s, u"Ricevuta Ft."_s, 15).flag().position(7)};
}

}  // namespace

frmBudgetCorsi::frmBudgetCorsi(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::frmBudgetCorsi>()) {
    ui_->setupUi(this);
    // Zero to four digits count as acceptable input, so editingFinished also fires for an empty or
    // partial year such as "20"; the range check is left to txtAnno_LostFocus and CaricaBudget.
    ui_->txtAnno->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,4}"_s), this));
    auto& ev = ui_->dbgCorsi->events();
    ev.initializeRow = [this](GridRow& r, bool) { dbgCorsi_InitializeRow(r); };
    ev.afterRowInsert = [this](GridRow& r) { dbgCorsi_AfterRowInsert(r); };
    ev.beforeRowUpdate = [this](GridRow& r, bool& annulla) { dbgCorsi_BeforeRowUpdate(r, annulla); };
    ev.beforeCellUpdate = [this](GridCellUpdate& u) { dbgCorsi_BeforeCellUpdate(u); };
    ev.afterCellUpdate = [this](GridRow& r, const QString& k) { dbgCorsi_AfterCellUpdate(r, k); };
    // No column is checked here, since ScegliFornitore itself returns unless the active column is
    // DesCliFor.
    ev.clickCellButton = [this](GridRow&, const QString&) { ScegliFornitore(); };
    ev.keyDown = [this](int tasto, Qt::KeyboardModifiers) { return dbgCorsi_KeyDown(tasto); };
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    connect(ui_->txtAnno, &QLineEdit::editingFinished, this, &frmBudgetCorsi::txtAnno_LostFocus);
    connect(ui_->ucoCdC, &CampoRicerca::AfterClick, this, &frmBudgetCorsi::ucoCdC_AfterClick);
    Form_Load();
}

frmBudgetCorsi::~frmBudgetCorsi() = default;

// Centres the window on its first showing only, so hiding and showing it again does not move it
// from where the user put it.
void frmBudgetCorsi::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (caricato_) return;
    caricato_ = true;
    Globale::CentraForm(this);
}

void frmBudgetCorsi::closeEvent(QCloseEvent* e) {
    // A true result means the close is refused and the window stays open with its grid as it is.
    if (Globale::AnnullaModifiche(*ui_->dbgCorsi)) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// Prepares what does not depend on the chosen course. The table is created before any load can
// query it, and the rights are read before the buttons and grid bands that use them.
void frmBudgetCorsi::Form_Load() {
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        BudgetCorsi::CreaTabellaBudgetCorsi(c);
        const RunState& run = Globale::Run();
        autorizzazione_ = claAutorizzazione::Crea();
        autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, u"mnuTabCdC"_s, run.UtenteCorrente.Gruppo);
        const struct {
            const char *chiave, *immagine, *tooltip;
            int diritto;
        } pulsanti[] = {{"Nuovo", "Nuovo", "Inserisci una nuova riga", 1},
                        {"Elimina", "Elimina", "Elimina la riga selezionata", 3},
                        {"Salva", "Salva", "Salva le modifiche apportate", 2},
                        {"Annulla", "Annulla", "Annulla le modifiche apportate", 2},
                        {"Stampa", "Anteprima", "Stampa in anteprima la scheda del corso", 4}};
        for (const auto& p : pulsanti) {
            const QString k = QString::fromLatin1(p.chiave);
            QAction* a = Globale::AggiungiPulsante(ui_->Toolbar, k, k, QString::fromLatin1(p.immagine),
                                                   QString::fromUtf8(p.tooltip), autorizzazione_, p.diritto);
            // The key is captured by value because k ends with each turn of the loop, while the
            // action can fire at any later time.
            connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
        }
        ui_->Toolbar->setEnabled(false);
        GridValueList& tipo = ui_->dbgCorsi->model().valueList(u"Tipo"_s);
        tipo.clear();
        for (const auto& [v, t] : {std::pair{"D", "Docenza"},
                                   {"M", "Materiale Didattico"},
                                   {"L", "Aula"},
                                   {"F", "Fotocopie"},
                                   {"X", "Altro"}})
            tipo.add(QString::fromLatin1(v), QString::fromLatin1(t));
        ui_->ucoCdC->Tipo = u"3"_s;
        // Setting the text from code does not emit editingFinished, so no load starts here; the
        // first one waits for a cost centre.
        ui_->txtAnno->setText(QString::number(run.AnnoCorrente));
        Globale::ImpostaAspettoForm(this);
        Globale::FiltraTasti(*ui_->dbgCorsi, {{u"DataRif"_s, {u"D"_s}},
                                              {u"Ore"_s, {u"NVNP"_s, 3, 2}},
                                              {u"ImportoUnitario"_s, {u"NV"_s, 10, 2}},
                                              {u"ImportoTotale"_s, {u"NV"_s, 10, 2}}});
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmBudgetCorsi"_s);
    }
}

// Empty text converts to 0, which falls outside the accepted range, so callers need no separate
// test for a missing year.
int frmBudgetCorsi::anno() const {
    return ui_->txtAnno->text().trimmed().toInt();
}

// Sets the cost centre from code and loads at once, using whatever year the field holds: the
// current one unless the user has changed it.
void frmBudgetCorsi::ApriCdC(int CdC1, int CdC2, int CdC3, const QString& Descrizione) {
    ui_->ucoCdC->Livello1 = CdC1;
    ui_->ucoCdC->Livello2 = CdC2;
    ui_->ucoCdC->Livello3 = CdC3;
    ui_->ucoCdC->Text(Descrizione);
    CaricaBudget();
}

void frmBudgetCorsi::svuota() {
    ui_->dbgCorsi->setBands({});
    ui_->Toolbar->setEnabled(false);
}

void frmBudgetCorsi::CaricaBudget() {
    try {
        const ucoCdC& cdc = *ui_->ucoCdC;
        const int a = anno();
        // Both limits are exclusive, so 1901 to 2099 pass. Only level 1 must be non-zero: levels 2
        // and 3 may be 0 and are matched exactly, so 5/0/0 lists rows stored as 5/0/0 and not
        // those of 5/1/0.
        if (cdc.Livello1 == 0 || a <= 1900 || a >= 2100) return svuota();
        GridBand b;
        b.key = u"BudgetCorsi"_s;
        b.select = u"SELECT * FROM BudgetCorsi WHERE Anno = ? AND CdC1 = ? AND CdC2 = ? AND CdC3 = ?"_s;
        b.binds = {a, cdc.Livello1, cdc.Livello2, cdc.Livello3};
        // Sorts by the stored code, not the label shown: D Docenza, F Fotocopie, L Aula, M
        // Materiale Didattico, X Altro. Progressivo orders the rows within a type.
        b.orderBy = u"Tipo, Progressivo"_s;
        b.table = u"BudgetCorsi"_s;
        b.keyColumns = {u"Progressivo"_s};
        b.identityColumn = u"Progressivo"_s;
        b.columns = colonneCorsi();
        // The rights are applied to the band as well as the buttons, so editing directly in the
        // grid obeys them too.
        b.allowAdd = autorizzazione_.flInserisci;
        b.allowUpdate = autorizzazione_.FlModifica;
        b.allowDelete = autorizzazione_.FlElimina;
        Grid& g = *ui_->dbgCorsi;
        g.setBands({b});
        g.load(Globale::ConnessioneEnte());
        LayoutGrigliaCorsi();
        g.setCaption(u"Dettaglio dei servizi relativi al corso"_s);
        ui_->Toolbar->setEnabled(true);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

void frmBudgetCorsi::LayoutGrigliaCorsi() {
    Grid& g = *ui_->dbgCorsi;
    // Either right makes the grid editable, because a user who may only insert still has to fill
    // in the new row.
    Globale::ImpostaGriglia(g, autorizzazione_.FlModifica || autorizzazione_.flInserisci);
    Globale::OrdinaColonne(g, 0);
}

void frmBudgetCorsi::txtAnno_LostFocus() {
    const int a = anno();
    if (a > 1900 && a < 2100) return CaricaBudget();
    svuota();
    Seams::prompt().warning(u"Attenzione, anno non corretto!"_s);
}

void frmBudgetCorsi::ucoCdC_AfterClick() {
    if (ui_->ucoCdC->Livello1 != 0) return CaricaBudget();
    ui_->dbgCorsi->updateData();
    svuota();
}

// Fills in the supplier name when the row has a code but no name. The total is only locked or
// unlocked, not recalculated, so a stored total that differs from hours times unit amount is shown
// as stored.
void frmBudgetCorsi::dbgCorsi_InitializeRow(GridRow& r) {
    const int cliFor = r.value(u"CliFor"_s).toInt();
    if (r.value(u"DesCliFor"_s).toString().isEmpty() && cliFor != 0) {
        claCliFor s;
        if (s.Cerca(cliFor) == claCliFor::EsitoCerca::Trovato) r.show(u"DesCliFor"_s, s.RagSocExt);
    }
    aggiornaTotale(r, false);
}

void frmBudgetCorsi::dbgCorsi_AfterRowInsert(GridRow& r) {
    r.setValue(u"FlFattura"_s, false);
}

// Writes the four values that CaricaBudget filters on; a row saved without them would not come
// back at the next load. It never cancels the update.
void frmBudgetCorsi::dbgCorsi_BeforeRowUpdate(GridRow& r, bool&) {
    const ucoCdC& cdc = *ui_->ucoCdC;
    r.setValue(u"CdC1"_s, cdc.Livello1);
    r.setValue(u"CdC2"_s, cdc.Livello2);
    r.setValue(u"CdC3"_s, cdc.Livello3);
    r.setValue(u"Anno"_s, anno());
}

void frmBudgetCorsi::dbgCorsi_BeforeCellUpdate(GridCellUpdate& u) {
    // The supplier comes only from the picker.
    if (u.key.compare(u"DesCliFor"_s, Qt::CaseInsensitive) == 0 && u.row.value(u"CliFor"_s).toInt() == 0)
        u.cancel = true;
}

// ImportoTotale is among the watched columns so that a changed total is replaced by the product
// again while both factors are given.
void frmBudgetCorsi::dbgCorsi_AfterCellUpdate(GridRow& r, const QString& chiave) {
    for (const char16_t* k : {u"Ore", u"ImportoUnitario", u"ImportoTotale"})
        if (chiave.compare(QString::fromUtf16(k), Qt::CaseInsensitive) == 0) return aggiornaTotale(r, true);
}

// While hours and unit amount are both given the total is their product and
// cannot be typed; otherwise the user types it.
void frmBudgetCorsi::aggiornaTotale(GridRow& r, bool calcola) {
    const Amount ore = importo(r, u"Ore"_s), unitario = importo(r, u"ImportoUnitario"_s);
    const bool prodotto = !ore.isZero() && !unitario.isZero();
    // With 12 hours at 45.50 the total becomes 546.00 and is locked. Setting the hours back to 0
    // leaves 546.00 in place and unlocks the cell for typing.
    if (prodotto && calcola)
        r.setValue(u"ImportoTotale"_s, QVariant::fromValue(ore.times(unitario, Rounding::HalfEven)));
    r.setCellLocked(u"ImportoTotale"_s, prodotto);
}

bool frmBudgetCorsi::dbgCorsi_KeyDown(int tasto) {
    Grid& g = *ui_->dbgCorsi;
    if (g.activeColumn().compare(u"DesCliFor"_s, Qt::CaseInsensitive) != 0) return false;
    GridRow r = g.activeRow();
    if (!r.isValid()) return false;
    if (tasto == Qt::Key_Delete) {
        // The editor is dropped first so that its pending text cannot replace the cleared name.
        // The name is emptied before the code because dbgCorsi_BeforeCellUpdate refuses a name
        // change while CliFor is 0.
        g.discardEditor();
        r.setValue(u"DesCliFor"_s, QString());
        r.setValue(u"CliFor"_s, 0);
        return true;
    }
    if (tasto == Qt::Key_F9) {
        ScegliFornitore();
        return true;
    }
    return false;
}

// Serves both the cell button and F9. Cancelling the picker, or getting code 0 from it, leaves the
// row's supplier unchanged.
void frmBudgetCorsi::ScegliFornitore() {
    try {
        Grid& g = *ui_->dbgCorsi;
        GridRow r = g.activeRow();
        if (!r.isValid() || g.activeColumn().compare(u"DesCliFor"_s, Qt::CaseInsensitive) != 0) return;
        QString cerca;
        // Text is used as a search only while no supplier is set; otherwise the picker opens
        // without one. It must be read before discardEditor, which throws the typed text away.
        if (r.value(u"CliFor"_s).toInt() == 0)
            cerca = g.isEditing() ? g.editorText() : r.value(u"DesCliFor"_s).toString();
        if (g.isEditing()) g.discardEditor();
        QVariantMap argomenti{{u"HelpTipo"_s, u"Help"_s}};
        if (!cerca.trimmed().isEmpty()) argomenti[u"Ricerca"_s] = cerca.trimmed();
        const std::optional<QVariantMap> scelto = Anagrafiche::ScegliCliFor(argomenti);
        if (scelto && scelto->value(u"Codice"_s).toInt() != 0) {
            // The code goes in before the name, so the name meets the non-zero CliFor that
            // dbgCorsi_BeforeCellUpdate asks for.
            r.setValue(u"CliFor"_s, scelto->value(u"Codice"_s).toInt());
            r.setValue(u"DesCliFor"_s, scelto->value(u"RagSocExt"_s).toString());
        }
        g.setFocus();
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

// The print job receives the year, the three levels and the body's name, and nothing from the
// grid. Exceptions are left to Toolbar_ButtonClick, which reports them.
void frmBudgetCorsi::StampaCorso() {
    const ucoCdC& cdc = *ui_->ucoCdC;
    LavoroStampa l =
        BudgetCorsi::LavoroCorso(anno(), cdc.Livello1, cdc.Livello2, cdc.Livello3, Globale::Ente().RagSoc);
    Stampe::EseguiStampa(l, Stampe::Destinazione::Anteprima, {}, window()->parentWidget());
}

void frmBudgetCorsi::Toolbar_ButtonClick(const QString& chiave) {
    try {
        Grid& g = *ui_->dbgCorsi;
        if (chiave == u"Nuovo") {
            GridRow r = g.addRow();
            if (r.isValid()) g.setActiveCell(r, u"Tipo"_s);
            g.setFocus();
        } else if (chiave == u"Elimina") {
            GridRow r = g.activeRow();
            if (!r.isValid()) return;
            // A new row is not stored yet, so it is cancelled; an existing one goes through the
            // grid's delete.
            if (r.isNew())
                g.cancelActive();
            else
                g.deleteSelected();
        } else if (chiave == u"Salva") {
            // When the update fails the grid is not reloaded, so the user's entries stay there to
            // be corrected.
            if (!g.updateData()) return;
            const GridRow r = g.activeRow();
            // The key is kept because the reload replaces the rows and may reorder them: a line
            // changed from X to D moves up among the first. The loop below finds it again by
            // Progressivo.
            const QVariant progressivo = r.isValid() ? r.value(u"Progressivo"_s) : QVariant();
            CaricaBudget();
            if (!progressivo.isNull())
                for (int i = 0; i < g.model().topRowCount(); ++i) {
                    const GridRow t = g.model().topRow(i);
                    if (t.value(u"Progressivo"_s) == progressivo) {
                        g.setActiveCell(t);
                        break;
                    }
                }
        } else if (chiave == u"Annulla") {
            g.cancelActive();
        } else if (chiave == u"Stampa") {
            StampaCorso();
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

namespace {

// The course budget as the journal entry window opens it: a new window on the
// row's cost centre, modal, released when it closes.
class ServiziBudgetCorsiFinestra : public ServiziBudgetCorsi {
  public:
    void ApriCdC(int CodCdC1, int CodCdC2, int CodCdC3, const QString& DesCdC) override {
        auto* f = new frmBudgetCorsi;
        f->setAttribute(Qt::WA_DeleteOnClose);
        // Modality has to be set before show() to take effect.
        f->setWindowModality(Qt::ApplicationModal);
        QPointer<QWidget> guardia(f);
        f->show();
        f->ApriCdC(CodCdC1, CodCdC2, CodCdC3, DesCdC);
        QEventLoop ciclo;
        while (guardia && guardia->isVisible()) ciclo.processEvents(QEventLoop::WaitForMoreEvents);
    }
};

}  // namespace

// Must run before the window is requested by name or ServiziBudgetCorsi is looked up. The two
// routes differ: the factory only creates the window, while the service also shows it, loads a
// course and waits.
void RegistraFinestraBudgetCorsi() {
    RegistroFinestre::registraFinestra(u"frmBudgetCorsi"_s,
                                       [] { return static_cast<QWidget*>(new frmBudgetCorsi); });
    Servizi::registra<ServiziBudgetCorsi>(std::make_shared<ServiziBudgetCorsiFinestra>());
}
