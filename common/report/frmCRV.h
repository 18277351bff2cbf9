#pragma once
// The report viewer: shows the report it was given page by page (each page is
// painted when shown, never the whole report at once), with a group tree, and
// prints or exports it. Menu "Stampante": "Imposta Stampante" and "Imposta Pagina".

#include "common/report/Report.h"

#include <QMainWindow>
#include <memory>

class QLabel;
class QScrollArea;
class QTreeWidget;
class QComboBox;
class QPrinter;
class QAction;

class frmCRV : public QMainWindow {
    Q_OBJECT
  public:
    // Takes its own report; shown without being modal by the caller.
    explicit frmCRV(std::unique_ptr<report::Report> report, QWidget* parent = nullptr);
    ~frmCRV() override;

    // A new viewer on a copy of the current report, owned by parent, shown.
    // Gives nullptr (after the error message) when the report cannot be laid out.
    static frmCRV* Mostra(QWidget* parent = nullptr, bool gruppi = true);

    // Shows and enables the group tree, or hides and disables it.
    void DisplayGroupTree(bool SiNo);

    int pagine() const { return pages_; }
    int paginaCorrente() const { return current_; }
    void vaiAPagina(int page);
    report::Report& report() { return *report_; }
    QTreeWidget* alberoGruppi() const { return tree_; }
    QLabel* immagine() const { return image_; }

    // Lays the report out again (after a change of margins) and shows page 1.
    // False after showing the error when it cannot be laid out.
    bool Aggiorna();

    QAction* mnuSetPrinter = nullptr;
    QAction* mnuSetPage = nullptr;

  private:
    void ImpostaMargini();
    void mostraPagina();
    void stampa();
    void esportaPdf();
    void impostaStampante();
    void impostaPagina();

    std::unique_ptr<report::Report> report_;
    std::unique_ptr<QPrinter> printer_;
    QScrollArea* scroll_;
    QLabel* image_;
    QLabel* pageLabel_;
    QComboBox* zoom_;
    QTreeWidget* tree_;
    int pages_ = 0;
    int current_ = 1;
};
