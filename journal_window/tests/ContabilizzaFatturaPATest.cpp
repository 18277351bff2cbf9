// The posting of a received e-invoice from the journal entry window: the
// invoice entry, its self-invoice and clearing entries, the cancelling
// conditions, and what follows the commit (file copy, references).

#include "common/testing/AppDiProva.h"
#include "common/widgets/Grid.h"
#include "journal_window/frmPN.h"
#include "journal_window/tests/FatturaPAProva.h"
#include "journal_window/widgets/ComandoFatturaPA.h"
#include "shell/widgets/RegistroFinestre.h"

using namespace prova;

namespace fattura_pa {
namespace {

// The messages are compared in full, accents and punctuation included, so a change of wording in
// the program has to be made here as well.
const QString kPositiva =
    u"Attenzione, non è consentito contabilizzare automaticamente la nota di credito con importo positivo!"_s;
const QString kSplit =
    u"Attenzione, il documento contiene importi IVA con esigibilità non coerente con la scissione dei "
    u"pagamenti "
    u"(split payment)!"_s;
const QString kDomandaAutofattura = u"Confermi la generazione della registrazione dell'autofattura?"_s;

}  // namespace

// The two suites share one fixture and add nothing to it; the separate names only group the tests
// of the plain posting and those of the self-invoice.
class ContabilizzaFatturaPA : public FatturaPAProva {};
class Autofattura : public FatturaPAProva {};

TEST_P(ContabilizzaFatturaPA, LinesMergeByAccountAndVatCodeIntoABalancedEntryWithProtocolAndOpenItem) {
    // An earlier purchase registered with protocol 7.
    ente_->c().exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, RegIVA, TipProt, NumProt, DataProt, FlagCF, "
        u"CliFor) "
        u"VALUES (2024, 1, ?, 2, 'F', 7, ?, 'F', 1)"_s,
        {QDate(2024, 3, 1), QDate(2024, 3, 1)});
    // With this on for the year, the posting also writes the row in PrimaNotaScad that is read
    // further down.
    Globale::Esercizio().GestEC = true;
    // The rows are written as account, side and amount. In the first case 60 + 40 make one cost
    // row of 100.00, and 13.20 + 8.80 make the VAT of 22.00. In the second the account is the same
    // but the codes differ, so two rows of 50.00 stay apart. In the third the line on 80.1.1 ends
    // up on 60.1.1.
    struct Caso {
        const char* nome;
        std::initializer_list<Linea> linee;
        std::initializer_list<RigaRiepilogo> riepilogo;
        QStringList righe;
        QString fornitore;
        bool totale = false;  // the whole invoice on one cost row
    } casi[] = {
        {"one account and code",
         {{"60.1.1", "60", "73.20", "22"}, {"60.1.1", "40", "48.80", "22"}},
         {{"100", "22"}},
         {u"20.1.1 A 122.00"_s, u"60.1.1 D 100.00"_s, u"30.1.1 D 22.00"_s},
         u"122.00"_s},
        {"two codes",
         {{"60.1.1", "50", "61", "22"}, {"60.1.1", "50", "50", "E"}},
         {{"50", "11"}, {"50", "0"}},
         {u"20.1.1 A 111.00"_s, u"60.1.1 D 50.00"_s, u"60.1.1 D 50.00"_s, u"30.1.1 D 11.00"_s},
         u"111.00"_s},
        {"whole invoice on the first line's account",
         {{"60.1.1", "60", "73.20", "22"}, {"80.1.1", "40", "48.80", "22"}},
         {{"100", "22"}},
         {u"20.1.1 A 122.00"_s, u"60.1.1 D 100.00"_s, u"30.1.1 D 22.00"_s},
         u"122.00"_s,
         true},
    };
    // The earlier purchase took protocol 7, so the first case gets 8. The cases share the database
    // and each one takes the next number.
    int protocollo = 8;
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // The document total is given as 0, yet the supplier row carries the full amount: the
        // posting works it out from the lines and the summary.
        fattura("TD01", "0", QDate(2024, 3, 1), caso.linee, caso.riepilogo);
        prompt_->clear();
        ScelteFatturaRicevuta scelta = scelte();
        scelta.flContabilizzaTotale = caso.totale;
        ASSERT_EQ(posta(scelta), Motore::Esito::Registrata) << prompt_->texts().join(u'|').toStdString();
        // numeri_ holds the numbers of the entries just made: the invoice first, then the
        // self-invoice and the clearing entry when there are any.
        const int n = numeri_[0];
        EXPECT_EQ(righeDi(n), caso.righe);
        // The balance is the check that both sides agree: in the first case 122.00 on side A
        // against 100.00 + 22.00 on side D.
        EXPECT_EQ(saldo(n), Amount());
        db::Query t = ente_->c().query(
            u"SELECT RegIVA, NumProt, TipProt, FlagCF, CliFor, NumDoc, IDFatturaPA, Descrizione, TotDoc "
            u"FROM PrimaNotaTesta WHERE Anno = 2024 AND NumReg = ?"_s,
            {n});
        ASSERT_TRUE(t.next());
        EXPECT_EQ(t.integer(u"RegIVA"_s), 2);
        EXPECT_EQ(t.integer(u"NumProt"_s), protocollo++);
        EXPECT_EQ(t.text(u"TipProt"_s), u"F");
        EXPECT_EQ(t.text(u"FlagCF"_s), u"F");
        EXPECT_EQ(t.integer(u"CliFor"_s), 1);
        EXPECT_EQ(t.text(u"NumDoc"_s), u"F12");
        EXPECT_EQ(t.text(u"Descrizione"_s), u"Fattura F12");
        EXPECT_EQ(t.amount(u"TotDoc"_s).toPlain(), caso.fornitore);
        // The open item follows the year's due dates, whatever window showed what.
        db::Query s = ente_->c().query(
            u"SELECT CliFor, Segno, Importo FROM PrimaNotaScad WHERE Anno = 2024 AND NumReg = ?"_s, {n});
        ASSERT_TRUE(s.next());
        EXPECT_EQ(s.integer(u"CliFor"_s), 1);
        EXPECT_EQ(s.text(u"Segno"_s), u"A");
        EXPECT_EQ(s.amount(u"Importo"_s).toPlain(), caso.fornitore);
        // Ordinary VAT on a document after the split-payment rule is told; the
        // success names the entry.
        EXPECT_TRUE(prompt_->texts().contains(kSplit));
        // The split-payment warning does not stop the posting, since the success message still
        // comes last.
        EXPECT_EQ(prompt_->last(), u"Prima Nota inserita correttamente\r\nRegistrazione nr.%1\r\n"_s.arg(n));
    }
}

TEST_P(ContabilizzaFatturaPA, CreditNoteWithNonDeductibleVatKeepsItsSignAndBalances) {
    // A positive total in the file: every amount is reversed.
    fattura("TD04", "122", QDate(2024, 3, 1), {{"60.1.1", "100", "122", "50"}}, {{"100", "22"}});
    ASSERT_EQ(posta(scelte()), Motore::Esito::Registrata) << prompt_->texts().join(u'|').toStdString();
    const int n = numeri_[0];
    EXPECT_EQ(righeDi(n), (QStringList{u"20.1.1 A -122.00"_s, u"60.1.1 D -100.00"_s, u"60.1.1 D -11.00"_s,
                                       u"30.1.1 D -11.00"_s}));
    // On the reversed signs the entry still closes: -122.00 against -100.00 - 11.00 - 11.00.
    EXPECT_EQ(saldo(n), Amount());
    db::Query q = ente_->c().query(
        u"SELECT CodIVA, Imponibile, Imposta, Indetraibile FROM PrimaNotaIVA WHERE Anno = 2024 AND NumReg = ?"_s,
        {n});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(u"CodIVA"_s), u"50");
    EXPECT_EQ(q.amount(u"Imponibile"_s), importo("-100"));
    // Imposta holds only the deductible half; the other half is in Indetraibile, and the two
    // together make the -22 of the document.
    EXPECT_EQ(q.amount(u"Imposta"_s), importo("-11"));
    EXPECT_EQ(q.amount(u"Indetraibile"_s), importo("-11"));
    // A credit note takes protocol type N, where an invoice takes F.
    EXPECT_EQ(ente_->c().scalar(u"SELECT TipProt FROM PrimaNotaTesta"_s).toString(), u"N");
}

TEST_P(ContabilizzaFatturaPA, CostCentresGatherTheirLinesAndShareTheNonDeductibleVat) {
    // Cost centres have to be on both for the year and for the accounts, here those of Mastro 60.
    Globale::Esercizio().GestCdC = true;
    ente_->c().exec(u"UPDATE PianoDeiContiEP SET FlMovCdC = 1 WHERE Mastro = 60"_s);
    // The three lines carry 13.20 + 8.80 + 4.40 = 26.40 of VAT, half of it non-deductible. The
    // first and third share centre 1.1.1, so their 60 + 20 have to be gathered.
    fattura("TD01", "146.40", kPrimaDelloSplit,
            {{"60.1.1", "60", "73.20", "50", "", "1.1.1"},
             {"60.1.1", "40", "48.80", "50", "", "1.1.2"},
             {"60.1.1", "20", "24.40", "50", "", "1.1.1"}},
            {{"120", "26.40"}});
    ASSERT_EQ(posta(scelte()), Motore::Esito::Registrata) << prompt_->texts().join(u'|').toStdString();
    // The cost account gets one row of 120.00 whatever the centres are; the split by centre lives
    // only in PrimaNotaCdC.
    EXPECT_EQ(righeDi(numeri_[0]), (QStringList{u"20.1.1 A 146.40"_s, u"60.1.1 D 120.00"_s,
                                                u"60.1.1 D 13.20"_s, u"30.1.1 D 13.20"_s}));
    // 13.20 of non-deductible VAT: 80/120 and 40/120 of it.
    QStringList quote;
    db::Query q = ente_->c().query(
        u"SELECT CodCdC1, CodCdC2, CodCdC3, Segno, Importo FROM PrimaNotaCdC "
        u"ORDER BY Riga"_s);
    while (q.next())
        quote << u"%1.%2.%3 %4 %5"_s.arg(q.integer(0))
                     .arg(q.integer(1))
                     .arg(q.integer(2))
                     .arg(q.text(3))
                     .arg(q.amount(4).toPlain());
    // Centre 1.1.1 gets 80 + 8.80 and centre 1.1.2 gets 40 + 4.40. Together they make 133.20, the
    // cost row plus the non-deductible VAT.
    EXPECT_EQ(quote, (QStringList{u"1.1.1 D 88.80"_s, u"1.1.2 D 44.40"_s}));
}

TEST_P(ContabilizzaFatturaPA, CancellingConditionsWriteNothing) {
    // The first case fails on the sign of the finished credit note, the second on a VAT code that
    // is not in the table.
    struct Caso {
        const char* tipo;
        const char* totale;
        const char* codice;
        QString messaggio;
    } casi[] = {
        // A negative total in the file keeps the signs: positive lines make a positive credit note.
        {"TD04", "-122", "22", kPositiva},
        {"TD01", "122", "99", u"Attenzione, codice IVA non trovato! - 99"_s},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.messaggio.toStdString());
        fattura(caso.tipo, caso.totale, QDate(2024, 3, 1), {{"60.1.1", "100", "122", caso.codice}},
                {{"100", "22"}});
        prompt_->clear();
        EXPECT_EQ(posta(scelte()), Motore::Esito::Annullata);
        EXPECT_EQ(prompt_->last(), caso.messaggio);
        // Neither the header nor the rows may remain, and the received file is not copied either:
        // the copy belongs to what follows a successful commit.
        EXPECT_EQ(conta(u"PrimaNotaTesta"_s), 0);
        EXPECT_EQ(conta(u"PrimaNotaRighe"_s), 0);
        EXPECT_TRUE(copie_.isEmpty());
    }
}

TEST_P(ContabilizzaFatturaPA, SplitPaymentWarningIsRelaxedForWithholdingFrom14July2018) {
    // The withholding causal is read by its payment reason, quote and all.
    ente_->c().exec(
        u"INSERT INTO TabCollProf (Codice, Descrizione, Causale) VALUES (3, 'Professionisti', 'A''')"_s);
    // The two dates are the last day of the old rule and the first day of the new one; everything
    // else in the document is the same.
    struct Caso {
        QDate data;
        bool avviso;
    } casi[] = {{QDate(2018, 7, 13), true}, {QDate(2018, 7, 14), false}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.data.toString().toStdString());
        fattura("TD06", "122", caso.data, {{"60.1.1", "100", "122", "22"}}, {{"100", "22"}});
        // 20% of the taxable 100 is the 20 declared, so the question about a withholding that does
        // not match is not raised.
        documento().RA_ImportoRitenuta = importo("20");
        documento().RA_AliquotaRitenuta = importo("20");
        documento().RA_CausalePagamento = u"A'"_s;
        prompt_->clear();
        ASSERT_EQ(posta(scelte()), Motore::Esito::Registrata) << prompt_->texts().join(u'|').toStdString();
        // The warning is looked for among all the messages, because the success message follows it
        // either way.
        EXPECT_EQ(prompt_->texts().contains(kSplit), caso.avviso);
        db::Query t = ente_->c().query(
            u"SELECT FlRitenuta, CollProf, TotImpRA, TotRA FROM PrimaNotaTesta WHERE Anno = 2024 AND NumReg = ?"_s,
            {numeri_[0]});
        ASSERT_TRUE(t.next());
        EXPECT_TRUE(t.flag(u"FlRitenuta"_s));
        // The code 3 was found through the payment reason A', so the apostrophe went through the
        // lookup unharmed.
        EXPECT_EQ(t.integer(u"CollProf"_s), 3);
        EXPECT_EQ(t.amount(u"TotImpRA"_s), importo("100"));
        EXPECT_EQ(t.amount(u"TotRA"_s), importo("20"));
    }
}

TEST_P(ContabilizzaFatturaPA, WithholdingNotMatchingTheDocumentAsksAndNoCancels) {
    fattura("TD06", "122", QDate(2024, 3, 1), {{"60.1.1", "100", "122", "22"}}, {{"100", "22"}});
    // 20% of 100 gives 20, but the document declares 15. The difference is not an error in itself:
    // the user decides, and No cancels everything.
    documento().RA_ImportoRitenuta = importo("15");
    documento().RA_AliquotaRitenuta = importo("20");
    prompt_->answer(Answer::No);
    EXPECT_EQ(posta(scelte()), Motore::Esito::Annullata);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione: il totale della ritenuta d'acconto calcolato non corrisponde a quello "
              u"presente sul documento; continuo?"_s);
    EXPECT_EQ(conta(u"PrimaNotaTesta"_s), 0);
}

// The references on the e-invoicing service are asked for before the save and
// sent through the queue of calls (RiferimentiFatturaPATest); here they are
// declined.
TEST_P(ContabilizzaFatturaPA, AfterTheCommitTheFileCopyFailsOnlyWithAWarning) {
    const QString copia =
        u"Attenzione, copia della fattura ricevuta non riuscita: /ricevute/IT01234567890_00001.xml"_s;
    const QString domanda =
        u"Vuoi aggiornare i riferimenti della registrazione contabile per la conservazione sostitutiva?"_s;
    // dopo lists what must appear after the success message: nothing when the copy works, the
    // warning with the file name when it does not.
    struct Caso {
        bool copia;
        QStringList dopo;  // after the success message
    } casi[] = {
        {true, {}},
        {false, {copia}},
    };
    // The entries of all cases stay in the database, so the expected count grows by one each time.
    int entrate = 0;
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.dopo.join(u' ').toStdString());
        fattura("TD01", "122", kPrimaDelloSplit, {{"60.1.1", "100", "122", "22"}}, {{"100", "22"}});
        // These two settings make the invoice one of the e-invoicing service, for which the
        // question about the references is asked. They are set after fattura(), which prepares a
        // new document for each case.
        fpa_->flFatturaPA_WS = true;
        fpa_->FatturaPA_Passiva.StatoArchiviazione = u"0"_s;
        copiaRiuscita_ = caso.copia;
        prompt_->clear();
        // The answers are used up in the order of the prompts: the references, the success and,
        // only if the copy fails, its warning.
        prompt_->answer(Answer::No);  // no references
        prompt_->answer(Answer::Ok);  // the success
        if (!caso.copia) prompt_->answer(Answer::Ok);
        ASSERT_EQ(posta(scelte()), Motore::Esito::Registrata);
        // The entry stays whatever follows the commit.
        EXPECT_EQ(conta(u"PrimaNotaTesta"_s), ++entrate);
        const QStringList testi = prompt_->texts();
        ASSERT_FALSE(testi.isEmpty());
        EXPECT_EQ(testi.front(), domanda);
        const qsizetype ok =
            testi.indexOf(u"Prima Nota inserita correttamente\r\nRegistrazione nr.%1\r\n"_s.arg(numeri_[0]));
        // The question sits at position 0 and the success at 1, so nothing may come between them.
        // What follows position 1 is compared with dopo.
        ASSERT_EQ(ok, 1);
        EXPECT_EQ(testi.mid(ok + 1), caso.dopo);
        // With the references declined, no call is queued for the service.
        EXPECT_EQ(conta(u"CodaChiamate"_s), 0);
    }
    // An invoice read from a file is not asked about.
    fattura("TD01", "122", kPrimaDelloSplit, {{"60.1.1", "100", "122", "22"}}, {{"100", "22"}});
    prompt_->clear();
    ASSERT_EQ(posta(scelte()), Motore::Esito::Registrata);
    // This document does not get the two service settings, and the question has to be absent.
    EXPECT_FALSE(prompt_->texts().contains(domanda));
}

TEST_P(ContabilizzaFatturaPA, ClosedYearPostsNothing) {
    // The state is set before anything is posted, and the refusal is the only message the user
    // sees.
    Globale::Esercizio().Stato = u"C"_s;
    fattura("TD01", "122", QDate(2024, 3, 1), {{"60.1.1", "100", "122", "22"}}, {{"100", "22"}});
    EXPECT_EQ(posta(scelte()), Motore::Esito::Annullata);
    EXPECT_EQ(prompt_->texts(),
              QStringList{u"Questa procedura non può essere eseguita su un esercizio chiuso!"_s});
    EXPECT_EQ(conta(u"PrimaNotaTesta"_s), 0);
}

TEST_P(ContabilizzaFatturaPA, WindowChoosesPostsAndChecksDuplicates) {
    // Widgets need an application object, so it has to exist before the window is built.
    testing_app::assicuraApplicazione();
    frmPN f(nullptr, claAutorizzazione());
    int cercate = 0;
    QStringList duplicati;
    // The search hands over only the file name, as a choice from a list would. The content
    // prepared by fattura() stays in fpa_ until the next step takes it.
    fe_->cerca = [&](claFPA& x) {
        ++cercate;
        fattura("TD01", "122", QDate(2024, 3, 1), {{"60.1.1", "100", "122", "22"}}, {{"100", "22"}});
        x.FatturaPA_Passiva.NomeFile = fpa_->FatturaPA_Passiva.NomeFile;
        return true;
    };
    // This takes the place of the choice dialog: it fills the invoice with what was read from the
    // file, runs the duplicate check handed over by the window and returns the user's choices.
    fe_->scelta = [&](claFPA& x,
                      const ImpostazioniFatturaRicevuta& i) -> std::optional<ScelteFatturaRicevuta> {
        EXPECT_EQ(i.Procedura, u"mnuPN");
        // What the window reads from the file.
        x.IDFatturaPA = fpa_->IDFatturaPA;
        x.Mittente_IN_CliFor = 1;
        // The documents are moved across rather than copied, so fpa_ no longer holds them. The
        // next search prepares new ones.
        std::swap(x.Documenti, fpa_->Documenti);
        // The check runs before the posting, so the first invoice does not find itself.
        duplicati << i.ControllaDuplicato(x);
        return scelte();
    };
    // From the search, whose window holds no entry: the open item follows the year.
    Globale::Esercizio().GestEC = true;
    f.FatturaPA();
    EXPECT_EQ(conta(u"PrimaNotaTesta"_s), 1);
    EXPECT_EQ(f.modo(), frmPN::Modo::Browse);
    // The new entry is what the search shows.
    auto* ricerca = qobject_cast<Grid*>(f.controllo(u"dbgRicerca"_s));
    ASSERT_NE(ricerca, nullptr);
    EXPECT_EQ(ricerca->caption(), u"Trovate:1 registrazioni"_s);
    db::Query s = ente_->c().query(u"SELECT Segno, Importo FROM PrimaNotaScad"_s);
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.text(u"Segno"_s), u"A");
    EXPECT_EQ(s.amount(u"Importo"_s), importo("122"));
    // The same invoice again: the duplicate is reported but does not prevent the posting, and a
    // second entry is written.
    f.FatturaPA();
    EXPECT_EQ(conta(u"PrimaNotaTesta"_s), 2);
    ASSERT_EQ(duplicati.size(), 2);
    EXPECT_EQ(duplicati[0], QString());
    EXPECT_TRUE(duplicati[1].startsWith(u"Attenzione, la fattura è già presente in contabilità: "_s));
    // The prompt and the returned text share the part after the colon and differ in what follows
    // it, a line break in one and a space in the other. The tail is cut out and joined to the
    // other form.
    EXPECT_TRUE(prompt_->texts().contains(u"Attenzione, la fattura è già presente in contabilità:\r\n"_s +
                                          duplicati[1].mid(duplicati[1].indexOf(u": "_s) + 2)));

    // In a closed year the invoice is not even chosen.
    Globale::Esercizio().Stato = u"C"_s;
    f.FatturaPA();
    // Still two searches: the closed year is checked before the user is asked for an invoice.
    EXPECT_EQ(cercate, 2);
    EXPECT_EQ(prompt_->last(), u"Questa procedura non può essere eseguita su un esercizio chiuso!"_s);
}

TEST_P(Autofattura, YesAddsTheSelfInvoiceAndTheClearingEntryNoLeavesTheInvoiceAlone) {
    // The last field of the line is the VAT code of the self-invoice, separate from the code of
    // the purchase.
    fattura("TD01", "122", kPrimaDelloSplit, {{"60.1.1", "100", "122", "22", "22"}}, {{"100", "22"}});
    // The question comes up during the posting, so the answer has to be waiting before it starts.
    prompt_->answer(Answer::Yes);
    ASSERT_EQ(posta(scelte(true)), Motore::Esito::Registrata) << prompt_->texts().join(u'|').toStdString();
    const auto [fat, aut, comp] = std::tuple{numeri_[0], numeri_[1], numeri_[2]};
    EXPECT_EQ(righeDi(fat), (QStringList{u"20.1.1 A 122.00"_s, u"60.1.1 D 100.00"_s, u"30.1.1 D 22.00"_s}));
    EXPECT_EQ(righeDi(aut), (QStringList{u"10.1.1 D 122.00"_s, u"70.1.1 A 100.00"_s, u"30.1.2 A 22.00"_s}));
    // The clearing entry takes back the 122.00 on 10.1.1 and the 100.00 on 70.1.1 made by the
    // self-invoice. The remaining 22.00 goes to 20.1.1 and lowers the supplier's 122.00 to the
    // 100.00 without VAT.
    EXPECT_EQ(righeDi(comp), (QStringList{u"20.1.1 D 22.00"_s, u"10.1.1 A 122.00"_s, u"70.1.1 D 100.00"_s}));
    EXPECT_EQ(saldo(comp), Amount());
    struct Testa {
        int numReg;
        int regIva;
        const char* flagCF;
        QString descrizione;
    } teste[] = {{fat, 2, "F", u"Fattura F12"_s},
                 {aut, 1, "C", u"Autofattura - Fattura F12"_s},
                 {comp, 0, "", u"Compensazione - Autofattura - Fattura F12"_s}};
    for (const Testa& t : teste) {
        db::Query q = ente_->c().query(
            u"SELECT RegIVA, FlagCF, Descrizione, NumDoc, DataReg, NumProt FROM PrimaNotaTesta "
            u"WHERE Anno = 2024 AND NumReg = ?"_s,
            {t.numReg});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.integer(u"RegIVA"_s), t.regIva);
        EXPECT_EQ(q.text(u"FlagCF"_s), QString::fromLatin1(t.flagCF));
        EXPECT_EQ(q.text(u"Descrizione"_s), t.descrizione);
        EXPECT_EQ(q.text(u"NumDoc"_s), u"F12");
        EXPECT_EQ(q.date(u"DataReg"_s), QDate(2024, 3, 5));
        // Each register's sequence starts at 1.
        if (t.regIva) {
            EXPECT_EQ(q.integer(u"NumProt"_s), 1);
        }
    }

    // No: the invoice entry alone, committed.
    fattura("TD01", "122", kPrimaDelloSplit, {{"60.1.1", "100", "122", "22", "22"}}, {{"100", "22"}});
    prompt_->answer(Answer::No);
    ASSERT_EQ(posta(scelte(true)), Motore::Esito::Registrata);
    // A zero means that the entry was not made. The user's No applies to the self-invoice alone
    // and does not undo the invoice.
    EXPECT_EQ(numeri_[1], 0);
    // Three entries from the first posting and one from the second.
    EXPECT_EQ(conta(u"PrimaNotaTesta"_s), 4);
}

TEST_P(Autofattura, SplitRowOnlyInTheInvoiceAndWithoutVatTheClearingBalances) {
    // 30.1.3 has to be accepted as the split-payment account first, because the expected rows
    // below use it.
    ASSERT_TRUE(Globale::Abilitazioni().SplitPayment(u"30.1.3"_s));
    // With split payment the supplier is owed 100.00 and the 22.00 goes to 30.1.3, a row that the
    // self-invoice does not repeat. Without VAT registration the tax is part of the cost, so every
    // amount is 122.00 and the clearing entry has no VAT to take off the supplier.
    struct Caso {
        const char* nome;
        bool iva;
        const char* esigibilita;
        QStringList fattura, autofattura, compensazione;
    } casi[] = {
        {"split payment",
         true,
         "S",
         {u"20.1.1 A 100.00"_s, u"60.1.1 D 100.00"_s, u"30.1.1 D 22.00"_s, u"30.1.3 A 22.00"_s},
         {u"10.1.1 D 122.00"_s, u"70.1.1 A 100.00"_s, u"30.1.2 A 22.00"_s},
         {u"20.1.1 D 22.00"_s, u"10.1.1 A 122.00"_s, u"70.1.1 D 100.00"_s}},
        {"without VAT registration",
         false,
         "I",
         {u"20.1.1 A 122.00"_s, u"60.1.1 D 122.00"_s},
         {u"10.1.1 D 122.00"_s, u"70.1.1 A 122.00"_s},
         {u"10.1.1 A 122.00"_s, u"70.1.1 D 122.00"_s}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        fattura("TD01", "122", kPrimaDelloSplit, {{"60.1.1", "100", "122", "22", "22"}},
                {{"100", "22", caso.esigibilita}});
        ScelteFatturaRicevuta s = scelte(true);
        // The choice is changed after scelte(), which prepares the defaults.
        s.FlIva = caso.iva;
        prompt_->clear();
        prompt_->answer(Answer::Yes);
        ASSERT_EQ(posta(s), Motore::Esito::Registrata) << prompt_->texts().join(u'|').toStdString();
        EXPECT_EQ(righeDi(numeri_[0]), caso.fattura);
        EXPECT_EQ(righeDi(numeri_[1]), caso.autofattura);
        EXPECT_EQ(righeDi(numeri_[2]), caso.compensazione);
        // The three entries have to balance one by one, not just as a group.
        for (int n : numeri_) EXPECT_EQ(saldo(n), Amount()) << n;
    }
}

TEST_P(Autofattura, ASelfInvoiceCodeUnknownOrNonDeductibleCancelsTheWholePosting) {
    // The purchase code is 22 in both cases and valid; only the code for the self-invoice is
    // wrong.
    struct Caso {
        const char* codiceA;
        QString messaggio;
    } casi[] = {{"99", u"Attenzione, codice IVA non trovato! - 99"_s},
                {"50", u"Non è possibile indicare una codice IVA indetraibile per l'autofattura!"_s}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.codiceA);
        fattura("TD01", "122", kPrimaDelloSplit, {{"60.1.1", "100", "122", "22", caso.codiceA}},
                {{"100", "22"}});
        prompt_->clear();
        prompt_->answer(Answer::Yes);
        EXPECT_EQ(posta(scelte(true)), Motore::Esito::Annullata);
        // The user has already said Yes when the code is refused, so the failure comes in the
        // middle of the posting.
        EXPECT_TRUE(prompt_->texts().contains(kDomandaAutofattura));
        EXPECT_EQ(prompt_->last(), caso.messaggio);
        // The invoice entry goes as well: the three entries are written together or not at all.
        EXPECT_EQ(conta(u"PrimaNotaTesta"_s), 0);
        EXPECT_TRUE(copie_.isEmpty());
    }
}

// This also covers the test of the same suite defined further down, since GoogleTest combines
// tests and parameters whatever their order in the source.
INSTANTIATE_TEST_SUITE_P(Kinds, ContabilizzaFatturaPA, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, Autofattura, SORVANE_BOTH_KINDS, KindName());

}  // namespace fattura_pa

namespace fattura_pa {

// The received e-invoice command of the main menu outside the economic-only
// edition: an invoice of the exchange system goes to the quick entry window.
struct PrimaNotaRapida : ServiziFinestraPrimaNotaRapida {
    // Collects the file names handed over, so the test can tell both which invoice arrived and how
    // many times.
    QStringList caricate;
    void FatturaPA(claFPA& f) override { caricate << f.FatturaPA_Passiva.NomeFile; }
};

TEST_P(ContabilizzaFatturaPA, MenuCommandHandsAnExchangeSystemInvoiceToTheQuickEntry) {
    RegistraComandoFatturaPA();
    ASSERT_NE(RegistroFinestre::comando(u"mnuFattPA"_s), nullptr);
    // The registry is shared by the whole program, so the command is taken out again once its
    // presence has been checked.
    RegistroFinestre::rimuovi(u"mnuFattPA"_s);
    Globale::Run().FlCoGe = false;
    Globale::Ente().FpaWsCliente = u"cliente"_s;
    // The search below captures this by reference, so changing it between calls changes the
    // invoice that the next search returns.
    qint64 idSdi = 0;
    fe_->cerca = [&](claFPA& f) {
        // The client code and the year are filled in by the command before it searches.
        EXPECT_EQ(f.FpaWsCliente, u"cliente");
        EXPECT_EQ(f.Anno, 2024);
        f.FatturaPA_Passiva.NomeFile = u"/ricevute/a.xml"_s;
        f.FatturaPA_Passiva.IdSdi = idSdi;
        return true;
    };
    // A file read by hand is not posted from the menu.
    FatturaPARicevuta();
    EXPECT_TRUE(prompt_->texts().isEmpty());
    idSdi = 77;
    FatturaPARicevuta();
    // No quick entry service is in use yet, so the command can only say that the function is not
    // available.
    EXPECT_EQ(prompt_->last(), u"Prima Nota Rapida: funzione non disponibile in questa versione."_s);
    auto rapida = std::make_shared<PrimaNotaRapida>();
    Servizi::InUso<ServiziFinestraPrimaNotaRapida> uso(rapida);
    FatturaPARicevuta();
    // One name only: of the three calls, just the last had both an invoice of the exchange system
    // and a service to receive it.
    EXPECT_EQ(rapida->caricate, QStringList{u"/ricevute/a.xml"_s});
}

}  // namespace fattura_pa
