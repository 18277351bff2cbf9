/*
 * Checks the files of one folder by reading each with the parser or decoder that suits its
 * extension, and returns the problems as text, in file name order. An empty list means that no
 * problem was found, which is also the result for an empty folder. A file that fails does not end
 * the run.
 */
#include "common/report/FileProgramma.h"

#include "common/excel/ModelloExcel.h"
#include "common/excel/ZipXml.h"
#include "common/report/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace FileProgramma {

QStringList Verifica(const QString& cartella) {
    QStringList problemi;
    const QDir dir(cartella);
    if (!dir.exists()) return {QStringLiteral("Cartella %1: non trovata").arg(cartella)};
    // Lists files alone, so subfolders are not entered.
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : files) {
        const QString percorso = f.filePath();
        const QString estensione = f.suffix().toLower();
        if (estensione == u"json") {
            // Opening the report is the whole test; the result is thrown away. Exceptions other
            // than ReportError leave the function.
            try {
                (void)report::Report::open(percorso);
            } catch (const report::ReportError& e) {
                problemi << e.text();
            }
        } else if (estensione == u"xlt") {
            ModelloExcel m;
            QString errore;
            if (!m.Apri(percorso, &errore)) problemi << errore;
        } else if (estensione == u"xsd" || estensione == u"xml" || estensione == u"xsl" ||
                   estensione == u"xslt") {
            // Schemas, their catalog and stylesheets: well-formed, without a document type.
            QFile file(percorso);
            QString errore;
            // If the file cannot be opened the parser is not called and errore stays empty, so the
            // file's own error is shown.
            if (!file.open(QIODevice::ReadOnly) || !ZipXml::Analizza(file.readAll(), &errore))
                problemi << QStringLiteral("%1: %2").arg(percorso,
                                                         errore.isEmpty() ? file.errorString() : errore);
        } else if (estensione == u"docx") {
            // Word-processing templates: a package whose document part is well-formed.
            QString errore;
            const auto zip = ZipXml::Archivio::Apri(percorso, &errore);
            const auto parte = zip ? zip->leggi(QStringLiteral("word/document.xml"), &errore) : std::nullopt;
            if (!parte || !ZipXml::Analizza(*parte, &errore))
                problemi << QStringLiteral("%1: %2").arg(percorso, errore);
        } else if (estensione == u"txt") {
            // Tables of configuration kept as text: readable, and UTF-8 throughout.
            QFile file(percorso);
            if (!file.open(QIODevice::ReadOnly)) {
                problemi << QStringLiteral("%1: %2").arg(percorso, file.errorString());
                continue;
            }
            // The decoder works lazily: converting its result to QString is what runs the
            // decoding, so hasError() means nothing before this line.
            QStringDecoder utf8(QStringDecoder::Utf8);
            (void)QString(utf8(file.readAll()));
            if (utf8.hasError()) problemi << QStringLiteral("%1: testo non in UTF-8").arg(percorso);
        } else {
            // An unknown or absent extension counts as a problem, so a new kind of file needs its
            // own branch above.
            problemi << QStringLiteral("%1: nessuna verifica per i file di questo tipo").arg(percorso);
        }
    }
    return problemi;
}

}  // namespace FileProgramma
