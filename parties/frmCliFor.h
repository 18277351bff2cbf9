#pragma once
// The registry window of customers and suppliers ("Anagrafica Clienti/Fornitori"):
// searches, shows, creates, changes and deletes the subjects of table CliFor.
//
// The main menu opens it modeless. Other windows open a fresh instance modally
// as the subject picker:
//
//     frmCliFor f(this);
//     f.flEP = true;                       // optional: only social-security bodies
//     f.Cerca(typed);                      // optional: the text typed in the caller
//     f.setProperty("Tag", "Help");        // picker mode
//     f.HelpTipo(u"Help"_s);               // optional: the focus goes to the list
//     f.exec();
//     if (f.Codice != 0) ...               // the result group holds the subject
//
// or to create or complete one subject on their behalf: they fill the prefill
// fields, call Nuovo() or Modifica(code) and show it modally; Salva or Annulla
// closes it.
//
// The controls are the Designer file's (frmCliFor.ui). The frame (modes, toolbar,
// list, closing) lives in frmCliFor.cpp; the fields of the tabs "Dettagli" and
// "Dati Professionali" in frmCliForDettagli.cpp.

#include "common/security/claAutorizzazione.h"
#include "common/values/Amount.h"

#include <QDialog>
#include <QPointer>
#include <QVariantMap>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace db {
class Connection;
}

class Grid;
class GridRow;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class Dialect;
struct GridColumn;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolBar;
class ucoCatCF;
class ucoToolbar;
namespace Ui {
class frmCliFor;
}

class frmCliFor : public QDialog {
    Q_OBJECT
  public:
    explicit frmCliFor(QWidget* parent = nullptr);
    ~frmCliFor() override;

    // --- prefill and result group --------------------------------------------------
    int Codice = 0;  // result: 0 = nothing chosen
    QString Categoria;
    int Progressivo = 0;
    QString RagSoc;
    QString RagSocExt;
    QString TitoloOnorifico, Presso, Indirizzo, Cap, Localita, Provincia, Nazione, IdPaese, CodFisc, Piva,
        Telefono, Cellulare, Fax, email, PEC, Internet, CodPag, Banca, ABI, CAB, IBAN;
    bool FlPersonaFisica = false, FlProfessionista = false, FlOrdine = false;
    int CollProf = 0;
    QString Tributo;
    Amount Ritenuta, CassaPrevidenza, AliquotaIVA, INPS;
    QString CuCodiceEP, CuCodCatEP;
    int CuCliForEP = 0;
    QString Nome, Cognome;
    int Mastro = 0, Conto = 0, Partita = 0;
    QString ContoCF;
    QString Stato, NoteHelpDesk;
    bool SoggettoFPA = false;
    QString CodiceIscrizione;
    bool flModale = false;  // opened modally by a caller
    bool flEP = false;      // the list offers only subjects with a social-security code

    // --- public members -----------------------------------------------------------------
    // "Help" lets the focus rule put the focus on the list.
    void HelpTipo(const QString& valore) { helpTipo_ = valore; }
    // The category the list opens filtered on.
    void CatCF(const QString& New_Categoria);
    // The search the list opens with: a code, a category and progressive ("C.12"),
    // or a part of the name.
    void Cerca(const QString& Ricerca);
    // Starts a new subject on behalf of a caller, with the prefill fields.
    void Nuovo();
    // Shows the subject in edit mode on behalf of a caller, with the prefill fields;
    // refused without the right to modify.
    void Modifica(int Codice);

    // The result group by field name (what the picker hands back).
    QVariantMap Risultati() const;

    // --- operations of the window ----------------------------------------------------------
    void Inizializza();
    void AbilitaModifica();
    void PulisciDettaglio();
    void ScegliAnagrafica();
    // The unsaved-changes question when a tab is left (or the window closes).
    void ChiediSalvataggio(int tab, bool chiusura);
    void ImpostaFocus();
    bool ApriChiamate(int codice);
    bool Toolbar_ButtonClick(const QString& chiave);

    // The list of tab 0.
    struct ClausoleElenco {
        QString select, from, where, order;
        QVariantList valori;  // of the where clause's placeholders
        QString statement() const { return select + u' ' + from + u' ' + where + u' ' + order; }
    };
    // The clauses of the list query; marca goes before and after the table name.
    ClausoleElenco ComponiQueryElenco(const QString& marca = {}) const;
    void CaricaGriglia();
    // The look of the list (in the in-house mode too) and its value list "Stato".
    void ImpostaGrigliaElenco();
    void EsportaElenco();

    // The bank and branch of an ABI and a CAB in the bank-code database ("AbiCab.db"
    // in the installation's root folder), as the bank box shows them; empty with a
    // warning when either is unknown, empty when the database is not there.
    QString CercaBanca(const QString& abi, const QString& cab);
    bool BancheDisponibili() const { return abiCab_ != nullptr; }

    // --- the subject fields (frmCliForDettagli.cpp) ------------------------------------------
    void CostruisciDettagli();
    // The load-time set-up of the subject fields (account look-ups, what the edition
    // and the body's managements show).
    void InizializzaDettagli();
    // Shows a subject; 0 the list's active row.
    void MostraAnagrafica(int codice);
    // Clears what PulisciDettaglio does not clear by the controls' tags.
    void PulisciDettagli();
    void AbilitaDettagli(bool modifica);
    bool SalvaAnagrafica();
    void PreparaNuovo();
    void ApplicaDatiChiamante();
    void ImpostaDefaultFPA();
    void CaricaPagamenti();

    // The save of each tab's pending edit, run on Yes to the unsaved-changes
    // question; an empty one saves nothing. Tabs 1 and 2 save the subject. A page
    // filled in by another subsystem (SchedaConModifiche) tells its own pending
    // edit and drops it on No.
    std::array<std::function<void()>, 7> SalvataggiTab;

    // --- the sub-grids written row by row (frmCliForSchede.cpp) ------------------------------
    void CostruisciSchede();
    void InizializzaSchede();
    // "Si è verificato un errore: " with the error's text.
    static void ErroreImprevisto(const std::exception& e);
    // The name, place and province of the subject shown, as grid captions carry them.
    QString DescrizioneSoggetto() const;
    // Contacts (tab "Rubrica").
    void CaricaContatti();
    void ImpostaGrigliaContatti();
    bool SalvaContatto();
    void ucoTbRubrica_ButtonClick(const QString& chiave);
    // The message refusing a contact of that kind, empty when it may be written.
    static QString ControllaContatto(const QString& tipo, const QString& contatto);
    // Contracts by tender code and certificates of regular contributions (tab 5).
    void CaricaCIG();
    void CaricaDURC();
    bool ConfermaCIG();
    bool ConfermaDURC();
    void ucoTbCIG_ButtonClick(const QString& chiave);
    void ucoTbDURC_ButtonClick(const QString& chiave);
    // F9 on the net amount of a contract: the total net of its VAT rate.
    void CalcolaImportoNetto(GridRow& riga);

    // Member contributions (frame "Soci e contributi" of tab 2).
    void CaricaContributi();
    void ImpostaGrigliaContributi();
    void CambioCategoriaSocio();
    void cmdInserisciVersamento_Click();

    // --- the in-house customer statistics (frmCliForStatistica.cpp) --------------------------
    // The boxes of the views and of the contract states, beside the list's filters.
    void CostruisciStatistica();
    // Their state when the window loads.
    void InizializzaStatistica();
    // The view of the in-house list: 0 the list, 1 "Statistica Analitica", 2 "Statistica".
    int ModoVista() const { return modoVista_; }
    // A click on "Statistica" (0), "Statistica Analitica" (1) or "Solo soci iscritti"
    // (2): ticking one unticks the other two; the list is reloaded.
    void chkStatistica_Click(int indice);
    // Every contract state, or "Attivi" alone, in turn.
    void cmdStatoContratti_Click();
    // The in-house alternative of a name search: the name followed by the place,
    // every blank standing for any text; its pattern is appended to valori. Empty
    // outside the in-house mode or for an empty text.
    QString FiltroRagSocLocalita(const QString& testo, QVariantList& valori) const;
    // The columns of one year's help-desk calls (suffix "P" last year, "A" this year).
    static QString ColonneStatisticaChiamate(const Dialect& d, int anno, const QString& suffisso);
    // The change of campo over base in percent as a text of 8 characters with 2
    // decimals, "-" when base is empty or zero, named alias.
    static QString EspressioneVariazionePercentuale(const Dialect& d, const QString& campo,
                                                    const QString& base, const QString& alias);
    // The select list, the joins and the contract-state condition of the in-house list.
    void ComponiQueryInterna(ClausoleElenco& q) const;
    // The columns of the in-house list in the current view; a totalled column keeps
    // its header template in its tag.
    QVector<GridColumn> ColonneGrigliaCliFor() const;
    // The header totals of the loaded list.
    void ScriviTotaliElenco(const ClausoleElenco& q);
    // The caption of the in-house list: the active name, its length and the count.
    void AggiornaTitoloElenco();

    std::array<QCheckBox*, 2> chkStatistica{};
    std::array<QCheckBox*, 5> chkStatoContratti{};
    QPushButton* cmdStatoContratti = nullptr;
    QGroupBox* fraStatoContratti = nullptr;

    // --- the register protocol (frmCliForProtocollo.cpp) --------------------------------------
    void CostruisciProtocollo();
    // Opens the protocol database once (nothing when the parameter names no file).
    void ApriConnessioneProtocollo();
    void ChiudiConnessioneProtocollo();
    // The registrations of the subject shown, found by its fiscal code.
    void CaricaProtocollo();
    void ImpostaGrigliaProtocollo();
    // The documents in the scan folder of the active registration.
    void CaricaAllegatiProtocollo();
    // Copies a listed document into the temporary folder and opens the copy.
    bool ApriAllegatoProtocollo(const QString& nome);
    // The scan folder of a registration: the path up to its last "db" folder, then
    // Scan/IN-OUT/<anno>/<anno>-<idProt>/ (with the path's own separator); empty
    // when the path has no "db" folder.
    static QString CartellaScansioni(const QString& database, int anno, int idProt);
    // The owner-only folder the opened documents are copied into.
    static QString CartellaTemporaneaProtocollo();
    bool ProtocolloDisponibile() const { return protocollo_ != nullptr; }

    Grid* dbgProtocollo = nullptr;
    QListWidget* lstAllegati = nullptr;

    Grid* dbgContributi = nullptr;
    QPushButton* cmdInserisciVersamento = nullptr;
    Grid* dbgRubrica = nullptr;
    ucoToolbar* ucoTbRubrica = nullptr;
    Grid* dbgCIG = nullptr;
    ucoToolbar* ucoTbCIG = nullptr;
    Grid* dbgDURC = nullptr;
    ucoToolbar* ucoTbDURC = nullptr;

    // --- controls ----------------------------------------------------------------------------
    QToolBar* Toolbar = nullptr;
    QTabWidget* tabCliFor = nullptr;
    QLineEdit* txtRagSocR = nullptr;
    ucoCatCF* ucoCatCFR = nullptr;  // object name "ucoCatCF"
    QLineEdit* txtCodFiscR = nullptr;
    QCheckBox* chkCessati = nullptr;
    QCheckBox* chkSoloSoci = nullptr;  // object name "chkStatistica_2"
    Grid* dbgCliFor = nullptr;
    QWidget* frmDettaglio = nullptr;
    QWidget* frmDatiProfessionali = nullptr;
    QWidget* frmContratti = nullptr;
    QWidget* frmRubrica = nullptr;
    QWidget* frmCIG = nullptr;
    QWidget* frmProtocollo = nullptr;
    QPushButton* cmdRinnovoHD = nullptr;

    // The states of the window, for its tests and its parts.
    bool InModifica() const { return modificaInCorso_; }
    bool NuovaAnagrafica() const { return nuovo_; }
    bool ModoPicker() const;
    bool ModoInterno() const;
    const claAutorizzazione& Autorizzazione() const { return autorizzazione_; }
    int UltimoTasto() const { return ultimoTasto_; }

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

  private:
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void aggiungiPulsanti();
    void statoBrowse();
    void tabCliFor_Click(int tab);
    void dbgCliFor_AfterRowActivate(GridRow& riga);
    void dbgCliFor_DoubleClick(GridRow& riga);
    bool dbgCliFor_KeyDown(int tasto, Qt::KeyboardModifiers m);
    void dbgCliFor_ClickCell(const QModelIndex& indice);
    void filtro_Invio();
    void cmdCopiaEmail_Click(int indice);
    void cmdRinnovoHD_Click();
    void txtBanca_Cerca();
    void apriFatture();
    void leggiRisultati(int codice);
    void azzeraRisultati();
    int codiceAttivo() const;
    void apriBanche();
    void chiudiBanche();
    bool protocolloVisibile();
    // Settings the list reads at every load, read once for the window's life.
    bool gestioneSoci() const;
    bool dbCloud() const;
    void dbgCliFor_InitializeRow(GridRow& r);
    // The text of a detail box by name (line edit or masked box).
    QString testoCampo(const char* nome) const;

    struct Dettagli;
    struct CancellaDettagli {
        void operator()(Dettagli* d) const;
    };
    std::unique_ptr<Dettagli, CancellaDettagli> d_;  // the subject fields' own state
    std::unique_ptr<Ui::frmCliFor> ui_;

    claAutorizzazione autorizzazione_;
    QString helpTipo_;
    QString ricerca_;  // the preset search
    bool nuovo_ = false;
    bool modificaInCorso_ = false;
    bool daChiamante_ = false;
    bool primaAttivazione_ = false;
    bool caricata_ = false;
    bool sincroPadre_ = false, sincroFiglio_ = false;
    bool guardiaTab_ = false;
    bool layoutFatto_ = false;
    bool chiusa_ = false;
    int tabCorrente_ = 0;
    int ultimoTasto_ = 0;
    int modoVista_ = 0;
    QString conteggioElenco_;  // "Trovate N anagrafiche" of the in-house list
    mutable std::optional<bool> gestioneSoci_, dbCloud_;
    std::unique_ptr<db::Connection> abiCab_;      // the bank-code database, when there
    std::unique_ptr<db::Connection> protocollo_;  // the protocol database, once the tab was entered
};

// Registers the registry window in the window registry and as the subject picker.
void RegistraFinestraCliFor();
