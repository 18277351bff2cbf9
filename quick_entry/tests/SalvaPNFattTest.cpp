// The quick entry's save, headless over the document with a scripted prompt: the
// checks and their questions (ControlliSalva), the entry built from the document
// (CostruzionePN), its financial links and orders (CollegamentiPN) and the whole
// save in one transaction with its outcome (SalvaPNFatt).

#include "quick_entry/tests/PNFattProva.h"

#include "common/run/Servizi.h"
#include "common/run/Settings.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/ServiziDiProva.h"
#include "common/values/Valori.h"
#include "einvoice/claFPA.h"
#include "journal/claPN.h"
#include "journal_window/CaricamentoPN.h"
#include "journal_window/DocumentoPN.h"
#include "journal_window/SalvataggioRegistrazione.h"
#include "ledgers/ServiziBilanciEP.h"
#include "lookups/ucoDocumenti.h"
#include "lookups/ucoSerie.h"
#include "orders/ServiziOrdiniRegistrati.h"
#include "parties/ucoCliFor.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

// Amounts are written as the user types them, with a dot for thousands and a comma for decimals:
// "5.000,01" is five thousand and one cent. The text goes through the program's own reader, so
// these tests depend on it too.
Amount euro(const char* t) {
    return Globale::ImportoDaTesto(QString::fromLatin1(t));
}

// A grid cell holds a QVariant, so an amount has to be wrapped with its own type. Passing the
// plain text would store a string in the cell and not an Amount.
QVariant imp(const char* t) {
    return QVariant::fromValue(euro(t));
}

using Valori = std::initializer_list<std::pair<const char*, QVariant>>;

// The shared ground of the four suites. testata, riga and impegno fill a document, avanti queues
// the prompt's answers, costruisci runs the checks and then the building, and righe turns the
// entry into text that can be compared in one go. The tests that call Salva go through the same
// document but let it do the writing.
class SalvaPNFatt : public prova::PNFatt {
  protected:
    void SetUp() override {
        prova::PNFatt::SetUp();
        // A skip raised in the base set-up returns only from that function, so it has to be asked
        // for here. Without this line the statements below would run on a fixture whose
        // preparation stopped halfway.
        if (IsSkipped()) return;
        // The fiscal code on party 1 is what the test of payments over five thousand relies on.
        // Party 2 is left as the base set-up made it and serves there as the party without the
        // warning.
        c().exec(u"UPDATE CliFor SET CodFisc = 'RSSMRA80A01H501U' WHERE Codice = 1"_s);
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, Indetraibile) VALUES "
            u"('22', 'Ordinaria', 'N', 220000, 0)"_s);
    }
    // The header of a document of the causal: party 1 on its supplier account, the
    // bank as the order's counterpart.
    void testata(DocumentoPNFatt& d, const char* causale) {
        // The plain fields are filled first and the causal is applied last, so that ImpostaCausale
        // finds the date, the party and the accounts in place. A test that needs another value,
        // such as no series or another party, changes it after this call.
        d.CodCausale = QString::fromLatin1(causale);
        d.DataReg = u"10/03/2024"_s;
        d.CliFor = 1;
        d.MastroCF = 20;
        d.ContoCF = d.PartitaCF = 1;
        d.FlagCFConto = u"F"_s;
        d.Descrizione = u"Fattura energia"_s;
        d.SerieScelta[0] = true;
        d.MastroEP[0] = 5;
        d.ContoEP[0] = d.PartitaEP[0] = 1;
        // A failed ASSERT in a helper returns from the helper alone: the failure is recorded but
        // the calling test goes on with the document as it stands. It also means that this helper
        // can't be used for a causal expected to be refused.
        ASSERT_EQ(d.ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Applicata);
    }
    // A detail row stored as the pickers leave it (the row checks have their own suite).
    GridRow riga(DocumentoPNFatt& d, Valori v) {
        GridRow g = d.NuovaRigaImpAcc();
        for (const auto& [k, x] : {std::pair<const char*, QVariant>{"TipoImpAcc", u"I"_s},
                                   {"Nuovo", true},
                                   {"Tipo", u"U"_s},
                                   {"Titolo", 1},
                                   {"Categoria", 2},
                                   {"Capitolo", 3},
                                   {"Voce", 0},
                                   {"Mastro", 60},
                                   {"Conto", 1},
                                   {"Partita", 1},
                                   {"Descrizione", u"Energia"_s}})
            g.setValue(QString::fromLatin1(k), x);
        // Second pass, so the caller wins over the defaults: {"TipoImpAcc", "A"} with {"Tipo",
        // "E"} turns the commitment into an assessment while the accounts stay as set above.
        for (const auto& [k, x] : v) g.setValue(QString::fromLatin1(k), x);
        // The handler is taken out for this one update, so a row can be stored with amounts or
        // accounts that the row checks might question. It's put back right after; otherwise later
        // updates on the same document would pass unchecked. The EXPECT between the two doesn't
        // return on failure, so the handler is restored in that case too.
        auto controlli = std::exchange(d.ImpAcc.events().beforeRowUpdate, {});
        EXPECT_TRUE(d.ImpAcc.updateRow(g));
        d.ImpAcc.events().beforeRowUpdate = controlli;
        return g;
    }
    // A new commitment of the amount, liquidated and paid in the document.
    GridRow impegno(DocumentoPNFatt& d, const char* importo, Valori altri = {}) {
        // The same amount in the three columns means that the whole commitment is liquidated and
        // paid at once. Tests that want less override a column, for example DaPagareRiscuotere at
        // 60,00 for a part payment or at zero for none.
        GridRow g = riga(d, {{"ImpegnatoAccertato", imp(importo)},
                             {"DaLiquidareRegistrare", imp(importo)},
                             {"DaPagareRiscuotere", imp(importo)}});
        // The overrides are made as an edit of a row already stored, so they need a second update
        // and the handler has to be out of the way again. With an empty altri nothing is changed
        // and the update is skipped.
        auto controlli = std::exchange(d.ImpAcc.events().beforeRowUpdate, {});
        for (const auto& [k, x] : altri) g.setValue(QString::fromLatin1(k), x);
        if (g.hasChanges()) {
            EXPECT_TRUE(d.ImpAcc.updateRow(g));
        }
        d.ImpAcc.events().beforeRowUpdate = controlli;
        return g;
    }
    // The checks answered: the warnings go on, the confirmation is given.
    static ScriptedPrompt& avanti(ScriptedPrompt& p, int domande = 2) {
        // The answers are queued ahead and used up in the order of the questions, so their count
        // has to follow the path under test. The prompt is returned to let a caller add a
        // different last answer, as in avanti(p, 2).answer(Answer::No), where the third question
        // is the one refused.
        for (int i = 0; i < domande; ++i) p.answer(Answer::Yes);
        return p;
    }
    QString mostrato(const QString& inizio) {
        for (const QString& t : prompt_->texts())
            if (t.startsWith(inizio)) return t;
        // No match gives a null string, so callers ask isEmpty() to know whether the text was
        // shown.
        return {};
    }
    // A member and not a local, so that the order service is in place before SetUp runs and stays
    // for the whole test body.
    Servizi::InUso<ServiziOrdini> ordini_{std::make_shared<ServiziOrdiniRegistrati>()};
    // The name is joined into the statement because a table can't be a bound parameter; callers
    // pass literals only.
    qint64 conta(const char* tabella) {
        return c().scalarInt(u"SELECT COUNT(*) FROM "_s + QString::fromLatin1(tabella));
    }
    // The rows of the built entry as "Riga Mastro.Conto.Partita Segno Importo CliFor".
    static QStringList righe(claPN& pn) {
        // One line per row keeps the row number, the account, the side, the amount and the party
        // in a single comparison: "3 60.1.1 A 20,00 0" is row 3, credit 20,00 on 60.1.1 with no
        // party. A wrong order or an extra row therefore fails as well as a wrong amount.
        QStringList out;
        for (auto& r : pn.righe())
            out << u"%1 %2.%3.%4 %5 %6 %7"_s.arg(r->Riga)
                       .arg(r->Mastro)
                       .arg(r->Conto)
                       .arg(r->Partita)
                       .arg(r->Segno)
                       .arg(r->Importo.format(2, false))
                       .arg(r->CliFor);
        return out;
    }
    // The checks passed (answers given), then the entry built.
    bool costruisci(DocumentoPNFatt& d, claPN& pn, int domande = 1) {
        // The answers are added behind those already queued: a test that calls avanti(p, 1) and
        // then passes 2 here has three in line. An empty result of the checks means that they
        // refused or a question was answered No, and nothing is built. Otherwise their result is
        // handed on, because the building reads from it what the checks found.
        avanti(*prompt_, domande);
        const auto k = d.ControllaSalva();
        if (!k) return false;
        return d.CostruisciPN(pn, *k);
    }
};

// The empty subclasses share the fixture but give each group of tests a suite name of its own, so
// a group can be run alone. Each one then needs its own instantiation at the end.
class ControlliSalva : public SalvaPNFatt {};
class CostruzionePN : public SalvaPNFatt {};
class CollegamentiPN : public SalvaPNFatt {};

// --- checks ----------------------------------------------------------------------------------

TEST_P(ControlliSalva, DetailLeftInEditingOrMissing) {
    // Declared before the document, so it is in force for the whole test and goes away last.
    UsaControlloTransazioni controllo;
    DocumentoPNFatt d;
    testata(d, "COMP");
    GridRow g = impegno(d, "100,00");
    // A row with an error of its own and a change not stored: only the editing is
    // told, naming the row and how a row is confirmed.
    g.setValue(u"Errori"_s, u"importi errati\r\n"_s);
    // The change is made through g and not passed to updateRow, which leaves the row in editing
    // inside the document. The message below describes the row with the pending 50,00 and not with
    // the stored 100,00, and it leaves out the row's own error text.
    g.setValue(u"DaLiquidareRegistrare"_s, imp("50,00"));
    EXPECT_EQ(d.Salva(), DocumentoPNFatt::EsitoSalva::NonSalvato);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, la registrazione contiene errori:\r\nimpegni/accertamenti non "
              u"confermati\r\n- riga (I Energia di 50,00): da confermare\r\n(una riga si conferma con "
              u"\"Conferma\" sulla barra del dettaglio, dopo averla completata; \"Annulla\" la riporta "
              u"com'era)\r\n"_s);
    EXPECT_EQ(conta("PrimaNotaTesta"), 0);

    // The other way of having no usable detail: a document with its header complete and no row at
    // all gets a different message.
    DocumentoPNFatt e;
    testata(e, "COMP");
    prompt_->clear();
    EXPECT_EQ(e.Salva(), DocumentoPNFatt::EsitoSalva::NonSalvato);
    EXPECT_TRUE(prompt_->last().contains(u"\r\nimpegni/accertamenti non inseriti\r\n"_s))
        << prompt_->last().toStdString();
}

// A causal with orders and no series chosen: a body that has made no series yet
// is told where they are made.
TEST_P(ControlliSalva, NoSeriesMadeYetSaysWhereTheyAreMade) {
    DocumentoPNFatt d;
    testata(d, "COMP");
    // Turned off after testata, which chooses the series itself.
    d.SerieScelta[0] = false;
    (void)impegno(d, "100,00");
    EXPECT_EQ(d.Salva(), DocumentoPNFatt::EsitoSalva::NonSalvato);
    EXPECT_TRUE(
        prompt_->last().contains(u"serie non selezionata\r\n(le serie si inseriscono in Tabelle ▸ "
                                 u"Numerazioni Mandati/Reversali, colonna \"Codice\")\r\n"_s))
        << prompt_->last().toStdString();
    // The same document is saved again once a series exists. The error has to remain, since none
    // is chosen yet, but the hint has to go: the table is therefore looked at on each save and not
    // once per document.
    c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Ordinaria')"_s);
    prompt_->clear();
    EXPECT_EQ(d.Salva(), DocumentoPNFatt::EsitoSalva::NonSalvato);
    EXPECT_TRUE(prompt_->last().contains(u"serie non selezionata\r\n"_s));
    EXPECT_FALSE(prompt_->last().contains(u"Numerazioni"_s));
}

TEST_P(ControlliSalva, PaymentsOverFiveThousandToAPartyWithFiscalCode) {
    struct Caso {
        const char* importo;
        int cliFor;
        bool avviso;
    };
    // The cases stand on both sides of the limit: exactly 5.000,00 gives no warning, one cent more
    // does. The last repeats the higher amount with party 2, so the missing warning there can only
    // come from the party.
    const Caso casi[] = {{"5.000,00", 1, false}, {"5.000,01", 1, true}, {"5.000,01", 2, false}};
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.importo);
        DocumentoPNFatt d;
        testata(d, "COMP");
        // Only the party's code changes; the accounts stay those that testata set for party 1.
        d.CliFor = k.cliFor;
        (void)impegno(d, k.importo);
        // The loop's documents share one prompt. Without clearing, the warning shown in the second
        // case would still be among the texts and the third, which expects none, would fail.
        prompt_->clear();
        // The warnings (when any) answered No.
        prompt_->answer(Answer::No);
        EXPECT_EQ(d.Salva(), DocumentoPNFatt::EsitoSalva::NonSalvato);
        // The warning can be a text of its own or a paragraph inside a longer message. The first
        // search wants it at the start of a text, the second after a line break, and either is
        // enough.
        EXPECT_EQ(
            !mostrato(u"In base all'articolo 48-bis del DPR 602/1973"_s).isEmpty() ||
                prompt_->texts().join(u'|').contains(u"\r\nIn base all'articolo 48-bis del DPR 602/1973"_s),
            k.avviso);
        // The single No is enough to stop the save whether it meets a warning or another question,
        // so nothing is written in the cases without the warning either.
        EXPECT_EQ(conta("PrimaNotaTesta"), 0);
    }
}

TEST_P(ControlliSalva, OrderAmounts) {
    // Both orders negative, not inverted: both amounts are wrong.
    DocumentoPNFatt d;
    // This causal makes both a payment and a collection order in the same document, which the two
    // rows below fill with -10,00 and -5,00.
    testata(d, "MR");
    (void)impegno(d, "-10,00");
    (void)riga(d, {{"TipoImpAcc", u"A"_s},
                   {"Tipo", u"E"_s},
                   {"ImpegnatoAccertato", imp("-5,00")},
                   {"DaLiquidareRegistrare", imp("-5,00")},
                   {"DaPagareRiscuotere", imp("-5,00")}});
    // The No refuses the offer to invert the two orders, which is the first text shown. The
    // negative amounts then stay and are reported as errors, the collection order before the
    // payment order. The test on the links takes the other road and accepts the inversion.
    prompt_->answer(Answer::No);
    EXPECT_EQ(d.Salva(), DocumentoPNFatt::EsitoSalva::NonSalvato);
    EXPECT_TRUE(
        prompt_->texts().first().startsWith(u"Attenzione, gli importi del Mandato e della Reversale"_s));
    EXPECT_TRUE(
        prompt_->last().contains(u"\r\nimporto della Reversale errato\r\nimporto del Mandato errato\r\n"_s))
        << prompt_->last().toStdString();

    // A payment of zero is a warning.
    DocumentoPNFatt z;
    // The commitment is still liquidated for 10,00; only the payment is zero. A zero is put as a
    // warning that the user may accept, and it's the No that stops this save. The building tests
    // answer Yes to the same warning and go on.
    testata(z, "COMP");
    (void)impegno(z, "10,00", {{"DaPagareRiscuotere", imp("0")}});
    prompt_->clear();
    prompt_->answer(Answer::No);
    EXPECT_EQ(z.Salva(), DocumentoPNFatt::EsitoSalva::NonSalvato);
    EXPECT_TRUE(prompt_->last().startsWith(u"importo del Mandato a zero\r\n"_s))
        << prompt_->last().toStdString();
}

TEST_P(ControlliSalva, CashAvailableForThePaymentOrder) {
    // The balance is asked of this service, so it has to be in use before a save can compare the
    // payment with the bank's money.
    Servizi::InUso<ServiziBilanci> bilanci(std::make_shared<ServiziBilanciEP>());
    // The bank opened with 1,000.00 and paid 300.00.
    c().exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale) VALUES (2024, 1, ?, 'APE'), "
        u"(2024, 2, ?, 'COMP')"_s,
        {QDate(2024, 1, 1), QDate(2024, 2, 1)});
    c().exec(u"INSERT INTO TabCausali (Codice, Descrizione) VALUES ('APE', 'Apertura')"_s);
    // Amounts are stored in ten-thousandths: 10000000 is 1.000,00 in debit and 3000000 is 300,00
    // in credit. The bank account 5.1.1 is left with 700,00, the figure that the warning quotes.
    c().exec(
        u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Importo, Segno) VALUES "
        u"(2024, 1, 1, 5, 1, 1, 10000000, 'D'), (2024, 2, 1, 5, 1, 1, 3000000, 'A')"_s);
    struct Caso {
        const char* importo;
        bool avviso;
    };
    // A payment of 800,00 is over the 700,00 available and warns; one of exactly 700,00 uses up
    // the balance and doesn't. Both saves end unsaved because of the queued No.
    for (const Caso& k : {Caso{"800,00", true}, Caso{"700,00", false}}) {
        SCOPED_TRACE(k.importo);
        DocumentoPNFatt d;
        testata(d, "COMP");
        (void)impegno(d, k.importo);
        prompt_->clear();
        prompt_->answer(Answer::No);
        EXPECT_EQ(d.Salva(), DocumentoPNFatt::EsitoSalva::NonSalvato);
        const bool visto = prompt_->texts().join(u'|').contains(
            u"il valore del Mandato è superiore all'importo disponibile su 5.1.1 - Tesoreria (€ 700,00)"_s);
        EXPECT_EQ(visto, k.avviso) << prompt_->texts().join(u'|').toStdString();
    }

    // A causal refused under the treasury export: nothing asked, nothing opened.
    parametro(u"T2000"_s, u"1"_s);
    UsaControlloTransazioni controllo;
    // Filled by hand because testata asserts that the causal is applied, while here the refusal is
    // the point. The document has no party, series or detail, so more than one text would show
    // that the later checks had run.
    DocumentoPNFatt r;
    r.CodCausale = u"MR"_s;
    r.DataReg = u"10/03/2024"_s;
    prompt_->clear();
    EXPECT_EQ(r.Salva(), DocumentoPNFatt::EsitoSalva::NonSalvato);
    EXPECT_EQ(prompt_->texts().size(), 1);
}

TEST_P(ControlliSalva, InvoiceRegisterWithoutCommitmentsAndWithholdingNumber) {
    DocumentoPNFatt d;
    // The commitment is there but nothing of it is liquidated, which is the zero balance that the
    // invoice register doesn't accept.
    testata(d, "COMP");
    (void)impegno(d, "100,00", {{"DaLiquidareRegistrare", imp("0")}});
    d.FlRegFat = true;
    prompt_->answer(Answer::No);
    EXPECT_EQ(d.Salva(), DocumentoPNFatt::EsitoSalva::NonSalvato);
    EXPECT_TRUE(
        prompt_->last().contains(u"\r\nnon è consentito inserire un documento nel registro fatture senza "
                                 u"impegni o con saldo a zero\r\n"_s));

    // With this client code the same document gets a question in place of the error. It has to be
    // the first text, and the No to it ends the save.
    Globale::Ente().CodCliente = u"PEW"_s;
    prompt_->clear();
    prompt_->answer(Answer::No);
    EXPECT_EQ(d.Salva(), DocumentoPNFatt::EsitoSalva::NonSalvato);
    EXPECT_EQ(
        prompt_->texts().first(),
        u"Confermi l'inserimento del documento nel registro fatture senza impegni o con saldo a zero?"_s);
    // The body's data are global and outlive the document, so the code is taken off before the
    // next part. The checks above are EXPECTs, which don't leave the test, so this line is reached
    // even when one fails.
    Globale::Ente().CodCliente.clear();

    // A document subject to withholding without a number takes the party's next one,
    // which the duplicate check then finds.
    c().exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, CliFor, NumDoc, DataDoc) VALUES "
        u"(2024, 5, ?, 1, '41', ?)"_s,
        {QDate(2024, 3, 1), QDate(2024, 3, 10)});
    DocumentoPNFatt w;
    testata(w, "COMP");
    (void)impegno(w, "100,00");
    // Party 1 already has a document numbered 41, and this one is left without a number. The
    // checks give it 41 + 1 = 42 and the registration date as its document date. Both stay on the
    // document although the save is then refused.
    w.Tot.FlRitenuta = true;
    w.Tot.TotNS = euro("100,00");
    prompt_->clear();
    prompt_->answer(Answer::No);
    EXPECT_EQ(w.Salva(), DocumentoPNFatt::EsitoSalva::NonSalvato);
    EXPECT_EQ(w.NumDoc, u"42"_s);
    EXPECT_EQ(w.DataDoc, u"10/03/2024"_s);
}

// --- the entry built ------------------------------------------------------------------------

TEST_P(CostruzionePN, AccountRowsAndOpenItemNumber) {
    // The four rows add up to 100 + 50 - 20 + 30 = 160,00, the amount that goes to the party and
    // to the bank. The negative row becomes a credit of 20,00 on a row of its own and isn't netted
    // against the 150,00 on the same account. Debits (150 + 30 + 160) and credits (20 + 160 + 160)
    // both come to 340,00.
    DocumentoPNFatt d;
    testata(d, "COMP");
    (void)impegno(d, "100,00", {{"CodIVA", u"22"_s}});
    (void)impegno(d, "50,00", {{"CodIVA", u"22"_s}});
    (void)impegno(d, "-20,00", {{"Mastro", 60}, {"Conto", 1}, {"Partita", 1}});
    (void)impegno(d, "30,00", {{"Conto", 2}});
    d.NumDoc = u"00123"_s;
    claPN pn;
    ASSERT_TRUE(costruisci(d, pn));
    // Two rows merge; the next row number skips the merged one.
    EXPECT_EQ(righe(pn),
              (QStringList{u"1 60.1.1 D 150,00 0"_s, u"3 60.1.1 A 20,00 0"_s, u"4 60.2.1 D 30,00 0"_s,
                           u"5 20.1.1 A 160,00 1"_s, u"6 5.1.1 A 160,00 0"_s, u"7 20.1.1 D 160,00 1"_s}));
    // A document number made of digits becomes the open item's number, without its leading zeros.
    EXPECT_EQ(d.Scritture.Partita, 123);

    struct Caso {
        const char* numDoc;
        const char* pagato;
        int partita;
    };
    // The item is closed, yet it still counts for the next number: the highest of party 1 is 77,
    // so a new one is 78.
    c().exec(
        u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, Importo, Segno, FlChiuso) VALUES "
        u"(2022, 3, 1, 77, 10000, 'A', 1)"_s);
    // What happens when the document number doesn't serve as the item's number. "A12" isn't
    // numeric: paid in part (60,00 of 100,00) it takes the year, 2024, and paid in full it takes
    // the next free number, 78. Ten digits aren't taken as they stand either and fall back on the
    // year.
    for (const Caso& k :
         {Caso{"A12", "60,00", 2024}, Caso{"A12", "100,00", 78}, Caso{"1234567890", "60,00", 2024}}) {
        SCOPED_TRACE(k.numDoc);
        DocumentoPNFatt e;
        testata(e, "COMP");
        (void)impegno(e, "100,00", {{"DaPagareRiscuotere", imp(k.pagato)}});
        e.NumDoc = QString::fromLatin1(k.numDoc);
        claPN p;
        prompt_->clear();
        ASSERT_TRUE(costruisci(e, p));
        EXPECT_EQ(e.Scritture.Partita, k.partita);
    }
}

TEST_P(CostruzionePN, PartyRowsAndVatRows) {
    Globale::Esercizio().GestEC = true;
    DocumentoPNFatt d;
    testata(d, "COMP");
    // The taxable part on its VAT code, the VAT on a row of its own.
    (void)impegno(d, "100,00", {{"CodIVA", u"22"_s}, {"DaPagareRiscuotere", imp("0")}});
    (void)impegno(d, "22,00", {{"CodIVA", u"  "_s}, {"DaPagareRiscuotere", imp("0")}});
    // Without the party's movements the entry has no row on 20.1.1 and no open item, even with the
    // open items managed for the year. Only the two cost rows and the bank's remain in the first
    // build.
    d.MovAnaEP = false;
    d.FlIVA = d.Tot.FlIVA = true;
    d.RegIVA = 2;
    d.FlagCFRegIVA = u"F"_s;
    d.Fattura = true;
    d.NumDoc = u"7"_s;
    d.DataDoc = u"01/03/2024"_s;
    d.NumProt = u"1"_s;
    d.DataProt = u"05/03/2024"_s;
    d.AnnoRif = u"2024"_s;
    // Two answers: the zero payment is accepted and the save confirmed. The checks are called
    // directly and not through costruisci because their result is needed for two builds.
    avanti(*prompt_, 2);
    const auto k = d.ControllaSalva();
    ASSERT_TRUE(k.has_value()) << prompt_->texts().join(u'|').toStdString();
    claPN pn;
    ASSERT_TRUE(d.CostruisciPN(pn, *k));
    // Nothing paid now: the zero order accepted still gives the bank its row.
    EXPECT_EQ(righe(pn),
              (QStringList{u"1 60.1.1 D 100,00 0"_s, u"2 60.1.1 D 22,00 0"_s, u"3 5.1.1 A 0,00 0"_s}));
    EXPECT_EQ(pn.RigheEC().Count(), 0);
    // The two detail rows give one VAT row: 100,00 taxable from the row with code 22, and 22,00 of
    // tax from the row whose code is blank.
    ASSERT_EQ(pn.RigheIVA().Count(), 1);
    EXPECT_EQ(pn.RigheIVA().Item(1).Imponibile, euro("100,00"));
    EXPECT_EQ(pn.RigheIVA().Item(1).Imposta, euro("22,00"));
    EXPECT_EQ(pn.Testa().RegIVA, 2);
    EXPECT_EQ(pn.Testa().NumProt, 1);

    // With the party's rows: the party's credit and the due date of the document; a
    // VAT summary whose first code is empty gives no VAT rows.
    d.MovAnaEP = true;
    // The empty code goes in front while the real one is still in the list. An empty first element
    // is therefore enough to leave out the VAT rows. The checks' result k is reused, as this
    // change comes after them.
    d.CodiciIVA.prepend({});
    claPN p2;
    ASSERT_TRUE(d.CostruisciPN(p2, *k));
    EXPECT_EQ(righe(p2), (QStringList{u"1 60.1.1 D 100,00 0"_s, u"2 60.1.1 D 22,00 0"_s,
                                      u"3 20.1.1 A 122,00 1"_s, u"4 5.1.1 A 0,00 0"_s}));
    EXPECT_EQ(p2.RigheIVA().Count(), 0);
    // One open item for the whole document: 100,00 + 22,00 = 122,00 in credit to the party,
    // numbered 7 after the document number.
    ASSERT_EQ(p2.RigheEC().Count(), 1);
    EXPECT_EQ(p2.RigheEC().Item(1).Importo, euro("122,00"));
    EXPECT_EQ(p2.RigheEC().Item(1).Segno, u"A"_s);
    EXPECT_EQ(p2.RigheEC().Item(1).Partita, 7);
}

TEST_P(CostruzionePN, NoQuestionInsideTheTransactionAndOpenItemsOfTheParty) {
    UsaControlloTransazioni controllo;
    // "PEW": the liquidations' question answered No stops before anything is written.
    Globale::Ente().CodCliente = u"PEW"_s;
    DocumentoPNFatt d;
    testata(d, "COMP");
    // The row liquidates nothing itself but names an earlier entry, 2024/9, and carries the type
    // mark set below. It's the kind of row for which the save asks whether to update the
    // liquidations already made.
    GridRow g =
        impegno(d, "100,00", {{"DaLiquidareRegistrare", imp("0")}, {"AnnoPN", 2024}, {"NumRegPN", 9}});
    g.setMark(u"ImpegnatoAccertato"_s, DocumentoPNFatt::kMarcaTipo, u"RA"_s);
    d.FlRegFat = true;
    d.NumRegFat = 1;
    d.NumDoc = u"1"_s;
    d.DataDoc = d.DataSca = u"10/03/2024"_s;
    d.NumProtFat = u"P1"_s;
    // Two questions are passed and the third refused. Since last() has to be the liquidations'
    // question, nothing may be shown after the No, and the empty table shows that it was asked
    // before the entry was written.
    avanti(*prompt_, 2).answer(Answer::No);
    EXPECT_EQ(d.Salva(), DocumentoPNFatt::EsitoSalva::NonSalvato);
    EXPECT_EQ(prompt_->last(), u"Vuoi aggiornare le liquidazioni inserite per il registro delle fatture?"_s);
    EXPECT_EQ(conta("PrimaNotaTesta"), 0);
    Globale::Ente().CodCliente.clear();

    // An open item of another party after one to merge: nothing merged.
    c().exec(
        u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, Importo, Segno, FlChiuso) VALUES "
        u"(2024, 3, 1, 11, 10000, 'A', 0), (2024, 4, 1, 12, 10000, 'A', 0)"_s);
    DocumentoPNFatt e;
    testata(e, "COMP");
    GridRow r = impegno(e, "100,00");
    // The mark lists the open items to merge. The first two belong to party 1 and would do, but
    // the third belongs to party 2. The list has to be judged as a whole before any item is
    // touched, as the count on item 11 confirms at the end.
    r.setMark(u"Riga"_s, u"RigheEC"_s,
              QVariantList{QVariantMap{{u"CliFor"_s, 1}, {u"Partita"_s, 11}, {u"Anno"_s, 2024}},
                           QVariantMap{{u"CliFor"_s, 1}, {u"Partita"_s, 12}, {u"Anno"_s, 2024}},
                           QVariantMap{{u"CliFor"_s, 2}, {u"Partita"_s, 13}, {u"Anno"_s, 2024}}});
    prompt_->clear();
    avanti(*prompt_, 1);
    EXPECT_EQ(e.Salva(), DocumentoPNFatt::EsitoSalva::NonSalvato);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, il dettaglio Impegni/Accertamenti contiene informazioni non congruenti "
              u"con l'anagrafica selezionata!"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaScad WHERE Partita = 11"_s), 1);
}

// --- links and orders -------------------------------------------------------------------------

TEST_P(CollegamentiPN, NewCommitmentPaidByANewOrder) {
    DocumentoPNFatt d;
    testata(d, "COMP");
    (void)impegno(d, "100,00");
    claPN pn;
    ASSERT_TRUE(costruisci(d, pn));
    // Two financial rows from one detail row: the liquidation first, then the order that pays it.
    // The commitment has no number until it is written, so the order refers to it by the key the
    // liquidation carries, "NuovoI". The save test checks that a real number ends up in its place.
    ASSERT_EQ(pn.RigheF().Count(), 2);
    claPNRigaF& l = pn.RigheF().Item(1);
    claPNRigaF& o = pn.RigheF().Item(2);
    EXPECT_EQ(l.Richiesta.NuovoI, u"NuovoI"_s);
    EXPECT_EQ(l.Importo, euro("100,00"));
    EXPECT_EQ(o.Richiesta.ImpMR, u"NuovoI"_s);
    EXPECT_EQ(o.Richiesta.NuovoM, u"Multiplo"_s);
    EXPECT_EQ(o.NumRegPN, -1);
    EXPECT_EQ(o.ImportoSaldato, euro("100,00"));

    // Paying part of a liquidation made by an earlier entry.
    DocumentoPNFatt e;
    // The commitment (7) already exists and nothing is liquidated here, so there is no liquidation
    // row: the only one is the order's. It points to the entry 2023/40, where the liquidation was
    // made, and settles 60,00.
    testata(e, "COMP");
    (void)impegno(e, "100,00",
                  {{"Nuovo", false},
                   {"ImpAcc", 7},
                   {"Progressivo", 1},
                   {"DaLiquidareRegistrare", imp("0")},
                   {"DaPagareRiscuotere", imp("60,00")},
                   {"AnnoPN", 2023},
                   {"NumRegPN", 40}});
    claPN p2;
    prompt_->clear();
    ASSERT_TRUE(costruisci(e, p2));
    ASSERT_EQ(p2.RigheF().Count(), 1);
    claPNRigaF& m = p2.RigheF().Item(1);
    EXPECT_EQ(m.Impegno.Numero, 7);
    EXPECT_EQ(m.AnnoPN, 2023);
    EXPECT_EQ(m.NumRegPN, 40);
    EXPECT_EQ(m.ImportoSaldato, euro("60,00"));
}

TEST_P(CollegamentiPN, BothOrderKindsInvertedAndCashRowsApart) {
    DocumentoPNFatt d;
    testata(d, "MR");
    (void)impegno(d, "-10,00");
    (void)riga(d, {{"TipoImpAcc", u"A"_s},
                   {"Tipo", u"E"_s},
                   {"ImpegnatoAccertato", imp("-5,00")},
                   {"DaLiquidareRegistrare", imp("-5,00")},
                   {"DaPagareRiscuotere", imp("-5,00")}});
    claPN pn;
    // This answer comes on top of the two that costruisci queues, three in all.
    avanti(*prompt_, 1);  // invert
    ASSERT_TRUE(costruisci(d, pn, 2));
    QStringList ordini;
    // The liquidation rows make no order and are passed over. After the inversion the negative
    // payment becomes a collection order and the negative collection a payment order, so the list
    // is R then M, in the order of the detail rows.
    for (auto& f : pn.RigheF())
        if (!f->Richiesta.NuovoM.isEmpty() || !f->Richiesta.NuovoR.isEmpty())
            ordini << (f->Richiesta.NuovoM.isEmpty() ? u"R"_s : u"M"_s);
    EXPECT_EQ(ordini, (QStringList{u"R"_s, u"M"_s}));

    DocumentoPNFatt e;
    testata(e, "MR");
    // The payment and the collection are equal, so a single bank row would come to zero. With this
    // flag the two movements have to stay on separate rows, 10,00 in debit and 10,00 in credit.
    // They're picked by ledger account 5, where testata puts the bank.
    e.RegDA = true;
    (void)impegno(e, "10,00");
    (void)riga(e, {{"TipoImpAcc", u"A"_s},
                   {"Tipo", u"E"_s},
                   {"ImpegnatoAccertato", imp("10,00")},
                   {"DaLiquidareRegistrare", imp("10,00")},
                   {"DaPagareRiscuotere", imp("10,00")}});
    claPN p2;
    prompt_->clear();
    ASSERT_TRUE(costruisci(e, p2));
    QStringList cassa;
    for (auto& r : p2.righe())
        if (r->Mastro == 5) cassa << r->Segno + u' ' + r->Importo.format(2, false);
    EXPECT_EQ(cassa, (QStringList{u"D 10,00"_s, u"A 10,00"_s}));
}

TEST_P(CollegamentiPN, ElectronicOrderKeys) {
    parametro(u"OI"_s, u"1"_s);
    struct Caso {
        const char* causale;
        const char* flagOI;
        bool stipendio;
        int creditore;
        QString tag;
    };
    // Each case fixes which fields end up in the order's tag. In the first the text 123456 and the
    // creditor 1504 are both written, one per line; in the second the salary flag decides and the
    // text, though set, isn't used; the collection order has no tag.
    const Caso casi[] = {
        {"COMP", "PP", false, 1504, u"CCP=123456\r\nCRE=1504\r\n"_s},
        {"COMP", "SE", true, 0, u"ICP=SALA\r\n"_s},
        {"REV", "DD", false, 0, QString()},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.flagOI);
        DocumentoPNFatt d;
        testata(d, k.causale);
        // Wrapped in a QByteArray to compare the characters: == on two char pointers would compare
        // addresses.
        if (QByteArray(k.causale) == "REV")
            (void)riga(d, {{"TipoImpAcc", u"A"_s},
                           {"Tipo", u"E"_s},
                           {"ImpegnatoAccertato", imp("10,00")},
                           {"DaLiquidareRegistrare", imp("10,00")},
                           {"DaPagareRiscuotere", imp("10,00")}});
        else
            (void)impegno(d, "10,00");
        d.CodTipPag = u"3"_s;
        d.FlagOI = QString::fromLatin1(k.flagOI);
        d.TestoOI = u"123456"_s;
        d.OIStipendio = k.stipendio;
        d.CliForOI = k.creditore;
        claPN pn;
        // The checks are skipped and their result is made by hand, so no question has to be
        // answered. The switch must then be set here, since the building takes it from this result
        // and not from the parameter.
        std::optional<DocumentoPNFatt::ControlliSalva> z{DocumentoPNFatt::ControlliSalva()};
        z->OI = true;  // as the checks read the switch for the building
        ASSERT_TRUE(d.CostruisciPN(pn, *z));
        // Row 1 is the liquidation and row 2 its order, the one that carries the tag and the
        // payment type.
        EXPECT_EQ(pn.RigheF().Item(2).TagOI, k.tag);
        EXPECT_EQ(pn.RigheF().Item(2).TipPag, 3);
    }
}

TEST_P(CollegamentiPN, ClearingItemOnAnAssessment) {
    c().exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura, Mastro, "
        u"Conto, Partita) VALUES ('U', 7, 1, 1, 0, 'Partite di giro', 'G', 70, 1, 1)"_s);
    DocumentoPNFatt d;
    testata(d, "REV");
    (void)riga(d, {{"TipoImpAcc", u"A"_s},
                   {"Tipo", u"E"_s},
                   {"ImpegnatoAccertato", imp("100,00")},
                   {"DaLiquidareRegistrare", imp("100,00")},
                   {"DaPagareRiscuotere", imp("0")},
                   {"FlPdG", true},
                   {"PdGTipo", u"U"_s},
                   {"PdGTitolo", 7},
                   {"PdGCategoria", 1},
                   {"PdGCapitolo", 1},
                   {"PdGVoce", 0},
                   {"PdGMastro", 40},
                   {"PdGConto", 1},
                   {"PdGPartita", 1}});
    claPN pn;
    // Built with a default result of the checks, so the prompt isn't involved.
    ASSERT_TRUE(d.CostruisciPN(pn, DocumentoPNFatt::ControlliSalva()));
    const QStringList r = righe(pn);
    EXPECT_TRUE(r.contains(u"3 70.1.1 D 100,00 0"_s)) << r.join(u'|').toStdString();
    EXPECT_TRUE(r.contains(u"4 40.1.1 A 100,00 0"_s)) << r.join(u'|').toStdString();
    // Nothing is collected now, so neither row is an order: they are the assessment and its twin
    // commitment on the clearing item, for the same 100,00. The same PdGKey on both ties them
    // together before they have numbers.
    ASSERT_EQ(pn.RigheF().Count(), 2);
    claPNRigaF& gemella = pn.RigheF().Item(2);
    EXPECT_EQ(gemella.Richiesta.NuovoI, u"NuovoPdG2"_s);
    EXPECT_EQ(gemella.Importo, euro("100,00"));
    EXPECT_EQ(gemella.PdGKey, 1);
    EXPECT_EQ(pn.RigheF().Item(1).PdGKey, 1);
}

// --- the whole save ---------------------------------------------------------------------------

TEST_P(SalvaPNFatt, SuccessWritesTheEntryAndItsNewDocuments) {
    UsaControlloTransazioni controllo;
    // Makes the save give the entry a protocol number, which is 1 here, both in the message and in
    // the header row.
    Globale::Ente().FlNumProt = true;
    DocumentoPNFatt d;
    testata(d, "COMP");
    (void)impegno(d, "100,00");
    avanti(*prompt_, 1);
    int numReg = 0;
    QStringList prima;
    // The callback receives the entry with its number already assigned. numReg starts at zero, so
    // the check below fails also when the callback isn't called.
    EXPECT_EQ(d.Salva([&](claPN& pn) { numReg = pn.Testa().NumReg; }), DocumentoPNFatt::EsitoSalva::Salvato);
    ASSERT_GT(numReg, 0);
    EXPECT_EQ(prompt_->last(), u"Prima Nota aggiornata correttamente"_s);
    EXPECT_TRUE(d.MessaggioSalva.startsWith(u"Inserito Protocollo n. 1\r\n"_s) ||
                d.MessaggioSalva.contains(u"Inserito Protocollo n. 1\r\n"_s))
        << d.MessaggioSalva.toStdString();
    // The new order's row names the new commitment.
    db::Query q = c().query(u"SELECT Impegno FROM MandatiRighe"_s);
    ASSERT_TRUE(q.next());
    const int impegnoNuovo = q.value(0).toInt();
    EXPECT_GT(impegnoNuovo, 0);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Impegni WHERE NumReg = ?"_s, {impegnoNuovo}), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT NumProt FROM PrimaNotaTesta WHERE NumReg = ?"_s, {numReg}), 1);
}

TEST_P(SalvaPNFatt, AFailedSaveUndoesEverythingAndKeepsTheDocument) {
    UsaControlloTransazioni controllo;
    // An existing commitment whose resolution the document changes, and an open item to merge.
    c().exec(
        u"INSERT INTO Impegni (Anno, NumReg, DataReg, CliFor, Delibera, CIG, FlResiduo, FlChiuso) VALUES "
        u"(2024, 7, ?, 1, 'D1', '', 0, 0)"_s,
        {QDate(2024, 1, 2)});
    c().exec(
        u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, Importo, Segno, FlChiuso) VALUES "
        u"(2024, 3, 1, 11, 10000, 'A', 0), (2024, 4, 1, 12, 10000, 'A', 0)"_s);
    // The file name is joined straight to the folder, which therefore has to end with its
    // separator. The old log is removed so that the text found at the end can only come from this
    // save.
    const QString log = Impostazioni::cartellaDati() + u"ErrorLog.txt"_s;
    QFile::remove(log);
    DocumentoPNFatt d;
    testata(d, "COMP");
    // An existing commitment with a new resolution and a new CIG: the save would change row 7 of
    // Impegni besides writing the entry. Together with the open items to merge, this gives the
    // rollback something to undo in tables other than the entry's own.
    GridRow r = impegno(d, "100,00",
                        {{"Nuovo", false},
                         {"ImpAcc", 7},
                         {"Progressivo", 1},
                         {"Delibera", u"D2"_s},
                         {"CIG", u"Z123"_s},
                         {"DaPagareRiscuotere", imp("0")}});
    r.setMark(u"Riga"_s, u"RigheEC"_s,
              QVariantList{QVariantMap{{u"CliFor"_s, 1}, {u"Partita"_s, 11}, {u"Anno"_s, 2024}},
                           QVariantMap{{u"CliFor"_s, 1}, {u"Partita"_s, 12}, {u"Anno"_s, 2024}}});
    // The bank row of a payment of zero unbalances the entry.
    d.MovAnaEP = false;
    avanti(*prompt_, 2);
    EXPECT_EQ(d.Salva(), DocumentoPNFatt::EsitoSalva::NonSalvato);
    EXPECT_TRUE(prompt_->last().startsWith(u"Aggiornamento Prima Nota interrotto\r\n"_s))
        << prompt_->last().toStdString();
    EXPECT_EQ(conta("PrimaNotaTesta"), 0);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaScad WHERE Partita = 12"_s), 1);
    // The old values have to be back: D1 for the resolution and a blank CIG, with any padding
    // trimmed off.
    EXPECT_EQ(c().scalar(u"SELECT Delibera FROM Impegni WHERE NumReg = 7"_s).toString(), u"D1"_s);
    EXPECT_EQ(c().scalar(u"SELECT CIG FROM Impegni WHERE NumReg = 7"_s).toString().trimmed(), QString());
    // The detail is still on the document after the failure, so the user can correct it and save
    // again.
    EXPECT_EQ(d.ImpAcc.topRowCount(), 1);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The reason is looked for in the log, so that a save stopped by some other error doesn't pass
    // for this one.
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(u"sbilancio"_s));
}

TEST_P(SalvaPNFatt, SavedEntryLoadedAndSavedAgainIsUnchanged) {
    DocumentoPNFatt d;
    testata(d, "COMP");
    (void)impegno(d, "100,00");
    avanti(*prompt_, 1);
    int numReg = 0;
    ASSERT_EQ(d.Salva([&](claPN& pn) { numReg = pn.Testa().NumReg; }), DocumentoPNFatt::EsitoSalva::Salvato);
    const char* tabelle[] = {"PrimaNotaTesta", "PrimaNotaRighe", "PrimaNotaIVA", "PrimaNotaCdC",
                             "PrimaNotaScad",  "PrimaNotaFin",   "Impegni",      "ImpegniRighe",
                             "Mandati",        "MandatiRighe"};
    // Turns the tables into sorted lines of "table: column=value", so that two states can be
    // compared whole. Columns whose name begins with Mod, the revision and the row number of the
    // open items are left out, as saving again may change them without changing the entry.
    auto foto = [&] {
        QStringList out;
        for (const char* t : tabelle) {
            const QString tabella = QString::fromLatin1(t);
            db::Query q = c().query(u"SELECT * FROM "_s + tabella);
            QStringList righe;
            while (q.next()) {
                QStringList campi;
                for (int i = 0; i < q.columnCount(); ++i) {
                    const QString nome = q.columnName(i);
                    if (nome.startsWith(u"Mod"_s, Qt::CaseInsensitive) ||
                        nome.compare(u"Revisione"_s, Qt::CaseInsensitive) == 0 ||
                        (tabella == u"PrimaNotaScad" && nome.compare(u"Riga"_s, Qt::CaseInsensitive) == 0))
                        continue;
                    // A null is written as "~" to keep it apart from an empty string; a save that
                    // turned one into the other would otherwise go unseen.
                    campi << nome + u'=' + (q.value(i).isNull() ? u"~"_s : q.value(i).toString());
                }
                righe << tabella + u": "_s + campi.join(u' ');
            }
            // The query asks for no order, so the database may return the rows in any. Sorting
            // within each table keeps that from looking like a difference.
            righe.sort();
            out << righe;
        }
        return out;
    };
    const QStringList prima = foto();
    // Twice, because the second round starts from what the first one wrote: a value that drifts
    // only on an entry already saved again would show up there.
    for (int volta = 0; volta < 2; ++volta) {
        DocumentoPN p;
        prompt_->clear();
        ASSERT_EQ(CaricamentoPN::CaricaRegistrazione(p, 2024, numReg), CaricamentoPN::Esito::Caricata);
        // Marks the loaded entry as an edit of an existing one. The comparison below would also
        // catch a save that added a second entry in its place.
        p.flModifica = true;
        const EsitoSalvaRegistrazione e = SalvaRegistrazione(p);
        ASSERT_EQ(e.esito, EsitoPN::Fatto) << e.Msg.toStdString();
        EXPECT_EQ(foto(), prima);
    }
}

TEST_P(SalvaPNFatt, SavedFromTheWindowWithItsFollowUp) {
    UsaControlloTransazioni controllo;
    // The data folder is moved to the test's own directory and the debug lines are switched on
    // before the debug file's name is asked for. The file is then removed, so that it holds the
    // steps of this save alone.
    Impostazioni::scrivi(u"Options"_s, u"DataPath"_s, run_.dir.path());
    Impostazioni::scrivi(u"Options"_s, u"DebugPN"_s, u"True"_s);
    QFile::remove(DocumentoPNFatt::FileDebugPN());
    c().exec(
        u"INSERT INTO TabSerie (Codice, Descrizione, Mastro, Conto, Partita) VALUES (1, 'Ordinaria', 5, 1, 1)"_s);
    finestra();
    f_->show();
    QApplication::setActiveWindow(f_.get());
    QToolBar* barra = f_->findChild<QToolBar*>(u"Toolbar"_s);
    // The click goes to the toolbar's widget and not to the action, so a disabled or hidden button
    // would be noticed. The same is done for the save.
    QTest::mouseClick(barra->widgetForAction(pulsante("Nuovo")), Qt::LeftButton);
    causale("COMP", "12/03/2024");
    ASSERT_TRUE(w<::ucoCliFor>("ucoCliFor")->Cerca(1));
    f_->ImpostaAnagrafica();
    w<::ucoSerie>("ucoSerie_0")->Codice(1);
    (void)impegno(f_->documento(), "100,00");
    f_->CalcolaImporti(false);
    ASSERT_TRUE(pulsante("Salva")->isEnabled());
    avanti(*prompt_, 1);
    QTest::mouseClick(barra->widgetForAction(pulsante("Salva")), Qt::LeftButton);
    ASSERT_EQ(f_->modo(), ::frmPNFatt::Modo::Salvato) << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(prompt_->last(), u"Prima Nota aggiornata correttamente"_s);
    const int numReg = int(c().scalarInt(u"SELECT MAX(NumReg) FROM PrimaNotaTesta"_s));
    EXPECT_EQ(w<::ucoDocumenti>("ucoDocumenti")->Codice, u"2024PN"_s + QString::number(numReg));
    EXPECT_GE(f_->documento().Riepilogo.topRowCount(), 2);
    QFile f(DocumentoPNFatt::FileDebugPN());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList passi;
    // Keeps what follows the first " - " of each line and drops what stands before it, so that the
    // comparison is on the steps and their order only.
    for (const QString& r : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts))
        passi << r.section(u" - "_s, 1);
    EXPECT_EQ(passi,
              (QStringList{u"Salvataggio PN"_s, u"Apertura ucoDocumenti"_s, u"ImpostaControlliDopoSalva"_s,
                           u"ImpostaRecordsetRiepilogo"_s, u"AggiornaRiepilogo"_s, u"Fine Salva"_s}));
}

// A document loaded from a received e-invoice of the e-invoicing service, its PDF
// among the entry's attachments: the follow-up sends the references and makes
// the PDF, each with its debug line in its place.
TEST_P(SalvaPNFatt, SavedFromAnEInvoiceWithItsReferencesAndPdf) {
    UsaControlloTransazioni controllo;
    Impostazioni::scrivi(u"Options"_s, u"DataPath"_s, run_.dir.path());
    Impostazioni::scrivi(u"Options"_s, u"DebugPN"_s, u"True"_s);
    QFile::remove(DocumentoPNFatt::FileDebugPN());
    c().exec(
        u"INSERT INTO TabSerie (Codice, Descrizione, Mastro, Conto, Partita) VALUES (1, 'Ordinaria', 5, 1, 1)"_s);
    auto servizi = std::make_shared<testing_servizi::FatturaElettronica>();
    // The service is played by callbacks: this one finds a file, scelta fills the invoice and
    // returns the user's choices, salva and protocollo record what the follow-up sends. The window
    // goes through its usual steps without reaching a real service.
    servizi->cerca = [](claFPA& f) {
        f.FatturaPA_Passiva.NomeFile = u"/tmp/IT01234567890_00001.xml"_s;
        return true;
    };
    servizi->scelta = [](claFPA& f, const ImpostazioniFatturaRicevuta&) {
        f.IDFatturaPA = u"IT01234567890_00001"_s;
        f.flFatturaPA_WS = true;
        f.flAllegaPN = true;
        f.FatturaPA_Passiva.StatoArchiviazione = u"0"_s;
        f.Mittente_IN_CliFor = 1;
        claFPADocumento& d = f.Documenti.Item(f.Documenti.AddNew());
        d.TipoDocumento = u"TD01"_s;
        d.NumeroDocumento = u"F7"_s;
        d.DataDocumento = QDate(2024, 3, 1);
        claFPADettaglio& l = d.Dettagli.Item(d.Dettagli.AddNew());
        l.PrezzoTotale = Amount::fromUnits(100);
        l.TotaleCalcolato = Amount::fromUnits(100);
        l.IN_TipoImpAcc = u"I"_s;
        l.IN_flNuovo = true;
        l.IN_Conto = u"U 1.2.3.0"_s;
        l.IN_CodIva = u"22"_s;
        ScelteFatturaRicevuta s;
        s.flConferma = true;
        s.Causale = u"COMP"_s;
        s.DataReg = QDate(2024, 3, 12);
        s.Descrizione = u"Fattura F7"_s;
        return std::optional<ScelteFatturaRicevuta>(s);
    };
    int salvate = 0;
    QString riferimento;
    // Counts the calls and reports success in one expression, as the counter is already above zero
    // when it is compared. The test wants exactly one call.
    servizi->salva = [&](claFPA&) { return ++salvate > 0; };
    servizi->protocollo = [&](claFPA& f) {
        riferimento = f.FatturaPA_Passiva.NumReg;
        return true;
    };
    // Put in use only after the callbacks are set. The locals they capture by reference are
    // declared earlier and so are destroyed later than this object.
    Servizi::InUso<ServiziFatturaElettronica> uso(servizi);
    finestra();
    f_->show();
    QApplication::setActiveWindow(f_.get());
    f_->FatturaPA();
    ASSERT_EQ(f_->modo(), ::frmPNFatt::Modo::Inserimento) << prompt_->texts().join(u'|').toStdString();
    ASSERT_EQ(f_->documento().ImpAcc.topRowCount(), 1);
    // The invoice names the chapter only: the user gives the row its cost account.
    GridRow r = f_->documento().ImpAcc.topRows().first();
    EXPECT_FALSE(r.hasChanges());
    r.setValue(u"Mastro"_s, 60);
    r.setValue(u"Conto"_s, 1);
    r.setValue(u"Partita"_s, 1);
    prompt_->answer(Answer::No);  // not into the invoice register
    // Here the row checks stay on, unlike in the riga helper: the row has to be accepted as it
    // would be for a user. That is why the cost account is given first and an answer is queued for
    // the question about the invoice register.
    ASSERT_TRUE(f_->documento().ImpAcc.updateRow(r)) << DocumentoPNFatt::ErroriRiga(r).toStdString();
    w<::ucoSerie>("ucoSerie_0")->Codice(1);
    ASSERT_TRUE(pulsante("Salva")->isEnabled());
    // The save's confirmation, its outcome, then the references' question.
    avanti(*prompt_, 3);
    QTest::mouseClick(f_->findChild<QToolBar*>(u"Toolbar"_s)->widgetForAction(pulsante("Salva")),
                      Qt::LeftButton);
    ASSERT_EQ(f_->modo(), ::frmPNFatt::Modo::Salvato) << prompt_->texts().join(u'|').toStdString();
    const int numReg = int(c().scalarInt(u"SELECT MAX(NumReg) FROM PrimaNotaTesta"_s));
    EXPECT_EQ(salvate, 1);
    // The reference sent is the new entry's number after "PN", so it can only be sent once the
    // entry has been saved.
    EXPECT_EQ(riferimento, u"PN"_s + QString::number(numReg));
    EXPECT_EQ(c().scalar(u"SELECT IDFatturaPA FROM PrimaNotaTesta WHERE NumReg = ?"_s, {numReg}).toString(),
              u"IT01234567890_00001"_s);
    QFile f(DocumentoPNFatt::FileDebugPN());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList passi;
    for (const QString& r : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts))
        passi << r.section(u" - "_s, 1);
    // Against the plain save there are two more steps, each in a fixed place: SalvaFPA after the
    // documents are opened, and GeneraPDF after the controls are set.
    EXPECT_EQ(passi, (QStringList{u"Salvataggio PN"_s, u"Apertura ucoDocumenti"_s, u"SalvaFPA"_s,
                                  u"ImpostaControlliDopoSalva"_s, u"GeneraPDF"_s,
                                  u"ImpostaRecordsetRiepilogo"_s, u"AggiornaRiepilogo"_s, u"Fine Salva"_s}));
}

// A TEST_P suite runs only through an instantiation, and the subclasses don't inherit the one of
// their base. A new suite on this fixture needs its own line here.
INSTANTIATE_TEST_SUITE_P(Tipi, ControlliSalva, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Tipi, CostruzionePN, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Tipi, CollegamentiPN, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Tipi, SalvaPNFatt, SORVANE_BOTH_KINDS, KindName());

}  // namespace
