// Invoices from the e-commerce portal's flow: the VAT adjustment of a line whose
// VAT differs from the service's rate, a second reading that writes nothing, a
// line dated before the register's latest or a No to a question stopping the
// whole import with nothing written, the party matched or created once, and the
// splitting of the file. Both kinds.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/run/TabelleFisse.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "imports/ImportaFattureEcommerce.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;
using prova::EnteProva;

// Fourteen fields. Dividi compares the number of fields in a line with that of the header, so
// linea must produce fourteen too.
const QByteArray kIntestazione =
    "Cliente;Indirizzo;PIva;CodFisc;Cap;Localita;Numero;Data;Imponibile;Servizio;Iva;X;Y;Descrizione";

// One data line of the flow.
QByteArray linea(const char* nome, const char* piva, const char* cf, int numero, const char* data,
                 const char* imponibile, const char* iva, const char* descrizione = "Corso") {
    // The quotes around the address are there to be removed by the reading. The three semicolons
    // after the VAT leave X and Y empty and bring the description to the fourteenth place.
    return QByteArray(nome) + ";\"Via Roma 1\";" + piva + ";" + cf + ";00187;Roma;" +
           QByteArray::number(numero) + ";" + data + ";" + imponibile + ";SRV;" + iva + ";;;" + descrizione;
}

// Every test gets a new entity for 2025 on the kind of database given by the parameter. Members
// are destroyed in reverse order, so the entity goes before the run and the folder with the flows
// last.
class ImportaEcommerceTest : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        run_ = std::make_unique<testing_run::RunDiProva>();
        ente_ = std::make_unique<EnteProva>(GetParam(), 2025);
        Globale::Ente() = claEnte();
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        Condivisa::CaricaTabelleFisse();
        // The description Vendite comes back in the message of the date stop, which names the
        // register and not its number.
        c().exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (1, 'Vendite', 'C')"_s);
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo) VALUES ('22', 'IVA 22', ?, 'N')"_s,
            {QVariant::fromValue(Amount::fromUnits(22))});
        // SRV is the service that linea puts in every line. Its CodIVA leads to the rate of 22,
        // against which the VAT in the flow is checked.
        c().exec(
            u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione, CodIVA) "
            u"VALUES ('SRV', 'Servizio', 'S', '22')"_s);
    }
    db::Connection& c() { return ente_->c(); }
    // The counter gives each call its own file, so a test can write several. The line end follows
    // every line, the last included. The file is closed when out leaves scope, so its content is
    // complete when the path is used.
    QString flusso(const QList<QByteArray>& righe, const QByteArray& fine = "\r") {
        const QString f = dir_.filePath(u"flusso%1.csv"_s.arg(++n_));
        QFile out(f);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in
        // a function that returns one.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(kIntestazione + fine);
        for (const QByteArray& r : righe) out.write(r + fine);
        return f;
    }
    // Categoria C is also that of the parties stored beforehand in the test on matching, which is
    // why they keep their Progressivo there.
    ImportaFattureEcommerce::Parametri parametri() {
        ImportaFattureEcommerce::Parametri p;
        p.IvaReg = 1;
        p.Mastro = 100;
        p.Conto = 1;
        p.Partita = 1;
        p.Categoria = u"C"_s;
        return p;
    }
    // The argument may carry a WHERE clause after the table; -1 means that the query gave no row.
    qint64 conta(const QString& tabella) {
        db::Query q = c().query(u"SELECT COUNT(*) FROM "_s + tabella);
        return q.next() ? q.integer(0) : -1;
    }
    // Without a row the result is an invalid QVariant, which converts to 0, false or an empty
    // string.
    QVariant valore(const QString& sql) {
        db::Query q = c().query(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // Reads the first row through amount, so cents are compared exactly; without a row the result
    // is a zero Amount.
    Amount importo(const QString& sql) {
        db::Query q = c().query(sql);
        return q.next() ? q.amount(0) : Amount();
    }

    QTemporaryDir dir_;
    int n_ = 0;
    std::unique_ptr<testing_run::RunDiProva> run_;
    std::unique_ptr<EnteProva> ente_;
};

TEST_P(ImportaEcommerceTest, TheVatAdjustmentAndASecondReadingThatWritesNothing) {
    UseScriptedPrompt prompt;
    // Makes the test fail if a question or notice comes up while the entity's transaction is open.
    UsaControlloTransazioni controllo;
    // CR LF line ends are read like CR alone; a character of code 11 is a line break.
    const QString f =
        flusso({linea("Rossi Mario", "", "RSSMRA80A01H501U", 1, "10/03/2025", "100,00", "22,01",
                      "Corso\x0bsecondo giorno"),
                linea("Bianchi Srl", "01234567897", "01234567897", 2, "11/03/2025", "50,00", "11,00")},
               "\r\n");
    ImportaFattureEcommerce imp;
    QString msg, log;
    ASSERT_TRUE(imp.Importa(f, parametri(), msg, log)) << msg.toStdString();
    // No answer was queued: the difference is told as a notice and the import goes on.
    EXPECT_EQ(prompt->texts(),
              QStringList{u"Attenzione, l'importo IVA calcolato non è corretto sulla fattura n. 1"_s});
    // Invoice 1 has 100,00 and VAT 22,01, but 22% of 100,00 is 22,00. The VAT is stored as
    // calculated and the cent moves to the taxable amount: 100,01 + 22,00 = 122,01, the total of
    // the flow. The row keeps 100,00 and carries the cent as StornoImporto -0,01, that is 100,00 -
    // (-0,01) = 100,01.
    EXPECT_EQ(importo(u"SELECT ImportoIVA FROM Ricevute WHERE NumReg = 1"_s), Amount::fromCents(2200));
    EXPECT_EQ(importo(u"SELECT Imponibile FROM Ricevute WHERE NumReg = 1"_s), Amount::fromCents(10001));
    EXPECT_EQ(importo(u"SELECT Totale FROM Ricevute WHERE NumReg = 1"_s), Amount::fromCents(12201));
    EXPECT_EQ(importo(u"SELECT Importo FROM RicevuteRighe WHERE NumReg = 1"_s), Amount::fromCents(10000));
    EXPECT_EQ(importo(u"SELECT StornoImporto FROM RicevuteRighe WHERE NumReg = 1"_s), Amount::fromCents(-1));
    // 22% of 50,00 is the 11,00 of the flow, so nothing is adjusted: 50,00 + 11,00 = 61,00.
    EXPECT_EQ(importo(u"SELECT Totale FROM Ricevute WHERE NumReg = 2"_s), Amount::fromCents(6100));
    EXPECT_EQ(valore(u"SELECT Travaso FROM Ricevute WHERE NumReg = 2"_s).toString(), u"TORBAL"_s);
    EXPECT_EQ(valore(u"SELECT TipoDocumentoFPA FROM Ricevute WHERE NumReg = 2"_s).toString(), u"TD01"_s);
    // In the input literal the hex escape ends at the s of secondo, which is not a hex digit. A
    // word beginning with a letter from a to f would be read as part of the escape.
    EXPECT_EQ(valore(u"SELECT Descrizione FROM RicevuteRighe WHERE NumReg = 1"_s).toString(),
              u"Corso\r\nsecondo giorno"_s);
    EXPECT_EQ(valore(u"SELECT Localita FROM CliFor WHERE RagSoc = 'Rossi Mario'"_s).toString(), u"Roma"_s);
    // A 16-character fiscal code marks a natural person, an 11-digit one does not.
    EXPECT_TRUE(valore(u"SELECT FlPersonaFisica FROM CliFor WHERE RagSoc = 'Rossi Mario'"_s).toBool());
    EXPECT_FALSE(valore(u"SELECT FlPersonaFisica FROM CliFor WHERE RagSoc = 'Bianchi Srl'"_s).toBool());
    // The log is compared whole, so the order counts too: the notice comes before the lines of the
    // invoices inserted.
    EXPECT_EQ(log,
              u"Attenzione, l'importo IVA calcolato non è corretto sulla fattura n. 1\r\n"
              u"Inserita Fattura nr. 1 del 10/03/2025\r\nInserita Fattura nr. 2 del 11/03/2025\r\n"_s);

    // Empties what the prompt has recorded, so that the check on the texts below speaks of the
    // second reading alone.
    prompt->clear();
    QString log2;
    // Invoices already present are no error: the same file read again returns true, with nothing
    // in the log, no question and the counts still at 2.
    ASSERT_TRUE(imp.Importa(f, parametri(), msg, log2)) << msg.toStdString();
    EXPECT_TRUE(log2.isEmpty());
    EXPECT_TRUE(prompt->texts().isEmpty());
    EXPECT_EQ(conta(u"Ricevute"_s), 2);
    EXPECT_EQ(conta(u"CliFor"_s), 2);
}

TEST_P(ImportaEcommerceTest, AStopWritesNothing) {
    // One way of stopping the import: the lines of the flow, the answers queued and the message
    // expected.
    struct Caso {
        const char* nome;
        QList<QByteArray> righe;
        std::vector<Answer> risposte;
        QString messaggio;  // the stop's message (empty: a No)
    };
    // In both cases the first line is good and the second one stops the import. The tables start
    // empty, so in the first case the register's latest date, 10/03, can only come from the line
    // before in the same flow: the check also sees what this run has done.
    const std::vector<Caso> casi = {
        {"dated before the register's latest",
         {linea("Rossi Mario", "", "RSSMRA80A01H501U", 1, "10/03/2025", "10,00", "2,20"),
          linea("Rossi Mario", "", "RSSMRA80A01H501U", 2, "05/03/2025", "10,00", "2,20")},
         {},
         u"La data dell'ultima fattura inserita (Registro Vendite)  è superiore al 05/03/2025"_s},
        {"a wrong VAT number answered No",
         {linea("Rossi Mario", "", "RSSMRA80A01H501U", 1, "10/03/2025", "10,00", "2,20"),
          linea("Verdi Srl", "12345", "", 2, "11/03/2025", "10,00", "2,20")},
         {Answer::No},
         {}},
    };
    // The cases share one database. Each leaves it empty, so the next starts from the same state
    // and its zero counts hold.
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // A new prompt for every case, so that no answer or text passes from one to the next.
        UseScriptedPrompt prompt;
        for (Answer a : k.risposte) prompt->answer(a);
        ImportaFattureEcommerce imp;
        QString msg, log;
        EXPECT_FALSE(imp.Importa(flusso(k.righe), parametri(), msg, log));
        // Interrotta is set for both kinds of stop. What tells them apart is msg, which stays
        // empty when the user has answered No.
        EXPECT_TRUE(imp.Interrotta);
        EXPECT_EQ(msg, k.messaggio);
        // The good first line must be gone as well, with the party it would have created.
        EXPECT_EQ(conta(u"Ricevute"_s), 0);
        EXPECT_EQ(conta(u"CliFor"_s), 0);
    }
}

TEST_P(ImportaEcommerceTest, PartiesFoundByFiscalCodeOrCreatedOnce) {
    c().exec(
        u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, Categoria, Progressivo) VALUES "
        u"(4, 'Alfa', '01234567897', 'C', 3), (5, 'Beta', '80012345676', 'C', 4)"_s);
    UseScriptedPrompt prompt;
    // Alfa Srl contains the stored name: no question. Gamma differs: asked, Yes
    // makes a new party. The new party of line 3 serves line 4.
    prompt->answer(Answer::Yes);
    ImportaFattureEcommerce imp;
    QString msg, log;
    ASSERT_TRUE(
        imp.Importa(flusso({linea("Alfa Srl", "", "01234567897", 1, "10/03/2025", "10,00", "2,20"),
                            linea("Gamma", "", "80012345676", 2, "10/03/2025", "10,00", "2,20"),
                            linea("Delta", "", "RSSMRA80A01H501U", 3, "10/03/2025", "10,00", "2,20"),
                            linea("Delta", "", "RSSMRA80A01H501U", 4, "10/03/2025", "10,00", "2,20")}),
                    parametri(), msg, log))
        << msg.toStdString();
    // Four lines and a single question: the one on Gamma. The second Delta line finds the party
    // made by the first without asking.
    ASSERT_EQ(prompt->shown().size(), 1u);
    // The stored name comes first, then the one in the flow.
    EXPECT_EQ(prompt->shown()[0].text,
              u"Beta\r\nGamma\r\nLe anagrafiche trovate hanno lo stesso CF o P.IVA ma la denominazione "
              u"diversa: creo una nuova anagrafica?"_s);
    // The preselected answer is the one that does not create a party.
    EXPECT_EQ(prompt->shown()[0].predefinita, Answer::No);
    // The invoice goes to party 4, whose name is then replaced by the longer one of the flow. Its
    // Progressivo stays 3, as the category does not change.
    EXPECT_EQ(valore(u"SELECT CliFor FROM Ricevute WHERE NumReg = 1"_s).toInt(), 4);
    EXPECT_EQ(valore(u"SELECT RagSoc FROM CliFor WHERE Codice = 4"_s).toString(), u"Alfa Srl"_s);
    EXPECT_EQ(valore(u"SELECT Progressivo FROM CliFor WHERE Codice = 4"_s).toInt(), 3);
    // Two stored, plus Gamma and Delta, make 4.
    EXPECT_EQ(conta(u"CliFor"_s), 4);
    EXPECT_EQ(conta(u"CliFor WHERE RagSoc = 'Delta'"_s), 1);
    // Gamma became a party of its own, so the one with the same fiscal code was not renamed.
    EXPECT_EQ(valore(u"SELECT RagSoc FROM CliFor WHERE Codice = 5"_s).toString(), u"Beta"_s);
}

// A flow with LF line ends imports the invoices a CR LF or CR one does; a line
// numbered below an earlier one, or with no number, is named in the log and in
// Avvisi (the window's warning) and nothing of it is written.
TEST_P(ImportaEcommerceTest, AnyLineEndImportsTheSameAndALineOutOfOrderIsNamed) {
    UseScriptedPrompt prompt;
    const QList<QByteArray> righe = {
        linea("Rossi Mario", "", "RSSMRA80A01H501U", 1, "10/03/2025", "100,00", "22,00"),
        linea("Bianchi Srl", "01234567897", "01234567897", 3, "11/03/2025", "50,00", "11,00")};
    QVector<QStringList> attese;
    QString errore;
    // The CR LF reading is the reference for the other line ends: the header and two lines give 3
    // rows.
    ASSERT_TRUE(ImportaFattureEcommerce::Dividi(kIntestazione + "\r\n" + righe.join("\r\n") + "\r\n", attese,
                                                errore));
    ASSERT_EQ(attese.size(), 3);
    // The last case puts an empty line after every line; empty lines must not become rows.
    for (const char* fine : {"\n", "\r", "\n\n"}) {
        QVector<QStringList> v;
        QStringList avvisi;
        ASSERT_TRUE(ImportaFattureEcommerce::Dividi(kIntestazione + fine + righe.join(fine) + fine, v, errore,
                                                    &avvisi));
        // Line ends do not show in a failure message, so the one being tried is printed in hex.
        EXPECT_EQ(v, attese) << QByteArray(fine).toHex().toStdString();
        EXPECT_TRUE(avvisi.isEmpty());
    }

    QList<QByteArray> fuori = righe;
    // The third line carries number 2 after number 3. linea takes the number as an int, so for the
    // fourth a 0 is written and then replaced with X; no other field is a lone 0, so just the
    // number changes.
    fuori
        << linea("Verdi Anna", "", "VRDNNA80A41H501X", 2, "12/03/2025", "10,00", "2,20")
        << linea("Neri Luca", "", "NRELCU80A01H501X", 0, "12/03/2025", "10,00", "2,20").replace(";0;", ";X;");
    ImportaFattureEcommerce imp;
    QString msg, log;
    // Unlike a date before the latest or a No, a line skipped for its number does not stop the
    // import, which returns true.
    ASSERT_TRUE(imp.Importa(flusso(fuori, "\n"), parametri(), msg, log)) << msg.toStdString();
    // Lines are counted from the header as 1, so the third data line is Riga 4.
    const QStringList avvisi = {u"Riga 4: fattura n. 2 dopo la n. 3 (fuori ordine): riga non importata"_s,
                                u"Riga 5: numero di fattura non leggibile (X): riga non importata"_s};
    EXPECT_EQ(imp.Avvisi, avvisi);
    // The warnings open the log, before what is said of the invoices.
    EXPECT_TRUE(log.startsWith(avvisi.join(u"\r\n"_s) + u"\r\n"_s)) << log.toStdString();
    EXPECT_EQ(conta(u"Ricevute"_s), 2);
    // Numbers 1 and 3 are kept with the gap between them.
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM Ricevute WHERE NumReg IN (1, 3)"_s).toInt(), 2);
    EXPECT_EQ(conta(u"CliFor"_s), 2);
}

TEST(ImportaEcommerce, TheFileIsSplitAtEverySemicolonWithQuotesRemoved) {
    QVector<QStringList> righe;
    QString errore;
    // The header has 3 fields, and the second line reaches 3 only because the semicolon inside the
    // quotes separates too: x, y, z. The second CR at the end adds no row.
    ASSERT_TRUE(ImportaFattureEcommerce::Dividi("a;b;c\r\"x;y\";\"z\"\r\r", righe, errore));
    ASSERT_EQ(righe.size(), 2);
    EXPECT_EQ(righe[1].mid(0, 3), (QStringList{u"x"_s, u"y"_s, u"z"_s}));
    // A row is filled up to kCampi even when the file has fewer columns, so fields can be read by
    // index.
    EXPECT_EQ(righe[1].size(), ImportaFattureEcommerce::kCampi);
    // The third line has 2 fields against the header's 3. The whole split is refused, and the line
    // is named counting the header as 1.
    EXPECT_FALSE(ImportaFattureEcommerce::Dividi("a;b;c\r1;2;3\r1;2\r", righe, errore));
    EXPECT_EQ(errore, u"Riga 3: la riga ha 2 campi invece di 3"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImportaEcommerceTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
