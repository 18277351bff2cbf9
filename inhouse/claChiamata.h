#pragma once
// The help-desk call ledger: one entry of Chiamate (a telephone call logged by the
// exchange, or a work report entered by hand, Direzione "R") with the customers
// linked to it (ChiamateCliFor) and its contents (ChiamateContenuti). This record
// is the only writer of the three tables for the ledger: it loads an entry, checks
// it and saves it in one transaction. The ledger's search statements and the
// duration text live here too, so the window only shows and forwards.

#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace Telefonate {

// Seconds as " H:MM:SS" with the separator given; empty for 0 or less
// (3725 -> " 1:02:05").
QString FormattaDurata(qint64 secondi, const QString& separatore = QStringLiteral(":"));

// The ledger's search fields. Codes of -1 (or empty texts) are not chosen.
struct Filtro {
    QDate Dal, Al;  // "Dalla Data", "alla Data" (invalid = not given)
    int Operatore = -1;
    int Interno = -1;
    qint32 CliFor = -1;
    QString Categoria;
    QString Stato;
    QString Motivo;
    QString Telefono;
    bool IncludiInterni = false;     // "Includi le chiamate fra interni"
    bool IncludiRapportini = false;  // "Includi i rapportini"
};

// " WHERE ..." with its bound values: "alla Data" takes its whole day.
db::Istruzione Condizioni(const db::Connection& c, const Filtro& f);
// The list's order: by date (newest first when a customer is chosen), then number.
QString Ordine(const Filtro& f);
// The list of the search: every column of Chiamate, by date (newest first when a
// customer is chosen), then by number.
db::Istruzione Elenco(const db::Connection& c, const Filtro& f);
// The total duration of the entries the search finds, in seconds.
qint64 TotaleDurata(db::Connection& c, const Filtro& f);
// "Trovate N registrazioni", with " - Durata: H:MM:SS" when the total is above 0.
QString Didascalia(int righe, qint64 totale);

// The texts the print's heading shows for the chosen filters.
struct TestiFiltro {
    QString CliFor, Categoria, Operatore, Interno, Stato;
};
// The print "Chiamate" of the search: its selection as typed filters, the heading
// ("Head") naming each filter, and no customer column when a customer is chosen.
LavoroStampa Stampa(const Filtro& f, const TestiFiltro& testi, const QString& titolo);

// The operator whose name contains the user name's part after its first "." (the
// whole name when it has none); none when no operator matches.
std::optional<int> OperatoreUtente(db::Connection& c, const QString& nomeUtente);

}  // namespace Telefonate

class claChiamata {
  public:
    qint32 Chiamata = 0;  // 0: a new work report, numbered by Salva
    qint32 Progressivo = 0;
    QString Direzione;     // "I", "U", "R"
    QDateTime DataOraReg;  // a report: its date at 00:00
    qint32 Durata = 0;     // seconds
    QVariant Operatore;    // byte code or null
    QVariant LineaInterna;
    qint32 LineaEsterna = 0;
    QString Telefono;
    QString Stato;  // "I", "S", "R", "C" or empty (stored as null)
    QString Motivo, Esito;
    QVariant Interno;
    // Every customer linked, in the ledger's order: the first is the main customer,
    // the second the second one; links beyond are kept as they are.
    QVector<qint32> CliFor;
    QStringList Contenuti;  // content codes

    bool Rapportino() const { return Direzione == QStringLiteral("R"); }
    // A new work report dated that day: state "I", the operator given.
    static claChiamata NuovoRapportino(const QDate& data, const QVariant& operatore, qint32 cliFor);

    enum class EsitoCerca { Trovato, NonTrovato };
    [[nodiscard]] EsitoCerca Cerca(db::Connection& c, qint32 numero);

    // The first message that refuses the save (in the ledger's order), empty when
    // it may be saved.
    QString Controlla() const;
    // Writes the entry, its customers and its contents in one transaction; a new
    // report takes the highest number + 1 read inside it. Throws on a database
    // error, with nothing written.
    void Salva(db::Connection& c);
};
