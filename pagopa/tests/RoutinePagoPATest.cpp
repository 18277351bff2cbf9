// The split of an address into street and house number, and the in-place
// cleaning of a downloaded file.

#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "pagopa/RoutinePagoPA.h"
#include "pagopa/tests/FileProva.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

TEST(ScomponiIndirizzo, SplitsAtTheNumberMarkTheCommaOrTheLastBlank) {
    struct Caso {
        QVariant indirizzo;
        QString via, civico;
    };
    const Caso casi[] = {
        {u"Via Roma n. 12"_s, u"Via Roma"_s, u"12"_s},
        {u"Via Roma N.12/B"_s, u"Via Roma"_s, u"12/B"_s},
        // "n." before letters is an abbreviation: the last blank before the number splits.
        {u"Largo S. Giovanni n.ro 7"_s, u"Largo S. Giovanni n.ro"_s, u"7"_s},
        {u"Corso Italia n° 3"_s, u"Corso Italia"_s, u"3"_s},
        {u"Corso Italia N°snc"_s, u"Corso Italia"_s, u"snc"_s},
        // The comma first, even with a later blank before a digit; the street keeps its blanks.
        {u"Via Milano , 3 int. 4"_s, u"Via Milano "_s, u"3 int. 4"_s},
        {u"Via Milano, scala B 4"_s, u"Via Milano, scala B 4"_s, QString()},
        {u"Via dei Mille 21"_s, u"Via dei Mille"_s, u"21"_s},
        {u"Borgo Vecchio"_s, u"Borgo Vecchio"_s, QString()},
        {u"Piazzale"_s, u"Piazzale"_s, QString()},
        {QString(), QString(), QString()},
        {QVariant(), QString(), QString()},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.indirizzo.toString().toStdString());
        QString via = u"x"_s, civico = u"y"_s;
        Condivisa::ScomponiIndirizzo(k.indirizzo, via, civico);
        EXPECT_EQ(via, k.via);
        EXPECT_EQ(civico, k.civico);
    }
}

TEST(SostituisciInFile, ReplacesTheFirstOccurrenceInEachLineAndKeepsAccentedNames) {
    testing_run::RunDiProva run;
    const QString percorso = run.dir.filePath(u"riversamento.xml"_s);
    {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Windows-1252 "Forlì" and UTF-8 "Forlì", a control character, a tab, a reason with a comma.
        f.write(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?XML VERSION=\"1.0\" ENCODING=\"UTF-8\"?>\r\n"
            "<Ente>Forl\xec</Ente>\n"
            "<Ente>Forl\xc3\xac</Ente>\x01\t<Causale>Quota, 2025</Causale>\r\n");
    }
    const QStringList cerca{u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"_s, QString(), u"quota"_s};
    const QStringList sostituisci{QString(), u"mai"_s, u"Rata"_s};
    EXPECT_TRUE(Condivisa::SostituisciInFile(percorso, cerca, sostituisci, true));
    EXPECT_EQ(prova::leggiFile(percorso),
              QByteArray("<?XML VERSION=\"1.0\" ENCODING=\"UTF-8\"?>\r\n"
                         "<Ente>Forl\xec</Ente>\r\n"
                         "<Ente>Forl\xc3\xac</Ente> \t<Causale>Rata, 2025</Causale>\r\n"));

    // A file that cannot be read is an error, and nothing is written.
    UseScriptedPrompt prompt;
    EXPECT_FALSE(Condivisa::SostituisciInFile(run.dir.filePath(u"manca.xml"_s), cerca, sostituisci, false));
    EXPECT_TRUE(
        prompt->last().startsWith(u"Si è verificato un errore durante l'apertura della connessione: "_s));
    EXPECT_FALSE(QFile::exists(run.dir.filePath(u"manca.xml"_s)));
}

}  // namespace
