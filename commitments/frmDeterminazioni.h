#pragma once
// The determinations window ("Determinazioni"): searches the spending
// determinations of the current fiscal year, shows one with the commitments and
// assessments attached to it, creates, modifies, saves and deletes it, creates
// and works on its commitments and assessments through the hosted editors, prints
// it with its budget position and exports the list.
//
// Tab 0 holds the filters and the result grid, tab 1 the determination's fields
// and the grid of its documents, tabs 2 and 3 the commitment and the assessment
// editor. The window never writes Impegni or Accertamenti itself: it fills the
// editor's presets, sets its FlDeterminazioni and forwards the toolbar's command.

#include "common/report/LavoroStampa.h"

#include <optional>
#include "common/security/claAutorizzazione.h"

#include <QWidget>
#include <memory>

class Grid;
class GridRow;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolBar;
class ucoAccertamenti;
class ucoCIG;
class ucoCliFor;
class ucoData;
class ucoDelibera;
class ucoImpAcc;
class ucoImpegni;
class ucoResponsabile;
class claDeterminazione;
namespace Ui {
class frmDeterminazioni;
}

class frmDeterminazioni : public QWidget {
    Q_OBJECT
  public:
    explicit frmDeterminazioni(QWidget* parent = nullptr);
    ~frmDeterminazioni() override;

    // Commands of the toolbar (keys of the buttons) and of the "Crea" menu.
    void Toolbar_ButtonClick(const QString& chiave);
    void Toolbar_ButtonMenuClick(const QString& chiave);

    // Runs the search when one was asked for ("Trova" sets FlRicerca).
    void Cerca();
    // Reads the documents of the determination whose number the detail shows.
    void CaricaDettaglio();
    // Validates and writes the determination of the detail; false when refused.
    bool SalvaDeterminazione();
    // The print job of the determination, its budget position computed; nullopt
    // when nothing is to be printed.
    std::optional<LavoroStampa> PreparaStampa();

    // The detail grid has a determination loaded.
    bool dettaglioCaricato() const { return dettaglioCaricato_; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void costruisci();
    void ImpostaForm();
    void ImpostaCliente();
    void ImpostaGrigliaRicerche();
    void ImpostaGrigliaDeterminazioni(int numero);
    void TabDeterminazioni_Click(int tab);
    void dbgRicerche_AfterRowActivate(GridRow& riga);
    void dbgRicerche_DoubleClick(GridRow& riga);
    void dbgRicerche_InitializeRow(GridRow& riga);
    void dbgDeterminazioni_InitializeRow(GridRow& riga);
    void dbgDeterminazioni_DoubleClick(GridRow& riga);
    void dbgDeterminazioni_BeforeRowsDeleted(const QVector<GridRow>& righe, bool& cancel);
    void dbgDeterminazioni_AfterRowsDeleted();
    void ucoContratto_Apertura(ucoCIG* picker);
    void CaricaDeterminazione(const GridRow& riga);
    void Pulisci();
    void NuovaDeterminazione();
    void ModificaDeterminazione();
    void EliminaDeterminazione();
    void Anteprima();
    void Esporta();

    // Tabs 2 and 3.
    ucoImpAcc* editore(int tab) const;
    bool ControllaDocumento(int tab) const;
    void CreaDocumento(const QString& voce);
    void ComandoDocumento(const QString& chiave, int tab);

    void abilita(std::initializer_list<const char*> chiavi, bool si);
    void abilitaTab(std::initializer_list<int> tabs, bool si);
    int numeroDettaglio() const;

  public:
    // Controls, under the names of the window's description.
    QToolBar* Toolbar = nullptr;
    QMenu* mnuCrea = nullptr;
    QTabWidget* TabDeterminazioni = nullptr;
    QLineEdit *txtNumRegDal = nullptr, *txtNumRegAl = nullptr, *txtNumDelDal = nullptr,
              *txtNumDelAl = nullptr;
    ucoData *ucoDataRegDal = nullptr, *ucoDataRegAl = nullptr, *ucoDataDelDal = nullptr,
            *ucoDataDelAl = nullptr;
    ucoResponsabile* ucoResponsabileRicerca = nullptr;
    ucoCliFor* ucoCliForRicerca = nullptr;
    QLineEdit* txtDescrizioneRicerca = nullptr;
    Grid* dbgRicerche = nullptr;
    QFrame* frmDet = nullptr;
    QLineEdit *txtNumReg = nullptr, *txtNumDel = nullptr, *txtDescrizione = nullptr, *txtNote = nullptr,
              *txtNumCo = nullptr;
    ucoData *ucoDataReg = nullptr, *ucoDataDel = nullptr, *ucoDataCo = nullptr, *ucoDataValDa = nullptr,
            *ucoDataValA = nullptr;
    ucoDelibera* ucoDelibera_ = nullptr;
    ucoResponsabile* ucoResponsabile_ = nullptr;
    ucoCliFor* ucoCliFor_ = nullptr;
    ucoCIG *ucoCIG_ = nullptr, *ucoCUP = nullptr;
    QCheckBox* chkSblocca = nullptr;
    QLabel *lblNumDel = nullptr, *lblDel = nullptr;
    Grid* dbgDeterminazioni = nullptr;
    ucoImpegni* ucoImpegni_ = nullptr;
    ucoAccertamenti* ucoAccertamenti_ = nullptr;

    // Window state.
    bool FlNuovo = false;
    bool FlRicerca = false;
    bool FlPosiziona = false;
    bool FlCrea = false;

  private:
    std::unique_ptr<Ui::frmDeterminazioni> ui_;
    claAutorizzazione aut_;
    std::unique_ptr<claDeterminazione> det_;
    bool dettaglioCaricato_ = false;
    int numRegCaricato_ = 0;  // the determination being modified
};

// Registers the window for the main window's menu item and toolbar button.
void RegistraFinestraDeterminazioni();
