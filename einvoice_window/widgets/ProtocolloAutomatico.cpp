/*
 * Hands one invoice at a time to another local process and then polls for its reply file. Consegna
 * does the blocking handover, remembers the reply's path in fileRisposta_ and starts timer_; each
 * tick runs Controlla, which consumes the reply and passes it to AggiornaRiferimenti, while Ferma
 * ends the polling early. A new Consegna replaces the remembered path, so only the latest invoice
 * is waited for.
 */
#include "einvoice_window/widgets/ProtocolloAutomatico.h"

#include "common/run/Seams.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QMimeData>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
constexpr int kAttesaRispostaMs = 1000;
}

ProtocolloAutomatico::ProtocolloAutomatico(QObject* parent) : QObject(parent) {
    timer_.setInterval(2000);
    connect(&timer_, &QTimer::timeout, this, &ProtocolloAutomatico::Controlla);
}

bool ProtocolloAutomatico::ProgrammaAttivo() const {
    QLocalSocket s;
    s.connectToServer(NomeSocket);
    const bool ok = s.waitForConnected(200);
    s.abort();
    return ok;
}

std::optional<int> ProtocolloAutomatico::Consegna(const QString& percorsoFattura) {
    QLocalSocket s;
    s.connectToServer(NomeSocket);
    if (!s.waitForConnected(500)) {
        Seams::prompt().warning(
            u"Per attivare la protocollazione automatica occorre aprire la finestra 'Protocollo in Ingresso'"_s);
        return std::nullopt;
    }
    // Only the answer to this handover counts: an older one is dropped before
    // the program can write the new one.
    fileRisposta_ = percorsoFattura + u".prot"_s;
    QFile::remove(fileRisposta_);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The clipboard takes ownership of this object, so it is not deleted here.
        auto* dati = new QMimeData;
        dati->setUrls({QUrl::fromLocalFile(percorsoFattura)});
        app->clipboard()->setMimeData(dati);
    }
    s.write(percorsoFattura.toUtf8() + '\n');
    s.waitForBytesWritten(kAttesaRispostaMs);
    int risultato = 0;
    if (s.canReadLine() || s.waitForReadyRead(kAttesaRispostaMs)) {
        // Waits on for the rest of a line that arrives in pieces, each piece having its own
        // second. Text that is not a number becomes 0: "7\r\n" gives 7, "abc" gives 0.
        while (!s.canReadLine() && s.waitForReadyRead(kAttesaRispostaMs)) {
        }
        risultato = QString::fromUtf8(s.readLine()).trimmed().toInt();
    }
    s.disconnectFromServer();
    timer_.start();
    return risultato;
}

void ProtocolloAutomatico::Controlla() {
    if (fileRisposta_.isEmpty() || !QFile::exists(fileRisposta_)) return;
    QString righe[2];
    {
        QFile f(fileRisposta_);
        if (!f.open(QIODevice::ReadOnly)) return;  // still being written: the next tick reads it
        for (QString& r : righe) {
            if (f.atEnd()) break;
            r = QString::fromUtf8(f.readLine());
            while (r.endsWith(u'\n') || r.endsWith(u'\r')) r.chop(1);
        }
    }
    // Stopped and removed before the question, so that ticks during an open prompt find nothing
    // and a No also uses up the reply.
    timer_.stop();
    QFile::remove(fileRisposta_);
    if (righe[0].trimmed().isEmpty()) return;
    if (!Seams::prompt().yes(u"Vuoi aggiornare i riferimenti del protocollo inserito?"_s)) return;
    QDate data = QDate::fromString(righe[1].trimmed(), u"dd/MM/yyyy"_s);
    // The first format wants two digits, so "5/3/2024" is read only by this one.
    if (!data.isValid()) data = QDate::fromString(righe[1].trimmed(), u"d/M/yyyy"_s);
    if (AggiornaRiferimenti) AggiornaRiferimenti(righe[0], data);
}

void ProtocolloAutomatico::Ferma() {
    timer_.stop();
}
