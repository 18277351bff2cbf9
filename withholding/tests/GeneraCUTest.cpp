// The CU files of the layouts 2015 to 2025 and their CSV: the frame of every
// record, the fixed fields of A, B, D, H and Z, the cells each layout writes,
// and the refusals that leave no file behind.

#include "common/run/FinestraTesto.h"
#include "common/testing/RunDiProva.h"
#include "withholding/tests/CUProva.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <clocale>

using namespace Qt::StringLiterals;
using namespace prova;

namespace {

// The tests fill cu_, call genera() and read the result back from disk. Each call writes over the
// same pair of files, so file() and csv() concern the last successful run.
class GeneraCU : public ::testing::Test {
  protected:
    void SetUp() override {
        corpo(cu_);
        base_ = dir_.filePath(u"CU"_s);
        // Texts meant for the text window are collected instead, so a test can compare the
        // findings word for word.
        FinestraTesto::imposta([this](const QString& t, bool) { testi_ << t; });
    }
    // The function set in SetUp() captures this fixture, so it has to be removed before the
    // fixture is destroyed.
    void TearDown() override { FinestraTesto::imposta({}); }
    bool genera(int anno, bool sostituzione = false) {
        return cu_.GeneraCU(anno, base_ + u".txt"_s, sostituzione);
    }
    QList<QByteArray> file() { return record(base_ + u".txt"_s); }
    QStringList csv() {
        QStringList l = QString::fromLatin1(leggi(base_ + u".csv"_s)).split(u"\r\n"_s);
        // Each row ends with CR LF, so splitting leaves an empty piece after the last one; without
        // dropping it a heading alone would count as two rows.
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    // The D and H records of payee n (1-based).
    QByteArray d(int n) { return file().at(2 * n); }
    // Records A and B take places 0 and 1, so payee 1 has D at 2 and H at 3, and payee 2 has them
    // at 4 and 5.
    QByteArray h(int n) { return file().at(2 * n + 1); }

    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    QTemporaryDir dir_;
    QString base_;
    claCU cu_;
    QStringList testi_;
};

TEST_F(GeneraCU, TheFileOf2025WithThreePayees) {
    professionista(cu_);
    societa(cu_);
    professionista(cu_, u"VRDGPP75C10F205Z"_s).ImportoINPS = euro(10000);
    cu_.Telefono = u"0382-123456"_s;  // not digits alone: no cell
    // The comma whatever the machine's locale.
    for (const char* locale : {"C", "en_US.UTF-8", "it_IT.UTF-8"}) {
        // The C library and Qt keep separate locales, and either could turn the comma into a
        // point, so both are changed. If the machine lacks a locale, setlocale() changes nothing,
        // but the Qt half still applies.
        std::setlocale(LC_ALL, locale);
        // Cuts the encoding off: "it_IT.UTF-8" becomes "it_IT", while "C" stays as it is.
        QLocale::setDefault(QLocale(QString::fromLatin1(locale).section(u'.', 0, 0)));
        ASSERT_TRUE(genera(2025)) << prompt_->texts().join(u" | "_s).toStdString();
        const QByteArray tutto = leggi(base_ + u".txt"_s);
        // A, B, three pairs of D and H, and Z make 9 records of 1900 bytes, line end included.
        ASSERT_EQ(tutto.size(), 1900 * 9);
        const QList<QByteArray> r = file();
        QByteArray tipi;
        for (int i = 0; i < r.size(); ++i) {
            tipi += r[i].at(0);
            EXPECT_EQ(tutto.mid(1900 * i + 1897, 3), QByteArray("A\r\n")) << i;
        }
        EXPECT_EQ(tipi, "ABDHDHDHZ");
        EXPECT_EQ(colonne(r[0], 16, 20), "CUR25");
        // Without an intermediary the supplier type is 01, followed by the body's 11 digits padded
        // with blanks to 16.
        EXPECT_EQ(colonne(r[0], 21, 38), "0180012345678     ");
        EXPECT_EQ(colonne(r[1], 402, 409), "00000003");
        EXPECT_EQ(colonne(r[1], 92, 92), "0");
        // The commitment, its date and the signature of the intermediary, 1 + 8 + 1 columns, are
        // zeros when there is none.
        EXPECT_EQ(colonne(r[1], 428, 437), "0000000000");
        EXPECT_EQ(colonne(r[1], 309, 310), "00");
        EXPECT_EQ(colonne(r[1], 311, 328), "RSSMRA70A01F205X01");
        EXPECT_EQ(colonne(r[1], 527, 527), "0");
        // Records 6 and 7 are the D and H of the third payee, which must carry the same
        // progressive number.
        EXPECT_EQ(colonne(r[6], 42, 46), "00003");
        EXPECT_EQ(colonne(r[7], 42, 46), "00003");
        // The 23 columns are 17 for the identifier of the submission replaced and 6 for its
        // progressive, zeros in an ordinary one.
        EXPECT_EQ(colonne(r[2], 47, 69), QByteArray(23, '0'));
        EXPECT_EQ(colonne(r[2], 84, 84), " ");
        const Celle h1 = celle(r[3]);
        // The whole list is compared, so an extra cell or a different order fails too.
        EXPECT_EQ(codici(h1), (QList<QByteArray>{"AU001001", "AU001004", "AU001008", "AU001009"}));
        // A cell's value is 16 characters wide: amounts and dates are pushed to the right, texts
        // to the left.
        EXPECT_EQ(valore(h1, "AU001004"), "         1234,50");
        EXPECT_EQ(valore(h1, "AU001009"), "          246,90");
        EXPECT_EQ(valore(celle(r[7]), "AU001035"), "          100,00");
        const Celle d1 = celle(r[2]);
        EXPECT_FALSE(ha(d1, "DA001008"));
        EXPECT_EQ(valore(d1, "DA002005"), "        01021980");
        EXPECT_EQ(valore(d1, "DA002007"), "TO              ");
        EXPECT_EQ(valore(d1, "DA003001"), "        10032025");
        // A company: its name alone in DA002002.
        const Celle d2 = celle(r[4]);
        // The name has 22 characters and the first cell holds 16; the rest goes on in further
        // cells, while the CSV row below has it whole.
        EXPECT_EQ(valore(d2, "DA002002"), "STUDIO ASSOCIATO");
        for (const char* c : {"DA002003", "DA002004", "DA002005", "DA002006", "DA002007"})
            EXPECT_FALSE(ha(d2, c));
        EXPECT_EQ(valore(d2, "DA002020"), "PAVIA           ");
        const QStringList l = csv();
        ASSERT_EQ(l.size(), 4);
        EXPECT_TRUE(l[0].startsWith(u"Progressivo;CodiceFiscale;Cognome o Ragione Sociale;"_s));
        for (const QString& riga : l) EXPECT_EQ(riga.count(u';'), 28) << riga.toStdString();
        // The CSV drops the closing zeros that the cells keep: 1234,5 here against 1234,50 in
        // AU001004.
        EXPECT_EQ(l[1],
                  u"1;BNCLRA80B41L219K;BIANCHI;LAURA;F;01/02/1980;TORINO;TO;MILANO;MI;F205;;;A;1234,5;;0;"
                  u"1234,5;246,9;0;;;;;;0;0;0;0"_s);
        // The apostrophe precedes a fiscal code made of digits alone, whose leading zero a
        // spreadsheet would drop; the code with letters in the row above has none.
        EXPECT_TRUE(l[2].startsWith(u"2;'01234567890;STUDIO ASSOCIATO VERDI;;;;;;PAVIA;PV;G388;"_s));
        EXPECT_TRUE(l[3].endsWith(u";0;100;0;0"_s));
    }
    // Both locales belong to the whole process, so they are put back for the tests that follow.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    const QByteArray z = file().last();
    // Six counters of nine digits: 1, 0, 3, 0, 3, 0. They match the one B, the three D and the
    // three H of the file.
    EXPECT_EQ(colonne(z, 16, 69), "000000001000000000000000003000000000000000003000000000");
    EXPECT_TRUE(prompt_->last().startsWith(u"Generato file "_s + base_ + u".txt\nGenerato file "_s));
}

TEST_F(GeneraCU, IntermediarySubstitutionAndBirthAbroad) {
    cu_.CodiceFiscaleIntermediario = u"CNTSTD60A01G388P"_s;
    cu_.DataImpegno = QDate(2025, 2, 28);
    claCUDettaglio& p = professionista(cu_, u"SMTJHN70A01Z114K"_s);
    // An Italian province is given on purpose. The fiscal code has Z114 as birthplace, and codes
    // with Z are foreign states, so EE is written in place of LO.
    p.ProvinciaNascita = u"LO"_s;
    p.IdInvio = u"25021012345678901"_s;
    p.ProgressivoInvio = u"000042"_s;
    ASSERT_TRUE(genera(2025, true));
    const QList<QByteArray> r = file();
    EXPECT_EQ(colonne(r[0], 21, 38), "10CNTSTD60A01G388P");
    // The intermediary's 16 characters, then 2 for the commitment, 28022025 for its date and 1 for
    // the signature.
    EXPECT_EQ(colonne(r[1], 412, 437), "CNTSTD60A01G388P2280220251");
    EXPECT_EQ(colonne(r[1], 92, 92), "1");
    // The 17 characters of the identifier followed by the 6 of the progressive.
    EXPECT_EQ(colonne(r[2], 47, 69), "25021012345678901000042");
    EXPECT_EQ(colonne(r[2], 84, 84), "S");
    EXPECT_EQ(valore(celle(r[2]), "DA002007"), "EE              ");
}

TEST_F(GeneraCU, WithoutPayeesTheFileHoldsABAndZ) {
    // Given with or without ".txt", the same two files.
    for (const QString& percorso : {base_, base_ + u".txt"_s}) {
        ASSERT_TRUE(cu_.GeneraCU2025(percorso, false));
        const QList<QByteArray> r = file();
        ASSERT_EQ(r.size(), 3);
        EXPECT_EQ(r[0].left(1) + r[1].left(1) + r[2].left(1), "ABZ");
        EXPECT_EQ(csv().size(), 1);
        EXPECT_FALSE(QFile::exists(base_ + u".txt.txt"_s));
        // Both files are removed so that the second pass cannot succeed on what the first one
        // wrote.
        QFile::remove(base_ + u".txt"_s);
        QFile::remove(base_ + u".csv"_s);
    }
}

// What each layout year writes where it differs from the others.
TEST_F(GeneraCU, EveryLayoutYear) {
    // One payee has a value for the fields that differ between layouts, so a cell absent in some
    // year is absent because of the layout and not for want of data.
    claCUDettaglio& p = professionista(cu_);
    p.ImportoINPS_Ente = euro(10000);
    p.ImportoSpese = euro(2000);
    p.CodiceEP = u"2"_s;
    p.TipoRapportoEP = u"09"_s;
    p.CatParticolari = u"A"_s;
    p.CodiceStatoEstero = u"001"_s;
    p.DenominazioneEP = u"INPS"_s;
    cu_.EventiEcz = 1;
    const struct {
        int anno;
        // The two columns are read alike for every year, but from 2017 to 2020 the event takes
        // only column 309, so "1R" is the event 1 plus the first letter of the representative's
        // code at 310. From 2021 the event is "01" and the code moves to 311.
        const char* eventi;  // B from 309
        int rappCF;          // where the representative's fiscal code starts
        const char* domicilio;
        int campiCsv;
        bool z61;
        // Cell codes that must and must not appear, looked for in records D and H together.
        std::vector<const char*> presenti, assenti;
    } casi[] = {
        {2015,
         "  ",
         321,
         "DA002023",
         19,
         false,
         {"AU001020", "AU001022"},
         {"AU001034", "AU001030", "DA002008", "DA002025", "AU001031"}},
        {2016,
         "  ",
         321,
         "DA002023",
         27,
         false,
         {"AU001031", "AU001034", "DA002025"},
         {"DA002008", "AU001022"}},
        {2017,
         "1R",
         310,
         "DA002023",
         29,
         false,
         {"DA002008", "AU001034"},
         {"AU001031", "DA002020", "DA002011"}},
        {2018, "1R", 310, "DA002020", 29, true, {"DA002020", "DA002022"}, {"DA002023", "AU001031"}},
        {2019, "1R", 310, "DA002020", 29, true, {"DA002020"}, {"DA002011"}},
        {2020, "1R", 310, "DA002020", 29, true, {"DA002020"}, {"DA002011"}},
        {2021, "01", 311, "DA002020", 29, true, {"DA002011"}, {"AU001031"}},
        {2022, "01", 311, "DA002020", 29, true, {"DA002011"}, {"AU001031"}},
        {2023, "01", 311, "DA002020", 29, true, {"DA002011"}, {"AU001031"}},
        {2024, "01", 311, "DA002020", 29, true, {"DA002011"}, {"AU001031"}},
        {2025, "01", 311, "DA002020", 29, true, {"AU001031", "DA002011"}, {"AU001022"}},
    };
    for (const auto& k : casi) {
        // Names the year in any failure, since every layout goes through the same lines.
        SCOPED_TRACE(k.anno);
        ASSERT_TRUE(genera(k.anno)) << prompt_->texts().join(u" | "_s).toStdString();
        const QList<QByteArray> r = file();
        EXPECT_EQ(colonne(r[0], 16, 20), "CUR" + QByteArray::number(k.anno % 100));
        EXPECT_EQ(colonne(r[1], 309, 310), k.eventi);
        EXPECT_EQ(colonne(r[1], k.rappCF, k.rappCF + 15), "RSSMRA70A01F205X");
        // An unused stretch of record B: zeros up to 2016, blanks afterwards.
        EXPECT_EQ(colonne(r[1], 394, 401), k.anno <= 2016 ? "00000000" : "        ");
        EXPECT_EQ(colonne(r[1], 527, 527), k.anno >= 2022 ? "0" : " ");
        EXPECT_EQ(colonne(r.last(), 61, 69), k.z61 ? "000000000" : "         ");
        const Celle tutte = celle(r[2]) + celle(r[3]);
        EXPECT_EQ(valore(tutte, k.domicilio), "MILANO          ");
        for (const char* c : k.presenti) EXPECT_TRUE(ha(tutte, c)) << c;
        for (const char* c : k.assenti) EXPECT_FALSE(ha(tutte, c)) << c;
        // Fields are the semicolons plus one. Row and heading are counted separately, because a
        // column added to just one of them would shift the data under the wrong titles.
        EXPECT_EQ(csv().at(1).count(u';') + 1, k.campiCsv);
        EXPECT_EQ(csv().at(0).count(u';') + 1, k.campiCsv);
    }
}

TEST_F(GeneraCU, DifferencesBetweenLayouts) {
    claCUDettaglio& p = professionista(cu_);
    p.ImportoINPS_Ente = euro(10000);
    p.CodiceEP = u"2"_s;
    p.TipoRapportoEP = u"09"_s;
    p.Codice = 5;
    p.ImportoNS = euro(30000);
    p.flSoggettoNonResidente = true;
    ASSERT_TRUE(genera(2015));
    // The body's share of 100,00 goes to AU001020 only in the 2015 layout; the later ones tried
    // below have it in AU001034.
    EXPECT_EQ(valore(celle(h(1)), "AU001020"), "          100,00");
    EXPECT_EQ(csv().at(1),
              u"1;BNCLRA80B41L219K;BIANCHI;LAURA;F;01/02/1980;TORINO;TO;MILANO;MI;A;1234,5;5;300;"
              u"1234,5;246,9;100;0;0"_s);
    for (const int anno : {2016, 2019, 2025}) {
        ASSERT_TRUE(genera(anno));
        EXPECT_EQ(valore(celle(h(1)), "AU001034"), "          100,00") << anno;
        EXPECT_FALSE(ha(celle(h(1)), "AU001020")) << anno;
    }
    ASSERT_TRUE(genera(2016));
    // The same cell has a different source by year: CodiceEP, "2", in 2016 and TipoRapportoEP,
    // "09", in 2025.
    EXPECT_EQ(valore(celle(h(1)), "AU001031"), "2               ");
    ASSERT_TRUE(genera(2025));
    EXPECT_EQ(valore(celle(h(1)), "AU001031"), "09              ");
    // A non-resident's not-taxed amount.
    ASSERT_TRUE(genera(2019));
    // In 2019 a non-resident's 300,00 goes to AU001005 without a code; in 2018 residence makes no
    // such difference, and code 5 and amount go to AU001006 and AU001007.
    EXPECT_EQ(valore(celle(h(1)), "AU001005"), "          300,00");
    EXPECT_FALSE(ha(celle(h(1)), "AU001006"));
    ASSERT_TRUE(genera(2018));
    EXPECT_FALSE(ha(celle(h(1)), "AU001005"));
    EXPECT_EQ(valore(celle(h(1)), "AU001006"), "               5");
    EXPECT_EQ(valore(celle(h(1)), "AU001007"), "          300,00");
    // Resident, 2025: the code and the amount.
    p.flSoggettoNonResidente = false;
    // p refers to the detail inside cu_, so changing it is enough for the next genera() to see it.
    ASSERT_TRUE(genera(2025));
    EXPECT_EQ(valore(celle(h(1)), "AU001006"), "               5");
    EXPECT_FALSE(ha(celle(h(1)), "AU001005"));
    // The CodRit of the CSV: empty for 0 from 2017, a number before.
    p.Codice = 0;
    ASSERT_TRUE(genera(2017));
    // section() counts from 0, so this is the sixteenth field; in 2016 the same column is the
    // fourteenth.
    EXPECT_EQ(csv().at(1).section(u';', 15, 15), QString());
    ASSERT_TRUE(genera(2016));
    EXPECT_EQ(csv().at(1).section(u';', 13, 13), u"0"_s);
    // The events and the substitution of the layouts before 2018.
    ASSERT_TRUE(genera(2017, true));
    // Substitution was requested, yet both places keep their ordinary value, where 2025 writes "1"
    // and "S".
    EXPECT_EQ(colonne(file()[1], 92, 92), "0");
    EXPECT_EQ(colonne(d(1), 84, 84), " ");
}

TEST_F(GeneraCU, ACheckerFindingWritesNothing) {
    professionista(cu_);
    int anno = -1;
    // A text that is not empty is a finding and stops the writer. The function refers to the local
    // anno, so it must not be called once this test has ended.
    cu_.Verifica = [&](claCU&, int a) {
        anno = a;
        return u"Codice fiscale del percipiente n. 1 non valido"_s;
    };
    EXPECT_FALSE(genera(2025));
    // The checker receives the income year, one less than the layout: 2024 for 2025.
    EXPECT_EQ(anno, 2024);
    EXPECT_EQ(prompt_->last(),
              u"Si sono verificati degli errori nel controllo dei dati da inserire nella dichiarazione."_s);
    EXPECT_EQ(testi_, QStringList{u"Codice fiscale del percipiente n. 1 non valido"_s});
    // The folder is wholly empty: neither the two files nor any temporary one is left by a
    // refusal.
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
    // The 2015 layout asks the checks of its income year too.
    EXPECT_FALSE(genera(2015));
    EXPECT_EQ(anno, 2014);
    // Without a checker of its own the certificate's checks run: a signature of
    // the wrong year stops the writer.
    cu_.Verifica = nullptr;
    // These codes take the place of the fixture's ones so that the certificate's own checks find
    // nothing but the signature, the one message expected below.
    cu_.CodiceFiscale = u"80012345676"_s;
    cu_.RappCodiceFiscale = u"RSSMRA70A01F205V"_s;
    cu_.Dettagli.Item(1).CodiceFiscale = u"BNCLRA80B41L219U"_s;
    // The 2020 layout does not accept a signature dated 2019.
    cu_.DataFirma = QDate(2019, 2, 1);
    // The findings of the two earlier refusals are still in the list and would spoil the
    // comparison.
    testi_.clear();
    EXPECT_FALSE(genera(2020));
    EXPECT_EQ(testi_, QStringList{u"Anno della firma errato!\r\n"_s});
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

TEST_F(GeneraCU, RefusalsLeaveAnEarlierFileIntact) {
    professionista(cu_);
    ASSERT_TRUE(genera(2025));
    const QByteArray prima = leggi(base_ + u".txt"_s), primaCsv = leggi(base_ + u".csv"_s);
    // The first cell of a text holds 16 characters and each further one 15, so these 916
    // characters take 1 + 60 = 61 cells; with the 15 of the other fields record D reaches 76, one
    // over its limit.
    const QString lunghissimo = QString(16 + 15 * 60, u'X');
    const struct {
        std::function<void(claCUDettaglio&)> cambia;
        QString atteso;
    } casi[] = {
        // 76 cells for record D.
        {[&](claCUDettaglio& d) { d.ComuneNascita = lunghissimo; },
         u"Errore: percipiente n. 2 (BNCLRA80B41L219K): il record D richiede più di 75 caselle e non può "
         u"essere "
         u"scritto"_s},
        {[](claCUDettaglio& d) { d.CodiceFiscale = u"BNCLRA80B41L219KX"_s; },
         u"Errore: percipiente n. 2 (BNCLRA80B41L219KX), campo DA002001: il valore \"BNCLRA80B41L219KX\" "
         u"supera i "
         u"16 caratteri della casella"_s},
        {[](claCUDettaglio& d) { d.ImportoLordo = Amount::fromUnits(100000000000000LL); },
         u"Errore: percipiente n. 2 (BNCLRA80B41L219K), campo AU001004: il valore \"100000000000000,00\" "
         u"supera i "
         u"16 caratteri della casella"_s},
        {[](claCUDettaglio& d) { d.Cognome = u"DVOŘÁK"_s; },
         u"Errore: percipiente n. 2 (BNCLRA80B41L219K), campo DA002002: il carattere \"Ř\" non è ammesso nel "
         u"file"_s},
    };
    for (const auto& k : casi) {
        // The faulty payee comes second, after a good one, hence "n. 2" in the messages: the
        // refusal comes when earlier records are already composed, and the files on disk must
        // still not change.
        claCUDettaglio& d = professionista(cu_);
        k.cambia(d);
        EXPECT_FALSE(genera(2025));
        EXPECT_EQ(prompt_->last(), k.atteso);
        EXPECT_EQ(leggi(base_ + u".txt"_s), prima);
        EXPECT_EQ(leggi(base_ + u".csv"_s), primaCsv);
        // Only the .txt and .csv of the first run are there, with no temporary file beside them.
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 2);
        // Details count from 1. Removing the faulty one leaves the good payee alone, so the next
        // case is again number 2.
        cu_.Dettagli.Delete(2);
    }
}

}  // namespace
