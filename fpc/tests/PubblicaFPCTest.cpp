// Publication on the continuing-education portal against an FTP peer on
// loopback and the portal's tables in a "dbo" database (an attached file on the
// file kind, a schema on the server kind): the search, the participant's code,
// and one document printed, uploaded and entered once per person, with the
// limits, the unknown person and a failed mark leaving nothing behind.

#include "common/db/TabelleLavoro.h"
#include "common/net/Rete.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ServerFtp.h"
#include "common/testing/TestoStampa.h"
#include "common/values/ControlliFiscali.h"
#include "common/widgets/EseguiStampa.h"
#include "comms/claFTP.h"
#include "fpc/PubblicaFPC.h"
#include "fpc/frmExpFatRicFPC.h"
#include "fpc/tests/ImportaProva.h"
#include "invoices/DocumentoRicevuta.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

// Has a valid check letter, which ParticipantCodeChecked asserts before relying on it. It is the
// code of customer 1234 and of the people entered on the portal.
const QString kCf = u"RSSMRA80A01H501U"_s;
const QString kOrdine = u"MI01"_s;

// Adds to the entity fixture the three things a publication touches: the portal's database, an FTP
// server on loopback and a folder for the PDFs. The usual path of a test is documento(), cerca(),
// riga() and then pubblica().
class PubblicaFPCTest : public prova::ImportaProva {
  protected:
    void SetUp() override {
        // Printing and windows need the Qt application object, so it is made before anything else.
        testing_app::assicuraApplicazione();
        prova::ImportaProva::SetUp();
        // A skip in the base SetUp returns from the base alone; without this line c() would go
        // through an entity that was not created.
        if (IsSkipped()) return;
        // Customer 1234 has a person's code of 16 characters, customer 50 a firm's of 11 digits.
        // Several tests turn on that difference.
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (1234, 'Rossi Mario', ?)"_s, {kCf});
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (50, 'Studio Srl', '01234567890')"_s);
        apriPortale(GetParam());
        // The peer offers FTPS under the test CA, which the installation trusts.
        QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
            .setValue(u"Rete/FileCA"_s, QString::fromStdString(ca_.fileCA()));
        // User and password must match those ftp_ is built with below, and the port is asked of
        // the running server.
        dest_.host = u"127.0.0.1"_s;
        dest_.utente = u"fpc"_s;
        dest_.password = u"segreta-fpc"_s;
        dest_.porta = ftp_.port();
        dest_.codOrdine = kOrdine;
        dest_.cartella = PubblicaFPC::CartellaRemota(kOrdine);
    }
    // Both branches end with a "dbo" that table names can be prefixed with: SQLite gets it from
    // the name of an attached file, PostgreSQL from a schema. The same SQL then serves both kinds.
    // The window test calls this again to move the portal to the server.
    void apriPortale(DbKind kind) {
        if (kind == DbKind::File) {
            portale_ =
                db::Connection::open(db::ConnectionOptions::sqlite(dir_.filePath(u"portale.db"_s), true));
            portale_->exec(u"ATTACH DATABASE ? AS dbo"_s, {dir_.filePath(u"dbo.db"_s)});
        } else {
            scratch_ = std::make_unique<testing_db::ScratchDb>(DbKind::Server);
            portale_ = scratch_->connect();
            portale_->exec(u"CREATE SCHEMA dbo"_s);
        }
        // Tests insert into Professionisti and Esterni without naming columns, so the order of the
        // columns here matters: tax code, person, order.
        for (
            const char* sql :
            {"CREATE TABLE dbo.Professionisti (CodiceFiscale VARCHAR(16), IDPersona INTEGER, CodOrdine "
             "VARCHAR(10))",
             "CREATE TABLE dbo.Esterni (CodiceFiscale VARCHAR(16))",
             "CREATE TABLE dbo.Documenti (CodOrdineDocumento VARCHAR(10), IdDocumentoTipo INTEGER, IDPersona "
             "INTEGER, CodOrdinePersona VARCHAR(10), CodiceFiscaleEsterno VARCHAR(16), TitoloDocumento "
             "VARCHAR(100), DataDocumento VARCHAR(30), DataPubblicazione VARCHAR(30), NomeFile VARCHAR(100), "
             "flgVisualizzazione INTEGER, CodInvioEmail VARCHAR(20))"})
            portale_->exec(QString::fromUtf8(sql));
    }
    // Writes the document straight into Ricevute, not yet published (FlWeb 0). Without a
    // participant's code the publication goes by the customer's own, which is how documents of
    // customer 1234 reach person 77.
    void documento(const QString& tipo, int serie, int numero, const QDate& data, int cliFor,
                   const QString& partecipante = {}) {
        c().exec(
            u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, Descrizione, Totale, NumPN, "
            u"Mastro, Conto, Partita, CodFiscPartecipante, FlWeb) VALUES (2025, ?, ?, ?, ?, ?, 'Quota 2025', "
            u"0, 0, 2, 1, 1, ?, 0)"_s,
            {tipo, serie, numero, data, cliFor, partecipante});
    }
    // Looks among the rows of the last search, so cerca() must come first, and a document already
    // published is no longer there. A miss is reported as a failure and gives an empty document.
    PubblicaFPC::Documento riga(const QString& tipo, int numero) {
        for (const auto& d : PubblicaFPC::Selezionati(c()))
            if (d.Tipo == tipo && d.NumReg == numero) return d;
        ADD_FAILURE() << "no row " << tipo.toStdString() << numero;
        return {};
    }
    qint64 portaleInt(const QString& sql) { return portale_->scalarInt(sql); }
    // A PDF writer that writes a file of the size given.
    static PubblicaFPC::ScriviPdf file(qint64 byte) {
        return [byte](const LavoroStampa&, const QString& f) {
            QFile out(f);
            return out.open(QIODevice::WriteOnly) && out.write(QByteArray(byte, 'x')) == byte;
        };
    }
    // Opens a new FTP session each time. The folder check is an EXPECT because an ASSERT cannot be
    // used in a function that returns a value. The error text is dropped here; tests read the
    // messages from the prompt.
    PubblicaFPC::Esito pubblica(const PubblicaFPC::Documento& d, const PubblicaFPC::ScriviPdf& s) {
        claFTP ftp;
        EXPECT_TRUE(PubblicaFPC::PreparaCartella(ftp, dest_)) << ftp.UltimoErrore.toStdString();
        QString errore;
        return PubblicaFPC::PubblicaDocumento(c(), *portale_, ftp, dest_, d, pdf_.path(), s, errore);
    }
    // The place on the local disk where the loopback server stores an upload: its root followed by
    // the remote folder of order MI01.
    QString remoto(const QString& nome) const {
        return QString::fromStdString(ftp_.cartella()) + u"/DocumentiFPC/Fatture/MI01/"_s + nome;
    }
    // Refills the work table tmpFatRic; the outcome is ignored, as a missing row shows up later in
    // riga().
    void cerca(bool fatture = true, bool ricevute = true) {
        PubblicaFPC::Filtro f;
        f.fatture = fatture;
        f.ricevute = ricevute;
        (void)PubblicaFPC::Cerca(c(), f);
    }

    // The order of these members counts. portale_ comes after dir_ and scratch_, so the connection
    // closes before its files or database are removed, and ca_ comes before ftp_, which takes it
    // in its initialiser.
    QTemporaryDir dir_, pdf_;
    std::unique_ptr<testing_db::ScratchDb> scratch_;
    std::unique_ptr<db::Connection> portale_;
    loopback::CertificatiDiProva ca_;
    loopback::FtpServer ftp_{"fpc", "segreta-fpc", ca_};
    PubblicaFPC::Destinazione dest_;
};

TEST_P(PubblicaFPCTest, SearchByTypeDatesAndImportMark) {
    UseScriptedPrompt prompt;
    documento(u"R"_s, 1, 17, QDate(2025, 1, 31), 1234);
    documento(u"F"_s, 3, 5, QDate(2025, 3, 1), 1234);
    documento(u"N"_s, 3, 6, QDate(2025, 4, 1), 1234);
    documento(u"R"_s, 1, 18, QDate(2025, 5, 1), 1234);
    // Receipt 18 is marked as published, so none of the expected lists below contains it.
    c().exec(u"UPDATE Ricevute SET FlWeb = 1 WHERE NumReg = 18"_s);
    // A filled Travaso marks invoice 5 as imported; it is what the "solo" case selects by.
    c().exec(u"UPDATE Ricevute SET Travaso = 'FPC-1' WHERE NumReg = 5"_s);
    struct Caso {
        bool fatture, ricevute, solo;
        QDate dal, al;
        const char* attesi;
    };
    // Expected rows are type and number, in the order Selezionati returns them. Type N goes with
    // the invoices: "F5 N6" without receipts. February to March leaves F5, since R17 is of 31
    // January and N6 of 1 April.
    const Caso casi[] = {
        {true, true, false, {}, {}, "F5 N6 R17"},
        {false, true, false, {}, {}, "R17"},
        {true, false, false, {}, {}, "F5 N6"},
        {true, true, true, {}, {}, "F5"},
        {true, true, false, QDate(2025, 2, 1), QDate(2025, 3, 31), "F5"},
        {false, false, false, {}, {}, ""},
    };
    for (const Caso& k : casi) {
        // The fields of the filter go in another order than those of Caso: dates first, then the
        // kinds.
        PubblicaFPC::Filtro f{k.dal, k.al, k.fatture, k.ricevute, k.solo};
        (void)PubblicaFPC::Cerca(c(), f);
        QStringList trovati;
        for (const auto& d : PubblicaFPC::Selezionati(c())) trovati << d.Tipo + QString::number(d.NumReg);
        EXPECT_EQ(trovati.join(u' '), QString::fromUtf8(k.attesi)) << k.attesi;
    }
    // This looks at the last case, with neither kind chosen. That search also empties the work
    // table, so the rows of the case before it do not linger.
    EXPECT_EQ(prompt->last(), u"Occorre scegliere il tipo di documento!"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM tmpFatRic"_s), 0);
    // Starts after the latest document, of 1 May, and has no end date: a valid search that finds
    // nothing has its own outcome and message.
    PubblicaFPC::Filtro f{QDate(2025, 12, 1), {}, true, true, false};
    EXPECT_EQ(PubblicaFPC::Cerca(c(), f), PubblicaFPC::EsitoRicerca::Nessuno);
    EXPECT_EQ(prompt->last(), u"Non sono stati trovati documenti da pubblicare!"_s);
}

TEST_P(PubblicaFPCTest, ParticipantCodeChecked) {
    UseScriptedPrompt prompt;
    ASSERT_TRUE(Globale::ControllaCodiceFiscale(kCf));
    // The customer is a firm, so the participant's code is the one that can name a person.
    documento(u"R"_s, 1, 17, QDate(2025, 1, 31), 50);
    cerca();
    const auto d = riga(u"R"_s, 17);
    const auto memorizzato = [&] {
        return c().scalar(u"SELECT CodFiscPartecipante FROM Ricevute WHERE NumReg = 17"_s).toString();
    };
    // An empty code is accepted: the field may be left blank.
    EXPECT_TRUE(PubblicaFPC::CorreggiPartecipante(c(), d, QString()));
    // 15 characters are refused outright, with no question to answer.
    EXPECT_FALSE(PubblicaFPC::CorreggiPartecipante(c(), d, u"RSSMRA80A01H501"_s));
    EXPECT_EQ(prompt->last(), u"Lunghezza del Codice Fiscale del partecipante non corretta!"_s);
    // The length is right but the check letter is X instead of U. That is put as a question, so
    // the user may insist; here the answer is No.
    prompt->answer(Answer::No);
    EXPECT_FALSE(PubblicaFPC::CorreggiPartecipante(c(), d, u"RSSMRA80A01H501X"_s));
    EXPECT_EQ(prompt->last(), u"Attenzione, Codice Fiscale del partecipante non corretto. Continuare?"_s);
    // Neither the refused codes nor the empty one has left anything in the document.
    EXPECT_EQ(memorizzato(), QString());
    EXPECT_TRUE(PubblicaFPC::CorreggiPartecipante(c(), d, kCf));
    EXPECT_EQ(memorizzato(), kCf);
    // The row is read anew because d is a copy from before the change: the correction must reach
    // the work table as well as Ricevute.
    EXPECT_EQ(riga(u"R"_s, 17).CodFiscPartecipante, kCf);
}

TEST_P(PubblicaFPCTest, ReceiptPublishedOncePerOrderOfTheProfessional) {
    UseScriptedPrompt prompt;
    // The same person 77 belongs to two orders and must get one portal row for each.
    portale_->exec(u"INSERT INTO dbo.Professionisti VALUES (?, 77, 'MI01'), (?, 77, 'RM02')"_s, {kCf, kCf});
    documento(u"R"_s, 1, 17, QDate(2025, 1, 31), 1234);
    cerca();
    const auto d = riga(u"R"_s, 17);
    const QString nome = PubblicaFPC::NomeFile(d);
    // Built from date, type and year, then number, register and customer: 20250131, R2025, 17, 1,
    // 1234. The register is needed because numbers may repeat from one register to another.
    EXPECT_EQ(nome, u"20250131R2025_17_1_1234.pdf"_s);
    EXPECT_EQ(pubblica(d, file(1000)), PubblicaFPC::Esito::Pubblicato)
        << prompt->texts().join(u'|').toStdString();
    // The upload arrived whole: as many bytes as the writer produced.
    EXPECT_EQ(QFileInfo(remoto(nome)).size(), 1000);
    // The local PDF is removed once it has been published.
    EXPECT_TRUE(QDir(pdf_.path()).isEmpty());
    EXPECT_EQ(c().scalarInt(u"SELECT FlWeb FROM Ricevute WHERE NumReg = 17"_s), 1);
    // A published document leaves the work table, so a second run over the same search would not
    // take it again.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM tmpFatRic"_s), 0);
    // Sorting by the person's order fixes which row comes first, MI01 and then RM02.
    db::Query q = portale_->query(
        u"SELECT CodOrdineDocumento, IdDocumentoTipo, IDPersona, CodOrdinePersona, CodiceFiscaleEsterno, "
        u"TitoloDocumento, NomeFile, flgVisualizzazione, CodInvioEmail FROM dbo.Documenti ORDER BY "
        u"CodOrdinePersona"_s);
    QStringList righe;
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < 9; ++i) r << q.text(i);
        righe << r.join(u'|');
    }
    // The document's order stays MI01 in both rows and only the person's order changes. The fifth
    // field is blank because the person is a professional, not an external one.
    EXPECT_EQ(
        righe,
        (QStringList{
            u"MI01|1|77|MI01||Ricevuta n. 17 del 31/01/2025|20250131R2025_17_1_1234.pdf|1|DaInviare"_s,
            u"MI01|1|77|RM02||Ricevuta n. 17 del 31/01/2025|20250131R2025_17_1_1234.pdf|1|DaInviare"_s}));
    // The moment of publication changes with each run, so the dates are checked for presence and
    // not for value.
    EXPECT_EQ(portaleInt(u"SELECT COUNT(*) FROM dbo.Documenti WHERE DataDocumento IS NULL OR "
                         u"DataPubblicazione IS NULL"_s),
              0);
}

TEST_P(PubblicaFPCTest, SizeLimitUnknownPersonAndFirm) {
    UseScriptedPrompt prompt;
    // The code is known only among the external people. The portal row must then carry the tax
    // code itself and a null person.
    portale_->exec(u"INSERT INTO dbo.Esterni VALUES (?)"_s, {kCf});
    documento(u"F"_s, 3, 1, QDate(2025, 2, 1), 1234);
    documento(u"F"_s, 3, 2, QDate(2025, 2, 1), 1234);
    documento(u"R"_s, 1, 3, QDate(2025, 2, 1), 50);                         // a firm
    documento(u"R"_s, 1, 4, QDate(2025, 2, 1), 50, u"BNCLRA85B42F205X"_s);  // unknown to the portal
    cerca();
    // Exactly the limit is published (as an external person's), one byte more is refused.
    EXPECT_EQ(pubblica(riga(u"F"_s, 1), file(PubblicaFPC::kDimensioneMassima)),
              PubblicaFPC::Esito::Pubblicato);
    EXPECT_EQ(portaleInt(u"SELECT COUNT(*) FROM dbo.Documenti WHERE IDPersona IS NULL AND "
                         u"TitoloDocumento = 'Fattura n. 1 del 01/02/2025' AND CodiceFiscaleEsterno = '"_s +
                         kCf + u"'"_s),
              1);
    // Forgets the commands recorded so far, so that the counts of STOR below concern only the
    // refused documents.
    ftp_.azzera();
    EXPECT_EQ(pubblica(riga(u"F"_s, 2), file(PubblicaFPC::kDimensioneMassima + 1)),
              PubblicaFPC::Esito::Annullato);
    EXPECT_EQ(
        prompt->last(),
        u"Attenzione, la lunghezza del file da pubblicare supera la dimensione massima consentita! (400K)"_s);
    // The size is checked before the transfer: nothing was sent.
    EXPECT_EQ(ftp_.conta("STOR"), 0);

    // The customer's code is a firm's and there is no participant's code, so the document is
    // skipped; the other refusals here cancel instead.
    EXPECT_EQ(pubblica(riga(u"R"_s, 3), file(10)), PubblicaFPC::Esito::Saltato);
    EXPECT_EQ(
        prompt->last(),
        u"Attenzione, codice fiscale errato oppure la fattura non è intestata ad una persona fisica!"_s);
    // The same firm, but with a participant's code, gets past the check on persons and stops at
    // the search on the portal.
    EXPECT_EQ(pubblica(riga(u"R"_s, 4), file(10)), PubblicaFPC::Esito::Annullato);
    EXPECT_EQ(prompt->last(), u"Attenzione, professionista non trovato sul portale FPC!"_s);
    // Still zero since the reset: the person is looked up before the file is sent.
    EXPECT_EQ(ftp_.conta("STOR"), 0);
    // Of the four documents one is marked, and the portal holds the one row that goes with it.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Ricevute WHERE FlWeb <> 0"_s), 1);
    EXPECT_EQ(portaleInt(u"SELECT COUNT(*) FROM dbo.Documenti"_s), 1);
    EXPECT_TRUE(QDir(pdf_.path()).isEmpty());
}

// Three places must agree after a failure: the FTP folder, the portal's table and the mark in
// Ricevute. The test makes the mark fail, finds all three as before, and then publishes again.
TEST_P(PubblicaFPCTest, FailedMarkLeavesNothingAndRetryWritesOneSet) {
    UseScriptedPrompt prompt;
    portale_->exec(u"INSERT INTO dbo.Professionisti VALUES (?, 77, 'MI01')"_s, {kCf});
    documento(u"R"_s, 1, 17, QDate(2025, 1, 31), 1234);
    cerca();
    const auto d = riga(u"R"_s, 17);
    const QString nome = PubblicaFPC::NomeFile(d);
    // The mark fails: the work table it also updates is gone.
    db::eliminaTabellaTemporanea(c(), u"tmpFatRic"_s);
    EXPECT_EQ(pubblica(d, file(100)), PubblicaFPC::Esito::Annullato);
    EXPECT_TRUE(prompt->last().startsWith(u"Si è verificato un errore: "_s)) << prompt->last().toStdString();
    // The name is the one the upload would have used, so a file left behind by the failed attempt
    // would be found here.
    EXPECT_FALSE(QFile::exists(remoto(nome)));
    EXPECT_EQ(portaleInt(u"SELECT COUNT(*) FROM dbo.Documenti"_s), 0);
    EXPECT_EQ(c().scalarInt(u"SELECT FlWeb FROM Ricevute WHERE NumReg = 17"_s), 0);
    // Rows an earlier run left under the same name are replaced, not doubled.
    portale_->exec(u"INSERT INTO dbo.Documenti (CodOrdineDocumento, NomeFile) VALUES ('MI01', ?)"_s, {nome});
    // Searching again rebuilds the work table dropped above, without which neither riga() nor the
    // mark could work.
    cerca();
    EXPECT_EQ(pubblica(riga(u"R"_s, 17), file(100)), PubblicaFPC::Esito::Pubblicato);
    // One row in all, and it belongs to person 77: the older row, entered without a person, was
    // replaced.
    EXPECT_EQ(portaleInt(u"SELECT COUNT(*) FROM dbo.Documenti"_s), 1);
    EXPECT_EQ(portaleInt(u"SELECT COUNT(*) FROM dbo.Documenti WHERE IDPersona = 77"_s), 1);
}

// Publication and correction write to Ricevute while a document may be open elsewhere. Saving the
// older copy must fail, or it would put back FlWeb 0 and an empty participant's code.
TEST_P(PubblicaFPCTest, ACopyLoadedBeforeThePortalMarksIsRefusedAtItsSave) {
    UseScriptedPrompt prompt;
    portale_->exec(u"INSERT INTO dbo.Professionisti VALUES (?, 77, 'MI01')"_s, {kCf});
    documento(u"F"_s, 3, 1, QDate(2025, 2, 1), 1234);
    documento(u"F"_s, 3, 2, QDate(2025, 2, 1), 50);
    DocumentoRicevuta pubblicata(LatoRicevuta::Fatture), corretta(LatoRicevuta::Fatture);
    // Both copies must be loaded before the search and the publication; loaded later they would
    // already hold the new values and there would be no conflict to see.
    ASSERT_TRUE(pubblicata.Carica(u"F"_s, 3, 1));
    ASSERT_TRUE(corretta.Carica(u"F"_s, 3, 2));
    cerca();
    ASSERT_EQ(pubblica(riga(u"F"_s, 1), file(100)), PubblicaFPC::Esito::Pubblicato)
        << prompt->texts().join(u'|').toStdString();
    // The second way to change a document behind an open copy: here the participant's code is
    // written, not the mark.
    ASSERT_TRUE(PubblicaFPC::CorreggiPartecipante(c(), riga(u"F"_s, 2), kCf));

    // Each copy loaded before would write its mark back: refused, the mark kept.
    for (DocumentoRicevuta* d : {&pubblicata, &corretta}) {
        // A real edit, whose text is searched for at the end to prove that no part of the save
        // went through.
        d->Testa.Descrizione = u"Altra"_s;
        QString msg;
        EXPECT_FALSE(d->Salva(msg));
        // The check stops at "da " because what follows depends on who made the change.
        EXPECT_TRUE(msg.startsWith(u"Attenzione, il documento nr."_s + QString::number(d->Testa.NumReg) +
                                   u" è stato modificato da "_s))
            << msg.toStdString();
    }
    EXPECT_EQ(c().scalarInt(u"SELECT FlWeb FROM Ricevute WHERE Tipo = 'F' AND NumReg = 1"_s), 1);
    EXPECT_EQ(
        c().scalar(u"SELECT CodFiscPartecipante FROM Ricevute WHERE Tipo = 'F' AND NumReg = 2"_s).toString(),
        kCf);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Ricevute WHERE Descrizione = 'Altra'"_s), 0);
}

TEST_P(PubblicaFPCTest, PublishedPdfReadsAsTheReceipt) {
    UseScriptedPrompt prompt;
    portale_->exec(u"INSERT INTO dbo.Professionisti VALUES (?, 77, 'MI01')"_s, {kCf});
    documento(u"R"_s, 1, 17, QDate(2025, 1, 31), 1234);
    cerca();
    const auto d = riga(u"R"_s, 17);
    // Has the same shape as file() but runs the real printing to PDF, so this test covers the
    // layout too.
    const auto stampa = [](const LavoroStampa& l, const QString& f) {
        return Stampe::EseguiStampa(l, Stampe::Destinazione::Pdf, f).eseguita;
    };
    ASSERT_EQ(pubblica(d, stampa), PubblicaFPC::Esito::Pubblicato)
        << prompt->texts().join(u'|').toStdString();
    // The uploaded file is compared, not the local one, which is gone after a publication.
    prova::ConfrontaPdfConAtteso(remoto(PubblicaFPC::NomeFile(d)), u"fpc/tests/attesi/PubblicaFPC.txt"_s);
}

// The window driven by mouse clicks: the internal server probed at opening
// (unreachable: the sites hidden, the reason in the error box; reachable: chosen),
// no type ticked leaving an empty work table, and a receipt searched and
// published on the internal server with the portal's database named by the
// user's setting (on the server kind: the portal is a database server).
TEST_P(PubblicaFPCTest, WindowSearchesAndPublishes) {
    UseScriptedPrompt prompt;
    // The window reaches the portal through host and port, so a PostgreSQL server is needed even
    // when the entity database is a file.
    testing_db::ScratchDb server(DbKind::Server);
    if (!server.available()) GTEST_SKIP() << "no PostgreSQL test server (SORVANE_PG_HOST)";
    // On the file kind SetUp made a SQLite portal; it is replaced by one on the server. On the
    // server kind the portal is already there.
    if (GetParam() == DbKind::File) {
        scratch_.reset();
        apriPortale(DbKind::Server);
    }
    const auto o = scratch_->options();
    // The setting is a list of key=value pairs separated by semicolons, built from the scratch
    // database so that the window and the test look at the same tables.
    Impostazioni::scrivi(u"DBSECTION"_s, u"FendriFormazioneCnn"_s,
                         u"host="_s + o.host + u";port="_s + QString::number(o.port) + u";dbname="_s +
                             o.database + u";user="_s + o.user + u";password="_s + o.password);
    // The window takes the order code from the entity's parameters, whereas the other tests pass
    // it in dest_.
    parametro(u"CodOrdineFPC"_s, kOrdine);
    portale_->exec(u"INSERT INTO dbo.Professionisti VALUES (?, 77, 'MI01')"_s, {kCf});
    documento(u"R"_s, 1, 17, QDate(2025, 1, 31), 1234);

    // An internal server that refuses the connection, and one that takes it and
    // never greets: the probe gives up after the wait of its setting.
    Impostazioni::scrivi(u"FTP"_s, u"ServerInterno"_s, u"127.0.0.1"_s);
    // A short wait, because the silent server below makes the probe use all of it.
    Impostazioni::scrivi(frmExpFatRicFPC::kSezione, u"AttesaProvaInterno"_s, 1);
    // Listening is enough for the system to complete a connection, and as nothing here accepts it
    // or writes to it, the client waits in vain for the FTP greeting.
    QTcpServer muto;
    ASSERT_TRUE(muto.listen(QHostAddress::LocalHost));
    // Port 1 is the refused connection, on the assumption that nothing listens there; the other is
    // the silent server.
    for (const int p : {1, int(muto.serverPort())}) {
        Impostazioni::scrivi(frmExpFatRicFPC::kSezione, u"PortaInterno"_s, p);
        frmExpFatRicFPC f;
        f.show();
        // With the probe failed there is no choice of site to offer, and the first site stays
        // selected.
        EXPECT_FALSE(f.findChild<QGroupBox*>(u"fraSiti"_s)->isVisible());
        EXPECT_TRUE(f.findChild<QRadioButton*>(u"optSito_0"_s)->isChecked());
        const QString errore = f.findChild<QLineEdit*>(u"txtErrore"_s)->text();
        EXPECT_TRUE(errore.startsWith(u"Server interno non raggiungibile: "_s)) << errore.toStdString();
        // The fixed opening of the message, with its final space, is 34 characters long; anything
        // beyond that is the reason.
        EXPECT_GT(errore.size(), 34) << "the reason is shown";
    }
    muto.close();

    // These are written before the window is built, because the probe at opening reads them.
    Impostazioni::scrivi(frmExpFatRicFPC::kSezione, u"PortaInterno"_s, ftp_.port());
    Impostazioni::scrivi(frmExpFatRicFPC::kSezione, u"UtenteInterno"_s, u"fpc"_s);
    Impostazioni::scrivi(frmExpFatRicFPC::kSezione, u"PasswordInterno"_s, u"segreta-fpc"_s);
    frmExpFatRicFPC f;
    f.show();
    // Mouse clicks need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_TRUE(f.findChild<QGroupBox*>(u"fraSiti"_s)->isVisible());
    EXPECT_TRUE(f.findChild<QRadioButton*>(u"optSito_1"_s)->isChecked());
    // The password was stored again enciphered.
    EXPECT_NE(Impostazioni::leggi(frmExpFatRicFPC::kSezione, u"PasswordInterno"_s).toString(),
              u"segreta-fpc"_s);

    auto* fatture = f.findChild<QCheckBox*>(u"chkFatture"_s);
    auto* ricevute = f.findChild<QCheckBox*>(u"chkRicevute"_s);
    auto* cerca = f.findChild<QPushButton*>(u"cmdCerca"_s);
    auto* pubblica = f.findChild<QPushButton*>(u"cmdPubblica"_s);
    // Both boxes start ticked, so these clicks clear them. The click goes near the left edge, on
    // the box itself: in a wide widget the centre may lie beyond the label, where a click has no
    // effect.
    QTest::mouseClick(fatture, Qt::LeftButton, {}, QPoint(5, fatture->height() / 2));
    QTest::mouseClick(ricevute, Qt::LeftButton, {}, QPoint(5, ricevute->height() / 2));
    QTest::mouseClick(cerca, Qt::LeftButton);
    EXPECT_EQ(prompt->last(), u"Occorre scegliere il tipo di documento!"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM tmpFatRic"_s), 0);
    // With an empty work table there is nothing to publish, so the button is off.
    EXPECT_FALSE(pubblica->isEnabled());

    QTest::mouseClick(ricevute, Qt::LeftButton, {}, QPoint(5, ricevute->height() / 2));
    QTest::mouseClick(cerca, Qt::LeftButton);
    ASSERT_TRUE(pubblica->isEnabled()) << prompt->texts().join(u'|').toStdString();
    // The answer is queued beforehand, since the question comes up and is answered while the click
    // is being handled.
    prompt->answer(Answer::Yes);
    QTest::mouseClick(pubblica, Qt::LeftButton);
    // One question covers the whole selection.
    EXPECT_EQ(prompt->texts().filter(u"Confermi la pubblicazione dei documenti selezionati?"_s).size(), 1);
    EXPECT_TRUE(QFile::exists(remoto(u"20250131R2025_17_1_1234.pdf"_s)))
        << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT FlWeb FROM Ricevute WHERE NumReg = 17"_s), 1);
    EXPECT_EQ(portaleInt(u"SELECT COUNT(*) FROM dbo.Documenti"_s), 1);
}

// A server that offers no FTPS never gets the password: with one, every value
// of the setting "FTPS" but "No" refuses it before the login, and nothing is
// published; a server that offers FTPS gets the login over TLS.
TEST_P(PubblicaFPCTest, APasswordNeverGoesInClearUnlessTheSettingSaysNo) {
    UseScriptedPrompt prompt;
    documento(u"R"_s, 1, 17, QDate(2025, 1, 31), 1234);
    portale_->exec(u"INSERT INTO dbo.Professionisti VALUES (?, 77, 'MI01')"_s, {kCf});
    cerca(false, true);
    // Built without certificates, so this server has no FTPS to offer, unlike ftp_.
    loopback::FtpServer chiaro{"fpc", "segreta-fpc"};
    struct Caso {
        const char* modo;
        bool riesce;
    };
    // The empty value and "seofferto" in small letters show that neither a missing setting nor its
    // spelling loosens the rule; "No" alone lets the login through.
    for (const Caso& k : {Caso{"", false}, Caso{"SeOfferto", false}, Caso{"seofferto", false},
                          Caso{"Sempre", false}, Caso{"No", true}}) {
        SCOPED_TRACE(k.modo);
        // Clears the commands of the previous case, so that each count belongs to one case.
        chiaro.azzera();
        // A copy with another port; dest_ keeps pointing at the server with FTPS for the second
        // half.
        PubblicaFPC::Destinazione d = dest_;
        d.porta = chiaro.port();
        claFTP ftp;
        // Must come before PreparaCartella, which connects and logs in. The password is passed
        // because the same setting acts differently with and without one.
        PubblicaFPC::ImpostaFtps(ftp, QString::fromLatin1(k.modo), d.password);
        ASSERT_EQ(PubblicaFPC::PreparaCartella(ftp, d), k.riesce) << ftp.UltimoErrore.toStdString();
        EXPECT_EQ(chiaro.conta("PASS") > 0, k.riesce);
        // The user name is held back as well: the session ends before any login command.
        EXPECT_EQ(chiaro.conta("USER") > 0, k.riesce);
        if (!k.riesce) {
            EXPECT_FALSE(ftp.UltimoErrore.isEmpty());
            EXPECT_EQ(c().scalarInt(u"SELECT FlWeb FROM Ricevute WHERE NumReg = 17"_s), 0);
            EXPECT_EQ(portaleInt(u"SELECT COUNT(*) FROM dbo.Documenti"_s), 0);
        }
    }
    // Without a password (an anonymous account) the default still falls back.
    {
        // Only the two flags are looked at, with no connection: TLS is to be tried, and done
        // without if the server has none.
        claFTP ftp;
        PubblicaFPC::ImpostaFtps(ftp, u"SeOfferto"_s, {});
        EXPECT_TRUE(ftp.flTls);
        EXPECT_TRUE(ftp.flTlsSeOfferto);
    }
    // The server that offers it: the default logs in over TLS and publishes.
    ftp_.azzera();
    claFTP ftp;
    PubblicaFPC::ImpostaFtps(ftp, u"SeOfferto"_s, dest_.password);
    ASSERT_TRUE(PubblicaFPC::PreparaCartella(ftp, dest_)) << ftp.UltimoErrore.toStdString();
    QString errore;
    EXPECT_EQ(PubblicaFPC::PubblicaDocumento(c(), *portale_, ftp, dest_, riga(u"R"_s, 17), pdf_.path(),
                                             file(100), errore),
              PubblicaFPC::Esito::Pubblicato)
        << errore.toStdString();
    // AUTH TLS comes first, ahead of USER, so that the login travels inside the encrypted channel.
    // PROT then settles the protection of the data connection, which carries the PDF.
    EXPECT_EQ(ftp_.comandi().front(), "AUTH TLS");
    EXPECT_GE(ftp_.conta("PROT"), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT FlWeb FROM Ricevute WHERE NumReg = 17"_s), 1);

    // The window's probe of the internal server without FTPS: not offered.
    Impostazioni::scrivi(u"FTP"_s, u"ServerInterno"_s, u"127.0.0.1"_s);
    // The setting "FTPS" has not been written in this test, so the first window works with the
    // default; only the port leads to the plain server.
    Impostazioni::scrivi(frmExpFatRicFPC::kSezione, u"PortaInterno"_s, chiaro.port());
    Impostazioni::scrivi(frmExpFatRicFPC::kSezione, u"UtenteInterno"_s, u"fpc"_s);
    Impostazioni::scrivi(frmExpFatRicFPC::kSezione, u"PasswordInterno"_s, u"segreta-fpc"_s);
    chiaro.azzera();
    {
        // The block closes this window before the setting changes; the second window then probes
        // again at its own opening.
        frmExpFatRicFPC f;
        f.show();
        EXPECT_FALSE(f.findChild<QGroupBox*>(u"fraSiti"_s)->isVisible());
        EXPECT_TRUE(f.findChild<QLineEdit*>(u"txtErrore"_s)
                        ->text()
                        .startsWith(u"Server interno non raggiungibile: "_s));
        // The probe carries a password too, so the same rule stops it before the login.
        EXPECT_EQ(chiaro.conta("PASS"), 0);
    }
    Impostazioni::scrivi(frmExpFatRicFPC::kSezione, u"FTPS"_s, u"No"_s);
    frmExpFatRicFPC f;
    f.show();
    // With "No" the same server, user and password pass the probe, and the choice of sites
    // appears.
    EXPECT_TRUE(f.findChild<QGroupBox*>(u"fraSiti"_s)->isVisible());
    EXPECT_GE(chiaro.conta("PASS"), 1);
}

// Needs no database, so it stands outside the parameterised fixture and runs once.
TEST(PubblicaFPCNomi, RemoteFolderTakesOnlyLettersAndDigits) {
    // Spaces around the code are trimmed; a space inside it, as in "MI 01" below, is refused.
    EXPECT_EQ(PubblicaFPC::CartellaRemota(u" MI01 "_s), u"/DocumentiFPC/Fatture/MI01/"_s);
    // The code becomes a part of the remote path, so an empty one, a slash or ".." must give no
    // folder at all. Qt treats null and empty strings as equal, so either result passes.
    for (const QString& cattivo : {u""_s, u"../x"_s, u"MI/01"_s, u"MI 01"_s})
        EXPECT_EQ(PubblicaFPC::CartellaRemota(cattivo), QString()) << cattivo.toStdString();
}

// Runs the tests of the fixture on both kinds of database; the portal follows the same kind,
// except in the window test.
INSTANTIATE_TEST_SUITE_P(PubblicaFPC, PubblicaFPCTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
