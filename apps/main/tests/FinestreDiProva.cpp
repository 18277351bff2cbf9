/*
 * Gives tests the real main window with a test entity and catalogue open, and looks for visible
 * defects in windows. Building a Finestre installs a prompt that inspects each message box with
 * Difetti and then answers it, so no test waits for a user. Prompt, entity and folder sit in one
 * static state, so only one Finestre may be alive at a time. The prompt's findings must be read
 * through domandeNonDipinte before the destructor, which puts the plain prompt back and drops the
 * entity.
 */
#include "apps/main/tests/FinestreDiProva.h"

#include "apps/main/tests/ProgrammaDiProva.h"
#include "charts/tests/EnteProva.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/testing/InputUtente.h"
#include "shell/frmMain.h"
#include "shell/widgets/WindowSeams.h"
#include "updater/CreazioneDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace finestre_prova {

namespace {

// The screen that message boxes are measured against, whatever display the run has.
constexpr QSize kSchermo(1366, 768);

// The real message boxes, each checked when it is up and then answered.
class PromptControllato : public WidgetPrompt {
  public:
    // One entry per defect, with the question's text in front. The list grows as long as this
    // prompt lives and goes with it.
    QStringList nonDipinte;

  protected:
    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
               std::optional<Answer> defaultAnswer) override {
        // Arranged before the base call, which blocks until the box is closed; placed after it,
        // the check and the answer would come too late.
        utente::quandoModale([this, text](QWidget* m) {
            for (const QString& d : Difetti(m, kSchermo)) nonDipinte << text + u": "_s + d;
            // The first button present in the order No, Cancel, Ok, Abort is clicked: a box with
            // Yes and No gets No, one with Ok alone gets Ok.
            auto* box = qobject_cast<QMessageBox*>(m);
            QAbstractButton* b = nullptr;
            for (auto s : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Abort})
                if (box && !b) b = box->button(s);
            // A box with none of those four gets its first button. What is no message box, or has
            // no button, is closed, so the modal loop still ends.
            if (!b && box && !box->buttons().isEmpty()) b = box->buttons().first();
            if (b)
                b->click();
            else
                m->close();
        });
        return WidgetPrompt::ask(text, buttons, icon, title, defaultAnswer);
    }
    std::optional<QString> askText(const QString& text, const QString& title, const QString& defaultText,
                                   bool secret) override {
        // The input window is closed without typing anything, so the caller gets what the base
        // class returns for that.
        utente::quandoModale([this, text](QWidget* m) {
            for (const QString& d : Difetti(m, kSchermo)) nonDipinte << text + u": "_s + d;
            m->close();
        });
        return WidgetPrompt::askText(text, title, defaultText, secret);
    }
};

struct Stato {
    // Lives until the process ends, so the catalogue made by the first Finestre is found again by
    // the later ones.
    QTemporaryDir cartella;
    std::unique_ptr<prova::EnteProva> ente;
    // Not owned: the prompt belongs to Seams, and this pointer only gives access to its findings.
    PromptControllato* prompt = nullptr;
};

Stato& stato() {
    static Stato s;
    return s;
}

}  // namespace

Finestre::Finestre() {
    (void)giornata::principale();  // the application, the registrations, the main window
    Stato& s = stato();
    auto prompt = std::make_unique<PromptControllato>();
    // Taken before the move, which leaves the unique pointer empty.
    s.prompt = prompt.get();
    Seams::setPrompt(std::move(prompt));
    s.ente = std::make_unique<prova::EnteProva>(DbKind::File, 2025);
    RunState& r = Globale::Run();
    const QString ditte = s.cartella.filePath(u"Ditte.db"_s);
    // The catalogue is created only once per process; later fixtures open the same file.
    if (!QFile::exists(ditte))
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(ditte, true),
                                 u"Prova.2025!"_s);
    r.DbPath = ditte;
    r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(ditte));
    r.UtenteCorrente.Nome = u"admin"_s;
    r.UtenteCorrente.FlAdmin = true;
    r.CartellaReport = QStringLiteral(SORVANE_SOURCE_DIR "/reports/");
}

Finestre::~Finestre() {
    Stato& s = stato();
    // Cleared first, because replacing the prompt ends the life of the object it points to.
    s.prompt = nullptr;
    // The program's own message boxes again, as the start installed them.
    Seams::setPrompt(std::make_unique<WidgetPrompt>());
    s.ente.reset();
}

QStringList Finestre::domandeNonDipinte() const {
    return stato().prompt ? stato().prompt->nonDipinte : QStringList();
}

namespace {

// A screen capture in the X window dump format (32 bits per pixel, as a true-colour
// X server writes it); a null image for anything else.
QImage leggiXwd(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    // Reads the header's 32-bit field number i, most significant byte first, or 0 past the end.
    // Field 4 is bytes 16 to 19: 00 00 05 56 gives 1366.
    auto campo = [&](int i) -> quint32 {
        if (b.size() < (i + 1) * 4) return 0;
        const auto* p = reinterpret_cast<const uchar*>(b.constData()) + i * 4;
        return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
    };
    const quint32 intestazione = campo(0), larghezza = campo(4), altezza = campo(5), ordine = campo(7),
                  bpp = campo(11), perRiga = campo(12), colori = campo(19);
    // The pixels follow the header and a colour table of 12 bytes an entry: a header of 104 bytes
    // with 256 colours puts them at 3176. The sum is made in 64 bits so that it cannot wrap.
    const qint64 inizio = qint64(intestazione) + qint64(colori) * 12;
    if (bpp != 32 || larghezza == 0 || altezza == 0 || inizio + qint64(perRiga) * altezza > b.size())
        return {};
    QImage img(int(larghezza), int(altezza), QImage::Format_RGB32);
    for (quint32 y = 0; y < altezza; ++y)
        for (quint32 x = 0; x < larghezza; ++x) {
            // Rows are stepped by the stored row length, as a row may be padded beyond its pixels.
            const auto* p = reinterpret_cast<const uchar*>(b.constData()) + inizio + y * perRiga + x * 4;
            // Order 0 means least significant byte first: bytes 56 34 12 00 then give 0x00123456.
            const quint32 v = ordine == 0
                                  ? quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0]
                                  : quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
            // The fourth byte of a pixel carries no colour, so it is replaced by full opacity.
            img.setPixel(int(x), int(y), 0xFF000000u | (v & 0xFFFFFFu));
        }
    return img;
}

}  // namespace

QWidget* Finestre::principale() const {
    return &giornata::principale();
}

// The checks are independent, so one window can give several entries. An empty list means that
// nothing was found, also for a null widget.
QStringList Difetti(QWidget* w, QSize schermo) {
    QStringList d;
    if (!w) return d;
    // Qt paints the widget into an image here, so this needs no real screen.
    const QImage img = w->grab().toImage();
    bool colori = false;
    if (!img.isNull()) {
        const QRgb primo = img.pixel(0, 0);
        for (int y = 0; y < img.height() && !colori; ++y)
            for (int x = 0; x < img.width() && !colori; ++x) colori = img.pixel(x, y) != primo;
    }
    // An image that could not be made counts as blank too, since colori is still false.
    if (!colori) d << u"its image is blank (one colour)"_s;
    // On a real X server (SORVANE_PROVA_XWD set, platform xcb) the window is also
    // captured from the screen by its window id, as a user sees it.
    if (qEnvironmentVariableIsSet("SORVANE_PROVA_XWD") && QGuiApplication::platformName() == u"xcb"_s) {
        QCoreApplication::processEvents();
        // Leaves the X server time to show what was just painted before it is captured.
        QTest::qWait(200);
        QTemporaryDir t;
        const QString xwd = t.filePath(u"f.xwd"_s), png = t.filePath(u"f.png"_s);
        QProcess::execute(u"xwd"_s, {u"-id"_s, QString::number(w->winId()), u"-silent"_s, u"-out"_s, xwd});
        // If the capture failed there is no file to read; the null image is then reported as blank
        // below.
        const QImage schermo = leggiXwd(xwd);
        schermo.save(png);
        bool piuColori = false;
        if (!schermo.isNull()) {
            const QRgb primo = schermo.pixel(0, 0);
            for (int y = 0; y < schermo.height() && !piuColori; ++y)
                for (int x = 0; x < schermo.width() && !piuColori; ++x)
                    piuColori = schermo.pixel(x, y) != primo;
        }
        if (!piuColori) d << u"captured from the screen (xwd) it is blank"_s;
        // The temporary folder goes at the end of this block, so the picture is kept only if
        // copied. QFile::copy does not overwrite, and the window id keeps the names of different
        // windows apart.
        if (qEnvironmentVariableIsSet("SORVANE_PROVA_XWD_CARTELLA"))
            QFile::copy(png, qEnvironmentVariable("SORVANE_PROVA_XWD_CARTELLA") + u'/' +
                                 (w->objectName().isEmpty() ? u"finestra"_s : w->objectName()) + u'-' +
                                 QString::number(w->winId()) + u".png"_s);
    }
    for (QLabel* l : w->findChildren<QLabel*>()) {
        QWidget* input = l->buddy();
        // Visibility is asked relative to the window, so it holds even when the window itself is
        // not shown. Hidden labels are passed over, as their inputs may be hidden with them.
        if (!input || !l->isVisibleTo(w)) continue;
        if (!input->isVisibleTo(w) || input->width() <= 0 || input->height() <= 0)
            d << u"label \"%1\" (%2): its input %3 is not shown (%4x%5)"_s
                     .arg(l->text(), l->objectName(), input->objectName())
                     .arg(input->width())
                     .arg(input->height());
    }
    // Measured with the window's frame. An exact fit passes: on 1366x768 a width of 1367 is the
    // first to be reported.
    const QSize fuori = w->frameGeometry().size();
    if (fuori.width() > schermo.width() || fuori.height() > schermo.height())
        d << u"%1x%2 does not fit the screen of %3x%4"_s.arg(fuori.width())
                 .arg(fuori.height())
                 .arg(schermo.width())
                 .arg(schermo.height());
    return d;
}

}  // namespace finestre_prova
