#pragma once
// The journal entry being edited in the journal entry window, headless: the
// header values the tabs share, the entry rows and the VAT rows held in memory,
// the balances and document totals, and the routines that keep them in step
// (the recalculation of the rows, the VAT rows with the automatic rows, the
// withholding amounts). The window's tabs show and edit it; the save turns it
// into a journal entry.
//
// Rows are held in two in-memory bands (no database behind them). A row is
// stored into its band when the user leaves it, after the row check
// (ControllaRigaPN); the reactions of a stored, inserted or deleted row are the
// engine's own and hooked to the rows buffer when the document is made, so they
// run alike from the window and from code that writes rows with events. Rows the
// recalculation writes back or adds are written quietly: they run no reaction.

#include "common/grid/GridBuffer.h"
#include "common/values/Amount.h"
#include "journal/claPNRigheEC.h"
#include "journal/claPNTesta.h"
#include "journal_window/CalcoloIVA.h"
#include "parties/claCliFors.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

class DocumentoPN {
  public:
    // Marks kept with the rows: a row inserted and not yet stored, and the rows
    // band after a row failed its check.
    static const QString kNuovo;   // "Nuovo"
    static const QString kErrore;  // "Errore"
    // The cell mark of DesImpCoGe: the row's account admits a commitment account.
    static const QString kMarcaImpCoGe;  // "Tag"
    // The most VAT codes one entry may use.
    static constexpr int kMaxCodiciIVA = 101;

    explicit DocumentoPN(db::Connection* cn = nullptr);
    DocumentoPN(const DocumentoPN&) = delete;
    DocumentoPN& operator=(const DocumentoPN&) = delete;

    // --- header ------------------------------------------------------------------
    // The header fields as they will be saved (causal, party, VAT register, the
    // withholding rates and amounts, TotDoc, TotIVA, TotIVASP; NumReg of a loaded
    // entry). TotDoc is what "Tot. Documento" shows.
    claPNTesta Testa;
    bool flNuovo = false;        // a new entry
    bool flModifica = false;     // a loaded entry being changed
    bool flCaricamento = false;  // the loader is filling the rows: no recalculation
    bool FlIVA = false;          // "Registrazione IVA"
    bool FlVarRes = false;       // "Variazione Residui"
    bool FlNotaCredito = false;  // "Nota di Credito" chosen (else "Fattura")
    QString FlagCFRegistro;      // of the VAT register: "C" sales, "F" purchases
    // The header party's account and payment terms (its look-up's values).
    int MastroCF = 0;
    int ContoCF = 0;
    int PartitaCF = 0;
    QString CodPagCF;

    // --- totals and balances -----------------------------------------------------
    Amount TotImp;             // taxable total ("Tot. Imponibile"; not saved)
    Amount TotIVADetraibile;   // deductible VAT of the VAT rows
    Amount IVASuConti;         // VAT booked on VAT accounts by the rows
    Amount ImponibileRARighe;  // withholding base taken from the rows
    Amount SaldoPN;            // debit minus credit of the rows; -1 after a failure
    Amount SaldoIVA;           // VAT on accounts minus deductible VAT; -1 after a failure
    Amount SaldoRA;            // withholding balance; -1 after a failure

    // --- rows ----------------------------------------------------------------------
    GridBuffer Righe;     // the entry rows (band "Righe")
    GridBuffer RigheIVA;  // one row per VAT code (band "RigheIVA")
    // The window's layout of each band (captions, widths, positions, formats); a
    // column it does not list is hidden. Taken at the next CreaRecordset....
    QVector<GridColumn> AspettoRighe;
    QVector<GridColumn> AspettoRigheIVA;
    // Takes the window's layouts, keeping the rows.
    void ImpostaAspetto(QVector<GridColumn> righe, QVector<GridColumn> righeIVA);
    // The rows band's mark: kErrore after a row failed its check, empty otherwise.
    QString MarcaRighe;
    // Called whenever the balances or totals changed (the window refreshes its
    // boxes and the tab icons).
    std::function<void()> ImpostaSemafori;
    // Closes the availability pop-up of the economic budget (set by the rows page):
    // the row check that read the budget closes it once it is done.
    std::function<void()> ChiudiPreventivo;
    // Makes a row of the cash tab's orders the active row of its grid (set by
    // the cash page): a row reported as a duplicate is shown again.
    std::function<void(GridRow)> AttivaRigaCassa;

    // An empty set of rows (the window's reset); forgets what was read of the
    // charts, so a new entry sees their current state.
    void CreaRecordsetRighe();
    void CreaRecordsetRigheIVA();

    // The rows replaced by these, as stored rows (values in the order of
    // ColonneRighe()); no reaction runs. The loader's way in.
    void ImpostaRighe(QVector<QVariantList> righe);
    static const QStringList& ColonneRighe();

    // Balances, VAT rows and totals from all rows (after a row is stored or rows
    // are deleted, and by the loader once the rows are in). Nothing while loading.
    void RicalcolaTotali();
    // The totals of the VAT rows and SaldoIVA; writes the automatic VAT-account row
    // when only the VAT is missing from the entry's balance.
    enum class EsitoTotaliIVA { Calcolati, RigaAutomatica };
    [[nodiscard]] EsitoTotaliIVA CalcolaTotaliIVA();
    // The party row of a VAT registration, added when the header is confirmed.
    void AggiungiRigaAnagrafica();
    // The non-deductible VAT of a new row, as a row of its own on the same accounts.
    void AggiungiRigaIndetraibile(GridRow riga);
    // The check of a row before it is stored; Rifiutata keeps the row in edit.
    enum class EsitoRiga { Accettata, Rifiutata };
    [[nodiscard]] EsitoRiga ControllaRigaPN(GridRow riga);
    // The three document totals typed (taxable, VAT, document); with no document
    // total read before, the first two are emptied. Then the withholding.
    void AggiornaTotali(Amount totImp, Amount totIVA, Amount totDoc);
    // Leaving "Tot. Imponibile" or "Tot. IVA" with the three totals shown: a typed
    // total other than 0 offers to compute the other one from the document total
    // (Yes/No), then AggiornaTotali.
    void TotImpLasciato(Amount totImp, Amount totIVA, Amount totDoc);
    void TotIVALasciato(Amount totImp, Amount totIVA, Amount totDoc);
    // Pension-fund contribution, withholding base and amount, and SaldoRA.
    void CalcolaRitenuta();

    // Whether a row on an account whose chart flag says it moves the financial
    // accounting does move it in this entry (edition and causal).
    bool MovimentoFinanziario(bool flMovFinConto) const;
    // The row of the last VAT account the recalculation met, or an invalid handle.
    GridRow RigaContoIVA() const { return rigaContoIVA_; }
    // The row that writes the automatic VAT-account row; when the user corrected a
    // VAT row by hand (not from the recalculation) the balances are computed again.
    void RigaIVAMemorizzata();

    // --- allocation of the confirmed rows over the tabs ------------------------------
    // Each allocation tab ("Centri di Costo", "Scadenzario", "Impegni",
    // "Accertamenti", "Cassa (M/R)") has a band of amounts to allocate (DaRipartire,
    // Ripartito so far) and a band of the allocation rows typed or proposed there,
    // both held in memory with the key column ID.
    GridBuffer CdC, RigheCdC;           // tab 3, by EP account and sign
    GridBuffer EC, RigheEC;             // tab 4, by party (due dates or payment references)
    GridBuffer Impegni, RigheImp;       // tab 5, by expense chapter
    GridBuffer Accertamenti, RigheAcc;  // tab 6, by revenue chapter
    GridBuffer MR, RigheMR;             // tab 7, by cash account
    // The window's layouts of the allocation bands by band key ("CdC", "RigheCdC",
    // "EC", "RigheEC", "Impegni", "RigheImp", "Accertamenti", "RigheAcc", "MR",
    // "RigheMR"); a column a layout does not list is hidden. Taken at the builder.
    QHash<QString, QVector<GridColumn>> AspettoRipartizione;
    // Each builder replaces its band with an empty one. RigheEC has the due-date
    // columns when the year keeps due dates (claEsercizio GestEC), else the
    // payment-reference columns.
    void CreaGrigliaCdC();
    void CreaGrigliaRigheCdC();
    void CreaGrigliaEC();
    void CreaGrigliaRigheEC();
    void CreaGrigliaImpegni();
    void CreaGrigliaRigheImp();
    void CreaGrigliaAccertamenti();
    void CreaGrigliaRigheAcc();
    void CreaGrigliaMR();
    void CreaGrigliaRigheMR();
    // The stored columns of an allocation band in their order (without ID); for
    // RigheEC the shape of the current year.
    static QStringList ColonneRipartizione(const QString& banda);
    // The rows of an allocation band replaced by these (values in the order of
    // ColonneRipartizione); no reaction runs. The loader's way in.
    void ImpostaRipartizione(const QString& banda, const QVector<QVariantList>& righe);
    // The band of that key ("CdC" ... "RigheMR").
    GridBuffer& BandaRipartizione(const QString& banda);

    // The allocation flags: the tabs in use for this entry.
    bool flCdC = false, flScadenze = false, flPagamenti = false, flImpegni = false, flAccertamenti = false,
         flCassa = false;
    // What is left to allocate on each tab (shown on the Quadratura panel), and the
    // signed total of the rows on accounts that move residues.
    Amount SaldoCdC, SaldoEC, SaldoImp, SaldoAcc, SaldoCassa, SaldoResidui;
    // Items offered by the description cells of the allocation rows (value lists
    // DesPdcEP of RigheCdC and RigheMR, DesPdcF of RigheImp and RigheAcc).
    QStringList ValoriDesPdcEPCdC, ValoriDesPdcEPMR, ValoriDesPdcFImp, ValoriDesPdcFAcc;
    // The party totals: one claCliFor per party met, with its six working amounts
    // (Importo, Partite, Impegni, Accertamenti, Mandati, Reversali).
    claCliFors CliFors;
    // Adds each non-zero amount to the party's total of that name (party 0: nothing).
    void AggiornaTotaliAnagrafica(int cliFor, const Amount& importo, const Amount& partite = {},
                                  const Amount& impegni = {}, const Amount& accertamenti = {},
                                  const Amount& mandati = {}, const Amount& reversali = {});
    // Works out from the rows what each tab must allocate (on every confirmation
    // of the rows): flags, balances, party totals and the bands to allocate.
    void ProponiRipartizione();
    // The allocated amounts and the balance of each tab from its rows.
    void CalcolaRipartitoCdC();
    void CalcolaRipartitoScadenze();
    void CalcolaRipartitoImpegni();
    void CalcolaRipartitoAccertamenti();
    void CalcolaRipartitoCassa();

    // --- commitments, assessments and cash tabs -----------------------------------------
    // Tabs 5 and 6 are twins: one implementation with the side as data (ImpAccPN.h).
    enum class LatoImpAcc { Impegni, Accertamenti };
    // The allocation bands laid on two lines, by band key, with the key of their
    // column group (the window's layouts place the columns with at(line, position)).
    QHash<QString, QString> GruppiRipartizione;
    // One counter for the new commitments and assessments of the entry ("Imp. (1)",
    // "Acc. (2)"); zeroed only when a new entry begins.
    int NumImpAccNuovo = 0;
    // Whether a duplicate or a broken link was reported.
    enum class EsitoControllo { Nessuno, Segnalato };
    // Whether a link text names a row of the entry's commitment or assessment tab.
    enum class EsitoCollegamento { Trovato, NonTrovato };
    void CalcolaRipartitoImpAcc(LatoImpAcc lato);
    // The check of a commitment (assessment) row before it is stored; Rifiutata
    // keeps it from being stored. Checks only while inserting or modifying.
    [[nodiscard]] EsitoRiga ControllaRigaImpegno(GridRow riga);
    [[nodiscard]] EsitoRiga ControllaRigaAccertamento(GridRow riga);
    [[nodiscard]] EsitoRiga ControllaRigaImpAcc(LatoImpAcc lato, GridRow riga);
    // After a row is stored: another row on the same commitment (assessment) row.
    [[nodiscard]] EsitoControllo ControllaImpegnoDoppio(GridRow riga);
    [[nodiscard]] EsitoControllo ControllaAccertamentoDoppio(GridRow riga);
    [[nodiscard]] EsitoControllo ControllaImpAccDoppio(LatoImpAcc lato, GridRow riga);
    // The pickers of a commitment (assessment) row's cell: "NumReg" (the year's
    // commitment rows) or "DesCliFor" (the registry window); other cells nothing.
    // digitato is the text in the cell's editor (the number or name searched).
    void ApriRicercaImpegno(GridRow riga, const QString& colonna);
    void ApriRicercaAccertamento(GridRow riga, const QString& colonna);
    void ApriRicercaImpAcc(LatoImpAcc lato, GridRow riga, const QString& colonna,
                           const QString& digitato = QString());
    // A new commitment (assessment) row: ticked, it takes the next label of the
    // counter, the entry's description and date; cleared, it loses them.
    void ImpostaNuovoImpAcc(LatoImpAcc lato, GridRow riga);
    // The pickers of an order row's cell: "NumReg" (the year's orders),
    // "NumImpAcc" (the year's commitments or assessments), "DesCliFor" (the registry).
    void ApriRicercaCassa(GridRow riga, const QString& colonna, const QString& digitato = QString());
    // The items of the value list "NumImpAcc" of RigheMR for an order row: the
    // rows of tabs 5 and 6 when the row is a new order, none otherwise.
    void CaricaValueListImpAcc(GridRow riga);
    // Fills an order row from the row of tab 5 or 6 its link text names.
    [[nodiscard]] EsitoCollegamento CollegaImpAccCassa(GridRow riga, const QString& testo);
    // Every order row tied to a row of tabs 5 and 6 refreshed from it; a link to a
    // row that is not there any more is reported.
    [[nodiscard]] EsitoControllo ControllaCollegamentiCassa();
    [[nodiscard]] EsitoRiga ControllaRigaCassa(GridRow riga);
    // After an order row is stored: another row on the same order or link.
    [[nodiscard]] EsitoControllo ControllaDoppiCassa(GridRow riga);
    // The kind of the link a NumImpAcc text names: "I" for a commitment item
    // ("125 (I)") or a new commitment's label ("Imp. (1)"), "A" for an
    // assessment's, empty otherwise.
    static QString TipoImpAccDaTesto(const QString& testo);
    // The financial tabs again from their rows, with the duplicate and link checks
    // (the save runs this first): true when something was reported.
    [[nodiscard]] EsitoControllo RicontrollaSchedeFinanziarie();
    // The Scadenzario tab filled from the party items of an allocation run (for a
    // new entry the rows are proposed too).
    void RiempiScadenzario(claPNRigheEC& partite);
    // --- the allocation run ---------------------------------------------------------
    // The party items of the last allocation run (due dates or payment references,
    // in the order met), as handed to RiempiScadenzario; emptied by the next run.
    claPNRigheEC PartiteProposte;

    // --- what is read of the charts and tables ----------------------------------------
    // Each account, code and financial account is read once per entry and kept, so
    // the recalculation reads nothing it has met before; the window's row display
    // and pickers read through these too.
    struct Conto {
        bool trovato = false;
        QString Descrizione, DescrizioneExt, Flag, FlagCF;
        bool FlMovFin = false, FlIva = false, FlCassa = false, FlOrdine = false;
        bool FlMovCdC = false, FlMovRes = false;  // moves cost centres, residues
    };
    struct CodiceIVA {
        bool trovato = false;
        QString Descrizione;
        CalcoloIVA::Codice calcolo;
    };
    const Conto& ContoEP(int mastro, int conto, int partita);
    const CodiceIVA& CodIVA(const QString& codice);
    // The nature of a financial account ("D" ...), empty when not found.
    const QString& NaturaPdcF(const QString& tipo, int titolo, int categoria, int capitolo, int voce);

    // --- loading a stored entry (the loader) -------------------------------------------
    // Reads the accounts of these rows not read yet in one look-up and keeps them
    // as ContoEP does, so that loading many rows reads the chart once.
    struct CodiceConto {
        int Mastro = 0, Conto = 0, Partita = 0;
    };
    void LeggiConti(const QVector<CodiceConto>& conti);

    // --- the Scadenzario tab and the save ------------------------------------------------
    // The open-item rows the entry had when it was loaded (none for a new entry):
    // with payment references and the open items kept by hand, the save writes
    // them back unchanged.
    claPNRigheEC RigheECCaricate;
    // The Scadenzario tab shows, read-only, the registrations that pay the loaded
    // document (CaricaRiferimentiPagamento).
    bool flRiferimenti = false;
    // The check of a Scadenzario row before it is stored (only while inserting or
    // modifying); Rifiutata keeps the row in edit.
    [[nodiscard]] EsitoRiga ControllaRigaScadenza(GridRow riga);
    // While browsing a paid document with no rows of its own on the tab: the rows
    // band shows the registrations whose payment references point at the loaded
    // entry (columns Anno, NumReg, Importo, Descrizione). True when there are any:
    // the tab is then enabled. A failure is logged and gives false.
    bool CaricaRiferimentiPagamento();

  private:
    enum class EsitoPasso { Finito, Riparti };
    void ricalcola(bool ricostruisciIVA);
    EsitoPasso passo(bool ricostruisciIVA);
    void passoIVA(const QVector<QString>& codici, const QVector<Amount>& imponibili);
    bool acquisti() const { return FlagCFRegistro == u"F"; }
    db::Connection& cn();
    void collegaEventi();
    void righeBeforeRowInsert(bool& cancel);
    void righeAfterRowInsert(GridRow& r);
    void righeBeforeRowUpdate(GridRow& r, bool& cancel);
    void righeAfterRowUpdate(GridRow& r);
    void righeBeforeRowsDeleted(const QVector<GridRow>& righe, bool& cancel);
    void righeAfterRowCancel();
    void segnala();
    // Commitments, assessments and cash tabs: their bands' reactions.
    void collegaEventiFinanziari();
    void impAccCellaCambiata(LatoImpAcc lato, GridRow& r, const QString& colonna);
    void impAccRigaMemorizzata(LatoImpAcc lato, GridRow& r);
    void cassaCellaCambiata(GridRow& r, const QString& colonna);
    void cassaRigaMemorizzata(GridRow& r);
    bool impegniCoGe();

    db::Connection* cn_;
    GridRow rigaContoIVA_;
    bool inPasso_ = false;
    QHash<int, Conto> conti_;
    QHash<QString, CodiceIVA> codici_;
    QHash<qint64, QString> nature_;
    std::optional<bool> impegniCoGe_;
    QVector<int> col_;  // index of each rows column in the band
};
