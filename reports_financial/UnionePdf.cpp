/*
 * Gathers the pages of the sources into one qpdf document in memory, renders it to a buffer, and
 * only then passes the bytes to a FileAccanto, which confirms them at the destination. A failure
 * while reading, merging or writing returns false with the reason in errore.
 */
#include "reports_financial/UnionePdf.h"

#include "common/run/FileAccanto.h"

#include <QFileInfo>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <vector>

using namespace Qt::StringLiterals;

namespace UnionePdf {

bool Unisci(const QStringList& sorgenti, const QString& destinazione, QString& errore) {
    errore.clear();
    if (sorgenti.isEmpty()) {
        errore = u"Nessun documento da unire in "_s + destinazione;
        return false;
    }
    std::shared_ptr<Buffer> contenuto;
    // The sources stay open until the merged document is written: its pages
    // are copied from them as it is written.
    std::vector<std::unique_ptr<QPDF>> aperti;
    // Tells the catch block which source was being read. It is emptied after the loop, so an
    // exception raised later is reported as a failure of the merge and not blamed on the last
    // source.
    QString corrente;
    try {
        QPDF unito;
        unito.emptyPDF();
        QPDFPageDocumentHelper pagine(unito);
        for (const QString& s : sorgenti) {
            corrente = s;
            auto pdf = std::make_unique<QPDF>();
            pdf->setSuppressWarnings(true);
            pdf->processFile(QFileInfo(s).absoluteFilePath().toLocal8Bit().constData());
            // The false argument makes qpdf append the page at the end, which keeps the order of
            // the sources.
            for (QPDFPageObjectHelper& p : QPDFPageDocumentHelper(*pdf).getAllPages())
                pagine.addPage(p, false);
            aperti.push_back(std::move(pdf));
        }
        corrente.clear();
        QPDFWriter w(unito);
        w.setOutputMemory();
        w.write();
        contenuto = w.getBufferSharedPointer();
    } catch (const std::exception& e) {
        errore = (corrente.isEmpty() ? u"Unione dei documenti in "_s + destinazione
                                     : u"Documento non leggibile "_s + corrente) +
                 u": "_s + QString::fromUtf8(e.what());
        return false;
    }
    FileAccanto f(destinazione);
    if (!f.apri() ||
        !f.scrivi(reinterpret_cast<const char*>(contenuto->getBuffer()),
                  static_cast<qint64>(contenuto->getSize())) ||
        !f.conferma()) {
        errore = u"Scrittura di "_s + destinazione + u": "_s + f.errore();
        return false;
    }
    return true;
}

}  // namespace UnionePdf
