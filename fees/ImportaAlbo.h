#pragma once
// The register database as a source of the fee work set: the subjects of one
// category (members of the register or of its special list, trainees,
// professional companies) matched to the registry, created or updated, and,
// when asked, their fees due read into the work set (InsiemeQuote).
//
// The register is only read here; its fees are marked posted by the posting's
// calls (ChiamateQuote.h). A run asks every question with no transaction open:
// it commits per subject (the subject's registry change in one transaction of
// the entity connection, its fees then added to the work set, which no
// transaction covers). No in a question skips the subject; Cancel, a fee that
// cannot be read (after its message) or an error ends the run: the subjects
// committed before stay, the current one is not written, and the work set is
// emptied so that nothing of the run is offered for posting.
//
// The fees of a category are read once per run, in one statement with the
// filters bound, and handed to each subject from memory.

#include "common/values/Amount.h"
#include "fees/InsiemeQuote.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Connection;
class Query;
}  // namespace db

// The options of the page "Albo" that the imports read.
struct OpzioniImportaAlbo {
    bool Quote = false;                // "Importa le quote"
    bool Abbuoni = false;              // "Importa gli abbuoni"
    bool QuoteContabilizzate = false;  // "Importa anche le quote già contabilizzate"
    bool QuoteRiscosse = false;        // "Importa anche le quote già riscosse"
    std::optional<QDate> Scadenza;     // "Importa solo le quote con scadenza"
    std::optional<Amount> Importo;     // "Importa solo le quote pari a"
    std::optional<QString> Parola;     // "... che contengono la parola"
    bool QuotaCN = false;  // "Quota al Consiglio Nazionale" or "Suddividi la Quota al Consiglio Nazionale"
    bool Albo = false, Elenco = false, Praticanti = false, STP = false;  // the category boxes
    bool SoloConQuote = false;       // "Importa solo le anagrafiche relative alle quote"
    bool SoloIscritti = false;       // "Importa solo gli iscritti e i sospesi"
    bool EdizioneEconomica = false;  // the program runs as the economic-only edition
    bool Aggiorna = false;           // "Aggiorna le anagrafiche esistenti"
    int Recapito = 0;                // 0 "Invio Corrispondenza", 1 "Studio", 2 "Residenza"
    QString Categoria;               // "Assegna categoria anagrafica", empty for none
    int Anno = 0;                    // the fiscal year of the fees
};

// The edition keys whose members are numbered by section, and those of them
// whose trainees are too (configuration of the register link).
const QStringList& EdizioniAlboSezionate();
const QStringList& EdizioniAlboPraticantiSezionate();

class ImportazioneAlbo {
  public:
    // albo: the open register connection; appAlbo: the edition key
    // (frmQuote::LeggiAppAlbo); cn: the entity connection (null: the run's).
    ImportazioneAlbo(InsiemeQuote& quote, db::Connection& albo, QString appAlbo, OpzioniImportaAlbo opzioni,
                     db::Connection* cn = nullptr);

    // Each line of the log box ("Importazione in corso: " and the name).
    std::function<void(const QString&)> Log;

    // The three subject imports; true when the run reached its end (the caller
    // then shows the work set with MostraQuoteImportate), false when it stopped
    // or was not confirmed (the work set then empty).
    bool ImportaIscrittiAlbo();
    bool ImportaPraticantiAlbo();
    bool ImportaSTPAlbo();

    // Adds the fees due of one subject (class "C", "P" or "A", its key in the
    // register) to the work set for the registry record `codice`; false after
    // the message when a fee cannot be read as it should.
    bool ImportaQuoteAlbo(const QString& classe, qint64 chiave, bool elenco, int codice, int nrAlbo);

  private:
    struct QuotaAlbo {
        qint64 progressivo = 0;
        QDate scadenza;
        Amount importo;
        bool elenco = false;
        qint64 nrAlbo = 0;
        bool mora = false;
        Amount quotaCN;
        std::optional<Amount> quotaAgevolata;  // set when the reduced share applies
        qint64 maxRata = 0;
    };
    enum class Esito { Avanti, Salta, Fine };
    struct Soggetto;

    bool esegui(const QString& classe);
    // The fees of a class read into fees_ (once per run).
    void caricaQuote(const QString& classe);
    QString filtriQuote(QVariantList& valori) const;
    // The rows of a subject's fees, or nothing after the message.
    std::optional<std::vector<RigaQuota>> righeQuote(const QString& classe, qint64 chiave, bool elenco,
                                                     int nrAlbo, const QString& ragSoc);
    Esito importaSoggetto(const Soggetto& s);

    InsiemeQuote& quote_;
    db::Connection& albo_;
    QString appAlbo_;
    OpzioniImportaAlbo o_;
    db::Connection* cn_;
    QString classeCaricata_;
    QHash<qint64, std::vector<QuotaAlbo>> fees_;
};
