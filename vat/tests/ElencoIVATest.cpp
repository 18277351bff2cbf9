// The yearly list of customers and suppliers: the rows of the work table, the
// identifier checks by year, the records of the file cell by cell and the totals.

#include "common/db/Db.h"
#include "vat/ElenchiIva.h"
#include "vat/TracciatoFisso.h"
#include "vat/claElencoIVA.h"
#include "vat/tests/ElencoProva.h"
#include "vat/tests/IvaProva.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using prova::campo;
using prova::cent;
using prova::partitaIva;
using prova::righe;

namespace {

class ElencoIVA : public prova::IvaProva {
  protected:
    void SetUp() override {
        IvaProva::SetUp();
        if (IsSkipped()) return;
        prova::enteValido();
        file_ = dir_.filePath(u"elenco.ecf"_s);
    }
    int anno() const override { return anno_; }
    // The cells of the records of one type, as code -> value, in file order.
    static QList<std::pair<QByteArray, QByteArray>> celle(const QList<QByteArray>& l, char tipo) {
        QList<std::pair<QByteArray, QByteArray>> out;
        for (const QByteArray& r : l) {
            if (r.at(0) != tipo) continue;
            for (int k = 0; k < 70; ++k) {
                const QByteArray codice = campo(r, 24 * k + 2, 8);
                if (codice.trimmed().isEmpty()) break;
                out.append({codice, campo(r, 24 * k + 10, 16)});
            }
        }
        return out;
    }
    int anno_ = 2008;
    QTemporaryDir dir_;
    QString file_;
};

TEST_P(ElencoIVA, RecordsFillSeventyCellsAndTotalsEqualTheCellsWritten) {
    claElencoIVA e;
    ASSERT_TRUE(e.creata());
    // 14 customers of five cells each fill exactly one record.
    for (int i = 1; i <= 14; ++i) {
        const Amount imp = i == 1 ? cent(123450) : i == 2 ? cent(-123450) : cent(100000);
        ASSERT_TRUE(e.AddDocCL(i, partitaIva(i), partitaIva(i), false, imp, cent(22000), cent(5000), {}, {}));
    }
    // 12 suppliers of five cells, one of six, then one of seven that overflows the
    // record. The columns that keep their cents hold 0.50: each is written 1.
    for (int i = 1; i <= 14; ++i) {
        const Amount nonEsposta = i == 14 ? cent(50) : Amount();
        const Amount senzaSeparata = i >= 13 ? cent(50) : Amount();
        ASSERT_TRUE(e.AddDocFR(100 + i, partitaIva(100 + i), partitaIva(100 + i), false, cent(100000),
                               cent(22000), {}, {}, nonEsposta, senzaSeparata));
    }
    ASSERT_TRUE(e.AddRiepilogo());
    ASSERT_TRUE(e.Elabora(file_, {}, {}, {}, {})) << e.MsgErr.toStdString();

    const QList<QByteArray> l = righe(file_);
    ASSERT_EQ(l.size(), 6);  // header, one customer record, two supplier records, totals, trailer
    EXPECT_EQ(campo(l[0], 1, 8), "0ECF0038");
    EXPECT_EQ(campo(l[0], 9, 16), "01234567897     ");
    EXPECT_EQ(campo(l[0], 138, 15), "COMUNE DI PROVA");
    EXPECT_EQ(campo(l[0], 248, 2), "PV");
    EXPECT_EQ(campo(l[0], 266, 4), "2008");
    EXPECT_EQ(campo(l[0], 278, 16), QByteArray(16, ' '));
    EXPECT_EQ(campo(l[0], 294, 14), "00000000000000");
    EXPECT_EQ(l[1].at(0), '1');
    EXPECT_EQ(l[2].at(0), '2');
    EXPECT_EQ(l[3].at(0), '2');  // the continuation of the last supplier
    EXPECT_EQ(campo(l[3], 2, 24 * 2).trimmed().isEmpty(), false);
    EXPECT_EQ(campo(l[3], 24 * 3 + 2, 8).trimmed(), "");
    EXPECT_EQ(l[5], "9ECF0038" + l[0].mid(8));

    const auto cl = celle(l, '1');
    ASSERT_EQ(cl.size(), 70);
    EXPECT_EQ(cl[0].first, "CL001001");
    EXPECT_EQ(cl[0].second, QByteArray(15, ' ') + "1");
    EXPECT_EQ(cl[1].first, "CL002001");
    EXPECT_EQ(cl[1].second.trimmed(), partitaIva(1).toLatin1());
    EXPECT_EQ(cl[2].first, "CL004001");
    EXPECT_EQ(cl[2].second, QByteArray(12, ' ') + "1235");
    EXPECT_EQ(cl[7].second, QByteArray(11, ' ') + "-1234");

    const auto fr = celle(l, '2');
    ASSERT_EQ(fr.size(), 12 * 5 + 6 + 7);
    EXPECT_EQ(fr.last().first, "FR008001");
    EXPECT_EQ(fr.last().second.trimmed(), "1");  // 0.50 written rounded

    const QByteArray& t = l[4];
    EXPECT_EQ(t.at(0), '3');
    EXPECT_EQ(campo(t, 2, 16), "0000001400000014");
    const qint64 clImp = 1235 - 1234 + 12 * 1000;
    EXPECT_EQ(campo(t, 18, 20).trimmed(), QByteArray::number(clImp));
    EXPECT_EQ(campo(t, 218, 20).trimmed(), "14000");
    EXPECT_EQ(campo(t, 258, 20).trimmed(), "2");  // FR005001: the cells as written, not the cents summed
    EXPECT_EQ(campo(t, 318, 20).trimmed(), "1");
    EXPECT_EQ(campo(t, 98, 20).trimmed(), "0");

    // The work table holds the rounded rows and the totals row for the print.
    db::Connection& cn = c();
    EXPECT_EQ(cn.scalarInt(u"SELECT COUNT(*) FROM TmpECF"_s), 14 + 14 + 1);
    EXPECT_EQ(cn.scalarAmount(u"SELECT CL004001 FROM TmpECF WHERE TipoRecord = '1' AND CliFor = 2"_s),
              Amount::fromUnits(-1234));
    EXPECT_EQ(cn.scalarAmount(u"SELECT CL004001 FROM TmpECF WHERE TipoRecord = '3'"_s),
              Amount::fromUnits(clImp));

    // A second Elabora writes the same file again.
    QFile f(file_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray prima = f.readAll();
    f.close();
    ASSERT_TRUE(e.Elabora(file_, {}, {}, {}, {}));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), prima);
}

TEST_P(ElencoIVA, RulesOfTheYearForPartiesWithoutVatNumber) {
    struct Caso {
        int anno;
        bool clienteElencato;
    };
    for (const Caso& k : {Caso{2007, false}, Caso{2008, true}}) {
        SCOPED_TRACE(k.anno);
        anno_ = k.anno;
        Globale::Run().AnnoCorrente = k.anno;
        claElencoIVA e;
        ASSERT_TRUE(e.AddDocCL(1, u"RSSMRA85T10A562S"_s, {}, false, cent(100000), cent(22000), {}, {}, {}));
        ASSERT_TRUE(e.AddDocCL(2, partitaIva(2), partitaIva(2), false, cent(50000), {}, {}, {}, {}));
        ASSERT_TRUE(e.AddRiepilogo());
        EXPECT_EQ(c().scalar(u"SELECT Nota FROM TmpECF WHERE TipoRecord = '1' AND CliFor = 1"_s).toString(),
                  u"Partita IVA mancante\r\n"_s);
        ASSERT_TRUE(e.Elabora(file_, {}, {}, {}, {})) << e.MsgErr.toStdString();
        const QList<QByteArray> l = righe(file_);
        ASSERT_EQ(l.size(), 4);
        const QByteArray clienti = l[1];
        EXPECT_EQ(clienti.contains("RSSMRA85T10A562S"), k.clienteElencato);
        EXPECT_EQ(clienti.contains("CL002001"), k.anno >= 2008);
        EXPECT_EQ(clienti.contains("CL003001"), k.anno <= 2007);
        EXPECT_EQ(campo(l[2], 2, 8), k.clienteElencato ? "00000002" : "00000001");
        EXPECT_EQ(campo(l[2], 18, 20).trimmed(), k.clienteElencato ? "1500" : "500");

        // A supplier without VAT number blocks the file in every year.
        QFile::remove(file_);
        ASSERT_TRUE(e.AddDocFR(9, partitaIva(9), {}, false, cent(100000), {}, {}, {}, {}, {}));
        ASSERT_TRUE(e.AddRiepilogo());
        EXPECT_FALSE(e.Elabora(file_, {}, {}, {}, {}));
        EXPECT_TRUE(
            e.MsgErr.startsWith(u"Sono stati trovati errori sulla Partita IVA dei Clienti/Fornitori\r\n"
                                u"Stampare l'elenco e correggere gli errori per procedere\r\n"_s))
            << e.MsgErr.toStdString();
        EXPECT_FALSE(QFile::exists(file_));
    }
}

TEST_P(ElencoIVA, RefusalsLeaveNoFileAndKeepAnEarlierOne) {
    claElencoIVA e;
    ASSERT_TRUE(e.AddDocCL(1, partitaIva(7), partitaIva(7), false, cent(100000), {}, {}, {}, {}));
    ASSERT_TRUE(e.AddDocFR(2, partitaIva(7), partitaIva(7), false, cent(100000), {}, {}, {}, {}, {}));
    ASSERT_TRUE(e.AddRiepilogo());
    ASSERT_TRUE(e.Elabora(file_, {}, {}, {}, {}))
        << e.MsgErr.toStdString();  // customer and supplier may share
    QFile f(file_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray prima = f.readAll();
    f.close();

    ASSERT_TRUE(e.AddDocCL(3, u"rssmra85t10a562s"_s, partitaIva(7), false, cent(100000), {}, {}, {}, {}));
    ASSERT_TRUE(e.AddDocCL(4, u"RSSMRA85T10A562S"_s, partitaIva(8), false, cent(100000), {}, {}, {}, {}));
    ASSERT_TRUE(e.AddRiepilogo());
    Globale::Ente().Provincia.clear();
    EXPECT_FALSE(e.Elabora(file_, {}, {}, {}, {}));
    EXPECT_EQ(e.MsgErr, u"Sigla della Provincia dell'Azienda inesistente\r\n"_s +
                            u"Attenzione, la Partita IVA "_s + partitaIva(7) +
                            u" è presente più volte sull'elenco Clienti\r\n"_s +
                            u"Attenzione, il CodiceFiscale RSSMRA85T10A562S è presente più volte sull'elenco "
                            u"Clienti\r\n"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), prima);
    f.close();

    // A file that cannot be written is said and leaves nothing behind.
    prova::enteValido();
    claElencoIVA vuoto;
    EXPECT_FALSE(vuoto.Elabora(file_, {}, {}, {}, {}));
    EXPECT_EQ(vuoto.MsgErr, u"Informazioni inesistenti\r\n"_s);
    ASSERT_TRUE(vuoto.AddDocCL(1, partitaIva(1), partitaIva(1), false, cent(100), {}, {}, {}, {}));
    const QString altrove = dir_.filePath(u"manca/elenco.ecf"_s);
    EXPECT_FALSE(vuoto.Elabora(altrove, {}, {}, {}, {}));
    EXPECT_TRUE(prompt_->last().startsWith(u"Errore: "_s)) << prompt_->last().toStdString();
    EXPECT_TRUE(QDir(dir_.path()).entryList({u"*.nuovo"_s}, QDir::Files).isEmpty());
}

// Azzera starts the list again: the work table empty, the messages and the
// identifier flags of the earlier rows gone, so a file follows from new rows.
TEST_P(ElencoIVA, AzzeraStartsTheListAgain) {
    claElencoIVA e;
    ASSERT_TRUE(e.AddDocFR(9, partitaIva(9), {}, false, cent(100000), {}, {}, {}, {}, {}));  // no VAT number
    ASSERT_TRUE(e.AddRiepilogo());
    EXPECT_FALSE(e.Elabora(file_, {}, {}, {}, {}));
    ASSERT_FALSE(e.MsgErr.isEmpty());
    ASSERT_TRUE(e.Azzera());
    EXPECT_TRUE(e.MsgErr.isEmpty());
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpECF"_s), 0);
    ASSERT_TRUE(e.AddDocCL(1, partitaIva(1), partitaIva(1), false, cent(100000), {}, {}, {}, {}));
    ASSERT_TRUE(e.AddRiepilogo());
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpECF WHERE CliFor = 9"_s), 0);
    ASSERT_TRUE(e.Elabora(file_, {}, {}, {}, {})) << e.MsgErr.toStdString();
    const QList<QByteArray> l = righe(file_);
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(campo(l[2], 2, 8), "00000001");
    EXPECT_EQ(campo(l[2], 10, 8), "00000000");  // no supplier left
}

// A write that fails once the file is started (the disk full) is said, leaves
// no file of its own and the earlier file as it was.
TEST_P(ElencoIVA, WriteFailureAfterTheFileIsOpened) {
    claElencoIVA e;
    ASSERT_TRUE(e.AddDocCL(1, partitaIva(1), partitaIva(1), false, cent(100000), {}, {}, {}, {}));
    ASSERT_TRUE(e.AddRiepilogo());
    ASSERT_TRUE(e.Elabora(file_, {}, {}, {}, {})) << e.MsgErr.toStdString();
    QFile f(file_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray prima = f.readAll();
    f.close();
    ASSERT_TRUE(e.AddDocFR(2, partitaIva(2), partitaIva(2), false, cent(100000), {}, {}, {}, {}, {}));
    ASSERT_TRUE(e.AddRiepilogo());
    bool riuscito = true;
    {
        prova::DiscoPieno pieno(1024);
        riuscito = e.Elabora(file_, {}, {}, {}, {});
    }
    EXPECT_FALSE(riuscito);
    EXPECT_TRUE(prompt_->last().startsWith(u"Errore: "_s)) << prompt_->last().toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), prima);
    f.close();
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{u"elenco.ecf"_s});
}

// The file lists customers, then suppliers, each by code, whatever order the
// documents came in; repeated values are named in that order too.
TEST_P(ElencoIVA, RowsInFileOrderWhateverTheOrderTheyCameIn) {
    claElencoIVA e;
    for (const int codice : {30, 20, -3, 10, 5, 40})
        if (codice % 10 == 0 && codice != 20)
            ASSERT_TRUE(e.AddDocFR(codice, partitaIva(100 + codice), partitaIva(100 + codice), false,
                                   cent(100000), {}, {}, {}, {}, {}));
        else
            ASSERT_TRUE(e.AddDocCL(codice, partitaIva(100 + codice), partitaIva(100 + codice), false,
                                   cent(100000), {}, {}, {}, {}));
    ASSERT_TRUE(e.AddRiepilogo());
    ASSERT_TRUE(e.Elabora(file_, {}, {}, {}, {})) << e.MsgErr.toStdString();
    const QList<QByteArray> l = righe(file_);
    ASSERT_EQ(l.size(), 5);  // header, one record of each list, totals, trailer
    QList<QByteArray> codici;
    for (const char tipo : {'1', '2'})
        for (const auto& [codice, valore] : celle(l, tipo))
            if (codice.endsWith("002001")) codici << valore.trimmed();
    QList<QByteArray> attesi;
    for (const int codice : {-3, 5, 20, 10, 30, 40}) attesi << partitaIva(100 + codice).toLatin1();
    EXPECT_EQ(codici, attesi);

    claElencoIVA doppi;
    for (const auto& [codice, serie] : {std::pair{9, 1}, {8, 2}, {2, 1}, {1, 2}})
        ASSERT_TRUE(doppi.AddDocCL(codice, partitaIva(10 + codice), partitaIva(serie), false, cent(100000),
                                   {}, {}, {}, {}));
    ASSERT_TRUE(doppi.AddRiepilogo());
    EXPECT_FALSE(doppi.Elabora(file_, {}, {}, {}, {}));
    EXPECT_EQ(doppi.MsgErr, u"Attenzione, la Partita IVA "_s + partitaIva(2) +
                                u" è presente più volte sull'elenco Clienti\r\n"_s +
                                u"Attenzione, la Partita IVA "_s + partitaIva(1) +
                                u" è presente più volte sull'elenco Clienti\r\n"_s);
}

TEST_P(ElencoIVA, TextOutsideTheCodePageKeepsThePositions) {
    Globale::Ente().RagSoc = u"Città € 漢 \U0001F600 ok"_s;
    claElencoIVA e;
    ASSERT_TRUE(e.AddDocCL(1, partitaIva(1), partitaIva(1), false, cent(100000), {}, {}, {}, {}));
    ASSERT_TRUE(e.AddRiepilogo());
    ASSERT_TRUE(e.Elabora(file_, u"RSSMRA85T10A562S"_s, u"RSSMRA85T10A562S"_s, u"1"_s, u"15022009"_s));
    const QList<QByteArray> l = righe(file_);
    EXPECT_EQ(campo(l[0], 138, 14), QByteArray("CITT\xC0 \x80 ? ? OK"));
    EXPECT_EQ(campo(l[0], 208, 5), "PROVA");
    EXPECT_EQ(campo(l[0], 250, 16), "RSSMRA85T10A562S");
    EXPECT_EQ(campo(l[0], 278, 16), "RSSMRA85T10A562S");
    EXPECT_EQ(campo(l[0], 294, 14), "00000115022009");
}

// The number fields written in place give what the texts made by Intero and Zeri
// give, cut the same way; the repeated values are named once each, in the order
// of their second occurrence, and only within their group.
TEST(TracciatoFisso, NumbersInPlaceAndRepeatedValues) {
    struct Caso {
        qint64 n;
        int larghezza;
    };
    for (const Caso& k : {Caso{0, 16}, Caso{1235, 16}, Caso{-1234, 16}, Caso{123456, 4}, Caso{-99, 3},
                          Caso{-99, 2}, Caso{42, 9}}) {
        SCOPED_TRACE(k.n);
        SCOPED_TRACE(k.larghezza);
        Tracciato::Record atteso(40), scritto(40);
        atteso.destra(3, k.larghezza, Tracciato::Intero(k.n));
        scritto.intero(3, k.larghezza, k.n);
        EXPECT_EQ(scritto.riga(), atteso.riga());
        atteso.ricomincia(' ');
        scritto.ricomincia(' ');
        atteso.ascii(3, k.larghezza, Tracciato::Zeri(k.n, k.larghezza));
        scritto.zeri(3, k.larghezza, k.n);
        EXPECT_EQ(scritto.riga(), atteso.riga());
    }

    const QStringList t = {u"A"_s, u"B"_s, u"A"_s, u"C"_s, u"B"_s, u"A"_s, u"a"_s, u"C"_s};
    std::vector<QStringView> valori(t.cbegin(), t.cend());
    EXPECT_EQ(Iva::Ripetuti(valori), (std::vector<qsizetype>{2, 4, 7}));
    const std::vector<int> gruppi = {1, 1, 2, 1, 2, 2, 1, 1};
    EXPECT_EQ(Iva::Ripetuti(valori, &gruppi), (std::vector<qsizetype>{5, 7}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElencoIVA, SORVANE_BOTH_KINDS, KindName());

}  // namespace
