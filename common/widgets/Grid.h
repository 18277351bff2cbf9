#pragma once
// The grid of the windows: a caption line over a tree view of a GridModel, with
// one delegate that draws and edits every cell from the column descriptions.
//
// A window sets its grid up in this order:
//
//     grid->setBands({testa, righe});                 // GridDefs.h
//     grid->model().valueList("TabSep").add(1, "Istituzionale");
//     Globale::ImpostaGriglia(*grid, modificabile);   // standard look and rights
//     grid->events().beforeRowUpdate = [this](GridRow& r, bool& cancel) { ... };
//     grid->events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
//     grid->load(*Globale::Run().cnAzienda);
//     Globale::OrdinaColonne(*grid, 0);               // when columns carry positions
//
// Editing: typing changes the row's buffer; leaving the row writes it (a refused or
// failed write keeps the user on the row with what was typed). updateData() writes
// every pending row (the toolbar's "Conferma"), cancelActive() drops the typed values
// of the active row ("Annulla"), deleteSelected() deletes after the confirmation
// ("Elimina"), addRow() adds a row ("Nuovo"). Esc with no cell in edit drops the
// typed values of the active row; F9 on a cell with a button presses the button.
//
// The rows are a GridBuffer (common/grid/GridBuffer.h): in document mode leaving a row
// writes nothing and the window's engine saves every pending row with its header;
// present() shows the buffer an engine owns.

#include "common/widgets/GridModel.h"

#include <QHash>
#include <QTreeView>
#include <QWidget>
#include <functional>

class QLabel;
class GridView;

// The look of grids, from the "Options" settings (colours in the &H00BBGGRR form
// of the stored settings, system colours &H800000nn, -1 the style's own colour).
struct GridLook {
    GridAppearance head, caption, active;
    GridRowLook even, odd;
    int border = 6, borderCaption = 7, borderHeader = 7, borderRow = 0, borderCell = 0, rowConnector = 0;
    bool operator==(const GridLook&) const = default;

    static GridLook leggi();
    static GridLook leggiImpostazioni();  // read now from the settings
    // A stored colour value; invalid for -1 (the style's own colour).
    static QColor colore(qint64 value);
    // Reads "&HFF0000", "&HFFFFFFFF" (signed 32 bits: -1), or a decimal number.
    static std::optional<qint64> leggiColore(const QString& text);
};

class Grid : public QWidget {
    Q_OBJECT
  public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    GridModel& model() { return *model_; }
    const GridModel& model() const { return *model_; }
    GridEvents& events() { return model_->events(); }
    QTreeView* view() const;

    void setBands(QVector<GridBand> bands) {
        ++loads_;
        const bool empty = bands.isEmpty();
        model_->setBands(std::move(bands));
        // An emptied grid shows no column (it keeps their number for the next load).
        if (empty) applyColumns();
    }
    // Reads the rows and sizes the columns.
    void load(db::Connection& conn);
    // The same for bands that all have a source of their own (rows in memory).
    void load();
    // Shows the rows of an engine's buffer (see GridModel::present).
    void present(GridBuffer& b);
    // Applies widths and shown columns again after the columns were changed.
    void applyColumns();
    // Columns narrowed in proportion, when together they are wider than the
    // grid, so that every shown column is in sight without scrolling (a grid
    // whose bands lay wide columns over one another); again at each resize.
    void setFitColumns(bool fit);
    // Runs `f` once the row count of band 0 is known: at once when the load read it,
    // otherwise from the event loop after the first screen, as the grid reads it. A
    // later load or other rows shown drop a call still waiting.
    void whenCounted(std::function<void()> f);

    // The caption line above the rows; hidden when empty.
    void setCaption(const QString& text);
    QString caption() const;
    // The group caption of a two-line band 0, shown over its column headers.
    QString groupCaption() const;
    void applyLook(const GridLook& look);
    const GridLook& look() const { return look_; }

    // Allows or forbids adding, deleting and changing rows of every band.
    void setEditable(bool editable);

    // Free text of the window (AggiornaGriglia reads "Requery" and "Resync" from it).
    QString tag;

    GridRow activeRow() const;
    QString activeColumn() const;
    void setActiveCell(const GridRow& row, const QString& key = {});
    void clearActive();
    bool isEditing() const;
    // Whether the cell may be edited now: its column, lock and rights, then the
    // window's beforeEnterEdit.
    bool canEdit(const GridRow& row, const QString& key);
    // Ends the editing of the active cell, storing what was typed; false when refused.
    bool commitEditor();
    // The text typed so far in the active cell's open editor; empty when none is open.
    QString editorText() const;
    // Closes the active cell's open editor without storing what was typed.
    void discardEditor();

    GridRow addRow(int band = 0, GridRow parent = {});
    bool updateData();
    void cancelActive();
    bool deleteSelected();

    void expand(const GridRow& row, bool expanded = true);
    bool isExpanded(const GridRow& row) const;
    void setRowHidden(const GridRow& row, bool hidden);
    bool isRowHidden(const GridRow& row) const;

  protected:
    // Keys typed into a cell editor (editKeyPress); the view's resizes (setFitColumns).
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    friend class GridView;
    GridModel* model_;
    GridView* view_;
    QLabel* caption_;
    QLabel* group_;
    GridLook look_;
    bool lookApplied_ = false;  // look_ is on the widgets
    bool fitColumns_ = false;
    quint64 loads_ = 0;  // loads and rows shown, so that a late whenCounted call is dropped
};

namespace Globale {
// The standard layout of a grid: dialog texts, the named appearances ("Header",
// "Dare", "Avere", "ReverseDare", "ReverseAvere", "Reverse", "Active") where the
// grid has none of that name yet, caption, borders, row colours and the editing
// rights of every band.
void ImpostaGriglia(Grid& grid, bool modificabile);
void ImpostaGriglia(Grid& grid, bool modificabile, const GridLook& look);
// Answer to a grid's data error: the standard warning (none for code 3619) in place
// of the grid's own message.
void ErroreGriglia(GridError& e);
// Before closing a window: true when the user wants to keep the active row's changes
// (the window stays open); false when there are none or they were dropped.
bool AnnullaModifiche(Grid& grid);
// Carries out the re-read that grid.tag asks for ("Requery", "Resync") once the
// active row has no pending change; then empties the tag.
void AggiornaGriglia(Grid& grid);
// Moves every column of the band whose tag holds a position to it; returns the
// number of passes made (at most 6).
int OrdinaColonne(Grid& grid, int band);
// The input filter of one column: ControllaTasto's mode, integer digits and decimals.
struct FiltroTasto {
    QString modo;
    int intere = 0, decimali = 0;
};
// Every key typed into a cell of a listed column (keys compared without case)
// goes through ControllaTasto with that column's filter; other columns take any
// key. Replaces the grid's editKeyPress.
void FiltraTasti(Grid& grid, const QHash<QString, FiltroTasto>& filtri);
}  // namespace Globale

namespace Condivisa {
// True when the row has a cell of that column key.
bool EsisteCella(const GridRow& row, const QString& key);
}  // namespace Condivisa
