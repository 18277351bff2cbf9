#pragma once
// The definitions database (AggZRV.db): the expected schema of the catalogue
// ("Ditte") and of the entity databases ("Aziende"), kept as rows of seven row
// sources keyed by the kind of database in column Albo. Both update engines
// read it through Leggi(); nothing else decides what a database must contain.
//
// The rows are written from the readable text under schema/ (one file per
// subsystem, see schema/README.md) by Carica(); the same text is embedded in the
// program, so ApriIncorporate() gives the definitions of this build without any
// file beside the program.

#include "common/Db.h"
#include "common/Errors.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace Definizioni {

inline const QString kAlboDitte = QStringLiteral("Ditte");
inline const QString kAlboAziende = QStringLiteral("Aziende");

// Field type codes of the definitions.
enum Tipo : int {
    TipoSiNo = 1,
    TipoByte = 2,
    TipoIntero = 3,
    TipoLungo = 4,
    TipoValuta = 5,
    TipoSingolo = 6,
    TipoDoppio = 7,
    TipoData = 8,
    TipoTesto = 10,
    TipoMemo = 12,
    TipoGuid = 15,
};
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

// Reads and checks the rows of one kind. Throws ErroreDefinizioni for a row the
// engines cannot use (an unknown type code, an index or relation without field
// rows, a name that is not a plain identifier, a default value that cannot be
// read), and InfrastructureError when a row source is missing.
Schema Leggi(db::Connection& definizioni, const QString& albo);

// The value of a default expression of the definitions: null for "NULL" (any
// case), a number, or a text written between double or single quotes; True/Yes
// and False/No give 1 and 0. Anything else throws ErroreDefinizioni.
QVariant ValorePredefinito(const CampoTabella& c);

// Creates the seven row sources in an empty database.
void CreaTabelle(db::Connection& definizioni);
// Parses one text of definitions and appends its rows. nomeFile is used in the
// messages ("schema/body.txt:12: ..."). Throws ErroreDefinizioni.
void Carica(db::Connection& definizioni, const QString& testo, const QString& nomeFile);

// The definitions texts built into the program: (file name, text), in order.
QVector<std::pair<QString, QString>> TestiIncorporati();
// A definitions database in memory made from the texts built into the program.
std::unique_ptr<db::Connection> ApriIncorporate();
// Writes the definitions built into the program to a new file.
void ScriviFile(const QString& percorso);
// Opens a definitions database file read-only; "Database mancante" when the file
// does not exist.
std::unique_ptr<db::Connection> Apri(const QString& percorso);

}  // namespace Definizioni
