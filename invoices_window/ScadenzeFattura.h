#pragma once
// The instalment text of a document: one line per instalment its payment terms
// give ("Rata Nr 1 Rim.Diretta € 1.220,00 15/03/2024"), on the VAT the customer
// pays (net of split payment).

#include "common/values/Amount.h"

#include <QDate>
#include <QString>

namespace ScadenzeFattura {

// Empty without a date or a payment code, and for terms already paid.
QString Testo(const QString& codPag, const QDate& data, const Amount& imponibile, const Amount& iva,
              const Amount& ivaSP);

}  // namespace ScadenzeFattura
