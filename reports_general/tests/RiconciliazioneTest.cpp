// The reconciliation of the economic and the financial result: the work table
// the journal, the open commitments and assessments and the residue movements
// give, its print with both results, and a failure while filling it.

#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/db/OsservatoreIstruzioni.h"
#include "common/db/TabelleLavoro.h"
#include "common/report/LavoroStampa.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "reports_general/StampaRiconciliazione.h"
#include "reports_general/tests/StampeGeneraliProva.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Each test starts from one small year of data whose results can be worked out by hand; the
// amounts differ enough that a row wrongly counted shows in the totals.
class Riconciliazione : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        db::Connection& c = ente_->c();
        // The key of each account is m.1.1. The flag separates the revenue account 4 and the cost
        // accounts 5 and 6 from the balance sheet accounts 1 and 2; account 6 differs from 5 by
        // its code AD alone.
        const struct {
            int m;
            const char16_t *descrizione, *flag, *bilCod;
        } conti[] = {{1, u"Banca", u"A", u""},
                     {2, u"Debiti v/fornitori", u"P", u""},
                     {4, u"Quote associative", u"R", u""},
                     {5, u"Spese postali", u"C", u""},
                     {6, u"Ammortamenti", u"C", u"AD"}};
        for (const auto& k : conti)
            c.exec(
                u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, BilCodBis, "
                u"FlMovFin, "
                u"FlCassa, FlIva, FlMovCdC) VALUES (?, 1, 1, ?, ?, ?, 0, 0, 0, 0)"_s,
                {k.m, QString::fromUtf16(k.descrizione), QString::fromUtf16(k.flag),
                 QString::fromUtf16(k.bilCod)});
        // With title and category fixed at 1 these are the chapters E 1.1.1, U 1.1.3 and U 1.1.4.
        // The last is kept for the residue, so its movement cannot mix with the expenses of
        // chapter 3.
        const struct {
            const char16_t* tipo;
            int capitolo;
            const char16_t* descrizione;
        } capitoli[] = {{u"E", 1, u"Quote degli iscritti"},
                        {u"U", 3, u"Spese di funzionamento"},
                        {u"U", 4, u"Spese degli anni precedenti"}};
        for (const auto& k : capitoli)
            c.exec(
                u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, "
                u"FlNoPdGAuto) "
                u"VALUES (?, 1, 1, ?, 0, ?, 0)"_s,
                {QString::fromUtf16(k.tipo), k.capitolo, QString::fromUtf16(k.descrizione)});
        // The journal: a cost paid on chapter U 1.1.3, its year-end accrual
        // (RT), a cost without chapter on the same account, a reversal, a
        // revenue collected on E 1.1.1, then what adds nothing: the opening and
        // closing entries and an account coded AD.
        entry(1, u""_s, {{5, u"D"_s, "100", u"U"_s, 3}, {2, u"A"_s, "100", u""_s, 0}});
        // Adds 40 to the costs of account 5 but nothing to the expenses, which is why the two
        // amounts differ in the row of chapter U 1.1.3.
        entry(2, u"RT"_s, {{5, u"D"_s, "40", u"U"_s, 3}, {2, u"A"_s, "40", u""_s, 0}});
        entry(3, u""_s, {{5, u"D"_s, "25", u""_s, 0}, {2, u"A"_s, "25", u""_s, 0}});
        // The cost account stands on the credit side, so the 10 is taken off the cost and off the
        // expense of chapter 3.
        entry(4, u""_s, {{5, u"A"_s, "10", u"U"_s, 3}, {2, u"D"_s, "10", u""_s, 0}});
        entry(5, u""_s, {{4, u"A"_s, "300", u"E"_s, 1}, {1, u"D"_s, "300", u""_s, 0}});
        // The amount 999 occurs nowhere else, so it would stand out at once if an opening entry
        // were counted.
        entry(6, u"BA"_s, {{5, u"D"_s, "999", u"U"_s, 3}, {4, u"A"_s, "999", u"E"_s, 1}});
        entry(7, u""_s, {{6, u"D"_s, "50", u"U"_s, 3}, {2, u"A"_s, "50", u""_s, 0}});
        // Mirrors the revenue of entry 5. Counted by mistake, it would bring revenue and
        // collections of E 1.1.1 down to zero.
        entry(8, u"BC"_s, {{4, u"D"_s, "300", u"E"_s, 1}, {5, u"A"_s, "300", u"U"_s, 3}});
        // Commitments: one finalised of the year, one not finalised, one residue
        // with a payment of the year; an assessment finalised of the year.
        documento(u"Impegni"_s, u"ImpegniRighe"_s, u"Impegnato"_s, u"Liquidato"_s, 1, u"P"_s, false, u"U"_s,
                  3, "500", "120");
        // Differs from the commitment before it by the state A in place of P, and its 800 must be
        // missing from the result.
        documento(u"Impegni"_s, u"ImpegniRighe"_s, u"Impegnato"_s, u"Liquidato"_s, 2, u"A"_s, false, u"U"_s,
                  3, "800", "0");
        // The amount of the residue itself, 70, does not enter the work table; only the payment
        // inserted below on this commitment does.
        documento(u"Impegni"_s, u"ImpegniRighe"_s, u"Impegnato"_s, u"Liquidato"_s, 3, u"P"_s, true, u"U"_s, 4,
                  "70", "0");
        // Leaves 1.000 - 300 = 700 still to come in, as the first commitment leaves 500 - 120 =
        // 380 still to go out.
        documento(u"Accertamenti"_s, u"AccertamentiRighe"_s, u"Accertato"_s, u"Registrato"_s, 1, u"P"_s,
                  false, u"E"_s, 1, "1000", "300");
        // Pays 30 on commitment 3, the residue. It gives the Y row, where the amount appears with
        // a minus sign.
        c.exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Impegno, AnnoI, ProgressivoI, Importo, FlRegFat) "
            u"VALUES (2025, 1, 1, 3, 2025, 1, ?, 0)"_s,
            {importo("30")});
    }
    // The observer is global, so it is removed here too, in case a test ended before clearing it.
    void TearDown() override {
        db::osservaIstruzioni({});
        ente_.reset();
    }

    // One side of an entry. An empty tipo means a row without a financial chapter, and capitolo is
    // then 0.
    struct Riga {
        int m;
        QString segno;
        const char* importo;
        QString tipo;
        int capitolo;
    };
    // Writes a header and its rows, numbered from 1 in the order given. The number n is also the
    // day of March, so it must lie between 1 and 31. Nothing checks that debit and credit agree;
    // the caller sees to it.
    void entry(int n, const QString& causale, std::initializer_list<Riga> righe) {
        db::Connection& c = ente_->c();
        c.exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale, FlStampa, FlProvvis) VALUES (2025, "
            u"?, "
            u"?, ?, 0, 0)"_s,
            {n, QDate(2025, 3, n), causale});
        int riga = 0;
        // An empty tipo also clears FlMovFin and sets title and category to 0, so the row carries
        // no part of a chapter key.
        for (const Riga& r : righe)
            c.exec(
                u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo, "
                u"FlMovFin, Tipo, Titolo, Categoria, Capitolo, Voce) VALUES (2025, ?, ?, ?, 1, 1, ?, ?, ?, "
                u"?, ?, "
                u"?, ?, 0)"_s,
                {n, ++riga, r.m, r.segno, importo(r.importo), !r.tipo.isEmpty(), r.tipo,
                 r.tipo.isEmpty() ? 0 : 1, r.tipo.isEmpty() ? 0 : 1, r.capitolo});
    }
    // Serves commitments and assessments alike, as their tables differ in name and in the two
    // amount columns. Names cannot be bound as parameters and are joined into the SQL; the values
    // are bound. The number n is also the day of January.
    void documento(const QString& testa, const QString& righe, const QString& colonna, const QString& fatto,
                   int n, const QString& stato, bool residuo, const QString& tipo, int capitolo,
                   const char* importo1, const char* importo2) {
        db::Connection& c = ente_->c();
        c.exec(u"INSERT INTO "_s + testa +
                   u" (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Stato, FlChiuso) VALUES (2025, ?, 0, ?, "
                   u"?, ?, "
                   u"0)"_s,
               {n, residuo, QDate(2025, 1, n), stato});
        c.exec(
            u"INSERT INTO "_s + righe +
                u" (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "_s + colonna +
                u", "_s + fatto +
                u", FlChiuso, FlVincolato, FlStornato) VALUES (2025, ?, 1, ?, 1, 1, ?, 0, ?, ?, 0, 0, 0)"_s,
            {n, tipo, capitolo, importo(importo1), importo(importo2)});
    }
    // The rows of the work table: flag, account, chapter and the four amounts.
    QString righe() {
        // The sort order is part of the comparison: without it the rows could come in a different
        // order on each database.
        QStringList t;
        db::Query q =
            ente_->c().query(u"SELECT * FROM TmpRiconciliazione ORDER BY Flag, Mastro, Tipo, Capitolo"_s);
        // The amounts are read as whole ten-thousandths, so 1300000 becomes 130.00. The lambda
        // holds the query by reference and reads the row on which it stands at the moment of the
        // call.
        const auto a = [&q](const char* k) {
            return QString::number(double(q.integer(QString::fromLatin1(k))) / 10000.0, 'f', 2);
        };
        // Each arg() fills the lowest placeholder left, so the calls must follow the order of the
        // line; the last one fills the four amounts together. A missing type is shown as a dash to
        // keep the column visible.
        while (q.next())
            t << u"%1 %2.%3.%4 %5 %6.%7.%8 P=%9 C=%10 E=%11 U=%12"_s.arg(q.text(u"Flag"_s))
                     .arg(q.integer(u"Mastro"_s))
                     .arg(q.integer(u"Conto"_s))
                     .arg(q.integer(u"Partita"_s))
                     .arg(q.text(u"Tipo"_s).isEmpty() ? u"-"_s : q.text(u"Tipo"_s))
                     .arg(q.integer(u"Titolo"_s))
                     .arg(q.integer(u"Categoria"_s))
                     .arg(q.integer(u"Capitolo"_s))
                     .arg(a("Proventi"), a("Costi"), a("Entrate"), a("Uscite"));
        return t.join(u'\n');
    }
    static OpzioniStampa opzioni() {
        OpzioniStampa o;
        o.Nome = 84;
        o.didascalia =
            u"Stampa Prospetto di Riconciliazione fra Risultato Economico e Risultato Finanziario"_s;
        o.Anno = 2025;
        return o;
    }

    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(Riconciliazione, TheWorkTableTakesWhatCountsForEachResult) {
    // Fatal on purpose, as the comparison below reads a table that this call has to create.
    ASSERT_TRUE(StampeGenerali::ElaboraRiconciliazione(2025));
    // BA/BC entries and the AD account add nothing; the RT accrual adds its
    // cost and no expense; the row without chapter stays apart from the one on
    // chapter 3, which keeps its chapter; the reversal lowers both.
    EXPECT_EQ(righe().toStdString(),
              "C 5.1.1 - 0.0.0 P=0.00 C=25.00 E=0.00 U=0.00\n"
              "C 5.1.1 U 1.1.3 P=0.00 C=130.00 E=0.00 U=90.00\n"
              "R 4.1.1 E 1.1.1 P=300.00 C=0.00 E=300.00 U=0.00\n"
              "X 255.255.255 E 1.1.1 P=0.00 C=0.00 E=700.00 U=0.00\n"
              "X 255.255.255 U 1.1.3 P=0.00 C=0.00 E=0.00 U=380.00\n"
              "Y 255.255.255 U 1.1.4 P=0.00 C=0.00 E=0.00 U=-30.00");
    // Run again, the table is made anew.
    ASSERT_TRUE(StampeGenerali::ElaboraRiconciliazione(2025));
    // Five line breaks mean six rows, as many as after the first run; rows appended to the old
    // ones would give more.
    EXPECT_EQ(righe().count(u'\n'), 5);
}

TEST_P(Riconciliazione, ThePrintShowsBothResults) {
    EsitoCostruttore e = StampeGenerali::StampaRiconciliazione(opzioni(), ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    // The formula is a literal of the report language, so the quotes belong to the expected value.
    EXPECT_EQ(
        e.lavoro.formule.at(u"Intestazione"_s),
        u"\"Prospetto di riconciliazione fra risultato economico e risultato finanziario - Esercizio 2025\""_s);
    QString motivo;
    auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    // Economic 300 - 155 = 145; financial 1.000 - 440 = 560.
    db::Connection& c = ente_->c();
    // The sums are in ten-thousandths: 1450000 is 145,00. Costs are 25 + 130 = 155.
    EXPECT_EQ(c.scalarInt(u"SELECT SUM(Proventi) - SUM(Costi) FROM TmpRiconciliazione"_s), 1450000);
    // Entries are 300 + 700 = 1.000 and expenses 90 + 380 - 30 = 440, so 5600000 stands for
    // 560,00.
    EXPECT_EQ(c.scalarInt(u"SELECT SUM(Entrate) - SUM(Uscite) FROM TmpRiconciliazione"_s), 5600000);
    prova::ConfrontaStampaConAtteso(*r, u"reports_general/tests/attesi/Riconciliazione.txt"_s);
}

// Fails the filling at one given statement and checks three things: the builder refuses, the user
// reads the reason, and no partly filled work table stays on the connection.
TEST_P(Riconciliazione, AFailureWhileFillingOpensNoViewer) {
    // Both conditions are needed: the first alone would stop any insert into the work table, while
    // the second picks the one that adds the Y rows.
    db::osservaIstruzioni([](db::Connection&, const QString& sql, const QVariantList&) {
        if (sql.startsWith(u"INSERT INTO TmpRiconciliazione"_s) && sql.contains(u"SELECT 'Y'"_s))
            throw std::runtime_error("disco pieno");
    });
    EsitoCostruttore e = StampeGenerali::StampaRiconciliazione(opzioni(), ModoCostruttore::Anteprima);
    db::osservaIstruzioni({});
    EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(), u"Errore: disco pieno"_s);
    // The names are compared without regard to case, so the check does not depend on how the
    // database reports them.
    EXPECT_FALSE(db::tabelleTemporanee(ente_->c()).contains(u"TmpRiconciliazione"_s, Qt::CaseInsensitive));
}

// The expected rows and totals are the same for both database kinds, so a difference in their SQL
// arithmetic would show here.
INSTANTIATE_TEST_SUITE_P(Kinds, Riconciliazione, SORVANE_BOTH_KINDS, KindName());

}  // namespace
