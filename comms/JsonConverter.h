#pragma once
// JSON text to a tree of ordered dictionaries and 1-based lists, and such a tree
// (or a plain value) back to text; dates between local time, UTC and ISO 8601.
// The replies of the web services are read with it.
//
// The tree is made of QVariant values: a JsonDizionario (JsonDizionario::Rif), a
// JsonLista (JsonLista::Rif), a text, a double, a boolean or Null (a QVariant
// holding nullptr). A number of more than 15 characters (16 with a '.') stays
// its own text and is written back unquoted.
//
// Reading errors raise ErroreComms 10001 from "JSONConverter", whose description
// shows the place: "Error parsing JSON:", an excerpt, a caret under the failing
// character and the message, on four lines. The date routines raise 10011 to
// 10014 (see each).

#include "comms/ErroreComms.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// An object: members in insertion order, names matched exactly. A repeated name
// keeps its first position and takes the last value.
class JsonDizionario {
  public:
    using Rif = std::shared_ptr<JsonDizionario>;
    int Count() const { return int(chiavi_.size()); }
    bool Exists(const QString& chiave) const { return posizione(chiave) >= 0; }
    // The value of a name; the empty value when there is none.
    QVariant Item(const QString& chiave) const {
        const qsizetype p = posizione(chiave);
        return p < 0 ? QVariant() : valori_.at(p);
    }
    void setItem(const QString& chiave, const QVariant& valore);
    void Remove(const QString& chiave);
    const QStringList& Keys() const { return chiavi_; }
    // The values in the order of Keys.
    const QList<QVariant>& Items() const { return valori_; }

  private:
    qsizetype posizione(const QString& chiave) const;
    QStringList chiavi_;
    QList<QVariant> valori_;
    // Positions by name, kept once the object has more than a few members.
    QHash<QString, qsizetype> indice_;
};
Q_DECLARE_METATYPE(JsonDizionario::Rif)

// An array: items counted and reached by 1-based position.
class JsonLista {
  public:
    using Rif = std::shared_ptr<JsonLista>;
    int Count() const { return int(voci_.size()); }
    // Raises ErroreComms 9 "Subscript out of range" outside 1 to Count.
    QVariant Item(int posizione) const;
    void Add(const QVariant& valore) { voci_.append(valore); }
    const QList<QVariant>& Voci() const { return voci_; }

  private:
    QList<QVariant> voci_;
};
Q_DECLARE_METATYPE(JsonLista::Rif)

namespace JsonConverter {

inline QVariant Null() {
    return QVariant::fromValue(nullptr);
}
bool IsNull(const QVariant& v);
// The dictionary or list a value holds, or null.
JsonDizionario::Rif Dizionario(const QVariant& v);
JsonLista::Rif Lista(const QVariant& v);
inline QVariant Valore(const JsonDizionario::Rif& d) {
    return QVariant::fromValue(d);
}
inline QVariant Valore(const JsonLista::Rif& l) {
    return QVariant::fromValue(l);
}

// JSON text to its root, a dictionary or a list. Texts over 256 MB and nesting
// deeper than 400 levels are refused with 10001.
QVariant LeggiTestoJson(const QString& testo);

// A value or tree as JSON text. rientro: none (one line), a number (blanks per
// level) or a text (its first character, repeated per level); livello: the
// current level (callers pass 0); capacita: the length expected, when known,
// reserved at once so that a long text is not moved as it grows.
QString ScriviTestoJson(const QVariant& valore, const QVariant& rientro = {}, int livello = 0,
                        qsizetype capacita = 0);
// The same text as bytes of Windows-1252, as Cp1252::encode of it would give
// (a character with no place there becomes '?'), written straight as bytes.
QByteArray ScriviTestoJsonCp1252(const QVariant& valore, const QVariant& rientro = {}, int livello = 0,
                                 qsizetype capacita = 0);

// Local date and time of this machine's time zone to "yyyy-mm-ddTHH:mm:ss.000Z".
QString ConvertToIso(const QDateTime& locale);
// An ISO 8601 text to local date and time (10013 when it cannot be read).
QDateTime ParseIso(const QString& testo);
// Local date and time to UTC, and back; milliseconds are dropped.
QDateTime ConvertToUtc(const QDateTime& locale);
QDateTime ParseUtc(const QDateTime& utc);

}  // namespace JsonConverter
