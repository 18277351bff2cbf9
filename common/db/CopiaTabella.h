#pragma once
// The one copy of a table's rows from another database into the same table of
// this one: the master tables and the previous year's movements taken from
// another entity, the engines' copies of their own tables, the master tables
// copied from a parent body into its children and the movements of two bodies
// consolidated into a third all go through it.
//
// Columns are matched by name. By default each column of this table takes the
// source column of the same name (a column missing in the source is an error
// naming table and column, and nothing of the table is written); with
// ColonneOrigine each column of the source is written into the column of the
// same name here (a column missing here is the error, once the source gives a
// row: a column that brings no value loses nothing). Values are bound as
// read, so a key keeps its type and any quote in it. The writes join the
// caller's transaction on `a`.
//
// Without a key every row is added. With one, the source row finds its row here
// as Abbinamento says:
// - Aggiorna: the row of the key is overwritten (every column), or the row is
//   added when none has the key;
// - Cerca: this table's rows (read with the same condition) are searched by the
//   first key column, compared as text when the source's key is a text and as a
//   number otherwise; only the fields whose value differs are written (a Null
//   and an empty text differ), a row not found is added, and rows here that the
//   source lacks stay;
// - Fusione: both sides ordered by the key's text (TestoChiave) and merged: a row
//   here that the source lacks is deleted when a later source key follows it;
//   rows after the source's last key stay; matched rows as in Cerca.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace db {
class Connection;
}

struct CondizioneCopia {
    QString sql;  // the source's WHERE condition with "?" for its values; empty: every row
    QVariantList valori;
};

// Changes a row's values (in the order of `colonne`, the columns written) before
// it is written: the account transcoding of rows taken from another entity.
using TranscodificaCopia = std::function<void(const QStringList& colonne, QVariantList& valori)>;

enum class AbbinamentoCopia { Aggiorna, Cerca, Fusione };

// Cerca and Fusione, when the source gives no row and this table (read with the
// same condition) holds exactly one: the deletion of that key in the source
// reaches this table.
enum class SorgenteVuotaCopia {
    Resta,         // the row stays
    Elimina,       // the row is deleted; a failure is the copy's
    EliminaSePuo,  // the row is deleted unless a reference elsewhere keeps it (no error)
};

// What a copy did (read by the body copies' summaries).
struct EsitoCopia {
    int Aggiunte = 0;
    int Aggiornate = 0;
    int Eliminate = 0;
};

struct OpzioniCopia {
    AbbinamentoCopia Abbinamento = AbbinamentoCopia::Aggiorna;
    // Fusione: the text a key (the values of the key columns) is ordered by.
    std::function<QString(const QVariantList& chiave)> TestoChiave;
    bool ColonneOrigine = false;
    // Named after the table in the error of a column missing here ("dell'azienda 2").
    QString NomeDestinazione;
    // Columns not copied: this table numbers them itself.
    QStringList Tralasciate;
    SorgenteVuotaCopia SorgenteVuota = SorgenteVuotaCopia::Resta;
    // After rows were added, the columns this table numbers itself move past the values written.
    bool AvanzaContatori = false;
    EsitoCopia* Esito = nullptr;
};

// The rows read from the source.
int CopiaTabella(db::Connection& da, db::Connection& a, const QString& Tabella,
                 const CondizioneCopia& Condizione = {}, const QStringList& Chiave = {},
                 const TranscodificaCopia& Transcodifica = {}, const OpzioniCopia& Opzioni = {});
