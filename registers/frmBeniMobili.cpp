/*
 * Runs the window of the movable goods on three pages: the list by category, the card of one good
 * and its yearly depreciation rows. A double click in the list loads a good, fills the card and
 * then loads its depreciation; Salva goes the other way, from the card through the checks of
 * claBeneMobile to the table. Values and quotas are computed from what the card shows at that
 * moment, so the card must be filled before the depreciation rows are loaded. annoBene_ and
 * codiceBene_ hold the good on show, ultimoAnno_ and ultimoFondo_ its last depreciation row, which
 * decides the locks and what a new row inherits.
 */
#include "registers/frmBeniMobili.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoToolbar.h"
#include "registers/ValoriRegistri.h"
#include "registers/claBeniMobili.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmBeniMobili.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Used directly as tab indexes, so the values must follow the order of the pages in the form.
enum Pagina { kRicerca = 0, kDettaglio = 1, kAmmortamento = 2 };

using valori_registri::importo;

// Copies the cells into the plain structure that claBeneMobile computes and checks with. The rate
// AmmPercentoND is not part of it, so it does not reach those computations.
claBeneMobile::RigaAmmortamento rigaDi(const GridRow& r) {
    claBeneMobile::RigaAmmortamento a;
    a.AmmAnno = r.value(u"AmmAnno"_s).toInt();
    a.AmmFondo = importo(r, u"AmmFondo"_s);
    a.AmmDetrazione = importo(r, u"AmmDetrazione"_s);
    a.AmmPercento = importo(r, u"AmmPercento"_s);
    a.AmmQuota = importo(r, u"AmmQuota"_s);
    a.AmmPercentoAnt = importo(r, u"AmmPercentoAnt"_s);
    a.AmmQuotaAnt = importo(r, u"AmmQuotaAnt"_s);
    return a;
}

// The fund at the end of the year, which the next row takes as its opening fund. With a fund of
// 400, a detraction of 100, a quota of 150 and an anticipated quota of 50 it gives 500.
Amount fondoFinale(const claBeneMobile::RigaAmmortamento& a) {
    return a.AmmFondo - a.AmmDetrazione + a.AmmQuota + a.AmmQuotaAnt;
}

QVariant valore(const Amount& a) {
    return QVariant::fromValue(a);
}

QString testoData(const QDate& d) {
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

QDate dataDi(const ucoData* d) {
    const QVariant v = d->Value();
    return v.isValid() ? v.toDate() : QDate();
}

qint64 quantita(const QLineEdit* e) {
    return Globale::ImportoDaTesto(e->text()).units();
}

// AmmTotale is read-only and computed: the row handlers fill it through show() with the result of
// fondoFinale. The rate AmmPercentoND stays hidden unless FlCoGe is on.
QVector<GridColumn> colonneAmmortamenti() {
    return {
        GridColumn(u"AmmAnno"_s, u"Anno"_s, 8).intero().position(0),
        GridColumn(u"AmmFondo"_s, u"Importo Ammortizzato"_s, 15).importo().valuta().position(1),
        GridColumn(u"AmmDetrazione"_s, u"Detrazione Ammortamento"_s, 15).importo().valuta().position(2),
        GridColumn(u"AmmPercento"_s, u"% Ammortamento Ordinario"_s, 15).percentuale().position(3),
        GridColumn(u"AmmQuota"_s, u"Quota Ammortamento dell'Anno"_s, 15).importo().valuta().position(4),
        GridColumn(u"AmmPercentoAnt"_s, u"% Anticipato"_s, 15).percentuale().position(5),
        GridColumn(u"AmmQuotaAnt"_s, u"Quota Anticipata dell'Anno"_s, 15).importo().valuta().position(6),
        GridColumn(u"AmmTotale"_s, u"Totale Ammortizzato"_s, 15).importo().valuta().readOnly().position(7),
        GridColumn(u"AmmPercentoND"_s, u"% Non Deducibile"_s, 15)
            .percentuale()
            .hide(!Globale::Run().FlCoGe)
            .position(8)};
}

// The rates that must not exceed 100, kept in one list because the locks and the check of a typed
// cell both walk through it.
const QStringList& aliquote() {
    static const QStringList a = {u"AmmPercento"_s, u"AmmPercentoAnt"_s, u"AmmPercentoND"_s};
    return a;
}

}  // namespace

frmBeniMobili::frmBeniMobili(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::frmBeniMobili>()) {
    ui_->setupUi(this);
    const auto cifre = [this](QLineEdit* e, const QString& re) {
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(re), e));
    };
    cifre(ui_->txtCodice, u"[A-Za-z0-9]{0,10}"_s);
    for (QLineEdit* e : {ui_->txtQuantita, ui_->txtCarico, ui_->txtScarico}) cifre(e, u"\\d{0,10}"_s);
    // Accepts an optional euro sign, up to 12 whole digits with or without dots between the
    // groups, and up to two decimals: "€ 1.234,56" and "1234,5" pass, "1,234" does not.
    cifre(ui_->txtImportoAcq, u"(€ ?)?\\d{0,3}(\\.?\\d{3}){0,3}(,\\d{0,2})?"_s);
    ui_->cmbCategoria->installEventFilter(this);
    ui_->ucoToolbarAmm->UltraGrid(ui_->dbgAmmortamenti);
    for (auto b : {&ucoToolbar::ButtonNuovo, &ucoToolbar::ButtonConferma, &ucoToolbar::ButtonElimina,
                   &ucoToolbar::ButtonAnnulla})
        (ui_->ucoToolbarAmm->*b)(true);

    auto& el = ui_->dbgElenco->events();
    el.doubleClickRow = [this](GridRow& r) { dbgElenco_DoubleClickRow(r); };
    el.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    // The good deleted may be the one on the card, so the card is emptied and the buttons go back
    // to the state with nothing open.
    el.afterRowsDeleted = [this] {
        pulisciScheda();
        CaricaElenco();
        statoVista();
    };
    // A new row passes through beforeRowInsert, which may refuse it and remembers the row before
    // it, then afterRowInsert, which fills it in, then the cell events, and at last
    // beforeRowUpdate, which may refuse to store it. initializeRow sets the total and the locks.
    auto& am = ui_->dbgAmmortamenti->events();
    am.initializeRow = [this](GridRow& r, bool) { dbgAmmortamenti_InitializeRow(r); };
    am.beforeRowInsert = [this](int, GridRow&, bool& annulla) { dbgAmmortamenti_BeforeRowInsert(annulla); };
    am.afterRowInsert = [this](GridRow& r) { dbgAmmortamenti_AfterRowInsert(r); };
    am.beforeCellUpdate = [this](GridCellUpdate& u) { dbgAmmortamenti_BeforeCellUpdate(u); };
    am.afterCellUpdate = [this](GridRow& r, const QString& k) { dbgAmmortamenti_AfterCellUpdate(r, k); };
    am.beforeRowUpdate = [this](GridRow& r, bool& annulla) { dbgAmmortamenti_BeforeRowUpdate(r, annulla); };
    am.afterRowUpdate = [this](GridRow& r) { dbgAmmortamenti_AfterRowUpdate(r); };
    am.afterRowsDeleted = [this] { dbgAmmortamenti_AfterRowsDeleted(); };
    am.beforeEnterEdit = [this](GridRow& r, const QString&, bool&) { dbgAmmortamenti_BeforeEnterEdit(r); };
    am.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    Globale::FiltraTasti(*ui_->dbgAmmortamenti, {{u"AmmAnno"_s, {u"NP"_s, 4, 0}},
                                                 {u"AmmFondo"_s, {u"NVNP"_s, 12, 2}},
                                                 {u"AmmDetrazione"_s, {u"NVNP"_s, 12, 2}},
                                                 {u"AmmQuota"_s, {u"NVNP"_s, 12, 2}},
                                                 {u"AmmQuotaAnt"_s, {u"NVNP"_s, 12, 2}},
                                                 {u"AmmPercento"_s, {u"NVNP"_s, 3, 2}},
                                                 {u"AmmPercentoAnt"_s, {u"NVNP"_s, 3, 2}},
                                                 {u"AmmPercentoND"_s, {u"NVNP"_s, 3, 2}}});

    for (QLineEdit* e : {ui_->txtQuantita, ui_->txtCarico, ui_->txtScarico})
        connect(e, &QLineEdit::editingFinished, this, &frmBeniMobili::CalcolaTotali);
    connect(ui_->txtImportoAcq, &QLineEdit::editingFinished, this, &frmBeniMobili::txtImportoAcq_LostFocus);
    connect(ui_->tabBeniMobili, &QTabWidget::currentChanged, this, &frmBeniMobili::tabBeniMobili_Click);
    connect(ui_->txtRicerca, &QLineEdit::returnPressed, this, &frmBeniMobili::CaricaElenco);
    // Comes last, when the handlers are in place, because it already loads the list.
    Form_Load();
}

frmBeniMobili::~frmBeniMobili() = default;

void frmBeniMobili::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Qt sends a show event at each new showing of the window; the flag keeps the centring to the
    // first one, so a window moved by the user stays where it was put.
    if (caricato_) return;
    caricato_ = true;
    Globale::CentraForm(this);
}

void frmBeniMobili::closeEvent(QCloseEvent* e) {
    // True from either grid keeps the window open. The second grid is not asked when the first has
    // already stopped the closing.
    if (Globale::AnnullaModifiche(*ui_->dbgElenco) || Globale::AnnullaModifiche(*ui_->dbgAmmortamenti)) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void frmBeniMobili::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    QTabWidget& t = *ui_->tabBeniMobili;
    // A resize brings the view back to the list. While a card is being edited the list's tab is
    // disabled, so the view goes to the card instead.
    t.setCurrentIndex(t.isTabEnabled(kRicerca) ? kRicerca : kDettaglio);
}

// The Delete key empties the category's choice.
bool frmBeniMobili::eventFilter(QObject* o, QEvent* e) {
    if (o == ui_->cmbCategoria && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        // With index -1 the box has no current text or data, so scheda() reads an empty category.
        // The event is then consumed and does not reach the box.
        ui_->cmbCategoria->setCurrentIndex(-1);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void frmBeniMobili::Form_Load() {
    try {
        const RunState& run = Globale::Run();
        // The rights are read before anything else here, since the buttons below and the bands of
        // the list are built from them.
        autorizzazione_ = claAutorizzazione::Crea();
        autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, u"mnuBeniMobili"_s,
                                       run.UtenteCorrente.Gruppo);
        const struct {
            const char *chiave, *tooltip;
            int diritto;
        } pulsanti[] = {{"Trova", "Trova una nuova Registrazione", 1},
                        {"Nuovo", "Inserisci una nuova Registrazione", 1},
                        {"Modifica", "Modifica la registrazione", 2},
                        {"Elimina", "Elimina la registrazione", 3},
                        {"Salva", "Salva le modifiche apportate", 2},
                        {"Annulla", "Annulla le modifiche apportate", 2},
                        {"Stampa", "Stampa la scheda", 2},
                        {"Espandi", "Espandi ", 5},
                        {"Raggruppa", "Raggruppa ", 5}};
        for (const auto& p : pulsanti) {
            const QString k = QString::fromLatin1(p.chiave);
            QAction* a = Globale::AggiungiPulsante(ui_->Toolbar, k, k, k, QString::fromUtf8(p.tooltip),
                                                   autorizzazione_, p.diritto);
            // Remembers which buttons the user's rights allow. mostraPulsanti hides and shows them
            // page by page, and without this set it could bring back one that is denied.
            if (a->isVisible()) permessi_.insert(k);
            connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
        }
        Globale::ImpostaAspettoForm(this);

        QComboBox& c = *ui_->cmbCategoria;
        c.clear();
        db::Query q = Globale::ConnessioneEnte().query(
            u"SELECT Codice, Descrizione FROM TabCategorie ORDER BY Codice"_s);
        while (q.next()) c.addItem(q.text(0).trimmed() + u' ' + q.text(1), q.text(0));
        c.setCurrentIndex(-1);
        q = db::Query();

        statoVista();
        QTabWidget& t = *ui_->tabBeniMobili;
        t.setCurrentIndex(kRicerca);
        t.setTabEnabled(kDettaglio, false);
        t.setTabEnabled(kAmmortamento, false);
        // Called by hand because Qt emits currentChanged only when the index really changes, and
        // the list may already be the current page.
        mostraPulsanti(kRicerca);
        ultimoAnno_ = 0;
        ultimoFondo_ = ultimaPercentuale_ = ultimaPercentualeAnt_ = Amount();
        sospendiRicalcolo_ = false;
        CaricaElenco();
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

// The depreciation page leaves Trova and Modifica as the page before had them: coming from the
// card, Modifica stays visible and Trova hidden. A button shows only when both the page and the
// user's right allow it.
void frmBeniMobili::mostraPulsanti(int pagina) {
    const auto mostra = [this](const QString& k, bool v) {
        if (QAction* a = Globale::Pulsante(ui_->Toolbar, k)) a->setVisible(v && permessi_.contains(k));
    };
    if (pagina != kAmmortamento) {
        mostra(u"Trova"_s, pagina == kRicerca);
        mostra(u"Modifica"_s, pagina == kDettaglio);
    }
    mostra(u"Stampa"_s, pagina == kDettaglio);
    mostra(u"Espandi"_s, pagina != kDettaglio);
    mostra(u"Raggruppa"_s, pagina != kDettaglio);
    for (const QString& k : {u"Nuovo"_s, u"Elimina"_s, u"Salva"_s, u"Annulla"_s}) mostra(k, true);
}

void frmBeniMobili::tabBeniMobili_Click(int pagina) {
    mostraPulsanti(pagina);
    paginaPrima_ = pagina;
}

// The state with no edit going on: the card is locked and Modifica is off until apriBene opens a
// good and turns it on.
void frmBeniMobili::statoVista() {
    const auto abilita = [this](const QString& k, bool v) {
        if (QAction* a = Globale::Pulsante(ui_->Toolbar, k)) a->setEnabled(v);
    };
    abilita(u"Nuovo"_s, true);
    abilita(u"Elimina"_s, true);
    abilita(u"Salva"_s, false);
    abilita(u"Annulla"_s, false);
    abilita(u"Modifica"_s, false);
    ui_->fraScheda->setEnabled(false);
}

// The opposite of statoVista: the card can be typed in, and Salva and Annulla are the ways out.
// Nuovo and Elimina are off, so the good being edited is not replaced or deleted from the toolbar.
void frmBeniMobili::statoModifica() {
    const auto abilita = [this](const QString& k, bool v) {
        if (QAction* a = Globale::Pulsante(ui_->Toolbar, k)) a->setEnabled(v);
    };
    abilita(u"Nuovo"_s, false);
    abilita(u"Elimina"_s, false);
    abilita(u"Modifica"_s, false);
    abilita(u"Salva"_s, true);
    abilita(u"Annulla"_s, true);
    ui_->fraScheda->setEnabled(true);
}

void frmBeniMobili::CaricaElenco() {
    try {
        GridBand categorie;
        categorie.key = u"TabCategorie"_s;
        categorie.select = u"SELECT Codice, Descrizione FROM TabCategorie"_s;
        categorie.orderBy = u"Codice"_s;
        categorie.keyColumns = {u"Codice"_s};
        // Categories are shown just to group the goods; the list has no editing of them.
        categorie.allowAdd = categorie.allowUpdate = categorie.allowDelete = false;
        categorie.columns = {GridColumn(u"Codice"_s, u"Codice"_s, 8).readOnly(),
                             GridColumn(u"Descrizione"_s, u"Descrizione"_s, 70).readOnly()};
        GridBand beni;
        beni.key = u"BeniMobili"_s;
        beni.caption = u"Beni Mobili"_s;
        beni.select = u"SELECT * FROM BeniMobili"_s;
        const QString cerca = ui_->txtRicerca->text();
        if (!cerca.isEmpty()) {
            QString modello = cerca;
            // The search text is matched literally, so the wildcards in it are escaped. The
            // backslash must be doubled first, or the ones added for the percent sign and the
            // underscore would be doubled as well: 5% becomes 5\%.
            modello.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
            beni.select += u" WHERE "_s +
                           Globale::ConnessioneEnte().dialect().likeNoCase(u"Denominazione"_s, u"?"_s) +
                           Dialect::likeEscape();
            beni.binds = {u"%"_s + modello + u"%"_s};
        }
        beni.orderBy = u"Codice, Anno"_s;
        beni.table = u"BeniMobili"_s;
        beni.keyColumns = {u"Anno"_s, u"Codice"_s};
        // Puts the goods under band 0, the categories, matching the Categoria of the good with the
        // Codice of the category.
        beni.parent = 0;
        beni.parentKeys = {u"Codice"_s};
        beni.childKeys = {u"Categoria"_s};
        // A good is added and changed on the card alone; from the list it can be deleted, if the
        // user has the right.
        beni.allowAdd = beni.allowUpdate = false;
        beni.allowDelete = autorizzazione_.FlElimina;
        beni.columns = {GridColumn(u"Codice"_s, u"Codice"_s, 12).readOnly(),
                        GridColumn(u"Denominazione"_s, u"Denominazione"_s, 50).readOnly(),
                        GridColumn(u"DataAcq"_s, u"Data Acq."_s, 12).data().readOnly()};
        Grid& g = *ui_->dbgElenco;
        g.setBands({categorie, beni});
        g.load(Globale::ConnessioneEnte());
        Globale::ImpostaGriglia(g, false);
        g.model().buffer().setAllowed(1, false, autorizzazione_.FlElimina, false);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

void frmBeniMobili::pulisciScheda() {
    // The search goes down through all levels and also finds the line edits inside the date
    // controls. Those are skipped here and emptied by the Clear of their own control.
    for (QLineEdit* e : ui_->fraScheda->findChildren<QLineEdit*>())
        if (!qobject_cast<ucoData*>(e->parentWidget())) e->clear();
    for (ucoData* d : ui_->fraScheda->findChildren<ucoData*>()) d->Clear();
    ui_->cmbCategoria->setCurrentIndex(-1);
    ui_->chkComodato->setChecked(false);
    ui_->lblQtaTotale->clear();
    ui_->lblValoreTotale->clear();
    ui_->txtScarico->setStyleSheet(QString());
}

void frmBeniMobili::riempiScheda(const claBeneMobile& b) {
    ui_->txtAnno->setText(QString::number(b.Anno));
    ui_->txtCodice->setText(b.Codice);
    ui_->txtDenominazione->setText(b.Denominazione);
    // findData gives -1 for a category that is not in the table, and the box then shows no choice.
    ui_->cmbCategoria->setCurrentIndex(ui_->cmbCategoria->findData(b.Categoria));
    ui_->txtDescrizione->setText(b.Descrizione);
    ui_->txtUbicazione->setText(b.Ubicazione);
    ui_->txtStato->setText(b.Stato);
    ui_->txtQuantita->setText(QString::number(b.Quantita));
    ui_->txtDataAcq->Text(testoData(b.DataAcq));
    ui_->txtImportoAcq->setText(Globale::TestoEuro(b.ImportoAcq));
    ui_->txtDataCar->Text(testoData(b.DataCar));
    ui_->txtCarico->setText(QString::number(b.Carico));
    ui_->txtMotivoCarico->setText(b.MotivoCarico);
    ui_->txtDataSca->Text(testoData(b.DataSca));
    ui_->txtScarico->setText(QString::number(b.Scarico));
    ui_->txtMotivoScarico->setText(b.MotivoScarico);
    ui_->txtConsegnatario->setText(b.Consegnatario);
    ui_->txtUtilizzatore->setText(b.Utilizzatore);
    ui_->chkComodato->setChecked(b.FlComodato);
}

// Builds a good from the widgets as they stand, saved or not. Saving uses it, and so do the
// totals, the quotas, the row checks and the print, so all of them follow what is on the screen.
claBeneMobile frmBeniMobili::scheda() const {
    claBeneMobile b;
    b.Anno = ui_->txtAnno->text().toInt();
    b.Codice = ui_->txtCodice->text().trimmed();
    b.Denominazione = ui_->txtDenominazione->text();
    b.Categoria = ui_->cmbCategoria->currentData().toString();
    b.Descrizione = ui_->txtDescrizione->text();
    b.Ubicazione = ui_->txtUbicazione->text();
    b.Stato = ui_->txtStato->text();
    b.Quantita = quantita(ui_->txtQuantita);
    b.DataAcq = dataDi(ui_->txtDataAcq);
    b.ImportoAcq = Globale::ImportoDaTesto(ui_->txtImportoAcq->text());
    b.DataCar = dataDi(ui_->txtDataCar);
    b.Carico = quantita(ui_->txtCarico);
    b.MotivoCarico = ui_->txtMotivoCarico->text();
    b.DataSca = dataDi(ui_->txtDataSca);
    b.Scarico = quantita(ui_->txtScarico);
    b.MotivoScarico = ui_->txtMotivoScarico->text();
    b.Consegnatario = ui_->txtConsegnatario->text();
    b.Utilizzatore = ui_->txtUtilizzatore->text();
    b.FlComodato = ui_->chkComodato->isChecked();
    // Not shown on the card: it is the revision found at the last load or save, handed on so that
    // Salva can compare it.
    b.Revisione = revisioneBene_;
    return b;
}

void frmBeniMobili::CalcolaTotali() {
    const claBeneMobile b = scheda();
    // A negative total colours the unloaded quantity and leaves the two total labels as they were;
    // the next valid value clears the colour and refreshes them.
    if (b.QuantitaTotale() < 0) {
        Seams::prompt().warning(u"Attenzione, quantità totale non può essere negativa"_s);
        ui_->txtScarico->setStyleSheet(u"background-color: red;"_s);
        return;
    }
    ui_->txtScarico->setStyleSheet(QString());
    ui_->lblQtaTotale->setText(Amount::fromUnits(b.QuantitaTotale()).format(2, false));
    ui_->lblValoreTotale->setText(Globale::TestoEuro(b.ValoreTotale()));
}

// Rewrites the amount in the standard format when the field is left. An empty field stays empty
// instead of turning into a zero amount, which lets the check in salva() still see it as missing.
void frmBeniMobili::txtImportoAcq_LostFocus() {
    if (!ui_->txtImportoAcq->text().trimmed().isEmpty())
        ui_->txtImportoAcq->setText(Globale::TestoEuro(Globale::ImportoDaTesto(ui_->txtImportoAcq->text())));
    CalcolaTotali();
}

// The one entry for all the buttons, by their key. The handlers let their exceptions through, and
// they are caught and shown here.
void frmBeniMobili::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Trova")
            CaricaElenco();
        else if (chiave == u"Nuovo")
            nuovo();
        else if (chiave == u"Modifica")
            modifica();
        else if (chiave == u"Annulla")
            annulla();
        else if (chiave == u"Salva")
            salva();
        else if (chiave == u"Elimina")
            elimina();
        else if (chiave == u"Stampa")
            stampa();
        else if (chiave == u"Espandi" || chiave == u"Raggruppa") {
            Grid& g = *ui_->dbgElenco;
            for (int i = 0; i < g.model().topRowCount(); ++i)
                g.expand(g.model().topRow(i), chiave == u"Espandi");
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

void frmBeniMobili::nuovo() {
    QTabWidget& t = *ui_->tabBeniMobili;
    t.setTabEnabled(kDettaglio, true);
    t.setCurrentIndex(kDettaglio);
    pulisciScheda();
    statoModifica();
    // Disabled after the move to the card: when the current tab is disabled, Qt picks another page
    // by itself.
    t.setTabEnabled(kRicerca, false);
    t.setTabEnabled(kAmmortamento, false);
    ui_->txtAnno->setText(QString::number(Globale::Run().AnnoCorrente));
    // The code can be typed for a new good alone. Year and code identify a stored one, so
    // modifica() locks the field.
    ui_->txtCodice->setEnabled(true);
    ui_->txtCodice->setFocus();
    ui_->dbgElenco->setEnabled(false);
    // Tells salva() to insert; modifica() sets it to false for an update.
    inserimento_ = true;
}

void frmBeniMobili::modifica() {
    inserimento_ = false;
    statoModifica();
    ui_->txtDenominazione->setFocus();
    ui_->txtCodice->setEnabled(false);
    ui_->tabBeniMobili->setTabEnabled(kRicerca, false);
    ui_->tabBeniMobili->setTabEnabled(kAmmortamento, false);
    ui_->dbgElenco->setEnabled(false);
}

// Throws the typed card away without reading the good again. The card is left empty and its tab
// disabled, so the good must be opened again from the list.
void frmBeniMobili::annulla() {
    pulisciScheda();
    statoVista();
    QTabWidget& t = *ui_->tabBeniMobili;
    t.setTabEnabled(kRicerca, true);
    // The list becomes current before the card's tab is disabled, so Qt has no need to choose a
    // page itself.
    t.setCurrentIndex(kRicerca);
    t.setTabEnabled(kDettaglio, false);
    t.setTabEnabled(kAmmortamento, false);
    ui_->txtCodice->setEnabled(true);
    ui_->dbgElenco->setEnabled(true);
    inserimento_ = true;
}

void frmBeniMobili::salva() {
    // The check works on the texts as typed, before any conversion: once converted, an empty field
    // and a zero could no longer be told apart.
    const claBeneMobile::Scheda s{ui_->txtCodice->text(),           ui_->txtDenominazione->text(),
                                  ui_->cmbCategoria->currentText(), ui_->txtQuantita->text(),
                                  ui_->txtDataAcq->Text(),          ui_->txtImportoAcq->text(),
                                  ui_->txtDataCar->Text(),          ui_->txtDataSca->Text()};
    const QString messaggi = claBeneMobile::ControllaScheda(s, Globale::Run().AnnoCorrente);
    if (!messaggi.isEmpty()) {
        Seams::prompt().warning(u"Attenzione, la riga contiene errori:\r\n"_s + messaggi);
        return;
    }
    claBeneMobile b = scheda();
    QString motivo;
    // A duplicate code or a row modified elsewhere leaves through the returns below, with the card
    // still in edit, so nothing typed is lost.
    const claBeneMobile::EsitoSalva esito = b.Salva(inserimento_, nullptr, &motivo);
    if (esito == claBeneMobile::EsitoSalva::Duplicato) {
        Seams::prompt().error(u"Attenzione: Codice già inserito"_s);
        return;
    }
    if (esito == claBeneMobile::EsitoSalva::Modificato) {
        Seams::prompt().error(motivo);
        return;
    }
    // Taken back from the good after the save, so that a further save of this card compares with
    // the revision just written.
    revisioneBene_ = b.Revisione;
    CaricaElenco();
    inserimento_ = true;
    // The reload builds the list anew, so the good is made the active row again. It must happen
    // before CaricaAmmortamenti, which loads nothing unless the active row of the list is a good.
    posiziona(b.Categoria, b.Codice);
    annoBene_ = b.Anno;
    codiceBene_ = b.Codice;
    QTabWidget& t = *ui_->tabBeniMobili;
    // A good on loan has no depreciation page.
    if (b.FlComodato)
        t.setTabEnabled(kAmmortamento, false);
    else
        CaricaAmmortamenti();
    statoVista();
    t.setTabEnabled(kRicerca, true);
    ui_->dbgElenco->setEnabled(true);
    ui_->txtCodice->setEnabled(true);
}

// Makes the good the active row of the list, opening its category first. When the good is not
// among the rows, as when the search text leaves it out, the category becomes the active row.
void frmBeniMobili::posiziona(const QString& categoria, const QString& codice) {
    Grid& g = *ui_->dbgElenco;
    for (int i = 0; i < g.model().topRowCount(); ++i) {
        GridRow c = g.model().topRow(i);
        if (c.value(u"Codice"_s).toString() != categoria) continue;
        g.expand(c);
        for (const GridRow& b : c.children(1))
            if (b.value(u"Codice"_s).toString() == codice) return g.setActiveCell(b);
        return g.setActiveCell(c);
    }
}

void frmBeniMobili::elimina() {
    Grid& g = *ui_->dbgElenco;
    const GridRow r = g.activeRow();
    if (!r.isValid()) return;
    // Band 0 holds the categories, which this window does not delete.
    if (r.band() == 0) {
        Seams::prompt().warning(u"Impossibile eliminare le voci della Tabella Categorie"_s, u"ERRORE"_s);
        return;
    }
    g.setEnabled(true);
    // The cleanup of the card and the reload of the list follow from the grid's afterRowsDeleted
    // handler.
    g.deleteSelected();
}

void frmBeniMobili::stampa() {
    // Prints from the card and not from the table, so changes typed but not saved appear in the
    // print.
    LavoroStampa l = scheda().LavoroScheda();
    Stampe::EseguiStampa(l, Stampe::Destinazione::Anteprima, {}, window()->parentWidget());
}

void frmBeniMobili::dbgElenco_DoubleClickRow(GridRow& r) {
    Grid& g = *ui_->dbgElenco;
    // On a category the double click just opens or closes the branch.
    if (r.band() == 0) return g.expand(r, !g.isExpanded(r));
    // CaricaAmmortamenti looks at the active row and not at the row clicked, so the two are made
    // the same first.
    if (!(g.activeRow() == r)) g.setActiveCell(r);
    apriBene(r);
}

void frmBeniMobili::apriBene(const GridRow& r) {
    const std::optional<claBeneMobile> b =
        claBeneMobile::Carica(r.value(u"Anno"_s).toInt(), r.value(u"Codice"_s).toString());
    // A good deleted since the list was loaded is not found; the window then stays as it is.
    if (!b) return;
    QTabWidget& t = *ui_->tabBeniMobili;
    t.setTabEnabled(kDettaglio, true);
    t.setCurrentIndex(kDettaglio);
    pulisciScheda();
    riempiScheda(*b);
    // Needs the filled card, as it reads the quantities and the amount back from the widgets.
    CalcolaTotali();
    const auto abilita = [this](const QString& k, bool v) {
        if (QAction* a = Globale::Pulsante(ui_->Toolbar, k)) a->setEnabled(v);
    };
    abilita(u"Nuovo"_s, false);
    for (const QString& k : {u"Salva"_s, u"Annulla"_s, u"Modifica"_s, u"Elimina"_s}) abilita(k, true);
    ui_->fraScheda->setEnabled(false);
    // Set before CaricaAmmortamenti, whose queries are bound to this year and code.
    annoBene_ = b->Anno;
    codiceBene_ = b->Codice;
    revisioneBene_ = b->Revisione;
    if (b->FlComodato)
        t.setTabEnabled(kAmmortamento, false);
    else
        CaricaAmmortamenti();
}

// --- the depreciation page ---------------------------------------------------------------------

void frmBeniMobili::CaricaAmmortamenti() {
    try {
        Grid& g = *ui_->dbgAmmortamenti;
        // Emptied first, so that an early return does not leave the rows of the good shown before.
        g.setBands({});
        const GridRow attiva = ui_->dbgElenco->activeRow();
        if (!attiva.isValid() || attiva.band() != 1) return;
        GridBand b;
        b.key = u"BeniMobiliAmmortamenti"_s;
        b.select = u"SELECT * FROM BeniMobiliAmmortamenti WHERE Anno = ? AND Codice = ?"_s;
        b.binds = {annoBene_, codiceBene_};
        b.orderBy = u"AmmAnno"_s;
        b.table = u"BeniMobiliAmmortamenti"_s;
        b.keyColumns = {u"Anno"_s, u"Codice"_s, u"AmmAnno"_s};
        b.columns = colonneAmmortamenti();
        b.allowAdd = autorizzazione_.flInserisci;
        b.allowUpdate = autorizzazione_.FlModifica;
        b.allowDelete = autorizzazione_.FlElimina;
        // The last row is known before the rows are shown: it decides which are locked.
        ultimoAnno_ = 0;
        ultimoFondo_ = Amount();
        db::Query q = Globale::ConnessioneEnte().query(
            u"SELECT AmmAnno, AmmFondo, AmmDetrazione, AmmQuota, AmmQuotaAnt FROM BeniMobiliAmmortamenti "
            u"WHERE Anno = ? AND Codice = ? ORDER BY AmmAnno DESC"_s,
            {annoBene_, codiceBene_});
        // The newest year comes first, so one row is enough. The sum is the one of fondoFinale:
        // fund less detraction plus the two quotas.
        if (q.next()) {
            ultimoAnno_ = int(q.integer(0));
            ultimoFondo_ = q.amount(1) - q.amount(2) + q.amount(3) + q.amount(4);
        }
        q = db::Query();
        // The rows come after ultimoAnno_ is known, because initializeRow compares each of them
        // with it to set the locks.
        g.setBands({b});
        g.load(Globale::ConnessioneEnte());
        Globale::ImpostaGriglia(g, true);
        Globale::OrdinaColonne(g, 0);
        g.setCaption(u"Elenco Ammortamenti"_s);
        ui_->tabBeniMobili->setTabEnabled(kAmmortamento, true);

        const int n = g.model().topRowCount();
        if (n == 0) return;
        GridRow ultima = g.model().topRow(n - 1);
        const claBeneMobile bene = scheda();
        const int y = Globale::Run().AnnoCorrente;
        // Asked just when the last row has no detraction yet and the good was unloaded, with some
        // quantity, in the year that is both the last row's and the current one. Once a detraction
        // is stored, the question is not repeated at the next opening.
        if (importo(ultima, u"AmmDetrazione"_s).isZero() && bene.DataSca.isValid() && bene.Scarico > 0 &&
            bene.DataSca.year() == ultimoAnno_ && ultimoAnno_ == y &&
            Seams::prompt().message(
                u"Si vuole adeguare la detrazione del fondo ammortamento allo scarico del bene?"_s,
                Buttons::YesNo, Icon::Question) == Answer::Yes) {
            ultima.setValue(u"AmmDetrazione"_s,
                            valore(bene.DetrazioneScarico(importo(ultima, u"AmmFondo"_s))));
            // The detraction is part of the row handed to the computation, so quotas and total are
            // brought up to date before the row is checked and stored.
            RicalcolaQuote(ultima);
            g.setActiveCell(ultima);
            // Stored only once the row passes its checks.
            g.updateData();
        }
        // Reads the last row once more, since the detraction may have changed its final fund.
        ricordaUltima();
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

void frmBeniMobili::ricordaUltima() {
    Grid& g = *ui_->dbgAmmortamenti;
    const int n = g.model().topRowCount();
    if (n == 0) return;
    const GridRow u = g.model().topRow(n - 1);
    // A row not stored yet may still be cancelled, so it does not become the reference for the
    // locks.
    if (u.isNew()) return;
    const auto a = rigaDi(u);
    ultimoAnno_ = a.AmmAnno;
    ultimoFondo_ = fondoFinale(a);
}

void frmBeniMobili::dbgAmmortamenti_InitializeRow(GridRow& r) {
    const auto a = rigaDi(r);
    r.show(u"AmmTotale"_s, valore(fondoFinale(a)));
    // Only the last year stays open, because each row starts from the final fund of the one
    // before. With rows for years 1, 2 and 3, the first two are locked; a new row is never treated
    // as old.
    const bool vecchia = !r.isNew() && a.AmmAnno < ultimoAnno_;
    for (const QString& k :
         {u"AmmAnno"_s, u"AmmFondo"_s, u"AmmDetrazione"_s, u"AmmQuota"_s, u"AmmQuotaAnt"_s})
        r.setCellLocked(k, vecchia);
    for (const QString& k : aliquote()) r.setCellLocked(k, vecchia);
    // With two rows or more the last one's fund is carried, not typed.
    if (!vecchia && ui_->dbgAmmortamenti->model().topRowCount() > 1) r.setCellLocked(u"AmmFondo"_s, true);
}

void frmBeniMobili::dbgAmmortamenti_BeforeRowInsert(bool& annulla) {
    Grid& g = *ui_->dbgAmmortamenti;
    const int n = g.model().topRowCount();
    // The first row has nothing to inherit and nothing to be checked against.
    if (n == 0) return;
    const GridRow u = g.model().topRow(n - 1);
    const auto a = rigaDi(u);
    // Kept for AfterRowInsert, which runs once the new row is in the grid and takes year, fund and
    // rates from these members.
    ultimoAnno_ = a.AmmAnno;
    ultimaPercentuale_ = a.AmmPercento;
    ultimaPercentualeAnt_ = a.AmmPercentoAnt;
    ultimoFondo_ = fondoFinale(a);
    // The new row would belong to the year after the current one, so it is refused without a
    // message.
    if (ultimoAnno_ == Globale::Run().AnnoCorrente) {
        annulla = true;
        return;
    }
    // Fully depreciated means a fund that has reached the total value on the card: with a value of
    // 1000, a fund of 1000 asks and 999 does not. The user may go on, but the preset answer is no.
    if (ultimoFondo_ >= scheda().ValoreTotale() &&
        Seams::prompt().message(u"Il bene è completamente ammortizzato. Vuoi continuare?"_s, Buttons::YesNo,
                                Icon::Warning, {}, Answer::No) != Answer::Yes)
        annulla = true;
}

void frmBeniMobili::dbgAmmortamenti_AfterRowInsert(GridRow& r) {
    // RicalcolaQuote also stores the row's rates as the last ones used. If it ran at each value
    // set below, it would replace the inherited rates with those of a row still empty; the quotas
    // are computed once, at the end.
    sospendiRicalcolo_ = true;
    r.setValue(u"Anno"_s, annoBene_);
    r.setValue(u"Codice"_s, codiceBene_);
    r.setValue(u"AmmFondo"_s, valore(Amount()));
    r.setValue(u"AmmDetrazione"_s, valore(Amount()));
    // The new row is already counted, so more than one means there is a row before it. After a
    // year closed with a fund of 500 at 20 %, the new row gets the next year, 500 and 20 %. The
    // first row of a good has its year typed by the user.
    if (ui_->dbgAmmortamenti->model().topRowCount() > 1) {
        r.setValue(u"AmmAnno"_s, ultimoAnno_ + 1);
        r.setCellLocked(u"AmmAnno"_s, true);
        r.setCellLocked(u"AmmFondo"_s, true);
        if (ultimoFondo_ > Amount()) r.setValue(u"AmmFondo"_s, valore(ultimoFondo_));
        if (ultimaPercentuale_ > Amount()) r.setValue(u"AmmPercento"_s, valore(ultimaPercentuale_));
        if (ultimaPercentualeAnt_ > Amount()) r.setValue(u"AmmPercentoAnt"_s, valore(ultimaPercentualeAnt_));
    }
    sospendiRicalcolo_ = false;
    RicalcolaQuote(r);
}

void frmBeniMobili::dbgAmmortamenti_BeforeCellUpdate(GridCellUpdate& u) {
    for (const QString& k : aliquote())
        if (u.key.compare(k, Qt::CaseInsensitive) == 0 && !u.newValue.isNull() &&
            u.newValue.value<Amount>() > Amount::fromUnits(100)) {
            Seams::prompt().warning(u"Non è possibile inserire percentuali superiori al 100%!"_s);
            u.cancel = true;
        }
}

void frmBeniMobili::dbgAmmortamenti_AfterCellUpdate(GridRow& r, const QString& chiave) {
    // These cells make the quotas be computed again. A change to the detraction or to a quota
    // refreshes just the total, so a quota typed by hand is not overwritten at once.
    for (const QString& k : {u"AmmPercento"_s, u"AmmFondo"_s, u"AmmPercentoAnt"_s, u"AmmPercentoND"_s})
        if (chiave.compare(k, Qt::CaseInsensitive) == 0) return RicalcolaQuote(r);
    r.show(u"AmmTotale"_s, valore(fondoFinale(rigaDi(r))));
}

// The quotas of the row from the card, in the row only: it is stored when the
// row is committed and passes its checks.
void frmBeniMobili::RicalcolaQuote(GridRow& r) {
    if (sospendiRicalcolo_) return;
    auto a = rigaDi(r);
    ultimaPercentuale_ = a.AmmPercento;
    ultimaPercentualeAnt_ = a.AmmPercentoAnt;
    if (r.value(u"AmmPercentoAnt"_s).isNull()) r.setValue(u"AmmPercentoAnt"_s, valore(Amount()));
    // An empty result means no new quotas: those in the row stay, and the total is shown from
    // them.
    if (const auto c = scheda().RicalcolaQuote(a, Globale::Run().AnnoCorrente)) {
        a = *c;
        r.setValue(u"AmmQuota"_s, valore(a.AmmQuota));
        r.setValue(u"AmmQuotaAnt"_s, valore(a.AmmQuotaAnt));
    }
    if (!r.value(u"Anno"_s).isNull()) r.setValue(u"Codice"_s, codiceBene_);
    r.show(u"AmmTotale"_s, valore(fondoFinale(a)));
}

void frmBeniMobili::dbgAmmortamenti_BeforeRowUpdate(GridRow& r, bool& annulla) {
    if (r.value(u"Anno"_s).isNull()) {
        r.setValue(u"Anno"_s, annoBene_);
        r.setValue(u"Codice"_s, codiceBene_);
    }
    // The row is checked against the card's current total value. The message is held until the
    // empty cells are filled, so a refused row also keeps the zeros put in below.
    const QString m =
        claBeneMobile::ControllaRiga(rigaDi(r), scheda().ValoreTotale(), Globale::Run().AnnoCorrente);
    for (const QString& k : {u"AmmFondo"_s, u"AmmDetrazione"_s, u"AmmPercentoAnt"_s, u"AmmQuota"_s,
                             u"AmmQuotaAnt"_s, u"AmmPercentoND"_s})
        if (r.value(k).isNull()) r.setValue(k, valore(Amount()));
    // Without an ordinary rate the anticipated one is set to zero too, even if it had been typed.
    if (r.value(u"AmmPercento"_s).isNull()) {
        r.setValue(u"AmmPercento"_s, valore(Amount()));
        r.setValue(u"AmmPercentoAnt"_s, valore(Amount()));
    }
    if (!m.isEmpty()) {
        Seams::prompt().warning(u"Attenzione, la riga contiene errori:\r\n"_s + m);
        // The refused row stays in the grid with its changes, to be corrected.
        annulla = true;
    }
}

void frmBeniMobili::dbgAmmortamenti_AfterRowUpdate(GridRow& r) {
    // Called after a row is stored and again after rows are deleted, each time for the whole good
    // by its year and code.
    claBeniMobili().ControllaAmmortamenti(r.value(u"Anno"_s).toInt(), r.value(u"Codice"_s).toString());
    const auto a = rigaDi(r);
    // Equality counts as well: changing the last row keeps its year but may change its final fund,
    // which the next row inherits.
    if (a.AmmAnno >= ultimoAnno_) {
        ultimoAnno_ = a.AmmAnno;
        ultimoFondo_ = fondoFinale(a);
    }
    r.show(u"AmmTotale"_s, valore(fondoFinale(a)));
}

// A stored row is read again before a cell of it enters edit: the edit starts
// from what is stored now, not from what was read when the page was loaded. A row
// with pending changes keeps them.
void frmBeniMobili::dbgAmmortamenti_BeforeEnterEdit(GridRow& r) {
    try {
        if (r.isValid() && !r.isNew() && !r.hasChanges()) ui_->dbgAmmortamenti->model().buffer().rereadRow(r);
    } catch (const std::exception& e) {
        // The edit is not cancelled when the reading fails; it goes on from the values already in
        // the grid.
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

void frmBeniMobili::dbgAmmortamenti_AfterRowsDeleted() {
    claBeniMobili().ControllaAmmortamenti(annoBene_, codiceBene_);
    // With the last row gone, the one before it becomes the last and must be unlocked, so the
    // locks and the carried fund are worked out again by a full load.
    CaricaAmmortamenti();
}

// Must run before the menu looks these names up. The window is created anew at each request, while
// the command starts the depreciation run directly, without opening a window.
void RegistraFinestraBeniMobili() {
    RegistroFinestre::registraFinestra(u"frmBeniMobili"_s,
                                       [] { return static_cast<QWidget*>(new frmBeniMobili); });
    RegistroFinestre::registraComando(u"mnuCalcAmmortamenti"_s,
                                      [](const VoceMenu&) { claBeniMobili().CalcolaAmmortamenti(); });
}
