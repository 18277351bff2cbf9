// The patch list, the patch installer and the run of each updater over a whole
// installation.

#include "common/run/FilePrivati.h"
#include "common/run/Settings.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ChiaveDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "updater/AggiornamentoInstallazione.h"
#include "updater/CreazioneDatabase.h"
#include "updater/Definizioni.h"
#include "updater/InstallazionePatch.h"
#include "updater/PatchList.h"
#include "updater/frmMainSQL.h"
#include "updater/frmQuadrel.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Given to CreazioneDatabase for the catalogue only; the template and the entities are made
// without it.
const QString kPassword = QStringLiteral("primo accesso");

// Makes the parent folders and replaces an existing file. A failed ASSERT returns from this helper
// only, so the calling test is marked as failed but carries on.
void scriviTesto(const QString& path, const QString& testo) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(testo.toUtf8());
}

// A file that cannot be opened reads as empty text, so a comparison with the expected content
// fails for a missing file too.
QString leggiTesto(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

void impostaData(const QString& path, const QDateTime& t) {
    QFile f(path);
    // ReadWrite keeps the content, where WriteOnly would empty the file. Qt sets a file time only
    // on an open file.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
}

// A data-patch database made from statements.
void creaPatch(const QString& path, const QStringList& istruzioni) {
    // SQLite creates a file but not the folders above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto c = db::Connection::open(db::ConnectionOptions::sqlite(path, true));
    // The statements add to whatever the file already holds, so a CREATE TABLE for a table that is
    // there fails. Callers that want a fresh patch remove the file first or take another name.
    for (const QString& s : istruzioni) c->exec(s);
}

// Settings of the test in a file of its own.
class ConImpostazioni : public ::testing::Test {
  protected:
    void SetUp() override {
        // The settings file, the program search and the clock are state of the whole process, not
        // of the fixture, so TearDown has to put each one back.
        Impostazioni::setFile(dir_.filePath(QStringLiteral("Sorvane.ini")));
        // By default no program is found, so a list with an App line makes LeggiPatchList show its
        // message about the missing path.
        modGlobale::setCercaApplicazione([](const QString&) { return QString(); });
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2024, 12, 15), QTime(14, 30, 0))));
    }
    void TearDown() override {
        Seams::setClock(nullptr);
        modGlobale::setCercaApplicazione({});
        // Undone here, while the folder still exists: dir_ deletes itself with the fixture, after
        // TearDown.
        Impostazioni::setFile({});
    }
    QTemporaryDir dir_;
    UseScriptedPrompt prompt_;
};

// --- patch list ---------------------------------------------------------------------------

TEST(PatchList, PathsThatLeaveTheInstallationAreRefused) {
    // One line of a patch list and the path it must become. Backslashes turn into slashes and a
    // doubled separator into one, while an absolute path, a drive letter, a leading ~, an empty
    // line and any . or .. step are refused.
    struct Caso {
        const char* riga;
        const char* atteso;  // nullptr: refused
    };
    const Caso casi[] = {
        {"Reports\\Fatture.rpt", "Reports/Fatture.rpt"},
        {"Sorvane", "Sorvane"},
        {"a\\\\b.txt", "a/b.txt"},
        {"../x", nullptr},
        {"Reports\\..\\..\\x", nullptr},
        {"/etc/passwd", nullptr},
        {"\\etc\\passwd", nullptr},
        {"C:\\Windows\\x.dll", nullptr},
        {"~/x", nullptr},
        {"./x", nullptr},
        {"", nullptr},
    };
    for (const Caso& c : casi) {
        const auto r = modGlobale::PercorsoRelativo(QString::fromUtf8(c.riga));
        // value_or puts in a text that matches no expected path, so a wrongly refused line fails
        // with a readable message instead of reading an empty optional.
        if (c.atteso)
            EXPECT_EQ(r.value_or(QStringLiteral("<rifiutato>")), QString::fromUtf8(c.atteso)) << c.riga;
        else
            EXPECT_FALSE(r.has_value()) << c.riga;
    }
}

// Adds nothing to the fixture; it gives the tests of the list reader a suite name of their own.
class LetturaPatchList : public ConImpostazioni {};

TEST_F(LetturaPatchList, HeaderKeysAreExactAndTheLastOneCounts) {
    // Of the three candidates, version=9.9.9 is ignored for its small letter, 1.0.1 is replaced by
    // the later line, and " 1.0.2 " is trimmed to 1.0.2. The line without an equals sign is passed
    // over and does not fail the reading.
    scriviTesto(dir_.filePath(QStringLiteral("patch/PatchList.txt")),
                QStringLiteral(
                    "TitleForm = Patch di prova\nversion=9.9.9\nVersion=1.0.1\nVersion= 1.0.2 \n"
                    "riga senza uguale\nApp=Sorvane\nFile=Reports\\Fatture.rpt\nSourceDatabase=Dati.db\n"));
    // The installation is worked out from this path alone, and none of it has to exist:
    // /inst/Database/Ditte.db gives /inst/Database/ for the databases and the folder above it,
    // /inst/, as the root.
    Impostazioni::scrivi(QStringLiteral("DbSection"), QStringLiteral("DbPath"),
                         QStringLiteral("/inst/Database/Ditte.db"));
    // The folder is given with a trailing slash here and must come back from CartellaOrigine
    // without it.
    ASSERT_TRUE(modGlobale::LeggiPatchList(dir_.filePath(QStringLiteral("patch/"))));
    const auto& p = modGlobale::Patch();
    EXPECT_EQ(p.TitleForm, QStringLiteral("Patch di prova"));
    EXPECT_EQ(p.Version, QStringLiteral("1.0.2"));
    EXPECT_EQ(p.File, QStringList{QStringLiteral("Reports/Fatture.rpt")});
    EXPECT_EQ(p.CartellaRadice, QStringLiteral("/inst/"));
    EXPECT_EQ(p.CartellaDatabase, QStringLiteral("/inst/Database/"));
    // The folder given, and the private copy the run reads.
    EXPECT_EQ(p.CartellaOrigine, dir_.filePath(QStringLiteral("patch")));
    EXPECT_EQ(p.SourceDatabasePath, p.CartellaPatch + QStringLiteral("/Dati.db"));
    // The program is not installed where it can be found: the user is told.
    EXPECT_TRUE(prompt_->last().startsWith(QStringLiteral("Path dell'applicazione non trovato!")));
}

// The missing program path is told only when the patch names a program that is
// not found.
TEST_F(LetturaPatchList, TheProgramPathIsReportedOnlyWhenMissing) {
    struct Caso {
        const char* lista;
        const char* trovato;  // what the search finds
        bool messaggio;
    };
    // In the first case the search would find nothing either, but the list names no program, so
    // there is nothing to report.
    for (const Caso& c : {Caso{"Version=1.0.0\n", "", false}, Caso{"App=Sorvane\n", "/opt/Sorvane/", false},
                          Caso{"App=Sorvane\n", "", true}}) {
        // The texts pile up from case to case; without this the message of an earlier case could
        // count for a later one.
        prompt_->clear();
        const QString trovato = QString::fromLatin1(c.trovato);
        // Captured by value because the search function stays installed after this turn of the
        // loop, when the local string is gone.
        modGlobale::setCercaApplicazione([trovato](const QString&) { return trovato; });
        scriviTesto(dir_.filePath(QStringLiteral("pp/PatchList.txt")), QString::fromLatin1(c.lista));
        ASSERT_TRUE(modGlobale::LeggiPatchList(dir_.filePath(QStringLiteral("pp"))));
        EXPECT_EQ(
            prompt_->texts().join(u'\n').contains(QStringLiteral("Path dell'applicazione non trovato!")),
            c.messaggio)
            << c.lista << c.trovato;
    }
}

TEST_F(LetturaPatchList, MissingListOrEscapingFileLineIsAnError) {
    // This folder does not exist; a list that cannot be read gives false and a message.
    EXPECT_FALSE(modGlobale::LeggiPatchList(dir_.filePath(QStringLiteral("vuota"))));
    EXPECT_TRUE(prompt_->last().startsWith(QStringLiteral("Errore sul file <PatchList.txt>:\n")));
    // The good File line in front does not save the list: one escaping line refuses it as a whole,
    // and the message quotes that line.
    scriviTesto(dir_.filePath(QStringLiteral("p/PatchList.txt")),
                QStringLiteral("App=Sorvane\nFile=Reports\\Ok.rpt\nFile=../x\n"));
    EXPECT_FALSE(modGlobale::LeggiPatchList(dir_.filePath(QStringLiteral("p"))));
    EXPECT_TRUE(prompt_->last().contains(QStringLiteral("../x")));
    // The program is a bare name: a path would choose where the files go.
    for (const char* app : {"/usr/bin/env", "..", "../Sorvane", "bin/env", "C:\\Windows\\x", "~root"}) {
        scriviTesto(
            dir_.filePath(QStringLiteral("p/PatchList.txt")),
            QStringLiteral("App=") + QString::fromUtf8(app) + QStringLiteral("\nFile=Reports\\Ok.rpt\n"));
        EXPECT_FALSE(modGlobale::LeggiPatchList(dir_.filePath(QStringLiteral("p")))) << app;
        EXPECT_TRUE(prompt_->last().startsWith(QStringLiteral("Errore sul file <PatchList.txt>:\n"))) << app;
    }
}

// --- a file-kind installation ---------------------------------------------------------------

class Installazione : public ConImpostazioni {
  protected:
    // Lays out an installation of SQLite files: the template Sorvane.db in the root, the catalogue
    // and the entities in Database. The entity numbers 1 and 7 leave a gap, so code that counted
    // upwards instead of reading Aziende would look for a Sorvane2.db that is not there.
    void SetUp() override {
        ConImpostazioni::SetUp();
        radice_ = dir_.filePath(QStringLiteral("inst/"));
        // The folder must exist before the first database is made in it.
        QDir().mkpath(radice_ + QStringLiteral("Database"));
        CreazioneDatabase maker;
        maker.Crea(TipoDatabase::Modello,
                   db::ConnectionOptions::sqlite(radice_ + QStringLiteral("Sorvane.db")));
        maker.Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(catalogo()), kPassword);
        for (int n : {1, 7}) maker.Crea(TipoDatabase::Azienda, db::ConnectionOptions::sqlite(entita(n)));
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(catalogo()));
        for (int n : {1, 7}) c->exec(QStringLiteral("INSERT INTO Aziende (Codice) VALUES (?)"), {n});
        // LeggiPatchList takes the installation's folders from this setting; the updater runs are
        // given radice_ directly.
        Impostazioni::scrivi(QStringLiteral("DbSection"), QStringLiteral("DbPath"), catalogo());
    }
    QString catalogo() const { return radice_ + QStringLiteral("Database/Ditte.db"); }
    QString entita(int n) const { return radice_ + QStringLiteral("Database/Sorvane%1.db").arg(n); }
    // Listed in the order a run handles them: template, catalogue, entities. Tests rely on the
    // positions, so a change of order here changes what they check.
    QStringList tutte() const {
        return {radice_ + QStringLiteral("Sorvane.db"), catalogo(), entita(1), entita(7)};
    }
    QString radice_;
};

// The patch folder is flat: Reports\Nuovo.rpt is read from patch/Nuovo.rpt and written to
// Reports/Nuovo.rpt under the installation root.
TEST_F(Installazione, FilesAreCopiedOnlyWhenNewer) {
    const QString patch = dir_.filePath(QStringLiteral("patch"));
    scriviTesto(patch + QStringLiteral("/Nuovo.rpt"), QStringLiteral("nuovo"));
    scriviTesto(patch + QStringLiteral("/Vecchio.rpt"), QStringLiteral("dalla patch"));
    scriviTesto(radice_ + QStringLiteral("Reports/Vecchio.rpt"), QStringLiteral("installato"));
    // Dates the patch's copy to 2020, while the installed file has just been written and is
    // therefore newer. The times compared are those of the files, which the fixed clock does not
    // touch.
    impostaData(patch + QStringLiteral("/Vecchio.rpt"), QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    scriviTesto(patch + QStringLiteral("/PatchList.txt"),
                QStringLiteral("App=Sorvane\nFile=Reports\\Nuovo.rpt\nFile=Reports\\Vecchio.rpt\n"));
    ASSERT_TRUE(modGlobale::LeggiPatchList(patch));
    QString uscita;
    InstallazionePatch inst(
        modGlobale::Patch(), InstallazionePatch::Variante::File,
        [&](const QString& t, bool a) { uscita += t + (a ? QStringLiteral("\n") : QString()); });
    // The folder holds no database patch, so the installer ends after the files. An older file
    // that is left out does not count as a failure.
    EXPECT_EQ(inst.Installa(), InstallazionePatch::Esito::SoloFile);
    EXPECT_EQ(leggiTesto(radice_ + QStringLiteral("Reports/Nuovo.rpt")), QStringLiteral("nuovo"));
    EXPECT_EQ(leggiTesto(radice_ + QStringLiteral("Reports/Vecchio.rpt")), QStringLiteral("installato"));
    EXPECT_TRUE(uscita.contains(QStringLiteral("Copia del file 'Reports/Nuovo.rpt' in corso...fatto.\n")));
    EXPECT_TRUE(
        uscita.contains(QStringLiteral("Copia del file 'Reports/Vecchio.rpt' in corso...annullato !\n")));
}

TEST_F(Installazione, DataPatchIsAllOrNothingAcrossDatabases) {
    const QString patch = dir_.filePath(QStringLiteral("patch"));
    // The list does not name Ditte.db; the installer picks it up from the folder by its name.
    // Dati.db, in contrast, is found through the SourceDatabase line.
    creaPatch(patch + QStringLiteral("/Ditte.db"),
              {QStringLiteral("CREATE TABLE ADD_Gruppi (Gruppo TEXT, Descrizione TEXT)"),
               QStringLiteral("INSERT INTO ADD_Gruppi VALUES ('OPER', 'Operatori')")});
    // The query adds a "!" to each description, so "Bonifico!" in the end proves both that the
    // DEL_TabPag row arrived in TabPag and that the query ran after it, once.
    creaPatch(patch + QStringLiteral("/Dati.db"),
              {QStringLiteral("CREATE TABLE DEL_TabPag (Codice TEXT, Descrizione TEXT)"),
               QStringLiteral("INSERT INTO DEL_TabPag VALUES ('BB', 'Bonifico')"),
               QStringLiteral("CREATE TABLE Queries (Nome TEXT, Istruzione TEXT)"),
               QStringLiteral("INSERT INTO Queries VALUES ('Query01', "
                              "'UPDATE TabPag SET Descrizione = Descrizione || ''!''')")});
    scriviTesto(patch + QStringLiteral("/PatchList.txt"),
                QStringLiteral("App=Sorvane\nSourceDatabase=Dati.db\n"));
    ASSERT_TRUE(modGlobale::LeggiPatchList(patch));
    QString uscita;
    // Each call builds a new installer on the list as it stands at that moment and empties the
    // text, so the checks that follow see only the last attempt.
    auto installa = [&] {
        uscita.clear();
        InstallazionePatch inst(
            modGlobale::Patch(), InstallazionePatch::Variante::File,
            [&](const QString& t, bool a) { uscita += t + (a ? QStringLiteral("\n") : QString()); });
        return inst.Installa();
    };
    ASSERT_EQ(installa(), InstallazionePatch::Esito::Completata) << uscita.toStdString();
    for (const QString& p : {radice_ + QStringLiteral("Sorvane.db"), entita(1), entita(7)}) {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(p));
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT Descrizione FROM TabPag WHERE Codice = 'BB'")).toString(),
                  QStringLiteral("Bonifico!"))
            << p.toStdString();
    }
    EXPECT_TRUE(uscita.contains(
        QStringLiteral("Esecuzione della query di aggiornamento 'Query01' in corso...fatto.")));

    // The same patch again: its ADD row repeats a key in the catalogue. No
    // database keeps anything of the run (the entities' DEL would have run first).
    {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(entita(7)));
        // A mark made by hand: if the patch's work on TabPag in entity 7 were kept, this text
        // would be gone.
        c->exec(QStringLiteral("UPDATE TabPag SET Descrizione = 'a mano'"));
    }
    // Another file name, because Dati.db already has a DEL_TabPag table and creaPatch would fail
    // on creating it again.
    creaPatch(patch + QStringLiteral("/Dati2.db"),
              {QStringLiteral("CREATE TABLE DEL_TabPag (Codice TEXT, Descrizione TEXT)"),
               QStringLiteral("INSERT INTO DEL_TabPag VALUES ('XX', 'Altro')")});
    scriviTesto(patch + QStringLiteral("/PatchList.txt"),
                QStringLiteral("App=Sorvane\nSourceDatabase=Dati2.db\n"));
    {
        // The duplicate is in the last entity this time.
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(patch + QStringLiteral("/Ditte.db")));
        // The first installation already put OPER into the catalogue. With ALTRO instead, the
        // catalogue takes its row without a conflict, and the failure comes from entity 7 only.
        c->exec(QStringLiteral("DELETE FROM ADD_Gruppi"));
        c->exec(QStringLiteral("INSERT INTO ADD_Gruppi VALUES ('ALTRO', 'Altri')"));
        auto e = db::Connection::open(db::ConnectionOptions::sqlite(patch + QStringLiteral("/Dati2.db")));
        e->exec(QStringLiteral("CREATE TABLE ADD_TabCollProf (Codice INTEGER, Descrizione TEXT)"));
        e->exec(QStringLiteral("INSERT INTO ADD_TabCollProf VALUES (1, 'uno')"));
        auto ent = db::Connection::open(db::ConnectionOptions::sqlite(entita(7)));
        // The patch adds the same Codice 1 to TabCollProf, so its insert fails in entity 7, after
        // the template, the catalogue and entity 1 have had their turn.
        ent->exec(QStringLiteral("INSERT INTO TabCollProf (Codice, Descrizione) VALUES (1, 'esistente')"));
    }
    // The installer works on the copy made when the list is read, so the changes to the folder
    // count only after another reading.
    ASSERT_TRUE(modGlobale::LeggiPatchList(patch));
    EXPECT_EQ(installa(), InstallazionePatch::Esito::Interrotta);
    EXPECT_TRUE(uscita.contains(QStringLiteral("Aggiornamento database '") + entita(7) +
                                QStringLiteral("' annullato ! (Errore ")));
    EXPECT_TRUE(uscita.endsWith(QStringLiteral("\nCopia dei file interrotta !\n")));
    auto cat = db::Connection::open(db::ConnectionOptions::sqlite(catalogo()));
    // The catalogue took ALTRO without an error of its own, so only undoing the whole run can have
    // removed it.
    EXPECT_EQ(cat->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Gruppi WHERE Gruppo = 'ALTRO'")), 0);
    for (const QString& p : {radice_ + QStringLiteral("Sorvane.db"), entita(1), entita(7)}) {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(p));
        EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabPag WHERE Codice = 'XX'")), 0)
            << p.toStdString();
        // One row in each: the BB row of the first installation, neither removed by the DEL table
        // nor joined by XX.
        EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabPag")), 1) << p.toStdString();
    }
    auto e7 = db::Connection::open(db::ConnectionOptions::sqlite(entita(7)));
    EXPECT_EQ(e7->scalar(QStringLiteral("SELECT Descrizione FROM TabPag")).toString(),
              QStringLiteral("a mano"));
}

TEST_F(Installazione, ThePatchIsUsedAsItWasCheckedNotAsTheFolderIsLater) {
    ChiaveDiProva chiave;
    // Signatures are checked against the public key in the settings, so the test's own key pair
    // has to be entered there.
    Impostazioni::scrivi(QStringLiteral("Aggiornamenti"), QStringLiteral("ChiavePubblica"), chiave.pem());
    const QString patch = dir_.filePath(QStringLiteral("patch"));
    const auto datiPatch = [&](const QString& descrizione) {
        // creaPatch would add to the old file and fail on the table it already has.
        QFile::remove(patch + QStringLiteral("/Dati.db"));
        creaPatch(patch + QStringLiteral("/Dati.db"),
                  {QStringLiteral("CREATE TABLE DEL_TabPag (Codice TEXT, Descrizione TEXT)"),
                   QStringLiteral("INSERT INTO DEL_TabPag VALUES ('BB', '%1')").arg(descrizione)});
    };
    datiPatch(QStringLiteral("Firmata"));
    creaPatch(patch + QStringLiteral("/Ditte.db"),
              {QStringLiteral("CREATE TABLE ADD_Gruppi (Gruppo TEXT, Descrizione TEXT)")});
    scriviTesto(patch + QStringLiteral("/PatchList.txt"),
                QStringLiteral("App=Sorvane\nVersion=1.3.25\nSourceDatabase=Dati.db\n"));
    // Signed last, once the folder is complete, and for the same program and version as in
    // PatchList.txt; a file added or changed afterwards, or another version, makes the check fail.
    chiave.firmaCartella(patch, QStringLiteral("Sorvane"), QStringLiteral("1.3.25"));
    ASSERT_TRUE(modGlobale::LeggiPatchList(patch));
    ASSERT_TRUE(modGlobale::VerificaPatch({}, false, nullptr));
    // Kept as a string of its own, since the second reading further down makes Patch() describe
    // another copy.
    const QString copia = modGlobale::Patch().CartellaPatch;
    EXPECT_NE(copia, patch);
    // The mask leaves only the read bits of group and others, and neither may be set on the copy's
    // folder.
    EXPECT_EQ(QFileInfo(copia).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    // Checked: now the folder's data patch is swapped for an unsigned one.
    datiPatch(QStringLiteral("Scambiata"));
    QString uscita;
    InstallazionePatch inst(
        modGlobale::Patch(), InstallazionePatch::Variante::File,
        [&](const QString& t, bool a) { uscita += t + (a ? QStringLiteral("\n") : QString()); });
    ASSERT_EQ(inst.Installa(), InstallazionePatch::Esito::Completata) << uscita.toStdString();
    for (const QString& p : {radice_ + QStringLiteral("Sorvane.db"), entita(1), entita(7)}) {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(p));
        // "Firmata" is the text that was in the folder when it was read and verified; "Scambiata"
        // here would mean the installer had gone back to the folder.
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT Descrizione FROM TabPag WHERE Codice = 'BB'")).toString(),
                  QStringLiteral("Firmata"))
            << p.toStdString();
    }
    // Read again, the folder no longer verifies; the earlier copy is gone.
    ASSERT_TRUE(modGlobale::LeggiPatchList(patch));
    EXPECT_FALSE(QFileInfo::exists(copia));
    // Reading succeeds because it does not look at the signature. The check fails since the new
    // copy holds the swapped Dati.db, which no longer matches what was signed.
    EXPECT_FALSE(modGlobale::VerificaPatch({}, false, nullptr));
}

TEST_F(Installazione, RunUpdatesBacksUpAndCompactsEveryDatabaseInOrder) {
    // Something for the run to mend in each database.
    for (const QString& p : tutte()) {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(p));
        // Each database loses one table, which the run has to make again. That shows the update
        // reached the database and did not just back it up.
        c->exec(p == catalogo() ? QStringLiteral("DROP TABLE TabelleSincro")
                                : QStringLiteral("DROP TABLE TabCollProf"));
    }
    auto defs = Definizioni::ApriIncorporate();
    // RiepilogoRun empties itself once past its limit. The checks below look for lines from the
    // start of the run, so the limit has to be large enough to keep them all.
    RiepilogoRun r(32000);
    AggiornamentoFile run(*defs, r);
    run.opzioni.versionePatch = Versione::Programma();
    run.opzioni.mostraErrori = false;
    ASSERT_EQ(run.EseguiAggiornamento(radice_), EsitoRun::Terminato) << r.testo().toStdString();
    // Set when a run has gone through to its end; the test with a newer database shows that it
    // stays false after a cancelled one.
    EXPECT_TRUE(run.patchInSospeso);
    for (const QString& p : tutte()) {
        const QFileInfo fi(p);
        EXPECT_TRUE(
            QFileInfo::exists(fi.absolutePath() + QStringLiteral("/Backup20241215143000-") + fi.fileName()))
            << p.toStdString();
        // New followed by the file name is the work file of the compaction, which must be gone
        // once it has replaced the database.
        EXPECT_FALSE(QFileInfo::exists(fi.absolutePath() + QStringLiteral("/New") + fi.fileName()));
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(p));
        EXPECT_TRUE(c->tableExists(p == catalogo() ? QStringLiteral("TabelleSincro")
                                                   : QStringLiteral("TabCollProf")));
    }
    const QString t = r.testo();
    // Template, catalogue, then the entities.
    const qsizetype a = t.indexOf(QStringLiteral("Aggiornamento del database ") + tutte()[0]);
    const qsizetype b = t.indexOf(QStringLiteral("Aggiornamento del database ") + catalogo());
    const qsizetype c1 = t.indexOf(QStringLiteral("Aggiornamento del database ") + entita(1));
    const qsizetype c7 = t.indexOf(QStringLiteral("Aggiornamento del database ") + entita(7));
    // indexOf gives -1 for a missing line. With a at 0 or more and each position above the one
    // before, all four lines are present as well as in order.
    EXPECT_TRUE(a >= 0 && a < b && b < c1 && c1 < c7) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("\nCompattazione eseguita.")), 4);
    EXPECT_TRUE(t.endsWith(QStringLiteral("\n\nAggiornamento terminato correttamente")));

    QString percorso;
    // The stamp is a two-digit year, month, day and time: 15 December 2024, 14:30:00 becomes
    // 241215143000. The result 0 means success, and the last argument receives the path that was
    // written.
    EXPECT_EQ(SalvaRiepilogo(dir_.path(), QStringLiteral("AggZRV"), t, nullptr, &percorso), 0);
    EXPECT_EQ(QFileInfo(percorso).fileName(), QStringLiteral("AggZRV241215143000.log"));
    EXPECT_EQ(QFileInfo(percorso).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // The file holds the summary with one line end added.
    EXPECT_EQ(leggiTesto(percorso), t + u'\n');
    // A second run in the same second keeps a log of its own.
    QString secondo;
    EXPECT_EQ(
        SalvaRiepilogo(dir_.path(), QStringLiteral("AggZRV"), QStringLiteral("altra"), nullptr, &secondo), 0);
    // The clock has not moved, so the name is already taken and the second log gets -2 before its
    // extension.
    EXPECT_EQ(QFileInfo(secondo).fileName(), QStringLiteral("AggZRV241215143000-2.log"));
    EXPECT_EQ(leggiTesto(secondo), QStringLiteral("altra\n"));
    EXPECT_EQ(leggiTesto(percorso), t + u'\n');
}

TEST_F(Installazione, BackupsTakeTheirNameWhenCompleteAndTwoRunsInOneSecondKeepBoth) {
    // A copy that a run stopped dead left half-written.
    const QString resto = radice_ + QStringLiteral("Database/Backup20241215142959-Sorvane1.db.parziale");
    // Its stamp, 14:29:59, is a second earlier than the fixed clock, so neither run below writes
    // to this name itself.
    scriviTesto(resto, QStringLiteral("mezza copia"));
    auto defs = Definizioni::ApriIncorporate();
    for (int corsa = 1; corsa <= 2; ++corsa) {
        // Both runs in the same second: the clock is fixed.
        RiepilogoRun r(32000);
        AggiornamentoFile run(*defs, r);
        run.opzioni.versionePatch = Versione::Programma();
        run.opzioni.mostraErrori = false;
        ASSERT_EQ(run.EseguiAggiornamento(radice_), EsitoRun::Terminato) << r.testo().toStdString();
        // The first run removes the leftover and says so; the second finds nothing to remove and
        // must not repeat the line.
        EXPECT_EQ(
            r.testo().contains(QStringLiteral("Eliminata la copia di sicurezza incompleta ") + resto + u'.'),
            corsa == 1);
    }
    EXPECT_FALSE(QFileInfo::exists(resto));
    for (const QString& p : tutte()) {
        const QFileInfo fi(p);
        const QDir d = fi.absoluteDir();
        // The second backup has _2 after the stamp and before the dash, so its name still ends
        // with that of the database.
        for (const QString& nome : {QStringLiteral("Backup20241215143000-") + fi.fileName(),
                                    QStringLiteral("Backup20241215143000_2-") + fi.fileName()}) {
            QString motivo;
            // Each backup must pass as a database, not merely exist; motivo gives the reason when
            // it does not.
            EXPECT_TRUE(FilePrivati::VerificaDatabase(d.filePath(nome), &motivo))
                << nome.toStdString() << ' ' << motivo.toStdString();
        }
        EXPECT_TRUE(d.entryList({QStringLiteral("*.parziale")}, QDir::Files).isEmpty()) << p.toStdString();
    }
}

TEST_F(Installazione, ANewerThirdDatabaseCancelsTheRest) {
    {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(entita(1)));
        // Entity 1 is third in the order, so two databases come before the stop and one after it.
        c->exec(QStringLiteral("UPDATE Ente SET VersioneDB = 99000000"));
    }
    for (const QString& p : tutte()) {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(p));
        c->exec(p == catalogo() ? QStringLiteral("DROP TABLE TabelleSincro")
                                : QStringLiteral("DROP TABLE TabCollProf"));
    }
    auto defs = Definizioni::ApriIncorporate();
    RiepilogoRun r;
    AggiornamentoFile run(*defs, r);
    run.opzioni.versionePatch = Versione::Programma();
    // The file-kind run ends as Annullato here, while the server run reports Interrotto for a
    // newer entity.
    EXPECT_EQ(run.EseguiAggiornamento(radice_), EsitoRun::Annullato);
    EXPECT_FALSE(run.patchInSospeso);
    // In the order of tutte(). The template and the catalogue got their table back and keep it: a
    // stopped run does not undo the databases already updated, unlike a data patch. The newer
    // entity 1 and entity 7 still lack theirs.
    const bool attesi[] = {true, true, false, false};
    for (int i = 0; i < 4; ++i) {
        const QString p = tutte()[i];
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(p));
        EXPECT_EQ(
            c->tableExists(p == catalogo() ? QStringLiteral("TabelleSincro") : QStringLiteral("TabCollProf")),
            attesi[i])
            << p.toStdString();
    }
    // The fourth database was not even copied aside.
    EXPECT_FALSE(QFileInfo::exists(radice_ + QStringLiteral("Database/Backup20241215143000-Sorvane7.db")));
    EXPECT_TRUE(r.testo().contains(QStringLiteral("\nAggiornamento annullato!\n\n")));
    // Compaction starts only after the update of the whole installation, so a cancelled run does
    // not compact even the two databases it updated.
    EXPECT_FALSE(r.testo().contains(QStringLiteral("Compattazione")));
}

TEST_F(Installazione, AnInterruptedCompactionIsRecoveredByTheNextRun) {
    {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(entita(7)));
        // The fifty rows tell the real database from an empty or lost one when they are counted
        // after each run.
        for (int i = 0; i < 50; ++i)
            c->exec(QStringLiteral("INSERT INTO TabPag (Codice, Descrizione) VALUES (?, 'x')"), {i});
    }
    const QString lavoro = radice_ + QStringLiteral("Database/NewSorvane7.db");
    auto defs = Definizioni::ApriIncorporate();
    // A type known only to this test, so EXPECT_THROW can be satisfied by nothing but the stop it
    // causes itself.
    struct Arresto {};
    int secondi = 0;
    auto esegui = [&](RiepilogoRun& r, std::function<void(const QString&)> passo = {}) {
        // Each call moves the clock on by one second, to 14:30:01 and then 14:30:02, so the runs'
        // backups have different names.
        Seams::setClock(std::make_unique<FixedClock>(
            QDateTime(QDate(2024, 12, 15), QTime(14, 30, 0)).addSecs(++secondi)));
        AggiornamentoFile run(*defs, r);
        run.opzioni.versionePatch = Versione::Programma();
        run.opzioni.mostraErrori = false;
        // The hook gets the path of the work file when the compacted copy is made but has not yet
        // replaced the database. Without an argument it is empty and the run goes straight
        // through.
        run.passoCompattazione = std::move(passo);
        return run.EseguiAggiornamento(radice_);
    };
    auto righe = [&] {
        // Opened for each count and closed on return, so that no connection of the test is open
        // while a run replaces the file.
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(entita(7)));
        return c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabPag"));
    };
    {
        // The run stops dead between the copy and the replacement of entity 7.
        RiepilogoRun r;
        EXPECT_THROW(esegui(r,
                            [&](const QString& l) {
                                // The hook is also called for the other databases; those pass, and
                                // only entity 7, the last in order, is stopped.
                                if (l == lavoro) throw Arresto{};
                            }),
                     Arresto);
        // The stop leaves both files: the work file, and the database still whole under its own
        // name. The next run may therefore throw the work file away without losing rows.
        EXPECT_TRUE(QFileInfo::exists(lavoro));
        EXPECT_EQ(righe(), 50);
    }
    RiepilogoRun r;
    EXPECT_EQ(esegui(r), EsitoRun::Terminato) << r.testo().toStdString();
    EXPECT_TRUE(r.testo().contains(QStringLiteral("Eliminato il file di lavoro ") + lavoro +
                                   QStringLiteral(" di una compattazione interrotta.")));
    EXPECT_FALSE(QFileInfo::exists(lavoro));
    EXPECT_EQ(righe(), 50);
}

TEST_F(Installazione, LeftoversOfAReplacementAreRestoredAndAMissingEntityFailsTheRun) {
    {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(entita(7)));
        for (int i = 0; i < 50; ++i)
            c->exec(QStringLiteral("INSERT INTO TabPag (Codice, Descrizione) VALUES (?, 'x')"), {i});
    }
    // vecchio is the name under which a replacement puts the database aside, lavoro that of the
    // compacted copy about to take its place. originale lies outside the installation, where the
    // runs do not come across it.
    const QString e7 = entita(7), vecchio = e7 + QStringLiteral(".old"),
                  lavoro = radice_ + QStringLiteral("Database/NewSorvane7.db"),
                  originale = dir_.filePath(QStringLiteral("Sorvane7.originale"));
    ASSERT_TRUE(QFile::copy(e7, originale));
    // One state in which a replacement can have stopped: how to produce it, the line the summary
    // must show in front of the database's path, and how the run must end.
    struct Caso {
        const char* cosa;
        std::function<void()> prepara;
        const char* riga;
        EsitoRun esito;
    } casi[] = {
        {"put aside, nothing in its place", [&] { QFile::rename(e7, vecchio); }, "Ripristinato il database ",
         EsitoRun::Terminato},
        {"put aside, half a copy in its place",
         [&] {
             // The whole database goes to the .old name first; only then is the file in its place
             // cut to half its size. The run must prefer the .old file even though a file with the
             // right name exists.
             QFile::copy(e7, vecchio);
             QFile f(e7);
             f.open(QIODevice::ReadWrite);
             f.resize(f.size() / 2);
         },
         "Ripristinato il database ", EsitoRun::Terminato},
        {"only the finished work file", [&] { QFile::rename(e7, lavoro); },
         "Completata la sostituzione interrotta del database ", EsitoRun::Terminato},
        {"no database at all", [&] { QFile::remove(e7); }, "Attenzione! file '", EsitoRun::Interrotto},
    };
    int secondi = 0;
    auto defs = Definizioni::ApriIncorporate();
    for (const Caso& c : casi) {
        // QFile::copy and QFile::rename do not overwrite, so what the last case left has to go
        // before the original is put back.
        for (const QString& f : {e7, vecchio, lavoro}) QFile::remove(f);
        ASSERT_TRUE(QFile::copy(originale, e7));
        c.prepara();
        Seams::setClock(std::make_unique<FixedClock>(
            QDateTime(QDate(2024, 12, 15), QTime(14, 30, 0)).addSecs(++secondi)));
        RiepilogoRun r;
        AggiornamentoFile run(*defs, r);
        run.opzioni.versionePatch = Versione::Programma();
        run.opzioni.mostraErrori = false;
        EXPECT_EQ(run.EseguiAggiornamento(radice_), c.esito) << c.cosa << "\n" << r.testo().toStdString();
        EXPECT_TRUE(r.testo().contains(QString::fromUtf8(c.riga) + e7)) << c.cosa << "\n"
                                                                        << r.testo().toStdString();
        // In the last case there is no file to restore from, so there is no content to check; the
        // run must end as interrupted.
        if (c.esito == EsitoRun::Terminato) {
            auto e = db::Connection::open(db::ConnectionOptions::sqlite(e7));
            // All fifty rows are back, whether they came from the .old file or from the finished
            // work file.
            EXPECT_EQ(e->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabPag")), 50) << c.cosa;
            EXPECT_FALSE(QFileInfo::exists(vecchio) || QFileInfo::exists(lavoro)) << c.cosa;
        } else {
            EXPECT_TRUE(r.testo().endsWith(QStringLiteral("\n\nAggiornamento interrotto!"))) << c.cosa;
        }
    }
}

// --- the signed patch folder -----------------------------------------------------------

class FirmaPatch : public ConImpostazioni {
  protected:
    void SetUp() override {
        ConImpostazioni::SetUp();
        // The windows need a QApplication, and a process can have only one, so it is made by the
        // first test that finds none and left in place for the others.
        if (!QApplication::instance()) {
            // QApplication keeps a reference to argc and uses argv for as long as it lives, so
            // they are static and outlast this call.
            static int argc = 1;
            static char nome[] = "test";
            static char* argv[] = {nome, nullptr};
            new QApplication(argc, argv);
        }
        patch_ = dir_.filePath(QStringLiteral("patch"));
        scriviTesto(patch_ + QStringLiteral("/PatchList.txt"),
                    QStringLiteral("App=Sorvane\nVersion=1.3.25\nFile=Reports\\Nuovo.rpt\n"));
        scriviTesto(patch_ + QStringLiteral("/Nuovo.rpt"), QStringLiteral("nuovo"));
        // Each test has a new key pair, whose public half goes into that test's own settings file.
        // A signature made with another ChiaveDiProva is therefore refused.
        Impostazioni::scrivi(QStringLiteral("Aggiornamenti"), QStringLiteral("ChiavePubblica"),
                             chiave_.pem());
    }
    // Loads the folder in the window of each updater: whether each accepted it.
    std::pair<bool, bool> carica(bool senzaFirma = false) {
        frmQuadrel a;
        a.setPath(patch_);
        a.senzaFirma = senzaFirma;
        AggiornatoreSQL::frmMain s;
        s.cartella = patch_;
        s.senzaFirma = senzaFirma;
        // A braced list is evaluated from left to right, so the frmQuadrel window loads first and
        // the frmMain window second, on the same folder.
        return {a.Carica(), s.Carica()};
    }
    QString patch_;
    ChiaveDiProva chiave_;
};

TEST_F(FirmaPatch, BothUpdatersRefuseAFolderTheSignatureDoesNotCover) {
    // One state of the folder and whether both windows must accept it.
    struct Caso {
        const char* cosa;
        std::function<void()> prepara;
        bool accettata;
    } casi[] = {
        {"signed",
         [&] { chiave_.firmaCartella(patch_, QStringLiteral("Sorvane"), QStringLiteral("1.3.25")); }, true},
        {"not signed", [] {}, false},
        {"signed by another key",
         [&] { ChiaveDiProva().firmaCartella(patch_, QStringLiteral("Sorvane"), QStringLiteral("1.3.25")); },
         false},
        {"signed for another version",
         [&] { chiave_.firmaCartella(patch_, QStringLiteral("Sorvane"), QStringLiteral("1.3.24")); }, false},
        {"a file changed after signing",
         [&] {
             // The order makes the case: the signature is valid until the next line changes a file
             // it covers.
             chiave_.firmaCartella(patch_, QStringLiteral("Sorvane"), QStringLiteral("1.3.25"));
             scriviTesto(patch_ + QStringLiteral("/Nuovo.rpt"), QStringLiteral("altro"));
         },
         false},
        {"a data patch added after signing",
         [&] {
             chiave_.firmaCartella(patch_, QStringLiteral("Sorvane"), QStringLiteral("1.3.25"));
             // Every signed file is still intact here. The folder must be refused all the same,
             // because the installer would use a Ditte.db merely for being there.
             creaPatch(patch_ + QStringLiteral("/Ditte.db"),
                       {QStringLiteral("CREATE TABLE ADD_Gruppi (Gruppo TEXT)")});
         },
         false},
    };
    for (const Caso& c : casi) {
        // Takes away the signature and the data patch of the case before. Otherwise the "not
        // signed" case would find the valid signature of the first one.
        for (const QString& f : {QStringLiteral("/Manifesto.txt"), QStringLiteral("/Manifesto.txt.sig"),
                                 QStringLiteral("/Ditte.db")})
            QFile::remove(patch_ + f);
        scriviTesto(patch_ + QStringLiteral("/Nuovo.rpt"), QStringLiteral("nuovo"));
        c.prepara();
        prompt_->clear();
        const auto [accessi, server] = carica();
        EXPECT_EQ(accessi, c.accettata) << c.cosa;
        EXPECT_EQ(server, c.accettata) << c.cosa;
        // Each window says why it refused.
        EXPECT_EQ(prompt_->texts()
                      .filter(QStringLiteral("Attenzione, la patch non è firmata correttamente"))
                      .size(),
                  c.accettata ? 0 : 2)
            << c.cosa;
    }
}

TEST_F(FirmaPatch, AnUnsignedFolderIsAppliedOnlyOnRequestAndTheRunLogSaysWhoAndWhen) {
    // The line both windows must begin their summary with. Its date and time come from the fixed
    // clock, its user from the system.
    const QString riga = QStringLiteral(
                             "Attenzione: patch applicata senza verifica della firma (--senza-firma) "
                             "dall'utente ") +
                         modGlobale::UtenteSistema() + QStringLiteral(" il 15/12/2024 14:30:00");
    EXPECT_EQ(carica(true), std::make_pair(true, true));
    // carica() has already destroyed its windows, so new ones are needed to look at their text.
    frmQuadrel a;
    a.setPath(patch_);
    a.senzaFirma = true;
    ASSERT_TRUE(a.Carica());
    EXPECT_TRUE(a.txtRiepilogo->toPlainText().startsWith(riga));
    ASSERT_EQ(a.SalvaRiepilogo(), 0);
    // The log is written into the patch folder. Exactly one is there, so loading the folder, as
    // carica() did before, writes none by itself.
    const QStringList log = QDir(patch_).entryList({QStringLiteral("*.log")});
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(leggiTesto(patch_ + u'/' + log.first()).startsWith(riga));
    AggiornatoreSQL::frmMain s;
    s.cartella = patch_;
    s.senzaFirma = true;
    ASSERT_TRUE(s.Carica());
    EXPECT_TRUE(s.txtRiepilogo->toPlainText().startsWith(riga));
}

TEST(RiepilogoRun, EmptiedPastItsLimit) {
    // The first text has 11 characters against a limit of 10, so it is gone by the time "x" is in.
    // The flag true puts the line break in front of its text, which gives "\nx".
    RiepilogoRun r(10);
    r.Riepilogo(QStringLiteral("0123456789A"), false);
    r.Riepilogo(QStringLiteral("x"), true);
    EXPECT_EQ(r.testo(), QStringLiteral("\nx"));
}

}  // namespace

namespace {

// The server updater's window says what its two boxes do and which button to press.
TEST(FinestraAggiornamentoServer, SaysWhatTheBoxesDoAndWhichButtonToPress) {
    // Widgets cannot be built before the application object exists.
    testing_app::assicuraApplicazione();
    AggiornatoreSQL::frmMain w;
    // Found by its object name, so giving the label another name in the window makes this null.
    auto* istruzioni = w.findChild<QLabel*>(QStringLiteral("lblIstruzioni"));
    ASSERT_TRUE(istruzioni);
    const QString t = istruzioni->text();
    // The expected parts are put together from the controls' own captions, so a caption changed
    // without its instructions fails here.
    for (const QString& parte :
         {w.chkAggRel->text() + QStringLiteral(": elimina e crea di nuovo tutte le relazioni"),
          w.chkCancRel->text() +
              QStringLiteral(": elimina le relazioni fra le tabelle senza crearle di nuovo"),
          QStringLiteral("lasciare vuote le due caselle e premere \"") + w.cmdAggiorna->text() + u'"'})
        EXPECT_TRUE(t.contains(parte)) << parte.toStdString();
    // The default button is the one that Enter presses in a Qt dialog, and it must be the one the
    // instructions name.
    EXPECT_TRUE(w.cmdAggiorna->isDefault());
}

}  // namespace
