#pragma once
// A row of the work table TmpFPC (the enrolments read from the
// continuing-education database): a document row (Flag empty), one per
// enrolment, or a group row (Flag "G"), one per service or event. Read and
// written by the reading, the review grid's checks and the import.

#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace db {
class Connection;
}

struct RigaFPC {
    QString Tipo;  // "S" service, "E" event
    int ID = 0;
    bool FlRinnovo = false;
    int Progressivo = 0;
    QString Flag;  // "G" group row
    QDate DataReg, DataPag;
    QString Descrizione;
    QDate DataIni, DataFin;
    int IDPersona = 0;
    int IDIscrizioneServizio = 0;
    int Intestatario = 0;
    QString CognomeNome, RagSoc, TitoloOnorifico, CodiceFiscale, PartitaIVA, InvioFatturaElettronica;
    int CliFor = 0;
    std::optional<Amount> Importo;  // none: the fee read was not a whole number of cents
    bool FlSplitPayment = false;
    QString Pagato, TipoFatturazione, Prestazione, ContoCassa, Provvisorio;
    int Mastro = 0, Conto = 0, Partita = 0;
    int Serie = 0, IvaReg = 0;
    QString IUV;
    int NumReg = 0;
    bool FlErrore = false;

    bool gruppo() const { return Flag == QLatin1String("G"); }
    bool ricevuta() const { return TipoFatturazione != QLatin1String("2"); }
    // The row belongs to the group row g (same service or event and period).
    bool delGruppo(const RigaFPC& g) const {
        return Tipo == g.Tipo && ID == g.ID && FlRinnovo == g.FlRinnovo && DataIni == g.DataIni &&
               DataFin == g.DataFin;
    }
};

namespace TabellaFPC {

inline const QString Nome = QStringLiteral("TmpFPC");

// Drops and creates the work table again, empty.
void Crea(db::Connection& c);
// Writes the rows as new rows of the work table.
void Scrivi(db::Connection& c, const QVector<RigaFPC>& righe);
// The rows of the work table, group rows first (by Tipo, ID), then the document
// rows in the order given by `ordine` (an ORDER BY text of TmpFPC's columns).
QVector<RigaFPC> Leggi(db::Connection& c, const QString& ordine = QStringLiteral("Tipo, ID, Progressivo"));
// Writes back the columns that the checks and the user change, by the row's key.
void Aggiorna(db::Connection& c, const RigaFPC& r);

}  // namespace TabellaFPC
