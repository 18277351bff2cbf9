#pragma once
// An HTML text shown as a page. The page is ready as soon as Carica returns;
// links are not followed and nothing is fetched from the network.

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class frmHTML;
}

class frmHTML : public QDialog {
    Q_OBJECT
  public:
    explicit frmHTML(QWidget* parent = nullptr);
    ~frmHTML() override;

    // Shows HTML; a caption that is not empty becomes the window's.
    void Carica(const QString& HTML, const QString& Caption);

  private:
    std::unique_ptr<Ui::frmHTML> ui_;
};
