// Merging PDF documents: the pages of each source in the order given, a file
// qpdf finds sound; a source that is not a PDF stops the merge naming it and
// leaves the destination as it was.

#include "common/testing/AppDiProva.h"
#include "reports_financial/UnionePdf.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A PDF of `pagine` pages, each with its text.
void scriviPdf(const QString& file, const QString& testo, int pagine) {
    QPdfWriter w(file);
    QPainter p(&w);
    for (int i = 0; i < pagine; ++i) {
        if (i > 0) w.newPage();
        p.drawText(200, 200, testo + u" "_s + QString::number(i + 1));
    }
}

QString qpdf(const QStringList& argomenti, int* esito = nullptr) {
    QProcess q;
    q.start(u"qpdf"_s, argomenti);
    EXPECT_TRUE(q.waitForFinished(30000));
    if (esito) *esito = q.exitCode();
    return QString::fromUtf8(q.readAllStandardOutput()).trimmed();
}

QString testo(const QString& file) {
    QProcess t;
    t.start(u"pdftotext"_s, {file, u"-"_s});
    EXPECT_TRUE(t.waitForFinished(30000));
    return QString::fromUtf8(t.readAllStandardOutput()).simplified();
}

TEST(UnionePdf, PagesOfEverySourceInOrder) {
    testing_app::assicuraApplicazione();
    QTemporaryDir d;
    const QString a = d.filePath(u"0_cover.pdf"_s), b = d.filePath(u"1_report.pdf"_s),
                  c = d.filePath(u"allegato.pdf"_s), out = d.filePath(u"unito.pdf"_s);
    scriviPdf(a, u"Copertina"_s, 1);
    scriviPdf(b, u"Impegno"_s, 2);
    scriviPdf(c, u"Fattura"_s, 1);
    QString errore;
    ASSERT_TRUE(UnionePdf::Unisci({a, b, c}, out, errore)) << errore.toStdString();
    EXPECT_EQ(qpdf({u"--show-npages"_s, out}), u"4"_s);
    int esito = -1;
    (void)qpdf({u"--check"_s, out}, &esito);
    EXPECT_EQ(esito, 0);
    EXPECT_EQ(testo(out), u"Copertina 1 Impegno 1 Impegno 2 Fattura 1"_s);
    // An output of the same name is replaced.
    ASSERT_TRUE(UnionePdf::Unisci({c}, out, errore)) << errore.toStdString();
    EXPECT_EQ(qpdf({u"--show-npages"_s, out}), u"1"_s);
}

TEST(UnionePdf, AnUnreadableSourceLeavesTheDestinationAsItWas) {
    testing_app::assicuraApplicazione();
    QTemporaryDir d;
    const QString a = d.filePath(u"1_report.pdf"_s), rotto = d.filePath(u"rotto.pdf"_s),
                  out = d.filePath(u"unito.pdf"_s);
    scriviPdf(a, u"Impegno"_s, 1);
    {
        QFile f(rotto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("non un pdf");
    }
    QString errore;
    EXPECT_FALSE(UnionePdf::Unisci({a, rotto}, out, errore));
    EXPECT_TRUE(errore.startsWith(u"Documento non leggibile "_s + rotto)) << errore.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    // An earlier merged file stays whole.
    ASSERT_TRUE(UnionePdf::Unisci({a}, out, errore));
    EXPECT_FALSE(UnionePdf::Unisci({rotto}, out, errore));
    EXPECT_EQ(qpdf({u"--show-npages"_s, out}), u"1"_s);
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files).size(), 3);
    EXPECT_FALSE(UnionePdf::Unisci({}, out, errore));
}

}  // namespace
