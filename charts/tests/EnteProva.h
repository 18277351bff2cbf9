#pragma once
// An entity database made from the schema definitions, of either kind, set as the
// run's entity connection for the life of the fixture.

#include "common/run/RunState.h"
#include "common/testing/ModelloDb.h"
#include "common/testing/TestDb.h"
#include "updater/CreazioneDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace prova {

// Makes an entity database (or the entity template) at `o` as the database maker
// does, by copying this test program's template of it (made once by the maker).
inline void CreaEnte(const db::ConnectionOptions& o, TipoDatabase tipo = TipoDatabase::Azienda) {
    Q_ASSERT(tipo != TipoDatabase::Ditte);
    testing_db::CreaDaModello(tipo == TipoDatabase::Modello ? QStringLiteral("m") : QStringLiteral("a"), o,
                              [tipo](const db::ConnectionOptions& x) { CreazioneDatabase().Crea(tipo, x); });
}

class EnteProva {
  public:
    explicit EnteProva(DbKind kind, int anno = 2016) {
        db::ConnectionOptions o;
        if (kind == DbKind::File) {
            o = db::ConnectionOptions::sqlite(dir_.filePath(QStringLiteral("Sorvane1.db")), true);
        } else {
            const auto server = testing_db::pgServer();
            if (!server) return;
            static int n = 0;
            o = *server;
            o.database = QStringLiteral("SorvaneConti%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
            testing_db::dropServerDatabase(o.database);
            nomeServer_ = o.database;
        }
        CreaEnte(o);
        RunState& r = Globale::Run();
        r.cnAzienda = db::Connection::open(o);
        r.AnnoCorrente = anno;
        r.AziendaCorrente = 1;
    }
    ~EnteProva() {
        Globale::AzzeraRun();
        if (!nomeServer_.isEmpty()) testing_db::dropServerDatabase(nomeServer_);
    }
    db::Connection& c() { return *Globale::Run().cnAzienda; }

  private:
    QTemporaryDir dir_;
    QString nomeServer_;
};

}  // namespace prova
