// Validation against schemas (files beside the test and the one the program
// ships), transformation by stylesheets, attributes and namespaces.

#include "common/excel/ZipXml.h"
#include "common/testing/ContenutoFile.h"
#include "common/testing/ScriptedPrompt.h"
#include "comms/ErroreComms.h"
#include "comms/claXML.h"
#include "comms/tests/FileProva.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A schema with one include by relative path.
void schemaConInclude(const QTemporaryDir& d) {
    // The include is relative to the schema's own folder, so this schema compiles only when it is
    // read with its path as base; from bare text, tipi/importo.xsd would not be found and the type
    // Importo would stay unknown.
    comms_prova::scriviFile(d.filePath(u"ordine.xsd"_s), R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:include schemaLocation="tipi/importo.xsd"/>
  <xs:element name="Ordine">
    <xs:complexType><xs:sequence>
      <xs:element name="Numero" type="xs:int"/>
      <xs:element name="Importo" type="Importo"/>
    </xs:sequence></xs:complexType>
  </xs:element>
</xs:schema>)");
    // The included file lies one folder down, in a folder the new temporary directory does not
    // have yet.
    QDir(d.path()).mkpath(u"tipi"_s);
    comms_prova::scriviFile(d.filePath(u"tipi/importo.xsd"_s), R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:simpleType name="Importo"><xs:restriction base="xs:decimal"><xs:fractionDigits value="2"/></xs:restriction></xs:simpleType>
</xs:schema>)");
}

// A document built node by node, as the program's writers build theirs.
ZipXml::Documento ordine(const char* elementoExtra = nullptr) {
    // The returned Documento owns the whole tree: the root is attached to the document at once,
    // and the children hang from the root, so nothing needs freeing by hand.
    ZipXml::Documento d(xmlNewDoc(BAD_CAST "1.0"));
    xmlNode* radice = xmlNewNode(nullptr, BAD_CAST "Ordine");
    xmlDocSetRootElement(d.get(), radice);
    xmlNewTextChild(radice, nullptr, BAD_CAST "Numero", BAD_CAST "12");
    // The extra element goes between Numero and Importo. The schema is an ordered sequence, so
    // validation stops exactly at this node; the rewritten schema in a later test expects it in
    // this same place.
    if (elementoExtra) xmlNewTextChild(radice, nullptr, BAD_CAST elementoExtra, BAD_CAST "x");
    xmlNewTextChild(radice, nullptr, BAD_CAST "Importo", BAD_CAST "10.50");
    return d;
}

}  // namespace

// Covers four outcomes of Validation: a valid document, an invalid one, no schema at all, and a
// schema that cannot be used. What is wrong with the document comes back in the out parameter,
// what is wrong with the schema goes to the prompt.
TEST(claXML, Validazione) {
    QTemporaryDir d;
    schemaConInclude(d);
    UseScriptedPrompt prompt;
    claXML x;
    // Starts with old text, so the check after the first call proves that a success empties it.
    QString out = u"vecchio"_s;
    // The temporary document lives until the end of the full expression, so the raw pointer stays
    // valid for the whole call.
    EXPECT_TRUE(x.Validation(ordine().get(), d.filePath(u"ordine.xsd"_s), out));
    EXPECT_EQ(out, QString());

    EXPECT_FALSE(x.Validation(ordine("Vietato").get(), d.filePath(u"ordine.xsd"_s), out));
    EXPECT_TRUE(out.startsWith(u"XML non valido: \r\n"_s)) << out.toStdString();
    // The message ends with the path of the refused node, from the root down.
    EXPECT_TRUE(out.endsWith(u"\r\n\r\nNodo: /Ordine/Vietato"_s)) << out.toStdString();
    // Nodes built in memory were never parsed from text and carry no line number, so the message
    // must not claim one.
    EXPECT_FALSE(out.contains(u"Riga: "_s));

    // An empty schema path: false, nothing said.
    EXPECT_FALSE(x.Validation(ordine().get(), QString(), out));
    // The previous call left an error text in out, so an empty string here means it was cleared,
    // not merely untouched.
    EXPECT_TRUE(out.isEmpty());
    // Covers all the calls so far: even the invalid document was reported through out alone,
    // without a prompt.
    EXPECT_TRUE(prompt->shown().empty());

    // A schema that does not compile fails closed, saying so.
    comms_prova::scriviFile(d.filePath(u"rotto.xsd"_s),
                            R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="Ordine" type="TipoCheNonEsiste"/></xs:schema>)");
    // The element refers to a type that is defined nowhere, so the fault is in the schema and out
    // stays empty, although the result is false as for an invalid document.
    EXPECT_FALSE(x.Validation(ordine().get(), d.filePath(u"rotto.xsd"_s), out));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(prompt->last().startsWith(u"Si è verificato un errore: "_s)) << prompt->last().toStdString();
    // A missing file has a message of its own, with the full path, distinct from the one for a
    // schema that does not compile.
    EXPECT_FALSE(x.Validation(ordine().get(), d.filePath(u"manca.xsd"_s), out));
    EXPECT_EQ(prompt->last(), u"Impossibile creare DOM dal path "_s + d.filePath(u"manca.xsd"_s));
}

// Validates a sample invoice kept beside the test against the schema built into the program's
// resources (the ":/" path), then spoils one element to show that the same schema also refuses.
TEST(claXML, FatturaControLoSchemaDelProgramma) {
    UseScriptedPrompt prompt;
    QString errore;
    ZipXml::Documento fattura =
        ZipXml::Analizza(testing_file::contenuto(
                             QStringLiteral(SORVANE_SOURCE_DIR "/comms/tests/xml/IT01234567890_FPA01.xml")),
                         &errore);
    // Stops the test here on a parse failure, because the lines below dereference the document.
    ASSERT_TRUE(fattura) << errore.toStdString();
    claXML x;
    QString out;
    // The schema imports the signature schema from a network address: the catalog
    // shipped beside it names the local copy, nothing is fetched.
    EXPECT_TRUE(x.Validation(fattura.get(), u":/reports/Schema_del_file_xml_FatturaPA_v1.2.2.xsd"_s, out))
        << out.toStdString() << prompt->last().toStdString();
    // In an indented file the root's first child is the whitespace text before the first element,
    // so the node after it is renamed; a root with a single child falls back to that child.
    xmlNode* radice = xmlDocGetRootElement(fattura.get());
    xmlNodeSetName(radice->children->next ? radice->children->next : radice->children, BAD_CAST "Estraneo");
    EXPECT_FALSE(x.Validation(fattura.get(), u":/reports/Schema_del_file_xml_FatturaPA_v1.2.2.xsd"_s, out));
    EXPECT_TRUE(out.contains(u"Nodo: "_s)) << out.toStdString();
}

// Runs a text stylesheet over a small file, then three cases that must fail. After each success or
// failure the output file is read back, since a failed run must leave the last good result
// untouched.
TEST(claXML, Trasformazione) {
    QTemporaryDir d;
    UseScriptedPrompt prompt;
    const QString xml = d.filePath(u"dati.xml"_s), xsl = d.filePath(u"vista.xsl"_s),
                  out = d.filePath(u"vista.htm"_s);
    comms_prova::scriviFile(xml,
                            u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><d><n>Società €</n></d>"_s.toUtf8());
    comms_prova::scriviFile(xsl,
                            R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:template match="/">Nome: <xsl:value-of select="d/n"/></xsl:template>
</xsl:stylesheet>)");
    // The old output is far longer than the new one (5000 bytes against 18), so any tail left by
    // writing over it without truncation would break the comparison.
    comms_prova::scriviFile(out, QByteArray(5000, 'v'));
    claXML x;
    ASSERT_TRUE(x.Transformation(xml, xsl, out)) << prompt->last().toStdString();
    EXPECT_EQ(QString::fromUtf8(testing_file::contenuto(out)), u"Nome: Società €"_s);

    // A missing stylesheet: said, false, the old output as it was.
    EXPECT_FALSE(x.Transformation(xml, d.filePath(u"manca.xsl"_s), out));
    EXPECT_TRUE(prompt->last().startsWith(u"Si è verificato un errore: "_s));
    EXPECT_EQ(QString::fromUtf8(testing_file::contenuto(out)), u"Nome: Società €"_s);

    // A stylesheet that writes a file is stopped.
    const QString scritto = d.filePath(u"scritto.txt"_s);
    comms_prova::scriviFile(
        d.filePath(u"scrive.xsl"_s),
        (u"<xsl:stylesheet version=\"1.1\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:template match=\"/\"><xsl:document href=\""_s +
         scritto + u"\">x</xsl:document></xsl:template></xsl:stylesheet>"_s)
            .toUtf8());
    // The missing stylesheet above gave a message with the same beginning; without this the last
    // check could pass on that old text.
    prompt->clear();
    EXPECT_FALSE(x.Transformation(xml, d.filePath(u"scrive.xsl"_s), out));
    EXPECT_FALSE(QFile::exists(scritto));
    EXPECT_TRUE(prompt->last().startsWith(u"Si è verificato un errore: "_s));

    // An entity bomb is refused before anything grows.
    QByteArray bomba = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
    // Each entity is ten references to the one before: lol1 is ten times "lol", lol2 a hundred,
    // lol9 a thousand million, about 3 GB of text from a file of a few hundred bytes.
    for (int i = 1; i <= 9; ++i)
        bomba += "<!ENTITY lol" + QByteArray::number(i) + " \"" +
                 QByteArray("&lol" + (i > 1 ? QByteArray::number(i - 1) : QByteArray()) + ";").repeated(10) +
                 "\">\n";
    bomba += "]>\n<lolz>&lol9;</lolz>\n";
    comms_prova::scriviFile(d.filePath(u"bomba.xml"_s), bomba);
    rusage prima{}, dopo{};
    // ru_maxrss is the peak of the process and never falls, so the difference shows how far the
    // call pushed it beyond the level already reached; the limit is 64 MB.
    getrusage(RUSAGE_SELF, &prima);
    EXPECT_FALSE(x.Transformation(d.filePath(u"bomba.xml"_s), xsl, out));
    getrusage(RUSAGE_SELF, &dopo);
    EXPECT_LT(dopo.ru_maxrss - prima.ru_maxrss, 64 * 1024);  // kilobytes
    EXPECT_EQ(QString::fromUtf8(testing_file::contenuto(out)), u"Nome: Società €"_s);
}

// The compiled schema and the parsed stylesheet are kept between calls: used
// again they give the same answers, and a file rewritten in place (same path,
// new text) is read again, never answered from the old form.
TEST(claXML, SchemiEFogliTenutiFinCheIlFileNonCambia) {
    QTemporaryDir d;
    schemaConInclude(d);
    UseScriptedPrompt prompt;
    claXML x;
    const QString schema = d.filePath(u"ordine.xsd"_s);
    QString out;
    // The second round runs on the kept schema. Alternating a valid and an invalid document also
    // shows that one verdict does not leak into the next.
    for (int giro = 0; giro < 2; ++giro) {
        EXPECT_TRUE(x.Validation(ordine().get(), schema, out)) << out.toStdString();
        EXPECT_FALSE(x.Validation(ordine("Vietato").get(), schema, out));
    }
    // The same path now admits the extra element: the new text decides.
    comms_prova::scriviFile(schema, R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="Ordine">
    <xs:complexType><xs:sequence>
      <xs:element name="Numero" type="xs:int"/>
      <xs:element name="Vietato" type="xs:string"/>
      <xs:element name="Importo" type="xs:decimal"/>
    </xs:sequence></xs:complexType>
  </xs:element>
</xs:schema>)");
    // The verdicts are now the reverse of those above: Vietato is a required member of the
    // sequence, so the document without it fails.
    EXPECT_TRUE(x.Validation(ordine("Vietato").get(), schema, out)) << out.toStdString();
    EXPECT_FALSE(x.Validation(ordine().get(), schema, out));
    // A schema broken in place fails closed, every time.
    comms_prova::scriviFile(schema, R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="Ordine" type="TipoCheNonEsiste"/></xs:schema>)");
    // Two rounds, because a failed compilation must neither be kept as a usable schema nor fall
    // back on the good one read earlier. Clearing the prompt makes each message belong to its own
    // round.
    for (int giro = 0; giro < 2; ++giro) {
        prompt->clear();
        EXPECT_FALSE(x.Validation(ordine().get(), schema, out));
        EXPECT_TRUE(prompt->last().startsWith(u"Si è verificato un errore: "_s));
    }

    const QString xml = d.filePath(u"dati.xml"_s), xsl = d.filePath(u"vista.xsl"_s),
                  vista = d.filePath(u"vista.htm"_s);
    comms_prova::scriviFile(xml, "<?xml version=\"1.0\"?><d><n>Uno</n></d>");
    // Rewrites the stylesheet at the same path with another leading text. The two texts used
    // differ in length, so the file's size changes too, even if both writes fall within the same
    // tick of its timestamp.
    auto foglio = [&](const char* prima) {
        comms_prova::scriviFile(
            xsl, QByteArray(R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:template match="/">)") +
                     prima + R"(<xsl:value-of select="d/n"/></xsl:template>
</xsl:stylesheet>)");
    };
    foglio("A: ");
    for (int giro = 0; giro < 2; ++giro) {
        ASSERT_TRUE(x.Transformation(xml, xsl, vista)) << prompt->last().toStdString();
        EXPECT_EQ(testing_file::contenuto(vista), "A: Uno");
    }
    foglio("Bi: ");
    ASSERT_TRUE(x.Transformation(xml, xsl, vista)) << prompt->last().toStdString();
    EXPECT_EQ(testing_file::contenuto(vista), "Bi: Uno");
    // A stylesheet that no longer parses is said so, the last view left as it was.
    comms_prova::scriviFile(xsl, "<xsl:stylesheet");
    prompt->clear();
    // The path was transformed successfully just before, so a true result here would mean the kept
    // stylesheet had answered for the broken text.
    EXPECT_FALSE(x.Transformation(xml, xsl, vista));
    EXPECT_TRUE(prompt->last().startsWith(u"Si è verificato un errore: "_s));
    EXPECT_EQ(testing_file::contenuto(vista), "Bi: Uno");
}

// Shows that CreateAttribute treats names by their prefix: a namespace declaration, an attribute
// in a declared namespace, a plain attribute and a prefix nobody declared.
TEST(claXML, AttributiENamespace) {
    ZipXml::Documento d(xmlNewDoc(BAD_CAST "1.0"));
    xmlNode* radice = xmlNewNode(nullptr, BAD_CAST "Radice");
    xmlDocSetRootElement(d.get(), radice);
    claXML x;
    // The declaration comes first, because the next call needs the prefix xsi to be bound on the
    // element already.
    x.CreateAttribute(d.get(), radice, u"xmlns:xsi"_s, u"http://www.w3.org/2001/XMLSchema-instance"_s);
    x.CreateAttribute(d.get(), radice, u"xsi:schemaLocation"_s, u"urn:a a.xsd"_s);
    x.CreateAttribute(d.get(), radice, u"versione"_s, u"1"_s);
    // Setting the same name again replaces the value: the text below holds versione once, with
    // "2".
    x.CreateAttribute(d.get(), radice, u"versione"_s, u"2"_s);
    const QString testo = QString::fromUtf8(ZipXml::Serializza(d.get()));
    EXPECT_TRUE(testo.contains(
        u"<Radice xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"urn:a a.xsd\" "
        "versione=\"2\"/>"_s))
        << testo.toStdString();
    // No declaration binds ds on this element, so the call throws instead of writing an unbound
    // prefix.
    EXPECT_THROW(x.CreateAttribute(d.get(), radice, u"ds:Id"_s, u"1"_s), ErroreComms);
}
