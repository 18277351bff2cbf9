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
#include "vat/frmComFattIVA.h"
#include "vat/frmIvaPeriodo.h"
#include "vat/frmStampeIVA.h"
#include "vat/tests/SchemaDatiFatturaProva.h"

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
#include <QTimer>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Opens the print window on the page chosen by a number and drives it up to a viewer, a refusal or
// a generated XML file. Settings and output live in a temporary folder, and a test finds its files
// by building the expected path itself. The pages read the year, the body, the stored settings and
// the period totals while they open, so a test prepares these before apri(). Controls are found by
// object name and operated with key events, so that their filters and handlers run.
class frmStampeIVATest : public prova::FinestraProva {
  protected:
    void SetUp() override {
        FinestraProva::SetUp();
        if (IsSkipped()) return;
        // Points the settings to a file in the temporary folder, so that what a page saves does
        // not touch the real ones.
        Impostazioni::setFile(dir_.filePath(u"Sorvane.ini"_s));
        RunState& r = Globale::Run();
        // The root folder needs its closing slash, because paths are made by plain joining, as
        // with the ComunicazioniIVA folder in the tests below.
        r.CartellaRadice = dir_.path() + u'/';
        r.CartellaReport = dir_.path() + u"/Reports/"_s;
        Globale::Ente().GestIVA = u"M"_s;
        Globale::Ente().RagSoc = u"Comune di Prova"_s;
        // The number of the body becomes part of the names of the generated files, so the expected
        // paths below repeat it.
        Globale::Ente().CodFisc = u"01234567897"_s;
        Globale::Ente().Piva = u"01234567897"_s;
        c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep) VALUES (1, 'Vendite', 'C', 0)"_s);
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, CodEsclusione) VALUES ('22', 'Aliquota 22%', 0)"_s);
        RegistraFinestreIva();
    }
    void TearDown() override {
        // Lets go of the settings file before dir_, a member of the fixture, is destroyed and
        // removes the folder.
        Impostazioni::setFile(QString());
        FinestraProva::TearDown();
    }
    // The number selects the page: 51 prints the registers, 52 the settlement, 55 is the
    // settlement communication and 93 the invoice data. If the created widget is of another type,
    // the pointer w still owns it and frees it. Otherwise ownership passes to the caller, and
    // deletion on close is switched off so that closing cannot free it a second time.
    std::unique_ptr<frmStampeIVA> apri(int nome) {
        std::unique_ptr<QWidget> w(RegistroFinestre::creaFinestra(u"frmStampeIVA"_s, {{u"Nome"_s, nome}}));
        auto* f = qobject_cast<frmStampeIVA*>(w.get());
        if (!f) return nullptr;
        w.release();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        // Gives the window a fixed size and shows it, since the visibility checks mean something
        // only for a shown window.
        f->resize(1366, 768);
        f->show();
        QApplication::processEvents();
        return std::unique_ptr<frmStampeIVA>(f);
    }
    // Finds a control by object name and records a failure naming it when it is missing. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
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
        // The keys go one at a time to the widget, so its filter can drop characters; setText()
        // would get round it.
        w->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(w, testo);
    }
    // Chooses the n-th entry of a combo at the keyboard (from nothing chosen).
    static void scegli(QComboBox* cmb, int n) {
        // Entries count from 0 and the first Down moves from no choice to entry 0, so entry n
        // takes n + 1 presses: n = 1 presses twice and lands on February. On a combo that already
        // has a choice the result would be further down.
        cmb->setFocus();
        for (int i = 0; i <= n; ++i) QTest::keyClick(cmb, Qt::Key_Down);
    }
    QTemporaryDir dir_;
};

// The page still opens for a body without VAT management, with a single warning, but its choices
// and even "Annulla" are disabled.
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
    // One sales document of 3 February in register 1, so that the month and the register chosen
    // below have something to print.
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
    // The letter, the dash and the dot are dropped, which leaves 123456789012; the limit of nine
    // then keeps 123456789.
    digita(npag, u"1a-2.3456789012"_s);
    EXPECT_EQ(npag->text(), u"123456789"_s);
    EXPECT_TRUE(npag->font().bold());
    // Empties the box first, because at nine digits it would take no more.
    npag->selectAll();
    QTest::keyClick(npag, Qt::Key_Delete);
    digita(npag, u"12"_s);

    scegli(trova<ComboColonne>(*f, u"cmbPeriodo"), 1);  // Febbraio
    // ucoIvaReg is a composite control, so the keys go to the combo inside it. Entry 0 is the only
    // register of the fixture.
    scegli(f->findChild<ComboRicerca*>(u"ucoIvaReg"_s)->combo(), 0);
    pulsante(*f, u"Anteprima"_s)->trigger();
    // Opening the report may fail with a message instead of an exception, so the messages are
    // printed when there is no viewer.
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
    // Both boxes hold a value at this point, which gives "Annulla" something to clear.
    pulsante(*f, u"Annulla"_s)->trigger();
    EXPECT_EQ(trova<ComboColonne>(*f, u"cmbPeriodo")->currentText(), QString());
    EXPECT_EQ(trova<QLineEdit>(*f, u"txtNpag")->text(), QString());
    pulsante(*f, u"Anteprima"_s)->trigger();
    // Asking for the print after the cancel shows that the choices are gone for the report as well
    // and not just on screen. The two missing values are reported together in one message.
    EXPECT_EQ(prompt->last(),
              u"Attenzione, impossibile aprire il report:\r\nOccorre selezionare il Periodo!\r\n"
              u"Occorre specificare l'ultimo numero di pagina registrato!\r\n"
              u"(casella \"Ultimo n° di pagina inserito\" di questa finestra)\r\n"_s);
    EXPECT_EQ(f->visore(), nullptr);
}

// A year whose period totals were never made: the settlement's refusal says
// where they are made, and that window opens over the print window, the
// year's twelve months made.
TEST_P(frmStampeIVATest, SettlementWithoutPeriodTotalsOpensTheirWindow) {
    // A precondition of the test: if rows were already there, the refusal would not occur.
    ASSERT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TotaleIVA"_s), 0);
    auto f = apri(52);
    ASSERT_TRUE(f);
    scegli(trova<ComboColonne>(*f, u"cmbPeriodo"), 0);
    // Zero counts as a stated last page, so the refusal that follows concerns the period totals
    // and not an empty box.
    digita(trova<QLineEdit>(*f, u"txtNpag"), u"0"_s);
    pulsante(*f, u"Anteprima"_s)->trigger();
    EXPECT_EQ(f->visore(), nullptr);
    EXPECT_EQ(
        prompt->last(),
        u"La tabella progressivi IVA non è stata inizializzata!\r\n(i progressivi IVA dell'anno si creano in "
        u"Gestione ▸ IVA ▸ Totali per periodo, all'apertura della finestra \"Totale Progressivi IVA\")"_s);
    // The print window does not hand over the window it opens, so it is looked for among the
    // visible top-level widgets.
    frmIvaPeriodo* totali = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<frmIvaPeriodo*>(t); p && p->isVisible()) totali = p;
    ASSERT_NE(totali, nullptr);
    // Takes ownership so that the window is freed even when a later check fails. Being declared
    // after f, it is destroyed before the print window.
    std::unique_ptr<QWidget> chiusa(totali);
    EXPECT_EQ(totali->windowTitle(), u"Totale Progressivi IVA"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TotaleIVA WHERE Anno = 2025 AND Tipo = 'M'"_s), 12);
}

// The settlement communication's page of a year without period totals: the
// message at opening says where they are made, and no quarter is offered.
TEST_P(frmStampeIVATest, SettlementCommunicationWithoutPeriodTotalsSaysWhereTheyAreMade) {
    auto f = apri(55);
    ASSERT_TRUE(f);
    EXPECT_EQ(
        prompt->last(),
        u"Attenzione: totali IVA non inizializzati!\r\n(i progressivi IVA dell'anno si creano in "
        u"Gestione ▸ IVA ▸ Totali per periodo, all'apertura della finestra \"Totale Progressivi IVA\")"_s);
    // The four quarter buttons exist but are disabled, since no period is there to communicate.
    for (const char16_t* q : {u"optTrimestre_0", u"optTrimestre_1", u"optTrimestre_2", u"optTrimestre_3"})
        EXPECT_FALSE(trova<QRadioButton>(*f, q)->isEnabled()) << QString::fromUtf16(q).toStdString();
}

TEST_P(frmStampeIVATest, SettlementCommunicationFromThePage) {
    // Makes the months 1 to 6 final and leaves 7 to 12 open; the update below then marks the first
    // three as already sent. This gives one quarter sent, one ready and two not ready.
    for (int p = 1; p <= 12; ++p)
        c().exec(
            u"INSERT INTO TotaleIVA (Anno, Tipo, Periodo, CodSep, FlStampa) VALUES (2025, 'M', ?, 0, ?)"_s,
            {p, p <= 6 ? 1 : 0});
    c().exec(u"UPDATE TotaleIVA SET DataInvio = '2025-05-10' WHERE Periodo <= 3"_s);
    // Stored before the window opens, because the page fills the fiscal code box from this
    // setting.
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
    // A quarter already sent can still be chosen, but the page preselects the first final one not
    // yet sent, here the second. The third is disabled because its months are not final.
    EXPECT_TRUE(q1->isEnabled());
    EXPECT_FALSE(q1->isChecked());
    EXPECT_TRUE(q2->isChecked());
    EXPECT_FALSE(q3->isEnabled());
    EXPECT_EQ(trova<QLineEdit>(*f, u"txtRappCodFisc")->text(), u"RSSMRA85T10A562S"_s);

    // The letter is filtered out, so 1x5 becomes 15. The box is then cleared, as typing would
    // otherwise append to it.
    digita(trova<QLineEdit>(*f, u"txtRappCarica"), u"1x5"_s);
    EXPECT_EQ(trova<QLineEdit>(*f, u"txtRappCarica")->text(), u"15"_s);
    trova<QLineEdit>(*f, u"txtRappCarica")->clear();
    digita(trova<QLineEdit>(*f, u"txtRappCarica"), u"1"_s);
    auto* firma = trova<QCheckBox>(*f, u"chkFirmaDichiarazione");
    firma->setFocus();
    QTest::keyClick(firma, Qt::Key_Space);
    ASSERT_TRUE(firma->isChecked());
    prompt->answer(Answer::No);  // no control print
    // The answer about the control print has to be set before this call, which asks during the
    // generation.
    pulsante(*f, u"Genera"_s)->trigger();
    const QString file = dir_.path() + u"/ComunicazioniIVA/2025/IT01234567897_LI_25M2A.xml"_s;
    EXPECT_TRUE(QFileInfo::exists(file)) << prompt->texts().join(u" | "_s).toStdString();
    // Three months had a sending date from the start, and generating the second quarter adds its
    // own three: 3 + 3 = 6.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TotaleIVA WHERE DataInvio IS NOT NULL"_s), 6);
    // The office typed on the page is stored, so that it can be offered again next time.
    EXPECT_EQ(Impostazioni::leggi(u"Options"_s, u"ComunicazioneIvaCarica1"_s).toString(), u"1"_s);
}

TEST_P(frmStampeIVATest, InvoiceDataPageOf2017ShowsHalfYears) {
    // The year must be set before apri(), since the page decides between quarters and half years
    // while it opens.
    Globale::Run().AnnoCorrente = 2017;
    auto f = apri(93);
    ASSERT_TRUE(f);
    EXPECT_EQ(trova<QGroupBox>(*f, u"fraTrimestre")->title(), u"Semestre"_s);
    // Two half years need only the first two buttons, so the third is hidden.
    EXPECT_FALSE(trova<QRadioButton>(*f, u"optTrimestre_2")->isVisible());
    EXPECT_FALSE(trova<QGroupBox>(*f, u"fraIntermediario")->isVisible());
    EXPECT_TRUE(trova<QCheckBox>(*f, u"chkEscludiAltriDatiIdentificativi")->isChecked());
    EXPECT_TRUE(f->mnuStrumenti->isEnabled());
}

// Sends two documents, records a third afterwards and then corrects the first through the modal
// correction window. The refusals on the way are collected in order and compared at the end.
TEST_P(frmStampeIVATest, InvoiceDataCommunicationAndItsCorrection) {
    QDir().mkpath(Globale::Run().CartellaReport);
    {
        QFile x(Globale::Run().CartellaReport + u"DatiFattura_v2.1.1.xsd"_s);
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
        x.write(prova::kSchemaDatiFatturaProva);
    }
    // Marks the register for the customer and supplier list. The rate is stored in
    // ten-thousandths: 220000 stands for 22 and 100000 for 10.
    c().exec(u"UPDATE TabIvaReg SET FlElencoCF = ?"_s, {true});
    c().exec(u"UPDATE TabIvaCod SET Tipo = 'N', Aliquota = 220000"_s);
    c().exec(
        u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, CodEsclusione) VALUES ('10', 'Aliquota "
        u"10%', 'N', 100000, 0)"_s);
    c().exec(
        u"INSERT INTO CliFor (Codice, RagSoc, PIVA, IdPaese, FlNoElencoCF) VALUES (1, 'Alfa', '01234567897', "
        u"'IT', ?)"_s,
        {false});
    // Writes a sales document of 100.00 with 22.00 of tax, both in ten-thousandths, and uses the
    // registration number as document number too.
    const auto testa = [&](int num) {
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, DataDoc, NumDoc, TotDoc, RegIVA, "
            u"FlagCF, "
            u"CliFor, FlStampa, FlProvvis, FlIvaSospesa, FlSplitPayment) VALUES (2025, ?, '2025-02-03', "
            u"'2025-02-03', '2025-02-03', ?, 1000000, 1, 'C', 1, 0, 0, 0, 0)"_s,
            {num, QString::number(num)});
        c().exec(
            u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta) VALUES (2025, ?, '22', "
            u"1000000, 220000)"_s,
            {num});
    };
    testa(1);
    // A second rate gives document 1 two VAT lines and therefore two rows in the correction grid,
    // while document 2 has one.
    c().exec(
        u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta) VALUES (2025, 1, '10', "
        u"500000, "
        u"50000)"_s);
    testa(2);
    for (int p = 1; p <= 12; ++p)
        c().exec(
            u"INSERT INTO TotaleIVA (Anno, Tipo, Periodo, CodSep, FlStampa) VALUES (2025, 'M', ?, 0, ?)"_s,
            {p, true});

    auto f = apri(93);
    ASSERT_TRUE(f);
    // The title tells whether the page works by half years or by quarters, and the digit expected
    // in the file names follows: 6 or 3 for the first period.
    const bool semestri = trova<QGroupBox>(*f, u"fraTrimestre")->title() == u"Semestre"_s;
    const QString periodo = semestri ? u"6"_s : u"3"_s;
    auto* escludi = trova<QCheckBox>(*f, u"chkEscludiAltriDatiIdentificativi");
    auto* assente = trova<QCheckBox>(*f, u"chkDatoAssente");
    // The second box is available only while the exclusion is off. The exclusion starts ticked, so
    // the first Space enables the box and the next one disables it again.
    EXPECT_FALSE(assente->isEnabled());
    escludi->setFocus();
    QTest::keyClick(escludi, Qt::Key_Space);
    EXPECT_TRUE(assente->isEnabled());
    QTest::keyClick(escludi, Qt::Key_Space);
    EXPECT_FALSE(assente->isEnabled());
    auto* primo = trova<QRadioButton>(*f, u"optTrimestre_0");
    primo->setFocus();
    QTest::keyClick(primo, Qt::Key_Space);
    ASSERT_TRUE(primo->isChecked());
    digita(trova<QLineEdit>(*f, u"txtRappCodFisc"), u"rssmra85t10a562s"_s);
    digita(trova<QLineEdit>(*f, u"txtRappCarica"), u"1"_s);
    prompt->answer(Answer::No);  // no control print
    pulsante(*f, u"Genera"_s)->trigger();
    const QString cartella = Globale::Run().CartellaRadice + u"ComunicazioniIVA/2025/"_s;
    const QString normale = cartella + u"IT01234567897_DF_25E"_s + periodo + u"a.xml"_s;
    ASSERT_TRUE(QFileInfo::exists(normale)) << prompt->texts().join(u" | "_s).toStdString();
    // Generating stores in each document its position in the file; the correction needs it later.
    // Document 2 was written second.
    EXPECT_EQ(c().scalarInt(u"SELECT PosInvioCF FROM PrimaNotaTesta WHERE NumReg = 2"_s), 2);

    // A document recorded after the communication: never communicated.
    testa(3);
    // Clears the earlier messages and replaces the waiting answer No, since the correction asks a
    // question of its own.
    prompt->clear();
    prompt->answer(Answer::Yes);  // the identifier is at hand
    QStringList avvisi;
    // The correction window is modal and keeps trigger() from returning until it closes, so the
    // steps inside it are queued beforehand and run from its own event loop. For the same reason
    // avvisi can be captured by reference: it outlives the call.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<frmComFattIVA*>(QApplication::activeModalWidget());
        if (!w) {
            ADD_FAILURE() << "the correction window is not open";
            return;
        }
        auto* g = w->findChild<Grid*>(u"dbgFatture"_s);
        auto* id = w->findChild<QLineEdit*>(u"txtIdFile"_s);
        // The letter is dropped and 999 remains, which is refused as an identifier; the six digits
        // typed afterwards are accepted.
        digita(id, u"9a99"_s);
        EXPECT_EQ(id->text(), u"999"_s);
        w->mnuGeneraRettifica->trigger();
        avvisi << prompt->last();
        id->clear();
        digita(id, u"123456"_s);
        // Two rows of document 1: ticking one of them is not enough.
        GridRow r1 = riga(*g, u"NumReg"_s, 1);
        // Only the first of the two rows of document 1 is ticked, so the generation must refuse
        // it.
        scrivi(r1, u"FlRettifica"_s, true);
        EXPECT_EQ(r1.value(u"Posizione"_s).toInt(), 1);
        w->mnuGeneraRettifica->trigger();
        avvisi << prompt->last();
        // Ticks the remaining rows of document 1 and leaves the others alone, which completes that
        // document.
        for (int i = 0; i < g->model().topRowCount(); ++i) {
            GridRow r = g->model().topRow(i);
            if (r.value(u"NumReg"_s).toInt() == 1 && !r.value(u"FlRettifica"_s).toBool())
                scrivi(r, u"FlRettifica"_s, true);
        }
        GridRow r3 = riga(*g, u"NumReg"_s, 3);
        // Document 3 was never sent, so it has no position. The tick itself already gives a
        // warning, and generating with it ticked is refused with a second one.
        scrivi(r3, u"FlRettifica"_s, true);
        avvisi << prompt->last();
        w->mnuGeneraRettifica->trigger();
        avvisi << prompt->last();
        // With document 3 unticked only the complete document 1 is left, and this last attempt
        // writes the file.
        scrivi(r3, u"FlRettifica"_s, false);
        w->mnuGeneraRettifica->trigger();
    });
    // Returns only after the correction window has closed, so avvisi is complete when it is
    // compared.
    f->mnuRettificaFatture->trigger();
    EXPECT_EQ(
        avvisi,
        (QStringList{
            u"IdFile non indicato correttamente!"_s,
            u"Attenzione, occorre selezionare tutti i movimenti relativi allo stesso documento (reg. n. 1)!"_s,
            u"Attenzione, il documento non risulta inserito in una comunicazione fatture IVA!"_s,
            u"Attenzione, posizione di invio mancante (reg. n. 3)!"_s,
        }));
    // The correction has the same name as the first file except for X in place of E, so it does
    // not overwrite it.
    const QString rettifica = cartella + u"IT01234567897_DF_25X"_s + periodo + u"a.xml"_s;
    ASSERT_TRUE(QFileInfo::exists(rettifica)) << prompt->texts().join(u" | "_s).toStdString();
    QFile x(rettifica);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(x.readAll());
    EXPECT_TRUE(testo.contains(u"<IdFile>123456</IdFile>"_s)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"<Posizione>1</Posizione>"_s));
    // Two summaries match the two rates of document 1; a third would mean that document 2 had got
    // into the correction as well.
    EXPECT_EQ(testo.count(u"<DatiRiepilogo>"_s), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, frmStampeIVATest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
