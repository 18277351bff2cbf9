#pragma once
// The editing toolbar a window places above a grid: the standard buttons "Nuovo",
// "Conferma", "Elimina", "Annulla" and buttons of the window's own. Bound to a grid,
// it carries out the standard action of a standard button itself, then tells the
// window which button was pressed through ButtonClick:
//
//     ucoToolbar* tb = ui->ucoToolbar;            // a promoted widget in the .ui file
//     tb->UltraGrid(ui->dbgRighe);
//     tb->ButtonNuovo(true);
//     tb->ButtonConferma(true);
//     tb->ButtonCustomAdd("Stampa", "", "Stampa l'elenco");
//     connect(tb, &ucoToolbar::ButtonClick, this, &frmX::tbClick);
//
// Standard actions: "Nuovo" adds a row to the first band; "Conferma" (and a button
// of the window keyed "Salva") ends the cell editing and writes every pending row;
// "Elimina" deletes the active row after the grid's question, or, when the row has
// unsaved changes, only drops them and raises no event (nor does it without an
// active row); "Annulla" drops the active row's pending changes.

#include <QPointer>
#include <QWidget>

class Grid;
class QAction;
class QToolBar;

class ucoToolbar : public QWidget {
    Q_OBJECT
  public:
    explicit ucoToolbar(QWidget* parent = nullptr);

    void UltraGrid(Grid* griglia);
    void ButtonNuovo(bool presente);
    void ButtonTooltipText(const QString& chiave, const QString& ToolTipText);
    void ButtonConferma(bool presente);
    void ButtonElimina(bool presente);
    void ButtonAnnulla(bool presente);
    void ButtonCustomAdd(const QString& chiave, const QString& Caption = {}, const QString& ToolTipText = {});
    void ButtonVisible(const QString& chiave);
    void ButtonHidden(const QString& chiave);
    void ButtonEnable(const QString& chiave);
    void ButtonDisable(const QString& chiave);
    bool Enabled() const;
    void Enabled(bool abilitata);
    void Border(bool bordo);

    // The inner toolbar and its buttons by key (null when absent).
    QToolBar* barra() const { return barra_; }
    QAction* pulsante(const QString& chiave) const;
    // Presses a button as a click does.
    void premi(const QString& chiave);

  Q_SIGNALS:
    void ButtonClick(const QString& chiave);

  private:
    void aggiungi(const QString& chiave, const QString& didascalia, const QString& tooltip);
    void togli(const QString& chiave);
    void standard(bool presente, const QString& chiave, const QString& tooltip);

    QToolBar* barra_;
    QPointer<Grid> griglia_;
};
