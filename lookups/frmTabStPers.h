#pragma once
// The window "Stampe Personalizzate": the body's own report layouts kept in the
// reports folder, listed in table TabStPers, each previewed in the report viewer.

#include "body/widgets/FinestraTabella.h"

class frmCRV;

class frmTabStPers : public FinestraTabella {
    Q_OBJECT
  public:
    explicit frmTabStPers(QWidget* parent = nullptr);

    bool Toolbar_ButtonClick(const QString& chiave) override;
    // Previews the active row's report; the viewer, or null when nothing was shown.
    frmCRV* Anteprima();

    void dbgTabStPers_BeforeRowUpdate(GridRow& r, bool& cancel);

    // The file of a report name inside the reports folder; empty for a name that
    // would leave it (an absolute path, "..").
    static QString PercorsoReport(const QString& cartella, const QString& nome);
};
