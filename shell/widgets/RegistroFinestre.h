#pragma once
// The one registry through which the main window opens the program's windows.
// Subsystems register, when the program starts, a factory per window class
// (or per menu item name, where an item's window is made differently) and,
// for items whose command does more than open a window, a command per item
// name. An item with neither says in one plain line that it is not available
// in this build.

#include "shell/MenuPrincipale.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QWidget;

struct FabbricaFinestra {
    // A new instance, not shown yet; it receives the properties the item sets,
    // for windows that need their mode when they are made.
    std::function<QWidget*(const QVariantMap& proprieta)> crea;
    // Sets the item's properties on a new or already open instance; when not
    // given, each property is set as the Qt property of that name.
    std::function<void(QWidget*, const QVariantMap&)> imposta;
};

using ComandoMenu = std::function<void(const VoceMenu&)>;

namespace RegistroFinestre {

void registraFinestra(const QString& nome, FabbricaFinestra fabbrica);
void registraFinestra(const QString& nome, std::function<QWidget*()> crea);

// The windows of the base that the menus open (printer settings).
void registraFinestreBase();
void registraComando(const QString& voce, ComandoMenu comando);
// Removes a registration (windows or commands of that name).
void rimuovi(const QString& nome);

// Nullptr when nothing is registered under the name.
const FabbricaFinestra* finestra(const QString& nome);
const ComandoMenu* comando(const QString& voce);

// The factory of an item: by its object name, its name, then its window class.
const FabbricaFinestra* finestraDi(const VoceMenu& v);
// The command registered for an item, by its object name then its name.
const ComandoMenu* comandoDi(const VoceMenu& v);

// Sets each property as the Qt property of that name.
void impostaProprieta(QWidget* w, const QVariantMap& proprieta);

// A new instance of a registered window with the properties set, not shown yet
// and deleted when closed; nullptr when nothing is registered under the name.
QWidget* creaFinestra(const QString& nome, const QVariantMap& proprieta);

}  // namespace RegistroFinestre
