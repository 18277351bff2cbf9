// The in-house tables of an entity made by an earlier version (no order
// references, no unique line identity, fewer contract columns) brought to the
// current schema: the lines of one contract keep their identities, contents and
// invoice links, and the identity is unique from then on.

#include "inhouse/tests/InternaProva.h"
#include "updater/CreazioneDatabase.h"

using namespace Qt::StringLiterals;

// Takes the fixture's current database back to an earlier shape, fills it, runs the updater on it
// and queries the result through a new connection. The data must go in after the index, table and
// column are dropped, so that the updater meets rows written under the old schema.
TEST_P(InternaKinds, AnEarlierEntityUpdatedKeepsTheLinesApart) {
    // The index name is looked up in the engine's own catalogue, so the test does not depend on
    // its full name or letter case.
    const QString indice =
        c().scalar(
               GetParam() == DbKind::File
                   ? u"SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE '%progressivounico%'"_s
                   : u"SELECT indexname FROM pg_indexes WHERE indexname ILIKE '%progressivounico%'"_s)
            .toString();
    ASSERT_FALSE(indice.isEmpty());
    // The quotes keep the name's exact case, which PostgreSQL would otherwise fold to lower case.
    c().exec(u"DROP INDEX \""_s + indice + u"\""_s);
    c().exec(u"DROP TABLE ContrattiRiferimenti"_s);
    c().exec(u"ALTER TABLE Contratti DROP COLUMN DatiXML"_s);
    cliente(3);
    const qint64 a = contratto(3, 1, u"MAN"_s, euro("100"), QDate(2025, 1, 1), QDate(2025, 12, 31));
    const qint64 b = contratto(3, 1, u"ELA"_s, euro("200"), QDate(2025, 1, 1), QDate(2025, 12, 31));
    // Contract a gets two contents and b one, while the invoice lines below are one and two, so
    // lines merged or swapped by the update would change a result.
    for (const auto& [prog, contenuto] : {std::pair{a, "10"}, {a, "11"}, {b, "222"}})
        db::RecordWriter(c(), u"ContrattiContenuti"_s)
            .set(u"ProgressivoContratti"_s, prog)
            .set(u"Contenuto"_s, QString::fromLatin1(contenuto))
            .insert();
    for (qint64 prog : {a, b, b})
        db::RecordWriter(c(), u"RicevuteRighe"_s)
            .set(u"Anno"_s, 2025)
            .set(u"Tipo"_s, u"F"_s)
            .set(u"NumReg"_s, 1)
            .set(u"ProgressivoContratto"_s, prog)
            .insert();

    // The options are copied by value before the connection is released: the updater and the
    // reopening both need them.
    const db::ConnectionOptions opzioni = c().options();
    Globale::Run().cnAzienda.reset();
    CreazioneDatabase maker;
    maker.Aggiorna(TipoDatabase::Azienda, opzioni);
    Globale::Run().cnAzienda = db::Connection::open(opzioni);

    auto contenuti = [&](qint64 prog) {
        QStringList l;
        auto q = c().query(
            u"SELECT Contenuto FROM ContrattiContenuti WHERE ProgressivoContratti = ? ORDER BY Contenuto"_s,
            {prog});
        while (q.next()) l << q.text(u"Contenuto"_s);
        return l;
    };
    EXPECT_EQ(contenuti(a), (QStringList{u"10"_s, u"11"_s}));
    EXPECT_EQ(contenuti(b), QStringList{u"222"_s});
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM RicevuteRighe WHERE ProgressivoContratto = ?"_s, {a}), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM RicevuteRighe WHERE ProgressivoContratto = ?"_s, {b}), 2);
    EXPECT_EQ(c().scalarInt(u"SELECT Progressivo FROM Contratti WHERE Prestazione = 'ELA'"_s), b);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ContrattiRiferimenti"_s), 0);
    c().exec(u"UPDATE Contratti SET DatiXML = 'x' WHERE Id = ?"_s, {a});
    // Contract b is given a's identity, which the restored unique index must refuse.
    EXPECT_ANY_THROW(c().exec(u"UPDATE Contratti SET Progressivo = ? WHERE Id = ?"_s, {a, b}));
}
