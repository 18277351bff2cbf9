#pragma once
// The controls of the registry window's detail tabs "Dettagli" and "Dati
// Professionali", laid out in the window's Designer file (parties/frmCliFor.ui)
// inside the two frames the window gives: found there by name, given their key
// filters and fixed lists, and tied by the rules that hold while the user edits;
// the display of one subject, the clearing, the copy into a claDettaglioCliFor for
// the checks and the save, and the prefill of a calling window.
//
// Controls carry the names the window's description gives them (found with
// findChild) and their clearing class in the dynamic property "Tag": "BL" empties
// the text, "CMB" removes the selection, "CHK" unticks.

#include "parties/claDettaglioCliFor.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;
class ComboColonne;
class FormBinder;
class ucoCatCF;
class ucoCliFor;
class ucoCollProf;
class ucoData;
class ucoDocumenti;
class ucoPdcEP;
class ucoPdcF;

class DettagliCliFor : public QObject {
    Q_OBJECT
  public:
    // Takes the controls of tab 1 from frmDettaglio and those of tab 2 from
    // frmDatiProfessionali.
    DettagliCliFor(QWidget* frmDettaglio, QWidget* frmDatiProfessionali);

    // Tab 1.
    QLineEdit *txtCodice, *txtRagSoc, *txtTitoloOnorifico, *txtPresso, *txtIndirizzo, *txtCAP, *txtLocalita,
        *txtProvincia, *txtNazione, *txtCodStato, *txtIdPaese, *txtCodFisc, *txtPIVA, *txtTelefono,
        *txtCellulare, *txtFax, *txtEmail, *txtPEC, *txtInternet, *txtBanca, *txtABI, *txtCAB, *txtIBAN,
        *txtBicSwift, *txtQuietanzante, *txtNote, *txtProgressivo, *txtCodiceUfficioFPA, *txtCodiceSDI,
        *txtPecFattura, *txtCodiceIscrizione;
    ComboColonne* cmbCodPag;
    QComboBox* cmbCuCodiceEP;
    ucoCliFor *ucoCliForDelegato, *ucoCliForEP;
    ucoPdcEP *ucoPdcEP_, *ucoPdcEpCtp;
    ucoPdcF* ucoPdcF_;
    ucoCatCF* ucoCatCFDett;
    ucoData *ucoDataFine, *ucoDataIscrizione, *ucoDataCancellazione;
    QCheckBox *chkFlPersonaFisica, *chkFlNoElencoCF, *chkSoggettoFPA, *chkSplitPayment, *chkInvioAdE;
    ucoDocumenti* ucoDocumenti_;
    QLabel *lblNote, *lblCuCodiceEP, *lblCuCodCatEP;

    // Tab 2.
    QCheckBox *chkFlIscrittoAlbo, *chkFlIscrittoElenco, *chkFlIscrittoPraticanti, *chkOrdine, *chkFlMod770,
        *chkFlProfessionista;
    QLineEdit *txtNumIscrizione, *txtSettori, *txtIscritti, *txtCognome, *txtNome, *txtSesso, *txtDataNascita,
        *txtComuneNascita, *txtProvinciaNascita, *txtCodStatoNascita, *txtRitenuta, *txtCassaPrevidenza,
        *txtIVA, *txtINPS, *txtCatParticolari, *txtEventiEcz, *txtNumSocio, *txtContatto, *txtRappresentante,
        *txtNoteHelpDesk, *txtTravaso;
    QListWidget* lstSesso;
    ucoCollProf* ucoCollProf_;
    QComboBox *cmbTributo, *cmbCuCodCatEP, *cmbSocio;
    ComboColonne *cmbStato, *cmbMacroCat, *cmbCategoriaSt;
    QGroupBox *fraProfessionista, *frmGestFendri, *fraSoci;

    // The frames given at construction.
    QWidget* dettaglio() const { return frmDettaglio_; }
    QWidget* datiProfessionali() const { return frmDatiProfessionali_; }

    // Once at load (after the window's own set-up of the category and
    // collaboration look-ups): the account look-ups, and what the edition, the
    // in-house management, the member management and the body coded KUVAS show.
    void Inizializza();
    void CaricaPagamenti();
    // Rebuilds "Cat. EP" for the social-security body chosen and selects codice.
    void CaricaCategorieEP(const QString& codice);
    // Selects the body code and captions the note ("Note" or "Cod.Azienda EP").
    void SelezionaEntePrevidenziale(const QString& codice);
    // The e-invoice default of the working fiscal year.
    void ImpostaDefaultFPA();

    // Shows the subject of that code read-only (frames disabled); false, with
    // nothing changed, when there is no such subject.
    bool MostraAnagrafica(int codice);
    // What the window's clearing by tags leaves: the look-ups, the lists and the
    // key filter of the fiscal code; the foreign and e-invoice boxes disabled.
    void PulisciDettagli();
    // Edit mode begins: the rules that enable boxes run on what is shown.
    void ApplicaRegole();
    // A new subject begins: the tick boxes unticked, the e-invoice default, the
    // focus on the name.
    void PreparaNuovo();
    // Whether the detail holds a subject not yet written (the window's new mode).
    std::function<bool()> Nuovo = [] { return false; };
    // The code shown by the last MostraAnagrafica (0 with none).
    int CodiceMostrato() const { return codiceMostrato_; }

    // The controls as the checks and the save read them.
    claDettaglioCliFor Dettaglio() const;
    // Copies back what the checks or the save changed (IdPaese, Nazione, Codice).
    void Riporta(const claDettaglioCliFor& d);
    // The caller's prefill (fields by name, as the window's public fields).
    void ApplicaDatiChiamante(const QVariantMap& campi);

    // Field rules, also run by a program write.
    void txtProvincia_Change();
    void txtProvinciaNascita_Change();
    void chkFlPersonaFisica_Click();
    void chkIscritto_Click(QCheckBox* spuntata);
    void chkFlProfessionista_Click();
    void chkOrdine_Click();
    void chkSoggettoFPA_Click();
    void txtCodiceUfficioFPA_Change();
    void txtCodiceSDI_Change();
    void lstSesso_Click();
    void txtSesso_Change();
    void ucoCatCFDett_Change();
    void ucoCatCFDett_LostFocus();
    void ucoCollProf_Change();
    void ucoCliForEP_Change();
    void ucoPdcEP_AfterClick();
    void txtIdPaese_KeyDown(int tasto);
    void cmb_KeyDown(QComboBox* combo, int tasto);

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void trovaDettaglio();
    void trovaDatiProfessionali();
    void collega();
    void prossimoProgressivo();

    QWidget* frmDettaglio_;
    QWidget* frmDatiProfessionali_;
    FormBinder* legame_ = nullptr;  // the text columns and the tick boxes, by the table CliFor
    int codiceMostrato_ = 0;
    qint64 revisioneMostrata_ = 0;  // the change stamp of the subject shown
    QString categoriaSalvata_;
    qint64 progressivoSalvato_ = 0;
    // Guards the IPA/SDI rules against each other while one empties the other.
    bool inRegola_ = false;
};
