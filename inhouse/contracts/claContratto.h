#pragma once
// One contract line of a customer, loaded by a search on the entity connection
// (or the one given). The searches never raise: an error is "not found".

#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

class claContratto {
  public:
    explicit claContratto(db::Connection* cn = nullptr) : cn_(cn) {}

    qint32 CliFor = 0;
    int Contratto = 0;
    qint32 Progressivo = 0;
    QString Prestazione;
    QString Descrizione;
    QDate DataContratto, DataInizio, DataFine, DataInstallazione;  // invalid = Null
    Amount Prezzo, PrezzoLicenza, PropPrezzo1, PropPrezzo2;
    QString Note;
    QString InvioEmail;
    QString Protocollo;
    QString CIG;
    QString Riferimento;
    // The note markers that switch a line out of the runs.
    QString TagDisdetto = QStringLiteral("<Disdetto>");
    QString TagSostituito = QStringLiteral("<Sostituito>");
    QString TagSospeso = QStringLiteral("<Sospeso>");
    QString TagNoProposta = QStringLiteral("<NoProposta>");

    static QString JoinContrattiToContrattiCIG();
    static QString JoinContrattiToContrattiRiferimenti();

    // The customer's line Progressivo (0 = its first line). True when nothing was
    // found or the search failed, false when loaded.
    bool Cerca(qint32 CliFor, qint32 Progressivo);
    // The lines of a customer (0 = any) for a service (empty = any) active on a
    // day (invalid = any), with a further condition of program text (" AND ...",
    // empty for none). One match, or several with multipli: the first is loaded,
    // 0. Several without it: the fields cleared and their number. None or an
    // error: -1.
    int CercaMulti(qint32 CliFor, const QString& Prestazione, const QVariant& Data, const QString& AddWhere,
                   bool multipli);

  private:
    void Pulisci();
    template <class Riga>
    void CaricaCampi(const Riga& q);
    db::Connection* connessione() const;

    db::Connection* cn_;
};
