#pragma once
// The period VAT totals of the current year: one editable grid row per month or
// quarter of the body (TotaleIVA), created when the year has none. Users enter
// what the settlement cannot compute (previous-year credit used, tax credits, the
// advance and its method, the amount paid and its date, the final flag); the
// computed figures are shown coloured and read-only. The previous year's VAT
// credit is carried into the first period through RiportoCreditoIVA.

#include "body/widgets/FinestraTabella.h"
#include "common/values/Amount.h"

#include <QString>

class QLabel;

class frmIvaPeriodo : public FinestraTabella {
    Q_OBJECT
  public:
    explicit frmIvaPeriodo(QWidget* parent = nullptr);

    // Writes the previous year's credit into period 1 (creating the year's rows
    // when missing) and shows it.
    void RiportoCreditoIVA(const Amount& CreditoIVA);

    bool Toolbar_ButtonClick(const QString& chiave) override;
    void EsportaElenco();

    // Events of the grid dbgIvaPeriodo.
    void dbgIvaPeriodo_InitializeRow(GridRow& r, bool reInit);
    void dbgIvaPeriodo_BeforeEnterEdit(GridRow& r, const QString& colonna, bool& cancel);
    void dbgIvaPeriodo_BeforeRowUpdate(GridRow& r, bool& cancel);

    QLabel* txtAnnoPrec;

  protected:
    std::optional<FiltroCella> filtroCella(const GridRow& riga, const QString& colonna) override;

  private:
    // Reads the year's rows, adding them first when there are none; false when the
    // body has no VAT management.
    bool Carica();
    void creaGriglia();
    int periodi() const { return tipo_ == u"T" ? 4 : 12; }

    QString tipo_;
    bool tuttoModificabile_ = false;
};

// Registers the window for its menu item and the VAT services.
void RegistraFinestreIva();
