// The received-invoice window over an entity database of either kind, on an
// invoice file written by the test: the sender matched with the registry and
// every difference marked, the buttons and columns the edition and the options
// give, the self-invoice settings, the locked lines and the copy of the first
// line's choices, and the registration fields.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/db/Parametri.h"
#include "common/net/Rete.h"
#include "common/run/Anagrafiche.h"
#include "common/run/Ricerche.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/TabelleFisse.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "einvoice/ChiamateFatturaPA.h"
#include "einvoice/ProtocolloFPA.h"
#include "einvoice/ServizioWebFPA.h"
#include "einvoice/tests/BustaPecDiProva.h"
#include "einvoice/tests/LetturaDiProva.h"
#include "einvoice_window/frmFPA.h"
#include "einvoice_window/widgets/ProtocolloAutomatico.h"
#include "einvoice_window/widgets/ServiziFinestreFatturaPA.h"
#include "updater/CreazioneDatabase.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;
namespace pl = prova_lettura;

namespace {

// Delivers the press and the release with sendEvent, which returns when the widget has handled
// them, so the caller can check the outcome on the next line. The events may live on the stack
// because sendEvent, unlike postEvent, does not take them over. The widget gets the key whether or
// not it has the focus; tastoGriglia, by contrast, goes through the focused widget.
void tasto(QWidget* w, Qt::Key k, const QString& testo = {}) {
    QKeyEvent giu(QEvent::KeyPress, k, Qt::NoModifier, testo);
    QCoreApplication::sendEvent(w, &giu);
    QKeyEvent su(QEvent::KeyRelease, k, Qt::NoModifier, testo);
    QCoreApplication::sendEvent(w, &su);
}

// The sender block: its personal data and contacts.
QString cedente(const QString& anagrafica, const QString& contatti = {}) {
    // The VAT number and the tax code are both 01234567890, the same value fornitore() writes into
    // CodFisc and PIVA: the sender is matched with the registry through it, so the two places must
    // change together. Both arguments go in as raw markup, so the caller passes well-formed
    // elements. With empty contacts the Contatti element is left out altogether instead of being
    // written empty.
    return u"<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>01234567890</"
           u"IdCodice>"
           u"</IdFiscaleIVA><CodiceFiscale>01234567890</CodiceFiscale><Anagrafica>"_s +
           anagrafica +
           u"</Anagrafica><RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici><Sede><Indirizzo>Via Roma 3"
           u"</Indirizzo><CAP>47121</CAP><Comune>Forlì</Comune><Nazione>IT</Nazione></Sede>"_s +
           (contatti.isEmpty() ? QString() : u"<Contatti>"_s + contatti + u"</Contatti>"_s) +
           u"</CedentePrestatore>"_s;
}

// Wraps a sender block and a body into a complete transmission. The buyer's tax code 01234567897
// is the one apri() sets as Ente_CodiceFiscale, so the recipient counts as the body itself and
// gets no mark. The text is converted to UTF-8 at the end because the XML declaration says so and
// the sender's town holds an accented letter.
QByteArray fattura(const QString& mittente, const QString& corpo) {
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:FatturaElettronica versione=\"FPA12\" "
            u"xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">"
            u"<FatturaElettronicaHeader><DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese>"
            u"<IdCodice>01234567890</IdCodice></IdTrasmittente><ProgressivoInvio>00042</ProgressivoInvio>"
            u"<FormatoTrasmissione>FPA12</FormatoTrasmissione><CodiceDestinatario>UFABCD</CodiceDestinatario>"
            u"</DatiTrasmissione>"_s +
            mittente +
            u"<CessionarioCommittente><DatiAnagrafici><CodiceFiscale>01234567897</CodiceFiscale>"
            u"<Anagrafica><Denominazione>Comune</Denominazione></Anagrafica></DatiAnagrafici>"
            u"<Sede><Indirizzo>Piazza</Indirizzo><CAP>00100</CAP><Comune>Roma</Comune>"
            u"<Nazione>IT</Nazione></Sede></CessionarioCommittente></FatturaElettronicaHeader>"_s +
            corpo + u"</p:FatturaElettronica>\n"_s)
        .toUtf8();
}

// A sender that is a company. The name equals the 'Ditta Srl' most registry rows here carry, so a
// match on the codes brings no difference on the name; a person is written with Nome and Cognome
// in its place.
const QString kDitta = u"<Denominazione>Ditta Srl</Denominazione>"_s;
// One line of 100.00 at 22 %, its summary (document data after the number).
QString unaRiga(const QString& documento = {}) {
    // The summary agrees with the line (100.00 taxable, 22.00 tax), so the window does not switch
    // to posting by totals. The document is dated 1 March 2024, and the checks on due dates and on
    // early registration dates count from that day. The argument goes inside the document data,
    // where withholding and pension fund blocks belong.
    return pl::corpo(u"F7"_s, u"2024-03-01"_s,
                     pl::linea(1, "100.00", "22.00") + pl::riepilogo("22.00", "100.00", "22.00"), {}, {},
                     documento);
}
// Two lines of 100.00 at 22 %; the summary's taxable amount and tax as given.
QString dueRighe(const char* imponibile = "200.00", const char* imposta = "44.00") {
    // The defaults agree with the lines: 2 x 100.00 = 200.00, and 22 % of it is 44.00. Called with
    // 210.00 and 46.20, the summary is still right in itself (22 % of 210.00 is 46.20) but exceeds
    // the lines by 10.00, and that is what sets flContabilizzaTotale.
    return pl::corpo(u"F8"_s, u"2024-03-01"_s,
                     pl::linea(1, "100.00", "22.00") + pl::linea(2, "100.00", "22.00") +
                         pl::riepilogo("22.00", imponibile, imposta));
}

// Common ground of the window's tests, run once for each database kind it is instantiated with.
// SetUp makes the entity and the scripted pickers; a test then fills the registry tables, sets
// options and calls apri(), which loads a fresh window over a fresh transmission. The window reads
// its data while loading, so whatever should influence it has to be in place before that call. The
// aliases further down give the same class several suite names.
class FinestraFatturaRicevuta : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        testing_app::assicuraApplicazione();
        // The entity's year is 2024, the year apri() works in by default and the one the run's
        // clock falls in; the window proposes a registration date when these agree.
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2024);
        auto p = std::make_unique<Pickers>();
        // Describes accounts by their Mastro alone: 40 gives "40.1.1 Fornitori" whatever the rest
        // of the code is, anything else is not found. A text such as "40.2.5 - Altri fornitori" in
        // a test therefore cannot come from here and proves that the description was taken from
        // the search's own answer.
        p->add(Conti::CercaPdcEP, [](const QVariantMap& a) -> std::optional<QVariantMap> {
            if (a.value(u"Mastro"_s).toInt() == 40)
                return QVariantMap{{u"DescrizioneExt"_s, u"40.1.1 Fornitori"_s}};
            return std::nullopt;
        });
        // Registered, but it finds nothing whatever it is asked, so no account description seen in
        // these tests can come from this lookup.
        p->add(Conti::CercaPdcF,
               [](const QVariantMap&) -> std::optional<QVariantMap> { return std::nullopt; });
        // Notes the arguments before answering, so a search closed without a choice is counted in
        // ricerche_ too. With sceltaRicerca_ unset the answer is account 40.1.1; once it is set,
        // its inner value is handed back, and that may be empty.
        p->add(Conti::Ricerche, [this](const QVariantMap& a) -> std::optional<QVariantMap> {
            ricerche_ << a;
            if (sceltaRicerca_) return *sceltaRicerca_;
            return QVariantMap{{u"Mastro"_s, 40},
                               {u"Conto"_s, 1},
                               {u"Partita"_s, 1},
                               {u"Descrizione"_s, u"Fornitori"_s},
                               {u"Flag"_s, u"P"_s}};
        });
        // The registry window as a picker: the party the user chooses there.
        p->add(Anagrafiche::FinestraCliFor, [this](const QVariantMap& a) -> std::optional<QVariantMap> {
            // Keeps what the window asked for, then returns the code the test has put in
            // partitaScelta_. Its starting value 0 stands for a registry window closed without
            // choosing a party.
            sceltePartite_ << a;
            return QVariantMap{{u"Codice"_s, partitaScelta_}};
        });
        Seams::setPickers(std::move(p));
    }
    // The window must go first. It writes into *fpa_ while rows are committed, and fpa_ is
    // declared after f_, so leaving both to the implicit destruction would delete the transmission
    // while the window still stands. The pickers follow because their lambdas capture this
    // fixture.
    void TearDown() override {
        f_.reset();
        Seams::setPickers(nullptr);
    }
    db::Connection& c() { return ente_->c(); }
    // Adds a registry entry carrying the sender's own tax code and VAT number, so the next loading
    // matches it; two such entries make the match ambiguous. Column names and values are spliced
    // into the statement as they are: the caller keeps both lists in the same order and puts the
    // quotes around the texts.
    void fornitore(int codice, const QString& colonne, const QString& valori) {
        c().exec(u"INSERT INTO CliFor (Codice, CodFisc, PIVA, "_s + colonne + u") VALUES ("_s +
                 QString::number(codice) + u", '01234567890', '01234567890', "_s + valori + u")"_s);
    }

    // The description repeats the code and the type is fixed to 'A'; what varies is the rate and
    // the reverse charge flag, the two things the row checks look at. The rate is dereferenced
    // straight after parsing, so it must be a valid number with a decimal point.
    void codiceIva(const QString& codice, const char* aliquota, bool reverse) {
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, FlReverseCharge) VALUES (?, ?, 'A', ?, ?)"_s,
            {codice, codice, QVariant::fromValue(*Amount::parseC(QString::fromLatin1(aliquota))),
             reverse ? 1 : 0});
    }
    // The window on the invoice, as the journal window opens it.
    frmFPA& apri(const QByteArray& xml, int anno = 2024, bool causali = true,
                 const QString& nome = u"IT01234567890_00042.xml"_s) {
        const QString file = pl::scrivi(QDir(dir_.path()), nome, xml);
        // Replacing f_ destroys the window of an earlier call before its transmission is replaced
        // below. Rows, widgets and references a test took from the earlier window are dead from
        // here on and must be fetched again.
        f_ = std::make_unique<frmFPA>();
        // The window's settings are assigned before CaricaFattura, which works from them. The
        // procedure name is the menu item whose user rights decide the buttons, and the tax code
        // is the one fattura() gives to the buyer.
        f_->Procedura = u"mnuPN"_s;
        f_->PathName = file;
        f_->Ente_CodiceFiscale = u"01234567897"_s;
        f_->Ente_GestIVA = gestIva_;
        if (causali) f_->SetCausali();
        fpa_ = std::make_unique<claFPA>();
        // A test sets ws_ before calling apri(); the record then looks like one taken from the
        // service's list. The identifier 1001 turns up again in the calls the fake client records.
        if (ws_) {
            // Listed by the web service, not yet archived, awaiting the buyer's outcome.
            fpa_->flFatturaPA_WS = true;
            fpa_->FpaWsVersione = u"1.0.0.5"_s;
            claFPAPAssiva& r = fpa_->FatturaPA_Passiva;
            r.IdSdi = 1001;
            r.CodiceUfficio = u"UFABCD"_s;
            r.StatoArchiviazione = u"0"_s;
            r.StatoEsiti = u"0"_s;
        }
        // The outcome is checked with EXPECT and kept in caricata_ because ASSERT needs a function
        // that returns nothing, and this one returns the window. On a failure the messages shown
        // to the user are printed, which tells why the loading was refused.
        caricata_ = f_->CaricaFattura(*fpa_, anno, false);
        EXPECT_TRUE(caricata_) << prompt->texts().join(u'|').toStdString();
        return *f_;
    }
    // The buffer under the grid, not the view. Values set and rows committed here run through the
    // window's row checks without the window being shown, which is why most row tests do without
    // mostra().
    GridBuffer& griglia() { return f_->griglia()->model().buffer(); }
    // The invoices built here hold one document and one sender, so taking the first row of each
    // band is enough. The rows are looked up again at each call, and so follow the window last
    // opened.
    GridRow documento() { return griglia().topRow(0); }
    GridRow mittente() { return documento().children(TabelleFattura::kMittente).at(0); }
    QVector<GridRow> righe() { return documento().children(TabelleFattura::kDettaglio); }
    // Gives false both for a button that is hidden and for a key the toolbar does not know, so a
    // misspelt key would satisfy an EXPECT_FALSE. Visibility is asked of the action and not of its
    // widget, so the answer holds even when the window has not been shown.
    bool pulsante(const QString& chiave) {
        QAction* a = Globale::Pulsante(f_->findChild<QToolBar*>(u"Toolbar"_s), chiave);
        return a && a->isVisible();
    }
    bool nascosta(int banda, const QString& colonna) { return griglia().columnHidden(banda, colonna); }

    // Places the run on 20 March 2024. The window proposes that day as registration date, and the
    // expected 20/03/2024 in the confirmations, in the search limits and in the protocol checks
    // follows from it.
    testing_run::RunDiProva run{QDateTime(QDate(2024, 3, 20), QTime(9, 0))};
    // Answers and typed texts are queued before the action that asks for them and are used in
    // order. A question that finds no answer queued fails the test, so an action run without
    // preparing one also proves that nothing was asked.
    UseScriptedPrompt prompt;
    std::unique_ptr<prova::EnteProva> ente_;
    QTemporaryDir dir_;
    std::unique_ptr<frmFPA> f_;
    std::unique_ptr<claFPA> fpa_;
    // Read by apri(): "S" is a body that handles VAT, "N" one that does not and has the VAT
    // registration box disabled.
    QString gestIva_ = u"S"_s;
    bool ws_ = false;
    bool caricata_ = false;
    QVector<QVariantMap> ricerche_;
    // What the search window hands back (unset: the supplier account); an
    // empty map: nothing chosen.
    std::optional<std::optional<QVariantMap>> sceltaRicerca_;
    QVector<QVariantMap> sceltePartite_;
    int partitaScelta_ = 0;

    // --- what the user does ---------------------------------------------------------------
    // The window in sight and active, as the user works in it.
    void mostra() {
        // Keyboard focus exists only in an active window, and tastoGriglia sends its keys to the
        // focused widget, so tests that type or click call this first. A failed ASSERT leaves this
        // helper, not the calling test.
        f_->show();
        f_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f_.get()));
    }
    // A cell made the active one, as the user's click or arrows make it.
    void cella(const GridRow& r, const QString& colonna) {
        Grid* g = f_->griglia();
        // Opens the ancestors from the parent up to the document, since a line sits in a nested
        // band and has to be in sight before its cell can become the active one. The view then
        // takes the focus so that the next key lands on this cell.
        for (GridRow p = r.parent(); p.isValid(); p = p.parent()) g->expand(p);
        g->setActiveCell(r, colonna);
        g->view()->setFocus();
        ASSERT_EQ(g->activeColumn(), colonna);
    }
    // A key to the grid (or to the cell's open editor).
    void tastoGriglia(Qt::Key k) {
        // While a cell is being edited the focus is in its editor, and the key has to go there as
        // it would for a user. The view is the fallback when no widget has the focus.
        QWidget* w = QApplication::focusWidget();
        QTest::keyClick(w ? w : f_->griglia()->view(), k);
    }
    // A click on a toolbar button.
    void cliccaPulsante(const QString& chiave) {
        auto* barra = f_->findChild<QToolBar*>(u"Toolbar"_s);
        QAction* a = Globale::Pulsante(barra, chiave);
        ASSERT_TRUE(a && a->isVisible()) << chiave.toStdString();
        // Clicks the widget the toolbar made for the action, so the real route from the mouse is
        // exercised and not just the handler. The point lies 4 pixels from the left edge, which
        // keeps clear of the arrow at the right of a button with a menu.
        QWidget* b = barra->widgetForAction(a);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(4, b->height() / 2));
    }
    // An item of a toolbar button's drop-down menu, opened by its arrow and
    // chosen with the arrow keys and Enter.
    void voceTendina(const QString& chiave, int posizione) {
        auto* barra = f_->findChild<QToolBar*>(u"Toolbar"_s);
        QAction* a = Globale::Pulsante(barra, chiave);
        ASSERT_TRUE(a && a->isVisible()) << chiave.toStdString();
        auto* b = qobject_cast<QToolButton*>(barra->widgetForAction(a));
        ASSERT_NE(b, nullptr);
        bool aperto = false;
        // The click below does not return while the menu is open, so the keystrokes are scheduled
        // beforehand and run inside the menu's own event loop. Positions count from 0 and the
        // first Down reaches the first item: position 0 sends one Down, position 1 sends two, then
        // Enter chooses.
        QTimer::singleShot(50, [&aperto, posizione] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            aperto = true;
            for (int i = 0; i <= posizione; ++i) QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        // Four pixels from the right edge falls on the arrow part of the button, which opens the
        // menu; a click on the left part would run the button's own command.
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(b->width() - 4, b->height() / 2));
        QApplication::processEvents();
        ASSERT_TRUE(aperto) << "menu di " << chiave.toStdString();
    }
    // Text typed in a box, replacing what it held (selected with Shift+Home).
    static void scriviIn(QLineEdit* w, const QString& testo) {
        // Goes through real keystrokes, so the box emits textEdited, which setText does not, and
        // its length limit applies as it does to a user. An empty text just clears the box.
        w->setFocus();
        QTest::keyClick(w, Qt::Key_End);
        QTest::keyClick(w, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, testo);
    }
    // Joins what was said with a separator, so comparing it with a single message also proves that
    // nothing else was shown since the prompt was last cleared.
    std::string detti() { return prompt->texts().join(u" | "_s).toStdString(); }
};

// --- loading: the sender and the registry ------------------------------------------------------

using frmFPACarica = FinestraFatturaRicevuta;

// Loads the same sender against a registry that changes between the loads: no entry, two entries,
// one entry with small differences. The button for a new entry and the one for saving the
// differences exclude each other in the cases checked.
TEST_P(frmFPACarica, SenderComparedWithTheRegistry) {
    const QString nonTrovata = u"L'anagrafica non è stata trovata"_s;
    const QString troppe =
        u"Troppe anagrafiche con questo codice fiscale / partita IVA! Selezionare l'anagrafica corretta!"_s;
    // Not in the registry: a new entry is offered.
    apri(fattura(cedente(kDitta, u"<Email>info@ditta.it</Email>"_s), unaRiga()));
    EXPECT_EQ(mittente().value(u"DesCliFor"_s).toString(), nonTrovata);
    EXPECT_EQ(frmFPA::Figura(mittente(), u"DesCliFor"_s), u"Nuovo"_s);
    EXPECT_TRUE(pulsante(u"NuovoCF"_s));
    EXPECT_FALSE(pulsante(u"SalvaCF"_s));
    // The sender row is also published through Globale when the window loads, so code outside the
    // window can reach it; a valid row here shows that the loading set it.
    EXPECT_TRUE(Globale::RigaMittenteCorrente().isValid());

    // Two entries with that code: the user must choose.
    fornitore(7, u"RagSoc"_s, u"'Ditta Srl'"_s);
    fornitore(8, u"RagSoc"_s, u"'Ditta Due'"_s);
    // The registry is compared during loading, so the two new entries show up only in a window
    // opened after they were inserted.
    apri(fattura(cedente(kDitta), unaRiga()));
    EXPECT_EQ(mittente().value(u"DesCliFor"_s).toString(), troppe);
    EXPECT_EQ(frmFPA::Figura(mittente(), u"DesCliFor"_s), u"Annulla"_s);

    // One entry: a name differing by case and blanks only is no difference, an
    // e-mail differing by case is one, with the registry's value as the tooltip.
    c().exec(u"DELETE FROM CliFor WHERE Codice = 8"_s);
    c().exec(
        u"UPDATE CliFor SET RagSoc = ' DITTA srl ', email = 'Info@Ditta.it', Localita = 'FORLÌ', Mastro = "
        u"40, Conto = 1, "
        u"Partita = 1 WHERE Codice = 7"_s);
    apri(fattura(cedente(kDitta, u"<Email>info@ditta.it</Email>"_s), unaRiga()));
    GridRow m = mittente();
    EXPECT_EQ(m.value(u"IN_CliFor"_s).toInt(), 7);
    EXPECT_EQ(frmFPA::Figura(m, u"Denominazione"_s), QString());
    EXPECT_EQ(frmFPA::Figura(m, u"Comune"_s), QString());  // the accented name kept whole
    EXPECT_EQ(frmFPA::Figura(m, u"Email"_s), u"Attenzione"_s);
    EXPECT_EQ(frmFPA::Suggerimento(m, u"Email"_s), u"In archivio: Info@Ditta.it"_s);
    EXPECT_EQ(m.value(u"DesContoCF"_s).toString(), u"40.1.1 Fornitori"_s);
    EXPECT_TRUE(pulsante(u"SalvaCF"_s));
    EXPECT_FALSE(pulsante(u"NuovoCF"_s));
    // The tooltip is what the grid shows over the cell.
    EXPECT_EQ(m.index(u"Email"_s).data(Qt::ToolTipRole).toString(), u"In archivio: Info@Ditta.it"_s);
    // A sender with a company name hides the columns for a person's name; the next test, with Nome
    // and Cognome in the file, expects the reverse.
    EXPECT_TRUE(nascosta(TabelleFattura::kMittente, u"Nome"_s));
    EXPECT_FALSE(nascosta(TabelleFattura::kMittente, u"Denominazione"_s));
}

// The person's first name is 'mario ' in the registry and passes, being different by case and a
// blank alone; the surname Bianchi against Rossi is marked. FlProfessionista is 0 while the
// invoice carries a withholding of 20.00, and that contradiction is what brings up the warning.
TEST_P(frmFPACarica, PersonSurnameAndWithholdingWarning) {
    fornitore(7, u"RagSoc, Nome, Cognome, FlProfessionista"_s, u"'Rossi Mario', 'mario ', 'Bianchi', 0"_s);
    const QString ritenuta =
        u"<DatiRitenuta><TipoRitenuta>RT01</TipoRitenuta><ImportoRitenuta>20.00</ImportoRitenuta>"
        u"<AliquotaRitenuta>20.00</AliquotaRitenuta><CausalePagamento>A</CausalePagamento></DatiRitenuta>"_s;
    apri(fattura(cedente(u"<Nome>Mario</Nome><Cognome>Rossi</Cognome>"_s), unaRiga(ritenuta)));
    const GridRow m = mittente();
    EXPECT_EQ(frmFPA::Figura(m, u"Nome"_s), QString());
    EXPECT_EQ(frmFPA::Figura(m, u"Cognome"_s), u"Attenzione"_s);
    // The surname gets its mark but no tooltip, unlike the e-mail, whose tooltip quotes the
    // registry's value. Both halves are checked so that a change to one is noticed.
    EXPECT_EQ(frmFPA::Suggerimento(m, u"Cognome"_s), QString());
    EXPECT_TRUE(prompt->texts().contains(
        u"L'anagrafica selezionata non ha attivato la gestione della ritenuta d'acconto!"_s));
    EXPECT_TRUE(pulsante(u"SalvaCF"_s));
    EXPECT_TRUE(nascosta(TabelleFattura::kMittente, u"Denominazione"_s));
    // The withholding group shows; the causal from the file cannot be changed.
    EXPECT_TRUE(f_->GruppoVisibile(u"RA"_s));
    // A withholding alone shows its own group and leaves the pension fund's hidden.
    // PensionFundShowsBothGroups covers the opposite case, where the fund brings in both.
    EXPECT_FALSE(f_->GruppoVisibile(u"CP"_s));
    EXPECT_TRUE(documento().isCellDisabled(u"RA_CausalePagamento"_s));
}

TEST_P(frmFPACarica, EditionAndOptionsDecideButtonsAndColumns) {
    // FatturaPA_X: registration number and date editable, no "Conferma".
    ASSERT_TRUE(Parametri::ScriviParametro(u"FatturaPA_X"_s, u"1"_s));
    apri(fattura(cedente(kDitta), unaRiga()));
    EXPECT_FALSE(nascosta(TabelleFattura::kDocumento, u"NumReg"_s));
    EXPECT_FALSE(griglia().column(TabelleFattura::kDocumento, u"DataReg"_s)->locked);
    EXPECT_FALSE(pulsante(u"Conferma"_s));
    EXPECT_TRUE(pulsante(u"SchedaFPA"_s));
    EXPECT_TRUE(pulsante(u"Notifica"_s));  // a file, not from the web service
    // Without it: both hidden, "Conferma" there; another working year: no date
    // proposed; a body without VAT cannot tick the VAT registration.
    ASSERT_TRUE(Parametri::ScriviParametro(u"FatturaPA_X"_s, u"0"_s));
    gestIva_ = u"N"_s;
    // The clock stands in 2024 while the window works in 2023, so today's date would fall outside
    // the year and the box stays empty. Reopened below with 2024, it holds 20/03/2024.
    apri(fattura(cedente(kDitta), unaRiga()), 2023);
    EXPECT_TRUE(nascosta(TabelleFattura::kDocumento, u"NumReg"_s));
    EXPECT_TRUE(nascosta(TabelleFattura::kDocumento, u"DataReg"_s));
    EXPECT_TRUE(pulsante(u"Conferma"_s));
    EXPECT_EQ(f_->findChild<QLineEdit*>(u"txtData"_s)->text(), QString());
    EXPECT_FALSE(f_->findChild<QCheckBox*>(u"chkIVA"_s)->isEnabled());
    gestIva_ = u"S"_s;
    apri(fattura(cedente(kDitta), unaRiga()));
    EXPECT_EQ(f_->findChild<QLineEdit*>(u"txtData"_s)->text(), u"20/03/2024"_s);
    EXPECT_TRUE(f_->findChild<QCheckBox*>(u"chkIVA"_s)->isEnabled());

    // Invoices from the exchange system's mailbox are never notified from here.
    ASSERT_TRUE(Parametri::ScriviParametro(u"FatturaPA_Cfg"_s, u"SdiPec"_s));
    apri(fattura(cedente(kDitta), unaRiga()));
    EXPECT_FALSE(pulsante(u"Notifica"_s));
    ASSERT_TRUE(Parametri::ScriviParametro(u"FatturaPA_Cfg"_s, u"-"_s));
    // Economic-only edition, a body that is not the configured one: neither.
    Globale::Run().FlCoGe = true;
    apri(fattura(cedente(kDitta), unaRiga()));
    EXPECT_FALSE(pulsante(u"Notifica"_s));
    EXPECT_FALSE(pulsante(u"Esiti"_s));
    EXPECT_TRUE(nascosta(TabelleFattura::kDocumento, u"IN_flRegFat"_s));
    EXPECT_TRUE(nascosta(TabelleFattura::kDettaglio, u"IN_DesImpAcc"_s));
    // In this edition the commitment column is gone and a line is judged by its account: one that
    // has none yet shows the red light.
    EXPECT_EQ(frmFPA::Figura(righe().at(0), u"IN_DesConto"_s), u"SemRosso"_s);
    Globale::Run().FlCoGe = false;
}

TEST_P(frmFPACarica, SelfInvoiceSettingsFromTheSplitPaymentNote) {
    Globale::Run().FlCoGe = true;
    // Neither of the two registers on side 'C' is a default, so finding register 3 selected below
    // can only be the work of the tag in the parameter's note, not of the list's own order or
    // default.
    c().exec(
        u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, FlDefault) VALUES (1, 'Acquisti', 'F', 0), "
        u"(3, 'Autofatture', 'C', 0), (4, 'Vendite', 'C', 0)"_s);
    // The note is a list of tags separated by blanks, each a name and a value joined by an
    // underscore: AutofatturaIvaReg_3 gives register 3, AutofatturaContoCF_40.1.1 gives account
    // 40.1.1. The window turns the first into a selected row and the second into a code with its
    // description.
    ASSERT_TRUE(Parametri::ScriviParametro(u"SplitPayment"_s, u"S"_s,
                                           u"Autofattura AutofatturaIvaReg_3 AutofatturaContoCF_40.1.1"_s));
    apri(fattura(cedente(kDitta), unaRiga()));
    EXPECT_EQ(f_->A_IvaReg, 3);
    EXPECT_EQ(Globale::ValoreColonnaCombo(f_->findChild<ComboColonne*>(u"cmbIvaRegA"_s), u"Codice"_s).toInt(),
              3);
    EXPECT_EQ(f_->A_ContoCF, u"40.1.1"_s);
    const QLineEdit* cf = f_->findChild<QLineEdit*>(u"txtA_ContoCF"_s);
    EXPECT_EQ(cf->text(), u"40.1.1 Fornitori"_s);
    // The box shows the description while the bare code is kept in its Tag property and in
    // A_ContoCF; the displayed text is not what identifies the account.
    EXPECT_EQ(cf->property("Tag").toString(), u"40.1.1"_s);
    EXPECT_FALSE(f_->FlAutofattura);  // no split payment on the invoice: the menu offers it

    // Tags run together by a line break make one token of three parts.
    ASSERT_TRUE(Parametri::ScriviParametro(
        u"SplitPayment"_s, u"S"_s, u"Autofattura AutofatturaIvaReg_3\r\nAutofatturaContoCF_40.1.1"_s));
    apri(fattura(cedente(kDitta), unaRiga()));
    // Blanks separate the tags, a line break does not. The token therefore splits at its
    // underscores into "AutofatturaIvaReg", "3" with the break and the next name behind it, and
    // "40.1.1": three parts where two are expected. The whole token is reported and the register
    // stays 0.
    EXPECT_TRUE(
        prompt->texts().contains(u"Parametro errato: AutofatturaIvaReg_3\r\nAutofatturaContoCF_40.1.1"_s))
        << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(f_->A_IvaReg, 0);
    Globale::Run().FlCoGe = false;
}

// --- the grid's rows ----------------------------------------------------------------------------

using frmFPAGriglia = FinestraFatturaRicevuta;

// The lines add up to 200.00 and the summary says 210.00, so the invoice is posted by its totals
// and the first line stands for the whole document. The second line is disabled, greyed in the
// grid and left out of the copying of choices.
TEST_P(frmFPAGriglia, TotalsThatDoNotMatchLockTheLinesAfterTheFirst) {
    apri(fattura(cedente(kDitta), dueRighe("210.00", "46.20")));
    // The work tables of the earlier invoice, emptied for this one.
    ASSERT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpDettaglio"_s), 2);
    ASSERT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpDocumento"_s), 1);
    ASSERT_TRUE(f_->flContabilizzaTotale);
    QVector<GridRow> r = righe();
    ASSERT_EQ(r.size(), 2);
    EXPECT_FALSE(r[0].isDisabled());
    EXPECT_TRUE(r[1].isDisabled());
    EXPECT_EQ(r[1].index(u"Descrizione"_s).data(Qt::BackgroundRole).value<QColor>(), QColor(241, 241, 245));
    // The first line with a new commitment and an account: no copy offered (a
    // question would fail the test, none being answered).
    r[0].setValue(u"IN_flNuovo"_s, 1);
    r[0].setValue(u"IN_Conto"_s, u"U 1.2.3.4"_s);
    ASSERT_TRUE(griglia().updateRow(r[0]));
    // The transmission's collections count from 1 and the grid's rows from 0, so Item(1) is the
    // line of r[0]. Committing the row is what carries the account into the transmission.
    EXPECT_EQ(fpa_->Documenti.Item(1).Dettagli.Item(1).IN_Conto, u"U 1.2.3.4"_s);
    EXPECT_EQ(r[1].value(u"IN_Conto"_s).toString(), QString());
}

// Runs the same edits twice, once per answer, on a newly loaded invoice each time, so the first
// round leaves nothing behind for the second. The summary agrees with the lines here, so both are
// open and the copy is offered.
TEST_P(frmFPAGriglia, FirstLineChoicesCopiedOnRequest) {
    codiceIva(u"22"_s, "22", false);
    for (Answer risposta : {Answer::No, Answer::Yes}) {
        apri(fattura(cedente(kDitta), dueRighe()));
        ASSERT_FALSE(f_->flContabilizzaTotale);
        QVector<GridRow> r = righe();
        // The second line gets a commitment of its own and is committed first. No question comes
        // up for it, and its "DL5" later shows whether the copy touched the line. The question
        // belongs to the commit of the first line.
        r[1].setValue(u"IN_flNuovo"_s, 0);
        r[1].setValue(u"IN_ImpAcc"_s, u"DL5"_s);
        ASSERT_TRUE(griglia().updateRow(r[1]));
        r[0].setValue(u"IN_flNuovo"_s, 1);
        r[0].setValue(u"IN_Conto"_s, u"U 1.2.3.4"_s);
        r[0].setValue(u"IN_DesConto"_s, u"U 1.2.3.4 - Utenze"_s);
        r[0].setValue(u"IN_CodIva"_s, u"22"_s);
        // Queued just before the commit that asks, because updateRow does not return until the
        // question has been answered and the copy made or skipped.
        prompt->answer(risposta);
        ASSERT_TRUE(griglia().updateRow(r[0]));
        EXPECT_EQ(prompt->last(), u"Vuoi aggiornare tutti i dettagli con gli stessi dati contabili?"_s);
        const claFPADettaglio& seconda = fpa_->Documenti.Item(1).Dettagli.Item(2);
        if (risposta == Answer::No) {
            EXPECT_EQ(r[1].value(u"IN_Conto"_s).toString(), QString());
            EXPECT_EQ(seconda.IN_ImpAcc, u"DL5"_s);
            continue;
        }
        EXPECT_EQ(r[1].value(u"IN_Conto"_s).toString(), u"U 1.2.3.4"_s);
        EXPECT_EQ(r[1].value(u"IN_DesConto"_s).toString(), u"U 1.2.3.4 - Utenze"_s);
        EXPECT_EQ(r[1].value(u"IN_CodIva"_s).toString(), u"22"_s);
        // The flag is not among the copied choices: the first line has 1 and the second keeps its
        // 0. The commitment is affected, though: "DL5" is cleared as the account comes in, so the
        // line does not keep a commitment from its earlier state.
        EXPECT_FALSE(r[1].value(u"IN_flNuovo"_s).toBool());
        EXPECT_FALSE(r[1].hasChanges());
        // Written back into the transmission line by line.
        EXPECT_EQ(seconda.IN_Conto, u"U 1.2.3.4"_s);
        EXPECT_EQ(seconda.IN_ImpAcc, QString());
        EXPECT_FALSE(seconda.IN_flNuovo);
    }
}

TEST_P(frmFPAGriglia, AccountOnlyFromItsSearch) {
    apri(fattura(cedente(kDitta), unaRiga()));
    GridRow r = righe().at(0);
    r.setValue(u"IN_flNuovo"_s, 1);
    r.setValue(u"IN_Conto"_s, QString());
    // The values above were set directly in the row, so the state of the cells is brought up to
    // date by hand before the edits are tried. The writes further down ask for events instead and
    // trigger the window's reactions themselves.
    f_->AggiornaRighe();
    // A typed text without a chosen account is refused.
    EXPECT_EQ(r.write(u"IN_DesConto"_s, u"cancelleria"_s, GridWrite::WithEvents), GridWriteResult::Refused);
    EXPECT_EQ(r.value(u"IN_DesConto"_s).toString(), QString());
    // A chosen account cannot be edited; a settled commitment's line has none.
    r.setValue(u"IN_Conto"_s, u"U 1.2.3.4"_s);
    EXPECT_FALSE(f_->griglia()->canEdit(r, u"IN_DesConto"_s));
    // Switching the flag to 0 turns the line into the settlement of an existing commitment: the
    // account cell is disabled as a consequence of the write, and the commitment cell opens up.
    EXPECT_EQ(r.write(u"IN_flNuovo"_s, 0, GridWrite::WithEvents), GridWriteResult::Stored);
    EXPECT_TRUE(r.isCellDisabled(u"IN_DesConto"_s));
    EXPECT_FALSE(r.isCellLocked(u"IN_DesImpAcc"_s));
}

// The invoice has a pension fund contribution and no withholding block, yet the withholding group
// shows as well. With a withholding alone the fund's group stays hidden, so the two cases are not
// symmetrical.
TEST_P(frmFPAGriglia, PensionFundShowsBothGroups) {
    const QString cassa =
        u"<DatiCassaPrevidenziale><TipoCassa>TC04</TipoCassa><AlCassa>4.00</AlCassa>"
        u"<ImportoContributoCassa>4.00</ImportoContributoCassa><AliquotaIVA>22.00</AliquotaIVA>"
        u"</DatiCassaPrevidenziale>"_s;
    apri(fattura(cedente(kDitta), unaRiga(cassa)));
    EXPECT_TRUE(f_->GruppoVisibile(u"RA"_s));
    EXPECT_TRUE(f_->GruppoVisibile(u"CP"_s));
    EXPECT_FALSE(nascosta(TabelleFattura::kDocumento, u"CP_ImportoContributoCassa"_s));
    // The recipient is the body: no mark.
    EXPECT_EQ(frmFPA::Figura(documento().children(TabelleFattura::kDestinatario).at(0), u"CodiceFiscale"_s),
              QString());
}

// --- registration fields ------------------------------------------------------------------------

using frmFPARegistrazione = FinestraFatturaRicevuta;

TEST_P(frmFPARegistrazione, RegistrationDateChecks) {
    apri(fattura(cedente(kDitta), unaRiga()));
    QLineEdit* data = f_->findChild<QLineEdit*>(u"txtData"_s);
    // An empty date passes this check, although the confirmation refuses it later with a message
    // of its own. 31/02/2024 fails because no such day exists; 31/12/2023 is a real day, but
    // outside the year 2024 the window works in. An empty message means that nothing was said.
    const struct {
        const char* testo;
        bool ok;
        QString messaggio;
    } casi[] = {{"", true, {}},
                {"15/03/2024", true, {}},
                {"31/02/2024", false, u"La data non è corretta!"_s},
                {"31/12/2023", false, u"La data indicata non appartiene al 2024!"_s}};
    for (const auto& k : casi) {
        prompt->clear();
        data->setText(QString::fromLatin1(k.testo));
        EXPECT_EQ(f_->ControllaDataRegistrazione(), k.ok) << k.testo;
        EXPECT_EQ(prompt->last(), k.messaggio) << k.testo;
    }
}

TEST_P(frmFPARegistrazione, VatRegistersAndTheVatSwitch) {
    Globale::Run().FlCoGe = true;
    // Registers 1 and 2 are on side 'F' and register 5 on side 'C', so the purchases' list must
    // hold two rows. Register 5 is marked as a default on purpose: the self-invoice list still has
    // to open with nothing selected.
    c().exec(
        u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, FlDefault) VALUES (1, 'Acquisti', 'F', 0), "
        u"(2, 'Acquisti bis', 'F', 0), (5, 'Autofatture', 'C', 1)"_s);
    apri(fattura(cedente(kDitta), unaRiga()));
    auto* reg = f_->findChild<ComboColonne*>(u"cmbIvaReg"_s);
    EXPECT_EQ(reg->righe(), 2);
    EXPECT_EQ(reg->currentIndex(), -1);                                            // no default register
    EXPECT_EQ(f_->findChild<ComboColonne*>(u"cmbIvaRegA"_s)->currentIndex(), -1);  // never a default
    EXPECT_TRUE(f_->findChild<QCheckBox*>(u"chkIVA"_s)->isChecked());
    c().exec(u"UPDATE TabIvaReg SET FlDefault = 1 WHERE Codice = 2"_s);
    // Reloads the list in place, without opening another window; the new default, register 2, is
    // selected as part of the loading.
    f_->CaricaRegistriIva(reg, true, u"F"_s);
    EXPECT_EQ(Globale::ValoreColonnaCombo(reg, u"Codice"_s).toInt(), 2);
    // The side is a value: a quote in it finds nothing.
    f_->CaricaRegistriIva(reg, true, u"F' OR '1'='1"_s);
    EXPECT_EQ(reg->righe(), 0);
    Globale::Run().FlCoGe = false;

    // "Registrazione IVA" and the multi-commitment option exclude each other.
    auto* iva = f_->findChild<QCheckBox*>(u"chkIVA"_s);
    auto* multi = f_->findChild<QCheckBox*>(u"chkLiqMultiImpegno"_s);
    // Starts from a known state, because the box opens ticked or not depending on the edition. The
    // first click then ticks it, which clears and disables the other option and shows the VAT code
    // column; the second click undoes both.
    iva->setChecked(false);
    iva->click();
    EXPECT_FALSE(multi->isChecked());
    EXPECT_FALSE(multi->isEnabled());
    EXPECT_FALSE(nascosta(TabelleFattura::kDettaglio, u"IN_CodIva"_s));
    iva->click();
    EXPECT_TRUE(multi->isEnabled());
    EXPECT_TRUE(nascosta(TabelleFattura::kDettaglio, u"IN_CodIva"_s));
}

TEST_P(frmFPARegistrazione, SelfInvoiceAccountByF9AndTheTextFilter) {
    apri(fattura(cedente(kDitta), unaRiga()));
    QLineEdit* conto = f_->findChild<QLineEdit*>(u"txtA_ContoCF"_s);
    tasto(conto, Qt::Key_F9);
    ASSERT_EQ(ricerche_.size(), 1);
    // The search is asked for party accounts. The scripted answer is 40, 1, 1 with "Fornitori",
    // which gives the text "40.1.1 - Fornitori"; the dash tells it from the text loaded from the
    // settings, where the lookup supplies "40.1.1 Fornitori".
    EXPECT_EQ(ricerche_[0].value(u"FlagCF"_s).toString(), u"CF"_s);
    EXPECT_EQ(conto->text(), u"40.1.1 - Fornitori"_s);
    EXPECT_EQ(conto->property("Tag").toString(), u"40.1.1"_s);
    EXPECT_EQ(f_->A_ContoCF, u"40.1.1"_s);
    tasto(conto, Qt::Key_A, u"a"_s);  // other keys: nothing special
    EXPECT_EQ(ricerche_.size(), 1);

    // Tab, carriage return and line feed are dropped with no blank put in their place, so "Forlì",
    // "via" and "Roma" run together, while the accented letter, the ordinary blank and the tilde
    // stay.
    EXPECT_EQ(frmFPA::PulisciTesto(u"Forlì\tvia\r\nRoma ~"_s), u"ForlìviaRoma ~"_s);
}

// --- row checks and the confirmation --------------------------------------------------------------

using frmFPACelle = FinestraFatturaRicevuta;

TEST_P(frmFPACelle, RowChecksBeforeTheCommit) {
    // Four codes for the checks: an ordinary 22 %, a reverse charge at 22 %, a reverse charge
    // whose rate is 0, and a 10 % that disagrees with the invoice's line at 22.00.
    codiceIva(u"22"_s, "22", false);
    codiceIva(u"RC"_s, "22", true);
    codiceIva(u"R0"_s, "0", true);
    codiceIva(u"10"_s, "10", false);
    apri(fattura(cedente(kDitta), unaRiga()));
    const QString rc =
        u"Il codice IVA selezionato non è abilitato alla registrazione del reverse charge oppure l'aliquota "
        u"non è "
        u"valorizzata!"_s;
    GridRow r = righe().at(0);
    // With nature N6.3 the code must allow reverse charge and have a rate: "22" fails the first
    // condition, "R0" the second, "RC" meets both. With N2 the rate is compared with the line's
    // 22.00, so "22" passes and "10" does not.
    const struct {
        const char* natura;
        const char* codice;
        QString messaggio;  // empty: committed
    } casi[] = {{"N6.3", "22", rc},
                {"N6.3", "R0", rc},
                {"N6.3", "RC", {}},
                {"N2", "22", {}},
                {"N2", "10", u"L'aliquota IVA non corrisponde al dettaglio!"_s}};
    for (const auto& k : casi) {
        prompt->clear();
        r.setValue(u"Natura"_s, QString::fromLatin1(k.natura));
        r.setValue(u"IN_CodIva"_s, QString::fromLatin1(k.codice));
        EXPECT_EQ(griglia().updateRow(r), k.messaggio.isEmpty()) << k.natura << " " << k.codice;
        EXPECT_EQ(prompt->last(), k.messaggio) << k.natura << " " << k.codice;
        // A code with the wrong rate is also blanked in the row, whereas the reverse charge
        // message is checked for its text alone.
        if (k.messaggio.startsWith(u"L'aliquota"_s)) {
            EXPECT_TRUE(r.value(u"IN_CodIva"_s).isNull());
        }
        // Drops what a refused commit left pending, so the next case starts from the row as last
        // committed.
        griglia().cancelRow(r);
    }

    // The invoice register asks for protocol and due date; the due date not before the document.
    GridRow d = documento();
    prompt->clear();
    // Once the invoice register is ticked, both missing data are reported by a single commit, due
    // date first. The document is dated 1 March 2024: a due date of 29 February is refused and 1
    // March itself is accepted, so the two dates may be equal.
    d.setValue(u"IN_flRegFat"_s, 1);
    d.setValue(u"IN_DataSca"_s, QVariant());
    d.setValue(u"IN_NumProt"_s, QString());
    EXPECT_FALSE(griglia().updateRow(d));
    EXPECT_EQ(prompt->texts(),
              (QStringList{u"E' necessario inserire la data scadenza del documento!"_s,
                           u"E' necessario inserire il numero del protocollo di entrata!"_s}));
    d.setValue(u"IN_NumProt"_s, u"P1"_s);
    d.setValue(u"IN_DataSca"_s, QDate(2024, 2, 29));
    prompt->clear();
    EXPECT_FALSE(griglia().updateRow(d));
    EXPECT_EQ(prompt->last(), u"La data di scadenza è precedente la data del documento!"_s);
    d.setValue(u"IN_DataSca"_s, QDate(2024, 3, 1));
    EXPECT_TRUE(griglia().updateRow(d));
}

TEST_P(frmFPACelle, CommitmentSearchAsksForTheCausalFirst) {
    apri(fattura(cedente(kDitta), unaRiga()));
    GridRow r = righe().at(0);
    // With the flag at 0 the line needs an existing commitment, and its search depends on the
    // causal, which has not been selected. With the flag at 1 the same call returns without a
    // message and without opening the search.
    r.setValue(u"IN_flNuovo"_s, 0);
    f_->CercaValoreCella(r, u"IN_DesImpAcc"_s, {});
    EXPECT_EQ(prompt->last(), u"Occorre selezionare la causale prima di effettuare la ricerca!"_s);
    // A new competence movement: nothing happens.
    prompt->clear();
    r.setValue(u"IN_flNuovo"_s, 1);
    f_->CercaValoreCella(r, u"IN_DesImpAcc"_s, {});
    EXPECT_TRUE(prompt->texts().isEmpty());
    EXPECT_TRUE(ricerche_.isEmpty());
    // A working year up to 2024 offers no 2025 document kinds.
    GridValueList& tipi = f_->griglia()->model().valueList(u"TipoDocumento"_s);
    EXPECT_TRUE(tipi.textOf(u"TD27"_s).has_value());
    EXPECT_FALSE(tipi.textOf(u"TD28"_s).has_value());
    EXPECT_FALSE(tipi.textOf(u"TD29"_s).has_value());
}

// The supplier from the registry window and its account from the account
// search, each opened from its cell with F9 where the user stands.
TEST_P(frmFPACelle, SupplierAndItsAccountFromTheirSearches) {
    Globale::Run().FlCoGe = true;  // the edition that shows the supplier's account
    // The entry carries codes different from the sender's, so loading does not match it and the
    // row stays without a supplier. Whatever appears later has come from the user's choice in the
    // registry window.
    c().exec(
        u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA, Mastro, Conto, Partita) VALUES (7, 'Ditta Srl', "
        u"'09876543210', '09876543210', 40, 1, 1)"_s);
    apri(fattura(cedente(kDitta), unaRiga()));
    ASSERT_EQ(mittente().value(u"DesCliFor"_s).toString(), u"L'anagrafica non è stata trovata"_s);
    mostra();
    // Nothing chosen in the registry window: the row as it was.
    cella(mittente(), u"DesCliFor"_s);
    tastoGriglia(Qt::Key_F9);
    ASSERT_EQ(sceltePartite_.size(), 1);
    EXPECT_EQ(sceltePartite_[0].value(u"HelpTipo"_s).toString(), u"Help"_s);
    // The code returned was 0: the window was opened and closed, and the row keeps its empty
    // supplier.
    EXPECT_EQ(mittente().value(u"IN_CliFor"_s).toInt(), 0);
    // The party chosen: its code, its account and the account's description.
    partitaScelta_ = 7;
    // The cell is still the active one and the grid still has the focus, so a second F9 is enough.
    // The sender's codes differ from those of party 7, which does not prevent the choice.
    tastoGriglia(Qt::Key_F9);
    GridRow m = mittente();
    EXPECT_EQ(m.value(u"IN_CliFor"_s).toInt(), 7);
    EXPECT_EQ(m.value(u"ContoCF"_s).toString(), u"40.1.1"_s);
    EXPECT_EQ(m.value(u"DesContoCF"_s).toString(), u"40.1.1 Fornitori"_s);
    // No pending change means the search commits the row itself; that commit is what puts the
    // party's code into the transmission, checked next.
    EXPECT_FALSE(m.hasChanges());
    EXPECT_EQ(fpa_->Mittente_IN_CliFor, 7);

    // The supplier's account: the party accounts of the economic chart.
    sceltaRicerca_ = std::optional<QVariantMap>(QVariantMap{{u"Mastro"_s, 40},
                                                            {u"Conto"_s, 2},
                                                            {u"Partita"_s, 5},
                                                            {u"Descrizione"_s, u"Altri fornitori"_s},
                                                            {u"Flag"_s, u"P"_s}});
    cella(m, u"DesContoCF"_s);
    tastoGriglia(Qt::Key_F9);
    ASSERT_EQ(ricerche_.size(), 1);
    EXPECT_EQ(ricerche_[0].value(u"FlagCF"_s).toString(), u"CF"_s);
    EXPECT_EQ(ricerche_[0].value(u"HelpTipo"_s).toString(), u"PdcEP"_s);
    EXPECT_EQ(ricerche_[0].value(u"Ricerca"_s).toString(), QString());
    EXPECT_EQ(m.value(u"ContoCF"_s).toString(), u"40.2.5"_s);
    // The description comes from the search's own answer. The lookup would have said "40.1.1
    // Fornitori" for any account under 40.
    EXPECT_EQ(m.value(u"DesContoCF"_s).toString(), u"40.2.5 - Altri fornitori"_s);
    EXPECT_FALSE(m.hasChanges());
    Globale::Run().FlCoGe = false;
}

// Adds to the common fixture what a commitment search needs: a causal, a supplier and a line that
// settles an existing commitment. It is a class of its own, not an alias, and so needs its own
// line among the instantiations at the end.
class RicercaImpegno : public FinestraFatturaRicevuta {
  protected:
    // A causal that settles competence commitments by payment order; the
    // supplier in the registry unless asked otherwise.
    void prepara(bool conFornitore = true) {
        // Inserted before the window opens, because apri() fills the list of causals during
        // loading. The flags mark the causal for competence movements and not for residuals, and
        // the search's arguments reflect that.
        c().exec(
            u"INSERT INTO TabCausali (Codice, Descrizione, FlMovComp, FlMovRes, FlMandato, FlMovCassa) "
            u"VALUES "
            u"('LQ', 'Liquidazione', 1, 0, 1, 0)"_s);
        if (conFornitore) fornitore(7, u"RagSoc"_s, u"'Ditta Srl'"_s);
        apri(fattura(cedente(kDitta), unaRiga()));
        ASSERT_EQ(
            Globale::SelezionaCombo(f_->findChild<ComboColonne*>(u"cmbCausali"_s), u"Codice"_s, u"LQ"_s),
            EsitoSelezione::Selezionato);
        GridRow r = righe().at(0);
        // Written with events so that the commitment cell opens for the line, then committed, so
        // the tests start from a row with no pending change and can check hasChanges() afterwards.
        ASSERT_EQ(r.write(u"IN_flNuovo"_s, 0, GridWrite::WithEvents), GridWriteResult::Stored);
        ASSERT_TRUE(griglia().updateRow(r));
        mostra();
    }
    // Commitment 12 of 01/02/2024, its row 3 on the item U 1.2.3.4, with enough left.
    static QVariantMap impegno() {
        return {{u"NumReg"_s, 12},
                {u"Progressivo"_s, 3},
                {u"Residuo"_s, QVariant::fromValue(Amount::fromUnits(500))},
                {u"DataReg"_s, QDate(2024, 2, 1)},
                {u"Tipo"_s, u"U"_s},
                {u"Titolo"_s, 1},
                {u"Categoria"_s, 2},
                {u"Capitolo"_s, 3},
                {u"Voce"_s, 4}};
    }
    // A reference into the current transmission: it does not survive the next apri(), so it is
    // fetched again at each use.
    claFPADettaglio& linea() { return fpa_->Documenti.Item(1).Dettagli.Item(1); }
};

// The commitment search of a line, from its cell: refused without a
// registration date or a supplier; otherwise the commitment chosen (F9 for the
// entry's own search, F10 for the settlement's) fills the line.
TEST_P(RicercaImpegno, PickAndItsRefusals) {
    prepara(false);
    QLineEdit* data = f_->findChild<QLineEdit*>(u"txtData"_s);
    // The order of the two rows matters: in the first both the date and the supplier are missing
    // and the date is the one reported; in the second the date is filled in and the supplier comes
    // up. In neither case does the search open.
    const struct {
        const char* data;
        QString messaggio;
    } rifiuti[] = {{"", u"Occorre inserire la data di registrazione prima di effettuare la ricerca!"_s},
                   {"20/03/2024", u"Occorre selezionare l'anagrafica prima di effettuare la ricerca!"_s}};
    for (const auto& k : rifiuti) {
        scriviIn(data, QString::fromLatin1(k.data));
        prompt->clear();
        cella(righe().at(0), u"IN_DesImpAcc"_s);
        tastoGriglia(Qt::Key_F9);
        EXPECT_EQ(detti(), k.messaggio.toStdString()) << k.data;
        EXPECT_TRUE(ricerche_.isEmpty());
    }

    // prepara() inserts its causal again, so the table is emptied first. It also opens a new
    // window, after which the pointer to the date box taken above must not be used.
    c().exec(u"DELETE FROM TabCausali"_s);
    prepara();
    sceltaRicerca_ = std::optional<QVariantMap>(impegno());
    GridRow r = righe().at(0);
    cella(r, u"IN_DesImpAcc"_s);
    // F10 asks for the settlement's search, "ImpegniLQ"; the next test presses F9 in the same cell
    // and gets "ImpegniPN".
    tastoGriglia(Qt::Key_F10);
    ASSERT_EQ(ricerche_.size(), 1) << prompt->texts().join(u'|').toStdString();
    const QVariantMap& a = ricerche_[0];
    EXPECT_EQ(a.value(u"HelpTipo"_s).toString(), u"ImpegniLQ"_s);
    // The arguments come from the window's state: the latest date allowed is the registration
    // date, the party is the matched supplier 7, and competence without residuals follows from the
    // flags of the selected causal.
    EXPECT_EQ(a.value(u"DataMax"_s).toString(), u"20/03/2024"_s);
    EXPECT_EQ(a.value(u"CliFor"_s).toInt(), 7);
    EXPECT_TRUE(a.value(u"FlCompetenza"_s).toBool());
    EXPECT_EQ(a.value(u"FlagResiduo"_s).toString(), u"N"_s);
    EXPECT_EQ(r.value(u"IN_ImpAcc"_s).toString(), u"DP3"_s);
    EXPECT_TRUE(r.value(u"IN_DesImpAcc"_s).toString().endsWith(u"12 01/02/2024"_s))
        << r.value(u"IN_DesImpAcc"_s).toString().toStdString();
    EXPECT_EQ(r.value(u"IN_Conto"_s).toString(), u"U 1.2.3.4"_s);
    EXPECT_FALSE(r.hasChanges());
    EXPECT_EQ(linea().IN_ImpAcc, u"DP3"_s);
    EXPECT_EQ(linea().IN_Conto, u"U 1.2.3.4"_s);
}

// What the user typed in the commitment's cell is its search text and stays in
// the cell when nothing is chosen: the pending edit is committed before the
// search opens, not thrown away.
TEST_P(RicercaImpegno, TypedTextIsCommittedBeforeTheSearch) {
    prepara();
    // The outer optional is set and the inner one is empty, which makes the scripted search return
    // without a choice instead of giving the default account.
    sceltaRicerca_ = std::optional<QVariantMap>();  // the search closed without a choice
    GridRow r = righe().at(0);
    cella(r, u"IN_DesImpAcc"_s);
    Grid* g = f_->griglia();
    g->view()->edit(r.index(u"IN_DesImpAcc"_s));
    ASSERT_TRUE(g->isEditing());
    // Item views create their editors as children of the viewport, so the open editor is found
    // there. The text and F9 are sent to it directly, as they would arrive from a user who has not
    // left the cell.
    auto* editor = g->view()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, u"12"_s);
    QTest::keyClick(editor, Qt::Key_F9);
    ASSERT_EQ(ricerche_.size(), 1);
    // The typed "12" reaches the search as the registration number 12. For that the editor has to
    // be closed and its text committed before the search starts, which the later checks confirm:
    // no editor open, the text still in the cell, nothing pending.
    EXPECT_EQ(ricerche_[0].value(u"NumReg"_s).toInt(), 12);
    EXPECT_EQ(ricerche_[0].value(u"HelpTipo"_s).toString(), u"ImpegniPN"_s);
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(r.value(u"IN_DesImpAcc"_s).toString(), u"12"_s);
    EXPECT_FALSE(r.hasChanges());
    EXPECT_EQ(linea().IN_DesImpAcc, u"12"_s);
}

using frmFPAConferma = FinestraFatturaRicevuta;

TEST_P(frmFPAConferma, ChecksBeforeTheHandBack) {
    // No supplier chosen: nothing else counts.
    apri(fattura(cedente(kDitta), unaRiga()));
    // The command is run through ButtonClick, so the window need not be shown. The confirmation
    // stops at the missing supplier without reaching the checks on causal, registers or lines.
    EXPECT_FALSE(f_->ButtonClick(u"Conferma"_s));
    EXPECT_EQ(prompt->last(), u"Occorre impostare l'anagrafica prima di proseguire!"_s);
    EXPECT_FALSE(f_->flConferma);

    // Economic-only edition, posting by totals: line 1 must be complete, line 2 need not.
    Globale::Run().FlCoGe = true;
    fornitore(7, u"RagSoc, Mastro, Conto, Partita"_s, u"'Ditta Srl', 40, 1, 1"_s);
    c().exec(
        u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, FlDefault) VALUES (1, 'Acquisti', 'F', 1)"_s);
    codiceIva(u"22"_s, "22", false);
    apri(fattura(cedente(kDitta), dueRighe("210.00", "46.20")));
    ASSERT_TRUE(f_->flContabilizzaTotale);
    EXPECT_FALSE(f_->ButtonClick(u"Conferma"_s));
    EXPECT_EQ(prompt->last(), u"Attenzione, i dettagli del documento sono incompleti!"_s);
    GridRow r = righe().at(0);
    r.setValue(u"IN_Conto"_s, u"60.1.1"_s);
    r.setValue(u"IN_CodIva"_s, u"22"_s);
    ASSERT_TRUE(griglia().updateRow(r));
    // Under the sibling product its settlement step, which this system lacks,
    // ends the confirmation in silence.
    Condivisa::FlBrenvik() = true;
    prompt->clear();
    EXPECT_FALSE(f_->ButtonClick(u"Conferma"_s));
    Condivisa::FlBrenvik() = false;
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->last().toStdString();
    EXPECT_FALSE(f_->flConferma);
    EXPECT_TRUE(f_->ButtonClick(u"Conferma"_s)) << prompt->last().toStdString();
    EXPECT_TRUE(f_->flConferma);
    // The choices handed back come from different places: the register from the default row, the
    // supplier's account 40.1.1 from the registry entry, the date from the one the window
    // proposed. The date is also written into the document of the transmission.
    EXPECT_TRUE(f_->FlIva);
    EXPECT_EQ(f_->IvaReg, 1);
    EXPECT_EQ(f_->ContoCF, u"40.1.1"_s);
    EXPECT_EQ(f_->DataReg, QDate(2024, 3, 20));
    EXPECT_EQ(fpa_->Documenti.Item(1).DataReg, QDate(2024, 3, 20));

    // Without VAT registration incomplete lines do not stop it.
    apri(fattura(cedente(kDitta), dueRighe()));
    auto* iva = f_->findChild<QCheckBox*>(u"chkIVA"_s);
    iva->click();
    ASSERT_FALSE(iva->isChecked());
    EXPECT_TRUE(f_->ButtonClick(u"Conferma"_s)) << prompt->last().toStdString();
    EXPECT_FALSE(f_->FlIva);

    // Self-invoice data on the purchases' own register: refused.
    apri(fattura(cedente(kDitta), unaRiga()));
    f_->findChild<QAction*>(u"mnuAutofattura"_s)->trigger();
    auto* registroA = f_->findChild<ComboColonne*>(u"cmbIvaRegA"_s);
    // Register 1 is on side 'F' and the self-invoice list is filled from side 'C', so the row is
    // added by hand to bring about the clash with the purchases' register, which is also number 1.
    registroA->aggiungiRiga({1, u"Acquisti"_s, u"F"_s, 0, 1, 0, QString()});
    ASSERT_EQ(Globale::SelezionaCombo(registroA, u"Codice"_s, 1), EsitoSelezione::Selezionato);
    EXPECT_FALSE(f_->ButtonClick(u"Conferma"_s));
    EXPECT_EQ(prompt->last(), u"Il registro IVA acquisti corrisponde a quello delle autofatture!"_s);

    // With the option "LockProt" the protocol number and date are required.
    ASSERT_TRUE(Parametri::ScriviParametro(u"FatturaPA_Cfg"_s, u"LockProt"_s));
    apri(fattura(cedente(kDitta), unaRiga()));
    // Unticks the VAT registration so that the blank line does not stop the confirmation earlier
    // and hide the message about the protocol.
    f_->findChild<QCheckBox*>(u"chkIVA"_s)->click();
    EXPECT_FALSE(f_->ButtonClick(u"Conferma"_s));
    EXPECT_EQ(prompt->last(),
              u"Occorre inserire il numero e la data di protocollo di entrata del documento!"_s);
    GridRow d = documento();
    // Number and date are both required by the option, and the row has to be committed before the
    // confirmation sees them.
    d.setValue(u"IN_NumProt"_s, u"P1"_s);
    d.setValue(u"IN_DataProt"_s, QDate(2024, 3, 2));
    ASSERT_TRUE(griglia().updateRow(d));
    EXPECT_TRUE(f_->ButtonClick(u"Conferma"_s)) << prompt->last().toStdString();
    ASSERT_TRUE(Parametri::ScriviParametro(u"FatturaPA_Cfg"_s, u"-"_s));
    Globale::Run().FlCoGe = false;
}

// The journal window's call through the e-invoicing service: the window shown
// modally, the user's choices made and "Contabilizza" clicked; what comes back
// is what the journal window posts. Closed without confirming: nothing to post.
// A signed invoice whose signer's certificate was removed: read, said in the
// checks box, and its confirmation asks once, first and with No as the
// default, whether to go on.
TEST_P(frmFPAConferma, UncheckedSignatureAskedOnceBeforeAnything) {
    Globale::Run().FlCoGe = true;
    fornitore(7, u"RagSoc, Mastro, Conto, Partita"_s, u"'Ditta Srl', 40, 1, 1"_s);
    const prova_pec::GestorePec firmatario(u"Firmatario di prova"_s);
    const QByteArray xml = fattura(cedente(kDitta), dueRighe());
    // The second argument leaves the signer's certificate out of the envelope, so the signature
    // cannot be checked although the content can be read. The file name ends in .p7m, as a signed
    // invoice's does.
    apri(firmatario.p7m(xml, false), 2024, true, u"IT01234567890_00042.xml.p7m"_s);
    ASSERT_TRUE(caricata_);
    EXPECT_TRUE(fpa_->FirmaNonVerificabile);
    auto* controlli = f_->findChild<QPlainTextEdit*>(u"txtControlli"_s);
    ASSERT_NE(controlli, nullptr);
    EXPECT_TRUE(controlli->toPlainText().contains(u"Firma non verificabile"_s));
    auto* iva = f_->findChild<QCheckBox*>(u"chkIVA"_s);
    // No VAT register exists in this test; with the box unticked the confirmation does not ask for
    // one, so the question on the signature is the only thing in its way.
    iva->click();
    const QString domanda =
        u"Firma non verificabile: la firma digitale del file non è stata controllata. Vuoi proseguire comunque?"_s;
    // No: nothing else is checked or asked.
    prompt->clear();
    prompt->answer(Answer::No);
    EXPECT_FALSE(f_->ButtonClick(u"Conferma"_s));
    // Exactly one message: the question comes before the other checks and a No ends the
    // confirmation there. The default button is checked as well, since a hasty Enter must not
    // accept an unchecked signature.
    ASSERT_EQ(prompt->shown().size(), 1u);
    EXPECT_EQ(prompt->shown().front().text, domanda);
    EXPECT_EQ(prompt->shown().front().buttons, Buttons::YesNo);
    EXPECT_EQ(prompt->shown().front().predefinita, std::optional(Answer::No));
    EXPECT_FALSE(f_->flConferma);
    // Yes: the confirmation goes on; asked once.
    prompt->clear();
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(f_->ButtonClick(u"Conferma"_s)) << prompt->last().toStdString();
    EXPECT_TRUE(f_->flConferma);
    EXPECT_EQ(prompt->texts().count(domanda), 1);
    prompt->clear();
    // No answer is queued for this second confirmation, so asking again would fail the test: the
    // window remembers the Yes for as long as it is open.
    EXPECT_TRUE(f_->ButtonClick(u"Conferma"_s)) << prompt->last().toStdString();
    EXPECT_FALSE(prompt->texts().contains(domanda));
    // A signature that verifies asks nothing.
    apri(firmatario.p7m(xml), 2024, true, u"IT01234567890_00042.xml.p7m"_s);
    EXPECT_FALSE(fpa_->FirmaNonVerificabile);
    EXPECT_FALSE(f_->findChild<QPlainTextEdit*>(u"txtControlli"_s)->toPlainText().contains(u"Firma non"_s));
    f_->findChild<QCheckBox*>(u"chkIVA"_s)->click();
    prompt->clear();
    EXPECT_TRUE(f_->ButtonClick(u"Conferma"_s)) << prompt->last().toStdString();
    EXPECT_FALSE(prompt->texts().contains(domanda));
}

TEST_P(frmFPAConferma, TheServiceHandsBackTheConfirmedChoices) {
    Globale::Run().FlCoGe = true;
    fornitore(7, u"RagSoc, Mastro, Conto, Partita"_s, u"'Ditta Srl', 40, 1, 1"_s);
    c().exec(
        u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, FlDefault) VALUES (1, 'Acquisti', 'F', 1)"_s);
    codiceIva(u"22"_s, "22", false);
    // The window is opened by the service here and not by apri(), so the fixture's own window
    // stays empty and the settings travel in this structure, as they do from the journal window.
    ImpostazioniFatturaRicevuta imp;
    imp.Procedura = u"mnuPN"_s;
    imp.PathName =
        pl::scrivi(QDir(dir_.path()), u"IT01234567890_00042.xml"_s, fattura(cedente(kDitta), unaRiga()));
    imp.Ente_CodiceFiscale = u"01234567897"_s;
    imp.Ente_GestIVA = u"S"_s;
    imp.Anno = 2024;
    ServiziFinestreFatturaPA servizio;
    for (const bool conferma : {true, false}) {
        SCOPED_TRACE(conferma ? "confirmed" : "closed");
        // Registered before the service is called, because that call does not return until the
        // modal window is closed. The callback plays the user and must end in a closing action:
        // reject() in one round, the confirm button in the other.
        utente::quandoModale([&](QWidget* m) {
            auto* w = qobject_cast<frmFPA*>(m);
            ASSERT_NE(w, nullptr);
            if (!conferma) return w->reject();
            GridBuffer& b = w->griglia()->model().buffer();
            GridRow r = b.topRow(0).children(TabelleFattura::kDettaglio).at(0);
            r.setValue(u"IN_Conto"_s, u"60.1.1"_s);
            r.setValue(u"IN_CodIva"_s, u"22"_s);
            ASSERT_TRUE(b.updateRow(r));
            w->findChild<QLineEdit*>(u"txtDescrizione"_s)->setText(u"Cancelleria"_s);
            Globale::Pulsante(w->findChild<QToolBar*>(u"Toolbar"_s), u"Conferma"_s)->trigger();
        });
        claFPA fpa;
        const std::optional<ScelteFatturaRicevuta> s = servizio.SceltaFatturaRicevuta(nullptr, fpa, imp);
        // A result comes back in both rounds, even when the window was closed without confirming;
        // the caller has to look at flConferma to know whether there is something to post.
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->flConferma, conferma) << prompt->last().toStdString();
        if (!conferma) continue;
        EXPECT_TRUE(s->FlIva);
        EXPECT_EQ(s->IvaReg, 1);
        EXPECT_EQ(s->ContoCF, u"40.1.1"_s);
        EXPECT_EQ(s->DataReg, QDate(2024, 3, 20));
        EXPECT_EQ(s->Descrizione, u"Cancelleria"_s);
        // One line of 100.00 against a summary of 100.00: the totals agree, so the posting goes
        // line by line.
        EXPECT_FALSE(s->flContabilizzaTotale);
        // The line's choices and the supplier travel in the transmission.
        EXPECT_EQ(fpa.Mittente_IN_CliFor, 7);
        EXPECT_EQ(fpa.Documenti.Item(1).DataReg, QDate(2024, 3, 20));
        EXPECT_EQ(fpa.Documenti.Item(1).Dettagli.Item(1).IN_Conto, u"60.1.1"_s);
        EXPECT_EQ(fpa.Documenti.Item(1).Dettagli.Item(1).IN_CodIva, u"22"_s);
    }
    Globale::Run().FlCoGe = false;
}

// The confirmation's refusals, each from "Contabilizza" clicked with one thing
// missing, in the edition where it applies; then the question on a registration
// date before the document's, and the invoice register's data.
TEST_P(frmFPAConferma, EveryRefusalOfTheConfirmation) {
    // Two causals that differ in what they accept: 'LQ' works on competence movements, 'RS' on
    // residuals alone. The second serves the case where a causal is selected but does not suit the
    // invoice.
    c().exec(
        u"INSERT INTO TabCausali (Codice, Descrizione, FlMovComp, FlMovRes, FlMandato, FlMovCassa) VALUES "
        u"('LQ', 'Liquidazione', 1, 0, 1, 0), ('RS', 'Residui', 0, 1, 0, 0)"_s);
    // Empties the tables the cases fill, so each case can insert supplier 7 and registers 1 and 3
    // again without meeting the rows of the one before.
    const auto azzera = [this] {
        for (const char* t : {"CliFor", "TabIvaReg", "PrimaNotaTesta"})
            c().exec(u"DELETE FROM "_s + QString::fromLatin1(t));
    };
    const auto conConto = [this] {
        fornitore(7, u"RagSoc, Mastro, Conto, Partita"_s, u"'Ditta Srl', 40, 1, 1"_s);
    };
    const auto senzaConto = [this] { fornitore(7, u"RagSoc"_s, u"'Ditta Srl'"_s); };
    const auto registri = [this](bool autofatture) {
        c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, FlDefault) VALUES (1, 'Acquisti', 'F', 1)"_s);
        if (autofatture)
            c().exec(
                u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, FlDefault) VALUES (3, 'Autofatture', 'C', 0)"_s);
    };
    // The register's last protocol, after the registration date of 20/03/2024.
    const auto protocollato = [this](int registro) {
        // The last protocol is dated 25 March, five days after the proposed registration date of
        // 20 March, which makes the register unusable for that date. The register's number doubles
        // as the registration number.
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, RegIVA, FlStampa, FlProvvis, "
            u"FlIvaSospesa) VALUES (2024, ?, '2024-03-25', '2024-03-25', ?, 0, 0, 0)"_s,
            {registro, registro});
    };
    const auto causale = [this](const char* codice) {
        ASSERT_EQ(Globale::SelezionaCombo(f_->findChild<ComboColonne*>(u"cmbCausali"_s), u"Codice"_s,
                                          QString::fromLatin1(codice)),
                  EsitoSelezione::Selezionato);
    };
    // Switches on the self-invoice data from the menu and then fills as much as asked: register 3
    // from the list and the counter-account through F9, which gets 40.1.1 from the scripted
    // search.
    const auto autofattura = [this](bool registro, bool contropartita) {
        f_->findChild<QAction*>(u"mnuAutofattura"_s)->trigger();
        if (registro) {
            ASSERT_EQ(Globale::SelezionaCombo(f_->findChild<ComboColonne*>(u"cmbIvaRegA"_s), u"Codice"_s, 3),
                      EsitoSelezione::Selezionato);
        }
        if (contropartita) {
            QLineEdit* cf = f_->findChild<QLineEdit*>(u"txtA_ContoCF"_s);
            cf->setFocus();
            QTest::keyClick(cf, Qt::Key_F9);
        }
    };
    const QString dataProtocollo =
        u"L'ultima data di protocollo inserita (25/03/2024) è successiva alla data di registrazione!"_s;
    // The two functions run on either side of the window's opening: prima fills tables that are
    // read during loading, dopo acts on the open window. Either the entity's full edition or the
    // economic-only one is chosen by economico.
    struct Caso {
        const char* nome;
        bool economico;
        std::function<void()> prima, dopo;
        QString messaggio;
    };
    // Cases on the same path supply what the earlier ones lacked. The self-invoice ones show it:
    // with no register the register is asked for; with register 3 the counter-account; with both,
    // the revenue account. A new check placed earlier in the confirmation would therefore change
    // the message several cases expect.
    const Caso casi[] = {
        {"another supplier expected", false, senzaConto, [this] { f_->CodiceCliFor = 8; },
         u"L'anagrafica del fornitore non corriponde a quella dichiarata sulla fattura PA"_s},
        {"supplier without account", true, senzaConto, {}, u"Conto anagrafico non selezionato!"_s},
        {"no registration date", false, senzaConto,
         [this] { scriviIn(f_->findChild<QLineEdit*>(u"txtData"_s), {}); },
         u"Occorre impostare la data di registrazione!"_s},
        {"no causal", false, senzaConto, {}, u"Occorre inserire la causale del movimento!"_s},
        {"causal without competence", false, senzaConto, [&] { causale("RS"); },
         u"La causale non è compatibile con l'inserimento di movimenti in competenza!"_s},
        {"no VAT register", true, conConto, {}, u"Occorre inserire il registro IVA!"_s},
        {"register protocolled later",
         true,
         [&] { conConto(), registri(false), protocollato(1); },
         {},
         dataProtocollo},
        {"no self-invoice register", true, [&] { conConto(), registri(true); },
         [&] { autofattura(false, false); }, u"Occorre inserire il registro IVA per le autofatture!"_s},
        {"self-invoice register protocolled later", true,
         [&] { conConto(), registri(true), protocollato(3); }, [&] { autofattura(true, false); },
         dataProtocollo},
        {"no self-invoice counter-account", true, [&] { conConto(), registri(true); },
         [&] { autofattura(true, false); },
         u"Occorre inserire la contropartita anagrafica per le autofatture!"_s},
        {"no self-invoice revenue account", true, [&] { conConto(), registri(true); },
         [&] { autofattura(true, true); }, u"Occorre inserire il conto di ricavo per le autofatture!"_s},
        {"invoice register without its data", false, senzaConto, [&] { causale("LQ"); },
         u"Occorre inserire la descrizione (fornitura), il protocollo di entrata e la data scadenza per il "
         u"registro fatture!"_s},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        azzera();
        k.prima();
        // Set after the tables are ready and before the window opens, because the edition decides
        // which checks and fields the window has.
        Globale::Run().FlCoGe = k.economico;
        apri(fattura(cedente(kDitta), unaRiga()));
        mostra();
        if (k.dopo) k.dopo();
        // Loading may already have said something; clearing the prompt makes detti() hold the
        // answer to the click alone. The comparison then requires one message exactly, and the
        // window must still be open for the user to correct the data.
        prompt->clear();
        cliccaPulsante(u"Conferma"_s);
        EXPECT_EQ(detti(), k.messaggio.toStdString());
        EXPECT_FALSE(f_->flConferma);
        EXPECT_TRUE(f_->isVisible());
        Globale::Run().FlCoGe = false;
    }

    // A registration date before the document's is asked about; No stops, Yes
    // goes on to the invoice register, whose data then let it through.
    azzera();
    senzaConto();
    apri(fattura(cedente(kDitta), unaRiga()));
    mostra();
    causale("LQ");
    // 29 February lies one day before the document's 1 March, but still inside 2024, so the date
    // is valid and gets a question instead of a refusal.
    scriviIn(f_->findChild<QLineEdit*>(u"txtData"_s), u"29/02/2024"_s);
    const QString domanda = u"La data di registrazione è antecedente la data del documento! Confermi?"_s;
    prompt->clear();
    prompt->answer(Answer::No);
    cliccaPulsante(u"Conferma"_s);
    EXPECT_EQ(detti(), domanda.toStdString());
    EXPECT_FALSE(f_->flConferma);
    prompt->clear();
    prompt->answer(Answer::Yes);
    cliccaPulsante(u"Conferma"_s);
    // Two messages after a Yes: the question, then the refusal for the register's missing data.
    // After a No there was the question alone.
    ASSERT_EQ(prompt->texts().size(), 2) << detti();
    EXPECT_EQ(prompt->texts().at(0), domanda);
    EXPECT_TRUE(prompt->texts().at(1).startsWith(u"Occorre inserire la descrizione (fornitura)"_s));
    GridRow d = documento();
    d.setValue(u"IN_NumProt"_s, u"P1"_s);
    d.setValue(u"IN_DataSca"_s, QDate(2024, 4, 30));
    ASSERT_TRUE(griglia().updateRow(d));
    scriviIn(f_->findChild<QLineEdit*>(u"txtDescrizione"_s), u"Cancelleria"_s);
    prompt->clear();
    // The answer about the date is not remembered between attempts, so a Yes is queued again. The
    // No after it is for the last question, on sending an acceptance, and does not undo the
    // confirmation.
    prompt->answer(Answer::Yes).answer(Answer::No);  // the date, then no outcome sent now
    cliccaPulsante(u"Conferma"_s);
    EXPECT_TRUE(f_->flConferma) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(f_->Causale, u"LQ"_s);
    EXPECT_EQ(f_->DataReg, QDate(2024, 2, 29));
    EXPECT_EQ(f_->Descrizione, u"Cancelleria"_s);
    EXPECT_EQ(
        prompt->texts().last(),
        u"Vuoi generare la notifica di accettazione da inviare al SdI?\nTi ricordo che tutte le fatture "
        u"ricevute dal SdI devono essere notificate con l'esito entro 15 giorni"_s);

    // A body that has made no causal the list can offer yet: the empty list and
    // the refusal name where causals are made.
    azzera();
    senzaConto();
    c().exec(u"DELETE FROM TabCausaliRighe"_s);
    c().exec(u"DELETE FROM TabCausali"_s);
    apri(fattura(cedente(kDitta), unaRiga()));
    mostra();
    const QString dove =
        u"(le causali si inseriscono in Tabelle ▸ Tabella Causali Contabili, con la colonna "
        u"\"Competenza\" spuntata)"_s;
    // The same hint is given in two places: as the tooltip of the empty list and, after a line
    // break, at the end of the refusal. A change to the wording has to reach both.
    EXPECT_EQ(f_->findChild<ComboColonne*>(u"cmbCausali"_s)->toolTip(), dove);
    EXPECT_EQ(f_->findChild<ComboColonne*>(u"cmbCausali"_s)->placeholderText(),
              u"Nessuna voce: Tabelle ▸ Tabella Causali Contabili"_s);
    prompt->clear();
    cliccaPulsante(u"Conferma"_s);
    EXPECT_EQ(detti(), (u"Occorre inserire la causale del movimento!\r\n"_s + dove).toStdString());
    EXPECT_FALSE(f_->flConferma);
}

// --- rights, options and the year ------------------------------------------------------------

// The buttons a user sees follow the user's rights on the posting's menu item:
// viewing only shows none of the commands, printing adds the sheet, inserting
// the posting, the outcome and the new registry entry; a read-only user inserts nothing.
TEST_P(frmFPACarica, RightsOfTheUserDecideTheButtons) {
    RunState& run = Globale::Run();
    // Creates the catalogue database at the run's own path and opens it as cnDitte, where the
    // user's rights are looked up. Without it the other tests run with no rights table at all.
    CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(run.DbPath, true),
                             u"Prova.2024!"_s);
    run.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(run.DbPath));
    db::Connection& d = *run.cnDitte;
    // The procedure has the same name apri() puts in the window's Procedura; the rights are found
    // through that name.
    db::RecordWriter(d, u"Procedure"_s)
        .set(u"Procedura"_s, u"mnuPN"_s)
        .set(u"Descrizione"_s, u"Prima Nota"_s)
        .set(u"Administrator"_s, false)
        .insert();
    UtenteCorrenteInfo& u = Globale::Run().UtenteCorrente;
    // u is a reference into the run state, so a full copy is kept and put back at the end.
    const UtenteCorrenteInfo prima = u;
    u.Nome = u"ROSSI"_s;
    // The letters become the flags written below. "V" shows no command, "S" adds the sheet, "I"
    // adds the posting commands; the last row has the same rights as the one before but a
    // read-only user, who keeps the sheet and loses the rest.
    const struct {
        const char* diritti;
        bool soloLettura, scheda, conferma;
    } casi[] = {{"V", false, false, false},
                {"VS", false, true, false},
                {"VIMS", false, true, true},
                {"VIMS", true, true, false}};
    for (const auto& k : casi) {
        SCOPED_TRACE(std::string(k.diritti) + (k.soloLettura ? " sola lettura" : ""));
        d.exec(u"DELETE FROM ProcedureUtenti"_s);
        const QString l = QString::fromLatin1(k.diritti);
        db::RecordWriter(d, u"ProcedureUtenti"_s)
            .set(u"Procedura"_s, u"mnuPN"_s)
            .set(u"Utente"_s, u"ROSSI"_s)
            .set(u"Azienda"_s, 0)
            .set(u"FlVisualizza"_s, l.contains(u'V'))
            .set(u"FlInserisci"_s, l.contains(u'I'))
            .set(u"FlModifica"_s, l.contains(u'M'))
            .set(u"FlElimina"_s, l.contains(u'E'))
            .set(u"FlStampa"_s, l.contains(u'S'))
            .insert();
        u.FlSoloLettura = k.soloLettura;
        apri(fattura(cedente(kDitta), unaRiga()));
        EXPECT_EQ(pulsante(u"SchedaFPA"_s), k.scheda);
        EXPECT_EQ(pulsante(u"Conferma"_s), k.conferma);
        EXPECT_EQ(pulsante(u"Notifica"_s), k.conferma);
        // No registry entry exists in this test, so the button for a new one would be offered to a
        // user with full rights; its absence in the other rows is due to the rights.
        EXPECT_EQ(pulsante(u"NuovoCF"_s), k.conferma);
    }
    u = prima;
    // The window is destroyed before the connection, so nothing in it can still reach the
    // catalogue while that is being closed.
    f_.reset();
    run.cnDitte.reset();
}

// The due date of a body: at least 30 days after the document, the file's own
// earlier date moved and said; with the option "NoCalcScad" the file's date as
// it is, or none.
TEST_P(frmFPACarica, DueDateComputedUnlessTheOptionSaysNot) {
    const QString pagamento =
        u"<DatiPagamento><CondizioniPagamento>TP02</CondizioniPagamento><DettaglioPagamento>"
        u"<ModalitaPagamento>MP05</ModalitaPagamento><DataScadenzaPagamento>2024-03-11"
        u"</DataScadenzaPagamento><ImportoPagamento>122.00</ImportoPagamento></DettaglioPagamento>"
        u"</DatiPagamento>"_s;
    const QString spostata =
        u"La data scadenza sul documento (11/03/2024) è stata aggiornata al 31/03/2024"_s;
    // The document is dated 1 March, so 30 days later is 31 March. Without a date in the file that
    // day is proposed silently; the file's 11 March is earlier, so it is moved and the move is
    // reported. With "NoCalcScad" the first case gives no date and the second keeps 11 March.
    const struct {
        const char* opzioni;
        bool conScadenza;
        QDate attesa;
        bool detto;
    } casi[] = {{"-", false, QDate(2024, 3, 31), false},
                {"-", true, QDate(2024, 3, 31), true},
                {"NoCalcScad", false, QDate(), false},
                {"NoCalcScad", true, QDate(2024, 3, 11), false}};
    for (const auto& k : casi) {
        SCOPED_TRACE(std::string(k.opzioni) + (k.conScadenza ? " con scadenza" : ""));
        ASSERT_TRUE(Parametri::ScriviParametro(u"FatturaPA_Cfg"_s, QString::fromLatin1(k.opzioni)));
        apri(fattura(cedente(kDitta),
                     pl::corpo(u"F7"_s, u"2024-03-01"_s,
                               pl::linea(1, "100.00", "22.00") + pl::riepilogo("22.00", "100.00", "22.00"),
                               {}, k.conScadenza ? pagamento : QString())));
        const QVariant sca = documento().value(u"IN_DataSca"_s);
        EXPECT_EQ(sca.isNull() ? QDate() : sca.toDate(), k.attesa);
        auto* controlli = f_->findChild<QPlainTextEdit*>(u"txtControlli"_s);
        EXPECT_EQ(controlli->toPlainText().contains(spostata), k.detto)
            << controlli->toPlainText().toStdString();
        // The checks box shows up when it has something to say. isVisibleTo is used because the
        // window itself is not shown, and isVisible would be false in all four cases.
        EXPECT_EQ(controlli->isVisibleTo(f_.get()), k.detto);
    }
    ASSERT_TRUE(Parametri::ScriviParametro(u"FatturaPA_Cfg"_s, u"-"_s));
}

// The document kinds of 2025 are offered in a year after 2024 once the run has
// found them in force; the supply's description keeps 255 characters, 90 in
// the sibling product's mode.
TEST_P(frmFPACarica, KindsOf2025AndTheDescriptionLength) {
    // Both conditions are needed: the year after 2024 and the flag of the run. Each of the other
    // two rows drops one of them and must lose the new kinds, while TD27 stays in all three.
    const struct {
        int anno;
        bool inVigore, offerti;
    } casi[] = {{2025, true, true}, {2025, false, false}, {2024, true, false}};
    for (const auto& k : casi) {
        SCOPED_TRACE(k.anno);
        Globale::Run().FlFPA123 = k.inVigore;
        apri(fattura(cedente(kDitta), unaRiga()), k.anno);
        GridValueList& tipi = f_->griglia()->model().valueList(u"TipoDocumento"_s);
        EXPECT_EQ(tipi.textOf(u"TD28"_s).has_value(), k.offerti);
        EXPECT_EQ(tipi.textOf(u"TD29"_s).has_value(), k.offerti);
        if (k.offerti) {
            EXPECT_EQ(tipi.textOf(u"TD29"_s).value_or(QString()),
                      u"Comunicazione per omessa o irregolare fatturazione"_s);
        }
        EXPECT_TRUE(tipi.textOf(u"TD27"_s).has_value());
    }
    Globale::Run().FlFPA123 = false;

    // 120 characters tell the two limits apart: they fit in 255 and exceed 90.
    const QString lunga(120, u'x');
    for (const bool fratello : {false, true}) {
        SCOPED_TRACE(fratello ? "sibling product" : "this system");
        Condivisa::FlBrenvik() = fratello;
        apri(fattura(cedente(kDitta), unaRiga()));
        // Lowered as soon as the window is open, since the limit has already been set on the box.
        // The typing afterwards is cut to 90 characters by the box itself.
        Condivisa::FlBrenvik() = false;
        QLineEdit* descrizione = f_->findChild<QLineEdit*>(u"txtDescrizione"_s);
        scriviIn(descrizione, lunga);
        EXPECT_EQ(descrizione->text().size(), fratello ? 90 : 120);
        EXPECT_EQ(descrizione->maxLength(), fratello ? 90 : 255);
    }
}

// --- the commands around the exchange system and the protocol -------------------------------

// The e-invoicing web service as its library answers: every call recorded, the
// notifications and their files as the test sets them, a refusal on request.
struct StatoServizio {
    QStringList chiamate;
    QList<EsitoRicevutoWS> esiti;
    QByteArray fileEsito =
        "<?xml version=\"1.0\"?><NotificaEsitoCommittente><IdentificativoSdI>1001</IdentificativoSdI>"
        "</NotificaEsitoCommittente>";
    bool rifiutaRiferimenti = false;
};
class ClienteFinto : public ClienteServizioWebFPA {
  public:
    // Holds a reference, so the state must outlive the client; it belongs to ServizioFinto, which
    // hands the clients out.
    explicit ClienteFinto(StatoServizio& s) : s_(s) {}
    QString Versione() override { return u"1.0.0.5"_s; }
    void AreaTest(bool) override {}
    void Account(const QString&, const QString&) override {}
    void Sessione() override {}
    void ElencoEsteso(bool) override {}
    QList<FatturaRicevutaWS> Fatture(const QString&, const QDate&, const QDate&, int,
                                     std::optional<int>) override {
        return {};
    }
    QByteArray FileFattura(const QString&, double) override { return {}; }
    FatturaScaricataWS Fattura(const QString& ufficio, double id, bool) override {
        // The identifier arrives as a double and is turned into an integer for the record, so it
        // reads 1001 without decimals or exponent.
        s_.chiamate << u"Fattura %1 %2"_s.arg(ufficio).arg(qint64(id));
        FatturaScaricataWS f;
        f.Fattura.Esiti = s_.esiti;
        return f;
    }
    QByteArray FileEsito(const QString&, double, const QString& idEsito) override {
        s_.chiamate << u"FileEsito "_s + idEsito;
        return s_.fileEsito;
    }
    void Protocollo(const QString&, double id, const QString&, const QString& numProt, const QDate& dataProt,
                    const QString& numReg, const QDate&) override {
        // Recorded before the refusal is thrown, so a refused call is counted as well. The parts
        // are the identifier, protocol number, protocol date and registration number in this
        // order; with no registration number the text ends in a blank, which the expected strings
        // keep.
        s_.chiamate << u"Protocollo %1 %2 %3 %4"_s.arg(qint64(id))
                           .arg(numProt, dataProt.toString(u"dd/MM/yyyy"_s), numReg);
        if (s_.rifiutaRiferimenti) throw ErroreServizioWebFPA(5, u"riferimenti rifiutati"_s);
    }
    void EsitoCommittente(const QString&, double id, int esito, const QString& note) override {
        // Identifier, outcome code and note: an acceptance without a note is recorded as
        // "EsitoCommittente 1001 1 " with a blank at the end.
        s_.chiamate << u"EsitoCommittente %1 %2 %3"_s.arg(qint64(id)).arg(esito).arg(note);
    }
    void ResetAreaTest() override {}

  private:
    StatoServizio& s_;
};
// Gives a new client at each request, all of them over the one state. There is no client for
// sending invoices: a request for it gets a null pointer.
struct ServizioFinto : ServizioWebFPA {
    StatoServizio stato;
    std::unique_ptr<ClienteServizioWebFPA> NuovoClienteServizio() override {
        return std::make_unique<ClienteFinto>(stato);
    }
    std::unique_ptr<ClienteInvioWebFPA> NuovoClienteInvio() override { return nullptr; }
};

// A protocol service that succeeds at each step and returns number 123 of 3 April 2024. The date
// comes as text, so the window has to convert it before the grid can hold it.
struct DatagraphFinto : ServizioDatagraph {
    QString Versione() override { return u"1.0.2.0"_s; }
    void Imposta(bool, const QString&) override {}
    void Account(const QString&, const QString&, const QString&) override {}
    Accesso Login() override { return {u"T"_s, 0, {}}; }
    Caricamento Upload(const QString&, const QString&) override { return {100, 0, {}}; }
    Protocollo Protocolla(const QString&, const QString&, int) override {
        return {123, u"03/04/2024"_s, 0, {}};
    }
};
// A second protocol service with another interface: it returns number 77 and a real date in one
// call, and reports errors through separate methods, here empty.
struct MaggioliFinto : ServizioMaggioli {
    QString Versione() override { return u"1.0.1.0"_s; }
    void Imposta(const QString&, const QString&, const QString&, const QString&, const QString&) override {}
    Esito Protocolla(const QDate&, const QString&, const QString&, const QString&, const QString&,
                     const QString&, const QString&, const QString&, const QString&, const QString&,
                     const QString&, bool, const QString&) override {
        return {77, QDate(2024, 4, 5)};
    }
    QString CodiceErrore() override { return {}; }
    QString MessaggioErrore() override { return {}; }
};

// Adds what the commands towards the outside need: a fake web service, a desktop that records the
// files it is asked to open, and the entity's account for the service. A test sets ws_ to have the
// invoice come from that service.
class ComandiFatturaRicevuta : public FinestraFatturaRicevuta {
  protected:
    void SetUp() override {
        // The base comes first because it creates the entity and the run's surroundings on which
        // the lines below rely. TearDown undoes these in the opposite order and calls the base
        // last.
        FinestraFatturaRicevuta::SetUp();
        // The installation's catalogue, beside which the key of the secrets is made.
        QFile catalogo(Globale::Run().DbPath);
        // An empty file is enough: what matters is that the catalogue exists at that path. It is
        // closed when the object goes out of scope.
        if (!catalogo.exists()) (void)catalogo.open(QIODevice::WriteOnly);
        Seams::setDesktop(std::make_unique<testing_file::FileAperti>(&aperti_));
        // The buyer's outcome goes through the queue of calls, on the entity's account.
        RegistraChiamateFatturaPA();
        Globale::Ente().FpaWsCliente = u"ente"_s;
        Globale::Ente().FpaWsPwdS = u"s3greta"_s;
    }
    void TearDown() override {
        Globale::Ente().FpaWsCliente.clear();
        Globale::Ente().FpaWsPwdS.clear();
        // The fake desktop writes into aperti_, a member of this fixture, and so is removed before
        // the fixture goes.
        Seams::setDesktop(nullptr);
        FinestraFatturaRicevuta::TearDown();
    }
    StatoServizio& servizio() { return servizio_->stato; }

    std::shared_ptr<ServizioFinto> servizio_ = std::make_shared<ServizioFinto>();
    // Puts the fake service in use for as long as the member lives. It is initialised from
    // servizio_, which must stay declared before it.
    Servizi::InUso<ServizioWebFPA> uso_{servizio_};
    QStringList aperti_;
};

using frmFPAProtocollo = ComandiFatturaRicevuta;

TEST_P(frmFPAProtocollo, ServiceNumberInTheGridAndReferencesSent) {
    // The service is configured and put in use before the window opens, because the protocol
    // button is shown or hidden during loading.
    ASSERT_TRUE(Parametri::ScriviParametro(u"DatagraphWS"_s, u"ente"_s, u"<Password>p<CodEnte>E1"_s));
    Servizi::InUso<ServizioDatagraph> datagraph(std::make_shared<DatagraphFinto>());
    ws_ = true;
    apri(fattura(cedente(kDitta), unaRiga()));
    EXPECT_TRUE(pulsante(u"Protocollo"_s));
    // Asked first; No stops it.
    prompt->answer(Answer::No);
    EXPECT_FALSE(f_->ButtonClick(u"Protocollo"_s));
    EXPECT_TRUE(servizio().chiamate.isEmpty());
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(f_->ButtonClick(u"Protocollo"_s)) << prompt->last().toStdString();
    // The grid and the document get the number padded to seven digits, "0000123", while the record
    // and the call to the web service carry the plain "123". Both forms are checked because they
    // are used in different places.
    EXPECT_EQ(documento().value(u"IN_NumProt"_s).toString(), u"0000123"_s);
    EXPECT_EQ(documento().value(u"IN_DataProt"_s).toDate(), QDate(2024, 4, 3));
    EXPECT_EQ(fpa_->FatturaPA_Passiva.NumProt, u"123"_s);
    EXPECT_EQ(fpa_->Documenti.Item(1).IN_NumProt, u"0000123"_s);
    EXPECT_EQ(servizio().chiamate, QStringList{u"Protocollo 1001 123 03/04/2024 "_s});
    EXPECT_FALSE(pulsante(u"Protocollo"_s));

    // Batch mode asks nothing (an unexpected question fails the test); the
    // references refused stop the batch.
    apri(fattura(cedente(kDitta), unaRiga()));
    // No answer is queued in this mode, so the question about registering the protocol must not
    // come up. The web service then refuses the references and the command returns false, which is
    // how a batch knows to stop.
    f_->flOperazioniMultiple = true;
    servizio().rifiutaRiferimenti = true;
    EXPECT_FALSE(f_->ButtonClick(u"Protocollo"_s));
    EXPECT_EQ(prompt->last(), u"Attenzione, aggiornamento riferimenti contabili non riuscito!"_s);

    // Maggioli says so in its own words.
    ASSERT_TRUE(Parametri::ScriviParametro(u"DatagraphWS"_s, QString(), QString()));
    ASSERT_TRUE(Parametri::ScriviParametro(u"MaggioliWS"_s, u"https://protocollo.example.invalid"_s,
                                           u"<CodiceAmministrazione>C1<Utente>u<Ruolo>r<InCaricoA>i"
                                           u"<MittenteInterno>m<Classifica>6.1"_s));
    Servizi::InUso<ServizioMaggioli> maggioli(std::make_shared<MaggioliFinto>());
    apri(fattura(cedente(kDitta), unaRiga()));
    f_->flOperazioniMultiple = true;
    EXPECT_FALSE(f_->ButtonClick(u"Protocollo"_s));
    EXPECT_EQ(prompt->last(), u"Attenzione, aggiornamento protocollo/riferimenti contabili non riuscito!"_s);
    // The number obtained stays in the grid although the references were refused: the protocol has
    // been assigned by then, and the command's false concerns the later step.
    EXPECT_EQ(documento().value(u"IN_NumProt"_s).toString(), u"77"_s);
}

TEST_P(frmFPAProtocollo, ExternalProgramAnswerAndAggiorna) {
    // No protocol service: the external program's answer fills the first document row.
    ws_ = true;
    apri(fattura(cedente(kDitta), unaRiga()));
    EXPECT_FALSE(pulsante(u"Protocollo"_s));  // nor the program listening
    // Calls directly what the external program's answer would trigger. The second call brings a
    // number without a date and leaves the date of the first in place.
    f_->protocollo().AggiornaRiferimenti(u"123"_s, QDate(2025, 3, 15));
    EXPECT_EQ(documento().value(u"IN_NumProt"_s).toString(), u"123"_s);
    EXPECT_EQ(documento().value(u"IN_DataProt"_s).toDate(), QDate(2025, 3, 15));
    f_->protocollo().AggiornaRiferimenti(u"124"_s, QDate());
    EXPECT_EQ(documento().value(u"IN_DataProt"_s).toDate(), QDate(2025, 3, 15));

    // "Aggiorna" sends the body's references; the protocol kept on the record is
    // replaced only when the user says so.
    fpa_->FatturaPA_Passiva.NumProt = u"9"_s;
    prompt->answer(Answer::Yes).answer(Answer::No);
    EXPECT_TRUE(f_->ButtonClick(u"Aggiorna"_s)) << prompt->last().toStdString();
    EXPECT_EQ(prompt->shown().at(prompt->shown().size() - 2).text,
              u"Vuoi aggiornare i riferimenti del protocollo per la conservazione sostitutiva?"_s);
    EXPECT_EQ(servizio().chiamate, QStringList{u"Protocollo 1001 9 15/03/2025 "_s});

    // Edits a row check refused: no update, the confirmation's message.
    GridRow d = documento();
    // Left uncommitted on purpose: the command commits the pending row itself, the row check
    // refuses a due date before the document's 1 March, and the update stops before the web
    // service is called.
    d.setValue(u"IN_DataSca"_s, QDate(2024, 2, 1));
    servizio().chiamate.clear();
    EXPECT_FALSE(f_->ButtonClick(u"Aggiorna"_s));
    EXPECT_EQ(prompt->last(),
              u"Occorre sistemare le segnalazioni di errore prima di procedere con la conferma!"_s);
    EXPECT_TRUE(servizio().chiamate.isEmpty());

    // A body without protocol or registration data: its message, skipped in
    // the economic-only edition.
    apri(fattura(cedente(kDitta), unaRiga()));
    EXPECT_FALSE(f_->ButtonClick(u"Aggiorna"_s));
    EXPECT_EQ(prompt->last(), u"Non sono stati inseriti dati per l'aggiornamento della registrazione!"_s);
    Globale::Run().FlCoGe = true;
    apri(fattura(cedente(kDitta), unaRiga()));
    prompt->clear();
    // In this edition the command succeeds with nothing to send: no message, no call, and true as
    // the result.
    EXPECT_TRUE(f_->ButtonClick(u"Aggiorna"_s));
    EXPECT_TRUE(prompt->texts().isEmpty());
    EXPECT_TRUE(servizio().chiamate.isEmpty());
    Globale::Run().FlCoGe = false;
}

using frmFPAEsiti = ComandiFatturaRicevuta;

TEST_P(frmFPAEsiti, BuyerOutcomeSentOrNot) {
    ws_ = true;
    apri(fattura(cedente(kDitta), unaRiga()));
    ASSERT_TRUE(pulsante(u"Notifica"_s));
    // A refusal needs its reason.
    prompt->type(u"  "_s);
    EXPECT_FALSE(f_->NotificaEsito(false));
    EXPECT_EQ(prompt->last(), u"Occorre inseire il motivo del rifiuto!"_s);
    EXPECT_TRUE(servizio().chiamate.isEmpty());
    // Two steps in order: the reason is typed, then the confirmation is denied. Nothing reaches
    // the service until both have gone through.
    prompt->type(u"Importo errato"_s).answer(Answer::No);
    EXPECT_FALSE(f_->NotificaEsito(false));
    EXPECT_EQ(prompt->last(), u"Confermi l'invio della notifica di rifiuto?"_s);
    EXPECT_TRUE(servizio().chiamate.isEmpty());
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(f_->NotificaEsito(true));
    EXPECT_EQ(servizio().chiamate, QStringList{u"EsitoCommittente 1001 1 "_s});
    // The outcome can be sent once per invoice, so the button goes away as soon as the service has
    // taken it.
    EXPECT_FALSE(pulsante(u"Notifica"_s));

    // An invoice from a file: the metadata file is asked; cancelling ends in silence.
    ws_ = false;
    apri(fattura(cedente(kDitta), unaRiga()));
    prompt->clear();
    // An invoice from a file has no identifier from the web service, so its metadata file is asked
    // for; with no file chosen the method gives up and returns false without a message.
    EXPECT_FALSE(f_->NotificaEsito(true));
    EXPECT_TRUE(prompt->texts().isEmpty());
}

TEST_P(frmFPAEsiti, NotificationsReloadedAndShown) {
    ws_ = true;
    apri(fattura(cedente(kDitta), unaRiga()));
    const QDateTime quando(QDate(2024, 3, 2), QTime(10, 0));
    // Set after the window is open: the notifications are fetched by the command, not by the
    // loading.
    servizio().esiti = {{u"E1"_s, 4, quando, u"IT01234567890_00042_MT_001.xml"_s, {}},
                        {u"E2"_s, 3, quando, u"IT01234567890_00042_DT_001.xml"_s, u"Decorrenza termini"_s}};
    ASSERT_TRUE(f_->ButtonClick(u"Esiti"_s));
    QVector<GridRow> esiti = documento().children(TabelleFattura::kEsiti);
    ASSERT_EQ(esiti.size(), 2);
    EXPECT_EQ(esiti.at(1).value(u"IdEsito"_s).toString(), u"E2"_s);
    EXPECT_EQ(esiti.at(1).value(u"ContenutoEsito"_s).toString(), u"Decorrenza termini"_s);
    EXPECT_EQ(esiti.at(1).value(u"DataEsito"_s).toDate(), quando.date());
    // A reload replaces the band's rows.
    servizio().esiti = {{u"E3"_s, 0, quando, u"../IT01234567890_00042_EC_001.xml"_s, {}}};
    ASSERT_TRUE(f_->CaricaEsiti());
    esiti = documento().children(TabelleFattura::kEsiti);
    ASSERT_EQ(esiti.size(), 1);
    EXPECT_EQ(esiti.at(0).value(u"TipoEsito"_s).toInt(), 0);

    // The view: the file kept to its plain name in a private folder, the page
    // made by the stylesheet of its type and opened.
    f_->griglia()->setActiveCell(esiti.at(0));
    f_->VisualizzaNotifica();
    EXPECT_EQ(servizio().chiamate.last(), u"FileEsito E3"_s);
    ASSERT_EQ(aperti_.size(), 1) << prompt->texts().join(u'|').toStdString();
    // The page takes the notification's whole file name plus ".htm". Cutting those four characters
    // gives the path of the saved XML, which must hold the service's bytes unchanged.
    EXPECT_TRUE(aperti_.at(0).endsWith(u"/IT01234567890_00042_EC_001.xml.htm"_s))
        << aperti_.at(0).toStdString();
    EXPECT_TRUE(QFileInfo(aperti_.at(0)).size() > 0);
    QFile scritto(aperti_.at(0).chopped(4));
    ASSERT_TRUE(scritto.open(QIODevice::ReadOnly));
    EXPECT_EQ(scritto.readAll(), servizio().fileEsito);
    EXPECT_EQ(QFileInfo(scritto).dir().dirName().left(10), u"notifiche-"_s);
    // A name of no known type: no page made, said, and the viewer still started.
    servizio().esiti = {{u"E4"_s, 4, quando, u"IT01234567890_00042.xml"_s, {}}};
    ASSERT_TRUE(f_->CaricaEsiti());
    prompt->clear();
    f_->VisualizzaNotifica();
    EXPECT_EQ(prompt->last(), u"Attenzione, creazione della visualizzazione non riuscita!"_s);
    ASSERT_EQ(aperti_.size(), 2);
    EXPECT_TRUE(aperti_.at(1).endsWith(u"/IT01234567890_00042.xml.htm"_s));

    // The stylesheet by the name: the last type named wins, with case.
    const struct {
        const char16_t* nome;
        const char16_t* foglio;
    } casi[] = {{u"IT01_A_MT_001_EC_002.xml", u"EC_v1.0.xsl"},
                {u"IT01_A_NS_001.xml", u"NS_v1.0.xsl"},
                {u"IT01_A_mt_001.xml", u""},
                {u"IT01_A.xml", u""}};
    for (const auto& c : casi)
        EXPECT_EQ(frmFPA::FoglioNotifica(QString::fromUtf16(c.nome)), QString::fromUtf16(c.foglio));
}

TEST_P(frmFPAEsiti, AnnotationsKeptBesideTheInvoice) {
    ASSERT_TRUE(Parametri::ScriviParametro(u"FatturaPA_Cfg"_s, u"Annotazioni"_s));
    apri(fattura(cedente(kDitta), unaRiga()));
    auto* note = f_->findChild<QPlainTextEdit*>(u"txtAnnotazioni"_s);
    ASSERT_TRUE(note && note->isVisibleTo(f_.get()));
    // The invitation is real text in the box, told apart by the italic type, so the window has to
    // recognise it and not save it as an annotation.
    EXPECT_EQ(note->toPlainText(), u"Inserire qui eventuali annotazioni"_s);
    EXPECT_TRUE(note->font().italic());
    const QString file = fpa_->PathPassive() + fpa_->IDFatturaPA + u".Annotazioni.txt"_s;
    // Clears the way for the check below: the file found after closing must be the one that this
    // closing wrote.
    QFile::remove(file);
    // Typed with a double quote: kept as an apostrophe, read back at the next loading.
    note->setPlainText(u"Consegna \"parziale\""_s);
    // Closing without confirming still saves the annotation. The double quotes become apostrophes
    // on the way, so the text read back differs from the one typed by just that.
    f_->done(QDialog::Rejected);
    ASSERT_TRUE(QFile::exists(file));
    apri(fattura(cedente(kDitta), unaRiga()));
    // The box belongs to the new window; the earlier pointer died with the old one. Real
    // annotations are shown upright, which is how the user tells them from the invitation.
    note = f_->findChild<QPlainTextEdit*>(u"txtAnnotazioni"_s);
    EXPECT_EQ(note->toPlainText(), u"Consegna 'parziale'"_s);
    EXPECT_FALSE(note->font().italic());
    // The placeholder back and the description unchanged: the file goes.
    note->setPlainText(u"Inserire qui eventuali annotazioni"_s);
    f_->done(QDialog::Rejected);
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_TRUE(Parametri::ScriviParametro(u"FatturaPA_Cfg"_s, u"-"_s));
}

// A third protocol service. Besides number 55 and its date it returns an address where the
// registration can be seen, which the window has to keep for the user.
struct SistematicaFinto : ServizioSistematica {
    QString Versione() override { return u"1.0.0.7"_s; }
    void Account(const QString&, const QString&, bool) override {}
    Esito Protocolla(const QString&, const QString&, const QString&, const QString&, const QString&,
                     const QString&, const QString&, const QString&, const QString&, const QString&,
                     const QString&) override {
        return {true, {}, u"55"_s, {}, QDate(2024, 4, 6), u"https://protocollo.example.invalid/vista/55"_s};
    }
    QString Errore() override { return {}; }
};

// The Sistematica service: its number kept as returned, its view address in
// the annotations box, the references sent.
TEST_P(frmFPAProtocollo, SistematicaNumberAndItsViewAddress) {
    {
        // The block ends the life of the settings object, and its destructor writes the value to
        // the file before the window looks for the key.
        QSettings ini(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat);
        ini.setValue(u"Protocollo/ChiaveSistematica"_s, u"K1"_s);
    }
    ASSERT_TRUE(Parametri::ScriviParametro(u"SistematicaWS"_s, u"ente"_s, u"segreta"_s));
    Servizi::InUso<ServizioSistematica> sistematica(std::make_shared<SistematicaFinto>());
    ws_ = true;
    apri(fattura(cedente(kDitta), unaRiga()));
    mostra();
    prompt->answer(Answer::Yes);
    cliccaPulsante(u"Protocollo"_s);
    // One question and no other message: the number, the address and the references are dealt with
    // without further remarks.
    EXPECT_EQ(prompt->texts(), QStringList{u"Confermi la protocollazione della fattura PA?"_s});
    // This number stays "55" in the grid too, unlike the first service's, which is padded to seven
    // digits.
    EXPECT_EQ(documento().value(u"IN_NumProt"_s).toString(), u"55"_s);
    EXPECT_EQ(documento().value(u"IN_DataProt"_s).toDate(), QDate(2024, 4, 6));
    EXPECT_EQ(fpa_->FatturaPA_Passiva.NumProt, u"55"_s);
    EXPECT_EQ(f_->findChild<QPlainTextEdit*>(u"txtAnnotazioni"_s)->toPlainText(),
              u"https://protocollo.example.invalid/vista/55"_s);
    EXPECT_EQ(servizio().chiamate, QStringList{u"Protocollo 1001 55 06/04/2024 "_s});
    EXPECT_FALSE(pulsante(u"Protocollo"_s));
    // The parameter and the key in the installation's settings file are both removed, since the
    // file is not tied to this test's window and the service would still look configured to a
    // later one.
    ASSERT_TRUE(Parametri::ScriviParametro(u"SistematicaWS"_s, QString(), QString()));
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat).remove(u"Protocollo"_s);
}

// The journal window's call for an invoice it already holds: the window keeps
// the caller's line in its checks and shows the web service's registration
// references, which the user cannot change there; without it, neither.
TEST_P(frmFPAProtocollo, AlreadyPostedInvoiceThroughTheService) {
    fornitore(7, u"RagSoc"_s, u"'Ditta Srl'"_s);
    ImpostazioniFatturaRicevuta imp;
    imp.Procedura = u"mnuPN"_s;
    imp.PathName =
        pl::scrivi(QDir(dir_.path()), u"IT01234567890_00042.xml"_s, fattura(cedente(kDitta), unaRiga()));
    imp.Ente_CodiceFiscale = u"01234567897"_s;
    imp.Ente_GestIVA = u"S"_s;
    imp.Anno = 2024;
    const QString riga = u"Attenzione, la fattura è già presente in contabilità: 2024/5"_s;
    ServiziFinestreFatturaPA servizio;
    for (const bool duplicata : {true, false}) {
        SCOPED_TRACE(duplicata ? "already posted" : "new");
        // The caller decides whether the invoice is a duplicate and supplies the line to show; an
        // empty text means it is new. The captures by reference hold because the service calls
        // this while the round is still running.
        imp.ControllaDuplicato = [&](claFPA&) { return duplicata ? riga : QString(); };
        claFPA fpa;
        fpa.flFatturaPA_WS = true;
        fpa.FpaWsVersione = u"1.0.0.5"_s;
        claFPAPAssiva& r = fpa.FatturaPA_Passiva;
        r.IdSdi = 1001;
        r.CodiceUfficio = u"UFABCD"_s;
        r.StatoArchiviazione = u"0"_s;
        r.StatoEsiti = u"0"_s;
        r.NumReg = u"PN5"_s;
        r.DataReg = QDate(2024, 3, 5);
        // 25 digits, more than the grid keeps: the row below is expected to show the first 20.
        r.NumProt = QString(25, u'7');
        r.DataProt = QDate(2024, 3, 4);
        // Set from inside the callback and checked at the end. Without it a window that never
        // opened would leave the expectations in the callback unrun and the test would pass.
        bool vista = false;
        utente::quandoModale([&](QWidget* m) {
            auto* w = qobject_cast<frmFPA*>(m);
            ASSERT_NE(w, nullptr);
            vista = true;
            auto* controlli = w->findChild<QPlainTextEdit*>(u"txtControlli"_s);
            EXPECT_EQ(controlli->isVisible(), duplicata);
            EXPECT_EQ(controlli->toPlainText().contains(riga + u"\n"_s), duplicata);
            GridBuffer& b = w->griglia()->model().buffer();
            GridRow d = b.topRow(0);
            // The registration columns follow the duplicate line alone: the record holds the same
            // number and date in both rounds, and they are shown in the first one and hidden in
            // the second.
            EXPECT_EQ(b.columnHidden(TabelleFattura::kDocumento, u"NumReg"_s), !duplicata);
            EXPECT_EQ(b.columnHidden(TabelleFattura::kDocumento, u"DataReg"_s), !duplicata);
            if (duplicata) {
                EXPECT_EQ(d.value(u"NumReg"_s).toString(), u"PN5"_s);
                EXPECT_EQ(d.value(u"DataReg"_s).toDate(), QDate(2024, 3, 5));
                EXPECT_EQ(d.value(u"IN_NumProt"_s).toString(), QString(20, u'7'));
                EXPECT_EQ(d.value(u"IN_DataProt"_s).toDate(), QDate(2024, 3, 4));
                // Filling in the references does not count as a change by the user, so the row has
                // nothing pending.
                EXPECT_FALSE(d.hasChanges());
                EXPECT_FALSE(w->griglia()->canEdit(d, u"NumReg"_s));
            }
            EXPECT_TRUE(Globale::Pulsante(w->findChild<QToolBar*>(u"Toolbar"_s), u"Aggiorna"_s)->isVisible());
            w->reject();
        });
        const std::optional<ScelteFatturaRicevuta> s = servizio.SceltaFatturaRicevuta(nullptr, fpa, imp);
        ASSERT_TRUE(s.has_value());
        EXPECT_TRUE(vista);
        EXPECT_FALSE(s->flConferma);
    }
}

// The drop-down items of the toolbar, chosen from the buttons' menus: the
// invoice's report previewed, the acceptance and the refusal sent.
TEST_P(frmFPAEsiti, DropDownItemsOfTheToolbar) {
    ws_ = true;
    apri(fattura(cedente(kDitta), unaRiga()));
    mostra();
    voceTendina(u"SchedaFPA"_s, 0);
    QWidget* anteprima = nullptr;
    // The preview is a window of its own, found among the visible top-level ones by its class
    // name. It is deleted by hand, as it would otherwise stay in front, and the invoice's window
    // is made active again for the next menu.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("frmCRV")) anteprima = w;
    ASSERT_NE(anteprima, nullptr) << prompt->texts().join(u'|').toStdString();
    delete anteprima;
    f_->activateWindow();
    prompt->answer(Answer::Yes);
    voceTendina(u"Notifica"_s, 0);
    EXPECT_EQ(prompt->last(), u"Confermi l'invio della notifica di accettazione?"_s);
    EXPECT_EQ(servizio().chiamate, QStringList{u"EsitoCommittente 1001 1 "_s});
    EXPECT_FALSE(pulsante(u"Notifica"_s));

    // The first outcome has hidden the button, so the refusal is tried on the invoice opened anew.
    // The calls recorded so far are cleared to leave the refusal's alone.
    apri(fattura(cedente(kDitta), unaRiga()));
    mostra();
    servizio().chiamate.clear();
    prompt->type(u"Importo errato"_s).answer(Answer::Yes);
    voceTendina(u"Notifica"_s, 1);
    EXPECT_EQ(prompt->last(), u"Confermi l'invio della notifica di rifiuto?"_s);
    ASSERT_EQ(servizio().chiamate.size(), 1);
    // The two checks pin the identifier and the reason and leave the outcome code between them
    // open; for the acceptance the whole text is compared.
    EXPECT_TRUE(servizio().chiamate[0].startsWith(u"EsitoCommittente 1001 "_s));
    EXPECT_TRUE(servizio().chiamate[0].endsWith(u" Importo errato"_s))
        << servizio().chiamate[0].toStdString();
}

// Each suite name needs a line of its own, including the aliases of one fixture: the tests of a
// parameterized suite that is not instantiated do not run. A new alias or fixture above therefore
// calls for a new line here.
INSTANTIATE_TEST_SUITE_P(Kinds, frmFPAProtocollo, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, frmFPAEsiti, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, frmFPACelle, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, RicercaImpegno, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, frmFPAConferma, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, frmFPACarica, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, frmFPAGriglia, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, frmFPARegistrazione, SORVANE_BOTH_KINDS, KindName());

}  // namespace
