/*
 * Checks dates, reads typed amounts, builds SQL fragments and offers text, list and record helpers
 * that keep no state between calls. Unreadable amounts and dates are answered with a neutral
 * value, zero or a fixed day, so a caller that must tell them from real input has to check first.
 * The two OrdinaVettore overloads share gnomeSort and differ in the comparison they hand it.
 */
#include "common/values/Valori.h"

#include "common/run/Seams.h"
#include "common/values/Dates.h"

namespace Globale {

// Tests run from the date itself to the year and then the bounds, and the first failure is the
// only one reported. Both bounds are inclusive.
QString ControllaData(const QString& data, const QString& descrizione, int anno, const QString& dataMinima,
                      const QString& dataMassima) {
    static const QString fine = QStringLiteral("\r\n");
    const auto d = Date::parse(data);
    if (!d) return descrizione + QStringLiteral(" non è corretta") + fine;
    if (anno != 0 && d->year() != anno)
        return descrizione + QStringLiteral(" non è compresa nell'anno di competenza") + fine;
    if (const auto lo = Date::parse(dataMinima); lo && *d < *lo)
        return descrizione + QStringLiteral(" è inferiore al ") + dataMinima + fine;
    if (const auto hi = Date::parse(dataMassima); hi && *d > *hi)
        return descrizione + QStringLiteral(" è superiore al ") + dataMassima + fine;
    return {};
}

Amount ImportoDaTesto(const QString& testo, const QString& formato) {
    QString t = testo;
    if (t.startsWith(QChar(0x20AC))) t = t.mid(1).trimmed();
    const QString f = formato.isEmpty() ? QStringLiteral("##############0.00") : formato;
    int decimali = 0;
    if (const qsizetype dot = f.indexOf(u'.'); dot >= 0) {
        // Counts the places after the point: "0.00##" gives 4, and a format without a point gives
        // 0, rounding to whole units.
        for (qsizetype i = dot + 1; i < f.size() && (f[i] == u'0' || f[i] == u'#'); ++i) ++decimali;
    }
    const auto a = Amount::parseIt(t);
    if (!a) return Amount();
    try {
        return a->rounded(decimali, Rounding::HalfAwayFromZero);
    } catch (const AmountOverflow&) {
        // Rounding can push a value near the limit out of range; it then counts as 0, like
        // unreadable text.
        return Amount();
    }
}

QString DataSQL(const QDate& data, const Dialect& dialetto) {
    return u' ' + dialetto.dateLiteral(data.isValid() ? data : QDate(1899, 12, 30));
}

QString DataSQL(const QString& data, const Dialect& dialetto) {
    const auto d = Date::parse(data);
    // An unreadable text is passed on as an invalid QDate, so the fallback day is decided in the
    // other overload alone.
    return DataSQL(d ? *d : QDate(), dialetto);
}

QString Sostituisci(const QString& testo, const QString& cerca, const QString& sostituto) {
    // QString::replace with an empty search text would insert the substitute around the
    // characters.
    if (cerca.isEmpty()) return testo;
    QString out = testo;
    return out.replace(cerca, sostituto, Qt::CaseSensitive);
}

QString Replica(int volte, const QString& testo) {
    return volte < 1 ? QString() : testo.repeated(volte);
}

int TrovaOccorrenza(int occorrenza, int inizio, const QString& testo, const QString& cerca,
                    Qt::CaseSensitivity confronto) {
    if (inizio < 1 || cerca.isEmpty()) return 0;
    if (testo.size() - inizio + 1 < occorrenza) return 0;
    if (occorrenza == 0 || occorrenza < -1) return 0;
    int trovata = 0, ultima = 0;
    qsizetype from = inizio - 1;
    while (from <= testo.size()) {
        const qsizetype p = testo.indexOf(cerca, from, confronto);
        if (p < 0) break;
        ++trovata;
        ultima = static_cast<int>(p) + 1;
        if (occorrenza > 0 && trovata == occorrenza) return ultima;
        // Moves one character on, not past the match, so overlapping matches count: the second
        // "aa" in "aaa" is at 2.
        from = p + 1;
    }
    return occorrenza == -1 ? ultima : 0;
}

bool EsisteCampo(const db::Query& righe, const QString& campo) {
    return righe.hasColumn(campo);
}

}  // namespace Globale

namespace Condivisa {

QString NullVuotoSQL(const QString& espressione, const Dialect& dialetto) {
    return u' ' + dialetto.nullToEmpty(espressione);
}

bool IsNullOZero(const QVariant& valore) {
    if (valore.isNull() || !valore.isValid()) return true;
    if (valore.typeId() == qMetaTypeId<Amount>()) return valore.value<Amount>().isZero();
    bool ok = false;
    const double d = valore.toDouble(&ok);
    // A text that does not convert, such as "abc", is not zero; "0.00" is.
    return ok && d == 0;
}

bool IsNumerico(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        // Amounts and texts made of digits land here, so greater compares them as text.
        default:
            return false;
    }
}

bool IsVuoto(const QVariant& valore) {
    if (valore.isNull() || !valore.isValid()) return true;
    return valore.toString().trimmed().isEmpty();
}

double EstraiNumero(const QString& numeroDocumento) {
    double n = 0;
    // Separators are skipped and do not end the number: "12/2024" gives 122024. A double takes
    // longer digit runs than an int, exact up to 2^53.
    for (QChar c : numeroDocumento)
        if (c >= u'0' && c <= u'9') n = n * 10 + (c.unicode() - u'0');
    return n;
}

namespace {
// a > b, as the sort compares neighbours.
bool greater(const QVariant& a, const QVariant& b) {
    const bool na = IsNumerico(a), nb = IsNumerico(b);
    if (na && nb) return a.toDouble() > b.toDouble();
    if (na != nb) return !na;  // numbers before texts
    return a.toString().compare(b.toString(), Qt::CaseSensitive) > 0;
}

// Gnome sort: i walks a value back to its place and j remembers where to resume. For 3, 1, 2 the
// first swap gives 1, 3, 2 and i jumps to 2; the next gives 1, 2, 3. Equal neighbours are not
// swapped, so their order is kept.
template <typename List, typename Greater>
void gnomeSort(List& v, Greater gt) {
    qsizetype i = 1, j = 2;
    while (i < v.size()) {
        if (!gt(v[i - 1], v[i])) {
            i = j++;
        } else {
            std::swap(v[i - 1], v[i]);
            if (--i == 0) i = j++;
        }
    }
}
}  // namespace

void OrdinaVettore(QVariantList& valori) {
    gnomeSort(valori, greater);
}
void OrdinaVettore(QStringList& valori) {
    gnomeSort(valori, [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) > 0; });
}

bool CopiaCampi(const db::Query& origine, db::RecordWriter& destinazione,
                const QStringList& campiDestinazione) {
    for (const QString& campo : campiDestinazione) {
        // The position is looked up by name, so source and destination may order their columns
        // differently.
        const int i = origine.indexOf(campo);
        if (i < 0) {
            Seams::prompt().message(QStringLiteral("Si è verificato un errore: ") +
                                        QStringLiteral("Elemento non trovato nell'insieme: ") + campo +
                                        QStringLiteral(" (3265)"),
                                    Buttons::Ok, Icon::Critical);
            return false;
        }
        destinazione.set(campo, origine.value(i));
    }
    return true;
}

}  // namespace Condivisa
