#pragma once
// A small IMAP client for reading one mailbox: libcurl opens the connection,
// sets up TLS (implicit, or STARTTLS that must succeed: the login never goes in
// the clear), verifies the peer with the installation's CA file and logs in;
// the commands that follow (SELECT, UID SEARCH, UID FETCH) are written and
// their answers read on that connection, literals included, which libcurl's own
// custom commands do not hand back.

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class ClienteImap {
  public:
    // One untagged answer: its text with each literal left out (the "{n}" stays),
    // and the literals in order.
    struct Risposta {
        QByteArray testo;
        QList<QByteArray> literali;
    };

    ClienteImap();
    ~ClienteImap();
    ClienteImap(const ClienteImap&) = delete;
    ClienteImap& operator=(const ClienteImap&) = delete;

    // Connects and logs in. tlsImplicito: TLS from the first byte (the usual
    // port 993); otherwise STARTTLS, required. False with Errore() set.
    bool Connetti(const QString& server, int porta, bool tlsImplicito, const QString& utente,
                  const QString& password);
    bool Seleziona(const QString& cartella);
    // The UIDs of the messages since a day (the search's own date form).
    bool CercaDal(const QString& dataImap, QList<qint64>& uid);
    // Several UIDs in one command: "UID FETCH <set> (<elementi>)"; the answers in
    // the order given by the server.
    bool Fetch(const QList<qint64>& uid, const QByteArray& elementi, QList<Risposta>& risposte);
    // Sends one command with its own tag; the untagged answers go to risposte.
    // False, with the server's text in Errore(), unless it ends with OK.
    bool Comando(const QByteArray& comando, QList<Risposta>* risposte = nullptr);
    void Chiudi();
    const QString& Errore() const { return errore_; }

    // "5-Feb-2025": the day without leading zero, the English month, the year.
    static QString DataImap(int giorno, int mese, int anno);
    // The UID of a FETCH answer, 0 when it carries none.
    static qint64 UidDi(const Risposta& r);

  private:
    bool leggiRiga(QByteArray& riga);
    bool leggi(QByteArray& dati, qint64 n);
    bool riempi();
    bool scrivi(const QByteArray& dati);
    struct Stato;
    std::unique_ptr<Stato> s_;
    QString errore_;
    int tag_ = 0;
};
