/*
 * Replaces the charts of accounts, the customer and supplier tables and the movable assets of the
 * current entity with those of another one, as the flags select. The choices are checked and
 * confirmed first, then the source connection is opened and the selected groups are handled in
 * turn inside one transaction. Within a group, tables that refer to others are emptied first and
 * filled last. An exception in that stretch is logged and shown, and the run returns false.
 */
#include "elaborations/ImportaTabelle.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/db/CopiaTabella.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "shell/Connessioni.h"

#include <vector>

using namespace Qt::StringLiterals;

// The entity whose code is "VADRE" cannot take over a chart of accounts.
bool ImportaTabelleEnte::PianoAbilitato() {
    return Globale::Ente().CodCliente != u"VADRE"_s;
}

bool ImportaTabelleEnte::ImportaTabelle() {
    // A ticked PianoDeiConti is ignored where the chart is not allowed, so ticking it alone there
    // ends in the warning that nothing is selected.
    const bool piano = PianoDeiConti && PianoAbilitato();
    if (!piano && !Anagrafiche && !BeniMobili) {
        Seams::prompt().warning(u"Occorre selezionare almeno un archivio da importare!"_s);
        return false;
    }
    if (EnteOrigine == 0) {
        Seams::prompt().warning(u"Occorre selezionare l'Ente o l'Azienda da cui importare i dati!"_s);
        return false;
    }
    if (!Seams::prompt().yes(
            u"Attenzione, gli archivi selezionati stanno per essere cancellati e/o sostituiti "
            u"con i dati importati; continuo?"_s))
        return false;
    // Asked here, before the transaction opens.
    const bool elimina =
        Anagrafiche && Seams::prompt().message(u"Vuoi eliminare le tabelle esistenti?"_s, Buttons::YesNo,
                                               Icon::Question, {}, Answer::No) == Answer::Yes;
    std::unique_ptr<db::Connection> o;
    if (!(ApriOrigine ? ApriOrigine(EnteOrigine, o) : Globale::ApriConnessioneAzienda(EnteOrigine, o)) || !o)
        return false;
    db::Connection& c = Globale::ConnessioneEnte();
    try {
        db::Transaction tr(c);
        // Each copy runs on the transaction's connection, and the hook follows it, so a throw from
        // the hook arrives before the commit.
        const auto copia = [&](const QString& tabella, const QStringList& chiave = {}) {
            CopiaTabella(*o, c, tabella, {}, chiave);
            if (dopoTabella) dopoTabella(tabella);
        };
        if (piano) {
            // With both archives chosen, the parties and their categories are emptied ahead of the
            // charts and refilled by the Anagrafiche block further down.
            if (Anagrafiche) {
                c.exec(u"DELETE FROM CliFor"_s);
                c.exec(u"DELETE FROM TabCategorieCF"_s);
            }
            // The two charts point to each other. The links are cleared on both sides before the
            // deletes, since a foreign key in either direction could refuse the first DELETE.
            c.exec(
                u"UPDATE PianoDeiContiF SET Mastro=Null, Conto=Null, Partita=Null, CFMastro=Null, "
                u"CFConto=Null, CFPartita=Null"_s);
            c.exec(
                u"UPDATE PianoDeiContiEP SET Tipo=Null, Titolo=Null, Categoria=Null, Capitolo=Null, "
                u"Voce=Null, PdGMastro=Null, PdGConto=Null, PdGPartita=Null"_s);
            c.exec(u"DELETE FROM PianoDeiContiF"_s);
            c.exec(u"DELETE FROM PianoDeiContiEP"_s);
            // The accounts first without their links, the financial chart that
            // points to them, then the links.
            {
                // The source rows are held in memory so that the source query is closed before the
                // inserts begin.
                std::vector<QVariantList> conti;
                {
                    db::Query q =
                        o->query(u"SELECT Mastro, Conto, Partita, Flag, Descrizione FROM PianoDeiContiEP"_s);
                    while (q.next())
                        conti.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
                }
                for (const QVariantList& r : conti)
                    c.exec(
                        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Flag, Descrizione) "
                        u"VALUES (?, ?, ?, ?, ?)"_s,
                        r);
            }
            copia(u"PianoDeiContiF"_s);
            // The accounts already exist from the inserts above, so this second pass is matched on
            // their three-part key and brings in the link columns left out there.
            copia(u"PianoDeiContiEP"_s, {u"Mastro"_s, u"Conto"_s, u"Partita"_s});
        }
        if (Anagrafiche) {
            // After a No, payment terms and TabCollProf are neither emptied nor copied; categories
            // and parties are copied in both cases.
            if (elimina) {
                for (const char* t : {"CliFor", "TabCategorieCF", "TabPagSca", "TabPag", "TabCollProf"})
                    c.exec(u"DELETE FROM "_s + QString::fromLatin1(t));
                copia(u"TabPag"_s, {u"Codice"_s});
                copia(u"TabPagSca"_s);
                copia(u"TabCollProf"_s, {u"Codice"_s});
            }
            copia(u"TabCategorieCF"_s, {u"Codice"_s});
            copia(u"CliFor"_s, {u"Codice"_s});
        }
        if (BeniMobili) {
            for (const char* t : {"BeniMobiliAmmortamenti", "BeniMobili", "TabCategorie"})
                c.exec(u"DELETE FROM "_s + QString::fromLatin1(t));
            // The years of the assets that this entity has no fiscal year for:
            // created invisible, every other field empty.
            QVector<int> anni;
            {
                // GROUP BY gives each year once: assets of 2019, 2019 and 2021 yield 2019 and
                // 2021.
                db::Query q = o->query(u"SELECT Anno FROM BeniMobili GROUP BY Anno"_s);
                while (q.next()) anni << int(q.integer(0));
            }
            for (const int anno : anni) {
                claEsercizio es;
                const claEsercizio::EsitoLoad l = es.Load(anno, &c);
                // A failed read must not pass for a missing year, or the code below would try to
                // create a year that may exist.
                if (l == claEsercizio::EsitoLoad::Errore)
                    throw InfrastructureError(u"Lettura dell'esercizio "_s + QString::number(anno) +
                                              u" non riuscita"_s);
                if (l == claEsercizio::EsitoLoad::Caricato) continue;
                // Clears what the failed lookup may have left in the object, so that the flag set
                // next is the one field filled in.
                es.Clear();
                es.FlInvisibile = true;
                if (es.Save(anno, true, &c) != claEsercizio::EsitoSave::Salvato)
                    throw InfrastructureError(u"Creazione dell'esercizio "_s + QString::number(anno) +
                                              u" non riuscita"_s);
            }
            // Reverse of the delete order: categories, then assets, then the depreciation that
            // depends on them.
            copia(u"TabCategorie"_s);
            copia(u"BeniMobili"_s);
            copia(u"BeniMobiliAmmortamenti"_s);
        }
        tr.commit();
    } catch (const std::exception& e) {
        Errori::Registra(e, u"ImportaTabelle"_s);
        // InfrastructureError carries its message as a QString; other exceptions offer just the
        // bytes of what(), read as UTF-8.
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        Seams::prompt().message(u"Errore : 0 "_s + (ie ? ie->text() : QString::fromUtf8(e.what())),
                                Buttons::Ok, Icon::None);
        return false;
    }
    Seams::prompt().info(u"Importazione completata"_s);
    return true;
}
