#pragma once
// The second print window: one report of the registry and compliance prints,
// chosen by its report number (Nome), which sets the caption, the page and the
// frames of options with their defaults. The toolbar clears the options,
// previews the report through the builder registered for the number
// (CostruttoriStampa) and the common tail, or exports. A number whose builder
// this version lacks says so. Rights are the menu item's: the window has none
// of its own.

#include "reports_financial/CostruttoriStampa.h"

#include <QWidget>
#include <memory>

class QAction;
class claGestEP;
class claGestFin;
class claRicevute;
class claTabPrestazione;
namespace Ui {
class frmStampeZ;
}

class frmStampeZ : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Nome READ Nome WRITE setNome)

  public:
    explicit frmStampeZ(QWidget* parent = nullptr);
    ~frmStampeZ() override;

    int Nome() const { return nome_; }
    // Applies a report number once, before the window is shown; a number that is
    // not the window's shows no page.
    void setNome(int nome);

    // The options as the user set them, for the builder.
    OpzioniStampa Opzioni() const;
    void Toolbar_ButtonClick(const QString& chiave);
    QAction* pulsante(const QString& chiave) const;

    // Report 92: the split payment is computed on the registered amounts (the
    // note of the setting SplitPayment holds "SplitReg"), not on the paid ones.
    bool SplitSuRegistrato() const { return splitSuRegistrato_; }
    // Set by a builder that prepared its own work tables: the common tail then
    // narrows no tables for the print. False at every toolbar click.
    bool SaltaAmbiente = false;

    // The member-fee service of a member for a year: "Q" + member + "AP" for a
    // year before the fiscal year, "AN" otherwise. False after a message when
    // there is none.
    static bool CercaPrestazioneQuota(const QString& socio, int anno, claTabPrestazione& prestazione);
    // The service code CercaPrestazioneQuota looks for.
    static QString CodicePrestazioneQuota(const QString& socio, int anno);

    // The account kind of the financial-account pickers: "E" with "Accertamenti".
    void ImpostaTipoConti();
    // Fills the category list; the categories whose code occurs in preselezione
    // are selected.
    void RiempiCategorie(const QString& preselezione);
    void RiempiBeniMobili();

  private:
    void annulla();
    void regolaRaggruppaRegione();
    void controllaEccezioni();
    claGestEP& gestEP();
    claRicevute& ricevute();

    int nome_ = -1;
    bool splitSuRegistrato_ = false;
    std::unique_ptr<Ui::frmStampeZ> ui_;
    // The window's engines: the budget one from the start, the others on first use.
    std::unique_ptr<claGestFin> gestFin_;
    std::unique_ptr<claGestEP> gestEP_;
    std::unique_ptr<claRicevute> ricevute_;
};
