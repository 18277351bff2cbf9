/*
 * Runs the maintenance functions against a scratch database, once per database kind. The province
 * update and the menu check go through their registered menu commands, while the VAT detail and
 * the invoice linking call Manutenzione directly with the connection. The fixture puts the same
 * database behind both connections of the run state and creates the CliFor table; a test then adds
 * the other tables it needs.
 */
#include "common/run/FinestraTesto.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "common/testing/TestDb.h"
#include "journal/ServiziGiornale.h"
#include "parties/widgets/ServiziAnagrafiche.h"
#include "shell/Manutenzione.h"
#include "shell/MenuPrincipale.h"
#include "shell/tests/Fixture.h"
#include "shell/widgets/ComandiManutenzione.h"
#include "shell/widgets/RegistroFinestre.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace {

class Manutenzione_ : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        db_ = std::make_unique<testing_db::ScratchDb>(GetParam());
        Globale::AzzeraRun();
        Globale::Run().cnAzienda = db_->connect();
        Globale::Run().cnDitte = db_->connect();
        Globale::Run().AnnoCorrente = 2024;
        // The party table is made for every test. Provincia has no default, so a row inserted
        // without it holds null, a case the province update has to handle.
        cn().exec(QStringLiteral(
            "CREATE TABLE CliFor (Codice INTEGER, RagSoc VARCHAR(255), CodFisc VARCHAR(16), "
            "PIVA VARCHAR(28), Localita VARCHAR(255), Provincia VARCHAR(2), Revisione INTEGER DEFAULT 0)"));
        // esegui finds its commands in the registry, so they have to be registered before a test
        // body runs.
        ComandiManutenzione::registra();
    }
    void TearDown() override {
        FinestraTesto::imposta({});
        // TearDown runs before the members are destroyed, so the run state lets go of its
        // connections while the scratch database still exists.
        Globale::AzzeraRun();
    }
    db::Connection& cn() { return *Globale::Run().cnAzienda; }
    // Runs a menu command without a main window: it looks the command up by name and passes an
    // item with nothing but the name filled in. An unknown name fails the assertion and leaves
    // this helper, not the calling test.
    void esegui(const char* voce) {
        const ComandoMenu* c = RegistroFinestre::comando(QString::fromLatin1(voce));
        ASSERT_TRUE(c) << voce;
        VoceMenu v;
        v.Nome = QString::fromLatin1(voce);
        (*c)(v);
    }
    std::unique_ptr<testing_db::ScratchDb> db_;
    UseScriptedPrompt prompt_;
    // The registry and the journal write their own tables.
    Servizi::InUso<ServiziCliFor> anagrafiche_{std::make_shared<ServiziAnagrafiche>()};
    Servizi::InUso<ServiziPrimaNota> giornale_{std::make_shared<ServiziGiornale>()};
};

TEST_P(Manutenzione_, ProvinceTakenFromTheLocalityOnlyWhereEmpty) {
    // A province is taken when the locality ends with two letters in brackets and the field is
    // null or empty. "Como (Lago) (CO)" gives CO from the last pair. Three letters, a code without
    // brackets or text after the bracket give nothing, and the existing XX is kept although the
    // locality says TO.
    struct Caso {
        int codice;
        const char* localita;
        const char* provincia;  // nullptr: null
        const char* attesa;
    } casi[] = {{1, "Roma (RM)", "", "RM"},       {2, "Milano (MI)", nullptr, "MI"},
                {3, "Torino (TO)", "XX", "XX"},   {4, "Napoli (NAP)", "", ""},
                {5, "Bari BA", "", ""},           {6, "Pisa (PI) centro", "", ""},
                {7, "Como (Lago) (CO)", "", "CO"}};
    for (const Caso& c : casi)
        cn().exec(QStringLiteral("INSERT INTO CliFor (Codice, Localita, Provincia) VALUES (?, ?, ?)"),
                  {c.codice, QString::fromUtf8(c.localita),
                   c.provincia ? QVariant(QString::fromLatin1(c.provincia)) : QVariant()});
    prompt_->answer(Answer::Yes);
    esegui("mnuAggProvinceCliFor");
    // Rows 1, 2 and 7 change, hence 3; rows that were already filled or have no usable code are
    // not counted.
    EXPECT_EQ(prompt_->last(), QStringLiteral("Elborazione terminata, aggiornate 3 anagrafiche."));
    for (const Caso& c : casi) {
        db::Query q =
            cn().query(QStringLiteral("SELECT Localita, Provincia FROM CliFor WHERE Codice = ?"), {c.codice});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text("Provincia"), QString::fromLatin1(c.attesa)) << c.localita;
        // The code is copied, not moved: the locality keeps its bracketed part.
        EXPECT_EQ(q.text("Localita"), QString::fromUtf8(c.localita));
    }
    // Answered No: nothing is touched.
    cn().exec(QStringLiteral("INSERT INTO CliFor (Codice, Localita) VALUES (8, 'Lecce (LE)')"));
    prompt_->answer(Answer::No);
    esegui("mnuAggProvinceCliFor");
    // The row was inserted without a province, so a value that is still null shows that the update
    // did not write to it.
    EXPECT_TRUE(cn().scalar(QStringLiteral("SELECT Provincia FROM CliFor WHERE Codice = 8")).isNull());
}

TEST_P(Manutenzione_, MenuCheckListsItemsMissingFromProcedure) {
    cn().exec(QStringLiteral("CREATE TABLE Procedure (Procedura VARCHAR(50))"));
    QStringList mancanti{QStringLiteral("mnuCliFor"), QStringLiteral("mnuAggProvinceCliFor")};
    // A name can occur more than once in the menu, so the set keeps Procedure to one row per name.
    QSet<QString> inserite;
    for (const VoceMenu& v : Globale::VociMenu())
        if (!mancanti.contains(v.Nome) && !inserite.contains(v.Nome)) {
            inserite.insert(v.Nome);
            cn().exec(QStringLiteral("INSERT INTO Procedure (Procedura) VALUES (?)"), {v.Nome});
        }
    QString mostrato;
    // The text window is replaced by a function that stores its text in a local. TearDown clears
    // it so that the reference is not used after the test.
    FinestraTesto::imposta([&mostrato](const QString& t, bool) { mostrato = t; });
    esegui("mnuControlloMenu");
    // In the menu's order, each once per occurrence.
    QStringList attese;
    // The expected list is built from the menu itself, so its order and repetitions follow
    // VociMenu and not the order in which the names were chosen above.
    for (const VoceMenu& v : Globale::VociMenu())
        if (mancanti.contains(v.Nome)) attese << v.Nome;
    ASSERT_FALSE(attese.isEmpty());
    EXPECT_EQ(mostrato, QStringLiteral("I seguenti menù non sono codificati su Procedure: \n") +
                            attese.join(u'\n') + u'\n');
    for (const QString& m : mancanti)
        cn().exec(QStringLiteral("INSERT INTO Procedure (Procedura) VALUES (?)"), {m});
    // The earlier text is cleared so that an empty string after the second run means no text
    // window was opened; the good result goes to the prompt instead.
    mostrato.clear();
    esegui("mnuControlloMenu");
    EXPECT_TRUE(mostrato.isEmpty());
    EXPECT_EQ(prompt_->last(), QStringLiteral("Menu` OK"));
}

TEST_P(Manutenzione_, VatDetailKeepsRowsWithoutPartyOrCodes) {
    cn().exec(QStringLiteral(
        "CREATE TABLE PrimaNotaTesta (Anno INTEGER, NumReg INTEGER, DataReg DATE, Descrizione VARCHAR(255), "
        "RegIVA INTEGER, TipProt VARCHAR(2), NumProt INTEGER, DataProt DATE, CliFor INTEGER, NumDoc "
        "VARCHAR(20), "
        "DataDoc DATE, TotDoc BIGINT, TotIVA BIGINT, TotIVASP BIGINT, FlIvaSospesa INTEGER, AnnoRif INTEGER, "
        "NumRif VARCHAR(20), DataRif DATE, Contratto VARCHAR(50), IDFatturaPA VARCHAR(50))"));
    cn().exec(
        QStringLiteral("CREATE TABLE PrimaNotaIva (Anno INTEGER, NumReg INTEGER, Riga INTEGER, CodIVA "
                       "VARCHAR(2), Aliquota BIGINT, "
                       "Imponibile BIGINT, Imposta BIGINT, ImpostaSP BIGINT, Indetraibile BIGINT)"));
    cn().exec(QStringLiteral("CREATE TABLE TabIvaCod (Codice VARCHAR(2), Descrizione VARCHAR(255))"));
    cn().exec(QStringLiteral("CREATE TABLE TabIvaReg (Codice INTEGER, Descrizione VARCHAR(255))"));
    cn().exec(
        QStringLiteral("CREATE TABLE TabProvince (SiglaProvincia VARCHAR(2), Descrizione VARCHAR(255), "
                       "CodRegione VARCHAR(2))"));
    cn().exec(QStringLiteral("INSERT INTO CliFor (Codice, RagSoc, Provincia) VALUES (1, 'Fornitore', 'RM')"));
    cn().exec(QStringLiteral("INSERT INTO TabProvince VALUES ('RM', 'Roma', '12')"));
    cn().exec(QStringLiteral("INSERT INTO TabIvaCod VALUES ('22', 'Aliquota 22')"));
    cn().exec(QStringLiteral(
        "INSERT INTO PrimaNotaTesta (Anno, NumReg, CliFor, TotDoc) VALUES (2024, 1, 1, 1220000)"));
    // Party 99 does not exist, and the line added below for this entry has code ZZ, which is not
    // in TabIvaCod. The entry must still appear, with the looked-up fields null.
    cn().exec(QStringLiteral("INSERT INTO PrimaNotaTesta (Anno, NumReg, CliFor) VALUES (2024, 2, 99)"));
    cn().exec(QStringLiteral("INSERT INTO PrimaNotaTesta (Anno, NumReg, CliFor) VALUES (2023, 3, 1)"));
    // Header and line are joined by year as well as number, so the line of entry 3 gets 2023 like
    // its header.
    for (int reg : {1, 2, 3})
        cn().exec(QStringLiteral("INSERT INTO PrimaNotaIva (Anno, NumReg, Riga, CodIVA, Imponibile) VALUES "
                                 "(?, ?, 1, ?, 1000000)"),
                  {reg == 3 ? 2023 : 2024, reg, reg == 1 ? QStringLiteral("22") : QStringLiteral("ZZ")});
    db::Query q = cn().query(Manutenzione::SqlDettaglioIva(cn(), 2024));
    // The count and the first and last names fix the layout of the result: 31 columns, index 0 to
    // 30. Names are compared in lower case so that the database's own spelling does not matter.
    ASSERT_EQ(q.columnCount(), 31);
    EXPECT_EQ(q.columnName(0).toLower(), QStringLiteral("anno"));
    EXPECT_EQ(q.columnName(30).toLower(), QStringLiteral("indetraibile"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("Anagrafica"), QStringLiteral("Fornitore"));
    EXPECT_EQ(q.text("CodRegione"), QStringLiteral("12"));
    EXPECT_EQ(q.text("Descrizione_IVA"), QStringLiteral("Aliquota 22"));
    // Amounts are stored as whole ten-thousandths: 1220000 / 10000 = 122.00.
    EXPECT_EQ(q.amount("Totale_Doc").toPlain(), QStringLiteral("122.00"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer("Num_Reg"), 2);
    EXPECT_TRUE(q.isNull("Anagrafica"));
    // Entry 3 belongs to 2023 and stays out of the 2024 result.
    EXPECT_FALSE(q.next());
}

TEST_P(Manutenzione_, ReceivedInvoicesLinkedToTheirEntries) {
    cn().exec(
        QStringLiteral("CREATE TABLE PrimaNotaTesta (Anno INTEGER, NumReg INTEGER, CliFor INTEGER, "
                       "NumDoc VARCHAR(20), DataDoc DATE, TotDoc BIGINT, IDFatturaPA VARCHAR(50))"));
    cn().exec(QStringLiteral(
        "INSERT INTO CliFor (Codice, CodFisc, PIVA) VALUES (7, '01234567890', '01234567890')"));
    // The date is written by the connection's dialect and placed in the statement text, since the
    // way to write it can differ between database kinds.
    const QString data = cn().dialect().dateLiteral(QDate(2024, 3, 5));
    // One entry for A (total differs but the file's total is 0), two for B, one already linked.
    for (const auto& [reg, doc, tot, idf] :
         {std::tuple{1, "A", 5000000, ""}, std::tuple{2, "B", 1000000, ""}, std::tuple{3, "B", 2000000, ""},
          std::tuple{4, "C", 1000000, "IT01234567890_00003"}})
        cn().exec(QStringLiteral("INSERT INTO PrimaNotaTesta VALUES (2024, ?, 7, ?, ") + data +
                      QStringLiteral(", ?, ?)"),
                  {reg, QString::fromLatin1(doc), qint64(tot), QString::fromLatin1(idf)});
    QTemporaryDir cartella;
    const std::map<QString, std::pair<QString, qint64>> fatture = {
        {QStringLiteral("IT01234567890_00001"), {QStringLiteral("A"), 0}},
        {QStringLiteral("IT01234567890_00002"), {QStringLiteral("B"), 0}},
        {QStringLiteral("IT01234567890_00003"), {QStringLiteral("C"), 0}},
        {QStringLiteral("IT01234567890_00004"), {QStringLiteral("B"), 2000000}}};
    // The files are left empty: the name is what counts, because the service below answers from
    // the map by the name without its extension.
    for (const auto& [id, _] : fatture) {
        QFile f(cartella.filePath(id + QStringLiteral(".xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto s = std::make_shared<testing_servizi::FatturaElettronica>();
    Servizi::InUso<ServiziFatturaElettronica> uso(s);
    s->cartella = [&cartella](int) { return cartella.path(); };
    // Takes the place of reading the file. The map's at would throw for a name it does not hold,
    // so the folder must contain just the files made above.
    s->carica = [&fatture](const QString& file) -> std::optional<Manutenzione::FatturaRicevuta> {
        const auto& [doc, tot] = fatture.at(QFileInfo(file).completeBaseName());
        Manutenzione::FatturaRicevuta f;
        f.CodFiscCedente = QStringLiteral("01234567890");
        f.NumeroDocumento = doc;
        f.DataDocumento = QDate(2024, 3, 5);
        f.TotaleDocumento = Amount::fromRaw(tot);
        return f;
    };
    auto leggi = [this](int reg) {
        return cn()
            .scalar(QStringLiteral("SELECT IDFatturaPA FROM PrimaNotaTesta WHERE NumReg = ?"), {reg})
            .toString();
    };
    // With false as the last argument the matches are worked out and reported but not stored, so
    // the same call can be repeated with true.
    const Manutenzione::EsitoIdFattura prova = Manutenzione::AggiornaIdFattura(cn(), 2024, false);
    // Number B with a total of 0 fits entries 2 and 3, so file 00002 is ambiguous. File 00004 has
    // the same number but a total of 2000000, which leaves entry 3 alone.
    EXPECT_EQ(prova.problemi,
              QStringList{QStringLiteral("IT01234567890_00002: troppe registrazioni trovate!")});
    // A total of 0 is not compared, so file 00001 matches entry 1 in spite of its 5000000. File
    // 00003 is already linked to entry 4 and appears in neither list.
    EXPECT_EQ(prova.trovate, (QStringList{QStringLiteral("IT01234567890_00001: fattura trovata reg. 1"),
                                          QStringLiteral("IT01234567890_00004: fattura trovata reg. 3")}));
    EXPECT_TRUE(leggi(1).isEmpty());
    const Manutenzione::EsitoIdFattura fatto = Manutenzione::AggiornaIdFattura(cn(), 2024, true);
    EXPECT_EQ(fatto.trovate, prova.trovate);
    EXPECT_EQ(leggi(1), QStringLiteral("IT01234567890_00001"));
    EXPECT_EQ(leggi(3), QStringLiteral("IT01234567890_00004"));
    // Entry 2 could be matched only by the ambiguous file, so it stays without an identifier even
    // in the run that writes.
    EXPECT_TRUE(leggi(2).isEmpty());
    s = {};
}

// Runs each of the tests above once for each database kind, with the kind in the test's name.
INSTANTIATE_TEST_SUITE_P(Kinds, Manutenzione_, SORVANE_BOTH_KINDS, KindName());

}  // namespace
