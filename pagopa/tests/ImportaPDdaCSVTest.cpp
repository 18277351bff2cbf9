// Positions requested by CSV files in an SFTP exchange area on loopback,
// loaded on the loopback node, their notices uploaded and the requests answered.

#include "common/testing/AppDiProva.h"
#include "common/testing/PeerSsh.h"
#include "pagopa/IUVPagoPA.h"
#include "pagopa/ImportaPDdaCSV.h"
#include "pagopa/render/AvvisoPosizione.h"
#include "pagopa/tests/EsportazioniProva.h"
#include "pagopa/tests/NodoDiProva.h"
#include "shell/Aggiornamenti.h"

using namespace Qt::StringLiterals;

namespace pagopa_prova {

namespace {

// A clock that moves on by 400 ms at each reading.
class OrologioImport : public Clock {
  public:
    explicit OrologioImport(QDateTime da) : t_(std::move(da)) {}
    QDateTime now() const override {
        // The stored instant is returned before it moves on, so the first reading is the start
        // itself. From 10:00:00.000 the next readings are .400 and .800, so three in a row fall
        // within one second and the fourth is at 10:00:01.200.
        const QDateTime t = t_;
        t_ = t_.addMSecs(400);
        return t;
    }

  private:
    mutable QDateTime t_;
};

// Nineteen columns in the order in which Riga writes its values. The closing CRLF is part of the
// constant, so rows can be appended to it directly.
const QByteArray kIntestazione =
    "TipoDebitore;CodiceFiscale;Denominazione;Indirizzo;CAP;Localita;Provincia;Nazione;Telefono;Email;Pec;"
    "CodiceRiferimento;DataScadenza;Importo;ImportoCN;Causale;TipoQuota;IdGestionale;NumeroAvviso\r\n";

// A valid row unless an argument spoils it. Nazione, Pec and the closing NumeroAvviso stay blank,
// and the amounts are whole cents: "1550" is 15.50.
QByteArray Riga(const QByteArray& cf = "RSSMRA80A01H501U", const QByteArray& importo = "1550",
                const QByteArray& gestionale = "01", const QByteArray& rif = "Q-1") {
    return "F;" + cf + ";Rossi Mario;Via Roma 1;00100;Roma;RM;;0612345;mario@example.it;;" + rif +
           ";31/12/2030;" + importo + ";100;Quota annuale;QA;" + gestionale + ";\r\n";
}

// Collects the activity log in memory, so that a test can search what a run reported without a
// window.
struct Riquadro : PagoPA::AttivitaLog {
    QString testo;
    qsizetype lunghezza() const override { return testo.size(); }
    void svuota() override { testo.clear(); }
    void aggiungi(const QString& t) override { testo += t; }
    void mostraScheda(bool) override {}
};

}  // namespace

// Fixture for the whole exchange: peer_ holds the request files, nodo_ stands for the payment node
// and the base supplies the database. The peer's folder is a local directory, so the tests place
// requests and check answers through the file system while the importer goes through SFTP.
class ImportaPDdaCSV : public prova::EsportazioniProva {
  protected:
    void SetUp() override {
        EsportazioniProva::SetUp();
        // A skip raised in the base SetUp only leaves that function. Without this check the setup
        // would go on without what the base failed to prepare.
        if (IsSkipped()) return;
        if (!peer_.pronto()) GTEST_SKIP() << peer_.errore();
        testing_app::assicuraApplicazione();
        log_.AttaccaAttivita(&riquadro_);
        Condivisa::setVersioneLibreria(u"1.0.2.1"_s);
        nodo_.Usa();
        const QString noti = dir_.filePath(u"known_hosts"_s);
        {
            // The inner block closes the file, so the host key is on disk before any connection
            // reads it. The bracketed "[localhost]:port" form is how known_hosts names a host on a
            // port other than 22.
            QFile f(noti);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[localhost]:" + QByteArray::number(peer_.port()) + ' ' +
                    QByteArray::fromStdString(peer_.chiaveHost()) + '\n');
        }
        QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
            .setValue(u"Rete/KnownHosts"_s, noti);
        // The remote root is the peer's own directory, closed by a slash. The two folders made
        // below it receive the requests and the notices.
        Impostazioni::scrivi(u"PagoPA"_s, u"RadiceSftpAvvisi"_s, radice() + u"/"_s);
        QDir(radice()).mkpath(u"PosizioniDebitorie"_s);
        QDir(radice()).mkpath(u"AvvisiDiPagamento"_s);
        (void)cfg_.Load(true, &c());
        // Assigned after Load, so that the test's values are the ones that stand.
        cfg_.PagoPaCodEnte = u"1234567"_s;
        cfg_.PagoPaCodServizio = u"7654321"_s;
        // Has to match the IdGestionale that Riga writes by default. A row with "05" is refused
        // under this setting.
        cfg_.PagoPaIdGestionale = u"01"_s;
        cfg_.PagoPaAuxDigit = u"3"_s;
        cfg_.PagoPaApplicationCode = u"01"_s;
        cfg_.PagoPaIdApplicazione = u"APP1"_s;
        cfg_.PagoPaFtpServerAvv = u"localhost"_s;
        cfg_.PagoPaFtpPortAvv = peer_.port();
        // User and password must equal those given to peer_'s constructor, otherwise the login
        // fails.
        cfg_.PagoPaFtpUserAvv = u"scambio"_s;
        cfg_.PagoPaFtpPasswordAvv = u"segreta-sftp"_s;
        ente_.EnteDenominazione = u"Ordine di Prova"_s;
        ente_.EnteCodiceFiscale = u"80012345678"_s;
        ente_.CodEnte = u"1234567"_s;
        ente_.CodiceSIA = u"AB123"_s;
        // A new clock for each test, so the times a test sees do not depend on how many readings
        // an earlier test made.
        Seams::setClock(std::make_unique<OrologioImport>(QDateTime(QDate(2024, 3, 20), QTime(10, 0))));
    }
    void TearDown() override {
        // The library version is global to the process. versione_ took the earlier value when the
        // fixture was built, before SetUp changed it.
        Condivisa::setVersioneLibreria(versione_);
        EsportazioniProva::TearDown();
    }
    QString radice() const { return QString::fromStdString(peer_.cartella()); }
    QString scambio(const QString& nome) const { return radice() + u"/PosizioniDebitorie/"_s + nome; }
    // The file closes as the helper returns, so the request is complete before import() runs. A
    // failed ASSERT here leaves only the helper; the calling test goes on.
    void richiesta(const QString& nome, const QByteArray& righe) {
        QFile f(scambio(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kIntestazione + righe);
    }
    // A file that cannot be opened reads as an empty text, so a missing answer shows up as a
    // failed comparison in the caller.
    static QString leggi(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Builds a new importer for each run. Whatever passes from one run to the next in a test
    // therefore lies in the database, the node, the peer's folder or the clock.
    PagoPA::ImportaPosizioniCSV import() {
        PagoPA::ImportaPosizioniCSV i(c(), cfg_, log_);
        i.flImportaPDsftp = true;
        i.CartellaLocale = dir_.filePath(u"GeneraPD"_s);
        i.ScriviAvviso = PagoPA::ScrittoreAvvisoPdf(c(), ente_);
        return i;
    }
    // Counts the whole table without a filter, so the checks rely on it being empty when a test
    // starts.
    int posizioni() { return c().scalar(u"SELECT COUNT(*) FROM PagoPaRighe"_s).toInt(); }

    loopback::SshServer peer_{"scambio", "segreta-sftp"};
    prova::NodoDiProva nodo_;
    claPagoPaCfg cfg_;
    PagoPA::DatiAvviso ente_;
    QString versione_ = Condivisa::VersioneLibreria();
    Riquadro riquadro_;
    UseScriptedPrompt prompt_;
};

TEST_P(ImportaPDdaCSV, ARequestBecomesALoadedPositionWithItsNoticeAndAnswer) {
    // Two valid rows with different debtors, amounts and references, so the checks below can tell
    // which of them was loaded.
    richiesta(u"GeneraPD_1.csv"_s, Riga() + Riga("BNCNNA80A41H501X", "999", "01", "Q-2"));
    EXPECT_TRUE(import().ImportaPDdaCSV()) << prompt_->texts().join(u'\n').toStdString();
    ASSERT_EQ(posizioni(), 1);  // the first row only
    db::Query q = c().query(u"SELECT * FROM PagoPaRighe"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.amount(u"Importo"_s), Amount::fromCents(1550));
    EXPECT_EQ(q.amount(u"ImportoCN"_s), Amount::fromCents(100));
    // "P" is the state of a loaded position; the pending row inserted by a later test carries "I".
    EXPECT_EQ(q.text(u"CodWS"_s), u"P"_s);
    EXPECT_EQ(q.text(u"TipoRiferimento"_s), u"CONTRIBUTO SPONTANEO"_s);
    // The row leaves Nazione blank, so this value is the importer's default. In the same way the
    // "F" of TipoDebitore is stored as "CF".
    EXPECT_EQ(q.text(u"Nazione"_s), u"ITALIA"_s);
    EXPECT_EQ(q.text(u"TipoDebitore"_s), u"CF"_s);
    EXPECT_TRUE(q.isNull(u"IdPagoPA"_s));
    const QString avviso = q.text(u"NumeroAvviso"_s), iuv = q.text(u"IUV"_s);
    // The stored reference is the row's own id, a bar and the requested reference, for example
    // "40|Q-1". The notice's file name uses only the part after the bar.
    EXPECT_EQ(q.text(u"CodiceRiferimento"_s), q.text(u"IdPagoPaRiga"_s) + u"|Q-1"_s);
    ASSERT_TRUE(nodo_.Posizione(iuv).has_value());
    EXPECT_EQ(nodo_.Posizione(iuv)->ImportoCentesimi, 1550);
    EXPECT_GT(QFileInfo(radice() + u"/AvvisiDiPagamento/Q-1_"_s + avviso + u".pdf"_s).size(), 0);
    // Success removes the request and leaves an answer with the same name prefixed by OK_.
    EXPECT_FALSE(QFileInfo::exists(scambio(u"GeneraPD_1.csv"_s)));
    const QString risposta = leggi(scambio(u"OK_GeneraPD_1.csv"_s));
    // The request's row ended in ";01;" with NumeroAvviso blank. The answer is the same row with
    // that last column filled in.
    EXPECT_TRUE(risposta.contains(u";01;"_s + avviso + u"\r\n"_s)) << risposta.toStdString();
}

TEST_P(ImportaPDdaCSV, RefusedRequestsAreAnsweredWithTheirLines) {
    struct Caso {
        const char* nome;
        QByteArray contenuto;
        QString attese;
    };
    // The messages quote the path of the local working copy, not the one in the exchange area.
    const QString loc = dir_.filePath(u"GeneraPD"_s) + u'/';
    // Case a spoils two fields, a tax code cut to 12 characters and an amount of 0, and expects
    // both errors in one answer. Case c has the caption but no rows, d lacks the first required
    // column, and e asks for 31 February.
    const Caso casi[] = {
        {"GeneraPD_a.csv", kIntestazione + Riga("RSSMRA80A01H", "0"),
         u"Attenzione, ["_s + loc +
             u"GeneraPD_a.csv] il tracciato del file non corrisponde al formato richiesto!\r\nCodice fiscale "
             u"non "
             u"valido!\r\nImporto non valido!\r\n"_s},
        {"GeneraPD_b.csv", kIntestazione + Riga("RSSMRA80A01H501U", "100", "05"),
         u"Attenzione, IdGestionale non previso 05!"_s},
        {"GeneraPD_c.csv", kIntestazione,
         u"Attenzione, ["_s + loc + u"GeneraPD_c.csv] non esistono righe da elaborare!"_s},
        {"GeneraPD_d.csv", QByteArray("CodiceFiscale;Importo\r\nX;1\r\n"), u"Manca il campo TipoDebitore"_s},
        {"GeneraPD_e.csv", kIntestazione + Riga().replace("31/12/2030", "31/02/2030"),
         u"Data scadenza non valida!"_s},
    };
    for (const Caso& k : casi) {
        const QString nome = QString::fromLatin1(k.nome);
        QFile f(scambio(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(k.contenuto);
        // f lives until the end of the loop body, so it is closed by hand to have the contents on
        // disk before the import reads them.
        f.close();
        EXPECT_FALSE(import().ImportaPDdaCSV()) << k.nome;
        // The refused request is renamed with ERR_, so the next case's run finds only its own
        // file.
        EXPECT_FALSE(QFileInfo::exists(scambio(nome))) << k.nome;
        EXPECT_TRUE(QFileInfo::exists(scambio(u"ERR_"_s + nome))) << k.nome;
        const QString log = leggi(scambio(u"ERR_"_s + nome + u".log"_s));
        // The first three cases fix the whole text of the log; for the other two it is enough that
        // the message occurs in it.
        if (QString::fromLatin1(k.nome) == u"GeneraPD_a.csv"_s ||
            QString::fromLatin1(k.nome) == u"GeneraPD_b.csv"_s ||
            QString::fromLatin1(k.nome) == u"GeneraPD_c.csv"_s)
            EXPECT_EQ(log, k.attese) << k.nome;
        else
            EXPECT_TRUE(log.contains(k.attese)) << k.nome << " " << log.toStdString();
    }
    EXPECT_EQ(posizioni(), 0);
    // The node recorded no operation at all, so a request is checked before anything is sent.
    EXPECT_TRUE(nodo_.Operazioni().isEmpty());
}

TEST_P(ImportaPDdaCSV, NoRequestsAndTwoRequestsInTwoSeconds) {
    // An empty exchange area counts as success: the run reports the check and processes no file.
    EXPECT_TRUE(import().ImportaPDdaCSV());
    EXPECT_TRUE(
        riquadro_.testo.contains(u"ImportaPDdaCSV: controllo nuovi file presenti nell'area di scambio"_s));
    EXPECT_FALSE(riquadro_.testo.contains(u"elaborazione del file"_s));
    richiesta(u"GeneraPD_1.csv"_s, Riga());
    richiesta(u"GeneraPD_2.csv"_s, Riga("RSSMRA80A01H501U", "200", "01", "Q-2"));
    // One run takes both files. With the clock moving 400 ms per reading, two positions can be
    // made within the same second, which must not give them the same IUV.
    EXPECT_TRUE(import().ImportaPDdaCSV()) << prompt_->texts().join(u'\n').toStdString();
    QStringList secondi;
    db::Query q = c().query(u"SELECT IUV FROM PagoPaRighe ORDER BY IdPagoPaRiga"_s);
    while (q.next()) secondi << q.text(0);  // built from the time of day
    ASSERT_EQ(secondi.size(), 2);
    EXPECT_NE(secondi[0], secondi[1]);
}

TEST_P(ImportaPDdaCSV, ANodeRefusalKeepsTheRequestForANewIUV) {
    richiesta(u"GeneraPD_1.csv"_s, Riga());
    // The node answers 503 until the status is set back to 0.
    nodo_.RispondiStato(503);
    EXPECT_FALSE(import().ImportaPDdaCSV());
    nodo_.RispondiStato(0);
    EXPECT_TRUE(QFileInfo::exists(scambio(u"GeneraPD_1.csv"_s)));
    // Nothing of the refused position stays in the database, and the request keeps its name, so
    // the next run can start again from the file alone.
    EXPECT_EQ(posizioni(), 0);
    EXPECT_TRUE(import().ImportaPDdaCSV()) << prompt_->texts().join(u'\n').toStdString();
    EXPECT_EQ(posizioni(), 1);
    EXPECT_TRUE(QFileInfo::exists(scambio(u"OK_GeneraPD_1.csv"_s)));
}

TEST_P(ImportaPDdaCSV, AFailedAnswerCancelsThePositionOnTheNodeAndKeepsTheRequest) {
    richiesta(u"GeneraPD_1.csv"_s, Riga());
    // An answer already there: the upload of the new one fails (uploads never overwrite).
    {
        QFile f(scambio(u"OK_GeneraPD_1.csv"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vecchia");
    }
    EXPECT_FALSE(import().ImportaPDdaCSV());
    EXPECT_TRUE(QFileInfo::exists(scambio(u"GeneraPD_1.csv"_s)));
    // The position's row is gone as well. With the request still in place, a later run starts
    // afresh instead of finding a position nobody was told about.
    EXPECT_EQ(posizioni(), 0);
    QStringList ops = nodo_.Operazioni();
    ASSERT_FALSE(ops.isEmpty());
    // The last operation is the cancellation, so it came after the load it undoes. Matching only
    // "nnull" in any case leaves the first letter and the rest of the operation's name open.
    EXPECT_TRUE(ops.last().contains(u"nnull"_s, Qt::CaseInsensitive)) << ops.join(u',').toStdString();
}

TEST_P(ImportaPDdaCSV, APendingPositionLeftByAStoppedRunIsLoadedOnceThenAnswered) {
    richiesta(u"GeneraPD_1.csv"_s, Riga());
    // A run stopped after the pending position's commit.
    const PagoPA::IdentificativiPosizione id =
        PagoPA::CalcolaIUVOrario(PagoPA::ServizioCorrente::Da(u"7654321"_s, u"01"_s, u"3"_s, u"01"_s),
                                 QDateTime(QDate(2024, 3, 19), QTime(9, 0)));
    // Computed for 19 March at 9:00, a day before the fixture's clock. An IUV made during the run
    // would differ, so finding this one on the node shows that the pending row was taken up again.
    const QString iuv = id.IUV;
    // Row 40 is pending (CodWS 'I') and tied to the request by its Descrizione and by 'Q-1' in the
    // reference. The amounts agree with the file: 1550 cents and 100 cents, each times 10000, give
    // 15500000 and 1000000.
    c().exec(
        u"INSERT INTO PagoPaRighe (IdPagoPaRiga, Progressivo, TipoRiferimento, CodiceRiferimento, "
        u"NumeroAvviso, "
        u"IUV, DataScadenza, Importo, ImportoCN, ImportoRiscosso, ImportoPN, Causale, Descrizione, "
        u"TipoDebitore, "
        u"TipoQuota, CodiceFiscale, Denominazione, NrAccertamenti, CodWS, flRiscosso, flDaCancellare, "
        u"flStornato, flPubblicato, flInviato) VALUES (40, 0, 'CONTRIBUTO SPONTANEO', '40|Q-1', ?, ?, ?, "
        u"15500000, "
        u"1000000, 0, 0, 'Quota annuale', 'Richiesta GeneraPD_1.csv', 'CF', 'QA', 'RSSMRA80A01H501U', "
        u"'Rossi Mario', 0, 'I', 0, 0, 0, 0, 0)"_s,
        {id.NumeroAvviso, iuv, QDate(2030, 12, 31)});
    EXPECT_TRUE(import().ImportaPDdaCSV()) << prompt_->texts().join(u'\n').toStdString();
    EXPECT_EQ(posizioni(), 1);
    EXPECT_TRUE(nodo_.Posizione(iuv).has_value());
    // A single operation on the node: the position is loaded once, with no second load and no
    // cancellation.
    EXPECT_EQ(nodo_.Operazioni().count(), 1) << nodo_.Operazioni().join(u',').toStdString();
    // The same row moves from 'I' to 'P'; together with the count of one, this rules out a
    // replacement row.
    EXPECT_EQ(testo(u"SELECT CodWS FROM PagoPaRighe WHERE IdPagoPaRiga = 40"_s), u"P"_s);
    EXPECT_TRUE(QFileInfo::exists(scambio(u"OK_GeneraPD_1.csv"_s)));
    EXPECT_TRUE(QFileInfo::exists(radice() + u"/AvvisiDiPagamento/Q-1_"_s + id.NumeroAvviso + u".pdf"_s));
}

// Runs each test on both kinds of database, with the kind in the test's name.
INSTANTIATE_TEST_SUITE_P(Tipi, ImportaPDdaCSV, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace pagopa_prova
