/*
 * Runs the registry classes against a scratch entity of each database kind and compares what they
 * return with what the tables hold. Starting rows often go in with plain SQL, so reading is tested
 * apart from writing. The tests follow a subject from its numbering and saving with Aggiorna,
 * through the look-ups of Cerca and CercaMulti, to the questions and checks of Elimina and the
 * lists that show it. Each test starts with a fresh Globale::Ente(), whose fields switch the
 * display names and the deletion checks, so a test sets them before the call they influence.
 */
#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/run/Anagrafiche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "inhouse/ServiziInternaRegistrati.h"
#include "parties/claCliFor.h"
#include "parties/claCliFors.h"
#include "parties/claTabCategorieCF.h"
#include "parties/widgets/ServiziAnagrafiche.h"

#include <gtest/gtest.h>
#include <QSet>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Common base of the suites below: one new entity per test, so codes and category numbers start
// from an empty table.
class Soggetti : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        Globale::Ente() = claEnte();
    }
    db::Connection& c() { return ente_->c(); }
    // A subject written with plain SQL, as the registry window writes it.
    void soggetto(int codice, const QString& ragSoc, const QVariant& cf = {}, const QVariant& piva = {},
                  const QVariant& categoria = {}, const QVariant& progressivo = {}) {
        // Goes round Aggiorna: nothing is trimmed and no number is assigned, so a test can place
        // codes and category numbers where it needs them.
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA, Categoria, Progressivo) VALUES (?, ?, ?, ?, ?, ?)"_s,
            {codice, ragSoc, cf, piva, categoria, progressivo});
    }
    std::unique_ptr<prova::EnteProva> ente_;
};

// GoogleTest names a suite after its fixture class, so each group of tests has its own empty
// subclass.
class claCliForAggiorna : public Soggetti {};
class claCliForCerca : public Soggetti {};
class claCliForElimina : public Soggetti {};
// Has the name of the class under test, which is therefore written with a leading :: inside these
// tests; the same holds for claTabCategorieCF.
class claCliFors : public Soggetti {};
class claTabCategorieCF : public Soggetti {};

// Aggiorna takes true for a new subject and false for an update, then the code; 0 on a new subject
// asks for the next free one.
TEST_P(claCliForAggiorna, NumbersCodesAndCategoryNumbers) {
    UseScriptedPrompt prompt;
    claCliFor s;
    s.RagSoc = u"  Alfa Srl  "_s;
    s.Tributo = u"1040"_s;
    s.Ritenuta = Amount::fromUnits(20);
    ASSERT_EQ(s.Aggiorna(true, 0), claCliFor::EsitoAggiorna::Scritto);
    EXPECT_EQ(s.Codice, 1);
    EXPECT_EQ(s.Progressivo, 0);  // no category: kept as set

    // Placed by hand at code 7 with number C.41. The next subject gets 8 and C.42, so numbering
    // follows the highest value in use and does not fill the gap from 2 to 6.
    soggetto(7, u"Beta"_s, {}, {}, u"C"_s, 41);
    claCliFor n;
    n.RagSoc = u"Gamma"_s;
    n.Categoria = u"C"_s;
    n.Progressivo = 3;  // a new subject of a category always takes the next number
    ASSERT_EQ(n.Aggiorna(true, 0), claCliFor::EsitoAggiorna::Scritto);
    EXPECT_EQ(n.Codice, 8);
    EXPECT_EQ(n.Progressivo, 42);

    // An update keeping a number another subject of the new category holds takes the next one.
    claCliFor a;
    ASSERT_EQ(a.Cerca(1), claCliFor::EsitoCerca::Trovato);
    EXPECT_EQ(a.RagSoc, u"Alfa Srl"_s);
    EXPECT_EQ(a.Ritenuta, Amount::fromUnits(20));
    a.Categoria = u"C"_s;
    // 41 belongs to subject 7 and 42 to subject 8, so this update ends up with 43.
    a.Progressivo = 41;
    ASSERT_EQ(a.Aggiorna(false, 1), claCliFor::EsitoAggiorna::Scritto);
    EXPECT_EQ(a.Progressivo, 43);
    // Keeping its own number is no clash.
    ASSERT_EQ(a.Aggiorna(false, 1), claCliFor::EsitoAggiorna::Scritto);
    EXPECT_EQ(a.Progressivo, 43);
    EXPECT_TRUE(prompt->texts().isEmpty());

    // An update never turns into an insertion: with no row 99 it reports the missing record, and
    // the count stays at three.
    EXPECT_EQ(a.Aggiorna(false, 99), claCliFor::EsitoAggiorna::NonScritto);
    EXPECT_EQ(prompt->last(), u"Errore durante l'aggiornamento dell'anagrafica (record non trovato)!"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor"_s), 3);
}

TEST_P(claCliForAggiorna, FailedWriteLeavesNothing) {
    UseScriptedPrompt prompt;
    soggetto(1, u"Alfa"_s);
    claCliFor s;
    s.RagSoc = u"Doppio"_s;
    s.Categoria = u"C"_s;
    // A code other than 0 asks for exactly that one, and the clash makes the insertion fail after
    // the category number has been taken.
    EXPECT_EQ(s.Aggiorna(true, 1), claCliFor::EsitoAggiorna::NonScritto);  // code 1 is taken
    EXPECT_TRUE(prompt->last().startsWith(u"Si è verificato un errore: "_s)) << prompt->last().toStdString();
    // The object does not keep the refused code, so the same object can be saved again below.
    EXPECT_EQ(s.Codice, 0);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor"_s), 1);
    // The category number taken by the failed write was given back.
    ASSERT_EQ(s.Aggiorna(true, 0), claCliFor::EsitoAggiorna::Scritto);
    EXPECT_EQ(s.Progressivo, 1);
}

// Two sessions read the same subject: the second write is refused, nothing of
// it written; a subject's account set since a read refuses that read's copy too.
TEST_P(claCliForAggiorna, ASubjectSavedSinceItWasReadIsNotWrittenOver) {
    UseScriptedPrompt prompt;
    soggetto(5, u"Alfa"_s);
    // Another connection to the same database plays the second user.
    const std::unique_ptr<db::Connection> altra = db::Connection::open(c().options());
    claCliFor qui, la;
    ASSERT_EQ(qui.Cerca(5), claCliFor::EsitoCerca::Trovato);
    ASSERT_EQ(la.Cerca(5, altra.get()), claCliFor::EsitoCerca::Trovato);
    qui.Indirizzo = u"Via Roma 1"_s;
    ASSERT_EQ(qui.Aggiorna(false, 5), claCliFor::EsitoAggiorna::Scritto);
    la.Indirizzo = u"Via Po 2"_s;
    // la still carries the stamp it read before qui saved, and that difference is what refuses the
    // write.
    EXPECT_EQ(la.Aggiorna(false, 5, altra.get()), claCliFor::EsitoAggiorna::NonScritto);
    EXPECT_EQ(prompt->last(),
              u"Attenzione, l'anagrafica nr.5 è stata modificata dopo il caricamento: ricaricarla prima di "
              u"salvare."_s);
    EXPECT_EQ(c().scalar(u"SELECT Indirizzo FROM CliFor WHERE Codice = 5"_s).toString(), u"Via Roma 1"_s);
    // The session that wrote saves again; the other does after a new read.
    qui.Cap = u"00100"_s;
    // No new Cerca is needed here: a successful write also renews the stamp held by the object
    // that made it.
    ASSERT_EQ(qui.Aggiorna(false, 5), claCliFor::EsitoAggiorna::Scritto);
    ASSERT_EQ(la.Cerca(5, altra.get()), claCliFor::EsitoCerca::Trovato);
    // The account set by a posting moves the stamp as well.
    claCliFor::ImpostaConto(c(), 5, 300, 1, 5);
    la.Localita = u"Roma"_s;
    EXPECT_EQ(la.Aggiorna(false, 5, altra.get()), claCliFor::EsitoAggiorna::NonScritto);
    ASSERT_EQ(la.Cerca(5, altra.get()), claCliFor::EsitoCerca::Trovato);
    EXPECT_EQ(la.Mastro, 300);
    la.Localita = u"Roma"_s;
    // la has read the row again, so its copy holds the postal code saved by qui and the account
    // set by the posting. The checks below show that saving the new town puts neither of them
    // back.
    ASSERT_EQ(la.Aggiorna(false, 5, altra.get()), claCliFor::EsitoAggiorna::Scritto);
    EXPECT_EQ(c().scalar(u"SELECT Localita FROM CliFor WHERE Codice = 5"_s).toString(), u"Roma"_s);
    EXPECT_EQ(c().scalar(u"SELECT Cap FROM CliFor WHERE Codice = 5"_s).toString(), u"00100"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT Mastro FROM CliFor WHERE Codice = 5"_s), 300);
}

TEST_P(claCliForAggiorna, TwoConnectionsNeverShareACode) {
    (void)claCliFor().Cerca(0);  // the catalogue and the body read once, before the threads
    (void)claCliFor::EnteKUVAS();
    // Copied before the threads start, so that they do not touch the fixture's connection.
    const db::ConnectionOptions o = c().options();
    constexpr int perSessione = 15;
    // Each thread fills only its own vector, so these need no lock; errori is written by both and
    // is atomic.
    std::vector<int> codici[2];
    std::atomic<int> errori{0};
    // An exception leaving a thread function would end the whole program, so it is caught here and
    // turned into a test failure.
    auto lavoro = [&](int n) {
        try {
            // Each thread has its own connection, so the numbering has to hold between sessions
            // and not merely inside one.
            auto cn = db::Connection::open(o);
            for (int i = 0; i < perSessione; ++i) {
                claCliFor s;
                s.RagSoc = u"Sessione %1"_s.arg(n);
                if (s.Aggiorna(true, 0, cn.get()) != claCliFor::EsitoAggiorna::Scritto) ++errori;
                codici[n].push_back(s.Codice);
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            ++errori;
        }
    };
    std::thread a(lavoro, 0), b(lavoro, 1);
    a.join();
    b.join();
    ASSERT_EQ(errori, 0);
    QSet<int> tutti;
    for (auto& v : codici)
        for (int k : v) tutti.insert(k);
    // Two sessions of 15 make 30 codes. A code given out twice would shrink the set, and the count
    // on the table confirms that the stored codes are distinct too.
    EXPECT_EQ(tutti.size(), 2 * perSessione);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(DISTINCT Codice) FROM CliFor"_s), 2 * perSessione);
}

// The display names are built from the row during the read: code and name, the account as 3.1.2,
// and the counterpart as its type, a space and 1.2.3.4.
TEST_P(claCliForCerca, ReadsTrimsAndBuildsDisplayNames) {
    soggetto(345, u"Alfa Srl "_s, u"ABCDEF12G34H567I"_s, {}, u"C"_s, 12);
    c().exec(
        u"UPDATE CliFor SET Mastro = 3, Conto = 1, Partita = 2, PdcFTipo = 'U', PdcFTitolo = 1, "
        "PdcFCategoria = 2, PdcFCapitolo = 3, PdcFVoce = 4, NumIscrizione = 77 WHERE Codice = 345"_s);
    claCliFor s;
    ASSERT_EQ(s.Cerca(345), claCliFor::EsitoCerca::Trovato);
    EXPECT_EQ(s.RagSocExt, u"345 - Alfa Srl"_s);
    EXPECT_EQ(s.ContoCF, u"3.1.2"_s);
    EXPECT_EQ(s.ContoCtp, u"U 1.2.3.4"_s);
    EXPECT_EQ(s.NumIscr, 77);
    EXPECT_EQ(s.RagSocLen, 255);
    // With this option the name starts with category and number, "C.12", instead of the code 345.
    // It takes effect at the next read, hence the second Cerca.
    Globale::Ente().FlCategorieCF = true;
    ASSERT_EQ(s.Cerca(345), claCliFor::EsitoCerca::Trovato);
    EXPECT_EQ(s.RagSocExt, u"C.12 - Alfa Srl"_s);

    // Not found: fields cleared, the display name of the subject before kept.
    EXPECT_EQ(s.Cerca(0), claCliFor::EsitoCerca::NonTrovato);
    EXPECT_EQ(s.RagSoc, QString());
    EXPECT_EQ(s.Codice, 0);
    // RagSocExt alone does not tell whether a subject is loaded; the caller has to go by the
    // result of Cerca.
    EXPECT_EQ(s.RagSocExt, u"C.12 - Alfa Srl"_s);

    // A read that fails is not a subject found.
    c().exec(u"DROP TABLE CliFor"_s);
    // A failed read has its own result, so that it is not mistaken for a missing subject; the
    // fields are cleared all the same. Dropping the table comes last because nothing else in this
    // test could run after it.
    EXPECT_EQ(s.Cerca(345), claCliFor::EsitoCerca::Errore);
    EXPECT_EQ(s.RagSoc, QString());
}

// Risultato is 0 when one subject has been found and loaded, -1 when there is none, and otherwise
// the number of matches.
TEST_P(claCliForCerca, CercaMultiByFiscalIdentifiers) {
    soggetto(1, u"Primo"_s, u"12345678901"_s);
    soggetto(2, u"Secondo"_s, u"12345678901"_s, u"98765432109"_s);
    soggetto(3, u"Terzo"_s, u"RSSMRA80A01H501U"_s);
    c().exec(u"UPDATE CliFor SET Travaso = 'Vendm<ID>9' WHERE Codice = 3"_s);
    claCliFor s;
    // The fiscal code fits subjects 1 and 2; the second identifier, held only by 2, decides
    // between them.
    auto r = s.CercaMulti(u"12345678901"_s, u"98765432109"_s, {});
    EXPECT_EQ(r.Risultato, 0);
    EXPECT_EQ(s.Codice, 2);
    EXPECT_EQ(s.RagSocLen, 255);
    // Same values, but the last argument settles for the first match: subject 1 is loaded,
    // although the second identifier would have pointed to 2.
    r = s.CercaMulti(u"12345678901"_s, u"98765432109"_s, {}, {}, true);
    EXPECT_EQ(r.Risultato, 0);
    EXPECT_EQ(s.Codice, 1);
    // Two matches and nothing further: the count, nothing loaded.
    EXPECT_EQ(s.CercaMulti(u"12345678901"_s, {}, {}).Risultato, 2);
    // Subject 1 from the search before must not remain in the object when the result is ambiguous.
    EXPECT_EQ(s.Codice, 0);
    // A 15-character fiscal code skips the first step; Travaso finds the subject.
    EXPECT_EQ(s.CercaMulti(u"RSSMRA80A01H501"_s, {}, u"Vendm<ID>9"_s).Risultato, 0);
    EXPECT_EQ(s.Codice, 3);
    // The added condition is bound: a value with a quote is only a value.
    EXPECT_EQ(s.CercaMulti(u"12345678901"_s, {}, {}, {u" AND RagSoc = ?"_s, {u"x' OR '1'='1"_s}}).Risultato,
              -1);
    // The added condition takes subject 1 out of the two matches, and the single one left is
    // loaded without a second identifier.
    EXPECT_EQ(s.CercaMulti(u"12345678901"_s, {}, {}, {u" AND Codice <> ?"_s, {1}}).Risultato, 0);
    EXPECT_EQ(s.Codice, 2);
    // All inputs empty: -1, fields cleared.
    EXPECT_EQ(s.CercaMulti({}, {}, {}).Risultato, -1);
    EXPECT_EQ(s.Codice, 0);
    EXPECT_EQ(s.RagSoc, QString());
}

TEST_P(claCliForElimina, UsageChecksAndConfirmation) {
    soggetto(5, u"Con documento"_s);
    soggetto(6, u"Libero"_s);
    c().exec(u"INSERT INTO Documenti (IdDocumento, NomeFile, CliFor) VALUES (1, 'a.pdf', 5)"_s);
    UseScriptedPrompt prompt;
    claCliFor s;
    // A subject in use is refused with the reason and without asking for confirmation; the answers
    // for the prompt are queued only later.
    EXPECT_EQ(s.Elimina(5), claCliFor::EsitoElimina::NonEliminato);
    EXPECT_EQ(prompt->last(), u"Impossibile eliminare: Anagrafica movimentata su Documenti!"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor"_s), 2);

    prompt->answer(Answer::No);
    EXPECT_EQ(s.Elimina(6), claCliFor::EsitoElimina::NonEliminato);
    EXPECT_EQ(prompt->last(), u"Confermi la cancellazione dell'Anagrafica selezionata?"_s);
    // Deleted: the child bodies are told the subject's code.
    auto tabelle = std::make_shared<testing_servizi::Tabelle>();
    QStringList copiate;
    tabelle->sincronizzaTabella = [&](const QString& t, const QVariant& k) {
        copiate << t + u'=' + k.toString();
    };
    // Puts the recorder in use until the end of the test. It is declared after copiate, so it is
    // withdrawn before the list it writes to is destroyed.
    Servizi::InUso<ServiziTabelle> uso(tabelle);
    prompt->answer(Answer::Yes);
    EXPECT_EQ(s.Elimina(6), claCliFor::EsitoElimina::Eliminato);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor"_s), 1);
    // One deletion, one call, with the code of the subject just removed.
    EXPECT_EQ(copiate, QStringList{u"CliFor=6"_s});
}

TEST_P(claCliForElimina, InHouseCallsOfAnAdministrator) {
    // The call ledger is deleted by the in-house management's service.
    Servizi::InUso<ServiziInterna> interna(std::make_shared<ServiziInternaRegistrati>());
    // The calls are offered for deletion with the in-house management switched on and an
    // administrator at work, so both flags are set before Elimina.
    Globale::Ente().FlGestFendri = true;
    Globale::Run().UtenteCorrente.FlAdmin = true;
    soggetto(5, u"Cliente"_s);
    soggetto(6, u"Altro"_s);
    // Call 10 belongs to subject 5 alone, while call 11 is shared with subject 6; the difference
    // decides which one may go.
    for (const char* sql :
         {"INSERT INTO Chiamate (Chiamata) VALUES (10)", "INSERT INTO Chiamate (Chiamata) VALUES (11)",
          "INSERT INTO ChiamateContenuti (Chiamata) VALUES (10)",
          "INSERT INTO ChiamateCliFor (Chiamata, CliFor) VALUES (10, 5)",
          "INSERT INTO ChiamateCliFor (Chiamata, CliFor) VALUES (11, 5)",
          "INSERT INTO ChiamateCliFor (Chiamata, CliFor) VALUES (11, 6)"})
        c().exec(QString::fromLatin1(sql));
    UseScriptedPrompt prompt;
    claCliFor s;
    // Yes to the calls, then No at the end: subject and calls stay.
    prompt->answer(Answer::Yes).answer(Answer::No);
    EXPECT_EQ(s.Elimina(5), claCliFor::EsitoElimina::NonEliminato);
    EXPECT_EQ(prompt->texts().first(),
              u"Attenzione, Anagrafica movimentata su 2 chiamate!\nVuoi eliminare le chiamate?"_s);
    // Agreeing to delete the calls is not carried out by itself; all three links are still there
    // because the final answer was No.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ChiamateCliFor"_s), 3);
    // Yes to both: the call only this subject had goes, the shared one stays.
    prompt->answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_EQ(s.Elimina(5), claCliFor::EsitoElimina::Eliminato);
    // Call 10 goes together with its contents. Call 11 loses only its link to subject 5 and stays
    // for subject 6.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Chiamate"_s), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ChiamateContenuti"_s), 0);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ChiamateCliFor WHERE CliFor = 6"_s), 1);
    // Contacts block the deletion in this mode.
    c().exec(u"INSERT INTO CliForContatti (CliFor, Tipo, Contatto) VALUES (6, 'T', '0612345')"_s);
    EXPECT_EQ(s.Elimina(6), claCliFor::EsitoElimina::NonEliminato);
    EXPECT_EQ(prompt->last(), u"Impossibile eliminare: Anagrafica movimentata su Rubrica!"_s);
}

// Covers the list itself, then the two other ways to the same display name: the subject list for
// the grids and the look-up of one subject.
TEST_P(claCliFors, LoadsByPatternWithKeys) {
    soggetto(3, u"Rossi"_s, {}, {}, u"C"_s, 4);
    soggetto(12, u"Bianchi"_s);
    UseScriptedPrompt prompt;
    ::claCliFors l;
    l.Load();
    ASSERT_EQ(l.Count(), 2);
    // Items count from 1 in order of name, so Bianchi comes before Rossi despite the higher code.
    // The key is R and the code filled to nine digits, 12 giving R000000012.
    EXPECT_EQ(l.Item(1).ID(), u"R000000012"_s);
    EXPECT_EQ(l.Item(u"R000000003"_s).RagSocExt, u"3 - Rossi"_s);
    l.Load(u"Ros%"_s);
    EXPECT_EQ(l.Count(), 1);
    // The pattern is only a value to compare with: a quote in it matches no name instead of
    // changing the query.
    l.Load(u"x' OR '1'='1"_s);
    EXPECT_EQ(l.Count(), 0);
    // The register body shows the register code, or the code when it has none.
    Globale::Ente().CodCliente = u"KUVAS"_s;
    c().exec(u"UPDATE CliFor SET CodiceIscrizione = 'T_9' WHERE Codice = 3"_s);
    l.Load();
    EXPECT_EQ(l.Item(u"R000000003"_s).RagSocExt, u"T_9 - Rossi"_s);
    EXPECT_EQ(l.Item(u"R000000012"_s).RagSocExt, u"12 - Bianchi"_s);
    // What the grids' subject lists and the look-up of one subject give.
    Globale::Ente().CodCliente.clear();
    Globale::Ente().FlCategorieCF = true;
    const QVector<VoceCliFor> voci = ServiziAnagrafiche().CliFor(c());
    ASSERT_EQ(voci.size(), 2);
    EXPECT_EQ(voci[1].RagSocExt, u"C.4 - Rossi"_s);
    RegistraAnagrafiche();
    const auto trovato = Seams::pickers().pick(Anagrafiche::CercaCliFor, {{u"Codice"_s, 12}});
    ASSERT_TRUE(trovato.has_value());
    // Subject 12 has no category, so its name falls back to the code even with the option on.
    EXPECT_EQ(trovato->value(u"RagSocExt"_s).toString(), u"12 - Bianchi"_s);
    EXPECT_FALSE(Seams::pickers().pick(Anagrafiche::CercaCliFor, {{u"Codice"_s, 99}}).has_value());
    // Takes the registered look-ups out of the shared Seams again, so that later tests start
    // without them.
    Seams::setPickers(nullptr);
    // Keys of new items come from a counter and start with N, so they cannot clash with the R keys
    // of loaded subjects.
    EXPECT_EQ(l.AddNew(), u"N00001"_s);
    EXPECT_EQ(l.AddNew(), u"N00002"_s);
    EXPECT_TRUE(prompt->texts().isEmpty());
}

// The short description holds only spaces and counts as empty, so the long one is used, trimmed.
// The report text is taken from the XML with its inner bold marks left as they are.
TEST_P(claTabCategorieCF, SmartDescriptionAndReportTag) {
    c().exec(
        u"INSERT INTO TabCategorieCF (Codice, Descrizione, DescrizioneBreve, DatiXml) VALUES "
        "('C', ' Consulenti ', '  ', '<DESCRIZIONE_CAT_REPORT>Elenco <b>consulenti</b></DESCRIZIONE_CAT_REPORT>')"_s);
    ::claTabCategorieCF t;
    ASSERT_EQ(t.Cerca(u"C"_s), ::claTabCategorieCF::EsitoCerca::Trovato);
    EXPECT_EQ(t.DescrizioneSmart, u"Consulenti"_s);
    EXPECT_EQ(t.TagDescrizioneCatReport, u"Elenco <b>consulenti</b>"_s);
    EXPECT_EQ(t.Cerca(u"X"_s), ::claTabCategorieCF::EsitoCerca::NonTrovato);
    EXPECT_EQ(t.Codice, QString());
    // A failed look-up clears the code but keeps DatiXml from the category read before, so its
    // content says nothing about the category just searched.
    EXPECT_FALSE(t.DatiXml.isEmpty());
}

// A parameterised suite runs only when it is instantiated, so a new fixture class needs a line of
// its own here.
INSTANTIATE_TEST_SUITE_P(Tipi, claCliForAggiorna, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Tipi, claCliForCerca, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Tipi, claCliForElimina, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Tipi, claCliFors, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Tipi, claTabCategorieCF, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
