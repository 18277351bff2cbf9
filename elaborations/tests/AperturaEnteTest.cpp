// The opening of 2025 from another entity's closing entries of 2024: the rows
// read with their sides reversed, the rows flagged for a check, the posting
// refused while a flag is left, an unbalanced closing, the posting itself and
// the question when an opening is already there.

#include "charts/claPdcEP.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "elaborations/AperturaEnte.h"
#include "elaborations/tests/BilancioProva.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using prova::eur;

namespace {

// One account of the chart as conti() inserts it. An empty flagCF is stored as NULL; "F" marks the
// suppliers' account, whose rows need a party.
struct Conto {
    int mastro, conto, partita;
    const char* descrizione;
    const char* flag;
    const char* flagCF;
};
// One journal row in whole euros, on the side given by segno ("D" or "A"). A cliFor of 0 means no
// party and is stored as NULL.
struct Riga {
    int mastro, conto, partita;
    const char* segno;
    qint64 euro;
    int cliFor;
};

// Holds two databases of the same kind: ente_ is the entity that receives the opening, origine_
// the one whose closing is read. The tests write into the second through origine_, while the class
// under test opens its own connection to it through ApriOrigine.
class AperturaEnteProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        for (int anno : {2024, 2025})
            c().exec(u"INSERT INTO Esercizi (Anno, Stato) VALUES (?, 'A')"_s, {anno});
        // The closing is looked for in the year before this one, so chiusura() posts in 2024 and
        // the opening is dated 2025.
        Globale::Run().AnnoCorrente = 2025;
        creaOrigine();
        // Here 2.1.5 is the cash account and supplier 13 is somebody else.
        conti(c(), {{2, 1, 5, "Cassa", "A", ""},
                    {1, 1, 1, "Fornitori", "P", "F"},
                    {3, 1, 1, "Patrimonio netto", "P", ""}});
        parti(c(), {{12, "Rossi"}, {13, "Bianchi"}});
        // The trailing space in "Fornitori " makes the two texts differ, yet the row of supplier
        // 12 comes out unflagged below: only a real difference such as "Banca" against "Cassa"
        // asks for a check.
        conti(*origine_, {{2, 1, 5, "Banca", "A", ""},
                          {1, 1, 1, "Fornitori ", "P", "F"},
                          {3, 1, 1, "Patrimonio netto", "P", ""},
                          {4, 1, 1, "Costi", "C", ""}});
        parti(*origine_, {{12, "Rossi"}, {13, "Verdi"}});
    }
    // Works after a SetUp that stopped early too: resetting an empty pointer does nothing and
    // nomeOrigine_ is then still empty. The connection is closed before the drop because
    // PostgreSQL refuses a plain DROP DATABASE while a session is connected.
    void TearDown() override {
        origine_.reset();
        ente_.reset();
        if (!nomeOrigine_.isEmpty()) testing_db::dropServerDatabase(nomeOrigine_);
    }

    db::Connection& c() { return ente_->c(); }

    // Creates the other entity's database and leaves its options in opzioni_, from which prepara()
    // later opens further connections. The schema has to be created before conti() and parti() can
    // insert into it.
    void creaOrigine() {
        if (GetParam() == DbKind::File) {
            opzioni_ = db::ConnectionOptions::sqlite(dir_.filePath(u"Origine.db"_s), true);
        } else {
            opzioni_ = *testing_db::pgServer();
            // The process id in the name keeps test processes running at the same time on one
            // server apart. The drop that follows removes a database left under the same name by a
            // run that never reached TearDown.
            opzioni_.database = QStringLiteral("SorvaneApertura%1").arg(QCoreApplication::applicationPid());
            testing_db::dropServerDatabase(opzioni_.database);
            nomeOrigine_ = opzioni_.database;
        }
        prova::CreaEnte(opzioni_);
        origine_ = db::Connection::open(opzioni_);
    }
    static void conti(db::Connection& cn, std::initializer_list<Conto> l) {
        for (const Conto& x : l)
            cn.exec(
                u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF) "
                u"VALUES (?, ?, ?, ?, ?, ?)"_s,
                {x.mastro, x.conto, x.partita, QString::fromUtf8(x.descrizione), QString::fromUtf8(x.flag),
                 *x.flagCF ? QVariant(QString::fromUtf8(x.flagCF)) : QVariant()});
    }
    static void parti(db::Connection& cn, std::initializer_list<std::pair<int, const char*>> l) {
        for (const auto& [codice, nome] : l)
            cn.exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (?, ?)"_s,
                    {codice, QString::fromUtf8(nome)});
    }
    // Writes the entry straight into the tables, dated 31 December, with rows numbered from 1.
    // Nothing here checks that debits equal credits, which lets a test post an unbalanced closing.
    static void scrittura(db::Connection& cn, int anno, int numReg, const QString& causale,
                          std::initializer_list<Riga> righe) {
        cn.exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale, Descrizione) "
            u"VALUES (?, ?, ?, ?, 'Movimento')"_s,
            {anno, numReg, QDate(anno, 12, 31), causale});
        int n = 0;
        for (const Riga& r : righe)
            cn.exec(
                u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo, "
                u"CliFor) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {anno, numReg, ++n, r.mastro, r.conto, r.partita, QString::fromUtf8(r.segno),
                 QVariant::fromValue(eur(r.euro)), r.cliFor ? QVariant(r.cliFor) : QVariant()});
    }
    // The other entity's closing of 2024: the costs row is no asset or liability.
    void chiusura(qint64 patrimonio = 130) {
        // Without the costs row the entry balances at the default: 300 debit against 100 + 50 + 20
        // + 130 credit. The 999 on account 4.1.1 would break that if it were counted, so a
        // successful computation also shows that it is left out.
        scrittura(*origine_, 2024, 7, u"BC"_s,
                  {{2, 1, 5, "D", 300, 0},
                   {1, 1, 1, "A", 100, 12},
                   {1, 1, 1, "A", 50, 13},
                   {1, 1, 1, "A", 20, 0},
                   {3, 1, 1, "A", patrimonio, 0},
                   {4, 1, 1, "A", 999, 0}});
    }
    // Gives the object what it needs before CalcolaAperturaEnte. The callback opens a new
    // connection at each call and hands over its ownership, so closing it does not touch origine_.
    // It captures the fixture, which must outlive the object.
    void prepara(::AperturaEnte& a) {
        a.EnteOrigine = 5;
        a.TestoEnte = u"Ente Vecchio"_s;
        a.ApriOrigine = [this](int codice, std::unique_ptr<db::Connection>& cn) {
            EXPECT_EQ(codice, 5);
            cn = db::Connection::open(opzioni_);
            return true;
        };
    }
    // Renders a computed row as "mastro.conto.partita side amount party flag", for example "1.1.1
    // D 100 12 -" apart from the amount's own format; V stands for a row still to be checked.
    static QString riga(const RigaApertura& r) {
        return QStringLiteral("%1.%2.%3 %4 %5 %6 %7")
            .arg(r.Mastro)
            .arg(r.Conto)
            .arg(r.Partita)
            .arg(r.Segno, r.Apertura.toString())
            .arg(r.CliFor)
            .arg(r.flVerifica ? u"V"_s : u"-"_s);
    }
    // Reads back the posted opening rows of 2025 in entry and row order, in the shape of riga()
    // but with the entry's description in place of the flag. A row without a party shows 0.
    QStringList righeBA() {
        db::Query q = c().query(
            u"SELECT R.Mastro, R.Conto, R.Partita, R.Segno, R.Importo, R.CliFor, T.Descrizione "
            u"FROM PrimaNotaRighe R INNER JOIN PrimaNotaTesta T ON T.Anno = R.Anno AND T.NumReg = R.NumReg "
            u"WHERE T.Causale = 'BA' AND T.Anno = 2025 ORDER BY R.NumReg, R.Riga"_s);
        QStringList l;
        while (q.next())
            l << QStringLiteral("%1.%2.%3 %4 %5 %6 %7")
                     .arg(q.integer(0))
                     .arg(q.integer(1))
                     .arg(q.integer(2))
                     .arg(q.text(3), q.amount(4).toString())
                     .arg(q.integer(5))
                     .arg(q.text(6));
        return l;
    }

    std::unique_ptr<prova::EnteProva> ente_;
    UseScriptedPrompt prompt_;
    // Declared before origine_, so the connection to the SQLite file is destroyed before the
    // directory that holds it.
    QTemporaryDir dir_;
    // Set only for a server database; while empty, TearDown has nothing to drop.
    QString nomeOrigine_;
    db::ConnectionOptions opzioni_;
    std::unique_ptr<db::Connection> origine_;
};

using AperturaEnte = AperturaEnteProva;

// Takes one computed table through refusal, editing, undo and posting, so each step depends on the
// state left by the one before. Inside this namespace the plain name AperturaEnte is the fixture;
// the class under test needs the leading colons.
TEST_P(AperturaEnte, RowsAreReversedFlaggedCheckedAndPosted) {
    chiusura();
    ::AperturaEnte a;
    prepara(a);
    ASSERT_TRUE(a.CalcolaAperturaEnte()) << prompt_->texts().join(u" | "_s).toStdString();
    // Five of the six closing rows: the costs row is dropped.
    ASSERT_EQ(a.Righe.size(), 5u);
    QStringList l;
    for (const RigaApertura& r : a.Righe) l << riga(r);
    // 2.1.5 is "Banca" there and "Cassa" here; supplier 13 has another name here;
    // the supplier account without a party needs one.
    EXPECT_EQ(l, (QStringList{u"2.1.5 A "_s + eur(300).toString() + u" 0 V"_s,
                              u"1.1.1 D "_s + eur(100).toString() + u" 12 -"_s,
                              u"1.1.1 D "_s + eur(50).toString() + u" 0 V"_s,
                              u"1.1.1 D "_s + eur(20).toString() + u" 0 V"_s,
                              u"3.1.1 D "_s + eur(130).toString() + u" 0 -"_s}));
    // The names read from the other entity stay on the row, so the user can see what the account
    // or party was called there.
    EXPECT_EQ(a.Righe[0].OldPdcEP, u"Banca"_s);
    EXPECT_EQ(a.Righe[2].OldCliFor, u"Verdi"_s);
    // Account and party both match here, so there is nothing to correct and the row is locked.
    EXPECT_FALSE(a.Righe[1].Modificabile());
    EXPECT_TRUE(a.Righe[2].CliForModificabile());
    EXPECT_FALSE(a.Righe[3].CliForModificabile());  // no party named there
    EXPECT_FALSE(a.Righe[0].CliForModificabile());  // the account takes none

    // Flags left: nothing is posted.
    EXPECT_FALSE(a.ElaboraAperturaEnte(u"02/01/2025"_s));
    EXPECT_EQ(prompt_->last(), u"Questo movimento richiede la correzione dei dati da elaborare!"_s);
    // A date out of the year stops before anything.
    EXPECT_FALSE(a.ElaboraAperturaEnte(u"02/01/2024"_s));
    EXPECT_TRUE(prompt_->last().startsWith(u"Elaborazione interrotta:\r\n"_s))
        << prompt_->last().toStdString();

    // Another account does not clear the flag; the user unticks the rows checked.
    claPdcEP patrimonio;
    ASSERT_EQ(patrimonio.Cerca(3, 1, 1), claPdcEP::EsitoCerca::Trovato);
    ::AperturaEnte::ImpostaConto(a.Righe[3], patrimonio);
    EXPECT_TRUE(a.Righe[3].flVerifica);
    // Supplier 13 there becomes supplier 12 here. Salva makes this and the new account of row 3
    // the state that Annulla returns to.
    a.Righe[2].CliFor = 12;
    ASSERT_TRUE(a.Salva());
    prompt_->answer(Answer::Yes);
    // Even with a Yes waiting, the flags still standing stop the run, and no entry may appear in
    // the journal.
    EXPECT_FALSE(a.ElaboraAperturaEnte(u"02/01/2025"_s));
    EXPECT_TRUE(righeBA().isEmpty());
    for (RigaApertura& r : a.Righe) r.flVerifica = false;
    // Annulla drops the unsaved edits.
    ASSERT_TRUE(a.Annulla());
    // The ticks removed after Salva come back, while the account and the party saved before them
    // remain.
    EXPECT_TRUE(a.Righe[0].flVerifica);
    EXPECT_EQ(a.Righe[3].Mastro, 3);
    EXPECT_EQ(a.Righe[2].CliFor, 12);
    for (RigaApertura& r : a.Righe) r.flVerifica = false;
    ASSERT_TRUE(a.Salva());

    UsaControlloTransazioni controllo;
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(a.ElaboraAperturaEnte(u"02/01/2025"_s)) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_TRUE(prompt_->last().startsWith(u"Prima Nota aggiornata correttamente\r\n"_s));
    const QString d = u" Apertura Stato Patrimoniale Ente Vecchio 2025"_s;
    // The row of 20 moved to 3.1.1 stays apart from the 130 already on that account: rows are not
    // merged. The entry balances, 300 credit against 100 + 50 + 20 + 130 debit.
    EXPECT_EQ(righeBA(), (QStringList{u"2.1.5 A "_s + eur(300).toString() + u" 0"_s + d,
                                      u"1.1.1 D "_s + eur(100).toString() + u" 12"_s + d,
                                      u"1.1.1 D "_s + eur(50).toString() + u" 12"_s + d,
                                      u"3.1.1 D "_s + eur(20).toString() + u" 0"_s + d,
                                      u"3.1.1 D "_s + eur(130).toString() + u" 0"_s + d}));

    // Setting the mode again: an opening is there, so the user is asked.
    ::AperturaEnte b;
    // The object is new and has computed nothing, so the question can only come from the entry
    // found in the database. The answer is queued before the call that asks.
    prompt_->answer(Answer::No);
    EXPECT_FALSE(b.ControlloImpostazione());
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, esiste già una scrittura di Apertura in questo esercizio! Continuo?"_s);
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(b.ControlloImpostazione());
}

// Walks through the refusals in turn: no entity chosen, an entity without a closing, then a
// closing that does not balance.
TEST_P(AperturaEnte, NothingToOpenFromIsTold) {
    ::AperturaEnte a;
    EXPECT_FALSE(a.CalcolaAperturaEnte());
    EXPECT_EQ(prompt_->last(), u"Occorre selezionare l'Ente da cui importare i residui!"_s);
    EXPECT_TRUE(a.ControlloImpostazione());  // no opening yet: no question
    prepara(a);
    EXPECT_FALSE(a.CalcolaAperturaEnte());
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, non esiste nessuna scrittura di Chiusura nel precedente esercizio!"_s);
    // Debits and credits that differ: nothing is shown.
    chiusura(131);
    // With 131 on equity the credits make 100 + 50 + 20 + 131 = 301 against 300 debit.
    EXPECT_FALSE(a.CalcolaAperturaEnte());
    EXPECT_EQ(prompt_->last(), u"Attenzione, la scrittura di chiusura non ha la quadratura necessaria!"_s);
    EXPECT_TRUE(a.Righe.empty());
    EXPECT_FALSE(a.Calcolato);
}

// Starts with an opening already posted, so the counts can tell the entry that must survive from
// the one that must be rolled back.
TEST_P(AperturaEnte, AFailureAfterTheSaveLeavesNoEntry) {
    chiusura();
    scrittura(c(), 2025, 1, u"BA"_s, {{2, 1, 5, "D", 10, 0}, {3, 1, 1, "A", 10, 0}});
    ::AperturaEnte a;
    prepara(a);
    // Answers the question raised by the opening that is already there.
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(a.ControlloImpostazione());
    ASSERT_TRUE(a.CalcolaAperturaEnte());
    for (RigaApertura& r : a.Righe) {
        r.flVerifica = false;
        // Reaches the rows of 50 and 20, which came without a usable party; the row of 100 already
        // has supplier 12.
        if (r.Mastro == 1 && r.CliFor == 0) r.CliFor = 12;
    }
    ASSERT_TRUE(a.Salva());
    // The hook throws once the entry has been saved. The run has to catch it, return false and
    // undo the save.
    a.dopoSalvataggio = [] { throw std::runtime_error("interrotto"); };
    prompt_->answer(Answer::Yes);
    EXPECT_FALSE(a.ElaboraAperturaEnte(u"02/01/2025"_s));
    // Only the entry posted by the test itself is left, with its two rows.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE Anno = 2025"_s), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaRighe WHERE Anno = 2025"_s), 2);
    // The table is still there: the run goes again.
    a.dopoSalvataggio = nullptr;
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(a.ElaboraAperturaEnte(u"02/01/2025"_s)) << prompt_->texts().join(u" | "_s).toStdString();
    // The earlier opening plus the new one: a second run adds exactly one entry.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE Anno = 2025"_s), 2);
}

// TEST_P only defines the tests; this line makes them run for the listed database kinds.
INSTANTIATE_TEST_SUITE_P(Kinds, AperturaEnte, SORVANE_BOTH_KINDS, KindName());

}  // namespace
