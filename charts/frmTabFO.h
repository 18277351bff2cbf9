#pragma once
// The window of the function-objectives: the twin of the base budget units'.

#include "charts/frmTabUPB.h"

class frmTabFO : public frmTabUPB {
    Q_OBJECT
  public:
    explicit frmTabFO(QWidget* parent = nullptr) : frmTabUPB(Tipo::FO, parent) {}
};
