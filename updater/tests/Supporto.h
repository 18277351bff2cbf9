#pragma once
// Support of the updater tests: an empty target database of either kind, small
// definitions written as text, a run of the engine of the target's kind, and
// listings of a database's schema.

#include "common/testing/TestDb.h"
#include "updater/MotoreAggiornamento.h"

#include <QStringList>
#include <memory>

namespace prova {

// An empty database of either kind: a file in a temporary folder, or a database
// with a name of its own on the test server (dropped at the end).
class DbProva {
  public:
    // nomeFile: the file name (file kind); the server database gets a unique name
    // that starts with "Sorvane".
    explicit DbProva(DbKind kind, const QString& nomeFile = QStringLiteral("Sorvane1.db"), bool crea = true);
    ~DbProva();
    DbKind kind() const { return kind_; }
    db::ConnectionOptions opzioni() const { return opzioni_; }
    db::ConnectionOptions server() const;
    std::unique_ptr<db::Connection> connetti() const { return db::Connection::open(opzioni_); }
    QString nome() const { return kind_ == DbKind::File ? opzioni_.path : opzioni_.database; }

  private:
    DbKind kind_;
    QTemporaryDir dir_;
    db::ConnectionOptions opzioni_;
};

// Definitions made from text in the format of schema/.
std::unique_ptr<db::Connection> definizioni(const QString& testo);

struct Esito {
    int risultato = 0;
    QStringList righe;
    QString errore;
};
Esito aggiorna(const DbProva& target, db::Connection& definizioni, bool catalogo,
               OpzioniAggiornamento o = {});
inline OpzioniAggiornamento versione(const QString& v) {
    OpzioniAggiornamento o;
    o.versionePatch = v;
    return o;
}

// The columns of the tables as the database's own catalogue shows them
// (PRAGMA table_info on the file kind, pg_catalog on the server kind).
QString elencoColonne(db::Connection& c, const QStringList& tabelle);
// The whole schema in one form for both kinds: tables, columns with their type on
// the server kind, identity, primary key, indexes and foreign keys.
QString elencoNormalizzato(db::Connection& c);

}  // namespace prova
