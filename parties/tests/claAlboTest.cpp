// The register product's database: a small register file made by the test.

#include "parties/claAlbo.h"
#include "parties/tests/AlboProva.h"

#include "body/claEnte.h"
#include "common/testing/ScriptedPrompt.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Smallest excess used below: added to what is still due, or paid on a fee with nothing left, it
// has to trigger the question.
const Amount kCentesimo = Amount::fromRaw(100);

// The helpers are inherited as protected because each TEST_F body is a subclass of this fixture
// and can still reach them. A test that needs the database calls crea() first.
class claAlboFile : public ::testing::Test, protected prova::AlboProva {};

const QString kGiaPagata =
    u"Attenzione, la riscossione è collegata ad una quota su Albo che risulta già pagata! Confermi "
    u"ugualmente "
    u"la registrazione?\nConfermando la registrazione la riscossione non sarà collegata a nussun pagamento "
    u"in "
    u"Albo!"_s;

// The constructor gives the only message; the four operations then return an empty string in
// silence. Comparing with QString() accepts null and empty alike.
TEST_F(claAlboFile, WithoutItsDatabaseEveryOperationGivesNothing) {
    UseScriptedPrompt p;
    Globale::Ente() = claEnte();
    claAlbo albo;
    EXPECT_FALSE(albo.Aperto());
    EXPECT_EQ(
        p->texts(),
        QStringList{u"Impossibile aprire il database Albo per l'aggiornamento delle quote!\nAprire la "
                    u"procedura 'Strumenti->Quote->Generazione Quote' e impostare il percorso corretto."_s});
    EXPECT_EQ(p->shown().front().icon, Icon::Critical);
    EXPECT_EQ(albo.AggiornaQuoteAlbo(u"Albo5"_s, QDate(2025, 6, 2), u"x"_s, Amount::fromUnits(1)), QString());
    EXPECT_EQ(albo.CancellaQuotePagateAlbo(u"Albo9"_s), QString());
    EXPECT_EQ(albo.AggiornaQuotePagateMAV(u"Mav7"_s), QString());
    EXPECT_EQ(albo.CancellaQuoteDovuteAlbo(u"Albo5"_s), QString());
    EXPECT_EQ(p->texts().size(), 1);
}

TEST_F(claAlboFile, CollectionOfTheRemainderIsRecordedOnTheFee) {
    crea();
    UseScriptedPrompt p;
    // The path is read when claAlbo is built. Resetting the global body afterwards must not
    // matter, since the object goes on with the database it has opened.
    Globale::Ente().DbAlboPath = percorso_;
    claAlbo albo;
    Globale::Ente() = claEnte();
    const QString descrizione = u"Quota di iscrizione 2025 di Esempio"_s;
    const QString r =
        albo.AggiornaQuoteAlbo(u"Albo5"_s, QDate(2025, 6, 2), descrizione, Amount::fromUnits(60));
    // The result is "Albo" plus the number of the new payment row, 10, not that of the fee, 5.
    EXPECT_EQ(r, u"Albo10"_s);
    EXPECT_TRUE(p->texts().isEmpty());
    auto c = leggi();
    db::Query q = c->query(u"SELECT * FROM quote_pagate WHERE progressivo = 10"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(u"cd_tip_collegio"_s), u"C"_s);
    EXPECT_EQ(q.integer(u"cd_matr"_s), 77);
    EXPECT_EQ(q.text(u"cd_tip_pagamento"_s), u"BON"_s);
    EXPECT_EQ(q.date(u"dt_versamento"_s), QDate(2025, 6, 2));
    EXPECT_EQ(q.amount(u"ip_incassatoEuro"_s), Amount::fromUnits(60));
    EXPECT_EQ(q.amount(u"ip_versatoEuro"_s), Amount::fromUnits(60));
    // The text is cut to 20 characters, here "Quota di iscrizione " with its final space.
    EXPECT_EQ(q.text(u"Causale"_s), descrizione.left(20));
    EXPECT_TRUE(q.flag(u"fl_travaso"_s));
    EXPECT_EQ(q.integer(u"link_dovuto"_s), 5);
    q = c->query(u"SELECT * FROM quote_dovute WHERE progressivo = 5"_s);
    ASSERT_TRUE(q.next());
    // The fee had 40 paid, so 40 + 60 = 100 settles it; the payment row above holds only the 60.
    EXPECT_EQ(q.amount(u"quota_pagataEuro"_s), Amount::fromUnits(100));
    EXPECT_EQ(q.date(u"data_pagamento"_s), QDate(2025, 6, 2));
    EXPECT_EQ(q.text(u"cd_status"_s), u"4"_s);
    EXPECT_TRUE(q.flag(u"link_manuale"_s));
    // Releases the finished result before the same connection runs other statements.
    q = db::Query();
    // The member's flag by kind: a member of the register, not the company of the same number.
    EXPECT_EQ(c->scalarInt(u"SELECT fl_web FROM ragioniere WHERE cd_matr = 77"_s), 1);
    EXPECT_EQ(c->scalarInt(u"SELECT fl_web FROM associati WHERE cd_gruppo = 77"_s), 0);
}

TEST_F(claAlboFile, CollectionBeyondTheFeeOrWithoutItAsks) {
    crea();
    // trovata picks the expected question. An empty risultato stands for a collection that was not
    // accepted.
    struct Caso {
        const char* riferimento;
        Amount importo;
        Answer risposta;
        const char* risultato;
        bool trovata;
    };
    const Amount resto = Amount::fromUnits(60);
    // Fee 5 has 60 left, so 60 plus the excess goes over; fee 6 has nothing left, so the excess
    // alone does. Fee 404 does not exist. No gives an empty result, Yes gives "Albo0", the
    // reference of a collection linked to no payment.
    for (const Caso& c : {Caso{"Albo5", resto + kCentesimo, Answer::No, "", true},
                          Caso{"Albo5", resto + kCentesimo, Answer::Yes, "Albo0", true},
                          Caso{"Albo6", kCentesimo, Answer::Yes, "Albo0", true},
                          Caso{"Albo404", kCentesimo, Answer::No, "", false},
                          Caso{"Albo404", kCentesimo, Answer::Yes, "Albo0", false}}) {
        UseScriptedPrompt p;
        p->answer(c.risposta);
        claAlbo albo(percorso_);
        EXPECT_EQ(
            albo.AggiornaQuoteAlbo(QString::fromLatin1(c.riferimento), QDate(2025, 6, 2), u"x"_s, c.importo),
            QString::fromLatin1(c.risultato))
            << c.riferimento;
        ASSERT_EQ(p->shown().size(), 1u);
        EXPECT_EQ(
            p->shown().front().text,
            c.trovata
                ? kGiaPagata
                : QString(kGiaPagata).replace(u"su Albo che risulta già pagata"_s, u"non trovata su Albo"_s));
        EXPECT_EQ(p->shown().front().buttons, Buttons::YesNo);
    }
    // Even the Yes answers write nothing here: the two payments made by crea() are still the only
    // ones, and fee 5 keeps its 40.
    EXPECT_EQ(pagamenti(), 2);
    EXPECT_EQ(leggi()->scalarAmount(u"SELECT quota_pagataEuro FROM quote_dovute WHERE progressivo = 5"_s),
              Amount::fromUnits(40));
}

// The amount of 10 fits in the 60 still due, so no question comes up and the single message is the
// error. The unchanged payment count and member flag show that the operation is undone as a whole.
TEST_F(claAlboFile, FailureOnTheFeeLeavesNoPayment) {
    crea(true);
    UseScriptedPrompt p;
    claAlbo albo(percorso_);
    EXPECT_EQ(albo.AggiornaQuoteAlbo(u"Albo5"_s, QDate(2025, 6, 2), u"x"_s, Amount::fromUnits(10)),
              QString());
    ASSERT_EQ(p->texts().size(), 1);
    EXPECT_TRUE(p->last().startsWith(u"Si è verificato un errore: "_s)) << p->last().toStdString();
    EXPECT_EQ(pagamenti(), 2);
    EXPECT_EQ(leggi()->scalarInt(u"SELECT fl_web FROM ragioniere WHERE cd_matr = 77"_s), 0);
}

// The result tells the caller which fee was freed: deleting payment 9 returns "Albo6", and fee 6
// goes back to unpaid with amount, date, status and manual link all reset.
TEST_F(claAlboFile, DeletingAPaymentGivesItsFeeBack) {
    crea();
    UseScriptedPrompt p;
    claAlbo albo(percorso_);
    EXPECT_EQ(albo.CancellaQuotePagateAlbo(u"Albo9"_s), u"Albo6"_s);
    auto c = leggi();
    db::Query q = c->query(u"SELECT * FROM quote_dovute WHERE progressivo = 6"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.amount(u"quota_pagataEuro"_s), Amount());
    EXPECT_TRUE(q.isNull(u"data_pagamento"_s));
    EXPECT_EQ(q.text(u"cd_status"_s), u"0"_s);
    EXPECT_FALSE(q.flag(u"link_manuale"_s));
    // Ends this read before albo deletes again through its own connection.
    q = db::Query();
    EXPECT_EQ(c->scalarInt(u"SELECT COUNT(*) FROM quote_pagate WHERE progressivo = 9"_s), 0);
    // An unlinked collection and a payment without fee come back as they are.
    EXPECT_EQ(albo.CancellaQuotePagateAlbo(u"Albo0"_s), u"Albo0"_s);
    EXPECT_EQ(albo.CancellaQuotePagateAlbo(u"Albo7"_s), u"Albo7"_s);
    // Payment 7 has no fee and returns its own reference, yet its row is deleted like that of 9.
    EXPECT_EQ(pagamenti(), 0);
    EXPECT_TRUE(p->texts().isEmpty());
}

TEST_F(claAlboFile, FeeWithAPaymentIsNotDeleted) {
    crea();
    UseScriptedPrompt p;
    {
        // The inner scope ends this object before another one opens the same file.
        claAlbo albo(percorso_);
        EXPECT_EQ(albo.CancellaQuoteDovuteAlbo(u"Albo6"_s), QString());
        EXPECT_EQ(p->texts(),
                  QStringList{u"Attenzione, cancellazione annullata: l'accertamento è collegato ad una "
                              u"quota su Albo che risulta pagata!"_s});
    }
    claAlbo albo(percorso_);
    EXPECT_EQ(albo.CancellaQuoteDovuteAlbo(u"Albo5"_s), u"Albo5"_s);
    // A successful deletion closes the database, so the next call needs a new claAlbo.
    EXPECT_FALSE(albo.Aperto());
    // A fee that is not there counts as deleted: its reference comes back, unlike the empty string
    // of a refusal.
    EXPECT_EQ(claAlbo(percorso_).CancellaQuoteDovuteAlbo(u"Albo404"_s), u"Albo404"_s);
    EXPECT_EQ(leggi()->scalarInt(u"SELECT COUNT(*) FROM quote_dovute"_s), 1);
}

// The number after "Mav" is that of the payment row. Only row 7 has its flag cleared; row 9 is the
// control.
TEST_F(claAlboFile, MavPaymentGoesBackToTheImport) {
    crea();
    UseScriptedPrompt p;
    EXPECT_EQ(claAlbo(percorso_).AggiornaQuotePagateMAV(u"Mav7"_s), u"Mav7"_s);
    auto c = leggi();
    EXPECT_EQ(c->scalarInt(u"SELECT fl_travaso FROM quote_pagate WHERE progressivo = 7"_s), 0);
    EXPECT_EQ(c->scalarInt(u"SELECT fl_travaso FROM quote_pagate WHERE progressivo = 9"_s), 1);
}

}  // namespace
