#pragma once
// The services interfaces of the subsystems, one per subsystem, as the others
// call them. Each is implemented by its subsystem and registered once at
// start-up (apps/main/main.cpp) through Servizi::registra; a caller that finds
// none (Servizi::di returns null) says that the function is not available in
// this version. A later subsystem adds its interface here, in the same way.

#include "common/db/Db.h"
#include "common/run/Servizi.h"
#include "common/values/Amount.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

struct Interruttori;
class claTabPrestazione;
struct claVendamoPagamento;
class QWidget;
class QAbstractItemModel;
class QColor;
class claAutorizzazione;
class claFPA;
class ComboColonne;
class GridWriter;
namespace Scrittura {
struct Registrazione;
}

// A row of a code table or of the payment terms, for the value lists.
struct VoceCodice {
    QVariant Codice;
    QString Descrizione;
    bool flDefault = false;  // the default row of its table (activities of separate accounting)
};

// A customer or supplier, for the value lists.
struct VoceCliFor {
    qint32 Codice = 0;
    QString RagSoc;     // the name
    QString RagSocExt;  // the code (or registration code), " - " and the name
};

// What the link of received e-invoices reads of one file.
struct FatturaRicevuta {
    QString CodFiscCedente;   // sender's fiscal code
    QString PIvaCedente;      // sender's VAT number (without the country)
    QString NumeroDocumento;  // first document of the file
    QDate DataDocumento;
    Amount TotaleDocumento;
};

// Application shell: what its windows do for the start-up and for the others.
class ServiziShell {
  public:
    virtual ~ServiziShell() = default;
    // Workstation update; true when the run must end (cancelled, updater started).
    virtual bool AggiornaPostazione() = 0;
    // Shows the main window (hidden in the PagoPA-only edition).
    virtual void MostraFinestraPrincipale(bool nascosta) = 0;
    // Update check (from the menu: without the interval between checks); true
    // when the run must end.
    virtual bool ControllaAggiornamenti(bool daMenu) = 0;
    // Sign-in with the proposed user name; true when the run may go on.
    virtual bool Accesso(const QString& utenteProposto) = 0;
    // Menus, toolbar and status panels after an entity or a year was chosen.
    virtual void RegoleEnte() = 0;
    virtual void RegoleAnno() = 0;
};

// Body settings and fiscal years.
class ServiziEnte {
  public:
    virtual ~ServiziEnte() = default;
    // The entity catalogue window; Scelto when an entity was opened.
    virtual EsitoScelta SceltaEnte() = 0;
    // The year window; Scelto when a year was chosen, Indietro for the entity list.
    virtual EsitoScelta SceltaEsercizio() = 0;
    // Every payment term (code as text, description).
    virtual QVector<VoceCodice> Pagamenti() = 0;
    // The body's and the fiscal year's switches of the menu rules.
    virtual void CompletaInterruttori(Interruttori& i) = 0;
};

// Code tables, look-ups and table synchronisation.
class ServiziTabelle {
  public:
    virtual ~ServiziTabelle() = default;
    // Rows of a code table; with tutte false only those valid in the current year.
    virtual QVector<VoceCodice> TabelleCodici(const QString& tabella, bool tutte) = 0;
    // True when the synchronisation plan lists the current body for the table
    // (any table when empty): tipo 1 as its parent, 2 as a child, 0 either.
    virtual bool CtrlTabellaSincro(const QString& tabella, int tipo) = 0;
    // Copies the table to the child bodies: all of it, or the rows of one key
    // (an account code with its levels separated by points, a subject's code, a
    // payment term's code) when codice is given.
    virtual void SincronizzaTabella(const QString& tabella, const QVariant& codice) = 0;
    // The movements of the year (asks its own confirmation).
    virtual void SincronizzaMovimenti() = 0;
};

// Customers, suppliers and member registers.
class ServiziCliFor {
  public:
    virtual ~ServiziCliFor() = default;
    // Every customer and supplier of the open entity, ordered by name.
    virtual QVector<VoceCliFor> CliFor(db::Connection& c) = 0;
    // A fingerprint of what CliFor gives: it changes when a row is added, deleted or renamed.
    virtual QByteArray FirmaCliFor(db::Connection& c) = 0;
    // The shared value list of customers and suppliers, emptied and refilled around a change of entity.
    virtual void SvuotaCacheCliFor() = 0;
    virtual void AggiornaCacheCliFor() = 0;
    // The member import of the body coded KUVAS from its external register, its
    // progress on the main window's bar; true when it ran to its end.
    virtual bool AggiornaIscrittiKUVAS() = 0;
    // The member-register web service, as the postings of fees call it through
    // claVendamo (parties/claVendamo.h); CFEnte is the body's fiscal code. True
    // when done, False after the service's own message (the caller abandons).
    virtual bool InserisciPagamento(const QString& CFEnte, const claVendamoPagamento& Pagamento,
                                    const QString& Travaso, QString& IdPagamento) = 0;
    virtual bool AggiornaPagamentoContabilizzato(const QString& CFEnte, const QString& Travaso,
                                                 bool FlAbbuono) = 0;
    virtual bool EliminaPagamento(const QString& CFEnte, const QString& Travaso, Amount Importo) = 0;
    virtual bool EliminaQuotaContabilizzata(const QString& CFEnte, const QString& Travaso, qint32 CliFor) = 0;
    // The registry's writes that other subsystems ask for, on the caller's connection
    // and transaction. Sets the province from the locality ("Roma (RM)") on the
    // subjects whose province is empty; the subjects written.
    virtual int AggiornaProvinceCliFor(db::Connection& c) = 0;
    // Sets the subject's account.
    virtual void ImpostaContoCliFor(db::Connection& c, int CliFor, int Mastro, int Conto, int Partita) = 0;
};

// The economic budget of one account of the economic chart.
struct PreventivoEconomicoConto {
    Amount Preventivato;  // budget
    Amount Stanziato;     // allocated
    Amount Registrato;    // posted
};

// The totals of one economic account: the opening (rows of causal "BA", debit
// added and credit subtracted), debit, credit and Saldo = Dare - Avere.
struct SaldoContoEconomico {
    Amount Apertura;
    Amount Dare;
    Amount Avere;
    Amount Saldo;
};

// Balances, ledgers, due dates: the trial-balance engine's repairs, and the
// economic budget of one account.
class ServiziBilanci {
  public:
    virtual ~ServiziBilanci() = default;
    virtual void ElaboraPrimaNotaRighe() = 0;
    virtual void RielaboraAnagrafichePN() = 0;
    virtual void RielaboraScadenzario() = 0;
    // The figures of the account (Flag "C" cost, "R" revenue); nullopt when they
    // could not be computed. The posted total leaves out the rows of entry NumReg
    // of the year (0: none), the entry being changed.
    virtual std::optional<PreventivoEconomicoConto> ControllaPreventivoEconomico(const QString& Flag,
                                                                                 int Mastro, int Conto,
                                                                                 int Partita, int NumReg) = 0;
    // The totals of an economic account for the year: the journal rows of that
    // account, optionally within the dates (null: no bound), of the causal and of
    // the party (empty, 0: all). nullopt after the engine's own error message.
    virtual std::optional<SaldoContoEconomico> SaldoConto(int Mastro, int Conto, int Partita, int Anno,
                                                          const QDate& DataIni, const QDate& DataFin,
                                                          const QString& Causale, int CliFor) = 0;
};

// How a posting window opens the received-invoice window: the window's own
// settings (the caller's menu item, the body's fiscal code and VAT management...)
// and the year.
struct ImpostazioniFatturaRicevuta {
    QString Procedura;  // "mnuPN" or "mnuPNFatt"
    QString PathName;   // folder of the received files
    QString Ente_CodiceFiscale;
    QString Ente_GestIVA;
    bool flSeparata = false;  // the year keeps separate VAT sections
    bool flCdC = false;       // the journal window allocates cost centres
    int Anno = 0;
    bool flSceltaLotto = false;  // the user may choose the invoice of a batch
    // Called by the window once the invoice is read, before it is shown: the
    // caller's duplicate check, which tells the user itself and gives back the
    // line for the window's checks box (empty when the invoice is not recorded
    // yet). With a line the window adds it and keeps the registration data
    // read-only; the user may still confirm.
    std::function<QString(claFPA&)> ControllaDuplicato;
};

// What the user chose in the received-invoice window (the choices per line stay
// on the invoice's lines).
struct ScelteFatturaRicevuta {
    bool flConferma = false;  // confirmed
    QString Causale;
    QDate DataReg;
    bool FlIva = false;
    int IvaReg = 0;
    QString Descrizione;
    bool flContabilizzaTotale = false;
    bool flRegMan = false;
    bool FlAutofattura = false;
    QString ContoCF;  // "Mastro.Conto.Partita"
    int A_IvaReg = 0;
    QString A_ContoCF;
    QString A_ContoRicavo;
};

// The entity's account on the e-invoicing web service.
struct ContoServizioFPA {
    QString FpaWsCliente;
    QString FpaWsPwdS;  // a secret: never logged or shown
};
// What the web service answers to a send: the transmission's identifier and
// date, as the service gives them (the date possibly not a date).
struct InvioFatturaPA {
    QString IdInvio;
    QString DataInvio;
};
// The first notification of a transmission ("ER" refused, "EA" accepted by the
// customer, else the exchange system's message kind; empty: none yet), its date
// and the delivery date of an "RC" or "AT" notification, as texts.
struct EsitoFatturaPA {
    QString Esito;
    QString DataEsito;
    QString DataConsegna;
};

// Electronic invoicing.
class ServiziFatturaElettronica {
  public:
    virtual ~ServiziFatturaElettronica() = default;
    // The folder of the year's received e-invoices.
    virtual QString CartellaFatturePassive(int anno) = 0;
    // One received e-invoice file; nullopt when it cannot be read.
    virtual std::optional<FatturaRicevuta> CaricaFattura(const QString& file) = 0;

    // What the posting windows ask about a received invoice (claFPA, einvoice/).
    // Lets the user choose a received invoice (from the service's list, the
    // certified mailbox or a file) into the object; false when nothing was chosen.
    virtual bool CercaFattura(claFPA& fattura) = 0;
    // Shows the received-invoice window modally over the parent on the invoice;
    // nullopt when the invoice cannot be read, else the user's choices.
    virtual std::optional<ScelteFatturaRicevuta> SceltaFatturaRicevuta(
        QWidget* parent, claFPA& fattura, const ImpostazioniFatturaRicevuta& i) = 0;
    // Keeps the invoice's file in the year's folder of received invoices.
    virtual bool SalvaFattura(claFPA& fattura) = 0;
    // Sends the invoice's accounting references to the e-invoicing service.
    virtual bool SetProtocollo(claFPA& fattura) = 0;
    // Shows the invoice with that identifier as a sheet (path empty: the year's
    // folder of received invoices), reloading it first when asked.
    virtual void SchedaFPA(int anno, const QString& IDFatturaPA, const QString& percorso, bool ricarica) = 0;
    // Exports the invoice's print to the PDF file (named in and out); false when
    // nothing was written.
    virtual bool StampaReport(claFPA& fattura, QString& filePdf) = 0;

    // The issued invoice (claFPA, einvoice/). Writes the transmission as a FatturaPA
    // file in the year's folder of issued invoices (layout 1.2 when Versione is 2);
    // true when written, the file's path in the object's NomeFile, else the reasons
    // in its Errori. flNewProg: a file of the same name is refused.
    virtual bool GeneraFattura(claFPA& fattura, bool flNewProg, bool flSilenzioso, int Versione) = 0;
    // The 5-character send code of the transmission's progressive number.
    virtual QString GetInvio(const claFPA& fattura) = 0;
    // The year's folders (the transmission's Anno) of issued and received invoices.
    virtual QString PathAttive(const claFPA& fattura) = 0;
    virtual QString PathPassive(const claFPA& fattura) = 0;
    // Reads an electronic-invoice file into the object (the first body of a batch
    // unless the user may choose; silent: the reader's messages are not shown).
    // False when the file could not be read, after the reader said why.
    virtual bool CaricaFattura(claFPA& fattura, const QString& file, bool flSceltaLotto,
                               bool flSilenzioso) = 0;

    // The e-invoicing web service, on the entity's account (the password is a
    // secret: never logged or shown). Sends the file for the VAT number given;
    // nullopt when the service refused it or could not be reached, after the
    // client said why.
    virtual std::optional<InvioFatturaPA> InvioFPA(const ContoServizioFPA& conto, const QString& file,
                                                   const QString& PartitaIVA) = 0;
    // The exchange system's notifications of a transmission. With flMostra they are
    // shown, and none yet is a refusal; without it, none yet gives an empty code.
    // nullopt when they could not be read, after the client said why.
    virtual std::optional<EsitoFatturaPA> EsitoFPA(const ContoServizioFPA& conto, const QString& IdInvio,
                                                   bool flMostra) = 0;
};

// PagoPA payments.
class ServiziPagoPA {
  public:
    virtual ~ServiziPagoPA() = default;
    // The unattended run; the process ends after it.
    virtual void AggiornamentiAutomatici(const QStringList& argomenti) = 0;
    // Body settings when the fiscal code is missing, then the PagoPA window.
    virtual void ImpostaPagoPA() = 0;
    // Whether the debt position can still be withdrawn: its flow is in state "P",
    // it is neither marked for cancellation nor reversed, has no cancellation date
    // and has collected less than its amount. With Marca the position is then
    // marked for cancellation. A database error shows the error (not in the
    // unattended run) and answers false.
    virtual bool ControllaPagoPaRiga(int IdPagoPaRiga, bool Marca) = 0;
    // After a collection-order row of the payment was stored: sums the payment's
    // collection-order rows and updates the payment and its debt position; false
    // when the rows exceed what was paid or the update fails.
    virtual bool AggiornaPagoPaVersamenti(int IdPagoPaVersamento) = 0;
    // The payment whose notice number or IUV is the one given (either may be
    // empty); 0 when there is none, or more than one.
    virtual int TrovaIdPagoPaVersamento(const QString& NumeroAvviso, const QString& IUV) = 0;
    // Whether the debt position (or, with IdPagoPaRata above 0, the one position of
    // that instalment group) has been withdrawn: reversed or cancelled on the node.
    // The carry-forward of residues leaves the new year's assessment unlinked then.
    virtual bool PosizioneCancellata(int IdPagoPaRiga, int IdPagoPaRata) = 0;
    // Makes one queued call of a PagoPA kind (the flow uploads), with no
    // transaction of the entity open; testo is the answer or the reason.
    enum class EsitoChiamata { Fatta, Rifiutata, NonRaggiunta };
    virtual EsitoChiamata EseguiChiamata(const QString& tipo, const QJsonObject& dati, QString& testo) {
        (void)dati;
        testo = QStringLiteral("Chiamata PagoPA non disponibile: ") + tipo;
        return EsitoChiamata::NonRaggiunta;
    }
};

// Collections import and posting.
class ServiziRiscossioni {
  public:
    virtual ~ServiziRiscossioni() = default;
    // The posting of the PagoPA payments in state "E" of one reporting flow
    // (IdPagoPA), or of the settlement flow or IUV given, with the counter-account,
    // the collection-order series and the provisional number preset. True when
    // there was something to post and the user confirmed the postings; false after
    // "Non esistono flussi PagoPA da contabilizzare!" or when the user gave up.
    virtual bool RiscuotiPagoPA(int IdPagoPA, const QString& Conto, int Serie,
                                const QString& IdentificativoFlusso, const QDate& DataContabile,
                                const QString& IUV, int Provvisorio) = 0;
};

// Contracts by CIG.
class ServiziContratti {
  public:
    virtual ~ServiziContratti() = default;
    // The warning on a CIG used for a party (another party's contract, a closed
    // contract...); empty when there is nothing to say.
    virtual QString ControllaCIG(const QString& CIG, int CliFor) = 0;
    // TmpAmmortamenti made again for the depreciation list of the year: one row
    // per movable asset with its latest depreciation row up to the year. False
    // after the error was shown.
    virtual bool ElaboraAmmortamenti(int Anno) = 0;
    // The writer of the register's rows that another subsystem's grid edits (a
    // subject's contracts and DURC certificates in the registry window): a contract
    // deleted takes its participants with it, a participant needs its party.
    virtual std::shared_ptr<GridWriter> ScrittoreGriglia() = 0;
};

// The financial account an elaboration created: kind, title, category, chapter,
// item and its extended description.
struct ContoCreato {
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    QString DescrizioneExt;
};

// Year-end and bulk accounting elaborations.
class ServiziElaborazioni {
  public:
    virtual ~ServiziElaborazioni() = default;
    // The elaboration window in the given mode (0: "Creazione conti per IVA Split
    // Payment"), modal over the parent; the account created, or nothing.
    virtual std::optional<ContoCreato> Elaborazione(QWidget* parent, int elaborazione) = 0;
    // The elaboration window in mode 22 ("Registrazioni IVA in sospensione"), its
    // party set to CliForIvaS and its list of the party's entries with suspended
    // VAT loaded, modal over the parent.
    virtual void ElaborazioneIvaSospesa(QWidget* parent, int CliForIvaS) = 0;
};

// In-house customer management.
class ServiziInterna {
  public:
    virtual ~ServiziInterna() = default;
    virtual void CaricaTabellaProdotti() = 0;
    // What CaricaTabellaProdotti made: the product catalogue (one-character code,
    // product name) and the kinds of personal-data processing (one-letter code,
    // text); both empty where it made none.
    virtual QVector<VoceCodice> Prodotti() = 0;
    virtual QVector<VoceCodice> TipiPrivacy() = 0;
    // Fills the in-house fields of a service from its kind.
    virtual void ImpostazioneFendri(claTabPrestazione& prestazione) = 0;

    // What the registry window of customers and suppliers asks of the in-house
    // management. The contract tab: filled into the page given (its toolbar by the
    // window's rights, claAutorizzazione of "mnuCliFor"); false leaves it hidden.
    virtual bool PreparaContratti(QWidget* pagina, const claAutorizzazione& diritti) = 0;
    // The subject's contracts into the tab; the contract being edited written.
    virtual void CaricaContratti(QWidget* pagina, qint32 CliFor) = 0;
    virtual bool SalvaContratto(QWidget* pagina) = 0;
    // The lines of the subject's active and expired contracts.
    virtual void MostraContratti(qint32 CliFor, QString& attivi, QString& scaduti) = 0;
    // The colour of a list row by its contract state and days to expiry (none when
    // the subject has no contract end: a Null is not "expires today").
    virtual QColor ColoreStatoContratto(const QString& stato, std::optional<int> giorniScadenza) = 0;
    // The visible columns and rows of the subject list into the statistics
    // workbook of the list's view (0 the list, 1 analytic, 2 statistics).
    virtual void EsportaStatisticaExcel(const QAbstractItemModel& elenco, int vista) = 0;
    // The renewal command and the help-desk call ledger of one subject.
    virtual void RinnovoHD(qint32 CliFor) = 0;
    virtual void ApriPartiTel(qint32 CliFor) = 0;
    // The subject's share of the help-desk call ledger deleted, inside the caller's
    // transaction (the deletion of the subject): its links to calls, and the calls
    // with their contents that no other subject shares. Where the in-house
    // management does not give it, the deletion raises and nothing is deleted.
    virtual void EliminaChiamateCliFor(db::Connection& c, qint32 CliFor) {
        (void)c, (void)CliFor;
        throw InfrastructureError(QStringLiteral(
            "Funzione non ancora disponibile in questa versione: eliminazione delle chiamate"));
    }

    // What the invoices window asks of the in-house management (the window passes
    // itself). A utility by its command ("StatisticaContratti", "StatisticaFatture",
    // "ExportSAP", "ImportCliForSAP4H", "ExportS4H", "ExportS4F"); the export of the
    // invoices still to issue; the export of one of the window's statements ("ExportR"
    // the rows, "ExportS1" the monthly statistics); the import of the data of bulk
    // payment reminders; the default texts of the renewal proposals.
    virtual void EseguiUtilita(QWidget* finestra, const QString& comando) = 0;
    virtual void EsportaFattureDaEmettere(QWidget* finestra) = 0;
    virtual void EsportaQuery(QWidget* finestra, const QString& chiave) = 0;
    virtual void ImportaSolleciti(QWidget* finestra) = 0;
    virtual void ImpostaTestoProposta(QWidget* finestra) = 0;
    // Fills the in-house tab of the invoices window given by its index (2 the
    // generation, 3 the contracts and renewals, 4 the usage billing) into the page
    // given, its toolbars by the window's rights (claAutorizzazione of "mnuFatture");
    // false leaves the page empty.
    virtual bool PreparaFatture(QWidget* pagina, int tab, const claAutorizzazione& diritti) = 0;
};

// Sales documents (invoices, credit notes, receipts): what the journal asks of
// their engine when an entry that posts documents is renumbered or deleted, on
// the caller's connection and transaction. The invoices subsystem registers it;
// a journal that finds none writes nothing of the documents, and refuses the
// change when a document of the year points at the entry.
class ServiziRicevute {
  public:
    virtual ~ServiziRicevute() = default;
    // Journal entry Vecchio of year Anno renumbered Nuovo: the documents it posts follow.
    virtual void RinumeraRegistrazione(db::Connection& c, int Anno, int Vecchio, int Nuovo) = 0;
    // Journal entry NumPN of year Anno deleted: the documents it posted are no longer posted.
    virtual void ScollegaRegistrazione(db::Connection& c, int Anno, int NumPN) = 0;
};

// Payment and collection orders: what the commitment records ask of them. Until
// that subsystem registers it, the callers say the function is not available.
class ServiziOrdini {
  public:
    virtual ~ServiziOrdini() = default;
    // The payment order's total: its rows without an assessment reference less
    // those with one. With Aggiorna it also stores on the order the total, the
    // totals in words (the net one less the linked collection order's total) and
    // FlChiuso (true when a journal financial row points to the order). Nothing
    // after the error message: a failed computation is never a total.
    virtual std::optional<Amount> TotaleMandato(int Anno, int Serie, int NumReg, bool Aggiorna) = 0;
    // The same for a collection order: its rows without a commitment reference
    // less those with one (no net total).
    virtual std::optional<Amount> TotaleReversale(int Anno, int Serie, int NumReg, bool Aggiorna) = 0;
    // Shows that payment (collection) order of the current year in its window.
    virtual void ApriMandato(int Serie, int NumReg) = 0;
    virtual void ApriReversale(int Serie, int NumReg) = 0;
    // Writes the answer of another system (Travaso) on the rows of a payment
    // (Mandato) or collection order, on the caller's connection and transaction:
    // row Progressivo, or every row of the order when it is 0.
    virtual void ImpostaTravaso(db::Connection& c, bool Mandato, int Anno, int Serie, int NumReg,
                                qint64 Progressivo, const QString& Travaso) = 0;
    // The party of a payment (Mandato) or collection order (0 = none), on the
    // caller's connection and transaction.
    virtual void ImpostaAnagrafica(db::Connection& c, bool Mandato, int Anno, int Serie, int NumReg,
                                   int CliFor) = 0;
    // Whether a new payment (Mandato) or collection order of the current year
    // may take number Numero (0: the series' next) in series Serie, dated Data.
    // False with the reasons in Msg. A reading that fails raises
    // InfrastructureError.
    virtual bool ControllaNuovoOrdine(bool Mandato, int Serie, int Numero, const QDate& Data, QString& Msg) {
        (void)Mandato, (void)Serie, (void)Numero, (void)Data;
        Msg = QStringLiteral("Controllo degli ordinativi: funzione non disponibile in questa versione.");
        return false;
    }
};

// The link between a journal financial row and a commitment or assessment row
// (one of the two references set), with the journal entry it belongs to.
struct RigaFinCollegata {
    int AnnoI = 0, Impegno = 0, ProgressivoI = 0;
    int AnnoA = 0, Accertamento = 0, ProgressivoA = 0;
    int AnnoPN = 0, NumRegPN = 0;
    Amount ImportoSaldato;  // set by CalcolaImportoSaldato
};

// An order posted to the journal: a new entry of year Anno dated DataReg for the
// order's total, one row on the order's cash account and one on the account of
// the other side (the party's when FlagCF is "C" or "F", with its due date when
// the year keeps statements), and the financial row that points at the order.
struct ContabilizzazioneOrdine {
    bool Mandato = true;  // payment order (else collection order)
    int Anno = 0, Serie = 0, NumReg = 0;
    QDate DataReg;  // the entry's date
    QDate DataDoc;  // the order's date
    QString Descrizione;
    Amount Totale;
    int Mastro = 0, Conto = 0, Partita = 0;        // the order's cash account
    int CliFor = 0;                                // the order's party (0 none)
    int MastroCF = 0, ContoCF = 0, PartitaCF = 0;  // the other side's account
    QString FlagCF;                                // "C"/"F": a party's account
};

// The accounts of a journal account row (PrimaNotaRighe) set by another
// subsystem's correction: the economic account, and the financial one when
// Finanziario holds it.
struct ContoRigaPN {
    struct ContoFinanziario {
        QString Tipo;
        int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    };
    std::optional<ContoFinanziario> Finanziario;
    int Mastro = 0, Conto = 0, Partita = 0;
};

// What another subsystem's correction sets on a journal financial row
// (PrimaNotaFin) or cost-centre row (PrimaNotaCdC): each column given (0 stored
// as none), the others left alone; the economic account only on a cost-centre
// row, the party only on a financial row.
struct RipartizioneRigaPN {
    std::optional<int> CodCdR, CodUPB, CliFor;
    std::optional<ContoRigaPN> ContoEconomico;  // Mastro, Conto, Partita only
};

// Journal engine: what the commitment records and the order windows ask of it.
class ServiziPrimaNota {
  public:
    virtual ~ServiziPrimaNota() = default;
    // The amount the link's liquidating (registering) entry liquidated on its
    // commitment (assessment) row.
    virtual Amount ImportoLiquidato(const RigaFinCollegata& riga) = 0;
    // Saves the entry that posts an order. True when saved, Esito then holding
    // the save's report ("Registrazione nr.<n>" and what else it did); false when
    // refused or failed, Esito holding the reasons ("" when they were shown).
    virtual bool ContabilizzaOrdine(const ContabilizzazioneOrdine& Ordine, QString& Esito) = 0;
    // After order rows pointing at these links went: recomputes the commitment
    // and assessment rows and headers they pointed at and, for a link with its
    // liquidating entry, the settled amount on that entry. False with the
    // reasons in Msg when a recompute failed.
    virtual bool RicalcolaCollegati(const QVector<RigaFinCollegata>& Righe, QString& Msg) = 0;
    // Sets the link's settled amount: the payment- and collection-order rows on
    // that commitment or assessment row that settle journal entry AnnoPN/NumRegPN,
    // with the residue carried over when the entry is of another year.
    virtual void CalcolaImportoSaldato(RigaFinCollegata& riga) = 0;
    // Writes that settled amount onto the entry's financial rows for the same
    // commitment or assessment row.
    virtual void AggiornaImportoSaldato(const RigaFinCollegata& riga) = 0;
    // Replaces a party in a journal entry of the current year: on the given
    // financial row (when > 0) or on the financial rows with the old party (for
    // kind "I", "A", "M" or "R" only those linked to that document number), then
    // on its account rows, header and due dates. With MantieniTransazione it
    // neither opens nor closes a transaction. False after its own message when the
    // party cannot be determined or an error occurs.
    virtual bool ModificaPnCliFor(int NumReg, int Riga, int CliForVecchio, int CliForNuovo,
                                  bool MantieniTransazione, const QString& Tipo, int NumDoc) = 0;
    // Records the received e-invoice IDFatturaPA on entry NumReg of year Anno, on
    // the caller's connection and transaction.
    virtual void ImpostaIDFatturaPA(db::Connection& c, int Anno, qint64 NumReg,
                                    const QString& IDFatturaPA) = 0;
    // Saves a new entry built by a subsystem that comes before the journal
    // (common/run/ScritturaContabile.h) inside the caller's transaction, as
    // claPN::Salva with the caller holding it. True when saved, NumReg then the
    // entry's number; Msg the save's report ("Registrazione nr.<n>" and what else
    // it did), or on failure the reason.
    virtual bool RegistraScrittura(const Scrittura::Registrazione& Voce, QString& Msg, int& NumReg) {
        (void)Voce, (void)NumReg;
        Msg = QStringLiteral("Registrazione in Prima Nota: funzione non disponibile in questa versione.");
        return false;
    }

    // Whether the VAT settlement of the period of date Data is printed as final
    // (no entry of the period may then be changed); false without a journal.
    virtual bool IvaStampataDefinitiva(const QDate& Data) {
        (void)Data;
        return false;
    }

    // The writes of the commitments and orders into journal entries, each on the
    // caller's connection and transaction (the caller's correction is all or
    // nothing with them).
    // Entry Anno/NumReg's description.
    virtual void ImpostaDescrizione(db::Connection& c, int Anno, int NumReg, const QString& Descrizione) = 0;
    // The payment date of entry Anno/NumReg's withholding tax.
    virtual void ImpostaDataPagamentoRitenuta(db::Connection& c, int Anno, int NumReg, const QDate& Data) = 0;
    // The accounts of account row Riga of entry Anno/NumReg.
    virtual void ImpostaContoRiga(db::Connection& c, int Anno, int NumReg, int Riga,
                                  const ContoRigaPN& Conto) = 0;
    // Financial row Riga of entry Anno/NumReg takes what Ripartizione gives.
    virtual void ImpostaRigaFin(db::Connection& c, int Anno, int NumReg, int Riga,
                                const RipartizioneRigaPN& Ripartizione) = 0;
    // Cost-centre row Riga of entry Anno/NumReg takes what Ripartizione gives, or goes.
    virtual void ImpostaRigaCdC(db::Connection& c, int Anno, int NumReg, int Riga,
                                const RipartizioneRigaPN& Ripartizione) = 0;
    virtual void EliminaRigaCdC(db::Connection& c, int Anno, int NumReg, int Riga) = 0;
    // Financial row Riga of entry Anno/NumReg points at payment (Mandato) or
    // collection order AnnoO/SerieO/NumRegO (NumRegO 0: at none).
    virtual void PuntaOrdine(db::Connection& c, int Anno, int NumReg, int Riga, bool Mandato, int AnnoO,
                             int SerieO, int NumRegO) = 0;
    // Order Anno/Serie/Vecchio renumbered Nuovo: the financial rows that point
    // at it follow.
    virtual void RinumeraOrdine(db::Connection& c, bool Mandato, int Anno, int Serie, int Vecchio,
                                int Nuovo) = 0;
};

// Commitments and assessments: the recomputations that the budget engine's
// bulk update runs over every document of the year. Until that subsystem
// registers it, the callers say the function is not available.
class ServiziImpegni {
  public:
    virtual ~ServiziImpegni() = default;
    // Recomputes and stores one commitment row (Accertamento false) or assessment
    // row; the inconsistencies found, each line ending with CR LF, or "".
    virtual QString ElaboraRiga(bool Accertamento, int Anno, int NumReg, int Progressivo) = 0;
    // Recomputes the totals of one header from its rows and stores its closed flag.
    virtual void ElaboraTesta(bool Accertamento, int Anno, int NumReg) = 0;
    // Recomputes the commitment and assessment rows (and their headers) that a
    // payment or collection order of year Anno points at.
    virtual void ElaboraMandato(int Anno, int Serie, int NumReg) = 0;
    virtual void ElaboraReversale(int Anno, int Serie, int NumReg) = 0;
    // Of the commitments (Accertamento false) or assessments given by their number
    // of origin and registration date, those a header of year Anno was carried
    // over from, in one reading. A database error raises InfrastructureError.
    virtual QSet<std::pair<int, QDate>> CercaResidui(bool Accertamento, int Anno,
                                                     const QVector<std::pair<int, QDate>>& Origini) = 0;
    // How the recomputation of one assessment row ended: computed and stored;
    // failed; or not computed (no such row, or a consistency check that failed).
    enum class EsitoRiga { Elaborato, Errore, NonElaborato };
    // Recomputes and stores assessment row Anno/NumReg/Progressivo inside the
    // caller's transaction (the save of a receipt that collects it); the row's
    // messages in Msg.
    virtual EsitoRiga RicalcolaRigaAccertamento(int Anno, int NumReg, int Progressivo, QString& Msg) = 0;
};

// Journal entry window: what the commitment editor asks of it. Until that window
// registers it, the callers say the function is not available.
class ServiziFinestraPrimaNota {
  public:
    virtual ~ServiziFinestraPrimaNota() = default;
    // Shows the journal entry of the current year with that number in its window.
    virtual void Apri(int NumReg) = 0;
};

// Commitments and assessments windows: what the other windows ask of them.
// Until that window registers it, the callers say the function is not
// available.
class ServiziFinestraImpegni {
  public:
    virtual ~ServiziFinestraImpegni() = default;
    // Shows the commitment (assessment) of the current year with that number in
    // its window.
    virtual void ApriImpegno(int NumReg) = 0;
    virtual void ApriAccertamento(int NumReg) = 0;
};

// Financial accounting reports: the commitments and assessments report of the
// first print form, for one record. Until that subsystem registers it, the
// callers say the function is not available.
class ServiziStampeFinanziarie {
  public:
    virtual ~ServiziStampeFinanziarie() = default;
    // With NumReg > 0 the report is limited to that commitment (closed and
    // carried-over ones included); with PDF it writes one PDF of the commitment,
    // or of liquidation NumLiq when not 0, with its attachments, and refuses
    // unless FormatoEsteso ("Formato esteso") is set. DettLiqRes is "Stampa
    // Liquidazioni/Registrazioni". True when printed.
    virtual bool StampaImpegni(bool PDF, int NumReg, int NumLiq, bool FormatoEsteso, bool DettLiqRes) = 0;
    // The same for one assessment.
    virtual bool StampaAccertamenti(bool PDF, int NumReg, bool FormatoEsteso, bool DettLiqRes) = 0;
};

// Treasury lists and flows: the treasurer's fixed-width T2000 file, as the
// order windows write one order into it, and the XML order flows left half done. Until that subsystem
// registers it, the callers say the function is not available.
class ServiziTesoreria {
  public:
    virtual ~ServiziTesoreria() = default;
    // Lets the user choose the file, proposing the name given (default extension
    // ".txt"); nullopt when cancelled.
    virtual std::optional<QString> TrovaNomeFile(const QString& proposto) = 0;
    // Appends the records of payment (collection) order Serie/NumReg of the
    // current year to the file, for list Distinta (0: none); shows its own outcome
    // unless NoMsg. False when nothing was written.
    virtual bool AggiungiMandato(const QString& file, int Serie, int NumReg, int Distinta) = 0;
    virtual bool AggiungiReversale(const QString& file, int Serie, int NumReg, int Distinta, bool NoMsg) = 0;
    // Finishes the XML order flows an earlier run left between the commit of
    // their marks and the rename of their file (at the start of the program).
    virtual void RiprendiFlussiOI() = 0;
};

// Contracts, movable assets and course budgets: the course-budget window as the
// journal entry window opens it. Until that subsystem registers it, the callers
// say the function is not available.
class ServiziBudgetCorsi {
  public:
    virtual ~ServiziBudgetCorsi() = default;
    // A new course-budget window positioned on the cost centre (its three levels
    // and its description) with its course-budget rows, shown modally and released
    // when it closes.
    virtual void ApriCdC(int CodCdC1, int CodCdC2, int CodCdC3, const QString& DesCdC) = 0;
};

// Quick journal entry window: what the received e-invoice menu asks of it.
// Until that window registers it, the callers say the function is not
// available.
class ServiziFinestraPrimaNotaRapida {
  public:
    virtual ~ServiziFinestraPrimaNotaRapida() = default;
    // Shows the quick entry window and loads the received invoice into it.
    virtual void FatturaPA(claFPA& fattura) = 0;
};

// VAT settlements and telematic VAT files.
class ServiziIva {
  public:
    virtual ~ServiziIva() = default;
    // Carries the previous year's VAT credit into the first period of the current
    // year's VAT totals (the year's periods are made when missing), then shows the
    // period totals window modally.
    virtual void RiportoCreditoIVA(const Amount& CreditoIVA) = 0;
    // Fills the combo with the months or the quarters of the body's VAT
    // management; false, after saying so and disabling the combo, when the body
    // manages no VAT.
    virtual bool CaricaPeriodiIVA(ComboColonne* cmb) = 0;
};
