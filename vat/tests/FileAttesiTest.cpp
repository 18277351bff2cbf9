// The files of the yearly lists byte for byte: the list of customers and
// suppliers and the communication of VAT-relevant operations, each written from
// a set of rows that reaches its main records (several records of a list, a
// record overflowing, credit notes, non-resident parties, texts outside the code
// page) and compared with the file kept in vat/tests/attesi/.

#include "common/db/Db.h"
#include "vat/claElencoIVA.h"
#include "vat/claElencoIvaDL78.h"
#include "vat/tests/ElencoProva.h"
#include "vat/tests/FileAttesi.h"
#include "vat/tests/IvaProva.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using prova::cent;
using prova::partitaIva;

namespace {

// Each test fills one of the two lists with fixed rows, has it written to a temporary folder and
// passes the result to ConfrontaFileConAtteso, which compares it with the kept file. The customers
// and suppliers list takes its documents, then AddRiepilogo, then Elabora; the communication of
// operations takes its operations, then AggOperazioni, then Elabora. The two belong to different
// years, so the year is a member that a test can change. Any change to a row below also changes
// the kept file.
class FileAttesi : public prova::IvaProva {
  protected:
    void SetUp() override {
        IvaProva::SetUp();
        if (IsSkipped()) return;
        prova::enteValido();
    }
    int anno() const override { return anno_; }
    int anno_ = 2008;
    QTemporaryDir dir_;
};

TEST_P(FileAttesi, ElencoClientiFornitori) {
    // Set after SetUp, whose enteValido gives a plain name, and put back by the next test's SetUp.
    // The last symbol takes two UTF-16 units in a QString, so it also tries the counting of
    // characters.
    Globale::Ente().RagSoc = u"Città € 漢 \U0001F600 ok"_s;
    claElencoIVA e;
    ASSERT_TRUE(e.creata());
    for (int i = 1; i <= 30; ++i) {
        const Amount imp = i == 1 ? cent(123450) : i == 2 ? cent(-123450) : cent(100000 + 37 * i);
        // The divisors spread the optional amounts over different rows: 12 has the first two, 15
        // the first and third, 20 the last two, and most have one or none. None has all three,
        // which would need 60.
        ASSERT_TRUE(e.AddDocCL(i, partitaIva(i), partitaIva(i), i % 7 == 0, imp, cent(22000 + i),
                               i % 3 == 0 ? cent(5000) : Amount(), i % 4 == 0 ? cent(1250) : Amount(),
                               i % 5 == 0 ? cent(990) : Amount()));
    }
    ASSERT_TRUE(e.AddDocCL(40, u"RSSMRA85T10A562S"_s, {}, false, cent(70000), cent(15400), {}, {}, {}));
    for (int i = 1; i <= 20; ++i) {
        // Suppliers 6, 12 and 18 get 0.50, and the last four get 0.67 to 0.70; only 18 has both.
        const Amount nonEsposta = i % 6 == 0 ? cent(50) : Amount();
        const Amount senzaSeparata = i >= 17 ? cent(50 + i) : Amount();
        ASSERT_TRUE(e.AddDocFR(100 + i, partitaIva(100 + i), partitaIva(100 + i), i % 9 == 0,
                               cent(100000 + 11 * i), cent(22000), i % 2 ? cent(300) : Amount(), {},
                               nonEsposta, senzaSeparata));
    }
    ASSERT_TRUE(e.AddRiepilogo());
    const QString file = dir_.filePath(u"elenco.ecf"_s);
    ASSERT_TRUE(e.Elabora(file, u"RSSMRA85T10A562S"_s, u"RSSMRA85T10A562S"_s, u"1"_s, u"15022009"_s))
        << e.MsgErr.toStdString();
    // The kept file's name does not mention the kind, so both kinds must produce the very same
    // bytes.
    prova::ConfrontaFileConAtteso(file, u"vat/tests/attesi/ElencoClientiFornitori.ecf"_s);
}

TEST_P(FileAttesi, ElencoOperazioniRilevanti) {
    // SetUp has already run with 2008, so the year is changed in both places: the member behind
    // anno() and the global run data.
    anno_ = 2011;
    Globale::Run().AnnoCorrente = 2011;
    // This party has its birth date, so Elabora can succeed here.
    c().exec(
        u"INSERT INTO CliFor (Codice, RagSoc, FlPersonaFisica, Cognome, Nome, DataNascita, ComuneNascita, "
        u"ProvinciaNascita, CodStatoNascita, Localita, CodStato, Indirizzo) VALUES (50, 'Rossi Anna', ?, "
        u"'Rossi', 'Anna', ?, 'Parigi', 'EE', 'FRA', 'Parigi', 'FRA', 'Rue 1')"_s,
        {true, QDate(1970, 4, 2)});
    c().exec(
        u"INSERT INTO CliFor (Codice, RagSoc, FlPersonaFisica, Localita, CodStato, Indirizzo) VALUES (51, "
        u"'Société Générale', ?, 'Parigi', 'FRA', 'Rue 2')"_s,
        {false});
    claElencoIvaDL78 e;
    ASSERT_TRUE(e.creata());
    const auto operazione = [&](const QString& tipo, qint32 numReg, qint32 cliFor, const QString& cf,
                                const QString& piva, const Amount& importo, const Amount& imposta,
                                const Amount& contratto = {}, int tipologia = 1) {
        ASSERT_TRUE(e.AddOperazione(tipo, numReg, cliFor, cf, piva, QDate(2011, 1, 1).addDays(numReg % 360),
                                    u"D"_s + QString::number(numReg), importo, imposta, tipologia, {},
                                    contratto, 0, std::nullopt, 0, {}, {}, {}));
    };
    // Amounts go from 2,910.00 to 3,500.00 and reach 3,000.00 at 10, with a contract on every
    // tenth, so the rows lie on both sides of the limit.
    for (qint32 n = 1; n <= 60; ++n)
        operazione(u"2"_s, n, n, partitaIva(n), partitaIva(n), cent(290000 + 1000 * n), cent(66000 + n),
                   n % 10 == 0 ? cent(500000) : Amount(), 1 + n % 2);
    // Two calls with the same key make one operation.
    operazione(u"1"_s, 70, 70, u"RSSMRA85T10A562S"_s, {}, cent(200000), {});
    operazione(u"1"_s, 70, 70, u"RSSMRA85T10A562S"_s, {}, cent(100000), cent(500));
    operazione(u"3"_s, 80, 50, u"X"_s, {}, cent(500000), {});
    operazione(u"3"_s, 81, 51, u"X"_s, {}, cent(500000), {}, {}, 2);
    // Credit notes on invoices of the year before and of the year.
    ASSERT_TRUE(e.AddOperazione(u"4"_s, 90, 90, partitaIva(90), partitaIva(90), QDate(2011, 5, 2), u"7"_s,
                                cent(10000), cent(2200), 1, {}, {}, 7, QDate(2010, 6, 1), 31, cent(2000000),
                                cent(1000), u"D"_s));
    // At the same 20,000.00, the previous note's invoice of 2010 is under 25,000.00 and is left
    // out, while this one of 2011 passes 3,000.00 and is written.
    ASSERT_TRUE(e.AddOperazione(u"4"_s, 91, 91, partitaIva(91), partitaIva(91), QDate(2011, 5, 3), u"8"_s,
                                cent(10000), cent(2200), 1, {}, {}, 8, QDate(2011, 1, 10), 32, cent(2000000),
                                cent(1000), u"C"_s));
    ASSERT_TRUE(e.AggOperazioni());
    const QString file = dir_.filePath(u"dl78.ecf"_s);
    // EXPECT and not ASSERT: Elabora can return false and still have written a file, and then the
    // comparison is worth making.
    EXPECT_TRUE(e.Elabora(file, u"RSSMRA85T10A562S"_s, 123, u"2"_s, u"10022012"_s)) << e.MsgErr.toStdString();
    prova::ConfrontaFileConAtteso(file, u"vat/tests/attesi/ElencoOperazioniRilevanti.ecf"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileAttesi, SORVANE_BOTH_KINDS, KindName());

}  // namespace
