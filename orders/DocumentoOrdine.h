#pragma once
// A payment or collection order as one document, the one writer of the order
// tables: its header record and its rows held in a grid buffer, the load, the
// check of its rows (messages, never a question), the save, the deletion and the
// creation from code (RichiestaDocumento). Both kinds are this one class; what
// differs is data (TipoOrdine.h).
//
// The save is one transaction on the document's connection (a savepoint inside a
// caller's). A new order takes its number inside it, the highest stored number
// of the series in the year plus one, under the counter "<table>/<year>/<series>"
// (claOrdine::NuovoNumero), so that orders saved at once get distinct numbers.
// Should the key still refuse the header, the save is refused with
// "Attenzione, il numero <n> della serie <s> è già stato assegnato ad un altro
// documento: riprovare.", the document keeps its edits and the next attempt
// takes a fresh number. A refused or failed save writes nothing of itself.
//
// The routines below the instance members are the other writes of the order
// tables that other parts of the program make (the journal's deletions and
// renumbering, the liquidation references, the collection order tied to a
// payment order): they run on the caller's connection and transaction.

#include "commitments/RichiestaDocumento.h"
#include "common/grid/DocumentoRighe.h"
#include "common/grid/GridBuffer.h"
#include "common/run/CodaChiamate.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/Amount.h"
#include "orders/TipoOrdine.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

struct TestataOrdine {
    int Anno = 0;
    int Serie = 0;
    int NumReg = 0;  // 0 on a new order: numbered by the save
    QDate DataReg, DataVal;
    QString Descrizione;
    int Mastro = 0, Conto = 0, Partita = 0;  // the cash account
    int CliFor = 0;                          // 0 = none
    bool FlChiuso = false;
    bool FlGiroConto = false;
    int TipPag = 0;
    QString Note, CodBollo, CodSpese, TagOI, Provvisorio;
    // A payment order's collection order (Reversale 0 = none).
    int AnnoR = 0, SerieR = 0, Reversale = 0;
};

// The rows (Righe, the row table's columns by name, amounts as Amount) and the
// new-document flag (FlNuovo) are the base's.
class DocumentoOrdine : public DocumentoRighe {
  public:
    explicit DocumentoOrdine(TipoOrdine tipo, db::Connection* cn = nullptr);

    TestataOrdine Testa;

    const DescrizioneOrdine& tipo() const { return tipo_; }

    void Nuovo(int Serie = 0);
    // Loads the order and its rows; false when there is none. A database error raises.
    [[nodiscard]] bool Carica(int Anno, int Serie, int NumReg);
    GridRow AggiungiRiga();

    // The checks of one row, as the order window makes them: a reference to a
    // commitment or assessment row (none on a giro-conto order), an amount, not
    // more than what is left to order on the row referred to, and the cash
    // budget of a commitment's chapter where the body keeps one. Lines appended
    // to Msg; true when accepted.
    [[nodiscard]] bool ControllaRiga(GridRow riga, QString& Msg);
    [[nodiscard]] bool Controlla(QString& Msg);
    // The editor's checks of its grid's rows as the user leaves them (the row's
    // original values those before the edit). A header row: its date against the
    // year, the documents its rows point to (ConRighe, a stored order) and, when
    // the body numbers by date, the last order of the series (Nuovo) or the
    // orders around it; the value date; the cash account and the party. A row
    // of header row Testata: the rules of ControllaRiga, the commitment's cash
    // forecast (when the body checks it) apart in Cassa, for the editor to show
    // alone. Lines appended to Msg; true when nothing refuses the row.
    [[nodiscard]] bool ControllaTestataEditore(GridRow Testata, bool Nuovo, bool ConRighe, QString& Msg);
    [[nodiscard]] bool ControllaRigaEditore(GridRow riga, const GridRow& Testata, QString& Msg,
                                            QString& Cassa);
    // Saves header and rows (the contract above), then the order's stored total.
    [[nodiscard]] bool Salva(QString& Msg, bool PreserveTrans = false);
    // Whether the loaded order may be deleted: false with the refusal in Msg
    // while a journal entry points at it (a window asks nothing then).
    [[nodiscard]] bool Eliminabile(QString& Msg);
    // What the caller asked the user before a deletion: the collection the
    // member register recorded for the order (Travaso, the order's reference
    // there) goes too, from the register database (Albo) and from its web
    // service (Vendamo, for the order's total).
    struct Eliminazione {
        QString Travaso;
        bool Albo = false, Vendamo = false;
    };
    // Deletes the loaded order with its rows, refused as Eliminabile refuses. One
    // transaction holds the deleted-orders log (where the body asks for one; its
    // failure stops the deletion), the rows, the change log, the recompute of the
    // commitments and assessments the rows pointed to (its refusals are logged
    // and do not stop the deletion) and the register's deletions, queued there
    // and made after the commit (a refusal is then told and kept in the list of
    // calls in suspense).
    [[nodiscard]] bool Elimina(QString& Msg, const Eliminazione& Come);
    [[nodiscard]] bool Elimina(QString& Msg);
    // Whether row Progressivo of the loaded order may be deleted: false with the
    // refusal in Msg while a journal entry points at the order (as Eliminabile),
    // or, with Errore set, when the row is a payment on the member register's web
    // service, which goes only with its whole order (a window asks nothing then).
    [[nodiscard]] bool RigaEliminabile(int Progressivo, QString& Msg, bool& Errore);
    // Deletes row Progressivo of the loaded order, refused as RigaEliminabile
    // refuses. One transaction holds the row's deletion, the recompute of the
    // commitment or assessment row it pointed to (as Elimina), the order's stored
    // total and change stamp, and the register's deletion of the row's collection
    // (Come), queued and made after the commit. The order is then read again.
    [[nodiscard]] bool EliminaRiga(int Progressivo, QString& Msg, const Eliminazione& Come);
    [[nodiscard]] bool EliminaRiga(int Progressivo, QString& Msg);

    struct Creazione {
        RiferimentoDocumento documento;  // Anno, Serie, Numero
        QVector<int> progressivi;
    };
    // A new order, or rows added to a stored one (SoloRighe), from code. On
    // refusal Msg holds the lines and nothing is written.
    [[nodiscard]] std::optional<Creazione> Crea(const RichiestaDocumento& r, QString& Msg);

    // The number of a new order of the series: the highest stored number of the
    // year plus one, under the series' counter. Call it inside the transaction
    // that inserts the order.
    static int NuovoNumero(db::Connection& c, TipoOrdine tipo, int Anno, int Serie);
    // The message of a number the key refused.
    static QString NumeroGiaAssegnato(int NumReg, int Serie);
    // The number of the order held, as loaded or last written (by the window's
    // grid too: a new header's number taken at its write); 0 for a new one.
    int NumeroScritto() const { return numeroCaricato_; }

    // The links of the rows of order Anno/Serie/NumReg (of row Progressivo alone
    // when not 0): each row's commitment or assessment row and the entry that
    // liquidated it, an empty link for a row with neither.
    static QVector<RigaFinCollegata> RiferimentiImpAcc(db::Connection& c, TipoOrdine tipo, int Anno,
                                                       int Serie, int NumReg, int Progressivo = 0);
    // The recompute of the commitment and assessment rows that deleted order rows
    // pointed to (RiferimentiImpAcc read before the deletion), on the entity
    // connection's transaction; a refusal is logged, it does not stop the deletion.
    static void RicalcolaRiferimenti(const QVector<RigaFinCollegata>& righe);
    // The member register's deletions of the collection of order Doc (Come's
    // Travaso, Albo and Vendamo; Importo the web service's amount), queued on c in
    // the caller's transaction and made after its commit.
    static void AccodaCancellazioneAlbo(db::Connection& c, const Eliminazione& Come,
                                        const DocumentoChiamata& Doc, const Amount& Importo);

    // --- the other writers' routines (on the caller's connection and transaction) ---
    // Deletes order Anno/Serie/NumReg with its rows.
    static void EliminaOrdine(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg);
    // Deletes row Progressivo of order Anno/Serie/NumReg and stamps the order as
    // changed by the current user on workstation Computer.
    static void EliminaRigaOrdine(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                  int Progressivo, const QString& Computer);
    // The payment orders tied to collection order Anno/Serie/NumReg lose the tie
    // when it is the only one; true when one was untied.
    static bool SciogliReversale(db::Connection& c, int Anno, int Serie, int NumReg);
    // The order is stamped as changed now by the current user on workstation Computer.
    static void TimbraModifica(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                               const QString& Computer);
    // Payment order Anno/Serie/NumReg is tied to collection order AnnoR/SerieR/Reversale
    // (Reversale 0: untied).
    static void ImpostaReversaleCollegata(db::Connection& c, int Anno, int Serie, int NumReg, int AnnoR,
                                          int SerieR, int Reversale);
    // Collection order AnnoR/SerieR/Vecchio renumbered Nuovo: the payment orders tied to it follow.
    static void RinumeraReversaleCollegata(db::Connection& c, int AnnoR, int SerieR, int Vecchio, int Nuovo);
    // Order Anno/Serie/NumReg takes series SerieNuova and number NumeroNuovo (its
    // rows follow through the tables' relation).
    static void CambiaNumero(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                             int SerieNuova, int NumeroNuovo);
    // The order's cash account.
    static void ImpostaContoCassa(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                  int Mastro, int Conto, int Partita);
    // The order's party (0 = none).
    static void ImpostaAnagrafica(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                  int CliFor);
    // Every order of the kind with party OldCliFor gets NewCliFor, in year Anno
    // (0 = every year): one statement. Gives the orders changed.
    static int SostituisciAnagrafica(db::Connection& c, TipoOrdine tipo, int OldCliFor, int NewCliFor,
                                     int Anno);
    // The order's stored totals: closed flag, total and total in words, and for a
    // payment order the net total in words when given.
    static void ImpostaTotale(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                              bool FlChiuso, const Amount& Totale, const QString& TotaleInLettere,
                              const std::optional<QString>& NettoInLettere);
    // Ties order Anno/Serie/NumReg to treasury list (Anno, Serie, TipoD, Distinta),
    // or unties it when Distinta is 0 (its four link columns Null); no other
    // column is touched. False when there is no such order (nothing written).
    static bool ImpostaDistinta(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                int TipoD, int Distinta);
    // Appends the line Chiave=Valore (Globale::RigaTagOI) to the key list TagOI of
    // order Anno/Serie/NumReg unless a line of that key is there already: the
    // lines written earlier stay as they are. On the caller's connection and
    // transaction, so that the caller decides whether the line is kept. False
    // when the key was there already or there is no such order (nothing written).
    // letto: the list as the caller read it (Null as empty), which spares a read
    // when it is still the stored one.
    static bool AggiungiTagOI(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                              const QString& Chiave, const QString& Valore, const QString* letto = nullptr);
    // Travaso of the order's rows: row Progressivo, or every row when it is 0.
    static void ImpostaTravaso(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                               const QString& Travaso, qint64 Progressivo = 0);
    // The journal entry AnnoPN/NumRegPN that order rows settle (AnnoPN 0 clears
    // the reference): row Progressivo of the order, or every row of year Anno (0:
    // of any year) on commitment (assessment) row Doc.
    static void ImpostaLiquidazione(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                    int Progressivo, int AnnoPN, int NumRegPN);
    static void ImpostaLiquidazioneSuRiga(db::Connection& c, TipoOrdine tipo, int Anno, bool impegno,
                                          const RiferimentoDocumento& Doc, int AnnoPN, int NumRegPN);
    // Journal entry `vecchio` of year Anno renumbered: the rows that settle it follow.
    static void RinumeraLiquidazione(db::Connection& c, int Anno, int vecchio, int nuovo);
    // Journal entry AnnoPN/NumRegPN deleted: the order rows that settle it lose
    // the link. Gives the orders whose rows were unlinked, payment orders first,
    // each in key order (Progressivo 0).
    static QVector<std::pair<TipoOrdine, RiferimentoDocumento>> ScollegaLiquidazione(db::Connection& c,
                                                                                     int AnnoPN,
                                                                                     int NumRegPN);

  protected:
    // The order window's grid (ScrittoreEditore) writes the order's header and
    // rows: each is taken into the order, read again inside the row's
    // transaction (with the stamp of the window's load when it is the order
    // held), and saved as the grid wrote it: the row was checked as the user left
    // it (ControllaTestataEditore, ControllaRigaEditore), so the save checks
    // nothing again and writes no change log. A new header without a number takes
    // the next one inside the row's transaction (NumeroScritto gives it to the
    // window); a header whose series or number changed takes them with its rows
    // first (CambiaNumero); a deleted header goes with its rows (EliminaOrdine).
    qint64 scriviDaEditore(db::Connection& c, const RigaGriglia& riga) override;

  private:
    db::Connection& cn();
    bool controllaTesta(QString& Msg);
    // What the rows checked so far in one save take, by commitment (assessment)
    // row and by chapter.
    using InSospeso = QHash<QString, Amount>;
    bool controllaRiga(GridRow riga, QString& Msg, InSospeso* sospesi);
    // The row rules on the values of riga, its stored values through originale;
    // an editor's row (cassa not null) gets its cash forecast apart.
    bool regoleRiga(GridRow riga, const std::function<QVariant(const QString&)>& originale, bool giroConto,
                    const QDate& data, QString& Msg, InSospeso* sospesi, QString* cassa);
    void scriviTesta(bool nuovo);
    void scriviRighe();
    bool esiste(int numero);

    const DescrizioneOrdine& tipo_;
    db::Connection* cn_;
    int numeroCaricato_ = 0;
    bool controllaResiduo_ = true;
    bool daCodice_ = false;
    // The save reads the order back (a creation from code keeps what it wrote).
    bool rileggi_ = true;
};

// The five budget figures of an order's print.
struct CifreStampaOrdine {
    Amount StanziamentiComp;   // competence appropriation of the chapter
    Amount OrdiniComp;         // orders of the series up to this one, on competence
    Amount StanziamentiRes;    // initial residues
    Amount OrdiniRes;          // the same orders on residues
    Amount StanziamentiCassa;  // cash appropriation
};

// The figures of order Anno/Serie/NumReg, the budget computed up to DataFin;
// all 0 unless the body issues single-chapter orders (FlSemplMR), and for an
// order without a chapter. nullopt after the error was shown.
std::optional<CifreStampaOrdine> CifreBilancioOrdine(TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                                     const QDate& DataFin);
