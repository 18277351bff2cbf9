#pragma once
// The window "Tabella Causali Contabili": the accounting causals with their
// posting templates (the commitments and assessments a document of the causal is
// expected to carry) as child rows. Some codes are the program's own: their rows
// are protected (see Riservata).

#include "body/widgets/FinestraTabella.h"

struct GridCellUpdate;

class frmTabCausali : public FinestraTabella {
    Q_OBJECT
  public:
    explicit frmTabCausali(QWidget* parent = nullptr);

    // What the program allows on the rows of a causal code.
    struct Regole {
        bool modificabile = true;  // the causal and its template rows may be changed
        bool eliminabile = true;   // the causal may be deleted
        bool dettagli = true;      // template rows may be added
        bool ricerche = true;      // the account look-ups work
    };
    static Regole Riservata(const QString& codice);

    // Adds a template row under the active causal; invalid when refused.
    GridRow NuovoDettaglio();

    // Events of the grid dbgTabCausali.
    void dbgTabCausali_InitializeRow(GridRow& r, bool reInit);
    void dbgTabCausali_BeforeRowInsert(int banda, const GridRow& causale, bool& cancel);
    void dbgTabCausali_AfterRowInsert(GridRow& r);
    void dbgTabCausali_AfterCellUpdate(GridRow& r, const QString& colonna);
    void dbgTabCausali_BeforeRowUpdate(GridRow& r, bool& cancel);
    void dbgTabCausali_ClickCellButton(GridRow& r, const QString& colonna);
    bool dbgTabCausali_KeyDown(int tasto);

  protected:
    bool rigaEliminabile(const GridRow& riga) override;
    std::optional<FiltroCella> filtroCella(const GridRow& riga, const QString& colonna) override;

  private:
    void Carica();
    void impostaModificabile(GridRow& r);
};
