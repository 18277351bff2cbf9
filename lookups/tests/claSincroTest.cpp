// Copying master tables into child bodies and consolidating movements, over a
// catalogue and three bodies made from the schema, on both kinds.

#include "body/Sincronizzazione.h"
#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "lookups/ServiziTabelleCodici.h"
#include "lookups/claSincro.h"
#include "shell/Connessioni.h"
#include "updater/CreazioneDatabase.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// Start of the message shown when a table's copy fails. The table name, a colon, a line break and
// the reason follow.
const QString kErrore = u"Errore durante la sincronizzazione della tabella "_s;

// Prepares a catalogue, which holds the synchronisation plan, and bodies 1, 2 and 3. Body 1 is
// opened as the current one in the global run state; which body is parent and which is child
// depends only on the plan rows a test writes with piano().
class Sincro : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        RunState& r = Globale::Run();
        db::ConnectionOptions ditte = db::ConnectionOptions::sqlite(r.DbPath, true);
        if (GetParam() == DbKind::Server) {
            const db::ConnectionOptions pg = *testing_db::pgServer();
            // The bodies' databases have the installation's names: the tests of
            // this suite take the server one at a time.
            blocco_ = db::Connection::open(pg);
            // The lock belongs to the PostgreSQL session, so it lasts as long as blocco_ stays
            // open, and a second process waits on this line. Closing the connection early would
            // let two runs share the same bodies.
            blocco_->scalar(u"SELECT pg_advisory_lock(28028)"_s);
            r.FlSQLServer = true;
            r.SQLServerName = pg.host + u':' + QString::number(pg.port);
            r.SQLUser = pg.user;
            r.SQLPassword = pg.password;
            // The process number keeps the catalogue apart from that of another run. The bodies
            // have fixed names, and for them the lock is needed.
            catalogo_ = u"SorvaneSincroDitte%1"_s.arg(QCoreApplication::applicationPid());
            ditte = Globale::OpzioniServer(r.SQLServerName, r.SQLUser, r.SQLPassword, catalogo_);
            // Removes what an interrupted run may have left, before the databases are created
            // again. It must come after the lock, or it could drop those of a run in progress.
            pulisci();
        }
        CreazioneDatabase maker;
        maker.Crea(TipoDatabase::Ditte, ditte, u"primo accesso"_s);
        for (int n : {1, 2, 3}) {
            // Only the number is passed: kind and server come from the run state, which therefore
            // has to be filled first.
            db::ConnectionOptions o = Globale::OpzioniAzienda(n);
            o.create = true;
            prova::CreaEnte(o);
        }
        r.cnDitte = db::Connection::open(ditte);
        apri(1);
    }
    void TearDown() override {
        // The run state is reset before the databases are dropped, because PostgreSQL normally
        // refuses to drop one that still has connections. The lock is released last, so that a
        // waiting run does not meet databases about to disappear.
        Globale::AzzeraRun();
        if (blocco_) {
            pulisci();
            blocco_.reset();
        }
    }
    // The names of the bodies must stay the same as those OpzioniAzienda gives for 1, 2 and 3, or
    // databases would be left on the server.
    void pulisci() {
        testing_db::dropServerDatabase(catalogo_);
        for (int n : {1, 2, 3}) testing_db::dropServerDatabase(u"Sorvane%1"_s.arg(n));
    }
    // The open body.
    void apri(int n) {
        RunState& r = Globale::Run();
        // Closes the previous body first; a plain assignment would open the new connection while
        // the old one was still open.
        r.cnAzienda.reset();
        r.cnAzienda = db::Connection::open(Globale::OpzioniAzienda(n));
        r.AziendaCorrente = n;
        r.AnnoCorrente = 2024;
    }
    // Parent and child are variants so that a test can write padded text such as " 2 " or a null.
    void piano(const QString& tabella, const QVariant& padre, const QVariant& figlia, int ordine = 1) {
        Globale::Run().cnDitte->exec(
            u"INSERT INTO TabelleSincro (Tabella, AziendaPadre, AziendaFiglia, Ordinamento) VALUES (?, ?, ?, ?)"_s,
            {tabella, padre, figlia, ordine});
    }
    // Opens a connection of its own, apart from the current body's. Used as *corpo(2) inside a
    // call, it lives until the end of that statement and then closes.
    std::unique_ptr<db::Connection> corpo(int n) { return db::Connection::open(Globale::OpzioniAzienda(n)); }
    // "key=description" of every row, in key order.
    static QStringList righe(db::Connection& c, const QString& sql) {
        QStringList l;
        db::Query q = c.query(sql);
        while (q.next()) l << q.text(0) + u'=' + q.text(1);
        return l;
    }
    // Sorts by the three numbers and not by the joined text, where "10.1.1" would come before
    // "2.0.0".
    QStringList contiEP(db::Connection& c) {
        return righe(c,
                     u"SELECT Mastro || '.' || Conto || '.' || Partita, Descrizione FROM PianoDeiContiEP "
                     "ORDER BY Mastro, Conto, Partita"_s);
    }
    QStringList cdr(db::Connection& c) {
        return righe(c, u"SELECT Codice, Descrizione FROM TabCdR ORDER BY Codice"_s);
    }
    // The prefix marks the writer: key 1.1.1 becomes "P1.1.1" when written for the parent and
    // "F1.1.1" for the child. The description found afterwards tells whether a row was copied or
    // left alone.
    static void scriviEP(db::Connection& c, const QStringList& chiavi, const QString& prefisso) {
        for (const QString& k : chiavi) {
            const QStringList p = k.split(u'.');
            c.exec(u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione) VALUES (?, ?, ?, ?)"_s,
                   {p[0].toInt(), p[1].toInt(), p[2].toInt(), prefisso + k});
        }
    }
    static void scriviCdR(db::Connection& c, const QList<int>& codici, const QString& prefisso) {
        for (int k : codici)
            c.exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (?, ?)"_s,
                   {k, prefisso + QString::number(k)});
    }
    // Calls the engine directly, whereas the free function claSincro::SincronizzaTabella goes
    // through the registered services and does nothing without them.
    claSincro::Motore& sincro() { return claSincro::Istanza(); }

    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<db::Connection> blocco_;
    QString catalogo_;
};

TEST_P(Sincro, OrderedMergeAddsUpdatesAndDeletesBeforeTheLastParentKey) {
    // A = 1.1.1, B = 1.1.2, C = 1.2.0, D = 2.0.0.
    struct Caso {
        // In the first case B is missing in the parent and lies before its last key C, so it is
        // deleted, and C is added. In the second, D lies after the parent's last key B and stays.
        // In the third, the child gains A before and C after its own B, which takes the parent's
        // description.
        QStringList padre, figlia, atteso;
    } casi[] = {
        {{"1.1.1", "1.2.0"}, {"1.1.1", "1.1.2"}, {"1.1.1=P1.1.1", "1.2.0=P1.2.0"}},
        {{"1.1.1", "1.1.2"}, {"1.1.1", "1.1.2", "2.0.0"}, {"1.1.1=P1.1.1", "1.1.2=P1.1.2", "2.0.0=F2.0.0"}},
        {{"1.1.1", "1.1.2", "1.2.0"}, {"1.1.2"}, {"1.1.1=P1.1.1", "1.1.2=P1.1.2", "1.2.0=P1.2.0"}},
    };
    // The child number is padded on purpose: it has to be read as 2.
    piano(u"PianoDeiContiEP"_s, u"1"_s, u" 2 "_s);
    for (const Caso& c : casi) {
        db::Connection& p = *Globale::Run().cnAzienda;
        p.exec(u"DELETE FROM PianoDeiContiEP"_s);
        scriviEP(p, c.padre, u"P"_s);
        {
            auto f = corpo(2);
            f->exec(u"DELETE FROM PianoDeiContiEP"_s);
            scriviEP(*f, c.figlia, u"F"_s);
        }
        const claSincro::Riepilogo primo = sincro().SincronizzaTabella(u"PianoDeiContiEP"_s);
        EXPECT_EQ(primo.Figlie, 1);
        EXPECT_EQ(contiEP(*corpo(2)), c.atteso) << c.padre.join(u',').toStdString();
        const claSincro::Riepilogo secondo = sincro().SincronizzaTabella(u"PianoDeiContiEP"_s);
        // Rows that are already equal must not count as updated. In the second case this also
        // shows that the extra row D is not touched by a repeated run.
        EXPECT_EQ(secondo.Aggiunte + secondo.Aggiornate + secondo.Eliminate, 0)
            << "a second run rewrites nothing";
    }
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u'\n').toStdString();
}

TEST_P(Sincro, SearchByKeyKeepsChildRowsAndDeletesOnlyASingleRowOfTheKey) {
    piano(u"TabCdR"_s, u"1"_s, u"2"_s);
    piano(u"TabCdR"_s, u"1"_s, u"3"_s);
    db::Connection& p = *Globale::Run().cnAzienda;
    scriviCdR(p, {1, 2}, u"P"_s);
    scriviCdR(*corpo(2), {2, 3}, u"F"_s);
    sincro().SincronizzaTabella(u"TabCdR"_s);
    // Row 1 is added, row 2 goes from F2 to P2, and row 3, unknown to the parent, stays. This
    // differs from the ordered merge used for the chart of accounts.
    EXPECT_EQ(cdr(*corpo(2)), (QStringList{"1=P1", "2=P2", "3=F3"})) << "a full copy never deletes";
    EXPECT_EQ(cdr(*corpo(3)), (QStringList{"1=P1", "2=P2"}));

    // A row deleted in the parent, synchronised by its key.
    p.exec(u"DELETE FROM TabCdR WHERE Codice = 2"_s);
    claSincro::SincronizzaTabella(u"TabCdR"_s, 2);  // no services registered: nothing happens
    EXPECT_EQ(cdr(*corpo(2)).size(), 3);
    // The services stay registered as long as this object lives, so the calls below do reach the
    // engine.
    Servizi::InUso<ServiziTabelle> servizi(std::make_shared<ServiziTabelleCodici>());
    claSincro::SincronizzaTabella(u"TabCdR"_s, 2);
    // Key 2 is gone from the parent and matches a single row in the child, so that row is deleted.
    // Row 3 is also missing in the parent but was not asked for.
    EXPECT_EQ(cdr(*corpo(2)), (QStringList{"1=P1", "3=F3"}));
    EXPECT_EQ(cdr(*corpo(3)), (QStringList{"1=P1"}));

    // An emptied parent: the child of one row loses it, the child of several keeps them.
    p.exec(u"DELETE FROM TabCdR"_s);
    corpo(3)->exec(u"DELETE FROM TabCdR WHERE Codice <> 1"_s);
    claSincro::SincronizzaTabella(u"TabCdR"_s);
    // The rule is that of the single key: a child loses a row only when exactly one matches.
    // Without a key the whole table matches, which is two rows in body 2 and one in body 3.
    EXPECT_EQ(cdr(*corpo(2)), (QStringList{"1=P1", "3=F3"}));
    EXPECT_EQ(cdr(*corpo(3)), QStringList());
    EXPECT_TRUE(prompt_->texts().isEmpty());
}

TEST_P(Sincro, ANewBudgetUnitKeepsItsCodeAndTheChildNumbersPastIt) {
    piano(u"TabUPB"_s, u"1"_s, u"2"_s);
    db::Connection& p = *Globale::Run().cnAzienda;
    p.exec(u"INSERT INTO TabUPB (Codice, Descrizione) VALUES (50, 'Cinquanta')"_s);
    auto f = corpo(2);
    const qint64 primo =
        db::RecordWriter(*f, u"TabUPB"_s).set(u"Descrizione"_s, u"Propria"_s).insert(u"Codice"_s);
    // Guards the test itself: if the child's own numbering already stood past 50, the last check
    // would prove nothing.
    ASSERT_LT(primo, 50);
    sincro().SincronizzaTabella(u"TabUPB"_s);
    EXPECT_EQ(f->scalar(u"SELECT Descrizione FROM TabUPB WHERE Codice = 50"_s).toString(), u"Cinquanta"_s);
    // In PostgreSQL a row inserted with an explicit code does not move the sequence behind it.
    // Unless the copy moves it, the child's own numbers would later arrive at 50 and collide.
    const qint64 dopo =
        db::RecordWriter(*f, u"TabUPB"_s).set(u"Descrizione"_s, u"Nuova"_s).insert(u"Codice"_s);
    EXPECT_GT(dopo, 50);
}

TEST_P(Sincro, PlanKindsNullChildrenAndBodiesWithoutPlan) {
    // The null child must be skipped without spoiling the next plan row, and the padded parent
    // must still match body 1.
    piano(u"TabCdR"_s, u" 1"_s, QVariant());
    piano(u"TabCdR"_s, u"1"_s, u"2 "_s);
    // An empty table name asks whether the current body has a part in the plan for some table.
    EXPECT_TRUE(sincro().CtrlTabellaSincro(QString(), claSincro::Qualsiasi));
    EXPECT_TRUE(sincro().CtrlTabellaSincro(u"TabCdR"_s, claSincro::Padre));
    EXPECT_FALSE(sincro().CtrlTabellaSincro(u"TabCdR"_s, claSincro::Figlia));
    EXPECT_FALSE(sincro().CtrlTabellaSincro(u"TabUPB"_s, claSincro::Qualsiasi));
    scriviCdR(*Globale::Run().cnAzienda, {7}, u"P"_s);
    const claSincro::Riepilogo r = sincro().SincronizzaTabella(u"TabCdR"_s);
    EXPECT_EQ(r.Figlie, 1) << "the row without a child is skipped";
    EXPECT_EQ(cdr(*corpo(2)), QStringList{"7=P7"});

    // Body 2 is a child, never a parent: nothing is copied and nothing shown.
    apri(2);
    EXPECT_TRUE(sincro().CtrlTabellaSincro(u"TabCdR"_s, claSincro::Figlia));
    EXPECT_FALSE(sincro().CtrlTabellaSincro(u"TabCdR"_s, claSincro::Padre));
    // The changed text makes a copy visible: body 3 must not receive it, and body 2 must still
    // show it further down.
    Globale::Run().cnAzienda->exec(u"UPDATE TabCdR SET Descrizione = 'X'"_s);
    EXPECT_EQ(sincro().SincronizzaTabella(u"TabCdR"_s).Figlie, 0);
    EXPECT_EQ(cdr(*corpo(3)), QStringList());
    EXPECT_TRUE(prompt_->texts().isEmpty());

    // A table name of the plan that is not a plain name reaches no statement.
    apri(1);
    const QString strano = u"TabCdR; DELETE FROM TabCdR"_s;
    piano(strano, u"1"_s, u"2"_s);
    EXPECT_EQ(sincro().SincronizzaTabella(strano).Figlie, 0);
    ASSERT_EQ(prompt_->texts().size(), 1);
    // The refused name appears in the message as it was written in the plan.
    EXPECT_TRUE(prompt_->last().startsWith(kErrore + strano + u":\n"_s));
    EXPECT_EQ(cdr(*corpo(2)), QStringList{"7=X"});
    prompt_->clear();

    // Without a plan table the answer is no, without a message.
    Globale::Run().cnDitte->exec(u"DROP TABLE TabelleSincro"_s);
    // A catalogue without the plan table counts as one without a plan, not as an error to show.
    EXPECT_FALSE(sincro().CtrlTabellaSincro(QString(), claSincro::Qualsiasi));
    EXPECT_TRUE(prompt_->texts().isEmpty());
}

// A table copy writes master tables only: a plan row naming a table that a
// document engine owns, a work table or an unknown one reaches no child.
TEST_P(Sincro, ATableCopyWritesNoTableADocumentEngineOwns) {
    // The last name is written in lower case: the comparison ignores case. The refused list below
    // has "primanotarighe" for the same reason.
    for (const char* t : {"CliFor", "TabCdR", "TabIvaCod", "PianoDeiContiEP", "tabpagsca"})
        EXPECT_TRUE(claSincro::Motore::TabellaCopiabile(QString::fromLatin1(t))) << t;
    // Gives the parent a row to copy, so that the count of 0 in the child at the end means
    // something.
    Globale::Run().cnAzienda->exec(
        u"INSERT INTO CodaChiamate (Tipo, Dati, Stato, Tentativi) VALUES ('X', '{}', 0, 0)"_s);
    for (const char* nome : {"PrimaNotaTesta", "primanotarighe", "Ricevute", "RicevuteRighe", "CodaChiamate",
                             "ImpegniRighe", "TmpCU", "Nessuna"}) {
        const QString t = QString::fromLatin1(nome);
        EXPECT_FALSE(claSincro::Motore::TabellaCopiabile(t)) << nome;
        // The plan does name the table, so the refusal comes from the table itself and not from a
        // missing plan row.
        piano(t, u"1"_s, u"2"_s);
        prompt_->clear();
        EXPECT_EQ(sincro().SincronizzaTabella(t).Figlie, 0) << nome;
        EXPECT_EQ(prompt_->texts(),
                  QStringList{kErrore + t + u":\nla tabella non è tra quelle copiate tra aziende"_s});
    }
    EXPECT_EQ(corpo(2)->scalarInt(u"SELECT COUNT(*) FROM CodaChiamate"_s), 0);
}

TEST_P(Sincro, AChildThatFailsKeepsItsRowsAndTheNextChildIsCopied) {
    piano(u"TabCdR"_s, u"1"_s, u"2"_s);
    piano(u"TabCdR"_s, u"1"_s, u"3"_s);
    scriviCdR(*Globale::Run().cnAzienda, {1, 2}, u"P"_s);
    {
        auto f = corpo(2);
        f->exec(u"DROP TABLE TabCdR"_s);
        // The child's table is made again with two columns only, so that the parent's rows cannot
        // be copied into it.
        f->exec(u"CREATE TABLE TabCdR (Codice SMALLINT PRIMARY KEY, Descrizione VARCHAR(50))"_s);
        f->exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (2, 'F2')"_s);
    }
    sincro().SincronizzaTabella(u"TabCdR"_s);
    ASSERT_EQ(prompt_->texts().size(), 1);
    EXPECT_TRUE(prompt_->last().startsWith(kErrore + u"TabCdR:\n"_s)) << prompt_->last().toStdString();
    // Neither did row 1 arrive nor did row 2 change to P2: the failed copy leaves no partial
    // result. Body 3, next in the plan, is copied in full.
    EXPECT_EQ(cdr(*corpo(2)), QStringList{"2=F2"});
    EXPECT_EQ(cdr(*corpo(3)), (QStringList{"1=P1", "2=P2"}));
}

TEST_P(Sincro, PaymentTermsOfDifferentLengthsReachTheChildOnce) {
    piano(u"TabPag"_s, u"1"_s, u"2"_s, 1);
    piano(u"TabPagSca"_s, u"1"_s, u"2"_s, 2);
    const QString pag = u"INSERT INTO TabPag (Codice, Descrizione) VALUES (?, ?)"_s;
    const QString sca = u"INSERT INTO TabPagSca (Codice, Riga, Giorni) VALUES (?, ?, ?)"_s;
    db::Connection& p = *Globale::Run().cnAzienda;
    // The codes are text of different lengths: as text "10" comes before "9", as numbers after it.
    // A merge that walked parent and child in different orders would add a row twice or delete a
    // good one.
    for (const char* c : {"9", "10"}) p.exec(pag, {QString::fromLatin1(c), u"Termine"_s});
    p.exec(sca, {u"9"_s, 1, 30});
    p.exec(sca, {u"9"_s, 2, 60});
    p.exec(sca, {u"10"_s, 1, 90});
    {
        auto f = corpo(2);
        for (const char* c : {"9", "10"}) f->exec(pag, {QString::fromLatin1(c), u"Vecchio"_s});
        f->exec(sca, {u"10"_s, 1, 10});
        f->exec(sca, {u"9"_s, 1, 10});
    }
    // The terms are copied before their instalments, in the order given by the plan.
    for (const QString& t : {u"TabPag"_s, u"TabPagSca"_s}) sincro().SincronizzaTabella(t);
    auto f = corpo(2);
    // Row 10/1 goes from 10 to 90 days, 9/1 from 10 to 30, and 9/2 is new.
    EXPECT_EQ(righe(*f, u"SELECT Codice || '/' || Riga, Giorni FROM TabPagSca ORDER BY Codice, Riga"_s),
              (QStringList{"10/1=90", "9/1=30", "9/2=60"}));
    EXPECT_EQ(f->scalarInt(u"SELECT COUNT(*) FROM TabPag WHERE Descrizione = 'Termine'"_s), 2);
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u'\n').toStdString();

    // One term by its code: its rows only.
    p.exec(u"UPDATE TabPagSca SET Giorni = 45 WHERE Codice = '9' AND Riga = 2"_s);
    // This change is there to be left behind: only term 9 is synchronised, so 10/1 must still show
    // 90 and not 99.
    p.exec(u"UPDATE TabPagSca SET Giorni = 99 WHERE Codice = '10'"_s);
    const claSincro::Riepilogo r = sincro().SincronizzaTabella(u"TabPagSca"_s, u"9"_s);
    // Row 9/1 belongs to the term too but is unchanged, so only 9/2 is counted.
    EXPECT_EQ(r.Aggiornate, 1);
    EXPECT_EQ(righe(*f, u"SELECT Codice || '/' || Riga, Giorni FROM TabPagSca ORDER BY Codice, Riga"_s),
              (QStringList{"10/1=90", "9/1=30", "9/2=45"}));
}

TEST_P(Sincro, MovementsOfTwoBodiesMakeTheThirdsYear) {
    const QString impegno = u"INSERT INTO Impegni (Anno, NumReg) VALUES (?, ?)"_s;
    Globale::Run().cnAzienda->exec(impegno, {2024, 15});
    corpo(2)->exec(impegno, {2024, 15});
    {
        auto t = corpo(3);
        t->exec(impegno, {2023, 15});
        t->exec(impegno, {2024, 99});
    }
    QString mostrato;
    // Catches the text of the final report instead of showing it. The function refers to a local
    // variable, so it has to be removed before the test ends.
    FinestraTesto::imposta([&](const QString& t, bool) { mostrato = t; });
    Globale::Ente().CodCliente = u"ZAPU3"_s;

    // In body 1: the message and nothing else.
    sincro().SincronizzaMovimenti();
    EXPECT_EQ(
        prompt_->texts(),
        QStringList{
            u"Attenzione, la sincronizzazione dei movimenti deve essere eseguita solo sull'azienda 3"_s});
    prompt_->clear();

    apri(3);
    const auto impegni = [](db::Connection& c) {
        return righe(c, u"SELECT Anno, NumReg FROM Impegni ORDER BY Anno, NumReg"_s);
    };
    // A failure on the last table of body 2 leaves body 3 as it was.
    {
        auto b2 = corpo(2);
        // The extra column exists in body 2 only, so its row cannot be written into body 3. By
        // then the earlier tables have already been copied.
        b2->exec(u"ALTER TABLE GestioneAvanzo ADD COLUMN Estranea INTEGER"_s);
        b2->exec(u"INSERT INTO GestioneAvanzo (Anno, Estranea) VALUES (2024, 1)"_s);
    }
    prompt_->answer(Answer::Yes);
    sincro().SincronizzaMovimenti();
    // The two texts are the request for confirmation and the error.
    ASSERT_EQ(prompt_->texts().size(), 2);
    EXPECT_TRUE(prompt_->last().startsWith(u"Errore durante la sincronizzazione dei movimenti:\n"_s));
    // Number 99 is still there and no 15 of 2024 has arrived, so the rows already replaced were
    // restored along with the rest.
    EXPECT_EQ(impegni(*Globale::Run().cnAzienda), (QStringList{"2023=15", "2024=99"}));
    EXPECT_TRUE(mostrato.isEmpty());

    // The extra column stays, but without rows there is nothing to copy from it.
    corpo(2)->exec(u"DELETE FROM GestioneAvanzo"_s);
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    sincro().SincronizzaMovimenti();
    EXPECT_EQ(prompt_->texts(), QStringList{u"Confermi la sincronizzazione dei movimenti?"_s});
    // Only 2024 is rebuilt: 2023 stays and number 99 goes. Body 1 keeps its number 15, while
    // 2000000 is added to that of body 2, giving 2000015, so the two do not collide.
    EXPECT_EQ(impegni(*Globale::Run().cnAzienda), (QStringList{"2023=15", "2024=15", "2024=2000015"}));
    EXPECT_TRUE(mostrato.contains(u"Azienda 1 - Tabella Impegni: 1\nAzienda 3 - Tabella Impegni: 1\n"_s));
    EXPECT_TRUE(mostrato.contains(u"Azienda 2 - Tabella Impegni: 1\nAzienda 3 - Tabella Impegni: 2\n"_s));
    // Each table gives two lines for each source body, hence four with two bodies; 22 tables make
    // 88 lines.
    EXPECT_EQ(mostrato.count(u'\n'), 4 * 22);

    // Another customer: nothing at all.
    prompt_->clear();
    Globale::Ente().CodCliente = u"ZAPU"_s;
    sincro().SincronizzaMovimenti();
    // Not even the confirmation is asked, although body 3 is still the open one.
    EXPECT_TRUE(prompt_->texts().isEmpty());
    FinestraTesto::imposta({});
}

INSTANTIATE_TEST_SUITE_P(claSincro, Sincro, SORVANE_BOTH_KINDS, KindName());

}  // namespace
