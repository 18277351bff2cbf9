// The notices mailed to the loopback SMTP peer and published on a loopback FTP
// server, the postal export of a flow and the position's portal address.

#include "common/excel/frmExport.h"
#include "common/security/Segreti.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/LoopbackServers.h"
#include "common/testing/PeerSsh.h"
#include "common/testing/ServerFtp.h"
#include "pagopa/EsportaPostalizzazione.h"
#include "pagopa/InvioAvvisi.h"
#include "pagopa/LinkPosizione.h"
#include "pagopa/PortaleVelbrino.h"
#include "pagopa/StornoPosizioni.h"
#include "pagopa/render/AvvisoPosizione.h"
#include "pagopa/tests/EsportazioniProva.h"

#include <QElapsedTimer>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace pagopa_prova {

namespace {

// Pads n to eight digits after a fixed prefix of seven: Iuv(3) is "012506400000003", fifteen
// characters. The number can be read back from the end, and different positions get different
// values.
QString Iuv(int n) {
    return u"0125064%1"_s.arg(n, 8, 10, QLatin1Char('0'));
}

}  // namespace

// Common ground for mailing, publication and postal export: a configuration aimed at the loopback
// mail server, helpers that fill a flow with debtors, and a prompt whose answers are queued
// beforehand. A test creates the flow, then its debtors, queues the answers and starts the run.
class AvvisiProva : public prova::EsportazioniProva {
  protected:
    void SetUp() override {
        EsportazioniProva::SetUp();
        // After a skip in the base there may be no database, so nothing below may run.
        if (IsSkipped()) return;
        testing_app::assicuraApplicazione();
        ASSERT_TRUE(lavoro_.isValid());
        (void)cfg_.Load(true, &c());
        // Set after Load, so that the loaded configuration cannot replace the loopback server. The
        // port is the one the peer is listening on.
        cfg_.PagoPaSmtpServer = u"127.0.0.1"_s;
        cfg_.PagoPaSmtpPort = smtp_.port();
        cfg_.PagoPaAccountEmail = u"avvisi@ente.example.it"_s;
        cfg_.PagoPaAccount = u"Ufficio Quote"_s;
        // "E" mails the ordinary address only; the test that sets "T" gets both that one and the
        // PEC address.
        cfg_.PagoPaTipoEmail = u"E"_s;
        cfg_.PagoPaCorpoEmail = u"Gentile debitore, in allegato l'avviso."_s;
        ente_.EnteDenominazione = u"Ordine di Prova"_s;
        ente_.EnteCodiceFiscale = u"80012345678"_s;
        ente_.CodEnte = u"12345"_s;
        ente_.CodiceSIA = u"AB123"_s;
        ente_.BasePortale = u"https://portale.example.it"_s;
    }
    // Position id of flow `f` with a debtor, its addresses and a valid notice.
    void debitore(int id, int f, const QString& email, const QString& pec = {}, bool inviato = false) {
        // The row must exist before the UPDATE below can complete it. The id runs through all its
        // data: id 3 has Iuv(3), a notice number made of "001" and that IUV, and the reference
        // "RIF3".
        posizione(id, f, Amount::fromCents(15000), Iuv(id), u"001"_s + Iuv(id), u"RIF%1"_s.arg(id));
        c().exec(
            u"UPDATE PagoPaRighe SET Denominazione = ?, CodiceFiscale = 'RSSMRA80A01H501U', Causale = "
            u"'Quota', "
            u"DataScadenza = ?, email = ?, PEC = ?, flInviato = ?, Progressivo = ? WHERE IdPagoPaRiga = ?"_s,
            {u"Debitore %1"_s.arg(id), QDate(2025, 3, 31), email, pec, inviato ? 1 : 0, id, id});
    }
    // Takes cfg_ as the test has left it, so tests adjust the configuration first. Notices go
    // under lavoro_, where they can still be examined after the run.
    PagoPA::InvioAvvisi invio() {
        PagoPA::InvioAvvisi i(c(), cfg_, log_);
        i.CartellaTemporanea = lavoro_.path();
        const PagoPA::GeneratoreAvviso pdf = PagoPA::GeneratoreAvvisoPdf(c(), ente_);
        // The real notice; a print request is recorded and the notice only written.
        i.GeneraAvviso = [this, pdf](const PagoPA::PosizioneAvviso& p, const QString& file, bool stampa,
                                     QString& motivo) {
            // The lambda keeps a pointer to the fixture for this list, so a run must not outlive
            // its test.
            if (stampa) stampati_ << p.IdPagoPaRiga;
            // Passing false in place of stampa keeps a test from reaching a real printer, while
            // the file is still generated.
            return pdf(p, file, false, motivo);
        };
        return i;
    }
    // Chooses a whole flow; which of its positions are mailed is left to the run.
    static PagoPA::SceltaAvvisi flussoScelto(long id) {
        PagoPA::SceltaAvvisi s;
        s.tipo = PagoPA::SceltaAvvisi::Tipo::Flusso;
        s.IdPagoPA = id;
        return s;
    }
    // Chooses one row, but names its flow too, since the choice carries both ids.
    static PagoPA::SceltaAvvisi posizioneScelta(long riga, long flusso) {
        PagoPA::SceltaAvvisi s;
        s.tipo = PagoPA::SceltaAvvisi::Tipo::Posizione;
        s.Righe = {riga};
        s.IdPagoPA = flusso;
        return s;
    }
    // Reads the flag back from the database, so the checks see what the run stored and not what it
    // holds in memory.
    bool inviato(int id) {
        return c().scalar(u"SELECT flInviato FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {id}).toBool();
    }
    QString datiInvio(int id) {
        return testo(u"SELECT DatiInvio FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {id});
    }

    loopback::SmtpServer smtp_;
    claPagoPaCfg cfg_;
    PagoPA::DatiAvviso ente_;
    QTemporaryDir lavoro_;
    // Ids of the positions for which a run asked for a printed notice, in the order of the
    // requests.
    QList<long> stampati_;
    UseScriptedPrompt prompt_;
};

// Adds nothing to the base; it gives the mail tests a suite name of their own to instantiate.
class InvioAvvisi : public AvvisiProva {};

TEST_P(InvioAvvisi, AFlowMailsOnlyItsUnsentPositionsAndRecordsEachSentOne) {
    flusso(1, u"I"_s, u"P"_s);
    // Positions 2 and 4 are marked as already sent, so 1, 3 and 5 are left to mail.
    for (int i = 1; i <= 5; ++i) debitore(i, 1, u"debitore%1@example.it"_s.arg(i), {}, i == 2 || i == 4);
    PagoPA::InvioAvvisi run = invio();
    QList<std::pair<int, int>> progresso;
    run.Progresso = [&](int v, int m) { progresso << std::pair{v, m}; };
    // Answers are used up in the order in which the run asks, so the queue has to follow the order
    // of its questions.
    prompt_->answer(Answer::No).answer(Answer::Yes);  // no changes to the mail; the flow confirmed
    EXPECT_TRUE(run.InviaPubblicaAvvisi(false, false, flussoScelto(1)))
        << prompt_->texts().join(u'\n').toStdString();

    const std::vector<loopback::SmtpMessage> posta = smtp_.messages();
    ASSERT_EQ(posta.size(), 3u);
    const std::vector<std::string> attesi{"debitore1@example.it", "debitore3@example.it",
                                          "debitore5@example.it"};
    for (size_t k = 0; k < 3; ++k) {
        const loopback::SmtpMessage& m = posta[k];
        EXPECT_EQ(m.to, std::vector<std::string>{attesi[k]});
        // k counts the mails and 2k + 1 the positions: 0, 1, 2 give 1, 3, 5. The subject carries
        // the full notice number with "001" in front, while the attachment below is named by the
        // IUV alone.
        EXPECT_NE(m.data.find("Subject: Avviso PagoPA N. 001" + Iuv(int(2 * k + 1)).toStdString()),
                  std::string::npos);
        EXPECT_NE(m.data.find("AvvisoPagoPA_" + Iuv(int(2 * k + 1)).toStdString() + ".pdf"),
                  std::string::npos);
        // The configured body has no markup, so it goes out as plain text.
        EXPECT_NE(m.data.find("text/plain"), std::string::npos);
        // The sender's name is the account's.
        EXPECT_NE(m.data.find("From: \"Ufficio Quote\" <avvisi@ente.example.it>"), std::string::npos);
    }
    // The progress runs over the five positions of the flow, then is hidden.
    ASSERT_FALSE(progresso.isEmpty());
    // The total is 5, not 3: skipped positions count in the progress too.
    EXPECT_EQ(progresso.first(), (std::pair{0, 5}));
    // The very last call is the (0, 0) that hides the bar, so the final real step is the one
    // before it.
    EXPECT_EQ(progresso.at(progresso.size() - 2), (std::pair{5, 5}));
    EXPECT_EQ(progresso.last(), (std::pair{0, 0}));
    EXPECT_TRUE(inviato(1) && inviato(3) && inviato(5));
    EXPECT_TRUE(
        datiInvio(3).startsWith(u"Invio effettuato il 20/03/2024 10:00:00 -> debitore3@example.it"_s));
    // Position 2 was flagged as sent by the setup without any text. That it is still empty shows
    // the run left the row alone.
    EXPECT_TRUE(datiInvio(2).isEmpty());
    EXPECT_EQ(prompt_->last(), u"Invio terminato"_s);
    // The work folder holding the notices stays.
    EXPECT_TRUE(QDir(lavoro_.filePath(u"1"_s)).exists());
}

TEST_P(InvioAvvisi, BothAddressesHtmlBodyCopyAndDebtorsWithoutAddressPrinted) {
    flusso(1, u"I"_s, u"P"_s);
    debitore(1, 1, u"mario@example.it"_s, u"mario@pec.example.it"_s);
    debitore(2, 1, {}, {});
    // "T" asks for both addresses. They share one mail, so a single message is expected and not
    // two.
    cfg_.PagoPaTipoEmail = u"T"_s;
    // The upper-case tag checks that HTML is recognised whatever the case; the content type
    // expected below depends on it.
    cfg_.PagoPaCorpoEmail = u"<HTML><body>Avviso</body></HTML>"_s;
    cfg_.PagoPaEmailCC = u"copia@ente.example.it"_s;
    PagoPA::InvioAvvisi run = invio();
    // No changes; the flow; the debtor without address printed.
    prompt_->answer(Answer::No).answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_TRUE(run.InviaPubblicaAvvisi(false, false, flussoScelto(1)));
    ASSERT_EQ(smtp_.messages().size(), 1u);
    const loopback::SmtpMessage m = smtp_.messages().front();
    // Envelope recipients: the ordinary address, the PEC address, then the copy.
    EXPECT_EQ(m.to, (std::vector<std::string>{"mario@example.it", "mario@pec.example.it",
                                              "copia@ente.example.it"}));
    EXPECT_NE(m.data.find("Cc: copia@ente.example.it"), std::string::npos);
    EXPECT_NE(m.data.find("text/html"), std::string::npos);
    // The stored text lists the debtor's addresses but not the copy's.
    EXPECT_TRUE(datiInvio(1).trimmed().endsWith(u"-> mario@example.it mario@pec.example.it"_s))
        << datiInvio(1).toStdString();
    EXPECT_EQ(stampati_, QList<long>{2});
    // Printing is not sending: debtor 2 stays unsent and would be taken up again by a later run.
    EXPECT_FALSE(inviato(2));
}

TEST_P(InvioAvvisi, TestSendingOfOnePositionGoesToTheTestAddressOnly) {
    flusso(1, u"I"_s, u"P"_s);
    debitore(1, 1, u"mario@example.it"_s);
    debitore(2, 1, u"anna@example.it"_s);
    {
        PagoPA::InvioAvvisi run = invio();
        // The first question is answered as usual, then an address is typed. A text that is no
        // address ends the run with false before anything is mailed.
        prompt_->answer(Answer::No).type(u"nonvalido"_s);
        EXPECT_FALSE(run.InviaPubblicaAvvisi(false, true, posizioneScelta(1, 1)));
        EXPECT_EQ(prompt_->last(), u"Email errata o non inserita!"_s);
        // The same object is used again after the refusal, so a failed run must leave it ready for
        // another.
        prompt_->answer(Answer::No).type(u"prove@ente.example.it"_s);
        EXPECT_TRUE(run.InviaPubblicaAvvisi(false, true, posizioneScelta(1, 1)));
        ASSERT_EQ(smtp_.messages().size(), 1u);
        EXPECT_EQ(smtp_.messages().back().to, std::vector<std::string>{"prove@ente.example.it"});
        // A test mail leaves the position unsent and its text empty, so the debtor can still
        // receive the real notice.
        EXPECT_FALSE(inviato(1));
        EXPECT_TRUE(datiInvio(1).isEmpty());
        // A window with NoTastoInvia records the test sending too.
        run.flNoTastoInvia = true;
        // With flNoTastoInvia set, the same test sending marks the position as sent, and the
        // recorded address is the test one.
        prompt_->answer(Answer::No).type(u"prove@ente.example.it"_s);
        EXPECT_TRUE(run.InviaPubblicaAvvisi(false, true, posizioneScelta(1, 1)));
        EXPECT_TRUE(inviato(1));
        EXPECT_TRUE(datiInvio(1).trimmed().endsWith(u"-> prove@ente.example.it"_s));
    }
    // On a flow the test command sends to the debtors, as "Invia".
    PagoPA::InvioAvvisi run = invio();
    prompt_->answer(Answer::No).answer(Answer::Yes);
    // No address is queued here, as none is asked for on a flow. Position 1 was marked as sent by
    // the step before, so only position 2 is left.
    EXPECT_TRUE(run.InviaPubblicaAvvisi(false, true, flussoScelto(1)));
    // Two test mails from the block above and one to Anna.
    ASSERT_EQ(smtp_.messages().size(), 3u);
    EXPECT_EQ(smtp_.messages().back().to, std::vector<std::string>{"anna@example.it"});
}

TEST_P(InvioAvvisi, DebugSwitchSendsOnlyToTheConfiguredAddressAndASecondRunIsRefused) {
    flusso(1, u"I"_s, u"P"_s);
    debitore(1, 1, u"mario@example.it"_s);
    debitore(2, 1, u"anna@example.it"_s);
    // Turns on the redirection of all mail; the last line of the test turns it off again.
    Impostazioni::scrivi(u"Options"_s, u"Debug"_s, true);
    PagoPA::InvioAvvisi run = invio();
    // No address configured: nothing goes to anyone, nothing recorded.
    prompt_->answer(Answer::No).answer(Answer::Yes).answer(Answer::Ok).answer(Answer::No);
    // With the debug switch on and no address configured, the run fails rather than fall back on
    // the debtors' addresses.
    EXPECT_FALSE(run.InviaPubblicaAvvisi(false, false, flussoScelto(1)));
    EXPECT_TRUE(smtp_.messages().empty());
    EXPECT_FALSE(inviato(1));

    Impostazioni::scrivi(PagoPA::kSezioneTestEmail, PagoPA::kChiaveTestEmail, u"sviluppo@example.it"_s);
    // Starts as true, so the check below also fails if the callback is never reached.
    bool seconda = true;
    // Starts a second run from inside the first, once one position is done. That is the overlap a
    // user could cause from another window while events are being processed.
    run.Progresso = [&](int v, int) {
        if (v == 1)
            seconda = PagoPA::InvioAvvisi(c(), cfg_, log_).InviaPubblicaAvvisi(false, false, flussoScelto(1));
    };
    prompt_->answer(Answer::No).answer(Answer::Yes);
    EXPECT_TRUE(run.InviaPubblicaAvvisi(false, false, flussoScelto(1)));
    EXPECT_FALSE(seconda);
    EXPECT_TRUE(prompt_->texts().contains(u"Invio o pubblicazione degli avvisi già in corso!"_s));
    // One mail for each debtor, both redirected. The refused second run added none and did not
    // stop the first.
    ASSERT_EQ(smtp_.messages().size(), 2u);
    for (const auto& m : std::vector(smtp_.messages()))
        EXPECT_EQ(m.to, std::vector<std::string>{"sviluppo@example.it"});
    // The mark of a run in progress is released at the end, otherwise every later run would be
    // refused.
    EXPECT_FALSE(PagoPA::InvioAvvisi::InCorso());
    Impostazioni::scrivi(u"Options"_s, u"Debug"_s, false);
}

TEST_P(InvioAvvisi, ThePauseAfterEachMailKeepsThemApart) {
    if (GetParam() == DbKind::Server) GTEST_SKIP() << "the pause does not depend on the database";
    flusso(1, u"I"_s, u"P"_s);
    debitore(1, 1, u"mario@example.it"_s);
    debitore(2, 1, u"anna@example.it"_s);
    // Seconds to wait after each mail; the check at the end is in milliseconds.
    cfg_.PagoPaSmtpTimerSecondi = 5;
    PagoPA::InvioAvvisi run = invio();
    QElapsedTimer t;
    qint64 primo = -1, secondo = -1;
    run.Progresso = [&](int v, int) {
        // Timing starts when the first position is reported as done and is read when the second
        // is, so the interval covers one pause and one sending. Both values start at -1, which
        // shows up if a step is never reported.
        if (v == 1) {
            t.start();
            primo = 0;
        }
        if (v == 2) secondo = t.elapsed();
    };
    prompt_->answer(Answer::No).answer(Answer::Yes);
    EXPECT_TRUE(run.InviaPubblicaAvvisi(false, false, flussoScelto(1)));
    EXPECT_EQ(smtp_.messages().size(), 2u);
    EXPECT_EQ(primo, 0);
    // Only a lower bound, since a slow machine may take longer. The pause must not be shorter than
    // configured.
    EXPECT_GE(secondo, 5000);
}

// Two runs of each test, one for each kind of database, told apart by the kind's name.
INSTANTIATE_TEST_SUITE_P(Tipi, InvioAvvisi, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

// Publication on a loopback FTP server.
class PubblicazioneAvvisi : public AvvisiProva {
  protected:
    void SetUp() override {
        AvvisiProva::SetUp();
        // AvvisiProva may have skipped; setting up the publication without it would make no sense.
        if (IsSkipped()) return;
        cfg_.PagoPaFtpServerAvv = u"127.0.0.1"_s;
        cfg_.PagoPaFtpPortAvv = ftp_.port();
        cfg_.PagoPaFtpUserAvv = u"avvisi"_s;
        cfg_.PagoPaFtpPasswordAvv = u"segreta"_s;
        // The type of destination: 1 for the server used here, 2 where a test gives a network
        // share, 3 for the portal. The SFTP test keeps 1 and sets a separate flag on the run.
        cfg_.TipoServerAvv = 1;
    }
    // The server's root is a local directory, so an upload can be checked as an ordinary file.
    QString remoto(const QString& p) const { return QString::fromStdString(ftp_.cartella()) + u'/' + p; }
    // The same user and password as in SetUp; change them together.
    loopback::FtpServer ftp_{"avvisi", "segreta"};
};

TEST_P(PubblicazioneAvvisi, TheReferenceRuleNamesTheFileAndTheRemovalFindsIt) {
    flusso(1, u"I"_s, u"P"_s);
    debitore(1, 1, u"mario@example.it"_s);
    // A reference with a bar. The PCR rule keeps what follows it, so the file becomes "000123_"
    // plus the IUV.
    c().exec(u"UPDATE PagoPaRighe SET CodiceRiferimento = 'A12|000123' WHERE IdPagoPaRiga = 1"_s);
    // The rule is set here and again in Regole because the name is computed by two routes: the run
    // and the removal take it from their Regole, the reversal from the configuration. If the two
    // disagreed, the reversal would look for another file.
    cfg_.PagoPaFtpPCR = true;
    cfg_.PagoPaFtpCartellaAvv = u"avvisi"_s;
    PagoPA::InvioAvvisi run = invio();
    run.Regole.PCR = true;
    // Only one answer is queued: publishing does not ask about changes to the mail.
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(run.InviaPubblicaAvvisi(true, false, posizioneScelta(1, 1)))
        << prompt_->texts().join(u'\n').toStdString();
    const QString nome = u"000123_"_s + Iuv(1) + u".pdf"_s;
    EXPECT_TRUE(QFileInfo(remoto(u"avvisi/"_s + nome)).size() > 0) << nome.toStdString();
    EXPECT_TRUE(c().scalar(u"SELECT flPubblicato FROM PagoPaRighe WHERE IdPagoPaRiga = 1"_s).toBool());
    EXPECT_TRUE(datiInvio(1).startsWith(u"Pubblicazione effettuata il 20/03/2024 10:00:00"_s));
    // Published and sent are separate states, so this position can still be mailed.
    EXPECT_FALSE(inviato(1));

    PagoPA::PubblicazioneAvvisi pub(c(), cfg_, log_);
    // Must repeat the rule used for publishing, because the removal works out the name again from
    // the position.
    pub.Regole.PCR = true;
    PagoPA::PosizioneAvviso p;
    ASSERT_TRUE(PagoPA::LeggiPosizioneAvviso(c(), 1, p));
    EXPECT_TRUE(pub.EliminaAvvisoPubblicato(p));
    EXPECT_FALSE(QFileInfo::exists(remoto(u"avvisi/"_s + nome)));
    // The reversal's deletion names the same file.
    const db::Query q = [&] {
        // The query is moved to its first row here, because NomeAvvisoPubblicato reads the fields
        // of the current row.
        db::Query r = c().query(u"SELECT * FROM PagoPaRighe WHERE IdPagoPaRiga = 1"_s);
        r.next();
        return r;
    }();
    EXPECT_EQ(PagoPA::NomeAvvisoPubblicato(cfg_, q), nome);
}

TEST_P(PubblicazioneAvvisi, NameRulesInTheirOrder) {
    PagoPA::PosizioneAvviso p;
    // The outer blanks test the trimming and the bar tests the split: the whole reference gives
    // "7|Q-2025", the part after the bar "Q-2025".
    p.CodiceRiferimento = u" 7|Q-2025 "_s;
    p.CodiceFiscale = u"RSSMRA80A01H501U"_s;
    p.IUV = u"IUV1"_s;
    p.NumeroAvviso = u"301"_s;
    p.DataScadenza = QDate(2025, 3, 31);
    p.DataReg = QDate(2024, 2, 1);
    struct Caso {
        bool albo, pcr, importa;
        QString cartella, nome;
    };
    // Each row drops the strongest rule left, which shows the order. The register rule wins with
    // all three set and is the only one to give a folder; then comes PCR with the IUV, then
    // ImportaPD with the notice number. With none set, the name is tax code, year of the due date
    // and IUV.
    const Caso casi[] = {
        {true, true, true, u"80012345678_20240201"_s, u"7|Q-2025_RSSMRA80A01H501U.pdf"_s},
        {false, true, true, {}, u"Q-2025_IUV1.pdf"_s},
        {false, false, true, {}, u"Q-2025_301.pdf"_s},
        {false, false, false, {}, u"RSSMRA80A01H501U_2025_IUV1.pdf"_s},
    };
    for (const Caso& k : casi) {
        const PagoPA::NomeAvviso n =
            PagoPA::NomeAvvisoPubblicato(p, {k.albo, k.pcr, k.importa, u"80012345678"_s});
        EXPECT_EQ(n.Cartella, k.cartella);
        EXPECT_EQ(n.Nome, k.nome);
    }
}

TEST_P(PubblicazioneAvvisi, RegisterRuleGivesADayFolderPerFlow) {
    flusso(1, u"I"_s, u"P"_s);
    flusso(2, u"I"_s, u"P"_s);
    // Flow 2 gets a different registration date, while flow 1 keeps 1 February. The two notices
    // must therefore land in different folders.
    c().exec(u"UPDATE PagoPA SET DataReg = ? WHERE IdPagoPA = 2"_s, {QDate(2024, 2, 5)});
    debitore(1, 1, u"a@example.it"_s);
    debitore(2, 2, u"b@example.it"_s);
    PagoPA::SceltaAvvisi s;
    s.tipo = PagoPA::SceltaAvvisi::Tipo::Selezione;
    // The rows belong to two flows, so the date has to be looked up for each position and not once
    // for the run.
    s.Righe = {1, 2};
    PagoPA::InvioAvvisi run = invio();
    run.Regole = {true, false, false, u"80012345678"_s};
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(run.InviaPubblicaAvvisi(true, false, s)) << prompt_->texts().join(u'\n').toStdString();
    // The folder is the body's code and the flow's date, 20240201 here. A reference without a bar
    // goes into the name whole.
    EXPECT_TRUE(QFileInfo::exists(remoto(u"80012345678_20240201/RIF1_RSSMRA80A01H501U.pdf"_s)));
    EXPECT_TRUE(QFileInfo::exists(remoto(u"80012345678_20240205/RIF2_RSSMRA80A01H501U.pdf"_s)));
}

TEST_P(PubblicazioneAvvisi, AMissingShareOrAFailedUploadStopsTheRun) {
    flusso(1, u"I"_s, u"P"_s);
    debitore(1, 1, u"a@example.it"_s);
    debitore(2, 1, u"b@example.it"_s);
    {
        // Works on a copy, so the FTP part below still has the original settings.
        claPagoPaCfg cartella = cfg_;
        cartella.PagoPaFtpServerAvv = u"\\\\nessuno\\avvisi"_s;
        cartella.TipoServerAvv = 2;
        PagoPA::InvioAvvisi run(c(), cartella, log_);
        run.CartellaTemporanea = lavoro_.path();
        // Counts calls to the generator. Zero afterwards shows that the share is tested before any
        // notice is produced.
        int generati = 0;
        run.GeneraAvviso = [&](const PagoPA::PosizioneAvviso&, const QString&, bool, QString&) {
            ++generati;
            return false;
        };
        EXPECT_FALSE(run.InviaPubblicaAvvisi(true, false, flussoScelto(1)));
        EXPECT_EQ(generati, 0);
        EXPECT_TRUE(prompt_->last().startsWith(
            u"Attenzione, si sono verificati errori sull'accesso della cartella di rete"_s));
    }
    // The server refuses every upload from here on, while login still works.
    ftp_.rifiutaStor(true);
    PagoPA::InvioAvvisi run = invio();
    prompt_->answer(Answer::Yes);
    EXPECT_FALSE(run.InviaPubblicaAvvisi(true, false, flussoScelto(1)));
    // The flag is set only after a successful upload, so neither position counts as published.
    EXPECT_EQ(c().scalar(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flPubblicato = 1"_s).toInt(), 0);
    EXPECT_EQ(ftp_.conta("STOR"), 1);  // the run ended at the first failure
}

TEST_P(PubblicazioneAvvisi, OverSftpIntoTheNoticesFolderAndRemovedFromIt) {
    loopback::SshServer peer("avvisi", "segreta-sftp");
    if (!peer.pronto()) GTEST_SKIP() << peer.errore();
    const QString noti = dir_.filePath(u"known_hosts"_s);
    {
        // The block closes the file before the first connection, which needs the peer's key to
        // recognise the host.
        QFile f(noti);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[localhost]:" + QByteArray::number(peer.port()) + ' ' +
                QByteArray::fromStdString(peer.chiaveHost()) + '\n');
    }
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(u"Rete/KnownHosts"_s, noti);
    const QString radice = QString::fromStdString(peer.cartella());
    Impostazioni::scrivi(u"PagoPA"_s, u"RadiceSftpAvvisi"_s, radice + u"/"_s);
    // The folder is made beforehand, directly on disk, below the root given in the setting above.
    QDir(radice).mkpath(u"AvvisiDiPagamento"_s);
    // Replaces the FTP server's address, port and password. The user stays "avvisi", which the SSH
    // peer was created with as well.
    cfg_.PagoPaFtpServerAvv = u"localhost"_s;
    cfg_.PagoPaFtpPortAvv = peer.port();
    cfg_.PagoPaFtpPasswordAvv = u"segreta-sftp"_s;
    flusso(1, u"I"_s, u"P"_s);
    debitore(1, 1, u"a@example.it"_s);
    debitore(2, 1, u"b@example.it"_s);
    PagoPA::InvioAvvisi run = invio();
    // This flag sends the run over SFTP. The rule set next names the file by reference and notice
    // number, giving "RIF1_001" plus the IUV.
    run.flImportaPDsftp = true;
    run.Regole.ImportaPD = true;
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(run.InviaPubblicaAvvisi(true, false, flussoScelto(1)))
        << prompt_->texts().join(u'\n').toStdString();
    const QString nome = u"RIF1_001"_s + Iuv(1) + u".pdf"_s;
    EXPECT_GT(QFileInfo(radice + u"/AvvisiDiPagamento/"_s + nome).size(), 0) << nome.toStdString();
    EXPECT_EQ(c().scalar(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flPubblicato = 1"_s).toInt(), 2);
    PagoPA::PubblicazioneAvvisi pub(c(), cfg_, log_);
    // The removal needs both the transport flag and the naming rule that were used for publishing,
    // or it would look in another place or for another name.
    pub.flImportaPDsftp = true;
    pub.Regole.ImportaPD = true;
    PagoPA::PosizioneAvviso p;
    ASSERT_TRUE(PagoPA::LeggiPosizioneAvviso(c(), 1, p));
    EXPECT_TRUE(pub.EliminaAvvisoPubblicato(p));
    EXPECT_FALSE(QFileInfo::exists(radice + u"/AvvisiDiPagamento/"_s + nome));
    // A notice no longer there is already removed.
    EXPECT_TRUE(pub.EliminaAvvisoPubblicato(p)) << prompt_->texts().join(u'\n').toStdString();
}

// The portal's documents area on a PostgreSQL database of the test cluster.
TEST_P(PubblicazioneAvvisi, PortalRemovalMarksTheOneLiveRowAndTheCustomerCodeIsCheckedFirst) {
    // A database apart from the fixture's own, always on the server, even when the test itself
    // runs on the file database.
    testing_db::ScratchDb portale{DbKind::Server};
    if (!portale.available()) GTEST_SKIP() << "no PostgreSQL test server (SORVANE_PG_HOST)";
    {
        auto p = portale.connect();
        p->exec(u"CREATE SCHEMA dbo"_s);
        p->exec(
            u"CREATE TABLE dbo.Documenti (CodOrdineDocumento TEXT, IdDocumentoTipo INTEGER, "
            u"CodiceFiscaleEsterno "
            u"TEXT, NomeFile TEXT, flgEliminato INTEGER, flgFileDaEliminare INTEGER, "
            u"DataDisponibilitaDocumento "
            u"DATE)"_s);
        // File A has one row and file B two. The removal must tell these cases apart.
        for (const char* nome : {"A_2025_1.pdf", "B_2025_1.pdf", "B_2025_1.pdf"})
            p->exec(u"INSERT INTO dbo.Documenti VALUES ('ABC-12', 3, 'RSSMRA80A01H501U', ?, 0, 0, NULL)"_s,
                    {QString::fromLatin1(nome)});
    }
    const db::ConnectionOptions o = portale.options();
    // The portal is reached through the user's own connection setting, assembled here from the
    // scratch database's options.
    Impostazioni::scrivi(u"DBSECTION"_s, u"VelbrinoCnn"_s,
                         u"host="_s + o.host + u";port="_s + QString::number(o.port) + u";dbname="_s +
                             o.database + u";user="_s + o.user + u";password="_s + o.password);
    cfg_.PagoPaFtpServerAvv = u"Velbrino"_s;
    cfg_.TipoServerAvv = 3;
    PagoPA::PosizioneAvviso p;
    p.CodiceFiscale = u"RSSMRA80A01H501U"_s;
    p.DataScadenza = QDate(2025, 3, 31);
    // Together with the tax code and the due date this gives the default name: tax code "A", year
    // 2025 and IUV "1" make "A_2025_1.pdf".
    p.IUV = u"1"_s;
    PagoPA::PubblicazioneAvvisi pub(c(), cfg_, log_);
    // A code without the dash in fourth place is refused before any connection.
    for (const QString& errato : {u"ABC12"_s, u"ABCD-1"_s}) {
        // "ABC12" has no dash, and "ABCD-1" has it in fifth place.
        cfg_.PagoPaFtpUserAvv = errato;
        // Old messages are dropped, so that the first text is the one from this call.
        prompt_->clear();
        EXPECT_FALSE(pub.EliminaAvvisoPubblicato(p));
        EXPECT_EQ(prompt_->texts().value(0), u"Attenzione, codice cliente VELBRINO errato o non conforme!"_s);
    }
    // pub was built before this change and still has to see it, so the test relies on pub reading
    // cfg_ itself and not a copy.
    cfg_.PagoPaFtpUserAvv = u"ABC-12"_s;
    p.CodiceFiscale = u"B"_s;
    {
        auto q = portale.connect();
        // The rows were inserted with one tax code. Setting it to the first letter of the file
        // name makes both the code and the name match for "A" and for "B".
        q->exec(
            u"UPDATE dbo.Documenti SET CodiceFiscaleEsterno = CASE WHEN NomeFile LIKE 'A%' THEN 'A' ELSE 'B' END"_s);
    }
    // Two live rows for one file: nothing changes.
    EXPECT_FALSE(pub.EliminaAvvisoPubblicato(p));
    // Only one live row matches now, so it can be marked.
    p.CodiceFiscale = u"A"_s;
    EXPECT_TRUE(pub.EliminaAvvisoPubblicato(p)) << prompt_->texts().join(u'\n').toStdString();
    auto q = portale.connect();
    // Exactly one in the whole table: the two rows of B stayed unmarked after the refused attempt.
    EXPECT_EQ(q->scalar(u"SELECT COUNT(*) FROM dbo.Documenti WHERE flgFileDaEliminare = 1"_s).toInt(), 1);
    EXPECT_EQ(q->scalar(u"SELECT NomeFile FROM dbo.Documenti WHERE flgFileDaEliminare = 1"_s).toString(),
              u"A_2025_1.pdf"_s);
    // The removal also writes the current date, which the test clock fixes at 20 March 2024.
    EXPECT_EQ(
        q->scalar(u"SELECT DataDisponibilitaDocumento FROM dbo.Documenti WHERE flgFileDaEliminare = 1"_s)
            .toDate(),
        QDate(2024, 3, 20));
}

// The hosted portal: its database on the PostgreSQL test cluster (the online
// options naming file server 1), its file area a loopback FTPS server.
class PubblicazioneAvvisiPortale : public PubblicazioneAvvisi {
  protected:
    void SetUp() override {
        PubblicazioneAvvisi::SetUp();
        if (IsSkipped()) return;
        // Leaves the test before any table is made; the portal part needs a PostgreSQL server for
        // both kinds of fixture database.
        if (!portale_.available()) GTEST_SKIP() << "no PostgreSQL test server (SORVANE_PG_HOST)";
        {
            auto p = portale_.connect();
            p->exec(u"CREATE TABLE Z_Opzioni (Gruppo TEXT, Nome TEXT, Valore TEXT)"_s);
            // The number 1 selects the keys ending in 1 further down, "Velbrino1" for the database
            // and "ServerFile1" for the file area. Change them together.
            p->exec(u"INSERT INTO Z_Opzioni VALUES ('FPC', 'NumeroServer', '1')"_s);
            p->exec(u"CREATE SCHEMA dbo"_s);
            // The serial key grows with each insert, so ordering by it gives the rows in the order
            // of publication.
            p->exec(
                u"CREATE TABLE dbo.Documenti (IdDocumento SERIAL PRIMARY KEY, CodOrdineDocumento TEXT, "
                u"IdDocumentoTipo INTEGER, CodiceFiscaleEsterno TEXT, TitoloDocumento TEXT, DataDocumento "
                u"DATE, DataPubblicazione TIMESTAMP, NomeFile TEXT, flgVisualizzazione INTEGER, "
                u"CodInvioEmail "
                u"TEXT, flgFileDaEliminare INTEGER, flgEliminato INTEGER, DataDisponibilitaDocumento DATE)"_s);
        }
        const db::ConnectionOptions o = portale_.options();
        // One scratch database plays both parts, the online options and the portal, so the same
        // string is stored twice.
        const QString stringa = u"host="_s + o.host + u";port="_s + QString::number(o.port) + u";dbname="_s +
                                o.database + u";user="_s + o.user + u";password="_s + o.password;
        QSettings ini(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat);
        ini.setValue(u"ConnessioniOnline/Opzioni"_s, stringa);
        ini.setValue(u"ConnessioniOnline/Velbrino1"_s, stringa);
        // The test authority that issued the file server's certificate. Without it the TLS
        // connection could not be verified.
        ini.setValue(u"Rete/FileCA"_s, QString::fromStdString(ca_.fileCA()));
        // Writes the entries out now, so that code opening the same file through its own object
        // finds them.
        ini.sync();
        // Left blank so that the portal is found through the online options. A value here takes
        // their place, and then no file server is known.
        Impostazioni::scrivi(u"DBSECTION"_s, u"VelbrinoCnn"_s, QString());
        Impostazioni::scrivi(PagoPA::kSezioneAreaFile, u"ServerFile1"_s, u"localhost"_s);
        Impostazioni::scrivi(PagoPA::kSezioneAreaFile, u"PortaFile"_s, area_.port());
        Impostazioni::scrivi(PagoPA::kSezioneAreaFile, u"UtenteFile"_s, u"portale"_s);
        // The password is stored encrypted, as the code that reads the setting expects; area_
        // holds the plain one.
        Impostazioni::scrivi(PagoPA::kSezioneAreaFile, u"PasswordFile"_s,
                             Segreti::CifraInstallazione(u"segreta-area"_s));
        // Only the common parent exists. The folder of the customer code "ABC-12" has to be made
        // by the run.
        QDir(QString::fromStdString(area_.cartella())).mkpath(u"DocumentiFPC/AvvisiPagoPA"_s);
        cfg_.PagoPaFtpServerAvv = u"velbrino"_s;
        cfg_.PagoPaFtpUserAvv = u"ABC-12"_s;
        cfg_.TipoServerAvv = 3;
        flusso(1, u"I"_s, u"P"_s);
        debitore(1, 1, u"a@example.it"_s);
        debitore(2, 1, u"b@example.it"_s);
        // A different tax code for position 2, so the two notices differ in the first part of
        // their names and in the debtor of their rows.
        c().exec(u"UPDATE PagoPaRighe SET CodiceFiscale = 'BNCNNA80A41H501X' WHERE IdPagoPaRiga = 2"_s);
    }
    QString area(const QString& nome) const {
        return QString::fromStdString(area_.cartella()) + u"/DocumentiFPC/AvvisiPagoPA/ABC-12/"_s + nome;
    }
    // Without an argument the condition is "1 = 1", which counts every row. The text is joined
    // into the SQL as it stands, so pass only constants or values built by the test.
    int righePortale(const QString& dove = u"1 = 1"_s) {
        return portale_.connect()->scalar(u"SELECT COUNT(*) FROM dbo.Documenti WHERE "_s + dove).toInt();
    }
    testing_db::ScratchDb portale_{DbKind::Server};
    // Must stay before area_: members are built in the order of declaration, and area_ is
    // constructed with these certificates.
    loopback::CertificatiDiProva ca_;
    loopback::FtpServer area_{"portale", "segreta-area", ca_};
};

TEST_P(PubblicazioneAvvisiPortale, NoticesGoToTheFileAreaWithTheirDocumentRowsAndTheRemovalFindsThem) {
    PagoPA::InvioAvvisi run = invio();
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(run.InviaPubblicaAvvisi(true, false, flussoScelto(1)))
        << prompt_->texts().join(u'\n').toStdString();
    // No rule is set, so the default name applies: tax code, year of the due date (2025) and IUV.
    const QString nome1 = u"RSSMRA80A01H501U_2025_"_s + Iuv(1) + u".pdf"_s;
    EXPECT_GT(QFileInfo(area(nome1)).size(), 0) << nome1.toStdString();
    EXPECT_GT(QFileInfo(area(u"BNCNNA80A41H501X_2025_"_s + Iuv(2) + u".pdf"_s)).size(), 0);
    // Over TLS, the body's folder made once.
    EXPECT_EQ(area_.comandi().front(), "AUTH TLS");
    // Two uploads but one MKD: the folder made for the first notice is used again for the second.
    EXPECT_EQ(area_.conta("MKD"), 1);
    EXPECT_EQ(c().scalar(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flPubblicato = 1"_s).toInt(), 2);
    // The recorded text differs from the one for a plain FTP server, which begins with
    // "Pubblicazione effettuata il".
    EXPECT_TRUE(datiInvio(1).startsWith(u"Pubblicazione Velbrino il 20/03/2024 10:00:00"_s));
    {
        auto p = portale_.connect();
        db::Query q = p->query(
            u"SELECT CodOrdineDocumento, IdDocumentoTipo, CodiceFiscaleEsterno, TitoloDocumento, "
            u"DataDocumento, NomeFile, flgVisualizzazione, CodInvioEmail, flgEliminato FROM dbo.Documenti "
            u"ORDER BY IdDocumento"_s);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(0), u"ABC-12"_s);
        EXPECT_EQ(q.integer(1), 3);
        EXPECT_EQ(q.text(2), u"RSSMRA80A01H501U"_s);
        // The title's date and DataDocumento are both the flow's registration date, 1 February
        // 2024, and not the day of publication.
        EXPECT_EQ(q.text(3), u"Avviso di pagamento pagoPA IUV "_s + Iuv(1) + u" del 01/02/2024"_s);
        EXPECT_EQ(q.date(4), QDate(2024, 2, 1));
        EXPECT_EQ(q.text(5), nome1);
        EXPECT_EQ(q.integer(6), 1);
        EXPECT_EQ(q.text(7), QString());
        EXPECT_EQ(q.integer(8), 0);
        // A second row and no third: one document for each position published.
        ASSERT_TRUE(q.next());
        EXPECT_FALSE(q.next());
    }
    // The removal marks the row publication wrote, and only it.
    PagoPA::PubblicazioneAvvisi pub(c(), cfg_, log_);
    PagoPA::PosizioneAvviso p;
    ASSERT_TRUE(PagoPA::LeggiPosizioneAvviso(c(), 1, p));
    EXPECT_TRUE(pub.EliminaAvvisoPubblicato(p)) << prompt_->texts().join(u'\n').toStdString();
    // One marked row in all, and the next check finds it under the first notice's name, so the
    // second document is untouched.
    EXPECT_EQ(righePortale(u"flgFileDaEliminare = 1"_s), 1);
    EXPECT_EQ(righePortale(u"flgFileDaEliminare = 1 AND NomeFile = '"_s + nome1 + u"'"_s), 1);
}

TEST_P(PubblicazioneAvvisiPortale, AFailedUploadAddsNoRowAndStopsTheRun) {
    // The file goes up before its row is written. A refused upload therefore leaves no document on
    // the portal that points to a missing file.
    area_.rifiutaStor(true);
    PagoPA::InvioAvvisi run = invio();
    prompt_->answer(Answer::Yes);
    EXPECT_FALSE(run.InviaPubblicaAvvisi(true, false, flussoScelto(1)));
    // One attempt for two positions: the run stops at the first failure and does not go on to the
    // next notice.
    EXPECT_EQ(area_.conta("STOR"), 1);
    EXPECT_EQ(righePortale(), 0);
    EXPECT_EQ(c().scalar(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flPubblicato = 1"_s).toInt(), 0);
    // The log names the file area's own error.
    EXPECT_TRUE(prompt_->texts().join(u'\n').contains(u"area Velbrino: 5"_s))
        << prompt_->texts().join(u'\n').toStdString();

    // A portal reached through the user's own setting names no file server: no run.
    area_.rifiutaStor(false);
    // The same database as before, now reached through the user's setting. Only the route changes,
    // so the failure below comes from the missing server number, reported as -1.
    const db::ConnectionOptions o = portale_.options();
    Impostazioni::scrivi(u"DBSECTION"_s, u"VelbrinoCnn"_s,
                         u"host="_s + o.host + u";port="_s + QString::number(o.port) + u";dbname="_s +
                             o.database + u";user="_s + o.user + u";password="_s + o.password);
    // Clears the messages of the failed upload, so that the first text belongs to the new run.
    prompt_->clear();
    PagoPA::InvioAvvisi altro = invio();
    EXPECT_FALSE(altro.InviaPubblicaAvvisi(true, false, flussoScelto(1)));
    EXPECT_EQ(prompt_->texts().value(0),
              u"Attenzione, server FTP n. -1 non previsto nella configurazione online!"_s)
        << prompt_->texts().join(u'\n').toStdString();
    // Still the one attempt from the first part: the second run stopped before uploading.
    EXPECT_EQ(area_.conta("STOR"), 1);
}

// A derived fixture does not inherit the instantiation of its base, so this suite needs its own,
// and the base's tests are not repeated here.
INSTANTIATE_TEST_SUITE_P(Tipi, PubblicazioneAvvisiPortale, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

INSTANTIATE_TEST_SUITE_P(Tipi, PubblicazioneAvvisi, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

// Checks what the postal export writes by reading the resulting file line by line, so the query,
// the column types and the CSV writer are tested together.
class EsportaPT : public AvvisiProva {
  protected:
    // The flow's rows written by the shared export window, as the command does.
    QStringList esporta(long flusso, const QString& servizio, bool daInviare) {
        const QString file = lavoro_.filePath(u"post.csv"_s);
        // Removes the file of an earlier call in the same test; otherwise an export that wrote
        // nothing would return the old lines.
        QFile::remove(file);
        frmExport e;
        e.TipoExport = 1;
        // The two parameters have to follow the query's order: the service text first, then the
        // flow id. An EXPECT is used because an ASSERT cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(e.CaricaGriglia(PagoPA::SqlPostalizzazione(daInviare), PagoPA::TipiPostalizzazione(),
                                    {servizio, qlonglong(flusso)}));
        e.txtPercorso->setText(file);
        e.Esporta();
        EXPECT_EQ(prompt_->last(), u"Esportazione terminata"_s);
        return righe(file);
    }
};

TEST_P(EsportaPT, LiveUnpaidPositionsOfTheFlowInFifteenColumns) {
    flusso(1, u"I"_s, u"P"_s);
    for (int i = 1; i <= 6; ++i) debitore(i, 1, u"d%1@example.it"_s.arg(i));
    // Positions 1 to 4 each get one reason to be left out: paid, reversed, marked for
    // cancellation, cancelled on a date. Only 5 and 6 remain.
    c().exec(u"UPDATE PagoPaRighe SET flRiscosso = 1 WHERE IdPagoPaRiga = 1"_s);
    c().exec(u"UPDATE PagoPaRighe SET flStornato = 1 WHERE IdPagoPaRiga = 2"_s);
    c().exec(u"UPDATE PagoPaRighe SET flDaCancellare = 1 WHERE IdPagoPaRiga = 3"_s);
    c().exec(u"UPDATE PagoPaRighe SET DataCancellazione = ? WHERE IdPagoPaRiga = 4"_s, {QDate(2024, 3, 1)});
    // Position 5 is marked as mailed for the second export below, and its description holds a
    // semicolon to test the separator.
    c().exec(
        u"UPDATE PagoPaRighe SET flInviato = 1, Cap = '00100', Descrizione = 'Quota; anno' WHERE IdPagoPaRiga = 5"_s);
    // Each line of the export ends with a separator, the caption included.
    const QString didascalie = PagoPA::ColonnePostalizzazione().join(u';') + u';';
    const QStringList r = esporta(1, u"0123456 - Quote"_s, false);
    // The caption and two positions. The mailed position 5 is still there because daInviare is
    // false.
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0], didascalie);
    // The shared export's CSV: numbers quoted, a ";" in a text made a blank.
    EXPECT_EQ(r[1], u"0123456 - Quote;RSSMRA80A01H501U;Debitore 5;;;\"00100\";;;;\""_s + Iuv(5) +
                        u"\";\"001"_s + Iuv(5) + u"\";\"150,00\";31/03/2025;Quota;Quota  anno;"_s);
    EXPECT_TRUE(r[2].contains(Iuv(6)));
    // With "Avvisi da inviare" the mailed position is left out; a flow all paid
    // gives the caption line only.
    EXPECT_EQ(esporta(1, u"S"_s, true).size(), 2);
    // With no WHERE this marks every position as paid, so the caption line is all that remains.
    c().exec(u"UPDATE PagoPaRighe SET flRiscosso = 1"_s);
    EXPECT_EQ(esporta(1, u"S"_s, false), QStringList{didascalie});
}

TEST_P(EsportaPT, ThePortalLinkNeedsAnHttpsBaseAndAnIUV) {
    cfg_.PagoPaCodEnte = u"12345"_s;
    // A plain http base gives an empty address, so no payment link is offered over an unencrypted
    // connection.
    Impostazioni::scrivi(PagoPA::kSezionePortalePagamenti, PagoPA::kChiavePortalePagamenti,
                         u"http://pagamenti.example.it"_s);
    EXPECT_TRUE(PagoPA::IndirizzoPosizione(cfg_, u"IUV1"_s).isEmpty());
    Impostazioni::scrivi(PagoPA::kSezionePortalePagamenti, PagoPA::kChiavePortalePagamenti,
                         u"https://pagamenti.example.it/pa"_s);
    // The base's own path "/pa" is kept and the page name is added after a slash. The body's code
    // and the IUV follow as parameters.
    EXPECT_EQ(
        PagoPA::IndirizzoPosizione(cfg_, u"IUV1"_s),
        u"https://pagamenti.example.it/pa/ricercaPosizionePagoPa.do?codiceConvenzione=12345&tipoRicerca=link&"
        u"codiceIdentificativo=IUV1"_s);
    // An IUV of blanks counts as missing, even with a valid base.
    EXPECT_TRUE(PagoPA::IndirizzoPosizione(cfg_, u"  "_s).isEmpty());
}

// Like the other suites, run once for each kind of database, so the export query is tried on both.
INSTANTIATE_TEST_SUITE_P(Tipi, EsportaPT, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace pagopa_prova
