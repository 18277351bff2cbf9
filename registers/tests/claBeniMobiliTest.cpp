// The depreciation engine: the quota rule and the value of a year, the yearly
// carry into the working year (its questions, the missing year, a second run,
// the recomputation), the check of one asset's rows and the depreciation list's
// work table, printed as report 32.

#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/TestoStampa.h"
#include "registers/ServiziContrattiRegistrati.h"
#include "registers/claBeniMobili.h"
#include "registers/tests/ContrattiProva.h"
#include "reports_general/StampaBeniMobili.h"
#include "reports_general/StampaScadenzario.h"

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

class claBeniMobili : public prova::ContrattiProva {
  public:
    claBeniMobili() { testing_app::assicuraApplicazione(); }

  protected:
    // An asset of registration year 2020 with a unit value and a quantity.
    void bene(const QString& codice, const char* valore, int quantita = 1,
              const QString& categoria = u"ARR"_s, const QDate& dataSca = {}, int scarico = 0,
              const QDate& dataCar = {}, int carico = 0) {
        db::RecordWriter w(c(), u"BeniMobili"_s);
        w.set(u"Anno"_s, 2020).set(u"Codice"_s, codice).set(u"Categoria"_s, categoria);
        w.set(u"Denominazione"_s, u"Bene "_s + codice).set(u"Descrizione"_s, u"Descr. "_s + codice);
        w.set(u"Quantita"_s, quantita).set(u"ImportoAcq"_s, QVariant::fromValue(euro(valore)));
        w.set(u"DataAcq"_s, QDate(2020, 3, 1)).set(u"FlComodato"_s, false);
        w.set(u"DataCar"_s, dataCar.isValid() ? QVariant(dataCar) : QVariant()).set(u"Carico"_s, carico);
        w.set(u"DataSca"_s, dataSca.isValid() ? QVariant(dataSca) : QVariant()).set(u"Scarico"_s, scarico);
        w.insert();
    }
    void riga(const QString& codice, int anno, const char* fondo, const char* perc, const char* quota,
              const char* percAnt = "0", const char* quotaAnt = "0", const char* detrazione = "0") {
        c().exec(
            u"INSERT INTO BeniMobiliAmmortamenti (Anno, Codice, AmmAnno, AmmFondo, AmmDetrazione, "
            u"AmmPercento, AmmQuota, AmmPercentoAnt, AmmQuotaAnt) VALUES (2020, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {codice, anno, QVariant::fromValue(euro(fondo)), QVariant::fromValue(euro(detrazione)),
             QVariant::fromValue(euro(perc)), QVariant::fromValue(euro(quota)),
             QVariant::fromValue(euro(percAnt)), QVariant::fromValue(euro(quotaAnt))});
    }
    // "AmmAnno fondo quota quotaAnt" of the asset's rows.
    QStringList righe(const QString& codice) {
        QStringList t;
        db::Query q = c().query(
            u"SELECT AmmAnno, AmmFondo, AmmQuota, AmmQuotaAnt FROM BeniMobiliAmmortamenti "
            u"WHERE Codice = ? ORDER BY AmmAnno"_s,
            {codice});
        while (q.next())
            t << QString::number(q.integer(0)) + u' ' + q.amount(1).toPlain() + u' ' + q.amount(2).toPlain() +
                     u' ' + q.amount(3).toPlain();
        return t;
    }
    UseScriptedPrompt prompt_;
};

TEST_P(claBeniMobili, TheQuotaRuleTakesTheOrdinaryQuotaFirst) {
    const struct {
        const char *valore, *fondo, *perc, *percAnt, *quota, *quotaAnt;
    } casi[] = {
        {"1000", "950", "20", "10", "50.00", "0.00"},     // the ordinary quota capped at the value
        {"1000", "700", "20", "20", "200.00", "100.00"},  // the accelerated one takes what is left
        {"1000", "0", "20", "10", "200.00", "100.00"},    // both whole
        {"333.33", "0", "12.5", "0", "41.67", "0.00"},    // 41.66625: the half away from zero
        {"1000", "1000", "20", "0", "0.00", "0.00"},      // fully depreciated
    };
    for (const auto& k : casi) {
        SCOPED_TRACE(k.valore + std::string(" ") + k.fondo);
        const auto q =
            ::claBeniMobili::RegolaQuote(euro(k.valore), euro(k.fondo), euro(k.perc), euro(k.percAnt));
        EXPECT_EQ(q.AmmQuota, euro(k.quota));
        EXPECT_EQ(q.AmmQuotaAnt, euro(k.quotaAnt));
    }
    // A load or a discharge counts from its own year on.
    const QDate car(2025, 5, 1), sca(2024, 6, 1);
    EXPECT_EQ(::claBeniMobili::ValoreAnno(euro("10"), 5, car, 2, sca, 1, 2024), euro("40"));
    EXPECT_EQ(::claBeniMobili::ValoreAnno(euro("10"), 5, car, 2, sca, 1, 2025), euro("60"));
    EXPECT_EQ(::claBeniMobili::ValoreAnno(euro("10"), 5, car, 2, sca, 1, 2023), euro("50"));
}

TEST_P(claBeniMobili, TheYearIsCarriedFromTheYearBefore) {
    bene(u"A1"_s, "1000");
    riga(u"A1"_s, 2022, "0", "20", "200");
    riga(u"A1"_s, 2023, "200", "20", "200", "10", "100");  // end fund 500 with the accelerated quota
    bene(u"A2"_s, "1000");
    riga(u"A2"_s, 2023, "800", "20", "200");  // fully depreciated: nothing, no message
    bene(u"A3"_s, "500");                     // no rows: ignored
    prompt_->answer(Answer::Yes).answer(Answer::No);
    EXPECT_TRUE(::claBeniMobili().CalcolaAmmortamenti());
    EXPECT_EQ(prompt_->texts().first(), u"Confermi la generazione degli ammortamenti per l'anno 2024?"_s);
    EXPECT_EQ(prompt_->last(), u"Ammortamenti calcolati correttamente"_s);
    EXPECT_EQ(righe(u"A1"_s), (QStringList{u"2022 0.00 200.00 0.00"_s, u"2023 200.00 200.00 100.00"_s,
                                           u"2024 500.00 200.00 100.00"_s}));
    EXPECT_EQ(righe(u"A2"_s).size(), 1);
    EXPECT_TRUE(righe(u"A3"_s).isEmpty());

    // A second run makes no second row; with Yes to the second question the
    // year's quotas follow the row's own rates again.
    c().exec(u"UPDATE BeniMobiliAmmortamenti SET AmmPercento = ?, AmmQuota = 0 WHERE AmmAnno = 2024"_s,
             {QVariant::fromValue(euro("10"))});
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_TRUE(::claBeniMobili().CalcolaAmmortamenti());
    EXPECT_EQ(righe(u"A1"_s).last(), u"2024 500.00 100.00 100.00"_s);
    EXPECT_EQ(righe(u"A1"_s).size(), 3);

    // No to the first question changes nothing and says nothing more.
    prompt_->clear();
    prompt_->answer(Answer::No);
    EXPECT_FALSE(::claBeniMobili().CalcolaAmmortamenti());
    EXPECT_EQ(prompt_->shown().size(), 1u);
}

TEST_P(claBeniMobili, AMissingYearIsListedAndNothingIsMadeForIt) {
    bene(u"B1"_s, "1000");
    riga(u"B1"_s, 2021, "0", "10", "100");
    c().exec(u"UPDATE BeniMobiliAmmortamenti SET AmmFondo = NULL"_s);  // read as 0, written back as 0
    prompt_->answer(Answer::Yes).answer(Answer::No);
    EXPECT_FALSE(::claBeniMobili().CalcolaAmmortamenti());
    EXPECT_EQ(prompt_->last(),
              u"Manca l'ammortamento relativo all'anno 2023 per il Bene B1 - Descr. B1\r\n"_s);
    EXPECT_EQ(righe(u"B1"_s), QStringList{u"2021 0.00 100.00 0.00"_s});
}

TEST_P(claBeniMobili, AFailureLeavesNoNewRow) {
    bene(u"C1"_s, "1000");
    riga(u"C1"_s, 2023, "0", "10", "100");
    bene(u"C2"_s, "1000");
    riga(u"C2"_s, 2023, "0", "10", "100");
    // The year's row of C2 cannot be written: the whole year is undone.
    c().exec(
        u"ALTER TABLE BeniMobiliAmmortamenti ADD COLUMN Vincolo INTEGER DEFAULT 0 "
        u"CHECK (Codice <> 'C2' OR AmmAnno <> 2024)"_s);
    prompt_->answer(Answer::Yes).answer(Answer::No);
    EXPECT_FALSE(::claBeniMobili().CalcolaAmmortamenti());
    EXPECT_TRUE(prompt_->last().startsWith(u"Si è verificato un errore: "_s));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM BeniMobiliAmmortamenti WHERE AmmAnno = 2024"_s), 0);
}

TEST_P(claBeniMobili, TheRowsOfAnAssetAreChecked) {
    bene(u"D1"_s, "1000");
    EXPECT_FALSE(::claBeniMobili().ControllaAmmortamenti(2020, u"D1"_s));  // no rows, no message
    EXPECT_TRUE(prompt_->shown().empty());
    riga(u"D1"_s, 2022, "0", "20", "200");
    riga(u"D1"_s, 2024, "150", "20", "200");
    EXPECT_FALSE(::claBeniMobili().ControllaAmmortamenti(2020, u"D1"_s));
    EXPECT_EQ(
        prompt_->last(),
        u"La sequenza degli anni non è corretta\r\nIl valore complessivo ammortizzato non corrisponde al "
        u"riporto del fondo del bene per l'anno 2024\r\n"_s);
    c().exec(
        u"UPDATE BeniMobiliAmmortamenti SET AmmAnno = 2023, AmmFondo = ?, AmmQuota = ? WHERE AmmAnno = 2024"_s,
        {QVariant::fromValue(euro("200")), QVariant::fromValue(euro("900"))});
    EXPECT_FALSE(::claBeniMobili().ControllaAmmortamenti(2020, u"D1"_s));
    EXPECT_EQ(prompt_->last(),
              u"Il valore complessivo ammortizzato supera l'importo del bene per l'anno 2023\r\n"_s);
    c().exec(u"UPDATE BeniMobiliAmmortamenti SET AmmQuota = ? WHERE AmmAnno = 2023"_s,
             {QVariant::fromValue(euro("200"))});
    EXPECT_TRUE(::claBeniMobili().ControllaAmmortamenti(2020, u"D1"_s));
}

TEST_P(claBeniMobili, TheDepreciationListPrintsFromItsWorkTable) {
    c().exec(u"INSERT INTO TabCategorie (Codice, Descrizione) VALUES ('ARR', 'Arredi')"_s);
    bene(u"E1"_s, "1000");
    riga(u"E1"_s, 2023, "0", "20", "200", "10", "100");  // earlier year: both quotas in the fund
    bene(u"E2"_s, "100", 3, u"ARR"_s, QDate(2024, 2, 1), 1);
    riga(u"E2"_s, 2023, "0", "10", "30");
    riga(u"E2"_s, 2024, "30", "10", "20");
    riga(u"E2"_s, 2025, "50", "10", "20");  // after the year: not read
    bene(u"E3"_s, "100");                   // no rows: no line

    Servizi::InUso<ServiziContratti> servizi(std::make_shared<ServiziContrattiRegistrati>());
    ASSERT_TRUE(Servizi::di<ServiziContratti>()->ElaboraAmmortamenti(2024));
    QStringList t;
    db::Query q = c().query(
        u"SELECT Codice, Valore, AmmAnno, AmmFondo, AmmQuota, AmmQuotaAnt FROM "
        u"TmpAmmortamenti ORDER BY Codice"_s);
    while (q.next())
        t << q.text(0) + u' ' + q.amount(1).toPlain() + u' ' + QString::number(q.integer(2)) + u' ' +
                 q.amount(3).toPlain() + u' ' + q.amount(4).toPlain() + u' ' + q.amount(5).toPlain();
    EXPECT_EQ(t, (QStringList{u"E1 1000.00 2023 300.00 0.00 0.00"_s, u"E2 200.00 2024 30.00 20.00 0.00"_s}));

    OpzioniStampa o;
    o.Anno = 2024;
    o.spunte[u"chkComodato"_s] = true;
    EsitoCostruttore e = StampeGenerali::StampaAmmortamenti(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    QString motivo;
    auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    prova::ConfrontaStampaConAtteso(*r, u"registers/tests/attesi/Ammortamenti.txt"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, claBeniMobili, SORVANE_BOTH_KINDS, KindName());

}  // namespace
