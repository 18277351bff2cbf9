// A bound text holding U+0000 is refused on both kinds, naming the column it
// goes to (or the parameter's position when the statement does not say), and
// nothing of the statement is written: the server kind would store the text
// cut at that character, the file kind whole.

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/testing/TestDb.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using testing_db::ScratchDb;

// Runs on the database kind given as parameter, with a table of one known row. The tests try a
// write through rifiuto and then compare the whole table through righe.
class TestoConNul : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        scratch_ = std::make_unique<ScratchDb>(GetParam());
        c_ = scratch_->connect();
        const Dialect& d = c_->dialect();
        c_->exec(u"CREATE TABLE Note (Codice INTEGER, Descrizione %1, Testo %2)"_s.arg(
            d.columnType(FieldType::Text, 50), d.columnType(FieldType::Memo)));
        c_->exec(u"INSERT INTO Note (Codice, Descrizione, Testo) VALUES (1, 'prima', 'uno')"_s);
    }
    // Gives the message of the refusal, or "<scritto>" when nothing was thrown, so a write that
    // goes through shows up as a plain mismatch and the remaining cases still run. Exceptions of
    // other types are not caught here.
    QString rifiuto(const std::function<void()>& scrivi) {
        try {
            scrivi();
        } catch (const InfrastructureError& e) {
            return e.text();
        }
        return u"<scritto>"_s;
    }
    // The order by key makes the list comparable as a whole; the starting row reads "1|prima|uno".
    QStringList righe() {
        QStringList out;
        db::Query q = c_->query(u"SELECT Codice, Descrizione, Testo FROM Note ORDER BY Codice"_s);
        while (q.next()) out << u"%1|%2|%3"_s.arg(q.integer(0)).arg(q.text(1), q.text(2));
        return out;
    }
    std::unique_ptr<ScratchDb> scratch_;
    // Declared after scratch_ and therefore destroyed before it: the connection is closed while
    // its database still exists.
    std::unique_ptr<db::Connection> c_;
};

TEST_P(TestoConNul, IlTestoERifiutatoENullaEScritto) {
    const QString nul = u"a"_s + QChar(0) + u"b"_s;
    db::Connection& c = *c_;
    const struct {
        const char* caso;
        std::function<void()> scrivi;
        // What the message must name: the column, or the parameter's position counted from 1 when
        // the value sits inside an expression such as COALESCE.
        QString colonna;
    } casi[] = {
        {"insert con le colonne",
         [&] {
             c.exec(u"INSERT INTO Note (Codice, Descrizione, Testo) VALUES (?, ?, ?)"_s, {2, u"x"_s, nul});
         },
         u"Testo"_s},
        {"riga di valori misti",
         [&] { c.exec(u"INSERT INTO Note (Codice, Testo, Descrizione) VALUES (2, 'x', ?)"_s, {nul}); },
         u"Descrizione"_s},
        {"update",
         [&] {
             // The second of three parameters is the refused one, so the name must come from its
             // own place in the SET list and not from the first column.
             c.exec(u"UPDATE Note SET Descrizione = ?, Testo = ? WHERE Codice = ?"_s, {u"y"_s, nul, 1});
         },
         u"Testo"_s},
        {"record",
         [&] {
             db::RecordWriter w(c, u"Note"_s);
             w.set(u"Codice"_s, 3).set(u"Descrizione"_s, nul).insert();
         },
         u"Descrizione"_s},
        {"record aggiornato",
         [&] {
             db::RecordWriter w(c, u"Note"_s);
             w.set(u"Testo"_s, nul).update(u"Codice = ?"_s, {1});
         },
         u"Testo"_s},
        {"colonna non nota",
         [&] { c.exec(u"UPDATE Note SET Testo = COALESCE(?, Testo) WHERE Codice = 1"_s, {nul}); }, u"1"_s},
        {"lettura",
         [&] {
             (void)c.query(u"SELECT Codice FROM Note WHERE Codice = ? AND Testo LIKE ?"_s, {1, nul});
         },
         u"2"_s},
        {"nel mezzo di una transazione",
         [&] {
             // The insert of row 4 succeeds before the refusal. The exception then leaves the
             // block without reaching commit, and the row must be gone when the table is read.
             db::Transaction t(c);
             c.exec(u"INSERT INTO Note (Codice, Descrizione) VALUES (4, 'quattro')"_s);
             c.exec(u"UPDATE Note SET Descrizione = ? WHERE Codice = 4"_s, {nul});
             t.commit();
         },
         u"Descrizione"_s},
        {"scrittura di molte righe",
         [&] {
             db::BulkInsert b(c, u"Note"_s, {u"Codice"_s, u"Descrizione"_s, u"Testo"_s});
             // Row 5 is acceptable by itself, but it belongs to the same bulk write as row 6 and
             // must not remain either.
             b.integer(5).text(u"cinque"_s).text(u"ok"_s).endRow();
             b.integer(6).text(u"sei"_s).text(nul).endRow();
             b.finish();
         },
         u"Testo"_s},
        {"valore qualsiasi di molte righe",
         [&] {
             db::BulkInsert b(c, u"Note"_s, {u"Codice"_s, u"Descrizione"_s, u"Testo"_s});
             // A text wrapped in a QVariant gets the same check as one passed through text().
             b.integer(7).value(QVariant(nul)).null().endRow();
             b.finish();
         },
         u"Descrizione"_s},
    };
    // The cases share one table without resetting it, which works because each must leave it as it
    // was. A row that slips in would make the later cases fail too.
    for (const auto& k : casi) {
        SCOPED_TRACE(k.caso);
        EXPECT_EQ(rifiuto(k.scrivi), u"Il testo contiene un carattere non ammesso ("_s + k.colonna + u')');
        EXPECT_EQ(righe(), QStringList{u"1|prima|uno"_s});
    }
    // Other control characters and texts beyond the first stay as they are.
    const QString ammesso = u"riga\r\nseconda\triga"_s;
    c.exec(u"UPDATE Note SET Testo = ? WHERE Codice = 1"_s, {ammesso});
    EXPECT_EQ(c.scalar(u"SELECT Testo FROM Note WHERE Codice = 1"_s).toString(), ammesso);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TestoConNul, SORVANE_BOTH_KINDS, KindName());

}  // namespace
