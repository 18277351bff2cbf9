#pragma once
// The automatic protocol of a received invoice when no document-protocol
// service is configured: the invoice file is handed to the external protocol
// program, which listens on the local socket "protocollo in ingresso", and is
// put on the clipboard as a list of one file; the program answers with the file
// "<invoice path>.prot" (line 1 the protocol number, line 2 its date), which a
// 2-second timer looks for.
//
// The handover: the invoice path in UTF-8 and a line end written on the
// socket; the program answers with its result value as a line (0, or no answer
// within the wait, when it did not take the file).

#include <QDate>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class ProtocolloAutomatico : public QObject {
    Q_OBJECT
  public:
    inline static const QString kNomeSocket = QStringLiteral("protocollo in ingresso");

    explicit ProtocolloAutomatico(QObject* parent = nullptr);

    // The socket's name (a full path also serves, for tests).
    QString NomeSocket = kNomeSocket;
    // Called on Yes with the number and, when line 2 is a date, the date.
    std::function<void(const QString& numero, const QDate& data)> AggiornaRiferimenti;

    // Whether the external program is listening.
    bool ProgrammaAttivo() const;
    // Hands the invoice over and starts waiting for the answer file. Returns the
    // program's result value (0: no answer), or nullopt when the program is not
    // running (said with its message).
    std::optional<int> Consegna(const QString& percorsoFattura);
    // One look for the answer file (the timer's tick).
    void Controlla();
    // Stops waiting ("Conferma", closing the window).
    void Ferma();
    bool InAttesa() const { return timer_.isActive(); }
    QTimer& Timer() { return timer_; }

  private:
    QString fileRisposta_;
    QTimer timer_;
};
