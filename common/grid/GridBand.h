#pragma once
// How a grid is described: bands, columns and value lists. Headless: engines fill
// and read documents through a GridBuffer over these descriptions; the windows add
// appearances (common/widgets/GridDefs.h) and show the buffer in a Grid.
//
// A grid shows one or more bands. The first band (index 0) holds the top rows;
// every other band names its parent band and the key columns that relate a child
// row to its parent row. Each band reads its rows from one flat query:
//
//     GridBand testa;
//     testa.key = "Impegni";
//     testa.select = "SELECT Id, Anno, Numero, Oggetto, Importo FROM Impegni WHERE Anno = ?";
//     testa.binds = {2024};
//     testa.orderBy = "Anno, Numero";           // output column names of the select
//     testa.table = "Impegni";                  // table written by the grid ("" = read only)
//     testa.keyColumns = {"Id"};                // identity of a row (needed for writing)
//     testa.identityColumn = "Id";              // filled by the database on insert
//     testa.columns = {
//         GridColumn("Numero", "Numero", 8).readOnly(),
//         GridColumn("Oggetto", "Oggetto", 40).maxLength(255),
//         GridColumn("Importo", "Importo", 14).importo().totale(),
//         GridColumn("DesCliFor", "Anagrafica", 30).button(),  // not in the query: unbound
//     };
//
//     GridBand righe;
//     righe.key = "Righe";
//     righe.parent = 0;
//     righe.parentKeys = {"Id"};                // columns of the parent row ...
//     righe.childKeys = {"IdImpegno"};          // ... equal to these of the child rows
//     righe.select = "SELECT Id, IdImpegno, Riga, Descrizione, Importo FROM ImpegniRighe";
//     righe.orderBy = "Riga";
//     ...
//
// A band reads its rows from one of three sources, with the same columns, events,
// totals and value lists:
//   - SQL: the select above, on the connection the grid is loaded with;
//   - a work table of the entity connection: GridBand::workTable("TmpX") reads
//     and writes the temporary table;
//   - rows held in memory (computed results): GridBand::inMemory(columns, rows).
//
// Document mode (document = true on a band, or GridBuffer::setDocument for all):
// inserted, changed and deleted rows stay pending in the buffer until the window's
// engine saves the whole document with GridBuffer::saveDocument, in one transaction
// with its header. Without it rows are written one by one as the user leaves them.
// A table owned by a document engine is written through the engine: the band names
// the engine's GridWriter (GridBand::writer) and is still read through its select.
//
// Columns of the query that the band does not describe are hidden but can still be
// read and written by key (GridRow::value). Described columns that the query lacks
// are unbound: they hold what the window puts in them (usually when a row is
// initialised) and are never written to the database. Column keys are compared
// without case, as the server folds unquoted names to lower case.
//
// The columns are shown in the order of the description; a column whose tag() holds
// a position is moved there by Globale::OrdinaColonne. A band of two lines
// (lines = 2) places each column with at(line, position):
//
//     band.lines = 2;
//     band.groupCaption = "Righe";
//     band.columns = {GridColumn("NumReg", "Impegno", 15).at(1, 0),
//                     GridColumn("Importo", "Impegnato", 15).importo().at(1, 1),
//                     GridColumn("RagSoc", "Anagrafica", 35).at(2, 0),
//                     GridColumn("DesPdG", "Giro", 25).at(1, 2).inGroup("PdG")};
//     band.hiddenGroups = {"PdG"};  // shown later with setGroupHidden(0, "PdG", false)

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

// What a column holds and how it is shown and typed.
enum class GridFormat {
    Testo,        // text as it is
    Intero,       // whole number
    Importo,      // Amount (stored as ten-thousandths): "1.234,56"
    Data,         // date: "31/12/2024"
    DataOra,      // date and time: "31/12/2024 10:30"
    Flag,         // yes/no shown as a check box (stored 0/1, -1 read as yes)
    Percentuale,  // percentage stored as ten-thousandths: "##0.00%" ("50,00%")
};

// The allowed values of a coded column: each item has the stored value (what the
// cell holds) and the text the cell shows. A blank item (null value) first lets a
// cell be emptied.
class GridValueList {
  public:
    struct Item {
        QVariant value;
        QString text;
    };
    void add(const QVariant& value, const QString& text);
    void clear();
    int count() const { return int(items_.size()); }
    const QVector<Item>& items() const { return items_; }
    // The text shown for a stored value; nullopt when the value is not in the list.
    std::optional<QString> textOf(const QVariant& value) const;
    // The stored value of a shown text (exact comparison); nullopt when absent.
    std::optional<QVariant> valueOf(const QString& text) const;

    // Values compare by their text form, so 3, 3L and "3" are one value.
    static QString keyOf(const QVariant& v);
    // The text of a key of several values, each by keyOf: equal for keys sameKey
    // finds one.
    static QString keyText(const QVariantList& values);
    // Two keys of values in turn are one key; values of one type equal as they
    // stand are not turned into text.
    static bool sameKey(const QVariantList& a, const QVariantList& b);

    // When the list holds no item with a value: the line saying where its values
    // are made (a cell's drop-down shows it, as an empty box of a window does).
    // Kept when the list is filled again.
    void setPercheVuota(const QString& riga) { percheVuota_ = riga; }
    const QString& percheVuota() const { return percheVuota_; }
    bool senzaValori() const;

  private:
    QVector<Item> items_;
    QString percheVuota_;
    QHash<QString, int> byValue_;
};

struct GridColumn {
    QString key;      // query column, or the name of an unbound column
    QString caption;  // header text; empty = the key
    int width = 0;    // in letters "X" (as window layouts give them); 0 = 10
    GridFormat format = GridFormat::Testo;
    int decimals = 2;        // amounts: decimals shown
    int digits = 0;          // whole numbers: shown with at least this many digits, zero-padded
    bool zeroBlank = false;  // amounts: zero shown as an empty cell
    bool euro = false;       // amounts: shown after the euro sign ("€ 1.234,56", "€ -5,00")
    bool real = false;       // amounts: the field holds a real number (a Double), not ten-thousandths
    bool hidden = false;
    bool locked = false;                 // read only
    bool disabled = false;               // cannot even be made active
    bool cellButton = false;             // a button in the cell (clickCellButton event; F9 too)
    bool noTyping = false;               // the text cannot be typed (e.g. filled by the cell button)
    bool total = false;                  // the column's total is shown in its header
    int maxLen = 0;                      // longest text accepted; 0 = no limit
    std::optional<Qt::Alignment> align;  // default: right for numbers and amounts
    QString valueListKey;                // key of one of the grid's value lists
    QString appearanceName;              // appearance of every cell of the column
    QVariant tag;                        // position for Globale::OrdinaColonne
    int line = 1;                        // line of a band of several lines (1 to 3)
    QString group;                       // column group ("" = the band's own); see GridBand
    // Band 0: an unbound amount column holding the running sum of the stored
    // amount column named here, in the band's order (a balance), right on every
    // page whatever page is read first.
    QString runningSumOf;

    GridColumn() = default;
    GridColumn(QString k, QString c = {}, int w = 0) : key(std::move(k)), caption(std::move(c)), width(w) {}
    bool operator==(const GridColumn&) const = default;

    GridColumn& importo(int dec = 2) {
        format = GridFormat::Importo;
        decimals = dec;
        return *this;
    }
    // An amount column over a field that holds a real number (a Double field, as
    // an e-invoice's unit price is kept): read as its value. Shown only: the
    // column is read only, since the grid writes amounts as ten-thousandths.
    GridColumn& reale(int dec = 2) {
        importo(dec);
        real = true;
        locked = true;
        return *this;
    }
    GridColumn& data() {
        format = GridFormat::Data;
        return *this;
    }
    GridColumn& dataOra() {
        format = GridFormat::DataOra;
        return *this;
    }
    GridColumn& percentuale(int dec = 2) {
        format = GridFormat::Percentuale;
        decimals = dec;
        return *this;
    }
    GridColumn& intero(int cifre = 0) {
        format = GridFormat::Intero;
        digits = cifre;
        return *this;
    }
    GridColumn& flag() {
        format = GridFormat::Flag;
        return *this;
    }
    GridColumn& zeroVuoto() {
        zeroBlank = true;
        return *this;
    }
    GridColumn& valuta() {
        euro = true;
        return *this;
    }
    GridColumn& hide(bool h = true) {
        hidden = h;
        return *this;
    }
    GridColumn& readOnly(bool r = true) {
        locked = r;
        return *this;
    }
    GridColumn& disable(bool d = true) {
        disabled = d;
        return *this;
    }
    GridColumn& button() {
        cellButton = true;
        noTyping = true;
        return *this;
    }
    GridColumn& typing(bool allowed) {
        noTyping = !allowed;
        return *this;
    }
    GridColumn& totale() {
        total = true;
        return *this;
    }
    GridColumn& maxLength(int n) {
        maxLen = n;
        return *this;
    }
    GridColumn& alignment(Qt::Alignment a) {
        align = a;
        return *this;
    }
    GridColumn& valueList(const QString& listKey) {
        valueListKey = listKey;
        return *this;
    }
    GridColumn& appearance(const QString& name) {
        appearanceName = name;
        return *this;
    }
    GridColumn& position(int p) {
        tag = p;
        return *this;
    }
    // Place on a two-line band: the line and the position within it.
    GridColumn& sommaProgressiva(const QString& colonna) {
        format = GridFormat::Importo;
        runningSumOf = colonna;
        return *this;
    }
    GridColumn& at(int onLine, int p) {
        line = onLine;
        tag = p;
        return *this;
    }
    // The column group the column belongs to (shown or hidden as one).
    GridColumn& inGroup(const QString& g) {
        group = g;
        return *this;
    }
};

class GridSource;
class GridWriter;

struct GridBand {
    QString key;             // the band's name
    QString caption;         // shown above the band's child rows; empty = the key
    QString select;          // SELECT ... FROM ... [WHERE ...], without ORDER BY
    QVariantList binds;      // values of the select's ? placeholders
    QString orderBy;         // ORDER BY list over the select's output columns (may be empty);
                             // plain columns, each ASC or DESC, let a band with keys
                             // be read page by page by key (see GridBuffer)
    QString table;           // table the rows are written to; empty = read only
    QStringList keyColumns;  // columns that identify a row of `table` (of band 0 when read
                             // only: with its order they let it be read by key)
    QString identityColumn;  // key column filled by the database on insert
    int parent = -1;         // index of the parent band; -1 for band 0
    QStringList parentKeys;  // columns of the parent row ...
    QStringList childKeys;   // ... that the child rows' columns of these names equal
    QVector<GridColumn> columns;
    bool hideUnlisted = true;  // query columns not described are hidden
    bool allowAdd = true, allowDelete = true, allowUpdate = true;
    bool document = false;  // rows stay pending until saveDocument
    // Optimistic check of a changed row: the original values of the columns
    // written join the key, so a row another user changed since it was read is
    // not overwritten; the row is refused and kept with its edits (kCambiataDaAltri).
    bool optimistic = false;
    bool rereadOnExpand = false;  // child rows read again at every expansion of a parent
    // The child rows of this band's rows are read a page of parents at a time: the
    // first parent asked reads, for each child band, those of every parent of its
    // page not read yet in one statement (never one statement per parent).
    bool childrenByPage = false;
    // A read-only child band whose rows under one parent may be many: they are
    // read a page at a time as they are shown (the first page when the parent
    // is expanded, the count with it only when there are more). Asking a parent
    // for its rows (GridRow::children, totals) reads the rest.
    bool pagedRows = false;
    // Two or three lines per row: the shown columns of line 1 (in their order) lay
    // side by side on top, those of line 2 below them, those of line 3 below those,
    // all under one group caption shown above the headers (empty = no group line).
    // Each view column then holds one column of each line; the cell's index is that
    // of its line-1 column. A column placed on a line beyond the band's lines shows
    // on its last line. GridBuffer::setBandLines changes the lines once loaded.
    int lines = 1;
    QString groupCaption;
    // Column groups (GridColumn::group) hidden when the band is loaded; a hidden
    // group hides all of its columns, each keeping its own hidden state for when
    // the group is shown again (GridBuffer::setGroupHidden).
    QStringList hiddenGroups;
    // The rows' source; null = the select above on the grid's connection.
    std::shared_ptr<GridSource> source;
    // The writer of `table` when an engine owns it (see GridWriter): the select
    // above still reads the rows; null = the grid writes the table itself.
    std::shared_ptr<GridWriter> writer;

    bool operator==(const GridBand&) const = default;

    // A band over a work table (TEMP table) of the connection: read and written there.
    static GridBand workTable(const QString& key, const QString& table, const QStringList& keyColumns = {});
    // A band over rows held in memory (values by column, in the order of `columns`).
    // Rows added, changed or deleted are kept there; nothing touches a database.
    static GridBand inMemory(const QString& key, const QStringList& columns,
                             const QVector<QVariantList>& rows = {});
};
