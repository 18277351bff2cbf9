// The password change, the questions and the file dialogs driven by keys and
// clicks, offscreen, as a user at the screen drives them.

#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/Applicazione.h"
#include "shell/frmLogin.h"
#include "shell/frmPasswordCmb.h"
#include "shell/widgets/WindowSeams.h"

#include <gtest/gtest.h>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QString kTroppoLunga = u"La password può avere lunghezza massima di 10 caratteri!"_s;

// The window opens in the old-password box, where typing and Backspace say
// nothing; Tab reaches the new one. Keys that move the focus, select or delete
// type nothing into a full new-password box and say nothing; Tab reaches the
// confirmation box. A typed character there tells the limit.
TEST(CambioChiaveTastiera, KeysThatTypeNothingRaiseNoMessage) {
    testing_app::assicuraApplicazione();
    UseScriptedPrompt prompt;
    frmPasswordCmb f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto* vecchia = f.findChild<QLineEdit*>(u"txtChiaveOld"_s);
    auto* nuova = f.findChild<QLineEdit*>(u"txtChiave1"_s);
    auto* conferma = f.findChild<QLineEdit*>(u"txtChiave2"_s);
    ASSERT_EQ(QApplication::focusWidget(), vecchia);
    utente::digita(u"Vecchia123"_s);
    utente::premi(Qt::Key_Backspace);
    EXPECT_EQ(vecchia->text(), u"Vecchia12"_s);
    EXPECT_TRUE(prompt->shown().empty());
    utente::premi(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), nuova);
    utente::digita(u"Abcdefgh12"_s);
    ASSERT_EQ(nuova->text().size(), 10);
    EXPECT_TRUE(prompt->shown().empty());

    const std::pair<Qt::Key, Qt::KeyboardModifiers> muti[] = {{Qt::Key_A, Qt::ControlModifier},
                                                              {Qt::Key_C, Qt::ControlModifier},
                                                              {Qt::Key_End, {}},
                                                              {Qt::Key_Left, {}},
                                                              {Qt::Key_Right, {}},
                                                              {Qt::Key_Home, {}},
                                                              {Qt::Key_End, {}},
                                                              {Qt::Key_Up, {}},
                                                              {Qt::Key_Down, {}}};
    for (const auto& [tasto, mod] : muti) {
        utente::premi(tasto, mod);
        EXPECT_TRUE(prompt->shown().empty()) << tasto;
    }
    utente::premi(Qt::Key_Tab);
    EXPECT_TRUE(prompt->shown().empty());
    EXPECT_EQ(QApplication::focusWidget(), conferma);
    utente::digita(u"Abcdefgh12"_s);
    EXPECT_EQ(conferma->text(), u"Abcdefgh12"_s);
    utente::premi(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), nuova);
    EXPECT_TRUE(prompt->shown().empty());

    // The caret at the end of the full box: Backspace deletes and says nothing.
    utente::premi(Qt::Key_End);
    utente::premi(Qt::Key_Backspace);
    EXPECT_TRUE(prompt->shown().empty());
    EXPECT_EQ(nuova->text(), u"Abcdefgh1"_s);
    // A character typed into the full box is told and refused.
    utente::digita(u"2x"_s);
    ASSERT_EQ(prompt->shown().size(), 1u);
    EXPECT_EQ(prompt->last(), kTroppoLunga);
    EXPECT_EQ(nuova->text(), u"Abcdefgh12"_s);

    // After a reset code the old password is not asked: the window opens in the new one.
    frmPasswordCmb r;
    r.setSenzaVecchia(true);
    r.show();
    r.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&r));
    EXPECT_EQ(QApplication::focusWidget(), r.findChild<QLineEdit*>(u"txtChiave1"_s));
}

// The sign-in window opens in the user box and Tab goes forward: user,
// password, then the OK button; Shift+Tab comes back. With a proposed user it
// opens in the password box.
TEST(AccessoTastiera, OpensInTheUserBoxAndTabGoesForward) {
    testing_app::assicuraApplicazione();
    UseScriptedPrompt prompt;
    {
        frmLogin f;
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        auto* boxUtente = f.findChild<QLineEdit*>(u"txtUtente"_s);
        auto* chiave = f.findChild<QLineEdit*>(u"txtChiave"_s);
        EXPECT_EQ(QApplication::focusWidget(), boxUtente);
        utente::digita(u"sysadm"_s);
        EXPECT_EQ(boxUtente->text(), u"sysadm"_s);
        utente::premi(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), chiave);
        EXPECT_EQ(boxUtente->text(), u"SYSADM"_s);
        utente::premi(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f.findChild<QPushButton*>(u"cmdOK"_s));
        utente::premi(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), chiave);
    }
    frmLogin f;
    f.setUtenteProposto(u"sysadm"_s);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(QApplication::focusWidget(), f.findChild<QLineEdit*>(u"txtChiave"_s));
}

// A question shows the toolkit's buttons in Italian and is answered from the
// keyboard by their mnemonics.
TEST(DomandeTastiera, YesAndNoInItalianAnsweredByKey) {
    testing_app::assicuraApplicazione();
    ASSERT_TRUE(Applicazione::caricaTraduzioni()) << "Italian translations of the toolkit not installed";
    WidgetPrompt domanda;
    for (const auto& [tasto, atteso] :
         {std::pair{Qt::Key_S, Answer::Yes}, std::pair{Qt::Key_N, Answer::No}}) {
        QStringList testi;
        bool dipinta = false;
        utente::quandoModale([&testi, &dipinta, tasto = tasto](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            if (!box) return;
            for (QAbstractButton* b : box->buttons()) testi << b->text();
            dipinta = box->width() > 0 && box->height() > 0 && box->isVisible();
            QTest::keyClick(box, tasto);
        });
        EXPECT_EQ(
            domanda.message(u"Confermi la creazione della nuova azienda?"_s, Buttons::YesNo, Icon::Question),
            atteso);
        testi.sort();
        EXPECT_EQ(testi, (QStringList{u"&No"_s, u"&Sì"_s}));
        EXPECT_TRUE(dipinta);
    }
}

// A file dialog speaks Italian and opens in the user's documents, then in the
// folder last used; never in the program's working folder.
TEST(DomandeTastiera, FileDialogInItalianOpensInDocumentsThenTheLastFolder) {
    testing_app::assicuraApplicazione();
    ASSERT_TRUE(Applicazione::caricaTraduzioni());
    QTemporaryDir casa;
    const QByteArray homePrima = qgetenv("HOME"), xdgPrima = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", casa.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (casa.path() + u"/.config"_s).toUtf8());
    QDir(casa.path()).mkpath(u"Documents"_s);
    QDir(casa.path()).mkpath(u"Altro"_s);
    const QString documenti = QDir(casa.path()).filePath(u"Documents"_s);
    const QString altro = QDir(casa.path()).filePath(u"Altro"_s);

    WidgetFiles files;
    QString cartella;
    QStringList pulsanti;
    const auto salva = [&](const QString& nome) {
        utente::quandoModale([&, nome](QWidget* m) {
            auto* d = qobject_cast<QFileDialog*>(m);
            if (!d) return;
            cartella = d->directory().absolutePath();
            for (auto* box : d->findChildren<QDialogButtonBox*>())
                for (QAbstractButton* b : box->buttons()) pulsanti << b->text().remove(u'&');
            // The name typed over the one proposed, in the box that has the focus, then Enter.
            utente::premi(Qt::Key_A, Qt::ControlModifier);
            utente::digita(nome);
            utente::premi(Qt::Key_Return);
        });
    };
    salva(altro + u"/a.pdf"_s);
    EXPECT_EQ(files.saveFile(u"Esporta"_s, u"elenco.pdf"_s, u"PDF (*.pdf)"_s), altro + u"/a.pdf"_s);
    EXPECT_EQ(cartella, documenti);
    EXPECT_TRUE(pulsanti.contains(u"Salva"_s)) << pulsanti.join(u',').toStdString();
    EXPECT_TRUE(pulsanti.contains(u"Annulla"_s)) << pulsanti.join(u',').toStdString();

    pulsanti.clear();
    salva(u"b.pdf"_s);
    EXPECT_EQ(files.saveFile(u"Esporta"_s, {}, u"PDF (*.pdf)"_s), altro + u"/b.pdf"_s);
    EXPECT_EQ(cartella, altro);

    qputenv("HOME", homePrima);
    if (xdgPrima.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", xdgPrima);
}

}  // namespace
