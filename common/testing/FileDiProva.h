#pragma once
// A file chooser for tests: every question to open or save a file is answered
// with the one path given (nullopt: the user cancels); no folder is chosen.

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

}  // namespace testing_file
