#include "common/grid/GridBuffer.h"

#include "common/run/RunState.h"

#include "common/grid/GridCatalogo.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cstring>
#include <optional>

namespace {
// A value read and the form a column gave it.
struct UltimoLetto {
    QVariant letto, forma;
};
}  // namespace

struct GridBuffer::BandState {
    QVector<GridColumn> cols;   // described columns, then the source's others
    QStringList queryName;      // name in the source ("" for unbound)
    QVector<int> srcPos;        // position in the source's rows (-1 for unbound)
    QHash<QString, int> byKey;  // lower-case key -> column
    QHash<QString, int> exact;  // the same keys as written (the usual way a column is asked for)
    QVector<int> order;         // display order, hidden columns included
    QVector<int> visible;       // shown columns in display order
    QStringList hiddenGroups;   // column groups hidden as a whole
    int lines = 1;              // lines per row
    QVector<int> totals;        // totalled columns
    QVector<int> childBands;
    QVector<int> keyCols, parentKeyCols, childKeyCols;
    int identityCol = -1;
    int runCol = -1, runSrc = -1;  // band 0: a running-sum column and the column it sums
    bool table = false;            // the band writes into a table
    QVector<int> pagePos;          // positions in the source's rows of the paging columns
    // When every source position is taken by one column (the unbound columns take
    // places after the source's), a source row becomes the band's row in place: the
    // cycles of that reordering, each closed by -1 (none when the orders agree).
    bool inPlace = false;
    int sourceColumns = 0;
    std::vector<int> cycles;
    std::shared_ptr<GridSource> source;
    // Columns asked for lately, by where the key's text is: rows are decorated one
    // after another by the same keys (mostly literals), and a hit checked against
    // the column's key costs less than hashing the key again.
    struct Recent {
        const QChar* text = nullptr;
        int col = -1;
    };
    mutable std::array<Recent, 32> recent{};
    // By column, the last value read that needed a conversion and what it became:
    // rows that repeat the row before (a year, a register, a day) take the same
    // form, shared, instead of converting it again. Empty in a set-up kept or taken.
    mutable std::vector<UltimoLetto> ultimi;
    bool stored(int c) const { return !queryName[c].isEmpty(); }
    // The shown columns from the display order. Read through const access: a set-up
    // taken from an earlier load shares its columns until one is changed.
    void listVisible() {
        visible.clear();
        visible.reserve(order.size());
        for (int c : std::as_const(order)) {
            const GridColumn& col = std::as_const(cols)[c];
            if (!col.hidden && (col.group.isEmpty() || !hiddenGroups.contains(col.group))) visible << c;
        }
    }
    bool writable() const { return table && !keyCols.isEmpty(); }
    QStringList names(const QVector<int>& cs) const {
        QStringList out;
        for (int c : cs) out << queryName[c];
        return out;
    }
};

namespace {

constexpr int kPage = 128;
const QString kAspetto = QStringLiteral("Aspetto");

bool isAmount(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Amount>();
}

// The text of a whole number. The flags and small codes most rows carry share one
// text each instead of making their own.
QString numberText(qlonglong n) {
    static const std::array<QString, 256> small = [] {
        std::array<QString, 256> t;
        for (int i = 0; i < int(t.size()); ++i) t[std::size_t(i)] = QString::number(i);
        return t;
    }();
    if (n >= 0 && n < qlonglong(small.size())) return small[std::size_t(n)];
    // Decimal digits, a minus sign in front: QString::number's text, written directly.
    char16_t buf[24];
    int at = 24;
    qulonglong u = n < 0 ? 0 - qulonglong(n) : qulonglong(n);
    do {
        buf[--at] = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0) buf[--at] = u'-';
    return QString(reinterpret_cast<const QChar*>(buf + at), 24 - at);
}

// Whether two bands are set up alike once their sources give the same columns:
// the statement and its values count only through those columns.
bool sameSetUp(GridBand a, const GridBand& b) {
    a.select = b.select;
    a.binds = b.binds;
    return a == b;
}

}  // namespace

Amount GridBuffer::amountOf(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (isAmount(v)) return v.value<Amount>();
    return Amount::fromRaw(db::Query::integerFrom(v));
}

bool GridBuffer::sameValue(const QVariant& a, const QVariant& b) {
    const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    if (an || bn) return an == bn;
    if (isAmount(a) || isAmount(b)) return amountOf(a) == amountOf(b);
    return GridValueList::keyOf(a) == GridValueList::keyOf(b);
}

void GridBufferObserver::showMessage(const QString& text) {
    Seams::prompt().message(text, Buttons::Ok, Icon::Warning, Globale::TitoloApplicazione());
}

// ---------------------------------------------------------------------------
// GridValueList

QString GridValueList::keyText(const QVariantList& values) {
    QString k;
    for (const QVariant& v : values) k += keyOf(v) + QChar(0x1f);
    return k;
}

bool GridValueList::sameKey(const QVariantList& a, const QVariantList& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QVariant &x = a[i], &y = b[i];
        if (x.metaType() == y.metaType() && x == y) continue;
        if (keyOf(x) != keyOf(y)) return false;
    }
    return true;
}

QString GridValueList::keyOf(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (isAmount(v)) return QString::number(v.value<Amount>().raw());
    switch (v.metaType().id()) {
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            if (d == double(qint64(d))) return QString::number(qint64(d));
            return QString::number(d, 'g', 15);
        }
        case QMetaType::QDate:
            return v.toDate().toString(Qt::ISODate);
        default:
            return v.toString();
    }
}

void GridValueList::add(const QVariant& value, const QString& text) {
    byValue_.insert(keyOf(value), int(items_.size()));
    items_.push_back({value, text});
}

void GridValueList::clear() {
    items_.clear();
    byValue_.clear();
}

bool GridValueList::senzaValori() const {
    return std::all_of(items_.cbegin(), items_.cend(), [](const Item& i) {
        return i.value.isNull() || !i.value.isValid() || i.value.toString().trimmed().isEmpty();
    });
}

std::optional<QString> GridValueList::textOf(const QVariant& value) const {
    const auto it = byValue_.constFind(keyOf(value));
    if (it == byValue_.cend()) return std::nullopt;
    return items_[*it].text;
}

std::optional<QVariant> GridValueList::valueOf(const QString& text) const {
    for (const Item& i : items_)
        if (i.text == text) return i.value;
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// GridRow

int GridRow::col(const QString& key) const {
    if (!r_) return -1;
    return b_->requireCol(r_->band, key);
}

int GridRow::band() const {
    return r_ ? r_->band : -1;
}
QString GridRow::bandKey() const {
    return r_ ? b_->bands_[r_->band].key : QString();
}

QVariant GridRow::value(const QString& key) const {
    const int c = col(key);
    return c < 0 ? QVariant() : r_->cur.at(c);
}

QVariant GridRow::original(const QString& key) const {
    const int c = col(key);
    return c < 0 ? QVariant() : r_->orig.at(c);
}

bool GridRow::hasCell(const QString& key) const {
    return r_ && b_->colIndex(r_->band, key) >= 0;
}
bool GridRow::hasChanges() const {
    return r_ && b_->dirty_.contains(r_);
}
bool GridRow::isNew() const {
    return r_ && r_->isNew;
}

namespace {

// Writes a value that the row's original takes too (a value shown, a derived cell
// set) into a row read and not changed since, whose current values are still the
// read ones, shared: the one list takes it, without a copy of the row for its
// current values. Every row of a list takes its derived cells so.
bool scriviCondiviso(GridRowData* r, int c, const QVariant& v) {
    if (r->isNew || !r->cur.isSharedWith(r->orig)) return false;
    r->cur = QVariantList();
    r->orig[c] = v;
    r->cur = r->orig;
    return true;
}

}  // namespace

bool GridRow::setValue(const QString& key, const QVariant& v) {
    const int c = col(key);
    if (c < 0) return false;
    if (GridBuffer::sameValue(r_->cur.at(c), v) && r_->cur.at(c).metaType() == v.metaType()) return true;
    // A cell that is not stored changes nothing to write: its original follows it.
    if (!b_->state_[r_->band]->stored(c) && scriviCondiviso(r_, c, v)) {
        if (!b_->inInit_) b_->changed(r_);
        return true;
    }
    r_->cur[c] = v;
    if (b_->state_[r_->band]->stored(c)) b_->dirty_.insert(r_);
    if (!b_->inInit_) b_->changed(r_);
    return true;
}

GridWriteResult GridRow::write(const QString& key, const QVariant& v, GridWrite how) {
    const int c = col(key);
    if (c < 0) return GridWriteResult::UnknownKey;
    if (how == GridWrite::Quiet) return setValue(key, v) ? GridWriteResult::Stored : GridWriteResult::Refused;
    return b_->enter(r_, c, v);
}

GridRow GridRow::parent() const {
    if (!r_ || r_->parent == b_->root_.get()) return {};
    return GridRow(b_, r_->parent);
}

QVector<GridRow> GridRow::children(int band) const {
    QVector<GridRow> out;
    if (!r_) return out;
    b_->completeChildren(r_);
    for (const auto& ch : r_->children)
        if (ch->band == band && !ch->header) out.push_back(GridRow(b_, ch.get()));
    return out;
}

QVariant GridRow::tag() const {
    return r_ ? r_->tag : QVariant();
}
void GridRow::setTag(const QVariant& t) {
    if (r_) r_->tag = t;
}

void GridRow::setAppearance(const QString& name) {
    if (!r_ || r_->appearance == name) return;
    r_->appearance = name;
    if (!b_->inInit_) b_->obs_->rowChanged(r_);
}

void GridRow::setCellAppearance(const QString& key, const QString& name) {
    setMark(key, kAspetto, name.isEmpty() ? QVariant() : QVariant(name));
}

QString GridRow::cellAppearance(const QString& key) const {
    return mark(key, kAspetto).toString();
}

void GridRow::setMark(const QString& key, const QString& mark, const QVariant& value) {
    const int c = col(key);
    if (c < 0) return;
    if (value.isNull() || !value.isValid()) {
        auto it = r_->marks.find(c);
        if (it == r_->marks.end()) return;
        it->remove(mark);
        if (it->isEmpty()) r_->marks.erase(it);
    } else {
        r_->marks[c].insert(mark, value);
    }
    if (!b_->inInit_) b_->obs_->rowChanged(r_);
}

QVariant GridRow::mark(const QString& key, const QString& mark) const {
    const int c = col(key);
    return c < 0 ? QVariant() : r_->marks.value(c).value(mark);
}

void GridRow::setCellLocked(const QString& key, bool locked) {
    const int c = col(key);
    if (c < 0) return;
    if (locked)
        r_->lockedCells.insert(c);
    else
        r_->lockedCells.remove(c);
}

bool GridRow::isCellLocked(const QString& key) const {
    const int c = col(key);
    return c >= 0 && r_->lockedCells.contains(c);
}

void GridRow::setCellDisabled(const QString& key, bool disabled) {
    const int c = col(key);
    if (c < 0) return;
    if (disabled)
        r_->disabledCells.insert(c);
    else
        r_->disabledCells.remove(c);
    if (!b_->inInit_) b_->obs_->rowChanged(r_);
}

bool GridRow::isCellDisabled(const QString& key) const {
    const int c = col(key);
    return c >= 0 &&
           (r_->disabled || r_->disabledCells.contains(c) || b_->state_[r_->band]->cols[c].disabled);
}

void GridRow::setDisabled(bool disabled) {
    r_->disabled = disabled;
    if (!b_->inInit_) b_->obs_->rowChanged(r_);
}

bool GridRow::isDisabled() const {
    return r_ && r_->disabled;
}

void GridRow::show(const QString& key, const QVariant& v) {
    const int c = col(key);
    if (c < 0) return;
    if (!scriviCondiviso(r_, c, v)) {
        r_->cur[c] = v;
        if (!r_->isNew && b_->state_[r_->band]->stored(c)) r_->orig[c] = v;
    }
    if (!b_->inInit_) b_->obs_->rowChanged(r_);
}

QModelIndex GridRow::index(const QString& key) const {
    if (!r_) return {};
    return b_->obs_->indexOf(r_, key);
}

GridColumns::GridColumns(QStringList keys) : keys_(std::move(keys)), cols_(std::size_t(keys_.size()), -1) {}

int GridColumns::col(const GridRow& row, int i) {
    if (!row.isValid()) return -1;
    const GridRowData* r = row.data();
    const GridBuffer* b = row.buffer();
    if (b->setUpStamp() != setUp_ || r->band != band_) {
        std::fill(cols_.begin(), cols_.end(), -1);
        setUp_ = b->setUpStamp();
        band_ = r->band;
    }
    int& c = cols_[std::size_t(i)];
    if (c < 0) c = b->requireCol(r->band, keys_[i]);
    return c;
}

const QVariant& GridColumns::value(const GridRow& row, int i) {
    static const QVariant nulla;
    if (!row.isValid()) return nulla;
    return row.data()->cur.at(col(row, i));
}

GridModel* GridRow::model() const {
    return b_ ? b_->obs_->model() : nullptr;
}

// ---------------------------------------------------------------------------
// GridBuffer: layout

GridBuffer::GridBuffer() : root_(std::make_unique<GridRowData>()) {
    root_->band = -1;
    root_->childrenLoaded = true;
    texts_.title = Globale::TitoloApplicazione();
}

GridBuffer::~GridBuffer() {
    obs_->bufferGone(this);
}

void GridBuffer::setBands(QVector<GridBand> bands) {
    // The same description given again, with nothing pending, changes nothing: the
    // rows stay until the next load reads them anew.
    if (!bands.isEmpty() && bands == given_ && dirty_.empty() && deleted_.empty()) return;
    // A buffer not read shows its views no row and no header: describing it anew, or
    // emptying it again, changes nothing they show, so they are reset only when rows
    // were read (an editor empties its grids when it is cleared and again when it is
    // filled, then describes and loads them: one reset, the load's).
    const bool mostrato = loaded_ || !root_->children.empty() || !topKeys_.empty();
    given_ = bands;
    if (mostrato) obs_->beginReset();
    resetData();
    conn_ = nullptr;
    loaded_ = false;
    for (GridBand& b : bands)
        if (!b.source) Griglia::TipiDaCatalogo(b);  // rows in memory are not a table's
    // A view keeps the number of columns of the last load until the next one
    // (with no rows and no column read, every column is hidden), also when it is
    // emptied: the same grid described and loaded again, or emptied and loaded
    // again (an editor's rows between two documents), does not make its views drop
    // their column headers and build them anew.
    bands_ = std::move(bands);
    state_.clear();
    newSetUp();
    if (mostrato) obs_->endReset();
}

void GridBuffer::newSetUp() {
    static std::atomic<quint64> stamps{0};
    setUpStamp_ = ++stamps;
}

const GridBand& GridBuffer::band(int b) const {
    return bands_.at(b);
}

int GridBuffer::bandIndex(const QString& key) const {
    for (int i = 0; i < bands_.size(); ++i)
        if (bands_[i].key.compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void GridBuffer::setAllowed(int band, bool add, bool del, bool update) {
    if (band < 0 || band >= bands_.size()) return;
    GridBand& b = bands_[band];
    // Rights as they stand change nothing: the bands still are those given (a list
    // described again and made read-only at every search is not reset for it).
    if (b.allowAdd == add && b.allowDelete == del && b.allowUpdate == update) return;
    given_.clear();
    b.allowAdd = add;
    b.allowDelete = del;
    b.allowUpdate = update;
}

void GridBuffer::setDocument(bool on) {
    if (std::all_of(bands_.cbegin(), bands_.cend(), [on](const GridBand& b) { return b.document == on; }))
        return;
    given_.clear();
    for (GridBand& b : bands_) b.document = on;
}

bool GridBuffer::isDocument(int band) const {
    return band >= 0 && band < bands_.size() && bands_[band].document;
}

QStringList GridBuffer::columnKeys(int band) const {
    QStringList out;
    if (band < 0 || band >= int(state_.size())) return out;
    for (const GridColumn& c : state_[band]->cols) out << c.key;
    return out;
}

GridValueList& GridBuffer::valueList(const QString& key) {
    return valueLists_[key];
}

int GridBuffer::colIndex(int band, const QString& key) const {
    if (band < 0 || band >= int(state_.size())) return -1;
    const BandState& s = *state_[band];
    BandState::Recent& r = s.recent[(quintptr(key.constData()) >> 4) % s.recent.size()];
    if (r.text == key.constData() && r.col >= 0 && s.cols[r.col].key == key) return r.col;
    const auto it = s.exact.constFind(key);
    if (it != s.exact.cend()) {
        // Only a column found by its key as written: its own key is the check of a hit.
        if (s.cols[*it].key == key) r = {key.constData(), *it};
        return *it;
    }
    return s.byKey.value(key.toLower(), -1);
}

void GridBuffer::keyFault(int band, const QString& key) const {
    const QString where =
        (band >= 0 && band < bands_.size() ? bands_[band].key : QStringLiteral("?")) + u'.' + key;
    qCritical("Colonna assente nella griglia: %s", qPrintable(where));
    // A misspelt key is the caller's fault: stop where it happens in a build with assertions.
    assert(!"a grid column key that the band does not have");
    throw GridKeyError(QStringLiteral("Colonna assente nella griglia"), where);
}

int GridBuffer::requireCol(int band, const QString& key) const {
    const int c = colIndex(band, key);
    if (c < 0) keyFault(band, key);
    return c;
}

int GridBuffer::linesOf(int band) const {
    if (band >= 0 && band < int(state_.size())) return state_[band]->lines;
    return band >= 0 && band < int(bands_.size()) ? std::clamp(bands_[band].lines, 1, 3) : 1;
}

int GridBuffer::lineOfColumn(int band, int c) const {
    return std::clamp(columnAt(band, c).line, 1, linesOf(band));
}

QVector<int> GridBuffer::lineCols(int band, int line) const {
    const QVector<int>& visible = visibleCols(band);
    if (linesOf(band) == 1) return line == 1 ? visible : QVector<int>();
    QVector<int> out;
    for (int c : visible)
        if (lineOfColumn(band, c) == line) out << c;
    return out;
}

const QVector<int>& GridBuffer::visibleCols(int band) const {
    return state_[band]->visible;
}

const GridColumn& GridBuffer::columnAt(int band, int c) const {
    return state_[band]->cols[c];
}

const GridColumn* GridBuffer::column(int band, const QString& key) const {
    const int c = colIndex(band, key);
    return c < 0 ? nullptr : &state_[band]->cols[c];
}

bool GridBuffer::columnHidden(int band, const QString& key) const {
    const GridColumn* c = column(band, key);
    return !c || c->hidden || (!c->group.isEmpty() && state_[band]->hiddenGroups.contains(c->group));
}

void GridBuffer::setGroupHidden(int band, const QString& group, bool hidden) {
    if (band < 0 || band >= int(state_.size()) || group.isEmpty() || groupHidden(band, group) == hidden)
        return;
    obs_->columnsChanging([&] {
        if (hidden)
            state_[band]->hiddenGroups << group;
        else
            state_[band]->hiddenGroups.removeAll(group);
        for (auto& s : state_) s->listVisible();
    });
}

bool GridBuffer::groupHidden(int band, const QString& group) const {
    return band >= 0 && band < int(state_.size()) && state_[band]->hiddenGroups.contains(group);
}

void GridBuffer::setBandLines(int band, int lines) {
    lines = std::clamp(lines, 1, 3);
    if (band < 0 || band >= int(state_.size()) || state_[band]->lines == lines) return;
    obs_->columnsChanging([&] { state_[band]->lines = lines; });
}

void GridBuffer::setColumnLine(int band, const QString& key, int line) {
    const int c = colIndex(band, key);
    if (c < 0 || state_[band]->cols[c].line == line) return;
    obs_->columnsChanging([&] { state_[band]->cols[c].line = line; });
}

QVariant GridBuffer::columnTag(int band, const QString& key) const {
    const GridColumn* c = column(band, key);
    return c ? c->tag : QVariant();
}

void GridBuffer::setColumnTag(int band, const QString& key, const QVariant& tag) {
    const int c = colIndex(band, key);
    if (c >= 0) state_[band]->cols[c].tag = tag;
}

QStringList GridBuffer::columnOrder(int band) const {
    QStringList out;
    if (band < 0 || band >= int(state_.size())) return out;
    for (int c : state_[band]->order) out << state_[band]->cols[c].key;
    return out;
}

int GridBuffer::columnPosition(int band, const QString& key) const {
    const int c = colIndex(band, key);
    return c < 0 ? -1 : int(state_[band]->order.indexOf(c));
}

QStringList GridBuffer::visibleColumns(int band) const {
    QStringList out;
    if (band < 0 || band >= int(state_.size())) return out;
    for (int c : state_[band]->visible) out << state_[band]->cols[c].key;
    return out;
}

void GridBuffer::setColumnHidden(int band, const QString& key, bool hidden) {
    const int c = colIndex(band, key);
    if (c < 0 || state_[band]->cols[c].hidden == hidden) return;
    obs_->columnsChanging([&] {
        state_[band]->cols[c].hidden = hidden;
        for (auto& s : state_) s->listVisible();
    });
}

void GridBuffer::setColumnWidth(int band, const QString& key, int width) {
    const int c = colIndex(band, key);
    if (c < 0 || state_[band]->cols[c].width == width) return;
    obs_->columnsChanging([&] { state_[band]->cols[c].width = width; });
}

void GridBuffer::setColumnValueList(int band, const QString& key, const QString& list) {
    const int c = colIndex(band, key);
    if (c < 0 || state_[band]->cols[c].valueListKey == list) return;
    obs_->columnsChanging([&] { state_[band]->cols[c].valueListKey = list; });
}

void GridBuffer::setColumnCaption(int band, const QString& key, const QString& caption) {
    const int c = colIndex(band, key);
    if (c < 0 || state_[band]->cols[c].caption == caption) return;
    obs_->columnsChanging([&] { state_[band]->cols[c].caption = caption; });
}

void GridBuffer::moveColumn(int band, const QString& key, int position) {
    const int c = colIndex(band, key);
    if (c < 0) return;
    QVector<int>& order = state_[band]->order;
    const int from = int(order.indexOf(c));
    const int to = std::clamp(position, 0, int(order.size()) - 1);
    if (from == to) return;
    obs_->columnsChanging([&] {
        order.move(from, to);
        for (auto& s : state_) s->listVisible();
    });
}

bool GridBuffer::hasChildBands(int band) const {
    return band >= 0 && band < int(state_.size()) && !state_[band]->childBands.isEmpty();
}

// ---------------------------------------------------------------------------
// GridBuffer: reading

void GridBuffer::resetData() {
    dropRows();
    fetched_ = 0;
    topPending_ = tailRead_ = false;
    prefixEnd_ = 0;
    cursor_.clear();
    dirty_.clear();
    deleted_.clear();
    rootBase_.clear();
}

// Lets the rows read so far go. Under a view they are freed from the event loop,
// once what replaces them is on screen: a long list read again does not wait for
// the old one to be freed first. Without a view (an engine's buffer, a worker
// thread) they are freed at once. A list read by statement keeps up to a page of
// the value lists it frees, emptied, for the rows it reads next: a list searched
// again takes their room instead of asking the allocator for every row anew.
void GridBuffer::dropRows() {
    if (root_->children.empty() && topKeys_.empty()) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (obs_ == &quiet_ || !app || app->thread() != QThread::currentThread()) {
        root_->children.clear();
        topKeys_.clear();
        return;
    }
    struct Old {
        std::vector<std::unique_ptr<GridRowData>> rows;
        std::vector<QVariantList> keys;
    };
    auto old = std::make_shared<Old>();
    old->rows.swap(root_->children);
    old->keys.swap(topKeys_);
    const bool keep = !bands_.isEmpty() && !bands_[0].source;
    QMetaObject::invokeMethod(
        app,
        [old = std::move(old), spare = keep ? spareRows_ : nullptr] {
            if (!spare) return;
            for (auto& r : old->rows) {
                if (spare->size() >= std::size_t(kPage)) break;
                if (!r) continue;
                // A list still shared elsewhere is left to go with its last holder.
                r->cur = QVariantList();
                if (!r->orig.isDetached()) continue;
                r->orig.clear();  // the values go, the room stays
                spare->push_back(std::move(r->orig));
            }
        },
        Qt::QueuedConnection);
}

// A band's columns, keys and paging positions from its description and the
// columns its source gives.
void GridBuffer::setUpBand(BandState& s, int b, const QStringList& names) const {
    const GridBand& band = bands_[b];
    s.lines = std::clamp(band.lines, 1, 3);
    s.hiddenGroups = band.hiddenGroups;
    // The source's columns by their lower-case names (the first of a name).
    QStringList lower;
    lower.reserve(names.size());
    QHash<QString, int> byName;
    byName.reserve(names.size());
    for (int i = 0; i < names.size(); ++i) {
        lower << names[i].toLower();
        if (!byName.contains(lower.back())) byName.insert(lower.back(), i);
    }
    auto posOf = [&](const QString& key) { return byName.value(key.toLower(), -1); };
    s.byKey.reserve(band.columns.size() + names.size());
    s.exact.reserve(band.columns.size() + names.size());
    for (const GridColumn& c : band.columns) {
        const QString low = c.key.toLower();
        if (s.byKey.contains(low)) continue;
        const int p = byName.value(low, -1);
        s.byKey.insert(low, int(s.cols.size()));
        s.exact.insert(c.key, int(s.cols.size()));
        s.cols << c;
        s.queryName << (p < 0 ? QString() : names[p]);
        s.srcPos << p;
    }
    for (int i = 0; i < names.size(); ++i) {
        if (s.byKey.contains(lower[i])) continue;
        GridColumn c(names[i]);
        c.hidden = band.hideUnlisted;
        s.byKey.insert(lower[i], int(s.cols.size()));
        s.exact.insert(names[i], int(s.cols.size()));
        s.cols << c;
        s.queryName << names[i];
        s.srcPos << i;
    }
    for (int c = 0; c < s.cols.size(); ++c) {
        s.order << c;
        if (s.cols[c].total) s.totals << c;
    }
    auto cols = [&](const QStringList& keys) {
        QVector<int> out;
        for (const QString& k : keys) {
            const int c = s.byKey.value(k.toLower(), -1);
            if (c < 0 || s.queryName[c].isEmpty())
                throw InfrastructureError(QStringLiteral("Colonna chiave assente nella griglia"), k);
            out << c;
        }
        return out;
    };
    for (int c = 0; b == 0 && c < s.cols.size(); ++c) {
        if (s.cols[c].runningSumOf.isEmpty()) continue;
        s.runCol = c;
        s.runSrc = cols({s.cols[c].runningSumOf}).front();
    }
    s.table = !band.table.isEmpty();
    // Read-only band 0 may give its keys too, to be read page by page by key.
    if (s.table || b == 0) s.keyCols = cols(band.keyColumns);
    s.childKeyCols = cols(band.childKeys);
    if (!band.identityColumn.isEmpty()) s.identityCol = cols({band.identityColumn}).front();
    if (b == 0 && !s.keyCols.isEmpty()) {
        for (const QString& n : s.source->pagingColumns(s.names(s.keyCols))) {
            const int p = posOf(n);
            if (p < 0) {
                s.pagePos.clear();
                break;
            }
            s.pagePos << p;
        }
        // Keys that cannot page a read-only band serve nothing: it is read by position.
        if (!s.table && s.pagePos.isEmpty()) s.keyCols.clear();
    }
    setReorder(s, int(names.size()));
}

void GridBuffer::load(db::Connection* conn) {
    load(conn, true);
}

void GridBuffer::load(db::Connection* conn, bool takeNames) {
    bool namesTaken = false;
    obs_->beginReset();
    resetData();
    conn_ = conn;
    loaded_ = false;
    state_.clear();
    newSetUp();
    viewColumns_ = 0;
    keyset_ = false;
    if (built_.size() > std::size_t(bands_.size())) built_.resize(std::size_t(bands_.size()));
    try {
        for (int b = 0; b < bands_.size(); ++b) {
            const GridBand& band = bands_[b];
            auto s = std::make_unique<BandState>();
            if (band.source)
                s->source = band.source;
            else if (conn) {
                auto sql = std::make_shared<SqlGridSource>(*conn, band.select, band.binds, band.orderBy,
                                                           band.table, band.writer);
                // The first band read by key from the same statement as at the last load
                // has the same columns: their names are not asked of the database again
                // (on the server kind a round trip), the first page read checks them.
                if (takeNames && b == 0 && !built_.empty() && built_[0].state &&
                    !built_[0].state->pagePos.isEmpty() && built_[0].band.select == band.select) {
                    sql->assumeColumns(built_[0].names);
                    namesTaken = true;
                }
                s->source = std::move(sql);
            } else
                throw InfrastructureError(QStringLiteral("Banda senza origine dei dati"), band.key);
            const QStringList names = s->source->columns();
            if (b < int(built_.size()) && built_[b].state && sameSetUp(built_[b].band, band) &&
                built_[b].names == names) {
                // Described and read as at the last load: its set-up is taken again.
                auto source = std::move(s->source);
                *s = *built_[b].state;
                s->source = std::move(source);
                built_[b].band.select = band.select;
                built_[b].band.binds = band.binds;
            } else {
                setUpBand(*s, b, names);
                // Kept for bands read by statement only: a band's own source (rows in
                // memory) is not held beyond its use.
                if (b >= int(built_.size())) built_.resize(std::size_t(b) + 1);
                built_[b] = {};
                if (!band.source) {
                    auto kept = std::make_shared<BandState>(*s);
                    kept->source.reset();
                    built_[b] = {band, names, std::move(kept)};
                }
            }
            viewColumns_ = std::max(viewColumns_, int(s->cols.size()));
            s->source->setRowWidth(int(s->cols.size()));
            if (b == 0 && !band.source) s->source->setSpareRows(spareRows_);
            state_.push_back(std::move(s));
        }
        for (int b = 0; b < bands_.size(); ++b) {
            const int p = bands_[b].parent;
            if (b == 0 || p < 0 || p >= b) {
                if (b != 0)
                    throw InfrastructureError(QStringLiteral("Banda figlia senza banda madre"),
                                              bands_[b].key);
                continue;
            }
            state_[p]->childBands << b;
            QVector<int> pk;
            for (const QString& k : bands_[b].parentKeys) {
                const int c = colIndex(p, k);
                if (c < 0)
                    throw InfrastructureError(QStringLiteral("Colonna chiave assente nella griglia"), k);
                pk << c;
            }
            state_[b]->parentKeyCols = pk;
        }
        for (auto& s : state_) s->listVisible();
    } catch (...) {
        conn_ = nullptr;
        state_.clear();
        viewColumns_ = 0;
        obs_->endReset();
        throw;
    }
    keyset_ = !state_.empty() && !state_[0]->pagePos.isEmpty();
    loaded_ = true;
    // The rows are read within the same reset: the views lay out once.
    try {
        readTopInReset();
    } catch (...) {
        if (!namesTaken) throw;
        // The statement's columns are no longer those of the last load (its tables
        // changed): the grid is read again with the names the database gives.
        built_.clear();
        return load(conn, false);
    }
    obs_->endReset();
    initTop();
}

bool GridBuffer::replaceRows(GridSource::Rows rows) {
    if (!loaded_ || state_.size() != 1) return false;
    auto* memory = dynamic_cast<MemoryGridSource*>(state_[0]->source.get());
    if (!memory) return false;
    memory->setRows(std::move(rows));
    requery();
    return true;
}

void GridBuffer::requery() {
    if (!loaded_ || bands_.isEmpty()) return;
    obs_->beginReset();
    readTopInReset();
    obs_->endReset();
    initTop();
}

// Reads the top rows (the first page, or the keys or count of the band) within a
// reset of the views; on a fault the rows are dropped, the reset ended and the
// fault passed on.
void GridBuffer::readTopInReset() {
    resetData();
    if (bands_.isEmpty()) return;
    try {
        BandState& s = *state_[0];
        int count = 0;
        if (keyset_) {
            // Only the first page: the count and the totals follow (completeTop),
            // unless the page holds the whole band.
            GridSource::Rows rows = s.source->pageAfter(s.names(s.keyCols), {}, kPage, false);
            rootBase_ = QVector<Amount>(s.cols.size());
            for (QVariantList& row : rows) {
                root_->children.push_back(makeTop(row));
                root_->children.back()->pos = int(root_->children.size()) - 1;
            }
            prefixEnd_ = int(rows.size());
            if (prefixEnd_ > 0) cursor_ = root_->children.back()->pageKey;
            if (s.runCol >= 0) {
                std::vector<GridRowData*> inOrder;
                for (const auto& r : root_->children) inOrder.push_back(r.get());
                runningSum(inOrder, {});
            }
            topPending_ = rows.size() >= kPage;
            if (!topPending_)
                for (const auto& r : root_->children)
                    for (int c : s.totals)
                        if (s.stored(c)) rootBase_[c] += amountOf(r->orig.at(c));
            count = int(rows.size());
        } else if (s.writable()) {
            topKeys_ = s.source->keys(s.names(s.keyCols));
            count = int(topKeys_.size());
        } else {
            count = s.source->count();
        }
        if (!keyset_) {
            rootBase_ = QVector<Amount>(s.cols.size());
            QVector<int> sumCols;
            for (int c : s.totals)
                if (s.stored(c)) sumCols << c;
            if (!sumCols.isEmpty()) {
                const QVector<Amount> sums = s.source->sums(s.names(sumCols));
                for (int i = 0; i < sumCols.size(); ++i) rootBase_[sumCols[i]] = sums.value(i);
            }
        }
        root_->children.resize(count);
    } catch (...) {
        resetData();
        obs_->endReset();
        throw;
    }
}

// After the reset: the rows of the first page are initialised (read by key), or
// the first page is read.
void GridBuffer::initTop() {
    if (keyset_) {
        fetched_ = int(root_->children.size());
        std::vector<GridRowData*> made;
        for (const auto& r : root_->children) made.push_back(r.get());
        initRows(made);
    } else if (!root_->children.empty()) {
        fetchPage(0);
    }
}

// Whether the source's rows can be turned into the band's in place, and how.
void GridBuffer::setReorder(BandState& s, int sourceColumns) {
    const int n = int(s.cols.size());
    s.inPlace = false;
    s.sourceColumns = sourceColumns;
    s.cycles.clear();
    if (n < sourceColumns) return;
    // Every source position taken by one column; the unbound columns take the
    // places after the source's, in turn.
    std::vector<int> from(std::size_t(n), -1);
    std::vector<char> taken(std::size_t(sourceColumns), 0);
    int spare = sourceColumns;
    for (int c = 0; c < n; ++c) {
        const int p = s.srcPos[c];
        if (p >= sourceColumns || (p >= 0 && taken[std::size_t(p)])) return;
        if (p >= 0) taken[std::size_t(p)] = 1;
        from[std::size_t(c)] = p >= 0 ? p : spare++;
    }
    if (spare != n) return;  // a source column no column takes
    // Column c takes the place from[c]: following c, from[c], ... closes a cycle.
    std::vector<char> seen(std::size_t(n), 0);
    for (int c = 0; c < n; ++c) {
        if (seen[std::size_t(c)] || from[std::size_t(c)] == c) continue;
        for (int x = c; !seen[std::size_t(x)]; x = from[std::size_t(x)]) {
            seen[std::size_t(x)] = 1;
            s.cycles.push_back(x);
        }
        s.cycles.push_back(-1);
    }
    s.inPlace = true;
}

namespace {

// A value's type as its variant holds it, told in place (QVariant::typeId asks out
// of line): a row read is mostly nulls (no type), texts and whole numbers.
const QtPrivate::QMetaTypeInterface* tipoDi(const QVariant& v) {
    return v.data_ptr().typeInterface();
}
const QtPrivate::QMetaTypeInterface* const kTesto = QMetaType::fromType<QString>().iface();
const QtPrivate::QMetaTypeInterface* const kIntero = QMetaType::fromType<qlonglong>().iface();

// Whether a value read from a source is null; texts and whole numbers, which most
// cells hold, are told without QVariant's generic test.
bool isNullValue(const QVariant& v) {
    const QtPrivate::QMetaTypeInterface* t = tipoDi(v);
    if (t == kTesto) return static_cast<const QString*>(v.constData())->isNull();
    if (t == kIntero) return false;
    return v.isNull();
}

using Ultimo = UltimoLetto;

qlonglong intero(const QVariant& v) {
    return *static_cast<const qlonglong*>(v.constData());
}

// Whether `v` is the value `u` was converted from: the same whole number, or the
// same text (shared with it, or equal).
bool giaLetto(const Ultimo& u, const QVariant& v, int tipo) {
    if (u.letto.typeId() != tipo) return false;
    if (tipo == QMetaType::LongLong) return intero(u.letto) == intero(v);
    const QString& a = *static_cast<const QString*>(u.letto.constData());
    const QString& b = *static_cast<const QString*>(v.constData());
    return a.constData() == b.constData() ? a.size() == b.size() : a == b;
}

// Converts `v` with `f`, or takes the form of the same value converted last.
template <typename F>
void ricorda(Ultimo& u, QVariant& v, int tipo, F&& f) {
    if (giaLetto(u, v, tipo)) {
        v = u.forma;
        return;
    }
    u.letto = v;
    f();
    u.forma = v;
}

// A value read from the source put in the form of a column (never a null value).
// Whole numbers (as both kinds read them) become amounts and integers without the
// generic conversions; texts of numbers and days of stored dates are remembered.
void inForm(const GridColumn& col, QVariant& v, Ultimo& u) {
    const int tipo = v.typeId();
    switch (col.format) {
        case GridFormat::Importo:
        case GridFormat::Percentuale:
            if (col.real)
                v = QVariant::fromValue(Amount::fromReal(v.toDouble(), Rounding::HalfAwayFromZero));
            else if (tipo == QMetaType::LongLong)
                v = QVariant::fromValue(Amount::fromRaw(intero(v)));
            else
                v = QVariant::fromValue(db::Query::amountFrom(v));
            return;
        case GridFormat::Data:
            if (tipo == QMetaType::QString)
                ricorda(u, v, tipo, [&v] { v = Date::fromStored(v); });
            else
                v = Date::fromStored(v);
            return;
        case GridFormat::DataOra:
            v = Date::fromStoredDateTime(v);
            return;
        case GridFormat::Flag:
            v = db::Query::integerFrom(v) != 0;
            return;
        case GridFormat::Intero:
            if (tipo != QMetaType::LongLong) v = db::Query::integerFrom(v);
            return;
        case GridFormat::Testo:
            switch (tipo) {
                case QMetaType::QString:
                    return;
                case QMetaType::LongLong:
                    // The form QVariant::toString gives, without its generic conversion.
                    ricorda(u, v, tipo, [&v] { v = numberText(intero(v)); });
                    return;
                default:
                    v = v.toString();
                    return;
            }
    }
}

}  // namespace

// The values of a row in the band's columns and forms. Run for every row read, so
// the source row is consumed: it becomes the row's list in place when the band
// allows (see setReorder), otherwise each source value is moved into a new list.
void GridBuffer::readValues(QVariantList& src, int band, GridRowData* r) const {
    const BandState& s = *state_[band];
    const int n = int(s.cols.size()), have = int(src.size());
    if (s.ultimi.size() < std::size_t(n)) s.ultimi.resize(std::size_t(n));
    UltimoLetto* ultimi = s.ultimi.data();
    if (s.inPlace && have == s.sourceColumns) {
        if (have < n) src.resize(n);  // the unbound columns' places, empty
        QVariant* v = src.data();
        // Along a cycle c, from[c], ...: each column takes the value of the next,
        // the last that of the first. Values are moved as bytes, as QList moves them.
        static_assert(QTypeInfo<QVariant>::isRelocatable);
        alignas(QVariant) unsigned char first[sizeof(QVariant)];
        auto bytes = [v](int c) { return static_cast<void*>(v + c); };
        for (std::size_t i = 0; i < s.cycles.size(); i += 2) {  // past the cycle's last and its -1
            std::memcpy(first, bytes(s.cycles[i]), sizeof(QVariant));
            for (; s.cycles[i + 1] >= 0; ++i)
                std::memcpy(bytes(s.cycles[i]), bytes(s.cycles[i + 1]), sizeof(QVariant));
            std::memcpy(bytes(s.cycles[i]), first, sizeof(QVariant));
        }
        for (int c = 0; c < n; ++c) {
            if (!tipoDi(v[c])) continue;  // null as read
            if (isNullValue(v[c]))
                v[c] = QVariant();
            else
                inForm(s.cols[c], v[c], ultimi[c]);
        }
        r->orig = std::move(src);
        r->cur = r->orig;
        return;
    }
    QVariantList orig(n);
    QVariant* out = orig.data();
    QVariant* in = src.data();
    for (int c = 0; c < n; ++c) {
        const int p = s.srcPos[c];
        if (p < 0 || p >= have) continue;
        QVariant& v = in[p];
        if (!tipoDi(v) || isNullValue(v)) continue;
        inForm(s.cols[c], v, ultimi[c]);
        out[c] = std::move(v);
    }
    r->orig = std::move(orig);
    r->cur = r->orig;
}

void GridBuffer::initRow(GridRowData* r, bool reInit) const {
    if (!events_.initializeRow || r->header) return;
    auto* self = const_cast<GridBuffer*>(this);
    const bool was = inInit_;
    inInit_ = true;
    GridRow row(self, r);
    try {
        events_.initializeRow(row, reInit);
    } catch (...) {
        inInit_ = was;
        throw;
    }
    inInit_ = was;
}

// Rows read together (a page, the child rows of a parent): rowsRead once with them
// all, then initializeRow for each.
void GridBuffer::initRows(const std::vector<GridRowData*>& made) const {
    if (made.empty()) return;
    if (events_.rowsRead) {
        auto* self = const_cast<GridBuffer*>(this);
        QVector<GridRow> rows;
        rows.reserve(qsizetype(made.size()));
        for (GridRowData* r : made)
            if (!r->header) rows << GridRow(self, r);
        if (!rows.isEmpty()) events_.rowsRead(rows);
    }
    for (GridRowData* r : made) initRow(r, false);
}

std::unique_ptr<GridRowData> GridBuffer::makeTop(QVariantList& src) const {
    const BandState& s = *state_[0];
    auto r = std::make_unique<GridRowData>();
    r->pageKey.reserve(s.pagePos.size());
    for (int p : s.pagePos) r->pageKey << src.value(p);
    readValues(src, 0, r.get());
    r->parent = root_.get();
    r->childrenLoaded = s.childBands.isEmpty();
    return r;
}

void GridBuffer::completeTop() const {
    if (!topPending_ || !loaded_) return;
    const BandState& s = *state_[0];
    const int count = s.source->count();
    QVector<int> sumCols;
    for (int c : s.totals)
        if (s.stored(c)) sumCols << c;
    const QVector<Amount> sums = s.source->sums(s.names(sumCols));
    topPending_ = false;
    rootBase_ = QVector<Amount>(s.cols.size());
    for (int i = 0; i < sumCols.size(); ++i) rootBase_[sumCols[i]] = sums.value(i);
    // Rows added here and not written yet are not in the count: they stay last.
    int added = 0;
    for (const auto& r : root_->children)
        if (r && r->isNew) ++added;
    const int size = int(root_->children.size());
    if (count + added > size) resizeGap(prefixEnd_, 0, count + added - size);
    obs_->totalsChanged(root_.get(), 0);
}

// Makes the run of unread rows before `at` `to` rows long instead of `from`.
void GridBuffer::resizeGap(int at, int from, int to) const {
    if (to == from) return;
    auto& ch = root_->children;
    // Views read rows while they are told of the change: those reads must not start another.
    reshaping_ = true;
    if (to > from) {
        obs_->beginInsert(root_.get(), at, at + to - from - 1);
        std::vector<std::unique_ptr<GridRowData>> unread(size_t(to - from));
        ch.insert(ch.begin() + at, std::make_move_iterator(unread.begin()),
                  std::make_move_iterator(unread.end()));
        at += to - from;
    } else {
        obs_->beginRemove(root_.get(), at - (from - to), at - 1);
        ch.erase(ch.begin() + (at - (from - to)), ch.begin() + at);
        at -= from - to;
    }
    for (int i = at; i < int(ch.size()); ++i)
        if (ch[i]) ch[i]->pos = i;
    if (to > from)
        obs_->endInsert();
    else
        obs_->endRemove();
    reshaping_ = false;
}

// Reads the page after the last row read from the top, into the unread rows that
// follow it. Where it meets rows read before (the last page, a page jumped to) by
// their key, the run of unread rows between takes the size the page found: rows
// inserted or deleted meanwhile by others are shown once each, in order.
bool GridBuffer::readForward() const {
    const BandState& s = *state_[0];
    auto& ch = root_->children;
    GridSource::Rows rows = s.source->pageAfter(s.names(s.keyCols), cursor_, kPage, false);
    const int before = prefixEnd_;
    const int m = int(rows.size());
    const bool atEnd = m < kPage;
    int next = prefixEnd_;
    while (next < int(ch.size()) && !ch[next]) ++next;
    int meet = -1;
    if (next < int(ch.size()) && !ch[next]->pageKey.isEmpty()) {
        const QString k = GridValueList::keyText(ch[next]->pageKey);
        for (int i = 0; i < m && meet < 0; ++i) {
            QVariantList pk;
            for (int p : s.pagePos) pk << rows[i].value(p);
            if (GridValueList::keyText(pk) == k) meet = i;
        }
    }
    const int fresh = meet >= 0 ? meet : m;
    const int gap = next - prefixEnd_;
    if (meet >= 0 || (atEnd && !topPending_) || fresh > gap) resizeGap(next, gap, fresh);
    std::vector<GridRowData*> made;
    const int room = meet >= 0 || atEnd ? fresh : std::min(fresh, gap);
    for (int i = 0; i < room && prefixEnd_ < int(ch.size()) && !ch[prefixEnd_]; ++i) {
        auto r = makeTop(rows[i]);
        r->pos = prefixEnd_;
        made.push_back(r.get());
        ch[prefixEnd_++] = std::move(r);
    }
    if (atEnd && topPending_ && meet < 0) {
        // The whole band is read: the count and the totals are those of the rows.
        topPending_ = false;
        rootBase_ = QVector<Amount>(s.cols.size());
        for (const auto& r : ch)
            if (!r->isNew)
                for (int c : s.totals)
                    if (s.stored(c)) rootBase_[c] += amountOf(r->orig.at(c));
        obs_->totalsChanged(root_.get(), 0);
    }
    if (meet >= 0)
        while (prefixEnd_ < int(ch.size()) && ch[prefixEnd_] && !ch[prefixEnd_]->pageKey.isEmpty())
            ++prefixEnd_;
    if (prefixEnd_ > 0 && ch[prefixEnd_ - 1] && !ch[prefixEnd_ - 1]->pageKey.isEmpty())
        cursor_ = ch[prefixEnd_ - 1]->pageKey;
    if (s.runCol >= 0 && !made.empty()) {
        // The page continues the row before it, read already.
        const GridRowData* p = before > 0 ? ch[size_t(before - 1)].get() : nullptr;
        const Amount start = before == 0 ? Amount()
                             : p && !p->isNew && !p->header
                                 ? amountOf(p->cur.at(s.runCol))
                                 : s.source->sumFirst(s.queryName[s.runSrc], before);
        runningSum(made, start);
    }
    fetched_ += int(made.size());
    initRows(made);
    return !made.empty() || meet >= 0;
}

// The last page, read backwards from the end into the last unread rows.
void GridBuffer::readTail() const {
    const BandState& s = *state_[0];
    auto& ch = root_->children;
    tailRead_ = true;
    GridSource::Rows rows = s.source->pageAfter(s.names(s.keyCols), {}, kPage, true);
    std::vector<GridRowData*> made;
    int slot = int(ch.size()) - 1;
    for (QVariantList& row : rows) {
        while (slot >= prefixEnd_ && ch[slot] && ch[slot]->isNew) --slot;
        if (slot < prefixEnd_ || ch[slot]) break;
        auto r = makeTop(row);
        r->pos = slot;
        made.push_back(r.get());
        ch[slot--] = std::move(r);
    }
    if (s.runCol >= 0 && !made.empty()) {
        // Read from the end: the rows before them sum to the whole less theirs.
        std::vector<GridRowData*> inOrder(made.rbegin(), made.rend());
        Amount start = s.source->sums({s.queryName[s.runSrc]}).value(0);
        for (const GridRowData* r : inOrder) start -= amountOf(r->orig.at(s.runSrc));
        runningSum(inOrder, start);
    }
    fetched_ += int(made.size());
    initRows(made);
}

void GridBuffer::fetchAt(int row) const {
    auto& ch = root_->children;
    const int size = int(ch.size());
    if (!tailRead_ && row >= size - kPage && row >= prefixEnd_ + kPage) readTail();
    if (row < int(ch.size()) && !ch[row] && row >= prefixEnd_ + 2 * kPage) {
        // A jump far from the rows read: that page by position.
        fetchPage(row / kPage);
        return;
    }
    while (row < int(ch.size()) && !ch[row])
        if (!readForward()) break;
    // Rows no longer there (deleted meanwhile by others) stay as empty rows.
    if (row < int(ch.size()) && !ch[row]) fetchPage(row / kPage);
}

void GridBuffer::fetchPage(int page) const {
    const int first = page * kPage;
    const int last = std::min(int(root_->children.size()), first + kPage);
    if (first >= last || !loaded_) return;
    const BandState& s = *state_[0];
    std::vector<GridRowData*> made;
    if (s.writable() && !keyset_) {
        // Rows of the page not read yet, found by their keys. A source that gives
        // them in the order asked has each matched to its slot in turn; the others
        // through a table of the keys.
        std::vector<QVariantList> keys;
        std::vector<int> slots;
        for (int i = first; i < last; ++i) {
            if (root_->children[i] || topKeys_[i].isEmpty()) continue;
            keys.push_back(topKeys_[i]);
            slots.push_back(i);
        }
        if (keys.empty()) return;
        QHash<QString, int> slotOf;
        GridSource::Rows rows = s.source->rowsByKeys(s.names(s.keyCols), keys);
        for (qsizetype j = 0; j < rows.size(); ++j) {
            QVariantList& row = rows[j];
            QVariantList k;
            for (int c : s.keyCols) k << row.value(s.srcPos[c]);
            int slot = -1;
            if (j < qsizetype(keys.size()) && GridValueList::sameKey(k, keys[size_t(j)])) {
                slot = slots[size_t(j)];
            } else {
                if (slotOf.isEmpty())
                    for (size_t i = 0; i < keys.size(); ++i)
                        slotOf.insert(GridValueList::keyText(keys[i]), slots[i]);
                slot = slotOf.value(GridValueList::keyText(k), -1);
            }
            if (slot < 0 || root_->children[slot]) continue;
            auto r = std::make_unique<GridRowData>();
            readValues(row, 0, r.get());
            made.push_back(r.get());
            root_->children[slot] = std::move(r);
        }
    } else {
        GridSource::Rows rows = s.source->rowsAt(first, last - first);
        for (int i = first; i < last && i - first < rows.size(); ++i) {
            if (root_->children[i]) continue;
            auto r = makeTop(rows[i - first]);
            made.push_back(r.get());
            root_->children[i] = std::move(r);
        }
    }
    // A row deleted by another session since the keys were read stays as an empty row
    // until the grid is read again.
    for (int i = first; i < last; ++i) {
        if (root_->children[i]) continue;
        auto r = std::make_unique<GridRowData>();
        r->orig = QVariantList(s.cols.size());
        r->cur = r->orig;
        made.push_back(r.get());
        root_->children[i] = std::move(r);
    }
    for (int i = first; i < last; ++i) {
        GridRowData* r = root_->children[i].get();
        r->parent = root_.get();
        r->pos = i;
        if (!r->isNew && !r->childrenLoaded && s.childBands.isEmpty()) r->childrenLoaded = true;
    }
    if (s.runCol >= 0 && !made.empty()) {
        std::vector<GridRowData*> inOrder;
        for (int i = first; i < last; ++i)
            if (std::find(made.begin(), made.end(), root_->children[i].get()) != made.end())
                inOrder.push_back(root_->children[i].get());
        runningSum(inOrder, first == 0 ? Amount() : s.source->sumFirst(s.queryName[s.runSrc], first));
    }
    fetched_ += int(made.size());
    initRows(made);
}

// The running sum of band-0 rows read together, given in the band's order, from
// the sum of the rows before them.
void GridBuffer::runningSum(const std::vector<GridRowData*>& inOrder, Amount start) const {
    const BandState& s = *state_[0];
    for (GridRowData* r : inOrder) {
        if (r->header || r->isNew) continue;
        start += amountOf(r->orig.at(s.runSrc));
        r->orig[s.runCol] = QVariant::fromValue(start);
        r->cur[s.runCol] = r->orig[s.runCol];
    }
}

void GridBuffer::loadChildren(GridRowData* p) const {
    p->childrenLoaded = true;
    if (p->header || p->isNew || !loaded_) return;
    // The parents read together: this one, and with childrenByPage the others of
    // its page whose child rows are not read yet.
    std::vector<GridRowData*> group{p};
    if (bands_[p->band].childrenByPage && p->parent) {
        const auto& sib = p->parent->children;
        const int first = p->pos / kPage * kPage;
        const int last = std::min(int(sib.size()), first + kPage);
        for (int i = first; i < last; ++i) {
            GridRowData* q = sib[size_t(i)].get();
            if (!q || q == p || q->header || q->isNew || q->childrenLoaded || q->band != p->band) continue;
            q->childrenLoaded = true;
            group.push_back(q);
        }
    }
    for (int cb : state_[p->band]->childBands) {
        const BandState& s = *state_[cb];
        const int n = int(std::min(s.childKeyCols.size(), s.parentKeyCols.size()));
        const QStringList cols = s.names(s.childKeyCols.mid(0, n));
        auto valuesOf = [&](const GridRowData* q) {
            QVariantList values;
            for (int j = 0; j < n; ++j) values << q->cur.at(s.parentKeyCols[j]);
            return values;
        };
        auto addRow = [&](GridRowData* q, QVariantList& row, std::vector<GridRowData*>& made) {
            if (made.empty() || made.back()->parent != q) {
                auto h = std::make_unique<GridRowData>();
                h->band = cb;
                h->header = true;
                h->childrenLoaded = true;
                h->parent = q;
                h->pos = int(q->children.size());
                q->children.push_back(std::move(h));
            }
            auto r = std::make_unique<GridRowData>();
            r->band = cb;
            r->parent = q;
            r->pos = int(q->children.size());
            readValues(row, cb, r.get());
            r->childrenLoaded = s.childBands.isEmpty();
            made.push_back(r.get());
            q->children.push_back(std::move(r));
        };
        std::vector<GridRowData*> made;
        if (group.size() == 1 && bands_[cb].pagedRows) {
            // The first page, one row more to know whether there are others; the
            // others wait as places to be read when shown. A band below a page of
            // rows already read is off the first screen: only counted.
            GridSource::Rows rows;
            int tutte = 0;
            if (int(p->children.size()) > kPage) {
                tutte = s.source->countWhere(cols, valuesOf(p));
            } else {
                rows = s.source->rowsWhereAt(cols, valuesOf(p), 0, kPage + 1);
                tutte = rows.size() > kPage ? s.source->countWhere(cols, valuesOf(p)) : int(rows.size());
                if (rows.size() > kPage) rows.resize(kPage);
            }
            for (QVariantList& row : rows) addRow(p, row, made);
            if (rows.isEmpty() && tutte > 0) {
                // Its header, as the first row read would have made it.
                auto h = std::make_unique<GridRowData>();
                h->band = cb;
                h->header = true;
                h->childrenLoaded = true;
                h->parent = p;
                h->pos = int(p->children.size());
                p->children.push_back(std::move(h));
            }
            // Places of the rows not read yet: null until shown (see childAt).
            if (tutte > int(rows.size()))
                p->children.resize(p->children.size() + size_t(tutte - int(rows.size())));
        } else if (group.size() == 1) {
            GridSource::Rows rows = s.source->rowsWhere(cols, valuesOf(p));
            for (QVariantList& row : rows) addRow(p, row, made);
        } else {
            // One statement for the group; a parent with a null key has no child rows.
            std::vector<QVariantList> keys;
            QHash<QString, std::vector<GridSource::Rows::size_type>> byParent;
            std::vector<GridRowData*> parents;
            for (GridRowData* q : group) {
                QVariantList v = valuesOf(q);
                bool nulla = false;
                for (const QVariant& x : v) nulla = nulla || isNullValue(x);
                if (nulla) continue;
                const QString k = GridValueList::keyText(v);
                if (!byParent.contains(k)) keys.push_back(v);
                byParent[k].push_back(parents.size());
                parents.push_back(q);
            }
            GridSource::Rows rows = s.source->rowsWhereAny(cols, keys);
            // Each parent's rows in the band's order, the parents in the group's order.
            std::vector<std::vector<QVariantList>> perParent(parents.size());
            for (QVariantList& row : rows) {
                QVariantList k;
                bool nulla = false;
                for (int j = 0; j < n && !nulla; ++j) {
                    QVariant v = row.value(s.srcPos[s.childKeyCols[j]]);
                    nulla = v.typeId() == QMetaType::UnknownType || isNullValue(v);
                    UltimoLetto nessuno;
                    if (!nulla) inForm(s.cols[s.childKeyCols[j]], v, nessuno);
                    k << v;
                }
                if (nulla) continue;
                const auto it = byParent.constFind(GridValueList::keyText(k));
                if (it == byParent.constEnd()) continue;
                const auto& who = it.value();
                for (size_t w = 0; w < who.size(); ++w) {
                    if (w + 1 == who.size())
                        perParent[who[w]].push_back(std::move(row));
                    else
                        perParent[who[w]].push_back(row);
                }
            }
            for (size_t i = 0; i < parents.size(); ++i)
                for (QVariantList& row : perParent[i]) addRow(parents[i], row, made);
        }
        initRows(made);
    }
}

void GridBuffer::ensureChildren(GridRowData* p) const {
    if (p && !p->childrenLoaded) loadChildren(p);
}

// The page of a paged band's rows that holds the place `at` of a parent's child
// rows, read into the places not read yet. The band is that of the nearest header
// above; a row the source no longer gives stays empty.
void GridBuffer::readChildPage(GridRowData* p, int at) const {
    int h = at - 1;
    while (h >= 0 && !(p->children[size_t(h)] && p->children[size_t(h)]->header)) --h;
    if (h < 0) return;
    const int cb = p->children[size_t(h)]->band;
    const BandState& s = *state_[cb];
    const int n = int(std::min(s.childKeyCols.size(), s.parentKeyCols.size()));
    QVariantList values;
    for (int j = 0; j < n; ++j) values << p->cur.at(s.parentKeyCols[j]);
    const int first = (at - h - 1) / kPage * kPage;
    GridSource::Rows rows = s.source->rowsWhereAt(s.names(s.childKeyCols.mid(0, n)), values, first, kPage);
    std::vector<GridRowData*> made;
    for (int i = 0; i < kPage; ++i) {
        const int k = h + 1 + first + i;
        if (k >= int(p->children.size())) break;
        std::unique_ptr<GridRowData>& q = p->children[size_t(k)];
        if (q) {
            if (q->header || q->band != cb) break;
            continue;
        }
        q = std::make_unique<GridRowData>();
        q->band = cb;
        q->parent = p;
        q->pos = k;
        q->childrenLoaded = s.childBands.isEmpty();
        if (i < rows.size()) {
            readValues(rows[i], cb, q.get());
            made.push_back(q.get());
        } else {
            q->orig = QVariantList(s.cols.size());
            q->cur = q->orig;
        }
    }
    initRows(made);
}

void GridBuffer::completeChildren(GridRowData* p) const {
    ensureChildren(p);
    if (!p) return;
    for (size_t i = 0; i < p->children.size(); ++i)
        if (!p->children[i]) readChildPage(p, int(i));
}

GridRowData* GridBuffer::childAt(GridRowData* c, int row) const {
    if (!c || row < 0 || row >= int(c->children.size())) return nullptr;
    if (!c->children[row] && c == root_.get()) {
        if (reshaping_) return nullptr;
        if (keyset_)
            fetchAt(row);
        else
            fetchPage(row / kPage);
    }
    if (row >= int(c->children.size())) return nullptr;
    if (!c->children[row] && c != root_.get()) readChildPage(c, row);
    return c->children[row].get();
}

int GridBuffer::topRowCount() const {
    completeTop();
    return int(root_->children.size());
}

GridRow GridBuffer::topRow(int i) {
    return GridRow(this, childAt(root_.get(), i));
}

QVector<GridRow> GridBuffer::topRows() {
    QVector<GridRow> out;
    for (int i = 0; i < topRowCount(); ++i) out << topRow(i);
    return out;
}

void GridBuffer::dropChildren(GridRowData* p) {
    if (!p->childrenLoaded || p->children.empty()) {
        p->childrenLoaded = false;
        return;
    }
    obs_->beginRemove(p, 0, int(p->children.size()) - 1);
    p->children.clear();
    p->childrenLoaded = false;
    obs_->endRemove();
}

void GridBuffer::expanding(GridRow row) {
    GridRowData* p = row.data();
    if (!p || p->header) return;
    if (events_.beforeRowExpanded) events_.beforeRowExpanded(row);
    bool reread = false;
    for (int cb : state_[p->band]->childBands) reread = reread || bands_[cb].rereadOnExpand;
    if (!reread || p->isNew) return;
    // Pending child rows are kept: their set is read again once they are written.
    for (GridRowData* d : dirty_)
        for (GridRowData* a = d->parent; a; a = a->parent)
            if (a == p) return;
    dropChildren(p);
}

void GridBuffer::rereadRow(GridRow row) {
    GridRowData* r = row.data();
    if (!r || r->header || r->isNew || dirty_.contains(r)) return;
    const BandState& s = *state_[r->band];
    if (!s.writable()) return;
    QVariantList k;
    for (int c : s.keyCols) k << r->orig.at(c);
    GridSource::Rows rows = s.source->rowsByKeys(s.names(s.keyCols), {k});
    if (rows.isEmpty()) return;
    QVariantList unbound = r->cur;
    readValues(rows.front(), r->band, r);
    for (int c = 0; c < s.cols.size(); ++c)
        if (!s.stored(c)) r->cur[c] = unbound.value(c);
    initRow(r, true);
    obs_->rowChanged(r);
}

// ---------------------------------------------------------------------------
// GridBuffer: showing

QString GridBuffer::displayText(int band, const QString& key, const QVariant& v) const {
    const GridColumn* c = column(band, key);
    if (!c || v.isNull() || !v.isValid()) {
        if (c && !c->valueListKey.isEmpty() && valueLists_.contains(c->valueListKey))
            return valueLists_[c->valueListKey].textOf(v).value_or(QString());
        return {};
    }
    if (!c->valueListKey.isEmpty()) {
        const auto it = valueLists_.constFind(c->valueListKey);
        if (it != valueLists_.cend())
            if (auto t = it->textOf(v)) return *t;
        // A code column that keeps 0 for "none" shows nothing for it.
        if (c->zeroBlank && v.toString().trimmed() == u"0") return {};
    }
    switch (c->format) {
        case GridFormat::Importo: {
            const Amount a = amountOf(v);
            if (a.isZero() && c->zeroBlank) return {};
            return c->euro ? QStringLiteral("€ ") + a.format(c->decimals) : a.format(c->decimals);
        }
        case GridFormat::Percentuale: {
            const Amount a = amountOf(v);
            return a.isZero() && c->zeroBlank ? QString() : a.format(c->decimals) + u'%';
        }
        case GridFormat::Data:
            return Date::format(v.toDate());
        case GridFormat::DataOra: {
            const QDateTime dt = v.toDateTime();
            return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
        }
        case GridFormat::Flag:
            return {};
        case GridFormat::Intero: {
            const qint64 n = db::Query::integerFrom(v);
            return c->digits > 0 && n >= 0 ? QStringLiteral("%1").arg(n, c->digits, 10, QLatin1Char('0'))
                                           : QString::number(n);
        }
        case GridFormat::Testo:
            return v.toString();
    }
    return v.toString();
}

std::optional<QVariant> GridBuffer::parseText(int band, const QString& key, const QString& text) const {
    const GridColumn* c = column(band, key);
    if (!c) return std::nullopt;
    if (!c->valueListKey.isEmpty() && valueLists_.contains(c->valueListKey)) {
        const GridValueList& l = valueLists_[c->valueListKey];
        if (auto v = l.valueOf(text)) return *v;
        for (const auto& i : l.items())
            if (GridValueList::keyOf(i.value) == text.trimmed()) return i.value;
        if (text.trimmed().isEmpty()) return QVariant();
        return std::nullopt;
    }
    QString t = text.trimmed();
    if (t.isEmpty() && c->format != GridFormat::Testo) return QVariant();
    switch (c->format) {
        case GridFormat::Percentuale:
            if (t.endsWith(u'%')) t = t.chopped(1).trimmed();
            [[fallthrough]];
        case GridFormat::Importo: {
            if (t.startsWith(u'€')) t = t.mid(1).trimmed();
            auto a = Amount::parseIt(t);
            if (!a) return std::nullopt;
            return QVariant::fromValue(*a);
        }
        case GridFormat::Data: {
            auto d = Date::parse(t);
            if (!d) return std::nullopt;
            return *d;
        }
        case GridFormat::DataOra: {
            auto d = Date::parseDateTime(t);
            if (!d) return std::nullopt;
            return *d;
        }
        case GridFormat::Intero: {
            bool ok = false;
            const qint64 n = t.toLongLong(&ok);
            if (!ok) return std::nullopt;
            return n;
        }
        case GridFormat::Flag: {
            const QString l = t.toLower();
            if (l == u"1" || l == u"-1" || l == u"true" || l == u"si" || l == u"sì") return true;
            if (l == u"0" || l == u"false" || l == u"no") return false;
            return std::nullopt;
        }
        case GridFormat::Testo:
            if (c->maxLen > 0 && text.size() > c->maxLen) return std::nullopt;
            return text;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// GridBuffer: editing

void GridBuffer::showError(GridError& e) {
    if (events_.error) events_.error(e);
    if (e.handled) return;
    QString text = texts_.rowRefused;
    if (!e.description.isEmpty()) text += u'\n' + e.description;
    obs_->showMessage(text);
}

bool GridBuffer::cellEditable(const GridRowData* r, int c) const {
    const BandState& s = *state_[r->band];
    const GridColumn& col = s.cols[c];
    const GridBand& band = bands_[r->band];
    bool editable = !col.locked && !col.disabled && !r->disabled && !r->lockedCells.contains(c) &&
                    !r->disabledCells.contains(c) && (r->isNew ? band.allowAdd : band.allowUpdate);
    if (s.stored(c) && (band.table.isEmpty() || !s.writable())) editable = false;
    return editable;
}

GridWriteResult GridBuffer::enter(GridRowData* r, int c, QVariant v) {
    if (sameValue(r->cur.at(c), v)) return GridWriteResult::Stored;
    const GridColumn& col = state_[r->band]->cols[c];
    GridCellUpdate u{GridRow(this, r), col.key, r->cur.at(c), std::move(v), false};
    if (events_.beforeCellUpdate) events_.beforeCellUpdate(u);
    if (u.cancel) {
        obs_->rowChanged(r);
        return GridWriteResult::Refused;
    }
    r->cur[c] = u.newValue;
    if (state_[r->band]->stored(c)) dirty_.insert(r);
    initRow(r, true);
    if (events_.afterCellUpdate) {
        GridRow row(this, r);
        events_.afterCellUpdate(row, col.key);
    }
    changed(r);
    return GridWriteResult::Stored;
}

void GridBuffer::changed(GridRowData* r) {
    if (!r || r == root_.get()) return;
    obs_->rowChanged(r);
    if (r->band >= 0 && r->band < int(state_.size()) && !state_[r->band]->totals.isEmpty())
        obs_->totalsChanged(r->parent, r->band);
}

Amount GridBuffer::total(int band, const QString& key, GridRow parent) const {
    const int c = requireCol(band, key);
    const BandState& s = *state_[band];
    Amount t;
    if (band == 0) {
        completeTop();
        if (s.stored(c)) {
            t = rootBase_.value(c);
            for (GridRowData* r : dirty_)
                if (r->parent == root_.get())
                    t += amountOf(r->cur.at(c)) - (r->isNew ? Amount() : amountOf(r->orig.at(c)));
        } else {
            for (const auto& r : root_->children)
                if (r) t += amountOf(r->cur.at(c));
        }
        return t;
    }
    GridRowData* p = parent.data();
    if (!p) return t;
    completeChildren(p);
    for (const auto& r : p->children)
        if (r->band == band && !r->header) t += amountOf(r->cur.at(c));
    return t;
}

GridRow GridBuffer::addRow(int band, GridRow parent) {
    if (!loaded_ || band < 0 || band >= bands_.size() || !bands_[band].allowAdd) return {};
    GridRowData* p = root_.get();
    if (band > 0) {
        p = parent.data();
        if (!p || p->band != bands_[band].parent) return {};
        // The child takes the parent's key, so a parent still in edit is written first
        // (in a document both are written together when it is saved).
        if (!bands_[band].document && dirty_.contains(p) && !updateRow(parent)) return {};
        ensureChildren(p);
    }
    if (events_.beforeRowInsert) {
        bool cancel = false;
        GridRow par = band > 0 ? parent : GridRow();
        events_.beforeRowInsert(band, par, cancel);
        if (cancel) return {};
    }
    const BandState& s = *state_[band];
    auto r = std::make_unique<GridRowData>();
    r->band = band;
    r->isNew = true;
    r->childrenLoaded = true;
    r->parent = p;
    r->orig = QVariantList(s.cols.size());
    r->cur = r->orig;
    for (int j = 0; j < s.childKeyCols.size() && j < s.parentKeyCols.size(); ++j)
        r->cur[s.childKeyCols[j]] = p->cur.at(s.parentKeyCols[j]);

    int at = int(p->children.size());
    bool needHeader = false;
    if (band > 0) {
        // After the last row of the band's set, or where its set belongs among the sets.
        completeChildren(p);  // the band of every place
        const QVector<int>& order = state_[p->band]->childBands;
        const int rank = int(order.indexOf(band));
        int lastOfBand = -1, firstLater = -1;
        for (int i = 0; i < int(p->children.size()); ++i) {
            const int b = p->children[i]->band;
            if (b == band)
                lastOfBand = i;
            else if (firstLater < 0 && order.indexOf(b) > rank)
                firstLater = i;
        }
        if (lastOfBand >= 0) {
            at = lastOfBand + 1;
        } else {
            needHeader = true;
            at = firstLater >= 0 ? firstLater : int(p->children.size());
        }
    }
    obs_->beginInsert(p, at, at + (needHeader ? 1 : 0));
    GridRowData* raw = r.get();
    if (needHeader) {
        auto h = std::make_unique<GridRowData>();
        h->band = band;
        h->header = true;
        h->childrenLoaded = true;
        h->parent = p;
        p->children.insert(p->children.begin() + at, std::move(h));
        p->children.insert(p->children.begin() + at + 1, std::move(r));
    } else {
        p->children.insert(p->children.begin() + at, std::move(r));
    }
    if (p == root_.get() && !keyset_) topKeys_.insert(topKeys_.begin() + at, QVariantList());
    for (int i = at; i < int(p->children.size()); ++i)
        if (p->children[i]) p->children[i]->pos = i;
    obs_->endInsert();
    dirty_.insert(raw);
    initRow(raw, false);
    GridRow row(this, raw);
    if (events_.afterRowInsert) events_.afterRowInsert(row);
    changed(raw);
    return row;
}

QVariantMap GridBuffer::keysOf(const GridRowData* r) const {
    const BandState& s = *state_[r->band];
    QVariantMap k;
    for (int c : s.keyCols) k.insert(s.queryName[c], r->orig.at(c));
    return k;
}

bool GridBuffer::checkWritable(GridRowData* r) {
    const BandState& s = *state_[r->band];
    if (!bands_[r->band].table.isEmpty() && s.writable()) return true;
    GridError e{QStringLiteral("La banda non è aggiornabile"), 0, true, false};
    showError(e);
    return false;
}

QString GridBuffer::cambiataDaAltri() {
    return QStringLiteral(
        "La riga è stata modificata o eliminata da un altro utente dopo la lettura: le modifiche non sono "
        "state salvate.");
}

// Writes one row into its source (inside the caller's transaction).
void GridBuffer::writeRow(GridRowData* r) {
    const BandState& s = *state_[r->band];
    QVariantMap values, read;
    for (int c = 0; c < s.cols.size(); ++c) {
        if (!s.stored(c) || c == s.identityCol) continue;
        if (r->isNew ? r->cur.at(c).isNull() : sameValue(r->cur.at(c), r->orig.at(c))) continue;
        values.insert(s.queryName[c], r->cur.at(c));
        read.insert(s.queryName[c], r->orig.at(c));
    }
    if (r->isNew) {
        const qint64 id =
            s.source->insert(values, s.identityCol >= 0 ? s.queryName[s.identityCol] : QString());
        if (s.identityCol >= 0) r->cur[s.identityCol] = id;
    } else if (!bands_[r->band].optimistic) {
        s.source->update(keysOf(r), values);
    } else if (!values.isEmpty()) {
        // The columns written must still hold what was read.
        QVariantMap keys = keysOf(r);
        keys.insert(read);
        try {
            s.source->update(keys, values);
        } catch (const InfrastructureError& e) {
            if (e.message() != GridSource::recordNonPresente()) throw;
            throw InfrastructureError(GridBuffer::cambiataDaAltri());
        }
    }
}

// The row is now stored as it is: its values become the original ones.
void GridBuffer::committed(GridRowData* r) {
    const BandState& s = *state_[r->band];
    if (r->band == 0)
        for (int c : s.totals)
            if (s.stored(c))
                rootBase_[c] += amountOf(r->cur.at(c)) - (r->isNew ? Amount() : amountOf(r->orig.at(c)));
    if (r->parent == root_.get() && !keyset_) {
        QVariantList k;
        for (int c : s.keyCols) k << r->cur.at(c);
        topKeys_[r->pos] = k;
    }
    for (int c = 0; c < s.cols.size(); ++c)
        if (s.stored(c)) r->orig[c] = r->cur.at(c);
    r->isNew = false;
}

bool GridBuffer::updateRow(GridRow row) {
    GridRowData* r = row.data();
    if (!r || !dirty_.contains(r)) return true;
    bool cancel = false;
    if (events_.beforeRowUpdate) events_.beforeRowUpdate(row, cancel);
    if (cancel) return false;
    // A row of a document stays pending until the document is saved.
    if (bands_[r->band].document) return true;
    if (!checkWritable(r)) return false;
    try {
        std::optional<db::Transaction> t;
        db::Connection* c = state_[r->band]->source->connection();
        if (c) t.emplace(*c);
        writeRow(r);
        if (c && events_.writingRow) events_.writingRow(row, *c);
        if (t) t->commit();
    } catch (const InfrastructureError& ex) {
        GridError e{ex.text(), 0, true, false};
        showError(e);
        return false;
    }
    committed(r);
    dirty_.remove(r);
    changed(r);
    // Last: the handler may read the rows again (a refresh left pending), which
    // releases this one.
    if (events_.afterRowUpdate) events_.afterRowUpdate(row);
    return true;
}

namespace {

int depthOf(const GridRowData* r) {
    int d = 0;
    for (; r->parent; r = r->parent) ++d;
    return d;
}

// Parents before children, in the order rows are shown.
std::vector<GridRowData*> parentsFirst(const QSet<GridRowData*>& rows) {
    std::vector<GridRowData*> out(rows.begin(), rows.end());
    std::stable_sort(out.begin(), out.end(), [](GridRowData* a, GridRowData* b) {
        const int da = depthOf(a), db = depthOf(b);
        return da != db ? da < db : a->pos < b->pos;
    });
    return out;
}

}  // namespace

bool GridBuffer::updateAll() {
    for (GridRowData* r : parentsFirst(dirty_))
        if (dirty_.contains(r) && !updateRow(GridRow(this, r))) return false;
    return true;
}

void GridBuffer::removeRow(GridRowData* r) {
    GridRowData* p = r->parent;
    int first = r->pos, last = r->pos;
    // The header of a child set goes with its last row.
    if (p != root_.get() && first > 0 && p->children[first - 1] && p->children[first - 1]->header) {
        // A place not read yet that follows is a row of the same band.
        const GridRowData* next = last + 1 < int(p->children.size()) ? p->children[last + 1].get() : nullptr;
        const bool nextSame =
            last + 1 < int(p->children.size()) && (!next || (next->band == r->band && !next->header));
        if (!nextSame) --first;
    }
    // Changed rows beneath the removed one leave the pending set.
    for (auto it = dirty_.begin(); it != dirty_.end();) {
        GridRowData* a = *it;
        while (a && a != r) a = a->parent;
        it = a ? dirty_.erase(it) : std::next(it);
    }
    obs_->beginRemove(p, first, last);
    p->children.erase(p->children.begin() + first, p->children.begin() + last + 1);
    if (p == root_.get()) {
        if (!keyset_) topKeys_.erase(topKeys_.begin() + first, topKeys_.begin() + last + 1);
        if (first < prefixEnd_) prefixEnd_ -= std::min(last + 1, prefixEnd_) - first;
        --fetched_;
    }
    for (int i = first; i < int(p->children.size()); ++i)
        if (p->children[i]) p->children[i]->pos = i;
    obs_->endRemove();
}

void GridBuffer::cancelRow(GridRow row) {
    GridRowData* r = row.data();
    if (!r || !dirty_.contains(r)) return;
    if (r->isNew) {
        GridRowData* p = r->parent;
        const int band = r->band;
        removeRow(r);
        obs_->totalsChanged(p, band);
        if (events_.afterRowCancel) {
            GridRow gone;
            events_.afterRowCancel(gone);
        }
        return;
    }
    dirty_.remove(r);
    const BandState& s = *state_[r->band];
    for (int c = 0; c < s.cols.size(); ++c)
        if (s.stored(c)) r->cur[c] = r->orig.at(c);
    initRow(r, true);
    changed(r);
    if (events_.afterRowCancel) events_.afterRowCancel(row);
}

bool GridBuffer::deleteRows(const QVector<GridRow>& rows) {
    QVector<GridRowData*> list;
    for (const GridRow& g : rows) {
        GridRowData* r = g.data();
        if (!r || r->header || list.contains(r)) continue;
        if (!bands_[r->band].allowDelete) return false;
        list << r;
    }
    // A row whose parent row is deleted too goes with its parent.
    QVector<GridRowData*> top;
    for (GridRowData* r : list) {
        GridRowData* a = r->parent;
        while (a && !list.contains(a)) a = a->parent;
        if (!a) top << r;
    }
    list = top;
    if (list.isEmpty()) return false;
    bool cancel = false, prompt = true;
    if (events_.beforeRowsDeleted) events_.beforeRowsDeleted(rows, cancel, prompt);
    if (cancel) return false;
    if (prompt && Seams::prompt().message(list.size() == 1 ? texts_.deleteRow : texts_.deleteRows,
                                          Buttons::YesNo, Icon::Question, texts_.title) != Answer::Yes)
        return false;
    std::vector<Deleted> pending;
    try {
        std::optional<db::Transaction> t;
        for (GridRowData* r : list) {
            if (r->isNew) continue;
            if (bands_[r->band].table.isEmpty() || !state_[r->band]->writable())
                throw InfrastructureError(QStringLiteral("La banda non è aggiornabile"), bands_[r->band].key);
            if (bands_[r->band].document) {
                pending.push_back({r->band, keysOf(r)});
                continue;
            }
            GridSource& src = *state_[r->band]->source;
            if (!t && src.connection()) t.emplace(*src.connection());
            src.remove(keysOf(r));
        }
        if (t) t->commit();
    } catch (const InfrastructureError& ex) {
        GridError e{ex.text(), 0, true, false};
        showError(e);
        return false;
    }
    for (Deleted& d : pending) deleted_.push_back(std::move(d));
    // Remove from the last row up, so that positions stay right.
    std::sort(list.begin(), list.end(), [](GridRowData* a, GridRowData* b) { return a->pos > b->pos; });
    for (GridRowData* r : list) {
        if (r->band == 0 && !r->isNew) {
            const BandState& s = *state_[0];
            for (int c : s.totals)
                if (s.stored(c)) rootBase_[c] -= amountOf(r->orig.at(c));
        }
        GridRowData* p = r->parent;
        const int band = r->band;
        removeRow(r);
        obs_->totalsChanged(p, band);
    }
    if (events_.afterRowsDeleted) events_.afterRowsDeleted();
    return true;
}

EsitoDocumento GridBuffer::saveDocument(db::Connection& conn, const std::function<QStringList()>& check,
                                        const std::function<void(db::Connection&)>& writeHeader) {
    EsitoDocumento out;
    if (check) out.messaggi = check();
    if (!out.messaggi.isEmpty()) {
        out.stato = EsitoDocumento::Stato::Rifiutato;
        return out;
    }
    for (GridRowData* r : parentsFirst(dirty_)) {
        bool cancel = false;
        GridRow row(this, r);
        if (events_.beforeRowUpdate) events_.beforeRowUpdate(row, cancel);
        if (cancel) {
            out.stato = EsitoDocumento::Stato::Rifiutato;
            return out;
        }
    }
    // What a failed save must put back: the values of the rows read so far (the
    // header writer and the identities of new rows change them) and the pending set.
    struct Snap {
        GridRowData* r;
        QVariantList cur;
    };
    std::vector<Snap> snaps;
    std::function<void(GridRowData*)> walk = [&](GridRowData* p) {
        for (const auto& ch : p->children) {
            if (!ch || ch->header) continue;
            snaps.push_back({ch.get(), ch->cur});
            walk(ch.get());
        }
    };
    walk(root_.get());
    const QSet<GridRowData*> dirtyBefore = dirty_;
    std::vector<GridRowData*> rows;
    try {
        db::Transaction t(conn);
        if (writeHeader) writeHeader(conn);
        for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it)
            state_[it->band]->source->remove(it->keys);
        rows = parentsFirst(dirty_);
        for (GridRowData* r : rows) {
            const BandState& s = *state_[r->band];
            // A child of a new parent takes the parent's key once the parent has it.
            if (r->parent != root_.get())
                for (int j = 0; j < s.childKeyCols.size() && j < s.parentKeyCols.size(); ++j)
                    r->cur[s.childKeyCols[j]] = r->parent->cur.at(s.parentKeyCols[j]);
            if (bands_[r->band].table.isEmpty() || !s.writable())
                throw InfrastructureError(QStringLiteral("La banda non è aggiornabile"), bands_[r->band].key);
            writeRow(r);
        }
        t.commit();
    } catch (const InfrastructureError& ex) {
        for (const Snap& s : snaps) s.r->cur = s.cur;
        dirty_ = dirtyBefore;
        out.stato = EsitoDocumento::Stato::Fallito;
        out.messaggi << ex.text();
        return out;
    }
    for (GridRowData* r : rows) committed(r);
    dirty_.clear();
    deleted_.clear();
    for (GridRowData* r : rows) {
        GridRow row(this, r);
        if (events_.afterRowUpdate) events_.afterRowUpdate(row);
        changed(r);
    }
    return out;
}
