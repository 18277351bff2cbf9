#pragma once
// The window "Contratti CIG": the register of the body's procurement contracts by
// CIG, with their other participants and awardees as child rows, edited in one
// grid of two bands that writes both tables through the register's writer. Each
// contract row shows its consistency checks as icons and lines of "Segnalazioni";
// the filters select by contract date, activity in the year and CIG. The second
// tab holds the year's data of the transparency dataset (up to 2023). In the grid,
// Insert adds a contract and Shift+Insert a participant of the active contract.

#include "common/security/claAutorizzazione.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>
#include <memory>

class Grid;
class GridRow;
class QAction;
class QMenuBar;

namespace Ui {
class frmContrattiCIG;
}

class frmContrattiCIG : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Procedura MEMBER Procedura)
    Q_PROPERTY(int Anno MEMBER Anno)
    Q_PROPERTY(QString DenominazioneEnte MEMBER DenominazioneEnte)
    Q_PROPERTY(QString CodiceFiscaleEnte MEMBER CodiceFiscaleEnte)
  public:
    explicit frmContrattiCIG(QWidget* parent = nullptr);
    ~frmContrattiCIG() override;

    // Set before the window is shown.
    QString Procedura = QStringLiteral("mnuContrattiCIG");
    int Anno = 0;
    QString DenominazioneEnte, CodiceFiscaleEnte;

    // The opening: rights, toolbar, value lists, the year's tab; then the load.
    void Form_Load();
    // (Re)loads the grid from the filters; false when a filter date is wrong.
    bool CaricaContratti();
    // The register's count of a CIG's contracts (see claCIG::ContaContrattiCIG).
    int ContaContrattiCIG(const QString& CIG, int CliFor);
    void AggiungiSegnalazione(const QString& CIG, const QString& messaggio);
    QString LeggiSegnalazione(const QString& CIG) const;

    void Toolbar_ButtonClick(const QString& chiave);
    void mnuVisualizzaIBAN_Click();
    void mnuAvvisoScadenzaContratti_Click();
    void chkAttivi_Click();
    // "Calcola": the paid amounts of the listed contracts (see CalcolaImportiPagati).
    void CalcolaImportiPagati();
    // "Importa CIG da file CSV": the contracts of a chosen file (see ImportaCIGdaCSV).
    void ImportaCIGdaCSV();
    // "Esporta riepilogo contratti": the summary of the listed contracts to a worksheet.
    void mnuRiepilogoContratti_Click();
    // "Elabora": the year's transparency dataset of the listed contracts, validated and saved.
    void GeneraDataSetAppalti();

    bool flCalcolato = false, flAggiornaDate = false, flErroriBloccanti = false;
    bool flVisualizzaIBAN = false, flRuoli = false;
    bool flConDataCIG = false, flConCodiceAppalto = false, flConCUP = false;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void dbgCIG_RowsRead(const QVector<GridRow>& righe);
    void dbgCIG_InitializeRow(GridRow& r);
    void dbgCIG_BeforeRowUpdate(GridRow& r, bool& annulla);
    void dbgCIG_AfterRowInsert(GridRow& r);
    void dbgCIG_AfterRowUpdate(GridRow& r);
    bool dbgCIG_KeyDown(int tasto);
    void nonDisponibile(const QString& funzione);

    std::unique_ptr<Ui::frmContrattiCIG> ui_;
    QMenuBar* menu_ = nullptr;
    QAction *mnuRiepilogoContratti = nullptr, *mnuVisualizzaIBAN = nullptr,
            *mnuAvvisoScadenzaContratti = nullptr, *mnuImportaCSV = nullptr;
    claAutorizzazione autorizzazione_;
    QHash<QString, QString> segnalazioni_;
    struct Calcolato {
        QString Pagamenti, NotaLordo;
        bool Attenzione = false;
    };
    QHash<int, Calcolato> calcolati_;  // per IdCIG, what the last computation left on its row
    struct Anagrafica {
        QString RagSocExt, CodFisc, PIva, IBAN;
    };
    QHash<int, Anagrafica> anagrafiche_;  // the parties of the rows read
    bool aperta_ = false, datiDataSet_ = false, nuovo_ = false;
};

void RegistraFinestraContrattiCIG();
