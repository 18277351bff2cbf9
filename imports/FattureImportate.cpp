/*
 * Judges imported invoice rows and stores nothing in the database. The functions keep no state:
 * ControllaSequenza knows the run's earlier numbers only from the caller's map, so one map must
 * serve a whole run and a single register and year. Refusals by ControllaSequenza and Servizio
 * leave their reason in Msg, but a No to the prompt leaves Msg untouched.
 */
#include "imports/FattureImportate.h"

#include "body/claTabPrestazione.h"
#include "common/db/Db.h"
#include "common/run/Seams.h"
#include "imports/TestiImportazione.h"

using namespace Qt::StringLiterals;

namespace FattureImportate {

// The VAT is computed again on T + D, so a small difference alone is not enough. With rounding to
// the nearest cent, T 100.02 at 22% gives 22.00; for V 22.01, D is 0.01 and 100.03 gives 22.01, so
// 0.01 is returned.
std::optional<Amount> Rettifica(const Amount& T, const Amount& V, const Amount& aliquota) {
    const Amount D = V - TestiImportazione::iva(T, aliquota);
    if (D.isZero()) return D;
    const Amount limite = Amount::fromCents(2);
    if (D > limite || D < -limite || TestiImportazione::iva(T + D, aliquota) != V) return std::nullopt;
    return D;
}

EsitoSequenza ControllaSequenza(db::Connection& c, int Anno, int IvaReg, const QString& tipi, int numero,
                                const QDate& data, const QString& documento, QMap<int, QDate>& precedenti,
                                QString& Msg) {
    const QString n = QString::number(numero);
    // The highest stored number not above this one, or an earlier one of this run.
    int vicino = 0;
    QDate dataVicino;
    db::Query q =
        c.query(u"SELECT NumReg, DataReg FROM Ricevute WHERE Anno = ? AND IvaReg = ? AND Tipo IN ("_s + tipi +
                    u") AND NumReg <= ? ORDER BY NumReg DESC"_s,
                {Anno, IvaReg, numero});
    if (q.next()) {
        vicino = int(q.integer(0));
        dataVicino = q.value(1).toDate();
    }
    // upperBound finds the first key above numero, so one step back is the highest not above it.
    // With 7 stored, 8 and 12 in the map and numero 10, vicino becomes 8 and the gap is asked
    // about.
    auto it = precedenti.upperBound(numero);
    if (it != precedenti.begin() && (--it).key() >= vicino) {
        vicino = it.key();
        dataVicino = it.value();
    }
    // With no number before it, any number and date is accepted without a question.
    if (vicino != 0) {
        if (vicino == numero) {
            Msg = u"Esiste già la "_s + documento + u" nr. "_s + n +
                  u" in archivio per il registro selezionato!"_s;
            return EsitoSequenza::Rifiutata;
        }
        // Equal dates pass.
        if (dataVicino > data) {
            Msg = u"La "_s + documento + u" nr. "_s + n +
                  u" non è in sequenza temporale con le fatture precedenti!"_s;
            return EsitoSequenza::Rifiutata;
        }
        if (vicino + 1 < numero &&
            Seams::prompt().message(
                u"La "_s + documento + u" nr. "_s + n + u" non è in sequenza numerica! Continuo?"_s,
                Buttons::YesNo, Icon::Warning, {}, Answer::No) != Answer::Yes)
            return EsitoSequenza::No;
    }
    // Reached only by accepted numbers, so a refused one doesn't count as a predecessor.
    precedenti.insert(numero, data);
    return EsitoSequenza::Avanti;
}

// A blank row code counts as absent; the code returned is trimmed.
std::optional<QString> Servizio(const QString& codiceRiga, const QString& scelto, QString& Msg) {
    const QString servizio = !codiceRiga.trimmed().isEmpty() ? codiceRiga.trimmed() : scelto.trimmed();
    claTabPrestazione s;
    if (s.Cerca(servizio) != claTabPrestazione::EsitoCerca::Trovato) {
        Msg = u"Attenzione, prestazione '"_s + servizio + u"' non inserita in tabella!"_s;
        return std::nullopt;
    }
    return servizio;
}

}  // namespace FattureImportate
