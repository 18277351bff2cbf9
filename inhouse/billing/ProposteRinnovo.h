#pragma once
// The yearly letters to the vendor's customers about their maintenance
// contracts: the renewal proposal ("P") with its price table, the request to
// confirm the tender codes ("C") and the free notice ("X"). The contracts chosen
// in the contracts grid are grouped by customer (the grid lists one customer's
// rows together) and each customer gets one HTML mail through the program's mail
// sender. Each mail is sent with no transaction open; only after the server took
// it are the customer's contracts given their log line, in a transaction of
// their own. In test mode every mail goes to the test address and nothing is
// written.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace db {
class Connection;
}

// The vendor's identity in the letters and the defaults of the mailing: settings
// of section "ProposteRinnovo".
struct ImpostazioniProposte {
    QString EmailTest;           // default test recipient
    QString CartellaProtocollo;  // default drop folder of the message copies
    QString LinkListino, LinkCondizioni, LinkAccordoDati, LinkDocumentazione;
    QString LinkSito, TestoSito;
    QString FraseAvviso;  // the notice sentence of the free-text letter
    QString FirmaTelefono, FirmaSocieta, FirmaSedeLegale, FirmaSedeOperativa;

    static ImpostazioniProposte Leggi();
};

// One row of the contracts grid, in grid order: its contract by key and whether
// the user chose it. The rest is read again from the database.
struct RigaProposta {
    qint64 Progressivo = 0;
    bool Selezionata = false;
};

struct ParametriProposta {
    QString Tipo;      // "P", "C" or "X"
    QString ParamTag;  // the tagged text of the window
    bool flPec = false;
    QString TestEmail;      // not empty: test mode
    bool Fl5Anni = false;   // the five-year price is asked for too
    QString EmailPathName;  // folder of the message copies; empty: none
    bool flAnteprima = false;
};

class ProposteFendri {
  public:
    explicit ProposteFendri(db::Connection& c) : c_(c) {}

    // The run; every outcome is told through the prompt. Gives the mails sent.
    int InviaPropostaMultiplaFendri(const QVector<RigaProposta>& righe, const ParametriProposta& p);

    // Shows a mail before it goes (flAnteprima): the subject and the plain text.
    std::function<void(const QString& testo)> Anteprima;
    // Sends one mail (the program's mail sender unless replaced): true when the
    // server took it; `copia` is the path of the message copy without ".eml".
    std::function<bool(int cliFor, const QString& oggetto, const QString& html, const QString& piano,
                       QString& copia)>
        Invia;
    // The customers whose mail was not taken in the last run.
    QStringList NonInviati;

  private:
    db::Connection& c_;
};
