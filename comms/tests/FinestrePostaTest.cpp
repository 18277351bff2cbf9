// The mail windows at the keyboard: the account parameters (and their save in
// the body's settings), the compose window's attachments and HTML preview.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "common/security/Segreti.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/ScriptedPrompt.h"
#include "comms/claEmail.h"
#include "comms/frmEmail.h"
#include "comms/frmHTML.h"
#include "comms/frmParametri.h"
#include "comms/widgets/ServiziFinestreComunicazioni.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>

using namespace Qt::StringLiterals;

namespace {

// Replaces the text of a box as a user does: focus, select all, type.
void scriviIn(QWidget* finestra, const char* nome, const QString& testo) {
    // A fatal assertion in a void helper ends only the helper. When the name is not found, the
    // calling test goes on with the box as it was, and its own checks then fail.
    auto* box = finestra->findChild<QLineEdit*>(QString::fromLatin1(nome));
    ASSERT_NE(box, nullptr) << nome;
    box->setFocus();
    utente::attendi();
    // The old text is deleted before typing because `testo` may be empty. Typing nothing over a
    // selection would leave the old text, so a box holding "25" would still read "25" in the case
    // that expects port 0.
    utente::premi(Qt::Key_A, Qt::ControlModifier);
    utente::premi(Qt::Key_Backspace);
    utente::digita(testo);
}

// Common ground for the window tests. `SetUp` runs before each test body, so the application
// exists by the time a body builds its first widget, which Qt requires. The scripted prompt lives
// as long as the test and records the messages the windows raise.
class FinestrePosta : public ::testing::Test {
  protected:
    void SetUp() override { testing_app::assicuraApplicazione(); }
    UseScriptedPrompt prompt_;
};

// The fixture bears the same name as the window it tests. Inside the test bodies the bare name
// means this fixture, so the window has to be written `::frmParametri`.
class frmParametri : public FinestrePosta {};

TEST_F(frmParametri, ThePortTakesItsLeadingDigitsAndEachKindItsPage) {
    // Text typed in the port box and the number expected back. "587x" gives 587 because reading
    // stops at the first character that is not a digit, and an empty box gives 0.
    const struct {
        const char* digitato;
        int porta;
    } casi[] = {{"", 0}, {"587x", 587}, {"465", 465}};
    for (const auto& c : casi) {
        ::frmParametri f;
        f.SmtpAccount = u"Account Email Ente"_s;
        f.SmtpPorta = 25;
        // The fields are set before this call because it carries them into the boxes: the port 25
        // set above is read back from `txtPorta` below.
        f.CaricaDati();
        f.show();
        EXPECT_EQ(f.windowTitle(), u"Parametri SMTP"_s);
        EXPECT_EQ(f.findChild<QLineEdit*>(u"txtPorta"_s)->text(), u"25"_s);
        EXPECT_FALSE(f.findChild<QLineEdit*>(u"txtAccount"_s)->isEnabled());
        EXPECT_EQ(f.findChild<QLineEdit*>(u"txtPassword"_s)->echoMode(), QLineEdit::Password);
        scriviIn(&f, "txtPorta", QString::fromLatin1(c.digitato));
        utente::clicca(f.findChild<QPushButton*>(u"cmdConferma"_s));
        // Confirming sets `flConferma`, closes the window and writes the boxes back to the public
        // fields, which stay readable because the window object is still alive.
        EXPECT_TRUE(f.flConferma);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.SmtpPorta, c.porta) << c.digitato;
    }
    // The credentials: without IdEnte for kind 1, with it for kind 2.
    for (int tipo : {1, 2}) {
        ::frmParametri f;
        f.TipoOperazione = tipo;
        f.Utente = u"utente"_s;
        f.IdEnte = u"E1"_s;
        f.CaricaDati();
        f.show();
        EXPECT_EQ(f.windowTitle(), tipo == 1 ? u"Credenziali di accesso"_s : u"Parametri API Vendamo"_s);
        // `isVisible` also depends on the parents, so for kind 2 this shows that the page holding
        // the box is the one on view, not just that the box is not hidden.
        EXPECT_EQ(f.findChild<QLineEdit*>(u"txtIdEnte"_s)->isVisible(), tipo == 2);
        EXPECT_FALSE(f.findChild<QTabWidget*>(u"tabParametri"_s)->isTabVisible(0));
        scriviIn(&f, "txtPasswordCredenziali", u"nuova"_s);
        utente::clicca(f.findChild<QPushButton*>(u"cmdConferma"_s));
        EXPECT_EQ(f.Utente, u"utente"_s);
        EXPECT_EQ(f.Password, u"nuova"_s);
        // For kind 1 the "E1" given beforehand comes back empty after the confirm, so a caller
        // cannot count on `IdEnte` surviving a credentials request. `Utente`, left untouched,
        // returns as it was.
        EXPECT_EQ(f.IdEnte, tipo == 1 ? QString() : u"E1"_s);
    }
    // Closed without confirming: nothing confirmed.
    ::frmParametri f;
    f.CaricaDati();
    f.show();
    utente::premi(Qt::Key_Escape);
    EXPECT_FALSE(f.flConferma);
}

// The body's accounts edited from the service the other windows call.
TEST_F(frmParametri, TheConfirmedPecAccountIsSavedWithItsPasswordEncrypted) {
    QTemporaryDir dir;
    prova::EnteProva ente(DbKind::File, 2024);
    Globale::Run().DbPath = dir.filePath(u"Ditte.db"_s);
    // Opening for writing is enough to create an empty Ditte.db. The temporary QFile closes it at
    // the end of the statement.
    QFile(Globale::Run().DbPath).open(QIODevice::WriteOnly);
    ente.c().exec(
        u"UPDATE Ente SET PecServer = 'pec.vecchio.it', PecPorta = 0, SmtpServer = 'smtp.ente.it'"_s);
    // The body is loaded after the UPDATE, so the record in memory holds the old server names that
    // the window is expected to show.
    ASSERT_EQ(Globale::Ente().Load(), claEnte::EsitoLoad::Caricato);
    Servizi::InUso<ServiziComunicazioni> uso(std::make_shared<ServiziFinestreComunicazioni>());
    QString titolo, intestazione, server;
    // The handler is set up before the call that opens the window, since that call does not return
    // until the window closes. What the window showed is copied into local variables, to be
    // compared once it is gone.
    utente::quandoModale([&](QWidget* w) {
        titolo = w->windowTitle();
        intestazione = w->findChild<QLineEdit*>(u"txtAccount"_s)->text();
        server = w->findChild<QLineEdit*>(u"txtServer"_s)->text();
        EXPECT_TRUE(w->findChild<QCheckBox*>(u"chkSSL"_s)->isChecked());
        scriviIn(w, "txtServer", u"pec.nuovo.it"_s);
        scriviIn(w, "txtPassword", u"Pec segreta 1!"_s);
        scriviIn(w, "txtPorta", u"465"_s);
        scriviIn(w, "txtCCN", u"copia@pec.it"_s);
        utente::clicca(w->findChild<QPushButton*>(u"cmdConferma"_s));
    });
    ::claEmail e;
    // The result is false here after a confirm, and false again below after Escape. It does not
    // tell the two apart, so the test reads the table to learn what was saved.
    EXPECT_FALSE(e.AggiornaParamAccount(true));
    EXPECT_EQ(titolo, u"Parametri SMTP"_s);
    EXPECT_EQ(intestazione, u"Account PEC Ente"_s);
    EXPECT_EQ(server, u"pec.vecchio.it"_s);
    db::Query q = ente.c().query(u"SELECT PecServer, PecPorta, PecCC, PecPassword, SmtpServer FROM Ente"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), u"pec.nuovo.it"_s);
    EXPECT_EQ(q.value(1).toInt(), 465);
    EXPECT_EQ(q.text(2), u"copia@pec.it"_s);
    // The password is encrypted only in the table. The record in memory keeps it in clear, as the
    // check on `PecPassword` below shows.
    EXPECT_TRUE(Segreti::IsCifrato(q.text(3)));
    EXPECT_FALSE(q.text(3).contains(u"segreta"_s));
    // Confirming the PEC account leaves the ordinary SMTP columns alone.
    EXPECT_EQ(q.text(4), u"smtp.ente.it"_s);
    EXPECT_EQ(Globale::Ente().PecPassword, u"Pec segreta 1!"_s);

    // Closed without confirming: nothing written.
    utente::quandoModale([](QWidget* w) {
        scriviIn(w, "txtServer", u"smtp.altro.it"_s);
        utente::premi(Qt::Key_Escape);
    });
    EXPECT_FALSE(e.AggiornaParamAccount(false));
    EXPECT_EQ(ente.c().scalar(u"SELECT SmtpServer FROM Ente"_s).toString(), u"smtp.ente.it"_s);
    // The body is shared by the whole program, so it is emptied here. Otherwise the accounts
    // loaded by this test would still be there for the next one.
    Globale::Ente() = claEnte();
}

class frmEmail : public FinestrePosta {};

TEST_F(frmEmail, AttachmentsAreAddedOnceRemovedWithDeleteAndConfirmedInOrder) {
    ::frmEmail f;
    f.Oggetto = u"Avviso"_s;
    f.contenuto = u"Testo"_s;
    f.email(u"Invio avviso di pagamento"_s);
    f.show();
    utente::attendi();
    EXPECT_EQ(f.windowTitle(), u"Invio avviso di pagamento"_s);
    auto* html = f.findChild<QPushButton*>(u"cmdVisualizzaHTML"_s);
    EXPECT_FALSE(html->isVisible());
    auto* lista = f.findChild<QListWidget*>(u"lstAllegati"_s);
    // Adds one attachment through the button. The chooser is replaced before each click, so that
    // it answers with the path wanted this time.
    auto aggiungi = [&](const QString& percorso) {
        Seams::setFiles(std::make_unique<testing_file::FileScelto>(percorso));
        utente::clicca(f.findChild<QPushButton*>(u"cmdAggiungiAllegato"_s));
    };
    aggiungi(u"/tmp/avviso.pdf"_s);
    aggiungi(u"/tmp/avviso.pdf"_s);
    EXPECT_EQ(prompt_->last(), u"Il file selezionato è gìà nell'elenco!"_s);
    // Paths are compared with their case: AVVISO.pdf is a different file from avviso.pdf and is
    // added. The refused duplicate and the cancelled choice add nothing, which leaves three
    // entries.
    aggiungi(u"/tmp/AVVISO.pdf"_s);
    aggiungi(u"/tmp/terzo.pdf"_s);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(std::nullopt));
    utente::clicca(f.findChild<QPushButton*>(u"cmdAggiungiAllegato"_s));  // cancelled
    ASSERT_EQ(lista->count(), 3);
    // Delete removes the selected entry.
    lista->setFocus();
    // Rows count from 0, so this is AVVISO.pdf. Deleting it leaves avviso.pdf and terzo.pdf, in
    // the order they were added.
    lista->setCurrentRow(1);
    utente::premi(Qt::Key_Delete);
    // An HTML body in capitals shows the preview button.
    f.findChild<QPlainTextEdit*>(u"txtContenuto"_s)->setFocus();
    // The caret goes to the end first, so the typed markup follows "Testo" instead of being put
    // before it.
    utente::premi(Qt::Key_End, Qt::ControlModifier);
    utente::digita(u" <HTML><b>x</b>"_s);
    EXPECT_TRUE(html->isVisible());
    utente::clicca(f.findChild<QPushButton*>(u"cmdConferma"_s));
    Seams::setFiles(nullptr);
    EXPECT_TRUE(f.flOk);
    EXPECT_EQ(f.Allegati, (QStringList{u"/tmp/avviso.pdf"_s, u"/tmp/terzo.pdf"_s}));
    EXPECT_EQ(f.contenuto, u"Testo <HTML><b>x</b>"_s);

    // Confirmed with an empty list: an empty collection.
    ::frmEmail vuota;
    vuota.Allegati = {u"/tmp/x.pdf"_s};
    // An empty title makes the window use its own, "Informazioni di invio". The attachment set
    // beforehand appears as row 0 of the list.
    vuota.email({});
    vuota.show();
    vuota.activateWindow();
    utente::attendi();
    vuota.findChild<QListWidget*>(u"lstAllegati"_s)->setFocus();
    vuota.findChild<QListWidget*>(u"lstAllegati"_s)->setCurrentRow(0);
    utente::premi(Qt::Key_Delete);
    utente::clicca(vuota.findChild<QPushButton*>(u"cmdConferma"_s));
    EXPECT_TRUE(vuota.Allegati.isEmpty());
    EXPECT_EQ(vuota.windowTitle(), u"Informazioni di invio"_s);
}

TEST_F(frmEmail, TheHtmlViewerShowsThePageWithoutFetchingAnything) {
    frmHTML v;
    v.Carica(u"<html><body><p>Ciao <b>mondo</b></p><img src=\"http://127.0.0.1:9/x.png\"></body></html>"_s,
             u"Corpo Email"_s);
    EXPECT_EQ(v.windowTitle(), u"Corpo Email"_s);
    auto* b = v.findChild<QTextBrowser*>(u"txtHTML"_s);
    // The plain text leaves out the markup, so the bold word joins the one before it as "Ciao
    // mondo".
    EXPECT_TRUE(b->toPlainText().contains(u"Ciao mondo"_s));
    EXPECT_FALSE(b->openExternalLinks());
}

}  // namespace
