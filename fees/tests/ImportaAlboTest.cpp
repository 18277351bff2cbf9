// The register database as a source of fees and member records: the council
// share split per instalment, the checks that stop a run, the matching of
// members to the registry by fiscal code, the questions asked between subjects
// with no transaction open, and what a stopped run leaves.

#include "common/testing/ScriptedPrompt.h"
#include "fees/ImportaAlbo.h"
#include "fees/tests/QuoteProva.h"
#include "fees/tests/RegistroAlboProva.h"

using namespace Qt::StringLiterals;
using prova::cent;
using prova::euro;

namespace {

// Every test works on two databases, the accounting one behind c() and the register albo_, plus
// one work set, quote_. All three live for the whole test, so a later run sees the records and
// fees that an earlier run left.
class ImportaAlboProva : public prova::QuoteProva {
  protected:
    // The common starting point: registered members of 2024 with their fees and the council share.
    // Tests copy it and change single switches, so a difference in the result comes from the
    // switch changed.
    OpzioniImportaAlbo opzioni() const {
        OpzioniImportaAlbo o;
        o.Quote = true;
        o.QuotaCN = true;
        o.Albo = true;
        o.Anno = 2024;
        return o;
    }
    // A new importer is built for each call, so two runs in one test share only the databases and
    // quote_. The edition matters for the registration number, as the special list test shows.
    bool iscritti(const OpzioniImportaAlbo& o, const QString& edizione = {}) {
        ImportazioneAlbo i(quote_, albo_.c(), edizione, o);
        return i.ImportaIscrittiAlbo();
    }
    void cliFor(int codice, const QString& nome, const QString& cf, const QString& note = {}) {
        // An empty note is stored as NULL, not as an empty text.
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, Note) VALUES (?, ?, ?, ?)"_s,
                 {codice, nome, cf, note.isEmpty() ? QVariant() : QVariant(note)});
    }
    QStringList cliForDi(const QString& cf) {
        QStringList out;
        db::Query q =
            c().query(u"SELECT Codice, RagSoc FROM CliFor WHERE CodFisc = ? ORDER BY Codice"_s, {cf});
        while (q.next()) out << QString::number(q.integer(u"Codice"_s)) + u' ' + q.text(u"RagSoc"_s);
        return out;
    }
    // The work set as "CliFor:Progressivo Importo/ImportoCN" texts, amounts in cents.
    QStringList righe() const {
        // Importo is what remains of the fee after the council share, not the fee itself: a fee of
        // 4000 with a share of 3000 reads "1000/3000". Values not set print as 0.
        QStringList out;
        for (const RigaQuota& r : quote_.Righe())
            out << QString::number(r.CliFor.value_or(0)) + u':' + QString::number(r.Progressivo.value_or(0)) +
                       u' ' + QString::number(r.Importo.value_or(Amount()).raw() / 100) + u'/' +
                       QString::number(r.ImportoCN.value_or(Amount()).raw() / 100);
        return out;
    }

    prova::Registro albo_;
    InsiemeQuote quote_;
};

// The wording follows the options: with Quote off the text drops the fees, and trainees have their
// own question.
const QString kConfermaImportazione = u"Confermi l'importazione degli Iscritti e delle quote da Albo?"_s;
const QString kCF1 = u"RSSMRA80A01H501U"_s;
const QString kCF2 = u"BNCLGU80A01H501X"_s;

using ImportaQuoteAlbo = ImportaAlboProva;

// The council share is given for the whole year and divided by the number of instalments. 9000
// over 3 gives 3000, so a fee of 4000 keeps 1000. 10000 over 3 is not a whole number of cents and
// stops the run, as does a share of 2500 on a fee of 2000. A late fee has the same figures as the
// first case but keeps its 4000 whole.
TEST_P(ImportaQuoteAlbo, CouncilShareSplitPerInstalmentAndTheChecksThatStopTheRun) {
    struct Caso {
        const char* nome;
        // quotaCN is the yearly share before it is divided by rate.
        qint64 importo, quotaCN;  // cents
        int rate;
        bool mora;
        QString messaggio;  // empty: the fee is read
        QString riga;
    };
    const std::vector<Caso> casi = {
        {"split", 4000, 9000, 3, false, {}, u"1 1000/3000"_s},
        {"not divisible",
         4000,
         10000,
         3,
         false,
         u"Non riesco a determinare la rateizzazione per la quota al Consiglio Nazionale!"_s,
         {}},
        {"fee below share",
         2000,
         2500,
         1,
         false,
         u"Attenzione, l'importo della quota da importare (€ 20,00) è inferiore alla quota del Consiglio "
         u"Nazionale (€ 25,00)!"_s,
         {}},
        {"late fee unsplit", 4000, 9000, 3, true, {}, u"1 4000/0"_s},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // Each case has its own register, so the fee and the parameters of one case cannot reach
        // the next.
        prova::Registro albo;
        // The register starts with a parameter row for type 1. It must go before the case's own
        // row is added, because two rows for one year and type return the fee twice and stop the
        // run.
        albo.c().exec(u"DELETE FROM quote_param WHERE tipo = 1"_s);
        albo.c().exec(
            u"INSERT INTO quote_param (cd_anno, tipo, fl_mora, quota_nazionaleEuro, max_rata) "
            u"VALUES (2024, 1, ?, ?, ?)"_s,
            {k.mora, QVariant::fromValue(cent(k.quotaCN)), k.rate});
        albo.membro(7, u"Rossi"_s, kCF1);
        albo.quota(1, 7, u"C"_s, 1, k.importo);
        // Without this, Rossi from an earlier case would be matched by fiscal code, and the check
        // that a stopped run writes no member would fail.
        c().exec(u"DELETE FROM CliFor"_s);
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        ImportazioneAlbo i(quote_, albo.c(), {}, opzioni());
        const bool ok = i.ImportaIscrittiAlbo();
        EXPECT_EQ(ok, k.messaggio.isEmpty());
        if (k.messaggio.isEmpty()) {
            // The code is the next one of the registry, whatever the cases before took.
            ASSERT_EQ(righe().size(), 1);
            // Drops the code before the colon: "7:1 1000/3000" becomes "1 1000/3000".
            EXPECT_EQ(righe()[0].section(u':', 1), k.riga);
            // The code on the fee must be that of the record just written for the member.
            EXPECT_EQ(cliForDi(kCF1), QStringList{righe()[0].section(u':', 0, 0) + u" Rossi Mario"_s});
        } else {
            EXPECT_EQ(prompt->last(), k.messaggio);
            // quote_ is shared by the cases. The first one leaves a row in it, so finding it empty
            // after the second shows that a stopped run does not keep the old work set.
            EXPECT_TRUE(quote_.Vuoto());
            EXPECT_TRUE(cliForDi(kCF1).isEmpty());  // the member is not written
        }
    }
}

TEST_P(ImportaQuoteAlbo, TheSameFeeTwiceAndTheReducedShare) {
    // Two parameter rows of one year and type return the fee twice.
    albo_.membro(7, u"Rossi"_s, kCF1);
    albo_.quota(1, 7, u"C"_s, 1, 4000);
    albo_.c().exec(
        u"INSERT INTO quote_param (cd_anno, tipo, descrizione, quota_nazionaleEuro, max_rata) "
        u"VALUES (2024, 1, 'Doppia', 0, 0)"_s);
    {
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        EXPECT_FALSE(iscritti(opzioni()));
        EXPECT_EQ(prompt->last(), u"Attenzione, errore nella selezione quote! (666)"_s);
        EXPECT_TRUE(quote_.Vuoto());
    }
    // The reduced share, when switched on, replaces the council's share.
    albo_.c().exec(u"DELETE FROM quote_param WHERE descrizione = 'Doppia'"_s);
    // The yearly share column is left as it is, so the 1500 expected below can only come from the
    // reduced share: 1500 over one instalment, leaving 2500 of 4000.
    albo_.c().exec(
        u"UPDATE quote_param SET fl_quota_agevolata_cn = -1, qa_quotaEuro = ?, max_rata = 1 WHERE tipo = 1"_s,
        {QVariant::fromValue(euro(15))});
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(iscritti(opzioni()));
    EXPECT_EQ(righe(), QStringList{u"1:1 2500/1500"_s});
    // Already collected fees are left out unless asked for; an amount filter keeps only its fees.
    albo_.quota(2, 7, u"C"_s, 1, 6000);
    // A fee counts as collected here because the amount paid equals the amount due. Only the
    // second is then read: 6000 less 1500 gives 4500. The first run's row is gone, so each run
    // replaces the work set.
    albo_.c().exec(u"UPDATE quote_dovute SET quota_pagataEuro = ip_quotaEuro WHERE Progressivo = 1"_s);
    auto o = opzioni();
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(iscritti(o));
    EXPECT_EQ(righe(), QStringList{u"1:2 4500/1500"_s});
    o.QuoteRiscosse = true;
    // The filter is compared with the full fee of 4000, not with the 2500 left after the share.
    // The fee of 6000 drops out.
    o.Importo = euro(40);
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(iscritti(o));
    EXPECT_EQ(righe(), QStringList{u"1:1 2500/1500"_s});
}

TEST_P(ImportaQuoteAlbo, AFeeAlreadyAssessedStopsTheRunEvenWhenPostedFeesAreAsked) {
    albo_.membro(7, u"Rossi"_s, kCF1);
    albo_.quota(1, 7, u"C"_s, 1, 4000);
    // Marks the fee as already posted, which is what QuoteContabilizzate decides on.
    albo_.c().exec(u"UPDATE quote_dovute SET fl_travaso = -1"_s);
    c().exec(
        u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, FlChiuso) VALUES (2024, 12, ?, 'Q', 0)"_s,
        {QDate(2024, 2, 1)});
    // The row shares year 2024 and number 12 with the header inserted before it, and 12 is the
    // number the message quotes. No column names the member: the text in Travaso is what can tie
    // the row to the fee.
    c().exec(
        u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataAcc, Accertato, FlChiuso, Travaso) VALUES (2024, 12, 1, 'E', 1, 2, 3, 0, ?, 400000, 0, 'Albo1')"_s,
        {QDate(2024, 2, 1)});
    // Not asked for: the posted fee is left out, the member imported.
    {
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        // A run that finds no fee to import still succeeds; an empty work set alone does not mean
        // failure.
        EXPECT_TRUE(iscritti(opzioni()));
        EXPECT_TRUE(quote_.Vuoto());
    }
    // Asked for: both questions before anything, then the assessment found stops the run.
    auto o = opzioni();
    o.QuoteContabilizzate = true;
    UseScriptedPrompt prompt;
    // The answers are used in order: the first for the warning about posted fees, the second for
    // the usual confirmation. The final message about the assessment needs none.
    prompt->answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_FALSE(iscritti(o));
    EXPECT_EQ(prompt->texts(),
              (QStringList{
                  u"Attenzione, è stata attivata l'opzione per importare anche le quote già contabilizzate: "
                  u"confermi?"_s,
                  kConfermaImportazione,
                  u"Attenzione: esiste già l'accertamento n. 12 per la quota di Rossi Mario"_s}));
    EXPECT_TRUE(quote_.Vuoto());
}

using ImportaIscrittiAlbo = ImportaAlboProva;

TEST_P(ImportaIscrittiAlbo, TwoRecordsOfOneFiscalCodeAndTheExcludedNote) {
    albo_.membro(7, u"Rossi"_s, kCF1);
    albo_.quota(1, 7, u"C"_s, 1, 4000);
    cliFor(10, u"Rossi Mario"_s, kCF1);
    cliFor(12, u"Rossi Mario"_s, kCF1);
    {
        // Not updating: no question, the fees go to the lower code, nothing written.
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        EXPECT_TRUE(iscritti(opzioni()));
        EXPECT_EQ(prompt->texts(), QStringList{kConfermaImportazione});
        EXPECT_EQ(righe(), QStringList{u"10:1 1000/3000"_s});
        EXPECT_EQ(
            conta(u"SELECT COUNT(*) FROM CliFor WHERE NumIscrizione IS NOT NULL AND NumIscrizione <> 0"_s),
            0);
    }
    {
        // Updating: the question; Yes updates the higher code, which gets the fees.
        auto o = opzioni();
        o.Aggiorna = true;
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes).answer(Answer::Yes);
        EXPECT_TRUE(iscritti(o));
        // An assertion that ends the test, because the lines below index the second question.
        ASSERT_EQ(prompt->shown().size(), 2u);
        EXPECT_TRUE(prompt->shown()[1].text.startsWith(u"Troppe anagrafiche trovate per Rossi Mario - "_s +
                                                       kCF1 + u"\nConfermi l'aggiornamento?"_s));
        // Three choices with different results: Yes updates, while the next test shows that No
        // skips the member and Cancel ends the run.
        EXPECT_EQ(prompt->shown()[1].buttons, Buttons::YesNoCancel);
        EXPECT_EQ(prompt->shown()[1].predefinita, Answer::Cancel);
        EXPECT_EQ(righe(), QStringList{u"12:1 1000/3000"_s});
        // The registration number is not the register's key for the member: member 7 carries
        // number 107.
        EXPECT_EQ(conta(u"SELECT NumIscrizione FROM CliFor WHERE Codice = 12"_s), 107);
        // In SQL a NULL compared with 0 is not true, so the count is 0 whether the untouched
        // record holds NULL or 0.
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor WHERE Codice = 10 AND NumIscrizione <> 0"_s), 0);
        EXPECT_EQ(c().scalar(u"SELECT Indirizzo FROM CliFor WHERE Codice = 12"_s).toString(),
                  u"Via Studio 1"_s);
        EXPECT_EQ(c().scalar(u"SELECT Cap FROM CliFor WHERE Codice = 12"_s).toString(), u"00100"_s);
        EXPECT_EQ(c().scalar(u"SELECT TitoloOnorifico FROM CliFor WHERE Codice = 12"_s).toString(),
                  u"Rag."_s);
    }
    {
        // A record whose note holds the word in any case is never matched: a new record is made.
        c().exec(u"UPDATE CliFor SET Note = 'Da non aggiornare: noaggalbo' WHERE CodFisc = ?"_s, {kCF1});
        auto o = opzioni();
        // Recapito picks which address of the member is written: with 2 the town of the new record
        // is Tivoli.
        o.Recapito = 2;
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        EXPECT_TRUE(iscritti(o));
        // The new record takes 13, one above the highest code in use.
        EXPECT_EQ(cliForDi(kCF1),
                  (QStringList{u"10 Rossi Mario"_s, u"12 Rossi Mario"_s, u"13 Rossi Mario"_s}));
        EXPECT_EQ(righe(), QStringList{u"13:1 1000/3000"_s});
        EXPECT_EQ(c().scalar(u"SELECT Localita FROM CliFor WHERE Codice = 13"_s).toString(), u"Tivoli"_s);
    }
}

TEST_P(ImportaIscrittiAlbo, CancelAtTheSecondMemberKeepsTheFirstAndARerunAddsNoneTwice) {
    albo_.membro(7, u"Rossi"_s, kCF1, false, 1);
    albo_.membro(8, u"Bianchi"_s, kCF2, false, 2);
    albo_.quota(1, 7, u"C"_s, 1, 4000);
    albo_.quota(2, 8, u"C"_s, 1, 4000);
    // The fiscal code is that of the second member but the first name differs, Luigi against Mario
    // in the register, which brings up the name question. Code 20 also makes the first member's
    // new record 21.
    cliFor(20, u"Bianchi Luigi"_s, kCF2);
    auto o = opzioni();
    o.Aggiorna = true;
    {
        UseScriptedPrompt prompt;
        // The confirmation, then the name question of the second member: Cancel.
        prompt->answer(Answer::Yes).answer(Answer::Cancel);
        EXPECT_FALSE(iscritti(o));
        EXPECT_TRUE(
            prompt->last().startsWith(u"Anagrafica non corrisponente: \nBianchi Mario [Albo] \n"
                                      u"Bianchi Luigi [Sorvane]\nConfermi l'aggiornamento?"_s));
        // Rossi was written before the question about Bianchi was asked, and Cancel does not undo
        // him. His fee is dropped with the rest of the work set, so it takes a second run to get
        // it.
        EXPECT_EQ(cliForDi(kCF1), QStringList{u"21 Rossi Mario"_s});
        EXPECT_EQ(conta(u"SELECT NumIscrizione FROM CliFor WHERE Codice = 21"_s), 107);
        EXPECT_EQ(cliForDi(kCF2), QStringList{u"20 Bianchi Luigi"_s});
        EXPECT_TRUE(quote_.Vuoto());
    }
    UseScriptedPrompt prompt;
    // Again: the first is found by its fiscal code; No skips the second.
    prompt->answer(Answer::Yes).answer(Answer::No);
    // Rossi now matches record 21 by code and name, so he raises no question and the second answer
    // goes to Bianchi. Skipping a member also leaves out his fee, yet the run succeeds.
    EXPECT_TRUE(iscritti(o));
    EXPECT_EQ(cliForDi(kCF1), QStringList{u"21 Rossi Mario"_s});
    EXPECT_EQ(cliForDi(kCF2), QStringList{u"20 Bianchi Luigi"_s});
    EXPECT_EQ(righe(), QStringList{u"21:1 1000/3000"_s});
}

TEST_P(ImportaIscrittiAlbo, SpecialListTraineesCompaniesAndABadRegister) {
    albo_.membro(9, u"Verdi"_s, kCF1, true);
    {
        // The special list in an unsectioned edition: the list's number and its flags.
        auto o = opzioni();
        o.Albo = false;
        o.Elenco = true;
        o.Quote = false;
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        // The edition decides the numbering: the same member 9 gets 209 here and 309 in the
        // sectioned edition below.
        EXPECT_TRUE(iscritti(o, u"albogeometri"_s));
        EXPECT_EQ(prompt->texts(), QStringList{u"Confermi l'importazione degli Iscritti da Albo?"_s});
        db::Query q = c().query(
            u"SELECT NumIscrizione, FlIscrittoAlbo, FlIscrittoElenco, FlIscrittoPraticanti FROM CliFor "
            u"WHERE CodFisc = ?"_s,
            {kCF1});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.integer(u"NumIscrizione"_s), 209);
        EXPECT_EQ((std::vector<bool>{q.flag(u"FlIscrittoAlbo"_s), q.flag(u"FlIscrittoElenco"_s),
                                     q.flag(u"FlIscrittoPraticanti"_s)}),
                  (std::vector<bool>{false, true, false}));
        // A sectioned edition numbers by section.
        o.Aggiorna = true;
        prompt->answer(Answer::Yes);
        EXPECT_TRUE(iscritti(o, u"alboingegneri"_s));
        EXPECT_EQ(conta(u"SELECT NumIscrizione FROM CliFor WHERE CodFisc = ?"_s, {kCF1}), 309);
    }
    {
        // A trainee with a fee.
        albo_.c().exec(
            u"INSERT INTO praticante (cd_matr, ds_cognome, ds_nome, cd_sesso, cd_classe, nr_albo, "
            u"ds_com_res, "
            u"cd_fiscale, cd_stato_corr, dt_iscrizione) VALUES (31, 'Neri', 'Ugo', 'M', 'P', 0, 'Roma', ?, "
            u"'IS', ?)"_s,
            {kCF2, QDate(2020, 1, 1)});
        // The options still ask for the council share, but this trainee fee comes through whole,
        // as 5000/0.
        albo_.quota(5, 31, u"P"_s, 3, 5000);
        auto o = opzioni();
        o.Albo = false;
        o.Praticanti = true;
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        ImportazioneAlbo i(quote_, albo_.c(), {}, o);
        EXPECT_TRUE(i.ImportaPraticantiAlbo());
        EXPECT_EQ(prompt->texts(),
                  QStringList{u"Confermi l'importazione dei Praticanti e delle quote da Albo?"_s});
        db::Query q = c().query(
            u"SELECT Codice, TitoloOnorifico, NumIscrizione, FlIscrittoPraticanti FROM CliFor WHERE CodFisc = ?"_s,
            {kCF2});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(u"TitoloOnorifico"_s), u"Egregio"_s);
        // The trainee's number is the matriculation number 31; nr_albo is 0 in the row above.
        EXPECT_EQ(q.integer(u"NumIscrizione"_s), 31);
        EXPECT_TRUE(q.flag(u"FlIscrittoPraticanti"_s));
        EXPECT_EQ(righe(), QStringList{QString::number(q.integer(u"Codice"_s)) + u":5 5000/0"_s});
    }
    {
        // A company with no fiscal code: the message, and nothing of it remains.
        albo_.c().exec(
            u"INSERT INTO associati (cd_gruppo, ds_descrizione, cd_fiscale, cd_stato_attuale, dt_iscrizione) "
            u"VALUES (41, 'Studio Associato', '  ', 'IS', ?)"_s,
            {QDate(2021, 1, 1)});
        // Counted beforehand because the blocks above have left their own records in the table.
        const qint64 prima = conta(u"SELECT COUNT(*) FROM CliFor"_s);
        auto o = opzioni();
        o.Albo = false;
        o.STP = true;
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        ImportazioneAlbo i(quote_, albo_.c(), {}, o);
        EXPECT_FALSE(i.ImportaSTPAlbo());
        EXPECT_EQ(
            prompt->last(),
            u"Attenzione: codice fiscale errato o non inserito su Albo per la STP [Studio Associato]"_s);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor"_s), prima);
        // The trainee's fee was still in the work set from the block above, so this also shows
        // that the failed run emptied it.
        EXPECT_TRUE(quote_.Vuoto());
    }
    {
        // A register without the trainees' table: the error names it, nothing kept.
        albo_.c().exec(u"DROP TABLE praticante"_s);
        auto o = opzioni();
        o.Albo = false;
        o.Praticanti = true;
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        ImportazioneAlbo i(quote_, albo_.c(), {}, o);
        EXPECT_FALSE(i.ImportaPraticantiAlbo());
        // Only the opening words and the table name are compared, so the text in between may
        // differ between the two kinds of database.
        EXPECT_TRUE(prompt->last().startsWith(u"Si è verificato un errore: "_s));
        EXPECT_TRUE(prompt->last().contains(u"praticante"_s));
        EXPECT_TRUE(quote_.Vuoto());
    }
}

// One fee whose description holds the word, in any case, is enough to choose the member, and then
// all his fees are read. Rossi is chosen by the first fee and the second comes along, 6000 less
// 3000. Bianchi has no such fee and not even a record is made.
TEST_P(ImportaIscrittiAlbo, TheWordChoosesMembersNotTheirFees) {
    albo_.membro(7, u"Rossi"_s, kCF1, false, 1);
    albo_.membro(8, u"Bianchi"_s, kCF2, false, 2);
    albo_.quota(1, 7, u"C"_s, 1, 4000, u"Quota ORDINARIA 2024"_s);
    // The description alone does not make a late fee: the share is still taken from it, since that
    // depends on fl_mora in the parameters.
    albo_.quota(2, 7, u"C"_s, 1, 6000, u"Mora 50%"_s);
    albo_.quota(3, 8, u"C"_s, 1, 4000, u"Altro"_s);
    auto o = opzioni();
    o.SoloConQuote = true;
    o.Parola = u"ordinaria"_s;
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(iscritti(o));
    EXPECT_EQ(righe(), (QStringList{u"1:1 1000/3000"_s, u"1:2 3000/3000"_s}));
    EXPECT_TRUE(cliForDi(kCF2).isEmpty());
    // A wildcard typed is taken literally; an empty word is refused before anything.
    o.Parola = u"50%"_s;
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(iscritti(o));
    // "50%" is found in the description of Rossi's second fee, which again brings in both of his.
    EXPECT_EQ(righe().size(), 2);
    // Blanks alone count as an empty word. No answer is scripted, because the refusal comes before
    // the confirmation.
    o.Parola = u"  "_s;
    EXPECT_FALSE(iscritti(o));
    EXPECT_EQ(prompt->last(), u"Attenzione, parola da ricercare non specificata!"_s);
}

// GoogleTest instantiates by suite name, so each of the two names given to the fixture needs its
// own line, though the class is the same. The lambda makes the database kind part of the test
// name.
INSTANTIATE_TEST_SUITE_P(Tipi, ImportaQuoteAlbo, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });
INSTANTIATE_TEST_SUITE_P(Tipi, ImportaIscrittiAlbo, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
