/*
 * Drives the update check, the package download and unpacking, the component download and the
 * service password against loopback servers and scripted prompts. The fixture keeps the published
 * files in a map that the server handler reads under the same mutex, while the code under test
 * finds the server address and the public key through the settings. A registered updater callback
 * records what a successful check hands over. Run state, program version, temporary folder and
 * hooks outlive a single test, so what SetUp installs is cleared in TearDown, and tests without
 * the fixture do their own resetting.
 */
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/security/Manifesto.h"
#include "common/testing/ChiaveDiProva.h"
#include "common/testing/LoopbackServers.h"
#include "common/testing/ScriptedPrompt.h"
#include "shell/Aggiornamenti.h"
#include "shell/PasswordServizio.h"
#include "shell/tests/Fixture.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <mutex>

namespace {

using Chiave = ChiaveDiProva;

// A zip file in memory with the given entries.
std::string zipCon(const std::map<std::string, std::string>& voci) {
    // The archive is built as a real file because zip_open works on a path. The folder goes away
    // with this object on return, after the bytes have been read back.
    QTemporaryDir d;
    const QByteArray p = QFile::encodeName(d.filePath(QStringLiteral("p.zip")));
    int err = 0;
    zip_t* z = zip_open(p.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const auto& [nome, dati] : voci) {
        // The last argument 0 leaves ownership of the buffer with the caller. libzip reads it only
        // in zip_close, so the strings in voci must stay alive and unchanged until then; the loop
        // binds by reference, not to copies that would die with each pass.
        zip_source_t* s = zip_source_buffer(z, dati.data(), dati.size(), 0);
        zip_file_add(z, nome.c_str(), s, ZIP_FL_ENC_UTF_8);
    }
    // Nothing is written to the path before this call, so the file can only be read back after it.
    zip_close(z);
    QFile f(QString::fromLocal8Bit(p));
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

// By default the program is one version behind the announcement and no package is published. A
// test adds a package when it needs one, queues the answers, runs the check, then looks at the
// prompts, the requests and what the updater callback recorded.
class ControlloAggiornamenti : public ::testing::Test {
  protected:
    void SetUp() override {
        Globale::AzzeraRun();
        Globale::Run().CartellaRadice = radice_.path() + u'/';
        Aggiornamenti::setCartellaTemporanea(tmp_.path());
        Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("DataPath"), dati_.path());
        // The installed version gives the key 000100060032 and the announced 1.06.0033 gives
        // 000100060033, so each test starts with a newer version on offer unless it changes one of
        // them.
        Aggiornamenti::setVersioneProgramma(QStringLiteral("1.6.32"));
        Impostazioni::scrivi(QStringLiteral("Aggiornamenti"), QStringLiteral("Indirizzo"),
                             QString::fromStdString(server_.url()) + u'/');
        Impostazioni::scrivi(QStringLiteral("Aggiornamenti"), QStringLiteral("ChiavePubblica"),
                             chiave_.pem());
        // Only the announcement is published here. A test that accepts the offer without calling
        // pubblicaPacchetto gets a 404 for the package.
        pubblica("/Sorvane/ReadMe.Sorvane.txt", "Note di rilascio\r\nVers. 1.06.0033\r\n");
        Aggiornamenti::setDisabilitaVoceAggiornamenti([this] { ++disabilitata_; });
        // The run's folder is removed before the check returns, so whatever a test wants to know
        // about it has to be copied inside this callback. QDir::Files lists only the top level,
        // and the permissions are those of the parent, the folder made for the run.
        Aggiornamenti::registraAggiornatore([this](const QString& c) {
            cartellaAggiornatore_ = c;
            fileNelPacchetto_ = QDir(c).entryList(QDir::Files);
            QFile l(c + QStringLiteral("/PatchList.txt"));
            if (l.open(QIODevice::ReadOnly)) patchList_ = l.readAll();
            dirittiCorsa_ = QFileInfo(QFileInfo(c).absolutePath()).permissions();
        });
    }
    // The hooks registered in SetUp capture this fixture, so they must be replaced before it is
    // destroyed, or a later check would call into a dead object.
    void TearDown() override {
        Aggiornamenti::setCartellaTemporanea({});
        Aggiornamenti::setVersioneProgramma({});
        Aggiornamenti::registraAggiornatore({});
        Aggiornamenti::setDisabilitaVoceAggiornamenti({});
        Globale::AzzeraRun();
    }
    // Replaces whatever was published under the same path. The lock is needed because the request
    // handler reads the map while it serves.
    void pubblica(const std::string& percorso, const std::string& corpo) {
        std::lock_guard<std::mutex> l(m_);
        file_[percorso] = corpo;
    }
    // The package with its manifest, signed with the given key.
    void pubblicaPacchetto(std::map<std::string, std::string> voci, const Chiave& firmataDa,
                           const std::string& prodotto = "Sorvane",
                           const std::string& versione = "1.06.0033") {
        // For one entry the text is "Prodotto=Sorvane", "Versione=1.06.0033" and "File=", the
        // hash, a space and the name, each on its own line. It is complete before the manifest and
        // its signature join the entries, so neither of them is listed in it. The signature covers
        // exactly these bytes, so any change to the text must come before firma.
        std::string manifesto = "Prodotto=" + prodotto + "\nVersione=" + versione + "\n";
        for (const auto& [nome, dati] : voci)
            manifesto += "File=" + Manifesto::Sha256(QByteArray::fromStdString(dati)).toStdString() + ' ' +
                         nome + '\n';
        voci["Manifesto.txt"] = manifesto;
        voci["Manifesto.txt.sig"] = firmataDa.firma(manifesto);
        pubblica("/Sorvane/PatchSorvane.zip", zipCon(voci));
    }
    // Counts exact path matches over all requests since the fixture was built; the comparison adds
    // 0 or 1.
    size_t richieste(const std::string& percorso) const {
        size_t n = 0;
        for (const auto& r : server_.requests()) n += r.path == percorso;
        return n;
    }
    QString tmp(const QString& nome) const { return tmp_.filePath(nome); }
    QString dati(const QString& nome) const { return dati_.filePath(nome); }

    fixture::ImpostazioniDiProva impostazioni_;
    QTemporaryDir radice_, tmp_, dati_;
    Chiave chiave_;
    std::mutex m_;
    std::map<std::string, std::string> file_;
    // Declared after the mutex and the map its handler uses, so they exist before the first
    // request and are destroyed after the server. Moving it above them would break that. Any path
    // not published answers 404.
    loopback::HttpServer server_{[this](const loopback::HttpRequest& r) {
        std::lock_guard<std::mutex> l(m_);
        auto it = file_.find(r.path);
        if (it == file_.end()) return loopback::HttpResponse{404, "no", {}};
        return loopback::HttpResponse{200, it->second, {}};
    }};
    UseScriptedPrompt prompt_;
    int disabilitata_ = 0;
    QString cartellaAggiornatore_;
    QStringList fileNelPacchetto_;
    QByteArray patchList_;
    QFile::Permissions dirittiCorsa_;
};

TEST(ChiaveVersione, PiecesOfFourDigits) {
    struct Caso {
        // Each piece is padded to four digits, so keys can be compared as plain text: "1.06.0032"
        // and "1.6.32" both give 0001, 0006, 0032. A missing third piece counts as 0000, as in
        // "1.06".
        const char* versione;
        const char* chiave;
    } casi[] = {{"1.06.0032", "000100060032"},
                {"1.6.32", "000100060032"},
                {"1.06", "000100060000"},
                {"2.0.1.5", "000200000000"}};
    for (const Caso& c : casi)
        EXPECT_EQ(Aggiornamenti::ChiaveVersione(QString::fromLatin1(c.versione)),
                  QString::fromLatin1(c.chiave))
            << c.versione;
}

TEST(IndirizzoConsentito, HttpsOrLoopbackOnly) {
    fixture::ImpostazioniDiProva imp;
    EXPECT_TRUE(Aggiornamenti::IndirizzoConsentito(QStringLiteral("https://aggiornamenti.example/")));
    EXPECT_TRUE(Aggiornamenti::IndirizzoConsentito(QStringLiteral("http://127.0.0.1:8080/x")));
    EXPECT_TRUE(Aggiornamenti::IndirizzoConsentito(QStringLiteral("http://localhost/x")));
    EXPECT_FALSE(Aggiornamenti::IndirizzoConsentito(QStringLiteral("http://aggiornamenti.example/")));
    EXPECT_FALSE(Aggiornamenti::IndirizzoConsentito(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(Aggiornamenti::IndirizzoConsentito(QStringLiteral("ftp://aggiornamenti.example/")));
    // The address refused a few lines above passes once this option is on. Loopback addresses pass
    // without it.
    Impostazioni::scrivi(QStringLiteral("Aggiornamenti"), QStringLiteral("ConsentiHttp"), true);
    EXPECT_TRUE(Aggiornamenti::IndirizzoConsentito(QStringLiteral("http://aggiornamenti.example/")));
}

TEST_F(ControlloAggiornamenti, NewerVersionAsksOnceAndWritesTheMarker) {
    prompt_->answer(Answer::No);
    EXPECT_FALSE(Globale::ControllaAggiornamenti(false));
    // One prompt in total: after the No there is no further message.
    ASSERT_EQ(prompt_->shown().size(), 1u);
    EXPECT_EQ(prompt_->last(),
              QStringLiteral("La procedura ha rilevato la presenza di una versione più recente "
                             "(1.06.0033).\nVuoi scaricare e installare la nuova versione?"));
    // The marker is the user's own: in the private data folder, owner-only.
    QFile m(dati(QStringLiteral("Sorvane1.06.0033.txt")));
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    EXPECT_TRUE(m.readAll().startsWith("Warning sulla nuova versione emesso il "));
    // The mask keeps just the read bits of group and others, so the comparison with an empty set
    // holds only if both are off.
    EXPECT_EQ(m.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    EXPECT_FALSE(QFileInfo::exists(tmp(QStringLiteral("Sorvane1.06.0033.txt"))));
    // The same announcement is not offered again, from the menu either.
    prompt_->clear();
    EXPECT_FALSE(Globale::ControllaAggiornamenti(true));
    EXPECT_TRUE(prompt_->shown().empty());
    // The count covers both calls: neither the No nor the silent second check fetched the package.
    EXPECT_EQ(richieste("/Sorvane/PatchSorvane.zip"), 0u);
}

TEST_F(ControlloAggiornamenti, MarkersPutInTheSharedTemporaryFolderSilenceNothing) {
    // Another user of the machine plants the announcement and the marker there.
    for (const QString& f : {QStringLiteral("ReadMe.Sorvane.txt"), QStringLiteral("Sorvane1.06.0033.txt")}) {
        // Both files are fresh and name the announced version. A check that looked here would take
        // the announcement as just downloaded, or the question as already asked; the one request
        // and one prompt below show that neither happens.
        QFile m(tmp(f));
        ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        m.write("Vers. 1.06.0033\r\n");
    }
    prompt_->answer(Answer::No);
    EXPECT_FALSE(Globale::ControllaAggiornamenti(false));
    EXPECT_EQ(richieste("/Sorvane/ReadMe.Sorvane.txt"), 1u);
    EXPECT_EQ(prompt_->shown().size(), 1u);
}

TEST_F(ControlloAggiornamenti, SameVersionSaysUpToDateOnlyFromTheMenu) {
    // "1.6.33" and the announced "1.06.0033" share the key 000100060033, so nothing newer is on
    // offer. The argument of ControllaAggiornamenti tells a call from the menu (true) from the one
    // at start-up (false), and only the former reports that there is nothing to do.
    Aggiornamenti::setVersioneProgramma(QStringLiteral("1.6.33"));
    EXPECT_FALSE(Globale::ControllaAggiornamenti(false));
    EXPECT_TRUE(prompt_->shown().empty());
    EXPECT_FALSE(Globale::ControllaAggiornamenti(true));
    EXPECT_EQ(prompt_->texts(),
              QStringList{QStringLiteral("La procedura è già aggiornata all'ultima versione disponibile")});
}

TEST_F(ControlloAggiornamenti, SecondStartUpWithinTwelveHoursDownloadsNothing) {
    prompt_->answer(Answer::No);
    EXPECT_FALSE(Globale::ControllaAggiornamenti(false));
    EXPECT_EQ(richieste("/Sorvane/ReadMe.Sorvane.txt"), 1u);
    EXPECT_FALSE(Globale::ControllaAggiornamenti(false));
    // Counts requests for any path, so the second start-up fetched neither the announcement nor
    // anything else. The clock is not moved: this covers a repeat inside the interval, not what
    // happens after it.
    EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(ControlloAggiornamenti, NoCheckMarkerSwitchesTheCheckOff) {
    QFile f(radice_.filePath(QStringLiteral("NoControlloAggiornamenti.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is left empty, since its presence alone switches the check off.
    f.close();
    EXPECT_FALSE(Globale::ControllaAggiornamenti(false));
    EXPECT_TRUE(server_.requests().empty());
    // The counter adds up over the test: 1 after the start-up check, 2 after the wrong password.
    EXPECT_EQ(disabilitata_, 1);
    // From the menu: refusal, then the service password; a wrong one disables the item.
    PasswordServizio::AzzeraTentativi();
    PasswordServizio::Imposta(QStringLiteral("Servizio1"));
    prompt_->type(QStringLiteral("sbagliata"));
    EXPECT_FALSE(Globale::ControllaAggiornamenti(true));
    EXPECT_EQ(prompt_->texts().first(),
              QStringLiteral("Aggiornamento non consentito per questa postazione!"));
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_EQ(disabilitata_, 2);
    // The right one lets the check run.
    prompt_->type(QStringLiteral("Servizio1")).answer(Answer::Ok).answer(Answer::No);
    EXPECT_FALSE(Globale::ControllaAggiornamenti(true));
    EXPECT_EQ(richieste("/Sorvane/ReadMe.Sorvane.txt"), 1u);
    PasswordServizio::AzzeraTentativi();
}

TEST_F(ControlloAggiornamenti, PackagesTheManifestDoesNotVouchForAreRefusedAndLeaveNothing) {
    // Its signatures are well formed but do not match the public key written to the settings in
    // SetUp.
    Chiave altra;
    // cosa labels a failure, motivo is the fragment the last prompt must contain, and pubblica
    // puts the package on the server, replacing that of the previous case. Each case departs from
    // a good package in one respect, so the reason shown can be tied to it.
    struct Caso {
        const char* cosa;
        const char* motivo;
        std::function<void()> pubblica;
    } casi[] = {
        {"another key", "firma del manifesto non valida",
         [&] {
             pubblicaPacchetto({{"AggZRV.db", "schema"}}, altra);
         }},
        {"the installed version", "non è più recente",
         [&] {
             // Signed with the right key, so only the version can cause the refusal: 1.06.0032 has
             // the same key as the installed 1.6.32, and equal is not newer.
             pubblicaPacchetto({{"AggZRV.db", "schema"}}, chiave_, "Sorvane", "1.06.0032");
         }},
        {"an older version", "non è più recente",
         [&] {
             pubblicaPacchetto({{"AggZRV.db", "schema"}}, chiave_, "Sorvane", "1.05.0040");
         }},
        {"another product", "di un altro prodotto",
         [&] {
             pubblicaPacchetto({{"AggZRV.db", "schema"}}, chiave_, "Altro");
         }},
        {"an entry the manifest does not list", "non compreso nel manifesto: Intruso.txt",
         [&] {
             pubblicaPacchetto({{"AggZRV.db", "schema"}}, chiave_);
             // Taken only after pubblicaPacchetto has released the mutex, because the map is
             // written directly below. Calling pubblica while holding it would lock a
             // non-recursive mutex twice.
             std::lock_guard<std::mutex> l(m_);
             std::map<std::string, std::string> voci{{"AggZRV.db", "schema"}, {"Intruso.txt", "x"}};
             // Hash and signature are both right for AggZRV.db, which leaves the unlisted
             // Intruso.txt as the only reason to refuse.
             std::string manifesto =
                 "Prodotto=Sorvane\nVersione=1.06.0033\nFile=" + Manifesto::Sha256("schema").toStdString() +
                 " AggZRV.db\n";
             voci["Manifesto.txt"] = manifesto;
             voci["Manifesto.txt.sig"] = chiave_.firma(manifesto);
             file_["/Sorvane/PatchSorvane.zip"] = zipCon(voci);
         }},
        {"no manifest", "manifesto firmato mancante",
         [&] {
             pubblica("/Sorvane/PatchSorvane.zip", zipCon({{"AggZRV.db", "schema"}}));
         }},
    };
    for (const Caso& c : casi) {
        c.pubblica();
        // The previous case left the marker for this version, and with it in place the offer would
        // not be made again and the package never fetched.
        QFile::remove(dati(QStringLiteral("Sorvane1.06.0033.txt")));
        prompt_->clear();
        prompt_->answer(Answer::Yes);
        EXPECT_FALSE(Globale::ControllaAggiornamenti(true)) << c.cosa;
        EXPECT_TRUE(prompt_->last().startsWith(
            QStringLiteral("Attenzione: la firma dell'aggiornamento non è valida")))
            << c.cosa << ": " << prompt_->last().toStdString();
        // The reasons contain accented letters, so they are decoded as UTF-8 before the
        // comparison.
        EXPECT_TRUE(prompt_->last().contains(QString::fromUtf8(c.motivo))) << prompt_->last().toStdString();
        EXPECT_TRUE(cartellaAggiornatore_.isEmpty()) << c.cosa;
        // Nothing stays in the temporary folder; the announcement and its marker
        // are in the private data folder.
        EXPECT_TRUE(QDir(tmp_.path())
                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                        .isEmpty())
            << c.cosa;
        EXPECT_TRUE(QFileInfo::exists(dati(QStringLiteral("ReadMe.Sorvane.txt"))) &&
                    QFileInfo::exists(dati(QStringLiteral("Sorvane1.06.0033.txt"))))
            << c.cosa;
    }
}

TEST_F(ControlloAggiornamenti, PackageIsUnpackedIntoAPrivateFolderOfItsOwnThenRemoved) {
    // Another user prepared the fixed names: a folder with his own patch list and
    // a link where the package would go.
    QDir().mkpath(tmp(QStringLiteral("PatchSorvane.zip_")));
    QFile estraneo(tmp(QStringLiteral("PatchSorvane.zip_/PatchList.txt")));
    ASSERT_TRUE(estraneo.open(QIODevice::WriteOnly));
    estraneo.write("App=Intruso\n");
    estraneo.close();
    QTemporaryDir vittima;
    QFile bersaglio(vittima.filePath(QStringLiteral("dati.txt")));
    ASSERT_TRUE(bersaglio.open(QIODevice::WriteOnly));
    bersaglio.write("intatto");
    bersaglio.close();
    // The link sits at the fixed package name and points to dati.txt in another folder. A download
    // written to that name would follow it and overwrite "intatto".
    ASSERT_TRUE(QFile::link(bersaglio.fileName(), tmp(QStringLiteral("PatchSorvane.zip"))));

    pubblicaPacchetto(
        {{"AggZRV.db", "schema"}, {"PatchList.txt", "App=Sorvane\n"}, {"Patch/Leggimi.txt", "x"}}, chiave_);
    prompt_->answer(Answer::Yes);
    // The check returns true here because the package was accepted and handed to the updater; a
    // refused offer, a refused package and a failed download all return false.
    EXPECT_TRUE(Globale::ControllaAggiornamenti(false));
    ASSERT_FALSE(cartellaAggiornatore_.isEmpty());
    // The last component is the same as the planted folder's, but it lies one level deeper, inside
    // a folder created for this run under the temporary folder.
    EXPECT_NE(cartellaAggiornatore_, tmp(QStringLiteral("PatchSorvane.zip_")));
    EXPECT_TRUE(cartellaAggiornatore_.startsWith(tmp_.path() + u'/'));
    EXPECT_TRUE(cartellaAggiornatore_.endsWith(QStringLiteral("/PatchSorvane.zip_")));
    // Qt reports the owner's rights and those of the current user as separate flags. Both sets are
    // needed for the equality to hold, and any right for group or others would break it.
    EXPECT_EQ(dirittiCorsa_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                 QFile::WriteUser | QFile::ExeUser);
    EXPECT_EQ(patchList_, QByteArray("App=Sorvane\n"));
    // Patch/Leggimi.txt is absent because the callback lists top-level files only. The manifest
    // and its signature are unpacked along with the rest.
    EXPECT_EQ(fileNelPacchetto_,
              (QStringList{QStringLiteral("AggZRV.db"), QStringLiteral("Manifesto.txt"),
                           QStringLiteral("Manifesto.txt.sig"), QStringLiteral("PatchList.txt")}));
    // The run's folder is gone; what the other user made is as it was.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(cartellaAggiornatore_).absolutePath()));
    EXPECT_TRUE(QFileInfo::exists(tmp(QStringLiteral("PatchSorvane.zip_/PatchList.txt"))));
    EXPECT_TRUE(QFileInfo(tmp(QStringLiteral("PatchSorvane.zip"))).isSymLink());
    ASSERT_TRUE(bersaglio.open(QIODevice::ReadOnly));
    EXPECT_EQ(bersaglio.readAll(), QByteArray("intatto"));
}

TEST_F(ControlloAggiornamenti, FailedDownloadSaysSo) {
    // The fixture publishes no package, so accepting the offer leads to a 404.
    prompt_->answer(Answer::Yes);
    EXPECT_FALSE(Globale::ControllaAggiornamenti(false));
    EXPECT_EQ(prompt_->last(), QStringLiteral("Attenzione: errore durante il download dell'aggiornamento!"));
}

TEST(Scompatta, EntryLeavingTheFolderRefusesTheWholePackage) {
    QTemporaryDir d;
    // Unpacked into "dentro", the second name would resolve to fuori.txt beside that folder. One
    // such entry is enough for a.txt not to be left on disk either.
    const std::string zip = zipCon({{"a.txt", "a"}, {"../fuori.txt", "x"}});
    QFile f(d.filePath(QStringLiteral("p.zip")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(zip.data(), qint64(zip.size()));
    f.close();
    const auto e = Aggiornamenti::ScompattaZip(f.fileName(), d.filePath(QStringLiteral("dentro")));
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.fase, 2);
    EXPECT_FALSE(QFileInfo::exists(d.filePath(QStringLiteral("fuori.txt"))));
    EXPECT_FALSE(QFileInfo::exists(d.filePath(QStringLiteral("dentro/a.txt"))));
    const auto rotto = Aggiornamenti::ScompattaZip(d.filePath(QStringLiteral("manca.zip")), d.path());
    // An archive that cannot be opened fails in phase 1, while the refused entry above failed in
    // phase 2.
    EXPECT_EQ(rotto.fase, 1);
}

TEST_F(ControlloAggiornamenti, ComponentDownloadIsVerifiedAndNeverStarted) {
    pubblica("/Controlli/Quisbarn.zip", "pacchetto");
    // A component's signature is published under its own name plus ".sig" and covers the raw bytes
    // of the file.
    pubblica("/Controlli/Quisbarn.zip.sig", chiave_.firma(std::string("pacchetto")));
    pubblica("/Controlli/Altro.exe", "programma");
    // Signed by a key made just for this line, so it does not match the configured one and the
    // file must not be kept.
    pubblica("/Controlli/Altro.exe.sig", Chiave().firma(std::string("programma")));
    EXPECT_TRUE(Condivisa::ScaricaLibreria(QStringLiteral("Quisbarn.zip"), false, tmp_.path()));
    EXPECT_TRUE(QFileInfo::exists(tmp(QStringLiteral("Quisbarn.zip"))));
    EXPECT_FALSE(Condivisa::ScaricaLibreria(QStringLiteral("Altro.exe"), true, tmp_.path()));
    EXPECT_FALSE(QFileInfo::exists(tmp(QStringLiteral("Altro.exe"))));
    // A name with a path in it is refused; it could otherwise lead outside the destination folder.
    EXPECT_FALSE(Condivisa::ScaricaLibreria(QStringLiteral("../x"), false, tmp_.path()));
    // Without its signature a component is not kept either.
    pubblica("/Controlli/Senza.zip", "pacchetto");
    EXPECT_FALSE(Condivisa::ScaricaLibreria(QStringLiteral("Senza.zip"), false, tmp_.path()));
    // Lists the whole folder after all four calls: the verified component is the only thing left,
    // with no signature file and no remains of the refused ones.
    EXPECT_EQ(QDir(tmp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Quisbarn.zip")});
}

TEST(ControllaLibreria, VersionsAndTheRefusalOfTheRun) {
    Globale::AzzeraRun();
    UseScriptedPrompt p;
    QString v = QStringLiteral("1.0.1.6"), msg;
    EXPECT_TRUE(Condivisa::ControllaLibreria(v, msg));
    EXPECT_EQ(v, QStringLiteral("1.0.2.1"));
    v = QStringLiteral("1.0.3.0");
    EXPECT_FALSE(Condivisa::ControllaLibreria(v, msg));
    EXPECT_EQ(msg, QStringLiteral("La libreria 'Tovaline' non è aggiornata (1.0.2.1)"));
    // An empty version stands for a library that is not there, which gives a different message
    // from one that is too old.
    Condivisa::setVersioneLibreria({});
    v.clear();
    msg.clear();
    EXPECT_FALSE(Condivisa::ControllaLibreria(v, msg));
    EXPECT_EQ(msg, QStringLiteral("Manca la libreria 'Tovaline'"));
    msg = QStringLiteral("-");
    p->answer(Answer::No);
    EXPECT_FALSE(Condivisa::ControllaLibreria(v, msg));
    // The No is remembered in the run state, so the next call fails without asking again.
    // AzzeraRun at the end forgets it.
    EXPECT_TRUE(Globale::Run().FlLibreriaRifiutata);
    p->clear();
    EXPECT_FALSE(Condivisa::ControllaLibreria(v, msg));
    EXPECT_TRUE(p->shown().empty());
    // The installed version outlives the test, so the one found at its start is put back.
    Condivisa::setVersioneLibreria(QStringLiteral("1.0.2.1"));
    Globale::AzzeraRun();
}

TEST(PasswordServizio, ExactMatchHashedAndLimitedInAttempts) {
    fixture::ImpostazioniDiProva imp;
    PasswordServizio::AzzeraTentativi();
    // A value written by hand is accepted and replaced by its hash.
    Impostazioni::scrivi(QStringLiteral("Servizio"), QStringLiteral("Password"), QStringLiteral("Chiave7"));
    EXPECT_TRUE(PasswordServizio::Verifica(QStringLiteral("Chiave7")));
    // The setting is read back to show that the first successful check rewrote it; the second one
    // therefore compares with the hash, not with the plain text.
    const QString memorizzata =
        Impostazioni::leggi(QStringLiteral("Servizio"), QStringLiteral("Password")).toString();
    EXPECT_TRUE(memorizzata.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_TRUE(PasswordServizio::Verifica(QStringLiteral("Chiave7")));
    // These three use up the attempts: wrong case, empty, and plainly wrong. An empty password
    // counts like any other.
    EXPECT_FALSE(PasswordServizio::Verifica(QStringLiteral("chiave7")));
    EXPECT_FALSE(PasswordServizio::Verifica(QString()));
    EXPECT_FALSE(PasswordServizio::Verifica(QStringLiteral("x")));
    // Three wrong attempts: even the right one is refused for the rest of the run.
    EXPECT_FALSE(PasswordServizio::Verifica(QStringLiteral("Chiave7")));
    UseScriptedPrompt p;
    // No password is queued, because the limit is met before one is asked for. After the reset the
    // same password is accepted again.
    EXPECT_FALSE(PasswordServizio::Chiedi());
    EXPECT_TRUE(p->last().startsWith(QStringLiteral("Troppi tentativi errati")));
    PasswordServizio::AzzeraTentativi();
    p->type(QStringLiteral("Chiave7"));
    EXPECT_TRUE(PasswordServizio::Chiedi());
}

}  // namespace

namespace {
// Stops the download at the first sign of progress.
class ProgressoCheFerma : public NullProgress {
  public:
    // Called while Scarica is still running, so the stop arrives in the middle of the transfer.
    void keepAlive() override { Aggiornamenti::InterrompiDownload(); }
};
}  // namespace

TEST(Scarica, HttpsVerificatoRedirezioniEArresto) {
    fixture::ImpostazioniDiProva impostazioni;
    QTemporaryDir d;
    loopback::CertificatiDiProva ca;
    const std::string dati(200000, 'p');
    loopback::HttpServer server(
        [&](const loopback::HttpRequest& r) {
            // The Location has no host, so it must be resolved against the address of the request.
            if (r.path == "/sposta") return loopback::HttpResponse{302, "", {{"Location", "/pacchetto.zip"}}};
            if (r.path == "/pacchetto.zip") return loopback::HttpResponse{200, dati, {}};
            return loopback::HttpResponse{404, "no", {}};
        },
        ca);
    Globale::AzzeraRun();
    // Ditte.db is never created; the path matters for its folder, where Installazione.ini is
    // written below.
    Globale::Run().DbPath = d.filePath(QStringLiteral("Ditte.db"));
    const QString base = QString::fromStdString(server.urlLocalhost());
    const QString dest = d.filePath(QStringLiteral("scaricato.zip"));
    QString errore;
    // The test CA is not trusted until the installation names it.
    EXPECT_FALSE(Aggiornamenti::Scarica(base + QStringLiteral("/pacchetto.zip"), dest, &errore));
    // The temporary QSettings writes the file when it is destroyed at the end of this statement,
    // so the CA is on disk before the next download looks for it.
    QSettings(d.filePath(QStringLiteral("Installazione.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("Rete/FileCA"), QString::fromStdString(ca.fileCA()));
    ASSERT_TRUE(Aggiornamenti::Scarica(base + QStringLiteral("/sposta"), dest, &errore))
        << errore.toStdString();
    QFile f(dest);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().size(), qsizetype(dati.size()));
    f.close();
    // The good download is removed so that the final check on dest speaks only for the two failing
    // ones.
    QFile::remove(dest);
    // A missing file and a stopped download leave nothing behind.
    EXPECT_FALSE(Aggiornamenti::Scarica(base + QStringLiteral("/manca.zip"), dest, &errore));
    // The same path downloaded correctly above through the redirect, so a failure now comes from
    // the stop. The progress object is taken out right after, or it would stop later downloads
    // too.
    Seams::setProgress(std::make_unique<ProgressoCheFerma>());
    EXPECT_FALSE(Aggiornamenti::Scarica(base + QStringLiteral("/pacchetto.zip"), dest, &errore));
    Seams::setProgress(nullptr);
    EXPECT_FALSE(QFile::exists(dest));
    Globale::AzzeraRun();
}
