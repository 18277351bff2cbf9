#pragma once
// A real print server (cupsd) started on loopback for the tests of direct
// printing, under a configuration folder of the test's own: one queue whose
// device is a small back end writing every job it is handed into a scratch
// folder, with the number of copies and the title the server passed it. The
// process's print support is pointed at the server (CUPS_SERVER) while it runs,
// so the queue is the printer the program finds by name. Start it before the
// first printer look-up of the process: the print client keeps the first server
// it was told of. Stopped when destroyed.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <vector>

class ServerStampa {
  public:
    explicit ServerStampa(QString coda = QStringLiteral("ProvaSorvane"));
    ~ServerStampa();
    ServerStampa(const ServerStampa&) = delete;
    ServerStampa& operator=(const ServerStampa&) = delete;

    bool avviato() const { return avviato_; }
    QString errore() const { return errore_; }
    // The queue's name: the printer the program is told to use.
    QString coda() const { return coda_; }

    // A job as the device received it.
    struct Lavoro {
        int numero = 0;        // the server's job number
        int copie = 0;         // copies the server asked the device for
        QString titolo;        // the job's title
        QByteArray documento;  // what was sent to print
    };
    // The jobs the device has written so far, by job number.
    std::vector<Lavoro> lavori() const;
    // Waits up to `ms` for the device to have written `quanti` jobs in all, then
    // gives them all (fewer when the time ran out).
    std::vector<Lavoro> attendiLavori(int quanti, int ms = 20000) const;
    // The server's log, for the message of a failed test.
    QString registro() const;

  private:
    QTemporaryDir dir_;
    QProcess processo_;
    QString coda_;
    int porta_ = 0;
    bool avviato_ = false;
    QString errore_;
    QByteArray serverPrecedente_;
    bool avevaServer_ = false;
};
