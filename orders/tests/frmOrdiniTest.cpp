// The orders windows: their load and modes, the search and its filters, the
// main grid's editing rules and the check that runs before a row is written.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "journal/ServiziGiornale.h"
#include "journal/tests/GiornaleProva.h"
#include "lookups/widgets/RegistraTabelle.h"
#include "orders/DocumentoOrdine.h"
#include "orders/frmOrdini.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// An entity of 2024 with a cash account 1.1.1, a subject 1, and writers of
// orders, commitments and their liquidations.
class FinestraOrdini : public ::testing::Test {
  protected:
    void SetUp() override { prepara(DbKind::File); }
    void prepara(DbKind tipo) {
        testing_app::assicuraApplicazione();
        ente_ = std::make_unique<prova::EnteProva>(tipo, 2024);
        // A catalogue without rights rows: the user's defaults, every right.
        const db::ConnectionOptions o = db::ConnectionOptions::sqlite(dir_.filePath(u"Ditte.db"_s), true);
        CreazioneDatabase().Crea(TipoDatabase::Ditte, o, u"Prova.2024!"_s);
        Globale::Run().cnDitte = db::Connection::open(o);
        Globale::Ente() = claEnte();
        RegistraContiTabelle();
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) "
            u"VALUES (1, 1, 1, 'Cassa', 'P')"_s);
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (1, 'Rossi')"_s);
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) "
            u"VALUES ('U', 1, 1, 1, 1, 'Spese postali')"_s);
    }
    db::Connection& c() { return ente_->c(); }
    // The journal writes its own tables (an entry's description).
    Servizi::InUso<ServiziPrimaNota> giornale_{std::make_shared<ServiziGiornale>()};

    void ordine(const QString& tabella, int serie, int num, const QDate& data,
                const QString& provvisorio = {}, const QString& descrizione = {}, QVariant distinta = {}) {
        c().exec(
            u"INSERT INTO "_s + tabella +
                u" (Anno, Serie, NumReg, DataReg, Mastro, Conto, Partita, CliFor, Provvisorio, "
                u"Descrizione, Distinta, FlGiroConto, FlChiuso) VALUES (2024, ?, ?, ?, 1, 1, 1, 1, ?, ?, ?, 0, 0)"_s,
            {serie, num, data, provvisorio.isEmpty() ? QVariant() : QVariant(provvisorio),
             descrizione.isEmpty() ? QVariant() : QVariant(descrizione), distinta});
    }
    // Commitment 2024/1, row 1, liquidated by entry 1 for `liquidato`.
    void impegno(const Amount& liquidato) {
        c().exec(
            u"INSERT INTO Impegni (Anno, NumReg, FlResiduo, DataReg, Descrizione, FlChiuso) "
            u"VALUES (2024, 1, 0, ?, 'Spese postali', 0)"_s,
            {QDate(2024, 1, 10)});
        c().exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
            u"DataImp, Impegnato, FlChiuso) VALUES (2024, 1, 1, 'U', 1, 1, 1, 1, ?, ?, 0)"_s,
            {QDate(2024, 1, 10), QVariant::fromValue(euro(500))});
        c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) VALUES (2024, 1, ?)"_s,
                 {QDate(2024, 1, 20)});
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoI, Impegno, ProgressivoI) "
            u"VALUES (2024, 1, 1, ?, 2024, 1, 1)"_s,
            {QVariant::fromValue(liquidato)});
    }
    void rigaOrdine(const QString& tabella, int num, const Amount& importo) {
        c().exec(
            u"INSERT INTO "_s + tabella +
                u" (Anno, Serie, NumReg, Importo, AnnoI, Impegno, ProgressivoI) VALUES (2024, 1, ?, ?, 2024, 1, 1)"_s,
            {num, QVariant::fromValue(importo)});
    }

    UseScriptedPrompt prompt_;
    QTemporaryDir dir_;
    std::unique_ptr<prova::EnteProva> ente_;
};

// The search of a window for its filters: the numbers of the orders found.
QList<int> trovati(frmOrdini& f) {
    f.Toolbar_ButtonClick(u"Trova"_s);
    QList<int> n;
    GridModel& m = f.dbgRicerca->model();
    for (int i = 0; i < m.topRowCount(); ++i) n << m.topRow(i).value(u"NumReg"_s).toInt();
    return n;
}

// Shows order serie/num in the main grid through the list.
GridRow mostra(frmOrdini& f, int serie, int num) {
    f.Apri(serie, num);
    GridModel& m = f.dbgMandati->model();
    return m.topRowCount() > 0 ? m.topRow(0) : GridRow();
}

using frmMandatiTest = FinestraOrdini;

TEST_F(frmMandatiTest, OpensOnAnEmptyListInEitherMode) {
    frmMandati f;
    EXPECT_EQ(f.TabMandati->currentIndex(), 0);
    EXPECT_EQ(f.TabMandati->tabText(0), u"Ricerca"_s);
    EXPECT_EQ(f.dbgRicerca->caption(), u"Trovati: 0 Mandati"_s);
    EXPECT_EQ(f.windowTitle(), u"Mandati"_s);
    EXPECT_FALSE(f.Pulsante(u"Modifica"_s)->isVisible());
    EXPECT_FALSE(f.TabMandati->isTabVisible(3));
    EXPECT_FALSE(f.TabMandati->isTabVisible(2));
    // The first load gives the main grid its bands with nothing in them.
    EXPECT_EQ(f.dbgMandati->model().bandCount(), 3);
    EXPECT_EQ(f.dbgMandati->model().topRowCount(), 0);
    // Without the fixed-width export and the electronic flow: no stamp, provisional
    // number or charges, and no list of the electronic flow's payment methods.
    for (const char* k : {"CodBollo", "Provvisorio", "CodSpese"})
        EXPECT_TRUE(f.dbgMandati->model().columnHidden(0, QString::fromLatin1(k))) << k;
    EXPECT_FALSE(f.dbgMandati->model().hasValueList(u"TabTipPagOIM"_s));
    EXPECT_FALSE(f.txtProvvisorio->isVisibleTo(&f));

    frmMandati m(true);
    EXPECT_EQ(m.windowTitle(), u"Mandati (Modifica)"_s);
    EXPECT_FALSE(m.Pulsante(u"Nuovo"_s)->isVisible());
    EXPECT_TRUE(m.Pulsante(u"Modifica"_s)->isVisible());
    EXPECT_TRUE(m.TabMandati->isTabVisible(3));
    EXPECT_FALSE(m.TabMandati->isTabEnabled(3));
    EXPECT_EQ(m.TabMandati->tabText(3), u"Modifica PN"_s);
    // The mode changes only when the window is made again.
    m.setModificaPN(false);
    EXPECT_TRUE(m.modalitaModifica());
}

TEST_F(frmMandatiTest, SearchFiltersAreBoundValues) {
    ordine(u"Mandati"_s, 1, 1, QDate(2024, 2, 1), u"12"_s);
    ordine(u"Mandati"_s, 1, 2, QDate(2024, 2, 1), u"12|5.00\r\n"_s);
    ordine(u"Mandati"_s, 1, 3, QDate(2024, 2, 1), u"3|1.00\r\n12|2.00\r\n"_s);
    ordine(u"Mandati"_s, 1, 4, QDate(2024, 2, 1), u"112|1.00"_s);
    ordine(u"Mandati"_s, 1, 5, QDate(2024, 2, 1), u"120"_s, u"Pagamento dell'acqua"_s);
    ordine(u"Mandati"_s, 1, 6, QDate(2024, 3, 1), {}, u"Pagamento della luce"_s);
    frmMandati f;
    EXPECT_EQ(trovati(f), (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(f.dbgRicerca->caption(), u"Trovati: 6 Mandati"_s);

    f.txtProvvisorio->setText(u"12"_s);
    EXPECT_EQ(trovati(f), (QList<int>{1, 2, 3}));
    EXPECT_EQ(f.UltimiFiltri().Provvisorio, u"12"_s);
    f.txtProvvisorio->clear();

    // A quote is text like any other; any case matches.
    f.txtRicDescrizione->setText(u"DELL'ACQUA"_s);
    EXPECT_EQ(trovati(f), (QList<int>{5}));
    f.txtRicDescrizione->setText(u"x' OR 1=1 --"_s);
    EXPECT_TRUE(trovati(f).isEmpty());
    f.txtRicDescrizione->clear();

    // The whole last day of the range.
    f.ucoDataAl->Text(u"01/02/2024"_s);
    EXPECT_EQ(trovati(f).size(), 5);
    // A number box's text counts only as a number.
    f.txtNumReg->setText(u"1 OR 1=1"_s);
    EXPECT_EQ(f.Filtri().NumReg, 0);
}

TEST_F(frmMandatiTest, ASearchShowsTheSameOrderAgain) {
    ordine(u"Mandati"_s, 1, 41, QDate(2024, 2, 1));
    ordine(u"Mandati"_s, 2, 41, QDate(2024, 2, 2));
    ordine(u"Mandati"_s, 2, 42, QDate(2024, 2, 2));
    frmMandati f;
    ASSERT_EQ(trovati(f).size(), 3);
    // The second order numbered 41 (series 2) chosen in the list.
    f.dbgRicerca->setActiveCell(f.dbgRicerca->model().topRow(1), u"NumReg"_s);
    GridModel& m = f.dbgMandati->model();
    ASSERT_EQ(m.topRowCount(), 1);
    f.dbgMandati->setActiveCell(m.topRow(0), u"NumReg"_s);
    f.Toolbar_ButtonClick(u"Trova"_s);
    ASSERT_EQ(m.topRowCount(), 1);
    EXPECT_EQ(m.topRow(0).value(u"Serie"_s).toInt(), 2);
    EXPECT_EQ(m.topRow(0).value(u"NumReg"_s).toInt(), 41);
}

TEST_F(frmMandatiTest, RowDressingLocksAndShowsWithoutWriting) {
    ordine(u"Mandati"_s, 1, 7, QDate(2024, 2, 1), {}, {}, 3);
    impegno(euro(100));
    rigaOrdine(u"MandatiRighe"_s, 7, euro(30));
    // The stored total is stale; the dressing shows the computed one and writes nothing.
    c().exec(u"UPDATE Mandati SET Totale = 0 WHERE NumReg = 7"_s);
    frmMandati f;
    f.txtNumReg->setText(u"7"_s);
    trovati(f);
    f.dbgRicerca->setActiveCell(f.dbgRicerca->model().topRow(0), u"NumReg"_s);
    GridRow t = f.dbgMandati->model().topRow(0);
    ASSERT_TRUE(t.isValid());
    EXPECT_EQ(GridBuffer::amountOf(t.value(u"Totale"_s)), euro(30));
    EXPECT_FALSE(t.hasChanges());
    EXPECT_EQ(c().scalarInt(u"SELECT Totale FROM Mandati WHERE NumReg = 7"_s), 0);
    EXPECT_TRUE(t.value(u"DesCliFor"_s).toString().endsWith(u"Rossi"_s));
    // In a treasury list: nothing can be made active.
    EXPECT_TRUE(t.isDisabled());
    EXPECT_FALSE(f.dbgMandati->canEdit(t, u"Descrizione"_s));
    const QVector<GridRow> righe = t.children(1);
    ASSERT_EQ(righe.size(), 1);
    EXPECT_EQ(righe[0].value(u"DesPdcF"_s).toString(), u"U 1.1.1.1 - Spese postali"_s);
    EXPECT_TRUE(righe[0].isCellDisabled(u"Impegno"_s));
}

// The toolbar's "Elimina" on the shown order: refused with nothing asked while
// an entry pays it; else asked once and deleted with its rows, the change log
// keeping what went.
TEST_F(frmMandatiTest, TheDeleteButtonDeletesTheShownOrder) {
    ordine(u"Mandati"_s, 1, 8, QDate(2024, 2, 1));
    ordine(u"Mandati"_s, 1, 9, QDate(2024, 2, 1));
    impegno(euro(100));
    rigaOrdine(u"MandatiRighe"_s, 8, euro(30));
    rigaOrdine(u"MandatiRighe"_s, 9, euro(20));
    c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) VALUES (2024, 2, ?)"_s,
             {QDate(2024, 2, 5)});
    c().exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoM, SerieM, Mandato) "
        u"VALUES (2024, 2, 1, 300000, 2024, 1, 8)"_s);
    frmMandati f;
    QAction* elimina = nullptr;
    {
        GridRow t = mostra(f, 1, 8);
        ASSERT_TRUE(t.isValid());
        f.dbgMandati->setActiveCell(t, u"NumReg"_s);
        elimina = f.Pulsante(u"Elimina"_s);
        ASSERT_TRUE(elimina && elimina->isEnabled());
        elimina->trigger();
    }
    EXPECT_EQ(prompt_->texts(),
              QStringList{u"Il Mandato contiene riferimenti ad altri documenti, impossibile cancellarlo!"_s});
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Mandati"_s), 2);

    prompt_->clear();
    prompt_->answer(Answer::Yes);
    {
        GridRow t = mostra(f, 1, 9);
        ASSERT_TRUE(t.isValid());
        f.dbgMandati->setActiveCell(t, u"NumReg"_s);
        elimina->trigger();
    }
    EXPECT_EQ(
        prompt_->texts(),
        QStringList{u"L'eliminazione del Mandato cancellerà anche tutte le righe di dettaglio associate.\r\n"
                    u"Confermi l'eliminazione del Mandato?"_s});
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Mandati WHERE NumReg = 9"_s), 0);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM MandatiRighe WHERE NumReg = 9"_s), 0);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM MandatiRighe WHERE NumReg = 8"_s), 1);
    EXPECT_EQ(c().scalarInt(
                  u"SELECT COUNT(*) FROM LogModifiche WHERE Procedura = 'Mandati' AND Operazione = 'C'"_s),
              1);
}

TEST_F(frmMandatiTest, PostedOrderAndProposedAmount) {
    ordine(u"Mandati"_s, 1, 8, QDate(2024, 2, 1));
    ordine(u"Mandati"_s, 1, 9, QDate(2024, 2, 1));
    impegno(euro(100));
    rigaOrdine(u"MandatiRighe"_s, 8, euro(30));
    // Order 8 is posted by entry 2.
    c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (2024, 2, ?, 'Pag')"_s,
             {QDate(2024, 2, 5)});
    c().exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoM, SerieM, Mandato) "
        u"VALUES (2024, 2, 1, 300000, 2024, 1, 8)"_s);
    frmMandati f;
    GridRow t = mostra(f, 1, 8);
    ASSERT_TRUE(t.isValid());
    EXPECT_TRUE(t.children(1).first().isDisabled());
    EXPECT_EQ(t.children(2).size(), 1);
    EXPECT_TRUE(t.isCellLocked(u"DataReg"_s));
    // The closed flag follows the postings and is never edited.
    EXPECT_FALSE(f.dbgMandati->canEdit(t, u"FlChiuso"_s));
    EXPECT_TRUE(t.value(u"FlChiuso"_s).toBool());
    // An order with rows keeps its series and beneficiary.
    EXPECT_FALSE(f.dbgMandati->canEdit(t, u"Serie"_s));
    // A posted order cannot be posted again.
    EXPECT_FALSE(f.Pulsante(u"Contabilizza"_s)->isVisible());

    // A new row on order 9, on the commitment row liquidated 100 and ordered 30.
    t = mostra(f, 1, 9);
    ASSERT_TRUE(t.isValid());
    EXPECT_TRUE(f.Pulsante(u"Contabilizza"_s)->isVisible());
    GridRow r = f.dbgMandati->addRow(1, t);
    ASSERT_TRUE(r.isValid());
    r.setValue(u"AnnoI"_s, 2024);
    r.setValue(u"Impegno"_s, 1);
    r.setValue(u"ProgressivoI"_s, 1);
    EXPECT_TRUE(f.dbgMandati->canEdit(r, u"Importo"_s));
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"Importo"_s)), euro(70));
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"ImportoRes"_s)), euro(70));
    f.dbgMandati_AfterExitEdit(r, u"Importo"_s);
    EXPECT_TRUE(r.value(u"ImportoRes"_s).isNull());
    // A row on nothing takes an amount only in a transfer order.
    GridRow v = f.dbgMandati->addRow(1, t);
    if (v.isValid()) {
        EXPECT_FALSE(f.dbgMandati->canEdit(v, u"Importo"_s));
    }
}

// --- the row check ------------------------------------------------------------------

// Both kinds of window on both kinds of database.
class ControlloRiga : public FinestraOrdini,
                      public ::testing::WithParamInterface<std::tuple<TipoOrdine, DbKind>> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(std::get<1>(GetParam()));
        prepara(std::get<1>(GetParam()));
    }
    bool mandato() const { return std::get<0>(GetParam()) == TipoOrdine::Mandato; }
    std::unique_ptr<frmOrdini> finestra() {
        if (mandato()) return std::make_unique<frmMandati>();
        return std::make_unique<frmReversali>();
    }
    QString testa() const { return mandato() ? u"Mandati"_s : u"Reversali"_s; }
    QString righe() const { return testa() + u"Righe"_s; }
    QString parola() const { return mandato() ? u"La data del Mandato"_s : u"La data della Reversale"_s; }
};

TEST_P(ControlloRiga, NewHeader) {
    ordine(testa(), 0, 4, QDate(2024, 3, 12));
    auto f = finestra();
    GridModel& m = f->dbgMandati->model();
    GridRow r = f->dbgMandati->addRow(0);
    ASSERT_TRUE(r.isValid());
    EXPECT_FALSE(r.value(u"FlGiroConto"_s).toBool());
    r.setValue(u"DataReg"_s, QDate(2024, 3, 20));
    EXPECT_FALSE(m.updateRow(r));
    EXPECT_EQ(prompt_->texts().last(),
              u"Attenzione, la riga contiene errori:\r\nManca il Conto Cassa\r\nManca l'Anagrafica\r\n"_s);
    EXPECT_TRUE(r.hasChanges());
    EXPECT_FALSE(f->FlRigaValida);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM "_s + testa()), 1);

    // With account and beneficiary: the current year, series 0 and the next number.
    r.setValue(u"Mastro"_s, 1);
    r.setValue(u"Conto"_s, 1);
    r.setValue(u"CliFor"_s, 1);
    (void)r.write(u"Partita"_s, 1, GridWrite::WithEvents);
    EXPECT_FALSE(r.value(u"DesPdcEP"_s).toString().isEmpty());
    EXPECT_TRUE(m.updateRow(r)) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_TRUE(f->FlRigaValida);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM "_s + testa() +
                            u" WHERE Anno = 2024 AND Serie = 0 AND NumReg = 5"_s),
              1);
    EXPECT_FALSE(c().scalar(u"SELECT InsUtente FROM "_s + testa() + u" WHERE NumReg = 5"_s).isNull() &&
                 c().scalar(u"SELECT InsData FROM "_s + testa() + u" WHERE NumReg = 5"_s).isNull());
    if (!mandato()) {
        EXPECT_EQ(f->txtNumReg->text(), u"5"_s);
    }
}

// The number a new header takes at its save comes back to the grid's row: the
// row edited next is the order written, not a new one.
TEST_P(ControlloRiga, ANewHeaderNumberedByItsSaveIsTheRowEditedNext) {
    ordine(testa(), 0, 4, QDate(2024, 3, 12));
    auto f = finestra();
    GridModel& m = f->dbgMandati->model();
    GridRow r = f->dbgMandati->addRow(0);
    r.setValue(u"DataReg"_s, QDate(2024, 3, 20));
    r.setValue(u"Mastro"_s, 1);
    r.setValue(u"Conto"_s, 1);
    r.setValue(u"CliFor"_s, 1);
    (void)r.write(u"Partita"_s, 1, GridWrite::WithEvents);
    ASSERT_TRUE(m.updateRow(r)) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(r.value(u"NumReg"_s).toInt(), 5);
    r.setValue(u"DataReg"_s, QDate(2024, 3, 21));
    ASSERT_TRUE(m.updateRow(r)) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM "_s + testa()), 2);
    EXPECT_EQ(c().scalar(u"SELECT DataReg FROM "_s + testa() + u" WHERE NumReg = 5"_s).toDate(),
              QDate(2024, 3, 21));
}

// Another workstation takes the series' next number and holds it a moment; the
// window's row save, with a pause between its number and its insert, waits for
// it and takes the following number.
TEST_P(ControlloRiga, ANewOrderSavedWhileAnotherSessionHoldsTheNextNumber) {
    ordine(testa(), 0, 4, QDate(2024, 3, 12));
    DocumentoOrdine::ImpostaPausaDopoNumero(5);
    const db::ConnectionOptions opzioni = c().options();
    const TipoOrdine tipo = std::get<0>(GetParam());
    const QString tabella = testa();
    std::atomic<bool> preso{false};
    std::thread sessione([&] {
        auto cn = db::Connection::open(opzioni);
        db::Transaction t(*cn);
        const int n = DocumentoOrdine::NuovoNumero(*cn, tipo, 2024, 0);
        cn->exec(u"INSERT INTO "_s + tabella + u" (Anno, Serie, NumReg, DataReg) VALUES (2024, 0, ?, ?)"_s,
                 {n, QDate(2024, 3, 13)});
        preso = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        t.commit();
    });
    while (!preso) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto f = finestra();
    GridModel& m = f->dbgMandati->model();
    GridRow r = f->dbgMandati->addRow(0);
    r.setValue(u"DataReg"_s, QDate(2024, 3, 20));
    r.setValue(u"Mastro"_s, 1);
    r.setValue(u"Conto"_s, 1);
    r.setValue(u"CliFor"_s, 1);
    (void)r.write(u"Partita"_s, 1, GridWrite::WithEvents);
    const bool salvato = m.updateRow(r);
    sessione.join();
    DocumentoOrdine::ImpostaPausaDopoNumero(0);
    EXPECT_TRUE(salvato) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(
        c().scalarInt(u"SELECT NumReg FROM "_s + testa() + u" WHERE DataReg = ?"_s, {QDate(2024, 3, 20)}), 6);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM "_s + testa()), 3);
}

TEST_P(ControlloRiga, Dates) {
    ordine(testa(), 0, 4, QDate(2024, 3, 12));
    Globale::Ente().FlDataRegMR = true;
    auto f = finestra();
    GridModel& m = f->dbgMandati->model();
    struct Caso {
        QDate data, valuta;
        QString riga;
    };
    const Caso casi[] = {
        {QDate(2024, 3, 11), {}, parola() + u" è inferiore al 12/03/2024\r\n"_s},
        {QDate(2024, 3, 12), QDate(2024, 3, 10), u"La data Valuta è inferiore al 12/03/2024\r\n"_s},
        {QDate(2023, 12, 31), {}, parola() + u" non è compresa nell'anno di competenza\r\n"_s},
    };
    for (const Caso& k : casi) {
        GridRow r = f->dbgMandati->addRow(0);
        ASSERT_TRUE(r.isValid());
        r.setValue(u"DataReg"_s, k.data);
        if (k.valuta.isValid()) r.setValue(u"DataVal"_s, k.valuta);
        for (const char* col : {"Mastro", "Conto", "CliFor"}) r.setValue(QString::fromLatin1(col), 1);
        (void)r.write(u"Partita"_s, 1, GridWrite::WithEvents);
        EXPECT_FALSE(m.updateRow(r));
        EXPECT_EQ(prompt_->texts().last().toStdString(),
                  (u"Attenzione, la riga contiene errori:\r\n"_s + k.riga).toStdString());
        f->dbgMandati->cancelActive();
        m.cancelRow(r);
    }
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM "_s + testa()), 1);
}

INSTANTIATE_TEST_SUITE_P(Entrambi, ControlloRiga,
                         ::testing::Combine(::testing::Values(TipoOrdine::Mandato, TipoOrdine::Reversale),
                                            ::testing::Values(DbKind::File, DbKind::Server)));

using ControlloRigaMandato = FinestraOrdini;

// A stored row of 50.00 on a commitment row liquidated 100.00, of which 80.00 are
// ordered (this row and 30.00 elsewhere): only the increase counts.
TEST_F(ControlloRigaMandato, RaisedAmountAgainstTheResidual) {
    ordine(u"Mandati"_s, 1, 9, QDate(2024, 2, 1));
    ordine(u"Mandati"_s, 1, 99, QDate(2024, 2, 1));
    impegno(euro(100));
    rigaOrdine(u"MandatiRighe"_s, 99, euro(30));
    rigaOrdine(u"MandatiRighe"_s, 9, euro(50));
    frmMandati f;
    GridRow t = mostra(f, 1, 9);
    ASSERT_TRUE(t.isValid());
    GridRow r = t.children(1).first();
    GridModel& m = f.dbgMandati->model();
    r.setValue(u"Importo"_s, QVariant::fromValue(euro(80)));
    EXPECT_FALSE(m.updateRow(r));
    EXPECT_EQ(
        prompt_->texts().last(),
        u"Attenzione, la riga contiene errori:\r\nL'importo della riga supera l'importo residuo sull'Impegno\r\n"_s);
    r.setValue(u"Importo"_s, QVariant::fromValue(euro(70)));
    EXPECT_TRUE(m.updateRow(r)) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT Importo FROM MandatiRighe WHERE NumReg = 9"_s), 700000);
    // The stored total follows the row.
    EXPECT_EQ(c().scalarInt(u"SELECT Totale FROM Mandati WHERE NumReg = 9"_s), 700000);
}

TEST_F(ControlloRigaMandato, CashQuestionCountsTheRowOnce) {
    ordine(u"Mandati"_s, 1, 9, QDate(2024, 2, 1));
    impegno(euro(100));
    rigaOrdine(u"MandatiRighe"_s, 9, euro(50));
    // The cash left on the order's account: the order's total less the row's old
    // amount plus the new one, against the account's balance, which already holds
    // the opening (100.00 opened, 30.00 paid: 70.00 left) and which the question
    // shows.
    auto bilanci = std::make_shared<testing_servizi::Bilanci>();
    std::optional<SaldoContoEconomico> saldo = SaldoContoEconomico{euro(100), euro(100), euro(30), euro(70)};
    bilanci->saldo = [&](int, int, int, int) { return saldo; };
    Servizi::InUso<ServiziBilanci> uso(bilanci);
    frmMandati f;
    GridRow t = mostra(f, 1, 9);
    ASSERT_TRUE(t.isValid());
    GridRow r = t.children(1).first();
    GridModel& m = f.dbgMandati->model();
    // 50 - 50 + 70 = 70 fits the 70 left: no question.
    r.setValue(u"Importo"_s, QVariant::fromValue(euro(70)));
    EXPECT_TRUE(m.updateRow(r));
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u" | "_s).toStdString();
    // 70 - 70 + 80 does not (the opening is not counted twice): the available sum
    // in the question; No keeps the row.
    r.setValue(u"Importo"_s, QVariant::fromValue(euro(80)));
    prompt_->answer(Answer::No);
    EXPECT_FALSE(m.updateRow(r));
    EXPECT_EQ(
        prompt_->texts().last(),
        u"Il valore del Mandato è superiore all'importo disponibile sul Conto (€ 70,00). Continuare?"_s);
    EXPECT_TRUE(r.hasChanges());
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(m.updateRow(r));
    // A computation that fails asks nothing and writes the row.
    saldo.reset();
    r.setValue(u"Importo"_s, QVariant::fromValue(euro(62)));
    EXPECT_TRUE(m.updateRow(r));
    EXPECT_EQ(c().scalarInt(u"SELECT Importo FROM MandatiRighe WHERE NumReg = 9"_s), 620000);
}

// A posted order's new description reaches its journal entry only with the row.
TEST_F(ControlloRigaMandato, DescriptionOfThePostingGoesWithTheRow) {
    ordine(u"Mandati"_s, 1, 8, QDate(2024, 2, 1), {}, u"Vecchia"_s);
    c().exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (2024, 2, ?, 'Vecchia')"_s,
        {QDate(2024, 2, 5)});
    c().exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoM, SerieM, Mandato) "
        u"VALUES (2024, 2, 1, 0, 2024, 1, 8)"_s);
    frmMandati f;
    GridRow t = mostra(f, 1, 8);
    ASSERT_TRUE(t.isValid());
    GridModel& m = f.dbgMandati->model();
    // Refused by the check (no beneficiary): the entry keeps its description.
    t.setValue(u"Descrizione"_s, u"Nuova"_s);
    t.setValue(u"CliFor"_s, QVariant());
    prompt_->answer(Answer::Yes);
    EXPECT_FALSE(m.updateRow(t));
    EXPECT_TRUE(prompt_->texts().contains(u"Aggiornare la descrizione in Prima Nota?"_s));
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM PrimaNotaTesta WHERE NumReg = 2"_s).toString(),
              u"Vecchia"_s);
    t.setValue(u"CliFor"_s, 1);
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(m.updateRow(t));
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM PrimaNotaTesta WHERE NumReg = 2"_s).toString(),
              u"Nuova"_s);
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Mandati WHERE NumReg = 8"_s).toString(), u"Nuova"_s);
}

using frmReversaliTest = FinestraOrdini;

TEST_F(frmReversaliTest, ItsOwnTextsAndLayout) {
    ordine(u"Reversali"_s, 1, 3, QDate(2024, 2, 1));
    frmReversali f;
    EXPECT_EQ(f.dbgRicerca->caption(), u"Trovati: 0 Reversali"_s);
    EXPECT_EQ(f.TabMandati->objectName(), u"TabReversali"_s);
    EXPECT_EQ(f.dbgMandati->objectName(), u"dbgReversali"_s);
    EXPECT_EQ(f.lblCliFor->text(), u"Cliente/Fornitore"_s);
    EXPECT_EQ(f.Pulsante(u"Nuovo"_s)->toolTip(), u"Inserisci una nuova Reversale"_s);
    GridRow t = mostra(f, 1, 3);
    ASSERT_TRUE(t.isValid());
    GridModel& m = f.dbgMandati->model();
    EXPECT_EQ(m.band(0).groupCaption, u"Dati Generali"_s);
    EXPECT_EQ(m.column(0, u"NumReg"_s)->caption, u"Reversale"_s);
    EXPECT_EQ(m.column(0, u"Totale"_s)->appearanceName, u"Dare"_s);
    EXPECT_EQ(m.visibleColumns(1).mid(0, 2), (QStringList{u"Accertamento"_s, u"Impegno"_s}));
    EXPECT_EQ(m.column(1, u"AggRif"_s), nullptr);
    // The collection window's charges list is the fixed-width export's, whatever the switch.
    EXPECT_EQ(m.valueList(u"CodSpese"_s).items().value(1).value.toString(), u"070"_s);
    EXPECT_EQ(f.dbgRicerca->caption(), u"Trovati: 1 Reversali"_s);
}

TEST_F(frmMandatiTest, ClosingWithChangesAsks) {
    ordine(u"Mandati"_s, 1, 5, QDate(2024, 2, 1));
    frmMandati f;
    GridRow t = mostra(f, 1, 5);
    ASSERT_TRUE(t.isValid());
    f.dbgMandati->setActiveCell(t, u"Descrizione"_s);
    t.setValue(u"Descrizione"_s, u"Altro"_s);
    prompt_->answer(Answer::No);
    EXPECT_FALSE(f.close());
    EXPECT_EQ(prompt_->texts().last(), u"Vuoi annullare le modifiche in corso?"_s);
    // While a row has changes, coming back to the window does not search again.
    f.Attivazione();
    EXPECT_TRUE(t.hasChanges());
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(f.close());
}

}  // namespace
