// The commitment and assessment editor over an entity database of either kind:
// the bands of one record with its linked documents, the transfer banner, the
// cell rules and locks, the defaults of new rows, the recomputation after a
// written row, the availability pop-up and the opening of linked documents.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "budget/frmPrevImpAcc.h"
#include "charts/tests/EnteProva.h"
#include "commitments/DocumentoImpAcc.h"
#include "commitments/tests/ImpAccProva.h"
#include "commitments/ucoAccertamenti.h"
#include "commitments/ucoImpegni.h"
#include "common/db/TotaliCapitolo.h"
#include "common/run/Servizi.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "lookups/ServiziTabelleCodici.h"
#include "lookups/ucoStatoIA.h"
#include "shell/claAbilitazioni.h"
#include "updater/CreazioneDatabase.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using prova::euro;
using prova::v;

// Reads the cell through GridBuffer::amountOf, so a test compares an Amount with euro(...) and not
// the raw variant that the grid keeps in the cell.
Amount importo(const GridRow& r, const QString& k) {
    return GridBuffer::amountOf(r.value(k));
}

// Stands in for the journal window. Apri opens nothing and appends the number it was given, so a
// test can check both how many times a document was opened and which one, in order.
struct FinestraPrimaNotaDiProva : ServiziFinestraPrimaNota {
    QVector<int> aperte;
    void Apri(int NumReg) override { aperte << NumReg; }
};

// Common ground of the suites below, run once for each database kind. The helpers insert straight
// into the tables, past the editor's checks, so a test can build states that a save would refuse
// or recompute. What the editor does with them is then read from its grid, from the prompts or
// from the database.
class Editore : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        // Qt needs the application object before the first widget is built, and the tests create
        // their editors right after SetUp.
        testing_app::assicuraApplicazione();
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        RunState& r = Globale::Run();
        r.UtenteCorrente.FlAdmin = true;
        // The name is stored as the inserting user of a new header:
        // ANumberInUseKeepsTheNewRecordAsTyped reads "admin" back from InsUtente.
        r.UtenteCorrente.Nome = u"admin"_s;
        r.DbPath = run_.dir.filePath(u"Ditte.db"_s);
        // The Ditte database is SQLite whichever kind the test runs on; the kind parameter goes to
        // the entity database. The file has to be created before the plain open two statements
        // below, which is made without the extra argument that is passed here for a new file.
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(r.DbPath, true),
                                 u"Prova.2025!"_s);
        r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(r.DbPath));
        auto p = std::make_unique<Pickers>();
        // Answers with a description derived from the chapter it is asked for, so an expected text
        // can be worked out from the inserted row: chapter 1 gives "Spesa 1", chapter 5 gives
        // "Spesa 5". A test that sees the right text thus knows that the right chapter was passed.
        p->add(Conti::CercaPdcF, [](const QVariantMap& a) -> std::optional<QVariantMap> {
            return QVariantMap{{u"DescrizioneExt"_s, u"Spesa "_s + a.value(u"Capitolo"_s).toString()}};
        });
        // Same device for cost centres: code 2 gives "Centro 2".
        p->add(Conti::CercaCdC, [](const QVariantMap& a) -> std::optional<QVariantMap> {
            return QVariantMap{{u"DescrizioneExt"_s, u"Centro "_s + a.value(u"CdC1"_s).toString()}};
        });
        // Keeps the arguments of each search and returns whatever scelta holds at that moment, not
        // at SetUp. A test may therefore set its choice just before the click; until then the
        // answer is an empty optional, that is, nothing chosen.
        p->add(Conti::Ricerche, [this](const QVariantMap& a) -> std::optional<QVariantMap> {
            ricerche.push_back(a);
            return scelta;
        });
        Seams::setPickers(std::move(p));
    }
    // The search picker captured this fixture by pointer, so the pickers are dropped before the
    // fixture is destroyed. Left in place, a later search would write into a dead object.
    void TearDown() override { Seams::setPickers(nullptr); }
    db::Connection& c() { return ente_->c(); }

    // Writes a header alone, without rows. By default numRegRes and determinazione are null
    // variants and reach the table as NULL, which is a different case from 0: the banner test uses
    // both. Stato is not among the columns written, so a test that depends on it sets it with an
    // UPDATE afterwards.
    void testa(const QString& tabella, int anno, int num, const QDate& data, QVariant numRegRes = {},
               bool residuo = false, QVariant determinazione = {}) {
        c().exec(u"INSERT INTO "_s + tabella +
                     u" (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Descrizione, FlChiuso, Determinazione) "
                     u"VALUES (?, ?, ?, ?, ?, 'Testa', 0, ?)"_s,
                 {anno, num, numRegRes, residuo, data, determinazione});
    }
    // Writes one detail row on account 1.1.capitolo.1 with the amount in whole euros. The
    // liquidated or registered amount is stored as 0 even where the test adds linked documents, so
    // a later recomputation can be seen. Passing chapter 0 leaves the account incomplete, which
    // CellRulesAndLocks needs.
    void riga(const QString& tabella, int anno, int num, int prog, qint64 importo, const QDate& data,
              bool chiuso = false, int capitolo = 1) {
        // The table name decides the side: the commitment rows get type U and their own date and
        // amount columns, and any other name is treated as the assessment rows with type E.
        const bool imp = tabella == u"ImpegniRighe"_s;
        c().exec(u"INSERT INTO "_s + tabella +
                     u" (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "_s +
                     (imp ? u"DataImp, Impegnato, Liquidato"_s : u"DataAcc, Accertato, Registrato"_s) +
                     u", FlChiuso) VALUES (?, ?, ?, ?, 1, 1, ?, 1, ?, ?, 0, ?)"_s,
                 {anno, num, prog, imp ? u"U"_s : u"E"_s, capitolo, data, v(euro(importo)), chiuso});
        // Written by hand, as a bulk write: the chapter totals rebuilt.
        TotaliCapitolo::Ricostruisci(c());
    }
    // The year's forecast of chapter 1.1.capitolo of the side.
    void previsione(const QString& tipo, qint64 importo, int capitolo = 1) {
        // Uses the same title, category and item as riga, so a forecast and a row with the same
        // chapter meet on one account. The tests that save a row through the editor call this
        // first: the amount is what the availability check measures the row against.
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2025, ?, 1, 1, ?, 1, ?, 0)"_s,
            {tipo, capitolo, v(euro(importo))});
    }
    // Writes one journal entry whose single financial row points to commitment row (2025, impegno,
    // prog). The amount in the commitment row is not touched: it stays at the 0 that riga stored
    // until the editor recomputes it. The num values in one test must differ, since each call adds
    // a header with that number.
    void liquidazione(int num, int numDoc, int impegno, int prog, qint64 importo, int cliFor = 0) {
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (2025, ?, ?, 'Liq')"_s,
            {num, QDate(2025, 2, 1)});
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, NumDoc, Importo, CliFor, AnnoI, Impegno, "
            u"ProgressivoI) VALUES (2025, ?, 1, ?, ?, ?, 2025, ?, ?)"_s,
            {num, numDoc, v(euro(importo)), cliFor, impegno, prog});
    }

    // Members are destroyed in reverse order, so being declared first makes the run state outlive
    // the entity database and the service below it. Its directory also holds the Ditte file that
    // SetUp creates.
    testing_run::RunDiProva run_;
    std::unique_ptr<prova::EnteProva> ente_;
    std::vector<QVariantMap> ricerche;
    std::optional<QVariantMap> scelta;
    // Installed as the fixture is constructed, hence before SetUp and before any editor exists.
    Servizi::InUso<ServiziTabelle> tabelle_{std::make_shared<ServiziTabelleCodici>()};
};

// Tests of what the editor shows after it opens and after NumReg loads a record, for both sides.
// Records are built in the tables first, because the editor reads them when the number is set.
class CaricaImpegni : public Editore {
  protected:
    // A commitment of two rows: two liquidations and a payment order on the first,
    // a twin assessment row under the second, two cost-centre shares on the first.
    void documentoCompleto() {
        testa(u"Impegni"_s, 2025, 7, QDate(2025, 1, 10));
        riga(u"ImpegniRighe"_s, 2025, 7, 1, 1000, QDate(2025, 1, 10));
        riga(u"ImpegniRighe"_s, 2025, 7, 2, 500, QDate(2025, 1, 10));
        // The document numbers 1 and 2 differ from the journal numbers 31 and 32, so a test that
        // reads NumDoc cannot pass by finding the registration number instead.
        liquidazione(31, 1, 7, 1, 100);
        liquidazione(32, 2, 7, 1, 200);
        c().exec(
            u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, Descrizione) VALUES (2025, 1, 5, ?, 'M')"_s,
            {QDate(2025, 3, 1)});
        c().exec(
            u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, Importo, AnnoI, Impegno, ProgressivoI) "
            u"VALUES (2025, 1, 5, ?, 2025, 7, 1)"_s,
            {v(euro(150))});
        testa(u"Accertamenti"_s, 2025, 3, QDate(2025, 1, 12));
        riga(u"AccertamentiRighe"_s, 2025, 3, 1, 500, QDate(2025, 1, 12));
        // No WHERE is needed, as the assessment row just written is the only one in the table. The
        // link is stored on the assessment side alone, pointing to row 2 of commitment 7; the
        // commitment row holds nothing, and the editor still finds its twin.
        c().exec(u"UPDATE AccertamentiRighe SET PdGAnno = 2025, PdGNumReg = 7, PdGProgressivo = 2"_s);
        // Row 1 of 1000 gets shares of 300 on centre 1 and 200 on centre 2. Line number and centre
        // code are the same value, so the second share is expected to read "Centro 2".
        for (int r = 1; r <= 2; ++r)
            c().exec(
                u"INSERT INTO ImpegniRigheCdC (Anno, NumReg, Progressivo, Riga, CodCdC1, Importo) "
                u"VALUES (2025, 7, 1, ?, ?, ?)"_s,
                {r, r, v(euro(r == 1 ? 300 : 200))});
    }
};

// Loads the full document and walks down the bands: total row, detail rows, then the linked
// documents under the row they belong to. The second half reuses the same editor for a number that
// does not exist and for a load without cost centres, so it also covers what is left over from one
// load to the next.
TEST_P(CaricaImpegni, ShowsTheLinkedDocumentsUnderTheirRow) {
    documentoCompleto();
    // Set before the editor loads the record, since the load decides whether the shares and their
    // button appear. Further down the flag is turned off and the same number is loaded again to
    // see them go.
    Globale::Esercizio().GestCdC = true;
    ucoImpegni e;
    e.Apri();
    e.NumReg(7);
    GridModel& m = e.griglia()->model();
    ASSERT_EQ(m.topRowCount(), 1);
    GridRow t = m.topRow(0);
    EXPECT_EQ(t.value(u"Dettagli"_s), u"TOTALE"_s);
    const QVector<GridRow> righe = t.children(ucoImpAcc::Righe);
    ASSERT_EQ(righe.size(), 2);
    const QVector<GridRow> liq = righe[0].children(ucoImpAcc::PrimaNota);
    ASSERT_EQ(liq.size(), 2);
    EXPECT_EQ(liq[0].value(u"NumDoc"_s).toInt(), 1);
    EXPECT_EQ(liq[1].value(u"NumDoc"_s).toInt(), 2);
    EXPECT_EQ(m.band(ucoImpAcc::PrimaNota).caption, u"Liquidazioni collegate"_s);
    EXPECT_EQ(m.column(ucoImpAcc::PrimaNota, u"NumDoc"_s)->caption, u"N. Liq."_s);
    EXPECT_FALSE(m.columnHidden(ucoImpAcc::PrimaNota, u"NumDoc"_s));
    ASSERT_EQ(righe[0].children(ucoImpAcc::Ordini1).size(), 1);
    EXPECT_EQ(m.band(ucoImpAcc::Ordini1).caption, u"Mandati collegati"_s);
    EXPECT_EQ(importo(righe[0].children(ucoImpAcc::Ordini1)[0], u"Importo"_s), euro(150));
    EXPECT_TRUE(righe[1].children(ucoImpAcc::PrimaNota).isEmpty());
    const QVector<GridRow> gemelli = righe[1].children(ucoImpAcc::Gemelli);
    ASSERT_EQ(gemelli.size(), 1);
    EXPECT_EQ(m.band(ucoImpAcc::Gemelli).caption, u"Accertamenti (PdG) collegati"_s);
    EXPECT_EQ(gemelli[0].value(u"NumReg"_s).toInt(), 3);
    // The twin row was written on chapter 1, so its description is the one the picker double
    // builds from that chapter.
    EXPECT_EQ(gemelli[0].value(u"DesPdcF"_s), u"Spesa 1"_s);
    EXPECT_FALSE(e.griglia()->canEdit(gemelli[0], u"Accertato"_s));  // the twin band is read only
    const QVector<GridRow> quote = righe[0].children(ucoImpAcc::CentriCosto);
    ASSERT_EQ(quote.size(), 2);
    EXPECT_EQ(quote[1].value(u"DesCdC"_s), u"Centro 2"_s);
    EXPECT_FALSE(m.columnHidden(ucoImpAcc::Righe, u"CommandCdC"_s));
    // The header's totals from the stored rows; the linked rows lock the party.
    EXPECT_EQ(importo(t, u"Impegnato"_s), euro(1500));
    EXPECT_TRUE(t.isCellLocked(u"CliFor"_s));

    // A row being edited while no row is active is not the editor's edit mode.
    e.griglia()->clearActive();
    GridRow seconda = righe[1];
    ASSERT_EQ(seconda.write(u"Descrizione"_s, u"Altra"_s, GridWrite::WithEvents), GridWriteResult::Stored);
    EXPECT_FALSE(e.IsInEditMode());
    // Drops the pending description, so that no half-edited row is left when the next number is
    // loaded.
    e.griglia()->model().cancelRow(seconda);

    // A number that does not exist: an empty grid, the header fields as they were.
    e.NumReg(99);
    EXPECT_EQ(m.topRowCount(), 0);
    EXPECT_EQ(e.findChild<QLineEdit*>(u"txtDescrizione"_s)->text(), u"Testa"_s);

    // Without cost centres the shares and their button are not shown.
    Globale::Esercizio().GestCdC = false;
    e.NumReg(7);
    EXPECT_EQ(m.bandCount(), 6);
    EXPECT_TRUE(m.columnHidden(ucoImpAcc::Righe, u"CommandCdC"_s));
}

// Runs both editors through their common base. The database does hold records of both sides, so
// the empty grid comes from no number having been set and not from empty tables. The state control
// must also be switchable when no record is loaded.
TEST_P(CaricaImpegni, OpeningWithNoNumberShowsTheBandsAndNoRow) {
    documentoCompleto();
    for (const bool impegni : {true, false}) {
        std::unique_ptr<ucoImpAcc> e;
        if (impegni)
            e = std::make_unique<ucoImpegni>();
        else
            e = std::make_unique<ucoAccertamenti>();
        e->Apri();
        EXPECT_EQ(e->griglia()->model().bandCount(), 6);
        EXPECT_EQ(e->griglia()->model().topRowCount(), 0);
        EXPECT_EQ(e->NumReg(), 0);
        EXPECT_FALSE(e->IsInEditMode());
        e->CmbStatoEnabled(false);
        EXPECT_FALSE(e->CmbStatoEnabled());
    }
}

TEST_P(CaricaImpegni, TheBannerTellsACommitmentCarriedIntoTheNextYear) {
    Globale::Run().AnnoCorrente = 2024;
    testa(u"Impegni"_s, 2024, 7, QDate(2024, 3, 1));     // carried (NumRegRes empty: by its own number)
    testa(u"Impegni"_s, 2024, 8, QDate(2024, 3, 2), 0);  // NumRegRes 0: by its own number, not carried
    // The record in the following year that makes commitment 7 a carried one: it is flagged as a
    // residue and its NumRegRes is 7. Nothing in 2025 refers to 8, so the second header has no
    // counterpart and its banner stays hidden.
    testa(u"Impegni"_s, 2025, 40, QDate(2024, 3, 1), 7, true);
    riga(u"ImpegniRighe"_s, 2024, 7, 1, 100, QDate(2024, 3, 1));
    ucoImpegni e;
    e.Apri();
    e.NumReg(7);
    auto* banner = e.findChild<QLabel*>(u"lblResiduo"_s);
    ASSERT_TRUE(banner);
    // The editor is never shown here, and a child of an unshown window reports isVisible() as
    // false whatever its own state. isHidden() looks at the label's own flag, which is what the
    // editor sets.
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->text(), u"Impegno trasferito all'esercizio 2025!"_s);
    GridRow t = e.griglia()->model().topRow(0);
    // The picture on the total row follows the banner: present for 7, gone again once 8 is loaded.
    EXPECT_TRUE(t.mark(u"Dettagli"_s, u"Immagine"_s).isValid());
    e.NumReg(8);
    EXPECT_TRUE(banner->isHidden());
    EXPECT_FALSE(e.griglia()->model().topRow(0).mark(u"Dettagli"_s, u"Immagine"_s).isValid());
}

// Mirror of the commitment case. The journal link of an assessment lives in AnnoA, Accertamento
// and ProgressivoA, which the liquidazione helper does not fill, so the entry is inserted here by
// hand.
TEST_P(CaricaImpegni, TheAssessmentEditorShowsItsOwnBands) {
    testa(u"Accertamenti"_s, 2025, 3, QDate(2025, 1, 12));
    riga(u"AccertamentiRighe"_s, 2025, 3, 1, 500, QDate(2025, 1, 12));
    c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) VALUES (2025, 9, ?)"_s,
             {QDate(2025, 2, 1)});
    c().exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoA, Accertamento, ProgressivoA) "
        u"VALUES (2025, 9, 1, ?, 2025, 3, 1)"_s,
        {v(euro(80))});
    testa(u"Impegni"_s, 2025, 7, QDate(2025, 1, 10));
    riga(u"ImpegniRighe"_s, 2025, 7, 1, 500, QDate(2025, 1, 10));
    // Here the link is stored on the commitment row and points to assessment row (2025, 3, 1), the
    // reverse of documentoCompleto. Each editor finds its twins through the link kept on the
    // opposite side.
    c().exec(u"UPDATE ImpegniRighe SET PdGAnno = 2025, PdGNumReg = 3, PdGProgressivo = 1"_s);
    ucoAccertamenti e;
    e.Apri();
    e.NumReg(3);
    GridModel& m = e.griglia()->model();
    ASSERT_EQ(m.topRowCount(), 1);
    const QVector<GridRow> righe = m.topRow(0).children(ucoImpAcc::Righe);
    ASSERT_EQ(righe.size(), 1);
    EXPECT_EQ(m.band(ucoImpAcc::PrimaNota).caption, u"Prima Nota Finanziaria collegata"_s);
    // The same band serves both editors with another caption. The document number belongs to
    // liquidations, so the assessment editor hides the column that the commitment editor shows.
    EXPECT_TRUE(m.columnHidden(ucoImpAcc::PrimaNota, u"NumDoc"_s));
    EXPECT_EQ(m.band(ucoImpAcc::Ordini1).caption, u"Reversali collegate"_s);
    ASSERT_EQ(righe[0].children(ucoImpAcc::PrimaNota).size(), 1);
    ASSERT_EQ(righe[0].children(ucoImpAcc::Gemelli).size(), 1);
    EXPECT_EQ(m.band(ucoImpAcc::Gemelli).caption, u"Impegni (PdG) collegati"_s);
    EXPECT_EQ(importo(m.topRow(0), u"Accertato"_s), euro(500));
    // A number that does not exist: the assessment editor clears its fields first.
    e.NumReg(99);
    EXPECT_EQ(m.topRowCount(), 0);
    EXPECT_TRUE(e.findChild<QLineEdit*>(u"txtDescrizione"_s)->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, CaricaImpegni, SORVANE_BOTH_KINDS, KindName());

// Adds nothing to Editore. The separate name gives the grid tests a suite of their own with its
// own instantiation.
class GrigliaImpegni : public Editore {};

// Three records, each with a different reason to lock cells, checked against one table of expected
// answers. Records 1 and 2 use chapter 0, so their accounts are incomplete: the refusal on DesPdcF
// then comes from the closed row and from the determination, not from the rule that locks a
// complete account.
TEST_P(GrigliaImpegni, CellRulesAndLocks) {
    Globale::Esercizio().GestCdR = true;
    Globale::Esercizio().GestUPB = true;
    testa(u"Impegni"_s, 2025, 1, QDate(2025, 1, 10));
    riga(u"ImpegniRighe"_s, 2025, 1, 1, 100, QDate(2025, 1, 10), true, 0);  // closed
    testa(u"Impegni"_s, 2025, 2, QDate(2025, 1, 10), {}, false, 4);         // linked to a determination
    riga(u"ImpegniRighe"_s, 2025, 2, 1, 100, QDate(2025, 1, 10), false, 0);
    testa(u"Impegni"_s, 2025, 3, QDate(2024, 5, 10), 12, true);  // a residue
    riga(u"ImpegniRighe"_s, 2025, 3, 1, 100, QDate(2025, 1, 10));
    // The two rows of the residue differ in their date. Row 0, dated in 2025, refuses the earlier
    // years' amount, while row 1, dated 2024, accepts it.
    riga(u"ImpegniRighe"_s, 2025, 3, 2, 100, QDate(2024, 5, 10));
    ucoImpegni e;
    e.Apri();
    Grid& g = *e.griglia();
    // Loads the record again for each case and takes the row from the fresh grid, so no row handle
    // is kept across a change of number.
    auto rigaDi = [&](int numero, int i) {
        e.NumReg(numero);
        return g.model().topRow(0).children(ucoImpAcc::Righe)[i];
    };
    struct Caso {
        int numero, riga;
        const char* cella;
        bool modificabile;
    };
    // Each entry is record, row index, cell and whether it can be edited. Read by record: the
    // closed row keeps its description open; the row under a determination keeps date, amount and
    // description open; in the residue the account is locked because it is complete, while the
    // responsibility centre stays open.
    const Caso casi[] = {
        {1, 0, "DesPdcF", false},      {1, 0, "CodUPB", false},       {1, 0, "CodCdR", false},
        {1, 0, "Impegnato", false},    {1, 0, "DataImp", false},      {1, 0, "Descrizione", true},
        {2, 0, "DesPdcF", false},      {2, 0, "CodUPB", false},       {2, 0, "AnnoComp", false},
        {2, 0, "CodCdR", false},       {2, 0, "DeliberaRiga", false}, {2, 0, "DataImp", true},
        {2, 0, "Descrizione", true},   {2, 0, "Impegnato", true},     {3, 0, "LiquidatoPrec", false},
        {3, 1, "LiquidatoPrec", true}, {3, 0, "DesPdcF", false},      {3, 0, "CodCdR", true},
    };
    for (const Caso& k : casi) {
        GridRow r = rigaDi(k.numero, k.riga);
        EXPECT_EQ(g.canEdit(r, QString::fromLatin1(k.cella)), k.modificabile)
            << k.numero << "/" << k.riga << " " << k.cella;
    }
    // Driven by the determinations window the record's rows are open again.
    e.FlDeterminazioni = true;
    EXPECT_TRUE(g.canEdit(g.model().topRow(0).children(ucoImpAcc::Righe)[0], u"CodCdR"_s));
    e.FlDeterminazioni = false;
    // A residue shows the earlier years' amount beside a wider description.
    EXPECT_FALSE(g.model().columnHidden(ucoImpAcc::Righe, u"LiquidatoPrec"_s));
    // The loop ended on record 3, so the grid still has the residue's layout. Loading record 1
    // below must restore the hidden column, which shows that the layout is worked out again at
    // every load and not just once.
    EXPECT_EQ(g.model().column(ucoImpAcc::Righe, u"Descrizione"_s)->width, 60);
    e.NumReg(1);
    EXPECT_TRUE(g.model().columnHidden(ucoImpAcc::Righe, u"LiquidatoPrec"_s));
}

// Follows one account cell through its states: locked while the account is complete, open after
// Delete, closed to typed text, filled by the picker. A second row with a liquidation shows the
// case in which not even the picker may change the account.
TEST_P(GrigliaImpegni, TheAccountCellComesFromThePickerOnly) {
    testa(u"Impegni"_s, 2025, 1, QDate(2025, 1, 10));
    riga(u"ImpegniRighe"_s, 2025, 1, 1, 100, QDate(2025, 1, 10));
    riga(u"ImpegniRighe"_s, 2025, 1, 2, 100, QDate(2025, 1, 10));
    liquidazione(31, 1, 1, 2, 50);
    ucoImpegni e;
    e.Apri();
    e.NumReg(1);
    Grid& g = *e.griglia();
    GridRow r = g.model().topRow(0).children(ucoImpAcc::Righe)[0];
    EXPECT_EQ(r.value(u"DesPdcF"_s), u"Spesa 1"_s);
    EXPECT_FALSE(g.canEdit(r, u"DesPdcF"_s));  // a complete account
    g.setActiveCell(r, u"DesPdcF"_s);
    // The key is sent to the view, the way a user presses it. It works although canEdit has just
    // answered no: clearing a complete account is allowed, typing over it is not. The chapter goes
    // back to 0 along with the text.
    QTest::keyClick(g.view(), Qt::Key_Delete);
    EXPECT_EQ(r.value(u"Capitolo"_s).toInt(), 0);
    EXPECT_TRUE(r.value(u"DesPdcF"_s).toString().isEmpty());
    EXPECT_TRUE(g.canEdit(r, u"DesPdcF"_s));
    // The cell is open now, yet a text written by hand is refused, because a description alone
    // does not tell which account is meant.
    EXPECT_EQ(r.write(u"DesPdcF"_s, u"Scritta a mano"_s, GridWrite::WithEvents), GridWriteResult::Refused);

    // The picker of the side's accounts fills the account and locks the cell.
    scelta = QVariantMap{
        {u"Tipo"_s, u"U"_s}, {u"Titolo"_s, 2}, {u"Categoria"_s, 1}, {u"Capitolo"_s, 5}, {u"Voce"_s, 0}};
    g.events().clickCellButton(r, u"DesPdcF"_s);
    ASSERT_EQ(ricerche.size(), 1u);
    // The editor asks for an account search limited to its own side, hence type U.
    EXPECT_EQ(ricerche[0].value(u"HelpTipo"_s), u"PdcF"_s);
    EXPECT_EQ(ricerche[0].value(u"Tipo"_s), u"U"_s);
    EXPECT_EQ(r.value(u"Capitolo"_s).toInt(), 5);
    // The picker's answer held no description. The text is looked up from the new chapter 5
    // through the other picker double.
    EXPECT_EQ(r.value(u"DesPdcF"_s), u"Spesa 5"_s);
    // A row with a liquidation keeps its account: the picker does not open.
    GridRow liquidata = g.model().topRow(0).children(ucoImpAcc::Righe)[1];
    g.events().clickCellButton(liquidata, u"DesPdcF"_s);
    // Still the one search of the first row, so the click on the liquidated row did not reach the
    // picker.
    EXPECT_EQ(ricerche.size(), 1u);
}

TEST_P(GrigliaImpegni, NewRowsTakeTheirDefaults) {
    Globale::Esercizio().GestCdC = true;
    Globale::Esercizio().GestCdR = true;
    // A single responsibility centre in the table is what lets a new row take it without asking.
    // The unit added next belongs to the same centre, and the last part of the test uses that.
    c().exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (4, 'Unico')"_s);
    c().exec(u"INSERT INTO TabUPB (Codice, Descrizione, CodCdR) VALUES (9, 'Unità', 4)"_s);
    testa(u"Impegni"_s, 2025, 1, QDate(2025, 1, 10));
    riga(u"ImpegniRighe"_s, 2025, 1, 1, 1000, QDate(2025, 1, 10));
    for (int r = 1; r <= 2; ++r)
        c().exec(
            u"INSERT INTO ImpegniRigheCdC (Anno, NumReg, Progressivo, Riga, CodCdC1, Importo) "
            u"VALUES (2025, 1, 1, ?, 1, ?)"_s,
            {r, v(euro(r == 1 ? 300 : 200))});
    ucoImpegni e;
    e.Apri();
    e.NumReg(1);
    Grid& g = *e.griglia();
    GridRow t = g.model().topRow(0);
    GridRow r = t.children(ucoImpAcc::Righe)[0];
    // The button adds a share holding what is still to be divided: 1000 less 300 and 200 gives
    // 500. It takes the next line number, 3, and a tag that marks it as a new row.
    g.events().clickCellButton(r, u"CommandCdC"_s);
    const QVector<GridRow> quote = r.children(ucoImpAcc::CentriCosto);
    ASSERT_EQ(quote.size(), 3);
    EXPECT_EQ(importo(quote[2], u"Importo"_s), euro(500));
    EXPECT_EQ(quote[2].value(u"Riga"_s).toInt(), 3);
    EXPECT_EQ(quote[2].tag(), u"NuovaRiga"_s);
    // Abandons the proposed share before a detail row is added, as it is still an unsaved row.
    g.cancelActive();

    GridRow nuova = g.addRow(ucoImpAcc::Righe, t);
    EXPECT_EQ(nuova.value(u"CodCdR"_s).toInt(), 4);  // the only centre of the list
    EXPECT_EQ(nuova.value(u"FlChiuso"_s).toInt(), 0);
    (void)nuova.setValue(u"CodCdR"_s, QVariant());
    // The centre was emptied just before, so the 4 found next must come from the unit's own centre
    // and not from the default given when the row was added.
    EXPECT_EQ(nuova.write(u"CodUPB"_s, 9, GridWrite::WithEvents), GridWriteResult::Stored);
    EXPECT_EQ(nuova.value(u"CodCdR"_s).toInt(), 4);  // from the unit
}

// Saves one row and follows its effects: the liquidated amount is taken from the linked journal
// entries, the remaining amount is derived from it, and the header totals are added up again over
// both rows.
TEST_P(GrigliaImpegni, AWrittenRowStoresItsAmountsAndTheHeaderTotals) {
    testa(u"Impegni"_s, 2025, 1, QDate(2025, 1, 10));
    riga(u"ImpegniRighe"_s, 2025, 1, 1, 100, QDate(2025, 1, 10));
    riga(u"ImpegniRighe"_s, 2025, 1, 2, 40, QDate(2025, 1, 10));
    // The journal holds 60 for row 1 while the row itself still stores 0. The first check below
    // confirms that loading shows the stored value; the row save is what brings the two together.
    liquidazione(31, 1, 1, 1, 60);
    previsione(u"U"_s, 1000);
    ucoImpegni e;
    e.Apri();
    e.NumReg(1);
    Grid& g = *e.griglia();
    GridRow t = g.model().topRow(0);
    GridRow r = t.children(ucoImpAcc::Righe)[0];
    EXPECT_EQ(importo(r, u"Liquidato"_s), euro(0));  // as stored
    ASSERT_EQ(r.write(u"Impegnato"_s, v(euro(60)), GridWrite::WithEvents), GridWriteResult::Stored);
    // write changes the row in the grid and updateRow sends it to the database. The save
    // recomputes: liquidated 60, remaining 60 - 60 = 0, header 60 + 40 = 100, header liquidated
    // 60.
    ASSERT_TRUE(g.model().updateRow(r));
    auto q =
        c().query(u"SELECT Liquidato, FlChiuso FROM ImpegniRighe WHERE NumReg = 1 AND Progressivo = 1"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.amount(0), euro(60));
    EXPECT_EQ(importo(r, u"Liquidato"_s), euro(60));
    EXPECT_EQ(importo(r, u"ResiduoImpegnato"_s), euro(0));
    EXPECT_EQ(importo(t, u"Impegnato"_s), euro(100));
    EXPECT_EQ(importo(t, u"Liquidato"_s), euro(60));
}

// A row left in an editor whose commitment was saved elsewhere since the editor
// read it: refused with the engine's message, the user's value kept in the row,
// nothing written; read again, the row goes through.
TEST_P(GrigliaImpegni, ARowLeftInAStaleEditorIsRefused) {
    testa(u"Impegni"_s, 2025, 1, QDate(2025, 1, 10));
    riga(u"ImpegniRighe"_s, 2025, 1, 1, 100, QDate(2025, 1, 10));
    previsione(u"U"_s, 1000);
    ucoImpegni e;
    e.Apri();
    e.NumReg(1);
    // Plays the other workstation: it loads the same commitment after the editor did and saves it,
    // so the editor's copy is now the older one. Changing the header alone is enough to make a row
    // save stale.
    DocumentoImpAcc altrove(Lato::Impegni);
    ASSERT_TRUE(altrove.Carica(2025, 1));
    altrove.Testa.Descrizione = u"Altrove"_s;
    QString msg;
    ASSERT_TRUE(altrove.Salva(msg)) << msg.toStdString();
    // Reads the table at each call, past the editor, to tell what was written from what the grid
    // merely shows.
    const auto impegnato = [&] {
        return c().scalarAmount(u"SELECT Impegnato FROM ImpegniRighe WHERE NumReg = 1 AND Progressivo = 1"_s);
    };
    {
        UseScriptedPrompt p;
        Grid& g = *e.griglia();
        GridRow r = g.model().topRow(0).children(ucoImpAcc::Righe)[0];
        ASSERT_EQ(r.write(u"Impegnato"_s, v(euro(70)), GridWrite::WithEvents), GridWriteResult::Stored);
        EXPECT_FALSE(g.model().updateRow(r));
        EXPECT_TRUE(p->last().startsWith(u"Attenzione, l'impegno nr.1 è stato modificato da "_s))
            << p->texts().join(u" | "_s).toStdString();
        // After the refusal the two differ on purpose: the grid keeps the typed 70 so that the
        // user does not lose it, and the table keeps 100.
        EXPECT_EQ(importo(r, u"Impegnato"_s), euro(70));
        EXPECT_EQ(impegnato(), euro(100));
    }
    // Loading the number again brings the editor up to date. The row has to be fetched again as
    // well, because the load rebuilds the grid.
    e.NumReg(1);
    Grid& g = *e.griglia();
    GridRow r = g.model().topRow(0).children(ucoImpAcc::Righe)[0];
    ASSERT_EQ(r.write(u"Impegnato"_s, v(euro(70)), GridWrite::WithEvents), GridWriteResult::Stored);
    ASSERT_TRUE(g.model().updateRow(r));
    EXPECT_EQ(impegnato(), euro(70));
    // The accepted row save must leave the header text that was written elsewhere, and not put
    // back the one the editor had first read.
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Impegni WHERE NumReg = 1"_s).toString(), u"Altrove"_s);
}

// Chapters and dates are chosen to tell the rows apart: chapter 3 with its own date, chapter 4
// without a date, and a residue on chapter 1 that must not reach the pop-up.
TEST_P(GrigliaImpegni, TheAvailabilityPopUpFollowsTheAccountCell) {
    Globale::Ente().FlPrevImpAcc = true;
    testa(u"Impegni"_s, 2025, 1, QDate(2025, 1, 10));
    riga(u"ImpegniRighe"_s, 2025, 1, 1, 100, QDate(2025, 2, 20), false, 3);
    riga(u"ImpegniRighe"_s, 2025, 1, 2, 100, QDate(), false, 4);
    testa(u"Impegni"_s, 2025, 2, QDate(2024, 5, 10), {}, true);
    riga(u"ImpegniRighe"_s, 2025, 2, 1, 100, QDate(2024, 5, 10));
    ucoImpegni e;
    e.Apri();
    e.NumReg(1);
    Grid& g = *e.griglia();
    const QVector<GridRow> righe = g.model().topRow(0).children(ucoImpAcc::Righe);
    g.expand(g.model().topRow(0));
    g.setActiveCell(righe[0], u"DesPdcF"_s);
    // Returns the pop-up that is open at the moment, or null when there is none, as the end of the
    // test checks. Moving to another row updates this same window, so the pointer stays good for
    // the checks that follow.
    frmPrevImpAcc* p = frmPrevImpAcc::Caricata();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->Capitolo, 3);
    EXPECT_EQ(p->Descrizione, u"Spesa 3"_s);
    EXPECT_EQ(p->DataFin, u"20/02/2025"_s);
    g.setActiveCell(righe[1], u"DesPdcF"_s);
    EXPECT_EQ(p->Capitolo, 4);
    EXPECT_EQ(p->DataFin, u"10/01/2025"_s);  // the header's date
    // A residue's rows do not show it; a toolbar command closes it.
    e.NumReg(2);
    g.setActiveCell(g.model().topRow(0).children(ucoImpAcc::Righe)[0], u"DesPdcF"_s);
    // Had the pop-up followed the residue's row it would now show chapter 1.
    EXPECT_EQ(p->Capitolo, 4);
    e.ButtonClick(u"Salva"_s);
    // The pop-up is deleted later, through an event. No event loop runs in the test, so the
    // pending deletion has to be delivered by hand before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmPrevImpAcc::Caricata());
}

// The same double click is tried without and with a journal window service. The service is
// installed after the editor was opened, so the editor has to look it up at the moment of the
// click.
TEST_P(GrigliaImpegni, DoubleClickOpensTheLinkedDocument) {
    testa(u"Impegni"_s, 2025, 1, QDate(2025, 1, 10));
    riga(u"ImpegniRighe"_s, 2025, 1, 1, 100, QDate(2025, 1, 10));
    liquidazione(31, 1, 1, 1, 60);
    ucoImpegni e;
    e.Apri();
    e.NumReg(1);
    GridRow liq =
        e.griglia()->model().topRow(0).children(ucoImpAcc::Righe)[0].children(ucoImpAcc::PrimaNota)[0];
    {
        UseScriptedPrompt prompt;
        e.griglia()->events().doubleClickRow(liq);
        EXPECT_EQ(
            prompt->last(),
            u"Apertura della registrazione di prima nota: funzione non disponibile in questa versione."_s);
    }
    auto pn = std::make_shared<FinestraPrimaNotaDiProva>();
    Servizi::InUso<ServiziFinestraPrimaNota> uso(pn);
    e.griglia()->events().doubleClickRow(liq);
    // 31 is the number of the journal entry. The document number shown in the band is 1, and
    // opening with that would reach another registration.
    EXPECT_EQ(pn->aperte, QVector<int>{31});
}

// Row 1 carries a transfer mark from the member register and row 2 has a journal entry. The first
// is locked on its amount and marked there; the second can still be edited and has its mark on the
// registered amount.
TEST_P(GrigliaImpegni, AssessmentRowsFromTheRegisterKeepTheirAmount) {
    Globale::Ente().FlAggAlbo = true;
    testa(u"Accertamenti"_s, 2025, 3, QDate(2025, 1, 12));
    riga(u"AccertamentiRighe"_s, 2025, 3, 1, 500, QDate(2025, 1, 12));
    riga(u"AccertamentiRighe"_s, 2025, 3, 2, 90, QDate(2025, 1, 12));
    c().exec(u"UPDATE AccertamentiRighe SET Travaso = 'Albo2025' WHERE Progressivo = 1"_s);
    c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) VALUES (2025, 9, ?)"_s,
             {QDate(2025, 2, 1)});
    c().exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoA, Accertamento, ProgressivoA) "
        u"VALUES (2025, 9, 1, ?, 2025, 3, 2)"_s,
        {v(euro(90))});
    ucoAccertamenti e;
    e.Apri();
    e.NumReg(3);
    Grid& g = *e.griglia();
    const QVector<GridRow> righe = g.model().topRow(0).children(ucoImpAcc::Righe);
    ASSERT_EQ(righe.size(), 2);
    EXPECT_TRUE(righe[0].mark(u"Accertato"_s, u"Immagine"_s).isValid());
    EXPECT_FALSE(g.canEdit(righe[0], u"Accertato"_s));
    EXPECT_FALSE(g.canEdit(righe[0], u"RegistratoPrec"_s));
    // A row with a registration shows it on its registered amount, and keeps
    // the earlier years' amount unless the host allows it.
    EXPECT_FALSE(righe[1].mark(u"Accertato"_s, u"Immagine"_s).isValid());
    EXPECT_TRUE(righe[1].mark(u"Registrato"_s, u"Immagine"_s).isValid());
    EXPECT_TRUE(g.canEdit(righe[1], u"Accertato"_s));
    EXPECT_FALSE(g.canEdit(righe[1], u"RegistratoPrec"_s));
}

// A detail row typed at the keyboard: Tab from the description runs along the
// first line (Vincolato, Anno CE) and then on to the second, so the date and
// the amount typed after them land in their own cells, not in "Anno CE".
TEST_P(GrigliaImpegni, TabRunsAlongTheFirstLineThenTheSecond) {
    previsione(u"U"_s, 1000);
    testa(u"Impegni"_s, 2025, 1, QDate(2025, 1, 10));
    riga(u"ImpegniRighe"_s, 2025, 1, 1, 100, QDate(2025, 1, 10));
    ucoImpegni e;
    // This test sends key presses through the focused widget, so unlike the others it needs a
    // shown and active window. The expanded rows and the focus on the view, set below, serve the
    // same end.
    e.resize(1366, 600);
    e.show();
    QApplication::setActiveWindow(&e);
    e.Apri();
    e.NumReg(1);
    Grid& g = *e.griglia();
    g.view()->expandAll();
    GridRow r = g.model().topRow(0).children(ucoImpAcc::Righe)[0];
    UseScriptedPrompt p;
    g.setActiveCell(r, u"Descrizione"_s);
    g.view()->setFocus();
    QStringList visti;
    // Collects the column after each of the four presses, so a wrong order shows as one readable
    // difference between two lists.
    for (int i = 0; i < 4; ++i) {
        utente::premi(Qt::Key_Tab);
        visti << g.activeColumn();
    }
    EXPECT_EQ(visti, (QStringList{u"FlVincolato"_s, u"AnnoComp"_s, u"DataImp"_s, u"Impegnato"_s}));
    // One step back from the amount puts the cursor on the date, so that the date and the amount
    // can be typed one after the other with a single Tab between them.
    utente::premi(Qt::Key_Backtab);
    EXPECT_EQ(g.activeColumn(), u"DataImp"_s);
    utente::digita(u"20/01/2025"_s);
    utente::premi(Qt::Key_Tab);
    EXPECT_EQ(g.activeColumn(), u"Impegnato"_s);
    utente::digita(u"80"_s);
    utente::premi(Qt::Key_Return);
    EXPECT_EQ(r.value(u"DataImp"_s).toDate(), QDate(2025, 1, 20));
    EXPECT_EQ(importo(r, u"Impegnato"_s), euro(80));
    // The two cells passed on the first line must be as they were. A date or an amount that landed
    // one cell early would show up here.
    EXPECT_TRUE(r.value(u"AnnoComp"_s).isNull());
    EXPECT_FALSE(r.value(u"FlVincolato"_s).toBool());
}

INSTANTIATE_TEST_SUITE_P(Kinds, GrigliaImpegni, SORVANE_BOTH_KINDS, KindName());

}  // namespace

// --- header save ------------------------------------------------------------------

// The header fields of an editor, as the user fills them.
struct Campi {
    // Borrows the editor and does not own it, so it must not outlive it. The fields are found by
    // object name at each call, and findChild gives null for a name that no longer exists:
    // renaming a widget in the editor means changing it here too.
    ucoImpAcc& e;
    QLineEdit* numero() { return e.findChild<QLineEdit*>(u"txtNumReg"_s); }
    ucoData* data() { return e.findChild<ucoData*>(u"ucoDataReg"_s); }
    QCheckBox* residuo() { return e.findChild<QCheckBox*>(u"chkResiduo"_s); }
    ucoStatoIA* stato() { return e.findChild<ucoStatoIA*>(u"ucoStato"_s); }
    QLineEdit* descrizione() { return e.findChild<QLineEdit*>(u"txtDescrizione"_s); }
    // Starts a new record by the menu command of the editor's side, then fills date and state in
    // that order. An empty stato leaves the state as the command set it, which the residue test
    // needs. The parameters have the same names as two methods, hence the explicit this.
    void nuovo(const QString& data, const QString& stato = u"P"_s) {
        e.ButtonMenuClick(e.lato().commitments ? u"Impegno"_s : u"Accertamento"_s);
        this->data()->Text(data);
        if (!stato.isEmpty()) this->stato()->Codice(stato);
    }
};

// Tests of the toolbar's save on the header. The outcome is read in three places: FlSalva, the
// prompts shown and the rows found in the database.
class SalvaTesta : public Editore {
  protected:
    qint64 conta(const QString& sql) { return c().scalarInt(sql); }
};

TEST_P(SalvaTesta, MissingNumberAndDateAreListedOnBothSides) {
    for (const bool impegni : {true, false}) {
        std::unique_ptr<ucoImpAcc> e;
        if (impegni)
            e = std::make_unique<ucoImpegni>();
        else
            e = std::make_unique<ucoAccertamenti>();
        e->Apri();
        Campi f{*e};
        f.nuovo(QString());
        // The menu command has already proposed a number, so it must be removed to get the
        // missing-number error beside the missing date.
        f.numero()->clear();
        UseScriptedPrompt p;
        e->ButtonClick(u"Salva"_s);
        EXPECT_FALSE(e->FlSalva);
        // Both errors have to arrive in one prompt. The text is compared by its beginning, which
        // leaves room for further lines after these two.
        ASSERT_EQ(p->shown().size(), 1u);
        EXPECT_TRUE(
            p->last().startsWith(u"Attenzione, la riga contiene errori:\r\nmanca il Numero di "
                                 u"Registrazione\r\nmanca la Data di Registrazione\r\n"_s))
            << p->last().toStdString();
    }
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Impegni"_s) + conta(u"SELECT COUNT(*) FROM Accertamenti"_s), 0);
}

// Tries the two days around the limit. With 2025 as the current year, 01/01/2025 is refused and
// 31/12/2024 is accepted.
TEST_P(SalvaTesta, ANewResidueMustBeDatedInAnEarlierYear) {
    ucoImpegni e;
    e.Apri();
    Campi f{e};
    f.nuovo(u"01/01/2025"_s, {});
    // click() acts as the user does and emits clicked, which setChecked would not. The editor
    // answers by setting the state to P and locking it, although no state was given when the
    // record was started.
    f.residuo()->click();
    EXPECT_EQ(f.stato()->Codice(), u"P"_s);
    EXPECT_FALSE(f.stato()->Enabled());
    UseScriptedPrompt p;
    e.ButtonClick(u"Salva"_s);
    EXPECT_FALSE(e.FlSalva);
    EXPECT_TRUE(p->last().contains(u"La data dell'Impegno residuo"_s)) << p->last().toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Impegni"_s), 0);
    f.data()->Text(u"31/12/2024"_s);
    e.ButtonClick(u"Salva"_s);
    EXPECT_TRUE(e.FlSalva);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Impegni WHERE FlResiduo <> 0 AND Stato = 'P'"_s), 1);
}

// A refused insert must leave the editor able to try again: same text, same number, empty grid.
// The second attempt with a free number then has to insert a record, not update commitment 5.
TEST_P(SalvaTesta, ANumberInUseKeepsTheNewRecordAsTyped) {
    testa(u"Impegni"_s, 2025, 5, QDate(2025, 1, 10));
    ucoImpegni e;
    e.Apri();
    Campi f{e};
    f.nuovo(u"15/01/2025"_s);
    EXPECT_EQ(f.numero()->text(), u"6"_s);  // the highest number + 1
    f.numero()->setText(u"5"_s);
    f.descrizione()->setText(u"Nuovo"_s);
    UseScriptedPrompt p;
    e.ButtonClick(u"Salva"_s);
    EXPECT_FALSE(e.FlSalva);
    EXPECT_EQ(p->last(), u"Attenzione: Numero di Registrazione già inserita!"_s);
    EXPECT_EQ(f.descrizione()->text(), u"Nuovo"_s);
    EXPECT_EQ(f.numero()->text(), u"5"_s);
    EXPECT_EQ(e.griglia()->model().topRowCount(), 0);
    // Still a new record: another number inserts it and the grid shows it.
    f.numero()->setText(u"9"_s);
    e.ButtonClick(u"Salva"_s);
    EXPECT_TRUE(e.FlSalva);
    auto q = c().query(u"SELECT Descrizione, Stato, InsUtente, DataReg FROM Impegni WHERE NumReg = 9"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"Nuovo"_s);
    EXPECT_EQ(q.value(1).toString(), u"P"_s);
    EXPECT_EQ(q.value(2).toString(), u"admin"_s);
    EXPECT_EQ(q.value(3).toDate(), QDate(2025, 1, 15));
    ASSERT_EQ(e.griglia()->model().topRowCount(), 1);
    EXPECT_EQ(e.NumReg(), 9);
}

// Another workstation takes the proposed number and holds it a moment: the
// editor's save of the new header, with a pause between its number and its
// insert, waits and takes the following number, with no refusal.
TEST_P(SalvaTesta, ANewHeaderSavedWhileAnotherSessionHoldsTheProposedNumber) {
    // The highest number is 5, so the editor proposes 6, and that is the number the other session
    // is about to take.
    testa(u"Impegni"_s, 2025, 5, QDate(2025, 1, 10));
    ucoImpegni e;
    e.Apri();
    Campi f{e};
    f.nuovo(u"15/01/2025"_s);
    ASSERT_EQ(f.numero()->text(), u"6"_s);
    // A copy of the options lets the second session open a connection of its own. Sharing the
    // editor's connection would put both saves in one session and there would be nothing to wait
    // for.
    const db::ConnectionOptions opzioni = c().options();
    // Written by one thread and read by the other, so it has to be atomic.
    std::atomic<bool> preso{false};
    std::thread sessione([&] {
        auto cn = db::Connection::open(opzioni);
        DocumentoImpAcc d(Lato::Impegni, cn.get());
        d.Testa.DataReg = QDate(2025, 1, 12);
        // The explicit transaction keeps the save uncommitted: number 6 is taken but held. The
        // flag is raised only after the save, and the commit follows 300 ms later, which gives the
        // editor time to start its own save in between. The check on the save does not end the
        // thread, so the flag is raised even if it fails and the main thread does not wait for
        // ever.
        db::Transaction t(*cn);
        QString msg;
        EXPECT_TRUE(d.Salva(msg)) << msg.toStdString();
        preso = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        t.commit();
    });
    while (!preso) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The pause is a static setting shared by all documents. It is set once the other session has
    // its number, so it applies to the editor's save, and it is put back to 0 after the join for
    // the tests that follow.
    DocumentoImpAcc::ImpostaPausaDopoNumero(5);
    UseScriptedPrompt p;
    e.ButtonClick(u"Salva"_s);
    sessione.join();
    DocumentoImpAcc::ImpostaPausaDopoNumero(0);
    EXPECT_TRUE(e.FlSalva) << p->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(e.NumReg(), 7);
    EXPECT_EQ(f.numero()->text(), u"7"_s);
    // The dates tell who got which number: the 12th is the other session's record, the 15th the
    // editor's.
    EXPECT_EQ(c().scalar(u"SELECT DataReg FROM Impegni WHERE NumReg = 6"_s).toDate(), QDate(2025, 1, 12));
    EXPECT_EQ(c().scalar(u"SELECT DataReg FROM Impegni WHERE NumReg = 7"_s).toDate(), QDate(2025, 1, 15));
}

// The editor's header save refuses a commitment saved at another workstation
// since the editor read it, nothing written; its own saves follow one another.
TEST_P(SalvaTesta, AHeaderSavedElsewhereSinceTheEditorReadItIsRefused) {
    testa(u"Impegni"_s, 2025, 5, QDate(2025, 1, 10));
    c().exec(u"UPDATE Impegni SET Stato = 'P' WHERE NumReg = 5"_s);
    ucoImpegni e;
    e.Apri();
    e.NumReg(5);
    Campi f{e};
    UseScriptedPrompt p;
    // Two saves in a row without reloading. After the first one the editor must take its own save
    // as the latest known, or the second would be refused as if somebody else had written.
    for (const QString& testo : {u"Prima"_s, u"Seconda"_s}) {
        f.descrizione()->setText(testo);
        e.ButtonClick(u"Salva"_s);
        EXPECT_TRUE(e.FlSalva) << p->texts().join(u" | "_s).toStdString();
    }
    DocumentoImpAcc altrove(Lato::Impegni);
    ASSERT_TRUE(altrove.Carica(2025, 5));
    altrove.Testa.Descrizione = u"Altrove"_s;
    QString msg;
    ASSERT_TRUE(altrove.Salva(msg)) << msg.toStdString();
    f.descrizione()->setText(u"Terza"_s);
    // Counted beforehand so that the refusal can be checked to show exactly one more prompt.
    const size_t mostrati = p->shown().size();
    e.ButtonClick(u"Salva"_s);
    EXPECT_FALSE(e.FlSalva);
    ASSERT_EQ(p->shown().size(), mostrati + 1);
    EXPECT_TRUE(p->last().contains(u"nr.5"_s)) << p->last().toStdString();
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Impegni WHERE NumReg = 5"_s).toString(), u"Altrove"_s);
    // Read again, the editor saves it.
    e.NumReg(5);
    f.descrizione()->setText(u"Terza"_s);
    e.ButtonClick(u"Salva"_s);
    EXPECT_TRUE(e.FlSalva) << p->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Impegni WHERE NumReg = 5"_s).toString(), u"Terza"_s);
}

// Provisional commitments, state X, have negative numbers. The test goes on from the last case of
// the table, whose records -1, -2 and 3 are still there when the loop ends, so the later numbers
// depend on the order of the cases.
TEST_P(SalvaTesta, ProvisionalCommitmentsCountDownBelowEveryNumber) {
    struct Caso {
        QVector<int> numeri;
        int proposto;
    };
    // The proposal is one below the lowest negative number, or -1 when there is none. For -1, -2
    // and 3 the lowest is -2, which gives -3; for 5 and 6 the positive numbers do not count and
    // the answer is -1.
    const Caso casi[] = {{{1, 2}, -1}, {{}, -1}, {{5, 6}, -1}, {{-1, -2, 3}, -3}};
    for (const Caso& k : casi) {
        c().exec(u"DELETE FROM Impegni"_s);
        for (int n : k.numeri) testa(u"Impegni"_s, 2025, n, QDate(2025, 1, 10));
        ucoImpegni e;
        e.Apri();
        Campi f{e};
        f.nuovo(u"15/01/2025"_s, u"X"_s);
        EXPECT_EQ(f.numero()->text().toInt(), k.proposto) << k.numeri.size();
    }
    // Saved as perfected it takes the year's highest number + 1.
    ucoImpegni e;
    e.Apri();
    Campi f{e};
    f.nuovo(u"15/01/2025"_s, u"X"_s);
    f.stato()->Codice(u"P"_s);
    // Changing the state does not change the number on screen. It is replaced during the save: the
    // highest is 3, so the record is stored as 4 and the two older negative ones remain.
    EXPECT_EQ(f.numero()->text().toInt(), -3);
    e.ButtonClick(u"Salva"_s);
    EXPECT_TRUE(e.FlSalva);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Impegni WHERE NumReg = 4 AND Stato = 'P'"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Impegni WHERE NumReg < 0"_s), 2);

    // A saved provisional commitment leaves the state with its rows renumbered.
    riga(u"ImpegniRighe"_s, 2025, -2, 1, 100, QDate(2025, 1, 10));
    // The record now has a row, and the save that renumbers it needs an available amount on the
    // row's chapter.
    previsione(u"U"_s, 1000);
    e.NumReg(-2);
    f.stato()->Codice(u"P"_s);
    e.ButtonClick(u"Salva"_s);
    EXPECT_TRUE(e.FlSalva);
    // Row and header must move together from -2 to 5, the highest number 4 plus one. A row left
    // under the old number would have lost its header.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ImpegniRighe WHERE NumReg = 5"_s), 1);
    EXPECT_EQ(e.NumReg(), 5);

    // A saved commitment cannot become provisional.
    c().exec(u"UPDATE Impegni SET Stato = 'V' WHERE NumReg = 3"_s);
    testa(u"Impegni"_s, 2025, 12, QDate(2025, 1, 10));
    c().exec(u"UPDATE Impegni SET Stato = 'V' WHERE NumReg = 12"_s);
    e.NumReg(12);
    EXPECT_EQ(f.stato()->Codice(), u"V"_s);
    UseScriptedPrompt p;
    f.stato()->Codice(u"X"_s);
    // The refusal comes as soon as the state is chosen, without a save. The field goes back to V
    // and the number stays 12.
    EXPECT_EQ(p->last(), u"Operazione non consentita su impegni esistenti!"_s);
    EXPECT_EQ(f.stato()->Codice(), u"V"_s);
    EXPECT_EQ(f.numero()->text(), u"12"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SalvaTesta, SORVANE_BOTH_KINDS, KindName());

// --- row checks -------------------------------------------------------------------

class ControllaRiga : public Editore {
  protected:
    // Record 1 of the side with one row of 100 on chapter 1, opened in its editor.
    template <typename E>
    GridRow apri(E& e, qint64 importoRiga = 100) {
        // The side is taken from the editor itself, so one helper serves both. It writes no
        // forecast: a test that expects the row to be saved has to call previsione first, on the
        // type of that side.
        const bool imp = e.lato().commitments;
        testa(imp ? u"Impegni"_s : u"Accertamenti"_s, 2025, 1, QDate(2025, 1, 10));
        riga(imp ? u"ImpegniRighe"_s : u"AccertamentiRighe"_s, 2025, 1, 1, importoRiga, QDate(2025, 1, 10));
        e.Apri();
        e.NumReg(1);
        return e.griglia()->model().topRow(0).children(ucoImpAcc::Righe)[0];
    }
};

TEST_P(ControllaRiga, CompetenceYearOfACommitmentRow) {
    previsione(u"U"_s, 1000);
    ucoImpegni e;
    GridRow r = apri(e);
    Campi f{e};
    UseScriptedPrompt p;
    (void)r.setValue(u"AnnoComp"_s, 2025);
    // The current year is refused as a competence year, while the next one, 2026, is accepted
    // below. The refused value is also removed from the row, so the user does not find it there at
    // the next attempt.
    EXPECT_FALSE(e.griglia()->model().updateRow(r));
    EXPECT_FALSE(e.FlSalva);
    EXPECT_EQ(p->last(), u"Attenzione, la riga contiene errori:\r\nAnno di competenza errato!\r\n"_s);
    EXPECT_TRUE(r.value(u"AnnoComp"_s).isNull());
    (void)r.setValue(u"AnnoComp"_s, 2026);
    EXPECT_TRUE(e.griglia()->model().updateRow(r));
    EXPECT_TRUE(e.FlSalva);
    // The header was inserted without a state, so the P found here was supplied by the editor.
    EXPECT_EQ(f.stato()->Codice(), u"P"_s);
}

// The two sides treat a zero amount differently: on a commitment it is a question that the user
// may answer with Yes, on an assessment it is an error. The forecasts are there so that
// availability is not the reason for a refusal.
TEST_P(ControllaRiga, ZeroAmounts) {
    previsione(u"U"_s, 1000);
    previsione(u"E"_s, 1000);
    {
        ucoImpegni e;
        GridRow r = apri(e);
        UseScriptedPrompt p;
        p->answer(Answer::No);
        (void)r.setValue(u"Impegnato"_s, QVariant::fromValue(Amount()));
        EXPECT_FALSE(e.griglia()->model().updateRow(r));
        EXPECT_EQ(p->last(), u"Confermi l'importo impegnato pari a zero?"_s);
        p->answer(Answer::Yes);
        EXPECT_TRUE(e.griglia()->model().updateRow(r));
    }
    ucoAccertamenti e;
    GridRow r = apri(e);
    UseScriptedPrompt p;
    (void)r.setValue(u"Accertato"_s, QVariant::fromValue(Amount()));
    EXPECT_FALSE(e.griglia()->model().updateRow(r));
    EXPECT_EQ(p->last(), u"Attenzione, la riga contiene errori:\r\nManca l'importo Accertato\r\n"_s);
}

// Forecast 120 with a row that already holds 100. The row's own 100 counts as free while it is
// being changed, so 110 fits and 150 does not. If it did not count, 20 would be left and 110 would
// be refused too.
TEST_P(ControllaRiga, AnExcessRefusesACommitmentAndAsksOnAnAssessment) {
    previsione(u"U"_s, 120);
    previsione(u"E"_s, 120);
    {
        ucoImpegni e;
        GridRow r = apri(e);
        UseScriptedPrompt p;
        (void)r.setValue(u"Impegnato"_s, v(euro(150)));
        EXPECT_FALSE(e.griglia()->model().updateRow(r));
        EXPECT_TRUE(p->last().startsWith(
            u"Attenzione, la riga contiene errori:\r\nL'importo inserito è superiore al residuo disponibile"_s))
            << p->last().toStdString();
        // Within the availability the amount held before counts.
        (void)r.setValue(u"Impegnato"_s, v(euro(110)));
        EXPECT_TRUE(e.griglia()->model().updateRow(r));
    }
    ucoAccertamenti e;
    GridRow r = apri(e);
    UseScriptedPrompt p;
    // One answer for each of the two attempts: No leaves the row unsaved, Yes stores the 150
    // although it exceeds the forecast.
    p->answer(Answer::No).answer(Answer::Yes);
    (void)r.setValue(u"Accertato"_s, v(euro(150)));
    EXPECT_FALSE(e.griglia()->model().updateRow(r));
    EXPECT_TRUE(p->last().startsWith(u"L'importo inserito è superiore al residuo disponibile"_s));
    EXPECT_TRUE(p->last().endsWith(u"\r\nConfermi?"_s));
    EXPECT_FALSE(e.FlSalva);
    EXPECT_TRUE(e.griglia()->model().updateRow(r));
    EXPECT_EQ(c().scalarAmount(u"SELECT Accertato FROM AccertamentiRighe"_s), euro(150));
}

// The row keeps its 100 and moves to chapter 2, where 50 is forecast. What it held before was on
// chapter 1 and frees nothing on the new one, so the whole 100 is measured against 50.
TEST_P(ControllaRiga, ARowMovedToAnotherChapterIsCheckedInFull) {
    previsione(u"U"_s, 1000);
    previsione(u"U"_s, 50, 2);
    ucoImpegni e;
    GridRow r = apri(e);
    UseScriptedPrompt p;
    (void)r.setValue(u"Capitolo"_s, 2);
    EXPECT_FALSE(e.griglia()->model().updateRow(r));
    EXPECT_TRUE(p->last().contains(u"superiore al residuo disponibile"_s)) << p->last().toStdString();
}

TEST_P(ControllaRiga, ACostCentreShareAboveItsRow) {
    Globale::Esercizio().GestCdC = true;
    previsione(u"U"_s, 1000);
    ucoImpegni e;
    GridRow r = apri(e);
    // Lets the editor create the share the usual way. Its amount is then replaced: 150 exceeds the
    // row's 100 and is refused, 60 is within it and is saved.
    e.griglia()->events().clickCellButton(r, u"CommandCdC"_s);
    GridRow quota = r.children(ucoImpAcc::CentriCosto)[0];
    (void)quota.setValue(u"CodCdC1"_s, 1);
    (void)quota.setValue(u"DesCdC"_s, u"Centro 1"_s);
    (void)quota.setValue(u"Importo"_s, v(euro(150)));
    UseScriptedPrompt p;
    EXPECT_FALSE(e.griglia()->model().updateRow(quota));
    EXPECT_EQ(p->last(), u"Attenzione, la riga contiene errori:\r\nImporto del Centro di Costo errato\r\n"_s);
    (void)quota.setValue(u"Importo"_s, v(euro(60)));
    EXPECT_TRUE(e.griglia()->model().updateRow(quota));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControllaRiga, SORVANE_BOTH_KINDS, KindName());

// --- deletion -------------------------------------------------------------------

class EliminaRegistrazione : public Editore {
  protected:
    qint64 conta(const QString& sql) { return c().scalarInt(sql); }
    // Links commitment row (numImp, progImp) and assessment row (numAcc, progAcc) as twins.
    void gemelli(int numImp, int progImp, int numAcc, int progAcc) {
        // Writes the link on both rows, each pointing to the other, so a deletion can be started
        // from either side. The counts in the tests below show whether both ends were cleared.
        c().exec(
            u"UPDATE ImpegniRighe SET PdGAnno = 2025, PdGNumReg = ?, PdGProgressivo = ? WHERE NumReg = ? "
            u"AND Progressivo = ?"_s,
            {numAcc, progAcc, numImp, progImp});
        c().exec(
            u"UPDATE AccertamentiRighe SET PdGAnno = 2025, PdGNumReg = ?, PdGProgressivo = ? WHERE "
            u"NumReg = ? AND Progressivo = ?"_s,
            {numImp, progImp, numAcc, progAcc});
    }
    // The journal amount is 0: for a deletion it is the existence of the link that counts, not a
    // sum.
    void registraAccertamento(int numPN, int acc, int prog) {
        c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) VALUES (2025, ?, ?)"_s,
                 {numPN, QDate(2025, 2, 1)});
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoA, Accertamento, ProgressivoA) "
            u"VALUES (2025, ?, 1, 0, 2025, ?, ?)"_s,
            {numPN, acc, prog});
    }
    // The Elimina command acts on the active row. The row is taken from the grid at each call,
    // since the grid may have been reloaded since the last one.
    GridRow rigaAttiva(ucoImpAcc& e, int i) {
        GridRow r = e.griglia()->model().topRow(0).children(ucoImpAcc::Righe)[i];
        e.griglia()->setActiveCell(r);
        return r;
    }
};

// Row 1 is linked to a liquidation and row 2 to a payment order, each enough by itself to keep the
// row. With the header active the command aims at the whole commitment, and the message changes
// accordingly.
TEST_P(EliminaRegistrazione, ARowWithLinkedDocumentsStays) {
    testa(u"Impegni"_s, 2025, 1, QDate(2025, 1, 10));
    riga(u"ImpegniRighe"_s, 2025, 1, 1, 100, QDate(2025, 1, 10));
    riga(u"ImpegniRighe"_s, 2025, 1, 2, 100, QDate(2025, 1, 10));
    liquidazione(31, 1, 1, 1, 60);
    c().exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg) VALUES (2025, 1, 5, ?)"_s,
             {QDate(2025, 3, 1)});
    c().exec(
        u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, Importo, AnnoI, Impegno, ProgressivoI) "
        u"VALUES (2025, 1, 5, 0, 2025, 1, 2)"_s);
    ucoImpegni e;
    e.Apri();
    e.NumReg(1);
    for (int i : {0, 1}) {  // a liquidation; a payment order only
        UseScriptedPrompt p;
        rigaAttiva(e, i);
        e.ButtonClick(u"Elimina"_s);
        EXPECT_EQ(p->last(), u"La riga contiene riferimenti ad altri documenti, impossibile cancellarla!"_s);
    }
    {
        UseScriptedPrompt p;
        e.griglia()->setActiveCell(e.griglia()->model().topRow(0));
        e.ButtonClick(u"Elimina"_s);
        EXPECT_EQ(p->last(),
                  u"L'Impegno contiene riferimenti ad altri documenti, impossibile cancellarlo!"_s);
    }
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ImpegniRighe"_s), 2);
}

TEST_P(EliminaRegistrazione, TheTwinOfADeletedRow) {
    // Both answers about the twin. The tables are emptied at the start of each turn, since the
    // previous one has removed a different set of records.
    for (const bool anche : {true, false}) {
        c().exec(u"DELETE FROM ImpegniRighe"_s);
        c().exec(u"DELETE FROM AccertamentiRighe"_s);
        c().exec(u"DELETE FROM Impegni"_s);
        c().exec(u"DELETE FROM Accertamenti"_s);
        testa(u"Impegni"_s, 2025, 1, QDate(2025, 1, 10));
        riga(u"ImpegniRighe"_s, 2025, 1, 1, 100, QDate(2025, 1, 10));
        riga(u"ImpegniRighe"_s, 2025, 1, 2, 100, QDate(2025, 1, 10));
        testa(u"Accertamenti"_s, 2025, 4, QDate(2025, 1, 10));
        riga(u"AccertamentiRighe"_s, 2025, 4, 1, 100, QDate(2025, 1, 10));
        gemelli(1, 2, 4, 1);
        ucoImpegni e;
        e.Apri();
        e.NumReg(1);
        rigaAttiva(e, 1);
        UseScriptedPrompt p;
        // First the confirmation for the row, then the question about the twin. The order matters,
        // because the answers are used up in the order they were queued.
        p->answer(Answer::Yes).answer(anche ? Answer::Yes : Answer::No);
        e.ButtonClick(u"Elimina"_s);
        EXPECT_EQ(p->texts(),
                  (QStringList{u"Confermi l'eliminazione della riga di dettaglio?"_s,
                               u"L'impegno è collegato all'accertamento n. 4 .\r\nEliminare anche "
                               u"l'accertamento?"_s}));
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ImpegniRighe"_s), 1);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM AccertamentiRighe"_s), anche ? 0 : 1);
        // The assessment had a single row. When that goes with its twin, the header left without
        // rows goes as well.
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Accertamenti"_s), anche ? 0 : 1);
        if (!anche) {
            // If the twin is kept, its link must be cleared, or it would point to a commitment row
            // that no longer exists.
            EXPECT_EQ(
                conta(u"SELECT COUNT(*) FROM AccertamentiRighe WHERE PdGAnno IS NULL AND PdGNumReg IS NULL "
                      u"AND PdGProgressivo IS NULL"_s),
                1);
        }
        // The total on screen follows the deletion: of the two rows of 100 one is left.
        EXPECT_EQ(importo(e.griglia()->model().topRow(0), u"Impegnato"_s), euro(100));
    }
}

TEST_P(EliminaRegistrazione, ATwinInTheJournalKeepsEverything) {
    testa(u"Impegni"_s, 2025, 1, QDate(2025, 1, 10));
    riga(u"ImpegniRighe"_s, 2025, 1, 1, 100, QDate(2025, 1, 10));
    testa(u"Accertamenti"_s, 2025, 4, QDate(2025, 1, 10));
    riga(u"AccertamentiRighe"_s, 2025, 4, 1, 100, QDate(2025, 1, 10));
    gemelli(1, 1, 4, 1);
    registraAccertamento(40, 4, 1);
    ucoImpegni e;
    e.Apri();
    e.NumReg(1);
    // The same refusal has to hold for the single row and for the whole commitment. The first
    // attempt must leave everything in place, or the second would have nothing to work on.
    for (const bool intero : {false, true}) {
        if (intero)
            e.griglia()->setActiveCell(e.griglia()->model().topRow(0));
        else
            rigaAttiva(e, 0);
        UseScriptedPrompt p;
        p->answer(Answer::Yes).answer(Answer::Yes);
        e.ButtonClick(u"Elimina"_s);
        EXPECT_EQ(
            p->last(),
            u"Attenzione, l'accertamento n. 4 è collegato alla prima nota e non può essere eliminato!"_s);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ImpegniRighe"_s) + conta(u"SELECT COUNT(*) FROM Impegni"_s),
                  2);
        // The refusal must also leave the link between the twins, not just the records.
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM AccertamentiRighe WHERE PdGNumReg = 1"_s), 1);
    }
}

TEST_P(EliminaRegistrazione, AnAssessmentFromTheMemberRegister) {
    // The register: fee 5 due, fee 6 paid (payment 9 linked to it).
    QTemporaryDir dir;
    const QString percorso = dir.filePath(u"Albo.db"_s);
    {
        auto a = db::Connection::open(db::ConnectionOptions::sqlite(percorso, true));
        a->exec(u"CREATE TABLE quote_dovute (progressivo INTEGER PRIMARY KEY)"_s);
        a->exec(u"CREATE TABLE quote_pagate (progressivo INTEGER PRIMARY KEY, link_dovuto INTEGER)"_s);
        a->exec(u"INSERT INTO quote_dovute (progressivo) VALUES (5), (6)"_s);
        a->exec(u"INSERT INTO quote_pagate (progressivo, link_dovuto) VALUES (9, 6)"_s);
    }
    // Opens the register file anew at each call, so the count is what is stored there and no
    // connection stays open while the editor writes to the same file.
    const auto quote = [&] {
        return db::Connection::open(db::ConnectionOptions::sqlite(percorso))
            ->scalarInt(u"SELECT COUNT(*) FROM quote_dovute"_s);
    };
    Globale::Ente().FlAggAlbo = true;
    Globale::Ente().DbAlboPath = percorso;
    // Restores the assessment with two rows, the first marked with the given transfer code. The
    // number at the end of the code is that of the fee in the register: 5 is due, 6 is paid.
    const auto prepara = [&](const QString& travaso) {
        c().exec(u"DELETE FROM AccertamentiRighe"_s);
        c().exec(u"DELETE FROM Accertamenti"_s);
        testa(u"Accertamenti"_s, 2025, 3, QDate(2025, 1, 10));
        riga(u"AccertamentiRighe"_s, 2025, 3, 1, 100, QDate(2025, 1, 10));
        riga(u"AccertamentiRighe"_s, 2025, 3, 2, 50, QDate(2025, 1, 10));
        c().exec(u"UPDATE AccertamentiRighe SET Travaso = ? WHERE Progressivo = 1"_s, {travaso});
    };
    const QString domanda =
        u"L'eliminazione dell'Accertamento cancellerà anche tutte le righe di dettaglio associate.\r\n"
        u"L'Accertamento è stato generato da Albo: sarà cancellata anche la relativa quota su Albo.\r\n"
        u"Confermi l'eliminazione dell'Accertamento?"_s;

    // A single row cannot go.
    prepara(u"Albo5"_s);
    ucoAccertamenti e;
    e.Apri();
    e.NumReg(3);
    {
        UseScriptedPrompt p;
        rigaAttiva(e, 0);
        e.ButtonClick(u"Elimina"_s);
        EXPECT_EQ(p->last(),
                  u"La riga è stata generata da Albo: occorre procedere con la cancellazione "
                  u"dell'intero Accertamento!"_s);
    }
    // The fee is paid: the register refuses and the assessment stays whole.
    prepara(u"Albo6"_s);
    // The records were replaced behind the editor's back, so it must load them again before it
    // acts on them.
    e.NumReg(3);
    {
        UseScriptedPrompt p;
        p->answer(Answer::Yes);
        e.griglia()->setActiveCell(e.griglia()->model().topRow(0));
        e.ButtonClick(u"Elimina"_s);
        EXPECT_EQ(p->texts().front(), domanda);
        EXPECT_EQ(p->last(),
                  u"Attenzione, cancellazione annullata: l'accertamento è collegato ad una quota su "
                  u"Albo che risulta pagata!"_s);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM AccertamentiRighe"_s), 2);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Accertamenti"_s), 1);
    }
    // The second row's twin is in the journal: refused before the register is called.
    prepara(u"Albo5"_s);
    // Both assessment rows get a twin in one commitment, and just the second twin has a journal
    // entry. A deletion that worked row by row would already have dealt with the first row, and
    // with its fee, before reaching the obstacle.
    testa(u"Impegni"_s, 2025, 1, QDate(2025, 1, 10));
    riga(u"ImpegniRighe"_s, 2025, 1, 1, 100, QDate(2025, 1, 10));
    riga(u"ImpegniRighe"_s, 2025, 1, 2, 50, QDate(2025, 1, 10));
    gemelli(1, 1, 3, 1);
    gemelli(1, 2, 3, 2);
    c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) VALUES (2025, 50, ?)"_s,
             {QDate(2025, 2, 1)});
    c().exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoI, Impegno, ProgressivoI) "
        u"VALUES (2025, 50, 1, 0, 2025, 1, 2)"_s);
    e.NumReg(3);
    {
        UseScriptedPrompt p;
        p->answer(Answer::Yes).answer(Answer::Yes);
        e.griglia()->setActiveCell(e.griglia()->model().topRow(0));
        e.ButtonClick(u"Elimina"_s);
        EXPECT_EQ(p->last(),
                  u"Attenzione, l'impegno n. 1 è collegato alla prima nota e non può essere eliminato!"_s);
        // Fee 5 is still there, which proves that the journal check over the twins came before the
        // call to the register. The register is a separate database, and a rollback on the entity
        // would not bring the fee back.
        EXPECT_EQ(quote(), 2);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ImpegniRighe"_s) +
                      conta(u"SELECT COUNT(*) FROM AccertamentiRighe"_s),
                  4);
    }
    // Without the journal link everything goes, the fee due with it.
    c().exec(u"DELETE FROM PrimaNotaFin"_s);
    e.NumReg(3);
    {
        UseScriptedPrompt p;
        p->answer(Answer::Yes).answer(Answer::Yes);
        e.griglia()->setActiveCell(e.griglia()->model().topRow(0));
        e.ButtonClick(u"Elimina"_s);
        // Fee 5 is gone and fee 6 stays. The commitment that held the twins is removed as well,
        // and the editor is left empty.
        EXPECT_EQ(quote(), 1);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Accertamenti"_s) + conta(u"SELECT COUNT(*) FROM Impegni"_s),
                  0);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ImpegniRighe"_s) +
                      conta(u"SELECT COUNT(*) FROM AccertamentiRighe"_s),
                  0);
        EXPECT_EQ(e.griglia()->model().topRowCount(), 0);
    }
}

// The link to determination 7 stops the deletion before any question is asked, so the refusal is
// the only text shown. With FlDeterminazioni set the same command gets as far as the confirmation.
TEST_P(EliminaRegistrazione, ARecordOfADeterminationOutsideItsWindow) {
    testa(u"Impegni"_s, 2025, 1, QDate(2025, 1, 10), {}, false, 7);
    ucoImpegni e;
    e.Apri();
    e.ButtonClick(u"Elimina"_s);  // no active row: nothing
    e.NumReg(1);
    e.griglia()->setActiveCell(e.griglia()->model().topRow(0));
    UseScriptedPrompt p;
    e.ButtonClick(u"Elimina"_s);
    EXPECT_EQ(
        p->texts(),
        QStringList{u"Impossibile eliminare l'Impegno!\r\nL'impegno è collegato alla Determinazione n. 7"_s});
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Impegni"_s), 1);
    // Without rows only the confirmation is asked; No still empties the editor.
    e.FlDeterminazioni = true;
    p->answer(Answer::No);
    e.ButtonClick(u"Elimina"_s);
    EXPECT_EQ(p->last(), u"Confermi l'eliminazione dell'Impegno?"_s);
    // The answer was No and the record is still in the table; it is the grid alone that has been
    // cleared.
    EXPECT_EQ(e.griglia()->model().topRowCount(), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Impegni"_s), 1);
}

// Deletes the same assessment twice, with the web register first failing and then succeeding. A
// failure there must leave both rows, and a success removes them.
TEST_P(EliminaRegistrazione, AWriteOffOfTheWebRegisterGoesWithTheAmountOfItsRow) {
    ASSERT_TRUE(Globale::Abilitazioni().Vendamo(u"1"_s));
    Globale::Ente().CodFisc = u"80012345678"_s;
    testa(u"Accertamenti"_s, 2025, 3, QDate(2025, 1, 10));
    riga(u"AccertamentiRighe"_s, 2025, 3, 1, 80, QDate(2025, 1, 10));
    riga(u"AccertamentiRighe"_s, 2025, 3, 2, 30, QDate(2025, 1, 10));
    c().exec(u"UPDATE AccertamentiRighe SET Travaso = 'VendmA<ID>4' WHERE Progressivo = 1"_s);
    auto finto = std::make_shared<testing_servizi::ClientiFornitori>();
    QStringList chiamate;
    bool esito = false;
    // Notes what the editor sends and answers with the outcome chosen by the loop. The lambda
    // refers to the two local variables above, so it can be used within this test and no longer.
    finto->eliminaPagamento = [&](const QString& cf, const QString& t, Amount a) {
        chiamate << cf + u' ' + t + u' ' + a.toString();
        return esito;
    };
    Servizi::InUso<ServiziCliFor> uso(finto);
    ucoAccertamenti e;
    e.Apri();
    for (const bool riuscito : {false, true}) {
        esito = riuscito;
        // Reloads the record at each turn: the second attempt starts from the same two rows that
        // the failed one left.
        e.NumReg(3);
        e.griglia()->setActiveCell(e.griglia()->model().topRow(0));
        UseScriptedPrompt p;
        p->answer(Answer::Yes).answer(Answer::Yes);
        e.ButtonClick(u"Elimina"_s);
        EXPECT_EQ(p->texts().value(1), u"Confermi l'eliminazione dell'abbuono da Vendamo?"_s);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM AccertamentiRighe"_s), riuscito ? 0 : 2);
    }
    // Two identical calls, one for each turn, with 80, the amount of the marked row. The total of
    // the assessment, 80 + 30 = 110, would be wrong, since the second row has nothing to do with
    // the web register.
    EXPECT_EQ(chiamate, QStringList(2, u"80012345678 VendmA<ID>4 "_s + euro(80).toString()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EliminaRegistrazione, SORVANE_BOTH_KINDS, KindName());
