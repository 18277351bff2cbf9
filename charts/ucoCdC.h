#pragma once
// The cost-centre look-up: a text box with the chosen centre and a button that
// opens the centre search. The host may say which levels can be chosen (Tipo) and
// reads the chosen centre's codes back; a search closed without a choice empties
// the control.

#include "common/widgets/CampoRicerca.h"

class ucoCdC : public CampoRicerca {
    Q_OBJECT
  public:
    explicit ucoCdC(QWidget* parent = nullptr);

    // The chosen centre's codes; 0 when none.
    qint32 Livello1 = 0;
    qint32 Livello2 = 0;
    qint32 Livello3 = 0;
    // The levels offered: "1" (or empty) every level, "2" levels 2 and 3, any other
    // value the third level only.
    QString Tipo;

    // Empties the text and the codes; raises nothing.
    void Clear() override;
    using CampoRicerca::Text;
    // Shows a text (a stored centre shown by the host); the codes are not changed.
    void Text(const QString& testo);

  protected:
    void Cerca() override;
    bool conservaTesto() const override { return Livello1 != 0; }
};
