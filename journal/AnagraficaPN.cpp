#include "journal/AnagraficaPN.h"

#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/db/DopoTransazione.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

using namespace Qt::StringLiterals;

namespace {

// Debit adds, credit subtracts.
Amount segnato(const db::Query& q) {
    const Amount a = q.amount(u"Importo"_s);
    return q.text(u"Segno"_s) == u"D"_s ? a : -a;
}

// The rows of one table of the entry with the old party, locked, summed by sign,
// then given the new party. Returns how many rows changed.
int sostituisci(db::Connection& c, const QString& tabella, int anno, int numReg, int vecchio, int nuovo,
                Amount& totale) {
    int righe = 0;
    {
        db::Query q =
            c.query(u"SELECT Segno, Importo FROM "_s + tabella +
                        u" WHERE Anno = ? AND NumReg = ? AND CliFor = ?"_s + c.dialect().forUpdate(),
                    {anno, numReg, vecchio});
        while (q.next()) {
            totale += segnato(q);
            ++righe;
        }
    }
    if (righe > 0)
        c.exec(u"UPDATE "_s + tabella + u" SET CliFor = ? WHERE Anno = ? AND NumReg = ? AND CliFor = ?"_s,
               {nuovo, anno, numReg, vecchio});
    return righe;
}

// A refusal: the message is shown, the transaction undone.
struct Rifiuto {};

}  // namespace

namespace AnagraficaPN {

bool ModificaPnCliFor(int NumReg, int RigaFin, int OldCliFor, int NewCliFor, bool /*PreserveTrans*/,
                      const QString& TipoIAMR, int IAMR) {
    db::Connection& c = Globale::ConnessioneEnte();
    const int anno = Globale::Run().AnnoCorrente;
    try {
        // Own transaction, or a savepoint inside the caller's.
        db::Transaction tr(c);

        QString dove = u" WHERE Anno = ? AND NumReg = ?"_s;
        QVariantList valori{anno, NumReg};
        if (RigaFin > 0) {
            dove += u" AND Riga = ?"_s;
            valori << RigaFin;
        } else if (OldCliFor != 0) {
            dove += u" AND CliFor = ?"_s;
            valori << OldCliFor;
        } else {
            // No party to start from: the links that carry none.
            dove += u" AND (CliFor IS NULL OR CliFor = 0)"_s;
        }
        static const std::pair<const char16_t*, const char16_t*> documenti[] = {
            {u"I", u"Impegno"}, {u"A", u"Accertamento"}, {u"M", u"Mandato"}, {u"R", u"Reversale"}};
        for (const auto& [tipo, colonna] : documenti)
            if (TipoIAMR == QStringView(tipo)) {
                dove += u" AND "_s + QString::fromUtf16(colonna) + u" = ?"_s;
                valori << IAMR;
            }

        // What the links move: commitments and collection orders on one side,
        // assessments and payment orders on the other.
        Amount F;
        int links = 0;
        {
            db::Query q =
                c.query(u"SELECT Impegno, Accertamento, Mandato, Reversale, Importo FROM PrimaNotaFin"_s +
                            dove + c.dialect().forUpdate(),
                        valori);
            while (q.next()) {
                const Amount a = q.amount(u"Importo"_s);
                if (!q.isNull(u"Impegno"_s)) F -= a;
                if (!q.isNull(u"Reversale"_s)) F -= a;
                if (!q.isNull(u"Accertamento"_s)) F += a;
                if (!q.isNull(u"Mandato"_s)) F += a;
                ++links;
            }
        }
        if (links > 0)
            c.exec(u"UPDATE PrimaNotaFin SET CliFor = ?"_s + dove, QVariantList{NewCliFor} + valori);

        if (OldCliFor != 0) {
            // Told once the transaction has ended: nothing waits for the user
            // while its rows are locked.
            const auto rifiuta = [&](const QString& dove) {
                const QString testo =
                    u"Attenzione, impossibile determinare l'anagrafica da modificare "
                    u"sulla registrazione ("_s +
                    dove + u") nr. "_s + QString::number(NumReg);
                db::DopoTransazione(c, [testo] { Seams::prompt().message(testo, Buttons::Ok, Icon::None); });
                throw Rifiuto{};
            };
            Amount R;
            const int righe = sostituisci(c, u"PrimaNotaRighe"_s, anno, NumReg, OldCliFor, NewCliFor, R);
            if (R != F) rifiuta(u"dettaglio"_s);
            c.exec(u"UPDATE PrimaNotaTesta SET CliFor = ? WHERE Anno = ? AND NumReg = ? AND CliFor = ?"_s,
                   {NewCliFor, anno, NumReg, OldCliFor});
            if (righe > 0 && Globale::Esercizio().GestEC) {
                Amount S;
                (void)sostituisci(c, u"PrimaNotaScad"_s, anno, NumReg, OldCliFor, NewCliFor, S);
                if (S != F) rifiuta(u"scadenzario"_s);
            }
        }
        tr.commit();
        return true;
    } catch (const Rifiuto&) {
        return false;
    } catch (const std::exception& e) {
        Errori::Confine(e, u"claPN.ModificaPnCliFor"_s);
        return false;
    }
}

}  // namespace AnagraficaPN
