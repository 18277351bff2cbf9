/*
 * Builds the prints of payment and collection orders and starts the renumbering of a series. The
 * two plain prints share stampaOrdini, which only turns the window's choices into filters on the
 * table of the order kind. The chronological print first copies the year's orders of the chosen
 * kinds into one work table, then filters that table at print time. The renumberings give no print
 * job and hand the series to the orders engine.
 */
#include "reports_financial/StampeOrdini.h"

#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "orders/claOrdine.h"
#include "reports_financial/ComposizioneStampa.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace StampeOrdini {

namespace {

using C = FiltroStampa::Confronto;

// The series chosen in "Serie", none when no row is selected.
std::optional<int> serie(const OpzioniStampa& o) {
    // No selection is kept apart from a selected 0, since 0 is a value a series can have: the
    // first adds no filter to a print, the second filters on series 0.
    const QVariant v = o.scelta(u"cmbSerie"_s);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}

// The number of the order chosen in one of the two range combos, none when
// no row is selected.
std::optional<int> numero(const OpzioniStampa& o, const QString& combo) {
    const QVariant v = o.scelta(combo);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}

// Reports 22 and 23: the year, then the series, the dates and the numbers
// that are given, each bound optional.
EsitoCostruttore stampaOrdini(const OpzioniStampa& o, const QString& tabella, const QString& layout) {
    // Each bound is a filter of its own, so giving only the start or only the end leaves the other
    // side open. The year is the one filter that doesn't depend on a choice.
    LavoroStampa l;
    l.layout = layout;
    l.filtri.push_back({tabella + u".Anno"_s, o.Anno});
    if (const auto s = serie(o)) l.filtri.push_back({tabella + u".Serie"_s, *s});
    const QDate dal = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataDal_0"_s));
    const QDate al = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataAl_0"_s));
    if (dal.isValid()) l.filtri.push_back({tabella + u".DataReg"_s, dal, C::DaIn});
    if (al.isValid()) l.filtri.push_back({tabella + u".DataReg"_s, al, C::FinoA});
    if (const auto n = numero(o, u"cmbSelezioniDal"_s))
        l.filtri.push_back({tabella + u".NumReg"_s, *n, C::DaIn});
    if (const auto n = numero(o, u"cmbSelezioniAl"_s))
        l.filtri.push_back({tabella + u".NumReg"_s, *n, C::FinoA});
    l.titolo = o.didascalia;
    return EsitoCostruttore::Stampa(std::move(l));
}

// One INSERT ... SELECT per kind of order: the key goes to the kind's columns,
// the other kind's stay empty.
void riempiCronologia(db::Connection& c, const QString& tabella, const QString& colonne, int Anno,
                      bool giroconti) {
    // Serie is read twice: once for the common column on which both kinds are filtered, once for
    // the kind's own key. The names in colonne must therefore come as year, series, number, as in
    // "AnnoM, SerieM, NumRegM". Table and column names become part of the statement text, so they
    // have to be constants of the code.
    QString sql = u"INSERT INTO TmpManRev (Serie, "_s + colonne +
                  u", DataReg) SELECT Serie, Anno, Serie, NumReg, DataReg FROM "_s + tabella +
                  u" WHERE Anno = ?"_s;
    QVariantList valori{Anno};
    // Without the option only the orders not flagged as giroconto are copied. With it the
    // condition is left out, so both sorts are copied and not the giroconti alone.
    if (!giroconti) {
        sql += u" AND FlGiroConto = ?"_s;
        valori << false;
    }
    c.exec(sql, valori);
}

// The reference to the base class lets a temporary claMandato or claReversale be passed whole,
// where a parameter by value would cut it down to claOrdine.
bool rinumera(claOrdine&& ordine, const OpzioniStampa& o) {
    // Series 0 is the series of a body that keeps none.
    return ordine.Rinumera(serie(o).value_or(0));
}

}  // namespace

EsitoCostruttore StampaMandati(const OpzioniStampa& o, ModoCostruttore) {
    return stampaOrdini(o, u"Mandati"_s, NomiLayout::Mandati);
}

EsitoCostruttore StampaReversali(const OpzioniStampa& o, ModoCostruttore) {
    return stampaOrdini(o, u"Reversali"_s, NomiLayout::Reversali);
}

EsitoCostruttore RinumeraMandati(const OpzioniStampa& o, ModoCostruttore) {
    (void)rinumera(claMandato(), o);
    // The result is Eseguito also when Rinumera returns false, because the engine has already told
    // the user the outcome.
    return EsitoCostruttore::Eseguito();
}

EsitoCostruttore RinumeraReversali(const OpzioniStampa& o, ModoCostruttore) {
    (void)rinumera(claReversale(), o);
    return EsitoCostruttore::Eseguito();
}

EsitoCostruttore StampaCronologiaManRev(const OpzioniStampa& o, ModoCostruttore) {
    const bool mandati = o.spunta(u"chkMandati"_s);
    const bool reversali = o.spunta(u"chkReversali"_s);
    // The refusal comes before the database is touched, so the work table stays as it was.
    if (!mandati && !reversali) {
        Seams::prompt().warning(
            u"Attenzione: occorre selezionare almeno uno tra Stampa Mandati e Stampa Reversali"_s);
        return EsitoCostruttore::Rifiutato();
    }
    db::Connection& c = *Globale::Run().cnAzienda;
    // The table has to be ready before the two inserts, which both add their rows to it.
    db::creaTabellaLavoro(c, u"TmpManRev"_s);
    const bool giroconti = o.spunta(u"chkGiroConto"_s);
    if (mandati) riempiCronologia(c, u"Mandati"_s, u"AnnoM, SerieM, NumRegM"_s, o.Anno, giroconti);
    if (reversali) riempiCronologia(c, u"Reversali"_s, u"AnnoR, SerieR, NumRegR"_s, o.Anno, giroconti);

    LavoroStampa l;
    l.layout = NomiLayout::CronologiaManRev;
    const QDate dal = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataDal_7"_s));
    const QDate al = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataAl_8"_s));
    // The work table holds the whole year. Dates and series narrow only what is printed, through
    // the common columns DataReg and Serie, so one filter covers both kinds of order.
    if (dal.isValid()) l.filtri.push_back({u"TmpManRev.DataReg"_s, dal, C::DaIn});
    if (al.isValid()) l.filtri.push_back({u"TmpManRev.DataReg"_s, al, C::FinoA});
    if (const auto s = serie(o)) l.filtri.push_back({u"TmpManRev.Serie"_s, *s});
    if (!o.spunta(u"chkPagina"_s)) {
        // The formula text is a pair of quotes, an expression that gives empty text, so neither
        // the page count nor the print date appears.
        l.formule[u"PaginaDiPagine"_s] = u"\"\""_s;
        l.formule[u"DataDiStampa"_s] = u"\"\""_s;
    }
    ComposizioneStampa::FormuleComuni(l, o.Anno);
    l.titolo = o.didascalia;
    return EsitoCostruttore::Stampa(std::move(l));
}

void Registra() {
    CostruttoriStampa::Registra(kMandati, &StampaMandati);
    CostruttoriStampa::Registra(kReversali, &StampaReversali);
    CostruttoriStampa::Registra(kRinumeraMandati, &RinumeraMandati);
    CostruttoriStampa::Registra(kRinumeraReversali, &RinumeraReversali);
    CostruttoriStampa::Registra(kCronologia, &StampaCronologiaManRev);
}

}  // namespace StampeOrdini
