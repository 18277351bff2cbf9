// The reading of transfer flows: the payments stamped with their settlement,
// the transfer's row and state, the refusals that roll everything back, the
// payments not reported yet and the IUV two payments share.

#include "common/run/Seams.h"
#include "pagopa/LetturaFlussi.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/claPagoPaCfg.h"
#include "pagopa/tests/AttivitaDiProva.h"
#include "pagopa/tests/FileProva.h"
#include "pagopa/tests/PagoPAProva.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// One payment entry of a transfer, kept as raw text so that a test can also write values the
// reader must refuse, such as the date 04/03/2024.
struct Singolo {
    QString iuv;
    QString importo;
    QString esito;
};

// A transfer document; with prefisso its elements carry it (in the national
// namespace), figli false leaves the children without it.
QString documento(const QString& dichiarati, const QList<Singolo>& singoli, const QString& prefisso = {},
                  bool figli = true, const QString& regolamento = u"2024-03-05"_s) {
    // The root takes p and the children take c. With "pr" and figli false the result is
    // <pr:FlussoRiversamento> around a plain <identificativoFlusso>; since only the prefix is
    // bound, and no default namespace, those children belong to no namespace.
    const QString p = prefisso.isEmpty() ? QString() : prefisso + u":"_s;
    const QString c = figli ? p : QString();
    QString x = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<"_s + p + u"FlussoRiversamento"_s;
    if (!prefisso.isEmpty())
        x += u" xmlns:"_s + prefisso + u"=\""_s + PagoPA::kNamespaceRiversamento + u"\""_s;
    x += u">\n"_s;
    x += u"<"_s + c + u"identificativoFlusso>2024-03-05PSP-0001</"_s + c + u"identificativoFlusso>\n"_s;
    x += u"<"_s + c + u"dataRegolamento>"_s + regolamento + u"</"_s + c + u"dataRegolamento>\n"_s;
    // The declared count is independent of the entries in singoli, so a document can declare 3
    // payments and carry 2, or declare "tre".
    x += u"<"_s + c + u"numeroTotalePagamenti>"_s + dichiarati + u"</"_s + c + u"numeroTotalePagamenti>\n"_s;
    for (const Singolo& s : singoli) {
        x += u"<"_s + c + u"datiSingoliPagamenti><"_s + c + u"identificativoUnivocoVersamento>"_s + s.iuv +
             u"</"_s + c + u"identificativoUnivocoVersamento><"_s + c + u"singoloImportoPagato>"_s +
             s.importo + u"</"_s + c + u"singoloImportoPagato><"_s + c + u"dataEsitoSingoloPagamento>"_s +
             s.esito + u"</"_s + c + u"dataEsitoSingoloPagamento></"_s + c + u"datiSingoliPagamenti>\n"_s;
    }
    return x + u"</"_s + p + u"FlussoRiversamento>\n"_s;
}

// Both codes have 17 digits; the fixture passes each one again with a "3" in front as the longer
// code of the same position or payment.
const QString kI1 = u"01000000000000001"_s, kI2 = u"01000000000000002"_s;
const QString kFileRiversamento = u"2024-03-05_FL1.xml"_s;

// Starts every test from one flow, two positions and a single registered payment, with the clock
// fixed on the day after the default settlement date.
class Riversamenti : public prova::PagoPAProva {
  protected:
    void SetUp() override {
        PagoPAProva::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // inserts below would run in a test already skipped.
        if (IsSkipped()) return;
        log_.AttaccaAttivita(&box_);
        oggi(QDate(2024, 3, 6));
        flusso(1, u"R"_s, u"E"_s);
        posizione(10, 0, euro(50), kI1, u"3"_s + kI1);
        posizione(11, 0, euro(30), kI2, u"3"_s + kI2);
        // Only the position of kI1 gets a payment. Position 11 has none, which lets a transfer
        // naming kI2 meet a payment not yet registered.
        versamento(100, 1, 10, euro(50), kI1, u"3"_s + kI1, QDate(2024, 3, 4));
    }
    void TearDown() override {
        // The clock is shared by the whole process; left in place, the fixed date would reach the
        // tests that run next.
        Seams::setClock(nullptr);
        PagoPAProva::TearDown();
    }
    void oggi(const QDate& d) { Seams::setClock(std::make_unique<FixedClock>(d.startOfDay())); }
    // Writes the text as UTF-8 over any earlier file of that name. Keeping the default name across
    // calls matters: the row in PagoPA is found by file name, so a second read concerns the same
    // transfer.
    QString file(const QString& testo, const QString& nome = kFileRiversamento) {
        const QString p = dir_.filePath(nome);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo.toUtf8());
        return p;
    }
    bool leggi(const QString& percorso, bool rielabora = false) {
        // Runs before each read, so payments a test inserts between two reads get their payment
        // date as well.
        c().exec(u"UPDATE PagoPaVersamenti SET DataPagamento = DataRegistrazione"_s);
        PagoPA::LetturaFlussi l(c(), log_, cfg_);
        return l.LeggiFlussoRiversamento(percorso, rielabora);
    }
    QString stato() {
        // The row's NomeFile is the file name with "R-" in front, without the folder.
        return testo(u"SELECT Stato FROM PagoPA WHERE NomeFile = ?"_s, {u"R-"_s + kFileRiversamento});
    }
    qint64 timbrati() {
        // A payment counts as stamped when its transfer id is above zero; null and 0 are both left
        // out.
        return conta(u"SELECT COUNT(*) FROM PagoPaVersamenti WHERE IdPagoPaRiversamento > 0"_s);
    }

    claPagoPaCfg cfg_;
    PagoPA::LogPagoPA log_;
    prova::AttivitaDiProva box_;
    QTemporaryDir dir_;
};

TEST_P(Riversamenti, PaymentsStampedAndTheMissingOneKeptUntilReported) {
    // The second payment is not reported yet; settled yesterday: "X", no line.
    const QString d =
        documento(u"2"_s, {{kI1, u"50.00"_s, u"2024-03-04"_s}, {kI2, u"30.00"_s, u"2024-03-04"_s}});
    // The clock stands at 6 March and the settlement at 5 March. The read succeeds although kI2
    // has no payment, and the 50.00 of payment 100 is stamped at once.
    ASSERT_TRUE(leggi(file(d))) << box_.testo.toStdString();
    EXPECT_EQ(stato(), u"X"_s);
    EXPECT_EQ(testo(u"SELECT Descrizione FROM PagoPA WHERE NomeFile = ?"_s, {u"R-"_s + kFileRiversamento}),
              u"RIVERSAMENTO"_s);
    EXPECT_EQ(testo(u"SELECT IdentificativoFlusso FROM PagoPaVersamenti WHERE IdPagoPaVersamento = 100"_s),
              u"2024-03-05PSP-0001"_s);
    EXPECT_EQ(
        testo(u"SELECT DataRegolamento FROM PagoPaVersamenti WHERE IdPagoPaVersamento = 100"_s).left(10),
        u"2024-03-05"_s);
    EXPECT_FALSE(box_.testo.contains(u"IUV non trovato"_s)) << box_.testo.toStdString();

    // Three days after the settlement the line is written.
    oggi(QDate(2024, 3, 8));
    // Emptied so that the line searched for below can only come from the read that follows.
    box_.testo.clear();
    // The row exists since the first read, so this one and the next pass rielabora as true.
    ASSERT_TRUE(leggi(file(d), true));
    EXPECT_EQ(stato(), u"X"_s);
    EXPECT_TRUE(box_.testo.contains(u"Attenzione: IUV non trovato fra i versamenti registrati! ("_s + kI2 +
                                    u") - versamento del 04/03/2024"_s))
        << box_.testo.toStdString();

    // Reported at last: the transfer goes to "I".
    versamento(101, 1, 11, euro(30), kI2, u"3"_s + kI2, QDate(2024, 3, 4));
    ASSERT_TRUE(leggi(file(d), true));
    EXPECT_EQ(stato(), u"I"_s);
    EXPECT_EQ(timbrati(), 2);
    // Three reads of one file leave one row: a repeated read reuses it instead of adding another.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA WHERE NomeFile = ?"_s, {u"R-"_s + kFileRiversamento}), 1);

    // Re-reading a transfer that has no row.
    EXPECT_FALSE(leggi(file(d, u"2024-03-09_FL2.xml"_s), true));
    EXPECT_TRUE(box_.testo.contains(
        u"File non trovato nella tabella PagoPA durante la rielaborazione del riversamento 2024-03-09_FL2.xml"_s));
}

// A transfer really written in UTF-16, with its byte-order mark or without it,
// is read from a copy: the received file stays byte for byte as it came.
TEST_P(Riversamenti, Utf16TransferReadAndTheReceivedFileLeftAsItCame) {
    const QString d = documento(u"1"_s, {{kI1, u"50.00"_s, u"2024-03-04"_s}})
                          .replace(u"encoding=\"UTF-8\""_s, u"encoding='utf-16'"_s);
    QByteArray le("\xFF\xFE");
    // size() counts 16-bit units, hence the doubling to get bytes.
    le += QByteArray(reinterpret_cast<const char*>(d.utf16()), d.size() * 2);
    QByteArray be;
    for (QChar ch : d) {
        // High byte first and no mark, so the text opens with 00 3C for "<" and the byte order has
        // to be told from the content.
        be += char(ch.unicode() >> 8);
        be += char(ch.unicode() & 0xFF);
    }
    const QString percorso = dir_.filePath(kFileRiversamento);
    // The first pass creates the transfer's row; the second finds it under the same name and must
    // ask for a reprocessing.
    bool primo = true;
    for (const QByteArray& dati : {le, be}) {
        {
            // The inner block closes the file, and so flushes it, before the reader opens it.
            QFile f(percorso);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(dati);
        }
        box_.testo.clear();
        ASSERT_TRUE(leggi(percorso, !primo)) << box_.testo.toStdString();
        primo = false;
        EXPECT_EQ(stato(), u"I"_s);
        EXPECT_EQ(timbrati(), 1);
        EXPECT_EQ(prova::leggiFile(percorso), dati);
    }
    // A UTF-16 text that does not make a document is refused, the file left.
    const QByteArray rotto = le + QByteArray("\x00\xDC<\x00", 4);
    {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The added bytes are a lone low surrogate, DC00, and a "<" after the closing root tag.
        // Their length is given as 4 because they contain zero bytes, which would otherwise end
        // the literal.
        f.write(rotto);
    }
    box_.testo.clear();
    EXPECT_FALSE(leggi(percorso, true));
    EXPECT_TRUE(box_.testo.contains(u"Impossibile caricare il file"_s)) << box_.testo.toStdString();
    EXPECT_EQ(prova::leggiFile(percorso), rotto);
}

TEST_P(Riversamenti, RefusedTransfersRollBack) {
    // Pairs a document with a fragment of the line its refusal must log.
    struct Caso {
        QString testo;
        QString riga;
    };
    const Singolo s1{kI1, u"50.00"_s, u"2024-03-04"_s};
    const QString conteggio =
        u"Il numero dei versamenti elaborati non corrisponde al NumeroTotalePagamenti presente nel file"_s;
    // The first three end in the count message by different routes: 3 declared against 2 entries,
    // 0 declared with none, and 1 declared with its entry outside the root's namespace. The others
    // fail on a value's format, the root's name or the XML itself.
    const QList<Caso> casi{
        {documento(u"3"_s, {s1, s1}), conteggio},
        {documento(u"0"_s, {}), conteggio},
        {documento(u"1"_s, {s1}, u"pr"_s, false), conteggio},
        {documento(u"tre"_s, {s1}), u"numeroTotalePagamenti (tre)"_s},
        {documento(u"1"_s, {{kI1, u"50.00"_s, u"04/03/2024"_s}}),
         u"dataEsitoSingoloPagamento (04/03/2024)"_s},
        {documento(u"1"_s, {{u"0100"_s, u"50.00"_s, u"2024-03-04"_s}}),
         u"identificativoUnivocoVersamento (0100)"_s},
        {u"<Altro/>"_s, u"Tag <FlussoRiversamento> non trovato nel file"_s},
        {u"<FlussoRiversamento>"_s, u"Impossibile caricare il file"_s},
    };
    // All cases share one file name and are read as new, so each relies on the previous one having
    // left no row.
    for (const Caso& k : casi) {
        box_.testo.clear();
        EXPECT_FALSE(leggi(file(k.testo))) << k.testo.toStdString();
        EXPECT_TRUE(box_.testo.contains(k.riga)) << box_.testo.toStdString();
        EXPECT_TRUE(box_.testo.contains(u"Elaborazione flusso di riversamento ANNULLATA!"_s));
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA WHERE NomeFile LIKE 'R-%'"_s), 0);
        // Several cases name kI1, whose payment is registered for the same 50.00, so a stamp that
        // survived the rollback would show here.
        EXPECT_EQ(timbrati(), 0);
    }
}

TEST_P(Riversamenti, NamespacedFilesAndSharedIUVs) {
    // A second payment of the same IUV, of another amount: each entry stamps its own.
    versamento(102, 1, 10, euro(20), kI1, u"3"_s + kI1, QDate(2024, 3, 4));
    // In the national namespace, not valid against the schema (no sender, no
    // totals): read, with the warning line.
    const QString d =
        documento(u"2"_s, {{kI1, u"50.00"_s, u"2024-03-04"_s}, {kI1, u"20.00"_s, u"2024-03-04"_s}}, u"pr"_s);
    ASSERT_TRUE(leggi(file(d))) << box_.testo.toStdString();
    EXPECT_TRUE(box_.testo.contains(u"non è conforme allo schema: "_s + u"Element"_s))
        << box_.testo.toStdString();
    // Payments 100 and 102 share kI1, and the amounts 50.00 and 20.00 tell them apart.
    EXPECT_EQ(timbrati(), 2);
    EXPECT_EQ(stato(), u"I"_s);

    // Two alike payments of one IUV are a true ambiguity: the transfer waits in "X".
    versamento(103, 1, 11, euro(30), kI2, u"3"_s + kI2, QDate(2024, 3, 4));
    // Same IUV, amount and date as payment 103, so nothing in the entry can choose between the
    // two.
    versamento(104, 1, 11, euro(30), kI2, u"3"_s + kI2, QDate(2024, 3, 4));
    const QString nome = u"2024-03-05_FL3.xml"_s;
    ASSERT_TRUE(leggi(file(documento(u"1"_s, {{kI2, u"30.00"_s, u"2024-03-04"_s}}), nome)));
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE NomeFile = ?"_s, {u"R-"_s + nome}), u"X"_s);
    // Still the two from the first transfer: neither 103 nor 104 is stamped by guesswork.
    EXPECT_EQ(timbrati(), 2);
}

// Runs each test once per kind of database, with File or Server as the suffix of its name.
INSTANTIATE_TEST_SUITE_P(Tipi, Riversamenti, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return i.param == DbKind::File ? "File" : "Server"; });

}  // namespace
