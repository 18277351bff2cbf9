#pragma once
// The availability pop-up as the commitment editor drives it: the account,
// centre and unit of the row being edited and the date the figures run to. One
// pop-up serves every editor of the program: the last that filled it decides
// what it shows.

#include <QDate>
#include <QString>

struct DatiDisponibilita {
    QString Descrizione;
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    int CodCdR = 0, CodUPB = 0;
    QDate DataFin;
};

class PopupDisponibilita {
  public:
    virtual ~PopupDisponibilita() = default;
    // Shows the pop-up (not modal, over the main window) with the figures of the account.
    virtual void Display(const DatiDisponibilita& dati) = 0;
    // The responsibility centre or the budget unit changed on the same account.
    virtual void DisplayCdR(int CodCdR) = 0;
    virtual void DisplayUPB(int CodUPB) = 0;
    // Forgets the figures shown, so that the next display reads them again (a row
    // was written).
    virtual void Svuota() = 0;
    virtual void Chiudi() = 0;
};

namespace Disponibilita {
// The program's one pop-up.
PopupDisponibilita& Popup();
}  // namespace Disponibilita
