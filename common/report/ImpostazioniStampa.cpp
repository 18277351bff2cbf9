/*
 * Reads and writes the printer, copy and margin settings through Impostazioni, and turns the typed
 * margins into the page geometry of a report. Values stay text in storage and are interpreted only
 * on use: NumeroCopie parses a count, CentimetriInTwips a margin. ApplicaMargini joins the two
 * halves, loading the margins and changing the layout of the report it is given, so saved changes
 * take effect at its next call.
 */
#include "common/report/ImpostazioniStampa.h"

#include "common/report/Report.h"
#include "common/run/Settings.h"
#include "common/values/Amount.h"

namespace ImpostazioniStampa {

namespace {
QString sez() {
    return QString::fromLatin1(kSezione);
}
QString sezPag() {
    return QString::fromLatin1(kSezionePagina);
}
QString leggi(const QString& s, const char* k, const QString& def = {}) {
    return Impostazioni::leggi(s, QString::fromLatin1(k), def).toString();
}
}  // namespace

Stampante LeggiStampante() {
    return {leggi(sez(), "NomeStampante"), leggi(sez(), "DriverStampante"), leggi(sez(), "PortaStampante")};
}

void ScriviStampante(const Stampante& s) {
    Impostazioni::scrivi(sez(), QStringLiteral("NomeStampante"), s.nome);
    Impostazioni::scrivi(sez(), QStringLiteral("DriverStampante"), s.driver);
    Impostazioni::scrivi(sez(), QStringLiteral("PortaStampante"), s.porta);
}

// Text that is not a whole number counts as 1 and a negative one as 0, so "-2" gives 0 copies, or
// 1 for an order.
int NumeroCopie(const QString& chiave, bool ordine) {
    const QString v = Impostazioni::leggi(sez(), chiave, QStringLiteral("1")).toString().trimmed();
    bool ok = false;
    const int n = v.toInt(&ok);
    const int copie = ok ? std::max(0, n) : 1;
    if (ordine && copie == 0) return 1;
    return copie;
}

Margini LeggiMargini() {
    Margini m;
    // A missing key reads as "True", so typed margins count only once "False" has been stored.
    m.predefinito = leggi(sezPag(), "Predefinito", QStringLiteral("True")) != QLatin1String("False");
    m.top = leggi(sezPag(), "TopMargin");
    m.bottom = leggi(sezPag(), "BottomMargin");
    m.left = leggi(sezPag(), "LeftMargin");
    m.right = leggi(sezPag(), "RightMargin");
    return m;
}

void ScriviMargini(const Margini& m) {
    Impostazioni::scrivi(sezPag(), QStringLiteral("Predefinito"),
                         m.predefinito ? QStringLiteral("True") : QStringLiteral("False"));
    Impostazioni::scrivi(sezPag(), QStringLiteral("TopMargin"), m.top);
    Impostazioni::scrivi(sezPag(), QStringLiteral("BottomMargin"), m.bottom);
    Impostazioni::scrivi(sezPag(), QStringLiteral("LeftMargin"), m.left);
    Impostazioni::scrivi(sezPag(), QStringLiteral("RightMargin"), m.right);
}

std::optional<int> CentimetriInTwips(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const auto cm = Amount::parseIt(t);
    // Zero is a valid margin; a negative one is refused like unreadable text.
    if (!cm || cm->sign() < 0) return std::nullopt;
    return static_cast<int>((*cm * 567).rounded(0, Rounding::HalfEven).units());
}

void ApplicaMargini(report::Report& r) {
    const Margini m = LeggiMargini();
    if (m.predefinito) return;
    report::Page& p = r.layout().page;
    // A margin that gives no twips leaves the layout's own value. The trip through whole twips
    // rounds slightly: "1,5" gives 850, then 850 * 10 / 567 = 14.99 mm.
    auto mm = [](const QString& cm, double& target) {
        if (const auto tw = CentimetriInTwips(cm)) target = *tw * 10.0 / 567.0;
    };
    if (!p.landscape) {
        mm(m.top, p.top);
        mm(m.bottom, p.bottom);
        mm(m.left, p.left);
        mm(m.right, p.right);
    } else {
        mm(m.top, p.left);
        mm(m.bottom, p.right);
        mm(m.right, p.top);
        mm(m.left, p.bottom);
    }
}

}  // namespace ImpostazioniStampa
