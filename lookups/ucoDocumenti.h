#pragma once
// The attachments button of the editing windows: shows how many documents the
// current record (or subject) has and opens their window.

#include "lookups/claDocumento.h"

#include <QWidget>
#include <functional>

class QPushButton;
class claFPAAllegati;
class frmDocumenti;

class ucoDocumenti : public QWidget {
    Q_OBJECT
  public:
    explicit ucoDocumenti(QWidget* parent = nullptr);

    QString Codice;
    QString CodiceBis;
    int CliFor = 0;
    QString Procedura;  // the menu item whose rights apply ("mnuImpegni", "mnuCliFor"...)
    qint64 TotDoc = 0;  // documents found by the last Apri

    // Counts the owner's documents and shows the count on the button.
    void Apri();
    // Deletes the owner's rows (a subject's only when without a code), then Clear;
    // the stored files stay.
    void Elimina();
    void Clear();
    // Copies each of the owner's documents into the temporary folder and lists it
    // in Allegati; false when the procedure is missing or a copy failed.
    [[nodiscard]] bool GetAllegati(claFPAAllegati& Allegati);

    QPushButton* cmdDocumenti;
    // Shows the documents window modally (replaced by the tests).
    std::function<void(frmDocumenti&)> mostraModale;

    void cmdDocumenti_Click();

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    ProprietarioDocumenti proprietario() const { return {Codice, CodiceBis, CliFor}; }
    bool proceduraDefinita();
};
