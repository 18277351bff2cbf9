#pragma once
// The commitment editor (ucoImpegni) and the assessment editor (ucoAccertamenti):
// one control for both sides, a frame of header fields over a grid whose first
// band is the header row, the second the rows of the document and the deeper
// bands, under each row, the documents that refer to it (journal liquidations or
// registrations, payment and collection orders, the twin rows of a partita di
// giro) and, for commitments, its cost-centre shares. What tells the two editors
// apart (tables, columns, captions, styles, bands) is the side's LatoEditore.
//
// The host drives the editor through Apri, NumReg and the commands it forwards;
// the editor raises no events and the host reads its public variables. The rules
// of the header and of the rows are the side's engine's (DocumentoImpAcc): the
// header save goes through its save, which numbers a new document, and a row is
// checked by it as the user leaves it, the editor asking its questions before.
// Rows are written by the grid as the user leaves each one; the editor then
// recomputes the row's stored amounts and the header's totals.

#include "commitments/LatoImpAcc.h"
#include "common/security/claAutorizzazione.h"

#include <QDate>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>

class Grid;
class GridRow;
class claImpegno;
class claAccertamento;
class claImpRiga;
class claAccRiga;
class TestaImpAcc;
class DocumentoImpAcc;
class RigaImpAcc;
struct GridBand;
struct GridCellUpdate;
struct GridKeyPress;
namespace Ui {
class ucoImpAcc;
}

// The differences between the commitment and the assessment editor.
struct LatoEditore {
    Lato lato;
    const DescrizioneLato& dati;     // tables and columns of the side
    const DescrizioneLato& gemello;  // the other side (twin rows of a partita di giro)
    QString procedura;               // menu item of the rights
    QString nomeFrame, nomeGriglia;  // object names of the header frame and grid
    QString titoloGriglia;           // grid caption
    QString gruppoRighe;             // group caption of the rows
    QString didascaliaData;          // the row date's caption
    QString didascaliaPrec;          // the earlier years' amount caption
    QString residuo, didascaliaResiduo;
    QString stile, stileOpposto;  // amounts of the side and of the other side
    QString banner;               // "… trasferito all'esercizio "
    QString tipoConto;            // the account picker's side
    QString lettera;              // "I" or "A" in the attachments' code
    int tipoStato;                // ucoStatoIA.Apri
    // The bands of linked documents in their order: the journal, then the orders.
    struct Collegata {
        enum class Tipo { PrimaNota, Mandati, Reversali } tipo;
        QString didascalia;
    };
    Collegata collegate[3];
    QString didascaliaGemelli;
    int larghezzaContoGemello, larghezzaTestaGemello;
    bool commitments;          // cost-centre shares, bound flag, competence year, CIG/CUP, validity
    bool totaliSempreSalvati;  // header totals stored also when a header row is shown
    bool clearAlNumero;        // NumReg written: Clear first

    static const LatoEditore& Di(Lato lato);
};

class ucoImpAcc : public QWidget {
    Q_OBJECT
  public:
    // Band numbers the handlers test.
    enum Banda {
        Testa = 0,
        Righe = 1,
        PrimaNota = 2,
        Ordini1 = 3,
        Ordini2 = 4,
        Gemelli = 5,
        CentriCosto = 6
    };

    ~ucoImpAcc() override;

    // --- public variables (read and written by the host, reset by Clear) -------------
    bool FlSalva = false;
    bool FlDeterminazioni = false;
    int NumRegNuovo = 0;  // preset number of a new record (NumRegImp, NumRegAcc)
    QDate DataReg;
    QString NumDel;
    QDate DataDel;
    QString Delibera;
    QDate DataValDa, DataValA;  // commitments
    QString CIG, CUP;           // commitments
    QDate DataSca;              // assessments
    int CliForNuovo = 0;        // preset party (CliForImp, CliForAcc)
    int CodCliFor = 0;
    QString Descrizione, Note;
    int Determinazione = 0;
    int Iscritti = 0;  // assessments
    bool FlModPN = false;
    int IdPagoPaRiga = 0;  // assessments

    // --- operations -------------------------------------------------------------------
    // Rights of the menu item, value lists, then a first load with no record.
    void Apri();
    // True when the host must not close (the user keeps the active row's changes).
    [[nodiscard]] bool Chiudi();
    // Commands of the host's toolbar; each closes the availability pop-up.
    // "Nuovo", "Elimina", "Salva", "Annulla".
    void ButtonClick(const QString& chiave);
    // "Impegno" ("Accertamento") or "Dettaglio" of the button "Nuovo", or of "Crea"
    // when the determinations window drives the editor.
    void ButtonMenuClick(const QString& chiave, const QString& bottone = QStringLiteral("Nuovo"));
    // Number of the active row's record; 0 with no active row.
    int NumReg() const;
    // Loads the record of that number (0: nothing shown).
    void NumReg(int numero);
    bool IsInEditMode() const;
    // Whether the user has typed in the header fields since the record was shown
    // (or the new record started): a refresh of the window then leaves them alone.
    bool TestaModificata() const { return testaModificata_; }
    GridRow ActiveRow() const;
    void Border(quint8 stile);
    void Clear();

    bool CmbStatoEnabled() const;
    void CmbStatoEnabled(bool v);
    bool frmImpEnabled() const;
    void frmImpEnabled(bool v);
    bool UcoDataRegEnabled() const;
    void UcoDataRegEnabled(bool v);
    bool UcoDatadelEnabled() const;
    void UcoDatadelEnabled(bool v);
    bool UcoDataValDaEnabled() const;
    void UcoDataValDaEnabled(bool v);
    bool UcoDataValAEnabled() const;
    void UcoDataValAEnabled(bool v);
    bool UcoDataScaEnabled() const;
    void UcoDataScaEnabled(bool v);
    bool TxtNumDelEnabled() const;
    void TxtNumDelEnabled(bool v);
    bool UcoCliForEnabled() const;
    void UcoCliForEnabled(bool v);
    bool UcoDeliberaEnabled() const;
    void UcoDeliberaEnabled(bool v);
    bool chkResiduoEnabled() const;
    void chkResiduoEnabled(bool v);

    const LatoEditore& lato() const { return lato_; }
    Grid* griglia() const;

  protected:
    ucoImpAcc(Lato lato, QWidget* parent);
    // The key filters of the header's number boxes.
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    // Loading and layout.
    void CaricaImpegni();
    void MostraTesta(const GridRow& testa);
    void PreparaGriglia();
    QVector<GridBand> ImpostaLayoutGriglia(int numero, bool nessuno);
    void ImpostaRighe(bool residuo);
    void AggiornaTotaliTesta(int anno, int numero, bool aggiorna, GridRow& testa);
    void AggiornaTotaliRiga(GridRow& riga);
    void Svincola();

    // Grid events.
    void dbgImpAcc_InitializeRow(GridRow& riga, bool reInit);
    void dbgImpAcc_AfterRowInsert(GridRow& riga);
    void ControllaRiga(GridRow& riga, bool& cancel);
    void dbgImpAcc_AfterRowUpdate(GridRow& riga);
    void dbgImpAcc_AfterRowActivate(GridRow& riga);
    void dbgImpAcc_BeforeEnterEdit(GridRow& riga, const QString& chiave, bool& cancel);
    void dbgImpAcc_BeforeCellUpdate(GridCellUpdate& u);
    void dbgImpAcc_AfterCellActivate(GridRow& riga, const QString& chiave);
    void dbgImpAcc_AfterRowCancelUpdate(GridRow& riga);
    void dbgImpAcc_KeyPress(GridKeyPress& k);
    void dbgImpAcc_AfterCellUpdate(GridRow& riga, const QString& chiave);
    bool dbgImpAcc_KeyDown(int tasto, Qt::KeyboardModifiers modificatori);
    void dbgImpAcc_DoubleClick(GridRow& riga);
    // The cell's picker; `cerca`, the text typed into the cell, is its search text.
    void ApriRicerca(GridRow& riga, const QString& chiave, const QString& cerca = {});
    void MostraDisponibilita(const GridRow& riga);

    // Modes, header save, row checks, deletion (ucoImpAccComandi.cpp).
    void SalvaTesta();
    QString DataMinimaCollegati() const;
    void ImpostaStato(const QString& codice);
    void chkResiduo_Click(bool spuntato);
    void ucoStato_Change();
    void ucoCliFor_Change();
    void NuovaTesta();
    void NuovoDettaglio();
    void EliminaRegistrazione(GridRow riga);
    void eliminaRiga(GridRow& riga);
    void eliminaTesta(GridRow& testa);
    QString parola() const;  // "Impegno" or "Accertamento"
    bool collegataDetermina(const QString& prima);

    // Row initialisation by band.
    void inizializzaTesta(GridRow& riga);
    void inizializzaRiga(GridRow& riga);
    void bloccaCelle(GridRow& riga);
    bool haCollegati(const GridRow& riga) const;
    bool regolaCella(const GridRow& riga, const QString& chiave) const;
    bool testaResiduo(const GridRow& riga) const;

    const LatoEditore& lato_;
    std::unique_ptr<Ui::ucoImpAcc> ui_;
    Grid* dbg_;
    claAutorizzazione aut_;
    std::unique_ptr<TestaImpAcc> testa_;
    // The document the editor shows (read with its grid), the one its saves go through: the rules
    // of the header and of the rows, the writer of its grid.
    std::unique_ptr<DocumentoImpAcc> documento_;
    std::unique_ptr<RigaImpAcc> riga_;
    int numReg_ = 0;          // the number written by the host
    int numRegCaricato_ = 0;  // the number of the loaded record
    int numeroProposto_ = 0;  // the number proposed to a new record (left as is: the save numbers it)
    bool nuovoRecord_ = false;
    bool caricamento_ = false;
    bool primoCaricamento_ = false;
    bool movimentoMostrato_ = false;
    bool movimentiConAnagrafica_ = false;
    bool righeAggiunte_ = false;
    bool impostaStato_ = false;     // the state combo is being set by the editor
    bool testaModificata_ = false;  // header fields typed since the record was shown
    QString chiaveImporto_, chiavePrec_, chiaveData_;
};
