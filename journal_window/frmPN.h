#pragma once
// The journal entry window "Prima Nota": one entry at a time, searched, shown,
// created, changed, deleted and printed, and allocated to cost centres, due
// dates, commitments, assessments and orders before its save.
//
// The window is always in one of five modes (Modo): browsing the search,
// consulting a loaded entry, and the three steps of an edit (header, rows,
// allocation). The mode alone decides which tabs, data frames and toolbar
// buttons are enabled, and which section "Conferma" confirms.

#include "common/security/claAutorizzazione.h"
#include "common/values/Amount.h"
#include "journal_window/DocumentoPN.h"
#include "journal_window/RicercaPN.h"

#include <QString>
#include <QVector>
#include <QWidget>
#include <memory>
#include <optional>

namespace Ui {
class frmPN;
}
class QAction;
class QCloseEvent;
class QFrame;
class FormBinder;
class frmDettaglio;
class frmCRV;
class GridRow;
class frmPNCdC;
class frmPNScadenzario;
class claFPA;

class frmPN : public QWidget {
    Q_OBJECT
  public:
    // The tip of the Scadenzario tab while the year keeps neither due dates nor
    // payments.
    static inline const QString kScadenzarioSpento = QStringLiteral(
        "Lo Scadenzario si attiva con \"Movimenta Scadenzario\" (o \"Movimenta Pagamenti\") "
        "dell'esercizio in Tabelle > Anagrafica Ente, scheda \"Dati Generali\"; le rate seguono il "
        "codice di Tabelle > Codici di Pagamento scelto in \"Pagamento\" della scheda dell'anagrafica.");

    enum class Modo {
        Browse,         // the search; nothing loaded
        Consultazione,  // a loaded entry, read-only
        Testata,        // editing the header (section "Generale")
        Righe,          // editing the rows (section "Dettaglio")
        Ripartizione,   // allocating the confirmed rows (section empty)
    };

    // The rights on "MnuPN" are read from the catalogue unless given.
    explicit frmPN(QWidget* parent = nullptr, std::optional<claAutorizzazione> diritti = std::nullopt);
    ~frmPN() override;

    // Shows the entries of the current year with that number in the search.
    void Apri(int NumReg);

    Modo modo() const { return modo_; }
    // "Generale", "Dettaglio" or empty, by the mode.
    QString Sezione() const;

    // Toolbar dispatch by the button's key.
    void Toolbar_ButtonClick(const QString& chiave);

    // The frame's operations.
    void ImpostaStatoIniziale();
    void ImpostaInserimento(bool mantieniDati);
    void ImpostaModifica();
    // A loaded entry shown read-only; locked: printed in the journal book or
    // transferred from the member register (no modify, delete, re-insert).
    void ImpostaConsultazione(bool bloccata);
    void AnnullaOperazione();
    void ImpostaSemafori();
    void MostraColonneRighe();

    // The entry being edited: header, rows, VAT rows, totals and the balances of
    // the rows (SaldoPN, SaldoIVA, SaldoRA).
    DocumentoPN& documento() { return doc_; }
    // The header tab's values into the entry's header.
    void AggiornaTestata();

    // Shows the balances in the Quadratura panel (the allocation flags and
    // balances are the entry's: documento().flCdC, documento().SaldoCdC ...).
    void MostraSaldi();

    // Header tab.
    void ImpostaRegistroIva();
    void ImpostaRegistroFatture();
    void MostraRegistroFatture(bool mostra);
    void ComponiDescrizione();
    void txtDataReg_LostFocus();
    void txtDataRif_LostFocus();
    void ucoCausali_Change();
    void ucoCliFor_AfterClick();
    void ucoCollProf_Change();
    void ucoContratto_Change();
    void ucoCIG_Change();
    void ucoCUP_Change();
    void ucoContratto_Apertura();
    void ucoCIG_Apertura();
    void ucoCUP_Apertura();
    void chkIVA_Click();
    void chkRitenuta_Click();
    void chkIvaSospesa_Click();
    void chkRegFat_Click();
    void chkSplitPayment_Click();
    void chkVarRes_Click();
    void optIVA_Click();

    // Window values of the header.
    QString Causale() const { return causale_; }
    int CliFor() const { return cliFor_; }
    QString CodPag() const { return codPag_; }
    bool flNuovo() const { return flNuovo_; }
    bool flModifica() const { return flModifica_; }
    bool flDescrizioneDigitata() const { return flDescrizione_; }

    // The window's control of that name, not one inside a look-up control.
    QWidget* controllo(const QString& nome) const;

    // Posting of a received e-invoice: the invoice given, or chosen by the user
    // when none.
    void FatturaPA(claFPA* FPA_Passiva = nullptr);

    // --- search tab, loading, deletion and prints ---------------------------------
    // Loads the entry of the search grid's active row (its double click).
    void CaricaRegistrazione();
    // "Elimina" (false) and "Reinserisci" (true) on the entry of the active row.
    void CancellaRegistrazione(bool reinserisci);
    // The previews of the active row's entry and of its payment order; nullptr
    // when there is no active row or the print failed.
    frmCRV* StampaRegistrazione();
    frmCRV* StampaOrdPag();
    // Whether entry NumReg of the current year pays an entry with a paid total.
    static bool ControllaPagamentoDocumento(int NumReg);

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void PreparaFinestra();
    void ImpostaModo(Modo m);
    void ConfermaGenerale();
    void ConfermaDettaglio();
    void CercaRegistrazioni();
    void nonDisponibile(const QString& cosa);
    QAction* pulsante(const QString& chiave) const;
    QWidget* frameDettaglio() const;
    void reimpostaMarcati();
    void scriviDescrizione(const QString& testo);
    bool registroFattureVisibile() const;

    std::unique_ptr<Ui::frmPN> ui_;
    DocumentoPN doc_;
    frmDettaglio* dettaglio_ = nullptr;  // the rows page of the Dettagli tab
    FormBinder* legame_ = nullptr;
    claAutorizzazione aut_;
    Modo modo_ = Modo::Browse;
    bool flNuovo_ = false, flModifica_ = false, flRiferimenti_ = false;
    bool flDescrizione_ = false, componendo_ = false;
    QString causale_, codPag_;
    int cliFor_ = 0;
    QString idInvioCF_;
    int posInvioCF_ = 0;
    int codSepDefault_ = 0;

    // --- search tab, loading, deletion and prints ---------------------------------
    void PreparaRicerca();
    void dbgRicerca_RowsRead(const QVector<GridRow>& righe);
    void dbgRicerca_InitializeRow(GridRow& r);
    void dbgRicerca_ActiveRowChange(const GridRow& r);
    void EsportaRicerca();
    void MostraRegistrazione();
    bool ricercaInCorso_ = false;                       // no row reaction while a search binds its result
    RicercaPN::AnagraficheRicerca anagraficheRicerca_;  // the parties of the rows read
    // Cost-centre tab: its page.
    frmPNCdC* cdc_ = nullptr;

    // The save: "Salva" runs ControlliSalva, then saves the entry and reports.
    void Salva();
    // The checks of "Salva", in their order; false stops the save.
    bool ControlliSalva();
    frmPNScadenzario* scadenzario_ = nullptr;  // the page of tab 4
};

void RegistraFinestraPrimaNota();
