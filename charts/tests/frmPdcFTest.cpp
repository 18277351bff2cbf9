// The financial chart window over a small chart: E 1 (titles), 1.2 (category),
// 1.2.3 (chapter) and its items, on both kinds.

#include "body/Sincronizzazione.h"
#include "body/claEsercizio.h"
#include "charts/frmPdcF.h"
#include "charts/tests/FinestraProva.h"
#include "common/widgets/DescrizioniConti.h"

#include <QAction>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// First line of the message that refuses a row; each fault follows on a line of its own, closed by
// a line break.
const QString kErrori = u"Attenzione, la riga contiene errori:\n"_s;

class frmPdcFTest : public prova::FinestraProva {
  protected:
    void SetUp() override {
        prova::FinestraProva::SetUp();
        // Without this return a skipped test would go on to insert rows with no entity open.
        if (IsSkipped()) return;
        conto("E", 1, 0, 0, 0, "A", "Entrate correnti");
        conto("E", 1, 2, 0, 0, "A", "Tributi");
        conto("E", 1, 2, 3, 0, "A", "Tasse");
        conto("E", 1, 2, 3, 1, "A", "Tassa annuale");
        conto("U", 7, 0, 0, 0, "D", "Partite di giro");
        conto("U", 7, 1, 0, 0, "D", "Ritenute");
        conto("U", 7, 1, 1, 0, "D", "Ritenute erariali");
        conto("U", 7, 1, 1, 1, "D", "Ritenute IRPEF");
        conto("E", 9, 0, 0, 0, "X", "Titolo tecnico");
    }
    void TearDown() override {
        // The working year and the synchronisation switch are global and outlive the window. Left
        // set, MovCapitoli or the role of the body would change the outcome of the next test in
        // the same process.
        Globale::Esercizio().Clear();
        claSincro::SincroAttivo() = false;
        prova::FinestraProva::TearDown();
    }
    void conto(const char* tipo, int titolo, int categoria, int capitolo, int voce, const char* natura,
               const char* descrizione) {
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Natura, Descrizione) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
            {QString::fromLatin1(tipo), titolo, categoria, capitolo, voce, QString::fromLatin1(natura),
             QString::fromLatin1(descrizione)});
    }
    // The body's part in the synchronisation of the chart: 1 parent, 2 child; the
    // rows copied to the children are listed in `copiate` ("table key").
    void sincro(int tipo) {
        // A later call replaces both functions, which lets one test play the parent first and then
        // the child. copiate is not emptied by it.
        claSincro::SincroAttivo() = true;
        tabelle->sincronizzaTabella = [this](const QString& t, const QVariant& k) {
            copiate << t + u' ' + k.toString();
        };
        // Answers yes only for this table and only for the role given. The role is captured by
        // value because the function is called long after sincro() has returned.
        tabelle->ctrlTabellaSincro = [tipo](const QString& t, int k) {
            return t == u"PianoDeiContiF" && k == tipo;
        };
    }
    QStringList copiate;

    // Searches the rows the window shows, not the table, so an invalid row also tells that a title
    // is hidden. Side and number are both compared, as either side can have the same number.
    static GridRow titolo(Grid& g, const char* tipo, int numero) {
        for (const GridRow& r : g.model().buffer().topRows())
            if (r.value(u"Tipo"_s).toString() == QLatin1String(tipo) &&
                r.value(u"Titolo"_s).toInt() == numero)
                return r;
        return {};
    }
    // E 1.2.3: title, category, chapter.
    static GridRow capitolo(Grid& g) { return titolo(g, "E", 1).children(1)[0].children(2)[0]; }
};

TEST_P(frmPdcFTest, RowChecksCollectTheFaultsAndLowerRowsTakeTheirTitlesSideAndNature) {
    frmPdcF f;
    // An item under E 1.2.3 without its number.
    f.griglia->setActiveCell(capitolo(*f.griglia));
    // The argument is the level: 0 title, 1 category, 2 chapter, 3 item. The new row goes under
    // the active one, so the chapter has to be made active first.
    GridRow voce = f.NuovaRiga(3);
    ASSERT_TRUE(voce.isValid());
    scrivi(voce, u"Descrizione"_s, u"Nuova"_s);
    EXPECT_FALSE(f.griglia->model().updateRow(voce));
    EXPECT_EQ(prompt->last(), kErrori + u"Titolo/Categoria/Capitolo/Voce sono obbligatori!\n"_s);
    // The refused row is still being edited; it is dropped before the next new row is started.
    f.griglia->cancelActive();

    // A title numbered 0.
    GridRow nuovo = f.NuovaRiga(0);
    scrivi(nuovo, u"Tipo"_s, u"U"_s);
    scrivi(nuovo, u"Natura"_s, u"A"_s);
    // A 0 is a value, though a wrong one: it is reported as entered wrongly, while the empty
    // number of the item above was reported as required.
    scrivi(nuovo, u"Titolo"_s, 0);
    EXPECT_FALSE(f.griglia->model().updateRow(nuovo));
    EXPECT_EQ(prompt->last(), kErrori + u"Titolo/Categoria/Capitolo/Voce sono inseriti in modo errato!\n"_s);
    f.griglia->cancelActive();

    // A category takes its title's side and nature, whatever was typed.
    f.griglia->setActiveCell(titolo(*f.griglia, "E", 1));
    GridRow categoria = f.NuovaRiga(1);
    scrivi(categoria, u"Categoria"_s, 4);
    scrivi(categoria, u"Descrizione"_s, u"Contributi"_s);
    // Set the wrong way round on purpose: the title is E with nature A. Saving must overwrite both
    // values, so the row is found as E 1.4 with nature A.
    categoria.setValue(u"Tipo"_s, u"U"_s);
    categoria.setValue(u"Natura"_s, u"C"_s);
    EXPECT_TRUE(f.griglia->model().updateRow(categoria)) << prompt->last().toStdString();
    EXPECT_EQ(
        c().scalar(u"SELECT Natura FROM PianoDeiContiF WHERE Tipo = 'E' AND Titolo = 1 AND Categoria = 4 "
                   "AND Capitolo = 0 AND Voce = 0"_s)
            .toString(),
        u"A"_s);
    // Makes sure that no row was saved under the side that had been set by hand.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PianoDeiContiF WHERE Tipo = 'U' AND Categoria = 4"_s), 0);
}

TEST_P(frmPdcFTest, TitlesOfNatureXAreNotShownAndCodesOfRowsWithRowsUnderThemAreLocked) {
    frmPdcF f;
    EXPECT_FALSE(titolo(*f.griglia, "E", 9).isValid());
    // The table holds three titles; E 9 is left out, so E 1 and U 7 remain.
    EXPECT_EQ(f.griglia->model().topRowCount(), 2);

    GridRow e1 = titolo(*f.griglia, "E", 1);
    f.griglia->setActiveCell(e1);
    for (const char* col : {"Tipo", "Natura", "Titolo"})
        EXPECT_FALSE(modificabile(*f.griglia, e1, QString::fromLatin1(col))) << col;
    EXPECT_TRUE(modificabile(*f.griglia, e1, u"Descrizione"_s));
    // A title without categories keeps its side and nature editable.
    c().exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Natura) "
        "VALUES ('U', 2, 0, 0, 0, 'B')"_s);
    // A second window, because f was opened before U 2 was inserted.
    frmPdcF g;
    GridRow u2 = titolo(*g.griglia, "U", 2);
    g.griglia->setActiveCell(u2);
    EXPECT_TRUE(modificabile(*g.griglia, u2, u"Tipo"_s));
    EXPECT_TRUE(modificabile(*g.griglia, u2, u"Natura"_s));
}

TEST_P(frmPdcFTest, DeletingRefusesRowsWithRowsUnderThemAndAccountsInUse) {
    c().exec(u"INSERT INTO Impegni (Anno, NumReg) VALUES (2025, 1)"_s);
    c().exec(
        u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce) "
        "VALUES (2025, 1, 1, 'U', 7, 1, 1, 1)"_s);
    // Acting as the parent makes any copying visible in copiate, so the test can also show that
    // refused deletions copy nothing.
    sincro(1);
    frmPdcF f;
    f.griglia->setActiveCell(capitolo(*f.griglia));
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(prompt->last(), u"Non è possibile cancellare una riga che contiene altre voci!"_s);

    GridRow usata = titolo(*f.griglia, "U", 7).children(1)[0].children(2)[0].children(3)[0];
    f.griglia->setActiveCell(usata);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(prompt->last(),
              u"Attenzione, l'operazione richiesta viola le regole di relazione fra le tabelle!"_s);
    // All nine rows are still there after the two refusals.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PianoDeiContiF"_s), 9);
    EXPECT_TRUE(copiate.isEmpty());

    // A free item goes, and so it does from the child bodies.
    prompt->answer(Answer::Yes);
    f.griglia->setActiveCell(capitolo(*f.griglia).children(3)[0]);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PianoDeiContiF"_s), 8);
    // The key sent to the children joins side and numbers with dots. One entry in the list means
    // that the deletion was passed on once.
    EXPECT_EQ(copiate, QStringList{u"PianoDeiContiF E.1.2.3.1"_s});
}

TEST_P(frmPdcFTest, AParentBodyCopiesEachSavedRowAndAChildBodyOnlyShows) {
    sincro(1);
    {
        // The parent's window lives in a block of its own, so it is gone before the body becomes a
        // child.
        frmPdcF f;
        f.griglia->setActiveCell(capitolo(*f.griglia));
        GridRow voce = f.NuovaRiga(3);
        scrivi(voce, u"Voce"_s, 4);
        scrivi(voce, u"Descrizione"_s, u"Diritti"_s);
        ASSERT_TRUE(f.griglia->model().updateRow(voce));
        EXPECT_EQ(copiate, QStringList{u"PianoDeiContiF E.1.2.3.4"_s});
        f.close();  // each row went already: nothing is copied again on closing
        EXPECT_EQ(copiate.size(), 1);
    }

    sincro(2);
    frmPdcF figlio;
    EXPECT_TRUE(figlio.windowTitle().endsWith(u" (tabella sincronizzata)"_s));
    // The child's window offers no commands at all, and the checks below show cells locked both on
    // a title and on an item.
    EXPECT_TRUE(figlio.Toolbar->actions().isEmpty());
    GridRow e1 = titolo(*figlio.griglia, "E", 1);
    for (const char* col : {"Descrizione", "Tipo"})
        EXPECT_FALSE(modificabile(*figlio.griglia, e1, QString::fromLatin1(col))) << col;
    // This item has neither rows under it nor movements, so only the role of the body can be what
    // locks its description.
    EXPECT_FALSE(modificabile(*figlio.griglia, capitolo(*figlio.griglia).children(3)[0], u"Descrizione"_s));
}

TEST_P(frmPdcFTest, ChaptersCarryTheLinksOnlyInAYearThatBooksByChapter) {
    for (bool perCapitolo : {false, true}) {
        // Set before the window is built, as the layout of its bands depends on it.
        Globale::Esercizio().MovCapitoli = perCapitolo;
        frmPdcF f;
        const GridBuffer& b = f.griglia->model().buffer();
        EXPECT_EQ(b.linesOf(2), perCapitolo ? 2 : 1);
        // colIndex is negative when the band lacks the column, so the link must be absent in a
        // year that books by item. Items keep their two lines in both years.
        EXPECT_EQ(b.colIndex(2, u"DesPdcEP"_s) >= 0, perCapitolo);
        EXPECT_EQ(f.Registrabile(capitolo(*f.griglia)), perCapitolo);
        EXPECT_EQ(b.linesOf(3), 2);
    }
}

TEST_P(frmPdcFTest, TheTwinLookUpServesOnlyClearingRowsAndTakesTheOtherSidesItems) {
    std::vector<QVariantMap> ricerche;
    std::optional<QVariantMap> scelta = QVariantMap{
        {u"Tipo"_s, u"E"_s}, {u"Titolo"_s, 6}, {u"Categoria"_s, 1}, {u"Capitolo"_s, 1}, {u"Voce"_s, 0}};
    Seams::pickers().add(Conti::Ricerche, [&](const QVariantMap& a) {
        ricerche.push_back(a);
        return scelta;
    });
    frmPdcF f;
    GridRow corrente = capitolo(*f.griglia).children(3)[0];
    f.dbgPdcF_ClickCellButton(corrente, u"DesPdcFPdG"_s);
    EXPECT_TRUE(ricerche.empty());

    GridRow giro = titolo(*f.griglia, "U", 7).children(1)[0].children(2)[0].children(3)[0];
    f.dbgPdcF_ClickCellButton(giro, u"DesPdcFPdG"_s);
    ASSERT_EQ(ricerche.size(), 1u);
    // The row is on side U, so the search is limited to side E, with the same nature D.
    EXPECT_EQ(ricerche[0].value(u"Tipo"_s).toString(), u"E"_s);
    EXPECT_EQ(ricerche[0].value(u"Natura"_s).toString(), u"D"_s);
    EXPECT_TRUE(giro.value(u"PdGTipo"_s).isNull()) << "a chapter is no item in a year that books by item";

    (*scelta)[u"Voce"_s] = 2;
    f.dbgPdcF_ClickCellButton(giro, u"DesPdcFPdG"_s);
    EXPECT_EQ(giro.value(u"PdGTipo"_s).toString(), u"E"_s);
    EXPECT_EQ(giro.value(u"PdGVoce"_s).toInt(), 2);
    // Delete on the link empties it and its five codes.
    giro.setValue(u"DesPdcFPdG"_s, u"E 6.1.1.2 - Ritenute"_s);
    // The key acts on the active cell, so the column has to be given along with the row. The text
    // was put in by hand just above to have something to delete.
    f.griglia->setActiveCell(giro, u"DesPdcFPdG"_s);
    // True means that the window has dealt with the key itself.
    EXPECT_TRUE(f.dbgPdcF_KeyDown(Qt::Key_Delete));
    EXPECT_TRUE(giro.value(u"PdGTipo"_s).isNull());
    EXPECT_TRUE(giro.value(u"PdGVoce"_s).isNull());
}

INSTANTIATE_TEST_SUITE_P(Tipi, frmPdcFTest, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
