// The reports of payments to the member-register product: the ten-day window of
// payments without a flow, one line per register reference, the marks only of
// what was written, the upload that waits in "DaInviare" while the notice area
// is down and the mail of the manual mode, on real peers on loopback.

#include "common/testing/LoopbackServers.h"
#include "common/testing/ServerFtp.h"
#include "pagopa/tests/EsportazioniProva.h"

#include <QTcpServer>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// The first line of a report, without its line end because righe() cuts that off. It names twelve
// columns, and the expected rows below are compared as whole strings, so a column added or moved
// here has to be changed in them too.
const QString kIntestazione =
    u"CF Ente;Cod. Riferimento;IUV;Data Pagamento;Data Regolamento;Importo Versato;Causale;Tipo Debitore;"
    u"Codice Fiscale;Denominazione;Importo Commissione;Identificativo Flusso"_s;

// Adds nothing to the shared fixture: it gives these tests a suite name of their own, under which
// the instantiation at the end runs them on both kinds of database.
class EsportaAlboLumo : public prova::EsportazioniProva {};

TEST_P(EsportaAlboLumo, NewPaymentsOneLinePerRegisterReferenceAndOnlyWrittenOnesMarked) {
    parametro(u"AlboLumo"_s, u"M"_s, {});
    // Positions 10 to 14 are worth 50 euro; the payments below are tied to them by number.
    // Position 14 stays without a payment until the second part of the test.
    for (int i = 10; i <= 14; ++i) posizione(i, 0, euro(50), u"P"_s + QString::number(i));
    // The two parts make 30 + 20 = 50, the amount of payment 2. Its report therefore has two lines
    // with the same IUV and commission, differing in the reference and the amount.
    parti(1, 11, {{u"Lumo A1"_s, euro(30)}, {u"Lumo B2"_s, euro(20)}});
    // A part whose text does not start with "Lumo" gives no line, so payment 3 is neither written
    // nor marked although its amount agrees.
    parti(2, 12, {{u"XYZ"_s, euro(50)}});
    // Prepared for payment 5 below: these parts come to 30 while the payment is of 40.
    parti(3, 14, {{u"Lumo C3"_s, euro(30)}});
    pagato(1, 10, euro(50), QDate(2024, 3, 11));            // 9 days ago, no flow: waits
    pagato(2, 11, euro(50), QDate(2024, 3, 9));             // 11 days ago
    pagato(3, 12, euro(50), QDate(2024, 3, 1), u"FL-1"_s);  // no register reference
    pagato(4, 13, euro(50), QDate(2024, 3, 1), u"FL-1"_s);  // no assessment

    UseScriptedPrompt prompt;
    QString percorso, msg;
    ASSERT_TRUE(PagoPA::EsportaAlboLumo(c(), log_, 0, percorso, false, msg)) << msg.toStdString();
    // The name is made of the body's fiscal code and the fixed clock, 20 March 2024 at 10:00:00. A
    // change of either in the fixture's SetUp changes the name expected here.
    EXPECT_EQ(percorso, cartella(u"AlboLumo"_s) + u"Riversamento_80012345678_20240320_100000.csv"_s);
    // Column 4 takes the payment date in the manual mode.
    EXPECT_EQ(righe(percorso),
              (QStringList{kIntestazione,
                           u"80012345678;Lumo A1;IUV2;09/03/2024;09/03/2024;€ 30,00;Quota;F;RSSMRA80A01H501U;"
                           u"Rossi Mario;€ 1,50;"_s,
                           u"80012345678;Lumo B2;IUV2;09/03/2024;09/03/2024;€ 20,00;Quota;F;RSSMRA80A01H501U;"
                           u"Rossi Mario;€ 1,50;"_s}));
    // The mark is the day of the export taken from the clock, not the day of the payment.
    EXPECT_EQ(esportato(2), u"2024-03-20"_s);
    for (int id : {1, 3, 4}) EXPECT_EQ(esportato(id), QString()) << id;

    // Parts that do not add up to the payment: no file, nothing marked.
    adesso(QDateTime(QDate(2024, 3, 22), QTime(10, 0)));
    // Payment 5 has a flow, so the ten-day window does not hold it back and the export gets as far
    // as comparing 40 with the 30 of its parts.
    pagato(5, 14, euro(40), QDate(2024, 3, 2), u"FL-2"_s);
    // Empties what the prompt has recorded, so that last() below can come only from the next call.
    prompt->clear();
    EXPECT_FALSE(PagoPA::EsportaAlboLumo(c(), log_, 0, percorso, false, msg));
    EXPECT_EQ(msg,
              u"RendicontazioneAlfoLumoPD: importo accertamenti non corrisponde all'importo riscosso sullo "
              u"IUV IUV5"_s);
    EXPECT_EQ(prompt->last(), msg);
    // The first file is still the sole one: the mismatch is found before a second file, which
    // would carry the time of 22 March, is left in the folder.
    EXPECT_EQ(files(u"AlboLumo"_s), QStringList{u"Riversamento_80012345678_20240320_100000.csv"_s});
    for (int id : {1, 3, 4, 5}) EXPECT_EQ(esportato(id), QString()) << id;

    // Nothing new to write: true, no file, nothing marked.
    c().exec(u"DELETE FROM PagoPaVersamenti WHERE IdPagoPaVersamento = 5"_s);
    // With payment 5 gone the mismatch cannot stop the export again. Payment 1 is eleven days old
    // by now, but position 10 has no parts, so there is still no line to write.
    prompt->clear();
    EXPECT_TRUE(PagoPA::EsportaAlboLumo(c(), log_, 0, percorso, false, msg));
    // True together with an empty path is how a caller tells "nothing to report" from a file made.
    EXPECT_TRUE(percorso.isEmpty());
    EXPECT_EQ(msg, u"RendicontazioneAlfoLumoPD: nessun nuovo versamento trovato per AlboLumo"_s);
    EXPECT_EQ(files(u"AlboLumo"_s).size(), 1);
    EXPECT_EQ(esportato(1), QString());
}

TEST_P(EsportaAlboLumo, PerFlowReportsAndTheOneTimePreparation) {
    parametro(u"AlboLumo"_s, u"A"_s, u"<IndirizzoEmail>x@example.it"_s);
    flusso(1, u"R"_s, u"E"_s);
    // The registration day of the flow ends the file name: 20240315 below, although the clock
    // stands at 20 March. The 00001 before it is the flow's number filled up to five digits.
    c().exec(u"UPDATE PagoPA SET DataReg = ? WHERE IdPagoPA = 1"_s, {QDate(2024, 3, 15)});
    // Without a position there are no assessment parts to read, and the reference column shows the
    // payment's own RIF1.
    pagato(1, 0, euro(12), QDate(2024, 3, 14), u"FL-1"_s);
    c().exec(u"UPDATE PagoPaVersamenti SET DataRegolamento = NULL"_s);
    UseScriptedPrompt prompt;
    QString percorso, msg;
    ASSERT_TRUE(PagoPA::EsportaAlboLumo(c(), log_, 1, percorso, false, msg)) << msg.toStdString();
    EXPECT_EQ(percorso, cartella(u"AlboLumo"_s) + u"Rendicontazione_80012345678_00001_20240315.csv"_s);
    // Not the manual mode: an empty settlement date stays empty; per flow nothing is marked.
    EXPECT_EQ(
        righe(percorso).value(1),
        u"80012345678;RIF1;IUV1;14/03/2024;;€ 12,00;Quota;F;RSSMRA80A01H501U;Rossi Mario;€ 1,50;FL-1"_s);
    EXPECT_EQ(esportato(1), QString());
    // A second call for the same flow is refused because its report exists already. The comparison
    // covers just the start of the message.
    EXPECT_FALSE(PagoPA::EsportaAlboLumo(c(), log_, 1, percorso, false, msg));
    EXPECT_TRUE(
        msg.startsWith(u"RendicontazioneAlfoLumoPD: esiste già l'esportazione per il flusso selezionato"_s));

    // The preparation marks what was reported or of earlier years, once.
    pagato(2, 0, euro(5), QDate(2023, 12, 30));
    // Payments 2 and 3 lie on either side of 1 January 2024, the year of the fixed clock: the
    // earlier one gets the mark 1900-01-01, the later one stays open for a real export.
    pagato(3, 0, euro(5), QDate(2024, 1, 5));
    PagoPA::AggiornaEsportazioniV2(c());
    EXPECT_EQ(esportato(1), u"1900-01-01"_s);
    EXPECT_EQ(esportato(2), u"1900-01-01"_s);
    EXPECT_EQ(esportato(3), QString());
    // The preparation leaves its trace in the parameter's note, after the text that was there,
    // with the day it ran.
    EXPECT_EQ(testo(u"SELECT Note FROM Abilitazioni WHERE Parametro = 'AlboLumo'"_s),
              u"<IndirizzoEmail>x@example.it<AggV2>20/03/2024"_s);
    // Clearing the marks makes a second run visible: they stay empty because the <AggV2> entry in
    // the note stops it.
    c().exec(u"UPDATE PagoPaVersamenti SET DataEsportazione = NULL"_s);
    PagoPA::AggiornaEsportazioniV2(c());
    EXPECT_EQ(esportato(1), QString());
}

TEST_P(EsportaAlboLumo, PositionsOfAFlowWithTheirRegisterReferences) {
    flusso(2, u"G"_s, u"P"_s);
    posizione(20, 2, euro(50), u"IUV20"_s);
    posizione(21, 2, euro(30), u"IUV21"_s);
    // Position 21 gets the lower fiscal code, so an order by number and an order by fiscal code
    // give different results; the rows expected below start with IUV21.
    c().exec(u"UPDATE PagoPaRighe SET CodiceFiscale = CASE IdPagoPaRiga WHEN 20 THEN 'B' ELSE 'A' END"_s);
    // Made with position 0: these parts reach their positions through the IUV set on the
    // assessments just below, 1 to IUV20 and 2 to IUV21.
    parti(1, 0, {{u"Lumo 123"_s, euro(30)}, {u"XYZ"_s, euro(20)}});
    // The doubled and the trailing space test the trimming: what remains after "Lumo" must be
    // exactly 456.
    parti(2, 0, {{u"Lumo  456 "_s, euro(30)}});
    c().exec(u"UPDATE Accertamenti SET IUV = CASE NumReg WHEN 1 THEN 'IUV20' ELSE 'IUV21' END"_s);
    UseScriptedPrompt prompt;
    // The part "XYZ" has no register reference, so the call asks before going on. The answer has
    // to be queued before the call.
    prompt->answer(Answer::Yes);
    ASSERT_TRUE(PagoPA::PosizioniAlboLumo(c(), 2));
    EXPECT_EQ(prompt->last(),
              u"Attenzione: nel flusso sono presenti n. 1 accertamenti senza riferimento ad AlboLumo!"_s);
    QStringList righe;
    db::Query q = c().query(u"SELECT IUV, AlboLumo FROM tmpExportLumo ORDER BY Riga"_s);
    while (q.next()) righe << q.text(0) + u"="_s + q.text(1);
    EXPECT_EQ(righe, (QStringList{u"IUV21=456"_s, u"IUV20=123"_s}));
}

// A port on loopback where nothing listens.
int portaChiusa() {
    // Listening without a port number lets the system pick a free one. Once the socket is closed,
    // a connection to that number finds no listener.
    QTcpServer s;
    EXPECT_TRUE(s.listen(QHostAddress::LocalHost));
    const int p = s.serverPort();
    s.close();
    return p;
}

TEST_P(EsportaAlboLumo, TheUploadWaitsWhileThePeerIsDownAndTheMailGoesOut) {
    loopback::CertificatiDiProva ca;
    ServerFtpReale server(ca, u"albo"_s, u"segreta-albo"_s);
    if (!server.avviato()) GTEST_SKIP() << server.errore().toStdString();
    // The server's certificate is issued by the test's own authority, so the client has to be
    // given that authority's file before the first upload over TLS.
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(u"Rete/FileCA"_s, QString::fromStdString(ca.fileCA()));
    loopback::SmtpServer smtp;
    // Leaves a single row in Ente, the one that leads the mail to the loopback server.
    c().exec(u"DELETE FROM Ente"_s);
    c().exec(
        u"INSERT INTO Ente (SmtpMittente, SmtpServer, SmtpPorta, SmtpSSL) VALUES ('ente@example.it', "
        u"'127.0.0.1', ?, 0)"_s,
        {smtp.port()});
    parametro(u"AlboLumo"_s, u"M"_s, u"<IndirizzoEmail>albo@example.it"_s);
    posizione(10, 0, euro(50), u"P10"_s);
    parti(1, 10, {{u"Lumo A1"_s, euro(50)}});
    pagato(1, 10, euro(50), QDate(2024, 3, 1), u"FL-1"_s);

    UseScriptedPrompt prompt;
    // Name, user and password are already the right ones; the port alone differs from the second
    // attempt below.
    areaAvvisi(u"localhost"_s, portaChiusa(), u"albo"_s, u"segreta-albo"_s);
    QString percorso, msg;
    // False reports the failed upload, yet the file, the mark and the mail are all in place, as
    // the checks that follow show.
    EXPECT_FALSE(PagoPA::EsportaAlboLumo(c(), log_, 0, percorso, false, msg));
    const QString nome = u"Riversamento_80012345678_20240320_100000.csv"_s;
    EXPECT_EQ(files(u"AlboLumo/DaInviare"_s), QStringList{nome});
    EXPECT_EQ(esportato(1), u"2024-03-20"_s);  // the report is made: its sending waits
    ASSERT_EQ(smtp.messages().size(), 1u);
    const loopback::SmtpMessage m = smtp.messages().front();
    EXPECT_EQ(m.to, std::vector<std::string>{"albo@example.it"});
    EXPECT_NE(m.data.find("Subject: Rendicontazione AlboLumo"), std::string::npos);
    EXPECT_NE(m.data.find(nome.toStdString()), std::string::npos);

    // The next export sends what waits first: per-flow files too.
    const QString perFlusso = u"Rendicontazione_80012345678_00007_20240319.csv"_s;
    {
        // The inner block closes the file, and so writes its bytes to disk, before the export
        // reads the folder.
        QFile f(cartella(u"AlboLumo/DaInviare"_s) + perFlusso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x\r\n");
    }
    areaAvvisi(u"localhost"_s, server.porta(), u"albo"_s, u"segreta-albo"_s);
    // Payment 1 is marked already, so this call has no new report to make and its work is sending
    // the two waiting files.
    adesso(QDateTime(QDate(2024, 3, 21), QTime(9, 0)));
    prompt->clear();
    EXPECT_TRUE(PagoPA::EsportaAlboLumo(c(), log_, 0, percorso, false, msg))
        << prompt->texts().join(u'\n').toStdString();
    EXPECT_TRUE(files(u"AlboLumo/DaInviare"_s).isEmpty());
    EXPECT_EQ(righe(server.radice() + u"/Rendicontazione/"_s + nome), righe(cartella(u"AlboLumo"_s) + nome));
    // righe() returns an empty list for a file it cannot open, so the count of two, header and one
    // payment, shows that the comparison above was between real contents.
    EXPECT_EQ(righe(cartella(u"AlboLumo"_s) + nome).size(), 2);
    EXPECT_EQ(righe(server.radice() + u"/Rendicontazione/"_s + perFlusso), QStringList{u"x"_s});
}

INSTANTIATE_TEST_SUITE_P(Tipi, EsportaAlboLumo, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
