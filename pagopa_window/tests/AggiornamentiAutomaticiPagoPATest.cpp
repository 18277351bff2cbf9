// The unattended run over two entities, on either kind: only the one whose
// parameter names the PagoPA-only edition is worked; against the node's
// exchange area on loopback (FTP over TLS) its receipt, reporting file and
// transfer are applied, nothing is asked and no window is made; a failing
// reporting check skips the transfers, and its error line reaches the
// support address through the loopback mail server.
#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/run/Settings.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/LoopbackServers.h"
#include "comms/Condivisa.h"
#include "comms/claEmail.h"
#include "pagopa/LetturaFlussi.h"
#include "pagopa/tests/PosizioniProva.h"
#include "pagopa_window/frmPagoPA.h"
#include "pagopa_window/widgets/ServiziPagoPAFinestra.h"

#include <QApplication>

namespace {

using namespace Qt::StringLiterals;

QByteArray record(const QString& avviso, qint64 centesimi) {
    QByteArray r(PagoPA::kLunghezzaRecord, ' ');
    auto metti = [&](int inizio, const QString& v) { r.replace(inizio - 1, v.size(), v.toLatin1()); };
    metti(1, u"0000000001"_s);
    metti(81, avviso);
    metti(116, avviso.mid(1));
    metti(361, u"20250304"_s);
    metti(369, u"20250304"_s);
    metti(377, QString::number(centesimi).rightJustified(12, u'0'));
    metti(529, u"CF"_s);
    metti(531, u"RSSMRA80A01H501U"_s);
    return r;
}

QByteArray riversamento(const QString& iuv) {
    return "<FlussoRiversamento><identificativoFlusso>FL-1</identificativoFlusso>"
           "<dataRegolamento>2025-03-05</dataRegolamento><numeroTotalePagamenti>1</numeroTotalePagamenti>"
           "<datiSingoliPagamenti><identificativoUnivocoVersamento>" +
           iuv.toLatin1() +
           "</identificativoUnivocoVersamento><singoloImportoPagato>10.00</singoloImportoPagato>"
           "<dataEsitoSingoloPagamento>2025-03-04</dataEsitoSingoloPagamento></datiSingoliPagamenti>"
           "</FlussoRiversamento>";
}

const QString kRend = u"REND.1234567.7654321.20250305.1.N001"_s;
const QString kRiv = u"2025-03-05_FL1.xml"_s;

class AggiornamentiAutomaticiPagoPA : public prova::PosizioniProva {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        PosizioniProva::SetUp();
        if (IsSkipped()) return;
        // The run's log is appended to in the data folder: a folder of the test's own,
        // so that each test reads its own run's log.
        Impostazioni::scrivi(u"Options"_s, u"DataPath"_s, cartella_.filePath(u"Dati"_s));
        parametro(c(), u"Versamo"_s);
        Globale::Ente().RagSoc = u"Ordine di Vetrana"_s;
        // The second entity: its parameter names nothing (the word in lower case).
        db::ConnectionOptions o;
        if (GetParam() == DbKind::File) {
            o = db::ConnectionOptions::sqlite(cartella_.filePath(u"Sorvane2.db"_s), true);
        } else {
            o = *testing_db::pgServer();
            o.database = u"SorvaneAltro%1"_s.arg(QCoreApplication::applicationPid());
            testing_db::dropServerDatabase(o.database);
            nomeServer_ = o.database;
        }
        prova::CreaEnte(o);
        altra_ = db::Connection::open(o);
        parametro(*altra_, u"versamo"_s);
        // A flow waiting for its receipt, a published position the node reports paid.
        flusso(1, u"I"_s, u"A"_s, u"F1.INS.N001"_s);
        posizione(1, 1);
        flusso(2, u"I"_s, u"P"_s, u"F2.INS.N001"_s);
        posizione(2, 10);
        ricevuta(u"RicevutaAccettazione_F1.INS.N001.2025.xml"_s,
                 prova::XmlRicevuta(con(testa(u"F1.INS.N001"_s), {{u"Esito"_s, u"Accettata"_s}})));
        scrivi(u"/Riversamenti/"_s + kRiv, riversamento(iuv(10)));
        // The mail account of the run and the support address.
        const QString s = Condivisa::kSezioneAssistenza;
        Impostazioni::scrivi(s, u"SmtpMittente"_s, u"automatici@sorvane.example"_s);
        Impostazioni::scrivi(s, u"SmtpServer"_s, u"127.0.0.1"_s);
        Impostazioni::scrivi(s, u"SmtpPorta"_s, smtp_.port());
        Impostazioni::scrivi(s, u"SmtpSSL"_s, false);
        Impostazioni::scrivi(s, u"SmtpInChiaro"_s, true);
        Impostazioni::scrivi(s, Condivisa::kChiaveAssistenza, u"assistenza@example.it"_s);
        Comms::RegistraInvioEmail();
    }
    void TearDown() override {
        // The fixture's entity is the run's again before it goes.
        if (aperta_ == 2) std::swap(Globale::Run().cnAzienda, altra_);
        altra_.reset();
        if (!nomeServer_.isEmpty()) testing_db::dropServerDatabase(nomeServer_);
        Globale::Run().FlAutomatici = false;
        PosizioniProva::TearDown();
    }
    static void parametro(db::Connection& cn, const QString& valore) {
        cn.exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('AggiornamentiAutomatici', ?)"_s,
                {valore});
    }
    void scrivi(const QString& percorso, const QByteArray& dati) {
        const QString file = area_->radice() + percorso;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dati);
    }
    // The run over the two entities; the opening swaps the run's connection.
    void esegui() {
        PagoPA::CicloAutomatico ciclo;
        ciclo.Enti = [] {
            return QVector<PagoPA::EnteCatalogo>{{1, u"Ordine di Vetrana"_s}, {2, u"Secondo ente"_s}};
        };
        ciclo.ApriEnte = [this](int codice) {
            if (codice != aperta_) std::swap(Globale::Run().cnAzienda, altra_);
            aperta_ = codice;
            return true;
        };
        prompt_->clear();
        ciclo.Esegui({u"AggiornamentiAutomatici"_s});
        if (aperta_ == 2) std::swap(Globale::Run().cnAzienda, altra_);
        aperta_ = 1;
    }
    QString logRun() {
        QFile f(PagoPA::PercorsoLogAutomatici());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    bool nessunaFinestra() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmPagoPA*>(w)) return false;
        return true;
    }

    loopback::SmtpServer smtp_;
    QTemporaryDir cartella_;
    QString nomeServer_;
    std::unique_ptr<db::Connection> altra_;
    int aperta_ = 1;
};

TEST_P(AggiornamentiAutomaticiPagoPA, OnlyTheNamedEntityIsWorkedAndEveryCheckApplied) {
    scrivi(u"/Rendicontazioni/"_s + kRend, record(u"3"_s + iuv(10), 1000) + "\r\n");
    esegui();
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u'|').toStdString();
    EXPECT_TRUE(nessunaFinestra());
    // The receipt, the reporting file and the transfer.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRicevute"_s), 1);
    EXPECT_EQ(conta(u"SELECT IdPagoPaRiga FROM PagoPaVersamenti"_s), 10) << logRun().toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA WHERE NomeFile = ?"_s, {u"R-"_s + kRiv}), 1)
        << logRun().toStdString();
    // The other entity was opened and logged, and nothing of it was worked.
    EXPECT_EQ(altra_->scalarInt(u"SELECT COUNT(*) FROM PagoPaCfg"_s), 0);
    const QString log = logRun();
    EXPECT_TRUE(log.startsWith(u"Aggiornamenti automatici del "_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"Aggiornamenti automatici per l'ente 1 - Ordine di Vetrana"_s));
    EXPECT_TRUE(log.contains(u"Aggiornamenti automatici per l'ente 2 - Secondo ente\r\n\n\n"_s))
        << log.toStdString();
    EXPECT_LT(log.indexOf(kRiv), log.indexOf(u"ente 2 - Secondo ente"_s));
    EXPECT_TRUE(smtp_.messages().empty());
}

TEST_P(AggiornamentiAutomaticiPagoPA, AFailingReportingCheckSkipsTheTransfersAndItsErrorIsMailed) {
    // A third line of 999 characters: the reporting check stops.
    scrivi(u"/Rendicontazioni/"_s + kRend,
           record(u"3"_s + iuv(10), 1000) + "\r\n\r\n" + record(u"3"_s + iuv(10), 1000).left(999) + "\r\n");
    esegui();
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRicevute"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaVersamenti"_s), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA WHERE NomeFile = ?"_s, {u"R-"_s + kRiv}), 0);
    EXPECT_TRUE(logRun().contains(u"Lunghezza del record errata sulla riga n. 3!"_s))
        << logRun().toStdString();
    ASSERT_FALSE(smtp_.messages().empty());
    bool trovata = false;
    QStringList corpi;
    for (const loopback::SmtpMessage& m : smtp_.messages()) {
        const QString dati = QString::fromStdString(m.data);
        const QString corpo = dati.mid(dati.indexOf(u"\r\n\r\n"_s) + 4);
        if (corpo.contains(u" - Ordine di Vetrana - Lunghezza del record errata"_s)) trovata = true;
        corpi << dati;
    }
    EXPECT_TRUE(trovata) << corpi.join(u"\n----\n"_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, AggiornamentiAutomaticiPagoPA, SORVANE_BOTH_KINDS, KindName());

}  // namespace
