/*
 * Runs Globale::Inizializza in stages over one settings fixture and checks what it leaves in the
 * options, the run state and the lookup lists. The stages build on each other: defaults first,
 * then seven stored values, some of them unusable, then an edition named by an environment
 * variable. The run state is reset at both ends so that its flags do not reach other tests.
 */
#include "common/run/RunState.h"
#include "shell/Inizializza.h"
#include "shell/tests/Fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(Inizializza, DefaultsInvalidValuesAndEditions) {
    fixture::ImpostazioniDiProva imp;
    Globale::AzzeraRun();
    Globale::Inizializza();
    const OpzioniInterfaccia& o = Globale::Opzioni();
    EXPECT_EQ(o.GridBackColorEven, 0xFFFFFF);
    EXPECT_EQ(o.GridBackColorOdd, 0xC0FFC0);
    EXPECT_EQ(o.GridFontEven.Nome, u"MS Sans Serif");
    EXPECT_EQ(o.GridFontEven.Dimensione, 8);
    EXPECT_EQ(o.GridCaptionBackColor, -1);
    EXPECT_FALSE(Globale::Run().FlDebug);

    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("GridBorder"), QStringLiteral("300"));
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("GridBorderRow"),
                         QStringLiteral("parola"));
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("GridBorderCell"), QStringLiteral("2"));
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("GridHeadForeColor"),
                         QStringLiteral("&H8000000D"));
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("GridBackColorOdd"),
                         QStringLiteral("&HFFFFFFFF"));
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("GridFontSizeOdd"),
                         QStringLiteral("grande"));
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("Debug"), QStringLiteral("True"));
    Globale::Inizializza();
    // 300 reads back as 6 and "parola" as 0, while the usable 2 is kept.
    EXPECT_EQ(Globale::Opzioni().GridBorder, 6);
    EXPECT_EQ(Globale::Opzioni().GridBorderRow, 0);
    EXPECT_EQ(Globale::Opzioni().GridBorderCell, 2);
    // The &H text is read as 32 bits and kept signed: &H8000000D becomes -2147483635 and
    // &HFFFFFFFF becomes -1.
    EXPECT_EQ(Globale::Opzioni().GridHeadForeColor, static_cast<qint32>(0x8000000Du));
    EXPECT_EQ(Globale::Opzioni().GridBackColorOdd, -1);
    EXPECT_EQ(Globale::Opzioni().GridFontOdd.Dimensione, 8);
    EXPECT_TRUE(Globale::Run().FlDebug);

    EXPECT_EQ(Globale::CodiciTributo().size(), 5);
    EXPECT_TRUE(Globale::MenuNascostiCoGe().isEmpty());
    EXPECT_EQ(Globale::TipiPagamentoOI().size(), 13);
    EXPECT_EQ(Globale::TipiPagamentoOI()[12].Codice, u"DD");
    ASSERT_EQ(Globale::ModalitaPagamento().size(), 27);
    // The last of 27 entries has code MP23, so a position cannot be worked out from a code.
    EXPECT_EQ(Globale::ModalitaPagamento()[26].Codice, u"MP23");
    EXPECT_EQ(Globale::ModalitaPagamento()[0].Descrizione, u"Rim.Diretta");

    // Inizializza picks up the edition, so the variable is set before it runs.
    qputenv("SORVANE_PRODOTTO", "SorvaneCoGe");
    Globale::Inizializza();
    EXPECT_TRUE(Globale::Run().FlCoGe);
    EXPECT_FALSE(Globale::Run().FlSoloPagoPA);
    EXPECT_EQ(Globale::MenuNascostiCoGe().size(), 52);
    // A repeated call must refill the lists, not append to them: 52 stays 52, not 104.
    Globale::Inizializza();
    EXPECT_EQ(Globale::MenuNascostiCoGe().size(), 52);
    EXPECT_EQ(Globale::CodiciTributo().size(), 5);
    qunsetenv("SORVANE_PRODOTTO");
    Globale::AzzeraRun();
}

}  // namespace
