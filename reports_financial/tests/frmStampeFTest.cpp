// The financial print window at the keyboard: the report numbers' captions,
// pages and buttons, the presumed cash, the key filters and the amount rules,
// "Annulla", two windows with their own options, a report whose builder is
// not registered, and a fixture builder previewed and written to PDF.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/FinestraProva.h"
#include "common/db/Db.h"
#include "common/report/frmCRV.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "parties/ucoCatCF.h"
#include "reports_financial/CostruttoriStampa.h"
#include "reports_financial/frmStampeF.h"
#include "reports_financial/widgets/RegistraStampeFinanziarie.h"
#include "shell/claAbilitazioni.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// A control of the window by its name.
template <class T>
T* w(QWidget& f, const char* nome) {
    // Searches the whole tree below the window, by name and type together: a control that exists
    // under another type is reported as missing. The name is added to the failure, since many
    // calls share this line.
    T* t = f.findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(t, nullptr) << nome;
    return t;
}

// The suite is named after the window; the window's type is ::frmStampeF here.
class frmStampeF : public prova::FinestraProva {
  protected:
    // The global state must be ready before apri creates a window: the year is what the date
    // checks and captions go by, the folder is where layouts are looked up.
    void SetUp() override {
        FinestraProva::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked about
        // here before going on.
        if (IsSkipped()) return;
        Globale::Run().AnnoCorrente = 2025;
        Globale::Run().CartellaReport = dir_.path() + u'/';
        // Comes before any use of apri, which asks the register for the window by its name, and of
        // the print service that another test looks up.
        RegistraStampeFinanziarie();
    }
    void TearDown() override {
        // Viewers opened by a preview are top-level windows that the tests do not own. They are
        // gathered first and deleted afterwards; a QPointer turns null if deleting one viewer
        // takes another with it, and deleting null does nothing.
        QList<QPointer<QWidget>> visori;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmCRV*>(w)) visori << w;
        for (const QPointer<QWidget>& v : visori) delete v.data();
        // The folder is about to be removed with dir_, while the run state outlives the test.
        Globale::Run().CartellaReport.clear();
        FinestraProva::TearDown();
    }
    // The window as the menu item opens it.
    std::unique_ptr<::frmStampeF> apri(int nome) {
        QWidget* w = RegistroFinestre::creaFinestra(u"frmStampeF"_s, {{u"Nome"_s, nome}});
        // The colons pick the window's type; without them the name would mean this fixture. A
        // register that gives nothing or another type leads to a null result, which the tests
        // check with ASSERT_TRUE.
        auto* f = qobject_cast<::frmStampeF*>(w);
        if (!f) return nullptr;
        // The returned unique_ptr owns the window. Left on, this attribute would let a close
        // delete it a first time and the pointer a second.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->resize(1366, 768);
        f->show();
        // Lets the show take effect: isVisible is true for a control when its window and all its
        // parents are shown, so the visibility checks need it.
        QApplication::processEvents();
        return std::unique_ptr<::frmStampeF>(f);
    }
    // Tries to update the parameter and inserts it when that fails, so a test need not know
    // whether the row is there. The window must be opened after this call to show the new value.
    static void parametro(const QString& nome, const QString& valore) {
        claAbilitazioni a;
        if (!a.ScriviParametro(nome, valore)) {
            ASSERT_TRUE(a.InserisciParametro(nome, valore));
        }
    }
    // Types into a field of its window, made the active one.
    static void scrivi(QLineEdit* e, const QString& testo) {
        // Focus and leaving a field work properly in an active window alone, and a test may have
        // two open; hence the wait before the first key.
        e->window()->activateWindow();
        QApplication::setActiveWindow(e->window());
        EXPECT_TRUE(QTest::qWaitForWindowActive(e->window()));
        e->setFocus();
        e->selectAll();
        // Empties the selected text first, so an empty testo simply clears the field.
        QTest::keyClick(e, Qt::Key_Backspace);
        // Keys are sent one at a time so that the field's filters see them, which setText would
        // bypass. The focus stays in the field: a test that wants the checks made on leaving it
        // sends a Tab itself.
        QTest::keyClicks(e, testo);
    }
    QTemporaryDir dir_;
};

TEST_P(frmStampeF, ilNumeroDaDidascaliaPaginaEPulsanti) {
    auto f = apri(24);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), u"Rinumera Mandati"_s);
    // Report 24 is a renumbering and not a print, so it offers "Elabora" in place of the preview.
    EXPECT_FALSE(f->pulsante(u"Anteprima"_s)->isVisible());
    EXPECT_TRUE(f->pulsante(u"Elabora"_s)->isVisible());
    EXPECT_TRUE(w<QTabWidget>(*f, "tabStampa")->isTabVisible(0));
    EXPECT_FALSE(w<QComboBox>(*f, "cmbSelezioniDal")->isVisible());
    // Captions are brought to 14 characters each, which keeps the buttons equally wide: longer
    // ones are cut, so the PDF button ends in "rie".
    for (QAction* a : w<QToolBar>(*f, "Toolbar")->actions())
        EXPECT_EQ(a->text().size(), 14) << a->text().toStdString();
    EXPECT_EQ(f->pulsante(u"PDF"_s)->text(), u"Genera PDF rie"_s);

    // The window lives until the end of the statement, and the next one is a new window. That is
    // why the parameter written in between takes effect.
    EXPECT_FALSE(apri(10)->pulsante(u"Esporta"_s)->isVisible());
    parametro(u"EsportaBilFin"_s, u"1"_s);
    EXPECT_TRUE(apri(10)->pulsante(u"Esporta"_s)->isVisible());

    // The parameter names the kind of print that gets the PDF button: with "Accertamenti" report 3
    // has it and report 2 does not.
    parametro(u"GeneraPDF"_s, u"Accertamenti"_s);
    EXPECT_FALSE(apri(2)->pulsante(u"PDF"_s)->isVisible());
    EXPECT_TRUE(apri(3)->pulsante(u"PDF"_s)->isVisible());

    // A number that is not the window's shows no page.
    auto n = apri(9);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(w<QTabWidget>(*n, "tabStampa")->isTabVisible(i));
    // Every report of the window opens on its page.
    const struct {
        int nome, pagina;
        const char16_t* didascalia;
    } casi[] = {{0, 0, u"Stampa Piano dei Conti Finanziario"},
                {12, 1, u"Stampa Giornale di Contabilità"},
                {15, 2, u"Stampa Anagrafica Clienti Fornitori"},
                {41, 4, u"Stampa Budget Finanziario per Centro di Responsabilità"}};
    for (const auto& k : casi) {
        auto g = apri(k.nome);
        EXPECT_EQ(g->windowTitle(), QString::fromUtf16(k.didascalia));
        EXPECT_EQ(w<QTabWidget>(*g, "tabStampa")->currentIndex(), k.pagina);
        EXPECT_TRUE(w<QTabWidget>(*g, "tabStampa")->isTabVisible(k.pagina));
    }
}

TEST_P(frmStampeF, cassaPresuntaFiltriEImporti) {
    // Residues of 300,00 in revenue and 200,00 in expenditure for 2025. The 999,00 of 2024 must
    // not enter the figures; it would show at once in txtRAP.
    c().exec(
        u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, ImpResidui) VALUES "
        u"(2025, 'E', 1, 1, 1, 0, ?), (2025, 'U', 1, 1, 1, 0, ?), (2024, 'E', 1, 1, 1, 0, ?)"_s,
        {QVariant::fromValue(Amount::fromCents(30000)), QVariant::fromValue(Amount::fromCents(20000)),
         QVariant::fromValue(Amount::fromCents(99900))});
    auto f = apri(4);
    ASSERT_TRUE(f);
    EXPECT_TRUE(w<QGroupBox>(*f, "frmAvanzoDisavanzo")->isVisible());
    EXPECT_FALSE(w<QGroupBox>(*f, "fraACP")->isVisible());  // surplus and deficit both 0
    EXPECT_EQ(w<QLineEdit>(*f, "txtAAP")->text(), QString());
    // The surplus is emptied before the deficit is typed, as the two exclude each other: the
    // surplus field is disabled once a deficit is in.
    scrivi(w<QLineEdit>(*f, "txtAvanzo"), QString());
    scrivi(w<QLineEdit>(*f, "txtDisavanzo"), u"1000"_s);
    // The figures are worked out when the field is left, so the Tab is needed before reading them.
    QTest::keyClick(w<QLineEdit>(*f, "txtDisavanzo"), Qt::Key_Tab);
    EXPECT_FALSE(w<QLineEdit>(*f, "txtAvanzo")->isEnabled());
    EXPECT_TRUE(w<QGroupBox>(*f, "fraACP")->isVisible());
    // A deficit counts as a negative surplus: 1000 typed there gives -1.000,00 here.
    EXPECT_EQ(w<QLineEdit>(*f, "txtAAP")->text(), u"-1.000,00"_s);
    EXPECT_EQ(w<QLineEdit>(*f, "txtRAP")->text(), u"300,00"_s);
    EXPECT_EQ(w<QLineEdit>(*f, "txtRPP")->text(), u"200,00"_s);
    // The presumed cash is the surplus less the revenue residues plus the expenditure residues:
    // -1.000,00 - 300,00 + 200,00 = -1.100,00.
    EXPECT_EQ(w<QLineEdit>(*f, "txtACP")->text(), u"-1.100,00"_s);
    EXPECT_EQ(w<QLabel>(*f, "lblAvanzoPrec")->text(), u"Avanzo presunto 2024"_s);

    // The sign is refused in the surplus, taken in a variation; an empty
    // initial cash becomes "0".
    auto t = apri(36);
    scrivi(w<QLineEdit>(*t, "txtVarAtt"), u"-12"_s);
    EXPECT_EQ(w<QLineEdit>(*t, "txtVarAtt")->text(), u"-12"_s);
    scrivi(w<QLineEdit>(*t, "txtFCassa"), QString());
    QTest::keyClick(w<QLineEdit>(*t, "txtFCassa"), Qt::Key_Tab);
    EXPECT_EQ(w<QLineEdit>(*t, "txtFCassa")->text(), u"0"_s);
    auto s = apri(6);
    scrivi(w<QLineEdit>(*s, "txtAvanzo"), u"-5"_s);
    // The key filter drops the minus sign and lets the digit through, so the field holds 5 and is
    // not left empty.
    EXPECT_EQ(w<QLineEdit>(*s, "txtAvanzo")->text(), u"5"_s);
}

TEST_P(frmStampeF, annullaEDueFinestre) {
    // Set before the windows are opened, because the box for the numbered list takes its first
    // state from it.
    Globale::Ente().FlNumVar = true;
    auto f = apri(8);
    auto g = apri(8);
    ASSERT_TRUE(f && g);
    EXPECT_TRUE(w<QCheckBox>(*f, "chkNumVar")->isChecked());
    scrivi(w<QLineEdit>(*f, "txtNumVarDal"), u"3"_s);
    scrivi(w<QLineEdit>(*f, "txtNumVarAl"), u"9"_s);
    scrivi(w<QLineEdit>(*f, "txtDataDal_9"), u"01/02/2025"_s);
    EXPECT_EQ(w<QLineEdit>(*f, "txtDataDal_9")->text(), u"01/02/2025"_s);
    // Leaving the field runs the date check; a date inside 2025 must come out unchanged.
    QTest::keyClick(w<QLineEdit>(*f, "txtDataDal_9"), Qt::Key_Tab);
    EXPECT_EQ(w<QLineEdit>(*f, "txtDataDal_9")->text(), u"01/02/2025"_s);
    // The other window keeps its own options.
    EXPECT_EQ(w<QLineEdit>(*g, "txtNumVarDal")->text(), QString());
    // Calls the tool bar's handler directly with the button's name. The limits are emptied, while
    // the boxes go back to their state at opening.
    f->Toolbar_ButtonClick(u"Annulla"_s);
    EXPECT_EQ(w<QLineEdit>(*f, "txtNumVarDal")->text(), QString());
    EXPECT_EQ(w<QLineEdit>(*f, "txtNumVarAl")->text(), QString());
    EXPECT_EQ(w<QLineEdit>(*f, "txtDataDal_9")->text(), QString());
    // Still ticked because the body's flag is still true at this point; the flag is put back just
    // below, after this check, since it is global and would reach the next tests.
    EXPECT_TRUE(w<QCheckBox>(*f, "chkNumVar")->isChecked());
    EXPECT_TRUE(w<QRadioButton>(*f, "optOrdData")->isChecked());
    Globale::Ente().FlNumVar = false;

    // A date outside the year is refused and emptied.
    scrivi(w<QLineEdit>(*f, "txtDataAl_10"), u"01/02/2020"_s);
    QTest::keyClick(w<QLineEdit>(*f, "txtDataAl_10"), Qt::Key_Tab);
    EXPECT_EQ(w<QLineEdit>(*f, "txtDataAl_10")->text(), QString());
    // The refusal must be told to the user and not happen in silence.
    EXPECT_FALSE(prompt->texts().isEmpty());
}

TEST_P(frmStampeF, leDateSecondoIlCampo) {
    // Each row gives the report, the field, the date typed, the choice between residues and
    // competence, the text left after the Tab and whether a message must come. The rows of report
    // 69 use one field: 01/02/2020 stays for residues and is emptied for competence.
    const struct {
        int nome;
        const char* campo;
        const char16_t* data;
        bool residui;
        const char16_t* resta;
        bool avviso;
    } casi[] = {
        {20, "txtDataDal_3", u"01/02/2020", false, u"01/02/2020", true},  // ledger-card start: warned, kept
        {20, "txtDataAl_3", u"01/02/2020", false, u"", true},             // its end: emptied
        {69, "txtDataDal_8", u"01/02/2020", true, u"01/02/2020", false},  // residues: an earlier year
        {69, "txtDataDal_8", u"01/02/2026", true, u"", true},             // after the year
        {69, "txtDataDal_8", u"01/02/2020", false, u"", true},            // competence: the year only
        {2, "txtDataDal_5", u"01/02/2020", false, u"01/02/2020", false},  // never checked
    };
    for (const auto& k : casi) {
        SCOPED_TRACE(k.campo);
        // A new window for each row, so no date or choice is left from the row before.
        auto f = apri(k.nome);
        w<QRadioButton>(*f, k.residui ? "optResidui" : "optCompetenza")->setChecked(true);
        // Cleared after the window is open and the choice made, so that a message found below
        // comes from the date check.
        prompt->clear();
        scrivi(w<QLineEdit>(*f, k.campo), QString::fromUtf16(k.data));
        QTest::keyClick(w<QLineEdit>(*f, k.campo), Qt::Key_Tab);
        EXPECT_EQ(w<QLineEdit>(*f, k.campo)->text(), QString::fromUtf16(k.resta));
        EXPECT_EQ(!prompt->texts().isEmpty(), k.avviso);
    }
    // Numbering the variations sorts by date and clears the account range.
    auto v = apri(8);
    // Starts from the sort by account; otherwise the move to the sort by date could not be seen.
    w<QRadioButton>(*v, "optOrdConto")->setChecked(true);
    w<QCheckBox>(*v, "chkNumVar")->setEnabled(true);
    // Cleared first because a check box reports a change of state alone: ticking one that is
    // already ticked would do nothing.
    w<QCheckBox>(*v, "chkNumVar")->setChecked(false);
    w<QCheckBox>(*v, "chkNumVar")->setChecked(true);
    EXPECT_TRUE(w<QRadioButton>(*v, "optOrdData")->isChecked());
    EXPECT_FALSE(w<QRadioButton>(*v, "optOrdConto")->isEnabled());
    EXPECT_FALSE(w<QGroupBox>(*v, "frmPdcF")->isEnabled());
}

TEST_P(frmStampeF, senzaCostruttoreLaFunzioneNonEDisponibile) {
    auto f = apri(27);
    prompt->clear();
    // Clicks the button that the tool bar made for the action, so the way from the mouse to the
    // handler is tested too.
    QTest::mouseClick(w<QToolBar>(*f, "Toolbar")->widgetForAction(f->pulsante(u"Anteprima"_s)),
                      Qt::LeftButton);
    EXPECT_EQ(prompt->last(), u"Stampa Quote Residue: funzione non disponibile in questa versione."_s);
    // A builder whose layout is found nowhere: the landed message, no viewer.
    {
        ::CostruttoriStampa::InUso manca(27, [](const OpzioniStampa&, ModoCostruttore) {
            // The registration for report 27 is an object of this block, and the fixture's job
            // names a layout for which no file exists. The failure therefore comes when the layout
            // is looked up, after a builder was found.
            LavoroStampa l;
            l.layout = u"ProspettoCheNonCe"_s;
            return EsitoCostruttore::Stampa(std::move(l));
        });
        f->Toolbar_ButtonClick(u"Anteprima"_s);
        EXPECT_TRUE(prompt->last().startsWith(u"Attenzione, report non trovato ("_s))
            << prompt->last().toStdString();
        // A viewer left open here would mean that the window was created before the layout was
        // found.
        for (QWidget* t : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<frmCRV*>(t));
    }
    // The commitment windows' print of one commitment reaches the same window.
    ServiziStampeFinanziarie* s = Servizi::di<ServiziStampeFinanziarie>();
    // Stops the test here, since the pointer is used further down.
    ASSERT_NE(s, nullptr);
    // Written by the builders through a reference, so they are declared outside the blocks. Values
    // other than 0 show that the builder really ran.
    int numero = 0, liquidazione = 0;
    {
        ::CostruttoriStampa::InUso impegni(2, [&](const OpzioniStampa& o, ModoCostruttore) {
            numero = o.NumReg;
            liquidazione = o.NumLiq;
            // Not set by the test in any window: the service has to turn its arguments into the
            // same options the window's controls would give.
            EXPECT_TRUE(o.spunta(u"chkDettLiqRes"_s));
            // Says that the work is done and there is nothing to print, so the service can report
            // success without a layout.
            return EsitoCostruttore::Eseguito();
        });
        EXPECT_TRUE(s->StampaImpegni(true, 5, 31, true, true));
        EXPECT_EQ(numero, 5);
        EXPECT_EQ(liquidazione, 31);
    }
    ::CostruttoriStampa::InUso uso(3, [&](const OpzioniStampa& o, ModoCostruttore modo) {
        numero = o.NumReg;
        // The same service reaches the builder in PDF mode here; for commitments the mode is not
        // looked at.
        EXPECT_EQ(modo, ModoCostruttore::Pdf);
        EXPECT_TRUE(o.spunta(u"chkIAEsteso"_s));
        return EsitoCostruttore::Eseguito();
    });
    EXPECT_TRUE(s->StampaAccertamenti(true, 7, true, false));
    EXPECT_EQ(numero, 7);
}

TEST_P(frmStampeF, unCostruttoreRegistratoVaInAnteprimaEInPdf) {
    c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Ordinaria'), (2, 'Economale')"_s);
    for (const auto& [serie, numero, descrizione] :
         {std::tuple{1, 1, "Affitto"}, std::tuple{1, 2, "Ordine \"Alfa\""}, std::tuple{2, 3, "Utenze"}})
        c().exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, Descrizione) VALUES (2025, ?, ?, ?)"_s,
                 {serie, numero, QString::fromUtf8(descrizione)});
    // The file is named after the layout that the builder gives below and lies in the report
    // folder set by SetUp; that is how the preview finds it.
    QFile l(dir_.filePath(u"ElencoMandati.json"_s));
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    l.write(R"({"title": "x", "source": {"sql": "SELECT * FROM Mandati"},
      "sections": [{"name": "D", "kind": "detail", "height": 5, "items": [{"value": "{Mandati.Descrizione}"}]}]})");
    // Closed before the preview, so that the whole text is on disk when the layout is read.
    l.close();
    const QString pdf = dir_.filePath(u"Mandati.pdf"_s);
    // Keeps a copy of the options of the last call, to be checked once the click has returned.
    OpzioniStampa viste;
    ::CostruttoriStampa::InUso uso(22, [&](const OpzioniStampa& o, ModoCostruttore modo) {
        viste = o;
        LavoroStampa j;
        j.layout = u"ElencoMandati"_s;
        j.filtri = {{u"Mandati.Anno"_s, o.Anno}, {u"Mandati.Serie"_s, o.scelta(u"cmbSerie"_s).toInt()}};
        // With no order chosen the choice is invalid and the filter is left out, so the print
        // covers the whole series; turned into a number it would be 0 and filter on that.
        if (o.scelta(u"cmbSelezioniDal"_s).isValid())
            j.filtri.push_back(
                {u"Mandati.NumReg"_s, o.scelta(u"cmbSelezioniDal"_s).toInt(), FiltroStampa::Confronto::DaIn});
        // The second argument is the path of the PDF to write; in preview it is empty.
        return EsitoCostruttore::Stampa(std::move(j), modo == ModoCostruttore::Pdf ? pdf : QString());
    });
    auto f = apri(22);
    ASSERT_TRUE(f);
    EXPECT_EQ(w<QComboBox>(*f, "cmbSerie")->count(), 2);
    EXPECT_EQ(w<QComboBox>(*f, "cmbSerie")->currentText(), u"1 - Ordinaria"_s);
    // The two orders of series 1, the one selected at opening; order 3 belongs to series 2.
    EXPECT_EQ(w<QComboBox>(*f, "cmbSelezioniDal")->count(), 2);
    // Choosing the other series by keys lists its orders only.
    w<QComboBox>(*f, "cmbSerie")->setFocus();
    QTest::keyClick(w<QComboBox>(*f, "cmbSerie"), Qt::Key_Down);
    EXPECT_EQ(w<QComboBox>(*f, "cmbSerie")->currentText(), u"2 - Economale"_s);
    // Must stop here if it fails, because the text of the first entry is read next.
    ASSERT_EQ(w<QComboBox>(*f, "cmbSelezioniDal")->count(), 1);
    EXPECT_EQ(w<QComboBox>(*f, "cmbSelezioniDal")->itemText(0), u"3 - Utenze"_s);
    // Back to series 1, which fills the list again; the entry is chosen after that because the
    // list had changed.
    QTest::keyClick(w<QComboBox>(*f, "cmbSerie"), Qt::Key_Up);
    w<QComboBox>(*f, "cmbSelezioniDal")->setCurrentIndex(1);
    QTest::mouseClick(w<QToolBar>(*f, "Toolbar")->widgetForAction(f->pulsante(u"Anteprima"_s)),
                      Qt::LeftButton);
    EXPECT_EQ(viste.Nome, 22);
    // The choice carries the order's number and not its position in the list: the entry at
    // position 1 is order 2.
    EXPECT_EQ(viste.scelta(u"cmbSelezioniDal"_s).toInt(), 2);
    frmCRV* v = nullptr;
    // The viewer is a window of its own and is not handed to the test, so it is looked for among
    // the top-level ones. Inside the loop w is the widget and hides the helper of that name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<frmCRV*>(w)) v = c;
    ASSERT_NE(v, nullptr) << prompt->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(v->windowTitle(), u"Stampa Mandati"_s);
    // The PDF mode writes the builder's file and opens no viewer.
    EXPECT_TRUE(::CostruttoriStampa::Trova(22));
    // The builder is called directly with the window's present options, so what is checked is the
    // path it hands back for PDF mode.
    EsitoCostruttore e = (*::CostruttoriStampa::Trova(22))(f->Opzioni(), ModoCostruttore::Pdf);
    EXPECT_EQ(e.filePdf, pdf);
}

// The party category chosen in the window reaches the builders by its code, its
// text kept for the headings.
TEST_P(frmStampeF, laCategoriaSceltaArrivaAlCostruttoreComeCodice) {
    // Inserted before the window is opened, so the picker finds both categories.
    c().exec(
        u"INSERT INTO TabCategorieCF (Codice, Descrizione) VALUES ('FOR', 'Fornitori'), ('ISC', 'Iscritti')"_s);
    auto f = apri(15);
    ASSERT_TRUE(f);
    auto* categoria = w<ucoCatCF>(*f, "ucoCatCF");
    // Nothing chosen gives an invalid value and not an empty code, so a builder can tell that no
    // filter is wanted.
    EXPECT_FALSE(f->Opzioni().scelta(u"ucoCatCF"_s).isValid());
    categoria->Apri();
    // Set by code, as a user's choice would end up; the options taken before this line are a copy
    // and do not change, so they are asked for again below.
    categoria->Codice(u"ISC"_s);
    const OpzioniStampa o = f->Opzioni();
    EXPECT_EQ(o.scelta(u"ucoCatCF"_s).toString(), u"ISC"_s);
    // Looks for the description inside the text and leaves open how the picker puts code and
    // description together.
    EXPECT_TRUE(o.testo(u"ucoCatCF"_s).contains(u"Iscritti"_s)) << o.testo(u"ucoCatCF"_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, frmStampeF, SORVANE_BOTH_KINDS, KindName());

}  // namespace
