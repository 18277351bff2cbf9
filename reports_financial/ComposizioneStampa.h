#pragma once
// What the report builders compose alike: the keys of accounts and centres that
// selection clauses compare with, the formulas most reports share ("Intestazione",
// "Periodo", "Anno"), the dates of the option fields as filter values and the
// amounts as formula values. Every text placed in a formula goes through
// Stampe::Letterale.

#include "common/report/LavoroStampa.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace ComposizioneStampa {

// The key of a financial account: Tipo, then title, category, chapter and item
// with three digits each ("E" 1 2 0 0 -> "E001002000000").
QString ChiaveContoF(const QString& Tipo, int Titolo, int Categoria, int Capitolo, int Voce);
// The key of a responsibility or cost centre: its three levels with three digits
// each (1 2 0 -> "001002000").
QString ChiaveCentro(int Livello1, int Livello2, int Livello3);
// The key of an economic account: ledger, account and sub-account with two
// digits each (1 2 3 -> "010203").
QString ChiaveContoEP(int Mastro, int Conto, int Partita);

enum class FormaPeriodo { Nessuna, Dal, Al, FinoAl };
// "Anno 2024", then " - Dal ", " - Al " or " - Fino al " and the date when one
// is given, as a literal of the formula language.
QString Periodo(int Anno, FormaPeriodo forma = FormaPeriodo::Nessuna, const QDate& data = {});

// "Intestazione" (the body's name), "Periodo" and "Anno", set where the layout
// has them.
void FormuleComuni(LavoroStampa& lavoro, int Anno, FormaPeriodo forma = FormaPeriodo::Nessuna,
                   const QDate& data = {});

// "Ente", the issuer's line of the prints whose "Intestazione" is their title
// (the budget prints): the body's name, set where the layout has it.
void Emittente(LavoroStampa& lavoro);

// An amount as the value of a formula: plain, with two decimals.
inline QString ImportoFormula(const Amount& a) {
    return a.toPlain(2);
}

// A date typed in an option field (dd/mm/yyyy); invalid when empty or not a date.
QDate DataDaTesto(const QString& testo);

// The period of a print as text: `inizio`, then `primaDal` and the first date
// and `primaAl` and the last one, each when valid (" - dal ", " Dal "...).
QString TestoPeriodo(const QString& inizio, const QString& primaDal, const QDate& dal, const QString& primaAl,
                     const QDate& al);

// The clause that keeps the parties of the chosen categories (the list's item
// data: a category's character code, 0 for the parties without one), on the
// category column `colonna`, with its values appended to `valori`: "(c = ? OR
// c IS NULL OR c = '')". Empty when nothing is chosen.
QString CondizioneCategorie(const QString& colonna, const QVariantList& categorie, QVariantList& valori);

}  // namespace ComposizioneStampa
