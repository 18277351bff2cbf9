#pragma once
// The quick journal entry being typed in the quick-entry window, headless: the
// chosen causal and its five flags, the header values the window copies in, the
// order data, the commitment and assessment detail and the provisional receipts.
// The window shows and edits it; the save turns it into the journal entry, its
// commitments and liquidations and the order it generates.
//
// The detail and the receipts are held in memory (GridBand::inMemory), not in
// document mode: nothing of them is a table row of its own until the save builds
// the entry from them, so there is nothing for the grid to write. The reactions of
// their rows are the engine's own and hooked to the buffers when the document is
// made, so they run alike from the window and from code that writes with events.

#include "commitments/claIAs.h"
#include "common/grid/GridBuffer.h"
#include "common/report/LavoroStampa.h"
#include "common/values/Amount.h"
#include "parties/ListaCIG.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <optional>
#include <utility>

namespace db {
class Connection;
}
class claPN;
class claPNTesta;
class claPNRigaF;
class claFPA;
class claFPADettaglio;
struct ScelteFatturaRicevuta;
namespace FatturaRicevutaPN {
struct Documento;
struct ImportiLinea;
}  // namespace FatturaRicevutaPN

// The six budget columns of a commitment row (type, title, category, chapter,
// item, nature) taken from an account of the financial chart.
template <class Conto>
void ImpostaCapitolo(GridRow& r, const Conto& c) {
    r.setValue(QStringLiteral("Tipo"), c.Tipo);
    r.setValue(QStringLiteral("Titolo"), c.Titolo);
    r.setValue(QStringLiteral("Categoria"), c.Categoria);
    r.setValue(QStringLiteral("Capitolo"), c.Capitolo);
    r.setValue(QStringLiteral("Voce"), c.Voce);
    r.setValue(QStringLiteral("Natura"), c.Natura);
}

class DocumentoPNFatt {
  public:
    explicit DocumentoPNFatt(db::Connection* cn = nullptr);
    DocumentoPNFatt(const DocumentoPNFatt&) = delete;
    DocumentoPNFatt& operator=(const DocumentoPNFatt&) = delete;

    // --- the causal ------------------------------------------------------------------
    // The chosen causal's row: its flags and default counterpart. All false when no
    // causal is chosen; kept after a refusal (the save runs the causal again).
    struct Causale {
        QString Codice, Descrizione;
        bool FlMovComp = false, FlMovRes = false, FlMandato = false, FlReversale = false, FlMovCassa = false;
        int MastroC = 0, ContoC = 0, PartitaC = 0;
    };
    Causale causale;

    // Header values the window copies in before it runs a routine.
    QString CodCausale;  // the code chosen in the combo (empty: none)
    QString DataReg;     // the registration date as typed
    int CliFor = 0;
    QString RagSocCliFor;                          // as the header shows the party
    int MastroCF = 0, ContoCF = 0, PartitaCF = 0;  // the party account
    QString FlagCFConto;                           // of that account ("C", "F" or empty)
    bool FlMovResConto = false;                    // that account moves residues
    QString Descrizione;
    int MastroEP[2] = {0, 0}, ContoEP[2] = {0, 0}, PartitaEP[2] = {0, 0};  // the order counterparts

    // What the window keeps for the entry.
    bool flNuovoInserimento = false;   // after "Nuovo" and an e-invoice load
    bool flSoloNuovi = false;          // every row of the saved entry was new
    bool flSplitPayment = false;       // "Split Payment" ticked
    bool flSplitAcc = false;           // split payment also on assessments (parameter's note)
    bool flDomandaRegFat = false;      // the invoice-register question was asked
    bool flNumRegFatProposto = false;  // the invoice register's number was proposed
    QDate DataRegUltima;               // of the last entry saved in the window

    // --- the causal applied ------------------------------------------------------------
    enum class EsitoCausale { Applicata, Rifiutata };
    // Reads the causal of CodCausale into `causale` (an unknown or empty code: all
    // false, nothing locks). A both-orders causal while the T2000 export is on is
    // refused with its message: the flags stay, nothing else is applied. Otherwise the
    // causal's counterpart goes into an empty first counterpart (ContropartitaProposta)
    // and, when the registration date lies in the current year, causal and date lock
    // and an empty detail takes the causal's template rows after the question.
    [[nodiscard]] EsitoCausale ImpostaCausale();
    // Set by the last ImpostaCausale.
    bool Bloccata = false;               // causal and date lock; the detail frame is enabled
    bool ContropartitaProposta = false;  // MastroEP[0]... took the causal's counterpart
    // The value list the type column uses for this causal, and its width in "X".
    QString ListaTipoImpAcc() const;
    int LarghezzaTipoImpAcc() const { return causale.FlMovRes ? 8 : 16; }
    // The detail and its toolbar are used (competence or residues, not cash).
    bool DettaglioAttivo() const { return (causale.FlMovComp || causale.FlMovRes) && !causale.FlMovCassa; }
    // From these dates the invoice register and split payment are offered.
    bool RegistroFattureOfferto() const;
    bool SplitPaymentOfferto() const;
    // The body whose customer code is "PEW" (its own kind lists).
    static bool EntePEW();

    // The registration date checked: empty false; a text that is not a date of the
    // year is refused with the warning and emptied; with FlDataRegMR, a date before
    // the last payment (collection) order of series 0 asks, and Cancel empties it.
    // True when a date remains (in `testo`).
    bool ControllaDataReg(QString& testo);
    // The date proposed on entering an empty registration date.
    QString DataRegProposta() const;

    // --- VAT register and invoice register --------------------------------------------
    struct ProposteIVA {
        bool registroMancante = false;  // "Attenzione, il registro IVA è obbligatorio!" shown
        bool fattura = false;           // select "Fattura"
        std::optional<qint64> NumProt;
        std::optional<QDate> DataProt;
    };
    // The proposals after a register choice (FlagCF "C" or "F"); without one the
    // message, unless the body does not manage VAT.
    ProposteIVA ImpostaRegistroIVA(int registro, const QString& flagCF);
    // The next progressive number of the invoice register, once per entry.
    std::optional<int> ProponiNumRegFat();

    // --- party ---------------------------------------------------------------------------
    struct DatiAnagrafica {
        bool trovato = false;
        QString RagSoc;
        bool contoPreso = false;  // the party account took the party's
        bool FlProfessionista = false;
        QString Tributo;
        int CollProf = 0;
        Amount Ritenuta, CassaPrevidenza, INPS, IVA;
    };
    // The defaults of the party CliFor: its account into an empty party account (then
    // ImpostaContoAnagrafica), the withholding defaults of a professional.
    DatiAnagrafica ImpostaAnagrafica();
    // The party of that code onto the header (nothing when there is none), told
    // to the window or its data read.
    void PrendiCliFor(int codice);
    // The party account's data (FlagCFConto, FlMovResConto, its extended
    // description); false when incomplete or not found.
    bool ImpostaContoAnagrafica(QString* descrizione = nullptr);
    // After the user picks a party account: neither a party nor a residue account is
    // refused; a residue account that is not a party account asks. False: the account
    // is cleared.
    bool ControllaContoAnagrafica();
    // The party account's balance (debit minus credit) for the year, for the party
    // when the account is a party account; none without the trial-balance service or
    // on an incomplete account.
    std::optional<Amount> CalcolaSaldoConto();

    // --- order data ------------------------------------------------------------------------
    // A payment-type query with its bound values.
    struct QueryTipiPag {
        QString sql;
        QVariantList binds;
        bool operator==(const QueryTipiPag&) const = default;
    };
    static QueryTipiPag QueryTipiPagamentoIniziale();
    // The stamp-duty and expense items (text, code) of the parameters.
    static QVector<std::pair<QString, QString>> CodiciBollo(bool t2000, bool oi);
    static QVector<std::pair<QString, QString>> CodiciSpese(bool t2000, bool oi);
    // After a counterpart is chosen: under the electronic flow, for an account that
    // takes part in it, the payment types to load when they differ from the last ones
    // (then remembered); nothing otherwise.
    std::optional<QueryTipiPag> ImpostaContropartita(int indice);
    // The last payment-type query of the entry (forgotten by the reset).
    std::optional<QueryTipiPag> UltimaQueryTipiPag;
    // The exemption options of the electronic flow (parameter OI's note).
    struct Esenzione {
        bool attiva = false;
        QString testo;
    };
    Esenzione BolloEsente, SpeseEsente;
    void LeggiEsenzioni();
    // What a payment type's FlagOI sets in the order frame.
    struct EffettiTipoPagamento {
        bool mostraOI = false;
        QString didascaliaOI;
        int lunghezzaOI = 0;
        bool mostraStipendio = false;
        bool provvisorio = false;     // show and enable the provisional field
        bool primoBollo = false;      // select the first stamp-duty item
        bool primaSpesa = false;      // select the first expense item
        std::optional<QString> nota;  // the note takes this text
    };
    EffettiTipoPagamento ImpostaTipoPagamento(const QString& FlagOI) const;

    // --- the detail and the receipts --------------------------------------------------------
    GridBuffer ImpAcc;      // band 0 "ImpAcc", band 1 "RigheCdC" (by Riga)
    GridBuffer Provvisori;  // Nuovo, Numero, Importo
    static const QStringList& ColonneImpAcc();
    static const QStringList& ColonneRigheCdC();
    // The window's layout of the detail bands; a column it does not list is hidden.
    QVector<GridColumn> AspettoImpAcc, AspettoRigheCdC;
    // Called when a detail row was stored or rows were deleted (the window runs the
    // calculator).
    std::function<void()> DettaglioCambiato;
    // An empty detail (the window's reset).
    void CreaDettaglioImpAcc();
    // An empty set of receipts; forgets the list gathered by an earlier save attempt.
    void CreaProvvisori();
    QString ProvvisoriRaccolti;
    // A new top row of the detail with its key.
    GridRow NuovaRigaImpAcc();
    // "Duplica": each row's description gets a blank appended; the party is emptied.
    void DuplicaRegistrazione();

    // --- the amount calculator ------------------------------------------------------------
    // The fields the calculator reads and writes (the window copies them in before a
    // run and shows them after it). Rates in percent.
    struct Totali {
        bool FlIVA = false, FlRitenuta = false, NoAuto = false, Minimi = false;
        Amount TotImp, TotIVA, TotDoc;  // T, V, D
        Amount TotNS, SpeseAnalitiche, ImpCassaPrevidenza, ImpINPS, ImpINPSEnte, ImpSpese;
        Amount PercRitenuta, PercCassaPrevidenza, PercINPS, PercIVA;
        Amount TotImpRA, TotRA, TotAddReg, TotAddCom;  // B, R and the surcharges
        QString IDFatturaPA;
        Amount TotDocFPA, TotIvaFPA;
        // Results besides the fields above.
        Amount TotLiquidato, TotRegistrato, TotPagare, TotRiscuotere, ImportoRigheIVA, TotIVASP;
        Amount SaldoCassa, SaldoBis;    // the order amounts shown
        bool OrdineAbilitato = true;    // the order frame (a negative single order disables it)
        bool MostraCrea = false;        // "Crea" on an empty detail with a document total
        bool MovAnaEPBloccato = false;  // a row refers to an existing document
        bool CliForBloccato = false;    // rows and a party: the party is not changed any more
        bool Mostrati = false;          // the run reached the totals (else nothing is shown)
    };
    Totali Tot;
    // One entry per distinct VAT code of the detail, in order of first appearance.
    struct TotaleCodiceIVA {
        QString CodIVA;
        Amount Aliquota, Base, Imponibile, Imposta, ImpostaSP, Indetraibile;
    };
    QVector<TotaleCodiceIVA> CodiciIVA;
    // The most VAT codes one entry may use (as the journal entry).
    static constexpr int kMaxCodiciIVA = 101;
    // Sets the totals of the calculator to zero (not the rates, nor the amounts kept
    // between runs).
    void AzzeraTotali();
    // The document's totals from the detail and the fields in Tot. False when the user
    // chose to correct a zero withholding (ask, from the save: tab 1 is then selected
    // by the window), or when an error stopped the run (shown).
    [[nodiscard]] bool CalcolaImporti(bool ask);
    // The tab the window must select after CalcolaImporti (1 after the withholding
    // question answered Yes), -1 for none.
    int SchedaDaSelezionare = -1;

    // "Crea": on an empty detail, the document total as a new commitment (payment
    // orders) or assessment, and the withholding and surcharges as assessments marked
    // "RA". With rows already there, the message and nothing added.
    void CreaDettaglioDaTotale();
    // The financial account of the withholding causal (ucoCollProf), given to the
    // withholding rows "Crea" adds; empty Tipo: none.
    struct ContoFinanziario {
        QString Tipo;
        int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
        QString Natura;
    };
    ContoFinanziario ContoRitenuta;
    // The CIG (CUP) list of the party's open contracts, for a row's cell: filled into
    // the grid's value list "CIG" ("CUP"); without a party the message and false (the
    // list does not open).
    bool CaricaListaCIG(bool ModoCUP);
    QVector<Globale::VoceCIG> VociCIG;
    // The reactions of a detail row (program writes with events run them too).
    void ImpostaRigaNuova(GridRow& r);
    void ReazioneCella(GridRow& r, const QString& colonna);
    bool CellaModificabile(const GridRow& r, const QString& colonna) const;

    // --- picking commitments and assessments ------------------------------------------
    // The kind of a top row ("I", "A", "L", "LC", "LR", "R", "RC", "RR") is kept as the
    // mark kMarcaTipo of its TipoImpAcc cell; the cell holds only the side.
    static const QString kMarcaTipo;
    // The mark (on the Tipo cell) of the deductible VAT row a received invoice made.
    static const QString kMarcaRigaIVA;
    // The row's kind: its mark, else its side; empty when neither is set.
    QString TipoRiga(const GridRow& r) const;
    // The text of the row's kind as the list shows it ("Impegno", "Liquidazione", ...).
    static QString TestoTipo(const QString& tipo);
    // Records a kind on the row: the side into TipoImpAcc, the kind as its mark.
    void ImpostaTipoImpAcc(GridRow& r, const QString& tipo);
    // The key that opened a picker.
    enum class Tasto { Nessuno, F9, F10, F11 };
    // Opens the picker of the row's column (a cell button, or F9/F10/F11 in it) and
    // applies the choice. Nothing happens on a column without a picker.
    void CercaImpAcc(GridRow r, const QString& colonna, Tasto tasto = Tasto::Nessuno, bool singola = false);
    // Fills the row from a chosen commitment or assessment (the search window's
    // fields, with the rows of a multiple choice under "SelRighe"); each further
    // chosen row goes into a new top row of the same kind. False when a check
    // stopped it or a read failed (shown); the rows filled so far stay.
    bool CaricaImpAcc(GridRow r, const QVariantMap& scelta);
    // False only when the determination exists and is not released for spending.
    bool DeterminazioneSbloccata(int anno, int numero);
    // Delete in a code cell of a row: the chosen code is cleared.
    void CancellaCodice(GridRow r, const QString& colonna);
    // The existing commitments and assessments the document refers to (the search
    // window marks them and asks before one is chosen again).
    claIAs ImpAccs;
    void AggiornaImpAccs();
    // The same list as the search window takes it (argument "ImpAccs").
    QVariantList ListaImpAccs() const;
    // The accounts derived from the row's financial account (economic account,
    // activity, header party account) and from its economic account.
    void ImpostaContiDaPdcF(GridRow& r);
    bool ImpostaContiDaPdcEP(GridRow& r);
    // The activity cell by the economic account's nature.
    void RegolaAttivita(GridRow& r, const QString& flagConto);
    int AttivitaDefault = 0;
    // The partita di giro pairing after the row's nature is stored.
    void AbbinaPartitaGiro(GridRow& r);
    // Completes a row from the open liquidations and registrations of its commitment
    // or assessment (fromSplitPayment: the split-payment VAT of a received invoice).
    void CompletaRigaImpAcc(GridRow r, bool daSplitPayment);

    // --- the rows stored ---------------------------------------------------------------
    // Header values the checks and the follow-up read (copied in by the window).
    QString NumDoc, DataDoc;
    bool FlRegFat = false;
    bool FlIVA = false;
    // The window shows a header value the detail set: "CliFor" (then its defaults),
    // "PdcCF", "Descrizione", "RegFat".
    std::function<void(const QString& campo)> TestataCambiata;
    // The error text of the row's last check (also in its Errori cell).
    static QString ErroriRiga(const GridRow& r);
    // The checks of a top row before it is stored: the error lines, each ending in
    // CR LF; `annulla` when a question answered No refuses the row without a text.
    QString ControllaRigaImpAcc(GridRow& r, bool& annulla);
    // The checks of a child (cost-centre) row.
    QString ControllaRigaCdC(GridRow& r, bool& annulla);
    void ControllaPartitaGiro(GridRow& r, QString& errori);
    // What follows a stored top row (invoice register, split payment, cost centres,
    // calculator, list) and a stored child row.
    void DopoAggiornamentoRiga(GridRow& r);
    // A cost-centre row under the top row: refused with the message when the top
    // row cannot be split; else added with the part not split yet. Invalid when
    // refused.
    GridRow NuovaRigaCdC(GridRow testa);

    // --- the checks and updates around the save -----------------------------------------
    // Header and order values the save reads (copied in by the window).
    bool MovAnaEP = true;                  // "Mov. Conto Anagrafico"
    bool SerieScelta[2] = {false, false};  // a series is chosen in either order
    int Serie[2] = {0, 0};                 // and its code
    QString CodBollo, CodSpese;            // the stamp-duty and expense codes (empty: none)
    QString CodTipPag, FlagOI;             // the payment type and its FlagOI
    QString TestoOI;                       // the CCP or document reference
    QString NumProvvisorio;                // the single provisional receipt
    bool ProvvisoriMultipli = false;       // the receipts grid is shown
    int NumRegFat = 0;                     // the invoice register's number
    bool FlRegFatIVA = false;              // the invoice register counts VAT
    QString NumProtFat, DataSca;           // its protocol and due date
    // The header and order checks: each message appended to its list with CR LF,
    // warnings first, then errors. Fills ProvvisoriRaccolti with the receipts' list
    // ("number|amount" lines) under the payment-against-receipts flow, else empties it.
    void ControllaDatiRegistrazione(QString& avvisi, QString& errori);
    // The invoice-register marks of the earlier liquidations this document pays, in two
    // steps. With no transaction open it reads and asks everything and keeps the marks
    // (LiquidazioniRegFat); false stops the save (a No, or an error shown). Called
    // again inside the save's transaction it writes the kept marks, a savepoint per
    // row, so that the save's rollback undoes them; a liquidation whose rows vanished
    // meanwhile is left as it was and its message kept in MessaggiDopoSalva. A write
    // failure is thrown to the save.
    [[nodiscard]] bool AggiornaLiquidazioniRegFat();
    struct LiquidazioneRegFat {
        int Anno = 0, NumReg = 0, ImpAcc = 0, Progressivo = 0;
    };
    QVector<LiquidazioneRegFat> LiquidazioniRegFat;
    // Messages gathered inside the save's transaction, for the user after it.
    QStringList MessaggiDopoSalva;
    // A line of the save's progress into "PnFatt_debug.log" of the data folder, when the
    // user's setting "DebugPN" asks for it; never fails.
    static void ScriviDebugPN(const QString& testo);
    static QString FileDebugPN();

    // --- a received e-invoice loaded --------------------------------------------------------
    QString CIG, CUP;               // the document's contract references (the header's)
    bool NotaCredito = false;       // "Nota di Credito" rather than "Fattura"
    QString CausaleRitenuta;        // the invoice's withholding payment causal
    bool SchedaAggiuntiva = false;  // "Informazioni aggiuntive" is enabled by the load
    // Fills the document from the first document body of a confirmed received
    // invoice: with `testata` the causal, date, VAT flag, description and party of the
    // choices first (the window sets those itself and passes false); then the document
    // data, the detail rows of the lines, the non-deductible VAT, VAT, withholding and
    // split-payment rows and the totals, through CalcolaImporti. Nothing is written to
    // the database. False, with the reason told and nothing loaded, for an invoice
    // without a document or with amounts out of range.
    [[nodiscard]] bool CaricaFatturaPA(claFPA& fattura, const ScelteFatturaRicevuta& scelte,
                                       bool testata = true);

    // After the save of an entry loaded from a received invoice: the invoice's file
    // kept among the received ones and, for an invoice of the exchange service not
    // archived yet and after the question, the entry's references sent to it.
    // Failures are told; the entry stays saved.
    void AggiornaRiferimentiFPA(claPN& pn, claFPA& fattura);

    // --- the summary after a save ---------------------------------------------------------
    // The documents the saved entry created or updated: Tipo ("P" the entry, "I", "L",
    // "A", "Z", "M", "R"), NumReg, NumRegPN (the entry's number; empty on its own row).
    GridBuffer Riepilogo;
    // A new empty summary.
    void ImpostaRecordsetRiepilogo();
    // The summary of the saved entry: its row, then one row per document kind and
    // number its financial rows name (a new order overrides the liquidation or
    // registration on the same row).
    void AggiornaRiepilogo(claPN& pn);
    // The text of a summary kind ("Registrazione PN", "Impegno", ...).
    static QString TestoTipoRiepilogo(const QString& tipo);
    // The print of a summary row of kind P, I, L, A or Z; nullopt for the orders
    // (printed by their own routine) and other kinds.
    std::optional<LavoroStampa> LavoroRiepilogo(const GridRow& r) const;
    // The series of the order of a summary row ("M": the first; "R": the second under
    // a cash causal, else the first).
    int SerieRiepilogo(const GridRow& r) const;
    // The name proposed for the treasury file of an order row; empty for other kinds.
    QString FileT2000Riepilogo(const GridRow& r) const;
    // Whether "T2000" and "PDF" are offered on the summary row.
    bool T2000Riepilogo(const GridRow& r) const;
    static bool PDFRiepilogo(const GridRow& r);
    // The earlier entries (year, number) the saved entry's financial rows refer to,
    // each once, in the order met, at most 100, the entry itself left out.
    static QVector<std::pair<int, int>> RegistrazioniCollegate(claPN& pn);
    // The file the invoice's PDF is written to among the attachments: the invoice's
    // identifier as the name, in a private folder; empty when the identifier is not
    // a plain file name.
    static QString FilePdfFattura(const QString& IDFatturaPA, const QString& cartella);

    // --- the save ----------------------------------------------------------------------
    // Header and order values only the save reads (copied in by the window).
    bool FlProvvis = false;            // "Registrazione Provvisoria"
    int RegIVA = 0;                    // the VAT register chosen, 0 none
    QString FlagCFRegIVA;              // and its FlagCF
    bool Fattura = false;              // "Fattura" chosen (NotaCredito: "Nota di Credito")
    QString NumProt, DataProt;         // the VAT protocol as typed
    QString AnnoRif, DataRif, NumRif;  // the VAT reference as typed
    int IdCIG = 0;                     // of the header's CIG
    int CollProf = 0;                  // the withholding causal, 0 none
    bool FlAddiz = false;              // it carries the regional and municipal surcharges
    QString Tributo, DataPagRA, DataVerRA;
    QString NumMR[2];             // the order numbers typed
    QString NotaOrdine, DataVal;  // the order's note and value date
    bool RegDA = false;           // "Registra Dare e Avere separatamente"
    int CliForOI = 0;             // the effective creditor of the electronic order
    bool OIStipendio = false;     // "Accredito Stipendio"

    // What the checks decide for the building of the entry.
    struct ControlliSalva {
        bool InvertiOrdini = false;       // two negative order amounts, to invert
        bool OrdineZero = false;          // an order amount of zero accepted
        bool ContropartiteRighe = false;  // some row carries its own party counterpart
        bool ImpegnoResiduo = false;      // some commitment row is a residue
        bool RegFatSenzaImpegni = false;  // invoice register without commitments confirmed
        Amount TotRigheRA;                // the withholding rows
        // The CIG and CUP to write on existing commitments (asked before the save's
        // transaction opens when they replace stored ones).
        struct CodiciImpegno {
            int ImpAcc = 0;
            bool scriviCIG = false, scriviCUP = false;
            QString CIG, CUP;
            int IdCIG = 0;
        };
        QVector<CodiciImpegno> Codici;
        // The treasury switches ("T2000", "OI"), read once for the whole save.
        bool T2000 = false, OI = false;
    };
    // The save's preparation, checks, questions and confirmations, in their order,
    // with nothing written and no transaction open. nullopt: the save stops (the
    // reason was shown).
    std::optional<ControlliSalva> ControllaSalva();
    // What the building found to write with the entry, in the save's transaction.
    struct ScrittureSalva {
        int Partita = 0;                      // the entry's open-item number
        QVector<std::pair<int, int>> Unioni;  // open items merged into it: number, year (0: all)
        bool Protocollo = false;              // the entry takes the next protocol without register
        QVector<std::pair<int, QString>> DelibereImpegni, DelibereAccertamenti;
        bool SoloNuovi = true;  // every detail row is new
    };
    ScrittureSalva Scritture;
    // Builds the entry from the document after the checks: header, account rows,
    // cost-centre rows, financial links and orders, party and due-date rows, VAT
    // rows, cash transfer and clearing items. Reads only; what is to be written
    // with it is kept in Scritture. False when a look-up failed (shown).
    [[nodiscard]] bool CostruisciPN(claPN& pn, const ControlliSalva& k);
    enum class EsitoSalva { Salvato, NonSalvato };
    // The whole save: the checks, the entry built and written with its merges,
    // protocol and commitment updates in one transaction, the outcome told. After
    // a success `dopo` runs with the saved entry (the window's follow-up).
    [[nodiscard]] EsitoSalva Salva(const std::function<void(claPN&)>& dopo = {});
    // The message text of the last save (the summary's text).
    QString MessaggioSalva;
    // The withholding applies: ticked, and some of its amounts is not zero.
    bool RitenutaApplicata() const;

  private:
    // The first steps of CostruisciPN.
    void ScrittureDaRighe(const QVector<GridRow>& righe);
    void TestataPN(claPNTesta& t);
    // The steps of ControllaSalva.
    struct VerificaSalva;
    void ControllaDettaglioSalva(VerificaSalva& v, const QVector<GridRow>& righe);
    [[nodiscard]] bool ControllaOrdiniSalva(VerificaSalva& v);
    [[nodiscard]] bool ControllaIvaSalva(VerificaSalva& v);
    void ControllaRitenutaSalva(VerificaSalva& v);
    void ControllaRegistroFattureSalva(VerificaSalva& v);
    void ControllaTotaliSalva(VerificaSalva& v);
    [[nodiscard]] bool ConfermaSalva(VerificaSalva& v, const QVector<GridRow>& righe);
    [[nodiscard]] bool CodiciImpegniSalva(VerificaSalva& v, const QVector<GridRow>& righe);
    // The steps of CaricaFatturaPA.
    // The building of the entry, as named steps.
    struct Costruzione;
    void DatiTesoreriaPN(Costruzione& b, claPNRigaF& f);
    void TipoPagamentoPN(Costruzione& b, claPNRigaF& f, bool mandato, bool soloRiferimenti);
    void NotaOrdinePN(claPNRigaF& f);
    claPNRigaF& NuovoLegamePN(Costruzione& b);
    void RigaContoPN(Costruzione& b, int m, int c, int p, const QString& s, const Amount& a);
    void RigaCassaPN(Costruzione& b, int i, const QString& s, const Amount& a);
    [[nodiscard]] bool RateScadenzePN(Costruzione& b, int cliFor, const QString& codPag,
                                      const Amount& imponibile, const Amount& iva, int partita,
                                      const QString& segno);
    void RigaImpAccPN(Costruzione& b, GridRow r);
    void LiquidazionePN(Costruzione& b, GridRow r);
    void QuoteCdCPN(Costruzione& b, const GridRow& r, int m, int c, int p, const QString& s);
    void LegameImpAccPN(Costruzione& b, GridRow r);
    void RigaOrdinePN(Costruzione& b, GridRow r);
    [[nodiscard]] bool RighePartePN(Costruzione& b);
    void RigheOrdiniPN(Costruzione& b);
    void RigheIvaPN(Costruzione& b);
    void GirocontoCassaPN(Costruzione& b);
    void OrdineGirocontoPN(Costruzione& b, int i, const Amount& a);
    [[nodiscard]] bool PartitaPdGPN(Costruzione& b, const GridRow& r);

    // The completion of an existing commitment's row, as named steps.
    struct CompletaRiga;
    QVector<QVariantMap> RigheAperteImpAcc(CompletaRiga& c);
    bool DaRigheAperte(CompletaRiga& c);
    void TestataDaRigaAperta(CompletaRiga& c, const QVariantMap& t);
    bool NuovaLiquidazione(CompletaRiga& c);
    bool DocumentoDaRigaAperta(CompletaRiga& c, const QVariantMap& t, int n);
    void ScadenzeDaRigaAperta(CompletaRiga& c, const QVariantMap& t);
    void AttivitaDaRigaAperta(CompletaRiga& c, const QVariantMap& t, int n);
    void CollegaSorgente(CompletaRiga& c);
    GridRow AccertamentoDaTrattenere(CompletaRiga& c, const Amount& a, const QString& marca);
    bool TrattenutaEsistente(const CompletaRiga& c, const QString& marca);
    void RitenutaDaTrattenere(CompletaRiga& c);
    void AddizionaliDaTrattenere(CompletaRiga& c);
    void SplitPaymentDaTrattenere(CompletaRiga& c);
    void ContropartitaResiduo(CompletaRiga& c);

    struct LetturaFPA;
    struct RigheDaLinee;
    void LeggiFPA(LetturaFPA& L);
    void TestataFPA(LetturaFPA& L, const FatturaRicevutaPN::Documento& x);
    void RigaDaLinea(LetturaFPA& L, RigheDaLinee& righe, const claFPADettaglio& l,
                     const FatturaRicevutaPN::ImportiLinea& importi);
    void RigheIvaFPA(LetturaFPA& L);
    void RitenutaFPA(LetturaFPA& L);
    void SplitPaymentFPA(LetturaFPA& L);
    void TotaliFPA(LetturaFPA& L);

    db::Connection& cn();
    // The treasury switches: read once while a save checks and builds its entry,
    // read afresh at every call otherwise.
    struct Interruttori {
        bool T2000 = false, OI = false;
    };
    std::optional<Interruttori> interruttori_;
    // The VAT codes read while a received invoice is loaded, shared by the load's
    // VAT rows and its amounts (one read per code); empty otherwise.
    struct CodiceIVALetto {
        QString Tipo;
        Amount Aliquota, Indetraibile;
    };
    std::optional<QHash<QString, CodiceIVALetto>> codiciIVA_;
    CodiceIVALetto CodiceIVA(const QString& codice);
    bool InterruttoreT2000();
    bool InterruttoreOI();
    void collegaEventi();
    void inserisciModelloCausale();
    bool caricaUna(GridRow& r, const QVariantMap& s, bool& continua);
    void scriviErrori(GridRow& r, const QString& errori);
    void scriviCella(GridRow& r, const QString& colonna, const QVariant& valore);
    void collegaControlli();
    bool seguitoSospeso_ = false;  // the follow-up of a stored row is not run (program writes)
    db::Connection* cn_;
    int rigaSuccessiva_ = 1;
};
