// The two lists of the PagoPA window offscreen, on either kind: the positions
// (row rules, the cancellation flow's count, the boxes of positions to cancel,
// the typed search boxes, the instalment question, the start-up questions),
// the payments (pink counts and payments, filters, the last ten flows, the
// posting button by the active row, the closing mark of the PagoPA-only
// edition) and the maintenance commands of the payments tab (Alt+V, the export
// on a tab without a list, the working year).
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/run/Anagrafiche.h"
#include "common/run/CodaChiamate.h"
#include "common/run/Seams.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServerFtp.h"
#include "common/widgets/Grid.h"
#include "common/widgets/frmShow.h"
#include "pagopa/MotorePagoPA.h"
#include "pagopa/StornoPosizioni.h"
#include "pagopa/claPagoPaCfg.h"
#include "pagopa_window/frmPagoPA.h"
#include "pagopa_window/widgets/ElencoPosizioni.h"
#include "pagopa_window/widgets/ElencoVersamenti.h"
#include "shell/PasswordServizio.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Midnight on the given day, held as a QDateTime so that it can be bound to a date column. The
// tests compare days only, and the lists sort flows by these dates.
QVariant quando(int anno, int mese, int giorno) {
    return QDateTime(QDate(anno, mese, giorno), QTime(0, 0));
}

// Wraps an Amount rather than a plain integer, so the inserted value has the same type that the
// tests read back with value<Amount>().
QVariant euro(int n) {
    return QVariant::fromValue(Amount::fromUnits(n));
}

// Shared fixture of the tests below, run once per database kind. The aliases ElencoPosizioni,
// FiltriPagoPA, ElencoVersamenti and ManutenzionePagoPA are this same class under other suite
// names, so a change to SetUp or to a helper reaches all four suites. Rows are normally inserted
// first, then apri() builds the window, which reads them while it opens.
class ElencoPagoPA : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        // The application object has to exist before any widget is created, including the bare
        // grids some tests build without a window.
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        // The working year of the test body is 2025. Payments are listed by year, so a flow dated
        // in another year does not appear.
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        // Leaves an empty file at DbPath: opening a temporary QFile for writing creates it, and
        // its destructor closes it at once. The folder must be made first, because QFile does not
        // create missing directories.
        QDir().mkpath(QFileInfo(Globale::Run().DbPath).absolutePath());
        QFile(Globale::Run().DbPath).open(QIODevice::WriteOnly);
        // AltVRemovesAPaymentOrAFlow types this same password at the prompt. The attempt counter
        // is reset next to it so that a test does not start with attempts counted by an earlier
        // one.
        PasswordServizio::Imposta(u"servizio1"_s);
        PasswordServizio::AzzeraTentativi();
        // The configuration is loaded before it is changed, so fields not assigned here keep their
        // stored values. A true result from Save means failure, hence ASSERT_FALSE. A fatal
        // failure in SetUp keeps the test body from running.
        claPagoPaCfg k;
        (void)k.Load(true, &c());
        k.PagoPaCodEnte = u"1234567"_s;
        k.PagoPaCodServizio = u"7654321"_s;
        k.PagoPaIdGestionale = u"01"_s;
        k.PagoPaApplicationCode = u"01"_s;
        k.PagoPaAuxDigit = u"3"_s;
        k.PagoPaFtpServer = u"nodo.example"_s;
        k.PagoPaFtpUser = u"ente"_s;
        k.PagoPaFtpPassword = u"pw"_s;
        k.PagoPaSFtpKey = u"chiave"_s;
        ASSERT_FALSE(k.Save(&c()));
    }
    // The window goes first, while the connection, the scripted prompt and the run it works with
    // still exist. The edition flag is global and is put back to false, since the closing-mark
    // test sets it and later tests expect the ordinary edition.
    void TearDown() override {
        finestra_.reset();
        Globale::Run().FlSoloPagoPA = false;
    }
    db::Connection& c() { return ente_->c(); }

    // Builds, prepares and shows the window in the order the opening needs: authorisation factory,
    // engine, initial settings, then display. ImpostazioniIniziali may already ask questions, so a
    // test that expects one queues its answer before calling this. The prompt is cleared at the
    // end, so the texts a test reads afterwards come from its own actions.
    frmPagoPA& apri() {
        finestra_ = std::make_unique<frmPagoPA>();
        finestra_->CreaAutorizzazione = [] { return claAutorizzazione(); };
        Globale::PreparaFinestraPagoPA(finestra_->motore());
        finestra_->ImpostazioniIniziali();
        finestra_->resize(1300, 700);
        finestra_->show();
        // Tests click and type into real widgets and check isVisible(), so the window has to be on
        // screen before they go on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(finestra_.get()));
        prompt_->clear();
        return *finestra_;
    }
    // Finds a widget by object name and type. findChild gives null when either does not match, and
    // callers dereference the result directly, so renaming a widget in the window means renaming
    // it here too.
    template <class T>
    T* w(const char* nome) {
        return finestra_->findChild<T*>(QString::fromLatin1(nome));
    }
    // Inserts one flow with flWS at 0 and a file name made from the id: 1 gives FLUSSO.1, the text
    // the Excel test looks for to prove that flow rows were not exported. The type is "I" for
    // insertion, "C" for cancellation and "R" for the flows of the payments tab.
    void flusso(int id, const char* tipo, const QVariant& data, const char* descrizione = "",
                const char* stato = "E") {
        c().exec(
            u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, NomeFile, Descrizione, flWS) VALUES (?, ?, "
            u"?, ?, "
            u"?, ?, 0)"_s,
            {id, QString::fromLatin1(tipo), QString::fromLatin1(stato), data, u"FLUSSO.%1"_s.arg(id),
             QString::fromLatin1(descrizione)});
    }
    // Values for one position, with defaults for an open, unmarked one. The links are QVariant so
    // that an omitted one stays empty instead of becoming id 0. Designated initialisers must
    // follow the declaration order, so reordering the fields breaks the callers.
    struct Posizione {
        int id = 0;
        QVariant flusso = {}, cancellazione = {}, rata = {};
        const char* cf = "ROSSI";
        bool riscossa = false, daCancellare = false, stornata = false;
        const char* codWS = "";
        const char* rettifica = "";
        const char* email = "";
    };
    // Inserts a position of 10 with nothing collected or posted. The IUV ends with the id padded
    // to two digits: id 1 gives 010000000000001, which TheBoxesOfTheFirstTab types and which the
    // notice file names of the maintenance test repeat. Changing the pattern means changing those
    // tests as well.
    void posizione(const Posizione& p) {
        c().exec(
            u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, IdPagoPaCancellazione, IdPagoPaRata, Importo, "
            u"ImportoRiscosso, ImportoPN, IUV, CodiceFiscale, flRiscosso, flDaCancellare, flStornato, "
            u"flPubblicato, flInviato, CodWS, Rettifica, email) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, "
            u"0, "
            u"0, ?, ?, ?)"_s,
            {p.id, p.flusso, p.cancellazione, p.rata, euro(10),
             u"0100000000000%1"_s.arg(p.id, 2, 10, QChar(u'0')), QString::fromLatin1(p.cf),
             p.riscossa ? 1 : 0, p.daCancellare ? 1 : 0, p.stornata ? 1 : 0, QString::fromLatin1(p.codWS),
             QString::fromLatin1(p.rettifica), QString::fromLatin1(p.email)});
    }
    // Values for one payment. An empty iuv asks for a generated one, and riga 0 means that the
    // payment is tied to no position.
    struct Pagamento {
        int id = 0;
        int flusso = 0;
        int euro = 0;
        const char* idFlusso = "";
        const char* stato = "E";
        const char* iuv = "";
        const char* causale = "";
        const char* cf = "";
        int riga = 0;
    };
    // Inserts a payment with nothing posted, paid on 5 February 2025. For id 2 the generated IUV
    // is IUV2 and the notice number AV2, the number the Alt+V question quotes. riga 0 is bound as
    // an empty QVariant, not as a link to position 0.
    void pagamento(const Pagamento& p) {
        c().exec(
            u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, IdPagoPaRiga, ImportoPagato, "
            u"ImportoPN, "
            u"IUV, NumeroAvviso, IdentificativoFlusso, Causale, CodiceFiscale, DataPagamento, Stato, "
            u"flChiuso) "
            u"VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, 0)"_s,
            {p.id, p.flusso, p.riga == 0 ? QVariant() : QVariant(p.riga), euro(p.euro),
             *p.iuv ? QString::fromLatin1(p.iuv) : u"IUV%1"_s.arg(p.id), u"AV%1"_s.arg(p.id),
             QString::fromLatin1(p.idFlusso), QString::fromLatin1(p.causale), QString::fromLatin1(p.cf),
             quando(2025, 2, 5), QString::fromLatin1(p.stato)});
    }
    // Reads the colour through the model, as a view does. A cell with no background gives an
    // invalid QColor, so a "not pink" check also passes on an uncoloured cell.
    static QColor sfondo(const GridRow& r, const QString& col = u"IUV"_s) {
        return r.model()->data(r.index(col), Qt::BackgroundRole).value<QColor>();
    }

    // Members are destroyed in reverse order of declaration: window, prompt, test body, run. The
    // scripted prompt is also in place before SetUp begins, because members are constructed before
    // it is called.
    testing_run::RunDiProva run_;
    std::unique_ptr<prova::EnteProva> ente_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<frmPagoPA> finestra_;
};

using ElencoPosizioni = ElencoPagoPA;
using FiltriPagoPA = ElencoPagoPA;

// The background of each kind of position, the box each brings into sight and
// the pictures of a wrong address.
TEST_P(ElencoPosizioni, RowColoursByTheFirstRuleThatHolds) {
    flusso(1, "I", quando(2025, 2, 1));
    // Each case expects the first rule that holds to win. Position 1 is both reversed and marked
    // for cancellation, yet it is grey and not reported as to cancel; position 2 is collected and
    // marked, and the collected colour wins. Position 3 carries the mark alone and is the one case
    // that reports DaCancellare.
    const struct {
        Posizione p;
        QColor colore;
        bool daCancellare, daPubblicare;
    } casi[] = {
        {{.id = 1, .flusso = 1, .daCancellare = true, .stornata = true}, QColor(224, 224, 224), false, false},
        {{.id = 2, .flusso = 1, .riscossa = true, .daCancellare = true}, QColor(245, 245, 245), false, false},
        {{.id = 3, .flusso = 1, .daCancellare = true}, QColor(255, 192, 192), true, false},
        {{.id = 4, .flusso = 1, .codWS = "I"}, QColor(255, 255, 192), false, true},
        {{.id = 5, .flusso = 1, .rettifica = "Rettifica NON applicata"}, QColor(192, 192, 255), false, false},
        {{.id = 6, .flusso = 1, .rettifica = "Rettificata", .email = "non un indirizzo"},
         QColor(192, 255, 255),
         false,
         false},
    };
    for (const auto& caso : casi) posizione(caso.p);
    // A bare grid without the window: the loader fills it and AspettoRigaPosizioni is called by
    // hand, so that its result can be checked beside the colour it sets.
    Grid g;
    PagoPA::FiltriPosizioni f;
    // Positions become top rows in this view, and they come in id order, so row i matches casi[i].
    f.SenzaRaggruppamenti = true;
    PagoPA::CaricaElencoPosizioni(g, c(), f);
    ASSERT_EQ(g.model().topRowCount(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        GridRow r = g.model().topRow(i);
        const PagoPA::EsitoRigaPosizioni e = PagoPA::AspettoRigaPosizioni(g, r);
        EXPECT_EQ(sfondo(r), casi[i].colore);
        EXPECT_EQ(e.DaCancellare, casi[i].daCancellare);
        EXPECT_EQ(e.DaPubblicare, casi[i].daPubblicare);
        // The sixth position alone has an address, and a malformed one. An empty address gets no
        // mark.
        EXPECT_EQ(r.mark(u"Email"_s, u"Figura"_s).toString(), i == 5 ? u"Annulla"_s : QString());
    }
    // A rectified row brings its column into sight; the collected row is read only.
    EXPECT_FALSE(g.model().columnHidden(0, u"Rettifica"_s));
    // Row 1 is the collected position. Row 2 is marked for cancellation but not collected, so its
    // mark can still be taken off.
    EXPECT_FALSE(g.canEdit(g.model().topRow(1), u"flDaCancellare"_s));
    EXPECT_TRUE(g.canEdit(g.model().topRow(2), u"flDaCancellare"_s));
}

// A cancellation flow counts the positions it cancels in the caption; an
// insertion flow its own.
TEST_P(ElencoPosizioni, TheCaptionCountsTheFlowsPositions) {
    flusso(1, "I", quando(2025, 2, 1));
    flusso(2, "C", quando(2025, 3, 1));
    // All three positions belong to flow 1, and the first two also point to flow 2 as their
    // cancellation. Counted by owning flow, flow 2 would show 0; counted through the cancellation
    // link it shows 2.
    for (int id : {1, 2, 3})
        posizione({.id = id, .flusso = 1, .cancellazione = id < 3 ? QVariant(2) : QVariant()});
    frmPagoPA& f = apri();
    Grid* g = f.elenco();
    ASSERT_EQ(g->model().topRowCount(), 2);
    // The newest flow comes first, so the cancellation flow of March is row 0 and the insertion
    // flow of February row 1.
    GridRow cancellazione = g->model().topRow(0);
    ASSERT_EQ(cancellazione.value(u"Tipo"_s).toString(), u"C"_s);
    g->setActiveCell(cancellazione, u"NomeFile"_s);
    EXPECT_EQ(g->caption(), u"Elenco Posizioni Debitorie (2)"_s);
    g->setActiveCell(g->model().topRow(1), u"NomeFile"_s);
    EXPECT_EQ(g->caption(), u"Elenco Posizioni Debitorie (3)"_s);
    // The active-row accessor gives the row the commands work on.
    ASSERT_EQ(f.RigheAttiveElenco().size(), 1);
    // The active row is now the second one, flow 1. Both accessors must follow the active cell,
    // since the commands act on what they return.
    EXPECT_EQ(f.RigheAttiveElenco().first().value(u"IdPagoPA"_s).toInt(), 1);
    EXPECT_TRUE(PagoPA::RigaFlusso(f.RigaAttivaElenco()));
}

// "Posizioni da cancellare" shows with such positions, switches to the
// positions-only view and enables "Elimina posizioni debitorie"; the typed
// fiscal code and IUV search at Enter.
TEST_P(FiltriPagoPA, TheBoxesOfTheFirstTab) {
    flusso(1, "I", quando(2025, 2, 1));
    posizione({.id = 1, .flusso = 1, .cf = "BIANCHI", .daCancellare = true});
    posizione({.id = 2, .flusso = 1, .cf = "ROSSI"});
    // Queued before apri() because the initial settings may ask about the marked position while
    // the window opens.
    prompt_->answer(Answer::No);
    frmPagoPA& f = apri();
    auto* daCancellare = w<QCheckBox>("chkPdDaCancellare");
    auto* senza = w<QCheckBox>("chkSenzaRaggruppamenti");
    ASSERT_TRUE(daCancellare->isVisible());
    // The box forces the positions-only view and locks it, since the rows to delete are positions,
    // not flows. Of the two positions only the marked one remains listed.
    utente::clicca(daCancellare);
    EXPECT_TRUE(senza->isChecked());
    EXPECT_FALSE(senza->isEnabled());
    EXPECT_TRUE(f.voce(u"mnuEliminaPd"_s)->isEnabled());
    ASSERT_EQ(f.elenco()->model().topRowCount(), 1);
    EXPECT_EQ(f.elenco()->model().topRow(0).value(u"IdPagoPaRiga"_s).toInt(), 1);
    utente::clicca(daCancellare);
    EXPECT_FALSE(f.voce(u"mnuEliminaPd"_s)->isEnabled());
    // There is one flow but two top rows, so unticking the box widens the list without going back
    // to the grouped view.
    EXPECT_EQ(f.elenco()->model().topRowCount(), 2);

    auto* cf = w<QLineEdit>("txtCodFiscRic0");
    // Keys go to the widget that has the focus. The text is put in capitals as it is typed, and RO
    // finds ROSSI because the code is matched from its start.
    cf->setFocus();
    utente::digita(u"ro"_s);
    EXPECT_EQ(cf->text(), u"RO"_s);
    utente::premi(Qt::Key_Return);
    ASSERT_EQ(f.elenco()->model().topRowCount(), 1);
    EXPECT_EQ(f.elenco()->model().topRow(0).value(u"IdPagoPaRiga"_s).toInt(), 2);
    // The code has to go before the IUV search: RO would still exclude position 1, whose code is
    // BIANCHI, and the search would find nothing.
    cf->clear();
    auto* iuv = w<QLineEdit>("txtIUV_PD");
    iuv->setFocus();
    utente::digita(u"01000000000000x1"_s);  // the letter is refused
    EXPECT_EQ(iuv->text(), u"010000000000001"_s);
    utente::premi(Qt::Key_Return);
    ASSERT_EQ(f.elenco()->model().topRowCount(), 1);
    EXPECT_EQ(f.elenco()->model().topRow(0).value(u"IdPagoPaRiga"_s).toInt(), 1);
}

// "dalla data": a date after the flows empties the list, a year of 2000 or
// earlier leaves it as it is, emptying the box lists them again; "...." puts
// the chosen party's fiscal code in the box.
TEST_P(FiltriPagoPA, TheDateAndThePickerOfTheFirstTab) {
    flusso(1, "I", quando(2025, 2, 1));
    posizione({.id = 1, .flusso = 1, .cf = "VRDGNN80A01H501Y"});
    // Stands in for the party search window and returns a code in lower case with a trailing
    // space, so the check on the box below also proves that the code is trimmed and put in
    // capitals.
    auto p = std::make_unique<Pickers>();
    p->add(Anagrafiche::FinestraCliFor, [](const QVariantMap&) -> std::optional<QVariantMap> {
        return QVariantMap{{u"Codice"_s, 5}, {u"CodFisc"_s, u"vrdgnn80a01h501y "_s}};
    });
    Seams::setPickers(std::move(p));
    frmPagoPA& f = apri();
    Grid* g = f.elenco();
    auto* data = w<QLineEdit>("txtDataRegDal");
    ASSERT_EQ(g->model().topRowCount(), 1);
    // Typed over the selected text: the box is never empty on the way.
    const auto scrivi = [&](const QString& testo) {
        data->setFocus();
        data->selectAll();
        utente::digita(testo);
    };
    scrivi(u"01/03/2025"_s);
    EXPECT_EQ(g->model().topRowCount(), 0);
    // The list stays at 0 rows. Had the early date caused a new search, the flow would be back, so
    // the count shows that the list is left alone rather than reloaded without the filter.
    scrivi(u"01/01/2000"_s);
    EXPECT_EQ(g->model().topRowCount(), 0);
    // Deleting the selected text empties the box in one step, and the empty box does start a
    // search, which brings the flow back.
    data->setFocus();
    data->selectAll();
    utente::premi(Qt::Key_Delete);
    EXPECT_EQ(g->model().topRowCount(), 1);
    utente::clicca(w<QPushButton>("cmdCodFiscRic0"));
    EXPECT_EQ(w<QLineEdit>("txtCodFiscRic0")->text(), u"VRDGNN80A01H501Y"_s);
    // The stub sits in a global seam, so it is taken out for the tests that follow.
    Seams::setPickers(nullptr);
}

// Marking an instalment asks first (No keeps it); any other position and the
// unmarking ask nothing.
TEST_P(ElencoPosizioni, MarkingAnInstalmentAsks) {
    flusso(1, "I", quando(2025, 2, 1));
    // The link to an instalment, here 7, is the one difference between the two positions and is
    // what brings up the question.
    posizione({.id = 1, .flusso = 1, .rata = 7});
    posizione({.id = 2, .flusso = 1});
    frmPagoPA& f = apri();
    // The positions-only view makes both positions top rows, reachable by index without expanding
    // the flow.
    utente::clicca(w<QCheckBox>("chkSenzaRaggruppamenti"));
    Grid* g = f.elenco();
    ASSERT_EQ(g->model().topRowCount(), 2);
    GridRow rata = g->model().topRow(0), altra = g->model().topRow(1);
    prompt_->answer(Answer::No);
    // WithEvents runs the window's handlers as an edit by the user would, and the question is
    // asked there. A No turns the write down as Refused.
    EXPECT_EQ(rata.write(u"flDaCancellare"_s, true, GridWrite::WithEvents), GridWriteResult::Refused);
    ASSERT_EQ(prompt_->texts().size(), 1);
    EXPECT_TRUE(prompt_->texts().first().startsWith(u"Attenzione: l'eliminazione di una singola RATA"_s));
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    EXPECT_EQ(rata.write(u"flDaCancellare"_s, true, GridWrite::WithEvents), GridWriteResult::Stored);
    EXPECT_EQ(rata.write(u"flDaCancellare"_s, false, GridWrite::WithEvents), GridWriteResult::Stored);
    EXPECT_EQ(altra.write(u"flDaCancellare"_s, true, GridWrite::WithEvents), GridWriteResult::Stored);
    // The prompt was cleared before the Yes, so this single text is the question for that marking.
    // Unmarking the instalment and marking the other position added none.
    EXPECT_EQ(prompt_->texts().size(), 1);
    // The writes above stay in the grid until updateData saves them, so the database is read after
    // it. The value is compared with zero because the two database kinds need not store true as
    // the same number.
    EXPECT_TRUE(g->updateData());
    EXPECT_EQ(c().scalar(u"SELECT flDaCancellare FROM PagoPaRighe WHERE IdPagoPaRiga = 2"_s).toInt() != 0,
              true);
}

// The long description: the cell's button opens the text window; a changed
// text is written when the user says Yes.
TEST_P(ElencoPosizioni, TheLongDescriptionInTheTextWindow) {
    flusso(1, "I", quando(2025, 2, 1));
    posizione({.id = 1, .flusso = 1});
    // The helper does not fill the long description, so it is set directly. It must be there
    // before the window loads the list.
    c().exec(u"UPDATE PagoPaRighe SET Descrizione = 'Quota 2025' WHERE IdPagoPaRiga = 1"_s);
    frmPagoPA& f = apri();
    utente::clicca(w<QCheckBox>("chkSenzaRaggruppamenti"));
    Grid* g = f.elenco();
    ASSERT_EQ(g->model().topRowCount(), 1);
    EXPECT_FALSE(g->model().columnHidden(0, u"Descrizione"_s));
    GridRow r = g->model().topRow(0);
    g->setActiveCell(r, u"Descrizione"_s);
    // Opens the text window on the active cell, changes the text, accepts it and gives the answer
    // to the question that follows. The text is expected to be "Quota 2025" in both runs, so the
    // second run also proves that the No of the first left the cell as it was.
    const auto modifica = [&](Answer risposta) {
        prompt_->clear();
        prompt_->answer(risposta);
        // The handler is set up before the key press because the modal window runs its own event
        // loop: keyClick does not return until that window has closed.
        utente::quandoModale([](QWidget* m) {
            auto* t = qobject_cast<frmShow*>(m);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->Text(), u"Quota 2025"_s);
            t->txtShow()->setPlainText(u"Quota 2025 e arretrati"_s);
            t->accept();
        });
        QTest::keyClick(g->view(), Qt::Key_F9);
        utente::attendi();
    };
    modifica(Answer::No);
    EXPECT_EQ(prompt_->texts(),
              QStringList{u"Vuoi aggiornare la descrizione estesa con le modifiche apportate?"_s});
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM PagoPaRighe"_s).toString(), u"Quota 2025"_s);
    modifica(Answer::Yes);
    EXPECT_EQ(prompt_->texts().size(), 1);
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM PagoPaRighe"_s).toString(), u"Quota 2025 e arretrati"_s);
}

// The opening asks about positions to publish; Yes lists them.
TEST_P(ElencoPosizioni, TheStartUpQuestions) {
    flusso(1, "I", quando(2025, 2, 1));
    posizione({.id = 1, .flusso = 1, .codWS = "I"});
    posizione({.id = 2, .flusso = 1, .daCancellare = true});
    prompt_->answer(Answer::Yes);
    // The steps of apri() are repeated by hand because apri() clears the prompt, and here the
    // texts of the opening are what is checked. The window is never shown, so the box is tested
    // with isChecked() and not for visibility.
    finestra_ = std::make_unique<frmPagoPA>();
    finestra_->CreaAutorizzazione = [] { return claAutorizzazione(); };
    Globale::PreparaFinestraPagoPA(finestra_->motore());
    finestra_->ImpostazioniIniziali();
    // Filtered by the opening words, so other messages of the opening do not affect the count.
    // Position 2 is marked for cancellation, yet after the Yes to publishing no second question of
    // this kind is asked.
    const QStringList domande = prompt_->texts().filter(u"La procedura ha rilevato"_s);
    ASSERT_EQ(domande.size(), 1);
    EXPECT_EQ(domande.first(),
              u"La procedura ha rilevato la presenza di posizioni debitorie da pubblicare.\n"
              u"Vuoi visualizzarle ora?"_s);
    EXPECT_TRUE(w<QCheckBox>("chkPdDaPubblicare")->isChecked());
    // Asked once per opening.
    prompt_->clear();
    // Searching again runs the same path as the opening with a position still waiting, so a
    // repeated question would show up here.
    finestra_->CercaPosizioni();
    EXPECT_TRUE(prompt_->texts().filter(u"La procedura ha rilevato"_s).isEmpty());
}

using ElencoVersamenti = ElencoPagoPA;

// A flow's count cell is pink while a payment lacks a settlement id; a payment
// of 0 or in error is pink, disabled and marked; the payments-only view lists
// them all; the sum is the statement's.
TEST_P(ElencoVersamenti, PinkCountsAndPayments) {
    flusso(1, "R", quando(2025, 2, 1), "RENDICONTAZIONE");
    flusso(2, "R", quando(2025, 2, 2), "RENDICONTAZIONE");
    // Flow 1 has three payments and two settlement ids, so its count falls short of its payments
    // and turns pink. Both payments of flow 2 have an id, so its count cell stays plain even
    // though the payments themselves are pink: one is of 0, the other has state "X".
    pagamento({.id = 1, .flusso = 1, .euro = 10, .idFlusso = "FL-A"});
    pagamento({.id = 2, .flusso = 1, .euro = 20});
    pagamento({.id = 3, .flusso = 1, .euro = 30, .idFlusso = "FL-B"});
    pagamento({.id = 4, .flusso = 2, .euro = 0, .idFlusso = "FL-C"});
    pagamento({.id = 5, .flusso = 2, .euro = 5, .idFlusso = "FL-C", .stato = "X"});
    Grid g;
    // The handler has to be set before the list is loaded, because the rows are given their look
    // as they are initialised.
    g.events().initializeRow = [&](GridRow& r, bool) {
        PagoPA::AspettoRigaVersamenti(g, r, c(), PagoPA::ContestoVersamenti{});
    };
    PagoPA::CaricaElencoVersamenti(g, c(), 2025);
    // 10 + 20 + 30 + 0 + 5 = 65: payments of 0 and in error are part of the total, and the
    // positions of the view do not change it, as the second check further down shows.
    EXPECT_EQ(PagoPA::TotaleVersamenti(c(), 2025), Amount::fromUnits(65));
    ASSERT_EQ(g.model().topRowCount(), 2);
    // The later flow comes first, so row 0 is flow 2 and row 1 is flow 1.
    GridRow secondo = g.model().topRow(0), primo = g.model().topRow(1);
    EXPECT_EQ(primo.value(u"Incassi"_s).toInt(), 3);
    EXPECT_EQ(primo.value(u"Riversamenti"_s).toInt(), 2);
    EXPECT_EQ(sfondo(primo, u"Riversamenti"_s), QColor(255, 192, 192));
    EXPECT_NE(sfondo(secondo, u"Riversamenti"_s), QColor(255, 192, 192));
    // children(1) gives the payments below a flow row. Each of the two must be pink for its own
    // reason, the amount in one and the state in the other.
    for (GridRow v : secondo.children(1)) {
        SCOPED_TRACE(v.value(u"IdPagoPaVersamento"_s).toInt());
        EXPECT_EQ(sfondo(v), QColor(255, 192, 192));
        EXPECT_TRUE(v.isDisabled());
        EXPECT_EQ(v.mark(u"ImportoPagato"_s, u"Figura"_s).toString(), u"Annulla"_s);
    }
    EXPECT_FALSE(primo.children(1).first().isDisabled());
    PagoPA::FiltriVersamenti solo;
    solo.SenzaRaggruppamenti = true;
    PagoPA::CaricaElencoVersamenti(g, c(), 2025, solo);
    EXPECT_EQ(PagoPA::TotaleVersamenti(c(), 2025, solo), Amount::fromUnits(65));
    EXPECT_EQ(g.model().topRowCount(), 5);
}

// A payment of an FPC service is grey, and its collection rows name the
// receipt its IUV paid, the assessment they collect and its chapter.
TEST_P(ElencoVersamenti, TheFPCAnnotationOfACollectionRow) {
    flusso(1, "R", quando(2025, 2, 1), "RENDICONTAZIONE");
    // The IUV begins with 07, the IdGestionale given to the first service below, whose type is
    // FPC. The same IUV is on the receipt inserted further down, which is how the annotation finds
    // it.
    pagamento({.id = 1, .flusso = 1, .euro = 10, .iuv = "071234567890123"});
    // The chain the collection row is read through: its IdPagoPaVersamento leads back to payment
    // 1, and its AnnoA, Accertamento and ProgressivoA lead to row 2025/7/1 of the assessment,
    // which holds the chapter.
    c().exec(u"INSERT INTO Reversali (Anno, Serie, NumReg) VALUES (2025, 1, 5)"_s);
    c().exec(
        u"INSERT INTO ReversaliRighe (Anno, Serie, NumReg, Progressivo, Importo, IdPagoPaVersamento, AnnoA, "
        u"Accertamento, ProgressivoA) VALUES (2025, 1, 5, 1, ?, 1, 2025, 7, 1)"_s,
        {euro(10)});
    c().exec(u"INSERT INTO Accertamenti (Anno, NumReg) VALUES (2025, 7)"_s);
    c().exec(
        u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce) "
        u"VALUES (2025, 7, 1, 'E', 3, 1, 12, 0)"_s);
    c().exec(
        u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, IUV) VALUES (2025, 'R', 1, 12, ?, "
        u"'071234567890123')"_s,
        {quando(2025, 1, 20)});
    // This configuration is kept in memory and is not saved. The context holds a pointer to it and
    // the row handler refers to the context, so both have to outlive the loading of the grid.
    claPagoPaCfg cfg;
    cfg.flPosizioniSpontanee = true;
    cfg.Servizi[0].IdGestionale = u"07"_s;
    cfg.Servizi[0].TipoServizio = u"FPC"_s;
    PagoPA::ContestoVersamenti k;
    k.Cfg = &cfg;
    Grid g;
    g.events().initializeRow = [&](GridRow& r, bool) { PagoPA::AspettoRigaVersamenti(g, r, c(), k); };
    PagoPA::CaricaElencoVersamenti(g, c(), 2025, {}, k);
    ASSERT_EQ(g.model().topRowCount(), 1);
    GridRow v = g.model().topRow(0).children(1).first();
    EXPECT_EQ(sfondo(v), QColor(224, 224, 224));
    // Collection rows are the third level: flow, payment, then the rows that collect it.
    const QVector<GridRow> reversali = v.children(2);
    ASSERT_EQ(reversali.size(), 1);
    EXPECT_EQ(reversali.first().value(u"Annotazioni"_s).toString(), u"Ricevuta n. 12 del 20/01/2025"_s);
    // The assessment the row collects and its chapter.
    EXPECT_EQ(reversali.first().value(u"Accertamento"_s).toInt(), 7);
    // Built from the assessment row: type E, then title 3, category 1, chapter 12 and item 0
    // joined by points.
    EXPECT_EQ(reversali.first().value(u"Codice"_s).toString(), u"E 3.1.12.0"_s);
    EXPECT_FALSE(g.model().columnHidden(2, u"Annotazioni"_s));
}

// The payment filters: the IUV exact, the causal anywhere, fiscal code and
// flow id at the start, literally; a filtered flow with no payment is left
// out; the last ten flows bring all their payments.
TEST_P(FiltriPagoPA, PaymentFiltersAndTheLastTenFlows) {
    // The dates rise with the ids, from 1 to 12 January, so the last ten flows are those from 12
    // down to 3.
    for (int id = 1; id <= 12; ++id) flusso(id, "R", quando(2025, 1, id), "RENDICONTAZIONE");
    // The first two payments are chosen to tell the kinds of match apart: 1111 contains 111, X2025
    // contains 2025 without starting with it, and ANNO is in both causals. The apostrophe in
    // D'AMICO would break a query that pasted the text in unescaped.
    pagamento({.id = 1,
               .flusso = 12,
               .euro = 1,
               .idFlusso = "2025-AB",
               .iuv = "111",
               .causale = "QUOTA ANNO",
               .cf = "D'AMICO"});
    pagamento({.id = 2,
               .flusso = 12,
               .euro = 2,
               .idFlusso = "X2025",
               .iuv = "1111",
               .causale = "ANNO 50%",
               .cf = "ROSSI"});
    pagamento({.id = 3, .flusso = 11, .euro = 3, .iuv = "222"});
    // This payment sits on the oldest flow, outside the last ten, so its 4 must be missing from
    // that total.
    pagamento({.id = 4, .flusso = 1, .euro = 4, .iuv = "333"});
    using F = PagoPA::FiltriVersamenti;
    // Builds a filter in the payments-only view, so that the top rows read below are payments, and
    // lets each case set the one field it is about.
    const auto con = [](auto imposta) {
        F f;
        f.SenzaRaggruppamenti = true;
        imposta(f);
        return f;
    };
    // The expected value lists the payment ids in row order, separated by commas. An empty string
    // means that nothing may be found.
    const struct {
        const char* nome;
        F filtri;
        const char* attesi;
    } casi[] = {
        {"IUV exact", con([](F& f) { f.IUV = u"111"_s; }), "1"},
        {"causal anywhere", con([](F& f) { f.Causale = u"ANNO"_s; }), "1,2"},
        {"percent literal", con([](F& f) { f.Causale = u"50%"_s; }), "2"},
        {"fiscal code at the start", con([](F& f) { f.CodiceFiscale = u"D'AM"_s; }), "1"},
        {"flow id at the start", con([](F& f) { f.IdFlusso = u"2025"_s; }), "1"},
        {"a date after them", con([](F& f) { f.Dal = QDate(2025, 3, 1); }), ""},
    };
    Grid g;
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        PagoPA::CaricaElencoVersamenti(g, c(), 2025, caso.filtri);
        QStringList ids;
        for (int i = 0; i < g.model().topRowCount(); ++i)
            ids << g.model().topRow(i).value(u"IdPagoPaVersamento"_s).toString();
        EXPECT_EQ(ids.join(u','), QString::fromLatin1(caso.attesi));
    }
    // Without the payments-only flag the flows are the top rows. Eleven of the twelve have no
    // payment with this IUV and must disappear instead of staying as empty headers.
    F filtrato;
    filtrato.IUV = u"222"_s;
    PagoPA::CaricaElencoVersamenti(g, c(), 2025, filtrato);
    ASSERT_EQ(g.model().topRowCount(), 1);
    EXPECT_EQ(g.model().topRow(0).value(u"IdPagoPA"_s).toInt(), 11);
    F ultimi;
    ultimi.Ultimi10 = true;
    PagoPA::CaricaElencoVersamenti(g, c(), 2025, ultimi);
    // 1 + 2 + 3 = 6. All ten flows are listed although just two of them have payments, so this
    // option limits the flows and does not drop empty ones as a payment filter does.
    EXPECT_EQ(PagoPA::TotaleVersamenti(c(), 2025, ultimi), Amount::fromUnits(6));
    ASSERT_EQ(g.model().topRowCount(), 10);
    EXPECT_EQ(g.model().topRow(0).value(u"IdPagoPA"_s).toInt(), 12);
    EXPECT_EQ(g.model().topRow(0).children(1).size(), 2);
    EXPECT_EQ(g.model().topRow(9).value(u"IdPagoPA"_s).toInt(), 3);
}

// "Contabilizza" follows the active payment: never with an empty settlement
// id, with one equal to the "Id Flusso" box.
TEST_P(ElencoVersamenti, PostingFollowsTheActivePayment) {
    // The flow is in state "C" while its payments keep the default "E", so the button can be
    // checked on a posted flow row and on payments still open.
    flusso(1, "R", quando(2025, 2, 1), "RENDICONTAZIONE", "C");
    pagamento({.id = 1, .flusso = 1, .euro = 10});
    pagamento({.id = 2, .flusso = 1, .euro = 20, .idFlusso = "FL-A"});
    frmPagoPA& f = apri();
    f.MostraScheda(frmPagoPA::Rendicontazione);
    Grid* g = f.versamenti();
    QAction* contabilizza = f.pulsante(u"Contabilizza"_s);
    ASSERT_EQ(g->model().topRowCount(), 1);
    const QVector<GridRow> pagati = g->model().topRow(0).children(1);
    g->expand(g->model().topRow(0));
    // With an empty box, payment 1 has an id equal to the box and must still be refused. With FL-A
    // in the box, payment 2 matches and is the one row that enables the button.
    for (const QString& filtro : {QString(), u"FL-A"_s}) {
        SCOPED_TRACE(filtro.toStdString());
        w<QLineEdit>("txtIdFlusso")->setText(filtro);
        g->setActiveCell(g->model().topRow(0));
        EXPECT_FALSE(contabilizza->isEnabled());  // a posted flow
        g->setActiveCell(pagati[0]);
        EXPECT_FALSE(contabilizza->isEnabled());
        g->setActiveCell(pagati[1]);
        // Payment 2 has an id in both rounds, but that alone is not enough: it must equal the text
        // in the box.
        EXPECT_EQ(contabilizza->isEnabled(), !filtro.isEmpty());
    }
}

// The PagoPA-only edition: the closing mark of the last open payment makes it
// "R" and its flow "C"; cleared, "E" again.
TEST_P(ElencoVersamenti, TheClosingMarkOfThePagoPAOnlyEdition) {
    flusso(1, "R", quando(2025, 2, 1), "RENDICONTAZIONE");
    // This payment already has state "R", so the other is the last open one and closing it must
    // close the flow too.
    pagamento({.id = 1, .flusso = 1, .euro = 10, .stato = "R"});
    pagamento({.id = 2, .flusso = 1, .euro = 20});
    // Set before the window is built, so that it opens as the PagoPA-only edition. TearDown puts
    // it back.
    Globale::Run().FlSoloPagoPA = true;
    frmPagoPA& f = apri();
    f.CercaVersamenti();
    Grid* g = f.versamenti();
    ASSERT_EQ(g->model().topRowCount(), 1);
    GridRow aperto = g->model().topRow(0).children(1).at(1);
    // Joins the state of payment 2 and that of flow 1, in this order: "RC" means payment "R" and
    // flow "C".
    const auto stati = [&] {
        return c().scalar(u"SELECT Stato FROM PagoPaVersamenti WHERE IdPagoPaVersamento = 2"_s).toString() +
               c().scalar(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = 1"_s).toString();
    };
    ASSERT_EQ(aperto.write(u"flChiuso"_s, true, GridWrite::WithEvents), GridWriteResult::Stored);
    // The mark is still pending in the grid after write. The states in the database are expected
    // to change once updateData has saved the row.
    ASSERT_TRUE(g->updateData());
    EXPECT_EQ(stati(), u"RC"_s);
    // Clearing the mark reopens the flow as well, although payment 1 is still "R": one open
    // payment is enough.
    ASSERT_EQ(aperto.write(u"flChiuso"_s, false, GridWrite::WithEvents), GridWriteResult::Stored);
    ASSERT_TRUE(g->updateData());
    EXPECT_EQ(stati(), u"EE"_s);
}

// The payments tab: a flow of three payments, two with a settlement-flow
// identifier, shows 3, 2 and their sum, the same after a second search; a flow
// of another year is not listed.
TEST_P(ElencoVersamenti, FlowTotalsFromItsPayments) {
    // The second flow is alike except for the year, 2024 against the working year 2025, so the
    // year is what keeps it out.
    for (const auto& [id, anno] : {std::pair{1, 2025}, std::pair{2, 2024}})
        c().exec(
            u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, NomeFile, Descrizione, flWS) VALUES (?, "
            u"'R', "
            u"'E', ?, ?, 'RENDICONTAZIONE', 0)"_s,
            {id, QDateTime(QDate(anno, 2, 1), QTime(0, 0)), u"REND.%1"_s.arg(id)});
    const struct {
        int id;
        int euro;
        const char* flusso;
    } pagati[] = {{1, 10, "FL-A"}, {2, 20, ""}, {3, 30, "FL-B"}};
    for (const auto& p : pagati)
        c().exec(
            u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, ImportoPagato, ImportoPN, IUV, "
            u"IdentificativoFlusso, Stato, flChiuso) VALUES (?, 1, ?, 0, ?, ?, 'E', 0)"_s,
            {p.id, QVariant::fromValue(Amount::fromUnits(p.euro)), u"IUV%1"_s.arg(p.id),
             QString::fromLatin1(p.flusso)});
    frmPagoPA& f = apri();
    f.MostraScheda(frmPagoPA::Rendicontazione);
    auto* g = w<Grid>("dbgVersamenti");
    // The second search has to replace the rows. If it added to them, the flow would appear twice
    // or its counts and total would double.
    for (int volta = 0; volta < 2; ++volta) {
        SCOPED_TRACE(volta);
        f.CercaVersamenti();
        ASSERT_EQ(g->model().topRowCount(), 1);
        GridRow r = g->model().topRow(0);
        EXPECT_EQ(r.value(u"NomeFile"_s).toString(), u"REND.1"_s);
        EXPECT_EQ(r.value(u"Incassi"_s).toInt(), 3);
        EXPECT_EQ(r.value(u"Riversamenti"_s).toInt(), 2);
        EXPECT_EQ(r.value(u"Totale"_s).value<Amount>(), Amount::fromUnits(60));
        EXPECT_EQ(r.children(1).size(), 3);
    }
}

// The positions of the first tab by their filters: a flow of two positions, a
// spontaneous one, IUVs of 15 and 17 characters, a fiscal code with an
// apostrophe and one with a percent sign.
TEST_P(ElencoPosizioni, FiltersBoundAndTheTwoViews) {
    c().exec(u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, flWS) VALUES (1, 'I', 'P', ?, 0)"_s,
             {QDateTime(QDate(2025, 2, 1), QTime(0, 0))});
    // Position 3 is spontaneous and is inserted without a flow. Service 4 shows as 04 at the start
    // of the first IUV, service 5 as 05 after the letters RF of the second, so the two lengths
    // keep it in different places.
    const struct {
        int id;
        bool spontanea;
        const char* iuv;
        const char* cf;
        bool riscossa;
    } righe[] = {{1, false, "041234567890123", "D'AMICO", false},
                 {2, false, "RF05123456789012X", "50%ROSSI", true},
                 {3, true, "041111111111111", "SPONTANEO", false}};
    for (const auto& r : righe)
        c().exec(
            u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, Importo, ImportoRiscosso, ImportoPN, IUV, "
            u"CodiceFiscale, flRiscosso, flDaCancellare, flStornato, flPubblicato, flInviato) VALUES (?, ?, "
            u"?, 0, "
            u"0, ?, ?, ?, 0, 0, 1, 1)"_s,
            {r.id, r.spontanea ? QVariant() : QVariant(1), QVariant::fromValue(Amount::fromUnits(10)),
             QString::fromLatin1(r.iuv), QString::fromLatin1(r.cf), r.riscossa ? 1 : 0});
    using F = PagoPA::FiltriPosizioni;
    // Each filter is built by a lambda called on the spot, which allows a few fields to be set
    // inside the initialiser. The expected ids are in row order.
    const struct {
        const char* nome;
        F filtri;
        QString attese;
    } casi[] = {
        {"positions only",
         [] {
             F f;
             f.SenzaRaggruppamenti = true;
             return f;
         }(),
         u"1,2"_s},
        {"spontaneous",
         [] {
             // The flag swaps the set instead of widening it: position 3 appears alone, while the
             // plain view above leaves it out.
             F f;
             f.SenzaRaggruppamenti = f.Spontanee = true;
             return f;
         }(),
         u"3"_s},
        {"service 4 on a 15-character IUV",
         [] {
             // The IUV of position 3 starts with 04 too, but it is spontaneous, so the service
             // filter must not bring it in.
             F f;
             f.SenzaRaggruppamenti = true;
             f.Servizio = 4;
             return f;
         }(),
         u"1"_s},
        {"service 5 on a 17-character IUV",
         [] {
             F f;
             f.SenzaRaggruppamenti = true;
             f.Servizio = 5;
             return f;
         }(),
         u"2"_s},
        {"fiscal code with an apostrophe",
         [] {
             F f;
             f.SenzaRaggruppamenti = true;
             f.CodiceFiscale = u"D'AM"_s;
             return f;
         }(),
         u"1"_s},
        {"a percent sign matched literally",
         [] {
             // As a wildcard this would match both positions. Taken literally and from the start
             // it matches none, because 50%ROSSI has its percent sign further in.
             F f;
             f.SenzaRaggruppamenti = true;
             f.CodiceFiscale = u"%"_s;
             return f;
         }(),
         QString()},
        {"to collect",
         [] {
             F f;
             // Position 2 is already collected and drops out.
             f.SenzaRaggruppamenti = f.DaIncassare = true;
             return f;
         }(),
         u"1"_s},
        {"a date after the flow",
         [] {
             F f;
             f.SenzaRaggruppamenti = true;
             f.DataRegDal = QDate(2025, 3, 1);
             return f;
         }(),
         QString()},
        {"a year of 2000 is ignored",
         [] {
             F f;
             f.SenzaRaggruppamenti = true;
             f.DataRegDal = QDate(2100 - 100, 6, 1);
             return f;
         }(),
         u"1,2"_s},
    };
    Grid g;
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        PagoPA::CaricaElencoPosizioni(g, c(), caso.filtri);
        QStringList ids;
        for (int i = 0; i < g.model().topRowCount(); ++i)
            ids << g.model().topRow(i).value(u"IdPagoPaRiga"_s).toString();
        EXPECT_EQ(ids.join(u','), caso.attese);
    }
    // Grouped: the flow with its positions; no flow matching leaves the header.
    PagoPA::CaricaElencoPosizioni(g, c(), F());
    // The spontaneous position has no flow to sit under, so the grouped view shows one flow with
    // two positions and nothing else.
    ASSERT_EQ(g.model().topRowCount(), 1);
    EXPECT_EQ(g.model().topRow(0).children(1).size(), 2);
    F nessuno;
    nessuno.IUV = u"99"_s;
    PagoPA::CaricaElencoPosizioni(g, c(), nessuno);
    EXPECT_EQ(g.model().topRowCount(), 0);
    // A search without results must still leave the columns in place, so that the empty list keeps
    // its headings.
    EXPECT_GT(g.model().columnCount(), 0);
}

// "Avvisi da inviare" unticks "Avvisi da pubblicare" and wants the grouped view.
TEST_P(ElencoPosizioni, TheNoticeBoxesAtTheMouse) {
    frmPagoPA& f = apri();
    f.MostraScheda(frmPagoPA::Elenco);
    auto* inviare = w<QCheckBox>("chkAvvisiDaInviare");
    auto* pubblicare = w<QCheckBox>("chkAvvisiDaPubblicare");
    auto* senza = w<QCheckBox>("chkSenzaRaggruppamenti");
    // Ticked first so that the notice box has something to undo. From an unticked start the change
    // to the grouped view could not be seen.
    utente::clicca(senza);
    ASSERT_TRUE(senza->isChecked());
    utente::clicca(pubblicare);
    EXPECT_FALSE(senza->isChecked());
    EXPECT_FALSE(senza->isEnabled());
    utente::clicca(inviare);
    EXPECT_TRUE(inviare->isChecked());
    EXPECT_FALSE(pubblicare->isChecked());
    // With neither notice box ticked the choice of view is given back to the user.
    utente::clicca(inviare);
    EXPECT_TRUE(senza->isEnabled());
}

// "Avvisi da inviare" unticks "Avvisi da pubblicare" and the grouped view stays
// forced; "Posizioni da pubblicare" ticked in the positions-only view switches
// to the grouped view, listing the flows waiting for publication.
TEST_P(FiltriPagoPA, TheNoticeBoxesAndPositionsToPublishTurnToTheGroupedView) {
    // Flow 1 is in state "P" and flow 2 in state "E" with flWS set. The helper writes flWS as 0,
    // so it is changed by a separate statement before the window opens.
    flusso(1, "I", quando(2025, 2, 1), "", "P");
    flusso(2, "I", quando(2025, 2, 2));
    c().exec(u"UPDATE PagoPA SET flWS = 1 WHERE IdPagoPA = 2"_s);
    posizione({.id = 1, .flusso = 1});
    posizione({.id = 2, .flusso = 2, .codWS = "I"});
    prompt_->answer(Answer::No);  // the positions to publish are not shown at the start
    frmPagoPA& f = apri();
    Grid* g = f.elenco();
    auto* inviare = w<QCheckBox>("chkAvvisiDaInviare");
    auto* pubblicare = w<QCheckBox>("chkAvvisiDaPubblicare");
    auto* senza = w<QCheckBox>("chkSenzaRaggruppamenti");
    auto* daPubblicare = w<QCheckBox>("chkPdDaPubblicare");
    // The row count is checked first, so an empty list gives false instead of asking for a row
    // that does not exist.
    const auto raggruppata = [&] {
        return g->model().topRowCount() > 0 && PagoPA::RigaFlusso(g->model().topRow(0));
    };
    utente::clicca(senza);
    ASSERT_TRUE(senza->isChecked());
    // Two flows with one position each give two rows in either view, so the count alone proves
    // nothing. The kind of the first row tells which view is showing.
    ASSERT_EQ(g->model().topRowCount(), 2);
    EXPECT_TRUE(PagoPA::RigaPosizione(g->model().topRow(0)));

    utente::clicca(inviare);
    EXPECT_FALSE(senza->isChecked());
    EXPECT_FALSE(senza->isEnabled());
    EXPECT_TRUE(raggruppata());
    // While a notice box holds the grouped view, the box of positions to publish cannot be ticked,
    // so the two filters do not meet.
    EXPECT_FALSE(daPubblicare->isEnabled());
    // The two notice boxes exclude each other in both directions. Swapping them must not release
    // the view in between, which is why the grouping is checked again after the swap.
    utente::clicca(pubblicare);
    EXPECT_FALSE(inviare->isChecked());
    utente::clicca(inviare);
    EXPECT_TRUE(inviare->isChecked());
    EXPECT_FALSE(pubblicare->isChecked());
    EXPECT_FALSE(senza->isChecked());
    EXPECT_FALSE(senza->isEnabled());
    EXPECT_TRUE(raggruppata());
    utente::clicca(inviare);
    EXPECT_TRUE(senza->isEnabled());

    // Back to the positions-only view, so that the next box also starts from the view it has to
    // change.
    utente::clicca(senza);
    ASSERT_TRUE(senza->isChecked());
    ASSERT_TRUE(daPubblicare->isVisible());
    ASSERT_TRUE(daPubblicare->isEnabled());
    utente::clicca(daPubblicare);
    EXPECT_FALSE(senza->isChecked());
    EXPECT_FALSE(senza->isEnabled());
    ASSERT_EQ(g->model().topRowCount(), 1);
    EXPECT_TRUE(raggruppata());
    // Flow 2 is the one holding the position with CodWS "I". The row is a flow, not that position,
    // which confirms the change of view.
    EXPECT_EQ(g->model().topRow(0).value(u"IdPagoPA"_s).toInt(), 2);
    utente::clicca(daPubblicare);
    EXPECT_TRUE(senza->isEnabled());
    EXPECT_EQ(g->model().topRowCount(), 2);
}

using ManutenzionePagoPA = ElencoPagoPA;

// "Elimina avvisi di pagamento da server esterno", from the menu at the mouse:
// the positions-only view with the typed fiscal code; the notices of the
// collected, reversed and cancelled positions removed from the FTP notice
// server through the outbox, a live one and one the filter leaves out kept. The
// server unreachable: the first failure asks whether to go on, No ends the run
// and the failed removal waits on the outbox.
TEST_P(ManutenzionePagoPA, NoticesOfPositionsNoLongerPayableRemovedFromTheServer) {
    // The outbox needs to know how to make this kind of call. It is registered first because both
    // the menu command and the queue run at the end rely on it.
    PagoPA::RegistraChiamataEliminaAvviso();
    loopback::FtpServer avvisi("avvisi", "segreta-avv");
    // Points the saved notice server settings at the local test server on the given port. The
    // stored configuration is loaded first, so the values from SetUp stay. It is called again
    // later, with the window open, to move from the dead port to the live one.
    const auto server = [&](int porta) {
        claPagoPaCfg k;
        (void)k.Load(true, &c());
        k.TipoServerAvv = 1;
        k.PagoPaFtpServerAvv = u"127.0.0.1"_s;
        k.PagoPaFtpUserAvv = u"avvisi"_s;
        k.PagoPaFtpPasswordAvv = u"segreta-avv"_s;
        k.PagoPaFtpPortAvv = porta;
        k.PagoPaFtpCartellaAvv = u"Avvisi"_s;
        ASSERT_FALSE(k.Save(&c()));
    };
    // Port 1 is not where the test server listens, so the first run fails to connect while
    // everything else in the settings is right.
    server(1);
    flusso(1, "I", quando(2025, 2, 1));
    // One position for each outcome: 1 collected, 2 reversed, 3 cancelled through the date set
    // below, 4 still payable, 5 collected but with another fiscal code. The notices of 1, 2 and 3
    // must go and the other two must stay.
    posizione({.id = 1, .flusso = 1, .riscossa = true});
    posizione({.id = 2, .flusso = 1, .stornata = true});
    posizione({.id = 3, .flusso = 1});
    posizione({.id = 4, .flusso = 1});
    posizione({.id = 5, .flusso = 1, .cf = "VERDI", .riscossa = true});
    c().exec(u"UPDATE PagoPaRighe SET DataScadenza = ?"_s, {quando(2025, 3, 31)});
    c().exec(u"UPDATE PagoPaRighe SET DataCancellazione = ? WHERE IdPagoPaRiga = 3"_s, {quando(2025, 3, 1)});
    // The server's own folder followed by Avvisi, the remote folder named in the settings, so
    // files made here are what the FTP client sees.
    const QString cartella = QString::fromStdString(avvisi.cartella()) + u"/Avvisi/"_s;
    QDir().mkpath(cartella);
    // The file name the command is expected to ask for: fiscal code, 2025 and the IUV, so id 1
    // gives ROSSI_2025_010000000000001.pdf. The number has to follow the pattern used in
    // posizione().
    const auto avviso = [&](int id, const char* cf = "ROSSI") {
        return cartella + QString::fromLatin1(cf) +
               u"_2025_0100000000000%1.pdf"_s.arg(id, 2, 10, QChar(u'0'));
    };
    for (int id : {1, 2, 3, 4}) QFile(avviso(id)).open(QIODevice::WriteOnly);
    QFile(avviso(5, "VERDI")).open(QIODevice::WriteOnly);

    frmPagoPA& f = apri();
    QAction* voce = f.voce(u"mnuEliminaAvvisi"_s);
    ASSERT_TRUE(voce->isVisible());
    // The code is typed without Enter. The command has to take it from the box by itself, and the
    // notice of VERDI surviving the second run shows that it does.
    auto* cf = w<QLineEdit>("txtCodFiscRic0");
    cf->setFocus();
    utente::digita(u"rossi"_s);
    // Goes through the menu bar as a user would. The pending events must be handled between the
    // two clicks, because the entry has no place to click until the menu is open.
    const auto dalMenu = [&] {
        auto* barra = f.findChild<QMenuBar*>();
        auto* menu = f.findChild<QMenu*>(u"mnuStrumenti"_s);
        ASSERT_TRUE(barra && menu);
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->actionGeometry(menu->menuAction()).center());
        utente::attendi();
        ASSERT_TRUE(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(voce).center());
        utente::attendi();
    };

    // The FTP client's error and the removal's, then stop.
    prompt_->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Ok).answer(Answer::No);
    dalMenu();
    const QStringList detti = prompt_->texts();
    // Stops here when there are fewer than three texts, because the checks below index back from
    // the end of the list.
    ASSERT_GE(detti.size(), 3) << detti.join(u'|').toStdString();
    EXPECT_EQ(
        detti.first(),
        u"Confermi l'eliminazione di tutti gli avvisi di pagamento stornati o incassati dal server remoto?"_s);
    EXPECT_TRUE(detti[detti.size() - 3].startsWith(
        u"Attenzione: si è verificato un errore durante la cancellazione dell'avviso di pagamento"_s))
        << detti.join(u'|').toStdString();
    EXPECT_EQ(detti[detti.size() - 2], u"Continuo con l'eliminazione degli avvisi di pagamento?"_s);
    EXPECT_EQ(detti.last(), u"Elaborazione terminata!"_s);
    EXPECT_TRUE(w<QCheckBox>("chkSenzaRaggruppamenti")->isChecked());
    // Three notices were due for removal but one call is waiting: the No after the first failure
    // ended the run before the others were tried.
    ASSERT_EQ(Chiamate::InSospeso(c()).size(), 1u);
    EXPECT_TRUE(QFile::exists(avviso(1)));

    // Saved while the window stays open. The second run reaches the server, so the command works
    // with the settings as they are now and not as they were at the opening.
    server(avvisi.port());
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    dalMenu();
    // Two texts, the confirmation and the closing message: with the server reachable no error
    // comes between them.
    EXPECT_EQ(prompt_->texts().size(), 2) << prompt_->texts().join(u'|').toStdString();
    for (int id : {1, 2, 3}) EXPECT_FALSE(QFile::exists(avviso(id))) << id;
    EXPECT_TRUE(QFile::exists(avviso(4)));
    EXPECT_TRUE(QFile::exists(avviso(5, "VERDI")));
    // The removal left waiting is made again: its notice is gone already.
    (void)EseguiCodaChiamate(c());
    EXPECT_TRUE(Chiamate::InSospeso(c()).empty());
}

// Alt+V on the payments tab: nothing on a collected payment; a payment posted
// in part refused; a flow with one refused before its question; the password
// asked once in the window; an unposted payment removed.
TEST_P(ManutenzionePagoPA, AltVRemovesAPaymentOrAFlow) {
    flusso(1, "R", quando(2025, 2, 1), "RENDICONTAZIONE");
    pagamento({.id = 1, .flusso = 1, .euro = 10, .stato = "R"});
    pagamento({.id = 2, .flusso = 1, .euro = 20});
    pagamento({.id = 3, .flusso = 1, .euro = 30});
    // 5 of the 20 are posted, which makes payment 2 the one posted in part. It has to be stored
    // before the window reads the list.
    c().exec(u"UPDATE PagoPaVersamenti SET ImportoPN = ? WHERE IdPagoPaVersamento = 2"_s, {euro(5)});
    frmPagoPA& f = apri();
    f.MostraScheda(frmPagoPA::Rendicontazione);
    Grid* g = f.versamenti();
    // The shortcut works on the active row, so the row is made active first, and the window is
    // activated so that the key press reaches it.
    const auto altV = [&](const GridRow& r) {
        g->setActiveCell(r);
        f.activateWindow();
        utente::premi(Qt::Key_V, Qt::AltModifier);
        utente::attendi();
    };
    const auto conta = [&] { return c().scalar(u"SELECT COUNT(*) FROM PagoPaVersamenti"_s).toInt(); };
    ASSERT_EQ(g->model().topRowCount(), 1);
    g->expand(g->model().topRow(0));
    QVector<GridRow> pagati = g->model().topRow(0).children(1);
    // The payment in state "R" is passed over in silence: no password, question or refusal.
    altV(pagati[0]);
    EXPECT_TRUE(prompt_->texts().isEmpty());
    prompt_->type(u"servizio1"_s);
    prompt_->answer(Answer::Yes);
    altV(pagati[1]);
    // The password request comes first, the confirmation second and the refusal last. The posting
    // is therefore checked after the user has said Yes, and the count below proves that nothing
    // was removed.
    ASSERT_EQ(prompt_->texts().size(), 3);
    EXPECT_EQ(prompt_->texts()[1], u"Confermi l'eliminazione del versamento AV2?"_s);
    EXPECT_EQ(conta(), 3);
    prompt_->clear();
    // Payment 1 is collected, so the flow is refused outright. The single text shows that neither
    // a confirmation nor the password came before it.
    altV(g->model().topRow(0));
    EXPECT_EQ(prompt_->texts(),
              QStringList{
                  u"Attenzione, il flusso presenta versamenti già riscossi: cancellazione non permessa!"_s});
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    altV(pagati[2]);
    // One text only: the password given for payment 2 still holds in this window.
    EXPECT_EQ(prompt_->texts(), QStringList{u"Confermi l'eliminazione del versamento AV3?"_s});
    EXPECT_EQ(conta(), 2);
}

// "Excel" on a payment row exports the payments of its flow, not the flows.
TEST_P(ManutenzionePagoPA, ExcelOfTheActiveRowsBand) {
    flusso(1, "R", quando(2025, 2, 1), "RENDICONTAZIONE");
    flusso(2, "R", quando(2025, 2, 2), "RENDICONTAZIONE");
    // Recognisable IUVs, so that the exported text can be searched for the payments of each flow.
    pagamento({.id = 1, .flusso = 1, .euro = 10, .iuv = "IUVUNO"});
    pagamento({.id = 2, .flusso = 1, .euro = 20, .iuv = "IUVDUE"});
    pagamento({.id = 3, .flusso = 2, .euro = 30, .iuv = "IUVTRE"});
    QTemporaryDir dir;
    const QString file = dir.filePath(u"versamenti.csv"_s);
    // Answers the save dialog with a path in the temporary folder. The other dialogs return an
    // empty result, as if the user had cancelled them.
    struct Scelta : FileChooser {
        QString file;
        std::optional<QString> openFile(const QString&, const QString&, const QString&) override {
            return {};
        }
        std::optional<QStringList> openFiles(const QString&, const QString&, const QString&) override {
            return {};
        }
        std::optional<QString> saveFile(const QString&, const QString&, const QString&) override {
            return file;
        }
        std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    };
    auto scelta = std::make_unique<Scelta>();
    // The path is set before the object is moved into the seam, because the local pointer is empty
    // afterwards.
    scelta->file = file;
    Seams::setFiles(std::move(scelta));
    frmPagoPA& f = apri();
    f.MostraScheda(frmPagoPA::Rendicontazione);
    Grid* g = f.versamenti();
    ASSERT_EQ(g->model().topRowCount(), 2);
    // Flow 1 is the older of the two and therefore the second row.
    GridRow primo = g->model().topRow(1);
    g->expand(primo);
    // The active row decides what is exported: on a payment it is the payments beside it under the
    // same flow.
    g->setActiveCell(primo.children(1).first());
    prompt_->answer(Answer::Yes);
    f.EsportaExcel();
    Seams::setFiles(nullptr);
    QFile letto(file);
    ASSERT_TRUE(letto.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(letto.readAll());
    // The file must open with the heading of a payment column. The payment of flow 2 and the file
    // name of flow 1 must be absent, so neither the other flow's payments nor the flow rows got
    // in.
    EXPECT_TRUE(testo.startsWith(u"Progr."_s)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"IUVUNO"_s) && testo.contains(u"IUVDUE"_s)) << testo.toStdString();
    EXPECT_FALSE(testo.contains(u"IUVTRE"_s) || testo.contains(u"FLUSSO.1"_s)) << testo.toStdString();
}

// "Excel" on a tab without a list; the working year from 2016 to 2099.
TEST_P(ManutenzionePagoPA, ExportOffTheListsAndTheWorkingYear) {
    frmPagoPA& f = apri();
    // The configuration tab has no list, so the command must end with a message and not export a
    // list from another tab.
    f.MostraScheda(frmPagoPA::Configurazione);
    prompt_->answer(Answer::Yes);
    f.EsportaExcel();
    EXPECT_EQ(prompt_->last(), u"Esportazione non prevista!"_s);
    prompt_->clear();
    // One year past the upper limit: the message appears and the engine keeps 2025.
    prompt_->type(u"2100"_s);
    f.mnuCambioAnno_Click();
    EXPECT_EQ(prompt_->last(), u"Anno non corretto!"_s);
    EXPECT_EQ(f.motore().Anno, 2025);
    // The lower limit itself is accepted, and the engine takes the new year at once.
    prompt_->type(u"2016"_s);
    f.mnuCambioAnno_Click();
    EXPECT_EQ(f.motore().Anno, 2016);
}

// Every alias needs its own line, because the parameters are tied to the suite name and not to the
// class. A new alias without one would leave its tests with no database kind to run on.
INSTANTIATE_TEST_SUITE_P(Kinds, ElencoPosizioni, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, ElencoVersamenti, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, FiltriPagoPA, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, ManutenzionePagoPA, SORVANE_BOTH_KINDS, KindName());

}  // namespace
