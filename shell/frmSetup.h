#pragma once
// "Setup della Procedura" ("Personalizza"): the colours and fonts of the grids, the
// grid borders and the look of the other controls, for the user's own settings
// (section "Options"). A sample grid shows one row per group of settings in that
// group's look; "Salva" writes them and runs the global initialisation again, so
// that windows laid out from then on use them.
//
// Layout in frmSetup.ui (controls under their names: Toolbar, dbgSetup,
// chkControlStyle, chkBorderStyle and the six border lists tagged "BORDER").

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class frmSetup;
}
namespace db {
class Connection;
}
class QComboBox;

class frmSetup : public QDialog {
    Q_OBJECT
  public:
    // The look of one sample row: colours as stored (&H00BBGGRR, system colours
    // negative), font name, size and bold.
    struct RigaSetup {
        QString Tipo, Descrizione, Prefisso;
        qint32 ForeColor = 0, BackColor = 0;
        QString FontName;
        double FontSize = 8;
        bool FontBold = false;
    };

    explicit frmSetup(QWidget* parent = nullptr);
    ~frmSetup() override;

    Ui::frmSetup* ui;

    // The font and colour dialogs; nullopt when cancelled. Replaceable (tests).
    std::function<std::optional<QFont>(const QFont&)> sceltaFont;
    std::function<std::optional<QColor>(const QColor&)> sceltaColore;

    // A toolbar command by key: "Font", "Sfondo", "Carattere", "Default", "Salva".
    void Toolbar_ButtonClick(const QString& chiave);
    // Selects a sample row ("RigaC", "RigaH", "RigaD", "RigaP", "RigaA").
    void selezionaRiga(const QString& tipo);
    const RigaSetup* riga(const QString& tipo) const;
    // The lists tagged "BORDER".
    QVector<QComboBox*> listeBordi() const;

  private:
    RigaSetup* rigaAttiva();
    void ridisegna(const RigaSetup& r);
    bool Salva();

    QVector<RigaSetup> righe_;
    std::unique_ptr<db::Connection> memoria_;
};
