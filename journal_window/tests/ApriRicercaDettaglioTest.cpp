// The pickers of the entry rows, offscreen, with the pickers scripted.

#include "body/frmTabIvaCod.h"
#include "common/run/Anagrafiche.h"
#include "common/run/Errors.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/ServiziDiProva.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "journal_window/frmDettaglio.h"
#include "journal_window/tests/RipartizioneProva.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Drives frmDettaglio over the test document while a script stands in for the search windows. A
// test puts the answer for a window into scelte_ under that window's name, opens the picker, then
// reads the row and the calls the script recorded.
class ApriRicercaDettaglio : public prova::RipartizioneProva {
  protected:
    void SetUp() override {
        // The application must exist before the page, since Qt allows no widget without it.
        testing_app::assicuraApplicazione();
        RipartizioneProva::SetUp();
        if (IsSkipped()) return;
        picker().add(Anagrafiche::FinestraCliFor, {});  // the registry window is in this build
        // Reads scelte_ at each call, so a test can change an answer between two picks. A window
        // without an entry answers with an empty map, which stands for nothing chosen.
        picker().risposta = [this](const QString& nome, const QVariantMap&) -> std::optional<QVariantMap> {
            return scelte_.value(nome);
        };
        pagina_ = std::make_unique<frmDettaglio>(doc());
    }
    void TearDown() override {
        // The page goes before the base class takes down the document it was built on.
        pagina_.reset();
        RipartizioneProva::TearDown();
    }

    // A row being typed, with these values.
    GridRow nuova(const QVariantMap& valori = {}) {
        // The values are set one by one in the order of their keys, not in the order a test lists
        // them.
        GridRow r = doc().Righe.addRow(0);
        for (auto it = valori.begin(); it != valori.end(); ++it) r.setValue(it.key(), it.value());
        return r;
    }
    // What the search window gives for an account of the chart.
    static QVariantMap conto(prova::ContoProva k, const char* flag, const char* flagCF = "",
                             bool movFin = false, const char* tipo = "") {
        QVariantMap m{{u"Mastro"_s, k.m},
                      {u"Conto"_s, k.c},
                      {u"Partita"_s, k.p},
                      {u"Descrizione"_s, u"Conto"_s},
                      {u"Flag"_s, QString::fromLatin1(flag)},
                      {u"FlagCF"_s, QString::fromLatin1(flagCF)},
                      {u"FlMovFin"_s, movFin},
                      {u"FlOrdine"_s, false},
                      {u"Tipo"_s, QString::fromLatin1(tipo)}};
        // Chapter fields are added only when a kind is given, so other accounts come without them.
        if (*tipo) m.insert(capitolo(tipo));
        return m;
    }
    QVector<QVariantMap> ricerche() { return picker().di(Conti::Ricerche); }

    QHash<QString, QVariantMap> scelte_;
    std::unique_ptr<frmDettaglio> pagina_;
};

TEST_P(ApriRicercaDettaglio, TextTypedInAnEmptyAccountIsTheSearchText) {
    // The editor exists only while the grid is shown and a cell is in edit.
    pagina_->show();
    Grid* g = pagina_->findChild<Grid*>(u"dbgRighe"_s);
    ASSERT_NE(g, nullptr);
    GridRow r = g->addRow(0);
    g->setActiveCell(r, u"DesPdcEP"_s);
    g->view()->edit(r.index(u"DesPdcEP"_s));
    ASSERT_TRUE(g->isEditing());
    // Looked up under the viewport, and the keys are sent straight to it, so this test does not
    // depend on the window having the focus.
    auto* editor = g->view()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, u"cancelleria"_s);
    QTest::keyClick(editor, Qt::Key_F9);
    ASSERT_EQ(ricerche().size(), 1);
    EXPECT_EQ(ricerche()[0].value(u"HelpTipo"_s), u"PdcEP"_s);
    EXPECT_EQ(ricerche()[0].value(u"Ricerca"_s), u"cancelleria"_s);
    // Nothing chosen: the text is not kept.
    EXPECT_FALSE(g->isEditing());
    // The script has no answer here, so the typed text must vanish with the editor and not pass
    // for an account.
    EXPECT_TRUE(r.value(u"DesPdcEP"_s).toString().isEmpty());
}

// Text typed into an account cell and confirmed with Enter, or followed by a click
// on the cell's button (in sight while typing), is the picker's search text; the
// account chosen there is kept.
TEST_P(ApriRicercaDettaglio, TypedAccountIsUsedOnEnterOrTheButton) {
    pagina_->show();
    pagina_->activateWindow();
    // The input below goes to whichever widget has the focus, so the window has to be active
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(pagina_.get()));
    Grid* g = pagina_->findChild<Grid*>(u"dbgRighe"_s);
    ASSERT_NE(g, nullptr);
    scelte_[Conti::Ricerche] = conto(prova::kRicavo, "R");
    const struct {
        const char* testo;
        bool pulsante;
    } casi[] = {{"cancelleria", false}, {"banca", true}};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.testo);
        // Forgets the calls of the previous case, so that the count of one below refers to this
        // case alone.
        picker().chiamate.clear();
        GridRow r = g->addRow(0);
        const QRect cella = g->view()->visualRect(r.index(u"DesPdcEP"_s));
        ASSERT_TRUE(cella.isValid());
        // Clicks 4 pixels inside the left edge to start typing; the button is hit 4 pixels inside
        // the right edge.
        utente::clicca(g->view()->viewport(), QPoint(cella.left() + 4, cella.center().y()));
        utente::digita(QString::fromLatin1(caso.testo));
        ASSERT_TRUE(g->isEditing());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // The editor leaves the cell's button uncovered.
        EXPECT_LT(editor->geometry().right(), cella.right() - 8);
        if (caso.pulsante)
            utente::clicca(g->view()->viewport(), QPoint(cella.right() - 4, cella.center().y()));
        else
            utente::premi(Qt::Key_Return);
        // Gives events still in the queue a chance to run before the calls are counted.
        QTest::qWait(20);
        // Exactly one: leaving the editor and pressing the button must not each open the picker.
        ASSERT_EQ(ricerche().size(), 1);
        EXPECT_EQ(ricerche()[0].value(u"Ricerca"_s).toString(), QString::fromLatin1(caso.testo));
        EXPECT_EQ(r.value(u"Partita"_s).toInt(), prova::kRicavo.p);
        // Mastro, Conto and Partita joined by dots, then the description, which conto() sets to
        // the word Conto.
        EXPECT_EQ(r.value(u"DesPdcEP"_s).toString(), u"70.1.1 - Conto"_s);
        // Drops the row in progress, so the next case starts on a new one.
        g->cancelActive();
    }
}

TEST_P(ApriRicercaDettaglio, TheChosenAccountWritesWhatFollowsFromIt) {
    // A revenue account turns a debit row into a credit one, with its chapter.
    GridRow r = nuova({{u"Segno"_s, u"D"_s}, {u"CliFor"_s, 4}, {u"DesCliFor"_s, u"x"_s}});
    // Flag R is the revenue account, and movFin with kind E brings the chapter along.
    scelte_[Conti::Ricerche] = conto(prova::kRicavo, "R", "", true, "E");
    pagina_->ApriRicercaDettaglio(r, u"DesPdcEP"_s);
    EXPECT_EQ(r.value(u"Segno"_s).toString(), u"A"_s);
    EXPECT_EQ(r.value(u"DesPdcEP"_s).toString(), u"70.1.1 - Conto"_s);
    EXPECT_EQ(r.value(u"Partita"_s).toInt(), 1);
    EXPECT_TRUE(r.value(u"FlMovFin"_s).toBool());
    EXPECT_EQ(r.value(u"Tipo"_s).toString(), u"E"_s);
    EXPECT_EQ(r.value(u"CliFor"_s).toInt(), 0);  // not a party account

    // Under an opening entry no row moves the financial accounting.
    doc().Testa.Causale = u"BA"_s;
    // The scripted account still has movFin set, so the false below can come only from the
    // heading's Causale.
    GridRow ba = nuova();
    pagina_->ApriRicercaDettaglio(ba, u"DesPdcEP"_s);
    EXPECT_FALSE(ba.value(u"FlMovFin"_s).toBool());
    EXPECT_EQ(ba.value(u"Partita"_s).toInt(), 1);
}

// The row stands for the supplier of the purchase and the chosen account has FlagCF C. Answering
// No must leave the row exactly as it was, with no account written.
TEST_P(ApriRicercaDettaglio, ThePartyRowOfAPurchaseAsksBeforeTakingACustomersAccount) {
    registrazioneIVA("F");
    GridRow r = nuova({{u"FlagCF"_s, u"F"_s}, {u"CliFor"_s, 1}, {u"CliForIVA"_s, 1}, {u"Segno"_s, u"A"_s}});
    scelte_[Conti::Ricerche] = conto(prova::kCliente, "A", "C");
    // The answer is set beforehand, because the question comes up inside the call below.
    prompt_->answer(Answer::No);
    pagina_->ApriRicercaDettaglio(r, u"DesPdcEP"_s);
    EXPECT_EQ(prompt_->last(), u"Attenzione, il conto selezionato non è un conto Fornitori. Confermi?"_s);
    EXPECT_EQ(prompt_->shown().back().icon, Icon::Warning);
    EXPECT_EQ(r.value(u"Partita"_s).toInt(), 0);
    EXPECT_EQ(r.value(u"FlagCF"_s).toString(), u"F"_s);
}

// A cost account takes the default activity code if the table has one, otherwise the row's own
// code stays; an account with flag A clears it.
TEST_P(ApriRicercaDettaglio, ActivityCodeOfSeparateAccounting) {
    Globale::Esercizio().GestSep = true;
    auto tabelle = std::make_shared<testing_servizi::Tabelle>();
    Servizi::InUso<ServiziTabelle> uso(tabelle);
    for (int predefinita : {0, 3}) {
        SCOPED_TRACE(predefinita);
        tabelle->tabelleCodici = [predefinita](const QString& t, bool) {
            // Without a default the row keeps its 2; with 3 marked as default, the pick replaces 2
            // with 3.
            QVector<VoceCodice> v{{QVariant(2), u"Attività 2"_s}, {QVariant(3), u"Attività 3"_s}};
            v[1].flDefault = predefinita == 3;
            return t == u"TabSep" ? v : QVector<VoceCodice>{};
        };
        // Emptied so that the codes of the previous round, with their default, are not still in
        // the list.
        doc().Righe.valueList(u"TabSep"_s).clear();
        GridRow r = nuova({{u"CodSep"_s, 2}});
        scelte_[Conti::Ricerche] = conto(prova::kCosto, "C");
        pagina_->ApriRicercaDettaglio(r, u"DesPdcEP"_s);
        EXPECT_EQ(r.value(u"CodSep"_s).toInt(), predefinita == 0 ? 2 : 3);
        EXPECT_EQ(r.value(u"Segno"_s).toString(), u"D"_s);
        scelte_[Conti::Ricerche] = conto(prova::kPatrimonio, "A");
        pagina_->ApriRicercaDettaglio(r, u"DesPdcEP"_s);
        // Picked on the same row, so the code written a moment ago must be removed, to null and
        // not to zero.
        EXPECT_TRUE(r.value(u"CodSep"_s).isNull());
    }
}

// The account already on the row decides which picker may open: an empty row accepts a party, a
// party row refuses a VAT code, and a cost row refuses a party but accepts a VAT code.
TEST_P(ApriRicercaDettaglio, PartyAndVatCodePickersByTheRowsAccount) {
    scelte_[Anagrafiche::FinestraCliFor] = {{u"Codice"_s, 5},       {u"RagSocExt"_s, u"5 - Rossi"_s},
                                            {u"CodPag"_s, u"RD"_s}, {u"Mastro"_s, prova::kFornitore.m},
                                            {u"Conto"_s, 1},        {u"Partita"_s, 1}};
    scelte_[TabelleFiscali::SceltaIvaCod] = {{u"Codice"_s, u"22"_s}};

    // On an empty row the party brings its account.
    GridRow vuota = nuova();
    pagina_->ApriRicercaDettaglio(vuota, u"DesCliFor"_s);
    EXPECT_EQ(vuota.value(u"CliFor"_s).toInt(), 5);
    EXPECT_EQ(vuota.value(u"DesCliFor"_s).toString(), u"5 - Rossi"_s);
    EXPECT_EQ(vuota.value(u"CodPag"_s).toString(), u"RD"_s);
    EXPECT_EQ(vuota.value(u"Mastro"_s).toInt(), prova::kFornitore.m);
    EXPECT_EQ(vuota.value(u"FlagCF"_s).toString(), u"F"_s);
    EXPECT_FALSE(vuota.value(u"DesPdcEP"_s).toString().isEmpty());
    // No VAT code on a party row.
    pagina_->ApriRicercaDettaglio(vuota, u"CodIVA"_s);
    // The window must not even open; an unchanged cell alone would not show that.
    EXPECT_TRUE(picker().di(TabelleFiscali::SceltaIvaCod).isEmpty());
    EXPECT_TRUE(vuota.value(u"CodIVA"_s).toString().isEmpty());

    // On a cost row: no party picker, the VAT code picker.
    GridRow costo =
        nuova({{u"Mastro"_s, 60}, {u"Conto"_s, 1}, {u"Partita"_s, 1}, {u"DesPdcEP"_s, u"60.1.1"_s}});
    pagina_->ApriRicercaDettaglio(costo, u"DesCliFor"_s);
    // The one call is that of the empty row above, so the cost row opened none.
    EXPECT_EQ(picker().di(Anagrafiche::FinestraCliFor).size(), 1);
    EXPECT_EQ(costo.value(u"CliFor"_s).toInt(), 0);
    pagina_->ApriRicercaDettaglio(costo, u"CodIVA"_s);
    EXPECT_EQ(costo.value(u"CodIVA"_s).toString(), u"22"_s);
}

TEST_P(ApriRicercaDettaglio, ALookUpThatFailsLeavesTheRowAsItWas) {
    GridRow r = nuova({{u"FlMovFin"_s, true}, {u"Segno"_s, u"D"_s}});
    // The first search succeeds and the next one throws, which puts the failure halfway through
    // the pick.
    picker().risposta = [](const QString& nome, const QVariantMap&) -> std::optional<QVariantMap> {
        if (nome == Conti::Ricerche) return conto(prova::kCosto, "C", "", true, "U");
        throw InfrastructureError(u"Connessione interrotta"_s);  // the chapter's description
    };
    pagina_->ApriRicercaDettaglio(r, u"DesPdcF"_s);
    // The first search had already supplied kind U. It must not be on the row, so nothing may be
    // written until both searches are done.
    EXPECT_TRUE(r.value(u"Tipo"_s).isNull());
    EXPECT_TRUE(r.value(u"Capitolo"_s).isNull());
    // The failure is shown to the user and does not leave the method as an exception.
    EXPECT_TRUE(prompt_->last().startsWith(u"Si è verificato un errore: "_s));
}

// Runs on the file database only.
INSTANTIATE_TEST_SUITE_P(File, ApriRicercaDettaglio, ::testing::Values(DbKind::File), KindName());

}  // namespace
