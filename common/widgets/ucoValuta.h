#pragma once
// Amount input: digits, one comma ("." is read as ","), 12 integer and 2 decimal
// digits; no sign unless Negativi(true) lets a leading "-" in. Value reads the text as an amount rounded to
// the cent; setting Value writes "€ 1.234,50" (the four-decimal form while Globale::FlEuro4() is on).

#include "common/values/Amount.h"
#include "common/widgets/CampoMascherato.h"

class ucoValuta : public CampoMascherato {
    Q_OBJECT
  public:
    explicit ucoValuta(QWidget* parent = nullptr);

    // The typed amount; a text that is not a number gives 0.
    Amount Value() const;
    void Value(const Amount& importo);
    // The text in the amount display format.
    QString FormattedText() const;
    // Whether a leading minus sign may be typed (credit notes).
    void Negativi(bool ammessi);

  protected:
    void uscita() override;
};
