#pragma once
// What the signed-in user may do on one menu item (a procedure). Windows own one
// instance, ask it once when they load and show or hide their commands from it;
// Globale::AggiungiPulsante hides the toolbar buttons it does not allow.
//
// An instance made with no catalogue (claAutorizzazione{}) holds every right and
// knows no procedure: windows that need no rights use it. Made over the
// catalogue, it starts from the signed-in user's default rights and reads the
// procedures with their user and group rights once; Autorizzazione then answers
// for any procedure without reading the database again. Rights changed later
// apply to instances made afterwards.
//
// Look-up of a procedure: its user rows come before its group rows, and among
// each kind the rows of the current entity come before the rows for every
// entity; the first that matches decides. A procedure without a matching row
// takes its parent's, up to the top of the menu tree, where the defaults remain.
// A read-only user never gets insert, modify or delete, whatever a row says.
// The look-up fails closed: when the rights could not be read, nothing is granted.

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>
#include <memory>

namespace db {
class Connection;
}

class claAutorizzazione {
  public:
    bool FlVisualizza = true;      // may see and open
    bool flInserisci = true;       // may insert
    bool FlModifica = true;        // may modify
    bool FlElimina = true;         // may delete
    bool FlStampa = true;          // may print
    bool FlAdministrator = false;  // the procedure, or an ancestor on the way, is reserved to administrators

    // Every right, no procedure known.
    claAutorizzazione() = default;
    // Fixed rights, no procedure known.
    claAutorizzazione(bool visualizza, bool inserisci, bool modifica, bool elimina, bool stampa,
                      bool administrator = false);
    // The signed-in user's defaults and the rights of the catalogue. A failed read
    // shows its error and leaves an instance that grants nothing.
    explicit claAutorizzazione(db::Connection& catalogo);
    // Over the run's catalogue connection (grants nothing when none is open).
    static claAutorizzazione Crea();

    // Sets the six fields for this user and group on this procedure and the
    // current entity.
    void Autorizzazione(const QString& Utente, const QString& Procedura, const QString& Gruppo);
    // True when some procedure has this one as its parent (the item heads a submenu).
    [[nodiscard]] bool IsMenuPadre(const QString& Procedura) const;

    // True when the rights of the catalogue were read.
    bool caricato() const { return dati_ != nullptr; }

    // One rights row of a procedure (a user's or a group's).
    struct Diritti {
        QString chi;      // user or group name
        int azienda = 0;  // 0: every entity
        bool visualizza = false, inserisci = false, modifica = false, elimina = false, stampa = false;
    };
    struct Procedura {
        QString padre;
        bool administrator = false;
        QVector<Diritti> utenti;
        QVector<Diritti> gruppi;
    };

  private:
    void impostaPredefiniti();
    void negaTutto();

    struct Dati {
        QHash<QString, Procedura> procedure;
        QHash<QString, int> figli;  // procedure -> number of children
    };
    std::shared_ptr<const Dati> dati_;
    bool errore_ = false;  // the rights could not be read: nothing is granted
};

namespace Globale {
// Autorizzazione with the signed-in user's name and group.
void Autorizza(claAutorizzazione& autorizzazione, const QString& procedura);
}  // namespace Globale
