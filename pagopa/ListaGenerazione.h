#pragma once
// The generation list of the PagoPA window's first tab: the candidate debt
// positions in the work table tmpPD (from the assessments or from a sheet), the
// instalments in tmpRate, the checks of each row and each debtor's instalments,
// the totals and the flags the generator reads. The window shows and forwards;
// every rule of the list is here.

#include "common/values/Amount.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace db {
class BulkInsert;
class Connection;
}  // namespace db

namespace PagoPA {

// The search parameters of "Calcola", as the boxes hold them.
struct FiltriAccertamenti {
    QString dataDal, dataAl;  // registration dates, each optional
    QString importo;          // when above 0, the exact amount to collect
    bool residui = false;     // "Includi Residui Attivi"
    QString codiceFiscale;    // only this debtor
    bool quoteAlbo = false;   // "Seleziona le quote Albo"
    bool capitoli = false;    // "Seleziona capitoli di entrata"
    // Up to three chosen chapters: the box's text and its tag ("E 1.2.3.0").
    QVector<QPair<QString, QString>> capitoliScelti;
    QStringList categorie;  // party categories; "0" stands for parties without one
    bool separaCivico = false;
};

// One row of tmpPD as the row check reads it.
struct RigaPD {
    int ID = 0;
    QVariant DataScadenza;  // a date, or anything else when the row has none
    Amount Importo;
    QString CodiceFiscale, Denominazione, Indirizzo, NumeroCivico, Provincia, Nazione, NazioneISO, Email, PEC;
    bool flErr = false;
};

// What the row check found: the messages (each followed by a line break in the
// "Segnalazioni" cell), the cells to paint and with which appearance.
struct EsitoRiga {
    QString segnalazioni;
    QHash<QString, QString> aspetti;  // column -> "Annulla" or "Attenzione"
    bool errore = false;
    bool avviso = false;
    bool dataMancante = false;  // the due-date box of the parameters is to be enabled
};

// One instalment as the grid holds it (texts as typed).
struct RataGriglia {
    QString DataScadenza;
    QString Importo;
};

struct EsitoRate {
    QString segnalazioni;  // empty: the instalments agree with the debtor's total
    bool errore() const { return !segnalazioni.isEmpty(); }
};

// How "Rateizza" ended: its questions cancelled (nothing changed), stopped after
// them (tmpRate made, the view not built), or the instalment view built.
enum class EsitoRateizza { Annullato, Interrotto, Costruito };

class ListaGenerazione {
  public:
    explicit ListaGenerazione(db::Connection& c);

    // The context the window sets.
    int Anno = 0;                  // working year
    bool SoloPagoPA = false;       // the PagoPA-only edition
    bool DaPostalizzare = false;   // "Flusso da postalizzare"
    bool ProdottoGemello = false;  // the sibling product's mode
    bool AlboLumo = false;         // parameter AlboLumo set
    QString TreliscoOPI;           // parameter TreliscoOPI

    // The state of the list.
    Amount TotaleGenera;
    Amount TotaleEsclusi;
    bool flDataScaMancante = false;
    bool flAnomalie = false;
    bool flErrRate = false;
    bool flRateizzazione = false;
    bool flRiferimentiEsterni = false;
    bool flRateizza = false;

    // Drops and makes again the work table; false after showing the error.
    bool CreaTmpPD();
    bool CreaTmpRate();

    // "Calcola": checks the dates, clears totals and flags and loads the list
    // from the assessments. The rows loaded; -1 when the dates were refused.
    int CalcolaPosizioni(const FiltriAccertamenti& f);
    // The list from Accertamenti/AccertamentiRighe; the rows loaded.
    int CaricaAccertamenti(const FiltriAccertamenti& f);
    // The sibling product's source: not in this version.
    int CaricaAccertamentiImpAcc(const FiltriAccertamenti& f);
    // The statement CaricaAccertamenti runs, with its binds (for the benchmark).
    QString SqlAccertamenti(const FiltriAccertamenti& f, QVariantList& binds) const;

    // "Rateizza": the questions, tmpRate and the instalment view.
    EsitoRateizza RateizzaPosizioni();
    // The debtor set of the instalment view (band 0), in its order.
    QString SqlDebitori() const;

    // "Elabora" of the PagoPA-only edition: the list from a workbook's first
    // sheet. The rows loaded; -1 when the import stopped on a message.
    int ImportaXLS(const QString& file);
    // The same after asking for the workbook; false when none was chosen (or
    // tmpPD could not be made). The rows loaded in *righe (-1: stopped).
    bool ImportaPosizioniXLS(int* righe = nullptr);

    // The check of a row of the plain list. Sets flDataScaMancante and
    // flAnomalie, marks the row's flErr in tmpPD when it is in error (a mark is
    // never cleared by the check).
    EsitoRiga ControllaRiga(const RigaPD& r);
    // The row of tmpPD with this ID as the check reads it.
    RigaPD LeggiRiga(int id);
    // The check of one debtor's instalments against its total; sets or clears flErrRate.
    EsitoRate ControllaRate(const QVector<RataGriglia>& rate, const Amount& totale);
    // Every debtor's instalments as tmpRate holds them, by fiscal code; flErrRate
    // is set when any group is in error. Run when the view is built, so that an
    // instalment due in the past blocks the generation at once.
    QHash<QString, EsitoRate> ControllaTutteLeRate();

    // The rows of tmpPD (the list's count).
    int Righe();
    // The total of the list, from its rows: every load, refresh and exclusion
    // shows the same figure.
    void RicalcolaTotale();
    // Excludes the rows: adds their amounts to TotaleEsclusi, deletes them from
    // tmpPD, then takes TotaleEsclusi off TotaleGenera.
    void Escludi(const QVector<int>& ids);
    // "Totale: " + the total in the euro format (the caption of fraGenera).
    QString DidascaliaTotale() const;
    // Grid captions.
    QString DidascaliaAccertamenti();
    // Whether the list may go to the generator: no row in error, no instalment group in error.
    bool Generabile();

    // Clears the totals and flags a new list starts with.
    void Azzera();

  private:
    db::Connection& c_;
    // The rows of tmpPD written in one go, in the order of its columns.
    std::unique_ptr<db::BulkInsert> scrittura();
    static void inserisci(db::BulkInsert& b, const QVariantList& valori);
};

// The instalment amount of a total split in n: the quotient rounded to four
// decimals and then to two, halves away from zero; the last instalment takes
// the difference. The n amounts in order.
QVector<Amount> Rate(const Amount& totale, int n);

}  // namespace PagoPA
