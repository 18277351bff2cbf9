// The received-invoice list's rows: the certified mailbox's statement and the
// web service's list laid out in tmpFPApassive, on either kind; the list
// window over both (years, colours, the choice of a row, the batch protocol and
// print); the batch print's PDF name.
#include "charts/tests/EnteProva.h"
#include "common/db/Parametri.h"
#include "common/run/Servizi.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/Grid.h"
#include "einvoice/ProtocolloFPA.h"
#include "einvoice/ServizioWebFPA.h"
#include "einvoice/claFPA_SdI.h"
#include "einvoice/tests/LetturaDiProva.h"
#include "einvoice_window/ElencoFatturePassive.h"
#include "einvoice_window/frmFPA.h"
#include "einvoice_window/frmFPA_WS.h"
#include "einvoice_window/widgets/ServiziFinestreFatturaPA.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;
namespace efp = ElencoFatturePassive;

namespace {

// Runs each test on a database of the given kind. Inside this namespace its name hides the window
// class of the same name, which is why the tests reach the window through the alias
// frmFPA_WS_Finestra.
class frmFPA_WS : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        // 2024 is the working year the tests lean on: "precedente" leads from it to 2023, and the
        // batch lists it again at its end.
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2024);
    }
    db::Connection& c() { return ente_->c(); }
    // Gives the file names in the order the statement returns them, so the comparisons below check
    // the sorting as well as the filter.
    QStringList elenco(bool reg, bool prot, int anno) {
        QVariantList b;
        db::Query q = c().query(efp::SqlCasella(reg, prot, anno, b), b);
        QStringList out;
        while (q.next()) out << q.text(u"NomeFile"_s);
        return out;
    }
    // Declared before ente_ so that it is destroyed after it: members go in reverse order, and the
    // database closes while the run still stands.
    testing_run::RunDiProva run_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(frmFPA_WS, MailboxRowsByYearAndState) {
    // A null that still carries the text type, so the column receives NULL and not an empty
    // string. NULL is how a row without registration or protocol looks.
    const QVariant nulla(QMetaType::fromType<QString>());
    const QList<QVariantList> righe = {
        // SdI date in 2023, invoice in 2024
        {1, u"a.xml"_s, QDate(2023, 12, 30), QDate(2024, 1, 5), nulla, nulla, u"M"_s},
        {2, u"b.xml"_s, QDate(2024, 1, 1), QDate(2023, 12, 20), u"R1"_s, nulla, u"B"_s},  // registered
        {3, u"c.xml"_s, QDate(2024, 2, 1), QDate(2024, 1, 31), nulla, u"P1"_s, u"A"_s},   // protocolled
        {4, u"d.xml"_s, QDate(2023, 5, 1), QDate(2023, 4, 1), nulla, nulla, u"Z"_s},      // another year
    };
    for (const QVariantList& r : righe)
        c().exec(
            u"INSERT INTO FpaSdi (IdFpaSdi, NomeFile, DataSdi, DataFat, NumReg, NumProt, Mittente) "
            u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
            r);
    // One of the two dates in the year is enough: a.xml enters by its invoice date, b.xml by its
    // SdI date, and d.xml has neither in 2024.
    EXPECT_EQ(elenco(false, false, 2024), (QStringList{u"a.xml"_s, u"b.xml"_s, u"c.xml"_s}));
    EXPECT_EQ(elenco(true, false, 2024), (QStringList{u"a.xml"_s, u"c.xml"_s}));
    // The two conditions add up: b.xml falls for its registration and c.xml for its protocol.
    EXPECT_EQ(elenco(true, true, 2024), (QStringList{u"a.xml"_s}));
    // No row is dated 2000, yet all four come back, so this value does not narrow the list. The
    // order is that of the SdI dates: d.xml, inserted last, comes first, and a.xml precedes b.xml
    // although its invoice is later.
    EXPECT_EQ(elenco(false, false, 2000), (QStringList{u"d.xml"_s, u"a.xml"_s, u"b.xml"_s, u"c.xml"_s}));
}

// Checks how files with one or more bodies become rows of the work table, first for registration
// and then for protocol. The two calls use the same files with different filters, and the returned
// count is the number of rows kept.
TEST_P(frmFPA_WS, ServiceListIntoTheWorkTable) {
    efp::FileServizio tre{u"UFABCD"_s, u"IT01_TRE.xml"_s, u"  Ditta Srl "_s, 77, 5, 3, QDate(2024, 3, 2), {}};
    // The registered body F2 sits between two free ones, so the test can tell a body that is
    // skipped from one that ends its file.
    tre.Corpi = {{u"F1"_s, u"2024-03-01"_s, {}, u"0000-00-00"_s, {}, {}, Amount::fromCents(12200), 2},
                 {u"F2"_s, u"2024-03-01"_s, {}, {}, u"R9"_s, u"2024-03-05"_s, {}, 0},
                 {u"F3"_s, u"2024-03-01"_s, {}, {}, {}, {}, {}, 0}};
    efp::FileServizio uno{u"UFZZZZ"_s, u"IT01_UNO.xml"_s, u"Altra"_s, 78, 1, 0, {}, {}};
    // Already protocolled but not registered, so it stays in the list to register. Its invoice
    // date is deliberately unreadable.
    uno.Corpi = {{u"G1"_s, u"non data"_s, u"P5"_s, u"2024-03-09"_s, {}, {}, {}, 0}};
    efp::FileServizio registrato{u"UFABCD"_s, u"IT01_GIA.xml"_s, u"X"_s, 79, 0, 0, {}, {}};
    registrato.Corpi = {{u"H1"_s, u"2024-03-01"_s, {}, {}, {}, {}, {}, 0}};
    efp::Filtri f;
    f.soloDaRegistrare = true;
    // The identifier is the file name without its extension: IT01_GIA excludes IT01_GIA.xml
    // although its body carries no registration number.
    f.idGiaRegistrati = {u"IT01_GIA"_s};
    // The two rows are F1 and G1: F2 and F3 drop out of the first file, and the third file is
    // excluded whole.
    EXPECT_EQ(efp::Riempi(c(), {tre, uno, registrato}, f), 2);
    {
        db::Query q = c().query(u"SELECT * FROM tmpFPApassive ORDER BY NomeFile"_s);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(u"NomeFile"_s), u"IT01_TRE.xml"_s);
        EXPECT_EQ(q.toInt(u"Lotto"_s), 1);  // the second body is registered: the file ends there
        EXPECT_EQ(q.text(u"Mittente"_s), u"Ditta Srl"_s);
        EXPECT_EQ(q.text(u"StatoEsiti"_s), u"2"_s);  // the body's own outcome (file state 5)
        EXPECT_EQ(q.text(u"StatoArchiviazione"_s), u"3"_s);
        // The service's zero date 0000-00-00 is stored as NULL, not as a date.
        EXPECT_TRUE(q.isNull(u"DataProt"_s));
        EXPECT_EQ(q.amount(u"Importo"_s), Amount::fromCents(12200));
        // The next row already belongs to the other file, which proves that F3 was not listed even
        // though it is unregistered itself.
        ASSERT_TRUE(q.next());
        // A file with a single body has Lotto 0, while the row of the file with several bodies has
        // 1.
        EXPECT_EQ(q.toInt(u"Lotto"_s), 0);
        // An unreadable date becomes NULL and the row is kept, so one bad field does not hide an
        // invoice.
        EXPECT_TRUE(q.isNull(u"DataFat"_s));
        EXPECT_EQ(q.date(u"DataProt"_s), QDate(2024, 3, 9));
        EXPECT_FALSE(q.next());
    }
    // To protocol, one office: the protocolled body is left out, the other office too.
    f = {};
    f.daProtocollare = true;
    f.codiceUfficio = u"UFABCD"_s;
    // F1, F2 and F3 all count: the registration of F2 matters only when listing what is to
    // register. G1 fails both conditions, by its protocol and by its office.
    EXPECT_EQ(efp::Riempi(c(), {tre, uno}, f), 3);
}

// The web service's list as its library gives it.
class ClienteElenco : public ClienteServizioWebFPA {
  public:
    explicit ClienteElenco(QList<FatturaRicevutaWS> l) : l_(std::move(l)) {}
    QString Versione() override { return u"1.0.0.5"_s; }
    void AreaTest(bool) override {}
    void Account(const QString&, const QString&) override {}
    void Sessione() override {}
    void ElencoEsteso(bool) override {}
    QList<FatturaRicevutaWS> Fatture(const QString&, const QDate&, const QDate&, int,
                                     std::optional<int>) override {
        // The whole list comes back whatever account, dates or filters are asked. After a change
        // of year the rows are therefore the same, and the tests look at AnnoElencato instead.
        return l_;
    }
    // The content carries the id, so a test can prove that the file fetched belongs to the row
    // chosen. The number is written with six significant digits: 78 stays 78, but 1234567 would
    // become 1.23457e+06, so keep test ids short.
    QByteArray FileFattura(const QString&, double id) override {
        return "<fattura n=\"" + QByteArray::number(id) + "\"/>";
    }
    FatturaScaricataWS Fattura(const QString&, double, bool) override { return {}; }
    QByteArray FileEsito(const QString&, double, const QString&) override { return {}; }
    void Protocollo(const QString&, double, const QString&, const QString&, const QDate&, const QString&,
                    const QDate&) override {}
    void EsitoCommittente(const QString&, double, int, const QString&) override {}
    void ResetAreaTest() override {}

  private:
    QList<FatturaRicevutaWS> l_;
};
// Each client receives a copy of elenco when it is created, so the list must be set before the
// window loads it.
struct ServizioElenco : ServizioWebFPA {
    QList<FatturaRicevutaWS> elenco;
    std::unique_ptr<ClienteServizioWebFPA> NuovoClienteServizio() override {
        return std::make_unique<ClienteElenco>(elenco);
    }
    std::unique_ptr<ClienteInvioWebFPA> NuovoClienteInvio() override { return nullptr; }
};

struct DatagraphElenco : ServizioDatagraph {
    // Grows by one with each document protocolled, so the numbers found in the table also tell how
    // many requests were made.
    qint64 prossimo = 123;
    QString Versione() override { return u"1.0.2.0"_s; }
    void Imposta(bool, const QString&) override {}
    void Account(const QString&, const QString&, const QString&) override {}
    Accesso Login() override { return {u"T"_s, 0, {}}; }
    Caricamento Upload(const QString&, const QString&) override { return {100, 0, {}}; }
    Protocollo Protocolla(const QString&, const QString&, int) override {
        return {prossimo++, u"03/04/2024"_s, 0, {}};
    }
};

// Gives the same path to whoever opens or saves a file. The choosers of several files and of a
// folder return no value, as if the user had cancelled.
struct SalvaIn : FileChooser {
    QString file;
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return file; }
    std::optional<QStringList> openFiles(const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return file; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
};

using frmFPA_WS_Finestra = ::frmFPA_WS;

// Follows the web service's list from loading to the choice of a row, with three invoices: one
// preserved, one refused and one without identifiers.
TEST_P(frmFPA_WS, ServiceListYearsColoursAndChoice) {
    testing_app::assicuraApplicazione();
    UseScriptedPrompt prompt;
    auto servizio = std::make_shared<ServizioElenco>();
    FatturaRicevutaWS conservata{u"UFABCD"_s, QDate(2024, 3, 2), 77, {}, {},
                                 u"Ditta"_s,  u"IT01_A.xml"_s,   3,  2};
    conservata.Corpi = {{QDate(2024, 3, 1), {}, {}, u"F1"_s, {}, {}, 2, 122.0}};
    // Has the same outcome as the invoice before it and differs in the preservation state, so the
    // grey of the first row and the red of this one can only come from that state.
    FatturaRicevutaWS rifiutata{u"UFABCD"_s, QDate(2024, 3, 3), 78, {}, {},
                                u"Ditta"_s,  u"IT01_B.xml"_s,   0,  2};
    rifiutata.Corpi = {{QDate(2024, 3, 1), {}, {}, u"F2"_s, {}, {}, 2, 10.0}};
    // Office empty and id 0: the row is listed like the others but cannot be fetched.
    FatturaRicevutaWS senzaId{QString(), QDate(2024, 3, 4), 0, {}, {}, u"Altra"_s, u"IT01_C.xml"_s, 0, 0};
    senzaId.Corpi = {{QDate(2024, 3, 1), {}, {}, u"F3"_s, {}, {}, 0, 5.0}};
    servizio->elenco = {conservata, rifiutata, senzaId};
    Servizi::InUso<ServizioWebFPA> uso(servizio);

    frmFPA_WS_Finestra w;
    w.FPA_WS.FpaWsCliente = u"cliente"_s;
    w.FPA_WS.FpaWsPwdS = u"segreta"_s;
    ASSERT_TRUE(w.ElencoFatture(false, 2024, false)) << prompt->last().toStdString();
    // The grid's own buffer, held by reference through the reloads below, so topRow always reads
    // the list as last loaded. A row taken before a reload should not be kept.
    GridBuffer& b = w.griglia()->model().buffer();
    ASSERT_EQ(b.topRowCount(), 3);
    EXPECT_EQ(w.griglia()->caption(), u"Trovate n. 3 fatture"_s);
    EXPECT_EQ(w.Stato(), u"Lettura delle fatture avvenuta con successo (anno 2024)"_s);
    // Preserved is grey whatever its outcome; refused is red.
    EXPECT_EQ(b.topRow(0).index(u"NomeFile"_s).data(Qt::BackgroundRole).value<QColor>(),
              QColor(224, 224, 224));
    EXPECT_EQ(b.topRow(1).index(u"NomeFile"_s).data(Qt::BackgroundRole).value<QColor>(),
              QColor(255, 128, 128));
    EXPECT_EQ(frmFPA_WS_Finestra::ColoreRiga(u"Rifiutato dal committente"_s, {}), QColor(255, 128, 128));
    EXPECT_EQ(frmFPA_WS_Finestra::ColoreRiga(u"Decorrenza termini"_s, {}), QColor(247, 241, 215));
    EXPECT_EQ(frmFPA_WS_Finestra::ColoreRiga(claFPA_WS::EsitoDescrizione(0), {}), QColor(Qt::white));

    // "precedente" counts from the working year: twice, the same year.
    QAction* precedente = w.findChild<QAction*>(u"mnuVisualizzaAnnoPrec"_s);
    // The entry is offered for the web service; the mailbox's list hides it.
    ASSERT_TRUE(precedente && precedente->isVisible());
    precedente->trigger();
    EXPECT_EQ(w.AnnoElencato(), 2023);
    precedente->trigger();
    EXPECT_EQ(w.AnnoElencato(), 2023);

    // A row without its identifiers cannot be chosen; another is fetched into
    // the temporary folder.
    ASSERT_TRUE(w.ElencoFatture(false, 2024, false));
    EXPECT_FALSE(w.ScegliRiga(b.topRow(2), true));
    EXPECT_EQ(prompt->last(), u"Attenzione, parametri non corretti sulla fattura!"_s);
    // The refused choice must leave the id at 0, which the caller reads as nothing chosen.
    EXPECT_EQ(w.FatturaSelezionata.IdSdi, 0);
    ASSERT_TRUE(w.ScegliRiga(b.topRow(1), true));
    EXPECT_EQ(w.FatturaSelezionata.IdSdi, 78);
    EXPECT_EQ(w.FatturaSelezionata.NumFat, u"F2"_s);
    // The account goes along with the invoice, so whoever receives the choice need not ask the
    // window for it.
    EXPECT_EQ(w.FatturaSelezionata.FpaWsCliente, u"cliente"_s);
    QFile scaricata(w.FatturaSelezionata.NomeFile);
    ASSERT_TRUE(scaricata.open(QIODevice::ReadOnly)) << w.FatturaSelezionata.NomeFile.toStdString();
    EXPECT_EQ(scaricata.readAll(), QByteArray("<fattura n=\"78\"/>"));
    // The fetched file outlives both the choice and the window, so the test has to delete it.
    scaricata.remove();
}

// Runs two batches over one list: the first protocols without printing and must pass over a row
// already protocolled, the second prints the remaining invoice to a PDF.
TEST_P(frmFPA_WS, MailboxBatchProtocolsSkipsAndNamesThePdf) {
    testing_app::assicuraApplicazione();
    UseScriptedPrompt prompt;
    QFile catalogo(Globale::Run().DbPath);
    // Only makes sure that a file exists at DbPath. The check comes first because opening with
    // WriteOnly would empty a file already there.
    if (!catalogo.exists()) (void)catalogo.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Parametri::ScriviParametro(u"FatturaPA_Cfg"_s, u"SdiPec OperazioniM"_s));
    ASSERT_TRUE(Parametri::ScriviParametro(u"DatagraphWS"_s, u"ente"_s, u"<Password>p<CodEnte>E1"_s));
    Servizi::InUso<ServizioDatagraph> datagraph(std::make_shared<DatagraphElenco>());
    // Three invoices in the mailbox's folder of the year, the second already protocolled.
    const QString cartella = claFPA_SdI().GetPathName(u"2024"_s);
    // The first three invoices form the first batch; the fourth is left unselected so that
    // something remains for the second.
    for (int i = 1; i <= 4; ++i) {
        const QString nome = u"IT01234567890_0000%1.xml"_s.arg(i);
        QFile f(cartella + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(prova_lettura::fattura(
            {prova_lettura::corpo(u"F%1"_s.arg(i), u"2024-03-01"_s,
                                  prova_lettura::linea(1, "100.00", "22.00") +
                                      prova_lettura::riepilogo("22.00", "100.00", "22.00"))}));
        f.close();
        // The SdI day rises with i, so the rows stand in the order of their ids and topRow(0) is
        // invoice 1. Only the second row gets a protocol number, the others NULL.
        c().exec(
            u"INSERT INTO FpaSdi (IdFpaSdi, IdSdi, NomeFile, Mittente, NumFat, DataFat, DataSdi, NumProt) "
            u"VALUES (?, ?, ?, 'Ditta', ?, ?, ?, ?)"_s,
            {i, 1000 + i, nome, u"F%1"_s.arg(i), QDate(2024, 3, 1), QDate(2024, 3, i),
             i == 2 ? QVariant(u"5"_s) : QVariant(QMetaType::fromType<QString>())});
    }
    frmFPA_WS_Finestra w;
    int stampe = 0;
    QStringList pdf;
    // Adds up copies, not calls, so 0 copies leave stampe at 0 even if this ran. The list pdf
    // covers that case: its single entry at the end shows that the first batch never came here.
    w.Stampa = [&](frmFPA&, int copie, QString& file) {
        stampe += copie;
        pdf << file;
        return true;
    };
    ASSERT_TRUE(w.ElencoFatture(false, 2024, false));
    GridBuffer& b = w.griglia()->model().buffer();
    ASSERT_EQ(b.topRowCount(), 4);
    w.RigheSelezionate = {b.topRow(0), b.topRow(1), b.topRow(2)};
    // No PDF, 0 copies: protocolled, nothing printed, the protocolled row passed over.
    prompt->answer(Answer::No).type(u"0"_s).answer(Answer::Yes);
    // The scripted answers are used up in the order the questions come, so a question added to or
    // removed from the batch shifts all of them.
    w.ProtocollaStampa();
    EXPECT_EQ(stampe, 0);
    db::Query q = c().query(u"SELECT IdFpaSdi, NumProt FROM FpaSdi ORDER BY IdFpaSdi"_s);
    QStringList protocolli;
    while (q.next()) protocolli << q.text(u"NumProt"_s);
    // The row passed over keeps its 5 and uses up no number: 123 is followed directly by 124. The
    // fourth was not selected, and its NULL reads as an empty text.
    EXPECT_EQ(protocolli, (QStringList{u"123"_s, u"5"_s, u"124"_s, QString()}));
    // Listed again, to protocol: only the last one is left.
    ASSERT_EQ(b.topRowCount(), 1);

    // To PDF: one copy, named by sender, number and date in the folder chosen.
    QTemporaryDir dir;
    auto files = std::make_unique<SalvaIn>();
    // Only the folder of this path is used: the file printed below does not bear the name
    // Fattura.pdf.
    files->file = dir.filePath(u"Fattura.pdf"_s);
    Seams::setFiles(std::move(files));
    // The batch has listed the year again, so topRow(0) is now invoice 4. The rows selected before
    // belong to the old list.
    w.RigheSelezionate = {b.topRow(0)};
    prompt->answer(Answer::Yes).answer(Answer::Yes);
    w.ProtocollaStampa();
    Seams::setFiles(nullptr);
    EXPECT_EQ(stampe, 1);
    // The table calls the sender Ditta, so DittaSrl must come from the invoice file itself. F4 and
    // 01_03_2024 are its number and date.
    EXPECT_EQ(pdf, QStringList{dir.path() + u"/DittaSrl_F4_01_03_2024.pdf"_s})
        << pdf.join(u'|').toStdString();
}

// In mailbox mode nothing is downloaded: the choice depends on the file being in the year's
// folder, and this is checked at the choice, not when the list is loaded.
TEST_P(frmFPA_WS, MailboxChoiceNeedsTheFile) {
    testing_app::assicuraApplicazione();
    UseScriptedPrompt prompt;
    ASSERT_TRUE(Parametri::ScriviParametro(u"FatturaPA_Cfg"_s, u"SdiPec"_s));
    c().exec(
        u"INSERT INTO FpaSdi (IdFpaSdi, IdSdi, NomeFile, DataSdi, DataFat) VALUES (1, 9, 'IT01_X.xml', ?, ?)"_s,
        {QDate(2023, 12, 30), QDate(2024, 1, 5)});
    frmFPA_WS_Finestra w;
    ASSERT_TRUE(w.ElencoFatture(true, 2024, false));
    GridBuffer& b = w.griglia()->model().buffer();
    ASSERT_EQ(b.topRowCount(), 1);  // its SdI date in 2023, the invoice's in 2024
    EXPECT_FALSE(w.findChild<QAction*>(u"mnuVisualizzaAnnoPrec"_s)->isVisible());
    // The file is looked for in the 2024 folder although its SdI date is in 2023.
    const QString file = claFPA_SdI().GetPathName(u"2024"_s) + u"IT01_X.xml"_s;
    // Removes what an earlier run may have left, since the first choice has to miss the file.
    QFile::remove(file);
    EXPECT_FALSE(w.ScegliRiga(b.topRow(0), true));
    EXPECT_EQ(prompt->last(), u"Attenione, file non trovato "_s + file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An empty file is enough: the choice asks that it exists and does not read the invoice.
    f.close();
    // The same row of the same window is accepted now, without listing again.
    ASSERT_TRUE(w.ScegliRiga(b.topRow(0), true));
    EXPECT_EQ(w.FatturaSelezionata.NomeFile, file);
    EXPECT_EQ(w.FatturaSelezionata.IdSdi, 9);
    EXPECT_EQ(w.FatturaSelezionata.StatoArchiviazione, u"0"_s);
}

// The mailbox's list says why a file could not be read and that a signature
// could not be checked; a failed row is not taken; the retry is offered.
TEST_P(frmFPA_WS, MailboxListShowsReadingFailuresAndUncheckedSignatures) {
    testing_app::assicuraApplicazione();
    UseScriptedPrompt prompt;
    ASSERT_TRUE(Parametri::ScriviParametro(u"FatturaPA_Cfg"_s, u"SdiPec"_s));
    // The three rows are a failed reading with its reason, a successful reading with a warning,
    // and one with neither. None has an invoice date, so the SdI date alone brings them into 2024.
    c().exec(
        u"INSERT INTO FpaSdi (IdFpaSdi, IdSdi, NomeFile, DataSdi, LetturaFallita, Avviso) VALUES "
        u"(1, 1, 'IT01_A.xml.p7m', ?, 1, 'Errore durante l''estrazione dal file firmato digitalmente: x'), "
        u"(2, 2, 'IT01_B.xml.p7m', ?, 0, 'Firma non verificabile'), (3, 3, 'IT01_C.xml', ?, 0, NULL)"_s,
        {QDate(2024, 2, 1), QDate(2024, 2, 2), QDate(2024, 2, 3)});
    frmFPA_WS_Finestra w;
    ASSERT_TRUE(w.ElencoFatture(true, 2024, false));
    GridBuffer& b = w.griglia()->model().buffer();
    ASSERT_EQ(b.topRowCount(), 3);
    EXPECT_FALSE(b.columnHidden(0, u"Avviso"_s));
    EXPECT_EQ(b.displayText(0, u"Avviso"_s, b.topRow(0).value(u"Avviso"_s)),
              u"Errore durante l'estrazione dal file firmato digitalmente: x"_s);
    EXPECT_EQ(b.displayText(0, u"Avviso"_s, b.topRow(1).value(u"Avviso"_s)), u"Firma non verificabile"_s);
    // This test creates no files, yet the message speaks of the reading and not of a missing file:
    // the failure is checked first.
    EXPECT_FALSE(w.ScegliRiga(b.topRow(0), true));
    EXPECT_EQ(
        prompt->last(),
        u"Lettura della fattura non riuscita: Errore durante l'estrazione dal file firmato digitalmente: x"_s);
    EXPECT_TRUE(w.findChild<QAction*>(u"mnuSdiRiprova"_s)->isVisible());
}

// What the user does in the list once it is shown (the listing itself lets
// events run before the window is up).
void nellElenco(std::function<void(frmFPA_WS_Finestra&)> azione, int tentativi = 500) {
    // Must be called before the window opens, because the search then blocks in the modal window
    // and only a timer can still act on it. Each try waits 10 ms, so 500 retries give the list
    // about five seconds to appear.
    QTimer::singleShot(10, [azione = std::move(azione), tentativi]() mutable {
        // Gives null both when no modal window is up and when it is another one, so the wait goes
        // on until the list itself is in front.
        auto* w = qobject_cast<frmFPA_WS_Finestra*>(QApplication::activeModalWidget());
        if (w) return azione(*w);
        // The action is moved into the next try, which is why the lambda is mutable. The falling
        // count keeps a list that never opens from being awaited forever.
        if (tentativi > 0) return nellElenco(std::move(azione), tentativi - 1);
        ADD_FAILURE() << "la lista non si apre";
    });
}

// Takes an invoice by the three ways open to the user, with one service object throughout.
// flFatturaPA_WS tells them apart: true for a row of the web service, false for a file by hand or
// from the mailbox.
TEST_P(frmFPA_WS, CercaFatturaFromEitherListOrAFile) {
    testing_app::assicuraApplicazione();
    UseScriptedPrompt prompt;
    auto servizio = std::make_shared<ServizioElenco>();
    FatturaRicevutaWS w{u"UFABCD"_s, QDate(2024, 3, 2), 77, {}, {}, u"Ditta"_s, u"IT01_A.xml"_s, 0, 0};
    w.Corpi = {{QDate(2024, 3, 1), {}, {}, u"F1"_s, {}, {}, 0, 122.0}};
    servizio->elenco = {w};
    Servizi::InUso<ServizioWebFPA> uso(servizio);
    ServiziFinestreFatturaPA s;

    // The web service's list: the row chosen.
    claFPA f;
    f.FpaWsCliente = u"cliente"_s;
    f.FpaWsPwdS = u"segreta"_s;
    nellElenco([](frmFPA_WS_Finestra& l) { (void)l.ScegliRiga(l.griglia()->model().buffer().topRow(0)); });
    // Returns only because ScegliRiga, called without the batch argument, closes the window after
    // a successful choice. A refused row would leave the list open and the test waiting.
    ASSERT_TRUE(s.CercaFattura(f)) << prompt->texts().join(u'|').toStdString();
    EXPECT_TRUE(f.flFatturaPA_WS);
    EXPECT_EQ(f.FatturaPA_Passiva.IdSdi, 77);
    EXPECT_TRUE(QFile::exists(f.FatturaPA_Passiva.NomeFile));
    QFile::remove(f.FatturaPA_Passiva.NomeFile);

    // A file by hand from the list's menu.
    QTemporaryDir dir;
    auto files = std::make_unique<SalvaIn>();
    // Nothing is written at this path: a file chosen by hand is passed on by its name, with the id
    // left at 0.
    files->file = dir.filePath(u"IT01_B.xml"_s);
    Seams::setFiles(std::move(files));
    claFPA g;
    g.FpaWsCliente = u"cliente"_s;
    g.FpaWsPwdS = u"segreta"_s;
    nellElenco([](frmFPA_WS_Finestra& l) { l.findChild<QAction*>(u"mnuCaricamentoManuale"_s)->trigger(); });
    ASSERT_TRUE(s.CercaFattura(g));
    EXPECT_FALSE(g.flFatturaPA_WS);
    EXPECT_EQ(g.FatturaPA_Passiva.IdSdi, 0);
    EXPECT_EQ(g.FatturaPA_Passiva.NomeFile, dir.filePath(u"IT01_B.xml"_s));
    Seams::setFiles(nullptr);

    // The certified mailbox's list, without an account of the service.
    ASSERT_TRUE(Parametri::ScriviParametro(u"FatturaPA_Cfg"_s, u"SdiPec"_s));
    // From here the same object s shows the mailbox's list, so the mode is read again at each
    // search and not kept from the first.
    c().exec(
        u"INSERT INTO FpaSdi (IdFpaSdi, IdSdi, NomeFile, DataSdi, DataFat) VALUES (1, 9, 'IT01_X.xml', ?, ?)"_s,
        {QDate(2024, 1, 2), QDate(2024, 1, 5)});
    QFile x(claFPA_SdI().GetPathName(u"2024"_s) + u"IT01_X.xml"_s);
    ASSERT_TRUE(x.open(QIODevice::WriteOnly));
    x.close();
    claFPA h;
    nellElenco([](frmFPA_WS_Finestra& l) { (void)l.ScegliRiga(l.griglia()->model().buffer().topRow(0)); });
    ASSERT_TRUE(s.CercaFattura(h));
    EXPECT_FALSE(h.flFatturaPA_WS);
    EXPECT_EQ(h.FatturaPA_Passiva.IdSdi, 9);
    // The path is that of the mailbox folder: the file is used where it lies and not copied to a
    // temporary place as a downloaded one is.
    EXPECT_EQ(h.FatturaPA_Passiva.NomeFile, x.fileName());
}

INSTANTIATE_TEST_SUITE_P(Tipi, frmFPA_WS, SORVANE_BOTH_KINDS, KindName());

// A plain test under its own suite name, since it needs no database and a suite cannot mix TEST
// with TEST_P.
TEST(frmFPA_WS_Pdf, NameFromSenderNumberAndDate) {
    // Blanks, the ampersand and the slash are dropped while dots stay, so F/12 becomes F12 and
    // cannot open a subfolder. The missing separator after the folder is added.
    EXPECT_EQ(efp::NomePdf(u"/tmp/pdf"_s, {}, u"Ditta S.r.l. & C"_s, u"F/12"_s, QDate(2025, 3, 5)),
              u"/tmp/pdf/DittaS.r.l.C_F12_05_03_2025.pdf"_s);
    // A folder that already ends with a slash gets no second one, and the second argument, when
    // not empty, wins over the third.
    EXPECT_EQ(efp::NomePdf(u"/tmp/pdf/"_s, u"Rossi"_s, u"X"_s, u"7"_s, QDate(2025, 12, 31)),
              u"/tmp/pdf/Rossi_7_31_12_2025.pdf"_s);
}

}  // namespace
