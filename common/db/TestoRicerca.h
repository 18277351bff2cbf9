#pragma once
// The texts a user types to search or filter a list, checked before any
// statement runs: a NUL character (which no stored text holds and which the
// server refuses inside a statement) and a text longer than the column it
// searches (which could never match) are refused with a message the window
// shows, naming the column's length.

#include <QString>
#include <stdexcept>

namespace db {

// A refused search text: message() is what the window shows.
class TestoRifiutato : public std::runtime_error {
  public:
    explicit TestoRifiutato(const QString& messaggio)
        : std::runtime_error(messaggio.toStdString()), messaggio_(messaggio) {}
    const QString& message() const { return messaggio_; }

  private:
    QString messaggio_;
};

// Empty when `testo` may search column `colonna` of `tabella`; otherwise the
// refusal: "Attenzione, il testo di ricerca contiene un carattere non ammesso!"
// or "Attenzione, il testo di ricerca supera la lunghezza del campo <colonna>
// (<n> caratteri)!". A column the catalogue does not know is checked for the NUL
// only; so is an empty `colonna`.
QString ControllaTestoRicerca(const QString& tabella, const QString& colonna, const QString& testo);

// The same, thrown as TestoRifiutato.
void VerificaTestoRicerca(const QString& tabella, const QString& colonna, const QString& testo);

}  // namespace db
