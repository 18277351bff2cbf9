/*
 * Builds a SQLite register in a temporary folder, fills it with fixed rows and opens it again so
 * that a test can look at the result. crea has to run first: it sets the path that the other
 * methods use. Folder and file last as long as the object.
 */
#pragma once
// A small member-register database file made by a test: fee 5 of member 77
// (100,00 due, 40,00 paid), fee 6 with a payment (number 9) linked to it, and the
// MAV payment 7.

#include "common/db/Db.h"
#include "common/values/Amount.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace prova {

using namespace Qt::StringLiterals;

class AlboProva {
  public:
    // With the argument true the table refuses status '4' for fee 5 only, so a write that marks
    // that fee so fails in the database while fee 6 can still have it.
    void crea(bool rifiutaPagamentoDellaQuota = false) {
        percorso_ = dir_.filePath(u"Albo.db"_s);
        // Lets crea be called again on the same object: the CREATE TABLE statements would fail on
        // a file that already has the tables.
        QFile::remove(percorso_);
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(percorso_, true));
        c->exec(
            u"CREATE TABLE quote_dovute (progressivo INTEGER PRIMARY KEY AUTOINCREMENT, "
            u"cd_tip_collegio VARCHAR(1), cd_matr INTEGER, cd_ann_comp INTEGER, cd_tip_pagamento VARCHAR(5), "
            u"ip_quotaEuro BIGINT, quota_pagataEuro BIGINT, data_pagamento DATETIME, cd_status VARCHAR(2)"_s +
            (rifiutaPagamentoDellaQuota ? u" CHECK (cd_status <> '4' OR progressivo <> 5)"_s : QString()) +
            u", link_manuale BOOLEAN DEFAULT 0)"_s);
        c->exec(
            u"CREATE TABLE quote_pagate (progressivo INTEGER PRIMARY KEY AUTOINCREMENT, "
            u"cd_tip_collegio VARCHAR(1), cd_matr INTEGER, cd_ann_comp INTEGER, cd_tip_pagamento VARCHAR(5), "
            u"dt_versamento DATETIME, ip_incassatoEuro BIGINT, ip_versatoEuro BIGINT, Causale VARCHAR(20), "
            u"fl_travaso BOOLEAN DEFAULT 0, link_dovuto INTEGER)"_s);
        // Each piece stops just before the column type. The first one gives "CREATE TABLE
        // ragioniere (cd_matr INTEGER PRIMARY KEY, fl_web BOOLEAN DEFAULT 0)".
        for (const char* t : {"ragioniere (cd_matr", "associati (cd_gruppo", "praticante (cd_matr"})
            c->exec(u"CREATE TABLE "_s + QString::fromLatin1(t) +
                    u" INTEGER PRIMARY KEY, fl_web BOOLEAN DEFAULT 0)"_s);
        // Number 77 exists in two of the three tables; praticante stays empty.
        c->exec(u"INSERT INTO ragioniere (cd_matr) VALUES (77)"_s);
        c->exec(u"INSERT INTO associati (cd_gruppo) VALUES (77)"_s);
        const QString quota =
            u"INSERT INTO quote_dovute (progressivo, cd_tip_collegio, cd_matr, cd_ann_comp, "
            u"cd_tip_pagamento, "
            u"ip_quotaEuro, quota_pagataEuro, data_pagamento, cd_status, link_manuale) "
            u"VALUES (?, 'C', 77, 2025, 'BON', ?, ?, ?, ?, ?)"_s;
        // Values follow the column order: number, due, paid, date, status, manual link. This fee
        // has 60 still to pay and no payment date.
        c->exec(quota, {5, Amount::fromUnits(100), Amount::fromUnits(40), QVariant(), u"1"_s, false});
        // Paid in full, 80 of 80. Its status '4' passes the optional check, which bars that value
        // for number 5 alone.
        c->exec(quota, {6, Amount::fromUnits(80), Amount::fromUnits(80), QDate(2025, 3, 1), u"4"_s, true});
        const QString pagamento =
            u"INSERT INTO quote_pagate (progressivo, cd_tip_collegio, cd_matr, cd_ann_comp, "
            u"ip_incassatoEuro, "
            u"ip_versatoEuro, fl_travaso, link_dovuto) VALUES (?, 'C', 77, 2025, ?, ?, 1, ?)"_s;
        // The last value is link_dovuto: payment 9 points to fee 6, while payment 7 below has NULL
        // and belongs to no fee yet. As 9 is the highest number used, the next automatic one is
        // 10.
        c->exec(pagamento, {9, Amount::fromUnits(80), Amount::fromUnits(80), 6});
        c->exec(pagamento, {7, Amount::fromUnits(30), Amount::fromUnits(30), QVariant()});
    }
    // Each call opens a new connection owned by the caller, so a test reads what is in the file
    // and not the state of the connection under test.
    std::unique_ptr<db::Connection> leggi() {
        return db::Connection::open(db::ConnectionOptions::sqlite(percorso_));
    }
    // Gives 2 right after crea.
    qint64 pagamenti() { return leggi()->scalarInt(u"SELECT COUNT(*) FROM quote_pagate"_s); }

    const QString& percorso() const { return percorso_; }

  protected:
    QTemporaryDir dir_;
    QString percorso_;
};

}  // namespace prova
