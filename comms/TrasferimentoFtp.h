#pragma once
// The FTP/FTPS transfer every FTP client of the program stands on: one libcurl
// handle per object, so that one login serves a run of operations (libcurl keeps
// the connection open between them).
//
// libcurl keeps no current folder of its own: the object keeps the one that
// cambiaCartella sets (starting from the folder the server puts the user in) and
// sends every command with the absolute path, so that a relative name is
// resolved in that folder whatever the server's own state.
//
// Always passive; the address of a PASV answer is ignored (the data channel goes
// to the control channel's host). With tls or ssl, AUTH TLS or AUTH SSL is asked
// (explicit) and required (or, with seOfferto, used when the server offers it),
// and the server's certificate is verified against the system store plus the
// installation's CA file (Rete::ApplicaVerifica).
//
// Remote names holding CR, LF or NUL are refused before anything is sent. A
// listing is cut off with an error at a line over 4,096 bytes or past 100,000
// names. The password never appears in an error text.

#include <QString>
#include <QStringList>

class TrasferimentoFtp {
  public:
    struct Accesso {
        QString host;
        int porta = 0;  // 0 or less: 21
        QString utente;
        QString password;
        bool tls = false;  // AUTH TLS
        bool ssl = false;  // AUTH SSL
        // With tls or ssl: plain FTP when the server offers neither (else required).
        bool seOfferto = false;
        int attesaConnessione = 30;  // seconds to connect
        int attesaRisposta = 60;     // seconds for each reply of the server
    };

    static constexpr int kMaxRiga = 4096;
    static constexpr int kMaxNomi = 100000;

    TrasferimentoFtp();
    ~TrasferimentoFtp();  // closes the connection
    TrasferimentoFtp(const TrasferimentoFtp&) = delete;
    TrasferimentoFtp& operator=(const TrasferimentoFtp&) = delete;

    // Logs in (the folder the server gives becomes the current one). False with
    // the reason in errore().
    bool connetti(const Accesso& accesso);
    // Closes the connection (QUIT); nothing when none is open.
    void disconnetti();
    bool connesso() const { return connesso_; }
    const Accesso& accesso() const { return accesso_; }
    // Same host (letter case ignored), port and user as the open connection.
    bool stessoAccesso(const QString& host, int porta, const QString& utente) const;

    // The current remote folder (absolute).
    QString cartellaCorrente() const { return cwd_; }
    // The folder (relative to the current one, or absolute) becomes the current one
    // when the server can enter it.
    bool cambiaCartella(const QString& cartella);
    bool creaCartella(const QString& cartella);
    // The names of a folder matching a pattern, in the server's order. The pattern
    // is a name with '*' and '?' (in the current folder), or a folder followed by
    // '/' and optionally a name pattern ("/Ricevute/", "sub/*.xml").
    bool elenca(const QString& modello, QStringList& nomi);
    bool carica(const QString& fileLocale, const QString& remoto);
    // Written beside the local file and renamed over it only when complete.
    bool scarica(const QString& remoto, const QString& fileLocale);
    bool rinomina(const QString& remoto, const QString& nuovoNome);
    bool elimina(const QString& remoto);

    // The reason of the last failure: the server's reply (code and text) when the
    // server refused, else the transfer's own description.
    QString errore() const { return errore_; }
    // The server's last reply code (0 before any) and its line.
    int ultimoCodice() const { return ultimoCodice_; }
    QString ultimaRisposta() const { return ultimaRisposta_; }

    // A remote name that may be sent: no CR, LF or NUL.
    static bool nomeValido(const QString& nome);
    // '*' any run of characters, '?' one character; exact case.
    static bool corrisponde(const QString& nome, const QString& modello);
    // The absolute path of a name seen from a folder.
    static QString risolvi(const QString& cartella, const QString& nome);

    // Called by libcurl.
    void rispostaServer(const char* dati, size_t n);
    size_t datiElenco(const char* dati, size_t n);

  private:
    bool esegui(const QString& percorsoUrl, const QStringList& comandi = {});
    QString url(const QString& percorsoAssoluto, bool cartella) const;
    void fallito(int codice);
    void impostaErrore(const QString& testo);
    void preparaElenco();

    void* curl_ = nullptr;
    Accesso accesso_;
    bool connesso_ = false;
    QString cwd_ = QStringLiteral("/");
    QString errore_;
    QString erroreInterno_;
    int ultimoCodice_ = 0;
    QString ultimaRisposta_;
    QByteArray rigaRisposta_;
    char bufferErrore_[256 + 1] = {};
    // Listing in progress.
    QByteArray rigaElenco_;
    QStringList elenco_;
};
