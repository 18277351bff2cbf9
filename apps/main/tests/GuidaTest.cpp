// The user guide: built beside the program from its text, and opened by F1 on
// the main window through the desktop.

#include "apps/main/tests/FinestreDiProva.h"
#include "common/run/Seams.h"
#include "common/testing/FileDiProva.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Reads the guide from the application directory and looks for its three section headings, then
// sends F1 to the active main window. A recorder put in place of the desktop collects what would
// be opened, and its single entry must resolve to the file read at the start.
TEST(Guida, F1OpensTheGuideShippedBesideTheProgram) {
    const QString guida = QDir(QCoreApplication::applicationDirPath()).filePath(u"Sorvane.html"_s);
    QFile f(guida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << guida.toStdString();
    const QString html = QString::fromUtf8(f.readAll());
    for (const QString& titolo : {u"<h2>Installazione e primo avvio</h2>"_s,
                                  u"<h2>Il lavoro di ogni giorno</h2>"_s, u"<h2>Dove vanno i file</h2>"_s})
        EXPECT_TRUE(html.contains(titolo)) << titolo.toStdString();

    finestre_prova::Finestre p;
    QStringList aperti;
    Seams::setDesktop(std::make_unique<testing_file::FileAperti>(&aperti));
    QWidget* principale = p.principale();
    principale->show();
    principale->activateWindow();
    // A window-level shortcut fires only in the active window, so the key must wait for
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(principale));
    QAction* voce = principale->findChild<QAction*>(u"mnuHelp"_s);
    ASSERT_NE(voce, nullptr);
    ASSERT_TRUE(voce->isVisible() && voce->isEnabled());
    // With no focused widget the key goes to the window itself.
    QWidget* fuoco = QApplication::focusWidget() ? QApplication::focusWidget() : principale;
    QTest::keyClick(fuoco, Qt::Key_F1);

    QCoreApplication::processEvents();
    Seams::setDesktop(nullptr);
    // Stops before first() on an empty list, and fails if F1 opened the guide twice.
    ASSERT_EQ(aperti.size(), 1);
    // The recorded URL becomes a local path, and both sides are made canonical so that symlinks or
    // "." segments don't matter: /a/./Sorvane.html equals /a/Sorvane.html.
    EXPECT_EQ(QFileInfo(QUrl(aperti.first()).toLocalFile()).canonicalFilePath().toStdString(),
              QFileInfo(guida).canonicalFilePath().toStdString());
}

}  // namespace
