#pragma once
// The window "Importazione Anagrafiche e Documenti dalla Formazione Professionale
// Continua": the continuing-education database chosen and read ("Elabora", tab
// "Parametri"), its rows reviewed in a two-level grid (tab "Dati Elaborati"),
// imported as parties and documents ("Importa", tab "Importazione Dati") and the
// documents written printed ("Stampa"). The reading, the row checks and the
// import are the engines of fpc/ (LetturaFPC, GrigliaFPC, ImportaFPC); the window
// holds the options, shows the rows and forwards.

#include "common/security/claAutorizzazione.h"
#include "fpc/GrigliaFPC.h"
#include "fpc/ImportaFPC.h"

#include <QDate>
#include <QHash>
#include <QWidget>
#include <memory>

class GridRow;
class QAction;

namespace Ui {
class frmFPC;
}

class frmFPC : public QWidget {
    Q_OBJECT
  public:
    explicit frmFPC(QWidget* parent = nullptr);
    ~frmFPC() override;

    void Toolbar_ButtonClick(const QString& chiave);
    void Cerca_Click();
    void SalvaFlagIncassato();

    // The window's operations.
    void ElaboraDatiFPC();
    void CaricaGriglia();
    void ImportaDatiFPC();
    void StampaElenco();
    void StampaDocumenti();

    QDate UltimaData() const { return ultimaData_; }

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void aggiornaPulsanti();
    void chkScorporaIvaFPC_Click();
    void ucoDataReg_Change();
    void dbgFPC_InitializeRow(GridRow& r);
    void escludiGruppo(GridRow& r, bool& annulla);
    void ricontrolla();
    QAction* pulsante(const QString& chiave) const;

    std::unique_ptr<Ui::frmFPC> ui_;
    claAutorizzazione autorizzazione_;
    QDate ultimaData_;
    bool flCaricamento_ = false;
    bool centrata_ = false;
    QHash<QString, GrigliaFPC::Esito> esiti_;
    QHash<QString, GrigliaFPC::EsitoGruppo> gruppi_;
    QVector<ImportaFPC::Gruppo> stampe_;
};

void RegistraFinestraFPC();
