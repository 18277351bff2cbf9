/*
 * Makes a catalogue database for one test, as a file in a temporary folder or as a database on the
 * test server, and puts an open connection to it in the global run state. The parameterized
 * fixture clears that state first, then fills it and installs a clock fixed at 10 June 2025,
 * 10:00. Tear-down clears the run before it destroys the catalogue, because the destructor drops
 * the server database and PostgreSQL normally refuses to drop one that still has sessions.
 */
#pragma once
// A real catalogue of either kind for the sign-in and rights tests, made by the
// database maker of the updater (with its first administrator SYSADM), opened as
// the run's catalogue connection.

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "shell/tests/Fixture.h"
#include "updater/CreazioneDatabase.h"

#include <gtest/gtest.h>
#include <QAtomicInt>
#include <QCoreApplication>

namespace fixture {

inline const QString kPasswordIniziale = QStringLiteral("Primo2024");

class Catalogo {
  public:
    explicit Catalogo(DbKind kind) : kind_(kind) {
        if (kind == DbKind::File) {
            opzioni_ = db::ConnectionOptions::sqlite(dir_.filePath(QStringLiteral("Ditte.db")), false);
        } else {
            static QAtomicInt n;
            opzioni_ = *testing_db::pgServer();
            // The process id and a counter keep the names apart: the second catalogue of process
            // 4711 is SorvaneDitteProva4711x2.
            opzioni_.database = QStringLiteral("SorvaneDitteProva%1x%2")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(n.fetchAndAddRelaxed(1) + 1);
            testing_db::dropServerDatabase(opzioni_.database);
        }
        CreazioneDatabase maker;
        maker.Crea(TipoDatabase::Ditte, opzioni_, kPasswordIniziale);
    }
    ~Catalogo() {
        if (kind_ == DbKind::Server) {
            // An exception leaving a destructor would end the whole test program, so a failed drop
            // is swallowed.
            try {
                testing_db::dropServerDatabase(opzioni_.database);
            } catch (...) {
            }
        }
    }
    std::unique_ptr<db::Connection> connetti() const { return db::Connection::open(opzioni_); }

  private:
    DbKind kind_;
    QTemporaryDir dir_;
    db::ConnectionOptions opzioni_;
};

// A fresh run over a new catalogue, a scripted prompt and a fixed clock.
class ConCatalogo : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        Globale::AzzeraRun();
        cat_ = std::make_unique<Catalogo>(GetParam());
        Globale::Run().cnDitte = cat_->connetti();
        Globale::Run().FlSQLServer = GetParam() == DbKind::Server;
        auto c = std::make_unique<FixedClock>(QDateTime(QDate(2025, 6, 10), QTime(10, 0)));
        // Taken before the move hands the clock over; adesso() reads the time through it.
        orologio_ = c.get();
        Seams::setClock(std::move(c));
    }
    void TearDown() override {
        Globale::AzzeraRun();
        cat_.reset();
        Seams::setClock(std::make_unique<SystemClock>());
    }
    db::Connection& ditte() { return *Globale::Run().cnDitte; }
    QDateTime adesso() const { return orologio_->now(); }

    ImpostazioniDiProva impostazioni_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<Catalogo> cat_;
    FixedClock* orologio_ = nullptr;
};

}  // namespace fixture
