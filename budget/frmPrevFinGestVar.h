#pragma once
// The window "Variazioni al preventivo Finanziario Gestionale": the variations of
// the working year's financial budget (PrevFinGestVar), shown under each chapter of
// the financial chart beside the chapter's forecast, grouped under their numbered
// headers (PrevFinGestVarTesta) when the body numbers its variations, and the effect
// of the whole budget on the year's surplus or deficit.
//
// A grid window on FinestraTabella with two grids, one per tab: the chapter view
// (`griglia`, dbgPrevFinGestVar) and the numbered view (dbgPrevFinGestVarNum). Every
// row is checked before it is written, with the budget engine's availability
// checks; a variation row that is deleted, or moved to another chapter, centre or
// unit, is checked as its amounts leaving its stored position.

#include "body/widgets/FinestraTabella.h"
#include "common/values/Amount.h"
#include "common/widgets/GridModel.h"

#include <QDate>
#include <QHash>

class QLabel;
class QLineEdit;
class QTabWidget;
class ucoCdR;
class ucoUPB;

class frmPrevFinGestVar : public FinestraTabella {
    Q_OBJECT
  public:
    explicit frmPrevFinGestVar(QWidget* parent = nullptr);
    ~frmPrevFinGestVar() override;

    QTabWidget* TabPrevVar;
    ucoCdR* cmbCdR;
    ucoUPB* cmbUPB;
    QLabel *lblCdR, *lblUPB;
    Grid* dbgPrevFinGestVarNum;
    QLineEdit *txtTotEntrate, *txtTotUscite, *txtDifferenza;
    QLineEdit *txtAvDisIniz, *txtUtiCop, *txtAvDisAmm, *txtAvDisFin;
    QLabel *lblAvDisIniz, *lblUtiCop, *lblAvDisAmm, *lblAvDisFin;

    // The final deficit found by the last computation of the panel (0 when none).
    Amount DisavanzoFinale;

    bool Toolbar_ButtonClick(const QString& chiave) override;
    // Reads both views again, keeping the active chapter and header.
    void CaricaGriglie();
    // The totals of the centre and unit chosen, and the surplus panel of the year.
    void CalcolaTotali();

    // The availability check of a variation row: empty when acceptable, else the
    // engine's message lines. With eliminazione the row is checked as deleted
    // (its amounts going to 0).
    QString ControllaVariazione(const GridRow& r, bool eliminazione = false);
    // The next number of a series in the working year (1 for the first); throws
    // when it cannot be read.
    static int NuovoNumReg(int serie);
    // Whether no header of the working year has that series and number; throws
    // when it cannot be read.
    static bool NumRegLibero(int numero, int serie);
    static Amount TotaleEntrate(int numero, int serie);
    static Amount TotaleUscite(int numero, int serie);

    // Grid events of the two views.
    void dbgPrevFinGestVar_InitializeRow(GridRow& r);
    void dbgPrevFinGestVar_AfterRowInsert(GridRow& r);
    void dbgPrevFinGestVar_BeforeRowUpdate(GridRow& r, bool& cancel);
    void dbgPrevFinGestVar_AfterRowUpdate(GridRow& r);
    void dbgPrevFinGestVar_ClickCellButton(GridRow& r, const QString& colonna);
    void dbgPrevFinGestVarNum_InitializeRow(GridRow& r);
    void dbgPrevFinGestVarNum_AfterRowInsert(GridRow& r);
    void dbgPrevFinGestVarNum_AfterCellUpdate(GridRow& r, const QString& colonna);
    void dbgPrevFinGestVarNum_BeforeRowUpdate(GridRow& r, bool& cancel);
    void dbgPrevFinGestVarNum_AfterRowUpdate(GridRow& r);
    void dbgPrevFinGestVarNum_ClickCellButton(GridRow& r, const QString& colonna);
    bool dbgPrevFinGestVarNum_KeyDown(int tasto);
    void TabPrevVar_Click(int scheda);
    void ucoFiltro_Change();

  protected:
    Grid* grigliaAttiva() override;
    bool rigaEliminabile(const GridRow& riga) override;
    std::optional<FiltroCella> filtroCella(const GridRow& riga, const QString& colonna) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void creaControlli();
    void creaGriglie();
    void collegaEventi();
    void caricaVista(Grid& g, const QVector<GridBand>& bande);
    // The messages of the row's common checks (date, description, resolution,
    // centre, unit), the December warning into `avviso`.
    QString controlliComuni(GridRow& r, QString& avviso, bool data);
    // Shows the warning and the errors of a check; true when the row may be written.
    bool esitoControllo(GridRow& r, const QString& avviso, const QString& messaggi);
    QString controlloImporti(GridRow& r);
    void scegliConto(GridRow& r, bool daTesto);
    void aggiornaChiaveRighe(const GridRow& testa);
    void totaliTesta(GridRow& testa);
    void ricalcolaCapitolo(GridRow capitolo);
    QString condizioneVariazioni(QVariantList& binds) const;
    QString condizioneBilancio(QVariantList& binds) const;

    struct Chiave {
        int serie = 0, numero = 0;
        QDate data;
    };
    Chiave ChiavePrecedente;
    bool FlNumerazione = false;
    // Forecast and chapter descriptions by "T.t.c.c", read at each load.
    QHash<QString, Amount> previsioni_, variazioni_;
    QHash<QString, QString> descrizioni_;
};
