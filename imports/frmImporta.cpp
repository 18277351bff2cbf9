/*
 * One window serves six kinds of import, told apart by a mode number that setImportazione accepts
 * once and that decides the visible fields and the engine. In modes 1, 2 and 5 the toolbar button
 * works in two presses: the first reads a file into a work table and shows it in the grid, the
 * second passes the window's fields to the engine kept from the first. PronteDaImportare moves the
 * button from one phase to the other through its Tag property. Mode 0 does everything in one
 * press. Modes 3 and 4 give the button nothing to do, as the residue tools are started from the
 * service menu.
 */
#include "imports/frmImporta.h"

#include "body/frmTabPrestazioni.h"
#include "charts/ucoPdcEP.h"
#include "common/db/ApriDb.h"
#include "common/db/Catalogo.h"
#include "common/run/DllCalls.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/Grid.h"
#include "imports/GeneraRicevute.h"
#include "imports/ImportaFattureEcommerce.h"
#include "imports/ImportaFattureExcel.h"
#include "imports/ImportaFattureXML.h"
#include "imports/ResiduiKUVAS.h"
#include "lookups/ucoCod.h"
#include "lookups/ucoIvaReg.h"
#include "parties/ucoCatCF.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmImporta.h"

#include <QAction>
#include <QColor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// The modes: title (the button's tooltip), window caption, rights item.
struct Modo {
    const char* titolo;
    const char* didascalia;
    const char* voce;
};
// The index in this table is the mode itself. ImpostaModo, MostraTabella and Toolbar_ButtonClick
// compare it with fixed numbers, so an entry that is moved or inserted changes what the existing
// modes do.
constexpr Modo kModi[] = {
    {"Importa Fatture dal portale e-commerce", "Importa le fatture dal portale e-commerce", "mnuFatture"},
    {"Importazione Fatture standard", "Importa le fatture da file Excel", "mnuFatture"},
    {"Importazione Fatture da file XML", "Importa le fatture da file XML", "mnuFatture"},
    {"Importazione Residui", "Importa i residui da file Access", "mnuRiportoResidui"},
    {"Importazione Saldi Crediti e Debiti", "Importa i saldi da file Access", "mnuRiportoResidui"},
    {"Genera Ricevute", "Genera ricevute da file Excel", "mnuRicevute"},
};

// When an optional grid column shows.
enum class Mostra {
    Sempre,    // always (when the work table has it)
    SoloXml,   // in the XML mode only
    FileOXml,  // in the XML mode, or when the file has it
    File,      // when the file has it
};

// One possible grid column. The same list serves the work tables of all the engines shown in the
// grid: MostraTabella drops a key the current table does not define, then mostra decides whether
// the column is visible. A row without formato is plain text, as Testo is the default.
struct Colonna {
    const char* chiave;
    const char* didascalia;
    int larghezza;
    int posizione;
    Mostra mostra;
    enum { Testo, Data, Importo, Flag } formato = Testo;
};

// The grid's columns, in visible order; columns of one position stand next to each other.
constexpr Colonna kColonne[] = {
    {"NomeFile", "Nome file", 20, 0, Mostra::SoloXml},
    {"CodiceFiscale", "Codice Fiscale", 16, 0, Mostra::Sempre},
    {"Denominazione", "Denominazione", 30, 1, Mostra::Sempre},
    {"RagSoc", "Anagrafica Esistente", 30, 2, Mostra::Sempre},
    {"Presso", "Presso", 20, 3, Mostra::File},
    {"Indirizzo", "Indirizzo", 20, 4, Mostra::FileOXml},
    {"CAP", "CAP", 5, 5, Mostra::FileOXml},
    {"Localita", "Località", 20, 6, Mostra::FileOXml},
    {"Provincia", "Prov.", 6, 7, Mostra::FileOXml},
    {"IdPaese", "IdPaese", 8, 8, Mostra::FileOXml},
    {"PartitaIVA", "Partita IVA", 15, 9, Mostra::FileOXml},
    {"Telefono", "Telefono", 15, 10, Mostra::File},
    {"Fax", "Fax", 15, 11, Mostra::File},
    {"Email", "Email", 20, 12, Mostra::File},
    {"Pec", "Pec", 20, 13, Mostra::File},
    {"PecFattura", "Pec Fattura", 20, 14, Mostra::File},
    {"CodiceSDI", "Codice SDI", 20, 15, Mostra::FileOXml},
    {"CodiceUfficio", "Codice Ufficio", 20, 16, Mostra::FileOXml},
    {"TipoDocumento", "Tipo Doc.", 10, 16, Mostra::SoloXml},
    {"NumeroFattura", "Numero Fattura", 10, 17, Mostra::Sempre},
    {"DataFattura", "Data Fattura", 12, 18, Mostra::Sempre, Colonna::Data},
    {"ContoCassa", "Conto Cassa", 10, 19, Mostra::File},
    {"DataIncasso", "Data Incasso", 12, 20, Mostra::File, Colonna::Data},
    {"DataPagamento", "Data Pagamento", 12, 20, Mostra::Sempre, Colonna::Data},
    {"Descrizione", "Descrizione", 20, 21, Mostra::FileOXml},
    {"CodicePrestazione", "Prestazione", 12, 22, Mostra::Sempre},
    {"Imponibile", "Imponibile", 10, 23, Mostra::Sempre, Colonna::Importo},
    {"CodIVA", "Cod.IVA", 8, 24, Mostra::Sempre},
    {"Imposta", "Imposta", 10, 25, Mostra::Sempre, Colonna::Importo},
    {"Importo", "Importo", 10, 25, Mostra::Sempre, Colonna::Importo},
    {"ImportoRA", "Importo RA", 10, 26, Mostra::Sempre, Colonna::Importo},
    {"FlNew", "Nuova Anag.", 8, 26, Mostra::Sempre, Colonna::Flag},
    {"FlErr", "Errato", 8, 27, Mostra::Sempre, Colonna::Flag},
    {"Nota", "Motivo", 30, 28, Mostra::Sempre},
};

const QString kErrore = u"#e0e0e0"_s;                  // a row with errors: light grey
// name() turns the colour into "#rrggbb" text, here #ffe0c0, so both colours reach setMark in the
// same form.
const QString kAvvisi = QColor(255, 224, 192).name();  // warnings only: light orange

}  // namespace

// Builds the window without a mode: there is no toolbar button until setImportazione is called,
// and Toolbar_ButtonClick does nothing while the button is missing.
frmImporta::frmImporta(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::frmImporta>()) {
    ui_->setupUi(this);
    menu_ = new QMenuBar(this);
    // The layout is created by setupUi, so the menu bar can be attached only after that call.
    layout()->setMenuBar(menu_);
    mnuUtilityFendri = menu_->addMenu(u"Utility Fendri"_s);
    mnuUtilityFendri->setObjectName(u"mnuUtilityFendri"_s);
    mnuImportaSaldiiKUVAS = mnuUtilityFendri->addAction(u"Importa saldi inniziali Valtesca"_s);
    mnuImportaSaldiiKUVAS->setObjectName(u"mnuImportaSaldiiKUVAS"_s);
    mnuImportaResiduiKUVAS = mnuUtilityFendri->addAction(u"Importa residui Valtesca"_s);
    mnuImportaResiduiKUVAS->setObjectName(u"mnuImportaResiduiKUVAS"_s);
    mnuStrumenti = menu_->addMenu(u"&Strumenti"_s);
    mnuStrumenti->setObjectName(u"mnuStrumenti"_s);
    mnuRicevutePassive = mnuStrumenti->addAction(u"Importa ricevute passive"_s);
    mnuRicevutePassive->setObjectName(u"mnuRicevutePassive"_s);

    // Loading, before a mode is set: every tab hidden, the passive switch off,
    // the service menu only with the option "Debug".
    for (int t = 0; t < ui_->tabImporta->count(); ++t) ui_->tabImporta->setTabVisible(t, false);
    passive_ = false;
    mnuUtilityFendri->menuAction()->setVisible(Globale::Run().FlDebug);
    mnuStrumenti->menuAction()->setVisible(false);
    // Hidden at the start and shown by the step that needs them: ImpostaModo shows the series or
    // the payment code, PronteDaImportare the service, ImportaFattureXML the progress label and
    // Completata the log. Visibility also carries meaning, because the service code is read later
    // only if its box was shown.
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui_->lblCodPag, ui_->ucoCodPag, ui_->lblSerie, ui_->txtSerie, ui_->lblCodPrestazione,
             ui_->txtCodPrestazione, ui_->lblCodPrestazioneRA, ui_->txtCodPrestazioneRA,
             ui_->lblWorkInProgress, ui_->txtLog})
        w->setVisible(false);

    // Set before any rows are loaded, so that the first load already passes through the colouring.
    ui_->dbgFatture->events().initializeRow = [this](GridRow& r, bool) { dbgFatture_InitializeRow(r); };
    ui_->dbgFatture->events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
    // These three boxes send their key presses through eventFilter, which limits what the series
    // accepts and opens the service list on F9.
    ui_->txtSerie->installEventFilter(this);
    ui_->txtCodPrestazione->installEventFilter(this);
    ui_->txtCodPrestazioneRA->installEventFilter(this);
    connect(mnuRicevutePassive, &QAction::triggered, this, &frmImporta::mnuRicevutePassive_Click);
    connect(mnuImportaSaldiiKUVAS, &QAction::triggered, this, &frmImporta::ImportaSaldiKUVAS);
    connect(mnuImportaResiduiKUVAS, &QAction::triggered, this, &frmImporta::ImportaResiduiKUVAS);
    connect(ui_->ucoPdcCF, &CampoRicerca::AfterClick, this, &frmImporta::ucoPdcCF_AfterClick);
    connect(ui_->ucoPdcCassa, &CampoRicerca::AfterClick, this, &frmImporta::ucoPdcCassa_AfterClick);
}

// Defined here, where ui_frmImporta.h makes the type complete: a unique_ptr needs the full type to
// delete what it holds.
frmImporta::~frmImporta() = default;

void frmImporta::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Qt sends a show event each time the window reappears. The flag limits the centring to the
    // first one, so a window the user has moved keeps its place.
    if (centrata_) return;
    centrata_ = true;
    Globale::CentraForm(this);
}

// Sets the mode once. A number outside 0 to 5 is ignored, and so is a second call, since pulsante_
// exists after the first.
void frmImporta::setImportazione(int modo) {
    if (modo < 0 || modo >= int(std::size(kModi)) || pulsante_) return;
    try {
        importazione_ = modo;
        const Modo& m = kModi[modo];
        titolo_ = QString::fromUtf8(m.titolo);
        const RunState& run = Globale::Run();
        // The rights come before ImpostaToolbar, which hands them to the new button, and the
        // button comes before ImpostaModo, which writes its text and Tag.
        autorizzazione_ = claAutorizzazione::Crea();
        autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, QString::fromLatin1(m.voce),
                                       run.UtenteCorrente.Gruppo);
        ImpostaToolbar(titolo_);
        setWindowTitle(QString::fromUtf8(m.didascalia));
        ImpostaModo();
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmImporta"_s);
    }
}

void frmImporta::ImpostaToolbar(const QString& titolo) {
    pulsante_ = Globale::AggiungiPulsante(ui_->Toolbar, u"Importa"_s, u"Elabora"_s, u"Elabora"_s, titolo,
                                          autorizzazione_, 1);
    // The key passed on is fixed and is the one Toolbar_ButtonClick accepts. The caption later
    // changes from Elabora to Importa, but the key does not, so the phase must be read from the
    // Tag.
    connect(pulsante_, &QAction::triggered, this, [this] { Toolbar_ButtonClick(u"Importa"_s); });
    Globale::ImpostaAspettoForm(this);
    ui_->ucoCodPag->Apri(u"TabPag"_s);
}

// Shows the fields of the mode. The empty Tag stands for the reading phase.
void frmImporta::ImpostaModo() {
    pulsante_->setText(u"Elabora"_s);
    pulsante_->setProperty("Tag", QString());
    // The two residue modes stop here with all tabs still hidden, as their work needs no fields of
    // this window.
    if (importazione_ == 3 || importazione_ == 4) return;
    ui_->tabImporta->setTabVisible(0, true);
    ui_->tabImporta->setCurrentIndex(0);
    ui_->ucoCatCFIscritti->Apri();
    ui_->ucoPdcCF->FlagCF = u"C"_s;
    ui_->ucoPdcCassa->Tipo = u"C"_s;
    // Receipts use no VAT register but do have a series, and this is the mode that offers the menu
    // for switching to passive receipts.
    if (importazione_ == 5) {
        ui_->tabImporta->setTabText(0, u"Genera Ricevute"_s);
        ui_->lblIvaReg->setVisible(false);
        ui_->ucoIvaReg->setVisible(false);
        ui_->fraFatture->setVisible(false);
        mnuStrumenti->menuAction()->setVisible(true);
        ui_->lblSerie->setVisible(true);
        ui_->txtSerie->setVisible(true);
        return;
    }
    ui_->ucoIvaReg->FlagCF = u"C"_s;
    ui_->ucoIvaReg->Apri();
    // Modes 1 and 2 hide the frame until PronteDaImportare shows it after a reading. Mode 0 has no
    // second phase and never calls that method, so its frame has to stay visible from the start.
    if (importazione_ != 0) {
        ui_->lblCodPag->setVisible(true);
        ui_->ucoCodPag->setVisible(true);
        ui_->fraFatture->setVisible(false);
    }
}

// The residues of one body's former accounting, from the database file the user chooses.
void frmImporta::ImportaResiduiKUVAS() {
    QString file;
    // A cancelled choice ends without a message, and so does an empty file name.
    if (!Condivisa::ScegliFileMDB(file, u"Apri il file contenente i residui"_s) || file.isEmpty()) return;
    std::unique_ptr<db::Connection> origine;
    // A true result means that the file was not opened, the reverse of the chooser above; origine
    // may be dereferenced only after false.
    if (Globale::ApriDbAccess(file, origine)) return;
    ResiduiKUVAS::Esito e;
    {
        // The block ends the Clessidra before the messages below are shown.
        Clessidra clessidra;
        e = ResiduiKUVAS::ImportaResidui(*origine);
    }
    if (!e.Fatto) {
        Seams::prompt().message(e.Msg, Buttons::Ok, Icon::Critical);
        return;
    }
    Seams::prompt().info(u"Importazione terminata!"_s);
    // The log lists registration codes that found no single party. Their rows were written without
    // one, so the success message above holds for them too.
    if (!e.Log.isEmpty()) FinestraTesto::mostra(e.Log, true);
}

// The opening balances of those residues, from the same kind of file.
void frmImporta::ImportaSaldiKUVAS() {
    QString file;
    if (!Condivisa::ScegliFileMDB(file, u"Apri il file contenente i residui"_s) || file.isEmpty()) return;
    std::unique_ptr<db::Connection> origine;
    if (Globale::ApriDbAccess(file, origine)) return;
    try {
        const ResiduiKUVAS::EsitoSaldi e = ResiduiKUVAS::ImportaSaldi(*origine);
        // ImportaSaldi has already shown its own messages, so the log is all that is left. After a
        // No or an interrupted entry Fatto is false and nothing more appears.
        if (e.Fatto && !e.Log.isEmpty()) FinestraTesto::mostra(e.Log, true);
    } catch (const std::exception& ex) {
        Errori::Confine(ex, u"frmImporta"_s);
    }
}

// Runs the current phase of the current mode. Completata disables the button, and the check on
// isEnabled then keeps a finished import from being started again.
void frmImporta::Toolbar_ButtonClick(const QString& chiave) {
    if (chiave != u"Importa"_s || !pulsante_ || !pulsante_->isEnabled()) return;
    Clessidra clessidra;
    try {
        // The Tag becomes "Importa" in PronteDaImportare and is not cleared afterwards in this
        // window. An import that is refused can therefore be tried again with the next press, on
        // the rows already read.
        const bool importa = pulsante_->property("Tag").toString() == u"Importa"_s;
        switch (importazione_) {
            case 1:
                (void)ImportaFattureExcel(importa);
                break;
            case 5:
                (void)(passive_ ? GeneraRicevutePassive(importa) : GeneraRicevute(importa));
                break;
            // This engine reads and writes in one press, so the phase is not passed to it.
            case 0:
                (void)ImportaFattureEcommerce();
                break;
            case 2:
                (void)ImportaFattureXML(importa);
                break;
            default:  // 3, 4: the service menu's tools
                break;
        }
    } catch (const std::exception& e) {
        // The import methods disable the grid and enable it again after the engine returns. An
        // exception skips that second step, so it is made up for here; otherwise the user could no
        // longer correct the rows.
        ui_->dbgFatture->setEnabled(true);
        Errori::Confine(e, u"frmImporta"_s);
    }
}

// A one-way switch: nothing sets passive_ back to false afterwards. It takes effect at the next
// reading, when ricevute chooses the kind of engine; an engine created earlier keeps its kind.
void frmImporta::mnuRicevutePassive_Click() {
    setWindowTitle(u"Genera ricevute passive da file Excel"_s);
    passive_ = true;
    ui_->ucoPdcCF->FlagCF = u"F"_s;
}

// Sets the filter again after a click, from the current passive_, so that the next search starts
// from the right side whatever the field holds by then.
void frmImporta::ucoPdcCF_AfterClick() {
    ui_->ucoPdcCF->FlagCF = passive_ ? u"F"_s : u"C"_s;
}

void frmImporta::ucoPdcCassa_AfterClick() {
    ui_->ucoPdcCassa->Tipo = u"C"_s;
}

// A true result swallows the key press before the box sees it; events other than key presses go on
// to QWidget.
bool frmImporta::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // The series box returns the verdict of FiltraTasto directly: a filtered key is swallowed, any
    // other goes on to the box.
    if (o == ui_->txtSerie)
        return Globale::FiltraTasto(ui_->txtSerie, k, u"NP"_s, 2, 0) == EsitoTasto::Filtrato;
    // F9 is swallowed even when the user closes the list without choosing. Only the main service
    // box asks for passive services ("X"), and only after the switch to passive receipts;
    // otherwise the list is opened with "-".
    if (k->key() == Qt::Key_F9 && (o == ui_->txtCodPrestazione || o == ui_->txtCodPrestazioneRA)) {
        ScegliPrestazione(static_cast<QWidget*>(o),
                          o == ui_->txtCodPrestazione && passive_ ? u"X"_s : u"-"_s);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// casella must be a QLineEdit, because the cast at the end is not checked; eventFilter passes
// nothing but the two service boxes. A cancelled list or an empty code leaves the text as it was.
void frmImporta::ScegliPrestazione(QWidget* casella, const QString& passive) {
    const std::optional<QVariantMap> scelta = Seams::pickers().pick(
        TabelleFiscali::SceltaPrestazione, {{u"Codice"_s, QString()}, {u"Passive"_s, passive}});
    if (!scelta) return;
    const QString codice = scelta->value(u"Codice"_s).toString();
    if (!codice.isEmpty()) static_cast<QLineEdit*>(casella)->setText(codice);
}

// Shows a work table in the grid. definizione names the catalogue entry that tells which columns
// exist, tabella the table that is loaded, and presente answers whether the file that was read had
// a given column.
void frmImporta::MostraTabella(const QString& tabella, const QString& definizione, const QString& ordine,
                               const QString& didascalia,
                               const std::function<bool(const QString&)>& presente) {
    const Catalogo::Tabella* def = Catalogo::table(definizione, u"Lavoro"_s);
    // ID is the key of the band, so each grid row stays tied to its work-table row.
    // RigheLavoro::NumeriLetti returns the corrected invoice numbers by that same ID. Rows can be
    // neither added nor deleted, as they come from the engine.
    GridBand b = GridBand::workTable(u"Importa"_s, tabella, {u"ID"_s});
    b.allowAdd = false;
    b.allowDelete = false;
    b.orderBy = ordine;
    const bool xml = importazione_ == 2;
    for (const Colonna& k : kColonne) {
        const QString chiave = QString::fromLatin1(k.chiave);
        // A key missing from the definition gets no column at all, while one ruled out by mostra
        // is created and hidden. Without a definition the band has no columns.
        if (!def || !def->column(chiave)) continue;
        bool mostra = true;
        // In the XML mode presente answers false to everything, so a File column such as Email
        // stays hidden while a FileOXml one such as CAP shows. For a spreadsheet both depend on
        // whether the file has them.
        switch (k.mostra) {
            case Mostra::Sempre:
                break;
            case Mostra::SoloXml:
                mostra = xml;
                break;
            case Mostra::FileOXml:
                mostra = xml || presente(chiave);
                break;
            case Mostra::File:
                mostra = presente(chiave);
                break;
        }
        GridColumn c(chiave, QString::fromUtf8(k.didascalia), k.larghezza);
        c.position(k.posizione).hide(!mostra);
        if (k.formato == Colonna::Data) c.data();
        if (k.formato == Colonna::Importo) c.importo().valuta();
        if (k.formato == Colonna::Flag) c.flag();
        // The invoice number is the one field the user can correct here; the key filter set
        // further down applies to this same column.
        if (chiave != u"NumeroFattura"_s) c.readOnly();
        b.columns << c;
    }
    Grid& g = *ui_->dbgFatture;
    // The bands must be set before the load, as they tell the grid which table, columns and order
    // to read.
    g.setBands({b});
    g.load(*Globale::Run().cnAzienda);
    Globale::ImpostaGriglia(g, true);
    Globale::FiltraTasti(g, {{u"NumeroFattura"_s, {u"NP"_s, 9}}});
    Globale::OrdinaColonne(g, 0);
    g.setCaption(didascalia);
    g.setVisible(true);
    g.setEnabled(true);
}

void frmImporta::dbgFatture_InitializeRow(GridRow& r) {
    QString colore;
    // An error outranks a note: a row with both is grey, and orange is left for rows with a note
    // and no error.
    if (r.value(u"FlErr"_s).toInt() != 0)
        colore = kErrore;
    else if (!r.value(u"Nota"_s).toString().isEmpty())
        colore = kAvvisi;
    // The mark is set on all columns of the band, so the whole row takes the colour. A row without
    // errors or notes gets an empty value instead.
    for (const GridColumn& c : ui_->dbgFatture->model().buffer().band(0).columns)
        r.setMark(c.key, u"Colore"_s, colore.isEmpty() ? QVariant() : QVariant(colore));
}

// Opens the second phase: from here the next press of the button imports. The two arguments show
// the service and cash fields when the rows lack their own, and those fields count as given only
// while shown in the Excel and receipt modes.
void frmImporta::PronteDaImportare(bool mancaPrestazione, bool mancaContoCassa) {
    pulsante_->setText(u"Importa"_s);
    pulsante_->setProperty("Tag", u"Importa"_s);
    ui_->lblCodPrestazione->setVisible(mancaPrestazione);
    ui_->txtCodPrestazione->setVisible(mancaPrestazione);
    ui_->lblPdcCassa->setVisible(mancaContoCassa);
    ui_->ucoPdcCassa->setVisible(mancaContoCassa);
    ui_->fraFatture->setVisible(true);
    stato_ = Stato::Importazione;
}

// Closes the window's work after a successful import. With the button disabled the same rows
// cannot be written a second time, and the log takes the place of the grid.
void frmImporta::Completata(const QString& log) {
    ui_->txtLog->setPlainText(log);
    ui_->txtLog->setVisible(true);
    ui_->dbgFatture->setVisible(false);
    pulsante_->setEnabled(false);
    stato_ = Stato::Completata;
}

bool frmImporta::ImportaFattureEcommerce() {
    Prompt& prompt = Seams::prompt();
    ::ImportaFattureEcommerce::Parametri p;
    p.IvaReg = ui_->ucoIvaReg->Codice().toInt();
    p.RegistroTesto = ui_->ucoIvaReg->Text();
    p.Mastro = ui_->ucoPdcCF->Mastro;
    p.Conto = ui_->ucoPdcCF->Conto;
    p.Partita = ui_->ucoPdcCF->Partita;
    p.Categoria = ui_->ucoCatCFIscritti->Codice();
    // The cash account is optional: without a Partita the three fields keep the defaults of
    // Parametri.
    if (ui_->ucoPdcCassa->Partita != 0) {
        p.CassaMastro = ui_->ucoPdcCassa->Mastro;
        p.CassaConto = ui_->ucoPdcCassa->Conto;
        p.CassaPartita = ui_->ucoPdcCassa->Partita;
    }
    // The window's choices first, then the file.
    ::ImportaFattureEcommerce imp;
    QString msg, log;
    // The call with an empty file name is made for its message, so a missing register, account or
    // category is reported before the user has to look for a file.
    if (p.IvaReg == 0 || p.Partita == 0 || p.Categoria.trimmed().isEmpty()) {
        (void)imp.Importa({}, p, msg, log);
        prompt.error(msg);
        return false;
    }
    QString file;
    if (!Condivisa::ScegliFileCSV(file, u"Apri documento contenente il flusso delle fatture"_s)) return false;
    if (!imp.Importa(file, p, msg, log)) {
        // The reason may be empty, and no message is shown for it then. Interrotta is tested
        // separately, so both messages can appear one after the other.
        if (!msg.isEmpty()) prompt.error(msg);
        if (imp.Interrotta) prompt.error(u"Importazione interrotta!"_s);
        return false;
    }
    ui_->txtLog->setPlainText(log);
    ui_->txtLog->setVisible(true);
    // Rows left out do not make the import fail: the user is told how many there are and the
    // result is still true. Completata is not called in this mode, so the button stays ready for
    // another file.
    if (!imp.Avvisi.isEmpty()) {
        prompt.warning(u"Importazione terminata con avvisi: "_s + QString::number(imp.Avvisi.size()) +
                       u" righe non importate (vedere il log)"_s);
        return true;
    }
    prompt.info(u"Importazione terminata correttamente"_s);
    return true;
}

// The result is true only after a completed import. The reading phase returns false even when it
// succeeds, because nothing has been written to the archives yet.
bool frmImporta::ImportaFattureExcel(bool Importa) {
    Prompt& prompt = Seams::prompt();
    if (!Importa) {
        QString file;
        if (!Condivisa::ScegliFileExcel(file, u"Apri il file contenente le fatture"_s, true)) return false;
        // The engine is kept in the window because the second press needs the rows it has read; a
        // new reading replaces it. The leading :: is needed, since inside this class the plain
        // name means the method.
        fatture_ = std::make_unique<::ImportaFattureExcel>();
        QString errore;
        if (!fatture_->Elabora(file, errore)) {
            // An engine whose reading failed is dropped, so the import branch finds none and
            // returns.
            fatture_.reset();
            prompt.error(errore);
            return false;
        }
        MostraTabella(::ImportaFattureExcel::TabellaLavoro, ::ImportaFattureExcel::DefinizioneLavoro,
                      u"NumeroFattura, ID"_s, fatture_->Didascalia(),
                      [this](const QString& c) { return fatture_->Presente(c); });
        // With errors the button stays on Elabora, so the file has to be put right and read again.
        // The XML mode differs: it may go on, because its engine leaves out the rows in error.
        if (!fatture_->InErrore())
            PronteDaImportare(fatture_->MancaPrestazione(), fatture_->MancaContoCassa());
        return false;
    }
    if (!fatture_) return false;
    Grid& g = *ui_->dbgFatture;
    // Closes the cell still being edited and then saves the grid to the work table, from which the
    // engine takes the invoice numbers. Without the first call a number just typed could be
    // missed; if the saving fails the import does not start.
    g.commitEditor();
    if (!g.updateData()) return false;
    ::ImportaFattureExcel::Parametri p;
    p.IvaReg = ui_->ucoIvaReg->Codice().toInt();
    p.Mastro = ui_->ucoPdcCF->Mastro;
    p.Conto = ui_->ucoPdcCF->Conto;
    p.Partita = ui_->ucoPdcCF->Partita;
    p.Categoria = ui_->ucoCatCFIscritti->Codice();
    // isVisibleTo asks whether the field was left hidden inside this window. A value in a field
    // that PronteDaImportare did not show is thus ignored, because the rows bring their own.
    if (ui_->ucoPdcCassa->isVisibleTo(this) && ui_->ucoPdcCassa->Partita != 0)
        p.ContoCassa = ui_->ucoPdcCassa->Codice();
    if (ui_->txtCodPrestazione->isVisibleTo(this)) p.Prestazione = ui_->txtCodPrestazione->text().trimmed();
    p.CodPag = ui_->ucoCodPag->CodiceTesto();
    QString msg, log;
    // The grid is closed to changes while the engine works and opened again before any message, so
    // that after a refusal the user can correct a number and press again.
    g.setEnabled(false);
    const bool fatto = fatture_->Importa(p, msg, log);
    g.setEnabled(true);
    if (!fatto) {
        if (!msg.isEmpty()) prompt.error(msg);
        return false;
    }
    Completata(log);
    return true;
}

bool frmImporta::ImportaFattureXML(bool Importa) {
    Prompt& prompt = Seams::prompt();
    if (!Importa) {
        QString file;
        // The user picks a single file, but only its folder is used: absolutePath below drops the
        // name, and Elabora reads the folder.
        if (!Condivisa::ScegliFileXML(file, u"Apri la cartella contenente le fatture XML da importare"_s))
            return false;
        fattureXml_ = std::make_unique<::ImportaFattureXML>();
        ui_->lblWorkInProgress->setText(u"Lettura dei files xml in corso ..."_s);
        ui_->lblWorkInProgress->setVisible(true);
        QString errore;
        const bool letto = fattureXml_->Elabora(QFileInfo(file).absolutePath(), errore);
        ui_->lblWorkInProgress->setVisible(false);
        if (!letto) {
            fattureXml_.reset();
            // The reason is empty when the user answered No to going on after a refused file, and
            // no second message is shown then.
            if (!errore.isEmpty()) prompt.error(errore);
            return false;
        }
        MostraTabella(::ImportaFattureXML::TabellaLavoro, ::ImportaFattureXML::DefinizioneLavoro,
                      u"NumeroFattura, ID"_s, fattureXml_->Didascalia(),
                      [](const QString&) { return false; });
        // Errors do not close the way here, as rows in error are left out of the import. Any
        // answer but Yes leaves the rows on view and the button on Elabora.
        if (fattureXml_->InErrore() &&
            prompt.message(u"Attenzione, la procedura ha riscontrato errori nei dati: vuoi continuare?"_s,
                           Buttons::YesNo, Icon::Warning) != Answer::Yes)
            return false;
        // The cash account is offered whatever the rows hold, and is passed on later only if one
        // was picked.
        PronteDaImportare(fattureXml_->MancaPrestazione(), true);
        return false;
    }
    if (!fattureXml_) return false;
    Grid& g = *ui_->dbgFatture;
    g.commitEditor();
    // Importa works with the numbers held in the work table, so the user's corrections must be
    // saved there first.
    if (!g.updateData()) return false;
    ::ImportaFattureXML::Parametri p;
    p.IvaReg = ui_->ucoIvaReg->Codice().toInt();
    p.Categoria = ui_->ucoCatCFIscritti->Codice();
    if (ui_->ucoPdcCassa->Partita != 0) {
        p.CassaMastro = ui_->ucoPdcCassa->Mastro;
        p.CassaConto = ui_->ucoPdcCassa->Conto;
        p.CassaPartita = ui_->ucoPdcCassa->Partita;
    }
    if (ui_->txtCodPrestazione->isVisibleTo(this)) p.Prestazione = ui_->txtCodPrestazione->text().trimmed();
    p.CodPag = ui_->ucoCodPag->CodiceTesto();
    QString msg, log;
    g.setEnabled(false);
    const bool fatto = fattureXml_->Importa(p, msg, log);
    g.setEnabled(true);
    if (!fatto) {
        if (!msg.isEmpty()) prompt.error(msg);
        return false;
    }
    Completata(log);
    // Completata leaves the frame as it is, so its fields are disabled here.
    ui_->fraFatture->setEnabled(false);
    return true;
}

bool frmImporta::GeneraRicevute(bool Importa) {
    return ricevute(Importa);
}

// Does the same as GeneraRicevute. The kind comes from passive_, which the menu has already set,
// and not from which of the two methods is called.
bool frmImporta::GeneraRicevutePassive(bool Importa) {
    return ricevute(Importa);
}

// Receipts and passive receipts: one engine with the kind as data.
bool frmImporta::ricevute(bool Importa) {
    Prompt& prompt = Seams::prompt();
    if (!Importa) {
        QString file;
        if (!Condivisa::ScegliFileExcel(file,
                                        passive_ ? u"Apri il file contenente i pagamenti"_s
                                                 : u"Apri il file contenente le ricevute"_s,
                                        true))
            return false;
        // The kind is fixed when the engine is created, so choosing the passive menu item between
        // the two presses does not change the receipts already read.
        ricevute_ = std::make_unique<::GeneraRicevute>(passive_ ? ::GeneraRicevute::Tipo::Passive
                                                                : ::GeneraRicevute::Tipo::Ricevute);
        QString errore;
        if (!ricevute_->Elabora(file, errore)) {
            ricevute_.reset();
            prompt.error(errore);
            return false;
        }
        // The engine supplies its table definition and the name of its date column, because these
        // depend on the kind; the rows are sorted by that date, then by name.
        MostraTabella(::GeneraRicevute::TabellaLavoro, ricevute_->DefinizioneLavoro(),
                      ricevute_->ColonnaData() + u", Denominazione, ID"_s, ricevute_->Didascalia(),
                      [this](const QString& c) { return ricevute_->Presente(c); });
        if (!ricevute_->InErrore())
            PronteDaImportare(ricevute_->MancaPrestazione(), ricevute_->MancaContoCassa());
        return false;
    }
    if (!ricevute_) return false;
    ::GeneraRicevute::Parametri p;
    p.Mastro = ui_->ucoPdcCF->Mastro;
    p.Conto = ui_->ucoPdcCF->Conto;
    p.Partita = ui_->ucoPdcCF->Partita;
    p.Categoria = ui_->ucoCatCFIscritti->Codice();
    if (ui_->ucoPdcCassa->isVisibleTo(this) && ui_->ucoPdcCassa->Partita != 0)
        p.ContoCassa = ui_->ucoPdcCassa->Codice();
    // An empty box gives series 0, since toInt returns 0 on text without a number.
    p.Serie = ui_->txtSerie->text().trimmed().toInt();
    if (ui_->txtCodPrestazione->isVisibleTo(this)) p.Prestazione = ui_->txtCodPrestazione->text().trimmed();
    QString msg, log;
    Grid& g = *ui_->dbgFatture;
    g.setEnabled(false);
    const bool fatto = ricevute_->Importa(p, msg, log);
    g.setEnabled(true);
    if (!fatto) {
        if (!msg.isEmpty()) prompt.error(msg);
        return false;
    }
    Completata(log);
    return true;
}

// Registers a function that creates the window by name. The window it returns has no parent and no
// mode, so whoever opens it must call setImportazione before the button exists.
void RegistraFinestraImporta() {
    RegistroFinestre::registraFinestra(u"frmImporta"_s, [] { return static_cast<QWidget*>(new frmImporta); });
}
