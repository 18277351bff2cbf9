// The ISTAT revaluation and the renewal proposals of the contracts: amounts,
// selections, counters, questions before the transaction, and a failed run
// that leaves nothing written.

#include "inhouse/billing/claFendriFatt.h"
#include "inhouse/tests/InternaProva.h"

using namespace Qt::StringLiterals;

TEST(claFendriFatt, RoundsUpToTheStep) {
    struct Caso {
        const char *numero, *passo, *atteso;
    };
    // A multiple of the step stays as it is (120 stays 120), anything between two steps goes up:
    // 819.06 by 5 gives 820 and 0.01 by 0.05 gives 0.05. A step of 0 gives 0 instead of a division
    // by zero.
    for (const Caso& k :
         {Caso{"123.40", "10", "130"}, Caso{"120", "10", "120"}, Caso{"-123.40", "10", "-110"},
          Caso{"819.06", "5", "820"}, Caso{"99", "0", "0"}, Caso{"0.01", "0.05", "0.05"}}) {
        SCOPED_TRACE(k.numero);
        EXPECT_EQ(claFendriFatt::ArrotondaX(euro(k.numero), euro(k.passo)), euro(k.atteso));
    }
}

// Customers 1 and 2 and the service MAN carry the ordinary cases. Customer 3 has type C, which the
// revaluation must pass over.
class Istat : public InternaKinds {
  protected:
    void SetUp() override {
        InternaKinds::SetUp();
        if (IsSkipped()) return;
        cliente(1);
        cliente(2);
        cliente(3, u"C"_s);
        prestazione(u"MAN"_s, u"M"_s);
    }
};

TEST_P(Istat, ComputeThenApply) {
    // Open-ended contract and the plain case: 1.5 % on 1000 gives 1015, rounded up to 1020, so the
    // revaluation is 20.
    const qint64 intero =
        contratto(1, 1, u"MAN"_s, euro("1000"), QDate(2020, 1, 1), QDate(9999, 12, 31), true, 2024);
    // Ending on 30 June of the working year: the index still applies to the yearly price.
    const qint64 giugno =
        contratto(1, 2, u"MAN"_s, euro("1000"), QDate(2020, 1, 1), QDate(2025, 6, 30), true, 2024);
    const qint64 altro =
        contratto(2, 1, u"MAN"_s, euro("500"), QDate(2025, 3, 1), QDate(2027, 12, 31), true, 2024);
    // This one and the next three each miss a single condition: customer of type C, no ISTAT flag,
    // ended before the working year 2025, index year other than 2024.
    const qint64 cessato =
        contratto(3, 1, u"MAN"_s, euro("1000"), QDate(2020, 1, 1), QDate(9999, 12, 31), true, 2024);
    const qint64 senza =
        contratto(2, 2, u"MAN"_s, euro("1000"), QDate(2020, 1, 1), QDate(9999, 12, 31), false, 2024);
    const qint64 finito =
        contratto(2, 3, u"MAN"_s, euro("1000"), QDate(2020, 1, 1), QDate(2024, 12, 31), true, 2024);
    const qint64 annoDopo =
        contratto(2, 4, u"MAN"_s, euro("1000"), QDate(2020, 1, 1), QDate(9999, 12, 31), true, 2025);

    claFendriFatt f;
    // With false the pass stores the increase in Rivalutazione and leaves the price alone, so it
    // can be looked at and corrected before it is applied.
    ASSERT_EQ(f.AggiornaISTAT(2024, euro("1.5"), false), QString());
    EXPECT_EQ(colonna(intero, u"Rivalutazione"_s), euro("20"));
    EXPECT_EQ(colonna(giugno, u"Rivalutazione"_s), euro("20"));
    EXPECT_EQ(colonna(altro, u"Rivalutazione"_s), euro("10"));  // 507.50 up to 510
    for (qint64 id : {cessato, senza, finito, annoDopo})
        EXPECT_EQ(colonna(id, u"Rivalutazione"_s), Amount()) << id;
    // Three contracts but two customers, since two of them belong to customer 1.
    EXPECT_EQ(f.NrCliFor(), 2);
    EXPECT_EQ(f.NrContratti(), 3);
    // Sum of the exact increases, 15 + 15 + 7.50; the next total sums the rounded ones, 20 + 20 +
    // 10.
    EXPECT_EQ(f.IstatImp(), euro("37.5"));
    EXPECT_EQ(f.IstatArr(), euro("50"));
    // Repeatable: a second computing pass starts again from the price.
    ASSERT_EQ(f.AggiornaISTAT(2024, euro("1.5"), false), QString());
    EXPECT_EQ(colonna(intero, u"Rivalutazione"_s), euro("20"));

    // A correction in the grid is what the applying pass adds.
    c().exec(u"UPDATE Contratti SET Rivalutazione = ? WHERE Id = ?"_s,
             {QVariant::fromValue(euro("25")), altro});
    // The applying pass works from the stored increases, so a zero percentage is no reason to ask
    // here.
    ASSERT_EQ(f.AggiornaISTAT(2024, Amount(), true), QString());
    EXPECT_TRUE(prompt_->shown().empty());
    EXPECT_EQ(colonna(intero, u"Prezzo"_s), euro("1020"));
    EXPECT_EQ(colonna(giugno, u"Prezzo"_s), euro("1020"));
    // 500 plus the corrected 25, not the computed 510.
    EXPECT_EQ(colonna(altro, u"Prezzo"_s), euro("525"));
    EXPECT_EQ(colonna(intero, u"Rivalutazione"_s), euro("20"));
    // Moving the index year on is what keeps the same increase from being applied twice.
    EXPECT_EQ(c().scalarInt(u"SELECT AnnoIstat FROM Contratti WHERE Id = ?"_s, {intero}), 2025);
    // The total now follows the amounts really added: 20 + 20 + 25.
    EXPECT_EQ(f.IstatImp(), euro("65"));
    // Moved on: the year no longer matches.
    ASSERT_EQ(f.AggiornaISTAT(2024, euro("1.5"), false), QString());
    EXPECT_EQ(f.NrContratti(), 0);
}

TEST_P(Istat, QuestionsComeFirstAndNothingIsAskedInside) {
    const qint64 id =
        contratto(1, 1, u"MAN"_s, euro("1000"), QDate(2020, 1, 1), QDate(9999, 12, 31), true, 2024);
    claFendriFatt f;
    // The year is checked before the percentage, and no answer has been prepared at this point.
    EXPECT_EQ(f.AggiornaISTAT(0, euro("1.5"), false), u"Anno ISTAT nullo!"_s);
    // With No the run stops and returns its own message; the question asked is read back from the
    // prompt.
    prompt_->answer(Answer::No);
    EXPECT_EQ(f.AggiornaISTAT(2024, Amount(), false), u"% ISTAT nulla!"_s);
    EXPECT_EQ(prompt_->last(), u"Attenzione, confermi % ISTAT nulla?"_s);
    // A leftover increase, to show that a confirmed 0 % overwrites it and does not skip the
    // contract.
    c().exec(u"UPDATE Contratti SET Rivalutazione = 7 WHERE Id = ?"_s, {id});
    prompt_->answer(Answer::Yes);
    EXPECT_EQ(f.AggiornaISTAT(2024, Amount(), false), QString());
    EXPECT_EQ(colonna(id, u"Rivalutazione"_s), Amount());  // no rounding at 0 %
    EXPECT_EQ(f.NrContratti(), 1);
}

TEST_P(Istat, AFailedRunSaysSoAndWritesNothing) {
    const qint64 a =
        contratto(1, 1, u"MAN"_s, euro("1000"), QDate(2020, 1, 1), QDate(9999, 12, 31), true, 2024);
    // The second contract exists to be refused by the trigger; the first must then stay unwritten,
    // whichever of them is updated first.
    contratto(2, 1, u"MAN"_s, euro("1000"), QDate(2020, 1, 1), QDate(9999, 12, 31), true, 2024);
    if (GetParam() == DbKind::File) {
        c().exec(
            u"CREATE TRIGGER blocca BEFORE UPDATE ON Contratti WHEN NEW.CliFor = 2 "
            "BEGIN SELECT RAISE(ABORT, 'riga bloccata'); END"_s);
    } else {
        // Returning NEW lets the other rows through: a NULL from a BEFORE trigger would make
        // PostgreSQL skip the update silently.
        c().exec(
            u"CREATE FUNCTION blocca() RETURNS trigger AS $$ BEGIN IF NEW.clifor = 2 THEN "
            "RAISE EXCEPTION 'riga bloccata'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"_s);
        c().exec(
            u"CREATE TRIGGER blocca BEFORE UPDATE ON Contratti FOR EACH ROW EXECUTE FUNCTION blocca()"_s);
    }
    claFendriFatt f;
    const QString istat = f.AggiornaISTAT(2024, euro("1.5"), false);
    // The failure comes back as text, with the database's own message in it, and not as an
    // exception.
    EXPECT_TRUE(istat.startsWith(u"Errore: "_s)) << istat.toStdString();
    EXPECT_TRUE(istat.contains(u"riga bloccata"_s)) << istat.toStdString();
    EXPECT_EQ(colonna(a, u"Rivalutazione"_s), Amount());
    prestazione(u"X1"_s, u"M"_s);
    // The trigger is still in place, so the proposals meet the same refusal. Neither the price nor
    // the Travaso stamp of customer 1 may remain.
    const QString proposte = f.AggiornaProposteFendri(euro("2"), euro("3"), QDate(2025, 6, 2));
    EXPECT_TRUE(proposte.startsWith(u"Errore: "_s)) << proposte.toStdString();
    EXPECT_EQ(colonna(a, u"PropPrezzo1"_s), Amount());
    EXPECT_EQ(c().scalar(u"SELECT Travaso FROM Contratti WHERE Id = ?"_s, {a}).toString(), QString());
}

TEST_P(Istat, RenewalProposals) {
    // The type decides: contracts of customer 4 (B) get no proposal, those of customer 5 (T) do.
    // Services of type V are left out in the same way.
    cliente(4, u"B"_s);
    cliente(5, u"T"_s);
    prestazione(u"VEN"_s, u"V"_s);
    prestazione(u"LUM"_s, u"2"_s);
    const QDate ctrl(2025, 3, 1);
    // The window opens the day after the control date and closes 182 days later: an end on 30
    // August 2025 is in, one on 1 March or on 31 August is out.
    const qint64 sei = contratto(1, 1, u"MAN"_s, euro("803"), QDate(2020, 1, 1), ctrl.addDays(182));
    const qint64 oggi = contratto(1, 2, u"MAN"_s, euro("803"), QDate(2020, 1, 1), ctrl);
    const qint64 troppo = contratto(1, 3, u"MAN"_s, euro("803"), QDate(2020, 1, 1), ctrl.addDays(183));
    // An open-ended contract gets a proposal although its end lies far beyond the 182 days.
    const qint64 aperto = contratto(2, 1, u"LUM"_s, euro("100"), QDate(2020, 1, 1), QDate(9999, 12, 31));
    const qint64 vendita = contratto(2, 2, u"VEN"_s, euro("100"), QDate(2020, 1, 1), ctrl.addDays(10));
    const qint64 bloccato = contratto(4, 1, u"MAN"_s, euro("100"), QDate(2020, 1, 1), ctrl.addDays(10));
    const qint64 trattativa = contratto(5, 1, u"MAN"_s, euro("100"), QDate(2020, 1, 1), ctrl.addDays(1));
    // Neither customer 6 nor the service NON exists; a contract without its customer or service is
    // passed over without an error.
    const qint64 senzaCliente = contratto(6, 1, u"MAN"_s, euro("100"), QDate(2020, 1, 1), ctrl.addDays(1));
    const qint64 senzaServizio = contratto(1, 4, u"NON"_s, euro("100"), QDate(2020, 1, 1), ctrl.addDays(1));
    const qint64 gratis = contratto(1, 5, u"MAN"_s, Amount(), QDate(2020, 1, 1), ctrl.addDays(1));

    claFendriFatt f;
    EXPECT_EQ(f.AggiornaProposteFendri(Amount(), Amount()), u"% di rinnovo nulle!"_s);
    // The control date may also come as day/month/year text.
    ASSERT_EQ(f.AggiornaProposteFendri(euro("2"), Amount(), u"01/03/2025"_s), QString());
    // 803 plus 2 % is 819.06, rounded up to the next 5. The second percentage is zero, so
    // PropPrezzo2 gets nothing.
    EXPECT_EQ(colonna(sei, u"PropPrezzo1"_s), euro("820"));
    EXPECT_EQ(colonna(sei, u"PropPrezzo2"_s), Amount());
    EXPECT_EQ(c().scalar(u"SELECT Travaso FROM Contratti WHERE Id = ?"_s, {sei}).toString(),
              u"2025/06/02 09:00:00"_s);                        // the clock, not the control date
    EXPECT_EQ(colonna(aperto, u"PropPrezzo1"_s), euro("105"));  // 102 up to 105
    EXPECT_EQ(colonna(trattativa, u"PropPrezzo1"_s), euro("105"));
    for (qint64 id : {oggi, troppo, vendita, bloccato, senzaCliente, senzaServizio, gratis}) {
        EXPECT_EQ(colonna(id, u"PropPrezzo1"_s), Amount()) << id;
        // An untouched contract also keeps Travaso at NULL, so the stamp tells which contracts a
        // run has reached.
        EXPECT_TRUE(c().scalar(u"SELECT Travaso FROM Contratti WHERE Id = ?"_s, {id}).isNull()) << id;
    }
    // Without a control date, today (2 June 2025): the one ending on 1 March is past.
    ASSERT_EQ(f.AggiornaProposteFendri(Amount(), euro("3"), QVariant()), QString());
    EXPECT_EQ(colonna(sei, u"PropPrezzo2"_s), euro("830"));  // 827.09 up to 830
    EXPECT_EQ(colonna(oggi, u"PropPrezzo2"_s), Amount());
    EXPECT_EQ(colonna(aperto, u"PropPrezzo2"_s), euro("105"));  // 103 up to 105
    EXPECT_EQ(colonna(aperto, u"PropPrezzo1"_s), euro("105"));  // kept
}

INSTANTIATE_TEST_SUITE_P(Kinds, Istat, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });
