// The member-register web-service client against a loopback HTTPS peer signed
// by a test CA, on an entity of each kind; and the routing of the postings'
// calls through the registered services.

#include "parties/claVendamo.h"

#include "charts/tests/EnteProva.h"
#include "common/net/Rete.h"
#include "common/run/Servizi.h"
#include "common/testing/LoopbackServers.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "comms/EncUtils.h"
#include "parties/ServizioVendamo.h"
#include "parties/claCliFor.h"
#include "parties/tests/PeerVendamo.h"
#include "parties/widgets/ServiziAnagrafiche.h"
#include "shell/claAbilitazioni.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <map>
#include <mutex>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Fiscal code of the body, 11 characters long as the calls require; it is also part of the names
// of the answer files.
const QString kCF = u"80012345678"_s;

// A run with an entity whose parameter "Vendamo" holds the note, an
// installation that trusts the test CA, and the answer files in a folder of
// the test's own.
class claVendamoKinds : public ::testing::TestWithParam<DbKind> {
  protected:
    // The order matters: the run comes before the entity, and TMPDIR already points to the test's
    // folder when the installation is set up.
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        run_.emplace();
        ente_ = std::make_unique<prova::EnteProva>(GetParam());
        // Kept apart from the value, since qgetenv gives an empty array both for a variable set to
        // nothing and for one that is not set.
        haTmp_ = qEnvironmentVariableIsSet("TMPDIR");
        tmpPrima_ = qgetenv("TMPDIR");
        // The environment belongs to the process, so the change outlives the fixture unless
        // TearDown undoes it.
        qputenv("TMPDIR", temp_.path().toUtf8());
        installazione_.emplace(peer_);
    }
    // Takes things down in the reverse order of SetUp, then puts TMPDIR back as it was, or removes
    // it if it was not there.
    void TearDown() override {
        installazione_.reset();
        ente_.reset();
        run_.reset();
        if (haTmp_)
            qputenv("TMPDIR", tmpPrima_);
        else
            qunsetenv("TMPDIR");
    }
    // Settings of the installation, as opposed to nota below, which writes to the entity's own
    // parameter.
    static void impostazione(const QString& chiave, const QString& valore) {
        prova::InstallazioneVendamo::imposta(chiave, valore);
    }
    void indirizzi(int ambiente) { installazione_->indirizzi(ambiente); }
    // A failed ASSERT leaves this helper but not the test that called it; the test goes on with
    // the failure recorded.
    static void nota(const QString& n) {
        ASSERT_TRUE(claAbilitazioni().ScriviParametro(u"Vendamo"_s, u"1"_s, n));
    }
    // Vendamo() is called for what it leaves in Note. Its own result is of no use here and is
    // discarded.
    static QString notaLetta() {
        claAbilitazioni a;
        (void)a.Vendamo();
        return a.Note;
    }
    // A configured service in development (environment 1) with an account.
    void configurato() {
        // The note comes first because claVendamo reads its configuration when it is constructed.
        // The credentials are then added to that note by AggiornaCredenziali.
        nota(u"<IdEnte>E42<EndPoint>1<Altro>x"_s);
        indirizzi(1);
        claVendamo v;
        v.WsUser = u"utente"_s;
        v.WsPassword = u"segreta"_s;
        v.IdEnte = u"E42"_s;
        v.WsEndPoint = 1;
        ASSERT_TRUE(v.AggiornaCredenziali());
    }
    // Path at which an answer is expected: the kind of answer, the body's fiscal code and the
    // extension.
    QString file(const QString& nome) const { return temp_.filePath(nome + kCF + u".json"_s); }

    std::optional<testing_run::RunDiProva> run_;
    std::unique_ptr<prova::EnteProva> ente_;
    QTemporaryDir temp_;
    QByteArray tmpPrima_;
    bool haTmp_ = false;
    prova::PeerVendamo peer_;
    // Declared after peer_, from which it is built, and so destroyed before it.
    std::optional<prova::InstallazioneVendamo> installazione_;
};

// Follows the note through its life: incomplete, completed with credentials, holding a value in
// the older form, and altered. A new claVendamo is built after each change, as the note is read by
// the constructor.
TEST_P(claVendamoKinds, ConfigurationAndCredentials) {
    UseScriptedPrompt p;
    struct Caso {
        QString nota;
        bool attivo;
        QString msg;
    };
    // A missing <IdEnte> and one without a value give different messages, and both leave the
    // service inactive.
    for (const Caso& c :
         {Caso{u"<EndPoint>1"_s, false, u"Codice Ente non trovato in configurazione!"_s},
          Caso{u"<IdEnte><EndPoint>1"_s, false, u"Codice Ente non valorizzato in configurazione!"_s},
          Caso{u"<IdEnte>E42<EndPoint>2"_s, true, {}}}) {
        nota(c.nota);
        claVendamo v;
        EXPECT_EQ(v.flAttivo, c.attivo) << qPrintable(c.nota);
        EXPECT_EQ(v.MsgErr, c.msg) << qPrintable(c.nota);
    }
    // The note of the last case is still in place, hence environment 2.
    EXPECT_EQ(claVendamo().WsEndPoint, 2);

    // The note has a tag the client does not use and no <EndPoint>. Saving must keep the first,
    // where it stands, and add what is missing.
    nota(u"<Altro>tenuto<IdEnte>E42"_s);
    {
        claVendamo v;
        v.WsUser = u"utente"_s;
        v.WsPassword = u"pa$$"_s;
        v.WsEndPoint = 1;
        ASSERT_TRUE(v.AggiornaCredenziali());
    }
    const QString n = notaLetta();
    EXPECT_TRUE(n.startsWith(u"<Altro>tenuto<IdEnte>E42<Access>"_s)) << qPrintable(n);
    // Neither password nor user may be legible in the note, as they are stored encrypted under
    // <Access>.
    EXPECT_FALSE(n.contains(u"pa$$"_s));
    EXPECT_FALSE(n.contains(u"utente"_s));
    {
        // A second object, so that the values come back from the note and not from the memory of
        // the one that saved them.
        claVendamo v;
        EXPECT_EQ(v.WsUser, u"utente"_s);
        EXPECT_EQ(v.WsPassword, u"pa$$"_s);
        EXPECT_EQ(v.WsEndPoint, 1);
    }
    EXPECT_TRUE(p->texts().isEmpty()) << qPrintable(p->texts().join(u'|'));

    // Values of older versions: ChaCha20 under the installation's key and nonce,
    // with the block counter 0 or 1; both are read, and rewritten by the next save.
    const QString chiave = u"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"_s;
    const QString nonce = u"000000090000004a00000000"_s;
    // Key and nonce have to be among the settings before claVendamo is built, for its constructor
    // is what decrypts the older value.
    impostazione(u"Vendamo/ChiaveChaCha20"_s, chiave);
    impostazione(u"Vendamo/NonceChaCha20"_s, nonce);
    // The older form encrypts the hexadecimal digits of the text's bytes, not the text itself.
    const QString chiaro = QString::fromLatin1(QByteArray("<WsUser>vecchio<WsPassword>pw").toHex());
    for (std::uint32_t contatore : {0u, 1u}) {
        // The encrypted text is put in upper case, so the reader has to accept its digits in that
        // form.
        nota(u"<IdEnte>E42<Access>"_s + EncUtils().ChaCha20(chiaro, chiave, nonce, contatore).toUpper());
        claVendamo v;
        EXPECT_EQ(v.WsUser, u"vecchio"_s) << contatore;
        EXPECT_EQ(v.WsPassword, u"pw"_s) << contatore;
        ASSERT_TRUE(v.AggiornaCredenziali());
        // Saving is what converts: the marker $sv1$ replaces the older form, and the next object
        // reads the same user from it.
        EXPECT_TRUE(notaLetta().contains(u"<Access>$sv1$"_s));
        EXPECT_EQ(claVendamo().WsUser, u"vecchio"_s);
    }
    EXPECT_TRUE(p->texts().isEmpty()) << qPrintable(p->texts().join(u'|'));

    // An altered value: the secret's message naming the setting, then the user's.
    QString alterato = notaLetta();
    // The marker is 5 characters long, so an offset of 8 puts the insertion 3 characters into the
    // text behind it. The value is still recognised as the new form but no longer decrypts.
    alterato.insert(alterato.indexOf(u"$sv1$"_s) + 8, u"AAAA"_s);
    nota(alterato);
    claVendamo v;
    // Both messages come from the constructor, with no call made.
    ASSERT_EQ(p->texts().size(), 2) << qPrintable(p->texts().join(u'|'));
    EXPECT_TRUE(p->texts()[0].contains(u"Vendamo (Access)"_s)) << qPrintable(p->texts()[0]);
    EXPECT_EQ(p->texts()[1], u"Utente del servizio Vendamo non caricato correttamente!"_s);
    // A value that cannot be decrypted leaves the user empty instead of filling it with broken
    // text.
    EXPECT_TRUE(v.WsUser.isEmpty());
}

TEST_P(claVendamoKinds, EnvironmentsAndCallGuards) {
    configurato();
    // Created after configurato, so it collects just the messages of the calls below.
    UseScriptedPrompt p;
    // An empty page is a valid answer: a call that reaches the peer succeeds with it.
    peer_.imposta("GET /registries", 200, R"({"Data":{"Items":[],"Pages":0}})");

    // Production without addresses: said once, and the call cannot reach anything.
    nota(notaLetta().replace(u"<EndPoint>1"_s, u"<EndPoint>0"_s));
    {
        claVendamo v;
        v.CFEnte = kCF;
        EXPECT_FALSE(v.CaricaAnagraficheWS(1));
        // Two messages: the configuration's, then the call's with status 0, which stands for no
        // HTTP answer at all. The peer's empty list of calls confirms it.
        ASSERT_EQ(p->texts().size(), 2);
        EXPECT_EQ(p->texts()[0], u"Parametri EndPoint PROD non configurati!"_s);
        EXPECT_TRUE(p->texts()[1].startsWith(
            u"GetJsonAnagrafiche: si è verificato un problema durante l'accesso al WS (0) "_s));
        EXPECT_TRUE(peer_.chiamate().empty());
    }
    p->clear();
    // Gives environment 0 its addresses. The client is built again in the next block and the same
    // call now goes through.
    indirizzi(0);
    {
        claVendamo v;
        v.CFEnte = kCF;
        EXPECT_TRUE(v.CaricaAnagraficheWS(1));
        EXPECT_EQ(peer_.chiamate().size(), 1u);
        EXPECT_TRUE(p->texts().isEmpty()) << qPrintable(p->texts().join(u'|'));
    }
    nota(notaLetta().replace(u"<EndPoint>0"_s, u"<EndPoint>7"_s));
    {
        claVendamo v;
        v.CFEnte = kCF;
        EXPECT_FALSE(v.CaricaAnagraficheWS(1));
        // value(0) gives an empty text when there is no message, so the comparison fails cleanly
        // where an index would read past the list.
        EXPECT_EQ(p->texts().value(0), u"EndPoint non corretto!"_s);
    }
    // Back to the environment that works, with the messages dropped, for the guards that follow.
    nota(notaLetta().replace(u"<EndPoint>7"_s, u"<EndPoint>1"_s));
    p->clear();

    claVendamo v;
    // A body fiscal code of 10 characters: nothing is called.
    v.CFEnte = u"8001234567"_s;
    // The length is checked ahead of the call: 10 characters instead of 11 end it here.
    EXPECT_FALSE(v.CaricaQuotaWS(u"5"_s, 1));
    EXPECT_EQ(p->last(), u"Attenzione, codice fiscale dell'Ente non inserito o non corretto!"_s);
    v.CFEnte = kCF;
    // An answer 500: the operation, the status and the service's text.
    peer_.imposta("GET /quotes/5", 500, R"({"Message":"guasto"})");
    EXPECT_FALSE(v.CaricaQuotaWS(u"5"_s, 1));
    EXPECT_EQ(p->last(),
              u"GetJsonQuotaLatePayment: si è verificato un problema durante l'accesso al WS (500) guasto"_s);
    // The last answer is static and keeps the text shown to the user, so a caller can read it
    // without the object.
    EXPECT_EQ(claVendamo::UltimaRisposta(), p->last());
    // Answers that are not JSON or nest too deep: the reader's description.
    for (const std::string& corpo : {std::string("<html>"), std::string(500, '[') + std::string(500, ']')}) {
        // The status is 200 in both cases, so the failure comes from reading the body: one is not
        // JSON, the other opens 500 arrays inside one another.
        peer_.imposta("GET /quotes/5", 200, corpo);
        EXPECT_FALSE(v.CaricaQuotaWS(u"5"_s, 1));
        EXPECT_TRUE(p->last().startsWith(u"Errore: "_s)) << qPrintable(p->last());
    }
    // None of the failed answers above has left a file behind.
    EXPECT_FALSE(QFile::exists(file(u"Quote_"_s)));
    const size_t prima = peer_.chiamate().size();

    // Test mode: the answer comes from the file, nothing is called or written.
    const QString prova = temp_.filePath(u"prova.json"_s);
    claVendamo::WriteStringToFile(prova,
                                  u"{\"Data\":{\"QuoteInstalments\":[{\"Id\":1}],\"LatePayments\":[]}}"_s);
    // In test mode PathTestXP is the source of the answer. In a real call it is a result: the path
    // of the file just written.
    v.flTestXP = true;
    v.PathTestXP = prova;
    EXPECT_TRUE(v.CaricaQuoteWS(2024, 0, 0, 0, 0, -100, 0, {}, {}, {}, 0));
    EXPECT_EQ(v.CountQ, 1);
    // The count of calls is unchanged, which shows that the answer did not come from the peer.
    EXPECT_EQ(peer_.chiamate().size(), prima);
    EXPECT_FALSE(QFile::exists(file(u"Quote_"_s)));
    EXPECT_EQ(v.PathTestXP, prova);
}

// Two members chosen for their irregularities. The ids are a number in one and a text in the
// other; the first has a null date, an unreadable one, two e-mails for the same use and a studio
// whose City is empty.
const char* kAnagrafiche = R"({"Data":{"Pages":1,"Items":[
 {"RegistryId":101,"RegistryCategory":"Professionisti","RegistryStatus":"SUBSCRIBED","AlboNumber":"12/A",
  "SectionSector":["A","B"],"SubscriptionDate":"2010-05-03T00:00:00","CancellationDate":null,
  "FirstSubscriptionDate":"non una data",
  "PersonalData":{"PhysicalPerson":{"GeneralData":{"LastName":"Rossi","Name":"Anna","Gender":"F",
   "FiscalCode":"RSSNNA70A41H501X","VatNumber":"","BirthDate":"1970-01-01T00:00:00","BirthCity":"Roma",
   "BirthCityDistrict":"RM"}}},
  "Addresses":[{"Addresstype":"RESIDENCE","AddressLine":"Via Casa ","StreetNumber":"1","City":"Roma","Province":"RM","ZipCode":"00100"},
               {"Addresstype":"STUDIO","AddressLine":" Via Studio","StreetNumber":"2","City":"","County":"Tivoli","Province":"RM","ZipCode":"00019"}],
  "Contacts":[{"ContactTypology":"MAILING_ADDRESS","ContactType":"EMAIL","ContactValue":"prima@x.it"},
              {"ContactTypology":"MAILING_ADDRESS","ContactType":"EMAIL","ContactValue":"seconda@x.it"},
              {"ContactTypology":"STUDIO","ContactType":"PHONE","ContactValue":"06 1"}]},
 {"RegistryId":"202","RegistryCategory":"Enti e Società","RegistryStatus":"SUBSCRIBED",
  "PersonalData":{"LegalPerson":{"GeneralData":{"CompanyName":"Ente Beta","FiscalCode":"01234567890","VatNumber":"01234567890"}}}}
]}})";

// Follows a member from the service's answer to the CliFor row: CaricaAnagraficheWS fetches the
// page, CaricaAnagraficaJson picks one element into Anagrafica, AggiornaAnagrafica writes it and
// leaves the subject's code in CodiceCF.
TEST_P(claVendamoKinds, MembersBecomeSubjects) {
    configurato();
    UseScriptedPrompt p;
    peer_.imposta("GET /registries", 200, kAnagrafiche);
    claVendamo v;
    v.CFEnte = kCF;
    ASSERT_TRUE(v.CaricaAnagraficheWS(1, 1, u"RSS"_s));
    // Category 1 is sent by its name, and the third argument goes out as the fiscal code, here
    // just its beginning.
    EXPECT_NE(peer_.chiamate().back().find("category=Professionisti&fiscalCode=RSS"), std::string::npos);
    EXPECT_EQ(v.CountA, 2);
    EXPECT_EQ(v.Pagine, 1);
    // Maps the member's id to its position in the page, counted from 1. Number or text in the
    // answer, the key is a text.
    EXPECT_EQ(v.Collection.value(u"101"_s), 1);
    EXPECT_EQ(v.Collection.value(u"202"_s), 2);
    // The answer file, indented and the owner's only.
    const QString f = file(u"Anagrafiche_"_s);
    ASSERT_TRUE(QFile::exists(f));
    EXPECT_EQ(v.PathTestXP, f);
    // The file holds personal data, so group and others must have no read permission.
    EXPECT_EQ(QFile::permissions(f) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_TRUE(claVendamo::ReadFileIntoString(f).contains(u"\"CompanyName\": \"Ente Beta\""_s));

    // With an id given, the position 0 is not used: the member is found by its id.
    ASSERT_TRUE(v.CaricaAnagraficaJson(0, u"101"_s));
    // A reference into v, not a copy: the next load changes what it shows.
    const claVendamoAnagrafica& a = v.Anagrafica;
    EXPECT_TRUE(a.FlPersonaFisica);
    EXPECT_EQ(a.Denominazione, u"Rossi Anna"_s);
    EXPECT_EQ(a.DataIscrizione, QDate(2010, 5, 3));
    // A null date and an unreadable text both give an invalid date, and the load succeeds all the
    // same.
    EXPECT_FALSE(a.DataCancellazione.isValid());
    EXPECT_FALSE(a.DataPrimaIscrizione.isValid());
    EXPECT_EQ(a.Indirizzi.Count(), 2);
    ASSERT_TRUE(v.AggiornaAnagrafica(true, {}, u"ISC"_s));
    claCliFor s;
    ASSERT_EQ(s.Cerca(v.Anagrafica.CodiceCF), claCliFor::EsitoCerca::Trovato);
    // The member's id is kept in the row in this form, which ties the subject to the service.
    EXPECT_EQ(s.Travaso, u"Vendm<ID>101"_s);
    // The studio comes before the residence; the first e-mail of the mailing address.
    EXPECT_EQ(s.Indirizzo, u"Via Studio 2"_s);
    // The studio's City is empty, so its County is taken.
    EXPECT_EQ(s.Localita, u"Tivoli"_s);
    EXPECT_EQ(s.email, u"prima@x.it"_s);
    EXPECT_EQ(s.Telefono, u"06 1"_s);
    EXPECT_EQ(s.Settori, u"A; B;"_s);  // "A; B; ", its column stored trimmed
    // Of "12/A" the leading digits are kept.
    EXPECT_EQ(s.NumIscrizione, 12);
    EXPECT_TRUE(s.FlIscrittoAlbo);
    EXPECT_EQ(s.DataNascita, QDate(1970, 1, 1));
    const int codice = s.Codice;

    // An existing subject, not to be updated: nothing written, its code given.
    s.RagSoc = u"Cambiato a mano"_s;
    // A change made by hand, which an unwanted update would overwrite with "Rossi Anna".
    ASSERT_EQ(s.Aggiorna(false, codice), claCliFor::EsitoAggiorna::Scritto);
    ASSERT_TRUE(v.CaricaAnagraficaJson(1));
    // False here means not written, not failed: the subject exists and the argument forbids
    // updating it.
    EXPECT_FALSE(v.AggiornaAnagrafica(false));
    EXPECT_EQ(v.Anagrafica.CodiceCF, codice);
    ASSERT_EQ(s.Cerca(codice), claCliFor::EsitoCerca::Trovato);
    EXPECT_EQ(s.RagSoc, u"Cambiato a mano"_s);
    // Updated: the same subject, never a second one.
    EXPECT_TRUE(v.AggiornaAnagrafica(true));
    // The same code as before shows that the existing row was updated and none added.
    EXPECT_EQ(v.Anagrafica.CodiceCF, codice);

    // "Enti e Società" is a company: no birth date, register flags left alone.
    ASSERT_TRUE(v.CaricaAnagraficaJson(2));
    EXPECT_FALSE(v.Anagrafica.FlPersonaFisica);
    EXPECT_EQ(v.Anagrafica.Categoria, 6);
    ASSERT_TRUE(v.AggiornaAnagrafica(true));
    // s still holds the first member, birth date included; Cerca has to replace all of it for the
    // checks below to pass.
    ASSERT_EQ(s.Cerca(v.Anagrafica.CodiceCF), claCliFor::EsitoCerca::Trovato);
    EXPECT_NE(v.Anagrafica.CodiceCF, codice);
    EXPECT_FALSE(s.FlPersonaFisica);
    EXPECT_FALSE(s.DataNascita.isValid());
    EXPECT_FALSE(s.FlIscrittoAlbo);
    EXPECT_TRUE(p->texts().isEmpty()) << qPrintable(p->texts().join(u'|'));

    // One member by id; then an empty page.
    peer_.imposta(
        "GET /registries/202", 200,
        R"({"Data":{"RegistryId":202,"RegistryCategory":"STP","PersonalData":{"LegalPerson":{"GeneralData":{"CompanyName":"Stp"}}}}})");
    // This answer holds the member directly under Data, without Items. It becomes a list of one,
    // so it is loaded by position 1 like the others.
    ASSERT_TRUE(v.CaricaAnagraficaWS(u"202"_s));
    ASSERT_TRUE(v.CaricaAnagraficaJson(1));
    EXPECT_EQ(v.Anagrafica.Denominazione, u"Stp"_s);
    peer_.imposta("GET /registries", 200, R"({"Data":{"Items":[],"Pages":0}})");
    ASSERT_TRUE(v.CaricaAnagraficheWS(1));
    // An empty page is a success with a count of 0. Asking for position 1 then fails, and the
    // reason goes to MsgErr, not to the prompt.
    EXPECT_EQ(v.CountA, 0);
    EXPECT_FALSE(v.CaricaAnagraficaJson(1));
    EXPECT_EQ(v.MsgErr, u"Elemento non compreso nell'elenco anagrafiche (1)"_s);
}

// Three instalments and two late payments. Item 13 has a text for its total, and late payment 21
// names the instalment it belongs to, 11.
const char* kQuote = R"({"Data":{
 "QuoteInstalments":[
  {"Id":11,"Year":2024,"Issue":"Principale","Description":"Rata 1","IsManual":false,"TotalAmount":120.5,
   "AgencyAmount":100,"CouncilAmount":20.5,"AdditionalAmount":0,"InstalmentNumber":"1","PaymentMethod":"PAGOPA",
   "PaymentContribution":"Contributo annuale","AgencyId":"E42","RegistryId":101,"RegistryFiscalCode":"RSSNNA70A41H501X",
   "CreatedAt":"2024-01-02T10:00:00","InstalmentExpirationDate":"2024-03-31T00:00:00"},
  {"Id":12,"PaymentContribution":"ALTRO"},{"Id":13,"PaymentContribution":"ALTRO","TotalAmount":"x"}],
 "LatePayments":[{"Id":21,"QuoteInstalmentId":11,"PaymentContribution":"CONTRIBUTO DI MORA","Issue":"supplettivo"},
                 {"Id":22,"PaymentContribution":"CONTRIBUTO DI MORA"}]}})";

TEST_P(claVendamoKinds, FeesAndTheirReferences) {
    configurato();
    UseScriptedPrompt p;
    peer_.imposta("GET /quotes", 200, kQuote);
    claVendamo v;
    v.CFEnte = kCF;
    // The numeric codes go out as the service's own words, and a date left empty goes out as
    // 1900-01-01. The loop below looks for each pair in the recorded address.
    ASSERT_TRUE(v.CaricaQuoteWS(2024, 0, 1, 2, 0, -100, 8, {}, {}, u"a b"_s, 1));
    const std::string chiamata = peer_.chiamate().back();
    for (const char* parte : {"year=2024&", "paymentState=TO_PAY&", "issue=principale&", "isManual=-100&",
                              "contribution=contributo-annuale&", "paymentMethod=pago-pa&",
                              "expirationDate=1900-01-01&", "description=a%20b&", "excludeAccounted=1"})
        EXPECT_NE(chiamata.find(parte), std::string::npos) << parte << " in " << chiamata;
    // The total counts both lists: 3 instalments and 2 late payments.
    EXPECT_EQ(v.CountQ, 5);
    EXPECT_EQ(v.CountQuote, 3);
    EXPECT_EQ(v.CountMore, 2);
    EXPECT_TRUE(QFile::exists(file(u"Quote_"_s)));

    // The first argument chooses the list, false for instalments and true for late payments;
    // positions start from 1 in each.
    ASSERT_TRUE(v.CaricaQuotaJson(false, 1));
    // The key holds the type as well as the id, 1 for an instalment and 2 for a late payment.
    // EliminaQuotaContabilizzata needs it to choose the address.
    EXPECT_EQ(v.Quota.Travaso, u"VendmQ<ID>11<Tipo>1"_s);
    EXPECT_EQ(v.Quota.QuotaTotale, Amount::parseC(u"120.5"_s).value());
    EXPECT_EQ(v.Quota.QuotaCN, Amount::parseC(u"20.5"_s).value());
    // PAGOPA is read back as 8, the same code that the call above sent as pago-pa.
    EXPECT_EQ(v.Quota.MetodoPagamento, 8);
    EXPECT_EQ(v.Quota.DataScadenza, QDate(2024, 3, 31));
    EXPECT_EQ(v.Quota.TipoEmissione, 0);
    // A field of the wrong type reads as nothing.
    ASSERT_TRUE(v.CaricaQuotaJson(false, 3));
    // The total "x" becomes zero and the fee is loaded anyway, so a zero does not prove that the
    // service sent one.
    EXPECT_TRUE(v.Quota.QuotaTotale.isZero());
    ASSERT_TRUE(v.CaricaQuotaJson(true, 1));
    // For a late payment IdQuota is the id of its instalment, 11, while its own id, 21, is in the
    // key.
    EXPECT_EQ(v.Quota.IdQuota, u"11"_s);
    EXPECT_EQ(v.Quota.TipoEmissione, 1);
    EXPECT_EQ(v.Quota.Travaso, u"VendmQ<ID>21<Tipo>2"_s);
    // Position 6 is past the three instalments and also past the five fees together.
    EXPECT_FALSE(v.CaricaQuotaJson(false, 6));
    EXPECT_EQ(v.MsgErr, u"Elemento non compreso nell'elenco quote (6)"_s);
    EXPECT_TRUE(p->texts().isEmpty()) << qPrintable(p->texts().join(u'|'));

    // Codes outside the tables.
    EXPECT_EQ(v.GetTipoQuotaVD(9, true), QString());
    EXPECT_EQ(p->last(), u"Tipo quota non prevista: 9"_s);
    // An unknown description gives code 0 and a message, so the caller gets a value and no
    // failure.
    EXPECT_EQ(v.GetTipoQuota(u""_s), 0);
    EXPECT_EQ(p->last(), u"Tipo quota non prevista: "_s);
    // The name matches despite spaces and capitals, and with its final letter garbled: those two
    // characters are the UTF-8 bytes of "à" read one by one as Latin-1.
    EXPECT_EQ(v.GetCategoriaAnagrafica(u" ENTI E SOCIET\u00c3\u00a0 "_s), 6);
    EXPECT_EQ(v.GetTipoPagamento(u"assegno"_s), 0);
    EXPECT_EQ(p->last(), u"Tipo pagamento non previsto: assegno"_s);

    // Payments with a fee id need the fee type: refused before any call.
    const size_t prima = peer_.chiamate().size();
    // The fee id 11 comes with type 0. Ids alone do not say which of the two lists is meant, so
    // the call is refused.
    EXPECT_FALSE(v.CaricaPagamentiAbbuoniWS(1, 2024, 0, false, {}, {}, {}, 0, u"11"_s, 0));
    EXPECT_EQ(p->last(), u"CaricaPagamentiAbbuoniWS: attenzione, manca il tipo contributo nella chiamata!"_s);
    EXPECT_EQ(peer_.chiamate().size(), prima);
}

// Takes a payment through posting, marking as accounted and deletion, checking the requests the
// peer received and not just the results.
TEST_P(claVendamoKinds, PaymentsPostedMarkedAndDeleted) {
    configurato();
    UseScriptedPrompt p;
    peer_.imposta("POST /payments", 201, R"({"Data":777})");
    peer_.imposta("POST /payments/accounting", 200, R"({"Data":true})");
    claVendamo v;
    v.CFEnte = kCF;

    claVendamoPagamento pg;
    pg.DataPagamento = QDate(2024, 5, 6);
    pg.Descrizione = u"Quota \"2024\""_s;
    pg.MetodoPagamento = 5;
    pg.ImportoTotale = Amount::parseC(u"150.50"_s).value();
    // Sent as the idempotency-key header, which is what lets a service recognise a repeated
    // request.
    pg.ChiaveRichiesta = u"41"_s;
    // The two parts add up to the payment's total: 100.50 + 50 = 150.50.
    for (auto [id, tipo, importo] : {std::tuple{"11", 1, "100.50"}, std::tuple{"21", 2, "50"}}) {
        claVendamoPagamentoDettaglio& d = pg.Dettagli.Item(pg.Dettagli.AddNew());
        d.IdQuota = QString::fromLatin1(id);
        d.TipoContributo = tipo;
        d.Importo = Amount::parseC(QString::fromLatin1(importo)).value();
    }
    QString id;
    ASSERT_TRUE(v.InserisciPagamento(pg, u"Vendm<ID>101"_s, id)) << qPrintable(p->last());
    // The service answers with the number 777; the caller receives it as text.
    EXPECT_EQ(id, u"777"_s);
    const loopback::HttpRequest inviata = peer_.richieste().back();
    // The peer records header names in lower case, so the lookup uses that form.
    EXPECT_EQ(inviata.headers.at("idempotency-key"), "41");
    // Compared to the letter, line breaks and indentation included. Ids go out without quotes,
    // amounts without trailing zeros (150.50 becomes 150.5), the quotes in the description are
    // escaped, and the accounting date that was not set is written as zeros.
    EXPECT_EQ(inviata.body,
              "{\r\n"
              "    \"PaymentReductionDate\":\"2024-05-06\",\r\n"
              "    \"AccountingDate\":\"0000-00-00T00:00:00.000Z\",\r\n"
              "    \"RegistryId\":101,\r\n"
              "    \"PaymentType\":\"pagamento\",\r\n"
              "    \"PaymentMethod\":\"bonifico\",\r\n"
              "    \"Description\":\"Quota \\\"2024\\\"\",\r\n"
              "    \"TotalAmount\":150.5,\r\n"
              "    \"PaymentComposition\":[\r\n"
              "        {\r\n"
              "            \"Id\":11,\r\n"
              "            \"PaymentContribution\":\"contributo-annuale\",\r\n"
              "            \"Amount\":100.5\r\n"
              "        },\r\n"
              "        {\r\n"
              "            \"Id\":21,\r\n"
              "            \"PaymentContribution\":\"contributo-di-mora\",\r\n"
              "            \"Amount\":50\r\n"
              "        }\r\n"
              "    ]\r\n"
              "}");
    // The key has no <ID>, so there is no member to post for; the message repeats the key as
    // received.
    EXPECT_FALSE(v.InserisciPagamento(pg, u"Vendm<Altro>1"_s, id));
    EXPECT_EQ(p->last(), u"Attenzione: ID anagrafica di Vendamo non trovato! (Vendm<Altro>1)"_s);

    ASSERT_TRUE(v.AggiornaPagamentoContabilizzato(u"VendmP<ID>777"_s, false));
    EXPECT_NE(peer_.richieste().back().body.find("\"TipoPagamento\":\"Pagamento\""), std::string::npos);

    // Deleting: the total must match (a write-off is held negative).
    peer_.imposta("GET /payments/31", 200, R"({"Data":{"Reduction":{"Id":31,"TotalAmount":-50}}})");
    // The same amount as payment 31 but positive: for a write-off the sign is wrong and the total
    // does not match.
    peer_.imposta("GET /payments/32", 200, R"({"Data":{"Reduction":{"Id":32,"TotalAmount":50.00}}})");
    peer_.imposta("DELETE /payments/31", 200, R"({"Data":true})");
    p->clear();
    // The payment is fetched and compared before the deletion. For key VendmA the service holds
    // -50, which matches the 50 passed.
    EXPECT_TRUE(v.EliminaPagamento(u"VendmA<ID>31<IdQuota>11"_s, Amount::fromUnits(50)));
    EXPECT_EQ(peer_.chiamate().back(), "DELETE /api/payments/31");
    EXPECT_FALSE(v.EliminaPagamento(u"VendmA<ID>32<IdQuota>11"_s, Amount::fromUnits(50)));
    EXPECT_EQ(p->last(), u"Attenzione: importo del pagamento di Vendamo non corrispondente! (50.00)"_s);
    // The last call is the GET: with the totals at odds, no DELETE was sent.
    EXPECT_EQ(peer_.chiamate().back(), "GET /api/payments/32");
    // A refusal of the service: its name, the status, the error, a line break and the answer.
    peer_.imposta("GET /payments/33", 200, R"({"Data":{"Payment":{"Id":33,"TotalAmount":10}}})");
    peer_.imposta("DELETE /payments/33", 409, R"({"Message":"contabilizzato"})");
    // Key VendmP is a payment, held positive: 10 matches, so the deletion is sent and it is the
    // service that refuses it.
    EXPECT_FALSE(v.EliminaPagamento(u"VendmP<ID>33"_s, Amount::fromUnits(10)));
    EXPECT_EQ(p->last(),
              u"DeleteQuotaPaymentId: si è verificato un problema durante l'accesso al WS (409) "
              u"contabilizzato\r\n{\"Message\":\"contabilizzato\"}"_s);
}

TEST_P(claVendamoKinds, AccountedFeesAreUnmarkedByTheirType) {
    configurato();
    UseScriptedPrompt p;
    // Subject 5 has the fiscal code of member 101 in the answers below; that code links the
    // subject given in the call to the owner of the fee.
    ASSERT_NO_FATAL_FAILURE(ente_->c().exec(
        u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, Progressivo) VALUES (5, 'Rossi Anna', 'RSSNNA70A41H501X', 0)"_s));
    peer_.imposta("GET /registries", 200, kAnagrafiche);
    peer_.imposta(
        "GET /quotes/21", 200,
        R"({"Data":{"LatePayment":{"Id":21,"RegistryId":101,"RegistryFiscalCode":"RSSNNA70A41H501X","PaymentContribution":"CONTRIBUTO DI MORA"}}})");
    peer_.imposta(
        "GET /quotes/11", 200,
        R"({"Data":{"QuoteInstalment":{"Id":11,"RegistryId":101,"RegistryFiscalCode":"RSSNNA70A41H501X","PaymentContribution":"CONTRIBUTO ANNUALE"}}})");
    peer_.imposta("DELETE /latepayments/21/accounting", 200, "{}");
    peer_.imposta("DELETE /instalments/11/accounting", 200, "{}");
    claVendamo v;
    v.CFEnte = kCF;
    // Type 2 in the key leads to the late payments' address, type 1 in the next call to the
    // instalments'.
    EXPECT_TRUE(v.EliminaQuotaContabilizzata(u"VendmQ<ID>21<Tipo>2"_s, 5)) << qPrintable(p->last());
    EXPECT_EQ(peer_.chiamate().back(), "DELETE /api/latepayments/21/accounting");
    EXPECT_TRUE(v.EliminaQuotaContabilizzata(u"VendmQ<ID>11<Tipo>1"_s, 5)) << qPrintable(p->last());
    EXPECT_EQ(peer_.chiamate().back(), "DELETE /api/instalments/11/accounting");
    EXPECT_TRUE(p->texts().isEmpty()) << qPrintable(p->texts().join(u'|'));
    const size_t prima = peer_.chiamate().size();
    // Without <Tipo> neither address can be chosen, so it stops before any call, as the unchanged
    // count shows.
    EXPECT_FALSE(v.EliminaQuotaContabilizzata(u"VendmQ<ID>11"_s, 5));
    EXPECT_EQ(p->last(), u"Attenzione: tipo quota di Vendamo non trovato! (VendmQ<ID>11)"_s);
    EXPECT_EQ(peer_.chiamate().size(), prima);
}

TEST_P(claVendamoKinds, RegisteredServicesMakeTheCalls) {
    configurato();
    UseScriptedPrompt p;
    // Held in a variable for the rest of the test: both calls below must find the services
    // registered.
    Servizi::InUso<ServiziCliFor> uso(std::make_shared<ServiziAnagrafiche>());
    peer_.imposta("POST /payments/accounting", 200, "{}");
    // The caller gives just the body's fiscal code and the key; environment and credentials come
    // from the note.
    EXPECT_TRUE(ServizioVendamo::AggiornaPagamentoContabilizzato(kCF, u"VendmP<ID>9"_s, false));
    EXPECT_EQ(peer_.chiamate().back(), "POST /api/payments/accounting");
    // A body without the service set up hears why.
    nota(u"<EndPoint>1"_s);
    // The note was changed after the services were registered and the change is felt, so the
    // configuration is read at the time of the call.
    EXPECT_FALSE(ServizioVendamo::EliminaPagamento(kCF, u"VendmP<ID>9"_s, Amount::fromUnits(1)));
    EXPECT_EQ(p->last(), u"Codice Ente non trovato in configurazione!"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, claVendamoKinds, SORVANE_BOTH_KINDS, KindName());

// Without services registered, each call says it is not available.
TEST(claVendamo, WithoutServicesCallsAreNotAvailable) {
    UseScriptedPrompt p;
    claVendamoPagamento pagamento;
    // Given a value beforehand, so that the check below can tell an id left alone from one that
    // was emptied.
    QString id = u"prima"_s;
    EXPECT_FALSE(ServizioVendamo::InserisciPagamento(kCF, pagamento, u"Vendm<ID>12"_s, id));
    EXPECT_FALSE(ServizioVendamo::EliminaQuotaContabilizzata(kCF, u"VendmQ<ID>5<Tipo>1"_s, 12));
    EXPECT_EQ(id, u"prima"_s);
    // The outer parentheses keep the macro from splitting its arguments at the commas of the list.
    EXPECT_EQ(p->texts(),
              (QStringList{
                  u"Servizio web Vendamo, InserisciPagamento: funzione non disponibile in questa versione."_s,
                  u"Servizio web Vendamo, EliminaQuotaContabilizzata: funzione non disponibile in questa "
                  u"versione."_s}));
}

TEST(claVendamo, CallsGoToTheRegisteredServices) {
    UseScriptedPrompt p;
    auto finto = std::make_shared<testing_servizi::ClientiFornitori>();
    // The functions below hold this list by reference, so it is declared before the registration
    // and outlives it.
    QStringList chiamate;
    finto->inserisciPagamento = [&](const QString& cf, const claVendamoPagamento& pg, const QString& t,
                                    QString& id) {
        chiamate << cf + u' ' + t + u' ' + QString::number(pg.Dettagli.Count());
        id = u"P1"_s;
        return true;
    };
    finto->eliminaPagamento = [&](const QString& cf, const QString& t, Amount importo) {
        chiamate << cf + u' ' + t + u' ' + QString::number(importo.raw());
        // Returns false so that the test can see a refusal passed on and not turned into a
        // success.
        return false;
    };
    Servizi::InUso<ServiziCliFor> uso(finto);
    claVendamoPagamento pagamento;
    // One detail, which appears as the 1 at the end of the first recorded call.
    pagamento.Dettagli.AddNew();
    QString id;
    EXPECT_TRUE(ServizioVendamo::InserisciPagamento(kCF, pagamento, u"Vendm<ID>12"_s, id));
    EXPECT_EQ(id, u"P1"_s);
    EXPECT_FALSE(ServizioVendamo::EliminaPagamento(kCF, u"VendmP<ID>3"_s, Amount::fromUnits(10)));
    // The amount is recorded raw, in ten-thousandths: 10 units are 100000.
    EXPECT_EQ(chiamate, (QStringList{kCF + u" Vendm<ID>12 1"_s, kCF + u" VendmP<ID>3 100000"_s}));
    EXPECT_TRUE(p->texts().isEmpty());
}

}  // namespace
