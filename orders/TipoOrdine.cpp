/*
 * Holds the two fixed descriptions from which the order classes build their SQL and messages, and
 * picks one by kind. Both are built at the first call and last until the program ends, so records
 * may keep a reference to them.
 */
#include "orders/TipoOrdine.h"

using namespace Qt::StringLiterals;

const DescrizioneOrdine& DatiOrdine(TipoOrdine tipo) {
    // The values are matched to the fields of DescrizioneOrdine by position alone. Nearly all are
    // QString, so two swapped lines would still compile and put a wrong column into the SQL: a
    // change of field order must be made here in both lists.
    static const DescrizioneOrdine mandati{
        TipoOrdine::Mandato,
        u"M"_s,
        u"Mandati"_s,
        u"MandatiRighe"_s,
        u"Mandati"_s,
        u"Accertamento"_s,
        u"AnnoM"_s,
        u"SerieM"_s,
        u"Mandato"_s,
        true,
        u"numero di Mandato esistente"_s,
        u"il numero di Mandato non è in sequenza col precedente"_s,
        u"la data del Mandato non è in sequenza con il precedente"_s,
        u"il numero di Mandato non è in sequenza col successivo"_s,
        u"la data del Mandato non è in sequenza con il successivo"_s,
        u"La data del Mandato è precedente ai Mandati già emessi"_s,
        u"nel mandato"_s,
        u"La data del Mandato"_s,
        u"Controllo impegni: la data del Mandato"_s,
    };
    static const DescrizioneOrdine reversali{
        TipoOrdine::Reversale,
        u"R"_s,
        u"Reversali"_s,
        u"ReversaliRighe"_s,
        u"Reversali"_s,
        u"Impegno"_s,
        u"AnnoR"_s,
        u"SerieR"_s,
        u"Reversale"_s,
        false,
        u"numero di Reversale esistente"_s,
        u"il numero di Reversale non è in sequenza col precedente"_s,
        u"la data della Reversale non è in sequenza con la precedente"_s,
        u"il numero di Reversale non è in sequenza col successivo"_s,
        u"la data della Reversale non è in sequenza con la successiva"_s,
        u"La data della Reversale è precedente alle Reversali già emesse"_s,
        u"nelle reversali"_s,
        u"La data della Reversale"_s,
        u"Controllo accertamenti: la data della Reversale"_s,
    };
    return tipo == TipoOrdine::Mandato ? mandati : reversali;
}

TipoOrdine TipoDaSigla(const QString& sigla) {
    return sigla == u"M"_s ? TipoOrdine::Mandato : TipoOrdine::Reversale;
}
