/*
 * Drives the window of the causals and their template rows as a user would, through grid, toolbar
 * and account look-up, and checks the result in the cells, the prompt and the tables. Each test
 * inserts its causals first and opens the window afterwards, so the window loads them. Which rules
 * apply depends on the code: some codes are reserved and refuse template rows or deletion, others
 * are held only by the entries that use them.
 */
#include "charts/frmTabCausali.h"
#include "charts/tests/FinestraProva.h"
#include "common/widgets/DescrizioniConti.h"

using namespace Qt::StringLiterals;

namespace {

using frmTabCausaliTest = prova::FinestraProva;

// Takes the connection as an argument because, as a free function, it cannot reach the fixture's
// protected c().
void causale(db::Connection& c, const char* codice, const char* descrizione) {
    c.exec(u"INSERT INTO TabCausali (Codice, Descrizione) VALUES (?, ?)"_s,
           {QString::fromLatin1(codice), QString::fromLatin1(descrizione)});
}

TEST_P(frmTabCausaliTest, ACausalNeedsCodeAndDescription) {
    frmTabCausali f;
    GridRow r = f.griglia->addRow();
    EXPECT_FALSE(f.griglia->model().updateRow(r));
    // Both faults come in one message, code first; the check does not stop at the first one.
    EXPECT_EQ(
        prompt->last(),
        u"Attenzione, la riga contiene errori:\nIl codice è obbligatorio!\nLa descrizione è obbligatoria!\n"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabCausali"_s), 0);
}

TEST_P(frmTabCausaliTest, TemplateRowsTakeFreshNumbersAndNoneUnderReservedCodes) {
    causale(c(), "BA", "Banca");
    causale(c(), "FA", "Fattura");
    // Inserted out of order and with a gap, so neither the order of insertion nor the number of
    // rows gives the next free number.
    for (int riga : {1, 5, 2})
        c().exec(
            u"INSERT INTO TabCausaliRighe (Codice, Riga, TipoIA, flNuovo, Descrizione) VALUES ('FA', ?, 'I', "
            u"1, "
            u"'Spesa')"_s,
            {riga});
    frmTabCausali f;
    f.griglia->setActiveCell(prova::FinestraProva::riga(*f.griglia, u"Codice"_s, u"BA"_s));
    // BA is reserved: the request gives an invalid row and, as the next line shows, does so
    // without a message.
    EXPECT_FALSE(f.NuovoDettaglio().isValid());
    EXPECT_TRUE(prompt->shown().empty());

    GridRow fa = prova::FinestraProva::riga(*f.griglia, u"Codice"_s, u"FA"_s);
    QList<int> nuove;
    for (int i = 0; i < 3; ++i) {
        // Adding a row can move the active cell, so the causal is made active again before each
        // new row.
        f.griglia->setActiveCell(fa);
        GridRow n = f.NuovoDettaglio();
        ASSERT_TRUE(n.isValid());
        EXPECT_TRUE(n.value(u"flNuovo"_s).toBool());
        EXPECT_EQ(n.value(u"Codice"_s).toString(), u"FA"_s);
        nuove << n.value(u"Riga"_s).toInt();
        // Kind and description are filled in before the row is saved; its code and number are
        // already set by NuovoDettaglio.
        ASSERT_EQ(n.write(u"TipoIA"_s, u"A"_s, GridWrite::WithEvents), GridWriteResult::Stored);
        ASSERT_EQ(n.write(u"Descrizione"_s, u"Entrata"_s, GridWrite::WithEvents), GridWriteResult::Stored);
        ASSERT_TRUE(f.griglia->model().updateRow(n));
    }
    // The rows are listed by number (1, 2, 5): a new row never takes a number in use.
    EXPECT_EQ(nuove, QList<int>({6, 7, 8}));
    // The three rows inserted at the start plus the three saved in the loop.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabCausaliRighe WHERE Codice = 'FA'"_s), 6);
}

TEST_P(frmTabCausaliTest, ReservedAndUsedCausalsAreNotDeleted) {
    causale(c(), "BC", "Banca c/c");
    causale(c(), "NU", "Nuova");
    causale(c(), "US", "Usata");
    causale(c(), "SO", "Sospesi");
    c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, Causale) VALUES (2025, 1, 'US')"_s);
    frmTabCausali f;
    for (const QString& codice : {u"BC"_s, u"US"_s}) {
        // Clears the message of the previous pass; otherwise last() could still show the refusal
        // of BC while US is being checked.
        prompt->clear();
        f.griglia->setActiveCell(prova::FinestraProva::riga(*f.griglia, u"Codice"_s, codice));
        f.Toolbar_ButtonClick(u"Elimina"_s);
        EXPECT_EQ(prompt->last(), u"Impossibile eliminare la causale!"_s) << codice.toStdString();
    }
    // SO cannot be changed, but goes.
    GridRow so = prova::FinestraProva::riga(*f.griglia, u"Codice"_s, u"SO"_s);
    // Read through the model's flags, which is what a view asks before it opens an editor.
    EXPECT_FALSE(f.griglia->model().flags(so.index(u"Descrizione"_s)) & Qt::ItemIsEditable);
    for (const char* codice : {"NU", "SO"}) {
        prompt->answer(Answer::Yes);
        f.griglia->setActiveCell(
            prova::FinestraProva::riga(*f.griglia, u"Codice"_s, QString::fromLatin1(codice)));
        f.Toolbar_ButtonClick(u"Elimina"_s);
    }
    // Two of the four causals are left, and they are the reserved BC and the used US. The total
    // below rules out any other survivor.
    EXPECT_EQ(c().scalar(u"SELECT COUNT(*) FROM TabCausali WHERE Codice IN ('BC', 'US')"_s).toInt(), 2);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabCausali"_s), 2);
}

TEST_P(frmTabCausaliTest, AccountLookUpsFollowTheKindAndFlNuovo) {
    causale(c(), "FA", "Fattura");
    c().exec(
        u"INSERT INTO TabCausaliRighe (Codice, Riga, flNuovo, Descrizione, CodCdR) VALUES ('FA', 1, 1, "
        u"'Spesa', "
        u"3)"_s);
    QVariantMap chiesto;
    Seams::pickers().add(Conti::Ricerche, [&](const QVariantMap& a) -> std::optional<QVariantMap> {
        chiesto = a;
        return QVariantMap{{u"Mastro"_s, 40}, {u"Conto"_s, 2}, {u"Partita"_s, 7}};
    });
    frmTabCausali f;
    GridRow fa = prova::FinestraProva::riga(*f.griglia, u"Codice"_s, u"FA"_s);
    GridRow r = fa.children(1).at(0);
    // The row has no TipoIA yet, so the click ends with the message and the picker is not called.
    f.griglia->events().clickCellButton(r, u"DesPdcEP"_s);
    EXPECT_EQ(prompt->last(), u"Attenzione, campo tipo non selezionato!"_s);
    EXPECT_TRUE(chiesto.isEmpty());

    ASSERT_EQ(r.write(u"TipoIA"_s, u"I"_s, GridWrite::WithEvents), GridWriteResult::Stored);
    f.griglia->events().clickCellButton(r, u"DesPdcEP"_s);
    EXPECT_EQ(chiesto.value(u"HelpTipo"_s).toString(), u"PdcEP"_s);
    EXPECT_EQ(chiesto.value(u"Flag"_s).toString(), u"AC"_s);
    EXPECT_EQ(r.value(u"Partita"_s).toInt(), 7);

    // Turning flNuovo off keeps the account codes and empties the rest.
    ASSERT_EQ(r.write(u"flNuovo"_s, false, GridWrite::WithEvents), GridWriteResult::Stored);
    EXPECT_TRUE(r.value(u"Descrizione"_s).toString().isEmpty());
    EXPECT_TRUE(r.value(u"CodCdR"_s).isNull());
    EXPECT_EQ(r.value(u"Mastro"_s).toInt(), 40);
    // With flNuovo off the look-up is locked, though the account found earlier stays, while the
    // description was emptied but can still be typed.
    EXPECT_TRUE(r.isCellLocked(u"DesPdcEP"_s));
    EXPECT_FALSE(r.isCellLocked(u"Descrizione"_s));
}

INSTANTIATE_TEST_SUITE_P(Tipi, frmTabCausaliTest, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
