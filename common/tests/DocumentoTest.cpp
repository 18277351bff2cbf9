// Documents with a header and lines: the headless row buffer (sources, document
// mode, cell marks, program writes, unknown keys) and the worked example of a
// document window built only from the shared pieces (docs/WINDOWS.md shows it).

#include "common/grid/GridBuffer.h"
#include "common/run/Seams.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/tests/ImportiProva.h"
#include "common/values/Dates.h"
#include "common/widgets/FormBinder.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"

#include "ui_frmDocumento.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QToolBar>

namespace {

void assicuraApplicazioneDocumento() {
    static int argc = 1;
    static char name[] = "sorvane_document_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

QString k(const char* s) {
    return QString::fromLatin1(s);
}

// ---------------------------------------------------------------------------
// The worked example. The engine: a header (date, description) and its lines
// (account, amount) in a buffer in document mode; saved together after the check.

class claDocumento {
  public:
    explicit claDocumento(db::Connection& cn) : cn_(cn) {}

    qint64 Id = 0;
    QVariantMap testata;  // "Data", "Descrizione"
    GridBuffer righe;

    // Reads the document `id` (0: a new one).
    void Carica(qint64 id) {
        Id = id;
        testata.clear();
        if (id) {
            db::Query q = cn_.query(k("SELECT Data, Descrizione FROM DocTestate WHERE Id = ?"), {id});
            if (q.next())
                testata = {{k("Data"), Date::fromStored(q.value(0))}, {k("Descrizione"), q.value(1)}};
        }
        GridBand b;
        b.key = k("DocRighe");
        b.select = k("SELECT Id, IdDoc, Conto, Importo FROM DocRighe WHERE IdDoc = ?");
        b.binds = {id};
        b.orderBy = k("Id");
        b.table = k("DocRighe");
        b.keyColumns = {k("Id")};
        b.identityColumn = k("Id");
        b.document = true;
        b.columns = {GridColumn(k("Conto"), k("Conto"), 10),
                     GridColumn(k("Importo"), k("Importo"), 14).importo().totale()};
        righe.setBands({b});
        righe.load(&cn_);
    }

    // The document check: at least two lines, and the amounts balance.
    QStringList Controlla() {
        QStringList m;
        if (righe.topRowCount() < 2) m << k("Il documento deve avere almeno due righe");
        if (!righe.total(0, k("Importo")).isZero()) m << k("Il documento non quadra");
        return m;
    }

    // Saves header and lines together; a new document is then read again under its key.
    [[nodiscard]] EsitoDocumento Salva() {
        const bool nuovo = Id == 0;
        const EsitoDocumento e = righe.saveDocument(
            cn_, [this] { return Controlla(); },
            [this](db::Connection& c) {
                if (Id == 0) {
                    db::RecordWriter w(c, k("DocTestate"));
                    w.set(k("Data"), testata.value(k("Data")));
                    w.set(k("Descrizione"), testata.value(k("Descrizione")));
                    Id = w.insert(k("Id"));
                } else {
                    db::RecordWriter w(c, k("DocTestate"));
                    w.set(k("Data"), testata.value(k("Data")));
                    w.set(k("Descrizione"), testata.value(k("Descrizione")));
                    w.update(k("Id = ?"), {Id});
                }
                for (GridRow r : righe.topRows()) r.setValue(k("IdDoc"), Id);
            });
        if (e.stato != EsitoDocumento::Stato::Salvato && nuovo) Id = 0;  // the header was rolled back
        if (e.stato == EsitoDocumento::Stato::Salvato && nuovo) Carica(Id);
        return e;
    }

  private:
    db::Connection& cn_;
};

// The window: a Designer form, the header through the binder, the lines shown from
// the engine's buffer, one member function per event.
class frmDocumento : public QWidget {
  public:
    explicit frmDocumento(db::Connection& cn, qint64 id = 0) : doc_(cn), ui_(new Ui::frmDocumento) {
        ui_->setupUi(this);
        legame_ =
            new FormBinder(this, {{"txtData", "Data", TipoCampo::Data}, {"txtDescrizione", "Descrizione"}});
        legame_->onModifica([this] { modificato_ = true; });
        for (const char* c : {"Salva", "Annulla"}) {
            QAction* a = ui_->Toolbar->addAction(k(c));
            a->setObjectName(k(c));
            connect(a, &QAction::triggered, this, [this, c] { Toolbar_ButtonClick(k(c)); });
        }
        doc_.righe.events().beforeCellUpdate = [this](GridCellUpdate& u) { dbgRighe_BeforeCellUpdate(u); };
        Carica(id);
    }

    void Carica(qint64 id) {
        doc_.Carica(id);
        ui_->dbgRighe->present(doc_.righe);
        Globale::ImpostaGriglia(*ui_->dbgRighe, true);
        legame_->daRecord(doc_.testata);
        modificato_ = false;
    }

    bool Toolbar_ButtonClick(const QString& chiave) {
        if (chiave == u"Salva") {
            ui_->dbgRighe->commitEditor();
            legame_->aRecord(doc_.testata);
            const EsitoDocumento e = doc_.Salva();
            if (e.stato != EsitoDocumento::Stato::Salvato) {
                if (!e.messaggi.isEmpty()) Seams::prompt().warning(e.messaggi.join(u'\n'));
                return false;
            }
            modificato_ = false;
            return true;
        }
        if (chiave == u"Annulla") Carica(doc_.Id);
        return true;
    }

    void dbgRighe_BeforeCellUpdate(GridCellUpdate& u) {
        if (u.key.compare(u"Conto", Qt::CaseInsensitive) == 0 && u.newValue.toString().trimmed().isEmpty()) {
            Seams::prompt().warning(k("Manca il conto"));
            u.cancel = true;
        }
    }

    claDocumento doc_;
    bool modificato_ = false;

  private:
    std::unique_ptr<Ui::frmDocumento> ui_;
    FormBinder* legame_;
};

// ---------------------------------------------------------------------------

class Documento : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        assicuraApplicazioneDocumento();
        SORVANE_REQUIRE_KIND(GetParam());
        scratch_ = std::make_unique<testing_db::ScratchDb>(GetParam());
        cn_ = scratch_->connect();
        const Dialect& d = cn_->dialect();
        cn_->exec(QStringLiteral("CREATE TABLE DocTestate (%1, Data %2, Descrizione VARCHAR(50))")
                      .arg(d.identityColumn(k("Id")), d.columnType(FieldType::DateTime)));
        cn_->exec(
            QStringLiteral("CREATE TABLE DocRighe (%1, IdDoc INTEGER NOT NULL, Conto VARCHAR(10) NOT NULL, "
                           "Importo BIGINT)")
                .arg(d.identityColumn(k("Id"))));
    }

    qint64 conta(const char* tabella) { return cn_->scalarInt(k("SELECT COUNT(*) FROM ") + k(tabella)); }

    // Three lines typed through the buffer as an engine does: program writes with events.
    static void treRighe(claDocumento& d) {
        const std::pair<const char*, const char*> righe[] = {
            {"1010", "100"}, {"2010", "-60"}, {"2020", "-40"}};
        for (const auto& [conto, importo] : righe) {
            GridRow r = d.righe.addRow(0);
            ASSERT_TRUE(r.isValid());
            EXPECT_EQ(r.write(k("Conto"), k(conto), GridWrite::WithEvents), GridWriteResult::Stored);
            EXPECT_EQ(r.write(k("Importo"), QVariant::fromValue(eur(importo)), GridWrite::WithEvents),
                      GridWriteResult::Stored);
        }
    }

    std::unique_ptr<testing_db::ScratchDb> scratch_;
    std::unique_ptr<db::Connection> cn_;
    UseScriptedPrompt prompt_;
};

// An engine fills and saves a document through the buffer alone: no widget exists.
TEST_P(Documento, HeaderAndThreeLinesAreSavedTogetherWithNoWidget) {
    claDocumento d(*cn_);
    d.Carica(0);
    d.testata = {{k("Data"), QDate(2025, 3, 31)}, {k("Descrizione"), k("Giroconto")}};
    treRighe(d);
    EXPECT_EQ(d.righe.total(0, k("Importo")), Amount());
    EXPECT_EQ(conta("DocRighe"), 0) << "lines stay pending until the document is saved";

    const EsitoDocumento e = d.Salva();
    ASSERT_EQ(e.stato, EsitoDocumento::Stato::Salvato) << e.messaggi.join(u'\n').toStdString();
    EXPECT_TRUE(QApplication::allWidgets().isEmpty());
    EXPECT_EQ(conta("DocTestate"), 1);
    EXPECT_EQ(cn_->scalarInt(k("SELECT COUNT(*) FROM DocRighe WHERE IdDoc = ?"), {d.Id}), 3);
    EXPECT_FALSE(d.righe.hasChanges());
    EXPECT_EQ(cn_->scalarAmount(k("SELECT Importo FROM DocRighe WHERE Conto = '2010'")), eur("-60"));

    // Read again, one line changed and one deleted: saved in one go as well.
    claDocumento again(*cn_);
    again.Carica(d.Id);
    ASSERT_EQ(again.righe.topRowCount(), 3);
    EXPECT_EQ(again.testata.value(k("Descrizione")).toString(), k("Giroconto"));
    GridRow terza = again.righe.topRow(2);
    GridRow seconda = again.righe.topRow(1);
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(again.righe.deleteRows({terza}));
    EXPECT_EQ(conta("DocRighe"), 3) << "a deletion is pending too";
    (void)seconda.write(k("Importo"), QVariant::fromValue(eur("-100")), GridWrite::WithEvents);
    ASSERT_EQ(again.Salva().stato, EsitoDocumento::Stato::Salvato);
    EXPECT_EQ(conta("DocRighe"), 2);
    EXPECT_EQ(cn_->scalarAmount(k("SELECT SUM(Importo) FROM DocRighe")), Amount());
}

// A refused check or a failed write leaves the tables as they were and the rows pending.
TEST_P(Documento, RefusedOrFailedSaveWritesNothing) {
    claDocumento d(*cn_);
    d.Carica(0);
    d.testata = {{k("Data"), QDate(2025, 3, 31)}, {k("Descrizione"), k("Non quadra")}};
    treRighe(d);
    (void)d.righe.topRow(2).write(k("Importo"), QVariant::fromValue(eur("-39")), GridWrite::WithEvents);
    EsitoDocumento e = d.Salva();
    EXPECT_EQ(e.stato, EsitoDocumento::Stato::Rifiutato);
    EXPECT_EQ(e.messaggi, QStringList{k("Il documento non quadra")});
    EXPECT_EQ(conta("DocTestate"), 0);
    EXPECT_EQ(conta("DocRighe"), 0);
    EXPECT_TRUE(d.righe.hasChanges());

    // The last line breaks a NOT NULL rule: the header and the first lines roll back.
    (void)d.righe.topRow(2).write(k("Importo"), QVariant::fromValue(eur("-40")), GridWrite::WithEvents);
    d.righe.topRow(2).setValue(k("Conto"), QVariant());
    e = d.Salva();
    EXPECT_EQ(e.stato, EsitoDocumento::Stato::Fallito);
    EXPECT_EQ(conta("DocTestate"), 0);
    EXPECT_EQ(conta("DocRighe"), 0);
    EXPECT_TRUE(d.righe.topRow(0).isNew());
    EXPECT_TRUE(d.righe.topRow(0).value(k("IdDoc")).isNull()) << "values set by the failed save are put back";
    d.righe.topRow(2).setValue(k("Conto"), k("2020"));
    EXPECT_EQ(d.Salva().stato, EsitoDocumento::Stato::Salvato);
    EXPECT_EQ(conta("DocTestate"), 1);
    EXPECT_EQ(cn_->scalarInt(k("SELECT COUNT(*) FROM DocRighe WHERE IdDoc = ?"), {d.Id}), 3);
}

// The window: typed lines stay pending; "Annulla" and the closing question drop them.
TEST_P(Documento, WindowCancelDropsThePendingRows) {
    frmDocumento f(*cn_);
    auto* desc = f.findChild<QLineEdit*>(k("txtDescrizione"));
    auto* data = f.findChild<ucoData*>(k("txtData"));
    Grid* g = f.findChild<Grid*>(k("dbgRighe"));
    ASSERT_TRUE(desc && data && g);
    desc->setText(k("Apertura"));
    EXPECT_TRUE(f.modificato_) << "a bound control marks the window modified";
    data->Text(k("01/01/2025"));
    treRighe(f.doc_);
    EXPECT_EQ(g->model().topRowCount(), 3);
    // A typed value runs the window's event: an empty account is refused.
    GridRow r = g->model().topRow(0);
    EXPECT_FALSE(g->model().setData(r.index(k("Conto")), QString(), Qt::EditRole));
    EXPECT_EQ(r.value(k("Conto")).toString(), k("1010"));

    f.Toolbar_ButtonClick(k("Annulla"));
    EXPECT_EQ(g->model().topRowCount(), 0);
    EXPECT_FALSE(f.doc_.righe.hasChanges());
    EXPECT_EQ(conta("DocRighe"), 0);

    // Saved, then a pending deletion: the closing question sees it; "No" keeps it.
    treRighe(f.doc_);
    desc->setText(k("Apertura"));
    data->Text(k("01/01/2025"));
    ASSERT_TRUE(f.Toolbar_ButtonClick(k("Salva")));
    EXPECT_EQ(cn_->scalarInt(k("SELECT COUNT(*) FROM DocTestate WHERE Descrizione = 'Apertura'")), 1);
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(g->model().deleteRows({g->model().topRow(0)}));
    prompt_->clear();
    prompt_->answer(Answer::No);
    EXPECT_TRUE(Globale::AnnullaModifiche(*g));
    EXPECT_EQ(prompt_->last(), k("Vuoi annullare le modifiche in corso?"));
    prompt_->answer(Answer::Yes);
    EXPECT_FALSE(Globale::AnnullaModifiche(*g));
    EXPECT_EQ(g->model().topRowCount(), 3);
    EXPECT_EQ(conta("DocRighe"), 3);
}

// A band over a work table of the connection reads and writes the temporary table.
TEST_P(Documento, WorkTableBandReadsAndWritesTheTemporaryTable) {
    cn_->exec(QStringLiteral(
        "CREATE TEMP TABLE TmpRighe (Riga INTEGER NOT NULL, Conto VARCHAR(10), Importo BIGINT)"));
    cn_->exec(k("INSERT INTO TmpRighe (Riga, Conto, Importo) VALUES (1, '1010', ?)"), {eur("7")});
    GridBuffer b;
    GridBand band = GridBand::workTable(k("Tmp"), k("TmpRighe"), {k("Riga")});
    band.orderBy = k("Riga");
    band.columns = {GridColumn(k("Importo")).importo().totale()};
    b.setBands({band});
    b.load(cn_.get());
    ASSERT_EQ(b.topRowCount(), 1);
    EXPECT_EQ(b.total(0, k("Importo")), eur("7"));
    GridRow r = b.addRow();
    r.setValue(k("Riga"), 2);
    (void)r.write(k("Importo"), QVariant::fromValue(eur("3")), GridWrite::WithEvents);
    ASSERT_TRUE(b.updateRow(r));
    EXPECT_EQ(cn_->scalarAmount(k("SELECT SUM(Importo) FROM TmpRighe")), eur("10"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Documento, SORVANE_BOTH_KINDS,
                         [](const auto& i) { return testing_db::kindName(i.param); });

// ---------------------------------------------------------------------------
// The buffer alone, over rows in memory.

class BufferMemoria : public ::testing::Test {
  protected:
    void SetUp() override {
        assicuraApplicazioneDocumento();
        GridBand b = GridBand::inMemory(k("Scadenze"), {k("Id"), k("Importo"), k("Perc")},
                                        {{1, qint64(eur("10").raw()), qint64(eur("50").raw())},
                                         {2, qint64(eur("20").raw()), qint64(eur("12,5").raw())}});
        b.keyColumns = {k("Id")};
        b.identityColumn = k("Id");
        b.columns = {GridColumn(k("Importo")).importo().totale(), GridColumn(k("Perc")).percentuale()};
        buf.setBands({b});
        buf.load(nullptr);
    }
    GridBuffer buf;
    UseScriptedPrompt prompt_;
};

TEST_F(BufferMemoria, RowsTotalsFormatsAndWritesStayInMemory) {
    ASSERT_EQ(buf.topRowCount(), 2);
    EXPECT_EQ(buf.total(0, k("Importo")), eur("30"));
    GridRow r = buf.topRow(1);
    EXPECT_EQ(buf.displayText(0, k("Perc"), r.value(k("Perc"))), k("12,50%"));
    EXPECT_EQ(buf.parseText(0, k("Perc"), k("7,5%"))->value<Amount>(), eur("7,5"));
    GridRow n = buf.addRow();
    (void)n.write(k("Importo"), QVariant::fromValue(eur("5")), GridWrite::Quiet);
    EXPECT_EQ(buf.total(0, k("Importo")), eur("35"));
    ASSERT_TRUE(buf.updateRow(n));
    EXPECT_EQ(n.value(k("Id")).toLongLong(), 3);
    buf.requery();
    EXPECT_EQ(buf.topRowCount(), 3);
}

TEST_F(BufferMemoria, ProgramWritesRunTheEventsWhenAskedAndMarksStayWithTheCell) {
    int iniziali = 0, dopo = 0;
    buf.events().initializeRow = [&](GridRow&, bool reInit) { iniziali += reInit ? 1 : 0; };
    buf.events().beforeCellUpdate = [](GridCellUpdate& u) {
        u.cancel = u.newValue.value<Amount>() > eur("100");
    };
    buf.events().afterCellUpdate = [&](GridRow& r, const QString&) {
        ++dopo;
        r.setMark(k("Importo"), k("Colore"), k("#FF0000"));
    };
    GridRow r = buf.topRow(0);
    EXPECT_EQ(r.write(k("Importo"), QVariant::fromValue(eur("500")), GridWrite::WithEvents),
              GridWriteResult::Refused);
    EXPECT_EQ(r.value(k("Importo")).value<Amount>(), eur("10"));
    EXPECT_EQ(r.write(k("Importo"), QVariant::fromValue(eur("50")), GridWrite::WithEvents),
              GridWriteResult::Stored);
    EXPECT_EQ(dopo, 1);
    EXPECT_EQ(iniziali, 1);
    EXPECT_EQ(r.mark(k("Importo"), k("Colore")).toString(), k("#FF0000"));
    // A quiet write runs nothing.
    EXPECT_EQ(r.write(k("Importo"), QVariant::fromValue(eur("500")), GridWrite::Quiet),
              GridWriteResult::Stored);
    EXPECT_EQ(dopo, 1);
    r.setMark(k("Importo"), k("Colore"), {});
    EXPECT_FALSE(r.mark(k("Importo"), k("Colore")).isValid());
}

// A misspelt column key stops a build with assertions where it happens.
TEST_F(BufferMemoria, AMisspeltKeyIsAnError) {
    GridRow r = buf.topRow(0);
    EXPECT_TRUE(r.hasCell(k("importo")));
    EXPECT_FALSE(r.hasCell(k("Importi")));
#ifdef NDEBUG
    EXPECT_THROW(r.value(k("Importi")), GridKeyError);
    EXPECT_THROW(r.setValue(k("Importi"), 1), GridKeyError);
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(r.value(k("Importi")), "");
    EXPECT_DEATH((void)r.write(k("Importi"), 1, GridWrite::WithEvents), "");
#endif
}

}  // namespace
