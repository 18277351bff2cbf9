#pragma once
// The main window's menu tree and toolbar as data. Every item has a name, which
// is also the procedure name under which users and groups receive rights, a
// caption, its parent, its visibility at start and its command: the window it
// opens, how instances of that window are kept, and the properties set on it
// before it is shown. Items whose command does more than open a window are
// marked special; the main window (or the subsystem that owns them) runs them.

#include <QString>
#include <QVariantMap>
#include <QVector>

enum class Istanza {
    Nessuna,   // separator, submenu or a command that opens no window by itself
    Singola,   // the class's one shared instance
    Nuova,     // a new instance at every click
    Tenuta,    // one instance per menu item, created at the first click and reused
    Etichetta  // one instance per tag among the open windows
};

struct VoceMenu {
    QString Nome;           // item name, also the procedure name of the rights
    int Indice = -1;        // element of an item array (mnuRicevute(0)), -1 for a plain item
    QString Didascalia;     // caption; "-" for a separator
    QString Sotto;          // parent item, empty for the menus of the bar
    bool Nascosta = false;  // hidden at start
    QString Finestra;       // window class opened, empty when none
    Istanza Politica = Istanza::Nessuna;
    QString Tag;  // tag of Istanza::Etichetta
    bool Modale = false;
    bool Libera = false;    // shown without the main window as owner
    QVariantMap Proprieta;  // set on the window before it is shown (Elaborazione, Nome, Tipo...)
    bool Speciale = false;  // the command does more than open the window

    bool separatore() const { return Didascalia == QStringLiteral("-"); }
    // The object name of the item: the name, with "_<index>" for an array element.
    QString nomeOggetto() const { return Indice < 0 ? Nome : Nome + u'_' + QString::number(Indice); }
};

struct PulsanteToolbar {
    QString Key;
    QString Caption;
    QString Image;
    QString Tooltip;
    QString Tag;            // the menu item whose rights and rules the button follows
    bool Nascosto = false;  // added hidden (the rules show it)
    bool separatore() const { return Key.startsWith(QStringLiteral("Sep")); }
};

namespace Globale {

// The menu tree, in the window's order: each menu of the bar followed by its
// items, depth first.
const QVector<VoceMenu>& VociMenu();

// The toolbar buttons of the edition, in order (the economic-only edition has
// no budget, determination, commitment, assessment, quick-entry or order buttons).
QVector<PulsanteToolbar> PulsantiToolbar(bool economicaSola);

// True when some item of the tree has the given item as its parent.
bool HaSottovoci(const QString& nome);

}  // namespace Globale
