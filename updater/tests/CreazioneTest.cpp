// Making the catalogue, the template and the entity databases of either kind
// from the definitions built into the program.

#include "common/security/Password.h"
#include "common/testing/ScriptedPrompt.h"
#include "updater/CreazioneDatabase.h"
#include "updater/RegistraCreazioneDatabase.h"
#include "updater/tests/Supporto.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using prova::DbProva;

// These names are a selection. The built-in definitions hold further tables, such as Numeratori in
// both kinds, whose columns the golden listing does not cover.
const QStringList kTabelleCatalogo{QStringLiteral("Aziende"),         QStringLiteral("Utenti"),
                                   QStringLiteral("Gruppi"),          QStringLiteral("Config"),
                                   QStringLiteral("Procedure"),       QStringLiteral("ProcedureGruppi"),
                                   QStringLiteral("ProcedureUtenti"), QStringLiteral("TabelleSincro")};
const QStringList kTabelleAzienda{QStringLiteral("Ente"),         QStringLiteral("Esercizi"),
                                  QStringLiteral("Abilitazioni"), QStringLiteral("Log"),
                                  QStringLiteral("LogModifiche"), QStringLiteral("TabPag"),
                                  QStringLiteral("TabPagSca"),    QStringLiteral("TabIvaCod"),
                                  QStringLiteral("TabIvaReg"),    QStringLiteral("TabPrestazioni"),
                                  QStringLiteral("TabCollProf")};

// Googletest builds a new fixture for each test and kind, so the maker and the scripted prompt
// carry nothing from one test to the next.
class Creazione : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override { SORVANE_REQUIRE_KIND(GetParam()); }
    // A target that does not exist yet.
    std::unique_ptr<DbProva> nuovo(const QString& file) {
        return std::make_unique<DbProva>(GetParam(), file, false);
    }
    // Declared ahead of maker_, so it is built first and destroyed last: the scripted prompt is in
    // place for the maker's whole life.
    UseScriptedPrompt prompt_;
    CreazioneDatabase maker_;
};

TEST_P(Creazione, CatalogueGetsItsFirstAdministrator) {
    auto t = nuovo(QStringLiteral("Ditte.db"));
    maker_.Crea(TipoDatabase::Ditte, t->opzioni(), QStringLiteral("primo accesso"));
    auto c = t->connetti();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT Descrizione FROM Gruppi WHERE Gruppo = 'SYSADM'")).toString(),
              QStringLiteral("Gruppo Amministratori"));
    // The first next() must find SYSADM and the second, after the field checks, must find nothing,
    // so exactly one user exists.
    db::Query u = c->query(QStringLiteral("SELECT * FROM Utenti"));
    ASSERT_TRUE(u.next());
    EXPECT_EQ(u.text(QStringLiteral("Utente")), QStringLiteral("SYSADM"));
    EXPECT_EQ(u.text(QStringLiteral("Gruppo")), QStringLiteral("SYSADM"));
    EXPECT_TRUE(u.flag(QStringLiteral("Administrator")));
    EXPECT_TRUE(u.flag(QStringLiteral("FlNuovo")));
    EXPECT_TRUE(Password::VerificaHash(QStringLiteral("primo accesso"), u.text(QStringLiteral("Password"))));
    EXPECT_FALSE(u.next());
    // Ente belongs to the entity definitions. Finding it here would mean that the two kinds were
    // mixed.
    EXPECT_FALSE(c->tableExists(QStringLiteral("Ente")));
    // The counters of the data layer work on it.
    db::Transaction tr(*c);
    EXPECT_EQ(db::NextNumber(*c, QStringLiteral("Prova")), 1);
    EXPECT_EQ(db::NextNumber(*c, QStringLiteral("Prova")), 2);
}

TEST_P(Creazione, EntityIsMadeAtTheProgramVersionAndAnUpdateChangesNothing) {
    auto t = nuovo(QStringLiteral("Sorvane3.db"));
    maker_.Crea(TipoDatabase::Azienda, t->opzioni());
    auto c = t->connetti();
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ente")), 1);
    // Versions are packed as major * 1000000 + minor * 10000 + patch, so 1.0.0 is stored as
    // 1000000.
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT VersioneDB FROM Ente")), 1000000);
    // The row goes in before the update, so the count of 1 further down shows that the data
    // survived as well as the schema.
    c->exec(QStringLiteral("INSERT INTO TabPag (Codice, Descrizione) VALUES ('RD', 'Rimessa diretta')"));
    const QString prima = prova::elencoNormalizzato(*c);
    maker_.Aggiorna(TipoDatabase::Azienda, t->opzioni());
    EXPECT_EQ(prova::elencoNormalizzato(*c), prima);
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabPag")), 1);
    // The same maker ran Crea earlier, so its summary must not carry creation lines into the
    // update either. Lines with other beginnings are accepted.
    for (const QString& r : maker_.riepilogo()) {
        EXPECT_FALSE(r.startsWith(QStringLiteral("Tabella")) || r.startsWith(QStringLiteral("Creo")) ||
                     r.startsWith(QStringLiteral("Cancello")))
            << r.toStdString();
    }
}

TEST_P(Creazione, ExistingDatabaseOrMissingPasswordIsRefused) {
    auto t = nuovo(QStringLiteral("Ditte.db"));
    // The password argument is left out. A catalogue needs it for its first administrator, while
    // the entity and the template are made without one.
    EXPECT_THROW(maker_.Crea(TipoDatabase::Ditte, t->opzioni()), InfrastructureError);
    if (GetParam() == DbKind::File) {
        EXPECT_FALSE(QFileInfo::exists(t->nome()));
    } else {
        // A server database leaves no file to look for, so a failed connection is the evidence
        // that the refused call created nothing.
        EXPECT_THROW(t->connetti(), InfrastructureError);
    }
    // Uses the target of the refused call again, which works because that call left nothing
    // behind. The second Crea then meets an existing database, and the single Ente row shows that
    // it was not filled twice.
    maker_.Crea(TipoDatabase::Modello, t->opzioni());
    EXPECT_THROW(maker_.Crea(TipoDatabase::Modello, t->opzioni()), InfrastructureError);
    EXPECT_EQ(t->connetti()->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ente")), 1);
}

TEST_P(Creazione, ShellTablesMatchTheGoldenListing) {
    auto ditte = nuovo(QStringLiteral("Ditte.db"));
    auto azienda = nuovo(QStringLiteral("Sorvane.db"));
    maker_.Crea(TipoDatabase::Ditte, ditte->opzioni(), QStringLiteral("x"));
    maker_.Crea(TipoDatabase::Modello, azienda->opzioni());
    // The catalogue part comes before the entity part, and the golden file has to keep that order
    // because the whole text is compared at once.
    const QString elenco = prova::elencoColonne(*ditte->connetti(), kTabelleCatalogo) +
                           prova::elencoColonne(*azienda->connetti(), kTabelleAzienda);
    // The directory macro must expand to a string literal, since it is joined to "/" by the
    // preprocessor's literal concatenation.
    const QString file =
        QStringLiteral(SORVANE_UPDATER_GOLDEN_DIR "/") +
        (GetParam() == DbKind::File ? QStringLiteral("sqlite.txt") : QStringLiteral("postgresql.txt"));
    QFile f(file);
    // With the variable set, even to an empty value, the test rewrites the golden file for its
    // kind and returns without comparing. A pass in that mode says nothing about the schema.
    if (qEnvironmentVariableIsSet("SORVANE_UPDATE_GOLDEN")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(elenco.toUtf8());
        return;
    }
    // Opened without QIODevice::Text, so line ends are compared as they are stored.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    EXPECT_EQ(elenco.toStdString(), QString::fromUtf8(f.readAll()).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Kinds, Creazione, SORVANE_BOTH_KINDS, KindName());

// Not parameterised like the tests above, because one run needs a database of each kind at the
// same time.
TEST(Parita, BothKindsMakeTheSameSchema) {
    SORVANE_REQUIRE_KIND(DbKind::Server);
    UseScriptedPrompt prompt;
    CreazioneDatabase maker;
    // Both targets are declared inside the loop, so the second kind starts from new databases
    // although the file name is the same.
    for (TipoDatabase tipo : {TipoDatabase::Ditte, TipoDatabase::Azienda}) {
        DbProva file(DbKind::File, QStringLiteral("Sorvane1.db"), false);
        DbProva server(DbKind::Server, {}, false);
        maker.Crea(tipo, file.opzioni(), QStringLiteral("x"));
        maker.Crea(tipo, server.opzioni(), QStringLiteral("x"));
        const QStringList a = prova::elencoNormalizzato(*file.connetti()).split(u'\n');
        // The server catalogue also holds the installation's keys (files beside the file kind's).
        QStringList b = prova::elencoNormalizzato(*server.connetti()).split(u'\n');
        // Applied to the server list alone. The leading space and the closing dot tie the match to
        // a whole table name, so a longer name that merely ends the same way stays in the
        // comparison.
        b.removeIf([](const QString& riga) {
            return riga.contains(QStringLiteral(" chiavereset.")) ||
                   riga.contains(QStringLiteral(" chiavesegreti."));
        });
        // Two empty listings would compare equal, so a minimum length is asked for first.
        EXPECT_GT(a.size(), 50);
        // QStringList::value gives an empty string past the end, so a shorter list shows up as a
        // mismatch at its first missing line instead of an out-of-range access. ASSERT stops
        // there, as one missing line would shift all those after it.
        for (int i = 0; i < std::max(a.size(), b.size()); ++i)
            ASSERT_EQ(a.value(i).toStdString(), b.value(i).toStdString()) << "line " << i;
    }
}

TEST(CreazioneServer, DatabaseNamesKeepTheirCase) {
    SORVANE_REQUIRE_KIND(DbKind::Server);
    UseScriptedPrompt prompt;
    DbProva t(DbKind::Server, {}, false);
    // Precondition: without a capital letter in the name, the two counts below would look for the
    // same string and expect both 1 and 0.
    ASSERT_NE(t.nome(), t.nome().toLower());
    // Fills the global registry that the next line reads, so it has to come first.
    RegistraCreazioneDatabase();
    DatabaseMakers::get().Crea(TipoDatabase::Ditte, t.opzioni(), QStringLiteral("x"));
    auto m = db::Connection::open(t.server());
    EXPECT_EQ(m->scalarInt(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {t.nome()}),
              1);
    // PostgreSQL folds unquoted identifiers to lower case. A CREATE DATABASE without quotes would
    // therefore leave the folded name here.
    EXPECT_EQ(m->scalarInt(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"),
                           {t.nome().toLower()}),
              0);
    // The registry is global to the process, so it is emptied for the tests that follow. Failed
    // EXPECT checks do not return, so they still reach this line.
    DatabaseMakers::set(nullptr);
}

}  // namespace
