// The electronic invoice of a sales document: what the document gives the
// transmission (sign of credit notes, write-offs, VAT due, recipient channel,
// payments, references), the send progressive, the sending with its checks of
// the file against the document, and the outcomes. The e-invoicing subsystem is
// its test double: its writer keeps what it was given and writes a file, its
// reader gives that back.

#include "body/claTabPrestazione.h"
#include "common/db/DopoTransazione.h"
#include "common/excel/ZipXml.h"
#include "common/net/Rete.h"
#include "common/run/frmCodaChiamate.h"
#include "common/testing/ServiziDiProva.h"
#include "comms/claXML.h"
#include "einvoice/ServiziFatturaPA.h"
#include "einvoice/ServizioWebFPAJson.h"
#include "einvoice/claFPA.h"
#include "einvoice/tests/IntermediarioDiProva.h"
#include "invoices_window/ChiamateInvioSdI.h"
#include "invoices_window/tests/FattureProva.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <map>
#include <thread>

using namespace Qt::StringLiterals;

namespace prova {
namespace {

// Valid check digits: the body's code and a company's VAT number.
const QString kEnte = u"01234567897"_s;
// Customer 10 carries this number as both tax code and VAT number, and customer 20 gets it as VAT
// number alone. It differs from the body's number, which is what lets a test put kEnte in the
// recipient's place and expect a refusal.
const QString kDitta = u"12345678903"_s;

// What the writer was given, by file.
struct Scritta {
    // The version is the writer's argument, where 1 stands for layout 1.1 and 2 for the later one.
    // The flag under it is true when the file belongs to a progressive just taken and false when
    // an existing file is being replaced.
    int progressivo = 0, versione = 0;
    bool nuovo = false;
    QString codiceSDI, pec, nazione, cf, piva, regimeAutofattura;
    QString tipo, numero, condizioni;
    Amount totale;
    // One string per element, in the document's order, with the fields joined by '|' so that a
    // single comparison checks them together. An empty field still leaves its bar: "100.00|||" is
    // an amount with no nature, no data type and no reference text.
    QStringList pagamenti, riferimenti, righe, riepilogo, periodi, descrizioni;
};

// The in-house billing: services of kind "V" are billed for a period.
struct InternaPerPeriodo : ServiziInterna {
    void CaricaTabellaProdotti() override {}
    QVector<VoceCodice> Prodotti() override { return {}; }
    QVector<VoceCodice> TipiPrivacy() override { return {}; }
    // The one override with a rule of its own; the rest are empty or neutral answers that satisfy
    // the interface. A service of kind "V" is flagged as billed for a period, another kind has the
    // flag cleared.
    void ImpostazioneFendri(claTabPrestazione& p) override { p.FlPeriodoPelmora = p.TipoPrestazione == u"V"; }
    bool PreparaContratti(QWidget*, const claAutorizzazione&) override { return false; }
    void CaricaContratti(QWidget*, qint32) override {}
    bool SalvaContratto(QWidget*) override { return true; }
    void MostraContratti(qint32, QString&, QString&) override {}
    QColor ColoreStatoContratto(const QString&, std::optional<int>) override { return {}; }
    void EsportaStatisticaExcel(const QAbstractItemModel&, int) override {}
    void RinnovoHD(qint32) override {}
    void ApriPartiTel(qint32) override {}
    void EseguiUtilita(QWidget*, const QString&) override {}
    void EsportaFattureDaEmettere(QWidget*) override {}
    void EsportaQuery(QWidget*, const QString&) override {}
    void ImportaSolleciti(QWidget*) override {}
    void ImpostaTestoProposta(QWidget*) override {}
    bool PreparaFatture(QWidget*, int, const claAutorizzazione&) override { return false; }
};

// Fixture behind three suites, which are aliases of it. A test stores a document, then calls the
// window's static functions; these reach the double in fe_, whose hooks lead back to scrivi and
// leggi. What was written is then read in ultima_, and the stored effects through letto and
// contatore.
class FatturaPA : public FattureProva {
  protected:
    // Builds on the base database: turns electronic invoicing on, gives the body and customer 10
    // their fiscal data, adds the two VAT codes and connects the double. The progressive starts at
    // 7, so the first file generated in a test is number 8.
    void SetUp() override {
        FattureProva::SetUp();
        // A skip inside the base's SetUp leaves that function alone, not this one. The base
        // decides on it before it builds ente_, so without this return c() would go through a null
        // pointer.
        if (IsSkipped()) return;
        oggi(QDate(2025, 6, 2));
        Globale::Run().FatturaPAAttiva = true;
        Globale::Run().FatturaPATuttiClienti = true;
        claEnte& e = Globale::Ente();
        e.CodFisc = kEnte;
        e.Piva = kEnte;
        e.RagSoc = u"Comune di Prova"_s;
        e.FpaWsCliente = u"ente"_s;
        // The progressive lives in a column of this table, and an UPDATE on a table with no rows
        // changes nothing without an error. The row must therefore exist before the counter is
        // set.
        if (c().scalarInt(u"SELECT COUNT(*) FROM Ente"_s) == 0)
            c().exec(u"INSERT INTO Ente (VersioneDB) VALUES (1)"_s);
        // The tests count from here: 8 for the first document, 9 for the next one or for a new
        // send after a rejection.
        c().exec(u"UPDATE Ente SET ProgressivoFPA = 7"_s);
        // Amounts are bound: the stored form of a currency column is the data layer's.
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota) VALUES ('22', 'Iva 22%', 'N', ?)"_s,
            {euro("22")});
        // Same 22% rate as the ordinary code, but type 'P': the VAT is computed and shown in the
        // summary, yet stays out of what the customer pays to the issuer.
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota) VALUES ('SP', 'Split payment', 'P', ?)"_s,
            {euro("22")});
        // The address and province set here are the starting point of the recipient cases, and the
        // fiscal numbers are what a sending compares with the file.
        c().exec(
            u"UPDATE CliFor SET CodFisc = ?, Piva = ?, PEC = 'rossi@pec.it', Provincia = 'RM' WHERE Codice = 10"_s,
            {kDitta, kDitta});
        // Folder of the files sent, one per year under the temporary directory, for example
        // <dir>/2025/. The final slash matters because the file name is appended to it.
        fe_->attive = [this](const claFPA& f) { return dir_.path() + u'/' + QString::number(f.Anno) + u'/'; };
        // Five digits padded with zeros: 8 becomes "00008", the tail of the file name.
        fe_->invio = [](const claFPA& f) {
            return QString::number(f.ProgressivoInvio).rightJustified(5, u'0');
        };
        // The unnamed flag is ignored here; the test checks the new-or-replaced flag and the
        // layout version, so these two go on to scrivi.
        fe_->genera = [this](claFPA& f, bool nuovo, bool, int versione) {
            return scrivi(f, nuovo, versione);
        };
        fe_->caricaFPA = [this](claFPA& f, const QString& file) { return leggi(f, file); };
        RegistraChiamateInvioSdI();
    }

    // The double's writer: refuses an existing name for a new progressive, like
    // the real one, keeps what it was given and writes a file.
    bool scrivi(claFPA& f, bool nuovo, int versione) {
        // The counter moves just while a failure is armed, because the first test short-circuits
        // the increment. With falliscaAl_ at 5, four writes succeed and the fifth fails before any
        // file or record is made, leaving an error text for the caller to show.
        if (falliscaAl_ > 0 && ++scritture_ == falliscaAl_) {
            f.Errori = u"Errore di prova\n"_s;
            return false;
        }
        // The path comes from the same function the tests call, so the key under which the record
        // is kept equals the path the window later asks to read.
        const QString file = ::frmFatture::PercorsoFatturaPA(f.ProgressivoInvio);
        // Refused without an error text. A regeneration arrives with the flag false, passes this
        // point and overwrites both the file and its record.
        if (nuovo && QFileInfo::exists(file)) return false;
        Scritta s;
        s.progressivo = f.ProgressivoInvio;
        s.versione = versione;
        s.nuovo = nuovo;
        s.codiceSDI = f.Destinatario_CodiceSDI;
        s.pec = f.Destinatario_PEC;
        s.nazione = f.Destinatario_Nazione;
        s.cf = f.Destinatario_CodiceFiscale;
        s.piva = f.Destinatario_PartitaIVA;
        s.regimeAutofattura = f.RegimeFiscaleAutofattura;
        // The collection counts from 1; this writer looks at the first document and no further.
        claFPADocumento& d = f.Documenti.Item(1);
        s.tipo = d.TipoDocumento;
        s.numero = d.NumeroDocumento;
        s.condizioni = d.CondizioniPagamento;
        s.totale = d.ImportoTotale;
        // The instalments are flattened as mode, amount with two decimals, ISO due date and IBAN.
        // An invalid date gives an empty field, as in "MP05|122.00||".
        for (const auto& p : d.Pagamenti)
            s.pagamenti << p->ModalitaPagamento + u'|' + p->ImportoPagamento.toPlain(2) + u'|' +
                               p->DataScadenza.toString(Qt::ISODate) + u'|' + p->IBAN;
        for (const auto& k : d.Contratti)
            s.riferimenti << QString::number(k->TipoContratto) + u'|' + k->RifContratto + u'|' +
                                 k->DataContratto.toString(Qt::ISODate) + u'|' + k->CIG + u'|' +
                                 k->CodiceCommessaConvenzione;
        // This loop and the two after it walk the same lines, so entries with the same index in
        // righe, periodi and descrizioni describe one line of the invoice.
        for (const auto& r : d.Dettagli)
            s.righe << r->PrezzoTotale.toPlain(2) + u'|' + r->Natura + u'|' + r->TipoDato + u'|' +
                           r->RiferimentoTesto;
        for (const auto& r : d.Dettagli)
            s.periodi << r->DataInizioPeriodo + u'|' + r->DataFinePeriodo + u'|' +
                             r->RiferimentoAmministrazione;
        for (const auto& r : d.Dettagli) s.descrizioni << r->Descrizione;
        for (const auto& v : d.DettagliIVA)
            s.riepilogo << v->ImponibileImporto.toPlain(2) + u'|' + v->Imposta.toPlain(2) + u'|' +
                               v->Esigibilita + u'|' + v->Natura;
        // The temporary directory starts without the year's folder, and opening a file for writing
        // does not create missing folders.
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) return false;
        // The content is never parsed by the double: what counts is that the file exists, while
        // its data are kept in the map.
        out.write("<FatturaElettronica/>");
        scritte_[file] = s;
        // Replaced on success only. After a refused or failed generation it still holds the
        // previous file, so a test of a failure must look at the message and the counter instead.
        ultima_ = s;
        return true;
    }
    // The double's reader: what was written, or what a test put in its place.
    bool leggi(claFPA& f, const QString& file) {
        // Lookup by exact path. A path that scrivi did not record is reported as unreadable,
        // whether or not a file exists there.
        const auto it = scritte_.find(file);
        if (it == scritte_.end()) return false;
        const Scritta& s = it->second;
        // Gives back the header data that the checks compare: progressive, recipient's codes,
        // type, number and total. Lines, payments and summary are not restored, so a test must not
        // expect them from a file read this way.
        f.ProgressivoInvio = s.progressivo;
        f.Destinatario_CodiceFiscale = s.cf;
        f.Destinatario_PartitaIVA = s.piva;
        // AddNew returns the index of the new element, which Item then takes. The document has to
        // be added first, since the object passed in is not assumed to hold one.
        claFPADocumento& d = f.Documenti.Item(f.Documenti.AddNew());
        d.TipoDocumento = s.tipo;
        d.NumeroDocumento = s.numero;
        d.ImportoTotale = s.totale;
        return true;
    }

    // A document of register 3 with its rows (amount, write-off, VAT code) and its
    // totals as the window stores them.
    void documento(const QString& tipo, int numero, int cliFor,
                   const std::vector<std::tuple<const char*, const char*, const char*>>& righe,
                   const std::function<void(claRicevute&)>& altro = {}) {
        // The base's function must be named in full because this overload hides it. It stores the
        // heading with a zero stamp duty and no totals; those follow once the rows are in.
        FattureProva::documento(tipo, numero, QDate(2025, 5, 20), cliFor, Amount());
        for (const auto& [importo, storno, iva] : righe) {
            // Year, type, register and number tie the row to its heading. The row gets no service
            // code, so tests that need one set it afterwards by an UPDATE that picks the row by
            // its amount.
            RigaRicevuta r;
            r.Anno = 2025;
            r.Tipo = tipo;
            r.IvaReg = 3;
            r.NumReg = numero;
            r.Descrizione = u"Servizio"_s;
            r.Importo = euro(importo);
            r.StornoImporto = euro(storno);
            r.CodIVA = QString::fromLatin1(iva);
            claRicevute::InserisciRiga(c(), r);
        }
        claRicevute d;
        // Cerca answers false when the record is found. The heading is read back so that the
        // totals are set on the stored record.
        ASSERT_FALSE(d.Cerca(tipo, 3, numero));
        // Computed from the rows just inserted, hence after the loop. One row of 100 at 22% gives
        // 100 taxable, 22 VAT and 122 in total, which the generation later works out again and
        // compares.
        const claRicevute::Totali t = d.CalcolaTotali(tipo, 3, numero);
        d.Imponibile = t.Imponibile;
        d.ImportoIVA = t.ImportoIVA;
        d.ImportoIVASP = t.ImportoIVASP;
        d.Totale = t.Totale;
        d.TipoDocumentoFPA = tipo == u"N"_s ? u"TD04"_s : u"TD01"_s;
        // Runs after the totals are set and before they are saved, so a test can add terms or an
        // IBAN, or replace a total with one that the rows do not support.
        if (altro) altro(d);
        d.Aggiorna();
    }
    // Reads the record afresh from the database, so what is checked is what was stored. The
    // expectation is not fatal: for a missing document the test is marked failed and goes on with
    // an empty object.
    claRicevute letto(const QString& tipo, int numero) {
        claRicevute d;
        EXPECT_FALSE(d.Cerca(tipo, 3, numero));
        return d;
    }
    // Read from the table at each call, so it also sees a number taken by another connection.
    int contatore() { return int(c().scalarInt(u"SELECT ProgressivoFPA FROM Ente"_s)); }
    // Calls the window's static function for register 3, with no window open. It returns false
    // when the file was not made, and the reason is then the last text given to the prompt.
    bool genera(int numero, const QString& tipo = u"F"_s) {
        return ::frmFatture::GeneraFatturaPA(3, tipo, numero, true);
    }

    QTemporaryDir dir_;
    // Declared before uso_, which is built from it, and so destroyed after it: the double outlives
    // its registration. Both exist from the construction of the fixture, before SetUp fills in the
    // hooks.
    std::shared_ptr<testing_servizi::FatturaElettronica> fe_ =
        std::make_shared<testing_servizi::FatturaElettronica>();
    Servizi::InUso<ServiziFatturaElettronica> uso_{fe_};
    std::map<QString, Scritta> scritte_;
    Scritta ultima_;
    // falliscaAl_ is the number, from 1, of the write that must fail; 0 switches the failure off
    // and also stops the count in scritture_.
    int falliscaAl_ = 0, scritture_ = 0;
};

using GeneraFatturaPA = FatturaPA;

// Each block stores a document with one row and compares the line and the VAT summary that reached
// the writer.
TEST_P(GeneraFatturaPA, AmountsSignsWriteOffsAndVatDue) {
    // A credit note carries positive amounts; a write-off lowers line and summary.
    documento(u"N"_s, 1, 10, {{"-100", "0", "22"}});
    // The stored document holds -100, -22 and -122; type N makes the generation turn the signs, so
    // the file has 100, 22 and 122.
    ASSERT_TRUE(genera(1, u"N"_s)) << prompt_->last().toStdString();
    EXPECT_EQ(ultima_.totale, euro("122"));
    EXPECT_EQ(ultima_.righe, QStringList{u"100.00|||"_s});
    EXPECT_EQ(ultima_.riepilogo, QStringList{u"100.00|22.00|I|"_s});

    // The write-off is taken from the line before VAT: 100 - 0.02 = 99.98, and 22% of that is
    // 21.9956, rounded to 22.00.
    documento(u"F"_s, 2, 10, {{"100", "0.02", "22"}});
    ASSERT_TRUE(genera(2)) << prompt_->last().toStdString();
    EXPECT_EQ(ultima_.righe, QStringList{u"99.98|||"_s});
    EXPECT_EQ(ultima_.riepilogo, QStringList{u"99.98|22.00|I|"_s});

    // Split payment is "S" without a nature; deferred VAT is "D".
    documento(u"F"_s, 3, 10, {{"100", "0", "SP"}});
    ASSERT_TRUE(genera(3)) << prompt_->last().toStdString();
    // Fatal on purpose: the next lines index the list, which must hold an element.
    ASSERT_EQ(ultima_.riepilogo.size(), 1);
    EXPECT_TRUE(ultima_.riepilogo[0].startsWith(u"100.00|22.00|S|"_s)) << ultima_.riepilogo[0].toStdString();
    EXPECT_FALSE(ultima_.riepilogo[0].contains(u"|N"_s));

    documento(u"F"_s, 4, 10, {{"100", "0", "22"}}, [](claRicevute& d) { d.FlIvaSospesa = true; });
    ASSERT_TRUE(genera(4));
    EXPECT_EQ(ultima_.riepilogo, QStringList{u"100.00|22.00|D|"_s});

    // Stored totals that the rows do not give stop the file.
    documento(u"F"_s, 5, 10, {{"100", "0", "22"}}, [](claRicevute& d) { d.Totale = euro("121"); });
    // Read after the document is stored and before the attempt. The rows give 122 against a stored
    // 121, and the equal counter at the end shows that the totals are checked before a progressive
    // is taken.
    const int prima = contatore();
    EXPECT_FALSE(genera(5));
    EXPECT_EQ(prompt_->last(), u"I totali calcolati non corrispondono per il documento 5"_s);
    EXPECT_EQ(contatore(), prima);
}

TEST_P(GeneraFatturaPA, RecipientChannel) {
    documento(u"F"_s, 1, 10, {{"100", "0", "22"}});
    // The first five members are written to the customer, the last three are expected in the file:
    // recipient code, certified mail address and country.
    struct Caso {
        const char *sdi, *pecFattura, *provincia, *paese;
        bool adE;
        const char *codice, *pec, *nazione;
    };
    // In order: no code gives seven zeros and the customer's address; the address for invoices
    // wins over the general one; the FlInvioAdE flag overrides a valid code and drops the address;
    // a code is used as it is; province EE makes the code depend on the country, 2R4GTO8 for SM
    // and XXXXXXX for DE, with the country put in capitals ("sm" becomes "SM").
    const Caso casi[] = {
        {"", "", "RM", "", false, "0000000", "rossi@pec.it", ""},
        {"", "fatture@pec.it", "RM", "", false, "0000000", "fatture@pec.it", ""},
        {"ABC1234", "", "RM", "", true, "0000000", "", ""},
        {"ABC1234", "", "RM", "", false, "ABC1234", "rossi@pec.it", ""},
        {"", "", "EE", "sm", false, "2R4GTO8", "rossi@pec.it", "SM"},
        {"", "", "EE", "DE", false, "XXXXXXX", "rossi@pec.it", "DE"},
    };
    for (const Caso& k : casi) {
        // Sets all five columns at every turn, so no case inherits a value from the one before.
        // The same document is generated again each time.
        c().exec(
            u"UPDATE CliFor SET CodiceSDI = ?, PecFattura = ?, Provincia = ?, IdPaese = ?, FlInvioAdE = ? "
            u"WHERE Codice = 10"_s,
            {QString::fromLatin1(k.sdi), QString::fromLatin1(k.pecFattura), QString::fromLatin1(k.provincia),
             QString::fromLatin1(k.paese), k.adE ? 1 : 0});
        ASSERT_TRUE(genera(1)) << k.sdi << " " << prompt_->last().toStdString();
        EXPECT_EQ(ultima_.codiceSDI, QString::fromLatin1(k.codice)) << k.sdi << k.provincia;
        EXPECT_EQ(ultima_.pec, QString::fromLatin1(k.pec)) << k.sdi << k.provincia;
        EXPECT_EQ(ultima_.nazione, QString::fromLatin1(k.nazione)) << k.sdi << k.provincia;
    }
    // A code of the wrong length: no file, no progressive.
    c().exec(u"UPDATE CliFor SET CodiceSDI = 'ABC123', Provincia = 'RM' WHERE Codice = 10"_s);
    // A second document, because the first already has a progressive and a zero there would prove
    // nothing. The code ABC123 has six characters where the accepted ABC1234 has seven.
    documento(u"F"_s, 2, 10, {{"100", "0", "22"}});
    const int prima = contatore();
    EXPECT_FALSE(genera(2));
    EXPECT_EQ(prompt_->last(), u"Il codice SDI dell'anagrafica ha una lunghezza errata!"_s);
    EXPECT_EQ(contatore(), prima);
    EXPECT_EQ(letto(u"F"_s, 2).ProgressivoFPA, 0);
}

TEST_P(GeneraFatturaPA, PaymentsFromTheTerms) {
    c().exec(u"INSERT INTO TabPag (Codice, Descrizione, FlAvvenuto) VALUES ('R2', 'Due Ri.Ba.', 0)"_s);
    c().exec(u"INSERT INTO TabPag (Codice, Descrizione, FlAvvenuto) VALUES ('PA', 'PagoPA', 0)"_s);
    c().exec(u"INSERT INTO TabPag (Codice, Descrizione, FlAvvenuto) VALUES ('OK', 'Pagato', 1)"_s);
    // Each tuple is terms code, instalment number, kind of payment, days and percentage. Terms R2
    // have two halves at 30 and 60 days, the others a single instalment of 100%; the percentage is
    // bound twice, for the amount and for the VAT.
    for (const auto& [cod, riga, eff, giorni, perc] :
         std::vector<std::tuple<const char*, int, int, int, int>>{
             {"R2", 1, 1, 30, 50}, {"R2", 2, 1, 60, 50}, {"PA", 1, 26, 30, 100}, {"OK", 1, 0, 0, 100}})
        c().exec(
            u"INSERT INTO TabPagSca (Codice, Riga, TipSca, TipEff, Giorni, PercRata, PercIVA) VALUES (?, ?, "
            u"0, ?, "
            u"?, ?, ?)"_s,
            {QString::fromLatin1(cod), riga, eff, giorni, Amount::fromUnits(perc), Amount::fromUnits(perc)});
    const QString iban = u"IT60X0542811101000000123456"_s;
    documento(u"F"_s, 1, 10, {{"100", "0", "22"}}, [&](claRicevute& d) {
        d.CodPag = u"R2"_s;
        d.IBAN = iban;
    });
    ASSERT_TRUE(genera(1)) << prompt_->last().toStdString();
    // Two halves of 122.00 make 61.00 each. The due dates are left unchecked, while the IBAN at
    // the end comes from the document.
    ASSERT_EQ(ultima_.pagamenti.size(), 2);
    EXPECT_TRUE(ultima_.pagamenti[0].startsWith(u"MP12|61.00|"_s)) << ultima_.pagamenti[0].toStdString();
    EXPECT_TRUE(ultima_.pagamenti[1].startsWith(u"MP12|61.00|"_s));
    EXPECT_TRUE(ultima_.pagamenti[0].endsWith(iban));
    // The condition follows the terms: TP01 here with two instalments, TP02 below with one, TP03
    // for terms marked as already paid.
    EXPECT_EQ(ultima_.condizioni, u"TP01"_s);

    documento(u"F"_s, 2, 10, {{"100", "0", "22"}}, [](claRicevute& d) { d.CodPag = u"PA"_s; });
    ASSERT_TRUE(genera(2));
    ASSERT_EQ(ultima_.pagamenti.size(), 1);
    // Payment kind 26 becomes MP23, as kind 1 became MP12 above; the single instalment takes the
    // whole 122.00.
    EXPECT_TRUE(ultima_.pagamenti[0].startsWith(u"MP23|122.00|"_s));
    EXPECT_EQ(ultima_.condizioni, u"TP02"_s);

    documento(u"F"_s, 3, 10, {{"100", "0", "22"}}, [&](claRicevute& d) {
        d.CodPag = u"OK"_s;
        d.IBAN = iban;
    });
    ASSERT_TRUE(genera(3));
    // Already paid: the amount stays, but the due date and the IBAN are left out even though the
    // document has an IBAN.
    EXPECT_EQ(ultima_.pagamenti, QStringList{u"MP05|122.00||"_s});
    EXPECT_EQ(ultima_.condizioni, u"TP03"_s);

    // The split-payment VAT is the customer's to pay to the State: out of the instalments.
    documento(u"F"_s, 4, 10, {{"100", "0", "SP"}}, [](claRicevute& d) { d.CodPag = u"PA"_s; });
    ASSERT_TRUE(genera(4));
    // Taxable 100 plus VAT 22 makes 122 on the document, but the instalment is 100.00.
    ASSERT_EQ(ultima_.pagamenti.size(), 1);
    EXPECT_TRUE(ultima_.pagamenti[0].startsWith(u"MP23|100.00|"_s)) << ultima_.pagamenti[0].toStdString();
}

TEST_P(GeneraFatturaPA, ReferencesFromTheTaggedText) {
    struct Caso {
        const char *riferimento, *cig, *atteso;
    };
    // Tags under 2.1.2 give a reference of type 1 and those under 2.1.6 one of type 2. The date is
    // read day first, so 01/02/2024 is 1 February and comes out as 2024-02-01. Text without tags
    // becomes type 0, numbered "Non definito", and is kept whole in the last field.
    const Caso casi[] = {
        {"<2.1.2.2>123<2.1.2.3>01/02/2024", "", "1|123|2024-02-01||"},
        {"<2.1.6.2>45", "", "2|45|||"},
        {"Ordine del 3 marzo", "", "0|Non definito|||Ordine del 3 marzo"},
    };
    // Numbers the documents through the whole test, so each case and each later block works on a
    // fresh one.
    int n = 0;
    for (const Caso& k : casi) {
        documento(u"F"_s, ++n, 10, {{"100", "0", "22"}},
                  [&](claRicevute& d) { d.Riferimento = QString::fromLatin1(k.riferimento); });
        ASSERT_TRUE(genera(n)) << prompt_->last().toStdString();
        EXPECT_EQ(ultima_.riferimenti, QStringList{QString::fromLatin1(k.atteso)}) << k.riferimento;
        // Without a CIG the reference stays at document level and the line carries no text of its
        // own.
        EXPECT_EQ(ultima_.righe, QStringList{u"100.00|||"_s});
    }
    // A row's service gives its period and the administration's reference.
    c().exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, DatiFPA) VALUES ('P1', 'Affitto', "
        u"'<2.2.1.7>01/05/2025<2.2.1.8>31/05/2025<2.2.1.15>AMM-7')"_s);
    documento(u"F"_s, ++n, 10, {{"100", "0", "22"}, {"50", "0", "22"}});
    // The two rows differ by amount alone, so 100 selects the one that gets service P1. The row of
    // 50 stays without a service and must yield the empty "||".
    c().exec(u"UPDATE RicevuteRighe SET Codice = 'P1' WHERE NumReg = ? AND Importo = ?"_s, {n, euro("100")});
    ASSERT_TRUE(genera(n)) << prompt_->last().toStdString();
    EXPECT_EQ(ultima_.periodi, (QStringList{u"01/05/2025|31/05/2025|AMM-7"_s, u"||"_s}));
    // With a CIG: the contract of the register, and every line carries the reference.
    const QString lungo = u"Determina "_s + QString(70, u'x');
    // SetUp gives fiscal numbers to customer 10 only. Customer 20 gets a VAT number here and no
    // tax code, so it is identified by the first alone.
    c().exec(u"UPDATE CliFor SET CodFisc = '', Piva = ? WHERE Codice = 20"_s, {kDitta});
    // The CIG and CUP are those of the open contract stored by the base fixture, number 1 of 10
    // January 2025. These two values, and not the document's text, fill the reference expected
    // below.
    documento(u"F"_s, ++n, 20, {{"100", "0", "22"}, {"50", "0", "22"}}, [&](claRicevute& d) {
        d.Riferimento = lungo;
        d.CIG = u"Z000000020"_s;
        d.CUP = u"CUP20"_s;
    });
    ASSERT_TRUE(genera(n)) << prompt_->last().toStdString();
    EXPECT_EQ(ultima_.riferimenti, QStringList{u"0|1|2025-01-10|Z000000020|"_s});
    // The text is 80 characters long, 10 of "Determina " and 70 of x, and is cut to its first 60.
    // The bar in front closes the empty nature field.
    const QString riga = u"|VsConfOrd|"_s + lungo.left(60);
    EXPECT_EQ(ultima_.righe, (QStringList{u"100.00|"_s + riga, u"50.00|"_s + riga}));
}

TEST_P(GeneraFatturaPA, InHouseServiceBilledForAPeriod) {
    Servizi::InUso<ServiziInterna> interna(std::make_shared<InternaPerPeriodo>());
    claEnte& e = Globale::Ente();
    // The in-house rules need both this switch on the body and a registered service, so the test
    // provides the two together.
    e.FlGestFendri = true;
    // Three services for three outcomes: V1 is of the period kind with both dates, V2 lacks the
    // end date, A1 has both dates but is of another kind.
    c().exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione, DatiFPA) VALUES "
        u"('V1', 'Canone', 'V', '<2.2.1.7>01/01/2025<2.2.1.8>31/12/2025'), "
        u"('V2', 'Canone', 'V', '<2.2.1.7>01/01/2025'), "
        u"('A1', 'Assistenza', 'A', '<2.2.1.7>01/01/2025<2.2.1.8>31/12/2025')"_s);
    // Three different amounts, so that the loop below can give each row its service code by
    // amount.
    documento(u"F"_s, 1, 10, {{"100", "0", "22"}, {"50", "0", "22"}, {"20", "0", "22"}},
              [&](claRicevute& d) { d.IBAN = e.IBAN; });
    for (const auto& [codice, importo] : {std::pair{"V1", "100"}, {"V2", "50"}, {"A1", "20"}})
        c().exec(u"UPDATE RicevuteRighe SET Codice = ? WHERE NumReg = 1 AND Importo = ?"_s,
                 {QString::fromLatin1(codice), euro(importo)});
    prompt_->answer(Answer::Yes);  // "Pagamento mancante": go on
    // The result is kept and the switch put down before the assertion, because a failed ASSERT
    // leaves the test at once and would skip the lines after it.
    const bool generata = genera(1);
    e.FlGestFendri = false;
    ASSERT_TRUE(generata) << prompt_->last().toStdString();
    // Only the period service with both dates; another kind keeps its text.
    EXPECT_EQ(ultima_.descrizioni,
              (QStringList{u"Servizio dal 01/01/2025 al 31/12/2025"_s, u"Servizio"_s, u"Servizio"_s}));
}

TEST_P(GeneraFatturaPA, SendProgressiveAndVersion) {
    documento(u"F"_s, 1, 10, {{"100", "0", "22"}});
    ASSERT_TRUE(genera(1));
    // From the 7 set in SetUp to 8; the document must hold the same number, since the file name is
    // derived from it.
    EXPECT_EQ(contatore(), 8);
    EXPECT_EQ(letto(u"F"_s, 1).ProgressivoFPA, 8);
    EXPECT_TRUE(ultima_.nuovo);
    EXPECT_EQ(ultima_.versione, 2);
    // Generated again: the same progressive, the file replaced.
    ASSERT_TRUE(genera(1));
    EXPECT_EQ(contatore(), 8);
    EXPECT_EQ(ultima_.progressivo, 8);
    // The false flag is what lets the writer accept a name that already exists.
    EXPECT_FALSE(ultima_.nuovo);

    // A writer that fails after the number was taken: the number stays taken.
    documento(u"F"_s, 2, 10, {{"100", "0", "22"}});
    // The count stood still while no failure was armed, so one more than its value means the very
    // next write.
    falliscaAl_ = scritture_ + 1;
    EXPECT_FALSE(genera(2));
    EXPECT_EQ(prompt_->last(), u"Si sono verificati i seguenti errori:\nErrore di prova\n"_s);
    // The counter moved from 8 to 9 while the document keeps 0: a number is stored on the document
    // only after its file has been written, and a failed write leaves a gap in the sequence.
    EXPECT_EQ(contatore(), 9);
    EXPECT_EQ(letto(u"F"_s, 2).ProgressivoFPA, 0);
    falliscaAl_ = 0;

    // Without the e-invoicing subsystem nothing is taken.
    {
        // Replaces the double with nothing for this block. When it goes out of scope the double is
        // back, as the generations further down rely on.
        Servizi::InUso<ServiziFatturaElettronica> nessuno(nullptr);
        EXPECT_FALSE(genera(2));
        EXPECT_EQ(prompt_->last(), u"Fattura elettronica: funzione non disponibile in questa versione."_s);
        EXPECT_EQ(contatore(), 9);
    }

    // Layout 1.1 only for a 2016 document generated in 2016.
    Globale::Run().AnnoCorrente = 2016;
    // The base helper writes year 2025, so the heading is moved to 2016 right after. Its row is
    // then inserted directly with the year 2016, because the row helper of this fixture also fixes
    // 2025.
    FattureProva::documento(u"F"_s, 9, QDate(2016, 3, 1), 10, Amount());
    c().exec(u"UPDATE Ricevute SET Anno = 2016 WHERE NumReg = 9"_s);
    c().exec(
        u"INSERT INTO RicevuteRighe (Anno, Tipo, IvaReg, NumReg, Importo, CodIVA) VALUES (2016, 'F', 3, 9, "
        u"?, "
        u"'22')"_s,
        {euro("100")});
    // The heading was stored without totals. They have to agree with the row, 100 + 22 = 122, or
    // the generation would stop at the totals check.
    c().exec(u"UPDATE Ricevute SET Imponibile = ?, ImportoIVA = ?, Totale = ? WHERE NumReg = 9"_s,
             {euro("100"), euro("22"), euro("122")});
    // The same document on two days: on 30 December 2016 it is written in version 1, on 2 January
    // 2017 in version 2. The layout thus depends on the day of generation as well as on the
    // document's year.
    oggi(QDate(2016, 12, 30));
    ASSERT_TRUE(genera(9)) << prompt_->last().toStdString();
    EXPECT_EQ(ultima_.versione, 1);
    oggi(QDate(2017, 1, 2));
    ASSERT_TRUE(genera(9));
    EXPECT_EQ(ultima_.versione, 2);
}

TEST_P(GeneraFatturaPA, TwoConnectionsTakeTwoProgressives) {
    documento(u"F"_s, 1, 10, {{"100", "0", "22"}});
    // A second session takes the next number between our read and our write.
    const db::ConnectionOptions o = c().options();
    // The thread opens a connection of its own from a copy of the options, so nothing of the
    // fixture's connection is shared between threads. It reads 7, stores 8 and commits.
    std::thread altro([o] {
        auto cn = db::Connection::open(o);
        db::Transaction tr(*cn);
        const qint64 n = db::NextNumber(*cn, u"ProgressivoFPA"_s, u"SELECT MAX(ProgressivoFPA) FROM Ente"_s);
        cn->exec(u"UPDATE Ente SET ProgressivoFPA = ?"_s, {n});
        tr.commit();
    });
    // Waits until the other session has committed, and only then starts the generation. The
    // counter must therefore be read from the database at that moment: 8 is found and 9 taken,
    // where a value remembered from before would give 8 twice.
    altro.join();
    ASSERT_TRUE(genera(1));
    EXPECT_EQ(letto(u"F"_s, 1).ProgressivoFPA, 9);
    EXPECT_EQ(contatore(), 9);
}

// From the list: the row's E-Fattura item generates, after the payment-terms
// question, and the list shows the progressive.
TEST_P(GeneraFatturaPA, FromTheListRowsMenu) {
    documento(u"F"_s, 1, 10, {{"100", "0", "22"}});
    // Opened after the document is stored; the search that follows fills the list.
    frmFatture& f = apri();
    f.Toolbar_ButtonClick(u"Trova"_s);
    const GridRow riga = f.dbgRicerche()->model().buffer().topRow(0);
    ASSERT_TRUE(riga.isValid());
    f.dbgRicerche()->setActiveCell(riga);
    // The handler is called directly after the cell is set, so that the menu item works on this
    // row.
    f.dbgRicerche_AfterRowActivate();
    // Answers are queued before the action that asks, since the question is put and answered
    // inside the trigger.
    prompt_->answer(Answer::No);
    f.voce(u"GeneraFPA"_s)->trigger();
    EXPECT_TRUE(prompt_->last().startsWith(u"Attenzione, pagamento mancante\n\nConfermi l'invio"_s))
        << prompt_->last().toStdString();
    // Refusing the question leaves the document without a progressive, so the Yes further down
    // still gets 8.
    EXPECT_EQ(letto(u"F"_s, 1).ProgressivoFPA, 0);
    prompt_->answer(Answer::Yes);
    f.voce(u"GeneraFPA"_s)->trigger();
    EXPECT_EQ(letto(u"F"_s, 1).ProgressivoFPA, 8);
    // The row is fetched again from the buffer and no new search is made: the list itself has to
    // be updated by the generation.
    EXPECT_EQ(f.dbgRicerche()->model().buffer().topRow(0).value(u"ProgressivoFPA"_s).toInt(), 8);
}

// The real writer and reader: the file written passes the shipped schema and
// reads back as the document.
TEST_P(GeneraFatturaPA, TheWrittenFileIsValid) {
    QTemporaryDir radice;
    // The final slash is part of the setting, as the paths below it are made by joining strings.
    // With the real subsystem the files go under this folder and not under the one of the double.
    Globale::Run().CartellaRadice = radice.path() + u'/';
    Globale::Run().CartellaReport = radice.path() + u"/Reports/"_s;
    Servizi::InUso<ServiziFatturaElettronica> reale(std::make_shared<ServiziFatturaPA>());
    claEnte& e = Globale::Ente();
    // The seller's tax regime and seat, which the double does without, are filled in for the real
    // writer, and so is the buyer's seat below.
    e.RegimeFiscaleFPA = u"RF01"_s;
    e.Indirizzo = u"Piazza Saffi 8"_s;
    e.Cap = u"47121"_s;
    e.Localita = u"Forlì"_s;
    c().exec(
        u"UPDATE CliFor SET Indirizzo = 'Via Roma 1', Cap = '00100', Localita = 'Roma', CodiceSDI = "
        u"'ABC1234' "
        u"WHERE Codice = 10"_s);
    documento(u"F"_s, 1, 10, {{"100", "0", "22"}});
    ASSERT_TRUE(genera(1)) << prompt_->last().toStdString();
    const QString file = ::frmFatture::PercorsoFatturaPA(8);
    EXPECT_TRUE(file.endsWith(u"/FPA/Attive/2025/IT01234567897_00008.xml"_s)) << file.toStdString();
    EXPECT_TRUE(QFileInfo(file).isFile());
    // Read back by the real reader, the file matches the document.
    ASSERT_TRUE(::frmFatture::AggiornaDatiFiscaliFattura(3, u"F"_s, 1)) << prompt_->last().toStdString();
    // The VAT number on the document comes from the file just read, which proves the round trip
    // from customer to file to document.
    EXPECT_EQ(letto(u"F"_s, 1).Piva, kDitta);
    // A file that is not the document's is refused with the check's message.
    c().exec(u"UPDATE Ricevute SET Totale = ? WHERE NumReg = 1"_s, {euro("121")});
    // The total is changed by SQL after the file was written, so the file still says 122 against
    // 121 on the document.
    EXPECT_FALSE(::frmFatture::AggiornaDatiFiscaliFattura(3, u"F"_s, 1));
    EXPECT_EQ(prompt_->last(),
              u"L'importo del documento non corrisponde a quello della fattura elettronica!"_s);
}

// "Genera XML" pressed on the list row, with the real writer: the message names
// the file in the data folder's FPA/Attive/<year>/ by its full path, and both
// seats carry the party's province, the file valid for the shipped schema.
TEST_P(GeneraFatturaPA, GeneraXMLSaysWhereTheFileWentAndWritesBothProvinces) {
    QTemporaryDir radice;
    Globale::Run().CartellaRadice = radice.path() + u'/';
    Globale::Run().CartellaReport = radice.path() + u"/Reports/"_s;
    Servizi::InUso<ServiziFatturaElettronica> reale(std::make_shared<ServiziFatturaPA>());
    claEnte& e = Globale::Ente();
    e.RegimeFiscaleFPA = u"RF01"_s;
    e.Indirizzo = u"Piazza Saffi 8"_s;
    e.Cap = u"47121"_s;
    e.Localita = u"Forlì"_s;
    // Set here for the seller; the buyer's RM comes from SetUp. Two different values show that the
    // provinces are not swapped.
    e.Provincia = u"FC"_s;
    c().exec(
        u"UPDATE CliFor SET Indirizzo = 'Via Roma 1', Cap = '00100', Localita = 'Roma', CodiceSDI = "
        u"'ABC1234' WHERE Codice = 10"_s);
    documento(u"F"_s, 1, 10, {{"100", "0", "22"}});
    frmFatture& f = apri();
    f.Toolbar_ButtonClick(u"Trova"_s);
    const GridRow riga = f.dbgRicerche()->model().buffer().topRow(0);
    ASSERT_TRUE(riga.isValid());
    f.dbgRicerche()->setActiveCell(riga);
    f.dbgRicerche_AfterRowActivate();
    prompt_->answer(Answer::Yes);  // no payment terms: go on
    f.voce(u"GeneraFPA"_s)->trigger();
    const QString file = ::frmFatture::PercorsoFatturaPA(8);
    // Compared in full, not by its ending, because the message that follows must contain this same
    // path.
    EXPECT_EQ(file, radice.path() + u"/FPA/Attive/2025/IT01234567897_00008.xml"_s);
    EXPECT_EQ(prompt_->last(), u"Creato il file "_s + file);

    QFile scritto(file);
    ASSERT_TRUE(scritto.open(QIODevice::ReadOnly)) << file.toStdString();
    // Read once and used twice, parsed for the schema and as text for the search of the seats.
    const QByteArray dati = scritto.readAll();
    const ZipXml::Documento doc = ZipXml::Analizza(dati);
    ASSERT_TRUE(bool(doc));
    QString esito;
    EXPECT_TRUE(
        claXML().Validation(doc.get(), u":/reports/Schema_del_file_xml_FatturaPA_v1.2.2.xsd"_s, esito))
        << esito.toStdString();
    const QString xml = QString::fromUtf8(dati);
    // Returns the text of the seat inside the named part, or nothing if the part or the seat is
    // missing. The comparison with the closing tag rejects a seat found beyond the part: without
    // it, a seller with no seat would be credited with the buyer's.
    const auto sede = [&](const QString& parte) {
        const qsizetype i = xml.indexOf(u'<' + parte + u'>');
        const qsizetype j = xml.indexOf(u"</"_s + parte + u'>');
        const qsizetype a = xml.indexOf(u"<Sede>"_s, i);
        return i < 0 || a < 0 || a > j ? QString() : xml.mid(a, xml.indexOf(u"</Sede>"_s, a) - a);
    };
    EXPECT_TRUE(sede(u"CedentePrestatore"_s).contains(u"<Provincia>FC</Provincia>"_s))
        << sede(u"CedentePrestatore"_s).toStdString();
    EXPECT_TRUE(sede(u"CessionarioCommittente"_s).contains(u"<Provincia>RM</Provincia>"_s))
        << sede(u"CessionarioCommittente"_s).toStdString();
}

using InviaSdI = FatturaPA;

TEST_P(InviaSdI, ChecksAndTheStoredTransmission) {
    // Collects file name and sender of every transmission, so the tests below can tell a refusal
    // before the call from one after it.
    QStringList inviati;
    fe_->invioFPA = [&](const QString& file, const QString& piva) -> std::optional<InvioFatturaPA> {
        inviati << QFileInfo(file).fileName() + u'|' + piva;
        return InvioFatturaPA{u"998877"_s, u"2025-06-02"_s};
    };
    documento(u"F"_s, 1, 10, {{"100", "0", "22"}});
    EXPECT_FALSE(::frmFatture::InviaSdI(3, u"F"_s, 1));
    EXPECT_EQ(prompt_->last(), u"Occorre generare la fattura elettronica prima dell'invio!"_s);

    ASSERT_TRUE(genera(1));
    // An outcome left from an earlier transmission. The new one must wipe both the code and its
    // date, since they do not concern the file now sent.
    c().exec(u"UPDATE Ricevute SET EsitoSdI = 'MC', DataEsitoSdI = ? WHERE NumReg = 1"_s,
             {QDate(2025, 5, 30)});
    ASSERT_TRUE(::frmFatture::InviaSdI(3, u"F"_s, 1)) << prompt_->last().toStdString();
    EXPECT_EQ(inviati, QStringList{u"IT01234567897_00008.xml|"_s + kEnte});
    claRicevute d = letto(u"F"_s, 1);
    EXPECT_EQ(d.IdInvioSdI, u"998877"_s);
    // The service answers with a text, "2025-06-02", which is stored as a date.
    EXPECT_EQ(d.DataInvioSdI, QDate(2025, 6, 2));
    EXPECT_TRUE(d.EsitoSdI.isEmpty());
    EXPECT_FALSE(d.DataEsitoSdI.isValid());

    // Already sent: the question, No by default, changes nothing.
    prompt_->answer(Answer::No);
    EXPECT_FALSE(::frmFatture::InviaSdI(3, u"F"_s, 1));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, il documento è già stato inviato allo SdI. Vuoi effettuare un nuovo invio?"_s);
    EXPECT_EQ(inviati.size(), 1);

    // Rejected: sent again under a new progressive and a new file name, the old file kept.
    c().exec(u"UPDATE Ricevute SET EsitoSdI = 'NS' WHERE NumReg = 1"_s);
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(::frmFatture::InviaSdI(3, u"F"_s, 1)) << prompt_->last().toStdString();
    // The rejection takes 9 where a plain regeneration would have kept 8. The list's value() gives
    // an empty text rather than failing if there was no second transmission.
    EXPECT_EQ(inviati.value(1), u"IT01234567897_00009.xml|"_s + kEnte);
    EXPECT_EQ(letto(u"F"_s, 1).ProgressivoFPA, 9);
    EXPECT_TRUE(QFileInfo::exists(::frmFatture::PercorsoFatturaPA(8)));
}

// The send through the queue of calls, to the intermediary's web service on
// loopback: rolled back by its caller it never leaves; stopped after the commit
// it is sent by the next start; a second transmission is not harmless, so one
// interrupted while being made waits for the user.
TEST_P(InviaSdI, ThroughTheQueueToTheServiceOnLoopback) {
    Intermediario peer;
    // The peer on loopback presents a certificate from its own authority. Its file is entered in
    // the installation's settings so that the connection can be verified.
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(u"Rete/FileCA"_s, QString::fromStdString(peer.ca().fileCA()));
    Servizi::InUso<ServizioWebFPA> servizio{std::make_shared<ServizioWebFPAJson>(peer.url())};
    // Generation stays with the double, while sending goes through the real class and so reaches
    // the peer.
    fe_->invioFPA = [](const QString& file, const QString& piva) {
        return ServiziFatturaPA().InvioFPA({u"ente"_s, u"s3greta"_s}, file, piva);
    };
    documento(u"F"_s, 1, 10, {{"100", "0", "22"}});
    ASSERT_TRUE(genera(1));
    // Read after the generation, because the progressive that names the file is on the stored
    // document and not in a variable.
    const claRicevute g = letto(u"F"_s, 1);
    const QString file = ::frmFatture::PercorsoFatturaPA(g.ProgressivoFPA);
    const auto upload = [&] { return int(peer.operazioni().count(u"upload"_s)); };

    {
        // Left without a commit: the end of the block rolls back, and the queued call must
        // disappear with the transaction that made it.
        db::Transaction tr(c());
        EXPECT_TRUE(Chiamate::InviaFatturaSdI(c(), u"F"_s, 3, 1, g.Anno, file).empty());
    }
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CodaChiamate"_s), 0);
    EXPECT_TRUE(peer.operazioni().isEmpty());

    // Runs in a child process, whose commit reaches the database while its memory is lost. It lets
    // go of the inherited connection without closing it and opens another. The exit is registered
    // as after-commit work before the call is queued, so the process ends once the row is stored
    // and before the call goes out. Code 1 would mean that the hook did not run.
    EXPECT_EXIT(
        {
            const db::ConnectionOptions o = c().options();
            (void)Globale::Run().cnAzienda.release();
            Globale::Run().cnAzienda = db::Connection::open(o);
            db::Connection& cn = Globale::ConnessioneEnte();
            db::Transaction tr(cn);
            db::DopoCommit(cn, [] { std::_Exit(0); });
            (void)Chiamate::InviaFatturaSdI(cn, u"F"_s, 3, 1, g.Anno, file);
            tr.commit();
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(upload(), 0);
    EXPECT_TRUE(letto(u"F"_s, 1).IdInvioSdI.isEmpty());
    // Stands for the next start of the program: it finds the committed call and makes it.
    auto esiti = EseguiCodaChiamateAllAvvio(c());
    ASSERT_EQ(esiti.size(), 1u);
    EXPECT_EQ(esiti.front().stato, Chiamate::Stato::Eseguita) << esiti.front().errore.toStdString();
    EXPECT_EQ(upload(), 1);
    EXPECT_EQ(letto(u"F"_s, 1).IdInvioSdI, u"987654"_s);
    EXPECT_EQ(letto(u"F"_s, 1).DataInvioSdI, QDate(2025, 6, 2));
    // The call is marked as done, so a further start has nothing to repeat.
    EXPECT_TRUE(EseguiCodaChiamateAllAvvio(c()).empty());

    // Recreates the state of a call interrupted during its one attempt. The start must leave it
    // alone, because the service may already have received the file.
    c().exec(u"UPDATE CodaChiamate SET Stato = 1, Tentativi = 1"_s);
    EXPECT_TRUE(EseguiCodaChiamateAllAvvio(c()).empty());
    EXPECT_EQ(upload(), 1);
    const auto voci = Chiamate::InSospeso(c());
    ASSERT_EQ(voci.size(), 1u);
    EXPECT_EQ(Chiamate::DescriviStato(voci.front()), u"Esito da verificare"_s);
    EXPECT_EQ(Chiamate::DescriviDocumento(voci.front().doc), u"Fattura 2025/3/1"_s);

    // Confirmed from the list: the identifier the user read on the service goes on
    // the document, dated the day of the interrupted attempt; nothing is sent.
    c().exec(
        u"UPDATE Ricevute SET IdInvioSdI = NULL, DataInvioSdI = NULL, EsitoSdI = 'NS' WHERE NumReg = 1"_s);
    // One day before the test's today, so that the date stored by the confirmation tells which of
    // the two was used.
    c().exec(u"UPDATE CodaChiamate SET UltimoTentativo = ?"_s, {QDateTime(QDate(2025, 6, 1), QTime(18, 0))});
    {
        frmCodaChiamate lista;
        lista.show();
        // Selecting the row is what enables the confirm button, so a click in the viewport comes
        // before the one on the button.
        QTest::mouseClick(lista.lstChiamate->viewport(), Qt::LeftButton, {},
                          lista.lstChiamate->visualItemRect(lista.lstChiamate->item(0, 1)).center());
        ASSERT_TRUE(lista.cmdConferma->isEnabled());
        prompt_->answer(Answer::No);
        QTest::mouseClick(lista.cmdConferma, Qt::LeftButton);
        EXPECT_TRUE(letto(u"F"_s, 1).IdInvioSdI.isEmpty());
        // Yes to the question, then the request for the identifier is cancelled. Nothing is
        // confirmed and the call stays in the list.
        prompt_->answer(Answer::Yes).type(std::nullopt);
        QTest::mouseClick(lista.cmdConferma, Qt::LeftButton);
        EXPECT_EQ(prompt_->last(), u"Identificativo SdI dell'invio, come risulta sul servizio:"_s);
        EXPECT_EQ(Chiamate::InSospeso(c()).size(), 1u);
        // The spaces around the number are there to be trimmed: both the document and the queue
        // must hold "555111".
        prompt_->answer(Answer::Yes).type(u" 555111 "_s);
        QTest::mouseClick(lista.cmdConferma, Qt::LeftButton);
        EXPECT_EQ(lista.lstChiamate->rowCount(), 0);
    }
    claRicevute confermata = letto(u"F"_s, 1);
    EXPECT_EQ(confermata.IdInvioSdI, u"555111"_s);
    EXPECT_EQ(confermata.DataInvioSdI, QDate(2025, 6, 1));
    // The rejection set above is gone, as after an ordinary transmission.
    EXPECT_TRUE(confermata.EsitoSdI.isEmpty());
    EXPECT_EQ(upload(), 1);
    EXPECT_EQ(c().scalar(u"SELECT Risposta FROM CodaChiamate"_s).toString(), u"555111"_s);

    // The document gone meanwhile: the confirmation is refused and the call stays to check.
    c().exec(u"UPDATE CodaChiamate SET Stato = 1"_s);
    c().exec(u"DELETE FROM RicevuteRighe"_s);
    c().exec(u"DELETE FROM Ricevute"_s);
    // The confirmation takes the call's id, read here because the list has been closed. The call
    // is pending again after its state was set back to 1.
    const qint64 id = Chiamate::InSospeso(c()).front().id;
    EXPECT_EQ(Chiamate::Conferma(c(), id, u"1"_s),
              u"Il documento non è più presente: l'invio allo SdI non può essere registrato"_s);
    // A refused confirmation must not close the call, or the transmission would be lost from view
    // with no document to show it.
    ASSERT_EQ(Chiamate::InSospeso(c()).size(), 1u);
    EXPECT_EQ(Chiamate::DescriviStato(Chiamate::InSospeso(c()).front()), u"Esito da verificare"_s);
}

TEST_P(InviaSdI, TheFileMustMatchTheDocument) {
    int inviati = 0;
    // Counts the calls and answers with a text that is not a date, used at the end of the test
    // when a sending finally goes through.
    fe_->invioFPA = [&](const QString&, const QString&) -> std::optional<InvioFatturaPA> {
        ++inviati;
        return InvioFatturaPA{u"1"_s, u"non è una data"_s};
    };
    documento(u"F"_s, 1, 10, {{"100", "0", "22"}});
    // The file read back says 121.00 for a document of 122.00.
    fe_->caricaFPA = [this](claFPA& f, const QString& file) {
        // The normal reader fills the object first; just the total is then changed, so the amount
        // is the one difference from the document.
        if (!leggi(f, file)) return false;
        f.Documenti.Item(1).ImportoTotale = euro("121");
        return true;
    };
    // Generation succeeds in spite of the altered reader, so the comparison with the file belongs
    // to the sending.
    EXPECT_TRUE(genera(1));
    EXPECT_FALSE(::frmFatture::InviaSdI(3, u"F"_s, 1));
    EXPECT_EQ(prompt_->last(),
              u"L'importo del documento non corrisponde a quello della fattura elettronica!"_s);
    // Another recipient in the file: refused, except for a self-invoice.
    fe_->caricaFPA = [this](claFPA& f, const QString& file) {
        if (!leggi(f, file)) return false;
        f.Destinatario_CodiceFiscale = kEnte;
        return true;
    };
    EXPECT_FALSE(::frmFatture::InviaSdI(3, u"F"_s, 1));
    EXPECT_EQ(
        prompt_->last(),
        u"Il codice fiscale/partita iva dell'anagrafica non corrisponde a quello della fattura elettronica!"_s);
    // Both refusals came before the service was called.
    EXPECT_EQ(inviati, 0);
    // Type TD17 is a self-invoice, so the recipient is not compared. The reader still reports the
    // body's code, and the sending now passes.
    c().exec(u"UPDATE Ricevute SET TipoDocumentoFPA = 'TD17' WHERE NumReg = 1"_s);
    ASSERT_TRUE(::frmFatture::InviaSdI(3, u"F"_s, 1)) << prompt_->last().toStdString();
    EXPECT_EQ(inviati, 1);
    // A date that is no date is stored Null.
    EXPECT_FALSE(letto(u"F"_s, 1).DataInvioSdI.isValid());
}

TEST_P(InviaSdI, BulkStopsAtTheFirstFailedGeneration) {
    int inviati = 0;
    fe_->invioFPA = [&](const QString&, const QString&) -> std::optional<InvioFatturaPA> {
        // The identifier is the running count, so the second document must hold "2". The date is
        // written day first here and in ISO form in other tests; both are accepted.
        return InvioFatturaPA{QString::number(++inviati), u"02/06/2025"_s};
    };
    for (int n = 1; n <= 5; ++n) documento(u"F"_s, n, 10, {{"100", "0", "22"}});
    frmFatture& f = apri();
    f.Toolbar_ButtonClick(u"Trova"_s);
    prompt_->answer(Answer::Yes);  // no payment terms: go on
    // The third document's file cannot be written (each is generated, then generated
    // again by its sending).
    falliscaAl_ = 5;
    prompt_->answer(Answer::Yes);
    // The writes run 1 and 2 for the first document, 3 and 4 for the second, and the fifth, the
    // third document's generation, fails. Two have been sent by then, and the run stops without
    // trying the fourth and fifth documents.
    f.InvioMassivoSdI(false);
    EXPECT_EQ(inviati, 2);
    EXPECT_TRUE(prompt_->texts().contains(u"Attenzione, elaborazione XML interrotta"_s));
    EXPECT_TRUE(prompt_->texts().contains(
        u"Attenzione, sono state inviate 2 fatture allo SdI anzichè le 5 previste!"_s));
    EXPECT_EQ(letto(u"F"_s, 2).IdInvioSdI, u"2"_s);
    EXPECT_TRUE(letto(u"F"_s, 3).IdInvioSdI.isEmpty());
}

using EsitiSdI = FatturaPA;

TEST_P(EsitiSdI, OutcomesAreStoredBound) {
    documento(u"F"_s, 1, 10, {{"100", "0", "22"}});
    documento(u"F"_s, 2, 10, {{"100", "0", "22"}});
    // No identifier is stored yet, so the request stops before the service is asked.
    EXPECT_FALSE(::frmFatture::RecuperaEsitoSdI(3, u"F"_s, 1, true));
    EXPECT_EQ(prompt_->last(), u"Attenzione, il documento non è stato inviato allo SdI!"_s);
    // A non-numeric identifier counts as sent.
    c().exec(u"UPDATE Ricevute SET IdInvioSdI = 'ABC-1', DataConsegnaSdI = ? WHERE NumReg = 1"_s,
             {QDate(2025, 6, 1)});
    c().exec(u"UPDATE Ricevute SET IdInvioSdI = '77' WHERE NumReg = 2"_s);
    QStringList chiesti;
    // Records the identifiers asked for. For 77 it returns a result that is present but empty,
    // which means no notifications yet and is different from no result at all.
    fe_->esitoFPA = [&](const QString& id, bool) -> std::optional<EsitoFatturaPA> {
        chiesti << id;
        if (id == u"77") return EsitoFatturaPA{};
        // A code of three characters, a date written day first and an empty delivery date, one for
        // each of the checks that follow.
        return EsitoFatturaPA{u"NSX"_s, u"03/06/2025"_s, u""_s};
    };
    ASSERT_TRUE(::frmFatture::RecuperaEsitoSdI(3, u"F"_s, 1, true));
    claRicevute d = letto(u"F"_s, 1);
    EXPECT_EQ(d.EsitoSdI, u"NS"_s);  // cut to the column
    EXPECT_EQ(d.DataEsitoSdI, QDate(2025, 6, 3));
    EXPECT_EQ(d.DataConsegnaSdI, QDate(2025, 6, 1));  // kept when none comes

    // In bulk, a document without notifications gets an empty code and the run goes on.
    c().exec(u"UPDATE Ricevute SET EsitoSdI = 'MC' WHERE NumReg = 2"_s);
    frmFatture& f = apri();
    f.Toolbar_ButtonClick(u"Trova"_s);
    prompt_->answer(Answer::Yes);
    f.RecuperaEsitiSdI();
    // The first entry is the single request above, the other two come from the bulk run in list
    // order. The refused request at the start left no trace.
    EXPECT_EQ(chiesti, (QStringList{u"ABC-1"_s, u"ABC-1"_s, u"77"_s}));
    EXPECT_TRUE(letto(u"F"_s, 2).EsitoSdI.isEmpty());
    EXPECT_FALSE(prompt_->texts().contains(u"Attenzione, recupero esiti da SdI interrotto"_s));
}

TEST_P(EsitiSdI, FiscalDataFromTheFile) {
    documento(u"F"_s, 1, 10, {{"100", "0", "22"}});
    ASSERT_TRUE(genera(1));
    frmFatture& f = apri();
    f.Toolbar_ButtonClick(u"Trova"_s);
    // The search was made without choosing a VAT register, and the bulk update refuses to start in
    // that state. The update of a single document, tried next, receives its register as an
    // argument.
    f.AggiornaDatiFiscaliDaXML();
    EXPECT_EQ(prompt_->last(), u"Attenzione, selezionare il Registro IVA FatturePA!"_s);
    // Updated from the file: the document takes the recipient's codes.
    ASSERT_TRUE(::frmFatture::AggiornaDatiFiscaliFattura(3, u"F"_s, 1)) << prompt_->last().toStdString();
    claRicevute d = letto(u"F"_s, 1);
    EXPECT_EQ(d.Piva, kDitta);
    EXPECT_EQ(d.CodFisc, kDitta);
}

// The three suites share one fixture type but are separate names for the test library, so each
// needs its own instantiation to run on both kinds of database.
INSTANTIATE_TEST_SUITE_P(Kinds, GeneraFatturaPA, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, InviaSdI, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, EsitiSdI, SORVANE_BOTH_KINDS, KindName());

}  // namespace
}  // namespace prova
