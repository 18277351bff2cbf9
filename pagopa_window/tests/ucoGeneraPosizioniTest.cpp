// The generation page at the keyboard and mouse, offscreen: filters typed and
// "Calcola", rows excluded with Delete, "Rateizza" and an instalment edited in
// the grid, a sheet chosen and loaded, "Genera" with the parameters typed; on
// either kind.
#include "common/db/Db.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/Biff8Prova.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/StampaValori.h"
#include "common/widgets/Grid.h"
#include "pagopa/tests/ListaGenerazioneProva.h"
#include "pagopa_window/ucoGeneraPosizioni.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Takes the generation page through its two sources, the assessments found by "Calcola" and the
// positions read from a sheet, and on to "Genera". SetUp adds two debtors and three assessments to
// the base fixture's database, and the tests compare the grid, the totals and the tables with
// them. A list has to be loaded before rows can be excluded, split into instalments or generated.
// Rows in error stay in the list and block generation until they are excluded.
class ucoGeneraPosizioniTest : public prova::ListaGenerazioneProva {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        ListaGenerazioneProva::SetUp();
        // A skip raised in the base SetUp ends that method alone, so this one has to stop by
        // itself before it uses the database.
        if (IsSkipped()) return;
        parte(1, u"Bianchi"_s, u"12345678903"_s);
        // The foreign debtor: ZZ is not a valid country code, so his row will be in error.
        parte(2, u"Nowhere"_s, u"98765432103"_s, u"EE"_s, u"ZZ"_s);
        const Amount cento = Amount::fromUnits(100);
        // What counts is the amount still to collect: 100 - 30 = 70 here, then 30 and 50 for the
        // next two, 150 in all.
        accertamento({.numReg = 1, .cliFor = 1, .registrato = cento, .riscosso = Amount::fromUnits(30)});
        accertamento({.numReg = 2, .cliFor = 1, .registrato = Amount::fromUnits(30)});
        accertamento({.numReg = 3, .cliFor = 2, .registrato = Amount::fromUnits(50)});
        pagina_ = std::make_unique<ucoGeneraPosizioni>();
        pagina_->resize(1300, 800);
        pagina_->show();
        pagina_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pagina_.get()));
    }
    // Destroys the page while the base fixture's database is still there.
    void TearDown() override { pagina_.reset(); }

    template <class T>
    T* trova(const char* nome) {
        T* w = pagina_->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // Replaces a box's text as the user does.
    void scrivi(const char* nome, const QString& testo) {
        // The box may already hold a default, such as the starting date, so it is emptied before
        // typing.
        utente::clicca(trova<QLineEdit>(nome));
        utente::premi(Qt::Key_A, Qt::ControlModifier);
        utente::premi(Qt::Key_Delete);
        utente::digita(testo);
    }
    Grid& griglia() { return *pagina_->griglia(); }
    // The modifier lets a test add a row to the selection with Ctrl instead of replacing it.
    void cliccaCella(const GridRow& r, const QString& colonna, Qt::KeyboardModifiers m = Qt::NoModifier) {
        Grid& g = griglia();
        g.view()->scrollTo(r.index(colonna));
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, m,
                          g.view()->visualRect(r.index(colonna)).center());
        utente::attendi();
    }

    UseScriptedPrompt prompt_;
    std::unique_ptr<ucoGeneraPosizioni> pagina_;
};

TEST_P(ucoGeneraPosizioniTest, FiltersCalcolaAndRowsExcluded) {
    auto* calcola = trova<QPushButton>("cmdCalcola");
    EXPECT_EQ(trova<QLineEdit>("txtDataAccDal")->text(), u"01/01/2025"_s);
    // The grid stays hidden until a calculation succeeds.
    EXPECT_FALSE(griglia().isVisible());

    // February has no 31st, so the filter is refused and no list appears.
    scrivi("txtDataAccDal", u"31/02/2025"_s);
    utente::clicca(calcola);
    EXPECT_EQ(prompt_->last(), u"Attenzione, la data iniziale non è corretta!"_s);
    EXPECT_FALSE(griglia().isVisible());

    // Assessment 2 fell due yesterday.
    c().exec(u"UPDATE Accertamenti SET DataSca = ? WHERE NumReg = 2"_s, {QDate(2025, 6, 1)});
    // The due-date box is closed while there is no list; it opens after "Calcola" below.
    EXPECT_FALSE(trova<QLineEdit>("txtDataSca")->isEnabled());
    scrivi("txtDataAccDal", u"01/01/2025"_s);
    utente::clicca(calcola);
    ASSERT_TRUE(griglia().isVisible());
    // It comes first: within a debtor the list is in due-date order.
    EXPECT_EQ(griglia().model().topRow(0).value(u"Segnalazioni"_s).toString(),
              u"Data scadenza nel passato!\r\n"_s);
    // The appearance is set on the cell that caused the message, here the due date.
    EXPECT_EQ(griglia().model().topRow(0).cellAppearance(u"DataScadenza"_s), u"Annulla"_s);
    EXPECT_TRUE(trova<QLineEdit>("txtDataSca")->isEnabled());
    EXPECT_EQ(griglia().caption(), u"Elenco Accertamenti trovati (3)"_s);
    // 70 + 30 + 50: rows in error count towards the total until they are excluded.
    EXPECT_EQ(trova<QGroupBox>("fraGenera")->title(), u"Totale: € 150,00"_s);
    // Not offered for this list of two debtors; the next test narrows the list to one and finds
    // the button.
    EXPECT_FALSE(trova<QPushButton>("cmdRateizza")->isVisible());
    EXPECT_TRUE(trova<QGroupBox>("fraParamGen")->isVisible());
    // The foreign debtor with an unknown code: its reason shown, its cell marked.
    GridRow estero = griglia().model().topRow(2);
    EXPECT_EQ(estero.value(u"Segnalazioni"_s).toString(),
              u"IdPaese (codice ISO) anagrafico non corretto!\r\n"_s);
    EXPECT_EQ(estero.cellAppearance(u"Nazione"_s), u"Annulla"_s);
    // The message column is on show because some rows have something to report.
    EXPECT_FALSE(griglia().model().columnHidden(0, u"Segnalazioni"_s));
    // One row in error is enough to block generation, and there are two here.
    EXPECT_FALSE(pagina_->lista().Generabile());

    // The two rows in error selected with the mouse and excluded with Delete.
    cliccaCella(griglia().model().topRow(0), u"Denominazione"_s);
    // Ctrl keeps the first row selected, so Delete acts on both.
    cliccaCella(griglia().model().topRow(2), u"Denominazione"_s, Qt::ControlModifier);
    prompt_->answer(Answer::Yes);
    utente::premi(Qt::Key_Delete);
    EXPECT_EQ(prompt_->shown().back().text, u"Confermi l'esclusione delle righe selezionate?"_s);
    EXPECT_EQ(griglia().caption(), u"Elenco Accertamenti trovati (1)"_s);
    // Assessment 1 alone is left: 100,00 less the 30,00 already collected.
    EXPECT_EQ(trova<QGroupBox>("fraGenera")->title(), u"Totale: € 70,00"_s);
    EXPECT_TRUE(pagina_->lista().Generabile());  // both rows in error are out

    // "No" keeps the row.
    cliccaCella(griglia().model().topRow(0), u"Denominazione"_s);
    prompt_->answer(Answer::No);
    utente::premi(Qt::Key_Delete);
    EXPECT_EQ(griglia().caption(), u"Elenco Accertamenti trovati (1)"_s);
}

TEST_P(ucoGeneraPosizioniTest, RateizzaAndAnInstalmentEdited) {
    // This code belongs to the first debtor, so assessments 1 and 2 are found, 70 + 30 = 100.
    scrivi("txtCodFiscRic_1", u"12345678903"_s);
    utente::clicca(trova<QPushButton>("cmdCalcola"));
    EXPECT_EQ(griglia().caption(), u"Elenco Accertamenti trovati (2)"_s);
    auto* rateizza = trova<QPushButton>("cmdRateizza");
    ASSERT_TRUE(rateizza->isVisible());

    // The answers are used up in the order they are queued, so they must follow the order of the
    // page's questions. The 3 gives the number of instalments, and "Quota" the text that each of
    // them starts with.
    prompt_->answer(Answer::Yes).type(u"3"_s).type(u"31/01/2026"_s).type(u"30"_s).type(u"Quota"_s);
    utente::clicca(rateizza);
    EXPECT_EQ(griglia().caption(), u"Elenco rateizzazioni calcolate"_s);
    // Grouping can no longer be changed once the instalments are calculated.
    EXPECT_FALSE(trova<QCheckBox>("chkRaggruppa")->isEnabled());
    GridRow debitore = griglia().model().topRow(0);
    EXPECT_EQ(db::Query::amountFrom(debitore.value(u"Totale"_s)), Amount::fromUnits(100));
    // The instalments are child rows; without expanding their debtor they have no place on screen
    // and could not be clicked.
    griglia().expand(debitore);
    const QVector<GridRow> rate = debitore.children(1);
    ASSERT_EQ(rate.size(), 3);
    // The instalment's number, counted from 1, is added to the typed text.
    EXPECT_EQ(rate[2].value(u"Causale"_s).toString(), u"Quota - Rata 3"_s);

    const auto importo = [&](const QString& testo) {
        cliccaCella(rate[2], u"Importo"_s);
        utente::premi(Qt::Key_F2);
        // No Delete is needed: typing replaces the selected text.
        utente::premi(Qt::Key_A, Qt::ControlModifier);
        utente::digita(testo);
        utente::premi(Qt::Key_Return);
        utente::attendi();
    };
    // The debtor owes 100,00 and the first two instalments make 66,66. A third of 33,33 gives
    // 99,99, one cent short, so the difference is reported on the debtor's row, not on the
    // instalment.
    importo(u"33,33"_s);
    EXPECT_EQ(debitore.value(u"Segnalazioni"_s).toString(),
              u"Il totale calcolato (€ 99,99) non corrisponde alla somma degli importi esigibili!\r\n"_s);
    // The row's tag and the list's flErrRate must change together: the first marks the debtor, the
    // second the whole list.
    EXPECT_EQ(debitore.tag().toString(), u"ERR"_s);
    EXPECT_TRUE(pagina_->lista().flErrRate);
    // 66,66 + 33,34 = 100,00: the right amount clears the message, the tag and the flag without a
    // new calculation.
    importo(u"33,34"_s);
    EXPECT_EQ(debitore.value(u"Segnalazioni"_s).toString(), QString());
    EXPECT_EQ(debitore.tag().toString(), QString());
    EXPECT_FALSE(pagina_->lista().flErrRate);
}

TEST_P(ucoGeneraPosizioniTest, ASheetChosenAndLoaded) {
    // Switches the page to loading from a sheet, which hides "Calcola".
    pagina_->ImpostaEdizione(true);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"posizioni.xls"_s);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first row holds the column names; the values below follow the same order.
    QVector<QVariantList> righe = {{u"TipoDebitore"_s, u"CodiceFiscale"_s, u"Denominazione"_s, u"Indirizzo"_s,
                                    u"CAP"_s, u"Localita"_s, u"Provincia"_s, u"Nazione"_s, u"Telefono"_s,
                                    u"Email"_s, u"PEC"_s, u"CodiceRiferimento"_s, u"DataScadenza"_s,
                                    u"Importo"_s, u"Causale"_s}};
    // Two positions of the same debtor, told apart by their references R0 and R1, for 10 and 20.
    // Country, telephone and the two mail addresses are left empty, and the rows are accepted all
    // the same.
    for (int i = 0; i < 2; ++i)
        righe << QVariantList{u"CF"_s,
                              u"12345678903"_s,
                              u"Rossi"_s,
                              u"Via Po 1"_s,
                              u"00100"_s,
                              u"Roma"_s,
                              u"RM"_s,
                              {},
                              {},
                              {},
                              {},
                              u"R%1"_s.arg(i),
                              QDate(2025, 9, 30),
                              10.0 * (i + 1),
                              u"Quota"_s};
    f.write(Biff8::foglio(u"Foglio1"_s, righe));
    // Closing writes out what is still buffered, before the page opens the file.
    f.close();
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    auto* elabora = trova<QPushButton>("cmdElabora");
    EXPECT_FALSE(trova<QPushButton>("cmdCalcola")->isVisible());
    // Loading has to wait until a file is chosen.
    EXPECT_FALSE(elabora->isEnabled());
    utente::clicca(trova<QPushButton>("cmdFileXLS"));
    EXPECT_EQ(trova<QLabel>("lblNomeFile2")->text(), file);
    ASSERT_TRUE(elabora->isEnabled());
    utente::clicca(elabora);
    // The chooser is shared by the whole program, so it is taken away again before the other tests
    // run.
    Seams::setFiles(nullptr);
    EXPECT_EQ(griglia().caption(), u"Elenco Posizioni Debitorie importate (2)"_s);
    // 10,00 + 20,00, the sum of the two rows of the sheet.
    EXPECT_EQ(trova<QGroupBox>("fraGenera")->title(), u"Totale: € 30,00"_s);
    EXPECT_TRUE(pagina_->actGenera->isVisible());
    // Imported positions can be generated but not split into instalments.
    EXPECT_FALSE(pagina_->actRateizza->isVisible());
}

TEST_P(ucoGeneraPosizioniTest, GeneraMakesTheFlowFromTheBoxesTyped) {
    c().exec(
        u"INSERT INTO PagoPaCfg (PagoPaCodEnte, PagoPaCodServizio, PagoPaIdGestionale, "
        u"PagoPaApplicationCode, PagoPaAuxDigit, PagoPaFlCCP, PagoPaFtpPCR) "
        u"VALUES ('1234567', '7654321', '01', '01', '3', 0, 0)"_s);
    // Only the first debtor's two assessments, neither due in the past.
    c().exec(u"DELETE FROM AccertamentiRighe WHERE NumReg = 3"_s);
    // Its rows were deleted first, then the assessment itself. With it goes the debtor whose
    // country code is wrong, which would have blocked generation.
    c().exec(u"DELETE FROM Accertamenti WHERE NumReg = 3"_s);
    pagina_->mnuGeneraPD_Click();
    utente::clicca(trova<QPushButton>("cmdCalcola"));
    ASSERT_TRUE(griglia().isVisible()) << prompt_->texts().join(u'|').toStdString();
    auto* genera = trova<QPushButton>("cmdGenera");
    ASSERT_TRUE(genera->isVisible());

    // The end of validity is too near: refused, nothing written.
    scrivi("txtDataFineValidita", u"05/06/2025"_s);
    utente::clicca(genera);
    EXPECT_EQ(prompt_->last(), u"Data di fine validità non coerente!"_s);
    // The refusal comes before any flow is stored.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PagoPA"_s), 0);

    scrivi("txtDataFineValidita", u"30/09/2025"_s);
    scrivi("txtDescrizioneFlusso", u"Quote 2025"_s);
    // Two messages are expected on success: a question to confirm, then a notice to close.
    prompt_->answer(Answer::Yes).answer(Answer::Ok);
    utente::clicca(genera);
    // If the flow is missing, the failure prints all the messages shown, which tell why it was
    // refused.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PagoPA WHERE Descrizione = 'Quote 2025'"_s), 1)
        << prompt_->texts().join(u'|').toStdString();
    // One row for each of the two assessments; grouping would have made fewer.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PagoPaRighe"_s), 2);
    // Each assessment is linked to the row made from it, so both must have a value here.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Accertamenti WHERE IdPagoPaRiga IS NOT NULL"_s), 2);
    // The button is usable again once generation is over.
    EXPECT_TRUE(genera->isEnabled());
}

// Every test of the page runs on both kinds of database, each with the kind in its name.
INSTANTIATE_TEST_SUITE_P(Tipi, ucoGeneraPosizioniTest, ::testing::Values(DbKind::File, DbKind::Server),
                         ::testing::PrintToStringParamName());

}  // namespace
