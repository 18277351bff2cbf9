// The files the program ships for its prints: each one opens, every layout a
// print asks for is among them, and templates are found in the same order as
// layouts.

#include "common/excel/LettoreExcel.h"
#include "common/excel/ModelloExcel.h"
#include "common/report/FileProgramma.h"
#include "common/report/NomiLayout.h"
#include "common/report/Report.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

const QString kProgramma = QString::fromLatin1(Globale::kCartellaFileProgramma);

TEST(FileProgramma, EveryShippedFileOpensAndABrokenOneIsNamed) {
    EXPECT_EQ(FileProgramma::Verifica(kProgramma), QStringList());

    // Every file of the sources' folder is built into the program.
    const QDir sorgenti(QStringLiteral(SORVANE_SOURCE_DIR "/reports"));
    QStringList nomi = sorgenti.entryList(QDir::Files, QDir::Name);
    nomi.removeAll(u"README.md"_s);
    ASSERT_FALSE(nomi.isEmpty());
    for (const QString& n : nomi) EXPECT_TRUE(QFileInfo(kProgramma + n).isFile()) << n.toStdString();

    // A copy with a layout cut short, a template that is not a workbook and a
    // file of a kind nothing checks: each is named with its reason.
    QTemporaryDir dir;
    for (const QString& n : QDir(kProgramma).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(kProgramma + n, dir.filePath(n))) << n.toStdString();
    auto scrivi = [&](const QString& nome, const QByteArray& dati) {
        QFile f(dir.filePath(nome));
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dati);
    };
    scrivi(u"Mandati.json"_s, "{\n  \"title\": \"Mandato\",\n  \"sections\": [\n");
    scrivi(u"ModelloProva.xlt"_s, "non un archivio");
    scrivi(u"Tesoriere.xyz"_s, "?");
    const QStringList problemi = FileProgramma::Verifica(dir.path());
    ASSERT_EQ(problemi.size(), 3) << problemi.join(u'\n').toStdString();
    EXPECT_TRUE(problemi[0].startsWith(u"Layout "_s + dir.filePath(u"Mandati.json"_s) + u", riga 4:"_s))
        << problemi[0].toStdString();
    EXPECT_TRUE(problemi[1].startsWith(u"Il modello "_s + dir.filePath(u"ModelloProva.xlt"_s)))
        << problemi[1].toStdString();
    EXPECT_EQ(problemi[2],
              dir.filePath(u"Tesoriere.xyz"_s) + u": nessuna verifica per i file di questo tipo"_s);
}

// With nothing in the installation's report folder every print of the program
// finds its layout, and no message is shown.
TEST(FileProgramma, EveryLayoutAPrintAsksForIsShipped) {
    QTemporaryDir vuota;
    RunState& run = Globale::Run();
    const QString cartella = run.CartellaReport;
    run.CartellaReport = vuota.path() + u'/';
    UseScriptedPrompt prompt;
    for (const QString& nome : NomiLayout::Tutti()) {
        bool personalizzato = false;
        EXPECT_EQ(Globale::PercorsoReport(nome, personalizzato), kProgramma + nome + u".json"_s);
        EXPECT_FALSE(personalizzato);
    }
    EXPECT_TRUE(prompt->shown().empty());
    run.CartellaReport = cartella;
}

// Templates: the entity's variant, the general one in the report folder, the
// shipped one (read from inside the program), and the general path when none.
TEST(FileProgramma, TemplatesFollowTheLayoutsOrder) {
    QTemporaryDir dir;
    const QString cartella = dir.path() + u"/Reports/"_s;
    QDir().mkpath(cartella);
    RunState& run = Globale::Run();
    const QString salvata = run.CartellaReport;
    const int ente = run.AziendaCorrente;
    run.CartellaReport = cartella;
    run.AziendaCorrente = 7;

    EXPECT_EQ(Globale::PercorsoModelloExcel(u"Assente"_s), cartella + u"Assente.xlt"_s);
    const QString spedito = Globale::PercorsoModelloExcel(u"ModelloProva"_s);
    EXPECT_EQ(spedito, kProgramma + u"ModelloProva.xlt"_s);
    ModelloExcel m;
    QString errore;
    ASSERT_TRUE(m.Apri(spedito, &errore)) << errore.toStdString();
    EXPECT_TRUE(m.Imposta(u"Totale"_s, 12));
    const QString uscita = dir.filePath(u"compilato.xlsx"_s);
    ASSERT_TRUE(m.Salva(uscita, &errore)) << errore.toStdString();
    auto libro = LettoreExcel::Apri(uscita, &errore);
    ASSERT_TRUE(libro) << errore.toStdString();
    EXPECT_DOUBLE_EQ(libro->valoreNome(u"Totale"_s).numero, 12);

    ASSERT_TRUE(QFile::copy(spedito, cartella + u"ModelloProva.xlt"_s));
    EXPECT_EQ(Globale::PercorsoModelloExcel(u"ModelloProva"_s), cartella + u"ModelloProva.xlt"_s);
    ASSERT_TRUE(QFile::copy(spedito, cartella + u"ModelloProva7.xlt"_s));
    EXPECT_EQ(Globale::PercorsoModelloExcel(u"ModelloProva"_s), cartella + u"ModelloProva7.xlt"_s);

    run.CartellaReport = salvata;
    run.AziendaCorrente = ente;
}

}  // namespace
