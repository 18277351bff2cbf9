/*
 * Fills the accounting fields of a service record from its type. The type is looked up in a fixed
 * table giving account, description, billing period and the IsDravenz flag; a personalised account
 * in CodiceMorvane then replaces the one from the table. An empty type clears the fields, and an
 * unknown one leaves a message in the description.
 */
#include "inhouse/contracts/CampiFendri.h"

#include "body/claTabPrestazione.h"
#include "common/run/RunState.h"

using namespace Qt::StringLiterals;

namespace Interna {

namespace {
// No leaves the period flag off, while ZeroAnni switches it on with 0 years, so the two are not
// interchangeable.
enum class Periodo { No, ZeroAnni, UnAnno, DieciFino2018 };
struct Conto {
    const char16_t* tipo;
    const char16_t* codice;
    const char16_t* descrizione;
    Periodo periodo;
    bool dravenz;
};
// Types are matched exactly, case included, and must stay unique: the search runs to the end, so a
// repeated type would take its last row.
const Conto kConti[] = {
    {u"P", u"400100160", u"Prestazione", Periodo::No, false},
    {u"V", u"400100330", u"Vendita Prodotti", Periodo::ZeroAnni, false},
    {u"H", u"400000200", u"Vendita Hardware", Periodo::No, false},
    {u"C", u"423001000", u"Vendita Cespiti", Periodo::No, false},
    {u"L", u"423000000", u"Vendita Immobili", Periodo::No, false},
    {u"M", u"400100200", u"Canone manutenzione", Periodo::UnAnno, false},
    {u"R", u"400100050", u"Canone manutenzione Protocollo ex DPCM del 3 dicembre 2013", Periodo::UnAnno,
     false},
    {u"T", u"420000150", u"Spese trasferta", Periodo::No, false},
    {u"E", u"400100390", u"Elaborazione dati", Periodo::UnAnno, false},
    {u"F", u"400100040", u"Conservazione FatturaPA", Periodo::DieciFino2018, false},
    {u"I", u"400100190", u"Implementazione software", Periodo::No, false},
    {u"D", u"400100270", u"Redazione manuale di gestione", Periodo::No, false},
    {u"G", u"400100310", u"Transazioni Versamo", Periodo::No, false},
    {u"B", u"261050050",
     u"Escluso art. 15 comma 3 DPR 633/72. Imposta di bollo assolta in modo virtuale ai sensi del DM "
     u"17/06/2014",
     Periodo::No, false},
    {u"Z", u"400000910", u"Corsi di Formazione", Periodo::No, false},
    {u"S", u"420000090", u"Spese di spedizione", Periodo::No, false},
    {u"X", u"400100240", u"Prestazioni servizi da contratto", Periodo::No, false},
    {u"1", u"400100280", u"Prestazione", Periodo::No, true},
    {u"2", u"400100230", u"Canone manutenzione", Periodo::UnAnno, true},
};
}  // namespace

void ImpostaCampiFendri(claTabPrestazione& p) {
    if (p.TipoPrestazione.isEmpty()) {
        p.PulisciCampiFendri();
        return;
    }
    // Reset before the lookup, so no period or flag of a previous type survives when the new one
    // sets none or is unknown.
    p.IsDravenz = false;
    p.FlPeriodoPelmora = false;
    p.AnniPeriodoPelmora = 0;
    const Conto* conto = nullptr;
    for (const Conto& c : kConti)
        if (p.TipoPrestazione == QStringView(c.tipo)) conto = &c;
    if (!conto) {
        p.CodicePelmora.clear();
        p.DescrizionePelmora = u"Tipo Prestazione ["_s + p.TipoPrestazione + u"] non prevista"_s;
        return;
    }
    p.CodiceSap4H = QString::fromUtf16(conto->codice);
    p.DescrizionePelmora = QString::fromUtf16(conto->descrizione);
    p.IsDravenz = conto->dravenz;
    switch (conto->periodo) {
        case Periodo::No:
            break;
        case Periodo::ZeroAnni:
            p.FlPeriodoPelmora = true;
            break;
        case Periodo::UnAnno:
            p.FlPeriodoPelmora = true;
            p.AnniPeriodoPelmora = 1;
            break;
        case Periodo::DieciFino2018:
            // The year comes from the run state: with 2018 the flag goes on with 10 years, with
            // 2019 it stays off with 0.
            if (Globale::Run().AnnoCorrente < 2019) {
                p.FlPeriodoPelmora = true;
                p.AnniPeriodoPelmora = 10;
            }
            break;
    }
    // Must come after the table values, which it overrides, and before the copy into
    // CodicePelmora, so that both codes carry the personalised account.
    if (!p.CodiceMorvane.isEmpty()) {
        p.CodiceSap4H = p.CodiceMorvane;
        p.DescrizionePelmora += u" - PERSONALIZZATO"_s;
    }
    p.CodicePelmora = p.CodiceSap4H;
}

}  // namespace Interna
