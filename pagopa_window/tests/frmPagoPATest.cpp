// The PagoPA window offscreen, on either kind: the service row of the
// configuration (its checks, kinds and counter-account by F9), the
// configuration tab behind the service password with its save checks, the
// service choices and the switches of the load, and the frame: the PagoPA-only
// edition set up only when the shell asks, the tabs that stay, the toolbar by
// rights and options, the menus without node parameters, the closing question.
#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/run/Ricerche.h"
#include "common/run/Settings.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/StampaValori.h"
#include "common/values/TestoEtichettato.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "pagopa/MotorePagoPA.h"
#include "pagopa/claPagoPaCfg.h"
#include "pagopa_window/frmPagoPA.h"
#include "pagopa_window/ucoGeneraPosizioni.h"
#include "pagopa_window/ucoServizioPagoPA.h"
#include "shell/PasswordServizio.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Common fixture of the four suites below, run once for each database kind. SetUp builds a body
// for 2025 with a scripted prompt, a fixed account picker and a known service password. The test
// then stores parameters with configura() and nota(), opens the window with apri() and drives it
// by keys and clicks. What is stored before apri() is what the window finds when it loads.
class FinestraPagoPA : public ::testing::TestWithParam<DbKind> {
  protected:
    // The application comes first because no widget can exist without it, and the body comes
    // before everything that reads its run settings or its connection.
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        // A file-kind installation: its key stores the passwords.
        QDir().mkpath(QFileInfo(Globale::Run().DbPath).absolutePath());
        // Opening for writing creates the empty file, and the temporary QFile closes it at the end
        // of the statement. The folder must exist by then, because QFile does not create missing
        // directories.
        QFile(Globale::Run().DbPath).open(QIODevice::WriteOnly);
        auto p = std::make_unique<Pickers>();
        // Every account search gets this one answer without a dialog. The counter-account test
        // expects it back as 300.1.2, from Mastro 300, Conto 1 and Partita 2.
        p->add(Conti::Ricerche, [](const QVariantMap&) -> std::optional<QVariantMap> {
            return QVariantMap{{u"Tipo"_s, u"C"_s},
                               {u"Mastro"_s, 300},
                               {u"Conto"_s, 1},
                               {u"Partita"_s, 2},
                               {u"Descrizione"_s, u"Incassi PagoPA"_s}};
        });
        Seams::setPickers(std::move(p));
        // Set anew for every test, since apriConfigurazione() and the Alt+Y test type exactly this
        // text.
        PasswordServizio::Imposta(u"servizio1"_s);
        PasswordServizio::AzzeraTentativi();
    }
    // Runs even when an ASSERT has ended the test early. The window goes first, while the picker
    // and the connection still exist. The debug switch is put back because the test of the load
    // turns it on.
    void TearDown() override {
        finestra_.reset();
        Seams::setPickers(nullptr);
        Impostazioni::scrivi(u"Options"_s, u"DebugPagoPA"_s, false);
    }
    db::Connection& c() { return ente_->c(); }

    // The node parameters complete (or not), the note of parameter PagoPA.
    void configura(bool completa = true) {
        // Starts from what is stored, so a second call changes only the fields named here and
        // keeps the rest.
        claPagoPaCfg k;
        (void)k.Load(true, &c());
        k.PagoPaCodEnte = u"1234567"_s;
        k.PagoPaCodServizio = u"7654321"_s;
        k.PagoPaIdGestionale = u"01"_s;
        k.PagoPaApplicationCode = u"01"_s;
        k.PagoPaAuxDigit = u"3"_s;
        // With false these four fields keep whatever Load gave them and are not emptied. The
        // incomplete state therefore needs a body where they were never saved, and a later call
        // with true completes it.
        if (completa) {
            k.PagoPaFtpServer = u"nodo.example"_s;
            k.PagoPaFtpUser = u"ente"_s;
            k.PagoPaFtpPassword = u"pw"_s;
            k.PagoPaSFtpKey = u"chiave"_s;
        }
        // This address comes back in the question the SMTP password test expects.
        k.PagoPaAccountEmail = u"avvisi@ente.it"_s;
        // Save gives false when it succeeds. A failing ASSERT here leaves only this helper and the
        // calling test goes on.
        ASSERT_FALSE(k.Save(&c()));
        // Drops the messages shown so far, so the caller reads only what comes after the
        // configuration.
        prompt_->clear();
    }
    // Deletes before inserting, so exactly one PagoPA row remains even when a test calls it once
    // per case. The text goes in as a bound value and may hold tags or quotes.
    void nota(const QString& testo) {
        c().exec(u"DELETE FROM Abilitazioni WHERE Parametro = 'PagoPA'"_s);
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES ('PagoPA', '1', ?)"_s, {testo});
    }
    // Opens a new window and returns a reference valid until the next apri() or TearDown. The new
    // window is built before the assignment destroys the old one, so the two exist together for a
    // moment.
    frmPagoPA& apri(const claAutorizzazione& diritti = claAutorizzazione()) {
        finestra_ = std::make_unique<frmPagoPA>();
        // Captures a copy, because the default argument is a temporary that is gone once apri()
        // returns. It is set before the initial settings, so they already find the rights under
        // test.
        finestra_->CreaAutorizzazione = [diritti] { return diritti; };
        Globale::PreparaFinestraPagoPA(finestra_->motore());
        // In the PagoPA-only edition this step is left to the test, which plays the shell and
        // calls it later.
        if (!Globale::Run().FlSoloPagoPA) finestra_->ImpostazioniIniziali();
        finestra_->resize(1300, 700);
        finestra_->show();
        // Key presses and visibility checks need a window that is really on screen, so the helper
        // waits for it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(finestra_.get()));
        return *finestra_;
    }
    // Looks through all descendants by object name and gives null when none matches. Callers use
    // the result at once, so a renamed control in the form stops the test there.
    template <class T>
    T* w(const char* nome) {
        return finestra_->findChild<T*>(QString::fromLatin1(nome));
    }
    QTabWidget* schede() { return w<QTabWidget>("tabPagoPA"); }
    // False both for a hidden button and for a key the toolbar does not have, so a negative check
    // does not tell the two apart.
    bool visibile(const QString& chiave) {
        QAction* a = finestra_->pulsante(chiave);
        return a && a->isVisible();
    }
    // The configuration tab opened at the keyboard: Alt+X and the password.
    void apriConfigurazione() {
        // The password is queued before the key press, because the window asks for it while it
        // handles the shortcut. Nothing is asserted here, so callers check for themselves that the
        // tab has appeared.
        prompt_->type(u"servizio1"_s);
        finestra_->activateWindow();
        utente::premi(Qt::Key_X, Qt::AltModifier);
        utente::attendi();
    }
    // Replaces the text by real key presses, so input filters and length limits act as they do for
    // a user.
    void scrivi(QLineEdit* e, const QString& testo) {
        e->setFocus();
        e->selectAll();
        utente::premi(Qt::Key_Delete);
        utente::digita(testo);
    }
    // Row 0 is the base service with a name of its own, the others are numbered: 3 gives
    // "ucoServizio3". An unknown number gives null.
    ucoServizioPagoPA* riga(int n) {
        return finestra_->findChild<ucoServizioPagoPA*>(n == 0 ? u"ucoServizioBase"_s
                                                               : u"ucoServizio%1"_s.arg(n));
    }
    QLineEdit* casella(ucoServizioPagoPA* r, const char* nome) {
        return r->findChild<QLineEdit*>(QString::fromLatin1(nome));
    }
    // Fills a whole row with values that pass the checks, except for what the caller varies. The
    // kind is set through the row's own setter, and left out it is empty.
    void servizio(int n, const QString& cod, const QString& gest, const QString& tipo = {}) {
        ucoServizioPagoPA* r = riga(n);
        scrivi(casella(r, "txtCodServizio"), cod);
        scrivi(casella(r, "txtIdGestionale"), gest);
        scrivi(casella(r, "txtApplicationCode"), u"01"_s);
        scrivi(casella(r, "txtAuxDigit"), u"0"_s);
        r->Tipo(tipo);
    }
    // The items in the order shown, so comparisons also fix the order of the services.
    QStringList voci(const char* combo) {
        QStringList out;
        QComboBox* c = w<QComboBox>(combo);
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    // The column name is joined into the SQL and cannot be bound, so pass only literal names from
    // the tests. A NULL column reads as an empty string.
    QString salvato(const QString& campo) {
        return c().scalar(u"SELECT "_s + campo + u" FROM PagoPaCfg"_s).toString();
    }

    // Members are destroyed from the last to the first: the window would go before the prompt, the
    // body and the run it may still use. Keep this order when adding a member.
    testing_run::RunDiProva run_;
    std::unique_ptr<prova::EnteProva> ente_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<frmPagoPA> finestra_;
};

using ucoServizioPagoPA_ = FinestraPagoPA;

// The row's checks, its kinds and the counter-account chosen by F9.
TEST_P(ucoServizioPagoPA_, ChecksKindsAndTheCounterAccount) {
    // The row is tested alone, without the PagoPA window, but it must be shown to take focus and
    // keys.
    ucoServizioPagoPA r;
    r.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&r));
    const struct {
        const char* cod;
        const char* aux;
        const char* atteso;
    } casi[] = {{"123456", "0", "Codice servizio non corretto!\r\n"},
                {"1234567", "3", ""},
                {"1234567", "1", "AuxDigit non corretto!\r\n"},
                {"1234567", "", "AuxDigit non corretto!\r\n"}};
    for (const auto& k : casi) {
        SCOPED_TRACE(k.cod + std::string(" ") + k.aux);
        r.CodiceServizo(QString::fromLatin1(k.cod));
        r.ApplicationCode(u"01"_s);
        r.IdGestionale(u"07"_s);
        r.AuxDigit(QString::fromLatin1(k.aux));
        QString msg;
        // The result and the message must agree: true exactly when nothing was written into msg.
        EXPECT_EQ(r.Controlli(msg), QString::fromLatin1(k.atteso).isEmpty());
        EXPECT_EQ(msg, QString::fromLatin1(k.atteso));
    }
    // A text already there makes the check fail.
    QString prima = u"x"_s;
    EXPECT_FALSE(r.Controlli(prima));
    // Digits only, as many as the code has.
    auto* cod = r.findChild<QLineEdit*>(u"txtCodServizio"_s);
    cod->clear();
    cod->setFocus();
    // The letter is dropped and the eighth digit finds no room, so 12a345678 leaves 1234567.
    utente::digita(u"12a345678"_s);
    EXPECT_EQ(r.CodiceServizo(), u"1234567"_s);

    // An unknown kind is reported with its own text and leaves the row without a kind. The empty
    // kind and AGG that follow are accepted without a message.
    r.Tipo(u"XYZ"_s);
    EXPECT_EQ(prompt_->last(), u"Tipo servizio non corrispondente all'elenco dei valori disponibili! XYZ"_s);
    EXPECT_TRUE(r.Tipo().isEmpty());
    prompt_->clear();
    r.Tipo(QString());
    r.Tipo(u"AGG"_s);
    EXPECT_EQ(r.Tipo(), u"AGG"_s);
    EXPECT_TRUE(prompt_->texts().isEmpty());

    auto* pdc = r.findChild<QLineEdit*>(u"txtPdc"_s);
    pdc->setFocus();
    // F9 goes through the picker of SetUp. The box shows code and description, while Pdc() gives
    // only the code 300.1.2. Delete must empty both, so no code stays behind an empty box.
    utente::premi(Qt::Key_F9);
    utente::attendi();
    EXPECT_EQ(pdc->text(), u"300.1.2 - Incassi PagoPA"_s);
    EXPECT_EQ(r.Pdc(), u"300.1.2"_s);
    utente::premi(Qt::Key_Delete);
    EXPECT_TRUE(pdc->text().isEmpty());
    EXPECT_TRUE(r.Pdc().isEmpty());
}

using ConfigurazionePagoPA = FinestraPagoPA;

// Behind the service password; the rows checked in order (only those with a
// code); the choices of the other tabs; the stored text refused at its column.
TEST_P(ConfigurazionePagoPA, OpenedBehindThePasswordAndSavedWithItsChecks) {
    configura();
    frmPagoPA& f = apri();
    // A wrong password ends the command silently.
    prompt_->type(u"sbagliata"_s);
    f.activateWindow();
    utente::premi(Qt::Key_X, Qt::AltModifier);
    EXPECT_FALSE(schede()->isTabVisible(frmPagoPA::Configurazione));
    apriConfigurazione();
    ASSERT_TRUE(schede()->isTabVisible(frmPagoPA::Configurazione));
    EXPECT_EQ(schede()->currentIndex(), int(frmPagoPA::Configurazione));
    auto* salva = w<QPushButton>("cmdSalvaConfigurazione");
    EXPECT_TRUE(salva->isVisible());
    EXPECT_EQ(riga(0)->Caption(), u"Servizio Base"_s);
    EXPECT_EQ(casella(riga(0), "txtCodServizio")->text(), u"7654321"_s);

    // Service 2 empty, service 3 with six digits: only 3 is checked.
    w<QCheckBox>("chkPosizioniSpontanee")->click();
    ASSERT_TRUE(riga(3)->Enabled());
    servizio(3, u"123456"_s, u"05"_s, u"AGG"_s);
    prompt_->clear();
    // The whole list is compared, so a message for the empty service 2 would fail the test. The
    // refused save leaves the tab open with what was typed.
    utente::clicca(salva);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Servizio 3\r\nCodice servizio non corretto!\r\n"_s});
    EXPECT_TRUE(schede()->isTabVisible(frmPagoPA::Configurazione));

    // Mended, with service 1 of kind SPO: saved, the tab goes, the choices follow.
    servizio(3, u"1234567"_s, u"05"_s, u"AGG"_s);
    // The kind decides where a service is offered. The SPO service appears in cmbServizioRisc and
    // is left out of the other two choices, while AGG appears in all three.
    servizio(1, u"2345678"_s, u"04"_s, u"SPO"_s);
    utente::clicca(salva);
    EXPECT_FALSE(schede()->isTabVisible(frmPagoPA::Configurazione))
        << prompt_->texts().join(u'|').toStdString();
    QString abilita;
    // The column holds tagged text, so the switch is read back by its tag and not compared as a
    // whole.
    ASSERT_TRUE(Condivisa::LeggiTag(salvato(u"PagoPaPosizioniSpontanee"_s), u"Abilita"_s, abilita));
    EXPECT_EQ(abilita, u"1"_s);
    EXPECT_EQ(voci("cmbServizioRisc"), (QStringList{u"7654321"_s, u"2345678"_s, u"1234567"_s}));
    EXPECT_EQ(voci("cmbServizioRic"), (QStringList{u"7654321"_s, u"1234567"_s}));
    EXPECT_EQ(voci("cmbServizio"), (QStringList{u"7654321"_s, u"1234567"_s}));
    // The item carries the management id as a number beside the visible code: "05" typed in row 3
    // becomes 5.
    EXPECT_EQ(w<QComboBox>("cmbServizioRic")->itemData(1).toInt(), 5);
    // The first ten characters are the ISO date, so the time of day plays no part in the
    // comparison.
    EXPECT_EQ(QDate::fromString(salvato(u"PagoPaModDate"_s).left(10), Qt::ISODate), QDate(2025, 6, 2));

    // Further services off: Abilita "0", only the base service offered.
    apriConfigurazione();
    // The box was ticked by the first save, so this click unticks it. Services 1 and 3 must then
    // leave every choice.
    w<QCheckBox>("chkPosizioniSpontanee")->click();
    EXPECT_FALSE(riga(1)->Enabled());
    utente::clicca(salva);
    ASSERT_TRUE(Condivisa::LeggiTag(salvato(u"PagoPaPosizioniSpontanee"_s), u"Abilita"_s, abilita));
    EXPECT_EQ(abilita, u"0"_s);
    for (const char* combo : {"cmbServizioRisc", "cmbServizioRic", "cmbServizio"})
        EXPECT_EQ(voci(combo), QStringList{u"7654321"_s}) << combo;

    // A wrong copy address, then a text longer than its column: nothing saved.
    apriConfigurazione();
    scrivi(w<QLineEdit>("txtPagoPaEmailCC"), u"non-un-indirizzo"_s);
    prompt_->clear();
    utente::clicca(salva);
    EXPECT_EQ(prompt_->last(), u"Indirizzo email in copia errato!"_s);
    w<QLineEdit>("txtPagoPaEmailCC")->clear();
    // One character more than the column takes. The text is set directly here, and the save itself
    // has to refuse it.
    w<QLineEdit>("txtPagoPaAccount")->setText(QString(101, u'a'));
    utente::clicca(salva);
    EXPECT_EQ(prompt_->last(),
              u"Il testo del campo PagoPaAccount supera la lunghezza massima di 100 caratteri!"_s);
    // Still empty: the refused save wrote nothing, not even a shortened text.
    EXPECT_TRUE(salvato(u"PagoPaAccount"_s).isEmpty());
    EXPECT_TRUE(schede()->isTabVisible(frmPagoPA::Configurazione));

    // A window on an earlier year keeps the stored modification date.
    c().exec(u"UPDATE PagoPaCfg SET PagoPaModDate = ?"_s, {QDate(2025, 1, 10).startOfDay()});
    w<QLineEdit>("txtPagoPaAccount")->setText(u"Avvisi"_s);
    // Only the engine's year changes, the window stays open. The account text is saved as usual,
    // while the date of 10 January set by hand must survive. In the first save, with the year
    // 2025, the date was renewed.
    f.motore().Anno = 2024;
    utente::clicca(salva);
    EXPECT_EQ(salvato(u"PagoPaAccount"_s), u"Avvisi"_s);
    EXPECT_EQ(QDate::fromString(salvato(u"PagoPaModDate"_s).left(10), Qt::ISODate), QDate(2025, 1, 10));
}

// A new body: the missing node parameters are named with the tab where they are
// typed, the empty service choice says where services are set, "Strumenti" is
// greyed; the parameters typed in the tab and saved switch every item on and
// fill the choice.
TEST_P(ConfigurazionePagoPA, ANewBodyTypesTheNodeInTheConfigurationTab) {
    // No configura() before this, so the window opens on a body with no node parameters at all.
    frmPagoPA& f = apri();
    QString messaggio;
    // Other messages may be shown while opening, so the one wanted is picked out by its fixed
    // beginning.
    for (const QString& t : prompt_->texts())
        if (t.startsWith(claPagoPaCfg::kMsgParametri)) messaggio = t;
    for (const char* parte : {"finestra Pago PA, scheda \"Configurazione Servizio\"", "Alt+X",
                              "\"Cod. Ente Creditore\"", "\"Server SFTP\"", "\"Private Key\""})
        EXPECT_TRUE(messaggio.contains(QString::fromUtf8(parte))) << parte << ": " << messaggio.toStdString();
    auto* scelta = w<QComboBox>("cmbServizio");
    EXPECT_EQ(scelta->count(), 0);
    EXPECT_TRUE(scelta->placeholderText().contains(u"scheda \"Configurazione Servizio\""_s))
        << scelta->placeholderText().toStdString();
    EXPECT_FALSE(f.voce(u"mnuStrumenti"_s)->isEnabled());

    apriConfigurazione();
    ASSERT_TRUE(schede()->isTabVisible(frmPagoPA::Configurazione));
    // Fills the fields named in the message together with the base service, user and password, so
    // the save has nothing left to refuse.
    scrivi(w<QLineEdit>("txtPagoPaCodEnte"), u"1234567"_s);
    servizio(0, u"7654321"_s, u"01"_s);
    scrivi(w<QLineEdit>("txtPagoPaFtpServer"), u"nodo.example"_s);
    scrivi(w<QLineEdit>("txtPagoPaFtpUser"), u"ente"_s);
    scrivi(w<QLineEdit>("txtPagoPaFtpPassword"), u"segreta"_s);
    scrivi(w<QLineEdit>("txtPagoPaSFtpKey"), u"chiave"_s);
    prompt_->clear();
    utente::clicca(w<QPushButton>("cmdSalvaConfigurazione"));
    EXPECT_FALSE(schede()->isTabVisible(frmPagoPA::Configurazione))
        << prompt_->texts().join(u'|').toStdString();
    // An accepted save says nothing, not even about parameters still missing.
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(salvato(u"PagoPaFtpServer"_s), u"nodo.example"_s);
    // Checked on the same window without reopening it: the save itself must refresh the menus and
    // the service choice.
    EXPECT_TRUE(f.voce(u"mnuStrumenti"_s)->isEnabled());
    for (const char* voce : {"mnuGeneraPD", "mnuControllaVersamenti", "mnuAggiornaPD"})
        EXPECT_TRUE(f.voce(QString::fromLatin1(voce))->isEnabled()) << voce;
    EXPECT_EQ(voci("cmbServizio"), QStringList{u"7654321"_s});
    EXPECT_TRUE(scelta->placeholderText().isEmpty());
}

// The node's web service switched on makes every generated flow a web-service
// one: the generation tab's own "Usa WS", which the generation reads, is ticked
// and locked when the window opens with it and as soon as the configuration
// tab saves it; without it the box is the user's, unticked.
TEST_P(ConfigurazionePagoPA, TheWebServiceOptionTicksTheGenerationsBox) {
    configura();
    // Searches again at each call, because apri() replaces the window and a stored pointer would
    // outlive its box.
    const auto scatola = [this] {
        return finestra_->findChild<ucoGeneraPosizioni*>(u"ucoGeneraPosizioni"_s)
            ->findChild<QCheckBox*>(u"chkUsaWS"_s);
    };
    // Both stored values must tick and lock the box. Each round saves first and opens afterwards,
    // since the box is set from the stored option.
    for (const QString& opzione : {u"T"_s, u"P"_s}) {
        SCOPED_TRACE(opzione.toStdString());
        claPagoPaCfg k;
        (void)k.Load(true, &c());
        k.PagoPaFlagWS = opzione;
        ASSERT_FALSE(k.Save(&c()));
        apri();
        EXPECT_TRUE(scatola()->isChecked());
        EXPECT_FALSE(scatola()->isEnabled());
    }
    claPagoPaCfg k;
    (void)k.Load(true, &c());
    // The option is still P from the last round, so it is emptied to show the box free again in a
    // new window.
    k.PagoPaFlagWS.clear();
    ASSERT_FALSE(k.Save(&c()));
    apri();
    EXPECT_FALSE(scatola()->isChecked());
    EXPECT_TRUE(scatola()->isEnabled());
    // Chosen in the configuration tab and saved: at once.
    apriConfigurazione();
    ASSERT_TRUE(schede()->isTabVisible(frmPagoPA::Configurazione));
    auto* ws = w<QComboBox>("cmbPagoPaFlagWS");
    // Chosen by its visible text, which the save stores as "T". The same window must then tick and
    // lock the box.
    ws->setCurrentIndex(ws->findText(u"Abilita tutto"_s));
    utente::clicca(w<QPushButton>("cmdSalvaConfigurazione"));
    ASSERT_FALSE(schede()->isTabVisible(frmPagoPA::Configurazione))
        << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(salvato(u"PagoPaFlagWS"_s), u"T"_s);
    EXPECT_TRUE(scatola()->isChecked());
    EXPECT_FALSE(scatola()->isEnabled());
}

// The SMTP password of the menu: more than seven characters.
TEST_P(ConfigurazionePagoPA, TheSmtpPasswordChange) {
    configura();
    frmPagoPA& f = apri();
    QAction* voce = f.voce(u"mnuAggPwdSMTP"_s);
    ASSERT_TRUE(voce->isVisible());
    // The two sides of the limit: seven characters are refused, eight are stored.
    for (const auto& [password, accettata] :
         {std::pair{u"1234567"_s, false}, std::pair{u"12345678"_s, true}}) {
        SCOPED_TRACE(password.toStdString());
        prompt_->answer(Answer::Yes).type(password);
        // Clears the texts already shown, while the answer and the password queued just above stay
        // ready. After the loop the texts are therefore those of the accepted round alone.
        prompt_->clear();
        voce->trigger();
        claPagoPaCfg k;
        (void)k.Load(true, &c());
        // Read back from the database: the refused password must not have been stored, the
        // accepted one must match exactly.
        EXPECT_EQ(k.PagoPaSmtpPassword == password, accettata);
        EXPECT_EQ(prompt_->texts().contains(u"Password non valida!"_s), !accettata);
    }
    EXPECT_TRUE(prompt_->texts().first().startsWith(
        u"Vuoi aggiornare la password dell'account SMTP avvisi@ente.it"_s));
}

// The load: the node test mode by FTP on 21, the excluded IUVs, the options off
// when the note cannot be read.
TEST_P(ConfigurazionePagoPA, TheSwitchesOfTheLoad) {
    configura();
    // Of the two excluded pieces "01" is dropped and "0125" stays. DelScadute gives the number 10
    // and makes its own menu item visible.
    nota(u"<EscludiIUV>01|0125<DelScadute>10"_s);
    // Written before apri(), because the window reads the switch and the test server while
    // loading. The node then uses plain FTP on port 21 in place of SFTP.
    Impostazioni::scrivi(u"Options"_s, u"DebugPagoPA"_s, true);
    Impostazioni::scrivi(u"PagoPA"_s, u"ServerTest"_s, u"localhost"_s);
    Impostazioni::scrivi(u"PagoPA"_s, u"UtenteTest"_s, u"prova"_s);
    Impostazioni::scrivi(u"PagoPA"_s, u"PasswordTest"_s, u"x"_s);
    frmPagoPA& f = apri();
    const PagoPA::MotorePagoPA& m = f.motore();
    EXPECT_FALSE(m.Nodo.Connessione.flSFTP);
    EXPECT_EQ(m.Nodo.Connessione.Porta, 21);
    EXPECT_EQ(m.EscludiIUV, QStringList{u"0125"_s});
    EXPECT_TRUE(m.flDelScadute);
    EXPECT_EQ(m.DelScadute, 10);
    EXPECT_TRUE(f.voce(u"mnuEliminaPdScadute"_s)->isVisible());
    EXPECT_FALSE(f.voce(u"mnuEliminaPdNonValide"_s)->isVisible());
    // The tenth piece takes everything that follows it: the nine single letters drop out and
    // JJJ|KKK stays as one entry.
    EXPECT_EQ(PagoPA::LeggiEscludiIUV(u"A|B|C|D|E|F|G|H|I|JJJ|KKK"_s), QStringList{u"JJJ|KKK"_s});
    // A note that cannot be read: every option word off.
    c().exec(u"DROP TABLE Abilitazioni"_s);
    // Reads the options again on the engine already loaded, now without the table. The failed read
    // must leave the words off and not stop the program. It comes last because the table is gone
    // for the rest of the test.
    f.motore().LeggiOpzioni();
    EXPECT_FALSE(f.motore().Opzioni.NoTastoInvia);
    EXPECT_FALSE(f.motore().Opzioni.AlboEsterno);
}

using frmPagoPA_ = FinestraPagoPA;

TEST_P(frmPagoPA_, ThePagoPAOnlyEditionIsSetUpWhenTheShellAsks) {
    configura();
    // Must be set before apri(), which then skips the initial settings. With body 0 the window
    // stays without setup and its toolbar is empty.
    Globale::Run().FlSoloPagoPA = true;
    Globale::Run().AziendaCorrente = 0;
    frmPagoPA& f = apri();
    EXPECT_FALSE(f.impostata());
    EXPECT_TRUE(f.barra()->actions().isEmpty());
    Globale::Run().AziendaCorrente = 1;
    Globale::Ente().RagSoc = u"Ordine di Vetrana"_s;
    // Plays the shell's part once a body is chosen: the engine is prepared again for that body,
    // and only then the window is set up. The title takes the name from RagSoc.
    Globale::PreparaFinestraPagoPA(f.motore());
    f.ImpostazioniIniziali();
    EXPECT_TRUE(f.impostata());
    EXPECT_TRUE(f.windowTitle().startsWith(u"Versamo - Anno 2025 - versione "_s))
        << f.windowTitle().toStdString();
    EXPECT_TRUE(f.windowTitle().endsWith(u" - Ordine di Vetrana"_s));
    EXPECT_TRUE(f.voce(u"mnuTabelle"_s)->isVisible());
    EXPECT_FALSE(f.voce(u"mnuCfgSpontanee"_s)->isVisible());
    f.MostraScheda(frmPagoPA::Genera);
    EXPECT_TRUE(visibile(u"Elabora"_s));
    EXPECT_FALSE(visibile(u"Calcola"_s));
    // apri() decides by this flag whether to set the window up, so it is put back to the value the
    // other tests expect.
    Globale::Run().FlSoloPagoPA = false;
}

// MostraScheda keeps the payments and the activity tabs; leaving the
// configuration tab hides it.
TEST_P(frmPagoPA_, TheTabsThatStayAndTheConfigurationThatGoes) {
    configura();
    frmPagoPA& f = apri();
    // For each tab shown the other changing ones must be hidden. With 1 in front, tabs 0, 3 and 5
    // are gone, while payments and activity remain.
    for (int n : {0, 1, 5}) {
        f.MostraScheda(n);
        EXPECT_EQ(schede()->currentIndex(), n);
        EXPECT_TRUE(schede()->isTabVisible(frmPagoPA::Rendicontazione));
        EXPECT_TRUE(schede()->isTabVisible(frmPagoPA::Monitor));
        for (int altra : {0, 1, 3, 5})
            if (altra != n) {
                EXPECT_FALSE(schede()->isTabVisible(altra)) << n << " " << altra;
            }
    }
    apriConfigurazione();
    ASSERT_EQ(schede()->currentIndex(), int(frmPagoPA::Configurazione));
    QTabBar* barra = schede()->tabBar();
    // A real click on the tab bar, so the page changes the way it does for a user and the window
    // has to react by itself. The save button must go together with its tab.
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(frmPagoPA::Monitor).center());
    EXPECT_EQ(schede()->currentIndex(), int(frmPagoPA::Monitor));
    EXPECT_FALSE(schede()->isTabVisible(frmPagoPA::Configurazione));
    EXPECT_FALSE(w<QPushButton>("cmdSalvaConfigurazione")->isVisible());
}

// The toolbar of tab 0 by the print right and the option word NoTastoInvia;
// the caption of "EsportaPT"; the payments tab's buttons by the rights.
TEST_P(frmPagoPA_, TheToolbarByRightsAndOptions) {
    configura();
    // Each case lists only the buttons it is about. Comparing the first two shows what the print
    // right governs, and the third hides Invia by the option word while TestInvia stays.
    const struct {
        bool stampa;
        const char* nota;
        QStringList visibili;
        QStringList nascosti;
    } casi[] = {
        {true,
         "",
         {u"Trova"_s, u"Excel"_s, u"LinkPD"_s, u"Invia"_s, u"TestInvia"_s, u"Avviso"_s, u"EsportaPT"_s,
          u"Pubblica"_s},
         {u"Bollettino"_s, u"Genera"_s}},
        {false,
         "",
         {u"Trova"_s, u"Pubblica"_s},
         {u"Avviso"_s, u"Excel"_s, u"LinkPD"_s, u"EsportaPT"_s, u"Invia"_s, u"TestInvia"_s}},
        {true, "NoTastoInvia", {u"TestInvia"_s, u"Avviso"_s}, {u"Invia"_s}},
    };
    for (const auto& k : casi) {
        SCOPED_TRACE(std::string(k.stampa ? "print " : "no print ") + k.nota);
        nota(QString::fromLatin1(k.nota));
        // The server for the notices and the three boxes below are the same in every case, so a
        // difference between cases comes only from the right or the note.
        c().exec(u"UPDATE PagoPaCfg SET PagoPaFtpServerAvv = 'avvisi.example'"_s);
        // Only the last right varies between the cases, the first four are always granted.
        frmPagoPA& f = apri(claAutorizzazione(true, true, true, true, k.stampa));
        for (const char* chk : {"chkAvvisiDaInviare", "chkPdDaIncassare", "chkAvvisiDaPubblicare"})
            w<QCheckBox>(chk)->setChecked(true);
        // Called explicitly so that the buttons are worked out again with the boxes now ticked.
        f.ImpostaToolbar();
        for (const QString& p : k.visibili) EXPECT_TRUE(visibile(p)) << p.toStdString();
        for (const QString& p : k.nascosti) EXPECT_FALSE(visibile(p)) << p.toStdString();
    }
    // From here on finestra_ is the window of the last case, with the print right and
    // NoTastoInvia.
    EXPECT_EQ(finestra_->pulsante(u"EsportaPT"_s)->text(), u"Postalizzazion"_s);
    EXPECT_EQ(finestra_->pulsante(u"LinkPD"_s)->toolTip(), u"Apri posizione/ricevuta su Plug & Pay"_s);
    finestra_->MostraScheda(frmPagoPA::Rendicontazione);
    EXPECT_TRUE(visibile(u"Contabilizza"_s));
    EXPECT_FALSE(visibile(u"EsportaExtAlbo"_s));
    finestra_->MostraScheda(frmPagoPA::Monitor);
    // The activity tab has no commands of its own, so no action at all may remain visible,
    // whatever its name.
    for (QAction* a : finestra_->barra()->actions())
        EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
}

TEST_P(frmPagoPA_, MissingNodeParametersDisableEveryMenuItemButTheImport) {
    configura(false);
    frmPagoPA& f = apri();
    // A copy of the messages shown while opening, because the later configura() clears the prompt.
    const QStringList mostrati = prompt_->texts();
    EXPECT_TRUE(std::any_of(mostrati.begin(), mostrati.end(), [](const QString& t) {
        return t.startsWith(claPagoPaCfg::kMsgParametri);
    })) << mostrati.join(u'|').toStdString();
    // Goes through all the actions of the window and keeps those named as menu items, so a new
    // menu item falls under the rule without being listed here. Toolbar actions are passed over.
    for (QAction* a : f.findChildren<QAction*>()) {
        const QString n = a->objectName();
        if (!n.startsWith(u"mnu"_s)) continue;
        EXPECT_EQ(a->isEnabled(), n == u"mnuImportaPrec"_s) << n.toStdString();
    }
    EXPECT_FALSE(f.voce(u"mnuStrumenti"_s)->isEnabled());
    configura(true);
    // Completing the parameters in the database is not enough: this call makes the open window
    // read them again and enable its menus.
    f.ImpostaControlli();
    EXPECT_TRUE(f.voce(u"mnuControllaVersamenti"_s)->isEnabled());
}

TEST_P(frmPagoPA_, ClosingDuringABulkSendingAsksFirst) {
    configura();
    frmPagoPA& f = apri();
    // Set by hand in place of a real sending, since closing looks only at this flag.
    f.flInvioAvvisi = true;
    // With No the close is refused and the window stays. With Yes, asked again at the next
    // attempt, it closes.
    prompt_->answer(Answer::No);
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(prompt_->last(), u"Attenzione, vuoi interrompere l'invio degli avvisi di pagamento?"_s);
    prompt_->answer(Answer::Yes);
    f.close();
    EXPECT_FALSE(f.isVisible());
}

using ManutenzionePagoPAFinestra = FinestraPagoPA;

// Alt+Y on the payments tab: the service password every time, the question,
// one duplicate of the working year removed and the count said.
TEST_P(ManutenzionePagoPAFinestra, DuplicatesRemovedBehindThePassword) {
    configura();
    c().exec(u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, flWS) VALUES (1, 'R', 'E', ?, 0)"_s,
             {QDateTime(QDate(2025, 2, 1), QTime(0, 0))});
    c().exec(
        u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, Importo, ImportoRiscosso, ImportoPN, IUV, "
        u"flRiscosso, "
        u"flDaCancellare, flStornato, flPubblicato, flInviato) VALUES (10, NULL, ?, 0, 0, 'IUV10', 0, 0, 0, 0, 0)"_s,
        {QVariant::fromValue(Amount::fromUnits(50))});
    // Two payments alike in everything but their id: same row, IUV, receipt, amount and date. One
    // of them is the duplicate. Their date falls in 2025, the year the window works on.
    for (int id : {1, 2})
        c().exec(
            u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, IdPagoPaRiga, ImportoPagato, "
            u"ImportoPN, "
            u"IUV, NumeroAvviso, DataPagamento, IdRiscossione, Stato, flChiuso) VALUES (?, 1, 10, ?, 0, "
            u"'IUV10', "
            u"'AV', ?, 'RIS1', 'E', 0)"_s,
            {id, QVariant::fromValue(Amount::fromUnits(50)), QDateTime(QDate(2025, 2, 5), QTime(0, 0))});
    frmPagoPA& f = apri();
    // The shortcut is tried with the payments tab in front, where the command belongs.
    f.MostraScheda(frmPagoPA::Rendicontazione);
    prompt_->clear();
    // Each call needs its password, and where it gets that far its answer, queued beforehand.
    const auto altY = [&] {
        f.activateWindow();
        utente::premi(Qt::Key_Y, Qt::AltModifier);
        utente::attendi();
    };
    // A wrong password: nothing asked, nothing removed.
    prompt_->type(u"sbagliata"_s);
    altY();
    const QString password = u"Inserire la password"_s;
    // The complete list shows that the command stopped at the password, before the question and
    // without an error message.
    EXPECT_EQ(prompt_->texts(), QStringList{password});
    EXPECT_EQ(c().scalar(u"SELECT COUNT(*) FROM PagoPaVersamenti"_s).toInt(), 2);

    prompt_->clear();

    prompt_->type(u"servizio1"_s);
    prompt_->answer(Answer::Yes);
    altY();
    EXPECT_EQ(prompt_->texts(), (QStringList{password, u"Confermi l'eliminazione dei versamenti doppi?"_s,
                                             u"1 versamenti doppi eliminati!"_s}));
    // One payment of the pair must survive, so the removal takes the copy and not both.
    EXPECT_EQ(c().scalar(u"SELECT COUNT(*) FROM PagoPaVersamenti"_s).toInt(), 1);
    // The right password has also switched the service mode on. The next Alt+Y shows that even
    // this does not spare the password.
    EXPECT_TRUE(f.flServizio);

    // The duplicates always ask the password again.
    prompt_->clear();
    prompt_->type(u"servizio1"_s);
    prompt_->answer(Answer::No);
    altY();
    // After No the list ends at the question, without a count.
    EXPECT_EQ(prompt_->texts(), (QStringList{password, u"Confermi l'eliminazione dei versamenti doppi?"_s}));
}

// The aliases give one fixture four suite names, and GoogleTest needs an instantiation for each. A
// new alias with tests needs its own line here, or those tests do not run.
INSTANTIATE_TEST_SUITE_P(Kinds, ucoServizioPagoPA_, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, ConfigurazionePagoPA, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, frmPagoPA_, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, ManutenzionePagoPAFinestra, SORVANE_BOTH_KINDS, KindName());

}  // namespace
