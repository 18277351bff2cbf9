#pragma once
// The tender-code look-up of the commitment editor: the CIG of the contract a
// commitment refers to, or in its CUP mode the project code. This form shows the
// stored code and lets the user type one: a typed code belongs to no contract of
// the register (IdCIG 0), so a body that requires the CIG can still save.

#include <QString>
#include <QWidget>

class QLineEdit;

class ucoCIG : public QWidget {
    Q_OBJECT
  public:
    explicit ucoCIG(QWidget* parent = nullptr);

    // Prepares the look-up for the party's contracts (the other arguments choose
    // what the list shows; the typed code is kept).
    void Apri(int CliFor, bool MostraNumero = false, bool SelezionaUnica = false, bool AncheChiusi = false,
              bool ModoCUP = false);
    // Empties the list and the choice.
    void ClearAll();

    // The code shown: the CIG, or the CUP in CUP mode.
    QString Text() const;
    void CIG(const QString& codice);
    // Shows the CUP; outside CUP mode warns "Assegnazione errata al CUP!".
    void CUP(const QString& codice);
    void flCUP(bool modoCUP) { modoCUP_ = modoCUP; }
    bool flCUP() const { return modoCUP_; }
    // The chosen contract; 0 for a typed code.
    int IdCIG = 0;
    // The party of the chosen contract.
    int CliFor = 0;
    bool Enabled() const;
    void Enabled(bool abilitato);

    QLineEdit* casella() const { return casella_; }

  Q_SIGNALS:
    // The user is about to open the list (the host answers with Apri or ClearAll).
    void Apertura();
    void Change();

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    QLineEdit* casella_;
    bool modoCUP_ = false;
};
