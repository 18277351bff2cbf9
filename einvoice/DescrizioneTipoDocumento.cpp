#include "einvoice/DescrizioneTipoDocumento.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace Condivisa {

QString DescrizioneTipoDocumento(const QString& codice) {
    static const std::array<std::pair<QString, QString>, 20> tipi{{
        {u"TD01"_s, u"Fattura"_s},
        {u"TD02"_s, u"Acconto/anticipo su fattura"_s},
        {u"TD03"_s, u"Acconto/anticipo su parcella"_s},
        {u"TD04"_s, u"Nota di credito"_s},
        {u"TD05"_s, u"Nota di debito"_s},
        {u"TD06"_s, u"Parcella"_s},
        {u"TD16"_s, u"Integrazione fattura reverse charge interno"_s},
        {u"TD17"_s, u"Integrazione/autofattura per acquisto servizi dall\u2019estero"_s},
        {u"TD18"_s, u"Integrazione per acquisto di beni intracomunitari"_s},
        {u"TD19"_s, u"Integrazione/autofattura per acquisto di beni ex art.17 c.2 DPR 633/72"_s},
        {u"TD20"_s,
         u"Da \u201cautofattura\u201d ad \u201cautofattura per regolarizzazione e integrazione delle fatture "
         u"(ex art.6 c.8 d.lgs. 471/97  o  art.46 c.5 D.L. 331/93)\u201d"_s},
        {u"TD21"_s, u"Autofattura per splafonamento"_s},
        {u"TD22"_s, u"Estrazione beni da Deposito IVA"_s},
        {u"TD23"_s, u"Estrazione beni da Deposito IVA con versamento dell\u2019IVA"_s},
        {u"TD24"_s, u"Fattura differita di cui all\u2019art. 21, comma 4, lett. a)"_s},
        {u"TD25"_s, u"Fattura differita di cui all\u2019art. 21, comma 4, terzo periodo lett. b)"_s},
        {u"TD26"_s, u"Cessione di beni ammortizzabili e per passaggi interni (ex art.36 DPR 633/72)"_s},
        {u"TD27"_s, u"Fattura per autoconsumo o per cessioni gratuite senza rivalsa"_s},
        {u"TD28"_s, u"Acquisti da San Marino con IVA (fattura cartacea)"_s},
        {u"TD29"_s, u"Comunicazione per omessa o irregolare fatturazione"_s},
    }};
    for (const auto& [c, d] : tipi)
        if (c == codice) return d;
    return u"***"_s;
}

}  // namespace Condivisa
