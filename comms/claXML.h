#pragma once
// The program's thin layer over libxml2 and libxslt: validation of a document
// built in memory against an XSD schema file, transformation of an XML file by
// an XSLT stylesheet file, attributes (namespace declarations included) on an
// element, and the indented UTF-8 text of a document. The only state kept between
// calls is the compiled form of each schema and stylesheet read, by path, for the
// program's life: a run that validates and shows thousands of files compiles the
// schema and parses the stylesheet once. A file whose text changes is read again.
//
// Documents read from files are parsed as the workbook readers parse theirs
// (ZipXml::Analizza: no network, no external entity, no expansion, no document
// type declaration, 256 MB at most). A schema's includes are read beside it;
// an address on the network only through the XML catalog ("catalog.xml")
// beside the schema, never fetched. A relative name the catalog lists (an
// import into the issuer's own folder tree, "../../common/x.xsd") is read from
// the file the catalog names when nothing is found where it points. Stylesheets may not write files, make
// folders, reach the network, or read files other than their own and the
// document's.

#include <libxml/tree.h>

#include <QByteArray>
#include <QString>

class claXML {
  public:
    // Validates the document against the schema. True when it is valid. False
    // with the report in strOut ("XML non valido: ", the reason, line and
    // position with the source line when the document has them, then "Nodo: "
    // and the node's path); false with strOut empty, after saying so, when the
    // schema cannot be read or compiled; false with nothing said for an empty
    // schema path.
    bool Validation(xmlDoc* oXMLDoc, const QString& PathNameXSD, QString& strOut);

    // Applies the stylesheet to the XML file and writes the result, in the
    // stylesheet's output encoding (UTF-8 unless it names another), to
    // PathOutput: beside it first, then in its place, so that a failure leaves
    // an existing file as it was. False, after saying why, on any failure.
    bool Transformation(const QString& PathXML, const QString& PathXLS, const QString& PathOutput);
    // The same on a document already in memory (the writer's own, just saved as
    // PathXML: not read and parsed again). The document is not changed.
    bool Transformation(xmlDoc* oXMLDoc, const QString& PathXML, const QString& PathXLS,
                        const QString& PathOutput);

    // Sets the attribute on the element, replacing one of the same name. A name
    // "xmlns:p" (or "xmlns") declares that namespace on the element; a name
    // "p:nome" takes the namespace of prefix p in scope (ErroreComms when none
    // is). XMLDoc is not used.
    void CreateAttribute(xmlDoc* XMLDoc, xmlNode* oNode, const QString& AttribName,
                         const QString& AttribValue);
};
