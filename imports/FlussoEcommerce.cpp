// The splitting of the e-commerce portal's CSV export into lines and fields,
// on its own (it has no other dependency than the text conversions) so that
// its fuzz target builds apart from the program.
#include "common/values/Cp1252.h"
#include "comms/FileCSV.h"
#include "imports/ImportaFattureEcommerce.h"

#include <QStringDecoder>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The invoice number of a line as the portal writes it: the leading digits
// after blanks; nullopt when there are none.
std::optional<qint64> numeroDellaRiga(const QString& testo) {
    const QString t = testo.trimmed();
    qsizetype n = 0;
    while (n < t.size() && n < 18 && t[n].isDigit()) ++n;
    if (n == 0) return std::nullopt;
    return t.left(n).toLongLong();
}

}  // namespace

bool ImportaFattureEcommerce::Dividi(const QByteArray& dati, QVector<QStringList>& righe, QString& Errore,
                                     QStringList* avvisi) {
    righe.clear();
    if (avvisi) avvisi->clear();
    std::optional<qint64> massimo;  // the highest invoice number of the lines before
    if (dati.size() > FileCSV::kDimensioneMassima) {
        Errore = u"Il file supera la dimensione massima di 256 MB"_s;
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString testo = utf8(dati);
    if (utf8.hasError()) testo = Cp1252::decode(dati);
    int campi = -1;
    int riga = 0;
    qsizetype inizio = 0;
    while (inizio < testo.size()) {
        // A line ends at CR LF, LF or CR alike.
        qsizetype fine = inizio;
        while (fine < testo.size() && testo[fine] != u'\r' && testo[fine] != u'\n') ++fine;
        const QString linea = testo.mid(inizio, fine - inizio);
        inizio = fine + 1;
        if (fine + 1 < testo.size() && testo[fine] == u'\r' && testo[fine + 1] == u'\n') ++inizio;
        ++riga;
        if (riga > FileCSV::kRigheMassime) {
            Errore = u"Il file supera il numero massimo di "_s + QString::number(FileCSV::kRigheMassime) +
                     u" righe (riga "_s + QString::number(riga) + u")"_s;
            return false;
        }
        if (linea.isEmpty()) continue;
        QStringList f = linea.split(u';');
        for (QString& c : f) c.remove(u'"');
        if (campi < 0) {
            campi = int(f.size());
        } else if (f.size() < campi) {
            Errore = u"Riga "_s + QString::number(riga) + u": la riga ha "_s + QString::number(f.size()) +
                     u" campi invece di "_s + QString::number(campi);
            return false;
        }
        f = f.mid(0, campi);
        while (f.size() < kCampi) f << QString();
        // A data line without a number, or numbered not above a line before it,
        // is never imported: it is named, so that the run ends with a warning.
        if (!righe.isEmpty() && avvisi) {
            const std::optional<qint64> numero = numeroDellaRiga(f[6]);
            if (!numero) {
                *avvisi << u"Riga "_s + QString::number(riga) + u": numero di fattura non leggibile ("_s +
                               f[6].trimmed() + u"): riga non importata"_s;
            } else if (massimo && *numero <= *massimo) {
                *avvisi << u"Riga "_s + QString::number(riga) + u": fattura n. "_s +
                               QString::number(*numero) + u" dopo la n. "_s + QString::number(*massimo) +
                               u" (fuori ordine): riga non importata"_s;
            } else {
                massimo = numero;
            }
        }
        righe.push_back(f);
    }
    return true;
}
