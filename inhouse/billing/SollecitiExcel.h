#pragma once
// The import of the unpaid invoices that the vendor's ERP exports as a
// workbook: each listed invoice of Ricevute is marked as a payment reminder to
// send, with the amount still due. The sheet is read and checked first, the
// user's last answer taken with no transaction open, and the marks then written
// in one transaction.

#include "common/values/Amount.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>
#include <tuple>

struct FoglioExcel;
namespace db {
class Connection;
}

namespace Interna {

class ImportazioneSolleciti {
  public:
    explicit ImportazioneSolleciti(db::Connection& c) : c_(c) {}

    // What the checking of a sheet gives.
    struct Lettura {
        QString mancanti;  // the lines of the required columns not found
        QString errori;    // "Riga n: message" lines
        // The invoices found (year, register, number) with the amount of their last row.
        QMap<std::tuple<int, int, int>, Amount> fatture;
        int contati = 0;  // rows whose invoice was found
    };
    Lettura Leggi(const FoglioExcel& foglio);
    // Marks the invoices at `ora`, in one transaction.
    void Scrivi(const Lettura& l, const QDateTime& ora);

    // The whole import as the toolbar runs it: the questions on the reminders
    // already pending, the file, the checks and the marks. `mostraErrori` shows
    // the text of the errors found (the text window). Gives the reminders marked.
    int ImportaSolleciti(const std::function<void(const QString&)>& mostraErrori);

    // The customer code of an ERP code (its last four characters), 0 when none;
    // the invoice number of a position text, nullopt without a marker.
    static int CodiceCliente(const QString& testo);
    static std::optional<int> NumeroFattura(const QString& testo);

  private:
    db::Connection& c_;
};

}  // namespace Interna
