/*
 * Runs the window of the spending determinations: a search tab, a detail tab and one editor tab
 * each for commitments and assessments. Cerca turns the filters into a query, and choosing a
 * result goes through CaricaDeterminazione, which fills the fields and reloads the grid of
 * attached documents. Toolbar commands follow the tab in front: the document tabs send theirs to
 * ComandoDocumento. A save checks and writes through claDeterminazione, then repeats the search
 * and the detail. The handlers share FlNuovo, FlCrea, FlPosiziona, numRegCaricato_ and
 * dettaglioCaricato_, so the order in which a handler clears, switches tab and sets them matters.
 */
#include "commitments/frmDeterminazioni.h"

#include "body/ErroreComune.h"
#include "body/claEnte.h"
#include "budget/claGestFin.h"
#include "commitments/CelleImpAcc.h"
#include "commitments/DocumentoImpAcc.h"
#include "commitments/claAccertamento.h"
#include "commitments/claDeterminazione.h"
#include "commitments/claImpegno.h"
#include "commitments/ucoAccertamenti.h"
#include "commitments/ucoImpegni.h"
#include "common/db/Db.h"
#include "common/excel/frmExport.h"
#include "common/grid/ValoriDocumento.h"
#include "common/report/NomiLayout.h"
#include "common/run/DllCalls.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/FiltriInput.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/EsportaGriglia.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/ucoData.h"
#include "lookups/ucoDelibera.h"
#include "lookups/ucoResponsabile.h"
#include "parties/ucoCIG.h"
#include "parties/ucoCliFor.h"
#include "shell/claAbilitazioni.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmDeterminazioni.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kProcedura = u"mnuDeterminazioni"_s;
using celle_impacc::kCrLf;
const QString kTitolo = u"Determinazioni"_s;

// These are page positions in TabDeterminazioni and must follow the order of the pages in the
// form.
enum Tab { TabRicerca = 0, TabDettaglio = 1, TabImpegni = 2, TabAccertamenti = 3 };

using valori_documento::intero;

// A missing or invalid date gives empty text, so its box shows empty; 5 March 2024 gives
// 05/03/2024.
QString testoDataCampo(const QVariant& v) {
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

QDate dataDi(const ucoData* c) {
    return c->Value().toDate();
}

// A box left blank is stored as null, not as empty text, and other text loses its outer blanks: "
// A1 " is written as "A1".
QVariant nulloSeVuoto(const QString& testo) {
    return testo.trimmed().isEmpty() ? QVariant() : QVariant(testo.trimmed());
}

// An InfrastructureError gives its own text; for other exceptions what() is read as UTF-8.
QString descrizioneErrore(const std::exception& e) {
    if (const auto* i = dynamic_cast<const InfrastructureError*>(&e)) return i->text();
    return QString::fromUtf8(e.what());
}

// A database error of the save or of the search: "Errore: " and the description.
void erroreDatabase(const std::exception& e) {
    Errori::Registra(e, kTitolo);
    Seams::prompt().message(u"Errore: "_s + descrizioneErrore(e), Buttons::Ok, Icon::None);
}

void erroreComando(const std::exception& e) {
    Errori::Registra(e, kTitolo);
    Fiscali::ErroreComune(e);
}

// A step whose failure leaves the next ones to run (loading or clearing a field).
void passo(const std::function<void()>& f) {
    // The exception is recorded and goes no further, so the caller continues with its next field.
    try {
        f();
    } catch (const std::exception& e) {
        Errori::Registra(e, kTitolo);
    }
}

}  // namespace

// The order of the opening matters: the widgets are taken first, then the handlers are attached to
// them, then the permissions are read, and only after that is the toolbar built from them. An
// error in the last part is reported and the window still opens.
frmDeterminazioni::frmDeterminazioni(QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::frmDeterminazioni>()),
      det_(std::make_unique<claDeterminazione>()) {
    // Sets the widget pointers that every connection below uses.
    costruisci();

    connect(TabDeterminazioni, &QTabWidget::currentChanged, this,
            &frmDeterminazioni::TabDeterminazioni_Click);
    GridEvents& r = dbgRicerche->events();
    r.activeRowChanged = [this](GridRow& riga) { dbgRicerche_AfterRowActivate(riga); };
    r.doubleClickRow = [this](GridRow& riga) { dbgRicerche_DoubleClick(riga); };
    r.initializeRow = [this](GridRow& riga, bool) { dbgRicerche_InitializeRow(riga); };
    r.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    GridEvents& d = dbgDeterminazioni->events();
    d.initializeRow = [this](GridRow& riga, bool) { dbgDeterminazioni_InitializeRow(riga); };
    d.doubleClickRow = [this](GridRow& riga) { dbgDeterminazioni_DoubleClick(riga); };
    d.beforeRowsDeleted = [this](const QVector<GridRow>& righe, bool& cancel, bool&) {
        dbgDeterminazioni_BeforeRowsDeleted(righe, cancel);
    };
    d.afterRowsDeleted = [this] { dbgDeterminazioni_AfterRowsDeleted(); };
    d.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    connect(ucoCIG_, &ucoCIG::Apertura, this, [this] { ucoContratto_Apertura(ucoCIG_); });
    connect(ucoCUP, &ucoCIG::Apertura, this, [this] { ucoContratto_Apertura(ucoCUP); });
    // These boxes pass their key presses through eventFilter. A new number box has to be added
    // here and, if it takes digits only, to the test made there as well.
    for (QLineEdit* t :
         {txtNumReg, txtNumRegDal, txtNumRegAl, txtNumDel, txtNumDelDal, txtNumDelAl, txtNumCo})
        t->installEventFilter(this);

    // Opening.
    Globale::CentraForm(this);
    // The buttons are not there yet, and no change is signalled when the form already stands on
    // this page, so ImpostaForm sets the first state of the buttons itself.
    TabDeterminazioni->setCurrentIndex(TabRicerca);
    try {
        const UtenteCorrenteInfo& u = Globale::Run().UtenteCorrente;
        // Must be filled before ImpostaForm, which passes the permissions to each button it adds.
        aut_ = claAutorizzazione::Crea();
        aut_.Autorizzazione(u.Nome, kProcedura, u.Gruppo);
        ImpostaForm();
        ImpostaCliente();
    } catch (const std::exception& e) {
        erroreComando(e);
    }
}

frmDeterminazioni::~frmDeterminazioni() = default;

// setupUi creates the widgets as children of this window, so the pointers copied here stay good as
// long as the window lives and are not deleted by this class. Nothing may use them before this
// method has run.
void frmDeterminazioni::costruisci() {
    ui_->setupUi(this);
    Toolbar = ui_->Toolbar;
    TabDeterminazioni = ui_->TabDeterminazioni;
    txtNumRegDal = ui_->txtNumRegDal;
    txtNumRegAl = ui_->txtNumRegAl;
    ucoDataRegDal = ui_->ucoDataRegDal;
    ucoDataRegAl = ui_->ucoDataRegAl;
    txtNumDelDal = ui_->txtNumDelDal;
    txtNumDelAl = ui_->txtNumDelAl;
    ucoDataDelDal = ui_->ucoDataDelDal;
    ucoDataDelAl = ui_->ucoDataDelAl;
    ucoResponsabileRicerca = ui_->ucoResponsabileRicerca;
    ucoCliForRicerca = ui_->ucoCliForRicerca;
    txtDescrizioneRicerca = ui_->txtDescrizioneRicerca;
    dbgRicerche = ui_->dbgRicerche;
    frmDet = ui_->frmDet;
    txtNumReg = ui_->txtNumReg;
    ucoDataReg = ui_->ucoDataReg;
    txtNumDel = ui_->txtNumDel;
    ucoDataDel = ui_->ucoDataDel;
    ucoDelibera_ = ui_->ucoDelibera;
    ucoResponsabile_ = ui_->ucoResponsabile;
    ucoCliFor_ = ui_->ucoCliFor;
    txtDescrizione = ui_->txtDescrizione;
    txtNote = ui_->txtNote;
    txtNumCo = ui_->txtNumCo;
    ucoDataCo = ui_->ucoDataCo;
    ucoDataValDa = ui_->ucoDataValDa;
    ucoDataValA = ui_->ucoDataValA;
    ucoCIG_ = ui_->ucoCIG;
    ucoCUP = ui_->ucoCUP;
    chkSblocca = ui_->chkSblocca;
    lblNumDel = ui_->lblNumDel;
    lblDel = ui_->lblDel;
    dbgDeterminazioni = ui_->dbgDeterminazioni;
    ucoImpegni_ = ui_->ucoImpegni;
    ucoAccertamenti_ = ui_->ucoAccertamenti;
}

void frmDeterminazioni::ImpostaForm() {
    const claAutorizzazione& a = aut_;
    // The key of a button is also the text that Toolbar_ButtonClick, abilita and ComandoDocumento
    // test, so renaming one here means changing it there. The number at the end of each entry goes
    // with the permissions to AggiungiPulsante.
    const struct {
        const char *chiave, *immagine, *tooltip;
        int tipo;
    } pulsanti[] = {
        {"Trova", "Trova", "Visualizza un elenco di Determinazioni", 0},
        {"Crea", "Crea", "Crea un nuovo Accertamento o un nuovo Impegno", 1},
        {"Nuovo", "Nuovo", "Inserisci una nuova Registrazione", 1},
        {"Modifica", "Modifica", "Modifica ll Determinazione selezionata selezionata", 2},
        {"Elimina", "Elimina", "Elimina la riga selezionata", 3},
        {"Salva", "Salva", "Salva le modifiche apportate", 2},
        {"Annulla", "Annulla", "Annulla le modifiche apportate", 2},
        {"Anteprima", "Anteprima", "Stampa in anteprima la Determinazione", 4},
        {"Esporta", "ExcelCSV", "Esportazione elenco determine", 0},
    };
    for (const auto& p : pulsanti) {
        const QString chiave = QString::fromLatin1(p.chiave);
        QAction* b = Globale::AggiungiPulsante(Toolbar, chiave, chiave, QString::fromLatin1(p.immagine),
                                               QString::fromUtf8(p.tooltip), a, p.tipo);
        // This button gets a menu instead of a command. The text of its two entries is also the
        // key that Toolbar_ButtonMenuClick and CreaDocumento compare, so the wording cannot change
        // on its own.
        if (chiave == u"Crea") {
            mnuCrea = new QMenu(this);
            mnuCrea->setObjectName(u"mnuCrea"_s);
            for (const QString& voce : {u"Impegno"_s, u"Accertamento"_s}) {
                QAction* m = mnuCrea->addAction(voce);
                m->setObjectName(voce);
                m->setData(voce);
                // The text is captured by copy, because the loop variable is gone when the entry
                // is chosen.
                connect(m, &QAction::triggered, this, [this, voce] { Toolbar_ButtonMenuClick(voce); });
            }
            b->setMenu(mnuCrea);
            // Gives the button a separate arrow that opens the menu.
            if (auto* t = qobject_cast<QToolButton*>(Toolbar->widgetForAction(b)))
                t->setPopupMode(QToolButton::MenuButtonPopup);
        } else {
            connect(b, &QAction::triggered, this, [this, chiave] { Toolbar_ButtonClick(chiave); });
        }
    }

    ucoResponsabile_->Apri();
    ucoResponsabileRicerca->Apri();
    ucoDelibera_->Apri();
    ucoCUP->flCUP(true);
    const qint16 anno = qint16(Globale::Run().AnnoCorrente);
    for (ucoData* d :
         {ucoDataReg, ucoDataRegDal, ucoDataRegAl, ucoDataDelDal, ucoDataDelAl, ucoDataValDa, ucoDataValA})
        d->Anno = anno;
    // The fields start locked. NuovaDeterminazione and ModificaDeterminazione open them; a
    // successful save or Pulisci on the detail tab locks them again.
    frmDet->setEnabled(false);
    dbgRicerche->setCaption({});
    dbgDeterminazioni->setCaption({});
    Globale::ImpostaAspettoForm(this);
    abilita({"Trova", "Annulla"}, true);
    abilita({"Nuovo", "Elimina", "Salva", "Anteprima", "Modifica"}, false);
    ucoImpegni_->Apri();
    ucoAccertamenti_->Apri();
    ucoImpegni_->frmImpEnabled(false);
    ucoAccertamenti_->frmImpEnabled(false);
    // The unlocking box is shown only where BloccoDetermine is on. CaricaDeterminazione and the
    // save handle its value even while it is hidden.
    chkSblocca->setVisible(Globale::Abilitazioni().BloccoDetermine());
}

void frmDeterminazioni::ImpostaCliente() {
    // One body calls the act "Determina" and keeps no resolution number on it; the
    // search filters and the list's column stay.
    const bool rask = Globale::Ente().CodCliente == u"RASK";
    lblNumDel->setVisible(!rask);
    txtNumDel->setVisible(!rask);
    lblDel->setText(rask ? u"Determina"_s : u"Delibera"_s);
}

void frmDeterminazioni::abilita(std::initializer_list<const char*> chiavi, bool si) {
    // A key for which the toolbar has no button is passed over.
    for (const char* c : chiavi)
        if (QAction* a = Globale::Pulsante(Toolbar, QString::fromLatin1(c))) a->setEnabled(si);
}

void frmDeterminazioni::abilitaTab(std::initializer_list<int> tabs, bool si) {
    for (int t : tabs) TabDeterminazioni->setTabEnabled(t, si);
}

int frmDeterminazioni::numeroDettaglio() const {
    // Empty or non-numeric text gives 0, which Cerca and PreparaStampa take as no determination in
    // the detail.
    return txtNumReg->text().trimmed().toInt();
}

// Gives null on the search and detail tabs. CreaDocumento and ComandoDocumento ask only for a
// document tab and use the result without a test, so a new caller must keep to that or test it.
ucoImpAcc* frmDeterminazioni::editore(int tab) const {
    if (tab == TabImpegni) return ucoImpegni_;
    if (tab == TabAccertamenti) return ucoAccertamenti_;
    return nullptr;
}

// ---------------------------------------------------------------------------------
// Tabs and toolbar

void frmDeterminazioni::TabDeterminazioni_Click(int tab) {
    try {
        // Hidden at every change and shown again only by the search tab, and there only with the
        // permission to view.
        if (QAction* e = Globale::Pulsante(Toolbar, u"Esporta"_s)) e->setVisible(false);
        switch (tab) {
            case TabRicerca:
                abilita({"Trova", "Annulla"}, true);
                abilita({"Nuovo", "Elimina", "Salva", "Anteprima", "Modifica", "Crea"}, false);
                if (QAction* e = Globale::Pulsante(Toolbar, u"Esporta"_s)) e->setVisible(aut_.FlVisualizza);
                break;
            case TabDettaglio:
                abilita({"Trova"}, false);
                abilita({"Nuovo", "Elimina", "Salva", "Annulla", "Anteprima", "Modifica", "Crea"}, true);
                // Arriving on the detail opens the other three tabs again, whatever an earlier
                // command had closed.
                abilitaTab({TabRicerca, TabImpegni, TabAccertamenti}, true);
                break;
            default:
                // The document tabs touch only these two buttons. The others keep the state left
                // by the previous tab until the command that opened the document sets them, as
                // dbgDeterminazioni_DoubleClick does after switching.
                abilita({"Anteprima", "Crea"}, false);
                break;
        }
    } catch (const std::exception& e) {
        Errori::Registra(e, kTitolo);
    }
}

void frmDeterminazioni::Toolbar_ButtonClick(const QString& chiave) {
    // Read once, before a command can switch tab. The order of the tests below matters: search,
    // export and preview act the same on every tab, then the document tabs take every remaining
    // key, and only what is left reaches the determination's own commands.
    const int tab = TabDeterminazioni->currentIndex();
    try {
        if (chiave == u"Trova") {
            // Until this is set Cerca returns at once, so a save or a deletion does not start a
            // search that nobody has asked for.
            FlRicerca = true;
            Cerca();
        } else if (chiave == u"Esporta") {
            Esporta();
        } else if (chiave == u"Anteprima") {
            Anteprima();
        } else if (tab == TabImpegni || tab == TabAccertamenti) {
            ComandoDocumento(chiave, tab);
        } else if (chiave == u"Nuovo") {
            if (tab == TabDettaglio) NuovaDeterminazione();
        } else if (chiave == u"Modifica") {
            if (tab == TabDettaglio) ModificaDeterminazione();
        } else if (chiave == u"Salva") {
            if (tab == TabDettaglio) (void)SalvaDeterminazione();
        } else if (chiave == u"Elimina") {
            if (tab == TabDettaglio) EliminaDeterminazione();
        } else if (chiave == u"Annulla") {
            Pulisci();
        }
    } catch (const std::exception& e) {
        erroreComando(e);
    }
}

// ---------------------------------------------------------------------------------
// Search

void frmDeterminazioni::Cerca() {
    if (!FlRicerca) return;
    Clessidra clessidra;
    // Decides which row to stand on after the reload: the number in the detail box comes first,
    // then the row active now. With 12 in the box and row 7 active, 12 is looked for; with the box
    // empty, 7. With neither, segnalibro stays -1 and no row is activated.
    const int numero = numeroDettaglio();
    int segnalibro = -1;
    if (numero == 0) {
        const GridRow attiva = dbgRicerche->activeRow();
        if (attiva.isValid()) segnalibro = intero(attiva.value(u"NumReg"_s));
    } else {
        // The row to be activated is the one already shown in the detail, so
        // dbgRicerche_AfterRowActivate must not load it again over the fields.
        FlPosiziona = true;
    }
    try {
        // Every filter is a bound value: the resolution numbers compare as text.
        QString sql = u"SELECT * FROM Determinazioni WHERE Anno = ?"_s;
        QVariantList valori{Globale::Run().AnnoCorrente};
        // The condition and its value are added in one step, which keeps the question marks and
        // the bound values in the same order.
        auto filtro = [&](const QString& condizione, const QVariant& valore) {
            sql += condizione;
            valori << valore;
        };
        // Both limits are included and each is optional: 10 and 20 find 10 to 20, and 10 alone
        // finds everything from 10 up.
        if (!txtNumRegDal->text().trimmed().isEmpty())
            filtro(u" AND NumReg >= ?"_s, txtNumRegDal->text().trimmed().toInt());
        if (!txtNumRegAl->text().trimmed().isEmpty())
            filtro(u" AND NumReg <= ?"_s, txtNumRegAl->text().trimmed().toInt());
        if (!ucoDataRegDal->Text().isEmpty()) filtro(u" AND DataReg >= ?"_s, ucoDataRegDal->Value());
        if (!ucoDataRegAl->Text().isEmpty()) filtro(u" AND DataReg <= ?"_s, ucoDataRegAl->Value());
        // Being a comparison of text, a range here follows the order of the characters: "10" comes
        // before "2".
        if (!txtNumDelDal->text().isEmpty()) filtro(u" AND NumDel >= ?"_s, txtNumDelDal->text());
        if (!txtNumDelAl->text().isEmpty()) filtro(u" AND NumDel <= ?"_s, txtNumDelAl->text());
        if (!ucoDataDelDal->Text().isEmpty()) filtro(u" AND DataDel >= ?"_s, ucoDataDelDal->Value());
        if (!ucoDataDelAl->Text().isEmpty()) filtro(u" AND DataDel <= ?"_s, ucoDataDelAl->Value());
        if (!ucoResponsabileRicerca->Text().isEmpty())
            filtro(u" AND Responsabile = ?"_s, ucoResponsabileRicerca->Codice());
        if (!ucoCliForRicerca->Text().isEmpty()) filtro(u" AND CliFor = ?"_s, ucoCliForRicerca->Codice);
        if (!txtDescrizioneRicerca->text().isEmpty())
            filtro(u" AND Descrizione LIKE ?"_s, u"%"_s + txtDescrizioneRicerca->text() + u"%"_s);

        GridBand b;
        b.key = u"Determinazioni"_s;
        b.select = sql;
        b.binds = valori;
        b.orderBy = u"NumReg, DataReg"_s;
        b.keyColumns = {u"Anno"_s, u"NumReg"_s};
        // The six columns on who inserted and changed the row, when and where are built for every
        // user and only hidden from those who are not administrators.
        const bool admin = Globale::Run().UtenteCorrente.FlAdmin;
        auto centrata = [](GridColumn c) { return c.alignment(Qt::AlignCenter); };
        // TotI and TotA do not depend on the query for their figures: dbgRicerche_InitializeRow
        // sets them row by row.
        b.columns = {
            centrata(GridColumn(u"NumReg"_s, u"Num. Reg."_s, 10).intero()),
            centrata(GridColumn(u"DataReg"_s, u"Data Reg."_s, 15).data()),
            GridColumn(u"TotI"_s, u"Totale Impegni"_s, 15).importo().zeroVuoto().appearance(u"Avere"_s),
            GridColumn(u"TotA"_s, u"Totale Accertam."_s, 15).importo().zeroVuoto().appearance(u"Dare"_s),
            centrata(GridColumn(u"NumDel"_s, u"Num. Del."_s, 10)),
            centrata(GridColumn(u"DataDel"_s, u"Data Del."_s, 15).data()),
            GridColumn(u"CliFor"_s, u"Cliente/Fornitore"_s, 40).valueList(u"CliFor"_s),
            GridColumn(u"Responsabile"_s, u"Responsabile"_s, 40).valueList(u"Responsabile"_s),
            GridColumn(u"Descrizione"_s, u"Descrizione"_s, 100),
            centrata(GridColumn(u"InsData"_s, u"Data Inserimento"_s, 16).dataOra()).hide(!admin),
            centrata(GridColumn(u"InsUtente"_s, u"Utente Inserimento"_s, 20)).hide(!admin),
            centrata(GridColumn(u"InsComputer"_s, u"Computer Inserimento"_s, 20)).hide(!admin),
            centrata(GridColumn(u"ModData"_s, u"Data Modifica"_s, 16).dataOra()).hide(!admin),
            centrata(GridColumn(u"ModUtente"_s, u"Utente Modifica"_s, 20)).hide(!admin),
            centrata(GridColumn(u"ModComputer"_s, u"Computer Modifica"_s, 20)).hide(!admin),
        };
        for (GridColumn& c : b.columns) c.readOnly();
        dbgRicerche->setBands({b});
        ImpostaGrigliaRicerche();
        // The flag may already be set because of the number in the detail, so its value is put
        // back after loading instead of being cleared: it has to hold until the row is activated
        // below.
        const bool posiziona = FlPosiziona;
        FlPosiziona = true;  // reading the rows activates none of them into the detail
        dbgRicerche->load(Globale::ConnessioneEnte());
        FlPosiziona = posiziona;
        QApplication::processEvents();
        GridModel& m = dbgRicerche->model();
        const int righe = m.topRowCount();
        dbgRicerche->setCaption(righe > 0 ? u"Trovate: n."_s + QString::number(righe) + u" Determinazioni"_s
                                          : QString());
        dbgRicerche->clearActive();
        const int cercato = numero != 0 ? numero : segnalibro;
        if (cercato > 0) {
            // When the filters leave out the number looked for, the loop ends without a match and
            // no row is active.
            for (int i = 0; i < righe; ++i) {
                GridRow riga = m.topRow(i);
                if (intero(riga.value(u"NumReg"_s)) == cercato) {
                    // When the detail box was empty FlPosiziona is false here, so the activation
                    // of the remembered row is free to load it into the detail.
                    dbgRicerche->setActiveCell(riga);
                    break;
                }
            }
        }
    } catch (const std::exception& e) {
        erroreDatabase(e);
    }
    // Outside the try, so that a failed search does not leave the activation of rows blocked.
    FlPosiziona = false;
}

void frmDeterminazioni::ImpostaGrigliaRicerche() {
    GridModel& m = dbgRicerche->model();
    // The names of the two lists must match those given to the CliFor and Responsabile columns in
    // Cerca.
    Globale::CaricaValueListCliFor(m.valueList(u"CliFor"_s));
    Globale::CaricaValueList(m.valueList(u"Responsabile"_s), u"TabResponsabili"_s);
    Globale::ImpostaGriglia(*dbgRicerche, false);
    // The results can be neither added to, deleted nor changed from this grid; deletion is offered
    // by the detail grid.
    m.setAllowed(0, false, false, false);
}

void frmDeterminazioni::dbgRicerche_InitializeRow(GridRow& riga) {
    // The totals of the documents of every year attached to the determination.
    try {
        // Each row costs one computation. det_ is shared by all rows, so its totals are copied
        // into the cells at once, before the next row replaces them. When the computation fails,
        // the two cells are left as they are.
        if (det_->Elabora(intero(riga.value(u"Anno"_s)), intero(riga.value(u"NumReg"_s))) !=
            claDeterminazione::EsitoElabora::Elaborato)
            return;
        (void)riga.setValue(u"TotI"_s, QVariant::fromValue(det_->TotI));
        (void)riga.setValue(u"TotA"_s, QVariant::fromValue(det_->TotA));
    } catch (const std::exception& e) {
        Errori::Registra(e, kTitolo);
    }
}

void frmDeterminazioni::dbgRicerche_AfterRowActivate(GridRow& riga) {
    // Set while Cerca reads the rows or goes back to the determination already in the detail;
    // loading then would overwrite the fields.
    if (FlPosiziona || !riga.isValid()) return;
    CaricaDeterminazione(riga);
}

void frmDeterminazioni::dbgRicerche_DoubleClick(GridRow& riga) {
    if (!riga.isValid()) return;
    TabDeterminazioni->setCurrentIndex(TabDettaglio);
    // Loaded here as well as on activation, so a double click brings back the values of the row
    // even when it was already the active one.
    CaricaDeterminazione(riga);
}

// ---------------------------------------------------------------------------------
// Detail

void frmDeterminazioni::CaricaDeterminazione(const GridRow& riga) {
    // Each field on its own: a value that cannot be shown leaves the others.
    const auto v = [&](const char* k) { return riga.value(QString::fromLatin1(k)); };
    passo([&] { txtNumReg->setText(QString::number(intero(v("NumReg")))); });
    passo([&] { ucoDataReg->Text(testoDataCampo(v("DataReg"))); });
    passo([&] { txtNumDel->setText(v("NumDel").toString()); });
    passo([&] { ucoDataDel->Text(testoDataCampo(v("DataDel"))); });
    passo([&] { txtNumCo->setText(v("NumCo").toString()); });
    passo([&] { ucoDataCo->Text(testoDataCampo(v("DataCo"))); });
    passo([&] {
        // The picker is emptied before the new code is given, so that nothing chosen for the
        // previous determination stays with it.
        ucoCIG_->ClearAll();
        ucoCIG_->CIG(v("CIG").toString());
    });
    passo([&] {
        ucoCUP->ClearAll();
        ucoCUP->CUP(v("CUP").toString());
    });
    passo([&] { ucoDelibera_->Text(v("Delibera").toString()); });
    passo([&] { ucoDataValDa->Text(testoDataCampo(v("DataIni"))); });
    passo([&] { ucoDataValA->Text(testoDataCampo(v("DataFin"))); });
    passo([&] { txtDescrizione->setText(v("Descrizione").toString()); });
    passo([&] { chkSblocca->setChecked(intero(v("FlSblocca")) != 0); });
    passo([&] {
        const int cliFor = intero(v("CliFor"));
        // Both a missing party and one that cannot be found clear the box; otherwise the party of
        // the determination shown before could remain and be saved on this one.
        if (cliFor > 0) {
            if (!ucoCliFor_->Cerca(cliFor)) ucoCliFor_->Clear();
        } else {
            ucoCliFor_->Clear();
        }
    });
    passo([&] { txtNote->setText(v("Note").toString()); });
    passo([&] { ucoResponsabile_->Codice(intero(v("Responsabile"))); });
    // Kept apart from the box because a later save of a modification goes by this number.
    numRegCaricato_ = intero(v("NumReg"));
    // Reads its number from the box, so it can run only after the box has been filled above.
    CaricaDettaglio();
    // The editors may still hold a document of the determination shown before.
    ucoImpegni_->Clear();
    ucoAccertamenti_->Clear();
}

void frmDeterminazioni::CaricaDettaglio() {
    try {
        ImpostaGrigliaDeterminazioni(numeroDettaglio());
        dbgDeterminazioni->load(Globale::ConnessioneEnte());
        // Set only once the load has succeeded. The creation of documents and the print both test
        // it, so neither starts from a detail that could not be read.
        dettaglioCaricato_ = true;
        GridModel& m = dbgDeterminazioni->model();
        // Opens each determination so that its documents are visible without a further click.
        for (int i = 0; i < m.topRowCount(); ++i) dbgDeterminazioni->expand(m.topRow(i));
    } catch (const std::exception& e) {
        dettaglioCaricato_ = false;
        erroreComando(e);
    }
}

// Lays out three bands: 0 the determination, 1 its commitments, 2 its assessments, the last two
// both under band 0. The handlers of this grid recognise a row by these positions, so the order
// given to setBands must not change without them.
void frmDeterminazioni::ImpostaGrigliaDeterminazioni(int numero) {
    const int anno = Globale::Run().AnnoCorrente;
    auto centrata = [](GridColumn c) { return c.alignment(Qt::AlignCenter).readOnly(); };
    GridBand det;
    det.key = u"Determinazioni"_s;
    det.select = u"SELECT * FROM Determinazioni WHERE Anno = ?"_s;
    det.binds = {anno};
    if (!txtNumReg->text().trimmed().isEmpty()) {
        det.select += u" AND NumReg = ?"_s;
        det.binds << numero;
    }
    det.orderBy = u"NumReg"_s;
    det.table = u"Determinazioni"_s;
    det.keyColumns = {u"Anno"_s, u"NumReg"_s};
    det.columns = {GridColumn(u"Dettagli"_s, u" "_s, 15).readOnly()};

    // Builds either of the two document bands. The table name also serves as key and caption and
    // is joined into the SQL text, so it has to be a fixed name, as in the two calls below, and
    // not something typed by the user.
    auto documenti = [&](const QString& tabella, const QString& numeroCaption, const QString& cliForCaption,
                         const QString& totale, const QString& totaleCaption, const QString& aspetto) {
        GridBand b;
        b.key = tabella;
        b.caption = tabella;
        b.parent = 0;
        // A document is tied to the determination by AnnoD and Determinazione, while Anno and
        // NumReg are its own key. A commitment of 2023 attached to determination 15 of 2024 is
        // therefore listed under 15.
        b.parentKeys = {u"Anno"_s, u"NumReg"_s};
        b.childKeys = {u"AnnoD"_s, u"Determinazione"_s};
        b.select = u"SELECT * FROM "_s + tabella + u" WHERE AnnoD = ? AND Determinazione = ?"_s;
        b.binds = {anno, numero};
        b.orderBy = u"Anno, NumReg"_s;
        b.keyColumns = {u"Anno"_s, u"NumReg"_s};
        b.columns = {
            centrata(GridColumn(u"NumReg"_s, numeroCaption, 10).intero()),
            centrata(GridColumn(u"DataReg"_s, u"Data Reg."_s, 12).data()),
            GridColumn(u"Descrizione"_s, u"Descrizione"_s, 35).readOnly(),
            GridColumn(u"CliFor"_s, cliForCaption, 30).valueList(u"CliForDet"_s).readOnly(),
            GridColumn(totale, totaleCaption, 20).importo().appearance(aspetto).readOnly(),
        };
        return b;
    };
    dbgDeterminazioni->setBands({det,
                                 documenti(u"Impegni"_s, u"Impegno"_s, u"Anagrafica"_s, u"TotaleImpegni"_s,
                                           u"Totale Impegno"_s, u"Avere"_s),
                                 documenti(u"Accertamenti"_s, u"Accertamento"_s, u"CliFor"_s,
                                           u"TotaleAccertamenti"_s, u"Totale Accertamento"_s, u"Dare"_s)});
    GridModel& m = dbgDeterminazioni->model();
    // A list separate from the one of the search grid; both document bands use it to show the
    // party.
    Globale::CaricaValueListCliFor(m.valueList(u"CliForDet"_s));
    Globale::ImpostaGriglia(*dbgDeterminazioni, false);
    // Deleting asks the grid's deletion request, which lets only a determination
    // without documents go.
    for (int b = 0; b < 3; ++b) m.setAllowed(b, false, aut_.FlElimina, false);
}

void frmDeterminazioni::dbgDeterminazioni_InitializeRow(GridRow& riga) {
    try {
        switch (riga.band()) {
            case 0:
                (void)riga.setValue(u"Dettagli"_s, u"DETTAGLI"_s);
                break;
            case 1: {
                claImpegno i;
                // Called with false, so showing the grid only computes the total and does not
                // store the closed flag. Without a result the cell stays as it is.
                if (i.Elabora(intero(riga.value(u"Anno"_s)), intero(riga.value(u"NumReg"_s)), false) ==
                    claImpegno::EsitoElabora::Elaborato)
                    (void)riga.setValue(u"TotaleImpegni"_s, QVariant::fromValue(i.Impegnato));
                break;
            }
            case 2: {
                claAccertamento a;
                if (a.Elabora(intero(riga.value(u"Anno"_s)), intero(riga.value(u"NumReg"_s)), false) ==
                    claAccertamento::EsitoElabora::Elaborato)
                    (void)riga.setValue(u"TotaleAccertamenti"_s, QVariant::fromValue(a.Accertato));
                break;
            }
            default:
                break;
        }
    } catch (const std::exception& e) {
        Errori::Registra(e, kTitolo);
    }
}

void frmDeterminazioni::dbgDeterminazioni_DoubleClick(GridRow& riga) {
    // A double click on the determination itself opens nothing: only the two document bands have
    // an editor.
    if (!riga.isValid() || riga.band() == 0) return;
    const bool impegno = riga.band() == 1;
    // The cast gives the two branches a common type; the conditional operator cannot join two
    // pointers to different editor classes by itself.
    ucoImpAcc* e = impegno ? static_cast<ucoImpAcc*>(ucoImpegni_) : ucoAccertamenti_;
    ucoImpAcc* altro = impegno ? static_cast<ucoImpAcc*>(ucoAccertamenti_) : ucoImpegni_;
    const int numero = intero(riga.value(u"NumReg"_s));
    try {
        e->Clear();
        e->frmImpEnabled(false);
        TabDeterminazioni->setCurrentIndex(impegno ? TabImpegni : TabAccertamenti);
        e->FlDeterminazioni = true;
        e->NumReg(numero);
        // Only one of the two editors holds a document at a time.
        altro->Clear();
        abilita({"Nuovo", "Elimina", "Modifica"}, true);
    } catch (const std::exception& ex) {
        Errori::Registra(ex, kTitolo);
    }
}

void frmDeterminazioni::dbgDeterminazioni_BeforeRowsDeleted(const QVector<GridRow>& righe, bool& cancel) {
    // The first row with an objection cancels the whole deletion, including the rows that could
    // go, and only its reason is shown. Documents are always refused here; a determination is
    // refused when documents are attached to it.
    for (const GridRow& r : righe) {
        QString testo;
        if (r.band() == 1) {
            testo = u"Per eliminare un Impegno è necessario spostarsi nella finestra IMPEGNI"_s;
        } else if (r.band() == 2) {
            testo = u"Per eliminare un Accertamento è necessario spostarsi nella finestra ACCERTAMENTI"_s;
        } else {
            testo = claDeterminazione::ControllaEliminazione(r.value(u"Anno"_s).toInt(),
                                                             r.value(u"NumReg"_s).toInt());
        }
        if (!testo.isEmpty()) {
            Seams::prompt().info(testo);
            cancel = true;
            return;
        }
    }
}

void frmDeterminazioni::dbgDeterminazioni_AfterRowsDeleted() {
    // Run before the search: with the detail box emptied, Cerca does not look for the number just
    // deleted.
    Pulisci();
    Cerca();
}

void frmDeterminazioni::NuovaDeterminazione() {
    // Comes first because it locks the fields and resets FlNuovo; called later it would undo the
    // settings below.
    Pulisci();
    abilita({"Crea"}, false);
    frmDet->setEnabled(true);
    // A modification leaves this box disabled. On a new determination a number can be typed, or
    // the box left empty to have one assigned by the save.
    txtNumReg->setEnabled(true);
    dbgDeterminazioni->setBands({});
    dettaglioCaricato_ = false;
    numRegCaricato_ = 0;
    ucoDataReg->setFocus();
    // From here to the save or to Pulisci, this tells SalvaDeterminazione to refuse a number
    // already stored and to accept an empty box.
    FlNuovo = true;
}

void frmDeterminazioni::ModificaDeterminazione() {
    abilita({"Trova", "Nuovo", "Elimina", "Anteprima", "Modifica"}, false);
    abilita({"Salva", "Annulla"}, true);
    frmDet->setEnabled(true);
    // The number of a determination being modified cannot change: a save can
    // neither overwrite another determination nor copy this one.
    txtNumReg->setEnabled(false);
}

void frmDeterminazioni::EliminaDeterminazione() {
    // The deletion goes through the grid, so that dbgDeterminazioni_BeforeRowsDeleted can refuse
    // it and dbgDeterminazioni_AfterRowsDeleted refreshes the window. Without an active row
    // nothing happens.
    if (!dbgDeterminazioni->activeRow().isValid()) return;
    (void)dbgDeterminazioni->deleteSelected();
}

// Goes through three stages: whether the number is stored, the checks on the fields, the write. A
// failure in any of them shows its message and returns false with the fields as typed, so they can
// be corrected and saved again. ComandoDocumento calls it too after saving a document, so the
// detail need not be the tab in front.
bool frmDeterminazioni::SalvaDeterminazione() {
    const bool vuoto = txtNumReg->text().trimmed().isEmpty();
    const int numeroBox = numeroDettaglio();
    // A modification addresses the determination loaded, whatever the box shows.
    const int numero = FlNuovo || numRegCaricato_ == 0 ? numeroBox : numRegCaricato_;
    bool esistente = false;
    try {
        // The answer decides between an update and an insert.
        esistente = claDeterminazione::Esiste(numero);
    } catch (const std::exception& e) {
        erroreDatabase(e);
        return false;
    }
    if (FlNuovo && esistente) {
        Seams::prompt().error(claDeterminazione::NumeroGiaInserito());
        return false;
    }

    claDeterminazione::CampiTestata campi;
    // An empty box is an error only on a determination already stored; a new one gets its number
    // from the save.
    campi.NumeroMancante = vuoto && !FlNuovo;
    campi.DataReg = ucoDataReg->Text();
    campi.Descrizione = txtDescrizione->text();
    campi.Responsabile = ucoResponsabile_->Text();
    campi.ValidaDa = ucoDataValDa->Text();
    campi.ValidaA = ucoDataValA->Text();
    const QString errori = claDeterminazione::ControllaTestata(campi);
    if (!errori.isEmpty()) {
        Seams::prompt().warning(u"Attenzione, la riga contiene errori:"_s + kCrLf + errori);
        return false;
    }

    int scritto = numero;
    try {
        QVariantMap v;
        v.insert(u"DataReg"_s, ucoDataReg->Value());
        v.insert(u"NumDel"_s, txtNumDel->text());
        v.insert(u"DataDel"_s, ucoDataDel->Value());
        v.insert(u"Delibera"_s, ucoDelibera_->Text());
        v.insert(u"DataIni"_s, ucoDataValDa->Value());
        v.insert(u"DataFin"_s, ucoDataValA->Value());
        v.insert(u"Responsabile"_s, ucoResponsabile_->Codice());
        v.insert(u"Descrizione"_s, txtDescrizione->text());
        v.insert(u"Note"_s, txtNote->text());
        // Code 0 means no party and is stored as null.
        v.insert(u"CliFor"_s, ucoCliFor_->Codice != 0 ? QVariant(ucoCliFor_->Codice) : QVariant());
        // An emptied contract number or date leaves the stored one.
        if (!txtNumCo->text().isEmpty()) v.insert(u"NumCo"_s, txtNumCo->text());
        if (!ucoDataCo->Text().isEmpty()) v.insert(u"DataCo"_s, ucoDataCo->Value());
        v.insert(u"CIG"_s, nulloSeVuoto(ucoCIG_->Text()));
        v.insert(u"CUP"_s, nulloSeVuoto(ucoCUP->Text()));
        v.insert(u"FlSblocca"_s, chkSblocca->isChecked());
        QString msg;
        // Number 0 asks for the next one of the year and is passed only for a new determination
        // with an empty box. If 14 is the highest stored, an empty box gives 15, while 20 typed in
        // the box is written as 20.
        const std::optional<int> n =
            claDeterminazione::Salva(!esistente && vuoto && FlNuovo ? 0 : numero, esistente, v, msg);
        // Another workstation can store the same number after the test made by Esiste. The key
        // then refuses the insert, and the message arrives here instead of an exception.
        if (!n) {
            Seams::prompt().error(msg);
            return false;
        }
        scritto = *n;
    } catch (const std::exception& e) {
        erroreDatabase(e);
        return false;
    }

    // With an empty box the number is known only now. The box and numRegCaricato_ both take it, so
    // the searches below and the next modification address the row just written.
    txtNumReg->setText(QString::number(scritto));
    numRegCaricato_ = scritto;
    abilita({"Trova"}, false);
    abilita({"Elimina", "Salva", "Annulla", "Modifica"}, true);
    // A save started from a document tab leaves the lock on the detail fields and FlNuovo as they
    // are.
    if (TabDeterminazioni->currentIndex() == TabDettaglio) {
        frmDet->setEnabled(false);
        FlNuovo = false;
        abilita({"Crea", "Anteprima"}, true);
    }
    abilita({"Nuovo"}, true);
    // The box now holds a number, so the search goes back to the saved row without loading its
    // fields again. The grid of documents is not touched by that and is reloaded on its own.
    Cerca();
    CaricaDettaglio();
    return true;
}

void frmDeterminazioni::Pulisci() {
    // Clears only what belongs to the tab in front: cancelling on the search tab keeps the detail,
    // and the other way round.
    switch (TabDeterminazioni->currentIndex()) {
        case TabRicerca:
            for (QLineEdit* t : {txtNumRegDal, txtNumRegAl, txtNumDelDal, txtNumDelAl, txtDescrizioneRicerca})
                t->clear();
            for (ucoData* d : {ucoDataRegDal, ucoDataRegAl, ucoDataDelDal, ucoDataDelAl}) d->Clear();
            passo([&] { ucoResponsabileRicerca->Clear(); });
            passo([&] { ucoCliForRicerca->Clear(); });
            // Without bands the grid has no results left, and Esporta finds nothing to do.
            dbgRicerche->setBands({});
            dbgRicerche->setCaption({});
            break;
        case TabDettaglio:
            for (QLineEdit* t : {txtNumReg, txtNumDel, txtDescrizione, txtNote, txtNumCo}) t->clear();
            for (ucoData* d : {ucoDataReg, ucoDataDel, ucoDataCo, ucoDataValDa, ucoDataValA}) d->Clear();
            passo([&] { ucoDelibera_->Clear(); });
            passo([&] { ucoDelibera_->Text(QString()); });
            passo([&] { ucoResponsabile_->Clear(); });
            passo([&] { ucoCliFor_->Clear(); });
            passo([&] { ucoCIG_->ClearAll(); });
            passo([&] { ucoCUP->ClearAll(); });
            passo([&] { ucoImpegni_->Clear(); });
            passo([&] { ucoAccertamenti_->Clear(); });
            chkSblocca->setChecked(false);
            abilita({"Trova"}, false);
            abilita({"Nuovo", "Elimina", "Salva", "Annulla", "Anteprima", "Modifica", "Crea"}, true);
            frmDet->setEnabled(false);
            FlNuovo = false;
            // With no number loaded and dettaglioCaricato_ false below, the window is back to
            // having no determination: no document can be created and nothing printed until one is
            // loaded or saved.
            numRegCaricato_ = 0;
            dbgDeterminazioni->setBands({});
            dettaglioCaricato_ = false;
            break;
        default:
            // Nothing is cleared on a document tab: ComandoDocumento passes the cancel on to the
            // editor, which holds that data.
            abilitaTab({TabRicerca, TabDettaglio}, true);
            break;
    }
}

// ---------------------------------------------------------------------------------
// Documents (tabs 2 and 3)

bool frmDeterminazioni::ControllaDocumento(int tab) const {
    // A document being created has no number yet, so the flag is enough for it; any other command
    // needs a document in the editor.
    if (FlCrea) return true;
    const ucoImpAcc* e = editore(tab);
    return e && e->NumReg() != 0;
}

void frmDeterminazioni::Toolbar_ButtonMenuClick(const QString& chiave) {
    try {
        // A new document takes its header from the determination in the detail, so nothing is
        // created until that has been loaded.
        if (!dettaglioCaricato_) return;
        if (chiave != u"Impegno" && chiave != u"Accertamento") return;
        CreaDocumento(chiave);
    } catch (const std::exception& e) {
        erroreComando(e);
    }
}

void frmDeterminazioni::CreaDocumento(const QString& voce) {
    const bool impegno = voce == u"Impegno";
    const int tab = impegno ? TabImpegni : TabAccertamenti;
    const int altro = impegno ? TabAccertamenti : TabImpegni;
    ucoImpAcc* e = editore(tab);
    // Stays set until the editor accepts the save or the user cancels. Meanwhile
    // ControllaDocumento lets commands through although the document has no number.
    FlCrea = true;
    // The new document's header from the determination.
    TabDeterminazioni->setCurrentIndex(tab);
    TabDeterminazioni->setTabEnabled(altro, false);
    // Cleared before the header values are handed over; the other way round it could wipe them.
    e->Clear();
    // The number the save would take now: the editor leaves it to the save.
    e->NumRegNuovo = DocumentoImpAcc::NumeroProposto(Globale::ConnessioneEnte(),
                                                     impegno ? Lato::Impegni : Lato::Accertamenti,
                                                     Globale::Run().AnnoCorrente, false);
    e->DataReg = dataDi(ucoDataReg);
    e->NumDel = txtNumDel->text();
    e->DataDel = dataDi(ucoDataDel);
    e->Delibera = ucoDelibera_->Text();
    e->Descrizione = txtDescrizione->text();
    e->CliForNuovo = ucoCliFor_->Codice;
    // The tender codes, like the validity dates further down, go to a commitment only.
    if (impegno) {
        e->CIG = ucoCIG_->Text();
        e->CUP = ucoCUP->Text();
    }
    e->Determinazione = numeroDettaglio();
    e->Note = txtNote->text();
    if (impegno) {
        e->DataValDa = dataDi(ucoDataValDa);
        e->DataValA = dataDi(ucoDataValA);
    }
    e->FlDeterminazioni = true;
    // Sent after all the header values, so that the editor has them when it handles the command.
    e->ButtonMenuClick(voce, u"Crea"_s);

    abilita({"Salva", "Annulla"}, true);
    abilita({"Nuovo", "Elimina", "Anteprima", "Modifica"}, false);
    // The date and the resolution come from the determination, so their fields are closed in the
    // editor.
    e->TxtNumDelEnabled(false);
    e->UcoDatadelEnabled(false);
    e->UcoDataRegEnabled(false);
    e->UcoDeliberaEnabled(false);
    e->chkResiduoEnabled(false);
    e->frmImpEnabled(true);
    // Until the save or the cancel only the new document's tab can be reached, so the
    // determination it was copied from cannot be changed or replaced meanwhile.
    abilitaTab({TabRicerca, TabDettaglio, altro}, false);
}

void frmDeterminazioni::ComandoDocumento(const QString& chiave, int tab) {
    ucoImpAcc* e = editore(tab);
    const int altro = tab == TabImpegni ? TabAccertamenti : TabImpegni;
    if (chiave == u"Nuovo") {
        if (!ControllaDocumento(tab)) return;
        e->FlDeterminazioni = true;
        e->ButtonClick(chiave);
        TabDeterminazioni->setTabEnabled(altro, false);
        // Reads the box in the detail, not the editor, so it can run while a document tab is in
        // front.
        CaricaDettaglio();
        abilita({"Nuovo", "Elimina", "Modifica"}, false);
        abilita({"Salva", "Annulla"}, true);
        abilitaTab({TabDettaglio, TabRicerca}, false);
    } else if (chiave == u"Modifica") {
        if (!ControllaDocumento(tab)) return;
        // Only the tab of the document stays open during the change; the save or the cancel opens
        // the others again.
        abilitaTab({TabRicerca, TabDettaglio}, false);
        e->frmImpEnabled(true);
        TabDeterminazioni->setTabEnabled(altro, false);
        abilita({"Nuovo", "Elimina", "Modifica"}, false);
        abilita({"Salva", "Annulla"}, true);
    } else if (chiave == u"Salva") {
        e->CodCliFor = ucoCliFor_->Codice;
        if (!ControllaDocumento(tab)) return;
        e->FlDeterminazioni = true;
        e->ButtonClick(chiave);
        e->frmImpEnabled(false);
        // A new document the editor refused stays a creation, on its tab alone:
        // "Modifica" reopens it to be corrected and saved, "Annulla" drops it.
        if (e->FlSalva || !FlCrea) {
            // Reached when the editor has accepted the save, and also after any attempt on a
            // document that already existed. A refused creation skips this and keeps the other
            // tabs closed.
            abilitaTab({TabRicerca, TabDettaglio, TabImpegni, TabAccertamenti}, true);
            FlCrea = false;
        }
        // The determination is written again (its modification columns) and the
        // detail grid shows the saved document with its total.
        e->FlSalva = true;
        (void)SalvaDeterminazione();
    } else if (chiave == u"Elimina") {
        e->FlDeterminazioni = true;
        e->ButtonClick(chiave);
        // Takes the deleted document out of the grid in the detail.
        CaricaDettaglio();
    } else if (chiave == u"Annulla") {
        // With a document tab in front this only opens the first two tabs again; the editor drops
        // its own data through the command that follows, and the other document tab is opened
        // below.
        Pulisci();
        e->ButtonClick(chiave);
        abilita({"Nuovo", "Elimina", "Modifica"}, true);
        abilitaTab({TabRicerca, TabDettaglio, altro}, true);
        e->frmImpEnabled(false);
        FlCrea = false;
    }
}

void frmDeterminazioni::ucoContratto_Apertura(ucoCIG* picker) {
    // The party's open contracts with a CIG (with a CUP); none without a party.
    const int cliFor = ucoCliFor_->Codice;
    if (cliFor == 0)
        picker->ClearAll();
    else
        picker->Apri(cliFor, false, false, false, picker == ucoCUP);
}

// ---------------------------------------------------------------------------------
// Print and export

std::optional<LavoroStampa> frmDeterminazioni::PreparaStampa() {
    // The determination shown in the detail: nothing without one.
    const int numero = numeroDettaglio();
    // A number typed in the box is not enough: the detail must have been loaded too.
    if (!dettaglioCaricato_ || numero == 0) return std::nullopt;
    Clessidra clessidra;
    try {
        const int anno = Globale::Run().AnnoCorrente;
        // The budget position of every account the determination's documents use;
        // the print goes on only over a position computed in full.
        claGestFin gestFin;
        if (gestFin.ElaboraDeterminazione(anno, numero, dataDi(ucoDataReg)) != claGestFin::Esito::Elaborato)
            return std::nullopt;
    } catch (const std::exception& e) {
        erroreComando(e);
        return std::nullopt;
    }
    LavoroStampa l;
    l.layout = NomiLayout::Determinazioni;
    l.titolo = kTitolo;
    // Without FlPrevImpAcc these two sections are left out of the print.
    if (!Globale::Ente().FlPrevImpAcc) l.sezioniSoppresse = {{u"GH1g"_s, true}, {u"GH1i"_s, true}};
    // The year is needed next to the number, because the two together form the key of a
    // determination.
    l.filtri = {{u"Determinazioni.Anno"_s, Globale::Run().AnnoCorrente},
                {u"Determinazioni.NumReg"_s, numero}};
    l.firma = Globale::Ente().CodCliente == u"ZAPU";
    l.tabelle = 67;
    l.prefissoErrore = u"Si è verificato un errore: "_s;
    return l;
}

void frmDeterminazioni::Anteprima() {
    const std::optional<LavoroStampa> lavoro = PreparaStampa();
    if (!lavoro) return;
    // Owned by the main window, which holds this one.
    (void)Stampe::EseguiStampa(*lavoro, Stampe::Destinazione::Anteprima, {}, window(), true);
}

void frmDeterminazioni::Esporta() {
    GridModel& m = dbgRicerche->model();
    // The grid has no band before the first search or after a cancel, so the bands are tested
    // before the rows.
    if (m.bandCount() == 0 || m.topRowCount() == 0) return;
    Globale::EsportaGriglia(m, 1, this);
}

// ---------------------------------------------------------------------------------
// Closing and keys

void frmDeterminazioni::closeEvent(QCloseEvent* e) {
    // Either grid can keep the window open; the second is asked only when the first has not
    // already done so.
    if (Globale::AnnullaModifiche(*dbgRicerche) || Globale::AnnullaModifiche(*dbgDeterminazioni)) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

bool frmDeterminazioni::eventFilter(QObject* o, QEvent* e) {
    // Registration numbers take digits only; resolution and contract numbers letters,
    // digits, blank, "#", "'" and "@", ten at most.
    auto* ed = qobject_cast<QLineEdit*>(o);
    // Other objects and other events go on to the base class. A key reported as Filtrato is
    // swallowed and does not reach the box.
    if (ed && e->type() == QEvent::KeyPress) {
        // Nine digits keep a registration number within an int: 999999999 is below 2147483647, so
        // toInt cannot overflow on typed text.
        const bool numero = ed == txtNumReg || ed == txtNumRegDal || ed == txtNumRegAl;
        return Globale::FiltraTasto(ed, static_cast<QKeyEvent*>(e), numero ? u"NP"_s : u"A"_s,
                                    numero ? 9 : 10, 0) == EsitoTasto::Filtrato;
    }
    return QWidget::eventFilter(o, e);
}

// Only a way to build the window is registered, under its name. The window itself is created when
// the registry calls the function, and has no parent at that moment.
void RegistraFinestraDeterminazioni() {
    RegistroFinestre::registraFinestra(u"frmDeterminazioni"_s,
                                       [] { return static_cast<QWidget*>(new frmDeterminazioni); });
}
