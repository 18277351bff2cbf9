// The yearly invoicing of the contracts: invoices grouped by customer, tender
// code and category, the pro rata by days after a revaluation, the low-amount
// list, contracts already billed, the ISTAT stop, the checks and the stops by
// the user leaving nothing written. Every question comes before the
// transaction (the transaction check of the fixture is on).

#include "inhouse/billing/claFendriFatt.h"
#include "inhouse/tests/InternaProva.h"

using namespace Qt::StringLiterals;

namespace {

// Fixture for the yearly run: canone() and cig() store what is to be billed, genera() starts the
// run with fixed parameters, and importoRiga() reads the result back through the contract's id.
class GeneraFatture : public InternaKinds {
  protected:
    void SetUp() override {
        InternaKinds::SetUp();
        // Stops here too when the base SetUp has skipped the test, since a skip does not leave the
        // derived function by itself.
        if (IsSkipped()) return;
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo) VALUES ('22', 'IVA 22', ?, 'N')"_s,
            {QVariant::fromValue(Amount::fromUnits(22))});
        c().exec(u"INSERT INTO TabPag (Codice, Descrizione) VALUES ('RD', 'Rimessa diretta')"_s);
        db::RecordWriter(c(), u"TabPrestazioni"_s)
            .set(u"Codice"_s, u"MAN"_s)
            .set(u"Descrizione"_s, u"Manutenzione"_s)
            .set(u"TipoPrestazione"_s, u"M"_s)
            .set(u"CodIVA"_s, u"22"_s)
            .insert();
    }
    // Hides the base helper of the same name and calls it first, because the update needs the
    // customer's row. The payment code set here is the one expected later on the invoice head.
    void cliente(int codice) {
        InternaKinds::cliente(codice);
        c().exec(u"UPDATE CliFor SET CodPag = 'RD' WHERE Codice = ?"_s, {codice});
    }
    // A maintenance contract signed years ago, running through the year unless
    // an end is given.
    qint64 canone(int cliFor, int numero, const char* prezzo, const QDate& fine = QDate(2030, 12, 31),
                  int idCig = 0) {
        const qint64 id = contratto(cliFor, numero, u"MAN"_s, euro(prezzo), QDate(2020, 1, 1), fine);
        // An idCig of 0 is stored as NULL, which is how a contract without a tender code is told
        // from one that has it.
        c().exec(u"UPDATE Contratti SET DataContratto = ?, IdCIG = ? WHERE Id = ?"_s,
                 {QDate(2020, 1, 1), idCig ? QVariant(idCig) : QVariant(), id});
        return id;
    }
    int cig(int cliFor, const QString& codice) {
        // insert() is given the key column and returns the new key, which canone() then puts on
        // the contract.
        return int(db::RecordWriter(c(), u"ContrattiCIG"_s)
                       .set(u"CliFor"_s, cliFor)
                       .set(u"CIG"_s, codice)
                       .set(u"FlChiuso"_s, false)
                       .insert(u"IdCIG"_s));
    }
    // The ordinary register is 0 and the PA one is 4, so the invoices land in register 4, dated 1
    // March 2025. A cliFor of 0 means every customer.
    QString genera(claFendriFatt& f, qint32 cliFor = 0, bool giorni = true) {
        return f.GeneraFatture(0, 0, 4, QDate(2025, 3, 1), false, u"Canoni 2025"_s, cliFor, giorni, {},
                               false);
    }
    qint64 conta(const QString& tabella) { return c().scalarInt(u"SELECT COUNT(*) FROM "_s + tabella); }
    Amount importoRiga(qint64 progressivo) {
        return c().scalarAmount(u"SELECT Importo FROM RicevuteRighe WHERE ProgressivoContratto = ?"_s,
                                {progressivo});
    }
};

// Five contracts give four invoices. Customer 1 has one contract with a tender code and one
// without, so two invoices; both contracts of customer 2 share a code and go on one; customer 3
// has one.
TEST_P(GeneraFatture, GroupsByCustomerTenderCodeAndCategoryAndProRatesAfterTheRevaluation) {
    for (int k : {1, 2, 3}) cliente(k);
    const int x = cig(1, u"X"_s), y = cig(2, u"Y"_s);
    const qint64 conCig = canone(1, 1, "100", QDate(2030, 12, 31), x);
    const qint64 senzaCig = canone(1, 2, "200");
    const qint64 primo = canone(2, 1, "300", QDate(2030, 12, 31), y);
    const qint64 secondo = canone(2, 2, "400", QDate(2030, 12, 31), y);
    // Indexed to last year and revalued, ending on 30 June: the yearly price
    // the revaluation gives is billed for 181 of 365 days.
    const qint64 giugno = canone(3, 1, "1000", QDate(2025, 6, 30));
    // A contract flagged for ISTAT and still at 2024 would stop the whole run, so the revaluation
    // has to come before genera(). Its new price is asserted first, which keeps an error there
    // apart from one in the pro rata.
    c().exec(u"UPDATE Contratti SET FlISTAT = 1, AnnoIstat = 2024 WHERE Id = ?"_s, {giugno});
    claFendriFatt istat;
    ASSERT_EQ(istat.AggiornaISTAT(2024, euro("1.5"), false), QString());
    ASSERT_EQ(istat.AggiornaISTAT(2024, Amount(), true), QString());
    ASSERT_EQ(colonna(giugno, u"Prezzo"_s), euro("1020"));

    prompt_->answer(Answer::Yes).answer(Answer::Yes);  // every customer; the short contract
    claFendriFatt f;
    ASSERT_EQ(genera(f), QString());
    EXPECT_EQ(conta(u"Ricevute"_s), 4);
    EXPECT_EQ(f.MinNumRegPA(), 1);
    EXPECT_EQ(f.MaxNumRegPA(), 4);
    // No ordinary register was passed, so its range stays at 0, the value that means no invoice
    // was numbered.
    EXPECT_EQ(f.MinNumRegN(), 0);
    EXPECT_EQ(f.MaxNumRegN(), 0);
    auto numero = [&](qint64 progressivo) {
        return c().scalarInt(u"SELECT NumReg FROM RicevuteRighe WHERE ProgressivoContratto = ?"_s,
                             {progressivo});
    };
    EXPECT_NE(numero(conCig), numero(senzaCig));
    EXPECT_EQ(numero(primo), numero(secondo));
    EXPECT_EQ(c().scalar(u"SELECT CIG FROM Ricevute WHERE NumReg = ?"_s, {numero(primo)}).toString(), u"Y"_s);
    // 1 January to 30 June 2025 is 181 days: 1020 x 181 / 365 = 505.808, rounded to 505.81. The
    // part not billed, 1020 - 505.81 = 514.19, is the delta expected in the summary below.
    EXPECT_EQ(importoRiga(giugno), euro("505.81"));  // 1020 / 365 x 181
    EXPECT_EQ(importoRiga(secondo), euro("400"));
    // The heads are closed with their totals and the words of the total.
    db::Query h = c().query(
        u"SELECT Imponibile, ImportoIVA, Totale, TotaleInLettere, TipoDocumentoFPA, IvaReg, CodPag, "
        u"Descrizione "
        "FROM Ricevute WHERE NumReg = ?"_s,
        {numero(primo)});
    ASSERT_TRUE(h.next());
    // One head adds up both contracts of customer 2: 300 + 400 = 700, with VAT of 154 and a total
    // of 854.
    EXPECT_EQ(h.amount(0), euro("700"));
    EXPECT_EQ(h.amount(1), euro("154"));
    EXPECT_EQ(h.amount(2), euro("854"));
    EXPECT_FALSE(h.text(3).isEmpty());
    EXPECT_EQ(h.text(4), u"TD01"_s);
    EXPECT_EQ(h.integer(5), 4);
    EXPECT_EQ(h.text(6).trimmed(), u"RD"_s);
    EXPECT_EQ(h.text(7), u"Canoni 2025"_s);
    h = db::Query();
    // The short contract is billed after the Yes, but its document number is still reported as a
    // warning.
    EXPECT_EQ(f.WarningDoc(),
              u"Durata contratto inferiore a 12 mesi sui Documenti Nr. "_s + QString::number(numero(giugno)));
    EXPECT_TRUE(f.Riepilogo().contains(u"Delta quota parte: € 514,19"_s)) << f.Riepilogo().toStdString();
}

// The limit is inclusive: 5.00 is listed and 5.01 is not. The list only informs, since both
// contracts get their invoice, as the count of 2 at the end shows.
TEST_P(GeneraFatture, ListsLowAmountsAndAsksOnceWhenEverythingIsBilled) {
    cliente(1);
    cliente(2);
    canone(1, 1, "5.00");
    canone(2, 1, "5.01");
    prompt_->answer(Answer::Yes);
    claFendriFatt f;
    ASSERT_EQ(genera(f), QString());
    EXPECT_TRUE(
        f.Riepilogo().contains(u"Cliente 1 1 Del 01/03/2025 - Imponibile inferiore o uguale a 5,00€ "_s))
        << f.Riepilogo().toStdString();
    EXPECT_FALSE(f.Riepilogo().contains(u"Cliente 2"_s));

    // Again: one question for the contracts already billed, nothing written.
    prompt_->clear();
    // The first Yes is for running over every customer, the second for the contracts already
    // billed. That second Yes does not bill them again: they are left out, and with nothing else
    // to do the run ends without an error and with no number assigned.
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    claFendriFatt g;
    ASSERT_EQ(genera(g), QString());
    // The questions asked (the summary shown after them is a plain box).
    QStringList domande;
    for (const auto& m : prompt_->shown())
        if (m.buttons != Buttons::Ok) domande << m.text;
    // Two contracts are already billed, yet only one question speaks of them; the other is the one
    // about every customer.
    ASSERT_EQ(domande.size(), 2);
    EXPECT_TRUE(domande.at(1).startsWith(u"Attenzione, sono state rilevate fatture già registrate"_s));
    EXPECT_EQ(g.MaxNumRegPA(), 0);
    EXPECT_EQ(conta(u"Ricevute"_s), 2);
}

// In the ISTAT case customer 1's contract could be billed, but the one of customer 2 blocks the
// whole run, so no invoice may be found for either.
TEST_P(GeneraFatture, StopsLeaveNothingStored) {
    cliente(1);
    cliente(2);
    canone(1, 1, "100");
    const qint64 istat = canone(2, 1, "100");
    c().exec(u"UPDATE Contratti SET FlISTAT = 1, AnnoIstat = 2024 WHERE Id = ?"_s, {istat});

    struct Caso {
        const char* nome;
        std::vector<Answer> risposte;
        QString atteso;
    };
    for (const Caso& k : {Caso{"istat",
                               {Answer::Yes},
                               u"Attenzione, elaborazione interrotta: non è stato effettuato "
                               "l'aggiornamento ISTAT per l'anno 2024!"_s},
                          Caso{"tutti no", {Answer::No}, u"Generazione fatture annullata dall'utente."_s}}) {
        SCOPED_TRACE(k.nome);
        // The answers are queued before the run and used up in the order of the questions, so each
        // case must queue just as many as it needs; one left over would reach the next run.
        for (Answer a : k.risposte) prompt_->answer(a);
        claFendriFatt f;
        EXPECT_EQ(genera(f), k.atteso);
        EXPECT_EQ(f.MaxNumRegPA(), 0);
        EXPECT_EQ(conta(u"Ricevute"_s), 0);
        EXPECT_EQ(conta(u"RicevuteRighe"_s), 0);
    }
    // A No to the contracts already billed stops the run, nothing more written.
    c().exec(u"UPDATE Contratti SET FlISTAT = 0"_s);
    prompt_->answer(Answer::Yes);
    claFendriFatt f;
    // Only customer 1 is billed here. In the next run customer 2 is still to be billed, and the
    // count staying at 1 shows that the No stops new contracts too, not just the repeated one.
    ASSERT_EQ(genera(f, 1), QString());
    ASSERT_EQ(conta(u"Ricevute"_s), 1);
    prompt_->answer(Answer::Yes).answer(Answer::No);
    claFendriFatt g;
    EXPECT_EQ(genera(g), u"Generazione fatture annullata dall'utente."_s);
    EXPECT_EQ(conta(u"Ricevute"_s), 1);
}

// Each call has one wrong parameter, and the reason comes back as the returned text. The prompt
// must stay empty: these checks come before any question to the user.
TEST_P(GeneraFatture, ChecksTheParametersFirst) {
    claFendriFatt f;
    const QDate marzo(2025, 3, 1);
    EXPECT_EQ(f.GeneraFatture(0, 1, 4, marzo, false, {}, 0, false, {}, false),
              u"Registro IVA non corretto!"_s);
    EXPECT_EQ(f.GeneraFatture(0, 0, 0, marzo, false, {}, 0, false, {}, false),
              u"Registro IVA Vendite PA non corretto!"_s);
    // The last day of 2024 is refused, while the 1 March 2025 used by genera() is accepted.
    EXPECT_EQ(f.GeneraFatture(0, 0, 4, QDate(2024, 12, 31), false, {}, 0, false, {}, false),
              u"La data di registrazione non è corretta (Registro IVA Vendite PA)!"_s);
    EXPECT_EQ(f.GeneraFatture(1, 0, 4, marzo, false, {}, 0, false, {}, false),
              u"Tipo fatturazione non prevista!"_s);
    EXPECT_TRUE(prompt_->shown().empty());
    EXPECT_EQ(claFendriFatt::TrovaTipoPrestazione(u"4"_s), u"M,E,R,2"_s);
    // An unknown code gives an empty list, not an error.
    EXPECT_EQ(claFendriFatt::TrovaTipoPrestazione(u"9"_s), QString());
}

// Every test of the suite runs once on each database kind, and the kind's name ends the test name,
// so a failure shows which one it belongs to.
INSTANTIATE_TEST_SUITE_P(Kinds, GeneraFatture, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
