// The carry-forward of the residues of 2024 into 2025: which commitments and
// assessments are listed and for how much, the rows already carried, the
// posting with its numbering, a run stopped half-way, a trial run, the accounts
// of another entity translated, the clean-up of stale carried rows and the
// debt positions withdrawn.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/db/TotaliCapitolo.h"
#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "common/run/Settings.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "common/testing/TestDb.h"
#include "elaborations/RiportoResidui.h"
#include "elaborations/tests/BilancioProva.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using prova::eur;

namespace {

// Carries what is left of the 2024 commitments and assessments into 2025 and checks what is
// stored. Tests describe document rows with RigaPrec, in whole euros and in the order committed,
// liquidated, paid (or their assessment counterparts); documento() inserts them. CalcolaResidui
// then fills Elenco, where rows can be ticked or unticked, and ElaboraResidui posts the ticked
// ones, so the two must be called in that order. Each may ask questions, and the answers are
// queued beforehand in the same sequence. The outcome is read back as text snapshots, numbers and
// totals.
struct RigaPrec {
    int capitolo;
    qint64 imp, liq, pag;
    QString travaso = {};
};

// The database of another entity is not part of the set-up: a test that needs one calls
// creaOrigine(), and TearDown copes with its absence. The body, the year and the run state are
// global, so they are set afresh here for each test.
class Residui : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        for (int anno : {2024, 2025})
            c().exec(u"INSERT INTO Esercizi (Anno, Stato) VALUES (?, 'A')"_s, {anno});
        // Chapters 1 to 3 exist on both the expense and the revenue side. Tests that need an
        // account missing from the chart rely on this and use 8 or 9, so adding chapters here
        // would change what they prove.
        for (const char* t : {"U", "E"})
            for (int cap : {1, 2, 3}) conto(c(), QString::fromLatin1(t), cap);
        // Tests switch on separate numbering and centre management in these globals; without the
        // reset the setting would carry over into the next test.
        Globale::Ente() = claEnte{};
        Globale::Esercizio() = claEsercizio{};
        Globale::Run().AnnoCorrente = 2025;
    }
    void TearDown() override {
        // Closed before the drop below, which a session still open on that database could block.
        origine_.reset();
        ente_.reset();
        if (!nomeOrigine_.isEmpty()) testing_db::dropServerDatabase(nomeOrigine_);
    }

    db::Connection& c() { return ente_->c(); }

    static void conto(db::Connection& cn, const QString& tipo, int capitolo) {
        cn.exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) "
            u"VALUES (?, 1, 1, ?, 0, ?)"_s,
            {tipo, capitolo, u"Capitolo "_s + QString::number(capitolo)});
    }

    // A commitment ("I") or assessment ("A") of year anno with its rows.
    static void documento(db::Connection& cn, const QString& tipo, int anno, int numReg, const QString& stato,
                          std::initializer_list<RigaPrec> righe, int numRegRes = 0, int idPagoPa = 0) {
        const bool imp = tipo == u"I"_s;
        const QString testa = imp ? u"Impegni"_s : u"Accertamenti"_s;
        // A number of first recording marks the document as a residue itself: 777 is stored with
        // FlResiduo 1, while 0 becomes NULL with flag 0. The day is numReg % 28 + 1, which stays
        // between 1 and 28 and so is valid in March; document 1 is dated the 2nd.
        cn.exec(
            u"INSERT INTO "_s + testa +
                u" (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Descrizione, Stato) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
            {anno, numReg, numRegRes ? QVariant(numRegRes) : QVariant(), numRegRes ? 1 : 0,
             QDate(anno, 3, numReg % 28 + 1), u"Documento "_s + QString::number(numReg),
             stato.isEmpty() ? QVariant() : QVariant(stato)});
        // This writes to the assessments whatever tipo is, so an identifier may only be given
        // together with "A".
        if (idPagoPa)
            cn.exec(u"UPDATE Accertamenti SET IdPagoPaRiga = ?, IUV = 'IUV1' WHERE Anno = ? AND NumReg = ?"_s,
                    {idPagoPa, anno, numReg});
        // Rows are numbered through the whole year and not per document: the count goes on from
        // the highest number of that year, so rows of two documents do not share one.
        int p =
            int(cn.scalarInt(u"SELECT MAX(Progressivo) FROM "_s + testa + u"Righe WHERE Anno = ?"_s, {anno}));
        for (const RigaPrec& r : righe) {
            // Both statements take the same first eight values in the same order; the one for
            // assessments has a ninth placeholder, which is filled further down. A column added to
            // one must keep this alignment.
            const QString sql =
                imp ? u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, "
                      u"Capitolo, Voce, DataImp, Impegnato, Liquidato, Pagato, Descrizione) "
                      u"VALUES (?, ?, ?, 'U', 1, 1, ?, 0, ?, ?, ?, ?, 'riga')"_s
                    : u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, "
                      u"Categoria, Capitolo, Voce, DataAcc, Accertato, Registrato, Versato, "
                      u"Descrizione, Travaso) VALUES (?, ?, ?, 'E', 1, 1, ?, 0, ?, ?, ?, ?, 'riga', ?)"_s;
            QVariantList b{anno,
                           numReg,
                           ++p,
                           r.capitolo,
                           QDate(anno, 3, 1),
                           QVariant::fromValue(eur(r.imp)),
                           QVariant::fromValue(eur(r.liq)),
                           QVariant::fromValue(eur(r.pag))};
            // A transfer key left out and one given as empty text are both stored as NULL; only a
            // key with content is kept as text.
            if (!imp) b << (r.travaso.isEmpty() ? QVariant() : QVariant(r.travaso));
            cn.exec(sql, b);
        }
    }
    void documento(const QString& tipo, int numReg, const QString& stato,
                   std::initializer_list<RigaPrec> righe, int numRegRes = 0, int idPagoPa = 0) {
        documento(c(), tipo, 2024, numReg, stato, righe, numRegRes, idPagoPa);
    }

    // Computes the list as the window's Calcola does.
    bool calcola(RiportoResidui& r) { return r.CalcolaResidui(); }
    // Computes and posts, answering the confirmation.
    bool riporta(RiportoResidui& r) {
        if (!r.CalcolaResidui()) return false;
        // Queued after the computation, so that it cannot be taken by a question asked there.
        // Where residues already exist the computation asks first, and tests for that case queue
        // their answers themselves.
        prompt_->answer(Answer::Yes);
        return r.ElaboraResidui(false);
    }

    // The four tables of the current year, row by row.
    QStringList quattroTabelle() {
        QStringList s;
        for (const char* t : {"Impegni", "ImpegniRighe", "Accertamenti", "AccertamentiRighe"}) {
            const QString tab = QString::fromLatin1(t);
            const QString ordine = tab.endsWith(u"Righe"_s) ? u"NumReg, Progressivo"_s : u"NumReg"_s;
            // The query has no filter on the year, so the 2024 documents are in the snapshot
            // together with the carried ones. The order follows the key of each table, which makes
            // two snapshots comparable line by line.
            db::Query q = c().query(u"SELECT * FROM "_s + tab + u" ORDER BY Anno, "_s + ordine);
            while (q.next()) {
                QString r = tab;
                // The number of columns is not asked for: the row ends at the first index that
                // throws or yields no valid value, with 40 as the upper limit.
                for (int i = 0; i < 40; ++i) {
                    QVariant v;
                    try {
                        v = q.value(i);
                    } catch (...) {
                        break;
                    }
                    if (!v.isValid()) break;
                    r += u'|' + v.toString();
                }
                s << r;
            }
        }
        return s;
    }
    QStringList residui(const QString& testa = u"Impegni"_s) {
        QStringList s;
        db::Query q = c().query(u"SELECT NumReg, NumRegRes, FlResiduo FROM "_s + testa +
                                u" WHERE Anno = 2025 ORDER BY NumReg"_s);
        // Each line reads new number, number of first recording, residue flag: "10001/555/1" is
        // residue 10001 of what was first recorded as 555.
        while (q.next())
            s << QString::number(q.integer(0)) + u'/' + QString::number(q.integer(1)) + u'/' +
                     QString::number(q.integer(2) != 0);
        return s;
    }

    // Another entity's database, with the same schema.
    db::ConnectionOptions creaOrigine() {
        db::ConnectionOptions o;
        if (GetParam() == DbKind::File) {
            o = db::ConnectionOptions::sqlite(dirOrigine_.filePath(u"Origine.db"_s), true);
        } else {
            o = *testing_db::pgServer();
            o.database = QStringLiteral("SorvaneOrigine%1").arg(QCoreApplication::applicationPid());
            testing_db::dropServerDatabase(o.database);
            nomeOrigine_ = o.database;
        }
        prova::CreaEnte(o);
        // This connection stays with the fixture for seeding. The options are returned so that a
        // test can hand the run a second connection to the same database.
        origine_ = db::Connection::open(o);
        return o;
    }

    std::unique_ptr<prova::EnteProva> ente_;
    UseScriptedPrompt prompt_;
    QTemporaryDir dirOrigine_;
    QString nomeOrigine_;
    std::unique_ptr<db::Connection> origine_;
};

using CalcolaResidui = Residui;
using ElaboraResidui = Residui;
using TranscodificaConto = Residui;

// --- computation -----------------------------------------------------------------------------

TEST_P(CalcolaResidui, ListsWhatIsLeftToPayOrCollect) {
    struct Caso {
        int numReg;
        QString stato;
        qint64 imp, liq, pag;
        bool elencato;
        qint64 residuo;
    };
    // In state P the residue is committed less paid: case 4 gives 100 - 40 = 60. In state V it is
    // liquidated less paid: case 7 gives 80 - 30 = 50, and case 1, with nothing liquidated, is
    // left out. Negative commitments are listed in both states, with -50 in case 5 but 0 in case
    // 6.
    const Caso casi[] = {
        {1, u"V"_s, 100, 0, 0, false, 0},     {2, u"P"_s, 100, 0, 0, true, 100},
        {3, u"P"_s, 100, 100, 100, false, 0}, {4, u"P"_s, 100, 100, 40, true, 60},
        {5, u"P"_s, -50, 0, 0, true, -50},    {6, u"V"_s, -50, 0, 0, true, 0},
        {7, u"V"_s, 100, 80, 30, true, 50},
    };
    for (const Caso& k : casi) documento(u"I"_s, k.numReg, k.stato, {{1, k.imp, k.liq, k.pag}});
    // A residue carried into 2024 passes its number of first recording on.
    documento(u"I"_s, 8, u"P"_s, {{1, 10, 0, 0}}, 777);
    documento(u"A"_s, 1, u"P"_s, {{1, 200, 200, 50}});

    RiportoResidui r;
    ASSERT_TRUE(calcola(r)) << prompt_->texts().join(u" | "_s).toStdString();
    // The map points into the list held by r, so it is good only while r lives and is not computed
    // again.
    QMap<int, const RigaResiduo*> impegni;
    for (const RigaResiduo& x : r.Elenco.Righe)
        if (x.TipoImpAcc == u"I"_s) impegni[x.NumReg] = &x;
    Amount totale;
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.numReg);
        ASSERT_EQ(impegni.contains(k.numReg), k.elencato);
        if (!k.elencato) continue;
        EXPECT_EQ(impegni[k.numReg]->DaPagareRiscuotere, eur(k.residuo));
        // A document that is not itself a residue hands on its own number as that of first
        // recording; commitment 8, already a residue, hands on 777 instead.
        EXPECT_EQ(impegni[k.numReg]->NumRegRes, k.numReg);
        EXPECT_TRUE(impegni[k.numReg]->FlImporta);
        totale += eur(k.residuo);
    }
    EXPECT_EQ(impegni[8]->NumRegRes, 777);
    // The listed cases add up to 100 + 60 - 50 + 0 + 50 = 160, and commitment 8 brings the payable
    // total to 170. The receivable side is kept apart: 200 - 50 = 150.
    EXPECT_EQ(r.Elenco.RP, totale + eur(10));
    EXPECT_EQ(r.Elenco.RA, eur(150));
    EXPECT_TRUE(r.Calcolato);
}

TEST_P(CalcolaResidui, NoKindTickedAsksNothingAndListsNothing) {
    documento(u"I"_s, 1, u"P"_s, {{1, 100, 0, 0}});
    RiportoResidui r;
    r.Impegni = r.Accertamenti = false;
    EXPECT_FALSE(calcola(r));
    // The whole list of texts is compared and not just the last one, which proves that no question
    // came before or after the refusal.
    EXPECT_EQ(prompt_->texts(), QStringList{u"Selezionare il tipo di residuo da elaborare!"_s});
    EXPECT_TRUE(r.Elenco.vuoto());
    EXPECT_FALSE(r.Calcolato);
}

TEST_P(CalcolaResidui, CarriedResidueIsMarkedUntickedAndOutOfTheTotals) {
    documento(u"I"_s, 1, u"P"_s, {{1, 100, 0, 0}});
    documento(u"I"_s, 2, u"P"_s, {{1, 40, 0, 0}});
    // Commitment 1 is already carried into 2025 as residue 10000.
    c().exec(
        u"INSERT INTO Impegni (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Stato) "
        u"VALUES (2025, 10000, 1, 1, ?, 'P')"_s,
        {QDate(2024, 3, 2)});
    RiportoResidui r;
    r.Accertamenti = false;
    // Asked once, for the ticked kind only; No leaves nothing computed.
    prompt_->answer(Answer::No);
    EXPECT_FALSE(calcola(r));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, esistono già Residui Passivi inseriti in questo esercizio. Continuo?"_s);
    EXPECT_FALSE(r.Calcolato);
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(calcola(r));
    ASSERT_EQ(r.Elenco.Righe.size(), 2u);
    const RigaResiduo& gia = r.Elenco.Righe[0];
    // The row stays in the list so that the user can see it, with the number it already has in
    // 2025. It is unticked and its 100 is out of the total, which counts only the 40 of commitment
    // 2.
    EXPECT_TRUE(gia.FlEsistente);
    EXPECT_FALSE(gia.FlImporta);
    EXPECT_EQ(gia.NumRegNew, 10000);
    EXPECT_EQ(r.Elenco.RP, eur(40));
    // Ticks move the totals: back and forth, the carried row too, all and none.
    r.Elenco.Importa(1, false);
    r.Elenco.Importa(1, true);
    EXPECT_EQ(r.Elenco.RP, eur(40));
    // A carried row can still be ticked by hand, and its 100 then joins the 40. Ticking the whole
    // list includes it too, so that also gives 140.
    r.Elenco.Importa(0, true);
    EXPECT_EQ(r.Elenco.RP, eur(140));
    r.Elenco.Deseleziona();
    EXPECT_EQ(r.Elenco.RP, Amount());
    r.Elenco.Seleziona();
    EXPECT_EQ(r.Elenco.RP, eur(140));
}

TEST_P(CalcolaResidui, DebugListsTheOpenRowsLeftOut) {
    QTemporaryDir dir;
    // The settings file is shared by the whole process, so the test moves it into its own
    // temporary folder and takes it away again before that folder is deleted.
    Impostazioni::setFile(dir.filePath(u"Sorvane.ini"_s));
    Impostazioni::scrivi(u"Options"_s, u"Debug"_s, 1);
    documento(u"I"_s, 1, u"P"_s, {{1, 100, 0, 0}});
    documento(u"I"_s, 2, u"V"_s, {{1, 100, 0, 0}});  // bound, nothing liquidated: left out
    RiportoResidui r;
    r.Accertamenti = false;
    QString testo;
    r.MostraTesto = [&](const QString& t) { testo = t; };
    ASSERT_TRUE(calcola(r));
    Impostazioni::setFile(QString());
    // The date shown is that of the row, which documento() sets to 1 March; the header of
    // commitment 2 is dated the 3rd.
    EXPECT_EQ(testo,
              u"Impegni e accertamenti esclusi: \r\nImpegno 2 del 01/03/2024 Impegnato € 100,00\r\n"_s);
    // The listed commitment's rows carry the run's stamp.
    EXPECT_FALSE(c().scalar(u"SELECT Elabora FROM ImpegniRighe WHERE NumReg = 1"_s).toString().isEmpty());
    EXPECT_TRUE(c().scalar(u"SELECT Elabora FROM ImpegniRighe WHERE NumReg = 2"_s).isNull());
}

// --- posting ---------------------------------------------------------------------------------

TEST_P(ElaboraResidui, SeparateNumberingFrom10000AndASecondRunAddsNothing) {
    UsaControlloTransazioni controllo;
    Globale::Ente().FlNumRes = true;
    documento(u"I"_s, 1, u"P"_s, {{1, 100, 0, 0}, {2, 50, 50, 20}});
    documento(u"I"_s, 2, u"P"_s, {{1, 70, 0, 0}}, 555);
    documento(u"A"_s, 1, u"P"_s, {{1, 1200, 1200, 0}});
    RiportoResidui r;
    ASSERT_TRUE(riporta(r)) << prompt_->texts().join(u" | "_s).toStdString();
    // With separate numbering the residues start at 10000 on each side, independently of one
    // another. The second keeps 555, the number it had when first recorded, and not 2, the number
    // it had in 2024.
    EXPECT_EQ(residui(), (QStringList{u"10000/1/1"_s, u"10001/555/1"_s}));
    EXPECT_EQ(residui(u"Accertamenti"_s), QStringList{u"10000/1/1"_s});
    // The payable total is 100 + 30 + 70 = 200, where 30 is what remains of the row of 50 with 20
    // paid.
    EXPECT_EQ(
        prompt_->last(),
        u"Riporto residui completato correttamente\r\nTotale Accertamenti € 1.200,00\r\nTotale Impegni € 200,00"_s);
    // The rows: the carried amount, liquidated less paid as already liquidated.
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Impegnato) FROM ImpegniRighe WHERE Anno = 2025"_s), eur(200));
    // Of the row of 50, all liquidated and 20 paid, the 30 still open arrive as already liquidated
    // in an earlier year, so they do not have to be liquidated again in 2025.
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(LiquidatoPrec) FROM ImpegniRighe WHERE Anno = 2025"_s), eur(30));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ImpegniRighe WHERE Anno = 2025"_s), 3);
    // A successful posting empties the list, so the same residues cannot be posted twice without
    // computing again.
    EXPECT_TRUE(r.Elenco.vuoto());

    // Again: every row is found carried and nothing is added.
    const QStringList prima = quattroTabelle();
    RiportoResidui again;
    // Residues of both kinds are now in the year, and the computation asks once for each. The
    // posting then needs its own confirmation, queued separately below.
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    ASSERT_TRUE(again.CalcolaResidui());
    for (const RigaResiduo& x : again.Elenco.Righe) EXPECT_TRUE(x.FlEsistente && !x.FlImporta);
    prompt_->answer(Answer::Yes);
    // With no row ticked the posting still succeeds; having nothing to write is not an error.
    EXPECT_TRUE(again.ElaboraResidui(false));
    EXPECT_EQ(quattroTabelle(), prima);
}

TEST_P(ElaboraResidui, ARunStoppedHalfWayLeavesNothingAndRunsAgainAsOne) {
    UsaControlloTransazioni controllo;
    Globale::Ente().FlNumRes = true;
    // Amounts of 10 to 120 add up to 10 * 78 = 780, and the chapters go round 1 to 3. Twelve
    // documents leave room for a stop at the tenth with part of the work still to do.
    for (int n = 1; n <= 12; ++n) documento(u"I"_s, n, u"P"_s, {{1 + n % 3, 10 * n, 0, 0}});
    const QStringList vuote = quattroTabelle();
    // The process is killed after the tenth residue, its transaction open: a
    // child process posts on a connection of its own.
    EXPECT_EXIT(
        {
            const db::ConnectionOptions o = c().options();
            (void)Globale::Run().cnAzienda.release();
            Globale::Run().cnAzienda = db::Connection::open(o);
            RiportoResidui r;
            r.dopoResiduo = [](int scritti) {
                // The count is of residues already written. The signal cannot be caught, so
                // neither the run nor its connection gets a chance to roll back, and only the
                // database can undo the ten.
                if (scritti == 10) std::raise(SIGKILL);
            };
            (void)riporta(r);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(quattroTabelle(), vuote);
    // A stop by an error half-way likewise.
    {
        RiportoResidui r;
        r.dopoResiduo = [](int scritti) {
            if (scritti == 5) throw std::runtime_error("arresto");
        };
        EXPECT_FALSE(riporta(r));
        EXPECT_EQ(quattroTabelle(), vuote);
    }
    prompt_->clear();
    RiportoResidui r;
    ASSERT_TRUE(riporta(r)) << prompt_->texts().join(u" | "_s).toStdString();
    QStringList attesi;
    // The numbers start at 10000 again and have no gaps: commitment n becomes 9999 + n. Neither
    // stopped run used up a number.
    for (int n = 1; n <= 12; ++n) attesi << QString::number(9999 + n) + u'/' + QString::number(n) + u"/1"_s;
    EXPECT_EQ(residui(), attesi);
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Impegnato) FROM ImpegniRighe WHERE Anno = 2025"_s), eur(780));
    EXPECT_EQ(c().scalarInt(u"SELECT MAX(Progressivo) FROM ImpegniRighe WHERE Anno = 2025"_s), 12);
}

TEST_P(ElaboraResidui, GroupedAndPerRowPostingAndTheirChecks) {
    UsaControlloTransazioni controllo;
    // Two rows on one account and an empty transfer key beside an empty text: one group.
    documento(u"A"_s, 1, u"P"_s, {{1, 100, 0, 0}, {1, 50, 0, 0, u""_s}, {1, 30, 0, 0, u"K"_s}});
    documento(u"I"_s, 1, u"V"_s, {{1, 100, 60, 10}, {1, 20, 20, 20}});
    RiportoResidui r;
    r.Raggruppa = true;
    ASSERT_TRUE(riporta(r)) << prompt_->texts().join(u" | "_s).toStdString();
    // The rows of 100 and 50 share an account and have no transfer key, so they become one row of
    // 150. The row with key K stays apart even though its account is the same.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM AccertamentiRighe WHERE Anno = 2025"_s), 2);
    EXPECT_EQ(
        c().scalarAmount(u"SELECT Accertato FROM AccertamentiRighe WHERE Anno = 2025 AND Travaso = ''"_s),
        eur(150));
    // State "V": liquidated less paid; the row fully paid writes nothing; the group dated 31/12.
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Impegnato) FROM ImpegniRighe WHERE Anno = 2025"_s), eur(50));
    EXPECT_EQ(c().scalar(u"SELECT DataImp FROM ImpegniRighe WHERE Anno = 2025"_s).toDate(),
              QDate(2024, 12, 31));

    // A year that manages centres, with none chosen: the message after the run, nothing kept.
    documento(u"I"_s, 2, u"P"_s, {{1, 10, 0, 0}});
    Globale::Esercizio().GestCdR = true;
    const QStringList prima = quattroTabelle();
    RiportoResidui s;
    s.Accertamenti = false;
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(s.CalcolaResidui());
    prompt_->answer(Answer::Yes);
    // The missing centre is discovered only after both questions have been answered with Yes, so
    // the refusal comes from inside the run and must leave the tables as they were.
    EXPECT_FALSE(s.ElaboraResidui(false));
    EXPECT_EQ(prompt_->last(),
              u"Occorre selezionare il Centro di Responsabilità da assegnare all'elaborazione!"_s);
    EXPECT_EQ(quattroTabelle(), prima);
}

TEST_P(ElaboraResidui, PerRowCollisionOnAnExistingResidueIsRefused) {
    UsaControlloTransazioni controllo;
    documento(u"I"_s, 1, u"P"_s, {{1, 100, 0, 0}});
    RiportoResidui r;
    ASSERT_TRUE(riporta(r));
    // The previous year's commitment gains a second row on the same account.
    c().exec(
        u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataImp, Impegnato) VALUES (2024, 1, 9, 'U', 1, 1, 1, 0, ?, ?)"_s,
        {QDate(2024, 5, 1), QVariant::fromValue(eur(30))});
    const QStringList prima = quattroTabelle();
    RiportoResidui s;
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(s.CalcolaResidui());
    // The computation leaves a carried residue unticked. It has to be ticked by hand to reach the
    // case where two 2024 rows now correspond to the one row already carried.
    s.Elenco.Importa(0, true);
    // The per-row question comes before the transaction, then the confirmation order: confirm, update.
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_FALSE(s.ElaboraResidui(false));
    // Only the fixed beginning is compared, since the text goes on with the details of the
    // commitment.
    EXPECT_TRUE(
        prompt_->last().startsWith(u"Attenzione, sono stati riscontrati più residui con lo stesso "
                                   u"riferimento (Numero e Anno del residuo) "
                                   u"sull'Impegno "_s))
        << prompt_->last().toStdString();
    EXPECT_EQ(quattroTabelle(), prima);
}

TEST_P(ElaboraResidui, StaleRowUsedInTheJournalKeepsNothing) {
    UsaControlloTransazioni controllo;
    documento(u"I"_s, 1, u"P"_s, {{1, 100, 0, 0}, {2, 40, 0, 0}});
    RiportoResidui r;
    ASSERT_TRUE(riporta(r));
    // The second row is paid off in 2024 afterwards, and its carried row is used in the journal.
    c().exec(
        u"UPDATE ImpegniRighe SET Liquidato = Impegnato, Pagato = Impegnato WHERE Anno = 2024 AND Capitolo = 2"_s);
    // The carried row is looked up by its chapter, because its number in 2025 is given by the run.
    // The journal line inserted below refers to it by year, commitment and this number.
    const int prog =
        int(c().scalarInt(u"SELECT Progressivo FROM ImpegniRighe WHERE Anno = 2025 AND Capitolo = 2"_s));
    const int num = int(c().scalarInt(u"SELECT NumReg FROM Impegni WHERE Anno = 2025"_s));
    c().exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, AnnoI, Impegno, ProgressivoI) VALUES (2025, 1, 1, 2025, ?, ?)"_s,
        {num, prog});
    const QStringList prima = quattroTabelle();
    RiportoResidui s;
    s.AggResidui = true;
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(s.CalcolaResidui());
    // Updating existing residues adds a second question to the confirmation of the posting.
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_FALSE(s.ElaboraResidui(false));
    // The message names the 2025 number of the commitment and the account of the row, chapter 2.
    // Although only that row is blocked, the whole run is given up and the snapshot must match.
    EXPECT_EQ(prompt_->last(),
              u"Il dettaglio dell'Impegno nr. "_s + QString::number(num) +
                  u" dovrebbe essere cancellato ma è movimentato in primanota! (U 1.1.2.0)"_s);
    EXPECT_EQ(quattroTabelle(), prima);
    // Unused, the stale row goes and the rest is updated in place.
    c().exec(u"DELETE FROM PrimaNotaFin"_s);
    RiportoResidui t;
    t.AggResidui = true;
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(t.CalcolaResidui());
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    ASSERT_TRUE(t.ElaboraResidui(false)) << prompt_->texts().join(u" | "_s).toStdString();
    // The row of chapter 2 is deleted, and the one of chapter 1 is neither deleted nor posted a
    // second time. The commitment itself remains, since it still has a row.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ImpegniRighe WHERE Anno = 2025"_s), 1);
    EXPECT_EQ(residui().size(), 1);
}

TEST_P(ElaboraResidui, WithdrawnDebtPositionIsNotCarried) {
    auto pagopa = std::make_shared<testing_servizi::PagoPA>();
    pagopa->cancellate = {7};
    Servizi::InUso<ServiziPagoPA> uso(pagopa);
    documento(u"A"_s, 1, u"P"_s, {{1, 100, 0, 0}}, 0, 7);
    documento(u"A"_s, 2, u"P"_s, {{1, 100, 0, 0}}, 0, 8);
    RiportoResidui r;
    ASSERT_TRUE(riporta(r)) << prompt_->texts().join(u" | "_s).toStdString();
    QStringList s;
    db::Query q = c().query(
        u"SELECT NumRegRes, IdPagoPaRiga, IUV FROM Accertamenti WHERE Anno = 2025 ORDER BY NumRegRes"_s);
    while (q.next()) s << q.text(0) + u'|' + q.text(1) + u'|' + q.text(2);
    // Both assessments are carried with their amounts still due; what the first one loses is the
    // payment position, identifier and IUV together.
    EXPECT_EQ(s, (QStringList{u"1||"_s, u"2|8|IUV1"_s}));
}

// The stored rows of a run, the same on both kinds and from one version to the
// next: a first run (separate numbering, rows partly liquidated, an assessment),
// then a run that updates the residues in place and drops a stale row, beside a
// commitment and an assessment of the current year; the residues, their rows
// and every chapter total, compared with the expected file.
TEST_P(ElaboraResidui, TheStoredRowsOfARunAreTheExpectedOnes) {
    Globale::Ente().FlNumRes = true;
    documento(u"I"_s, 1, u"P"_s, {{1, 100, 0, 0}, {2, 50, 50, 20}});
    documento(u"I"_s, 2, u"P"_s, {{1, 70, 0, 0}, {3, 40, 0, 0}}, 555);
    documento(u"I"_s, 3, u"V"_s, {{2, 90, 60, 10}});
    documento(u"A"_s, 1, u"P"_s, {{1, 1200, 1200, 0}, {2, 300, 0, 0, u"K"_s}});
    documento(u"A"_s, 2, u"P"_s, {{3, 80, 20, 20}});
    documento(c(), u"I"_s, 2025, 1, u"P"_s, {{1, 15, 0, 0}});
    documento(c(), u"A"_s, 2025, 1, u"P"_s, {{2, 25, 0, 0}});
    // The documents above were inserted by plain SQL. Rebuilding the chapter totals lets the run
    // start from figures that agree with the rows, and it is done again after the direct updates
    // below for the same reason.
    TotaliCapitolo::Ricostruisci(c());
    RiportoResidui r;
    ASSERT_TRUE(riporta(r)) << prompt_->texts().join(u" | "_s).toStdString();
    // The previous year changes: a row paid off, another's amount raised.
    c().exec(
        u"UPDATE ImpegniRighe SET Liquidato = Impegnato, Pagato = Impegnato WHERE Anno = 2024 AND "
        u"NumReg = 2 AND Capitolo = 3"_s);
    c().exec(u"UPDATE ImpegniRighe SET Impegnato = ? WHERE Anno = 2024 AND NumReg = 1 AND Capitolo = 1"_s,
             {QVariant::fromValue(eur(130))});
    TotaliCapitolo::Ricostruisci(c());
    RiportoResidui s;
    s.AggResidui = true;
    // Residues of both kinds are already there: asked twice.
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    ASSERT_TRUE(s.CalcolaResidui());
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    ASSERT_TRUE(s.ElaboraResidui(false)) << prompt_->texts().join(u" | "_s).toStdString();

    QStringList righe;
    // tipi holds one letter for each selected column, in the same order: n for a whole number, e
    // for an amount, d for a date, anything else for text. Its length decides how many columns are
    // read, so a column added to the query needs its letter here.
    const auto leggi = [&](const QString& titolo, const QString& sql, const QString& tipi) {
        righe << u"# "_s + titolo;
        db::Query q = c().query(sql);
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < tipi.size(); ++i) {
                // Tested before the conversion, so that a NULL is written as a dash and stays
                // distinct from 0 and from empty text.
                if (q.value(i).isNull()) {
                    v << u"-"_s;
                    continue;
                }
                switch (tipi[i].unicode()) {
                    case 'n':
                        v << QString::number(q.integer(i));
                        break;
                    case 'e':
                        // The stored whole number is written and not the formatted amount, so the
                        // expected file does not depend on separators or rounding.
                        v << QString::number(q.amount(i).raw());
                        break;
                    case 'd':
                        v << q.date(i).toString(Qt::ISODate);
                        break;
                    default:
                        v << q.text(i);
                        break;
                }
            }
            righe << v.join(u'|');
        }
    };
    // Commitments and assessments have parallel columns under different names. Taking the names
    // from a tuple lets one pair of queries, and one pair of type strings, serve both sides.
    for (const auto& [testa, righeDoc, data, importi] :
         {std::tuple{u"Impegni"_s, u"ImpegniRighe"_s, u"DataImp"_s,
                     u"Impegnato, LiquidatoPrec, Liquidato, Ordinato, Pagato"_s},
          std::tuple{u"Accertamenti"_s, u"AccertamentiRighe"_s, u"DataAcc"_s,
                     u"Accertato, RegistratoPrec, Registrato, Riscosso, Versato"_s}}) {
        leggi(testa,
              u"SELECT Anno, NumReg, NumRegRes, FlResiduo, DataReg, Descrizione, Stato, CliFor FROM "_s +
                  testa + u" ORDER BY Anno, NumReg"_s,
              u"nnnndttn"_s);
        leggi(
            righeDoc,
            u"SELECT Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, "_s +
                data + u", "_s + importi + u", Descrizione FROM "_s + righeDoc +
                u" ORDER BY Anno, NumReg, Progressivo"_s,
            u"nnntnnnnnndeeeeet"_s);
    }
    leggi(u"TotaliCapitolo"_s,
          u"SELECT Lato, Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, Data, Importo FROM "
          u"TotaliCapitolo WHERE Importo <> 0 ORDER BY Lato, Anno, Tipo, Titolo, Categoria, Capitolo, Voce, "
          u"CodCdR, CodUPB, Data"_s,
          u"tntnnnnnnde"_s);
    // The expected file (written anew with SORVANE_SCRIVI_ATTESI=1, to review its diff).
    QFile f(QStringLiteral(SORVANE_SOURCE_DIR "/elaborations/tests/attesi/RiportoResidui.txt"));
    if (qEnvironmentVariableIntValue("SORVANE_SCRIVI_ATTESI") == 1) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // After writing, the test goes on to read the file back and compare, so a run in this mode
        // passes on this point whatever the rows are.
        f.write((righe.join(u'\n') + u'\n').toUtf8());
        f.close();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file ends with a line break, and splitting would give one empty piece more than there
    // are rows; skipping empty parts removes it.
    EXPECT_EQ(righe, QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts));
    // A rebuild that returns 0 means the totals kept by the run already agreed with the rows. It
    // comes after the comparison because rebuilding first would put fresh totals into the list in
    // place of those the run left.
    EXPECT_EQ(TotaliCapitolo::Ricostruisci(c()), 0);
}

// --- another entity and the transcoding ------------------------------------------------------

TEST_P(TranscodificaConto, TrialCollectsCodesAndThePostingWritesTheNewAccount) {
    UsaControlloTransazioni controllo;
    const db::ConnectionOptions o = creaOrigine();
    // The origin's chapter 9 does not exist here.
    documento(*origine_, u"I"_s, 2024, 1, u"P"_s, {{9, 100, 0, 0}});
    documento(*origine_, u"I"_s, 2024, 2, u"P"_s, {{1, 30, 0, 0}});
    RiportoResidui r;
    r.Modo = 20;
    r.EnteOrigine = 5;
    int mostrata = 0;
    // The opener checks that the code of the chosen entity is handed through unchanged, and gives
    // the run a connection that it owns from then on.
    r.ApriOrigine = [&](int codice, std::unique_ptr<db::Connection>& cn) {
        EXPECT_EQ(codice, 5);
        cn = db::Connection::open(o);
        return true;
    };
    r.MostraTranscodifica = [&] { ++mostrata; };
    ASSERT_TRUE(r.CalcolaResidui()) << prompt_->texts().join(u" | "_s).toStdString();
    ASSERT_EQ(r.Elenco.Righe.size(), 2u);
    const QStringList prima = quattroTabelle();
    // The argument asks for a trial. It fails because chapter 9 has no counterpart here, and the
    // grid is offered once. No residue is written, but the codes it met remain stored for the user
    // to complete.
    EXPECT_FALSE(r.ElaboraResidui(true));
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione: la procedura ha rilevato errori nell'abbinamento del piano dei conti. Premere OK per "
        u"visualizzare la griglia di transcodifica."_s);
    EXPECT_EQ(mostrata, 1);
    EXPECT_EQ(quattroTabelle(), prima);
    // The trial's codes stayed; chapter 1 exists here and needs no new account.
    std::vector<RigaTransPdcF> t = TranscodificaPdcF::Righe(c());
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].Origine.testo(), u"U 1.1.1.0"_s);
    EXPECT_EQ(t[1].Origine.testo(), u"U 1.1.9.0"_s);
    // Chapter 9 waits for a new account to be chosen. The description lookups below tell the two
    // cases apart: a chapter of this chart has one, a missing chapter gives empty text.
    EXPECT_TRUE(t[1].Nuovo.vuoto());
    EXPECT_FALSE(TranscodificaPdcF::Descrizione(c(), t[0].Origine).isEmpty());
    EXPECT_TRUE(TranscodificaPdcF::Descrizione(c(), t[1].Origine).isEmpty());

    // A new account that is not in the chart either still fails; chapter 3 does it.
    ContoPdcF fuori{u"U"_s, 1, 1, 8, 0}, buono{u"U"_s, 1, 1, 3, 0}, dest;
    TranscodificaPdcF::ImpostaNuovo(c(), t[1].Origine, fuori);
    TranscodificaPdcF tr;
    // The stored replacement is itself checked against the chart: chapter 8 is missing, so the
    // call fails and leaves dest empty. With chapter 3 stored instead, the same object answers
    // correctly, so the earlier failure is not remembered.
    EXPECT_FALSE(tr.TranscodificaConto(t[1].Origine, dest, false));
    EXPECT_TRUE(dest.Tipo.isEmpty());
    TranscodificaPdcF::ImpostaNuovo(c(), t[1].Origine, buono);
    ASSERT_TRUE(tr.TranscodificaConto(t[1].Origine, dest, false));
    EXPECT_EQ(dest, buono);

    // The posting confirmed; the origin's movements not carried.
    prompt_->answer(Answer::Yes).answer(Answer::No);
    // The list is the one computed before the replacement was chosen, which shows that accounts
    // are translated at posting time and need no new computation.
    ASSERT_TRUE(r.ElaboraResidui(false)) << prompt_->texts().join(u" | "_s).toStdString();
    QStringList capitoli;
    db::Query q = c().query(u"SELECT Tipo, Capitolo FROM ImpegniRighe WHERE Anno = 2025 ORDER BY NumReg"_s);
    while (q.next()) capitoli << q.text(0) + q.text(1);
    // In the order of the new numbers, the commitment on chapter 9 arrives on chapter 3, and the
    // one on chapter 1 keeps its account.
    EXPECT_EQ(capitoli, (QStringList{u"U3"_s, u"U1"_s}));
}

// After the residues of another entity are committed, its movements of 2024:
// No to the question touches nothing; a failure in the last copy, or the
// process killed there, leaves every earlier year as it was (the residues
// stay); then one clean run replaces the earlier years with the origin's, a
// row whose account is not here kept with levels 0, the chapter totals sound.
TEST_P(TranscodificaConto, MovementsOfThePreviousYearFollowInOneStep) {
    const db::ConnectionOptions o = creaOrigine();
    documento(*origine_, u"I"_s, 2024, 1, u"P"_s, {{1, 100, 0, 0}});
    documento(*origine_, u"A"_s, 2024, 2, u"P"_s, {{1, 50, 0, 0}});
    // Paid in full, so no residue: its chapter 9 is not in this chart.
    documento(*origine_, u"I"_s, 2024, 3, u"P"_s, {{9, 100, 100, 100}});
    origine_->exec(u"INSERT INTO Mandati (Anno, Serie, NumReg) VALUES (2024, 1, 7)"_s);
    origine_->exec(u"INSERT INTO Reversali (Anno, Serie, NumReg) VALUES (2024, 1, 8)"_s);
    origine_->exec(u"INSERT INTO Distinte (Anno, Serie, Tipo, NumReg) VALUES (2024, 1, 1, 4)"_s);
    origine_->exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, Descrizione) VALUES (2024, 3, 'Origine')"_s);
    origine_->exec(u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga) VALUES (2024, 3, 1)"_s);
    // This entity's own earlier years.
    documento(c(), u"I"_s, 2023, 5, u"P"_s, {{1, 10, 0, 0}});
    c().exec(u"INSERT INTO Mandati (Anno, Serie, NumReg) VALUES (2023, 1, 1)"_s);
    c().exec(u"INSERT INTO Distinte (Anno, Serie, Tipo, NumReg) VALUES (2022, 1, 1, 1)"_s);
    c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, Descrizione) VALUES (2023, 1, 'Qui')"_s);
    c().exec(u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga) VALUES (2023, 1, 1)"_s);
    // The order of these names is also the order of the expected list further down, so the two
    // must be changed together.
    const QStringList nove = {u"PrimaNotaFin"_s, u"PrimaNotaTesta"_s,    u"Mandati"_s,
                              u"Reversali"_s,    u"Distinte"_s,          u"ImpegniRighe"_s,
                              u"Impegni"_s,      u"AccertamentiRighe"_s, u"Accertamenti"_s};
    // Only years before 2025 are listed. The residues posted into 2025 thus do not disturb the
    // comparison, while this entity's rows of 2022 and 2023 are covered.
    const auto precedenti = [&] {
        QStringList l;
        for (const QString& t : nove) {
            db::Query q =
                c().query(u"SELECT Anno, NumReg FROM "_s + t + u" WHERE Anno < 2025 ORDER BY Anno, NumReg"_s);
            while (q.next()) l << t + u' ' + q.text(0) + u'/' + q.text(1);
        }
        return l;
    };
    const QStringList prima = precedenti();
    const auto motore = [&](RiportoResidui& r) {
        r.Modo = 20;
        r.EnteOrigine = 5;
        r.ApriOrigine = [o](int, std::unique_ptr<db::Connection>& cn) {
            cn = db::Connection::open(o);
            return true;
        };
    };
    // No: the residues are posted, the earlier years untouched.
    {
        UsaControlloTransazioni controllo;
        RiportoResidui r;
        motore(r);
        ASSERT_TRUE(r.CalcolaResidui()) << prompt_->texts().join(u" | "_s).toStdString();
        prompt_->answer(Answer::Yes).answer(Answer::No);
        ASSERT_TRUE(r.ElaboraResidui(false)) << prompt_->texts().join(u" | "_s).toStdString();
        EXPECT_EQ(precedenti(), prima);
        // One commitment is carried, since number 3 was paid in full. These residues are committed
        // here and are what the later runs find already in the year.
        EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Impegni WHERE Anno = 2025 AND FlResiduo <> 0"_s), 1);
    }
    // The list again: every residue already here, nothing posted, the step asked.
    const auto ancora = [&](RiportoResidui& r) {
        motore(r);
        // The question comes once for the payable and once for the receivable residues, both
        // present after the first run. These answers must be queued before those of risposte(),
        // which belong to the posting.
        prompt_->answer(Answer::Yes).answer(Answer::Yes);  // residues already in the year: go on
        ASSERT_TRUE(r.CalcolaResidui()) << prompt_->texts().join(u" | "_s).toStdString();
    };
    // The posting's confirmation, Yes to the movements, No to the contracts.
    const auto risposte = [&] { prompt_->answer(Answer::Yes).answer(Answer::Yes).answer(Answer::No); };
    {
        UsaControlloTransazioni controllo;
        RiportoResidui r;
        ancora(r);
        risposte();
        // The hook is called with the name of each table of movements. The journal's financial
        // links come last, so by then the other copies have been made and must all be undone.
        r.dopoTabellaMovimenti = [](const QString& t) {
            if (t == u"PrimaNotaFin"_s) throw std::runtime_error("interrotto");
        };
        // False here concerns the movements only: the residues had been posted in a step of their
        // own and are not rolled back with them.
        EXPECT_FALSE(r.ElaboraResidui(false));
        EXPECT_EQ(prompt_->last(), u"Si è verificato un errore: interrotto"_s);
        EXPECT_EQ(precedenti(), prima);
    }
    {
        RiportoResidui r;
        // The list is computed in the parent and inherited by the child, which only posts. The
        // child therefore opens its own connection first, so that its death does not touch the
        // session the parent uses to check.
        ancora(r);
        EXPECT_EXIT(
            {
                const db::ConnectionOptions co = c().options();
                (void)Globale::Run().cnAzienda.release();
                Globale::Run().cnAzienda = db::Connection::open(co);
                risposte();
                r.dopoTabellaMovimenti = [](const QString& t) {
                    if (t == u"PrimaNotaFin"_s) std::raise(SIGKILL);
                };
                (void)r.ElaboraResidui(false);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        EXPECT_EQ(precedenti(), prima);
    }
    prompt_->clear();
    UsaControlloTransazioni controllo;
    RiportoResidui r;
    ancora(r);
    risposte();
    ASSERT_TRUE(r.ElaboraResidui(false)) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_TRUE(prompt_->last().startsWith(u"Riporto residui completato correttamente"_s));
    // Nothing of 2022 or 2023 is left: the earlier years are replaced as a whole by those of the
    // origin, not merged with them. Commitment 3 is here although it left no residue, since
    // movements are copied whether or not something is still open.
    EXPECT_EQ(precedenti(),
              (QStringList{u"PrimaNotaFin 2024/3"_s, u"PrimaNotaTesta 2024/3"_s, u"Mandati 2024/7"_s,
                           u"Reversali 2024/8"_s, u"Distinte 2024/4"_s, u"ImpegniRighe 2024/1"_s,
                           u"ImpegniRighe 2024/3"_s, u"Impegni 2024/1"_s, u"Impegni 2024/3"_s,
                           u"AccertamentiRighe 2024/2"_s, u"Accertamenti 2024/2"_s}));
    EXPECT_EQ(c().scalar(u"SELECT Tipo FROM ImpegniRighe WHERE Anno = 2024 AND NumReg = 3"_s).toString(),
              u"U"_s);
    // The chart here has no chapter 9, so the row is kept with its side but level 0, and the
    // document does not lose a row. Rows on chapter 1 come through unchanged.
    EXPECT_EQ(c().scalarInt(u"SELECT Capitolo FROM ImpegniRighe WHERE Anno = 2024 AND NumReg = 3"_s), 0);
    EXPECT_EQ(c().scalarInt(u"SELECT Capitolo FROM ImpegniRighe WHERE Anno = 2024 AND NumReg = 1"_s), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT Capitolo FROM AccertamentiRighe WHERE Anno = 2024"_s), 1);
    EXPECT_EQ(TotaliCapitolo::Ricostruisci(c()), 0);
}

TEST_P(TranscodificaConto, APartyDifferentFromTheOriginIsDropped) {
    const db::ConnectionOptions o = creaOrigine();
    documento(*origine_, u"I"_s, 2024, 1, u"P"_s, {{1, 100, 0, 0}});
    documento(*origine_, u"I"_s, 2024, 2, u"P"_s, {{1, 100, 0, 0}});
    // Commitments 1 and 2 get parties 11 and 12, which makes each case below readable from its
    // number.
    origine_->exec(u"UPDATE Impegni SET CliFor = NumReg + 10"_s);
    origine_->exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (11, 'Rossi'), (12, 'Bianchi')"_s);
    // Party 11 differs from the origin only by a trailing space and still counts as the same; 12
    // has another name under the same code and does not.
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (11, 'Rossi '), (12, 'Verdi')"_s);
    RiportoResidui r;
    r.Modo = 20;
    r.ApriOrigine = [&](int, std::unique_ptr<db::Connection>& cn) {
        cn = db::Connection::open(o);
        return true;
    };
    // An opener alone is not enough: without the code of the entity the computation is refused,
    // and nothing is read from the origin.
    EXPECT_FALSE(r.CalcolaResidui());
    EXPECT_EQ(prompt_->last(), u"Occorre selezionare l'Ente da cui importare i residui!"_s);
    r.EnteOrigine = 5;
    ASSERT_TRUE(r.CalcolaResidui());
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, l'anagrafica sull'Impegno 2 è inesistente oppure diversa da quella d'origine!\r\n"
              u"Procedere alla correzione manuale."_s);
    ASSERT_EQ(r.Elenco.Righe.size(), 2u);
    EXPECT_EQ(r.Elenco.Righe[0].CliFor, 11);
    // Only the party is dropped. The residue stays in the list with its full amount, so it can be
    // posted and corrected by hand, as the message asks.
    EXPECT_EQ(r.Elenco.Righe[1].CliFor, 0);
    EXPECT_EQ(r.Elenco.Righe[1].DaPagareRiscuotere, eur(100));
}

// The three suites are aliases of one fixture, and each must be given the kinds of database
// separately, or its tests would not run.
INSTANTIATE_TEST_SUITE_P(Kinds, CalcolaResidui, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, ElaboraResidui, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, TranscodificaConto, SORVANE_BOTH_KINDS, KindName());

}  // namespace
