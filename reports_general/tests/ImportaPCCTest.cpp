// The platform's payments sheet: records read past the header, each invoice
// matched to its registration and orders, further orders and registrations on
// rows of their own, the tolerance's closing rules, and the sheets refused.

#include "common/run/Log.h"
#include "reports_general/CertificazioneCrediti.h"
#include "reports_general/tests/CertificazioneProva.h"

#include <QFile>

using namespace Qt::StringLiterals;
using prova::eur;
using prova::RecordFoglio;

namespace {

// Runs the import on sheets built by the test and reads back TmpFatturePCC. Parties, commitments,
// registrations and orders must be in the database before importa() is called, since the matching
// happens during that call.
class ImportaPCC : public prova::CertificazioneProva {
  protected:
    void SetUp() override {
        prova::CertificazioneProva::SetUp();
        // A skip raised in the base SetUp returns only from that function; without this check the
        // inserts below would run with no database behind them.
        if (IsSkipped()) return;
        parte(10, u"RSSMRA80A01H501U"_s);
        // The sheet has a single column for the party's code. Party 11 has a fiscal code no sheet
        // uses, so a record of this party can be matched only through the VAT number.
        parte(11, u"XXX"_s, u"01234567897"_s);
        impegno(1, u"CIG0000001"_s);
        impegno(2);
    }
    // Imports directly, without the question and the saved settings of CaricaFatturePCC. The
    // tolerance is 1 euro, and a null `dal` sets no date bound.
    bool importa(const QString& file, const QDate& dal = {}) {
        CertificazioneCrediti::OpzioniCarica o;
        o.tolleranza = u"1"_s;
        o.dal = dal;
        return CertificazioneCrediti::Importa(c(), file, o);
    }
    struct Letta {
        QString progressivo;
        qint64 numLiq, numMR, nPag;
        Amount pagato, totale;
        bool chiuso, errore;
        QString msg;
        qint64 cliFor;
        QString cig;
    };
    // Columns are read by index into an aggregate, so the SELECT list and the fields of Letta must
    // keep the same order. Sorting by ID puts the rows of the sheet before those the matching
    // adds.
    std::vector<Letta> righe() {
        std::vector<Letta> v;
        db::Query q = c().query(
            u"SELECT NumeroProgressivoRegistrazione, NumLiq, NumMR, NPag, ImportoPag, "
            u"ImportoTotaleDocumento, "
            u"FlChiuso, FlErr, MsgErr, CliFor, CIG FROM TmpFatturePCC ORDER BY ID"_s);
        while (q.next())
            v.push_back({q.text(0), q.integer(1), q.integer(2), q.integer(3), q.amount(4), q.amount(5),
                         q.integer(6) != 0, q.integer(7) != 0, q.text(8), q.integer(9), q.text(10)});
        return v;
    }
};

TEST_P(ImportaPCC, AnInvoicePaidByTwoOrdersGetsARowPerOrderBothClosed) {
    registrazione(1, 10, u"F/1"_s, QDate(2025, 3, 1), "1220", 1, "220", true);
    mandato(7, QDate(2025, 4, 1), "610", 1, 1);
    // The orders add up to 610 + 610.50 = 1220.50 against an invoice of 1220: the 0.50 too much is
    // within the tolerance of 1, so both rows still close without an error.
    mandato(8, QDate(2025, 5, 1), "610.50", 1, 1);
    const QString f = foglio({{u"P100"_s, u"L1"_s, u"F/1"_s, QDate(2025, 3, 1), u"RSSMRA80A01H501U"_s}});
    ASSERT_TRUE(importa(f)) << prompt_->last().toStdString();
    const auto r = righe();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].numLiq, 1);
    EXPECT_EQ(r[0].numMR, 7);
    EXPECT_EQ(r[0].nPag, 1);
    EXPECT_EQ(r[0].pagato, eur("610"));
    EXPECT_EQ(r[0].totale, eur("1220"));
    EXPECT_EQ(r[0].cig, u"CIG0000001"_s);  // from the commitment
    EXPECT_EQ(r[1].numMR, 8);
    EXPECT_EQ(r[1].nPag, 2);
    EXPECT_EQ(r[1].pagato, eur("610.50"));
    for (const auto& x : r) EXPECT_TRUE(x.chiuso && !x.errore) << x.msg.toStdString();

    // The same orders matched again add no row twice.
    ASSERT_TRUE(importa(f));
    EXPECT_EQ(righe().size(), 2u);
}

TEST_P(ImportaPCC, AnInvoiceSplitOverTwoRegistrationsMatchesBoth) {
    // Same party, number and date on both registrations, so nothing in the record tells them
    // apart. Each is paid in full by its own order, 500 and 700, and the tolerance plays no part
    // in the closing.
    registrazione(2, 10, u"F/2"_s, QDate(2025, 3, 2), "500", 1);
    registrazione(3, 10, u"F/2"_s, QDate(2025, 3, 2), "700", 2);
    mandato(9, QDate(2025, 4, 2), "500", 2, 1);
    mandato(10, QDate(2025, 4, 3), "700", 3, 2);
    ASSERT_TRUE(importa(foglio({{u"P200"_s, u"L2"_s, u"F/2"_s, QDate(2025, 3, 2), u"RSSMRA80A01H501U"_s}})));
    const auto r = righe();
    ASSERT_EQ(r.size(), 2u);
    // The imported row ends on the last registration; the first one's row is added.
    EXPECT_EQ(r[0].numLiq, 3);
    EXPECT_EQ(r[0].numMR, 10);
    EXPECT_EQ(r[1].numLiq, 2);
    EXPECT_EQ(r[1].numMR, 9);
    for (const auto& x : r) {
        // The added row repeats the progressive number of the sheet's record, which ties both rows
        // to the same invoice.
        EXPECT_EQ(x.progressivo, u"P200"_s);
        EXPECT_TRUE(x.chiuso && !x.errore) << x.msg.toStdString();
    }
}

TEST_P(ImportaPCC, SearchesByNumberByLinkAndByVatNumberAndFlagsWhatDoesNotMatch) {
    registrazione(4, 10, u"F/4"_s, QDate(2025, 3, 1), "100", 1);  // another document date
    registrazione(5, 10, u"X/5"_s, QDate(2025, 3, 5), "200", 1, "0", false, "0",
                  u"P500"_s);                                     // linked by hand
    registrazione(6, 11, u"F/6"_s, QDate(2025, 3, 6), "300", 2);  // VAT number
    mandato(11, QDate(2025, 4, 6), "350", 6, 2);                  // pays too much
    // One record per way of matching: P400 by number although its date is two days off, P500 only
    // by the link since neither its number nor its code exists, P600 by VAT number. P700 has a
    // known party but no such invoice.
    const QString f = foglio({
        {u"P400"_s, u"L"_s, u"F/4"_s, QDate(2025, 3, 3), u"RSSMRA80A01H501U"_s},
        {u"P500"_s, u"L"_s, u"ALTRO"_s, QDate(2025, 3, 5), u"ZZZ"_s},
        {u"P600"_s, u"L"_s, u"F/6"_s, QDate(2025, 3, 6), u"01234567897"_s},
        {u"P700"_s, u"L"_s, u"F/7"_s, QDate(2025, 3, 7), u"01234567897"_s},
    });
    ASSERT_TRUE(importa(f));
    const auto r = righe();
    // A record that finds no invoice keeps its row, with the error on it, and does not make the
    // import fail.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].numLiq, 4);
    EXPECT_EQ(r[1].numLiq, 5);
    EXPECT_EQ(r[2].numLiq, 6);
    // Paid 350 against 300: the difference of 50 is beyond the tolerance of 1, so the row is
    // flagged and stays open.
    EXPECT_TRUE(r[2].errore);
    EXPECT_TRUE(r[2].msg.startsWith(u"L'importo pagato non corrisponde all'importo della fattura!\r\n"_s));
    EXPECT_FALSE(r[2].chiuso);
    EXPECT_TRUE(r[3].errore);
    EXPECT_EQ(r[3].msg, u"Fattura non trovata per questo codice fiscale, numero e data!\r\n"_s);
    // The party is kept even when the invoice is missing; the total stays zero because it would
    // come from the registration.
    EXPECT_EQ(r[3].cliFor, 11);
    EXPECT_TRUE(r[3].totale.isZero());
    EXPECT_FALSE(r[3].chiuso);
}

TEST_P(ImportaPCC, SheetsRefusedWithTheirMessages) {
    QFile t(dir_.filePath(u"pagamenti.csv"_s));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("x");
    t.close();
    QFile rotto(dir_.filePath(u"rotto.xlsx"_s));
    ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
    // The extension is accepted and the first two bytes are those of a zip archive, so the refusal
    // has to come from opening the workbook.
    rotto.write("PK not a workbook");
    rotto.close();
    const RecordFoglio buono{u"P1"_s, u"L"_s, u"F"_s, QDate(2025, 1, 2), u"X"_s};
    // Each case has one fault. Records start on sheet row 7, so a bad second record is reported on
    // row 8, and it refuses the whole sheet despite the good one before it. The sheet name is
    // compared without regard to case: "MODELLO" and "modello" both pass, "Elenco" does not.
    const struct {
        QString file;
        QString messaggio;
    } casi[] = {
        {t.fileName(), u"Estensione non prevista!"_s},
        {foglio({buono}, u"Elenco"_s, u"a.xlsx"_s),
         u"Attenzione, il formato del foglio non sembra essere quello previsto per la GESIONE PAGAMENTI!"_s},
        {foglio({}, u"MODELLO"_s, u"b.xlsx"_s), u"Attenzione, il file Excel non contiene righe valide!"_s},
        {foglio({buono, {u"P2"_s, u"L"_s, {}, QDate(2025, 1, 3), u"X"_s}}, u"modello"_s, u"c.xlsx"_s),
         u"Attenzione, numero documento non trovato sulla riga 8"_s},
        {foglio({{u"P2"_s, u"L"_s, u"N"_s, {}, u"X"_s}}, u"modello"_s, u"d.xlsx"_s),
         u"Attenzione, data documento non trovata sulla riga 7"_s},
        {rotto.fileName(), u"rotto.xlsx"_s},
    };
    for (const auto& k : casi) {
        // Cleared so that a message left by the previous case cannot satisfy the check.
        prompt_->clear();
        EXPECT_FALSE(importa(k.file)) << k.file.toStdString();
        EXPECT_TRUE(prompt_->last().contains(k.messaggio)) << prompt_->last().toStdString();
    }
    // A date bound skips the records before it.
    EXPECT_FALSE(importa(foglio({buono}, u"modello"_s, u"e.xlsx"_s), QDate(2025, 6, 1)));
    // With its only record dated before the bound, the sheet is refused just like an empty one.
    EXPECT_EQ(prompt_->last(), u"Attenzione, il file Excel non contiene righe valide!"_s);
}

TEST_P(ImportaPCC, TheLoadAsksFirstAndSavesTheTolerance) {
    const QString f = foglio({{u"P1"_s, u"L"_s, u"F"_s, QDate(2025, 1, 2), u"X"_s}});
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(f));
    CertificazioneCrediti::OpzioniCarica o;
    o.tolleranza = u"5"_s;
    prompt_->answer(Answer::No);
    EXPECT_FALSE(CertificazioneCrediti::CaricaFatturePCC(o));
    // After a No the stored tolerance is still 1: the 5 in the options is saved only when the load
    // goes ahead.
    EXPECT_EQ(CertificazioneCrediti::LeggiImpostazioni().Tolleranza, u"1"_s);
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(CertificazioneCrediti::CaricaFatturePCC(o)) << prompt_->last().toStdString();
    EXPECT_EQ(CertificazioneCrediti::LeggiImpostazioni().Tolleranza, u"5"_s);
    // The record matches no party and no registration, yet the load succeeds and leaves its one
    // row.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpFatturePCC"_s), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImportaPCC, SORVANE_BOTH_KINDS, KindName());

}  // namespace
