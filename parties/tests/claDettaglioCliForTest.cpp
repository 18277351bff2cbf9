/*
 * Runs the checks and the writes behind the subject window against a database of each kind, with
 * no window open. A test fills the object's texts and flags as the controls would, scripts the
 * answers to the questions it expects, then calls the check or the save. The outcome is read in
 * three places: the returned Esito, the texts the prompt collected and the rows of CliFor.
 * Parameters and the flags of the global entity switch some rules on, so they have to be set
 * before the call they are to influence.
 */
#include "parties/claDettaglioCliFor.h"

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Parametri.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "parties/claCliFor.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The database is built anew for each test, so codes such as 1 and 2 can be used again from one
// test to the next. The entity in Globale::Ente() is shared by the whole process and is therefore
// reset on both sides of a test.
class DettaglioCliFor : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // Tests below switch on FlCategorieCF or FlGestFendri here; a default entity keeps those
        // flags from changing the outcome of the next test.
        Globale::Ente() = claEnte();
    }
    void TearDown() override { Globale::Ente() = claEnte(); }
    db::Connection& c() { return ente_->c(); }
    // Writes the row with plain SQL, so that the starting data does not depend on the class under
    // test. The optional arguments default to a QVariant without a value, for a subject that lacks
    // that column.
    void soggetto(int codice, const QString& ragSoc, const QVariant& cf = {}, const QVariant& piva = {},
                  const QVariant& categoria = {}, const QVariant& progressivo = {}) {
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA, Categoria, Progressivo) VALUES (?, ?, ?, ?, ?, ?)"_s,
            {codice, ragSoc, cf, piva, categoria, progressivo});
    }
    // A subject being changed, with a name and its code.
    static claDettaglioCliFor modifica(int codice, const QString& ragSoc) {
        claDettaglioCliFor d;
        d.Testi = {{u"Codice"_s, QString::number(codice)}, {u"RagSoc"_s, ragSoc}};
        // The original code is held apart from the typed one: a test can put another "Codice" in
        // Testi and still point at the row being changed.
        d.CodiceOriginale = codice;
        return d;
    }
    std::unique_ptr<prova::EnteProva> ente_;
};

// The two empty classes give checks and saves suite names of their own over one fixture; each has
// its own instantiation at the end.
class frmCliForControlli : public DettaglioCliFor {};
class frmCliForSalva : public DettaglioCliFor {};

// Opening shared by the messages that gather faults of the typed data. The message for a code
// already taken comes without it.
const QString kErrori = u"Attenzione, la riga contiene errori:\r\n"_s;

// Subject 3 exists so that the case typing code 3 in new mode finds it taken. The cases that have
// no "RagSoc" or "Codice" key show that an absent text counts as an empty one.
TEST_P(frmCliForControlli, RefusalsStopAtTheirOwnMessage) {
    soggetto(3, u"Alfa"_s);
    struct Caso {
        const char* nome;
        bool nuovo;
        QHash<QString, QString> testi;
        QString messaggio;
    };
    const Caso casi[] = {
        // The name comes first, whatever else is wrong.
        {"nome",
         false,
         {{u"Codice"_s, u"0"_s}, {u"DataNascita"_s, u"31/02/1980"_s}, {u"CodFisc"_s, u"XYZ"_s}},
         kErrori + u"La Ragione Sociale è obbligatoria!"_s},
        // Every fault of code and birth date in one message, the code first.
        {"codice e data",
         false,
         {{u"RagSoc"_s, u"Beta"_s}, {u"Codice"_s, u"0"_s}, {u"DataNascita"_s, u"31/02/1980"_s}},
         kErrori + u"Manca il codice\r\nLa data di nascita non è corretta\r\n"_s},
        {"codice vuoto", false, {{u"RagSoc"_s, u"Beta"_s}}, kErrori + u"Manca il codice\r\n"_s},
        // In new mode a typed code is looked up; a missing one is no fault.
        {"codice esistente",
         true,
         {{u"RagSoc"_s, u"Beta"_s}, {u"Codice"_s, u"3"_s}},
         u"Attenzione, codice già esistente!"_s},
        {"nuovo con data errata",
         true,
         {{u"RagSoc"_s, u"Beta"_s}, {u"DataNascita"_s, u"1980"_s}},
         kErrori + u"La data di nascita non è corretta\r\n"_s},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // A prompt for each case, so that the texts compared below belong to that case alone.
        UseScriptedPrompt prompt;
        claDettaglioCliFor d;
        d.Nuovo = k.nuovo;
        d.Testi = k.testi;
        EXPECT_EQ(d.ControllaAnagrafica(), claDettaglioCliFor::Esito::Rifiutato);
        // The whole list is compared, not just the last text: a check that went on after its
        // refusal would add a second message and fail here.
        EXPECT_EQ(prompt->texts(), QStringList{k.messaggio});
    }
    // A free code typed in new mode passes.
    UseScriptedPrompt prompt;
    // Code 4 is free because the test inserted only subject 3.
    claDettaglioCliFor d;
    d.Nuovo = true;
    d.Testi = {{u"RagSoc"_s, u"Beta"_s}, {u"Codice"_s, u"4"_s}};
    EXPECT_EQ(d.ControllaAnagrafica(), claDettaglioCliFor::Esito::Superato);
    EXPECT_TRUE(prompt->texts().isEmpty());
}

// The province "EE" makes a subject foreign. Three foreign subjects differ in their country id
// alone (IT, FR, ZZ), and a last one without that province goes through the Italian check.
TEST_P(frmCliForControlli, ForeignSubjectSkipsTheItalianChecks) {
    // FR is the one row this test adds to the table of nations: it is found by the second block,
    // while ZZ in the third is not.
    c().exec(u"INSERT INTO TabNazioni (CodISOA2, Descrizione) VALUES ('FR', 'FRANCIA')"_s);
    {
        UseScriptedPrompt prompt;
        claDettaglioCliFor d = modifica(1, u"Gamma"_s);
        d.Testi.insert(u"Provincia"_s, u"EE"_s);
        d.Testi.insert(u"IdPaese"_s, u"IT"_s);
        d.Testi.insert(u"CodFisc"_s, u"NONVALIDO"_s);  // not asked about: no question is scripted
        EXPECT_EQ(d.ControllaAnagrafica(), claDettaglioCliFor::Esito::Superato);
        EXPECT_EQ(prompt->texts(), QStringList{u"Attenzione, occorre indicare un Id Paese estero!"_s});
        // The Italian id is answered with a warning and emptied, not refused: the check has passed
        // although the field was wrong.
        EXPECT_EQ(d.testo(u"IdPaese"_s), QString());
    }
    {
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        claDettaglioCliFor d = modifica(1, u"Gamma"_s);
        d.Testi.insert(u"Provincia"_s, u"EE"_s);
        d.Testi.insert(u"IdPaese"_s, u"FR"_s);
        EXPECT_EQ(d.ControllaAnagrafica(), claDettaglioCliFor::Esito::Superato);
        EXPECT_EQ(prompt->last(), u"Vuoi assegnare la nazione in base all'Id Paese Estero indicato?"_s);
        // The Yes copies the description from the FR row into the nation; the id itself is what
        // the lookup goes by.
        EXPECT_EQ(d.testo(u"Nazione"_s), u"FRANCIA"_s);
    }
    {
        UseScriptedPrompt prompt;
        claDettaglioCliFor d = modifica(1, u"Gamma"_s);
        d.Testi.insert(u"Provincia"_s, u"EE"_s);
        d.Testi.insert(u"IdPaese"_s, u"ZZ"_s);
        // An id missing from the table is a warning too, so the subject can still be saved.
        EXPECT_EQ(d.ControllaAnagrafica(), claDettaglioCliFor::Esito::Superato);
        EXPECT_EQ(prompt->last(),
                  u"Attenzione, Id Paese Estero non presente nell'elenco delle nazioni ISO"_s);
    }
    // An Italian subject is asked about a wrong fiscal code; No refuses.
    UseScriptedPrompt prompt;
    // The same wrong fiscal code passed unmentioned in the first foreign block. Here it raises a
    // question, and the answer decides the outcome.
    prompt->answer(Answer::No);
    claDettaglioCliFor d = modifica(1, u"Gamma"_s);
    d.Testi.insert(u"CodFisc"_s, u"NONVALIDO"_s);
    EXPECT_EQ(d.ControllaAnagrafica(), claDettaglioCliFor::Esito::Rifiutato);
    EXPECT_EQ(prompt->last(), u"Attenzione, Codice Fiscale non corretto. Continuare?"_s);
}

TEST_P(frmCliForControlli, DuplicatesListTheOthersOnly) {
    // With this flag on, a subject having a category is listed by category and number, as "C.12";
    // Beta has none and is listed by its code, "2".
    Globale::Ente().FlCategorieCF = true;
    const QString cf = u"01234567897"_s;  // a valid number, so only the duplicate question comes
    soggetto(1, u"Alfa"_s, cf, {}, u"C"_s, 12);
    soggetto(2, u"Beta O'Neil"_s, cf);
    // Delta holds the number as its VAT number, so the searches on CodFisc below leave it out; the
    // crossed search at the end of the test finds it.
    soggetto(5, u"Delta"_s, {}, cf);

    // The last argument is the code to leave out. With "2" Beta drops out and Alfa remains; with
    // an empty one, below, both are listed, each line closed by a line break.
    EXPECT_EQ(claDettaglioCliFor::CercaDoppioni(cf, u"CodFisc"_s, u"2"_s), u"C.12 - Alfa\r\n"_s);
    EXPECT_EQ(claDettaglioCliFor::CercaDoppioni(cf, u"CodFisc"_s, QString()),
              u"C.12 - Alfa\r\n2 - Beta O'Neil\r\n"_s);
    // The quotes must be searched for as text. Were the value pasted into the SQL, its OR would
    // hold for each row and subjects would be listed instead of nothing.
    EXPECT_EQ(claDettaglioCliFor::CercaDoppioni(u"x' OR '1'='1"_s, u"CodFisc"_s, {}), QString());
    // No value, no search: subjects without a fiscal code do not become duplicates of one another.
    EXPECT_EQ(claDettaglioCliFor::CercaDoppioni(QString(), u"CodFisc"_s, {}), QString());

    {
        // A changed subject is not its own duplicate; No leaves it unsaved.
        UseScriptedPrompt prompt;
        prompt->answer(Answer::No);
        claDettaglioCliFor d = modifica(2, u"Beta O'Neil"_s);
        d.Testi.insert(u"CodFisc"_s, cf);
        EXPECT_EQ(d.ControllaAnagrafica(), claDettaglioCliFor::Esito::Rifiutato);
        EXPECT_EQ(
            prompt->texts(),
            QStringList{
                u"Attenzione, cliente già esistente con questo Codice Fiscale: \r\nC.12 - Alfa\r\n Continuare?"_s});
    }
    {
        // The crossed search (fiscal code among VAT numbers) belongs to the
        // in-house build or its parameter, not to the body's flag.
        Globale::Ente().FlGestFendri = true;
        UseScriptedPrompt prompt;
        // One answer is enough here: the Yes goes to the duplicate Alfa, and the count of 1 below
        // shows that the crossed question did not follow.
        prompt->answer(Answer::Yes);
        claDettaglioCliFor d = modifica(2, u"Beta O'Neil"_s);
        d.Testi.insert(u"CodFisc"_s, cf);
        EXPECT_EQ(d.ControllaAnagrafica(), claDettaglioCliFor::Esito::Superato);
        EXPECT_EQ(prompt->texts().size(), 1);
    }
    // The parameter, unlike the flag above, turns the crossed search on.
    ASSERT_TRUE(Parametri::ScriviParametro(u"FendriTlc"_s, u"1"_s));
    UseScriptedPrompt prompt;
    // Answers are taken in the order of the questions: Yes to the fiscal code shared with Alfa, No
    // to Delta's VAT number. One No is enough to refuse.
    prompt->answer(Answer::Yes).answer(Answer::No);
    claDettaglioCliFor d = modifica(2, u"Beta O'Neil"_s);
    d.Testi.insert(u"CodFisc"_s, cf);
    EXPECT_EQ(d.ControllaAnagrafica(), claDettaglioCliFor::Esito::Rifiutato);
    EXPECT_EQ(
        prompt->last(),
        u"Attenzione, cliente già esistente con questo Codice Fiscale come Partita IVA: \r\n5 - Delta\r\n Continuare?"_s);
}

// One object passes through the whole test, and what changes between calls is the parameter, then
// the date, then the member code.
TEST_P(frmCliForControlli, MembersNeedTheirEnrolmentDate) {
    claDettaglioCliFor d = modifica(1, u"Socio"_s);
    d.Testi.insert(u"CodSocio"_s, u"O"_s);
    {
        UseScriptedPrompt prompt;  // members off: no date needed
        EXPECT_EQ(d.ControllaAnagrafica(), claDettaglioCliFor::Esito::Superato);
    }
    // Written after d was built and still effective: the parameter is read when the check runs.
    ASSERT_TRUE(Parametri::ScriviParametro(u"GestioneSoci"_s, u"1"_s));
    {
        UseScriptedPrompt prompt;
        EXPECT_EQ(d.ControllaAnagrafica(), claDettaglioCliFor::Esito::Rifiutato);
        EXPECT_EQ(prompt->last(), u"Occorre indicare la data di iscrizione per i soci!"_s);
    }
    UseScriptedPrompt prompt;
    d.Testi.insert(u"DataIscrizione"_s, u"01/03/2020"_s);
    EXPECT_EQ(d.ControllaAnagrafica(), claDettaglioCliFor::Esito::Superato);
    // With members on, a subject without a member code needs no enrolment date.
    d.Testi.insert(u"CodSocio"_s, QString());
    d.Testi.insert(u"DataIscrizione"_s, QString());
    EXPECT_EQ(d.ControllaAnagrafica(), claDettaglioCliFor::Esito::Superato);
    EXPECT_TRUE(prompt->texts().isEmpty());
}

TEST_P(frmCliForControlli, CategoryNumberProposed) {
    soggetto(1, u"Alfa"_s, {}, {}, u"B"_s, 41);
    soggetto(2, u"Beta"_s, {}, {}, u"B"_s, 7);
    soggetto(3, u"Gamma"_s, {}, {}, u"C"_s, 3);
    // Highest number of the category plus one: B holds 41 and 7, which gives 42. Neither the last
    // row inserted (7) nor the count of rows (2) matters.
    EXPECT_EQ(claDettaglioCliFor::ProgressivoProposto(u"B"_s, true, {}, 0), 42);
    // A subject that stays in its category keeps its number 7 instead of moving to 42.
    EXPECT_EQ(claDettaglioCliFor::ProgressivoProposto(u"B"_s, false, u"B"_s, 7), 7);
    // Moved from B to C, the subject leaves its 7 behind and takes C's highest, 3, plus one.
    EXPECT_EQ(claDettaglioCliFor::ProgressivoProposto(u"C"_s, false, u"B"_s, 7), 4);
    // A category with no subjects starts at 1; without a category, below, the proposal is 0.
    EXPECT_EQ(claDettaglioCliFor::ProgressivoProposto(u"D"_s, false, {}, 0), 1);
    EXPECT_EQ(claDettaglioCliFor::ProgressivoProposto(QString(), true, {}, 0), 0);
}

TEST_P(frmCliForSalva, NewSubjectColumns) {
    // The highest code in the table: the new subject, saved with no code typed, gets 1200 + 1.
    soggetto(1200, u"Ultimo"_s);
    UseScriptedPrompt prompt;
    claDettaglioCliFor d;
    d.Nuovo = true;
    // Texts as the controls hold them, decimals with a comma. Some are present but empty and
    // others, such as the payment code, are absent; the assertions below show which columns turn
    // that into NULL, an empty text or 0.
    d.Testi = {
        {u"RagSoc"_s, u"Nuovo Srl"_s},      {u"Presso"_s, QString()},  {u"CodiceSDI"_s, QString()},
        {u"CassaPrevidenza"_s, u"4,125"_s}, {u"INPS"_s, u"0,125"_s},   {u"Ritenuta"_s, u"20,005"_s},
        {u"CuCodiceEP"_s, u"5 - INPS"_s},   {u"Tributo"_s, u"1040"_s}, {u"DataNascita"_s, u"12/03/1980"_s},
        {u"NumIscrizione"_s, QString()}};
    d.Flag.insert(u"FlPersonaFisica"_s, true);
    ASSERT_EQ(d.SalvaAnagrafica(), claDettaglioCliFor::Esito::Superato);
    // The save leaves the assigned code in the object, where the caller can read it.
    EXPECT_EQ(d.Codice, 1201);
    EXPECT_TRUE(prompt->texts().isEmpty());

    db::Query q = c().query(u"SELECT * FROM CliFor WHERE Codice = 1201"_s);
    ASSERT_TRUE(q.next());
    // Without a category the number follows the code.
    EXPECT_EQ(q.integer(u"Progressivo"_s), 1201);
    EXPECT_TRUE(q.isNull(u"Categoria"_s));
    EXPECT_TRUE(q.isNull(u"CodiceSDI"_s));
    // An empty "Presso" is stored as an empty text, while an empty "CodiceSDI" becomes NULL. Code
    // reading these columns has to tell the two apart.
    EXPECT_FALSE(q.isNull(u"Presso"_s));
    EXPECT_EQ(q.text(u"Presso"_s), QString());
    // The raw value counts ten-thousandths: 4,125 is 41250. This column and INPS keep the third
    // decimal.
    EXPECT_EQ(q.amount(u"CassaPrevidenza"_s), Amount::fromRaw(41250));
    EXPECT_EQ(q.amount(u"INPS"_s), Amount::fromRaw(1250));
    // 20,005 is rounded up to 20,01 before it is stored, hence 200100 and not 200050.
    EXPECT_EQ(q.amount(u"Ritenuta"_s), Amount::fromRaw(200100));  // two decimals
    // Of "5 - INPS" just the code ahead of the dash is stored.
    EXPECT_EQ(q.text(u"CuCodiceEP"_s), u"5"_s);
    EXPECT_EQ(q.text(u"CuCodCatEP"_s), QString());
    EXPECT_EQ(q.text(u"Tributo"_s), u"1040"_s);
    EXPECT_TRUE(q.isNull(u"NumIscrizione"_s));
    EXPECT_EQ(q.integer(u"Iscritti"_s), 0);
    EXPECT_TRUE(q.isNull(u"CodPag"_s));
    EXPECT_TRUE(q.isNull(u"Mastro"_s));
    EXPECT_EQ(q.date(u"DataNascita"_s), QDate(1980, 3, 12));
    EXPECT_TRUE(q.isNull(u"DataFine"_s));
    EXPECT_TRUE(q.flag(u"FlPersonaFisica"_s));
    // A flag missing from Flag is written as false.
    EXPECT_FALSE(q.flag(u"FlOrdine"_s));
    // Outside the in-house management no first contact is written.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliForContatti"_s), 0);
}

TEST_P(frmCliForSalva, ChangeKeepsColumnsItDoesNotOwn) {
    soggetto(8, u"Socio"_s);
    // Values put in the row behind the object's back: none of them is loaded into it, so a save
    // that wrote these columns would blank or replace them.
    c().exec(
        u"UPDATE CliFor SET CodSocio = 'O', NumSocio = 7, Contatto = 'Mario', Stato = 'B' WHERE Codice = 8"_s);
    UseScriptedPrompt prompt;
    claDettaglioCliFor d = modifica(8, u"Socio Nuovo"_s);
    d.Categoria = u"B"_s;
    d.Testi.insert(u"Progressivo"_s, u"3"_s);
    d.Testi.insert(u"Contatto"_s, u"Altro"_s);
    // The third number is the one read back from Partita below.
    d.ContoEP = {3, 1, 2};
    ASSERT_EQ(d.SalvaAnagrafica(), claDettaglioCliFor::Esito::Superato);
    db::Query q = c().query(u"SELECT * FROM CliFor WHERE Codice = 8"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(u"RagSoc"_s), u"Socio Nuovo"_s);
    EXPECT_EQ(q.text(u"Categoria"_s), u"B"_s);
    EXPECT_EQ(q.integer(u"Progressivo"_s), 3);
    EXPECT_EQ(q.integer(u"Partita"_s), 2);
    EXPECT_EQ(q.text(u"CodSocio"_s), u"O"_s);
    EXPECT_EQ(q.integer(u"NumSocio"_s), 7);
    // "Altro" was among the texts and is still not written: Contatto is not a column this save
    // changes here.
    EXPECT_EQ(q.text(u"Contatto"_s), u"Mario"_s);
    EXPECT_EQ(q.text(u"Stato"_s), u"B"_s);

    // With member management on, the member columns follow the controls.
    ASSERT_TRUE(Parametri::ScriviParametro(u"GestioneSoci"_s, u"1"_s));
    // The emptied code now reaches the row as NULL, and NumSocio, which has no text at all, falls
    // from 7 to 0.
    d.Testi.insert(u"CodSocio"_s, QString());
    ASSERT_EQ(d.SalvaAnagrafica(), claDettaglioCliFor::Esito::Superato);
    EXPECT_TRUE(c().scalar(u"SELECT CodSocio FROM CliFor WHERE Codice = 8"_s).isNull());
    EXPECT_EQ(c().scalarInt(u"SELECT NumSocio FROM CliFor WHERE Codice = 8"_s), 0);
}

TEST_P(frmCliForSalva, InHouseNewSubjectGetsItsFirstContact) {
    // For the first contact the entity's flag is enough, while the crossed duplicate search also
    // needs its parameter.
    Globale::Ente().FlGestFendri = true;
    UseScriptedPrompt prompt;
    claDettaglioCliFor d;
    d.Nuovo = true;
    d.Testi = {{u"RagSoc"_s, u"Interno"_s}, {u"Stato"_s, u"A"_s}};
    ASSERT_EQ(d.SalvaAnagrafica(), claDettaglioCliFor::Esito::Superato);
    // The table was empty, so numbering starts at 1.
    EXPECT_EQ(d.Codice, 1);
    db::Query q = c().query(u"SELECT CliFor, Tipo, Contatto, Descrizione FROM CliForContatti"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(u"CliFor"_s), 1);
    EXPECT_EQ(q.text(u"Tipo"_s), u"X"_s);
    EXPECT_TRUE(q.isNull(u"Descrizione"_s));
    // Exactly one contact: a second row would make this call succeed.
    EXPECT_FALSE(q.next());
    EXPECT_EQ(c().scalar(u"SELECT Stato FROM CliFor WHERE Codice = 1"_s).toString(), u"A"_s);
}

// The registry window's copy of a subject another session saved since it was
// shown is refused at its write, nothing of it written.
TEST_P(frmCliForSalva, ASubjectSavedSinceItWasShownIsNotWrittenOver) {
    UseScriptedPrompt prompt;
    soggetto(4, u"Alfa"_s);
    claDettaglioCliFor finestra = modifica(4, u"Alfa Finestra"_s);
    // The revision as it stood when the window showed the subject; the write compares it with the
    // row's.
    finestra.Revisione = c().scalarInt(u"SELECT Revisione FROM CliFor WHERE Codice = 4"_s);
    // A second connection to the same database plays the other session. Its save moves the row's
    // revision on, which leaves the window's copy stale.
    const std::unique_ptr<db::Connection> altra = db::Connection::open(c().options());
    claCliFor s;
    ASSERT_EQ(s.Cerca(4, altra.get()), claCliFor::EsitoCerca::Trovato);
    s.RagSoc = u"Alfa Altra"_s;
    ASSERT_EQ(s.Aggiorna(false, 4, altra.get()), claCliFor::EsitoAggiorna::Scritto);

    // Scrivi is called directly, without the checks of SalvaAnagrafica, so the refusal comes from
    // the write itself.
    EXPECT_EQ(finestra.Scrivi(), claDettaglioCliFor::Esito::Rifiutato);
    EXPECT_EQ(prompt->last(),
              u"Attenzione, l'anagrafica nr.4 è stata modificata dopo il caricamento: ricaricarla prima di "
              u"salvare."_s);
    EXPECT_EQ(c().scalar(u"SELECT RagSoc FROM CliFor WHERE Codice = 4"_s).toString(), u"Alfa Altra"_s);
    // Shown again, it is written, and written again with the stamp it keeps.
    finestra.Revisione = c().scalarInt(u"SELECT Revisione FROM CliFor WHERE Codice = 4"_s);
    ASSERT_EQ(finestra.Scrivi(), claDettaglioCliFor::Esito::Superato);
    finestra.Testi.insert(u"Indirizzo"_s, u"Via Roma 1"_s);
    // No revision is read again between the two writes. The first has to leave the new one in the
    // object, or this write would be refused as stale.
    ASSERT_EQ(finestra.Scrivi(), claDettaglioCliFor::Esito::Superato);
    EXPECT_EQ(c().scalar(u"SELECT RagSoc FROM CliFor WHERE Codice = 4"_s).toString(), u"Alfa Finestra"_s);
    EXPECT_EQ(c().scalar(u"SELECT Indirizzo FROM CliFor WHERE Codice = 4"_s).toString(), u"Via Roma 1"_s);
}

TEST_P(frmCliForSalva, RefusedOrFailedSaveWritesNothing) {
    soggetto(1, u"Alfa"_s);
    soggetto(2, u"Beta"_s);
    {
        UseScriptedPrompt prompt;
        claDettaglioCliFor d;
        d.Nuovo = true;
        // The name is missing, so the checks refuse before the write; the count stays at the two
        // rows inserted above.
        EXPECT_EQ(d.SalvaAnagrafica(), claDettaglioCliFor::Esito::Rifiutato);
        EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor"_s), 2);
    }
    // Changing a subject's code to one already taken fails on the key: reported,
    // the row stays as it was.
    UseScriptedPrompt prompt;
    claDettaglioCliFor d = modifica(2, u"Beta Due"_s);
    // CodiceOriginale stays 2 while the typed code is 1, which is Alfa's: the update of row 2 runs
    // into the table's key.
    d.Testi.insert(u"Codice"_s, u"1"_s);
    EXPECT_EQ(d.SalvaAnagrafica(), claDettaglioCliFor::Esito::Rifiutato);
    // Just the opening is compared, because the database's own wording of the error may differ
    // between the two kinds.
    EXPECT_TRUE(prompt->last().startsWith(u"Si è verificato un errore: "_s));
    EXPECT_EQ(c().scalar(u"SELECT RagSoc FROM CliFor WHERE Codice = 2"_s).toString(), u"Beta"_s);
}

// TEST_P bodies run through an instantiation alone: a new suite class needs its own line here.
INSTANTIATE_TEST_SUITE_P(Tipi, frmCliForControlli, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Tipi, frmCliForSalva, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
