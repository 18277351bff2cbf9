#pragma once
// Protocol registration of a received electronic invoice in the body's
// document-protocol system: three clients (claDatagraphWS, claSistematicaWS,
// claMaggioliWS) read their settings, compose what the service receives (the
// object text, the sender's identifier and name, the arguments in the service's
// order, the Segnatura file) and read its answer. The services themselves are
// reached through a library outside the program, one interface per service
// registered with Servizi::registra; none registered: the service says it is not
// available in this version.
//
// The accounts' passwords are secrets kept encrypted in the parameters' notes
// (an older plain or scrambled value is read and rewritten encrypted),
// decrypted only for the call and never logged or shown.

#include "einvoice/claFPA.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

// --- the services' interfaces ---------------------------------------------------------

// The support library's version, compared as text with each client's minimum.
class LibreriaProtocollo {
  public:
    virtual ~LibreriaProtocollo() = default;
    virtual QString Versione() = 0;
};

class ServizioDatagraph : public LibreriaProtocollo {
  public:
    struct Accesso {
        QString token;
        int codice = 0;
        QString errore;
    };
    struct Caricamento {
        qint64 id = 0;
        int codice = 0;
        QString testo;
    };
    struct Protocollo {
        qint64 numero = 0;
        QString data;
        int codice = 0;
        QString testo;
    };
    // Test switch and production address (empty in the test area).
    virtual void Imposta(bool test, const QString& indirizzo) = 0;
    virtual void Account(const QString& utente, const QString& password, const QString& codEnte) = 0;
    virtual Accesso Login() = 0;
    virtual Caricamento Upload(const QString& token, const QString& file) = 0;
    virtual Protocollo Protocolla(const QString& token, const QString& segnatura, int numero) = 0;
};

class ServizioSistematica : public LibreriaProtocollo {
  public:
    struct Esito {
        bool successo = false;
        QString testo, numero, altro;
        QDate data;
        QString url;
    };
    virtual void Account(const QString& utente, const QString& password, bool test) = 0;
    virtual Esito Protocolla(const QString& idMittente, const QString& nomeMittente, const QString& email,
                             const QString& indirizzo, const QString& capComune, const QString& vuoto,
                             const QString& oggetto, const QString& IDFatturaPA, const QString& chiave,
                             const QString& invio, const QString& file) = 0;
    virtual QString Errore() = 0;
};

class ServizioMaggioli : public LibreriaProtocollo {
  public:
    struct Esito {
        qint32 numero = 0;
        QDate data;
    };
    virtual void Imposta(const QString& indirizzo, const QString& codiceAmministrazione,
                         const QString& utente, const QString& ruolo, const QString& aoo) = 0;
    virtual Esito Protocolla(const QDate& dataDocumento, const QString& numeroDocumento,
                             const QString& classifica, const QString& tipo, const QString& oggetto,
                             const QString& verso, const QString& mittenteInterno, const QString& inCaricoA,
                             const QString& supporto, const QString& idMittente, const QString& nomeMittente,
                             bool personaGiuridica, const QString& file) = 0;
    virtual QString CodiceErrore() = 0;
    virtual QString MessaggioErrore() = 0;
};

// A failure of a protocol service (number and text).
struct ErroreProtocollo {
    qint64 numero = 0;
    QString testo;
};

// --- what the three clients compose alike -------------------------------------------------

namespace ProtocolloFPA {
// "Fattura elettronica - documento n. <n> del dd/MM/yyyy" and " - CIG <cig>" for each
// contract of the first document whose CIG is set and differs from the one added last.
QString Oggetto(claFPA& f);
// The sender's fiscal code, else its VAT number.
QString IdMittente(const claFPA& f);
// The sender's company name, else name and surname.
QString NomeMittente(const claFPA& f);
// Writes the Segnatura file of the invoice (the uploaded file's identifier) into
// the folder; its path, or empty with the reason.
QString ScriviSegnatura(claFPA& f, qint64 idFile, const QString& cartella, QString& errore);
}  // namespace ProtocolloFPA

class claDatagraphWS {
  public:
    bool ProtocollaFatturaPA(claFPA& f, QString& oProtocollo, QDate& oData);
    bool ControllaWS();
    // The Segnatura file of the last registration (kept in a private folder until
    // the object ends).
    QString FileSegnatura;

  private:
    bool crea();
    ServizioDatagraph* s_ = nullptr;
    bool creato_ = false;
    std::shared_ptr<void> cartella_;
};

class claSistematicaWS {
  public:
    bool ProtocollaFatturaPA(claFPA& f, QString& oProtocollo, QDate& oData, QString& oViewURL);
    bool ControllaWS();

  private:
    bool crea();
    ServizioSistematica* s_ = nullptr;
    bool creato_ = false;
};

class claMaggioliWS {
  public:
    bool ProtocollaFatturaPA(claFPA& f, QString& oProtocollo, QDate& oData);
    bool ControllaWS();
    // The legal-person flag sent for the sender.
    static bool PersonaGiuridica(const claFPA& f);

  private:
    bool crea();
    ServizioMaggioli* s_ = nullptr;
    bool creato_ = false;
    QString indirizzo_, codiceAmministrazione_, utente_, ruolo_, inCaricoA_, mittenteInterno_, classifica_;
};

namespace Globale {
bool ProtocollaDatagraph(claFPA& f, QString& oProtocollo, QDate& oData);
bool ProtocollaSistematica(claFPA& f, QString& oProtocollo, QDate& oData, QString& oViewURL);
bool ProtocollaMaggioli(claFPA& f, QString& oProtocollo, QDate& oData);
}  // namespace Globale
