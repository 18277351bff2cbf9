#pragma once
// The activity box of the PagoPA window for the tests: the text it was given
// and how often its tab was asked to show and to be selected.

#include "pagopa/LogPagoPA.h"

#include <QString>

namespace prova {

struct AttivitaDiProva : PagoPA::AttivitaLog {
    QString testo;
    int mostrata = 0, selezionata = 0;
    qsizetype lunghezza() const override { return testo.size(); }
    void svuota() override { testo.clear(); }
    void aggiungi(const QString& t) override { testo += t; }
    void mostraScheda(bool seleziona) override {
        ++mostrata;
        if (seleziona) ++selezionata;
    }
};

}  // namespace prova
