#pragma once
// The correction window of the invoice-data communication: the included rows of
// TmpFatture, where the user ticks the documents to send again ("Invia") and types
// the identifier the receiving system gave the file they were sent in. Ticking a
// row copies the position its journal head was sent at. "Genera comunicazione di
// rettifica" checks the choice and closes the window with FlGenera set.

#include <QDialog>
#include <memory>

class GridRow;
class QAction;
class QMenuBar;

namespace Ui {
class frmComFattIVA;
}

class frmComFattIVA : public QDialog {
    Q_OBJECT
  public:
    explicit frmComFattIVA(QWidget* parent = nullptr);
    ~frmComFattIVA() override;

    qint16 Anno = 0;        // year of the journal heads, set before showing
    bool FlGenera = false;  // the user asked to generate
    QString IdFile;         // the typed identifier, valid with FlGenera

    // Fills the grid; false, after saying so, when there is nothing to correct.
    bool CaricaFatture();
    void GeneraRettifica();

    QAction* mnuGeneraRettifica = nullptr;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void CaricaValueList();
    void ImpostaLayout();
    void dbgFatture_AfterCellUpdate(GridRow& r, const QString& key);

    std::unique_ptr<Ui::frmComFattIVA> ui;
    QMenuBar* menu_ = nullptr;
};
