#pragma once
// The collections page of the elaboration window (modes 8 to 16): the search
// frame, the posting frame and the grid dbgRisc over the mode's work table. The
// page shows and forwards: the readings fill the work tables (RiscossioneRapida.h
// for mode 8), the row rules that need data (the payer, the recording entry's
// account, the row check) are the engine's, and the posting is the one registered
// with Riscossioni::RegistraContabilizzazione.
//
// The page's state lives here and starts empty with each window: the running
// total of the amounts to post (lblRiscosso), the text of the last row check and
// the exemption causal of the electronic order flow. The running total moves with
// the rows chosen: choosing a row adds its Riscosso (what is due, or the amount
// its source gave where the mode keeps that: Riscossioni::RegolaDiScelta),
// releasing takes it out, an amount typed moves it by the difference; so choosing
// or releasing a row costs the same whatever the size of the table.

#include "collections/Riscossioni.h"
#include "common/values/Amount.h"
#include "common/widgets/DescrizioniConti.h"

#include <QHash>
#include <QSet>
#include <QWidget>
#include <memory>

class frmElabora;
class Grid;
class GridRow;
struct GridCellUpdate;

namespace Ui {
class ucoRiscossioni;
}

class ucoRiscossioni : public QWidget {
    Q_OBJECT
  public:
    explicit ucoRiscossioni(QWidget* parent = nullptr);
    ~ucoRiscossioni() override;

    // The page of the window, made on its collections tab at the first call.
    static ucoRiscossioni& Di(frmElabora& finestra);

    // The set-up of a collections mode: captions, rights-free controls, the
    // posting frame with its treasury items, the mode's own controls.
    void Imposta(int modo);
    int Modo() const { return modo_; }

    // Mode 8's "Calcola": the year's open assessment rows into TmpAccRisc and
    // the grid. True when the reading ran (also when it found nothing).
    bool CalcolaRiscossioniAccertamenti();
    // Mode 9's "Calcola": the member register's MAV payments not yet posted
    // into TmpAccRiscMAV and the grid (ucoRiscossioniMAV.cpp).
    bool CalcolaRiscossioniAlbo();
    // Mode 10's "Calcola": a CBI MAV file chosen by the user into TmpAccRiscMAV
    // and the grid; false when the choice is cancelled or the file refused.
    bool CalcolaRiscossioniMAV();
    // "Calcola" of modes 11 (the F24 flows of the member register) and 16 (the
    // correction of the payment typed in txtF24ID, also on Enter there).
    bool CalcolaRiscossioniF24();
    // Mode 12, the PagoPA side's hand-off: the counter-account ("Mastro.Conto.
    // Partita"), the series and the provisional number preset, then the PagoPA
    // payments of the flow (or of the settlement flow or the IUV) read into
    // TmpAccRiscPagoPA and the grid. False when the reading stopped or found
    // nothing to post (its message shown).
    bool RiscuotiPagoPA(int IdPagoPA, const QString& Conto, int Serie, const QString& IdentificativoFlusso,
                        const QDate& DataContabile, const QString& IUV, int Provvisorio);
    // Binds the grid again to the mode's work table as it stands (after a
    // reading, and after a failed posting): its first page is read.
    void CaricaGriglia();
    // "Elabora": the registered posting of the chosen rows; after a posting the
    // source is read again, after a failed one the grid is bound again.
    void ElaboraRiscossioni();

    // "Ricerca Anagrafica": the first cell of the grid whose text holds the
    // text of txtRicercaCF (without case), from the first row.
    void RicercaAnagrafica();
    // The payment type of the electronic order flow: with a FlagOI, selects the
    // type of that flag; empty, takes the selected type's. "RE" and "PR" select
    // the first stamp-duty item and show the provisional number; the others hide
    // it and empty it.
    void ImpostaTipoPagamento(const QString& flagOI);
    // The search from a cell of the active row (its cell button, F9, F10): the
    // payer account of a chosen row, or the assessment a payment collects (F9
    // this year's registered assessments, F10 residues); nothing when no cell
    // is active or the search is left without a choice.
    void RicercaCella(int tasto = 0);
    // "Dividi" (modes 10, 12, 13): the active row of a flow split in two, the
    // amount of the new row asked; the new row is marked as made by a split,
    // which the page keeps by its ID across every reload of the grid.
    void DividiRiga();
    // The button of a flow (modes 9, 10, 12, 14): every qualifying row of the
    // flow chosen, or released when the flow was chosen.
    void CambiaFlusso(GridRow& padre);
    bool Divisa(const GridRow& r) const;
    // Expands or collapses every row of the grid.
    void Espandi(bool espandi);

    // What a reading of a source does to the page: the running total cleared
    // before it; after it, with rows found, Elabora, the posting frame and the
    // search enabled, Calcola and the filters disabled.
    void azzeraTotale();
    void abilitaDopoLettura(bool trovate);

    Amount Riscosso() const { return totale_; }
    const QString& UltimoControllo() const { return ultimoControllo_; }
    // The posting data of the page as the posting reads them.
    Riscossioni::DatiContabilizzazione Dati() const;
    Grid& Griglia() const;

  Q_SIGNALS:
    // Mode 12: the PagoPA flow was posted (the window then closes).
    void PagoPAContabilizzato();

  private:
    void impostaGriglia();

    void initializeRow(GridRow& r);
    void righeDiFlusso(GridRow& r);
    void activeRowChanged(GridRow& r);
    void beforeCellUpdate(GridCellUpdate& u);
    void afterCellUpdate(GridRow& r, const QString& key);
    void beforeRowUpdate(GridRow& r, bool& cancel);
    void clickCellButton(GridRow& r, const QString& key);
    void ricercaConto(GridRow& r);
    void ricercaCapitolo(GridRow& r);
    void ricercaCentro(GridRow& r);
    void ricercaContoIncasso(GridRow& ricevuta);
    void ricercaPagatore(GridRow& r);
    void ricevuta(GridRow& padre);
    void cancellaRicevute(const QVector<GridRow>& righe);
    void ricercaAccertamento(GridRow& r, int tasto);
    void scegli(GridRow& r);
    void rilascia(GridRow& r);
    void aggiungiAlTotale(const Amount& importo);
    void mostraTotale();
    void nessunaRiga(const QString& avviso);
    void scegliRigheF24();
    frmElabora* finestra() const;

    std::unique_ptr<Ui::ucoRiscossioni> ui;
    int modo_ = 0;
    bool abbuoni_ = false;  // mode 14: the grid holds write-offs
    Amount totale_;
    QString ultimoControllo_;
    QString causaleEsenzione_;
    Globale::DescrizioniContiElenco descrizioni_;  // each account looked up once per load
    QSet<qint64> divise_;                          // IDs of the rows made by a split
    QSet<QString> flussiScelti_;                   // parent rows whose flow was chosen, by their key
    QHash<QString, QString> contiIncasso_;         // mode 13: a receipt's cash account chosen, by receipt
    Riscossioni::FileRiscossioni file_;            // mode 10: the bank file the rows come from
};
