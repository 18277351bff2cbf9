/*
 * A masked date field that normalises what is typed and checks it on leaving, holding the focus
 * while the date is wrong.
 */
#include "common/widgets/ucoData.h"

#include "common/run/Seams.h"
#include "common/values/Dates.h"

#include <QLineEdit>
#include <QTimer>

ucoData::ucoData(QWidget* parent)
    : CampoMascherato(QStringLiteral("txtData"), QStringLiteral("D"), 10, 0, parent) {
    casella()->setMaxLength(10);
}

QString ucoData::FormattedText() const {
    const auto d = Date::parse(Text().trimmed());
    // Text that is no date comes back as typed, so Value then yields a null variant.
    return d ? Date::format(*d) : Text();
}

QVariant ucoData::Value() const {
    const auto d = Date::parse(FormattedText().trimmed());
    return d ? QVariant(*d) : QVariant();
}

void ucoData::uscita() {
    // An empty field is accepted, so the date is optional here.
    if (Text().trimmed().isEmpty()) {
        coloreNormale();
        return;
    }
    const auto d = Date::parse(FormattedText().trimmed());
    QString avviso;
    // Anno at 0 turns the year check off; at 2024, a date in 2023 brings the second warning.
    if (!d)
        avviso = QStringLiteral("La data non è corretta!");
    else if (Anno != 0 && d->year() != Anno)
        avviso = QStringLiteral("La data indicata non appartiene al ") + QString::number(Anno) +
                 QStringLiteral("!");
    if (avviso.isEmpty()) {
        coloreNormale();
        return;
    }
    Seams::prompt().warning(avviso);
    casella()->setFocus(Qt::OtherFocusReason);
    // The focus may still be moving to the next control: take it back after it.
    QTimer::singleShot(0, casella(), [c = casella()] { c->setFocus(Qt::OtherFocusReason); });
}
