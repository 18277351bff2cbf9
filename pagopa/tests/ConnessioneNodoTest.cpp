// The exchange area of the node through the engine's connection: upload, list,
// download and delete against the libssh peer and against OpenSSH's sshd, the
// client's error kept as last error until the next call, and the node test mode
// that goes by FTP over explicit TLS to the test server of the settings.

#include "common/net/Rete.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/security/Segreti.h"
#include "common/testing/PeerSsh.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServerFtp.h"
#include "common/testing/ServerSsh.h"
#include "pagopa/ConnessioneNodo.h"
#include "pagopa/claPagoPaCfg.h"
#include "pagopa/tests/FileProva.h"
#include "pagopa/tests/NodoDiProva.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A run whose installation knows one host key line, with a folder for local files.
struct AmbienteScambio : testing_run::RunDiProva {
    // Kept apart from the run's own folder, so local copies of flows and receipts do not mix with
    // known_hosts.
    QTemporaryDir locale;
    UseScriptedPrompt prompt;
    // The host key line goes into a known_hosts file of the run's own, and the installation
    // setting is pointed at it. With no argument the file is empty, which suits the FTP test,
    // where no SSH host has to be recognised.
    explicit AmbienteScambio(const QByteArray& rigaHost = {}) {
        const QString noti = dir.filePath(u"known_hosts"_s);
        prova::scriviFile(noti, rigaHost);
        QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
            .setValue(u"Rete/KnownHosts"_s, noti);
    }
    QString file(const QString& nome) const { return locale.filePath(nome); }
};

// One SFTP peer of the exchange area: its folder, port and account.
struct Peer {
    const char* nome;
    QString radice;
    int porta;
    // For the libssh peer password is the account's and chiave is empty; for sshd chiave is the
    // private key and password carries the phrase that goes with it.
    QString utente, password, chiave;
    QByteArray rigaHost;
};

// The cycle of an exchange: upload, list, download, a refused upload whose text
// stays until the next call, delete.
void ciclo(const Peer& p) {
    SCOPED_TRACE(p.nome);
    AmbienteScambio amb(p.rigaHost);
    // Made directly on the peer's disk, because no step of the cycle creates the remote folder.
    QDir(p.radice).mkpath(u"Forniture/Importazione"_s);
    // The line ends in CR LF, and the file is compared byte by byte after the upload and again
    // after the download: a transfer that converted line ends would fail.
    prova::scriviFile(amb.file(u"flusso.txt"_s), "P00001 prima riga\r\n");

    claPagoPaCfg cfg;
    cfg.PagoPaFtpServer = u"localhost"_s;
    cfg.PagoPaFtpUser = p.utente;
    cfg.PagoPaFtpPassword = p.password;
    cfg.PagoPaSFtpKey = p.chiave;
    NodoPagoPA nodo;
    ASSERT_TRUE(nodo.CaricaParametri(cfg));
    EXPECT_TRUE(nodo.Connessione.flSFTP);
    EXPECT_EQ(nodo.Connessione.Porta, 22);
    // This has to follow CaricaParametri, which sets the port to 22 and would overwrite an earlier
    // value.
    nodo.Connessione.Porta = p.porta;  // the peer listens where the system put it

    const QString remoto = u"Forniture/Importazione/flusso.txt"_s;
    ASSERT_TRUE(nodo.NodoUploadFile(amb.file(u"flusso.txt"_s), remoto))
        << nodo.Connessione.UltimoErrore.toStdString();
    // Read from the peer's folder and not through the client, so the upload is not judged by the
    // same code that made it.
    EXPECT_EQ(prova::leggiFile(p.radice + u"/"_s + remoto), QByteArray("P00001 prima riga\r\n"));
    ASSERT_TRUE(nodo.NodoFindFiles(u"Forniture/Importazione/"_s))
        << nodo.Connessione.UltimoErrore.toStdString();
    // The list closes with an empty entry: one file gives two elements. Code that walks it has to
    // expect that last blank name.
    EXPECT_EQ(nodo.ElencoFileNodo, (QStringList{u"flusso.txt"_s, QString()}));
    ASSERT_TRUE(nodo.NodoDownloadFile(remoto, amb.file(u"giu.txt"_s)));
    EXPECT_EQ(prova::leggiFile(amb.file(u"giu.txt"_s)), QByteArray("P00001 prima riga\r\n"));

    // An existing name is refused: false, the client's text as last error.
    EXPECT_FALSE(nodo.NodoUploadFile(amb.file(u"flusso.txt"_s), remoto));
    EXPECT_FALSE(nodo.Connessione.UltimoErrore.isEmpty());
    // The next successful call overwrites it.
    ASSERT_TRUE(nodo.NodoDeleteFile(remoto)) << nodo.Connessione.UltimoErrore.toStdString();
    // Success clears the text left by the refused upload, so a non-empty last error after a call
    // belongs to that call.
    EXPECT_TRUE(nodo.Connessione.UltimoErrore.isEmpty()) << nodo.Connessione.UltimoErrore.toStdString();
    EXPECT_FALSE(QFile::exists(p.radice + u"/"_s + remoto));
    nodo.Chiudi();
}

// A fixed-width record: "$" filler, each value left-aligned at its start.
QByteArray recordFisso(int lunghezza, const QList<std::pair<int, QString>>& campi) {
    QByteArray r(lunghezza, '$');
    // Starts are counted from 1, as in a record layout, hence the minus one: {46, "RIF-2"} fills
    // bytes 45 to 49. Latin-1 gives one byte per character, so the length replaced equals the
    // length written and the record keeps its size. Field widths are not checked: a value that is
    // too long runs into the next field.
    for (const auto& [inizio, valore] : campi) r.replace(inizio - 1, valore.size(), valore.toLatin1());
    return r;
}

// A flow zipped as the program sends it: the one file under its bare name.
void zippa(const QString& zipFile, const QString& nome, const QByteArray& dati) {
    int errore = 0;
    // ZIP_TRUNCATE drops the content of an archive already under that name, so the result holds
    // just the file added here.
    zip_t* z = zip_open(QFile::encodeName(zipFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    ASSERT_NE(z, nullptr);
    // The final 0 tells libzip not to take ownership of the buffer. The bytes are read when the
    // archive is closed, so dati has to stay alive until then.
    zip_source_t* src = zip_source_buffer(z, dati.constData(), zip_uint64_t(dati.size()), 0);
    ASSERT_GE(zip_file_add(z, nome.toUtf8().constData(), src, ZIP_FL_OVERWRITE), 0);
    // libzip writes the archive to disk at this point; an upload started earlier would not find it
    // complete.
    ASSERT_EQ(zip_close(z), 0);
}

// One insertion record: 2000 characters plus CR LF. The amount is in cents, padded with zeros to
// twelve digits, so 3000000000 becomes 003000000000. The notice number at 81 is "3" followed by
// the IUV that stands alone at 116.
QByteArray inserimento(const QString& iuv, const QString& rif, qint64 centesimi) {
    return recordFisso(2000, {{1, u"0000000001"_s},
                              {11, u"TARI"_s},
                              {46, rif},
                              {81, u"3"_s + iuv},
                              {116, iuv},
                              {361, u"20250731"_s},
                              {369, u"%1"_s.arg(centesimi, 12, 10, QChar(u'0'))},
                              {381, u"Tassa rifiuti 2025"_s},
                              {521, u"F"_s},
                              {523, u"RSSMRA80A01H501U"_s},
                              {558, u"Mario Rossi"_s},
                              {608, u"Via Roma"_s},
                              {658, u"12"_s},
                              {663, u"47121"_s},
                              {668, u"Forli"_s},
                              {718, u"FC"_s},
                              {720, u"ITALIA"_s},
                              {825, u"mario.rossi@example.org"_s}}) +
           "\r\n";
}

}  // namespace

TEST(ConnessioneNodo, AnExchangeCycleOverTheLibsshPeer) {
    loopback::SshServer peer("nodo", "segreta-123");
    // A peer that cannot start here skips the test instead of failing it, since that says nothing
    // about the client.
    if (!peer.pronto()) GTEST_SKIP() << peer.errore();
    // known_hosts writes a host on a port other than 22 as [host]:port, so the line can be built
    // once the peer has its port. Without a matching line the client has no known key to compare
    // the peer's with.
    ciclo({"libssh",
           QString::fromStdString(peer.cartella()),
           peer.port(),
           u"nodo"_s,
           u"segreta-123"_s,
           {},
           "[localhost]:" + QByteArray::number(peer.port()) + ' ' +
               QByteArray::fromStdString(peer.chiaveHost()) + '\n'});
}

TEST(ConnessioneNodo, AnExchangeCycleOverOpenSsh) {
    ServerSshReale server;
    if (!server.avviato()) GTEST_SKIP() << server.errore().toStdString();
    // Unlike the libssh peer, this one is entered with a private key, so the same cycle covers the
    // other way of logging in.
    ciclo({"sshd", server.radice(), server.porta(), server.utente(), ServerSshReale::frase(),
           server.chiavePrivata(), server.rigaHostConosciuto(u"localhost"_s).toLatin1() + '\n'});
}

TEST(ConnessioneNodo, TheTestModeGoesByFtpOverTlsToTheTestServerOfTheSettings) {
    loopback::CertificatiDiProva ca;
    loopback::FtpServer ftp("prova", "segreta-ftp", ca);
    AmbienteScambio amb;
    // A file-kind installation, whose key the test server's password is stored with.
    prova::scriviFile(Globale::Run().DbPath, {});
    // The FTP server's certificate is issued by the test's own CA, which the client has to be told
    // to trust before TLS can be set up.
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(u"Rete/FileCA"_s, QString::fromStdString(ca.fileCA()));
    // This setting switches CaricaParametri from the account in cfg to the test server in the
    // settings.
    Impostazioni::scrivi(u"Options"_s, u"DebugPagoPA"_s, true);
    prova::scriviFile(amb.file(u"flusso.txt"_s), "P00001\r\n");

    claPagoPaCfg cfg;
    // The .invalid domain is reserved and does not resolve, so a test mode that used this
    // configuration by mistake could not reach a real server. The checks after the second load
    // confirm that none of these four values was taken.
    cfg.PagoPaFtpServer = u"sftp.nodo.example.invalid"_s;
    cfg.PagoPaFtpUser = u"ente"_s;
    cfg.PagoPaFtpPassword = u"pw"_s;
    cfg.PagoPaSFtpKey = u"chiave"_s;
    NodoPagoPA nodo;
    // No test account among the settings: nothing is built in, nothing connects.
    EXPECT_FALSE(nodo.CaricaParametri(cfg));
    EXPECT_TRUE(nodo.Connessione.UltimoErrore.contains(u"PagoPA/ServerTest"_s));
    // A failed load must also leave the object unable to transfer. The count of accesses that
    // follows shows that the server was not even contacted.
    EXPECT_FALSE(nodo.NodoUploadFile(amb.file(u"flusso.txt"_s), u"/Forniture/Importazione/flusso.txt"_s));
    EXPECT_EQ(ftp.accessi(), 0);

    Impostazioni::scrivi(u"PagoPA"_s, u"ServerTest"_s, u"localhost"_s);
    Impostazioni::scrivi(u"PagoPA"_s, u"UtenteTest"_s, u"prova"_s);
    // The password is stored enciphered with the installation's key and has to come back in clear
    // in Connessione.Password, as checked below.
    Impostazioni::scrivi(u"PagoPA"_s, u"PasswordTest"_s, Segreti::CifraInstallazione(u"segreta-ftp"_s));
    // The same object that was refused before now loads: the settings are read again at each call.
    ASSERT_TRUE(nodo.CaricaParametri(cfg)) << nodo.Connessione.UltimoErrore.toStdString();
    EXPECT_FALSE(nodo.Connessione.flSFTP);
    EXPECT_EQ(nodo.Connessione.Porta, 21);
    EXPECT_EQ(nodo.Connessione.Server, u"localhost"_s);
    EXPECT_EQ(nodo.Connessione.User, u"prova"_s);
    EXPECT_EQ(nodo.Connessione.Password, u"segreta-ftp"_s);
    // cfg does carry a key, so the empty value shows that the test mode leaves the SFTP key out.
    EXPECT_TRUE(nodo.Connessione.PrivateKey.isEmpty());

    nodo.Connessione.Porta = ftp.port();  // port 21 is not the test's to take
    QDir(QString::fromStdString(ftp.cartella())).mkpath(u"Forniture/Importazione"_s);
    ASSERT_TRUE(nodo.NodoUploadFile(amb.file(u"flusso.txt"_s), u"/Forniture/Importazione/flusso.txt"_s))
        << nodo.Connessione.UltimoErrore.toStdString();
    // AUTH is the command with which an FTP client asks for explicit TLS, so at least one shows
    // that the session did not stay in clear text.
    EXPECT_GE(ftp.conta("AUTH"), 1);
    EXPECT_EQ(
        prova::leggiFile(QString::fromStdString(ftp.cartella()) + u"/Forniture/Importazione/flusso.txt"_s),
        QByteArray("P00001\r\n"));
    ASSERT_TRUE(nodo.NodoFindFiles(u"/Forniture/Importazione/"_s))
        << nodo.Connessione.UltimoErrore.toStdString();
    EXPECT_TRUE(nodo.ElencoFileNodo.contains(u"flusso.txt"_s))
        << nodo.ElencoFileNodo.join(u'|').toStdString();
    nodo.Chiudi();
}

TEST(ConnessioneNodo, TheTestsNodeAnswersTheFlowsOfTheExchangeArea) {
    loopback::SshServer peer("nodo", "segreta-123");
    if (!peer.pronto()) GTEST_SKIP() << peer.errore();
    AmbienteScambio amb("[localhost]:" + QByteArray::number(peer.port()) + ' ' +
                        QByteArray::fromStdString(peer.chiaveHost()) + '\n');
    prova::NodoDiProva nodo;
    const QString radice = QString::fromStdString(peer.cartella());
    // Ties the node to the folder the SSH peer serves: what the client uploads by SFTP the node
    // reads from disk, and the receipts it writes there are what the client downloads.
    nodo.AreaScambio(radice);
    // These folders have to be there before the first upload. Rendicontazioni and Riversamenti,
    // listed near the end, are not made by the test.
    for (const char* d : {"Forniture/Importazione", "Forniture/Cancellazione", "Ricevute"})
        QDir(radice).mkpath(QString::fromLatin1(d));

    NodoPagoPA area;
    // Filled by member order and without CaricaParametri, so the peer's port goes in at once. A
    // change in the order of the members would shift these values.
    area.Connessione = {true, u"localhost"_s, u"nodo"_s, u"segreta-123"_s, {}, peer.port(), {}};
    // Zips the records under the flow's own name, with no added extension, and uploads the
    // archive. A failed ASSERT leaves the lambda and not the test, which then fails on the checks
    // that follow.
    auto invia = [&](const QString& cartella, const QString& nome, const QByteArray& dati) {
        zippa(amb.file(nome), nome, dati);
        ASSERT_TRUE(area.NodoUploadFile(amb.file(nome), cartella + nome))
            << area.Connessione.UltimoErrore.toStdString();
    };
    // Uses EXPECT because the lambda returns a value, which ASSERT does not allow; after a failed
    // download the checks on the text fail as well.
    auto ricevuta = [&](const QString& nome) {
        EXPECT_TRUE(area.NodoDownloadFile(u"Ricevute/"_s + nome, amb.file(nome))) << nome.toStdString();
        return QString::fromUtf8(prova::leggiFile(amb.file(nome)));
    };
    const QString iuv1 = u"01250000000123456"_s, iuv2 = u"01250000000123457"_s;

    // An insertion flow of two positions: accepted, both published.
    const QString f1 = u"80012345678.0000001.2.20250602.01.INS.N001"_s;
    // The first two parts of the flow's name return in the receipt as creditor and service codes;
    // the third agrees with the number of records, two here.
    invia(u"Forniture/Importazione/"_s, f1,
          inserimento(iuv1, u"RIF-1"_s, 3000000000) + inserimento(iuv2, u"RIF-2"_s, 1550));
    // The result is the number of flows handled in this pass, not the number of positions: one
    // flow with two positions gives 1.
    EXPECT_EQ(nodo.ElaboraFlussi(), 1);
    EXPECT_EQ(nodo.ElaboraFlussi(), 0);  // a flow is handled once
    ASSERT_TRUE(area.NodoFindFiles(u"Ricevute/"_s));
    EXPECT_TRUE(area.ElencoFileNodo.contains(u"RicevutaAccettazione_"_s + f1 + u".xml"_s));
    // Two receipts answer an insertion flow: this one accepts or refuses the flow as a whole, the
    // next reports on its positions.
    EXPECT_TRUE(
        ricevuta(u"RicevutaAccettazione_"_s + f1 + u".xml"_s).contains(u"<Esito>Accettata</Esito>"_s));
    const QString pubblicazione = ricevuta(u"RicevutaPubblicazione_"_s + f1 + u".xml"_s);
    EXPECT_TRUE(pubblicazione.contains(u"<CodiceEnteCreditore>80012345678</CodiceEnteCreditore>"_s));
    EXPECT_TRUE(pubblicazione.contains(u"<CodiceServizio>0000001</CodiceServizio>"_s));
    EXPECT_TRUE(pubblicazione.contains(u"<NumeroPosizioniPubblicate>2</NumeroPosizioniPubblicate>"_s));
    ASSERT_TRUE(nodo.Posizione(iuv1).has_value());
    EXPECT_EQ(nodo.Posizione(iuv1)->ImportoCentesimi, qint64(3000000000));
    EXPECT_EQ(nodo.Posizione(iuv1)->Nazione, u"ITALIA"_s);
    EXPECT_EQ(nodo.Posizione(iuv2)->CodiceRiferimento, u"RIF-2"_s);

    // The same IUV again is discarded; a record of the wrong length refuses the flow.
    const QString f2 = u"80012345678.0000001.1.20250602.02.INS.N001"_s;
    // The repeated IUV comes with a different amount, 100 instead of 3000000000, so the check
    // below can tell that the discarded record did not overwrite the first.
    invia(u"Forniture/Importazione/"_s, f2, inserimento(iuv1, u"RIF-1"_s, 100));
    const QString f3 = u"80012345678.0000001.1.20250602.03.INS.N001"_s;
    // Fourteen characters in place of 2000.
    invia(u"Forniture/Importazione/"_s, f3, "0000000001TARI\r\n");
    // A cancellation flow of a position held and of one that is not.
    const QString f4 = u"80012345678.0000001.2.20250602.01.CANC.N001"_s;
    // Cancellation records have 200 characters and name the position by type and creditor
    // reference, with no IUV. RIF-2 is the reference of iuv2; RIF-9 was not loaded.
    invia(u"Forniture/Cancellazione/"_s, f4,
          recordFisso(200, {{1, u"0000000001"_s}, {11, u"TARI"_s}, {46, u"RIF-2"_s}}) + "\r\n" +
              recordFisso(200, {{1, u"0000000002"_s}, {11, u"TARI"_s}, {46, u"RIF-9"_s}}) + "\r\n");
    // All three flows are taken in one pass, and the refused one counts too.
    EXPECT_EQ(nodo.ElaboraFlussi(), 3);
    const QString scarti = ricevuta(u"RicevutaPubblicazione_"_s + f2 + u".xml"_s);
    EXPECT_TRUE(scarti.contains(u"<NumeroPosizioniScartate>1</NumeroPosizioniScartate>"_s));
    EXPECT_TRUE(scarti.contains(u"<IUV>"_s + iuv1 + u"</IUV>"_s));
    EXPECT_TRUE(scarti.contains(u"<DescrizioneErrore>IuvNonUnivoco"_s));
    EXPECT_EQ(nodo.Posizione(iuv1)->ImportoCentesimi, qint64(3000000000));
    EXPECT_TRUE(
        ricevuta(u"RicevutaAccettazione_"_s + f3 + u".xml"_s).contains(u"<Esito>Rifiutata</Esito>"_s));
    const QString annullamento = ricevuta(u"RicevutaCancellazione_"_s + f4 + u".xml"_s);
    // One record that fails does not undo the other: the same receipt counts the cancelled
    // position and lists RIF-9 as the one not found.
    EXPECT_TRUE(annullamento.contains(u"<NumeroPosizioniCancellate>1</NumeroPosizioniCancellate>"_s));
    EXPECT_TRUE(annullamento.contains(u"<CodiceRiferimentoCreditore>RIF-9</CodiceRiferimentoCreditore>"_s));
    EXPECT_TRUE(nodo.Annullata(iuv2));
    EXPECT_FALSE(nodo.Annullata(iuv1));

    // Payments: the day's reporting flow and the transfer, in their folders.
    prova::PagamentoDiProva p;
    p.IUV = iuv1;
    nodo.Paga(p);
    // The transfer comes before the reporting flow because the row carries its identifier and
    // date, both checked below.
    nodo.Riversa(u"2025-06-03PSPPROVA01-0001"_s, QDate(2025, 6, 3), {iuv1});
    const QString rend = nodo.Rendiconta(QDate(2025, 6, 2), u"8001234"_s, u"0000001"_s);
    EXPECT_EQ(rend, u"REND.8001234.0000001.20250602.01.N001"_s);
    ASSERT_TRUE(area.NodoFindFiles(u"Rendicontazioni/"_s)) << area.Connessione.UltimoErrore.toStdString();
    // value(0) gives an empty string if the list has no elements, so a missing file fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(area.ElencoFileNodo.value(0), rend);
    ASSERT_TRUE(area.NodoDownloadFile(u"Rendicontazioni/"_s + rend, amb.file(rend)));
    const QByteArray righe = prova::leggiFile(amb.file(rend));
    // One payment makes one row of 1000 characters plus CR LF.
    ASSERT_EQ(righe.size(), 1002);
    // mid() counts from 0, so 115 is position 116 of the record, the same place the IUV has in an
    // insertion record.
    EXPECT_EQ(righe.mid(115, 17), iuv1.toLatin1());
    EXPECT_EQ(righe.mid(360, 8), QByteArray("20250602"));
    // The amount in cents on twelve digits, padded with zeros: 3000000000 has ten, so two are
    // added.
    EXPECT_EQ(righe.mid(376, 12), QByteArray("003000000000"));
    EXPECT_EQ(righe.mid(777, 25), QByteArray("2025-06-03PSPPROVA01-0001"));
    EXPECT_EQ(righe.mid(820, 8), QByteArray("20250603"));
    ASSERT_TRUE(area.NodoFindFiles(u"Riversamenti/"_s)) << area.Connessione.UltimoErrore.toStdString();
    // The transfer's file name joins its date, an underscore and the flow identifier.
    EXPECT_EQ(area.ElencoFileNodo.value(0), u"20250603_2025-06-03PSPPROVA01-0001.xml"_s);
    area.Chiudi();
}
