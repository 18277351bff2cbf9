#pragma once
// The fee grid of the member fee window (page "Quote"): the fee work set
// (fees/InsiemeQuote.h) shown and edited in place. Rows come only from the
// sources; they can be edited (Iscritti of an order or college, the amounts)
// and deleted. A column hidden at start is shown once a row has a value in it
// (Travaso in debug mode) and stays shown until the grid is bound again.
//
// The window gives the fee per member typed in txtQuota (an Iscritti edit
// makes Importo that fee times the number) and shows the running total and
// its label, which the grid hands over as rows are shown, edited or deleted.

#include "common/widgets/Grid.h"

#include <QSet>
#include <QString>
#include <functional>

class InsiemeQuote;

class dbgQuote : public Grid {
    Q_OBJECT
  public:
    explicit dbgQuote(QWidget* parent = nullptr);

    // Binds the grid to the work set (its columns and captions, its editing
    // toolbar's rights, the columns shown at start).
    void Collega(InsiemeQuote& quote);
    // Unbinds it: no column, no row (the work set is left as it is).
    void Scollega();
    bool Collegata() const { return quote_ != nullptr; }

    // The fee per member as typed in the window (txtQuota).
    std::function<QString()> TestoQuota;
    // The running total's box text and label, whenever they change.
    std::function<void(const QString& totale, const QString& etichetta)> MostraTotale;

  private:
    void dbgQuote_InitializeLayout();
    void dbgQuote_InitializeRow(GridRow& r);
    bool dbgQuote_KeyDown(int tasto);
    void dbgQuote_AfterCellUpdate(GridRow& r, const QString& chiave);
    void dbgQuote_AfterRowUpdate();
    void mostra(const QString& chiave);
    void totale();

    InsiemeQuote* quote_ = nullptr;
    QSet<QString> mostrate_;
};
