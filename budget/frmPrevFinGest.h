#pragma once
// "Preventivo Finanziario Gestionale": the financial budget of the current year,
// one PrevFinGest row per budget position under the chapters (and, when the
// budget is kept per item, the items) of the financial chart; the totals of
// revenue and expense; the surplus or deficit they lead to; the bulk operations
// on the year's budget and the multi-year tab. Every stored amount is checked
// against what is already committed or assessed on its chapter.

#include "budget/PreventivoFinanziario.h"
#include "budget/claGestFin.h"
#include "common/security/claAutorizzazione.h"
#include "common/values/Amount.h"

#include <QHash>
#include <QWidget>
#include <memory>

class Grid;
class GridRow;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolBar;
class ucoCdR;
class ucoUPB;
namespace Ui {
class frmPrevFinGest;
}

class frmPrevFinGest : public QWidget {
    Q_OBJECT
  public:
    explicit frmPrevFinGest(QWidget* parent = nullptr);
    ~frmPrevFinGest() override;

    // Runs a toolbar command by its key.
    void Toolbar_ButtonClick(const QString& chiave);

    Amount DisavanzoFinale;
    bool FlNuovaRiga = false;

    QToolBar* Toolbar;
    QTabWidget* TabPrev;
    Grid* dbgPrevFinGest;
    Grid* dbgPrevFinP;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void ImpostaForm();
    void CaricaPreventivo();
    void ImpostaGrigliaPreventivo();
    void CalcolaTotali();
    void MostraPluriennale();
    void CaricaPluriennale();
    void ImpostaGrigliaPluriennale();
    // The refusal lines of a budget row about to be stored (or deleted), or "".
    QString ControllaRigaPreventivo(const GridRow& riga, bool eliminazione);
    void ScegliConto(GridRow& riga);
    void Elimina();
    // Runs a bulk operation and reloads when it wrote the budget.
    void Massiva(bool (*operazione)(const PreventivoFinanziario::Scelta&));
    PreventivoFinanziario::Scelta scelta() const;

    void dbgPrevFinGest_InitializeRow(GridRow& riga);
    void dbgPrevFinGest_BeforeRowUpdate(GridRow& riga, bool& cancel);
    void dbgPrevFinGest_AfterRowUpdate(GridRow& riga);
    void dbgPrevFinGest_BeforeRowsDeleted(const QVector<GridRow>& righe, bool& cancel);
    void dbgPrevFinGest_BeforeEnterEdit(GridRow& riga, const QString& colonna, bool& cancel);
    void dbgPrevFinGest_AfterRowInsert(GridRow& riga);
    void dbgPrevFinGest_AfterRowCancel(GridRow& riga);
    void dbgPrevFinGest_DoubleClickRow(GridRow& riga);
    void dbgPrevFinP_InitializeRow(GridRow& riga);
    void dbgPrevFinP_BeforeRowUpdate(GridRow& riga, bool& cancel);
    void dbgPrevFinP_AfterRowUpdate(GridRow& riga);
    void TabPrev_Click(int tab);
    void ucoFiltro_Change();
    void coloraRiga(GridRow& riga, bool conTipo);
    // Previsione and PrevCassa of a chapter or item row.
    void totaliConto(GridRow& riga);
    void mostra(QLineEdit* casella, const Amount& importo, bool rosso);

    claGestFin gestFin_;
    claAutorizzazione aut_;
    bool perVoce_ = false;  // the budget is kept per item
    int livCapitoli_ = 0, livVoci_ = 0, livRighe_ = 1;
    // Sums of Importo and ImpCassa by position, read with the rows: chapter and item
    // rows show them until their budget rows are read.
    QHash<QString, std::pair<Amount, Amount>> somme_;
    std::unique_ptr<Ui::frmPrevFinGest> ui_;
    ucoCdR* ucoCdR_;
    ucoUPB* ucoUPB_;
    QLabel *lblCdR_, *lblUPB_;
    QLineEdit *txtTotEntrate_, *txtTotUscite_, *txtDifferenza_;
    QLabel *lblAvDisIniz_, *lblUtiCop_, *lblAvDisAmm_, *lblAvDisFin_;
    QLineEdit *txtAvDisIniz_, *txtUtiCop_, *txtAvDisAmm_, *txtAvDisFin_;
};
