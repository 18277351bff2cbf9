#pragma once
// The receipts window (type "R"), or the passive receipts window (type "P") once
// RicevutePassive is set: tab 0 lists the working year's receipts by series,
// number, dates, party and mailing state; tab 1 edits one receipt (head above its
// rows). A row bills a service or collects a row of an assessment, whose
// collected amount is recomputed as the row is written or deleted.
//
// The window is always in one of four states (list, new, edit, posted), each set
// by one routine. Writing a row, deleting a row and deleting a receipt each run in
// one transaction with the head and the assessments they touch: a failed
// recomputation leaves receipt and assessments as they were.

#include "common/report/LavoroStampa.h"
#include "common/security/claAutorizzazione.h"
#include "common/widgets/DescrizioniConti.h"
#include "invoices/DocumentoRicevuta.h"
#include "invoices/claRicevute.h"
#include "invoices_window/ElencoFatture.h"

#include <QDate>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class FormBinder;
class Grid;
class GridRow;
struct GridBand;
class QAction;
class frmCRV;
class claEmail;
namespace db {
class Connection;
}
namespace Ui {
class frmRicevute;
}

// The receipts list's statement from its search fields (every value bound).
struct FiltriElencoRicevute {
    int anno = 0;
    QString tipo = QStringLiteral("R");
    QDate dal, al;
    int serie = -1;  // -1: any
    qint64 numero = 0;
    int cliFor = 0;
    bool daInviare = false;
    bool primaRicerca = false;  // the list stays empty
    bool operator==(const FiltriElencoRicevute&) const = default;
};
InterrogazioneElenco ComponiElencoRicevute(const FiltriElencoRicevute& f);

// Deletes a receipt: its rows, every assessment row they collected recomputed
// without them, then the head, all in one transaction. False when a
// recomputation failed: nothing is changed and its message has been shown.
bool CancellaRicevuta(db::Connection& cn, int anno, const QString& tipo, int serie, int numero);

class frmRicevute : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool RicevutePassive READ RicevutePassive WRITE setRicevutePassive)
  public:
    enum class Stato { Elenco, Nuovo, Modifica, Contabilizzata };

    explicit frmRicevute(QWidget* parent = nullptr);
    ~frmRicevute() override;

    bool RicevutePassive() const { return tipo_ == u"P"; }
    void setRicevutePassive(bool passive);

    Stato stato() const { return stato_; }
    QString Tipo() const { return tipo_; }
    const claAutorizzazione& diritti() const { return aut_; }

    // The toolbar's commands by key ("Ricevuta" and "Prestazione" are the items of
    // "Nuovo"). Each traps its errors at the boundary.
    void Toolbar_ButtonClick(const QString& chiave);

    // The list.
    void CercaRicevute();
    FiltriElencoRicevute Filtri() const;
    void ApriRicevuta(const GridRow& riga);
    void dbgRicerche_DblClick();
    // The editor.
    void NuovaRicevuta();
    void txtSerie_LostFocus();
    void ucoPdcEP_AfterClick();
    void MostraProvvisorio();
    // Saves the head; false when a check refused it (the user told).
    bool SalvaRicevuta();
    void NuovoDettaglio();
    void CaricaRighe();
    void ApriTabellaRiga();
    // "Elimina": the list's receipt, or the active row of the rows grid.
    void EliminaRicevuta();
    void EliminaRiga();

    // Prints and mailing.
    bool StampaRicevuta(bool anteprima);
    void StampaElenco();
    std::optional<LavoroStampa> LavoroRicevuta();
    std::optional<LavoroStampa> LavoroElenco() const;
    void InviaRicevute(bool pec);
    frmCRV* visore() const { return visore_; }

    // Sends one receipt through the mail object: series, type, number, date, party
    // (the mailer's own sender unless a test puts another here).
    std::function<bool(claEmail&, int, const QString&, int, const QDate&, int)> inviaRicevuta_;
    // Runs just before a new head is inserted (tests put a second workstation here).
    std::function<void()> primaDiInserire_;

    QAction* pulsante(const QString& chiave) const;
    QAction* voce(const QString& chiave) const;
    Grid* dbgRicerche() const;
    Grid* dbgRighe() const;

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void Form_Load();
    void ImpostaToolbar();
    GridBand BandaRicerche() const;
    GridBand BandaRighe() const;
    void ImpostaGrigliaRighe();
    void dbgRicerche_InitializeRow(GridRow& r);
    void dbgRighe_InitializeRow(GridRow& r);
    void dbgRighe_BeforeRowUpdate(GridRow& r, bool& annulla);
    void dbgRighe_WritingRow(GridRow& r, db::Connection& c);
    void AggiornaTotale();
    void RicalcolaAccertamento(int numRegA, int progressivoA);
    void Pulisci();
    void StatoElenco();
    void StatoNuovo();
    void StatoModifica();
    void StatoContabilizzata();
    void AbilitaEditor(bool si);
    void Esegui(const std::function<void()>& comando);
    void controllaDataRicerca(class ucoData* d);

    std::unique_ptr<Ui::frmRicevute> ui_;
    FormBinder* legame_ = nullptr;
    claAutorizzazione aut_;
    Stato stato_ = Stato::Elenco;
    QString tipo_ = QStringLiteral("R");
    // The key the receipt in the editor was loaded or last saved under.
    // The receipt in the editor, as the engine holds it.
    DocumentoRicevuta documento_{LatoRicevuta::Ricevute};
    int serieCaricata_ = 0;
    int numRegCaricato_ = 0;
    bool flNuova_ = false;
    bool flInserita_ = false;
    bool flPrimaRicerca_ = true;
    bool elencoAperto_ = false;
    Globale::DescrizioniContiElenco contiElenco_;  // the accounts of the list's rows
    // The list as the last search described it, and what it was made from.
    struct BandeElenco {
        FiltriElencoRicevute filtri;
        bool admin = false;
        QString tipo;
        InterrogazioneElenco elenco;
        QVector<GridBand> bande;
    };
    std::optional<BandeElenco> bandeElenco_;
    // The cells each list row is prepared from.
    GridColumns celleElenco_{
        {QStringLiteral("NumPN"), QStringLiteral("Provvisorio"), QStringLiteral("InvioEmail")}};
    Amount totale_;
    InterrogazioneElenco elenco_;
    QHash<QString, QAction*> voci_;
    frmCRV* visore_ = nullptr;
};

// Registers the window that the items "Gestione Ricevute" and "Gestione Ricevute
// Passive" open.
void RegistraFinestraRicevute();
