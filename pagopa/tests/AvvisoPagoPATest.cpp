// What the payment notice's barcodes carry and the position's portal address,
// by value.

#include "common/report/NomiLayout.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "pagopa/BarcodeAvviso.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/PdfLibreriaPagoPA.h"
#include "pagopa/StampaAvviso.h"
#include "pagopa/claPagoPaCfg.h"
#include "pagopa/render/PdfAvviso.h"
#include "pagopa/tests/PagoPAProva.h"
#include "shell/Aggiornamenti.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace pagopa_prova {

namespace {

// Runs a program and returns what it printed on standard output, waiting two minutes at most. The
// exit code is not looked at: a tool that is missing gives an empty text, and it is the caller's
// comparison that fails then.
QString esegui(const QString& programma, const QStringList& argomenti) {
    QProcess p;
    p.start(programma, argomenti);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The symbols a reader finds on the first page rasterised at 300 dpi, one a line
// ("QR-Code:...", "CODE-128:...").
QStringList Simboli(const QString& pdf, const QDir& dir) {
    // pdftoppm adds .png itself, and -singlefile keeps the page number out of the name, so the
    // next step can find pagina.png. The name is fixed: a later call in the same folder replaces
    // the image.
    const QString base = dir.filePath(u"pagina"_s);
    esegui(u"pdftoppm"_s,
           {u"-r"_s, u"300"_s, u"-png"_s, u"-singlefile"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf, base});
    return esegui(u"zbarimg"_s, {u"-q"_s, base + u".png"_s}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

// One position of 150.00 in flow 1, with its debtor, reason and due date.
class AvvisoPagoPAStampa : public prova::PagoPAProva {
  protected:
    void SetUp() override {
        PagoPAProva::SetUp();
        // A skip in the base SetUp returns from that function alone, so it is checked again here
        // before the database is touched.
        if (IsSkipped()) return;
        testing_app::assicuraApplicazione();
        flusso(1, u"I"_s, u"P"_s);
        // Row 7 of flow 1 carries the same IUV, notice number and amount that dati() returns;
        // change both together.
        posizione(7, 1, Amount::fromCents(15000), u"012506400004240"_s, u"001012506400004240"_s);
        c().exec(
            u"UPDATE PagoPaRighe SET Denominazione = ?, CodiceFiscale = ?, Causale = ?, DataScadenza = ? "
            u"WHERE IdPagoPaRiga = 7"_s,
            {u"Rossi \"Mario\""_s, u"RSSMRA80A01H501U"_s, u"Quota annuale 2025"_s, QDate(2025, 3, 31)});
    }
    // The data of the fixture's row, with a valid GLN and a CBILL code, so that it prints on the
    // three layouts as it stands. Tests change a copy to reach one gate at a time. The notice
    // number is 001 followed by the 15-digit IUV, 18 digits in all.
    PagoPA::DatiAvviso dati() const {
        PagoPA::DatiAvviso d;
        d.IdPagoPaRiga = 7;
        d.IUV = u"012506400004240"_s;
        d.NumeroAvviso = u"001012506400004240"_s;
        d.Importo = Amount::fromCents(15000);
        d.EnteDenominazione = u"Ordine \"Alfa\" di Prova"_s;
        d.EnteCodiceFiscale = u"80012345678"_s;
        d.EnteTelefono = u"06 1234567"_s;
        d.EnteEmail = u"info@ordine.example.it"_s;
        d.EntePec = u"ordine@pec.example.it"_s;
        d.EnteIndirizzo = u"Via Roma 1"_s;
        d.EnteLocalita = u"00100 Roma"_s;
        d.CodEnte = u"12345"_s;
        d.CodiceSIA = u"AB123"_s;
        d.GLN = u"8012345000005"_s;
        d.BasePortale = u"https://portale.example.it"_s;
        return d;
    }
    // The notice on a shipped layout written to a PDF in the test's folder.
    QString pdf(const PagoPA::DatiAvviso& d, const QString& layout, QString& motivo) {
        const QString percorso = Globale::PercorsoFileStampa(layout, u".json"_s);
        EXPECT_FALSE(percorso.isEmpty()) << layout.toStdString();
        LavoroStampa lavoro;
        // An empty result means that the preparation or the writing failed; motivo holds the
        // reason, or is empty when the user answered No. The file takes the layout's name, so
        // printing a layout twice in one test overwrites the first.
        if (!PagoPA::PreparaAvviso(d, percorso, u"Avvisi"_s, lavoro, motivo)) return {};
        const QString file = dir_.filePath(layout + u".pdf"_s);
        return PagoPA::ScriviPdfAvviso(lavoro, file, motivo) ? file : QString();
    }
    QTemporaryDir dir_;
    UseScriptedPrompt prompt_;
};

TEST(AvvisoPagoPA, QrAndGs1TextsCarryTheNoticeAndTheAmountInCents) {
    struct Caso {
        Amount importo;
        const char* centesimi;
    };
    // Cents are digits only, no leading zeros; four decimals round half away from zero.
    const Caso casi[] = {
        {Amount::fromCents(15000), "15000"}, {Amount::fromCents(50), "50"},
        {Amount::fromCents(1), "1"},         {Amount::fromRaw(12345), "123"},
        {Amount::fromRaw(12350), "124"},     {Amount::fromCents(123456789012), "123456789012"},
    };
    const QString avviso = u"301000000000000042"_s;
    // fromRaw counts ten-thousandths: 12345 is 1.2345, or 123.45 cents, and gives 123; 12350 is
    // 123.5 cents and gives 124. The last row has more cents than 32 bits can hold, so a narrower
    // integer on the way would show.
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.centesimi);
        const PagoPA::BarcodeAvviso b =
            PagoPA::ComponiBarcodeAvviso(avviso, u"80012345678"_s, k.importo, u"8012345000005"_s, true);
        ASSERT_TRUE(b.Valido) << b.Errore.toStdString();
        const QString c = QString::fromLatin1(k.centesimi);
        EXPECT_EQ(b.Centesimi, c);
        EXPECT_EQ(b.TestoQR, u"PAGOPA|002|301000000000000042|80012345678|"_s + c);
        // The bracketed 3902 tells the reader that the amount has two decimals, so 15000 stands
        // for 150.00 and no decimal point is written.
        EXPECT_EQ(b.TestoGS1, u"[415]8012345000005[8020]301000000000000042[3902]"_s + c);
    }
    // The newer layout asks for no GS1-128: no GLN needed, no GS1 text.
    const PagoPA::BarcodeAvviso v21 =
        PagoPA::ComponiBarcodeAvviso(avviso, u"80012345678"_s, Amount::fromCents(50), QString(), false);
    EXPECT_TRUE(v21.Valido);
    EXPECT_EQ(v21.TestoQR, u"PAGOPA|002|301000000000000042|80012345678|50"_s);
    EXPECT_TRUE(v21.TestoGS1.isEmpty());
}

TEST(AvvisoPagoPA, BadGlnNoticeNumberOrAmountStopTheNotice) {
    struct Caso {
        const char* avviso;
        Amount importo;
        const char* gln;
        const char* errore;  // a part of the message
    };
    const QString gln = PagoPA::MessaggioGLN();
    // The first three rows spoil the GLN alone and leave errore null, which means that the fixed
    // GLN message is expected. The others have a good GLN and spoil the notice number (17 digits,
    // then a letter in the 18th place) or the amount (zero, then minus 5 cents); their message
    // must contain the notice number.
    const Caso casi[] = {
        {"301000000000000042", Amount::fromCents(100), "801234500000", nullptr},   // 12 digits
        {"301000000000000042", Amount::fromCents(100), "801234500000A", nullptr},  // a letter
        {"301000000000000042", Amount::fromCents(100), "", nullptr},
        {"30100000000000042", Amount::fromCents(100), "8012345000005", "30100000000000042"},  // 17 digits
        {"30100000000000004A", Amount::fromCents(100), "8012345000005", "30100000000000004A"},
        {"301000000000000042", Amount(), "8012345000005", "301000000000000042"},
        {"301000000000000042", Amount::fromCents(-5), "8012345000005", "301000000000000042"},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.avviso);
        SCOPED_TRACE(k.gln);
        const PagoPA::BarcodeAvviso b = PagoPA::ComponiBarcodeAvviso(
            QString::fromLatin1(k.avviso), u"80012345678"_s, k.importo, QString::fromLatin1(k.gln), true);
        EXPECT_FALSE(b.Valido);
        EXPECT_TRUE(b.TestoQR.isEmpty() && b.TestoGS1.isEmpty());
        if (k.errore) {
            EXPECT_TRUE(b.Errore.contains(QString::fromLatin1(k.errore))) << b.Errore.toStdString();
        } else {
            EXPECT_EQ(b.Errore, gln);
        }
    }
    // Pins the wording once, letter by letter, since the loop compares with the same function that
    // makes it.
    EXPECT_EQ(gln, u"Attenzione, GLN (Global Location Number assgnato da AgID) non inserito o errato!"_s);
}

TEST(AvvisoPagoPA, PortalAddressWithThePageAndTheKeys) {
    // One expected address serves both calls: a base with its final slash and a base without must
    // both give one slash before the page.
    const QString atteso =
        u"https://portale.example.it/ricercaPosizionePagoPa.do?codiceConvenzione=12345&tipoRicerca=link&codiceIdentificativo=012506400004240"_s;
    EXPECT_EQ(
        PagoPA::IndirizzoPortaleAvviso(u"https://portale.example.it/"_s, u"12345"_s, u"012506400004240"_s),
        atteso);
    EXPECT_EQ(
        PagoPA::IndirizzoPortaleAvviso(u"https://portale.example.it"_s, u"12345"_s, u"012506400004240"_s),
        atteso);
}

// Prints the fixture's notice on three layouts, the two notice ones and the bulletin, and compares
// each PDF with the expected text that bears the layout's name. A layout added to the list needs
// its own file there.
TEST_P(AvvisoPagoPAStampa, NoticesOfBothLayoutsWithTheirText) {
    for (const QString& layout :
         {NomiLayout::AvvisoPagoPA, NomiLayout::AvvisoPagoPA_Prec, NomiLayout::BollettinoPagoPA}) {
        SCOPED_TRACE(layout.toStdString());
        QString motivo;
        const QString file = pdf(dati(), layout, motivo);
        ASSERT_FALSE(file.isEmpty()) << motivo.toStdString();
        prova::ConfrontaPdfConAtteso(file, u"pagopa/tests/attesi/"_s + layout + u".txt"_s);
    }
}

// Prints, rasterises and decodes the notice, so it also catches a code that is composed well but
// drawn unreadable. It needs pdftoppm and zbarimg on the machine.
TEST_P(AvvisoPagoPAStampa, BarcodesReadBackFromTheNotice) {
    QString motivo;
    // The older layout: QR code and GS1-128, 150.00 carried as 15000.
    const QStringList prec = Simboli(pdf(dati(), NomiLayout::AvvisoPagoPA_Prec, motivo), QDir(dir_.path()));
    EXPECT_TRUE(prec.contains(u"QR-Code:PAGOPA|002|001012506400004240|80012345678|15000"_s))
        << prec.join(u' ').toStdString();
    // The reader gives the GS1 element strings without brackets, each variable-length
    // one but the last closed by the group separator.
    const QString gs = QString(QChar(0x1d));
    // The GLN element 415 has a fixed length and needs no separator; the notice number under 8020
    // may vary in length, so the separator ends it before 3902. The second form is the same
    // content preceded by ]C1, the mark by which a reader may announce a GS1-128 symbol; either is
    // accepted.
    EXPECT_TRUE(
        prec.contains(u"CODE-128:4158012345000005"_s + u"8020001012506400004240"_s + gs + u"390215000"_s) ||
        prec.contains(u"CODE-128:]C14158012345000005"_s + u"8020001012506400004240"_s + gs + u"390215000"_s))
        << prec.join(u' ').toStdString();

    // "V2.1": the QR code alone, without a GLN; 0.50 carried as 50.
    PagoPA::DatiAvviso d = dati();
    d.GLN.clear();
    d.Importo = Amount::fromCents(50);
    const QStringList v21 = Simboli(pdf(d, NomiLayout::AvvisoPagoPA, motivo), QDir(dir_.path()));
    // Equality of the whole list, not contains: a GS1-128 on this layout would be a second entry
    // and fail.
    EXPECT_EQ(v21, QStringList{u"QR-Code:PAGOPA|002|001012506400004240|80012345678|50"_s});
}

TEST_P(AvvisoPagoPAStampa, OlderLayoutWithoutAValidGlnWritesNothing) {
    for (const QString& gln : {u"801234500000"_s, u"801234500000A"_s}) {
        PagoPA::DatiAvviso d = dati();
        d.GLN = gln;
        QString motivo;
        EXPECT_TRUE(pdf(d, NomiLayout::AvvisoPagoPA_Prec, motivo).isEmpty());
        EXPECT_EQ(motivo, PagoPA::MessaggioGLN());
        // The folder is new for each test, so a file of this name could only come from the refused
        // print.
        EXPECT_FALSE(QFile::exists(dir_.filePath(NomiLayout::AvvisoPagoPA_Prec + u".pdf"_s)));
    }
}

// Two failures of the writer itself: a folder that does not exist and a code that does not fit.
// The preparation is asserted true both times, so that the false can come from ScriviPdfAvviso
// alone.
TEST_P(AvvisoPagoPAStampa, AFolderThatCannotBeWrittenIsFalseWithTheReason) {
    LavoroStampa lavoro;
    QString motivo;
    ASSERT_TRUE(PagoPA::PreparaAvviso(dati(),
                                      Globale::PercorsoFileStampa(NomiLayout::AvvisoPagoPA, u".json"_s),
                                      u"Avvisi"_s, lavoro, motivo));
    const QString file = dir_.filePath(u"manca/avviso.pdf"_s);
    EXPECT_FALSE(PagoPA::ScriviPdfAvviso(lavoro, file, motivo));
    EXPECT_FALSE(motivo.isEmpty());
    EXPECT_FALSE(QFile::exists(file));

    // A QR text too long for the notice's symbol stops the print half-way with the
    // engine's reason; an earlier file of that name is left as it was.
    const QString prima = dir_.filePath(u"avviso.pdf"_s);
    {
        QFile f(prima);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precedente");
    }
    PagoPA::DatiAvviso d = dati();
    // Sixty characters in place of eleven bring the QR text from 47 to 96: 11 for the fixed
    // opening, 18 for the notice number, 60, two bars and 5 for 15000. The preparation still
    // accepts it, and the excess comes out when the PDF is written.
    d.EnteCodiceFiscale = QString(60, u'x');
    ASSERT_TRUE(PagoPA::PreparaAvviso(d, Globale::PercorsoFileStampa(NomiLayout::AvvisoPagoPA, u".json"_s),
                                      u"Avvisi"_s, lavoro, motivo));
    EXPECT_FALSE(PagoPA::ScriviPdfAvviso(lavoro, prima, motivo));
    EXPECT_TRUE(motivo.contains(u"Codice a barre"_s)) << motivo.toStdString();
    QFile f(prima);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("precedente"));
}

TEST_P(AvvisoPagoPAStampa, WithoutCbillTheUserIsAskedAndYesPrintsItEmpty) {
    PagoPA::DatiAvviso d = dati();
    d.CodiceSIA.clear();
    // The starting x shows that the refusal empties motivo: the user chose to stop, so there is no
    // error for the caller to report.
    QString motivo = u"x"_s;
    prompt_->answer(Answer::No);
    EXPECT_TRUE(pdf(d, NomiLayout::AvvisoPagoPA, motivo).isEmpty());
    EXPECT_TRUE(motivo.isEmpty());
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, codice CBILL dell'ente mancante!\nGli avvisi di pagamento senza CBILL non "
              u"possono essere "
              u"pagati in alcuni circuiti di pagamento off-line.\nVuoi continuare senza CBILL?"_s);
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    const QString file = pdf(d, NomiLayout::AvvisoPagoPA, motivo);
    ASSERT_FALSE(file.isEmpty()) << motivo.toStdString();
    const QStringList righe = prova::RighePdf(file);
    ASSERT_GE(righe.size(), 2);
    // The CBILL caption with nothing after it.
    EXPECT_TRUE(righe[1].endsWith(u"Cod. CBILL"_s)) << righe[1].toStdString();
    // With a CBILL code nothing is asked.
    prompt_->clear();
    EXPECT_FALSE(pdf(dati(), NomiLayout::AvvisoPagoPA, motivo).isEmpty());
    EXPECT_TRUE(prompt_->texts().isEmpty());
}

// The activity box of the log, as the window shows it.
struct Attivita : PagoPA::AttivitaLog {
    QString testo;
    qsizetype lunghezza() const override { return testo.size(); }
    void svuota() override { testo.clear(); }
    void aggiungi(const QString& t) override { testo += t; }
    void mostraScheda(bool) override {}
};

// Takes one configuration through the PDF commands in sequence. The steps share cfg, log, box and
// richieste, so their order matters: the list of requests is cleared before a step counts it
// afresh, and the application id is emptied last because the commands refuse to print without it.
TEST_P(AvvisoPagoPAStampa, PostalAccountNoticeGatesDefaultsAndLogLine) {
    const QString versione = Condivisa::VersioneLibreria();
    // The library version is global to the program. The destructor puts it back even when a fatal
    // assertion leaves the test early, so that later tests do not run with the old one.
    struct Ripristina {
        QString v;
        ~Ripristina() { Condivisa::setVersioneLibreria(v); }
    } ripristina{versione};
    claPagoPaCfg cfg;
    cfg.PagoPaCodEnte = u"12345"_s;
    cfg.PagoPaCodServizio = u"BASE"_s;
    cfg.PagoPaIdApplicazione = u"APP1"_s;
    PagoPA::LogPagoPA log;
    Attivita box;
    log.AttaccaAttivita(&box);
    std::vector<PagoPA::RichiestaPdf> richieste;
    // The writer is the program's own notice, for the fixture's position.
    const PagoPA::ScrittorePdf scrivi = [&](const PagoPA::RichiestaPdf& r, QString& motivo) {
        // Recorded before anything can fail, so the length of richieste tells how often the writer
        // was reached; a gate that stops earlier leaves it as it was.
        richieste.push_back(r);
        LavoroStampa lavoro;
        return PagoPA::PreparaAvviso(dati(),
                                     Globale::PercorsoFileStampa(NomiLayout::AvvisoPagoPA, u".json"_s),
                                     u"Avvisi"_s, lavoro, motivo) &&
               PagoPA::ScriviPdfAvviso(lavoro, r.PathName, motivo);
    };
    const QString file = dir_.filePath(u"AvvisoPagoPA_012506400004240.pdf"_s);

    // Defaults applied, then logged as sent; the file is there.
    ASSERT_TRUE(PagoPA::CreatePdfAvviso(cfg, log, u"012506400004240"_s, file, scrivi, QDate(2025, 6, 1)));
    ASSERT_EQ(richieste.size(), 1u);
    EXPECT_EQ(richieste[0].CodServizio, u"BASE"_s);
    EXPECT_EQ(richieste[0].IdApplicazione, u"APP1"_s);
    EXPECT_TRUE(QFile::exists(file));
    // The log line must name the values sent after the defaults were applied, not the ones the
    // call left out.
    EXPECT_TRUE(
        box.testo.contains(u"CreatePdfAvviso: CodEnte=12345 CodServizio=BASE IUV=012506400004240 "
                           u"IdApplicazione=APP1 PathName="_s +
                           file));
    // The caller's own service and id are sent as given.
    ASSERT_TRUE(PagoPA::CreatePdfAvviso(cfg, log, u"012506400004240"_s, file, scrivi, QDate(2025, 6, 1),
                                        u"ALTRO"_s, u"APP9"_s));
    EXPECT_EQ(richieste.back().CodServizio, u"ALTRO"_s);
    EXPECT_TRUE(box.testo.contains(u"CodServizio=ALTRO IUV=012506400004240 IdApplicazione=APP9"_s));

    // Support functions 1.0.1.5: still used on 19/05/2025 (the update refused), not from 20/05/2025.
    Condivisa::setVersioneLibreria(u"1.0.1.5"_s);
    richieste.clear();
    prompt_->answer(Answer::No);
    const QString altro = dir_.filePath(u"vecchia.pdf"_s);
    EXPECT_TRUE(PagoPA::CreatePdfAvviso(cfg, log, u"012506400004240"_s, altro, scrivi, QDate(2025, 5, 19)));
    EXPECT_EQ(richieste.size(), 1u);
    // The first file has to go: otherwise it would still be there when the refused call is checked
    // for having written nothing.
    ASSERT_TRUE(QFile::remove(altro));
    EXPECT_FALSE(PagoPA::CreatePdfAvviso(cfg, log, u"012506400004240"_s, altro, scrivi, QDate(2025, 5, 20)));
    EXPECT_EQ(richieste.size(), 1u);
    EXPECT_FALSE(QFile::exists(altro));
    // Needed now and not just at the end: the notices below pass 1 June 2025, a date on which the
    // old version would be refused before the gate under test.
    Condivisa::setVersioneLibreria(versione);

    // The bulletin on its own layout, with the configured service and id.
    const QString bollettino = dir_.filePath(u"BollettinoPagoPA_012506400004240.pdf"_s);
    richieste.clear();
    // The bulletin's command takes neither log nor date. Its writer records the request like the
    // one above, then prints the same data on the bulletin's layout.
    EXPECT_TRUE(PagoPA::CreatePdfBollettino(
        cfg, u"012506400004240"_s, bollettino, [&](const PagoPA::RichiestaPdf& r, QString& motivo) {
            richieste.push_back(r);
            LavoroStampa lavoro;
            return PagoPA::PreparaAvviso(
                       dati(), Globale::PercorsoFileStampa(NomiLayout::BollettinoPagoPA, u".json"_s),
                       u"Bollettino"_s, lavoro, motivo) &&
                   PagoPA::ScriviPdfAvviso(lavoro, r.PathName, motivo);
        }));
    ASSERT_EQ(richieste.size(), 1u);
    EXPECT_EQ(richieste[0].CodServizio, u"BASE"_s);
    EXPECT_EQ(richieste[0].IdApplicazione, u"APP1"_s);
    EXPECT_TRUE(prova::RighePdf(bollettino).join(u'\n').contains(u"BOLLETTINO POSTALE PAGOPA"_s));

    // A writer that fails is false: no caller mails a missing file.
    prompt_->clear();
    const PagoPA::ScrittorePdf guasto = [](const PagoPA::RichiestaPdf&, QString& motivo) {
        motivo = u"disco pieno"_s;
        return false;
    };
    EXPECT_FALSE(PagoPA::CreatePdfAvviso(cfg, log, u"012506400004240"_s, altro, guasto, QDate(2025, 6, 1)));
    EXPECT_FALSE(PagoPA::CreatePdfBollettino(cfg, u"012506400004240"_s, altro, guasto));
    // The last message is the bulletin's; the writer's reason follows a fixed opening.
    EXPECT_EQ(prompt_->last(), u"Si è verificato un errore: disco pieno"_s);

    // Without application id the same message for the notice, its test twin and the bulletin.
    cfg.PagoPaIdApplicazione.clear();
    richieste.clear();
    prompt_->clear();
    EXPECT_FALSE(PagoPA::CreatePdfAvviso(cfg, log, u"012506400004240"_s, altro, scrivi, QDate(2025, 6, 1)));
    EXPECT_FALSE(PagoPA::CreatePdfAvvisoTest(cfg, u"012506400004240"_s, altro, scrivi));
    EXPECT_FALSE(PagoPA::CreatePdfBollettino(cfg, u"012506400004240"_s, altro, scrivi));
    EXPECT_TRUE(richieste.empty());
    const QString m = PagoPA::MessaggioIdApplicazione();
    // Exact equality of the list: the three calls give one message each and ask nothing else. With
    // richieste empty as well, the missing id is seen to be caught before the writer.
    EXPECT_EQ(prompt_->texts(), (QStringList{m, m, m}));
    EXPECT_EQ(m, u"Attenzione, IdApplicazione non specficata fra i parametri di configurazione!"_s);
}

// Runs the AvvisoPagoPAStampa tests on both kinds of database, with the kind's name in place of an
// index. The plain AvvisoPagoPA tests need no database and run once.
INSTANTIATE_TEST_SUITE_P(Tipi, AvvisoPagoPAStampa, SORVANE_BOTH_KINDS,
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace pagopa_prova
