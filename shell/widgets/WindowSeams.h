#pragma once
// The seams as the interactive program fills them: message boxes, file dialogs,
// the main window's progress bar and status panels, the desktop opener.

#include "common/run/Seams.h"

class frmMain;
class QWidget;

class WidgetPrompt : public Prompt {
  protected:
    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
               std::optional<Answer> defaultAnswer) override;
    std::optional<QString> askText(const QString& text, const QString& title, const QString& defaultText,
                                   bool secret) override;
};

class WidgetFiles : public FileChooser {
  public:
    std::optional<QString> openFile(const QString& title, const QString& folder,
                                    const QString& filter) override;
    std::optional<QStringList> openFiles(const QString& title, const QString& folder,
                                         const QString& filter) override;
    std::optional<QString> saveFile(const QString& title, const QString& suggested,
                                    const QString& filter) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& folder) override;
};

class MainWindowProgress : public Progress {
  public:
    explicit MainWindowProgress(frmMain* main) : main_(main) {}
    void setPercent(int percent) override;
    void setStatus(int panel, const QString& text) override;
    void keepAlive() override;

  private:
    frmMain* main_;
};

class DesktopServicesOpener : public DesktopOpener {
  public:
    bool open(const QString& pathOrUrl) override;
    bool copy(const QString& text) override;
};

// Installs all of the above (the progress on the given main window).
void installWindowSeams(frmMain* main);
