// The fees, write-offs and members read from the member-register service on
// loopback into the fee work set and the registry: the split of the amounts,
// the keys that recognise what was posted, and the stops of the paged reads.

#include "body/claEnte.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "fees/ImportaVendamo.h"
#include "fees/tests/QuoteProva.h"
#include "parties/claVendamo.h"
#include "parties/tests/PeerVendamo.h"
#include "shell/claAbilitazioni.h"

#include <string>

using namespace Qt::StringLiterals;
using prova::cent;
using prova::euro;

namespace {

// One page with two members whose RegistryId and FiscalCode agree with the fees of kQuote: 101
// owns fee 11 and 102 owns fee 12. SUBSCRIBED and SUSPENDED members both end in CliFor, while the
// paged test below shows that a CANCELLED one is neither logged nor stored. Changing an ID or a
// code here breaks the tie between member and fee.
const char* kMembri = R"({"Data":{"Pages":1,"Items":[
 {"RegistryId":101,"RegistryCategory":"Professionisti","RegistryStatus":"SUBSCRIBED",
  "PersonalData":{"PhysicalPerson":{"GeneralData":{"LastName":"Rossi","Name":"Mario","FiscalCode":"RSSMRA80A01H501U"}}}},
 {"RegistryId":102,"RegistryCategory":"Professionisti","RegistryStatus":"SUSPENDED",
  "PersonalData":{"PhysicalPerson":{"GeneralData":{"LastName":"Verdi","Name":"Luca","FiscalCode":"VRDLCU80A01H501X"}}}}]}})";

// An annual fee of 150.00 of which 30.00 council and 20.00 additional, and one of 80.00.
const char* kQuote = R"({"Data":{"QuoteInstalments":[
  {"Id":11,"Year":2024,"Description":"Quota 2024","TotalAmount":200,"AgencyAmount":150,"CouncilAmount":30,
   "AdditionalAmount":20,"PaymentContribution":"Contributo annuale","RegistryId":101,
   "RegistryFiscalCode":"RSSMRA80A01H501U","InstalmentExpirationDate":"2024-03-31T00:00:00"},
  {"Id":12,"Year":2024,"Description":"Quota 2024","TotalAmount":80,"AgencyAmount":80,"CouncilAmount":0,
   "AdditionalAmount":0,"PaymentContribution":"Contributo annuale","RegistryId":102,
   "RegistryFiscalCode":"VRDLCU80A01H501X"}],"LatePayments":[]}})";

// Fixture that joins the database of the base class to the scripted service in peer_. A test gives
// peer_ its answers, calls importa() and then looks at the prompts, the work set and the tables.
// Answers and recorded calls stay in peer_ for the whole test, so a later step changes an answer
// by setting the same route again, and request counts add up over the runs of one test.
class ImportaVendamo : public prova::QuoteProva {
  protected:
    void SetUp() override {
        // Opened before the base set-up and closed after the base tear-down, so the run encloses
        // everything the base class does.
        run_.emplace();
        QuoteProva::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // here. TearDown still runs after a skip; resetting the empty optionals and the empty
        // pointer then does nothing.
        if (IsSkipped()) return;
        installazione_.emplace(peer_);
        installazione_->indirizzi(1);
        Globale::Ente().CodFisc = u"80012345678"_s;
        // The body E42 and the end point 1 are written here as a parameter and repeated on the
        // object below that stores the credentials; the two must agree.
        ASSERT_TRUE(claAbilitazioni().ScriviParametro(u"Vendamo"_s, u"1"_s, u"<IdEnte>E42<EndPoint>1"_s));
        claVendamo v;
        v.IdEnte = u"E42"_s;
        v.WsEndPoint = 1;
        v.WsUser = u"utente"_s;
        v.WsPassword = u"segreta"_s;
        ASSERT_TRUE(v.AggiornaCredenziali());
        // Built only after the parameter and the credentials are stored. Nothing is set on this
        // object by hand, so flAttivo being true shows that it picked up the stored configuration.
        ws_ = std::make_unique<claVendamo>();
        ASSERT_TRUE(ws_->flAttivo);
    }
    void TearDown() override {
        // The client goes first, while the database and the installation it was built on still
        // exist. The installation follows the base tear-down, and the run closes last.
        ws_.reset();
        QuoteProva::TearDown();
        installazione_.reset();
        ente_.reset();
        run_.reset();
    }
    // Options common to the import runs: the register, the year 2024 and the update flag. What to
    // read is left to the test, which adds Quote, Abbuoni or SoloIscritti; the split flags are
    // left alone too.
    static OpzioniImportaVendamo opzioni() {
        OpzioniImportaVendamo o;
        o.Albo = true;
        o.Anno = 2024;
        o.Aggiorna = true;
        return o;
    }
    // Builds a new import object for each run, so what a second run recognises comes from the
    // database and not from the memory of the first. The result tells whether the run reached its
    // end, not whether it found rows: a run that finds no write-offs also returns true.
    bool importa(InsiemeQuote& q, const OpzioniImportaVendamo& o, QStringList* log = nullptr,
                 bool* mostrate = nullptr) {
        ImportazioneVendamo i(q, *ws_, o);
        i.Log = [log](const QString& r) {
            if (log) *log << r;
        };
        // The argument of the callback is ignored; only the fact that it was called counts. The
        // flag is never set back to false here, so a test that reuses its variable must clear it
        // first.
        i.Mostra = [mostrate](bool) {
            if (mostrate) *mostrate = true;
        };
        return i.ImportaQuoteVendamo();
    }
    // Counts the recorded calls whose method and path are exactly percorso, with the query cut
    // off. "GET /api/registries?page=2" counts for "GET /api/registries", but "GET
    // /api/registries/101" does not. Without a question mark find gives npos and substr keeps the
    // whole text. Recorded paths carry the /api prefix, which the routes given to imposta() lack.
    int richieste(const std::string& percorso) const {
        int n = 0;
        for (const auto& r : peer_.chiamate())
            if (r.substr(0, r.find('?')) == percorso) ++n;
        return n;
    }
    std::optional<testing_run::RunDiProva> run_;
    // Declared before installazione_, which is built on it, so that it is also destroyed after it.
    prova::PeerVendamo peer_;
    std::optional<prova::InstallazioneVendamo> installazione_;
    std::unique_ptr<claVendamo> ws_;
};

// Checks the pure calculation, with no service call. A part whose box is ticked goes to its own
// field; a part whose box is not ticked is added to Importo, so nothing of the fee is lost.
TEST_P(ImportaVendamo, TheSplitFollowsTheBoxesAndALateFeeStaysWhole) {
    struct Caso {
        const char* nome;
        bool cn, agg, mora;
        Amount importo, importoCN, importoAgg;
    };
    // The parts are 150, 30 and 20. With no split 150 + 30 + 20 = 200; with the council alone
    // split off 150 + 20 = 170 and 30 apart. The total passed in is 25.50, deliberately different
    // from the sum of the parts: only the late fee returns it, with both boxes ticked and the
    // other two fields left empty.
    for (const Caso& k : {Caso{"no split", false, false, false, euro(200), {}, {}},
                          Caso{"both split", true, true, false, euro(150), euro(30), euro(20)},
                          Caso{"council only", true, false, false, euro(170), euro(30), {}},
                          Caso{"late fee", true, true, true, cent(2550), {}, {}}}) {
        OpzioniImportaVendamo o;
        o.QuotaCN = k.cn;
        o.QuotaAgg = k.agg;
        RigaQuota r;
        ImportazioneVendamo::Importi(o, k.mora, cent(2550), euro(150), euro(30), euro(20), r);
        EXPECT_EQ(r.Importo, k.importo) << k.nome;
        EXPECT_EQ(r.ImportoCN, k.importoCN) << k.nome;
        EXPECT_EQ(r.ImportoAgg, k.importoAgg) << k.nome;
    }
}

// Fees read, posted with their marks, then read again: found by their keys
// and skipped after one message and one question.
TEST_P(ImportaVendamo, FeesArePostedOnceAndARerunSkipsThem) {
    peer_.imposta("GET /quotes", 200, kQuote);
    peer_.imposta("GET /registries", 200, kMembri);
    peer_.imposta("POST /quotes/accounting", 200, R"({"Data":true})");
    UseScriptedPrompt prompt;
    // One answer, for the opening question. The closing message needs no scripted answer, but it
    // is still recorded as the second text.
    prompt->answer(Answer::Yes);
    InsiemeQuote q;
    QStringList log;
    bool mostrate = false;
    auto o = opzioni();
    o.Quote = true;
    o.QuotaCN = o.QuotaAgg = true;
    ASSERT_TRUE(importa(q, o, &log, &mostrate));
    EXPECT_TRUE(mostrate);
    EXPECT_EQ(prompt->texts(),
              (QStringList{u"Confermi l'importazione degli Iscritti e delle quote da Vendamo?"_s,
                           u"Importazione quote terminata correttamente"_s}));
    EXPECT_EQ(log,
              (QStringList{u"[Professionista] Rossi Mario\r\n"_s, u"[Professionista] Verdi Luca\r\n"_s}));
    EXPECT_EQ(ws_->PageSize, 50000);
    const auto righe = q.Righe();
    ASSERT_EQ(righe.size(), 2u);
    // The key is built from the Id of the fee. It is the value later found in
    // AccertamentiRighe.Travaso, so a change of its format would make fees already posted look
    // new.
    EXPECT_EQ(righe[0].Travaso, u"VendmQ<ID>11<Tipo>1"_s);
    EXPECT_EQ(righe[0].Importo, euro(150));
    EXPECT_EQ(righe[0].ImportoCN, euro(30));
    EXPECT_EQ(righe[0].ImportoAgg, euro(20));
    EXPECT_EQ(righe[0].DataSca, QDate(2024, 3, 31));
    EXPECT_EQ(righe[0].DesCliFor, u"Rossi Mario"_s);
    // 150 + 30 for fee 11 and 80 for fee 12 make 260. The 20 of ImportoAgg is not in this total;
    // with it the sum would be 280.
    EXPECT_EQ(q.Totale(), euro(260));  // the work set's total: Importo and ImportoCN
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor WHERE Travaso LIKE 'Vendm<ID>10%'"_s), 2);
    // The row must point to the registry record just written for the member, found here
    // independently through the fiscal code.
    EXPECT_EQ(*righe[0].CliFor,
              conta(u"SELECT Codice FROM CliFor WHERE CodFisc = ?"_s, {u"RSSMRA80A01H501U"_s}));

    // Posted as the service's source: one mark per row.
    prompt->clear();
    prompt->answer(Answer::Yes);
    {
        ContabilizzazioneQuote crea(q, parametri(), SorgenteQuote::Vendamo);
        ASSERT_EQ(crea.CreaAccertamentiPN(), ContabilizzazioneQuote::Esito::Completata)
            << crea.Messaggio.toStdString();
    }
    // The peer has received no accounting call before this posting, so the count of 2 belongs to
    // the two rows of q.
    EXPECT_EQ(richieste("POST /api/quotes/accounting"), 2);

    // Again: the first posted fee told once, Yes, the other skipped silently; the members not doubled.
    prompt->clear();
    // Answers are used in the order of the prompts: Yes to the import, Ok to the message on the
    // fee already posted, Yes to going on without the fees already in the accounts.
    prompt->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Yes);
    InsiemeQuote di_nuovo;
    ASSERT_TRUE(importa(di_nuovo, o));
    // Stops the test before the texts are read by index, since fewer prompts would make those
    // reads go out of range.
    ASSERT_GE(prompt->texts().size(), 3);
    EXPECT_TRUE(prompt->texts()[1].startsWith(u"Attenzione: esiste già l'accertamento n. "_s));
    EXPECT_TRUE(
        prompt->texts()[1].endsWith(u" per la quota di Rossi Mario\r\nLa quota non verrà importata"_s));
    EXPECT_EQ(prompt->texts()[2], u"Vuoi continuare ignorando le quote già presenti in contabilità?"_s);
    EXPECT_EQ(prompt->texts().last(), u"Non esistono quote da importare per i parametri specificati"_s);
    EXPECT_TRUE(di_nuovo.Vuoto());
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor"_s), 2);

    // No to the question: the run ends with nothing offered.
    prompt->clear();
    // The same three prompts as before, with the last answer changed. Refusing to go on makes the
    // run return false, whereas the run that skipped every fee returned true.
    prompt->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::No);
    EXPECT_FALSE(importa(di_nuovo, o));
}

TEST_P(ImportaVendamo, AFeeOfAnotherMemberOrAServiceErrorEndsTheRunWithNothingOffered) {
    peer_.imposta("GET /quotes", 200, kQuote);
    // The fees name members 101 and 102, but the member list comes back empty. The run must then
    // stop before Mostra is called, rather than offer rows without a registry record.
    peer_.imposta("GET /registries", 200, R"({"Data":{"Pages":1,"Items":[]}})");
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    InsiemeQuote q;
    auto o = opzioni();
    o.Quote = true;
    bool mostrate = false;
    EXPECT_FALSE(importa(q, o, nullptr, &mostrate));
    EXPECT_FALSE(mostrate);
    EXPECT_TRUE(q.Vuoto());
    // Fees already accounted asked for too: No ends the run before any call.
    const size_t chiamate = peer_.chiamate().size();
    // A copy, so that the extra option does not reach the last run, which uses o again.
    auto tutte = o;
    tutte.QuoteContabilizzate = true;
    prompt->clear();
    prompt->answer(Answer::No);
    EXPECT_FALSE(importa(q, tutte));
    EXPECT_EQ(
        prompt->texts(),
        QStringList{
            u"Attenzione, è stata attivata l'opzione per importare anche le quote già contabilizzate: confermi?"_s});
    EXPECT_EQ(peer_.chiamate().size(), chiamate);
    // Replaces the good answer for the fees. The prompt must show the HTTP status in brackets
    // followed by the Message of the body, so the user sees the reason given by the service.
    peer_.imposta("GET /quotes", 500, R"({"Message":"guasto"})");
    prompt->clear();
    prompt->answer(Answer::Yes);
    EXPECT_FALSE(importa(q, o));
    EXPECT_TRUE(prompt->last().contains(u"(500) guasto"_s)) << prompt->last().toStdString();
}

// Write-offs against the assessments of posted fees: a share of a fee never
// posted is told and skipped, the other share of the write-off imported.
TEST_P(ImportaVendamo, WriteOffsFindTheAssessmentOfTheirFee) {
    UseScriptedPrompt prompt;
    auto o = opzioni();
    o.Abbuoni = true;
    // None: one page read, then the message.
    peer_.imposta("GET /payments", 200, R"({"Data":{"Pages":0,"Items":{"Payments":[],"Reductions":[]}}})");
    prompt->answer(Answer::Yes);
    InsiemeQuote q;
    bool mostrate = false;
    EXPECT_TRUE(importa(q, o, nullptr, &mostrate));
    // The number of pages is known only from the first answer, so even a service with 0 pages is
    // asked once.
    EXPECT_EQ(richieste("GET /api/payments"), 1);
    EXPECT_FALSE(mostrate);
    EXPECT_EQ(prompt->last(), u"Non esistono abbuoni da importare per i parametri specificati"_s);

    // Fee 11 posted.
    peer_.imposta("GET /quotes", 200, kQuote);
    peer_.imposta("GET /registries", 200, kMembri);
    peer_.imposta("POST /quotes/accounting", 200, R"({"Data":true})");
    prompt->clear();
    // One script for two operations: Yes and Ok serve the opening question and the closing message
    // of the import, and the last Yes serves the posting below.
    prompt->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Yes);
    auto oq = opzioni();
    oq.Quote = true;
    ASSERT_TRUE(importa(q, oq));
    {
        InsiemeQuote solo;
        // Only the first row, fee 11, is posted. Fee 12 stays without an assessment, which is the
        // case the write-off below needs.
        solo.AggiungiRiga(q.Righe()[0]);
        ContabilizzazioneQuote crea(solo, parametri(), SorgenteQuote::Vendamo);
        ASSERT_EQ(crea.CreaAccertamentiPN(), ContabilizzazioneQuote::Esito::Completata)
            << crea.Messaggio.toStdString();
    }

    // The total is -30, while its shares are positive: 10 on fee 12 and 20 on fee 11. The share
    // that cannot be matched comes first, so the test also shows that skipping it does not end the
    // loop over the shares.
    peer_.imposta("GET /payments", 200, R"({"Data":{"Pages":1,"Items":{"Payments":[],"Reductions":[
      {"Id":31,"Description":"Abbuono 2024","ReductionDate":"2024-05-02T00:00:00","TotalAmount":-30,
       "SharedItems":[{"Id":12,"PaymentContribution":"Contributo annuale","Amount":10},
                      {"Id":11,"PaymentContribution":"Contributo annuale","Amount":20}]}]}}})");
    // A share holds the Id of the fee but not its member. These answers lead from fee 11 to member
    // 101 and from fee 12 to member 102, with the names and fiscal codes.
    peer_.imposta(
        "GET /quotes/11", 200,
        R"({"Data":{"QuoteInstalment":{"Id":11,"RegistryId":101,"RegistryFiscalCode":"RSSMRA80A01H501U","PaymentContribution":"Contributo annuale"}}})");
    peer_.imposta(
        "GET /quotes/12", 200,
        R"({"Data":{"QuoteInstalment":{"Id":12,"RegistryId":102,"RegistryFiscalCode":"VRDLCU80A01H501X","PaymentContribution":"Contributo annuale"}}})");
    peer_.imposta(
        "GET /registries/101", 200,
        R"({"Data":{"RegistryId":101,"RegistryCategory":"Professionisti","PersonalData":{"PhysicalPerson":{"GeneralData":{"LastName":"Rossi","Name":"Mario","FiscalCode":"RSSMRA80A01H501U"}}}}})");
    peer_.imposta(
        "GET /registries/102", 200,
        R"({"Data":{"RegistryId":102,"RegistryCategory":"Professionisti","PersonalData":{"PhysicalPerson":{"GeneralData":{"LastName":"Verdi","Name":"Luca","FiscalCode":"VRDLCU80A01H501X"}}}}})");
    prompt->clear();
    prompt->answer(Answer::Yes);
    InsiemeQuote abb;
    // Still needed although it is false already: importa() can only raise the flag, and the check
    // below must depend on this run alone.
    mostrate = false;
    ASSERT_TRUE(importa(abb, o, nullptr, &mostrate));
    EXPECT_TRUE(mostrate);
    EXPECT_EQ(
        prompt->texts().value(1),
        u"Attenzione: accertamento non trovato per la quota di Verdi Luca\r\nL'abbuono non verrà importato"_s);
    const auto righe = abb.Righe();
    ASSERT_EQ(righe.size(), 1u);
    // The key joins the write-off and the fee, so two shares of write-off 31 would get different
    // keys. Riferimento holds the key of the fee itself, the one under which its assessment was
    // posted.
    EXPECT_EQ(righe[0].Travaso, u"VendmA<ID>31<IdQuota>11"_s);
    EXPECT_EQ(righe[0].Riferimento, u"VendmQ<ID>11<Tipo>1"_s);
    EXPECT_EQ(righe[0].Importo, euro(20));
    EXPECT_EQ(righe[0].DataAbb, QDate(2024, 5, 2));
    EXPECT_EQ(righe[0].Accertamento,
              conta(u"SELECT NumReg FROM AccertamentiRighe WHERE Travaso = 'VendmQ<ID>11<Tipo>1'"_s));

    // Two registry records with the member's fiscal code: that share skipped.
    c().exec(u"UPDATE CliFor SET CodFisc = 'RSSMRA80A01H501U' WHERE CodFisc = 'VRDLCU80A01H501X'"_s);
    prompt->clear();
    prompt->answer(Answer::Yes);
    ASSERT_TRUE(importa(abb, o));
    EXPECT_TRUE(prompt->texts().contains(u"Troppe anagrafiche trovate su Sorvane (Rossi Mario)"_s))
        << prompt->texts().join(u'|').toStdString();
    // The set still held the row of the previous run when this one began, so finding it empty
    // shows that a run replaces the old content and does not add to it.
    EXPECT_TRUE(abb.Vuoto());
}

// Members only, three pages: the third fails, the members of pages 1 and 2
// stay; run again, none of them is added twice.
TEST_P(ImportaVendamo, AStopAtTheThirdPageKeepsTheMembersBefore) {
    // Builds page n of 3 with one subscribed and one cancelled member. pagina(1, 201) gives 201
    // "Socio 1" and 251, cancelled. Neither has a fiscal code, so a rerun cannot recognise them by
    // it.
    const auto pagina = [](int n, int id) {
        return R"({"Data":{"Pages":3,"Items":[{"RegistryId":)" + std::to_string(id) +
               R"(,"RegistryCategory":"Professionisti","RegistryStatus":"SUBSCRIBED","PersonalData":{"PhysicalPerson":{"GeneralData":{"LastName":"Socio","Name":")" +
               std::to_string(n) + R"("}}}},{"RegistryId":)" + std::to_string(id + 50) +
               R"(,"RegistryCategory":"Professionisti","RegistryStatus":"CANCELLED","PersonalData":{"PhysicalPerson":{"GeneralData":{"LastName":"Cancellato","Name":"x"}}}}]}})";
    };
    peer_.impostaSe("GET /registries", "page=1", 200, pagina(1, 201));
    peer_.impostaSe("GET /registries", "page=2", 200, pagina(2, 202));
    peer_.impostaSe("GET /registries", "page=3", 503, R"({"Message":"occupato"})");
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    InsiemeQuote q;
    auto o = opzioni();
    o.SoloIscritti = true;
    QStringList log;
    // The failure of page 3 makes the whole run return false, yet the records of the earlier pages
    // are not rolled back.
    EXPECT_FALSE(importa(q, o, &log));
    EXPECT_EQ(log, (QStringList{u"[Professionista] Socio 1\r\n"_s, u"[Professionista] Socio 2\r\n"_s}));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor"_s), 2);

    peer_.impostaSe("GET /registries", "page=3", 200, pagina(3, 203));
    prompt->clear();
    prompt->answer(Answer::Yes);
    ASSERT_TRUE(importa(q, o));
    EXPECT_EQ(prompt->last(), u"Importazione anagrafiche terminata correttamente"_s);
    // The rerun meets 201 and 202 again and adds only 203: 2 + 1 = 3. The distinct keys confirm
    // that each record has its own Travaso.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor"_s), 3);
    EXPECT_EQ(conta(u"SELECT COUNT(DISTINCT Travaso) FROM CliFor"_s), 3);
}

// A service that reports 40,000 pages and answers the same page whatever is
// asked: the members and the write-offs are read once and the runs end.
TEST_P(ImportaVendamo, PagesThatBringNothingNewEndTheRun) {
    peer_.imposta("GET /registries", 200, R"({"Data":{"Pages":40000,"Items":[{"RegistryId":301,
      "RegistryCategory":"Professionisti","RegistryStatus":"SUBSCRIBED","PersonalData":{"PhysicalPerson":
      {"GeneralData":{"LastName":"Socio","Name":"Unico"}}}}]}})");
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    InsiemeQuote q;
    auto o = opzioni();
    o.SoloIscritti = true;
    QStringList log;
    ASSERT_TRUE(importa(q, o, &log));
    EXPECT_EQ(prompt->last(), u"Importazione anagrafiche terminata correttamente"_s);
    // The first request brings member 301, the second brings nothing unseen and ends the loop.
    // Trusting the page count alone would lead to 40,000 requests.
    EXPECT_EQ(richieste("GET /api/registries"), 2);
    EXPECT_EQ(log, QStringList{u"[Professionista] Socio Unico\r\n"_s});
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor"_s), 1);

    // A write-off without shares on every page.
    peer_.imposta("GET /payments", 200, R"({"Data":{"Pages":40000,"Items":{"Payments":[],"Reductions":[
      {"Id":41,"Description":"Abbuono","ReductionDate":"2024-05-02T00:00:00","TotalAmount":0,"SharedItems":[]}]}}})");
    prompt->clear();
    prompt->answer(Answer::Yes);
    // Starts from fresh options, because SoloIscritti is still set in o.
    o = opzioni();
    o.Abbuoni = true;
    EXPECT_TRUE(importa(q, o));
    // The stop must look at the write-offs received and not at the rows made from them: number 41
    // has no shares and so yields no row.
    EXPECT_EQ(richieste("GET /api/payments"), 2);
    EXPECT_EQ(prompt->last(), u"Non esistono abbuoni da importare per i parametri specificati"_s);
}

// A NUL or a tab in a member's name is stored as a space; a member whose
// record the database refuses is named in the closing warning (never the
// success), its fee not offered, and the members after it are saved.
TEST_P(ImportaVendamo, AMemberNotSavedIsNamedInTheClosingWarning) {
    // The refusal comes from the database itself, so the import meets a real failed INSERT. File
    // takes the SQLite form of the trigger, Server the PostgreSQL form, which needs a separate
    // function.
    if (GetParam() == DbKind::File) {
        c().exec(
            u"CREATE TRIGGER rifiuta_rotto BEFORE INSERT ON CliFor WHEN NEW.Cognome = 'Rotto' "
            u"BEGIN SELECT RAISE(ABORT, 'anagrafica rifiutata'); END"_s);
    } else {
        c().exec(
            u"CREATE FUNCTION rifiuta_rotto() RETURNS trigger AS $f$ BEGIN IF NEW.cognome = 'Rotto' THEN "
            u"RAISE EXCEPTION 'anagrafica rifiutata'; END IF; RETURN NEW; END $f$ LANGUAGE plpgsql"_s);
        c().exec(
            u"CREATE TRIGGER rifiuta_rotto BEFORE INSERT ON clifor FOR EACH ROW EXECUTE FUNCTION "
            u"rifiuta_rotto()"_s);
    }
    // In a raw literal the escapes reach the JSON parser as written, which turns them into a real
    // NUL and a real tab. Each becomes one space, hence "Rossi Ma rio X". PostgreSQL text cannot
    // hold a NUL at all.
    const std::string membri = R"({"Data":{"Pages":1,"Items":[
 {"RegistryId":101,"RegistryCategory":"Professionisti","RegistryStatus":"SUBSCRIBED",
  "PersonalData":{"PhysicalPerson":{"GeneralData":{"LastName":"Rossi","Name":"Ma\u0000rio\tX","FiscalCode":"RSSMRA80A01H501U"}}}},
 {"RegistryId":102,"RegistryCategory":"Professionisti","RegistryStatus":"SUBSCRIBED",
  "PersonalData":{"PhysicalPerson":{"GeneralData":{"LastName":"Rotto","Name":"Luca","FiscalCode":"VRDLCU80A01H501X"}}}}]}})";
    peer_.imposta("GET /registries", 200, membri);
    const QString avviso = u"\r\nAnagrafiche non salvate (1):\r\nRotto Luca - ID 102"_s;
    struct Caso {
        bool quote;
        QString chiusura;
    };
    // Both cases run on the same database. In the second the first member is already there and the
    // other is refused again, so CliFor still counts 1.
    for (const Caso& k : {Caso{false, u"Importazione anagrafiche terminata con errori"_s + avviso},
                          Caso{true, u"Importazione quote terminata con errori"_s + avviso}}) {
        SCOPED_TRACE(k.quote);
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        InsiemeQuote q;
        auto o = opzioni();
        o.SoloIscritti = !k.quote;
        o.Quote = k.quote;
        if (k.quote) peer_.imposta("GET /quotes", 200, kQuote);
        QStringList log;
        // A member not saved does not make the run fail: it returns true, and only the closing
        // text and the log report the loss.
        ASSERT_TRUE(importa(q, o, &log)) << prompt->texts().join(u'|').toStdString();
        EXPECT_EQ(prompt->last(), k.chiusura) << prompt->texts().join(u'|').toStdString();
        EXPECT_TRUE(log.contains(u"[Anagrafica non salvata] Rotto Luca\r\n"_s))
            << log.join(u'|').toStdString();
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor WHERE RagSoc = 'Rossi Ma rio X'"_s), 1);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor"_s), 1);
        if (k.quote) {
            // Fee 12 belongs to the refused member, so only fee 11 is left to offer.
            ASSERT_EQ(q.Righe().size(), 1u);
            EXPECT_EQ(q.Righe()[0].DesCliFor, u"Rossi Ma rio X"_s);
        }
    }
}

// Repeats the tests on the file database and on the server; the last argument puts the kind of
// database in the name of the test.
INSTANTIATE_TEST_SUITE_P(Tipi, ImportaVendamo, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
