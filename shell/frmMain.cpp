/*
 * Runs the main window: table-driven menus and toolbar, status bar, MDI area, and the opening,
 * reuse and closing of the other windows. A click reaches Esegui or EseguiPulsante, which choose a
 * command or a window; apriFinestra finds or creates the widget, and mostra displays it and
 * records it in aperte_. The rules of the entity arrive through callbacks given to RegoleMenu and
 * change azioni_ and pulsanti_; the last context is kept for toolbar rebuilds. Closing passes
 * through closeEvent, where chiusa_ keeps the shutdown steps from being repeated.
 */
#include "shell/frmMain.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/run/Settings.h"
#include "shell/Avvio.h"
#include "shell/Connessioni.h"
#include "shell/Inizializza.h"
#include "shell/ModalitaProvvisoria.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

namespace {

// The main window that Corrente returns: set by the constructor and cleared by the destructor, so
// it is null outside that span.
frmMain* istanza = nullptr;

struct Pannello {
    const char* chiave;
    const char* tooltip;
    int larghezza;  // design width, twips
};
// The order of the rows is the panel number used by the overloads that take an index, and pannello
// relies on it too. Moving a row changes what those callers write to.
const Pannello kDefPannelli[] = {
    {"Azienda", "", 3528},
    {"ProgressBar", "", 5292},
    {"Temp", "", 1411},
    {"Provvisorio", "Modalità provvisoria di aggiornamento DB", 2540},
    {"Server", "SQL Server", 2540},
    {"Anno", "Anno finanziario", 3528},
    {"Utente", "Utente", 3528},
    {"Data", "Data del sistema", 1940},
};

QString senzaAcceleratore(QString s) {
    return s.remove(u'&');
}

// A plain image for a button: a rounded tile with the caption's initials, in a
// colour of its own (the buttons have no drawings of their own).
QIcon iconaPulsante(const QString& chiave, const QString& didascalia, int lato) {
    QPixmap pm(lato, lato);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The hue comes from the key alone, so a button keeps its colour when the toolbar changes
    // size.
    const int tinta = static_cast<int>(qHash(chiave) % 360);
    p.setBrush(QColor::fromHsv(tinta, 120, 170));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, lato - 2, lato - 2), lato / 5.0, lato / 5.0);
    QString sigla;
    for (const QString& parola : didascalia.split(u' ', Qt::SkipEmptyParts)) {
        // Takes the initials of the first two words that begin with a letter: "Prima nota" gives
        // "PN". A single word such as "Fatture" yields only "F", so the line after the loop
        // replaces it with the first two characters, "Fa".
        if (sigla.size() < 2 && parola.at(0).isLetter()) sigla += parola.at(0).toUpper();
    }
    if (sigla.size() < 2 && didascalia.size() > 1) sigla = didascalia.left(2);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(lato * 4 / 10);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, lato, lato), Qt::AlignCenter, sigla);
    return QIcon(pm);
}

}  // namespace

const QStringList& frmMain::ChiaviPannelli() {
    // Built once, on the first call, in the same order as the table.
    static const QStringList l = [] {
        QStringList k;
        for (const auto& p : kDefPannelli) k << QString::fromLatin1(p.chiave);
        return k;
    }();
    return l;
}

frmMain* frmMain::Corrente() {
    return istanza;
}

bool frmMain::SincronizzazioneAttiva() {
    return Globale::Run().FlSincroAttivo;
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    istanza = this;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Globale::TitoloApplicazione() + QStringLiteral(" - versione ") +
                   QStringLiteral("%1.%2.%3")
                       .arg(SORVANE_VERSION_MAJOR)
                       .arg(SORVANE_VERSION_MINOR)
                       .arg(SORVANE_VERSION_PATCH));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    mdi_->setViewMode(QMdiArea::SubWindowView);
    setCentralWidget(mdi_);

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar"));
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, toolbar_);
    // Kept outside the visible area of the toolbar: reached by its access key
    // while the toolbar is shown.
    cmdAbilitazioni_ = new QPushButton(QStringLiteral("&Abilitazioni"), toolbar_);
    cmdAbilitazioni_->setObjectName(QStringLiteral("cmdAbilitazioni"));
    connect(cmdAbilitazioni_, &QPushButton::clicked, this, [this] {
        VoceMenu v;
        v.Nome = QStringLiteral("cmdAbilitazioni");
        v.Didascalia = QStringLiteral("Abilitazioni");
        v.Speciale = true;
        if (auto c = RegistroFinestre::comandoDi(v))
            (*c)(v);
        else
            nonDisponibile(v);
    });

    // The order matters: CreaToolbar uses the progress bar made by creaPannelli and the check
    // marks of items made by creaMenu, and both are used without a null test.
    creaPannelli();
    creaMenu();
    registraComandiInterni();
    CreaToolbar();

    // The observer is the place where the menu check mark and the panel follow the provisional
    // mode, whoever switches it.
    Provvisoria::setOsservatore([this](bool attiva) {
        if (QAction* a = voce(QStringLiteral("mnuProvvisoria"))) a->setChecked(attiva);
        QLabel* p = pannello(QStringLiteral("Provvisorio"));
        p->setText(attiva ? QStringLiteral("PROVVISORIO") : QString());
        p->setVisible(attiva);
    });
    // From here on RegoleMenu can call back into this window, so the menus and the toolbar have to
    // exist already.
    RegoleMenu::setBersaglio({[this](const ContestoRegole& c) { ApplicaRegole(c); },
                              [this](int anno, const ContestoRegole& c) { ApplicaRegoleAnno(anno, c); }});
    // The design size, within the screen's free area (a 1366x768 screen included).
    QSize dimensione(1200, 800);
    if (const QScreen* schermo = screen()) {
        // On a free area of 1366x768 this leaves 1350x728, and the window becomes 1200x728: only
        // the side that does not fit is cut.
        const QSize libero = schermo->availableGeometry().size() - QSize(16, 40);  // the frame
        dimensione = dimensione.boundedTo(libero);
    }
    resize(dimensione);
}

frmMain::~frmMain() {
    // The callbacks hold this window's address and must go with it. If a newer main window has
    // taken over, they are its own and stay in place.
    if (istanza == this) {
        istanza = nullptr;
        Provvisoria::setOsservatore({});
        RegoleMenu::setBersaglio({});
    }
}

// --- status bar and progress ---------------------------------------------------------

void frmMain::creaPannelli() {
    // Each panel is a label whose place in pannelli_ equals its row in kDefPannelli. A width of
    // 3528 gives a minimum of 88 pixels and a stretch factor of 35; 1411 gives 35 and 14.
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBar"));
    sb->setSizeGripEnabled(true);
    for (const auto& d : kDefPannelli) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(d.chiave));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setToolTip(QString::fromUtf8(d.tooltip));
        // Design widths (twips) as proportions; the panels may shrink with the window.
        l->setMinimumWidth(d.larghezza / 40);
        sb->addPermanentWidget(l, d.larghezza / 100);
        pannelli_ << l;
    }
    pannello(QStringLiteral("Provvisorio"))->setVisible(false);
    pannello(QStringLiteral("Data"))->setText(Seams::today().toString(QStringLiteral("dd/MM/yyyy")));

    // The progress bar lies over panel "ProgressBar".
    QLabel* ospite = pannello(QStringLiteral("ProgressBar"));
    // The bar is a child of the panel's label and sits in a layout, so it follows the panel's
    // size.
    auto* lay = new QHBoxLayout(ospite);
    lay->setContentsMargins(2, 1, 2, 1);
    progress_ = new QProgressBar(ospite);
    progress_->setObjectName(QStringLiteral("ProgressBar"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setVisible(false);
    lay->addWidget(progress_);
}

QLabel* frmMain::pannello(const QString& chiave) const {
    // Works only while pannelli_ and ChiaviPannelli have the same order. An unknown key gives
    // null, which the public methods turn into no action or an empty text.
    const qsizetype i = ChiaviPannelli().indexOf(chiave);
    return i < 0 ? nullptr : pannelli_[i];
}

void frmMain::ImpostaPannello(int indice, const QString& testo) {
    if (indice >= 0 && indice < pannelli_.size()) pannelli_[indice]->setText(testo);
}

void frmMain::ImpostaPannello(const QString& chiave, const QString& testo) {
    QLabel* l = pannello(chiave);
    if (!l) return;
    l->setText(testo);
    // The entity's name is read whole: its panel widens to it (up to a third of the
    // window), and the tooltip holds it all the same.
    if (chiave == QLatin1String("Azienda")) {
        const int serve = l->fontMetrics().horizontalAdvance(testo) + 2 * l->frameWidth() + 8;
        // In a window 1200 wide the limits are 88 and 400 pixels. In one 240 wide a third would be
        // only 80, so the upper limit is raised to 88: std::clamp requires that it is not below
        // the lower one.
        l->setMinimumWidth(std::clamp(serve, 3528 / 40, std::max(3528 / 40, width() / 3)));
        l->setToolTip(testo);
    }
}

QString frmMain::Pannello(int indice) const {
    return indice >= 0 && indice < pannelli_.size() ? pannelli_[indice]->text() : QString();
}

QString frmMain::Pannello(const QString& chiave) const {
    QLabel* l = pannello(chiave);
    return l ? l->text() : QString();
}

void frmMain::Temp(const QString& testo) {
    ImpostaPannello(QStringLiteral("Temp"), testo);
}

void frmMain::AggiornaPannelliRun() {
    const RunState& r = Globale::Run();
    // A year of 0 or an empty user name leaves the panel's previous text in place; the date is
    // written again on each call.
    if (r.AnnoCorrente > 0)
        ImpostaPannello(QStringLiteral("Anno"), QStringLiteral("Anno: %1").arg(r.AnnoCorrente));
    if (!r.UtenteCorrente.Nome.isEmpty())
        ImpostaPannello(QStringLiteral("Utente"), QStringLiteral("Utente: ") + r.UtenteCorrente.Nome);
    ImpostaPannello(QStringLiteral("Data"), Seams::today().toString(QStringLiteral("dd/MM/yyyy")));
}

// Values from 0 to 100 show the bar and move it; others are ignored. 0 sets the bar to its start
// and then hides it, so a long operation has to finish with 0: after 100 the bar is still on
// screen.
void frmMain::Percentuale(int valore) {
    if (valore >= progress_->minimum() && valore <= progress_->maximum()) {
        MostraProgressBar(true);
        progress_->setValue(valore);
    }
    if (valore == 0) MostraProgressBar(false);
}

int frmMain::Percentuale() const {
    return progress_->value();
}

void frmMain::MostraProgressBar(bool visibile) {
    // Lets pending repaints through during long work while holding back clicks and keys, which
    // could otherwise start a second command in the middle of the first.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    progress_->setVisible(visibile);
}

// --- menus -----------------------------------------------------------------------------

void frmMain::creaMenu() {
    // Turns the menu table into actions in one pass. A submenu has to come before its own entries,
    // because they look up their parent in menu_ and use it without a null test.
    QMenuBar* mb = menuBar();
    for (const VoceMenu& v : Globale::VociMenu()) {
        QAction* a = nullptr;
        if (Globale::HaSottovoci(v.Nome)) {
            QMenu* m =
                v.Sotto.isEmpty() ? mb->addMenu(v.Didascalia) : menu_.value(v.Sotto)->addMenu(v.Didascalia);
            m->setObjectName(v.Nome);
            menu_.insert(v.Nome, m);
            // A submenu is handled through its menuAction, so the rules can hide or disable it
            // like any other item.
            a = m->menuAction();
        } else if (v.separatore()) {
            a = menu_.value(v.Sotto)->addSeparator();
        } else {
            a = menu_.value(v.Sotto)->addAction(v.Didascalia);
            // The handler keeps copies of the name and index and looks the entry up again at each
            // click, instead of holding on to the loop variable.
            const QString nome = v.Nome;
            const int indice = v.Indice;
            connect(a, &QAction::triggered, this, [this, nome, indice] { Esegui(nome, indice); });
        }
        a->setObjectName(v.nomeOggetto());
        // The rules recognise an entry by its bare name, while the object name may also carry the
        // index; hence the separate property.
        a->setProperty("procedura", v.Nome);
        a->setVisible(!v.Nascosta);
        // azioni_ keeps the order of the table, and the rule methods write their results back by
        // position in this list.
        azioni_ << a;
        perOggetto_.insert(v.nomeOggetto(), a);
    }
    // These entries must be present in the menu table, since the result of voce is used at once.
    for (const char* n : {"mnuToolbarPG", "mnuToolbarPP", "mnuProvvisoria"})
        voce(QString::fromLatin1(n))->setCheckable(true);
    // F1 opens the guide from any window of the program.
    if (QAction* guida = voce(QStringLiteral("mnuHelp"))) {
        guida->setShortcut(QKeySequence(Qt::Key_F1));
        guida->setShortcutContext(Qt::ApplicationShortcut);
        // The action also belongs to the window itself, so the shortcut does not rest on the menu
        // alone.
        addAction(guida);
    }
    // The in-house operations open their window each time the submenu is opened.
    if (QMenu* m = menu(QStringLiteral("mnuFendri"))) {
        connect(m, &QMenu::aboutToShow, this, [this] {
            // The entry is looked up when the submenu opens; without a registered window the
            // notice goes to the status bar, where it does not interrupt the menu as a message box
            // would.
            const VoceMenu* v = trovaVoce(QStringLiteral("mnuFendri"), -1);
            if (!v) return;
            if (RegistroFinestre::finestraDi(*v))
                apriFinestra(*v, true, {{QStringLiteral("TipoOperazione"), 0}});
            else
                Temp(QStringLiteral("Funzione non ancora disponibile: ") + senzaAcceleratore(v->Didascalia));
        });
    }
}

QAction* frmMain::voce(const QString& nome, int indice) const {
    // For an indexed entry the key is name, underscore and number: "mnuX" with index 2 is looked
    // up as "mnuX_2". This has to agree with VoceMenu::nomeOggetto, which supplied the keys.
    return perOggetto_.value(indice < 0 ? nome : nome + u'_' + QString::number(indice));
}

QMenu* frmMain::menu(const QString& nome) const {
    return menu_.value(nome);
}

// The result points into the menu table itself, so it is valid only as long as that table is. Name
// and index must both match; entries without an index are searched with -1.
const VoceMenu* frmMain::trovaVoce(const QString& nome, int indice) const {
    for (const VoceMenu& v : Globale::VociMenu())
        if (v.Nome == nome && v.Indice == indice) return &v;
    return nullptr;
}

// --- toolbar ----------------------------------------------------------------------------

QAction* frmMain::pulsante(const QString& key) const {
    for (QAction* a : pulsanti_)
        if (a->objectName() == key) return a;
    return nullptr;
}

// Rebuilds the whole toolbar from the saved size. It runs at start-up and again after each size
// change, so it must leave nothing behind from the previous set of buttons.
void frmMain::CreaToolbar() {
    try {
        const QString dimensione =
            Impostazioni::leggi(QStringLiteral("Options"), QStringLiteral("Toolbar"), QString()).toString();
        for (int i = pulsanti_.size() - 1; i >= 0; --i) {
            // The old actions are taken off the bar and deleted before the list is cleared;
            // otherwise pulsanti_ would hold dangling pointers that pulsante and the rules would
            // read.
            toolbar_->removeAction(pulsanti_[i]);
            delete pulsanti_[i];
        }
        pulsanti_.clear();
        cmdAbilitazioni_->setGeometry(-2000, 0, cmdAbilitazioni_->sizeHint().width(),
                                      cmdAbilitazioni_->sizeHint().height());
        QAction* grandi = voce(QStringLiteral("mnuToolbarPG"));
        QAction* piccoli = voce(QStringLiteral("mnuToolbarPP"));
        // A size of 0 means no toolbar: any setting other than the two known ones unticks both
        // items, hides the bar and creates no buttons.
        int lato = 0;
        if (dimensione == u"16x16") {
            piccoli->setChecked(true);
            grandi->setChecked(false);
            lato = 16;
        } else if (dimensione == u"32x32") {
            grandi->setChecked(true);
            piccoli->setChecked(false);
            lato = 32;
        } else {
            grandi->setChecked(false);
            piccoli->setChecked(false);
        }
        toolbar_->setVisible(lato > 0);
        if (lato > 0) {
            toolbar_->setIconSize(QSize(lato, lato));
            // Run().FlCoGe selects the set of buttons, so a change of that flag shows up only at
            // the next rebuild.
            for (const PulsanteToolbar& p : Globale::PulsantiToolbar(Globale::Run().FlCoGe)) {
                QAction* a = p.separatore() ? toolbar_->addSeparator() : toolbar_->addAction(p.Caption);
                // Separators get a key and a tag as well, so the rules can hide them together with
                // the buttons around them.
                a->setObjectName(p.Key);
                a->setProperty("Tag", p.Tag);
                if (!p.separatore()) {
                    a->setIcon(iconaPulsante(p.Image, p.Caption, lato));
                    a->setToolTip(p.Tooltip);
                    const QString key = p.Key;
                    connect(a, &QAction::triggered, this, [this, key] { EseguiPulsante(key); });
                }
                a->setVisible(!p.Nascosto);
                pulsanti_ << a;
            }
            // The rules of the open entity hold for the new buttons too.
            if (ultimoContesto_) {
                // The rules work on copies of the state, which are then written back by index, so
                // ApplicaToolbar has to keep the order and number of the elements.
                // QAction::isVisible is the action's own flag and does not depend on the toolbar
                // being on screen.
                QVector<StatoVoce> stati;
                for (QAction* a : pulsanti_)
                    stati << StatoVoce{a->objectName(), a->property("Tag").toString(), a->isVisible(),
                                       a->isEnabled()};
                RegoleMenu::ApplicaToolbar(stati, *ultimoContesto_);
                for (qsizetype i = 0; i < stati.size(); ++i) {
                    pulsanti_[i]->setVisible(stati[i].visibile);
                    pulsanti_[i]->setEnabled(stati[i].abilitato);
                }
            }
        }
        progress_->setRange(0, 100);
        progress_->setValue(0);
        const bool debug = Globale::Run().FlDebug;
        // Debug mode reveals four items. In a normal run only mnuControlloMenu is hidden here; the
        // other three keep the state given by the table and the rules.
        if (debug) {
            for (const char* n :
                 {"mnuControlloMenu", "mnuAggProvinceCliFor", "mnuAggIdFattura", "mnuImportaSaldiIniziali"})
                voce(QString::fromLatin1(n))->setVisible(true);
        } else {
            voce(QStringLiteral("mnuControlloMenu"))->setVisible(false);
        }
        aggiornaSincronizzazione();
    } catch (const std::exception& e) {
        Globale::MostraErrore(QString::fromUtf8(e.what()));
    }
}

void frmMain::aggiornaSincronizzazione() {
    // One switch for the run: the main window's commands and the editors of the
    // synchronised tables read the same answer of the plan.
    ServiziTabelle* s = Servizi::di<ServiziTabelle>();
    // With no table service registered the answer is false, and both synchronisation items stay
    // hidden.
    const bool attiva = s && s->CtrlTabellaSincro(QString(), 0);
    Globale::Run().FlSincroAttivo = attiva;
    voce(QStringLiteral("mnuSincro"))->setVisible(attiva);
    voce(QStringLiteral("mnuSincroMov"))->setVisible(attiva);
}

// Clicking the size already in use unticks it, so an empty value is saved and the toolbar
// disappears. Clicking the other size saves "16x16" or "32x32", and CreaToolbar then corrects both
// check marks from the setting.
void frmMain::dimensionePulsanti(bool grandi) {
    QAction* cliccata = voce(grandi ? QStringLiteral("mnuToolbarPG") : QStringLiteral("mnuToolbarPP"));
    // The item's check mark has already been switched by the click: it now says
    // whether the user wants this size.
    const bool voluta = cliccata->isChecked();
    QString valore;
    if (voluta) valore = grandi ? QStringLiteral("32x32") : QStringLiteral("16x16");
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("Toolbar"), valore);
    CreaToolbar();
}

// --- rules -------------------------------------------------------------------------------

void frmMain::ApplicaRegole(const ContestoRegole& c) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Kept so that a later CreaToolbar can apply the same rules to buttons that do not exist yet.
    ultimoContesto_ = c;
    QVector<StatoVoce> stati;
    stati.reserve(azioni_.size());
    for (QAction* a : azioni_)
        stati << StatoVoce{a->property("procedura").toString(), {}, a->isVisible(), a->isEnabled()};
    // ApplicaMenu edits the copies in stati; the loop below pairs them with azioni_ by position,
    // so the two must stay the same length and in the same order. Each state starts from the
    // current flags, not from those of the table.
    RegoleMenu::ApplicaMenu(stati, c);
    for (qsizetype i = 0; i < stati.size(); ++i) {
        azioni_[i]->setVisible(stati[i].visibile);
        azioni_[i]->setEnabled(stati[i].abilitato);
    }
    QVector<StatoVoce> bottoni;
    for (QAction* a : pulsanti_)
        bottoni << StatoVoce{a->objectName(), a->property("Tag").toString(), a->isVisible(), a->isEnabled()};
    // Buttons are recognised by key and tag, menu items by the name of the entry, hence the second
    // list with different fields.
    RegoleMenu::ApplicaToolbar(bottoni, c);
    for (qsizetype i = 0; i < bottoni.size(); ++i) {
        pulsanti_[i]->setVisible(bottoni[i].visibile);
        pulsanti_[i]->setEnabled(bottoni[i].abilitato);
    }
    QApplication::restoreOverrideCursor();
}

// Applies the part of the rules that depends on the year. Only visibility is written back, so a
// change ApplicaAnno makes to the enabled flag has no effect here, and the toolbar is not touched.
void frmMain::ApplicaRegoleAnno(int anno, const ContestoRegole& c) {
    QVector<StatoVoce> stati;
    for (QAction* a : azioni_)
        stati << StatoVoce{a->property("procedura").toString(), {}, a->isVisible(), a->isEnabled()};
    RegoleMenu::ApplicaAnno(stati, anno, c);
    for (qsizetype i = 0; i < stati.size(); ++i) azioni_[i]->setVisible(stati[i].visibile);
    if (anno > 0) ImpostaPannello(QStringLiteral("Anno"), QStringLiteral("Anno: %1").arg(anno));
}

// --- commands ----------------------------------------------------------------------------

void frmMain::nonDisponibile(const VoceMenu& v) {
    Seams::prompt().info(QStringLiteral("Funzione non ancora disponibile in questa versione: ") +
                         senzaAcceleratore(v.Didascalia) + u'.');
}

// Picks the action for a menu entry in a fixed order: a registered command, then a built-in one,
// then the entry's window. A registered command therefore replaces a built-in one of the same
// name. A special entry with neither, or an entry without a window class, gives the notice that it
// is not available.
void frmMain::Esegui(const QString& nome, int indice) {
    const VoceMenu* v = trovaVoce(nome, indice);
    if (!v || v->separatore()) return;
    try {
        if (const ComandoMenu* c = RegistroFinestre::comandoDi(*v)) {
            (*c)(*v);
        } else if (interni_.contains(v->Nome)) {
            interni_.value(v->Nome)(*v);
        } else if (v->Speciale || v->Finestra.isEmpty()) {
            nonDisponibile(*v);
        } else {
            apriFinestra(*v);
        }
    } catch (const std::exception& e) {
        // Exceptions stop here, since Qt does not support letting them pass through a slot into
        // its event loop.
        Errori::Confine(e, v->Nome);
    }
}

// The button's tag holds the name of a menu entry, which links the toolbar to the menu table. An
// unknown key or tag does nothing.
void frmMain::EseguiPulsante(const QString& key) {
    QAction* a = pulsante(key);
    if (!a) return;
    const QString tag = a->property("Tag").toString();
    try {
        if (key == u"PagoPA") {
            // This button does not depend on an entry of the table: it makes one on the spot, with
            // the tag as name and a single shared window.
            VoceMenu v;
            v.Nome = tag;
            v.Didascalia = a->text();
            v.Finestra = QStringLiteral("frmPagoPA");
            v.Politica = Istanza::Singola;
            if (const ComandoMenu* c = RegistroFinestre::comandoDi(v))
                (*c)(v);
            else
                apriFinestra(v);
            return;
        }
        // These keys go through Esegui, so the checks of the built-in commands apply to them as
        // well; "Ricevute" stands for the entry with index 0.
        if (key == u"Ricevute") return Esegui(tag, 0);
        if (key == u"FattPA" || key == u"Fatture") return Esegui(tag);
        // The other buttons show their window and leave its mode as it is.
        const VoceMenu* v = trovaVoce(tag, -1);
        if (!v) return;
        // Here a registered command still comes first, but interni_ is not consulted, and the
        // entry's own properties are not passed on.
        if (const ComandoMenu* c = RegistroFinestre::comandoDi(*v))
            (*c)(*v);
        else
            apriFinestra(*v, false);
    } catch (const std::exception& e) {
        Errori::Confine(e, key);
    }
}

QWidget* frmMain::apriFinestra(const VoceMenu& v, bool conProprieta, const QVariantMap& altreProprieta) {
    // The extra properties are inserted last, so they win over an entry's property of the same
    // name. With conProprieta false only the extras remain.
    QVariantMap p = conProprieta ? v.Proprieta : QVariantMap();
    for (auto it = altreProprieta.constBegin(); it != altreProprieta.constEnd(); ++it)
        p.insert(it.key(), it.value());
    return apriFinestra(v, v.Finestra, p);
}

// Finds or creates the window for an entry and shows it. The class is passed separately because
// some commands open a window other than the one named in their entry; the policy decides whether
// an existing window is used again.
QWidget* frmMain::apriFinestra(const VoceMenu& voce, const QString& classe, const QVariantMap& proprieta) {
    VoceMenu v = voce;
    v.Finestra = classe;
    const FabbricaFinestra* f = RegistroFinestre::finestraDi(v);
    if (!f || !f->crea) {
        nonDisponibile(v);
        return nullptr;
    }
    auto imposta = [&](QWidget* w) {
        // A factory may bring its own way to apply properties; otherwise they are set generically
        // by name.
        if (f->imposta)
            f->imposta(w, proprieta);
        else
            RegistroFinestre::impostaProprieta(w, proprieta);
    };
    QPointer<QWidget>* posto = nullptr;
    // Singola keeps one window per class, whichever entry asks for it. Tenuta keeps one per menu
    // entry, so two entries with the same class have separate windows. Etichetta looks for a
    // window with the same tag, and any other policy creates a new one.
    switch (v.Politica) {
        case Istanza::Singola:
            posto = &singole_[classe];
            break;
        case Istanza::Tenuta:
            posto = &tenute_[v.nomeOggetto()];
            break;
        case Istanza::Etichetta:
            if (QWidget* w = finestraConTag(v.Tag)) {
                // A window found by its tag is only brought forward; the new properties are not
                // applied to it.
                portaAvanti(w);
                return w;
            }
            break;
        default:
            break;
    }
    // The stored QPointer is null once the window has been destroyed, so a closed window is
    // created again. One that still exists gets the new properties first and is then brought
    // forward, or shown again if it was hidden.
    if (posto && *posto) {
        QWidget* w = *posto;
        imposta(w);
        if (w->isVisible()) {
            portaAvanti(w);
            return w;
        }
        mostra(w, v);
        return w;
    }
    QWidget* w = f->crea(proprieta);
    if (!w) return nullptr;
    // Closing destroys the widget, and this is what empties the QPointers in singole_, tenute_ and
    // aperte_.
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (v.Politica == Istanza::Etichetta) w->setProperty("Tag", v.Tag);
    // Stored before mostra, because for a modal window that call returns only after the window has
    // closed.
    if (posto) *posto = w;
    imposta(w);
    mostra(w, v);
    // For a modal entry the window may already be destroyed at this point, so callers may use the
    // pointer only after opening a window that is not modal.
    return w;
}

void frmMain::mostra(QWidget* w, const VoceMenu& v) {
    // A window already listed keeps its place, so the order of aperte_ is that of first opening;
    // finestraConTag and scaricaFinestre read it from the end.
    if (!aperte_.contains(w)) aperte_ << w;
    if (v.Modale) {
        // Giving the parent and the Dialog flag together makes the widget a top-level window; a
        // free one gets no parent, so it is not tied to the main window.
        w->setParent(v.Libera ? nullptr : this, Qt::Dialog);
        if (auto* d = qobject_cast<QDialog*>(w)) {
            d->exec();
            return;
        }
        w->setWindowModality(Qt::ApplicationModal);
        // A plain widget has no exec, so a local event loop holds the caller until the window is
        // hidden or destroyed. The QPointer is needed because closing may delete the widget while
        // the loop is still testing it.
        QPointer<QWidget> guardia(w);
        QEventLoop ciclo;
        connect(w, &QObject::destroyed, &ciclo, &QEventLoop::quit);
        w->show();
        while (guardia && guardia->isVisible()) ciclo.processEvents(QEventLoop::WaitForMoreEvents);
        return;
    }
    if (v.Libera) {
        // A free window leaves its parent first, since a child widget would be drawn inside it.
        if (w->parent()) w->setParent(nullptr);
        w->setWindowFlag(Qt::Window, true);
        w->show();
        return;
    }
    bool nuova = false;
    if (!qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        // A window that set its own size keeps it inside the frame.
        const bool dimensionata = w->testAttribute(Qt::WA_Resized);
        // Read before addSubWindow, which puts the widget in a frame and may change its size.
        const QSize dimensione = w->size();
        QMdiSubWindow* sub = mdi_->addSubWindow(w);
        if (dimensionata) {
            // The frame is the difference between the outer and inner size. With 410x330 outside
            // and 400x300 inside it is 10x30, so a widget of 640x480 gets a subwindow of 650x510.
            const QSize cornice = sub->size() - sub->contentsRect().size();
            sub->resize(dimensione + cornice);
        }
        nuova = true;
    }
    w->show();
    // Only a window just added is fitted to the area; one opened earlier stays where the user left
    // it. This follows show(), when the area has given the window its position.
    if (nuova) nellArea(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    portaAvanti(w);
}

void frmMain::nellArea(QMdiSubWindow* sub) {
    if (!sub) return;
    // The area places a new window after the last one (cascading) and keeps the
    // size the window asked for: on a small screen it would run past the edges.
    const QRect area = mdi_->viewport()->rect();
    // In an area of 1000x600 a window of 400x300 at 700,350 moves to 600,300. One of 1100x700 is
    // first cut to 1000x600 and then placed at 0,0; the size has to come first because the limits
    // of the position depend on it.
    sub->resize(sub->size().boundedTo(area.size()));
    QPoint posto = sub->pos();
    posto.setX(std::clamp(posto.x(), 0, std::max(0, area.width() - sub->width())));
    posto.setY(std::clamp(posto.y(), 0, std::max(0, area.height() - sub->height())));
    sub->move(posto);
}

void frmMain::portaAvanti(QWidget* w) {
    // A window in the area is activated through its frame; a free one is raised as a window of the
    // desktop. Either is restored first if it was minimised.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        if (sub->isMinimized()) sub->showNormal();
        mdi_->setActiveSubWindow(sub);
        return;
    }
    if (w->isMinimized()) w->showNormal();
    w->raise();
    w->activateWindow();
}

bool frmMain::AttivaFinestra(const QString& tag) {
    QWidget* w = finestraConTag(tag);
    if (!w) return false;
    portaAvanti(w);
    return true;
}

QWidget* frmMain::finestraConTag(const QString& tag) const {
    // The most recently opened first.
    for (qsizetype i = aperte_.size() - 1; i >= 0; --i) {
        QWidget* w = aperte_[i];
        // Entries of destroyed windows are null and skipped. A window without a Tag property reads
        // as an empty text, so an empty tag would match it.
        if (w && w->property("Tag").toString() == tag) return w;
    }
    return nullptr;
}

QList<QWidget*> frmMain::FinestreAperte() const {
    QList<QWidget*> l;
    // Shown and not closed since (also while the main window itself is not on screen).
    for (const QPointer<QWidget>& w : aperte_) {
        // isHidden reports only an explicit hide, whereas isVisible would also be false while the
        // main window is not shown. For a window in the area the frame is tested too, because
        // closing can hide the frame alone.
        if (!w || w->isHidden()) continue;
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        if (sub && sub->isHidden()) continue;
        l << w;
    }
    return l;
}

// Lists the entries for which Esegui would find nothing to run. The tests follow the same order of
// choice, so a change to Esegui has to be repeated here. Separators and submenus are left out
// because they run nothing themselves.
QStringList frmMain::VociNonDisponibili() const {
    QStringList l;
    for (const VoceMenu& v : Globale::VociMenu()) {
        if (v.separatore() || Globale::HaSottovoci(v.Nome)) continue;
        if (RegistroFinestre::comandoDi(v) || interni_.contains(v.Nome)) continue;
        if (!v.Speciale && RegistroFinestre::finestraDi(v)) continue;
        l << v.nomeOggetto();
    }
    return l;
}

// Closes the windows opened from the menus, the most recent first.
void frmMain::scaricaFinestre() {
    for (qsizetype i = aperte_.size() - 1; i >= 0; --i) {
        // A copy of the QPointer, since closing one window can destroy others that come earlier in
        // the list; those are then skipped.
        QPointer<QWidget> w = aperte_[i];
        if (!w) continue;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->close();
        else
            w->close();
    }
    mdi_->closeAllSubWindows();
    // Drops the entries of destroyed windows. A window that refused to close, or that is not
    // deleted yet, stays in the list.
    aperte_.removeAll(QPointer<QWidget>());
}

// Returns true at once when nothing is open. An answer other than Yes gives false, and the callers
// then leave entity and year as they are.
bool frmMain::chiudiFinestreAperte() {
    while (!FinestreAperte().isEmpty()) {
        if (Seams::prompt().message(
                QStringLiteral("Vuoi chiudere tutte le finestre attive prima di cambiare Azienda o Anno?"),
                Buttons::YesNo, Icon::Question) != Answer::Yes)
            return false;
        const qsizetype prima = FinestreAperte().size();
        scaricaFinestre();
        // Handles the events left by the closed windows before they are counted again.
        QApplication::processEvents();
        // A window that refuses to close is asked about again, not forever.
        if (FinestreAperte().size() >= prima && !FinestreAperte().isEmpty()) continue;
    }
    return true;
}

// Entity and year are changed only with no window open, so none is left showing data of the
// previous choice.
void frmMain::cambiaEnte() {
    if (!chiudiFinestreAperte()) return;
    sceltaEnteEsercizio(false);
}

void frmMain::cambiaEsercizio() {
    if (!chiudiFinestreAperte()) return;
    sceltaEnteEsercizio(true);
}

void frmMain::sceltaEnteEsercizio(bool daEsercizio) {
    // Without the entity service there is no choice to offer, so the notice uses the caption of
    // the entry that was clicked. Both entries must exist in the table, because the result of the
    // search is used directly.
    if (!Servizi::di<ServiziEnte>()) {
        nonDisponibile(
            *trovaVoce(daEsercizio ? QStringLiteral("mnuEsercizi") : QStringLiteral("mnuAziende"), -1));
        return;
    }
    switch (Globale::SceltaEnteEsercizio(daEsercizio)) {
        case EsitoScelta::Scelto:
            // The menus are adapted to the new year before the panels are refreshed from the run
            // state.
            Globale::ImpostaMenuAnno();
            AggiornaPannelliRun();
            return;
        case EsitoScelta::Indietro:  // the run stays on its entity and year
            return;
        case EsitoScelta::Annullato:  // no entity or no year: the run cannot go on
            ChiudiPerComando();
            return;
    }
}

void frmMain::registraComandiInterni() {
    // Built-in commands are stored by name alone, so entries that share a name and differ in index
    // share the handler, which can read the index from the entry it receives.
    auto interno = [this](const char* nome, std::function<void(const VoceMenu&)> f) {
        interni_.insert(QString::fromLatin1(nome), std::move(f));
    };
    // Opens a window with a policy and display mode fixed by the command in place of those in the
    // entry. The entry is copied because the table is shared. The handlers below capture this
    // helper by value, since they outlive this method.
    auto finestra = [this](const VoceMenu& v, const QString& classe, const QVariantMap& p, Istanza pol,
                           bool modale, bool libera) {
        VoceMenu w = v;
        w.Politica = pol;
        w.Modale = modale;
        w.Libera = libera;
        return apriFinestra(w, classe, p);
    };
    interno("mnuAziende", [this](const VoceMenu&) { cambiaEnte(); });
    interno("mnuEsercizi", [this](const VoceMenu&) { cambiaEsercizio(); });
    interno("mnuEsci", [this](const VoceMenu&) { ChiudiPerComando(); });
    interno("mnuToolbarPG", [this](const VoceMenu&) { dimensionePulsanti(true); });
    interno("mnuToolbarPP", [this](const VoceMenu&) { dimensionePulsanti(false); });
    interno("mnuProvvisoria", [this](const VoceMenu&) {
        // The check mark follows the mode, not the click.
        voce(QStringLiteral("mnuProvvisoria"))->setChecked(Provvisoria::Attiva());
        // The observer installed by the constructor updates the mark when the mode really changes,
        // so a refused change leaves it right.
        Globale::ModalitaProvvisoria();
    });
    interno("mnuFinSovrapponi", [this](const VoceMenu&) { mdi_->cascadeSubWindows(); });
    interno("mnuFinAffOrizz", [this](const VoceMenu&) {
        // One above the other, each as wide as the area.
        const QList<QMdiSubWindow*> l = mdi_->subWindowList();
        if (l.isEmpty()) return;
        // Whole-number division: three windows in an area 700 high get 233 each, and the last
        // pixel row stays free.
        const int h = mdi_->viewport()->height() / l.size();
        for (int i = 0; i < l.size(); ++i) l[i]->setGeometry(0, i * h, mdi_->viewport()->width(), h);
    });
    interno("mnuFinAffVert", [this](const VoceMenu&) {
        const QList<QMdiSubWindow*> l = mdi_->subWindowList();
        if (l.isEmpty()) return;
        const int w = mdi_->viewport()->width() / l.size();
        for (int i = 0; i < l.size(); ++i) l[i]->setGeometry(i * w, 0, w, mdi_->viewport()->height());
    });
    interno("mnuPercorso", [this](const VoceMenu&) {
        // Changing the database under an open window would leave it working on the old connection,
        // so the command stops here with a warning.
        if (!FinestreAperte().isEmpty()) {
            Seams::prompt().warning(QStringLiteral(
                "Chiudere tutte le applicazioni attive prima di cambiare il percorso del database"));
            return;
        }
        // If no new connection is made, everything stays as it is. Once it is made, a failed
        // InitAppl closes the program, because the run has no usable start state; on success the
        // menus, the year and the panels are set again.
        if (!Globale::SetDbConn(true)) return;
        if (!Globale::InitAppl()) {
            ChiudiPerComando();
            return;
        }
        Globale::ImpostaMenu();
        Globale::ImpostaMenuAnno();
        AggiornaPannelliRun();
    });
    interno("mnuControllaAggiornamenti", [this](const VoceMenu& v) {
        if (!FinestreAperte().isEmpty()) {
            Seams::prompt().warning(QStringLiteral("Chiudere tutte le finestre attive!"));
            return;
        }
        ServiziShell* shell = Servizi::di<ServiziShell>();
        if (!shell) return nonDisponibile(v);
        if (shell->ControllaAggiornamenti(true)) {
            // An update was started: the program ends at once.
            chiusa_ = true;
            // With chiusa_ already set, a close event that arrives during the exit is accepted
            // without a question and does not call ChiudiApplicazione a second time.
            Globale::ChiudiApplicazione();
            QApplication::exit(0);
        }
    });
    interno("mnuInfo", [finestra](const VoceMenu& v) {
        const RunState& r = Globale::Run();
        // The server goes on a second line of the same text. frmAbout receives it as its DbPath
        // property, which apriFinestra sets before the window is shown.
        QString percorso = r.CartellaDatabase;
        if (r.FlSQLServer) percorso += QStringLiteral("\nSQLServer: ") + r.SQLServerName;
        finestra(v, QStringLiteral("frmAbout"), {{QStringLiteral("DbPath"), percorso}}, Istanza::Singola,
                 true, false);
    });
    interno("mnuUtentiGruppi", [finestra](const VoceMenu& v) {
        // Checked at the moment of the click, so the command is refused even if the menu item is
        // visible.
        if (!Globale::Run().UtenteCorrente.FlAdmin) {
            Seams::prompt().warning(QStringLiteral("Attenzione, procedura non autorizzata!"));
            return;
        }
        finestra(v, v.Finestra, {}, Istanza::Singola, true, false);
    });
    interno("mnuFatture", [finestra](const VoceMenu& v) {
        const Interruttori i = RegoleMenu::LeggiInterruttori();
        if (i.GestIVA == u"N") {
            Seams::prompt().error(QStringLiteral("Attenzione, IVA non gestita!"));
            return;
        }
        // The invoice window is kept per menu entry and not modal, so the pointer returned is
        // still valid for maximising it.
        if (QWidget* w = finestra(v, QStringLiteral("frmFatture"), {}, Istanza::Tenuta, false, false))
            if (i.FlGestFendri) w->showMaximized();
    });
    interno("mnuCliFor", [finestra](const VoceMenu& v) {
        const Interruttori i = RegoleMenu::LeggiInterruttori();
        QWidget* w = finestra(v, v.Finestra, {}, Istanza::Nuova, false, false);
        if (!w) return;
        if (i.FlGestFendri) w->showMaximized();
        // Set after the window has been shown, so its constructor and show event cannot rely on
        // this property.
        w->setProperty("FlCliFor", true);
    });
    interno("mnuContrattiCIG", [finestra](const VoceMenu& v) {
        const Interruttori i = RegoleMenu::LeggiInterruttori();
        finestra(v, v.Finestra,
                 {{QStringLiteral("Procedura"), QStringLiteral("mnuContrattiCIG")},
                  {QStringLiteral("Anno"), Globale::Run().AnnoCorrente},
                  {QStringLiteral("DenominazioneEnte"), i.RagSoc},
                  {QStringLiteral("CodiceFiscaleEnte"), i.CodFisc}},
                 Istanza::Singola, false, false);
    });
    interno("mnuRicImp", [this](const VoceMenu& v) {
        // For any other code the entry does nothing, without a message.
        if (RegoleMenu::LeggiInterruttori().CodCliente == u"VADRE") apriFinestra(v);
    });
    interno("mnuFattImp", [finestra](const VoceMenu& v) {
        const Interruttori i = RegoleMenu::LeggiInterruttori();
        // The code prefix is tested first: a code "ZAPU1" with ImportaFatture "X" gives mode 0,
        // not 2. If nothing matches, -1 remains and no window opens.
        int modo = -1;
        if (i.CodCliente.startsWith(QStringLiteral("ZAPU")))
            modo = 0;
        else if (i.ImportaFatture == u"G")
            modo = 1;
        else if (i.ImportaFatture == u"X")
            modo = 2;
        if (modo < 0) return;
        finestra(v, QStringLiteral("frmImporta"), {{QStringLiteral("Importazione"), modo}}, Istanza::Singola,
                 true, false);
    });
    interno("mnuImportaMav", [this](const VoceMenu& v) {
        const Interruttori i = RegoleMenu::LeggiInterruttori();
        // The code KUVAS gives 13 even when Vendamo is filled in; otherwise a filled Vendamo gives
        // 14 and an empty one 9.
        const int modo = i.CodCliente == u"KUVAS" ? 13 : (!i.Vendamo.isEmpty() ? 14 : 9);
        apriFinestra(v, true, {{QStringLiteral("Elaborazione"), modo}});
    });
    interno("mnuElencoIvaCF", [finestra](const VoceMenu& v) {
        const int anno = Globale::Run().AnnoCorrente;
        // The current year selects the window: 2011 opens the first, 2012 to 2017 the second, and
        // from 2018 on nothing opens.
        if (anno <= 2011)
            finestra(v, QStringLiteral("frmElencoIvaDL78"), {}, Istanza::Singola, false, false);
        else if (anno <= 2017)
            finestra(v, QStringLiteral("frmElencoIva2013"), {}, Istanza::Singola, false, false);
    });
    // One guard shared by the three cost centre reports below: without GestCdC they show an error
    // and open nothing. The switch is read at each click, so a change of entity takes effect
    // without registering the commands again.
    auto centriDiCosto = [this](const VoceMenu& v) {
        if (!RegoleMenu::LeggiInterruttori().GestCdC) {
            Seams::prompt().error(
                QStringLiteral("Attenzione: la gestione dei Centri di Costo non è attivata!"));
            return;
        }
        apriFinestra(v);
    };
    // The same guard for the two budget reports, which depend on GestCdR instead.
    auto centriDiResponsabilita = [this](const VoceMenu& v) {
        if (!RegoleMenu::LeggiInterruttori().GestCdR) {
            Seams::prompt().error(
                QStringLiteral("Attenzione: la gestione dei Centri di Responsabilità non è attivata!"));
            return;
        }
        apriFinestra(v);
    };
    interno("mnuStPartiCdC", centriDiCosto);
    interno("mnuStBilancioCdC", centriDiCosto);
    interno("mnuStBudgetEcCdC", centriDiCosto);
    interno("mnuStBudgetFin", centriDiResponsabilita);
    interno("mnuStBudgetEC", centriDiResponsabilita);
    interno("mnuExpFatRicFPC", [finestra](const VoceMenu& v) {
        if (RegoleMenu::LeggiInterruttori().CodOrdineFPC.isEmpty()) {
            Seams::prompt().error(QStringLiteral("Funzionalità non abilitata!"));
            return;
        }
        finestra(v, QStringLiteral("frmExpFatRicFPC"), {}, Istanza::Singola, false, false);
    });
    // Names operation 0 of its parent, which runs when the submenu opens.
    interno("mnuAggChiamate", [](const VoceMenu&) {});
    // The member import of the body coded KUVAS; the other bodies import members
    // in the fee window.
    interno("mnuImportaAnaAlbo", [this, finestra](const VoceMenu& v) {
        if (RegoleMenu::LeggiInterruttori().CodCliente != u"KUVAS") {
            // The fee window is opened under another title by way of the standard windowTitle
            // property of QWidget.
            finestra(v, QStringLiteral("frmQuote"),
                     {{QStringLiteral("windowTitle"), QStringLiteral("Importa Anagrafiche da Albo")}},
                     Istanza::Singola, false, false);
            return;
        }
        ServiziCliFor* clifor = Servizi::di<ServiziCliFor>();
        // The service is looked up before the question, so the user is not asked to confirm
        // something that cannot run.
        if (!clifor) return nonDisponibile(v);
        if (Seams::prompt().message(QStringLiteral("Confermi l'aggiornamento delle anagrafiche dall'Albo?"),
                                    Buttons::YesNo, Icon::Question) != Answer::Yes)
            return;
        {
            // The hourglass while the import runs, back to normal however it ends.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The guard also works when the import throws; Esegui then reports the error with the
            // normal cursor. The inner block ends before the final message, so that message does
            // not appear under the hourglass.
            const auto cursore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            (void)clifor->AggiornaIscrittiKUVAS();
        }
        Seams::prompt().info(QStringLiteral("Aggiornamento terminato!"));
    });
}

// --- closing ----------------------------------------------------------------------------

bool frmMain::QueryUnload(bool fromCloseCommand) {
    const RunState& r = Globale::Run();
    // The question is asked only when the user closes the window and a year is open. It is skipped
    // with FlSoloPagoPA, and when the program closes itself.
    if (!r.FlSoloPagoPA && fromCloseCommand && r.AnnoCorrente > 0) {
        if (Seams::prompt().message(QStringLiteral("Confermi la chiusura dell'applicazione?"), Buttons::YesNo,
                                    Icon::Question) != Answer::Yes)
            return false;
    }
    return true;
}

void frmMain::ChiudiPerComando() {
    // close() runs closeEvent before returning, so the flag covers exactly this one closing and
    // suppresses the question.
    chiusuraDaComando_ = true;
    close();
    chiusuraDaComando_ = false;
}

void frmMain::closeEvent(QCloseEvent* e) {
    // The shutdown has already been done, here or by the update command, so a further close event
    // is simply accepted.
    if (chiusa_) {
        e->accept();
        return;
    }
    // An event is spontaneous when it comes from the window system, as with the close box; a
    // close() called by the program is not.
    if (!QueryUnload(e->spontaneous() && !chiusuraDaComando_)) {
        e->ignore();
        return;
    }
    // The windows are closed before ChiudiApplicazione, so their own close handling still finds
    // the run in working order.
    scaricaFinestre();
    chiusa_ = true;
    Globale::ChiudiApplicazione();
    e->accept();
}
