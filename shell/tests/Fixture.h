#pragma once
// Shared fixtures of the shell's tests: a fresh run state, a settings file of
// the test's own, an entity database with the tables the shell reads, and a
// database maker that makes small databases with just those tables.

#include "common/db/DatabaseMaker.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/testing/RunDiProva.h"

namespace fixture {

using testing_run::ImpostazioniDiProva;

inline void creaTabelleEnte(db::Connection& c) {
    c.exec(
        QStringLiteral("CREATE TABLE Abilitazioni (Parametro VARCHAR(255), Valore VARCHAR(255), Note TEXT)"));
    c.exec(
        QStringLiteral("CREATE TABLE PianoDeiContiEP (Mastro SMALLINT, Conto SMALLINT, Partita SMALLINT, "
                       "Descrizione VARCHAR(100))"));
}

// Makes file databases with a few tables; remembers the administrator password.
class MakerDiProva : public DatabaseMaker {
  public:
    QString passwordRicevuta;
    QStringList creati;
    void Crea(TipoDatabase tipo, const db::ConnectionOptions& o, const QString& password) override {
        auto c = db::Connection::open(o);
        if (tipo == TipoDatabase::Ditte) {
            c->exec(QStringLiteral(
                "CREATE TABLE Aziende (Codice SMALLINT, Descrizione VARCHAR(50), Accesso SMALLINT)"));
            passwordRicevuta = password;
        } else {
            creaTabelleEnte(*c);
        }
        creati << o.path;
    }
    void Aggiorna(TipoDatabase, const db::ConnectionOptions&) override {}
};

}  // namespace fixture
