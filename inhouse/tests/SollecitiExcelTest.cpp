// The import of the unpaid invoices from the ERP's workbook: the customer code
// and invoice number rules, the headings, the marks of the invoices found in one
// transaction after the last question, and the clearing of pending reminders.

#include "common/testing/FileDiProva.h"
#include "imports/tests/FoglioProva.h"
#include "inhouse/billing/SollecitiExcel.h"
#include "inhouse/tests/InternaProva.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using Interna::ImportazioneSolleciti;

namespace {

TEST(SollecitiRegole, CustomerCodeAndInvoiceNumber) {
    // Different spellings can mean one customer: "91234" and "01234" both give 1234, while the
    // short " 5 " stays 5. Zero means that no usable code was found, whether the text is empty,
    // has letters or is "0" itself.
    const std::vector<std::pair<const char*, int>> clienti = {{"91234", 1234}, {"01234", 1234}, {" 5 ", 5},
                                                              {"", 0},         {"ABC", 0},      {"0", 0}};
    for (const auto& [testo, codice] : clienti)
        EXPECT_EQ(ImportazioneSolleciti::CodiceCliente(QString::fromUtf8(testo)), codice) << testo;
    // Two failures are kept apart: "FT N. abc" gives 0, while "fattura n. 5" gives no value. In
    // the good cases the year is left out: "2018/123" gives 123, "1900045" gives 45, and "NR.77
    // del 2019" gives 77.
    const std::vector<std::pair<const char*, std::optional<int>>> numeri = {
        {"Fattura NR. 2018/123", 123},  {"FT N.1900045", 45}, {"fattura n. 5", std::nullopt},
        {"Fattura NR.77 del 2019", 77}, {"FT N. abc", 0},     {"nessun numero", std::nullopt}};
    for (const auto& [testo, numero] : numeri)
        EXPECT_EQ(ImportazioneSolleciti::NumeroFattura(QString::fromUtf8(testo)), numero) << testo;
}

// Seeds three invoices without reminders, writes small workbooks into a temporary folder and runs
// the import on the one chosen. A test calls scegli before importa, then reads the marks back with
// marca.
class SollecitiExcel : public InternaKinds {
  protected:
    void SetUp() override {
        InternaKinds::SetUp();
        // A skip raised in the base SetUp ends just that function, so without this check the
        // inserts below would still run.
        if (IsSkipped()) return;
        cliente(1234);
        cliente(77);
        fattura(1234, 123, QDate(2025, 1, 15));
        fattura(1234, 45, QDate(2025, 2, 20));
        // Shares number and date with customer 1234's invoice 123, so an import that matched
        // without the customer or the register would mark this one too.
        fattura(77, 123, QDate(2025, 1, 15), 4);
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 6, 2), QTime(10, 0))));
    }
    void TearDown() override { Seams::setFiles(nullptr); }
    void fattura(int cliFor, int numero, const QDate& data, int ivaReg = 3) {
        // SollecitoDaInviare is left unset and the amount is zero, so an invoice starts with no
        // pending reminder.
        db::RecordWriter(c(), u"Ricevute"_s)
            .set(u"Anno"_s, 2025)
            .set(u"Tipo"_s, u"F"_s)
            .set(u"IvaReg"_s, ivaReg)
            .set(u"NumReg"_s, numero)
            .set(u"DataReg"_s, data)
            .set(u"CliFor"_s, cliFor)
            .set(u"SollecitoImporto"_s, QVariant::fromValue(Amount()))
            .insert();
    }
    // The invoice's mark: nullopt when none is pending.
    std::optional<Amount> marca(int cliFor, int numero) {
        // Customer and number are enough to find one row here, because the seeded invoices do not
        // repeat that pair.
        db::Query q = c().query(
            u"SELECT SollecitoDaInviare, SollecitoImporto FROM Ricevute WHERE CliFor = ? AND NumReg = ?"_s,
            {cliFor, numero});
        // The date column decides, not the amount. An invoice that does not exist also gives
        // nullopt, so a wrong key in a test reads as "not marked".
        if (!q.next() || q.isNull(u"SollecitoDaInviare"_s)) return std::nullopt;
        return q.amount(u"SollecitoImporto"_s);
    }
    // The date heading is a parameter because the import accepts several spellings of it; the
    // other four headings stay fixed.
    QString foglio(const QString& nome, const QString& data,
                   const std::vector<std::vector<prova::Cella>>& righe) {
        return prova::foglio(dir_.filePath(nome),
                             {u"Ragione Sociale"_s, u"Testo posizione"_s, u"Cliente"_s, data, u"Importo"_s},
                             righe);
    }
    void scegli(std::optional<QString> file) {
        Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    }
    int importa() {
        // Cleared first so that text from an earlier import cannot pass for this one's. The
        // callback assigns rather than appends, so testo_ ends as the last text received.
        testo_.clear();
        return ImportazioneSolleciti(c()).ImportaSolleciti([this](const QString& t) { testo_ = t; });
    }
    QString elenco() {
        // The headings take sheet row 1, so these are rows 2 to 7. Rows 2 and 4 name the same
        // invoice with different amounts and spellings of the customer, row 3 holds the customer
        // as a number, rows 5 and 6 are faulty, and row 7 is blank.
        return foglio(u"elenco.xlsx"_s, u"Dt.Doc."_s,
                      {{"Rossi", "Fattura NR. 2018/123", "91234", QDate(2025, 1, 15), 10.0},
                       {"Rossi", "FT N.1900045", 1234.0, QDate(2025, 2, 20), 7.25},
                       {"Rossi", "Fattura NR. 2018/123", "01234", QDate(2025, 1, 15), 12.5},
                       // No customer: listed, never looked up under the row above's.
                       {"Rossi", "FT N.45", "", QDate(2025, 2, 20), 3.0},
                       {"Verdi", "fattura n. 5", "77", QDate(2025, 1, 15), 4.0},
                       {"", "", "", "", ""}});
    }

    QTemporaryDir dir_;
    QString testo_;
};

TEST_P(SollecitiExcel, MarksEachInvoiceOnceWithTheAmountOfItsLastRow) {
    scegli(elenco());
    prompt_->answer(Answer::Yes);  // go on with the rows read correctly
    // The result counts rows, not invoices: rows 2, 3 and 4 are good, though two of them mark the
    // same invoice.
    EXPECT_EQ(importa(), 3);
    // Row 4's 12.5 replaces the 10.0 of row 2; the two are not added up.
    EXPECT_EQ(marca(1234, 123), euro("12.5"));
    EXPECT_EQ(marca(1234, 45), euro("7.25"));
    EXPECT_EQ(marca(77, 123), std::nullopt);
    // Errors carry the sheet's row numbers, headings included. The blank row 7 is passed over
    // without an error.
    EXPECT_EQ(testo_,
              u"ATTENZIONE: sono stati riscrontrati errori durante l'elaborazione del file:\r\n"
              "Riga 5: Codice cliente mancante\r\nRiga 6: Numero fattura mancante\r\n\r\n"_s);
    EXPECT_EQ(prompt_->last(), u"3 solleciti inseriti"_s);
}

TEST_P(SollecitiExcel, RefusingTheLastQuestionMarksNothing) {
    scegli(elenco());
    prompt_->answer(Answer::No);
    EXPECT_EQ(importa(), 0);
    EXPECT_EQ(marca(1234, 123), std::nullopt);
    EXPECT_EQ(marca(1234, 45), std::nullopt);
    // Nothing is shown after the refusal, so the last entry is the question itself. Its default
    // answer must be No, the choice that writes nothing.
    const auto& s = prompt_->shown().back();
    EXPECT_EQ(s.predefinita, Answer::No);
}

TEST_P(SollecitiExcel, HeadingsAndFileChecks) {
    struct Caso {
        const char* nome;
        QString file, messaggio;
    };
    // One faultless row for invoice 45, so the outcome of a case depends on its heading or
    // extension alone, and no answer needs to be scripted.
    const std::vector<std::vector<prova::Cella>> riga = {
        {"Rossi", "FT N.45", "1234", QDate(2025, 2, 20), 7.0}};
    const QString xlsx = foglio(u"dtdoc.xlsx"_s, u"DT DOC"_s, riga);
    // The reader tells the kinds apart by their content: the older extension is taken too.
    const QString xls = dir_.filePath(u"dtdoc.xls"_s);
    QFile::copy(foglio(u"dtdocdata.xlsx"_s, u"dt.doc.data"_s, riga), xls);
    const QString dataDoc = foglio(u"datadoc.xlsx"_s, u"Data Doc"_s, riga);
    const QString altra = dir_.filePath(u"elenco.xlsb"_s);
    // The content is that of the accepted dtdoc.xlsx, so the refusal can come from the extension
    // alone.
    QFile::copy(xlsx, altra);
    const std::vector<Caso> casi = {
        {"DT DOC", xlsx, u"1 solleciti inseriti"_s},
        {".xls named dt.doc.data", xls, u"1 solleciti inseriti"_s},
        {"Data Doc is not the date", dataDoc,
         u"Attenzione, campi obbligatori non presenti: \r\nCampo 'Dt.Doc.' non presente!\r\n"_s},
        {"another extension", altra, u"Estensione non prevista!"_s},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // A mark left by the previous case would count as a pending reminder and bring up the
        // question about continuing.
        c().exec(u"UPDATE Ricevute SET SollecitoDaInviare = NULL, SollecitoImporto = 0"_s);
        scegli(k.file);
        (void)importa();
        EXPECT_EQ(prompt_->last(), k.messaggio);
        prompt_->clear();
    }
}

TEST_P(SollecitiExcel, PendingRemindersClearedBeforeTheImportStayCleared) {
    // Sets the mark directly in the table, on one invoice, which is why the first question speaks
    // of 1 reminder.
    c().exec(u"UPDATE Ricevute SET SollecitoDaInviare = ?, SollecitoImporto = 100 WHERE CliFor = 77"_s,
             {QDateTime(QDate(2025, 5, 1), QTime(8, 0))});
    scegli(std::nullopt);  // the file choice cancelled
    // The answers are used in order, and the first goes to the question checked below. The
    // clearing comes before the file choice, so cancelling the file does not bring the reminder
    // back.
    prompt_->answer(Answer::Yes).answer(Answer::No).answer(Answer::Yes);
    EXPECT_EQ(importa(), 0);
    EXPECT_EQ(marca(77, 123), std::nullopt);
    EXPECT_EQ(prompt_->texts().at(0),
              u"Attenzione, sono presenti 1 solleciti da inviare in archivio! Vuoi continuare?"_s);
    EXPECT_EQ(prompt_->last(), u"Solleciti da inviare eliminati!"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SollecitiExcel, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
