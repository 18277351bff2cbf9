#pragma once
// The financial account look-up: a text box with the chosen account and a button
// that opens the account search. The host presets the filters (side, nature,
// levels) in the public fields, reads the chosen code back from the same fields
// and reacts to AfterClick. While an account is chosen its levels filter the next
// search, which then lists that account alone: Delete clears the control first.

#include "common/widgets/CampoRicerca.h"

class ucoPdcF : public CampoRicerca {
    Q_OBJECT
  public:
    explicit ucoPdcF(QWidget* parent = nullptr);

    // Before a search: the side filter ("E", "U", empty for both) and the levels
    // (0 = any); after a choice: the chosen account. Capitolo 0 means that nothing
    // is chosen, except in category mode.
    QString Tipo;
    int Titolo = 0;
    int Categoria = 0;
    int Capitolo = 0;
    int Voce = 0;
    QString Natura;  // "A" to "D", empty for any; a choice leaves it
    bool FlCapitolo = false;
    bool FlCategoria = false;

    // Empties text and fields (the two modes kept) and makes the text editable.
    void Clear() override;
    using CampoRicerca::Text;
    // Shows a text (a stored account shown by the host); the lock is not changed.
    void Text(const QString& testo);
    void ShowCapitolo(bool si) { FlCapitolo = si; }
    void ShowCategoria(bool si) { FlCategoria = si; }

  protected:
    void Cerca() override;
    bool conservaTesto() const override { return Capitolo != 0 || FlCategoria; }
};
