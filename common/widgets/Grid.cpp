/*
 * Shows a GridModel as a tree of rows and bands, where one row may stack its columns on several
 * lines. A delegate paints and edits each cell from the model's roles, the tree view beneath turns
 * keys, clicks and moves of the current index into row writes and window callbacks, and the outer
 * widget adds the captions, the look and the column widths. An edit runs from the view's edit()
 * through the delegate's editor into the model, and the changed row is written when the current
 * index leaves it. The three share the row's active line, kept by the model, and the model's
 * "testoRifiutato" property, which keeps an editor open after its text was refused. Columns are
 * laid out again after each load, since their number and widths come from the loaded buffer. The
 * closing routines give windows the common setup, key filtering, cancelling, refreshing and column
 * ordering.
 */
#include "common/widgets/Grid.h"
#include "common/run/RunState.h"

#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/values/FiltriInput.h"
#include "common/values/ValoriOpzioni.h"
#include "common/widgets/ListaVuota.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Width in pixels kept for a cell's button. Painting, the click tests and the editor's geometry
// all use it, so that the button is drawn, pressed and left uncovered at the same place.
constexpr int kButtonWidth = 16;

// Leaves the cell's last pixel column and last pixel row to the border. For a cell at 0,0 of 100
// by 20, right() is 99, so the button starts at x 84, is 15 wide and 18 high, and covers x 84 to
// 98 and y 1 to 18.
QRect buttonRect(const QRect& cell) {
    return QRect(cell.right() - kButtonWidth + 1, cell.top() + 1, kButtonWidth - 1, cell.height() - 2);
}

}  // namespace

// Draws and edits every cell from the model's roles: the active cell in the
// "Active" appearance, header rows of child bands like column headers, grey cell
// borders, and the button of button columns.
class GridDelegate : public QStyledItemDelegate {
  public:
    GridDelegate(Grid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // The base hint measures one line of text, so a row of three lines whose base hint is 20 high
    // asks for 60. A line count of 0 or 1 leaves the hint as it is.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        if (lines(index) > 1) s.setHeight(s.height() * lines(index));
        return s;
    }

    // A cell of several lines is painted strip by strip, each with the role base of its line. A
    // cell of one line passes base 0, which sends paintLine to the branch that reads the ordinary
    // roles and knows the active cell and header rows.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (const int n = lines(index); n > 1) {
            // Each line in its strip of the row, line 1 on top.
            for (int line = 1; line <= n; ++line) {
                QStyleOptionViewItem strip = option;
                strip.rect = striscia(option.rect, line, n);
                paintLine(p, strip, index, GridModel::lineRole(line));
            }
            return;
        }
        paintLine(p, option, index, 0);
    }

    // Draws one line of a cell from the roles of that line (base GridModel::lineRole).
    void paintLine(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index,
                   int base) const {
        QStyleOptionViewItem opt = option;
        // QStyledItemDelegate::paint would call initStyleOption itself and put the ordinary roles
        // back over those of the line. This branch therefore fills the option first, replaces its
        // contents with the line's roles and hands the result straight to the style.
        if (base != 0) {
            initStyleOption(&opt, index);
            opt.rect = option.rect;
            const auto role = [&](int r) { return index.data(base + r); };
            opt.text = role(Qt::DisplayRole).toString();
            const QVariant font = role(Qt::FontRole), fore = role(Qt::ForegroundRole),
                           back = role(Qt::BackgroundRole), align = role(Qt::TextAlignmentRole),
                           deco = role(Qt::DecorationRole);
            if (font.isValid()) opt.font = font.value<QFont>();
            if (fore.isValid()) opt.palette.setColor(QPalette::Text, fore.value<QColor>());
            // The brush is cleared when the line has no background of its own, because
            // initStyleOption may have set one from the ordinary role. Font, text colour and
            // alignment work the other way: without a value for the line, what initStyleOption
            // found stays.
            opt.backgroundBrush = back.isValid() ? QBrush(back.value<QColor>()) : QBrush();
            if (align.isValid()) opt.displayAlignment = align.value<Qt::Alignment>();
            opt.icon = deco.canConvert<QIcon>() ? deco.value<QIcon>() : QIcon();
            if (deco.canConvert<QPixmap>() && opt.icon.isNull()) opt.icon = QIcon(deco.value<QPixmap>());
            // The feature flags were set from the ordinary roles, so they are set again from what
            // this line has. Without this a line could reserve room for an icon or check box that
            // belongs to the ordinary roles, or lose its own.
            opt.features.setFlag(QStyleOptionViewItem::HasDecoration, !opt.icon.isNull());
            opt.features.setFlag(QStyleOptionViewItem::HasDisplay, true);
            const QVariant spunta = role(Qt::CheckStateRole);
            opt.features.setFlag(QStyleOptionViewItem::HasCheckIndicator, spunta.isValid());
            if (spunta.isValid()) opt.checkState = spunta.value<Qt::CheckState>();
            QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
            if (role(GridModel::CellButtonRole).toBool()) pulsante(p, option);
            borders(p, option);
            return;
        }
        const bool headerRow = index.data(GridModel::HeaderRowRole).toBool();
        // The active cell is the view's current index, compared cell by cell, so other selected
        // cells keep the normal selection colours. Header rows are ruled out first and never take
        // the active appearance.
        const bool active = !headerRow && index == grid_->view()->currentIndex();
        if (active) {
            const GridAppearance a = grid_->model().appearances().value(QStringLiteral("Active"));
            initStyleOption(&opt, index);
            // With the selected state left on, the style would paint the selection colours over
            // the active appearance.
            opt.state &= ~QStyle::State_Selected;
            if (a.back.isValid()) opt.backgroundBrush = a.back;
            if (a.fore.isValid()) opt.palette.setColor(QPalette::Text, a.fore);
            if (a.bold) opt.font.setBold(*a.bold);
            QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
        } else if (headerRow) {
            initStyleOption(&opt, index);
            opt.state &= ~QStyle::State_Selected;
            QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
        } else {
            QStyledItemDelegate::paint(p, opt, index);
        }
        // The button and the borders go on after the item, because the style fills the whole cell
        // and would cover them.
        if (!headerRow && index.data(GridModel::CellButtonRole).toBool()) pulsante(p, option);
        borders(p, option);
    }

    // The button of a button cell, at its right end.
    static void pulsante(QPainter* p, const QStyleOptionViewItem& option) {
        const QRect b = buttonRect(option.rect);
        p->save();
        p->fillRect(b, option.palette.button());
        p->setPen(option.palette.mid().color());
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height. The outline is therefore drawn one pixel smaller, which keeps it inside the area
        // just filled.
        p->drawRect(b.adjusted(0, 0, -1, -1));
        p->setPen(option.palette.buttonText().color());
        p->drawText(b, Qt::AlignCenter, QStringLiteral("..."));
        p->restore();
    }

    // The part of a cell of n lines that holds one line (1 on top).
    static QRect striscia(const QRect& all, int line, int n) {
        // Both edges come from the same formula, so the bottom of one strip is the top of the next
        // and rounding leaves no gap. A cell 25 high with two lines gives strips of 12 and 13
        // pixels, starting at 0 and 12.
        const int top = all.top() + all.height() * (line - 1) / n;
        const int bottom = all.top() + all.height() * line / n;
        return QRect(all.left(), top, all.width(), bottom - top);
    }
    // The line of a cell of n lines under a point.
    static int lineaSotto(const QRect& all, int y, int n) {
        // Scales the distance from the cell's top to a line number. In a cell 40 high with two
        // lines, offset 19 gives 1 + 38/40 = 1 and offset 20 gives 1 + 40/40 = 2. Points above or
        // below the cell are clamped to the first or last line, and an empty rectangle cannot
        // cause a division by zero.
        return std::clamp(1 + (y - all.top()) * n / std::max(1, all.height()), 1, n);
    }
    // The role base of the line an editor was opened on.
    static int base(const QWidget* editor) {
        return GridModel::lineRole(std::max(1, editor->property("linea").toInt()));
    }

    void borders(QPainter* p, const QStyleOptionViewItem& option) const {
        // Border style 1 turns the cell lines off. Otherwise just the right and bottom edges are
        // drawn: the neighbours' edges close the other two sides, so the line between two cells
        // stays one pixel wide.
        if (grid_->look().borderCell == 1) return;
        p->save();
        p->setPen(QColor(0x80, 0x80, 0x80));
        p->drawLine(option.rect.topRight(), option.rect.bottomRight());
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        p->restore();
    }

    // An index without the role gives 0, so callers test for more than one line, or for fewer than
    // two, and never for exactly one.
    static int lines(const QModelIndex& index) { return index.data(GridModel::LinesRole).toInt(); }

    // The column decides the editor: a combo box when its value list is known to the model, else a
    // line edit. A cell with no column behind it returns null, and no editor opens. Both kinds
    // carry the line they were opened on, which placing, filling and storing the editor rely on.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        GridRow row = grid_->model().rowAt(index);
        const QString key = grid_->model().keyAt(index);
        const GridColumn* col = grid_->model().column(row.band(), key);
        if (!col) return nullptr;
        if (!col->valueListKey.isEmpty() && grid_->model().hasValueList(col->valueListKey)) {
            auto* combo = new QComboBox(parent);
            const GridValueList& lista = grid_->model().valueList(col->valueListKey);
            // A list with nothing to choose says where its values are made.
            if (!lista.percheVuota().isEmpty() && lista.senzaValori())
                Globale::DiceSeVuota(combo, lista.percheVuota());
            else
                for (const auto& i : lista.items()) combo->addItem(i.text, i.value);
            combo->setProperty("linea", grid_->model().lineAt(index));
            return combo;
        }
        auto* edit = new QLineEdit(parent);
        edit->setProperty("linea", grid_->model().lineAt(index));
        edit->setFrame(false);
        // The length limit holds for text columns alone, and a maxLen of 0 or less sets none. In
        // the other formats the typed text may be longer than the value it stands for, so its
        // length is not limited here.
        if (col->maxLen > 0 && col->format == GridFormat::Testo) edit->setMaxLength(col->maxLen);
        // Typed keys go through the window's editKeyPress.
        edit->installEventFilter(grid_);
        return edit;
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        if (lines(index) < 2) {
            QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        } else {
            editor->setGeometry(
                striscia(option.rect, std::max(1, editor->property("linea").toInt()), lines(index)));
        }
        // A cell with a picker keeps its button in sight, and clickable, while typed into.
        const int b = base(editor);
        // The editor gives up the 16 pixels of the button: in a cell 100 wide it shrinks to 84 and
        // ends where buttonRect begins. An editor of 32 pixels or less keeps its full width, as
        // too little would remain to type in.
        if (index.data(b + GridModel::CellButtonRole).toBool() && editor->width() > kButtonWidth * 2)
            editor->resize(editor->width() - kButtonWidth, editor->height());
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const int b = base(editor);
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // List entries and the cell's value are compared through GridValueList::keyOf, not as
            // raw variants, and the first match wins. A value that is not in the list leaves
            // nothing chosen, and setModelData then writes nothing, so opening and closing the
            // editor does not wipe such a value.
            const QString k = GridValueList::keyOf(index.data(b + GridModel::ValueRole));
            for (int i = 0; i < combo->count(); ++i)
                if (GridValueList::keyOf(combo->itemData(i)) == k) {
                    combo->setCurrentIndex(i);
                    return;
                }
            combo->setCurrentIndex(-1);
            return;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(index.data(b + Qt::EditRole).toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const int b = base(editor);
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (combo->currentIndex() >= 0)
                model->setData(index, combo->currentData(), b + GridModel::ValueRole);
            return;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            // The text goes to the model just when it differs from what the cell gives for
            // editing. Leaving an untouched editor therefore makes no setData call and cannot mark
            // the row as changed.
            if (edit->text() != index.data(b + Qt::EditRole).toString())
                model->setData(index, edit->text(), b + Qt::EditRole);
        }
    }

    // Handles the release of the mouse on a cell button or on the check box of a cell with several
    // lines, and leaves the rest to the base class. Returning true ends the handling there, so a
    // click on the button does not also reach the base class.
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(e);
            const QPoint pt = me->position().toPoint();
            // In a row of several lines the click belongs to the line under it.
            QRect cella = option.rect;
            // Base 0 reads the ordinary roles of a cell with one line. With more lines, both the
            // role base and the rectangle tested for the button are narrowed to the line under the
            // pointer, so each line can have its own button.
            int b = 0;
            if (const int n = lines(index); n > 1) {
                const int linea = lineaSotto(option.rect, pt.y(), n);
                cella = striscia(option.rect, linea, n);
                b = GridModel::lineRole(linea);
            }
            if (index.data(b + GridModel::CellButtonRole).toBool() && buttonRect(cella).contains(pt)) {
                GridRow row = grid_->model().rowAt(index);
                const QString key = index.data(b + GridModel::ColumnKeyRole).toString();
                if (row.isValid() && grid_->events().clickCellButton)
                    grid_->events().clickCellButton(row, key);
                return true;
            }
            const QVariant spunta = index.data(b + Qt::CheckStateRole);
            // The base class toggles the ordinary check role, which does not tell the lines apart,
            // so cells of several lines are toggled here. A left click anywhere in the line's
            // strip counts. Checked becomes unchecked, and any other state, a partial one
            // included, becomes checked.
            if (lines(index) > 1 && me->button() == Qt::LeftButton && spunta.isValid()) {
                const bool si = spunta.value<Qt::CheckState>() == Qt::Checked;
                model->setData(index, si ? Qt::Unchecked : Qt::Checked, b + Qt::CheckStateRole);
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(e, model, option, index);
    }

  private:
    Grid* grid_;
};

// The tree view: writes a changed row when the user leaves it, and raises the
// view's events.
class GridView : public QTreeView {
  public:
    GridView(Grid* grid) : QTreeView(grid), grid_(grid) {}

  protected:
    // rowChanged may refuse the move and put the previous index back. The cell event is raised
    // just when the view is still on the target, so a window does not hear of a cell that was not
    // reached.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        rowChanged(current, previous);
        if (currentIndex() == current && current != previous) cellChanged(current);
    }

    void rowChanged(const QModelIndex& current, const QModelIndex& previous) {
        QTreeView::currentChanged(current, previous);
        // Putting the previous index back calls currentChanged a second time. The flag stops that
        // inner call here, before it can try to write a row or raise an event.
        if (reverting_) return;
        GridModel& m = grid_->model();
        const GridRow before = m.rowAt(previous.sibling(previous.row(), 0));
        const GridRow now = m.rowAt(current.sibling(current.row(), 0));
        // Rows are looked up through column 0, so a move between cells of one row compares equal
        // and writes nothing: changes gather in the row until it is left.
        if (before == now) return;
        if (before.isValid() && before.hasChanges() && !m.updateRow(before)) {
            // The row stays in edit with what was typed.
            reverting_ = true;
            setCurrentIndex(previous);
            reverting_ = false;
            return;
        }
        // With no current index there is no new row to report, yet the row left behind has already
        // been written above. The callback gets a copy, as it takes a row it may change.
        if (grid_->events().activeRowChanged && now.isValid()) {
            GridRow r = now;
            grid_->events().activeRowChanged(r);
        }
    }

    // The current index moved to another row or column (raised after currentChanged).
    void cellChanged(const QModelIndex& current) {
        if (reverting_ || !grid_->events().activeCellChanged || !current.isValid()) return;
        GridRow r = grid_->model().rowAt(current.sibling(current.row(), 0));
        if (r.isValid()) grid_->events().activeCellChanged(r, grid_->model().keyAt(current));
    }

    // Tab and Shift+Tab (also from a cell in edit) go to the next or previous cell
    // in the order the row shows them: along its first line, then along each line
    // below it, then on to the next or previous row; a tree view alone would move a
    // whole row down or up. A move between the lines of one cell's column keeps
    // the index and changes the row's active line.
    QModelIndex moveCursor(CursorAction azione, Qt::KeyboardModifiers mod) override {
        const QModelIndex cur = currentIndex();
        if ((azione != MoveNext && azione != MovePrevious) || !cur.isValid())
            return QTreeView::moveCursor(azione, mod);
        GridModel& m = grid_->model();
        const int passo = azione == MoveNext ? 1 : -1;
        const GridRow riga0 = m.rowAt(cur.sibling(cur.row(), 0));
        const int lineaAttiva = m.lineAt(cur);
        const int linee = std::max(1, cur.data(GridModel::LinesRole).toInt());
        const int ultima = model()->columnCount(cur.parent()) - 1;
        for (int l = lineaAttiva, da = cur.column() + passo; l >= 1 && l <= linee;
             l += passo, da = passo > 0 ? 0 : ultima)
            if (const QModelIndex i = cellaDopo(cur, da, passo, l); i.isValid()) return i;
        // cellaDopo switches the row's active line while it probes. When it found nothing, the
        // line is put back before the search leaves the row.
        if (riga0.isValid()) m.setActiveLine(riga0, lineaAttiva);
        const QModelIndex riga = QTreeView::moveCursor(passo > 0 ? MoveDown : MoveUp, mod);
        // On the first or last row the view has nowhere to go and gives no index or the same row.
        // The current index is then returned, so the move stops at the end of the grid without
        // wrapping.
        if (!riga.isValid() || (riga.row() == cur.row() && riga.parent() == cur.parent())) return cur;
        const int lineeRiga = std::max(1, riga.data(GridModel::LinesRole).toInt());
        const int ultimaRiga = model()->columnCount(riga.parent()) - 1;
        // The next row has its own line and column counts, since it may belong to another band.
        // Tab enters it at the first line and column, Shift+Tab at the last ones.
        for (int l = passo > 0 ? 1 : lineeRiga; l >= 1 && l <= lineeRiga; l += passo)
            if (const QModelIndex i = cellaDopo(riga, passo > 0 ? 0 : ultimaRiga, passo, l); i.isValid())
                return i;
        if (riga0.isValid()) m.setActiveLine(riga0, lineaAttiva);
        return riga;
    }

    // The first cell of the row's line from column `da` on (in the direction
    // given) that shows a column the user can reach; found, the row works on that
    // line.
    QModelIndex cellaDopo(const QModelIndex& riga, int da, int passo, int linea) {
        GridModel& m = grid_->model();
        const GridRow r = m.rowAt(riga.sibling(riga.row(), 0));
        const int n = model()->columnCount(riga.parent());
        const int base = GridModel::lineRole(linea);
        for (int c = da; c >= 0 && c < n; c += passo) {
            // Three kinds of section are passed over: hidden ones, those with no column on this
            // line, and those the model does not let the user select. A start outside the columns,
            // such as -1, skips the loop and returns an invalid index.
            if (isColumnHidden(c)) continue;
            const QModelIndex i = riga.sibling(riga.row(), c);
            if (i.data(base + GridModel::ColumnKeyRole).toString().isEmpty()) continue;
            // The cell's flags follow the row's active line.
            if (r.isValid()) m.setActiveLine(r, linea);
            if (model()->flags(i) & Qt::ItemIsSelectable) return i;
        }
        return {};
    }

    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        // Repeats the conditions under which the view opens an editor: none is open, the trigger
        // is allowed and the cell is editable. The view also calls edit() for clicks and keys that
        // open nothing, and beforeEnterEdit must not be raised for those.
        const bool avvia = state() != EditingState && index.isValid() &&
                           (trigger == AllEditTriggers || (editTriggers() & trigger)) &&
                           (model()->flags(index) & Qt::ItemIsEditable);
        if (avvia && grid_->events().beforeEnterEdit) {
            GridRow r = grid_->model().rowAt(index.sibling(index.row(), 0));
            bool cancel = false;
            if (r.isValid()) grid_->events().beforeEnterEdit(r, grid_->model().keyAt(index), cancel);
            if (cancel) return false;
        }
        // A refusal before this editor opened is not this editor's.
        if (avvia) grid_->model().setProperty("testoRifiutato", QVariant());
        return QTreeView::edit(index, trigger, event);
    }

    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        // The index and the state are taken before the base class closes the editor, because
        // closing ends the editing state and a Tab hint moves on to another cell. afterExitEdit
        // thus names the cell that was edited, not the one reached.
        const QModelIndex cur = currentIndex();
        const bool editava = state() == EditingState;
        // A typed text the column refused stays in the editor, selected, for the
        // user to correct: nothing typed is lost by the refusal.
        const bool rifiutato = grid_->model().property("testoRifiutato").toBool();
        grid_->model().setProperty("testoRifiutato", QVariant());
        // (Only while its cell is still the active one: a move elsewhere closes it.)
        if (rifiutato && hint != QAbstractItemDelegate::RevertModelCache && editava && editor &&
            indexWidget(cur) == editor) {
            editor->setFocus(Qt::OtherFocusReason);
            if (auto* testo = qobject_cast<QLineEdit*>(editor)) testo->selectAll();
            return;
        }
        QTreeView::closeEditor(editor, hint);
        if (!editava || !grid_->events().afterExitEdit) return;
        GridRow r = grid_->model().rowAt(cur.sibling(cur.row(), 0));
        if (r.isValid()) grid_->events().afterExitEdit(r, grid_->model().keyAt(cur));
    }

    void keyPressEvent(QKeyEvent* e) override {
        // The window sees the key first, and a true result keeps it from everything below, row
        // cancelling and cell movement included.
        if (grid_->events().keyDown && grid_->events().keyDown(e->key(), e->modifiers())) return;
        const QModelIndex cur = currentIndex();
        const int base = GridModel::lineRole(grid_->model().lineAt(cur));
        // F9 is the keyboard's way to the cell button and raises the same event as a click on it.
        // It acts on the row's active line.
        if (e->key() == Qt::Key_F9 && cur.data(base + GridModel::CellButtonRole).toBool()) {
            GridRow row = grid_->model().rowAt(cur);
            if (row.isValid() && grid_->events().clickCellButton)
                grid_->events().clickCellButton(row, grid_->model().keyAt(cur));
            return;
        }
        // These keys make the base class expand the row further down, so the buffer has to be told
        // before that. While a cell is in edit they are characters or cursor moves and expand
        // nothing.
        if ((e->key() == Qt::Key_Right || e->key() == Qt::Key_Plus || e->key() == Qt::Key_Asterisk) &&
            state() != EditingState)
            aboutToExpand(cur);
        // Escape outside an editor drops the pending changes of the whole row, while inside an
        // editor it ends just the typing. Two presses therefore take back first the text and then
        // the row.
        if (e->key() == Qt::Key_Escape && state() != EditingState) {
            grid_->cancelActive();
            return;
        }
        if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && state() != EditingState &&
            tabKeyNavigation() && cur.isValid()) {
            // A move to another line of the same cell keeps the index: shown and
            // told here, as a move to another cell is by the view.
            const bool indietro = e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
            const int linea = grid_->model().lineAt(cur);
            const QModelIndex i = moveCursor(indietro ? MovePrevious : MoveNext, e->modifiers());
            // currentChanged is not called when the index stays the same. If just the line
            // changed, the cell is repainted and cellChanged is raised by hand; if neither
            // changed, the move had nowhere to go and nothing is reported.
            if (i == cur) {
                if (grid_->model().lineAt(cur) != linea) {
                    viewport()->update(visualRect(cur));
                    cellChanged(cur);
                }
            } else if (i.isValid()) {
                setCurrentIndex(i);
            }
            e->accept();
            return;
        }
        QTreeView::keyPressEvent(e);
    }

    void mousePressEvent(QMouseEvent* e) override {
        // A click left of the cell's text (the branch of a collapsed row) expands it.
        const QModelIndex i = indexAt(e->position().toPoint());
        // A click on the cell that is already active opens it for typing at once:
        // the keys typed right after it go into the cell (the toolkit would wait
        // for a possible double click and meanwhile take them as a row search).
        cliccataAttiva_ =
            i.isValid() && i == currentIndex() && state() != EditingState && e->button() == Qt::LeftButton
                ? QPersistentModelIndex(i)
                : QPersistentModelIndex();
        if (i.isValid() && e->position().toPoint().x() < visualRect(i.sibling(i.row(), 0)).x())
            aboutToExpand(i);
        // A row of several lines is worked on the line clicked.
        if (const GridRow row = grid_->model().rowAt(i); row.isValid()) {
            const QRect r = visualRect(i);
            const int n = std::max(1, i.data(GridModel::LinesRole).toInt());
            const int y = e->position().toPoint().y();
            // The line is set before the base class handles the press, because that moves the
            // current index and raises the row and cell events. Their handlers then find the row
            // already on the clicked line. The formula is that of the delegate's lineaSotto.
            grid_->model().setActiveLine(row,
                                         std::clamp(1 + (y - r.top()) * n / std::max(1, r.height()), 1, n));
        }
        QTreeView::mousePressEvent(e);
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        // The mark is taken and cleared before the base class runs, because handling the release
        // can call window code, such as a cell button's handler. The index is persistent: if that
        // code removes the row, it turns invalid and no editor opens.
        const QPersistentModelIndex attiva = cliccataAttiva_;
        cliccataAttiva_ = QPersistentModelIndex();
        QTreeView::mouseReleaseEvent(e);
        const QPoint pt = e->position().toPoint();
        if (!attiva.isValid() || indexAt(pt) != attiva || attiva != currentIndex() ||
            state() == EditingState || !(model()->flags(attiva) & Qt::ItemIsEditable))
            return;
        // Not on the cell's button, which has its own action.
        const int base = GridModel::lineRole(grid_->model().lineAt(attiva));
        if (attiva.data(base + GridModel::CellButtonRole).toBool() &&
            buttonRect(visualRect(attiva)).contains(pt))
            return;
        // AllEditTriggers passes the trigger test in edit() whatever triggers the view was given,
        // but beforeEnterEdit can still refuse.
        edit(attiva, AllEditTriggers, nullptr);
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // The buffer is told before the base class opens the row, so the children it then shows
        // are already up to date. The window's double-click event also comes before the base class
        // acts.
        if (expandsOnDoubleClick()) aboutToExpand(indexAt(e->position().toPoint()));
        GridRow row = grid_->model().rowAt(indexAt(e->position().toPoint()));
        if (row.isValid() && grid_->events().doubleClickRow) grid_->events().doubleClickRow(row);
        QTreeView::mouseDoubleClickEvent(e);
    }

  public:
    // A collapsed row is about to be expanded: the buffer raises beforeRowExpanded and
    // drops child rows that are read again at each expansion.
    void aboutToExpand(const QModelIndex& index) {
        const QModelIndex first = index.sibling(index.row(), 0);
        // Rows that are already open or have no children are left alone, so callers can call this
        // before anything that might expand a row without first testing it.
        if (!first.isValid() || isExpanded(first) || !model()->hasChildren(first)) return;
        const GridRow row = grid_->model().rowAt(first);
        if (row.isValid()) grid_->model().buffer().expanding(row);
    }
    bool editing() const { return state() == EditingState; }
    // Closes the editor of the active cell without storing what was typed.
    void discard() {
        if (state() != EditingState) return;
        if (QWidget* editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
    // The open editor of the active cell, or null.
    QWidget* editore() const {
        if (state() != EditingState) return nullptr;
        QWidget* editor = indexWidget(currentIndex());
        // The current index may have no widget of its own while an editor is open, for instance
        // after the index moved. The child that last held the focus is then taken, and the view
        // itself does not count as an editor.
        if (!editor) editor = focusWidget();
        return editor != this ? editor : nullptr;
    }
    // Closes the open editor, dropping what was typed.
    void scarta() {
        if (QWidget* editor = editore()) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
    // Stores what was typed by way of the delegate's setModelData and then closes the editor. True
    // means that no editor is open any more, which is also the answer when none was. False means
    // that the text was refused and is still there to be corrected.
    bool commit() {
        if (state() != EditingState) return true;
        QWidget* editor = indexWidget(currentIndex());
        if (!editor) editor = focusWidget();
        if (editor && editor != this) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
        // Still in edit when the cell refused the text typed.
        return state() != EditingState;
    }

  private:
    Grid* grid_;
    // True just while rowChanged goes back to a row whose write was refused. During that time no
    // row is written and no row or cell event is raised.
    bool reverting_ = false;
    QPersistentModelIndex cliccataAttiva_;  // pressed while already the active cell
};

// ---------------------------------------------------------------------------
// GridLook

std::optional<qint64> GridLook::leggiColore(const QString& text) {
    if (const auto v = Globale::LeggiColore(text)) return qint64(*v);
    return std::nullopt;
}

// Turns a stored colour number into a QColor, with -1 giving an invalid colour that callers read
// as none. With the top bit set, the low byte picks a palette colour: 0x8000000D gives the
// highlight colour. Otherwise red is the lowest byte, then green, then blue, so 0xC0FFFF is red
// 255, green 255, blue 192, a pale yellow.
QColor GridLook::colore(qint64 value) {
    if (value == -1) return {};
    const quint32 v = quint32(value);
    if (v & 0x80000000u) {
        const QPalette pal = QGuiApplication::palette();
        switch (v & 0xFF) {
            case 0x05:
                return pal.color(QPalette::Base);
            case 0x06:
                return pal.color(QPalette::WindowText);
            case 0x08:
                return pal.color(QPalette::Text);
            case 0x0D:
                return pal.color(QPalette::Highlight);
            case 0x0E:
                return pal.color(QPalette::HighlightedText);
            case 0x0F:
                return pal.color(QPalette::Button);
            case 0x12:
                return pal.color(QPalette::ButtonText);
            default:
                return pal.color(QPalette::Text);
        }
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Every grid of every window takes the look: it is read from the settings once,
// and again only after they change.
GridLook GridLook::leggi() {
    static QString letta;
    static GridLook look;
    const QString versione = Impostazioni::versione();
    if (versione != letta) {
        look = leggiImpostazioni();
        // The version is noted after the read has succeeded. If reading throws, the old one stays
        // and the next call reads again.
        letta = versione;
    }
    return look;
}

GridLook GridLook::leggiImpostazioni() {
    const QString sec = QStringLiteral("Options");
    Impostazioni::Lettore impostazioni;
    auto colour = [&](const char* key, const char* def) {
        const QString text =
            impostazioni.leggi(sec, QString::fromLatin1(key), QString::fromLatin1(def)).toString();
        auto v = leggiColore(text);
        // A text that is not a colour falls back to the default, and that result is used without a
        // further test. Each default passed in must therefore be a text that leggiColore accepts.
        if (!v) v = leggiColore(QString::fromLatin1(def));
        return colore(*v);
    };
    auto font = [&](const char* name, const char* size, const char* bold, const char* defSize,
                    const char* defBold) {
        QFont f(
            impostazioni.leggi(sec, QString::fromLatin1(name), QStringLiteral("MS Sans Serif")).toString());
        bool ok = false;
        double s = impostazioni.leggi(sec, QString::fromLatin1(size), QString::fromLatin1(defSize))
                       .toString()
                       .toDouble(&ok);
        if (!ok || s <= 0) s = QString::fromLatin1(defSize).toDouble();
        f.setPointSizeF(s);
        const QString b =
            impostazioni.leggi(sec, QString::fromLatin1(bold), QString::fromLatin1(defBold)).toString();
        // True and False count in any letter case, and any other text means the default. "yes" is
        // bold where the default is "True" and plain where it is "False".
        f.setBold(b.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ||
                  (b.compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0 &&
                   QString::fromLatin1(defBold) == QStringLiteral("True")));
        return f;
    };
    auto style = [&](const char* key, int def) {
        return Globale::LeggiStile(impostazioni.leggi(sec, QString::fromLatin1(key), def).toString())
            .value_or(def);
    };
    auto appearance = [](QColor fore, QColor back, const QFont& f) {
        GridAppearance a;
        a.fore = fore;
        a.back = back;
        a.fontName = f.family();
        // pointSize() gives whole points, so a size of 8.25 becomes 8 in an appearance. The even
        // and odd rows keep the QFont itself and with it the fraction.
        a.fontSize = f.pointSize();
        a.bold = f.bold();
        return a;
    };
    GridLook l;
    l.head = appearance(colour("GridHeadForeColor", "&H8000000D"), colour("GridHeadBackColor", "&HFFFFFFFF"),
                        font("GridHeadFontName", "GridHeadFontSize", "GridHeadFontBold", "9", "True"));
    l.caption =
        appearance(colour("GridCaptionForeColor", "&H8000000D"), colour("GridCaptionBackColor", "&HFFFFFFFF"),
                   font("GridCaptionFontName", "GridCaptionFontSize", "GridCaptionFontBold", "9", "True"));
    l.active = appearance(
        colour("GridActiveCellForeColor", "&H80000012"), colour("GridActiveCellBackColor", "&HC0FFFF"),
        font("GridActiveCellFontName", "GridActiveCellFontSize", "GridActiveCellFontBold", "8", "False"));
    l.even = {colour("GridForeColorEven", "&H80000006"), colour("GridBackColorEven", "&HFFFFFF"),
              font("GridFontNameEven", "GridFontSizeEven", "GridFontBoldEven", "8", "False")};
    l.odd = {colour("GridForeColorOdd", "&H80000006"), colour("GridBackColorOdd", "&HC0FFC0"),
             font("GridFontNameOdd", "GridFontSizeOdd", "GridFontBoldOdd", "8", "False")};
    l.border = style("GridBorder", 6);
    l.borderCaption = style("GridBorderCaption", 7);
    l.borderHeader = style("GridBorderHeader", 7);
    l.borderRow = style("GridBorderRow", 0);
    l.borderCell = style("GridBorderCell", 0);
    l.rowConnector = style("GridRowConnector", 0);
    return l;
}

// ---------------------------------------------------------------------------
// Grid

Grid::Grid(QWidget* parent)
    : QWidget(parent),
      model_(new GridModel(this)),
      view_(new GridView(this)),
      caption_(new QLabel(this)),
      group_(new QLabel(this)) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(caption_);
    lay->addWidget(group_);
    lay->addWidget(view_);
    caption_->hide();
    // The group caption of a two-line band, over its column headers.
    group_->setObjectName(QStringLiteral("gruppo"));
    group_->hide();
    group_->setAlignment(Qt::AlignCenter);
    group_->setFrameShape(QFrame::StyledPanel);
    caption_->setAutoFillBackground(true);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(false);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab and Shift+Tab move between the cells, in edit too.
    view_->setTabKeyNavigation(true);
    // A click on the active cell opens it at once (GridView::mouseReleaseEvent).
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    view_->setItemDelegate(new GridDelegate(this));
    view_->setModel(model_);
    view_->header()->setStretchLastSection(false);
    view_->header()->setSectionsMovable(false);
    view_->header()->setDefaultAlignment(Qt::AlignCenter);
    // A change of the model's layout or a reset can change how many columns there are and how wide
    // they ask to be, so hiding and widths are worked out again each time.
    connect(model_, &QAbstractItemModel::layoutChanged, this, [this] { applyColumns(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { applyColumns(); });
}

Grid::~Grid() = default;

QTreeView* Grid::view() const {
    return view_;
}

void Grid::load(db::Connection& conn) {
    // Counting the load first makes any callback still waiting in whenCounted out of date, so it
    // will not run against the new rows. The columns come last because the bands and their lines
    // are known once the buffer is loaded.
    ++loads_;
    model_->load(conn);
    applyColumns();
}

void Grid::load() {
    ++loads_;
    model_->load();
    applyColumns();
}

void Grid::present(GridBuffer& b) {
    ++loads_;
    model_->present(b);
    applyColumns();
}

// Runs f at once when the top rows are complete, else on a later turn of the event loop, so
// callers must be ready for both. Nothing runs when no data is loaded. A delayed call is dropped
// if another load has begun meanwhile or the grid has been destroyed.
void Grid::whenCounted(std::function<void()> f) {
    if (!model_->buffer().isLoaded()) return;
    if (model_->buffer().topComplete()) {
        f();
        return;
    }
    QTimer::singleShot(0, this, [this, n = loads_, f = std::move(f)] {
        if (n == loads_ && model_->buffer().isLoaded()) f();
    });
}

void Grid::applyColumns() {
    // The bands share one set of sections, so the longest line of any band decides how many are
    // shown. With lines of five and seven columns, seven sections are visible and the rest are
    // hidden.
    int shown = 0;
    for (int b = 0; b < model_->bandCount() && model_->isLoaded(); ++b)
        for (int line = 1; line <= model_->buffer().linesOf(b); ++line)
            shown = std::max(shown, int(model_->buffer().lineCols(b, line).size()));
    // Rows of one height unless bands of one and of two lines mix.
    bool uniform = true;
    for (int b = 1; b < model_->bandCount() && model_->isLoaded(); ++b)
        uniform = uniform && model_->buffer().linesOf(b) == model_->buffer().linesOf(0);
    // With uniform heights the view measures one row and uses that for the others. That is quick,
    // but would cut or stretch rows when the bands differ in their number of lines.
    view_->setUniformRowHeights(uniform);
    const QString group = model_->groupCaption();
    group_->setText(group);
    group_->setVisible(!group.isEmpty());
    const QFontMetrics fm(look_.even.font);
    QVector<int> widths;
    for (int s = 0; s < model_->columnCount(); ++s) {
        view_->setColumnHidden(s, s >= shown);
        if (s < shown) widths << model_->sectionWidth(s, fm);
    }
    int total = 0;
    for (int w : widths) total += w;
    const int room = view_->viewport()->width();
    // Columns are squeezed just when they ask for more than the viewport has; a total that fits
    // keeps its widths. A viewport without width, as before the first layout, is skipped.
    if (fitColumns_ && total > room && room > 0) {
        // Each column keeps its caption (and at least four letters); the room
        // beyond is shared in proportion to what each column asks more.
        const int letters = 4 * fm.horizontalAdvance(u'X') + 8;
        QVector<int> least;
        qint64 sumLeast = 0;
        for (int s = 0; s < widths.size(); ++s) {
            least << std::min(widths[s], std::max(letters, view_->header()->sectionSizeHint(s)));
            sumLeast += least.last();
        }
        // For widths 200, 100 and 100 in a room of 300, with a least width of 60 each, extra is
        // 220 and free is 120. The columns become 60 + 140*120/220 = 136, then 81 and 81. Rounding
        // down keeps the sum, 298, within the room. If even the least widths do not fit, free is 0
        // and each column gets its least.
        const qint64 extra = total - sumLeast, free = std::max<qint64>(0, room - sumLeast);
        for (int s = 0; s < widths.size(); ++s)
            widths[s] = least[s] + (extra > 0 ? int((widths[s] - least[s]) * free / extra) : 0);
    }
    for (int s = 0; s < widths.size(); ++s) view_->setColumnWidth(s, widths[s]);
}

void Grid::setFitColumns(bool fit) {
    if (fitColumns_ == fit) return;
    fitColumns_ = fit;
    // The viewport is watched just while fitting is on, because the widths then depend on its
    // size. Turning fitting off lays the columns out once more at their full widths.
    if (fit)
        view_->viewport()->installEventFilter(this);
    else
        view_->viewport()->removeEventFilter(this);
    applyColumns();
}

void Grid::setCaption(const QString& text) {
    caption_->setText(text);
    caption_->setVisible(!text.isEmpty());
}

QString Grid::caption() const {
    return caption_->text();
}

QString Grid::groupCaption() const {
    return group_->text();
}

// The look the grid already shows is not applied again: windows set their grids
// up at every search and document, and the caption's and view's fonts and frame
// stay as set; only the columns are applied again.
void Grid::applyLook(const GridLook& look) {
    if (lookApplied_ && look == look_) return applyColumns();
    look_ = look;
    lookApplied_ = true;
    QPalette pal = caption_->palette();
    // An invalid colour means that none is set, and the caption then keeps the palette it has.
    if (look.caption.fore.isValid()) pal.setColor(QPalette::WindowText, look.caption.fore);
    if (look.caption.back.isValid()) pal.setColor(QPalette::Window, look.caption.back);
    caption_->setPalette(pal);
    QFont cf(look.caption.fontName);
    if (look.caption.fontSize > 0) cf.setPointSize(look.caption.fontSize);
    cf.setBold(look.caption.bold.value_or(false));
    caption_->setFont(cf);
    // Border 1 shows no frame and 7 a raised one; any other value gives a sunken frame.
    view_->setFrameShape(look.border == 1 ? QFrame::NoFrame : QFrame::StyledPanel);
    view_->setFrameShadow(look.border == 7 ? QFrame::Raised : QFrame::Sunken);
    view_->setRootIsDecorated(true);
    model_->evenRows() = look.even;
    model_->oddRows() = look.odd;
    view_->setFont(look.even.font);
    applyColumns();
}

void Grid::setEditable(bool editable) {
    // Gives the three permissions of a band the same value, for the bands the model has at the
    // time of the call.
    for (int b = 0; b < model_->bandCount(); ++b) model_->setAllowed(b, editable, editable, editable);
}

GridRow Grid::activeRow() const {
    const QModelIndex c = view_->currentIndex();
    return model_->rowAt(c.sibling(c.row(), 0));
}

// Answers whether a cell could be edited, without opening an editor. It asks the buffer first and
// then raises beforeEnterEdit, so a window's handler also runs for such questions and not just
// when typing is about to start.
bool Grid::canEdit(const GridRow& row, const QString& key) {
    if (!row.isValid() || !row.hasCell(key)) return false;
    const int c = model_->buffer().colIndex(row.band(), key);
    if (!model_->buffer().cellEditable(row.data(), c)) return false;
    bool cancel = false;
    if (events().beforeEnterEdit) {
        GridRow r = row;
        events().beforeEnterEdit(r, key, cancel);
    }
    return !cancel;
}

QString Grid::activeColumn() const {
    return model_->keyAt(view_->currentIndex());
}

void Grid::setActiveCell(const GridRow& row, const QString& key) {
    const GridColumn* c = row.isValid() && !key.isEmpty() ? model_->column(row.band(), key) : nullptr;
    model_->setActiveLine(row, c ? std::clamp(c->line, 1, model_->buffer().linesOf(row.band())) : 1);
    QModelIndex i = row.index(key);
    if (!i.isValid()) i = row.index();
    view_->setCurrentIndex(i);
    view_->scrollTo(i);
}

void Grid::clearActive() {
    view_->selectionModel()->clearSelection();
    // Dropping the current index counts as leaving the row, so pending changes are written here.
    // If that write is refused, the row becomes current again.
    view_->setCurrentIndex(QModelIndex());
}

bool Grid::isEditing() const {
    return view_->editing();
}

bool Grid::eventFilter(QObject* o, QEvent* e) {
    if (fitColumns_ && o == view_->viewport() && e->type() == QEvent::Resize) {
        const auto* r = static_cast<QResizeEvent*>(e);
        // Just a change of width matters to the columns, so changes of height are ignored. False
        // lets the viewport handle the resize as usual.
        if (r->size().width() != r->oldSize().width()) applyColumns();
        return false;
    }
    auto* ed = qobject_cast<QLineEdit*>(o);
    if (!ed || e->type() != QEvent::KeyPress || !model_->events().editKeyPress)
        return QWidget::eventFilter(o, e);
    auto* ke = static_cast<QKeyEvent*>(e);
    // Shortcuts such as copy and paste go straight to the line edit and are not offered to the
    // window.
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    GridKeyPress k;
    if (ke->key() == Qt::Key_Backspace)
        k.keyAscii = 8;
    else if (!ke->text().isEmpty() && ke->text().at(0).isPrint())
        k.keyAscii = ke->text().at(0).unicode() < 256 ? ke->text().at(0).unicode() : '?';
    else
        return false;  // movement and editing keys pass
    k.row = activeRow();
    k.key = activeColumn();
    k.text = ed->text();
    // Without a selection the start is the cursor's position and the length 0, so a handler can
    // work out the text that would result in either case.
    k.selStart = ed->hasSelectedText() ? ed->selectionStart() : ed->cursorPosition();
    k.selLength = int(ed->selectedText().size());
    const int prima = k.keyAscii;
    model_->events().editKeyPress(k);
    // The handler answers through keyAscii: 0 swallows the key, another code is inserted in its
    // place, and the same code lets the line edit handle the key itself. If '.' (46) is changed to
    // 44, a comma is inserted and replaces any selected text.
    if (k.keyAscii == 0) return true;
    if (k.keyAscii != prima) {
        ed->insert(QString(QChar(k.keyAscii)));
        return true;
    }
    return false;
}

bool Grid::commitEditor() {
    return view_->commit();
}

QString Grid::editorText() const {
    auto* testo = qobject_cast<QLineEdit*>(view_->editore());
    return testo ? testo->text() : QString();
}

void Grid::discardEditor() {
    view_->scarta();
}

GridRow Grid::addRow(int band, GridRow parent) {
    commitEditor();
    // Leaving a changed row writes it first, as moving to another row does.
    const GridRow cur = activeRow();
    // A child can be added under a changed parent without writing the parent first, provided the
    // parent is the active row. In the other cases a refused write stops the addition, and the
    // caller gets an invalid row.
    if (cur.isValid() && cur.hasChanges() && !(band > 0 && cur == parent) && !model_->updateRow(cur))
        return {};
    GridRow r = model_->addRow(band, parent);
    if (r.isValid()) {
        // The parent is opened before the new row is made active, so that the row can be shown and
        // scrolled to. A band without visible columns gives an empty key, and setActiveCell then
        // uses the row's own index.
        if (parent.isValid()) view_->expand(parent.index());
        setActiveCell(r, model_->visibleColumns(band).value(0));
        // The new row takes the keys typed next, wherever the command that made it
        // was (a toolbar button keeps the focus otherwise, and the keys are lost).
        if (view_->isVisible()) view_->setFocus(Qt::OtherFocusReason);
    }
    return r;
}

bool Grid::updateData() {
    // Text still in the editor is not part of the row yet, so it is stored before the rows are
    // written.
    commitEditor();
    return model_->updateAll();
}

void Grid::cancelActive() {
    // The editor is closed without storing before the row is cancelled. The other way round, the
    // typed text could still be stored and mark the row as changed again.
    view_->discard();
    const GridRow r = activeRow();
    if (r.isValid()) model_->cancelRow(r);
}

bool Grid::deleteSelected() {
    QVector<GridRow> rows;
    // Selection works by cells, so one row can turn up once for each selected cell; it is listed
    // once. The active row stands in when nothing is selected, and with neither the result is
    // false.
    for (const QModelIndex& i : view_->selectionModel()->selectedIndexes()) {
        const GridRow r = model_->rowAt(i.sibling(i.row(), 0));
        if (r.isValid() && !rows.contains(r)) rows << r;
    }
    if (rows.isEmpty() && activeRow().isValid()) rows << activeRow();
    return !rows.isEmpty() && model_->deleteRows(rows);
}

void Grid::expand(const GridRow& row, bool expanded) {
    // The mouse and key handlers announce an expansion themselves, but setExpanded called from
    // code passes through neither, so the buffer is told here.
    if (expanded) view_->aboutToExpand(row.index());
    view_->setExpanded(row.index(), expanded);
}
bool Grid::isExpanded(const GridRow& row) const {
    return view_->isExpanded(row.index());
}

void Grid::setRowHidden(const GridRow& row, bool hidden) {
    const QModelIndex i = row.index();
    view_->setRowHidden(i.row(), i.parent(), hidden);
}

bool Grid::isRowHidden(const GridRow& row) const {
    const QModelIndex i = row.index();
    return view_->isRowHidden(i.row(), i.parent());
}

// ---------------------------------------------------------------------------
// Routines shared by the windows

namespace Globale {

// Installs one key handler for the grid in place of any it had. The table is copied with its keys
// in lower case, so column keys match in any letter case and the caller's table need not outlive
// the call. A column without an entry lets its keys through unchanged.
void FiltraTasti(Grid& grid, const QHash<QString, FiltroTasto>& filtri) {
    QHash<QString, FiltroTasto> perChiave;
    for (auto it = filtri.cbegin(); it != filtri.cend(); ++it)
        perChiave.insert(it.key().toLower(), it.value());
    grid.events().editKeyPress = [perChiave](GridKeyPress& k) {
        const auto f = perChiave.constFind(k.key.toLower());
        if (f != perChiave.cend())
            ControllaTasto(k.keyAscii, k.text, f->modo, f->intere, f->decimali, k.selStart, k.selLength);
    };
}

void ImpostaGriglia(Grid& grid, bool modificabile) {
    ImpostaGriglia(grid, modificabile, GridLook::leggi());
}

void ImpostaGriglia(Grid& grid, bool modificabile, const GridLook& look) {
    try {
        GridModel& m = grid.model();
        // The texts go back to their defaults before the title is set, so texts a window wants to
        // change have to be set after this call.
        m.texts() = GridTexts{};
        m.texts().title = TitoloApplicazione();
        auto bold = [](QColor fore, QColor back, std::optional<Qt::Alignment> align) {
            GridAppearance a;
            a.fore = fore;
            a.back = back;
            a.bold = true;
            a.alignment = align;
            return a;
        };
        const QColor blue(0, 0, 0xFF), red(0xFF, 0, 0), white(Qt::white), black(Qt::black);
        // Names already present are skipped below, and that includes those put in by an earlier
        // call on the same grid. The delegate looks up "Active" by name when it paints the active
        // cell.
        const std::pair<const char*, GridAppearance> standard[] = {
            {"Header", look.head},
            {"Dare", bold(blue, {}, Qt::AlignRight)},
            {"Avere", bold(red, {}, Qt::AlignRight)},
            {"ReverseDare", bold(white, blue, Qt::AlignRight)},
            {"ReverseAvere", bold(white, red, Qt::AlignRight)},
            {"Reverse", bold(white, black, std::nullopt)},
            {"Active", look.active},
        };
        // An appearance the window already made keeps its own look.
        for (const auto& [name, a] : standard)
            if (!m.appearances().contains(QString::fromLatin1(name)))
                m.appearances().insert(QString::fromLatin1(name), a);
        grid.applyLook(look);
        grid.setEditable(modificabile);
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
    }
}

void ErroreGriglia(GridError& e) {
    // Errors of another kind are left unhandled for the caller. A data error is always marked as
    // handled, also code 3619, which shows no message.
    if (!e.dataError) return;
    if (e.description == u"A data error has occurred.")
        e.description =
            QStringLiteral("Attenzione, l'operazione richiesta viola le regole di relazione fra le tabelle!");
    if (e.code != 3619) Seams::prompt().warning(e.description);
    e.handled = true;
}

// True means that changes are still pending because the user chose to keep them, so the caller
// should not go on. False means that there was nothing to cancel or that it has been cancelled. A
// document is treated as a whole, otherwise just the active row counts.
bool AnnullaModifiche(Grid& grid) {
    GridBuffer& b = grid.model().buffer();
    bool documento = false;
    for (int i = 0; i < b.bandCount(); ++i) documento = documento || b.isDocument(i);
    if (documento) {
        // A document's pending rows (changed, added, deleted) go or stay together.
        grid.commitEditor();
        if (!b.hasChanges()) return false;
        if (Seams::prompt().message(QStringLiteral("Vuoi annullare le modifiche in corso?"), Buttons::YesNo,
                                    Icon::Question, b.texts().title) != Answer::Yes)
            return true;
        b.cancelDocument();
        return false;
    }
    const GridRow r = grid.activeRow();
    if (!r.isValid() || !r.hasChanges()) return false;
    if (Seams::prompt().message(QStringLiteral("Vuoi annullare le modifiche in corso?"), Buttons::YesNo,
                                Icon::Question, grid.model().texts().title) == Answer::Yes) {
        grid.model().cancelRow(r);
        return false;
    }
    return true;
}

void AggiornaGriglia(Grid& grid) {
    // The tag holds a refresh that was asked for. While the row has changes or a cell is in edit
    // the routine returns without clearing it, so the request stays for a later call and no typing
    // is lost.
    if (grid.tag.isEmpty() || !grid.model().isLoaded()) return;
    const GridRow r = grid.activeRow();
    if ((r.isValid() && r.hasChanges()) || grid.isEditing()) return;
    try {
        if (grid.tag == u"Requery" || grid.tag == u"Resync") {
            // The place is remembered by row number and just for top-level rows; for a child row
            // or no row it is -1 and nothing is made active again. If the new result is shorter
            // than that number, no row is chosen.
            const int at = r.isValid() && !r.parent().isValid() ? r.index().row() : -1;
            grid.model().requery();
            if (at >= 0 && at < grid.model().topRowCount()) grid.setActiveCell(grid.model().topRow(at));
        }
        grid.view()->viewport()->update();
    } catch (...) {
        // A failed re-read leaves the rows as they were shown.
    }
    grid.tag.clear();
}

int OrdinaColonne(Grid& grid, int band) {
    GridModel& m = grid.model();
    const QStringList keys = m.columnKeys(band);
    if (m.buffer().linesOf(band) > 1) {
        // Positions count within each line: the placed columns go first, line 1
        // before line 2 before line 3, each line in the order of its positions.
        struct Posto {
            int line, pos;
            QString key;
        };
        QVector<Posto> posti;
        for (const QString& k : keys) {
            bool ok = false;
            const int pos = m.columnTag(band, k).toInt(&ok);
            if (ok) posti.push_back({std::clamp(m.column(band, k)->line, 1, 3), pos, k});
        }
        std::stable_sort(posti.begin(), posti.end(), [](const Posto& a, const Posto& b) {
            return a.line != b.line ? a.line < b.line : a.pos < b.pos;
        });
        for (int i = 0; i < posti.size(); ++i) m.moveColumn(band, posti[i].key, i);
        return 1;
    }
    // The columns by index (the order of keys): a list of many columns, few of them
    // placed, reads each tag in place instead of finding it by its key.
    const GridBuffer& b = m.buffer();
    int passes = 0;
    bool moved = true;
    // Moving one column shifts others that were already placed, so the passes repeat until one
    // changes nothing. With A, B, C and positions A=2, B=0, moving A gives B, C, A, and the second
    // pass finds both in place. Two columns that claim the same position would push each other
    // away without end, so six passes are the limit.
    while (moved && passes < 6) {
        moved = false;
        ++passes;
        for (qsizetype c = 0; c < keys.size(); ++c) {
            const QVariant& tag = b.columnAt(band, int(c)).tag;
            if (!tag.isValid()) continue;
            const QString& k = keys[c];
            bool ok = false;
            const int pos = tag.toInt(&ok);
            // Tags that are not whole numbers, or lie outside the 16-bit range, do not place a
            // column. It keeps the place the other moves leave it.
            if (!ok || pos < -32768 || pos > 32767) continue;
            const int at = m.columnPosition(band, k);
            if (at == pos) continue;
            m.moveColumn(band, k, pos);
            // A move changes the order exactly when the column leaves its place.
            if (m.columnPosition(band, k) != at) moved = true;
        }
    }
    return passes;
}

}  // namespace Globale

bool Condivisa::EsisteCella(const GridRow& row, const QString& key) {
    return row.hasCell(key);
}
