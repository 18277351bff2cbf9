#pragma once
// "Informazioni su....": the product, its version, where the program and the
// databases are, the maker's contacts and the read-me file; the help viewer
// and the activation of an open window by its tag.

#include <QDialog>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
    // Set by the caller before showing: the database folder and, on a server
    // installation, a second line "SQLServer: " + the server.
    Q_PROPERTY(QString DbPath MEMBER DbPath)
  public:
    explicit frmAbout(QWidget* parent = nullptr);

    QString DbPath;

    QLabel* LblAppName;
    QLabel* LblVersion;
    QPlainTextEdit* lblPath;
    QLabel* lblRecapiti;
    QPushButton* cmdReadMe;
    QPushButton* cmdOK;

    // Fills the labels from the run (done again each time the window is shown).
    void Carica();
    void cmdReadMe_Click();

    // The text of "ReadMe.txt" in the installation's root, else in the program's
    // folder; nullopt when neither exists.
    static std::optional<QString> TestoReadMe(const QString& cartellaRadice,
                                              const QString& cartellaProgramma);

  protected:
    void showEvent(QShowEvent* e) override;
};

namespace Globale {
// Opens the help of the program ("Sorvane.pdf" or "Sorvane.html" in the
// installation's root) with the desktop, at the keyword where the viewer takes
// one. A missing file or a viewer that does not start is reported.
void ApriGuida(const QString& parolaChiave = {});
// Brings forward the most recently opened window with that tag.
bool AttivaFinestra(const QString& tag);
}  // namespace Globale
