#pragma once
// The base of the document engines: a document of one header record and its
// rows, the rows held in a grid buffer (band "Righe", keyed by the buffer's own
// ID column after the row table's columns). It keeps the rows as stored at load
// by row number (Progressivo) and the header's change stamp read at load, tells
// a new or changed row from one as stored, reads a header's columns by their
// kinds and the rows of a query, and runs the save's steps in one transaction:
// the engine's checks, its steps before the stale-copy check (a new number), the
// stale-copy check of a stored document (db::ControllaRevisione: a document saved
// by another session since the load is refused, nothing written), the
// modification log, the engine's writes, and on failure the transaction undone
// with what the engine must give back.

#include "common/db/MappaRecord.h"
#include "common/db/Revisione.h"
#include "common/grid/GridBuffer.h"
#include "common/grid/GridSource.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>
#include <functional>

namespace db {
class Connection;
class Query;
}  // namespace db

class DocumentoRighe {
  public:
    // A pause after a new document's number is taken, before its insert, for the
    // tests of sessions saving at once (0: none). Set before the sessions start.
    static void ImpostaPausaDopoNumero(int millisecondi);
    DocumentoRighe(const DocumentoRighe&) = delete;
    DocumentoRighe& operator=(const DocumentoRighe&) = delete;

    // The rows (band "Righe"): the row table's columns by name, amounts as Amount.
    GridBuffer Righe;
    // A document not stored yet (emptied: true; loaded or saved: false).
    bool FlNuovo = true;

    // The header's change stamp as loaded (or as the last save left it). A window
    // that shows a document it read itself gives the stamp it read, so that the
    // save refuses a document saved elsewhere since the window's load.
    qint64 Revisione() const { return revisione_; }
    void ImpostaRevisione(qint64 revisione) { revisione_ = revisione; }

    // The writer of the grid of a window that holds this document (GridBand::writer
    // of the bands over the engine's tables): each row the grid adds, changes or
    // deletes, on the grid's connection and inside that row's transaction, is handed
    // to the engine (scriviDaEditore), which takes it into the document it holds
    // (reading the row's document first when it holds another) and saves it there:
    // the stale-copy check, then the engine's own writes. A refused save raises its
    // message, nothing written. One writer per document, so that the grid's
    // description stays equal from one load to the next.
    const std::shared_ptr<GridWriter>& ScrittoreEditore() const { return scrittore_; }

  protected:
    // The pause above, taken between a new number and its insert.
    static void pausaDopoNumero();
    explicit DocumentoRighe(const QString& tabellaRighe);
    ~DocumentoRighe();

    // A row the editor's grid writes: its table, what is done, the row's key (a
    // change or a deletion), the columns written (an addition: every one it
    // holds) by the grid's names, and the identity column the grid asks back.
    struct RigaGriglia {
        enum class Scrittura { Aggiunta, Modifica, Eliminazione };
        QString tabella;
        Scrittura scrittura = Scrittura::Modifica;
        QVariantMap chiave, valori;
        QString identita;
        // A value written, else the key's, by column name in any case (a server
        // gives the names folded to lower case); null when neither holds it.
        QVariant valore(const QString& colonna) const;
        bool tabellaE(const QString& nome) const { return tabella.compare(nome, Qt::CaseInsensitive) == 0; }
    };
    // Takes the grid's row into the document and saves it on c (inside the row's
    // transaction); returns the identity asked for (0: none). A refusal raises
    // InfrastructureError with its message.
    virtual qint64 scriviDaEditore(db::Connection& c, const RigaGriglia& riga) = 0;
    // The row of the buffer with row number Progressivo (invalid when none).
    GridRow rigaNumero(int progressivo);
    // The values of the grid's columns by name in any case set on a row of the
    // buffer (the row table's columns only).
    void assegnaRiga(GridRow r, const QVariantMap& valori);
    // The names of valori taken to those of `nomi` that match them in any case
    // (the others left out).
    static QVariantMap perNome(const QVariantMap& valori, const QStringList& nomi);

    static const QString kID;
    const QString& tabellaRighe() const { return tabellaRighe_; }
    // The row table's columns, then kID.
    const QStringList& colonne() const { return colonne_; }

    // No rows, nothing stored, no stamp.
    void svuotaRighe();
    // The header columns of d read from the current row of q by their kinds
    // (Null ones left out), the stamp kept as the loaded one.
    QVariantMap leggiTesta(const db::Query& q, const Mappa::Descrizione& d);
    // The rows of sql (ordered by row number) become the buffer and the stored rows.
    void leggiRighe(db::Connection& c, const QString& sql, const QVariantList& binds);
    // A row not stored yet; a row that differs from its stored values.
    bool nuova(const GridRow& r) const;
    bool cambiata(const GridRow& r) const;
    // A column's stored value (null for a new row).
    QVariant originale(const GridRow& r, const QString& colonna) const;
    // The stored rows no longer in the buffer, by row number in ascending order.
    QVector<int> righeTolte();
    // After a save without reading back: the buffer as written is the stored document.
    void salvato(qint64 revisione);

    // What an engine's save does in the steps of salvaDocumento.
    struct Salvataggio {
        // The checks of the document: lines in Msg, false to refuse (none: a row
        // of the editor, checked as the user left it).
        std::function<bool(QString& Msg)> controlla;
        // Inside the transaction, before the stale-copy check: false (with Msg) to refuse.
        std::function<bool(QString& Msg)> prima;
        // The stored header (a stored document only): table, condition, key values,
        // the document's name in the refusal, its gender; the select of the log.
        QString tabella, condizione;
        QVariantList chiave;
        QString nome;
        db::Genere genere = db::Genere::Femminile;
        // The change log of a stored document is written.
        bool registra = true;
        // Every write of the save (header, rows, and what goes with them).
        std::function<void()> scrivi;
        // After a failed write, the transaction undone: what the engine gives
        // back, and true (with Msg) when the failure is a refusal to report.
        std::function<bool(QString& Msg)> fallito;
    };
    // The save in one transaction on c (a savepoint inside a caller's). True when
    // written; revisione is then the header's new stamp (0 for a new document).
    bool salvaDocumento(db::Connection& c, const Salvataggio& s, QString& Msg, qint64& revisione);

    qint64 revisione_ = 0;  // the change stamp read at load

  private:
    class Scrittore;
    friend class Scrittore;
    void impostaRighe(const QVector<QVariantList>& righe);

    std::shared_ptr<Scrittore> scrittoreDocumento_;
    std::shared_ptr<GridWriter> scrittore_;

    QString tabellaRighe_;
    QStringList colonne_;
    // The stored rows as loaded, by row number, in the order of colonne_.
    QHash<int, QVariantList> caricate_;
};
