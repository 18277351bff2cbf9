#include "common/run/DllCalls.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

TEST(DllCalls, ChildThatNeverExitsIsStoppedAtTheTimeOut) {
    QElapsedTimer t;
    t.start();
    try {
        DllCalls::ShellSync(QStringLiteral("/bin/sh"),
                            {QStringLiteral("-c"), QStringLiteral("trap '' TERM; sleep 60")}, 1);
        FAIL() << "no time-out";
    } catch (const DllCalls::ShellError& e) {
        EXPECT_EQ(e.codice, DllCalls::ShellError::Codice::Scaduto);
    }
    EXPECT_LT(t.elapsed(), 15000);
    EXPECT_FALSE(DllCalls::ShellAttendi(QStringLiteral("/bin/sleep"), {QStringLiteral("60")}, 1));
    EXPECT_LT(t.elapsed(), 20000);
}

TEST(DllCalls, ExitCodeAndProgramThatCannotStart) {
    EXPECT_EQ(
        DllCalls::ShellSync(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}), 3);
    EXPECT_TRUE(DllCalls::ShellAttendi(QStringLiteral("/bin/true"), {}, 5));
    try {
        DllCalls::ShellSync(QStringLiteral("/nessuno/programma"), {});
        FAIL();
    } catch (const DllCalls::ShellError& e) {
        EXPECT_EQ(e.codice, DllCalls::ShellError::Codice::NonAvviato);
    }
    UseScriptedPrompt p;
    EXPECT_FALSE(DllCalls::EseguiFile(QStringLiteral("/bin/true"), {}, true));  // never raised rights
}

TEST(DllCalls, PathsFoldersAndFiles) {
    EXPECT_EQ(Condivisa::EstraiPercorso(QStringLiteral("/a/b.txt")), u"/a/");
    EXPECT_EQ(Condivisa::EstraiNomeFile(QStringLiteral("/a/b.txt")), u"b.txt");
    EXPECT_EQ(Condivisa::EstraiPercorso(QStringLiteral("b.txt")), QString());
    EXPECT_EQ(Condivisa::EstraiNomeFile(QStringLiteral("b.txt")), u"b.txt");
    EXPECT_EQ(DllCalls::CartellaFile(QStringLiteral("/a/b/c.db")), u"/a/b");
    QString p = QStringLiteral("/a/b  ");
    DllCalls::AggiungiBarra(p);
    EXPECT_EQ(p, u"/a/b/");
    EXPECT_EQ(DllCalls::TagliaNul(QStringLiteral("abc") + QChar(0) + QStringLiteral("def")), u"abc");
    EXPECT_FALSE(DllCalls::CartellaSpeciale(DllCalls::Cartella::Temporanea).isEmpty());

    QTemporaryDir d;
    const QString z = d.path() + QStringLiteral("/X/Y/Z/");
    EXPECT_TRUE(Globale::CreaCartella(z));
    EXPECT_TRUE(QFileInfo(z).isDir());
    EXPECT_FALSE(Globale::CreaCartella(z));  // already there

    const QString f = d.filePath(QStringLiteral("testo.txt"));
    ASSERT_TRUE(Condivisa::ScriviFile(QString(100, u'x'), f));
    ASSERT_TRUE(Condivisa::ScriviFile(QStringLiteral("€uro àèìòù"), f));
    QFile r(f);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    EXPECT_EQ(r.readAll(), QByteArray("\x80uro \xE0\xE8\xEC\xF2\xF9"));

    Globale::Run().CartellaRadice = d.path() + u'/';
    Globale::Run().AziendaCorrente = 7;
    EXPECT_EQ(Globale::CartellaDocumenti(0, QStringLiteral(" Fatture ")),
              d.path() + QStringLiteral("/Documenti/7/Fatture/"));
    EXPECT_TRUE(QFileInfo(d.path() + QStringLiteral("/Documenti/7/Fatture")).isDir());
    Globale::Run().CartellaRadice.clear();
    Globale::Run().AziendaCorrente = 0;

    EXPECT_EQ(DllCalls::GetNomeComputer(1000), Seams::workstation().name());
    EXPECT_EQ(DllCalls::GetNomeComputer(0), QString());

    // Only the second lock of one folder fails; the lock ends with its owner.
    auto primo = DllCalls::BloccaCartella(d.path());
    ASSERT_TRUE(primo);
    EXPECT_FALSE(DllCalls::BloccaCartella(d.path()));
    primo.reset();
    EXPECT_TRUE(DllCalls::BloccaCartella(d.path()));
}

TEST(DllCalls, FileChoosersCheckTheKind) {
    struct Scelta : FileChooser {
        QString nome;
        std::optional<QString> openFile(const QString&, const QString&, const QString&) override {
            return nome;
        }
        std::optional<QStringList> openFiles(const QString&, const QString&, const QString&) override {
            return {};
        }
        std::optional<QString> saveFile(const QString&, const QString&, const QString&) override {
            return {};
        }
        std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    };
    auto s = std::make_unique<Scelta>();
    auto* sp = s.get();
    Seams::setFiles(std::move(s));
    UseScriptedPrompt p;
    QString n;
    sp->nome = QStringLiteral("/a/Libro.XLSX");
    EXPECT_TRUE(Condivisa::ScegliFileExcel(n, QStringLiteral("Importa"), false, QStringLiteral(".xlsx")));
    EXPECT_EQ(n, sp->nome);
    sp->nome = QStringLiteral("/a/dati.txt");
    EXPECT_FALSE(Condivisa::ScegliFileCSV(n, QStringLiteral("Importa")));
    EXPECT_EQ(p->last(), u"Il nome indicato non è corretto!");
    Seams::setFiles(nullptr);
}

}  // namespace
