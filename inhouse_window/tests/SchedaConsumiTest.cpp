// The usage tab at the keyboard and mouse: the kind chosen in its combo (the
// monthly and exclusion options hidden for Dravenz), the checks of "Elabora"
// and "Fatture", the grid of the work table with its colours and caption, the
// export of the usage still to invoice, the invoices made and "Escludi tutto".
// Both kinds.

#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoToolbar.h"
#include "inhouse/tests/InternaProva.h"
#include "inhouse_window/widgets/SchedaConsumi.h"
#include "lookups/ucoIvaReg.h"
#include "parties/frmCliFor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeView>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

// Takes the usage tab from elaboration to invoices on two seeded usage lines: one that belongs to
// customer 1 and its contract, one of a party not in the register. The kind and the registration
// date are needed first; the elaboration then fills the work table that the grid shows, and
// export, invoices and exclusion come after it. SetUp writes the data before it builds the tab,
// and the helpers reach the controls by object name. Messages and queued answers pass through
// prompt_.
class Scheda : public InternaKinds {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        InternaKinds::SetUp();
        if (IsSkipped()) return;
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodFat) VALUES (3, 'Vendite PA', 'C', '')"_s);
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo) VALUES ('22', 'IVA 22', ?, 'N')"_s,
            {QVariant::fromValue(Amount::fromUnits(22))});
        c().exec(u"INSERT INTO TabPag (Codice, Descrizione) VALUES ('RD', 'Rimessa diretta')"_s);
        db::RecordWriter(c(), u"TabPrestazioni"_s)
            .set(u"Codice"_s, u"CFPA"_s)
            .set(u"Descrizione"_s, u"Conservazione"_s)
            .set(u"TipoPrestazione"_s, u"F"_s)
            .set(u"CodIVA"_s, u"22"_s)
            .insert();
        cliente(1);
        // The tax code is the one carried by the first usage line seeded below.
        c().exec(
            u"UPDATE CliFor SET CodFisc = '80000000001', CodPag = 'RD', CodiceUfficioFPA = 'UF1' "
            "WHERE Codice = 1"_s);
        // The contract has the same 0.5 unit price as the usage lines and covers January 2025,
        // their month.
        contratto(1, 1, u"CFPA"_s, euro("0.5"), QDate(2024, 1, 1), QDate(2026, 12, 31));
        uso(u"80000000001"_s, 1, u"DIRETTA"_s);
        // A party the register does not know, billed through the federation.
        uso(u"80000000099"_s, 0, u"VADRE"_s);
        scheda_ = std::make_unique<SchedaConsumi>();
        scheda_->resize(1200, 700);
        scheda_->show();
        utente::attendi();
    }
    // The tab goes first, then the file chooser that one test installs. The chooser is held
    // outside the fixture, so it would otherwise still be in place for the next test.
    void TearDown() override {
        scheda_.reset();
        Seams::setFiles(nullptr);
    }
    // Seeds one usage line for January 2025, 10 pieces at 0.5. A cliFor of 0 stands for a party
    // without a customer: the column is left unset instead of being stored as 0.
    void uso(const QString& cf, int cliFor, const QString& canale) {
        db::RecordWriter w(c(), u"FatturazioneNamirial"_s);
        w.set(u"Tipo"_s, u"F"_s)
            .set(u"Anno"_s, 2025)
            .set(u"Mese"_s, 1)
            .set(u"CodiceFiscale"_s, cf)
            .set(u"RagSoc"_s, u"Ente "_s + cf)
            .set(u"Quantita"_s, 10)
            .set(u"ImportoUnitario"_s, QVariant::fromValue(euro("0.5")))
            .set(u"TipoFatturazione"_s, canale);
        if (cliFor) w.set(u"CliFor"_s, cliFor);
        w.insert();
    }
    template <class W>
    W* figlio(const QString& nome) {
        W* w = scheda_->findChild<W*>(nome);
        EXPECT_TRUE(w) << nome.toStdString();
        return w;
    }
    // Clicks the button itself and does not trigger its action, so a disabled button stays without
    // effect; one test relies on that. A failed ASSERT leaves only this helper, and the test goes
    // on.
    void pulsante(const QString& chiave) {
        auto* tb = figlio<ucoToolbar>(u"ucoTbFendriFattNamirial"_s);
        QWidget* b = tb->barra()->widgetForAction(tb->pulsante(chiave));
        ASSERT_TRUE(b);
        utente::clicca(b);
        utente::attendi();
    }
    void scrivi(QWidget* casella, const QString& testo) {
        utente::clicca(casella);
        utente::digita(testo);
        utente::premi(Qt::Key_Tab);
    }
    // The kind chosen at the keyboard: the combo given the focus, arrows down.
    void tipo(int posizione) {
        auto* cmb = figlio<QComboBox>(u"cmbTipoNam"_s);
        cmb->setFocus();
        // The difference may have either sign, and the loop for the other direction then runs zero
        // times: from 2 to 0 passi is -2, giving two Up keys. With nothing chosen Qt reports -1,
        // so reaching 0 takes one Down.
        const int passi = posizione - cmb->currentIndex();
        for (int i = 0; i < passi; ++i) QTest::keyClick(cmb, Qt::Key_Down);
        for (int i = 0; i < -passi; ++i) QTest::keyClick(cmb, Qt::Key_Up);
        utente::attendi();
    }
    std::unique_ptr<SchedaConsumi> scheda_;
};

TEST_P(Scheda, ElaboratesReviewsExportsAndInvoicesTheUsage) {
    // No kind, then no date: the engine's messages.
    pulsante(u"Elabora"_s);
    // Both gaps are reported in one message, which is why the two checks read the same prompt.
    EXPECT_TRUE(prompt_->last().contains(u"Manca il tipo di Fatturazione!"_s))
        << prompt_->last().toStdString();
    EXPECT_TRUE(prompt_->last().contains(u"Manca la Data di Registrazione!"_s));

    // Dravenz hides the monthly and exclusion options.
    tipo(2);
    EXPECT_FALSE(figlio<QWidget>(u"fraEscludi"_s)->isVisible());
    EXPECT_FALSE(figlio<QWidget>(u"chkMensile"_s)->isVisible());
    tipo(0);
    // isVisible also needs every parent to be visible, which holds because SetUp shows the tab.
    EXPECT_TRUE(figlio<QWidget>(u"fraMensile"_s)->isVisible());
    scrivi(figlio<ucoData>(u"ucoDataRegFN"_s)->casella(), u"01/03/2025"_s);
    pulsante(u"Elabora"_s);
    Grid* g = scheda_->griglia();
    ASSERT_EQ(g->model().rowCount(), 2) << prompt_->texts().join(u" | "_s).toStdString();
    // 10 + 10 pieces: the party in error is counted in the totals too.
    EXPECT_TRUE(g->caption().startsWith(u"Numero CliFor: 2 - TotQta: 20"_s)) << g->caption().toStdString();
    GridRow buona, ignota;
    // The rows are told apart by customer code and not by position. The unknown party has no code,
    // which reads as 0 and lands in ignota.
    for (int i = 0; i < 2; ++i) {
        GridRow r = g->model().rowAt(g->model().index(i, 0));
        (r.value(u"Codice"_s).toInt() == 1 ? buona : ignota) = r;
    }
    ASSERT_TRUE(buona.isValid() && ignota.isValid());
    EXPECT_EQ(ignota.data()->appearance, u"ConsumiErrore"_s);
    // A line in error starts out excluded; the invoice step further down depends on it.
    EXPECT_TRUE(ignota.value(u"flEscludi"_s).toBool());
    EXPECT_TRUE(g->model().columnHidden(0, u"Codice"_s));
    EXPECT_FALSE(g->canEdit(buona, u"Quantita"_s));

    // "Excel": the usage still to invoice, by customer, year and month, in the
    // file the export window writes.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"consumi.csv"_s);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    pulsante(u"Excel"_s);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << prompt_->texts().join(u" | "_s).toStdString();
    const QString esportato = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(esportato.contains(u"80000000001"_s)) << esportato.toStdString();
    EXPECT_TRUE(esportato.contains(u"80000000099"_s));
    // One year per exported line; neither tax code contains these digits, so 2 means two lines.
    EXPECT_EQ(esportato.count(u"2025"_s), 2);

    // "Fatture": a register, then "Escludi Velpa" for FattPA.
    auto* r = figlio<ucoIvaReg>(u"ucoIvaRegNam"_s);
    r->combo()->setFocus();
    QTest::keyClick(r->combo(), Qt::Key_Down);
    utente::attendi();
    ASSERT_EQ(r->Codice(), u"3"_s);
    pulsante(u"Fatture"_s);
    EXPECT_EQ(prompt_->last(), u"Attenzione, elaborazione escludere fatturazione dell'Velpa e CdL!"_s);
    utente::clicca(figlio<QCheckBox>(u"chkExcVelpa"_s));
    // The excluded line in error does not stop the invoices.
    prompt_->answer(Answer::Yes);
    pulsante(u"Fatture"_s);
    // One line is billable and the other excluded, so the numbering starts and ends at 1.
    EXPECT_EQ(figlio<QLabel>(u"lblShowNamirial"_s)->text(),
              u"Generate fatture su "_s + r->Text() + u" dal nr. 1 al nr. 1"_s)
        << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Ricevute"_s), 1);
    // The billed line is used up and the other is excluded, so nothing is left to export.
    pulsante(u"Excel"_s);
    EXPECT_EQ(prompt_->last(), u"Non esistono fatture selezionate da esportare!"_s);

    pulsante(u"Elimina"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpFattNamirial WHERE flEscludi = ?"_s, {false}), 0);
    EXPECT_TRUE(g->caption().contains(u"DaFQta: 0"_s)) << g->caption().toStdString();
}

// "Escludi tutto" marks the work table that "Elabora" makes: before a run (or
// after a refused one) it is off, and a click on it shows no database error.
TEST_P(Scheda, EscludiTuttoWaitsForAnElaboration) {
    auto* tb = figlio<ucoToolbar>(u"ucoTbFendriFattNamirial"_s);
    EXPECT_FALSE(tb->pulsante(u"Elimina"_s)->isEnabled());
    // Qt delivers no click to a disabled button, so an empty prompt list shows that nothing ran.
    pulsante(u"Elimina"_s);
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u" | "_s).toStdString();
    pulsante(u"Elabora"_s);  // no kind, no date: refused
    EXPECT_FALSE(tb->pulsante(u"Elimina"_s)->isEnabled());
    tipo(0);
    scrivi(figlio<ucoData>(u"ucoDataRegFN"_s)->casella(), u"01/03/2025"_s);
    pulsante(u"Elabora"_s);
    ASSERT_EQ(scheda_->griglia()->model().rowCount(), 2) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_TRUE(tb->pulsante(u"Elimina"_s)->isEnabled());
    pulsante(u"Elimina"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpFattNamirial WHERE flEscludi = ?"_s, {false}), 0);
}

TEST_P(Scheda, ALineInErrorNotExcludedStopsTheInvoices) {
    tipo(0);
    scrivi(figlio<ucoData>(u"ucoDataRegFN"_s)->casella(), u"01/03/2025"_s);
    pulsante(u"Elabora"_s);
    // Undoes the exclusion that the run gave the line in error. The change goes straight to the
    // table and the test does not reload the grid, so the stop that follows comes from the table's
    // content.
    c().exec(u"UPDATE TmpFattNamirial SET flEscludi = ?"_s, {false});
    auto* r = figlio<ucoIvaReg>(u"ucoIvaRegNam"_s);
    r->combo()->setFocus();
    QTest::keyClick(r->combo(), Qt::Key_Down);
    utente::clicca(figlio<QCheckBox>(u"chkExcVelpa"_s));
    pulsante(u"Fatture"_s);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, La fatturazione Namirial contiene errori, impossibile continuare"_s);
    // The stop leaves no partial result: not even the good line is invoiced.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Ricevute"_s), 0);
}

// A double click on a line opens the customers window on that line's customer.
TEST_P(Scheda, ADoubleClickOpensTheLinesCustomer) {
    RegistraFinestraCliFor();
    tipo(0);
    scrivi(figlio<ucoData>(u"ucoDataRegFN"_s)->casella(), u"01/03/2025"_s);
    pulsante(u"Elabora"_s);
    Grid* g = scheda_->griglia();
    ASSERT_EQ(g->model().rowCount(), 2) << prompt_->texts().join(u" | "_s).toStdString();
    QModelIndex cella;
    // Looks for the line of customer 1, then takes the cell from the row by its column key, so
    // neither row nor column order matters.
    for (int i = 0; i < 2; ++i) {
        const QModelIndex x = g->model().index(i, 0);
        if (g->model().rowAt(x).value(u"Codice"_s).toInt() == 1)
            cella = g->model().rowAt(x).index(u"RagSoc"_s);
    }
    ASSERT_TRUE(cella.isValid());
    QTreeView* v = g->view();
    v->scrollTo(cella);
    QString aperta;
    // Must be set before the double click: a modal window keeps control until it is closed, so the
    // lines after the click could not close it.
    utente::quandoModale([&](QWidget* m) {
        aperta = QString::fromLatin1(m->metaObject()->className());
        qobject_cast<QDialog*>(m)->reject();
    });
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(cella).center());
    utente::attendi();
    EXPECT_EQ(aperta, u"frmCliFor"_s) << prompt_->texts().join(u" | "_s).toStdString();
    // Clears the registration made at the start, which TearDown does not touch.
    Seams::setPickers(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Scheda, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
