#pragma once
// The window "Elenco Beni Mobili": the register of movable assets listed under
// their categories ("Ricerca"), one asset's card ("Dettaglio") and its yearly
// depreciation rows ("Ammortamento"). The card's checks, its save and the rules
// of a depreciation row belong to claBeneMobile; the carried funds and the
// checks of an asset's rows to claBeniMobili.

#include "common/security/claAutorizzazione.h"
#include "registers/claBeneMobile.h"

#include <QSet>
#include <QWidget>
#include <memory>

class GridRow;
class QAction;
struct GridCellUpdate;

namespace Ui {
class frmBeniMobili;
}

class frmBeniMobili : public QWidget {
    Q_OBJECT
  public:
    explicit frmBeniMobili(QWidget* parent = nullptr);
    ~frmBeniMobili() override;

    void Form_Load();
    void Toolbar_ButtonClick(const QString& chiave);
    void CaricaElenco();
    void CaricaAmmortamenti();
    void CalcolaTotali();

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void nuovo();
    void modifica();
    void annulla();
    void salva();
    void elimina();
    void stampa();
    void statoVista();
    void statoModifica();
    void mostraPulsanti(int pagina);
    void pulisciScheda();
    void riempiScheda(const claBeneMobile& b);
    claBeneMobile scheda() const;
    void posiziona(const QString& categoria, const QString& codice);
    void apriBene(const GridRow& r);
    void txtImportoAcq_LostFocus();
    void tabBeniMobili_Click(int pagina);

    void dbgElenco_DoubleClickRow(GridRow& r);
    void dbgAmmortamenti_InitializeRow(GridRow& r);
    void dbgAmmortamenti_BeforeRowInsert(bool& annulla);
    void dbgAmmortamenti_AfterRowInsert(GridRow& r);
    void dbgAmmortamenti_BeforeCellUpdate(GridCellUpdate& u);
    void dbgAmmortamenti_AfterCellUpdate(GridRow& r, const QString& chiave);
    void dbgAmmortamenti_BeforeRowUpdate(GridRow& r, bool& annulla);
    void dbgAmmortamenti_AfterRowUpdate(GridRow& r);
    void dbgAmmortamenti_AfterRowsDeleted();
    void dbgAmmortamenti_BeforeEnterEdit(GridRow& r);
    void RicalcolaQuote(GridRow& r);
    void ricordaUltima();

    std::unique_ptr<Ui::frmBeniMobili> ui_;
    claAutorizzazione autorizzazione_;
    QSet<QString> permessi_;  // the buttons whose right the user has
    bool inserimento_ = true;
    bool caricato_ = false;
    int paginaPrima_ = 0;
    // The depreciation page: the last row's year and end fund, the last rates,
    // and the flag that holds the quotas while a new row takes its defaults.
    int ultimoAnno_ = 0;
    Amount ultimoFondo_, ultimaPercentuale_, ultimaPercentualeAnt_;
    bool sospendiRicalcolo_ = false;
    int annoBene_ = 0;
    QString codiceBene_;
    qint64 revisioneBene_ = 0;  // the stamp of the card opened
};

void RegistraFinestraBeniMobili();
