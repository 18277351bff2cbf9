#pragma once
// A file chooser for tests: every question to open or save a file is answered
// with the one path given (nullopt: the user cancels); no folder is chosen. And a
// desktop that records the files it is asked to open.

#include "common/run/Seams.h"

#include <optional>

namespace testing_file {

class FileScelto : public FileChooser {
  public:
    explicit FileScelto(std::optional<QString> p) : p_(std::move(p)) {}
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return p_; }
    std::optional<QStringList> openFiles(const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return p_; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }

  private:
    std::optional<QString> p_;
};

// The desktop of a test: each file handed to it is added to the list given.
class FileAperti : public DesktopOpener {
  public:
    explicit FileAperti(QStringList* aperti) : aperti_(aperti) {}
    bool open(const QString& p) override {
        *aperti_ << p;
        return true;
    }

  private:
    QStringList* aperti_;
};

}  // namespace testing_file
