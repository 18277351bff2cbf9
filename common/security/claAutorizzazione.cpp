/*
 * Works out what a user may do with a procedure: view, insert, modify, delete, print. The
 * constructor with a connection loads the procedures and their user and group rows in one query;
 * Autorizzazione then sets the public flags from the defaults and from the nearest matching row up
 * the chain of parents. The flags describe the last procedure looked up, so they are read right
 * after each call. A failed load is remembered in errore_ and denies everything from then on.
 */
#include "common/security/claAutorizzazione.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

namespace {

// The body's own "authorisation required" switch, read from the open entity.
// Unreadable counts as set: rights must not open up because a read failed.
bool autorizzaEnte() {
    // With no entity open, no Ente table or no row in it, the switch counts as off; only a failed
    // read turns it on.
    RunState& r = Globale::Run();
    if (!r.cnAzienda) return false;
    try {
        if (!r.cnAzienda->tableExists(QStringLiteral("Ente"))) return false;
        auto q = r.cnAzienda->query(QStringLiteral("SELECT FlAutorizza FROM Ente"));
        return q.next() && q.flag(QStringLiteral("FlAutorizza"));
    } catch (const InfrastructureError&) {
        return true;
    }
}

int numeroAzienda(const QVariant& v) {
    // NULL becomes 0, which trova takes as a row valid for every entity.
    if (v.isNull()) return 0;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The first matching row: those of the current entity first, then those for
// every entity.
const claAutorizzazione::Diritti* trova(const QVector<claAutorizzazione::Diritti>& righe, const QString& chi,
                                        int azienda) {
    // A general row is only remembered, because one for the current entity may follow. With
    // azienda 3 and rows for 0 and then 3, the second wins; with rows for 0 and 5, the first is
    // returned. The pointer refers into righe and is valid as long as that is unchanged.
    const claAutorizzazione::Diritti* generale = nullptr;
    for (const auto& d : righe) {
        if (d.chi.compare(chi, Qt::CaseInsensitive) != 0) continue;
        if (d.azienda != 0 && d.azienda == azienda) return &d;
        if (d.azienda == 0 && !generale) generale = &d;
    }
    return generale;
}

}  // namespace

// Sets the flags directly and loads no table. A later call to Autorizzazione overwrites them.
claAutorizzazione::claAutorizzazione(bool visualizza, bool inserisci, bool modifica, bool elimina,
                                     bool stampa, bool administrator)
    : FlVisualizza(visualizza),
      flInserisci(inserisci),
      FlModifica(modifica),
      FlElimina(elimina),
      FlStampa(stampa),
      FlAdministrator(administrator) {}

claAutorizzazione::claAutorizzazione(db::Connection& catalogo) {
    impostaPredefiniti();
    try {
        // Filled locally and moved into dati_ after the last row, so an error halfway leaves no
        // partial table behind.
        auto dati = std::make_shared<Dati>();
        // One statement: every procedure with its group rows and its user rows.
        auto q = catalogo.query(
            QStringLiteral("SELECT P.Procedura AS ProceduraI, P.ProceduraPadre, P.Administrator, "
                           "U.Utente, U.FlVisualizza AS FlVisualizzaU, U.FlInserisci AS FlInserisciU, "
                           "U.FlModifica AS FlModificaU, U.FlElimina AS FlEliminaU, U.FlStampa AS FlStampaU, "
                           "U.Azienda AS AziendaU, "
                           "G.Gruppo, G.FlVisualizza AS FlVisualizzaG, G.FlInserisci AS FlInserisciG, "
                           "G.FlModifica AS FlModificaG, G.FlElimina AS FlEliminaG, G.FlStampa AS FlStampaG, "
                           "G.Azienda AS AziendaG "
                           "FROM (Procedure P LEFT JOIN ProcedureGruppi G ON P.Procedura = G.Procedura) "
                           "LEFT JOIN ProcedureUtenti U ON P.Procedura = U.Procedura "
                           "ORDER BY P.Procedura"));
        // The join repeats each user row once per group row and the other way
        // round: each row is kept once.
        QHash<QString, QSet<QString>> visti;
        // A procedure with 2 group rows and 3 user rows arrives as 6 records; visti reduces them
        // to 2 and 3.
        while (q.next()) {
            const QString nome = q.text(QStringLiteral("ProceduraI"));
            auto it = dati->procedure.find(nome);
            if (it == dati->procedure.end()) {
                Procedura p;
                p.padre = q.text(QStringLiteral("ProceduraPadre")).trimmed();
                p.administrator = q.flag(QStringLiteral("Administrator"));
                it = dati->procedure.insert(nome, p);
                // Counted just when the procedure is first met; counting every record would
                // inflate the number by the join's repeats.
                if (!p.padre.isEmpty()) dati->figli[p.padre] += 1;
            }
            auto leggi = [&](const QString& chiCol, const QString& s, QVector<Diritti>& dest) {
                // NULL here means that the outer join found no user or group row for this
                // procedure.
                if (q.isNull(chiCol)) return;
                Diritti d;
                d.chi = q.text(chiCol);
                d.azienda = numeroAzienda(q.value(QStringLiteral("Azienda") + s));
                // The leading "U" or "G" keeps a user and a group of the same name apart, and the
                // separator stops a name ending in digits from running into the entity number.
                const QString chiave = s + d.chi + u'\x1f' + QString::number(d.azienda);
                if (visti[nome].contains(chiave)) return;
                visti[nome].insert(chiave);
                d.visualizza = q.flag(QStringLiteral("FlVisualizza") + s);
                d.inserisci = q.flag(QStringLiteral("FlInserisci") + s);
                d.modifica = q.flag(QStringLiteral("FlModifica") + s);
                d.elimina = q.flag(QStringLiteral("FlElimina") + s);
                d.stampa = q.flag(QStringLiteral("FlStampa") + s);
                dest.push_back(d);
            };
            leggi(QStringLiteral("Utente"), QStringLiteral("U"), it->utenti);
            leggi(QStringLiteral("Gruppo"), QStringLiteral("G"), it->gruppi);
        }
        dati_ = std::move(dati);
    } catch (const InfrastructureError& e) {
        errore_ = true;
        negaTutto();
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + e.text());
    }
}

claAutorizzazione claAutorizzazione::Crea() {
    RunState& r = Globale::Run();
    if (!r.cnDitte) {
        claAutorizzazione a;
        // Without the catalogue the object is marked as failed, so later look-ups deny as well
        // instead of falling back to the defaults.
        a.errore_ = true;
        a.negaTutto();
        return a;
    }
    return claAutorizzazione(*r.cnDitte);
}

void claAutorizzazione::negaTutto() {
    FlVisualizza = flInserisci = FlModifica = FlElimina = FlStampa = false;
    FlAdministrator = false;
}

void claAutorizzazione::impostaPredefiniti() {
    const UtenteCorrenteInfo& u = Globale::Run().UtenteCorrente;
    // Where authorisation is required, a user who is not an administrator starts with nothing and
    // needs a row to gain rights. Otherwise viewing and printing are open, and the three writing
    // rights depend on FlSoloLettura. The user's own switch is tested first, which spares the
    // query on Ente when it is set.
    if ((u.FlAutorizza || autorizzaEnte()) && !u.FlAdmin) {
        FlVisualizza = flInserisci = FlModifica = FlElimina = FlStampa = false;
    } else {
        FlVisualizza = FlStampa = true;
        flInserisci = FlModifica = FlElimina = !u.FlSoloLettura;
    }
    FlAdministrator = false;
}

void claAutorizzazione::Autorizzazione(const QString& Utente, const QString& Procedura,
                                       const QString& Gruppo) {
    if (errore_) {
        negaTutto();
        return;
    }
    // Resets what the previous look-up left in the flags; FlAdministrator in particular is only
    // ever raised in the loop below.
    impostaPredefiniti();
    if (!dati_ || dati_->procedure.isEmpty()) return;
    const int azienda = Globale::Run().AziendaCorrente;
    const bool soloLettura = Globale::Run().UtenteCorrente.FlSoloLettura;
    QString p = Procedura;
    // A parent chain that loops back on itself ends the look-up.
    for (int passi = 0; !p.isEmpty() && passi <= dati_->procedure.size(); ++passi) {
        auto it = dati_->procedure.constFind(p);
        // An unknown procedure or parent ends the search, and the defaults stand.
        if (it == dati_->procedure.constEnd()) return;
        // Raised by the procedure itself or by any ancestor visited before the search stops, even
        // if no row is found.
        if (it->administrator) FlAdministrator = true;
        const Diritti* d = trova(it->utenti, Utente, azienda);
        // The user's row goes before the group's, but only at the same level: a group row on the
        // procedure beats a user row on its parent.
        if (!d && !Gruppo.isEmpty()) d = trova(it->gruppi, Gruppo, azienda);
        if (d) {
            FlVisualizza = d->visualizza;
            // A matching row replaces the defaults, yet a read-only user gets no writing right
            // from it.
            flInserisci = d->inserisci && !soloLettura;
            FlModifica = d->modifica && !soloLettura;
            FlElimina = d->elimina && !soloLettura;
            FlStampa = d->stampa;
            return;
        }
        // No row for this user or group that applies to the current entity: the parent's rows
        // decide.
        p = it->padre;
    }
}

bool claAutorizzazione::IsMenuPadre(const QString& Procedura) const {
    if (Procedura.isEmpty() || !dati_) return false;
    // value() gives 0 for a name that no procedure has as its parent, and adds nothing to the
    // table.
    return dati_->figli.value(Procedura) > 0;
}

namespace Globale {
// Looks up the procedure for the signed-in user and the group recorded with that user.
void Autorizza(claAutorizzazione& autorizzazione, const QString& procedura) {
    const UtenteCorrenteInfo& u = Run().UtenteCorrente;
    autorizzazione.Autorizzazione(u.Nome, procedura, u.Gruppo);
}
}  // namespace Globale
