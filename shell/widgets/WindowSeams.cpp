/*
 * Connects the program's abstract prompts, file choosers, progress and desktop actions to Qt
 * widgets. installWindowSeams puts one object of each kind in place, plus a callback that shows
 * long texts; from then on callers reach the widgets through the seams. Prompts translate the
 * program's own answers, buttons and icons to Qt's and back. The file dialogs share one remembered
 * folder, so a choice made in one decides where the next may open.
 */
#include "shell/widgets/WindowSeams.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/widgets/frmShow.h"

#include "shell/frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The switch has no default, which lets a compiler warn when a new Answer is not handled; the
// return after it covers a value outside the enumeration.
QMessageBox::StandardButton toButton(Answer a) {
    switch (a) {
        case Answer::Ok:
            return QMessageBox::Ok;
        case Answer::Cancel:
            return QMessageBox::Cancel;
        case Answer::Yes:
            return QMessageBox::Yes;
        case Answer::No:
            return QMessageBox::No;
        case Answer::Retry:
            return QMessageBox::Retry;
        case Answer::Abort:
            return QMessageBox::Abort;
        case Answer::Ignore:
            return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

Answer fromButton(int b) {
    switch (b) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Retry:
            return Answer::Retry;
        case QMessageBox::Abort:
            return Answer::Abort;
        case QMessageBox::Ignore:
            return Answer::Ignore;
        // Any result without its own case, such as NoButton, counts as Cancel, so an unclear
        // outcome is never taken as consent.
        default:
            return Answer::Cancel;
    }
}

QMessageBox::StandardButtons buttonsOf(Buttons b) {
    switch (b) {
        case Buttons::Ok:
            return QMessageBox::Ok;
        case Buttons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case Buttons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case Buttons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case Buttons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        case Buttons::AbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconOf(Icon i) {
    switch (i) {
        case Icon::None:
            return QMessageBox::NoIcon;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Critical:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The dialog belongs to whichever window is active, so it opens over a modal form and not behind
// it. With no active window the result is null and the dialog has no parent.
QWidget* parentWindow() {
    return QApplication::activeWindow();
}

// The folder of the last file or folder chosen in this session.
QString& ultimaCartella() {
    // Lives for the whole process and is returned by reference, so ricorda can assign to it
    // directly. It is empty until the first choice.
    static QString cartella;
    return cartella;
}

// Where a file dialog opens: the folder the window gives, else the last folder
// used, else the user's documents; never the program's working folder.
QString cartellaIniziale(const QString& data) {
    // An absolute path is passed on without checking that it exists.
    if (!data.isEmpty() && QFileInfo(data).isAbsolute()) return data;
    // This is a copy: falling back to another folder below does not alter the remembered one.
    QString base = ultimaCartella();
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder is the last resort when the documents folder is unknown or not there.
    if (base.isEmpty() || !QFileInfo(base).isDir()) base = QDir::homePath();
    // A bare name is placed in the chosen folder: "elenco.csv" with "/dati/export" remembered
    // gives "/dati/export/elenco.csv", which a save dialog shows as the proposed file.
    return data.isEmpty() ? base : QDir(base).filePath(data);
}

// For a file its folder is kept: "/dati/export/a.pdf" leaves "/dati/export". An empty choice
// changes nothing.
void ricorda(const QString& scelto, bool cartella) {
    if (!scelto.isEmpty()) ultimaCartella() = cartella ? scelto : QFileInfo(scelto).absolutePath();
}

}  // namespace

Answer WidgetPrompt::ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
                         std::optional<Answer> defaultAnswer) {
    QMessageBox box(iconOf(icon), title.isEmpty() ? Globale::TitoloApplicazione() : title, text,
                    buttonsOf(buttons), parentWindow());
    // Messages may carry text from outside (a server's reply, a file's content):
    // shown as it stands, never read as markup.
    box.setTextFormat(Qt::PlainText);
    // Qt ignores a default that is not among the box's buttons; without one, Qt picks the default
    // itself.
    if (defaultAnswer) box.setDefaultButton(toButton(*defaultAnswer));
    return fromButton(box.exec());
}

std::optional<QString> WidgetPrompt::askText(const QString& text, const QString& title,
                                             const QString& defaultText, bool secret) {
    // Needed to tell a cancelled dialog (nullopt) from an empty text that was confirmed (an empty
    // string).
    bool ok = false;
    const QString v =
        QInputDialog::getText(parentWindow(), title.isEmpty() ? Globale::TitoloApplicazione() : title, text,
                              secret ? QLineEdit::Password : QLineEdit::Normal, defaultText, &ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<QString> WidgetFiles::openFile(const QString& title, const QString& folder,
                                             const QString& filter) {
    const QString f = QFileDialog::getOpenFileName(parentWindow(), title, cartellaIniziale(folder), filter);
    if (f.isEmpty()) return std::nullopt;
    ricorda(f, false);
    return f;
}

std::optional<QStringList> WidgetFiles::openFiles(const QString& title, const QString& folder,
                                                  const QString& filter) {
    const QStringList f =
        QFileDialog::getOpenFileNames(parentWindow(), title, cartellaIniziale(folder), filter);
    if (f.isEmpty()) return std::nullopt;
    // The dialog picks its files from one folder, so the first is enough to remember it.
    ricorda(f.front(), false);
    return f;
}

std::optional<QString> WidgetFiles::saveFile(const QString& title, const QString& suggested,
                                             const QString& filter) {
    const QString f =
        QFileDialog::getSaveFileName(parentWindow(), title, cartellaIniziale(suggested), filter);
    if (f.isEmpty()) return std::nullopt;
    ricorda(f, false);
    return f;
}

std::optional<QString> WidgetFiles::chooseFolder(const QString& title, const QString& folder) {
    const QString f = QFileDialog::getExistingDirectory(parentWindow(), title, cartellaIniziale(folder));
    if (f.isEmpty()) return std::nullopt;
    ricorda(f, true);
    return f;
}

void MainWindowProgress::setPercent(int percent) {
    // A negative value hides the bar, as 0 does.
    if (main_) main_->Percentuale(percent < 0 ? 0 : percent);
}

// Without a main window the text is dropped, as the percentage is, so engines can report progress
// in either case.
void MainWindowProgress::setStatus(int panel, const QString& text) {
    if (main_) main_->ImpostaPannello(panel, text);
}

// Lets windows repaint during long work. User input is held back, not lost, so a click cannot
// start another command in the middle of the running one.
void MainWindowProgress::keepAlive() {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool DesktopServicesOpener::open(const QString& pathOrUrl) {
    // The existence test comes first because a Windows path such as "C:/dati/a.pdf", parsed as a
    // URL, would have "c" as its scheme. Text that names no existing file is taken as a URL.
    const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl) : QUrl(pathOrUrl);
    // True means that the desktop accepted the request, not that the document was shown.
    return QDesktopServices::openUrl(url);
}

bool DesktopServicesOpener::copy(const QString& text) {
    QApplication::clipboard()->setText(text);
    return true;
}

// The progress object and the text callback both keep the plain main pointer, so the window must
// stay alive while they are in use. The text window is made on the heap because a non-modal show
// returns at once; it deletes itself on close.
void installWindowSeams(frmMain* main) {
    Seams::setPrompt(std::make_unique<WidgetPrompt>());
    Seams::setFiles(std::make_unique<WidgetFiles>());
    Seams::setProgress(std::make_unique<MainWindowProgress>(main));
    Seams::setDesktop(std::make_unique<DesktopServicesOpener>());
    // Long texts of the engines (check reports, lists of errors) in the text window.
    FinestraTesto::imposta([main](const QString& testo, bool modale) {
        auto* f = new frmShow(main);
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->setText(testo);
        f->setLocked(true);
        if (modale)
            f->exec();
        else
            f->show();
    });
}
