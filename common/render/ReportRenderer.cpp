#include "common/render/ReportRenderer.h"

#include "common/ImpostazioniStampa.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace report {

namespace {

QPageSize pageSizeOf(const Layout& l) {
    if (l.page.size == QLatin1String("A3")) return QPageSize(QPageSize::A3);
    if (l.page.size == QLatin1String("A5")) return QPageSize(QPageSize::A5);
    if (l.page.size == QLatin1String("Letter")) return QPageSize(QPageSize::Letter);
    if (l.page.size == QLatin1String("Legal")) return QPageSize(QPageSize::Legal);
    return QPageSize(QPageSize::A4);
}

class FontCache {
public:
    explicit FontCache(const Layout& l) : layout_(l) {}
    const QFont& get(const Item& it) {
        const double size = it.fontSize > 0 ? it.fontSize : layout_.page.fontSize;
        const QString key = QStringLiteral("%1/%2/%3").arg(size).arg(it.bold).arg(it.italic);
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

private:
    const Layout& layout_;
    QHash<QString, QFont> fonts_;
};

void paintWith(QPainter& p, const PageContent& page, const Layout& layout, double dpi, FontCache& fonts) {
    const double k = dpi / 25.4;
    const double ox = layout.page.left, oy = layout.page.top;
    auto px = [&](const QRectF& r) {
        return QRectF((ox + r.x()) * k, (oy + r.y()) * k, r.width() * k, r.height() * k);
    };
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, 0.2 * k));
    p.setPen(pen);
    const QFont* last = nullptr;
    for (const PlacedItem& it : page.items) {
        const Item& item = *it.item;
        const QRectF r = px(it.rect);
        switch (item.kind) {
            case ItemKind::Line: p.drawLine(r.topLeft(), r.topRight()); break;
            case ItemKind::Box: p.drawRect(r); break;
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
                int flags = Qt::AlignVCenter | Qt::TextSingleLine;
                flags |= item.align == Align::Right ? Qt::AlignRight
                         : item.align == Align::Center ? Qt::AlignHCenter
                                                       : Qt::AlignLeft;
                p.drawText(r, flags, it.text);
                break;
            }
            case ItemKind::Subreport: break;
        }
    }
}

// Qt's PDF engine builds each page stream in buffers that grow and shrink by
// large blocks; with glibc's defaults every page hands memory back to the system
// and faults it in again, which costs about a quarter of a long export. The
// allocator is asked once to keep such blocks.
void keepLargeBlocks() {
#ifdef __GLIBC__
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
    DeviceSink(QPagedPaintDevice& d, const Layout& l) : device_(d), layout_(l), fonts_(l) { keepLargeBlocks(); }
    void page(const PageContent& content) override {
        if (!painter_.isActive()) {
            if (!painter_.begin(&device_)) throw ReportError(QStringLiteral("Impossibile iniziare la stampa"));
        } else if (!device_.newPage()) {
            throw ReportError(QStringLiteral("Impossibile aggiungere una pagina alla stampa"));
        }
        paintWith(painter_, content, layout_, device_.logicalDpiX(), fonts_);
    }
    bool end() { return !painter_.isActive() || painter_.end(); }

private:
    QPagedPaintDevice& device_;
    const Layout& layout_;
    FontCache fonts_;
    QPainter painter_;
};

class ImageSink : public PageSink {
public:
    ImageSink(int page, double dpi, const Layout& l) : page_(page), dpi_(dpi), layout_(l), fonts_(l) {}
    bool wants(int page) const override { return page == page_; }
    bool cancelled() const override { return !image.isNull(); }
    void page(const PageContent& content) override {
        if (content.number != page_) return;
        QSizeF paper = paperSize(layout_.page.size);
        if (layout_.page.landscape) paper.transpose();
        const double k = dpi_ / 25.4;
        QImage img(QSize(qRound(paper.width() * k), qRound(paper.height() * k)), QImage::Format_RGB32);
        img.fill(Qt::white);
        img.setDotsPerMeterX(qRound(dpi_ / 0.0254));
        img.setDotsPerMeterY(qRound(dpi_ / 0.0254));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        paintWith(p, content, layout_, dpi_, fonts_);
        p.end();
        image = img;
    }
    QImage image;

private:
    int page_;
    double dpi_;
    const Layout& layout_;
    FontCache fonts_;
};

}  // namespace

void paintPage(QPainter& painter, const PageContent& page, const Layout& layout, double dpi) {
    FontCache fonts(layout);
    paintWith(painter, page, layout, dpi, fonts);
}

RunResult renderTo(Report& r, QPagedPaintDevice& device, Progress* progress) {
    DeviceSink sink(device, r.layout());
    RunResult res = r.run(sink, progress);
    if (!sink.end()) throw ReportError(QStringLiteral("Impossibile completare la stampa"));
    return res;
}

RunResult EsportaPdf(Report& r, const QString& file, Progress* progress) {
    const QString tmp = file + QStringLiteral(".part");
    QFile::remove(tmp);
    RunResult res;
    {
        QPdfWriter pdf(tmp);
        pdf.setCreator(QStringLiteral("Sorvane"));
        pdf.setTitle(r.title());
        pdf.setResolution(600);
        QPageLayout pl(pageSizeOf(r.layout()),
                       r.layout().page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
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
    printer.setFullPage(true);
    printer.setDocName(r.title());
    return renderTo(r, printer, progress);
}

RunResult StampaDiretta(Report& r, const QString& chiaveCopie, bool ordine, Progress* progress) {
    const int copie = chiaveCopie.isEmpty() ? 1 : ImpostazioniStampa::NumeroCopie(chiaveCopie, ordine);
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
    printer.setCopyCount(copie);
    return Stampa(r, printer, progress);
}

QImage pageImage(Report& r, int page, double dpi) {
    ImageSink sink(page, dpi, r.layout());
    r.run(sink, nullptr);
    return sink.image;
}

}  // namespace report
