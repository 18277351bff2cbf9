/*
 * Works out which yearly fees each member has paid or still owes and writes them to TmpContributi.
 * ElaboraContributi reads members and contributions into memory, chooses the years, prices each
 * through CercaPrestazioneQuota and inserts the rows only when all of them have a fee. The code
 * from CodicePrestazioneQuota serves both as the lookup key and as the key of the fee cache. One
 * missing fee stops the whole run.
 */
#include "reports_general/Contributi.h"

#include "body/claTabPrestazione.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/Seams.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace StampeGenerali {

// With working year 2024 and member code 12, 2023 gives "Q12AP" while 2024 and 2025 give "Q12AN".
// All earlier years therefore share one service, and so one fee amount.
QString CodicePrestazioneQuota(const QString& socio, int anno, int annoCorrente) {
    return u"Q"_s + socio + (anno < annoCorrente ? u"AP"_s : u"AN"_s);
}

// On true, the service is left loaded in prestazione for the caller to read. The error is shown
// here, so callers just pass the failure on.
bool CercaPrestazioneQuota(const QString& socio, int anno, int annoCorrente, claTabPrestazione& prestazione) {
    const QString codice = CodicePrestazioneQuota(socio, anno, annoCorrente);
    if (prestazione.Cerca(codice) == claTabPrestazione::EsitoCerca::Trovato) return true;
    Seams::prompt().error(u"Attenzione, nessuna presetazione trovata col codice "_s + codice);
    return false;
}

namespace {

struct Socio {
    qint64 codice = 0;
    QString codSocio;
    int iscrizione = 0;  // year of registration
    int ultimo = 0;      // its last year: the end year, or its year of cancellation
};

// Here importo is what was paid: it ends up in the Versato column, while the Importo column of
// TmpContributi takes the fee of the service.
struct Contributo {
    int anno = 0;
    Amount importo;
    QDate pagamento;
};

}  // namespace

bool ElaboraContributi(db::Connection& c, const AnniContributi& a) {
    try {
        db::creaTabellaLavoro(c, u"TmpContributi"_s);
        // The members registered by the end year; cancelled ones only from the end
        // year on, and none at all for the defaulters.
        std::vector<Socio> soci;
        db::Query q = c.query(
            u"SELECT Codice, CodSocio, DataIscrizione, DataCancellazione FROM CliFor "
            u"WHERE CodSocio IS NOT NULL AND CodSocio <> '' AND DataIscrizione IS NOT NULL ORDER BY Codice"_s);
        while (q.next()) {
            Socio s{q.integer(u"Codice"_s), q.text(u"CodSocio"_s), q.date(u"DataIscrizione"_s).year(), a.al};
            if (s.iscrizione > a.al) continue;
            const QDate cancellazione = q.date(u"DataCancellazione"_s);
            if (cancellazione.isValid()) {
                if (a.soloNonCancellati || cancellazione.year() < a.al) continue;
                // The cancellation year replaces the end year and may lie beyond it: with al =
                // 2022 and a cancellation in 2024, ultimo is 2024.
                s.ultimo = cancellazione.year();
            }
            soci.push_back(std::move(s));
        }
        // Their contributions, by member and year, read once.
        std::map<qint64, std::vector<Contributo>> contributi;
        // The order by Anno matters: the loop below takes the last contribution it meets as the
        // member's latest year.
        db::Query r = c.query(
            u"SELECT CliFor, Anno, Importo, DataPagamento FROM CliForContributi ORDER BY CliFor, Anno"_s);
        while (r.next())
            contributi[r.integer(u"CliFor"_s)].push_back(
                {r.toInt(u"Anno"_s), r.amount(u"Importo"_s), r.date(u"DataPagamento"_s)});

        struct Riga {
            qint64 cliFor;
            int anno;
            Amount importo, versato;
            QDate pagamento;
        };
        // Rows wait in memory until every fee is known, so a run stopped by a missing service has
        // inserted nothing.
        std::vector<Riga> righe;
        claTabPrestazione prestazione(&c);
        // The fee of a member's year: its service ("Q" + member code + AP/AN),
        // looked up once for all the members that share it.
        std::map<QString, Amount> viste;
        const auto quota = [&](const Socio& s, int anno) -> std::optional<Amount> {
            const QString codice = CodicePrestazioneQuota(s.codSocio, anno, a.annoCorrente);
            if (auto i = viste.find(codice); i != viste.end()) return i->second;
            if (!CercaPrestazioneQuota(s.codSocio, anno, a.annoCorrente, prestazione)) return std::nullopt;
            // The amount is copied into the map because prestazione is reused by the next lookup.
            // A missing fee is not cached, but it ends the run, so its message appears once.
            return viste[codice] = prestazione.Importo;
        };
        // False means the fee was not found and no row was added; completa carries that result out
        // of both loops.
        const auto aggiungi = [&](const Socio& s, int anno, const Amount& versato, const QDate& pagamento) {
            const auto dovuto = quota(s, anno);
            if (dovuto) righe.push_back({s.codice, anno, *dovuto, versato, pagamento});
            return dovuto.has_value();
        };
        bool completa = true;
        for (const Socio& s : soci) {
            int ultimoVisto = 0;
            for (const Contributo& k : contributi[s.codice]) {
                if (k.anno < s.iscrizione) continue;
                // Set before the range and last-year tests, so a contribution that gives no row
                // still moves the start of the unpaid years. Those earlier than the registration
                // year do not count.
                ultimoVisto = k.anno;
                const bool nellUltimo =
                    k.anno == s.ultimo || (k.pagamento.isValid() && k.pagamento.year() == s.ultimo);
                if (k.anno < a.dal || !nellUltimo) continue;
                if (!(completa = aggiungi(s, k.anno, k.importo, k.pagamento))) break;
            }
            // Unpaid years start after the latest contribution, or at registration when there is
            // none, but never before dal. With dal 2020, ultimo 2023 and a latest contribution for
            // 2021, rows for 2022 and 2023 are added with zero paid and no date. Gaps before 2021
            // are not filled.
            if (completa && a.conAnniNonVersati)
                for (int anno = std::max(ultimoVisto ? ultimoVisto + 1 : s.iscrizione, a.dal);
                     completa && anno <= s.ultimo; ++anno)
                    completa = aggiungi(s, anno, Amount{}, QDate());
            if (!completa) break;
        }
        if (!completa) {
            db::eliminaTabellaTemporanea(c, u"TmpContributi"_s);
            return false;
        }
        // The calls for each row below must follow this column order.
        db::BulkInsert scrivi(c, u"TmpContributi"_s,
                              {u"CliFor"_s, u"Anno"_s, u"Importo"_s, u"Versato"_s, u"DataPagamento"_s});
        for (const Riga& r : righe) {
            scrivi.integer(r.cliFor).integer(r.anno).amount(r.importo).amount(r.versato);
            // Unpaid years carry an invalid date, stored as null.
            if (r.pagamento.isValid())
                scrivi.value(r.pagamento);
            else
                scrivi.null();
            scrivi.endRow();
        }
        scrivi.finish();
        return true;
    } catch (const std::exception& e) {
        // Dropping the table can fail too; that second error is swallowed so the user still sees
        // the first one.
        try {
            db::eliminaTabellaTemporanea(c, u"TmpContributi"_s);
        } catch (const std::exception&) {
        }
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace StampeGenerali
