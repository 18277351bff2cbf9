// The splitting of the e-commerce portal's CSV export into lines and fields,
// on its own (it has no other dependency than the text conversions) so that
// its fuzz target builds apart from the program.
#include "common/values/Cp1252.h"
#include "comms/FileCSV.h"
#include "imports/ImportaFattureEcommerce.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

bool ImportaFattureEcommerce::Dividi(const QByteArray& dati, QVector<QStringList>& righe, QString& Errore) {
    righe.clear();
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
        qsizetype fine = testo.indexOf(u'\r', inizio);
        if (fine < 0) fine = testo.size();
        // A line feed after the carriage return (or alone at the start) ends the line too.
        qsizetype da = inizio;
        if (da < fine && testo[da] == u'\n') ++da;
        QString linea = testo.mid(da, fine - da);
        if (linea.endsWith(u'\n')) linea.chop(1);
        inizio = fine + 1;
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
        righe.push_back(f);
    }
    return true;
}
