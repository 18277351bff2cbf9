#pragma once
// The second print window: one report of the registry and compliance prints,
// chosen by its report number (Nome), which sets the caption and the page of
// options. The toolbar clears the options, previews the report through the
// builder registered for the number (CostruttoriStampa) and the common tail, or
// exports. A number whose builder this version lacks says so at "Anteprima".
// Rights are the menu item's: the window has none of its own.

#include "reports_financial/CostruttoriStampa.h"

#include <QWidget>
#include <memory>

class QAction;
namespace Ui {
class frmStampeZ;
}

class frmStampeZ : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Nome READ Nome WRITE setNome)

  public:
    explicit frmStampeZ(QWidget* parent = nullptr);
    ~frmStampeZ() override;

    int Nome() const { return nome_; }
    // Applies a report number once, before the window is shown; a number that is
    // not the window's shows no page.
    void setNome(int nome);

    // The options as the user set them, for the builder.
    OpzioniStampa Opzioni() const;
    void Toolbar_ButtonClick(const QString& chiave);
    QAction* pulsante(const QString& chiave) const;

  private:
    void annulla();

    int nome_ = -1;
    std::unique_ptr<Ui::frmStampeZ> ui_;
};
