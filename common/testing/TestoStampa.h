#pragma once
// The text of a print as a person reads it off the paper, and its comparison
// with the lines a print family is expected to give, line by line.
//
// The PDF is read back with pdftotext in layout mode, so the columns are where
// the layout puts them. The expected file holds those lines as they stand
// (trailing blanks cut, blank lines at a page's end dropped), one page after the
// other, each page but the first opened by a line "=== pagina N ===". Values
// that change with the day of the run (today's date) stand in the file as
// placeholders such as "<oggi>".
//
// With SORVANE_SCRIVI_ATTESI=1 in the environment a differing expected file is
// written anew from the print (and the test still fails, naming it), so that a
// deliberate change of a layout is one run and a review of the diff.
//
// Header only: the tests that print link the rendering tier, the shared test
// library does not.

#include "common/render/ReportRenderer.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <utility>
#include <vector>

namespace prova {

// A value of the run and the placeholder written for it in an expected file.
using Sostituzione = std::pair<QString, QString>;

// Today's date as the prints write it.
inline std::vector<Sostituzione> SostituzioniDelGiorno() {
    const QDate oggi = QDate::currentDate();
    return {{oggi.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("<oggi>")}};
}

// The lines of a PDF file read back by pdftotext, pages separated as above; an
// empty list (and a test failure) when the file cannot be read.
inline QStringList RighePdf(const QString& file, const std::vector<Sostituzione>& sostituzioni = {}) {
    QProcess t;
    t.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!t.waitForFinished(60000) || t.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext does not read " << file.toStdString() << ": "
                      << t.readAllStandardError().toStdString();
        return {};
    }
    QString testo = QString::fromUtf8(t.readAllStandardOutput());
    for (const Sostituzione& s : sostituzioni) testo.replace(s.first, s.second);
    QStringList pagine = testo.split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed: the piece after the last one is empty.
    if (!pagine.isEmpty() && pagine.last().trimmed().isEmpty()) pagine.removeLast();
    QStringList out;
    for (qsizetype p = 0; p < pagine.size(); ++p) {
        QStringList righe = pagine[p].split(QLatin1Char('\n'));
        for (QString& r : righe) {
            qsizetype n = r.size();
            while (n > 0 && r[n - 1].isSpace()) --n;
            r.truncate(n);
        }
        while (!righe.isEmpty() && righe.last().isEmpty()) righe.removeLast();
        while (!righe.isEmpty() && righe.first().isEmpty()) righe.removeFirst();
        if (p > 0) out << QStringLiteral("=== pagina %1 ===").arg(p + 1);
        out << righe;
    }
    return out;
}

// The expected lines of a print family (path from the source tree's root):
// fails the test naming the first differing line, or the file when missing.
inline void ConfrontaConAtteso(const QStringList& righe, const QString& atteso) {
    const QString percorso = QStringLiteral(SORVANE_SOURCE_DIR "/") + atteso;
    QStringList attese;
    QFile f(percorso);
    if (f.open(QIODevice::ReadOnly)) {
        attese = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!attese.isEmpty() && attese.last().isEmpty()) attese.removeLast();
        f.close();
    }
    if (attese == righe) return;
    if (qEnvironmentVariableIntValue("SORVANE_SCRIVI_ATTESI") == 1) {
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write((righe.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
            f.close();
        }
        ADD_FAILURE() << atteso.toStdString() << " written anew from the print: review its diff";
        return;
    }
    if (!QFile::exists(percorso)) {
        ADD_FAILURE() << atteso.toStdString() << " is missing; the print reads:\n"
                      << righe.join(QLatin1Char('\n')).toStdString();
        return;
    }
    qsizetype i = 0;
    while (i < righe.size() && i < attese.size() && righe[i] == attese[i]) ++i;
    ADD_FAILURE() << atteso.toStdString() << ": line " << (i + 1) << " differs\n  expected: \""
                  << (i < attese.size() ? attese[i].toStdString() : std::string("<end of file>"))
                  << "\"\n  printed:  \""
                  << (i < righe.size() ? righe[i].toStdString() : std::string("<end of print>"))
                  << "\"\nthe print reads:\n"
                  << righe.join(QLatin1Char('\n')).toStdString();
}

// A PDF file compared with its expected lines.
inline void ConfrontaPdfConAtteso(const QString& file, const QString& atteso,
                                  const std::vector<Sostituzione>& sostituzioni = SostituzioniDelGiorno()) {
    ConfrontaConAtteso(RighePdf(file, sostituzioni), atteso);
}

// A prepared report exported to PDF and compared with its expected lines.
inline void ConfrontaStampaConAtteso(
    report::Report& r, const QString& atteso,
    const std::vector<Sostituzione>& sostituzioni = SostituzioniDelGiorno()) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stampa.pdf"));
    try {
        (void)report::EsportaPdf(r, file);
    } catch (const std::exception& e) {
        ADD_FAILURE() << atteso.toStdString() << ": the print fails: " << e.what();
        return;
    }
    ConfrontaPdfConAtteso(file, atteso, sostituzioni);
}

}  // namespace prova
