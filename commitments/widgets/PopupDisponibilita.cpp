#include "commitments/widgets/PopupDisponibilita.h"

namespace Disponibilita {

namespace {
// Until the budget window's pop-up is in this build the editors show nothing.
class PopupAssente : public PopupDisponibilita {
  public:
    void Display(const DatiDisponibilita&) override {}
    void DisplayCdR(int) override {}
    void DisplayUPB(int) override {}
    void Svuota() override {}
    void Chiudi() override {}
};
}  // namespace

PopupDisponibilita& Popup() {
    static PopupAssente popup;
    return popup;
}

}  // namespace Disponibilita
