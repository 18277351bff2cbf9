#pragma once
// What the certificate gathering's benchmarks share: the body's data, the
// certificate page as typed, and the reading of a statement's rows by hand.

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "withholding/RaccoltaCU.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>

namespace bench {

// A body the certificate's checks let through.
inline void enteCU(db::Connection& c) {
    claEnte en;
    (void)en.Load(&c);
    en.RagSoc = QStringLiteral("Comune di Prova");
    en.CodFisc = QStringLiteral("80012345676");
    en.Localita = QStringLiteral("Prova");
    en.Provincia = QStringLiteral("PV");
    (void)en.Save(&c);
}

inline RaccoltaCU::DatiScheda schedaCU(const QDate& firma) {
    RaccoltaCU::DatiScheda s;
    s.RappCognome = QStringLiteral("ROSSI");
    s.RappNome = QStringLiteral("MARIO");
    s.RappCodFisc = QStringLiteral("RSSMRA70A01F205V");
    s.RappCarica = 1;
    s.Attivita = QStringLiteral("841100");
    s.DataFirma = firma;
    return s;
}

// The milliseconds of running a statement and reading every value of its rows.
inline double leggiTutto(db::Connection& c, const QString& sql, const QVariantList& valori) {
    QElapsedTimer t;
    t.start();
    db::Query q = c.query(sql, valori);
    const int n = q.columnCount();
    qint64 letti = 0;
    while (q.next())
        for (int i = 0; i < n; ++i) letti += q.value(i).isNull() ? 0 : 1;
    benchmark::DoNotOptimize(letti);
    return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace bench
