// The contract statistics: the period revenue and the forecasts of a contract,
// the never-installed contracts with and without the question's Yes, the bad
// periods, and the workbook the table is exported to. Both kinds.

#include "common/excel/LettoreExcel.h"
#include "common/testing/FileDiProva.h"
#include "common/values/TestoEuro.h"
#include "inhouse/billing/claFendriFatt.h"
#include "inhouse/tests/InternaProva.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class Statistiche : public InternaKinds {
  protected:
    void SetUp() override {
        InternaKinds::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(dir_.isValid());
        Seams::setFiles(std::make_unique<testing_file::FileScelto>(dir_.filePath(u"stat.xlsx"_s)));
        prestazione(u"MAN"_s, u"M"_s);
        cliente(1);
        cliente(2);
    }
    void TearDown() override { Seams::setFiles(nullptr); }
    qint64 contrattoInstallato(int cliFor, Amount prezzo, const QDate& firmato, const QDate& installato,
                               const QDate& fine) {
        const qint64 id = contratto(cliFor, 1, u"MAN"_s, prezzo, firmato, fine);
        c().exec(u"UPDATE Contratti SET DataContratto = ?, DataInstallazione = ? WHERE Id = ?"_s,
                 {firmato, installato.isValid() ? QVariant(installato) : QVariant(), id});
        return id;
    }
    QVariant cella(const QString& colonna, const QString& ragSoc) {
        return c().scalar(u"SELECT "_s + colonna + u" FROM TmpStatistica WHERE RagioneSociale = ?"_s, {ragSoc});
    }
    Amount importo(const QString& colonna, const QString& ragSoc) {
        return c().scalarAmount(u"SELECT "_s + colonna + u" FROM TmpStatistica WHERE RagioneSociale = ?"_s,
                                {ragSoc});
    }
    QTemporaryDir dir_;
};

TEST_P(Statistiche, PeriodRevenueAndForecastsOfAContract) {
    // Installed on 1 April of a 365-day year, ending on 30 June two years later.
    contrattoInstallato(1, euro("1200"), QDate(2024, 11, 1), QDate(2025, 4, 1), QDate(2027, 6, 30));
    // Ending on 31 December of the next year: the full price, nothing after it.
    contrattoInstallato(2, euro("600"), QDate(2023, 1, 1), QDate(), QDate(2026, 12, 31));
    prompt_->answer(Answer::No);
    claFendriFatt f(&c());
    const QString esito = f.UtilitaFendri(u"StatisticaContratti"_s, QDate(2025, 1, 1), QDate(2025, 12, 31), {},
                                          {}, {});
    EXPECT_EQ(cella(u"DeltaInGG"_s, u"Cliente 1"_s).toInt(), 275);
    EXPECT_EQ(cella(u"GiorniContratto"_s, u"Cliente 1"_s).toInt(), 365);
    EXPECT_EQ(importo(u"RicavoDal01_01_2025Al31_12_2025"_s, u"Cliente 1"_s), euro("904.11"));
    EXPECT_EQ(importo(u"Previsione2026"_s, u"Cliente 1"_s), euro("1200"));
    EXPECT_EQ(importo(u"Previsione2027"_s, u"Cliente 1"_s), euro("595.07"));
    EXPECT_TRUE(cella(u"Previsione2028"_s, u"Cliente 1"_s).isNull());
    EXPECT_EQ(cella(u"Annotazioni"_s, u"Cliente 1"_s).toString(), u"[181 giorni per Previsione2027]"_s);
    EXPECT_EQ(cella(u"DataInstallazione"_s, u"Cliente 1"_s).toString(), u"01/04/2025"_s);
    // Signed before the year and never installed: counted from 1 January.
    EXPECT_EQ(cella(u"DeltaInGG"_s, u"Cliente 2"_s).toInt(), 365);
    EXPECT_EQ(importo(u"RicavoDal01_01_2025Al31_12_2025"_s, u"Cliente 2"_s), euro("600"));
    EXPECT_EQ(importo(u"Previsione2026"_s, u"Cliente 2"_s), euro("600"));
    EXPECT_TRUE(cella(u"Previsione2027"_s, u"Cliente 2"_s).isNull());
    EXPECT_EQ(cella(u"Annotazioni"_s, u"Cliente 2"_s).toString(), QString());

    const QString atteso = u"[Statistica Pelmora] - Elaborati Clienti:2 Contratti:2\nEsclusi Mai Installati:"_s +
                           Globale::TestoEuro(Amount()) + u"\nEsclusi Installati dopo:"_s +
                           Globale::TestoEuro(Amount());
    EXPECT_EQ(esito, atteso);
    // The summary is shown as a warning after the export's own notice.
    const QStringList t = prompt_->texts();
    ASSERT_GE(t.size(), 2);
    EXPECT_EQ(t.back(), atteso);
    EXPECT_TRUE(t.contains(u"Esportazione terminata correttamente (2 righe inserite)"_s)) << t.join(u'|').toStdString();
    const auto wb = LettoreExcel::Apri(dir_.filePath(u"stat.xlsx"_s));
    ASSERT_TRUE(wb.has_value());
    ASSERT_EQ(wb->fogli().size(), 1);
    EXPECT_EQ(wb->fogli()[0].righe, 3);  // the captions and two contracts
}

TEST_P(Statistiche, NeverInstalledContractsByTheAnswer) {
    contrattoInstallato(1, euro("500"), QDate(2025, 3, 1), QDate(), QDate(2025, 12, 31));
    const QDate dal(2025, 1, 1), al(2025, 12, 31);
    prompt_->answer(Answer::No);
    QString esito = claFendriFatt(&c()).StatisticaContratti(dal, al);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpStatistica"_s), 0);
    EXPECT_TRUE(esito.contains(u"Contratti:0\nEsclusi Mai Installati:"_s + Globale::TestoEuro(euro("500"))))
        << esito.toStdString();

    prompt_->answer(Answer::Yes);
    esito = claFendriFatt(&c()).StatisticaContratti(dal, al);
    EXPECT_EQ(cella(u"DeltaInGG"_s, u"Cliente 1"_s).toInt(), 0);
    EXPECT_EQ(importo(u"RicavoDal01_01_2025Al31_12_2025"_s, u"Cliente 1"_s), Amount());
    EXPECT_TRUE(esito.contains(u"Contratti:1\nMai Installati:"_s + Globale::TestoEuro(euro("500"))))
        << esito.toStdString();
}

TEST_P(Statistiche, ABadPeriodBuildsNothing) {
    contrattoInstallato(1, euro("1200"), QDate(2024, 1, 1), QDate(2025, 4, 1), QDate(2027, 6, 30));
    prompt_->answer(Answer::No);
    ASSERT_FALSE(claFendriFatt(&c()).StatisticaContratti(QDate(2025, 1, 1), QDate(2025, 12, 31)).isEmpty());
    const struct {
        QVariant dal, al;
        QString messaggio;
    } casi[] = {
        {QVariant(), QDate(2025, 12, 31), u"Attenzione, manca il periodo di riferimento"_s},
        {QDate(2025, 1, 1), u"31/13/2025"_s, u"Attenzione, manca il periodo di riferimento"_s},
        {QDate(2025, 12, 31), QDate(2025, 1, 1), u"Periodo non corretto!"_s},
    };
    for (const auto& k : casi) {
        prompt_->clear();
        EXPECT_EQ(claFendriFatt(&c()).UtilitaFendri(u"StatisticaContratti"_s, k.dal, k.al, {}, {}, {}), k.messaggio);
        // Shown once as a warning, no question asked, the table of the last run kept.
        EXPECT_EQ(prompt_->texts(), QStringList{k.messaggio});
        EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpStatistica"_s), 1);
    }
    EXPECT_EQ(claFendriFatt(&c()).UtilitaFendri(u"Sconosciuta"_s, {}, {}, {}, {}, {}), QString());
}

INSTANTIATE_TEST_SUITE_P(Kinds, Statistiche, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
