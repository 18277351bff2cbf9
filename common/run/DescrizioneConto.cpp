/*
 * Turns an account kind and a dotted code into the description the chart of accounts holds for it.
 * The code is split and range-checked first, so a malformed one never reaches a picker; its levels
 * then go as named values to one of two pickers, chosen by the kind. Each failure gives the same
 * text with trovato false, so callers should test the flag and not the text.
 */
#include "common/run/DescrizioneConto.h"

#include "common/run/Seams.h"

#include <QStringList>
#include <QVariantMap>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The look-up pickers' names (common/widgets/DescrizioniConti.h, a window-tier
// header engines cannot include).
const QString kCercaPdcF = u"claPdcF.Cerca"_s;
const QString kCercaPdcEP = u"claPdcEP.Cerca"_s;

// The levels of a dotted code as bytes (the charts' codes); nullopt when a
// level is not a number in 0..255 or the count differs.
std::optional<QList<int>> livelli(const QString& testo, int quanti) {
    // Empty parts are kept by the split: "1..2" counts as three levels and then fails on the empty
    // one, which is no number.
    const QStringList parti = testo.trimmed().split(u'.');
    if (parti.size() != quanti) return std::nullopt;
    QList<int> out;
    for (const QString& p : parti) {
        bool ok = false;
        const int n = p.trimmed().toInt(&ok);
        if (!ok || n < 0 || n > 255) return std::nullopt;
        out << n;
    }
    return out;
}

}  // namespace

namespace Globale {

QString DescrizioneConto(const QString& tipo, const QString& codice, bool& trovato) {
    trovato = false;
    const QString nonTrovato = u"*** Conto non trovato ***"_s;
    std::optional<QVariantMap> conto;
    if (tipo == u"E"_s || tipo == u"U"_s) {
        const QString c = codice.trimmed();
        const QString tipoConto = c.left(1);
        const auto l = livelli(c.mid(1), 4);
        if (!l || tipoConto != tipo || (*l)[0] == 0 || (*l)[1] == 0 || (*l)[2] == 0) return nonTrovato;
        conto = Seams::pickers().pick(kCercaPdcF, {{u"Tipo"_s, tipoConto},
                                                   {u"Titolo"_s, (*l)[0]},
                                                   {u"Categoria"_s, (*l)[1]},
                                                   {u"Capitolo"_s, (*l)[2]},
                                                   {u"Voce"_s, (*l)[3]}});
    } else if (tipo == u"C"_s || tipo == u"P"_s || tipo == u"FO"_s) {
        const auto l = livelli(codice, 3);
        if (!l || (*l)[0] == 0 || (*l)[1] == 0 || (*l)[2] == 0) return nonTrovato;
        conto = Seams::pickers().pick(
            kCercaPdcEP, {{u"Mastro"_s, (*l)[0]}, {u"Conto"_s, (*l)[1]}, {u"Partita"_s, (*l)[2]}});
    }
    // A kind matched by neither branch also ends here, since no picker was asked.
    if (!conto) return nonTrovato;
    trovato = true;
    return conto->value(u"DescrizioneExt"_s).toString();
}

}  // namespace Globale
