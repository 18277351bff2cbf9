// The parties of the sibling product's database taken over: natural persons told
// by their fiscal code, the sibling's code left in Travaso, existing parties
// found and left or updated, a second run that adds nothing, the category
// numbering, and runs that fail keeping nothing.

#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "elaborations/Fratello.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class Fratello : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc, Piva) VALUES (1, 'Esistente', '99999999999')"_s);
        percorso_ = dir_.filePath(u"Dati.MDB"_s);
        auto f = db::Connection::open(db::ConnectionOptions::sqlite(percorso_, true));
        f->exec(
            u"CREATE TABLE CliFor (Cod INTEGER, RagSoc TEXT, Presso TEXT, Ind TEXT, Cap TEXT, Loc TEXT, "
            u"Prov TEXT, Tel TEXT, Fax TEXT, CodFisc TEXT, email TEXT, PEC TEXT, Piva TEXT, FlRA INTEGER, "
            u"DataNascita TEXT, ComuneNascita TEXT, CodStatoNascita TEXT, Cognome TEXT, Nome TEXT, "
            u"SoggettoFPA INTEGER, CodiceUfficioFPA TEXT, Pag TEXT, Note TEXT, NumIscr TEXT)"_s);
        const char* righe[][5] = {{"7", "Rossi Mario", "RSSMRA80A01H501U", "", "0612345678901234567890123"},
                                  {"8", "Alfa S.r.l.", "01234567890", "01234567890", ""},
                                  {"9", "D'Angelo", "", "99999999999", ""}};
        for (const auto& r : righe)
            f->exec(
                u"INSERT INTO CliFor (Cod, RagSoc, CodFisc, Piva, Tel, Pag, Note, NumIscr) "
                u"VALUES (?, ?, ?, ?, ?, 'RB', 'nota', '12')"_s,
                {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                 QString::fromUtf8(r[3]), QString::fromUtf8(r[4])});
    }
    void TearDown() override { ente_.reset(); }
    db::Connection& c() { return ente_->c(); }

    bool importa(AnagraficheFratello& a) {
        a.Percorso = percorso_;
        prompt_->answer(Answer::Yes);
        return a.ImportaAnagraficheZBK();
    }
    // "codice|ragsoc|travaso|fisica|telefono|categoria/progressivo"
    QStringList parti() {
        db::Query q = c().query(
            u"SELECT Codice, RagSoc, Travaso, FlPersonaFisica, Telefono, Categoria, Progressivo, Note, "
            u"NumIscrizione FROM CliFor ORDER BY Codice"_s);
        QStringList l;
        while (q.next())
            l << QStringLiteral("%1|%2|%3|%4|%5|%6/%7|%8|%9")
                     .arg(q.integer(0))
                     .arg(q.text(1), q.text(2))
                     .arg(q.integer(3) != 0)
                     .arg(q.text(4), q.text(5))
                     .arg(q.integer(6))
                     .arg(q.text(7))
                     .arg(q.integer(8));
        return l;
    }

    std::unique_ptr<prova::EnteProva> ente_;
    UseScriptedPrompt prompt_;
    QTemporaryDir dir_;
    QString percorso_;
};

TEST_P(Fratello, PartiesAreCreatedOnceAndUpdatedOnlyWhenAsked) {
    UsaControlloTransazioni controllo;
    AnagraficheFratello a;
    ASSERT_TRUE(importa(a)) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(prompt_->last(), u"Importazione anagrafiche terminata correttamente"_s);
    // The VAT number of the third finds party 1, left as it was.
    const QStringList dopo = {u"1|Esistente||0||/0||0"_s,
                              u"2|Rossi Mario|7|1|06123456789012345678|/0|RB nota|12"_s,
                              u"3|Alfa S.r.l.|8|0||/0|RB nota|12"_s};
    EXPECT_EQ(parti().join(u" ; "_s).toStdString(), dopo.join(u" ; "_s).toStdString());
    EXPECT_TRUE(a.Log.startsWith(u"Importazione in corso: Rossi Mario\r\n"_s));
    // A second run adds nothing.
    ASSERT_TRUE(importa(a));
    EXPECT_EQ(parti().join(u" ; "_s).toStdString(), dopo.join(u" ; "_s).toStdString());

    // Updating, with a category: the party found by its VAT number takes the
    // sibling's values and code; a second run keeps the numbers given.
    AnagraficheFratello b;
    b.Aggiorna = true;
    b.Categoria = u"F"_s;
    ASSERT_TRUE(importa(b)) << prompt_->texts().join(u" | "_s).toStdString();
    const QStringList aggiornate = {u"1|D'Angelo|9|0||F/3|RB nota|12"_s,
                                    u"2|Rossi Mario|7|1|06123456789012345678|F/1|RB nota|12"_s,
                                    u"3|Alfa S.r.l.|8|0||F/2|RB nota|12"_s};
    EXPECT_EQ(parti().join(u" ; "_s).toStdString(), aggiornate.join(u" ; "_s).toStdString());
    ASSERT_TRUE(importa(b));
    EXPECT_EQ(parti().join(u" ; "_s).toStdString(), aggiornate.join(u" ; "_s).toStdString());
}

TEST_P(Fratello, OnlyWithFiscalCodeLeavesTheOthersUnread) {
    AnagraficheFratello a;
    a.SoloCF = true;
    ASSERT_TRUE(importa(a));
    EXPECT_FALSE(a.Log.contains(u"D'Angelo"_s));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor"_s), 3);
}

TEST_P(Fratello, AFailedRunKeepsNoParty) {
    AnagraficheFratello a;
    a.dopoAnagrafica = [](int n) {
        if (n == 2) throw std::runtime_error("interrotto");
    };
    EXPECT_FALSE(importa(a));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor"_s), 1);

    // A sibling table without a column relied on.
    {
        auto f = db::Connection::open(db::ConnectionOptions::sqlite(percorso_));
        f->exec(u"ALTER TABLE CliFor DROP COLUMN PEC"_s);
    }
    AnagraficheFratello b;
    EXPECT_FALSE(importa(b));
    EXPECT_EQ(prompt_->last(),
              u"Si è verificato un errore: 0 Il campo PEC non esiste nella tabella CliFor"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor"_s), 1);

    // A file named .mdb that is no database: told, nothing read.
    const QString falso = dir_.filePath(u"altro.mdb"_s);
    {
        QFile x(falso);
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
        x.write(QByteArray(4096, 'x'));
    }
    AnagraficheFratello d;
    d.Percorso = falso;
    prompt_->answer(Answer::Yes);
    EXPECT_FALSE(d.ImportaAnagraficheZBK());
    EXPECT_TRUE(prompt_->last().startsWith(u"Si è verificato un errore: "_s));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor"_s), 1);
}

TEST_P(Fratello, ThePathComesFromEitherProductsSettings) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    EXPECT_TRUE(LeggiPercorsoZBK().isEmpty());
    QSettings(u"Brenvik"_s, u"Brenvik"_s).setValue(u"DbSection/DbPath"_s, u"/b/Dati.mdb"_s);
    EXPECT_EQ(LeggiPercorsoZBK(), u"/b/Dati.mdb"_s);
    QSettings(u"Quadrel32"_s, u"Quadrel32"_s).setValue(u"DbSection/DbPath"_s, u"/q/Dati.MDB"_s);
    EXPECT_EQ(LeggiPercorsoZBK(), u"/q/Dati.MDB"_s);
    EXPECT_TRUE(PercorsoZBKValido(u"/q/Dati.MDB"_s));
    EXPECT_FALSE(PercorsoZBKValido(u"/q/Dati.db"_s));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Fratello, SORVANE_BOTH_KINDS, KindName());

}  // namespace
