// The patch list, the patch installer and the run of each updater over a whole
// installation.

#include "common/Settings.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "updater/AggiornamentoInstallazione.h"
#include "updater/CreazioneDatabase.h"
#include "updater/Definizioni.h"
#include "updater/InstallazionePatch.h"
#include "updater/PatchList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("primo accesso");

void scriviTesto(const QString& path, const QString& testo) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(testo.toUtf8());
}

QString leggiTesto(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

void impostaData(const QString& path, const QDateTime& t) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
}

// A data-patch database made from statements.
void creaPatch(const QString& path, const QStringList& istruzioni) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto c = db::Connection::open(db::ConnectionOptions::sqlite(path, true));
    for (const QString& s : istruzioni) c->exec(s);
}

// Settings of the test in a file of its own.
class ConImpostazioni : public ::testing::Test {
  protected:
    void SetUp() override {
        Impostazioni::setFile(dir_.filePath(QStringLiteral("Sorvane.ini")));
        modGlobale::setCercaApplicazione([](const QString&) { return QString(); });
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2024, 12, 15), QTime(14, 30, 0))));
    }
    void TearDown() override {
        Seams::setClock(nullptr);
        modGlobale::setCercaApplicazione({});
        Impostazioni::setFile({});
    }
    QTemporaryDir dir_;
    UseScriptedPrompt prompt_;
};

// --- patch list ---------------------------------------------------------------------------

TEST(PatchList, PathsThatLeaveTheInstallationAreRefused) {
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
        if (c.atteso)
            EXPECT_EQ(r.value_or(QStringLiteral("<rifiutato>")), QString::fromUtf8(c.atteso)) << c.riga;
        else
            EXPECT_FALSE(r.has_value()) << c.riga;
    }
}

class LetturaPatchList : public ConImpostazioni {};

TEST_F(LetturaPatchList, HeaderKeysAreExactAndTheLastOneCounts) {
    scriviTesto(dir_.filePath(QStringLiteral("patch/PatchList.txt")),
                QStringLiteral("TitleForm = Patch di prova\nversion=9.9.9\nVersion=1.0.1\nVersion= 1.0.2 \n"
                               "riga senza uguale\nApp=Sorvane\nFile=Reports\\Fatture.rpt\nSourceDatabase=Dati.db\n"));
    Impostazioni::scrivi(QStringLiteral("DbSection"), QStringLiteral("DbPath"),
                         QStringLiteral("/inst/Database/Ditte.db"));
    ASSERT_TRUE(modGlobale::LeggiPatchList(dir_.filePath(QStringLiteral("patch/"))));
    const auto& p = modGlobale::Patch();
    EXPECT_EQ(p.TitleForm, QStringLiteral("Patch di prova"));
    EXPECT_EQ(p.Version, QStringLiteral("1.0.2"));
    EXPECT_EQ(p.File, QStringList{QStringLiteral("Reports/Fatture.rpt")});
    EXPECT_EQ(p.CartellaRadice, QStringLiteral("/inst/"));
    EXPECT_EQ(p.CartellaDatabase, QStringLiteral("/inst/Database/"));
    EXPECT_EQ(p.SourceDatabasePath, dir_.filePath(QStringLiteral("patch/Dati.db")));
    // The program is not installed where it can be found: the user is told.
    EXPECT_TRUE(prompt_->last().startsWith(QStringLiteral("Path dell'applicazione non trovato!")));
}

TEST_F(LetturaPatchList, MissingListOrEscapingFileLineIsAnError) {
    EXPECT_FALSE(modGlobale::LeggiPatchList(dir_.filePath(QStringLiteral("vuota"))));
    EXPECT_TRUE(prompt_->last().startsWith(QStringLiteral("Errore sul file <PatchList.txt>:\n")));
    scriviTesto(dir_.filePath(QStringLiteral("p/PatchList.txt")),
                QStringLiteral("App=Sorvane\nFile=Reports\\Ok.rpt\nFile=../x\n"));
    EXPECT_FALSE(modGlobale::LeggiPatchList(dir_.filePath(QStringLiteral("p"))));
    EXPECT_TRUE(prompt_->last().contains(QStringLiteral("../x")));
}

// --- a file-kind installation ---------------------------------------------------------------

class Installazione : public ConImpostazioni {
  protected:
    void SetUp() override {
        ConImpostazioni::SetUp();
        radice_ = dir_.filePath(QStringLiteral("inst/"));
        QDir().mkpath(radice_ + QStringLiteral("Database"));
        CreazioneDatabase maker;
        maker.Crea(TipoDatabase::Modello, db::ConnectionOptions::sqlite(radice_ + QStringLiteral("Sorvane.db")));
        maker.Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(catalogo()), kPassword);
        for (int n : {1, 7})
            maker.Crea(TipoDatabase::Azienda, db::ConnectionOptions::sqlite(entita(n)));
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(catalogo()));
        for (int n : {1, 7}) c->exec(QStringLiteral("INSERT INTO Aziende (Codice) VALUES (?)"), {n});
        Impostazioni::scrivi(QStringLiteral("DbSection"), QStringLiteral("DbPath"), catalogo());
    }
    QString catalogo() const { return radice_ + QStringLiteral("Database/Ditte.db"); }
    QString entita(int n) const { return radice_ + QStringLiteral("Database/Sorvane%1.db").arg(n); }
    QStringList tutte() const {
        return {radice_ + QStringLiteral("Sorvane.db"), catalogo(), entita(1), entita(7)};
    }
    QString radice_;
};

TEST_F(Installazione, FilesAreCopiedOnlyWhenNewer) {
    const QString patch = dir_.filePath(QStringLiteral("patch"));
    scriviTesto(patch + QStringLiteral("/Nuovo.rpt"), QStringLiteral("nuovo"));
    scriviTesto(patch + QStringLiteral("/Vecchio.rpt"), QStringLiteral("dalla patch"));
    scriviTesto(radice_ + QStringLiteral("Reports/Vecchio.rpt"), QStringLiteral("installato"));
    impostaData(patch + QStringLiteral("/Vecchio.rpt"), QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    scriviTesto(patch + QStringLiteral("/PatchList.txt"),
                QStringLiteral("App=Sorvane\nFile=Reports\\Nuovo.rpt\nFile=Reports\\Vecchio.rpt\n"));
    ASSERT_TRUE(modGlobale::LeggiPatchList(patch));
    QString uscita;
    InstallazionePatch inst(modGlobale::Patch(), InstallazionePatch::Variante::File,
                            [&](const QString& t, bool a) { uscita += t + (a ? QStringLiteral("\n") : QString()); });
    EXPECT_EQ(inst.Installa(), InstallazionePatch::Esito::SoloFile);
    EXPECT_EQ(leggiTesto(radice_ + QStringLiteral("Reports/Nuovo.rpt")), QStringLiteral("nuovo"));
    EXPECT_EQ(leggiTesto(radice_ + QStringLiteral("Reports/Vecchio.rpt")), QStringLiteral("installato"));
    EXPECT_TRUE(uscita.contains(QStringLiteral("Copia del file 'Reports/Nuovo.rpt' in corso...fatto.\n")));
    EXPECT_TRUE(uscita.contains(QStringLiteral("Copia del file 'Reports/Vecchio.rpt' in corso...annullato !\n")));
}

TEST_F(Installazione, DataPatchIsAllOrNothingAcrossDatabases) {
    const QString patch = dir_.filePath(QStringLiteral("patch"));
    creaPatch(patch + QStringLiteral("/Ditte.db"),
              {QStringLiteral("CREATE TABLE ADD_Gruppi (Gruppo TEXT, Descrizione TEXT)"),
               QStringLiteral("INSERT INTO ADD_Gruppi VALUES ('OPER', 'Operatori')")});
    creaPatch(patch + QStringLiteral("/Dati.db"),
              {QStringLiteral("CREATE TABLE DEL_TabPag (Codice TEXT, Descrizione TEXT)"),
               QStringLiteral("INSERT INTO DEL_TabPag VALUES ('BB', 'Bonifico')"),
               QStringLiteral("CREATE TABLE Queries (Nome TEXT, Istruzione TEXT)"),
               QStringLiteral("INSERT INTO Queries VALUES ('Query01', "
                              "'UPDATE TabPag SET Descrizione = Descrizione || ''!''')")});
    scriviTesto(patch + QStringLiteral("/PatchList.txt"), QStringLiteral("App=Sorvane\nSourceDatabase=Dati.db\n"));
    ASSERT_TRUE(modGlobale::LeggiPatchList(patch));
    QString uscita;
    auto installa = [&] {
        uscita.clear();
        InstallazionePatch inst(modGlobale::Patch(), InstallazionePatch::Variante::File,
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
    EXPECT_TRUE(uscita.contains(QStringLiteral("Esecuzione della query di aggiornamento 'Query01' in corso...fatto.")));

    // The same patch again: its ADD row repeats a key in the catalogue. No
    // database keeps anything of the run (the entities' DEL would have run first).
    {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(entita(7)));
        c->exec(QStringLiteral("UPDATE TabPag SET Descrizione = 'a mano'"));
    }
    creaPatch(patch + QStringLiteral("/Dati2.db"),
              {QStringLiteral("CREATE TABLE DEL_TabPag (Codice TEXT, Descrizione TEXT)"),
               QStringLiteral("INSERT INTO DEL_TabPag VALUES ('XX', 'Altro')")});
    scriviTesto(patch + QStringLiteral("/PatchList.txt"), QStringLiteral("App=Sorvane\nSourceDatabase=Dati2.db\n"));
    {
        // The duplicate is in the last entity this time.
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(patch + QStringLiteral("/Ditte.db")));
        c->exec(QStringLiteral("DELETE FROM ADD_Gruppi"));
        c->exec(QStringLiteral("INSERT INTO ADD_Gruppi VALUES ('ALTRO', 'Altri')"));
        auto e = db::Connection::open(db::ConnectionOptions::sqlite(patch + QStringLiteral("/Dati2.db")));
        e->exec(QStringLiteral("CREATE TABLE ADD_TabCollProf (Codice INTEGER, Descrizione TEXT)"));
        e->exec(QStringLiteral("INSERT INTO ADD_TabCollProf VALUES (1, 'uno')"));
        auto ent = db::Connection::open(db::ConnectionOptions::sqlite(entita(7)));
        ent->exec(QStringLiteral("INSERT INTO TabCollProf (Codice, Descrizione) VALUES (1, 'esistente')"));
    }
    ASSERT_TRUE(modGlobale::LeggiPatchList(patch));
    EXPECT_EQ(installa(), InstallazionePatch::Esito::Interrotta);
    EXPECT_TRUE(uscita.contains(QStringLiteral("Aggiornamento database '") + entita(7) +
                                QStringLiteral("' annullato ! (Errore ")));
    EXPECT_TRUE(uscita.endsWith(QStringLiteral("\nCopia dei file interrotta !\n")));
    auto cat = db::Connection::open(db::ConnectionOptions::sqlite(catalogo()));
    EXPECT_EQ(cat->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Gruppi WHERE Gruppo = 'ALTRO'")), 0);
    for (const QString& p : {radice_ + QStringLiteral("Sorvane.db"), entita(1), entita(7)}) {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(p));
        EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabPag WHERE Codice = 'XX'")), 0) << p.toStdString();
        EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabPag")), 1) << p.toStdString();
    }
    auto e7 = db::Connection::open(db::ConnectionOptions::sqlite(entita(7)));
    EXPECT_EQ(e7->scalar(QStringLiteral("SELECT Descrizione FROM TabPag")).toString(), QStringLiteral("a mano"));
}

TEST_F(Installazione, RunUpdatesBacksUpAndCompactsEveryDatabaseInOrder) {
    // Something for the run to mend in each database.
    for (const QString& p : tutte()) {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(p));
        c->exec(p == catalogo() ? QStringLiteral("DROP TABLE TabelleSincro") : QStringLiteral("DROP TABLE TabCollProf"));
    }
    auto defs = Definizioni::ApriIncorporate();
    RiepilogoRun r(32000);
    AggiornamentoFile run(*defs, r);
    run.opzioni.versionePatch = Versione::Programma();
    run.opzioni.mostraErrori = false;
    ASSERT_EQ(run.EseguiAggiornamento(radice_), EsitoRun::Terminato) << r.testo().toStdString();
    EXPECT_TRUE(run.patchInSospeso);
    for (const QString& p : tutte()) {
        const QFileInfo fi(p);
        EXPECT_TRUE(QFileInfo::exists(fi.absolutePath() + QStringLiteral("/Backup20241215143000-") + fi.fileName()))
            << p.toStdString();
        EXPECT_FALSE(QFileInfo::exists(fi.absolutePath() + QStringLiteral("/New") + fi.fileName()));
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(p));
        EXPECT_TRUE(c->tableExists(p == catalogo() ? QStringLiteral("TabelleSincro") : QStringLiteral("TabCollProf")));
    }
    const QString t = r.testo();
    // Template, catalogue, then the entities.
    const qsizetype a = t.indexOf(QStringLiteral("Aggiornamento del database ") + tutte()[0]);
    const qsizetype b = t.indexOf(QStringLiteral("Aggiornamento del database ") + catalogo());
    const qsizetype c1 = t.indexOf(QStringLiteral("Aggiornamento del database ") + entita(1));
    const qsizetype c7 = t.indexOf(QStringLiteral("Aggiornamento del database ") + entita(7));
    EXPECT_TRUE(a >= 0 && a < b && b < c1 && c1 < c7) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("\nCompattazione eseguita.")), 4);
    EXPECT_TRUE(t.endsWith(QStringLiteral("\n\nAggiornamento terminato correttamente")));

    QString percorso;
    EXPECT_EQ(SalvaRiepilogo(dir_.path(), QStringLiteral("AggZRV"), t, nullptr, &percorso), 0);
    EXPECT_EQ(QFileInfo(percorso).fileName(), QStringLiteral("AggZRV241215143000 .log"));
    EXPECT_EQ(leggiTesto(percorso), t + u'\n');
}

TEST_F(Installazione, ANewerThirdDatabaseCancelsTheRest) {
    {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(entita(1)));
        c->exec(QStringLiteral("UPDATE Ente SET VersioneDB = 99000000"));
    }
    for (const QString& p : tutte()) {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(p));
        c->exec(p == catalogo() ? QStringLiteral("DROP TABLE TabelleSincro") : QStringLiteral("DROP TABLE TabCollProf"));
    }
    auto defs = Definizioni::ApriIncorporate();
    RiepilogoRun r;
    AggiornamentoFile run(*defs, r);
    run.opzioni.versionePatch = Versione::Programma();
    EXPECT_EQ(run.EseguiAggiornamento(radice_), EsitoRun::Annullato);
    EXPECT_FALSE(run.patchInSospeso);
    const bool attesi[] = {true, true, false, false};
    for (int i = 0; i < 4; ++i) {
        const QString p = tutte()[i];
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(p));
        EXPECT_EQ(c->tableExists(p == catalogo() ? QStringLiteral("TabelleSincro") : QStringLiteral("TabCollProf")),
                  attesi[i])
            << p.toStdString();
    }
    // The fourth database was not even copied aside.
    EXPECT_FALSE(QFileInfo::exists(radice_ + QStringLiteral("Database/Backup20241215143000-Sorvane7.db")));
    EXPECT_TRUE(r.testo().contains(QStringLiteral("\nAggiornamento annullato!\n\n")));
    EXPECT_FALSE(r.testo().contains(QStringLiteral("Compattazione")));
}

TEST(RiepilogoRun, EmptiedPastItsLimit) {
    RiepilogoRun r(10);
    r.Riepilogo(QStringLiteral("0123456789A"), false);
    r.Riepilogo(QStringLiteral("x"), true);
    EXPECT_EQ(r.testo(), QStringLiteral("\nx"));
}

}  // namespace
