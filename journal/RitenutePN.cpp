/*
 * Writes the withholding columns changed in a grid back to the journal's headers, one transaction
 * per row. The grid calls the writer's update, which finds the row's stamp in a map keyed by year
 * and number, hands it to the save and keeps the new stamp the save returns. The map has to
 * receive the stamp read with a row before that row's first update; later updates go on from the
 * stamp of the previous save. A refusal is a false with its reason for direct callers and an
 * InfrastructureError for the grid.
 */
#include "journal/RitenutePN.h"

#include "common/db/Db.h"
#include "common/db/Revisione.h"
#include "common/grid/GridSource.h"
#include "common/run/DllCalls.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

using namespace Qt::StringLiterals;

namespace RitenutePN {

const QStringList& ColonneModificabili() {
    static const QStringList c = {
        u"TotDoc"_s,        u"TotIVA"_s,         u"TotSpeseAnalitiche"_s, u"TotNS"_s,     u"TotEsenti"_s,
        u"TotCassa"_s,      u"TotINPS"_s,        u"TotImpRA"_s,           u"TotRA"_s,     u"TotAddReg"_s,
        u"TotAddCom"_s,     u"Tributo"_s,        u"TotINPSEnte"_s,        u"TotSpese"_s,  u"FlInsDatiINPS"_s,
        u"TotINPSDovuto"_s, u"TotINPSVersato"_s, u"DataPagRA"_s,          u"DataVerRA"_s, u"CollProf"_s,
        u"CodiceRA"_s};
    return c;
}

bool SalvaRitenuta(db::Connection& c, int anno, qint64 numReg, qint64& revisione, const QVariantMap& valori,
                   QString& motivo) {
    // The keys become column names of the update below, so all are matched with the list, ignoring
    // case, before the transaction opens.
    for (auto it = valori.cbegin(); it != valori.cend(); ++it) {
        if (!ColonneModificabili().contains(it.key(), Qt::CaseInsensitive)) {
            motivo = u"La colonna "_s + it.key() + u" non si modifica dal registro delle ritenute."_s;
            return false;
        }
    }
    db::Transaction t(c);
    const std::optional<qint64> nuova =
        db::ControllaRevisione(c, u"PrimaNotaTesta"_s, u"Anno = ? AND NumReg = ?"_s, {anno, numReg},
                               revisione, u"la registrazione nr."_s + QString::number(numReg), motivo);
    if (!nuova) {
        t.rollback();
        return false;
    }
    db::RecordWriter w(c, u"PrimaNotaTesta"_s);
    for (auto it = valori.cbegin(); it != valori.cend(); ++it) w.set(it.key(), it.value());
    w.set(u"ModData"_s, Seams::now())
        .set(u"ModUtente"_s, Globale::Run().UtenteCorrente.Nome)
        .set(u"ModComputer"_s, DllCalls::GetNomeComputer(12));
    w.update(u"Anno = ? AND NumReg = ?"_s, {anno, numReg});
    t.commit();
    // The caller's stamp moves only after the commit: if the commit throws, it still holds the
    // value read with the row.
    revisione = *nuova;
    return true;
}

class ScrittoreRegistro final : public GridWriter {
  public:
    qint64 insert(db::Connection&, const QString& table, const QVariantMap&, const QString&) override {
        throw InfrastructureError(u"Registrazioni non inseribili dal registro delle ritenute: "_s + table);
    }
    void update(db::Connection& conn, const QString& table, const QVariantMap& keys,
                const QVariantMap& values) override {
        if (table.compare(u"PrimaNotaTesta"_s, Qt::CaseInsensitive) != 0)
            throw InfrastructureError(u"Tabella non modificabile dal registro delle ritenute: "_s + table);
        if (values.isEmpty()) return;
        const int anno = valore(keys, u"Anno"_s).toInt();
        const qint64 numReg = valore(keys, u"NumReg"_s).toLongLong();
        // A row never announced through Letta has no element in the map, and value() then gives 0
        // as its stamp.
        qint64 rev = revisioni.value({anno, numReg});
        QString motivo;
        // The save works on the local copy rev, so after a refusal the map still holds the old
        // stamp.
        if (!SalvaRitenuta(conn, anno, numReg, rev, values, motivo)) throw InfrastructureError(motivo);
        revisioni.insert({anno, numReg}, rev);
    }
    void remove(db::Connection&, const QString& table, const QVariantMap&) override {
        throw InfrastructureError(u"Registrazioni non eliminabili dal registro delle ritenute: "_s + table);
    }
    // Finds a key whatever its case; a missing one gives an invalid QVariant, which the callers
    // turn into 0.
    static QVariant valore(const QVariantMap& m, const QString& k) {
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            if (it.key().compare(k, Qt::CaseInsensitive) == 0) return *it;
        return {};
    }
    QHash<QPair<int, qint64>, qint64> revisioni;
};

std::shared_ptr<ScrittoreRegistro> NuovoScrittore() {
    return std::make_shared<ScrittoreRegistro>();
}

void Letta(ScrittoreRegistro& s, int anno, qint64 numReg, qint64 revisione) {
    // A stamp already held is left alone, so announcing the row again does not undo the one stored
    // by a save.
    if (!s.revisioni.contains({anno, numReg})) s.revisioni.insert({anno, numReg}, revisione);
}

std::shared_ptr<GridWriter> Scrittore(const std::shared_ptr<ScrittoreRegistro>& s) {
    return s;
}

}  // namespace RitenutePN
