/*
 * Runs the economic account search and keeps its answer. Cerca packs the public fields into a map,
 * hands it to the search window and writes the chosen account back into the same fields, so one
 * choice shapes the next search. Without a choice everything is cleared, filters included.
 */
#include "charts/ucoPdcEP.h"

#include "common/run/Seams.h"
#include "common/widgets/DescrizioniConti.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

ucoPdcEP::ucoPdcEP(QWidget* parent) : CampoRicerca(u"txtPdcEP"_s, u"cmbPdcEP"_s, parent) {
    setObjectName(u"ucoPdcEP"_s);
    // Tied to the box itself, so Change also comes from Text, Clear and a choice when they alter
    // the text.
    connect(casella(), &QLineEdit::textChanged, this, &ucoPdcEP::Change);
}

void ucoPdcEP::Clear() {
    pulisciTesto();
    Mastro = Conto = Partita = 0;
    Titolo = Categoria = Capitolo = Voce = 0;
    Tipo.clear();
    TipoF.clear();
    Flag.clear();
    FlagCF.clear();
    SqlWhereAgg.clear();
    SqlWhereAggValori.clear();
    FlIva = FlCassa = FlMovFin = FlMovRes = FlMovCdC = false;
}

void ucoPdcEP::Text(const QString& testo) {
    casella()->setText(testo);
    casella()->setReadOnly(!testo.isEmpty());
}

QString ucoPdcEP::Codice() const {
    return u"%1.%2.%3"_s.arg(Mastro).arg(Conto).arg(Partita);
}

void ucoPdcEP::Cerca() {
    QVariantMap a{{u"Tipo"_s, Tipo},
                  {u"Flag"_s, Flag},
                  {u"FlagCF"_s, FlagCF},
                  {u"FlCassa"_s, FlCassa},
                  {u"FlMovFin"_s, FlMovFin},
                  {u"FlMovRes"_s, FlMovRes},
                  {u"FlMovCdC"_s, FlMovCdC},
                  {u"SqlWhereAgg"_s, SqlWhereAgg},
                  {u"SqlWhereAggValori"_s, SqlWhereAggValori},
                  {u"FlagIVA"_s, FlIva ? u"Vero"_s : u"Falso"_s}};
    // With Partita 0 the text is what the user typed; otherwise it is the chosen account's label,
    // which would match nothing useful as a search.
    if (Partita == 0 && !Text().isEmpty()) a.insert(u"Ricerca"_s, Text());
    a.insert(u"HelpTipo"_s, u"PdcEP"_s);
    const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, a);
    const int partita = s ? s->value(u"Partita"_s).toInt() : 0;
    // No choice and an answer without a Partita are treated alike; below this line s holds a
    // value.
    if (partita == 0) return Clear();
    const auto numero = [&](const QString& campo) { return s->value(campo).toInt(); };
    Mastro = numero(u"Mastro"_s);
    Conto = numero(u"Conto"_s);
    Partita = partita;
    // The answer's Tipo describes the financial account. The filter Tipo is left as the host set
    // it.
    TipoF = s->value(u"Tipo"_s).toString();
    Titolo = numero(u"Titolo"_s);
    Categoria = numero(u"Categoria"_s);
    Capitolo = numero(u"Capitolo"_s);
    Voce = numero(u"Voce"_s);
    Flag = s->value(u"Flag"_s).toString();
    FlagCF = s->value(u"FlagCF"_s).toString();
    FlCassa = s->value(u"FlCassa"_s).toBool();
    FlMovFin = s->value(u"FlMovFin"_s).toBool();
    FlMovRes = s->value(u"FlMovRes"_s).toBool();
    FlMovCdC = s->value(u"FlMovCdC"_s).toBool();
    // Codice reads Mastro, Conto and Partita, so they must be set by now: 60, 1 and 2 give "60.1.2
    // - Cancelleria".
    mostraScelta(u"%1 - %2"_s.arg(Codice(), s->value(u"Descrizione"_s).toString()));
}
