/*
 * Connects the elaboration window to the engines that bring in data from another entity or from
 * the sibling database, for modes 3, 19, 21 and 23. A page is built the first time DellaFinestra
 * is called and found again afterwards, so its engine keeps its state between one button press and
 * the next. The pages copy the widgets' values into the engine, run it under a wait cursor and
 * show what it leaves behind. In mode 21 the grid rows and the engine rows are two copies of the
 * same data, tied by the hidden "Indice" column. RegistraModiEnte ties the pages to the mode
 * numbers, and mode 3 joins the parties page to the residue page.
 */
#include "elaborations_window/widgets/PagineEnte.h"

#include "charts/claPdcEP.h"
#include "common/grid/GridBand.h"
#include "common/run/Errors.h"
#include "common/run/Ricerche.h"
#include "common/run/Seams.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "common/widgets/ValueLists.h"
#include "elaborations/AiutiElaborazioni.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/ModiElabora.h"
#include "elaborations_window/widgets/PaginaResidui.h"
#include "lookups/ucoEnti.h"
#include "parties/ucoCatCF.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Finds a child of the window by type and object name and throws instead of returning null, so
// callers use the result without a test. A control renamed in the form, or changed to another
// type, shows up here with its name in the message.
template <typename T>
T* trovaControllo(frmElabora& f, const QString& nome) {
    T* c = f.findChild<T*>(nome);
    if (!c) throw InfrastructureError(u"Controllo mancante: "_s + nome);
    return c;
}

Grid* dbgBilancio(frmElabora& f) {
    return trovaControllo<Grid>(f, u"dbgBilancio"_s);
}

QCheckBox* trovaCasella(frmElabora& f, const QString& nome) {
    return trovaControllo<QCheckBox>(f, nome);
}

// Key of the hidden column that holds a row's position in motore_.Righe. The handlers go from a
// grid row to its engine row through this value and not through the place of the row on screen.
const QString kColonnaIndiceBilancio = u"Indice"_s;

// The order of this list matters: mostraRighe takes the keys from it and supplies the values by
// position, so a column added or moved here needs the same change in the row it builds. "Indice"
// comes last, after the account key and FlagCF, which are hidden but read by the handlers.
QVector<GridColumn> colonneBilancio() {
    return {
        GridColumn(u"OldPdcEP"_s, u"Piano dei Conti Originale"_s, 35).readOnly().position(0),
        GridColumn(u"DesPdcEP"_s, u"Piano dei Conti Economico/Patrimoniale"_s, 35)
            .button()
            .typing(false)
            .position(1),
        GridColumn(u"Segno"_s, u"Segno"_s, 7).readOnly().alignment(Qt::AlignCenter).position(2),
        GridColumn(u"Apertura"_s, u"Importo"_s, 15).importo().valuta().readOnly().position(3),
        GridColumn(u"OldCliFor"_s, u"Anagrafica Originale"_s, 30).readOnly().position(4),
        GridColumn(u"CliFor"_s, u"Anagrafica"_s, 30).valueList(u"CliFor"_s).position(5),
        GridColumn(u"flVerifica"_s, u"Da Verificare"_s, 15).flag().position(6),
        GridColumn(u"Mastro"_s).intero().hide(),
        GridColumn(u"Conto"_s).intero().hide(),
        GridColumn(u"Partita"_s).intero().hide(),
        GridColumn(u"FlagCF"_s).hide(),
        GridColumn(kColonnaIndiceBilancio).intero().hide(),
    };
}

// Code 0 stands for "no party" and becomes a null value, which leaves the cell blank instead of
// showing 0. Reading the cell back with toInt() gives 0 again, so the round trip loses nothing.
QVariant codiceOVuoto(int codice) {
    return codice ? QVariant(codice) : QVariant();
}

}  // namespace

// The picker is created once inside fraEnte and then found by name, so the page that builds it and
// the later Calcola or Elabora read the same choice. If the frame has a box layout, label and
// picker go in front of what it already holds.
ucoEnti* EntiDellaFinestra(frmElabora& f) {
    auto* fra = trovaControllo<QGroupBox>(f, u"fraEnte"_s);
    if (auto* u = fra->findChild<ucoEnti*>(u"ucoEnti"_s)) return u;
    auto* u = new ucoEnti(fra);
    u->setObjectName(u"ucoEnti"_s);
    auto* l = new QLabel(u"Ente o Azienda"_s, fra);
    l->setBuddy(u);
    if (auto* box = qobject_cast<QBoxLayout*>(fra->layout())) {
        box->insertWidget(0, l);
        box->insertWidget(1, u, 1);
    }
    try {
        u->Apri();
    } catch (const std::exception& e) {
        // No catalogue to choose from: the run says that no entity is chosen.
        Errori::Registra(e, u"frmElabora.ucoEnti"_s);
    }
    return u;
}

// --- mode 21 ---------------------------------------------------------------------------

PaginaAperturaEnte::PaginaAperturaEnte(frmElabora& f) : QObject(&f), f_(f) {
    // DellaFinestra searches for this name; without it each call would build another page. The
    // window is the parent, so page, engine and rows end with it.
    setObjectName(u"PaginaAperturaEnte"_s);
    GridEvents& e = righe_.events();
    // Every initialisation of a row runs the engine's row rules on it, so that a
    // party chosen or a flag unticked is checked again at once.
    e.initializeRow = [this](GridRow& r, bool) {
        // A row whose index has no engine row behind it is left as it is, so the access to Righe
        // below stays in range.
        const int i = r.value(kColonnaIndiceBilancio).toInt();
        if (i < 0 || i >= int(motore_.Righe.size())) return;
        RigaApertura& x = motore_.Righe[size_t(i)];
        // The order is grid to engine, rules, engine to grid. Writing the engine's values back
        // first would overwrite what the user has just entered. An empty party cell reads as 0
        // here and goes back as empty.
        x.CliFor = r.value(u"CliFor"_s).toInt();
        x.flVerifica = r.value(u"flVerifica"_s).toBool();
        motore_.InizializzaRiga(x);
        r.setValue(u"CliFor"_s, codiceOVuoto(x.CliFor));
        r.setValue(u"flVerifica"_s, x.flVerifica);
        r.setValue(u"DesPdcEP"_s, x.DesPdcEP);
        r.setValue(u"FlagCF"_s, x.FlagCF);
        aspettoRiga(r);
    };
    // The party cell of a row whose other entity named no party stays closed.
    e.beforeEnterEdit = [this](GridRow& r, const QString& k, bool& cancel) {
        // Other columns are not held back here; their editing depends on the column settings and
        // on aspettoRiga.
        if (k != u"CliFor"_s) return;
        const int i = r.value(kColonnaIndiceBilancio).toInt();
        if (i >= 0 && i < int(motore_.Righe.size()) && !motore_.Righe[size_t(i)].CliForModificabile())
            cancel = true;
    };
    e.clickCellButton = [this](GridRow& r, const QString& k) { ScegliContoApertura(r, k); };
}

PaginaAperturaEnte* PaginaAperturaEnte::DellaFinestra(frmElabora& f) {
    // The early return also keeps the connections below from being made twice, which would run
    // Salva and Annulla twice for one click.
    if (auto* p = f.findChild<PaginaAperturaEnte*>(u"PaginaAperturaEnte"_s)) return p;
    auto* p = new PaginaAperturaEnte(f);
    trovaControllo<QGroupBox>(f, u"fraEnte"_s)->setVisible(true);
    for (const QString& n : {u"chkImportaPdc"_s, u"chkImportaCliFor"_s, u"chkImportaBeni"_s})
        trovaCasella(f, n)->setVisible(false);
    Grid* g = dbgBilancio(f);
    g->setVisible(true);
    // The grid takes the page's room below the frames.
    if (QLayout* l = g->parentWidget()->layout())
        for (int i = 0; i < l->count(); ++i)
            if (QSpacerItem* s = l->itemAt(i)->spacerItem())
                s->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    (void)EntiDellaFinestra(f);
    // Salva and Annulla of the window's toolbar act on this page's rows.
    if (QAction* a = f.Pulsante(u"Salva"_s)) connect(a, &QAction::triggered, p, &PaginaAperturaEnte::Salva);
    if (QAction* a = f.Pulsante(u"Annulla"_s))
        connect(a, &QAction::triggered, p, &PaginaAperturaEnte::Annulla);
    return p;
}

// Prepares the buttons from the engine's check of the settings: Calcola follows its result, while
// Elabora stays off until a computation has succeeded. The result also goes back to the mode
// registry.
bool PaginaAperturaEnte::Imposta() {
    const bool ok = motore_.ControlloImpostazione();
    if (QAction* a = f_.Pulsante(u"Calcola"_s)) a->setEnabled(ok);
    if (QAction* a = f_.Pulsante(u"Elabora"_s)) a->setEnabled(false);
    return ok;
}

void PaginaAperturaEnte::Calcola() {
    ucoEnti* enti = EntiDellaFinestra(f_);
    // The text decides whether an entity is chosen: when it is empty the engine gets 0, whatever
    // code the picker still returns.
    motore_.EnteOrigine = enti->Text().isEmpty() ? 0 : enti->Codice().toInt();
    motore_.TestoEnte = enti->Text();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = motore_.CalcolaAperturaEnte();
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // Nothing to post: the rows read, if any, are not shown, and Elabora
        // stays off; the options close only when the entity has nothing to
        // open from (after a connection failure another may be chosen).
        motore_.Righe.clear();
        // Righe is empty at this point, so the grid is emptied as well and shows no rows of an
        // earlier computation.
        mostraRighe();
        if (QAction* a = f_.Pulsante(u"Elabora"_s)) a->setEnabled(false);
        if (motore_.OpzioniChiuse) f_.AbilitaOpzioni(false);
        return;
    }
    mostraRighe();
    // After a successful computation the two commands swap: Calcola goes off and Elabora on, and
    // Salva appears for the edits made in the grid.
    if (QAction* a = f_.Pulsante(u"Calcola"_s)) a->setEnabled(false);
    if (QAction* a = f_.Pulsante(u"Elabora"_s)) a->setEnabled(true);
    f_.MostraPulsante(u"Salva"_s, true);
    Grid* g = dbgBilancio(f_);
    // Starts on the account column of the first row; with no rows there is no cell to activate.
    if (g->model().buffer().topRowCount() > 0) g->setActiveCell(g->model().buffer().topRow(0), u"DesPdcEP"_s);
    g->setFocus();
}

// Posts the opening with the window's registration date. If the engine refuses, the window stays
// open with its rows; if it succeeds, the rows are shown again and the window closes.
void PaginaAperturaEnte::Elabora() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = motore_.ElaboraAperturaEnte(f_.DataReg());
    QApplication::restoreOverrideCursor();
    if (!ok) return;
    mostraRighe();
    f_.close();
}

void PaginaAperturaEnte::Salva() {
    // The page stays connected to the toolbar for the life of the window, so a click counts only
    // in mode 21 and after a computation. The open cell editor is committed before the engine
    // saves, otherwise the value still being typed would be left out.
    if (f_.elaborazione() != 21 || !motore_.Calcolato) return;
    (void)dbgBilancio(f_)->commitEditor();
    (void)motore_.Salva();
}

void PaginaAperturaEnte::Annulla() {
    if (f_.elaborazione() != 21 || !motore_.Calcolato) return;
    // The grid is filled again only if the engine reports success; otherwise the rows on screen
    // remain as they were.
    if (motore_.Annulla()) mostraRighe();
}

void PaginaAperturaEnte::ScegliContoApertura(GridRow& riga, const QString& colonna) {
    // The grid has one handler for its cell buttons, so a click in another column is ignored here.
    if (colonna != u"DesPdcEP"_s) return;
    Grid* g = dbgBilancio(f_);
    try {
        QVariantMap a{{u"HelpTipo"_s, u"PdcEP"_s}, {u"Tipo"_s, u"P"_s}};
        const QString testo = riga.value(colonna).toString().trimmed();
        // The cell text becomes the search text only while the row has no account, that is with
        // Partita 0. A row with Partita 0 and the text "Cassa" opens the search on "Cassa"; with
        // Partita 12 the same text is not passed on.
        if (riga.value(u"Partita"_s).toInt() == 0 && !testo.isEmpty()) a[u"Ricerca"_s] = testo;
        const auto scelta = Seams::pickers().pick(Conti::Ricerche, a);
        // A cancelled search, or a choice whose Partita is 0 and so is not a complete account,
        // leaves the row untouched. The same holds if the account cannot be read again from the
        // chart.
        if (scelta && scelta->value(u"Partita"_s).toInt() != 0) {
            claPdcEP conto;
            if (conto.Cerca(scelta->value(u"Mastro"_s).toInt(), scelta->value(u"Conto"_s).toInt(),
                            scelta->value(u"Partita"_s).toInt()) == claPdcEP::EsitoCerca::Trovato) {
                const int i = riga.value(kColonnaIndiceBilancio).toInt();
                RigaApertura& x = motore_.Righe.at(size_t(i));
                // The engine row changes first and the grid copies from it. Writing only the grid
                // would not last: the next initialisation of the row puts the engine's DesPdcEP
                // and FlagCF back into it.
                AperturaEnte::ImpostaConto(x, conto);
                riga.setValue(u"Mastro"_s, x.Mastro);
                riga.setValue(u"Conto"_s, x.Conto);
                riga.setValue(u"Partita"_s, x.Partita);
                riga.setValue(u"FlagCF"_s, x.FlagCF);
                riga.setValue(u"DesPdcEP"_s, x.DesPdcEP);
            }
        }
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"frmElabora.ScegliContoApertura"_s);
    }
    // Reached after a choice, a cancellation or a reported error alike, so the keyboard returns to
    // the grid once the search window is gone.
    g->setFocus();
}

void PaginaAperturaEnte::aspettoRiga(GridRow& r) {
    // Any sign other than "D" is shown as credit.
    const bool dare = r.value(u"Segno"_s).toString() == u"D"_s;
    r.setCellAppearance(u"Segno"_s, dare ? u"SegnoDare"_s : u"SegnoAvere"_s);
    r.setCellAppearance(u"Apertura"_s, dare ? u"Dare"_s : u"Avere"_s);
    // An account with an empty FlagCF takes no party, so its cell is closed even in a row that can
    // be edited. Example: FlagCF empty and flVerifica true leave the account and the flag open but
    // not the party.
    r.setCellDisabled(u"CliFor"_s, r.value(u"FlagCF"_s).toString().isEmpty());
    // Read after the engine's rules have run on the row, so the look follows the flag they left
    // and not the one the user clicked. A flag that is off removes the grey and locks the row.
    const bool verifica = r.value(u"flVerifica"_s).toBool();
    r.setAppearance(verifica ? u"DaVerificare"_s : QString());
    // Only the rows to check can be edited.
    r.setDisabled(!verifica);
}

// Copies the engine's rows into the grid. The first part runs at each call; bands, party list and
// appearances are set up only when the buffer cannot simply take the new rows.
void PaginaAperturaEnte::mostraRighe() {
    GridSource::Rows rows;
    rows.reserve(qsizetype(motore_.Righe.size()));
    for (size_t i = 0; i < motore_.Righe.size(); ++i) {
        const RigaApertura& r = motore_.Righe[i];
        // The values follow the order of colonneBilancio, and the loop counter becomes "Indice".
        // The rows are rebuilt from Righe each time, so the indexes match again after a new
        // computation or an undo.
        rows.push_back({r.OldPdcEP, r.DesPdcEP, r.Segno, QVariant::fromValue(r.Apertura), r.OldCliFor,
                        codiceOVuoto(r.CliFor), r.flVerifica, r.Mastro, r.Conto, r.Partita, r.FlagCF,
                        int(i)});
    }
    Grid* g = dbgBilancio(f_);
    // When the buffer accepts the rows, the columns, lists and appearances set earlier stay in
    // force and nothing more is needed.
    if (righe_.replaceRows(rows)) return;
    QStringList chiavi;
    for (const GridColumn& c : colonneBilancio()) chiavi << c.key;
    GridBand b = GridBand::inMemory(u"Bilancio di Apertura"_s, chiavi, rows);
    b.columns = colonneBilancio();
    b.keyColumns = {kColonnaIndiceBilancio};
    // Rows are neither added nor removed in the grid, because "Indice" must keep pointing to the
    // same element of Righe.
    b.allowAdd = b.allowDelete = false;
    // The edits stay in the grid and in the engine's rows until "Salva".
    b.document = true;
    righe_.setBands({b});
    righe_.load(nullptr);
    g->present(righe_);
    // Without the party list the grid still opens: the failure is only recorded, and the accounts
    // and amounts can be read.
    try {
        Globale::AggiungiValueListCliFor(g->model());
    } catch (const std::exception& e) {
        Errori::Registra(e, u"frmElabora.dbgBilancio"_s);
    }
    // One object serves both signs: bold and centring are shared and only the colour changes
    // between the two insertions, blue for debit and red for credit.
    GridAppearance segno;
    segno.bold = true;
    segno.alignment = Qt::AlignCenter;
    segno.fore = QColor(0, 0, 0xFF);
    g->model().appearances().insert(u"SegnoDare"_s, segno);
    segno.fore = QColor(0xFF, 0, 0);
    g->model().appearances().insert(u"SegnoAvere"_s, segno);
    GridAppearance grigio;
    // The grey comes from the palette's button colour, so it follows the desktop theme.
    grigio.back = QApplication::palette().color(QPalette::Button);
    g->model().appearances().insert(u"DaVerificare"_s, grigio);
    Globale::ImpostaGriglia(*g, true);
    g->setCaption(QString());
}

// --- mode 19 ---------------------------------------------------------------------------

PaginaImportaTabelle::PaginaImportaTabelle(frmElabora& f) : QObject(&f), f_(f) {
    setObjectName(u"PaginaImportaTabelle"_s);
}

PaginaImportaTabelle* PaginaImportaTabelle::DellaFinestra(frmElabora& f) {
    // The first call swaps the options frame for the entity frame. It also decides there, once for
    // the life of the page, whether the chart of accounts can be imported.
    if (auto* p = f.findChild<PaginaImportaTabelle*>(u"PaginaImportaTabelle"_s)) return p;
    auto* p = new PaginaImportaTabelle(f);
    trovaControllo<QGroupBox>(f, u"fraOpzioni"_s)->setVisible(false);
    trovaControllo<QGroupBox>(f, u"fraEnte"_s)->setVisible(true);
    (void)EntiDellaFinestra(f);
    trovaCasella(f, u"chkImportaPdc"_s)->setEnabled(ImportaTabelleEnte::PianoAbilitato());
    return p;
}

// Reads the three check boxes and the entity at each press, so a change between two runs counts.
// Mode 19 has no computation step: the import starts directly from here.
void PaginaImportaTabelle::Elabora() {
    ucoEnti* enti = EntiDellaFinestra(f_);
    motore_.PianoDeiConti = trovaCasella(f_, u"chkImportaPdc"_s)->isChecked();
    motore_.Anagrafiche = trovaCasella(f_, u"chkImportaCliFor"_s)->isChecked();
    motore_.BeniMobili = trovaCasella(f_, u"chkImportaBeni"_s)->isChecked();
    motore_.EnteOrigine = enti->Text().isEmpty() ? 0 : enti->Codice().toInt();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    (void)motore_.ImportaTabelle();
    QApplication::restoreOverrideCursor();
}

// --- page 1, modes 3 and 23 ----------------------------------------------------------

PaginaAnagraficheZBK::PaginaAnagraficheZBK(int modo, QWidget* parent) : QWidget(parent), modo_(modo) {
    setObjectName(u"fraAnagraficheZBK"_s);
    auto* v = new QVBoxLayout(this);
    ucoToolbarZBK = new QToolBar(this);
    ucoToolbarZBK->setObjectName(u"ucoToolbarZBK"_s);
    ucoToolbarZBK->setStyleSheet(u"QToolBar { border: none; }"_s);
    cmdCerca = ucoToolbarZBK->addAction(u"Cerca"_s);
    cmdCerca->setObjectName(u"Cerca"_s);
    cmdCerca->setToolTip(u"Cerca il database di Brenvik"_s);
    cmdImporta = ucoToolbarZBK->addAction(u"Importa"_s);
    cmdImporta->setObjectName(u"Importa"_s);
    cmdImporta->setToolTip(u"Attiva l'importazione delle anagrafiche da Brenvik"_s);
    // Off until ImpostaPercorso has been given a path that names an existing file.
    cmdImporta->setEnabled(false);
    connect(cmdCerca, &QAction::triggered, this, &PaginaAnagraficheZBK::Cerca);
    connect(cmdImporta, &QAction::triggered, this, &PaginaAnagraficheZBK::Importa);
    v->addWidget(ucoToolbarZBK);

    auto* g = new QGridLayout();
    auto* l = new QLabel(u"Percorso del database"_s, this);
    lblPath = new QLabel(this);
    lblPath->setObjectName(u"lblPath"_s);
    lblPath->setFrameShape(QFrame::StyledPanel);
    lblPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblPath->setMinimumWidth(300);
    l->setBuddy(lblPath);
    g->addWidget(l, 0, 0);
    g->addWidget(lblPath, 0, 1, 1, 2);
    chkImportaSoloCF = new QCheckBox(u"Importa solo le anagrafiche con Codice Fiscale inserito"_s, this);
    chkImportaSoloCF->setObjectName(u"chkImportaSoloCF"_s);
    chkAggiorna = new QCheckBox(u"Aggiorna le anagrafiche esistenti"_s, this);
    chkAggiorna->setObjectName(u"chkAggiorna"_s);
    g->addWidget(chkImportaSoloCF, 1, 0, 1, 2);
    g->addWidget(chkAggiorna, 2, 0, 1, 2);
    auto* lc = new QLabel(u"Categoria Anagrafica"_s, this);
    ucoCatCFIscritti = new ucoCatCF(this);
    ucoCatCFIscritti->setObjectName(u"ucoCatCFIscritti"_s);
    lc->setBuddy(ucoCatCFIscritti);
    g->addWidget(lc, 3, 0);
    g->addWidget(ucoCatCFIscritti, 3, 1);
    g->setColumnStretch(2, 1);
    v->addLayout(g);
    // A category list that cannot be opened is recorded and the rest of the page is still built.
    try {
        ucoCatCFIscritti->Apri();
    } catch (const std::exception& e) {
        Errori::Registra(e, u"frmElabora.ucoCatCFIscritti"_s);
    }
    txtLog = new QPlainTextEdit(this);
    txtLog->setObjectName(u"txtLog"_s);
    txtLog->setReadOnly(true);
    v->addWidget(txtLog, 1);

    // The engine calls this while it works. The import runs on the interface thread, so without
    // processEvents the log would not be repainted until the end; the scroll bar is moved so that
    // the latest line stays in view. The callback holds the page's pointer, and the engine is a
    // member of the page, so it does not outlive it.
    motore_.ServiEventi = [this] {
        txtLog->setPlainText(motore_.Log);
        txtLog->verticalScrollBar()->setValue(txtLog->verticalScrollBar()->maximum());
        QApplication::processEvents();
    };
}

PaginaAnagraficheZBK* PaginaAnagraficheZBK::DellaFinestra(frmElabora& f) {
    QWidget* tab = trovaControllo<QWidget>(f, u"tabAnagrafiche"_s);
    // Found by type, within the tab only. On the first call the tab's layout is emptied before the
    // page goes in; deleting the layout items frees their space but does not delete widgets they
    // may refer to.
    if (auto* p = tab->findChild<PaginaAnagraficheZBK*>()) return p;
    auto* p = new PaginaAnagraficheZBK(f.elaborazione(), tab);
    QLayout* l = tab->layout();
    while (l->count() > 0) delete l->takeAt(0);
    l->addWidget(p);
    return p;
}

void PaginaAnagraficheZBK::ImpostaPercorso(const QString& percorso) {
    lblPath->setText(percorso);
    // A folder does not count, and neither does an empty path. The label shows the path even when
    // the test fails, so the user sees which file was not found.
    const bool esiste = !percorso.isEmpty() && QFileInfo(percorso).isFile();
    cmdImporta->setEnabled(esiste);
    // In mode 23 only "Importa" depends on the path.
    if (modo_ != 3) return;
    // window() is the elaboration window only once the page sits inside it; before that there is
    // no tab or button to update.
    auto* f = qobject_cast<frmElabora*>(window());
    if (!f) return;
    trovaControllo<QWidget>(*f, u"tabResidui"_s)->setEnabled(esiste);
    if (QAction* a = f->Pulsante(u"Calcola"_s)) a->setEnabled(esiste);
}

void PaginaAnagraficheZBK::Cerca() {
    // The search starts from the folder of the current path. If the dialog is cancelled and that
    // path still passes the test, it is simply set again, which also refreshes the buttons.
    const QString attuale = lblPath->text();
    const auto scelto = Seams::files().openFile(u"Cerca il database di Brenvik"_s, QFileInfo(attuale).path(),
                                                u"Database di Brenvik (*.mdb)"_s);
    // Without a choice the previous name goes through the same test.
    const QString nome = scelto ? *scelto : attuale;
    if (PercorsoZBKValido(nome)) {
        ImpostaPercorso(nome);
    } else {
        Seams::prompt().warning(u"Il file indicato non è corretto!"_s);
        // A rejected name clears the path, which turns "Importa" off and in mode 3 closes the
        // residue tab and Calcola too.
        ImpostaPercorso(QString());
    }
    window()->activateWindow();
}

void PaginaAnagraficheZBK::Importa() {
    const QString percorso = lblPath->text();
    if (percorso.isEmpty()) {
        Seams::prompt().warning(u"Attenzione, percorso del database non specificato!"_s);
        return;
    }
    // The button was enabled when the path was set; the file may have been moved or deleted since,
    // so it is tested again right before the import.
    if (!QFileInfo(percorso).isFile()) {
        Seams::prompt().warning(u"Attenzione, non esiste nessun database nel percorso indicato!"_s);
        return;
    }
    motore_.Percorso = percorso;
    motore_.SoloCF = chkImportaSoloCF->isChecked();
    motore_.Aggiorna = chkAggiorna->isChecked();
    motore_.Categoria = ucoCatCFIscritti->Codice();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool fatto = motore_.ImportaAnagraficheZBK();
    QApplication::restoreOverrideCursor();
    // Shows the final log whether the import succeeded or not, including lines added after the
    // engine's last call to ServiEventi.
    txtLog->setPlainText(motore_.Log);
    // The residue grid offers the parties just imported.
    if (auto* f = qobject_cast<frmElabora*>(window()); fatto && f && modo_ == 3)
        if (PaginaResidui* p = PaginaResidui::DellaFinestra(*f)) p->AggiornaAnagrafiche();
}

// --- registration ----------------------------------------------------------------------

void RegistraModiEnte() {
    // The three functions are, in order, the preparation of the mode, Calcola and Elabora; an
    // empty one means that the mode lacks that step. In mode 21 the preparation returns the
    // outcome of the engine's check.
    RegistroModi::registra(21, {[](frmElabora& f) { return PaginaAperturaEnte::DellaFinestra(f)->Imposta(); },
                                [](frmElabora& f) { PaginaAperturaEnte::DellaFinestra(f)->Calcola(); },
                                [](frmElabora& f) { PaginaAperturaEnte::DellaFinestra(f)->Elabora(); }});
    RegistroModi::registra(19, {[](frmElabora& f) {
                                    (void)PaginaImportaTabelle::DellaFinestra(f);
                                    // There is nothing to compute first, so the preparation
                                    // reports true at once.
                                    return true;
                                },
                                {},
                                [](frmElabora& f) { PaginaImportaTabelle::DellaFinestra(f)->Elabora(); }});
    RegistroModi::registra(23,
                           {[](frmElabora& f) {
                                // Starts from the path that LeggiPercorsoZBK returns. Both later
                                // steps are empty because in mode 23 the import is started from
                                // the page's own toolbar.
                                PaginaAnagraficheZBK::DellaFinestra(f)->ImpostaPercorso(LeggiPercorsoZBK());
                                return true;
                            },
                            {},
                            {}});
    // Mode 3: the parties first; the residue page opens once the sibling
    // database is found, and computes from the database the parties page names.
    RegistroModi::registra(
        3, {[](frmElabora& f) {
                (void)PaginaResidui::DellaFinestra(f);
                // Closed first, then opened by ImpostaPercorso if the database exists; reversing
                // the two calls would leave the tab closed even with a good path.
                trovaControllo<QWidget>(f, u"tabResidui"_s)->setEnabled(false);
                PaginaAnagraficheZBK::DellaFinestra(f)->ImpostaPercorso(LeggiPercorsoZBK());
                return true;
            },
            [](frmElabora& f) {
                PaginaResidui* p = PaginaResidui::DellaFinestra(f);
                // The path is read from the label at each computation, so a database chosen with
                // "Cerca" in the meantime is the one used.
                p->Motore().PercorsoZBK = PaginaAnagraficheZBK::DellaFinestra(f)->lblPath->text();
                p->Calcola(f);
            },
            [](frmElabora& f) { PaginaResidui::DellaFinestra(f)->Elabora(f); }});
}
