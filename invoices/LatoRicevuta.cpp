/*
 * Holds the two constant descriptions of sales documents and turns a stored type letter into the
 * kind that selects one of them.
 */
#include "invoices/LatoRicevuta.h"

using namespace Qt::StringLiterals;

const DescrizioneLatoRicevuta& DatiLatoRicevuta(LatoRicevuta lato) {
    // The values are positional, so they must follow the field order of the struct.
    static const DescrizioneLatoRicevuta fatture{
        LatoRicevuta::Fatture,
        {u"F"_s, u"N"_s},
        true,
        u"Attenzione: Numero di Registrazione già inserita!"_s,
        u"Attenzione, la riga contiene errori:\n"_s,
        QString(),
        u"\n"_s,
        false,
        true,
    };
    static const DescrizioneLatoRicevuta ricevute{
        LatoRicevuta::Ricevute,
        {u"R"_s, u"P"_s},
        false,
        u"Attenzione: Ricevuta già esistente!"_s,
        u"Attenzione, la riga contiene errori:\r\n"_s,
        u" "_s,
        u"\r\n"_s,
        true,
        false,
    };
    return lato == LatoRicevuta::Fatture ? fatture : ricevute;
}

LatoRicevuta LatoDelTipo(const QString& tipo) {
    // An empty or unknown letter counts as an invoice.
    return tipo == u"R" || tipo == u"P" ? LatoRicevuta::Ricevute : LatoRicevuta::Fatture;
}
