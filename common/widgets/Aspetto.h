#pragma once
// The look every window shares: the flat or three-dimensional controls and their
// borders chosen in "Personalizza" (settings "ControlStyle", "ControlBorder" of
// section "Options"), the centring of a window, the toolbar buttons with the
// main window's images and the user's rights.
//
// A window calls, while it loads:
//
//     Globale::ImpostaAspettoForm(this);
//     Globale::CentraForm(this);
//     Globale::AggiungiPulsante(ui->Toolbar, "Nuovo", "Nuovo", "Nuovo",
//                               "Inserisci una nuova riga", autorizzazione, 1);

#include "common/security/claAutorizzazione.h"

#include <QHash>
#include <QIcon>
#include <QString>

class QAction;
class QToolBar;
class QWidget;

// The control settings in force (read from the settings at each call, so that
// what "Personalizza" saved applies to the next window laid out).
struct OpzioniControlli {
    int ControlStyle = 1;   // 1 three-dimensional, 0 flat
    int ControlBorder = 1;  // 1 single-line border, 0 none
    static OpzioniControlli leggi();
};

// The 16-pixel images of the toolbars, by key ("Nuovo", "Conferma", "Salva",
// "Fonts", "Colori", "Indietro" ...). The main window may replace or add images;
// the standard keys have an image of the desktop's style from the start, and
// "Lock" (locked rows and cells) a padlock drawn here.
class ImmaginiPN16 {
  public:
    QIcon immagine(const QString& chiave) const;
    void imposta(const QString& chiave, const QIcon& icona);
    bool contiene(const QString& chiave) const;

  private:
    QHash<QString, QIcon> icone_;
    mutable QHash<QString, QIcon> proprie_;  // the standard images, made once
};

namespace Globale {

// The look of every control of the window.
void ImpostaAspettoForm(QWidget* form);
// The look of one control by its kind: text boxes, framed labels, combos, check
// boxes, option buttons, frames (which take the window's back colour) and tabs.
void ImpostaAspettoControllo(QWidget* controllo);
void ImpostaAspettoControllo(QWidget* controllo, const OpzioniControlli& opzioni);

// Centres the window in the main window's free area (the area of the child windows
// for one of them), never beyond its left or top edge. Its size does not change.
void CentraForm(QWidget* form);

// The image list of the toolbars.
ImmaginiPN16& ListaImmagini();

// A toolbar caption held in exactly 14 characters: padded with blanks or cut.
QString Didascalia14(const QString& testo);

// Adds a button (an action whose objectName and data are the key) at the end of the
// toolbar. It is hidden, though present, unless the kind's right holds: 0 view,
// 1 insert, 2 modify, 3 delete, 4 print, 5 always, 6 administrator; any other kind
// never. Returns the button.
QAction* AggiungiPulsante(QToolBar* barra, const QString& chiave, const QString& didascalia,
                          const QString& chiaveImmagine, const QString& tooltip,
                          const claAutorizzazione& autorizzazione, int tipo);
// The button of a toolbar by its key; null when absent.
QAction* Pulsante(QToolBar* barra, const QString& chiave);

}  // namespace Globale

namespace Condivisa {
// True when the system knows a font of that name (without regard to case).
bool EsisteFont(const QString& nome);
}  // namespace Condivisa
