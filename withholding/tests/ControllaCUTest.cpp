// A CU file read back into TmpCU by the layout of its record A, and the print
// of the certificates over the same table.

#include "charts/tests/EnteProva.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/TestoStampa.h"
#include "common/widgets/EseguiStampa.h"
#include "withholding/tests/CUProva.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <optional>

using namespace Qt::StringLiterals;
using namespace prova;

namespace {

// Round trips between a certificate and the TmpCU table, run on a database of each kind. A test
// fills cu_ with payees, has a writer put them into file_, lets ControllaCU2016 read that file
// back into TmpCU, and compares the columns with the amounts and codes it started from. The print
// tests skip the file: StampaCU fills the same table directly and hands its job to the
// MostraStampa hook. The messages shown to the user are caught by prompt_, so a refusal is checked
// by its words and by the rows still in the table.
class ControllaCU : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<EnteProva>(GetParam());
        // The body's codes set here do not pass the real checks, so the tests depend on the
        // Verifica that corpo() installs, which finds nothing and lets the writers go on.
        corpo(cu_);
        file_ = dir_.filePath(u"CU.txt"_s);
    }
    db::Connection& c() { return ente_->c(); }
    int righe() { return int(c().scalarInt(u"SELECT COUNT(*) FROM TmpCU"_s)); }
    // Rows count from 1: the cursor starts before the first row, so riga calls of next() land on
    // row riga. There is no ORDER BY, so a test that names a row relies on the table giving rows
    // back in the order of the payees.
    QVariant campo(const QString& colonna, int riga) {
        auto q = c().query(u"SELECT "_s + colonna + u" FROM TmpCU"_s);
        for (int i = 0; i < riga; ++i) q.next();
        return q.value(0);
    }
    Amount importo(const QString& colonna, int riga) { return Query::amountFrom(campo(colonna, riga)); }
    using Query = db::Query;

    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<EnteProva> ente_;
    QTemporaryDir dir_;
    QString file_;
    claCU cu_;
};

TEST_P(ControllaCU, AFileOf2016BackIntoTheTable) {
    professionista(cu_).CodiceEP = u"2"_s;
    claCUDettaglio& s = societa(cu_);
    // 29 characters, while a cell holds 16 after its 8-character code, so the reader has to join
    // the pieces again.
    s.DenominazioneEP = u"CASSA NAZIONALE DI PREVIDENZA"_s;  // two cells
    s.ImportoINPS_Ente = euro(4000);
    s.ImportoSpese = euro(1550);
    // A third payee, to show that the values of the second, such as its expenses of 15,50, do not
    // disturb the rows around it.
    professionista(cu_, u"VRDGPP75C10F205Z"_s).ImportoLordo = euro(99);
    ASSERT_TRUE(cu_.GeneraCU2016(file_));
    cu_.ControllaCU2016(file_, c());
    EXPECT_EQ(prompt_->last(), u"Elaborazione terminata!"_s);
    ASSERT_EQ(righe(), 3);
    EXPECT_EQ(campo(u"PCodiceFiscale"_s, 1).toString(), u"BNCLRA80B41L219K"_s);
    EXPECT_EQ(campo(u"PCodiceFiscale"_s, 2).toString(), u"01234567890     "_s);  // as it stands in the record
    EXPECT_EQ(campo(u"Causale"_s, 1).toString(), u"A"_s);
    EXPECT_EQ(importo(u"ImportoLordo"_s, 1), euro(123450));
    EXPECT_EQ(importo(u"ImportoRA"_s, 1), euro(24690));
    EXPECT_EQ(campo(u"CodiceEP"_s, 1).toString(), u"2"_s);
    EXPECT_EQ(campo(u"DenominazioneEP"_s, 2).toString(), u"CASSA NAZIONALE DI PREVIDENZA"_s);
    EXPECT_EQ(importo(u"ImportoINPS_Ente"_s, 2), euro(4000));
    EXPECT_EQ(importo(u"ImportoSpese"_s, 2), euro(1550));
    EXPECT_EQ(importo(u"ImportoLordo"_s, 3), euro(99));
    EXPECT_TRUE(campo(u"Anno"_s, 1).isNull());  // the identity and the body are not in H
}

TEST_P(ControllaCU, LaterLayoutsFillTheirOwnColumns) {
    claCUDettaglio& p = professionista(cu_);
    p.TipoRapportoEP = u"09"_s;
    p.ImportoNS_RC = euro(7000);
    p.ImportoINPS = euro(1234);
    ASSERT_TRUE(cu_.GeneraCU2025(file_, false));
    // The same reader takes files of other years, because it picks the layout from the file's
    // record A and not from its own name.
    cu_.ControllaCU2016(file_, c());
    ASSERT_EQ(righe(), 1);
    EXPECT_EQ(campo(u"TipoRapportoEP"_s, 1).toString(), u"09"_s);
    // The 2025 layout carries the type of relationship in place of this code, so the column stays
    // null.
    EXPECT_TRUE(campo(u"CodiceEP"_s, 1).isNull());
    EXPECT_EQ(importo(u"ImportoNS_RC"_s, 1), euro(7000));
    EXPECT_EQ(importo(u"ImportoINPS"_s, 1), euro(1234));
    // The 2015 layout's own social-security cells.
    p.ImportoINPS_Ente = euro(500);
    // Overwrites the 2025 file. Row 1 must then show the 5,00 just set, which the first reading
    // could not hold, so the second reading replaces the old rows and does not append to them.
    ASSERT_TRUE(cu_.GeneraCU2015(file_));
    cu_.ControllaCU2016(file_, c());
    EXPECT_EQ(importo(u"ImportoINPS_Ente"_s, 1), euro(500));
    EXPECT_EQ(importo(u"ImportoINPS"_s, 1), euro(1234));
}

TEST_P(ControllaCU, BadFilesLeaveTheTableAsItWas) {
    professionista(cu_);
    ASSERT_TRUE(cu_.GeneraCU2025(file_, false));
    cu_.ControllaCU2016(file_, c());
    // A good reading comes first so that there is a row to lose: a reader that emptied the table
    // before checking the file would leave 0 rows below.
    ASSERT_EQ(righe(), 1);
    cu_.ControllaCU2016(dir_.filePath(u"manca.txt"_s), c());
    EXPECT_EQ(prompt_->last(), u"Il file non esiste!"_s);
    EXPECT_EQ(righe(), 1);
    // With one payee the file has the records A, B, D, H and Z, so the payee's amounts are on row
    // 4. The cases below damage a copy of these bytes. The fake supply code and the fake amount
    // keep the length of what they replace, so the length check passes and the intended check has
    // to find them.
    QByteArray testo = leggi(file_);
    const struct {
        QByteArray contenuto;
        QString atteso;
    } casi[] = {
        {testo.left(1900 * 3) + QByteArray(10, 'H') + "\r\n",
         u"Errore sul file rotto.txt\nriga 4: è lunga 10 caratteri invece di 1898 (record di 1900 byte)"_s},
        {testo.left(15) + "XXX99" + testo.mid(20),
         u"Errore sul file rotto.txt\nriga 1: fornitura \"XXX99\" non prevista"_s},
        {QByteArray(testo).replace("         1234,50", "         12x4,50"),
         u"Errore sul file rotto.txt\nriga 4, campo AU001004: \"12x4,50\" non è un importo"_s},
        {testo.left(1900 * 2) + testo.mid(1900 * 2).replace('\r', ' '),
         u"Errore sul file rotto.txt\nriga 3: non termina con ritorno a capo e nuova riga"_s},
    };
    const QString rotto = dir_.filePath(u"rotto.txt"_s);
    for (const auto& k : casi) {
        QFile f(rotto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(k.contenuto);
        f.close();
        // The message names the file without its folder and stops at the first fault: in the last
        // case rows 3 and later have all lost their carriage return, but row 3 alone is reported.
        cu_.ControllaCU2016(rotto, c());
        EXPECT_EQ(prompt_->last(), k.atteso);
        EXPECT_EQ(righe(), 1);
    }
}

TEST_P(ControllaCU, ThePrintFillsTheTableThenChoosesItsLayout) {
    professionista(cu_).Cognome = u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHI"_s;  // 35 characters
    societa(cu_);
    std::optional<LavoroStampa> lavoro;
    cu_.MostraStampa = [&](const LavoroStampa& l) { lavoro = l; };
    // Income years just outside the range that has a print layout.
    for (const int anno : {2013, 2025}) {
        EXPECT_FALSE(cu_.StampaCU(anno, c()));
        EXPECT_EQ(prompt_->last(), u"Esercizio non previsto!"_s);
        // The table is filled before the year is judged, so both payees are there although the
        // print is refused. It stays at 2 on the second pass too, since the rows are replaced.
        EXPECT_EQ(righe(), 2);
        EXPECT_FALSE(lavoro);
    }
    ASSERT_TRUE(cu_.StampaCU(2024, c()));
    ASSERT_TRUE(lavoro);
    // The layout carries the year after the income year: 2024 prints as CU2025.
    EXPECT_EQ(lavoro->layout, u"CU2025"_s);
    EXPECT_EQ(lavoro->titolo, u"Stampa Certificazione Unica RA"_s);
    // The surname of 35 characters is cut to 30: the 26 letters and then ABCD.
    EXPECT_EQ(campo(u"PCognome"_s, 1).toString(), u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD"_s);
    EXPECT_EQ(campo(u"Progressivo"_s, 2).toInt(), 2);
    EXPECT_EQ(campo(u"ECodiceFiscale"_s, 2).toString(), u"80012345678"_s);
    EXPECT_EQ(importo(u"ImportoLordo"_s, 2), euro(50000));
}

// The print of a new installation, whose Reports/ folder is empty.
TEST_P(ControllaCU, ThePrintOfTheCertificates) {
    testing_app::assicuraApplicazione();
    Globale::Run().CartellaReport = dir_.path() + u"/Reports/"_s;
    QDir().mkpath(Globale::Run().CartellaReport);
    claCUDettaglio& p = professionista(cu_);
    p.ImportoINPS_Ente = euro(10000);
    p.Annotazioni = u"Nessuna annotazione"_s;
    societa(cu_);
    std::optional<LavoroStampa> lavoro;
    cu_.MostraStampa = [&](const LavoroStampa& l) { lavoro = l; };
    for (const int anno : {2015, 2024}) {
        // Forgets the job of the year before, so that the next assertion cannot pass on a stale
        // one.
        lavoro.reset();
        ASSERT_TRUE(cu_.StampaCU(anno, c()));
        ASSERT_TRUE(lavoro);
        const QString pdf = dir_.filePath(u"cu.pdf"_s);
        const Stampe::EsitoStampa e = Stampe::EseguiStampa(*lavoro, Stampe::Destinazione::Pdf, pdf);
        ASSERT_TRUE(e.eseguita) << prompt_->texts().join(u" | "_s).toStdString();
        // The expected text is named by the layout's year, so 2015 is compared with CU2016.txt and
        // 2024 with CU2025.txt.
        ConfrontaPdfConAtteso(pdf, u"withholding/tests/attesi/CU%1.txt"_s.arg(anno + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControllaCU, SORVANE_BOTH_KINDS, KindName());

}  // namespace
