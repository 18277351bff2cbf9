#pragma once
// The selection of the contracts that the renewal letters go to: the default
// query in four parts (select list, joins, conditions, order) written for the
// entity's kind of database, the default tagged text that shows them to the
// user with the letter's paragraphs, and the reading of the query the user may
// have rewritten. That text is the user's: it is accepted only as one SELECT and
// read in a read-only transaction, into memory, seeing only the tables of the
// proposals (the contracts, their parties, categories, services, CIG and
// references, and the renewals); the grid's edits of the rows read are written
// by the contract's key, never through the user's statement.

#include "common/grid/GridSource.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class Connection;
}

namespace Interna {

// The window's choices that shape the default query.
struct FiltriProposta {
    QString Tipo = QStringLiteral("P");  // "P", "C", "X"
    QDate DataCtrl;                      // reference of the days to expiry; today when invalid
    QString Categoria;                   // customer category; empty: all
    bool ExcCategoria = false;
    bool ExcPrezzoNullo = false;  // set by the composition for "C"
    bool ExcRinnovi = false;
    bool Attivi = false, Scaduti = false, Cessati = false;  // "X"
    bool ConCIG = false, TuttiRinnovati = false;            // "C"
};

struct QueryContratti {
    QString Select, Join, Where, Order;
    QString Extra;  // the marker conditions that end Where
    QString testo() const { return Select + Join + Where + Order; }
};

// The code of the online-shipments service the default texts name.
inline const QString kSpedizioniOnLine = QStringLiteral("S227");

// The default query for the kind (ExcPrezzoNullo is ticked for "C").
QueryContratti ComponiQueryContratti(db::Connection& c, FiltriProposta& f, int anno, const QDate& oggi);
// The default tagged text of the kind: the four query parts, the online-shipments
// code and the letter's paragraphs for "P" and "C" (today's month decides the
// dates), appended to `testo`.
QString ImpostaTestoProposta(const QueryContratti& q, const QString& tipo, int anno, const QDate& oggi,
                             const QString& linkCondizioni, QString testo = {});

// Empty when the text is one SELECT that changes nothing; else the message.
QString ControllaQuery(const QString& sql);
inline const QString kQueryNonConsentita = QStringLiteral("Query non consentita: è ammessa una sola SELECT.");

// The rows of a checked query, read in a read-only transaction (names and
// values). Only the tables of the proposals may be read: on the file kind the
// engine's authorizer refuses any other while the statement is prepared; on the
// server kind the tables of the query's plan must be those, and the query may
// call only functions that compute values (a function that runs a statement of
// its own would read past the plan). Throws on a database error, and on a
// refused table or function with "Query non consentita: " and its name.
struct RigheQuery {
    QStringList colonne;
    QVector<QVariantList> righe;
};
RigheQuery LeggiSoloLettura(db::Connection& c, const QString& sql);

// The rows of the contracts grid held in memory; a changed cell of the columns
// the grid may change is written to Contratti by the row's Progressivo.
class ContrattiGridSource : public MemoryGridSource {
  public:
    ContrattiGridSource(db::Connection& c, QStringList colonne, Rows righe);
    db::Connection* connection() const override { return &c_; }
    qint64 insert(const QVariantMap& values, const QString& identity) override;
    void update(const QVariantMap& keys, const QVariantMap& values) override;
    void remove(const QVariantMap& keys) override;
    static const QStringList& ColonneModificabili();

  private:
    db::Connection& c_;
};

}  // namespace Interna
