#pragma once
// Date input: digits and separators only (at most 10 characters; "-", ".", ","
// and the like become "/"). On leaving the box the date is checked: a text that is
// not a date, or a date outside the year Anno (when not 0), gives a warning and the
// focus stays in the box.

#include "common/widgets/CampoMascherato.h"

#include <QDate>
#include <QVariant>

class ucoData : public CampoMascherato {
    Q_OBJECT
  public:
    explicit ucoData(QWidget* parent = nullptr);

    // 0 = no year check; windows usually set the current fiscal year.
    qint16 Anno = 0;

    // The text in the date format dd/mm/yyyy (the text as it is when not a date).
    QString FormattedText() const;
    // The date, or null when the text is not a date.
    QVariant Value() const;

  protected:
    void uscita() override;
};
