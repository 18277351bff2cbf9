/*
 * Tests claFPA::GeneraFattura from a filled object to the XML file on disk. The fixture opens a
 * run, points the report folder inside it and fills the invoice; each test then alters some
 * fields, generates the file and reads it back with Letto, with xmllint as a second judge of its
 * validity. Refusals are checked through Errori, the prompt and the bytes left on disk, warnings
 * through Avvisi. The first argument refuses an existing file when true and replaces it when
 * false, the second silences the success message, and the third picks the layout, 1 for version
 * 1.1 and 2 for 1.2.
 */
#include "common/run/Settings.h"
#include "einvoice/tests/FatturaDiProva.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using prova_fpa::imp;
using prova_fpa::Letto;

namespace {

// GoogleTest builds a new fixture for each test, so a changed invoice or a written file does not
// carry over to the next.
class GeneraFattura : public ::testing::Test {
  protected:
    // The members exist before this body runs, so the settings go into the run that was just
    // opened.
    GeneraFattura() {
        Globale::Run().FlFE16 = true;
        // A folder for the user's own schemas. The one test that puts a schema there creates it
        // first.
        Globale::Run().CartellaReport = Globale::Run().CartellaRadice + u"Reports/"_s;
        prova_fpa::riempi(f);
    }
    // Collections count from 1; this is the document added by riempi.
    claFPADocumento& doc() { return f.Documenti.Item(1); }
    // The name joins the sender's country and VAT number to the five-digit send code, under the
    // folder of the invoice year.
    QString atteso() const {
        return Globale::Run().CartellaRadice + u"FPA/Attive/2025/IT01234567897_00042.xml"_s;
    }
    // Plants a file under the name about to be generated. The folder is made first, because
    // opening a file for writing does not create it.
    void scriviVecchio() {
        QDir().mkpath(QFileInfo(atteso()).path());
        QFile v(atteso());
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("vecchio");
    }
    // A missing file reads as empty, which differs from the planted "vecchio".
    QByteArray contenuto() {
        QFile v(atteso());
        return v.open(QIODevice::ReadOnly) ? v.readAll() : QByteArray();
    }
    // Nothing but the file named (and its view) lies in the year's folder.
    QStringList cartella() {
        // Hidden files are listed too, so a leftover temporary file would show up.
        return QDir(QFileInfo(atteso()).path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Declared before f, so the run is open when the invoice is built and closes after it is gone.
    testing_run::RunDiProva run;
    UseScriptedPrompt prompt;
    claFPA f;
};

}  // namespace

TEST_F(GeneraFattura, PublicAdministrationLayout) {
    f.Destinatario_PEC = u"ditta@pec.it"_s;  // not written beside an office code
    claFPADettaglio& r = doc().Dettagli.Item(1);
    // Written as 12.35, while the line total stays 1000.00: the total is taken as given, not
    // worked out from the price.
    r.PrezzoUnitario = 12.3456;
    claFPADettaglio& sconto = doc().Dettagli.Item(doc().Dettagli.AddNew());
    sconto.NumeroLinea = 2;
    // Holds characters that need escaping in XML and one outside Latin-1, to follow both through
    // the file and the view.
    sconto.Descrizione = u"Sconto <5 €> & \"altro\""_s;
    sconto.PrezzoUnitario = -5;
    sconto.PrezzoTotale = imp("-5");
    sconto.AliquotaIVA = imp("22");
    claFPADettaglioIVA& v = doc().DettagliIVA.Item(1);
    // The discount lowers the taxable amount to 1000 - 5 = 995. Tax at 22 % is 218.90, which makes
    // the total and the payment 1213.90.
    v.ImponibileImporto = imp("995");
    v.Imposta = imp("218.9");
    doc().ImportoTotale = imp("1213.9");
    doc().Pagamenti.Item(1).ImportoPagamento = imp("1213.9");

    ASSERT_TRUE(f.GeneraFattura(true, false, 2)) << f.Errori.toStdString();
    EXPECT_EQ(f.NomeFile, atteso());
    // The send code is also left in the object, in the form used by the file name.
    EXPECT_EQ(f.Invio, u"00042"_s);
    EXPECT_EQ(prompt->last(), u"Creato il file "_s + atteso());
    EXPECT_EQ(prova_fpa::xmllint(atteso()), QString());

    const Letto x(atteso());
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.uno(u"@versione"_s), u"FPA12"_s);
    EXPECT_EQ(x.uno(u"FatturaElettronicaHeader/DatiTrasmissione/FormatoTrasmissione"_s), u"FPA12"_s);
    EXPECT_EQ(x.uno(u"FatturaElettronicaHeader/DatiTrasmissione/CodiceDestinatario"_s), u"UFABCD"_s);
    EXPECT_FALSE(x.c_e(u"FatturaElettronicaHeader/DatiTrasmissione/PECDestinatario"_s));
    EXPECT_EQ(x.uno(u"FatturaElettronicaHeader/DatiTrasmissione/IdTrasmittente/IdCodice"_s),
              prova_fpa::kEnte);
    // Accented letters are kept: the schema's Latin types accept them.
    const QString cp = u"FatturaElettronicaHeader/CedentePrestatore/"_s;
    EXPECT_EQ(x.uno(cp + u"DatiAnagrafici/Anagrafica/Denominazione"_s), u"Comune di Forlì"_s);
    EXPECT_EQ(x.uno(cp + u"Sede/Comune"_s), u"Forlì"_s);
    EXPECT_EQ(x.uno(cp + u"Sede/Nazione"_s), u"IT"_s);
    // No contacts: the element is there, empty.
    EXPECT_TRUE(x.c_e(cp + u"Contatti[not(*)]"_s));
    const QString linee = u"FatturaElettronicaBody/DatiBeniServizi/DettaglioLinee/"_s;
    // Both lines are compared as one list, so their order in the file is checked as well.
    EXPECT_EQ(x.tutti(linee + u"PrezzoUnitario"_s), (QStringList{u"12.35"_s, u"-5.00"_s}));
    EXPECT_EQ(x.tutti(linee + u"PrezzoTotale"_s), (QStringList{u"1000.00"_s, u"-5.00"_s}));
    // The euro sign is not a Latin-1 character: it goes; the markup characters are escaped.
    EXPECT_EQ(x.tutti(linee + u"Descrizione"_s).value(1), u"Sconto <5 > & \"altro\""_s);
    EXPECT_EQ(x.uno(u"FatturaElettronicaBody/DatiBeniServizi/DatiRiepilogo/Imposta"_s), u"218.90"_s);
    EXPECT_EQ(x.uno(u"FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento/ImportoTotaleDocumento"_s),
              u"1213.90"_s);
    EXPECT_EQ(x.uno(u"FatturaElettronicaBody/DatiPagamento/CondizioniPagamento"_s), u"TP02"_s);
    // The view beside it, the lines in its table.
    QFile vista(atteso().chopped(4) + u".htm"_s);
    // The view's name swaps the final ".xml" for ".htm", unlike SchedaFPA, which adds the suffix
    // after it.
    ASSERT_TRUE(vista.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(vista.readAll());
    // Quotation marks stay as they are, since in the text of an element only the markup characters
    // need escaping.
    EXPECT_TRUE(html.contains(u"<td>Sconto &lt;5 &gt; &amp; \"altro\"</td><td>-5.00</td><td>-5.00</td>"_s))
        << html.toStdString();
}

TEST_F(GeneraFattura, PrivateLayoutByCertifiedMail) {
    // Without an office code the recipient is private: the format becomes FPR12 and the certified
    // mail address is written.
    f.Destinatario_CodiceUfficio.clear();
    f.Destinatario_CodiceSDI = u"0000000"_s;
    f.Destinatario_PEC = u"ditta@pec.it"_s;
    // riempi has already set a company name; with surname and first name present, these are
    // written and the Denominazione is left out.
    f.Destinatario_Cognome = u"Rossi"_s;
    f.Destinatario_Nome = u"Mario"_s;
    // Set here to show that EE is not written: the Provincia element is missing from the
    // recipient's address.
    f.Destinatario_Provincia = u"EE"_s;
    ASSERT_TRUE(f.GeneraFattura(true, true, 2)) << f.Errori.toStdString();
    EXPECT_TRUE(prompt->shown().empty());  // silent
    EXPECT_EQ(prova_fpa::xmllint(atteso()), QString());
    const Letto x(atteso());
    const QString dt = u"FatturaElettronicaHeader/DatiTrasmissione/"_s;
    EXPECT_EQ(x.uno(dt + u"FormatoTrasmissione"_s), u"FPR12"_s);
    EXPECT_EQ(x.uno(dt + u"CodiceDestinatario"_s), u"0000000"_s);
    EXPECT_EQ(x.uno(dt + u"PECDestinatario"_s), u"ditta@pec.it"_s);
    const QString cc = u"FatturaElettronicaHeader/CessionarioCommittente/"_s;
    EXPECT_EQ(x.uno(cc + u"DatiAnagrafici/Anagrafica/Nome"_s), u"Mario"_s);
    EXPECT_FALSE(x.c_e(cc + u"DatiAnagrafici/Anagrafica/Denominazione"_s));
    EXPECT_FALSE(x.c_e(cc + u"Sede/Provincia"_s));
}

// For a TD17 document the foreign supplier, entered as recipient, has to appear as the seller, and
// the body that issues the file as the buyer.
TEST_F(GeneraFattura, IntegrationExchangesTheParties) {
    doc().TipoDocumento = u"TD17"_s;
    f.Destinatario_CodiceUfficio.clear();
    f.Destinatario_CodiceSDI = u"XXXXXXX"_s;
    f.Destinatario_Nazione = u"GB"_s;
    // Nine digits with country GB: the code must pass through unchanged, without the check digits
    // of an Italian number.
    f.Destinatario_PartitaIVA = u"123456789"_s;
    f.Destinatario_Denominazione = u"Supplier Ltd"_s;
    f.Destinatario_CAP = u"00000"_s;
    f.Destinatario_Comune = u"London"_s;
    f.Destinatario_Provincia.clear();
    ASSERT_TRUE(f.GeneraFattura(true, true, 2)) << f.Errori.toStdString();
    EXPECT_EQ(prova_fpa::xmllint(atteso()), QString());  // the file keeps the body's code in its name
    const Letto x(atteso());
    EXPECT_EQ(x.uno(u"FatturaElettronicaHeader/DatiTrasmissione/IdTrasmittente/IdCodice"_s),
              prova_fpa::kEnte);
    EXPECT_EQ(x.uno(u"FatturaElettronicaHeader/DatiTrasmissione/FormatoTrasmissione"_s), u"FPR12"_s);
    // The XXXXXXX entered above is not what is written: the file goes to seven zeros.
    EXPECT_EQ(x.uno(u"FatturaElettronicaHeader/DatiTrasmissione/CodiceDestinatario"_s), u"0000000"_s);
    const QString cp = u"FatturaElettronicaHeader/CedentePrestatore/"_s;
    EXPECT_EQ(x.uno(cp + u"DatiAnagrafici/IdFiscaleIVA/IdPaese"_s), u"GB"_s);
    EXPECT_EQ(x.uno(cp + u"DatiAnagrafici/IdFiscaleIVA/IdCodice"_s), u"123456789"_s);
    // The supplier has only a VAT identifier, and the body's own tax code must not be left behind
    // in the seller's block.
    EXPECT_FALSE(x.c_e(cp + u"DatiAnagrafici/CodiceFiscale"_s));
    EXPECT_EQ(x.uno(cp + u"DatiAnagrafici/Anagrafica/Denominazione"_s), u"Supplier Ltd"_s);
    // The tax regime does not move with the parties: the seller's block still carries the RF01 set
    // for the body.
    EXPECT_EQ(x.uno(cp + u"DatiAnagrafici/RegimeFiscale"_s), u"RF01"_s);
    const QString cc = u"FatturaElettronicaHeader/CessionarioCommittente/DatiAnagrafici/"_s;
    EXPECT_EQ(x.uno(cc + u"CodiceFiscale"_s), prova_fpa::kEnte);
    EXPECT_EQ(x.uno(cc + u"Anagrafica/Denominazione"_s), u"Comune di Forlì"_s);
    // The exchanged parties stay in the object.
    EXPECT_EQ(f.Mittente_Denominazione, u"Supplier Ltd"_s);
}

TEST_F(GeneraFattura, RefusalsLeaveTheEarlierFile) {
    scriviVecchio();
    // A schema refusal: nothing written, the earlier file as it was.
    f.Mittente_RegimeFiscale = u"RF99"_s;
    // The first argument is false, so the planted file is no obstacle and the refusal can only
    // come from the schema.
    EXPECT_FALSE(f.GeneraFattura(false, true, 2));
    EXPECT_TRUE(f.Errori.startsWith(u"XML non valido: "_s)) << f.Errori.toStdString();
    EXPECT_EQ(contenuto(), QByteArray("vecchio"));

    // The same progressive again, as a new one: refused.
    f.Mittente_RegimeFiscale = u"RF01"_s;
    // The invoice is valid again; only the first argument, now true, makes the existing file a
    // reason to refuse.
    EXPECT_FALSE(f.GeneraFattura(true, true, 2));
    EXPECT_EQ(prompt->last(), u"Attenzione esiste già un file con lo stesso progressivo di invio!"_s);
    EXPECT_EQ(contenuto(), QByteArray("vecchio"));

    // A missing attachment.
    claFPAAllegato& a = doc().Allegati.Item(doc().Allegati.AddNew());
    a.NomeAllegato = u"contratto.pdf"_s;
    a.PathName = Globale::Run().CartellaRadice;  // a folder is no file
    EXPECT_FALSE(f.GeneraFattura(false, true, 2));
    // Each error ends with a newline, and the whole text is compared: errors of the earlier
    // attempts must not be left in it.
    EXPECT_EQ(f.Errori, u"Allegato non presente nel percorso indicato "_s + a.PathName + u'\n');
    EXPECT_EQ(contenuto(), QByteArray("vecchio"));

    // A progressive without a send code: refused before anything is built.
    doc().Allegati.RemoveAll();
    // The attachment was removed first, so that it can't be the cause of this refusal.
    f.ProgressivoInvio = 260000;
    EXPECT_FALSE(f.GeneraFattura(false, true, 2));
    EXPECT_TRUE(f.Errori.contains(u"260000"_s));
    // After four refusals the folder holds only the planted file: no temporary file and no view.
    EXPECT_EQ(cartella(), QStringList{u"IT01234567897_00042.xml"_s});

    // The same one replaced when the send repeats.
    f.ProgressivoInvio = 42;
    EXPECT_TRUE(f.GeneraFattura(false, true, 2)) << f.Errori.toStdString();
    // The planted text did not start with "<?xml", so this shows that the file was really
    // replaced.
    EXPECT_TRUE(contenuto().startsWith("<?xml"));
}

// With the check switched on, a schema that is missing or unreadable stops the file instead of
// skipping the validation.
TEST_F(GeneraFattura, SchemasFailClosed) {
    // Layout 1.1 has no shipped schema.
    EXPECT_FALSE(f.GeneraFattura(true, true, 1));
    EXPECT_EQ(f.Errori, u"Schema di validazione non trovato: fatturapa_v1.1.xsd\n"_s);
    EXPECT_FALSE(QFileInfo::exists(atteso()));

    // A schema of the user's that cannot be read is a failure naming it.
    QDir().mkpath(Globale::Run().CartellaReport);
    QFile rotto(Globale::Run().CartellaReport + u"FE16_fatturapa_v1.2.xsd"_s);
    ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
    // An unfinished tag, so the schema can't be parsed.
    rotto.write("<xs:schema");
    // Closed before generating, so that the text is on disk and not in the buffer.
    rotto.close();
    // The user's schema is the one tried for layout 1.2, and its failure does not fall back to the
    // shipped one, with which the other tests succeed.
    EXPECT_FALSE(f.GeneraFattura(true, true, 2));
    EXPECT_EQ(f.Errori, u"Schema di validazione non leggibile: "_s + rotto.fileName() + u'\n');
    EXPECT_FALSE(QFileInfo::exists(atteso()));

    // Without the check no schema is needed.
    Impostazioni::scrivi(u"Options"_s, u"ValidaFatturaXSD"_s, 0);
    // The same call as the first one in this test, now accepted because the setting turns the
    // validation off.
    ASSERT_TRUE(f.GeneraFattura(true, true, 1)) << f.Errori.toStdString();
    const Letto x(atteso());
    EXPECT_EQ(x.uno(u"@versione"_s), u"1.1"_s);
    EXPECT_EQ(x.uno(u"FatturaElettronicaHeader/DatiTrasmissione/FormatoTrasmissione"_s), u"SDI11"_s);
}

// Incomplete optional data must not block the invoice: the element concerned is left out, with a
// line in Avvisi in some cases, and Errori stays empty.
TEST_F(GeneraFattura, WarningsDoNotStopTheFile) {
    claFPADettaglio& r = doc().Dettagli.Item(1);
    // Day, month and year with slashes are accepted and written as 2025-05-01.
    r.DataInizioPeriodo = u"01/05/2025"_s;
    r.DataFinePeriodo = u"fine mese"_s;
    // Asks for an AltriDatiGestionali block, in which RiferimentoNumero comes out as 0.00 although
    // no number was set.
    r.TipoDato = u"CIG"_s;
    r.RiferimentoData = u"2025-02-30"_s;  // not a date: left out
    doc().NumeroDDT = u"D1"_s;            // no date: no DatiDDT
    claFPADettaglioIVA& v = doc().DettagliIVA.Item(1);
    v.Esigibilita = u"S"_s;  // split payment without a legal reference: none written
    claFPAContratto& fc = doc().Contratti.Item(doc().Contratti.AddNew());
    // Type 2 comes out as the linked invoice and type 1 as the order. They are added in the
    // opposite order to the schema's, so the generator has to sort them.
    fc.TipoContratto = 2;
    fc.RifContratto = u"F-9"_s;
    claFPAContratto& oa = doc().Contratti.Item(doc().Contratti.AddNew());
    oa.TipoContratto = 1;
    oa.RifContratto = u"ORD-1"_s;
    oa.DataContratto = QDate(2025, 4, 1);
    oa.CIG = u"Z1234567890"_s;

    ASSERT_TRUE(f.GeneraFattura(true, true, 2)) << f.Errori.toStdString();
    EXPECT_EQ(f.Errori, QString());
    // An exact comparison: the impossible date 2025-02-30 and the missing legal reference are
    // dropped without a warning.
    EXPECT_EQ(f.Avvisi,
              u"Documento di trasporto D1 senza data sul documento 12/2025: DatiDDT non scritti\n"
              u"2.2.1.8 - DataFinePeriodo - data non valida: fine mese (documento 12/2025, riga 1)\n"_s);
    EXPECT_EQ(prova_fpa::xmllint(atteso()), QString());
    const Letto x(atteso());
    const QString l = u"FatturaElettronicaBody/DatiBeniServizi/DettaglioLinee/"_s;
    EXPECT_EQ(x.uno(l + u"DataInizioPeriodo"_s), u"2025-05-01"_s);
    EXPECT_FALSE(x.c_e(l + u"DataFinePeriodo"_s));
    EXPECT_EQ(x.uno(l + u"AltriDatiGestionali/RiferimentoNumero"_s), u"0.00"_s);
    EXPECT_FALSE(x.c_e(l + u"AltriDatiGestionali/RiferimentoData"_s));
    // The whole DatiDDT block is missing, not only its date.
    EXPECT_FALSE(x.c_e(u"FatturaElettronicaBody/DatiGenerali/DatiDDT"_s));
    EXPECT_FALSE(x.c_e(u"FatturaElettronicaBody/DatiBeniServizi/DatiRiepilogo/RiferimentoNormativo"_s));
    // The order before the linked invoice, as the schema orders them.
    EXPECT_EQ(x.tutti(u"FatturaElettronicaBody/DatiGenerali/*/IdDocumento"_s),
              (QStringList{u"ORD-1"_s, u"F-9"_s}));
}

// Covers attachments, one of them empty, and a transmission with two documents, each of which
// becomes a body of its own.
TEST_F(GeneraFattura, AttachmentsAndBodies) {
    QTemporaryDir dir;
    const QByteArray bytes("%PDF-1.4\n\x00\x01\xFF fine", 19);
    QFile pdf(dir.filePath(u"a.pdf"_s));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(bytes);
    pdf.close();
    // A file of zero bytes: it exists, so it is not refused as a missing attachment.
    QFile vuoto(dir.filePath(u"vuoto.txt"_s));
    ASSERT_TRUE(vuoto.open(QIODevice::WriteOnly));
    vuoto.close();
    for (const QString& p : {pdf.fileName(), vuoto.fileName()}) {
        claFPAAllegato& a = doc().Allegati.Item(doc().Allegati.AddNew());
        a.NomeAllegato = QFileInfo(p).fileName();
        a.PathName = p;
    }
    // A second document: a second body with its own payments.
    claFPA altro;
    prova_fpa::riempi(altro);
    // This becomes Item(2). The attachments were added to the first document, so they belong to
    // the first body.
    claFPADocumento& d2 = f.Documenti.Item(f.Documenti.AddNew());
    d2.TipoDocumento = u"TD04"_s;
    d2.NumeroDocumento = u"13/2025"_s;
    d2.DataDocumento = QDate(2025, 5, 11);
    d2.ImportoTotale = imp("122");
    claFPADettaglio& r = d2.Dettagli.Item(d2.Dettagli.AddNew());
    r.NumeroLinea = 1;
    r.Descrizione = u"Storno"_s;
    // The credit note's amounts are positive: 100 plus 22 of tax gives 122, and the type TD04
    // tells it apart.
    r.PrezzoUnitario = 100;
    r.PrezzoTotale = imp("100");
    r.AliquotaIVA = imp("22");
    claFPADettaglioIVA& v = d2.DettagliIVA.Item(d2.DettagliIVA.AddNew());
    v.AliquotaIVA = imp("22");
    v.ImponibileImporto = imp("100");
    v.Imposta = imp("22");
    claFPAPagamento& p = d2.Pagamenti.Item(d2.Pagamenti.AddNew());
    p.ModalitaPagamento = u"MP01"_s;
    p.ImportoPagamento = imp("122");
    d2.CondizioniPagamento = u"TP02"_s;

    ASSERT_TRUE(f.GeneraFattura(true, true, 2)) << f.Errori.toStdString();
    EXPECT_EQ(prova_fpa::xmllint(atteso()), QString());
    const Letto x(atteso());
    // Two entries, the second an empty text: the empty file still gets its Attachment element. The
    // first is the whole file in Base64.
    EXPECT_EQ(x.tutti(u"FatturaElettronicaBody/Allegati/Attachment"_s),
              (QStringList{QString::fromLatin1(bytes.toBase64()), QString()}));
    // One payment for each body, in document order; a payment written under the wrong document
    // would change this list.
    EXPECT_EQ(x.tutti(u"FatturaElettronicaBody/DatiPagamento/DettaglioPagamento/ImportoPagamento"_s),
              (QStringList{u"1220.00"_s, u"122.00"_s}));
    // XPath counts from 1, so [2] is the second document's body.
    EXPECT_EQ(x.uno(u"FatturaElettronicaBody[2]/DatiGenerali/DatiGeneraliDocumento/Numero"_s), u"13/2025"_s);
}
