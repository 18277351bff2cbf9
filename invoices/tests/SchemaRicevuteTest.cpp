// The two document tables: which columns they share, the widths taken from the
// columns they refer to, and the relation that carries deletes and key changes
// of a head to its rows on both kinds.

#include "common/db/Catalogo.h"
#include "common/db/MappaRecord.h"
#include "invoices/tests/RicevuteProva.h"

namespace {

using namespace Qt::StringLiterals;
using prova::importo;

// Walks the row table's columns in catalogue order, so the expected list depends on that order
// too. A name found in both tables has to be qualified in a query that joins them; a newly shared
// column would show up here.
TEST(SchemaRicevute, OnlyTheKeysAndTheDescriptionAreInBothTables) {
    const Catalogo::Tabella* testa = Catalogo::table(u"Ricevute"_s);
    const Catalogo::Tabella* righe = Catalogo::table(u"RicevuteRighe"_s);
    ASSERT_TRUE(testa && righe);
    QStringList comuni;
    for (const Catalogo::Colonna& c : righe->columns)
        if (testa->column(c.name)) comuni << c.name;
    EXPECT_EQ(comuni, (QStringList{u"Anno"_s, u"Tipo"_s, u"IvaReg"_s, u"NumReg"_s, u"Descrizione"_s}));
}

TEST(SchemaRicevute, WidthsFollowTheColumnsReferredTo) {
    // A column that is not in the catalogue gives size -1, so a check against a number fails
    // without following a null pointer.
    auto colonna = [](const char* t, const char* c) {
        const Catalogo::Colonna* k = Catalogo::column(QString::fromLatin1(t), QString::fromLatin1(c));
        return k ? std::pair{k->type, k->size} : std::pair{FieldType::Text, -1};
    };
    EXPECT_EQ(colonna("Ricevute", "Tipo").second, 1);
    EXPECT_EQ(colonna("Ricevute", "CodFiscPartecipante").second, 16);
    EXPECT_EQ(colonna("Ricevute", "Travaso").second, 255);
    // Compares type and width together: a code copied into a document must fit as it does in its
    // own table.
    EXPECT_EQ(colonna("RicevuteRighe", "Codice"), colonna("TabPrestazioni", "Codice"));
    EXPECT_EQ(colonna("RicevuteRighe", "CodIVA"), colonna("TabIvaCod", "Codice"));
    EXPECT_EQ(colonna("Ricevute", "CodPag"), colonna("TabPag", "Codice"));
    EXPECT_EQ(colonna("Ricevute", "IBAN"), colonna("Ente", "IBAN"));
    for (const char* memo : {"Riferimento", "InvioEmail", "SollecitiInviati"})
        EXPECT_EQ(colonna("Ricevute", memo).first, FieldType::Memo) << memo;
}

// The two classes are looked for by name first, because controlla examines just the list it is
// given and could not report a class absent from it. An empty result means no mismatch.
TEST(SchemaRicevute, RecordMappingsMatchTheCatalogue) {
    QStringList classi;
    for (const Mappa::Descrizione* d : Mappa::tutte()) classi << d->classe;
    EXPECT_TRUE(classi.contains(u"claRicevute"_s));
    EXPECT_TRUE(classi.contains(u"RigaRicevuta"_s));
    EXPECT_EQ(Mappa::controlla(Mappa::tutte()), QStringList());
}

class SchemaRicevute : public prova::RicevuteProva {};

// The statements below touch Ricevute alone, so what happens to the rows can come just from the
// relation between the tables.
TEST_P(SchemaRicevute, RowsFollowTheirHeadOnDeleteAndRenumbering) {
    for (int n : {1, 2}) {
        documento(u"F"_s, 1, n);
        salva();
        riga(u"F"_s, 1, n, importo("10"), u"22"_s);
        riga(u"F"_s, 1, n, importo("20"), u"10"_s);
    }
    c().exec(
        u"UPDATE Ricevute SET NumReg = 7 WHERE Anno = 2025 AND Tipo = 'F' AND IvaReg = 1 AND NumReg = 2"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM RicevuteRighe WHERE NumReg = 7"_s), 2);
    c().exec(u"DELETE FROM Ricevute WHERE Anno = 2025 AND Tipo = 'F' AND IvaReg = 1 AND NumReg = 1"_s);
    // Two of the four rows remain. The total shows that the renumbered head kept its rows, the
    // next count that the deleted head's are the ones gone.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM RicevuteRighe"_s), 2);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM RicevuteRighe WHERE NumReg = 1"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SchemaRicevute, SORVANE_BOTH_KINDS, KindName());

}  // namespace
