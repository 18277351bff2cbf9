#pragma once
// The update engine of the server kind (PostgreSQL): brings one database of the
// server to the definitions, as the file-kind engine does, with the differences
// of this kind: columns are altered in place (never a column of the primary
// key), primary keys are constraints named table + index, other indexes are
// named table_index (index names are one namespace per schema here), foreign
// keys are made with their cascade clauses, the version is written to Ente
// (adding its row when there is none) and the database is vacuumed at the end.
//
// Tables and columns are made unquoted, so the server folds them to lower case;
// every comparison of names here is therefore without case. Database names keep
// their exact case ("SorvaneDitte", "Sorvane", "Sorvane<n>").

#include "updater/MotoreAggiornamento.h"

class AggiornamentoSql : public MotoreAggiornamento {
  public:
    // server: the address and account of the server; its database is the one the
    // engine connects to for creating databases ("postgres" when empty).
    AggiornamentoSql(db::Connection& definizioni, RiepilogoAggiornamento& riepilogo,
                     db::ConnectionOptions server);
    AggiornamentoSql(const std::map<QString, Definizioni::Schema>& schemi, RiepilogoAggiornamento& riepilogo,
                     db::ConnectionOptions server);

    // The window's check boxes "Aggiorna Relazioni" and "Cancella Relazioni".
    bool chkAggRel = false;
    bool chkCancRel = false;

    // Updates the database of that exact name; catalogo: the catalogue, whose rows
    // are those of kind "Ditte". Returns -1 when the database is newer than the
    // patch (nothing changed), 0 when done, otherwise the number of the error that
    // stopped it (already reported).
    int AggiornaDatabaseSQL(const QString& nome, bool catalogo);
    // Creates an empty database of that exact name; 0. Errors of the server throw.
    int CreaDatabase(const QString& nome);
    bool EsisteDatabase(const QString& nome);

    // Column type of a field type code ("" for an unknown code).
    static QString ColType(int tipo);
    // Cascade clauses of relation attributes: CASCADE only when cascade updates
    // and cascade deletes are both set.
    static QString UpdateCascade(int attributi);
    static QString DeleteCascade(int attributi);

    db::ConnectionOptions opzioniDatabase(const QString& nome) const;

  private:
    db::ConnectionOptions server_;
};
