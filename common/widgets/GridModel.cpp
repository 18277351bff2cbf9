#include "common/widgets/GridModel.h"

#include "common/Dates.h"
#include "common/Errors.h"
#include "common/Seams.h"
#include "common/widgets/GridCatalogo.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

// One row of a band, or the header row that opens a set of child rows of one band.
struct GridRowData {
    int band = 0;
    bool header = false;
    GridRowData* parent = nullptr;  // the row holding this one (the root for band 0)
    int pos = 0;                    // row number under the parent
    bool isNew = false;
    bool childrenLoaded = false;
    QVariantList orig, cur;                              // by column of the band
    std::vector<std::unique_ptr<GridRowData>> children;  // null: a band-0 row not read yet
    QVariant tag;
    QString appearance;
    QHash<int, QString> cellAppearance;
    QSet<int> lockedCells;
};

struct GridModel::BandState {
    QVector<GridColumn> cols;   // described columns, then the query's others
    QStringList queryName;      // name in the query ("" for unbound)
    QHash<QString, int> byKey;  // lower-case key -> column
    QVector<int> order;         // display order, hidden columns included
    QVector<int> visible;       // shown columns in display order
    QVector<int> totals;        // totalled columns
    QVector<int> childBands;
    QVector<int> keyCols, parentKeyCols, childKeyCols;
    int identityCol = -1;
    bool stored(int c) const { return !queryName[c].isEmpty(); }
    bool writable() const;
};

namespace {

constexpr int kPage = 128;

bool isAmount(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Amount>();
}

Amount amountOf(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (isAmount(v)) return v.value<Amount>();
    return Amount::fromRaw(db::Query::integerFrom(v));
}

bool sameValue(const QVariant& a, const QVariant& b) {
    const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    if (an || bn) return an == bn;
    if (isAmount(a) || isAmount(b)) return amountOf(a) == amountOf(b);
    return GridValueList::keyOf(a) == GridValueList::keyOf(b);
}

QString appTitle() {
    const QString t = QCoreApplication::applicationName();
    return t.isEmpty() ? QStringLiteral("Sorvane") : t;
}

}  // namespace

bool GridModel::BandState::writable() const {
    return !keyCols.isEmpty();
}

// ---------------------------------------------------------------------------
// GridValueList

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

int GridRow::band() const {
    return r_ ? r_->band : -1;
}
QString GridRow::bandKey() const {
    return r_ ? m_->bands_[r_->band].key : QString();
}

QVariant GridRow::value(const QString& key) const {
    const int c = r_ ? m_->colIndex(r_->band, key) : -1;
    return c < 0 ? QVariant() : r_->cur[c];
}

QVariant GridRow::original(const QString& key) const {
    const int c = r_ ? m_->colIndex(r_->band, key) : -1;
    return c < 0 ? QVariant() : r_->orig[c];
}

bool GridRow::hasCell(const QString& key) const {
    return r_ && m_->colIndex(r_->band, key) >= 0;
}
bool GridRow::hasChanges() const {
    return r_ && m_->dirty_.contains(r_);
}
bool GridRow::isNew() const {
    return r_ && r_->isNew;
}

bool GridRow::setValue(const QString& key, const QVariant& v) {
    const int c = r_ ? m_->colIndex(r_->band, key) : -1;
    if (c < 0) return false;
    if (sameValue(r_->cur[c], v) && r_->cur[c].metaType() == v.metaType()) return true;
    r_->cur[c] = v;
    if (m_->state_[r_->band]->stored(c)) m_->dirty_.insert(r_);
    if (!m_->inInit_) m_->rowChanged(r_);
    return true;
}

GridRow GridRow::parent() const {
    if (!r_ || r_->parent == m_->root_.get()) return {};
    return GridRow(m_, r_->parent);
}

QVector<GridRow> GridRow::children(int band) const {
    QVector<GridRow> out;
    if (!r_) return out;
    if (!r_->childrenLoaded) m_->loadChildren(r_);
    for (const auto& ch : r_->children)
        if (ch->band == band && !ch->header) out.push_back(GridRow(m_, ch.get()));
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
    if (!m_->inInit_) m_->rowChanged(r_);
}

void GridRow::setCellAppearance(const QString& key, const QString& name) {
    const int c = r_ ? m_->colIndex(r_->band, key) : -1;
    if (c < 0) return;
    if (name.isEmpty())
        r_->cellAppearance.remove(c);
    else
        r_->cellAppearance.insert(c, name);
    if (!m_->inInit_) m_->rowChanged(r_);
}

void GridRow::setCellLocked(const QString& key, bool locked) {
    const int c = r_ ? m_->colIndex(r_->band, key) : -1;
    if (c < 0) return;
    if (locked)
        r_->lockedCells.insert(c);
    else
        r_->lockedCells.remove(c);
}

bool GridRow::isCellLocked(const QString& key) const {
    const int c = r_ ? m_->colIndex(r_->band, key) : -1;
    return c >= 0 && r_->lockedCells.contains(c);
}

QModelIndex GridRow::index(const QString& key) const {
    if (!r_) return {};
    int vc = 0;
    if (!key.isEmpty()) {
        const int c = m_->colIndex(r_->band, key);
        vc = c < 0 ? -1 : m_->visibleColumnOf(r_->band, c);
        if (vc < 0) return {};
    }
    return m_->indexOf(r_, vc);
}

// ---------------------------------------------------------------------------
// GridModel: layout

GridModel::GridModel(QObject* parent) : QAbstractItemModel(parent), root_(std::make_unique<GridRowData>()) {
    root_->band = -1;
    root_->childrenLoaded = true;
    texts_.title = appTitle();
    const QFont f = QGuiApplication::font();
    even_ = {QColor(), QColor(Qt::white), f};
    odd_ = {QColor(), QColor(0xC0, 0xFF, 0xC0), f};
}

GridModel::~GridModel() = default;

void GridModel::setBands(QVector<GridBand> bands) {
    beginResetModel();
    resetData();
    conn_ = nullptr;
    for (GridBand& b : bands) Griglia::TipiDaCatalogo(b);
    bands_ = std::move(bands);
    state_.clear();
    viewColumns_ = 0;
    endResetModel();
}

const GridBand& GridModel::band(int b) const {
    return bands_.at(b);
}

int GridModel::bandIndex(const QString& key) const {
    for (int i = 0; i < bands_.size(); ++i)
        if (bands_[i].key.compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void GridModel::setAllowed(int band, bool add, bool del, bool update) {
    if (band < 0 || band >= bands_.size()) return;
    bands_[band].allowAdd = add;
    bands_[band].allowDelete = del;
    bands_[band].allowUpdate = update;
}

QStringList GridModel::columnKeys(int band) const {
    QStringList out;
    if (band < 0 || band >= int(state_.size())) return out;
    for (const GridColumn& c : state_[band]->cols) out << c.key;
    return out;
}

GridValueList& GridModel::valueList(const QString& key) {
    return valueLists_[key];
}

int GridModel::colIndex(int band, const QString& key) const {
    if (band < 0 || band >= int(state_.size())) return -1;
    return state_[band]->byKey.value(key.toLower(), -1);
}

int GridModel::visibleColumnOf(int band, int col) const {
    return int(state_[band]->visible.indexOf(col));
}

const GridColumn* GridModel::column(int band, const QString& key) const {
    const int c = colIndex(band, key);
    return c < 0 ? nullptr : &state_[band]->cols[c];
}

bool GridModel::columnHidden(int band, const QString& key) const {
    const GridColumn* c = column(band, key);
    return !c || c->hidden;
}

QVariant GridModel::columnTag(int band, const QString& key) const {
    const GridColumn* c = column(band, key);
    return c ? c->tag : QVariant();
}

void GridModel::setColumnTag(int band, const QString& key, const QVariant& tag) {
    const int c = colIndex(band, key);
    if (c >= 0) state_[band]->cols[c].tag = tag;
}

QStringList GridModel::columnOrder(int band) const {
    QStringList out;
    if (band < 0 || band >= int(state_.size())) return out;
    for (int c : state_[band]->order) out << state_[band]->cols[c].key;
    return out;
}

QStringList GridModel::visibleColumns(int band) const {
    QStringList out;
    if (band < 0 || band >= int(state_.size())) return out;
    for (int c : state_[band]->visible) out << state_[band]->cols[c].key;
    return out;
}

// Applies a change of column order or visibility, keeping the view's persistent
// indexes (current cell, selection) on the same cells where they stay shown.
void GridModel::remap(const std::function<void()>& change) {
    Q_EMIT layoutAboutToBeChanged();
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
    for (auto& s : state_) {
        s->visible.clear();
        for (int c : s->order)
            if (!s->cols[c].hidden) s->visible << c;
    }
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        const Where& w = where[i];
        if (!w.r) {
            after << QModelIndex();
        } else if (w.r->header || w.key.isEmpty()) {
            after << indexOf(w.r, std::min(before[i].column(), viewColumns_ - 1));
        } else {
            const int vc = visibleColumnOf(w.r->band, colIndex(w.r->band, w.key));
            after << (vc < 0 ? QModelIndex() : indexOf(w.r, vc));
        }
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(0, viewColumns_ - 1));
}

void GridModel::setColumnHidden(int band, const QString& key, bool hidden) {
    const int c = colIndex(band, key);
    if (c < 0 || state_[band]->cols[c].hidden == hidden) return;
    remap([&] { state_[band]->cols[c].hidden = hidden; });
}

void GridModel::moveColumn(int band, const QString& key, int position) {
    const int c = colIndex(band, key);
    if (c < 0) return;
    QVector<int>& order = state_[band]->order;
    const int from = int(order.indexOf(c));
    const int to = std::clamp(position, 0, int(order.size()) - 1);
    if (from == to) return;
    remap([&] { order.move(from, to); });
}

// ---------------------------------------------------------------------------
// GridModel: reading

QString GridModel::wrapped(int band) const {
    return QStringLiteral("SELECT * FROM (") + bands_[band].select + QStringLiteral(") b");
}

void GridModel::resetData() {
    root_->children.clear();
    topKeys_.clear();
    fetched_ = 0;
    dirty_.clear();
    rootBase_.clear();
}

void GridModel::load(db::Connection& conn) {
    beginResetModel();
    resetData();
    conn_ = &conn;
    state_.clear();
    viewColumns_ = 0;
    try {
        for (int b = 0; b < bands_.size(); ++b) {
            const GridBand& band = bands_[b];
            auto s = std::make_unique<BandState>();
            db::Query probe = conn.query(wrapped(b) + QStringLiteral(" WHERE 1 = 0"), band.binds);
            QStringList names;
            for (int i = 0; i < probe.columnCount(); ++i) names << probe.columnName(i);
            auto queryNameOf = [&](const QString& key) {
                for (const QString& n : names)
                    if (n.compare(key, Qt::CaseInsensitive) == 0) return n;
                return QString();
            };
            for (const GridColumn& c : band.columns) {
                if (s->byKey.contains(c.key.toLower())) continue;
                s->byKey.insert(c.key.toLower(), int(s->cols.size()));
                s->cols << c;
                s->queryName << queryNameOf(c.key);
            }
            for (const QString& n : names) {
                if (s->byKey.contains(n.toLower())) continue;
                GridColumn c(n);
                c.hidden = band.hideUnlisted;
                s->byKey.insert(n.toLower(), int(s->cols.size()));
                s->cols << c;
                s->queryName << n;
            }
            for (int c = 0; c < s->cols.size(); ++c) {
                s->order << c;
                if (s->cols[c].total) s->totals << c;
            }
            auto cols = [&](const QStringList& keys) {
                QVector<int> out;
                for (const QString& k : keys) {
                    const int c = s->byKey.value(k.toLower(), -1);
                    if (c < 0 || s->queryName[c].isEmpty())
                        throw InfrastructureError(QStringLiteral("Colonna chiave assente nella griglia"), k);
                    out << c;
                }
                return out;
            };
            if (!band.table.isEmpty()) s->keyCols = cols(band.keyColumns);
            s->childKeyCols = cols(band.childKeys);
            if (!band.identityColumn.isEmpty()) s->identityCol = cols({band.identityColumn}).front();
            viewColumns_ = std::max(viewColumns_, int(s->cols.size()));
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
        for (auto& s : state_)
            for (int c : s->order)
                if (!s->cols[c].hidden) s->visible << c;
    } catch (...) {
        conn_ = nullptr;
        state_.clear();
        viewColumns_ = 0;
        endResetModel();
        throw;
    }
    endResetModel();
    requery();
}

void GridModel::requery() {
    if (!conn_ || bands_.isEmpty()) return;
    beginResetModel();
    resetData();
    try {
        const GridBand& band = bands_[0];
        BandState& s = *state_[0];
        QString order =
            band.orderBy.trimmed().isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + band.orderBy;
        int count = 0;
        if (s.writable()) {
            QStringList keys;
            for (int c : s.keyCols) keys << QStringLiteral("b.") + Dialect::identifier(s.queryName[c]);
            db::Query q =
                conn_->query(QStringLiteral("SELECT ") + keys.join(QStringLiteral(", ")) +
                                 QStringLiteral(" FROM (") + band.select + QStringLiteral(") b") + order,
                             band.binds);
            const int n = int(s.keyCols.size());
            while (q.next()) {
                QVariantList k;
                k.reserve(n);
                for (int i = 0; i < n; ++i) k << q.value(i);
                topKeys_.push_back(std::move(k));
            }
            count = int(topKeys_.size());
        } else {
            count = int(conn_->scalarInt(
                QStringLiteral("SELECT COUNT(*) FROM (") + band.select + QStringLiteral(") b"), band.binds));
        }
        rootBase_ = QVector<Amount>(s.cols.size());
        QStringList sums;
        QVector<int> sumCols;
        for (int c : s.totals) {
            if (!s.stored(c)) continue;
            sums << conn_->dialect().sumExact(QStringLiteral("b.") + Dialect::identifier(s.queryName[c]));
            sumCols << c;
        }
        if (!sums.isEmpty()) {
            db::Query q = conn_->query(QStringLiteral("SELECT ") + sums.join(QStringLiteral(", ")) +
                                           QStringLiteral(" FROM (") + band.select + QStringLiteral(") b"),
                                       band.binds);
            if (q.next())
                for (int i = 0; i < sumCols.size(); ++i) rootBase_[sumCols[i]] = q.amount(i);
        }
        root_->children.resize(count);
    } catch (...) {
        resetData();
        endResetModel();
        throw;
    }
    endResetModel();
    if (!root_->children.empty()) fetchPage(0);
}

void GridModel::readValues(db::Query& q, int band, GridRowData* r) const {
    const BandState& s = *state_[band];
    r->orig.resize(s.cols.size());
    for (int c = 0; c < s.cols.size(); ++c) {
        if (!s.stored(c)) continue;
        const QVariant v = q.value(s.queryName[c]);
        if (v.isNull()) continue;
        switch (s.cols[c].format) {
            case GridFormat::Importo:
                r->orig[c] = QVariant::fromValue(db::Query::amountFrom(v));
                break;
            case GridFormat::Data:
                r->orig[c] = Date::fromStored(v);
                break;
            case GridFormat::DataOra:
                r->orig[c] = Date::fromStoredDateTime(v);
                break;
            case GridFormat::Flag:
                r->orig[c] = db::Query::integerFrom(v) != 0;
                break;
            case GridFormat::Intero:
                r->orig[c] = db::Query::integerFrom(v);
                break;
            case GridFormat::Testo:
                r->orig[c] = v.metaType().id() == QMetaType::QString ? v : QVariant(v.toString());
                break;
        }
    }
    r->cur = r->orig;
}

void GridModel::initRow(GridRowData* r, bool reInit) const {
    if (!events_.initializeRow || r->header) return;
    auto* self = const_cast<GridModel*>(this);
    const bool was = self->inInit_;
    self->inInit_ = true;
    GridRow row(self, r);
    try {
        events_.initializeRow(row, reInit);
    } catch (...) {
        self->inInit_ = was;
        throw;
    }
    self->inInit_ = was;
}

void GridModel::fetchPage(int page) const {
    const int first = page * kPage;
    const int last = std::min(int(root_->children.size()), first + kPage);
    if (first >= last || !conn_) return;
    const GridBand& band = bands_[0];
    const BandState& s = *state_[0];
    std::vector<GridRowData*> made;
    if (s.writable()) {
        // Rows of the page not read yet, found by their keys.
        QHash<QString, int> slotOf;
        QStringList conds;
        QVariantList binds = band.binds;
        for (int i = first; i < last; ++i) {
            if (root_->children[i] || topKeys_[i].isEmpty()) continue;
            QStringList parts;
            QString k;
            for (int j = 0; j < s.keyCols.size(); ++j) {
                parts << QStringLiteral("b.") + Dialect::identifier(s.queryName[s.keyCols[j]]) +
                             QStringLiteral(" = ?");
                binds << topKeys_[i][j];
                k += GridValueList::keyOf(topKeys_[i][j]) + QChar(0x1f);
            }
            conds << (parts.size() == 1 ? parts.front() : u'(' + parts.join(QStringLiteral(" AND ")) + u')');
            slotOf.insert(k, i);
        }
        if (conds.isEmpty()) return;
        db::Query q =
            conn_->query(wrapped(0) + QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" OR ")), binds);
        while (q.next()) {
            QString k;
            for (int c : s.keyCols) k += GridValueList::keyOf(q.value(s.queryName[c])) + QChar(0x1f);
            const int slot = slotOf.value(k, -1);
            if (slot < 0 || root_->children[slot]) continue;
            auto r = std::make_unique<GridRowData>();
            readValues(q, 0, r.get());
            made.push_back(r.get());
            root_->children[slot] = std::move(r);
        }
    } else {
        QString sql = wrapped(0);
        if (!band.orderBy.trimmed().isEmpty()) sql += QStringLiteral(" ORDER BY ") + band.orderBy;
        sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(last - first).arg(first);
        db::Query q = conn_->query(sql, band.binds);
        for (int i = first; i < last && q.next(); ++i) {
            if (root_->children[i]) continue;
            auto r = std::make_unique<GridRowData>();
            readValues(q, 0, r.get());
            made.push_back(r.get());
            root_->children[i] = std::move(r);
        }
    }
    // A row deleted by another session since the keys were read stays as an empty row
    // until the grid is read again.
    for (int i = first; i < last; ++i) {
        if (root_->children[i]) continue;
        auto r = std::make_unique<GridRowData>();
        r->orig.resize(s.cols.size());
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
    fetched_ += int(made.size());
    for (GridRowData* r : made) initRow(r, false);
}

void GridModel::loadChildren(GridRowData* p) const {
    p->childrenLoaded = true;
    if (p->header || p->isNew || !conn_) return;
    for (int cb : state_[p->band]->childBands) {
        const GridBand& band = bands_[cb];
        const BandState& s = *state_[cb];
        QStringList conds;
        QVariantList binds = band.binds;
        for (int j = 0; j < s.childKeyCols.size() && j < s.parentKeyCols.size(); ++j) {
            conds << QStringLiteral("b.") + Dialect::identifier(s.queryName[s.childKeyCols[j]]) +
                         QStringLiteral(" = ?");
            binds << p->cur[s.parentKeyCols[j]];
        }
        QString sql = wrapped(cb);
        if (!conds.isEmpty()) sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
        if (!band.orderBy.trimmed().isEmpty()) sql += QStringLiteral(" ORDER BY ") + band.orderBy;
        db::Query q = conn_->query(sql, binds);
        std::vector<GridRowData*> made;
        while (q.next()) {
            if (made.empty()) {
                auto h = std::make_unique<GridRowData>();
                h->band = cb;
                h->header = true;
                h->childrenLoaded = true;
                h->parent = p;
                h->pos = int(p->children.size());
                p->children.push_back(std::move(h));
            }
            auto r = std::make_unique<GridRowData>();
            r->band = cb;
            r->parent = p;
            r->pos = int(p->children.size());
            readValues(q, cb, r.get());
            r->childrenLoaded = state_[cb]->childBands.isEmpty();
            made.push_back(r.get());
            p->children.push_back(std::move(r));
        }
        for (GridRowData* r : made) initRow(r, false);
    }
}

// ---------------------------------------------------------------------------
// GridModel: tree

GridRowData* GridModel::container(const QModelIndex& index) const {
    return static_cast<GridRowData*>(index.internalPointer());
}

GridRowData* GridModel::childAt(GridRowData* c, int row) const {
    if (!c || row < 0 || row >= int(c->children.size())) return nullptr;
    if (!c->children[row] && c == root_.get()) fetchPage(row / kPage);
    return c->children[row].get();
}

GridRowData* GridModel::node(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return nullptr;
    return childAt(container(index), index.row());
}

QModelIndex GridModel::indexOf(GridRowData* r, int column) const {
    if (!r || r == root_.get() || column < 0) return {};
    return createIndex(r->pos, column, r->parent);
}

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= viewColumns_) return {};
    if (parent.isValid() && parent.column() != 0) return {};
    GridRowData* c = parent.isValid() ? node(parent) : root_.get();
    if (!c || c->header) return {};
    if (!c->childrenLoaded) loadChildren(c);
    if (row >= int(c->children.size())) return {};
    return createIndex(row, column, c);
}

QModelIndex GridModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    GridRowData* c = container(child);
    if (!c || c == root_.get()) return {};
    return createIndex(c->pos, 0, c->parent);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    if (parent.isValid() && container(parent) == root_.get() && state_[0]->childBands.isEmpty()) return 0;
    GridRowData* c = parent.isValid() ? node(parent) : root_.get();
    if (!c || c->header) return 0;
    if (!c->childrenLoaded) loadChildren(c);
    return int(c->children.size());
}

int GridModel::columnCount(const QModelIndex&) const {
    return viewColumns_;
}

bool GridModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return !root_->children.empty();
    if (parent.column() != 0 || parent.model() != this) return false;
    // Answered without reading the row: the view asks this of every row it lays out.
    GridRowData* cont = container(parent);
    if (cont == root_.get() && !cont->children[parent.row()]) return !state_[0]->childBands.isEmpty();
    GridRowData* c = node(parent);
    if (!c || c->header) return false;
    if (!c->childrenLoaded) return !state_[c->band]->childBands.isEmpty();
    return !c->children.empty();
}

int GridModel::topRowCount() const {
    return int(root_->children.size());
}

GridRow GridModel::topRow(int i) {
    return GridRow(this, childAt(root_.get(), i));
}

GridRow GridModel::rowAt(const QModelIndex& index) const {
    GridRowData* r = node(index);
    if (!r || r->header) return {};
    return GridRow(const_cast<GridModel*>(this), r);
}

QString GridModel::keyAt(const QModelIndex& index) const {
    GridRowData* r = node(index);
    if (!r) return {};
    const BandState& s = *state_[r->band];
    if (index.column() >= s.visible.size()) return {};
    return s.cols[s.visible[index.column()]].key;
}

int GridModel::sectionWidth(int section, const QFontMetrics& fm) const {
    int w = 0;
    for (const auto& s : state_) {
        if (section >= s->visible.size()) continue;
        const GridColumn& c = s->cols[s->visible[section]];
        w = std::max(w, (c.width > 0 ? c.width : 10) * fm.horizontalAdvance(u'X') + 8);
    }
    return w > 0 ? w : 10 * fm.horizontalAdvance(u'X');
}

// ---------------------------------------------------------------------------
// GridModel: showing

QString GridModel::displayText(int band, const QString& key, const QVariant& v) const {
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
    }
    switch (c->format) {
        case GridFormat::Importo: {
            const Amount a = amountOf(v);
            return a.isZero() && c->zeroBlank ? QString() : a.format(c->decimals);
        }
        case GridFormat::Data:
            return Date::format(v.toDate());
        case GridFormat::DataOra: {
            const QDateTime dt = v.toDateTime();
            return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
        }
        case GridFormat::Flag:
            return {};
        case GridFormat::Intero:
            return QString::number(db::Query::integerFrom(v));
        case GridFormat::Testo:
            return v.toString();
    }
    return v.toString();
}

std::optional<QVariant> GridModel::parseText(int band, const QString& key, const QString& text) const {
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
    const QString t = text.trimmed();
    if (t.isEmpty() && c->format != GridFormat::Testo) return QVariant();
    switch (c->format) {
        case GridFormat::Importo: {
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

QFont GridModel::fontOf(const QFont& base, const GridAppearance& a) const {
    QFont f = base;
    if (!a.fontName.isEmpty()) f.setFamily(a.fontName);
    if (a.fontSize > 0) f.setPointSize(a.fontSize);
    if (a.bold) f.setBold(*a.bold);
    return f;
}

QVariant GridModel::cellRole(GridRowData* r, int viewCol, int role) const {
    const BandState& s = *state_[r->band];
    // Alternate rows count from the first row of the row's own set.
    int seq = r->pos;
    if (r->parent != root_.get())
        for (int i = r->pos - 1; i >= 0; --i)
            if (r->parent->children[i]->header) {
                seq = r->pos - i - 1;
                break;
            }
    const GridRowLook& look = seq % 2 == 0 ? even_ : odd_;
    if (viewCol >= s.visible.size()) {
        if (role == Qt::BackgroundRole && look.back.isValid()) return look.back;
        return {};
    }
    const int c = s.visible[viewCol];
    const GridColumn& col = s.cols[c];
    const QVariant& v = r->cur[c];
    switch (role) {
        case Qt::DisplayRole:
            return displayText(r->band, col.key, v);
        case Qt::EditRole:
            if (!col.valueListKey.isEmpty()) return v;
            if (col.format == GridFormat::Importo)
                return v.isNull() ? QString() : amountOf(v).format(col.decimals, false);
            return displayText(r->band, col.key, v);
        case ValueRole:
            return v;
        case Qt::CheckStateRole:
            if (col.format != GridFormat::Flag) return {};
            return (v.isValid() && !v.isNull() && GridValueList::keyOf(v) != u"0") ? Qt::Checked
                                                                                   : Qt::Unchecked;
        case CellButtonRole:
            return col.cellButton;
        case ColumnKeyRole:
            return col.key;
        case HeaderRowRole:
            return false;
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
    const QString names[] = {col.appearanceName, r->appearance, r->cellAppearance.value(c)};
    for (const QString& name : names) {
        if (name.isEmpty()) continue;
        const auto it = appearances_.constFind(name);
        if (it == appearances_.cend()) continue;
        if (it->fore.isValid()) fore = it->fore;
        if (it->back.isValid()) back = it->back;
        font = fontOf(font, *it);
        if (it->alignment) align = *it->alignment;
    }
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
    const BandState& s = *state_[r->band];
    const GridAppearance head = appearances_.value(QStringLiteral("Header"));
    switch (role) {
        case HeaderRowRole:
            return true;
        case Qt::DisplayRole: {
            if (viewCol >= s.visible.size()) return {};
            const GridColumn& col = s.cols[s.visible[viewCol]];
            QString t = col.caption.isEmpty() ? col.key : col.caption;
            if (col.total)
                t += u' ' + total(r->band, col.key, GridRow(const_cast<GridModel*>(this), r->parent))
                                .format(col.decimals);
            return t;
        }
        case Qt::FontRole:
            return fontOf(even_.font, head);
        case Qt::ForegroundRole:
            return head.fore.isValid() ? QVariant(head.fore) : QVariant();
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
    return r->header ? headerRowRole(r, index.column(), role) : cellRole(r, index.column(), role);
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || state_.empty() || section < 0) return {};
    const BandState& s = *state_[0];
    const GridAppearance head = appearances_.value(QStringLiteral("Header"));
    switch (role) {
        case Qt::DisplayRole: {
            if (section >= s.visible.size()) return {};
            const GridColumn& col = s.cols[s.visible[section]];
            QString t = col.caption.isEmpty() ? col.key : col.caption;
            if (col.total) t += u'\n' + total(0, col.key).format(col.decimals);
            return t;
        }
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
        cont == root_.get() && index.row() < int(cont->children.size()) && !cont->children[index.row()]
            ? &unread
            : node(index);
    if (!r) return Qt::NoItemFlags;
    if (r->header) return Qt::ItemIsEnabled;
    const BandState& s = *state_[r->band];
    if (index.column() >= s.visible.size()) return Qt::ItemIsEnabled;
    const int c = s.visible[index.column()];
    const GridColumn& col = s.cols[c];
    const GridBand& band = bands_[r->band];
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    bool editable =
        !col.locked && !r->lockedCells.contains(c) && (r->isNew ? band.allowAdd : band.allowUpdate);
    if (s.stored(c) && (band.table.isEmpty() || !s.writable())) editable = false;
    if (!editable) return f;
    if (col.format == GridFormat::Flag) return f | Qt::ItemIsUserCheckable;
    if (!col.noTyping) f |= Qt::ItemIsEditable;
    return f;
}

// ---------------------------------------------------------------------------
// GridModel: editing

void GridModel::showError(GridError& e) {
    if (events_.error) events_.error(e);
    if (e.handled) return;
    QString text = texts_.rowRefused;
    if (!e.description.isEmpty()) text += u'\n' + e.description;
    Seams::prompt().message(text, Buttons::Ok, Icon::Warning, texts_.title);
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    GridRowData* r = node(index);
    if (!r || r->header) return false;
    const Qt::ItemFlags f = flags(index);
    if (role == Qt::CheckStateRole ? !(f & Qt::ItemIsUserCheckable) : !(f & Qt::ItemIsEditable)) return false;
    const BandState& s = *state_[r->band];
    const int c = s.visible[index.column()];
    const GridColumn& col = s.cols[c];
    QVariant v;
    if (role == Qt::CheckStateRole) {
        v = value.toInt() == Qt::Checked;
    } else if (role == ValueRole || value.metaType().id() != QMetaType::QString) {
        v = value;
    } else if (role == Qt::EditRole) {
        auto parsed = parseText(r->band, col.key, value.toString());
        if (!parsed) {
            Seams::prompt().message(texts_.badValue, Buttons::Ok, Icon::Warning, texts_.title);
            return false;
        }
        v = *parsed;
    } else {
        return false;
    }
    if (sameValue(r->cur[c], v)) return true;
    GridCellUpdate u{GridRow(this, r), col.key, r->cur[c], v, false};
    if (events_.beforeCellUpdate) events_.beforeCellUpdate(u);
    if (u.cancel) {
        Q_EMIT dataChanged(index, index);
        return false;
    }
    r->cur[c] = u.newValue;
    if (s.stored(c)) dirty_.insert(r);
    initRow(r, true);
    if (events_.afterCellUpdate) {
        GridRow row(this, r);
        events_.afterCellUpdate(row, col.key);
    }
    rowChanged(r);
    return true;
}

void GridModel::rowChanged(GridRowData* r) {
    if (!r || r == root_.get()) return;
    Q_EMIT dataChanged(indexOf(r, 0), indexOf(r, std::max(0, viewColumns_ - 1)));
    totalsChanged(r->parent, r->band);
}

void GridModel::totalsChanged(GridRowData* c, int band) {
    if (band < 0 || band >= int(state_.size()) || state_[band]->totals.isEmpty()) return;
    if (c == root_.get()) {
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(0, viewColumns_ - 1));
        return;
    }
    for (const auto& ch : c->children)
        if (ch->header && ch->band == band)
            Q_EMIT dataChanged(indexOf(ch.get(), 0), indexOf(ch.get(), std::max(0, viewColumns_ - 1)));
}

Amount GridModel::total(int band, const QString& key, GridRow parent) const {
    const int c = colIndex(band, key);
    if (c < 0) return {};
    const BandState& s = *state_[band];
    Amount t;
    if (band == 0) {
        if (s.stored(c)) {
            t = rootBase_.value(c);
            for (GridRowData* r : dirty_)
                if (r->parent == root_.get())
                    t += amountOf(r->cur[c]) - (r->isNew ? Amount() : amountOf(r->orig[c]));
        } else {
            for (const auto& r : root_->children)
                if (r) t += amountOf(r->cur[c]);
        }
        return t;
    }
    GridRowData* p = parent.data();
    if (!p) return t;
    if (!p->childrenLoaded) loadChildren(p);
    for (const auto& r : p->children)
        if (r->band == band && !r->header) t += amountOf(r->cur[c]);
    return t;
}

GridRow GridModel::addRow(int band, GridRow parent) {
    if (!conn_ || band < 0 || band >= bands_.size() || !bands_[band].allowAdd) return {};
    GridRowData* p = root_.get();
    if (band > 0) {
        p = parent.data();
        if (!p || p->band != bands_[band].parent) return {};
        // The child takes the parent's key, so a parent still in edit is written first.
        if (dirty_.contains(p) && !updateRow(parent)) return {};
        if (!p->childrenLoaded) loadChildren(p);
    }
    const BandState& s = *state_[band];
    auto r = std::make_unique<GridRowData>();
    r->band = band;
    r->isNew = true;
    r->childrenLoaded = true;
    r->parent = p;
    r->orig.resize(s.cols.size());
    r->cur = r->orig;
    for (int j = 0; j < s.childKeyCols.size() && j < s.parentKeyCols.size(); ++j)
        r->cur[s.childKeyCols[j]] = p->cur[s.parentKeyCols[j]];

    int at = int(p->children.size());
    bool needHeader = false;
    if (band > 0) {
        // After the last row of the band's set, or where its set belongs among the sets.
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
    const QModelIndex pIndex = band > 0 ? indexOf(p, 0) : QModelIndex();
    beginInsertRows(pIndex, at, at + (needHeader ? 1 : 0));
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
    if (p == root_.get()) topKeys_.insert(topKeys_.begin() + at, QVariantList());
    for (int i = at; i < int(p->children.size()); ++i)
        if (p->children[i]) p->children[i]->pos = i;
    endInsertRows();
    dirty_.insert(raw);
    initRow(raw, false);
    GridRow row(this, raw);
    if (events_.afterRowInsert) events_.afterRowInsert(row);
    rowChanged(raw);
    return row;
}

bool GridModel::write(GridRowData* r) {
    const GridBand& band = bands_[r->band];
    const BandState& s = *state_[r->band];
    if (band.table.isEmpty() || !s.writable()) {
        GridError e{QStringLiteral("La banda non è aggiornabile"), 0, true, false};
        showError(e);
        return false;
    }
    try {
        db::Transaction t(*conn_);
        db::RecordWriter w(*conn_, band.table);
        for (int c = 0; c < s.cols.size(); ++c) {
            if (!s.stored(c) || c == s.identityCol) continue;
            if (r->isNew ? r->cur[c].isNull() : sameValue(r->cur[c], r->orig[c])) continue;
            w.set(s.queryName[c], r->cur[c]);
        }
        if (r->isNew) {
            const qint64 id = w.insert(s.identityCol >= 0 ? s.queryName[s.identityCol] : QString());
            if (s.identityCol >= 0) r->cur[s.identityCol] = id;
        } else if (!w.fields().isEmpty()) {
            QStringList where;
            QVariantList binds;
            for (int c : s.keyCols) {
                where << Dialect::identifier(s.queryName[c]) + QStringLiteral(" = ?");
                binds << r->orig[c];
            }
            if (w.update(where.join(QStringLiteral(" AND ")), binds) != 1)
                throw InfrastructureError(QStringLiteral("Il record non è più presente nella tabella"),
                                          band.table);
        }
        t.commit();
    } catch (const InfrastructureError& ex) {
        GridError e{ex.text(), 0, true, false};
        showError(e);
        return false;
    }
    if (r->band == 0)
        for (int c : s.totals)
            if (s.stored(c))
                rootBase_[c] += amountOf(r->cur[c]) - (r->isNew ? Amount() : amountOf(r->orig[c]));
    if (r->parent == root_.get()) {
        QVariantList k;
        for (int c : s.keyCols) k << r->cur[c];
        topKeys_[r->pos] = k;
    }
    for (int c = 0; c < s.cols.size(); ++c)
        if (s.stored(c)) r->orig[c] = r->cur[c];
    r->isNew = false;
    return true;
}

bool GridModel::updateRow(GridRow row) {
    GridRowData* r = row.data();
    if (!r || !dirty_.contains(r)) return true;
    bool cancel = false;
    if (events_.beforeRowUpdate) events_.beforeRowUpdate(row, cancel);
    if (cancel) return false;
    if (!write(r)) return false;
    dirty_.remove(r);
    if (events_.afterRowUpdate) events_.afterRowUpdate(row);
    rowChanged(r);
    return true;
}

bool GridModel::updateAll() {
    // Parents before children, in the order rows were shown.
    std::vector<GridRowData*> rows(dirty_.begin(), dirty_.end());
    auto depth = [](GridRowData* r) {
        int d = 0;
        for (; r->parent; r = r->parent) ++d;
        return d;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](GridRowData* a, GridRowData* b) {
        const int da = depth(a), db = depth(b);
        return da != db ? da < db : a->pos < b->pos;
    });
    for (GridRowData* r : rows)
        if (dirty_.contains(r) && !updateRow(GridRow(this, r))) return false;
    return true;
}

void GridModel::removeRow(GridRowData* r) {
    GridRowData* p = r->parent;
    int first = r->pos, last = r->pos;
    // The header of a child set goes with its last row.
    if (p != root_.get() && first > 0 && p->children[first - 1]->header) {
        const bool nextSame = last + 1 < int(p->children.size()) && p->children[last + 1]->band == r->band &&
                              !p->children[last + 1]->header;
        if (!nextSame) --first;
    }
    // Changed rows beneath the removed one leave the pending set.
    for (auto it = dirty_.begin(); it != dirty_.end();) {
        GridRowData* a = *it;
        while (a && a != r) a = a->parent;
        it = a ? dirty_.erase(it) : std::next(it);
    }
    beginRemoveRows(p == root_.get() ? QModelIndex() : indexOf(p, 0), first, last);
    p->children.erase(p->children.begin() + first, p->children.begin() + last + 1);
    if (p == root_.get()) {
        topKeys_.erase(topKeys_.begin() + first, topKeys_.begin() + last + 1);
        --fetched_;
    }
    for (int i = first; i < int(p->children.size()); ++i)
        if (p->children[i]) p->children[i]->pos = i;
    endRemoveRows();
}

void GridModel::cancelRow(GridRow row) {
    GridRowData* r = row.data();
    if (!r || !dirty_.contains(r)) return;
    if (r->isNew) {
        GridRowData* p = r->parent;
        const int band = r->band;
        removeRow(r);
        totalsChanged(p, band);
        return;
    }
    dirty_.remove(r);
    const BandState& s = *state_[r->band];
    for (int c = 0; c < s.cols.size(); ++c)
        if (s.stored(c)) r->cur[c] = r->orig[c];
    initRow(r, true);
    rowChanged(r);
}

bool GridModel::deleteRows(const QVector<GridRow>& rows) {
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
    try {
        db::Transaction t(*conn_);
        for (GridRowData* r : list) {
            if (r->isNew) continue;
            const GridBand& band = bands_[r->band];
            const BandState& s = *state_[r->band];
            if (band.table.isEmpty() || !s.writable())
                throw InfrastructureError(QStringLiteral("La banda non è aggiornabile"), band.key);
            QStringList where;
            QVariantList binds;
            for (int c : s.keyCols) {
                where << Dialect::identifier(s.queryName[c]) + QStringLiteral(" = ?");
                binds << r->orig[c];
            }
            conn_->exec(QStringLiteral("DELETE FROM ") + Dialect::identifier(band.table) +
                            QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                        binds);
        }
        t.commit();
    } catch (const InfrastructureError& ex) {
        GridError e{ex.text(), 0, true, false};
        showError(e);
        return false;
    }
    // Remove from the last row up, so that positions stay right.
    std::sort(list.begin(), list.end(), [](GridRowData* a, GridRowData* b) { return a->pos > b->pos; });
    for (GridRowData* r : list) {
        if (r->band == 0 && !r->isNew) {
            const BandState& s = *state_[0];
            for (int c : s.totals)
                if (s.stored(c)) rootBase_[c] -= amountOf(r->orig[c]);
        }
        GridRowData* p = r->parent;
        const int band = r->band;
        removeRow(r);
        totalsChanged(p, band);
    }
    if (events_.afterRowsDeleted) events_.afterRowsDeleted();
    return true;
}
