#pragma once
// The elaboration window, "Elaborazioni Contabili": one frame for the year-end
// and bulk elaborations of the accounting year. Whoever opens it sets its mode
// through Elaborazione (0..23) before it is shown; the mode table
// (widgets/ModiElabora.h) gives the caption, the pages shown, the rights item and
// the tooltips, and the mode's registered handlers do its work. The window shows
// and forwards: the rules live in the engines the handlers call.

#include "common/security/claAutorizzazione.h"

#include <QWidget>
#include <memory>

class QAction;

namespace Ui {
class frmElabora;
}

class frmElabora : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Elaborazione READ elaborazione WRITE setElaborazione)
  public:
    explicit frmElabora(QWidget* parent = nullptr);
    ~frmElabora() override;

    // Selects the mode and sets the window up for it; set once, before showing.
    void setElaborazione(int elaborazione);
    int elaborazione() const { return elaborazione_; }

    int CliForIvaS = 0;  // party preset for mode 22; 0 = none
    bool flOk = false;   // reset on every activation; set by a posting mode

    // The toolbar's buttons by key: "Annulla", "Calcola", "Elabora", "Salva",
    // "Dividi", "Espandi", "Raggruppa".
    void Toolbar_ButtonClick(const QString& chiave);
    // Shows or hides a toolbar button; a button stays hidden when the user lacks
    // the right it was added with.
    void MostraPulsante(const QString& chiave, bool visibile);
    QAction* Pulsante(const QString& chiave) const;
    // "Annulla": the controls tagged "CMB" lose their choice, those tagged "BL"
    // are emptied, the pending edits of the grids are dropped.
    void Annulla();

    // The registration date typed on page 0 ("dd/mm/yyyy", or what was typed).
    QString DataReg() const;
    // The frame "Opzioni di elaborazione" of page 0.
    void AbilitaOpzioni(bool abilita);
    const claAutorizzazione& Autorizzazione() const { return autorizzazione_; }
    Ui::frmElabora& Controlli() { return *ui_; }

  protected:
    bool event(QEvent* e) override;

  private:
    bool diritto(int tipo) const;

    std::unique_ptr<Ui::frmElabora> ui_;
    claAutorizzazione autorizzazione_;
    int elaborazione_ = -1;
};
