/*
 * Shows a report on screen in two stages. A first pass over the whole report counts the pages and
 * collects the group marks for the tree; after that only the page in view is rendered, at the
 * chosen zoom. Navigation buttons, tree and zoom box all end in the same page drawing code, which
 * relies on the page count left by the first pass. A change of margins or orientation therefore
 * has to run that pass again.
 */
#include "common/report/frmCRV.h"

#include "common/render/ReportRenderer.h"
#include "common/report/ImpostazioniStampa.h"
#include "common/report/frmPageSetup.h"
#include "common/run/Seams.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>

namespace {

QString erroreStampa(const QString& testo) {
    return QStringLiteral("Si è verificato un errore: ") + testo;
}

// First pass: counts the pages and gathers the group tree without painting.
class IndexSink : public report::PageSink {
  public:
    // Refuses every page, so the run delivers only what the first pass needs: the group marks,
    // plus the page count that it returns.
    bool wants(int) const override { return false; }
    void page(const report::PageContent&) override {}
    void group(const report::GroupMark& m) override { marks.push_back(m); }
    QVector<report::GroupMark> marks;
};

}  // namespace

// The report must not be null, as its title is read at once. The body uses report_ because the
// parameter has been moved from. Nothing is laid out here: pages_ stays 0 until Aggiorna runs.
frmCRV::frmCRV(std::unique_ptr<report::Report> report, QWidget* parent)
    : QMainWindow(parent, Qt::Window), report_(std::move(report)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(report_->title());
    QMenu* stampante = menuBar()->addMenu(QStringLiteral("Stampante"));
    mnuSetPrinter =
        stampante->addAction(QStringLiteral("Imposta Stampante"), this, &frmCRV::impostaStampante);
    mnuSetPrinter->setObjectName(QStringLiteral("mnuSetPrinter"));
    mnuSetPage = stampante->addAction(QStringLiteral("Imposta Pagina"), this, &frmCRV::impostaPagina);
    mnuSetPage->setObjectName(QStringLiteral("mnuSetPage"));

    QToolBar* bar = addToolBar(QStringLiteral("Anteprima"));
    bar->addAction(QStringLiteral("Stampa"), this, &frmCRV::stampa);
    bar->addAction(QStringLiteral("Esporta PDF"), this, &frmCRV::esportaPdf);
    bar->addSeparator();
    bar->addAction(QStringLiteral("|<"), this, [this] { vaiAPagina(1); });
    // May ask for page 0 when page 1 is showing; vaiAPagina brings it back into range, so the
    // buttons need no checks of their own.
    bar->addAction(QStringLiteral("<"), this, [this] { vaiAPagina(current_ - 1); });
    pageLabel_ = new QLabel(this);
    bar->addWidget(pageLabel_);
    bar->addAction(QStringLiteral(">"), this, [this] { vaiAPagina(current_ + 1); });
    bar->addAction(QStringLiteral(">|"), this, [this] { vaiAPagina(pages_); });
    zoom_ = new QComboBox(this);
    for (int z : {50, 75, 100, 125, 150, 200}) zoom_->addItem(QStringLiteral("%1%").arg(z), z);
    zoom_->setCurrentIndex(2);
    // Connected after the box is filled and set to 100%, because those steps change the index too
    // and mostraPagina would then use image_ before it is created.
    connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { mostraPagina(); });
    bar->addWidget(zoom_);

    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    connect(tree_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* it) { vaiAPagina(it->data(0, Qt::UserRole).toInt()); });
    connect(tree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* it) { vaiAPagina(it->data(0, Qt::UserRole).toInt()); });
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    image_ = new QLabel;
    scroll_->setWidget(image_);
    auto* split = new QSplitter(this);
    split->addWidget(tree_);
    split->addWidget(scroll_);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);  // the central widget follows the window's size
    resize(900, 700);
}

// Defined here, where QPrinter is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
frmCRV::~frmCRV() = default;

frmCRV* frmCRV::Mostra(QWidget* parent, bool gruppi) {
    report::Report* corrente = Globale::ReportCorrente();
    if (!corrente) return nullptr;
    auto* v = new frmCRV(corrente->clone(), parent);
    if (!v->Aggiorna()) {
        // Deleted by hand: the window was never shown or closed, so WA_DeleteOnClose does not come
        // into play. Aggiorna has already shown the error.
        delete v;
        return nullptr;
    }
    v->DisplayGroupTree(gruppi);
    v->show();
    return v;
}

void frmCRV::DisplayGroupTree(bool SiNo) {
    tree_->setVisible(SiNo);
    tree_->setEnabled(SiNo);
}

void frmCRV::ImpostaMargini() {
    ImpostazioniStampa::ApplicaMargini(*report_);
}

bool frmCRV::Aggiorna() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Margins come before the run, since they decide how much fits on a page and so the page
    // count.
    ImpostaMargini();
    IndexSink index;
    try {
        pages_ = report_->run(index, &Seams::progress()).pages;
    } catch (const report::ReportError& e) {
        // The wait cursor is removed before the message box opens, or it would stay over it. The
        // old tree, page count and current page are still in place.
        QGuiApplication::restoreOverrideCursor();
        Seams::prompt().message(erroreStampa(e.text()), Buttons::Ok, Icon::Critical);
        return false;
    }
    tree_->clear();
    QVector<QTreeWidgetItem*> parents;
    for (const auto& m : index.marks) {
        // parents holds the latest item of each level down to this one. For levels 1, 2, 2, 1 the
        // two level 2 items hang under the first item, and the last mark starts a new root. Levels
        // must start at 1.
        parents.resize(m.level);
        QTreeWidgetItem* up = m.level > 1 ? parents[m.level - 2] : nullptr;
        auto* it = up ? new QTreeWidgetItem(up) : new QTreeWidgetItem(tree_);
        it->setText(0, m.text);
        it->setData(0, Qt::UserRole, m.page);
        parents[m.level - 1] = it;
    }
    current_ = 1;
    QGuiApplication::restoreOverrideCursor();
    mostraPagina();
    return true;
}

void frmCRV::vaiAPagina(int page) {
    // With no pages the upper bound would be below the lower one, which std::clamp does not allow.
    if (pages_ < 1) return;
    current_ = std::clamp(page, 1, pages_);
    mostraPagina();
}

void frmCRV::mostraPagina() {
    pageLabel_->setText(QStringLiteral(" %1 di %2 ").arg(current_).arg(pages_));
    // 100% means 96 dots per inch, so 150% renders at 144.
    const double dpi = 96.0 * zoom_->currentData().toInt() / 100.0;
    try {
        const QImage img = report::pageImage(*report_, current_, dpi);
        image_->setPixmap(QPixmap::fromImage(img));
        // The scroll area does not resize its widget by default, so the label must take the
        // image's size itself for the scroll bars to match.
        image_->resize(img.size());
    } catch (const report::ReportError& e) {
        Seams::prompt().message(erroreStampa(e.text()), Buttons::Ok, Icon::Critical);
    }
}

void frmCRV::impostaStampante() {
    // The printer is created on first use and kept, so what is chosen here also holds when stampa
    // runs, and the other way round.
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        report::preparaStampante(*printer_, report_->layout());
    }
    QPageSetupDialog dlg(printer_.get(), this);
    if (dlg.exec() == QDialog::Accepted) {
        // Only the orientation is copied back to the layout; the report is then laid out again and
        // the view returns to page 1.
        report_->layout().page.landscape = printer_->pageLayout().orientation() == QPageLayout::Landscape;
        Aggiorna();
    }
}

void frmCRV::impostaPagina() {
    frmPageSetup dlg(this);
    dlg.exec();
    if (dlg.OK) Aggiorna();
}

void frmCRV::stampa() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        report::preparaStampante(*printer_, report_->layout());
    }
    QPrintDialog dlg(printer_.get(), this);
    if (dlg.exec() != QDialog::Accepted) return;
    try {
        report::Stampa(*report_, *printer_, &Seams::progress());
    } catch (const report::ReportError& e) {
        Seams::prompt().message(erroreStampa(e.text()), Buttons::Ok, Icon::Critical);
    }
}

void frmCRV::esportaPdf() {
    const auto file =
        Seams::files().saveFile(QStringLiteral("Esporta PDF"), report_->name() + QStringLiteral(".pdf"),
                                QStringLiteral("File PDF (*.pdf)"));
    // No file chosen: the export ends without a message.
    if (!file) return;
    try {
        report::EsportaPdf(*report_, *file, &Seams::progress());
    } catch (const report::ReportError& e) {
        Seams::prompt().message(erroreStampa(e.text()), Buttons::Ok, Icon::Critical);
    }
}
