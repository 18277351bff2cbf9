#pragma once
// The search and picker window: lists one kind of records (commitment or
// assessment rows, orders, accounts, cost centres, payment terms, journal
// entries, countries, members of a register) and hands the chosen one back in
// its public fields; kind "Abilitazioni" edits the entity's parameters instead.
//
//     frmRicerche f(this);
//     f.ClearAll();
//     f.Tipo = u"E"_s;            // the filters the kind honours
//     f.HelpTipo(u"PdcF"_s);      // builds and opens the list at once
//     f.exec();
//     if (!f.Tipo.isEmpty()) ...  // the chosen account; empty when cancelled
//
// With SelMulti the chosen rows come back in SelRighe. The fields keep their
// values after the window has closed, until the next ClearAll.

#include "lookups/claRicerche.h"

#include <QDate>
#include <QDialog>
#include <QSet>
#include <QVector>
#include <memory>
#include <optional>

struct GridBand;
class Grid;
class GridRow;
class QAction;
class QMenu;
class QPushButton;
class ucoToolbar;

// A commitment ("I") or assessment ("A") row the calling document already holds;
// with a journal entry (AnnoPN, NumRegPN) for the liquidation kinds.
struct RigaImpAccDocumento {
    QString ImpAcc;
    int Anno = 0;
    int NumReg = 0;
    int Progressivo = 0;
    int AnnoPN = 0;
    int NumRegPN = 0;
};

class frmRicerche : public QDialog, public CampiRicerca {
    Q_OBJECT
  public:
    explicit frmRicerche(QWidget* parent = nullptr);
    ~frmRicerche() override;

    // Every field empty, 0, False or Null, SelRighe nothing; Cnn stays.
    void ClearAll();
    // Names the kind: sets the caption, builds and opens the list and binds the
    // grid. A kind outside the list warns and binds nothing.
    void HelpTipo(const QString& tipo);
    QString HelpTipo() const { return helpTipo_; }
    // The commitment and assessment rows the calling document already holds
    // (let go when the window closes).
    void ImpAccs(QVector<RigaImpAccDocumento> righe) { impAccs_ = std::move(righe); }
    const QVector<RigaImpAccDocumento>& ImpAccs() const { return impAccs_; }

    // The register database of kind "AnagraficaCNO" (not owned).
    db::Connection* Cnn = nullptr;
    // The rows chosen in multiple selection, in order; nothing when none were
    // collected.
    std::optional<QVector<RigaSceltaRicerca>> SelRighe;

    // The choice of one row: fills the kind's result fields and closes the window
    // (kind "Abilitazioni" chooses nothing).
    void Scegli(const GridRow& riga);
    // The choice of several rows: SelRighe holds one entry per row, in order.
    void ScegliRighe(const QVector<GridRow>& righe);

    // The public fields as the picker hands them back, with the rows of a
    // multiple choice under "SelRighe" (a list of maps of the same fields, and the
    // row's year as "AnnoRiga"); nothing when the kind's key field is still empty
    // and no row was chosen (the search was cancelled). The picker takes the
    // document's rows as "ImpAccs" (a list of maps with the fields of
    // RigaImpAccDocumento).
    std::optional<QVariantMap> Scelta() const;

    Grid* dbgRicerche;
    ucoToolbar* Toolbar;
    // Kind "Abilitazioni": adds a parameter row.
    QPushButton* cmdAbilitazioni;
    QMenu* mnuParametri;
    QAction* mnuParametriEmail;
    QAction* mnuParametriPEC;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void done(int esito) override;

  private:
    void Toolbar_ButtonClick(const QString& chiave);
    bool dbgRicerche_KeyDown(int tasto, Qt::KeyboardModifiers modificatori);
    void dbgRicerche_DoubleClick(GridRow& riga);
    void mnuParametri_Click(bool pec);
    void apri();
    bool abilitazioni() const;
    // The kind's columns, captions, widths, formats and value lists.
    void impostaColonne(GridBand& band);
    // Marks of rows read together: the carried-over commitments or assessments
    // of the page in one look-up; then each row's own marks.
    void dbgRicerche_RowsRead(const QVector<GridRow>& righe);
    void dbgRicerche_InitializeRow(GridRow& riga);
    // The choice of the active row (single) or of the selected ones (multiple).
    void scegliAttiva();
    QVector<GridRow> righeScelte() const;
    // True when the row is not in the calling document, or the user confirms it.
    bool confermaPresente(const GridRow& riga);
    void aggiornaConferma();
    void mostraProvvisorio();

    QSet<std::pair<int, QDate>> riportati_;
    bool caricando_ = false;
    QString helpTipo_;
    std::optional<TipoRicerca> tipo_;
    QVector<RigaImpAccDocumento> impAccs_;
};

namespace Ricerche {
// Registers the window under "frmRicerche" for the main window's commands and
// the picker of the shared services (arguments: the public fields by name and
// HelpTipo; result: the public fields, nothing when the search was cancelled).
void Registra();
}  // namespace Ricerche
