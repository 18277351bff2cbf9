// The lists window's XML order flows and print, offscreen on both kinds: the
// flow buttons shown for a list whose cash account takes part in the flow, the
// first flow of a list from the toolbar, a rectifying flow chosen from the
// drop-down at the keyboard, the entries' enabling by the flow marker, the flow
// sheet, and the print of the list to a PDF read back.

#include "charts/tests/FinestraProva.h"
#include "common/db/Db.h"
#include "common/render/ReportRenderer.h"
#include "common/report/Report.h"
#include "common/report/frmCRV.h"
#include "common/run/FinestraTesto.h"
#include "common/run/Ricerche.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/TestoStampa.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/DescrizioniConti.h"
#include "treasury/claOI.h"
#include "treasury/frmDistinteManRev.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class FlussiDistinta : public prova::FinestraProva {
  protected:
    // A skip raised in the base SetUp returns from that call alone, so it is tested here before
    // anything touches the database.
    void SetUp() override {
        prova::FinestraProva::SetUp();
        if (IsSkipped()) return;
        RunState& r = Globale::Run();
        r.CartellaRadice = radice_.path() + u'/';
        r.CartellaReport = radice_.path() + u"/Reports/"_s;
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 10), QTime(9, 0))));
        // Paths the window hands to the desktop land in aperti, so no external program starts and
        // a test can compare them.
        Seams::setDesktop(std::make_unique<testing_file::FileAperti>(&aperti));
        FinestraTesto::imposta([this](const QString& t, bool) { finestra << t; });
        c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Ordinaria')"_s);
        c().exec(u"DELETE FROM Ente"_s);
        c().exec(u"INSERT INTO Ente (RagSoc, CodFisc) VALUES ('Comune di Prova', '80012345678')"_s);
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione) VALUES (1, 2, 3, 'Tesoreria')"_s);
        // The account is part of the parameter name: 1.2.3 is Mastro 1, Conto 2, Partita 3. A list
        // on 1.2.3 therefore takes part in the flow, while one on 9.2.3 finds no such row.
        for (const auto& [p, v] : {std::pair{"OI", "1"},
                                   {"OI_PdcEP_1.2.3", "0012345"},
                                   {"ABI_PdcEP_1.2.3", "03069"},
                                   {"OI_Ente", "Comune di Prova"}})
            c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES (?, ?)"_s,
                     {QString::fromLatin1(p), QString::fromLatin1(v)});
        c().exec(u"INSERT INTO TabTipPag (Codice, Descrizione, FlagOI) VALUES (1, 'Cassa', 'CA')"_s);
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, Indirizzo, Cap, Localita, Provincia) "
            u"VALUES (1504, 'Rossi Srl', 'Via Roma 1', '00100', 'Roma', 'RM')"_s);
        // Answers the account search at once with a fixed description, whatever it is asked, so no
        // search window waits for a user.
        Seams::pickers().add(Conti::CercaPdcEP, [](const QVariantMap&) -> std::optional<QVariantMap> {
            return QVariantMap{{u"DescrizioneExt"_s, u"1.2.3 - Tesoreria"_s}};
        });
        // List 11 precedes list 12 in both number and date, which is what makes its 100 an amount
        // carried forward for list 12.
        distinta(11, 1);
        distinta(12, 3);
        ordine(u"Mandati"_s, 3, 100, 11);  // carried forward into list 12
        ordine(u"Mandati"_s, 7, 250, 12);
        ordine(u"Reversali"_s, 5, 40, 12);
    }
    void TearDown() override {
        FinestraTesto::imposta({});
        Seams::setDesktop(nullptr);
        Seams::setClock(nullptr);
        prova::FinestraProva::TearDown();
    }
    // The default mastro gives account 1.2.3, the one enabled for the flow; passing 9 gives 9.2.3.
    void distinta(int num, int giorno, int mastro = 1) {
        c().exec(
            u"INSERT INTO Distinte (Anno, Serie, Tipo, NumReg, DataReg, Descrizione, Mastro, Conto, Partita) "
            u"VALUES (2025, 1, 0, ?, ?, 'Lista', ?, 2, 3)"_s,
            {num, QDate(2025, 3, giorno), mastro});
    }
    // The table name is concatenated because a placeholder can't stand for one; the callers pass
    // literals. An empty tagOI is stored as NULL, which is an order never sent.
    void ordine(const QString& tabella, int num, qint64 euro, int distinta, const QString& tagOI = {}) {
        c().exec(u"INSERT INTO "_s + tabella +
                     u" (Anno, Serie, NumReg, DataReg, Totale, CliFor, Descrizione, CodBollo, TipPag, TagOI, "
                     u"Mastro, Conto, Partita, FlChiuso, AnnoD, SerieD, TipoD, Distinta) "
                     u"VALUES (2025, 1, ?, ?, ?, 1504, 'Canone', '2', 1, ?, 1, 2, 3, 0, 2025, 1, 0, ?)"_s,
                 {num, QDate(2025, 2, 1), QVariant::fromValue(Amount::fromUnits(euro)),
                  tagOI.isEmpty() ? QVariant() : QVariant(tagOI), distinta});
    }
    // Searches by number, then activates the first result, which is what fills the detail with its
    // single list row. A failed ASSERT leaves this helper but not the calling test.
    void apri(frmDistinteManRev& f, int num) {
        f.findChild<QLineEdit*>(u"txtNumReg"_s)->setText(QString::number(num));
        f.Toolbar_ButtonClick(u"Trova"_s);
        ASSERT_GE(f.dbgRicerca->model().topRowCount(), 1);
        f.dbgRicerca->setActiveCell(f.dbgRicerca->model().topRow(0));
        ASSERT_EQ(f.dbgDistinte->model().topRowCount(), 1);
        f.dbgDistinte->setActiveCell(f.dbgDistinte->model().topRow(0));
        f.dbgDistinte->expand(f.dbgDistinte->model().topRow(0));
    }
    // The order row of the list's band (kBandaMandati 1, kBandaReversali 2).
    GridRow ordineRiga(frmDistinteManRev& f, int banda, int num) {
        for (const GridRow& r : f.dbgDistinte->model().topRow(0).children(banda))
            if (r.value(u"NumReg"_s).toInt() == num) return r;
        return {};
    }
    // Looks the entry up by object name, whereas sceltaDaTastiera compares the visible text.
    static QAction* entrata(frmDistinteManRev& f, const char* nome) {
        return Globale::Pulsante(f.Toolbar, u"ModFlusso"_s)
            ->menu()
            ->findChild<QAction*>(QString::fromLatin1(nome));
    }
    // A click on the toolbar button, as the user does.
    static void clicca(frmDistinteManRev& f, const QString& chiave) {
        utente::clicca(f.Toolbar->widgetForAction(Globale::Pulsante(f.Toolbar, chiave)));
    }
    // The drop-down of "ModFlusso" opened and the entry chosen as a user does: the
    // arrow keys down to it (the menu shows which entry is lit), then Enter.
    static void sceltaDaTastiera(frmDistinteManRev& f, const QString& voce) {
        QMenu* m = Globale::Pulsante(f.Toolbar, u"ModFlusso"_s)->menu();
        // popup returns at once, unlike exec, so the test can go on to send keys to the open menu.
        m->popup(f.Toolbar->mapToGlobal(QPoint(0, f.Toolbar->height())));
        (void)QTest::qWaitForWindowExposed(m);
        // The check comes before each key press, and the limit of four turns a missing entry into
        // a failed assertion instead of an endless loop.
        for (int i = 0; i < 4 && !(m->activeAction() && m->activeAction()->text() == voce); ++i)
            QTest::keyClick(m, Qt::Key_Down);
        ASSERT_TRUE(m->activeAction() && m->activeAction()->text() == voce);
        QTest::keyClick(m, Qt::Key_Return);
        utente::attendi();
    }
    // Reads the stored value of list 12 from the table, independently of what the grid shows.
    QString flussoOI() { return c().scalar(u"SELECT FlussoOI FROM Distinte WHERE NumReg = 12"_s).toString(); }

    QTemporaryDir radice_;
    QStringList aperti, finestra;
};

TEST_P(FlussiDistinta, FlussoDellaDistintaERettificaDaTastiera) {
    frmDistinteManRev f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    apri(f, 12);
    QAction* flusso = Globale::Pulsante(f.Toolbar, u"Flusso"_s);
    EXPECT_TRUE(flusso->isVisible());
    EXPECT_TRUE(Globale::Pulsante(f.Toolbar, u"ModFlusso"_s)->isVisible());
    EXPECT_FALSE(entrata(f, "Variazione")->isEnabled());  // a list row

    // The first flow of the list, from the toolbar.
    prompt->answer(Answer::Yes);
    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    clicca(f, u"Flusso"_s);
    // The id carries the year, D for a list, and digits ending in the list number 12; the
    // variation of order 7 below has M and V instead.
    const QString id = u"2025-D-0010000012-I"_s;
    EXPECT_EQ(prompt->texts().value(0),
              u"Confermi la generazione del flusso 'Ordinativo Informatico' per la distinta selezionata?"_s);
    EXPECT_EQ(flussoOI(), id) << prompt->texts().join(u'|').toStdString()
                              << finestra.join(u'|').toStdString();
    // Taken from claOI after SetUp has set the root folder, so the expected paths follow the
    // temporary folder.
    const QString cartella = claOI().PathFlussi();
    EXPECT_EQ(aperti, QStringList{cartella + id + u".htm"_s});
    GridRow m7 = ordineRiga(f, 1, 7);
    ASSERT_TRUE(m7.isValid());  // the detail was read again
    EXPECT_TRUE(m7.value(u"TagOI"_s).toString().startsWith(u"INSERIMENTO="_s));

    // Again: the warning first; No stops there.
    f.dbgDistinte->setActiveCell(m7);  // an order row: its list is the one sent
    prompt->clear();
    prompt->answer(Answer::No);
    clicca(f, u"Flusso"_s);
    // Comparing the whole list shows that the warning was the sole question: after No the
    // confirmation is not reached.
    EXPECT_EQ(
        prompt->texts(),
        QStringList{
            u"Attenzione: è già stato generato un flusso su questa distinta: vuoi procedere comunque?"_s});

    // A variation of payment order 7, chosen from the drop-down at the keyboard.
    f.dbgDistinte->setActiveCell(ordineRiga(f, 1, 7));
    EXPECT_TRUE(entrata(f, "Variazione")->isEnabled());
    EXPECT_TRUE(entrata(f, "Annullo")->isEnabled());
    prompt->clear();
    prompt->answer(Answer::Yes);
    // Emptied so that the next comparison sees the variation's sheet without the list's sheet
    // opened earlier.
    aperti.clear();
    sceltaDaTastiera(f, u"Variazione"_s);
    EXPECT_EQ(prompt->texts().value(0),
              u"Confermi la generazione del flusso 'Ordinativo Informatico' di rettifica "
              u"per il documento selezionato?"_s)
        << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(aperti, QStringList{cartella + u"2025-M-001000007-V.htm"_s})
        << finestra.join(u'|').toStdString();
    EXPECT_TRUE(
        c().scalar(u"SELECT TagOI FROM Mandati WHERE NumReg = 7"_s).toString().contains(u"VARIAZIONE="_s));

    // Then its cancellation (the second entry).
    f.dbgDistinte->setActiveCell(ordineRiga(f, 1, 7));
    prompt->clear();
    prompt->answer(Answer::Yes);
    sceltaDaTastiera(f, u"Annullo"_s);
    EXPECT_TRUE(
        c().scalar(u"SELECT TagOI FROM Mandati WHERE NumReg = 7"_s).toString().contains(u"ANNULLO="_s))
        << prompt->texts().join(u'|').toStdString();

    // Disabled on a cancelled order, on an order never sent, on the list row.
    ordine(u"Reversali"_s, 6, 10, 12);
    f.CaricaDistinta(true);
    f.dbgDistinte->expand(f.dbgDistinte->model().topRow(0));
    // Band 0 stands for the list row itself, and its 12 serves just to label a failure.
    for (auto [banda, num] : {std::pair{1, 7}, {2, 6}, {0, 12}}) {
        f.dbgDistinte->setActiveCell(banda ? ordineRiga(f, banda, num) : f.dbgDistinte->model().topRow(0));
        EXPECT_FALSE(entrata(f, "Variazione")->isEnabled()) << num;
        EXPECT_FALSE(entrata(f, "Annullo")->isEnabled()) << num;
    }
    // Order 5 was sent with the list's flow and never cancelled, so its entries are enabled; this
    // shows that the three cases above are disabled by their rows and not for good.
    f.dbgDistinte->setActiveCell(ordineRiga(f, 2, 5));
    EXPECT_TRUE(entrata(f, "Variazione")->isEnabled());

    // The entries asked for on a list row; a missing sheet.
    f.dbgDistinte->setActiveCell(f.dbgDistinte->model().topRow(0));
    prompt->clear();
    // Called directly, since the entry is disabled on a list row and could not be chosen; the
    // method must refuse by itself.
    f.Toolbar_ButtonMenuClick(u"Variazione"_s);
    EXPECT_EQ(prompt->texts(), QStringList{u"Occorre selezionare un Mandato o una Reversale!"_s});
    prompt->clear();
    // No flow was generated for number 99, so its sheet can't exist in the folder.
    f.MostraSchedaFlusso(u"2025-D-0010000099-I"_s);
    EXPECT_EQ(prompt->texts(), QStringList{u"La scheda del flusso non esiste! ("_s + cartella +
                                           u"2025-D-0010000099-I.htm)"_s});
}

TEST_P(FlussiDistinta, PulsantiSoloPerIlContoDelFlusso) {
    // Added before the window searches, so that the search finds it.
    distinta(20, 5, 9);  // a cash account not in the flow
    frmDistinteManRev f;
    f.show();
    apri(f, 20);
    EXPECT_FALSE(Globale::Pulsante(f.Toolbar, u"Flusso"_s)->isVisible());
    EXPECT_FALSE(Globale::Pulsante(f.Toolbar, u"ModFlusso"_s)->isVisible());
    // Printing doesn't depend on the flow, so this button stays while the other two are hidden.
    EXPECT_TRUE(Globale::Pulsante(f.Toolbar, u"Stampa"_s)->isVisible());
}

// Adds nothing to the fixture, but as a suite of its own it needs its own instantiation below.
class StampaDistinta : public FlussiDistinta {};

TEST_P(StampaDistinta, AnteprimaDellaDistintaDallaRigaDiUnOrdine) {
    frmDistinteManRev f;
    f.show();
    apri(f, 12);
    // The 100 is order 3 of list 11; list 12's own 250 and 40 don't count in it.
    EXPECT_EQ(f.dbgDistinte->model().topRow(0).value(u"TotPrecM"_s).value<Amount>(), Amount::fromUnits(100));
    f.dbgDistinte->setActiveCell(ordineRiga(f, 2, 5));
    // The test owns the viewer, which is declared after the window and so is destroyed before it.
    std::unique_ptr<frmCRV> v(f.StampaDistinta());
    ASSERT_TRUE(v) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(f.dbgDistinte->activeRow().band(), 0);  // its list became active
    EXPECT_EQ(v->windowTitle(), u"Stampa Distinte Mandati e Reversali"_s);

    const QString file = radice_.filePath(u"distinta.pdf"_s);
    (void)report::EsportaPdf(v->report(), file);
    QProcess q;
    // qpdf checks the structure of the file and exits with 0 when it finds neither errors nor
    // warnings.
    q.start(u"qpdf"_s, {u"--check"_s, file});
    q.waitForFinished(60000);
    EXPECT_EQ(q.exitCode(), 0) << q.readAllStandardOutput().toStdString();
    QProcess t;
    // The -layout option keeps the columns in place, and the final dash sends the text to standard
    // output.
    t.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
    t.waitForFinished(60000);
    const QString testo = QString::fromUtf8(t.readAllStandardOutput());
    EXPECT_TRUE(testo.contains(u"Stampa Distinte Mandati e Reversali"_s)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"Distinta nr. 12"_s)) << testo.toStdString();
    // List 11 contributes its total as the amount carried forward but must not be printed as a
    // list.
    EXPECT_FALSE(testo.contains(u"Distinta nr. 11"_s));
    EXPECT_TRUE(testo.contains(u"100,00"_s)) << testo.toStdString();  // carried forward
    EXPECT_TRUE(testo.contains(u"250,00"_s));                         // payment order 7
    EXPECT_TRUE(testo.contains(u"40,00"_s));                          // collection order 5
    EXPECT_TRUE(testo.contains(u"Rossi Srl"_s));
    // Both kinds are compared with the same expected text, so the printout may not differ between
    // them.
    prova::ConfrontaPdfConAtteso(file, u"treasury/tests/attesi/Distinta.txt"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FlussiDistinta, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, StampaDistinta, SORVANE_BOTH_KINDS, KindName());

}  // namespace
