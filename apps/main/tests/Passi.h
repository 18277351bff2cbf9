#pragma once
// The steps of a keyboard-driven day, named in the output as each starts
// ("[ PASSO ]") and ends ("[ OK ]", or "[ ERRORE ]" when the step added a
// failure), taken in the order of their list.

#include "apps/main/tests/Utente.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <iostream>
#include <string>

namespace giornata {

struct Passi {
    const QStringList& nomi;
    int corrente = -1, chiuso = -1, erroriPrima = 0;

    // Names the next step; the step before is done.
    void inizia(const QString& passo) {
        chiudi();
        const int i = nomi.indexOf(passo);
        richiedi(i > corrente, QStringLiteral("passo fuori ordine: ") + passo);
        corrente = i;
        erroriPrima = falliti();
        std::cout << "[ PASSO    ] " << nome(i) << std::endl;
    }
    std::string nome(int i) const {
        return QStringLiteral("%1 %2").arg(i + 1, 2, 10, QChar(u'0')).arg(nomi.value(i)).toStdString();
    }
    void chiudi() {
        if (corrente < 0 || chiuso == corrente) return;
        chiuso = corrente;
        const bool errori = ::testing::Test::HasFailure() && falliti() > erroriPrima;
        std::cout << (errori ? "[   ERRORE ] " : "[       OK ] ") << nome(corrente) << std::endl;
    }

  private:
    static int falliti() {
        return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    }
};

}  // namespace giornata
