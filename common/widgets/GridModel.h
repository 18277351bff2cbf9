#pragma once
// The item model of a grid: presents a GridBuffer (common/grid/GridBuffer.h, the rows,
// their editing, events and documents) to the Grid's view, with the looks of
// rows, cells and headers. Its data calls are those of the buffer, forwarded.

#include "common/grid/GridBuffer.h"
#include "common/widgets/GridDefs.h"

#include <QAbstractItemModel>
#include <QFont>
#include <functional>
#include <memory>

// Colours and fonts of ordinary and alternate rows, headers, border of cells.
struct GridRowLook {
    QColor fore, back;
    QFont font;
    bool operator==(const GridRowLook&) const = default;
};

class GridModel : public QAbstractItemModel, private GridBufferObserver {
    Q_OBJECT
  public:
    // Roles beyond Qt's, for the view and delegate.
    // ValueRole: setData with a column's own value (no text parsing), as value-list
    // editors do. LinesRole: the lines of the cell's row (1 to 3). In a band of
    // several lines a cell's roles are those of its line-1 column; SecondLineRole + r
    // gives role r (display, edit, value, decoration, looks, column key) of its
    // line-2 column, lineRole(3) + r that of its line-3 column.
    enum Role {
        HeaderRowRole = Qt::UserRole + 1,
        CellButtonRole,
        ColumnKeyRole,
        ValueRole,
        LinesRole,
        SecondLineRole = Qt::UserRole + 0x1000,
    };
    // The role base of a line (0 for line 1); the line and plain role of a role.
    static constexpr int lineRole(int line) { return (line - 1) * int(SecondLineRole); }
    static constexpr int lineOfRole(int role) { return 1 + role / int(SecondLineRole); }
    static constexpr int plainRole(int role) { return role % int(SecondLineRole); }

    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // The rows shown: the model's own buffer, or an engine's one given to present().
    GridBuffer& buffer() { return *buf_; }
    // Shows the rows of a buffer that an engine owns (it must outlive the model or be
    // replaced first); the grid's events, value lists and bands are then that buffer's.
    void present(GridBuffer& b);
    const GridBuffer& buffer() const { return *buf_; }

    // --- layout (see GridBuffer) -------------------------------------------------------
    void setBands(QVector<GridBand> bands) { buf_->setBands(std::move(bands)); }
    int bandCount() const { return buf_->bandCount(); }
    const GridBand& band(int b) const { return buf_->band(b); }
    int bandIndex(const QString& key) const { return buf_->bandIndex(key); }
    void setAllowed(int band, bool add, bool del, bool update) { buf_->setAllowed(band, add, del, update); }
    GridValueList& valueList(const QString& key) { return buf_->valueList(key); }
    bool hasValueList(const QString& key) const { return buf_->hasValueList(key); }
    GridTexts& texts() { return buf_->texts(); }
    GridEvents& events() { return buf_->events(); }
    bool columnHidden(int band, const QString& key) const { return buf_->columnHidden(band, key); }
    void setColumnHidden(int band, const QString& key, bool hidden) {
        buf_->setColumnHidden(band, key, hidden);
    }
    QVariant columnTag(int band, const QString& key) const { return buf_->columnTag(band, key); }
    void setColumnTag(int band, const QString& key, const QVariant& t) { buf_->setColumnTag(band, key, t); }
    QStringList columnKeys(int band) const { return buf_->columnKeys(band); }
    QStringList columnOrder(int band) const { return buf_->columnOrder(band); }
    int columnPosition(int band, const QString& key) const { return buf_->columnPosition(band, key); }
    QStringList visibleColumns(int band) const { return buf_->visibleColumns(band); }
    void moveColumn(int band, const QString& key, int position) { buf_->moveColumn(band, key, position); }
    const GridColumn* column(int band, const QString& key) const { return buf_->column(band, key); }

    // Named appearances; Globale::ImpostaGriglia adds the standard ones.
    QHash<QString, GridAppearance>& appearances() { return appearances_; }
    GridRowLook& evenRows() { return even_; }
    GridRowLook& oddRows() { return odd_; }

    // --- data (see GridBuffer) ---------------------------------------------------------
    void load(db::Connection& conn) { buf_->load(&conn); }
    // Loads bands that all have a source of their own (rows in memory).
    void load() { buf_->load(nullptr); }
    void requery() { buf_->requery(); }
    bool isLoaded() const { return buf_->isLoaded(); }
    db::Connection* connection() const { return buf_->connection(); }
    int topRowCount() const { return buf_->topRowCount(); }
    GridRow topRow(int i) { return buf_->topRow(i); }
    GridRow rowAt(const QModelIndex& index) const;  // invalid for a band's header row
    int fetchedTopRows() const { return buf_->fetchedTopRows(); }
    GridRow addRow(int band = 0, GridRow parent = {}) { return buf_->addRow(band, parent); }
    bool updateRow(GridRow row) { return buf_->updateRow(row); }
    bool updateAll() { return buf_->updateAll(); }
    void cancelRow(GridRow row) { buf_->cancelRow(row); }
    bool deleteRows(const QVector<GridRow>& rows) { return buf_->deleteRows(rows); }
    bool hasChanges() const { return buf_->hasChanges(); }
    Amount total(int band, const QString& key, GridRow parent = {}) const {
        return buf_->total(band, key, parent);
    }
    QString displayText(int band, const QString& key, const QVariant& v) const {
        return buf_->displayText(band, key, v);
    }
    std::optional<QVariant> parseText(int band, const QString& key, const QString& text) const {
        return buf_->parseText(band, key, text);
    }
    void showError(GridError& e) { buf_->showError(e); }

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
    // Key of a cell's column (line 1 of a two-line band); empty for cells beyond the
    // band's shown columns.
    QString keyAt(const QModelIndex& index) const;
    // The text above the column headers: the group caption of band 0's lines.
    QString groupCaption() const;

    // Bands of several lines: the line of a row that the user works on (1 for
    // every other row). keyAt and flags of that row's cells follow that line, so
    // the cells of lines 2 and 3 are edited, ticked and searched like those of
    // line 1; setData writes line n when given lineRole(n) + role.
    void setActiveLine(const GridRow& row, int line);
    int lineAt(const QModelIndex& index) const;

  private:
    // GridBufferObserver
    void beginReset() override { beginResetModel(); }
    void endReset() override;
    void beginInsert(GridRowData* container, int first, int last) override;
    void endInsert() override { endInsertRows(); }
    void beginRemove(GridRowData* container, int first, int last) override;
    void endRemove() override { endRemoveRows(); }
    void rowChanged(GridRowData* r) override;
    void totalsChanged(GridRowData* container, int band) override;
    void columnsChanging(const std::function<void()>& change) override;
    QModelIndex indexOf(GridRowData* r, const QString& key) const override;
    GridModel* model() override { return this; }
    void bufferGone(GridBuffer* b) override;
    void showMessage(const QString& text) override;

    GridRowData* node(const QModelIndex& index) const;
    GridRowData* container(const QModelIndex& index) const;
    QModelIndex indexOf(GridRowData* r, int column = 0) const;
    int visibleColumnOf(int band, int col) const;
    // The column shown at a view column on one line of a band; -1 when none.
    int columnOn(int band, int viewCol, int line = 1) const;
    QString headerText(int band, int viewCol, GridRowData* headerRow) const;
    QVariant cellRole(GridRowData* r, int viewCol, int role, int line = 1) const;
    QVariant headerRowRole(GridRowData* r, int viewCol, int role) const;
    QFont fontOf(const QFont& base, const GridAppearance& a) const;
    int viewColumns() const { return buf_->maxColumns(); }
    int lineOf(const GridRowData* r, int viewCol) const;
    Qt::ItemFlags flagsOf(const GridRowData* r, int col) const;

    GridBuffer own_;
    GridBuffer* buf_ = &own_;
    QHash<QString, GridAppearance> appearances_;
    GridRowLook even_, odd_;
    const GridRowData* lineRow_ = nullptr;
    int activeLine_ = 1;
};
