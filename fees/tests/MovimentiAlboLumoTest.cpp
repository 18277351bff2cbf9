// The movements file of the member register (receipts, invoices, credit notes):
// its load into the page's work set, the posting of the receipts as collection
// entries settling the fee entries, and the writing of invoices and credit
// notes as sales documents. Every question is asked with no transaction open.

#include "common/testing/ControlloTransazioni.h"
#include "fees/MovimentiAlboLumo.h"
#include "fees/tests/MovimentiAlboLumoProva.h"

using namespace Qt::StringLiterals;
using prova::cent;
using prova::euro;

namespace {

using Pagina = MovimentiAlboLumo::Pagina;
// Held once because every run that gets as far as asking has this text at the head of the prompt's
// list. A change of wording in the posting code breaks the tests of the payments page together.
const QString kConfermaIncassi = u"Confermi l'importazione degli incassi in elenco?"_s;
const QString kConfermaFatture = u"Confermi l'importazione delle fatture in elenco?"_s;

// Opens both pages over one entity and reads the work set by column name. The base supplies the
// entity, the journal entry builder and the path of the committed files, so a test has to write
// just the entries its case needs.
class MovimentiProva : public prova::MovimentiAlboLumoProvaSu<prova::QuoteProva> {
  protected:
    // The file chooser is replaced by a callback that hands back a committed file and says yes, so
    // no dialog is needed. `ivaReg` stays 0 on the payments page; the invoice tests pass 1, the
    // same register they give to `CreaFatture` afterwards.
    MovimentiAlboLumo::EsitoCarica carica(MovimentiAlboLumo& m, const QString& nome, int ivaReg = 0) {
        return m.CaricaFileMovimenti({}, ivaReg, [&](QString& file) {
            file = dati(nome);
            return true;
        });
    }
    // A column name that is not in `Colonne()` gives index -1, and `value` then returns an empty
    // QVariant, which reads as false, 0 or "". A misspelt name can therefore let an EXPECT_FALSE
    // pass, so copy names exactly. The row goes through `at`, which needs an existing row: check
    // `Conta()` with an ASSERT first.
    static QVariant cella(const MovimentiAlboLumo& m, int riga, const QString& colonna) {
        return m.Elenco()->rows().at(riga).value(MovimentiAlboLumo::Colonne().indexOf(colonna));
    }
    // Being a member, it is in force from the construction of the fixture, before `SetUp`, until
    // its destruction after `TearDown`, so the loads and runs of each test fall within its life.
    UsaControlloTransazioni controllo_;
};

// The desktop's clipboard as the stops leave it.
class Appunti : public DesktopOpener {
  public:
    // Keeps a reference and not a copy, because the object itself is handed over to `Seams` and
    // the test still has to read the text. The string must outlive the object.
    explicit Appunti(QString& testo) : testo_(testo) {}
    // Opening reports failure and copying reports success, so text can leave the program only
    // through the string.
    bool open(const QString&) override { return false; }
    bool copy(const QString& t) override {
        testo_ = t;
        return true;
    }

  private:
    QString& testo_;
};

// One fixture per method under test. They add nothing to the base, but TEST_P takes the suite's
// name from the class, and each name needs its own instantiation at the end of the file.
class CaricaFileMovimenti : public MovimentiProva {};
class CreaVersamenti : public MovimentiProva {};
class CreaFatture : public MovimentiProva {};

// Tells the two refusals apart. A wrong header gives `Fermato` before any row is judged, while a
// wrong document kind gives `Interrotto` and names the row.
TEST_P(CaricaFileMovimenti, ColumnsAndDocumentKindsAreCheckedFirst) {
    MovimentiAlboLumo v(Pagina::Versamenti), f(Pagina::Fatture);
    UseScriptedPrompt prompt;
    EXPECT_EQ(carica(v, u"movimenti_colonne.csv"_s), MovimentiAlboLumo::EsitoCarica::Fermato);
    // Both missing columns come in a single message, one per line, so the user can mend the file
    // in one go. The test would fail if the check stopped at the first missing name.
    EXPECT_EQ(prompt->texts(),
              QStringList{u"Attenzione, il tracciato del file non corrisponde al formato richiesto!\r\n"
                          u"Manca il campo dett_Totale\r\nManca il campo dett_codiceEst\r\n"_s});
    // Empties the recorded texts. Without it the comparison below would also find the message
    // about the columns in the list.
    prompt->clear();
    // Invoices on the payments page, a receipt on the invoices page.
    EXPECT_EQ(carica(v, u"movimenti_fatture.csv"_s), MovimentiAlboLumo::EsitoCarica::Interrotto);
    EXPECT_EQ(carica(f, u"movimenti_ricevuta_fatture.csv"_s, 1), MovimentiAlboLumo::EsitoCarica::Interrotto);
    EXPECT_EQ(prompt->texts(), (QStringList{u"Riga 1: tipo di documento non previsto!"_s,
                                            u"Riga 1: tipo di documento non previsto!"_s}));
}

// Fee 101 has an entry under its own key, while fee 102 has nothing but a near miss. The second
// entry has the right member and the right amount (40), so the key alone decides that it is not
// fee 102's.
TEST_P(CaricaFileMovimenti, ReceiptsAreMatchedToTheirFeeEntriesByWholeKeys) {
    registrazione(1, u"LumoQ101"_s, euro(60), euro(60));
    // A key that begins like fee 102's in a row's text of several keys: no match.
    registrazione(1, u"Altro"_s, euro(40), euro(40));
    // A row can carry several keys run together with no separator. Here they are LumoQ99 and
    // LumoQ1020, and a plain search for LumoQ102 would succeed inside the second. A key counts
    // only if no further digit follows it. NumReg 2 is the entry written just above, since the
    // journal starts empty.
    c().exec(u"UPDATE PrimaNotaRighe SET Travaso = 'LumoQ99LumoQ1020' WHERE NumReg = 2 AND Riga = 1"_s);
    MovimentiAlboLumo m(Pagina::Versamenti);
    UseScriptedPrompt prompt;
    // An ASSERT, because the reads of the cells below make sense only on a loaded work set.
    ASSERT_EQ(carica(m, u"movimenti_ricevute.csv"_s), MovimentiAlboLumo::EsitoCarica::Caricato);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u'|').toStdString();
    // The line with a non-numeric dett_totale is skipped and not counted.
    ASSERT_EQ(m.Conta(), 2);
    EXPECT_EQ(cella(m, 0, u"TipoDoc"_s).toString(), u"RICEVUTA"_s);
    EXPECT_EQ(cella(m, 0, u"ContoCassa"_s).toString(), u"5.1.1"_s);
    // The member's code comes with the match: it is the customer of entry 1.
    EXPECT_EQ(cella(m, 0, u"Cod"_s).toInt(), 1);
    EXPECT_FALSE(cella(m, 0, u"flErr"_s).toBool());
    EXPECT_TRUE(cella(m, 1, u"flErr"_s).toBool());
    EXPECT_EQ(cella(m, 1, u"MsgErr"_s).toString(), u"Registrazione non trovata!\r\n"_s);
    // The total leaves out the rows in error. Two rows are loaded, of 60 and 40, but the second
    // has no entry, so the count is 1 and the sum 60,00. The posting test below has both entries
    // and reads 2 and 100,00 from the same file.
    EXPECT_EQ(m.Conteggio(), u"N° Righe valide: 1 per un totale di € 60,00"_s);
    // The missing entry is a finding of its row and raises none of these three flags, which the
    // posting methods receive as their argument.
    const SegnalazioniQuote s = m.ControllaRighe();
    EXPECT_FALSE(s.CodFisc || s.Conto || s.Prestazione);
}

// Follows three documents through the check of the total against taxable amount plus VAT: one a
// cent off, which is adjusted, one three cents off, which is refused, and a credit note that
// agrees.
TEST_P(CaricaFileMovimenti, InvoiceRowsGetTheirVatChecked) {
    MovimentiAlboLumo m(Pagina::Fatture);
    UseScriptedPrompt prompt;
    ASSERT_EQ(carica(m, u"movimenti_fatture.csv"_s, 1), MovimentiAlboLumo::EsitoCarica::Caricato);
    // Shown during the load, for the row within two cents and for the one beyond.
    EXPECT_EQ(prompt->texts(),
              (QStringList{
                  u"Attenzione, il documento nr. 7 presenta una differenza fra importo fatturato € 100,01 e "
                  u"importo calcolato € 100,00 dovuto al calcolo dell'IVA"_s,
                  u"Attenzione, il documento nr. 9 presenta una differenza fra importo fatturato € 12,23 e "
                  u"importo calcolato € 12,26 dovuto al calcolo dell'IVA"_s}));
    // The refused invoice stays in the work set, marked as an error, so there are three rows
    // though just two are valid.
    ASSERT_EQ(m.Conta(), 3);
    // Sorted by kind and number: FATTURA 7, FATTURA 9, NOTA DI CREDITO 8.
    EXPECT_EQ(cella(m, 0, u"NumDoc"_s).toInt(), 7);
    EXPECT_EQ(cella(m, 0, u"RigaCodIVA"_s).toString(), u"22"_s);
    // The cent of difference goes into the taxable amount and not into the tax. From 81,97 the tax
    // at 22% is 18,03 and the sum 100,00; the invoice says 100,01, so the taxable amount becomes
    // 81,98. The tax stays at 18,03, since working it out again on 81,98 would give 18,04 and miss
    // the total once more.
    EXPECT_EQ(db::Query::amountFrom(cella(m, 0, u"RigaImponibile"_s)), cent(8198));
    EXPECT_FALSE(cella(m, 0, u"flErr"_s).toBool());
    EXPECT_EQ(cella(m, 1, u"NumDoc"_s).toInt(), 9);
    // 12,23 against 12,26 is three cents, over the limit of two, so the row is marked and nothing
    // is adjusted.
    EXPECT_TRUE(cella(m, 1, u"flErr"_s).toBool());
    EXPECT_EQ(cella(m, 1, u"MsgErr"_s).toString(), u"Impossibile calcolare i totali di fattura!\r\n"_s);
    EXPECT_EQ(cella(m, 2, u"TipoDoc"_s).toString(), u"NOTA DI CREDITO"_s);
    // The credit note is added with a plus sign: 100,01 for invoice 7 and 12,20 for note 8 make
    // 112,21. Invoice 9 is left out.
    EXPECT_EQ(m.Conteggio(), u"N° Righe valide: 2 per un totale di € 112,21"_s);
}

// The file's two lines belong to one receipt, so they must give one entry with a single cash row
// and one customer row per fee. The two fee entries take numbers 1 and 2, hence the collection is
// number 3.
TEST_P(CreaVersamenti, OneCollectionEntryPerReceiptSettlesItsFeeEntries) {
    registrazione(1, u"LumoQ101"_s, euro(60), euro(60));
    registrazione(1, u"LumoQ102"_s, euro(40), euro(40));
    MovimentiAlboLumo m(Pagina::Versamenti);
    UseScriptedPrompt prompt;
    ASSERT_EQ(carica(m, u"movimenti_ricevute.csv"_s), MovimentiAlboLumo::EsitoCarica::Caricato);
    EXPECT_EQ(m.Conteggio(), u"N° Righe valide: 2 per un totale di € 100,00"_s);
    // Just the confirmation needs an answer in the queue; the closing notice is recorded in the
    // texts like a question.
    prompt->answer(Answer::Yes);
    ASSERT_EQ(m.CreaVersamenti({}, m.ControllaRighe()), MovimentiAlboLumo::EsitoCrea::Completata)
        << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(prompt->texts(), (QStringList{kConfermaIncassi, u"1 documenti generati"_s}));
    EXPECT_EQ(c().scalar(u"SELECT Causale FROM PrimaNotaTesta WHERE NumReg = 3"_s).toString().trimmed(),
              u"GP"_s);
    // Skips the rows of the two fee entries. Each has two, because `registrazione` adds a third
    // only when the credit differs from the total, so the collection starts at index 4. Its debit
    // of 100 balances the credits of 60 and 40.
    EXPECT_EQ(righePN().mid(4),
              (QStringList{u"3 1 5.1.1 D 100 0"_s, u"3 2 3.1.1 A 60 1"_s, u"3 3 3.1.1 A 40 1"_s}));
    // Each line of the receipt leaves its own payment key in the journal. These keys are what a
    // later load looks for to know that a payment is already posted.
    EXPECT_EQ(travasiV(), u"LumoV9001 LumoV9002"_s);
    // Posting also raises the paid total on the fee entries. Entry 1 is compared with its own
    // document total, which shows it fully settled; entry 2 is checked against its amount.
    EXPECT_EQ(c().scalar(u"SELECT TotPag FROM PrimaNotaTesta WHERE NumReg = 1"_s).toString(),
              c().scalar(u"SELECT TotDoc FROM PrimaNotaTesta WHERE NumReg = 1"_s).toString());
    EXPECT_EQ(db::Query::amountFrom(c().scalar(u"SELECT TotPag FROM PrimaNotaTesta WHERE NumReg = 2"_s)),
              euro(40));

    // Loaded again: both payments registered, nothing more to post.
    prompt->clear();
    ASSERT_EQ(carica(m, u"movimenti_ricevute.csv"_s), MovimentiAlboLumo::EsitoCarica::Caricato);
    EXPECT_TRUE(cella(m, 0, u"flEsiste"_s).toBool());
    // The number in the message is that of the collection entry written by the first run, not that
    // of the fee entry being paid.
    EXPECT_EQ(cella(m, 1, u"MsgErr"_s).toString(), u"Esiste già la registrazione nr. 3 in archivio!\r\n"_s);
    prompt->answer(Answer::Yes);
    // A run in which every row is already posted still asks its question and ends as `Completata`,
    // with a notice of its own instead of a count.
    ASSERT_EQ(m.CreaVersamenti({}, m.ControllaRighe()), MovimentiAlboLumo::EsitoCrea::Completata)
        << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(prompt->texts(), (QStringList{kConfermaIncassi, u"Nessun documento elaborato!"_s}));
}

// The fee is 100 and 60 is already paid, which leaves 40. The receipt brings 50, so the run must
// stop and leave the journal untouched.
TEST_P(CreaVersamenti, AnEarlierYearFeeCannotBePaidBeyondWhatIsLeft) {
    QString appunti;
    Seams::setDesktop(std::make_unique<Appunti>(appunti));
    registrazione(1, u"LumoQ103"_s, euro(100), euro(100));
    // The paid total is written straight into the header, with no collection entry behind it. That
    // is enough, because what is left is taken from this column: 100 - 60 = 40.
    c().exec(u"UPDATE PrimaNotaTesta SET TotPag = ? WHERE NumReg = 1"_s, {QVariant::fromValue(euro(60))});
    MovimentiAlboLumo m(Pagina::Versamenti);
    UseScriptedPrompt prompt;
    ASSERT_EQ(carica(m, u"movimenti_residuo.csv"_s), MovimentiAlboLumo::EsitoCarica::Caricato);
    // The load does not compare the receipt with what is left, so the row counts as valid here and
    // the refusal comes only during the run.
    EXPECT_EQ(m.Conteggio(), u"N° Righe valide: 1 per un totale di € 50,00"_s);
    prompt->answer(Answer::Yes);
    EXPECT_EQ(m.CreaVersamenti({}, m.ControllaRighe()), MovimentiAlboLumo::EsitoCrea::Interrotta);
    EXPECT_EQ(prompt->texts(),
              (QStringList{kConfermaIncassi,
                           u"PN n. 1 del 05/01/2024 [Rossi Mario] 'Quota'.\r\nAttenzione, "
                           u"l'importo riscosso (€ 50,00) è maggiore dell'importo disponibile "
                           u"(€ 40,00)"_s}));
    // The stop's text is left on the clipboard too, to look the entry up.
    EXPECT_EQ(appunti, prompt->texts().last());
    Seams::setDesktop(nullptr);
    // The one entry is the fee's own: nothing of the refused receipt was saved.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 1);
}

// Each receipt is saved on its own, so a stop in the middle keeps the earlier ones. The second run
// must recognise those by their payment keys and go on from receipt 3 without posting anything
// twice.
TEST_P(CreaVersamenti, AStopKeepsTheReceiptsBeforeItAndASecondRunPostsTheRestOnce) {
    for (const int n : {201, 202, 204, 205})
        registrazione(1, u"LumoQ"_s + QString::number(n), euro(30), euro(30));
    MovimentiAlboLumo m(Pagina::Versamenti);
    UseScriptedPrompt prompt;
    ASSERT_EQ(carica(m, u"movimenti_cinque.csv"_s), MovimentiAlboLumo::EsitoCarica::Caricato);
    // Receipt 3 pays a fee of this year with no entry: its member's name differs.
    EXPECT_TRUE(cella(m, 2, u"FlNewReg"_s).toBool());
    // Answers are used in the order of the questions: Yes to the confirmation, then Cancel when
    // receipt 3 meets the member whose name differs.
    prompt->answer(Answer::Yes).answer(Answer::Cancel);
    EXPECT_EQ(m.CreaVersamenti({}, m.ControllaRighe()), MovimentiAlboLumo::EsitoCrea::Interrotta);
    EXPECT_EQ(travasiV(), u"LumoV9301 LumoV9302"_s);
    // Four fee entries plus the collections of receipts 1 and 2. The fee entry that receipt 3
    // needs is not left behind by the stop.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 6);

    prompt->clear();
    ASSERT_EQ(carica(m, u"movimenti_cinque.csv"_s), MovimentiAlboLumo::EsitoCarica::Caricato);
    // The fee entries hold numbers 1 to 4, so the first run's collections are 5 and 6.
    EXPECT_EQ(cella(m, 0, u"MsgErr"_s).toString(), u"Esiste già la registrazione nr. 5 in archivio!\r\n"_s);
    EXPECT_EQ(cella(m, 1, u"MsgErr"_s).toString(), u"Esiste già la registrazione nr. 6 in archivio!\r\n"_s);
    // No: the member stays as it is.
    prompt->answer(Answer::Yes).answer(Answer::No);
    ASSERT_EQ(m.CreaVersamenti({}, m.ControllaRighe()), MovimentiAlboLumo::EsitoCrea::Completata)
        << prompt->texts().join(u'|').toStdString();
    // Counts the receipts posted by this run (3, 4 and 5). The fee entry created on the way for
    // receipt 3 is not in the count.
    EXPECT_EQ(prompt->texts().last(), u"3 documenti generati"_s);
    EXPECT_EQ(travasiV(), u"LumoV9301 LumoV9302 LumoV9303 LumoV9304 LumoV9305"_s);
    // Receipt 3's fee entry, written first under its payment key, is settled by it.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 10);
    // The entries add up to four fees, five collections and this one. It is looked up by its key,
    // since its number depends on the order of writing.
    const int quota = int(conta(u"SELECT NumReg FROM PrimaNotaTesta WHERE Travaso = 'LumoR9303'"_s));
    // One reference row points at the new fee entry, and the paid total below agrees with it: the
    // same receipt that created the entry also settled it.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaRigheRif WHERE NumRegPN = ?"_s, {quota}), 1);
    EXPECT_EQ(
        db::Query::amountFrom(c().scalar(u"SELECT TotPag FROM PrimaNotaTesta WHERE NumReg = ?"_s, {quota})),
        euro(30));
}

// Writes the file of the VAT test. Invoice 9, in error since the load, must be left out, and the
// other two must keep the numbers they have in the file.
TEST_P(CreaFatture, InvoicesAndCreditNotesAreWrittenWithTheirAdjustment) {
    MovimentiAlboLumo m(Pagina::Fatture);
    UseScriptedPrompt prompt;
    ASSERT_EQ(carica(m, u"movimenti_fatture.csv"_s, 1), MovimentiAlboLumo::EsitoCarica::Caricato);
    // Drops the two VAT notices of the load, so that the confirmation is the first text of the
    // list.
    prompt->clear();
    prompt->answer(Answer::Yes);
    ASSERT_EQ(m.CreaFatture(1, m.ControllaRighe(), false, {}), MovimentiAlboLumo::EsitoCrea::Completata);
    EXPECT_EQ(prompt->texts().mid(0, 2), (QStringList{kConfermaFatture, u"2 documenti importati"_s}));
    EXPECT_EQ(m.Log, u"Inserita Fattura nr. 7 del 15/02/2024\r\nInserita Fattura nr. 8 del 16/02/2024\r\n"_s);
    // Ordering by Tipo puts the invoice (F) ahead of the credit note (N), and the reads below rely
    // on it.
    db::Query t = c().query(
        u"SELECT Anno, Tipo, NumReg, Imponibile, Totale, TotaleInLettere, CliFor FROM Ricevute ORDER BY Tipo"_s);
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.text(u"Tipo"_s), u"F"_s);
    EXPECT_EQ(t.amount(u"Imponibile"_s), cent(8198));
    EXPECT_FALSE(t.text(u"TotaleInLettere"_s).isEmpty());
    const int membro = t.toInt(u"CliFor"_s);
    // The document refers to its member by customer code, so the fiscal code is read back through
    // it to show that the right person was linked.
    EXPECT_EQ(c().scalar(u"SELECT CodFisc FROM CliFor WHERE Codice = ?"_s, {membro}).toString().trimmed(),
              u"VRDNNA70A41H501F"_s);
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.text(u"Tipo"_s), u"N"_s);
    EXPECT_EQ(t.toInt(u"Anno"_s), 2024);
    // There is no third document: the refused invoice was not written.
    EXPECT_FALSE(t.next());
    db::Query r = c().query(u"SELECT Importo, StornoImporto, CodIVA FROM RicevuteRighe WHERE NumReg = 7"_s);
    ASSERT_TRUE(r.next());
    // The row keeps the amount before the adjustment and holds the adjustment beside it. 81,97
    // less -0,01 gives the 81,98 found in the header, so the sign of the second column matters.
    EXPECT_EQ(r.amount(u"Importo"_s), cent(8197));
    EXPECT_EQ(r.amount(u"StornoImporto"_s), cent(-1));

    // Loaded again, the invoice and the credit note are found.
    prompt->clear();
    ASSERT_EQ(carica(m, u"movimenti_fatture.csv"_s, 1), MovimentiAlboLumo::EsitoCarica::Caricato);
    EXPECT_TRUE(cella(m, 0, u"flEsiste"_s).toBool());
    // Index 2 is the credit note, because the load sorts by kind and then by number.
    EXPECT_EQ(cella(m, 2, u"MsgErr"_s).toString(), u"Esiste già il documento nr. 8 in archivio!\r\n"_s);
}

// Every stored column of a table's rows, in key order, but the change stamps
// (who wrote a document, when, its revision): one line per row.
QString righeSalvate(db::Connection& c, const QString& tabella, const QString& ordine) {
    // In lower case, because the names are lowered before the comparison. The list also leaves out
    // `progressivo`, which the test of the rows still uses for ordering, so its value can differ
    // without breaking the comparison.
    static const QStringList timbri{u"insdata"_s,   u"insutente"_s,   u"inscomputer"_s, u"moddata"_s,
                                    u"modutente"_s, u"modcomputer"_s, u"revisione"_s,   u"progressivo"_s};
    QStringList out;
    // Selects every column on purpose: a column added to the table appears in the text and the
    // expected value must then be extended. Table and order are joined in as plain text, so pass
    // only constants.
    db::Query q = c.query(u"SELECT * FROM "_s + tabella + u" ORDER BY "_s + ordine);
    while (q.next()) {
        QStringList campi;
        for (int i = 0; i < q.columnCount(); ++i) {
            const QString nome = q.columnName(i).toLower();
            if (timbri.contains(nome)) continue;
            const QVariant v = q.value(i);
            QString t;
            // NULL is written as a dash, which keeps it apart from a zero ("numpn=0") and from an
            // empty text, which would leave nothing after the equals sign.
            if (v.isNull())
                t = u"-"_s;
            else if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
                t = v.toDate().toString(Qt::ISODate);
            else
                t = v.toString().trimmed();
            // A date stored as text by the file kind.
            if (t.size() == 19 && t[10] == u' ' && t.endsWith(u"00:00:00"_s)) t = t.left(10);
            campi << nome + u'=' + t;
        }
        // Puts the columns in order of name, so the text does not depend on their order in the
        // table.
        campi.sort();
        out << campi.join(u' ');
    }
    return out.join(u'\n');
}

// Every stored column of the invoice and the credit note and of their rows,
// zeros included, as the register gives them; the electronic document's kind
// set for the exchange system.
TEST_P(CreaFatture, TheStoredDocumentsKeepEveryColumn) {
    MovimentiAlboLumo m(Pagina::Fatture);
    UseScriptedPrompt prompt;
    ASSERT_EQ(carica(m, u"movimenti_fatture.csv"_s, 1), MovimentiAlboLumo::EsitoCarica::Caricato);
    prompt->clear();
    prompt->answer(Answer::Yes);
    ASSERT_EQ(m.CreaFatture(1, m.ControllaRighe(), false, {}), MovimentiAlboLumo::EsitoCrea::Completata);
    const QString testate = righeSalvate(c(), u"Ricevute"_s, u"Tipo, NumReg"_s);
    const QString righe = righeSalvate(c(), u"RicevuteRighe"_s, u"Tipo, NumReg, Progressivo"_s);
    // Amounts appear as stored, in ten-thousandths: totale=1000100 is 100,01, the sum of 819800
    // and 180300. The credit note has 100000 + 22000 = 122000, that is 12,20, and is stored with
    // positive figures.
    EXPECT_EQ(testate.toStdString(),
              "acconto=0 anno=2024 cig=- clifor=2 codfisc=- codfiscpartecipante=- codpag=- conto=1 "
              "cup=- dataconsegnasdi=- dataddt=- dataesitosdi=- datainviosdi=- datareg=2024-02-15 "
              "descrizione=Verdi Anna esitosdi=- flivasospesa=0 flpagamenti=0 flweb=0 iban=- "
              "idinviosdi=- imponibile=819800 importobollo=0 importoiva=180300 importoivasp=0 "
              "importor1=0 importor2=0 importor3=0 importor4=0 importor5=0 invioemail=- iuv=- ivareg=1 "
              "mastro=5 numddt=- numpn=0 numreg=7 partita=1 piva=- progressivofpa=0 provvisorio=- "
              "riferimento=- scadenzar1=- scadenzar2=- scadenzar3=- scadenzar4=- scadenzar5=- "
              "sollecitiinviati=- sollecitodainviare=- sollecitoimporto=0 tipo=F tipodocumentofpa=TD01 "
              "totale=1000100 totaleinlettere=Cento/01 travaso=-\n"
              "acconto=0 anno=2024 cig=- clifor=2 codfisc=- codfiscpartecipante=- codpag=- conto=1 "
              "cup=- dataconsegnasdi=- dataddt=- dataesitosdi=- datainviosdi=- datareg=2024-02-16 "
              "descrizione=Verdi Anna esitosdi=- flivasospesa=0 flpagamenti=0 flweb=0 iban=- "
              "idinviosdi=- imponibile=100000 importobollo=0 importoiva=22000 importoivasp=0 "
              "importor1=0 importor2=0 importor3=0 importor4=0 importor5=0 invioemail=- iuv=- ivareg=1 "
              "mastro=5 numddt=- numpn=0 numreg=8 partita=1 piva=- progressivofpa=0 provvisorio=- "
              "riferimento=- scadenzar1=- scadenzar2=- scadenzar3=- scadenzar4=- scadenzar5=- "
              "sollecitiinviati=- sollecitodainviare=- sollecitoimporto=0 tipo=N tipodocumentofpa=TD04 "
              "totale=122000 totaleinlettere=Dodici/20 travaso=-");
    // The invoice row shows 819700 with an adjustment of -100 (one cent). The credit note's total
    // agrees exactly, so its adjustment is zero and not NULL.
    EXPECT_EQ(righe.toStdString(),
              "anno=2024 codice=QA codiva=22 datafineperiodo=- datainizioperiodo=- "
              "descrizione=CERTIFICATO editoriacv=0 editoriaimporto=0 editorianote=- editoriatitolo=- "
              "fleditoria=0 importo=819700 ivareg=1 numreg=7 numrega=0 progressivoa=0 "
              "progressivocontratto=0 stornoimporto=-100 tipo=F\n"
              "anno=2024 codice=QA codiva=22 datafineperiodo=- datainizioperiodo=- descrizione=STORNO "
              "editoriacv=0 editoriaimporto=0 editorianote=- editoriatitolo=- fleditoria=0 "
              "importo=100000 ivareg=1 numreg=8 numrega=0 progressivoa=0 progressivocontratto=0 "
              "stornoimporto=0 tipo=N");
}

// With two customers under one fiscal code the run cannot know which to bill, so it stops and does
// not pick one. The load does not notice this: it ends normally and the message comes after the
// confirmation.
TEST_P(CreaFatture, AFiscalCodeHeldByTwoMembersStopsTheRun) {
    cliente(2, u"Verdi Anna"_s, u"VRDNNA70A41H501F"_s);
    cliente(3, u"Verdi Anna"_s, u"VRDNNA70A41H501F"_s);
    MovimentiAlboLumo m(Pagina::Fatture);
    UseScriptedPrompt prompt;
    ASSERT_EQ(carica(m, u"movimenti_fatture.csv"_s, 1), MovimentiAlboLumo::EsitoCarica::Caricato);
    prompt->clear();
    prompt->answer(Answer::Yes);
    EXPECT_EQ(m.CreaFatture(1, m.ControllaRighe(), false, {}), MovimentiAlboLumo::EsitoCrea::Interrotta);
    EXPECT_EQ(
        prompt->texts(),
        (QStringList{kConfermaFatture,
                     u"L'anagrafica Verdi Anna(C.F. VRDNNA70A41H501F) è presente più volte in archivio!"_s,
                     u"Importazione interrotta!"_s}));
    // The stop falls on the first document, before anything is written, and the credit note after
    // it is not tried either.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Ricevute"_s), 0);
}

// Runs each test of the suite once per kind of database and puts the kind's name into the test's
// name, so a failure shows which one it concerns. GoogleTest wants these names unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tipi, CaricaFileMovimenti, SORVANE_BOTH_KINDS,
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });
INSTANTIATE_TEST_SUITE_P(Tipi, CreaVersamenti, SORVANE_BOTH_KINDS,
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });
INSTANTIATE_TEST_SUITE_P(Tipi, CreaFatture, SORVANE_BOTH_KINDS,
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
