#pragma once
// The contract tab of the customer window in in-house mode: the grid of the
// customer's contract lines with what was invoiced on each in the working year,
// the detail of a line to create, copy, edit and delete it with its contents and
// order reference, the help-desk renewal mode and the commands that fill the
// contract document. It shows and forwards: the rules of a line are in the
// contract engine (inhouse/contracts/RegoleContratto.h), the document's in
// DocumentoContratto.h.

#include "common/security/claAutorizzazione.h"
#include "inhouse/contracts/RegoleContratto.h"
#include "parties/SchedaConModifiche.h"

#include <QWidget>
#include <memory>

class Grid;
class GridRow;
class ComboColonne;
class QCheckBox;
class QHBoxLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextEdit;
class ucoCIG;
class ucoData;
class ucoToolbar;
class ucoValuta;
class RichiestaProtocollo;

class SchedaContratti : public QWidget, public SchedaConModifiche {
    Q_OBJECT
  public:
    SchedaContratti(const claAutorizzazione& diritti, QWidget* parent = nullptr);
    ~SchedaContratti() override;

    // The tab filled into a page of the customer window, if any.
    static SchedaContratti* di(QWidget* pagina);
    // The tab of the customer window open now, if any.
    static SchedaContratti* aperta();

    // The customer's lines into the grid.
    void CaricaContratti(qint32 CliFor);
    // Empties and locks the detail.
    void PulisciContratto();
    // The active grid row into the detail.
    void MostraContratto();
    // Saves the detail; with conferma (the toolbar's key) the control at fault
    // keeps out of the focus, without it (the window's own save) it gets it.
    bool SalvaContratto(bool conferma);
    // Switches the help-desk renewal mode.
    void ImpostaModoRinnovo(bool attivo);
    bool ModoRinnovo() const { return rinnovo_; }
    // Handles a key of the contract toolbar.
    void Pulsante(const QString& chiave);
    // How the document asks for its protocol number (the user's desktop
    // program unless a test gives another).
    void ImpostaRichiestaProtocollo(std::unique_ptr<RichiestaProtocollo> r);

    // A line in edit ("Nuovo", "Crea", "Modifica") is the tab's pending edit for
    // the window's unsaved-changes question; dropped as by "Annulla".
    bool ModificheInSospeso() const override { return inModifica_; }
    void ScartaModifiche() override { Annulla(); }

    qint32 CliFor() const { return cliFor_; }
    bool NuovaRiga() const { return nuovo_; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    // The tab built in named steps, in this order.
    void Costruisci();
    void CostruisciBarra();
    void CostruisciGriglia();
    void CostruisciDettaglio();
    QHBoxLayout* CostruisciLinea();
    void CostruisciTipiPrestazione();
    void CostruisciRiquadri();
    void CostruisciRinnovoHD();
    void EtichettaControlli();
    void Disponi();
    void ColoraRiga(GridRow& r);
    void AbilitaModificaContratto();
    void MostraRiquadriPrestazione(const QString& tipo);
    void CaricaComboPrestazioni(const QStringList& tipi);
    void CaricaContenuti();
    void ImpostaLinea(bool fendri);
    QStringList TipiSelezionati() const;
    void EtichettaPrestazione();
    void ProponiNumero();
    void NumeroUscito();
    void AnniUscito();
    void ImpostaIstat(bool attivo);
    void DescrizioneAutomatica();
    void Elimina();
    void Crea();
    void Nuovo();
    void Annulla();
    void StampaContratto(bool pdf);
    void ConfermaRinnovo();
    void Focalizza(Interna::CampoContratto campo);
    void StatoVista();
    Interna::DettaglioContratto Dettaglio() const;
    qint32 ProgressivoAttivo() const;

    claAutorizzazione diritti_;
    qint32 cliFor_ = 0;
    bool nuovo_ = false;
    bool rinnovo_ = false;
    bool inModifica_ = false;
    std::unique_ptr<RichiestaProtocollo> protocollo_;

    ucoToolbar* ucoTbContratti_ = nullptr;
    Grid* dbgContratti_ = nullptr;
    QGroupBox* fraContratto_ = nullptr;
    QLineEdit* txtNumero_ = nullptr;
    ucoData* ucoDataContratto_ = nullptr;
    QLabel* lblPrestazione_ = nullptr;
    ComboColonne* cmbPrestazione_ = nullptr;
    QLineEdit* txtDescrizione_ = nullptr;
    QPushButton* cmdDescrizione_ = nullptr;
    QLineEdit* txtRiferimento_ = nullptr;
    QLabel* lblCIG_ = nullptr;
    ucoCIG* ucoCIG_ = nullptr;
    QLineEdit* txtProtocollo_ = nullptr;
    QTextEdit* txtNoteC_ = nullptr;
    QListWidget* lstContenuti_ = nullptr;
    QCheckBox* ChkContenuti_ = nullptr;
    QRadioButton* optFendriLumo_[2] = {};
    QGroupBox* fraTipoPrestazione_ = nullptr;
    QRadioButton* optTipoPrestazione_[5] = {};
    QCheckBox* chkTipoPrestazioneTutti_ = nullptr;
    QGroupBox* frmDateContrattuali_ = nullptr;
    ucoData* ucoDataInizioContratto_ = nullptr;
    ucoData* ucoDataFineContratto_ = nullptr;
    ucoData* ucoDataInstallazione_ = nullptr;
    QGroupBox* frmPrezzo_ = nullptr;
    QCheckBox* chkRaggruppa_ = nullptr;
    QLineEdit* txtPrezzo_ = nullptr;
    ucoValuta* ucoPrezzoLicenza_ = nullptr;
    QGroupBox* frmISTAT_ = nullptr;
    QCheckBox* chkIstat_ = nullptr;
    QLabel* lblAnnoIstat_ = nullptr;
    QLabel* lblRivalutazione_ = nullptr;
    QLineEdit* txtAnnoISTAT_ = nullptr;
    ucoValuta* ucoRivalutazione_ = nullptr;
    QCheckBox* chkNoArrotIstat_ = nullptr;
    QGroupBox* frmProp_ = nullptr;
    QLabel* lblPropPrezzo_[2] = {};
    ucoValuta* ucoPropPrezzo_[2] = {};
    QGroupBox* frmTrasferte_ = nullptr;
    QLineEdit* txtTempoTrasferta_ = nullptr;
    ucoValuta* ucoCostoTrasferta_ = nullptr;
    QGroupBox* frmReso_ = nullptr;
    ucoData* ucoResoData_ = nullptr;
    QLineEdit* txtResoDescrizione_ = nullptr;
    QGroupBox* frmElaboratore_ = nullptr;
    QLineEdit* txtElaboratoreSito_ = nullptr;
    QLineEdit* txtElaboratoreMarca_ = nullptr;
    QLineEdit* txtElaboratoreModello_ = nullptr;
    QGroupBox* fraRinnovoHD_ = nullptr;
    QLineEdit* txtElencoProcedure_ = nullptr;
    QLabel* lblElencoProcedure_ = nullptr;
    QLineEdit* txtAnni_ = nullptr;
    ucoData* ucoDataScadenza_ = nullptr;
    ucoData* ucoDataComunicazioneInterna_ = nullptr;
    QLineEdit* txtLocalitaHD_ = nullptr;
    QLineEdit* txtNoteHD_ = nullptr;
    QLabel* AttesaProtocollo_ = nullptr;
};
