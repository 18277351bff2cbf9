#pragma once
// Small helpers over libzip and libxml2 for the workbook reader and the template
// filler: entries of a zip file read into memory, XML parsed without network or
// entity expansion, and elements found by their local name.

#include <libxml/tree.h>
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct zip;

namespace ZipXml {

// A zip file open for reading; closed when it goes.
class Archivio {
  public:
    static std::unique_ptr<Archivio> Apri(const QString& file, QString* errore);
    ~Archivio();
    bool esiste(const QString& nome) const;
    std::optional<QByteArray> leggi(const QString& nome) const;

  private:
    explicit Archivio(zip* z) : z_(z) {}
    zip* z_;
};

struct LiberaDoc {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Documento = std::unique_ptr<xmlDoc, LiberaDoc>;

// Parses a document; null when it is not well-formed XML.
Documento Analizza(const QByteArray& xml);
QByteArray Serializza(xmlDoc* doc);

QString nomeLocale(const xmlNode* n);
// First child element with that local name, or null.
xmlNode* figlio(const xmlNode* n, const char* nome);
std::vector<xmlNode*> figli(const xmlNode* n, const char* nome);
QString attributo(const xmlNode* n, const char* nome);
// The text of every descendant element with the local name (for shared strings
// made of runs); phonetic runs are left out.
QString testoDi(const xmlNode* n, const char* nome = "t");

// A path inside the package: target relative to the folder of base, or absolute.
QString risolvi(const QString& base, const QString& target);

}  // namespace ZipXml
