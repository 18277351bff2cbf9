/*
 * Exercises the opening, loading, saving and backup of an entity against real SQLite files made in
 * a temporary environment, with the user's answers scripted. Most tests create an entity file, act
 * through the Globale functions or through claEnte and claEsercizio, and then read the file back
 * over a connection of their own, so they check what was stored and not just what is in memory.
 * Run state, entity and year are global; the fixture's environment gives each test its own, and
 * the RunState test checks that nothing survives it. Answers must be queued before the call that
 * asks for them.
 */
#include "body/ApriAzienda.h"
#include "body/Esercizi.h"
#include "body/Sincronizzazione.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/tests/Supporto.h"
#include "common/run/Errors.h"
#include "common/run/Log.h"
#include "common/security/Segreti.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "shell/ModalitaProvvisoria.h"
#include "shell/claAbilitazioni.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <thread>

namespace {

using prova::Ambiente;

// Each call of apri gives a separate connection to the same file, which is how the tests play two
// sessions or look at committed data from outside.
class Ente : public ::testing::Test {
  protected:
    Ambiente amb;
    UseScriptedPrompt prompt;
    std::unique_ptr<db::Connection> apri(int codice) {
        return db::Connection::open(db::ConnectionOptions::sqlite(amb.fileEnte(codice)));
    }
};

TEST_F(Ente, EmptyTableGetsItsRowAndDifferentFieldsOfTwoSessionsBothSurvive) {
    amb.creaEnte(1);
    // The catalogue file of this user's installation: its key is made beside it.
    QFile(Globale::Run().DbPath).open(QIODevice::WriteOnly);
    auto a = apri(1);
    auto b = apri(1);
    a->exec(QStringLiteral("DELETE FROM Ente"));
    claEnte ea, eb;
    // The first Load finds no row and creates it, leaving the object's RagSoc empty; the second
    // reads the created row, where RagSoc is a single space.
    EXPECT_EQ(ea.Load(a.get()), claEnte::EsitoLoad::RigaCreata);
    EXPECT_TRUE(ea.RagSoc.isEmpty());
    ASSERT_EQ(ea.Load(a.get()), claEnte::EsitoLoad::Caricato);
    EXPECT_EQ(ea.RagSoc, QStringLiteral(" "));
    // Both objects are loaded before either one saves, so eb still holds the old RagSoc when it
    // writes. The test passes only if Save leaves alone the fields its own session did not change:
    // a full rewrite by eb would put the single space back over "Ordine di Roma".
    ASSERT_EQ(eb.Load(b.get()), claEnte::EsitoLoad::Caricato);
    ea.RagSoc = QStringLiteral("Ordine di Roma");
    ea.SmtpPassword = QStringLiteral("Segreta 12!");
    eb.Indirizzo = QStringLiteral("Via Roma 1");
    eb.IntIVA = Amount::fromUnits(1);
    ASSERT_EQ(ea.Save(a.get()), claEnte::EsitoSave::Salvato);
    ASSERT_EQ(eb.Save(b.get()), claEnte::EsitoSave::Salvato);
    claEnte letto;
    ASSERT_EQ(letto.Load(a.get()), claEnte::EsitoLoad::Caricato);
    EXPECT_EQ(letto.RagSoc, QStringLiteral("Ordine di Roma"));
    EXPECT_EQ(letto.Indirizzo, QStringLiteral("Via Roma 1"));
    EXPECT_EQ(letto.IntIVA, Amount::fromUnits(1));
    EXPECT_EQ(letto.SmtpPassword, QStringLiteral("Segreta 12!"));
    // The password is stored encrypted, never in the clear.
    const QString memorizzata = a->scalar(QStringLiteral("SELECT SmtpPassword FROM Ente")).toString();
    // The value read straight from the column must be ciphertext, while the check above shows that
    // Load gives back the plain password.
    EXPECT_TRUE(Segreti::IsCifrato(memorizzata));
}

TEST_F(Ente, RefusedIbanAndPartialReadWriteNothing) {
    amb.creaEnte(1);
    auto c = apri(1);
    c->exec(QStringLiteral("UPDATE Ente SET RagSoc = 'A', IBAN = 'IT60X0542811101000000123456'"));
    claEnte e;
    ASSERT_EQ(e.Load(c.get()), claEnte::EsitoLoad::Caricato);
    e.RagSoc = QStringLiteral("B");
    // This IBAN has 26 characters, one fewer than the 27 of an Italian one. The scripted No
    // declines it, and RagSoc, changed in the same object, must not reach the table either: a
    // refused save writes nothing at all.
    e.IBAN = QStringLiteral("IT60X054281110100000012345");
    prompt->answer(Answer::No);
    EXPECT_EQ(e.Save(c.get()), claEnte::EsitoSave::IbanRifiutato);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT RagSoc FROM Ente")).toString(), QStringLiteral("A"));
    // A column that cannot be read: the load fails rather than leave later fields stale.
    c->exec(QStringLiteral("ALTER TABLE Ente DROP COLUMN FpaWsPwdS"));
    EXPECT_EQ(e.Load(c.get()), claEnte::EsitoLoad::Errore);
}

// Follows a year's record from missing to saved, and shows what the second argument of Save does:
// with false a missing year is reported, with true its row is created.
TEST_F(Ente, YearRecord) {
    amb.creaEnte(1);
    auto c = apri(1);
    claEsercizio e;
    EXPECT_EQ(e.Load(2024, c.get()), claEsercizio::EsitoLoad::Mancante);
    e.GestEC = true;
    EXPECT_EQ(e.Save(2024, false, c.get()), claEsercizio::EsitoSave::Mancante);
    // The refused save also resets the object, which is why GestEC has to be set again before the
    // next attempt.
    EXPECT_FALSE(e.GestEC);
    e.GestEC = true;
    e.CreditoIVA = Amount::fromCents(12345);
    ASSERT_EQ(e.Save(2024, true, c.get()), claEsercizio::EsitoSave::Salvato);
    claEsercizio l;
    ASSERT_EQ(l.Load(2024, c.get()), claEsercizio::EsitoLoad::Caricato);
    // The test never sets Stato: the S belongs to the newly created record.
    EXPECT_EQ(l.Stato, QStringLiteral("S"));
    EXPECT_TRUE(l.GestEC);
    EXPECT_EQ(l.CreditoIVA, Amount::fromCents(12345));
}

TEST_F(Ente, MissingFileEntityIsMadeFromTheTemplateOnYes) {
    // A template whose body settings are still empty.
    db::Connection::open(db::ConnectionOptions::sqlite(amb.creaEnte(0)))
        ->exec(QStringLiteral("DELETE FROM Ente"));
    prompt->answer(Answer::No);
    // Refusing must leave no file behind, or the next opening would take it for an existing
    // entity.
    EXPECT_FALSE(Globale::ApriAzienda(3));
    EXPECT_FALSE(QFileInfo::exists(amb.fileEnte(3)));
    prompt->clear();
    prompt->answer(Answer::Yes);
    ASSERT_TRUE(Globale::ApriAzienda(3));
    EXPECT_TRUE(QFileInfo::exists(amb.fileEnte(3)));
    // Two messages in this order: the question about creating the entity, then the notice caused
    // by the empty Ente table inherited from the template.
    EXPECT_EQ(prompt->texts(), (QStringList{QStringLiteral("Confermi la creazione della nuova azienda?"),
                                            QStringLiteral("Anagrafica Ente mancante!")}))
        << prompt->texts().join(u'|').toStdString();
    // The new database carries the program's version: the next opening says nothing.
    prompt->clear();
    ASSERT_TRUE(Globale::ApriAzienda(3));
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(Globale::Ente().VersioneDB, Globale::VersioneProgramma());
}

TEST_F(Ente, FailedOpeningKeepsThePreviousEntity) {
    amb.creaEnte(1);
    ASSERT_EQ(Globale::SelezionaAzienda(1, 0, QStringLiteral("Uno")), Globale::EsitoSelezione::Aperta);
    (void)prompt->texts();
    prompt->clear();
    {
        // Plain text in place of a database: the file exists, so the failure comes from opening it
        // and not from the question about a missing entity.
        QFile f(amb.fileEnte(2));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("questo non e' un database");
    }
    EXPECT_EQ(Globale::SelezionaAzienda(2, 0, QStringLiteral("Due")), Globale::EsitoSelezione::NonAperta);
    RunState& r = Globale::Run();
    // The state must still describe entity 1 as a whole: number, file name and connection. The
    // query on the table shows that the connection still works and is not merely non-null.
    EXPECT_EQ(r.AziendaCorrente, 1);
    ASSERT_TRUE(r.cnAzienda);
    EXPECT_EQ(r.NomeDbAzienda, amb.fileEnte(1));
    EXPECT_TRUE(r.cnAzienda->tableExists(QStringLiteral("Ente")));
}

// Changing entity while provisional mode is on asks about the work done there:
// it is never undone silently with the old connection.
TEST_F(Ente, ChangingEntityInProvisionalModeAsksAboutItsWork) {
    SenzaControlloTransazioni senzaControllo;  // provisional mode holds the entity's transaction open while
                                               // the user works, by design
    amb.creaEnte(1);
    amb.creaEnte(2);
    ASSERT_EQ(Globale::SelezionaAzienda(1, 0, QStringLiteral("Uno")), Globale::EsitoSelezione::Aperta);
    prompt->clear();
    prompt->answer(Answer::Yes);  // enable provisional mode
    Globale::ModalitaProvvisoria();
    ASSERT_TRUE(Provvisoria::Attiva());
    // Written inside the transaction that provisional mode holds open, so it becomes permanent
    // only if the user confirms.
    Globale::Run().cnAzienda->exec(QStringLiteral("UPDATE Ente SET RagSoc = 'PROVVISORIA'"));
    prompt->answer(Answer::Yes);  // keep the changes
    ASSERT_EQ(Globale::SelezionaAzienda(2, 0, QStringLiteral("Due")), Globale::EsitoSelezione::Aperta);
    EXPECT_FALSE(Provvisoria::Attiva());
    EXPECT_TRUE(prompt->texts().contains(QStringLiteral("Confermi le modifiche apportate al DataBase?")));
    // A fresh connection sees only committed data, so finding the value proves that the work was
    // committed before the entity changed.
    EXPECT_EQ(apri(1)->scalar(QStringLiteral("SELECT RagSoc FROM Ente")).toString(),
              QStringLiteral("PROVVISORIA"));
}

// A step after the opening that fails is skipped and the others go on, but the
// failure is shown and logged once, and the caller is told.
TEST_F(Ente, FailingStepAfterTheOpeningIsReportedToTheCaller) {
    amb.creaEnte(1);
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("DataPath"), amb.dir.path());
    auto clifor = std::make_shared<testing_servizi::ClientiFornitori>();
    // The step that empties the list throws, and the later aggiorna records that it was still
    // reached.
    clifor->svuota = [] { throw InfrastructureError(QStringLiteral("Connessione persa")); };
    bool aggiornata = false;
    clifor->aggiorna = [&] { aggiornata = true; };
    Servizi::InUso<ServiziCliFor> uso(clifor);
    EXPECT_EQ(Globale::SelezionaAzienda(1, 0, QStringLiteral("Uno")),
              Globale::EsitoSelezione::ApertaConErrori);
    // Comparing with a list of one element also fails if the same error is shown twice.
    EXPECT_EQ(prompt->texts().filter(u"Connessione persa"),
              QStringList{QStringLiteral("Si è verificato un errore: Connessione persa")});
    EXPECT_TRUE(aggiornata);
    EXPECT_EQ(Globale::Run().AziendaCorrenteTesto, u"1");
    QFile log(Globale::PercorsoErrorLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(u"Connessione persa"));
}

// The access modes of the catalogue: read only, read/write, and exclusive, which
// keeps every other connection out with a clear message instead of a long wait.
TEST_F(Ente, AccessModesAreHonoured) {
    amb.creaEnte(1);
    // Each ApriAzienda below reopens the same entity in another mode, replacing the run's
    // connection.
    ASSERT_TRUE(Globale::ApriAzienda(1, Globale::ModoLettura));
    EXPECT_THROW(Globale::Run().cnAzienda->exec(QStringLiteral("UPDATE Ente SET RagSoc = 'X'")),
                 InfrastructureError);
    ASSERT_TRUE(Globale::ApriAzienda(1, Globale::ModoLetturaScrittura));
    Globale::Run().cnAzienda->exec(QStringLiteral("UPDATE Ente SET RagSoc = 'X'"));
    auto altra = apri(1);  // another program, reading and writing alongside
    EXPECT_EQ(altra->scalar(QStringLiteral("SELECT RagSoc FROM Ente")).toString(), u"X");
    // The second connection has to go before exclusive access is requested, since that mode admits
    // no other.
    altra.reset();

    ASSERT_TRUE(Globale::ApriAzienda(1, Globale::ModoEsclusivo));
    Globale::Run().cnAzienda->exec(QStringLiteral("UPDATE Ente SET RagSoc = 'Y'"));
    // A steady clock is not affected by changes of the system time, so the limit below measures
    // the real wait.
    const auto inizio = std::chrono::steady_clock::now();
    try {
        apri(1);
        ADD_FAILURE() << "a second connection was let in";
    } catch (const InfrastructureError& e) {
        EXPECT_TRUE(e.message().contains(u"in modo esclusivo da un altro programma"))
            << e.text().toStdString();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - inizio, std::chrono::seconds(20));
    // Once the exclusive holder lets go, others are let in again.
    ASSERT_TRUE(Globale::ApriAzienda(1, Globale::ModoPredefinito));
    // Reading Y shows both that the lock is gone and that the write made under it was kept.
    EXPECT_EQ(apri(1)->scalar(QStringLiteral("SELECT RagSoc FROM Ente")).toString(), u"Y");
}

// The server has no exclusive lock: the run is told once and the entity opens read/write.
TEST(EnteServer, ExclusiveModeOnTheServerIsToldOnceAndOpensReadWrite) {
    testing_run::RunDiProva run;
    UseScriptedPrompt prompt;
    Globale::Run().FlSQLServer = true;
    // Two passes with a single expected message: the second request for exclusive mode must be
    // silent, but must still change the options.
    for (int i = 0; i < 2; ++i) {
        db::ConnectionOptions o = db::ConnectionOptions::postgres(QStringLiteral("h"), 5432, {}, {}, {});
        // Set beforehand so that the test can tell a mode that clears the flag from one that
        // merely leaves it alone. Only options are built here; no server is contacted.
        o.readOnly = true;
        Globale::ImpostaModoAccesso(o, Globale::ModoEsclusivo);
        EXPECT_FALSE(o.readOnly);
        EXPECT_FALSE(o.exclusive);
    }
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral(
                                   "Sul server dei database l'accesso esclusivo non è disponibile: l'ente "
                                   "viene aperto in lettura e scrittura.")});
}

// One reset clears everything a run holds: the next test (or the next run) finds
// no entity, year, user, rights or parameters of the one before.
TEST(RunState, ResetLeavesNothingOfTheEntityAndYearOpened) {
    {
        // The environment lives in this inner block, so its end is what triggers the reset; the
        // checks after the block look at what remains.
        Ambiente amb;
        UseScriptedPrompt prompt;
        amb.creaEnte(1);
        RunState& r = Globale::Run();
        r.UtenteCorrente.Nome = QStringLiteral("ROSSI");
        r.UtenteCorrente.FlAdmin = true;
        r.UtenteCorrente.FlSoloLettura = true;
        ASSERT_EQ(Globale::SelezionaAzienda(1, 0, QStringLiteral("Uno")), Globale::EsitoSelezione::Aperta);
        r.cnAzienda->exec(QStringLiteral("UPDATE Ente SET RagSoc = 'Ordine di Roma'"));
        r.cnAzienda->exec(QStringLiteral("INSERT INTO Esercizi (Anno, GestCdC) VALUES (2025, 1)"));
        // The name was changed by SQL, so the global entity has to be loaded again to hold it.
        ASSERT_EQ(Globale::Ente().Load(r.cnAzienda.get()), claEnte::EsitoLoad::Caricato);
        r.cnAzienda->exec(QStringLiteral("UPDATE Esercizi SET Stato = 'A' WHERE Anno = 2025"));
        // Chosen after the row has its Stato, so that the global year holds values that a reset
        // has to remove. The assertions that follow make sure of it: without them the later checks
        // could pass on fields that were never filled.
        ASSERT_TRUE(Globale::ScegliEsercizio(2025));
        ASSERT_TRUE(Globale::Esercizio().GestCdC);
        ASSERT_FALSE(Globale::Esercizio().Stato.isEmpty());
        Globale::Abilitazioni().Note = QStringLiteral("AggPdg2022=01/06/2025");
        claSincro::SincroAttivo() = true;
    }
    const RunState& r = Globale::Run();
    EXPECT_FALSE(r.cnAzienda);
    EXPECT_FALSE(r.cnDitte);
    EXPECT_EQ(r.AziendaCorrente, 0);
    EXPECT_EQ(r.AnnoCorrente, 0);
    EXPECT_TRUE(r.UtenteCorrente.Nome.isEmpty());
    EXPECT_FALSE(r.UtenteCorrente.FlAdmin);
    EXPECT_FALSE(r.UtenteCorrente.FlSoloLettura);
    EXPECT_FALSE(r.FlFE16);
    EXPECT_FALSE(claSincro::SincroAttivo());
    EXPECT_TRUE(Globale::Ente().RagSoc.isEmpty());
    EXPECT_FALSE(Globale::Esercizio().GestCdC);
    EXPECT_TRUE(Globale::Esercizio().Stato.isEmpty());
    EXPECT_TRUE(Globale::Abilitazioni().Note.isEmpty());
}

// A version is compared as one number: major times 1000000, plus minor times 10000, plus revision.
// Program 1.7.10 is 1070010, above 1060040, so the database is out of date; program 1.6.32 is
// 1060032, below 1070000, so the program is. Equal numbers give no message.
TEST_F(Ente, VersionComparison) {
    struct Caso {
        long db;
        int ma, mi, re;
        const char* atteso;
    } casi[] = {
        {1060040, 1, 7, 10,
         "Attenzione, la versione del database (1.6.40) non è aggiornata e potrebbe non funzionare "
         "correttamente!"},
        {1070000, 1, 6, 32,
         "Attenzione, la versione della procedura (1.6.32) non è aggiornata e potrebbe non funzionare "
         "correttamente!"},
        {1060032, 1, 6, 32, nullptr},
    };
    for (const Caso& k : casi) {
        prompt->clear();
        Globale::ControllaVersione(k.db, k.ma, k.mi, k.re);
        if (k.atteso)
            EXPECT_EQ(prompt->texts(), QStringList{QString::fromUtf8(k.atteso)});
        else
            EXPECT_TRUE(prompt->texts().isEmpty());
    }
    int a = 0, b = 0, c = 0;
    // Leading zeros do not count: 1.06.0033 gives 1000000 + 60000 + 33 = 1060033.
    EXPECT_EQ(Globale::ScomponiVersione(QStringLiteral("1.06.0033"), a, b, c), 1060033);
    EXPECT_EQ(c, 33);
    // Text with fewer than three parts is refused with -1. A number is accepted as it is and split
    // back into its parts, so 1060033 gives 6 as the minor version.
    EXPECT_EQ(Globale::ScomponiVersione(QStringLiteral("1.6"), a, b, c), -1);
    EXPECT_EQ(Globale::ScomponiVersione(QVariant(1060033), a, b, c), 1060033);
    EXPECT_EQ(b, 6);
}

TEST_F(Ente, BackupWhileAnotherSessionWritesIsConsistent) {
    const QString file = amb.creaEnte(1);
    auto scrittore = apri(1);
    scrittore->exec(QStringLiteral("INSERT INTO Esercizi (Anno) VALUES (2023)"));
    db::Transaction t(*scrittore);
    // Left uncommitted while the backup runs: 2023 is already permanent, 2024 is not, and the
    // rollback comes only after the copy has been made.
    scrittore->exec(QStringLiteral("INSERT INTO Esercizi (Anno) VALUES (2024)"));
    Globale::BackupAutomatico(file);
    t.rollback();
    const QString copia = Globale::Run().CartellaDatabase + QStringLiteral("Sorvane1.fendri");
    ASSERT_TRUE(QFileInfo::exists(copia)) << prompt->texts().join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(Globale::Run().CartellaDatabase + QStringLiteral("Sorvane1.info")));
    auto c = db::Connection::open(db::ConnectionOptions::sqlite(copia));
    EXPECT_EQ(c->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // One row, the committed 2023. A count of 2 would mean that the copy had taken in another
    // session's unfinished work.
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Esercizi")), 1);
    // Once a day: the marker of today stops a second copy.
    c.reset();
    // The copy is deleted but its .info marker stays, so if the file does not reappear, it is the
    // marker that stopped the second backup.
    QFile::remove(copia);
    Globale::BackupAutomatico(file);
    EXPECT_FALSE(QFileInfo::exists(copia));
    // The catalogue's backup never overwrites.
    prompt->clear();
    Globale::EseguiBackupAzienda(file, 1);
    EXPECT_EQ(prompt->texts(),
              QStringList{QStringLiteral("Attenzione, file esistente: impossibile sovrascrivere!")});
}

}  // namespace
