/*
 * Exercises the fiscal tables and the settings window against real databases: some rules are
 * called directly, while windows are worked through their grid, boxes and toolbar and the outcome
 * is read back with SQL. Each fixture test starts from fresh files, points the run's global state
 * at them and answers message boxes from a script. The windows receive no connection from the
 * test, so the global state must be ready before one is built, and rows it should show must be
 * inserted before that too. The test with two threads stands apart, on scratch databases and
 * without the fixture.
 */
#include "body/claIvaReg.h"
#include "body/claTabIvaCod.h"
#include "body/claTabPrestazione.h"
#include "body/frmTabCollProf.h"
#include "body/frmTabIvaCod.h"
#include "body/frmTabIvaReg.h"
#include "body/tests/Supporto.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/widgets/Grid.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <set>
#include <thread>

namespace {

// Base of the tests on one entity, number 1 in year 2025, with an administrator as the current
// user.
class Tabelle : public ::testing::Test {
  protected:
    void SetUp() override {
        // Qt needs the application object before any widget is built, and most tests below build a
        // window.
        prova::app();
        amb.creaEnte(1);
        RunState& r = Globale::Run();
        // The file must already have been made by creaEnte: here it is opened for use, without the
        // creation flag passed there.
        r.cnAzienda = db::Connection::open(db::ConnectionOptions::sqlite(amb.fileEnte(1)));
        r.AziendaCorrente = 1;
        r.AnnoCorrente = 2025;
        r.UtenteCorrente.FlAdmin = true;
        r.UtenteCorrente.Nome = QStringLiteral("admin");
        {
            // The block ends the life of this object before the same file is opened again for
            // cnDitte.
            CreazioneDatabase m;
            m.Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(r.DbPath, true),
                   QStringLiteral("Prova.2025!"));
        }
        r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(r.DbPath));
        // Plain pointer for the tests' own SQL; the run state keeps the ownership.
        c = r.cnAzienda.get();
    }
    // Adds a journal header of year 2025. With the default register 1, testata(10, 1, date) is
    // registration 10 holding protocol 1.
    void testata(int numReg, int numProt, const QDate& data, int reg = 1) {
        c->exec(QStringLiteral("INSERT INTO PrimaNotaTesta (Anno, NumReg, RegIVA, NumProt, DataProt) VALUES "
                               "(2025, ?, ?, ?, ?)"),
                {numReg, reg, numProt, data});
    }
    // The grid row of a code, by its Codice.
    GridRow riga(Grid& g, const QString& codice) {
        // Codes are compared as text, so the same search finds a VAT code such as "NI" and a
        // register whose code is the number 1.
        for (int i = 0; i < g.model().topRowCount(); ++i) {
            GridRow r = g.model().topRow(i);
            if (r.value(QStringLiteral("Codice")).toString() == codice) return r;
        }
        // No match gives a row without a place in the grid; tests assert isValid() before relying
        // on the result.
        return {};
    }
    // Declared first, so it is built before the prompt and destroyed after it.
    prova::Ambiente amb;
    UseScriptedPrompt prompt;
    // Null until SetUp has run, and good only while cnAzienda holds the same connection.
    db::Connection* c = nullptr;
};

// The journal holds 1, 2 and 5. A new 3 on 7 February follows 2 properly but leaves a gap before
// 5, which only adds a message; on 4 February it would precede the date of number 2, which refuses
// it.
TEST_F(Tabelle, ProtocolNumbersFollowTheirNeighbours) {
    testata(10, 1, QDate(2025, 2, 1));
    testata(11, 2, QDate(2025, 2, 5));
    testata(12, 5, QDate(2025, 2, 10));
    claIvaReg reg;
    // The message is part of the expected result even when the number is accepted, because a gap
    // is reported without being refused.
    struct Caso {
        qint64 num;
        QDate data;
        bool nuovo;
        qint64 numReg;
        bool valido;
        QString msg;
    } casi[] = {
        {3, QDate(2025, 2, 7), true, 0, true,
         QStringLiteral("il numero di protocollo non è in sequenza col successivo\n")},
        {3, QDate(2025, 2, 4), true, 0, false,
         QStringLiteral("la data di protocollo non è in sequenza con la precedente\n"
                        "il numero di protocollo non è in sequenza col successivo\n")},
        {2, QDate(2025, 2, 5), true, 0, false,
         QStringLiteral("numero di protocollo esistente\n"
                        "il numero di protocollo non è in sequenza col successivo\n")},
        // The saved registration that owns number 2 is no conflict with itself.
        {2, QDate(2025, 2, 5), false, 11, true,
         QStringLiteral("il numero di protocollo non è in sequenza col successivo\n")},
    };
    for (const Caso& k : casi) {
        // Starts empty for each case, so the comparison sees the messages of one check only.
        QString msg;
        EXPECT_EQ(reg.ProtIsValid(2025, 1, k.num, k.data, k.nuovo, k.numReg, 0, msg), k.valido) << k.num;
        EXPECT_EQ(msg, k.msg) << k.num;
    }
    // Documents of the register share the sequence.
    c->exec(QStringLiteral(
                "INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg) VALUES (2025, 'F', 1, 6, ?)"),
            {QDate(2025, 3, 1)});
    // The journal stops at 5, so 6 can only come from the invoice just inserted, and its date from
    // the same place.
    EXPECT_EQ(reg.LastNumProt(2025, 1), 6);
    EXPECT_EQ(reg.LastDataProt(2025, 1), QDate(2025, 3, 1));
    testata(13, 7, QDate(2025, 4, 2));  // the journal's later date wins in its turn
    EXPECT_EQ(reg.LastDataProt(2025, 1), QDate(2025, 4, 2));
    // A year without entries gives number 0 and the first of January, so callers get a valid date
    // even then.
    EXPECT_EQ(reg.LastNumProt(2024, 1), 0);
    EXPECT_EQ(reg.LastDataProt(2024, 1), QDate(2024, 1, 1));
}

// The rule read over the whole register, entry by entry (journal entries by
// protocol, then the register's invoices and credit notes by number): the
// check through the neighbours must give the same result and messages.
bool protocolloSuTuttoIlRegistro(db::Connection& c, qint64 N, const QDate& DataProt, bool Nuovo,
                                 qint64 NumReg, qint64 NumFat, QString& Msg) {
    // Entries of both tables in one shape; documents carry numReg 0, having no journal
    // registration to compare.
    struct Voce {
        qint64 numReg, num;
        QDate data;
    };
    bool valido = true;
    // Zero stands for "no neighbour". As prev it makes 1 the expected first number; as next it
    // switches the check on the following number off.
    qint64 prev = 0, next = 0;
    QDate dataPrev, dataNext;
    const QString esistente = QStringLiteral("numero di protocollo esistente\n");
    std::vector<Voce> t, d;
    // NumReg runs downwards within a number because the walk below goes backwards, and so meets
    // the lowest registration first.
    for (auto q =
             c.query(QStringLiteral("SELECT NumReg, NumProt, DataProt FROM PrimaNotaTesta WHERE Anno = 2025 "
                                    "AND RegIVA = 1 ORDER BY NumProt, NumReg DESC"));
         q.next();)
        t.push_back({q.integer(0), q.integer(1), q.date(QStringLiteral("DataProt"))});
    for (auto q = c.query(QStringLiteral("SELECT NumReg, DataReg FROM Ricevute WHERE Anno = 2025 AND Tipo IN "
                                         "('F', 'N') AND IvaReg = 1 ORDER BY NumReg"));
         q.next();)
        d.push_back({0, q.integer(0), q.date(QStringLiteral("DataReg"))});
    if (!t.empty()) {
        // Finds the first entry above N, or the last entry if none is above; from there the walk
        // goes down through those equal to N and stops at the first one below.
        int i = 0;
        while (i < int(t.size()) && t[i].num <= N) ++i;
        if (i == int(t.size())) i = int(t.size()) - 1;
        bool incontrato = false;
        for (; i >= 0; --i) {
            // At most the starting entry can be above N, so this is the nearest higher number of
            // the journal.
            if (t[i].num > N) {
                next = t[i].num;
                dataNext = t[i].data;
            } else if (t[i].num < N) {
                prev = t[i].num;
                dataPrev = t[i].data;
                break;
            } else {
                // A match is a conflict if the entry is new, if another registration owns the
                // number, or if it is the second match. With 7 held by 13 and 14, a saved entry
                // with NumReg 99 gets the message twice; with NumReg 0 the first match passes and
                // only the second is reported.
                if ((t[i].numReg != NumReg && NumReg != 0) || Nuovo || incontrato) {
                    Msg += esistente;
                    valido = false;
                }
                incontrato = true;
            }
        }
    }
    if (!d.empty()) {
        // Same walk over the documents, now completing the neighbours already found in the
        // journal.
        int i = 0;
        while (i < int(d.size()) && d[i].num <= N) ++i;
        if (i == int(d.size())) i = int(d.size()) - 1;
        for (; i >= 0; --i) {
            // The document being saved is not its own neighbour or duplicate; 0 means that no
            // document is being saved.
            if (NumFat != 0 && d[i].num == NumFat) continue;
            if (d[i].num > N) {
                // The journal's higher number has precedence, even over a nearer document. For N =
                // 2 the journal gives 5, and invoice 3 does not replace it.
                if (next == 0) {
                    next = d[i].num;
                    dataNext = d[i].data;
                }
            } else if (d[i].num < N) {
                // Below N the higher of the two tables wins. For N = 5 the journal gives 2 and the
                // documents 4, so 5 follows properly and the date to respect is that of document
                // 4.
                if (d[i].num > prev) {
                    prev = d[i].num;
                    dataPrev = d[i].data;
                }
                break;
            } else if (Nuovo) {
                // A document with the same number counts only against a new entry, unlike the
                // journal, where ownership is compared too.
                Msg += esistente;
                valido = false;
            }
        }
    }
    // Gaps on either side add a message and leave the result alone; duplicates and dates out of
    // order make it false. The messages are appended in a fixed order, which the comparison of the
    // whole text depends on.
    if (N != prev + 1) Msg += QStringLiteral("il numero di protocollo non è in sequenza col precedente\n");
    // The date is unset when there is no neighbour, and then nothing is compared. Equal dates
    // pass, so several entries can share a day.
    if (dataPrev.isValid() && DataProt < dataPrev) {
        Msg += QStringLiteral("la data di protocollo non è in sequenza con la precedente\n");
        valido = false;
    }
    if (next != 0 && next != N + 1)
        Msg += QStringLiteral("il numero di protocollo non è in sequenza col successivo\n");
    if (dataNext.isValid() && DataProt > dataNext) {
        Msg += QStringLiteral("la data di protocollo non è in sequenza con la successiva\n");
        valido = false;
    }
    return valido;
}

// Journal entries and documents interleaved, with gaps, a number held twice and
// the invoice being saved among the documents: every number, new or saved, by
// its owner (entry 12 holds number 5) or by another entry, on dates before,
// between and after.
TEST_F(Tabelle, ProtocolNeighboursGiveTheSameResultAsTheWholeRegister) {
    testata(10, 1, QDate(2025, 2, 1));
    testata(11, 2, QDate(2025, 2, 5));
    testata(12, 5, QDate(2025, 3, 10));
    // Two registrations share number 7, the one case that reaches the second-match rule.
    testata(13, 7, QDate(2025, 4, 1));
    testata(14, 7, QDate(2025, 4, 1));
    testata(15, 12, QDate(2025, 6, 1));
    // Its number 3 and its January date would change the neighbours of 4 and others if the check
    // did not filter by register.
    testata(16, 3, QDate(2025, 1, 1), 2);  // another register
    for (const auto& [tipo, num, data] :
         {std::tuple{"F", 3, QDate(2025, 2, 20)}, std::tuple{"N", 4, QDate(2025, 3, 1)},
          std::tuple{"F", 9, QDate(2025, 5, 1)}, std::tuple{"F", 14, QDate(2025, 7, 1)},
          std::tuple{"N", 15, QDate(2025, 7, 5)}})
        c->exec(QStringLiteral(
                    "INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg) VALUES (2025, ?, 1, ?, ?)"),
                {QString::fromLatin1(tipo), num, data});
    claIvaReg reg;
    // Runs two past 15, the highest number stored, so that both the end of the register and a gap
    // after it are covered. The loops make 17 x 2 x 3 x 4 x 3 = 1224 checks.
    for (qint64 n = 1; n <= 17; ++n)
        for (bool nuovo : {true, false})
            for (qint64 numReg : {qint64(0), qint64(12), qint64(99)})
                for (qint64 numFat : {qint64(0), qint64(9), qint64(14), n})
                    for (const QDate& data : {QDate(2025, 1, 15), QDate(2025, 3, 5), QDate(2025, 8, 1)}) {
                        // Both start empty in each round because the reading above appends to its
                        // message.
                        QString atteso, msg;
                        const bool valido =
                            protocolloSuTuttoIlRegistro(*c, n, data, nuovo, numReg, numFat, atteso);
                        EXPECT_EQ(reg.ProtIsValid(2025, 1, n, data, nuovo, numReg, numFat, msg), valido)
                            << n << " " << nuovo << " " << numReg << " " << numFat << " "
                            << data.toString().toStdString();
                        // Compared apart from the result, since a gap shows in the text alone.
                        EXPECT_EQ(msg, atteso) << n << " " << nuovo << " " << numReg << " " << numFat << " "
                                               << data.toString().toStdString();
                    }
}

TEST_F(Tabelle, ADocumentRegisteredTwiceIsRefused) {
    // Registration 40 holds document 12/A of supplier 15, the one both following checks meet.
    c->exec(
        QStringLiteral("INSERT INTO PrimaNotaTesta (Anno, NumReg, FlagCF, CliFor, NumDoc) VALUES (2025, 40, "
                       "'F', 15, '12/A')"));
    claIvaReg reg;
    QString msg;
    EXPECT_FALSE(
        reg.DocIsValid(2025, QStringLiteral("F"), 15, QStringLiteral("12/A"), QDate(), true, 0, msg));
    EXPECT_EQ(msg,
              QStringLiteral(
                  "numero di documento già inserito nell'esercizio per la stessa anagrafica (reg.40)\n"));
    // Still holds the refusal above; emptied here so that the last line can show that neither
    // accepted call added a message.
    msg.clear();
    EXPECT_TRUE(
        reg.DocIsValid(2025, QStringLiteral("F"), 15, QStringLiteral("12/A"), QDate(), false, 40, msg));
    // A quote in the number is a value, not statement text.
    EXPECT_TRUE(reg.DocIsValid(2025, QStringLiteral("F"), 15, QStringLiteral("12/A' OR '1'='1"), QDate(),
                               true, 0, msg));
    EXPECT_TRUE(msg.isEmpty());
}

// Takes the database kind as its parameter, so the same race is run on a file and on a server.
class ProtocolliKinds : public ::testing::TestWithParam<DbKind> {};

TEST_P(ProtocolliKinds, TwoConnectionsNeverGetTheSameProtocol) {
    SORVANE_REQUIRE_KIND(GetParam());
    testing_db::ScratchDb db(GetParam());
    auto c = db.connect();
    // A bare scratch database, so the tables have to be made here by hand.
    c->exec(QStringLiteral(
        "CREATE TABLE PrimaNotaTesta (Anno INTEGER, NumReg INTEGER, RegIVA INTEGER, NumProt INTEGER)"));
    c->exec(QStringLiteral(
        "CREATE TABLE Ricevute (Anno INTEGER, Tipo VARCHAR(1), IvaReg INTEGER, NumReg INTEGER)"));
    // The stored 7 in register 3 is the starting point: the first number handed out has to be 8.
    c->exec(QStringLiteral("INSERT INTO PrimaNotaTesta VALUES (2025, 1, 3, 7)"));
    // Made before the threads start, so that neither session has to create it while the other is
    // at work.
    db::ensureCounterTable(*c);
    constexpr int perSessione = 15;
    // One list per thread: each writes only its own, which is why no lock is needed.
    std::vector<qint64> presi[2];
    auto lavoro = [&](int s) {
        try {
            // Each thread opens its own connection, so the two meet in the database and not in a
            // shared object.
            auto cn = db::Connection::open(db.options());
            claIvaReg reg(cn.get());
            for (int i = 0; i < perSessione; ++i) {
                // One transaction for each number rather than one for all fifteen, which lets the
                // two sessions interleave.
                db::Transaction t(*cn);
                presi[s].push_back(reg.ProssimoNumProt(2025, 3));
                t.commit();
            }
        } catch (const std::exception& e) {
            // An exception leaving a thread function would end the whole process, so it is turned
            // into a failure of this test.
            ADD_FAILURE() << e.what();
        }
    };
    std::thread a(lavoro, 0), b(lavoro, 1);
    // The lists may be read only after both threads have ended.
    a.join();
    b.join();
    std::set<qint64> tutti;
    for (auto& v : presi) tutti.insert(v.begin(), v.end());
    // The set drops duplicates, so 30 distinct numbers out of 2 x 15 means none was given twice. A
    // session that stopped early would also make the count fall short. Gaps are not checked.
    EXPECT_EQ(tutti.size(), size_t(2 * perSessione));
    EXPECT_EQ(*tutti.begin(), 8);  // after the highest protocol already stored
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProtocolliKinds, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

TEST_F(Tabelle, VatCodeRowChecks) {
    // Besides returning a message, the check may empty the rate, and aliquotaVuota says whether it
    // must. Type E with 22 loses the rate without a message; type N with 150 gets the message and
    // loses it; type N with 0 gets the message and keeps it.
    struct Caso {
        const char* tipo;
        const char* aliquota;
        bool rc;
        QString msg;
        bool aliquotaVuota;
    } casi[] = {
        {"N", "0", false, QStringLiteral("L'aliquota è obbligatoria per i codici normali e split payment!\n"),
         false},
        {"E", "22", false, QString(), true},
        {"S", "0", true, QStringLiteral("Il Reverse Charge è applicabile solo con IVA esente o normale!\n"),
         true},
        {"N", "150", false, QStringLiteral("L' Aliquota non puo essere superione a 100,00%\n"), true},
        {"P", "22", false, QString(), false},
    };
    for (const Caso& k : casi) {
        RigaCodiceIva r;
        r.Codice = QStringLiteral("22");
        r.Descrizione = QStringLiteral("Prova");
        r.Tipo = QString::fromLatin1(k.tipo);
        r.Aliquota = prova::perc(k.aliquota);
        r.FlReverseCharge = k.rc;
        // Has to run before the next line, which looks at what the check left in the row.
        EXPECT_EQ(ControllaCodiceIva(r), k.msg) << k.tipo << k.aliquota;
        EXPECT_EQ(!r.Aliquota.has_value(), k.aliquotaVuota) << k.tipo << k.aliquota;
    }
}

TEST_F(Tabelle, VatCodesWindowLocksUsedCodesAndOffersTheNaturesOfTheType) {
    c->exec(
        QStringLiteral(
            "INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota) VALUES ('22', 'Ordinaria', 'N', ?)"),
        {prova::perc("22")});
    c->exec(QStringLiteral(
        "INSERT INTO TabIvaCod (Codice, Descrizione, Tipo) VALUES ('NI', 'Non imponibile', 'I')"));
    testata(1, 1, QDate(2025, 1, 2));
    // This journal line is what makes code 22 a used one; NI stays unused and serves as the
    // comparison.
    c->exec(
        QStringLiteral("INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, CodIVA) VALUES (2025, 1, 1, '22')"));
    // Built only now, because the rows inserted above are looked for in its grid without any
    // reload.
    frmTabIvaCod f;
    Grid& g = *f.griglia;
    GridRow usato = riga(g, QStringLiteral("22"));
    ASSERT_TRUE(usato.isValid());
    // Use locks the rate but not the whole row: the two cells checked next stay open to changes.
    EXPECT_TRUE(usato.isCellLocked(QStringLiteral("Aliquota")));
    EXPECT_FALSE(usato.isCellLocked(QStringLiteral("FlNoProRata")));
    EXPECT_FALSE(usato.isCellLocked(QStringLiteral("CodEsclusione")));
    GridRow ni = riga(g, QStringLiteral("NI"));
    EXPECT_FALSE(ni.isCellLocked(QStringLiteral("Aliquota")));
    EXPECT_EQ(frmTabIvaCod::ListaNatura(ni), QStringLiteral("N3"));
    // The value list belongs to the column and follows the active row, so the NI cell has to be
    // active before the list is read.
    g.setActiveCell(ni, QStringLiteral("Natura"));
    const auto& lista = g.model().valueList(QStringLiteral("Natura"));
    QStringList valori;
    for (const auto& v : lista.items()) valori << v.value.toString();
    EXPECT_EQ(valori, (QStringList{"N3.1", "N3.2", "N3.3", "N3.4", "N3.5", "N3.6"}));

    // A used code cannot be deleted.
    g.setActiveCell(usato, QStringLiteral("Descrizione"));
    // The refusal is expected to show a message; the answer dismisses it, and the count then
    // proves that the row is still there.
    prompt->answer(Answer::Ok);
    f.Toolbar_ButtonClick(QStringLiteral("Elimina"));
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabIvaCod WHERE Codice = '22'")), 1);

    // A normal code needs its rate.
    GridRow nuova = g.addRow();
    nuova.setValue(QStringLiteral("Codice"), QStringLiteral("10"));
    nuova.setValue(QStringLiteral("Descrizione"), QStringLiteral("Ridotta"));
    nuova.setValue(QStringLiteral("Tipo"), QStringLiteral("N"));
    // A default amount counts as no rate, so the row is refused and the prompt carries the check's
    // text after its heading.
    nuova.setValue(QStringLiteral("Aliquota"), Amount());
    EXPECT_FALSE(g.model().updateRow(nuova));
    EXPECT_EQ(prompt->last(),
              QStringLiteral("Attenzione, la riga contiene errori:\n"
                             "L'aliquota è obbligatoria per i codici normali e split payment!\n"));
    f.setFlSplitPayment(true);
    EXPECT_EQ(g.model().topRowCount(), 1);
}

// What is typed in a code is what the table shows once saved: the nature of a
// non-taxable code, the rate and the non-deductible share of a normal one.
TEST_F(Tabelle, VatCodesKeepNatureRateAndShareAfterSaving) {
    frmTabIvaCod f;
    Grid& g = *f.griglia;
    GridModel& m = g.model();
    // Fills a new row as typing would, with the events of each cell, in the order given. Tipo
    // comes before Natura because the natures on offer depend on the type.
    const auto nuova = [&](const QList<std::pair<QString, QVariant>>& valori) {
        GridRow r = g.addRow();
        for (const auto& [k, v] : valori)
            EXPECT_EQ(r.write(k, v, GridWrite::WithEvents), GridWriteResult::Stored) << k.toStdString();
        EXPECT_TRUE(m.updateRow(r)) << prompt->last().toStdString();
    };
    nuova({{QStringLiteral("Codice"), QStringLiteral("NI")},
           {QStringLiteral("Descrizione"), QStringLiteral("Non imponibile art. 8")},
           {QStringLiteral("Tipo"), QStringLiteral("I")},
           {QStringLiteral("Natura"), QStringLiteral("N3.1")}});
    nuova({{QStringLiteral("Codice"), QStringLiteral("40")},
           {QStringLiteral("Descrizione"), QStringLiteral("Ordinaria indetraibile 40%")},
           {QStringLiteral("Tipo"), QStringLiteral("N")},
           {QStringLiteral("Aliquota"), QVariant::fromValue(prova::perc("22"))},
           {QStringLiteral("Indetraibile"), QVariant::fromValue(prova::perc("40"))}});
    f.Toolbar_ButtonClick(QStringLiteral("Salva"));
    // Read from the table and not from the grid, which could show a value that never reached it.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT Natura FROM TabIvaCod WHERE Codice = 'NI'")).toString(),
              QStringLiteral("N3.1"));
    EXPECT_EQ(c->scalarAmount(QStringLiteral("SELECT Aliquota FROM TabIvaCod WHERE Codice = '40'")),
              prova::perc("22"));
    EXPECT_EQ(c->scalarAmount(QStringLiteral("SELECT Indetraibile FROM TabIvaCod WHERE Codice = '40'")),
              prova::perc("40"));
    // Shown as typed, whichever row is active.
    for (const char* attiva : {"40", "NI"}) {
        // Makes each row active in turn: the list of natures changes with the active row, and the
        // other row must still show its own values.
        g.setActiveCell(riga(g, QString::fromLatin1(attiva)), QStringLiteral("Descrizione"));
        GridRow ni = riga(g, QStringLiteral("NI")), n = riga(g, QStringLiteral("40"));
        ASSERT_TRUE(ni.isValid() && n.isValid());
        // The code, or its text where the active row's list has it.
        const QString natura = m.data(ni.index(QStringLiteral("Natura"))).toString();
        EXPECT_TRUE(natura == u"N3.1" || natura == u"non imponibili – esportazioni")
            << attiva << " " << natura.toStdString();
        // Amounts are shown the Italian way, with a comma and two decimals: 22 becomes "22,00".
        EXPECT_EQ(m.data(n.index(QStringLiteral("Aliquota"))).toString(), QStringLiteral("22,00")) << attiva;
        EXPECT_EQ(m.data(n.index(QStringLiteral("Indetraibile"))).toString(), QStringLiteral("40,00"))
            << attiva;
    }
}

TEST_F(Tabelle, CollaborationRatesAreAtMostOneHundred) {
    frmTabCollProf f;
    Grid& g = *f.griglia;
    // The limit includes 100, so 100.01 is the first refusal. In the second case the code is 0 and
    // the rate 150, yet only the missing code is reported.
    struct Caso {
        int codice;
        const char* tributo;
        const char* ra;
        bool scritta;
        QString msg;
    } casi[] = {
        {1, "1040", "100.01", false, QStringLiteral("La R.A. non puo essere superione a 100,00%\n")},
        {0, "1040", "150", false,
         QStringLiteral("Il codice, la descrizione ed il tributo sono obbligatori!\n")},
        {2, "1040", "100", true, QString()},
    };
    for (const Caso& k : casi) {
        // Keeps messages of the previous case out of this one.
        prompt->clear();
        GridRow r = g.addRow();
        r.setValue(QStringLiteral("Codice"), k.codice);
        r.setValue(QStringLiteral("Descrizione"), QStringLiteral("Professionista"));
        r.setValue(QStringLiteral("Tributo"), QString::fromLatin1(k.tributo));
        r.setValue(QStringLiteral("RA"), prova::perc(k.ra));
        EXPECT_EQ(g.model().updateRow(r), k.scritta) << k.ra;
        if (!k.scritta) {
            EXPECT_EQ(prompt->last(), QStringLiteral("Attenzione, la riga contiene errori:\n") + k.msg);
            if (k.codice != 0) {
                // A rate over the limit is reset in the row as well as reported. The case without
                // a code is left out, since it is refused for another reason.
                EXPECT_EQ(r.value(QStringLiteral("RA")).value<Amount>(), Amount());
            }
            // The refused row is given up here, so it does not stay pending when the next case
            // adds its own.
            g.model().cancelRow(r);
        }
    }
    // Only the third case got through. No Salva was pressed: updateRow alone makes the row visible
    // to this query, while the window still counts as modified.
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabCollProf")), 1);
    EXPECT_TRUE(f.modificato());
}

TEST_F(Tabelle, ARegisterInUseKeepsItsNumberAndCannotBeDeleted) {
    c->exec(QStringLiteral("INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (1, 'Vendite', 'C')"));
    // One journal entry in register 1 is enough to put the register in use.
    testata(10, 1, QDate(2025, 2, 1));
    frmTabIvaReg f;
    Grid& g = *f.griglia;
    GridRow r = riga(g, QStringLiteral("1"));
    ASSERT_TRUE(r.isValid());
    // The change tried here is to FlagCF, and the whole row update is refused for it.
    r.setValue(QStringLiteral("FlagCF"), QStringLiteral("F"));
    prompt->answer(Answer::Ok);
    EXPECT_FALSE(g.model().updateRow(r));
    g.model().cancelRow(r);
    // The row is looked up afresh after the cancel, before the deletion is tried.
    r = riga(g, QStringLiteral("1"));
    prompt->answer(Answer::Ok);
    EXPECT_FALSE(g.model().deleteRows({r}));
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabIvaReg")), 1);
    // A new register starts in the customer and supplier list, not automatic.
    GridRow n = g.addRow();
    EXPECT_TRUE(n.value(QStringLiteral("FlElencoCF")).toBool());
    EXPECT_FALSE(n.value(QStringLiteral("FlDefault")).toBool());
}

TEST_F(Tabelle, ServiceLookUp) {
    c->exec(QStringLiteral(
                "INSERT INTO TabPrestazioni (Codice, Descrizione, Importo) VALUES ('A1', 'Iscrizione', ?)"),
            {prova::perc("50")});
    claTabPrestazione p;
    // The other checks read the fields this call fills, so a failed search ends the test here.
    ASSERT_EQ(p.Cerca(QStringLiteral("A1")), claTabPrestazione::EsitoCerca::Trovato);
    EXPECT_EQ(p.DescrizioneExt, QStringLiteral("A1 - Iscrizione"));
    EXPECT_EQ(p.Importo, prova::perc("50"));
    // The insert gave no Titolo, and the missing value is read as 0.
    EXPECT_EQ(p.Titolo, 0);
    // Same object on purpose: a failed search must also clear the code left by the successful one.
    EXPECT_EQ(p.Cerca(QStringLiteral("ZZ")), claTabPrestazione::EsitoCerca::NonTrovato);
    EXPECT_TRUE(p.Codice.isEmpty());
    EXPECT_EQ(claTabPrestazione::CategoriaDaDatiFPA(QStringLiteral("<Categoria>PA</Categoria>")),
              QStringLiteral("PA"));
    // Without any text the category falls back to a fixed value.
    EXPECT_EQ(claTabPrestazione::CategoriaDaDatiFPA(QString()), QStringLiteral("Fendri"));
}

}  // namespace

#include "body/frmEnte.h"

#include "common/widgets/FormBinder.h"
#include "common/widgets/ucoValuta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Reads the setting straight from the table, so a test sees what was saved and not what the window
// holds.
QString valoreParametro(db::Connection* c, const char* nome) {
    return c
        ->scalar(QStringLiteral("SELECT Valore FROM Abilitazioni WHERE Parametro = ?"),
                 {QString::fromLatin1(nome)})
        .toString();
}

TEST_F(Tabelle, SplitPaymentIsStoredWithTheSettings) {
    frmEnte f;
    QCheckBox* sp = f.caselle.value(QStringLiteral("chkSplitPayment"));
    ASSERT_NE(sp, nullptr);
    // click() also emits clicked, as a user's click does; setChecked() would emit toggled alone.
    sp->click();
    EXPECT_TRUE(f.modificato());
    // The window is never shown, so isVisible() would be false for every control; isHidden() tells
    // whether this button itself was hidden.
    EXPECT_FALSE(f.cmdPdcIvaSP->isHidden());
    f.Toolbar_ButtonClick(QStringLiteral("Salva"));
    EXPECT_EQ(valoreParametro(c, "SplitPayment"), QStringLiteral("S"));
    EXPECT_FALSE(f.modificato());
    sp->click();
    f.Toolbar_ButtonClick(QStringLiteral("Salva"));
    // Switching off stores a single blank, not an empty text and not a deleted row.
    EXPECT_EQ(valoreParametro(c, "SplitPayment"), QStringLiteral(" "));
    // Given an account, the value is the account's text, where the save above without one stored
    // "S".
    EXPECT_EQ(ValoreSplitPayment(true, QStringLiteral("E 1.2.3.4 - IVA SP")),
              QStringLiteral("E 1.2.3.4 - IVA SP"));
}

// The line under the invoicing settings names the PagoPA switch beside the others,
// and the PagoPA window's tab where the node's parameters are typed.
TEST_F(Tabelle, TheSwitchesLineNamesPagoPAAndWhereItsNodeIsSet) {
    frmEnte f;
    auto* riga = f.findChild<QLabel*>(QStringLiteral("lblAttivazioneServizi"));
    ASSERT_NE(riga, nullptr);
    // Only these fragments are looked for, so the wording between them can change freely.
    for (const char* parte : {"\"FatturaPA\"", "\"OI\"", "\"T2000\"", "\"PagoPA\" con Valore 1",
                              "pulsante \"Pago PA\"", "scheda \"Configurazione Servizio\"", "Alt+X"})
        EXPECT_TRUE(riga->text().contains(QString::fromUtf8(parte))) << parte;
}

// Every control bound to the settings marks the window modified, and its value is saved.
TEST_F(Tabelle, EveryBoundControlOfTheSettingsMarksTheWindowAndIsSaved) {
    frmEnte f;
    const auto* legame = f.findChild<FormBinder*>();
    ASSERT_NE(legame, nullptr);
    // Inside this loop c is the bound field and hides the fixture's connection, which the query
    // after the loop uses again.
    for (const CampoLegato& c : legame->campi()) {
        // Back to an unmodified window before each control, so that the mark checked below can
        // only come from that control.
        f.Toolbar_ButtonClick(QStringLiteral("Annulla"));
        ASSERT_FALSE(f.modificato()) << c.controllo.toStdString();
        QWidget* w = f.findChild<QWidget*>(c.controllo);
        ASSERT_NE(w, nullptr) << c.controllo.toStdString();
        // Each kind of control is changed in its own way. A combo goes to index 1, or to 2 when it
        // is already at 1, so the new index always differs from the current one.
        if (auto* k = qobject_cast<QCheckBox*>(w))
            k->click();
        else if (auto* b = qobject_cast<QComboBox*>(w))
            b->setCurrentIndex(b->currentIndex() == 1 ? 2 : 1);
        else if (auto* m = qobject_cast<CampoMascherato*>(w))
            m->Text(QStringLiteral("12"));
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(QStringLiteral("AB12"));
        EXPECT_TRUE(f.modificato()) << c.controllo.toStdString();
    }
    // Discards the probe values before the real ones are typed, so they are not saved along with
    // them.
    f.Toolbar_ButtonClick(QStringLiteral("Annulla"));
    f.testi.value(QStringLiteral("txtRagSoc"))->setText(QStringLiteral("Ente legato"));
    f.testi.value(QStringLiteral("txtInteressi"))->setText(QStringLiteral("2,5"));
    f.caselle.value(QStringLiteral("chkFlCIG"))->setChecked(true);
    f.findChild<ucoValuta*>(QStringLiteral("ucoCapitaleFPA"))->Text(QStringLiteral("1.000,00"));
    f.Toolbar_ButtonClick(QStringLiteral("Salva"));
    EXPECT_FALSE(f.modificato());
    db::Query q = c->query(QStringLiteral("SELECT RagSoc, FlCIG, IntIVA, CapitaleFPA FROM Ente"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("RagSoc")), QStringLiteral("Ente legato"));
    // Any value other than 0 counts as set, whatever number the database keeps for true.
    EXPECT_NE(db::Query::integerFrom(q.value(1)), 0);
    // Compared as amounts, not as text: "1.000,00" typed in the box below equals 1000.
    EXPECT_EQ(db::Query::amountFrom(q.value(2)), *Amount::parseIt(u"2,5"));
    EXPECT_EQ(db::Query::amountFrom(q.value(3)), *Amount::parseIt(u"1000"));
}

// The body's fiscal code and VAT number are checked as a party's: a wrong check
// character is questioned, No saves nothing and keeps what was typed, Yes saves.
TEST_F(Tabelle, TheBodysCodesWithWrongCheckCharactersAreQuestionedBeforeTheSave) {
    struct Caso {
        const char* casella;
        const char* colonna;
        QString errato, domanda;
    };
    // The wrong codes differ from the valid ones in the last digit only. For 0123456789 the digits
    // in odd places add up to 20 and the doubled ones, less 9 when above 9, to 23; 43 needs 7 to
    // reach a multiple of ten, so a final 0 is wrong.
    const Caso casi[] = {
        {"txtCodFisc", "CodFisc", QStringLiteral("80012345670"),
         QStringLiteral("Attenzione, Codice Fiscale non corretto. Continuare?")},
        {"txtPiva", "Piva", QStringLiteral("01234567890"),
         QStringLiteral("Attenzione, Partita IVA non corretta. Continuare?")},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.casella);
        frmEnte f;
        QLineEdit* box = f.testi.value(QString::fromLatin1(k.casella));
        ASSERT_NE(box, nullptr);
        // The value before the attempt, to compare with after the No. A column name cannot be a
        // bound parameter, so it is joined to the statement from the fixed table above.
        const QString prima =
            c->scalar(QStringLiteral("SELECT ") + QLatin1StringView(k.colonna) + QStringLiteral(" FROM Ente"))
                .toString();
        // The other code valid, this one wrong.
        f.testi.value(QStringLiteral("txtCodFisc"))->setText(QStringLiteral("80012345676"));
        f.testi.value(QStringLiteral("txtPiva"))->setText(QStringLiteral("01234567897"));
        // Set last, over the valid code the same box has just received.
        box->setText(k.errato);
        // setText() does not emit textEdited, which Qt keeps for the user's typing, so the signal
        // is sent by hand.
        Q_EMIT box->textEdited(box->text());
        prompt->answer(Answer::No);
        f.Toolbar_ButtonClick(QStringLiteral("Salva"));
        EXPECT_EQ(prompt->last(), k.domanda);
        EXPECT_TRUE(f.modificato());
        EXPECT_EQ(box->text(), k.errato);
        EXPECT_EQ(
            c->scalar(QStringLiteral("SELECT ") + QLatin1StringView(k.colonna) + QStringLiteral(" FROM Ente"))
                .toString(),
            prima);
        // The settings held in memory must not take the refused code either, or the rest of the
        // program would use it unsaved.
        EXPECT_NE(Globale::Ente().valori().value(QString::fromLatin1(k.colonna)).toString(), k.errato);
        // Second attempt from the same window, with the code still in its box: the Yes lets it
        // through as typed.
        prompt->answer(Answer::Yes);
        f.Toolbar_ButtonClick(QStringLiteral("Salva"));
        EXPECT_EQ(
            c->scalar(QStringLiteral("SELECT ") + QLatin1StringView(k.colonna) + QStringLiteral(" FROM Ente"))
                .toString(),
            k.errato);
        EXPECT_FALSE(f.modificato());
    }
    // Valid codes are saved without a question.
    frmEnte f;
    f.testi.value(QStringLiteral("txtCodFisc"))->setText(QStringLiteral("80012345676"));
    f.testi.value(QStringLiteral("txtPiva"))->setText(QStringLiteral("01234567897"));
    // The save may add exactly one message, the confirmation; a question about the codes would
    // make it two.
    const size_t domande = prompt->shown().size();
    f.Toolbar_ButtonClick(QStringLiteral("Salva"));
    ASSERT_EQ(prompt->shown().size(), domande + 1);
    EXPECT_EQ(prompt->last(), QStringLiteral("Anagrafica Ente aggiornata correttamente"));
}

TEST_F(Tabelle, CancelOnTheClosingQuestionKeepsTheSettingsWindowOpen) {
    frmEnte f;
    f.show();
    QLineEdit* nome = f.testi.value(QStringLiteral("txtRagSoc"));
    nome->setText(QStringLiteral("Ordine di prova"));
    Q_EMIT nome->textEdited(nome->text());
    // A check box that changes data marks the window too.
    EXPECT_TRUE(f.modificato());
    // Cancel makes close() return false and leaves the typed text in place; No, further down,
    // closes the window and leaves the table as it was.
    prompt->answer(Answer::Cancel);
    EXPECT_FALSE(f.close());
    EXPECT_EQ(prompt->last(), QStringLiteral("Aggiornare i dati modificati?"));
    EXPECT_EQ(nome->text(), QStringLiteral("Ordine di prova"));
    prompt->answer(Answer::No);
    EXPECT_TRUE(f.close());
    EXPECT_NE(c->scalar(QStringLiteral("SELECT RagSoc FROM Ente")).toString(),
              QStringLiteral("Ordine di prova"));
}

}  // namespace

#include "body/frmTabPrestazioni.h"
#include "common/excel/LettoreExcel.h"
#include "common/testing/FileDiProva.h"

#include <QTemporaryDir>

namespace {

// "Excel" writes the services as the grid shows them: its visible columns, in
// their order, under their Italian captions.
TEST_F(Tabelle, ServicesExportWritesTheGridsCaptionsAndVisibleColumns) {
    frmTabPrestazioni f;
    const GridModel& m = f.griglia->model();
    QStringList attese;
    // The model's columns are taken by visible position, so i gives the caption of the i-th column
    // shown.
    for (int i = 0; i < m.visibleColumns(0).size(); ++i) attese << m.headerData(i, Qt::Horizontal).toString();
    // Two empty lists would compare equal, and the test would pass without checking a caption.
    ASSERT_FALSE(attese.isEmpty());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("prestazioni.xlsx"));
    // Supplies the chosen path in place of the file dialog, which would otherwise wait for a user.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    ASSERT_TRUE(f.Toolbar_ButtonClick(QStringLiteral("Excel")));
    QString errore;
    // The file is read back with the program's own reader, and errore gives the reason if it
    // cannot be opened.
    const std::optional<LettoreExcel> libro = LettoreExcel::Apri(file, &errore);
    ASSERT_TRUE(libro.has_value()) << errore.toStdString() << prompt->texts().join(u" | ").toStdString();
    ASSERT_FALSE(libro->fogli().isEmpty());
    const FoglioExcel& foglio = libro->fogli().first();
    QStringList intestazioni;
    // Row 0 of the sheet holds the captions. Here c is a column number and hides the fixture's
    // connection.
    for (int c = 0; c < foglio.colonne; ++c) intestazioni << foglio.cella(0, c).testo;
    EXPECT_EQ(intestazioni, attese);
    // A column the grid does not show must not slip into the sheet under its raw name.
    EXPECT_FALSE(intestazioni.contains(QStringLiteral("TipoPrestazione")));
}

TEST_F(Tabelle, ServicesNeedAnAccountOfTheirDirection) {
    frmTabPrestazioni f;
    Grid& g = *f.griglia;
    // TipoPrestazione "X" calls for an account of Tipo "U" and an empty one for "E". The first two
    // cases cross them, the last one matches.
    struct Caso {
        const char* tipoPrestazione;
        const char* tipo;
        QString msg;
    } casi[] = {
        {"X", "E",
         QStringLiteral("Conto finanziario non corretto: è necessario indicare un conto di uscita\n")},
        {"", "U",
         QStringLiteral("Conto finanziario non corretto: è necessario indicare un conto di entrata\n")},
        {"X", "U", QString()},
    };
    for (const Caso& k : casi) {
        GridRow r = g.addRow();
        r.setValue(QStringLiteral("Codice"), QStringLiteral("P1"));
        r.setValue(QStringLiteral("Descrizione"), QStringLiteral("Servizio"));
        r.setValue(QStringLiteral("TipoPrestazione"), QString::fromLatin1(k.tipoPrestazione));
        r.setValue(QStringLiteral("Tipo"), QString::fromLatin1(k.tipo));
        // With the account and the other cells filled in, none of the "Manca" messages of the
        // empty row below appears, and each case shows the direction message alone.
        r.setValue(QStringLiteral("Titolo"), 1);
        r.setValue(QStringLiteral("Mastro"), 3);
        EXPECT_EQ(frmTabPrestazioni::Controlla(r), k.msg) << k.tipoPrestazione << k.tipo;
        // Controlla was called directly and the row never stored, so it is dropped before the next
        // case uses code P1 again.
        g.model().cancelRow(r);
    }
    // An untouched row gets every missing item in one text, not just the first.
    GridRow r = g.addRow();
    EXPECT_EQ(frmTabPrestazioni::Controlla(r),
              QStringLiteral("Manca il Codice\nManca la Descrizione\nManca il Piano Dei Conti Finanziario\n"
                             "Manca il Piano Dei Conti Economico/Patrimoniale\n"));
    // No centre and no unit (kept as 0): the cells show nothing.
    r.setValue(QStringLiteral("CodCdR"), 0);
    r.setValue(QStringLiteral("CodUPB"), 0);
    for (const char* k : {"CodCdR", "CodUPB"})
        EXPECT_EQ(g.model().data(r.index(QString::fromLatin1(k))).toString(), QString()) << k;
}

}  // namespace
