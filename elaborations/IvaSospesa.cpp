/*
 * Lists the entries with suspended VAT for a grid and for a print, and writes the chargeability
 * date edited in that grid. The same filter structure feeds the SQL search and the report filters,
 * and both turn a period index into months through MesiPeriodo. An edited row goes from the grid's
 * writer to SalvaDataIvaSospesa, which hands it to claPN together with the date read earlier.
 * Checking the typed text and asking about settled periods are separate steps that the writer does
 * not perform, so the caller has to run them before the row is saved.
 */
#include "elaborations/IvaSospesa.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/grid/GridSource.h"
#include "common/report/LavoroStampa.h"
#include "common/report/NomiLayout.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Valori.h"
#include "journal/ControlliPN.h"
#include "journal/claPN.h"

using namespace Qt::StringLiterals;

namespace {

// Names the column in the grid and in both maps given to the writer, so it must match the column
// name in the search's SELECT.
const QString kData = u"DataIvaSospesa"_s;

// The rows' only write: the chargeability date, by the entry's key, when the
// stored date is still the one read (the optimistic key gives it).
class ScritturaDataIvaSospesa : public GridWriter {
  public:
    // The band turns adding and deleting off; a call that still arrives is refused with an
    // exception instead of being ignored.
    qint64 insert(db::Connection&, const QString&, const QVariantMap&, const QString&) override {
        throw InfrastructureError(u"La banda non è aggiornabile"_s);
    }
    void update(db::Connection& c, const QString&, const QVariantMap& chiavi,
                const QVariantMap& valori) override {
        // The names as the database gives them (the server folds them to lower case).
        const auto valore = [](const QVariantMap& m, const QString& k) -> std::optional<QVariant> {
            for (auto i = m.cbegin(); i != m.cend(); ++i)
                if (i.key().compare(k, Qt::CaseInsensitive) == 0) return i.value();
            // No value means that the column is absent, which differs from a column present with a
            // null value.
            return std::nullopt;
        };
        const std::optional<QVariant> data = valore(valori, kData);
        // Without the date among the changed values there is nothing to write. A null date does
        // get through, because it clears the stored one.
        if (!data) return;
        // The new date comes from the changed values, the old one from the keys. A false result
        // means that no row matched, and it becomes an exception so that the grid does not take
        // the edit as saved.
        if (!IvaSospesa::SalvaDataIvaSospesa(c, valore(chiavi, u"Anno"_s).value_or(0).toInt(),
                                             valore(chiavi, u"NumReg"_s).value_or(0).toInt(), data->toDate(),
                                             valore(chiavi, kData).value_or(QVariant()).toDate()))
            throw InfrastructureError(GridSource::recordNonPresente());
    }
    void remove(db::Connection&, const QString&, const QVariantMap&) override {
        throw InfrastructureError(u"La banda non è aggiornabile"_s);
    }
};

QVector<GridColumn> colonne() {
    return {
        GridColumn(u"Anno"_s, QString(), 6).intero().readOnly().position(0),
        GridColumn(u"NumReg"_s, u"Num. Reg."_s, 8).intero().readOnly().appearance(u"Grassetto"_s).position(1),
        GridColumn(u"RegIVA"_s, u"Registro IVA"_s, 20).readOnly().valueList(u"TabIvaReg"_s).position(2),
        GridColumn(u"CliFor"_s, u"Cliente"_s, 30).readOnly().valueList(u"CliFor"_s).position(3),
        GridColumn(u"DataReg"_s, u"Data Registraz."_s, 10).data().readOnly().position(4),
        GridColumn(u"NumProt"_s, u"Num. Fatt."_s, 8).intero().readOnly().position(5),
        GridColumn(u"DataProt"_s, u"Data Fatt."_s, 10).data().readOnly().position(6),
        GridColumn(u"TotDoc"_s, u"Importo Doc."_s, 15)
            .importo()
            .readOnly()
            .appearance(u"Grassetto"_s)
            .position(7),
        GridColumn(u"TotIVA"_s, u"Importo IVA"_s, 15)
            .importo()
            .readOnly()
            .appearance(u"Grassetto"_s)
            .position(8),
        GridColumn(kData, u"Data Inc./Pag."_s, 12).data().position(9),
    };
}

}  // namespace

namespace IvaSospesa {

// Months count from 1 and indexes from 0. With "M", index 2 gives {3, 3}; with "T", index 2 gives
// {7, 9}. An index out of range, such as -1 or a quarter of 4, or another GestIVA, gives {0, 0},
// which callers take as no filter.
std::pair<int, int> MesiPeriodo(const QString& GestIVA, int indice) {
    if (GestIVA == u"M"_s && indice >= 0 && indice < 12) return {indice + 1, indice + 1};
    if (GestIVA == u"T"_s && indice >= 0 && indice < 4) return {indice * 3 + 1, indice * 3 + 3};
    return {0, 0};
}

// Each condition with a placeholder appends its values at once, because the binds are matched by
// position. Party 12, register 3 and the second quarter for DataReg give the binds 12, 3, 4, 6.
Ricerca RicercaIvaSospesa(const FiltriIvaSospesa& f) {
    const Dialect& d = Globale::ConnessioneEnte().dialect();
    Ricerca r;
    // A flag is stored 0 or 1 (-1 read as yes): the two values of "yes" read
    // through the index of the flagged entries, however many entries the years
    // hold; the register's test is not one an index of the years could take.
    r.select =
        u"SELECT Anno, NumReg, RegIVA, CliFor, DataReg, NumProt, DataProt, TotDoc, TotIVA, DataIvaSospesa "
        u"FROM PrimaNotaTesta WHERE FlIvaSospesa IN (1, -1) AND COALESCE(RegIVA, 0) > 0"_s;
    // Combined with periodoInc this finds nothing, since an empty date has no month to compare.
    if (f.soloDaIncassare) r.select += u" AND DataIvaSospesa IS NULL"_s;
    if (f.CliFor != 0) {
        r.select += u" AND CliFor = ?"_s;
        r.binds << f.CliFor;
    }
    if (f.RegIVA != 0) {
        r.select += u" AND RegIVA = ?"_s;
        r.binds << f.RegIVA;
    }
    const auto periodo = [&](const QString& colonna, int indice) {
        const auto [primo, ultimo] = MesiPeriodo(f.GestIVA, indice);
        if (primo == 0) return;
        // The month expression comes from the dialect, as databases write it differently. A null
        // date makes the comparison unknown, so undated entries drop out when a period is set.
        r.select += u" AND "_s + d.month(colonna) + u" >= ? AND "_s + d.month(colonna) + u" <= ?"_s;
        r.binds << primo << ultimo;
    };
    periodo(u"DataReg"_s, f.periodoReg);
    periodo(u"DataIvaSospesa"_s, f.periodoInc);
    return r;
}

GridBand BandaIvaSospesa(const FiltriIvaSospesa& filtri) {
    const Ricerca r = RicercaIvaSospesa(filtri);
    GridBand b;
    b.key = u"PrimaNotaTesta"_s;
    b.select = r.select;
    b.binds = r.binds;
    // Entries of the same day are ordered by their key, which keeps the list in a fixed order.
    b.orderBy = u"DataReg, Anno, NumReg"_s;
    b.table = u"PrimaNotaTesta"_s;
    b.keyColumns = {u"Anno"_s, u"NumReg"_s};
    b.columns = colonne();
    b.allowAdd = b.allowDelete = false;
    // Makes the date as read travel with the row's keys; the writer needs it to notice a change
    // made by someone else.
    b.optimistic = true;
    b.writer = std::make_shared<ScritturaDataIvaSospesa>();
    return b;
}

LavoroStampa LavoroIvaSospesa(const FiltriIvaSospesa& f) {
    LavoroStampa l;
    l.layout = NomiLayout::ElencoIvaSospesa;
    l.titolo = u"Elenco fatture con IVA in sospensione"_s;
    l.didascalia = l.titolo;
    l.formule[u"RagSoc"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
    using C = FiltroStampa::Confronto;
    l.filtri.push_back({u"PrimaNotaTesta.RegIVA"_s, 0, C::Diverso});
    l.filtri.push_back({u"PrimaNotaTesta.FlIvaSospesa"_s, true, C::Uguale});
    // The print is tied to the current year, whereas the search has no condition on Anno.
    l.filtri.push_back({u"PrimaNotaTesta.Anno"_s, Globale::Run().AnnoCorrente, C::Uguale});
    if (f.soloDaIncassare) l.filtri.push_back({u"PrimaNotaTesta.DataIvaSospesa"_s, {}, C::Vuoto});
    if (f.CliFor != 0) l.filtri.push_back({u"PrimaNotaTesta.CliFor"_s, f.CliFor, C::Uguale});
    if (f.RegIVA != 0) l.filtri.push_back({u"PrimaNotaTesta.RegIVA"_s, f.RegIVA, C::Uguale});
    // Adds the lower and upper month bounds on a report formula; the second quarter gives from 4
    // and up to 6.
    const auto periodo = [&](const QString& formula, int indice) {
        const auto [primo, ultimo] = MesiPeriodo(f.GestIVA, indice);
        if (primo == 0) return;
        l.filtri.push_back({formula, primo, C::DaIn});
        l.filtri.push_back({formula, ultimo, C::FinoA});
    };
    periodo(u"@MeseReg"_s, f.periodoReg);
    // In SQL an empty date fails the month test by itself; here the report is told explicitly to
    // leave undated entries out.
    if (MesiPeriodo(f.GestIVA, f.periodoInc).first != 0)
        l.filtri.push_back({u"PrimaNotaTesta.DataIvaSospesa"_s, {}, C::NonVuoto});
    periodo(u"@MeseInc"_s, f.periodoInc);
    return l;
}

QString ControllaDataIvaSospesa(const QString& testo, const QDate& DataProt) {
    if (testo.trimmed().isEmpty()) return {};
    // The invoice date is passed as the earliest one accepted, or as an empty text when the entry
    // has no valid invoice date.
    return Globale::ControllaData(testo.trimmed(), u"la data della esigibilità dell'IVA sospesa"_s, 0,
                                  DataProt.isValid() ? DataProt.toString(u"dd/MM/yyyy"_s) : QString());
}

bool ConfermaDataIvaSospesa(const QDate& vecchia, const QDate& nuova) {
    // An unchanged date needs no question; this includes two null dates.
    if (vecchia == nuova) return true;
    // Both ends count: removing a date from a settled period alters it as much as adding one.
    // Moving from null to a day in a final period therefore asks too.
    if (!ControlliPN::IvaStampataDefinitiva(vecchia) && !ControlliPN::IvaStampataDefinitiva(nuova))
        return true;
    return Seams::prompt().message(
               u"Attenzione, il periodo IVA è già stato liquidato in definitivo: confermi la modifica?"_s,
               Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes;
}

// Asks nothing itself: ConfermaDataIvaSospesa has to be called earlier by whoever wants the
// confirmation.
bool SalvaDataIvaSospesa(db::Connection& c, int Anno, int NumReg, const QDate& data, const QDate& letta) {
    return claPN::ImpostaDataIvaSospesa(c, Anno, NumReg, data, letta);
}

}  // namespace IvaSospesa
