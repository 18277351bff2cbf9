#pragma once
// The data of a grid: the rows of its bands, read lazily from the database, with
// row-level buffered editing and the events windows hook into.
//
// Reading. Band 0 is read in pages: when the grid is loaded, only the keys of its
// rows (for the row count and a stable identity), the totals and the first page are
// read; further pages are read as the view shows them. A band without key columns
// is read page by page by position and cannot be written. The child rows of a
// parent row are read, all at once, the first time the parent row is expanded or
// its children are asked for.
//
// Editing. Typed values go into the row's buffer. A changed row is written when the
// user leaves it, when Grid::updateData runs ("Conferma"), or by updateRow. Writing
// inserts or updates one record of the band's table inside a transaction, with the
// changed stored columns only. Unbound columns are never written.
//
// Events (set the members of events(); every one is optional):
//   initializeRow     a row is shown for the first time, re-read, or one of its
//                     values changed (the window fills unbound cells, colours, locks);
//   afterRowInsert    a new row was added (defaults);
//   beforeCellUpdate  a typed value is about to enter the buffer; cancel keeps the old;
//   afterCellUpdate   it did;
//   beforeRowUpdate   a changed row is about to be written; cancel writes nothing and
//                     keeps the row in edit with the typed values (row checks);
//   afterRowUpdate    it was written;
//   beforeRowsDeleted rows are about to be deleted; cancel keeps them, displayPrompt
//                     false skips the grid's own confirmation;
//   afterRowsDeleted  they were;
//   clickCellButton   the button of a cell (or F9 on it) was pressed;
//   error             a write or delete failed (GridError); handled suppresses the
//                     grid's own message (Globale::ErroreGriglia does this);
//   activeRowChanged, doubleClickRow, keyDown: raised by the Grid widget.
//
// Rows are handed to windows as GridRow handles, valid until the row is deleted or
// the grid is read again.

#include "common/Db.h"
#include "common/widgets/GridDefs.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

struct GridRowData;
class GridModel;

// A handle on one row of a band.
class GridRow {
  public:
    GridRow() = default;
    bool isValid() const { return m_ && r_; }
    explicit operator bool() const = delete;
    bool operator==(const GridRow& o) const { return r_ == o.r_; }

    int band() const;
    QString bandKey() const;
    // Current value (the typed one while the row is in edit); null when the key is absent.
    QVariant value(const QString& key) const;
    // Value as read from the database (or null for a new row).
    QVariant original(const QString& key) const;
    // Sets a value from code: no cell events, the row becomes changed when the column
    // is stored, totals follow. Returns false when the key is absent.
    bool setValue(const QString& key, const QVariant& v);
    bool hasCell(const QString& key) const;
    bool hasChanges() const;
    bool isNew() const;

    GridRow parent() const;
    // Child rows of one child band (by index), reading them when not read yet.
    QVector<GridRow> children(int band) const;

    QVariant tag() const;
    void setTag(const QVariant& t);
    // Appearance of the whole row, or of one cell, by name ("" = none).
    void setAppearance(const QString& name);
    void setCellAppearance(const QString& key, const QString& name);
    // A locked cell cannot be edited whatever its column allows.
    void setCellLocked(const QString& key, bool locked);
    bool isCellLocked(const QString& key) const;

    // The model index of a cell (invalid for a hidden column) and of the row.
    QModelIndex index(const QString& key = {}) const;
    GridModel* model() const { return m_; }
    GridRowData* data() const { return r_; }

  private:
    friend class GridModel;
    GridRow(GridModel* m, GridRowData* r) : m_(m), r_(r) {}
    GridModel* m_ = nullptr;
    GridRowData* r_ = nullptr;
};

struct GridError {
    QString description;  // the database's words
    int code = 0;         // a code of the data layer; 0 when none
    bool dataError = true;
    bool handled = false;  // true: the grid shows nothing
};

struct GridCellUpdate {
    GridRow row;
    QString key;
    QVariant oldValue;
    QVariant newValue;  // may be changed by the handler
    bool cancel = false;
};

struct GridEvents {
    std::function<void(GridRow&, bool reInit)> initializeRow;
    std::function<void(GridRow&)> afterRowInsert;
    std::function<void(GridCellUpdate&)> beforeCellUpdate;
    std::function<void(GridRow&, const QString& key)> afterCellUpdate;
    std::function<void(GridRow&, bool& cancel)> beforeRowUpdate;
    std::function<void(GridRow&)> afterRowUpdate;
    std::function<void(const QVector<GridRow>&, bool& cancel, bool& displayPrompt)> beforeRowsDeleted;
    std::function<void()> afterRowsDeleted;
    std::function<void(GridRow&, const QString& key)> clickCellButton;
    std::function<void(GridError&)> error;
    std::function<void(GridRow&)> activeRowChanged;
    std::function<void(GridRow&)> doubleClickRow;
    // Return true when the key was handled (the grid then ignores it).
    std::function<bool(int key, Qt::KeyboardModifiers)> keyDown;
};

// Fixed texts of the grid's own dialogs (set by Globale::ImpostaGriglia).
struct GridTexts {
    QString title;
    QString deleteRow = QStringLiteral("Confermi la cancellazione della riga?");
    QString deleteRows = QStringLiteral("Confermi la cancellazione delle righe selezionate?");
    QString badValue = QStringLiteral("Il dato inserito non è corretto!");
    QString rowRefused = QStringLiteral("I dati inseriti non possono essere aggiornati!");
};

// Colours and fonts of ordinary and alternate rows, headers, border of cells.
struct GridRowLook {
    QColor fore, back;
    QFont font;
};

class GridModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    // Roles beyond Qt's, for the view and delegate.
    // ValueRole: setData with a column's own value (no text parsing), as value-list
    // editors do.
    enum Role { HeaderRowRole = Qt::UserRole + 1, CellButtonRole, ColumnKeyRole, ValueRole };

    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // --- layout -------------------------------------------------------------------
    // Describes the bands; takes effect at the next load().
    void setBands(QVector<GridBand> bands);
    int bandCount() const { return int(bands_.size()); }
    const GridBand& band(int b) const;
    int bandIndex(const QString& key) const;  // -1 when absent
    // Editing rights of a band (Globale::ImpostaGriglia sets them for all bands).
    void setAllowed(int band, bool add, bool del, bool update);

    // Value lists of the grid, by key (shared by the columns that name them).
    GridValueList& valueList(const QString& key);
    bool hasValueList(const QString& key) const { return valueLists_.contains(key); }

    // Named appearances; Globale::ImpostaGriglia adds the standard ones.
    QHash<QString, GridAppearance>& appearances() { return appearances_; }
    GridRowLook& evenRows() { return even_; }
    GridRowLook& oddRows() { return odd_; }
    GridTexts& texts() { return texts_; }
    GridEvents& events() { return events_; }

    // Column state after load (hidden, order, tag), by band and key.
    bool columnHidden(int band, const QString& key) const;
    void setColumnHidden(int band, const QString& key, bool hidden);
    QVariant columnTag(int band, const QString& key) const;
    void setColumnTag(int band, const QString& key, const QVariant& tag);
    // Keys of the band's columns as described (then the query's others).
    QStringList columnKeys(int band) const;
    // Keys of the band's columns in display order, hidden ones included.
    QStringList columnOrder(int band) const;
    // Keys of the shown columns in display order.
    QStringList visibleColumns(int band) const;
    // Moves a column to a position of the display order (hidden ones count).
    void moveColumn(int band, const QString& key, int position);
    const GridColumn* column(int band, const QString& key) const;

    // --- data -----------------------------------------------------------------------
    // Reads the rows (the first page of band 0, its keys and totals).
    void load(db::Connection& conn);
    // Reads everything again: all rows' values, the row count, the totals.
    // Pending changes are dropped.
    void requery();
    bool isLoaded() const { return conn_ != nullptr; }
    db::Connection* connection() const { return conn_; }

    int topRowCount() const;
    GridRow topRow(int i);
    GridRow rowAt(const QModelIndex& index) const;  // invalid for a band's header row
    // Number of rows of band 0 whose values were read (for the lazy reading).
    int fetchedTopRows() const { return fetched_; }

    // Adds a new row to band `band` (under `parent` for a child band); the new row is
    // pending until written. Returns an invalid row when adding is not allowed.
    GridRow addRow(int band = 0, GridRow parent = {});
    // Writes a changed row; false when refused (beforeRowUpdate) or failed (error):
    // then the row keeps its typed values and stays changed.
    bool updateRow(GridRow row);
    // Writes every changed row; stops at the first that is not written.
    bool updateAll();
    // Drops the typed values of a row (a new row is removed).
    void cancelRow(GridRow row);
    // Deletes rows after the grid's confirmation; false when refused or failed.
    bool deleteRows(const QVector<GridRow>& rows);
    bool hasChanges() const { return !dirty_.isEmpty(); }

    // Total of a totalled column over the rows of band 0 (or of the children of one
    // parent row of a child band): stored rows plus the typed changes.
    Amount total(int band, const QString& key, GridRow parent = {}) const;

    // Text shown for a value of a column (format and value list applied).
    QString displayText(int band, const QString& key, const QVariant& v) const;
    // Reads a typed text into a column's value; nullopt when it does not fit.
    std::optional<QVariant> parseText(int band, const QString& key, const QString& text) const;

    // --- QAbstractItemModel ----------------------------------------------------------
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    // Width in pixels of a view column (the widest band's column at that place).
    int sectionWidth(int section, const QFontMetrics& fm) const;
    // Band and key of a cell; band -1 for cells beyond the band's shown columns.
    QString keyAt(const QModelIndex& index) const;

    // Shows a message of the grid's own (deletion question, bad value, refused row).
    void showError(GridError& e);

  private:
    friend class GridRow;
    struct BandState;
    GridRowData* node(const QModelIndex& index) const;
    GridRowData* container(const QModelIndex& index) const;
    GridRowData* childAt(GridRowData* container, int row) const;
    void fetchPage(int page) const;
    void loadChildren(GridRowData* parent) const;
    void initRow(GridRowData* r, bool reInit) const;
    void readValues(db::Query& q, int band, GridRowData* r) const;
    QString wrapped(int band) const;
    int colIndex(int band, const QString& key) const;
    int visibleColumnOf(int band, int col) const;
    QModelIndex indexOf(GridRowData* r, int column = 0) const;
    void rowChanged(GridRowData* r);
    void totalsChanged(GridRowData* container, int band);
    void removeRow(GridRowData* r);
    void remap(const std::function<void()>& change);
    QVariant cellRole(GridRowData* r, int viewCol, int role) const;
    QVariant headerRowRole(GridRowData* r, int viewCol, int role) const;
    QFont fontOf(const QFont& base, const GridAppearance& a) const;
    bool write(GridRowData* r);
    void resetData();

    QVector<GridBand> bands_;
    std::vector<std::unique_ptr<BandState>> state_;
    QHash<QString, GridValueList> valueLists_;
    QHash<QString, GridAppearance> appearances_;
    GridRowLook even_, odd_;
    GridTexts texts_;
    GridEvents events_;
    db::Connection* conn_ = nullptr;
    std::unique_ptr<GridRowData> root_;
    mutable std::vector<QVariantList> topKeys_;  // keys of band 0, in order
    mutable int fetched_ = 0;
    int viewColumns_ = 0;
    QSet<GridRowData*> dirty_;
    QVector<Amount> rootBase_;  // stored totals of band 0, by column
    bool inInit_ = false;
};
