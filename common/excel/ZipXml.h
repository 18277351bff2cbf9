#pragma once
// Small helpers over libzip and libxml2 for the workbook reader and the template
// filler: entries of a zip file read whole or as a stream within limits on the
// unpacked size, and XML parsed without network access and without any document
// type declaration (a part that has one is refused, so no entity is ever declared
// or expanded). Big parts are read through a streaming parser, so that memory
// follows what the reader keeps, not the size of the part.

#include <libxml/tree.h>
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct zip;
struct _xmlParserCtxt;

namespace ZipXml {

// How much an archive may unpack: each part, and all the reads of the archive
// together (a part read twice counts twice).
struct LimitiArchivio {
    qint64 parte = 256LL * 1024 * 1024;
    qint64 pacchetto = 1024LL * 1024 * 1024;
};

// A zip file open for reading (from disk, or built into the program); closed
// when it goes.
class Archivio {
  public:
    static std::unique_ptr<Archivio> Apri(const QString& file, QString* errore,
                                          LimitiArchivio limiti = LimitiArchivio());
    ~Archivio();
    bool esiste(const QString& nome) const;
    // The whole part; nullopt when it is missing, broken or over the limits, with
    // the reason in errore.
    std::optional<QByteArray> leggi(const QString& nome, QString* errore = nullptr) const;
    // Hands the part to blocco piece by piece as it is unpacked; blocco returns
    // false to stop. False with the reason when the part is missing, broken or
    // over the limits (a stop asked by blocco leaves errore as it is).
    bool scorri(const QString& nome, const std::function<bool(const char*, int)>& blocco,
                QString* errore) const;

  private:
    Archivio(zip* z, LimitiArchivio limiti) : z_(z), limiti_(limiti) {}
    zip* z_;
    LimitiArchivio limiti_;
    mutable qint64 letti_ = 0;
    QByteArray dati_;  // an archive read from memory: its bytes, alive as long as z_
};

struct LiberaDoc {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Documento = std::unique_ptr<xmlDoc, LiberaDoc>;

// Parses a document; null when it is not well-formed XML or has a document type
// declaration, with the reason (and line) in errore.
Documento Analizza(const QByteArray& xml, QString* errore = nullptr);
QByteArray Serializza(xmlDoc* doc);

// A streaming reader of a part: the parser calls inizio, testo and fine as it
// meets elements and text. Element names are local names (without prefix).
class LettoreSax {
  public:
    virtual ~LettoreSax() = default;
    virtual void inizio(const char* nome, const class Attributi& attributi) = 0;
    virtual void fine(const char*) {}
    virtual void testo(const char*, int) {}

    // Stops the parse; the part is reported as not readable with this reason.
    void ferma(const QString& motivo);
    const QString& motivo() const { return motivo_; }
    // The line the parser is at.
    int riga() const;

  private:
    friend struct Sax;
    friend bool Scorri(const Archivio&, const QString&, LettoreSax&, QString*);
    _xmlParserCtxt* ctxt_ = nullptr;
    QString motivo_;
};

// The attributes of an element as a streaming parser gives them.
class Attributi {
  public:
    Attributi(const xmlChar** v, int n) : v_(v), n_(n) {}
    // The value of the attribute with that local name; null when absent.
    QString valore(const char* nome) const;
    bool ha(const char* nome) const;

  private:
    const xmlChar** v_;
    int n_;
};

// Streams a part of the archive through the reader. False when the part is
// missing, over the limits, not well-formed, has a document type declaration or
// the reader stopped; errore then says why and where (part and line).
bool Scorri(const Archivio& zip, const QString& parte, LettoreSax& lettore, QString* errore);

QString nomeLocale(const xmlNode* n);
// First child element with that local name, or null.
xmlNode* figlio(const xmlNode* n, const char* nome);
std::vector<xmlNode*> figli(const xmlNode* n, const char* nome);
QString attributo(const xmlNode* n, const char* nome);

// A path inside the package: target relative to the folder of base, or absolute.
QString risolvi(const QString& base, const QString& target);

}  // namespace ZipXml
