/*
 * Writes invoice XML into a temporary run folder, lets claFPA read it, and checks the loaded
 * document, the text in Errori and the questions or messages put to the user. Most of the XML is
 * assembled from fragments, with corpo wrapping lines, summaries and further sections and fattura
 * wrapping the bodies; the sample file and the negative corpus come from the data folder. A
 * refused file gives false and a message on the scripted prompt, while amounts that disagree leave
 * the reading successful and are reported in Errori. The attachment tests also look at the run's
 * private folder, which several tests share. The last test carries a read invoice on into its
 * saved copy and the service built on the reader.
 */
#include "common/run/FilePrivati.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "einvoice/ServiziFatturaPA.h"
#include "einvoice/claFPA.h"
#include "einvoice/tests/FatturaDiProva.h"
#include "einvoice/tests/LetturaDiProva.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace prova_lettura;
using prova_fpa::imp;

namespace {

// The order of the members matters: cartella takes its path from run, so run has to be built
// first, and destruction in reverse order removes the claFPA before the prompt and the run it
// works in.
struct Lettura {
    testing_run::RunDiProva run;
    UseScriptedPrompt prompt;
    QDir cartella{run.dir.path()};
    claFPA f;

    // Writes the bytes under the given name and reads that file. The name is part of the test
    // data, because CaricaFattura takes the invoice ID from it and refuses one that is too long.
    // With lotti true a body of a file with several can be chosen; with false the first is taken.
    bool leggi(const QByteArray& xml, const QString& nome = u"IT01234567890_00001.xml"_s,
               bool lotti = false) {
        QString p = scrivi(cartella, nome, xml);
        return f.CaricaFattura(p, lotti, false);
    }
    // Items count from 1. There is a document only after a successful reading: a cancelled one
    // leaves Documenti empty.
    claFPADocumento& doc() { return f.Documenti.Item(1); }
};

}  // namespace

TEST(CaricaFattura, SampleFileIntoTheTransmission) {
    Lettura l;
    QString p = dati(u"IT01234567890_FPR02.xml"_s);
    ASSERT_TRUE(l.f.CaricaFattura(p, false, false)) << l.prompt->texts().join(u'|').toStdString();
    // The ID is the file name without folder and extension, not something read from the XML.
    EXPECT_EQ(l.f.IDFatturaPA, u"IT01234567890_FPR02"_s);
    EXPECT_EQ(l.f.Formato, u"FPR12"_s);
    EXPECT_EQ(l.f.Invio, u"00001"_s);
    EXPECT_EQ(l.f.Destinatario_CodiceSDI, u"0000000"_s);
    EXPECT_EQ(l.f.Destinatario_PEC, u"betagamma@pec.it"_s);
    EXPECT_EQ(l.f.Mittente_PartitaIVA, u"01234567890"_s);
    EXPECT_EQ(l.f.Mittente_Denominazione, u"SOCIETA' ALPHA SRL"_s);
    EXPECT_EQ(l.f.Mittente_Comune, u"SASSARI"_s);
    EXPECT_EQ(l.f.NomeFile, p);
    ASSERT_EQ(l.f.Documenti.Count(), 1);
    claFPADocumento& d = l.doc();
    // Lotto stays 0 when no body was chosen, so 0 means "not asked for" and not a position in the
    // file.
    EXPECT_EQ(d.Lotto, 0);
    EXPECT_TRUE(d.DataDocumento.isValid());
    EXPECT_FALSE(d.NumeroDocumento.isEmpty());
    ASSERT_EQ(d.Dettagli.Count(), 2);
    ASSERT_EQ(d.DettagliIVA.Count(), 1);
    // The lines (25.00) do not add up to the summary's taxable amount (27.00):
    // each keeps its own VAT, nothing is moved.
    EXPECT_EQ(d.Dettagli.Item(1).TotaleCalcolato, imp("6.10"));
    // The lines are 5.00 and 20.00 at 22 %: 5.00 + 1.10 = 6.10 and 20.00 + 4.40 = 24.40. Their VAT
    // comes to 5.50, against 5.95 in the summary, and that gap must not be pushed onto the last
    // line.
    EXPECT_EQ(d.Dettagli.Item(2).TotaleCalcolato, imp("24.40"));
    EXPECT_EQ(d.DettagliIVA.Item(1).Imposta, imp("5.95"));
}

TEST(CaricaFattura, FileNameAndVersionDeclaration) {
    {
        Lettura l;
        ASSERT_TRUE(l.leggi(fattura({corpo(
            u"1"_s, u"2024-03-01"_s, linea(1, "100.00", "22.00") + riepilogo("22.00", "100.00", "22.00"))})));
        EXPECT_EQ(l.f.IDFatturaPA, u"IT01234567890_00001"_s);
        EXPECT_EQ(l.f.Destinatario_CodiceUfficio, u"UFABCD"_s);  // trimmed, 6 characters
        EXPECT_EQ(l.f.Mittente_NumeroCivico, u"3"_s);
        // The accented letter shows that the text is decoded with the right encoding on its way
        // from the bytes to the field.
        EXPECT_EQ(l.f.Mittente_Comune, u"Forlì"_s);
    }
    {
        Lettura l;
        const QString nome = u"IT01234567890_12345678901234567.xml"_s;  // 31 before ".xml"
        // Bodies without lines are accepted in the other tests, so the refusal here can come from
        // the name alone. It is 13 characters for country and number, 1 for the underscore and 17
        // digits: 31, one past the limit.
        EXPECT_FALSE(l.leggi(fattura({corpo(u"1"_s, u"2024-03-01"_s, {})}), nome));
        EXPECT_EQ(l.prompt->last(), u"La lunghezza del nome del file eccede i 30 caratteri!"_s);
    }
    {
        // A file declaring version 1.1 is read and stays on disk as it came.
        Lettura l;
        const QByteArray xml = fattura({corpo(u"7"_s, u"2024-03-01"_s, {})}, u"1.1"_s);
        QString p = scrivi(l.cartella, u"IT01234567890_00002.xml"_s, xml);
        ASSERT_TRUE(l.f.CaricaFattura(p, false, false));
        EXPECT_EQ(l.doc().NumeroDocumento, u"7"_s);
        // Compared byte for byte: a reader that adapted the older version and wrote the result
        // back over the source would fail here.
        EXPECT_EQ(leggiFile(p), xml);
    }
}

TEST(CaricaFattura, BodyOfSeveral) {
    // The document numbers A, B and C tell which body was taken.
    const QByteArray tre = fattura({corpo(u"A"_s, u"2024-01-01"_s, {}), corpo(u"B"_s, u"2024-01-02"_s, {}),
                                    corpo(u"C"_s, u"2024-01-03"_s, {})});
    {
        Lettura l;
        // The wanted body is set before the reading and counts from 1, so 2 gives B. A number that
        // fits the file is used without a question.
        l.f.FatturaPA_Passiva.Lotto = 2;
        ASSERT_TRUE(l.leggi(tre, u"IT01234567890_00001.xml"_s, true));
        EXPECT_EQ(l.doc().NumeroDocumento, u"B"_s);
        EXPECT_EQ(l.doc().Lotto, 2);
        EXPECT_TRUE(l.prompt->shown().empty());
    }
    {
        // Out of range: asked until a body of the file is named.
        Lettura l;
        l.f.FatturaPA_Passiva.Lotto = 5;
        // Of the two scripted answers "abc" is no number, so the question comes back, and "3" ends
        // the loop at the last body.
        l.prompt->type(u"abc"_s).type(u"3"_s);
        ASSERT_TRUE(l.leggi(tre, u"IT01234567890_00001.xml"_s, true));
        // The same text twice, once for the refused answer and once for the good one: neither the
        // preset 5 nor the text "abc" brings up a different message.
        EXPECT_EQ(l.prompt->texts(),
                  QStringList(2,
                              u"La FatturaPA presenta 3 lotti di fatture.\nQuale lotto devo "
                              u"elaborare?"_s));
        EXPECT_EQ(l.prompt->shown().front().title, u"FatturaPA"_s);
        EXPECT_EQ(l.doc().NumeroDocumento, u"C"_s);
        EXPECT_EQ(l.doc().Lotto, 3);
    }
    {
        Lettura l;
        // An empty optional stands for a dialog closed without an answer. The reading then stops
        // with false instead of falling back on the first body.
        l.prompt->type(std::nullopt);
        EXPECT_FALSE(l.leggi(tre, u"IT01234567890_00001.xml"_s, true));  // cancelled
        EXPECT_EQ(l.f.Documenti.Count(), 0);
    }
    {
        Lettura l;
        // The preset is ignored when lotti is false: A is loaded although 2 was asked for, and the
        // document's Lotto stays 0.
        l.f.FatturaPA_Passiva.Lotto = 2;
        ASSERT_TRUE(l.leggi(tre));  // no choice: the first
        EXPECT_EQ(l.doc().NumeroDocumento, u"A"_s);
        EXPECT_EQ(l.doc().Lotto, 0);
    }
}

TEST(CaricaFattura, TextToAmountAndNumber) {
    // Halves round away from zero, as 0.125 to 0.13 and -1.005 to -1.01. A binary double holds
    // 1.005 as slightly less, so rounding from it would give -1.00. 12.344999 must be rounded
    // once: by way of 12.345 it would end as 12.35. Text that is not wholly a number gives 0, not
    // its leading part, so "12.3x4" is not 12.3; a comma is no decimal separator, and blanks at
    // the ends are ignored.
    const struct {
        const char* testo;
        const char* atteso;
    } casi[] = {{"1234.567", "1234.57"}, {"abc", "0"},      {"", "0"},      {"12.344999", "12.34"},
                {"-1.005", "-1.01"},     {"0.125", "0.13"}, {"10", "10"},   {"1.2.3", "0"},
                {" 7.5 ", "7.5"},        {"1,50", "0"},     {"12.3x4", "0"}};
    for (const auto& c : casi)
        EXPECT_EQ(claFPA::TextToCur(QString::fromLatin1(c.testo)), imp(c.atteso)) << c.testo;
    // TextToDbl keeps the decimals that TextToCur rounds away, and shares the rule that unreadable
    // text is 0.
    EXPECT_DOUBLE_EQ(claFPA::TextToDbl(u"0.12345678"_s), 0.12345678);
    EXPECT_DOUBLE_EQ(claFPA::TextToDbl(u"abc"_s), 0.0);
}

TEST(CaricaFattura, LineVatAgainstTheSummaries) {
    // Rounded one by one, the three lines have 7.33 of VAT each, 21.99 in all, a cent short of the
    // summary's 22.00. The expected totals are those of a running sum: 7.3326, 14.6652 and 22.0000
    // round to 7.33, 14.67 and 22.00, so the shares are 7.33, 7.34 and 7.33 and the second line
    // gets the cent.
    const QString righe =
        linea(1, "33.33", "22.00") + linea(2, "33.33", "22.00") + linea(3, "33.34", "22.00");
    {
        Lettura l;
        ASSERT_TRUE(l.leggi(
            fattura({corpo(u"1"_s, u"2016-03-01"_s, righe + riepilogo("22.00", "100.00", "22.00"))})));
        auto& d = l.doc().Dettagli;
        EXPECT_EQ(d.Item(1).TotaleCalcolato, imp("40.66"));
        EXPECT_EQ(d.Item(2).TotaleCalcolato, imp("40.67"));
        EXPECT_EQ(d.Item(3).TotaleCalcolato, imp("40.67"));
        EXPECT_EQ(l.f.Errori, QString());
    }
    {
        Lettura l;
        // Same lines, but the summary declares 21.00 where they give 22.00. The file is still
        // read: the mismatch goes to Errori, and the last line absorbs the difference, 40.67 -
        // 1.00 = 39.67, so that the lines add up to the summary.
        ASSERT_TRUE(l.leggi(
            fattura({corpo(u"1"_s, u"2016-03-01"_s, righe + riepilogo("22.00", "100.00", "21.00"))})));
        EXPECT_EQ(l.f.Errori,
                  u"Attenzione, l'importo IVA calcolato non corrisponde fra dettagli e riepilogo!\n"_s);
        EXPECT_EQ(l.doc().Dettagli.Item(3).TotaleCalcolato, imp("39.67"));  // -1.00 on the last line
    }
    {
        // A discount line is negative; a 0 % summary first; a rate without a
        // summary takes its total as it is, with the line VAT error.
        Lettura l;
        const QString b = linea(1, "10.00", "22.00", "SC") + linea(2, "50.00", "0.00") +
                          linea(3, "60.00", "22.00") + linea(4, "5.00", "10.00") +
                          riepilogo("0.00", "50.00", "0.00") + riepilogo("22.00", "50.00", "11.00");
        ASSERT_TRUE(l.leggi(fattura({corpo(u"1"_s, u"2016-03-01"_s, b)})));
        auto& d = l.doc().Dettagli;
        EXPECT_EQ(d.Item(1).PrezzoTotale, imp("-10"));
        EXPECT_EQ(d.Item(2).TotaleCalcolato, imp("50"));
        EXPECT_EQ(d.Item(1).TotaleCalcolato + d.Item(3).TotaleCalcolato, imp("61"));
        EXPECT_EQ(d.Item(4).TotaleCalcolato, imp("5"));
        EXPECT_EQ(l.f.Errori,
                  u"Attenzione, è stato riscontrato un errore nel calcolo dell'IVA sul dettaglio!\n"_s);
    }
}

TEST(CaricaFattura, WithholdingFundsPaymentsAndSplitPayment) {
    Lettura l;
    const QString documento =
        u"<DatiRitenuta><TipoRitenuta>RT01</TipoRitenuta><ImportoRitenuta>20.00</ImportoRitenuta>"
        u"<AliquotaRitenuta>20.00</AliquotaRitenuta><CausalePagamento>A</CausalePagamento></DatiRitenuta>"
        u"<DatiRitenuta><TipoRitenuta>RT02</TipoRitenuta><ImportoRitenuta>5.00</ImportoRitenuta></"
        u"DatiRitenuta>"
        u"<DatiCassaPrevidenziale><TipoCassa>TC04</TipoCassa><AlCassa>4.00</AlCassa>"
        u"<ImportoContributoCassa>4.00</ImportoContributoCassa><AliquotaIVA>22.00</AliquotaIVA>"
        u"</DatiCassaPrevidenziale><DatiCassaPrevidenziale><TipoCassa>TC05</TipoCassa><AlCassa>2.00</AlCassa>"
        u"<ImportoContributoCassa>2.00</ImportoContributoCassa><AliquotaIVA>22.00</AliquotaIVA>"
        u"</DatiCassaPrevidenziale>"_s;
    // The order is written before the contract, so the sequence checked below cannot simply be
    // that of the file.
    const QString generali =
        u"<DatiOrdineAcquisto><IdDocumento>O1</IdDocumento><CodiceCIG>Z1</CodiceCIG></DatiOrdineAcquisto>"
        u"<DatiContratto><IdDocumento>C1</IdDocumento><Data>2017-01-05</Data></DatiContratto>"_s;
    // The placeholders stand in the order due date, IBAN, the reverse of the parameters. Both
    // values go into a single arg call, so neither can be taken for a placeholder of the other.
    auto pagamento = [](const char* iban, const char* scadenza) {
        return u"<DatiPagamento><CondizioniPagamento>TP02</CondizioniPagamento><DettaglioPagamento>"
               u"<ModalitaPagamento>MP05</ModalitaPagamento><DataScadenzaPagamento>%1</DataScadenzaPagamento>"
               u"<ImportoPagamento>122.00</ImportoPagamento><IBAN>%2</IBAN></DettaglioPagamento>"
               u"</DatiPagamento>"_s.arg(QString::fromLatin1(scadenza), QString::fromLatin1(iban));
    };
    // The second payment has a due date that is no date, and the attachment's name holds a parent
    // folder, slashes and a blank.
    const QString coda = pagamento("A", "2017-07-30") + pagamento("B", "x") + pagamento("C", "2017-08-30") +
                         u"<Allegati><NomeAttachment>../a b/c.pdf</NomeAttachment>"
                         u"<Attachment>Y2lhbw==</Attachment></Allegati>"_s;
    ASSERT_TRUE(l.leggi(fattura({corpo(
        u"1"_s, u"2017-06-30"_s, linea(1, "100.00", "22.00") + riepilogo("22.00", "100.00", "22.00", "S"),
        generali, coda, documento)})));
    claFPADocumento& d = l.doc();
    // Only the first withholding is kept: the 5.00 of the second is neither added nor stored, and
    // the user learns of it from Errori.
    EXPECT_EQ(d.RA_TipoRitenuta, u"RT01"_s);
    EXPECT_EQ(d.RA_ImportoRitenuta, imp("20"));
    // Two funds are merged into one. Their contributions add up, 4.00 + 2.00 = 6, and the VAT rate
    // of 22 is common to both, but the fund rate becomes 999.99, which is neither 4.00, 2.00 nor
    // their sum, and so cannot be used to recompute the contribution.
    EXPECT_EQ(d.CP_AlCassa, imp("999.99"));
    EXPECT_EQ(d.CP_AliquotaIVA, imp("22"));
    EXPECT_EQ(d.CP_ImportoContributoCassa, imp("6"));
    // The "S" given to the summary raises the flag for the whole transmission. The invoice is
    // dated 30 June 2017, the last day before the threshold, hence the third message. The messages
    // follow one another, each closed by a newline.
    EXPECT_TRUE(l.f.FlSplitPayment);
    EXPECT_EQ(
        l.f.Errori,
        u"La fattura presenta più ritenute d'acconto di cui solo la prima è stata conteggiata\n"
        u"La fattura presenta più contributi alla cassa di previdenza che sono stati accorpati in un unico "
        u"importo\n"
        u"Attenzione, scissione dei pagamenti (split payment) presente su documento antecedente il 1° luglio "
        u"2017!\n"_s);
    // Linked documents by kind: contracts before orders.
    ASSERT_EQ(d.Contratti.Count(), 2);
    // One collection holds the linked documents of both kinds, and IN_Tipo tells them apart.
    EXPECT_EQ(d.Contratti.Item(1).IN_Tipo, u"Contratto"_s);
    EXPECT_EQ(d.Contratti.Item(1).DataContratto, QDate(2017, 1, 5));
    EXPECT_EQ(d.Contratti.Item(2).IN_Tipo, u"OrdineAcquisto"_s);
    EXPECT_EQ(d.Contratti.Item(2).CIG, u"Z1"_s);
    // Three IBANs A, B, C: C stays; the last due date that is a date.
    EXPECT_EQ(l.f.Mittente_IBAN, u"C"_s);
    // A payment with an unreadable due date is still loaded, with an invalid DataScadenza; it just
    // takes no part in the choice of DataPrimaScadenza.
    EXPECT_EQ(d.Pagamenti.Count(), 3);
    EXPECT_FALSE(d.Pagamenti.Item(2).DataScadenza.isValid());
    EXPECT_EQ(d.DataPrimaScadenza, QDate(2017, 8, 30));
    // The attachment: a plain name, its content decoded in a file of its own.
    ASSERT_EQ(d.Allegati.Count(), 1);
    // From "../a b/c.pdf" the slashes and the blank are dropped and the dots stay. Without a
    // separator the name cannot lead out of the folder it is joined to.
    EXPECT_EQ(d.Allegati.Item(1).NomeAllegato, u"..abc.pdf"_s);
    const QFileInfo a(d.Allegati.Item(1).PathName);
    EXPECT_EQ(a.absolutePath(), FilePrivati::CartellaDellaRun());
    // The prefix is date and time, which the test run holds still; otherwise the name could not be
    // foretold.
    EXPECT_EQ(a.fileName(), u"20250602_090000_..abc.pdf"_s);
    EXPECT_EQ(leggiFile(a.filePath()), QByteArray("ciao"));
    // The private folder is not the fixture's temporary one, so the file would stay behind for the
    // tests that follow.
    QFile::remove(a.filePath());
}

// Attachments whose names the filter makes equal, and a second reading of the
// same invoice in the same second: every attachment keeps a file of its own
// in the run's private folder.
TEST(CaricaFattura, AttachmentsSharingAFilteredNameKeepTheirOwnFiles) {
    const QString cartella = FilePrivati::CartellaDellaRun();
    EXPECT_NE(QFileInfo(cartella).absolutePath(), cartella);
    EXPECT_TRUE(QFileInfo(cartella).fileName().startsWith(u"sorvane-"_s));
    EXPECT_GT(QFileInfo(cartella).fileName().size(), QString(u"sorvane-"_s).size());
    // Qt keeps each class of user in a hexadecimal digit, so 0x0077 covers read, write and execute
    // for group and others.
    EXPECT_EQ(QFileInfo(cartella).permissions() & 0x0077, 0) << "not owner-only";
    // Files left by an earlier test would shift the numbering below, since a name already taken
    // gets a suffix, and would spoil the final count.
    for (const QString& f : QDir(cartella).entryList(QDir::Files)) QFile::remove(QDir(cartella).filePath(f));
    // "a/.pdf" loses its slash and becomes a second "a.pdf". The contents all differ, so a file
    // overwritten by another would be noticed.
    const struct {
        const char* nome;
        const char* contenuto;
    } allegati[] = {{"a.pdf", "uno"}, {"a/.pdf", "due"}, {"a.pdf", "tre"}, {"a", "quattro"}, {"a", "cinque"}};
    QString coda;
    for (const auto& a : allegati)
        coda += u"<Allegati><NomeAttachment>%1</NomeAttachment><Attachment>%2</Attachment></Allegati>"_s.arg(
            QString::fromLatin1(a.nome), QString::fromLatin1(QByteArray(a.contenuto).toBase64()));
    const QByteArray xml =
        fattura({corpo(u"1"_s, u"2025-01-10"_s,
                       linea(1, "10.00", "22.00") + riepilogo("22.00", "10.00", "2.20"), {}, coda)});
    // The suffix starts at 2 and goes before the extension. "a" and "a.pdf" are different names,
    // so each has its own numbering.
    const QStringList attesi = {u"20250602_090000_a.pdf"_s, u"20250602_090000_a_2.pdf"_s,
                                u"20250602_090000_a_3.pdf"_s, u"20250602_090000_a"_s,
                                u"20250602_090000_a_2"_s};
    Lettura l;
    ASSERT_TRUE(l.leggi(xml));
    auto& al = l.doc().Allegati;
    ASSERT_EQ(al.Count(), 5);
    for (int i = 1; i <= 5; ++i) {
        const QFileInfo fi(al.Item(i).PathName);
        EXPECT_EQ(fi.absolutePath(), cartella);
        EXPECT_EQ(fi.fileName(), attesi.at(i - 1));
        EXPECT_EQ(leggiFile(fi.filePath()), QByteArray(allegati[i - 1].contenuto));
    }
    EXPECT_EQ(al.Item(2).NomeAllegato, u"a.pdf"_s);  // the name shown stays the filtered one
    // The same invoice read again in the same second: new names, the first files kept.
    Lettura m;
    ASSERT_TRUE(m.leggi(xml));
    // a.pdf, a_2.pdf and a_3.pdf are on disk from the first reading, so the next free name is
    // a_4.pdf. The search looks at the folder, not only at the invoice being read.
    EXPECT_EQ(QFileInfo(m.doc().Allegati.Item(1).PathName).fileName(), u"20250602_090000_a_4.pdf"_s);
    EXPECT_EQ(leggiFile(al.Item(1).PathName), QByteArray("uno"));
    // Five files from each reading: nothing was replaced and nothing skipped.
    EXPECT_EQ(QDir(cartella).entryList(QDir::Files).size(), 10);
}

// An attachment named longer than a file name may be: the invoice is read, the
// file's name shortened with its extension kept, the name shown left whole.
TEST(CaricaFattura, AttachmentWithANameTooLongForAFileIsRead) {
    // 304 characters with the extension, and the file on disk also gets the 16 of the date prefix,
    // where 255 bytes are the limit.
    const QString lungo = QString(300, u'x') + u".pdf"_s;
    const QString senzaPunto = QString(300, u'y');
    QString coda;
    // The same long name comes twice, so the two stay equal after shortening as well and the
    // second needs a suffix, which must fit within the limit too.
    for (const QString& nome : {lungo, lungo, senzaPunto})
        coda += u"<Allegati><NomeAttachment>%1</NomeAttachment><Attachment>Y2lhbw==</Attachment></Allegati>"_s
                    .arg(nome);
    const QByteArray xml =
        fattura({corpo(u"1"_s, u"2025-01-10"_s,
                       linea(1, "10.00", "22.00") + riepilogo("22.00", "10.00", "2.20"), {}, coda)});
    Lettura l;
    ASSERT_TRUE(l.leggi(xml)) << l.prompt->last().toStdString();
    auto& al = l.doc().Allegati;
    ASSERT_EQ(al.Count(), 3);
    QStringList nomi;
    for (int i = 1; i <= 3; ++i) {
        const QFileInfo fi(al.Item(i).PathName);
        nomi << fi.fileName();
        // Measured in UTF-8 bytes, as file systems commonly count, not in characters.
        EXPECT_LE(fi.fileName().toUtf8().size(), 255) << fi.fileName().toStdString();
        EXPECT_TRUE(fi.fileName().startsWith(u"20250602_090000_"_s));
        EXPECT_EQ(leggiFile(fi.filePath()), QByteArray("ciao")) << fi.fileName().toStdString();
        // All the files were written during the reading, so removing them one at a time here
        // cannot change the numbering.
        QFile::remove(fi.filePath());
    }
    EXPECT_TRUE(nomi.at(0).endsWith(u"xx.pdf"_s));
    // The name is cut to make room for "_2"; cutting after the suffix was added would lose it and
    // bring back the first file's name.
    EXPECT_TRUE(nomi.at(1).endsWith(u"x_2.pdf"_s));
    EXPECT_TRUE(nomi.at(2).endsWith(u"yyy"_s));
    EXPECT_EQ(al.Item(1).NomeAllegato, lungo);
}

TEST(CaricaFattura, RefusedFiles) {
    // The cases are XML that is not well formed, a date with month 13 and day 45, a file without
    // any body, and an unknown transmission format. The replaced text in the last one runs into
    // the closing tag, so only the value of that element changes.
    const struct {
        QByteArray xml;
        const char* messaggio;
    } casi[] = {
        {"<a><b></a>", "Impossibile caricare il file XML"},
        {fattura({corpo(u"1"_s, u"2024-13-45"_s, {})}),
         "Dati errati o non trovati in corrispondenza del nodo "
         "[//FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento/Data] sul documento XML!"},
        {fattura({}),
         "Dati errati o non trovati in corrispondenza del nodo [//FatturaElettronicaBody/DatiGenerali] "
         "sul documento XML!"},
        {fattura({corpo(u"1"_s, u"2024-01-01"_s, {})}).replace("FPA12</Formato", "XYZ12</Formato"),
         "FormatoTrasmissione del file non previsto!"},
    };
    for (const auto& c : casi) {
        Lettura l;
        EXPECT_FALSE(l.leggi(c.xml));
        // The last message is the one that counts, since warnings may come before the refusal.
        EXPECT_EQ(l.prompt->last(), QString::fromUtf8(c.messaggio));
        EXPECT_EQ(l.prompt->shown().back().icon, Icon::Critical);
    }
}

TEST(CaricaFattura, NegativeCorpus) {
    // Every file is read or refused with one of the reader's messages; those
    // with a document type (entities, inclusions) are never loaded.
    const QStringList ammessi{
        u"Impossibile caricare il file XML"_s, u"FormatoTrasmissione del file non previsto!"_s,
        u"Dati errati o non trovati in corrispondenza del nodo ["_s,
        u"Nodo ["_s,  // a warning on a missing element, the reading goes on
    };
    QDirIterator it(dati(u"negative"_s), {u"*.xml"_s}, QDir::Files, QDirIterator::Subdirectories);
    int letti = 0;
    while (it.hasNext()) {
        const QString p0 = it.next();
        Lettura l;
        // Each sample is copied under a valid invoice name, so its own name, which the reader
        // would check too, has no part in the outcome.
        QFile::copy(p0, l.cartella.filePath(u"IT01234567890_00009.xml"_s));
        QString p = l.cartella.filePath(u"IT01234567890_00009.xml"_s);
        const bool ok = l.f.CaricaFattura(p, false, false);
        // Holds for files that are read as well: they may show warnings, but only of the known
        // kinds.
        for (const QString& t : l.prompt->texts()) {
            const bool noto = std::any_of(ammessi.begin(), ammessi.end(),
                                          [&](const QString& a) { return t.startsWith(a); });
            EXPECT_TRUE(noto) << p0.toStdString() << ": " << t.toStdString();
        }
        // The document type is looked for in the raw bytes, independently of the parser being
        // tested.
        if (leggiFile(p0).contains("<!DOCTYPE")) {
            EXPECT_FALSE(ok) << p0.toStdString();
            EXPECT_EQ(l.prompt->last(), u"Impossibile caricare il file XML"_s) << p0.toStdString();
        }
        // A refusal must never be silent: at least one message has to reach the user.
        if (!ok) {
            EXPECT_FALSE(l.prompt->shown().empty()) << p0.toStdString();
        }
        ++letti;
    }
    // A missing or empty folder would skip the loop and let the test pass without having read
    // anything.
    EXPECT_GT(letti, 0);
}

TEST(CaricaFattura, SaveCopyAndServices) {
    Lettura l;
    l.f.Anno = 2025;
    ASSERT_TRUE(l.leggi(fattura({corpo(u"N5"_s, u"2025-01-10"_s, {})})));
    // The path ends with a separator: the names below are appended to it directly.
    const QString cartella = l.f.PathPassive();
    // An older, longer copy is replaced whole.
    scrivi(QDir(cartella), u"IT01234567890_00001.xml"_s, QByteArray(100000, 'x'));
    ASSERT_TRUE(l.f.SalvaFattura());
    EXPECT_EQ(leggiFile(cartella + u"IT01234567890_00001.xml"_s), leggiFile(l.f.NomeFile));
    // With the flag up an underscore follows the ID, so this copy gets a name other than the first
    // one's.
    l.f.FlIDFatturaEsistente = true;
    ASSERT_TRUE(l.f.SalvaFattura());
    EXPECT_TRUE(QFileInfo::exists(cartella + u"IT01234567890_00001_.xml"_s));
    // SalvaFattura copies from the file named in NomeFile, so a source that has gone is an error
    // even though the invoice is still in memory.
    l.f.NomeFile = l.cartella.filePath(u"nessuno.xml"_s);
    EXPECT_FALSE(l.f.SalvaFattura());
    EXPECT_EQ(l.prompt->last(), u"Il file ["_s + l.f.NomeFile + u"] non esiste!"_s);

    // The service reads silently; a file that cannot be read is no invoice.
    ServiziFatturaPA s;
    const std::optional<FatturaRicevuta> r = s.CaricaFattura(cartella + u"IT01234567890_00001.xml"_s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->PIvaCedente, u"01234567890"_s);
    EXPECT_EQ(r->NumeroDocumento, u"N5"_s);
    EXPECT_EQ(r->DataDocumento, QDate(2025, 1, 10));
    // The body has no lines, so this amount cannot have been added up from them.
    EXPECT_EQ(r->TotaleDocumento, imp("122"));
    // The message from the failed save is still recorded; only after clearing it does an empty
    // list prove that the service was silent.
    l.prompt->clear();
    EXPECT_FALSE(s.CaricaFattura(scrivi(l.cartella, u"IT01234567890_00003.xml"_s, "<rotto")));
    EXPECT_TRUE(l.prompt->shown().empty());

    // The choice of a file.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(u"/x/IT01234567890_00001.xml.p7m"_s));
    // CercaFattura only records the chosen path in FatturaPA_Passiva, leaving the reading to a
    // later call. A dialog closed without a choice gives false.
    claFPA c;
    EXPECT_TRUE(s.CercaFattura(c));
    EXPECT_EQ(c.FatturaPA_Passiva.NomeFile, u"/x/IT01234567890_00001.xml.p7m"_s);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(std::nullopt));
    EXPECT_FALSE(s.CercaFattura(c));
    // The chooser is global, so it is taken away again lest a later test receive this scripted
    // answer.
    Seams::setFiles(nullptr);
}
