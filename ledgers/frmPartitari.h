#pragma once
// The window "Visualizzazione Partitari": for the current fiscal year, the
// movements behind one account or one party with running balances (tab 0), the
// status of a financial chapter with the lists behind it (tab 1), the cost-centre
// ledger (tab 2) and the liquidations and registrations of a party (tab 3). Every
// list is loaded by "Trova" only; a double click opens the source document.
//
// Picker mode: a caller sets the window's Tag to "HELP" and shows it modally; a
// double click on a row of the account ledger stores its entry number and year
// in NumRegPN and AnnoPN and closes the window (0 and 0: nothing chosen).

#include "common/security/claAutorizzazione.h"
#include "ledgers/Partitari.h"

#include <QWidget>
#include <memory>

class claGestFin;
class Grid;
class GridRow;
class QLineEdit;

namespace Ui {
class frmPartitari;
}

class frmPartitari : public QWidget {
    Q_OBJECT
  public:
    explicit frmPartitari(QWidget* parent = nullptr);
    ~frmPartitari() override;

    // The entry chosen in picker mode; 0 until a choice is made.
    int NumRegPN = 0;
    int AnnoPN = 0;

    // Tabs of tabPartitari and of the inner tabPdcF.
    enum Scheda { SchedaEP = 0, SchedaFinanziari = 1, SchedaCdC = 2, SchedaLiquidazioni = 3 };
    enum SchedaCapitolo {
        Impegni = 0,
        Accertamenti = 1,
        Mandati = 2,
        Reversali = 3,
        PrimaNota = 4,
        Residui = 5,
        Riepilogo = 6,
        Variazioni = 7
    };

    void Toolbar_ButtonClick(const QString& chiave);
    void tabPartitari_Click(int scheda);
    // The ledger of the chosen account or party.
    void CercaMovimentiEP();
    // The ledger sorted on a column (the same column again turns the order round);
    // the running balance follows the order shown.
    void RicalcolaSaldi(const QString& colonna);
    // The status of the chosen financial account: the panel and the seven lists.
    void CaricaSituazioneCapitolo();
    void EsportaGriglia();
    // The cost-centre ledger of the chosen centre; its pending change written.
    void CercaMovimentiCdC();
    // The cost-centre ledger sorted on a column (the same column again turns the
    // order round), the running balance in the order shown.
    void RiordinaCdC(const QString& colonna);
    bool SalvaCdC();
    // The liquidations and registrations of the chosen party, with the order rows
    // that settle them; the grid starts collapsed.
    void CercaLiquidazioni();

    // The grid in view for the export; null when the summary panel is shown.
    Grid* grigliaInVista() const;
    bool modalitaHelp() const;
    int argomentoGuida() const { return argomentoGuida_; }
    const Partitari::OrdineEP& ordineEP() const { return ordineEP_; }

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void ImpostaForm();
    void dbgEP_InitializeRow(GridRow& r);
    void dbgF_InitializeRow(GridRow& r);
    void dbgVar_InitializeRow(GridRow& r);
    void dbgEP_DblClick(GridRow& r);
    void dbgCdC_InitializeRow(GridRow& r);
    void dbgCdC_ClickCellButton(GridRow& r, const QString& colonna);
    void dbgCapitolo_DblClick(int scheda, GridRow& r);
    void dbgLiquidazioni_InitializeRow(GridRow& r);
    void dbgLiquidazioni_DblClick(GridRow& r);
    void mostraNormale();
    void caricaEP();
    void caricaCdC();
    void mostraPannello(const claGestFin& g);
    void impostaGrigliaLista(Grid& g);
    template <class T>
    T* c(const char* nome) const;

    std::unique_ptr<Ui::frmPartitari> ui_;
    claAutorizzazione autorizzazione_;
    std::unique_ptr<claGestFin> gestFin_;
    Partitari::FiltroEP filtroEP_;
    Partitari::OrdineEP ordineEP_;
    Partitari::FiltroCdC filtroCdC_;
    Partitari::OrdineEP ordineCdC_;
    bool epCaricato_ = false;
    QString tipoCapitolo_;
    int argomentoGuida_ = 0;
};

// Registers the window that the menu item "Partitari" and the main toolbar open.
void RegistraFinestraPartitari();
