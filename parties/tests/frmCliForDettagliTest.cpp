// The subject fields of the registry window: the field rules, the display of a
// subject, the save from the toolbar and from the unsaved-changes question, and a
// caller's prefill, driven offscreen.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "parties/claCliFor.h"
#include "parties/frmCliFor.h"
#include "parties/ucoCatCF.h"
#include "parties/ucoCliFor.h"
#include "updater/CreazioneDatabase.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Drives a frmCliFor window through its child widgets and compares the boxes and the CliFor table
// with what is expected. SetUp builds a database of the kind given as parameter, seeds a few
// subjects and points the global run state at it. A test then opens the window with apri(), or
// builds it by hand to prefill it, and works by toolbar keys, typed text and signals, with a
// scripted prompt in place before the window can ask anything. TearDown destroys the window while
// its database still exists and resets the shared entity, so that its flags do not reach the next
// test.
class frmCliForDettagli : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        testing_app::assicuraApplicazione();
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2018);
        RunState& r = Globale::Run();
        r.UtenteCorrente.FlAdmin = true;
        r.UtenteCorrente.Nome = u"admin"_s;
        r.DbPath = dir_.filePath(u"Ditte.db"_s);
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(r.DbPath, true),
                                 u"Prova.2025!"_s);
        r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(r.DbPath));
        Globale::Ente() = claEnte();
        Globale::Ente().FlCategorieCF = true;
        // These numbers decide later results. The highest code is 20, so the next subject saved
        // gets 21. Category B holds 41 and 7, hence 42 for its next member; C holds 9, hence 10.
        // Subjects 10, 11 and 12 serve as social security bodies with code '5', code 'A' and none.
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
    }
    void TearDown() override {
        f_.reset();
        Globale::Ente() = claEnte();
    }
    // The window as the main menu opens it.
    frmCliFor& apri() {
        f_ = std::make_unique<frmCliFor>();
        f_->show();
        return *f_;
    }
    // A subject shown and put in edit mode from the toolbar.
    void modifica(int codice) {
        // f_ must already hold a window. A failed ASSERT leaves this helper, not the test that
        // called it.
        f_->MostraAnagrafica(codice);
        ASSERT_TRUE(f_->Toolbar_ButtonClick(u"Modifica"_s));
    }
    template <typename T>
    T* c(const char* nome) {
        // The search goes by objectName through the whole tree under the window, so boxes on tabs
        // that are not in front are found too.
        T* w = f_->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    QLineEdit* t(const char* nome) { return c<QLineEdit>(nome); }
    QVariant colonna(int codice, const QString& col) {
        // A column name cannot be a bound parameter, so it is joined into the text; the code is
        // bound.
        return ente_->c().scalar(u"SELECT "_s + col + u" FROM CliFor WHERE Codice = ?"_s, {codice});
    }

    // Members are destroyed in reverse order, so the folder holding Ditte.db is declared first and
    // removed last.
    QTemporaryDir dir_;
    std::unique_ptr<prova::EnteProva> ente_;
    std::unique_ptr<frmCliFor> f_;
};

TEST_P(frmCliForDettagli, ForeignBoxesAndKeyFilters) {
    UseScriptedPrompt prompt;
    apri();
    f_->MostraAnagrafica(20);
    EXPECT_FALSE(t("txtIdPaese")->isEnabled());  // browse: read-only
    modifica(20);
    EXPECT_TRUE(t("txtCodStato")->isEnabled());
    EXPECT_TRUE(t("txtIdPaese")->isEnabled());
    // Leaving EE closes the two foreign boxes but does not clear them: FR and 215 are still there.
    t("txtProvincia")->setText(u"MI"_s);
    EXPECT_FALSE(t("txtCodStato")->isEnabled());
    EXPECT_FALSE(t("txtIdPaese")->isEnabled());
    EXPECT_EQ(t("txtIdPaese")->text(), u"FR"_s);
    EXPECT_EQ(t("txtCodStato")->text(), u"215"_s);

    // The fiscal code keeps what is typed, a person's 16 characters or a
    // company's 11 digits, whether "Persona Fisica" is ticked or not.
    QLineEdit* cf = t("txtCodFisc");
    // The accepted length must not depend on the tick. Seventeen keys go in, the final X is
    // dropped at 16 characters, and the letters come out in upper case.
    for (const bool fisica : {false, true}) {
        c<QCheckBox>("chkFlPersonaFisica")->setChecked(fisica);
        cf->clear();
        QTest::keyClicks(cf, u"rssmra80a01h501uX"_s);
        EXPECT_EQ(cf->text(), u"RSSMRA80A01H501U"_s) << fisica;
        cf->clear();
        QTest::keyClicks(cf, u"80012345676"_s);
        EXPECT_EQ(cf->text(), u"80012345676"_s) << fisica;
    }
    cf->clear();
    // The loop left the 11 digits in the box, so the code is typed again for the copy button,
    // which adds CR and LF after it.
    QTest::keyClicks(cf, u"rssmra80a01h501uX"_s);
    // Its copy button.
    QTest::mouseClick(c<QPushButton>("cmdCopiaEmail_6"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), u"RSSMRA80A01H501U\r\n"_s);

    // F9 in "Id Paese Estero" picks a country from the search window.
    t("txtProvincia")->setText(u"EE"_s);
    // The province is EE again because a disabled box receives no keys. The picker registered here
    // keeps the arguments it gets and answers at once with a chosen row.
    auto p = std::make_unique<Pickers>();
    QVariantMap passato;
    p->add(Conti::Ricerche, [&](const QVariantMap& a) -> std::optional<QVariantMap> {
        passato = a;
        return QVariantMap{{u"CodISOA2"_s, u"DE"_s}, {u"Descrizione"_s, u"GERMANIA"_s}};
    });
    Seams::setPickers(std::move(p));
    QTest::keyClick(t("txtIdPaese"), Qt::Key_F9);
    // The picker refers to passato, a local, so it is removed before the test ends.
    Seams::setPickers(nullptr);
    EXPECT_EQ(passato.value(u"HelpTipo"_s).toString(), u"Nazioni"_s);
    EXPECT_EQ(t("txtIdPaese")->text(), u"DE"_s);
    EXPECT_EQ(t("txtNazione")->text(), u"GERMANIA"_s);
}

TEST_P(frmCliForDettagli, SocialSecurityBodyAndItsCategories) {
    UseScriptedPrompt prompt;
    apri();
    f_->MostraAnagrafica(20);
    QComboBox* cat = c<QComboBox>("cmbCuCodCatEP");
    // Subject 20 has body 10, whose code '5' brings the two categories W and Z. The W stored with
    // the subject is the current one.
    ASSERT_EQ(cat->count(), 2);
    EXPECT_EQ(cat->itemData(0).toString(), u"W"_s);
    EXPECT_EQ(cat->itemData(1).toString(), u"Z"_s);
    EXPECT_EQ(cat->currentText(), u"W - Gestione Separata INPS (Art. 2, comma 26, legge n. 335/95)"_s);
    // isHidden tells whether the widget itself was hidden; isVisible would also be false on a tab
    // that is not in front.
    EXPECT_FALSE(cat->isHidden());
    EXPECT_EQ(c<QLabel>("lblNote")->text(), u"Cod.Azienda EP"_s);
    // A natural person has no body code.
    EXPECT_TRUE(c<QComboBox>("cmbCuCodiceEP")->isHidden());
    // Delete removes the choice.
    modifica(20);
    QTest::keyClick(cat, Qt::Key_Delete);
    EXPECT_EQ(cat->currentIndex(), -1);

    ucoCliFor* ep = c<ucoCliFor>("ucoCliForEP");
    ASSERT_TRUE(ep->Cerca(11));
    // Sent by hand so that the window's handler runs on the body just found. Body 11 has code 'A':
    // the box stays, without entries. Body 12 has no code: the box is hidden.
    Q_EMIT ep->AfterClick();
    EXPECT_FALSE(cat->isHidden());
    EXPECT_EQ(cat->count(), 0);
    ASSERT_TRUE(ep->Cerca(12));
    Q_EMIT ep->AfterClick();
    EXPECT_TRUE(cat->isHidden());

    f_->MostraAnagrafica(12);
    EXPECT_EQ(c<QLabel>("lblNote")->text(), u"Note"_s);
}

TEST_P(frmCliForDettagli, CategoryNumberFollowsTheCategory) {
    UseScriptedPrompt prompt;
    apri();
    ucoCatCF* cat = c<ucoCatCF>("ucoCatCFDett");
    ASSERT_TRUE(f_->Toolbar_ButtonClick(u"Nuovo"_s));
    cat->Codice(u"B"_s);
    // The signal runs the window's handler, which proposes one above the highest number in B: 41
    // and 7 give 42.
    Q_EMIT cat->Change();
    EXPECT_EQ(t("txtProgressivo")->text(), u"42"_s);
    EXPECT_TRUE(t("txtProgressivo")->isEnabled());
    ASSERT_TRUE(f_->Toolbar_ButtonClick(u"Annulla"_s));

    modifica(20);
    // A stored subject keeps its own number when shown: 7 stays, though a new member of B would
    // get 42. The change to C then replaces it with 9 + 1 = 10.
    EXPECT_EQ(t("txtProgressivo")->text(), u"7"_s);
    cat->Codice(u"C"_s);
    Q_EMIT cat->Change();
    EXPECT_EQ(t("txtProgressivo")->text(), u"10"_s);
    // Emptying the category must also take away the proposed 10 and close the box.
    cat->Clear();
    Q_EMIT cat->Change();
    EXPECT_EQ(t("txtProgressivo")->text(), QString());
    EXPECT_FALSE(t("txtProgressivo")->isEnabled());
}

TEST_P(frmCliForDettagli, ExclusiveBoxesAndElectronicInvoice) {
    UseScriptedPrompt prompt;
    apri();
    ASSERT_TRUE(f_->Toolbar_ButtonClick(u"Nuovo"_s));
    c<QCheckBox>("chkFlIscrittoAlbo")->setChecked(true);
    c<QCheckBox>("chkFlIscrittoPraticanti")->setChecked(true);
    EXPECT_FALSE(c<QCheckBox>("chkFlIscrittoAlbo")->isChecked());
    EXPECT_TRUE(c<QCheckBox>("chkFlIscrittoPraticanti")->isChecked());

    // 2018: the e-invoice box is shown, unticked for a new subject.
    QCheckBox* fpa = c<QCheckBox>("chkSoggettoFPA");
    EXPECT_FALSE(fpa->isHidden());
    EXPECT_FALSE(fpa->isChecked());
    fpa->setChecked(true);
    // Both boxes are filled before any key is typed in the office box. One letter there clears the
    // two of them, and one key in txtCodiceSDI clears the office code in turn.
    t("txtCodiceSDI")->setText(u"ABC1234"_s);
    t("txtPecFattura")->setText(u"fatture@pec.it"_s);
    QTest::keyClicks(t("txtCodiceUfficioFPA"), u"u"_s);
    EXPECT_EQ(t("txtCodiceUfficioFPA")->text(), u"U"_s);
    EXPECT_EQ(t("txtCodiceSDI")->text(), QString());
    EXPECT_EQ(t("txtPecFattura")->text(), QString());
    QTest::keyClicks(t("txtCodiceSDI"), u"0"_s);
    EXPECT_EQ(t("txtCodiceUfficioFPA")->text(), QString());
    ASSERT_TRUE(f_->Toolbar_ButtonClick(u"Annulla"_s));

    // The year changes in the shared run state while the window is open, and the next "Nuovo"
    // picks it up: the box is now hidden yet ticked, so txtCodiceSDI is usable without a tick by
    // the user.
    Globale::Run().AnnoCorrente = 2019;
    ASSERT_TRUE(f_->Toolbar_ButtonClick(u"Nuovo"_s));
    EXPECT_TRUE(fpa->isHidden());
    EXPECT_TRUE(fpa->isChecked());
    EXPECT_TRUE(t("txtCodiceSDI")->isEnabled());
}

TEST_P(frmCliForDettagli, SaveReturnsToTheSavedSubject) {
    UseScriptedPrompt prompt;
    apri();
    ASSERT_TRUE(f_->Toolbar_ButtonClick(u"Nuovo"_s));
    // Refused: still new, the input kept.
    t("txtPresso")->setText(u"Studio"_s);
    EXPECT_FALSE(f_->Toolbar_ButtonClick(u"Salva"_s));
    EXPECT_EQ(prompt->last(),
              u"Attenzione, la riga contiene errori:\r\nLa Ragione Sociale è obbligatoria!"_s);
    EXPECT_TRUE(f_->NuovaAnagrafica());
    EXPECT_TRUE(f_->InModifica());
    EXPECT_EQ(t("txtPresso")->text(), u"Studio"_s);

    t("txtRagSoc")->setText(u"Delta"_s);
    ASSERT_TRUE(f_->Toolbar_ButtonClick(u"Salva"_s));
    // 21 follows the highest seeded code, 20. With no category chosen, Progressivo gets the same
    // value as the code.
    EXPECT_EQ(colonna(21, u"RagSoc"_s).toString(), u"Delta"_s);
    EXPECT_EQ(colonna(21, u"Progressivo"_s).toInt(), 21);
    EXPECT_FALSE(f_->NuovaAnagrafica());
    EXPECT_FALSE(f_->InModifica());
    EXPECT_FALSE(Globale::Pulsante(f_->Toolbar, u"Salva"_s)->isEnabled());
    EXPECT_TRUE(Globale::Pulsante(f_->Toolbar, u"Nuovo"_s)->isEnabled());
    EXPECT_EQ(f_->tabCliFor->currentIndex(), 0);
    EXPECT_EQ(f_->dbgCliFor->activeRow().value(u"Codice"_s).toInt(), 21);
    EXPECT_EQ(t("txtRagSoc")->text(), u"Delta"_s);

    // The subject shown disappears: nothing of it stays on show.
    ente_->c().exec(u"DELETE FROM CliFor WHERE Codice = 21"_s);
    // A code no longer in the table must empty the boxes, or the deleted "Delta" would look like a
    // stored subject.
    f_->MostraAnagrafica(21);
    EXPECT_EQ(t("txtRagSoc")->text(), QString());
}

// A subject shown while another session saves it: "Salva" is refused with the
// stale-copy message, the edit kept and the other session's change stored;
// shown again, it is saved.
TEST_P(frmCliForDettagli, ASubjectChangedElsewhereSinceItWasShownIsRefusedAtSalva) {
    UseScriptedPrompt prompt;
    apri();
    modifica(12);
    {
        // A second connection with the same options plays the other session. It writes after the
        // window has loaded subject 12 and is closed at the end of the block, before "Salva".
        const std::unique_ptr<db::Connection> altra = db::Connection::open(ente_->c().options());
        claCliFor s;
        ASSERT_EQ(s.Cerca(12, altra.get()), claCliFor::EsitoCerca::Trovato);
        s.Indirizzo = u"Via Po 2"_s;
        ASSERT_EQ(s.Aggiorna(false, 12, altra.get()), claCliFor::EsitoAggiorna::Scritto);
    }
    t("txtRagSoc")->setText(u"Nessun ente Srl"_s);
    EXPECT_FALSE(f_->Toolbar_ButtonClick(u"Salva"_s));
    EXPECT_EQ(prompt->last(),
              u"Attenzione, l'anagrafica nr.12 è stata modificata dopo il caricamento: ricaricarla prima di "
              u"salvare."_s);
    EXPECT_EQ(t("txtRagSoc")->text(), u"Nessun ente Srl"_s);
    EXPECT_EQ(colonna(12, u"RagSoc"_s).toString(), u"Nessun ente"_s);

    // The stale copy is dropped and the subject read again, so the edit starts from "Via Po 2" and
    // the row ends up with both changes.
    ASSERT_TRUE(f_->Toolbar_ButtonClick(u"Annulla"_s));
    modifica(12);
    EXPECT_EQ(t("txtIndirizzo")->text(), u"Via Po 2"_s);
    t("txtRagSoc")->setText(u"Nessun ente Srl"_s);
    ASSERT_TRUE(f_->Toolbar_ButtonClick(u"Salva"_s)) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(colonna(12, u"RagSoc"_s).toString(), u"Nessun ente Srl"_s);
    EXPECT_EQ(colonna(12, u"Indirizzo"_s).toString(), u"Via Po 2"_s);
}

// A box takes no more characters than its column holds: a long paste is cut
// there, and the save writes it (the server would refuse a longer text).
TEST_P(frmCliForDettagli, BoxesHoldWhatTheirColumnHolds) {
    UseScriptedPrompt prompt;
    apri();
    ASSERT_TRUE(f_->Toolbar_ButtonClick(u"Nuovo"_s));
    // Box, column and column width. The paste is 20 characters longer than the width: 275 for
    // txtRagSoc, of which 255 must stay.
    const struct {
        const char* box;
        const char* column;
        int size;
    } casi[] = {{"txtRagSoc", "RagSoc", 255},
                {"txtPresso", "Presso", 100},
                {"txtTitoloOnorifico", "TitoloOnorifico", 50},
                {"txtTelefono", "Telefono", 50},
                {"txtQuietanzante", "Quietanzante", 255}};
    for (const auto& k : casi) {
        t(k.box)->setFocus();
        QApplication::clipboard()->setText(QString(k.size + 20, u'x'));
        QTest::keySequence(t(k.box), QKeySequence::Paste);
        EXPECT_EQ(t(k.box)->text().size(), k.size) << k.box;
    }
    ASSERT_TRUE(f_->Toolbar_ButtonClick(u"Salva"_s)) << prompt->texts().join(u'|').toStdString();
    for (const auto& k : casi)
        EXPECT_EQ(colonna(21, QString::fromLatin1(k.column)).toString(), QString(k.size, u'x')) << k.column;
}

TEST_P(frmCliForDettagli, ChangesOnTheDetailTabsAskOnlyWhenClosing) {
    UseScriptedPrompt prompt;
    apri();
    modifica(12);
    t("txtRagSoc")->setText(u"Nessun ente Srl"_s);
    f_->tabCliFor->setCurrentIndex(2);  // no question is scripted: none may come
    EXPECT_TRUE(prompt->texts().isEmpty());
    // Queued before close(), because the question is asked and answered inside that call.
    prompt->answer(Answer::Yes);
    f_->close();
    EXPECT_EQ(
        prompt->last(),
        u"Attenzione: le modifiche apportate non sono state salvate.\r\nVuoi salvare le modifiche in corso?"_s);
    EXPECT_EQ(colonna(12, u"RagSoc"_s).toString(), u"Nessun ente Srl"_s);
}

TEST_P(frmCliForDettagli, CallerNewAndChange) {
    UseScriptedPrompt prompt;
    {
        f_ = std::make_unique<frmCliFor>();
        f_->RagSoc = u"Beta Srl"_s;
        // Raw amounts count ten-thousandths: 41250 is 4.125, shown with a decimal comma, while
        // fromUnits(22) is a whole 22.
        f_->CassaPrevidenza = Amount::fromRaw(41250);
        f_->AliquotaIVA = Amount::fromUnits(22);
        f_->Nuovo();
        f_->show();
        EXPECT_EQ(t("txtRagSoc")->text(), u"Beta Srl"_s);
        EXPECT_EQ(t("txtCassaPrevidenza")->text(), u"4,125"_s);
        EXPECT_EQ(t("txtIVA")->text(), u"22,00"_s);
        ASSERT_TRUE(f_->Toolbar_ButtonClick(u"Salva"_s));
        // For a caller, a successful save also closes the window with Accepted and leaves the new
        // code in Codice; in the window opened from the menu it goes back to the list.
        EXPECT_FALSE(f_->isVisible());
        EXPECT_EQ(f_->result(), QDialog::Accepted);
        EXPECT_EQ(colonna(21, u"RagSoc"_s).toString(), u"Beta Srl"_s);
        EXPECT_EQ(colonna(21, u"CassaPrevidenza"_s).toLongLong(), 41250);
        EXPECT_EQ(f_->Codice, 21);
    }
    // A caller's change applies its flags as they are, also when left False.
    f_ = std::make_unique<frmCliFor>();
    // The other prefill fields keep their defaults, which are not treated alike: the False flag
    // unticks the stored 1, while INPS at 0 and the empty RagSoc leave the stored 1250, shown as
    // 0,125, and "Estero".
    f_->Piva = u"01234567897"_s;
    f_->Modifica(20);
    f_->show();
    EXPECT_FALSE(c<QCheckBox>("chkFlPersonaFisica")->isChecked());
    EXPECT_EQ(t("txtPIVA")->text(), u"01234567897"_s);
    EXPECT_EQ(t("txtINPS")->text(), u"0,125"_s);  // 0 in the prefill: unchanged
    EXPECT_EQ(t("txtRagSoc")->text(), u"Estero"_s);
}

INSTANTIATE_TEST_SUITE_P(Tipi, frmCliForDettagli, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
