#pragma once
// The window of the simple code tables: one of eleven tables, chosen by Tipo
// before the window is made (each menu item keeps its own instance), edited in one
// grid bound to the table, with the captions, rights, columns, value lists, row
// checks and usage checks of that table; for the payment methods the command
// "Crea" that adds the methods of the electronic treasury flow.

#include "body/widgets/FinestraTabella.h"

#include <QString>

struct GridCellUpdate;

class frmTabCod : public FinestraTabella {
    Q_OBJECT
  public:
    // The tables Tipo may name.
    static QStringList Tipi();
    // What is particular to each table (menu item, caption, usage check).
    struct Definizione;

    explicit frmTabCod(const QString& Tipo, QWidget* parent = nullptr);

    // The table edited; any other value loads nothing.
    const QString Tipo;

    bool Toolbar_ButtonClick(const QString& chiave) override;
    // Adds, after the question, the payment methods of the electronic flow with
    // codes following the highest one.
    void CreaOI();

    // Events of the grid dbgTabCod.
    void dbgTabCod_InitializeRow(GridRow& r, bool reInit);
    void dbgTabCod_AfterRowInsert(GridRow& r);
    void dbgTabCod_BeforeCellUpdate(GridCellUpdate& u);
    void dbgTabCod_AfterCellUpdate(GridRow& r, const QString& colonna);
    void dbgTabCod_BeforeRowUpdate(GridRow& r, bool& cancel);
    void dbgTabCod_ClickCellButton(GridRow& r, const QString& colonna);
    bool dbgTabCod_KeyDown(int tasto);

  protected:
    bool rigaEliminabile(const GridRow& riga) override;
    std::optional<FiltroCella> filtroCella(const GridRow& riga, const QString& colonna) override;

  private:
    void Carica();
    void creaGriglia();
    bool ha(const QString& colonna) const;
    QString chiave() const;
    void scriviProRata(const GridRow& r);

    const Definizione* def_ = nullptr;
    bool riempimento_ = false;  // a row is being filled: the pro-rata check waits
    bool proRataVisibile_ = false;
    bool oi_ = false;
};
