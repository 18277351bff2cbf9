// The posting run over a range: its checks before anything is written, the
// questions asked before the transaction, and a range posted whole or not at all.

#include "common/run/Ricerche.h"
#include "common/testing/RigheScritte.h"
#include "common/testing/ServiziDiProva.h"
#include "invoices/tests/ContabilizzazioneProva.h"

using namespace prova;

namespace {

// Adds nothing to the shared fixture: it gives these tests a suite name of their own, which TEST_P
// and the instantiation at the end both refer to. GoogleTest builds a new fixture object for each
// test, so the fixture's non-static members start afresh.
class ContabilizzaFatture : public ContabilizzazioneProva {};

// The two registration dates stand on either side of the limit for a document of 1 March 2025: 16
// March is 15 days later and passes, 17 March is 16 days later and is refused.
TEST_P(ContabilizzaFatture, TheFifteenDayRuleRefusesTheWholeRange) {
    documento(1, {{"100.00"}});
    documento(2, {{"100.00"}}, {}, QDate(2025, 3, 1));
    ScelteContabilizzaFatture s = scelte();
    s.DataReg = u"16/03/2025"_s;
    // Only number 1 is posted here, so that number 2 is still unposted when the later date is
    // tried.
    s.DalN = s.AlN = u"1"_s;
    ASSERT_TRUE(posta(s)) << prompt_->texts().join(u'|').toStdString();
    // Taken after the first posting, so that the comparison below measures the refused run alone.
    const QString prima = conteggi();
    s.DataReg = u"17/03/2025"_s;
    // Empty bounds set no limit on the numbers. Number 1 already has its entry, so the refusal
    // names number 2.
    s.DalN = s.AlN = QString();
    EXPECT_FALSE(posta(s));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, Impossibile contabilizzare la Fattura n.2: \r\n la data di "
              u"registrazione non può superare i 15 giorni dalla data della fattura!"_s);
    EXPECT_EQ(conteggi(), prima);
    // Credit notes are not bound by it.
    documento(3, {{"-10.00"}}, {}, QDate(2025, 3, 1), u"N"_s);
    // The registration date stays at 17 March, 16 days after the note's own date, so this posting
    // shows the exemption and not merely a date within the limit.
    s.Tipo = u"NA"_s;
    EXPECT_TRUE(posta(s)) << prompt_->texts().join(u'|').toStdString();
}

// The failing document is the last of three, so the first two have already been worked through
// when the run stops and their entries must be undone with it.
TEST_P(ContabilizzaFatture, AFailureAnywhereLeavesTheRangeUnpostedAndTheMessagesShown) {
    documento(1, {{"100.00"}});
    documento(2, {{"200.00"}});
    // The third's total does not agree with its rows: its entry is unbalanced.
    documento(3, {{"300.00"}});
    // The agreeing total is 300.00 plus 22% VAT, that is 366.00, the value put back further down.
    c().exec(u"UPDATE Ricevute SET Totale = ? WHERE NumReg = 3"_s, {v(imp("999"))});
    const QString prima = conteggi();
    EXPECT_FALSE(posta(scelte()));
    EXPECT_EQ(prompt_->last(), u"Aggiornamento Prima Nota interrotto!"_s);
    EXPECT_EQ(conteggi(), prima);
    // Two registrations had been announced before the third failed. Their lines stay readable in
    // the message area although the entries themselves are gone.
    EXPECT_EQ(messaggi_.count(u"Registrazione nr."_s), 2) << messaggi_.toStdString();
    // Once mended, the same run posts the three.
    c().exec(u"UPDATE Ricevute SET Totale = ? WHERE NumReg = 3"_s, {v(imp("366"))});
    EXPECT_TRUE(posta(scelte())) << prompt_->texts().join(u'|').toStdString();
    // A NumPN above 0 tells a posted document, so a count of 3 shows that the mended run left none
    // out.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Ricevute WHERE NumPN > 0"_s), 3);
    // A run repeated after a complete one finds nothing.
    EXPECT_FALSE(posta(scelte()));
    EXPECT_EQ(prompt_->last(), u"Attenzione, non ci sono fatture da elaborare!"_s);
}

// The rows a run stores, compared whole with those it is known to store: a
// collected invoice on two VAT codes and two revenue accounts (an assessment and
// a collection order), and one not collected.
TEST_P(ContabilizzaFatture, ARunStoresTheKnownRows) {
    // Three rows of 100.00: two at VAT code 22, the second of them on service AL and so on account
    // 70.1.2, and one at code 50. VAT is 44.00 on the first two and 22.00 on the third, which
    // gives a total of 366.00.
    documento(1, {{"100.00"}, {"100.00", "22", "AL"}, {"100.00", "50"}}, incassata);
    // Without a collection the entry stops at the customer's debit of 305.00 (250.00 plus 55.00
    // VAT), and no collection order is expected for it.
    documento(2, {{"250.00"}});
    ASSERT_TRUE(posta(scelte())) << prompt_->texts().join(u'|').toStdString();
    // The expected rows follow the order of these table names, so a table added here needs its
    // rows at the matching place in the list below. PrimaNotaScad has none there, which asserts
    // that the run stores no row in it.
    const QStringList scritte = prova::RigheScritte(
        c(), {u"PrimaNotaTesta"_s, u"PrimaNotaRighe"_s, u"PrimaNotaFin"_s, u"PrimaNotaIVA"_s,
              u"PrimaNotaScad"_s, u"Accertamenti"_s, u"AccertamentiRighe"_s, u"Reversali"_s,
              u"ReversaliRighe"_s, u"TotaliCapitolo"_s, u"Ricevute"_s});
    // Amounts are stored as ten-thousandths: 3660000 is 366.00. The 22.00 of VAT at code 50 is
    // divided in two, 11.00 to account 30.1.2 with the other VAT and 11.00 to 70.1.1 with the
    // revenue. TotaliCapitolo adds up both documents: 300.00 + 11.00 + 250.00 = 561.00 on the
    // first line, 44.00 + 11.00 + 55.00 = 110.00 on the second.
    const QStringList attese{
        u"PrimaNotaTesta: 2025|1|2025-03-10|Rossi Srl - Fattura 1|1|F|1|2025-03-01|C|1|1|2025-03-01|-|3660000|660000|-|0|2025|-|0|-|0|-|0|-|-|-|-|-|-|0|-|-|-|0|-|-|-|-|-|0|0|0|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|mario|-|0|-|-|0|-|-"_s,
        u"PrimaNotaTesta: 2025|2|2025-03-10|Rossi Srl - Fattura 2|1|F|2|2025-03-01|C|1|2|2025-03-01|-|3050000|550000|-|0|2025|-|0|-|0|-|0|-|-|-|-|-|-|0|-|-|-|0|-|-|-|-|-|0|0|0|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|mario|-|0|-|-|0|-|-"_s,
        u"PrimaNotaRighe: 2025|1|1|10|1|1|1|-|0|-|-|-|-|-|D|3660000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2025|1|2|10|1|1|1|-|0|-|-|-|-|-|A|3660000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2025|1|3|15|1|1|-|-|0|-|-|-|-|-|D|3660000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2025|1|4|70|1|1|-|22|1|E|1|2|3|0|A|1000000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2025|1|5|70|1|2|-|22|1|E|1|2|3|0|A|1000000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2025|1|6|70|1|1|-|50|1|E|1|2|3|0|A|1000000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2025|1|7|30|1|2|-|-|1|E|1|2|4|0|A|440000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2025|1|8|70|1|1|-|-|1|E|1|2|3|0|A|110000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2025|1|9|30|1|2|-|-|1|E|1|2|4|0|A|110000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2025|2|1|10|1|1|1|-|0|-|-|-|-|-|D|3050000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2025|2|2|70|1|1|-|22|1|E|1|2|3|0|A|2500000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2025|2|3|30|1|2|-|-|1|E|1|2|4|0|A|550000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaFin: 2025|1|1|-|-|-|1|1000000|1|1|10|1|1|-|-|-|-|2025|1|-|-|-|-|0|-|0"_s,
        u"PrimaNotaFin: 2025|1|2|-|1|-|-|3660000|-|1|10|1|1|-|-|-|-|-|-|-|-|2025|1|-|-|0"_s,
        u"PrimaNotaFin: 2025|1|3|-|-|-|1|1000000|2|1|10|1|1|-|-|-|-|2025|2|-|-|-|-|0|-|0"_s,
        u"PrimaNotaFin: 2025|1|4|-|-|-|1|1000000|3|1|10|1|1|-|-|-|-|2025|3|-|-|-|-|0|-|0"_s,
        u"PrimaNotaFin: 2025|1|5|-|-|-|1|440000|4|1|10|1|1|-|-|-|-|2025|4|-|-|-|-|0|-|0"_s,
        u"PrimaNotaFin: 2025|1|6|-|-|-|1|110000|5|1|10|1|1|-|-|-|-|2025|5|-|-|-|-|0|-|0"_s,
        u"PrimaNotaFin: 2025|1|7|-|-|-|1|110000|6|1|10|1|1|-|-|-|-|2025|6|-|-|-|-|0|-|0"_s,
        u"PrimaNotaFin: 2025|2|1|-|-|-|2|2500000|1|1|10|1|1|-|-|-|-|2025|7|-|-|-|-|0|-|0"_s,
        u"PrimaNotaFin: 2025|2|2|-|-|-|2|550000|2|1|10|1|1|-|-|-|-|2025|8|-|-|-|-|0|-|0"_s,
        u"PrimaNotaIVA: 2025|1|22|220000|2000000|440000|0|0"_s,
        u"PrimaNotaIVA: 2025|1|50|220000|1000000|110000|0|110000"_s,
        u"PrimaNotaIVA: 2025|2|22|220000|2500000|550000|0|0"_s,
        u"Accertamenti: 2025|1|-|0|2025-03-10|Fattura 1|-|1|1|-|-|-|-|-|-|mario|-|-|-|-|-|-|0"_s,
        u"Accertamenti: 2025|2|-|0|2025-03-10|Fattura 2|-|1|0|-|-|-|-|-|-|mario|-|-|-|-|-|-|0"_s,
        u"AccertamentiRighe: 2025|1|1|-|-|-|E|1|2|3|0|Riga|2025-03-10|-|1000000|-|1000000|1000000|1000000|1|0|0|-|-|-|-|-|-"_s,
        u"AccertamentiRighe: 2025|1|2|-|-|-|E|1|2|3|0|Riga|2025-03-10|-|1000000|-|1000000|1000000|1000000|1|0|0|-|-|-|-|-|-"_s,
        u"AccertamentiRighe: 2025|1|3|-|-|-|E|1|2|3|0|Riga|2025-03-10|-|1000000|-|1000000|1000000|1000000|1|0|0|-|-|-|-|-|-"_s,
        u"AccertamentiRighe: 2025|1|4|-|-|-|E|1|2|4|0|-|2025-03-10|-|440000|-|440000|440000|440000|1|0|0|-|-|-|-|-|-"_s,
        u"AccertamentiRighe: 2025|1|5|-|-|-|E|1|2|3|0|-|2025-03-10|-|110000|-|110000|110000|110000|1|0|0|-|-|-|-|-|-"_s,
        u"AccertamentiRighe: 2025|1|6|-|-|-|E|1|2|4|0|-|2025-03-10|-|110000|-|110000|110000|110000|1|0|0|-|-|-|-|-|-"_s,
        u"AccertamentiRighe: 2025|2|7|-|-|-|E|1|2|3|0|Riga|2025-03-10|-|2500000|-|2500000|0|0|0|0|0|-|-|-|-|-|-"_s,
        u"AccertamentiRighe: 2025|2|8|-|-|-|E|1|2|4|0|-|2025-03-10|-|550000|-|550000|0|0|0|0|0|-|-|-|-|-|-"_s,
        u"Reversali: 2025|1|1|2025-03-10|3660000|1|TreCentoSessantaSei/00|1|15|1|1|Fattura 1|-|0|-|0|-|-|-|-|-|-|-|-|mario|-|0"_s,
        u"ReversaliRighe: 2025|1|1|1|1000000|-|-|-|2025|1|-|-|-|-"_s,
        u"ReversaliRighe: 2025|1|1|1|1000000|-|-|-|2025|2|-|-|-|-"_s,
        u"ReversaliRighe: 2025|1|1|1|1000000|-|-|-|2025|3|-|-|-|-"_s,
        u"ReversaliRighe: 2025|1|1|1|440000|-|-|-|2025|4|-|-|-|-"_s,
        u"ReversaliRighe: 2025|1|1|1|110000|-|-|-|2025|5|-|-|-|-"_s,
        u"ReversaliRighe: 2025|1|1|1|110000|-|-|-|2025|6|-|-|-|-"_s,
        u"TotaliCapitolo: A|2025|E|1|2|3|0|-1|-1|2025-03-10|5610000"_s,
        u"TotaliCapitolo: A|2025|E|1|2|4|0|-1|-1|2025-03-10|1100000"_s,
        u"Ricevute: 2025|F|1|1|2025-03-01|1|1|15|1|1|Fattura 1|3660000|-|-|-|3000000|660000|0|0|0|0|0|0|0|0|0|0|-|-|-|-|-|-|-|-|-|-|-|0|-|-|-|-|0|-|-|-|-|-|-|-|-|-|0|-|-|-|0"_s,
        u"Ricevute: 2025|F|1|2|2025-03-01|2|1|0|0|0|Fattura 2|3050000|-|-|-|2500000|550000|0|0|0|0|0|0|0|0|0|0|-|-|-|-|-|-|-|-|-|-|-|0|-|-|-|-|0|-|-|-|-|-|-|-|-|-|0|-|-|-|0"_s,
    };
    // Joined into one text, so the number and order of the rows count as well as their content,
    // and a mismatch is reported as a difference between lines.
    EXPECT_EQ(scritte.join(u'\n').toStdString(), attese.join(u'\n').toStdString());
}

// The same two documents are run three times: with no pagoPA service, with one that does not know
// the code, and with one that does. The first two runs must leave the counts as they were.
TEST_P(ContabilizzaFatture, APagoPAPaymentIsFoundByItsIUVOrTheRunStops) {
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('PagoPA', '1')"_s);
    documento(1, {{"100.00"}}, incassata);
    documento(2, {{"100.00"}}, [](claRicevute& t) {
        incassata(t);
        // The blanks around the code are deliberate: the request and the message checked below
        // carry it without them.
        t.IUV = u" RF18000000000000000000042 "_s;
    });
    const QString prima = conteggi();
    // No PagoPA in this build.
    EXPECT_FALSE(posta(scelte()));
    EXPECT_EQ(prompt_->last(), u"pagoPA: funzione non disponibile in questa versione."_s);
    EXPECT_EQ(conteggi(), prima);

    // The test keeps its own pointer to the service, to read the requests it received and to give
    // it a payment between two runs.
    auto pagopa = std::make_shared<testing_servizi::PagoPA>();
    Servizi::InUso<ServiziPagoPA> uso(pagopa);
    EXPECT_FALSE(posta(scelte()));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione: IUV RF18000000000000000000042 non trovato fra i versamenti pagoPA"_s);
    EXPECT_EQ(conteggi(), prima);
    // value(0) gives an empty string when no request was made, so the check fails instead of
    // reading past the end of the list.
    EXPECT_EQ(pagopa->richieste.value(0), u"|RF18000000000000000000042"_s);

    pagopa->versamenti[u"RF18000000000000000000042"_s] = 31;
    ASSERT_TRUE(posta(scelte())) << prompt_->texts().join(u'|').toStdString();
    // Both documents are collected, but exactly one collection row may carry the payment's id, and
    // the service must be told of payment 31 once.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ReversaliRighe WHERE IdPagoPaVersamento = 31"_s), 1);
    EXPECT_EQ(pagopa->aggiornati, QVector<int>{31});
}

TEST_P(ContabilizzaFatture, InputAndMasterDataAreCheckedBeforeAnythingIsWritten) {
    documento(1, {{"100.00"}});
    documento(2, {});
    const QString prima = conteggi();
    // scelta alters a fresh copy of the usual choices, messaggio is the last prompt expected, and
    // area is the whole text expected in messaggi_, empty where the refusal is only prompted.
    struct Caso {
        const char* nome;
        std::function<void(ScelteContabilizzaFatture&)> scelta;
        QString messaggio;
        QString area;
    } casi[] = {
        {"a lower bound without an upper one",
         [](ScelteContabilizzaFatture& s) { s.DalN = u"5"_s; },
         u"Attenzione, le scelte contengono errori:\r\nil numero iniziale è MAGGIORE del numero finale\r\n"_s,
         {}},
        {"the last date after the registration date",
         [](ScelteContabilizzaFatture& s) { s.DataReg = u"05/03/2025"_s; },
         u"Attenzione, le scelte contengono errori:\r\nla data finale è superiore al 05/03/2025\r\n"_s,
         {}},
        {"no series, none made yet: where they are made is named",
         [](ScelteContabilizzaFatture& s) { s.Serie.reset(); },
         u"Attenzione, le scelte contengono errori:\r\nla serie non è stata selezionata\r\n(le serie si "
         u"inseriscono in Tabelle ▸ Numerazioni Mandati/Reversali, colonna \"Codice\")\r\n"_s,
         {}},
        {"a head without rows", [](ScelteContabilizzaFatture&) {},
         u"Attenzione, impossibile contabilizzare le ricevute a causa di informazioni insufficienti!"_s,
         u"Attenzione: prestazione mancante nella registrazione numero 2"_s},
        {"nothing in the range",
         [](ScelteContabilizzaFatture& s) { s.AllaData = u"28/02/2025"_s; },
         u"Attenzione, non ci sono fatture da elaborare!"_s,
         {}},
    };
    // The case that alters nothing fails on document 2 alone, although document 1 is complete. The
    // last case ends the range on 28 February, before the documents' date of 1 March, so the
    // missing rows are not reported.
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        ScelteContabilizzaFatture s = scelte();
        caso.scelta(s);
        // Drops the prompts of the previous case, so that the text compared comes from this run.
        prompt_->clear();
        EXPECT_FALSE(posta(s));
        EXPECT_EQ(prompt_->last(), caso.messaggio);
        // The last case expects an empty area right after one that filled it, so a run must not
        // carry over earlier messages.
        EXPECT_EQ(messaggi_, caso.area);
        EXPECT_EQ(conteggi(), prima);
    }
    // A service whose accounts are missing is named.
    c().exec(u"DELETE FROM RicevuteRighe"_s);
    // The service is inserted without any account, and a single run must report both missing ones.
    c().exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES ('XX', 'Vuota', 'S')"_s);
    documento(3, {{"10.00", "22", "XX"}});
    ScelteContabilizzaFatture s = scelte();
    // Heads 1 and 2 still exist but now have no rows. The bounds keep them out, so only the
    // accounts of service XX are reported.
    s.DalN = s.AlN = u"3"_s;
    EXPECT_FALSE(posta(s));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, impossibile contabilizzare le fatture a causa di informazioni insufficienti!"_s);
    EXPECT_EQ(messaggi_,
              u"Attenzione, conto finanziario inesistente su Prestazione XX - Vuota\r\n"
              u"Attenzione, conto economico/patrimoniale inesistente su Prestazione XX - Vuota\r\n"_s);
}

TEST_P(ContabilizzaFatture, TheCustomersAccountIsAskedForBeforeTheTransactionWithNothingLocked) {
    c().exec(u"UPDATE CliFor SET Mastro = 0, Conto = 0, Partita = 0 WHERE Codice = 1"_s);
    documento(1, {{"100.00"}});
    const QString prima = conteggi();
    // While the question is open another connection changes the document.
    auto altra = db::Connection::open(c().options());
    std::optional<QVariantMap> scelta;
    Seams::setPickers(std::make_unique<Pickers>());
    QVariantMap argomenti;
    // scelta is captured by reference: empty, it stands for a search closed without a choice, and
    // filling it later changes the answer without registering the search again. The update made
    // here on the other connection could not go through if the run held a lock on the document
    // while asking.
    Seams::pickers().add(Conti::Ricerche, [&](const QVariantMap& a) {
        argomenti = a;
        altra->exec(u"UPDATE Ricevute SET Riferimento = 'altro utente' WHERE NumReg = 1"_s);
        return scelta;
    });
    prompt_->answer(Answer::Yes);  // the account question (after the confirmation)
    EXPECT_FALSE(posta(scelte()));
    // Index 1 is the second prompt, since the confirmation comes first.
    EXPECT_EQ(
        prompt_->texts().value(1),
        u"Attenzione: Il Cliente/Fornitore \"Rossi Srl\" non ha la codifica sul conto di Riferimento!\r\n"
        u"Modificarlo manualmente?"_s);
    EXPECT_EQ(argomenti.value(u"HelpTipo"_s), u"PdcEP"_s);
    EXPECT_EQ(argomenti.value(u"FlagCF"_s), u"C"_s);
    EXPECT_EQ(messaggi_, u"Contabilizzazione annullata!"_s);
    EXPECT_EQ(conteggi(), prima);
    // The other user's change must outlive the cancelled run.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Ricevute WHERE Riferimento = 'altro utente'"_s), 1);

    // The account chosen is written into the customer's record with the entry.
    scelta = QVariantMap{{u"Mastro"_s, 10}, {u"Conto"_s, 1}, {u"Partita"_s, 1}};
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(posta(scelte())) << prompt_->texts().join(u'|').toStdString();
    // The customer's debit is 100.00 plus 22% VAT, on the account just chosen.
    EXPECT_EQ(righe(numPN(1)).value(0), u"10.1.1 D 122.00"_s);
    // Packs two columns into one number: 10 * 100 + 1 = 1001. Conto is not part of it.
    EXPECT_EQ(conta(u"SELECT Mastro * 100 + Partita FROM CliFor WHERE Codice = 1"_s), 1001);
    // The registered search refers to this test's local variables, so it must be removed before
    // they go out of scope.
    Seams::setPickers(nullptr);
}

// Runs the tests above once for each database kind, with KindName supplying the suffix of their
// names. A TEST_P added to the suite is included without being listed here.
INSTANTIATE_TEST_SUITE_P(Kinds, ContabilizzaFatture, SORVANE_BOTH_KINDS, KindName());

}  // namespace
