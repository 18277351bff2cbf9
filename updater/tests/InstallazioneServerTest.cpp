// The server-kind updater run and data patch, on databases with names of their
// own on the test server.

#include "common/run/Settings.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "updater/AggiornamentoInstallazione.h"
#include "updater/CreazioneDatabase.h"
#include "updater/Definizioni.h"
#include "updater/InstallazionePatch.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Sets up a catalogue and the entity databases 1 and 2 on the test server but no template, so each
// test settles who makes it: the updater run in the first, CreazioneDatabase in the second. Tests
// look at the result by opening the databases again through opzioni().
class InstallazioneServer : public ::testing::Test {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(DbKind::Server);
        pg_ = *testing_db::pgServer();
        // The process id goes into each name. With id 4711 the template is SorvaneI4711, the
        // catalogue SorvaneI4711Ditte and the entities SorvaneI47111 and SorvaneI47112.
        const QString base = QStringLiteral("SorvaneI%1").arg(QCoreApplication::applicationPid());
        catalogo_ = base + QStringLiteral("Ditte");
        modello_ = base;
        // Comes after the names are set and before anything is made, to drop what an earlier
        // process with the same id may have left.
        pulisci();
        CreazioneDatabase maker;
        maker.Crea(TipoDatabase::Ditte, opzioni(catalogo_), QStringLiteral("primo accesso"));
        for (int n : {1, 2}) maker.Crea(TipoDatabase::Azienda, opzioni(entita(n)));
        auto c = db::Connection::open(opzioni(catalogo_));
        // An entity is listed by its number alone; its database name is the template's name
        // followed by that number, as entita() builds it.
        for (int n : {1, 2}) c->exec(QStringLiteral("INSERT INTO Aziende (Codice) VALUES (?)"), {n});
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2024, 12, 15), QTime(14, 30, 0))));
    }
    void TearDown() override {
        Seams::setClock(nullptr);
        // If SetUp stopped before naming the databases, catalogo_ is still empty, and pulisci()
        // would ask to drop databases called "1" and "2".
        if (!catalogo_.isEmpty()) pulisci();
    }
    void pulisci() {
        for (const QString& n : {catalogo_, modello_, entita(1), entita(2)})
            testing_db::dropServerDatabase(n);
    }
    QString entita(int n) const { return modello_ + QString::number(n); }
    db::ConnectionOptions opzioni(const QString& nome) const {
        db::ConnectionOptions o = pg_;
        o.database = nome;
        return o;
    }
    QString server() const { return pg_.host + u':' + QString::number(pg_.port); }
    void prepara(AggiornamentoServer& run) {
        run.server = server();
        run.utente = pg_.user;
        run.password = pg_.password;
        run.nomeCatalogo = catalogo_;
        run.nomeModello = modello_;
        // Nothing here makes this folder. The run has to, and the first test checks the
        // permissions it gets.
        run.cartellaBackup = dir_.filePath(QStringLiteral("backup/"));
        run.opzioni.versionePatch = Versione::Programma();
        run.opzioni.mostraErrori = false;
    }

    db::ConnectionOptions pg_;
    QString catalogo_, modello_;
    QTemporaryDir dir_;
    UseScriptedPrompt prompt_;
};

TEST_F(InstallazioneServer, RunCreatesBacksUpAndUpdatesInOrderThenStopsAtANewerDatabase) {
    auto defs = Definizioni::ApriIncorporate();
    {
        RiepilogoRun r;
        AggiornamentoServer run(*defs, r);
        prepara(run);
        ASSERT_EQ(run.EseguiAggiornamento(), EsitoRun::Terminato) << r.testo().toStdString();
        const QString t = r.testo();
        // The template was missing: made, then updated again after its backup.
        QStringList ordine;
        // This is the order the run must follow: catalogue, template, then the entities by number.
        for (const QString& n : {catalogo_, modello_, entita(1), entita(2)}) {
            const QString backup = dir_.filePath(QStringLiteral("backup/Backup20241215143000-")) + n;
            // size() is 0 for a file that does not exist, so this covers both a missing and an
            // empty backup.
            EXPECT_TRUE(QFileInfo(backup).size() > 0) << n.toStdString();
            // A dump holds the whole database: its owner's only, in a folder of his own.
            EXPECT_EQ(QFileInfo(backup).permissions(),
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
            EXPECT_TRUE(
                t.contains(QStringLiteral("\nBackup automatico di ") + n + QStringLiteral(" su ") + backup));
            EXPECT_TRUE(t.contains(QStringLiteral("\nCompattazione del database ") + n +
                                   QStringLiteral(" in corso...fatto")));
            // The space after the name matters: the template's name is the start of all the
            // others, so without it the search for SorvaneI4711 would stop at the line of
            // SorvaneI4711Ditte.
            ordine << QString::number(t.indexOf(QStringLiteral("Backup automatico di ") + n + u' '));
        }
        EXPECT_EQ(QFileInfo(dir_.filePath(QStringLiteral("backup"))).permissions(),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                      QFile::WriteUser | QFile::ExeUser);
        // A missing line would give -1 and could still pass as the lowest position, but the check
        // of the whole backup line in the loop has then already failed.
        EXPECT_TRUE(ordine[0].toInt() < ordine[1].toInt() && ordine[1].toInt() < ordine[2].toInt() &&
                    ordine[2].toInt() < ordine[3].toInt());
        EXPECT_TRUE(t.endsWith(QStringLiteral("\n\nAggiornamento terminato correttamente")));
        EXPECT_EQ(prompt_->last(), QStringLiteral("Aggiornamento terminato correttamente"));
        auto c = db::Connection::open(opzioni(catalogo_));
        EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Utenti WHERE Utente = 'SYSADM'")), 1);
        // The template the run made carries the rows a new entity starts with.
        auto m = db::Connection::open(opzioni(modello_));
        EXPECT_EQ(m->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabCausali WHERE Codice IN ('FA', 'FV', "
                                              "'MA', 'RI', 'BA', 'BC')")),
                  6);
        EXPECT_EQ(m->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabIvaCod WHERE Natura = 'N7'")), 1);
        EXPECT_EQ(m->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabSerie")), 2);
    }
    {
        auto c = db::Connection::open(opzioni(entita(1)));
        // A version above the program's own. Entity 1 is third of the four, so the run still has
        // entity 2 ahead of it when it stops.
        c->exec(QStringLiteral("UPDATE Ente SET VersioneDB = 99000000"));
    }
    // A new time gives this run backup names of its own; under the old stamp, entity 2's backup
    // from the first run would still be there.
    Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2024, 12, 16), QTime(9, 0, 0))));
    prompt_->clear();
    RiepilogoRun r;
    AggiornamentoServer run(*defs, r);
    prepara(run);
    EXPECT_EQ(run.EseguiAggiornamento(), EsitoRun::Interrotto);
    EXPECT_TRUE(r.testo().endsWith(QStringLiteral("\n\nAggiornamento interrotto!")));
    EXPECT_TRUE(prompt_->texts().contains(QStringLiteral("Aggiornamento interrotto!")));
    // The backup is taken before the newer version stops the run, so entity 1 has one and entity 2
    // does not.
    EXPECT_TRUE(QFileInfo::exists(dir_.filePath(QStringLiteral("backup/Backup20241216090000-")) + entita(1)));
    EXPECT_FALSE(
        QFileInfo::exists(dir_.filePath(QStringLiteral("backup/Backup20241216090000-")) + entita(2)));
}

TEST_F(InstallazioneServer, DataPatchRollsBackEveryDatabaseOnARepeatedKey) {
    {
        CreazioneDatabase maker;
        // The patch goes into the template as well, and SetUp does not make one.
        maker.Crea(TipoDatabase::Modello, opzioni(modello_));
    }
    const QString patch = dir_.filePath(QStringLiteral("patch"));
    QDir().mkpath(patch);
    {
        auto c =
            db::Connection::open(db::ConnectionOptions::sqlite(patch + QStringLiteral("/Ditte.db"), true));
        // The rows of an ADD_ table are inserted into the table named after the prefix. Ditte.db
        // is for the catalogue, Dati.db for the template and the entities.
        c->exec(QStringLiteral("CREATE TABLE ADD_Gruppi (Gruppo TEXT, Descrizione TEXT)"));
        c->exec(QStringLiteral("INSERT INTO ADD_Gruppi VALUES ('OPER', 'Operatori')"));
        auto d =
            db::Connection::open(db::ConnectionOptions::sqlite(patch + QStringLiteral("/Dati.db"), true));
        d->exec(QStringLiteral("CREATE TABLE ADD_TabCollProf (Codice INTEGER, Descrizione TEXT)"));
        d->exec(QStringLiteral("INSERT INTO ADD_TabCollProf VALUES (5, 'cinque')"));
    }
    // Filled by hand instead of by LeggiPatchList, so both the folder and the full path of the
    // data patch have to be given.
    modGlobale::PatchList p;
    p.CartellaPatch = patch;
    p.SourceDatabasePath = patch + QStringLiteral("/Dati.db");
    // Appends to uscita without emptying it, so the caller clears it between two installations.
    // The flag passed with each text says whether a line ends there.
    auto installa = [&](QString& uscita) {
        InstallazionePatch inst(p, InstallazionePatch::Variante::Server, [&](const QString& t, bool a) {
            uscita += t + (a ? QStringLiteral("\n") : QString());
        });
        inst.server = server();
        inst.utente = pg_.user;
        inst.password = pg_.password;
        inst.nomeCatalogo = catalogo_;
        inst.nomeModello = modello_;
        return inst.Installa();
    };
    // The last entity already holds the row: nothing of the patch stays anywhere.
    {
        auto c = db::Connection::open(opzioni(entita(2)));
        c->exec(QStringLiteral("INSERT INTO TabCollProf (Codice, Descrizione) VALUES (5, 'già')"));
    }
    QString uscita;
    EXPECT_EQ(installa(uscita), InstallazionePatch::Esito::Interrotta);
    EXPECT_TRUE(uscita.contains(QStringLiteral("Aggiornamento database '") + entita(2) +
                                QStringLiteral("' annullato ! (Errore ")));
    EXPECT_FALSE(uscita.contains(pg_.password)) << "the password never reaches the summary";
    auto cat = db::Connection::open(opzioni(catalogo_));
    // The catalogue's own row had no conflict; it is missing because the failure in entity 2 undid
    // it too.
    EXPECT_EQ(cat->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Gruppi WHERE Gruppo = 'OPER'")), 0);
    for (const QString& n : {modello_, entita(1)}) {
        auto c = db::Connection::open(opzioni(n));
        EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabCollProf")), 0) << n.toStdString();
    }
    {
        auto c = db::Connection::open(opzioni(entita(2)));
        // With the conflicting row gone the same patch must go in completely, which also shows
        // that the failed attempt left no key behind to repeat.
        c->exec(QStringLiteral("DELETE FROM TabCollProf"));
    }
    uscita.clear();
    ASSERT_EQ(installa(uscita), InstallazionePatch::Esito::Completata) << uscita.toStdString();
    EXPECT_EQ(cat->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Gruppi WHERE Gruppo = 'OPER'")), 1);
    for (const QString& n : {modello_, entita(1), entita(2)}) {
        auto c = db::Connection::open(opzioni(n));
        EXPECT_EQ(
            c->scalar(QStringLiteral("SELECT Descrizione FROM TabCollProf WHERE Codice = 5")).toString(),
            QStringLiteral("cinque"))
            << n.toStdString();
    }
}

}  // namespace
