#pragma once
// A user at the keyboard and mouse, for tests that drive the whole program.
//
// Every key goes to the widget that has the focus at that moment, as a
// keyboard sends it; a control is found by its caption or object name in the
// window the user works in and clicked at its visible position (the click is
// refused when another widget covers that point). Nothing here calls a
// window's method or sets a value.
//
// A modal window blocks the click or key that opens it, so what the user does
// in it is given beforehand: `Utente::conModali(azione, {finestre...})` runs
// the action and, as each modal window becomes the active modal one, the next
// handler of the list, which answers it with keys and clicks (and may open
// further modal windows the same way). A modal window nobody expected fails the
// step with its title and text and is closed, so that a run never hangs.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <vector>

class QAbstractButton;
class QAction;
class QModelIndex;
class QTabWidget;
class QTreeView;
class Grid;

namespace giornata {

// A step that cannot go on: the message says what the user saw.
struct Interrotto : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A step that stops on a known fault of the program, not mended yet.
struct Saltato : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void interrompi(const QString& messaggio);
[[noreturn]] void salta(const QString& motivo);
inline void richiedi(bool condizione, const QString& messaggio) {
    if (!condizione) interrompi(messaggio);
}

// One modal window expected: what the step calls it, and what the user does in it.
// A context menu (a popup that blocks like a modal window) when `tendina` is set.
struct Modale {
    QString descrizione;
    std::function<void(QWidget*)> risposta;
    bool tendina = false;
    // Not an error when it never appears.
    bool facoltativa = false;
};

class Utente {
  public:
    // The window the user works in: the active modal window, else the active window.
    static QWidget* finestra();
    // The widget that has the keyboard focus.
    static QWidget* fuoco();

    // Alt+F4 on a window of its own (not one inside the main window): the
    // window manager asks the window to close, as its title bar's close box.
    static void chiudiFinestra(QWidget* finestra);
    // Keys, each to the widget with the focus at the moment it is pressed.
    static void premi(Qt::Key tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier);
    static void scrivi(const QString& testo);

    // Finds, in `in` (the user's window when null), a visible control whose
    // object name is `nome` or whose caption (without its '&' marks) is `nome`.
    static QWidget* trova(const QString& nome, QWidget* in = nullptr);
    template <class T>
    static T* trova(const QString& nome, QWidget* in = nullptr) {
        QWidget* w = trova(nome, in);
        T* t = qobject_cast<T*>(w);
        richiedi(t != nullptr, QStringLiteral("il controllo \"%1\" non è del tipo atteso").arg(nome));
        return t;
    }
    // The control of a toolbar action found by its key, text or tool tip.
    static QWidget* pulsanteBarra(const QString& nome, QWidget* in = nullptr);

    // A click at the widget's visible position (its centre unless given).
    static void clicca(QWidget* w, QPoint pos = QPoint(-1, -1));
    static void doppioClic(QWidget* w, QPoint pos = QPoint(-1, -1));
    static void cliccaDestro(QWidget* w, QPoint pos = QPoint(-1, -1));
    // The context menu of the grid's active row, and its item of that caption.
    static void menuContestuale(Grid* g, const QString& voce);
    // A control found by name or caption; one that hands its input to a box of
    // its own (a date, a look-up) is clicked on that box, where the user sees it.
    static void clicca(const QString& nome, QWidget* in = nullptr);

    // The main window's menu: each caption of the path clicked in turn.
    static void menu(QWidget* principale, const QStringList& percorso);
    // A combo box opened with a click and its item of that text clicked.
    static void scegliDaLista(QWidget* combo, const QString& voce);
    // An item of an open popup menu, clicked.
    static void voceTendina(QWidget* tendina, const QString& voce);

    // A grid's cell: the column by its header caption, the row by its position
    // among the rows shown (band 0). Clicking it makes it the active cell.
    static QPoint puntoCella(Grid* g, int riga, const QString& intestazione);
    static void cliccaCella(Grid* g, int riga, const QString& intestazione);
    static int righe(Grid* g);
    // A cell of the grid's active row, by its column's key (either line of a
    // two-line row); clicked, or its text as shown.
    static void cliccaCellaAttiva(Grid* g, const QString& chiave);
    static void doppioClicCellaAttiva(Grid* g, const QString& chiave);
    // The "..." button drawn at the right of a cell of the active row, clicked.
    static void pulsanteCellaAttiva(Grid* g, const QString& chiave);
    static QString testoCellaAttiva(Grid* g, const QString& chiave);
    // A check cell of the active row: a click on its box.
    static void spunta(Grid* g, const QString& chiave);
    // Types each value into its cell of the active row: a click on the cell, the
    // text, Enter.
    static void compilaRiga(Grid* g, const QList<QPair<QString, QString>>& celle);
    // The text the grid shows in a cell.
    static QString testoCella(Grid* g, int riga, const QString& intestazione);

    // Runs the action; the modal windows it opens are answered in order by the
    // handlers given. Fails when one of them never appeared.
    static void conModali(const std::function<void()>& azione, std::vector<Modale> attese);
    // A message box's text (an input box's question), and a click on its button of that caption.
    static QString testoMessaggio(QWidget* finestra);
    static void rispondi(QWidget* finestra, const QString& pulsante);

    // Lets the event loop run until the condition holds (or the time runs out).
    static bool aspetta(const std::function<bool()>& condizione, int ms = 5000);
    // Lets pending events run (paints, queued calls).
    static void lascia(int ms = 0);
};

// What both keyboard days do the same way, through the user above.

// A page of a tab widget, its tab clicked.
void scheda(QTabWidget* t, const QString& titolo);
// The page that holds the control scrolled down with the mouse wheel until the
// control shows whole (sideways, for a page wider than its window: until it shows).
void scorriFinoA(QWidget* w, Qt::Orientation verso = Qt::Vertical);
// A row shown anywhere in a tree list (under the rows the user expanded) that
// shows the text in some cell: clicked.
bool cliccaRigaAlbero(QTreeView* v, const QModelIndex& padre, const QString& testo);
// The row of a list that shows the text in some cell: clicked; the step stops
// naming what the list shows when none does.
void scegliRiga(Grid* elenco, const QString& testo);
// The middle of a row of a list (its first shown cell).
QPoint puntoRiga(Grid* elenco, int riga);
// A file dialog answered: the name typed over the one proposed, Enter.
void salvaCome(QWidget* m, const QString& file);
// The print viewer on screen (of that title when one is given); the step stops
// with the message when none shows.
QWidget* anteprimaAperta(const QString& messaggio, const QString& titolo = {});
// The viewer's "Esporta PDF" written to that file through the save dialog, and
// the file's text read back (pdftotext -layout); `nonScritto` is the step's
// message when no file is written.
QString testoPdf(QWidget* anteprima, const QString& pdf, const QString& nonScritto = {});

}  // namespace giornata
