// The message box of the unattended run, and loading CSV files.

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/testing/LoopbackServers.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/values/Cp1252.h"
#include "comms/Condivisa.h"
#include "comms/claEmail.h"
#include "comms/tests/FileProva.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives the same empty string as an empty one, so a check for
// emptiness also passes when the log was never created.
QString testoFile(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST(MostraMessaggio, RunAutomaticoRegistraEManda) {
    testing_run::RunDiProva run;
    // The log is looked for in this folder further down, so the setting has to be in place before
    // the first message.
    Impostazioni::scrivi(u"Options"_s, u"DataPath"_s, run.dir.path());
    loopback::SmtpServer smtp;
    const QString s = u"MailAutomatici"_s;
    Impostazioni::scrivi(s, u"SmtpMittente"_s, u"automatici@sorvane.example"_s);
    Impostazioni::scrivi(s, u"SmtpServer"_s, u"127.0.0.1"_s);
    Impostazioni::scrivi(s, u"SmtpPorta"_s, smtp.port());
    Impostazioni::scrivi(s, u"SmtpSSL"_s, false);
    // The two spaces between the addresses are deliberate: the recipients checked below are
    // exactly two, with no empty one from the double gap.
    Impostazioni::scrivi(s, u"DestinatariAssistenza"_s, u"assistenza@example.it  secondo@example.it"_s);
    // The registration outlives the test's own objects, which is why the last line takes it away
    // with InviiEmail::set(nullptr).
    Comms::RegistraInvioEmail();
    UseScriptedPrompt prompt;
    Globale::Run().FlAutomatici = true;
    Globale::Run().AziendaCorrente = 3;

    // None of these styles may leave a trace in an unattended run. The value 17 contains the bit
    // of 16 and is still ignored, so the style is compared whole and not by its bits.
    for (int stile : {48, 64, 16 + 1, -1}) Condivisa::MostraMessaggio(u"Nulla"_s, stile);
    EXPECT_TRUE(testoFile(run.dir.filePath(u"ErrorLog.txt"_s)).isEmpty());
    EXPECT_TRUE(smtp.messages().empty());

    // Style 16 is the one that both logs and mails. The " - 3" expected at the end of the log line
    // is the AziendaCorrente set above.
    Condivisa::MostraMessaggio(u"Flusso rifiutato"_s, 16);
    // Splitting on runs of CR and LF and dropping empty parts makes the count one of log entries,
    // whatever line ending the log uses.
    const QStringList righe = testoFile(run.dir.filePath(u"ErrorLog.txt"_s))
                                  .split(QRegularExpression(u"[\r\n]+"_s), Qt::SkipEmptyParts);
    ASSERT_EQ(righe.size(), 1) << righe.join(u'|').toStdString();
    EXPECT_TRUE(righe[0].trimmed().endsWith(u"Flusso rifiutato - 3"_s)) << righe[0].toStdString();
    ASSERT_EQ(smtp.messages().size(), 1u);
    EXPECT_EQ(smtp.messages()[0].to,
              (std::vector<std::string>{"assistenza@example.it", "secondo@example.it"}));
    EXPECT_TRUE(prompt->shown().empty());

    // Interactively the box is shown, with -1 nothing.
    Globale::Run().FlAutomatici = false;
    Condivisa::MostraMessaggio(u"Niente"_s, -1);
    EXPECT_TRUE(prompt->shown().empty());
    // The same style 48 that passed in silence during the unattended run reaches the screen here.
    Condivisa::MostraMessaggio(u"Attenzione"_s, 48);
    EXPECT_EQ(prompt->last(), u"Attenzione"_s);
    InviiEmail::set(nullptr);
}

// CaricaCSV is told neither the encoding nor the separator: both have to come from the bytes of
// the file. Its boolean says whether the first line holds the column names.
TEST(CaricaCSV, CodificaIntestazioneEdErrori) {
    testing_run::RunDiProva run;
    const QString testo =
        u"Codice;Denominazione;Note\r\n1;Società;\"a;b \"\"c\"\"\"\r\n2;Ente;\"su\ndue righe\"\r\n"_s;
    // The same text is loaded in two encodings. The "à" is the two bytes C3 A0 in UTF-8 and the
    // single byte E0 in Windows-1252, where E0 followed by a semicolon is not valid UTF-8.
    for (const auto& [nome, dati] : std::vector<std::pair<QString, QByteArray>>{
             {u"utf8.csv"_s, testo.toUtf8()}, {u"ansi.csv"_s, Cp1252::encode(testo)}}) {
        const QString percorso = run.dir.filePath(nome);
        comms_prova::scriviFile(percorso, dati);
        FileCSV csv;
        QString errore;
        ASSERT_TRUE(Condivisa::CaricaCSV(percorso, true, csv, errore)) << errore.toStdString();
        // The text has four physical lines: one is the header, and the line break inside the
        // quotes does not start a row, which leaves two.
        EXPECT_EQ(csv.NumRows(), 2);
        EXPECT_EQ(csv.GetCellByName(0, u"Denominazione"_s), u"Società"_s) << nome.toStdString();
        EXPECT_EQ(csv.GetCellByName(0, u"Note"_s), u"a;b \"c\""_s);
        EXPECT_EQ(csv.GetCell(1, 2), u"su\ndue righe"_s);
        // An unknown column name gives -1 and no error, so a caller has to test the index before
        // using it.
        EXPECT_EQ(csv.GetIndex(u"Manca"_s), -1);
    }
    // Without a header, comma-separated: every line is a row.
    comms_prova::scriviFile(run.dir.filePath(u"virgole.csv"_s), "a,b\n1,2\n");
    FileCSV senza;
    QString errore;
    ASSERT_TRUE(Condivisa::CaricaCSV(run.dir.filePath(u"virgole.csv"_s), false, senza, errore));
    EXPECT_EQ(senza.NumRows(), 2);
    EXPECT_EQ(senza.GetCell(1, 1), u"2"_s);

    const QString manca = run.dir.filePath(u"manca.csv"_s);
    FileCSV csv;
    EXPECT_FALSE(Condivisa::CaricaCSV(manca, true, csv, errore));
    EXPECT_TRUE(
        errore.startsWith(u"Attenzione: errore durante il caricamento del file "_s + manca + u"\r\n"_s))
        << errore.toStdString();
    // Being longer than the fixed prefix proves that a reason follows it, without tying the test
    // to the wording.
    EXPECT_GT(errore.size(),
              (u"Attenzione: errore durante il caricamento del file "_s + manca + u"\r\n"_s).size());

    comms_prova::scriviFile(run.dir.filePath(u"aperta.csv"_s), "a;b\n1;2\n3;\"non chiusa\n4;5\n");
    EXPECT_FALSE(Condivisa::CaricaCSV(run.dir.filePath(u"aperta.csv"_s), true, csv, errore));
    EXPECT_TRUE(errore.endsWith(u"riga 3"_s)) << errore.toStdString();
}

// The writer: cells by row and column, gaps left empty, fields quoted only
// when they must be, Windows-1252 with CR LF; the file read back gives the
// cells; a path that cannot be written leaves nothing and says why.
TEST(ScriviCSV, CelleVirgoletteECodifica) {
    testing_run::RunDiProva run;
    FileCSV csv;
    // Cells are set sparsely: row 0 has columns 0 and 2, row 1 has nothing, row 2 has columns 1
    // and 3. The writer has to fill the gaps, so row 1 becomes an empty line and row 2 starts with
    // a bare separator.
    csv.SetCell(0, 0, u"Codice"_s);
    csv.SetCell(0, 2, u"Società"_s);
    csv.SetCell(2, 1, u"a;b \"c\""_s);
    csv.SetCell(2, 3, u"=SOMMA(C2;C3)"_s);
    const QString percorso = run.dir.filePath(u"scritto.csv"_s);
    ASSERT_TRUE(csv.SaveFile(percorso)) << csv.LastErrorText().toStdString();
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Codice;;Societ\xe0\r\n\r\n;\"a;b \"\"c\"\"\";;\"=SOMMA(C2;C3)\"\r\n"));
    FileCSV letto;
    ASSERT_TRUE(letto.LoadFile(percorso));
    // What was written at row 2 is found at row 1 when read back with the defaults: columns keep
    // their index, row numbers do not.
    EXPECT_EQ(letto.GetCell(1, 1), u"a;b \"c\""_s);
    EXPECT_EQ(letto.GetCell(1, 3), u"=SOMMA(C2;C3)"_s);
    EXPECT_FALSE(csv.SaveFile(run.dir.filePath(u"manca/scritto.csv"_s)));
    EXPECT_FALSE(csv.LastErrorText().isEmpty());
    EXPECT_FALSE(QFile::exists(run.dir.filePath(u"manca/scritto.csv"_s)));
}
