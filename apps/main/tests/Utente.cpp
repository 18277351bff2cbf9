#include "apps/main/tests/Utente.h"

#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWheelEvent>
#include <QWindow>
#include <exception>

namespace giornata {

void interrompi(const QString& messaggio) {
    throw Interrotto(messaggio.toStdString());
}
void salta(const QString& motivo) {
    throw Saltato(motivo.toStdString());
}

namespace {

QString senzaAcceleratori(QString t) {
    t.remove(u'&');
    return t.trimmed();
}

QString didascalia(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return senzaAcceleratori(b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) return senzaAcceleratori(l->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) return senzaAcceleratori(g->title());
    return QString();
}

// What a user sees of a window: its title, class and texts, for a failure message.
QString descrivi(QWidget* w) {
    if (!w) return QStringLiteral("(nessuna finestra)");
    QString t =
        QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
    if (auto* m = qobject_cast<QMessageBox*>(w)) t += QStringLiteral(": ") + m->text();
    return t;
}

void chiudi(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else
        w->close();
}

// The expectations of one conModali call.
struct Attesa {
    std::vector<Modale> coda;
    size_t prossimo = 0;
    std::exception_ptr errore;
};
Attesa* corrente = nullptr;
QSet<QWidget*> inGestione;
// Modal windows no step expected, seen while nobody waited for one.
QStringList inattese;

void controlla();

// A modal window no step expected, closed while the user's action ran outside
// any `conModali`: the action fails with it (its text says what the user saw).
void nessunaInattesa() {
    if (corrente || inattese.isEmpty()) return;
    const QString t = inattese.join(u'\n');
    inattese.clear();
    interrompi(t);
}

void avviaControllo() {
    static QTimer* t = nullptr;
    if (t) return;
    t = new QTimer(qApp);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [] { controlla(); });
    t->start();
}

void controlla() {
    Attesa* a = corrente;
    const bool tendina = a && a->prossimo < a->coda.size() && !a->errore && a->coda[a->prossimo].tendina;
    QWidget* m = tendina ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
    if (!m || !m->isVisible() || inGestione.contains(m)) return;
    if (!a || a->prossimo >= a->coda.size() || a->errore) {
        const QString testo = QStringLiteral("finestra modale inattesa: ") + descrivi(m);
        if (a && !a->errore)
            a->errore = std::make_exception_ptr(Interrotto(testo.toStdString()));
        else if (!a)
            inattese << testo;
        chiudi(m);
        return;
    }
    Modale& x = a->coda[a->prossimo++];
    QPointer<QWidget> guardia(m);
    inGestione.insert(m);
    try {
        Utente::lascia();
        x.risposta(m);
        // Answered: the window closes as the user's last key or click asked.
        if (!Utente::aspetta([&] { return !guardia || !guardia->isVisible(); }, 3000))
            interrompi(
                QStringLiteral("la finestra \"%1\" è rimasta aperta: %2").arg(x.descrizione, descrivi(m)));
    } catch (...) {
        if (!a->errore) a->errore = std::current_exception();
    }
    inGestione.remove(m);
    if (guardia && guardia->isVisible()) chiudi(guardia);
}

QWidget* radice(QWidget* in) {
    if (in) return in;
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    QWidget* w = QApplication::activeWindow();
    // In the main window the user works in the active document window.
    if (w) {
        if (auto* area = w->findChild<QMdiArea*>()) {
            if (QMdiSubWindow* s = area->activeSubWindow()) return s->widget() ? s->widget() : s;
        }
    }
    return w;
}

// The offscreen screen has no window manager: when a modal window closes,
// nothing gives the activation back to the window under it, and a click does not
// activate the window it lands in. Both are done here as a window manager does.
void attiva(QWidget* finestra) {
    if (!finestra || finestra->isActiveWindow()) return;
    finestra->activateWindow();
    (void)QTest::qWaitForWindowActive(finestra, 1000);
}

QWidget* riceveTasti() {
    // An open popup (a menu, a combo box's list) has the keyboard, as on a screen.
    if (QWidget* p = QApplication::activePopupWidget()) return p->focusWidget() ? p->focusWidget() : p;
    QWidget* m = QApplication::activeModalWidget();
    if (!m) m = QApplication::activeWindow();
    if (!m) {
        // The main window, once nothing else is up.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible() && t->inherits("QMainWindow")) m = t;
    }
    attiva(m);
    QWidget* w = QApplication::focusWidget();
    return w ? w : m;
}

QPoint centroDi(QWidget* w, QPoint pos) {
    if (pos.x() >= 0) return pos;
    // A check box or option is clicked on its box and caption, which a layout
    // may leave narrower than the widget.
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        QStyleOptionButton o;
        o.initFrom(w);
        o.text = static_cast<QAbstractButton*>(w)->text();
        const bool spunta = qobject_cast<QCheckBox*>(w) != nullptr;
        const QRect r = w->style()->subElementRect(
            spunta ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &o, w);
        if (r.isValid()) return r.center();
    }
    return w->rect().center();
}

// The click lands where the widget is seen: nothing else covers that point.
void controllaVisibile(QWidget* w, QPoint pos) {
    richiedi(w != nullptr, QStringLiteral("nessun controllo da cliccare"));
    richiedi(w->isVisible(), QStringLiteral("il controllo \"%1\" non è visibile").arg(w->objectName()));
    richiedi(w->isEnabled(), QStringLiteral("il controllo \"%1\" non è abilitato").arg(w->objectName()));
    richiedi(w->width() > 0 && w->height() > 0,
             QStringLiteral("il controllo \"%1\" ha dimensione nulla").arg(w->objectName()));
    richiedi(w->rect().contains(pos),
             QStringLiteral("il punto del clic è fuori dal controllo \"%1\"").arg(w->objectName()));
    QWidget* top = w->window();
    if (!qobject_cast<QMenu*>(top)) attiva(top);
    if (top == w) return;
    QWidget* sotto = top->childAt(w->mapTo(top, pos));
    richiedi(sotto == w || (sotto && w->isAncestorOf(sotto)),
             QStringLiteral("il controllo \"%1\" è coperto da \"%2\" nel punto del clic")
                 .arg(w->objectName(), sotto ? QString::fromLatin1(sotto->metaObject()->className()) + u' ' +
                                                   sotto->objectName()
                                             : QStringLiteral("niente")));
}

int colonna(QAbstractItemModel* m, const QString& intestazione) {
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed() == intestazione) return c;
    QStringList viste;
    for (int c = 0; c < m->columnCount(); ++c) viste << m->headerData(c, Qt::Horizontal).toString();
    interrompi(QStringLiteral("nessuna colonna \"%1\" nella griglia (colonne: %2)")
                   .arg(intestazione, viste.join(QStringLiteral(", "))));
}

}  // namespace

QWidget* Utente::finestra() {
    return radice(nullptr);
}

QWidget* Utente::fuoco() {
    return QApplication::focusWidget();
}

void Utente::chiudiFinestra(QWidget* finestra) {
    avviaControllo();
    QWidget* w = finestra->window();
    richiedi(w->windowHandle() != nullptr,
             QStringLiteral("la finestra \"%1\" non è sullo schermo").arg(w->objectName()));
    // The offscreen platform has no window manager: its close request is the
    // close event it sends to the window.
    QCloseEvent chiusura;
    QApplication::sendEvent(w->windowHandle(), &chiusura);
    lascia();
}

void Utente::premi(Qt::Key tasto, Qt::KeyboardModifiers modificatori) {
    avviaControllo();
    QWidget* w = riceveTasti();
    richiedi(w != nullptr, QStringLiteral("nessuna finestra riceve i tasti"));
    QTest::keyClick(w, tasto, modificatori);
    lascia();
    nessunaInattesa();
}

void Utente::scrivi(const QString& testo) {
    avviaControllo();
    for (const QChar c : testo) {
        QWidget* w = riceveTasti();
        richiedi(w != nullptr, QStringLiteral("nessuna finestra riceve i tasti"));
        const char16_t u = c.toUpper().unicode();
        const Qt::Key k = u < 256 ? Qt::Key(u) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, w, k, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, k, QString(c), Qt::NoModifier);
    }
    lascia();
    nessunaInattesa();
}

QWidget* Utente::trova(const QString& nome, QWidget* in) {
    QWidget* r = radice(in);
    richiedi(r != nullptr, QStringLiteral("nessuna finestra in cui cercare \"%1\"").arg(nome));
    QList<QWidget*> tutti = r->findChildren<QWidget*>();
    tutti.prepend(r);
    QWidget* perDidascalia = nullptr;
    for (QWidget* w : tutti) {
        if (!w->isVisible()) continue;
        if (w->objectName() == nome) return w;
        if (!perDidascalia && didascalia(w) == nome) perDidascalia = w;
    }
    if (perDidascalia) return perDidascalia;
    interrompi(QStringLiteral("nessun controllo \"%1\" visibile in %2").arg(nome, descrivi(r->window())));
}

QWidget* Utente::pulsanteBarra(const QString& nome, QWidget* in) {
    QWidget* r = radice(in);
    richiedi(r != nullptr, QStringLiteral("nessuna finestra in cui cercare \"%1\"").arg(nome));
    QList<QToolBar*> barre = r->findChildren<QToolBar*>();
    if (auto* b = qobject_cast<QToolBar*>(r)) barre.prepend(b);
    for (QToolBar* b : barre) {
        if (!b->isVisible()) continue;
        for (QAction* a : b->actions()) {
            if (!a->isVisible()) continue;
            if (a->objectName() == nome || senzaAcceleratori(a->text()) == nome || a->toolTip() == nome) {
                QWidget* w = b->widgetForAction(a);
                if (w && w->isVisible()) return w;
                // A bar narrower than its buttons shows the rest behind its extension
                // button, which the user opens first.
                auto* estensione = b->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
                if (w && estensione && estensione->isVisible()) {
                    clicca(estensione);
                    if (aspetta([w] { return w->isVisible(); })) return w;
                }
            }
        }
    }
    interrompi(QStringLiteral("nessun pulsante \"%1\" nella barra di %2").arg(nome, descrivi(r->window())));
}

void Utente::clicca(QWidget* w, QPoint pos) {
    avviaControllo();
    pos = centroDi(w, pos);
    controllaVisibile(w, pos);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, pos);
    lascia();
    nessunaInattesa();
}

void Utente::clicca(const QString& nome, QWidget* in) {
    QWidget* w = trova(nome, in);
    if (QWidget* p = w->focusProxy(); p && p->isVisible() && w->isAncestorOf(p)) w = p;
    clicca(w);
}

void Utente::doppioClic(QWidget* w, QPoint pos) {
    avviaControllo();
    pos = centroDi(w, pos);
    controllaVisibile(w, pos);
    // A double click is what the window system sends for it: press, release,
    // double click, release (the test library's double click is the third
    // event alone, so a widget never saw the first click make the row current).
    QPointer<QWidget> guardia(w);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, pos);
    if (guardia) QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pos);
    if (guardia) QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, pos);
    if (guardia) QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pos);
    lascia();
    nessunaInattesa();
}

void Utente::cliccaDestro(QWidget* w, QPoint pos) {
    avviaControllo();
    pos = centroDi(w, pos);
    controllaVisibile(w, pos);
    // The window system follows a right press with a context-menu event (the
    // offscreen platform makes none from a test's mouse events): the menu opens
    // on it, between the press and the release, as on a screen.
    QPointer<QWidget> guardia(w);
    QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, pos);
    if (guardia) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, pos, w->mapToGlobal(pos));
        QApplication::sendEvent(w, &menu);
    }
    if (guardia) QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, pos);
    lascia();
    nessunaInattesa();
}

void Utente::menuContestuale(Grid* g, const QString& voce) {
    QTreeView* v = g->view();
    const QModelIndex cur = v->currentIndex();
    richiedi(cur.isValid(), QStringLiteral("la griglia %1 non ha una riga attiva").arg(g->objectName()));
    // On the active cell, where the row is in sight (the view may be scrolled
    // sideways past the row's first column).
    v->scrollTo(cur);
    lascia();
    const QPoint p = v->visualRect(cur).center();
    conModali([&] { cliccaDestro(v->viewport(), p); },
              {{QStringLiteral("menu della riga"), [voce](QWidget* m) { voceTendina(m, voce); }, true}});
}

void Utente::menu(QWidget* principale, const QStringList& percorso) {
    richiedi(!percorso.isEmpty(), QStringLiteral("menu vuoto"));
    auto* barra = principale->findChild<QMenuBar*>();
    richiedi(barra != nullptr, QStringLiteral("la finestra principale non ha menu"));
    QWidget* dove = barra;
    QList<QAction*> azioni = barra->actions();
    for (int i = 0; i < percorso.size(); ++i) {
        QAction* trovata = nullptr;
        for (QAction* a : azioni)
            if (a->isVisible() && senzaAcceleratori(a->text()) == percorso[i]) trovata = a;
        if (!trovata) {
            QStringList viste;
            for (QAction* a : azioni) viste << senzaAcceleratori(a->text());
            interrompi(QStringLiteral("nessuna voce \"%1\" nel menu (voci: %2)")
                           .arg(percorso[i], viste.join(QStringLiteral(", "))));
        }
        richiedi(trovata->isEnabled(), QStringLiteral("la voce \"%1\" non è abilitata").arg(percorso[i]));
        const QRect r = dove == barra ? barra->actionGeometry(trovata)
                                      : static_cast<QMenu*>(dove)->actionGeometry(trovata);
        if (i + 1 == percorso.size()) {
            clicca(dove, r.center());
            // The menu closed gives the activation back to the window it was
            // opened from, as a window manager does (the offscreen platform
            // leaves the closed menu as the active window).
            QWidget* attiva = QApplication::activeWindow();
            if (!attiva || !attiva->isVisible() || qobject_cast<QMenu*>(attiva)) {
                principale->window()->activateWindow();
                lascia();
            }
            return;
        }
        QWidget* prima = QApplication::activePopupWidget();
        clicca(dove, r.center());
        QMenu* sotto = trovata->menu();
        richiedi(sotto != nullptr, QStringLiteral("la voce \"%1\" non apre un menu").arg(percorso[i]));
        richiedi(aspetta([&] { return sotto->isVisible() && QApplication::activePopupWidget() != prima; }),
                 QStringLiteral("il menu \"%1\" non si è aperto").arg(percorso[i]));
        dove = sotto;
        azioni = sotto->actions();
    }
}

void Utente::scegliDaLista(QWidget* w, const QString& voce) {
    auto* c = qobject_cast<QComboBox*>(w);
    richiedi(c != nullptr, QStringLiteral("nessun elenco a discesa"));
    if (c->isEditable()) {
        // A box that takes typing opens its list from its arrow.
        QStyleOptionComboBox o;
        o.initFrom(c);
        o.editable = true;
        o.subControls = QStyle::SC_All;
        clicca(c, c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxArrow, c).center());
    } else {
        clicca(c);
    }
    richiedi(aspetta([&] { return c->view()->isVisible(); }, 2000), QStringLiteral("l'elenco non si apre"));
    // The list takes no release for a moment after it opens (so that the press
    // that opened it does not choose too): a user's next click comes later.
    lascia(QApplication::doubleClickInterval() + 50);
    QAbstractItemView* v = c->view();
    for (int i = 0; i < c->count(); ++i) {
        if (c->itemText(i) != voce) continue;
        // The item where it shows: a list with several columns may hide the
        // combo's own column.
        QModelIndex idx = v->model()->index(i, c->modelColumn(), v->rootIndex());
        for (int col = 0; v->visualRect(idx).isEmpty() && col < v->model()->columnCount(v->rootIndex());
             ++col)
            idx = v->model()->index(i, col, v->rootIndex());
        v->scrollTo(idx);
        lascia();
        clicca(v->viewport(), v->visualRect(idx).center());
        richiedi(aspetta([&] { return !v->isVisible(); }, 2000),
                 QStringLiteral("l'elenco resta aperto dopo il clic su \"%1\"").arg(voce));
        return;
    }
    interrompi(QStringLiteral("nessuna voce \"%1\" nell'elenco").arg(voce));
}

void Utente::voceTendina(QWidget* tendina, const QString& voce) {
    auto* m = qobject_cast<QMenu*>(tendina);
    richiedi(m != nullptr, QStringLiteral("nessun menu aperto"));
    for (QAction* a : m->actions()) {
        if (a->isVisible() && senzaAcceleratori(a->text()) == voce) {
            richiedi(a->isEnabled(), QStringLiteral("la voce \"%1\" non è abilitata").arg(voce));
            clicca(m, m->actionGeometry(a).center());
            return;
        }
    }
    interrompi(QStringLiteral("nessuna voce \"%1\" nel menu").arg(voce));
}

QPoint Utente::puntoCella(Grid* g, int riga, const QString& intestazione) {
    QTreeView* v = g->view();
    QAbstractItemModel* m = v->model();
    const int c = colonna(m, intestazione);
    richiedi(riga >= 0 && riga < m->rowCount(),
             QStringLiteral("la griglia %1 non ha la riga %2").arg(g->objectName()).arg(riga + 1));
    const QModelIndex i = m->index(riga, c);
    v->scrollTo(i);
    lascia();
    return v->visualRect(i).center();
}

void Utente::cliccaCella(Grid* g, int riga, const QString& intestazione) {
    const QPoint p = puntoCella(g, riga, intestazione);
    clicca(g->view()->viewport(), p);
}

namespace {

// The view index and line of a key in the active row.
std::pair<QModelIndex, int> cellaAttiva(Grid* g, const QString& chiave) {
    QTreeView* v = g->view();
    const QModelIndex cur = v->currentIndex();
    richiedi(cur.isValid(), QStringLiteral("la griglia %1 non ha una riga attiva").arg(g->objectName()));
    QStringList viste;
    for (int c = 0; c < v->model()->columnCount(cur.parent()); ++c) {
        const QModelIndex i = cur.sibling(cur.row(), c);
        if (!i.isValid()) continue;
        for (int linea = 1; linea <= 3; ++linea) {
            const QString k = i.data(GridModel::lineRole(linea) + int(GridModel::ColumnKeyRole)).toString();
            if (k == chiave) return {i, linea};
            viste << k;
        }
    }
    viste.removeAll(QString());
    interrompi(QStringLiteral("nessuna cella \"%1\" nella riga attiva (celle: %2)")
                   .arg(chiave, viste.join(QStringLiteral(", "))));
}

}  // namespace

namespace {
// The middle of one line's strip of a cell of n lines.
QPoint centroLinea(const QRect& r, int linea, int n) {
    if (n < 2) return r.center();
    return QPoint(r.center().x(), r.top() + r.height() * (2 * linea - 1) / (2 * n));
}

QPoint puntoCellaAttiva(Grid* g, const QString& chiave) {
    const auto [i, linea] = cellaAttiva(g, chiave);
    QTreeView* v = g->view();
    v->scrollTo(i);
    Utente::lascia();
    return centroLinea(v->visualRect(i), linea, i.data(GridModel::LinesRole).toInt());
}
}  // namespace

void Utente::pulsanteCellaAttiva(Grid* g, const QString& chiave) {
    const auto [i, linea] = cellaAttiva(g, chiave);
    richiedi(i.data(GridModel::lineRole(linea) + int(GridModel::CellButtonRole)).toBool(),
             QStringLiteral("la cella \"%1\" non ha un pulsante").arg(chiave));
    QPoint p = puntoCellaAttiva(g, chiave);
    // The button is drawn at the cell's right edge.
    p.setX(g->view()->visualRect(i).right() - 6);
    clicca(g->view()->viewport(), p);
}

void Utente::doppioClicCellaAttiva(Grid* g, const QString& chiave) {
    doppioClic(g->view()->viewport(), puntoCellaAttiva(g, chiave));
}

void Utente::cliccaCellaAttiva(Grid* g, const QString& chiave) {
    const auto [i, linea] = cellaAttiva(g, chiave);
    QTreeView* v = g->view();
    v->scrollTo(i);
    lascia();
    clicca(v->viewport(), centroLinea(v->visualRect(i), linea, i.data(GridModel::LinesRole).toInt()));
}

void Utente::spunta(Grid* g, const QString& chiave) {
    const auto [i, linea] = cellaAttiva(g, chiave);
    QTreeView* v = g->view();
    v->scrollTo(i);
    lascia();
    QStyleOptionViewItem opt;
    opt.initFrom(v->viewport());
    opt.rect = v->visualRect(i);
    if (const int n = i.data(GridModel::LinesRole).toInt(); n > 1) {
        // The line of the cell: its strip of the row, where the box is drawn.
        const QRect r = opt.rect;
        const int su = r.top() + r.height() * (linea - 1) / n, giu = r.top() + r.height() * linea / n;
        opt.rect = QRect(r.left(), su, r.width(), giu - su);
    }
    const int base = GridModel::lineRole(linea);
    richiedi(i.data(base + Qt::CheckStateRole).isValid(),
             QStringLiteral("la cella \"%1\" non è una casella da spuntare").arg(chiave));
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QVariant allinea = i.data(base + Qt::TextAlignmentRole);
    if (allinea.isValid()) opt.displayAlignment = allinea.value<Qt::Alignment>();
    opt.widget = v;
    const QRect box = v->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, v);
    clicca(v->viewport(), box.isValid() ? box.center() : opt.rect.center());
}

QString Utente::testoCellaAttiva(Grid* g, const QString& chiave) {
    const auto [i, linea] = cellaAttiva(g, chiave);
    return i.data(GridModel::lineRole(linea) + int(Qt::DisplayRole)).toString();
}

void Utente::compilaRiga(Grid* g, const QList<QPair<QString, QString>>& celle) {
    for (const auto& [chiave, testo] : celle) {
        cliccaCellaAttiva(g, chiave);
        scrivi(testo);
        premi(Qt::Key_Return);
    }
}

int Utente::righe(Grid* g) {
    return g->view()->model()->rowCount();
}

QString Utente::testoCella(Grid* g, int riga, const QString& intestazione) {
    QAbstractItemModel* m = g->view()->model();
    const int c = colonna(m, intestazione);
    return m->index(riga, c).data(Qt::DisplayRole).toString();
}

void Utente::conModali(const std::function<void()>& azione, std::vector<Modale> attese) {
    avviaControllo();
    Attesa a;
    a.coda = std::move(attese);
    Attesa* prima = corrente;
    corrente = &a;
    // A timer of this call's own: the one that found an enclosing modal window
    // does not fire again until its answer returns (Qt runs no timer inside its
    // own handler).
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [] { controlla(); });
    timer.start();
    try {
        azione();
        auto soloFacoltative = [&] {
            for (size_t i = a.prossimo; i < a.coda.size(); ++i)
                if (!a.coda[i].facoltativa) return false;
            return true;
        };
        aspetta([&] { return a.prossimo >= a.coda.size() || a.errore; }, soloFacoltative() ? 200 : 10000);
    } catch (...) {
        corrente = prima;
        if (a.errore) std::rethrow_exception(a.errore);
        throw;
    }
    corrente = prima;
    if (a.errore) std::rethrow_exception(a.errore);
    while (a.prossimo < a.coda.size() && a.coda[a.prossimo].facoltativa) ++a.prossimo;
    if (a.prossimo < a.coda.size())
        interrompi(QStringLiteral("attesa la finestra \"%1\", che non è apparsa")
                       .arg(a.coda[a.prossimo].descrizione));
    if (!inattese.isEmpty()) {
        const QString t = inattese.join(u'\n');
        inattese.clear();
        interrompi(t);
    }
}

QString Utente::testoMessaggio(QWidget* finestra) {
    if (auto* m = qobject_cast<QMessageBox*>(finestra)) return m->text();
    if (auto* d = qobject_cast<QInputDialog*>(finestra)) return d->labelText();
    return QString();
}

void Utente::rispondi(QWidget* finestra, const QString& pulsante) {
    for (QAbstractButton* b : finestra->findChildren<QAbstractButton*>()) {
        if (b->isVisible() && senzaAcceleratori(b->text()) == senzaAcceleratori(pulsante)) {
            clicca(b);
            return;
        }
    }
    QStringList visti;
    for (QAbstractButton* b : finestra->findChildren<QAbstractButton*>())
        if (b->isVisible()) visti << b->text();
    interrompi(QStringLiteral("nessun pulsante \"%1\" in %2 (pulsanti: %3)")
                   .arg(pulsante, descrivi(finestra), visti.join(QStringLiteral(", "))));
}

bool Utente::aspetta(const std::function<bool()>& condizione, int ms) {
    avviaControllo();
    return QTest::qWaitFor(condizione, ms);
}

void Utente::lascia(int ms) {
    QCoreApplication::processEvents();
    if (ms > 0) QTest::qWait(ms);
}

// --- what both days do the same way ---------------------------------------------------

using namespace Qt::StringLiterals;

// A page of a tab widget, its tab clicked.
void scheda(QTabWidget* t, const QString& titolo) {
    QTabBar* barra = t->tabBar();
    for (int i = 0; i < barra->count(); ++i)
        if (barra->tabText(i).remove(u'&') == titolo) {
            richiedi(barra->isTabEnabled(i), u"la scheda \"%1\" è disabilitata"_s.arg(titolo));
            Utente::clicca(barra, barra->tabRect(i).center());
            richiedi(t->currentIndex() == i, u"la scheda \"%1\" non si apre"_s.arg(titolo));
            return;
        }
    interrompi(u"nessuna scheda \"%1\""_s.arg(titolo));
}

// The page that holds the control scrolled with the mouse wheel (sideways, as a
// touchpad's swipe, for a page wider than its window) until the control shows.
void scorriFinoA(QWidget* w, Qt::Orientation verso) {
    QScrollArea* area = nullptr;
    for (QWidget* p = w->parentWidget(); p && !area; p = p->parentWidget())
        area = qobject_cast<QScrollArea*>(p);
    richiedi(area != nullptr, u"%1 non è in una pagina che scorre"_s.arg(w->objectName()));
    QWidget* v = area->viewport();
    const bool lato = verso == Qt::Horizontal;
    for (int i = 0; i < 100; ++i) {
        const QRect r(w->mapTo(v, QPoint(0, 0)), w->size());
        if (lato ? r.left() >= 0 && r.right() <= v->width() : v->rect().contains(r) || r.top() <= 0) return;
        const QPoint centro = v->rect().center();
        const QPoint giro = lato ? QPoint(r.left() < 0 ? 120 : -120, 0) : QPoint(0, -120);
        QWheelEvent rotella(centro, v->mapToGlobal(centro), QPoint(), giro, Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false);
        QApplication::sendEvent(v, &rotella);
        Utente::lascia();
    }
    interrompi(u"la pagina non scorre fino a %1"_s.arg(w->objectName()));
}

// A row shown anywhere in a tree list (under the rows the user expanded) that
// shows the text in some cell: clicked.
bool cliccaRigaAlbero(QTreeView* v, const QModelIndex& padre, const QString& testo) {
    QAbstractItemModel* m = v->model();
    for (int r = 0; r < m->rowCount(padre); ++r) {
        for (int c = 0; c < m->columnCount(padre); ++c) {
            const QModelIndex i = m->index(r, c, padre);
            if (!v->isColumnHidden(c) && i.data(Qt::DisplayRole).toString().contains(testo)) {
                v->scrollTo(i);
                Utente::lascia();
                Utente::clicca(v->viewport(), v->visualRect(i).center());
                return true;
            }
        }
        const QModelIndex figlio = m->index(r, 0, padre);
        if (v->isExpanded(figlio) && cliccaRigaAlbero(v, figlio, testo)) return true;
    }
    return false;
}

// The row of a list that shows the text in some cell: clicked.
void scegliRiga(Grid* elenco, const QString& testo) {
    QAbstractItemModel* m = elenco->view()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->index(r, c).data(Qt::DisplayRole).toString().contains(testo)) {
                elenco->view()->scrollTo(m->index(r, c));
                Utente::lascia();
                const QRect q = elenco->view()->visualRect(m->index(r, c));
                Utente::clicca(elenco->view()->viewport(), q.center());
                return;
            }
    // What the list shows instead, for the failure's message.
    QStringList mostrate;
    for (int r = 0; r < m->rowCount() && r < 10; ++r) {
        QStringList celle;
        for (int c = 0; c < m->columnCount(); ++c)
            if (!elenco->view()->isColumnHidden(c)) celle << m->index(r, c).data(Qt::DisplayRole).toString();
        mostrate << celle.join(u" | "_s);
    }
    interrompi(u"nessuna riga mostra \"%1\" (righe: %2)"_s.arg(testo, mostrate.join(u"; "_s)));
}

// The middle of a row of a list (its first shown cell).
QPoint puntoRiga(Grid* elenco, int riga) {
    QTreeView* v = elenco->view();
    const QModelIndex i = v->model()->index(riga, 0);
    v->scrollTo(i);
    Utente::lascia();
    for (int c = 0; c < v->model()->columnCount(); ++c)
        if (!v->isColumnHidden(c)) return v->visualRect(i.sibling(riga, c)).center();
    interrompi(u"la griglia %1 non mostra colonne"_s.arg(elenco->objectName()));
}

// A file dialog answered: the name typed over the one proposed, Enter.
void salvaCome(QWidget* m, const QString& file) {
    auto* d = qobject_cast<QFileDialog*>(m);
    richiedi(d != nullptr, u"non è la finestra di salvataggio: "_s + m->windowTitle());
    QStringList pulsanti;
    for (auto* box : d->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons()) pulsanti << b->text().remove(u'&');
    EXPECT_TRUE(pulsanti.contains(u"Salva"_s) && pulsanti.contains(u"Annulla"_s))
        << pulsanti.join(u',').toStdString();
    Utente::premi(Qt::Key_A, Qt::ControlModifier);
    Utente::scrivi(file);
    Utente::premi(Qt::Key_Return);
}

// The print viewer on screen (of that title when one is given); the step stops
// with the message when none shows.
QWidget* anteprimaAperta(const QString& messaggio, const QString& titolo) {
    QWidget* anteprima = nullptr;
    richiedi(Utente::aspetta([&] {
                 for (QWidget* t : QApplication::topLevelWidgets())
                     if (t->isVisible() && t->inherits("frmCRV") &&
                         (titolo.isEmpty() || t->windowTitle() == titolo))
                         anteprima = t;
                 return anteprima != nullptr;
             }),
             messaggio);
    return anteprima;
}

// The viewer's "Esporta PDF" written to that file through the save dialog, and
// the file's text read back (pdftotext -layout).
QString testoPdf(QWidget* anteprima, const QString& pdf, const QString& nonScritto) {
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Esporta PDF"_s, anteprima)); },
                      {{u"Esporta PDF"_s, [&](QWidget* m) { salvaCome(m, pdf); }}});
    richiedi(QFile::exists(pdf), nonScritto.isEmpty() ? u"il PDF non è scritto: "_s + pdf : nonScritto);
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    richiedi(p.waitForFinished(30000) && p.exitCode() == 0, u"pdftotext non legge il PDF"_s);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace giornata
