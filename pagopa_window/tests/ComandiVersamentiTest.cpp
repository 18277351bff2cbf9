// The payments tab's "Contabilizza" and member-register "Esporta" pressed on
// the toolbar over the row clicked in the payments list: a flow posted whole
// through the collections elaboration (its collection orders, its journal
// entry, the payments' and the flow's states), one payment of a flow chosen by
// its settlement-flow identifier, the command with no row chosen and pressed a
// second time, and the per-flow report file written for the active flow.
#include "collections/tests/RiscossioniProva.h"
#include "collections/ucoRiscossioni.h"
#include "collections/widgets/RegistraRiscossioni.h"
#include "common/grid/GridBuffer.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/RegistraElaborazioni.h"
#include "invoices_window/tests/CatalogoDiProva.h"
#include "lookups/widgets/RegistraTabelle.h"
#include "orders/ServiziOrdiniRegistrati.h"
#include "pagopa/ServiziPagoPARegistrati.h"
#include "pagopa/claPagoPaCfg.h"
#include "pagopa_window/frmPagoPA.h"
#include "pagopa_window/widgets/ElencoPosizioni.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

class ComandiVersamenti : public prova::RiscossioniProva {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        RiscossioniProva::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(dir_.isValid());
        prova::CatalogoConDiritti(dir_, {{"mnuRiscossioni", 1, 1}});
        RunState& r = Globale::Run();
        r.UtenteCorrente.Nome = u"mario"_s;
        r.CartellaRadice = dir_.path() + u'/';
        QDir(dir_.path()).mkpath(u"Database"_s);
        r.DbPath = dir_.filePath(u"Database/Ditte.db"_s);
        QFile(r.DbPath).open(QIODevice::WriteOnly);  // the installation's key is made with it
        Globale::Ente().CodFisc = u"80012345678"_s;
        RegistraElaborazioni();
        RegistraRiscossioni();
        RegistraServiziPagoPA();
        RegistraContiTabelle();
        ordini_ =
            std::make_unique<Servizi::InUso<ServiziOrdini>>(std::make_shared<ServiziOrdiniRegistrati>());
        // The treasury account the collections are posted on, the chapter and its budget.
        c().exec(u"UPDATE PianoDeiContiEP SET FlCassa = 1 WHERE Mastro = 1"_s);
        c().exec(u"UPDATE CliFor SET CodFisc = 'RSSMRA85T10A562S' WHERE Codice = 1"_s);
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('E', 3, 1, 1, 0, 'Quote', 'A')"_s);
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2024, 'E', 3, 1, 1, 0, 100000000, 100000000)"_s);
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('PagoPA', '1')"_s);
        c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Reversali')"_s);
        claPagoPaCfg k;
        (void)k.Load(true, &c());
        k.PagoPaCodEnte = u"1234567"_s;
        k.PagoPaCodServizio = u"7654321"_s;
        k.PagoPaIdGestionale = u"01"_s;
        k.PagoPaApplicationCode = u"01"_s;
        k.PagoPaAuxDigit = u"3"_s;
        k.PagoPaFtpServer = u"nodo.example"_s;
        k.PagoPaFtpUser = u"ente"_s;
        k.PagoPaFtpPassword = u"pw"_s;
        k.PagoPaSFtpKey = u"chiave"_s;
        k.PagoPaPdc = u"1.1.1"_s;
        k.PagoPaSerie = 1;
        ASSERT_FALSE(k.Save(&c())) << prompt_->texts().join(u'\n').toStdString();
    }
    void TearDown() override {
        finestra_.reset();
        ordini_.reset();
        RiscossioniProva::TearDown();
    }

    // Reporting flow id (state "I") with one payment reported on position id,
    // whose assessment id (recorded by entry id) has 80.00 to collect.
    void flussoPagato(int id, const QString& idFlusso) {
        accertamento(id, 1, {{80, 0}});
        registrazione(id, id, 1, 1, 1);
        c().exec(u"UPDATE AccertamentiRighe SET Accertato = Registrato, Travaso = ? WHERE NumReg = ?"_s,
                 {u"Lumo %1"_s.arg(id), id});
        c().exec(u"UPDATE PrimaNotaRighe SET Importo = Importo * 80 / 100 WHERE NumReg = ?"_s, {id});
        c().exec(u"UPDATE PrimaNotaFin SET Importo = Importo * 80 / 100 WHERE NumReg = ?"_s, {id});
        c().exec(u"UPDATE Accertamenti SET IdPagoPaRiga = ? WHERE NumReg = ?"_s, {id, id});
        c().exec(
            u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, NomeFile, Descrizione, flWS) VALUES (?, "
            u"'R', 'I', ?, ?, 'RENDICONTAZIONE', 0)"_s,
            {id, QDateTime(QDate(2024, 7, 5), QTime(0, 0)), u"REND-%1.xml"_s.arg(id)});
        c().exec(u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IUV) VALUES (?, ?)"_s, {id, u"IUV%1"_s.arg(id)});
        c().exec(
            u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, Stato, CodiceFiscale, "
            u"Denominazione, DataPagamento, DataRegolamento, IdentificativoFlusso, ImportoPagato, "
            u"ImportoPN, IUV, Causale, TipoDebitore, flChiuso) VALUES (?, ?, 'I', 'RSSMRA85T10A562S', "
            u"'Rossi Mario', ?, ?, ?, ?, 0, ?, 'Quota', 'F', 0)"_s,
            {id, id, QDate(2024, 7, 1), QDate(2024, 7, 3), idFlusso, QVariant::fromValue(prova::eur(80)),
             u"IUV%1"_s.arg(id)});
    }
    frmPagoPA& apri() {
        finestra_ = std::make_unique<frmPagoPA>();
        finestra_->CreaAutorizzazione = [] { return claAutorizzazione(true, true, true, true, true); };
        Globale::PreparaFinestraPagoPA(finestra_->motore());
        finestra_->ImpostazioniIniziali();
        finestra_->resize(1300, 700);
        finestra_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(finestra_.get()));
        finestra_->MostraScheda(frmPagoPA::Rendicontazione);
        finestra_->CercaVersamenti();
        utente::attendi();
        prompt_->clear();
        return *finestra_;
    }
    // The row of the payments list showing the text (a flow's file name, a
    // payment's IUV), expanded to and clicked.
    void cliccaRiga(const QString& testo) {
        // The log brings its tab to the front as a command runs: the user goes back to the payments.
        auto* schede = finestra_->findChild<QTabWidget*>(u"tabPagoPA"_s);
        if (schede->currentIndex() != frmPagoPA::Rendicontazione) {
            QTabBar* barra = schede->tabBar();
            utente::clicca(barra, barra->tabRect(frmPagoPA::Rendicontazione).center());
        }
        Grid* g = finestra_->versamenti();
        for (int i = 0; i < g->model().topRowCount(); ++i) g->expand(g->model().topRow(i));
        utente::attendi();
        QTreeView* v = g->view();
        QAbstractItemModel* m = v->model();
        std::function<bool(const QModelIndex&)> cerca = [&](const QModelIndex& padre) {
            for (int r = 0; r < m->rowCount(padre); ++r) {
                for (int k = 0; k < m->columnCount(padre); ++k) {
                    const QModelIndex i = m->index(r, k, padre);
                    if (i.data(Qt::DisplayRole).toString() != testo) continue;
                    v->scrollTo(i);
                    utente::attendi();
                    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
                    utente::attendi();
                    return true;
                }
                if (cerca(m->index(r, 0, padre))) return true;
            }
            return false;
        };
        if (!cerca({})) ADD_FAILURE() << "no row shows " << testo.toStdString();
    }
    // The toolbar button, clicked where the user sees it.
    void premi(const QString& chiave) {
        QAction* a = finestra_->pulsante(chiave);
        ASSERT_TRUE(a && a->isVisible()) << chiave.toStdString();
        utente::clicca(finestra_->barra()->widgetForAction(a));
        utente::attendi();
    }
    // The posting window that the command opens: every payment it lists chosen,
    // "Elabora" clicked, the questions answered. Set before the command.
    void posta() {
        aperta_ = false;
        auto* attesa = new QTimer(finestra_.get());
        attesa->setInterval(20);
        auto tentativi = std::make_shared<int>(0);
        QObject::connect(attesa, &QTimer::timeout, [this, attesa, tentativi] {
            ::frmElabora* f = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == u"frmRiscossioniPagoPA"_s && w->isVisible())
                    f = qobject_cast<::frmElabora*>(w);
            if (!f) {
                if (++*tentativi > 300) attesa->deleteLater();
                return;
            }
            attesa->stop();
            attesa->deleteLater();
            aperta_ = true;
            GridBuffer& b = ucoRiscossioni::Di(*f).Griglia().model().buffer();
            for (int i = 0; i < b.topRowCount(); ++i)
                for (GridRow r : b.topRow(i).children(1))
                    if (r.write(u"FlContabilizza"_s, true, GridWrite::WithEvents) == GridWriteResult::Stored)
                        b.updateRow(r);
            prompt_->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::No);
            QAction* elabora = Globale::Pulsante(f->findChild<QToolBar*>(u"Toolbar"_s), u"Elabora"_s);
            utente::clicca(f->findChild<QToolBar*>(u"Toolbar"_s)->widgetForAction(elabora));
            if (f->isVisible()) {
                ADD_FAILURE() << prompt_->texts().join(u'\n').toStdString();
                f->close();
            }
        });
        attesa->start();
    }
    int conta(const QString& sql, const QVariantList& b = {}) { return c().scalarInt(sql, b); }
    QString stati(int id) {
        return c().scalar(u"SELECT Stato FROM PagoPaVersamenti WHERE IdPagoPaVersamento = ?"_s, {id})
                   .toString() +
               c().scalar(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = ?"_s, {id}).toString();
    }
    // What a posting writes: collection-order rows, journal entries and their rows.
    QString scritture() {
        return u"%1/%2/%3"_s.arg(conta(u"SELECT COUNT(*) FROM ReversaliRighe"_s))
            .arg(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s))
            .arg(conta(u"SELECT COUNT(*) FROM PrimaNotaRighe"_s));
    }
    QString spiega() { return prompt_->texts().join(u" | "_s); }

    QTemporaryDir dir_;
    std::unique_ptr<Servizi::InUso<ServiziOrdini>> ordini_;
    std::unique_ptr<frmPagoPA> finestra_;
    bool aperta_ = false;
};

// A flow row clicked, "Contabilizza": the payment checked, posted through the
// collections window (its collection order on the assessment, its journal
// entry), the payment and the flow closed; the flow row once posted no longer
// enables the command, and pressing it changes nothing.
TEST_P(ComandiVersamenti, ContabilizzaOnAFlowRowPostsItsPayments) {
    flussoPagato(10, u"FL-10"_s);
    frmPagoPA& f = apri();
    const QString prima = scritture();
    cliccaRiga(u"REND-10.xml"_s);
    ASSERT_EQ(f.versamenti()->activeRow().bandKey(), u"FLUSSO"_s);
    posta();
    premi(u"Contabilizza"_s);
    ASSERT_TRUE(aperta_) << spiega().toStdString();
    // The posting's question and its report of the entry and the collection order.
    EXPECT_EQ(prompt_->texts().value(0), u"Confermi la generazione delle scritture contabili?"_s);
    EXPECT_TRUE(spiega().contains(u"Generato Reversale nr.1"_s)) << spiega().toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ReversaliRighe WHERE IdPagoPaVersamento = 10"_s), 1);
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM ReversaliRighe WHERE IdPagoPaVersamento = 10"_s),
              prova::eur(80));
    EXPECT_EQ(c().scalarAmount(u"SELECT Riscosso FROM AccertamentiRighe WHERE NumReg = 10"_s),
              prova::eur(80));
    // One journal entry more than the assessment's own, with its rows.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 2) << scritture().toStdString();
    EXPECT_GT(conta(u"SELECT COUNT(*) FROM PrimaNotaRighe WHERE NumReg <> 10"_s), 0);
    EXPECT_EQ(stati(10), u"RC"_s) << spiega().toStdString();
    EXPECT_EQ(c().scalarAmount(u"SELECT ImportoPN FROM PagoPaVersamenti WHERE IdPagoPaVersamento = 10"_s),
              prova::eur(80));
    EXPECT_NE(scritture(), prima);
    // The list read again shows the flow posted.
    Grid* g = f.versamenti();
    ASSERT_EQ(g->model().topRowCount(), 1);
    EXPECT_EQ(g->model().topRow(0).value(u"Stato"_s).toString(), u"C"_s);

    // Again on the posted flow: nothing is offered, nothing written.
    const QString dopo = scritture();
    cliccaRiga(u"REND-10.xml"_s);
    EXPECT_FALSE(f.pulsante(u"Contabilizza"_s)->isEnabled());
    aperta_ = false;
    prompt_->clear();
    premi(u"Contabilizza"_s);
    EXPECT_FALSE(aperta_);
    EXPECT_EQ(scritture(), dopo);
    EXPECT_EQ(stati(10), u"RC"_s);
}

// A payment row of a flow whose settlement-flow identifier is the one typed in
// "Id Flusso": only that payment is posted; pressed again, the posting finds
// nothing left and says so, writing nothing. With no row chosen the command
// names what is missing and writes nothing.
TEST_P(ComandiVersamenti, ContabilizzaOnAPaymentRowAndWithNoRow) {
    flussoPagato(10, u"FL-10"_s);
    flussoPagato(11, u"FL-11"_s);
    frmPagoPA& f = apri();
    const QString prima = scritture();
    ASSERT_FALSE(f.versamenti()->activeRow().isValid());
    premi(u"Contabilizza"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Nessun flusso selezionato!"_s}) << spiega().toStdString();
    EXPECT_EQ(scritture(), prima);
    EXPECT_EQ(stati(10) + stati(11), u"IIII"_s);

    auto* idFlusso = f.findChild<QLineEdit*>(u"txtIdFlusso"_s);
    utente::clicca(idFlusso);
    utente::digita(u"FL-11"_s);
    utente::premi(Qt::Key_Return);
    cliccaRiga(u"IUV11"_s);
    ASSERT_EQ(f.versamenti()->activeRow().bandKey(), u"DETTAGLI"_s);
    ASSERT_TRUE(f.pulsante(u"Contabilizza"_s)->isEnabled());
    posta();
    premi(u"Contabilizza"_s);
    ASSERT_TRUE(aperta_) << spiega().toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ReversaliRighe WHERE IdPagoPaVersamento = 11"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ReversaliRighe WHERE IdPagoPaVersamento = 10"_s), 0);
    EXPECT_EQ(stati(11), u"RC"_s) << spiega().toStdString();
    EXPECT_EQ(stati(10), u"II"_s);

    const QString dopo = scritture();
    cliccaRiga(u"IUV11"_s);
    ASSERT_TRUE(f.pulsante(u"Contabilizza"_s)->isEnabled());
    aperta_ = false;
    prompt_->clear();
    posta();
    premi(u"Contabilizza"_s);
    EXPECT_FALSE(aperta_);
    EXPECT_EQ(prompt_->last(), u"Non esistono flussi PagoPA da contabilizzare!"_s) << spiega().toStdString();
    EXPECT_EQ(scritture(), dopo);
    EXPECT_EQ(stati(11) + stati(10), u"RCII"_s);
}

// The member-register "Esporta" on a chosen flow: with no row it names what is
// missing and writes nothing; on the flow row, after the question, the file of
// the payments not reported yet (the window's opening prepared the body for
// it), one line per register reference, and the payment marked; on the payment
// row of the view without groups the same flow, with nothing new to write.
TEST_P(ComandiVersamenti, EsportaWritesTheChosenFlowsReport) {
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES ('AlboLumo', 'A', '')"_s);
    frmPagoPA& f = apri();
    // A flow reported after the opening.
    flussoPagato(10, u"FL-10"_s);
    c().exec(u"UPDATE PagoPaVersamenti SET IdPagoPaRiga = 10, CodiceRiferimento = 'RIF10', Stato = 'E'"_s);
    premi(u"Trova"_s);
    const QString cartella = dir_.path() + u"/PagoPA/1/AlboLumo/"_s;
    const auto esportati = [&] { return QDir(cartella).entryList(QDir::Files); };
    prompt_->clear();
    premi(u"EsportaAlboLumo"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Nessun flusso selezionato!"_s}) << spiega().toStdString();
    EXPECT_TRUE(esportati().isEmpty());

    cliccaRiga(u"REND-10.xml"_s);
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    premi(u"EsportaAlboLumo"_s);
    ASSERT_EQ(esportati().size(), 1) << spiega().toStdString();
    const QString file = cartella + esportati().first();
    EXPECT_TRUE(esportati().first().startsWith(u"Riversamento_80012345678_"_s));
    EXPECT_EQ(prompt_->texts(), (QStringList{u"Confermi l'esportazione delle riscossioni per AlboLumo?"_s,
                                             u"Creato il file "_s + file}))
        << spiega().toStdString();
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList righe = QString::fromLatin1(csv.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(righe.size(), 2) << righe.join(u'\n').toStdString();
    EXPECT_TRUE(righe[0].startsWith(u"CF Ente;Cod. Riferimento;IUV;"_s)) << righe[0].toStdString();
    EXPECT_TRUE(righe[1].startsWith(u"80012345678;Lumo 10;IUV10;01/07/2024;03/07/2024;"_s))
        << righe[1].toStdString();
    EXPECT_TRUE(righe[1].endsWith(u";FL-10"_s)) << righe[1].toStdString();
    EXPECT_FALSE(c().scalar(u"SELECT DataEsportazione FROM PagoPaVersamenti WHERE IdPagoPaVersamento = 10"_s)
                     .isNull());

    utente::clicca(f.findChild<QCheckBox*>(u"chkSenzaRaggruppamentiR"_s));
    cliccaRiga(u"IUV10"_s);
    ASSERT_EQ(f.versamenti()->activeRow().bandKey(), u"DETTAGLI"_s);
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    premi(u"EsportaAlboLumo"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Confermi l'esportazione delle riscossioni per AlboLumo?"_s})
        << spiega().toStdString();
    EXPECT_EQ(esportati().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ComandiVersamenti, SORVANE_BOTH_KINDS, KindName());

}  // namespace
