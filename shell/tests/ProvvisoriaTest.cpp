// Provisional mode on the entity connection, the closing of that connection and
// the shut-down of the run.

#include "common/db/BloccoProvvisorio.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/Errors.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "shell/ModalitaProvvisoria.h"
#include "shell/tests/Fixture.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kConferma = QStringLiteral("Confermi le modifiche apportate al DataBase?");

class ModoProvvisorio : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        db_ = std::make_unique<testing_db::ScratchDb>(GetParam());
        Globale::AzzeraRun();
        Globale::Run().cnAzienda = db_->connect();
        cn().exec(QStringLiteral("CREATE TABLE Log (Id INTEGER, Testo VARCHAR(50))"));
    }
    void TearDown() override {
        // Nothing left open for the next test, whatever happened here.
        if (Provvisoria::Attiva() && Globale::Run().cnAzienda) {
            UseScriptedPrompt p;
            p->answer(Answer::No);
            Globale::ModalitaProvvisoria();
        }
        Globale::AzzeraRun();
    }
    db::Connection& cn() { return *Globale::Run().cnAzienda; }
    // Rows as another session sees them.
    qint64 righeViste() { return db_->connect()->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Log")); }
    void attiva(ScriptedPrompt& p) {
        p.answer(Answer::Yes);
        Globale::ModalitaProvvisoria();
        ASSERT_TRUE(Provvisoria::Attiva());
    }
    // An insert of the user and one of an engine that commits its own transaction.
    void scrivi() {
        cn().exec(QStringLiteral("INSERT INTO Log VALUES (1, 'utente')"));
        db::Transaction t(cn());
        cn().exec(QStringLiteral("INSERT INTO Log VALUES (2, 'motore')"));
        t.commit();
    }
    std::unique_ptr<testing_db::ScratchDb> db_;
};

TEST_P(ModoProvvisorio, NoToEnablingChangesNothing) {
    UseScriptedPrompt p;
    p->answer(Answer::No);
    Globale::ModalitaProvvisoria();
    EXPECT_FALSE(Provvisoria::Attiva());
    EXPECT_EQ(cn().transactionDepth(), 0);
    EXPECT_TRUE(p->last().endsWith(QStringLiteral("Vuoi abilitare la modalità provvisoria?")));
}

TEST_P(ModoProvvisorio, NoUndoesEverythingYesKeepsEverything) {
    SenzaControlloTransazioni senzaControllo;  // provisional mode holds the entity's transaction open while
                                               // the user works, by design
    UseScriptedPrompt p;
    attiva(*p);
    scrivi();
    EXPECT_EQ(cn().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Log")), 2);  // the run sees its own work
    p->answer(Answer::No);
    Globale::ModalitaProvvisoria();
    EXPECT_FALSE(Provvisoria::Attiva());
    EXPECT_EQ(p->shown().back().text, kConferma);
    EXPECT_EQ(p->shown().back().title, u"Modalità Provvisoria");
    EXPECT_EQ(righeViste(), 0);
    EXPECT_EQ(cn().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Log")), 0);

    attiva(*p);
    scrivi();
    p->answer(Answer::Yes);
    Globale::ModalitaProvvisoria();
    EXPECT_FALSE(Provvisoria::Attiva());
    EXPECT_EQ(cn().transactionDepth(), 0);
    EXPECT_EQ(righeViste(), 2);
}

TEST_P(ModoProvvisorio, ClosingTheEntityAsksFirst) {
    SenzaControlloTransazioni senzaControllo;  // provisional mode holds the entity's transaction open while
                                               // the user works, by design
    UseScriptedPrompt p;
    attiva(*p);
    scrivi();
    p->answer(Answer::No);
    Globale::ChiudiDatabase();
    EXPECT_EQ(p->last(), kConferma);
    EXPECT_FALSE(Provvisoria::Attiva());
    EXPECT_FALSE(Globale::Run().cnAzienda);
    EXPECT_EQ(righeViste(), 0);
}

TEST_P(ModoProvvisorio, ShutDownAsksKeepsAndClosesEverything) {
    SenzaControlloTransazioni senzaControllo;  // provisional mode holds the entity's transaction open while
                                               // the user works, by design
    Globale::Run().cnDitte = db_->connect();
    UseScriptedPrompt p;
    attiva(*p);
    scrivi();
    p->answer(Answer::Yes);
    Globale::ChiudiApplicazione();
    EXPECT_EQ(p->last(), kConferma);
    EXPECT_FALSE(Globale::Run().cnAzienda);
    EXPECT_FALSE(Globale::Run().cnDitte);
    EXPECT_EQ(righeViste(), 2);
}

TEST_P(ModoProvvisorio, EndOfSessionDropsWorkTablesUnlessDebug) {
    for (bool debug : {false, true}) {
        Globale::Run().FlDebug = debug;
        cn().exec(cn().dialect().createTempTableAs(QStringLiteral("TmpProva"),
                                                   QStringLiteral("SELECT * FROM Log")));
        Globale::TerminaSessione();
        EXPECT_EQ(db::tabelleTemporanee(cn()).contains(QStringLiteral("TmpProva"), Qt::CaseInsensitive),
                  debug)
            << "debug " << debug;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ModoProvvisorio, SORVANE_BOTH_KINDS, KindName());

struct PostazioneProva : Workstation {
    QString name() const override { return QStringLiteral("PC-CONTABILITA"); }
};

TEST(ModoProvvisorioFile, AnotherWriterHearsWhoHoldsTheEntityWithinSeconds) {
    SenzaControlloTransazioni senzaControllo;  // provisional mode holds the entity's transaction open while
                                               // the user works, by design
    testing_db::ScratchDb db(DbKind::File);
    Globale::AzzeraRun();
    Globale::Run().cnAzienda = db.connect();
    Globale::Run().UtenteCorrente.Nome = QStringLiteral("ROSSI");
    Seams::setWorkstation(std::make_unique<PostazioneProva>());
    db::Connection& cn = *Globale::Run().cnAzienda;
    cn.exec(QStringLiteral("CREATE TABLE Log (Id INTEGER)"));
    {
        UseScriptedPrompt p;
        p->answer(Answer::Yes);
        Globale::ModalitaProvvisoria();
        ASSERT_TRUE(Provvisoria::Attiva());
    }
    cn.exec(QStringLiteral("INSERT INTO Log VALUES (1)"));  // the lock is taken

    auto altro = db.connect();  // another program's connection, with the usual 60-second busy time-out
    QElapsedTimer t;
    t.start();
    try {
        altro->exec(QStringLiteral("INSERT INTO Log VALUES (2)"));
        ADD_FAILURE() << "the write went through";
    } catch (const InfrastructureError& e) {
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_TRUE(e.text().contains(QStringLiteral("modalità provvisoria"))) << qPrintable(e.text());
        EXPECT_TRUE(e.text().contains(QStringLiteral("ROSSI"))) << qPrintable(e.text());
        EXPECT_TRUE(e.text().contains(QStringLiteral("PC-CONTABILITA"))) << qPrintable(e.text());
    }
    {
        UseScriptedPrompt p;
        p->answer(Answer::Yes);
        Globale::ModalitaProvvisoria();
    }
    // Once the mode ends the marker is gone and writes go through again.
    EXPECT_FALSE(QFile::exists(BloccoProvvisorio::Percorso(QFileInfo(cn.options().path).absoluteFilePath())));
    altro->exec(QStringLiteral("INSERT INTO Log VALUES (2)"));
    EXPECT_EQ(altro->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Log")), 2);
    altro.reset();
    Seams::setWorkstation(nullptr);
    Globale::AzzeraRun();
}

}  // namespace
