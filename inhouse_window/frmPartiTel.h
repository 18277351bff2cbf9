#pragma once
// The window "Partitario Telefonate": the help-desk call ledger. The staff search
// the calls by day and operator or by customer (five search modes with their
// remembered fields), classify the active call in the detail pane (operator,
// state, two customers, reason, outcome, contents) and enter work reports. The
// call's rules are claChiamata's; the window shows and forwards. The list prints
// as "Chiamate" and exports to Excel.

#include "common/security/claAutorizzazione.h"
#include "inhouse/claChiamata.h"

#include <QHash>
#include <QVariant>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class GridRow;
class QKeyEvent;

namespace Ui {
class frmPartiTel;
}

class frmPartiTel : public QWidget {
    Q_OBJECT
  public:
    explicit frmPartiTel(QWidget* parent = nullptr);
    ~frmPartiTel() override;

    // Set by the customer window when it opens the ledger: a double-click on a
    // customer then does not open the customer window again.
    bool flModale = false;
    int CliForCod() const { return cliForCod_; }
    // Mode 2 with that customer in the filter, and the search.
    void CliForCod(int codice);

    // Search modes 1 to 5 of the "Imposta" menu.
    void ImpostaParametri(int modo);
    int Modo() const { return modo_; }
    void CercaChiamate();
    void MostraDettaglio();
    void NuovoRapportino();
    // True when the entry was saved.
    bool SalvaChiamata();
    void StampaChiamate();
    void EsportaExcel();
    // Pending work: true when the user keeps it (the action that asked stops).
    bool ConfermaAbbandono();
    void Toolbar_ButtonClick(const QString& chiave);

    bool Modificato() const { return modificato_; }
    bool RapportinoInCorso() const { return nuovoRapportino_; }
    // The search fields as typed.
    Telefonate::Filtro FiltroCorrente() const;

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    struct Memoria {
        QVariant Dal, Al;
        int Operatore = -1;  // 0: the signed-in user's operator
        int CliFor = -1;
        int Interno = -1;
        QString Stato, Motivo, Telefono;
    };

    void ImpostaForm();
    // Alt+R search, Alt+A save, Alt+P print, Alt+1 to Alt+5 the search modes.
    static bool TastoRapido(const QKeyEvent* k);
    void EseguiTastoRapido(int tasto);
    void MemorizzaParametri();
    void PulisciRicerca();
    void PulisciDettaglio();
    void MostraPulsanti();
    void Modifica();
    void dbgChiamate_InitializeRow(GridRow& r);
    void dbgChiamate_AfterRowActivate(GridRow& r);
    void dbgChiamate_DoubleClick(GridRow& r);
    void ucoCliFor1_AfterClick();
    void ucoCliFor2_AfterClick();
    void ucoCliForR_AfterClick();

    std::unique_ptr<Ui::frmPartiTel> ui_;
    claAutorizzazione autorizzazione_;
    claChiamata corrente_;
    QVector<qint32> altriCliFor_;  // links beyond the two shown, kept by the save
    bool modificato_ = false;
    bool nuovoRapportino_ = false;
    bool riempimento_ = false;  // the pane is being filled by the program
    int modo_ = 1;
    int cliForCod_ = 0;
    qint32 chiamataMostrata_ = 0;
    std::array<Memoria, 6> memoria_{};
    // The operator of the signed-in user, found by the day search; presets a new report.
    std::optional<int> operatoreUtente_;
    QHash<qint32, QString> nomi_;  // customers' extended names shown in the list
};

// The ledger opened on one customer, as the customer window asks.
void ApriPartitarioTelefonate(int CliFor);
