#pragma once
// The kinds of professional collaboration, with the withholding data of the chosen
// one in the public fields (read by Leggi, which runs before every Change of a new
// selection and when Codice is read) and the nature of its financial chapter.

#include "common/values/Amount.h"
#include "common/widgets/ComboRicerca.h"

class ucoCollProf : public ComboRicerca {
    Q_OBJECT
  public:
    explicit ucoCollProf(QWidget* parent = nullptr);

    QString Descrizione;
    QString Tributo;
    Amount RA;    // withholding percentage
    Amount IRAP;  // IRAP percentage
    bool FlAddiz = false;
    QString Tipo;
    int Titolo = 0;
    int Categoria = 0;
    int Capitolo = 0;
    int Voce = 0;
    QString Natura;  // of the financial account Tipo/Titolo/.../Voce
    QString Causale;

    // Reads every column of the table; an error reaches the caller.
    void Apri();
    // Copies the chosen row into the public fields (all empty with no choice).
    void Leggi();
    int Codice();
    void Codice(int valore) { (void)Globale::SelezionaCombo(combo(), QStringLiteral("Codice"), valore); }
    // Chooses the first kind with that causal.
    void SetCausale(const QString& causale) {
        (void)Globale::SelezionaCombo(combo(), QStringLiteral("Causale"), causale);
    }

  protected:
    void selezioneCambiata() override;

  private:
    int codice_ = 0;
};
