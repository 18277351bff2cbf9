/*
 * Converts dates to and from stored day numbers, 0 standing for the null date.
 */
#include "journal/claPNTesta.h"

#include "journal/ControlliPN.h"

namespace {
// Day 0 of the stored day numbers.
const QDate kGiornoZero(1899, 12, 30);
}  // namespace

QDate claPNTesta::DaGiorno(int giorno) {
    return giorno == 0 ? QDate() : kGiornoZero.addDays(giorno);
}

// 1 January 1900 gives 2; day zero itself gives 0 and reads back as null.
int claPNTesta::Giorno(const QDate& data) {
    return data.isValid() ? int(kGiornoZero.daysTo(data)) : 0;
}

int claPNTesta::MaxNumDoc(int CliFor, int Anno) {
    return ControlliPN::MaxNumDoc(CliFor, Anno);
}
