/*
 * Composes the printed number of a document, either as finished text or as a report formula that
 * builds it from the record's fields, and fills in the signature of a report. Both number routines
 * choose the layout through the same sequence of tests, so a layout changed in one has to be
 * matched in the other, or text and report disagree. For signatures, FirmeMandatiReversali reads
 * the parameters and ScegliFirma narrows them to the usable ones, asks if several remain and sets
 * the report's formulas.
 */
#include "common/values/NumeroFattura.h"
#include "common/db/Parametri.h"

#include "common/report/LavoroStampa.h"
#include "common/report/Report.h"
#include "common/run/Seams.h"

namespace Globale {

namespace {
QString quoted(const QString& s) {
    return Stampe::Letterale(s);
}
}  // namespace

QString NumeroFattura(int anno, qint64 numero, int registro, const QString& codFat,
                      const QString& numerazione) {
    const QString tipo = numerazione.isEmpty() ? QStringLiteral("N") : numerazione;
    const QString a = QString::number(anno), n = QString::number(numero), s = QString::number(registro);
    const QString sa = codFat.trimmed();
    // The year is tested before the layouts, so a document of 2012 prints its bare number even
    // under "A/S/N".
    if (anno <= 2012 || tipo == QLatin1String("N")) return n;
    if (tipo == QLatin1String("A/S/N")) return a + u'/' + s + u'/' + n;
    if (tipo == QLatin1String("A/SA/N")) return a + u'/' + sa + u'/' + n;
    if (tipo == QLatin1String("N/A")) return n + u'/' + a;
    if (tipo == QLatin1String("N/A/S")) return n + u'/' + a + u'/' + s;
    if (tipo == QLatin1String("N/A/SA")) return n + u'/' + a + u'/' + sa;
    if (tipo == QLatin1String("A/N/SA")) return a + u'/' + n + u'/' + sa;
    if (tipo == QLatin1String("N/SA")) return n + u'/' + sa;
    if (tipo == QLatin1String("Fendri")) {
        if (anno > 2018) {
            // The number is padded to at least five digits: year 2019 and number 42 give
            // "1219100042". A longer number is not cut.
            return QStringLiteral("12") + a.right(2) + u'1' +
                   QStringLiteral("%1").arg(numero, 5, 10, QLatin1Char('0'));
        }
        return a + u'/' + n + u'/' + sa;
    }
    return a + u'/' + n;
}

QString NumeroFattura(db::Connection& c, int anno, qint64 numero, int registro, const QString& numerazione) {
    db::Query q = c.query(QStringLiteral("SELECT CodFat FROM TabIvaReg WHERE Codice = ?"), {registro});
    QString cod;
    int found = 0;
    while (q.next()) {
        if (++found == 1) cod = q.text(QStringLiteral("CodFat"));
    }
    return NumeroFattura(anno, numero, registro, found == 1 ? cod.trimmed() : QStringLiteral("???"),
                         numerazione);
}

// The year and layout are decided here, once, while the fields are filled in for each printed
// record. One formula therefore cannot serve documents from both sides of a year limit, such as
// 2012 and 2013.
QString FormulaNumeroRicevuta(int anno, const QString& numerazione) {
    const QString tipo = numerazione.isEmpty() ? QStringLiteral("N") : numerazione;
    const QString a = QStringLiteral("ToText({Ricevute.Anno}, '####')");
    const QString n = QStringLiteral("ToText({Ricevute.NumReg}, 0)");
    const QString s = QStringLiteral("ToText({Ricevute.IvaReg}, 0)");
    const QString sa = QStringLiteral("Trim({TabIvaReg.CodFat})");
    const QString sep = QStringLiteral(" + '/' + ");
    if (anno <= 2012 || tipo == QLatin1String("N")) return n;
    if (tipo == QLatin1String("A/S/N")) return a + sep + s + sep + n;
    if (tipo == QLatin1String("A/SA/N")) return a + sep + sa + sep + n;
    if (tipo == QLatin1String("N/A")) return n + sep + a;
    if (tipo == QLatin1String("N/A/S")) return n + sep + a + sep + s;
    if (tipo == QLatin1String("N/A/SA")) return n + sep + a + sep + sa;
    if (tipo == QLatin1String("A/N/SA")) return a + sep + n + sep + sa;
    if (tipo == QLatin1String("N/SA")) return n + sep + sa;
    if (tipo == QLatin1String("Fendri")) {
        if (anno > 2018) {
            return QStringLiteral(
                "'12' + Right(ToText({Ricevute.Anno}, '####'), 2) + '1' + "
                "ToText({Ricevute.NumReg}, '00000')");
        }
        return a + sep + n + sep + sa;
    }
    return a + sep + n;
}

QVector<Firma> FirmeMandatiReversali() {
    QVector<Firma> out;
    for (int i = 1; i <= 10; ++i) {
        const QString n = QString::number(i);
        // Empty entries are kept in place; the list is cut only in ScegliFirma.
        out.push_back({Parametri::LeggiParametro(QStringLiteral("FirmaMandatiReversali") + n).Valore,
                       Parametri::LeggiParametro(QStringLiteral("TitoloMandatiReversali") + n).Valore});
    }
    return out;
}

bool ScegliFirma(report::Report& r) {
    return ScegliFirma(r, FirmeMandatiReversali());
}

bool ScegliFirma(report::Report& r, const QVector<Firma>& firme) {
    QVector<Firma> elenco;
    QString scelta;
    for (const Firma& f : firme) {
        if (f.nome.isEmpty() || elenco.size() == 10) break;
        elenco.push_back(f);
        // The size after the insertion is the number shown, so answer n belongs to elenco[n - 1].
        scelta += QString::number(elenco.size()) + QStringLiteral(". ") + f.nome + u'\n';
    }
    auto imposta = [&](const Firma& f) {
        // A layout without these formulas keeps printing its own.
        if (r.hasFormula(QStringLiteral("Firma"))) r.setFormula(QStringLiteral("Firma"), quoted(f.nome));
        if (r.hasFormula(QStringLiteral("Titolo"))) r.setFormula(QStringLiteral("Titolo"), quoted(f.titolo));
    };
    if (elenco.isEmpty()) return false;
    // A single signature is set without asking, and the result is still false because the user
    // chose nothing.
    if (elenco.size() == 1) {
        imposta(elenco.front());
        return false;
    }
    for (;;) {
        const auto risposta =
            Seams::prompt().input(scelta, QStringLiteral("Scegliere la Firma"), QStringLiteral("1"));
        // The answer is read as a number: a text that does not start with one
        // (an empty answer, a cancelled box, a letter) is 0, no signature.
        const QString t = risposta ? *risposta : QString();
        const double numero = Parametri::NumeroIniziale(t);
        // With three signatures, 4 or -1 asks again, 2 takes elenco[1], and 0 leaves the formulas
        // untouched. The test uses the double, so a very large answer is turned away before it is
        // needed as an int.
        if (numero < 0 || numero > elenco.size()) continue;
        const int n = Parametri::Intero(t);
        if (n < 1) return false;
        imposta(elenco[n - 1]);
        return true;
    }
}

}  // namespace Globale
