/*
 * Drives claFPA against files in a temporary run folder, first through EsitoFPA, which answers a
 * received invoice with a buyer outcome message, then through SchedaFPA, which turns an invoice
 * into an HTML view. The Esito fixture supplies the invoice and its metadata file; EsitoFPA reads
 * the metadata into the object, writes a numbered EC file, and the tests check that file by text
 * search and by xmllint. Questions and messages go to a scripted prompt, so an answer has to be
 * queued before the call that asks for it.
 */
#include "common/report/Report.h"
#include "common/run/RunState.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "comms/claXML.h"
#include "einvoice/claFPA.h"
#include "einvoice/tests/LetturaDiProva.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;
using namespace prova_lettura;

namespace {

// An empty result means valid, so a test compares with QString() and a failure prints xmllint's
// own report. A process that does not start, or runs past 60 seconds, gives a fixed text instead,
// which can't pass for a valid file.
QString xmllintMessaggi(const QString& file) {
    const QString reports = QStringLiteral(SORVANE_SOURCE_DIR "/reports/");
    QProcess p;
    p.start(u"xmllint"_s,
            {u"--noout"_s, u"--nonet"_s, u"--schema"_s, reports + u"MessaggiTypes_v1.1.xsd"_s, file});
    if (!p.waitForFinished(60000)) return u"xmllint non eseguito"_s;
    return p.exitCode() == 0 ? QString() : QString::fromLocal8Bit(p.readAllStandardError());
}

// A file that cannot be opened reads as empty, so a search for expected text in it fails.
QByteArray leggi(const QString& p) {
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Members are built in the order they are declared: cartella takes its path from run.dir, so run
// has to stay above it.
struct Esito {
    testing_run::RunDiProva run;
    UseScriptedPrompt prompt;
    QDir cartella{run.dir.path()};
    claFPA f;
    QString meta;
    Esito() {
        f.Anno = 2025;
        f.IDFatturaPA = u"IT01234567890_AB123"_s;
        // The number F/7 and the year 2025 come back in the outcome as NumeroFattura and
        // AnnoFattura.
        claFPADocumento& d = f.Documenti.Item(f.Documenti.AddNew());
        d.NumeroDocumento = u"F/7"_s;
        d.DataDocumento = QDate(2025, 4, 2);
        // Only the root carries the ns2 prefix, its children have none. The values 4711, 987654
        // and prova are the ones the first test expects to find in the object.
        meta =
            scrivi(cartella, u"IT01234567890_AB123_MT_001.xml"_s,
                   "<?xml version=\"1.0\"?><ns2:FileMetadati "
                   "xmlns:ns2=\"http://www.fatturapa.gov.it/sdi/messaggi/v1.0\" versione=\"1.0\">"
                   "<IdentificativoSdI>4711</IdentificativoSdI><NomeFile>IT01234567890_AB123.xml</NomeFile>"
                   "<CodiceDestinatario>UFABCD</CodiceDestinatario><Formato>FPA12</Formato>"
                   "<TentativiInvio>1</TentativiInvio><MessageId>987654</MessageId><Note>prova</Note>"
                   "</ns2:FileMetadati>");
    }
    // The two zeros are literal, so this holds for n from 1 to 9: file(2) ends in _EC_002.xml.
    QString file(int n) const { return f.PathPassive() + u"IT01234567890_AB123_EC_00%1.xml"_s.arg(n); }
};

}  // namespace

TEST(EsitoFPA, OutcomeFilesNumberedAndValid) {
    Esito t;
    ASSERT_TRUE(t.f.EsitoFPA(t.meta, u"EC02"_s, u"Importo errato"_s))
        << t.prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(t.prompt->last(), u"Creato il file "_s + t.file(1));
    // EsitoFPA also changes the object: these three fields were not set by the fixture and come
    // from the metadata file.
    EXPECT_EQ(t.f.IdentificativoSDI, Amount::fromUnits(4711));
    EXPECT_EQ(t.f.MessageId, Amount::fromUnits(987654));
    EXPECT_EQ(t.f.Note, u"prova"_s);
    const QByteArray uno = leggi(t.file(1));
    EXPECT_TRUE(uno.contains("<?xml-stylesheet type=\"text/xsl\" href=\"EC_v1.0.xsl\"?>"));
    EXPECT_TRUE(uno.contains("<Descrizione>Importo errato</Descrizione>"));
    EXPECT_TRUE(uno.contains("<NumeroFattura>F/7</NumeroFattura><AnnoFattura>2025</AnnoFattura>"));
    EXPECT_EQ(xmllintMessaggi(t.file(1)), QString());
    // The instruction inside the outcome names its stylesheet by a relative href, so a browser
    // finds it only if a copy lies in the same folder.
    EXPECT_TRUE(QFileInfo::exists(t.f.PathPassive() + u"EC_v1.0.xsl"_s));

    // Another: asked first; Yes writes the next number, with no reason no Descrizione.
    t.prompt->answer(Answer::Yes);
    // The file from the first call makes this second call ask; the answer queued above is used up
    // by that question.
    ASSERT_TRUE(t.f.EsitoFPA(t.meta, u"EC01"_s, QString()));
    EXPECT_TRUE(t.prompt->texts().contains(u"Esiste già una notifica di esito per questa fattura ("_s +
                                           t.file(1) + u").\nVuoi creare una nuova notifica?"_s));
    // Text missing from an unreadable file would prove nothing, so the schema check that follows
    // also shows that file 2 exists.
    EXPECT_FALSE(leggi(t.file(2)).contains("Descrizione"));
    EXPECT_EQ(xmllintMessaggi(t.file(2)), QString());
    // No: true, nothing written.
    t.prompt->answer(Answer::No);
    EXPECT_TRUE(t.f.EsitoFPA(t.meta, u"EC01"_s, QString()));
    EXPECT_FALSE(QFileInfo::exists(t.file(3)));
}

// One object goes through three refusals, told apart by the last message shown. The identifier is
// cleared last, so the first two refusals come from the metadata file alone.
TEST(EsitoFPA, RefusedMetadata) {
    Esito t;
    const QString altro =
        scrivi(t.cartella, u"altro.xml"_s, "<FileMetadati><MessageId>1</MessageId></FileMetadati>");
    EXPECT_FALSE(t.f.EsitoFPA(altro, u"EC01"_s, QString()));
    EXPECT_EQ(t.prompt->last(), u"Il file selezionato non è compatibile col formato richiesto!"_s);
    // Unlike altro.xml, which is well-formed but not the expected message, this one is cut off
    // after its root tag and can't be parsed at all.
    const QString rotto = scrivi(t.cartella, u"rotto.xml"_s, "<FileMetadati>");
    EXPECT_FALSE(t.f.EsitoFPA(rotto, u"EC01"_s, QString()));
    EXPECT_EQ(t.prompt->last(), u"Impossibile caricare il file metadati XML"_s);
    t.f.IDFatturaPA.clear();
    EXPECT_FALSE(t.f.EsitoFPA(t.meta, u"EC01"_s, QString()));
    EXPECT_EQ(t.prompt->last(), u"ID FatturaPA non trovato!"_s);
}

TEST(SchedaFPA, ViewBesideTheFileAndStylesheetNames) {
    testing_run::RunDiProva run;
    UseScriptedPrompt prompt;
    QDir cartella(run.dir.path());
    const QString xml =
        scrivi(cartella, u"IT01234567890_00001.xml"_s, fattura({corpo(u"1"_s, u"2024-01-01"_s, {})}));
    claFPA f;
    f.Anno = 2024;
    // With a path given, the identifier may be empty. The suffix is added to the whole name, so
    // the view of a.xml is a.xml.htm.
    EXPECT_EQ(f.SchedaFPA(QString(), xml, true), xml + u".htm"_s);
    EXPECT_TRUE(leggi(xml + u".htm"_s).contains("<html"));
    // By identifier, in the received invoices' folder; ".xml" not added twice.
    QFile::copy(xml, f.PathPassive() + u"IT01234567890_00001.xml"_s);
    EXPECT_EQ(f.SchedaFPA(u"IT01234567890_00001.xml"_s, QString(), false),
              f.PathPassive() + u"IT01234567890_00001.xml.htm"_s);
    // A missing file gives an empty path, and the message shows the name looked for, with the .xml
    // that was added.
    EXPECT_EQ(f.SchedaFPA(u"IT01234567890_00009"_s, QString(), false), QString());
    EXPECT_EQ(prompt->last(), u"File non trovato ("_s + f.PathPassive() + u"IT01234567890_00009.xml)"_s);

    // Format, year and the FlFPA123 flag choose the stylesheet. The two 2019 rows differ only in
    // the flag and expect the same sheet; an unknown format expects none.
    const struct {
        const char* formato;
        int anno;
        bool v123;
        const char* foglio;
    } casi[] = {
        {"FPR12", 2019, true, "fatturaordinaria_v1.2.1.xsl"},
        {"FPR12", 2019, false, "fatturaordinaria_v1.2.1.xsl"},
        {"FPR12", 2021, true, "fattura_fpa_fpr_v1.2.3.xsl"},
        {"FPA12", 2021, false, "FE16_fatturapa_v1.2.1.xsl"},
        {"SDI11", 2021, true, "fatturapa_v1.1.xsl"},
        {"XYZ", 2021, true, ""},
    };
    for (const auto& c : casi) {
        // The flag belongs to the global run, not to the invoice, so it is set before the sheet is
        // asked for and put back to false after the loop.
        Globale::Run().FlFPA123 = c.v123;
        claFPA g;
        g.Formato = QString::fromLatin1(c.formato);
        g.Anno = c.anno;
        EXPECT_EQ(g.FoglioSchedaFPA(), QString::fromLatin1(c.foglio)) << c.formato << c.anno;
    }
    Globale::Run().FlFPA123 = false;
}

TEST(SchedaFPA, NotificationStylesheetsShowTheMessage) {
    testing_run::RunDiProva run;
    UseScriptedPrompt prompt;
    QDir cartella(run.dir.path());
    // A discard notice with its error list, under each message kind's stylesheet.
    const QString xml = scrivi(
        cartella, u"IT01234567890_00001_NS_001.xml"_s,
        "<?xml version=\"1.0\"?><types:NotificaScarto "
        "xmlns:types=\"http://www.fatturapa.gov.it/sdi/messaggi/v1.0\" versione=\"1.0\">"
        "<IdentificativoSdI>4711</IdentificativoSdI><NomeFile>IT01234567890_00001.xml</NomeFile>"
        "<ListaErrori><Errore><Codice>00200</Codice><Descrizione>File non conforme</Descrizione></Errore>"
        "</ListaErrori><MessageId>987654</MessageId></types:NotificaScarto>");
    for (const char* tipo : {"MT", "NS", "RC", "MC", "SE", "NE", "DT", "EC"}) {
        const QString nome = QString::fromLatin1(tipo) + u"_v1.0"_s;
        const QString foglio = Globale::PercorsoFileStampa(nome, u".xsl"_s);
        // An empty path means the stylesheet was not found; stopping here names the message kind
        // concerned.
        ASSERT_FALSE(foglio.isEmpty()) << tipo;
        const QString vista = cartella.filePath(nome + u".htm"_s);
        ASSERT_TRUE(claXML().Transformation(xml, foglio, vista)) << tipo;
        if (QByteArrayView(tipo) == "EC") continue;  // the buyer outcome's own layout
        const QByteArray html = leggi(vista);
        // ListaErrori is an element name, not a value: the views are expected to show the names of
        // the message's elements too.
        for (const char* atteso :
             {"4711", "IT01234567890_00001.xml", "ListaErrori", "00200", "File non conforme", "987654"})
            EXPECT_TRUE(html.contains(atteso)) << tipo << " " << atteso;
    }
}
