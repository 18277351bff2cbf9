#pragma once
// The seams between engines and the world around them. Engines never talk to
// the user, read the wall clock or open a dialog themselves: they call these,
// and the shell installs the window-backed implementations at start-up. Tests
// and the unattended run install their own (scripted answers, a fixed day).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// --- prompt ---------------------------------------------------------------------

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Information, Warning, Critical, Question };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

class Prompt {
  public:
    virtual ~Prompt() = default;
    // A message box. defaultAnswer is the button that Enter presses (and the one an
    // unattended policy may choose); it must be one of the buttons.
    Answer message(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::Information,
                   const QString& title = {}, std::optional<Answer> defaultAnswer = std::nullopt) {
        return ask(text, buttons, icon, title, defaultAnswer);
    }
    // An input box; nullopt when the user cancels.
    std::optional<QString> input(const QString& text, const QString& title = {},
                                 const QString& defaultText = {}, bool secret = false) {
        return askText(text, title, defaultText, secret);
    }

    // Shorthands.
    void info(const QString& text, const QString& title = {}) {
        message(text, Buttons::Ok, Icon::Information, title);
    }
    void warning(const QString& text, const QString& title = {}) {
        message(text, Buttons::Ok, Icon::Warning, title);
    }
    void error(const QString& text, const QString& title = {}) {
        message(text, Buttons::Ok, Icon::Critical, title);
    }
    bool yes(const QString& text, const QString& title = {}) {
        return message(text, Buttons::YesNo, Icon::Question, title) == Answer::Yes;
    }
    // True when somebody at the screen reads the messages; false when they are
    // answered by a policy and written into a log.
    virtual bool interattivo() const { return true; }

  protected:
    virtual Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
                       std::optional<Answer> defaultAnswer) = 0;
    virtual std::optional<QString> askText(const QString& text, const QString& title,
                                           const QString& defaultText, bool secret) = 0;
};

// Answers without a user, by a stated policy, and logs every message and answer
// (the unattended run; the updaters started from a script).
class UnattendedPrompt : public Prompt {
  public:
    enum class Policy {
        DefaultButton,  // the default answer where given, else the first button
        Decline,        // No / Cancel / Abort where the buttons allow it, else Ok
    };
    using Log = std::function<void(const QString& line)>;
    explicit UnattendedPrompt(Policy policy = Policy::Decline, Log log = {});
    bool interattivo() const override { return false; }

  protected:
    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
               std::optional<Answer> defaultAnswer) override;
    std::optional<QString> askText(const QString& text, const QString& title, const QString& defaultText,
                                   bool secret) override;

  private:
    Policy policy_;
    Log log_;
};

// --- clock -----------------------------------------------------------------------

class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual QDate today() const { return now().date(); }
};

class SystemClock : public Clock {
  public:
    QDateTime now() const override;
    QDate today() const override;

  private:
    // The minute since the epoch (UTC) and the local date in it, in one word.
    mutable std::atomic<qint64> day_{-1};
};

class FixedClock : public Clock {
  public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }
    void set(QDateTime at) { at_ = std::move(at); }

  private:
    QDateTime at_;
};

// --- files and folders -------------------------------------------------------------

class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // filter in the "Descrizione (*.xml *.p7m)" form; nullopt when cancelled.
    virtual std::optional<QString> openFile(const QString& title, const QString& folder,
                                            const QString& filter) = 0;
    virtual std::optional<QStringList> openFiles(const QString& title, const QString& folder,
                                                 const QString& filter) = 0;
    virtual std::optional<QString> saveFile(const QString& title, const QString& suggested,
                                            const QString& filter) = 0;
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& folder) = 0;
};

// --- modal pickers -------------------------------------------------------------------

// A picker chooses one record in a modal window of some subsystem (an account, a
// party, a document). Subsystems register theirs by name; engines and windows ask
// by name and get the chosen record's fields, or nullopt when nothing was chosen.
class Pickers {
  public:
    using Picker = std::function<std::optional<QVariantMap>(const QVariantMap& args)>;
    virtual ~Pickers() = default;
    void add(const QString& name, Picker p);
    bool has(const QString& name) const;
    virtual std::optional<QVariantMap> pick(const QString& name, const QVariantMap& args = {});

  private:
    std::map<QString, Picker> pickers_;
};

// --- progress and status --------------------------------------------------------------

class Progress {
  public:
    virtual ~Progress() = default;
    // 0..100 shows the bar at that value; a negative value hides it.
    virtual void setPercent(int percent) = 0;
    // One of the main window's status panels (by its index) shows a text.
    virtual void setStatus(int panel, const QString& text) = 0;
    // Serves the event loop between steps of a long operation.
    virtual void keepAlive() = 0;
};

class NullProgress : public Progress {
  public:
    void setPercent(int) override {}
    void setStatus(int, const QString&) override {}
    void keepAlive() override {}
};

// --- desktop and workstation ------------------------------------------------------------

class DesktopOpener {
  public:
    virtual ~DesktopOpener() = default;
    // Opens a file or a web address with the desktop's program for it.
    virtual bool open(const QString& pathOrUrl) = 0;
    // Leaves a text on the desktop's clipboard, in place of what it held: a
    // message the user may want to paste elsewhere. False with no desktop.
    virtual bool copy(const QString& text) {
        (void)text;
        return false;
    }
};

class Workstation {
  public:
    virtual ~Workstation() = default;
    virtual QString name() const = 0;
};

// --- the installed set --------------------------------------------------------------------

namespace Seams {

Prompt& prompt();
Clock& clock();
FileChooser& files();
Pickers& pickers();
Progress& progress();
DesktopOpener& desktop();
Workstation& workstation();

// Install a seam; the previous one is dropped. A null pointer restores the
// headless default (unattended prompt declining, system clock, no files chosen,
// no progress, nothing opened, the host name).
void setPrompt(std::unique_ptr<Prompt> p);
void setClock(std::unique_ptr<Clock> c);
void setFiles(std::unique_ptr<FileChooser> f);
void setPickers(std::unique_ptr<Pickers> p);
void setProgress(std::unique_ptr<Progress> p);
void setDesktop(std::unique_ptr<DesktopOpener> d);
void setWorkstation(std::unique_ptr<Workstation> w);
void resetAll();

// "Today" of the program.
inline QDate today() {
    return clock().today();
}
inline QDateTime now() {
    return clock().now();
}

}  // namespace Seams
