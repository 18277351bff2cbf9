// The members-and-fees file of the member register: its load into the fee work
// set (columns, filters, detail lines, entries already posted, the deletion of
// entries that differ), the members as customers, and the posting of the fees
// as journal entries (a stop and a second run, the rebuild of an entry posted
// without its council share). Every question is asked with no transaction open.

#include "fees/AnagraficaImportata.h"
#include "fees/tests/QuoteAlboLumoProva.h"
#include "parties/claCliFor.h"

using namespace Qt::StringLiterals;
using prova::cent;
using prova::euro;

namespace {

// Asked by every posting run of the fees. It comes after the question on the registration date or
// the warning on a missing account, when there is one, so its place in the list of texts varies.
const QString kConfermaAccertamenti = u"Vuoi creare gli accertamenti relativi alle quote in elenco?"_s;

class CaricaFileQuote : public prova::QuoteAlboLumoProva {};

// The header is checked as a whole: both absent columns are named in one message, and the work set
// stays empty.
TEST_P(CaricaFileQuote, MissingColumnsAreNamedAndNothingIsLoaded) {
    QuoteAlboLumo q;
    UseScriptedPrompt prompt;
    EXPECT_EQ(carica(q, u"quote_colonne.csv"_s), QuoteAlboLumo::EsitoCarica::Fermato);
    EXPECT_EQ(prompt->texts(),
              QStringList{u"Attenzione, il tracciato del file non corrisponde al formato richiesto!\r\n"
                          u"Manca il campo dtCrea\r\nManca il campo codice\r\n"_s});
    EXPECT_EQ(q.Conta(), 0);
}

// Follows two fees of one file. Fee 12 is 150 in all, split into 120 of revenue and 30 for the
// council; fee 13 has no council share and takes its amount partly from a detail line.
TEST_P(CaricaFileQuote, FeesSplitTheCouncilShareAndTakeTheirDetailLines) {
    // An entry of another fee whose key begins like this fee's: no match.
    cliente(1, u"Altro"_s, u"NREANN85T41H501L"_s);
    // The amount equals that of fee 12 on purpose. LumoQ120 contains LumoQ12, so a search by
    // prefix would take this entry for the fee's own and mark the row as posted.
    registrazione(1, u"LumoQ120"_s, euro(150), euro(150));
    QuoteAlboLumo q;
    UseScriptedPrompt prompt;
    ASSERT_EQ(carica(q, u"quote.csv"_s), QuoteAlboLumo::EsitoCarica::Caricato)
        << prompt->texts().join(u'|').toStdString();
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u'|').toStdString();
    // The line with " -2 " is not a fee; the detail line of fee 13 adds to it.
    ASSERT_EQ(q.Conta(), 2);
    EXPECT_EQ(cella(q, 0, u"TravasoQ"_s).toString(), u"LumoQ12"_s);
    EXPECT_EQ(importo(q, 0, u"ImportoQuota"_s), u"120"_s);
    EXPECT_EQ(importo(q, 0, u"ImportoQuotaCN"_s), u"30"_s);
    // The helper gives an empty text for NULL, so "0" here means that the share is really set to
    // zero.
    EXPECT_EQ(importo(q, 1, u"ImportoQuotaCN"_s), u"0"_s);
    EXPECT_FALSE(cella(q, 0, u"flEsiste"_s).toBool());
    EXPECT_EQ(cella(q, 0, u"TravasoA"_s).toString(), u"Lumo501"_s);
    // A detail line makes no row of its own: its amount is added to the row of the fee it belongs
    // to, which ends at 110.
    EXPECT_EQ(importo(q, 1, u"ImportoQuota"_s), u"110"_s);
    // The fee and its detail line both count (the fee of 13 twice).
    EXPECT_EQ(q.Conteggio(), u"N° Quote valide: 3 per un totale di € 260,00"_s);
    EXPECT_EQ(q.ControllaRighe().CodFisc, false);
}

// A detail line is added to a fee already read, so one whose parent has not been met has nowhere
// to go. By default the load stops at that line and names it.
TEST_P(CaricaFileQuote, ADetailLineBeforeItsFeeStopsTheLoad) {
    QuoteAlboLumo q;
    UseScriptedPrompt prompt;
    EXPECT_EQ(carica(q, u"quote_orfana.csv"_s), QuoteAlboLumo::EsitoCarica::Interrotto);
    EXPECT_EQ(prompt->texts(), QStringList{u"Riga 2: idPadre non trovato!"_s});
    // With "Crea le quote residue" and Yes it becomes a fee of its own.
    OpzioniQuoteAlboLumo o;
    // The option turns the stop into a question. On Yes the load goes on and the line is kept as a
    // row, which brings the count to three.
    o.CreaRes = true;
    prompt->clear();
    prompt->answer(Answer::Yes);
    EXPECT_EQ(carica(q, u"quote_orfana.csv"_s, o), QuoteAlboLumo::EsitoCarica::Caricato);
    EXPECT_EQ(prompt->texts(), QStringList{u"Riga 2: idPadre non trovato! Continuo?"_s});
    EXPECT_EQ(q.Conta(), 3);
}

// Each fee of the file fails in its own way, and the load must go on past it and write the reason
// on its row. The load as a whole still ends as `Caricato`.
TEST_P(CaricaFileQuote, EachRowCarriesTheFindingsOfItsChecks) {
    // Two entries for fee 44; fee 45's entry is of another member.
    cliente(1, u"Altro"_s, u"RSSMRA80A01H501U"_s);
    registrazione(1, u"LumoQ44"_s, euro(50), euro(50));
    // The same key for the second time: with two candidates the load cannot tell which entry is
    // the fee's. These two take numbers 1 and 2, so the entry of fee 45 is number 3, the one named
    // in the messages.
    registrazione(1, u"LumoQ44"_s, euro(50), euro(50));
    registrazione(1, u"LumoQ45"_s, euro(50), euro(50));
    QuoteAlboLumo q;
    UseScriptedPrompt prompt;
    OpzioniQuoteAlboLumo o;
    // With the default setting the message about an entry already posted is emptied, and the texts
    // expected below could not be compared.
    o.NoVisAccVers = false;
    ASSERT_EQ(carica(q, u"quote_controlli.csv"_s, o), QuoteAlboLumo::EsitoCarica::Caricato);
    // Fee 42, of the year before and paid in it, is not loaded.
    struct Atteso {
        QString travaso;
        bool esiste, errore;
        QString messaggio;
    };
    // In the order of the rows. Findings add up in one text, each closed by its own line end: fee
    // 45 has two, that the entry exists and that it belongs to someone else.
    const Atteso attesi[] = {
        {u"LumoQ41"_s, false, true, u"La quota è relativa ad un esercizio precedente!\r\n"_s},
        {u"LumoQ43"_s, false, true, u"Prestazione non codificata: ZZ\r\n"_s},
        {u"LumoQ44"_s, true, true, u"Esistono troppe registrazioni per lo stesso riferimento LumoQ44\r\n"_s},
        {u"LumoQ45"_s, true, true,
         u"Esiste già la registrazione 3 per questa quota\r\n"
         u"La registrazione 3 contiene una anagrafica diversa (GLLPLA90E20F839A)\r\n"_s},
    };
    // An ASSERT, because the loop reads four rows by index.
    ASSERT_EQ(q.Conta(), 4);
    for (int i = 0; i < 4; ++i) {
        // Adds the fee's key to the failure messages, which would otherwise all point at the same
        // lines of the loop.
        SCOPED_TRACE(attesi[i].travaso.toStdString());
        EXPECT_EQ(cella(q, i, u"TravasoQ"_s).toString(), attesi[i].travaso);
        EXPECT_EQ(cella(q, i, u"flEsiste"_s).toBool(), attesi[i].esiste);
        EXPECT_EQ(cella(q, i, u"flErr"_s).toBool(), attesi[i].errore);
        EXPECT_EQ(cella(q, i, u"MsgErr"_s).toString(), attesi[i].messaggio);
    }
    EXPECT_EQ(q.Conteggio(), u"N° Quote valide: 0 per un totale di € 0,00"_s);
    // "Crea le quote residue": the fee of the year before is posted like the others.
    o.CreaRes = true;
    // The same object is loaded again and its rows are replaced, not added to. Only fee 41
    // changes: the option lifts the objection to its year, while the other three keep their
    // errors, so one fee of 50,00 is valid.
    ASSERT_EQ(carica(q, u"quote_controlli.csv"_s, o), QuoteAlboLumo::EsitoCarica::Caricato);
    EXPECT_FALSE(cella(q, 0, u"flErr"_s).toBool());
    EXPECT_EQ(q.Conteggio(), u"N° Quote valide: 1 per un totale di € 50,00"_s);
}

// The filters are judged before the chooser opens, so the user is not asked for a file that could
// not be loaded anyway.
TEST_P(CaricaFileQuote, FiltersAreCheckedBeforeTheFileIsAsked) {
    struct Caso {
        FiltriQuoteAlboLumo f;
        QString messaggio;
    };
    // The fields are first year, last year, first date and last date; an empty text means
    // accepted. A year of 0 and an empty date mean no limit, 1899 is too early on either side, and
    // equal limits are allowed, as the last case shows.
    const Caso casi[] = {
        {{1899, 0, {}, {}}, u"Filtro anno iniziale errato!"_s},
        {{2021, 2020, {}, {}}, u"Filtro anno finale errato!"_s},
        {{0, 1899, {}, {}}, u"Filtro anno finale errato!"_s},
        {{0, 0, QDate(2024, 2, 1), QDate(2024, 1, 1)}, u"Filtro date errato!"_s},
        {{0, 0, {}, {}}, {}},
        {{2024, 2024, QDate(2024, 1, 1), QDate(2024, 1, 1)}, {}},
    };
    for (const Caso& k : casi) EXPECT_EQ(QuoteAlboLumo::ControllaFiltri(k.f), k.messaggio);
    QuoteAlboLumo q;
    UseScriptedPrompt prompt;
    OpzioniQuoteAlboLumo o;
    bool chiesto = false;
    // The callback records that it was called and would answer yes. Since the flag stays false,
    // the refusal came from the filters and not from the file.
    EXPECT_EQ(q.CaricaFileQuote({1899, 0, {}, {}}, o, [&](QString&) { return chiesto = true; }),
              QuoteAlboLumo::EsitoCarica::Fermato);
    EXPECT_FALSE(chiesto);
    // The years filter the lines: none of 2025 or later.
    EXPECT_EQ(carica(q, u"quote.csv"_s, {}, {2025, 0, {}, {}}), QuoteAlboLumo::EsitoCarica::Caricato);
    // A filter that leaves out every line is not an error: the load ends normally with an empty
    // work set.
    EXPECT_EQ(q.Conta(), 0);
}

// The load also writes to the journal. When a fee is already posted, the key of its detail line is
// added to the entry's debit row, and repeated loads must not add it again.
TEST_P(CaricaFileQuote, ADetailLineNamesItselfOnceOnItsFeesEntry) {
    QuoteAlboLumo q;
    UseScriptedPrompt prompt;
    ASSERT_EQ(carica(q, u"quote.csv"_s), QuoteAlboLumo::EsitoCarica::Caricato);
    // Two answers, because `parametri()` gives no registration date: the first Yes accepts the
    // register's dates, the second confirms the posting. Fee 12 becomes entry 1 and fee 13 entry
    // 2.
    prompt->answer(Answer::Yes).answer(Answer::Yes);
    ASSERT_EQ(q.CreaQuote(parametri(), q.ControllaRighe()), QuoteAlboLumo::EsitoCrea::Completata)
        << prompt->texts().join(u'|').toStdString();
    // The debit row carries a key that begins like the detail line's.
    c().exec(u"UPDATE PrimaNotaRighe SET Travaso = 'LumoQ1300' WHERE NumReg = 2 AND Segno = 'D'"_s);
    // The first turn has to add the key, the other two have to find it. A new object each time
    // makes sure that the knowledge comes from the journal and not from an earlier load.
    for (int volta = 0; volta < 3; ++volta) {
        QuoteAlboLumo r;
        ASSERT_EQ(carica(r, u"quote.csv"_s), QuoteAlboLumo::EsitoCarica::Caricato);
        ASSERT_EQ(r.Conta(), 2);
        EXPECT_TRUE(cella(r, 0, u"flEsiste"_s).toBool());
        EXPECT_TRUE(cella(r, 1, u"flEsiste"_s).toBool());
        EXPECT_FALSE(cella(r, 1, u"flErr"_s).toBool()) << cella(r, 1, u"MsgErr"_s).toString().toStdString();
        // "Non visualizzaare gli incassi già registrati" empties the messages.
        EXPECT_EQ(cella(r, 1, u"MsgErr"_s).toString(), QString());
    }
    // LumoQ1300 did not pass for LumoQ130, so the key was added, and after three loads it is there
    // just once. A search by prefix would have left the row with LumoQ1300 alone; a missing check
    // would have repeated the key.
    EXPECT_EQ(c().scalar(u"SELECT Travaso FROM PrimaNotaRighe WHERE NumReg = 2 AND Segno = 'D'"_s).toString(),
              u"LumoQ1300LumoQ130"_s);
    // Without the option the message says which entry holds the fee.
    QuoteAlboLumo r;
    OpzioniQuoteAlboLumo o;
    o.NoVisAccVers = false;
    ASSERT_EQ(carica(r, u"quote.csv"_s, o), QuoteAlboLumo::EsitoCarica::Caricato);
    EXPECT_EQ(cella(r, 0, u"MsgErr"_s).toString(), u"Esiste già la registrazione 1 per questa quota\r\n"_s);
}

// The fee is 150 and the entry under its key says 99. Without the option the load only reports
// this; with it the entry is removed and the fee becomes free to be posted.
TEST_P(CaricaFileQuote, AnEntryOfAnotherAmountIsDeletedThroughTheJournalWithTheOption) {
    cliente(1, u"Rossi Mario"_s, u"RSSMRA80A01H501U"_s);
    registrazione(1, u"LumoQ12"_s, euro(99), euro(99));
    // Adds a reference row to the entry, so that the check at the end can show that the deletion
    // clears this table as well as header and rows.
    c().exec(
        u"INSERT INTO PrimaNotaRigheRif (Anno, NumReg, Riga, AnnoPN, NumRegPN) VALUES (2024, 1, 1, 2024, 1)"_s);
    QuoteAlboLumo q;
    UseScriptedPrompt prompt;
    ASSERT_EQ(carica(q, u"quote.csv"_s), QuoteAlboLumo::EsitoCarica::Caricato);
    EXPECT_TRUE(cella(q, 0, u"flErr"_s).toBool());
    EXPECT_EQ(cella(q, 0, u"MsgErr"_s).toString(),
              u"La registrazione 1 già presente per questa quota ha un importo differente (€ 99,00)\r\n"_s);
    EXPECT_EQ(
        prompt->texts(),
        QStringList{
            u"Attenzione, sono stati riscontrati nr. 1 registrazioni esistenti con errori da verificare!"_s});
    // Reporting changes nothing: the entry is still there after the first load.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 1);

    OpzioniQuoteAlboLumo o;
    o.DelPN = true;
    // Called directly and not through `carica`, which takes the options by value. The load changes
    // the caller's options, and the test has to see that change.
    ASSERT_EQ(q.CaricaFileQuote({}, o,
                                [](QString& file) {
                                    file = dati(u"quote.csv"_s);
                                    return true;
                                }),
              QuoteAlboLumo::EsitoCarica::Caricato);
    // The load switches the deletion off once it has used it, so a later load with the same
    // options does not delete again unless it is asked to.
    EXPECT_FALSE(o.DelPN);
    // The entry was deleted before the row was judged, so the same load already shows the fee as
    // new and valid.
    EXPECT_FALSE(cella(q, 0, u"flErr"_s).toBool());
    EXPECT_FALSE(cella(q, 0, u"flEsiste"_s).toBool());
    for (const QString& t : {u"PrimaNotaTesta"_s, u"PrimaNotaRighe"_s, u"PrimaNotaRigheRif"_s})
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM "_s + t), 0) << t.toStdString();
}

// Tests the step that links a row of the work set to a customer, called on rows made by hand,
// without a file or a posting run.
class AnagraficaImportata : public prova::QuoteAlboLumoProva {
  protected:
    // A row of the fee work set with the member's columns.
    static QVariantList riga(const QString& codFisc, const QString& ragSoc, const QString& travasoA,
                             const QString& email = {}) {
        // The row is as wide as the work set, with the columns not named here left empty. Places
        // are looked up by name, so a new column in the list does not shift the values.
        const QStringList& k = QuoteAlboLumo::Colonne();
        QVariantList r(k.size());
        r[k.indexOf(u"CodFisc"_s)] = codFisc;
        r[k.indexOf(u"RagSoc"_s)] = ragSoc;
        r[k.indexOf(u"TravasoA"_s)] = travasoA;
        r[k.indexOf(u"Email"_s)] = email;
        return r;
    }
    // The row goes in and comes out: on success the customer's code is written into it. A new
    // customer object for each call keeps the data of an earlier one from being carried over.
    bool aggiorna(QVariantList& r, QString& msg) {
        claCliFor cf;
        return AggiornaAnagraficaImportata(QuoteAlboLumo::Colonne(), r, msg, false, {}, cf);
    }
    // Gives 0 for a row that was not linked, because an empty cell converts to 0.
    static int cod(const QVariantList& r) {
        return r.value(QuoteAlboLumo::Colonne().indexOf(u"Cod"_s)).toInt();
    }
};

TEST_P(AnagraficaImportata, AMemberWithoutFiscalCodeGetsTheSubstituteAndIsFoundAgain) {
    // The substitute is the member's key in capitals, filled with dashes on the left up to the 16
    // characters of a fiscal code: 8 dashes for Lumo1234, 10 for Lumo77. The same key gives the
    // same code each time, which is how the member is found again.
    EXPECT_EQ(CodiceFiscaleSostitutivo(u"Lumo1234"_s), u"--------LUMO1234"_s);
    UseScriptedPrompt prompt;
    QString msg;
    QVariantList r = riga({}, u"Studio Associato"_s, u"Lumo77"_s);
    prompt->answer(Answer::Yes);
    ASSERT_TRUE(aggiorna(r, msg));
    EXPECT_EQ(c().scalar(u"SELECT CodFisc FROM CliFor WHERE Codice = ?"_s, {cod(r)}).toString(),
              u"----------LUMO77"_s);
    QVariantList ancora = riga({}, u"Studio Associato"_s, u"Lumo77"_s);
    // The substitute is asked about again although the customer exists by now. The answer leads to
    // the same customer, and no second one is created.
    prompt->answer(Answer::Yes);
    ASSERT_TRUE(aggiorna(ancora, msg));
    EXPECT_EQ(cod(ancora), cod(r));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor"_s), 1);
    // No to the substitute: not linked.
    QVariantList rifiutata = riga({}, u"Altro"_s, u"Lumo78"_s);
    prompt->answer(Answer::No);
    EXPECT_FALSE(aggiorna(rifiutata, msg));
    EXPECT_EQ(cod(rifiutata), 0);
}

// A code that is present but of the wrong length is not replaced by the substitute. The reason
// comes back in `msg`, for the caller to show, and no customer is written.
TEST_P(AnagraficaImportata, AShortFiscalCodeStopsWithItsMessageAndNoQuestion) {
    UseScriptedPrompt prompt;
    QString msg;
    QVariantList r = riga(u"ABC"_s, u"Rossi"_s, u"Lumo1"_s);
    EXPECT_FALSE(aggiorna(r, msg));
    EXPECT_EQ(msg, u"Il codice fiscale ha una lunghezza errata!\r\n"_s);
    EXPECT_TRUE(prompt->texts().isEmpty());
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor"_s), 0);
}

TEST_P(AnagraficaImportata, AnExistingMemberTakesEveryFieldOfTheRow) {
    cliente(5, u"Rossi Mario"_s, u"RSSMRA80A01H501U"_s, u"vecchia@example.it"_s);
    UseScriptedPrompt prompt;
    QString msg;
    // Differs from the stored name only in capitals and a trailing space, which does not count as
    // another name, so no question is asked.
    QVariantList r = riga(u"RSSMRA80A01H501U"_s, u"ROSSI MARIO "_s, u"Lumo501"_s);
    ASSERT_TRUE(aggiorna(r, msg));
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(cod(r), 5);
    // The row has no e-mail, and this empties the stored address: the register's data replace the
    // customer's even where they are blank. COALESCE lets NULL and an empty text pass alike.
    EXPECT_EQ(c().scalar(u"SELECT COALESCE(email, '') FROM CliFor WHERE Codice = 5"_s).toString(), QString());
    EXPECT_EQ(c().scalar(u"SELECT Travaso FROM CliFor WHERE Codice = 5"_s).toString(), u"Lumo501"_s);

    // Another name: No links the row and leaves the customer as it is.
    QVariantList altro = riga(u"RSSMRA80A01H501U"_s, u"Studio Rossi"_s, u"Lumo502"_s);
    // No concerns only the update of the customer. The call still returns true and the row gets
    // code 5, while the key stays Lumo501 from the first call.
    prompt->answer(Answer::No);
    ASSERT_TRUE(aggiorna(altro, msg));
    // The stored name is shown in capitals and without the space, which proves that the first call
    // rewrote the name too.
    EXPECT_EQ(prompt->texts(), QStringList{u"Anagrafica non corrisponente: \r\nStudio Rossi [AlboLumo] \r\n"
                                           u"ROSSI MARIO [Sorvane]\r\nConfermi l'aggiornamento?"_s});
    EXPECT_EQ(cod(altro), 5);
    EXPECT_EQ(c().scalar(u"SELECT Travaso FROM CliFor WHERE Codice = 5"_s).toString(), u"Lumo501"_s);
}

class CreaQuote : public prova::QuoteAlboLumoProva {};

TEST_P(CreaQuote, AFeeIsOneEntryOfCustomerRevenueAndCouncilShare) {
    QuoteAlboLumo q;
    UseScriptedPrompt prompt;
    ASSERT_EQ(carica(q, u"quote.csv"_s), QuoteAlboLumo::EsitoCarica::Caricato);
    // No registration date: the register's, or the payment's when earlier.
    prompt->answer(Answer::Yes).answer(Answer::Yes);
    ASSERT_EQ(q.CreaQuote(parametri(), q.ControllaRighe()), QuoteAlboLumo::EsitoCrea::Completata)
        << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(
        prompt->texts(),
        (QStringList{u"Attenione, le quote saranno contabilizzate con la data di registrazione sull'Albo; "
                     u"confermi?"_s,
                     kConfermaAccertamenti, u"2 registrazioni create!"_s}));
    // The members become customers during the run. Their codes are read back and not assumed,
    // because they depend on the order of creation.
    const int rossi = c().scalar(u"SELECT Codice FROM CliFor WHERE CodFisc = 'RSSMRA80A01H501U'"_s).toInt();
    const int bianchi = c().scalar(u"SELECT Codice FROM CliFor WHERE CodFisc = 'BNCGVN75L15F205G'"_s).toInt();
    // The customer's debit is the whole fee and the credits share it out: 150 = 120 + 30. Fee 13
    // has no council share, so its entry has two rows and no third one of zero.
    EXPECT_EQ(righePN(), (QStringList{u"1 1 3.1.1 D 150 "_s + QString::number(rossi), u"1 2 6.2.1 A 120 0"_s,
                                      u"1 3 7.2.1 A 30 0"_s, u"2 1 3.1.1 D 110 "_s + QString::number(bianchi),
                                      u"2 2 6.2.1 A 110 0"_s}));
    db::Query t = c().query(
        u"SELECT NumReg, Travaso, TotDoc, DataReg, DataSca, Descrizione FROM PrimaNotaTesta "
        u"ORDER BY NumReg"_s);
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.text(u"Travaso"_s), u"LumoQ12"_s);
    EXPECT_EQ(t.amount(u"TotDoc"_s), euro(150));
    EXPECT_EQ(t.date(u"DataReg"_s), QDate(2024, 1, 10));
    EXPECT_EQ(t.date(u"DataSca"_s), QDate(2024, 3, 31));
    EXPECT_EQ(t.text(u"Descrizione"_s), u"Quota 2024"_s);
    ASSERT_TRUE(t.next());
    // The second fee takes the payment's date, earlier than the one in the register; otherwise the
    // collection would come before the fee it pays.
    EXPECT_EQ(t.date(u"DataReg"_s), QDate(2024, 1, 5));
    // A second run on the same load posts nothing again.
    prompt->clear();
    prompt->answer(Answer::Yes).answer(Answer::Yes);
    // The work set is not loaded again, so the rows must know by themselves that they are posted.
    // The questions are asked all the same.
    ASSERT_EQ(q.CreaQuote(parametri(), q.ControllaRighe()), QuoteAlboLumo::EsitoCrea::Completata);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 2);
}

// Five fees, the third on a service whose revenue account is missing. Each fee is saved on its
// own, so the stop keeps two whole entries, and the run can be repeated once the account exists.
TEST_P(CreaQuote, AStopLeavesACleanPrefixAndASecondRunPostsTheRest) {
    QuoteAlboLumo q;
    UseScriptedPrompt prompt;
    ASSERT_EQ(carica(q, u"quote_cinque.csv"_s), QuoteAlboLumo::EsitoCarica::Caricato);
    EXPECT_TRUE(q.ControllaRighe().Conto);
    auto p = parametri();
    // With a date given, the question about the register's dates does not come. The first question
    // is then the warning about the account.
    p.DataReg = QDate(2024, 2, 1);
    // The warning on the missing account, then the confirmation.
    prompt->answer(Answer::Ok).answer(Answer::Yes);
    // The third fee's revenue account is not in the chart.
    ASSERT_EQ(q.CreaQuote(p, q.ControllaRighe()), QuoteAlboLumo::EsitoCrea::Interrotta);
    EXPECT_EQ(prompt->texts().last(), u"Attezione, conto di ricavo non non codificato sulla prestazione!"_s);
    EXPECT_EQ(q.Create, 2);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 2);

    // Adds the missing account to the chart. The next `ControllaRighe` looks at the chart again
    // and clears the flag, with no need to load the file anew, so one answer is enough for the
    // second run.
    conto(6, 3, 1, u"R"_s, {}, false);
    prompt->clear();
    prompt->answer(Answer::Yes);
    EXPECT_FALSE(q.ControllaRighe().Conto);
    ASSERT_EQ(q.CreaQuote(p, q.ControllaRighe()), QuoteAlboLumo::EsitoCrea::Completata)
        << prompt->texts().join(u'|').toStdString();
    // Counts the entries of the last run, not the total: 2 in the first run and 3 in this one.
    EXPECT_EQ(q.Create, 3);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 5);
    // Five entries with five different keys, so no fee was posted twice across the two runs.
    EXPECT_EQ(conta(u"SELECT COUNT(DISTINCT Travaso) FROM PrimaNotaTesta"_s), 5);
    // A new load finds every fee posted.
    QuoteAlboLumo r;
    ASSERT_EQ(carica(r, u"quote_cinque.csv"_s), QuoteAlboLumo::EsitoCarica::Caricato);
    for (int i = 0; i < r.Conta(); ++i) EXPECT_TRUE(cella(r, i, u"flEsiste"_s).toBool()) << i;
    EXPECT_EQ(r.Conteggio(), u"N° Quote valide: 0 per un totale di € 0,00"_s);
}

// The entry has the right total of 150 but all of it on the revenue account. The load accepts the
// amount and marks the entry for an update, and the run then splits it into 120 and 30 while
// keeping its number.
TEST_P(CreaQuote, AnEntryPostedWithoutItsCouncilShareIsRebuiltUnderItsNumber) {
    cliente(1, u"Rossi Mario"_s, u"RSSMRA80A01H501U"_s);
    registrazione(1, u"LumoQ12"_s, euro(150), euro(150));
    QuoteAlboLumo q;
    UseScriptedPrompt prompt;
    OpzioniQuoteAlboLumo o;
    o.NoVisAccVers = false;
    ASSERT_EQ(carica(q, u"quote.csv"_s, o), QuoteAlboLumo::EsitoCarica::Caricato);
    EXPECT_EQ(cella(q, 0, u"AggPN"_s).toInt(), 1);
    EXPECT_EQ(cella(q, 0, u"MsgErr"_s).toString(),
              u"Occorre aggiornare la registrazione 1 per questa quota\r\n"
              u"Esiste già la registrazione 1 per questa quota\r\n"_s);
    auto p = parametri();
    p.DataReg = QDate(2024, 2, 1);
    // The look-alike question meets the old entry: Yes, and keep checking.
    prompt->answer(Answer::Yes).answer(Answer::Yes).answer(Answer::No);
    ASSERT_EQ(q.CreaQuote(p, q.ControllaRighe()), QuoteAlboLumo::EsitoCrea::Completata)
        << prompt->texts().join(u'|').toStdString();
    // Index 1, because with a date given the confirmation comes first. The search for look-alikes
    // goes by member and amount, so the entry about to be rebuilt is itself found.
    EXPECT_EQ(
        prompt->texts().at(1),
        u"Attenzione, esiste già una registrazione (1) per la stessa anagrafica (Rossi Mario) e con stesso "
        u"importo: vuoi inserire la quota?"_s);
    const QStringList righe = righePN();
    EXPECT_EQ(righe.mid(0, 3),
              (QStringList{u"1 1 3.1.1 D 150 1"_s, u"1 2 6.2.1 A 120 0"_s, u"1 3 7.2.1 A 30 0"_s}));
    // Entry 1 was replaced and not doubled; the second entry is that of fee 13, posted in the same
    // run. The next check shows that the key is still held by number 1 alone.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 2);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE NumReg = 1 AND Travaso = 'LumoQ12'"_s), 1);
}

// A suite without a line like this does not run its tests, so a new fixture class needs one of its
// own here.
INSTANTIATE_TEST_SUITE_P(Tipi, CaricaFileQuote, SORVANE_BOTH_KINDS,
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });
INSTANTIATE_TEST_SUITE_P(Tipi, AnagraficaImportata, SORVANE_BOTH_KINDS,
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });
INSTANTIATE_TEST_SUITE_P(Tipi, CreaQuote, SORVANE_BOTH_KINDS,
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
