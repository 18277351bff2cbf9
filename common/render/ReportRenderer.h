#pragma once
// Painting of laid-out report pages with Qt: to a PDF file, to a printer, or
// one page at a time into an image for the viewer. Pages are painted as the
// report lays them out and dropped after, so a long report never sits whole in
// memory. Works headless (offscreen platform).

#include "common/report/Report.h"

#include <QImage>
#include <QString>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace report {

// Paints one page's items; the painter's origin is the paper's top-left corner
// and dpi the device's resolution.
void paintPage(QPainter& painter, const PageContent& page, const Layout& layout, double dpi);

// Runs the report onto a paged device (PDF writer or printer already set up),
// one device page per report page. Throws ReportError.
RunResult renderTo(Report& r, QPagedPaintDevice& device, Progress* progress);

// Exports the report to a PDF file without asking anything. Throws ReportError;
// a file that cannot be written is an error too, never a silent success.
RunResult EsportaPdf(Report& r, const QString& file, Progress* progress = nullptr);

// Prints on a set-up printer (the viewer's print command). Throws ReportError.
RunResult Stampa(Report& r, QPrinter& printer, Progress* progress = nullptr);

// Direct print with the saved settings: the printer of "ImpostazioniStampa"
// (the system's default printer when none is saved) and the copies of the
// document kind (chiaveCopie such as "NumeroCopieMandati"; empty: one copy).
// Throws ReportError when that printer does not exist; with 0 copies nothing
// is printed and the result has no pages.
RunResult StampaDiretta(Report& r, const QString& chiaveCopie = {}, bool ordine = false,
                        Progress* progress = nullptr);

// Page setup of a printer from the layout (paper, orientation, no margins: the
// report places its own).
void preparaStampante(QPrinter& printer, const Layout& layout);

// One page as an image, for the viewer; zoom 1 = 96 dpi. Gives a null image
// when the report has fewer pages.
QImage pageImage(Report& r, int page, double dpi);

}  // namespace report
