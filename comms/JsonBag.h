#pragma once
// One JSON value of kind object or array, built member by member and written as
// JSON text, or filled from JSON text. The request bodies of the web services
// are composed with it: members come out in the order they were added, numbers
// unquoted with '.' as decimal point, texts quoted and escaped, nested bags in
// place.
//
// Values are QVariant: Null is JsonBag::Null() (a QVariant holding nullptr), the
// empty value is an invalid QVariant, then texts, booleans, whole numbers,
// doubles, amounts (Amount), decimals (JsonDecimale) and nested bags
// (JsonBag::Rif). A nested bag is held by reference: the bag that AddNewObject
// and AddNewArray return, and that Item gives back, is the one the parent holds.
//
// Keys are a text (a member's name, matched exactly), a number (a 1-based
// position) or Null where stated. Failures raise ErroreComms with the source
// "JsonBag".

#include "common/values/Amount.h"
#include "comms/ErroreComms.h"

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// A number read as a decimal (DecimalMode): its exact digits, in plain form with
// '.' as decimal point ("12.5", "-0.0001", "120").
struct JsonDecimale {
    QString testo;
    bool operator==(const JsonDecimale&) const = default;
};
Q_DECLARE_METATYPE(JsonDecimale)

class JsonBag {
  public:
    using Rif = std::shared_ptr<JsonBag>;

    // The deepest nesting a text may have, and the longest text read: texts come
    // from outside and are refused beyond these.
    static constexpr int kProfonditaMassima = 400;
    static constexpr qsizetype kLunghezzaMassima = qsizetype(256) * 1024 * 1024;

    static QVariant Null() { return QVariant::fromValue(nullptr); }
    static QVariant Valore(const Rif& bag) { return QVariant::fromValue(bag); }
    // The nested bag a value holds, or null when it holds something else.
    static Rif BagDi(const QVariant& valore);
    static Rif Nuovo() { return std::make_shared<JsonBag>(); }

    // When true, JSON writes one member per line, indented by four blanks a level.
    bool Whitespace = false;

    int Count() const { return int(valori_.size()); }
    bool DecimalMode() const { return decimale_; }
    void setDecimalMode(bool v) { decimale_ = v; }
    bool IsArray() const { return array_; }
    void setIsArray(bool v);

    QVariant Item(const QVariant& chiave) const;
    void setItem(const QVariant& chiave, const QVariant& valore);

    QString JSON() const;
    void setJSON(const QString& testo);

    QString Name(const QVariant& indice) const;
    QStringList Version() const { return {QStringLiteral("1.6")}; }

    Rif AddNewArray(const QVariant& chiave = Null());
    Rif AddNewObject(const QVariant& chiave = Null());
    void Clear();
    bool Exists(const QVariant& chiave) const;
    // Object bag: the names in order.
    QStringList NewEnum() const;
    void Remove(const QVariant& chiave);

  private:
    class Lettore;
    void scriviValore(QString& out, const QString& nome, bool conNome, const QVariant& v, int livello,
                      bool spazi) const;
    void scriviBag(QString& out, int livello, bool spazi) const;
    qsizetype posizioneNome(const QString& nome) const;

    QList<QVariant> valori_;
    QStringList nomi_;        // object bag only, in the order of valori_
    QSet<QString> presenti_;  // object bag only: the names present
    bool array_ = false;
    bool decimale_ = false;
};
Q_DECLARE_METATYPE(JsonBag::Rif)
