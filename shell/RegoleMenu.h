#pragma once
// Which menu items and toolbar buttons the signed-in user sees and may click:
// rights per item, the body's switches, its customer code, the edition and the
// fiscal year. The rules take their inputs as plain data: the rights through a
// function asked per item name, the switches as a struct the caller fills from
// the parameter table, the body settings and the fiscal year. They only set
// visible and enabled states; windows check the same rights again when they load.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// What the signed-in user may do on one procedure (menu item).
struct Diritti {
    bool FlVisualizza = true;
    bool flInserisci = true;
    bool FlModifica = true;
    bool FlElimina = true;
    bool FlStampa = true;
    bool FlAdministrator = false;  // the procedure, or an ancestor, is reserved to administrators
};

// The rights of the signed-in user on a procedure, and whether a procedure heads
// others in the procedure tree. Either may throw: that item's step is skipped.
using FonteDiritti = std::function<Diritti(const QString& procedura)>;
using FonteMenuPadre = std::function<bool(const QString& procedura)>;

// The body's switches the rules and commands read.
struct Interruttori {
    // Parameters of the entity (table Abilitazioni).
    bool FatturaPA = false;
    bool PagoPA = false;
    bool BudgetCorsi = false;
    bool ImpegniCoGe = false;
    bool DL190_Appalti = false;
    bool GestioneSoci = false;
    int CertificazioneCredito = 0;
    QString ImportaFatture;
    QString ImportaMavCBI;
    QString AlboLumo;
    QString Vendamo;
    QString CodOrdineFPC;
    // Body settings (table Ente).
    QString CodCliente;
    bool FlGestFendri = false;
    QString GestIVA;
    QString FpaWsCliente;
    QString FpaWsPwdS;
    QString RagSoc;
    QString CodFisc;
    // Switches of the fiscal year (table Esercizi).
    bool GestCdC = false;
    bool GestCdR = false;
};

// Everything the rules read, besides the items themselves.
struct ContestoRegole {
    FonteDiritti diritti;
    FonteMenuPadre menuPadre;
    Interruttori interruttori;
    bool Administrator = false;  // the signed-in user
    bool FlCoGe = false;         // economic-only edition
    bool FlInterna = false;      // the maker's in-house edition
    bool FlDebug = false;
    QStringList MenuNascostiCoGe;  // items the economic-only edition hides
};

// The state of one menu item or toolbar button, by name (key and tag for buttons).
struct StatoVoce {
    QString nome;  // item name; for a button its Key
    QString tag;   // for a button the menu item it follows
    bool visibile = true;
    bool abilitato = true;
};

namespace RegoleMenu {

// The menu rules over every item, in the window's order. Separators are left alone.
void ApplicaMenu(QVector<StatoVoce>& voci, const ContestoRegole& c);
// The toolbar rules over every button.
void ApplicaToolbar(QVector<StatoVoce>& pulsanti, const ContestoRegole& c);
// The items that depend on the fiscal year.
void ApplicaAnno(QVector<StatoVoce>& voci, int anno, const ContestoRegole& c);

// --- where the run's inputs come from --------------------------------------------

// The rights of the signed-in user; until installed, the defaults of a user
// without rights rows (everything, less the writes for a read-only user).
void setFonteDiritti(FonteDiritti diritti, FonteMenuPadre menuPadre = {});

// The inputs as the run has them now.
ContestoRegole ContestoCorrente();
// The switches: the parameters of the open entity, completed by the body's
// services with the body settings and the fiscal year's switches.
Interruttori LeggiInterruttori();

// The window that applies the rules to its items (the main window installs itself).
struct Bersaglio {
    std::function<void(const ContestoRegole&)> menu;
    std::function<void(int anno, const ContestoRegole&)> anno;
};
void setBersaglio(Bersaglio b);

}  // namespace RegoleMenu

namespace Globale {
// After an entity has been opened: rights, switches, customer code and edition.
void ImpostaMenu();
// After a fiscal year has been chosen: the year-dependent items.
void ImpostaMenuAnno();
}  // namespace Globale
