/*
 * Judges typed keys one at a time against a field's mode, and strips or tests whole texts.
 * ControllaTasto first works out the text the key would join, then applies the branch of the mode;
 * the two decimal modes share one set of rules. A refused key goes through a single routine that
 * clears it and sounds the installed signal. That signal is the only state kept here, shared by
 * all fields.
 */
#include "common/values/FiltriInput.h"

#include "common/run/Seams.h"

namespace Globale {

namespace {

constexpr int kBackspace = 8;

// A static inside the function is built at first use, so the signal can be set or read even during
// static initialization.
std::function<void()>& segnale() {
    static std::function<void()> s;
    return s;
}

bool cifra(int k) {
    return k >= '0' && k <= '9';
}
bool lettera(int k) {
    return (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z');
}

// Changes the caller's key through the reference. The signal is tested before the call because an
// empty std::function throws when called.
void inghiotti(int& tasto) {
    tasto = 0;
    if (segnale()) segnale()();
}

// Rules of the decimal modes: the comma is the separator, the integer and the
// decimal parts each have their number of places.
void regoleDecimali(int& k, const QString& testo, bool conSegno, int intere, int decimali, int p) {
    // Converted before any test, so the rules below know one separator only.
    if (k == '.') k = ',';
    const bool ammesso = k == kBackspace || cifra(k) || k == ',' || (conSegno && k == '-');
    if (!ammesso) return inghiotti(k);

    int i = intere;
    if (conSegno) {
        const bool haSegno = testo.contains(u'-');
        if (haSegno) ++i;  // the sign takes an integer place
        // A sign only at the start, and only one.
        if (k == '-' && (p != 0 || haSegno)) return inghiotti(k);
    }
    // With 5 integer and 2 decimal places, a comma is refused at caret 0 and at caret 7.
    if (k == ',' && (p == 0 || p == intere + decimali)) return inghiotti(k);

    const int virgola = testo.indexOf(u',') + 1;  // 1-based, 0 when absent
    if (virgola > 0) {
        if (k == ',') return inghiotti(k);
        if (k == kBackspace) return;
        // The caret tells which part grows. With 3 integer and 2 decimal places, "123,4" has
        // virgola 4: a digit at caret 0 to 3 is refused, at caret 4 it is accepted as the second
        // decimal.
        if (virgola - 1 >= i && p < virgola) return inghiotti(k);
        if (testo.size() - virgola >= decimali && p >= virgola) return inghiotti(k);
        return;
    }
    // With 3 integer places and "123", at caret 3 only a comma or a backspace goes on.
    if (k != kBackspace && k != ',' && p == i) return inghiotti(k);
}

}  // namespace

void ImpostaSegnaleAcustico(std::function<void()> s) {
    segnale() = std::move(s);
}

QString ControllaTasto(int& tasto, const QString& testo, const QString& modo, int cifreIntere,
                       int cifreDecimali, int posizione, int selezione) {
    const QString m = modo.toUpper();
    const int limite = cifreIntere + cifreDecimali;
    int& k = tasto;
    // A key typed over a selection replaces it: it is judged on the text without the
    // selected characters, the caret at the selection's start. (Dates judge the
    // selection on their own: a full date takes a key when anything is selected.)
    QString resto = testo;
    // With "1234", caret 1 and 2 characters selected, "14" is judged, so a field limited to 4
    // still takes the key.
    if (selezione > 0 && m != QLatin1String("D") && posizione >= 0 && posizione < testo.size())
        resto.remove(posizione, selezione);
    const QString& testoGiudicato = m == QLatin1String("D") ? testo : resto;
    const qsizetype n = testoGiudicato.size();

    if (m == QLatin1String(">A") && k >= 'a' && k <= 'z') k = k - 'a' + 'A';

    if (m == QLatin1String("A") || m == QLatin1String(">A")) {
        const bool ammesso =
            k == kBackspace || k == ' ' || k == '#' || k == '\'' || k == '@' || cifra(k) || lettera(k);
        // Backspace is exempt from the limit, or a full field could not be corrected.
        if (!ammesso || (k != kBackspace && n >= limite)) inghiotti(k);
    } else if (m == QLatin1String("C") || m == QLatin1String(">C")) {
        const bool ammesso = k == kBackspace || (k >= 32 && k <= 255);
        if (!ammesso || (k != kBackspace && n >= limite)) inghiotti(k);
    } else if (m == QLatin1String("NP")) {
        const bool ammesso = k == kBackspace || cifra(k);
        if (!ammesso || (k != kBackspace && n >= limite)) inghiotti(k);
    } else if (m == QLatin1String("NNP")) {
        const bool ammesso = k == kBackspace || cifra(k) || k == '-';
        const bool haSegno = testoGiudicato.contains(u'-');
        // An existing sign takes no digit's place: with a limit of 4, "-123" still accepts a digit
        // and "-1234" does not.
        if (!ammesso || (k != kBackspace && n >= limite + (haSegno ? 1 : 0)))
            inghiotti(k);
        else if (k == '-' && (posizione != 0 || haSegno))
            inghiotti(k);
    } else if (m == QLatin1String("NV")) {
        regoleDecimali(k, testoGiudicato, false, cifreIntere, cifreDecimali, posizione);
    } else if (m == QLatin1String("NVNP")) {
        regoleDecimali(k, testoGiudicato, true, cifreIntere, cifreDecimali, posizione);
    } else if (m == QLatin1String("D")) {
        const bool separatore = k == ' ' || k == '*' || k == '+' || k == ',' || k == '-' || k == '.';
        const bool ammesso = k == kBackspace || cifra(k) || separatore || k == '/';
        // Ten characters are a full dd/MM/yyyy; the widths passed by the caller play no part in
        // this mode.
        if (!ammesso || (k != kBackspace && selezione == 0 && n >= 10))
            inghiotti(k);
        else if (separatore)
            k = '/';
    } else if (m == QLatin1String("T")) {
        const bool ammesso = k == kBackspace || cifra(k) || k == '.';
        // Fixed limit of 8 characters, enough for "12.30.45".
        if (!ammesso || (k != kBackspace && n >= 8)) inghiotti(k);
    } else {
        Seams::prompt().message(QStringLiteral("Errore nel Passaggio Dei Parametri !"), Buttons::Ok,
                                Icon::Critical);
        return {};
    }
    // The typed key is not in this text; the verdict travels in tasto.
    return testo;
}

}  // namespace Globale

namespace Condivisa {

namespace {
bool alfanumerico(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}
bool accentata(QChar c) {
    static const QString kAccentate =
        QStringLiteral("èéêëÈÉÊËàáâãäåÄÁÂÀÂÃÅìíîÌÍÎðòóôõöÒÓÔÕÖùúûüÙÚÛÜçÇñÑýÝšŠžŽ");
    // Lowering first also keeps a capital listed only in its small form, such as "Ð" through "ð".
    return kAccentate.contains(c.toLower());
}
}  // namespace

// Drops characters without replacing them: "n.1/A" under "FN" gives "n.1A". Class names are
// matched exactly, unlike the key modes, so "an" falls to the last branch.
QString FiltraCaratteri(const QString& testo, const QString& classe) {
    QString out;
    out.reserve(testo.size());
    for (QChar c : testo) {
        const char16_t u = c.unicode();
        bool tieni;
        if (classe == QLatin1String("AN"))
            tieni = alfanumerico(c);
        else if (classe == QLatin1String("FN"))
            tieni = alfanumerico(c) || u == '.' || u == '-' || u == '_';
        else if (classe == QLatin1String("ASCII"))
            tieni = u >= 32 && u <= 127;
        else if (classe == QLatin1String("ASCII2"))
            tieni = (u >= 32 && u <= 127) || accentata(c);
        else if (classe == QLatin1String("TS"))
            tieni = u != ' ';
        else
            tieni = u >= 32;
        if (tieni) out += c;
    }
    return out;
}

bool SoloCifre(const QString& testo) {
    // Blanks are ignored at the ends only: " 12 " passes, "1 2" does not, and the caller's text
    // keeps its blanks.
    const QString t = testo.trimmed();
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    return true;
}

}  // namespace Condivisa
