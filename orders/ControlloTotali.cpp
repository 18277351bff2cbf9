/*
 * Compares each order's stored total with what its rows make and stores it again where the two
 * differ. leggi collects the orders of both kinds in memory, then Correggi goes through them
 * inside one transaction, computing first and writing just for a mismatch. A total that cannot be
 * had raises before commit(), so the corrections are kept all together or not at all.
 */
#include "orders/ControlloTotali.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "orders/claOrdine.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace ControlloTotali {

namespace {

struct Memorizzato {
    TipoOrdine tipo;
    int Anno, Serie, NumReg;
    Amount Totale;
};

// The orders of a kind with their stored totals, read whole before any is written.
// A database without the kind's tables (or the journal's they are checked
// against) has none to check.
void leggi(db::Connection& c, TipoOrdine tipo, std::vector<Memorizzato>& out) {
    const DescrizioneOrdine& d = DatiOrdine(tipo);
    if (!c.tableExists(d.testa) || !c.tableExists(d.righe) || !c.tableExists(u"PrimaNotaFin"_s)) return;
    db::Query q = c.query(u"SELECT Anno, Serie, NumReg, Totale FROM "_s + DatiOrdine(tipo).testa +
                          u" ORDER BY Anno, Serie, NumReg"_s);
    while (q.next())
        out.push_back(
            {tipo, q.toInt(u"Anno"_s), q.toInt(u"Serie"_s), q.toInt(u"NumReg"_s), q.amount(u"Totale"_s)});
}

// Without Aggiorna the total is computed, with it also stored. An empty result means failure,
// which is distinct from a total of zero.
std::optional<Amount> totale(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                             bool Aggiorna) {
    return tipo == TipoOrdine::Mandato ? claMandato(&c).Totale(Anno, Serie, NumReg, Aggiorna)
                                       : claReversale(&c).Totale(Anno, Serie, NumReg, Aggiorna);
}

QString nome(const Memorizzato& m) {
    return (m.tipo == TipoOrdine::Mandato ? u"Mandato n. "_s : u"Reversale n. "_s) +
           QString::number(m.NumReg) + u" serie "_s + QString::number(m.Serie) + u" anno "_s +
           QString::number(m.Anno);
}

}  // namespace

std::vector<Correzione> Correggi(db::Connection& c, const std::function<void(int, int)>& passo) {
    std::vector<Memorizzato> ordini;
    leggi(c, TipoOrdine::Mandato, ordini);
    leggi(c, TipoOrdine::Reversale, ordini);
    std::vector<Correzione> fatte;
    db::Transaction t(c);
    int n = 0;
    for (const Memorizzato& m : ordini) {
        const std::optional<Amount> righe = totale(c, m.tipo, m.Anno, m.Serie, m.NumReg, false);
        if (!righe) throw InfrastructureError(u"Totale non disponibile: "_s + nome(m));
        // An order stored with 0 whose rows make 100 is written again and recorded as Prima 0,
        // Dopo 100; one stored with 100 is passed over.
        if (*righe != m.Totale) {
            if (!totale(c, m.tipo, m.Anno, m.Serie, m.NumReg, true))
                throw InfrastructureError(u"Totale non aggiornato: "_s + nome(m));
            fatte.push_back({m.tipo, m.Anno, m.Serie, m.NumReg, m.Totale, *righe});
        }
        // Called for agreeing orders too, so the count reaches ordini.size().
        if (passo) passo(++n, int(ordini.size()));
    }
    t.commit();
    return fatte;
}

QString Descrizione(const Correzione& k) {
    // Prima fills the place of Memorizzato's Totale, which nome does not read.
    return nome({k.tipo, k.Anno, k.Serie, k.NumReg, k.Prima}) + u": totale corretto da "_s +
           k.Prima.format() + u" a "_s + k.Dopo.format();
}

}  // namespace ControlloTotali
