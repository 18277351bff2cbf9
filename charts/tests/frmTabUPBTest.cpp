/*
 * Drives the editors of budget units and function-objectives on both database kinds. The tests put
 * rows in by SQL or through the grid, press the toolbar's delete button, then compare the prompt's
 * last message and the rows left in the table. The shared fixture is used as it is, so each test
 * inserts the rows it counts.
 */
#include "charts/frmTabFO.h"
#include "charts/frmTabUPB.h"
#include "charts/tests/FinestraProva.h"

using namespace Qt::StringLiterals;

namespace {

using frmTabUPBTest = prova::FinestraProva;

TEST_P(frmTabUPBTest, AUnitNeedsADescription) {
    frmTabUPB f;
    GridRow r = f.griglia->addRow();
    // Storing blanks in the cell succeeds; it is updateRow that treats them as a missing
    // description and refuses the row.
    ASSERT_EQ(r.write(u"Descrizione"_s, u"   "_s, GridWrite::WithEvents), GridWriteResult::Stored);
    EXPECT_FALSE(f.griglia->model().updateRow(r));
    EXPECT_EQ(prompt->last(), u"Attenzione, la riga contiene errori:\nla descrizione è obbligatoria!\n"_s);
    EXPECT_EQ(prompt->shown().back().icon, Icon::Warning);
    ASSERT_EQ(r.write(u"Descrizione"_s, u"Formazione"_s, GridWrite::WithEvents), GridWriteResult::Stored);
    EXPECT_TRUE(f.griglia->model().updateRow(r));
    EXPECT_TRUE(f.modificato());
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabUPB"_s), 1);
}

TEST_P(frmTabUPBTest, UnitsAndFunctionsInUseStay) {
    // Inserts a unit and reads back the code the database gave it. The lookup is by description,
    // so each description must be different.
    const auto unita = [&](const char* d) {
        c().exec(u"INSERT INTO TabUPB (Descrizione) VALUES (?)"_s, {QString::fromLatin1(d)});
        return c().scalarInt(u"SELECT Codice FROM TabUPB WHERE Descrizione = ?"_s, {QString::fromLatin1(d)});
    };
    const qint64 impegno = unita("Impegnata"), centro = unita("Centro"), libera = unita("Libera");
    c().exec(u"INSERT INTO Impegni (Anno, NumReg) VALUES (2025, 1)"_s);
    c().exec(u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, CodUPB) VALUES (2025, 1, 1, ?)"_s,
             {impegno});
    // The second unit is used by a cost centre and not by a commitment: either use must block the
    // deletion.
    c().exec(u"INSERT INTO TabCdC (CdC1, CdC2, CdC3, CodUPB) VALUES (1, 1, 1, ?)"_s, {centro});
    // Zeta goes in before Alfa, so the order of insertion cannot pass for the order by description
    // checked below.
    c().exec(u"INSERT INTO TabFO (Descrizione) VALUES ('Zeta')"_s);
    c().exec(u"INSERT INTO TabFO (Descrizione) VALUES ('Alfa')"_s);
    c().exec(u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, CodFO) VALUES (2025, 1, 1, ?)"_s,
             {c().scalarInt(u"SELECT Codice FROM TabFO WHERE Descrizione = 'Alfa'"_s)});

    frmTabUPB f;
    for (qint64 codice : {impegno, centro}) {
        // Without this the message of the first unit would satisfy the check on the second.
        prompt->clear();
        f.griglia->setActiveCell(prova::FinestraProva::riga(*f.griglia, u"Codice"_s, codice));
        f.Toolbar_ButtonClick(u"Elimina"_s);
        EXPECT_EQ(prompt->last(), u"Impossibile eliminare la riga: Codice utilizzato!"_s) << codice;
    }
    // Only the free unit gets as far as the confirmation; three units less one leaves 2.
    prompt->answer(Answer::Yes);
    f.griglia->setActiveCell(prova::FinestraProva::riga(*f.griglia, u"Codice"_s, libera));
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabUPB"_s), 2);

    // The function-objectives come by description; the one a journal row uses stays.
    frmTabFO fo;
    EXPECT_EQ(fo.windowTitle(), u"Tabella Funzioni-Obiettivo"_s);
    GridRow alfa = fo.griglia->model().topRow(0);
    EXPECT_EQ(alfa.value(u"Descrizione"_s).toString(), u"Alfa"_s);
    // The same text was expected of the other editor, so the old messages are dropped first.
    prompt->clear();
    fo.griglia->setActiveCell(alfa);
    fo.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(prompt->last(), u"Impossibile eliminare la riga: Codice utilizzato!"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabFO"_s), 2);
}

INSTANTIATE_TEST_SUITE_P(Tipi, frmTabUPBTest, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
