#pragma once
// The tender-code look-up: the CIG of the contract a document or commitment
// refers to, or in its CUP mode the project code. An editable list of columns
// (IdCIG, CIG, CUP, DataCIG, NumCon, DataCon, Descrizione, CliFor, and with the
// closed contracts DataScadenza, FlChiuso): opening it asks the host (Apertura) to
// load the party's contracts of the register ContrattiCIG with Apri, newest first;
// choosing one sets IdCIG, CIG and CUP and raises Change. A code typed by hand
// belongs to no contract (IdCIG 0), so a body that requires the CIG can still
// save; it is kept to ten upper-case characters. Delete clears the choice.

#include "common/widgets/ComboColonne.h"

#include <QComboBox>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QLineEdit;
namespace Ui {
class ucoCIG;
}

// The editable list of the look-up: it asks its host before it drops down, so
// that it shows the contracts of the party chosen meanwhile.
class ListaContratti : public ComboColonne {
    Q_OBJECT
  public:
    using ComboColonne::ComboColonne;
    std::function<void()> primaDiAprire;
    void showPopup() override;
};

class ucoCIG : public QWidget {
    Q_OBJECT
  public:
    explicit ucoCIG(QWidget* parent = nullptr);
    ~ucoCIG() override;

    // Loads the party's contracts (only the open ones unless AncheChiusi), newest
    // first (by expiry in in-house mode); each shows its number when MostraNumero,
    // else its CUP in CUP mode, else its CIG. The typed code stays, and the
    // contract chosen before stays chosen when it is still listed. With
    // SelezionaUnica and exactly one contract, that one is chosen (Change is raised).
    void Apri(int CliFor, bool MostraNumero = false, bool SelezionaUnica = false, bool AncheChiusi = false,
              bool ModoCUP = false);
    // No contract chosen (the list stays).
    void Clear();
    // Empties the list and the choice.
    void ClearAll();

    // The code shown: the CIG, or the CUP in CUP mode.
    QString Text() const;
    void CIG(const QString& codice);
    // The chosen contract's CIG (outside CUP mode the code shown).
    QString CIG() const;
    // Shows the CUP; outside CUP mode warns "Assegnazione errata al CUP!".
    void CUP(const QString& codice);
    // The chosen contract's CUP (in CUP mode the code shown).
    QString CUP() const;
    void flCUP(bool modoCUP) { modoCUP_ = modoCUP; }
    bool flCUP() const { return modoCUP_; }
    // The chosen contract's closed flag: empty when none is chosen or the list
    // has no such column (opened without the closed contracts).
    QVariant FlChiuso() const;
    // Chooses the listed contract of that key (the last such); none listed leaves
    // the choice as it was.
    void SelezionaIdCIG(int id);
    // Whether a code can be typed, or only chosen from the list.
    void Editable(bool modificabile);
    // The chosen contract; 0 for a typed code.
    int IdCIG = 0;
    // The party of the chosen contract.
    int CliFor = 0;
    bool Enabled() const;
    void Enabled(bool abilitato);
    // The contracts listed by the last Apri.
    int ListCount() const;

    QLineEdit* casella() const { return casella_; }
    QComboBox* lista() const { return lista_; }

  Q_SIGNALS:
    // The user is about to open the list (the host answers with Apri or ClearAll).
    void Apertura();
    void Change();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void casella_TextEdited();
    void scegli(int indice);
    void prendi(int indice);

    std::unique_ptr<Ui::ucoCIG> ui_;
    ListaContratti* lista_;
    QLineEdit* casella_;
    bool modoCUP_ = false;
    int colonnaTesto_ = 1;
    QString cigScelto_, cupScelto_;
};
