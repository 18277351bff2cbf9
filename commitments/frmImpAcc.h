#pragma once
// The commitments window (frmImpegni) and the assessments window
// (frmAccertamenti): one window for both sides. Tab 0 searches the year's
// records and lists them with their totals, tab 1 hosts the side's editor, tab 2
// is the modify mode's (changes of party, accounts, centre and unit carried
// into the linked journal entries and orders), tab 3 lists the year-end cost or
// revenue postings of a record carried over. The toolbar searches, forwards the
// editing commands to the editor, prints and exports.
//
// Each window exists once per running program; other windows show it and call
// Apri with a number.

#include "commitments/ucoImpAcc.h"
#include "common/security/claAutorizzazione.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>
#include <memory>

class Grid;
class GridRow;
class QAction;
class QMenu;
class ucoImpAcc;
class frmCRV;
namespace Ui {
class frmImpAcc;
}

class frmImpAcc : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool ModificaPN READ ModificaPN WRITE ModificaPN)
  public:
    ~frmImpAcc() override;

    // Modify mode; it takes effect when set before the window loads (the menu's
    // factory passes it to the constructor). Reset when the window unloads.
    bool ModificaPN() const { return modificaPN_; }
    void ModificaPN(bool v);

    // Shows one record of the current year: toolbar hidden for good, tab 1
    // shown and tab 0 disabled; no search.
    void Apri(int NumReg);

    // The window becoming active (the main area calls it; tests too).
    void Form_Activate();
    // Commands of the toolbar, by key; of the "Nuovo" menu, by the item's text.
    void Toolbar_ButtonClick(const QString& chiave);
    void Toolbar_ButtonMenuClick(const QString& voce);
    // Commands of the modify toolbar ("Salva", "Annulla").
    void ucoToolbarMod_ButtonClick(const QString& chiave);

    // Search with the filters, when armed.
    void EseguiRicerca();
    // Tab 3 for the active record of the list.
    void CaricaCostiRicavi();

    // Modify mode.
    void ApriModifica();
    [[nodiscard]] bool SalvaModifica();
    [[nodiscard]] bool SalvaModificaLiquidazione();

    // Prints and exports.
    frmCRV* StampaScheda(bool PDF);
    void EsportaElenco();
    void EsportaQuote();

    // The last search's conditions (" WHERE ... = ?" and the values).
    QString CondizioniRicerca() const { return condizioni_; }
    QVariantList ValoriRicerca() const { return valori_; }

    const LatoEditore& lato() const { return lato_; }
    ucoImpAcc* editor() const { return editor_; }
    Grid* dbgRicerca() const;
    Grid* dbgIACR() const;
    QAction* pulsante(const QString& chiave) const;

  protected:
    frmImpAcc(Lato lato, bool modificaPN, QWidget* parent);
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void Form_Load();
    void ImpostaFinestra();
    void ImpostaGrigliaRicerca();
    void ImpostaGrigliaCosti();
    // The conditions of the filter boxes (with the state one unless senzaStato).
    void Condizioni(QString& sql, QVariantList& valori, bool senzaStato) const;
    void dbgRicerca_InitializeRow(GridRow& riga);
    void dbgRicerca_AfterRowActivate(GridRow& riga);
    void dbgRicerca_DblClick();
    void dbgIACR_InitializeRow(GridRow& riga);
    void tabImpAcc_Click(int indice);
    void ucoPdcF_AfterClick();
    void ChiudiModifica();
    void AbilitaComandi(bool abilita);
    void Arma();
    QString parola() const;   // "Impegno", "Accertamento"
    QString plurale() const;  // "Impegni", "Accertamenti"

    const LatoEditore& lato_;
    std::unique_ptr<Ui::frmImpAcc> ui_;
    ucoImpAcc* editor_ = nullptr;
    QMenu* menuNuovo_ = nullptr;
    claAutorizzazione aut_;
    bool modificaPN_ = false;
    bool caricato_ = false;
    bool armata_ = false;
    bool soppressione_ = false;
    bool primaAttivazione_ = false;
    bool flagCliFor_ = false;
    bool flagModifica_ = false;
    int bandaModifica_ = -1;
    QVariantMap rigaModifica_;  // what the modification started from
    QString condizioni_;
    QVariantList valori_;
};
