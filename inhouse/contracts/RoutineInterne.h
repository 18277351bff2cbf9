#pragma once
// The in-house routines that several places share: the SQL pieces of the
// service groups, categories and note markers, the customer states and their
// colours, the contract lines of the customer window, the renewal table of a
// year, and the product tables.

#include "common/run/ServiziSottosistemi.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

class Dialect;
namespace db {
class Connection;
}

namespace Globale {

// ", TipoPrestazioneDesc = CASE ..." : the group label of a service's type, to
// follow a select list.
QString SqlTipoPrestazioneDesc();
// The category of a service from its tagged data (the text of its <Categoria>
// element; "Fendri" without one, or with one left unclosed), as an SQL
// expression of the connection's kind over the column given.
QString SqlCategoriaFPA(const Dialect& d, const QString& colonna = QStringLiteral("TabPrestazioni.DatiFPA"));
// A LIKE condition on a note marker, without regard to case. With a column and
// an operator: " <operatore> LOWER(COALESCE(<colonna>, '')) LIKE '%<testo>%'";
// without: "'%<testo>%'". The text is a program constant (never user input).
QString CondizioneLike(const QString& testo, const QString& colonna = {}, const QString& operatore = {});
// The customer states in their order (the first, "OK", has no code).
QVector<VoceCodice> CaricaStatiCliFor();
// The background of a customer or contract by the customer's state and the days
// from today to a contract's end (none: no contract end given). Invalid
// outside in-house mode when the state is empty.
QColor ColoreStatoContratto(const QString& stato, std::optional<int> giorniScadenza);

// The lines of a customer's contracts for the customer window: those still
// running and those ended, with the colour of each box.
struct ContrattiCliFor {
    QString Attivi, Scaduti;
    QColor ColoreAttivi, ColoreScaduti;  // invalid: left as it is
};
ContrattiCliFor MostraContratti(db::Connection& c, qint32 CliFor, const QString& stato);

// The customer window opened modally (not as a picker) with the code as its
// search filter; false for an empty code, else true once the window is closed.
bool ApriCliFor(const QString& codice);

// The year of the renewal table to join on a day: the day's year or the one
// before, the first whose "Rinnovi<yyyy>" exists; empty when neither does.
QString AnnoTabellaRinnovi(db::Connection& c, const QDate& giorno);

// A product of the catalogue: its code, name and family.
struct ProdottoInterno {
    QString Codice, Nome, Famiglia;
};
// Fills the product catalogue (from the shipped product file, or the
// installation's own) and the data-processing services; nothing outside
// in-house mode. Gives the first error met (empty when read).
QString CaricaTabellaProdotti();
const QVector<ProdottoInterno>& Prodotti();
const QVector<VoceCodice>& TipiPrivacy();
// The product and family of an invoice line for the statistics, by the
// service type and the product code.
void ProdottoFamiglia(QString& prodotto, QString& famiglia, const QString& tipoPrestazione,
                      const QString& codiceProdotto);

}  // namespace Globale
