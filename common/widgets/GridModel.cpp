/*
 * Presents the rows of a GridBuffer to Qt's views as a tree, turning tree positions into buffer
 * rows and view columns into band columns. Reads go through data() to the cell or header row
 * answers; edits go through setData(), which checks the flags, parses typed text and hands the
 * value to the buffer. The buffer reports back as its observer, and those calls become model
 * signals. The buffer is the model's own or one presented from outside, so the observer must move
 * with it. Each index carries the row's container, not the row, which lets band-0 rows stay unread
 * until something needs them.
 */
#include "common/widgets/GridModel.h"

#include "common/run/Seams.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

// Starts on the model's own buffer. Even rows are white and odd rows light green; the invalid
// foreground leaves the text colour to the view.
GridModel::GridModel(QObject* parent) : QAbstractItemModel(parent) {
    buf_->setObserver(this);
    const QFont f = QGuiApplication::font();
    even_ = {QColor(), QColor(Qt::white), f};
    odd_ = {QColor(), QColor(0xC0, 0xFF, 0xC0), f};
}

// A presented buffer can outlive the model, so it must not keep a pointer to it.
GridModel::~GridModel() {
    buf_->setObserver(nullptr);
}

// Falls back on the model's own buffer when the presented one goes away. Calls about a buffer no
// longer shown, or about own_, change nothing. The departing buffer is not touched, only dropped.
void GridModel::bufferGone(GridBuffer* b) {
    if (buf_ != b || b == &own_) return;
    beginResetModel();
    buf_ = &own_;
    buf_->setObserver(this);
    endResetModel();
}

// The model keeps only a pointer to the buffer; ownership stays with the caller. Detaching comes
// before attaching: if the same buffer is presented again, the reverse order would leave it with
// no observer.
void GridModel::present(GridBuffer& b) {
    beginResetModel();
    buf_->setObserver(nullptr);
    buf_ = &b;
    buf_->setObserver(this);
    endResetModel();
}

// The row count and totals of a band read by key are read once the first screen
// is shown, from the event loop.
void GridModel::endReset() {
    // The active line is tied to a row of the set being replaced, so it is forgotten before the
    // views ask again.
    lineRow_ = nullptr;
    endResetModel();
    if (buf_->topComplete()) return;
    // The call can run after another buffer was presented, so the captured pointer is compared
    // before it is used. Having the model as context drops the call if the model is destroyed
    // first.
    QTimer::singleShot(0, this, [this, b = buf_] {
        if (buf_ != b) return;
        try {
            b->completeTop();
        } catch (const std::exception&) {
            // Left to the next asking (topRowCount, total), which reports it.
        }
    });
}

void GridModel::showMessage(const QString& text) {
    Seams::prompt().message(text, Buttons::Ok, Icon::Warning, buf_->texts().title);
}

// The opposite of columnOn(): from a band's column number to its place in the view, -1 when it is
// not among the shown ones. In a band of several lines the place is sought only in the column's
// own line.
int GridModel::visibleColumnOf(int band, int col) const {
    if (buf_->linesOf(band) == 1) return int(buf_->visibleCols(band).indexOf(col));
    const int line = col >= 0 ? buf_->lineOfColumn(band, col) : 1;
    return int(buf_->lineCols(band, line).indexOf(col));
}

int GridModel::columnOn(int band, int viewCol, int line) const {
    if (buf_->linesOf(band) == 1) {
        const QVector<int>& visible = buf_->visibleCols(band);
        return line == 1 && viewCol >= 0 && viewCol < visible.size() ? visible[viewCol] : -1;
    }
    const QVector<int> cols = buf_->lineCols(band, line);
    return viewCol >= 0 && viewCol < cols.size() ? cols[viewCol] : -1;
}

QString GridModel::groupCaption() const {
    return buf_->isLoaded() && buf_->bandCount() > 0 && buf_->linesOf(0) >= 2 ? buf_->band(0).groupCaption
                                                                              : QString();
}

// A column header: the caption (the total after it when shown); in a two-line band
// the caption of line 1 over that of line 2. A header row names the row whose child
// rows it heads (`parent`, null at the top); the view's own header has no row.
QString GridModel::headerText(int band, int viewCol, GridRowData* headerRow) const {
    GridRowData* parent = headerRow && headerRow->parent != buf_->root() ? headerRow->parent : nullptr;
    QStringList lines;
    for (int line = 1; line <= buf_->linesOf(band); ++line) {
        const int c = columnOn(band, viewCol, line);
        if (c < 0) {
            lines << QString();
            continue;
        }
        const GridColumn& col = buf_->columnAt(band, c);
        QString t = col.caption.isEmpty() ? col.key : col.caption;
        if (col.total) {
            // Asking topComplete() first keeps the drawing of the header from starting the read of
            // the totals. The line break is added even while the total is missing, so the header
            // has the same number of lines before and after.
            if (!headerRow) {
                // The totals of a band read by key are shown once they are read.
                t += u'\n' + (buf_->topComplete() ? total(0, col.key).format(col.decimals) : QString());
            } else {
                t += u' ' +
                     total(band, col.key, const_cast<GridBuffer&>(*buf_).handle(parent)).format(col.decimals);
            }
        }
        lines << t;
    }
    while (lines.size() > 1 && lines.back().isEmpty()) lines.pop_back();
    // Only empty lines at the end are dropped. An empty line above a caption stays, so that {"",
    // "Importo"} still puts the caption on the second line, while {"Conto", ""} becomes just
    // "Conto".
    return lines.join(u'\n');
}

// Applies a change of column order or visibility, keeping the view's persistent
// indexes (current cell, selection) on the same cells where they stay shown.
void GridModel::columnsChanging(const std::function<void()>& change) {
    Q_EMIT layoutAboutToBeChanged();
    // Persistent indexes know only view column numbers, which change meaning once change() has
    // run, so each is first noted as row and column key. With A, B, C shown and B current in
    // column 1, moving C to the front brings B back in column 2.
    const QModelIndexList before = persistentIndexList();
    struct Where {
        GridRowData* r;
        QString key;
    };
    QVector<Where> where;
    for (const QModelIndex& i : before) {
        GridRowData* r = node(i);
        where.push_back({r, r && !r->header ? keyAt(i) : QString()});
    }
    change();
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        const Where& w = where[i];
        if (!w.r) {
            after << QModelIndex();
        } else if (w.r->header || w.key.isEmpty()) {
            // Header rows and empty places have no key to follow, so they keep their column
            // number, held within the columns left. With no columns left this gives -1, for which
            // indexOf() returns an invalid index.
            after << indexOf(w.r, std::min(before[i].column(), viewColumns() - 1));
        } else {
            // A column now hidden gives an invalid index, so the view loses that current or
            // selected cell rather than moving it to a neighbour.
            const int vc = visibleColumnOf(w.r->band, buf_->colIndex(w.r->band, w.key));
            after << (vc < 0 ? QModelIndex() : indexOf(w.r, vc));
        }
    }
    // The two lists must match entry by entry, which is why indexes without a row also put an
    // invalid one in `after`.
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(0, viewColumns() - 1));
}

// The pointer in an index is the row's parent (the root for band 0); the row itself is the child
// at index.row(). Every createIndex() call here must keep to this.
GridRowData* GridModel::container(const QModelIndex& index) const {
    return static_cast<GridRowData*>(index.internalPointer());
}

// Finds the row by position in its container. The model check comes first because another model's
// internal pointer would be read as a row. Callers that must not read a band-0 row look at the
// container's slot instead.
GridRowData* GridModel::node(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return nullptr;
    return buf_->childAt(container(index), index.row());
}

// The root and negative columns give an invalid index, so a -1 from a column search can be passed
// straight in.
QModelIndex GridModel::indexOf(GridRowData* r, int column) const {
    if (!r || r == buf_->root() || column < 0) return {};
    return createIndex(r->pos, column, r->parent);
}

// Only column 0 has children, as Qt's tree views expect. The children are ensured before the row
// is compared with their number, and the slot itself is not looked at, so an index can be made for
// a row not read yet.
QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= viewColumns()) return {};
    if (parent.isValid() && parent.column() != 0) return {};
    GridRowData* c = parent.isValid() ? node(parent) : buf_->root();
    if (!c || c->header) return {};
    buf_->ensureChildren(c);
    if (row >= int(c->children.size())) return {};
    return createIndex(row, column, c);
}

// The container of the child is already the parent row, so nothing is searched. Rows directly
// under the root have no parent index.
QModelIndex GridModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    GridRowData* c = container(child);
    if (!c || c == buf_->root()) return {};
    return createIndex(c->pos, 0, c->parent);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    // When band 0 has no child bands the answer is known from the container alone; going on to
    // node() would read the row just to find it has no children.
    if (parent.isValid() && container(parent) == buf_->root() && !buf_->hasChildBands(0)) return 0;
    GridRowData* c = parent.isValid() ? node(parent) : buf_->root();
    if (!c || c->header) return 0;
    buf_->ensureChildren(c);
    return int(c->children.size());
}

int GridModel::columnCount(const QModelIndex&) const {
    return viewColumns();
}

bool GridModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return !buf_->root()->children.empty();
    if (parent.column() != 0 || parent.model() != this) return false;
    // Answered without reading the row: the view asks this of every row it lays out.
    GridRowData* cont = container(parent);
    // An empty slot is a row not read yet; whether its band has child bands is answer enough.
    if (cont == buf_->root() && !cont->children[parent.row()]) return !!buf_->hasChildBands(0);
    GridRowData* c = node(parent);
    if (!c || c->header) return false;
    // Until the child rows are loaded the answer rests on the bands, so a row can be reported as
    // having children and turn out to have none once opened. After loading, the actual children
    // decide.
    if (!c->childrenLoaded) return buf_->hasChildBands(c->band);
    return !c->children.empty();
}

GridRow GridModel::rowAt(const QModelIndex& index) const {
    GridRowData* r = node(index);
    if (!r || r->header) return {};
    return const_cast<GridBuffer&>(*buf_).handle(r);
}

// In a band of several lines the key depends on the active line too: the same index can name
// another column after setActiveLine(). Header rows and empty places give an empty key.
QString GridModel::keyAt(const QModelIndex& index) const {
    GridRowData* r = node(index);
    if (!r || r->header) return {};
    const int c = columnOn(r->band, index.column(), lineOf(r, index.column()));
    return c < 0 ? QString() : buf_->columnAt(r->band, c).key;
}

void GridModel::setActiveLine(const GridRow& row, int line) {
    lineRow_ = row.isValid() ? row.data() : nullptr;
    activeLine_ = std::clamp(line, 1, 3);
}

int GridModel::lineAt(const QModelIndex& index) const {
    const GridRowData* r = node(index);
    return r && !r->header ? lineOf(r, index.column()) : 1;
}

int GridModel::lineOf(const GridRowData* r, int viewCol) const {
    if (!r) return 1;
    const int linee = buf_->linesOf(r->band);
    if (r == lineRow_ && activeLine_ > 1 && activeLine_ <= linee &&
        columnOn(r->band, viewCol, activeLine_) >= 0)
        return activeLine_;
    // A place line 1 leaves empty belongs to the first line below that has a
    // column there: the whole cell, upper half included, works that column.
    if (columnOn(r->band, viewCol, 1) < 0)
        for (int l = 2; l <= linee; ++l)
            if (columnOn(r->band, viewCol, l) >= 0) return l;
    return 1;
}

// All bands and lines share the view's sections, so the widest column at this place decides.
int GridModel::sectionWidth(int section, const QFontMetrics& fm) const {
    int w = 0;
    for (int b = 0; b < buf_->bandCount() && buf_->isLoaded(); ++b) {
        for (int line = 1; line <= buf_->linesOf(b); ++line) {
            const int col = columnOn(b, section, line);
            if (col < 0) continue;
            const GridColumn& c = buf_->columnAt(b, col);
            // Widths are in characters, measured as "X", plus 8 pixels. With an "X" of 7 pixels, a
            // width of 12 gives 92 and an unset width counts as 10 and gives 78; a section with no
            // column at all gets 70.
            w = std::max(w, (c.width > 0 ? c.width : 10) * fm.horizontalAdvance(u'X') + 8);
        }
    }
    return w > 0 ? w : 10 * fm.horizontalAdvance(u'X');
}

// Each part is laid over the base only where the appearance sets it. Bold has three states: a set
// false takes away the bold of what lies beneath, unset leaves it.
QFont GridModel::fontOf(const QFont& base, const GridAppearance& a) const {
    QFont f = base;
    if (!a.fontName.isEmpty()) f.setFamily(a.fontName);
    if (a.fontSize > 0) f.setPointSize(a.fontSize);
    if (a.bold) f.setBold(*a.bold);
    return f;
}

QVariant GridModel::cellRole(GridRowData* r, int viewCol, int role, int line) const {
    if (role == LinesRole) return buf_->linesOf(r->band);
    // Alternate rows count from the first row of the row's own set.
    int seq = r->pos;
    // Child rows share their container with header rows, so the count restarts after the nearest
    // header above: with a header at position 3, the row at 4 counts 0 (even) and the one at 5
    // counts 1 (odd). Slots can be empty, hence the null check.
    if (r->parent != buf_->root())
        for (int i = r->pos - 1; i >= 0; --i)
            if (r->parent->children[i] && r->parent->children[i]->header) {
                seq = r->pos - i - 1;
                break;
            }
    const GridRowLook& look = seq % 2 == 0 ? even_ : odd_;
    const int c = columnOn(r->band, viewCol, line);
    // An empty place still takes the row's alternate colour, so the stripe runs unbroken across
    // the row.
    if (c < 0) {
        if (role == Qt::BackgroundRole && look.back.isValid()) return look.back;
        return {};
    }
    const GridColumn& col = buf_->columnAt(r->band, c);
    const QVariant& v = r->cur.at(c);
    switch (role) {
        case Qt::DisplayRole:
            return displayText(r->band, col.key, v);
        case Qt::EditRole:
            // Cells with a value list hand the editor the stored value, not the text shown for it.
            if (!col.valueListKey.isEmpty()) return v;
            // A null amount opens as empty text, not as a zero.
            if (col.format == GridFormat::Importo || col.format == GridFormat::Percentuale)
                return v.isNull() ? QString() : GridBuffer::amountOf(v).format(col.decimals, false);
            return displayText(r->band, col.key, v);
        case ValueRole:
            return v;
        case Qt::CheckStateRole:
            // Any value returned here, even unchecked, makes a view draw a check box, so other
            // formats must return nothing.
            if (col.format != GridFormat::Flag) return {};
            return (v.isValid() && !v.isNull() && GridValueList::keyOf(v) != u"0") ? Qt::Checked
                                                                                   : Qt::Unchecked;
        case CellButtonRole:
            return col.cellButton;
        case ColumnKeyRole:
            return col.key;
        case HeaderRowRole:
            return false;
        case Qt::ToolTipRole: {
            // A cell marked with a tooltip ("Tooltip": a text) shows it under the pointer.
            const QVariant suggerimento = r->marks.value(c).value(QStringLiteral("Tooltip"));
            return suggerimento.isValid() ? suggerimento : QVariant();
        }
        case Qt::DecorationRole: {
            // A cell marked with a picture ("Immagine": an icon or an image) shows it
            // before its text.
            const QVariant immagine = r->marks.value(c).value(QStringLiteral("Immagine"));
            return immagine.isValid() ? immagine : QVariant();
        }
        default:
            break;
    }
    if (role != Qt::ForegroundRole && role != Qt::BackgroundRole && role != Qt::FontRole &&
        role != Qt::TextAlignmentRole)
        return {};
    QColor fore = look.fore, back = look.back;
    QFont font = look.font;
    Qt::Alignment align = col.align.value_or(
        col.format == GridFormat::Importo || col.format == GridFormat::Intero ? Qt::AlignRight
        : col.format == GridFormat::Flag                                      ? Qt::AlignHCenter
                                                                              : Qt::AlignLeft);
    // The order is the precedence: column, then row, then the cell's own mark, each overriding
    // only what it sets. A column look with red text under a row look with only a background gives
    // red text on that background. Names with no appearance registered are skipped.
    const QString names[] = {col.appearanceName, r->appearance,
                             r->marks.value(c).value(QStringLiteral("Aspetto")).toString()};
    for (const QString& name : names) {
        if (name.isEmpty()) continue;
        const auto it = appearances_.constFind(name);
        if (it == appearances_.cend()) continue;
        if (it->fore.isValid()) fore = it->fore;
        if (it->back.isValid()) back = it->back;
        font = fontOf(font, *it);
        if (it->alignment) align = *it->alignment;
    }
    // A cell marked with a colour ("Colore": "#RRGGBB" or a colour name) shows it behind.
    const QVariant colore = r->marks.value(c).value(QStringLiteral("Colore"));
    // Applied after the named looks, so it wins over their backgrounds; a text that is no colour
    // leaves the background as it was.
    if (colore.isValid() && QColor(colore.toString()).isValid()) back = QColor(colore.toString());
    switch (role) {
        case Qt::ForegroundRole:
            return fore.isValid() ? QVariant(fore) : QVariant();
        case Qt::BackgroundRole:
            return back.isValid() ? QVariant(back) : QVariant();
        case Qt::FontRole:
            return font;
        default:
            return QVariant::fromValue(align | Qt::AlignVCenter);
    }
}

QVariant GridModel::headerRowRole(GridRowData* r, int viewCol, int role) const {
    const GridAppearance head = appearances_.value(QStringLiteral("Header"));
    switch (role) {
        case HeaderRowRole:
            return true;
        case Qt::DisplayRole:
            // A place empty on every line gives no text at all.
            if (columnOn(r->band, viewCol) < 0 && columnOn(r->band, viewCol, 2) < 0 &&
                columnOn(r->band, viewCol, 3) < 0)
                return {};
            return headerText(r->band, viewCol, r);
        case Qt::FontRole:
            return fontOf(even_.font, head);
        case Qt::ForegroundRole:
            return head.fore.isValid() ? QVariant(head.fore) : QVariant();
        // This is an ordinary row to the view, so without a colour of its own it takes the
        // palette's button colour to stand out as a heading. headerData() returns nothing in that
        // case and leaves the colour to the header widget.
        case Qt::BackgroundRole:
            return head.back.isValid() ? QVariant(head.back)
                                       : QVariant(QGuiApplication::palette().button().color());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter));
        default:
            return {};
    }
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    GridRowData* r = node(index);
    if (!r) return {};
    if (r->header) return headerRowRole(r, index.column(), role);
    // Roles from SecondLineRole up carry a line number together with a plain role, which is how
    // the lower lines of a cell are reached through one index. A line the band does not have gives
    // nothing.
    if (role >= SecondLineRole) {
        const int line = lineOfRole(role);
        return line <= buf_->linesOf(r->band) ? cellRole(r, index.column(), plainRole(role), line)
                                              : QVariant();
    }
    return cellRole(r, index.column(), role);
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
    // The view has a single header, so it describes band 0; child bands are headed by their header
    // rows inside the tree.
    if (o != Qt::Horizontal || !buf_->isLoaded() || buf_->bandCount() == 0 || section < 0) return {};
    const GridAppearance head = appearances_.value(QStringLiteral("Header"));
    switch (role) {
        case Qt::DisplayRole:
            if (columnOn(0, section) < 0 && columnOn(0, section, 2) < 0 && columnOn(0, section, 3) < 0)
                return {};
            return headerText(0, section, nullptr);
        case Qt::FontRole:
            return fontOf(even_.font, head);
        case Qt::ForegroundRole:
            return head.fore.isValid() ? QVariant(head.fore) : QVariant();
        case Qt::BackgroundRole:
            return head.back.isValid() ? QVariant(head.back) : QVariant();
        default:
            return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return Qt::NoItemFlags;
    // A band-0 row not read yet has the flags of its columns: the view asks for
    // them while laying out every row, which must not read the rows.
    static const GridRowData unread;
    GridRowData* cont = container(index);
    const GridRowData* r =
        cont == buf_->root() && index.row() < int(cont->children.size()) && !cont->children[index.row()]
            ? &unread
            : node(index);
    if (!r) return Qt::NoItemFlags;
    if (r->header) return Qt::ItemIsEnabled;
    // The flags are those of the column on the line being worked, so they can differ for the same
    // index as the active line changes.
    return flagsOf(r, columnOn(r->band, index.column(), lineOf(r, index.column())));
}

Qt::ItemFlags GridModel::flagsOf(const GridRowData* r, int c) const {
    // An empty place is enabled but can be neither selected nor edited.
    if (c < 0) return Qt::ItemIsEnabled;
    const GridColumn& col = buf_->columnAt(r->band, c);
    // A disabled cell cannot be made active.
    if (col.disabled || r->disabled || r->disabledCells.contains(c)) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const bool editable = buf_->cellEditable(r, c);
    if (!editable) return f;
    // Flags are checkable but not editable: they change through Qt::CheckStateRole and open no
    // text editor.
    if (col.format == GridFormat::Flag) return f | Qt::ItemIsUserCheckable;
    // A column without typing stays selectable; as setData() tests the same flag, it refuses a
    // write to such a cell too.
    if (!col.noTyping) f |= Qt::ItemIsEditable;
    return f;
}

// The line under the grid's refusal of a typed value: the column's caption, the
// text typed and the form the column takes.
static QString datoRifiutatoGriglia(const GridColumn& col, const QString& testo) {
    // Stays empty for formats with no set form, and the bracketed hint is then left out.
    QString forma;
    switch (col.format) {
        case GridFormat::Intero:
            forma = u"un numero intero"_s;
            break;
        case GridFormat::Importo:
            forma = u"un importo (es. 1.234,56)"_s;
            break;
        case GridFormat::Data:
            forma = u"una data (gg/mm/aaaa)"_s;
            break;
        case GridFormat::DataOra:
            forma = u"una data e un'ora (gg/mm/aaaa hh:mm)"_s;
            break;
        case GridFormat::Percentuale:
            forma = u"una percentuale (es. 22,00)"_s;
            break;
        default:
            break;
    }
    // A column without a caption is named by its key. Line breaks in a caption become spaces, so
    // that the message keeps the field on one line.
    QString nome = col.caption.trimmed().isEmpty() ? col.key : col.caption.trimmed();
    nome.replace(u'\n', u' ');
    // For a whole-number column captioned Pezzi and the text abc this gives: Campo "Pezzi": "abc"
    // (il campo richiede un numero intero).
    QString riga = u"Campo \""_s + nome + u"\": \""_s + testo + u'"';
    if (!forma.isEmpty()) riga += u" (il campo richiede "_s + forma + u')';
    return riga;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The mark of a refused typed text belongs to this call only.
    if (property("testoRifiutato").isValid()) setProperty("testoRifiutato", QVariant());
    GridRowData* r = node(index);
    if (!r || r->header) return false;
    int line = 1;
    if (role >= SecondLineRole) {
        line = lineOfRole(role);
        role = plainRole(role);
    }
    const int c = columnOn(r->band, index.column(), line);
    if (c < 0) return false;
    const Qt::ItemFlags f = flagsOf(r, c);
    // The flags are tested again here because code can call setData() without asking them first. A
    // check state needs a checkable cell and every other role an editable one, so a flag column
    // takes nothing but check states.
    if (role == Qt::CheckStateRole ? !(f & Qt::ItemIsUserCheckable) : !(f & Qt::ItemIsEditable)) return false;
    const GridColumn& col = buf_->columnAt(r->band, c);
    QVariant v;
    if (role == Qt::CheckStateRole) {
        v = value.toInt() == Qt::Checked;
    } else if (role == ValueRole || value.metaType().id() != QMetaType::QString) {
        // Values that are not text, and everything sent with ValueRole, skip the parsing and go to
        // the buffer as they are; only text with the edit role is read by the column's format.
        v = value;
    } else if (role == Qt::EditRole) {
        auto parsed = parseText(r->band, col.key, value.toString());
        // The mark is set before the message is shown, so whatever runs while the message is open
        // already finds it.
        if (!parsed) {
            // The message names the cell and what it takes; the editor keeps the
            // text for the user to correct (see the view's closeEditor).
            setProperty("testoRifiutato", true);
            Seams::prompt().message(
                buf_->texts().badValue + u"\r\n"_s + datoRifiutatoGriglia(col, value.toString()), Buttons::Ok,
                Icon::Warning, buf_->texts().title);
            return false;
        }
        v = *parsed;
    } else {
        return false;
    }
    // The buffer has the last word. On a refusal the cell is announced as changed, so that the
    // view draws again what the buffer holds instead of what was entered.
    if (buf_->enter(r, c, std::move(v)) == GridWriteResult::Refused) {
        Q_EMIT dataChanged(index, index);
        return false;
    }
    return true;
}

// Announces the whole row, since the looks of its cells can depend on the row as well as on one
// value. The root has no index and is skipped.
void GridModel::rowChanged(GridRowData* r) {
    if (!r || r == buf_->root()) return;
    Q_EMIT dataChanged(indexOf(r, 0), indexOf(r, std::max(0, viewColumns() - 1)));
}

// Totals are drawn inside captions, so it is the headings that must be redrawn: the view's header
// for the top rows, otherwise the header rows of that band within the container.
void GridModel::totalsChanged(GridRowData* c, int band) {
    if (!c || band < 0 || band >= buf_->bandCount()) return;
    if (c == buf_->root()) {
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(0, viewColumns() - 1));
        return;
    }
    for (const auto& ch : c->children)
        if (ch && ch->header && ch->band == band)
            Q_EMIT dataChanged(indexOf(ch.get(), 0), indexOf(ch.get(), std::max(0, viewColumns() - 1)));
}

// The positions count within the container, header rows included, and both ends belong to the
// range. Qt wants this call before the rows are changed and a matching end call after.
void GridModel::beginInsert(GridRowData* c, int first, int last) {
    beginInsertRows(c == buf_->root() ? QModelIndex() : indexOf(c, 0), first, last);
}

void GridModel::beginRemove(GridRowData* c, int first, int last) {
    beginRemoveRows(c == buf_->root() ? QModelIndex() : indexOf(c, 0), first, last);
}

// An empty key means the first view column. A key that is unknown or whose column is hidden gives
// an invalid index, not another cell of the row.
QModelIndex GridModel::indexOf(GridRowData* r, const QString& key) const {
    if (!r) return {};
    int vc = 0;
    if (!key.isEmpty()) {
        const int c = buf_->colIndex(r->band, key);
        vc = c < 0 ? -1 : visibleColumnOf(r->band, c);
        if (vc < 0) return {};
    }
    return indexOf(r, vc);
}
