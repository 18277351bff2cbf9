/*
 * Builds an opening entry in two stages, with the table TmpBilApe between them.
 * CalcolaAperturaEnte fills the table from the other database and loads it into Righe, where the
 * user corrects it; ElaboraAperturaEnte then posts from the table and not from Righe. Edits
 * therefore count only once Salva has written them. The table outlives a failed posting and is
 * removed after a successful one.
 */
#include "elaborations/AperturaEnte.h"

#include "charts/claPdcEP.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Valori.h"
#include "elaborations/AiutiElaborazioni.h"
#include "journal/claPN.h"
#include "parties/claCliFor.h"
#include "shell/Connessioni.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

const QString kTabella = u"TmpBilApe"_s;
// This order is also the order of the values in scriviRiga, and the INSERT has one placeholder per
// name: a new column must be added in all three places.
const QString kColonne[] = {u"Mastro"_s, u"Conto"_s,     u"Partita"_s,  u"OldPdcEP"_s,  u"CliFor"_s,
                            u"Segno"_s,  u"OldCliFor"_s, u"Apertura"_s, u"flVerifica"_s};

void scriviRiga(db::Connection& c, const RigaApertura& r) {
    QStringList nomi;
    for (const QString& n : kColonne) nomi << n;
    c.exec(u"INSERT INTO TmpBilApe ("_s + nomi.join(u", "_s) + u") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
           {r.Mastro, r.Conto, r.Partita, r.OldPdcEP, r.CliFor ? QVariant(r.CliFor) : QVariant(), r.Segno,
            r.OldCliFor, QVariant::fromValue(r.Apertura), r.flVerifica});
}

}  // namespace

AperturaEnte::AperturaEnte() = default;
AperturaEnte::~AperturaEnte() = default;

QString AperturaEnte::Descrizione(const QString& ente, int anno) {
    return u"Apertura Stato Patrimoniale "_s + ente + u' ' + QString::number(anno);
}

// Without an opening entry it returns true and asks nothing. An error counts as a No, so the mode
// is not enabled on an unknown state.
bool AperturaEnte::ControlloImpostazione() {
    try {
        const qint64 n = Globale::ConnessioneEnte().scalarInt(
            u"SELECT COUNT(*) AS TotMov FROM PrimaNotaTesta WHERE Causale = 'BA' AND Anno = ?"_s,
            {annoCorrenteElaborazione()});
        if (n == 0) return true;
        return Seams::prompt().message(
                   u"Attenzione, esiste già una scrittura di Apertura in questo esercizio! Continuo?"_s,
                   Buttons::YesNo, Icon::Warning) == Answer::Yes;
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"AperturaEnte.ControlloImpostazione"_s);
        return false;
    }
}

bool AperturaEnte::CalcolaAperturaEnte() {
    // Cleared first, so a run that stops early leaves no rows or success flag of the previous one.
    Calcolato = false;
    OpzioniChiuse = false;
    Righe.clear();
    if (EnteOrigine == 0) {
        Seams::prompt().warning(u"Occorre selezionare l'Ente da cui importare i residui!"_s);
        return false;
    }
    std::unique_ptr<db::Connection> origine;
    const bool aperta = ApriOrigine ? ApriOrigine(EnteOrigine, origine)
                                    : Globale::ApriConnessioneAzienda(EnteOrigine, origine);
    // No message here, since the opening routine has given its own; OpzioniChiuse stays false and
    // another entity can be chosen.
    if (!aperta || !origine) return false;
    try {
        // Every asset and liability row of the other entity's closing entries of
        // the previous year, with its account description and party name there.
        std::vector<RigaApertura> lette;
        {
            // The condition on P.Flag also drops rows whose account is missing from the other
            // entity's chart, as their flag is null, in spite of the LEFT JOIN. Rows without a
            // party are kept. With 2024 as the working year, the closing entries of 2023 are read.
            db::Query q = origine->query(
                u"SELECT R.Mastro, R.Conto, R.Partita, R.CliFor, R.Segno, R.Importo, C.RagSoc, "
                u"P.Descrizione AS DesPdcEP FROM PrimaNotaTesta T "
                u"LEFT JOIN PrimaNotaRighe R ON R.NumReg = T.NumReg AND R.Anno = T.Anno "
                u"LEFT JOIN PianoDeiContiEP P ON P.Partita = R.Partita AND P.Conto = R.Conto "
                u"AND P.Mastro = R.Mastro "
                u"LEFT JOIN CliFor C ON C.Codice = R.CliFor "
                u"WHERE T.Causale = 'BC' AND (P.Flag = 'A' OR P.Flag = 'P') AND T.Anno = ? "
                u"ORDER BY T.NumReg, R.Riga"_s,
                {annoCorrenteElaborazione() - 1});
            while (q.next()) {
                RigaApertura r;
                r.Mastro = int(q.integer(0));
                r.Conto = int(q.integer(1));
                r.Partita = int(q.integer(2));
                r.CliFor = int(q.integer(3));
                // The closing row took the balance off its side: the opening puts it back.
                r.Segno = q.text(4) == u"D"_s ? u"A"_s : u"D"_s;
                r.Apertura = q.amount(5);
                r.OldCliFor = q.text(6);
                r.OldPdcEP = q.text(7);
                lette.push_back(std::move(r));
            }
        }
        // The inner block has already ended the query, so its connection can be closed. From here
        // on only the rows in memory and this entity's database are used.
        origine.reset();
        if (lette.empty()) {
            Seams::prompt().warning(
                u"Attenzione, non esiste nessuna scrittura di Chiusura nel precedente esercizio!"_s);
            OpzioniChiuse = true;
            return false;
        }

        db::Connection& c = Globale::ConnessioneEnte();
        // Made only now, so a run that finds no closing entry leaves the table alone.
        db::creaTabellaLavoro(c, kTabella);
        Amount totale;
        for (RigaApertura& r : lette) {
            claPdcEP conto;
            // Only a read error stops the run. An account that is not found goes on, and
            // InizializzaRiga flags it when the table is read back.
            if (conto.Cerca(r.Mastro, r.Conto, r.Partita) == claPdcEP::EsitoCerca::Errore)
                throw InfrastructureError(u"Lettura del piano dei conti non riuscita"_s);
            // The same code can stand for a different account in the two charts, so the
            // descriptions are compared. Outer blanks are ignored but case is not: "Cassa "
            // matches "Cassa", "CASSA" is flagged.
            if (r.OldPdcEP.trimmed() != conto.Descrizione.trimmed()) r.flVerifica = true;
            if (r.CliFor != 0) {
                claCliFor cf;
                if (cf.Cerca(r.CliFor) == claCliFor::EsitoCerca::Errore)
                    throw InfrastructureError(u"Lettura delle anagrafiche non riuscita"_s);
                // A party code can belong to someone else here, so a differing name clears the
                // code. The old name stays in OldCliFor, to help the user find the right party and
                // to keep the cell editable.
                if (r.OldCliFor.trimmed() != cf.RagSoc.trimmed()) {
                    r.CliFor = 0;
                    r.flVerifica = true;
                }
            }
            scriviRiga(c, r);
            // The closing row's side: the opening's reversed.
            if (r.Segno == u"A"_s)
                totale += r.Apertura;
            else
                totale -= r.Apertura;
        }
        // The sides must cancel out: a D row of 100 against A rows of 60 and 40 gives -100 + 60 +
        // 40 = 0. Otherwise Righe stays empty and Calcolato false.
        if (!totale.isZero()) {
            Seams::prompt().warning(
                u"Attenzione, la scrittura di chiusura non ha la quadratura necessaria!"_s);
            OpzioniChiuse = true;
            return false;
        }
        // Read back instead of reusing lette, so that the grid's rows also get their unbound
        // columns.
        leggiTabella();
        Calcolato = true;
        return true;
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"AperturaEnte.CalcolaAperturaEnte"_s);
        Righe.clear();
        return false;
    }
}

void AperturaEnte::leggiTabella() {
    Righe.clear();
    // There is no ORDER BY: the rows are expected in the order they were inserted, which is why
    // Salva rebuilds the table.
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT Mastro, Conto, Partita, OldPdcEP, CliFor, Segno, OldCliFor, Apertura, flVerifica "
        u"FROM TmpBilApe"_s);
    while (q.next()) {
        RigaApertura r;
        r.Mastro = int(q.integer(0));
        r.Conto = int(q.integer(1));
        r.Partita = int(q.integer(2));
        r.OldPdcEP = q.text(3);
        r.CliFor = int(q.integer(4));
        r.Segno = q.text(5);
        r.OldCliFor = q.text(6);
        r.Apertura = q.amount(7);
        r.flVerifica = q.integer(8) != 0;
        Righe.push_back(std::move(r));
    }
    // Ends the query on the table before InizializzaRiga starts its own lookups.
    q = db::Query();
    for (RigaApertura& r : Righe) InizializzaRiga(r);
}

void AperturaEnte::InizializzaRiga(RigaApertura& r) {
    // The lookup runs only while the description is blank, so a row just filled by ImpostaConto
    // keeps its values. This method sets flVerifica but never clears it, and it changes only the
    // row in memory until Salva writes it.
    if (r.Partita != 0 && r.DesPdcEP.trimmed().isEmpty()) {
        claPdcEP conto;
        if (conto.Cerca(r.Mastro, r.Conto, r.Partita) == claPdcEP::EsitoCerca::Trovato) {
            r.DesPdcEP = conto.DescrizioneExt;
            r.FlagCF = conto.FlagCF;
        } else {
            // A read error is treated like a missing account here: the row is flagged and the
            // others go on.
            r.DesPdcEP.clear();
            r.FlagCF.clear();
            r.flVerifica = true;
        }
    }
    // The party follows the account's flag: without a flag any party is removed, with one a
    // missing party makes the row one to check.
    if (r.FlagCF.isEmpty())
        r.CliFor = 0;
    else if (r.CliFor == 0)
        r.flVerifica = true;
}

// The key, the description and the party flag are replaced together, since InizializzaRiga decides
// about the party from FlagCF. CliFor and flVerifica are left as they are.
void AperturaEnte::ImpostaConto(RigaApertura& r, const claPdcEP& conto) {
    r.Mastro = conto.Mastro;
    r.Conto = conto.Conto;
    r.Partita = conto.Partita;
    r.DesPdcEP = conto.DescrizioneExt;
    r.FlagCF = conto.FlagCF;
}

bool AperturaEnte::Salva() {
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        // Made again so that the rows read back keep the grid's order.
        db::creaTabellaLavoro(c, kTabella);
        // Righe is only read, so the edits are still in memory if the writing fails.
        for (const RigaApertura& r : Righe) scriviRiga(c, r);
        return true;
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"AperturaEnte.Salva"_s);
        return false;
    }
}

bool AperturaEnte::Annulla() {
    try {
        leggiTabella();
        return true;
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"AperturaEnte.Annulla"_s);
        return false;
    }
}

bool AperturaEnte::ElaboraAperturaEnte(const QString& DataReg) {
    try {
        const int anno = annoCorrenteElaborazione();
        // An empty text means that the date is accepted; trailing line ends are cut so they do not
        // count as an error.
        QString errore = Globale::ControllaData(DataReg, u"La data di registrazione"_s, anno, {}, {});
        while (errore.endsWith(u'\n') || errore.endsWith(u'\r')) errore.chop(1);
        if (!errore.isEmpty()) {
            Seams::prompt().warning(u"Elaborazione interrotta:\r\n"_s + errore);
            return false;
        }
        std::vector<RigaApertura> righe;
        {
            db::Query q = Globale::ConnessioneEnte().query(
                u"SELECT Mastro, Conto, Partita, CliFor, Segno, Apertura, flVerifica FROM TmpBilApe"_s);
            while (q.next()) {
                // One row still to check refuses the whole entry, before the user is asked to
                // confirm and before anything is written.
                if (q.integer(6) != 0) {
                    Seams::prompt().info(u"Questo movimento richiede la correzione dei dati da elaborare!"_s);
                    return false;
                }
                RigaApertura r;
                r.Mastro = int(q.integer(0));
                r.Conto = int(q.integer(1));
                r.Partita = int(q.integer(2));
                r.CliFor = int(q.integer(3));
                r.Segno = q.text(4);
                r.Apertura = q.amount(5);
                righe.push_back(std::move(r));
            }
        }
        if (!Seams::prompt().yes(u"Confermi la generazione delle scritture automatiche di Apertura?"_s))
            return false;

        claPN pn;
        claPNTesta& t = pn.Testa();
        t.Anno = anno;
        t.flNew = true;
        t.NumReg = 0;
        t.DataReg = QDate::fromString(DataReg, u"dd/MM/yyyy"_s);
        t.Causale = u"BA"_s;
        t.Descrizione = Descrizione(TestoEnte, anno);
        int riga = 0;
        for (const RigaApertura& r : righe) {
            pn.righe().AddNew();
            // Items count from 1, so the row just added is the one at Count().
            claPNRiga& x = pn.righe().Item(pn.righe().Count());
            x.Anno = anno;
            x.NumReg = -1;
            x.Riga = ++riga;
            x.Mastro = r.Mastro;
            x.Conto = r.Conto;
            x.Partita = r.Partita;
            x.Importo = r.Apertura;
            x.Segno = r.Segno;
            x.CliFor = r.CliFor;
        }
        QString msg;
        // Reads msg when called, so it shows the text of whichever journal step failed, or nothing
        // when that step left none.
        const auto interrotto = [&] {
            if (!msg.isEmpty()) Seams::prompt().error(u"Aggiornamento Prima Nota interrotto\r\n"_s + msg);
            return false;
        };
        // The journal's own questions come before the transaction opens.
        if (pn.PreparaSalva(msg) != EsitoPN::Fatto) return interrotto();
        {
            db::Transaction tr(Globale::ConnessioneEnte());
            // Emptied so that a text left by PreparaSalva does not show up in the outcome of the
            // saving.
            msg.clear();
            if (pn.Salva(msg, true) != EsitoPN::Fatto) {
                // Undone before the message, so the transaction is not held open while the user
                // reads it.
                tr.rollback();
                return interrotto();
            }
            if (dopoSalvataggio) dopoSalvataggio();
            tr.commit();
        }
        // Removed only after the commit: a posting that fails or throws keeps the checked rows for
        // another try.
        db::eliminaTabellaTemporanea(Globale::ConnessioneEnte(), kTabella);
        Righe.clear();
        Calcolato = false;
        Seams::prompt().info(u"Prima Nota aggiornata correttamente\r\n"_s + msg);
        return true;
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"AperturaEnte.ElaboraAperturaEnte"_s);
        return false;
    }
}
