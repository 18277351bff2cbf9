/*
 * Searches the help-desk calls and reports, lists them in a grid and lets one entry be edited or a
 * new report be entered. FiltroCorrente() turns the search fields into a filter, which
 * CercaChiamate() uses for total, rows and order. Activating a row loads the call into corrente_
 * and the detail fields; SalvaChiamata() takes them back, checks, writes and searches again.
 * riempimento_ mutes Modifica() while code fills the fields, modificato_ marks unsaved edits, and
 * nuovoRapportino_ a report not yet saved. memoria_ keeps the search values of each mode.
 */
#include "inhouse_window/frmPartiTel.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/EsportaGriglia.h"
#include "common/widgets/Grid.h"
#include "common/widgets/PulsantiBarra.h"
#include "common/widgets/ucoData.h"
#include "inhouse/contracts/RoutineInterne.h"
#include "inhouse_window/frmSegnalazioni.h"
#include "inhouse_window/ucoInterni.h"
#include "inhouse_window/ucoStato.h"
#include "lookups/ucoCod.h"
#include "parties/claCliFor.h"
#include "parties/ucoCliFor.h"
#include "shell/frmMain.h"
#include "ui_frmPartiTel.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// One entry of the "Imposta" menu. modo is also the index into memoria_ and the digit of the Alt
// shortcut.
struct VoceModo {
    int modo;
    const char16_t* chiave;
    const char16_t* didascalia;
};
constexpr VoceModo kModi[] = {
    {1, u"ChiamateGG", u"1. Chiamate del giorno (ultima ricerca)"},
    {2, u"ChiamateClifor", u"2. Chiamate Cliente/Fornitore (ultima ricerca)"},
    {3, u"AzzeraChiamateGG", u"3. Chiamate del giorno (default)"},
    {4, u"AzzeraChiamateClifor", u"4. Chiamate Cliente/Fornitore (azzera parametri)"},
    {5, u"AzzeraChiamate", u"5. Azzera parametri"},
};

// An InfrastructureError carries its own QString text; any other exception gives what(), read as
// UTF-8.
QString testoErrore(const std::exception& e) {
    const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
    return ie ? ie->text() : QString::fromUtf8(e.what());
}

}  // namespace

frmPartiTel::frmPartiTel(QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui_(std::make_unique<Ui::frmPartiTel>()),
      autorizzazione_(claAutorizzazione::Crea()) {
    ui_->setupUi(this);
    // An error during the setup is reported here, so the window still gets built and its events
    // connected.
    try {
        Globale::CentraForm(this);
        const RunState& run = Globale::Run();
        autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, u"mnuPartiTel"_s, run.UtenteCorrente.Gruppo);
        ImpostaForm();
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmPartiTel"_s);
    }
    // The grid events and change signals are attached after ImpostaForm(), so the first filling of
    // the fields cannot count as an edit.
    auto& ev = ui_->dbgChiamate->events();
    ev.initializeRow = [this](GridRow& r, bool) { dbgChiamate_InitializeRow(r); };
    ev.activeRowChanged = [this](GridRow& r) { dbgChiamate_AfterRowActivate(r); };
    ev.doubleClickRow = [this](GridRow& r) { dbgChiamate_DoubleClick(r); };
    connect(ui_->ucoCliFor1, &CampoRicerca::AfterClick, this, &frmPartiTel::ucoCliFor1_AfterClick);
    connect(ui_->ucoCliFor2, &CampoRicerca::AfterClick, this, &frmPartiTel::ucoCliFor2_AfterClick);
    connect(ui_->ucoCliForR, &CampoRicerca::AfterClick, this, &frmPartiTel::ucoCliForR_AfterClick);
    connect(ui_->ucoOperatore, &ComboRicerca::Change, this, &frmPartiTel::Modifica);
    connect(ui_->ucoStatoChiamata, &ComboRicerca::Change, this, &frmPartiTel::Modifica);
    connect(ui_->ucoDataRapportino, &CampoMascherato::Change, this, &frmPartiTel::Modifica);
    // textEdited fires for typing and not for setText(), so filling these fields from code raises
    // no signal.
    connect(ui_->txtDurata, &QLineEdit::textEdited, this, &frmPartiTel::Modifica);
    connect(ui_->txtMotivo, &QLineEdit::textEdited, this, &frmPartiTel::Modifica);
    connect(ui_->txtEsito, &QLineEdit::textEdited, this, &frmPartiTel::Modifica);
    // itemChanged fires for ticks set by code too, which is why the loops that set them block the
    // list's signals.
    connect(ui_->lstContenuti, &QListWidget::itemChanged, this, &frmPartiTel::Modifica);
    // The keyboard commands are the window's own, before the main window's menu keys.
    installEventFilter(this);
    // Keys go to the child that has the focus, so the filter has to sit on each of them. Widgets
    // created after this line are not covered.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

bool frmPartiTel::TastoRapido(const QKeyEvent* k) {
    // Alt must be the sole modifier: Alt+Shift+R is no command. The keypad flag is ignored, so the
    // digits of the numeric keypad work as well.
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return false;
    const int t = k->key();
    return t == Qt::Key_R || t == Qt::Key_A || t == Qt::Key_P || (t >= Qt::Key_1 && t <= Qt::Key_5);
}

// Saving and printing go through Toolbar_ButtonClick(), so a key meets the same permission checks
// and error handling as the button. For the digits the difference of the key codes is the mode:
// Key_3 - Key_0 = 3.
void frmPartiTel::EseguiTastoRapido(int tasto) {
    if (tasto == Qt::Key_R)
        CercaChiamate();
    else if (tasto == Qt::Key_A)
        Toolbar_ButtonClick(u"Salva"_s);
    else if (tasto == Qt::Key_P)
        Toolbar_ButtonClick(u"Stampa"_s);
    else if (tasto >= Qt::Key_1 && tasto <= Qt::Key_5)
        ImpostaParametri(tasto - Qt::Key_0);
}

frmPartiTel::~frmPartiTel() = default;

void frmPartiTel::ImpostaForm() {
    QToolBar* barra = ui_->Toolbar;
    const bool admin = Globale::Run().UtenteCorrente.FlAdmin;
    const auto premuto = [this](const QString& k) { Toolbar_ButtonClick(k); };
    Globale::AggiungiPulsanti(
        barra,
        {{u"Trova", u"Trova", u"Visualizza un elenco di Telefonate", 0},
         {u"Imposta", u"Imposta",
          u"Imposta parametri di ricerca chiamate (1=Data del giorno ed Operatore/2=CliFor)", 0},
         {u"Salva", u"Salva", u"Salva le modifiche apportate", 2}},
        autorizzazione_, premuto);
    // Hiding the button is not enough, as Alt+P works without it; StampaChiamate() tests the same
    // right again.
    if (admin)
        Globale::AggiungiPulsanti(barra, {{u"Stampa", u"Stampa", u"Stampa un elenco di Telefonate", 4}},
                                  autorizzazione_, premuto);
    Globale::AggiungiPulsanti(barra,
                              {{u"Excel", u"Excel", u"Esporta in Excel", 0},
                               {u"Rapportino", u"Rapportino", u"Inserisci un rapportino", 1}},
                              autorizzazione_, premuto);
    auto* menu = new QMenu(this);
    for (const VoceModo& v : kModi) {
        QAction* a = menu->addAction(QString::fromUtf16(v.didascalia));
        a->setObjectName(QString::fromUtf16(v.chiave));
        const int modo = v.modo;
        connect(a, &QAction::triggered, this, [this, modo] { ImpostaParametri(modo); });
    }
    QAction* imposta = Globale::Pulsante(barra, u"Imposta"_s);
    imposta->setMenu(menu);
    // With InstantPopup a click on the button opens the menu at once instead of triggering the
    // action itself.
    if (auto* b = qobject_cast<QToolButton*>(barra->widgetForAction(imposta)))
        b->setPopupMode(QToolButton::InstantPopup);

    ui_->ucoOperatoreR->Apri(u"TabChOperatori"_s);
    ui_->ucoOperatore->Apri(u"TabChOperatori"_s);
    // When categories are not in use the field is disabled, and FiltroCorrente() then leaves it
    // out of the search.
    if (Globale::Ente().FlCategorieCF)
        ui_->ucoCategoriaR->Apri(u"TabCategorieCF"_s);
    else
        ui_->ucoCategoriaR->Enabled(false);
    ui_->ucoInterniR->Apri();
    ui_->ucoStatoR->Apri();
    ui_->ucoStatoChiamata->Apri();
    ui_->chkInterni->setChecked(false);
    ui_->chkRapportini->setChecked(false);
    // The constructor installs the same filter again on all children. Qt keeps one entry per
    // filter object, so a key is still handled once.
    ui_->txtDurata->installEventFilter(this);
    ui_->ucoDataDal->casella()->installEventFilter(this);
    ui_->ucoDataAl->casella()->installEventFilter(this);

    db::Connection& c = Globale::ConnessioneEnte();
    {
        const QSignalBlocker blocco(ui_->lstContenuti);
        db::Query q = c.query(u"SELECT Contenuto, Descrizione FROM TabChContenuti ORDER BY Contenuto"_s);
        while (q.next()) {
            // Giving the list as parent adds the item to it at once and makes the list its owner.
            // The code is kept under UserRole, where MostraDettaglio() and SalvaChiamata() read
            // it; the description is just what the user sees.
            auto* item = new QListWidgetItem(q.text(1), ui_->lstContenuti);
            item->setData(Qt::UserRole, q.text(0));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    GridModel& m = ui_->dbgChiamate->model();
    GridValueList& op = m.valueList(u"Operatori"_s);
    op.clear();
    // A failure here is reported and the setup goes on, with the operator list left incomplete.
    try {
        db::Query q = c.query(u"SELECT Operatore, Descrizione FROM TabChOperatori ORDER BY Operatore"_s);
        while (q.next()) op.add(q.toInt(u"Operatore"_s), q.text(u"Descrizione"_s));
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + testoErrore(e));
    }
    // Translates the stored state letters for the grid column that names this list in
    // CercaChiamate().
    GridValueList& st = m.valueList(u"Stato"_s);
    st.clear();
    for (const auto& [k, t] :
         {std::pair{u"I", u"Inserita"}, {u"S", u"Sospesa"}, {u"R", u"Rinviata"}, {u"C", u"Completata"}})
        st.add(QString::fromUtf16(k), QString::fromUtf16(t));
    GridAppearance entrata, uscita, rapportino;
    entrata.back = QColor(255, 224, 192);
    uscita.back = QColor(192, 255, 192);
    rapportino.back = QColor(192, 255, 255);
    // The keys are the values of Direzione, so dbgChiamate_InitializeRow() can use the stored
    // letter directly as the name of the appearance.
    m.appearances()[u"I"_s] = entrata;
    m.appearances()[u"U"_s] = uscita;
    m.appearances()[u"R"_s] = rapportino;

    // The memory slots: today and the user's operator for the day searches.
    const QDate oggi = Seams::clock().today();
    for (int s : {1, 3}) {
        memoria_[s].Dal = oggi;
        memoria_[s].Al = oggi;
        // Here 0 means "not looked up yet": ImpostaParametri() replaces it with the user's
        // operator, or with -1 when there is none.
        memoria_[s].Operatore = 0;
    }
    memoria_[2].CliFor = 0;
    Globale::ImpostaAspettoForm(this);
    ImpostaParametri(1);
    PulisciDettaglio();
}

void frmPartiTel::CliForCod(int codice) {
    cliForCod_ = codice;
    // Mode 2 comes first because it empties the search fields; done after the lookup it would wipe
    // out the customer. It also makes the search below be remembered as the customer search.
    ImpostaParametri(2);
    // An unknown code starts no search. The notes window opens after the list has been filled, and
    // just for customers whose notes are not blank.
    if (ui_->ucoCliForR->Cerca(codice)) {
        CercaChiamate();
        if (!ui_->ucoCliForR->NoteHelpDesk.trimmed().isEmpty()) frmSegnalazioni::Apri(codice);
    }
}

void frmPartiTel::ImpostaParametri(int modo) {
    // The mode is used as an index into memoria_, so anything outside 1 to 5 is turned away first.
    if (modo < 1 || modo > 5) return;
    modo_ = modo;
    Memoria& s = memoria_[modo];
    // The lookup is done at the first use of the two day modes and its result is kept in the slot.
    // If it throws, the 0 stays and the next use tries again.
    if ((modo == 1 || modo == 3) && s.Operatore == 0) {
        try {
            const std::optional<int> op =
                Telefonate::OperatoreUtente(Globale::ConnessioneEnte(), Globale::Run().UtenteCorrente.Nome);
            // -1 stands for "no operator": the field then stays empty and the search covers all
            // operators.
            s.Operatore = op.value_or(-1);
            if (op) operatoreUtente_ = op;
        } catch (const std::exception& e) {
            Seams::prompt().error(u"Si è verificato un errore: "_s + testoErrore(e));
        }
    }
    // The fields are emptied first because the lines below skip what the slot does not hold;
    // otherwise a value of the former mode would stay in the search. The category is emptied too
    // and is not part of the slot.
    PulisciRicerca();
    PulisciDettaglio();
    ui_->ucoDataDal->Text(s.Dal.isValid() ? s.Dal.toDate().toString(u"dd/MM/yyyy"_s) : QString());
    ui_->ucoDataAl->Text(s.Al.isValid() ? s.Al.toDate().toString(u"dd/MM/yyyy"_s) : QString());
    if (s.Operatore != -1) ui_->ucoOperatoreR->Codice(s.Operatore);
    if (s.CliFor > 0) (void)ui_->ucoCliForR->Cerca(s.CliFor);
    if (s.Interno != -1) ui_->ucoInterniR->Codice(s.Interno);
    ui_->ucoStatoR->Codice(s.Stato);
    ui_->txtMotivoR->setText(s.Motivo);
    ui_->txtTelefonoR->setText(s.Telefono);
    // The customer modes start in the customer field, the others in the first date.
    if (modo == 2 || modo == 4)
        ui_->ucoCliForR->setFocus();
    else
        ui_->ucoDataDal->setFocus();
}

void frmPartiTel::MemorizzaParametri() {
    // Modes 1 and 2 are the "last search" ones. The slots of 3, 4 and 5 are never overwritten
    // here, so those modes bring back their starting values.
    if (modo_ != 1 && modo_ != 2) return;
    Memoria& s = memoria_[modo_];
    const Telefonate::Filtro f = FiltroCorrente();
    // A QVariant holding a null QDate still counts as valid. An empty date is therefore stored as
    // an empty QVariant, which is what ImpostaParametri() tests.
    s.Dal = f.Dal.isValid() ? QVariant(f.Dal) : QVariant();
    s.Al = f.Al.isValid() ? QVariant(f.Al) : QVariant();
    s.Operatore = f.Operatore;
    s.CliFor = f.CliFor;
    s.Interno = f.Interno;
    s.Stato = f.Stato;
    s.Motivo = f.Motivo;
    s.Telefono = f.Telefono;
}

void frmPartiTel::PulisciRicerca() {
    ui_->ucoDataDal->Clear();
    ui_->ucoDataAl->Clear();
    ui_->ucoOperatoreR->Clear();
    ui_->ucoCliForR->Clear();
    ui_->ucoCategoriaR->Clear();
    ui_->ucoInterniR->Clear();
    ui_->ucoStatoR->Clear();
    ui_->txtMotivoR->clear();
    ui_->txtTelefonoR->clear();
}

// Starts from the defaults of Filtro and sets what the user has filled in, so an empty field puts
// no condition on the search.
Telefonate::Filtro frmPartiTel::FiltroCorrente() const {
    Telefonate::Filtro f;
    const QVariant dal = ui_->ucoDataDal->Value(), al = ui_->ucoDataAl->Value();
    if (dal.isValid()) f.Dal = dal.toDate();
    if (al.isValid()) f.Al = al.toDate();
    // The text decides whether the field is filled, not the code, so no code number has to stand
    // for "empty".
    if (!ui_->ucoOperatoreR->Text().isEmpty()) f.Operatore = ui_->ucoOperatoreR->Codice();
    if (!ui_->ucoInterniR->Text().isEmpty()) f.Interno = ui_->ucoInterniR->Codice();
    if (ui_->ucoCliForR->Codice > 0) f.CliFor = ui_->ucoCliForR->Codice;
    if (ui_->ucoCategoriaR->Enabled() && !ui_->ucoCategoriaR->Text().isEmpty())
        f.Categoria = ui_->ucoCategoriaR->CodiceTesto();
    f.Stato = ui_->ucoStatoR->Codice();
    f.Motivo = ui_->txtMotivoR->text();
    f.Telefono = ui_->txtTelefonoR->text();
    f.IncludiInterni = ui_->chkInterni->isChecked();
    f.IncludiRapportini = ui_->chkRapportini->isChecked();
    return f;
}

void frmPartiTel::CercaChiamate() {
    // True means that the user wants to go on editing; list and detail then stay as they are.
    if (ConfermaAbbandono()) return;
    PulisciDettaglio();
    Grid& g = *ui_->dbgChiamate;
    g.setCaption({});
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        // The filter is read once and serves for total, conditions and order, so the duration in
        // the caption belongs to the rows listed.
        const Telefonate::Filtro f = FiltroCorrente();
        const qint64 totale = Telefonate::TotaleDurata(c, f);
        const db::Istruzione w = Telefonate::Condizioni(c, f);
        GridBand b;
        b.key = u"Chiamate"_s;
        // The conditions hold placeholders, so their text and their binds must be passed on
        // together.
        b.select = u"SELECT * FROM Chiamate"_s + w.sql;
        b.binds = w.binds;
        b.orderBy = Telefonate::Ordine(f);
        b.keyColumns = {u"Chiamata"_s};
        // The grid is for reading; entries are changed through the detail.
        b.allowAdd = b.allowDelete = b.allowUpdate = false;
        GridColumn data(u"DataOraReg"_s, u"Data e Ora"_s, 15);
        data.dataOra();
        GridColumn dir(u"Direzione"_s, u"I/U/R"_s, 4);
        dir.align = Qt::AlignCenter;
        GridColumn linea(u"LineaEsterna"_s, u"Lin."_s, 4);
        linea.align = Qt::AlignCenter;
        // Tempo and DesCliFor are filled row by row in dbgChiamate_InitializeRow(): the first from
        // the seconds in Durata, the second from the linked customer.
        GridColumn tempo(u"Tempo"_s, u"Durata"_s, 7);
        tempo.align = Qt::AlignRight | Qt::AlignVCenter;
        GridColumn interno(u"LineaInterna"_s, u"Int"_s, 4);
        interno.align = Qt::AlignCenter;
        GridColumn operatore(u"Operatore"_s, u"Operatore"_s, 15);
        operatore.valueList(u"Operatori"_s);
        GridColumn stato(u"Stato"_s, u"Stato"_s, 9);
        stato.valueList(u"Stato"_s);
        b.columns = {data,
                     dir,
                     linea,
                     tempo,
                     interno,
                     operatore,
                     GridColumn(u"Telefono"_s, u"Telefono"_s, 12),
                     GridColumn(u"DesCliFor"_s, u"Anagrafica"_s, 75),
                     stato,
                     GridColumn(u"Motivo"_s, u"Motivo"_s, 30),
                     GridColumn(u"Esito"_s, u"Esito"_s, 30)};
        for (GridColumn& k : b.columns) k.locked = true;
        // Emptying the cache before the load makes each search read the customer names again, so a
        // renamed customer shows up.
        nomi_.clear();
        g.setBands({b});
        Globale::ImpostaGriglia(g, false);
        g.load(c);
        Globale::OrdinaColonne(g, 0);
        // The caption waits until the grid reports its row count. The total is captured by value
        // because this function may have ended by then.
        g.whenCounted([this, totale] {
            ui_->dbgChiamate->setCaption(
                Telefonate::Didascalia(ui_->dbgChiamate->model().topRowCount(), totale));
        });
        // Reached when nothing has thrown, so a failed search does not replace the remembered one.
        MemorizzaParametri();
        g.setFocus();
    } catch (const std::exception& e) {
        // Removes the bands, so that no rows of an earlier search stand under the new search
        // values.
        g.setBands({});
        Seams::prompt().error(u"Si è verificato un errore: "_s + testoErrore(e));
    }
}

void frmPartiTel::dbgChiamate_InitializeRow(GridRow& r) {
    try {
        const QString dir = r.value(u"Direzione"_s).toString();
        // A letter other than the three known ones gets an empty name, so no appearance is looked
        // up for it.
        r.setAppearance(dir == u"I"_s || dir == u"U"_s || dir == u"R"_s ? dir : QString());
        const qint64 durata = r.value(u"Durata"_s).toLongLong();
        r.setValue(u"Tempo"_s, Telefonate::FormattaDurata(durata, u":"_s));
        const qint32 numero = r.value(u"Chiamata"_s).toInt();
        db::Connection& c = Globale::ConnessioneEnte();
        // Picks the main customer: lowest Ordine first, then lowest code. COALESCE puts links
        // without an order last on both databases, as SQLite would sort NULL first and PostgreSQL
        // last. Links 30, 10 and 20 without an order give 10.
        const QVariant cf = c.scalar(
            u"SELECT CliFor FROM ChiamateCliFor WHERE Chiamata = ? "
            u"ORDER BY COALESCE(Ordine, 2147483647), CliFor"_s,
            {numero});
        QString nome;
        if (!cf.isNull()) {
            const qint32 k = cf.toInt();
            // Each customer is looked up once per search, however many calls it has. One that is
            // not found is cached with an empty name, so it is not looked up again either.
            if (!nomi_.contains(k)) {
                claCliFor s;
                nomi_.insert(k, s.Cerca(k, &c) == claCliFor::EsitoCerca::Trovato ? s.RagSocExt : QString());
            }
            nome = nomi_.value(k);
        }
        r.setValue(u"DesCliFor"_s, nome);
    } catch (const std::exception& e) {
        // Logged without a message: this runs for each row, and one fault could otherwise open a
        // window for every line of the list.
        Errori::Registra(e, u"frmPartiTel.dbgChiamate"_s);
    }
}

void frmPartiTel::dbgChiamate_AfterRowActivate(GridRow& r) {
    // While a new report is being entered, moving through the grid must not replace it.
    if (nuovoRapportino_) return;
    const qint32 numero = r.isValid() ? r.value(u"Chiamata"_s).toInt() : 0;
    // Coming back to the call already shown must not reload it, as that would discard its edits.
    // An invalid row gives 0 and goes on, which empties the detail.
    if (numero == chiamataMostrata_ && numero != 0) return;
    // If the user goes on editing, the detail keeps its call even though another grid row is now
    // active; corrente_ says which one is saved.
    if (modificato_ && ConfermaAbbandono()) return;
    MostraDettaglio();
}

void frmPartiTel::dbgChiamate_DoubleClick(GridRow&) {
    // Just the customer column opens the customer, and not in a window opened through
    // ApriPartitarioTelefonate(), which sets flModale.
    if (flModale || ui_->dbgChiamate->activeColumn() != u"DesCliFor"_s) return;
    if (ui_->ucoCliFor1->Codice > 0) (void)Globale::ApriCliFor(QString::number(ui_->ucoCliFor1->Codice));
}

// Brings the detail back to "no call": fields empty, panel disabled, no edits pending.
// nuovoRapportino_ is left alone; ConfermaAbbandono() and SalvaChiamata() end that state.
void frmPartiTel::PulisciDettaglio() {
    riempimento_ = true;
    corrente_ = claChiamata();
    altriCliFor_.clear();
    // With no call on record as shown, activating the same row again loads it anew.
    chiamataMostrata_ = 0;
    ui_->ucoOperatore->Clear();
    ui_->ucoStatoChiamata->Clear();
    ui_->ucoCliFor1->Clear();
    ui_->ucoCliFor2->Clear();
    ui_->lblAltreCliFor->clear();
    ui_->txtMotivo->clear();
    ui_->txtEsito->clear();
    ui_->ucoDataRapportino->Clear();
    ui_->txtDurata->clear();
    {
        const QSignalBlocker blocco(ui_->lstContenuti);
        for (int i = 0; i < ui_->lstContenuti->count(); ++i)
            ui_->lstContenuti->item(i)->setCheckState(Qt::Unchecked);
    }
    // Date and duration can be edited for reports alone; they stay hidden until one is shown or
    // started.
    for (QWidget* w : {static_cast<QWidget*>(ui_->lblData), static_cast<QWidget*>(ui_->ucoDataRapportino),
                       static_cast<QWidget*>(ui_->lblDurata), static_cast<QWidget*>(ui_->txtDurata)})
        w->setVisible(false);
    ui_->fraDettaglio->setTitle(u"Dettaglio Telefonata"_s);
    ui_->fraDettaglio->setEnabled(false);
    // The flags are reset after the last field has been cleared, so a change signal from the
    // clearing cannot leave an edit behind.
    riempimento_ = false;
    modificato_ = false;
    MostraPulsanti();
}

void frmPartiTel::MostraPulsanti() {
    // Save appears with the first edit, and just for users allowed to change entries.
    if (QAction* s = Globale::Pulsante(ui_->Toolbar, u"Salva"_s))
        s->setVisible(modificato_ && autorizzazione_.FlModifica);
    // A second report cannot be started from the button while one is still open.
    if (QAction* r = Globale::Pulsante(ui_->Toolbar, u"Rapportino"_s))
        r->setVisible(!nuovoRapportino_ && autorizzazione_.flInserisci);
}

void frmPartiTel::MostraDettaglio() {
    if (nuovoRapportino_) return;
    // Cleared before loading, so a missing row, an unknown call or an error leaves an empty,
    // disabled detail and not the previous call.
    PulisciDettaglio();
    const GridRow r = ui_->dbgChiamate->activeRow();
    if (!r.isValid()) return;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        if (corrente_.Cerca(c, r.value(u"Chiamata"_s).toInt()) != claChiamata::EsitoCerca::Trovato) return;
        // Raised again, because PulisciDettaglio() has lowered it at its end.
        riempimento_ = true;
        chiamataMostrata_ = corrente_.Chiamata;
        if (!corrente_.Operatore.isNull()) ui_->ucoOperatore->Codice(corrente_.Operatore.toInt());
        if (!corrente_.Stato.isEmpty()) ui_->ucoStatoChiamata->Codice(corrente_.Stato);
        ui_->txtMotivo->setText(corrente_.Motivo);
        ui_->txtEsito->setText(corrente_.Esito);
        if (corrente_.Rapportino()) {
            ui_->ucoDataRapportino->Text(corrente_.DataOraReg.date().toString(u"dd/MM/yyyy"_s));
            // The table holds seconds, the field minutes: 5400 is shown as 90. SalvaChiamata()
            // multiplies by 60 again.
            ui_->txtDurata->setText(QString::number(corrente_.Durata / 60));
            for (QWidget* w :
                 {static_cast<QWidget*>(ui_->lblData), static_cast<QWidget*>(ui_->ucoDataRapportino),
                  static_cast<QWidget*>(ui_->lblDurata), static_cast<QWidget*>(ui_->txtDurata)})
                w->setVisible(true);
            ui_->fraDettaglio->setTitle(u"Dettaglio Rapportino"_s);
        }
        if (!corrente_.CliFor.isEmpty()) (void)ui_->ucoCliFor1->Cerca(corrente_.CliFor[0]);
        if (corrente_.CliFor.size() > 1) (void)ui_->ucoCliFor2->Cerca(corrente_.CliFor[1]);
        // The form has two customer fields; the rest is kept aside so that saving does not lose
        // it. With customers 40, 10 and 30 the fields show 40 and 10 and the label "+1 altre
        // anagrafiche". For up to two customers mid(2) is empty.
        altriCliFor_ = corrente_.CliFor.mid(2);
        if (!altriCliFor_.isEmpty())
            ui_->lblAltreCliFor->setText(u"+"_s + QString::number(altriCliFor_.size()) +
                                         u" altre anagrafiche"_s);
        bool trovati = true;
        {
            const QSignalBlocker blocco(ui_->lstContenuti);
            for (const QString& k : std::as_const(corrente_.Contenuti)) {
                bool trovato = false;
                for (int i = 0; i < ui_->lstContenuti->count(); ++i) {
                    QListWidgetItem* it = ui_->lstContenuti->item(i);
                    if (it->data(Qt::UserRole).toString() == k) {
                        it->setCheckState(Qt::Checked);
                        trovato = true;
                    }
                }
                // A stored code that is no longer in the list cannot be ticked, so the form would
                // show the call incompletely. The user is told and the panel stays disabled.
                if (!trovato) trovati = false;
            }
        }
        riempimento_ = false;
        if (!trovati) {
            Seams::prompt().error(u"Attenzione, contenuto non trovato nell'elenco!"_s);
            return;
        }
        ui_->fraDettaglio->setEnabled(true);
        modificato_ = false;
        MostraPulsanti();
    } catch (const std::exception& e) {
        // Must be lowered on failure as well, or Modifica() would go on ignoring what the user
        // types.
        riempimento_ = false;
        Seams::prompt().error(u"Si è verificato un errore: "_s + testoErrore(e));
    }
}

void frmPartiTel::Modifica() {
    // Signals raised while code fills the fields, or while the panel is disabled, are not edits by
    // the user.
    if (riempimento_ || !ui_->fraDettaglio->isEnabled()) return;
    modificato_ = true;
    MostraPulsanti();
}

void frmPartiTel::NuovoRapportino() {
    try {
        PulisciDettaglio();
        riempimento_ = true;
        // Looked up when ImpostaParametri() has not found the operator already. If there is still
        // none the field stays empty for the user to choose.
        if (!operatoreUtente_) {
            operatoreUtente_ =
                Telefonate::OperatoreUtente(Globale::ConnessioneEnte(), Globale::Run().UtenteCorrente.Nome);
        }
        if (operatoreUtente_) ui_->ucoOperatore->Codice(*operatoreUtente_);
        ui_->ucoDataRapportino->Text(Seams::clock().today().toString(u"dd/MM/yyyy"_s));
        ui_->ucoStatoChiamata->Codice(u"I"_s);
        for (QWidget* w : {static_cast<QWidget*>(ui_->lblData), static_cast<QWidget*>(ui_->ucoDataRapportino),
                           static_cast<QWidget*>(ui_->lblDurata), static_cast<QWidget*>(ui_->txtDurata)})
            w->setVisible(true);
        ui_->fraDettaglio->setTitle(u"Dettaglio Rapportino"_s);
        ui_->fraDettaglio->setEnabled(true);
        // The customer proposed comes from the settings; a value of 0 or less leaves the field
        // empty.
        const int predefinito = Impostazioni::leggi(u"Interna"_s, u"ClienteRapportino"_s, 2286).toInt();
        if (predefinito > 0) (void)ui_->ucoCliFor1->Cerca(predefinito);
        riempimento_ = false;
        // Set after the fields are filled, so an error on the way does not leave the window in
        // new-report mode. modificato_ is still false here, so Save appears once something is
        // edited.
        nuovoRapportino_ = true;
        MostraPulsanti();
        ui_->txtDurata->setFocus();
    } catch (const std::exception& e) {
        riempimento_ = false;
        Seams::prompt().error(u"Errore: "_s + testoErrore(e));
    }
}

// Returns true when the caller must stop because the user wants to continue editing, and false
// when it may go on. Nothing is asked when there are no edits and no open report.
bool frmPartiTel::ConfermaAbbandono() {
    if (!modificato_ && !nuovoRapportino_) return false;
    const bool continua =
        Seams::prompt().message(
            u"Attenzione: le modifiche apportate non sono state salvate.\nVuoi completare le "
            u"modifiche in corso?"_s,
            Buttons::YesNo, Icon::Warning) == Answer::Yes;
    if (continua) return true;
    // The answer No gives up the edits: the flags are lowered here, while the fields keep their
    // content until the caller clears or reloads them.
    nuovoRapportino_ = false;
    modificato_ = false;
    MostraPulsanti();
    return false;
}

// Returns true only when the entry has been written. The fields are gathered into k, checked,
// confirmed for a new report and then saved.
bool frmPartiTel::SalvaChiamata() {
    const bool nuovo = nuovoRapportino_;
    if (!nuovo && corrente_.Chiamata == 0) return false;
    // Working on a copy of corrente_ keeps the values that the form does not show, and leaves
    // corrente_ as loaded if the check or the save fails.
    claChiamata k = nuovo ? claChiamata::NuovoRapportino({}, {}, 0) : corrente_;
    // An empty field becomes a null operator, not code 0, so that "not given" stays recognisable.
    k.Operatore = ui_->ucoOperatore->Text().isEmpty() ? QVariant() : QVariant(ui_->ucoOperatore->Codice());
    k.Stato = ui_->ucoStatoChiamata->Codice();
    k.CliFor.clear();
    if (ui_->ucoCliFor1->Codice > 0) k.CliFor << ui_->ucoCliFor1->Codice;
    if (ui_->ucoCliFor2->Codice > 0) {
        // The position counts, the first being the main customer. With just the second field
        // filled, say 20, the list becomes 0, 20, so that 20 does not move up to main customer.
        if (k.CliFor.isEmpty()) k.CliFor << 0;
        k.CliFor << ui_->ucoCliFor2->Codice;
    }
    // Puts back the customers beyond the second. With both fields empty they are left out, so
    // Controlla() sees an empty list and not a third customer in first place.
    if (!k.CliFor.isEmpty()) k.CliFor += altriCliFor_;
    k.Motivo = ui_->txtMotivo->text();
    k.Esito = ui_->txtEsito->text();
    k.Contenuti.clear();
    for (int i = 0; i < ui_->lstContenuti->count(); ++i)
        if (ui_->lstContenuti->item(i)->checkState() == Qt::Checked)
            k.Contenuti << ui_->lstContenuti->item(i)->data(Qt::UserRole).toString();
    // Ordinary calls keep the recorded time and duration; the two fields are hidden for them and
    // must not be read.
    if (k.Rapportino()) {
        const QVariant d = ui_->ucoDataRapportino->Value();
        k.DataOraReg = d.isValid() ? QDateTime(d.toDate(), QTime(0, 0)) : QDateTime();
        bool ok = false;
        const int minuti = ui_->txtDurata->text().trimmed().toInt(&ok);
        // An empty or unreadable duration becomes 0, which Controlla() refuses for a report; an
        // empty date is likewise passed on as a null value.
        k.Durata = ok ? minuti * 60 : 0;
    }
    // Checked before the confirmation, so the user is not asked about a report that cannot be
    // saved.
    const QString errore = k.Controlla();
    if (!errore.isEmpty()) {
        Seams::prompt().error(errore);
        return false;
    }
    if (nuovo && !Seams::prompt().yes(u"Confermi l'inserimento del rapportino?"_s)) return false;
    try {
        k.Salva(Globale::ConnessioneEnte());
    } catch (const std::exception& e) {
        // The flags and fields stay untouched, so the user can correct the entry and save again.
        Seams::prompt().error(u"Si è verificato un errore: "_s + testoErrore(e));
        return false;
    }
    // Lowered before CercaChiamate(), which would otherwise ask about unsaved changes that have
    // just been saved.
    modificato_ = false;
    nuovoRapportino_ = false;
    MostraPulsanti();
    if (nuovo) {
        Seams::prompt().info(u"Rapportino inserito correttamente!"_s);
        PulisciDettaglio();
        CercaChiamate();
    } else {
        corrente_ = k;
        // Kept apart because the search clears the detail and with it corrente_.
        const qint32 numero = k.Chiamata;
        CercaChiamate();
        // Back on the entry saved.
        Grid& g = *ui_->dbgChiamate;
        GridBuffer& b = g.model().buffer();
        // The saved entry may no longer match the search, for example after a change of state; the
        // loop then finds nothing and the active row stays as the search left it.
        for (int i = 0; i < b.topRowCount(); ++i) {
            GridRow r = b.topRow(i);
            if (r.value(u"Chiamata"_s).toInt() == numero) {
                g.setActiveCell(r);
                break;
            }
        }
    }
    return true;
}

void frmPartiTel::StampaChiamate() {
    if (!Globale::Run().UtenteCorrente.FlAdmin || !autorizzazione_.FlStampa) return;
    try {
        // The filter carries codes; these are the texts shown in the fields, for the printed list.
        Telefonate::TestiFiltro t;
        t.CliFor = ui_->ucoCliForR->Text();
        t.Categoria = ui_->ucoCategoriaR->Text();
        t.Operatore = ui_->ucoOperatoreR->Text();
        t.Interno = ui_->ucoInterniR->Text();
        t.Stato = ui_->ucoStatoR->Text();
        // The fields are read again at this moment, so the print follows what they hold now, even
        // if the grid shows an earlier search.
        const LavoroStampa l = Telefonate::Stampa(FiltroCorrente(), t, windowTitle());
        (void)Stampe::EseguiStampa(l, Stampe::Destinazione::Anteprima, {}, frmMain::Corrente());
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + testoErrore(e));
    }
}

void frmPartiTel::EsportaExcel() {
    try {
        if (!Seams::prompt().yes(u"Confermi l'esportazione dell'elenco?"_s)) return;
        GridModel& m = ui_->dbgChiamate->model();
        // Before the first search, or after a failed one that removed the bands, there is nothing
        // to export.
        if (!m.isLoaded() || m.buffer().bandCount() == 0) return;
        Globale::EsportaGriglia(m, 1, this);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + testoErrore(e));
    }
}

void frmPartiTel::Toolbar_ButtonClick(const QString& chiave) {
    // Exceptions end here because Qt does not support letting them pass out of a slot into its
    // event loop.
    try {
        if (chiave == u"Trova"_s) {
            CercaChiamate();
        } else if (chiave == u"Imposta"_s) {
            // Puts the values of the current mode back into the search fields.
            ImpostaParametri(modo_);
        } else if (chiave == u"Salva"_s) {
            // The right is tested again because Alt+A arrives here even while the button is
            // hidden.
            if (autorizzazione_.FlModifica) (void)SalvaChiamata();
        } else if (chiave == u"Stampa"_s) {
            StampaChiamate();
        } else if (chiave == u"Excel"_s) {
            EsportaExcel();
        } else if (chiave == u"Rapportino"_s) {
            if (autorizzazione_.flInserisci) NuovoRapportino();
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmPartiTel."_s + chiave);
    }
}

void frmPartiTel::ucoCliFor1_AfterClick() {
    // The customer's help-desk notes are opened first if they are not blank; the choice then
    // counts as an edit in any case.
    if (ui_->ucoCliFor1->Codice > 0 && !ui_->ucoCliFor1->NoteHelpDesk.trimmed().isEmpty())
        frmSegnalazioni::Apri(ui_->ucoCliFor1->Codice);
    Modifica();
}

void frmPartiTel::ucoCliFor2_AfterClick() {
    if (ui_->ucoCliFor2->Codice > 0 && !ui_->ucoCliFor2->NoteHelpDesk.trimmed().isEmpty())
        frmSegnalazioni::Apri(ui_->ucoCliFor2->Codice);
    Modifica();
}

void frmPartiTel::ucoCliForR_AfterClick() {
    // This field belongs to the search and not to the detail, so choosing a customer here marks
    // nothing as edited.
    if (ui_->ucoCliForR->Codice > 0 && !ui_->ucoCliForR->NoteHelpDesk.trimmed().isEmpty())
        frmSegnalazioni::Apri(ui_->ucoCliForR->Codice);
}

bool frmPartiTel::eventFilter(QObject* o, QEvent* e) {
    // Accepting ShortcutOverride makes Qt deliver the key as an ordinary KeyPress, handled below,
    // instead of triggering a menu shortcut with the same letter.
    if (e->type() == QEvent::ShortcutOverride && TastoRapido(static_cast<QKeyEvent*>(e))) {
        e->accept();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (TastoRapido(k)) {
            EseguiTastoRapido(k->key());
            // The key ends here; otherwise the focused field, or a parent with the same filter,
            // could act on it a second time.
            return true;
        }
        // Just the keys that FiltraTasto() reports as no character go on to the field; for the
        // others the event is stopped here.
        if (o == ui_->txtDurata)
            return Globale::FiltraTasto(ui_->txtDurata, k, u"NP"_s, 6, 0) != EsitoTasto::NonCarattere;
        const bool data = o == ui_->ucoDataDal->casella() || o == ui_->ucoDataAl->casella();
        // Enter in either date field starts the search; both the main key and the one on the
        // keypad count.
        if (data && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            CercaChiamate();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void frmPartiTel::closeEvent(QCloseEvent* e) {
    // Ignoring the event keeps the window open, so that the edits can be finished.
    if (ConfermaAbbandono()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void ApriPartitarioTelefonate(int CliFor) {
    auto* w = new frmPartiTel;
    // The window has no owner that would delete it, so it deletes itself on closing, and so does
    // the frame around it in the main window.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->flModale = true;
    if (frmMain* m = frmMain::Corrente()) {
        QMdiSubWindow* s = m->area()->addSubWindow(w);
        s->setAttribute(Qt::WA_DeleteOnClose);
        s->show();
    } else {
        w->show();
    }
    // Called once the window is shown, because the search sets the focus and may open the notes
    // window.
    w->CliForCod(CliFor);
}
