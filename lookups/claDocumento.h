#pragma once
// Documents attached to a record or to a subject: each added file is copied into
// the entity's documents folder under its number alone and listed in table
// Documenti, tied to its owner by a code (year, kind mark and number, such as
// "2025I15") or, for a subject's own papers, by the subject's code.
//
// A new document's number is taken through the data layer's counter, seeded
// from the highest number in the table, and its file is copied before its row is
// written: a failed copy leaves no row, and no stored file is ever overwritten.

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <optional>

namespace db {
class Connection;
}

// Which documents belong to an owner: a code (or a second code, for the papers
// of a residue's year of origin) or else a subject. With neither, no document.
struct ProprietarioDocumenti {
    QString Codice;
    QString CodiceBis;
    int CliFor = 0;

    struct Condizione {
        QString sql;  // " WHERE ..."
        QVariantList valori;
    };
    // The condition of the owner's list and count; nullopt with no owner.
    std::optional<Condizione> elenco() const;
    // The condition of a deletion: the rows of the code itself (the second code
    // names another record's papers), or a subject's rows without a code.
    std::optional<Condizione> eliminazione() const;
};

// One row of Documenti.
struct RigaDocumento {
    qint64 IdDocumento = 0;
    QString NomeFile;
    QDateTime DataDoc;
    QDateTime DataIns;
    int CliFor = 0;
    QString Codice;
    QString Descrizione;
};

namespace Documenti {
// The owner's documents ordered by DataDoc (none without an owner).
QVector<RigaDocumento> Elenco(const ProprietarioDocumenti& p, db::Connection* cn = nullptr);
qint64 Conta(const ProprietarioDocumenti& p, db::Connection* cn = nullptr);
// Deletes the owner's rows with one statement; the stored files stay.
int Elimina(const ProprietarioDocumenti& p, db::Connection* cn = nullptr);
// The entity's documents folder, with a trailing '/'.
QString Cartella();
// The folder for copies opened or handed on: the environment's "Temp", else the
// system's temporary folder; with a trailing '/'.
QString CartellaTemporanea();
// The stored file of a document.
QString FileArchiviato(const QString& cartellaDocumenti, qint64 idDocumento);
// Copies a stored file into the folder under the document's name, replacing a
// file of that name there. Only the last part of the name is used, so a name
// such as "../x" stays inside the folder as "x". The path of the copy, or
// nullopt when the copy failed.
std::optional<QString> CopiaIn(const QString& archiviato, const QString& nomeFile, const QString& cartella);
}  // namespace Documenti

class claDocumento {
  public:
    int CliFor = 0;
    QString Codice;
    QString CodiceBis;
    QString DocPathName;  // the documents folder
    QString Procedura;
    QString Descrizione;

    // Number of the last document added.
    qint64 IdDocumento = 0;

    enum class EsitoNuovo { Aggiunto, Annullato, Errore };
    // Adds one document from PathName (empty: the file dialog "Aggiungi
    // documento"; cancelling ends silently) under NuovoCodice, or the object's
    // Codice; NomeFile, when not empty, is the name it is listed under.
    [[nodiscard]] EsitoNuovo Nuovo(const QString& PathName, const QString& NuovoCodice, QString& NomeFile,
                                   db::Connection* cn = nullptr);
    // Copies every document of the code Codice to the owner NuovoCodice, each
    // with its subject, description and name; DocPathName must be set first.
    // False when a copy failed (the ones made before stay).
    [[nodiscard]] bool Copia(const QString& Codice, const QString& NuovoCodice, db::Connection* cn = nullptr);
    // The copies of a list of documents, as Copia makes them.
    [[nodiscard]] bool Copia(const QVector<RigaDocumento>& documenti, const QString& NuovoCodice,
                             db::Connection* cn = nullptr);
};
