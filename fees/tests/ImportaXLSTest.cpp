// Members and their fees from a sheet generated in the test: the check of the
// rows into TmpXLS and their matching to the registry, then the import into
// CliFor in one transaction and into the fee work set.

#include "body/claEnte.h"
#include "common/testing/ScriptedPrompt.h"
#include "fees/ImportaXLS.h"
#include "fees/tests/QuoteProva.h"
#include "imports/tests/FoglioProva.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using prova::Cella;
using prova::euro;

namespace {

// A fiscal code of sixteen characters: the first fifteen and their check letter.
QString cf(const char* primi) {
    // Values for the characters in odd places, counted from one. Digits and letters share the
    // table: 0 and A use the first entry, 1 and B the second.
    static const int dispari[] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                  20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    const QString s = QString::fromLatin1(primi);
    int somma = 0;
    for (int i = 0; i < 15; ++i) {
        const QChar c = s[i];
        // The input must be fifteen digits or capital letters. A small letter would give an index
        // past the end of the table.
        const int v = c.isDigit() ? c.digitValue() : c.unicode() - 'A';
        // The index starts at 0, so an even i is an odd place and goes through the table; the
        // other places add their plain value.
        somma += i % 2 == 0 ? dispari[v] : v;
    }
    // The remainder by 26 picks the letter. For RSSMRA80A01H501 the sum is 98, 98 % 26 = 20, and A
    // + 20 is U.
    return s + QChar(u'A' + somma % 26);
}

const QString kTitoli = u"CF"_s;

class ImportaXLS : public prova::QuoteProva {
  protected:
    // The code of the body lives in a global object and decides what the first column means. It is
    // cleared here, also after a failed assertion, so that the next test starts from the fiscal
    // code.
    void TearDown() override {
        Globale::Ente().CodCliente.clear();
        QuoteProva::TearDown();
    }
    // The counter gives each sheet its own name, soci1.xlsx, soci2.xlsx and so on, so a second
    // sheet in one test does not overwrite the first. The temporary folder removes them with the
    // fixture.
    QString foglio(const QStringList& titoli, const std::vector<std::vector<Cella>>& righe) {
        return prova::foglio(dir_.filePath(u"soci"_s + QString::number(++n_) + u".xlsx"_s), titoli, righe);
    }
    // Returns each row of TmpXLS as its values joined by a bar, in order of ID. A NULL becomes an
    // empty text, so a test that wants 0 for it must use COALESCE in colonne.
    QStringList tmp(const QString& colonne) {
        QStringList out;
        db::Query q = c().query(u"SELECT "_s + colonne + u" FROM TmpXLS ORDER BY ID"_s);
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.columnCount(); ++i) v << q.value(i).toString();
            out << v.join(u'|');
        }
        return out;
    }
    QTemporaryDir dir_;
    int n_ = 0;
};

TEST_P(ImportaXLS, TheCheckStoresTheRowsAndMarksThoseInError) {
    ASSERT_EQ(cf("RSSMRA80A01H501"), u"RSSMRA80A01H501U"_s);
    UseScriptedPrompt prompt;
    const QString file =
        foglio({u"CF"_s, u"Nome"_s, u"Via"_s}, {{"1234567890", "Dieci", "x"},
                                                {"", "", "vuota"},
                                                {cf("RSSMRA80A01H501").toUtf8().constData(), "", ""},
                                                {"RSSMRA80A01H501A", "Errato", ""}});
    InsiemeQuote q;
    ImportazioneXLS x(q);
    // Positions in the list of fields, matched to the sheet from left to right: field 0 takes
    // column CF, field 1 Nome and field 3 Via, which is stored in Indirizzo.
    x.Campi = {0, 1, 3};
    // No: nothing stored, no grid.
    prompt->answer(Answer::No);
    EXPECT_FALSE(x.Controlla(file));
    EXPECT_EQ(
        prompt->texts().value(0),
        u"Attenzione: dal controllo della prima colonna dati (CF) il foglio non sembra avere la struttura "
        u"richiesta. Vuoi continuare?"_s);
    // Yes: that row in error; the empty row passed over and numbered by no ID.
    prompt->clear();
    prompt->answer(Answer::Yes);
    ASSERT_TRUE(x.Controlla(file));
    // Four sheet rows give IDs 1 to 3. The two errors differ: ten digits are not a fiscal code at
    // all, while the last code has the right form but ends in A where the sum gives U. Rows in
    // error are stored with FlErr 1, not dropped.
    EXPECT_EQ(
        tmp(u"ID, CodiceFiscale, Denominazione, Indirizzo, FlErr, Nota"_s),
        (QStringList{u"1|1234567890|Dieci|x|1|Codice fiscale non valido"_s, u"2|RSSMRA80A01H501U|||0|"_s,
                     u"3|RSSMRA80A01H501A|Errato||1|Codice fiscale errato"_s}));
    EXPECT_EQ(x.Righe(), 3);
    EXPECT_EQ(x.Errate(), 2);
    EXPECT_EQ(x.Didascalia(), u"Elaborate nr. 3 righe"_s);
    EXPECT_EQ(
        prompt->last(),
        u"Attenzione, sono state riscontrate 2 righe errate!\r\nN.B. Le righe errate non saranno importate."_s);

    // More fields ticked than the sheet has columns.
    prompt->clear();
    // Four fields against three columns: the check refuses the sheet instead of leaving the fourth
    // field empty.
    x.Campi = {0, 1, 3, 4};
    EXPECT_FALSE(x.Controlla(file));
    EXPECT_EQ(prompt->last(),
              u"Il numero dei campi selezionato non corrisponde ai campi trovati nel foglio!"_s);
    // "Intestazione sulla prima riga" unticked: the first row is data.
    prompt->clear();
    x.Campi = {0, 1};
    x.Intestazione = false;
    // The helper writes its first argument as the top row, so here a member stands where the
    // titles would be. Both rows must be counted.
    ASSERT_TRUE(x.Controlla(foglio({cf("BNCNNA80A41H501"), u"Bianchi Anna"_s},
                                   {{cf("VRDLCU80A01H501").toUtf8().constData(), "Verdi Luca"}})));
    EXPECT_EQ(x.Righe(), 2);
    // A file that is not a workbook: its message, nothing stored.
    QFile rotto(dir_.filePath(u"rotto.xlsx"_s));
    ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
    rotto.write("non un foglio");
    rotto.close();
    prompt->clear();
    EXPECT_FALSE(x.Controlla(rotto.fileName()));
    EXPECT_EQ(prompt->texts().size(), 1);
}

TEST_P(ImportaXLS, TheImportWritesTheRegistryOnceAndOneFeePerMember) {
    const QString rossi = cf("RSSMRA80A01H501"), bianchi = cf("BNCNNA80A41H501"),
                  nuovo = cf("VRDLCU80A01H501");
    // The mark stands in small letters at the end of a longer note, so it has to be found anywhere
    // in the text and whatever its case.
    c().exec(
        u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, Note) VALUES (5, 'Bianchi Anna', ?, 'da non aggiornare: noaggalbo')"_s,
        {bianchi});
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (6, 'Rossi Mario', ?)"_s, {rossi});
    const auto riga = [](const QString& codice, const char* nome, Cella quota, Cella scadenza) {
        return std::vector<Cella>{codice.toUtf8().constData(), nome, "Roma", quota, scadenza, "Quota 2024"};
    };
    // Five rows: a new member twice, a known one twice with a bad date and a bad amount, and one
    // whose record is marked as not to be updated.
    const QString file = foglio(
        {u"CF"_s, u"Nome"_s, u"Località"_s, u"Quota"_s, u"Scadenza"_s, u"Causale"_s},
        {riga(nuovo, "Verdi Luca", "€ 150,00", QDate(2024, 3, 31)),
         riga(rossi, "Rossi Mario", 80.0, "domani"), riga(nuovo, "Verdi Luca", 150.0, QDate(2024, 3, 31)),
         riga(rossi, "Rossi Mario", "abc", QDate(2024, 6, 30)),
         riga(bianchi, "Bianchi Anna", 40.5, QDate(2024, 3, 31))});
    UseScriptedPrompt prompt;
    InsiemeQuote q;
    ImportazioneXLS x(q);
    x.Campi = {0, 1, 5, 16, 18, 19};
    ASSERT_TRUE(x.Controlla(file));
    EXPECT_EQ(tmp(u"Denominazione, Codice, FlNew, Quota, DataScadenza"_s).size(), 5);
    // The record noted NOAGGALBO is never matched.
    EXPECT_EQ(tmp(u"COALESCE(Codice, 0), FlNew"_s),
              (QStringList{u"0|1"_s, u"6|0"_s, u"0|1"_s, u"6|0"_s, u"0|1"_s}));
    // The unreadable date and amount raise no warning and do not put their rows in error.
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u'|').toStdString();

    prompt->answer(Answer::Yes);
    ASSERT_TRUE(x.Importa());
    EXPECT_EQ(prompt->texts(),
              (QStringList{u"Confermi l'importazione delle anagrafiche elaborate?"_s,
                           u"Attenzione, l'anagrafica Verdi Luca ("_s + nuovo + u") risulta già inserita!"_s,
                           u"Elaborazione terminata!"_s}));
    // Two records were there before; the import adds the new member once and a second record for
    // the one that could not be matched: 2 + 2 = 4.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor"_s), 4);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor WHERE CodFisc = ?"_s, {bianchi}), 2);
    EXPECT_EQ(
        conta(
            u"SELECT COUNT(*) FROM CliFor WHERE CodFisc = ? AND FlPersonaFisica <> 0 AND Localita = 'Roma'"_s,
            {nuovo}),
        1);
    EXPECT_TRUE(x.ConQuote());
    const auto righe = q.Righe();
    // Of the five rows only the repeated new member loses its fee, so 4 remain. Its message does
    // not stop the rows after it.
    ASSERT_EQ(righe.size(), 4u);  // Bianchi, Rossi twice, Verdi once
    // Groups by name, so the checks do not depend on the order of the members. The pointers lead
    // into righe, which must stay alive and unchanged while they are used.
    std::map<QString, std::vector<const RigaQuota*>> per;
    for (const RigaQuota& r : righe) per[*r.DesCliFor].push_back(&r);
    ASSERT_EQ(per[u"Rossi Mario"_s].size(), 2u);
    EXPECT_EQ(per[u"Rossi Mario"_s][0]->CliFor, 6);
    EXPECT_EQ(per[u"Rossi Mario"_s][0]->Importo, euro(80));
    EXPECT_FALSE(per[u"Rossi Mario"_s][0]->DataSca.has_value());  // "domani" is not a date
    EXPECT_EQ(per[u"Rossi Mario"_s][1]->Importo, Amount());       // "abc" is not a number
    ASSERT_EQ(per[u"Verdi Luca"_s].size(), 1u);
    EXPECT_EQ(per[u"Verdi Luca"_s][0]->Importo, euro(150));  // "€ 150,00"
    EXPECT_EQ(per[u"Verdi Luca"_s][0]->DataSca, QDate(2024, 3, 31));
    EXPECT_EQ(per[u"Verdi Luca"_s][0]->Progressivo, 0);
    EXPECT_EQ(per[u"Bianchi Anna"_s][0]->Importo, Amount::fromCents(4050));
    EXPECT_EQ(per[u"Bianchi Anna"_s][0]->Causale, u"Quota 2024"_s);

    // Posted, then the same sheet again: members matched, none added; the fees
    // whose members have an assessment of the year are listed and left out.
    prompt->clear();
    prompt->answer(Answer::Yes);
    {
        ContabilizzazioneQuote crea(q, parametri(), SorgenteQuote::Foglio);
        ASSERT_EQ(crea.CreaAccertamentiPN(), ContabilizzazioneQuote::Esito::Completata)
            << crea.Messaggio.toStdString();
    }
    prompt->clear();
    ASSERT_TRUE(x.Controlla(file));
    // Now everyone matches: the new member is in CliFor, and the second record of the marked one
    // has no such note.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TmpXLS WHERE FlNew <> 0"_s), 0);
    prompt->answer(Answer::Yes);
    ASSERT_TRUE(x.Importa());
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor"_s), 4);
    // Both rows of the formerly new member now match a record, so neither is refused as a
    // repetition: 5 fees instead of 4. The count also shows that the earlier 4 were replaced.
    EXPECT_EQ(q.Conta(), 5);
    prompt->clear();
    // Yes to the posting, then No to the warning about fees already posted for the year, which
    // cancels the operation.
    prompt->answer(Answer::Yes).answer(Answer::No);
    {
        ContabilizzazioneQuote crea(q, parametri(), SorgenteQuote::Foglio);
        EXPECT_EQ(crea.CreaAccertamentiPN(), ContabilizzazioneQuote::Esito::Annullata);
    }
    EXPECT_TRUE(
        prompt->texts().value(1).startsWith(u"Attenzione, esistono già quote contabilizzate per l'anno"_s))
        << prompt->texts().join(u'|').toStdString();
}

// The body coded KUVAS: a registration code, matched in CodiceIscrizione and kept there.
TEST_P(ImportaXLS, ARegistrationCodeIsKeptWhereTheNextImportMatchesIt) {
    // Must be set before the import object and the list of fields are used: it turns the first
    // field from fiscal code into registration code.
    Globale::Ente().CodCliente = u"KUVAS"_s;
    EXPECT_EQ(CampiXLS(true).front().Testo, u"Codice Iscrizione *"_s);
    UseScriptedPrompt prompt;
    InsiemeQuote q;
    ImportazioneXLS x(q);
    x.Campi = {0, 1};
    const QString file = foglio({u"Codice"_s, u"Nome"_s}, {{"a12", "Neri Paolo"}});
    ASSERT_TRUE(x.Controlla(file));
    prompt->answer(Answer::Yes);
    ASSERT_TRUE(x.Importa());
    // The code is stored in capitals, A12 for a12, and must not end up in the fiscal code.
    EXPECT_EQ(
        conta(
            u"SELECT COUNT(*) FROM CliFor WHERE CodiceIscrizione = 'A12' AND (CodFisc IS NULL OR CodFisc = '')"_s),
        1);
    // No amount is among the ticked fields, so the import writes the registry alone.
    EXPECT_FALSE(x.ConQuote());
    ASSERT_TRUE(x.Controlla(file));
    // The sheet still says a12 and the record A12: the match works because the code is brought to
    // the same case.
    EXPECT_EQ(tmp(u"FlNew"_s), QStringList{u"0"_s});
}

INSTANTIATE_TEST_SUITE_P(Tipi, ImportaXLS, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
