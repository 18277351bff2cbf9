// The economic/patrimonial chart window over a small chart: a cost master 60 with
// account 60.1 and its sub-accounts, a revenue master 70 and an asset master 10,
// on both kinds.

#include "charts/BilCod.h"
#include "charts/frmPdcEP.h"
#include "charts/tests/FinestraProva.h"
#include "common/widgets/DescrizioniConti.h"

using namespace Qt::StringLiterals;

namespace {

// Fills BilCod and BilCodBis with different marker texts in every row, so that a test can tell
// which of the two columns a save has touched.
class frmPdcEPTest : public prova::FinestraProva {
  protected:
    void SetUp() override {
        prova::FinestraProva::SetUp();
        // A skip raised in the base set-up ends only that function. Without this return the
        // inserts would go on with no entity behind c().
        if (IsSkipped()) return;
        // Zeros give the level: 60.0.0 is a master, 60.1.0 an account, 60.1.1 a sub-account. Each
        // master has exactly one account, numbered 1, on which partita() relies.
        for (const auto& [m, co, p, flag] :
             std::initializer_list<std::tuple<int, int, int, const char*>>{{60, 0, 0, "C"},
                                                                           {60, 1, 0, "C"},
                                                                           {60, 1, 1, "C"},
                                                                           {60, 1, 2, "C"},
                                                                           {70, 0, 0, "R"},
                                                                           {70, 1, 0, "R"},
                                                                           {70, 1, 1, "R"},
                                                                           {10, 0, 0, "A"},
                                                                           {10, 1, 0, "A"},
                                                                           {10, 1, 1, "A"}})
            c().exec(
                u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Flag, Descrizione, BilCod, BilCodBis) "
                "VALUES (?, ?, ?, ?, ?, 'VECCHIO', 'NUOVO')"_s,
                {m, co, p, QString::fromLatin1(flag), u"Conto %1.%2.%3"_s.arg(m).arg(co).arg(p)});
    }
    // The sub-account m.1.p.
    static GridRow partita(Grid& g, int mastro, int numero) {
        // Goes down from the master to its first account and looks for the number among the
        // sub-accounts there. The result is an invalid row if nothing matches.
        for (const GridRow& r : g.model().buffer().topRows())
            if (r.value(u"Mastro"_s).toInt() == mastro)
                for (const GridRow& p : r.children(1)[0].children(2))
                    if (p.value(u"Partita"_s).toInt() == numero) return p;
        return {};
    }
};

TEST_P(frmPdcEPTest, ASubAccountWithJournalRowsKeepsItsCodeAndFlags) {
    c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg) VALUES (2025, 1)"_s);
    c().exec(
        u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita) VALUES (2025, 1, 1, 60, 1, 1)"_s);
    // The window is created after the journal row has been inserted, so it opens on a chart where
    // 60.1.1 is already in use.
    frmPdcEP f;
    GridRow usata = partita(*f.griglia, 60, 1);
    f.griglia->setActiveCell(usata);
    for (const char* col : {"Partita", "FlagCF", "FlCassa", "FlIva", "FlMovFin"})
        EXPECT_FALSE(modificabile(*f.griglia, usata, QString::fromLatin1(col))) << col;
    // The balance sheet column is asked of the window because its name depends on the working
    // year.
    for (const QString& col : {u"Descrizione"_s, f.ColonnaBilCod(), u"AnnoIni"_s})
        EXPECT_TRUE(modificabile(*f.griglia, usata, col)) << col.toStdString();
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(prompt->last(), u"Non è possibile cancellare una riga che contiene altre voci!"_s);

    // The sub-account beside it has no movements: everything can change, and it goes.
    GridRow libera = partita(*f.griglia, 60, 2);
    f.griglia->setActiveCell(libera);
    EXPECT_TRUE(modificabile(*f.griglia, libera, u"FlCassa"_s));
    // The answer is queued before the click, since the question is put while Elimina is running.
    prompt->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    // Master 60 started with four rows: 60.0.0, 60.1.0, 60.1.1 and 60.1.2. Three left means that
    // the refused deletion removed nothing and the confirmed one removed a single row.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PianoDeiContiEP WHERE Mastro = 60"_s), 3);
}

TEST_P(frmPdcEPTest, FlagRulesClearTheFlagsThatExcludeEachOther) {
    c().exec(
        u"UPDATE PianoDeiContiEP SET FlagCF = 'C', FlIva = 1, FlOrdine = 1, FlMovRes = 1 WHERE Mastro = 60 "
        "AND Partita = 1"_s);
    c().exec(
        u"UPDATE PianoDeiContiEP SET FlMovFin = 1, Tipo = 'U', Titolo = 1, Categoria = 2, Capitolo = 3, "
        "Voce = 4 WHERE Mastro = 60 AND Partita = 2"_s);
    frmPdcEP f;
    GridRow cassa = partita(*f.griglia, 60, 1);
    f.griglia->setActiveCell(cassa);
    // Written with events, because clearing the other flags is a reaction to the change of this
    // cell. FlMovFin was not set on this row, so its check only shows that it is not switched on.
    scrivi(cassa, u"FlCassa"_s, true);
    EXPECT_TRUE(cassa.value(u"FlagCF"_s).isNull());
    for (const char* col : {"FlIva", "FlOrdine", "FlMovRes", "FlMovFin"})
        EXPECT_FALSE(cassa.value(QString::fromLatin1(col)).toBool()) << col;
    EXPECT_TRUE(cassa.value(u"FlCassa"_s).toBool());

    // The residue flag of a row with financial movements stays; unticking these
    // removes the tie to the financial account.
    GridRow fin = partita(*f.griglia, 60, 2);
    f.griglia->setActiveCell(fin);
    EXPECT_FALSE(modificabile(*f.griglia, fin, u"FlMovRes"_s));
    // Gives the description of the tie a text, so that there is something to empty when FlMovFin
    // is unticked.
    fin.setValue(u"DesPdcF"_s, u"U 1.2.3.4 - Spese"_s);
    scrivi(fin, u"FlMovFin"_s, false);
    EXPECT_EQ(fin.value(u"DesPdcF"_s).toString(), QString());
    // The five parts of the financial code must go back to NULL, not to 0 or an empty text.
    for (const char* col : {"Tipo", "Titolo", "Categoria", "Capitolo", "Voce"})
        EXPECT_TRUE(fin.value(QString::fromLatin1(col)).isNull()) << col;
    EXPECT_TRUE(modificabile(*f.griglia, fin, u"FlMovRes"_s));
}

TEST_P(frmPdcEPTest, TheBalanceSheetCodeOfTheWorkingYearsScheme) {
    struct Caso {
        int anno;
        const char* scritta;
        const char* intatta;
    };
    // The two years on either side of the change of scheme: 2015 writes BilCod and leaves
    // BilCodBis alone, 2016 does the reverse.
    for (const Caso& k : {Caso{2015, "BilCod", "BilCodBis"}, Caso{2016, "BilCodBis", "BilCod"}}) {
        // Set before the window is built, and each pass builds its own window, so no window sees
        // the year change while it is open.
        Globale::Run().AnnoCorrente = k.anno;
        // Puts the markers back. The 2015 pass leaves 9A in BilCod of 60.1.1, and without this the
        // 2016 pass would find 9A where it expects the untouched VECCHIO.
        c().exec(u"UPDATE PianoDeiContiEP SET BilCod = 'VECCHIO', BilCodBis = 'NUOVO'"_s);
        const QString scritta = QString::fromLatin1(k.scritta), intatta = QString::fromLatin1(k.intatta);
        frmPdcEP f;
        EXPECT_EQ(f.ColonnaBilCod(), scritta);
        GridRow r = partita(*f.griglia, 60, 1);
        f.griglia->setActiveCell(r);
        scrivi(r, scritta, u"9A"_s);
        ASSERT_TRUE(f.griglia->model().updateRow(r)) << prompt->last().toStdString();
        const QString dove = u" FROM PianoDeiContiEP WHERE Mastro = 60 AND Conto = 1 AND Partita = 1"_s;
        EXPECT_EQ(c().scalar(u"SELECT "_s + scritta + dove).toString(), u"9A"_s) << k.anno;
        EXPECT_EQ(c().scalar(u"SELECT "_s + intatta + dove).toString(),
                  intatta == u"BilCod" ? u"VECCHIO"_s : u"NUOVO"_s);
    }
    // From 2016 the former extraordinary items are refused.
    GridRow r;
    // The year is still 2016 from the last pass of the loop, hence BilCodBis below.
    frmPdcEP f;
    r = partita(*f.griglia, 60, 1);
    f.griglia->setActiveCell(r);
    scrivi(r, u"BilCodBis"_s, u"20"_s);
    EXPECT_FALSE(f.griglia->model().updateRow(r));
    EXPECT_EQ(prompt->last(), u"Attenzione, la riga contiene errori:\n"_s +
                                  BilCod::Controlla(u"20"_s, 2016, false) + u"\n"_s);
    // The text expected above comes from Controlla itself, so it would also match if Controlla
    // returned nothing; this line proves that a reason is really given.
    EXPECT_TRUE(prompt->last().contains(u"D.Lgs. n. 139/2015"_s));
    // Drops the refused edit, so the moves to other rows below start without a pending change.
    f.griglia->cancelActive();

    // The list offered follows the nature of the active sub-account.
    for (const auto& [mastro, lista] : {std::pair{70, BilCod::kListaCE}, std::pair{10, BilCod::kListaSP}}) {
        f.griglia->setActiveCell(partita(*f.griglia, mastro, 1));
        EXPECT_EQ(f.ListaBilCod(), lista);
        // The value list is fetched under BilCod although in 2016 the code is written to
        // BilCodBis. Its size must match the list for the active row: kListaCE under the revenue
        // master 70, kListaSP under the asset master 10.
        EXPECT_EQ(f.griglia->model().valueList(u"BilCod"_s).count(), BilCod::Lista(lista).size());
    }
}

TEST_P(frmPdcEPTest, TheClearingAccountMustHaveNoFinancialMovements) {
    // One financial account of nature D and one of nature A. Sub-account 60.1.1 is tied to the
    // first and 60.1.2 to the second, which decides whether a clearing account may be looked up.
    c().exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Natura) "
        "VALUES ('U', 7, 1, 1, 1, 'D'), ('U', 1, 1, 1, 1, 'A')"_s);
    c().exec(
        u"UPDATE PianoDeiContiEP SET FlMovFin = 1, Tipo = 'U', Titolo = 7, Categoria = 1, Capitolo = 1, "
        "Voce = 1 WHERE Mastro = 60 AND Partita = 1"_s);
    c().exec(
        u"UPDATE PianoDeiContiEP SET FlMovFin = 1, Tipo = 'U', Titolo = 1, Categoria = 1, Capitolo = 1, "
        "Voce = 1 WHERE Mastro = 60 AND Partita = 2"_s);
    std::vector<QVariantMap> ricerche;
    QVariantMap scelta{{u"Mastro"_s, 10}, {u"Conto"_s, 1}, {u"Partita"_s, 1}, {u"FlMovFin"_s, true}};
    // Stands in for the search dialog: it notes each request and returns the current value of
    // scelta. As scelta is captured by reference, the test changes the next answer by editing the
    // map.
    Seams::pickers().add(Conti::Ricerche, [&](const QVariantMap& a) -> std::optional<QVariantMap> {
        ricerche.push_back(a);
        return scelta;
    });
    frmPdcEP f;
    GridRow corrente = partita(*f.griglia, 60, 2);
    f.dbgPdcEP_ClickCellButton(corrente, u"DesPdcEPPdG"_s);
    EXPECT_TRUE(ricerche.empty()) << "a tie to a financial account of nature A takes no clearing account";

    GridRow giro = partita(*f.griglia, 60, 1);
    f.dbgPdcEP_ClickCellButton(giro, u"DesPdcEPPdG"_s);
    ASSERT_EQ(ricerche.size(), 1u);
    EXPECT_EQ(ricerche[0].value(u"Tipo"_s).toString(), u"P"_s);
    EXPECT_EQ(prompt->last(),
              u"Attenzione, occorre selezionare un conto non abilitato alla contabilità finanziaria"_s);
    // The refused choice must leave the row as it was, with no part of the clearing account filled
    // in.
    EXPECT_TRUE(giro.value(u"PdGMastro"_s).isNull());

    // The same account 10.1.1 is offered again with only this flag changed, so the flag alone
    // explains why it is now accepted.
    scelta[u"FlMovFin"_s] = false;
    f.dbgPdcEP_ClickCellButton(giro, u"DesPdcEPPdG"_s);
    EXPECT_EQ(giro.value(u"PdGMastro"_s).toInt(), 10);
    EXPECT_EQ(giro.value(u"PdGPartita"_s).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Tipi, frmPdcEPTest, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
