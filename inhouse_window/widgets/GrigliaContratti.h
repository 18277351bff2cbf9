#pragma once
// The contracts tab of the invoices window: the grid "dbgContratti" of the
// vendor's contract lines with their revaluation and renewal proposals, its
// toolbar, and the ISTAT and proposal frames whose values the toolbar's
// "Elabora" hands to the billing engine. How each row is shown is the in-house
// row rule (Interna::InizializzaRigaContratto); the grid only applies it.

#include "common/grid/GridBand.h"

#include <QWidget>
#include <optional>

class claAutorizzazione;
class Grid;
class GridRow;
class Prompt;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class frmProposte;
class ucoData;
class ucoToolbar;

class GrigliaContratti : public QWidget {
    Q_OBJECT
  public:
    explicit GrigliaContratti(QWidget* parent = nullptr);
    // With the window's rights: "Modifica" only with the change right; rows added
    // or deleted only with those rights (and where the rows' source allows it).
    GrigliaContratti(const claAutorizzazione& diritti, QWidget* parent);

    // Reads the contract lines again; the active row is kept when it is still there.
    // With a letter kind chosen, the rows are those of the proposals frame's query.
    void CaricaGrigliaContratti();
    Grid* griglia() const { return dbgContratti_; }
    frmProposte* proposte() const { return proposte_; }
    // The letter type chosen (0 "Proposta", 1 "Scheda CIG", 2 "Testo libero";
    // -1 none): the proposal columns are shown for "Proposta" only, the ISTAT
    // frame is closed for every letter, and "Elabora" recalculates the renewal
    // proposals for "Proposta", the ISTAT revaluation otherwise.
    void TipoLettera(int indice);

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void Pulsante(const QString& chiave);
    // "Elabora": the proposals' recalculation with the "Proposta" letter, the
    // ISTAT update otherwise; each asks first and changes nothing on No.
    void Elabora();
    void ElaboraProposte(Prompt& p);
    void ElaboraIstat(Prompt& p, int anno);
    // Shows the band's rows (none after a failed read); `lettera`: of a letter kind's query.
    void Carica(std::optional<GridBand> banda, bool lettera);
    void Modifica(bool attiva);
    void InizializzaRiga(GridRow& r);
    void ColonneProposta();

    Grid* dbgContratti_;
    ucoToolbar* ucoTbFendriContratti_;
    QGroupBox *fraIstat_, *frmProposte_;
    QLineEdit *txtAnnoISTAT_, *txtISTAT_, *txtPerc1_, *txtPerc2_;
    QCheckBox* chkAggISTAT_;
    ucoData* ucoDataCtrl_;
    frmProposte* proposte_;
    int tipoLettera_ = -1;
    bool inserisci_ = true, modifica_ = true, elimina_ = true;
};
