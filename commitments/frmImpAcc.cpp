/*
 * Drives one window for two kinds of record, Impegni and Accertamenti: the Lato given to the
 * constructor picks the editor, the table, the amount columns and the wording. Tab 0 filters and
 * lists the records, tab 1 hosts the editor, tab 2 belongs to the modification mode, and tab 3
 * shows the cost or revenue rows of a residual. A search turns the filters into a WHERE clause
 * with bound values and loads the grid; activating a row passes its NumReg to the editor. Toolbar
 * commands go to the editor, and the list is read again after a save or a deletion. The flags
 * armata_, caricato_ and soppressione_ decide whether a search runs, whether it returns rows and
 * whether row activation reaches the editor.
 */
#include "commitments/frmImpAcc.h"

#include "body/ErroreComune.h"
#include "body/claEsercizio.h"
#include "budget/frmPrevImpAcc.h"
#include "charts/claPdcEP.h"
#include "commitments/claAccertamento.h"
#include "commitments/claImpegno.h"
#include "commitments/ucoAccertamenti.h"
#include "commitments/ucoImpegni.h"
#include "common/grid/ValoriDocumento.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "shell/claAbilitazioni.h"
#include "ui_frmImpAcc.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using valori_documento::intero;

}  // namespace

frmImpAcc::frmImpAcc(Lato lato, bool modificaPN, QWidget* parent)
    : QWidget(parent),
      lato_(LatoEditore::Di(lato)),
      ui_(std::make_unique<Ui::frmImpAcc>()),
      modificaPN_(modificaPN) {
    // The pages and boxes exist only after this call, so the editor's creation, the filters and
    // the connections below must follow it.
    ui_->setupUi(this);
    const bool impegni = lato == Lato::Impegni;
    setObjectName(impegni ? u"frmImpegni"_s : u"frmAccertamenti"_s);
    ui_->tabImpAcc->setObjectName(impegni ? u"tabImpegni"_s : u"tabAccertamenti"_s);
    if (impegni)
        editor_ = new ucoImpegni(ui_->tabDettaglio);
    else
        editor_ = new ucoAccertamenti(ui_->tabDettaglio);
    ui_->layoutDettaglio->addWidget(editor_);
    // Digits only, at most 9, in the two number boxes.
    for (QLineEdit* e : {ui_->txtNumReg, ui_->txtNumRes})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}"_s), e));
    // These boxes go through eventFilter so that Enter starts the search. The ucoCliFor box is
    // listed for its focus event instead; the filter leaves its Enter key alone.
    for (QWidget* w :
         {static_cast<QWidget*>(ui_->txtNumReg), static_cast<QWidget*>(ui_->txtNumRes),
          static_cast<QWidget*>(ui_->txtDataDal->casella()), static_cast<QWidget*>(ui_->txtDataAl->casella()),
          static_cast<QWidget*>(ui_->ucoCliFor->casella())})
        w->installEventFilter(this);

    // Connected before Form_Load, so a tab change made while loading can reach tabImpAcc_Click
    // when the toolbar has no buttons yet; that method therefore checks for a null action.
    connect(ui_->tabImpAcc, &QTabWidget::currentChanged, this, &frmImpAcc::tabImpAcc_Click);
    connect(ui_->ucoToolbarMod, &ucoToolbar::ButtonClick, this, &frmImpAcc::ucoToolbarMod_ButtonClick);
    connect(ui_->ucoPdcF, &CampoRicerca::AfterClick, this, &frmImpAcc::ucoPdcF_AfterClick);
    Form_Load();
}

// Defined here, where ui_frmImpAcc.h makes Ui::frmImpAcc complete, because unique_ptr needs the
// whole type to delete it.
frmImpAcc::~frmImpAcc() = default;

Grid* frmImpAcc::dbgRicerca() const {
    return ui_->dbgRicerca;
}
Grid* frmImpAcc::dbgIACR() const {
    return ui_->dbgIACR;
}
QAction* frmImpAcc::pulsante(const QString& chiave) const {
    return Globale::Pulsante(ui_->Toolbar, chiave);
}

// The singular is more than a caption: it is also the text of the first item in the Nuovo menu,
// which Toolbar_ButtonMenuClick compares with this value. Changing the word in one place alone
// would break that match.
QString frmImpAcc::parola() const {
    return lato_.commitments ? u"Impegno"_s : u"Accertamento"_s;
}
// The same string serves as table name in the SQL and as plural caption on screen, so it can't be
// reworded for display without breaking the queries.
QString frmImpAcc::plurale() const {
    return lato_.dati.testa;
}

void frmImpAcc::ModificaPN(bool v) {
    // The mode is chosen before the window loads; a loaded window keeps its own.
    if (!caricato_) modificaPN_ = v;
}

// ---------------------------------------------------------------------------------
// Load

void frmImpAcc::Form_Load() {
    const bool impegni = lato_.commitments;
    ui_->tabImpAcc->setCurrentIndex(1);
    ui_->tabImpAcc->setTabVisible(3, false);
    ui_->tabImpAcc->setTabText(3, impegni ? u"Costi"_s : u"Proventi"_s);
    ui_->chkChiusi->setText(plurale() + u" chiusi"_s);
    const UtenteCorrenteInfo& u = Globale::Run().UtenteCorrente;
    aut_ = claAutorizzazione::Crea();
    // The rights must be in aut_ before ImpostaFinestra runs, since each toolbar button is created
    // with them.
    aut_.Autorizzazione(u.Nome, lato_.procedura, u.Gruppo);
    ImpostaFinestra();
    ImpostaGrigliaRicerca();
    ImpostaGrigliaCosti();
    // The state picker is opened before the search below because Condizioni reads its text and
    // code.
    ui_->ucoStatoIA->Apri(impegni ? 0 : 1);
    Globale::ImpostaAspettoForm(this);

    // With caricato_ false and armata_ true the search runs but carries the condition 1<>1, so the
    // grid is loaded with no rows. Disarming it afterwards keeps later refreshes idle until the
    // user asks for a search through Arma.
    caricato_ = false;
    armata_ = true;
    EseguiRicerca();
    armata_ = false;
    caricato_ = true;
    // Tells Form_Activate to bring the filters to the front the first time the window is
    // activated, although loading leaves tab 1 current.
    primaAttivazione_ = true;

    setWindowTitle(modificaPN_ ? plurale() + u" (Modifica)"_s : plurale());
    setProperty("HelpContextID", modificaPN_ ? (impegni ? 8736 : 8737) : (impegni ? 66 : 67));
    editor_->Apri();
    editor_->frmImpEnabled(false);
    editor_->FlModPN = modificaPN_;
}

void frmImpAcc::ImpostaFinestra() {
    const bool impegni = lato_.commitments;
    const QString p = parola();
    QToolBar* tb = ui_->Toolbar;
    tb->setIconSize(QSize(16, 16));
    // The key is also the button's caption and the argument passed to Toolbar_ButtonClick, so each
    // key used here has to match a branch there. It is captured by value because the lambda
    // outlives this call.
    auto aggiungi = [&](const QString& chiave, const QString& immagine, const QString& tooltip, int tipo) {
        QAction* a = Globale::AggiungiPulsante(tb, chiave, chiave, immagine, tooltip, aut_, tipo);
        connect(a, &QAction::triggered, this, [this, chiave] { Toolbar_ButtonClick(chiave); });
        return a;
    };
    auto nuovo = [&] {
        QAction* a = aggiungi(u"Nuovo"_s, u"Nuovo"_s, u"Inserisci un nuovo "_s + p, 1);
        menuNuovo_ = new QMenu(this);
        for (const QString& voce : {p, u"Dettaglio"_s}) {
            QAction* m = menuNuovo_->addAction(voce);
            m->setObjectName(voce);
            connect(m, &QAction::triggered, this, [this, voce] { Toolbar_ButtonMenuClick(voce); });
        }
        a->setMenu(menuNuovo_);
        // MenuButtonPopup keeps the two actions apart: a click on the button triggers Nuovo
        // itself, while the arrow opens the menu.
        if (auto* b = qobject_cast<QToolButton*>(tb->widgetForAction(a)))
            b->setPopupMode(QToolButton::MenuButtonPopup);
        // Nuovo and Modifica exclude each other: the modification mode hides the first, the normal
        // mode hides the second. Both actions still exist, so pulsante can find them in either
        // mode.
        if (modificaPN_) a->setVisible(false);
    };
    auto modifica = [&] {
        QAction* a = aggiungi(u"Modifica"_s, u"Modifica"_s,
                              u"Modifica l'"_s + p + u" e le registrazioni collegate"_s, 2);
        if (!modificaPN_) a->setVisible(false);
    };
    aggiungi(u"Trova"_s, u"Trova"_s, u"Visualizza un elenco di "_s + plurale(), 0);
    // Only the order of the two buttons depends on the kind of record: Modifica comes first for
    // commitments, Nuovo for assessments.
    if (impegni) {
        modifica();
        nuovo();
    } else {
        nuovo();
        modifica();
    }
    aggiungi(u"Elimina"_s, u"Elimina"_s, u"Elimina l'"_s + p + u" Selezionato"_s, 3);
    aggiungi(u"Salva"_s, u"Salva"_s, u"Salva le modifiche apportate"_s, 2);
    aggiungi(u"Annulla"_s, u"Annulla"_s, u"Annulla le modifiche apportate"_s, 2);
    QAction* stampa = Globale::AggiungiPulsante(tb, u"Stampa"_s, u"Stampa"_s, u"Anteprima"_s,
                                                u"Stampa in anteprima l'"_s + p, aut_, 4);
    connect(stampa, &QAction::triggered, this, [this] { Toolbar_ButtonClick(u"Stampa"_s); });
    QAction* pdf = aggiungi(u"PDF"_s, u"PDF"_s, u"Genera PDF riepilogativo"_s, 4);
    // The PDF button is shown only when the GeneraPDF setting contains the plural of this window's
    // kind, so the two windows can be enabled separately.
    if (!Globale::Abilitazioni().GeneraPDF().contains(plurale())) pdf->setVisible(false);
    aggiungi(u"Excel"_s, u"Excel"_s, u"Esporta in Excel"_s, 0);
    if (!impegni) {
        QAction* a = Globale::AggiungiPulsante(tb, u"Esporta"_s, u"Esporta"_s, u"ExcelCSV"_s,
                                               u"Esportazione Quote Albo"_s, aut_, 0);
        connect(a, &QAction::triggered, this, [this] { Toolbar_ButtonClick(u"Esporta"_s); });
        if (Globale::Abilitazioni().ImportaMavCBI().isEmpty()) a->setVisible(false);
    }

    // In modification mode tab 2 is visible but starts disabled, with its own Salva and Annulla
    // toolbar; in normal mode it is hidden and its pickers are not opened.
    if (modificaPN_) {
        ui_->tabImpAcc->setTabEnabled(2, false);
        ui_->ucoToolbarMod->Border(false);
        ui_->ucoToolbarMod->ButtonCustomAdd(u"Salva"_s, {}, u"Salva le modifiche apportate"_s);
        ui_->ucoToolbarMod->ButtonCustomAdd(u"Annulla"_s, {}, u"Annulla l'operazione di modifica"_s);
        // Nothing to save until a document is opened for modification.
        ui_->ucoToolbarMod->ButtonDisable(u"Salva"_s);
        ui_->ucoCdR->Apri();
        ui_->ucoUPB->Apri();
    } else {
        ui_->tabImpAcc->setTabVisible(2, false);
    }
}

void frmImpAcc::ImpostaGrigliaRicerca() {
    const bool impegni = lato_.commitments;
    const bool admin = Globale::Run().UtenteCorrente.FlAdmin;
    const DescrizioneLato& d = lato_.dati;
    Grid* g = ui_->dbgRicerca;
    // Each record takes two grid lines; at(line, position) places a column, so at(2, 0) is the
    // first cell of the second line. The insertion and modification stamps are hidden from users
    // who are not administrators.
    GridBand b;
    b.key = d.testa;
    // The impossible condition describes the table without reading rows; EseguiRicerca later
    // replaces this select and keeps the rest of the band.
    b.select = u"SELECT * FROM "_s + d.testa + u" WHERE 1<>1"_s;
    b.allowAdd = b.allowDelete = b.allowUpdate = false;
    b.lines = 2;
    b.groupCaption = plurale();
    b.columns = {
        GridColumn(u"NumReg"_s, parola(), 15).alignment(Qt::AlignLeft | Qt::AlignVCenter).at(1, 0),
        GridColumn(u"DataReg"_s, u"Data Reg."_s, 15).data().alignment(Qt::AlignCenter).at(1, 1),
        GridColumn(u"FlResiduo"_s, u"Residuo"_s, 8).flag().at(1, 2),
        GridColumn(u"FlChiuso"_s, u"Chiuso"_s, 7).flag().at(1, 3),
        GridColumn(u"NumRegRes"_s, u"Nr. Reg. Res."_s, 15).alignment(Qt::AlignCenter).at(1, 4),
        GridColumn(u"CliFor"_s, u"Anagrafica"_s, 35).valueList(u"CliFor"_s).at(1, 5),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 50).at(1, 6),
        GridColumn(u"InsData"_s, u"Data Inserimento"_s, 16)
            .dataOra()
            .alignment(Qt::AlignCenter)
            .hide(!admin)
            .at(1, 7),
        GridColumn(u"InsUtente"_s, u"Utente Inserimento"_s, 20)
            .alignment(Qt::AlignCenter)
            .hide(!admin)
            .at(1, 8),
        GridColumn(u"InsComputer"_s, u"Computer Inserimento"_s, 20)
            .alignment(Qt::AlignCenter)
            .hide(!admin)
            .at(1, 9),
    };
    const QString stile = impegni ? u"Avere"_s : u"Dare"_s;
    // Positions in d.importi, with 1 left out. dbgRicerca_InitializeRow writes its totals through
    // the same four positions, so both lists must change together or amounts would go to columns
    // that the grid doesn't have.
    const int totali[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i)
        b.columns << GridColumn(d.importi[totali[i]], d.importi[totali[i]], 15)
                         .importo()
                         .appearance(stile)
                         .at(2, i);
    // Delibera and Note swap places between the two kinds: 4 and 6 for commitments, 6 and 4 for
    // assessments, with Stato at 5 in both.
    b.columns << GridColumn(u"Delibera"_s, u"Delibera"_s, 35).at(2, impegni ? 4 : 6)
              << GridColumn(u"Stato"_s, u"Stato"_s, 15).valueList(u"Stato"_s).at(2, 5)
              << GridColumn(u"Note"_s, u"Note"_s, 35).at(2, impegni ? 6 : 4)
              << GridColumn(u"ModData"_s, u"Data Modifica"_s, 16)
                     .dataOra()
                     .alignment(Qt::AlignCenter)
                     .hide(!admin)
                     .at(2, 7)
              << GridColumn(u"ModUtente"_s, u"Utente Modifica"_s, 20)
                     .alignment(Qt::AlignCenter)
                     .hide(!admin)
                     .at(2, 8)
              << GridColumn(u"ModComputer"_s, u"Computer Modifica"_s, 20)
                     .alignment(Qt::AlignCenter)
                     .hide(!admin)
                     .at(2, 9);
    for (GridColumn& c : b.columns) c.locked = true;
    g->setBands({b});
    Globale::CaricaValueListCliFor(g->model().valueList(u"CliFor"_s));
    GridValueList& stato = g->model().valueList(u"Stato"_s);
    // A record without a state is stored as null and shown as Prenotato; Condizioni searches for
    // it with IS NULL for the same reason. The codes V and X are offered for commitments only.
    stato.add(QVariant(), u"Prenotato"_s);
    stato.add(u"P"_s, u"Perfezionato"_s);
    if (impegni) {
        stato.add(u"V"_s, u"Vincolato"_s);
        stato.add(u"X"_s, u"Provvisorio"_s);
    }
    Globale::ImpostaGriglia(*g, false);
    g->setCaption({});
    g->events().initializeRow = [this](GridRow& r, bool) { dbgRicerca_InitializeRow(r); };
    g->events().activeRowChanged = [this](GridRow& r) { dbgRicerca_AfterRowActivate(r); };
    g->events().doubleClickRow = [this](GridRow&) { dbgRicerca_DblClick(); };
}

void frmImpAcc::ImpostaGrigliaCosti() {
    const claEsercizio& es = Globale::Esercizio();
    Grid* g = ui_->dbgIACR;
    // Read-only list of cost or revenue rows. The account and centre descriptions are filled in
    // row by row by dbgIACR_InitializeRow, and the CdC, CdR and UPB columns are hidden when the
    // current fiscal year does not manage them.
    GridBand b;
    b.key = u"ImpAccCostiRicavi"_s;
    b.select = u"SELECT * FROM ImpAccCostiRicavi WHERE 1<>1"_s;
    b.allowAdd = b.allowDelete = b.allowUpdate = false;
    b.columns = {
        GridColumn(u"Anno"_s, u"Anno"_s, 6).position(0),
        GridColumn(u"NumRegPN"_s, u"N.Reg."_s, 8).position(1),
        GridColumn(u"Importo"_s, u"Importo"_s, 15).importo().appearance(u"Avere"_s).position(2),
        GridColumn(u"DesPdcEPD"_s, u"Conto DARE"_s, 28).position(3),
        GridColumn(u"DesPdcEPA"_s, u"Conto AVERE"_s, 30).position(4),
        GridColumn(u"DesCdC"_s, u"Centro di Costo"_s, 25).hide(!es.GestCdC).position(5),
        GridColumn(u"DesPdcF"_s, u"Piano dei Conti Finanziario"_s, 40).position(6),
        GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, 30)
            .valueList(u"TabCdR"_s)
            .hide(!es.GestCdR)
            .position(7),
        GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, 25)
            .valueList(u"TabUPB"_s)
            .hide(!es.GestUPB)
            .position(8),
    };
    for (GridColumn& c : b.columns) c.locked = true;
    g->setBands({b});
    Globale::CaricaValueList(g->model().valueList(u"TabCdR"_s), u"TabCdR"_s);
    Globale::CaricaValueList(g->model().valueList(u"TabUPB"_s), u"TabUPB"_s);
    Globale::ImpostaGriglia(*g, false);
    g->events().initializeRow = [this](GridRow& r, bool) { dbgIACR_InitializeRow(r); };
}

// ---------------------------------------------------------------------------------
// Search and list

void frmImpAcc::Condizioni(QString& sql, QVariantList& valori, bool senzaStato) const {
    // Appends one " AND ..." per filter in use, so the caller must pass an sql that already has
    // its WHERE. Placeholders are matched by position: each ? added must be followed by its value
    // before the next one. For example, a start date and number 12 give "DataReg >= ? AND NumReg =
    // ?", each column prefixed by the table, with the values date, 12.
    const QString t = lato_.dati.testa + u"."_s;
    const QVariant dal = ui_->txtDataDal->Value();
    if (dal.toDate().isValid()) {
        sql += u" AND "_s + t + u"DataReg >= ?"_s;
        valori << dal.toDate();
    }
    const QVariant al = ui_->txtDataAl->Value();
    if (al.toDate().isValid()) {
        sql += u" AND "_s + t + u"DataReg <= ?"_s;
        valori << al.toDate();
    }
    // Empty text converts to 0, so an empty box and a typed 0 both mean no filter. The same holds
    // for the residual number below.
    if (const qint64 n = ui_->txtNumReg->text().toLongLong(); n > 0) {
        sql += u" AND "_s + t + u"NumReg = ?"_s;
        valori << n;
    }
    if (const qint64 n = ui_->txtNumRes->text().toLongLong(); n > 0) {
        sql += u" AND "_s + t + u"NumRegRes = ?"_s;
        valori << n;
    }
    if (ui_->ucoCliFor->Codice != 0) {
        sql += u" AND "_s + t + u"CliFor = ?"_s;
        valori << ui_->ucoCliFor->Codice;
    }
    // Closed records are left out unless the box is ticked; ticking it adds them to the open ones
    // and does not restrict the list to closed ones.
    if (!ui_->chkChiusi->isChecked()) sql += u" AND "_s + t + u"FlChiuso = 0"_s;
    if (const QString testo = ui_->txtRicDescrizione->text(); !testo.isEmpty()) {
        // Without regard to case on both kinds, as people type a description.
        sql += u" AND "_s + Globale::Run().cnAzienda->dialect().likeNoCase(t + u"Descrizione"_s, u"?"_s);
        valori << u"%"_s + testo + u"%"_s;
    }
    // An empty text means any state. A text with an empty code is the state stored as null, and "=
    // ?" would never match null in SQL, hence the separate IS NULL. senzaStato lets a caller drop
    // this filter and keep the others.
    if (!senzaStato && !ui_->ucoStatoIA->Text().isEmpty()) {
        const QString codice = ui_->ucoStatoIA->Codice();
        if (codice.isEmpty()) {
            sql += u" AND "_s + t + u"Stato IS NULL"_s;
        } else {
            sql += u" AND "_s + t + u"Stato = ?"_s;
            valori << codice;
        }
    }
}

void frmImpAcc::Arma() {
    // The flag stays set afterwards, so from the first requested search on, the refreshes after
    // saving, deleting or activating the window also take effect.
    armata_ = true;
    EseguiRicerca();
}

void frmImpAcc::EseguiRicerca() {
    // Does nothing until a search has been asked for, so callers may request a refresh without
    // checking first.
    if (!armata_) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Grid* g = ui_->dbgRicerca;
    // The number is read now because the editor is reset to 0 further down. It decides how the
    // position is restored: from the editor's record if it has one, otherwise from the grid's
    // active row.
    const int n = editor_->NumReg();
    QVariant segnalibro;
    try {
        if (n != 0) {
            // While the grid reloads, rows becoming active must not overwrite the editor's record,
            // so dbgRicerca_AfterRowActivate is silenced until the wanted row is selected.
            soppressione_ = true;
        } else if (const GridRow r = g->activeRow(); r.isValid()) {
            segnalibro = r.value(u"NumReg"_s);
        }
        // Skipped during the first load, when the editor has not been opened yet.
        if (caricato_) editor_->NumReg(0);
        const QString t = lato_.dati.testa;
        QString where = u" WHERE "_s + t + u".Anno = ?"_s;
        QVariantList valori{Globale::Run().AnnoCorrente};
        if (!caricato_) where += u" AND 1<>1"_s;
        Condizioni(where, valori, false);
        // Clause and values are kept as a pair, because the values fit only the placeholders of
        // this exact clause.
        condizioni_ = where;
        valori_ = valori;
        // Starts from a copy of the present band, so columns, order and locks survive and only the
        // query changes.
        QVector<GridBand> bande{g->model().buffer().band(0)};
        bande[0].select = u"SELECT * FROM "_s + t + where;
        bande[0].binds = valori;
        bande[0].orderBy = u"DataReg DESC, NumReg DESC"_s;
        g->setBands(bande);
        g->load(*Globale::Run().cnAzienda);
        Globale::OrdinaColonne(*g, 0);
        // Pending events are handled while soppressione_ may still be set, so a row activation
        // delivered here does not reach the editor in that case.
        QCoreApplication::processEvents();
        g->setCaption(caricato_ ? u"Trovati: "_s + QString::number(g->model().buffer().topRowCount()) +
                                      u" "_s + plurale()
                                : QString());
        if (segnalibro.isValid()) {
            for (GridRow r : g->model().buffer().topRows())
                if (r.value(u"NumReg"_s) == segnalibro) {
                    g->setActiveCell(r);
                    break;
                }
        } else if (n != 0 && g->model().buffer().topRowCount() > 0) {
            // Activation is allowed again just before the row is selected, so that selecting it
            // can load the editor. If the record no longer meets the filters, no row matches and
            // none is selected here.
            soppressione_ = false;
            for (GridRow r : g->model().buffer().topRows())
                if (intero(r.value(u"NumReg"_s)) == n) {
                    g->setActiveCell(r);
                    break;
                }
        }
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
    // Reached after a caught error too, so a failed load leaves neither the suppression nor the
    // wait cursor behind. It also makes the list tab available again and lets Form_Activate
    // refresh once more.
    soppressione_ = false;
    QGuiApplication::restoreOverrideCursor();
    ui_->tabImpAcc->setTabEnabled(0, true);
    flagCliFor_ = false;
}

void frmImpAcc::dbgRicerca_InitializeRow(GridRow& riga) {
    const int anno = intero(riga.value(u"Anno"_s));
    const int numero = intero(riga.value(u"NumReg"_s));
    // Rows without a year or number identify no record, so their totals are left empty.
    if (anno <= 0 || numero <= 0) return;
    const DescrizioneLato& d = lato_.dati;
    try {
        if (lato_.commitments) {
            claImpegno i;
            if (i.Elabora(anno, numero, false) != claImpegno::EsitoElabora::Elaborato) return;
            // v and k run in parallel: for j = 1, Liquidato goes to the column d.importi[2]. The
            // assessment branch uses the same positions for Accertato, Registrato, Riscosso and
            // Versato.
            const Amount v[] = {i.Impegnato, i.Liquidato, i.Ordinato, i.Pagato};
            const int k[] = {0, 2, 3, 4};
            for (int j = 0; j < 4; ++j) (void)riga.setValue(d.importi[k[j]], QVariant::fromValue(v[j]));
        } else {
            claAccertamento a;
            if (a.Elabora(anno, numero, false) != claAccertamento::EsitoElabora::Elaborato) return;
            const Amount v[] = {a.Accertato, a.Registrato, a.Riscosso, a.Versato};
            const int k[] = {0, 2, 3, 4};
            for (int j = 0; j < 4; ++j) (void)riga.setValue(d.importi[k[j]], QVariant::fromValue(v[j]));
        }
    } catch (const std::exception&) {
        // A row's totals that cannot be computed stay empty.
    }
}

void frmImpAcc::dbgRicerca_AfterRowActivate(GridRow& riga) {
    // This is the link from list to editor. EseguiRicerca suppresses it while it reloads around a
    // record that the editor already holds.
    if (soppressione_ || !riga.isValid()) return;
    try {
        editor_->NumReg(intero(riga.value(u"NumReg"_s)));
    } catch (const std::exception&) {
    }
}

void frmImpAcc::dbgRicerca_DblClick() {
    const GridRow r = ui_->dbgRicerca->activeRow();
    if (!r.isValid()) return;
    try {
        // Activating the row has normally loaded the editor already; the number is set again only
        // if the editor has no active row, so a loaded record is not read twice.
        if (!editor_->ActiveRow().isValid()) editor_->NumReg(intero(r.value(u"NumReg"_s)));
        CaricaCostiRicavi();
        ui_->tabImpAcc->setCurrentIndex(1);
    } catch (const std::exception&) {
    }
}

void frmImpAcc::CaricaCostiRicavi() {
    // Hidden first, so each early return, an empty result or an error leaves the tab hidden; it
    // reappears only when rows are found.
    ui_->tabImpAcc->setTabVisible(3, false);
    const GridRow r = ui_->dbgRicerca->activeRow();
    if (!r.isValid() || intero(r.value(u"FlResiduo"_s)) == 0) return;
    try {
        Grid* g = ui_->dbgIACR;
        QVector<GridBand> bande{g->model().buffer().band(0)};
        bande[0].select =
            u"SELECT * FROM ImpAccCostiRicavi WHERE FlContabilizza <> 0 AND CodIA = ? AND Anno = ? "
            u"AND NumReg = ?"_s;
        // A residual is looked up under its original registration, not its present one. With
        // DataReg in 2022 and NumRegRes 85, a record listed in 2024 under number 10 searches Anno
        // 2022 and NumReg 85.
        bande[0].binds = {lato_.commitments ? u"I"_s : u"A"_s, r.value(u"DataReg"_s).toDate().year(),
                          intero(r.value(u"NumRegRes"_s))};
        g->setBands(bande);
        g->load(*Globale::Run().cnAzienda);
        Globale::OrdinaColonne(*g, 0);
        if (g->model().buffer().topRowCount() > 0) ui_->tabImpAcc->setTabVisible(3, true);
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}

void frmImpAcc::dbgIACR_InitializeRow(GridRow& riga) {
    try {
        // Looks up one account from its three code columns and writes its extended description to
        // the given column. A zero in the third code means no account, and the cell is left as it
        // is; the same happens when the account is not found.
        auto contoEP = [&](const QString& m, const QString& c, const QString& p, const QString& colonna) {
            if (intero(riga.value(p)) == 0) return;
            claPdcEP ep;
            if (ep.Cerca(intero(riga.value(m)), intero(riga.value(c)), intero(riga.value(p))) ==
                claPdcEP::EsitoCerca::Trovato)
                (void)riga.setValue(colonna, ep.DescrizioneExt);
        };
        contoEP(u"MastroD"_s, u"ContoD"_s, u"PartitaD"_s, u"DesPdcEPD"_s);
        contoEP(u"MastroA"_s, u"ContoA"_s, u"PartitaA"_s, u"DesPdcEPA"_s);
        if (intero(riga.value(u"CodCdC3"_s)) != 0) Globale::ImpostaDescrizioneConto(u"DesCdC"_s, riga);
        Globale::ImpostaDescrizioneConto(u"DesPdcF"_s, riga);
    } catch (const std::exception&) {
    }
}

// ---------------------------------------------------------------------------------
// Opening from other windows, activation, tabs, keys

void frmImpAcc::Apri(int NumReg) {
    // Shows a single record for another window: the toolbar is hidden and the list tab is
    // disabled, so the user stays on that record. The tab is disabled after moving to tab 1,
    // because Qt moves away from a current tab that gets disabled.
    ui_->txtNumReg->setText(QString::number(NumReg));
    ui_->Toolbar->setVisible(false);
    editor_->NumReg(NumReg);
    QCoreApplication::processEvents();
    CaricaCostiRicavi();
    ui_->tabImpAcc->setCurrentIndex(1);
    ui_->tabImpAcc->setTabEnabled(0, false);
}

bool frmImpAcc::event(QEvent* e) {
    // Handled here because window activation arrives as a general event; the base class still
    // receives it afterwards.
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QWidget::event(e);
}

void frmImpAcc::Form_Activate() {
    // flagCliFor_ is set when the ucoCliFor box takes the focus and cleared by the next search, so
    // returning to the window in between triggers no reload.
    if (flagCliFor_ || flagModifica_) return;
    try {
        if (primaAttivazione_) {
            primaAttivazione_ = false;
            ui_->tabImpAcc->setCurrentIndex(0);
        }
        // The list is read again unless the user is changing the record shown:
        // reading it again would drop what was typed (after a failed save's
        // message too) and take the stamp of a copy the boxes do not show.
        if (ui_->dbgRicerca->model().buffer().topRowCount() > 0 && !editor_->IsInEditMode() &&
            !editor_->TestaModificata())
            EseguiRicerca();
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}

void frmImpAcc::tabImpAcc_Click(int indice) {
    // Trova is disabled while the record's tab is current and enabled on the other tabs.
    if (QAction* a = pulsante(u"Trova"_s)) a->setEnabled(indice != 1);
}

bool frmImpAcc::eventFilter(QObject* o, QEvent* e) {
    if (o == ui_->ucoCliFor->casella() && e->type() == QEvent::FocusIn) flagCliFor_ = true;
    if (e->type() == QEvent::KeyPress && o != ui_->ucoCliFor->casella()) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Returning true consumes the key, so the box itself does not also process Enter.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Arma();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void frmImpAcc::closeEvent(QCloseEvent* e) {
    // A true result from Chiudi means that the editor refuses to close, so the window stays open
    // with its state untouched.
    if (editor_->Chiudi()) {
        e->ignore();
        return;
    }
    modificaPN_ = false;
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------------------------
// Toolbar

void frmImpAcc::AbilitaComandi(bool abilita) {
    // Called with false while a new record is being entered, to keep the user from leaving it or
    // starting another command on the list. Salva and Annulla are not in the list because they are
    // the ways out, and Trova follows the current tab.
    ui_->tabImpAcc->setTabEnabled(0, abilita);
    for (const QString& k : {u"Nuovo"_s, u"Elimina"_s, u"Stampa"_s, u"PDF"_s})
        if (QAction* a = pulsante(k)) a->setEnabled(abilita);
}

void frmImpAcc::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Trova") {
            Arma();
        } else if (chiave == u"Nuovo") {
            // The button itself makes a new record, as the first item of its menu.
            Toolbar_ButtonMenuClick(parola());
        } else if (chiave == u"Salva") {
            editor_->ButtonClick(chiave);
            // FlSalva is how the editor reports a successful save. It is cleared once handled, so
            // that a later refused save is not taken for a successful one; when it is false, the
            // boxes and commands stay as they were.
            if (editor_->FlSalva) {
                // After a save, commitments lock the boxes whatever the number, while assessments
                // lock them only when the editor holds a record.
                if (lato_.commitments) {
                    editor_->frmImpEnabled(false);
                    if (editor_->NumReg() != 0) EseguiRicerca();
                } else if (editor_->NumReg() != 0) {
                    editor_->frmImpEnabled(false);
                    EseguiRicerca();
                }
                AbilitaComandi(true);
                editor_->FlSalva = false;
            }
        } else if (chiave == u"Elimina") {
            editor_->ButtonClick(chiave);
            if (ui_->dbgRicerca->model().buffer().topRowCount() > 0) EseguiRicerca();
        } else if (chiave == u"Annulla") {
            // The two editors take the steps in opposite order: the commitment boxes are locked
            // before the command is forwarded, the assessment boxes after it.
            if (lato_.commitments) {
                editor_->frmImpEnabled(false);
                editor_->ButtonClick(chiave);
            } else {
                editor_->ButtonClick(chiave);
                editor_->frmImpEnabled(false);
            }
            AbilitaComandi(true);
        } else if (chiave == u"Modifica") {
            ApriModifica();
        } else if (chiave == u"Stampa") {
            StampaScheda(false);
        } else if (chiave == u"PDF") {
            StampaScheda(true);
        } else if (chiave == u"Excel") {
            EsportaElenco();
        } else if (chiave == u"Esporta") {
            EsportaQuote();
        }
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
    // Runs after every command of the commitments window, including one that ended in a reported
    // error, since the catch above does not return.
    if (lato_.commitments) frmPrevImpAcc::Scarica();
}

void frmImpAcc::Toolbar_ButtonMenuClick(const QString& voce) {
    try {
        // For a new record the boxes are enabled before the editor gets the command. For a detail
        // the editor goes first, and if it did not enter edit mode the method stops, leaving tab
        // and commands unchanged.
        if (voce == parola()) {
            editor_->frmImpEnabled(true);
            editor_->ButtonMenuClick(voce);
        } else {
            editor_->ButtonMenuClick(voce);
            if (!editor_->IsInEditMode()) return;
        }
        // The record's tab is selected before AbilitaComandi disables tab 0, which may be the
        // current one.
        ui_->tabImpAcc->setCurrentIndex(1);
        AbilitaComandi(false);
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}
