#pragma once
// The rows of a grid, headless: its bands read from their sources, buffered
// editing, the events windows and engines hook into, totals and pending documents.
// A Grid (common/widgets) shows a buffer through its item model; an engine fills
// and reads a document through a buffer of its own with no widget at all.
//
// Reading. Band 0 is read in pages. A band with key columns whose order is a list
// of its columns is read by key: each page continues from the last row read (its
// order and key values), so that nothing reads every key first; only the first
// page is read when the buffer is loaded, and the row count and the totals after
// it (completeTop), unless that page holds the whole band. The last page is read
// backwards from the end, a page far from those read by position; where pages meet
// they are joined by key, so that reading on to the end shows every row once, in
// order, whatever others inserted or deleted. This holds for a read-only band
// that gives its key columns too. A writable band with keys and any other order
// reads its keys first; any other band is read page by page by position (and a
// band without key columns cannot be written). The child rows
// of a parent row are read, all at once, the first time they are asked for (again
// at each expansion for a band with rereadOnExpand); those of a band with
// pagedRows a page at a time, as they are shown.
//
// Editing. Values typed or written with events go into the row's buffer. Outside
// document mode a changed row is written when the user leaves it, when updateAll
// runs ("Conferma"), or by updateRow, each in its own transaction with the changed
// stored columns only. In document mode rows (and deletions) stay pending until
// saveDocument writes them all in one transaction after the document check, or
// cancelDocument drops them. Unbound columns are never written.
//
// Column keys. Reading or writing a key the band does not have is a fault of the
// caller: it stops a build with assertions and throws GridKeyError otherwise. Use
// GridRow::hasCell (Condivisa::EsisteCella) for optional columns.
//
// Events (set the members of events(); every one is optional):
//   initializeRow      a row is read for the first time, re-read, or one of its
//                      values changed (the window fills unbound cells, marks, locks);
//   rowsRead           rows were read together (a page of band 0 or the child rows
//                      of a parent), before initializeRow of each: one look-up for
//                      the whole page in place of one per row;
//   beforeRowInsert    a row is about to be added; cancel adds nothing;
//   afterRowInsert     a new row was added (defaults);
//   beforeCellUpdate   a typed value (or a program write with events) is about to
//                      enter the buffer; cancel keeps the old;
//   afterCellUpdate    it did;
//   beforeRowUpdate    a changed row is about to be written; cancel writes nothing
//                      and keeps the row in edit with its values (row checks);
//   writingRow         it was written, inside its transaction (what goes with it);
//   afterRowUpdate     it was written;
//   beforeRowsDeleted  rows are about to be deleted; cancel keeps them, displayPrompt
//                      false skips the grid's own confirmation;
//   afterRowsDeleted   they were;
//   beforeRowExpanded  a parent row is about to show its child rows;
//   clickCellButton    the button of a cell (or F9 on it) was pressed;
//   error              a write or delete failed (GridError); handled suppresses the
//                      grid's own message (Globale::ErroreGriglia does this);
//   afterRowCancel     a row's pending changes were dropped;
//   activeRowChanged, doubleClickRow, keyDown, beforeEnterEdit, editKeyPress,
//   afterExitEdit, activeCellChanged: raised by the Grid widget.
//
// Rows are handed out as GridRow handles, valid until the row is deleted or the
// buffer is read again.

#include "common/db/Db.h"
#include "common/grid/GridBand.h"
#include "common/grid/GridSource.h"
#include "common/run/Errors.h"

#include <QModelIndex>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

class GridBuffer;
class GridModel;

// One row of a band, or the header row that opens a set of child rows of one band.
struct GridRowData {
    int band = 0;
    bool header = false;
    GridRowData* parent = nullptr;  // the row holding this one (the root for band 0)
    int pos = 0;                    // row number under the parent
    bool isNew = false;
    bool childrenLoaded = false;
    QVariantList orig, cur;  // by column of the band
    QVariantList pageKey;    // band 0 read by key: the values its page continues from
    // null: a band-0 row, or a row of a paged child band, not read yet
    std::vector<std::unique_ptr<GridRowData>> children;
    QVariant tag;
    QString appearance;
    QHash<int, QVariantMap> marks;  // by column: mark name -> value
    QSet<int> lockedCells;
    QSet<int> disabledCells;
    bool disabled = false;  // the whole row: no cell can be made active
};

// A column key that the band does not have.
class GridKeyError : public InfrastructureError {
  public:
    using InfrastructureError::InfrastructureError;
};

// How a program write enters a row.
enum class GridWrite {
    Quiet,       // stored as it is: no cell events (defaults, computed cells)
    WithEvents,  // as if typed: beforeCellUpdate (may refuse), initializeRow, afterCellUpdate
};

// The outcome of a write of one cell.
enum class GridWriteResult { Stored, Refused, UnknownKey };

// A handle on one row of a band.
class GridRow {
  public:
    GridRow() = default;
    bool isValid() const { return b_ && r_; }
    explicit operator bool() const = delete;
    bool operator==(const GridRow& o) const { return r_ == o.r_; }

    int band() const;
    QString bandKey() const;
    // Current value (the written one while the row is pending).
    QVariant value(const QString& key) const;
    // Value as read from the source (or null for a new row).
    QVariant original(const QString& key) const;
    // Sets a value from code with no cell events; the row becomes changed when the
    // column is stored, totals follow. False when refused (an unknown key fails first).
    bool setValue(const QString& key, const QVariant& v);
    // Writes a value from code, with the events of a typed value when asked.
    [[nodiscard]] GridWriteResult write(const QString& key, const QVariant& v, GridWrite how);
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
    QString cellAppearance(const QString& key) const;
    // Marks of a cell: named values kept with the row (a colour, a flag, a note)
    // that windows and engines read back; a null value removes the mark.
    void setMark(const QString& key, const QString& mark, const QVariant& value);
    QVariant mark(const QString& key, const QString& mark) const;
    // A locked cell cannot be edited whatever its column allows.
    void setCellLocked(const QString& key, bool locked);
    bool isCellLocked(const QString& key) const;
    // A disabled cell (or every cell of a disabled row) cannot even be made
    // active: it is neither edited nor selected.
    void setCellDisabled(const QString& key, bool disabled);
    bool isCellDisabled(const QString& key) const;
    void setDisabled(bool disabled);
    bool isDisabled() const;
    // Shows a value in a cell as if it were stored: the row stays unchanged and
    // nothing is written (a derived column shown as computed now).
    void show(const QString& key, const QVariant& v);

    // The index of a cell in the item model that shows the buffer (invalid for a
    // hidden column or when no model shows it), and of the row.
    QModelIndex index(const QString& key = {}) const;
    GridBuffer* buffer() const { return b_; }
    // The item model showing the buffer, or null.
    GridModel* model() const;
    GridRowData* data() const { return r_; }

  private:
    friend class GridBuffer;
    GridRow(GridBuffer* b, GridRowData* r) : b_(b), r_(r) {}
    int col(const QString& key) const;
    GridBuffer* b_ = nullptr;
    GridRowData* r_ = nullptr;
};

// Columns of a band found by their keys once per set-up of the buffer, for code
// that reads the same cells of row after row (a list's row preparation). Each key
// is found the first time it is asked for after the buffer's bands were described
// or read anew, with the fault of GridRow for a key the band does not have; then
// its cell is read by position, without a copy.
class GridColumns {
  public:
    explicit GridColumns(QStringList keys);
    // The current value of keys[i] in the row, as GridRow::value gives it (null
    // for an invalid row).
    const QVariant& value(const GridRow& row, int i);
    // The column of keys[i] in the row's band (-1 for an invalid row).
    int col(const GridRow& row, int i);

  private:
    QStringList keys_;
    std::vector<int> cols_;  // -1: not found yet in this set-up
    quint64 setUp_ = 0;
    int band_ = -1;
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

// A key typed into a cell in edit, as a character code (8 for backspace); the
// handler may change keyAscii, and 0 drops the key.
struct GridKeyPress {
    GridRow row;
    QString key;
    int keyAscii = 0;
    QString text;  // the editor's text before the key
    int selStart = 0;
    int selLength = 0;
};

struct GridEvents {
    std::function<void(GridRow&, bool reInit)> initializeRow;
    std::function<void(const QVector<GridRow>&)> rowsRead;
    std::function<void(int band, GridRow& parent, bool& cancel)> beforeRowInsert;
    std::function<void(GridRow&)> afterRowInsert;
    std::function<void(GridCellUpdate&)> beforeCellUpdate;
    std::function<void(GridRow&, const QString& key)> afterCellUpdate;
    std::function<void(GridRow&, bool& cancel)> beforeRowUpdate;
    std::function<void(GridRow&)> afterRowUpdate;
    // A changed row (outside document mode) has been written and its transaction
    // is still open: what goes with the row is written here, or a throw rolls
    // the row back (then reported like a failed write).
    std::function<void(GridRow&, db::Connection&)> writingRow;
    std::function<void(const QVector<GridRow>&, bool& cancel, bool& displayPrompt)> beforeRowsDeleted;
    std::function<void()> afterRowsDeleted;
    std::function<void(GridRow&)> beforeRowExpanded;
    std::function<void(GridRow&, const QString& key)> clickCellButton;
    std::function<void(GridError&)> error;
    std::function<void(GridRow&)> activeRowChanged;
    std::function<void(GridRow&)> doubleClickRow;
    // Return true when the key was handled (the grid then ignores it).
    std::function<bool(int key, Qt::KeyboardModifiers)> keyDown;
    // The active cell is about to enter editing: cancel keeps it out of edit; the
    // handler may put a value into the cell first, which the editor then shows.
    std::function<void(GridRow&, const QString& key, bool& cancel)> beforeEnterEdit;
    // The pending changes of a row were dropped (a new row is gone: the handle is
    // then invalid).
    std::function<void(GridRow&)> afterRowCancel;
    // A key typed into a cell in edit.
    std::function<void(GridKeyPress&)> editKeyPress;
    // The active cell left editing (its value stored or dropped).
    std::function<void(GridRow&, const QString& key)> afterExitEdit;
    // The active cell moved to another row or another column.
    std::function<void(GridRow&, const QString& key)> activeCellChanged;
};

// Fixed texts of the grid's own dialogs (set by Globale::ImpostaGriglia).
struct GridTexts {
    QString title;
    QString deleteRow = QStringLiteral("Confermi la cancellazione della riga?");
    QString deleteRows = QStringLiteral("Confermi la cancellazione delle righe selezionate?");
    QString badValue = QStringLiteral("Il dato inserito non è corretto!");
    QString rowRefused = QStringLiteral("I dati inseriti non possono essere aggiornati!");
};

// The outcome of saving a document.
struct EsitoDocumento {
    enum class Stato {
        Salvato,    // header and rows written in one transaction
        Rifiutato,  // the document check or a row check refused: nothing written
        Fallito,    // a write failed: everything rolled back, the rows stay pending
    };
    Stato stato = Stato::Salvato;
    QStringList messaggi;  // why it was refused or failed
};

// What the item model of a buffer is told, so that views follow its changes.
class GridBufferObserver {
  public:
    virtual ~GridBufferObserver() = default;
    virtual void beginReset() {}
    virtual void endReset() {}
    virtual void beginInsert(GridRowData* /*container*/, int /*first*/, int /*last*/) {}
    virtual void endInsert() {}
    virtual void beginRemove(GridRowData* /*container*/, int /*first*/, int /*last*/) {}
    virtual void endRemove() {}
    virtual void rowChanged(GridRowData* /*r*/) {}
    virtual void totalsChanged(GridRowData* /*container*/, int /*band*/) {}
    // Runs a change of column order or visibility.
    virtual void columnsChanging(const std::function<void()>& change) { change(); }
    virtual QModelIndex indexOf(GridRowData* /*r*/, const QString& /*key*/) const { return {}; }
    virtual GridModel* model() { return nullptr; }
    // The buffer is being destroyed.
    virtual void bufferGone(GridBuffer* /*b*/) {}
    // Shows a message of the grid's own (refused row); default: through the prompt seam.
    virtual void showMessage(const QString& text);
};

class GridBuffer {
  public:
    GridBuffer();
    ~GridBuffer();
    GridBuffer(const GridBuffer&) = delete;
    GridBuffer& operator=(const GridBuffer&) = delete;

    // The refusal of a row of an optimistic band that another user changed or
    // deleted since it was read.
    static QString cambiataDaAltri();

    void setObserver(GridBufferObserver* o) { obs_ = o ? o : &quiet_; }

    // --- layout -------------------------------------------------------------------
    // Describes the bands; takes effect at the next load(). The description already
    // given, with no change pending, leaves the buffer as it is.
    void setBands(QVector<GridBand> bands);
    int bandCount() const { return int(bands_.size()); }
    const GridBand& band(int b) const;
    int bandIndex(const QString& key) const;  // -1 when absent
    void setAllowed(int band, bool add, bool del, bool update);
    // Document mode for every band.
    void setDocument(bool on);
    bool isDocument(int band) const;

    GridValueList& valueList(const QString& key);
    bool hasValueList(const QString& key) const { return valueLists_.contains(key); }
    const QHash<QString, GridValueList>& valueLists() const { return valueLists_; }
    GridTexts& texts() { return texts_; }
    GridEvents& events() { return events_; }

    // A column is hidden by itself or with its group.
    bool columnHidden(int band, const QString& key) const;
    void setColumnHidden(int band, const QString& key, bool hidden);
    // Shows or hides every column of a column group (GridColumn::group) at once.
    void setGroupHidden(int band, const QString& group, bool hidden);
    bool groupHidden(int band, const QString& group) const;
    // The lines of a band's rows (1 to 3) and the line a column is on, once loaded.
    void setBandLines(int band, int lines);
    void setColumnLine(int band, const QString& key, int line);
    // The value list a column shows its values from (by key; "" = none).
    void setColumnValueList(int band, const QString& key, const QString& list);
    // Width in letters "X" (the Grid applies it with applyColumns).
    void setColumnWidth(int band, const QString& key, int width);
    // The header text of a column (shown at once).
    void setColumnCaption(int band, const QString& key, const QString& caption);
    QVariant columnTag(int band, const QString& key) const;
    void setColumnTag(int band, const QString& key, const QVariant& tag);
    QStringList columnKeys(int band) const;
    QStringList columnOrder(int band) const;
    // Where a column stands in the display order (hidden columns counted), -1 when absent.
    int columnPosition(int band, const QString& key) const;
    QStringList visibleColumns(int band) const;
    void moveColumn(int band, const QString& key, int position);
    const GridColumn* column(int band, const QString& key) const;
    // Index of a column in the band, -1 when absent (no error).
    int colIndex(int band, const QString& key) const;
    // Index of a column; an absent key is a fault (see above).
    int requireCol(int band, const QString& key) const;
    // Shown columns of a band in display order, as column indexes.
    const QVector<int>& visibleCols(int band) const;
    // The shown columns of one line (1 to 3) of a band in display order; a band of
    // one line has them all on line 1.
    QVector<int> lineCols(int band, int line) const;
    // Lines per row of a band (1 to 3).
    int linesOf(int band) const;
    // The line a column of the band is shown on (1 to the band's lines).
    int lineOfColumn(int band, int c) const;
    const GridColumn& columnAt(int band, int c) const;
    // View columns: the most columns of a band; after setBands, those of the last
    // load until the next one.
    int maxColumns() const { return viewColumns_; }

    // --- data -----------------------------------------------------------------------
    // Reads the rows; `conn` serves the bands without a source of their own (it may
    // be null when every band has one).
    void load(db::Connection* conn);
    // Reads everything again; pending changes are dropped.
    void requery();
    // A grid of one band over rows in memory takes these rows in place of its own
    // and reads them, its columns as they stand. False (nothing done) when the grid
    // is not loaded or is not such a grid.
    bool replaceRows(GridSource::Rows rows);
    bool isLoaded() const { return loaded_; }
    db::Connection* connection() const { return conn_; }

    // The row count of band 0 (read now if it is not known yet).
    int topRowCount() const;
    // Whether band 0's row count and totals are known. A band read by key shows its
    // first page before they are read: completeTop reads them (the Grid asks once
    // the first screen is shown; topRowCount and total ask when they need them).
    bool topComplete() const { return !topPending_; }
    void completeTop() const;
    GridRow topRow(int i);
    // Every row of band 0, reading the pages not read yet.
    QVector<GridRow> topRows();
    int fetchedTopRows() const { return fetched_; }
    // A number no other set-up of any buffer had, renewed whenever the bands are
    // described or read anew: column positions found meanwhile stay true.
    quint64 setUpStamp() const { return setUpStamp_; }
    GridRow handle(GridRowData* r) { return GridRow(this, r); }

    GridRow addRow(int band = 0, GridRow parent = {});
    bool updateRow(GridRow row);
    bool updateAll();
    void cancelRow(GridRow row);
    bool deleteRows(const QVector<GridRow>& rows);
    // Pending changes: changed or new rows, and (in document mode) deleted ones.
    bool hasChanges() const { return !dirty_.isEmpty() || !deleted_.empty(); }
    int pendingDeletes() const { return int(deleted_.size()); }

    // Saves a document: the check (messages refuse it), then in one transaction on
    // `conn` the header (writeHeader, which may set values of the rows, such as the
    // header's key), the deletions and every pending row, parents first.
    [[nodiscard]] EsitoDocumento saveDocument(db::Connection& conn, const std::function<QStringList()>& check,
                                              const std::function<void(db::Connection&)>& writeHeader = {});
    // Drops every pending row and deletion: the rows are read again from their sources.
    void cancelDocument() { requery(); }

    // A parent row is about to be shown expanded: raises beforeRowExpanded and, for
    // child bands with rereadOnExpand, reads its child rows again.
    void expanding(GridRow row);
    // Reads the stored values of a row again (pending rows are left alone) and
    // initialises it again.
    void rereadRow(GridRow row);

    Amount total(int band, const QString& key, GridRow parent = {}) const;

    QString displayText(int band, const QString& key, const QVariant& v) const;
    std::optional<QVariant> parseText(int band, const QString& key, const QString& text) const;

    // The row under a container at a position, reading band 0's page when needed.
    GridRowData* childAt(GridRowData* container, int row) const;
    GridRowData* root() const { return root_.get(); }
    void ensureChildren(GridRowData* parent) const;
    // The child rows read, and those of paged bands not read yet too.
    void completeChildren(GridRowData* parent) const;
    bool hasChildBands(int band) const;
    // Whether a cell may be typed into (column, lock, rights, source).
    bool cellEditable(const GridRowData* r, int c) const;
    // Puts a value into a cell as a typed one: beforeCellUpdate, initializeRow,
    // afterCellUpdate. Refused: the old value stays.
    GridWriteResult enter(GridRowData* r, int c, QVariant v);
    void showError(GridError& e);

    static bool sameValue(const QVariant& a, const QVariant& b);
    static Amount amountOf(const QVariant& v);

  private:
    void load(db::Connection* conn, bool takeNames);
    friend class GridRow;
    struct BandState;
    void fetchPage(int page) const;
    void fetchAt(int row) const;
    bool readForward() const;
    void readTail() const;
    void resizeGap(int at, int from, int to) const;
    std::unique_ptr<GridRowData> makeTop(QVariantList& src) const;
    void loadChildren(GridRowData* parent) const;
    void readChildPage(GridRowData* parent, int at) const;
    void runningSum(const std::vector<GridRowData*>& inOrder, Amount start) const;
    void dropChildren(GridRowData* parent);
    void initRow(GridRowData* r, bool reInit) const;
    void initRows(const std::vector<GridRowData*>& made) const;
    // Consumes `src`: its values are moved into the row.
    void readValues(QVariantList& src, int band, GridRowData* r) const;
    static void setReorder(BandState& s, int sourceColumns);
    void setUpBand(BandState& s, int band, const QStringList& names) const;
    void changed(GridRowData* r);
    void removeRow(GridRowData* r);
    void keyFault(int band, const QString& key) const;
    QVariantMap keysOf(const GridRowData* r) const;
    void writeRow(GridRowData* r);
    void committed(GridRowData* r);
    bool checkWritable(GridRowData* r);
    void resetData();
    void dropRows();
    void readTopInReset();
    void initTop();

    QVector<GridBand> bands_;
    QVector<GridBand> given_;  // the bands as last given, while bands_ holds them so
    std::vector<std::unique_ptr<BandState>> state_;
    // Each band's set-up at the last load, before the bands were linked: a band
    // described and read the same way again takes it instead of building it anew.
    struct Built {
        GridBand band;
        QStringList names;  // the source's columns
        std::shared_ptr<const BandState> state;
    };
    std::vector<Built> built_;
    QHash<QString, GridValueList> valueLists_;
    GridTexts texts_;
    GridEvents events_;
    GridBufferObserver quiet_;
    GridBufferObserver* obs_ = &quiet_;
    db::Connection* conn_ = nullptr;
    bool loaded_ = false;
    quint64 setUpStamp_ = 0;
    // Emptied value lists of rows let go, for the rows read next (see dropRows).
    std::shared_ptr<std::vector<QVariantList>> spareRows_ = std::make_shared<std::vector<QVariantList>>();
    void newSetUp();
    std::unique_ptr<GridRowData> root_;
    mutable std::vector<QVariantList> topKeys_;
    mutable int fetched_ = 0;
    // Band 0 read by key: rows 0 .. prefixEnd_ - 1 are read, and the next page follows
    // cursor_; the row count and totals wait while topPending_.
    bool keyset_ = false;
    mutable bool topPending_ = false;
    mutable bool tailRead_ = false;
    mutable bool reshaping_ = false;
    mutable int prefixEnd_ = 0;
    mutable QVariantList cursor_;
    int viewColumns_ = 0;
    QSet<GridRowData*> dirty_;
    struct Deleted {
        int band;
        QVariantMap keys;
    };
    std::vector<Deleted> deleted_;
    mutable QVector<Amount> rootBase_;
    mutable bool inInit_ = false;
};
