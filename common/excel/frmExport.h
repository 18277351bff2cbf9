#pragma once
// The export window: writes the rows of one band of a grid to a CSV file or a
// workbook, column by column as the grid shows them. It asks for the file as
// soon as it is shown, exports, and closes.

#include "common/excel/Esportazione.h"

#include <QDialog>
#include <QPersistentModelIndex>
#include <memory>

class QLineEdit;
class QProgressBar;
class QTableView;
class QAbstractTableModel;

class frmExport : public QDialog {
    Q_OBJECT
  public:
    explicit frmExport(QWidget* parent = nullptr);
    ~frmExport() override;

    // Set by the caller before showing the window.
    const QAbstractItemModel* UltraGrid = nullptr;
    QVector<ColonnaExport> Colonne;  // the grid's columns; empty: every model column as text
    long RecordCount = 0;
    int Band = 0;                      // 0: the top band
    QPersistentModelIndex RigaAttiva;  // the grid's active row, for a child band
    long TipoExport = 0;               // 0: workbook; any other value: CSV
    bool FlExportHidden = false;
    bool FlSenzaVirgolette = false;
    bool FlConVirgolette = false;

    // Runs a query on the entity connection into the window's own grid and
    // exports that; columns named in tipi take that kind. True on success.
    bool CaricaGriglia(const QString& sSQL, const QHash<QString, TipoColonna>& tipi = {},
                       const QVariantList& valori = {});
    // Writes the file named in the path box.
    void Esporta();

    QLineEdit* txtPercorso = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QTableView* dbgExport = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void ScegliFileEsporta();
    QModelIndex radiceBanda() const;
    std::unique_ptr<QAbstractTableModel> righeQuery_;
    bool avviato_ = false;
};

namespace Globale {
// Shows the export window modally on a grid: nothing when the grid has no model.
void MostraExport(const QAbstractItemModel* griglia, const QVector<ColonnaExport>& colonne, long recordCount,
                  long tipoExport, QWidget* parent = nullptr);
}  // namespace Globale
