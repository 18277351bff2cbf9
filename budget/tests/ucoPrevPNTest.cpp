// The budget indicator of an economic account over the real trial-balance
// engine: forecast, committed, posted and available amounts, their colours, the
// setting that leaves commitments out, and the panel's border.

#include "budget/tests/PrevECProva.h"
#include "budget/ucoPrevPN.h"
#include "common/db/Parametri.h"
#include "common/run/Servizi.h"
#include "ledgers/ServiziBilanciEP.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The fixture has the panel's name and hides it inside its own members and the tests derived from
// it, so the panel has to be written ::ucoPrevPN here. It keeps the ledgers' services in use for
// the length of a test, because Elabora gets its figures through Servizi::di and shows none
// without them.
class ucoPrevPN : public prova::PrevECProva {
  protected:
    void SetUp() override {
        PrevECProva::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it is checked here before
        // anything is added.
        if (IsSkipped()) return;
        uso_ = std::make_unique<Servizi::InUso<ServiziBilanci>>(std::make_shared<ServiziBilanciEP>());
    }
    void TearDown() override {
        // Released before the base tears down, the reverse of the order in SetUp; after a skip the
        // pointer is null and reset does nothing.
        uso_.reset();
        PrevECProva::TearDown();
    }
    // One entry of 2025 with one row.
    void registra(int numReg, int m, const QString& segno, qint64 euro, int impMastro = 0) {
        // numReg is also the day of March in DataReg, so it must stay between 1 and 31.
        c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) VALUES (2025, ?, ?)"_s,
                 {numReg, QDate(2025, 3, numReg)});
        // With impMastro 0 the three Imp columns are null; 60 gives 60, 1, 1, a commitment on
        // account 60.1.1.
        c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo, "
            u"ImpMastro, "
            u"ImpConto, ImpPartita) VALUES (2025, ?, 1, ?, 1, 1, ?, ?, ?, ?, ?)"_s,
            {numReg, m, segno, Amount::fromUnits(euro), impMastro ? QVariant(impMastro) : QVariant(),
             impMastro ? QVariant(1) : QVariant(), impMastro ? QVariant(1) : QVariant()});
    }
    static QString testo(::ucoPrevPN& p, const char* nome) {
        return p.findChild<QLineEdit*>(QString::fromLatin1(nome))->text();
    }
    static QColor colore(::ucoPrevPN& p, const char* nome) {
        return p.findChild<QLineEdit*>(QString::fromLatin1(nome))->palette().color(QPalette::Text);
    }
    static void mostra(::ucoPrevPN& p, const QString& flag, int m) {
        // Elabora leaves the old text when it gets no figures, so clearing first keeps a failed
        // second computation from passing on the figures of the first.
        p.Clear();
        p.Flag = flag;
        p.Mastro = m;
        p.Conto = 1;
        p.Partita = 1;
        p.Elabora();
    }

  private:
    std::unique_ptr<Servizi::InUso<ServiziBilanci>> uso_;
};

TEST_P(ucoPrevPN, FiguresOfTheEngineAndTheirColours) {
    conto(60, 1, 1, u"C"_s);
    conto(70, 1, 1, u"R"_s);
    conto(30, 1, 1, u"P"_s);
    riga(2025, 60, 1000);
    registra(1, 30, u"D"_s, 200, 60);  // committed on 60.1.1
    registra(2, 60, u"D"_s, 300);
    riga(2025, 70, 100);
    registra(3, 70, u"A"_s, 250);
    ASSERT_TRUE(Parametri::ScriviParametro(u"ImpegniCoGe"_s, u"1"_s));

    ::ucoPrevPN p;
    mostra(p, u"C"_s, 60);
    EXPECT_EQ(testo(p, "txtPrevisione"), u"€ 1.000,00"_s);
    EXPECT_EQ(testo(p, "txtStanziato"), u"€ 200,00"_s);
    EXPECT_EQ(testo(p, "txtRegistrato"), u"€ 300,00"_s);
    // 1000 forecast - 200 committed - 300 posted.
    EXPECT_EQ(testo(p, "txtDisponibilita"), u"€ 500,00"_s);
    for (const char* n : {"txtPrevisione", "txtStanziato", "txtRegistrato", "txtDisponibilita"})
        EXPECT_EQ(colore(p, n), QColor(Qt::red)) << n;

    // A revenue account: blue, and short of its forecast.
    mostra(p, u"R"_s, 70);
    // 100 - 0 - 250 = -150.
    EXPECT_EQ(testo(p, "txtDisponibilita"), u"€ -150,00"_s);
    EXPECT_EQ(colore(p, "txtDisponibilita"), QColor(Qt::blue));

    // Without commitments in the accounts nothing is committed.
    ASSERT_TRUE(Parametri::ScriviParametro(u"ImpegniCoGe"_s, u"0"_s));
    mostra(p, u"C"_s, 60);
    EXPECT_EQ(testo(p, "txtStanziato"), u"€ 0,00"_s);
    // 1000 - 0 - 300: the rows are the same, only the setting has changed.
    EXPECT_EQ(testo(p, "txtDisponibilita"), u"€ 700,00"_s);
}

TEST_P(ucoPrevPN, BorderAndEnabledAreReported) {
    ::ucoPrevPN p;
    QStringList cambiate;
    QObject::connect(&p, &::ucoPrevPN::ProprietaCambiata, [&](const QString& n) { cambiate << n; });
    p.Border(true);
    EXPECT_EQ(p.frameShape(), QFrame::Box);
    EXPECT_EQ(p.frameShadow(), QFrame::Plain);
    EXPECT_EQ(p.lineWidth(), 1);
    p.Border(false);
    EXPECT_EQ(p.frameShape(), QFrame::NoFrame);
    p.Enabled(false);
    EXPECT_FALSE(p.Enabled());
    // One signal for each setter call, in call order; reading Enabled() sends none.
    EXPECT_EQ(cambiate, (QStringList{u"Border"_s, u"Border"_s, u"Enabled"_s}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ucoPrevPN, SORVANE_BOTH_KINDS, KindName());

}  // namespace
