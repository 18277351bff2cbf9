// The member import of the body coded KUVAS: an external register and the entity,
// both of one kind.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/ApriDb.h"
#include "common/db/Parametri.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "parties/claCliFor.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The bar's values, as the main window would show them.
struct BarraDiProva : Progress {
    // Points into the fixture, which has to outlive the bar or remove it first.
    QVector<int>* valori;
    explicit BarraDiProva(QVector<int>* v) : valori(v) {}
    void setPercent(int p) override { *valori << p; }
    void setStatus(int, const QString&) override {}
    void keepAlive() override {}
};

// Each test runs once per database kind. The subjects live in the entity's database, reached
// through c(), and the external register in a second scratch database, reached through esterno_;
// the import under test reads the second and writes the first.
class claCliForAggiornaIscrittiKUVAS : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        // The protected settings and their key in the test's own folder.
        Impostazioni::scrivi(u"Options"_s, u"DataPath"_s, impostazioni_.dir.path());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // Starts from default options, then sets the client code of the body this import belongs
        // to.
        Globale::Ente() = claEnte();
        Globale::Ente().CodCliente = u"KUVAS"_s;
        registro_ = std::make_unique<testing_db::ScratchDb>(GetParam());
        ASSERT_TRUE(registro_->available());
        esterno_ = registro_->connect();
        // Only the date and time column takes its type from the dialect; the other types are
        // written the same way for both kinds.
        esterno_->exec(
            u"CREATE TABLE AngIscritti (ID INTEGER, Codice VARCHAR(20), CodiceIscrizione VARCHAR(20), "
            u"Descrizione VARCHAR(100), Indirizzo VARCHAR(100), Cap VARCHAR(10), Citta VARCHAR(60), "
            u"Provincia VARCHAR(20), CodiceFiscale VARCHAR(20), P_Iva VARCHAR(20), Ambito INTEGER, "
            u"LivelloIscrizione INTEGER, DataOraUltimoAgg "_s +
            esterno_->dialect().columnType(FieldType::DateTime) + u')');
        const db::ConnectionOptions o = registro_->options();
        // A file register is named by its path alone, a server by key=value pairs. The last three
        // values go in through one arg call, so a percent sign with a digit inside one of them is
        // not taken for another place marker.
        stringa_ = GetParam() == DbKind::File
                       ? o.path
                       : u"host=%1;port=%2;dbname=%3;user=%4;password=%5"_s.arg(o.host).arg(o.port).arg(
                             o.database, o.user, o.password);
        Seams::setProgress(std::make_unique<BarraDiProva>(&barra_));
        // The fixed day becomes the date noted after an import, "02/06/2025", and so the starting
        // point of the next one.
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 6, 2), QTime(9, 0))));
    }
    // Seams outlives the fixture, and the bar holds a pointer to barra_; left in place, it would
    // write to a destroyed vector in a later test.
    void TearDown() override {
        Seams::setProgress(nullptr);
        Seams::setClock(nullptr);
    }

    // The fixed columns carry text the import has to tidy: "00100-XX" becomes "00100", "RM - Roma"
    // becomes "RM", and the fiscal code loses its outer spaces. codiceIscrizione is a QVariant so
    // that a row can have none.
    void iscritto(int id, const QVariant& codiceIscrizione, const QString& descrizione, int ambito,
                  int livello, const QDateTime& aggiornato, const QString& codice = {}) {
        esterno_->exec(
            u"INSERT INTO AngIscritti (ID, Codice, CodiceIscrizione, Descrizione, Indirizzo, Cap, "
            u"Citta, Provincia, CodiceFiscale, P_Iva, Ambito, LivelloIscrizione, DataOraUltimoAgg) "
            u"VALUES (?, ?, ?, ?, 'Via Roma 1', '00100-XX', 'Roma', 'RM - Roma', ' RSSMRA80A01H501U ', "
            u"'', ?, ?, ?)"_s,
            {id, codice, codiceIscrizione, descrizione, ambito, livello, aggiornato});
    }
    // Travaso holds the ID of the register row a subject came from. The name "Vecchio" shows
    // afterwards whether the import has rewritten the subject.
    void soggetto(int codice, const QString& travaso, const QString& codiceIscrizione,
                  const QVariant& categoria, const QVariant& progressivo) {
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, Travaso, CodiceIscrizione, Categoria, Progressivo) "
            u"VALUES (?, 'Vecchio', ?, ?, ?, ?)"_s,
            {codice, travaso, codiceIscrizione, categoria, progressivo});
    }
    db::Connection& c() { return ente_->c(); }
    // Code, category.number, register code, name, surname, first name and section of a subject.
    QString riga(int codice) {
        // Gives "-" when there is no such subject, so a test can also check that none was created.
        // The last part joins the three membership flags, for example "100" for the first alone.
        db::Query q = c().query(u"SELECT * FROM CliFor WHERE Codice = ?"_s, {codice});
        if (!q.next()) return u"-"_s;
        return QStringList{q.text(u"Categoria"_s) + u'.' + q.text(u"Progressivo"_s),
                           q.text(u"CodiceIscrizione"_s),
                           q.text(u"Travaso"_s),
                           q.text(u"RagSoc"_s),
                           q.text(u"Cognome"_s),
                           q.text(u"Nome"_s),
                           q.text(u"Settori"_s),
                           u"%1%2%3"_s.arg(q.integer(u"FlIscrittoAlbo"_s))
                               .arg(q.integer(u"FlIscrittoElenco"_s))
                               .arg(q.integer(u"FlIscrittoPraticanti"_s))}
            .join(u'|');
    }

    testing_run::ImpostazioniDiProva impostazioni_;
    std::unique_ptr<prova::EnteProva> ente_;
    std::unique_ptr<testing_db::ScratchDb> registro_;
    // Declared after registro_, so the connection is closed before its scratch database is
    // destroyed.
    std::unique_ptr<db::Connection> esterno_;
    QString stringa_;
    QVector<int> barra_;
};

// Three register rows cover the three outcomes: a subject refreshed, a subject that only seems to
// match, and a row with no subject at all. The second run then checks the selection by date.
TEST_P(claCliForAggiornaIscrittiKUVAS, MembersCreatedOrRefreshedThenOnlyTheChangedOnes) {
    UseScriptedPrompt p;
    soggetto(1, u"11"_s, u"T_1234"_s, {}, {});
    // Same Travaso as register row 12 but another registration code, so the link by ID alone must
    // not be enough to overwrite it.
    soggetto(2, u"12"_s, u"999"_s, u"C"_s, 41);
    const QDateTime ieri(QDate(2025, 6, 1), QTime(10, 0));
    iscritto(11, u"1234"_s, u"Esempio, Prova"_s, 1, 1, ieri);
    iscritto(12, u"4321"_s, u"Studio Esempio"_s, 2, 3, ieri);
    // Without a registration code the import falls back on Codice, trimmed to "K77". The name has
    // uneven spaces around the comma, which must not reach surname and first name.
    iscritto(13, QVariant(), u"Terzo ,  Iscritto "_s, 0, 0, ieri, u" K77 "_s);
    ASSERT_TRUE(Parametri::ScriviParametro(u"ExtAlboConnectionString"_s, stringa_));

    QStringList nomi;
    ASSERT_TRUE(claCliFor().AggiornaIscrittiKUVAS([&nomi](const QString& n) { nomi << n; }));
    EXPECT_TRUE(p->texts().isEmpty()) << p->texts().join(u'\n').toStdString();
    // The subject T_1234 is the member 1234; the subject 999 is another member, so 4321 is new.
    EXPECT_EQ(riga(1), u".0|1234|11|Esempio Prova|Esempio|Prova|Albo sez. A|100"_s);
    EXPECT_EQ(riga(2), u"C.41|999|12|Vecchio||||000"_s);
    // New subjects continue both numberings: code 3 follows 2, and C.42 follows the C.41 of
    // subject 2. Subject 1 had no category and is not given one.
    EXPECT_EQ(riga(3), u"C.42|4321|12|Studio Esempio|||Elenco Speciale sez. B|010"_s);
    EXPECT_EQ(riga(4), u"C.43|K77|13|Terzo Iscritto|Terzo|Iscritto|Tirocinio sez. A|001"_s);
    db::Query q = c().query(u"SELECT Cap, Localita, Provincia, CodFisc FROM CliFor WHERE Codice = 1"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0) + u'|' + q.text(1) + u'|' + q.text(2) + u'|' + q.text(3),
              u"00100|Roma|RM|RSSMRA80A01H501U"_s);
    q = db::Query();
    // The callback receives the names as the register holds them, before any tidying, and a last
    // empty one when the rows are finished.
    EXPECT_EQ(nomi,
              (QStringList{u"Esempio, Prova"_s, u"Studio Esempio"_s, u"Terzo ,  Iscritto "_s, QString()}));
    // With three rows the percentages are cut to whole numbers, 100/3 = 33 and 200/3 = 66; -1
    // follows once the work is over.
    EXPECT_EQ(barra_, (QVector<int>{0, 33, 66, 100, -1}));
    const Parametri::Lettura nota = Parametri::LeggiParametro(u"ExtAlboConnectionString"_s);
    // A server text is written back without its password, which went to the protected settings.
    EXPECT_EQ(nota.Valore, Condivisa::SenzaPassword(stringa_));
    EXPECT_EQ(nota.Note, u"02/06/2025"_s);

    // A second run reads only the rows changed after the day of the first.
    esterno_->exec(
        u"UPDATE AngIscritti SET Descrizione = 'Esempio, Nuovo', DataOraUltimoAgg = ? WHERE ID = 11"_s,
        {QDateTime(QDate(2025, 6, 2), QTime(15, 0))});
    // The time stamp of this row stays at 1 June, so its new text must not reach subject 3.
    esterno_->exec(u"UPDATE AngIscritti SET Descrizione = 'Non letto' WHERE ID = 12"_s);
    barra_.clear();
    // Row 11 carries 15:00 of the very day noted by the first run and is still read: the note has
    // no hour, so changes made later that day are not lost. The callback may be left out.
    ASSERT_TRUE(claCliFor().AggiornaIscrittiKUVAS());
    EXPECT_EQ(riga(1), u".0|1234|11|Esempio Nuovo|Esempio|Nuovo|Albo sez. A|100"_s);
    EXPECT_EQ(riga(3), u"C.42|4321|12|Studio Esempio|||Elenco Speciale sez. B|010"_s);
    // Row 11 was matched to subject 1 again; a fifth subject would mean that the refresh had
    // created a duplicate.
    EXPECT_EQ(riga(5), u"-"_s);
    EXPECT_EQ(barra_, (QVector<int>{0, 100, -1}));
}

TEST_P(claCliForAggiornaIscrittiKUVAS, WithoutConnectionStringNothingRuns) {
    UseScriptedPrompt p;
    EXPECT_FALSE(claCliFor().AggiornaIscrittiKUVAS());
    EXPECT_EQ(
        p->texts(),
        QStringList{u"Non è stata eseguito l'inserimento della connection string per l'albo esterno!"_s});
    // The missing setting is noticed before the bar is touched, so there is nothing to close.
    EXPECT_TRUE(barra_.isEmpty());
    // A register that cannot be opened: its own message, nothing imported, no date.
    ASSERT_TRUE(
        Parametri::ScriviParametro(u"ExtAlboConnectionString"_s, registro_->folder() + u"/manca.db"_s));
    p->clear();
    EXPECT_FALSE(claCliFor().AggiornaIscrittiKUVAS());
    EXPECT_EQ(p->texts().size(), 1);
    // The note is still "." and not a date. A date written after a failed run would make the next
    // one pass over rows it had never read.
    EXPECT_EQ(Parametri::LeggiParametro(u"ExtAlboConnectionString"_s).Note, u"."_s);
}

// Follows the password from the clear text in the parameter table to the protected settings, then
// checks that the shortened text is still enough to connect and import.
TEST_P(claCliForAggiornaIscrittiKUVAS, AServerPasswordLeavesTheParameterTableAndTheRegisterStillOpens) {
    if (GetParam() != DbKind::Server) GTEST_SKIP() << "a file path has no password";
    UseScriptedPrompt p;
    iscritto(11, u"1234"_s, u"Esempio, Prova"_s, 1, 1, QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
    // Makes sure there is a password to move; otherwise the searches for it below would pass
    // without proving anything.
    ASSERT_TRUE(stringa_.contains(u"password="_s));
    ASSERT_TRUE(Parametri::ScriviParametro(u"ExtAlboConnectionString"_s, stringa_, u"01/01/2025"_s));

    // The first start: the old clear text is read once and moved.
    EXPECT_TRUE(Condivisa::ProteggiParametro(u"ExtAlboConnectionString"_s));
    // The second call finds nothing left to move and says so, which makes it harmless to repeat at
    // every start.
    EXPECT_FALSE(Condivisa::ProteggiParametro(u"ExtAlboConnectionString"_s));
    const Parametri::Lettura l = Parametri::LeggiParametro(u"ExtAlboConnectionString"_s);
    EXPECT_EQ(l.Note, u"01/01/2025"_s);
    // Looks through the whole table, not just this parameter, for the key word and for the
    // password itself, which could have been left without its key.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Abilitazioni WHERE LOWER(Valore) LIKE '%password%' OR "
                            u"Valore LIKE ?"_s,
                            {u"%"_s + registro_->options().password + u"%"_s}),
              0);
    // Nor does the settings file hold it in the clear.
    QFile ini(Impostazioni::file());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(ini.readAll()).contains(registro_->options().password));

    // The connection still opens, and the import runs on it.
    std::unique_ptr<db::Connection> aperta;
    // l.Valore has no password in it; ApriConnessione has to add the one kept for this text.
    EXPECT_TRUE(Condivisa::ApriConnessione(aperta, l.Valore)) << p->texts().join(u'\n').toStdString();
    ASSERT_TRUE(claCliFor().AggiornaIscrittiKUVAS()) << p->texts().join(u'\n').toStdString();
    // Row 11 is dated 1 June 2025, later than the noted 1 January, so the import reads it.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor WHERE Travaso = '11'"_s), 1);
    // The import writes the parameter again to note its date; this checks that the password does
    // not come back with it.
    EXPECT_EQ(Parametri::LeggiParametro(u"ExtAlboConnectionString"_s).Valore, l.Valore);

    // Without the kept password the text alone does not open.
    Condivisa::ConservaPassword(l.Valore, QString());
    p->clear();
    EXPECT_FALSE(Condivisa::ApriConnessione(aperta, l.Valore));
    EXPECT_EQ(p->texts().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, claCliForAggiornaIscrittiKUVAS, SORVANE_BOTH_KINDS, KindName());

}  // namespace
