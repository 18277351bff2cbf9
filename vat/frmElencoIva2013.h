#pragma once
// The window of the communication of VAT-relevant operations of the years 2012 to
// 2017: "Calcola" turns the year's journal entries into the rows of the list (once
// per opening), "Stampa" prints them, "Elabora" checks the intermediary's data and
// the activity code, asks for the file name and writes the file; "Controlla File"
// (debug only) reads a written file back and shows its rows.

#include "common/security/claAutorizzazione.h"

#include <QWidget>
#include <functional>
#include <memory>

class claElencoIva2013;

namespace Ui {
class frmElencoIva2013;
}

class frmElencoIva2013 : public QWidget {
    Q_OBJECT
  public:
    explicit frmElencoIva2013(QWidget* parent = nullptr);
    ~frmElencoIva2013() override;

    void Toolbar_ButtonClick(const QString& chiave);
    void Calcola();
    void Stampa();
    void ElaboraFile();
    void cmdControllaFile_Click();
    void chkImpegno_Click();

    claElencoIva2013* Elenco() const { return elenco_.get(); }
    QWidget* visore() const { return visore_; }
    // Shows the rows of a file read back (a read-only grid of TmpFileECF).
    std::function<void()> MostraFileLetto;

  private:
    std::unique_ptr<Ui::frmElencoIva2013> ui;
    claAutorizzazione autorizzazione_;
    std::unique_ptr<claElencoIva2013> elenco_;
    QWidget* visore_ = nullptr;
};

// Registers the window for its menu item.
void RegistraFinestraElencoIva2013();
