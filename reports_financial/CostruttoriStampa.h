#pragma once
// The builders of the print windows' reports, one per report number. A builder
// takes the window's options as they stand (a plain value, OpzioniStampa) and
// gives either the print job of its report (LavoroStampa), which the window's
// common tail runs to the viewer or to the builder's PDF file, or a refusal
// whose message the builder has shown, or "done" when it wrote its files
// instead of a preview (exports, PDF modes that write several files).
//
// The registry is filled at start-up by the subsystems that own the numbers
// (the financial reports and the general reports), so that a print window
// dispatches a number without linking the subsystem that builds it.

#include "common/report/LavoroStampa.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>

// The options of a print window as the user set them, by control name
// (numbered names as in the window: "txtDataDal_5").
struct OpzioniStampa {
    int Nome = -1;                       // the report number
    QString didascalia;                  // the window's caption, the report's title
    int Anno = 0;                        // the fiscal year
    std::map<QString, bool> spunte;      // check boxes and option buttons
    std::map<QString, QString> testi;    // texts as typed: dates dd/mm/yyyy, amounts, numbers
    std::map<QString, QVariant> scelte;  // combos (the key of the chosen row), pickers (their value)
    // The public operations of the window (one commitment, one liquidation).
    int NumReg = 0;
    int NumLiq = 0;

    bool spunta(const QString& nome) const;
    QString testo(const QString& nome) const;
    QVariant scelta(const QString& nome) const;
    // A date option (dd/mm/yyyy); invalid when empty or not a date.
    QDate data(const QString& nome) const;
};

enum class ModoCostruttore {
    Anteprima,  // the report to the viewer
    Esporta,    // the work table to a workbook instead of a preview
    Pdf,        // PDF files instead of a preview
};

struct EsitoCostruttore {
    enum class Tipo { Lavoro, Rifiuto, Fatto };
    Tipo tipo = Tipo::Rifiuto;
    LavoroStampa lavoro;
    // A job of the PDF mode: the file it is written to instead of the viewer.
    QString filePdf;

    static EsitoCostruttore Stampa(LavoroStampa l, QString filePdf = {});
    // The options were refused or the build failed: the builder has told the user.
    static EsitoCostruttore Rifiutato();
    // Files written, no viewer.
    static EsitoCostruttore Eseguito();
};

using CostruttoreStampa = std::function<EsitoCostruttore(const OpzioniStampa&, ModoCostruttore)>;

namespace CostruttoriStampa {

// Registers the builder of a report number (a later registration replaces an
// earlier one).
void Registra(int numero, CostruttoreStampa costruttore);
void Rimuovi(int numero);
// Null when no builder of that number is registered in this build.
const CostruttoreStampa* Trova(int numero);

// Registers a builder for the length of a scope (tests).
class InUso {
  public:
    InUso(int numero, CostruttoreStampa costruttore);
    ~InUso();
    InUso(const InUso&) = delete;
    InUso& operator=(const InUso&) = delete;

  private:
    int numero_;
    std::optional<CostruttoreStampa> precedente_;
};

}  // namespace CostruttoriStampa
