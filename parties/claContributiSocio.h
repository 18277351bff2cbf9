#pragma once
// The yearly contributions of a member (table CliForContributi): the next year to
// be paid, the service that prices it, and its recording with the receipt issued
// for it.

#include "common/values/Amount.h"

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

namespace ContributiSocio {

// The year to be paid next, 0 when nothing is due: from the enrolment (a year after
// 2000) up to the cancellation's year, or the working year while still enrolled.
int ProssimoAnno(const QDate& iscrizione, const QDate& cancellazione, int ultimoPagato, int esercizio);

// The service of a member category's contribution: "Q" + category + "AN" for the
// working year or a later one, "AP" for an earlier year.
QString CodicePrestazione(const QString& categoria, int anno, int esercizio);

struct Versamento {
    int CliFor = 0;
    int Anno = 0;
    Amount Importo;
    QDate Data;
    bool ConRicevuta = false;
    int Serie = 0;                           // of the receipt
    int Mastro = 0, Conto = 0, Partita = 0;  // cash account of the receipt
    QString Codice;                          // the service
    QString Testo;                           // the receipt's text
};

// Writes the receipt of kind "R" (when asked for) and the contribution row in one
// transaction on the entity connection; returns the receipt's number, 0 without
// one. A failure rolls both back and is thrown.
int Registra(db::Connection& cn, const Versamento& v);

}  // namespace ContributiSocio
