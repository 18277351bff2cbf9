// The statements that every save of an entry, an order or a commitment runs
// (the VAT protocol and its neighbours, the order's number and neighbours, the
// availability guard, the cash check of an order, the next closing code of a
// supplier) are read through an index: none of them scans a table that grows
// with the year. Each operation's statements are taken as they run and their
// plans read from the database (on the server kind with sequential scans priced
// out, so that only a statement no index serves shows one). Both kinds of
// database.

#include "body/claIvaReg.h"
#include "budget/claGestFin.h"
#include "charts/tests/EnteProva.h"
#include "common/db/OsservatoreIstruzioni.h"
#include "journal/PartiteAperte.h"
#include "orders/claOrdine.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The tables that grow with the year.
const QStringList kTabelleGrandi{u"PrimaNotaTesta"_s,    u"PrimaNotaRighe"_s, u"PrimaNotaIVA"_s,
                                 u"PrimaNotaScad"_s,     u"PrimaNotaFin"_s,   u"Mandati"_s,
                                 u"MandatiRighe"_s,      u"Reversali"_s,      u"ReversaliRighe"_s,
                                 u"Impegni"_s,           u"ImpegniRighe"_s,   u"Accertamenti"_s,
                                 u"AccertamentiRighe"_s, u"Ricevute"_s,       u"TotaliCapitolo"_s};

struct Istruzione {
    QString sql;
    QVariantList valori;
};

// The names (tables and their aliases) under which a statement reads the large tables.
QStringList nomiGrandi(const QString& sql) {
    static const QStringList parole{u"WHERE"_s, u"ON"_s,  u"INNER"_s,  u"LEFT"_s,  u"JOIN"_s,  u"ORDER"_s,
                                    u"GROUP"_s, u"SET"_s, u"VALUES"_s, u"UNION"_s, u"LIMIT"_s, u"AND"_s};
    QStringList nomi;
    for (const QString& t : kTabelleGrandi) {
        const QRegularExpression re(u"\\b"_s + t + u"\\b(?:\\s+(?:AS\\s+)?(\\w+))?"_s,
                                    QRegularExpression::CaseInsensitiveOption);
        for (auto it = re.globalMatch(sql); it.hasNext();) {
            const auto m = it.next();
            nomi << t.toLower();
            if (!m.captured(1).isEmpty() && !parole.contains(m.captured(1).toUpper()))
                nomi << m.captured(1).toLower();
        }
    }
    return nomi;
}

// The lines of the plan that read a whole large table.
QStringList scansioni(db::Connection& c, const Istruzione& i) {
    const QStringList nomi = nomiGrandi(i.sql);
    QStringList trovate;
    if (nomi.isEmpty()) return trovate;
    if (c.kind() == DbKind::File) {
        db::Query q = c.query(u"EXPLAIN QUERY PLAN "_s + i.sql, i.valori);
        static const QRegularExpression scan(u"^SCAN (\\w+)"_s);
        while (q.next()) {
            const QString riga = q.value(3).toString();
            const auto m = scan.match(riga);
            if (m.hasMatch() && nomi.contains(m.captured(1).toLower())) trovate << riga;
        }
        return trovate;
    }
    // The server does not prepare an EXPLAIN: the values go in as literals (they are the test's own).
    QString sql;
    int n = 0;
    for (const QChar ch : i.sql) {
        if (ch != u'?') {
            sql += ch;
            continue;
        }
        const QVariant v = db::Connection::bindable(i.valori.value(n++));
        if (v.isNull())
            sql += u"NULL"_s;
        else if (v.typeId() == QMetaType::QString)
            sql += u"'"_s + v.toString().replace(u"'"_s, u"''"_s) + u"'"_s;
        else
            sql += v.toString();
    }
    c.exec(u"SET enable_seqscan = off"_s);
    db::Query q = c.query(u"EXPLAIN "_s + sql);
    static const QRegularExpression scan(u"Seq Scan on (\\w+)"_s);
    while (q.next()) {
        const QString riga = q.value(0).toString();
        const auto m = scan.match(riga);
        if (m.hasMatch() && nomi.contains(m.captured(1).toLower())) trovate << riga.trimmed();
    }
    c.exec(u"RESET enable_seqscan"_s);
    return trovate;
}

class PianiIstruzioni : public ::testing::TestWithParam<DbKind> {};

TEST_P(PianiIstruzioni, HotStatementsReadThroughAnIndex) {
    SORVANE_REQUIRE_KIND(GetParam());
    prova::EnteProva ente(GetParam(), 2024);
    struct Operazione {
        const char* nome;
        std::function<void()> fai;
    };
    const Operazione operazioni[] = {
        {"VAT protocol check",
         [] {
             QString msg;
             (void)claIvaReg().ProtIsValid(2024, 1, 5, QDate(2024, 3, 1), true, 0, 7, msg);
         }},
        {"last VAT protocol and date",
         [] {
             (void)claIvaReg().LastNumProt(2024, 1);
             (void)claIvaReg().LastDataProt(2024, 1);
         }},
        {"new payment order's checks",
         [] {
             claMandato m;
             QString msg;
             (void)m.MaxDataReg(1);
             (void)m.IsValid(1, 10, QDate(2024, 3, 1), msg, false);
         }},
        {"new collection order's checks",
         [] {
             claReversale r;
             QString msg;
             (void)r.MaxDataReg(1);
             (void)r.IsValid(1, 10, QDate(2024, 3, 1), msg, false);
         }},
        {"availability guard",
         [] {
             claGestFin g;
             (void)g.ControllaPrevImpAcc(Amount::fromUnits(1), u"U"_s, 1, 1, 1, 1, u"31/03/2024"_s, 2, 3, {});
             (void)g.ControllaPrevImpAcc(Amount::fromUnits(1), u"E"_s, 1, 1, 1, 0, {}, 0, 0, {});
         }},
        {"cash check of an order",
         [] {
             claGestFin g;
             (void)g.ControllaPrevManRev(u"U"_s, 1, 1, 1, 0, 2, 3, Amount::fromUnits(1), {}, u"31/03/2024"_s);
             (void)g.ControllaPrevManRev(u"U"_s, 1, 0, 0, 0, 0, 0, Amount::fromUnits(1), {}, {});
             (void)g.ControllaPrevManRev(u"E"_s, 1, 1, 1, 0, 0, 0, Amount::fromUnits(1), {}, {});
         }},
        {"next closing code of a supplier", [] { (void)PartiteAperte::NewCodChiuso(7); }},
    };
    // The check sees a scan where one is: a statement that no index serves.
    EXPECT_FALSE(scansioni(ente.c(), {u"SELECT NumReg FROM PrimaNotaTesta WHERE Descrizione = ?"_s, {u"x"_s}})
                     .isEmpty());
    for (const Operazione& o : operazioni) {
        SCOPED_TRACE(o.nome);
        QVector<Istruzione> lette;
        db::osservaIstruzioni([&](db::Connection&, const QString& sql, const QVariantList& valori) {
            const QString inizio = sql.trimmed().left(6).toUpper();
            if (inizio == u"SELECT"_s) lette.push_back({sql, valori});
        });
        o.fai();
        db::osservaIstruzioni({});
        EXPECT_FALSE(lette.isEmpty());
        for (const Istruzione& i : lette) {
            SCOPED_TRACE(i.sql.toStdString());
            EXPECT_EQ(scansioni(ente.c(), i), QStringList());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PianiIstruzioni, SORVANE_BOTH_KINDS, KindName());

}  // namespace
