// Renumbering a series of orders by their issue dates, in one transaction, with
// what points at the orders by number.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "journal/ServiziGiornale.h"
#include "orders/claMandati.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Rinumera : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2024);
    }
    void TearDown() override {
        Globale::Esercizio().Stato.clear();
        Globale::Ente().FlCancMR = false;
    }
    db::Connection& c() { return ente_->c(); }
    // The journal writes its own tables (the links of its rows to the orders).
    Servizi::InUso<ServiziPrimaNota> giornale_{std::make_shared<ServiziGiornale>()};
    // Order `num` of series 1 issued on `giorno` February with one row of `num` euro.
    void ordine(const QString& tabella, int num, int giorno) {
        c().exec(u"INSERT INTO "_s + tabella +
                     u" (Anno, Serie, NumReg, DataReg, FlChiuso) VALUES (2024, 1, ?, ?, 0)"_s,
                 {num, QDate(2024, 2, giorno)});
        c().exec(
            u"INSERT INTO "_s + tabella + u"Righe (Anno, Serie, NumReg, Importo) VALUES (2024, 1, ?, ?)"_s,
            {num, QVariant::fromValue(Amount::fromUnits(num))});
    }
    // Number, day of issue and row amount of the series, by number.
    QStringList serie(const QString& tabella) {
        QStringList r;
        db::Query q =
            c().query(u"SELECT t.NumReg, t.DataReg, r.Importo FROM "_s + tabella + u" t JOIN "_s + tabella +
                      u"Righe r ON r.Anno = t.Anno AND r.Serie = t.Serie AND r.NumReg = t.NumReg "
                      u"ORDER BY t.NumReg"_s);
        while (q.next())
            r << u"%1 %2/02 %3"_s.arg(q.toInt(u"NumReg"_s))
                     .arg(q.date(u"DataReg"_s).day())
                     .arg(q.amount(u"Importo"_s).format(0));
        return r;
    }
    qint64 uno(const QString& sql) { return c().scalarInt(sql); }
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(Rinumera, OrdersFollowTheirDatesWithRowsAndLinks) {
    for (const bool mandati : {true, false}) {
        SCOPED_TRACE(mandati ? "Mandati" : "Reversali");
        const QString t = mandati ? u"Mandati"_s : u"Reversali"_s;
        const QString col = mandati ? u"Mandato"_s : u"Reversale"_s, k = mandati ? u"M"_s : u"R"_s;
        // 1 of 12/02, 2 of 10/02, 3 of 11/02, 4 of 11/02; the journal links order 1.
        ordine(t, 1, 12);
        ordine(t, 2, 10);
        ordine(t, 3, 11);
        ordine(t, 4, 11);
        c().exec(u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Anno"_s + k + u", Serie"_s + k + u", "_s +
                 col + u") VALUES (2024, 9, 1, 2024, 1, 1)"_s);
        if (!mandati)
            c().exec(
                u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, FlChiuso, AnnoR, SerieR, Reversale) "
                u"VALUES (2024, 2, 1, ?, 0, 2024, 1, 1)"_s,
                {QDate(2024, 2, 12)});
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        claMandato m;
        claReversale r;
        EXPECT_TRUE(mandati ? m.Rinumera(1) : r.Rinumera(1));
        EXPECT_EQ(prompt->texts(),
                  (QStringList{mandati ? u"Confermi la rinumerazione dei mandati?"_s
                                       : u"Confermi la rinumerazione delle reversali?"_s,
                               mandati ? u"Aggiornati nr. 4 mandati"_s : u"Aggiornati nr. 4 reversali"_s}));
        // Same day: the old order kept.
        EXPECT_EQ(serie(t), (QStringList{u"1 10/02 2"_s, u"2 11/02 3"_s, u"3 11/02 4"_s, u"4 12/02 1"_s}));
        EXPECT_EQ(uno(u"SELECT "_s + col + u" FROM PrimaNotaFin"_s), 4);
        if (!mandati) {
            EXPECT_EQ(uno(u"SELECT Reversale FROM Mandati WHERE Serie = 2"_s), 4);
        }
        c().exec(u"DELETE FROM PrimaNotaFin"_s);
    }
}

TEST_P(Rinumera, RefusedOrDeclinedChangesNothing) {
    ordine(u"Mandati"_s, 1, 12);
    ordine(u"Mandati"_s, 2, 10);
    const QStringList prima = serie(u"Mandati"_s);
    claMandato m;
    {
        UseScriptedPrompt prompt;
        prompt->answer(Answer::No);
        EXPECT_FALSE(m.Rinumera(1));
    }
    {
        UseScriptedPrompt prompt;
        Globale::Esercizio().Stato = u"H"_s;
        EXPECT_FALSE(m.Rinumera(1));
        EXPECT_EQ(prompt->texts(), QStringList{u"Operazione non consentita sull'esercizio selezionato!"_s});
        Globale::Esercizio().Stato.clear();
    }
    {
        UseScriptedPrompt prompt;
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('OI', '1')"_s);
        EXPECT_FALSE(m.Rinumera(1));
        EXPECT_EQ(prompt->texts(),
                  QStringList{u"Rinumerazione non consentita in presenza dei flussi OIL!"_s});
        c().exec(u"DELETE FROM Abilitazioni"_s);
    }
    {
        // A number of the first pass already taken: the whole renumbering undone.
        UseScriptedPrompt prompt;
        ordine(u"Mandati"_s, 10'000'001, 28);
        prompt->answer(Answer::Yes);
        EXPECT_FALSE(m.Rinumera(1));
        EXPECT_TRUE(prompt->last().startsWith(u"Errore : "_s));
        c().exec(u"DELETE FROM Mandati WHERE NumReg = 10000001"_s);
    }
    EXPECT_EQ(serie(u"Mandati"_s), prima);
}

TEST_P(Rinumera, LogEntriesUnderTheNewNumbersGoWithTheRenumbering) {
    Globale::Ente().FlCancMR = true;
    // Series 1: orders 1, 2, 4; order 3 deleted and logged, order 7 too. A
    // log entry of series 2 and one of the collection orders are not touched.
    ordine(u"Mandati"_s, 1, 10);
    ordine(u"Mandati"_s, 2, 11);
    ordine(u"Mandati"_s, 4, 12);
    const auto log = [&](const char* tipo, int id, int serie, int num) {
        c().exec(u"INSERT INTO Cancellazioni (ID, Tipo, Anno, Serie, NumReg) VALUES (?, ?, 2024, ?, ?)"_s,
                 {id, QString::fromLatin1(tipo), serie, num});
        c().exec(
            u"INSERT INTO CancellazioniRighe (ID, Tipo, Anno, Serie, NumReg, Importo) VALUES (?, ?, 2024, ?, ?, 1)"_s,
            {id, QString::fromLatin1(tipo), serie, num});
    };
    log("M", 1, 1, 3);
    log("M", 2, 1, 7);
    log("M", 3, 2, 3);
    log("R", 4, 1, 3);
    const auto voci = [&] {
        QStringList r;
        db::Query q = c().query(u"SELECT Tipo, Serie, NumReg FROM Cancellazioni ORDER BY ID"_s);
        while (q.next()) r << u"%1%2/%3"_s.arg(q.text(0)).arg(q.toInt(u"Serie"_s)).arg(q.toInt(u"NumReg"_s));
        return r;
    };
    const QStringList prima = voci();
    claMandato m;
    {
        // A failure half way (a number of the first pass already taken, met
        // after the log was read) leaves orders and log as they were.
        UseScriptedPrompt prompt;
        ordine(u"Mandati"_s, 10'000'002, 28);
        prompt->answer(Answer::Yes);
        EXPECT_FALSE(m.Rinumera(1));
        EXPECT_TRUE(prompt->last().startsWith(u"Errore : "_s));
        EXPECT_EQ(voci(), prima);
        c().exec(u"DELETE FROM Mandati WHERE NumReg = 10000002"_s);
    }
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(m.Rinumera(1));
    EXPECT_EQ(serie(u"Mandati"_s), (QStringList{u"1 10/02 1"_s, u"2 11/02 2"_s, u"3 12/02 4"_s}));
    EXPECT_EQ(voci(), (QStringList{u"M1/7"_s, u"M2/3"_s, u"R1/3"_s}));
    EXPECT_EQ(uno(u"SELECT COUNT(*) FROM CancellazioniRighe WHERE ID = 1"_s), 0);
    EXPECT_EQ(uno(u"SELECT COUNT(*) FROM CancellazioniRighe"_s), 3);

    // Without the log setting the log is not touched.
    Globale::Ente().FlCancMR = false;
    log("M", 5, 1, 2);
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(m.Rinumera(1));
    EXPECT_EQ(voci(), (QStringList{u"M1/7"_s, u"M2/3"_s, u"R1/3"_s, u"M1/2"_s}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Rinumera, SORVANE_BOTH_KINDS, KindName());

}  // namespace
