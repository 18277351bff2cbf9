/*
 * Replaces a party or an account in bulk on existing movements. Each run checks the choices, asks
 * for confirmation, applies the replacement in one transaction, then logs and shows how many
 * records changed. The party run calls the owner of each document type in turn and adds up their
 * counts. The two account runs share modificaConto, which differs in its checks and in whether a
 * party limits the change. Finding no movement still counts as a completed run and returns true.
 */
#include "elaborations/ModificaMovimenti.h"

#include "commitments/DocumentoImpAcc.h"
#include "commitments/claDeterminazione.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "elaborations/AiutiElaborazioni.h"
#include "invoices/DocumentoRicevuta.h"
#include "orders/DocumentoOrdine.h"

using namespace Qt::StringLiterals;

// The outer parentheses keep the OR terms together when a caller joins this filter to other
// conditions with AND.
const QString ModificaMovimenti::kFiltroContiAnagrafici =
    u"(FlagCF = 'C' OR FlagCF = 'F' OR FlMovRes <> 0)"_s;

namespace {

// The characteristics two accounts must share for mode 18; empty when the account is unknown.
QString caratteristiche(const SostituzioniPN::Conto& k) {
    // The flags and FlagCF become one text with separators, so two accounts are compared with a
    // single string comparison. FlagCF is trimmed so that padding does not make equal accounts
    // look different.
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT FlMovFin, FlCassa, FlMovRes, FlIva, FlagCF, FlMovCdC FROM PianoDeiContiEP WHERE Mastro = ? "
        u"AND "
        u"Conto = ? AND Partita = ?"_s,
        {k.Mastro, k.Conto, k.Partita});
    if (!q.next()) return {};
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(q.flag(u"FlMovFin"_s))
        .arg(q.flag(u"FlCassa"_s))
        .arg(q.flag(u"FlMovRes"_s))
        .arg(q.flag(u"FlIva"_s))
        .arg(q.text(u"FlagCF"_s).trimmed())
        .arg(q.flag(u"FlMovCdC"_s));
}

// An account is identified by all three parts together; sharing Mastro and Conto is not enough.
bool stessoConto(const SostituzioniPN::Conto& a, const SostituzioniPN::Conto& b) {
    return a.Mastro == b.Mastro && a.Conto == b.Conto && a.Partita == b.Partita;
}

}  // namespace

bool ModificaMovimenti::ModificaAnagraficaMovimenti() {
    try {
        if (CliForDa == 0) {
            Seams::prompt().warning(u"Attenzione: Occorre specificare l'Anagrafica da modificare!"_s);
            return false;
        }
        if (CliForA == 0) {
            Seams::prompt().warning(u"Attenzione: Occorre specificare l'Anagrafica corretta!"_s);
            return false;
        }
        // Refused because replacing a party by itself would change nothing yet rewrite and count
        // its records.
        if (CliForDa == CliForA) {
            Seams::prompt().warning(u"Attenzione: Le due anagrafiche non possono essere uguali!"_s);
            return false;
        }
        if (!Seams::prompt().yes(
                u"Attenzione, l'aggiornamento avrà effetto su tutti i movimenti contabili.\r\n"
                u"Confermi la modifica dell'anagrafica?"_s))
            return false;
        // Year 0 stands for no limit on the year; the current year is passed when SoloEsercizio is
        // set.
        const int anno = SoloEsercizio ? Globale::Run().AnnoCorrente : 0;
        db::Connection& c = Globale::ConnessioneEnte();
        int totale = 0;
        {
            // The inner block ends the transaction before the log and the closing messages, so no
            // dialog keeps it open.
            db::Transaction tr(c);
            int passo = 0;
            // Adds up the records of each step and then reports its number to the hook. The steps
            // run from 1, the commitments, to 7, the journal.
            auto conta = [&](int n) {
                totale += n;
                if (dopoTabella) dopoTabella(++passo);
            };
            // Impegni and Accertamenti are two sides of the same document class, hence two calls,
            // as with the two order types below.
            conta(DocumentoImpAcc::SostituisciAnagrafica(c, Lato::Impegni, CliForDa, CliForA, anno));
            conta(DocumentoImpAcc::SostituisciAnagrafica(c, Lato::Accertamenti, CliForDa, CliForA, anno));
            conta(claDeterminazione::SostituisciAnagrafica(c, CliForDa, CliForA, anno));
            conta(DocumentoOrdine::SostituisciAnagrafica(c, TipoOrdine::Mandato, CliForDa, CliForA, anno));
            conta(DocumentoOrdine::SostituisciAnagrafica(c, TipoOrdine::Reversale, CliForDa, CliForA, anno));
            conta(DocumentoRicevuta::SostituisciAnagrafica(c, CliForDa, CliForA, anno));
            // The journal returns a structure of counts, and Totale() reduces it to one number for
            // the sum. AperturaChiusura is passed to this step alone.
            conta(
                SostituzioniPN::SostituisciAnagrafica(c, CliForDa, CliForA, anno, AperturaChiusura).Totale());
            // Reached when every step has succeeded; an exception before this point leaves the
            // replacement uncommitted.
            tr.commit();
        }
        Globale::ScriviLog(Globale::LogAltro, u"Modificato "_s + QString::number(totale) +
                                                  u" records dall'anagrafica <"_s + TestoDa +
                                                  u"> all'anagrafica <"_s + TestoA + u">"_s);
        // The count is of records touched, not of documents: one document can add several.
        if (totale < 1)
            Seams::prompt().warning(u"Nessun movimento trovato!"_s);
        else
            Seams::prompt().info(u"Modifica Anagrafica completata correttamente ("_s +
                                 QString::number(totale) + u" record aggiornati)"_s);
        return true;
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"ModificaMovimenti.ModificaAnagraficaMovimenti"_s);
        return false;
    }
}

bool ModificaMovimenti::ModificaContoAnagraficoMovimenti() {
    // Mode 5: a party is required, and the two accounts must differ, but their characteristics are
    // not compared.
    return modificaConto(true);
}

bool ModificaMovimenti::ModificaContoMovimenti() {
    // Mode 18: no party is needed, and the two accounts must share the same characteristics.
    return modificaConto(false);
}

bool ModificaMovimenti::modificaConto(bool perAnagrafica) {
    try {
        // Problems are collected and not reported one at a time, so a user who chose nothing sees
        // all the missing choices in one warning.
        QString problemi;
        if (perAnagrafica) {
            if (CliFor == 0) problemi += u"Anagrafica da modificare non selezionata.\r\n"_s;
            if (!ContoErrato) problemi += u"Conto Patrimoniale da Modificare non selezionato.\r\n"_s;
            if (ContoCorretto) {
                // The comparison needs both accounts, so it is skipped while the wrong one is
                // missing; that case has its own message above.
                if (ContoErrato && stessoConto(*ContoErrato, *ContoCorretto))
                    problemi += u"Conti patrimoniali identici.\r\n"_s;
            } else {
                problemi += u"Conto Patrimoniale Corretto non selezionato.\r\n"_s;
            }
        } else {
            if (!ContoErrato)
                problemi += u"conto Patrimoniale-Economico da Modificare non selezionato.\r\n"_s;
            if (ContoCorretto) {
                // Identity is tested first, because an account compared with itself would pass the
                // characteristics test.
                if (ContoErrato && stessoConto(*ContoErrato, *ContoCorretto))
                    problemi += u"conti identici.\r\n"_s;
                else if (ContoErrato && caratteristiche(*ContoErrato) != caratteristiche(*ContoCorretto))
                    problemi += u"i conti selezionati non hanno le stesse caratteristiche.\r\n"_s;
            } else {
                problemi += u"conto Patrimoniale-Economico Corretto non selezionato.\r\n"_s;
            }
        }
        if (!problemi.isEmpty()) {
            Seams::prompt().warning(u"Attenzione:\r\n"_s + problemi);
            return false;
        }
        if (!Seams::prompt().yes(
                u"Attenzione, l'aggiornamento avrà effetto su tutti i movimenti contabili NON stampati in "
                u"definitivo.\r\nConfermi la modifica dei movimenti?"_s))
            return false;
        db::Connection& c = Globale::ConnessioneEnte();
        SostituzioniPN::ConteggioConto n;
        {
            db::Transaction tr(c);
            // Both optionals hold a value here, since an empty one added a problem and returned
            // above. Party 0 means every party, so a CliFor left over from mode 5 has no effect in
            // mode 18.
            n = SostituzioniPN::SostituisciConto(c, Globale::Run().AnnoCorrente, perAnagrafica ? CliFor : 0,
                                                 *ContoErrato, *ContoCorretto, AperturaChiusura, Rettifica);
            if (dopoTabella) dopoTabella(1);
            tr.commit();
        }
        // Journal rows and financial links are counted apart, and adding them could count one
        // movement twice. The rows are shown when there are some: 12 rows and 5 links report 12,
        // no rows and 3 links report 3.
        const int conta = n.Righe != 0 ? n.Righe : n.Fin;
        QString log = u"Modificato "_s + QString::number(conta) + u" records dal conto <"_s + TestoErrato +
                      u"> al conto <"_s + TestoCorretto + u">"_s;
        // The log names the party in mode 5, as the change was limited to it.
        if (perAnagrafica) log += u" sull'anagrafica <"_s + TestoCliFor + u">"_s;
        Globale::ScriviLog(Globale::LogAltro, log);
        if (conta == 0)
            Seams::prompt().warning(u"Nessun movimento trovato!"_s);
        else
            Seams::prompt().info(u"Modifica completata correttamente ("_s + QString::number(conta) +
                                 u" record aggiornati)"_s);
        return true;
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"ModificaMovimenti.ModificaConto"_s);
        return false;
    }
}
