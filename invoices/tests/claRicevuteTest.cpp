// The sales document record: head loading, numbering and dates of a series,
// taxable total, VAT summary, stamp duty and the checks of invoices, on both kinds.

#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/StampaValori.h"
#include "invoices/tests/RicevuteProva.h"

namespace {

using namespace Qt::StringLiterals;
using prova::importo;

// The suite carries the record's name; the record itself is ::claRicevute here.
class claRicevute : public prova::RicevuteProva {};

// Each case is one invoice on register 1, and its numbers show where rounding happens. Two rows of
// 0.15 at 10% make a base of 0.30 and VAT of 0.03; rounding each row's 0.015 first would give
// 0.04. Halves go away from zero on both signs: 0.025 becomes 0.03 and -0.025 becomes -0.03.
TEST_P(claRicevute, VatIsRoundedOncePerCodeOnTheWholeBase) {
    struct Riga {
        const char* importo;
        QString codice;
        const char* storno = "0";
    };
    struct Caso {
        const char* nome;
        QVector<Riga> righe;
        const char* imponibile;
        const char* iva;
        const char* ivaSP;
        int righeRiepilogo;
    };
    // The split payment case adds 22.00 on the SP row to 1.00 on the other, so the full VAT is
    // 23.00 and the split part 22.00. In the QQ case only the 50.00 at 22% yields VAT, 11.00, and
    // QQ gets no summary row, while code Z0 at rate 0 does get one.
    const Caso casi[] = {
        {"two rows of 0.15 at 10%", {{"0.15", u"10"_s}, {"0.15", u"10"_s}}, "0.30", "0.03", "0", 1},
        {"0.25 at 10%", {{"0.25", u"10"_s}}, "0.25", "0.03", "0", 1},
        {"-0.25 at 10%", {{"-0.25", u"10"_s}}, "-0.25", "-0.03", "0", 1},
        {"write-off lowers the taxable total, not the VAT",
         {{"100.00", u"22"_s, "0.02"}},
         "99.98",
         "22.00",
         "0",
         1},
        {"a code missing from the VAT codes counts in the taxable total only",
         {{"50.00", u"22"_s}, {"30.00", u"QQ"_s}},
         "80.00",
         "11.00",
         "0",
         1},
        {"split payment", {{"100.00", u"SP"_s}, {"10.00", u"10"_s}}, "110.00", "23.00", "22.00", 2},
        {"rate 0 gives a summary row without VAT", {{"40.00", u"Z0"_s}}, "40.00", "0", "0", 1},
    };
    // Documents are numbered from 1 in the order of the table. The checks after the loop rely on
    // this when they reload numbers 4 and 6, so a case inserted before those moves them.
    int numero = 0;
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        ++numero;
        documento(u"F"_s, 1, numero);
        salva();
        for (const Riga& r : k.righe)
            riga(u"F"_s, 1, numero, importo(r.importo), r.codice, {}, importo(r.storno));
        ::claRicevute doc;
        EXPECT_EQ(doc.CalcolaTotale(u"F"_s, 1, numero), importo(k.imponibile));
        EXPECT_EQ(doc.CalcolaTotaleIVA(u"F"_s, 1, numero, false), importo(k.iva));
        // The last argument narrows the returned sum to the split payment part. The summary
        // counted just below must still hold every known code, also after this narrower call.
        EXPECT_EQ(doc.CalcolaTotaleIVA(u"F"_s, 1, numero, true), importo(k.ivaSP));
        EXPECT_EQ(doc.rstIVA.size(), k.righeRiepilogo);
        const ::claRicevute::Totali t = doc.CalcolaTotali(u"F"_s, 1, numero);
        EXPECT_EQ(t.Imponibile, importo(k.imponibile));
        EXPECT_EQ(t.ImportoIVA, importo(k.iva));
        EXPECT_EQ(t.ImportoIVASP, importo(k.ivaSP));
        // The document total includes split payment VAT: the split case gives 110.00 + 23.00 =
        // 133.00.
        EXPECT_EQ(t.Totale, importo(k.imponibile) + importo(k.iva));
    }
    // The summary's rows, with the code's trimmed description, shown through an in-memory band.
    ::claRicevute doc;
    // Number 4 is the write-off case. Its summary row keeps the full base of 100 and the 0.02
    // write-off as separate amounts, with VAT of 22 computed on the full base.
    doc.CalcolaTotaleIVA(u"F"_s, 1, 4, false);
    ASSERT_EQ(doc.rstIVA.size(), 1);
    EXPECT_EQ(doc.rstIVA[0], (RigaRiepilogoIVA{u"22"_s, u"IVA 22"_s, importo("100"), importo("0.02"),
                                               importo("22"), importo("22"), Amount()}));
    // 100.00 less the 0.02 write-off, plus 22.00 of VAT.
    EXPECT_EQ(doc.CalcolaTotali(u"F"_s, 1, 4).Totale, importo("121.98"));
    doc.CalcolaTotaleIVA(u"F"_s, 1, 6, false);
    ASSERT_EQ(doc.rstIVA.size(), 2);
    // The SP row was written first but comes second in the summary, so the summary does not follow
    // the order of the rows.
    EXPECT_EQ(doc.rstIVA[1].CodIVA, u"SP"_s);
    EXPECT_EQ(doc.rstIVA[1].TotaleIVASP, doc.rstIVA[1].TotaleIVA);
    const GridBand banda = doc.BandaIVA();
    EXPECT_TRUE(banda.source != nullptr);
}

TEST_P(claRicevute, StampDutyByModeAndThreshold) {
    struct Caso {
        const char* nome;
        const char* modo;
        QVector<std::pair<const char*, QString>>
            righe;  // amount, VAT code (or service "BOL"/"SRV" on code 22)
        bool ricalcola;
        const char* bollo;
    };
    // With the stamp as a service, the amount is read from the rows of the service named after the
    // bar: a 2.00 BOL row gives 2. When recomputed, that row no longer decides: 2.00 and 70.00
    // stay under the limit and give 0, while 90.00 without a BOL row gives 2.
    const Caso casi[] = {
        {"automatic, exempt and excluded at 77.47",
         "S",
         {{"40.00", u"ES"_s}, {"37.47", u"X1"_s}},
         false,
         "0"},
        {"automatic, 77.48", "S", {{"40.00", u"ES"_s}, {"37.48", u"X1"_s}, {"500", u"22"_s}}, false, "2"},
        {"automatic, credit note at -77.48", "S", {{"-77.48", u"ES"_s}}, false, "2"},
        {"as a service: the stamp services' rows",
         "A|BOL",
         {{"2.00", u"BOL"_s}, {"90.00", u"ES"_s}},
         false,
         "2"},
        {"as a service, recomputed: the automatic rule",
         "A|BOL",
         {{"2.00", u"BOL"_s}, {"70.00", u"ES"_s}},
         true,
         "0"},
        {"as a service, recomputed over the threshold", "A|BOL", {{"90.00", u"ES"_s}}, true, "2"},
        {"no rows", "S", {}, false, "0"},
        {"no rows, as a service", "", {}, false, "0"},
    };
    int numero = 0;
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // The mode is a stored parameter, not an argument, so it has to be written before the
        // calculation of each case. A failed write ends the test, since the case would otherwise
        // run under the previous mode.
        ASSERT_TRUE(Parametri::ScriviParametro(u"BolloSuFatture"_s, QString::fromLatin1(k.modo)));
        documento(u"F"_s, 1, ++numero);
        salva();
        for (const auto& [imp, cod] : k.righe) {
            // BOL and SRV in the second field are service codes, and their row takes VAT code ES.
            // Other values are VAT codes, on a row of service SRV.
            const bool servizio = cod == u"BOL"_s || cod == u"SRV"_s;
            riga(u"F"_s, 1, numero, importo(imp), servizio ? u"ES"_s : cod, servizio ? cod : u"SRV"_s);
        }
        ::claRicevute doc;
        EXPECT_EQ(doc.CalcolaImportoBollo(u"F"_s, 1, numero, k.ricalcola), importo(k.bollo));
        // The document's totals give the same stamp duty as the rule read on its own.
        if (!k.ricalcola) {
            EXPECT_EQ(doc.CalcolaTotali(u"F"_s, 1, numero).ImportoBollo, importo(k.bollo));
        }
        // A document without rows gives zero amounts and an empty summary, not an error.
        if (k.righe.isEmpty()) {
            EXPECT_EQ(doc.CalcolaTotale(u"F"_s, 1, numero), Amount());
            EXPECT_EQ(doc.CalcolaTotaleIVA(u"F"_s, 1, numero, false), Amount());
            EXPECT_TRUE(doc.rstIVA.isEmpty());
        }
    }
}

TEST_P(claRicevute, ChecksOfInvoicesAndCreditNotes) {
    c().exec(u"INSERT INTO TabIvaReg (Codice, Descrizione) VALUES (1, 'Vendite')"_s);
    // Customer 1 has a valid VAT number, customer 2 a wrong one with a valid fiscal code, customer
    // 4 both wrong. Customer 3 is foreign, and its codes, which fit neither Italian format, must
    // not be reported.
    cliente(1, u"Bianchi Srl"_s, u"01234567897"_s);
    cliente(2, u"Rossi, Mario"_s, u"12345678901"_s, u"RSSMRA80A01H501U"_s);
    cliente(3, u"Müller GmbH"_s, u"DE123"_s, u"XYZ"_s, u"EE"_s);
    cliente(4, u"Verdi"_s, u"12345678901"_s, u"RSSMRA80A01H501X"_s);
    // Invoices 4 and 8 are left without rows on purpose, which is what makes their taxable total
    // 0.
    documento(u"F"_s, 1, 4, QDate(2025, 3, 1), 1);
    salva();
    documento(u"N"_s, 1, 5, QDate(2025, 3, 2), 2);
    salva();
    riga(u"N"_s, 1, 5, importo("-100"), u"22"_s);
    documento(u"F"_s, 1, 6, QDate(2025, 3, 3), 3);
    salva();
    riga(u"F"_s, 1, 6, importo("50"), u"22"_s);
    documento(u"F"_s, 1, 7, QDate(2025, 3, 4), 2).Piva = u"01234567897"_s;  // the document's own, valid
    salva();
    riga(u"F"_s, 1, 7, importo("50"), u"22"_s);
    documento(u"F"_s, 1, 8, QDate(2025, 3, 5), 4);
    salva();

    QString finestra;
    // The handler keeps a reference to the local string, so it is removed below before the string
    // goes out of scope.
    FinestraTesto::imposta([&](const QString& t, bool) { finestra += t; });
    ::claRicevute doc;
    // With the last flag set the message speaks of the selected invoice, without number, date or
    // customer, and the text also goes to the window.
    doc.ControllaFatture(1, 8, u"F"_s, 0, true);
    EXPECT_EQ(doc.MsgWarnings,
              u"WARNINGS:\r\nLa Fattura selezionata ha Partita IVA ERRATA, Codice Fiscale ERRATO e Totale "
              u"Imponibile = 0!\r\n\r\n"_s);
    EXPECT_EQ(doc.MsgErrors, QString());
    EXPECT_EQ(finestra, u"\r\n"_s + doc.MsgWarnings);
    FinestraTesto::imposta({});

    // A range of both kinds: the heading once, numbers, dates and names; the
    // foreign customer and the document's own valid VAT number give nothing.
    doc.ControllaFatture(1, 4, QString(), 7, false);
    EXPECT_EQ(
        doc.MsgWarnings,
        u"WARNINGS:\r\nLa Fattura numero 4 del 01/03/2025 di Bianchi Srl ha Totale Imponibile = 0!\r\n\r\n"
        u"La Nota di credito numero 5 del 02/03/2025 di Rossi, Mario ha Partita IVA ERRATA!\r\n\r\n"_s);
    // The same range limited to credit notes. The text holds just this call's finding, so each
    // call starts its messages afresh.
    doc.ControllaFatture(1, 4, u"N"_s, 7, false);
    EXPECT_EQ(doc.MsgWarnings,
              u"WARNINGS:\r\nLa Nota di credito numero 5 del 02/03/2025 di Rossi, Mario ha Partita IVA "
              u"ERRATA!\r\n\r\n"_s);
    // An upper number of 0 means the single document 6. An open range would reach invoice 8 and
    // report its errors.
    doc.ControllaFatture(1, 6, u"F"_s, 0, false);
    EXPECT_EQ(doc.MsgWarnings, QString());
}

TEST_P(claRicevute, NumbersDatesAndLoadingOfASeries) {
    ::claRicevute doc;
    // An empty series gives 0, so that the next number is 1, and the first day of the working year
    // as its latest date.
    EXPECT_EQ(doc.MaxNumReg(u"R"_s, 2), 0);
    EXPECT_EQ(doc.MaxDataReg(u"R"_s, 2), QDate(2025, 1, 1));
    documento(u"R"_s, 2, 1, QDate(2025, 2, 10));
    salva();
    documento(u"R"_s, 2, 2, QDate(2025, 2, 20));
    salva();
    documento(u"F"_s, 1, 9, QDate(2025, 4, 1));
    salva();
    // Number 30 is higher than those of 2025, so a maximum that ignored the year would return 30
    // instead of 2. The reference is to the record that salva() writes, so the fields are set
    // before that call.
    auto& vecchio = documento(u"R"_s, 2, 30, QDate(2024, 12, 1));
    vecchio.Anno = 2024;
    vecchio.Descrizione = u"  Anno scorso  "_s;
    vecchio.EsitoSdI = u"NS"_s;
    vecchio.ProgressivoFPA = 3;
    vecchio.IdInvioSdI = u"ID1"_s;
    salva();
    EXPECT_EQ(doc.MaxNumReg(u"R"_s, 2), 2);
    EXPECT_EQ(doc.MaxDataReg(u"R"_s, 2), QDate(2025, 2, 20));
    // An empty type and register 0 look across all series, where the invoice of 1 April is the
    // latest.
    EXPECT_EQ(doc.MaxDataReg(QString(), 0), QDate(2025, 4, 1));

    // Year 0 reads the working year, another year that year.
    EXPECT_TRUE(doc.Cerca(u"R"_s, 2, 30));
    EXPECT_EQ(doc.NumReg, 0);
    ASSERT_FALSE(doc.Cerca(u"R"_s, 2, 30, 2024));
    EXPECT_EQ(doc.Descrizione, u"Anno scorso"_s);
    // The description and the to-be-sent flag are derived from the stored outcome: a rejected
    // transmission, NS, has to be sent again.
    EXPECT_EQ(doc.EsitoSdIDescr, u"Notifica di scarto"_s);
    EXPECT_TRUE(doc.FlDaInviareSdI);
    ASSERT_FALSE(doc.Cerca(u"R"_s, 2, 2));
    EXPECT_EQ(doc.DataReg, QDate(2025, 2, 20));
    // The same object is reused, so the values derived from the previous document must be cleared
    // by the new load.
    EXPECT_EQ(doc.EsitoSdIDescr, QString());
    EXPECT_FALSE(doc.FlDaInviareSdI);

    // A read that fails is an error, never a first number or a zero date.
    c().exec(u"ALTER TABLE Ricevute RENAME TO RicevuteAltrove"_s);
    EXPECT_THROW(doc.MaxNumReg(u"R"_s, 2), InfrastructureError);
    EXPECT_THROW(doc.MaxDataReg(u"R"_s, 2), InfrastructureError);
    EXPECT_THROW(doc.Cerca(u"R"_s, 2, 2), InfrastructureError);
}

TEST_P(claRicevute, AnUnreadableStoredRowFailsTheReadNamingTheColumn) {
    if (GetParam() == DbKind::Server) GTEST_SKIP() << "the server's typed columns hold no text in a number";
    documento(u"R"_s, 1, 1).Descrizione = u"Ricevuta"_s;
    salva();
    c().exec(u"UPDATE Ricevute SET CliFor = 'abc'"_s);
    ::claRicevute doc;
    try {
        doc.Cerca(u"R"_s, 1, 1);
        ADD_FAILURE() << "no error";
    } catch (const InfrastructureError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"Ricevute.CliFor"_s)) << e.what();
    }
    // The stored description was readable, yet the record stays empty: a failed load leaves no
    // half-filled head behind.
    EXPECT_EQ(doc.Descrizione, QString());
}

TEST_P(claRicevute, SaveLoadSaveLeavesTheHeadAsItWas) {
    auto& d = documento(u"F"_s, 1, 3, QDate(2025, 5, 6), 1);
    d.Descrizione = u"Servizi di maggio"_s;
    d.Riferimento = u"<2.1.2.2>ORD-7<2.1.2.3>2025-05-01"_s;
    d.Imponibile = importo("100");
    d.ImportoIVA = importo("22");
    d.Totale = importo("122");
    d.FlPagamenti = true;
    d.ImportoR1 = importo("61");
    d.ScadenzaR1 = QDate(2025, 6, 30);
    d.CodFiscPartecipante = u"RSSMRA80A01H501U"_s;
    d.InsData = QDateTime(QDate(2025, 5, 6), QTime(10, 11, 12));
    // A text this long would show any shortening on the way through load and save.
    d.InvioEmail = QString(600, u'x');
    salva();
    riga(u"F"_s, 1, 3, importo("100"), u"22"_s);
    // Reads both tables with every column, so a column the record fails to carry through shows up
    // as a difference without being named here.
    auto fotografia = [&] {
        QStringList righe;
        for (const QString& t : {u"Ricevute"_s, u"RicevuteRighe"_s}) {
            db::Query q = c().query(u"SELECT * FROM "_s + t + u" ORDER BY NumReg"_s);
            while (q.next()) {
                QStringList valori;
                for (int i = 0; i < q.columnCount(); ++i) valori << q.value(i).toString();
                righe << valori.join(u'|');
            }
        }
        return righe;
    };
    const QStringList prima = fotografia();
    ::claRicevute doc;
    ASSERT_FALSE(doc.Cerca(u"F"_s, 1, 3));
    EXPECT_EQ(doc.InsData, QDateTime(QDate(2025, 5, 6), QTime(10, 11, 12)));
    // Saving under an unchanged key returns 0; after the change of number below it returns 1.
    EXPECT_EQ(doc.Aggiorna(), 0);
    EXPECT_EQ(fotografia(), prima);

    // A renumbered head carries its rows.
    doc.NumReg = 12;
    EXPECT_EQ(doc.Aggiorna(), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM RicevuteRighe WHERE NumReg = 12"_s), 1);
    ASSERT_FALSE(doc.Cerca(u"F"_s, 1, 12));
    EXPECT_EQ(doc.ImportoR1, importo("61"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, claRicevute, SORVANE_BOTH_KINDS, KindName());

}  // namespace
