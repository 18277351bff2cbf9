// The contracts by CIG: the detail of their commitments' payment and
// collection orders, all or of the fiscal year only, the DURC certificates of
// their parties, open contracts only, by contract date and party.

#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "reports_general/StampaCIGDettaglio.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Contract 1 (open, 2025, Costruzioni Srl) on commitment 2025/1, paid by order
// 2025/1 and with a collection 2025/2 on it; contract 2 (closed, 2024, Pulizie
// Spa) on commitment 2024/7 paid by order 2024/3. A DURC of Costruzioni Srl.
class CIGDettaglio : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // TearDown runs after a skip too. Resetting ente_ is harmless there, as nothing else has
        // been set by this point.
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (5, 'Costruzioni Srl'), (6, 'Pulizie Spa')"_s);
        // Amounts are built from cents: 1000000 is 10,000.00 and 300000 is 3,000.00. The two
        // contracts differ in party, year and open state, so each filter can tell them apart.
        c().exec(
            u"INSERT INTO ContrattiCIG (IdCIG, CIG, CliFor, Descrizione, DataCon, Importo, FlChiuso) "
            u"VALUES (1, 'Z1A0000001', 5, 'Lavori di manutenzione', ?, ?, ?), "
            u"(2, 'Z2B0000002', 6, 'Servizio di pulizia', ?, ?, ?)"_s,
            {QDate(2025, 2, 1), Amount::fromCents(1000000), false, QDate(2024, 6, 1),
             Amount::fromCents(300000), true});
        c().exec(
            u"INSERT INTO Impegni (Anno, NumReg, DataReg, CliFor, IdCIG) VALUES (2025, 1, ?, 5, 1), "
            u"(2024, 7, ?, 6, 2)"_s,
            {QDate(2025, 2, 5), QDate(2024, 6, 5)});
        // Each tuple gives the order's table, year, number and date, then the year and number of
        // its commitment, then the cents. The second is order 2024/3 on commitment 2024/7 for
        // 1,500.00.
        for (const auto& [tabella, anno, numero, data, impAnno, impegno, importo] :
             {std::tuple{"Mandati", 2025, 1, QDate(2025, 3, 10), 2025, 1, 400000},
              std::tuple{"Mandati", 2024, 3, QDate(2024, 9, 1), 2024, 7, 150000},
              std::tuple{"Reversali", 2025, 2, QDate(2025, 3, 10), 2025, 1, 20000}}) {
            const QString t = QString::fromLatin1(tabella);
            c().exec(u"INSERT INTO "_s + t + u" (Anno, NumReg, Serie, DataReg) VALUES (?, ?, 0, ?)"_s,
                     {anno, numero, data});
            // The rows table is the head table's name with "Righe" added, which lets one loop fill
            // both payment and collection orders.
            c().exec(u"INSERT INTO "_s + t +
                         u"Righe (Anno, NumReg, Serie, AnnoI, Impegno, Importo) VALUES (?, ?, 0, ?, ?, ?)"_s,
                     {anno, numero, impAnno, impegno, Amount::fromCents(importo)});
        }
        c().exec(
            u"INSERT INTO DURC (CliFor, CIP, DataEmi, DataSca, Descrizione) VALUES (5, 'INPS_123', ?, ?, "
            u"'Regolare')"_s,
            {QDate(2025, 1, 10), QDate(2025, 5, 10)});
    }
    void TearDown() override { ente_.reset(); }
    db::Connection& c() { return ente_->c(); }

    // No tick is set: contracts of any date, party and state are printed, without orders or DURC,
    // until a test asks for more.
    static OpzioniStampa opzioni() {
        OpzioniStampa o;
        o.Nome = 86;
        o.Anno = 2025;
        o.didascalia = u"Stampa Contratti CIG - DURC - Impegni e Pagamenti"_s;
        return o;
    }
    // Goes the whole way from options to text: builds the job, prepares it, exports a PDF and
    // reads its lines back. The comparison with a stored file takes place only when its name is
    // given.
    QString testo(const OpzioniStampa& o, const QString& atteso = {}) {
        const EsitoCostruttore e = StampeGenerali::StampaCIGDettaglio(o, ModoCostruttore::Anteprima);
        EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        QString motivo;
        auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
        EXPECT_TRUE(r) << motivo.toStdString();
        if (!r) return {};
        const QString file = dir_.filePath(u"stampa.pdf"_s);
        // All runs of a test write to the same path. Without the removal, a failed export would
        // leave the previous PDF to be read as if it were the new one.
        QFile::remove(file);
        (void)report::EsportaPdf(*r, file);
        const QStringList righe = prova::RighePdf(file, prova::SostituzioniDelGiorno());
        if (!atteso.isEmpty()) prova::ConfrontaConAtteso(righe, u"reports_general/tests/attesi/"_s + atteso);
        return righe.join(u'\n');
    }

    QTemporaryDir dir_;
    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(CIGDettaglio, TheDetailAndTheDurcSections) {
    OpzioniStampa o = opzioni();
    o.spunte[u"chkDettCIG"_s] = o.spunte[u"optDettCIG_0"_s] = o.spunte[u"chkDURC"_s] = true;
    const QString tutti = testo(o, u"CIGDettaglio.txt"_s);
    // The stored text already covers these strings. Naming them one by one tells which section is
    // gone when the comparison fails.
    for (const char* s : {"INPS_123", "Mandato 2025/1", "Reversale 2025/2", "Mandato 2024/3", "Pulizie Spa"})
        EXPECT_TRUE(tutti.contains(QString::fromLatin1(s))) << s;

    // Paid in the year: the orders of 2025 only, the contract without any out.
    o.spunte[u"optDettCIG_0"_s] = false;
    // The two choices exclude each other, so the first is cleared before the second is set: 0
    // takes all orders, 1 those of the fiscal year.
    o.spunte[u"optDettCIG_1"_s] = true;
    const QString anno = testo(o);
    EXPECT_TRUE(anno.contains(u"Mandato 2025/1"_s));
    EXPECT_TRUE(anno.contains(u"Reversale 2025/2"_s));
    // The only order of contract 2 dates from 2024, so with the year choice the contract drops out
    // together with its party.
    EXPECT_FALSE(anno.contains(u"Pulizie Spa"_s));

    // Without the detail the year choice is ignored and no order shows; no DURC.
    o.spunte[u"chkDettCIG"_s] = o.spunte[u"chkDURC"_s] = false;
    const EsitoCostruttore e = StampeGenerali::StampaCIGDettaglio(o, ModoCostruttore::Anteprima);
    // optDettCIG_1 is still ticked here. The job must carry neither a filter nor the AnnoMR
    // formula, or contracts without orders in the year would be lost.
    EXPECT_TRUE(e.lavoro.filtri.empty());
    EXPECT_EQ(e.lavoro.formule.count(u"AnnoMR"_s), 0u);
    const QString senza = testo(o);
    EXPECT_TRUE(senza.contains(u"Pulizie Spa"_s));
    EXPECT_FALSE(senza.contains(u"Mandato"_s));
    EXPECT_FALSE(senza.contains(u"INPS_123"_s));
}

TEST_P(CIGDettaglio, TheContractsChosen) {
    struct Caso {
        const char* nome;
        const char* chiave;
        QVariant valore;
        bool costruzioni, pulizie;
    };
    // Contract 1 is open, dated 01/02/2025, of party 5; contract 2 is closed, dated 01/06/2024, of
    // party 6. Each case keeps exactly one of them, so a filter that is ignored or too strict
    // fails.
    for (const Caso& k : {Caso{"open only", "chkOpenCIG", true, true, false},
                          Caso{"from 01/01/2025", "ucoDataFinDal", u"01/01/2025"_s, true, false},
                          Caso{"to 31/12/2024", "ucoDataFinAl", u"31/12/2024"_s, false, true},
                          Caso{"one party", "ucoCliForFin", 6, false, true}}) {
        SCOPED_TRACE(k.nome);
        OpzioniStampa o = opzioni();
        const QString chiave = QString::fromLatin1(k.chiave);
        // The prefix of the key decides where the value goes: "chk" among the ticks, "ucoData"
        // among the texts, the rest among the choices. A new case must follow these prefixes.
        if (chiave.startsWith(u"chk"_s))
            o.spunte[chiave] = true;
        else if (chiave.startsWith(u"ucoData"_s))
            o.testi[chiave] = k.valore.toString();
        else
            o.scelte[chiave] = k.valore;
        const QString t = testo(o);
        EXPECT_EQ(t.contains(u"Costruzioni Srl"_s), k.costruzioni);
        EXPECT_EQ(t.contains(u"Pulizie Spa"_s), k.pulizie);
    }
}

// Both tests run on each kind of database, with the rows written again every time.
INSTANTIATE_TEST_SUITE_P(Kinds, CIGDettaglio, SORVANE_BOTH_KINDS, KindName());

}  // namespace
