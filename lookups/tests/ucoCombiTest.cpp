// The code combos over entity databases of both kinds.

#include "body/claEsercizio.h"
#include "charts/tests/CombiProva.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/ListaVuota.h"
#include "lookups/ucoCod.h"
#include "lookups/ucoCodECF.h"
#include "lookups/ucoCollProf.h"
#include "lookups/ucoDelibera.h"
#include "lookups/ucoEnti.h"
#include "lookups/ucoIvaReg.h"
#include "lookups/ucoResponsabile.h"
#include "lookups/ucoSep.h"
#include "lookups/ucoSerie.h"
#include "lookups/ucoStatoIA.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using prova::testi;

// Common base of the combo tests. The separate activities are switched on here because ucoSep and
// the TabSep lists of ucoCod stay disabled without them; a test that wants them off changes the
// setting itself.
class Combi : public prova::CombiKinds {
  protected:
    void SetUp() override {
        prova::CombiKinds::SetUp();
        Globale::Esercizio().GestSep = true;
    }
    // Runs the same statement once for each inner list, binding its values to the question marks
    // in order.
    void righe(const QString& sql, const QList<QVariantList>& valori) {
        for (const QVariantList& v : valori) c().exec(sql, v);
    }
    // An invalid QVariant is bound as SQL NULL, which here means a year or an account left open.
    const QVariant nulla;
};

// Empty subclasses give each combo its own suite name, which TEST_P and the instantiations further
// down refer to.
class ucoSerieTest : public Combi {};
class ucoIvaRegTest : public Combi {};
class ucoSepTest : public Combi {};
class ucoCodTest : public Combi {};
class ucoCollProfTest : public Combi {};
class ucoDeliberaTest : public Combi {};

TEST_P(ucoSerieTest, TheOnlySeriesStaysChosenAndACodeNotInTheListKeepsIt) {
    // Series 1 has no limits of years and series 2 ended in 2023, so a table of two rows gives a
    // list of one.
    righe(
        u"INSERT INTO TabSerie (Codice, Descrizione, Mastro, Conto, Partita, AnnoIni, AnnoFin) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
        {{1, u"Ordinaria"_s, 20, 1, 3, nulla, nulla}, {2, u"Scaduta"_s, nulla, nulla, nulla, nulla, 2023}});
    ucoSerie s;
    QSignalSpy cambi(&s, &ComboRicerca::Change);
    s.Apri();
    EXPECT_EQ(testi(s), QStringList{u"Ordinaria"_s});
    // No code was set: opening a list with a single entry chooses it.
    EXPECT_EQ(s.Codice(), 1);
    EXPECT_EQ(s.Partita(), 3);
    EXPECT_TRUE(s.combo()->tabella()->isColumnHidden(2));
    // Drops the signals raised by opening, so the count below belongs to the Delete key alone.
    cambi.clear();
    // Delete would empty the combo, but the only entry is chosen again: the text is unchanged and
    // Change is still raised once.
    QTest::keyClick(s.combo(), Qt::Key_Delete);
    EXPECT_EQ(s.Text(), u"Ordinaria"_s);
    EXPECT_EQ(cambi.count(), 1);
    // Series 2 exists in the table but was left out of the list, so asking for it leaves the
    // present choice alone.
    s.Codice(2);  // not in the list
    EXPECT_EQ(s.Text(), u"Ordinaria"_s);

    c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (3, 'Senza conto')"_s);
    s.Apri();  // two series: nothing chosen; a series without account gives 0
    EXPECT_EQ(s.Text(), QString());
    s.Codice(3);
    EXPECT_EQ(s.Mastro(), 0);
    // With two entries the rule of the only entry no longer holds, so Clear really empties the
    // choice and the code reads 0.
    s.Clear();
    EXPECT_EQ(s.Codice(), 0);

    ucoResponsabile r;  // the same rule
    c().exec(u"INSERT INTO TabResponsabili (Codice, Descrizione) VALUES (4, 'Rossi')"_s);
    r.Apri();
    // A single person in charge survives Clear, just as a single series does.
    r.Clear();
    EXPECT_EQ(r.Codice(), 4);
}

// A body with no series yet: the empty list shows, and tips, where series are
// made; once one is made the list shows it and says nothing more.
TEST_P(ucoSerieTest, AnEmptyListSaysWhereTheSeriesAreMade) {
    // The full hint, expected both as the tool tip and from PercheVuota; the placeholder carries a
    // shorter wording of the same path.
    const QString dove =
        u"(le serie si inseriscono in Tabelle ▸ Numerazioni Mandati/Reversali, colonna \"Codice\")"_s;
    ucoSerie s;
    s.Apri();
    EXPECT_EQ(s.combo()->count(), 0);
    EXPECT_EQ(s.combo()->placeholderText(), u"Nessuna voce: Tabelle ▸ Numerazioni Mandati/Reversali"_s);
    EXPECT_EQ(s.combo()->toolTip(), dove);
    EXPECT_EQ(Globale::PercheVuota(s.combo()), dove);
    c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Ordinaria')"_s);
    // The same combo is opened again, so the hints set by the empty list have to be taken away and
    // not merely left unset.
    s.Apri();
    EXPECT_EQ(s.Text(), u"Ordinaria"_s);
    EXPECT_TRUE(s.combo()->placeholderText().isEmpty());
    EXPECT_TRUE(s.combo()->toolTip().isEmpty());
    EXPECT_TRUE(Globale::PercheVuota(s.combo()).isEmpty());
}

TEST_P(ucoIvaRegTest, TheDefaultRegister) {
    struct Caso {
        QList<QVariantList> registri;  // Codice, FlagCF, FlDefault
        QString atteso;                // the chosen Codice
    };
    // A lone register is chosen even without the default flag. With registers 2 and 3 both flagged
    // the choice is 2, the earlier one. Two registers with no flag leave the combo empty.
    const Caso casi[] = {
        {{{1, u"F"_s, 0}}, u"1"_s},
        {{{1, u"C"_s, 0}, {2, u"C"_s, 1}, {3, u"F"_s, 1}}, u"2"_s},
        {{{1, u"C"_s, 0}, {2, u"F"_s, 0}}, QString()},
    };
    for (const Caso& k : casi) {
        // Each case starts from an empty table, and a new combo below keeps the previous choice
        // from carrying over.
        c().exec(u"DELETE FROM TabIvaReg"_s);
        for (const QVariantList& v : k.registri)
            c().exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, FlDefault) VALUES (?, ?, ?, ?)"_s,
                     {v[0], u"Registro "_s + v[0].toString(), v[1], v[2]});
        ucoIvaReg r;
        r.Apri();
        EXPECT_EQ(r.Codice(), k.atteso) << k.registri.size();
        EXPECT_EQ(r.Text().isEmpty(), k.atteso.isEmpty());
    }
    // Works on the rows left by the last case: register 1 of kind C and register 2 of kind F. The
    // filter is set before Apri, which builds the list, and leaves one register, chosen although
    // it is not flagged.
    ucoIvaReg clienti;
    clienti.FlagCF = u"C"_s;
    clienti.Apri();
    EXPECT_EQ(testi(clienti), QStringList{u"Registro 1"_s});
    EXPECT_EQ(clienti.Codice(), u"1"_s);  // the only one
}

TEST_P(ucoSepTest, LastFlaggedActivityAndTheYearsSwitch) {
    // Three activities carry the default flag. The one closed in 2020 does not count, and of the
    // other two, 1 and 3, the later one wins.
    righe(u"INSERT INTO TabSep (Codice, Descrizione, flDefault, AnnoIni, AnnoFin) VALUES (?, ?, ?, ?, ?)"_s,
          {{1, u"Istituzionale"_s, 1, nulla, nulla},
           {2, u"Commerciale"_s, 0, nulla, nulla},
           {3, u"Bar"_s, 1, nulla, nulla},
           {4, u"Chiusa"_s, 1, nulla, 2020}});
    ucoSep s;
    s.Apri();
    EXPECT_EQ(s.Codice(), 3);
    EXPECT_EQ(s.Text(), u"Bar"_s);

    // The rows stay in the table, so the empty lists below come from the switch alone. New combos
    // are used, as the setting is read when a list is opened.
    Globale::Esercizio().GestSep = false;
    ucoSep spenta;
    ucoCod cod;
    spenta.Apri();
    cod.Apri(u"TabSep"_s);
    // The casts bring two different combo classes to their common base, so one loop can check
    // both.
    for (const ComboRicerca* k : {static_cast<ComboRicerca*>(&spenta), static_cast<ComboRicerca*>(&cod)}) {
        EXPECT_FALSE(k->Enabled());
        EXPECT_EQ(k->Text(), QString());
        EXPECT_EQ(k->combo()->righe(), 0);
    }
    EXPECT_EQ(spenta.Codice(), 0);
}

TEST_P(ucoCodTest, TablesByNameAndOnlyTablesOfTheEntity) {
    UseScriptedPrompt prompt;
    // Inserted in reverse, so the expected "Variazioni", "Storni" proves an order by code.
    righe(u"INSERT INTO TabTipVar (Codice, Descrizione) VALUES (?, ?)"_s,
          {{2, u"Storni"_s}, {1, u"Variazioni"_s}});
    righe(u"INSERT INTO TabSep (Codice, Descrizione) VALUES (?, ?)"_s,
          {{1, u"Istituzionale"_s}, {2, u"Bar"_s}});
    // Both registers point to activity 2: "Bar" must appear once and not twice, and
    // "Istituzionale", without a register, not at all.
    righe(u"INSERT INTO TabIvaReg (Codice, Descrizione, CodSep) VALUES (?, ?, ?)"_s,
          {{1, u"Vendite"_s, 2}, {2, u"Corrispettivi"_s, 2}});
    // Operators are listed by description: Anna has the higher code and still comes first.
    righe(u"INSERT INTO TabChOperatori (Operatore, Descrizione) VALUES (?, ?)"_s,
          {{1, u"Zeno"_s}, {2, u"Anna"_s}});
    righe(u"INSERT INTO TabPag (Codice, Descrizione) VALUES (?, ?)"_s, {{u"RB"_s, u"Ricevuta bancaria"_s}});

    ucoCod c1;
    c1.Apri(u"TabTipVar"_s);
    EXPECT_EQ(testi(c1), (QStringList{u"Variazioni"_s, u"Storni"_s}));
    EXPECT_EQ(c1.ListCodice(1), 2);
    // ListCount is one past the last row, the first index out of range, and gives 0 instead of
    // failing.
    EXPECT_EQ(c1.ListCodice(c1.ListCount()), 0);
    c1.Codice(2);
    EXPECT_EQ(c1.Text(), u"Storni"_s);
    c1.Apri(u"TabSepIva"_s);
    EXPECT_EQ(testi(c1), QStringList{u"Bar"_s});
    c1.Apri(u"TabChOperatori"_s);
    EXPECT_EQ(testi(c1), (QStringList{u"Anna"_s, u"Zeno"_s}));
    c1.Codice(1);
    EXPECT_EQ(c1.Text(), u"Zeno"_s);
    // Codes of this table are texts: CodiceTesto returns "RB", while the numeric Codice has
    // nothing to convert and gives 0.
    c1.Apri(u"TabPag"_s);
    c1.CodiceTesto(u"RB"_s);
    EXPECT_EQ(c1.CodiceTesto(), u"RB"_s);
    EXPECT_EQ(c1.Codice(), 0);
    EXPECT_TRUE(prompt->texts().isEmpty());

    // A name that is no code table of the entity reads nothing; the list stays.
    for (const QString& nome : {u"TabPag; DELETE FROM TabSep"_s, u"Aziende"_s, u"Inesistente"_s}) {
        // Cleared on each turn, so that a message from the name before cannot satisfy the check.
        prompt->clear();
        c1.Apri(nome);
        EXPECT_TRUE(prompt->last().startsWith(u"Si è verificato un errore: "_s)) << nome.toStdString();
        EXPECT_EQ(testi(c1), QStringList{u"Ricevuta bancaria"_s});
    }
    // The first name contains a DELETE on this table; both rows are still there, so it was not run
    // as SQL.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabSep"_s), 2);
}

TEST_P(ucoCollProfTest, FieldsOfTheChosenKindAndTheNatureOfItsAccount) {
    // The one account in the chart, U 1/3/5/2. Entry 1 below points to it; entry 2 differs in
    // Capitolo, 9 instead of 5, and finds no account.
    c().exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
        "VALUES ('U', 1, 3, 5, 2, 'Compensi', 'B')"_s);
    righe(
        u"INSERT INTO TabCollProf (Codice, Descrizione, Tributo, RA, IRAP, FlAddiz, Tipo, Titolo, Categoria, "
        "Capitolo, Voce, Causale) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        {{1, u"Professionista"_s, u"1040"_s, 200000, 85000, 1, u"U"_s, 1, 3, 5, 2, u"A"_s},
         {2, u"Occasionale"_s, u"1040"_s, 200000, 0, 0, u"U"_s, 1, 3, 9, 2, u"M"_s}});
    ucoCollProf p;
    QSignalSpy cambi(&p, &ComboRicerca::Change);
    p.Apri();
    EXPECT_EQ(p.Codice(), 0);
    EXPECT_TRUE(p.combo()->tabella()->isColumnHidden(int(p.combo()->colonna(u"Tipo"_s))));
    EXPECT_EQ(p.combo()->model()->headerData(p.combo()->colonna(u"RA"_s), Qt::Horizontal).toString(),
              u"R.A."_s);
    // Rates are stored with four decimals: raw 200000 is 20.0000, shown as "20,00%".
    EXPECT_EQ(p.combo()->model()->index(0, p.combo()->colonna(u"RA"_s)).data().toString(), u"20,00%"_s);

    // Chooses by reason instead of by code: "A" belongs to entry 1, and the move raises a single
    // Change.
    p.SetCausale(u"A"_s);
    EXPECT_EQ(cambi.count(), 1);
    // The public fields are copies of the chosen row, so a listener of Change must already find
    // the new values in them.
    EXPECT_EQ(p.Descrizione, u"Professionista"_s);  // read before Change
    EXPECT_EQ(p.RA, Amount::fromRaw(200000));
    EXPECT_TRUE(p.FlAddiz);
    EXPECT_EQ(p.Capitolo, 5);
    EXPECT_EQ(p.Natura, u"B"_s);
    p.Codice(2);  // its account is not in the chart
    EXPECT_EQ(p.Codice(), 2);
    // Every part of the account has to match for Natura to be found. Without a match it is
    // emptied, so the "B" of the previous entry does not linger, while the entry's own fields are
    // filled as usual.
    EXPECT_EQ(p.Natura, QString());
    EXPECT_EQ(p.Causale, u"M"_s);
    p.Clear();
    EXPECT_EQ(p.Codice(), 0);
    EXPECT_EQ(p.Tipo, QString());

    if (GetParam() == DbKind::File) {  // only the file kind keeps a text in a number column
        c().exec(u"UPDATE TabCollProf SET Capitolo = 'x5', Titolo = 300 WHERE Codice = 1"_s);
        // Opened again to read the changed row. The text 'x5' and the title 300 both come out as
        // 0, while Voce beside them still gives 2: one value that cannot be taken does not spoil
        // the rest of the row.
        p.Apri();
        p.Codice(1);
        EXPECT_EQ(p.Codice(), 1);
        EXPECT_EQ(p.Capitolo, 0);
        EXPECT_EQ(p.Titolo, 0);
        EXPECT_EQ(p.Voce, 2);
    }
}

TEST_P(ucoDeliberaTest, DescriptionsAndATypedTextOfAtMostFifty) {
    righe(u"INSERT INTO TabArticoliRegolamentoDelibere (Descrizione) VALUES (?)"_s,
          {{u"Art. 5"_s}, {u"Art. 12"_s}});
    ucoDelibera d;
    d.Apri();
    // The order is by text, not by number: "Art. 12" precedes "Art. 5" because "1" sorts before
    // "5".
    EXPECT_EQ(testi(d), (QStringList{u"Art. 12"_s, u"Art. 5"_s}));
    EXPECT_EQ(d.Text(), QString());
    // Unlike the code combos, this one accepts a text that is not in its list.
    d.Text(u"Delibera 4/2024"_s);
    EXPECT_EQ(d.Text(), u"Delibera 4/2024"_s);
    d.Clear();
    EXPECT_EQ(d.Text(), QString());
    // Keys are sent as a user would type them, so the widget is shown and given the focus first.
    d.show();
    d.combo()->setFocus();
    QTest::keyClicks(d.combo(), QString(60, u'a'));
    // Sixty letters are typed and the last ten are dropped.
    EXPECT_EQ(d.Text().size(), 50);
}

// Each suite needs its own line: a TEST_P suite without an instantiation has no parameter to run
// with. The fixed lists below do not use an entity database and are plain tests.
INSTANTIATE_TEST_SUITE_P(Kinds, ucoSerieTest, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Kinds, ucoIvaRegTest, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Kinds, ucoSepTest, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Kinds, ucoCodTest, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Kinds, ucoCollProfTest, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Kinds, ucoDeliberaTest, ::testing::Values(DbKind::File, DbKind::Server));

// --- fixed lists ---------------------------------------------------------------------

TEST(ucoStatoIA, CommitmentsOfferFourStatesAssessmentsTwo) {
    // Without a fixture, each of these tests has to make sure the application object exists before
    // it builds a widget.
    testing_app::assicuraApplicazione();
    ucoStatoIA s;
    s.Apri(0);
    EXPECT_EQ(testi(s), (QStringList{u"Prenotato"_s, u"Perfezionato"_s, u"Vincolato"_s, u"Provvisorio"_s}));
    s.Apri(1);
    EXPECT_EQ(testi(s), (QStringList{u"Prenotato"_s, u"Perfezionato"_s}));
    // "Prenotato" has an empty code, the same as no choice at all, so the code cannot tell the two
    // apart and the text has to be checked too.
    EXPECT_EQ(s.Codice(), QString());
    EXPECT_EQ(s.Text(), QString());
    s.combo()->setCurrentIndex(0);
    EXPECT_EQ(s.Codice(), QString());
    EXPECT_EQ(s.Text(), u"Prenotato"_s);
    // A lower-case "p" matches no state, so the choice stays where it was; "P" then moves it.
    s.Codice(u"p"_s);  // case counts
    EXPECT_EQ(s.Text(), u"Prenotato"_s);
    s.Codice(u"P"_s);
    EXPECT_EQ(s.Text(), u"Perfezionato"_s);
}

TEST(ucoCodECF, ReasonsOfTheYear) {
    testing_app::assicuraApplicazione();
    struct Caso {
        int anno;
        bool esclusione;
        QList<qint64> codici;
    };
    // The same two lists before and after the change of year: 2011 offers more reasons than 2012.
    // The comparison includes the order, so 13 has to come first among the inclusions.
    const Caso casi[] = {{2012, true, {2, 3, 4}},
                         {2011, true, {2, 3, 4, 5, 6, 12}},
                         {2012, false, {13}},
                         {2011, false, {13, 10, 11, 12}}};
    for (const Caso& k : casi) {
        // Set before Apri, which picks the reasons by the current year.
        Globale::Run().AnnoCorrente = k.anno;
        ucoCodECF c;
        c.Apri(k.esclusione);
        QList<qint64> codici;
        // Selects each row in turn, since Codice speaks of the chosen row.
        for (int r = 0; r < c.ListCount(); ++r) {
            c.combo()->setCurrentIndex(r);
            codici << c.Codice();
        }
        EXPECT_EQ(codici, k.codici) << k.anno << k.esclusione;
    }
    ucoCodECF c;
    c.Apri(false);
    c.Codice(13);
    EXPECT_EQ(c.Text(), u"Incluso: documento fiscale non fattura (Scontrino o Ricevuta Fiscale)"_s);
    // The year is shared by the whole program run; it is reset so that later tests do not inherit
    // 2011.
    Globale::AzzeraRun();
}

TEST(ucoEnti, TheOtherBodiesOfTheCatalogue) {
    testing_app::assicuraApplicazione();
    QTemporaryDir dir;
    const auto o = db::ConnectionOptions::sqlite(dir.filePath(u"Ditte.db"_s), true);
    RunState& r = Globale::Run();
    r.cnDitte = db::Connection::open(o);
    r.cnDitte->exec(u"CREATE TABLE Aziende (Codice INTEGER PRIMARY KEY, Descrizione TEXT)"_s);
    for (int k : {1, 2, 3})
        r.cnDitte->exec(u"INSERT INTO Aziende (Codice, Descrizione) VALUES (?, ?)"_s,
                        {k, u"Ente %1"_s.arg(k)});
    // Body 2 is the one in use, so it is left out of the list of the others.
    r.AziendaCorrente = 2;
    ucoEnti e;
    e.Apri();
    EXPECT_EQ(testi(e), (QStringList{u"Ente 1"_s, u"Ente 3"_s}));
    e.Codice(u"3"_s);
    EXPECT_EQ(e.Codice(), u"3"_s);
    // The current body is not in the list, so asking for it keeps "Ente 3" chosen.
    e.Codice(u"2"_s);
    EXPECT_EQ(e.Text(), u"Ente 3"_s);
    Globale::AzzeraRun();
}

}  // namespace
