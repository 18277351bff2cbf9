#pragma once
// The filters of the PagoPA window's payments list: the payment or settlement
// dates, the fiscal code (with the party picker), the settlement-flow id, the
// IUV, the causal, the payments-only view, the last ten flows and the
// duplicates. The window reads and wires them; the page only holds them and
// filters the keys typed in the boxes.

#include <QWidget>
#include <memory>

namespace Ui {
class ucoFiltriVersamenti;
}

class ucoFiltriVersamenti : public QWidget {
    Q_OBJECT
  public:
    explicit ucoFiltriVersamenti(QWidget* parent = nullptr);
    ~ucoFiltriVersamenti() override;

    std::unique_ptr<Ui::ucoFiltriVersamenti> ui;
};
