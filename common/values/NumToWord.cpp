/*
 * Turns an amount into Italian words by taking off the largest group first and passing the
 * remainder down to the next smaller one. ImportoInLettere settles sign, rounding and range, then
 * enters Scrittore at the step that fits the number of digits. From there the steps append in
 * order to the shared buffer testo, so a Scrittore serves one number only. For 1234,56 it adds
 * "Mille", "Due", "Cento", "Trenta" and "Quattro", and the caller then adds "/56".
 */
#include "common/values/NumToWord.h"

#include <stdexcept>

namespace NumToWord {

namespace {

// Largest whole part accepted. It fits an int, which the casts in ImportoInLettere rely on, and it
// keeps the leading digit that miliardi sees at 1 or 2.
constexpr std::int64_t kMassimo = 2147483647;

const char* const kUnita[] = {"", "Uno", "Due", "Tre", "Quattro", "Cinque", "Sei", "Sette", "Otto", "Nove"};
const char* const kDecine[] = {"",          "Dieci",    "Venti",    "Trenta",  "Quaranta",
                               "Cinquanta", "Sessanta", "Settanta", "Ottanta", "Novanta"};
const char* const kConUno[] = {"",           "Undici",      "Ventuno",    "Trentuno",
                               "Quarantuno", "Cinquantuno", "Sessantuno", "Settantuno",
                               "Ottantuno",  "Novantuno"};
const char* const kDodici[] = {"Dodici", "Tredici",     "Quattordici", "Quindici",
                               "Sedici", "Diciassette", "Diciotto",    "Diciannove"};

// The words are appended to one buffer; "Zero" only starts an empty one.
class Scrittore {
  public:
    QString testo;

    void unita(int v) {
        if (v == 0) {
            // A zero after other words stays silent: 20 is "Venti" alone, while a whole part of 0
            // finds the buffer empty and gives "Zero".
            if (testo.isEmpty()) testo += QLatin1String("Zero");
            return;
        }
        testo += QLatin1String(kUnita[v]);
    }
    void decine(int v) {
        // Tens ending in 1 drop a vowel (21 is "Ventuno"), so they come from their own table; 11
        // is caught here too, which lets kDodici start at 12.
        if (v >= 10 && v % 10 == 1) {
            testo += QLatin1String(kConUno[v / 10]);
        } else if (v >= 12 && v <= 19) {
            testo += QLatin1String(kDodici[v - 12]);
        } else {
            testo += QLatin1String(kDecine[v / 10]);
            unita(v % 10);
        }
    }
    void centinaia(int v) {
        const int h = v / 100;
        if (h != 0) {
            // 100 is plain "Cento", 200 is "DueCento".
            if (h != 1) unita(h);
            testo += QLatin1String("Cento");
            decine(v % 100);
        } else {
            decine(v);
        }
    }
    // A group (below one thousand) followed by its word, "Mila" or "Milioni".
    void gruppo(int g, const char* parola) {
        if (g < 10)
            unita(g);
        else if (g < 100)
            decine(g);
        else
            centinaia(g);
        testo += QLatin1String(parola);
    }
    void migliaia(int v) {
        const int t = v / 1000;
        if (t == 0) return centinaia(v);
        if (t == 1)
            testo += QLatin1String("Mille");
        else
            gruppo(t, "Mila");
        centinaia(v % 1000);
    }
    void milioni(int v) {
        const int m = v / 1000000;
        if (m == 1)
            testo += QLatin1String("UnMilione");
        else if (m > 1)
            gruppo(m, "Milioni");
        migliaia(v % 1000000);
    }
    void miliardi(std::int64_t v) {
        const int b = int(v / 1000000000);
        testo += QLatin1String(b == 1 ? "UnMiliardo" : "DueMiliardi");
        milioni(int(v % 1000000000));
    }
};

}  // namespace

QString ImportoInLettere(const Amount& importo) {
    const bool negativo = importo.raw() < 0;
    const std::int64_t raw = negativo ? -importo.raw() : importo.raw();
    std::int64_t intero = raw / Amount::Scale;
    const std::int64_t frazione = raw % Amount::Scale;  // ten-thousandths
    std::int64_t centesimi = frazione / 100;
    const std::int64_t resto = frazione % 100;
    // Example: 0,125 leaves 12 cents and a rest of 50 and stays at 12; 0,135 goes from 13 to 14.
    if (resto > 50 || (resto == 50 && centesimi % 2 == 1)) ++centesimi;
    if (centesimi == 100) {
        ++intero;
        centesimi = 0;
    }
    // Checked after the carry, since 2147483647,995 rounds up past the limit.
    if (intero > kMassimo) throw std::overflow_error("ImportoInLettere: importo oltre 2.147.483.647");

    Scrittore s;
    const int cifre = int(QString::number(intero).size());
    if (cifre == 1)
        s.unita(int(intero));
    else if (cifre == 2)
        s.decine(int(intero));
    else if (cifre == 3)
        s.centinaia(int(intero));
    else if (cifre <= 6)
        s.migliaia(int(intero));
    else if (cifre <= 9)
        s.milioni(int(intero));
    else
        s.miliardi(intero);
    QString out = (negativo && raw != 0 ? QStringLiteral("Meno") : QString()) + s.testo;
    return out + u'/' + QStringLiteral("%1").arg(centesimi, 2, 10, QLatin1Char('0'));
}

}  // namespace NumToWord
