#pragma once
// The split-payment VAT accounts: a revenue clearing-item chapter with its
// expense twin and the economic accounts of both, copied in one transaction from
// the chapters and accounts of the tax withholdings, whose revenue chapter the
// user picks as the template.

#include <QString>
#include <optional>

namespace ContiSplitPayment {

// A chapter of the financial chart by its code.
struct Capitolo {
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
};

// The check of the picked template: the message when it cannot serve (its
// description lacks "ritenut", or it is an item), empty when it can.
QString ControllaModello(const QString& descrizione, int voce);

// Creates the four records from the template with chapter number capitolo and
// the description, asking the user's confirmations first; every refusal and
// failure is shown and leaves nothing behind. The new revenue chapter, or
// nothing.
std::optional<Capitolo> Crea(const std::optional<Capitolo>& modello, int capitolo,
                             const QString& descrizione);

}  // namespace ContiSplitPayment
