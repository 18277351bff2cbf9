// Table Log, the error log, the entity's file log, the modules' own logs and the
// change log of records.

#include "common/db/NomiCampi.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/run/claLogModifiche.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Gives an empty text when the file cannot be opened, so a log that was not written shows up as a
// failed comparison. It is read as raw bytes, which keeps the "\r\n" endings the tests compare.
QString testoLog(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A data folder and settings of their own, a fixed clock and a signed-in user.
class Ambiente {
  public:
    // These settings are shared by the whole process, so the constructor sets each one and the
    // destructor puts it back to empty. The number 7 returns in the file name Sorvane7.log, and
    // MARIO in the logged rows.
    Ambiente() {
        Impostazioni::setFile(dir.filePath(QStringLiteral("Sorvane.ini")));
        // Must follow setFile, or the value would be written to whichever settings file was in use
        // before.
        Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("DataPath"), dir.path());
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 15), QTime(9, 30, 15))));
        Globale::Run().UtenteCorrente.Nome = QStringLiteral("MARIO");
        Globale::Run().AziendaCorrente = 7;
        Globale::Run().CartellaDatabase = dir.path() + u'/';
    }
    // The body runs before dir is destroyed, so the connection and the settings file are let go
    // while the folder still exists.
    ~Ambiente() {
        Seams::setClock(nullptr);
        Globale::Run().cnAzienda.reset();
        Globale::Run().UtenteCorrente = {};
        Globale::Run().AziendaCorrente = 0;
        Globale::Run().CartellaDatabase.clear();
        Impostazioni::setFile({});
    }
    QTemporaryDir dir;
};

}  // namespace

// Two calls append to one file, and a blank line closes each entry. The second call's extra
// arguments, an address and a subject, leave no trace in the text.
TEST(ErrorLog, VoceConDataEDoppiaRiga) {
    Ambiente a;
    Globale::ScriviErrorLog(QStringLiteral("Primo errore"));
    Globale::ScriviErrorLog(QStringLiteral("Secondo"), QStringLiteral("assistenza@example.it"),
                            QStringLiteral("Oggetto"));
    EXPECT_EQ(
        testoLog(a.dir.filePath(QStringLiteral("ErrorLog.txt"))),
        QStringLiteral("15/12/2026 09:30:15 - Primo errore\r\n\r\n15/12/2026 09:30:15 - Secondo\r\n\r\n"));
}

// The two tabs after the user name leave an empty column before the message.
TEST(FileLog, RigaConUtenteETabulazioni) {
    Ambiente a;
    Globale::ScriviFileLog(QStringLiteral("Stampa giornale"));
    EXPECT_EQ(testoLog(a.dir.filePath(QStringLiteral("Sorvane7.log"))),
              QStringLiteral("15/12/2026 09:30:15\tMARIO\t\tStampa giornale\r\n"));
}

TEST(LogModulo, SpostatoDaParteAlLimite) {
    Ambiente a;
    const QString log = a.dir.filePath(QStringLiteral("FpaSdI/7/FpaSdI.log"));
    // The folders FpaSdI/7 do not exist yet in the new data folder, so this also shows that Scrivi
    // makes them.
    ASSERT_TRUE(LogModulo::Scrivi(log, QStringLiteral("prima riga"), LogModulo::LimiteFpaSdI));
    // Module logs use a two-digit year and no seconds, unlike the error log and the file log.
    EXPECT_EQ(testoLog(log), QStringLiteral("15/12/26 09:30 - prima riga\r\n"));
    {
        // Just under the limit: the next line still goes to the same file.
        QFile f(log);
        // WriteOnly empties the file first, so its size becomes exactly the limit less one byte.
        // The block closes the file, which flushes it before Scrivi looks at it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(LogModulo::LimiteFpaSdI - 1, 'x'));
    }
    // The size is tested before writing, so a log may end a little over the limit: this line adds
    // 25 bytes and leaves the file 24 bytes above it.
    ASSERT_TRUE(LogModulo::Scrivi(log, QStringLiteral("ancora"), LogModulo::LimiteFpaSdI));
    EXPECT_FALSE(QFile::exists(a.dir.filePath(QStringLiteral("FpaSdI/7/Backup20261215093015_FpaSdI.log"))));
    // Now at the limit: moved aside before the line is written.
    ASSERT_TRUE(LogModulo::Scrivi(log, QStringLiteral("dopo il limite"), LogModulo::LimiteFpaSdI));
    // The backup stays in the log's folder and takes its name from the clock, 20261215093015 for
    // 15/12/2026 09:30:15, followed by the old file name.
    const QString backup = a.dir.filePath(QStringLiteral("FpaSdI/7/Backup20261215093015_FpaSdI.log"));
    ASSERT_TRUE(QFile::exists(backup));
    // Just the end is compared, because the filler bytes come before the line.
    EXPECT_TRUE(testoLog(backup).endsWith(QStringLiteral("15/12/26 09:30 - ancora\r\n")));
    EXPECT_EQ(testoLog(log), QStringLiteral("15/12/26 09:30 - dopo il limite\r\n"));
}

class LogTabelle : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        scratch = std::make_unique<testing_db::ScratchDb>(GetParam());
        ASSERT_TRUE(scratch->available());
        auto c = scratch->connect();
        // Column types come from the connection's dialect, so the same statements build the tables
        // on both kinds of database.
        const Dialect& d = c->dialect();
        // Descrizione is kept to 20 characters so that the text of the ScriviLog test, 32
        // characters long, does not fit.
        c->exec(QStringLiteral("CREATE TABLE Log (%1, DataReg %2, Utente %3, Tipo %4, Descrizione %5)")
                    .arg(d.identityColumn(QStringLiteral("Id")), d.columnType(FieldType::DateTime),
                         d.columnType(FieldType::Text, 50), d.columnType(FieldType::Long),
                         d.columnType(FieldType::Text, 20)));
        c->exec(QStringLiteral("CREATE TABLE LogModifiche (%1, Procedura %2, Operazione %3, Variazioni %4, "
                               "InsData %5, InsUtente %6, InsComputer %7)")
                    .arg(d.identityColumn(QStringLiteral("Id")), d.columnType(FieldType::Text, 50),
                         d.columnType(FieldType::Text, 1), d.columnType(FieldType::Memo),
                         d.columnType(FieldType::DateTime), d.columnType(FieldType::Text, 50),
                         d.columnType(FieldType::Text, 50)));
        c->exec(
            QStringLiteral("CREATE TABLE Contratti (Progressivo %1, CliFor %2, Descrizione %3, Importo %4, "
                           "DataSca %5, InsData %6, InsUtente %7, InsComputer %8)")
                .arg(d.columnType(FieldType::Long), d.columnType(FieldType::Long),
                     d.columnType(FieldType::Text, 100), d.columnType(FieldType::Currency),
                     d.columnType(FieldType::DateTime), d.columnType(FieldType::DateTime),
                     d.columnType(FieldType::Text, 50), d.columnType(FieldType::Text, 50)));
        // Values follow the column order of the table: Progressivo 5, CliFor 12, an amount of 10,
        // due on 25/12/2026, entered by ANNA on PC1.
        c->exec(QStringLiteral("INSERT INTO Contratti VALUES (5, 12, 'Pulizie', ?, ?, ?, 'ANNA', 'PC1')"),
                {Amount::fromUnits(10), QDate(2026, 12, 25), QDate(2026, 1, 1)});
        // The logging routines are given no connection by the tests and work on this shared one,
        // so it must be in place before they are called.
        Globale::Run().cnAzienda = std::move(c);
        // As the schema definitions register them.
        NomiCampi::registra({QStringLiteral("Progressivo"), QStringLiteral("CliFor"),
                             QStringLiteral("Descrizione"), QStringLiteral("Importo"),
                             QStringLiteral("DataSca")});
    }
    db::Connection& c() { return *Globale::Run().cnAzienda; }
    // One text per row, the operation and its changes, in the order the rows were written. An
    // absent or extra row therefore fails the comparison of lists. The user of each row is checked
    // on the way.
    QStringList variazioni() {
        QStringList out;
        db::Query q = c().query(QStringLiteral(
            "SELECT Procedura, Operazione, Variazioni, InsUtente FROM LogModifiche ORDER BY Id"));
        while (q.next()) {
            out << q.text(QStringLiteral("Operazione")) + u'|' + q.text(QStringLiteral("Variazioni"));
            EXPECT_EQ(q.text(QStringLiteral("InsUtente")), QStringLiteral("MARIO"));
        }
        return out;
    }

    // Built before SetUp runs, so the clock, the user and the settings are ready when the tables
    // are made.
    Ambiente ambiente;
    std::unique_ptr<testing_db::ScratchDb> scratch;
};

TEST_P(LogTabelle, ScriviLogTagliaSulServer) {
    Globale::ScriviLog(Globale::LogPrimaNota, QStringLiteral("Rinumerazione registrazioni 2026"));
    db::Query q = c().query(QStringLiteral("SELECT DataReg, Utente, Tipo, Descrizione FROM Log"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.dateTime(QStringLiteral("DataReg")), QDateTime(QDate(2026, 12, 15), QTime(9, 30, 15)));
    EXPECT_EQ(q.text(QStringLiteral("Utente")), QStringLiteral("MARIO"));
    // The entry type is stored as a number, and LogPrimaNota is 5.
    EXPECT_EQ(q.integer(QStringLiteral("Tipo")), 5);
    // The server keeps the column's size: the text is cut to it, without error.
    if (GetParam() == DbKind::Server) {
        // The first 20 of 32 characters: "Rinumerazione" and a space make 14, and six letters of
        // the next word fill the rest.
        EXPECT_EQ(q.text(QStringLiteral("Descrizione")), QStringLiteral("Rinumerazione regist"));
    }
}

TEST_P(LogTabelle, ModificaDiUnContratto) {
    const QString sel = QStringLiteral("SELECT * FROM Contratti WHERE Progressivo = ?");
    const QStringList importi = {QStringLiteral("Importo")};
    UseScriptedPrompt prompt;

    claLogModifiche log;
    // Leggi must run before the UPDATE: it takes the old values that Aggiungi later compares with
    // the record as it stands then.
    ASSERT_TRUE(log.Leggi(sel, QStringLiteral("Contratti"), QStringLiteral("M"), {5}, importi));
    // InsUtente changes too, but it is not among the registered field names and does not appear in
    // the logged text.
    c().exec(QStringLiteral("UPDATE Contratti SET Importo = ?, InsUtente = 'ALTRO' WHERE Progressivo = 5"),
             {Amount::fromUnits(12)});
    ASSERT_TRUE(log.Aggiungi());
    // A second Aggiungi needs its own Leggi.
    EXPECT_FALSE(log.Aggiungi());
    EXPECT_EQ(prompt->last(),
              QStringLiteral("Attenzione, occorre prima leggere il record da verificare! (claLogModifiche)"));

    // No change: no row.
    claLogModifiche nulla;
    ASSERT_TRUE(nulla.Leggi(sel, QStringLiteral("Contratti"), QStringLiteral("M"), {5}, importi));
    // True although nothing is written: finding no difference is not a failure. The single row
    // expected below proves that no second one was added.
    ASSERT_TRUE(nulla.Aggiungi());

    // Progressivo and CliFor are written even when unchanged, while the unchanged Descrizione and
    // DataSca are left out. A changed field holds its old value, then the new one inside NEW.
    EXPECT_EQ(variazioni(),
              QStringList{QStringLiteral("M|<Progressivo>5</Progressivo>\r\n<CliFor>12</CliFor>\r\n"
                                         "<Importo>10<NEW>12</NEW></Importo>\r\n")});
}

TEST_P(LogTabelle, InserimentoECancellazione) {
    const QString sel = QStringLiteral(
        "SELECT Progressivo, Descrizione, Importo, DataSca, InsData FROM Contratti WHERE Progressivo = ?");
    const QStringList importi = {QStringLiteral("Importo")};
    UseScriptedPrompt prompt;

    claLogModifiche ins;
    // For an insertion Leggi succeeds although record 6 does not exist yet. With "M" a missing
    // record is an error, as the end of this test shows.
    ASSERT_TRUE(ins.Leggi(sel, QStringLiteral("Contratti"), QStringLiteral("I"), {6}, importi));
    c().exec(QStringLiteral(
                 "INSERT INTO Contratti (Progressivo, Descrizione, Importo, DataSca) VALUES (6, NULL, ?, ?)"),
             {Amount::fromCents(1250), QDate(2027, 3, 1)});
    // After an insertion Aggiungi needs the select and its key to find the new record, so the call
    // without them writes no row.
    EXPECT_FALSE(ins.Aggiungi());
    EXPECT_EQ(
        prompt->last(),
        QStringLiteral("Attenzione, manca la stringa di selezione del record inserito! (claLogModifiche)"));
    ASSERT_TRUE(ins.Leggi(sel, QStringLiteral("Contratti"), QStringLiteral("I"), {6}, importi));
    ASSERT_TRUE(ins.Aggiungi(sel, {6}));

    claLogModifiche canc;
    // The values of a deletion have to be taken here, since after the DELETE there is no record
    // left to read.
    ASSERT_TRUE(canc.Leggi(sel, QStringLiteral("Contratti"), QStringLiteral("C"), {6}, importi));
    c().exec(QStringLiteral("DELETE FROM Contratti WHERE Progressivo = 6"));
    ASSERT_TRUE(canc.Aggiungi());

    // Insertion and deletion log the same text, without NEW. The null description gives an empty
    // element, 1250 cents become "12,5" and the date is day first. InsData is selected but not
    // registered, so it is missing.
    const QString campi = QStringLiteral(
        "<Progressivo>6</Progressivo>\r\n<Descrizione></Descrizione>\r\n"
        "<Importo>12,5</Importo>\r\n<DataSca>01/03/2027</DataSca>\r\n");
    EXPECT_EQ(variazioni(), (QStringList{QStringLiteral("I|") + campi, QStringLiteral("C|") + campi}));

    // Wrong operation, and a record that is not there.
    claLogModifiche errato;
    // Record 6 is already deleted, yet the message is about the operation: that is checked before
    // the record is looked for.
    EXPECT_FALSE(errato.Leggi(sel, QStringLiteral("Contratti"), QStringLiteral("X"), {6}));
    EXPECT_EQ(prompt->last(), QStringLiteral("Attenzione, tipo operazione LogModifiche mancante o errata!"));
    EXPECT_FALSE(errato.Leggi(sel, QStringLiteral("Contratti"), QStringLiteral("M"), {99}));
    EXPECT_EQ(prompt->last(), QStringLiteral("Anagrafica non trovata per l'aggiornamento! (claVAnagrafica)"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LogTabelle, SORVANE_BOTH_KINDS, KindName());
