#pragma once
// The articles of the determinations regulation, by description: the user picks
// one or types a text of his own (at most 50 characters).

#include "common/widgets/ComboRicerca.h"

class ucoDelibera : public ComboRicerca {
    Q_OBJECT
  public:
    explicit ucoDelibera(QWidget* parent = nullptr);

    void Apri();
    using ComboRicerca::Text;
    void Text(const QString& testo);

  protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
};
