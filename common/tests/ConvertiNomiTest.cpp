/*
 * Tests how Italian fiscal codes, full names, municipalities and countries are looked up and
 * split, and the dialog that lets a user pick a split. The fixture builds one SQLite file of
 * municipalities per suite, and its tests open that file by folder through claConvertiNomi. Tests
 * that need no municipalities stand outside the fixture and run without a database or on a small
 * one of their own. The dialog tests hand a claConvertiNomi to frmScegli by pointer and read the
 * choice back from that same object. Two pieces of state are process-wide, the clock seam and the
 * FlBrenvik flag, and each is put back after use.
 */
#include "common/run/Seams.h"
#include "common/values/ItaliaComuni.h"
#include "common/values/claConvertiNomi.h"
#include "common/values/claNazioni.h"
#include "common/widgets/frmScegli.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Decodes as UTF-8, so the accented literals in the tables below arrive intact whatever the
// system's locale.
QString qs(const char* s) {
    return QString::fromUtf8(s);
}

// The reference database built once from the embedded list, with one cadastral
// code given to a second row so that an ambiguous code can be shown.
class ConvertiNomi : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, so the costly build is shared through the
    // static dir_. Tests may read the main file but should not change its rows, since later tests
    // see the same file.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        ItaliaComuni::CreaDatabase(dir_->filePath(QStringLiteral("ItaliaComuni.db")));
        auto c = db::Connection::open(
            db::ConnectionOptions::sqlite(dir_->filePath(QStringLiteral("ItaliaComuni.db"))));
        // H501 already belongs to Roma. With this second row the code no longer names one
        // municipality, while the name Roma still leads to H501.
        c->exec(QStringLiteral(
            "INSERT INTO ItaliaComuni (Comune, Provincia, ISTAT) VALUES ('Doppione', 'XX', 'H501')"));
    }
    // Deleting the QTemporaryDir removes the folder with its files. The pointer is a plain static,
    // so without this the folder would stay on disk.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // A fiscal code holds only two digits of the year, so the century has to be inferred. A fixed
    // day keeps the expected birth dates from depending on when the tests run.
    void SetUp() override {
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2026, 6, 1), QTime(9, 0))));
    }
    void TearDown() override { Seams::setClock(nullptr); }
    // Ends with a slash because setDbPath is given a folder and the tests append file names
    // directly.
    static QString cartella() { return dir_->path() + u'/'; }
    static QTemporaryDir* dir_;
};
QTemporaryDir* ConvertiNomi::dir_ = nullptr;

TEST_F(ConvertiNomi, DatabaseHoldsCadastralCodes) {
    auto c =
        db::Connection::open(db::ConnectionOptions::sqlite(cartella() + QStringLiteral("ItaliaComuni.db")));
    EXPECT_GT(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM ItaliaComuni")), 7800);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ISTAT FROM ItaliaComuni WHERE Comune = 'Milano'")).toString(),
              QStringLiteral("F205"));
    // Building again over an existing file replaces it whole.
    ItaliaComuni::CreaDatabase(dir_->filePath(QStringLiteral("altro/ItaliaComuni.db")));
    ItaliaComuni::CreaDatabase(dir_->filePath(QStringLiteral("altro/ItaliaComuni.db")));
    // No file with the .nuovo suffix may be left beside the database once the second build has
    // returned.
    EXPECT_FALSE(QFile::exists(dir_->filePath(QStringLiteral("altro/ItaliaComuni.db.nuovo"))));
}

TEST_F(ConvertiNomi, DecodesFiscalCodes) {
    // Characters 7-8 give the year, 9 the month letter, 10-11 the day (plus 40 for a woman) and
    // 12-15 the municipality. So 70M41F205 is 1 August 1970, female, Milano, and day 71 is the
    // 31st. With the clock in 2026, year 05 reads as 2005 but 10 as 1910. Date and place are
    // decoded apart: a bad day still leaves the municipality, and an unknown municipality still
    // leaves the date.
    struct Caso {
        const char* codice;
        const char* sesso;
        QDate nascita;
        const char* comune;
        const char* provincia;
    } casi[] = {
        {"RSSMRA85T10A562S", "M", QDate(1985, 12, 10), "San Giuliano Terme", "PI"},
        {"VRDLGU70M41F205M", "F", QDate(1970, 8, 1), "Milano", "MI"},
        {"RSSMRA 85T10 A562S", "M", QDate(1985, 12, 10), "San Giuliano Terme", "PI"},  // typed in groups
        {"RSSMRA05T10A562S", "M", QDate(2005, 12, 10), "San Giuliano Terme", "PI"},
        {"RSSMRA10T10A562S", "M", QDate(1910, 12, 10), "San Giuliano Terme", "PI"},
        {"RSSMRA85T71A562S", "F", QDate(1985, 12, 31), "San Giuliano Terme", "PI"},
        // Namesakes' codes: letters in digit places are not translated back.
        {"RSSMRAURTMLARSNL", "M", QDate(), "", ""},
        {"RSSMRA85T10A56NH", "M", QDate(1985, 12, 10), "", ""},
        {"RSSMRA85T1MA562X", "M", QDate(), "San Giuliano Terme", "PI"},
        {"rssmra85t10a562s", "M", QDate(), "", ""},  // lower case: no month, no municipality
        {"RSSMRA85B31A562X", "M", QDate(), "San Giuliano Terme", "PI"},  // 31 February: no date
        {"RSSMRA85T10H501X", "M", QDate(1985, 12, 10), "", ""},          // code of two rows: none
        {"", "M", QDate(), "", ""},
    };
    claConvertiNomi p;
    p.setDbPath(cartella());
    ASSERT_TRUE(p.DatabaseAperto());
    for (const Caso& c : casi) {
        // The same object serves every row, so the rows also check that nothing is carried over:
        // the one with day 71 leaves F, a date and a place, and the next expects M, no date and no
        // place.
        p.setCodiceFiscale(qs(c.codice));
        p.CalcolaNascita();
        EXPECT_EQ(p.Sesso(), qs(c.sesso)) << c.codice;
        EXPECT_EQ(p.DataNascita(), c.nascita) << c.codice;
        EXPECT_EQ(p.ComuneNascita(), qs(c.comune)) << c.codice;
        EXPECT_EQ(p.ProvinciaNascita(), qs(c.provincia)) << c.codice;
    }
    p.setCodiceFiscale(QStringLiteral("RSSMRA85T10A562 "));
    EXPECT_EQ(p.CodiceFiscale(), QStringLiteral("RSSMRA85T10A562 "));  // 16 characters: kept as given
    EXPECT_EQ(p.StatoNascita(), QStringLiteral("ITA"));
    // Codes starting with Z stand for foreign states. The state follows the code just set, with no
    // CalcolaNascita in between.
    p.setCodiceFiscale(QStringLiteral("RSSMRA85T10Z404X"));
    EXPECT_EQ(p.StatoNascita(), QStringLiteral("EE"));
}

TEST_F(ConvertiNomi, WithoutDatabaseNothingIsFound) {
    claConvertiNomi p;
    p.setDbPath(cartella() + QStringLiteral("manca/"));
    EXPECT_FALSE(p.DatabaseAperto());
    p.setCodiceFiscale(QStringLiteral("RSSMRA85T10A562S"));
    // A stale value, to show that CalcolaNascita clears the municipality even when there is no
    // database to search.
    p.setComuneNascita(QStringLiteral("vecchio"));
    p.CalcolaNascita();
    EXPECT_EQ(p.ComuneNascita(), QString());
    EXPECT_EQ(p.TrovaCodiceComune(QStringLiteral("Milano")), QString());
}

TEST_F(ConvertiNomi, CadastralCodeByName) {
    claConvertiNomi p;
    p.setDbPath(cartella());
    // An exact name wins, ignoring case. Failing that, the text is taken as a beginning and counts
    // only if a single name starts with it; otherwise the result is empty.
    struct Caso {
        const char* nome;
        const char* codice;
    } casi[] = {
        {"Milano", "F205"},
        {"Roma", "H501"},  // exact, although other names begin with it
        {"roma", "H501"},
        {"San Giuliano T", "A562"},   // beginning of one name only
        {"San Giuliano", ""},         // beginning of several
        {"Albiano d'Ivrea", "A157"},  // a quote in the name is only a value
        {"x' OR '1'='1", ""},
        {"Nessunluogo", ""},
    };
    for (const Caso& c : casi) EXPECT_EQ(p.TrovaCodiceComune(qs(c.nome)), qs(c.codice)) << c.nome;
}

TEST(ConvertiNomiSplit, FirstNameLetters) {
    // With four or more consonants the first, third and fourth are taken: GIOVANNI has G, V, N, N
    // and gives GNN. With fewer, vowels follow the consonants and X fills up to three, so BO gives
    // BOX and an empty name XXX.
    const std::pair<const char*, const char*> casi[] = {
        {"IAIA", "IAI"},     {"EA", "EAX"},          {"BO", "BOX"},     {"MARCO", "MRC"},
        {"GIOVANNI", "GNN"}, {"A", "AXX"},           {"", "XXX"},       {"B", "BXX"},
        {"BA", "BAX"},       {"MARIAGRAZIA", "MGR"}, {"Nicolò", "NCL"}, {"YARA", "RAA"},
    };
    for (const auto& [testo, lettere] : casi)
        EXPECT_EQ(claConvertiNomi::LettereNome(qs(testo)), qs(lettere)) << testo;
}

TEST(ConvertiNomiSplit, SplitsFullNames) {
    // A split is accepted when both halves give the code's first six letters. For DLCMGR, DE LUCA
    // gives DLC and MARIA GRAZIA gives MGR; cutting one word later still gives DLC, but GRAZIA
    // alone gives GRZ, so that cut is refused.
    struct Caso {
        const char* nome;
        const char* codice;
        const char* cognome;
        const char* nomeProprio;
    } casi[] = {
        {"DE LUCA MARIA GRAZIA", "DLCMGR80A41H501X", "DE LUCA", "MARIA GRAZIA"},
        {"ROSSI MARIO", "XXXYYY80A01H501X", "ROSSI", "MARIO"},  // two words, whatever the code
        {"DE LUCA MARIA GRAZIA", "dlcmgr80a41h501x", "", ""},   // lower-case code never matches
        {"ROSSI", "RSSMRA85T10A562S", "", ""},
        {"VAN DER BERG ANNA", "VNDNNA80A41H501X", "VAN DER BERG", "ANNA"},
    };
    for (const Caso& c : casi) {
        claConvertiNomi p;
        // Converti must clear this old surname even when it finds no split.
        p.setCognome(QStringLiteral("vecchio"));
        const auto parole = p.Converti(qs(c.nome), qs(c.codice));
        // The word list is returned even when no split is found, so a value here does not mean
        // that the names were filled in. The next line dereferences it, hence the ASSERT.
        ASSERT_TRUE(parole.has_value());
        EXPECT_EQ(*parole, qs(c.nome).split(u' '));
        EXPECT_EQ(p.Cognome(), qs(c.cognome)) << c.nome;
        EXPECT_EQ(p.Nome(), qs(c.nomeProprio)) << c.nome;
        EXPECT_EQ(p.CodiceFiscale(), qs(c.codice));
        EXPECT_EQ(p.DataNascita(), QDate());  // stored without decoding
    }
}

TEST(ConvertiNomiSplit, SplitAtWidestBlankRun) {
    // In the second row the blank runs are 1, 2 and 1 wide, so the cut falls at the double blank.
    // A text without blanks goes whole into both fields.
    const std::tuple<const char*, const char*, const char*> casi[] = {
        {"ROSSI    MARIO", "ROSSI", "MARIO"},
        {"DE LUCA  MARIA GRAZIA", "DE LUCA", "MARIA GRAZIA"},
        {"ROSSI", "ROSSI", "ROSSI"},
    };
    for (const auto& [testo, cognome, nome] : casi) {
        claConvertiNomi p;
        p.setCognomeSpaziNome(qs(testo));
        EXPECT_EQ(p.Cognome(), qs(cognome));
        EXPECT_EQ(p.Nome(), qs(nome));
    }
}

TEST(claNazioni, FindsExactlyOneCountry) {
    QTemporaryDir dir;
    auto c = db::Connection::open(db::ConnectionOptions::sqlite(dir.filePath(QStringLiteral("e.db")), true));
    // Both tables get the same three rows; L'ALTRA, added below to Nazioni alone, tells which one
    // a search reads.
    for (const char* tabella : {"TabNazioni", "Nazioni"}) {
        c->exec(
            QStringLiteral("CREATE TABLE %1 (Descrizione TEXT, CodISOA2 TEXT, CodISOA3 TEXT, CodISON3 TEXT)")
                .arg(QLatin1String(tabella)));
        c->exec(QStringLiteral(
                    "INSERT INTO %1 VALUES ('FRANCIA','FR','FRA','250'), ('GERMANIA','DE','DEU','276'), "
                    "('GERMANIA','DD','DDR','278')")
                    .arg(QLatin1String(tabella)));
    }
    c->exec(QStringLiteral("INSERT INTO Nazioni VALUES ('L''ALTRA','LA','LAA','999')"));
    // Holds a raw pointer to the connection, so it is declared after it and destroyed first.
    claNazioni n(c.get());
    EXPECT_TRUE(n.CercaNazione(QStringLiteral("FRANCIA")));
    EXPECT_EQ(n.CodISOA3, QStringLiteral("FRA"));
    EXPECT_EQ(n.CodISON3, QStringLiteral("250"));
    EXPECT_TRUE(n.CercaNazione({}, QStringLiteral("DE")));
    EXPECT_EQ(n.Descrizione, QStringLiteral("GERMANIA"));
    EXPECT_FALSE(n.CercaNazione(QStringLiteral("GERMANIA")));  // two rows
    // A failed search empties the fields instead of keeping the country found before.
    EXPECT_TRUE(n.Descrizione.isEmpty());
    // The criteria given must all match the same row: 278 picks one of the two GERMANIA rows,
    // while FRANCIA with DE matches none.
    EXPECT_TRUE(n.CercaNazione(QStringLiteral("GERMANIA"), {}, {}, QStringLiteral("278")));
    EXPECT_FALSE(n.CercaNazione(QStringLiteral("FRANCIA"), QStringLiteral("DE")));
    EXPECT_FALSE(n.CercaNazione());  // the whole table: several rows
    EXPECT_FALSE(n.CercaNazione(QStringLiteral("L'ALTRA")));
    // The flag switches the search to Nazioni. It is shared by the whole process, so it must be
    // reset below; an ASSERT in between could return early and leave it on.
    Condivisa::FlBrenvik() = true;
    EXPECT_TRUE(n.CercaNazione(QStringLiteral("L'ALTRA")));
    Condivisa::FlBrenvik() = false;
}

// Returns null when the program already runs a QCoreApplication without widgets, and the callers
// then skip. QApplication keeps referring to argc and argv, so they are static to live as long as
// it does.
QApplication* applicazioneGrafica() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char nome[] = "sorvane_common_tests";
        static char* argv[] = {nome, nullptr};
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

TEST(frmScegli, OffersEverySplit) {
    if (!applicazioneGrafica()) GTEST_SKIP() << "no QApplication in this test program";
    claConvertiNomi p;
    // No split yields ZZZZZZ, so the names stay empty and the choice is left to the form.
    p.Converti(QStringLiteral("ROSSI MARIO LUIGI"), QStringLiteral("ZZZZZZ80A01H501X"));
    ASSERT_TRUE(p.Cognome().isEmpty());

    frmScegli f;
    f.setDati(&p);
    f.strFormCaption = QStringLiteral("Percipiente (Persona Fisica)");
    f.Carica();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Scelta del cognome e nome Percipiente (Persona Fisica)"));
    EXPECT_EQ(f.lblCodiceFiscale->text(), QStringLiteral("ZZZZZZ80A01H501X"));
    // Three words can be cut in two places, plus the option to skip.
    ASSERT_EQ(f.Option1.size(), 3);
    EXPECT_EQ(f.Option1[0]->text(), QStringLiteral("Salta"));
    EXPECT_EQ(f.Option1[1]->text(), QStringLiteral("&1 Cognome: ROSSI Nome: MARIO LUIGI"));
    EXPECT_EQ(f.Option1[2]->text(), QStringLiteral("&2 Cognome: ROSSI MARIO Nome: LUIGI"));
    EXPECT_FALSE(f.Option1[1]->isChecked());

    // Checking an option writes to both the text boxes and p at once, before OK is pressed.
    f.Option1[2]->setChecked(true);
    EXPECT_EQ(p.Cognome(), QStringLiteral("ROSSI MARIO"));
    EXPECT_EQ(f.txtNome->text(), QStringLiteral("LUIGI"));
    f.Option1[0]->setChecked(true);
    EXPECT_TRUE(p.Cognome().isEmpty());
    f.txtCognome->setText(QStringLiteral("ROSSI"));
    f.txtNome->setText(QStringLiteral("MARIO LUIGI"));
    // Names typed by hand are in p after OK, even with the skip option checked.
    f.cmdOK->click();
    EXPECT_EQ(p.Cognome(), QStringLiteral("ROSSI"));
    EXPECT_EQ(p.Nome(), QStringLiteral("MARIO LUIGI"));
    EXPECT_EQ(f.result(), QDialog::Accepted);

    // Used again for a one-word name: only "Salta" is left.
    p.Converti(QStringLiteral("ROSSI"), QString());
    // Loading again must rebuild the options rather than add to the three already there.
    f.Carica();
    EXPECT_EQ(f.Option1.size(), 1);
}

TEST(frmScegli, SingleChoiceIsSelected) {
    if (!applicazioneGrafica()) GTEST_SKIP() << "no QApplication in this test program";
    claConvertiNomi p;
    p.Converti(QStringLiteral("ROSSI MARIO"), QString());
    // Two words are split whatever the code, so the surname is emptied here; finding ROSSI again
    // below shows that the preselected option wrote it.
    p.setCognome({});
    frmScegli f;
    f.setDati(&p);
    f.Carica();
    ASSERT_EQ(f.Option1.size(), 2);
    EXPECT_TRUE(f.Option1[1]->isChecked());
    EXPECT_EQ(p.Cognome(), QStringLiteral("ROSSI"));
    EXPECT_EQ(p.Nome(), QStringLiteral("MARIO"));
}

}  // namespace
