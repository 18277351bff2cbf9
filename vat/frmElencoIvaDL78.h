#pragma once
// The window of the communication of VAT-relevant operations of the years 2010
// and 2011: "Calcola" turns the year's journal entries into the operations of the
// list, "Stampa" prints them, "Elabora" checks the intermediary's data, asks for
// the file name and writes the file.

#include "common/security/claAutorizzazione.h"

#include <QWidget>
#include <memory>

class claElencoIvaDL78;

namespace Ui {
class frmElencoIvaDL78;
}

class frmElencoIvaDL78 : public QWidget {
    Q_OBJECT
  public:
    explicit frmElencoIvaDL78(QWidget* parent = nullptr);
    ~frmElencoIvaDL78() override;

    void Toolbar_ButtonClick(const QString& chiave);
    void Calcola();
    bool CaricaOperazioni();
    void Stampa();
    void ElaboraFile();
    void chkImpegno_Click();

    // The list of the last successful or failed "Calcola" (null before any).
    claElencoIvaDL78* Elenco() const { return elenco_.get(); }
    // The viewer last opened by "Stampa".
    QWidget* visore() const { return visore_; }

  private:
    std::unique_ptr<Ui::frmElencoIvaDL78> ui;
    claAutorizzazione autorizzazione_;
    std::unique_ptr<claElencoIvaDL78> elenco_;
    QWidget* visore_ = nullptr;
};

// Registers the window for its menu item.
void RegistraFinestraElencoIvaDL78();
