// The detail tabs of the registry window: the field rules, the display of a
// subject and the caller's prefill, driven offscreen.

#include "parties/widgets/DettagliCliFor.h"

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/DescrizioniConti.h"
#include "parties/ucoCatCF.h"
#include "parties/ucoCliFor.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every test gets a new 2018 entity and a new pair of detail pages. Subject 20 is the one shown in
// most tests; the other rows supply the categories, numbers and social security bodies it is
// checked against.
class frmCliForDettagli : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        // Qt needs the application object before the first widget is made.
        testing_app::assicuraApplicazione();
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2018);
        // The entity settings are global, so they go back to defaults before the category flag is
        // set; TearDown resets them again for the next test.
        Globale::Ente() = claEnte();
        Globale::Ente().FlCategorieCF = true;
        // The highest number is 41 in category B and 9 in category C, so the next ones are 42 and
        // 10. Subjects 10, 11 and 12 are bodies with code '5', code 'A' and no code. Subject 20 is
        // a foreign natural person in category B with number 7, tied to body 10 and its category
        // 'W'.
        for (const char* sql : {
                 "INSERT INTO TabCategorieCF (Codice, Descrizione) VALUES ('B', 'Beta')",
                 "INSERT INTO TabCategorieCF (Codice, Descrizione) VALUES ('C', 'Gamma')",
                 "INSERT INTO CliFor (Codice, RagSoc, Categoria, Progressivo) VALUES (1, 'Primo', 'B', 41)",
                 "INSERT INTO CliFor (Codice, RagSoc, Categoria, Progressivo) VALUES (2, 'Secondo', 'C', 9)",
                 "INSERT INTO CliFor (Codice, RagSoc, CuCodiceEP) VALUES (10, 'INPS', '5')",
                 "INSERT INTO CliFor (Codice, RagSoc, CuCodiceEP) VALUES (11, 'Cassa', 'A')",
                 "INSERT INTO CliFor (Codice, RagSoc) VALUES (12, 'Nessun ente')",
                 "INSERT INTO CliFor (Codice, RagSoc, Categoria, Progressivo, Provincia, IdPaese, CodStato, "
                 "CuCodiceEP, CuCliForEP, CuCodCatEP, CassaPrevidenza, INPS, Sesso, FlPersonaFisica) VALUES "
                 "(20, 'Estero', 'B', 7, 'EE', 'FR', '215', 'A', 10, 'W', 41250, 1250, 'F', 1)",
             })
            ente_->c().exec(QString::fromLatin1(sql));
        // Both pages hang from one parent, so a single search from it reaches the boxes of either.
        // The window is never shown, which is why the tests ask isHidden: isVisible would be false
        // for every box.
        finestra_ = std::make_unique<QWidget>();
        auto* d = new QWidget(finestra_.get());
        d->setObjectName(u"frmDettaglio"_s);
        auto* p = new QWidget(finestra_.get());
        p->setObjectName(u"frmDatiProfessionali"_s);
        dett_ = new DettagliCliFor(d, p);
        dett_->Inizializza();
    }
    void TearDown() override {
        // The window goes while the entity and its connection still exist, as ente_ is released
        // only with the fixture.
        finestra_.reset();
        Globale::Ente() = claEnte();
    }
    template <typename T>
    T* c(const char* nome) {
        // A missing widget is reported by its name, but EXPECT does not stop the test, so the null
        // pointer is returned.
        T* w = finestra_->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    QLineEdit* t(const char* nome) { return c<QLineEdit>(nome); }
    void modifica() { dett_->AbilitaDettagli(true); }

    std::unique_ptr<prova::EnteProva> ente_;
    std::unique_ptr<QWidget> finestra_;
    DettagliCliFor* dett_ = nullptr;
};

// The province governs the foreign boxes: 'EE' opens them for editing and an Italian one closes
// them.
TEST_P(frmCliForDettagli, ForeignBoxesAndKeyFilters) {
    UseScriptedPrompt prompt;
    ASSERT_TRUE(dett_->MostraAnagrafica(20));
    EXPECT_FALSE(t("txtIdPaese")->isEnabled());  // browse: read-only
    modifica();
    EXPECT_TRUE(t("txtCodStato")->isEnabled());
    EXPECT_TRUE(t("txtIdPaese")->isEnabled());
    t("txtProvincia")->setText(u"MI"_s);
    EXPECT_FALSE(t("txtCodStato")->isEnabled());
    EXPECT_FALSE(t("txtIdPaese")->isEnabled());
    // Closing the boxes does not empty them: the values of subject 20 are still there.
    EXPECT_EQ(t("txtIdPaese")->text(), u"FR"_s);
    EXPECT_EQ(t("txtCodStato")->text(), u"215"_s);

    // The fiscal code takes digits only, 11 of them, unless a natural person's.
    QLineEdit* cf = t("txtCodFisc");
    c<QCheckBox>("chkFlPersonaFisica")->setChecked(false);
    cf->clear();
    // Typed key by key, because setText would not pass through the key filter. The letter is
    // dropped and "12" remains.
    QTest::keyClicks(cf, u"1a2"_s);
    EXPECT_EQ(cf->text(), u"12"_s);
    c<QCheckBox>("chkFlPersonaFisica")->setChecked(true);
    cf->clear();
    // 17 characters in lower case: they come out in capitals, and the last is refused because the
    // limit here is 16.
    QTest::keyClicks(cf, u"rssmra80a01h501uX"_s);
    EXPECT_EQ(cf->text(), u"RSSMRA80A01H501U"_s);

    // F9 in "Id Paese Estero" picks a country from the search window.
    t("txtProvincia")->setText(u"EE"_s);
    auto p = std::make_unique<Pickers>();
    QVariantMap passato;
    // Stands in for the search window: it keeps the request in passato and answers with Germany.
    p->add(Conti::Ricerche, [&](const QVariantMap& a) -> std::optional<QVariantMap> {
        passato = a;
        return QVariantMap{{u"CodISOA2"_s, u"DE"_s}, {u"Descrizione"_s, u"GERMANIA"_s}};
    });
    Seams::setPickers(std::move(p));
    QTest::keyClick(t("txtIdPaese"), Qt::Key_F9);
    // The picker is global and its function refers to the local passato, so it must be removed
    // before the test ends.
    Seams::setPickers(nullptr);
    // The request must ask for the countries; of the answer, the ISO code goes to the box and the
    // description to the country name.
    EXPECT_EQ(passato.value(u"HelpTipo"_s).toString(), u"Nazioni"_s);
    EXPECT_EQ(t("txtIdPaese")->text(), u"DE"_s);
    EXPECT_EQ(t("txtNazione")->text(), u"GERMANIA"_s);
}

TEST_P(frmCliForDettagli, SocialSecurityBodyAndItsCategories) {
    UseScriptedPrompt prompt;
    ASSERT_TRUE(dett_->MostraAnagrafica(20));
    QComboBox* cat = c<QComboBox>("cmbCuCodCatEP");
    // Body 10 has code '5', which offers two categories; the 'W' saved with the subject is the one
    // selected.
    ASSERT_EQ(cat->count(), 2);
    EXPECT_EQ(cat->itemData(0).toString(), u"W"_s);
    EXPECT_EQ(cat->itemData(1).toString(), u"Z"_s);
    EXPECT_EQ(cat->currentText(), u"W - Gestione Separata INPS (Art. 2, comma 26, legge n. 335/95)"_s);
    EXPECT_FALSE(cat->isHidden());
    EXPECT_EQ(c<QLabel>("lblNote")->text(), u"Cod.Azienda EP"_s);
    // A natural person has no body code.
    EXPECT_TRUE(c<QComboBox>("cmbCuCodiceEP")->isHidden());

    ucoCliFor* ep = c<ucoCliFor>("ucoCliForEP");
    ASSERT_TRUE(ep->Cerca(11));
    // The handler is called by hand after the search, here and below, so the check does not depend
    // on the control's signal.
    dett_->ucoCliForEP_Change();
    EXPECT_FALSE(cat->isHidden());
    // Code 'A' keeps the category box on show with nothing in it, while body 12, which has no
    // code, hides it.
    EXPECT_EQ(cat->count(), 0);
    ASSERT_TRUE(ep->Cerca(12));
    dett_->ucoCliForEP_Change();
    EXPECT_TRUE(cat->isHidden());

    // Without a body the label goes back from the company code to plain notes.
    dett_->SelezionaEntePrevidenziale(QString());
    EXPECT_EQ(c<QLabel>("lblNote")->text(), u"Note"_s);
}

TEST_P(frmCliForDettagli, CategoryNumberFollowsTheCategory) {
    UseScriptedPrompt prompt;
    ucoCatCF* cat = c<ucoCatCF>("ucoCatCFDett");
    dett_->PulisciDettaglio();
    dett_->Nuovo(true);
    modifica();
    cat->Codice(u"B"_s);
    dett_->ucoCatCFDett_Change();
    // A new subject gets the highest number of category B plus one: 41 + 1.
    EXPECT_EQ(t("txtProgressivo")->text(), u"42"_s);
    EXPECT_TRUE(t("txtProgressivo")->isEnabled());

    dett_->Nuovo(false);
    ASSERT_TRUE(dett_->MostraAnagrafica(20));
    // An existing subject shows its own number, 7, and not the next free one of its category.
    EXPECT_EQ(t("txtProgressivo")->text(), u"7"_s);
    cat->Codice(u"C"_s);
    dett_->ucoCatCFDett_Change();
    // Moving to category C gives a new number, 9 + 1.
    EXPECT_EQ(t("txtProgressivo")->text(), u"10"_s);
    cat->Clear();
    dett_->ucoCatCFDett_Change();
    // Without a category there is no number, and none can be typed.
    EXPECT_EQ(t("txtProgressivo")->text(), QString());
    EXPECT_FALSE(t("txtProgressivo")->isEnabled());
}

TEST_P(frmCliForDettagli, ExclusiveBoxesAndElectronicInvoice) {
    UseScriptedPrompt prompt;
    dett_->PulisciDettaglio();
    modifica();
    c<QCheckBox>("chkFlIscrittoAlbo")->setChecked(true);
    c<QCheckBox>("chkFlIscrittoPraticanti")->setChecked(true);
    // Ticking the second box has unticked the first: a subject is in one register or the other.
    EXPECT_FALSE(c<QCheckBox>("chkFlIscrittoAlbo")->isChecked());
    EXPECT_TRUE(c<QCheckBox>("chkFlIscrittoPraticanti")->isChecked());

    // 2018: the e-invoice box is shown, unticked for a new subject.
    dett_->PreparaNuovo();
    QCheckBox* fpa = c<QCheckBox>("chkSoggettoFPA");
    EXPECT_FALSE(fpa->isHidden());
    EXPECT_FALSE(fpa->isChecked());
    fpa->setChecked(true);
    // Both boxes are filled from code; the key typed next in the office box is what empties them.
    // The rule also works the other way: a key in the SDI box clears the office code.
    t("txtCodiceSDI")->setText(u"ABC1234"_s);
    t("txtPecFattura")->setText(u"fatture@pec.it"_s);
    QTest::keyClicks(t("txtCodiceUfficioFPA"), u"u"_s);
    EXPECT_EQ(t("txtCodiceUfficioFPA")->text(), u"U"_s);
    EXPECT_EQ(t("txtCodiceSDI")->text(), QString());
    EXPECT_EQ(t("txtPecFattura")->text(), QString());
    QTest::keyClicks(t("txtCodiceSDI"), u"0"_s);
    EXPECT_EQ(t("txtCodiceUfficioFPA")->text(), QString());

    // The year is read from the run, so it changes before the page is prepared again. In 2019 the
    // box is hidden and ticked, and the SDI code can be typed.
    Globale::Run().AnnoCorrente = 2019;
    dett_->PulisciDettaglio();
    dett_->PreparaNuovo();
    EXPECT_TRUE(fpa->isHidden());
    EXPECT_TRUE(fpa->isChecked());
    EXPECT_TRUE(t("txtCodiceSDI")->isEnabled());
}

TEST_P(frmCliForDettagli, ShownSubjectIsSavedBackAsItWas) {
    UseScriptedPrompt prompt;
    ASSERT_TRUE(dett_->MostraAnagrafica(20));
    // Amounts hold four decimals as an integer: raw 41250 is 4,125 and raw 1250 is 0,125.
    EXPECT_EQ(t("txtCassaPrevidenza")->text(), u"4,125"_s);
    EXPECT_EQ(t("txtINPS")->text(), u"0,125"_s);
    EXPECT_EQ(t("txtSesso")->text(), u"F"_s);
    modifica();
    claDettaglioCliFor d = dett_->Dettaglio();
    // The original code marks the record as a change to subject 20 rather than a new one.
    EXPECT_EQ(d.CodiceOriginale, 20);
    EXPECT_EQ(d.Categoria, u"B"_s);
    // "IT" is no foreign country: reported, emptied in the box, and the save goes on.
    t("txtIdPaese")->setText(u"IT"_s);
    // The result is the code of the saved subject, so the warning has not stopped the save.
    ASSERT_EQ(dett_->SalvaAnagrafica(), 20);
    EXPECT_EQ(prompt->texts(), QStringList{u"Attenzione, occorre indicare un Id Paese estero!"_s});
    EXPECT_EQ(t("txtIdPaese")->text(), QString());
    // Read straight from the table, to see that the save kept what was not touched. The number is
    // still 7: saving without changing category does not assign 42.
    db::Query q = ente_->c().query(u"SELECT * FROM CliFor WHERE Codice = 20"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(u"Progressivo"_s), 7);
    EXPECT_EQ(q.amount(u"INPS"_s), Amount::fromRaw(1250));
    EXPECT_EQ(q.text(u"CuCodCatEP"_s), u"W"_s);
    EXPECT_EQ(q.integer(u"CuCliForEP"_s), 10);
    EXPECT_EQ(q.text(u"IdPaese"_s), QString());
    EXPECT_TRUE(q.flag(u"FlPersonaFisica"_s));

    // A subject no longer there leaves nothing of the previous one on show.
    ente_->c().exec(u"DELETE FROM CliFor WHERE Codice = 20"_s);
    // The failed display must also forget the code, or a later save could refer to the deleted
    // subject.
    EXPECT_FALSE(dett_->MostraAnagrafica(20));
    EXPECT_EQ(t("txtRagSoc")->text(), QString());
    EXPECT_EQ(dett_->CodiceMostrato(), 0);
}

TEST_P(frmCliForDettagli, CallerPrefill) {
    UseScriptedPrompt prompt;
    ASSERT_TRUE(dett_->MostraAnagrafica(20));
    // The caller's values are laid over the subject on show, by field name: text, flag and amounts
    // each go to their own kind of box.
    dett_->ApplicaDatiChiamante({{u"RagSoc"_s, u"Beta Srl"_s},
                                 {u"Piva"_s, u"01234567897"_s},
                                 {u"Indirizzo"_s, QString()},
                                 {u"FlPersonaFisica"_s, false},
                                 {u"CassaPrevidenza"_s, QVariant::fromValue(Amount::fromRaw(41250))},
                                 {u"AliquotaIVA"_s, QVariant::fromValue(Amount::fromUnits(22))}});
    // The new values have replaced those of subject 20. Amounts show at least two decimals and
    // more when needed, so 22 becomes "22,00" and 4,125 keeps its third.
    EXPECT_EQ(t("txtRagSoc")->text(), u"Beta Srl"_s);
    EXPECT_EQ(t("txtPIVA")->text(), u"01234567897"_s);
    EXPECT_FALSE(c<QCheckBox>("chkFlPersonaFisica")->isChecked());
    EXPECT_EQ(t("txtCassaPrevidenza")->text(), u"4,125"_s);
    EXPECT_EQ(t("txtIVA")->text(), u"22,00"_s);
    EXPECT_EQ(t("txtINPS")->text(), u"0,125"_s);  // 0 in the prefill: unchanged
}

// Each test above runs twice, on a file database and on a server one.
INSTANTIATE_TEST_SUITE_P(Tipi, frmCliForDettagli, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
