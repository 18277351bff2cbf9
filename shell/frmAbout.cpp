/*
 * Shows the product name, version, paths and contacts, displays the read-me text, opens the guide
 * and brings a tagged window forward. The constructor only builds and wires the widgets; the texts
 * are filled by Carica, which showEvent calls, so DbPath has to be set before the dialog appears.
 * cmdReadMe_Click gets its text from TestoReadMe and turns an exception into a message. Both file
 * searches try the installation's root before the program's folder.
 */
#include "shell/frmAbout.h"

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/widgets/frmShow.h"
#include "shell/frmMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Informazioni su...."));
    auto* lay = new QVBoxLayout(this);
    LblAppName = new QLabel(this);
    LblAppName->setObjectName(QStringLiteral("LblAppName"));
    QFont f = LblAppName->font();
    // The title is six points larger than the inherited font, so a 9 point default gives 15.
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    LblAppName->setFont(f);
    LblVersion = new QLabel(this);
    LblVersion->setObjectName(QStringLiteral("LblVersion"));
    lblPath = new QPlainTextEdit(this);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    lblPath->setReadOnly(true);
    lblPath->setMaximumHeight(80);
    lblRecapiti = new QLabel(this);
    lblRecapiti->setObjectName(QStringLiteral("lblRecapiti"));
    lblRecapiti->setCursor(Qt::PointingHandCursor);
    lblRecapiti->setTextInteractionFlags(Qt::NoTextInteraction);
    cmdReadMe = new QPushButton(QStringLiteral("&Read Me"), this);
    cmdReadMe->setObjectName(QStringLiteral("cmdReadMe"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    lay->addWidget(LblAppName);
    lay->addWidget(LblVersion);
    lay->addWidget(lblPath);
    lay->addWidget(lblRecapiti);
    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(cmdReadMe);
    bottoni->addWidget(cmdOK);
    lay->addLayout(bottoni);
    connect(cmdReadMe, &QPushButton::clicked, this, [this] { cmdReadMe_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // A click on the contacts opens the maker's web site.
    connect(lblRecapiti, &QLabel::linkActivated, this,
            [](const QString& url) { Seams::desktop().open(url); });
    resize(520, 300);
}

void frmAbout::Carica() {
    // The environment variable replaces the product name; the built-in name is used when the
    // variable is not set.
    LblAppName->setText(qEnvironmentVariable("SORVANE_PRODOTTO", QStringLiteral("Sorvane")));
    LblVersion->setText(QStringLiteral("Versione %1.%2.%3 per sistemi Windows(TM)")
                            .arg(SORVANE_VERSION_MAJOR)
                            .arg(SORVANE_VERSION_MINOR)
                            .arg(SORVANE_VERSION_PATCH));
    QString programma = QCoreApplication::applicationDirPath();
    // The path is shown with exactly one closing slash: "C:/App" becomes "C:/App/", while a drive
    // root such as "C:/" already has it.
    if (!programma.endsWith(u'/')) programma += u'/';
    lblPath->setPlainText(QStringLiteral("Percorso Applicazione: ") + programma + u'\n' +
                          QStringLiteral("Percorso Database: ") + DbPath);
    // The maker's contacts and web site are values of the installation.
    const QString recapiti =
        Impostazioni::leggi(QStringLiteral("Options"), QStringLiteral("Recapiti")).toString();
    const QString sito =
        Impostazioni::leggi(QStringLiteral("Options"), QStringLiteral("SitoAssistenza")).toString();
    // Without a site the contacts are plain text; with a site they become the caption of a link,
    // and the address itself is the caption when no contacts are set. Escaping keeps "&", "<" and
    // quotes in the settings from being read as markup. Both values go into one arg call, because
    // chained calls would take a "%20" inside the address for another place marker.
    if (sito.isEmpty())
        lblRecapiti->setText(recapiti.toHtmlEscaped());
    else
        lblRecapiti->setText(
            QStringLiteral("<a href=\"%1\">%2</a>")
                .arg(sito.toHtmlEscaped(), (recapiti.isEmpty() ? sito : recapiti).toHtmlEscaped()));
}

// The texts are filled before the base class handles the event, so a reused dialog shows the
// current DbPath and settings.
void frmAbout::showEvent(QShowEvent* e) {
    Carica();
    QDialog::showEvent(e);
}

// An empty folder name or a folder without the file is skipped. A file that exists but cannot be
// opened throws instead of falling back to the second folder, so the caller can report it.
std::optional<QString> frmAbout::TestoReadMe(const QString& cartellaRadice,
                                             const QString& cartellaProgramma) {
    for (const QString& cartella : {cartellaRadice, cartellaProgramma}) {
        if (cartella.isEmpty()) continue;
        QFile f(QDir(cartella).filePath(QStringLiteral("ReadMe.txt")));
        if (!f.exists()) continue;
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            throw std::runtime_error(f.errorString().toStdString());
        QString testo;
        // Text mode has already reduced CR LF to LF; the loop drops that LF and ends each line
        // with CR LF, the last one included. "a\nb" gives "a\r\nb\r\n", and an empty file gives an
        // empty string, which is not the same as nullopt.
        while (!f.atEnd()) {
            QString riga = QString::fromUtf8(f.readLine());
            if (riga.endsWith(u'\n')) riga.chop(1);
            testo += riga + QStringLiteral("\r\n");
        }
        return testo;
    }
    return std::nullopt;
}

void frmAbout::cmdReadMe_Click() {
    try {
        const auto testo = TestoReadMe(Globale::Run().CartellaRadice, QCoreApplication::applicationDirPath());
        // With no read-me in either folder the button does nothing.
        if (!testo) return;
        frmShow f(this);
        f.setText(*testo);
        f.setLocked(true);
        f.exec();
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
    }
}

namespace Globale {

void ApriGuida(const QString& parolaChiave) {
    const QString radice = Run().CartellaRadice;
    QString guida;
    // A guide of the installation first, else the one shipped beside the program.
    for (const QString& cartella : {radice, QCoreApplication::applicationDirPath()}) {
        // The folder counts before the format: an HTML guide in the root wins over a PDF beside
        // the program, and within one folder the PDF wins.
        for (const char* nome : {"Sorvane.pdf", "Sorvane.html"}) {
            const QString p = QDir(cartella).filePath(QString::fromLatin1(nome));
            // The test for an empty folder matters because QDir treats an empty path as the
            // current directory.
            if (!cartella.isEmpty() && QFileInfo::exists(p)) {
                guida = p;
                break;
            }
        }
        if (!guida.isEmpty()) break;
    }
    if (guida.isEmpty()) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: Guida non trovata in ") + radice +
                              QStringLiteral(" (53)"));
        return;
    }
    // An HTML help takes the keyword as its anchor.
    QString indirizzo = QUrl::fromLocalFile(guida).toString();
    // The keyword is percent-encoded so that it stays a valid fragment: "prima nota" is appended
    // as "#prima%20nota". For a PDF it is ignored.
    if (!parolaChiave.isEmpty() && guida.endsWith(QStringLiteral(".html")))
        indirizzo += u'#' + QString::fromUtf8(QUrl::toPercentEncoding(parolaChiave));
    if (!Seams::desktop().open(indirizzo))
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: impossibile aprire ") + guida +
                              QStringLiteral(" (5)"));
}

// Returns false when there is no main window, as well as when no window has the tag.
bool AttivaFinestra(const QString& tag) {
    frmMain* m = frmMain::Corrente();
    return m && m->AttivaFinestra(tag);
}

}  // namespace Globale
