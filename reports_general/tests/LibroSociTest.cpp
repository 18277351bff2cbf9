// The members' contributions work table by range of years, with and without
// the years not paid, for the defaulters' list; the members book at a
// reference date and the contributions lists of report 95.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "reports_general/Contributi.h"
#include "reports_general/StampaLibroSoci.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Working year 2025; every member's fee service costs 80,00 for an earlier
// year ("AP") and 100,00 for the working one ("AN").
//  10 Rossi   A1 registered 2020, no contributions
//  11 Bianchi B2 registered 2019, paid 2021 and 2022 in their years
//  12 Neri    C3 registered 2018, cancelled 30/06/2023, paid 2023
//  13 Verdi   D4 registered 2015, 2023 paid in 2024, 2024 paid 50,00 of 80,00
//  14 Gialli  E5 registered 31/12/2025
//  15 Blu     F6 registered 2010, cancelled 31/12/2025
//  20 a supplier without member code
class Soci : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        Globale::Ente().RagSoc = u"Ordine di Prova"_s;
        for (const auto& [codice, nome, socio, iscrizione, cancellazione] :
             {std::tuple{10, "Rossi Mario", "A1", QDate(2020, 3, 1), QDate()},
              std::tuple{11, "Bianchi Anna", "B2", QDate(2019, 1, 10), QDate()},
              std::tuple{12, "Neri Paolo", "C3", QDate(2018, 5, 5), QDate(2023, 6, 30)},
              std::tuple{13, "Verdi Luca", "D4", QDate(2015, 1, 1), QDate()},
              std::tuple{14, "Gialli Sara", "E5", QDate(2025, 12, 31), QDate()},
              std::tuple{15, "Blu Carlo", "F6", QDate(2010, 1, 1), QDate(2025, 12, 31)},
              std::tuple{20, "Fornitore Srl", "", QDate(2010, 1, 1), QDate()}}) {
            c().exec(
                u"INSERT INTO CliFor (Codice, RagSoc, CodSocio, DataIscrizione, DataCancellazione) "
                u"VALUES (?, ?, ?, ?, ?)"_s,
                {codice, QString::fromLatin1(nome), QString::fromLatin1(socio), iscrizione,
                 cancellazione.isValid() ? QVariant(cancellazione) : QVariant()});
            if (*socio)
                for (const auto& [tipo, importo] : {std::pair{"AP", 8000}, std::pair{"AN", 10000}})
                    c().exec(u"INSERT INTO TabPrestazioni (Codice, Descrizione, Importo) VALUES (?, ?, ?)"_s,
                             {u"Q"_s + QString::fromLatin1(socio) + QString::fromLatin1(tipo),
                              u"Quota annuale"_s, Amount::fromCents(importo)});
        }
        for (const auto& [clifor, anno, importo, pagamento] :
             {std::tuple{11, 2021, 10000, QDate(2021, 2, 1)}, std::tuple{11, 2022, 10000, QDate(2022, 2, 1)},
              std::tuple{12, 2023, 10000, QDate(2023, 1, 15)}, std::tuple{13, 2023, 8000, QDate(2024, 2, 1)},
              std::tuple{13, 2024, 5000, QDate(2024, 3, 1)}})
            c().exec(
                u"INSERT INTO CliForContributi (CliFor, Anno, Importo, DataPagamento) VALUES (?, ?, ?, ?)"_s,
                {clifor, anno, Amount::fromCents(importo), pagamento});
    }
    void TearDown() override { ente_.reset(); }
    db::Connection& c() { return ente_->c(); }

    // The work table as "member:year:due:paid" rows.
    QStringList contributi() {
        QStringList r;
        db::Query q =
            c().query(u"SELECT CliFor, Anno, Importo, Versato FROM TmpContributi ORDER BY CliFor, Anno"_s);
        while (q.next())
            r << u"%1:%2:%3:%4"_s.arg(q.integer(u"CliFor"_s))
                     .arg(q.integer(u"Anno"_s))
                     .arg(q.amount(u"Importo"_s).format(0, false), q.amount(u"Versato"_s).format(0, false));
        return r;
    }
    static OpzioniStampa opzioni(int scelta, int dal = 2025, int al = 2025) {
        OpzioniStampa o;
        o.Nome = 95;
        o.Anno = 2025;
        o.didascalia = u"Stampa Libro Soci e Contributi"_s;
        for (int i = 0; i < 4; ++i) o.spunte[u"optSoci_%1"_s.arg(i)] = i == scelta;
        o.testi[u"txtAnnoSoci_0"_s] = QString::number(dal);
        o.testi[u"txtAnnoSoci_1"_s] = QString::number(al);
        return o;
    }
    QString testo(const EsitoCostruttore& e, const QString& atteso = {}) {
        EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        if (e.tipo != EsitoCostruttore::Tipo::Lavoro) return {};
        QString motivo;
        auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
        EXPECT_TRUE(r) << motivo.toStdString();
        if (!r) return {};
        const QString file = dir_.filePath(u"stampa.pdf"_s);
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

using Contributi = Soci;
using LibroSoci = Soci;

TEST_P(Contributi, TheYearsOfEachMemberByRangeAndList) {
    struct Caso {
        const char* nome;
        int dal, al;
        bool soloNonCancellati, nonVersati;
        QStringList righe;
    };
    const Caso casi[] = {
        // No contribution: from the first year only; the last paid 2022 leaves 2023 out
        // of the range; a member cancelled in the last year has it as its last one.
        {"2024 with the unpaid years",
         2024,
         2024,
         false,
         true,
         {u"10:2024:80:0"_s, u"11:2024:80:0"_s, u"13:2024:80:50"_s, u"15:2024:80:0"_s, u"15:2025:100:0"_s}},
        // The unpaid years after the last contribution; a fee of an earlier year
        // paid in the end year is listed, one paid in its own year is not.
        {"2022-2024 with the unpaid years",
         2022,
         2024,
         false,
         true,
         {u"10:2022:80:0"_s, u"10:2023:80:0"_s, u"10:2024:80:0"_s, u"11:2023:80:0"_s, u"11:2024:80:0"_s,
          u"13:2023:80:80"_s, u"13:2024:80:50"_s, u"15:2022:80:0"_s, u"15:2023:80:0"_s, u"15:2024:80:0"_s,
          u"15:2025:100:0"_s}},
        // Collected in 2023: the member cancelled in 2023 is taken with 2023 as its last year.
        {"2023 collected", 2023, 2023, false, false, {u"12:2023:80:100"_s, u"13:2023:80:80"_s}},
        // The defaulters: cancelled members left out altogether.
        {"2023 defaulters",
         2023,
         2023,
         true,
         true,
         {u"10:2023:80:0"_s, u"11:2023:80:0"_s, u"13:2023:80:80"_s}},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        StampeGenerali::AnniContributi a{k.dal, k.al, 2025, k.soloNonCancellati, k.nonVersati};
        ASSERT_TRUE(StampeGenerali::ElaboraContributi(c(), a)) << prompt_->last().toStdString();
        EXPECT_EQ(contributi(), k.righe);
    }
}

TEST_P(Contributi, AMissingFeeServiceStopsAndLeavesNoTable) {
    c().exec(
        u"INSERT INTO CliFor (Codice, RagSoc, CodSocio, DataIscrizione) VALUES (30, 'Senza Quota', 'Z9', ?)"_s,
        {QDate(2020, 1, 1)});
    StampeGenerali::AnniContributi a{2025, 2025, 2025, false, true};
    EXPECT_FALSE(StampeGenerali::ElaboraContributi(c(), a));
    EXPECT_EQ(prompt_->last(), u"Attenzione, nessuna presetazione trovata col codice Q"_s + u"Z9AN"_s);
    EXPECT_FALSE(db::tabelleTemporanee(c()).contains(u"TmpContributi"_s, Qt::CaseInsensitive));
    // The print stops with it.
    EXPECT_EQ(StampeGenerali::StampaLibroSoci(opzioni(2), ModoCostruttore::Anteprima).tipo,
              EsitoCostruttore::Tipo::Rifiuto);
}

TEST_P(LibroSoci, TheBookAtAReferenceDate) {
    OpzioniStampa o = opzioni(0);
    EXPECT_EQ(StampeGenerali::StampaLibroSoci(o, ModoCostruttore::Anteprima).tipo,
              EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(), u"Occorre indicare una data di riferimento!"_s);

    o.testi[u"ucoDataSoci"_s] = u"31/12/2025"_s;
    const QString t =
        testo(StampeGenerali::StampaLibroSoci(o, ModoCostruttore::Anteprima), u"LibroSoci.txt"_s);
    EXPECT_TRUE(t.contains(u" - LIBRO SOCI AL 31/12/2025"_s));
    EXPECT_TRUE(t.contains(u"Gialli Sara"_s));  // registered on the date
    EXPECT_FALSE(t.contains(u"Blu Carlo"_s));   // cancelled on the date
    EXPECT_FALSE(t.contains(u"Neri Paolo"_s));
    EXPECT_FALSE(t.contains(u"Fornitore Srl"_s));

    // By member code: one heading per code.
    o.spunte[u"chkQualifica"_s] = true;
    const EsitoCostruttore e = StampeGenerali::StampaLibroSoci(o, ModoCostruttore::Anteprima);
    EXPECT_EQ(e.lavoro.formule.at(u"Chiave"_s), u"{CliFor.CodSocio}"_s);
    const QString perCodice = testo(e);
    EXPECT_TRUE(perCodice.contains(u"\nD4\n"_s)) << perCodice.toStdString();
}

TEST_P(LibroSoci, TheContributionsListsAndTheirHeadings) {
    const QString collected = testo(StampeGenerali::StampaLibroSoci(opzioni(1), ModoCostruttore::Anteprima));
    EXPECT_TRUE(collected.contains(u"ESERCIZIO 2025 - CONTRIBUTI VERSATI PER L'ANNO 2025"_s));

    const QString both =
        testo(StampeGenerali::StampaLibroSoci(opzioni(3, 2024, 2025), ModoCostruttore::Anteprima),
              u"ContributiSoci.txt"_s);
    EXPECT_TRUE(
        both.contains(u"ESERCIZIO 2025 - CONTRIBUTI VERSATI E DA VERSARE PER GLI ANNI 2024 - 2025"_s));

    // The dues keep only the years paid below the fee.
    const EsitoCostruttore e =
        StampeGenerali::StampaLibroSoci(opzioni(2, 2024, 2024), ModoCostruttore::Anteprima);
    EXPECT_EQ(contributi(), (QStringList{u"10:2024:80:0"_s, u"11:2024:80:0"_s, u"13:2024:80:50"_s}));
    const QString dues = testo(e);
    EXPECT_TRUE(dues.contains(u"ESERCIZIO 2025 - SOCI MOROSI PER L'ANNO 2024"_s));
    EXPECT_TRUE(dues.contains(u"Verdi Luca"_s));
    EXPECT_TRUE(dues.contains(u"30,00"_s));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Contributi, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, LibroSoci, SORVANE_BOTH_KINDS, KindName());

}  // namespace
