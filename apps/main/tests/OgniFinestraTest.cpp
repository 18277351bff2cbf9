// Every window the menus open, at its default size, on a screen of 1366×768
// (the test program's screen, see CMakeLists.txt): it paints (its image holds more
// than one colour), every label with a buddy shows an input of non-zero size, and
// it fits the screen. The questions and pickers that come up meanwhile are checked
// the same way before they are answered.

#include "apps/main/tests/FinestreDiProva.h"
#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/Anagrafiche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "inhouse_window/frmPartiTel.h"
#include "inhouse_window/frmSegnalazioni.h"
#include "pagopa_window/frmPagoPA.h"
#include "reports_financial/CostruttoriStampa.h"
#include "shell/MenuPrincipale.h"
#include "shell/frmMain.h"
#include "shell/widgets/RegistroFinestre.h"

#include <gtest/gtest.h>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize kSchermo(1366, 768);

TEST(OgniFinestra, TheScreenIs1366x768) {
    finestre_prova::Finestre p;
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kSchermo);
}

// Every menu window: the checks, each window named in the failures.
TEST(OgniFinestra, EveryMenuWindowPaintsShowsItsInputsAndFits) {
    finestre_prova::Finestre p;
    QSet<QString> viste;
    int aperte = 0;
    for (const VoceMenu& v : Globale::VociMenu()) {
        if (v.separatore() || v.Speciale) continue;
        const FabbricaFinestra* f = RegistroFinestre::finestraDi(v);
        if (!f || !f->crea) continue;
        if (viste.contains(v.nomeOggetto())) continue;
        viste.insert(v.nomeOggetto());
        SCOPED_TRACE((v.nomeOggetto() + u" \""_s + v.Didascalia + u"\" "_s + v.Finestra).toStdString());
        QPointer<QWidget> w = f->crea(v.Proprieta);
        if (!w) continue;
        if (f->imposta)
            f->imposta(w, v.Proprieta);
        else
            RegistroFinestre::impostaProprieta(w, v.Proprieta);
        w->show();
        const bool esposta = QTest::qWaitForWindowExposed(w);
        if (w && !w->isVisible()) {  // closed itself while opening, after saying why
            delete w.data();
            continue;
        }
        ASSERT_TRUE(esposta) << "not shown";
        QCoreApplication::processEvents();
        if (!w) continue;  // closed itself while opening (it said why, checked above)
        ++aperte;
        for (const QString& difetto : finestre_prova::Difetti(w, kSchermo))
            ADD_FAILURE() << difetto.toStdString();
        w->close();
        QCoreApplication::processEvents();
        delete w.data();
    }
    EXPECT_GT(aperte, 20);
    EXPECT_TRUE(p.domandeNonDipinte().isEmpty()) << p.domandeNonDipinte().join(u"\n"_s).toStdString();
}

// The inputs of a child window that do not show at opening: a visible input
// (box, list, tick box, grid) not inside a page that scrolls, with no room of
// its own or cut by the work area's edges. Empty when every one shows whole.
QStringList InputFuoriArea(QWidget* w, QWidget* area) {
    QStringList fuori;
    const QRect visibile = area->rect();
    const auto inScorrimento = [w](QWidget* c) {
        for (QWidget* p = c->parentWidget(); p && p != w; p = p->parentWidget())
            if (qobject_cast<QScrollArea*>(p)) return true;
        return false;
    };
    for (QWidget* c : w->findChildren<QWidget*>()) {
        const bool input = qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) ||
                           qobject_cast<QAbstractSpinBox*>(c) || qobject_cast<QCheckBox*>(c) ||
                           qobject_cast<QRadioButton*>(c) || qobject_cast<QTextEdit*>(c) ||
                           qobject_cast<QPlainTextEdit*>(c) || qobject_cast<Grid*>(c);
        if (!input || !c->isVisibleTo(w) || c->objectName().isEmpty() || inScorrimento(c)) continue;
        // A box inside another input (a combo's editor, a grid's cell editor) goes with it.
        bool dentro = false;
        for (QWidget* p = c->parentWidget(); p && p != w && !dentro; p = p->parentWidget())
            dentro =
                qobject_cast<QComboBox*>(p) || qobject_cast<Grid*>(p) || qobject_cast<QAbstractSpinBox*>(p);
        if (dentro) continue;
        const QRect r(c->mapTo(area, QPoint(0, 0)), c->size());
        if (c->width() < 8 || c->height() < 8)
            fuori << u"%1 has no room (%2x%3)"_s.arg(c->objectName()).arg(c->width()).arg(c->height());
        else if (!visibile.contains(r))
            fuori << u"%1 at %2,%3 %4x%5"_s.arg(c->objectName())
                         .arg(r.x())
                         .arg(r.y())
                         .arg(r.width())
                         .arg(r.height());
    }
    return fuori;
}

// Every menu window opened from the main window's menu as a user opens it, on
// the 1366x768 screen, with the window opened before it still open: its frame
// lies inside the main window's work area and every input it has shows there
// (or lies in a page that scrolls).
TEST(OgniFinestra, EveryMenuWindowOpensInsideTheWorkAreaWithItsInputs) {
    finestre_prova::Finestre p;
    auto* principale = qobject_cast<frmMain*>(p.principale());
    ASSERT_NE(principale, nullptr);
    principale->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(principale));
    QWidget* area = principale->area()->viewport();
    QSet<QString> viste;
    QPointer<QWidget> prima;
    int aperte = 0;
    // The items whose command opens one window (invoices, parties, contracts).
    const QStringList comandi = {u"mnuFatture"_s, u"mnuCliFor"_s, u"mnuContrattiCIG"_s};
    for (const VoceMenu& v : Globale::VociMenu()) {
        if (v.separatore() || v.Modale) continue;
        if (v.Speciale || v.Finestra.isEmpty()) {
            if (!comandi.contains(v.Nome)) continue;
        } else {
            const FabbricaFinestra* f = RegistroFinestre::finestraDi(v);
            if (!f || !f->crea || viste.contains(v.Finestra)) continue;
            viste.insert(v.Finestra);
        }
        SCOPED_TRACE((v.nomeOggetto() + u" \""_s + v.Didascalia + u"\" "_s + v.Finestra).toStdString());
        const QList<QWidget*> gia = principale->FinestreAperte();
        principale->Esegui(v.Nome, v.Indice);
        QCoreApplication::processEvents();
        QPointer<QWidget> w;
        for (QWidget* a : principale->FinestreAperte())
            if (!gia.contains(a)) w = a;
        if (!w) continue;  // a command, or closed itself while opening (it said why)
        ++aperte;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            const QRect g = sub->geometry();
            EXPECT_TRUE(area->rect().contains(g))
                << "opens at " << g.x() << "," << g.y() << " " << g.width() << "x" << g.height()
                << ", outside the work area of " << area->width() << "x" << area->height();
            for (const QString& c : InputFuoriArea(w, area))
                ADD_FAILURE() << "input cut: " << c.toStdString();
        } else {
            // A window of its own: inside the screen's free area.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
            const QRect libero = w->screen()->availableGeometry(), g = w->frameGeometry();
            EXPECT_TRUE(libero.contains(g)) << "opens at " << g.x() << "," << g.y() << " " << g.width() << "x"
                                            << g.height() << ", outside the screen";
            for (const QString& c : InputFuoriArea(w, w)) ADD_FAILURE() << "input cut: " << c.toStdString();
        }
        if (prima) {
            if (auto* s = qobject_cast<QMdiSubWindow*>(prima->parentWidget()))
                s->close();
            else
                prima->close();
            QCoreApplication::processEvents();
        }
        prima = w;
    }
    principale->area()->closeAllSubWindows();
    QCoreApplication::processEvents();
    principale->hide();
    EXPECT_GT(aperte, 20);
}

// Windows that a menu item opens through a command of its own (the invoices
// window) and document windows, on each of their tabs that a user reaches at once
// (the contracts window on its dataset tab too, the movable-asset window on its
// three pages).
TEST(OgniFinestra, WindowsOpenedByCommandsPaintShowTheirInputsAndFit) {
    finestre_prova::Finestre p;
    for (const auto& [nome, tab] :
         {std::pair{u"frmFatture"_s, u"TabRicFatt"_s}, std::pair{u"frmRicevute"_s, u"TabRicevute"_s},
          std::pair{u"frmContrattiCIG"_s, u"tabCIG"_s}, std::pair{u"frmRA"_s, u"TabRA"_s},
          std::pair{u"frmQuote"_s, u"tabQuote"_s}, std::pair{u"frmElaboraBis"_s, u"tabElabora"_s},
          std::pair{u"frmImpAlboLumo"_s, u"TabAS"_s}, std::pair{u"frmBeniMobili"_s, u"tabBeniMobili"_s},
          std::pair{u"frmPagoPA"_s, u"tabPagoPA"_s}}) {
        SCOPED_TRACE(nome.toStdString());
        // The elaborations window in the mode the body settings window opens it in.
        const QVariantMap proprieta =
            nome == u"frmElaboraBis" ? QVariantMap{{u"Elaborazione"_s, 0}} : QVariantMap{};
        QPointer<QWidget> w = RegistroFinestre::creaFinestra(nome, proprieta);
        ASSERT_TRUE(w) << "not registered";
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        auto* schede = w->findChild<QTabWidget*>(tab);
        ASSERT_NE(schede, nullptr);
        // The fee window and the register import window on each of their four pages.
        // The PagoPA window on its six, the movable assets window on its three.
        const int pagine = nome == u"frmPagoPA"_s                                 ? 6
                           : nome == u"frmQuote"_s || nome == u"frmImpAlboLumo"_s ? 4
                           : nome == u"frmBeniMobili"_s                           ? 3
                                                                                  : 2;
        for (int t = 0; t < pagine; ++t) {
            SCOPED_TRACE(schede->tabText(t).toStdString());
            schede->setTabEnabled(t, true);
            schede->setTabVisible(t, true);
            schede->setCurrentIndex(t);
            QCoreApplication::processEvents();
            for (const QString& difetto : finestre_prova::Difetti(w, kSchermo))
                ADD_FAILURE() << difetto.toStdString();
        }
        w->close();
        QCoreApplication::processEvents();
        delete w.data();
    }
    // The PagoPA window of the PagoPA-only edition, as the shell shows it after
    // the entity choice, on its six tabs.
    {
        SCOPED_TRACE("frmPagoPA, PagoPA-only edition");
        RunState& r = Globale::Run();
        r.FlSoloPagoPA = true;
        if (Globale::Ente().CodFisc.trimmed().isEmpty()) Globale::Ente().CodFisc = u"80000000000"_s;
        ServiziPagoPA* s = Servizi::di<ServiziPagoPA>();
        ASSERT_NE(s, nullptr);
        s->ImpostaPagoPA();
        QWidget* w = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == u"frmPagoPA"_s && t->isVisible()) w = t;
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        auto* schede = w->findChild<QTabWidget*>(u"tabPagoPA"_s);
        ASSERT_NE(schede, nullptr);
        for (int t = 0; t < 6; ++t) {
            SCOPED_TRACE(schede->tabText(t).toStdString());
            schede->setTabVisible(t, true);
            schede->setCurrentIndex(t);
            QCoreApplication::processEvents();
            for (const QString& difetto : finestre_prova::Difetti(w, kSchermo))
                ADD_FAILURE() << difetto.toStdString();
        }
        r.FlSoloPagoPA = false;
        delete w;
    }
    EXPECT_TRUE(p.domandeNonDipinte().isEmpty()) << p.domandeNonDipinte().join(u"\n"_s).toStdString();
}

// The elaboration window in `modo`, shown on its tab `scheda`: it paints, shows its
// inputs and fits; `controllo`, when named, is among its children.
void PaginaDelModo(int modo, const QString& scheda, const QString& controllo = {}) {
    QPointer<QWidget> w = RegistroFinestre::creaFinestra(u"frmElabora"_s, {{u"Elaborazione"_s, modo}});
    ASSERT_TRUE(w) << "not registered";
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    auto* schede = w->findChild<QTabWidget*>(u"tabElabora"_s);
    ASSERT_NE(schede, nullptr);
    EXPECT_EQ(schede->tabText(schede->currentIndex()), scheda);
    if (!controllo.isEmpty()) {
        EXPECT_NE(w->findChild<QWidget*>(controllo), nullptr);
    }
    for (const QString& difetto : finestre_prova::Difetti(w, kSchermo))
        ADD_FAILURE() << difetto.toStdString();
    w->close();
    QCoreApplication::processEvents();
    delete w.data();
}

// The collections page of the elaboration window in each mode whose reading has
// landed (the MAV payments, the F24 flows and their corrections, the PagoPA payments, the registers
// outside the body and the mappings of their imports; some open from no menu
// item of the test body): it paints, shows its inputs and fits, on the mode's tab.
TEST(OgniFinestra, TheCollectionsPageInEachOfItsModes) {
    finestre_prova::Finestre p;
    for (const auto& [modo, scheda] :
         {std::pair{9, u"Incassi"_s}, std::pair{10, u"MAV"_s}, std::pair{11, u"Flussi F24"_s},
          std::pair{12, u"PagoPA"_s}, std::pair{13, u"Ricevute"_s}, std::pair{14, u"Incassi/Abbuoni"_s},
          std::pair{15, u"Configurazione"_s}, std::pair{16, u"Correzione flussi F24"_s}}) {
        SCOPED_TRACE(modo);
        PaginaDelModo(modo, scheda);
    }
    EXPECT_TRUE(p.domandeNonDipinte().isEmpty()) << p.domandeNonDipinte().join(u"\n"_s).toStdString();
}

// The second print window as the withholding window opens it, on the
// certificates of the withholding agents (Nome 75): it paints its options,
// shows its inputs and fits.
TEST(OgniFinestra, TheSecondPrintWindowOpenedForTheWithholdingCertificates) {
    finestre_prova::Finestre p;
    QPointer<QWidget> w = RegistroFinestre::creaFinestra(u"frmStampeZ"_s, {{u"Nome"_s, 75}});
    ASSERT_TRUE(w) << "not registered";
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), u"Stampa Certificati Sostituti d'Imposta"_s);
    for (const QString& difetto : finestre_prova::Difetti(w, kSchermo))
        ADD_FAILURE() << difetto.toStdString();
    w->close();
    QCoreApplication::processEvents();
    delete w.data();
    EXPECT_TRUE(p.domandeNonDipinte().isEmpty()) << p.domandeNonDipinte().join(u"\n"_s).toStdString();
}

// The document import window in each of its modes, as the menu items open it.
TEST(OgniFinestra, TheImportWindowInEachMode) {
    finestre_prova::Finestre p;
    for (int modo = 0; modo <= 5; ++modo) {
        SCOPED_TRACE(modo);
        QPointer<QWidget> w = RegistroFinestre::creaFinestra(u"frmImporta"_s, {{u"Importazione"_s, modo}});
        ASSERT_TRUE(w) << "not registered";
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QCoreApplication::processEvents();
        for (const QString& difetto : finestre_prova::Difetti(w, kSchermo))
            ADD_FAILURE() << difetto.toStdString();
        w->close();
        QCoreApplication::processEvents();
        delete w.data();
    }
    EXPECT_TRUE(p.domandeNonDipinte().isEmpty()) << p.domandeNonDipinte().join(u"\n"_s).toStdString();
}

// The continuing-education import window on each of its three tabs (the
// second and third are enabled by a reading; here by the test).
TEST(OgniFinestra, TheContinuingEducationImportOnEachTab) {
    finestre_prova::Finestre p;
    QPointer<QWidget> w = RegistroFinestre::creaFinestra(u"frmFPC"_s, {});
    ASSERT_TRUE(w) << "not registered";
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    auto* schede = w->findChild<QTabWidget*>(u"tabFPC"_s);
    ASSERT_TRUE(schede);
    ASSERT_EQ(schede->count(), 3);
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(schede->tabText(t).toStdString());
        schede->setTabEnabled(t, true);
        schede->setCurrentIndex(t);
        QCoreApplication::processEvents();
        for (const QString& difetto : finestre_prova::Difetti(w, kSchermo))
            ADD_FAILURE() << difetto.toStdString();
    }
    w->close();
    QCoreApplication::processEvents();
    delete w.data();
    EXPECT_TRUE(p.domandeNonDipinte().isEmpty()) << p.domandeNonDipinte().join(u"\n"_s).toStdString();
}

// The print window `finestra` opened from each menu item of one of the report
// numbers, painted and checked for its defects; `controlla` adds the checks of
// the caller on the shown window. The numbers reached, which the caller
// compares with the ones it asked for.
QSet<int> StampeDalMenu(const QString& finestra, const QSet<int>& numeri,
                        const std::function<void(int, QWidget*)>& controlla) {
    QSet<int> viste;
    for (const VoceMenu& v : Globale::VociMenu()) {
        const int nome = v.Proprieta.value(u"Nome"_s, -1).toInt();
        if (v.Finestra != finestra || !numeri.contains(nome)) continue;
        SCOPED_TRACE((v.nomeOggetto() + u" \""_s + v.Didascalia + u"\""_s).toStdString());
        const FabbricaFinestra* f = RegistroFinestre::finestraDi(v);
        EXPECT_TRUE(f && f->crea);
        if (!f || !f->crea) continue;
        QPointer<QWidget> w = f->crea(v.Proprieta);
        EXPECT_TRUE(w);
        if (!w) continue;
        f->imposta(w, v.Proprieta);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w)) << "not shown";
        QCoreApplication::processEvents();
        viste.insert(nome);
        controlla(nome, w);
        for (const QString& difetto : finestre_prova::Difetti(w, kSchermo))
            ADD_FAILURE() << difetto.toStdString();
        w->close();
        QCoreApplication::processEvents();
        delete w.data();
    }
    return viste;
}

// The financial print window on the detail and list reports, each from its own
// menu item: it paints the report's options, shows its inputs and fits.
TEST(OgniFinestra, TheFinancialPrintWindowOnTheDetailAndListReports) {
    finestre_prova::Finestre p;
    const QSet<int> numeri{2, 3, 21, 22, 23, 24, 25, 26, 27, 39, 45, 46, 47, 50, 67, 68, 69, 73, 77, 81, 85};
    EXPECT_EQ(StampeDalMenu(u"frmStampeF"_s, numeri,
                            [](int, QWidget* w) { EXPECT_FALSE(w->windowTitle().isEmpty()); }),
              numeri);
    EXPECT_TRUE(p.domandeNonDipinte().isEmpty()) << p.domandeNonDipinte().join(u"\n"_s).toStdString();
}

// The second print window on the reconciliation, the collections and payments,
// the cost-centre prints and the movable-asset prints, each from its own menu
// item: it paints the report's options, shows its inputs and fits.
TEST(OgniFinestra, TheSecondPrintWindowOnTheReconciliationCentreAndAssetReports) {
    finestre_prova::Finestre p;
    const QSet<int> numeri{31, 32, 38, 44, 48, 78, 84};
    EXPECT_EQ(StampeDalMenu(u"frmStampeZ"_s, numeri,
                            [](int, QWidget* w) { EXPECT_FALSE(w->windowTitle().isEmpty()); }),
              numeri);
    EXPECT_TRUE(p.domandeNonDipinte().isEmpty()) << p.domandeNonDipinte().join(u"\n"_s).toStdString();
}

// The pickers the windows open: the registry of subjects and the search window.
TEST(OgniFinestra, PickersPaintAndFit) {
    finestre_prova::Finestre p;
    const std::pair<QString, QVariantMap> scelte[] = {
        {Anagrafiche::FinestraCliFor, {{u"HelpTipo"_s, u"Help"_s}}},
        {Conti::Ricerche, {{u"HelpTipo"_s, u"PdcF"_s}}},
        {Conti::Ricerche, {{u"HelpTipo"_s, u"PdcEP"_s}}},
    };
    for (const auto& [nome, argomenti] : scelte) {
        SCOPED_TRACE((nome + u" "_s + argomenti.value(u"HelpTipo"_s).toString()).toStdString());
        ASSERT_TRUE(Seams::pickers().has(nome));
        QStringList difetti;
        bool vista = false;
        utente::quandoModale([&](QWidget* m) {
            vista = true;
            difetti = finestre_prova::Difetti(m, kSchermo);
            m->close();
        });
        (void)Seams::pickers().pick(nome, argomenti);
        EXPECT_TRUE(vista) << "the picker did not come up as a modal window";
        for (const QString& d : difetti) ADD_FAILURE() << d.toStdString();
    }
}

// The windows of the start: the choice of the entity and of the year (modal), and
// the main window, whose status bar shows the entity's name whole.
TEST(OgniFinestra, StartWindowsAndTheMainWindow) {
    finestre_prova::Finestre p;
    ServiziEnte* ente = Servizi::di<ServiziEnte>();
    ASSERT_NE(ente, nullptr);
    for (const char* scelta : {"Elenco Enti configurati", "esercizio"}) {
        SCOPED_TRACE(scelta);
        QStringList difetti;
        QString titolo;
        utente::quandoModale([&](QWidget* m) {
            titolo = m->windowTitle();
            difetti = finestre_prova::Difetti(m, kSchermo);
            // A question over it (checked by the program's prompt as it comes up).
            if (QByteArray(scelta) != "esercizio")
                (void)Seams::prompt().yes(u"Confermi la creazione della nuova azienda?"_s);
            m->close();
        });
        if (QByteArray(scelta) == "esercizio")
            (void)ente->SceltaEsercizio();
        else
            (void)ente->SceltaEnte();
        EXPECT_FALSE(titolo.isEmpty()) << "the window did not come up";
        for (const QString& d : difetti) ADD_FAILURE() << d.toStdString();
    }

    auto* principale = qobject_cast<frmMain*>(p.principale());
    ASSERT_NE(principale, nullptr);
    principale->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(principale));
    for (const QString& d : finestre_prova::Difetti(principale, kSchermo)) ADD_FAILURE() << d.toStdString();
    const QString nome = u"Comune di San Giovanni in Persiceto - Servizi finanziari"_s;
    principale->ImpostaPannello(u"Azienda"_s, nome);
    QCoreApplication::processEvents();
    auto* pannello = principale->findChild<QLabel*>(u"Azienda"_s);
    ASSERT_NE(pannello, nullptr);
    EXPECT_GE(pannello->contentsRect().width(), pannello->fontMetrics().horizontalAdvance(nome));
    principale->hide();
    EXPECT_TRUE(p.domandeNonDipinte().isEmpty()) << p.domandeNonDipinte().join(u"\n"_s).toStdString();
}

// The invoices window of the vendor's own installation on its generation tab:
// the invoice-run panel paints, shows its inputs and fits.
// An in-house tab of the invoices window, opened as an administrator of an
// in-house body: its piece is there, paints, shows its inputs and fits.
void SchedaInterna(int indice, const QString& pezzo) {
    finestre_prova::Finestre p;
    const bool admin = Globale::Run().UtenteCorrente.FlAdmin, interna = Globale::Ente().FlGestFendri;
    Globale::Run().UtenteCorrente.FlAdmin = true;
    Globale::Ente().FlGestFendri = true;
    QPointer<QWidget> w = RegistroFinestre::creaFinestra(u"frmFatture"_s, {});
    ASSERT_TRUE(w);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    auto* schede = w->findChild<QTabWidget*>(u"TabRicFatt"_s);
    ASSERT_NE(schede, nullptr);
    schede->setCurrentIndex(indice);
    QCoreApplication::processEvents();
    EXPECT_NE(w->findChild<QWidget*>(pezzo), nullptr) << pezzo.toStdString();
    for (const QString& difetto : finestre_prova::Difetti(w, kSchermo))
        ADD_FAILURE() << difetto.toStdString();
    w->close();
    QCoreApplication::processEvents();
    delete w.data();
    Globale::Ente().FlGestFendri = interna;
    Globale::Run().UtenteCorrente.FlAdmin = admin;
    EXPECT_TRUE(p.domandeNonDipinte().isEmpty()) << p.domandeNonDipinte().join(u"\n"_s).toStdString();
}

TEST(OgniFinestra, TheInHouseGenerationTabPaintsShowsItsInputsAndFits) {
    SchedaInterna(2, u"frmParametri"_s);
}

TEST(OgniFinestra, TheInHouseContractsTabPaintsShowsItsGridAndFits) {
    SchedaInterna(3, u"dbgContratti"_s);
}

TEST(OgniFinestra, TheInHouseContractsTabShowsTheProposalsFrame) {
    SchedaInterna(3, u"txtParamTag"_s);
}

TEST(OgniFinestra, TheInHouseUsageTabPaintsShowsItsGridAndFits) {
    SchedaInterna(4, u"dbgFattNamirial"_s);
}

// The customer window of an in-house body on its contract tab: the tab is
// there with its grid and detail, paints and fits.
TEST(OgniFinestra, TheContractTabOfTheCustomerWindowPaintsAndFits) {
    finestre_prova::Finestre p;
    const bool interna = Globale::Ente().FlGestFendri;
    Globale::Ente().FlGestFendri = true;
    QPointer<QWidget> w = RegistroFinestre::creaFinestra(u"frmCliFor"_s, {});
    ASSERT_TRUE(w);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    auto* schede = w->findChild<QTabWidget*>(u"tabCliFor"_s);
    ASSERT_NE(schede, nullptr);
    EXPECT_TRUE(schede->isTabVisible(3));
    schede->setTabEnabled(3, true);
    schede->setCurrentIndex(3);
    QCoreApplication::processEvents();
    for (const char* pezzo : {"dbgContratti", "fraContratto", "ucoTbContratti", "lstContenuti"})
        EXPECT_NE(w->findChild<QWidget*>(QString::fromLatin1(pezzo)), nullptr) << pezzo;
    for (const QString& difetto : finestre_prova::Difetti(w, kSchermo))
        ADD_FAILURE() << difetto.toStdString();
    w->close();
    QCoreApplication::processEvents();
    delete w.data();
    Globale::Ente().FlGestFendri = interna;
    EXPECT_TRUE(p.domandeNonDipinte().isEmpty()) << p.domandeNonDipinte().join(u"\n"_s).toStdString();
}

// The second print window on the yearly summary by party, the members book, the contracts by CIG and the
// export of the open commitments with withholding, each from its own menu item: it paints the report's
// options, shows its inputs and fits, and the report has its builder.
TEST(OgniFinestra, TheSecondPrintWindowOnTheMembersBookAndTheContracts) {
    finestre_prova::Finestre p;
    const QSet<int> numeri{63, 70, 83, 86, 87, 88, 89, 90, 92, 95};
    EXPECT_EQ(StampeDalMenu(u"frmStampeZ"_s, numeri,
                            [](int nome, QWidget* w) {
                                EXPECT_TRUE(CostruttoriStampa::Trova(nome));
                                const QString riquadro = nome == 95                 ? u"fraSoci"_s
                                                         : nome == 86               ? u"fraContrattiCIG"_s
                                                         : nome == 83               ? u"fraRiepilogoXanno"_s
                                                         : nome == 92 || nome == 88 ? u"fraDateAnagrafica"_s
                                                         : nome == 63 || nome == 70 ? u"fraFatture"_s
                                                                                    : u"fraCatCF"_s;
                                EXPECT_TRUE(w->findChild<QWidget*>(riquadro)->isVisible());
                            }),
              numeri);
    EXPECT_TRUE(p.domandeNonDipinte().isEmpty()) << p.domandeNonDipinte().join(u"\n"_s).toStdString();
}

// The publication window on the continuing-education portal, opened by its
// menu item only when the order's code is set.
TEST(OgniFinestra, TheContinuingEducationPublication) {
    finestre_prova::Finestre p;
    QPointer<QWidget> w = RegistroFinestre::creaFinestra(u"frmExpFatRicFPC"_s, {});
    ASSERT_TRUE(w) << "not registered";
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    for (const QString& difetto : finestre_prova::Difetti(w, kSchermo))
        ADD_FAILURE() << difetto.toStdString();
    w->close();
    QCoreApplication::processEvents();
    delete w.data();
    EXPECT_TRUE(p.domandeNonDipinte().isEmpty()) << p.domandeNonDipinte().join(u"\n"_s).toStdString();
}

// The help-desk windows of an in-house body: the call ledger, the customer
// warning window and the window that carries contacts and calls to another
// customer paint, show their inputs and fit.
TEST(OgniFinestra, TheHelpDeskWindowsPaintShowTheirInputsAndFit) {
    finestre_prova::Finestre p;
    const bool interna = Globale::Ente().FlGestFendri;
    Globale::Ente().FlGestFendri = true;
    std::vector<QPointer<QWidget>> finestre;
    finestre.emplace_back(new frmPartiTel);
    db::Connection& c = Globale::ConnessioneEnte();
    c.exec(
        u"INSERT INTO CliFor (Codice, RagSoc, Stato, NoteHelpDesk) VALUES (99001, 'Comune di Prova', 'B', "
        u"'Servizio sospeso: chiamare l''amministrazione')"_s);
    auto* segnalazioni = new frmSegnalazioni;
    segnalazioni->Display(99001);
    finestre.emplace_back(segnalazioni);
    finestre.emplace_back(RegistroFinestre::creaFinestra(u"frmFendri"_s, {{u"TipoOperazione"_s, 0}}));
    for (QPointer<QWidget>& w : finestre) {
        ASSERT_TRUE(w);
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        for (const QString& difetto : finestre_prova::Difetti(w, kSchermo))
            ADD_FAILURE() << difetto.toStdString();
        w->close();
        QCoreApplication::processEvents();
        delete w.data();
    }
    c.exec(u"DELETE FROM CliFor WHERE Codice = 99001"_s);
    Globale::Ente().FlGestFendri = interna;
    EXPECT_TRUE(p.domandeNonDipinte().isEmpty()) << p.domandeNonDipinte().join(u"\n"_s).toStdString();
}

// The elaboration window on its VAT pages, for a body with monthly VAT: the
// customer/supplier list's extra data (mode 17, in 2007) and the suspended-VAT
// page (mode 22), each painted with its inputs shown and fitting the screen.
TEST(OgniFinestra, TheElaborationWindowsVatPagesPaintShowTheirInputsAndFit) {
    finestre_prova::Finestre p;
    const QString gestione = Globale::Ente().GestIVA;
    const int anno = Globale::Run().AnnoCorrente;
    Globale::Ente().GestIVA = u"M"_s;
    for (const auto& [modo, pagina] : {std::pair{17, u"tabElencoIva"_s}, std::pair{22, u"tabIvaSospesa"_s}}) {
        SCOPED_TRACE(modo);
        Globale::Run().AnnoCorrente = modo == 17 ? 2007 : anno;
        QPointer<QWidget> w = RegistroFinestre::creaFinestra(u"frmElabora"_s, {{u"Elaborazione"_s, modo}});
        ASSERT_TRUE(w) << "not registered";
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QCoreApplication::processEvents();
        ASSERT_TRUE(w);
        auto* schede = w->findChild<QTabWidget*>(u"tabElabora"_s);
        ASSERT_NE(schede, nullptr);
        EXPECT_EQ(schede->currentWidget()->objectName(), pagina);
        for (const QString& difetto : finestre_prova::Difetti(w, kSchermo))
            ADD_FAILURE() << difetto.toStdString();
        w->close();
        QCoreApplication::processEvents();
        delete w.data();
    }
    Globale::Ente().GestIVA = gestione;
    Globale::Run().AnnoCorrente = anno;
    EXPECT_TRUE(p.domandeNonDipinte().isEmpty()) << p.domandeNonDipinte().join(u"\n"_s).toStdString();
}

// The elaboration window's pages that take data from elsewhere: page 0 in the
// opening from another entity (21) and the master-table import (19), page 1 of
// the sibling product's parties (23, and 3 with its residue page): each paints,
// shows its inputs and fits.
TEST(OgniFinestra, ThePagesOfDataFromAnotherEntityOrTheSibling) {
    finestre_prova::Finestre p;
    for (const auto& [modo, pagina] :
         {std::pair{21, u"Bilancio di Apertura"_s}, std::pair{19, u"Importa Tabelle"_s},
          std::pair{23, u"Importa Anagrafiche"_s}, std::pair{3, u"Importa Anagrafiche"_s}}) {
        SCOPED_TRACE(modo);
        PaginaDelModo(modo, pagina, modo == 21 || modo == 19 ? u"ucoEnti"_s : u"ucoToolbarZBK"_s);
    }
    EXPECT_TRUE(p.domandeNonDipinte().isEmpty()) << p.domandeNonDipinte().join(u"\n"_s).toStdString();
}

// The PagoPA window's bank-statement page on the payments tab: its frame as the
// menu opens it, then with the movements of a statement checked in its grid.
TEST(OgniFinestra, ThePagoPAStatementPagePaintsWithItsMovements) {
    finestre_prova::Finestre p;
    db::Connection& c = *Globale::Run().cnAzienda;
    c.exec(u"DELETE FROM Abilitazioni WHERE Parametro = 'PagoPA'"_s);
    c.exec(
        u"INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES ('PagoPA', '1', "
        u"'<colData>1<colImporto>3<colDescrizione>2')"_s);
    c.exec(u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, flWS) VALUES (1, 'R', 'E', ?, 0)"_s,
           {QDate(2025, 3, 1).startOfDay()});
    c.exec(
        u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, ImportoPagato, ImportoPN, IUV, "
        u"IdentificativoFlusso, Stato, flChiuso) VALUES (1, 1, ?, 0, 'IUV1', 'FL-2025-000001', 'E', 0)"_s,
        {QVariant::fromValue(Amount::fromUnits(150))});
    QTemporaryDir dir;
    const QString file = dir.filePath(u"ec.csv"_s);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "Data;Descrizione;Importo\r\n04/03/2025;BONIFICO /URI/FL-2025-000001 TRN 1;150,00\r\n"
            "05/03/2025;BONIFICO /URI/FL-2025-000009 TRN 2;10,00\r\n");
    }
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    QPointer<QWidget> w = RegistroFinestre::creaFinestra(u"frmPagoPA"_s, {});
    ASSERT_TRUE(w);
    auto* f = qobject_cast<frmPagoPA*>(w.data());
    ASSERT_NE(f, nullptr);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    f->MostraScheda(frmPagoPA::Rendicontazione);
    f->mnuControllaVersamentiEC_Click();
    QCoreApplication::processEvents();
    for (const QString& difetto : finestre_prova::Difetti(w, kSchermo))
        ADD_FAILURE() << difetto.toStdString();
    utente::clicca(w->findChild<QWidget*>(u"cmdControllaEC"_s));
    auto* g = w->findChild<Grid*>(u"dbgControllaEC"_s);
    ASSERT_TRUE(g && g->isVisible());
    EXPECT_EQ(g->model().topRowCount(), 2);
    QCoreApplication::processEvents();
    for (const QString& difetto : finestre_prova::Difetti(w, kSchermo))
        ADD_FAILURE() << difetto.toStdString();
    w->close();
    QCoreApplication::processEvents();
    delete w.data();
    Seams::setFiles(nullptr);
    c.exec(u"DELETE FROM PagoPaVersamenti"_s);
    c.exec(u"DELETE FROM PagoPA"_s);
    EXPECT_TRUE(p.domandeNonDipinte().isEmpty()) << p.domandeNonDipinte().join(u"\n"_s).toStdString();
}

}  // namespace
