#pragma once
// The subject-category combo: a filter of report, fee, import and billing windows
// and the category field of the registry window. Its value is the category code.

#include "common/widgets/ComboRicerca.h"

class ucoCatCF : public ComboRicerca {
    Q_OBJECT
  public:
    explicit ucoCatCF(QWidget* parent = nullptr);

    // Fills the combo with the categories (by description in the in-house
    // management, else by code).
    void Apri();
    // The code of the selected category; empty with none.
    QString Codice() const { return codiceTesto(); }
    // Selects the category of that code; an unknown code keeps the choice.
    void Codice(const QString& codice) { (void)seleziona(codice); }
};
