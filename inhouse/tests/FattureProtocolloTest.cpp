// The protocol conservation service: the number parser, the flow invoicing
// (pro rata to the period's end, line ends of any kind, the stops that leave no
// invoice), the conservation contracts made from the protocol contracts, and
// the rounding fix-up of a range of invoice rows in one transaction.

#include "inhouse/billing/claFendriFatt.h"
#include "inhouse/tests/InternaProva.h"
#include "invoices/claRicevute.h"

using namespace Qt::StringLiterals;

namespace {

// Each text goes through the static parser with no database behind it. When both marks appear the
// last one is the decimal mark, so "1.234,5" and " 1,234.50 " both give 1234.5; a lone comma is
// decimal too, as in "0,123456". Blanks and the euro sign are passed over, the minus sign survives
// a zero whole part ("-0,5" gives -0.5), and text without a number gives 0 instead of an error.
TEST(claFendriFatt, ReadsNumbersTypedEitherWay) {
    struct Caso {
        const char* testo;
        double atteso;
    };
    for (const Caso& k :
         {Caso{"12", 12}, Caso{"abc", 0}, Caso{"1.234.567,89", 1234567.89}, Caso{"0,123456", 0.123456},
          Caso{"-2,25", -2.25}, Caso{"1.234,5", 1234.5}, Caso{" 1,234.50 ", 1234.5}, Caso{"€ 120,00", 120},
          Caso{"-0,5", -0.5}, Caso{"", 0}}) {
        SCOPED_TRACE(k.testo);
        EXPECT_DOUBLE_EQ(claFendriFatt::StrToDouble(QString::fromUtf8(k.testo)), k.atteso);
    }
}

// Fixture shared by the flow and contract tests: protocollo() stores the contracts to bill, riga()
// and flusso() build the text to import, and conta() tells what a run has left in a table.
class Protocollo : public InternaKinds {
  protected:
    void SetUp() override {
        InternaKinds::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the inserts below would still run for a skipped test.
        if (IsSkipped()) return;
        Globale::Run().AnnoCorrente = 2016;
        // The rate is bound as an Amount. It is what turns a taxable 60.33 into 13.27 of VAT in
        // the totals checked below.
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo) VALUES ('22', 'IVA 22', ?, 'N')"_s,
            {QVariant::fromValue(Amount::fromUnits(22))});
        for (const char* s : {"MPSF", "MPCF", "MAN"})
            db::RecordWriter(c(), u"TabPrestazioni"_s)
                .set(u"Codice"_s, QString::fromLatin1(s))
                .set(u"Descrizione"_s, QString::fromLatin1(s))
                .set(u"TipoPrestazione"_s, u"R"_s)
                .set(u"CodIVA"_s, u"22"_s)
                .insert();
    }
    // A customer with a protocol contract of that content (222 or 223).
    qint64 protocollo(int cliFor, const QString& contenuto, const char* prezzo = "100") {
        cliente(cliFor);
        // The contract runs from 2015 to 2030, so it covers every billing date used here. Its
        // number is always 1, so a second contract for the same customer has to be made with
        // contratto() and contenutoDi().
        const qint64 id =
            contratto(cliFor, 1, u"MAN"_s, euro(prezzo), QDate(2015, 1, 1), QDate(2030, 12, 31), false, 0);
        contenutoDi(id, contenuto);
        return id;
    }
    // The content is kept in a separate table and tied to the contract by its id, so the contract
    // must be stored first.
    void contenutoDi(qint64 progressivo, const QString& contenuto) {
        db::RecordWriter(c(), u"ContrattiContenuti"_s)
            .set(u"ProgressivoContratti"_s, progressivo)
            .set(u"Contenuto"_s, contenuto)
            .insert();
    }
    QString flusso(const QStringList& righe, const QString& fine = u"\r\n"_s) {
        QString t = u"Codice;Nome;C3;C4;Escl;C6;C7;Data;C9;Importo;Servizio;C12;Importo2;Iva"_s + fine;
        for (const QString& r : righe) t += r + fine;
        return t;
    }
    QString riga(int cliFor, const QString& data, const QString& importo, const QString& servizio = u"MPSF"_s,
                 const QString& escl = {}) {
        // The first arg() fills both places of %1; the second fills %2 to %5 in one pass. The row
        // has the 14 fields of the heading, so exclusion, date, amount and service must stay in
        // positions 5, 8, 10 and 11.
        return u"%1;\"Cliente %1\";;;%2;;;%3;;%4;%5;;0;22"_s.arg(cliFor).arg(escl, data, importo, servizio);
    }
    qint64 conta(const QString& tabella) { return c().scalarInt(u"SELECT COUNT(*) FROM "_s + tabella); }
};

TEST_P(Protocollo, InvoicesTheFlowToTheEndOfThePeriod) {
    const qint64 p10 = protocollo(10, u"222"_s);
    protocollo(11, u"223"_s);
    protocollo(12, u"222"_s);
    // Customer 12 also holds a 223 contract: billed on the 222 one, without signature.
    contenutoDi(contratto(12, 2, u"MAN"_s, euro("50"), QDate(2015, 1, 1), QDate(2030, 12, 31)), u"223"_s);
    // The same flow must give the same invoices with each line end. The tables are emptied on
    // every pass, otherwise the second one would count 8 invoices instead of 4.
    for (const QString& fine : {u"\r\n"_s, u"\n"_s, u"\r"_s}) {
        SCOPED_TRACE(fine.size());
        c().exec(u"DELETE FROM RicevuteRighe"_s);
        c().exec(u"DELETE FROM Ricevute"_s);
        prompt_->clear();
        claFendriFatt f;
        // Six rows give four invoices. The row marked N is left out before its date is judged,
        // since a period already closed on 31/12/2016 would otherwise stop the import; the row
        // with no readable date is passed over too, although customer 13 does not exist.
        const QString t = flusso(
            {riga(10, u"30/06/2016"_s, u"120,00"_s), riga(11, u"30/06/2016"_s, u"120,00"_s, u"MPCF"_s),
             riga(11, u"31/12/2016"_s, u"120,00"_s, u"MPSF"_s, u"N"_s), riga(13, u"non una data"_s, u"1"_s),
             riga(12, u"30/06/2016"_s, u"1.200,00"_s, u"MPCF"_s), riga(10, u"30/09/2016"_s, u"100"_s)},
            fine);
        ASSERT_EQ(f.GeneraFattureProtocolloDaTesto(t, 1, 4, QDate(2016, 12, 31)), QString());
        EXPECT_EQ(prompt_->last(), u"Importazione terminata correttamente, generate 4 fatture"_s);
        // Customer 10's lines are not next to each other: two invoices.
        EXPECT_EQ(conta(u"Ricevute"_s), 4);
        db::Query q = c().query(
            u"SELECT Importo, Descrizione, Codice FROM RicevuteRighe WHERE ProgressivoContratto = ? ORDER BY NumReg"_s,
            {p10});
        ASSERT_TRUE(q.next());
        // The date in the row is the last day already billed, so the period starts the day after:
        // 1 July to 31 December is 184 days, and 120 x 184 / 366 = 60.33, because 2016 is a leap
        // year. The order by NumReg puts this row before the one from 30/09.
        EXPECT_EQ(q.amount(0), euro("60.33"));
        EXPECT_EQ(q.text(1),
                  u"CANONE SERVIZIO DI CONSERVAZIONE REGISTRO GIORNALIERO DI PROTOCOLLO DAL 01/07/2016 "
                  "AL 31/12/2016 - SENZA FIRMA DIGITALE"_s);
        // The result still holds customer 10's second row; replacing it with an empty Query drops
        // it before more statements run on the same connection.
        q = db::Query();
        // The flow gives customer 12 the service MPCF, yet the text says without signature: the
        // wording follows the content of the contract chosen, not the service code of the row.
        EXPECT_EQ(
            c().scalar(
                   u"SELECT R.Descrizione FROM RicevuteRighe R JOIN Ricevute T ON R.NumReg = T.NumReg AND "
                   "R.IvaReg = T.IvaReg WHERE T.CliFor = 12"_s)
                .toString(),
            u"CANONE SERVIZIO DI CONSERVAZIONE REGISTRO GIORNALIERO DI PROTOCOLLO DAL 01/07/2016 AL "
            "31/12/2016 - SENZA FIRMA DIGITALE"_s);
        EXPECT_EQ(
            c().scalar(
                   u"SELECT R.Descrizione FROM RicevuteRighe R JOIN Ricevute T ON R.NumReg = T.NumReg AND "
                   "R.IvaReg = T.IvaReg WHERE T.CliFor = 11"_s)
                .toString()
                .endsWith(u"AL 31/12/2016 - CON FIRMA DIGITALE"_s),
            true);
        EXPECT_EQ(c().scalar(u"SELECT Travaso FROM Ricevute WHERE CliFor = 11"_s).toString(),
                  u"PROTOCOLLO"_s);
        // 60.33 plus 22% VAT, 13.2726 rounded to 13.27, makes 73.60.
        EXPECT_EQ(c().scalarAmount(u"SELECT Totale FROM Ricevute WHERE CliFor = 11"_s), euro("73.60"));
    }
}

TEST_P(Protocollo, ABadLineStopsTheImportWithNoInvoice) {
    protocollo(10, u"222"_s);
    struct Caso {
        const char* nome;
        QString linea;
        QString messaggio;
    };
    // In the first case the row is billed up to the very end of the period, so nothing is left to
    // invoice. The incomplete row has 8 fields out of 14. The word Cliente comes twice for
    // customer 77 because the name in the flow already begins with it.
    for (const Caso& k :
         {Caso{"fine periodo", riga(10, u"31/12/2016"_s, u"120"_s),
               u"Attenzione, riga 3: periodo da fatturare nullo o negativo!"_s},
          Caso{"incompleta", u"10;x;;;;;;30/06/2016"_s, u"Attenzione, riga 3 incompleta!"_s},
          Caso{"importo", riga(10, u"30/06/2016"_s, u"abc"_s), u"Attenzione, riga 3: importo nullo!"_s},
          Caso{"cliente", riga(77, u"30/06/2016"_s, u"120"_s),
               u"Attenzione, Cliente Cliente 77 inesistente!"_s},
          Caso{"servizio", riga(10, u"30/06/2016"_s, u"120"_s, u"ZZ"_s),
               u"Attenzione, prestazione non prevista sul file excel"_s}}) {
        SCOPED_TRACE(k.nome);
        prompt_->clear();
        claFendriFatt f;
        // The return value is empty even though the import stops: the reason and the closing
        // notice go to the prompt. An empty result therefore does not mean that invoices were
        // made.
        EXPECT_EQ(f.GeneraFattureProtocolloDaTesto(flusso({riga(10, u"30/06/2016"_s, u"120"_s), k.linea}), 1,
                                                   4, QDate(2016, 12, 31)),
                  QString());
        ASSERT_EQ(prompt_->shown().size(), 2u);
        EXPECT_EQ(prompt_->shown().at(0).text, k.messaggio);
        EXPECT_EQ(prompt_->last(), u"Importazione interrotta!\r\nRiga 3 del flusso."_s);
        EXPECT_EQ(conta(u"Ricevute"_s), 0);
    }
    // Wrong registers are different: they come back as the returned text. The two registers may
    // not be equal, and the first may not be 0.
    claFendriFatt f;
    EXPECT_EQ(f.GeneraFattureProtocolloDaTesto(flusso({}), 4, 4, QDate(2016, 12, 31)),
              u"Registri IVA non corretti!"_s);
    EXPECT_EQ(f.GeneraFattureProtocolloDaTesto(flusso({}), 0, 4, QDate(2016, 12, 31)),
              u"Registro IVA non corretto!"_s);
}

// Each customer's protocol contract gives one conservation contract, with content 222 becoming
// MPSF and 223 becoming MPCF. The run asks for consent first.
TEST_P(Protocollo, MakesConservationContractsFromTheProtocolOnes) {
    const qint64 p10 = protocollo(10, u"222"_s, "100");
    protocollo(11, u"223"_s, "250");
    // A second protocol contract of customer 11: told and left out.
    contenutoDi(contratto(11, 2, u"MAN"_s, euro("40"), QDate(2015, 1, 1), QDate(2030, 12, 31)), u"222"_s);
    c().exec(u"UPDATE Contratti SET Note = 'nota', IdCIG = 7 WHERE Id = ?"_s, {p10});
    claFendriFatt f;
    // A customer without contracts gives 0, not an error.
    EXPECT_EQ(f.MaxContratto(99), 0);
    prompt_->answer(Answer::Yes);
    // The total adds the prices of the contracts used, 100 + 250; the 40 of the duplicate is not
    // in it.
    EXPECT_EQ(f.InsertContrattiManutenzioneProtocollo(),
              u"Elaborati Nr 2 contratti con Prezzo Totale € 350,00"_s);
    EXPECT_TRUE(prompt_->texts().join(u"|"_s).contains(
        u"Attenzione, Contratto duplicato per il cliente 11 Cliente 11"_s));
    db::Query q = c().query(
        u"SELECT Contratto, Prestazione, Descrizione, Prezzo, PrezzoOld, Travaso, TipoPrestazione, Note, "
        u"IdCIG, "
        "Progressivo, Id FROM Contratti WHERE Travaso = 'ConsProt' ORDER BY CliFor"_s);
    ASSERT_TRUE(q.next());
    // The new number follows the customer's highest one: customer 10 had only contract 1 and gets
    // 2, while customer 11 had 1 and 2 and gets 3, the duplicate counting here too.
    EXPECT_EQ(q.integer(0), 2);
    EXPECT_EQ(q.text(1).trimmed(), u"MPSF"_s);
    EXPECT_EQ(q.text(2), u"CANONE SERVIZIO DI CONSERVAZIONE REGISTRO GIORNALIERO DI PROTOCOLLO"_s);
    // The new contract starts with a zero price and keeps the protocol price in PrezzoOld.
    EXPECT_EQ(q.amount(3), Amount());
    EXPECT_EQ(q.amount(4), euro("100"));
    EXPECT_EQ(q.text(6), u"R"_s);
    EXPECT_EQ(q.text(7), u"nota"_s);
    EXPECT_EQ(q.integer(8), 7);
    // Progressivo must equal the row's own id.
    EXPECT_EQ(q.integer(9), q.integer(10));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 3);
    EXPECT_EQ(q.text(1).trimmed(), u"MPCF"_s);
    EXPECT_FALSE(q.next());
    q = db::Query();
    prompt_->answer(Answer::No);
    EXPECT_EQ(f.InsertContrattiManutenzioneProtocollo(), QString());
    // Three contracts from the setup and two from the first run; the No has added none.
    EXPECT_EQ(conta(u"Contratti"_s), 5);
}

class Arrotonda : public Protocollo {
  protected:
    // Stores a head and one row whose amounts disagree on purpose: the head says 1 whatever the
    // row holds, so a recomputed head can be told from an untouched one. An empty esito stands for
    // a document not yet sent.
    void documento(int numReg, qint32 cliFor, const char* importo, const QString& esito = {}) {
        claRicevute t;
        t.Anno = 2016;
        t.Tipo = u"F"_s;
        t.IvaReg = 4;
        t.NumReg = numReg;
        t.DataReg = QDate(2016, 5, 1);
        t.CliFor = cliFor;
        t.EsitoSdI = esito;
        t.Imponibile = t.Totale = euro("1");
        t.Inserisci();
        RigaRicevuta r;
        r.Anno = 2016;
        r.Tipo = u"F"_s;
        r.IvaReg = 4;
        r.NumReg = numReg;
        r.Descrizione = u"Riga"_s;
        r.Importo = euro(importo);
        r.CodIVA = u"22"_s;
        claRicevute::InserisciRiga(c(), r);
    }
    Amount colonnaDoc(int numReg, const QString& col, const QString& tabella = u"Ricevute"_s) {
        // NumReg alone is enough to find the document, because documento() gives them all the same
        // year, type and register.
        return c().scalarAmount(u"SELECT "_s + col + u" FROM "_s + tabella + u" WHERE NumReg = ?"_s,
                                {numReg});
    }
};

// Only 3600 is worked on: 10.005 rounds up to 10.01, VAT is 2.2022 and so 2.20, and the total
// becomes 12.21. The other two keep their decimals and the head of 3601 keeps its total of 1.
TEST_P(Arrotonda, RoundsTheRowsAndRecomputesTheHeadsInOneTransaction) {
    cliente(10);
    documento(3600, 10, "10.005");
    documento(3601, 10, "20.0049", u"RC"_s);  // sent: left as it is
    documento(3575, 10, "1.005");             // outside the range
    prompt_->answer(Answer::Yes);
    claFendriFatt f;
    ASSERT_EQ(f.ElaboraFatture(), QString());
    EXPECT_EQ(colonnaDoc(3600, u"Importo"_s, u"RicevuteRighe"_s), euro("10.01"));
    EXPECT_EQ(colonnaDoc(3600, u"Imponibile"_s), euro("10.01"));
    EXPECT_EQ(colonnaDoc(3600, u"ImportoIVA"_s), euro("2.20"));
    EXPECT_EQ(colonnaDoc(3600, u"Totale"_s), euro("12.21"));
    EXPECT_EQ(colonnaDoc(3601, u"Importo"_s, u"RicevuteRighe"_s), euro("20.0049"));
    EXPECT_EQ(colonnaDoc(3601, u"Totale"_s), euro("1"));
    EXPECT_EQ(colonnaDoc(3575, u"Importo"_s, u"RicevuteRighe"_s), euro("1.005"));
    EXPECT_EQ(prompt_->last(),
              u"Elaborazione terminata!\r\nDocumenti ricalcolati: 1\r\nDocumenti già inviati, "
              "lasciati invariati: F/4/3601"_s);
    // The question must offer No as its default, so that a hasty confirmation does not rewrite
    // stored invoices.
    EXPECT_EQ(prompt_->shown().front().predefinita, Answer::No);
}

// The document of customer 99 can be stored but not recomputed. The error comes back as the
// returned text, and 3600 must read exactly as it was written: a row left at 10.01 or a total of
// 12.21 would mean part of the work had been saved.
TEST_P(Arrotonda, AFailureAfterTheFirstHeadChangesNothing) {
    cliente(10);
    documento(3600, 10, "10.005");
    documento(3602, 99, "5.555");  // its customer is unknown: the engine refuses it
    prompt_->answer(Answer::Yes);
    claFendriFatt f;
    const QString r = f.ElaboraFatture();
    EXPECT_TRUE(r.startsWith(u"Si è verificato un errore: "_s)) << r.toStdString();
    EXPECT_EQ(colonnaDoc(3600, u"Importo"_s, u"RicevuteRighe"_s), euro("10.005"));
    EXPECT_EQ(colonnaDoc(3600, u"Totale"_s), euro("1"));
    EXPECT_EQ(colonnaDoc(3602, u"Importo"_s, u"RicevuteRighe"_s), euro("5.555"));
}

// The name function is called with each database kind; googletest accepts only letters, digits and
// underscores in the names, and they must differ.
INSTANTIATE_TEST_SUITE_P(Kinds, Protocollo, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });
// Arrotonda is a suite of its own although it derives from Protocollo, so it needs its own
// instantiation for its tests to run. The tests of the base suite are not repeated here.
INSTANTIATE_TEST_SUITE_P(Kinds, Arrotonda, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
