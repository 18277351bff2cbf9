#pragma once
// The window "Importazioni": documents made outside the program brought into the
// accounting, in the mode (`Importazione`) the menu item that opens it sets:
//
//   0  invoices from the e-commerce portal's CSV export (one step: ImportaFattureEcommerce)
//   1  invoices from an Excel sheet                     (ImportaFattureExcel)
//   2  invoices from electronic-invoice files           (ImportaFattureXML)
//   3  residues, 4 opening balances (the service menu's tools; the button does nothing)
//   5  receipts from a sheet of collections             (GeneraRicevute), or, after
//      "Strumenti" > "Importa ricevute passive", passive receipts from a sheet of payments
//
// The two-phase modes work on the one toolbar button "Importa": "Elabora" has the
// mode's engine read the chosen file into its work table (TmpFatture, TmpRicevute)
// with every row checked and marked, and shows the table in the grid; when the rows
// may be posted the button becomes "Importa" (caption and Tag) and the parameter
// frame shows; "Importa" hands the parameters to the engine, which asks its
// questions and posts in one transaction, and a completed posting shows the log in
// place of the grid and disables the button. The loops of the engines show their
// progress on the main window's bar.
//
// Adding a mode: a row of kModi (frmImporta.cpp) for its title, caption and rights
// item, its set-up in ImpostaModo, its operation in Toolbar_ButtonClick (a member
// taking the phase flag, as ImportaFattureExcel), and its engine and work table in
// imports/. The grid's columns are one table for every mode (kColonne): a column
// shows when the mode's work table has it and the rule of its row holds.

#include "common/security/claAutorizzazione.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class GeneraRicevute;
class GridRow;
class ImportaFattureExcel;
class ImportaFattureXML;
class QAction;
class QMenu;
class QMenuBar;

namespace Ui {
class frmImporta;
}

class frmImporta : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Importazione READ Importazione WRITE setImportazione)
  public:
    explicit frmImporta(QWidget* parent = nullptr);
    ~frmImporta() override;

    // The mode; setting it sets the window up for it.
    int Importazione() const { return importazione_; }
    void setImportazione(int modo);

    void Toolbar_ButtonClick(const QString& chiave);
    void mnuRicevutePassive_Click();

    // The mode operations: Importa false runs "Elabora", true "Importa"; true when
    // a posting completed.
    bool ImportaFattureEcommerce();
    bool ImportaFattureExcel(bool Importa);
    bool ImportaFattureXML(bool Importa);
    bool GeneraRicevute(bool Importa);
    bool GeneraRicevutePassive(bool Importa);

    // The window's states: loading ("Elabora"), posting ("Importa"), done.
    enum class Stato { Caricamento, Importazione, Completata };
    Stato stato() const { return stato_; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void ImpostaToolbar(const QString& titolo);
    void ImpostaModo();
    void ImportaResiduiKUVAS();
    void ImportaSaldiKUVAS();
    // The work table in the grid, the mode's columns shown; caption above it.
    void MostraTabella(const QString& tabella, const QString& definizione, const QString& ordine,
                       const QString& didascalia, const std::function<bool(const QString&)>& presente);
    void PronteDaImportare(bool mancaPrestazione, bool mancaContoCassa);
    void Completata(const QString& log);
    void dbgFatture_InitializeRow(GridRow& r);
    void ScegliPrestazione(QWidget* casella, const QString& passive);
    void ucoPdcCF_AfterClick();
    void ucoPdcCassa_AfterClick();
    bool ricevute(bool Importa);

    std::unique_ptr<Ui::frmImporta> ui_;
    QMenuBar* menu_ = nullptr;
    QMenu *mnuUtilityFendri = nullptr, *mnuStrumenti = nullptr;
    QAction *mnuImportaSaldiiKUVAS = nullptr, *mnuImportaResiduiKUVAS = nullptr,
            *mnuRicevutePassive = nullptr;
    QAction* pulsante_ = nullptr;
    claAutorizzazione autorizzazione_;
    int importazione_ = -1;
    QString titolo_;
    bool passive_ = false;
    Stato stato_ = Stato::Caricamento;
    bool centrata_ = false;
    std::unique_ptr<::ImportaFattureExcel> fatture_;
    std::unique_ptr<::ImportaFattureXML> fattureXml_;
    std::unique_ptr<::GeneraRicevute> ricevute_;
};

void RegistraFinestraImporta();
