#include "comms/Condivisa.h"

#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"

#include <QFile>
#include <QStringDecoder>
#include <exception>

using namespace Qt::StringLiterals;

namespace Condivisa {

namespace {

Buttons pulsantiDi(int stile) {
    switch (stile & 0x0F) {
        case 1:
            return Buttons::OkCancel;
        case 2:
            return Buttons::AbortRetryIgnore;
        case 3:
            return Buttons::YesNoCancel;
        case 4:
            return Buttons::YesNo;
        case 5:
            return Buttons::RetryCancel;
        default:
            return Buttons::Ok;
    }
}

Icon iconaDi(int stile) {
    switch (stile & 0xF0) {
        case 16:
            return Icon::Critical;
        case 32:
            return Icon::Question;
        case 48:
            return Icon::Warning;
        case 64:
            return Icon::Information;
        default:
            return Icon::None;
    }
}

}  // namespace

void MostraMessaggio(const QString& testo, int pulsanti, const QVariant&) {
    try {
        if (Globale::Run().FlAutomatici) {
            if (pulsanti == 16)
                Globale::ScriviErrorLog(
                    testo + u" - "_s + QString::number(Globale::Run().AziendaCorrente),
                    Impostazioni::leggi(kSezioneAssistenza, kChiaveAssistenza).toString().trimmed(),
                    u"Errore durante gli aggiornamenti automatici"_s);
            return;
        }
        if (pulsanti != -1) Seams::prompt().message(testo, pulsantiDi(pulsanti), iconaDi(pulsanti));
    } catch (...) {
        // A message never stops the work that shows it.
    }
}

bool CaricaCSV(const QString& file, bool intestazione, FileCSV& csv, QString& errore) {
    errore.clear();
    try {
        QFile f(file);
        QString charset;
        QByteArray dati;
        const bool aperto = f.open(QIODevice::ReadOnly);
        if (aperto && f.size() <= FileCSV::kDimensioneMassima) {
            dati = f.readAll();
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString prova = utf8.decode(dati);
            if (!utf8.hasError()) charset = u"utf-8"_s;
        }
        csv.HasColumnNames = intestazione;
        const bool ok = aperto && f.size() <= FileCSV::kDimensioneMassima ? csv.LoadBytes(dati, charset)
                                                                          : csv.LoadFile(file, charset);
        if (!ok) {
            errore = u"Attenzione: errore durante il caricamento del file "_s + file + u"\r\n"_s +
                     csv.LastErrorText();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        errore = u"0 "_s + QString::fromUtf8(e.what());
        return false;
    }
}

}  // namespace Condivisa
