// The commitment and assessment prints on a small entity: the list and the
// extended form, and the PDF mode that writes one file per commitment (per
// liquidation) merged with the attachments of the commitment and of the
// liquidating entries, the report in its place among them by name; the names
// of the attachments kept inside the work folder, no cap on their number, the
// refusals of the PDF mode and the print of one commitment asked by another
// window through the financial prints' service.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/run/DllCalls.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "common/widgets/EseguiStampa.h"
#include "reports_financial/StampeImpAcc.h"
#include "reports_financial/tests/StampeFinanziarieProva.h"
#include "reports_financial/widgets/PdfImpAcc.h"
#include "reports_financial/widgets/RegistraStampeFinanziarie.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Answers the folder question with the one folder given (nullopt: cancelled).
class CartellaScelta : public FileChooser {
  public:
    explicit CartellaScelta(std::optional<QString> c) : c_(std::move(c)) {}
    // The tests expect no question about files, so these methods answer as if the user had
    // cancelled.
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QStringList> openFiles(const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return {}; }
    // Gives the same answer however often it is asked, and nullopt goes back to the caller as a
    // cancelled choice.
    std::optional<QString> chooseFolder(const QString&, const QString&) override {
        ++domande;
        return c_;
    }
    int domande = 0;

  private:
    std::optional<QString> c_;
};

// A one-page PDF holding a text.
void scriviPdfUnaPagina(const QString& file, const QString& testo) {
    QPdfWriter w(file);
    // Declared after the writer and so destroyed before it: the painter has to finish before its
    // device goes away, and the file is complete when the function returns.
    QPainter p(&w);
    p.setFont(QFont(u"DejaVu Sans"_s, 14));
    p.drawText(QRect(0, 0, w.width(), 600), Qt::AlignLeft, testo);
}

// What qpdf writes with the arguments, then "|" and its exit code.
QString esitoQpdf(const QStringList& argomenti) {
    QProcess p;
    p.start(u"qpdf"_s, argomenti);
    // Waits here, at most thirty seconds, because the output and the exit code are to be read only
    // after the process has ended.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + u"|"_s + QString::number(p.exitCode());
}

int pagine(const QString& file) {
    // For a file of four pages the answer is "4|0" and the part before the bar gives 4. If qpdf
    // wrote no number the result is 0, which matches none of the counts the tests expect.
    return esitoQpdf({u"--show-npages"_s, file}).section(u'|', 0, 0).toInt();
}

// Commitment 12 of 14/03/2025 (two rows) liquidated by entries 31, 32 and 33,
// commitment 13 of 20/05/2025 never liquidated, a closed commitment 14 and a
// residual 15 continuing commitment 4 of 2024; assessment 5 registered by
// entry 40; entry 34 liquidates the commitment 12 of 2024. Attachments filed under their codes.
class StampaImpegni : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // Copied before the name is changed on the next line, so that TearDown can put the shared
        // entity back as it was.
        ente0_ = Globale::Ente();
        Globale::Ente().RagSoc = u"Ente di Prova"_s;
        Globale::Run().CartellaReport = radice_.path() + u"/Reports/"_s;
        Globale::Run().CartellaRadice = radice_.path() + u'/';
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (7, 'Rossi Srl')"_s);
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('U', 1, 1, 1, 1, 'Cancelleria', 'A'), ('U', 1, 1, 2, 1, 'Utenze', 'A'), "
            u"('E', 1, 1, 1, 1, 'Contributi', 'A')"_s);
        testa(u"Impegni"_s, 12, QDate(2025, 3, 14), u"Fornitura carta"_s);
        // The 600.00 liquidated on this row is what entries 31, 32 and 33 add up to: 200.00 +
        // 150.00 + 250.00.
        riga(u"ImpegniRighe"_s, 12, 1, 1, E(100000), E(60000));
        riga(u"ImpegniRighe"_s, 12, 2, 2, E(20000), E(0));
        testa(u"Impegni"_s, 13, QDate(2025, 5, 20), u"Manutenzione"_s);
        riga(u"ImpegniRighe"_s, 13, 1, 1, E(5000), E(0));
        testa(u"Impegni"_s, 14, QDate(2025, 6, 1), u"Chiuso"_s, true);
        riga(u"ImpegniRighe"_s, 14, 1, 1, E(700), E(700));
        // The row belongs to 2025 but keeps its date of 2024, and the last argument makes it a
        // residual of commitment 4.
        testa(u"Impegni"_s, 15, QDate(2024, 10, 2), u"Toner residuo"_s, false, 4);
        riga(u"ImpegniRighe"_s, 15, 1, 1, E(3000), E(0));
        testa(u"Accertamenti"_s, 5, QDate(2025, 2, 1), u"Quote iscritti"_s);
        riga(u"AccertamentiRighe"_s, 5, 1, 1, E(90000), E(30000));
        entrata(31, QDate(2025, 4, 2), u"Fattura 1"_s, u"Impegno"_s, 12, E(20000));
        entrata(32, QDate(2025, 5, 3), u"Fattura 2"_s, u"Impegno"_s, 12, E(15000));
        entrata(33, QDate(2025, 6, 4), u"Fattura 3"_s, u"Impegno"_s, 12, E(25000));
        // Commitment 12 of 2024 liquidated in 2025: not the commitment 12 of 2025.
        entrata(34, QDate(2025, 4, 20), u"Saldo 2024"_s, u"Impegno"_s, 12, E(999), 2024);
        entrata(40, QDate(2025, 3, 1), u"Incasso quote"_s, u"Accertamento"_s, 5, E(30000));
        // The text windows are collected instead of opened. The hook captures this test object, so
        // it must be removed in TearDown; left in place, it would be called on an object that no
        // longer exists.
        FinestraTesto::imposta([this](const QString& t, bool) { mostrati_ << t; });
        uscita_ = radice_.path() + u"/uscita"_s;
        QDir().mkpath(uscita_);
        // A temporary folder of the test's own, where the work folders go.
        temp0_ = qgetenv("TMPDIR");
        QDir().mkpath(radice_.path() + u"/temp"_s);
        qputenv("TMPDIR", (radice_.path() + u"/temp"_s).toLocal8Bit());
    }
    void TearDown() override {
        // qgetenv gives an empty array for a variable that is not set, so empty means removing it
        // again and not setting it to an empty text.
        if (temp0_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", temp0_);
        // Undoes the hooks and the shared entity, which outlive the fixture and would otherwise
        // reach the next test.
        FinestraTesto::imposta({});
        Seams::setFiles(nullptr);
        Globale::Ente() = ente0_;
        ente_.reset();
    }
    db::Connection& c() { return ente_->c(); }

    // Writes the head of a commitment or of an assessment, the two tables having the same columns.
    // residuoDi is the number of the commitment continued, and zero means the record is not a
    // residual, so the flag follows from it. The supplier is always number 7.
    void testa(const QString& tabella, int numero, const QDate& data, const QString& descrizione,
               bool chiuso = false, int residuoDi = 0) {
        c().exec(u"INSERT INTO "_s + tabella +
                     u" (Anno, NumReg, DataReg, Descrizione, FlResiduo, NumRegRes, CliFor, FlChiuso) "
                     u"VALUES (2025, ?, ?, ?, ?, ?, 7, ?)"_s,
                 {numero, data, descrizione, residuoDi != 0, residuoDi, chiuso});
    }
    // Serves both tables: the names of the date and amount columns change, but they stand in the
    // same order, so one list of values fits both. The liquidated amount is also written in the
    // two stages after it, as if it had been ordered and paid in full.
    void riga(const QString& tabella, int numero, int progressivo, int capitolo, Amount importo,
              Amount liquidato) {
        const bool impegni = tabella == u"ImpegniRighe";
        c().exec(
            u"INSERT INTO "_s + tabella +
                u" (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, "_s +
                (impegni ? u"DataImp, Impegnato, Liquidato, Ordinato, Pagato"_s
                         : u"DataAcc, Accertato, Registrato, Riscosso, Versato"_s) +
                u") VALUES (2025, ?, ?, ?, 1, 1, ?, 1, ?, ?, ?, ?, ?, ?)"_s,
            {numero, progressivo, impegni ? u"U"_s : u"E"_s, capitolo,
             u"Riga "_s + QString::number(progressivo), QDate(2025, 3, 14), importo, liquidato, liquidato,
             liquidato});
    }
    // legame is the name of the linking column and also decides which year column goes with it.
    // annoVoce is the year of the commitment, not of the entry, which is always of 2025: entry 34
    // differs from the others in that alone.
    void entrata(int numero, const QDate& data, const QString& descrizione, const QString& legame, int voce,
                 Amount importo, int annoVoce = 2025) {
        c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (2025, ?, ?, ?)"_s,
                 {numero, data, descrizione});
        const QString anno = legame == u"Impegno" ? u"AnnoI"_s : u"AnnoA"_s;
        c().exec(u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, CliFor, "_s + anno + u", "_s +
                     legame + u") VALUES (2025, ?, 1, ?, 7, ?, ?)"_s,
                 {numero, importo, annoVoce, voce});
    }
    // An attachment of an owner: its row and its archived file.
    void allegato(const QString& codice, const QString& nomeFile, const QString& testo) {
        // The file is archived under its number, without name or extension, and the name the user
        // gave lives only in the row. This is why a name such as ../../x.pdf can be filed here and
        // matters only when the attachments are copied out.
        const qint64 id = ++ultimoDocumento_;
        c().exec(u"INSERT INTO Documenti (IdDocumento, NomeFile, DataDoc, Codice) VALUES (?, ?, ?, ?)"_s,
                 {id, nomeFile, QDateTime(QDate(2025, 3, 14), QTime(10, 0)).addSecs(id), codice});
        const QString archiviato = Globale::CartellaDocumenti(0) + u'/' + QString::number(id);
        // A name ending in .pdf gets a real page with the text, so the page can be recognised in
        // the merged file; other names get bytes that are not a PDF.
        if (nomeFile.endsWith(u".pdf"_s))
            scriviPdfUnaPagina(archiviato, testo);
        else {
            QFile f(archiviato);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("non un pdf");
        }
    }

    static OpzioniStampa opzioni(int nome) {
        OpzioniStampa o;
        o.Nome = nome;
        o.Anno = 2025;
        o.didascalia = nome == 2 ? u"Stampa Impegni"_s : u"Stampa Accertamenti"_s;
        return o;
    }
    // The options of the extended form with the liquidations. A zero NumReg does not pick one
    // commitment, and a zero NumLiq takes all its liquidations.
    static OpzioniStampa estese(int nome, int NumReg = 0, int NumLiq = 0) {
        OpzioniStampa o = opzioni(nome);
        o.spunte[u"chkIAEsteso"_s] = true;
        o.spunte[u"chkDettLiqRes"_s] = true;
        o.NumReg = NumReg;
        o.NumLiq = NumLiq;
        return o;
    }
    // Puts in a chooser that answers with uscita_ before each run, because the PDF mode asks for
    // the folder. Nome 2 goes to the commitments and any other number to the assessments.
    EsitoCostruttore pdf(const OpzioniStampa& o) {
        Seams::setFiles(std::make_unique<CartellaScelta>(uscita_));
        return o.Nome == 2 ? PdfImpAcc::StampaImpegni(o, ModoCostruttore::Pdf)
                           : PdfImpAcc::StampaAccertamenti(o, ModoCostruttore::Pdf);
    }
    // Prints the job of a preview to one fixed file and reads its lines back. The old file is
    // removed first, so a print that failed cannot pass with the pages of the one before.
    QStringList stampa(const EsitoCostruttore& e) {
        EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro) << prompt_->texts().join(u" | "_s).toStdString();
        const QString file = radice_.filePath(u"stampa.pdf"_s);
        QFile::remove(file);
        EXPECT_TRUE(Stampe::EseguiStampa(e.lavoro, Stampe::Destinazione::Pdf, file).eseguita)
            << prompt_->texts().join(u" | "_s).toStdString();
        return prova::RighePdf(file, prova::SostituzioniDelGiorno());
    }
    // Sorted by name, so the result can be compared with a list written in order.
    QStringList scritti() const { return QDir(uscita_).entryList(QDir::Files, QDir::Name); }
    // The work folders left in the temporary folder of this test.
    static QStringList cartelleDiLavoro() {
        return QDir(QDir::tempPath()).entryList({u"tmp_Imp_*"_s, u"tmp_Acc_*"_s}, QDir::Dirs);
    }

    std::unique_ptr<prova::EnteProva> ente_;
    claEnte ente0_;
    QTemporaryDir radice_;
    QString uscita_;
    QByteArray temp0_;
    QStringList mostrati_;
    // Gives every attachment a new number, which is both the key of its row and the name of its
    // file.
    qint64 ultimoDocumento_ = 0;
    UseScriptedPrompt prompt_;
};

TEST_P(StampaImpegni, OneFilePerLiquidationWithTheAttachmentsInNameOrder) {
    allegato(u"2025I12"_s, u"0_cover.pdf"_s, u"Copertina"_s);
    // Two levels up from a work folder is the root of the test, one level up its temporary folder.
    // The checks at the end look for the file in both places.
    allegato(u"2025I12"_s, u"../../x.pdf"_s, u"Allegato impegno"_s);
    allegato(u"2025I12"_s, u"relazione.docx"_s, {});
    allegato(u"2025PN31"_s, u"fattura31.pdf"_s, u"Fattura trentuno"_s);
    const EsitoCostruttore e = pdf(estese(2, 12));
    // Fatto and not Lavoro: the files are already written and there is no job left to print.
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Fatto) << prompt_->texts().join(u" | "_s).toStdString();
    // One name for each liquidation, with the date and number of the commitment and then those of
    // the entry. Entry 34 is missing because the commitment 12 it settles is that of 2024.
    const QStringList attesi{u"Imp_2025-03-14_N12_Liq_2025-04-02_N31.pdf"_s,
                             u"Imp_2025-03-14_N12_Liq_2025-05-03_N32.pdf"_s,
                             u"Imp_2025-03-14_N12_Liq_2025-06-04_N33.pdf"_s};
    EXPECT_EQ(scritti(), attesi);
    // Report, cover and the commitment's PDF attachment; entry 31 adds its own;
    // the document that is not a PDF is left out.
    for (const QString& f : attesi) {
        const QString file = QDir(uscita_).filePath(f);
        // Report, 0_cover.pdf and x.pdf make 3 pages; the file of entry 31 also has fattura31.pdf
        // and so 4. The .docx adds none.
        EXPECT_EQ(pagine(file), f.contains(u"N31"_s) ? 4 : 3) << f.toStdString();
        // An exit code of 0 means that qpdf found neither errors nor warnings in the structure of
        // the merged file.
        EXPECT_TRUE(esitoQpdf({u"--check"_s, file}).endsWith(u"|0"_s)) << f.toStdString();
    }
    const QString primo = QDir(uscita_).filePath(attesi[0]);
    // Cuts the text at the mark that stands between two pages, so piece 0 is page 1. Asking for a
    // page beyond the last gives an empty text, and the check then fails without a crash.
    const auto pagina = [&](int n) {
        return prova::RighePdf(primo, {}).join(u'\n').split(u"=== pagina "_s).value(n - 1);
    };
    // The four pages follow the order of the file names and not that of filing: 0_cover.pdf goes
    // before the report, fattura31.pdf and x.pdf after it, although x.pdf was filed earlier than
    // fattura31.pdf.
    EXPECT_TRUE(pagina(1).contains(u"Copertina"_s));
    EXPECT_TRUE(pagina(2).contains(u"Impegno n. 12 del 14/03/2025"_s));
    // The report's liquidations are the one entry of the file.
    EXPECT_TRUE(pagina(2).contains(u"Fattura 1"_s));
    EXPECT_FALSE(pagina(2).contains(u"Fattura 2"_s));
    EXPECT_TRUE(pagina(3).contains(u"Fattura trentuno"_s));
    EXPECT_TRUE(pagina(4).contains(u"Allegato impegno"_s));
    // One window at the end lists all three files, rather than one window for each.
    ASSERT_EQ(mostrati_.size(), 1);
    EXPECT_EQ(mostrati_[0].count(u"Generato file "_s), 3);
    EXPECT_TRUE(mostrati_[0].contains(u"Generato file "_s + QDir::toNativeSeparators(primo) + u"\r\n"_s));
    // The name that climbs out of the folder landed inside it: nothing beside the
    // output or the root, and no work folder is left.
    EXPECT_FALSE(QFile::exists(radice_.filePath(u"x.pdf"_s)));
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + u"/x.pdf"_s));
    // Looks for files of any name, so an attachment that escaped under another name would be
    // noticed too.
    EXPECT_EQ(QDir(QDir::tempPath()).entryList(QDir::Files), QStringList{});
    EXPECT_TRUE(cartelleDiLavoro().isEmpty()) << cartelleDiLavoro().join(u", "_s).toStdString();
}

TEST_P(StampaImpegni, OneLiquidationOrTheCommitmentAloneAndTheResidueOrigin) {
    // A liquidation row of the commitments window: that liquidation's file only.
    EXPECT_EQ(pdf(estese(2, 12, 32)).tipo, EsitoCostruttore::Tipo::Fatto);
    EXPECT_EQ(scritti(), QStringList{u"Imp_2025-03-14_N12_Liq_2025-05-03_N32.pdf"_s});
    // Without the liquidations: one file for the commitment.
    OpzioniStampa o = estese(2, 12);
    o.spunte[u"chkDettLiqRes"_s] = false;
    EXPECT_EQ(pdf(o).tipo, EsitoCostruttore::Tipo::Fatto);
    // contains and not equality, as the file of entry 32 from the run above is still in the
    // folder.
    EXPECT_TRUE(scritti().contains(u"Imp_2025-03-14_N12.pdf"_s));
    // Liquidations all outside the dates: the commitment alone.
    o = estese(2, 12);
    // Empties the output so that the exact list below speaks of this run alone. The folder goes
    // with its contents and has to be made again.
    QDir(uscita_).removeRecursively();
    QDir().mkpath(uscita_);
    // The commitment of 14/03 is within these dates, but its entries are of 2 April, 3 May and 4
    // June, so there is no liquidation to make a file for and the name has no Liq part.
    o.testi[u"txtDataDal_5"_s] = u"01/01/2025"_s;
    o.testi[u"txtDataAl_5"_s] = u"31/03/2025"_s;
    EXPECT_EQ(pdf(o).tipo, EsitoCostruttore::Tipo::Fatto);
    EXPECT_EQ(scritti(), QStringList{u"Imp_2025-03-14_N12.pdf"_s});
    // A residual commitment carries the attachments of the one it continues.
    allegato(u"2024I4"_s, u"origine.pdf"_s, u"Impegno di origine"_s);
    EXPECT_EQ(pdf(estese(2, 15)).tipo, EsitoCostruttore::Tipo::Fatto);
    const QString residuo = QDir(uscita_).filePath(u"Imp_2024-10-02_N15.pdf"_s);
    // One page of report and one of the attachment. The count is still 2 after the second run, so
    // the old file was replaced and not added to.
    EXPECT_EQ(pagine(residuo), 2);
    EXPECT_TRUE(prova::RighePdf(residuo, {}).join(u'\n').contains(u"Impegno di origine"_s));
    // An output of the same name is replaced without asking.
    EXPECT_EQ(pdf(estese(2, 15)).tipo, EsitoCostruttore::Tipo::Fatto);
    EXPECT_EQ(pagine(residuo), 2);
}

TEST_P(StampaImpegni, AnAssessmentCarriesItsRegistrationsAttachments) {
    allegato(u"2025A5"_s, u"delibera.pdf"_s, u"Delibera quote"_s);
    allegato(u"2025PN40"_s, u"ricevuta.pdf"_s, u"Ricevuta incasso"_s);
    // The liquidations box is ticked here as well, yet an assessment gives a single file: the
    // attachment of entry 40 joins the assessment's own, 1 + 1 + 1 = 3 pages.
    EXPECT_EQ(pdf(estese(3, 5)).tipo, EsitoCostruttore::Tipo::Fatto);
    EXPECT_EQ(scritti(), QStringList{u"Acc_2025-02-01_N5.pdf"_s});
    const QString file = QDir(uscita_).filePath(u"Acc_2025-02-01_N5.pdf"_s);
    EXPECT_EQ(pagine(file), 3);
    const QString testo = prova::RighePdf(file, {}).join(u'\n');
    EXPECT_TRUE(testo.contains(u"Delibera quote"_s));
    EXPECT_TRUE(testo.contains(u"Ricevuta incasso"_s));
}

TEST_P(StampaImpegni, EveryAttachmentOfAnItemIsMerged) {
    // 149 attachments and the report: more than the old cap of 101 files.
    const QString modello = radice_.filePath(u"modello.pdf"_s);
    // One page is drawn once and then copied 149 times, which is quicker than drawing each.
    scriviPdfUnaPagina(modello, u"Pagina allegata"_s);
    for (int i = 0; i < 149; ++i) {
        const qint64 id = ++ultimoDocumento_;
        // The names run from a000.pdf to a148.pdf, padded to three digits so that they differ and
        // sort by number.
        c().exec(u"INSERT INTO Documenti (IdDocumento, NomeFile, Codice) VALUES (?, ?, '2025I13')"_s,
                 {id, u"a%1.pdf"_s.arg(i, 3, 10, QLatin1Char('0'))});
        ASSERT_TRUE(QFile::copy(modello, Globale::CartellaDocumenti(0) + u'/' + QString::number(id)));
    }
    // Commitment 13 has no liquidations, so all the attachments go into one file: 149 + 1 = 150
    // pages.
    EXPECT_EQ(pdf(estese(2, 13)).tipo, EsitoCostruttore::Tipo::Fatto);
    EXPECT_EQ(pagine(QDir(uscita_).filePath(u"Imp_2025-05-20_N13.pdf"_s)), 150);
}

TEST_P(StampaImpegni, RefusalsOfThePdfMode) {
    struct Caso {
        const char* nome;
        OpzioniStampa opzioni;
        // nullopt stands for the user closing the folder question, the one refusal that shows no
        // message.
        std::optional<QString> cartella;
        QString messaggio;
    };
    OpzioniStampa elenco = estese(2);
    elenco.spunte[u"chkIAEsteso"_s] = false;
    const std::vector<Caso> casi{
        {"not extended", elenco, uscita_,
         u"Attenzione, l'esportazione in PDF è disponibile solo per il formato esteso!"_s},
        {"no such commitment", estese(2, 99), uscita_, u"Nessun impegno trovato per i parametri inseriti!"_s},
        {"no such assessment", estese(3, 99), uscita_,
         u"Nessun accertamento trovato per i parametri inseriti!"_s},
        {"folder cancelled", estese(2, 12), std::nullopt, {}},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        prompt_->clear();
        // Sets the chooser here instead of using pdf(), which always answers with a folder and
        // could not play the cancelled case.
        Seams::setFiles(std::make_unique<CartellaScelta>(k.cartella));
        const EsitoCostruttore e = k.opzioni.Nome == 2
                                       ? PdfImpAcc::StampaImpegni(k.opzioni, ModoCostruttore::Pdf)
                                       : PdfImpAcc::StampaAccertamenti(k.opzioni, ModoCostruttore::Pdf);
        EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Rifiuto);
        // The texts are joined before comparing, so a second message would fail the check as much
        // as a wrong one; for the cancelled folder the result must be empty.
        EXPECT_EQ(prompt_->texts().join(u" | "_s), k.messaggio);
        EXPECT_TRUE(scritti().isEmpty());
    }
    EXPECT_TRUE(mostrati_.isEmpty());
}

TEST_P(StampaImpegni, ListSelectionAndSections) {
    OpzioniStampa o = opzioni(2);
    // Orders the list by date: this choice is what the Chiave formula below reflects.
    o.spunte[u"optData"_s] = true;
    o.testi[u"txtDataDal_5"_s] = u"01/03/2025"_s;
    o.testi[u"txtDalNumero"_s] = u"12"_s;
    // The code is the type and then title, category, chapter and item in three digits each. The
    // selection stops at the chapter, so both ends become U001001001 and the items 001 and 009
    // have no effect.
    o.scelte[u"ucoPdcFdal"_s] = u"U001001001001"_s;
    o.scelte[u"ucoPdcFAl"_s] = u"U001001001009"_s;
    EsitoCostruttore e = PdfImpAcc::StampaImpegni(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(e.lavoro.layout, u"Impegni"_s);
    const QString chiave =
        u" AND ({PianoDeiContiF.Tipo} + ToText({PianoDeiContiF.Titolo}, \"000\") + "
        u"ToText({PianoDeiContiF.Categoria}, \"000\") + ToText({PianoDeiContiF.Capitolo}, \"000\") )"_s;
    // Compared as a whole, spaces included, since the text is handed to the report as it is. With
    // the residuals box unticked the selection asks for FlResiduo = False, and the end date and
    // end number left empty add no condition.
    EXPECT_EQ(e.lavoro.formule.at(u"Selezione"_s),
              u"{Impegni.Anno} = 2025 AND {Impegni.FlChiuso}= False AND {Impegni.FlResiduo} = False AND "
              u"({Impegni.DataReg} >= datevalue(\"01/03/2025\")) AND {Impegni.NumReg}>= 12"_s +
                  chiave + u" >= \"U001001001\""_s + chiave + u" <= \"U001001001\""_s);
    // The number is padded with zeros because the key is sorted as text: without them 12 would
    // come before 5. Commitment 12 gives 20250314 followed by 0000000012.
    EXPECT_EQ(e.lavoro.formule.at(u"Chiave"_s),
              u"ToText({Impegni.DataReg}, 'yyyyMMdd') + ToText({Impegni.NumReg}, '0000000000')"_s);
    EXPECT_EQ(e.lavoro.formule.at(u"Periodo"_s), u"\"Anno 2025 - Dal 01/03/2025\""_s);
    for (const char* s : {"GH2b", "Da", "Db", "Dc", "GF2d", "GF1b", "GF2e", "GF2f"})
        EXPECT_TRUE(e.lavoro.sezioniSoppresse.at(QString::fromLatin1(s))) << s;
    // The extended form with the liquidations: the dates also select by the
    // liquidations' own.
    o = estese(2);
    o.testi[u"txtDataDal_5"_s] = u"01/05/2025"_s;
    o.testi[u"txtDataAl_5"_s] = u"31/05/2025"_s;
    e = PdfImpAcc::StampaImpegni(o, ModoCostruttore::Anteprima);
    EXPECT_EQ(e.lavoro.layout, u"ImpegnoSingolo"_s);
    // In May commitment 13 enters by its own date, 20/05. Commitment 12 is of March and enters
    // through entry 32 of 03/05, so its number is in the list joined with OR.
    EXPECT_TRUE(
        e.lavoro.formule.at(u"Selezione"_s)
            .endsWith(u" AND (({Impegni.DataReg} >= datevalue(\"01/05/2025\") AND {Impegni.DataReg} <= "
                      u"datevalue(\"31/05/2025\")) OR ({Impegni.NumReg} in [12]))"_s));
    const QString testo = stampa(e).join(u'\n');
    EXPECT_TRUE(testo.contains(u"Impegno n. 12"_s));
    EXPECT_TRUE(testo.contains(u"Impegno n. 13"_s));
    EXPECT_TRUE(testo.contains(u"Fattura 2"_s));
    // Commitment 12 is printed, but of its liquidations only the one in May: entry 31 is of 2
    // April.
    EXPECT_FALSE(testo.contains(u"Fattura 1"_s));
}

TEST_P(StampaImpegni, ListsAndTheExtendedForm) {
    OpzioniStampa o = opzioni(2);
    // With all four boxes ticked the list shows the rows, the liquidations and the residuals that
    // the selection test above leaves out. The same options then serve for the assessments, with
    // just the number and the caption changed.
    for (const char* s : {"chkRighe", "chkDettLiqRes", "chkManRev", "chkResidui"})
        o.spunte[QString::fromLatin1(s)] = true;
    prova::ConfrontaConAtteso(stampa(PdfImpAcc::StampaImpegni(o, ModoCostruttore::Anteprima)),
                              u"reports_financial/tests/attesi/Impegni.txt"_s);
    o.Nome = 3;
    o.didascalia = u"Stampa Accertamenti"_s;
    prova::ConfrontaConAtteso(stampa(PdfImpAcc::StampaAccertamenti(o, ModoCostruttore::Anteprima)),
                              u"reports_financial/tests/attesi/Accertamenti.txt"_s);
    prova::ConfrontaConAtteso(stampa(PdfImpAcc::StampaImpegni(estese(2, 12), ModoCostruttore::Anteprima)),
                              u"reports_financial/tests/attesi/ImpegnoSingolo.txt"_s);
}

TEST_P(StampaImpegni, AnotherWindowWritesOneCommitmentsFile) {
    // Without the registration there would be no service for di<> to find. The caller knows the
    // service alone and not the class that writes the files.
    RegistraStampeFinanziarie();
    auto s = Servizi::di<ServiziStampeFinanziarie>();
    ASSERT_TRUE(s);
    Seams::setFiles(std::make_unique<CartellaScelta>(uscita_));
    // Asks for commitment 13 with no liquidation chosen. The folder question is still put, so the
    // chooser has to be in place before the call.
    EXPECT_TRUE(s->StampaImpegni(true, 13, 0, true, true)) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(scritti(), QStringList{u"Imp_2025-05-20_N13.pdf"_s});
}

// Each test runs once for each kind of database, with new folders and a new entity every time.
INSTANTIATE_TEST_SUITE_P(Kinds, StampaImpegni, SORVANE_BOTH_KINDS, KindName());

}  // namespace
