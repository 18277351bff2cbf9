// The VAT print window driven at the keyboard: its pages, the last-page box, the
// register print to the viewer and the settlement communication.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/FinestraProva.h"
#include "common/db/Db.h"
#include "common/run/Settings.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/ComboRicerca.h"
#include "shell/widgets/RegistroFinestre.h"
#include "vat/frmIvaPeriodo.h"
#include "vat/frmStampeIVA.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

class frmStampeIVATest : public prova::FinestraProva {
  protected:
    void SetUp() override {
        FinestraProva::SetUp();
        if (IsSkipped()) return;
        Impostazioni::setFile(dir_.filePath(u"Sorvane.ini"_s));
        RunState& r = Globale::Run();
        r.CartellaRadice = dir_.path() + u'/';
        r.CartellaReport = dir_.path() + u"/Reports/"_s;
        Globale::Ente().GestIVA = u"M"_s;
        Globale::Ente().RagSoc = u"Comune di Prova"_s;
        Globale::Ente().CodFisc = u"01234567897"_s;
        Globale::Ente().Piva = u"01234567897"_s;
        c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep) VALUES (1, 'Vendite', 'C', 0)"_s);
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, CodEsclusione) VALUES ('22', 'Aliquota 22%', 0)"_s);
        RegistraFinestreIva();
    }
    void TearDown() override {
        Impostazioni::setFile(QString());
        FinestraProva::TearDown();
    }
    std::unique_ptr<frmStampeIVA> apri(int nome) {
        std::unique_ptr<QWidget> w(RegistroFinestre::creaFinestra(u"frmStampeIVA"_s, {{u"Nome"_s, nome}}));
        auto* f = qobject_cast<frmStampeIVA*>(w.get());
        if (!f) return nullptr;
        w.release();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->resize(1366, 768);
        f->show();
        QApplication::processEvents();
        return std::unique_ptr<frmStampeIVA>(f);
    }
    template <class T>
    static T* trova(QWidget& f, const char16_t* nome) {
        T* t = f.findChild<T*>(QString::fromUtf16(nome));
        EXPECT_NE(t, nullptr) << QString::fromUtf16(nome).toStdString();
        return t;
    }
    static QAction* pulsante(QWidget& f, const QString& chiave) {
        return Globale::Pulsante(trova<QToolBar>(f, u"Toolbar"), chiave);
    }
    // Types into a box through its key filter.
    static void digita(QWidget* w, const QString& testo) {
        w->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(w, testo);
    }
    // Chooses the n-th entry of a combo at the keyboard (from nothing chosen).
    static void scegli(QComboBox* cmb, int n) {
        cmb->setFocus();
        for (int i = 0; i <= n; ++i) QTest::keyClick(cmb, Qt::Key_Down);
    }
    QTemporaryDir dir_;
};

TEST_P(frmStampeIVATest, BodyWithoutVatManagementDisablesThePage) {
    Globale::Ente().GestIVA = QString();
    auto f = apri(51);
    ASSERT_TRUE(f);
    EXPECT_EQ(prompt->texts(), QStringList{u"Attenzione, la gestione IVA non è attivata!"_s});
    EXPECT_FALSE(trova<ComboColonne>(*f, u"cmbPeriodo")->isEnabled());
    EXPECT_FALSE(f->findChild<ComboRicerca*>(u"ucoIvaReg"_s)->Enabled());
    EXPECT_FALSE(pulsante(*f, u"Anteprima"_s)->isEnabled());
    EXPECT_FALSE(pulsante(*f, u"Annulla"_s)->isEnabled());
}

TEST_P(frmStampeIVATest, RegisterPrintAtTheKeyboard) {
    c().exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, RegIVA, NumProt, TotDoc, FlagCF, "
        u"FlStampa, "
        u"FlProvvis) VALUES (2025, 1, '2025-02-03', '2025-02-03', 1, 1, 122, 'C', 0, 0)"_s);
    c().exec(
        u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta) VALUES (2025, 1, '22', 100, 22)"_s);
    auto f = apri(51);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), u"Stampa Registri IVA"_s);
    EXPECT_FALSE(trova<QCheckBox>(*f, u"chkStampa")->isVisible());
    EXPECT_TRUE(trova<QCheckBox>(*f, u"chkBrogliaccio")->isVisible());
    EXPECT_FALSE(pulsante(*f, u"Genera"_s)->isVisible());

    // The last page box: digits only, at most nine.
    auto* npag = trova<QLineEdit>(*f, u"txtNpag");
    digita(npag, u"1a-2.3456789012"_s);
    EXPECT_EQ(npag->text(), u"123456789"_s);
    EXPECT_TRUE(npag->font().bold());
    npag->selectAll();
    QTest::keyClick(npag, Qt::Key_Delete);
    digita(npag, u"12"_s);

    scegli(trova<ComboColonne>(*f, u"cmbPeriodo"), 1);  // Febbraio
    scegli(f->findChild<ComboRicerca*>(u"ucoIvaReg"_s)->combo(), 0);
    pulsante(*f, u"Anteprima"_s)->trigger();
    ASSERT_NE(f->visore(), nullptr) << prompt->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(f->visore()->windowTitle(), u"Stampa Registri IVA"_s);
    delete f->visore();
}

TEST_P(frmStampeIVATest, CancelClearsTheChoicesOfTheSettlement) {
    auto f = apri(52);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->findChild<QWidget*>(u"ucoIvaReg"_s)->isVisible());
    EXPECT_FALSE(f->findChild<QWidget*>(u"ucoCodSep"_s)->isVisible());  // no activities
    EXPECT_TRUE(trova<QCheckBox>(*f, u"chkStampa")->isVisible());
    scegli(trova<ComboColonne>(*f, u"cmbPeriodo"), 2);
    digita(trova<QLineEdit>(*f, u"txtNpag"), u"4"_s);
    pulsante(*f, u"Annulla"_s)->trigger();
    EXPECT_EQ(trova<ComboColonne>(*f, u"cmbPeriodo")->currentText(), QString());
    EXPECT_EQ(trova<QLineEdit>(*f, u"txtNpag")->text(), QString());
    pulsante(*f, u"Anteprima"_s)->trigger();
    EXPECT_EQ(prompt->last(),
              u"Attenzione, impossibile aprire il report:\r\nOccorre selezionare il Periodo!\r\n"
              u"Occorre specificare l'ultimo numero di pagina registrato!\r\n"_s);
    EXPECT_EQ(f->visore(), nullptr);
}

TEST_P(frmStampeIVATest, SettlementCommunicationFromThePage) {
    for (int p = 1; p <= 12; ++p)
        c().exec(
            u"INSERT INTO TotaleIVA (Anno, Tipo, Periodo, CodSep, FlStampa) VALUES (2025, 'M', ?, 0, ?)"_s,
            {p, p <= 6 ? 1 : 0});
    c().exec(u"UPDATE TotaleIVA SET DataInvio = '2025-05-10' WHERE Periodo <= 3"_s);
    Impostazioni::scrivi(u"Options"_s, u"ComunicazioneIvaCFDichiarante1"_s, u"RSSMRA85T10A562S"_s);
    auto f = apri(55);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), u"Comunicazione Liquidazione IVA"_s);
    auto* tab = trova<QTabWidget>(*f, u"tabIVA");
    EXPECT_FALSE(tab->isTabVisible(0));
    EXPECT_EQ(tab->tabText(1), u"Parametri"_s);
    EXPECT_TRUE(pulsante(*f, u"Genera"_s)->isVisible());
    EXPECT_FALSE(pulsante(*f, u"Anteprima"_s)->isVisible());
    // Quarters 1 and 2 are final; the second is not communicated yet.
    auto* q1 = trova<QRadioButton>(*f, u"optTrimestre_0");
    auto* q2 = trova<QRadioButton>(*f, u"optTrimestre_1");
    auto* q3 = trova<QRadioButton>(*f, u"optTrimestre_2");
    EXPECT_TRUE(q1->isEnabled());
    EXPECT_FALSE(q1->isChecked());
    EXPECT_TRUE(q2->isChecked());
    EXPECT_FALSE(q3->isEnabled());
    EXPECT_EQ(trova<QLineEdit>(*f, u"txtRappCodFisc")->text(), u"RSSMRA85T10A562S"_s);

    digita(trova<QLineEdit>(*f, u"txtRappCarica"), u"1x5"_s);
    EXPECT_EQ(trova<QLineEdit>(*f, u"txtRappCarica")->text(), u"15"_s);
    trova<QLineEdit>(*f, u"txtRappCarica")->clear();
    digita(trova<QLineEdit>(*f, u"txtRappCarica"), u"1"_s);
    auto* firma = trova<QCheckBox>(*f, u"chkFirmaDichiarazione");
    firma->setFocus();
    QTest::keyClick(firma, Qt::Key_Space);
    ASSERT_TRUE(firma->isChecked());
    prompt->answer(Answer::No);  // no control print
    pulsante(*f, u"Genera"_s)->trigger();
    const QString file = dir_.path() + u"/ComunicazioniIVA/2025/IT01234567897_LI_25M2A.xml"_s;
    EXPECT_TRUE(QFileInfo::exists(file)) << prompt->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TotaleIVA WHERE DataInvio IS NOT NULL"_s), 6);
    EXPECT_EQ(Impostazioni::leggi(u"Options"_s, u"ComunicazioneIvaCarica1"_s).toString(), u"1"_s);
}

TEST_P(frmStampeIVATest, InvoiceDataPageOf2017ShowsHalfYears) {
    Globale::Run().AnnoCorrente = 2017;
    auto f = apri(93);
    ASSERT_TRUE(f);
    EXPECT_EQ(trova<QGroupBox>(*f, u"fraTrimestre")->title(), u"Semestre"_s);
    EXPECT_FALSE(trova<QRadioButton>(*f, u"optTrimestre_2")->isVisible());
    EXPECT_FALSE(trova<QGroupBox>(*f, u"fraIntermediario")->isVisible());
    EXPECT_TRUE(trova<QCheckBox>(*f, u"chkEscludiAltriDatiIdentificativi")->isChecked());
    EXPECT_TRUE(f->mnuStrumenti->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Kinds, frmStampeIVATest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
