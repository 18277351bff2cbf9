/*
 * Keeps the one set of installed seams and supplies the headless behaviour used when nothing is
 * installed. Each accessor goes through slotOf, which fills an empty slot with its default on
 * first use, while the setters and resetAll replace or empty slots. The default prompt answers by
 * policy and logs each exchange, and the default clock caches the local date for the current
 * minute.
 */
#include "common/run/Seams.h"

#include <QDebug>
#include <QHostInfo>
#include <QSysInfo>

namespace {

QString buttonsText(Buttons b) {
    switch (b) {
        case Buttons::Ok:
            return QStringLiteral("OK");
        case Buttons::OkCancel:
            return QStringLiteral("OK/Annulla");
        case Buttons::YesNo:
            return QStringLiteral("Sì/No");
        case Buttons::YesNoCancel:
            return QStringLiteral("Sì/No/Annulla");
        case Buttons::RetryCancel:
            return QStringLiteral("Riprova/Annulla");
        case Buttons::AbortRetryIgnore:
            return QStringLiteral("Interrompi/Riprova/Ignora");
    }
    return {};
}

QString answerText(Answer a) {
    switch (a) {
        case Answer::Ok:
            return QStringLiteral("OK");
        case Answer::Cancel:
            return QStringLiteral("Annulla");
        case Answer::Yes:
            return QStringLiteral("Sì");
        case Answer::No:
            return QStringLiteral("No");
        case Answer::Retry:
            return QStringLiteral("Riprova");
        case Answer::Abort:
            return QStringLiteral("Interrompi");
        case Answer::Ignore:
            return QStringLiteral("Ignora");
    }
    return {};
}

// Stands in for the default button when the caller named none: YesNo gives Yes, AbortRetryIgnore
// gives Abort.
Answer firstButton(Buttons b) {
    switch (b) {
        case Buttons::Ok:
        case Buttons::OkCancel:
            return Answer::Ok;
        case Buttons::YesNo:
        case Buttons::YesNoCancel:
            return Answer::Yes;
        case Buttons::RetryCancel:
            return Answer::Retry;
        case Buttons::AbortRetryIgnore:
            return Answer::Abort;
    }
    return Answer::Ok;
}

// Picks the answer that commits to least among the buttons shown. YesNoCancel gives Cancel rather
// than No, since No may still let the operation go on; a lone Ok leaves no other choice.
Answer declining(Buttons b) {
    switch (b) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::OkCancel:
        case Buttons::RetryCancel:
        case Buttons::YesNoCancel:
            return Answer::Cancel;
        case Buttons::YesNo:
            return Answer::No;
        case Buttons::AbortRetryIgnore:
            return Answer::Abort;
    }
    return Answer::Cancel;
}

// Each request ends as if the user had cancelled the dialog, so callers need no separate headless
// path.
class NoFiles : public FileChooser {
  public:
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QStringList> openFiles(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
};

class NoDesktop : public DesktopOpener {
  public:
    bool open(const QString&) override { return false; }
};

class HostWorkstation : public Workstation {
  public:
    QString name() const override {
        QString n = QSysInfo::machineHostName();
        // The first source can be empty, hence the second; upper case gives one spelling whatever
        // case the host reports.
        if (n.isEmpty()) n = QHostInfo::localHostName();
        return n.toUpper();
    }
};

struct Installed {
    std::unique_ptr<Prompt> prompt;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<FileChooser> files;
    std::unique_ptr<Pickers> pickers;
    std::unique_ptr<Progress> progress;
    std::unique_ptr<DesktopOpener> desktop;
    std::unique_ptr<Workstation> workstation;
};

Installed& installed() {
    static Installed s;
    return s;
}

// Default must derive from T and be constructible without arguments. The reference returned lasts
// until that slot is set again or resetAll runs.
template <typename T, typename Default>
T& slotOf(std::unique_ptr<T>& slot) {
    if (!slot) slot = std::make_unique<Default>();
    return *slot;
}

}  // namespace

UnattendedPrompt::UnattendedPrompt(Policy policy, Log log) : policy_(policy), log_(std::move(log)) {}

Answer UnattendedPrompt::ask(const QString& text, Buttons buttons, Icon, const QString& title,
                             std::optional<Answer> defaultAnswer) {
    // Only DefaultButton looks at defaultAnswer. For YesNo with default No it gives No, without a
    // default Yes; Decline gives No in both cases.
    Answer a =
        policy_ == Policy::DefaultButton ? defaultAnswer.value_or(firstButton(buttons)) : declining(buttons);
    // The texts go into one arg() call because chained calls would also replace a "%2" that
    // happens to stand inside the message.
    const QString line = QStringLiteral("[%1] %2 (%3) -> %4")
                             .arg(title.isEmpty() ? QStringLiteral("Messaggio") : title, text,
                                  buttonsText(buttons), answerText(a));
    if (log_)
        log_(line);
    else
        qInfo().noquote() << line;
    return a;
}

std::optional<QString> UnattendedPrompt::askText(const QString& text, const QString& title,
                                                 const QString& defaultText, bool secret) {
    // A secret's default text is kept out of the log. The condition here must match the one before
    // the return, or the log would tell a different outcome from the one the caller gets.
    const QString line =
        QStringLiteral("[%1] %2 -> %3")
            .arg(title.isEmpty() ? QStringLiteral("Richiesta") : title, text,
                 policy_ == Policy::DefaultButton && !secret ? defaultText : QStringLiteral("(annullato)"));
    if (log_)
        log_(line);
    else
        qInfo().noquote() << line;
    if (policy_ == Policy::DefaultButton && !secret) return defaultText;
    return std::nullopt;
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

// The local date is worked out again when the minute changes: lists filter on it
// at every read, and the local time asks the time zone. Local midnight falls on a
// whole minute in every zone, so the date turns with it.
QDate SystemClock::today() const {
    constexpr qint64 kDayBits = 23;  // Julian days up to the year 18,000
    const qint64 minute = QDateTime::currentMSecsSinceEpoch() / 60000;
    const qint64 kept = day_.load(std::memory_order_relaxed);
    // The initial -1 fails the first test. With minute 29,000,000 and Julian day 2,460,726 the
    // word is 29,000,000 * 2^23 + 2,460,726: the shift gives back the minute, the mask the day.
    if (kept >= 0 && kept >> kDayBits == minute) return QDate::fromJulianDay(kept & ((1LL << kDayBits) - 1));
    const QDate d = QDate::currentDate();
    // Minute and day share one atomic word, so a reader never pairs the minute of one store with
    // the day of another; relaxed order is enough because no other data depends on it.
    day_.store(minute << kDayBits | d.toJulianDay(), std::memory_order_relaxed);
    return d;
}

void Pickers::add(const QString& name, Picker p) {
    // A second registration under the same name replaces the first.
    pickers_[name] = std::move(p);
}
bool Pickers::has(const QString& name) const {
    return pickers_.count(name) > 0;
}
std::optional<QVariantMap> Pickers::pick(const QString& name, const QVariantMap& args) {
    auto it = pickers_.find(name);
    // An unknown name gives the same result as a window closed without a choice; has() tells the
    // two apart. Looking up with find avoids inserting an empty function, which would throw when
    // called.
    if (it == pickers_.end()) return std::nullopt;
    return it->second(args);
}

namespace Seams {

namespace {
// Fixes the declining policy in the type, as slotOf passes no arguments; with no log given, lines
// go to qInfo.
struct DeclinePrompt : UnattendedPrompt {
    DeclinePrompt() : UnattendedPrompt(Policy::Decline) {}
};
}  // namespace

Prompt& prompt() {
    return slotOf<Prompt, DeclinePrompt>(installed().prompt);
}
Clock& clock() {
    return slotOf<Clock, SystemClock>(installed().clock);
}
FileChooser& files() {
    return slotOf<FileChooser, NoFiles>(installed().files);
}
Pickers& pickers() {
    // The default is an empty registry, so pick() returns nothing until a subsystem adds its own.
    return slotOf<Pickers, Pickers>(installed().pickers);
}
Progress& progress() {
    return slotOf<Progress, NullProgress>(installed().progress);
}
DesktopOpener& desktop() {
    return slotOf<DesktopOpener, NoDesktop>(installed().desktop);
}
Workstation& workstation() {
    return slotOf<Workstation, HostWorkstation>(installed().workstation);
}

// The old prompt is destroyed here, so a reference obtained from prompt() before this call must
// not be used after it; the other setters work alike.
void setPrompt(std::unique_ptr<Prompt> p) {
    installed().prompt = std::move(p);
}
void setClock(std::unique_ptr<Clock> c) {
    installed().clock = std::move(c);
}
void setFiles(std::unique_ptr<FileChooser> f) {
    installed().files = std::move(f);
}
void setPickers(std::unique_ptr<Pickers> p) {
    installed().pickers = std::move(p);
}
void setProgress(std::unique_ptr<Progress> p) {
    installed().progress = std::move(p);
}
void setDesktop(std::unique_ptr<DesktopOpener> d) {
    installed().desktop = std::move(d);
}
void setWorkstation(std::unique_ptr<Workstation> w) {
    installed().workstation = std::move(w);
}
// Registered pickers go too and must be added again; each default is rebuilt at its next use.
void resetAll() {
    installed() = Installed{};
}

}  // namespace Seams
