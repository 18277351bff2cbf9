/*
 * Turns the pages a report lays out into ink: every way out, whether PDF, printer or viewer image,
 * ends in paintWith(), which converts millimetres to device pixels and draws item by item. The
 * report drives the work, calling a PageSink back with each page and asking it to break texts into
 * lines. One sink paints on a paged device, the other keeps a single page as an image. Each sink
 * owns a FontCache, used both for measuring and for painting. Failures surface as ReportError, and
 * the PDF export also clears away its partial file.
 */
#include "common/render/ReportRenderer.h"

#include "common/report/ImpostazioniStampa.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <zint.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace report {

namespace {

// The match is exact, and a name not listed here becomes A4 without an error. The image path takes
// its dimensions from paperSize() instead, so a size added here has to be known there as well.
QPageSize pageSizeOf(const Layout& l) {
    if (l.page.size == QLatin1String("A3")) return QPageSize(QPageSize::A3);
    if (l.page.size == QLatin1String("A5")) return QPageSize(QPageSize::A5);
    if (l.page.size == QLatin1String("Letter")) return QPageSize(QPageSize::Letter);
    if (l.page.size == QLatin1String("Legal")) return QPageSize(QPageSize::Legal);
    return QPageSize(QPageSize::A4);
}

// Texts are measured at this resolution, whatever the device: the same text
// breaks into the same lines in the preview, on paper and in a PDF.
constexpr double kMeasureDpi = 1200;

// Holds two sorts of font under the same key: get() gives point-size fonts, which the device
// scales when painting, and wrap() uses pixel-size fonts fixed at kMeasureDpi, which no device
// changes. The layout is held by reference and has to outlive the cache.
class FontCache {
  public:
    explicit FontCache(const Layout& l) : layout_(l) {}
    // Fonts by size (hundredths of a point), weight and slant.
    static qint64 key(double points, const Item& it) {
        // The two low bits are left free for the style: 9.5 points bold gives 950 * 4 + 2 = 3802.
        // Sizes that round to the same hundredth share one font.
        return qRound64(points * 100) * 4 + (it.bold ? 2 : 0) + (it.italic ? 1 : 0);
    }
    const QFont& get(const Item& it) {
        // An item without a size of its own takes the page's.
        const double size = it.fontSize > 0 ? it.fontSize : layout_.page.fontSize;
        const qint64 key = FontCache::key(size, it);
        auto f = fonts_.find(key);
        if (f == fonts_.end()) {
            QFont font(layout_.page.font);
            font.setPointSizeF(size);
            font.setBold(it.bold);
            font.setItalic(it.italic);
            // No ligatures: the text of the PDF must read back (and be found) as
            // written, "Affitto" and not a glyph for "ffi". Also faster.
            font.setStyleStrategy(QFont::PreferNoShaping);
            f = fonts_.insert(key, font);
        }
        return f.value();
    }

    // Breaks a text into lines within a width, between words (a word longer
    // than the width is broken where it must).
    QStringList wrap(const Item& it, double points, const QString& text, double widthMm) {
        const qint64 key = FontCache::key(points, it);
        auto m = metrics_.find(key);
        if (m == metrics_.end()) {
            QFont font(layout_.page.font);
            // 10 points become 10 * 1200 / 72 = 167 pixels. The minimum of 1 is there because Qt
            // refuses a pixel size of zero.
            font.setPixelSize(std::max(1, qRound(points * kMeasureDpi / 72.0)));
            font.setBold(it.bold);
            font.setItalic(it.italic);
            font.setStyleStrategy(QFont::PreferNoShaping);
            m = metrics_.insert(key, QFontMetricsF(font));
        }
        const QFontMetricsF& fm = m.value();
        // Same unit as the metrics: 50 mm are about 2362 pixels at 1200 dpi.
        const double width = widthMm / 25.4 * kMeasureDpi;
        // Most texts fit on one line: one measure says so.
        if (!text.contains(u'\n') && fm.horizontalAdvance(text) <= width) return {text};
        // A report that counts its pages measures each long text twice: the
        // lines are kept from the first time (a bounded number of them).
        const QString cacheKey = QString::number(key) + u'/' + QString::number(width) + u'/' + text;
        // The key carries font, width and text, since a change in any of them can move the breaks.
        if (const auto hit = wrapped_.constFind(cacheKey); hit != wrapped_.constEnd()) return hit.value();
        if (wrapped_.size() > 100000) wrapped_.clear();
        const double space = fm.horizontalAdvance(u' ');
        QStringList out;
        // A newline in the text always ends a line. An empty paragraph still yields one empty
        // word, and so one empty line, which keeps blank lines in place.
        for (const QString& para : text.split(u'\n')) {
            QString line;
            double used = 0;
            for (const QString& word : para.split(u' ')) {
                QString w = word;
                double ww = fm.horizontalAdvance(w);
                // The width is the running sum of the words and spaces, not a new measure of the
                // whole line. An empty line never takes this branch, so spaces that open a
                // paragraph are dropped when the text is wrapped.
                if (!line.isEmpty() && used + space + ww <= width) {
                    line += u' ' + w;
                    used += space + ww;
                    continue;
                }
                if (!line.isEmpty()) out << line;
                line.clear();
                used = 0;
                // Cuts off the longest piece that fits, again and again. With room for 10 equal
                // letters, a word of 25 gives pieces of 10 and 10 and leaves 5. Starting from n =
                // 1 takes at least one character even where none fits, so the loop ends at any
                // width.
                while (ww > width && w.size() > 1) {
                    int n = 1;
                    while (n < w.size() && fm.horizontalAdvance(w.left(n + 1)) <= width) ++n;
                    out << w.left(n);
                    w = w.mid(n);
                    ww = fm.horizontalAdvance(w);
                }
                // What is left of the word opens the next line, and the words after it may still
                // join it.
                line = w;
                used = ww;
            }
            out << line;
        }
        wrapped_.insert(cacheKey, out);
        return out;
    }

    // Pictures by file, read once per run.
    const QImage& image(const QString& path) {
        auto i = images_.find(path);
        if (i == images_.end()) {
            // A picture that cannot be read is not stored: the error stops the painting instead of
            // leaving a gap on the page.
            QImage img(path);
            if (img.isNull()) throw ReportError(QStringLiteral("Immagine non leggibile: ") + path);
            i = images_.insert(path, img);
        }
        return i.value();
    }

  private:
    const Layout& layout_;
    QHash<qint64, QFont> fonts_;
    QHash<qint64, QFontMetricsF> metrics_;
    QHash<QString, QStringList> wrapped_;
    QHash<QString, QImage> images_;
};

// A barcode drawn from libzint's vector output, at the size of its item: a
// two-dimensional symbol keeps its squares (centred in the item), a linear one
// fills the item.
void paintBarcode(QPainter& p, const QRectF& r, const Item& item, const QString& data) {
    if (data.isEmpty()) return;
    // Owns the zint symbol, so that the early returns and the throws below all release it.
    struct Symbol {
        zint_symbol* s = ZBarcode_Create();
        ~Symbol() { ZBarcode_Delete(s); }
    } sym;
    if (!sym.s) throw std::bad_alloc();
    bool twoD = true;
    if (item.symbology == QLatin1String("datamatrix")) {
        sym.s->symbology = BARCODE_DATAMATRIX;
    } else if (item.symbology == QLatin1String("code128")) {
        sym.s->symbology = BARCODE_CODE128;
        twoD = false;
    } else if (item.symbology == QLatin1String("gs1-128")) {
        sym.s->symbology = BARCODE_GS1_128;
        twoD = false;
    } else {
        // Any other name, an empty one included, is drawn as a QR code.
        sym.s->symbology = BARCODE_QRCODE;
        // A fixed version keeps the symbol's size whatever the data; data it cannot
        // hold at that version is refused by the encoder, not grown into.
        if (item.qrVersion > 0) sym.s->option_2 = item.qrVersion;
        if (!item.ecc.isEmpty())
            sym.s->option_1 = static_cast<int>(QStringLiteral("LMQH").indexOf(item.ecc)) + 1;
    }
    // UNICODE_MODE tells zint that the bytes are UTF-8, which is what toUtf8() below supplies.
    sym.s->input_mode = item.symbology == QLatin1String("gs1-128") ? GS1_MODE : UNICODE_MODE;
    sym.s->show_hrt = 0;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode(sym.s, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                   static_cast<int>(bytes.size()));
    // Codes below ZINT_ERROR are warnings: the symbol exists and is drawn. From there up, zint's
    // own text goes into the message.
    if (rc >= ZINT_ERROR || ZBarcode_Buffer_Vector(sym.s, 0) >= ZINT_ERROR || !sym.s->vector) {
        throw ReportError(QStringLiteral("Codice a barre \"%1\" non stampabile: %2")
                              .arg(data, QString::fromLatin1(sym.s->errtxt)));
    }
    const zint_vector& v = *sym.s->vector;
    if (v.width <= 0 || v.height <= 0) return;
    // Device pixels per unit of the symbol. A 50 x 50 QR code in an item of 200 x 100 pixels gets
    // 4 and 2; the smaller one, 2, is used both ways, the symbol is 100 wide and starts 50 pixels
    // in.
    double sx = r.width() / v.width, sy = r.height() / v.height;
    double ox = r.x(), oy = r.y();
    if (twoD) {
        sx = sy = std::min(sx, sy);
        ox += (r.width() - v.width * sx) / 2;
    }
    p.save();
    // An outline would widen each bar and narrow the gaps between them. The save and restore
    // around this matter too: paintWith() sets its pen once per page, and later lines and boxes
    // need it back.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const zint_vector_rect* b = v.rectangles; b; b = b->next) {
        p.drawRect(QRectF(ox + b->x * sx, oy + b->y * sy, b->width * sx, b->height * sy));
    }
    p.restore();
}

// Bytes carried by the item win over its text, which is otherwise taken as a file path and goes
// through the cache. With neither, nothing is drawn.
void paintImage(QPainter& p, const QRectF& r, const Item& item, const PlacedItem& placed, FontCache& cache) {
    QImage fromData;
    const QImage* img = nullptr;
    if (!placed.data.isEmpty()) {
        fromData = QImage::fromData(placed.data);
        if (fromData.isNull())
            throw ReportError(QStringLiteral("Immagine non leggibile nel campo del report"));
        img = &fromData;
    } else if (!placed.text.isEmpty()) {
        img = &cache.image(placed.text);
    }
    if (!img || img->width() <= 0 || img->height() <= 0) return;
    // The smaller ratio keeps the proportions, and small pictures are enlarged as well. A 400 x
    // 200 picture in a 100 x 100 item gets 0.25 and becomes 100 x 50, placed at the top of the
    // item.
    const double k = std::min(r.width() / img->width(), r.height() / img->height());
    const QSizeF size(img->width() * k, img->height() * k);
    double x = r.x();
    if (item.align == Align::Right) x = r.right() - size.width();
    if (item.align == Align::Center) x = r.x() + (r.width() - size.width()) / 2;
    p.drawImage(QRectF(QPointF(x, r.y()), size), *img);
}

// Item rectangles are in millimetres from the page margins, so left and top are added before
// scaling. At 600 dpi k is about 23.6: an item at 10 mm with a left margin of 15 mm starts at
// pixel 591. This relies on a painter whose origin is the corner of the paper.
void paintWith(QPainter& p, const PageContent& page, const Layout& layout, double dpi, FontCache& fonts) {
    const double k = dpi / 25.4;
    const double ox = layout.page.left, oy = layout.page.top;
    auto px = [&](const QRectF& r) {
        return QRectF((ox + r.x()) * k, (oy + r.y()) * k, r.width() * k, r.height() * k);
    };
    QPen pen(Qt::black);
    // 0.2 mm thick, but never under one pixel: at 96 dpi it would be 0.76 and is raised to 1, at
    // 600 dpi it is 4.7.
    pen.setWidthF(std::max(1.0, 0.2 * k));
    p.setPen(pen);
    const QFont* last = nullptr;
    for (const PlacedItem& it : page.items) {
        const Item& item = *it.item;
        const QRectF r = px(it.rect);
        switch (item.kind) {
            case ItemKind::Line:
                // A line item is the top edge of its rectangle; its height plays no part.
                p.drawLine(r.topLeft(), r.topRight());
                break;
            case ItemKind::Box:
                p.drawRect(r);
                break;
            case ItemKind::Image:
                paintImage(p, r, item, it, fonts);
                break;
            case ItemKind::Barcode:
                paintBarcode(p, r, item, it.text);
                break;
            case ItemKind::Text:
            case ItemKind::Value:
            case ItemKind::Sum:
            case ItemKind::Count: {
                if (it.text.isEmpty()) break;
                const QFont& f = fonts.get(item);
                if (&f != last) {
                    p.setFont(f);
                    last = &f;
                }
                // With TextSingleLine a newline in an item that does not wrap is drawn as a space.
                int flags = Qt::AlignVCenter | Qt::TextSingleLine;
                flags |= item.align == Align::Right    ? Qt::AlignRight
                         : item.align == Align::Center ? Qt::AlignHCenter
                                                       : Qt::AlignLeft;
                if (item.wrap) {
                    // Lines as the layout measured them, from the top of the item.
                    const double points = item.fontSize > 0 ? item.fontSize : layout.page.fontSize;
                    // Height of one line in pixels: points to millimetres, times the line spacing,
                    // times k. It uses PageSink's own constant, so a different factor here would
                    // no longer match the spacing declared for the layout.
                    const double lh = points * 25.4 / 72.0 * PageSink::kLineSpacing * k;
                    // Nothing is measured here: the breaks have to be in the text already, as
                    // newlines. A block taller than its item starts at the top and runs on below
                    // it.
                    const QStringList lines = it.text.split(u'\n');
                    // A block shorter than its item sits in the middle of it, as one-line texts do.
                    double y = r.y() + std::max(0.0, (r.height() - lines.size() * lh) / 2);
                    for (const QString& line : lines) {
                        p.drawText(QRectF(r.x(), y, r.width(), lh), flags, line);
                        y += lh;
                    }
                    break;
                }
                p.drawText(r, flags, it.text);
                break;
            }
            case ItemKind::Subreport:
                break;
        }
    }
}

// Qt's PDF engine builds each page stream in buffers that grow and shrink by
// large blocks; with glibc's defaults every page hands memory back to the system
// and faults it in again, which costs about a quarter of a long export. The
// allocator is asked once to keep such blocks.
void keepLargeBlocks() {
#ifdef __GLIBC__
    // The settings hold for the whole process. The static makes the first sink apply them and
    // later ones skip them, also when sinks are created on several threads.
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
        mallopt(M_TOP_PAD, 16 * 1024 * 1024);
        return true;
    }();
    (void)done;
#endif
}

class DeviceSink : public PageSink {
  public:
    DeviceSink(QPagedPaintDevice& d, const Layout& l) : device_(d), layout_(l), fonts_(l) {
        keepLargeBlocks();
    }
    void page(const PageContent& content) override {
        // A paged device already has its first page once painting begins, so newPage() is called
        // from the second page on. Beginning here, not in the constructor, leaves the device
        // untouched when no page comes.
        if (!painter_.isActive()) {
            if (!painter_.begin(&device_))
                throw ReportError(QStringLiteral("Impossibile iniziare la stampa"));
        } else if (!device_.newPage()) {
            throw ReportError(QStringLiteral("Impossibile aggiungere una pagina alla stampa"));
        }
        paintWith(painter_, content, layout_, device_.logicalDpiX(), fonts_);
    }
    // A painter that never began counts as a success. Otherwise this is where the device completes
    // its output, and where a late failure shows.
    bool end() { return !painter_.isActive() || painter_.end(); }
    QStringList wrap(const Item& item, double points, const QString& text, double widthMm) const override {
        return fonts_.wrap(item, points, text, widthMm);
    }

  private:
    QPagedPaintDevice& device_;
    const Layout& layout_;
    // Mutable because wrap() is const for the report but fills the cache.
    mutable FontCache fonts_;
    // If the run throws, the painter's destructor ends the painting, so the device has to outlive
    // the sink.
    QPainter painter_;
};

// Asks for one page through wants() and reports itself cancelled once it has the image, so that
// the run need not go on to the pages after it.
class ImageSink : public PageSink {
  public:
    ImageSink(int page, double dpi, const Layout& l) : page_(page), dpi_(dpi), layout_(l), fonts_(l) {}
    bool wants(int page) const override { return page == page_; }
    bool cancelled() const override { return !image.isNull(); }
    void page(const PageContent& content) override {
        if (content.number != page_) return;
        // Paper size in millimetres, turned for landscape. A4 at 96 dpi makes an image of 794 x
        // 1123 pixels.
        QSizeF paper = paperSize(layout_.page.size);
        if (layout_.page.landscape) paper.transpose();
        const double k = dpi_ / 25.4;
        QImage img(QSize(qRound(paper.width() * k), qRound(paper.height() * k)), QImage::Format_RGB32);
        img.fill(Qt::white);
        // Point-size fonts get their pixel size from the image's resolution. Without these two
        // lines the text would keep one size while the rectangles follow dpi. They have to come
        // before the painter is opened.
        img.setDotsPerMeterX(qRound(dpi_ / 0.0254));
        img.setDotsPerMeterY(qRound(dpi_ / 0.0254));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        paintWith(p, content, layout_, dpi_, fonts_);
        p.end();
        // This assignment also makes cancelled() true, so it comes only after the painting is
        // complete.
        image = img;
    }
    QStringList wrap(const Item& item, double points, const QString& text, double widthMm) const override {
        return fonts_.wrap(item, points, text, widthMm);
    }
    QImage image;

  private:
    int page_;
    double dpi_;
    const Layout& layout_;
    mutable FontCache fonts_;
};

}  // namespace

// The cache lasts for this call only, so fonts and pictures are loaded again for each page painted
// this way.
void paintPage(QPainter& painter, const PageContent& page, const Layout& layout, double dpi) {
    FontCache fonts(layout);
    paintWith(painter, page, layout, dpi, fonts);
}

RunResult renderTo(Report& r, QPagedPaintDevice& device, Progress* progress) {
    DeviceSink sink(device, r.layout());
    RunResult res = r.run(sink, progress);
    try {
        // Ending explicitly lets a failure be reported; left to the destructor it would be lost.
        // Running out of memory at this stage becomes a ReportError carrying the report's name.
        if (!sink.end()) throw ReportError(QStringLiteral("Impossibile completare la stampa"));
    } catch (const std::bad_alloc&) {
        throw ReportError(QStringLiteral("report %1: memoria insufficiente per la stampa").arg(r.name()));
    }
    return res;
}

RunResult EsportaPdf(Report& r, const QString& file, Progress* progress) {
    // Written beside the target, so the final rename stays within one folder.
    const QString tmp = file + QStringLiteral(".part");
    QFile::remove(tmp);
    RunResult res;
    {
        // The writer lives in an inner block: it is gone, and its file closed, before the size is
        // checked and the file renamed.
        QPdfWriter pdf(tmp);
        pdf.setCreator(QStringLiteral("Sorvane"));
        pdf.setTitle(r.title());
        pdf.setResolution(600);
        // No margins here, because paintWith() adds those of the layout; margins on the device
        // would shift everything a second time.
        QPageLayout pl(pageSizeOf(r.layout()),
                       r.layout().page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF());
        pdf.setPageLayout(pl);
        try {
            res = renderTo(r, pdf, progress);
        } catch (...) {
            QFile::remove(tmp);
            throw;
        }
    }
    // The file appears only when complete: a failed export leaves no half file
    // under the name the caller will use.
    QFile::remove(file);
    // A file that does not exist also has size 0, so an export that wrote nothing ends in the
    // error. QFile::rename() does not overwrite, hence the removal of the old file just before.
    if (QFileInfo(tmp).size() == 0 || !QFile::rename(tmp, file)) {
        QFile::remove(tmp);
        throw ReportError(QStringLiteral("Impossibile scrivere il file ") + file);
    }
    return res;
}

void preparaStampante(QPrinter& printer, const Layout& layout) {
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSizeOf(layout),
                                      layout.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF()));
}

RunResult Stampa(Report& r, QPrinter& printer, Progress* progress) {
    // Set again because the printer comes from the caller: positions count from the paper's
    // corner, not from the printable area. Paper and orientation are not touched here;
    // preparaStampante() sets them beforehand.
    printer.setFullPage(true);
    printer.setDocName(r.title());
    return renderTo(r, printer, progress);
}

RunResult StampaDiretta(Report& r, const QString& chiaveCopie, bool ordine, Progress* progress) {
    const int copie = chiaveCopie.isEmpty() ? 1 : ImpostazioniStampa::NumeroCopie(chiaveCopie, ordine);
    // Comes before any printer is looked up, so a document kind set to 0 copies raises no error on
    // a machine without printers.
    if (copie <= 0) return {};
    const ImpostazioniStampa::Stampante saved = ImpostazioniStampa::LeggiStampante();
    const QPrinterInfo info =
        saved.nome.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(saved.nome);
    if (info.isNull()) {
        throw ReportError(saved.nome.isEmpty() ? QStringLiteral("Nessuna stampante predefinita disponibile")
                                               : QStringLiteral("Stampante non trovata: ") + saved.nome);
    }
    QPrinter printer(info, QPrinter::HighResolution);
    preparaStampante(printer, r.layout());
    // The printer is given the number of copies; the report itself runs once.
    printer.setCopyCount(copie);
    return Stampa(r, printer, progress);
}

// Each call runs the report anew, so nothing is kept from one page shown to the next.
QImage pageImage(Report& r, int page, double dpi) {
    ImageSink sink(page, dpi, r.layout());
    r.run(sink, nullptr);
    return sink.image;
}

}  // namespace report
