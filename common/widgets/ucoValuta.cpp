/*
 * Turns the text of a masked input box into an Amount and back, leaving the conversion to the
 * Globale and Amount helpers.
 */
#include "common/widgets/ucoValuta.h"

#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"

ucoValuta::ucoValuta(QWidget* parent)
    : CampoMascherato(QStringLiteral("txtValuta"), QStringLiteral("NV"), 12, 2, parent) {}

Amount ucoValuta::Value() const {
    return Globale::ImportoDaTesto(Text());
}

void ucoValuta::Value(const Amount& importo) {
    Text(Globale::TestoEuro(importo));
}

QString ucoValuta::FormattedText() const {
    if (Text().trimmed().isEmpty()) return {};
    // "€ 1.234,50" is parsed as "1.234,50"; a text that still does not parse is returned
    // unchanged.
    const QString t = Text().startsWith(QChar(0x20AC)) ? Text().mid(1).trimmed() : Text().trimmed();
    const auto a = Amount::parseIt(t);
    return a ? Globale::TestoEuro(*a) : Text();
}

void ucoValuta::Negativi(bool ammessi) {
    impostaModo(ammessi ? QStringLiteral("NVNP") : QStringLiteral("NV"));
}

void ucoValuta::uscita() {
    coloreNormale();
}
