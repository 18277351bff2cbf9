/*
 * Searches the journal for documents with withholding tax, lets the user correct their amounts and
 * dates, and feeds the prints, exports and yearly certificate. CercaRitenute builds the grid's two
 * bands from the filter controls, loads them and then refreshes the totals. Rows stay locked until
 * "Modifica" stores one row's key in sbloccata_; saving, cancelling or searching again clears it.
 * A save goes through dbgPN_BeforeRowUpdate, which can stop it and gives the row's stamp to the
 * writer shared with the band. ElaboraCU takes two presses: one shows the certificate page, the
 * next reads it and runs RaccoltaCU.
 */
#include "withholding/frmRA.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/db/Revisione.h"
#include "common/excel/Esportazione.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/EsportaGriglia.h"
#include "common/widgets/Grid.h"
#include "common/widgets/PulsantiBarra.h"
#include "common/widgets/Riattivazione.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/ucoData.h"
#include "lookups/ucoCollProf.h"
#include "parties/ucoCliFor.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmRA.h"
#include "withholding/RaccoltaCU.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A control without a valid value gives a null date, which callers pass on as "not given".
QDate dataDi(const ucoData* d) {
    const QVariant v = d->Value();
    return v.isValid() ? v.toDate() : QDate();
}

// A cell's value as the grid shows it, for the checks that read the texts.
QString testo(const GridRow& r, const QString& key) {
    const QVariant v = r.value(key);
    if (v.isNull()) return {};
    // Amounts and dates need their own conversion; other types go through the plain text form of
    // QVariant. A null cell has already returned empty text, so the row checks see a missing date
    // as "".
    if (v.metaType() == QMetaType::fromType<Amount>()) return v.value<Amount>().toString();
    if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
        return v.toDate().toString(u"dd/MM/yyyy"_s);
    return v.toString();
}

Amount importo(const GridRow& r, const QString& key) {
    return GridBuffer::amountOf(r.value(key));
}

// The columns that dbgPN_InitializeRow locks on documents without INPS contributions. Keys here
// must match the column keys in bande.
const QStringList kContributi = {u"TotINPSEnte"_s, u"TotSpese"_s, u"FlInsDatiINPS"_s, u"TotINPSDovuto"_s,
                                 u"TotINPSVersato"_s};

// Describes the documents (band 0) and the payment orders under each (band 1). The writer is
// attached to the first band only, since the second is never edited.
QVector<GridBand> bande(const RegistroRA::Filtro& f, const std::shared_ptr<GridWriter>& scrittore) {
    GridBand t;
    t.key = u"PrimaNotaTesta"_s;
    QVariantList v;
    const QString sql = RegistroRA::Select(f, v);
    // The band has its own orderBy, so the sorting that Select appends is cut off. Should the text
    // hold no ORDER BY, indexOf gives -1 and left(-1) returns the whole statement.
    t.select = sql.left(sql.indexOf(u" ORDER BY "_s));
    t.binds = v;
    t.orderBy = u"Anno, NumReg"_s;
    t.table = u"PrimaNotaTesta"_s;
    // Year and registration number together identify a document; sbloccata_ and the writer's
    // stamps use the same pair.
    t.keyColumns = {u"Anno"_s, u"NumReg"_s};
    t.writer = scrittore;
    t.allowAdd = false;
    t.allowDelete = false;  // a journal entry is deleted by the journal window
    t.childrenByPage = true;
    // The analytic expenses column exists in the band for every year but is shown only from 2025
    // on, so code that reads TotSpeseAnalitiche needs no test of the year.
    const bool analitiche = Globale::Run().AnnoCorrente >= 2025;
    // Shortens the amount columns, which share a width of 15 and differ in key, caption,
    // appearance and position. The caption is read as UTF-8, the key and appearance name as
    // Latin-1, so these two should stay plain ASCII.
    auto imp = [](const char* k, const char* c, const char* aspetto, int pos) {
        return GridColumn(QString::fromLatin1(k), QString::fromUtf8(c), 15)
            .importo()
            .appearance(QString::fromLatin1(aspetto))
            .position(pos);
    };
    t.columns = {
        GridColumn(u"NumReg"_s, u"N. Reg."_s, 8).readOnly().position(0),
        GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().readOnly().position(1),
        GridColumn(u"CliFor"_s, u"Anagrafica"_s, 30).valueList(u"CliFor"_s).readOnly().position(2),
        GridColumn(u"NumDoc"_s, u"N. Doc."_s, 8).readOnly().position(3),
        GridColumn(u"DataDoc"_s, u"Data Doc."_s, 10).data().readOnly().position(4),
        GridColumn(u"NumProt"_s, u"N. Prot."_s, 8).readOnly().position(5),
        GridColumn(u"DataProt"_s, u"Data Prot."_s, 10).data().readOnly().position(6),
        imp("TotDoc", "Tot. Doc.", "Avere", 7),
        imp("TotIVA", "Tot. IVA", "Avere", 8),
        imp("TotSpeseAnalitiche", "Spese Analitiche", "Dare", 9).hide(!analitiche),
        imp("TotNS", "Non Soggetto (Art. 15)", "Dare", 10),
        imp("TotEsenti", "Esenti Reddito", "Dare", 11),
        imp("TotCassa", "Cassa Professionale", "Dare", 12),
        imp("TotINPS", "Contributi Previdenziali (INPS)", "Dare", 13),
        imp("TotImpRA", "Imponibile Rit.", "Avere", 14),
        imp("TotRA", "Importo Rit.", "Avere", 15),
        imp("TotAddReg", "Addiz.Regionale", "Avere", 16),
        imp("TotAddCom", "Addiz.Comunale", "Avere", 17),
        GridColumn(u"Tributo"_s, u"Tributo"_s, 8)
            .valueList(u"Tributo"_s)
            .alignment(Qt::AlignCenter)
            .position(18),
        imp("TotINPSEnte", "Contributi Previdenz.Ente", "Avere", 19),
        imp("TotSpese", "Rimborso Spese NS INPS", "Avere", 20),
        GridColumn(u"FlInsDatiINPS"_s, u"Abil.Contributi Dovuti/Versati"_s, 15).flag().position(21),
        imp("TotINPSDovuto", "Contributi Prev. Dovuti", "Avere", 22).hide(true),
        imp("TotINPSVersato", "Contributi Prev. Versati", "Avere", 23).hide(true),
        GridColumn(u"DataPagRA"_s, u"Data Pagamento"_s, 15).data().alignment(Qt::AlignCenter).position(24),
        GridColumn(u"DataVerRA"_s, u"Data Versamento"_s, 15).data().alignment(Qt::AlignCenter).position(25),
        GridColumn(u"CollProf"_s, u"Causale R.A."_s, 20).valueList(u"CollProf"_s).position(26),
        GridColumn(u"CodiceRA"_s, u"Codice (P6 CU)"_s, 8)
            .maxLength(2)
            .alignment(Qt::AlignCenter)
            .position(27),
        GridColumn(u"IRAP"_s, u"IRAP"_s, 8).percentuale().appearance(u"Avere"_s).readOnly().position(28),
    };
    // Party data carried along as hidden, read-only columns. The keys must be names that the
    // register's select returns.
    const char* const anagrafica[][2] = {{"RagSoc", "Ragione Sociale"},
                                         {"Presso", "Presso"},
                                         {"Indirizzo", "Indirizzo"},
                                         {"Cap", "Cap"},
                                         {"Localita", "Localita"},
                                         {"Provincia", "Provincia"},
                                         {"Nazione", "Nazione"},
                                         {"Telefono", "Telefono"},
                                         {"Cellulare", "Cellulare"},
                                         {"Fax", "Fax"},
                                         {"CodFisc", "Codice Fiscale"},
                                         {"Piva", "Partita IVA"},
                                         {"Email", "Email"},
                                         {"PEC", "PEC"}};
    // Goes on from the last explicit position, 28 for IRAP: the 14 columns take 29 to 42. A column
    // added above must move this start too.
    int pos = 29;
    for (const auto& a : anagrafica)
        t.columns.push_back(GridColumn(QString::fromLatin1(a[0]), QString::fromLatin1(a[1]))
                                .readOnly()
                                .hide(true)
                                .position(pos++));

    GridBand m;
    m.key = u"MandatiRA"_s;
    // The index of the documents in the list returned below.
    m.parent = 0;
    // Parent and child keys pair up by place: Anno with AnnoFin, NumReg with NumRegFin, CliFor
    // with CliForFin. Reordering one list alone would attach payments to the wrong documents.
    m.parentKeys = {u"Anno"_s, u"NumReg"_s, u"CliFor"_s};
    m.childKeys = {u"AnnoFin"_s, u"NumRegFin"_s, u"CliForFin"_s};
    m.select = RegistroRA::SelectMandati();
    m.orderBy = u"DataReg"_s;
    m.allowAdd = m.allowDelete = m.allowUpdate = false;
    m.columns = {
        GridColumn(u"DataReg"_s, u"Data M/R"_s, 12).data().readOnly().position(0),
        GridColumn(u"Serie"_s, u"Serie Mandato"_s, 15).valueList(u"Serie"_s).readOnly().position(1),
        GridColumn(u"NumReg"_s, u"Mandato"_s, 10).readOnly().position(2),
        GridColumn(u"Importo"_s, u"Importo"_s, 15).importo().appearance(u"Avere"_s).readOnly().position(3),
        GridColumn(u"SerieR"_s, u"Serie Reversale"_s, 15).valueList(u"Serie"_s).readOnly().position(4),
        GridColumn(u"Reversale"_s, u"Reversale"_s, 10).readOnly().position(5),
    };
    // The order sets the band numbers: setAllowed, setColumnHidden and children(1) all count on
    // documents being 0 and payments 1.
    return {t, m};
}

}  // namespace

// The authorisation is read before ImpostaFinestra, which passes it to the toolbar buttons, and
// before CercaRitenute, which takes the right to modify from it. The value lists that the bands
// name are also filled before the first search.
frmRA::frmRA(QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui_(std::make_unique<Ui::frmRA>()),
      autorizzazione_(claAutorizzazione::Crea()) {
    ui_->setupUi(this);
    try {
        Globale::CentraForm(this);
        const RunState& run = Globale::Run();
        autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, u"mnuRA"_s, run.UtenteCorrente.Gruppo);
        ImpostaFinestra();
        CercaRitenute();
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmRA"_s);
    }
    // Back to the window with a row of the list current: the list is read again,
    // since the journal may have changed its documents; a row being edited stays.
    Globale::QuandoRiattivata(this, [this] {
        const GridRow r = ui_->dbgPN->activeRow();
        // The reload would replace the rows and clear sbloccata_, so it is skipped while a row has
        // changes or has merely been unlocked.
        if (!r.isValid() || r.hasChanges() || sbloccata_) return;
        try {
            CercaRitenute();
        } catch (const std::exception& e) {
            Errori::Registra(e, u"frmRA.Activate"_s);
        }
    });
    auto& ev = ui_->dbgPN->events();
    ev.initializeRow = [this](GridRow& r, bool) { dbgPN_InitializeRow(r); };
    ev.beforeRowUpdate = [this](GridRow& r, bool& cancel) { dbgPN_BeforeRowUpdate(r, cancel); };
    ev.beforeEnterEdit = [this](GridRow& r, const QString& k, bool& cancel) {
        dbgPN_BeforeEnterEdit(r, k, cancel);
    };
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    connect(ui_->cmdControllaFile, &QPushButton::clicked, this, &frmRA::cmdControllaFile_Click);
}

// Defined here, where ui_frmRA.h is included, because destroying ui_ needs the complete type
// Ui::frmRA.
frmRA::~frmRA() = default;

// Gives the drop-down menu of a toolbar button, made on the first call and reused afterwards. The
// button must already be on the toolbar.
QMenu* frmRA::menu(const QString& chiave) {
    QAction* a = Globale::Pulsante(ui_->Toolbar, chiave);
    if (!a->menu()) {
        a->setMenu(new QMenu(this));
        // With this mode a press on the button still runs its own action and only the arrow opens
        // the menu, so "Stampa" and "Excel" keep a default job.
        if (auto* b = qobject_cast<QToolButton*>(ui_->Toolbar->widgetForAction(a)))
            b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    return a->menu();
}

// Runs once, from the constructor. The buttons come first, since the menus hang on them and the
// lookup goes by their key.
void frmRA::ImpostaFinestra() {
    const int anno = Globale::Run().AnnoCorrente;
    // The certificate is named after the year following the income year: working year 2024 gives
    // CU2025. Outside 2014 to 2024 the value is 0 and neither the button nor the menu entry is
    // made.
    annoCU_ = anno >= 2014 && anno <= 2024 ? anno + 1 : 0;
    Globale::AggiungiPulsanti(
        ui_->Toolbar,
        {{u"Trova", u"Trova", u"Trova le Ritenute d'Acconto Registrate", 0},
         {u"Modifica", u"Modifica", u"Modifica la registrazione", 2},
         {u"Salva", u"Salva", u"Salva le modifiche apportate", 2},
         {u"Annulla", u"Annulla", u"Annulla le modifiche apportate", 2},
         {u"Stampa", u"Anteprima", u"Stampa in anteprima l'elenco delle Ritenute o deiContributi", 4},
         {u"Excel", u"Excel", u"Esporta in Excel", 0}},
        autorizzazione_, [this](const QString& k) { Toolbar_ButtonClick(k); });
    const QString cu = annoCU_ ? u"CU"_s + QString::number(annoCU_) : QString();
    if (annoCU_) {
        const QString tip = annoCU_ == 2015 ? u"Genera il tracciato CU2015 per le RA"_s
                                            : u"Genera il tracciato "_s + cu + u" per RA e contributi"_s;
        QAction* a = Globale::AggiungiPulsante(ui_->Toolbar, cu, Globale::Didascalia14(cu), u"Salva"_s, tip,
                                               autorizzazione_, 0);
        // The button and the menu entry below share ElaboraCU; the flag alone tells the file
        // (false) from the print (true).
        connect(a, &QAction::triggered, this, [this] { ElaboraCU(annoCU_, false); });
    }
    // Adds a menu entry whose object name is its key, so that it can be found by name. The
    // function is moved into the connection and lives as long as the action's signal does.
    auto voce = [this](QMenu* m, const QString& chiave, const QString& testo, std::function<void()> f) {
        QAction* a = m->addAction(testo);
        a->setObjectName(chiave);
        connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
    };
    QMenu* stampa = menu(u"Stampa"_s);
    voce(stampa, u"Ritenuta"_s, u"Elenco registrazioni soggette a Ritenute Erariali e IRAP"_s,
         [this] { StampaElencoRitenute(); });
    voce(stampa, u"Certificati"_s, u"Certificati"_s, [this] { StampaCertificati(); });
    if (annoCU_) voce(stampa, cu, u"Modello "_s + cu, [this] { ElaboraCU(annoCU_, true); });
    QMenu* excel = menu(u"Excel"_s);
    voce(excel, u"Anagrafica"_s, u"Esporta Anagrafiche in Excel"_s, [this] { EsportaAnagrafiche(); });
    voce(excel, u"Ritenute"_s, u"Esporta l'elenco delle Ritenute o dei Contributi in un file CSV (Excel)"_s,
         [this] { EsportaGriglia(); });
    // Printing from the toolbar waits for the first "Trova"; the search made on opening does not
    // enable it.
    Globale::Pulsante(ui_->Toolbar, u"Stampa"_s)->setEnabled(false);

    // The empty first entry makes the list index equal the month number, with 0 for no month. The
    // method filtro relies on this.
    ui_->cmbMesi->addItem(QString());
    for (int m = 1; m <= 12; ++m) ui_->cmbMesi->addItem(RegistroRA::NomeMese(m));
    ui_->ucoDataDal->Anno = qint16(anno);
    ui_->ucoDataAl->Anno = qint16(anno);
    ui_->ucoCollProf->Apri();
    Grid& g = *ui_->dbgPN;
    g.setCaption({});
    GridModel& m = g.model();
    // The columns refer to these lists by name ("CliFor", "Tributo", "CollProf", "Serie"). They
    // are filled once here, not at each search.
    Globale::CaricaValueListCliFor(m.valueList(u"CliFor"_s));
    for (const char* t : {"1004", "1038", "1040", "1048", "1100"})
        m.valueList(u"Tributo"_s).add(QString::fromLatin1(t), {});
    Globale::CaricaValueList(m.valueList(u"CollProf"_s), u"TabCollProf"_s);
    Globale::CaricaValueList(m.valueList(u"Serie"_s), u"TabSerie"_s);
    // Registered under a name because dbgPN_InitializeRow colours a row by giving that name.
    GridAppearance arancio;
    arancio.back = QColor(255, 192, 128);
    m.appearances().insert(u"Arancio"_s, arancio);
    Globale::ImpostaAspettoForm(this);
    for (QLabel* l : {ui_->lblTotRA, ui_->lblTotIRAP}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(p);
    }
    // The hidden certificate page also serves as state: ElaboraCU takes its being hidden as the
    // sign of a first press.
    ui_->TabRA->setTabVisible(1, false);
    // The choice is offered only for working years outside 2017 to 2024. A hidden box is still
    // read by ElaboraCU with whatever state it has.
    ui_->chkEscludiDomicilioFiscale->setVisible(!(anno >= 2017 && anno <= 2024));
    const bool debug = Globale::Run().FlDebug;
    ui_->cmdControllaFile->setVisible(debug);
    ui_->chkInvioSostitutivo->setVisible(debug);
    // These three appear when dbgPN_InitializeRow meets the first row it colours orange.
    ui_->lblArancio->setVisible(false);
    ui_->lblForfettari->setVisible(false);
    ui_->fraForfettari->setVisible(false);
    ui_->TabRA->setCurrentIndex(0);
}

// Reads the controls afresh at each call, so totals, prints and exports follow what the controls
// hold now, even if it was changed after the last "Trova". Only the grid's own load passes a
// caricamento that can be true.
RegistroRA::Filtro frmRA::filtro(bool caricamento) const {
    RegistroRA::Filtro f;
    f.Anno = Globale::Run().AnnoCorrente;
    f.Dal = dataDi(ui_->ucoDataDal);
    f.Al = dataDi(ui_->ucoDataAl);
    // Both "no selection" (-1) and the empty entry (0) mean no month; index 3 means March.
    f.Mese = ui_->cmbMesi->currentIndex() > 0 ? ui_->cmbMesi->currentIndex() : 0;
    f.DaPagare = ui_->chkDaPagare->isChecked();
    // The visible text decides: once the user has emptied the field, a code still held by the
    // control must not narrow the search. The party below must also have a code other than 0.
    if (!ui_->ucoCollProf->Text().isEmpty()) f.CollProf = ui_->ucoCollProf->Codice();
    if (!ui_->ucoCliFor->Text().isEmpty() && ui_->ucoCliFor->Codice != 0) f.CliFor = ui_->ucoCliFor->Codice;
    f.Caricamento = caricamento;
    return f;
}

// Receives the keys of the buttons made by AggiungiPulsanti; the CU button has its own connection.
// An exception from any branch ends in one message to the user.
void frmRA::Toolbar_ButtonClick(const QString& chiave) {
    try {
        Grid& g = *ui_->dbgPN;
        if (chiave == u"Trova"_s) {
            CercaRitenute();
            Globale::Pulsante(ui_->Toolbar, u"Stampa"_s)->setEnabled(true);
            Globale::Pulsante(ui_->Toolbar, u"Excel"_s)->setEnabled(true);
        } else if (chiave == u"Modifica"_s) {
            const GridRow r = g.activeRow();
            // Only a document can be unlocked; with a payment row active the button does nothing.
            if (!r.isValid() || r.band() != 0) return;
            // The key is stored, not the row, so dbgPN_BeforeEnterEdit can compare it with
            // whichever row the user enters. Unlocking another row replaces it, so at most one is
            // open.
            sbloccata_ = QPair<int, qint64>(r.value(u"Anno"_s).toInt(), r.value(u"NumReg"_s).toLongLong());
        } else if (chiave == u"Salva"_s) {
            // The text still in the cell editor must reach the row before updateData, or the last
            // cell typed would be left out of the save.
            const GridRow r = g.activeRow();
            if (!r.isValid()) return;
            (void)g.commitEditor();
            (void)g.updateData();
            Blocca();
        } else if (chiave == u"Annulla"_s) {
            // The open editor is dropped before the row goes back, so its text cannot be written
            // over the restored values.
            g.discardEditor();
            g.cancelActive();
            Blocca();
        } else if (chiave == u"Stampa"_s) {
            StampaElencoRitenute();
        } else if (chiave == u"Excel"_s) {
            EsportaGriglia();
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

// With no key stored, dbgPN_BeforeEnterEdit refuses every row.
void frmRA::Blocca() {
    sbloccata_.reset();
}

// Rebuilds the bands and loads them again, on opening, on "Trova" and when the window is
// reactivated. An unlocked row is locked again.
void frmRA::CercaRitenute() {
    Clessidra clessidra;
    Grid& g = *ui_->dbgPN;
    // True on the first call only. The flag is set before the load, so a first search that fails
    // still counts as made.
    const bool caricamento = !cercato_;
    cercato_ = true;
    sbloccata_.reset();
    // Each search starts with a new writer, so stamps noted for rows of an earlier load do not
    // carry over. The band and dbgPN_BeforeRowUpdate must work on this same object.
    scrittore_ = RitenutePN::NuovoScrittore();
    const QVector<GridBand> b = bande(filtro(caricamento), RitenutePN::Scrittore(scrittore_));
    g.setBands(b);
    Globale::ImpostaGriglia(g, true);
    g.setCaption({});
    // Documents can be updated if the user's authorisation allows it, never added or deleted;
    // payments are read only. This right comes on top of the lock that "Modifica" lifts.
    g.model().setAllowed(0, false, false, autorizzazione_.FlModifica);
    g.model().setAllowed(1, false, false, false);
    Globale::FiltraTasti(g, {{u"DataPagRA"_s, {u"D"_s, 0, 0}},
                             {u"DataVerRA"_s, {u"D"_s, 0, 0}},
                             {u"TotDoc"_s, {u"NVNP"_s, 12, 2}},
                             {u"TotIVA"_s, {u"NVNP"_s, 12, 2}},
                             {u"TotNS"_s, {u"NVNP"_s, 12, 2}},
                             {u"TotEsenti"_s, {u"NVNP"_s, 12, 2}},
                             {u"TotCassa"_s, {u"NVNP"_s, 12, 2}},
                             {u"TotImpRA"_s, {u"NVNP"_s, 12, 2}},
                             {u"TotRA"_s, {u"NVNP"_s, 12, 2}},
                             {u"TotINPS"_s, {u"NVNP"_s, 12, 2}},
                             {u"TotINPSEnte"_s, {u"NVNP"_s, 12, 2}},
                             {u"TotSpese"_s, {u"NVNP"_s, 12, 2}},
                             {u"CodiceRA"_s, {u"NP"_s, 2, 0}}});
    // Loading comes after bands, rights and key filters are in place, and before the totals, which
    // look at the number of rows in the grid.
    g.load(Globale::ConnessioneEnte());
    for (int i = 0; i < b.size(); ++i) Globale::OrdinaColonne(g, i);
    CalcolaTotali();
}

// Reads the amounts from the database again with the current filter instead of adding up grid
// cells, so edits not yet saved are not counted.
void frmRA::CalcolaTotali() {
    QVector<RegistroRA::RigaTotali> righe;
    if (cercato_) {
        QVariantList v;
        db::Query q = Globale::ConnessioneEnte().query(RegistroRA::Select(filtro(false), v), v);
        // The register as the grid shows it: nothing while the window loads.
        if (ui_->dbgPN->model().topRowCount() > 0)
            while (q.next())
                righe.push_back({q.amountOrNull(u"TotRA"_s), q.amountOrNull(u"TotAddReg"_s),
                                 q.amountOrNull(u"TotAddCom"_s), q.amountOrNull(u"TotImpRA"_s),
                                 q.amountOrNull(u"IRAP"_s)});
    }
    // With no rows gathered the calculation still runs on an empty list, so the labels are
    // refreshed and do not keep the previous search's figures.
    totali_ = RegistroRA::CalcolaTotali(righe);
    ui_->lblTotRA->setText(Globale::TestoEuro(totali_.Ritenute));
    ui_->lblTotIRAP->setText(Globale::TestoEuro(totali_.IRAP));
}

// Dresses each document as the grid sets it up: colours, locks and the columns and notices that
// depend on its content.
void frmRA::dbgPN_InitializeRow(GridRow& r) {
    try {
        if (r.band() != 0) return;
        Amount pagato;
        for (const GridRow& c : r.children(1)) pagato += importo(c, u"Importo"_s);
        // Shows at a glance whether the payments cover the document. With TotDoc 1000.00 and
        // payments of 600.00 and 400.00 the cell keeps "Avere"; with the 600.00 alone, or with
        // more than 1000.00, it turns to "ReverseAvere".
        r.setCellAppearance(u"TotDoc"_s, importo(r, u"TotDoc"_s) != pagato ? u"ReverseAvere"_s : u"Avere"_s);
        // The body's share, the expenses and the due and paid contributions make sense only beside
        // an INPS amount, so at zero their cells are locked even in the row that "Modifica" has
        // opened.
        const bool contributi = !importo(r, u"TotINPS"_s).isZero();
        for (const QString& k : kContributi) r.setCellLocked(k, !contributi);
        // One flagged document is enough to show both columns for the whole grid. The bands of the
        // next search start with them hidden.
        if (r.value(u"FlInsDatiINPS"_s).toInt() != 0) {
            GridModel& m = ui_->dbgPN->model();
            m.setColumnHidden(0, u"TotINPSDovuto"_s, false);
            m.setColumnHidden(0, u"TotINPSVersato"_s, false);
        }
        // From 2024 a document with neither VAT nor withholding and no code is marked orange, and
        // the flat-rate notice and box appear. Blanks count as no code; a code of "7" would leave
        // the row plain. ElaboraCU later passes on whether the box was shown.
        if (Globale::Run().AnnoCorrente >= 2024 && importo(r, u"TotIVA"_s).isZero() &&
            importo(r, u"TotRA"_s).isZero() && r.value(u"CodiceRA"_s).toString().trimmed().isEmpty()) {
            r.setAppearance(u"Arancio"_s);
            ui_->lblArancio->setVisible(true);
            ui_->lblForfettari->setVisible(true);
            ui_->fraForfettari->setVisible(true);
        }
    } catch (const std::exception& e) {
        // The error is caught here, row by row, so one document that cannot be dressed does not
        // throw into the grid.
        Errori::Registra(e, u"frmRA.dbgPN"_s);
    }
}

void frmRA::dbgPN_BeforeEnterEdit(GridRow& r, const QString&, bool& cancel) {
    // Rows are locked; "Modifica" unlocks the active one.
    if (r.band() != 0 || !sbloccata_ ||
        *sbloccata_ != QPair<int, qint64>(r.value(u"Anno"_s).toInt(), r.value(u"NumReg"_s).toLongLong()))
        cancel = true;
}

// Last stop before a row is written. The checks work on texts as the grid shows them, so each cell
// goes through testo first.
void frmRA::dbgPN_BeforeRowUpdate(GridRow& r, bool& cancel) {
    if (r.band() != 0) return;
    RegistroRA::TestiRiga t;
    t.TotDoc = testo(r, u"TotDoc"_s);
    t.TotIVA = testo(r, u"TotIVA"_s);
    t.TotNS = testo(r, u"TotNS"_s);
    t.TotEsenti = testo(r, u"TotEsenti"_s);
    t.TotCassa = testo(r, u"TotCassa"_s);
    t.TotSpeseAnalitiche = testo(r, u"TotSpeseAnalitiche"_s);
    t.TotImpRA = testo(r, u"TotImpRA"_s);
    t.DataPagRA = testo(r, u"DataPagRA"_s);
    t.DataVerRA = testo(r, u"DataVerRA"_s);
    const QString righe = RegistroRA::ControllaRiga(t, Globale::Run().AnnoCorrente);
    // The findings are warnings, not refusals: the user may confirm and save all the same. Any
    // answer other than Yes cancels the update, and the stamp is then not handed to the writer.
    if (!righe.isEmpty() &&
        Seams::prompt().message(righe + u"Confermi?"_s, Buttons::YesNo, Icon::Warning) != Answer::Yes) {
        cancel = true;
        return;
    }
    // The stamp the row was read with: a header the journal saved since is refused.
    RitenutePN::Letta(*scrittore_, r.value(u"Anno"_s).toInt(), r.value(u"NumReg"_s).toLongLong(),
                      db::Query::integerFrom(r.original(u"Revisione"_s)));
}

void frmRA::closeEvent(QCloseEvent* e) {
    // Changes the user keeps hold the window open.
    if (Globale::AnnullaModifiche(*ui_->dbgPN)) {
        e->ignore();
        return;
    }
    e->accept();
}

// Serves both the file and the print of the certificate. The two share the page, so after pressing
// one the other goes straight to work.
void frmRA::ElaboraCU(int annoCU, bool stampa) {
    claEnte ente;
    // The first press only fills and shows the certificate page.
    if (!ui_->TabRA->isTabVisible(1)) {
        // After a failed load the page stays hidden, so the next press tries again instead of
        // going on with empty fields.
        if (ente.Load() == claEnte::EsitoLoad::Errore) return;
        ui_->txtRappCognome->setText(ente.RappCognome);
        ui_->txtRappNome->setText(ente.RappNome);
        ui_->txtRappCodFisc->setText(ente.RappCodFisc);
        // A body with no office recorded for its representative is proposed with 14; the user can
        // change it before the second press.
        ui_->txtRappCarica->setText(QString::number(ente.RappCarica == 0 ? 14 : ente.RappCarica));
        ui_->mskAttivita->setText(ente.CodAteco);
        // The activity code is proposed only for the 2022 certificate, when the body has none and
        // FlCoGe is off.
        if (annoCU == 2022 && ente.CodAteco.trimmed().isEmpty() && !Globale::Run().FlCoGe)
            ui_->mskAttivita->setText(u"941210"_s);
        ui_->TabRA->setTabVisible(1, true);
        ui_->TabRA->setCurrentIndex(1);
        return;
    }
    try {
        RaccoltaCU::DatiScheda s;
        // Everything is taken from the page, not from the body's data, so the corrections made
        // between the two presses count.
        s.RappCognome = ui_->txtRappCognome->text();
        s.RappNome = ui_->txtRappNome->text();
        s.RappCodFisc = ui_->txtRappCodFisc->text();
        // Text that is not a number becomes 0, here and for EventiEcz below.
        s.RappCarica = ui_->txtRappCarica->text().toInt();
        s.CodFiscIntermediario = ui_->txtCodFiscIntermediario->text();
        s.DataImpegno = dataDi(ui_->ucoDataImpegno);
        s.DataFirma = dataDi(ui_->ucoDataFirma);
        s.Attivita = ui_->mskAttivita->text().trimmed();
        s.EventiEcz = ui_->mskEventiEcz->text().trimmed().toInt();
        s.EscludiDomicilioFiscale = ui_->chkEscludiDomicilioFiscale->isChecked();
        s.InvioSostitutivo = ui_->chkInvioSostitutivo->isChecked();
        // Taken from the party chosen in the register's filter, so that field matters here as well
        // as in the search.
        s.CodFiscSostituzione = ui_->ucoCliFor->CodFisc;
        // isHidden tells whether the box itself was hidden. isVisible would also be false when
        // only the page around it is not showing.
        s.ForfettariVisibile = !ui_->fraForfettari->isHidden();
        s.ForfettariLetto = ui_->chkForfettari->isChecked();
        // RaccoltaCU gets its questions to the user as functions, so it needs no window of its
        // own. The title is captured by value because the function outlives this statement.
        RaccoltaCU::Dialoghi d;
        d.scegliNome = ScegliNome;
        const QString titolo = u"CU"_s + QString::number(annoCU);
        d.nomeFile = [titolo](const QString& proposto) {
            return Seams::files().saveFile(titolo, proposto, u"Documento di testo (*.txt)"_s);
        };
        // A fresh certificate for each run, so no payee from an earlier press can slip into the
        // next one.
        claCU cu;
        cu.MostraStampa = [this](const LavoroStampa& l) {
            (void)Stampe::EseguiStampa(l, Stampe::Destinazione::Anteprima, {}, this);
        };
        Clessidra clessidra;
        // One connection fills both connection parameters.
        db::Connection& c = Globale::ConnessioneEnte();
        (void)RaccoltaCU::ElaboraCU(annoCU, stampa, c, c, Globale::Run().AnnoCorrente, ente, s,
                                    QFileInfo(Globale::Run().DbPath).absolutePath(), d, cu);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

// Reads a certificate file back into the work table of the current database. The button shows only
// when FlDebug is set, and closing the dialog without a choice changes nothing.
void frmRA::cmdControllaFile_Click() {
    const std::optional<QString> f = Seams::files().openFile(u"Controlla File"_s, {}, u"*.txt"_s);
    if (!f) return;
    activateWindow();
    try {
        claCU cu;
        cu.MostraStampa = [this](const LavoroStampa& l) {
            (void)Stampe::EseguiStampa(l, Stampe::Destinazione::Anteprima, {}, this);
        };
        cu.ControllaCU2016(*f, Globale::ConnessioneEnte());
    } catch (const std::exception&) {
        // The read-back is a debugging aid: its errors are not reported.
    }
}

void frmRA::EsportaAnagrafiche() {
    // The rows in the grid only decide whether there is anything to export; the data itself comes
    // from a new query with the current filter.
    if (ui_->dbgPN->model().topRowCount() == 0) {
        Seams::prompt().warning(u"Nessun documento selezionato!"_s);
        return;
    }
    try {
        QVariantList v;
        // Condizione fills v as it builds the text, so it has its own statement: inside the call
        // below, v could be copied before it was filled.
        const QString where = RegistroRA::Condizione(filtro(false), v);
        // DISTINCT lists a party once however many of its documents match the filter.
        Globale::EsportaExcel(
            u"SELECT DISTINCT CliFor.Codice, CliFor.RagSoc, CliFor.Indirizzo, CliFor.Presso, CliFor.Cap, "
            u"CliFor.Localita, CliFor.Provincia, CliFor.Nazione, CliFor.CodFisc, CliFor.Piva, "
            u"CliFor.Telefono, "
            u"CliFor.Cellulare, CliFor.Fax, CliFor.Email, CliFor.PEC, CliFor.Internet "_s,
            u"FROM ^PrimaNotaTesta^ LEFT JOIN ^CliFor^ ON CliFor.Codice = PrimaNotaTesta.CliFor"_s, where,
            u"ORDER BY RagSoc"_s, u"Anagrafiche"_s, {}, v);
    } catch (const std::exception&) {
        // The export reports its own outcome.
    }
}

void frmRA::EsportaGriglia() {
    // Exports the grid's own model, unlike the party export, which queries again. The guard stops
    // it only if no search has ever begun.
    if (!cercato_) return;
    Globale::EsportaGriglia(ui_->dbgPN->model(), 1, this);
}

// The report is built from the filter controls, not from the grid rows, so edits not yet saved do
// not appear in it.
void frmRA::StampaElencoRitenute() {
    Clessidra clessidra;
    (void)Stampe::EseguiStampa(RegistroRA::LavoroElenco(filtro(false)), Stampe::Destinazione::Anteprima, {},
                               this);
}

void frmRA::StampaCertificati() {
    claEnte ente;
    // Only the body with the code "PEW" gets the separate print window. If its data cannot be
    // loaded, the ordinary certificates report is used, so a failed load does not block the print.
    if (ente.Load() != claEnte::EsitoLoad::Errore && ente.CodCliente == u"PEW"_s) {
        ApriStampaCertificati();
        return;
    }
    Clessidra clessidra;
    (void)Stampe::EseguiStampa(RegistroRA::LavoroCertificati(filtro(false)), Stampe::Destinazione::Anteprima,
                               {}, this);
}

void frmRA::ApriStampaCertificati() {
    // The second print window with its withholding-certificates print; the
    // register's filters are not passed on.
    QWidget* w = RegistroFinestre::creaFinestra(u"frmStampeZ"_s, {{u"Nome"_s, 75}});
    // The window is made by name through the register; a null result means none could be made, and
    // the user is told instead of nothing happening.
    if (!w) {
        Seams::prompt().warning(u"Stampa dei certificati: funzione non disponibile in questa versione."_s);
        return;
    }
    w->show();
}

// Must run before the window is asked for by name. It only stores the function: each request makes
// a new frmRA, whose constructor then runs the first search. The cast gives the function the
// QWidget pointer type as its result.
void RegistraFinestraRA() {
    RegistroFinestre::registraFinestra(u"frmRA"_s, [] { return static_cast<QWidget*>(new frmRA); });
}
