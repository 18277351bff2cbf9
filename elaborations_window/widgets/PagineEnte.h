#pragma once
// The pages of the elaboration window that take data from elsewhere:
//   - mode 21, the opening balances from another entity: page 0 with the entity
//     picker and the grid dbgBilancio of the work table (elaborations/AperturaEnte);
//   - mode 19, the master tables from another entity: page 0 with the entity
//     picker and its check boxes (elaborations/ImportaTabelle);
//   - modes 23 and 3, the parties from the sibling product: page 1 with the
//     database path, its options, the log and the toolbar ucoToolbarZBK
//     (elaborations/Fratello).
// The pages show and forward: every rule is the engines'.

#include "common/grid/GridBuffer.h"
#include "elaborations/AperturaEnte.h"
#include "elaborations/Fratello.h"
#include "elaborations/ImportaTabelle.h"

#include <QObject>
#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QToolBar;
class frmElabora;
class ucoCatCF;
class ucoEnti;

// The entity picker of the frame "Ente" of page 0, made the first time.
ucoEnti* EntiDellaFinestra(frmElabora& f);

// Mode 21: the work table's rows in dbgBilancio, kept on the window.
class PaginaAperturaEnte : public QObject {
    Q_OBJECT
  public:
    explicit PaginaAperturaEnte(frmElabora& f);
    static PaginaAperturaEnte* DellaFinestra(frmElabora& f);

    bool Imposta();
    void Calcola();
    void Elabora();
    // "Salva": the grid's edits into the work table.
    void Salva();
    // "Annulla": the grid's edits dropped, the work table read again.
    void Annulla();
    // The cell button of the account column: the search window on asset and
    // liability accounts.
    void ScegliContoApertura(GridRow& riga, const QString& colonna);

    AperturaEnte& Motore() { return motore_; }

  private:
    void mostraRighe();
    void aspettoRiga(GridRow& r);

    frmElabora& f_;
    AperturaEnte motore_;
    GridBuffer righe_;
};

// Mode 19: the check boxes of the frame "Ente" forwarded to the import.
class PaginaImportaTabelle : public QObject {
    Q_OBJECT
  public:
    explicit PaginaImportaTabelle(frmElabora& f);
    static PaginaImportaTabelle* DellaFinestra(frmElabora& f);

    void Elabora();
    ImportaTabelleEnte& Motore() { return motore_; }

  private:
    frmElabora& f_;
    ImportaTabelleEnte motore_;
};

// Page 1 of modes 3 and 23.
class PaginaAnagraficheZBK : public QWidget {
    Q_OBJECT
  public:
    PaginaAnagraficheZBK(int modo, QWidget* parent = nullptr);
    // The page of the window, made and put on its tab the first time.
    static PaginaAnagraficheZBK* DellaFinestra(frmElabora& f);

    // Shows a path; "Importa" (and in mode 3 the residue page and Calcola)
    // follow whether it names an existing file.
    void ImpostaPercorso(const QString& percorso);
    void Cerca();
    void Importa();

    QLabel* lblPath = nullptr;
    QCheckBox *chkImportaSoloCF = nullptr, *chkAggiorna = nullptr;
    ucoCatCF* ucoCatCFIscritti = nullptr;
    QPlainTextEdit* txtLog = nullptr;
    QToolBar* ucoToolbarZBK = nullptr;
    QAction *cmdCerca = nullptr, *cmdImporta = nullptr;

  private:
    int modo_;
    AnagraficheFratello motore_;
};

// Registers modes 3, 19, 21 and 23.
void RegistraModiEnte();
