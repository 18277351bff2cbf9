#pragma once
// What the imports from workbooks share: the cells of a sheet read as text,
// amount or date, the recognition of blank rows, and the match of a sheet's
// party against the registry (by fiscal code, or by name when it has none).

#include "common/excel/LettoreExcel.h"
#include "common/run/Seams.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace FoglioImport {

// The main window's progress bar over a loop of `passi` steps, serving the
// event loop at each step; hidden when the loop ends, however it ends.
class Avanzamento {
  public:
    explicit Avanzamento(qsizetype passi) : passi_(passi) {}
    ~Avanzamento() { Seams::progress().setPercent(-1); }
    Avanzamento(const Avanzamento&) = delete;
    Avanzamento& operator=(const Avanzamento&) = delete;
    void passo(qsizetype i) {
        Seams::progress().setPercent(passi_ > 0 ? int(i * 100 / passi_) : 0);
        Seams::progress().keepAlive();
    }

  private:
    qsizetype passi_;
};

// The first sheet of a workbook; nullopt with the reason in Errore when the file
// cannot be read or has no sheet.
std::optional<FoglioExcel> PrimoFoglio(const QString& file, QString& Errore);

// A cell as trimmed text; a whole number without decimals.
QString Testo(const CellaExcel& c);
// A cell as an amount: a number as it is, a text as an Italian amount (0 when not
// a number); an empty cell is 0.
Amount Importo(const CellaExcel& c);
// The cell is empty, a number, or a text that reads as an amount ("€ 1.234,56").
bool ImportoValido(const CellaExcel& c);
// The date of a date cell; invalid for any other.
QDate Data(const CellaExcel& c);
// Every cell of the row empty after trimming.
bool RigaVuota(const FoglioExcel& f, int riga);
// A header against a rule: equal (case ignored) or, with "*" in the pattern, like it.
bool Intestazione(const QString& intestazione, const QString& regola);

// The registry's party for a sheet row.
struct Corrispondenza {
    int Codice = -1;  // -1: a party to be created
    QString RagSoc;   // the name of the last candidate read
    bool FlNew = true;
    bool NomeDiverso = false;  // found, but the names differ (the row is marked new)
};
// Candidates by fiscal code trimmed and upper-cased, or (when the code is empty
// and PerNome) by name; the first of exactly the same name, else the last read;
// names that still differ in their letters and digits mark the row new.
Corrispondenza CercaParte(db::Connection& c, const QString& codiceFiscale, const QString& denominazione,
                          bool perNome);
// The party found set on a sheet row (its code, name and whether it is new), and
// the warning of a name that differs from the registry's added to the row's.
template <class Riga>
void ImpostaParte(Riga& w, const Corrispondenza& m, QString& avvisi) {
    w.Codice = m.Codice;
    w.RagSoc = m.RagSoc;
    w.FlNew = m.FlNew;
    if (m.NomeDiverso)
        avvisi +=
            QStringLiteral("La denominazione non corrisponde all'anagrafica trovata in contabilità\r\n");
}
// The first candidate alone, names not compared; Codice -1 when none.
int PrimaParte(db::Connection& c, const QString& codiceFiscale, const QString& denominazione, bool perNome);

}  // namespace FoglioImport
