// The embedded default installation made by an unattended start and then opened
// by a person at the screen.

#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/security/ChiaviInstallazione.h"
#include "common/testing/ScriptedPrompt.h"
#include "shell/Installazione.h"
#include "shell/tests/Fixture.h"
#include "updater/RegistraCreazioneDatabase.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

TEST(PrimaInstallazione, AnUnattendedStartNeverLogsThePasswordAndAPersonSeesItOnce) {
    fixture::ImpostazioniDiProva impostazioni;
    QTemporaryDir dati;
    // The data folder is set before the installation is made, so that its files go under the
    // temporary directory.
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("DataPath"), dati.path());
    RegistraCreazioneDatabase();
    QStringList registro;
    // The prompt passes its lines to registro by reference, so the list is declared first.
    Seams::setPrompt(std::make_unique<UnattendedPrompt>(UnattendedPrompt::Policy::Decline,
                                                        [&](const QString& riga) { registro << riga; }));
    const auto ditte = Installazione::CreaPredefinita();
    Seams::setPrompt(nullptr);
    ASSERT_TRUE(ditte.has_value());

    const QString sospeso = Installazione::PercorsoPasswordInSospeso(*ditte);
    QFile f(sospeso);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Trimming keeps a line ending out of the ten characters counted below, and out of the text
    // searched for in the log.
    const QString password = QString::fromUtf8(f.readAll()).trimmed();
    f.close();
    ASSERT_EQ(password.size(), 10);
    // The mask leaves two bits; an empty result means that neither the group nor others may read
    // the file.
    EXPECT_EQ(QFile::permissions(sospeso) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // With an empty log the loop below would pass without having checked a line.
    EXPECT_FALSE(registro.isEmpty());
    for (const QString& riga : registro) EXPECT_FALSE(riga.contains(password)) << qPrintable(riga);
    // The installation's keys were made with its catalogue.
    for (const QString& k : {ChiaviInstallazione::kFileSegreti, ChiaviInstallazione::kFileReset})
        EXPECT_TRUE(QFile::exists(ChiaviInstallazione::PercorsoFile(k, *ditte))) << qPrintable(k);

    // Another unattended start shows nothing; the first interactive one shows it, once.
    Installazione::MostraPasswordInSospeso(*ditte);
    // The file itself records that the password is still to be shown: it survives a call without a
    // person present.
    EXPECT_TRUE(QFile::exists(sospeso));
    UseScriptedPrompt p;
    Installazione::MostraPasswordInSospeso(*ditte);
    EXPECT_TRUE(p->last().contains(password));
    EXPECT_FALSE(QFile::exists(sospeso));
    p->clear();
    // The file is gone by now, so a further call has nothing to show.
    Installazione::MostraPasswordInSospeso(*ditte);
    EXPECT_TRUE(p->texts().isEmpty());
}

}  // namespace
