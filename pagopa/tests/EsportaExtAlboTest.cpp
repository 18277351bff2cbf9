// The report of payments to an external member register: the five-day window
// of payments without a flow, the position's reference after its "|", the
// upload by SFTP into "/Rendicontazioni/", and the year of the nursing orders'
// export from the IUV.

#include "common/testing/PeerSsh.h"
#include "common/testing/ServerFtp.h"
#include "pagopa/tests/EsportazioniProva.h"

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

TEST(EsportaExtAlbo, YearOfTheIuv) {
    // In the 15-character codes the year stands in the third and fourth characters: "RF25..." and
    // "0125..." give 2025. In the 17-character ones it stands in the fifth and sixth: "012325..."
    // gives 2025, while "012500..." gives 2000 despite the 25 before it.
    const struct {
        const char* iuv;
        int anno;
    } casi[] = {{"RF2501234567890", 2025},
                {"012500000000012", 2025},
                {"01232500000000012", 2025},
                {"01250000000000012", 2000}};
    for (const auto& k : casi) EXPECT_EQ(PagoPA::AnnoDaIUV(QString::fromLatin1(k.iuv)), k.anno) << k.iuv;
}

// Kept apart from the plain test above, which needs no database and so runs once instead of once
// for each kind.
class EsportaExtAlboDb : public prova::EsportazioniProva {};

TEST_P(EsportaExtAlboDb, NewPaymentsOfFiveDaysAndTheReferenceAfterItsBar) {
    parametro(u"PagoPaExtAlbo"_s, u"1"_s, {});
    // Of "A12|000123" the report shows 000123. Position 11 is given no such reference, and its
    // payment appears with its own RIF2.
    posizione(10, 0, euro(50), u"P10"_s, {}, u"A12|000123"_s);
    posizione(11, 0, euro(50), u"P11"_s);
    pagato(1, 10, euro(50), QDate(2024, 3, 14));           // six days ago
    pagato(2, 11, euro(20), QDate(2024, 3, 16));           // four days ago
    // This payment has a flow and is old enough, yet without a position it is not written, not
    // even by the two later calls.
    pagato(3, 0, euro(20), QDate(2024, 3, 1), u"FL-1"_s);  // no position
    UseScriptedPrompt prompt;
    QString percorso, msg;
    // This function makes the report and sets the marks; the tests further down call
    // EsportaExtAlbo, which also uploads the file.
    ASSERT_TRUE(PagoPA::RendicontazioneExtAlbo(c(), log_, u"1"_s, percorso, msg)) << msg.toStdString();
    EXPECT_EQ(percorso, cartella(u"ExtAlbo"_s) + u"Riscossioni_20240320_100000.csv"_s);
    EXPECT_EQ(
        righe(percorso),
        (QStringList{u"Denominazione;CodiceRiferimento;NumeroAvviso;DataPagamento;Importo;CanalePagamento;"
                     u"DataRegolamento;IdentificativoFlusso"_s,
                     u"Rossi Mario;000123;31;14/03/2024;€ 50,00;PSP;;"_s}));
    EXPECT_EQ(esportato(1), u"2024-03-20"_s);
    EXPECT_EQ(esportato(2), QString());

    // At once with the setting; nothing left gives no file.
    parametro(u"PagoPaExtAlbo"_s, u"1"_s, u"<VersamentiSenzaIdFlusso>"_s);
    // The file name carries the time, so an hour later the second report gets a name of its own
    // instead of that of the first.
    adesso(QDateTime(QDate(2024, 3, 20), QTime(11, 0)));
    ASSERT_TRUE(PagoPA::RendicontazioneExtAlbo(c(), log_, u"1"_s, percorso, msg));
    EXPECT_EQ(righe(percorso).value(1), u"Rossi Mario;RIF2;32;16/03/2024;€ 20,00;PSP;;"_s);
    EXPECT_EQ(esportato(2), u"2024-03-20"_s);
    // A value put in beforehand shows that a call with nothing to write leaves the path untouched.
    // A caller must therefore not take a filled path as proof of a new file.
    percorso = u"prima"_s;
    EXPECT_TRUE(PagoPA::RendicontazioneExtAlbo(c(), log_, u"1"_s, percorso, msg));
    EXPECT_EQ(percorso, u"prima"_s);
    EXPECT_EQ(msg, u"RendicontazioneExtAlbo: nessun nuovo versamento trovato"_s);
}

TEST_P(EsportaExtAlboDb, SftpUploadIntoRendicontazioni) {
    loopback::SshServer peer("albo", "segreta-albo");
    if (!peer.pronto()) GTEST_SKIP() << peer.errore();
    // The client checks the server's key against this file, so the key has to be in it before the
    // first connection.
    const QString noti = dir_.filePath(u"known_hosts"_s);
    {
        QFile f(noti);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // For a port other than 22 the known_hosts format wants the host in brackets followed by
        // the port. The name must be the "localhost" given to areaAvvisi below, or the entry does
        // not match.
        f.write("[localhost]:" + QByteArray::number(peer.port()) + ' ' +
                QByteArray::fromStdString(peer.chiaveHost()) + '\n');
    }
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(u"Rete/KnownHosts"_s, noti);
    // The target folder is made on the peer beforehand. Its name ends in "i", unlike the
    // "Rendicontazione" used for AlboLumo.
    QDir(QString::fromStdString(peer.cartella())).mkpath(u"Rendicontazioni"_s);
    // The peer's account is not confined to its folder.
    Impostazioni::scrivi(u"PagoPA"_s, u"RadiceSftpAvvisi"_s,
                         QString::fromStdString(peer.cartella()) + u"/"_s);
    // The words in this note choose the way of sending: "ImportaPDsftp" here, "ImportaPDftp" in
    // the next test.
    parametro(u"PagoPA"_s, u"1"_s, u"AlboEsterno ImportaPDsftp"_s);
    parametro(u"PagoPaExtAlbo"_s, u"1"_s, {});
    posizione(10, 0, euro(50), u"P10"_s);
    pagato(1, 10, euro(50), QDate(2024, 3, 1), u"FL-1"_s);
    UseScriptedPrompt prompt;
    areaAvvisi(u"localhost"_s, peer.port(), u"albo"_s, u"segreta-albo"_s);
    QString percorso;
    ASSERT_TRUE(PagoPA::EsportaExtAlbo(c(), log_, percorso)) << prompt->texts().join(u'\n').toStdString();
    const QString nome = u"Riscossioni_20240320_100000.csv"_s;
    EXPECT_EQ(percorso, cartella(u"ExtAlbo"_s) + nome);
    // Compares what arrived with the local file, line by line.
    EXPECT_EQ(righe(QString::fromStdString(peer.cartella()) + u"/Rendicontazioni/"_s + nome),
              righe(percorso));
    EXPECT_TRUE(files(u"ExtAlbo/DaInviare"_s).isEmpty());
}

TEST_P(EsportaExtAlboDb, FtpGoesOverTlsAlsoWithTheDebugSwitch) {
    loopback::CertificatiDiProva ca;
    ServerFtpReale server(ca, u"albo"_s, u"segreta-albo"_s);
    if (!server.avviato()) GTEST_SKIP() << server.errore().toStdString();
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(u"Rete/FileCA"_s, QString::fromStdString(ca.fileCA()));
    // Switches debugging on so that the upload runs under the setting the test is about; since the
    // server refuses logins in clear, a successful export shows that TLS was still used.
    Impostazioni::scrivi(u"Options"_s, u"Debug"_s, true);
    parametro(u"PagoPA"_s, u"1"_s, u"AlboEsterno ImportaPDftp"_s);
    parametro(u"PagoPaExtAlbo"_s, u"1"_s, {});
    posizione(10, 0, euro(50), u"P10"_s);
    pagato(1, 10, euro(50), QDate(2024, 3, 1), u"FL-1"_s);
    UseScriptedPrompt prompt;
    areaAvvisi(u"localhost"_s, server.porta(), u"albo"_s, u"segreta-albo"_s);
    QString percorso;
    // The server takes only logins over TLS.
    ASSERT_TRUE(PagoPA::EsportaExtAlbo(c(), log_, percorso)) << prompt->texts().join(u'\n').toStdString();
    EXPECT_EQ(righe(server.radice() + u"/Rendicontazioni/Riscossioni_20240320_100000.csv"_s),
              righe(percorso));
}

// EsportaExtAlboDb alone is instantiated, as YearOfTheIuv takes no parameter.
INSTANTIATE_TEST_SUITE_P(Tipi, EsportaExtAlboDb, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
