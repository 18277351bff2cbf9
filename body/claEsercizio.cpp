#include "body/claEsercizio.h"

#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

namespace {

// Every column but the key Anno, in the table's order.
const MappaRecord<claEsercizio> kMappaEsercizio("claEsercizio", "Esercizi",
                                                {
                                                    {"GestEC", &claEsercizio::GestEC},
                                                    {"GestPag", &claEsercizio::GestPag},
                                                    {"GestCdR", &claEsercizio::GestCdR},
                                                    {"GestUPB", &claEsercizio::GestUPB},
                                                    {"GestFO", &claEsercizio::GestFO},
                                                    {"GestCdC", &claEsercizio::GestCdC},
                                                    {"GestSep", &claEsercizio::GestSep},
                                                    {"Stato", &claEsercizio::Stato},
                                                    {"MovCapitoli", &claEsercizio::MovCapitoli},
                                                    {"VerDispPdG", &claEsercizio::VerDispPdG},
                                                    {"AvanzoPresunto", &claEsercizio::AvanzoPresunto},
                                                    {"DisavanzoPresunto", &claEsercizio::DisavanzoPresunto},
                                                    {"FondoCassaPresunto", &claEsercizio::FondoCassaPresunto},
                                                    {"Avanzo", &claEsercizio::Avanzo},
                                                    {"Disavanzo", &claEsercizio::Disavanzo},
                                                    {"FondoCassa", &claEsercizio::FondoCassa},
                                                    {"EntratePresunte", &claEsercizio::EntratePresunte},
                                                    {"UscitePresunte", &claEsercizio::UscitePresunte},
                                                    {"VarResAttPresunte", &claEsercizio::VarResAttPresunte},
                                                    {"VarResPasPresunte", &claEsercizio::VarResPasPresunte},
                                                    {"CreditoIVA", &claEsercizio::CreditoIVA},
                                                    {"ProRata", &claEsercizio::ProRata},
                                                    {"FlPPPC", &claEsercizio::FlPPPC},
                                                    {"FlInvisibile", &claEsercizio::FlInvisibile},
                                                });

void mostra(const std::exception& e) {
    Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
}

}  // namespace

void claEsercizio::Clear() {
    *this = claEsercizio{};
}

claEsercizio::EsitoLoad claEsercizio::Load(int Anno, db::Connection* cn) {
    try {
        db::Query q = Globale::ConnessioneEnte(cn).query(
            QStringLiteral("SELECT * FROM Esercizi WHERE Anno = ?"), {Anno});
        if (!q.next()) {
            Clear();
            return EsitoLoad::Mancante;
        }
        claEsercizio letto;
        (void)kMappaEsercizio.leggi(q, letto);
        *this = letto;
        return EsitoLoad::Caricato;
    } catch (const std::exception& e) {
        mostra(e);
        Clear();
        return EsitoLoad::Errore;
    }
}

claEsercizio::EsitoSave claEsercizio::Save(int Anno, bool FlNuovo, db::Connection* cn) {
    try {
        db::Connection& c = Globale::ConnessioneEnte(cn);
        const bool esiste =
            c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Esercizi WHERE Anno = ?"), {Anno}) > 0;
        if (!esiste && !FlNuovo) {
            Clear();
            return EsitoSave::Mancante;
        }
        db::RecordWriter w(c, kMappaEsercizio.tabella());
        kMappaEsercizio.scrivi(w, *this);
        if (Stato.isEmpty()) w.set(QStringLiteral("Stato"), QStringLiteral("S"));
        db::Transaction t(c);
        if (esiste) {
            w.update(QStringLiteral("Anno = ?"), {Anno});
        } else {
            w.set(QStringLiteral("Anno"), Anno);
            w.insert();
        }
        t.commit();
        return EsitoSave::Salvato;
    } catch (const std::exception& e) {
        mostra(e);
        return EsitoSave::Errore;
    }
}

namespace Globale {
claEsercizio& Esercizio() {
    return Run().parte<claEsercizio>();
}

bool EsercizioChiuso() {
    if (Esercizio().Stato != QStringLiteral("C")) return false;
    Seams::prompt().warning(
        QStringLiteral("Questa procedura non può essere eseguita su un esercizio chiuso!"));
    return true;
}
}  // namespace Globale
