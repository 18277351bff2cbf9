#pragma once
// The schema definitions as the texts under schema/ write them (see
// schema/README.md): tables and fields, indexes, relations and what must no
// longer exist, per kind of database ("Ditte" catalogue, "Aziende" entity
// databases) and the work tables of a run ("Lavoro"). The texts are built into
// the program; Analizza() reads one of them. The update engines get the same
// rows through the definitions database, the column catalogue straight from
// the built-in texts.

#include "common/db/Dialect.h"
#include "common/run/Errors.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <utility>

namespace Definizioni {

inline const QString kAlboDitte = QStringLiteral("Ditte");
inline const QString kAlboAziende = QStringLiteral("Aziende");
// Work tables: temporary tables of the entity connection, never in a database.
inline const QString kAlboLavoro = QStringLiteral("Lavoro");

// Field type codes of the definitions: the values of FieldType.
inline constexpr int TipoSiNo = static_cast<int>(FieldType::Boolean);
inline constexpr int TipoByte = static_cast<int>(FieldType::Byte);
inline constexpr int TipoIntero = static_cast<int>(FieldType::Integer);
inline constexpr int TipoLungo = static_cast<int>(FieldType::Long);
inline constexpr int TipoValuta = static_cast<int>(FieldType::Currency);
inline constexpr int TipoSingolo = static_cast<int>(FieldType::Single);
inline constexpr int TipoDoppio = static_cast<int>(FieldType::Double);
inline constexpr int TipoData = static_cast<int>(FieldType::DateTime);
inline constexpr int TipoTesto = static_cast<int>(FieldType::Text);
inline constexpr int TipoMemo = static_cast<int>(FieldType::Memo);
inline constexpr int TipoGuid = static_cast<int>(FieldType::Guid);
// Whether a code is one the definitions may use.
bool TipoNoto(int tipo);

// Field attribute: auto-increment (identity) field.
inline constexpr int kAttributoContatore = 16;
// Relation attributes.
inline constexpr int kRelUnoAUno = 1;
inline constexpr int kRelNonApplicata = 2;
inline constexpr int kRelAggiornaCascata = 256;
inline constexpr int kRelEliminaCascata = 4096;

// A row of the definitions was refused: the message names the row (or the file
// and line of the text it came from).
class ErroreDefinizioni : public InfrastructureError {
  public:
    using InfrastructureError::InfrastructureError;
};

struct CampoTabella {
    QString Tabella;
    QString Campo;
    int Tipo = TipoTesto;
    int Dimensione = 0;
    int Attributi = 0;
    bool Required = false;
    bool AllowZeroLength = false;
    QVariant DefaultValue;  // null, or the default's expression text
    bool NoNullSqlServer = false;

    bool contatore() const { return Attributi == kAttributoContatore; }
};

struct CampoIndice {
    QString Campo;
    int Attributi = 0;  // 1 descending
    bool discendente() const { return Attributi == 1; }
};

struct Indice {
    QString Tabella;
    QString Nome;
    bool Primary = false;
    bool Unique = false;
    bool IgnoreNulls = false;
    QVector<CampoIndice> campi;
};

struct CampoRelazione {
    QString Campo;        // field of the referenced table
    QString ForeignName;  // matching field of the referencing table
};

struct Relazione {
    QString Nome;
    QString Table;         // referenced (primary) table
    QString ForeignTable;  // referencing table
    int Attributi = 0;
    QVector<CampoRelazione> campi;
};

struct Tabella {
    QString Nome;
    QVector<CampoTabella> campi;
    const CampoTabella* campo(const QString& nome) const;
};

struct IndiceDaCancellare {
    QString Tabella;
    QString Indice;
};

// Everything the definitions hold for one kind of database, rows in their order.
struct Schema {
    QString Albo;
    QVector<Tabella> tabelle;
    QVector<Indice> indici;
    QVector<Relazione> relazioni;
    QStringList cancellaRelazioni;
    QVector<IndiceDaCancellare> cancellaIndici;

    const Tabella* tabella(const QString& nome) const;  // without case
    const Indice* chiavePrimaria(const QString& tabella) const;
};

// The value of a default expression of the definitions: null for "NULL" (any
// case), a number, or a text written between double or single quotes; True/Yes
// and False/No give 1 and 0. Anything else throws ErroreDefinizioni.
QVariant ValorePredefinito(const CampoTabella& c);

// Reads one text of definitions: one Schema per kind of database it names, in
// the order they first appear. nomeFile is used in the messages
// ("schema/body.txt:12: ..."). Throws ErroreDefinizioni.
QVector<Schema> Analizza(const QString& testo, const QString& nomeFile);

// The definitions texts built into the program: (file name, text), in order.
QVector<std::pair<QString, QString>> TestiIncorporati();

}  // namespace Definizioni
