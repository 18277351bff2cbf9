// A list's XML order flow run by a child process that is killed at its commit
// or between its commit and the rename of its file: the next flow run, or the
// start of the program, renames the file into place when the orders carry the
// flow's marks and deletes it when they do not, on both kinds.

#include "common/db/DopoTransazione.h"
#include "common/db/OsservatoreIstruzioni.h"
#include "treasury/ServiziTesoreriaT2000.h"
#include "treasury/tests/FlussoProva.h"

#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// The child: the flow of list 1/0/12 on the database the parent names, the
// process killed just before the COMMIT runs ("prima") or right after it
// ("dopo"), before the file is renamed. Run only by the parent below.
TEST(FlussoOIFiglio, DISABLED_GeneraEMuore) {
    const QByteArray quando = qgetenv("SORVANE_FIGLIO_OI");
    ASSERT_FALSE(quando.isEmpty());
    testing_run::RunDiProva run;
    RunState& r = Globale::Run();
    r.CartellaRadice = qEnvironmentVariable("SORVANE_FIGLIO_RADICE");
    r.CartellaReport = r.CartellaRadice + u"Reports/"_s;
    db::ConnectionOptions o;
    if (qgetenv("SORVANE_FIGLIO_TIPO") == "file") {
        o = db::ConnectionOptions::sqlite(qEnvironmentVariable("SORVANE_FIGLIO_DB"));
    } else {
        o = *testing_db::pgServer();
        o.database = qEnvironmentVariable("SORVANE_FIGLIO_DB");
    }
    r.cnAzienda = db::Connection::open(o);
    r.AnnoCorrente = 2025;
    r.AziendaCorrente = 1;
    UseScriptedPrompt prompt;
    FinestraTesto::imposta([](const QString&, bool) {});
    // "dopo": the death waits for the commit, asked for inside the transaction
    // (at the list's mark).
    db::osservaIstruzioni([quando](db::Connection& c, const QString& sql, const QVariantList&) {
        if (quando == "prima" && sql == u"COMMIT"_s) ::raise(SIGKILL);
        if (quando == "dopo" && sql.startsWith(u"UPDATE Distinte SET FlussoOI"_s))
            db::DopoCommit(c, [] { ::raise(SIGKILL); });
    });
    claOI oi;
    (void)oi.GeneraFlusso(claOI::Distinta, 1, 0, 12, claOI::Inserimento);
    ADD_FAILURE() << "il processo doveva terminare";
}

class FlussoInterrotto : public prova::FlussoProva {
  protected:
    void SetUp() override {
        prova::FlussoProva::SetUp();
        if (IsSkipped()) return;
        ordine({.num = 5});
        ordine({.num = 6});
    }
    // The list's flow in a child process, killed as `quando` says.
    void generaEUccidi(const char* quando) {
        const db::ConnectionOptions& o = c().options();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"SORVANE_FIGLIO_OI"_s, QString::fromLatin1(quando));
        env.insert(u"SORVANE_FIGLIO_TIPO"_s, o.kind == DbKind::File ? u"file"_s : u"server"_s);
        env.insert(u"SORVANE_FIGLIO_DB"_s, o.kind == DbKind::File ? o.path : o.database);
        env.insert(u"SORVANE_FIGLIO_RADICE"_s, Globale::Run().CartellaRadice);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(
            QFile::symLinkTarget(u"/proc/self/exe"_s),
            {u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter=FlussoOIFiglio.DISABLED_GeneraEMuore"_s});
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << p.readAll().toStdString();
    }
    QString cartella() const { return Globale::Run().CartellaRadice + u"OrdinativiInformatici/2025/"_s; }
    QString file() const { return cartella() + u"2025-D-0010000012-I.xml"_s; }
    QString nuovo() const { return file() + u".nuovo"_s; }
    static QByteArray leggi(const QString& f) {
        QFile x(f);
        return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
    }
    static void scrivi(const QString& f, const QByteArray& b) {
        QFile x(f);
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
        x.write(b);
    }
    const QString riga = u"INSERIMENTO=2025-06-02T09:00:00\r\n"_s;
};

// Killed after the commit: the marks are there and only the ".nuovo" file. The
// next flow (a variation of one order) renames it into place first.
TEST_P(FlussoInterrotto, DopoIlCommitLaProssimaGenerazioneLoMetteAlSuoPosto) {
    generaEUccidi("dopo");
    ASSERT_TRUE(QFileInfo::exists(nuovo()));
    EXPECT_FALSE(QFileInfo::exists(file()));
    EXPECT_EQ(tagOI(u"Reversali"_s, 5), riga);
    EXPECT_EQ(flussoOI(), u"2025-D-0010000012-I"_s);
    const QByteArray contenuto = leggi(nuovo());

    claOI oi;
    ASSERT_TRUE(oi.GeneraFlusso(claOI::Reversale, 1, 0, 5, claOI::Variazione))
        << prompt->texts().join(u'|').toStdString() << finestra.join(u'|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(nuovo()));
    EXPECT_EQ(leggi(file()), contenuto);
    const prova::FlussoLetto letto(file());
    ASSERT_TRUE(letto);
    EXPECT_EQ(letto.verifica(), QString());
    EXPECT_EQ(letto.tutti(u"//reversale/numero_reversale"_s), (QStringList{u"5"_s, u"6"_s}));
    EXPECT_EQ(prompt->texts().value(0),
              u"Completato il flusso interrotto: creato il file "_s + QDir::toNativeSeparators(file()));
    EXPECT_TRUE(QFileInfo::exists(cartella() + oi.identificativo_flusso + u".xml"_s));
    EXPECT_TRUE(QDir(cartella()).entryList({u"*.nuovo"_s}, QDir::Files).isEmpty());
}

// Killed at the commit: no mark was committed. The start of the program
// deletes the ".nuovo" file, a flow of another entity stays, a file left half
// written goes; the flow made again is the only one.
TEST_P(FlussoInterrotto, PrimaDelCommitLAvvioCancellaIlFile) {
    generaEUccidi("prima");
    ASSERT_TRUE(QFileInfo::exists(nuovo()));
    EXPECT_EQ(tagOI(u"Reversali"_s, 5), QString());
    EXPECT_EQ(flussoOI(), QString());
    const QByteArray contenuto = leggi(nuovo());
    QByteArray altro = contenuto;
    altro.replace("<codice_ente>80012345678</codice_ente>", "<codice_ente>01234567890</codice_ente>");
    ASSERT_NE(altro, contenuto);
    const QString altroEnte = cartella() + u"2025-D-0010000099-I.xml.nuovo"_s;
    const QString mezzo = cartella() + u"2025-D-0010000098-I.xml.nuovo"_s;
    scrivi(altroEnte, altro);
    scrivi(mezzo, contenuto.left(contenuto.size() / 2));

    // While a flow of another session is being saved nothing is touched.
    {
        const QByteArray blocco =
            QFile::encodeName(Globale::Run().CartellaRadice + u"OrdinativiInformatici/.blocco"_s);
        const int fd = ::open(blocco.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_SH), 0);
        claOI::RiprendiFlussi();
        ::close(fd);
        EXPECT_TRUE(QFileInfo::exists(nuovo()));
        EXPECT_TRUE(QFileInfo::exists(mezzo));
    }

    ServiziTesoreriaT2000().RiprendiFlussiOI();
    EXPECT_FALSE(QFileInfo::exists(nuovo()));
    EXPECT_FALSE(QFileInfo::exists(file()));
    EXPECT_FALSE(QFileInfo::exists(mezzo));
    EXPECT_TRUE(QFileInfo::exists(altroEnte));
    EXPECT_TRUE(prompt->shown().empty()) << prompt->last().toStdString();

    claOI oi;
    ASSERT_TRUE(generaDistinta(oi)) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(prompt->texts(), QStringList{u"Creato il file "_s + QDir::toNativeSeparators(file())});
    EXPECT_EQ(tagOI(u"Reversali"_s, 5), riga);
    EXPECT_EQ(tagOI(u"Reversali"_s, 6), riga);
    EXPECT_EQ(prova::FlussoLetto(file()).verifica(), QString());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FlussoInterrotto, SORVANE_BOTH_KINDS, KindName());

}  // namespace
