#pragma once
// The further filters of the PagoPA window's position list: the positions to
// cancel and to publish, the fiscal code (with the party picker) and the IUV.
// The window reads and wires them; the page only holds them and filters the
// keys typed in the boxes.

#include <QWidget>
#include <memory>

namespace Ui {
class ucoFiltriPosizioni;
}

class ucoFiltriPosizioni : public QWidget {
    Q_OBJECT
  public:
    explicit ucoFiltriPosizioni(QWidget* parent = nullptr);
    ~ucoFiltriPosizioni() override;

    std::unique_ptr<Ui::ucoFiltriPosizioni> ui;
};
