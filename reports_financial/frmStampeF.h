#pragma once
// The financial print window: one report of the financial accounting, of the
// economic accounting or of the master tables, chosen by its report number
// (Nome). Setting Nome shows the report's page and option frames with their
// defaults; the toolbar previews the report through the builder registered for
// the number (CostruttoriStampa) and the common tail, clears the options, runs
// the renumbering of orders, exports or writes PDF files. Rights are the menu
// item's: the window has none of its own. Several instances hold their own
// options.

#include "reports_financial/CostruttoriStampa.h"

#include <QWidget>
#include <memory>

class QAction;
class QLineEdit;
class claGestFin;
namespace Ui {
class frmStampeF;
}

class frmStampeF : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Nome READ Nome WRITE setNome)

  public:
    explicit frmStampeF(QWidget* parent = nullptr);
    ~frmStampeF() override;

    int Nome() const { return nome_; }
    // Applies a report number once, before the window is shown; a number that is
    // not the window's shows no page.
    void setNome(int nome);

    // The builders of reports 2 and 3, also in PDF mode for other windows: one
    // commitment (assessment) when NumReg is not 0, one liquidation when NumLiq is
    // not 0. True when printed.
    bool StampaImpegni(bool PDF, int NumReg = 0, int NumLiq = 0);
    bool StampaAccertamenti(bool PDF, int NumReg = 0);
    // "Formato esteso" and "Stampa Liquidazioni/Registrazioni", as the windows
    // that print one commitment set them.
    void ImpostaFormato(bool esteso, bool dettagli);

    // The options as the user set them, for the builder.
    OpzioniStampa Opzioni() const;
    // A toolbar button by its key, as a click does.
    void Toolbar_ButtonClick(const QString& chiave);
    QAction* pulsante(const QString& chiave) const;

    // Routines of the options (also run by Nome and by the handlers).
    void CalcolaCassaPresunta();
    void RiempiSerie();
    void RiempiOrdini();
    void RiempiRaggruppamenti();
    void ControllaEccezioni();

    Ui::frmStampeF* ui;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void impostaToolbar();
    void collegaRegole();
    void impostaFiltri();
    bool esegui(ModoCostruttore modo, int NumReg = 0, int NumLiq = 0);
    void annulla();
    void uscitaData(QLineEdit* campo);
    void nonDisponibile() const;
    // The option frames of a report with their defaults, one routine per family
    // of reports (setNome picks it by the report number).
    void impostaPianiQuote(int nome);
    void impostaImpegni(int nome);
    void impostaPreventivi(int nome);
    void impostaConsuntivi(int nome);
    void impostaEconomiche(int nome);
    void impostaSchede(int nome);
    void impostaOrdini(int nome);
    void impostaTabelleBudget(int nome);

    int nome_ = -1;
    std::unique_ptr<claGestFin> GestFin_;
};
