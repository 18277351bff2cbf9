#pragma once
// One contract of the register by CIG with its other participants: the record of
// ContrattiCIG, the rows of ContrattiCigCliFor under it, and their reading,
// saving and deletion, each in one transaction. The contracts window's grid writes
// the same rows through ScrittoreContrattiCIG, the one writer of both tables.

#include "common/grid/GridTableWriter.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace db {
class Connection;
}

class claContrattoCIG {
  public:
    int IdCIG = 0;  // 0 for a contract not stored yet
    QString CIG, CUP;
    int CliFor = 0;
    QString Descrizione;
    QDate DataSca, DataDis;
    bool FlChiuso = false;
    int NumCon = 0;
    QDate DataCon, DataInizio, DataUltimazione;
    Amount Importo;
    QString CodIVA;
    Amount ImportoNetto, ImportoLiquidato;
    QString CodiceAppalto;
    QDate DataCIG;
    QString Disdetta, SceltaContraente, RuoloCliFor, IBan, Annotazioni;
    bool flImpLiqManuale = false;
};

// Another party of a contract: a participant in the tender, an awardee.
class claPartecipanteCIG {
  public:
    int Progressivo = 0;  // 0 for a row not stored yet
    int CliFor = 0;
    QString Ruolo;
    bool FlPartecipante = false, FlAggiudicatario = false;
};

class DocumentoContrattoCIG {
  public:
    claContrattoCIG Contratto;
    QVector<claPartecipanteCIG> Partecipanti;

    // Reads the contract and its participants (in the order they were stored);
    // false when there is no such contract.
    bool Carica(db::Connection& c, int IdCIG);
    // What refuses the save, one line each: a blank CIG, a CIG longer than 10
    // characters or a CUP longer than 15, a number of more than 9 digits, a
    // participant without party or the contract's own supplier again.
    QString Controlla() const;
    // Writes the contract and its participants in one transaction: the stored
    // participants no longer in the list are deleted. New rows get their keys.
    // False with the check's lines in messaggi when it refuses.
    bool Salva(db::Connection& c, QString& messaggi);
    // Deletes the contract with its participants, in one transaction.
    static void Elimina(db::Connection& c, int IdCIG);

    // The check of one participant row against its contract's supplier: its
    // message, or empty.
    static QString ControllaPartecipante(int CliFor, int CliForContratto);
};

// The grid writer of the two tables: a contract deleted takes its participants
// with it in the row's transaction, and a participant without party is refused.
class ScrittoreContrattiCIG : public TableGridWriter {
  public:
    qint64 insert(db::Connection& conn, const QString& table, const QVariantMap& values,
                  const QString& identity) override;
    void update(db::Connection& conn, const QString& table, const QVariantMap& keys,
                const QVariantMap& values) override;
    void remove(db::Connection& conn, const QString& table, const QVariantMap& keys) override;
};
