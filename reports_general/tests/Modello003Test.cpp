// The platform's upload file: its header lines, a due-date and a payment line
// per invoice, the split-payment net amount, "NA" for a missing tender code,
// the rows passed over, the proposed name and the checks before any file.

#include "common/db/TabelleLavoro.h"
#include "comms/FileCSV.h"
#include "reports_general/CertificazioneCrediti.h"
#include "reports_general/tests/CertificazioneProva.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using prova::eur;

namespace {

// Fills the invoice work table by hand, exports it and reads the resulting file back, both as raw
// bytes and as cells. One value of the type below describes one work-table row, with defaults for
// an ordinary first payment, so that each test row spells out just what makes it special. The
// fixture's riga() writes it, esporta() runs the export with the file chooser the test has
// installed, and letto() loads the result. The chooser must therefore be set before an export that
// is expected to reach the file.
struct RigaPCC {
    QString progressivo;
    const char* totale;  // nullptr: empty
    const char* pagato;
    QDate scadenza;
    std::optional<int> nPag = 1;
    bool split = false;
    const char* iva = "0";
    QString cig = u"Z0123456789"_s;
    bool errore = false;
};

class Modello003 : public prova::CertificazioneProva {
  protected:
    void SetUp() override {
        prova::CertificazioneProva::SetUp();
        // A skip in the base SetUp returns from that function only, so without this check the work
        // table would be created on a missing connection.
        if (IsSkipped()) return;
        db::creaTabellaLavoro(c(), u"TmpFatturePCC"_s);
    }
    void riga(const RigaPCC& r) {
        db::RecordWriter w(c(), u"TmpFatturePCC"_s);
        // The counter goes up before its first use, and later columns derive from it: the first
        // row has ID 1, issue date 02/03/2025 and NumMR 41.
        w.set(u"ID"_s, ++id_)
            .set(u"CodiceFiscale"_s, u"RSSMRA80A01H501U"_s)
            .set(u"CodiceUfficio"_s, u"UFABCD"_s);
        w.set(u"NumeroProgressivoRegistrazione"_s, r.progressivo)
            .set(u"NumeroFattura"_s, u"F/"_s + r.progressivo);
        w.set(u"DataEmissione"_s, QDate(2025, 3, 1).addDays(id_));
        // The column is left unset, not zero, when there is no total; the export treats that as a
        // missing value and warns about it.
        if (r.totale) w.set(u"ImportoTotaleDocumento"_s, QVariant::fromValue(eur(r.totale)));
        w.set(u"ImportoPag"_s, QVariant::fromValue(eur(r.pagato)));
        w.set(u"ImportoIVA"_s, QVariant::fromValue(eur(r.iva))).set(u"FlSplitPayment"_s, r.split);
        if (r.scadenza.isValid()) w.set(u"DataSca"_s, r.scadenza);
        if (r.nPag) w.set(u"NPag"_s, *r.nPag);
        w.set(u"CIG"_s, r.cig).set(u"Natura"_s, u"B"_s).set(u"NumMR"_s, 40 + id_);
        w.set(u"DataPag"_s, QDate(2025, 5, 2)).set(u"FlErr"_s, r.errore);
        w.insert();
    }
    bool esporta(bool ivaSP = true, const QString& cf = u"RSSMRA80A01H501U"_s) {
        CertificazioneCrediti::OpzioniEsporta o;
        o.CFUtentePCC = cf;
        o.tolleranza = u"1"_s;
        o.ivaSP = ivaSP;
        return CertificazioneCrediti::EsportaModello003(c(), o);
    }
    FileCSV letto() {
        // A failed load is reported without stopping, so the caller must check the number of rows
        // before reading cells.
        FileCSV f;
        EXPECT_TRUE(f.LoadFile(file_)) << f.LastErrorText().toStdString();
        return f;
    }
    int id_ = 0;
    // dir_ comes from the base class, which is fully constructed before this initialiser runs.
    QString file_ = dir_.filePath(u"modello.csv"_s);
};

TEST_P(Modello003, HeaderThenDueDateAndPaymentLines) {
    riga({u"P1"_s, "1220", "1220", QDate(2025, 4, 1)});                             // CS + CP
    // With split payment the VAT share is taken out of the amount paid: 610 × (1220 − 220) / 1220
    // = 500.
    riga({u"P2"_s, "1220", "610", {}, 1, true, "220"});                             // CP, net 500
    riga({u"P3"_s, "1220", "1220", {}, 1, true, "220", u"  "_s});                   // CP, net 1000, NA
    riga({u"P4"_s, "500", "0", QDate(2025, 4, 4)});                                 // CS only
    // This row has a due date but is the second payment of its invoice, so no due-date line is
    // expected for it.
    riga({u"P5"_s, "500", "250", QDate(2025, 4, 5), 2});                            // CP only (NPag 2)
    riga({u"P6"_s, nullptr, "10", QDate(2025, 4, 6)});                              // no total: message
    riga({u"P7"_s, "500", "500", QDate(2025, 4, 7), 1, false, "0", u"X"_s, true});  // in error
    riga({u"P8"_s, "500", "0", {}});                                                // nothing to say
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file_));
    ASSERT_TRUE(esporta()) << prompt_->last().toStdString();
    // P6 is the sixth row, hence 1 March plus six days. It only causes a warning: the export goes
    // on and ends with the success message.
    EXPECT_EQ(
        prompt_->texts().first(),
        u"Attenzione, il documento P6 CF: RSSMRA80A01H501U del 07/03/2025 non ha il totale valorizzato!"_s);
    EXPECT_EQ(prompt_->last(), u"File "_s + file_ + u" generato correttamente"_s);

    QFile grezzo(file_);
    ASSERT_TRUE(grezzo.open(QIODevice::ReadOnly));
    const QByteArray tutto = grezzo.readAll();
    // Splitting on the line feed alone keeps the carriage return at the end of each piece, which
    // is why the padding below ends with one.
    const QList<QByteArray> linee = tutto.split('\n');
    ASSERT_GE(linee.size(), 3);
    // The text holds one separator and the padding adds 36, giving 37 separators and so 38 cells,
    // the width checked on every row further down.
    const QString pad = QString(36, u';') + u"\r"_s;
    EXPECT_EQ(QString::fromLatin1(linee[1]),
              u"Codice del modello;003 - UTENTE PA - OPERAZIONI SU FATTURE ESISTENTI"_s + pad);
    EXPECT_EQ(QString::fromLatin1(linee[2]), u"Versione del modello;1.1"_s + pad);

    const FileCSV f = letto();
    // Seven heading lines, then six data lines: two for P1 and one each for P2 to P5 make the six,
    // while P6, P7 and P8 add none.
    ASSERT_EQ(f.NumRows(), 7 + 6);
    for (int r = 0; r < f.NumRows(); ++r) EXPECT_EQ(f.NumCells(r), 38) << r;
    EXPECT_EQ(f.GetCell(0, 0), u"0"_s);
    EXPECT_EQ(f.GetCell(3, 1), u"RSSMRA80A01H501U"_s);
    const auto cella = [&f](int linea, int k) { return f.GetCell(linea - 1, k - 1); };
    const struct {
        int linea;
        QString tipo, progressivo, pagato, cig;
    } attese[] = {
        {8, u"CS"_s, u"P1"_s, {}, {}},
        {9, u"CP"_s, u"P1"_s, u"1220"_s, u"Z0123456789"_s},
        {10, u"CP"_s, u"P2"_s, u"500"_s, u"Z0123456789"_s},
        {11, u"CP"_s, u"P3"_s, u"1000"_s, u"NA"_s},
        {12, u"CS"_s, u"P4"_s, {}, {}},
        {13, u"CP"_s, u"P5"_s, u"250"_s, u"Z0123456789"_s},
    };
    for (const auto& a : attese) {
        EXPECT_EQ(cella(a.linea, 1), u"80012345678"_s);
        EXPECT_EQ(cella(a.linea, 2), u"UFABCD"_s);
        EXPECT_EQ(cella(a.linea, 5), a.tipo) << a.linea;
        EXPECT_EQ(cella(a.linea, 6), a.progressivo) << a.linea;
        EXPECT_EQ(cella(a.linea, 27), a.pagato) << a.linea;
        EXPECT_EQ(cella(a.linea, 34), a.cig) << a.linea;
        EXPECT_EQ(cella(a.linea, 35), a.tipo == u"CP" ? u"NA"_s : QString()) << a.linea;
        EXPECT_EQ(cella(a.linea, 24), a.tipo == u"CS" ? u"SI"_s : QString()) << a.linea;
    }
    EXPECT_EQ(cella(8, 26), u"01/04/2025"_s);
    EXPECT_EQ(cella(8, 9), u"1220"_s);
    EXPECT_EQ(cella(9, 28), u"CA"_s);
    // This is the NumMR that riga() gave to the first row, 40 + 1.
    EXPECT_EQ(cella(9, 31), u"41"_s);
    EXPECT_EQ(cella(9, 32), u"02/05/2025"_s);

    // The settings of the export are kept for the next time.
    const auto imp = CertificazioneCrediti::LeggiImpostazioni();
    EXPECT_EQ(imp.CFUtentePCC, u"RSSMRA80A01H501U"_s);
    EXPECT_TRUE(imp.ExpIvaSP);
    EXPECT_EQ(imp.Tolleranza, u"1"_s);
}

TEST_P(Modello003, NameNumbersAndRefusals) {
    EXPECT_TRUE(QRegularExpression(u"^Modello003_2025_[0-9]{8}_[0-9]{4}\\.csv$"_s)
                    .match(CertificazioneCrediti::NomeModello003())
                    .hasMatch());
    // An exact name can be expected only because the clock is held at a known moment during the
    // test.
    EXPECT_EQ(CertificazioneCrediti::NomeModello003(), u"Modello003_2025_04072025_0905.csv"_s);
    // The decimal separator is a comma, there is no thousands separator and trailing zeros are not
    // added.
    EXPECT_EQ(CertificazioneCrediti::NumeroModello(eur("1234.5")), u"1234,5"_s);
    EXPECT_EQ(CertificazioneCrediti::NumeroModello(eur("-3.25")), u"-3,25"_s);

    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file_));
    // The work table is still empty here, so this message also shows that the user's code is
    // checked before the rows.
    EXPECT_FALSE(esporta(true, u"RSSMRA80A01H501X"_s));
    EXPECT_EQ(prompt_->last(), u"Codice fiscale dell'utente del portale non registrato o non corretto!"_s);
    EXPECT_FALSE(esporta(true, u"01234567897"_s));  // a valid VAT number passes
    EXPECT_EQ(prompt_->last(), u"Nessuna fattura da inserire nel modello!"_s);
    // A semicolon inside a value would split the cell in two, so the row is refused and named in
    // the message.
    riga({u"P;1"_s, "100", "100", {}});
    EXPECT_FALSE(esporta());
    EXPECT_TRUE(prompt_->last().contains(u"la riga 1 (documento P;1)"_s)) << prompt_->last().toStdString();
    // The bad row must go, or it would stop the next export before the file name is looked at.
    c().exec(u"DELETE FROM TmpFatturePCC"_s);
    riga({u"P1"_s, "100", "100", {}});
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(dir_.filePath(u"modello.txt"_s)));
    EXPECT_FALSE(esporta());
    EXPECT_EQ(prompt_->last(), u"Il nome indicato non è corretto!"_s);
    // The chooser still proposes the .txt name, so getting this message instead shows that the
    // body's own code is checked earlier.
    Globale::Ente().CodFisc.clear();
    EXPECT_FALSE(esporta());
    EXPECT_EQ(prompt_->last(), u"Codice fiscale dell'ente non indicato in anagrafica ente!"_s);
    EXPECT_FALSE(QFile::exists(file_));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Modello003, SORVANE_BOTH_KINDS, KindName());

}  // namespace
