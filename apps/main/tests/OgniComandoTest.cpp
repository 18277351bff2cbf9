// Every command of the full program pressed as a user presses it, on both
// database kinds, over an entity whose switches show every menu item: each item
// of the main window's menus and each button of its toolbar is clicked; in every
// window one of them opens, each item of its menus, each button (toolbar buttons
// and the items of their drop-down menus included), each item of a list's
// context menu, with each list's first row chosen. Every question is answered
// No (or Cancel), every input box and file choice cancelled, every modal window
// closed. A command fails the test when it shows a message of a function not
// available (unless README.md's "What Sorvane does not do" lists it), a message
// of a failed SQL statement, when it ends the program, or when it does not return
// within its time. The commands pressed are written to the output per window,
// with those not pressed and why; SORVANE_PROVA_MESSAGGI set writes every
// message shown too.
//
// The items are split in groups (a menu of the bar, in parts of a few items; the
// toolbar), one test each, so that CTest runs them side by side.

#include "apps/main/tests/ProgrammaDiProva.h"
#include "apps/main/tests/Utente.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/testing/TestDb.h"
#include "common/values/Amount.h"
#include "common/widgets/Grid.h"
#include "lookups/tests/RicercheProva.h"
#include "pagopa/claPagoPaCfg.h"
#include "shell/MenuPrincipale.h"
#include "shell/RegoleMenu.h"
#include "shell/frmMain.h"
#include "updater/CreazioneDatabase.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

using namespace Qt::StringLiterals;
using giornata::Utente;

namespace {

// How long one command may run before the test ends the program as hung.
constexpr int kSecondiPerComando = 90;
// Items of a menu of the bar per group.
constexpr int kVociPerGruppo = 12;

QString senzaAcceleratori(QString t) {
    t.remove(u'&');
    return t.trimmed();
}

// --- what the program says ------------------------------------------------------

// The commands README.md says still refuse on purpose: the captions quoted at the
// start of each line of its section "What Sorvane does not do".
QStringList RifiutiDichiarati() {
    QFile f(QStringLiteral(SORVANE_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList voci;
    bool sezione = false;
    for (const QString& riga : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (riga.startsWith(u"## "_s)) sezione = riga.trimmed() == u"## What Sorvane does not do"_s;
        if (!sezione || !riga.startsWith(u"- \""_s)) continue;
        const qsizetype fine = riga.indexOf(u'"', 3);
        if (fine > 3) voci << riga.mid(3, fine - 3);
    }
    return voci;
}

// The texts of a failed statement, as the data layer words them.
bool ErroreSql(const QString& t) {
    static const char* const segni[] = {"Istruzione SQL",
                                        "Errore del database",
                                        "Campo inesistente",
                                        "Transazione già chiusa",
                                        "Transazione interna ancora aperta",
                                        "Scrittura di righe",
                                        "no such table",
                                        "no such column",
                                        "syntax error"};
    for (const char* s : segni)
        if (t.contains(QString::fromUtf8(s))) return true;
    return false;
}

// Every message recorded, every question answered No or Cancel, every input
// box cancelled.
class PromptNo : public Prompt {
  public:
    QStringList testi;

  protected:
    Answer ask(const QString& text, Buttons buttons, Icon, const QString&, std::optional<Answer>) override {
        testi << text;
        if (qEnvironmentVariableIsSet("SORVANE_PROVA_MESSAGGI"))
            std::cout << "[ MESSAGGIO] " << text.toStdString() << std::endl;
        switch (buttons) {
            case Buttons::YesNo:
            case Buttons::YesNoCancel:
                return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
            case Buttons::OkCancel:
            case Buttons::RetryCancel:
                return Answer::Cancel;
            case Buttons::AbortRetryIgnore:
                return Answer::Abort;
            case Buttons::Ok:
                break;
        }
        return Answer::Ok;
    }
    std::optional<QString> askText(const QString& text, const QString&, const QString&, bool) override {
        testi << text;
        return std::nullopt;
    }
};

class FileAnnullati : public FileChooser {
  public:
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QStringList> openFiles(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
};

// Nothing is handed to the desktop's programs.
class DesktopFermo : public DesktopOpener {
  public:
    bool open(const QString&) override { return true; }
};

// --- the watchdog ------------------------------------------------------------------

// Ends the process when a command does not return in time, naming it: the
// program runs on one thread, so the alarm signal stops it from outside.
class Sentinella {
  public:
    Sentinella() { std::signal(SIGALRM, &Sentinella::scaduto); }
    ~Sentinella() {
        alarm(0);
        std::signal(SIGALRM, SIG_DFL);
    }
    // Commands nest (those of a modal window while its item runs): each has its time.
    void inizia(const std::string& comando) {
        pila_.push_back(comando);
        arma();
    }
    void finisce() {
        if (!pila_.empty()) pila_.pop_back();
        arma();
    }

  private:
    void arma() {
        if (pila_.empty()) {
            alarm(0);
            return;
        }
        std::snprintf(comando_, sizeof comando_, "%s", pila_.back().c_str());
        alarm(kSecondiPerComando);
    }
    static void scaduto(int) {
        char testo[sizeof comando_ + 96];
        const int n =
            std::snprintf(testo, sizeof testo, "\n[ BLOCCATO ] il comando non è terminato in %d s: %s\n",
                          kSecondiPerComando, comando_);
        if (n > 0) (void)!write(2, testo, std::min<size_t>(size_t(n), sizeof testo - 1));
        std::_Exit(3);
    }
    static inline char comando_[512] = {};
    std::vector<std::string> pila_;
};

// --- the commands of a window ------------------------------------------------------

struct Comando {
    enum Tipo { Menu, Pulsante, Tendina, Contesto } tipo = Pulsante;
    QStringList percorso;  // Menu: captions; Pulsante: key; Tendina, Contesto: key, caption
    int occorrenza = 0;    // among the controls of the same key
    // The tab of the window's tab widget that shows it (its name and index;
    // empty when any does): the window's toolbar may change with its tab.
    QString schede;
    int scheda = -1;
    QString descrizione() const {
        static const char* const tipi[] = {"menu", "pulsante", "menu del pulsante", "menu della lista"};
        return QString::fromLatin1(tipi[tipo]) + u" "_s + percorso.join(u" > "_s);
    }
};

// The controls a click on which is a command: push and tool buttons, not the
// inner buttons of tab bars, boxes, lists or window frames.
bool Comandabile(QAbstractButton* b, QWidget* finestra) {
    if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)) return false;
    if (b->objectName().startsWith(u"qt_"_s)) return false;
    for (QWidget* p = b->parentWidget(); p && p != finestra; p = p->parentWidget())
        if (qobject_cast<QTabBar*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) ||
            qobject_cast<QScrollBar*>(p) || qobject_cast<QMenuBar*>(p) || qobject_cast<QAbstractItemView*>(p))
            return false;
    return true;
}

// The key of a button: its nearest named container and its own name (or its
// action's, caption or tip).
QString Chiave(QAbstractButton* b, QWidget* finestra) {
    QString nome = b->objectName();
    if (auto* t = qobject_cast<QToolButton*>(b); t && nome.isEmpty() && t->defaultAction()) {
        QAction* a = t->defaultAction();
        nome = !a->objectName().isEmpty() ? a->objectName()
               : !a->text().isEmpty()     ? senzaAcceleratori(a->text())
                                          : a->toolTip();
    }
    if (nome.isEmpty()) nome = !b->text().isEmpty() ? senzaAcceleratori(b->text()) : b->toolTip();
    QString contenitore;
    for (QWidget* p = b->parentWidget(); p && p != finestra && contenitore.isEmpty(); p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(u"qt_"_s))
            contenitore = p->objectName();
    return contenitore.isEmpty() ? nome : contenitore + u'/' + nome;
}

QList<QAbstractButton*> Pulsanti(QWidget* finestra) {
    QList<QAbstractButton*> out;
    for (QAbstractButton* b : finestra->findChildren<QAbstractButton*>())
        if (Comandabile(b, finestra)) out << b;
    return out;
}

QMenu* MenuDi(QAbstractButton* b) {
    auto* t = qobject_cast<QToolButton*>(b);
    if (!t) return nullptr;
    if (t->menu()) return t->menu();
    return t->defaultAction() ? t->defaultAction()->menu() : nullptr;
}

void VociFoglia(QMenu* m, QStringList percorso, const std::function<void(const QStringList&, QAction*)>& f,
                int profondita = 0) {
    if (!m || profondita > 4) return;
    for (QAction* a : m->actions()) {
        if (a->isSeparator() || !a->isVisible() || a->text().isEmpty()) continue;
        QStringList p = percorso;
        p << senzaAcceleratori(a->text());
        if (a->menu())
            VociFoglia(a->menu(), p, f, profondita + 1);
        else
            f(p, a);
    }
}

QMenuBar* BarraMenu(QWidget* finestra) {
    for (QMenuBar* b : finestra->findChildren<QMenuBar*>())
        if (b->isVisibleTo(finestra)) return b;
    return nullptr;
}

// The lists whose rows have a context menu of their own.
QList<QAbstractItemView*> ListeConMenu(QWidget* finestra) {
    QList<QAbstractItemView*> out;
    for (QAbstractItemView* v : finestra->findChildren<QAbstractItemView*>())
        if (v->contextMenuPolicy() == Qt::CustomContextMenu && !v->objectName().startsWith(u"qt_"_s) &&
            !qobject_cast<QComboBox*>(v->parentWidget()))
            out << v;
    return out;
}

QString NomeLista(QAbstractItemView* v) {
    for (QWidget* p = v; p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(u"qt_"_s)) return p->objectName();
    return u"lista"_s;
}

// Brings a control into sight as a user does: each tab page it lies on chosen
// with a click on its tab. False when a tab on the way is disabled.
bool MettiInVista(QWidget* w, QWidget* finestra) {
    QList<std::pair<QTabWidget*, QWidget*>> schede;
    QList<QWidget*> catena;  // the control and its ancestors below the one looked at
    for (QWidget* p = w; p && p != finestra->parentWidget(); p = p->parentWidget()) {
        if (auto* t = qobject_cast<QTabWidget*>(p)) {
            // The page of the tab widget that holds the control (its stack sits between them).
            for (QWidget* pagina : catena)
                if (t->indexOf(pagina) >= 0) {
                    schede.prepend({t, pagina});
                    break;
                }
        }
        catena << p;
    }
    for (auto [t, pagina] : schede) {
        const int i = t->indexOf(pagina);
        if (t->currentIndex() == i) continue;
        if (!t->isTabEnabled(i) || !t->isTabVisible(i) || !t->isVisible()) return false;
        try {
            Utente::conModali([&] { Utente::clicca(t->tabBar(), t->tabBar()->tabRect(i).center()); }, {});
        } catch (const std::exception&) {
        }
        if (t->currentIndex() != i) return false;
    }
    return w->isVisible();
}

// A control the window shows, perhaps on a tab page not in sight: nothing on
// the way to the window is hidden but such pages.
bool Raggiungibile(QWidget* w, QWidget* finestra) {
    for (QWidget* p = w; p && p != finestra; p = p->parentWidget()) {
        if (!p->isHidden()) continue;
        QWidget* pila = p->parentWidget();
        if (!pila || !qobject_cast<QTabWidget*>(pila->parentWidget())) return false;
    }
    return true;
}

// A tab chosen with a click on it; false when it cannot be.
bool Scheda(QTabWidget* t, int i) {
    if (i < 0 || !t->isVisible() || !t->isTabVisible(i) || !t->isTabEnabled(i)) return false;
    if (t->currentIndex() == i) return true;
    try {
        Utente::conModali([&] { Utente::clicca(t->tabBar(), t->tabBar()->tabRect(i).center()); }, {});
    } catch (const std::exception&) {
    }
    return t->currentIndex() == i;
}

// Each tab page of the window looked at once, as a user looks through them (some
// pages are built when first shown); the tabs then back where they were.
void VisitaSchede(QWidget* finestra) {
    for (int giro = 0; giro < 2; ++giro)
        for (QTabWidget* t : finestra->findChildren<QTabWidget*>()) {
            if (!t->isVisible()) continue;
            const int prima = t->currentIndex();
            for (int i = 0; i < t->count(); ++i) {
                if (i == t->currentIndex() || !t->isTabVisible(i) || !t->isTabEnabled(i)) continue;
                try {
                    Utente::conModali([&] { Utente::clicca(t->tabBar(), t->tabBar()->tabRect(i).center()); },
                                      {});
                } catch (const std::exception&) {
                }
            }
            if (prima >= 0 && t->currentIndex() != prima && t->isTabVisible(prima) &&
                t->isTabEnabled(prima)) {
                try {
                    Utente::conModali(
                        [&] { Utente::clicca(t->tabBar(), t->tabBar()->tabRect(prima).center()); }, {});
                } catch (const std::exception&) {
                }
            }
        }
}

// The commands a window offers now, pages not in sight included.
std::vector<Comando> Elenca(QWidget* finestra) {
    std::vector<Comando> out;
    if (QMenuBar* barra = BarraMenu(finestra)) {
        for (QAction* a : barra->actions()) {
            if (!a->isVisible() || !a->menu()) continue;
            VociFoglia(a->menu(), {senzaAcceleratori(a->text())}, [&](const QStringList& p, QAction*) {
                out.push_back({Comando::Menu, p, 0, {}, -1});
            });
        }
    }
    QHash<QString, int> visti;
    for (QAbstractButton* b : Pulsanti(finestra)) {
        if (!Raggiungibile(b, finestra)) continue;
        const QString k = Chiave(b, finestra);
        const int n = visti[k]++;
        out.push_back({Comando::Pulsante, {k}, n, {}, -1});
        if (QMenu* m = MenuDi(b))
            VociFoglia(m, {k}, [&](const QStringList& p, QAction*) {
                out.push_back({Comando::Tendina, p, n, {}, -1});
            });
    }
    return out;
}

QAbstractButton* TrovaPulsante(QWidget* finestra, const QString& chiave, int occorrenza) {
    int n = 0;
    for (QAbstractButton* b : Pulsanti(finestra))
        if (Chiave(b, finestra) == chiave && n++ == occorrenza) return b;
    return nullptr;
}

// The first row of every list in sight chosen, where none is.
void PrimeRighe(QWidget* finestra) {
    for (Grid* g : finestra->findChildren<Grid*>()) {
        QAbstractItemView* v = g->view();
        if (!v->isVisible() || !v->isEnabled() || v->currentIndex().isValid()) continue;
        QAbstractItemModel* m = v->model();
        if (!m || m->rowCount() == 0) continue;
        QModelIndex i;
        for (int c = 0; c < m->columnCount() && !i.isValid(); ++c)
            if (!v->visualRect(m->index(0, c)).isEmpty()) i = m->index(0, c);
        if (!i.isValid()) continue;
        v->scrollTo(i);
        try {
            Utente::clicca(v->viewport(), v->visualRect(i).center());
        } catch (const std::exception&) {
        }
    }
}

// --- the program ---------------------------------------------------------------------

struct Gruppo {
    QString nome;        // the test's name
    QStringList voci;    // object names of the main window's items, in order
    bool barra = false;  // the toolbar's buttons
    DbKind kind = DbKind::File;
};

void PrintTo(const Gruppo& g, std::ostream* os) {
    *os << g.nome.toStdString();
}

QString Percorso(const VoceMenu& v, QStringList* didascalie) {
    QStringList p{senzaAcceleratori(v.Didascalia)};
    QString sotto = v.Sotto;
    QString radice = v.Nome;
    for (int guardia = 0; !sotto.isEmpty() && guardia < 10; ++guardia) {
        for (const VoceMenu& x : Globale::VociMenu())
            if (x.Nome == sotto && x.Indice < 0) {
                p.prepend(senzaAcceleratori(x.Didascalia));
                radice = x.Nome;
                sotto = x.Sotto;
                break;
            }
    }
    if (didascalie) *didascalie = p;
    return radice;
}

// Items that end the run or change its entity or year: pressed last in their group.
bool CambiaIlRun(const QString& nome) {
    return nome == u"mnuAziende"_s || nome == u"mnuEsercizi"_s || nome == u"mnuEsci"_s;
}

std::vector<Gruppo> Gruppi() {
    std::vector<Gruppo> out;
    QMap<QString, QStringList> perMenu;
    QStringList ordine;
    for (const VoceMenu& v : Globale::VociMenu()) {
        if (v.separatore() || Globale::HaSottovoci(v.Nome) || v.Sotto.isEmpty()) continue;
        const QString radice = Percorso(v, nullptr);
        if (!ordine.contains(radice)) ordine << radice;
        perMenu[radice] << v.nomeOggetto();
    }
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString tipo = QString::fromLatin1(testing_db::kindName(k));
        for (const QString& radice : ordine) {
            QStringList voci = perMenu.value(radice);
            std::stable_partition(voci.begin(), voci.end(), [](const QString& n) { return !CambiaIlRun(n); });
            for (int i = 0, parte = 1; i < voci.size(); i += kVociPerGruppo, ++parte)
                out.push_back({radice + u'_' + QString::number(parte) + u'_' + tipo,
                               voci.mid(i, kVociPerGruppo), false, k});
        }
        out.push_back({u"Barra_"_s + tipo, {}, true, k});
    }
    return out;
}

class OgniComando : public ::testing::TestWithParam<Gruppo> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam().kind);
        for (const char* v : {"all_proxy", "ALL_PROXY", "http_proxy", "https_proxy", "HTTPS_PROXY"})
            qputenv(v, "http://127.0.0.1:9");  // no command of the test reaches the network
        main_ = &giornata::principale();
        auto prompt = std::make_unique<PromptNo>();
        prompt_ = prompt.get();
        Seams::setPrompt(std::move(prompt));
        Seams::setFiles(std::make_unique<FileAnnullati>());
        Seams::setDesktop(std::make_unique<DesktopFermo>());
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2024, 6, 17), QTime(9, 0))));
        ente_ = std::make_unique<prova::EnteProva>(GetParam().kind, 2024);
        // A little of everything the lists show: charts, centres, a party,
        // commitments, an entry of the journal, payment orders.
        prova::caricaRicerche(*Globale::Run().cnAzienda);
        RunState& r = Globale::Run();
        if (GetParam().kind == DbKind::File) {
            const QString ditte = dir_.filePath(u"Ditte.db"_s);
            CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(ditte, true),
                                     u"Prova.2025!"_s);
            r.DbPath = ditte;
            r.CartellaDatabase = dir_.path() + u'/';
            r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(ditte));
        } else {
            db::ConnectionOptions o = *testing_db::pgServer();
            o.database = u"SorvaneDitteOC%1"_s.arg(QCoreApplication::applicationPid());
            testing_db::dropServerDatabase(o.database);
            CreazioneDatabase().Crea(TipoDatabase::Ditte, o, u"Prova.2025!"_s);
            ditteServer_ = o.database;
            r.FlSQLServer = true;
            r.SQLServerName = o.host + u':' + QString::number(o.port);
            r.SQLUser = o.user;
            r.SQLPassword = o.password;
            r.cnDitte = db::Connection::open(o);
        }
        // With the catalogue, whose installation key keeps the node's password.
        Posizioni(*r.cnAzienda);
        r.CartellaRadice = dir_.path() + u'/';
        r.CartellaReport = QStringLiteral(SORVANE_SOURCE_DIR "/reports/");
        r.UtenteCorrente.Nome = u"admin"_s;
        r.UtenteCorrente.FlAdmin = true;
        r.FlDebug = true;
        r.AziendaCorrenteTesto = u"Ente di prova"_s;
        Accendi();
    }
    void TearDown() override {
        if (main_) {
            ChiudiNuove({});
            main_->hide();
        }
        ente_.reset();
        if (!ditteServer_.isEmpty()) testing_db::dropServerDatabase(ditteServer_);
        Globale::AzzeraRun();
        Seams::setFiles(nullptr);
        Seams::setDesktop(nullptr);
        Seams::setClock(nullptr);
        Seams::setPrompt(nullptr);
    }

    // A flow of pagoPA positions with one position, and a reporting flow with
    // its payment: the PagoPA window's lists have rows.
    static void Posizioni(db::Connection& c) {
        // The body's pagoPA codes; its node a loopback port where nobody listens.
        if (c.scalarInt(u"SELECT COUNT(*) FROM PagoPaCfg"_s) == 0)
            c.exec(u"INSERT INTO PagoPaCfg (PagoPaCodEnte, PagoPaFlCCP, PagoPaFtpPCR) VALUES (' ', 0, 0)"_s);
        claPagoPaCfg k;
        (void)k.Load(true, &c);
        k.PagoPaCodEnte = u"1234567"_s;
        k.PagoPaCodServizio = u"7654321"_s;
        k.PagoPaIdGestionale = u"01"_s;
        k.PagoPaApplicationCode = u"01"_s;
        k.PagoPaAuxDigit = u"3"_s;
        k.PagoPaFtpServer = u"127.0.0.1:9"_s;
        k.PagoPaFtpUser = u"ente"_s;
        k.PagoPaFtpPassword = u"pw"_s;
        k.PagoPaSFtpKey = u"chiave"_s;
        k.PagoPaAccountEmail = u"avvisi@ente.example"_s;
        (void)k.Save(&c);
        const QDateTime giorno(QDate(2024, 2, 1), QTime(0, 0));
        c.exec(
            u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, NomeFile, Descrizione, flWS) VALUES "
            u"(1, 'I', 'E', ?, 'FLUSSO.1', 'Quote', 0)"_s,
            {giorno});
        c.exec(
            u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, Importo, ImportoRiscosso, ImportoPN, IUV, "
            u"CodiceFiscale, flRiscosso, flDaCancellare, flStornato, flPubblicato, flInviato) VALUES "
            u"(1, 1, ?, 0, 0, '010000000000001', 'RSSMRA80A01H501U', 0, 0, 0, 0, 0)"_s,
            {QVariant::fromValue(Amount::fromUnits(10))});
        c.exec(u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, flWS) VALUES (2, 'R', 'E', ?, 0)"_s,
               {giorno});
        c.exec(
            u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, IdPagoPaRiga, ImportoPagato, "
            u"ImportoPN, IUV, IdentificativoFlusso, Stato, flChiuso) VALUES (1, 2, 1, ?, 0, "
            u"'010000000000001', 'FL-2024-000001', 'E', 0)"_s,
            {QVariant::fromValue(Amount::fromUnits(10))});
    }

    // Every switch of the entity on: its parameters, its settings, its year's
    // centres; the main window shows every item and button to the administrator.
    void Accendi() {
        db::Connection& c = *Globale::Run().cnAzienda;
        const std::pair<const char*, const char*> parametri[] = {{"FatturaPA", "1"},
                                                                 {"PagoPA", "1"},
                                                                 {"BudgetCorsi", "1"},
                                                                 {"ImpegniCoGe", "1"},
                                                                 {"DL190_Appalti", "1"},
                                                                 {"GestioneSoci", "1"},
                                                                 {"CertificazioneCredito", "CSP"},
                                                                 {"ImportaFatture", "1"},
                                                                 {"ImportaMavCBI", "1"},
                                                                 {"AlboLumo", "1"},
                                                                 {"Vendamo", "1"},
                                                                 {"CodOrdineFPC", "1"}};
        for (const auto& [p, v] : parametri) {
            c.exec(u"DELETE FROM Abilitazioni WHERE Parametro = ?"_s, {QString::fromLatin1(p)});
            c.exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES (?, ?)"_s,
                   {QString::fromLatin1(p), QString::fromLatin1(v)});
        }
        claEnte& e = Globale::Ente();
        e.RagSoc = u"Ente di prova"_s;
        e.FlGestFendri = true;
        e.GestIVA = u"M"_s;
        e.FpaWsCliente = u"cliente"_s;
        e.FpaWsPwdS = u"segreto"_s;
        Globale::Esercizio().GestCdC = true;
        Globale::Esercizio().GestCdR = true;
        main_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main_));
        main_->ApplicaRegole(RegoleMenu::ContestoCorrente());
        // The items a customer code or a year shows only to some entities: shown too.
        for (QAction* a : main_->findChildren<QAction*>()) {
            if (a->isSeparator()) continue;
            a->setVisible(true);
            a->setEnabled(true);
        }
        main_->activateWindow();
        Utente::lascia();
    }

    // The windows opened since `prima` (the document windows in the work area and
    // the windows of their own), closed without questions.
    void ChiudiNuove(const QSet<QWidget*>& prima) {
        for (QWidget* w : Aperte())
            if (!prima.contains(w)) {
                w->hide();
                w->deleteLater();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Utente::lascia();
        if (!QApplication::activeModalWidget()) main_->activateWindow();
    }
    QSet<QWidget*> Aperte() const {
        QSet<QWidget*> s;
        if (QMdiArea* a = main_->area())
            for (QMdiSubWindow* sub : a->subWindowList()) s.insert(sub);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main_ && w->isVisible() && !qobject_cast<QMenu*>(w)) s.insert(w);
        return s;
    }
    static QWidget* Contenuto(QWidget* w) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub->widget() ? sub->widget() : sub;
        return w;
    }
    static QString Nome(QWidget* w) {
        QWidget* c = Contenuto(w);
        return (c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className())
                                          : c->objectName()) +
               u" \""_s + c->windowTitle() + u'"';
    }

    // Runs one command under the watchdog; what it said is checked after.
    void Premi(const QString& finestra, const QString& comando, const std::function<void()>& azione,
               std::vector<giornata::Modale> attese = {}) {
        const qsizetype prima = prompt_->testi.size();
        sentinella_.inizia((finestra + u": "_s + comando).toStdString());
        std::cout << "[ PREMO    ] " << finestra.toStdString() << ": " << comando.toStdString() << std::endl;
        try {
            // A modal window nobody expects is closed, and told below.
            Utente::conModali(azione, std::move(attese));
        } catch (const std::exception& e) {
            // A modal window nobody answered (a picker, a choice) was closed, as a
            // user closes it: not a fault of the command.
            note_ << finestra + u": "_s + comando + u": "_s + QString::fromUtf8(e.what());
        }
        Utente::lascia();
        sentinella_.finisce();
        ++premuti_[finestra];
        elenco_[finestra] << comando;
        for (qsizetype i = prima; i < prompt_->testi.size(); ++i) {
            const QString& t = prompt_->testi[i];
            if (t.contains(u"disponibile in questa versione"_s)) {
                // Listed: the refusal names the caption the README gives, in either
                // of its two forms, or the command pressed is that caption.
                bool dichiarato = false;
                for (const QString& r : rifiuti_)
                    dichiarato = dichiarato || t.startsWith(r + u':') || t.endsWith(u": "_s + r + u'.') ||
                                 comando.endsWith(u"> "_s + r) || comando.endsWith(u'/' + r);
                if (dichiarato)
                    dichiarati_ << finestra + u": "_s + comando + u": "_s + t;
                else
                    ADD_FAILURE() << finestra.toStdString() << ": " << comando.toStdString()
                                  << ": not available: " << t.toStdString();
            }
            if (ErroreSql(t))
                ADD_FAILURE() << finestra.toStdString() << ": " << comando.toStdString()
                              << ": SQL error: " << t.toStdString();
        }
    }

    void NonPremuto(const QString& finestra, const Comando& c, const char* motivo) {
        ++nonAbilitati_;
        nonPremuti_[finestra] << c.descrizione() + u" ("_s + QString::fromLatin1(motivo) + u')';
    }

    // Every command of a window opened by the main window's item; `riapri` opens
    // it again when a command closed it.
    void PremiFinestra(QPointer<QWidget> w, const std::function<QPointer<QWidget>()>& riapri) {
        const QString nome = Nome(w);
        QSet<QWidget*> proprie = Aperte();
        auto contenuto = [&] { return Contenuto(w); };
        VisitaSchede(contenuto());
        if (!w) return;
        PrimeRighe(contenuto());
        std::vector<Comando> comandi = Elenca(contenuto());
        {
            // The commands each tab of the window's own tab widgets shows.
            QSet<QString> visti;
            for (const Comando& c : comandi) visti.insert(c.descrizione() + QString::number(c.occorrenza));
            for (QTabWidget* t : contenuto()->findChildren<QTabWidget*>()) {
                if (!w) return;
                if (!t->isVisible() || t->objectName().isEmpty()) continue;
                const int prima = t->currentIndex();
                for (int i = 0; i < t->count() && w; ++i) {
                    if (!Scheda(t, i)) continue;
                    for (Comando n : Elenca(contenuto()))
                        if (!visti.contains(n.descrizione() + QString::number(n.occorrenza))) {
                            visti.insert(n.descrizione() + QString::number(n.occorrenza));
                            n.schede = t->objectName();
                            n.scheda = i;
                            comandi.push_back(n);
                        }
                }
                if (w) (void)Scheda(t, prima);
            }
            if (!w) return;
        }
        // The context menus of the lists, as their first row shows them.
        for (QAbstractItemView* v : ListeConMenu(contenuto())) {
            if (!v->model() || v->model()->rowCount() == 0 || !MettiInVista(v, contenuto())) continue;
            const QModelIndex i = v->model()->index(0, 0);
            v->setCurrentIndex(i);
            QStringList voci;
            try {
                Utente::conModali(
                    [&] { Utente::cliccaDestro(v->viewport(), v->visualRect(i).center()); },
                    {{u"menu della riga"_s,
                      [&](QWidget* m) {
                          VociFoglia(qobject_cast<QMenu*>(m), {},
                                     [&](const QStringList& p, QAction*) { voci << p.join(u" > "_s); });
                          m->close();
                      },
                      true, true}});
            } catch (const std::exception&) {
            }
            for (const QString& voce : voci)
                comandi.push_back({Comando::Contesto, {NomeLista(v), voce}, 0, {}, -1});
        }
        // The commands met, so that those a command shows (a document loaded, a
        // mode entered) are added once, after the others.
        QSet<QString> noti;
        for (const Comando& c : comandi) noti.insert(c.descrizione() + QString::number(c.occorrenza));
        for (size_t indice = 0; indice < comandi.size() && indice < 600; ++indice) {
            const Comando c = comandi[indice];
            if (w && indice > 0)
                for (const Comando& n : Elenca(contenuto()))
                    if (!noti.contains(n.descrizione() + QString::number(n.occorrenza))) {
                        noti.insert(n.descrizione() + QString::number(n.occorrenza));
                        comandi.push_back(n);
                    }
            if (!w || !w->isVisible()) {
                if (!riapri) return;  // a modal window a command closed
                ChiudiNuove(proprie);
                w = riapri();
                if (!w) return;
                proprie = Aperte();
                PrimeRighe(contenuto());
            }
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w.data()))
                main_->area()->setActiveSubWindow(sub);
            else if (!QApplication::activeModalWidget())
                w->activateWindow();
            Utente::lascia();
            QWidget* f = contenuto();
            if (!c.schede.isEmpty()) {
                auto* t = f->findChild<QTabWidget*>(c.schede);
                if (!t || !Scheda(t, c.scheda)) {
                    NonPremuto(nome, c, "scheda non raggiungibile");
                    continue;
                }
                if (!w) continue;
            }
            switch (c.tipo) {
                case Comando::Menu: {
                    QAction* a = nullptr;
                    if (QMenuBar* b = BarraMenu(f))
                        for (QAction* x : b->actions())
                            if (x->menu() && senzaAcceleratori(x->text()) == c.percorso.first())
                                VociFoglia(x->menu(), {c.percorso.first()},
                                           [&](const QStringList& p, QAction* y) {
                                               if (p == c.percorso) a = y;
                                           });
                    if (!a || !a->isEnabled()) {
                        NonPremuto(nome, c, a ? "non abilitato" : "assente");
                        continue;
                    }
                    Premi(
                        nome, c.descrizione(), [&] { Utente::menu(f, c.percorso); },
                        Modale(nome + c.descrizione()));
                    break;
                }
                case Comando::Pulsante:
                case Comando::Tendina: {
                    QAbstractButton* b = TrovaPulsante(f, c.percorso.first(), c.occorrenza);
                    if (!b || !MettiInVista(b, f) || !b->isEnabled()) {
                        NonPremuto(nome, c,
                                   !b                ? "assente"
                                   : !b->isVisible() ? "non in vista"
                                                     : "non abilitato");
                        continue;
                    }
                    if (c.tipo == Comando::Pulsante) {
                        Premi(
                            nome, c.descrizione(), [&] { Utente::clicca(b); },
                            Modale(nome + c.descrizione() + QString::number(c.occorrenza)));
                        break;
                    }
                    QMenu* m = MenuDi(b);
                    if (!m) continue;
                    auto* t = qobject_cast<QToolButton*>(b);
                    // The drop-down opens from the button, or from its arrow beside it.
                    const QPoint dove = t && t->popupMode() == QToolButton::MenuButtonPopup
                                            ? QPoint(b->width() - 4, b->height() / 2)
                                            : QPoint(-1, -1);
                    const QStringList voce = c.percorso.mid(1);
                    Premi(nome, c.descrizione(), [&] { Utente::clicca(b, dove); },
                          {{c.descrizione(),
                            [&](QWidget* tendina) {
                                QWidget* qui = tendina;
                                for (int i = 0; i + 1 < voce.size(); ++i) {
                                    auto* mm = qobject_cast<QMenu*>(qui);
                                    QAction* sotto = nullptr;
                                    for (QAction* a : mm->actions())
                                        if (senzaAcceleratori(a->text()) == voce[i]) sotto = a;
                                    giornata::richiedi(sotto && sotto->menu(), u"sottomenu"_s);
                                    Utente::clicca(mm, mm->actionGeometry(sotto).center());
                                    qui = sotto->menu();
                                }
                                Utente::voceTendina(qui, voce.last());
                            },
                            true}});
                    break;
                }
                case Comando::Contesto: {
                    QAbstractItemView* v = nullptr;
                    for (QAbstractItemView* x : ListeConMenu(f))
                        if (NomeLista(x) == c.percorso.first()) v = x;
                    if (!v || !v->model() || v->model()->rowCount() == 0 || !MettiInVista(v, f)) {
                        NonPremuto(nome, c, "lista vuota o non in vista");
                        continue;
                    }
                    const QModelIndex i = v->model()->index(0, 0);
                    v->setCurrentIndex(i);
                    Premi(nome, c.descrizione(),
                          [&] { Utente::cliccaDestro(v->viewport(), v->visualRect(i).center()); },
                          {{u"menu della riga"_s,
                            [&](QWidget* m) { Utente::voceTendina(m, c.percorso.last()); }, true}});
                    break;
                }
            }
            // What the command opened is closed; the window goes on.
            ChiudiNuove(proprie);
            if (w) PrimeRighe(contenuto());
        }
    }

    // A modal window a command opens has its commands pressed while it is up,
    // then it is closed: once per command that opens it (`chiave`) and per
    // window class, two levels deep at most.
    std::vector<giornata::Modale> Modale(const QString& chiave) {
        if (modaliViste_.contains(chiave) || profondita_ >= 2) return {};
        return {{u"finestra modale"_s,
                 [this, chiave](QWidget* finestra) {
                     modaliViste_.insert(chiave);
                     // A command may close it, and the window go with it.
                     QPointer<QWidget> m(finestra);
                     const QString classe =
                         QString::fromLatin1(finestra->metaObject()->className()) + finestra->windowTitle();
                     if (!modaliViste_.contains(classe)) {
                         modaliViste_.insert(classe);
                         ++profondita_;
                         PremiFinestra(m, nullptr);
                         --profondita_;
                     }
                     if (auto* d = qobject_cast<QDialog*>(m.data()))
                         d->reject();
                     else if (m)
                         m->close();
                 },
                 false, true}};
    }

    // An item of the main window's menu clicked; the window it opened, when
    // it opened one.
    QPointer<QWidget> ApriVoce(const VoceMenu& v, const QStringList& percorso) {
        const QSet<QWidget*> prima = Aperte();
        // A modal window the item opens has its commands pressed while it is up,
        // then it is closed (at most once per item: not when it is opened again).
        std::vector<giornata::Modale> attese = Modale(v.nomeOggetto());
        Premi(
            u"frmMain"_s, u"menu "_s + percorso.join(u" > "_s), [&] { Utente::menu(main_, percorso); },
            std::move(attese));
        QPointer<QWidget> nuova;
        for (QWidget* w : Aperte())
            if (!prima.contains(w) && (!nuova || qobject_cast<QMdiSubWindow*>(w))) nuova = w;
        return nuova;
    }

    frmMain* main_ = nullptr;
    PromptNo* prompt_ = nullptr;
    QTemporaryDir dir_;
    std::unique_ptr<prova::EnteProva> ente_;
    QString ditteServer_;
    Sentinella sentinella_;
    const QStringList rifiuti_ = RifiutiDichiarati();
    QMap<QString, int> premuti_;
    QMap<QString, QStringList> elenco_;
    QStringList note_, dichiarati_;
    QMap<QString, QStringList> nonPremuti_;
    QSet<QString> modaliViste_;
    int profondita_ = 0;
    int nonAbilitati_ = 0;
};

TEST_P(OgniComando, PremeOgniComando) {
    ASSERT_FALSE(rifiuti_.isEmpty()) << "README.md has no list of what the program does not do";
    const Gruppo& g = GetParam();
    if (g.barra) {
        auto* barra = main_->findChild<QToolBar*>();
        ASSERT_NE(barra, nullptr);
        QStringList chiavi;
        for (QAction* a : barra->actions())
            if (!a->isSeparator() && a->isVisible())
                chiavi << (a->text().isEmpty() ? a->toolTip() : a->text());
        for (const QString& k : chiavi) {
            const QSet<QWidget*> prima = Aperte();
            Premi(u"frmMain"_s, u"barra "_s + k, [&] { Utente::clicca(Utente::pulsanteBarra(k, main_)); });
            QPointer<QWidget> nuova;
            for (QWidget* w : Aperte())
                if (!prima.contains(w)) nuova = w;
            if (nuova)
                PremiFinestra(nuova, [&]() -> QPointer<QWidget> {
                    const QSet<QWidget*> p = Aperte();
                    Premi(u"frmMain"_s, u"barra "_s + k,
                          [&] { Utente::clicca(Utente::pulsanteBarra(k, main_)); });
                    for (QWidget* w : Aperte())
                        if (!p.contains(w)) return w;
                    return nullptr;
                });
            ChiudiNuove(prima);
        }
    } else {
        for (const QString& oggetto : g.voci) {
            const VoceMenu* v = nullptr;
            for (const VoceMenu& x : Globale::VociMenu())
                if (x.nomeOggetto() == oggetto) v = &x;
            ASSERT_NE(v, nullptr);
            QStringList percorso;
            (void)Percorso(*v, &percorso);
            const QSet<QWidget*> prima = Aperte();
            QPointer<QWidget> w = ApriVoce(*v, percorso);
            if (w) PremiFinestra(w, [&] { return ApriVoce(*v, percorso); });
            ChiudiNuove(prima);
            if (!Globale::Run().cnAzienda) break;  // the entity was closed (a change of entity)
        }
    }
    std::cout << "[ RIEPILOGO] gruppo " << g.nome.toStdString() << std::endl;
    for (auto it = premuti_.cbegin(); it != premuti_.cend(); ++it)
        std::cout << "[ COMANDI  ] " << it.key().toStdString() << ": " << it.value() << " — "
                  << elenco_.value(it.key()).join(u"; "_s).toStdString() << std::endl;
    int totale = 0;
    for (int n : premuti_) totale += n;
    std::cout << "[ TOTALE   ] " << totale << " comandi premuti in " << premuti_.size() << " finestre"
              << std::endl;
    for (const QString& d : dichiarati_) std::cout << "[ RIFIUTO  ] " << d.toStdString() << std::endl;
    for (auto it = nonPremuti_.cbegin(); it != nonPremuti_.cend(); ++it)
        std::cout << "[ NON PREM.] " << it.key().toStdString() << ": "
                  << it.value().join(u"; "_s).toStdString() << std::endl;
    std::cout << "[ NON ABIL.] " << nonAbilitati_ << " comandi non abilitati o non raggiungibili"
              << std::endl;
    for (const QString& n : note_) std::cout << "[ NOTA     ] " << n.toStdString() << std::endl;
    std::cout << "[ README   ] " << rifiuti_.join(u"; "_s).toStdString() << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Programma, OgniComando, ::testing::ValuesIn(Gruppi()),
                         [](const ::testing::TestParamInfo<Gruppo>& i) {
                             QString n = i.param.nome;
                             for (QChar& c : n)
                                 if (!c.isLetterOrNumber()) c = u'_';
                             return n.toStdString();
                         });

}  // namespace
