// The e-invoicing switches, the test of a document that may be sent, the
// invoices list's condition texts run on both kinds, the bulk commands' rule, the
// invoice report's name and the treasury's payment type.

#include "common/run/RunState.h"
#include "common/testing/StampaValori.h"
#include "invoices/FiltriSdI.h"
#include "invoices/tests/RicevuteProva.h"

namespace {

using namespace Qt::StringLiterals;

class FiltriSdI : public prova::RicevuteProva {
  protected:
    // The numbers of the working year's documents that the condition text selects.
    QList<int> documenti(const QString& filtro) {
        // The condition is appended straight behind the year test, so it must be empty or open
        // with its own AND. The LEFT JOIN makes the customer's columns available to it and by
        // itself drops no document whose customer row is absent.
        db::Query q = c().query(
            u"SELECT Ricevute.NumReg FROM Ricevute LEFT JOIN CliFor ON Ricevute.CliFor = CliFor.Codice WHERE "
            u"Ricevute.Anno = 2025"_s +
            filtro + u" ORDER BY Ricevute.NumReg"_s);
        QList<int> n;
        while (q.next()) n << q.toInt(u"NumReg"_s);
        return n;
    }
    // An invoice with its exchange state; empty texts stay empty, a null variant is Null.
    void fattura(int numero, int cliFor, const QVariant& idInvio, const QVariant& esito,
                 const QDate& consegna = {}, const QVariant& travaso = {}) {
        // The head goes in through the record class, then a direct UPDATE sets the exchange
        // columns, so Null and empty text can both be tried. The UPDATE looks for NumReg alone:
        // numbers must not repeat within a test, whatever the type or register.
        documento(u"F"_s, 1, numero, QDate(2025, 3, 1), cliFor);
        salva();
        c().exec(
            u"UPDATE Ricevute SET IdInvioSdI = ?, EsitoSdI = ?, DataConsegnaSdI = ?, Travaso = ? WHERE "
            u"NumReg = ?"_s,
            {idInvio, esito, consegna, travaso, numero});
    }
};

// FatturaPA 0 keeps the three switches off, even for 2025 with AttivaWS. With FatturaPA 1, 2018
// leaves the switch for every customer off; 2019, the debug flag or AttivaWS turns it on. AttivaWS
// also turns on the web service: it may stand beside other words, but its case counts, as attivaws
// changes nothing.
TEST_P(FiltriSdI, SwitchesOfTheWorkingYear) {
    struct Caso {
        const char* fatturaPA;
        const char* cfg;
        int anno;
        bool debug;
        bool attiva, tutti, web;
    };
    const Caso casi[] = {
        {"0", "AttivaWS", 2025, false, false, false, false},
        {"1", "", 2018, false, true, false, false},
        {"1", "", 2018, true, true, true, false},
        {"1", "", 2019, false, true, true, false},
        {"1", "Altro AttivaWS", 2018, false, true, true, true},
        {"1", "attivaws", 2018, false, true, false, false},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(std::string(k.fatturaPA) + " " + k.cfg + " " + std::to_string(k.anno));
        // ImpostaFatturaPA is handed just the year and the debug flag, so both parameters must be
        // stored before it runs.
        ASSERT_TRUE(Parametri::ScriviParametro(u"FatturaPA"_s, QString::fromLatin1(k.fatturaPA)));
        ASSERT_TRUE(Parametri::ScriviParametro(u"FatturaPA_Cfg"_s, QString::fromLatin1(k.cfg)));
        Condivisa::ImpostaFatturaPA(k.anno, k.debug);
        const RunState& r = Globale::Run();
        EXPECT_EQ((std::array{r.FatturaPAAttiva, r.FatturaPATuttiClienti, r.FatturaPAServizioWeb}),
                  (std::array{k.attiva, k.tutti, k.web}));
    }
}

// A progressive number of 0 refuses, even with outcome NS. With 5, a document without an
// identifier may go, and so may a delivered SE or an undelivered ER. NS depends on delivery:
// without a date it may be sent again, with one it may not. Delivered MC, RC, EA and DT refuse.
TEST(FiltriSdIRegole, DocumentMayBeSentAgain) {
    struct Caso {
        int progressivo;
        const char* id;
        QDate consegna;
        const char* esito;
        bool inviabile;
    };
    const QDate data(2025, 3, 1);
    const Caso casi[] = {
        {0, "", {}, "", false},      {0, "X", {}, "NS", false},   {5, "", {}, "", true},
        {5, "X", {}, "NS", true},    {5, "X", data, "NS", false}, {5, "X", data, "SE", true},
        {5, "X", {}, "ER", true},    {5, "X", data, "MC", false}, {5, "X", data, "RC", false},
        {5, "X", data, "EA", false}, {5, "X", data, "DT", false},
    };
    for (const Caso& k : casi)
        EXPECT_EQ(Condivisa::IsInviabileSdI(k.progressivo, QString::fromLatin1(k.id), k.consegna,
                                            QString::fromLatin1(k.esito)),
                  k.inviabile)
            << k.progressivo << " " << k.id << " " << k.esito;
}

TEST(FiltriSdIRegole, BulkCommandsAndReportName) {
    testing_run::RunDiProva run;
    Globale::Run().FatturaPAServizioWeb = true;
    // The accepted call has the first and third flags true, a non-empty text, 2019 and the web
    // service on. The refusals that follow each lack one of these; a true second flag does not
    // make up for a false first one, an earlier year or an empty text.
    EXPECT_TRUE(Condivisa::AbilitaMassivoFPA(true, false, true, u"C1"_s, 2019));
    EXPECT_FALSE(Condivisa::AbilitaMassivoFPA(false, true, true, u"C1"_s, 2019));
    EXPECT_FALSE(Condivisa::AbilitaMassivoFPA(true, true, true, u"C1"_s, 2018));
    EXPECT_FALSE(Condivisa::AbilitaMassivoFPA(true, true, true, QString(), 2019));
    EXPECT_FALSE(Condivisa::AbilitaMassivoFPA(true, false, false, u"C1"_s, 2019));
    Globale::Run().FatturaPAServizioWeb = false;
    EXPECT_FALSE(Condivisa::AbilitaMassivoFPA(true, true, true, u"C1"_s, 2019));

    // Without an argument the year is AnnoCorrente, here 2018; an explicit 2019 wins over it. The
    // special name needs both FlGestFendri and the earlier year.
    Globale::Run().AnnoCorrente = 2018;
    Globale::Ente().FlGestFendri = true;
    EXPECT_EQ(Globale::NomeReportFatture(), u"FattureFendri"_s);
    EXPECT_EQ(Globale::NomeReportFatture(2019), u"Fatture"_s);
    Globale::Ente().FlGestFendri = false;
    EXPECT_EQ(Globale::NomeReportFatture(2018), u"Fatture"_s);
}

// Documents 5 and 6 hold the same outcome and delivery date; what makes RC final for one and not
// for the other is their customer. Null and empty are both present, in documents 1 and 2 and in
// customers 2 and 3, because a condition testing one form would lose rows.
TEST_P(FiltriSdI, StateFiltersOfTheInvoicesList) {
    cliente(1, u"Comune"_s, {}, {}, {}, u"UFF123"_s, true);  // a public administration
    cliente(2, u"Privato"_s);                                // office code Null
    cliente(3, u"Ditta"_s, {}, {}, {}, u""_s);               // office code empty
    fattura(1, 1, {}, {});                                   // never sent (Null)
    fattura(2, 2, u""_s, u""_s);                             // never sent (empty)
    fattura(3, 1, u"ID3"_s, {});                             // sent, no outcome
    fattura(4, 1, u"ID4"_s, u"EA"_s, QDate(2025, 3, 5));     // final for an office
    fattura(5, 1, u"ID5"_s, u"RC"_s, QDate(2025, 3, 5));     // not final for an office
    fattura(6, 2, u"ID6"_s, u"RC"_s, QDate(2025, 3, 5));     // final: Null office code
    fattura(7, 3, u"ID7"_s, u"MC"_s);                        // outcome, not delivered, not final
    fattura(8, 3, u"ID8"_s, u"AT"_s, QDate(2025, 3, 5));     // final without an office code

    Globale::Run().FatturaPATuttiClienti = true;
    EXPECT_EQ(Condivisa::FiltroStatoSdI(false, false, false, false), QString());
    EXPECT_EQ(documenti(Condivisa::FiltroStatoSdI(true, false, false, false)), (QList<int>{1, 2}));
    EXPECT_EQ(documenti(Condivisa::FiltroStatoSdI(false, true, false, false)),
              (QList<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(documenti(Condivisa::FiltroStatoSdI(false, false, true, false)), (QList<int>{3}));
    EXPECT_EQ(documenti(Condivisa::FiltroStatoSdI(false, false, false, false, true)), (QList<int>{5, 7}));
    // Flags widen the choice: {3} from the third and {5, 7} from the fifth give {3, 5, 7}.
    // Alternatives joined by OR need a bracket around them, or the year test in front would bind
    // to the first one alone.
    EXPECT_EQ(documenti(Condivisa::FiltroStatoSdI(false, false, true, false, true)), (QList<int>{3, 5, 7}));
    EXPECT_EQ(documenti(Condivisa::FiltroStatoSdI(false, false, false, true)), (QList<int>{7}));
    // Only e-invoice subjects when not every customer takes part.
    Globale::Run().FatturaPATuttiClienti = false;
    // Customer 1 is the one with SoggettoFPA set, so document 2 leaves {1, 2} and documents 6, 7
    // and 8 leave the sent ones.
    EXPECT_EQ(documenti(Condivisa::FiltroStatoSdI(true, false, false, false)), (QList<int>{1}));
    EXPECT_EQ(documenti(Condivisa::FiltroStatoSdI(false, true, false, false)), (QList<int>{3, 4, 5}));
}

// Null and empty Travaso both count as not exported. A text that opens with the error mark counts
// neither as exported nor as still to export: document 5 appears under its own flag and when no
// flag is given.
TEST_P(FiltriSdI, ExportFiltersOfTheInHouseMode) {
    cliente(1, u"Comune"_s, {}, {}, {}, u"UFF123"_s, true);
    cliente(2, u"Privato"_s);
    fattura(1, 1, u"ID1"_s, u"EA"_s, QDate(2025, 3, 5));                    // final, not exported
    fattura(2, 2, u"ID2"_s, u"RC"_s, QDate(2025, 3, 5), u""_s);             // final (Null office), empty
    fattura(3, 2, u"ID3"_s, u"NS"_s, {}, {});                               // not final, not exported
    fattura(4, 2, u"ID4"_s, u"RC"_s, QDate(2025, 3, 5), u"Doc 4500012"_s);  // exported
    fattura(5, 2, u"ID5"_s, u"RC"_s, QDate(2025, 3, 5), u"<ERRORE> conto"_s);

    EXPECT_EQ(Globale::FiltroTravasoSap(false, false, false, false), u" AND (1=1)"_s);
    EXPECT_EQ(documenti(Globale::FiltroTravasoSap(false, false, false, false)), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(documenti(Globale::FiltroTravasoSap(true, false, false, false)), (QList<int>{4}));
    EXPECT_EQ(documenti(Globale::FiltroTravasoSap(false, true, false, false)), (QList<int>{5}));
    EXPECT_EQ(documenti(Globale::FiltroTravasoSap(false, false, true, false)), (QList<int>{1, 2}));
    EXPECT_EQ(documenti(Globale::FiltroTravasoSap(false, false, false, true)), (QList<int>{1, 2, 3}));
}

TEST_P(FiltriSdI, TreasuryPaymentType) {
    // This check must come before the inserts: 0 is the answer when no payment type carries the
    // flag.
    EXPECT_EQ(Globale::TipoPagamentoOI(u"RE"_s), 0);
    c().exec(u"INSERT INTO TabTipPag (Codice, Descrizione, FlagOI) VALUES (4, 'Bonifico', 'BO')"_s);
    c().exec(u"INSERT INTO TabTipPag (Codice, Descrizione, FlagOI) VALUES (7, 'Rimessa', 'RE')"_s);
    c().exec(u"INSERT INTO TabTipPag (Codice, Descrizione, FlagOI) VALUES (9, 'Rimessa bis', 'RE')"_s);
    EXPECT_EQ(Globale::TipoPagamentoOI(u"RE"_s), 7);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FiltriSdI, SORVANE_BOTH_KINDS, KindName());

}  // namespace
