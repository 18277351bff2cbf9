// The maintenance runs that bring every commitment, assessment and order of the
// current year back in line with the documents they derive from. Each record
// stores its own result as it goes: an interrupted run leaves what it did.

#include "budget/claGestFin.h"
#include "common/db/Db.h"
#include "common/db/TotaliCapitolo.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

void nonDisponibile(const QString& cosa) {
    Seams::prompt().warning(cosa + u": funzione non disponibile in questa versione."_s);
}

// The progress bar and the event loop (input kept out) for one run; the bar is
// hidden again at the end, whatever happened.
struct Avanzamento {
    qint64 totale = 0, fatti = 0;
    int ultimo = -1;
    void passo() {
        ++fatti;
        const int p = totale > 0 ? int(fatti * 100 / totale) : 100;
        if (p != ultimo) {
            ultimo = p;
            Seams::progress().setPercent(p);
        }
        Seams::progress().keepAlive();
    }
    ~Avanzamento() { Seams::progress().setPercent(-1); }
};

void erroreRun(const std::exception& e) {
    Seams::prompt().message(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()), Buttons::Ok,
                            Icon::None);
}

struct Chiave {
    int a, b, c;
};

std::vector<Chiave> leggi(db::Connection& c, const QString& sql, int anno) {
    std::vector<Chiave> v;
    db::Query q = c.query(sql, {anno});
    while (q.next()) v.push_back({int(q.integer(0)), int(q.integer(1)), int(q.integer(2))});
    return v;
}

}  // namespace

void claGestFin::ElaboraImpegniAccertamenti() {
    ServiziImpegni* impegni = Servizi::di<ServiziImpegni>();
    if (!impegni) return nonDisponibile(u"Aggiorna Impegni/Accertamenti"_s);
    if (Seams::prompt().message(
            u"Vuoi eseguire il ricalcolo e l'aggiornamento degli Impegni e Accertamenti?"_s, Buttons::YesNo,
            Icon::Question) != Answer::Yes)
        return;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const int anno = Globale::Run().AnnoCorrente;
        // The rows of both sides read first: the records write while the run goes on.
        std::vector<Chiave> lati[2];
        Avanzamento avanzamento;
        for (int lato = 0; lato < 2; ++lato) {
            lati[lato] = leggi(c,
                               u"SELECT Anno, NumReg, Progressivo FROM "_s +
                                   (lato == 0 ? u"ImpegniRighe"_s : u"AccertamentiRighe"_s) +
                                   u" WHERE Anno = ? ORDER BY NumReg, Progressivo"_s,
                               anno);
            avanzamento.totale += qint64(lati[lato].size());
        }
        QString messaggi;
        for (int lato = 0; lato < 2; ++lato) {
            const std::vector<Chiave>& righe = lati[lato];
            for (size_t i = 0; i < righe.size(); ++i) {
                const Chiave& r = righe[i];
                messaggi += impegni->ElaboraRiga(lato == 1, r.a, r.b, r.c);
                // Each header once, after the last of its rows.
                if (i + 1 == righe.size() || righe[i + 1].b != r.b)
                    impegni->ElaboraTesta(lato == 1, anno, r.b);
                avanzamento.passo();
            }
        }
        // The chapters' totals that the availability guard reads, rebuilt from
        // the rows of the year; a difference means a writer went round them.
        if (const int diversi = TotaliCapitolo::Ricostruisci(c, anno); diversi > 0)
            messaggi += u"Totali per capitolo ricostruiti: "_s + QString::number(diversi) +
                        u" conti/date non corrispondevano alle righe"_s + u"\r\n"_s;
        if (!messaggi.isEmpty())
            FinestraTesto::mostra(messaggi, false);
        else
            Seams::prompt().info(u"Aggiornamento completato"_s);
    } catch (const std::exception& e) {
        erroreRun(e);
    }
}

void claGestFin::ElaboraMandatiReversali() {
    ServiziImpegni* impegni = Servizi::di<ServiziImpegni>();
    ServiziOrdini* ordini = Servizi::di<ServiziOrdini>();
    if (!impegni || !ordini) return nonDisponibile(u"Aggiorna Mandati/Reversali"_s);
    if (Seams::prompt().message(u"Vuoi eseguire l'aggiornamento dei Mandati e delle Reversali?"_s,
                                Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const int anno = Globale::Run().AnnoCorrente;
        const std::vector<Chiave> mandati =
            leggi(c, u"SELECT Anno, Serie, NumReg FROM Mandati WHERE Anno = ?"_s, anno);
        const std::vector<Chiave> reversali =
            leggi(c, u"SELECT Anno, Serie, NumReg FROM Reversali WHERE Anno = ?"_s, anno);
        Avanzamento avanzamento;
        avanzamento.totale = qint64(mandati.size() + reversali.size());
        for (const Chiave& m : mandati) {
            (void)ordini->TotaleMandato(m.a, m.b, m.c, true);
            impegni->ElaboraMandato(m.a, m.b, m.c);
            avanzamento.passo();
        }
        for (const Chiave& r : reversali) {
            impegni->ElaboraReversale(r.a, r.b, r.c);
            avanzamento.passo();
        }
        Seams::prompt().info(u"Aggiornamento completato"_s);
    } catch (const std::exception& e) {
        erroreRun(e);
    }
}
