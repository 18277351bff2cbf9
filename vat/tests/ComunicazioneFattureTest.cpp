// The invoice-data communication: the gathering with its checks, the files of
// issued and received invoices with their proof and marks, the correction and
// cancellation files. Both kinds, a fixed clock, files in a temporary root.

#include "common/render/ReportRenderer.h"
#include "common/report/Report.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/TestoStampa.h"
#include "comms/claXML.h"
#include "vat/claIva2017.h"
#include "vat/tests/ElencoProva.h"
#include "vat/tests/FileAttesi.h"
#include "vat/tests/IvaProva.h"
#include "vat/tests/SchemaDatiFatturaProva.h"

#include <libxml/parser.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace prova;

namespace {

using prova::partitaIva;

}  // namespace

// Common ground of the suites below: a database from IvaProva, a temporary root folder, a fixed
// clock, one body and one declarant. Tests add parties and documents with the helpers, run
// Iva::GeneraComunicazioneFatture on iva_ and then look at the files, the messages and the marks
// left in PrimaNotaTesta and TotaleIVA. Since iva_ is kept for the whole test, a second run starts
// with the callbacks and codes of the first, and callbacks that capture local variables have to be
// replaced or cleared before those variables go.
class Fatture : public IvaProva {
  protected:
    void SetUp() override {
        // QApplication keeps references to argc and argv, so they are static and outlive it. One
        // application is created for the whole process and not deleted between tests.
        static int argc = 1;
        static char nome[] = "sorvane_vat";
        static char* argv[] = {nome, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        IvaProva::SetUp();
        // The base may skip the test; the lines that follow need its database, so they must not
        // run then.
        if (IsSkipped()) return;
        // Settings written by a run go to a file in the temporary folder and not to those of the
        // machine.
        Impostazioni::setFile(dir_.filePath(u"Sorvane.ini"_s));
        RunState& r = Globale::Run();
        r.CartellaRadice = dir_.path() + u'/';
        r.CartellaReport = dir_.path() + u"/Reports/"_s;
        r.AnnoCorrente = 2020;
        r.FlFE16 = true;
        QDir().mkpath(r.CartellaReport);
        // The same test schema is stored under both names, so a test can tell from the closing
        // message which name the year 2020 selects: DatiFattura_v2.1.xsd.
        for (const char* n : {"DatiFattura_v2.1.xsd", "DatiFattura_v2.1.1.xsd"}) {
            QFile f(r.CartellaReport + QString::fromLatin1(n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(kSchemaDatiFatturaProva);
        }
        // The fixed time makes identifiers predictable: 10 February at 10:30:05 appears in the
        // files and marks as 1002103005.
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2021, 2, 10), QTime(10, 30, 5))));
        claEnte& e = Globale::Ente();
        e.RagSoc = u"Comune di Prova"_s;
        e.CodFisc = u"01234567897"_s;
        e.Piva = u"01234567897"_s;
        iva_.CodiceFiscaleDichiarante = u"RSSMRA85T10A562S"_s;
        iva_.CodiceCarica = 1;
        // Every register takes part in the invoice list, so a test decides what is gathered
        // through its documents alone.
        c().exec(u"UPDATE TabIvaReg SET FlElencoCF = ?"_s, {true});
        c().exec(u"UPDATE TabIvaCod SET Tipo = 'N', Aliquota = ? WHERE Codice = '22'"_s,
                 {v(Amount::fromUnits(22))});
        periodi(u"M"_s);
        // The run refuses a period whose settlement is not printed in final form;
        // ReceivedOnlyAndRefusals clears this flag to see that.
        c().exec(u"UPDATE TotaleIVA SET FlStampa = ?"_s, {true});
    }
    // Undoes the process-wide settings before the base closes, so the next test does not inherit
    // the fixed clock or the settings file.
    void TearDown() override {
        Seams::setClock(nullptr);
        Impostazioni::setFile(QString());
        Globale::Run().FlFE16 = false;
        IvaProva::TearDown();
    }

    // Inserts a party that is not excluded from the list. The defaults describe an Italian party
    // with a full address, so a test states just what differs, such as a German VAT number with
    // country DE.
    void parte(int cod, const QString& nome, const QString& cf, const QString& piva,
               const QString& paese = u"IT"_s, const QString& indirizzo = u"Via Roma 1"_s,
               const QString& localita = u"Torino"_s, const QString& prov = u"TO"_s) {
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA, IdPaese, Indirizzo, Localita, Provincia, "
            u"FlNoElencoCF) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {cod, nome, cf, piva, paese, indirizzo, localita, prov, false});
    }
    // A head of register `reg` (1 sales, 2 purchases) for party `cliFor`.
    void testa(int num, int reg, int cliFor, const QDate& data, const QString& tipProt = {},
               const QString& codTipoDoc = {}) {
        // The three dates are the same, so registration cannot precede the document unless a test
        // changes it afterwards. The total is a fixed 100 whatever the lines say, and the document
        // number is derived from num: head 3 is F3.
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, DataDoc, NumDoc, TotDoc, RegIVA, "
            u"FlagCF, "
            u"CliFor, TipProt, CodTipoDoc, FlStampa, FlProvvis, FlIvaSospesa, FlSplitPayment) VALUES (?, ?, "
            u"?, ?, "
            u"?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0)"_s,
            {anno(), num, data, data, data, u"F"_s + QString::number(num), v(Amount::fromUnits(100)), reg,
             reg == 1 ? u"C"_s : u"F"_s, cliFor, tipProt, codTipoDoc});
    }
    // Called again for the same num it adds a further VAT line, as needed for a document with two
    // codes.
    void riga(int num, const QString& cod, const Amount& imponibile, const Amount& imposta) {
        c().exec(
            u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta) VALUES (?, ?, ?, ?, ?)"_s,
            {anno(), num, cod, v(imponibile), v(imposta)});
    }
    // One head with one line, dated 10 February 2020 and so inside the quarter that primoTrimestre
    // selects.
    void fattura(int num, int reg, int cliFor, const Amount& imponibile, const Amount& imposta,
                 const QString& cod = u"22"_s, const QString& tipProt = {}) {
        testa(num, reg, cliFor, QDate(2020, 2, 10), tipProt);
        riga(num, cod, imponibile, imposta);
    }
    // Option 0 with quarterly choice is January to March. The run therefore closes on month 3,
    // which is the digit in names such as 20E3a and the TotaleIVA row that receives the mark.
    Iva::SceltaFatture primoTrimestre() const {
        Iva::SceltaFatture s;
        s.Anno = 2020;
        s.Opzione = 0;
        s.Trimestrale = true;
        return s;
    }
    // The answer is queued behind those already given, since the prompt hands them out in order. A
    // test that needs a different answer after the control print queues its own and calls
    // Iva::GeneraComunicazioneFatture directly.
    bool genera(Iva::SceltaFatture s) {
        prompt_->answer(Answer::No);  // no control print
        return Iva::GeneraComunicazioneFatture(iva_, s);
    }
    QString cartella() const { return dir_.path() + u"/ComunicazioniIVA/2020/"_s; }
    QStringList fileNellaCartella() const { return QDir(cartella()).entryList(QDir::Files, QDir::Name); }
    // A file that cannot be opened reads as empty text, so the checks for expected content fail
    // with a message and the test goes on.
    QString leggi(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Parses without network access and validates against the given schema. A document that does
    // not parse is null and skips the validation. The failure is recorded here together with the
    // file name, so callers may ignore the result.
    bool valido(const QString& file, const QString& schema) {
        std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> d(
            xmlReadFile(file.toUtf8().constData(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
        QString esito;
        const bool ok = d && claXML().Validation(d.get(), schema, esito);
        EXPECT_TRUE(ok) << file.toStdString() << ": " << esito.toStdString();
        return ok;
    }
    // Reads the note AddDocumento left on the line of one registration; it suits documents with a
    // single line.
    QString nota(int numReg) {
        return c().scalar(u"SELECT Nota FROM TmpFatture WHERE NumReg = ?"_s, {numReg}).toString();
    }
    // All messages of the test so far, printed when an assertion fails.
    QString tutto() { return prompt_->texts().join(u" | "_s); }

    QTemporaryDir dir_;
    // Outlives the single run, which lets tests read FileScritti and the totals afterwards and
    // follow a first communication with its correction.
    claIva2017 iva_;
};

// --- gathering ---------------------------------------------------------------------------

class RaccoltaFatture : public Fatture {};

// Three documents, of which one is sound: the errors of the other two arrive together in one text,
// in registration order, and a single faulty head is enough to keep all files from being written.
TEST_P(RaccoltaFatture, HeadErrorsAreListedAndNoFileIsWritten) {
    parte(1, u"Rossi"_s, {}, partitaIva(1));
    parte(2, u"Müller GmbH"_s, {}, u"123456789"_s, u"DE"_s);
    fattura(1, 1, 1, cent(10000), cent(2200));
    fattura(2, 1, 0, cent(10000), cent(2200));  // no party
    // The helper inserts a party number, here 0, so the missing party is made afterwards by
    // setting the column to null.
    c().exec(u"UPDATE PrimaNotaTesta SET CliFor = NULL WHERE NumReg = 2"_s);
    fattura(3, 2, 2, cent(10000), cent(2200));  // German supplier, no invoice kind
    EXPECT_FALSE(Iva::GeneraComunicazioneFatture(iva_, primoTrimestre()));
    ASSERT_EQ(testi_.size(), 1);
    EXPECT_EQ(testi_[0],
              u"Attenzione, anagrafica mancante sul movimento di PrimaNota n. 2\r\n"
              u"Acquisto Intrastat: tipo fattura non definito sul movimento di PrimaNota n. 3\r\n"_s);
    EXPECT_TRUE(fileNellaCartella().isEmpty());

    // A document date that is no date ends the run.
    c().exec(u"DELETE FROM PrimaNotaTesta WHERE NumReg IN (2, 3)"_s);
    // With the two faulty heads gone, the remaining one loses its date. Unlike the errors above
    // this is reported in a message of its own and not in the collected text.
    c().exec(u"UPDATE PrimaNotaTesta SET DataDoc = NULL WHERE NumReg = 1"_s);
    EXPECT_FALSE(Iva::GeneraComunicazioneFatture(iva_, primoTrimestre()));
    EXPECT_EQ(prompt_->last(), u"Data del documento non presente sulla registrazione 1!"_s);

    Iva::SceltaFatture s = primoTrimestre();
    // An option below zero stands for no period chosen and is refused.
    s.Opzione = -1;
    EXPECT_FALSE(Iva::GeneraComunicazioneFatture(iva_, s));
    EXPECT_EQ(prompt_->last(), u"Errore nella selezione del periodo!"_s);
}

// Checks what the gathering writes into TmpFatture, line by line. The run is stopped on purpose
// after the gathering, so the table can be read without any file having been made.
TEST_P(RaccoltaFatture, LinesCarryTheirKindAmountsNatureAndReasons) {
    parte(1, u"Società & C."_s, {}, partitaIva(1));
    parte(2, u"Fornitore"_s, {}, partitaIva(2));
    codice(u"RC"_s, u"Reverse charge"_s, 0, u"N"_s);
    c().exec(u"UPDATE TabIvaCod SET FlReverseCharge = ?, Aliquota = ? WHERE Codice = 'RC'"_s,
             {true, v(Amount::fromUnits(22))});
    codice(u"ES"_s, u"Escluso"_s, 0, u"X"_s);
    c().exec(u"UPDATE TabIvaCod SET FlNoDL78 = ? WHERE Codice = 'ES'"_s, {true});
    // A credit note recorded with positive amounts, one with negative amounts.
    fattura(1, 1, 1, cent(10000), cent(2200), u"22"_s, u"N"_s);
    fattura(2, 1, 1, cent(-5000), cent(-1100), u"22"_s, u"N"_s);
    // A reverse-charge purchase.
    fattura(3, 2, 2, cent(20000), cent(4400), u"RC"_s);
    // A document whose second code is excluded: both its lines are excluded.
    fattura(4, 1, 1, cent(30000), cent(6600));
    riga(4, u"ES"_s, cent(1000), Amount());
    // Without a declarant the run asks whether to go on; the second No below ends it at that
    // point, and the gathered lines stay in the table.
    iva_.CodiceFiscaleDichiarante.clear();
    prompt_->answer(Answer::No);  // no control print
    prompt_->answer(Answer::No);  // not without the declarant
    EXPECT_FALSE(Iva::GeneraComunicazioneFatture(iva_, primoTrimestre())) << tutto().toStdString();

    db::Query q = c().query(
        u"SELECT NumReg, TipoOperazione, TipoDocumento, ImponibileImporto, Imposta, Natura, Denominazione, "
        u"FlEscluso, MotivoEsclusione, EsigibilitaIVA, Detraibile FROM TmpFatture ORDER BY NumReg, Progressivo"_s);
    // One expected line: registration, operation (1 issued, 2 received), document kind, amounts in
    // cents, nature and whether it is excluded.
    struct Atteso {
        int num, op, tipo;
        qint64 imponibile, imposta;
        QString natura;
        bool escluso;
    };
    // Both credit notes are expected as kind 4 with positive amounts: the one recorded as -50.00
    // and -11.00 is stored as 50.00 and 11.00. The reverse-charge line keeps its tax of 44.00 and
    // still carries a nature, and the line without tax gets N1.
    const std::vector<Atteso> attesi{{1, 1, 4, 10000, 2200, u""_s, false},
                                     {2, 1, 4, 5000, 1100, u""_s, false},
                                     {3, 2, 1, 20000, 4400, u"N6.9"_s, false},
                                     {4, 1, 1, 30000, 6600, u""_s, true},
                                     {4, 1, 1, 1000, 0, u"N1"_s, true}};
    // Rows are read in step with the expected list, ordered by registration and line; the check
    // after the loop makes sure that no further line was gathered.
    for (const Atteso& a : attesi) {
        ASSERT_TRUE(q.next()) << a.num;
        EXPECT_EQ(q.integer(0), a.num);
        EXPECT_EQ(q.integer(1), a.op) << a.num;
        EXPECT_EQ(q.integer(2), a.tipo) << a.num;
        EXPECT_EQ(q.amount(3), cent(a.imponibile)) << a.num;
        EXPECT_EQ(q.amount(4), cent(a.imposta)) << a.num;
        EXPECT_EQ(q.text(5), a.natura) << a.num;
        EXPECT_EQ(q.flag(u"FlEscluso"_s), a.escluso) << a.num;
        EXPECT_EQ(q.text(9), u"I"_s);
        EXPECT_EQ(q.amount(10), Amount::fromUnits(100));
        if (a.num == 1) {
            // Names are normalised on the way in: from Società & C. the accent is dropped, the
            // ampersand becomes E and the letters turn to capitals.
            EXPECT_EQ(q.text(6), u"SOCIETA E C."_s);
        }
        // Document 4 has one excluded code, yet the reason is expected on both its lines, the
        // ordinary one included.
        if (a.escluso) {
            EXPECT_EQ(q.text(8), u"Codice IVA escluso dalla comunicazione dell'elenco fatture IVA\r\n"_s);
        }
    }
    EXPECT_FALSE(q.next());
}

// Feeds single lines straight to AddDocumento, without documents in the ledger, and compares the
// note and the three error flags. The base line is an issued invoice of 100.00 plus 22.00 with a
// valid VAT number but neither address nor fiscal code, so most notes mention the missing fiscal
// code.
TEST_P(RaccoltaFatture, ChecksOfALine) {
    ASSERT_TRUE(iva_.CreaTmpFatture());
    claIva2017::DocumentoFattura base;
    base.TipoOperazione = 1;
    base.TipoDocumento = 1;
    base.DataReg = base.DataDoc = QDate(2020, 2, 10);
    base.Denominazione = u"Bianchi"_s;
    base.PartitaIVA = partitaIva(7);
    base.ImponibileImporto = cent(10000);
    base.Imposta = cent(2200);
    // A case changes a copy of the base line and names the two switches given to AddDocumento:
    // absent data allowed, and other identifying data left out.
    struct Caso {
        const char* nome;
        std::function<void(claIva2017::DocumentoFattura&)> prepara;
        bool datoAssente, escludi;
        const char* colonne;  // the flags expected set, by comma (none: no blocking flag)
        QString nota;
    };
    // A note does not by itself block a line. The missing fiscal code is mentioned in the first
    // case with no flag set, while together with a wrong VAT number it sets FlErrCF as well. The
    // address matters just when identifying data is included and absent data is not allowed.
    const std::vector<Caso> casi{
        {"no address, excluded details", [](auto&) {}, false, true, nullptr,
         u"Codice Fiscale mancante\r\n"_s},
        {"no address", [](auto&) {}, false, false, "FlErr",
         u"Indirizzo e/o comune/provincia dell'anagrafica non inseriti\r\nProvincia dell'anagrafica errata\r\nCodice Fiscale mancante\r\n"_s},
        {"dato assente", [](auto&) {}, true, false, nullptr,
         u"Indirizzo dell'anagrafica non presente\r\nLocalità dell'anagrafica non presente\r\nProvincia dell'anagrafica non presente\r\nCodice Fiscale mancante\r\n"_s},
        {"foreign with country prefix",
         [](auto& d) {
             d.IdPaese = u"FR"_s;
             d.PartitaIVA = u"FR123"_s;
         },
         false, true, "FlErr",
         u"Operazione all'estero: il codice IVA deve essere indicato SENZA il codice del paese\r\n"_s},
        {"wrong VAT number", [](auto& d) { d.PartitaIVA = u"01234567890"_s; }, false, true,
         "FlErrCF,FlErrPIVA", u"Partita IVA ERRATA\r\nCodice Fiscale mancante\r\n"_s},
        {"purchase without VAT number",
         [](auto& d) {
             d.TipoOperazione = 2;
             d.PartitaIVA.clear();
             d.CodiceFiscale = u"RSSMRA85T10A562S"_s;
         },
         false, true, "FlErrPIVA", u"Partita IVA mancante\r\n"_s},
        {"registered before the document", [](auto& d) { d.DataReg = QDate(2020, 2, 1); }, false, true,
         "FlErr",
         u"Codice Fiscale mancante\r\nLa data di registrazione è precedente la data del documento\r\n"_s},
        {"no tax and no nature", [](auto& d) { d.Imposta = Amount(); }, false, true, "FlErr",
         u"Codice Fiscale mancante\r\nNatura non valorizzata sul movimento di primanota\r\n"_s},
    };
    int n = 0;
    for (const Caso& caso : casi) {
        claIva2017::DocumentoFattura d = base;
        // Cases are numbered from 1 in list order and the row is found again by that number. The
        // address check after the loop reads row 3, the absent-data case, so a case inserted
        // before it shifts that number.
        d.NumReg = ++n;
        caso.prepara(d);
        ASSERT_TRUE(iva_.AddDocumento(d, caso.datoAssente, caso.escludi)) << caso.nome;
        EXPECT_EQ(nota(n), caso.nota) << caso.nome;
        // Each flag is compared both ways, so one set without being expected fails too. Splitting
        // at the commas keeps FlErr from being found inside FlErrCF.
        for (const char* col : {"FlErrCF", "FlErrPIVA", "FlErr"}) {
            const bool atteso = caso.colonne && QByteArray(caso.colonne).split(',').contains(QByteArray(col));
            EXPECT_EQ(c().scalarInt(
                          u"SELECT "_s + QString::fromLatin1(col) + u" FROM TmpFatture WHERE NumReg = ?"_s,
                          {n}) != 0,
                      atteso)
                << caso.nome << " " << col;
        }
    }
    // Missing address parts are filled with the text DATO ASSENTE, and the province with its first
    // two letters, DA.
    EXPECT_EQ(
        c().scalar(
               u"SELECT Indirizzo || '/' || Comune || '/' || Provincia FROM TmpFatture WHERE NumReg = 3"_s)
            .toString(),
        u"DATO ASSENTE/DATO ASSENTE/DA"_s);
    // The dash, the ß and the percent sign are removed but the blanks around them stay, which is
    // where the double spaces come from; blanks at both ends are trimmed.
    EXPECT_EQ(claIva2017::NormalizzaTesto(u"  Città d'Aoste – l'été ß 50%  "_s),
              u"CITTA D'AOSTE  L'ETE  50"_s);
}

// Prints three lines added one after the other and counts the rows of the exported report. The
// second argument of StampaFatture, when true, leaves the excluded lines out.
TEST_P(RaccoltaFatture, ControlPrintShowsExcludedLinesOnlyWhenAsked) {
    ASSERT_TRUE(iva_.CreaTmpFatture());
    claIva2017::DocumentoFattura d;
    d.TipoOperazione = 1;
    d.TipoDocumento = 1;
    d.DataReg = d.DataDoc = QDate(2020, 2, 10);
    d.Denominazione = u"Bianchi"_s;
    d.PartitaIVA = partitaIva(7);
    d.ImponibileImporto = cent(10000);
    d.Imposta = cent(2200);
    // The same object is used for all three lines, so values set for one carry over to the next
    // unless they are changed.
    d.NumReg = 1;
    ASSERT_TRUE(iva_.AddDocumento(d, false, true));
    // Excluded, with a blocking error: it does not block and is printed on request.
    d.NumReg = 2;
    // No tax and no nature is a blocking error, as ChecksOfALine shows; the reason for exclusion
    // set next keeps it from counting.
    d.Imposta = Amount();
    d.MotivoEsclusione = u"Anagrafica esclusa dalla comunicazione dell'elenco fatture IVA\r\n"_s;
    ASSERT_TRUE(iva_.AddDocumento(d, false, true));
    // Starts at -1, so a report that was never handed over cannot be taken for one with no rows.
    qint64 righe = -1;
    // Takes the place of the viewer: the report is exported to a file and its row count kept for
    // the checks.
    iva_.MostraReport = [&](std::unique_ptr<report::Report> r) {
        righe = report::EsportaPdf(*r, dir_.filePath(u"elenco.pdf"_s)).rows;
    };
    ASSERT_TRUE(iva_.StampaFatture(2020, true));
    EXPECT_EQ(righe, 1) << tutto().toStdString();
    ASSERT_TRUE(iva_.StampaFatture(2020, false));
    EXPECT_EQ(righe, 2);
    prova::ConfrontaPdfConAtteso(dir_.filePath(u"elenco.pdf"_s), u"vat/tests/attesi/ControlloFatture.txt"_s);
    // An included line with a blocking error: only those, when the user says so.
    d.NumReg = 3;
    // The third line inherits the zero tax of the second but has no reason for exclusion, so its
    // error does block.
    d.MotivoEsclusione.clear();
    ASSERT_TRUE(iva_.AddDocumento(d, false, true));
    // Now that a blocking error is present the print asks a question. With Yes one row is left out
    // of two included lines.
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(iva_.StampaFatture(2020, true));
    EXPECT_EQ(prompt_->last(), u"Vuoi stampare solo le fatture con errori bloccanti?"_s);
    EXPECT_EQ(righe, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RaccoltaFatture, ::testing::Values(DbKind::File, DbKind::Server));

// --- the files ---------------------------------------------------------------------------

class ComunicazioneFatture : public Fatture {
    // No message or question of a run waits with a transaction open.
    UsaControlloTransazioni controllo_;
};

// 1500 customers with one invoice each exceed the limit of 1000 parties for a file, so the run has
// to split them into 1000 and 500.
TEST_P(ComunicazioneFatture, ThousandPartiesAFile) {
    {
        db::Transaction t(c());
        for (int i = 1; i <= 1500; ++i) {
            // The number is padded to four digits so that name order equals number order;
            // unpadded, Cliente 10 would sort before Cliente 2 and the positions checked below
            // would not match.
            parte(i, u"Cliente %1"_s.arg(i, 4, 10, QLatin1Char('0')), {}, partitaIva(i));
            fattura(i, 1, i, cent(10000), cent(2200));
        }
        // The test data is committed before the run starts, as no question or message may come up
        // with a transaction open.
        t.commit();
    }
    prompt_->answer(Answer::No);  // no control print
    ASSERT_TRUE(Iva::GeneraComunicazioneFatture(iva_, primoTrimestre())) << tutto().toStdString();
    const QString b = cartella() + u"IT01234567897_DF_20E3b.xml"_s;
    const QString a = cartella() + u"IT01234567897_DF_20E3a.xml"_s;
    // Files are listed in the order written, and the full one comes first although its letter is
    // b; the folder listing after it is in name order.
    EXPECT_EQ(iva_.FileScritti(), (QStringList{b, a}));
    EXPECT_EQ(fileNellaCartella(),
              (QStringList{u"IT01234567897_DF_20E3a.xml"_s, u"IT01234567897_DF_20E3b.xml"_s}));
    EXPECT_EQ(leggi(b).count(u"<CessionarioCommittenteDTE>"_s), 1000);
    EXPECT_EQ(leggi(a).count(u"<CessionarioCommittenteDTE>"_s), 500);
    EXPECT_TRUE(leggi(a).startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"_s));
    EXPECT_TRUE(leggi(a).contains(u"<ProgressivoInvio>1002103005</ProgressivoInvio>"_s));
    valido(a, Globale::Run().CartellaReport + u"DatiFattura_v2.1.xsd"_s);
    valido(b, Globale::Run().CartellaReport + u"DatiFattura_v2.1.xsd"_s);
    // The split is announced in a message during the run, apart from the closing one.
    EXPECT_TRUE(prompt_->texts().contains(
        u"Attenzione, la comunicazione ha raggiunto il numero massimo di anagrafiche (1000): procedo con la creazione di un altro file!"_s));
    // The closing message names both files in the order written, says that no invoices were
    // received and ends with the schema used for validation.
    EXPECT_EQ(prompt_->last(),
              u"Creato il file "_s + QDir::toNativeSeparators(b) + u"\r\nCreato il file "_s +
                  QDir::toNativeSeparators(a) + u"\r\nNon sono presenti fatture ricevute"_s +
                  u"\r\nValidazione con lo schema "_s +
                  QDir::toNativeSeparators(Globale::Run().CartellaReport + u"DatiFattura_v2.1.xsd"_s));
    // Positions restart in each file; parties are in name order.
    const auto marca = [&](int n) {
        db::Query q = c().query(u"SELECT IdInvioCF, PosInvioCF FROM PrimaNotaTesta WHERE NumReg = ?"_s, {n});
        return q.next() ? q.text(0) + u'/' + QString::number(q.integer(1)) : QString();
    };
    // Mark and position are read back as one text. Customer 1000 closes the first file at position
    // 1000 and customer 1001 opens the second at position 1; the mark ends in E for both files and
    // does not tell them apart.
    EXPECT_EQ(marca(1), u"TMP_1002103005_E/1"_s);
    EXPECT_EQ(marca(1000), u"TMP_1002103005_E/1000"_s);
    EXPECT_EQ(marca(1001), u"TMP_1002103005_E/1"_s);
    EXPECT_EQ(marca(1500), u"TMP_1002103005_E/500"_s);
    // The period row of March, the last month of the quarter, receives the identifier without the
    // kind letter.
    EXPECT_EQ(
        c().scalar(u"SELECT IdInvioCF FROM TotaleIVA WHERE Anno = 2020 AND Tipo = 'M' AND Periodo = 3"_s)
            .toString(),
        u"TMP_1002103005"_s);
}

// Follows three issued documents and one received one into the files, then reads the issued file
// back for its totals, and finally repeats the run over the existing files.
TEST_P(ComunicazioneFatture, WhatTheFilesHoldAndTheirProof) {
    parte(1, u"Alfa"_s, {}, partitaIva(1));
    parte(2, u"Beta"_s, u"RSSMRA85T10A562S"_s, {});
    parte(3, u"Gamma"_s, {}, partitaIva(3));
    codice(u"RC"_s, u"Reverse charge"_s, 0, u"N"_s);
    c().exec(u"UPDATE TabIvaCod SET FlReverseCharge = ?, Aliquota = ? WHERE Codice = 'RC'"_s,
             {true, v(Amount::fromUnits(22))});
    fattura(1, 1, 1, cent(123450), cent(27159));
    fattura(2, 1, 1, cent(10000), cent(2200), u"22"_s, u"N"_s);  // credit note
    fattura(3, 1, 2, cent(5000), cent(1100));
    fattura(4, 2, 3, cent(20000), cent(4400), u"RC"_s);
    ASSERT_TRUE(genera(primoTrimestre())) << tutto().toStdString();
    const QString e = cartella() + u"IT01234567897_DF_20E3a.xml"_s;
    const QString r = cartella() + u"IT01234567897_DF_20R3a.xml"_s;
    // Issued and received invoices go to separate files, told apart by E and R in the name, with
    // the issued one written first.
    ASSERT_EQ(iva_.FileScritti(), (QStringList{e, r}));
    const QString xe = leggi(e), xr = leggi(r);
    EXPECT_TRUE(xe.contains(
        u"<ns2:DatiFattura xmlns:ns2=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v2.0\" versione=\"DAT20\">"_s))
        << xe.toStdString();
    // The credit note shows up as TD04 with a positive amount, which is why -100.00 must not
    // occur; the document kind carries the sign.
    EXPECT_TRUE(xe.contains(u"<TipoDocumento>TD04</TipoDocumento>"_s));
    EXPECT_TRUE(xe.contains(u"<ImponibileImporto>1234.50</ImponibileImporto>"_s));
    EXPECT_TRUE(xe.contains(u"<Aliquota>22.00</Aliquota>"_s));
    EXPECT_FALSE(xe.contains(u"<Natura>"_s));
    EXPECT_FALSE(xe.contains(u"-100.00"_s));
    // Alfa by its VAT number only; Beta by its fiscal code.
    EXPECT_TRUE(xe.contains(
        u"<IdentificativiFiscali>\n        <IdFiscaleIVA>\n          <IdPaese>IT</IdPaese>\n          <IdCodice>"_s +
        partitaIva(1) + u"</IdCodice>\n        </IdFiscaleIVA>\n      </IdentificativiFiscali>"_s))
        << xe.toStdString();
    EXPECT_TRUE(
        xe.contains(u"<IdentificativiFiscali>\n        <CodiceFiscale>RSSMRA85T10A562S</CodiceFiscale>"_s));
    EXPECT_FALSE(xe.contains(u"<Sede>"_s));  // other identifying data excluded
    // The received file alone has the reverse-charge line, so the nature is expected here and was
    // ruled out in the issued one.
    EXPECT_TRUE(xr.contains(u"<Natura>N6.9</Natura>"_s));
    EXPECT_TRUE(xr.contains(u"<DataRegistrazione>2020-02-10</DataRegistrazione>"_s));
    valido(e, Globale::Run().CartellaReport + u"DatiFattura_v2.1.xsd"_s);
    valido(r, Globale::Run().CartellaReport + u"DatiFattura_v2.1.xsd"_s);

    // The proof: the credit note lowers the totals.
    const QString elenco = iva_.LeggiComunicazioneFatture(e);
    // 1234.50 less the credit note of 100.00 plus 50.00 gives 1184.50; the tax is 271.59 - 22.00 +
    // 11.00 = 260.59. The last lines of the listing show the same two figures.
    EXPECT_EQ(iva_.TotImponibile, cent(123450 - 10000 + 5000));
    EXPECT_EQ(iva_.TotImposta, cent(27159 - 2200 + 1100));
    EXPECT_TRUE(elenco.startsWith(u"COMUNICAZIONE FATTURE EMESSE\r\n"_s)) << elenco.toStdString();
    EXPECT_TRUE(elenco.endsWith(u"\r\n\r\n€ 1.184,50\r\n€ 260,59"_s)) << elenco.toStdString();

    // Again, answering No to the existing file: it is replaced, no other letter.
    c().exec(u"UPDATE PrimaNotaTesta SET IdInvioCF = NULL, PosInvioCF = NULL"_s);
    Globale::Run().AnnoCorrente = 2020;
    // With the answer genera adds, three No are queued: one for the control print and the others
    // for the files already there. As all are equal their order does not matter here.
    prompt_->answer(Answer::No).answer(Answer::No);  // the earlier files are replaced
    ASSERT_TRUE(genera(primoTrimestre())) << tutto().toStdString();
    EXPECT_EQ(fileNellaCartella(),
              (QStringList{u"IT01234567897_DF_20E3a.xml"_s, u"IT01234567897_DF_20R3a.xml"_s}));
}

// Starts with a period holding received invoices alone, then goes through the ways a run can fail.
// After the failures the folder has to be empty and the marks as before.
TEST_P(ComunicazioneFatture, ReceivedOnlyAndRefusals) {
    parte(3, u"Gamma"_s, {}, partitaIva(3));
    fattura(4, 2, 3, cent(20000), cent(4400));
    ASSERT_TRUE(genera(primoTrimestre())) << tutto().toStdString();
    EXPECT_EQ(fileNellaCartella(), QStringList{u"IT01234567897_DF_20R3a.xml"_s});
    EXPECT_TRUE(prompt_->last().startsWith(u"Non sono presenti fatture emesse\r\nCreato il file "_s));

    // A file altered before its proof: nothing of the run stays, marks unchanged.
    c().exec(u"UPDATE PrimaNotaTesta SET IdInvioCF = NULL, PosInvioCF = NULL"_s);
    // The first run marked its documents and the period; both marks are cleared and the folder
    // removed so that the next run starts from nothing.
    c().exec(u"UPDATE TotaleIVA SET IdInvioCF = NULL"_s);
    QDir(cartella()).removeRecursively();
    parte(1, u"Alfa"_s, {}, partitaIva(1));
    fattura(1, 1, 1, cent(10000), cent(2200));
    // Snapshots of both tables before the failing run, compared afterwards to show that no mark
    // was written.
    const QString teste = istantanea(u"PrimaNotaTesta"_s, u"Anno, NumReg"_s);
    const QString totali = istantanea(u"TotaleIVA"_s, u"Anno, Tipo, Periodo"_s);
    QString alterato;
    // The hook is called with a file before it is proved. It changes the received file alone, from
    // 200.00 to 210.00, and the issued one, left untouched, still has to disappear with it.
    iva_.PrimaDellaVerifica = [&](const QString& f) {
        if (!f.contains(u"_20R3"_s)) return;
        alterato = f;
        QFile x(f);
        ASSERT_TRUE(x.open(QIODevice::ReadOnly));
        QByteArray dati = x.readAll().replace("200.00", "210.00");
        x.close();
        ASSERT_TRUE(x.open(QIODevice::WriteOnly | QIODevice::Truncate));
        x.write(dati);
    };
    EXPECT_FALSE(genera(primoTrimestre()));
    EXPECT_EQ(prompt_->last(), u"Errore riscontrato sui totali presenti nell'elaborazione del file "_s +
                                   QDir::toNativeSeparators(cartella() + u"IT01234567897_DF_20R3a.xml"_s) +
                                   u'!');
    // Shows that the hook really met the received file; otherwise the refusal could have had
    // another cause.
    EXPECT_FALSE(alterato.isEmpty());
    EXPECT_TRUE(fileNellaCartella().isEmpty()) << fileNellaCartella().join(u' ').toStdString();
    EXPECT_EQ(istantanea(u"PrimaNotaTesta"_s, u"Anno, NumReg"_s), teste);
    EXPECT_EQ(istantanea(u"TotaleIVA"_s, u"Anno, Tipo, Periodo"_s), totali);
    iva_.PrimaDellaVerifica = nullptr;

    // A head removed meanwhile cannot be marked: it is named, nothing is marked
    // and no file of the run stays.
    fattura(2, 1, 1, cent(5000), cent(1100));
    // The document is removed after it was gathered and written, so the loss is noticed when its
    // position is to be stored. The hook may run for several files; deleting again changes
    // nothing.
    iva_.PrimaDellaVerifica = [&](const QString&) {
        c().exec(u"DELETE FROM PrimaNotaTesta WHERE NumReg = 2"_s);
    };
    EXPECT_FALSE(genera(primoTrimestre()));
    iva_.PrimaDellaVerifica = nullptr;
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, errore durante l'aggiornamento della posizione della fattura - primanota n. 2"_s);
    EXPECT_TRUE(fileNellaCartella().isEmpty()) << fileNellaCartella().join(u' ').toStdString();
    // Document 1 could have been marked, but one failure has to leave all heads unmarked.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE IdInvioCF IS NOT NULL"_s), 0);
    EXPECT_EQ(istantanea(u"TotaleIVA"_s, u"Anno, Tipo, Periodo"_s), totali);

    // A settlement not printed in final form.
    c().exec(u"UPDATE TotaleIVA SET FlStampa = ?"_s, {false});
    // The totals exist but are not final, which is refused with a different message from the
    // missing totals below.
    EXPECT_FALSE(genera(primoTrimestre()));
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione, la liquidazione IVA non è stata stampata in definitivo per il periodo indicato!"_s);

    // A year whose period totals were never made: the refusal says where they are.
    c().exec(u"DELETE FROM TotaleIVA"_s);
    EXPECT_FALSE(genera(primoTrimestre()));
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione: totali IVA non inizializzati!\r\n(i progressivi IVA dell'anno si creano in "
        u"Gestione ▸ IVA ▸ Totali per periodo, all'apertura della finestra \"Totale Progressivi IVA\")"_s);
    EXPECT_TRUE(fileNellaCartella().isEmpty()) << fileNellaCartella().join(u' ').toStdString();
}

// An installation without the schema the year names validates the files
// against the shipped one, which they satisfy, and says so once.
TEST_P(ComunicazioneFatture, WithoutTheYearsSchemaTheShippedOneIsUsedAndNamed) {
    // Both names are removed, so whichever one the year selects cannot be found in the report
    // folder.
    for (const char* n : {"DatiFattura_v2.1.xsd", "DatiFattura_v2.1.1.xsd"})
        ASSERT_TRUE(QFile::remove(Globale::Run().CartellaReport + QString::fromLatin1(n)));
    parte(1, u"Cliente 1"_s, {}, partitaIva(1));
    parte(2, u"Fornitore 2"_s, {}, partitaIva(2));
    fattura(1, 1, 1, cent(10000), cent(2200));
    fattura(2, 2, 2, cent(5000), cent(1100));
    QStringList finestra;
    // Texts that would open a window are collected in a local list. The collector is taken off
    // right after the run, before an assertion can leave the test while it still refers to that
    // list.
    FinestraTesto::imposta([&finestra](const QString& t, bool) { finestra << t; });
    const bool fatto = genera(primoTrimestre());
    FinestraTesto::imposta({});
    ASSERT_TRUE(fatto) << tutto().toStdString() << finestra.join(u'|').toStdString();
    const QStringList scritti = iva_.FileScritti();
    ASSERT_EQ(scritti.size(), 2) << fileNellaCartella().join(u' ').toStdString();
    // The files are checked once more here, against the schema built into the program.
    for (const QString& f : scritti) valido(f, u":/reports/DatiFattura_v2.0.xsd"_s);
    const QString fine = prompt_->last();
    EXPECT_TRUE(
        fine.endsWith(u"\r\nValidazione con lo schema DatiFattura_v2.0.xsd fornito con il programma"_s))
        << fine.toStdString();
    // Two files were validated, yet the schema is named a single time, both in the closing message
    // and across all messages.
    EXPECT_EQ(fine.count(u"Validazione con lo schema"_s), 1);
    EXPECT_EQ(prompt_->texts().join(u'|').count(u"Validazione con lo schema"_s), 1);

    // The correction run of the same documents, likewise.
    iva_.ApriRettifica = [&](int) {
        c().exec(
            u"UPDATE TmpFatture SET FlRettifica = ?, Posizione = (SELECT PosInvioCF FROM PrimaNotaTesta T "
            u"WHERE T.Anno = 2020 AND T.NumReg = TmpFatture.NumReg)"_s,
            {true});
        return claIva2017::SceltaRettifica{true, u"123456"_s};
    };
    Globale::Run().AnnoCorrente = 2020;
    Iva::SceltaFatture s = primoTrimestre();
    s.Rettifica = true;
    // Earlier messages are dropped so that the last one belongs to the correction run.
    prompt_->clear();
    ASSERT_TRUE(Iva::GeneraComunicazioneFatture(iva_, s)) << tutto().toStdString();
    const QStringList rettifiche = iva_.FileScritti();
    ASSERT_EQ(rettifiche.size(), 2) << iva_.FileScritti().join(u' ').toStdString();
    for (const QString& f : rettifiche) valido(f, u":/reports/DatiFattura_v2.0.xsd"_s);
    EXPECT_TRUE(prompt_->last().endsWith(
        u"\r\nValidazione con lo schema DatiFattura_v2.0.xsd fornito con il programma"_s))
        << prompt_->last().toStdString();
    // Cleared so that iva_ does not keep a callback referring to this test.
    iva_.ApriRettifica = nullptr;
}

// A second run of the period asks before taking new names, with nothing locked
// while it asks, and still writes every mark. A head removed after the gathering
// is named, with no file left and nothing marked.
TEST_P(ComunicazioneFatture, MarksWrittenWhateverIsAskedMeanwhile) {
    parte(1, u"Alfa"_s, {}, partitaIva(1));
    parte(3, u"Gamma"_s, {}, partitaIva(3));
    fattura(1, 1, 1, cent(10000), cent(2200));
    fattura(2, 2, 3, cent(20000), cent(4400));
    ASSERT_TRUE(genera(primoTrimestre())) << tutto().toStdString();
    // Puts the marks into one text, number=identifier/position for each head and the period's
    // identifier after the bar, so that one comparison covers both tables.
    const auto marchi = [&] {
        QStringList out;
        db::Query q =
            c().query(u"SELECT NumReg, IdInvioCF, PosInvioCF FROM PrimaNotaTesta ORDER BY NumReg"_s);
        while (q.next()) out << q.text(0) + u'=' + q.text(1) + u'/' + q.text(2);
        return out.join(u' ') + u" | "_s +
               c().scalar(u"SELECT IdInvioCF FROM TotaleIVA WHERE Periodo = 3"_s).toString();
    };
    const QString marcati = u"1=TMP_1002103005_E/1 2=TMP_1002103005_R/1 | TMP_1002103005"_s;
    EXPECT_EQ(marchi(), marcati);
    // Makes the documents available to a further run of the same period; the files stay in the
    // folder, which is what brings up the question.
    const auto smarca = [&] {
        c().exec(u"UPDATE PrimaNotaTesta SET IdInvioCF = NULL, PosInvioCF = NULL"_s);
        c().exec(u"UPDATE TotaleIVA SET IdInvioCF = NULL"_s);
    };
    smarca();
    // Queued here and not through genera, whose No would come last in the queue and so after the
    // Yes.
    prompt_->answer(Answer::No).answer(Answer::Yes);  // no control print; a new flow
    ASSERT_TRUE(Iva::GeneraComunicazioneFatture(iva_, primoTrimestre())) << tutto().toStdString();
    EXPECT_TRUE(prompt_->texts().contains(
        u"Attenzione esiste già un file di invio per lo stesso periodo!\r\nVuoi generare un nuovo flusso di invio?"_s));
    EXPECT_EQ(fileNellaCartella(),
              (QStringList{u"IT01234567897_DF_20E3a.xml"_s, u"IT01234567897_DF_20E3b.xml"_s,
                           u"IT01234567897_DF_20R3a.xml"_s, u"IT01234567897_DF_20R3b.xml"_s}));
    // The new files have the letter b, but the marks hold no letter and the clock stands still, so
    // they equal those of the first run.
    EXPECT_EQ(marchi(), marcati);

    smarca();
    QDir(cartella()).removeRecursively();
    QStringList errori;
    // Gathering and writing are called separately here, which leaves a moment between the two to
    // remove a head already in TmpFatture.
    ASSERT_TRUE(Iva::RaccogliFatture(iva_, primoTrimestre(), errori) && errori.isEmpty());
    c().exec(u"DELETE FROM PrimaNotaTesta WHERE NumReg = 1"_s);
    EXPECT_FALSE(iva_.ComunicazioneFatture(2020, u"M"_s, 3, false, false));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, errore durante l'aggiornamento della posizione della fattura - primanota n. 1"_s);
    EXPECT_TRUE(fileNellaCartella().isEmpty()) << fileNellaCartella().join(u' ').toStdString();
    // Head 2 is left with empty identifier and position, and the period has no identifier either.
    EXPECT_EQ(marchi(), u"2=/ | "_s);
}

// A file that no longer reads back fails its proof even when the totals it was
// written with are zero.
TEST_P(ComunicazioneFatture, AnUnreadableFileFailsItsProof) {
    parte(1, u"Alfa"_s, {}, partitaIva(1));
    // With zero amounts the expected totals equal those of a file from which nothing was read, so
    // comparing totals alone would let the damaged file pass.
    fattura(1, 1, 1, Amount(), Amount());
    iva_.PrimaDellaVerifica = [](const QString& f) {
        QFile x(f);
        ASSERT_TRUE(x.open(QIODevice::ReadWrite));
        // Cutting the file in half leaves elements unclosed, so it cannot be loaded as XML.
        x.resize(x.size() / 2);
    };
    EXPECT_FALSE(genera(primoTrimestre()));
    iva_.PrimaDellaVerifica = nullptr;
    const QString file = cartella() + u"IT01234567897_DF_20E3a.xml"_s;
    // The file is proved under a name ending in .nuovo, which the loading error shows, while the
    // closing error gives the final name.
    EXPECT_TRUE(prompt_->texts().contains(u"Impossibile caricare il file "_s + file + u".nuovo"_s))
        << tutto().toStdString();
    EXPECT_EQ(prompt_->last(), u"Errore riscontrato sui totali presenti nell'elaborazione del file "_s +
                                   QDir::toNativeSeparators(file) + u'!');
    EXPECT_TRUE(fileNellaCartella().isEmpty()) << fileNellaCartella().join(u' ').toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE IdInvioCF IS NOT NULL"_s), 0);
}

// Goes through the IdFile typed by the user. Blanks alone end the run silently, 19 digits are
// refused for their length and 18 are accepted.
TEST_P(ComunicazioneFatture, CancellationFile) {
    // The cancellation is called directly on iva_, so the test fills in the body's codes itself,
    // as the print window does before its own call.
    iva_.CodiceFiscaleEnte = u"01234567897"_s;
    iva_.PartitaIvaEnte = u"01234567897"_s;
    prompt_->type(u"   "_s);
    EXPECT_FALSE(iva_.ComunicazioneAnnullamentoFatture(2020));
    EXPECT_EQ(prompt_->texts().size(), 1);  // the question only
    prompt_->type(u"1234567890123456789"_s);
    EXPECT_FALSE(iva_.ComunicazioneAnnullamentoFatture(2020));
    EXPECT_EQ(prompt_->last(), u"Lunghezza dell'IdFile non corretta!"_s);
    prompt_->type(u"123456789012345678"_s);
    ASSERT_TRUE(iva_.ComunicazioneAnnullamentoFatture(2020)) << tutto().toStdString();
    // The name has AN in place of the kind and period seen in the invoice files; the text holds
    // the IdFile and no sending number.
    const QString f = cartella() + u"IT01234567897_DF_20ANa.xml"_s;
    EXPECT_EQ(iva_.FileScritti(), QStringList{f});
    const QString x = leggi(f);
    EXPECT_TRUE(x.contains(u"<ANN>\n    <IdFile>123456789012345678</IdFile>\n  </ANN>"_s)) << x.toStdString();
    EXPECT_FALSE(x.contains(u"ProgressivoInvio"_s));
    valido(f, u":/reports/DatiFattura_v2.0.xsd"_s);
    // A second one: Yes gives the next letter.
    prompt_->type(u"1000"_s).answer(Answer::Yes);
    ASSERT_TRUE(iva_.ComunicazioneAnnullamentoFatture(2020));
    EXPECT_EQ(iva_.FileScritti(), QStringList{cartella() + u"IT01234567897_DF_20ANb.xml"_s});
}

// Checks the decimal point without thousands separator, the sign of an amount below one unit and
// the rounding: raw 12350 is 1.2350 and becomes 1.24.
TEST(FormattaImporto, PointAndTwoDecimals) {
    EXPECT_EQ(claIva2017::FormattaImporto(Amount::fromCents(123450)), u"1234.50"_s);
    EXPECT_EQ(claIva2017::FormattaImporto(Amount::fromUnits(22)), u"22.00"_s);
    EXPECT_EQ(claIva2017::FormattaImporto(Amount::fromCents(-5)), u"-0.05"_s);
    EXPECT_EQ(claIva2017::FormattaImporto(Amount::fromRaw(12350)), u"1.24"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ComunicazioneFatture, ::testing::Values(DbKind::File, DbKind::Server));

// --- corrections ---------------------------------------------------------------------------

class RettificaFatture : public Fatture {};

// After an ordinary run over three documents all are corrected. A correction file holds one
// document, so three files are expected, all naming the IdFile the user supplied.
TEST_P(RettificaFatture, OneFilePerDocumentWithTheSameIdFile) {
    parte(1, u"Alfa"_s, {}, partitaIva(1));
    parte(3, u"Gamma"_s, {}, partitaIva(3));
    fattura(1, 1, 1, cent(10000), cent(2200));
    fattura(2, 1, 1, cent(20000), cent(4400));
    fattura(4, 2, 3, cent(30000), cent(6600));
    ASSERT_TRUE(genera(primoTrimestre())) << tutto().toStdString();
    // Taken after the first run, so it includes its marks; the correction must leave them as they
    // are.
    const QString teste = istantanea(u"PrimaNotaTesta"_s, u"Anno, NumReg"_s);

    // The correction window ticks the three documents with their positions.
    int aperture = 0;
    // Counts its calls, because the choice is to be made once for the run and not once per file or
    // kind.
    iva_.ApriRettifica = [&](int anno) {
        ++aperture;
        EXPECT_EQ(anno, 2020);
        c().exec(
            u"UPDATE TmpFatture SET FlRettifica = ?, Posizione = (SELECT PosInvioCF FROM PrimaNotaTesta T "
            u"WHERE "
            u"T.Anno = 2020 AND T.NumReg = TmpFatture.NumReg)"_s,
            {true});
        return claIva2017::SceltaRettifica{true, u"123456"_s};
    };
    Globale::Run().AnnoCorrente = 2020;
    Iva::SceltaFatture s = primoTrimestre();
    s.Rettifica = true;
    ASSERT_TRUE(Iva::GeneraComunicazioneFatture(iva_, s)) << tutto().toStdString();
    EXPECT_EQ(aperture, 1);
    const QStringList f = iva_.FileScritti();
    ASSERT_EQ(f.size(), 3);
    // Each file but the last of its kind is named by the row its successor starts
    // at (row 2: "a"); the last one, finding "a" taken by this run, moves on.
    EXPECT_TRUE(f[0].endsWith(u"_DF_20X3a.xml"_s)) << f[0].toStdString();
    EXPECT_TRUE(f[1].endsWith(u"_DF_20X3b.xml"_s)) << f[1].toStdString();
    EXPECT_TRUE(f[2].endsWith(u"_DF_20Y3a.xml"_s)) << f[2].toStdString();
    for (int i = 0; i < 3; ++i) {
        const QString x = leggi(f[i]);
        // The position is the one from the first run: Alfa's two invoices were 1 and 2 in the
        // issued file, Gamma's was 1 in the received one, so the file at index 1 alone has 2.
        EXPECT_TRUE(x.contains(u"<Rettifica>\n      <IdFile>123456</IdFile>\n      <Posizione>"_s +
                               QString::number(i == 1 ? 2 : 1) + u"</Posizione>"_s))
            << x.toStdString();
        EXPECT_EQ(x.count(u"<DatiGenerali>"_s), 1);
        valido(f[i], Globale::Run().CartellaReport + u"DatiFattura_v2.1.xsd"_s);
    }
    EXPECT_EQ(istantanea(u"PrimaNotaTesta"_s, u"Anno, NumReg"_s), teste);  // no head marked again

    // Closing the window without generating writes nothing.
    iva_.ApriRettifica = [](int) { return claIva2017::SceltaRettifica{}; };
    EXPECT_FALSE(Iva::GeneraComunicazioneFatture(iva_, s));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RettificaFatture, ::testing::Values(DbKind::File, DbKind::Server));

// --- the files byte for byte -----------------------------------------------------------------

class FileDatiFattura : public Fatture {};

// Every file of a run (issued, received, their corrections, a cancellation) as
// kept in vat/tests/attesi/DatiFattura/.
TEST_P(FileDatiFattura, EveryFileOfARunAsKept) {
    // A name with an ampersand and angle brackets shows how special characters reach the file, and
    // Beta is identified by fiscal code alone.
    parte(1, u"Alfa & figli <srl>"_s, {}, partitaIva(1));
    parte(2, u"Beta"_s, u"RSSMRA85T10A562S"_s, {});
    parte(3, u"Gamma"_s, {}, partitaIva(3));
    parte(5, u"Société Générale"_s, {}, u"FR12345678901"_s, u"FR"_s, u"Rue 1"_s, u"Parigi"_s, {});
    for (int i = 10; i < 22; ++i) parte(i, u"Cliente %1"_s.arg(i), {}, partitaIva(i));
    codice(u"RC"_s, u"Reverse charge"_s, 0, u"N"_s);
    c().exec(u"UPDATE TabIvaCod SET FlReverseCharge = ?, Aliquota = ? WHERE Codice = 'RC'"_s,
             {true, v(Amount::fromUnits(22))});
    fattura(1, 1, 1, cent(123450), cent(27159));
    fattura(2, 1, 1, cent(10000), cent(2200), u"22"_s, u"N"_s);  // credit note
    fattura(3, 1, 2, cent(5000), cent(1100));
    fattura(4, 2, 3, cent(20000), cent(4400), u"RC"_s);
    // Multiples of three are purchases, so 12, 15, 18 and 21 go to the received file and the other
    // eight to the issued one. Amounts differ for each party: for 12 they are 120.07 and 26.40,
    // which makes a swapped line visible.
    for (int i = 10; i < 22; ++i) fattura(i, i % 3 == 0 ? 2 : 1, i, cent(1000 * i + 7), cent(220 * i));
    ASSERT_TRUE(genera(primoTrimestre())) << tutto().toStdString() << testi_.join(u" / "_s).toStdString();
    // Copied now because the next run replaces the list held by iva_.
    QStringList scritti = iva_.FileScritti();

    // Ticks three documents, 1 and 11 issued and 4 received, so the correction makes files of both
    // kinds; the others stay unticked.
    iva_.ApriRettifica = [&](int) {
        c().exec(
            u"UPDATE TmpFatture SET FlRettifica = ?, Posizione = (SELECT PosInvioCF FROM PrimaNotaTesta T "
            u"WHERE T.Anno = 2020 AND T.NumReg = TmpFatture.NumReg) WHERE NumReg IN (1, 4, 11)"_s,
            {true});
        return claIva2017::SceltaRettifica{true, u"123456"_s};
    };
    Globale::Run().AnnoCorrente = 2020;
    Iva::SceltaFatture s = primoTrimestre();
    s.Rettifica = true;
    ASSERT_TRUE(Iva::GeneraComunicazioneFatture(iva_, s)) << tutto().toStdString();
    scritti << iva_.FileScritti();
    iva_.CodiceFiscaleEnte = u"01234567897"_s;
    iva_.PartitaIvaEnte = u"01234567897"_s;
    prompt_->type(u"123456789012345678"_s);
    ASSERT_TRUE(iva_.ComunicazioneAnnullamentoFatture(2020)) << tutto().toStdString();
    scritti << iva_.FileScritti();
    // Two files from the first run, three corrections and one cancellation.
    ASSERT_EQ(scritti.size(), 6) << scritti.join(u' ').toStdString();
    // The file of reference is found by the bare file name, so a change in naming shows up here as
    // well as a change in content.
    for (const QString& f : scritti)
        prova::ConfrontaFileConAtteso(f, u"vat/tests/attesi/DatiFattura/"_s + QFileInfo(f).fileName());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileDatiFattura, ::testing::Values(DbKind::File, DbKind::Server));
