#pragma once
// What the table windows share: a toolbar over one grid bound to a table, the
// rights of the window's menu item, the synchronisation flags of its table and the
// written flag; the standard commands "Nuovo", "Elimina", "Salva", "Annulla", the
// closing question on pending changes and the copy of the table to the child
// bodies on close.
//
// The window describes its bands, then calls impostaGriglia, which connects the
// grid's events common to every table window: a saved row sets the written flag
// and carries out a refresh left pending (Globale::AggiornaGriglia), rows about to
// be deleted are checked one by one (rigaEliminabile: the first row refused keeps
// them all), a data error is shown by the shared handler, and each key typed into
// a cell in edit goes through the column's key filter (filtroCella). The grid has
// no add-row box: "Nuovo" adds a top row, and a band of child rows is given the
// grid's context menu (and the Insert key) that adds a row under the active one.
//
// A window with more than one grid (one per tab) sets up each further grid with
// impostaGriglia(grid) and says which one the standard commands act on
// (grigliaAttiva); the closing question is asked for each grid in turn.

#include "common/security/claAutorizzazione.h"

#include <QWidget>
#include <optional>

class Grid;
class GridRow;
class QToolBar;
class QVBoxLayout;

class FinestraTabella : public QWidget {
    Q_OBJECT
  public:
    explicit FinestraTabella(QWidget* parent = nullptr);

    QToolBar* Toolbar;
    Grid* griglia;

    // Runs a toolbar command; false when it is not one of the standard ones.
    virtual bool Toolbar_ButtonClick(const QString& chiave);
    bool modificato() const { return modificato_; }
    bool figlio() const { return figlio_; }
    bool padre() const { return padre_; }

    // Adds a row of the child band under the active row (under its parent when the
    // active row is a child row); a parent typed but not saved yet is written first,
    // so its children take its key. Invalid when there is no active row or the
    // grid refused the row.
    GridRow NuovaRigaFiglia(int banda = 1);

  protected:
    struct Pulsante {
        const char* chiave;
        const char* tooltip;
        int diritto;  // as Globale::AggiungiPulsante
    };
    // The key filter of a column being typed: mode, integer and decimal digits of
    // Globale::ControllaTasto.
    struct FiltroCella {
        QString modo;
        int intere = 0, decimali = 0;
    };

    // Caption, rights of the menu item and synchronisation flags of the table
    // (empty: not synchronised). A child body's caption gets the synchronised mark.
    void prepara(const QString& titolo, const QString& procedura, const QString& tabellaSincro);
    void pulsanti(std::initializer_list<Pulsante> elenco, bool taglia14 = false);
    // The four standard buttons with the tooltips of "Nuovo" and "Elimina" (none
    // when empty); "Salva" and "Annulla" say "… le modifiche apportate".
    void pulsantiStandard(const char* nuovo, const char* elimina, bool taglia14 = false);
    // The standard layout, editable unless a child body (or sola lettura), with the
    // rights of the item, and the events shared by the table windows (above).
    void impostaGriglia(bool solaLettura = false);
    // The same for another grid of the window.
    void impostaGriglia(Grid& g, bool solaLettura = false);
    // The grid that "Nuovo", "Elimina", "Salva" and "Annulla" act on; `griglia`
    // unless the window says otherwise.
    virtual Grid* grigliaAttiva() { return griglia; }
    // The child band whose rows the context menu adds (with its item's text).
    void menuRigaFiglia(const QString& testo, int banda = 1);

    // Whether a row may be deleted; a refusal shows its own message. The default
    // checks nothing.
    virtual bool rigaEliminabile(const GridRow& riga);
    // The key filter of a column of the active row; none by default.
    virtual std::optional<FiltroCella> filtroCella(const GridRow& riga, const QString& colonna);

    void closeEvent(class QCloseEvent* e) override;

    QVBoxLayout* layout_;
    claAutorizzazione aut_;
    QString tabellaSincro_;
    QStringList tabelleDaCopiare_;  // copied to the children at closing
    bool figlio_ = false, padre_ = false, modificato_ = false;

  private:
    QVector<Grid*> griglie_;  // set up by impostaGriglia, in order
};
