#pragma once
// The list of the electronic invoices the body received, from the e-invoicing
// web service (laid out in the work table tmpFPApassive, one row per invoice
// body) or, in certified-mailbox mode, from the table FpaSdi the mailbox reader
// fills. The user filters it by year and by what is still to register or to
// protocol, searches it, exports it, picks one invoice for registration, or
// protocols and prints several in one run. The caller reads FatturaSelezionata
// (IdSdi 0: nothing chosen) and flLetturaManuale after the window closes.

#include "common/grid/GridBuffer.h"
#include "einvoice/claFPAPAssiva.h"
#include "einvoice/claFPA_WS.h"

#include <QColor>
#include <QDialog>
#include <functional>
#include <memory>

class Grid;
class frmFPA;
namespace Ui {
class frmFPA_WS;
}

class frmFPA_WS : public QDialog {
    Q_OBJECT
  public:
    explicit frmFPA_WS(QWidget* parent = nullptr);
    ~frmFPA_WS() override;

    claFPA_WS FPA_WS;  // the caller sets FpaWsCliente and FpaWsPwdS before ElencoFatture
    bool flLetturaManuale = false;
    QString Ente_CodiceFiscale;
    QString Ente_GestIVA;
    QString Ente_CodiceUfficio;  // the office filter's code (option "FlCodUff")
    claFPAPAssiva FatturaSelezionata;

    // Fills the list for the fiscal year Anno (0 or less: every year), only the
    // invoices still to register or only those still to protocol. True when the
    // list was loaded.
    bool ElencoFatture(bool flSoloDaRegistrare, int Anno, bool flSoloDaProtocollare);

    // The back colour of a row by the texts it shows: preserved grey, refused red,
    // outcome discarded yellow, terms expired beige, else white.
    static QColor ColoreRiga(const QString& esito, const QString& archiviazione);
    // Chooses the row as the invoice to register (the window closes unless the
    // choice belongs to a batch). False when nothing was chosen (said why).
    bool ScegliRiga(GridRow riga, bool inLotto = false);
    // Protocols and prints the selected rows' invoices, then lists the working
    // year again, to protocol.
    void ProtocollaStampa();
    // The text search ("&Cerca").
    void cmdRicerca_Click();

    // The rows chosen for "Protocolla e stampa" (the grid's selection when empty).
    QVector<GridRow> RigheSelezionate;
    // The invoice's print in a batch (tests replace it): the received-invoice
    // window's report.
    std::function<bool(frmFPA&, int copie, QString& pdf)> Stampa;

    Grid* griglia() const;
    bool Casella() const { return flSdiPec_; }
    int AnnoElencato() const { return annoElencato_; }
    QString Stato() const;

  private:
    void mnu_Click(const QString& nome);
    void dbgElenco_InitializeRow(GridRow& r);
    void dbgElenco_DblClick(GridRow& r);
    bool elencoCasella(bool soloDaRegistrare, int anno, bool soloDaProtocollare);
    bool elencoServizio(bool soloDaRegistrare, int anno, bool soloDaProtocollare);
    void impostaGriglia(const QString& select, const QVariantList& binds);
    void stato(const QString& testo);
    void menu();

    std::unique_ptr<Ui::frmFPA_WS> ui_;
    bool flAnnotazioni_ = false, flSoloDaReg_ = false, flCodUff_ = false, flOperazioniM_ = false,
         flSdiPec_ = false, flSdiEmail_ = false;
    bool daProtocollare_ = false;  // the window's "to protocol" flag
    int annoElencato_ = 0;
    QString cartellaAnnotazioni_;  // the received invoices of this calendar year
};
