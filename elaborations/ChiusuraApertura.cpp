/*
 * Zeroes the account balances of a year through journal entries and puts the asset and liability
 * ones back in the following year. Each run has its own check, which must come first because
 * claGestEP rebuilds there the balances that the run later reads from TmpBilVer. A run validates
 * the date, asks for confirmation, builds its entries in memory with CostruisciPN, prepares them,
 * and then saves inside a transaction. Refusals and exceptions are shown to the user and come back
 * as false.
 */
#include "elaborations/ChiusuraApertura.h"

#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Valori.h"
#include "elaborations/AiutiElaborazioni.h"
#include "journal/claPN.h"
#include "ledgers/claGestEP.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// Ends with its own line break, so the date error appended to it starts on a new line.
const QString kInterrotta = u"Elaborazione interrotta:\r\n"_s;

// Counts entry headers, so an entry counts once whatever its number of rows. An empty descrizione
// drops that condition altogether; it does not look for headers with an empty description.
qint64 contaScritture(const QString& causale, int anno, const QString& descrizione = {}) {
    QString sql = u"SELECT COUNT(*) AS TotMov FROM PrimaNotaTesta WHERE Causale = ? AND Anno = ?"_s;
    QVariantList b{causale, anno};
    if (!descrizione.isEmpty()) {
        sql += u" AND Descrizione = ?"_s;
        b << descrizione;
    }
    return Globale::ConnessioneEnte().scalarInt(sql, b);
}

// The date check's text without its closing line break; empty when the date is good.
QString controllaData(const QString& data, int anno, const QString& minima, const QString& massima) {
    // The closing passes year 0 with explicit bounds, the opening passes its year with both bounds
    // empty.
    QString t = Globale::ControllaData(data, u"La data di registrazione"_s, anno, minima, massima);
    while (t.endsWith(u'\n') || t.endsWith(u'\r')) t.chop(1);
    return t;
}

}  // namespace

// These three texts are search keys as well as labels: ControlliApertura finds the closing entries
// by exact description. A changed wording would no longer match the entries already saved.
QString ChiusuraApertura::DescrizioneEconomico(int anno) {
    return u"Chiusura Conto Economico "_s + QString::number(anno);
}
QString ChiusuraApertura::DescrizionePatrimoniale(int anno) {
    return u"Chiusura Stato Patrimoniale "_s + QString::number(anno);
}
QString ChiusuraApertura::DescrizioneApertura(int anno) {
    return u"Apertura Stato Patrimoniale "_s + QString::number(anno);
}

// Balances whose account is not in PianoDeiContiEP drop out through the inner join, and zero
// balances through the filter. riga is read and advanced, so the numbering runs on across calls:
// if the economic entry takes rows 1 to 10, the patrimonial one starts at 11.
bool ChiusuraApertura::CostruisciPN(claPN& pn, const QString& flag1, const QString& flag2, bool chiusura,
                                    int& riga) {
    const int anno = Globale::Run().AnnoCorrente;
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT TmpBilVer.Mastro, TmpBilVer.Conto, TmpBilVer.Partita, TmpBilVer.CliFor, TmpBilVer.Saldo "
        u"FROM TmpBilVer INNER JOIN PianoDeiContiEP ON (TmpBilVer.Partita = PianoDeiContiEP.Partita) "
        u"AND (TmpBilVer.Conto = PianoDeiContiEP.Conto) AND (TmpBilVer.Mastro = PianoDeiContiEP.Mastro) "
        u"WHERE Saldo <> 0 AND (PianoDeiContiEP.Flag = ? Or PianoDeiContiEP.Flag = ?)"_s,
        {flag1, flag2});
    bool trovato = false;
    while (q.next()) {
        trovato = true;
        const Amount saldo = q.amount(u"Saldo"_s);
        // The new row is the last one: taken by position, since a search by its
        // key would go through every row before it.
        pn.righe().AddNew();
        claPNRiga& x = pn.righe().Item(pn.righe().Count());
        x.Anno = anno;
        x.NumReg = -1;
        x.Riga = ++riga;
        x.Mastro = int(q.value(u"Mastro"_s).toInt());
        x.Conto = int(q.value(u"Conto"_s).toInt());
        x.Partita = int(q.value(u"Partita"_s).toInt());
        x.CliFor = q.value(u"CliFor"_s).toInt();
        const bool avere = saldo < Amount();  // a credit balance
        // The amount is stored positive and the side goes into Segno. A Saldo of -250 becomes 250
        // on "D" when closing and 250 on "A" when opening; a Saldo of 100 goes to "A" when closing
        // and "D" when opening.
        x.Importo = avere ? -saldo : saldo;
        // The closing row takes the balance off its side, the opening row puts it back.
        x.Segno = (avere == chiusura) ? u"D"_s : u"A"_s;
    }
    return trovato;
}

bool ChiusuraApertura::ControlliChiusura() {
    try {
        const int anno = Globale::Run().AnnoCorrente;
        // No description is given, so one half of a closing is already enough to refuse another.
        if (contaScritture(QString::fromUtf16(kCausaleChiusura), anno) > 0) {
            Seams::prompt().warning(
                u"Attenzione, esiste già una scrittura di Chiusura in questo esercizio!"_s);
            return false;
        }
        claGestEP g;
        if (!g.ElaboraAvanzoDisavanzo(anno, {}, {})) return false;
        // A surplus or deficit still showing means the economic result has not been posted. The
        // balances have been recomputed by this point even when the check refuses.
        if (!g.Avanzo.isZero() || !g.Disavanzo.isZero()) {
            Seams::prompt().warning(
                u"Attenzione, la procedura di chiusura automatica deve essere eseguita dopo la rilevazione "
                u"dell'Avanzo/Disavanzo economico!"_s);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"ChiusuraApertura.ControlliChiusura"_s);
        return false;
    }
}

bool ChiusuraApertura::ElaboraChiusura(const QString& DataReg) {
    try {
        const int anno = Globale::Run().AnnoCorrente;
        // For 2024 the accepted range is 31/12/2024 to 30/06/2025. It crosses into the next year,
        // so the date is not tied to a single one.
        const QString errore = controllaData(DataReg, 0, u"31/12/"_s + QString::number(anno),
                                             u"30/06/"_s + QString::number(anno + 1));
        if (!errore.isEmpty()) {
            Seams::prompt().warning(kInterrotta + errore);
            return false;
        }
        if (!Seams::prompt().yes(u"Confermi la generazione delle scritture automatiche di Chiusura?"_s))
            return false;
        const QDate data = QDate::fromString(DataReg, u"dd/MM/yyyy"_s);

        // Both entries built and prepared before the transaction opens, so that the
        // journal's questions come first and an empty pass writes nothing.
        int riga = 0;
        claPN pn[2];
        // The index pairs flags with descriptions: 0 is the economic entry on "C" and "R", 1 the
        // patrimonial entry on "A" and "P". The same order holds for the saves and for the number
        // given to dopoSalvataggio.
        const QString flag[2][2] = {{u"C"_s, u"R"_s}, {u"A"_s, u"P"_s}};
        const QString descrizione[2] = {DescrizioneEconomico(anno), DescrizionePatrimoniale(anno)};
        QString msg;
        for (int i = 0; i < 2; ++i) {
            claPNTesta& t = pn[i].Testa();
            t.Anno = anno;
            t.flNew = true;
            t.NumReg = 0;
            t.DataReg = data;
            t.Causale = QString::fromUtf16(kCausaleChiusura);
            t.Descrizione = descrizione[i];
            // Both entries need at least one balance. If the second finds none, the first is
            // dropped too, as it exists only in memory so far.
            if (!CostruisciPN(pn[i], flag[i][0], flag[i][1], true, riga)) {
                Seams::prompt().info(u"Nessun saldo da elaborare!"_s);
                return false;
            }
            if (pn[i].PreparaSalva(msg) != EsitoPN::Fatto) {
                avvisaPrimaNotaInterrotta(msg);
                return false;
            }
        }

        db::Connection& c = Globale::ConnessioneEnte();
        {
            db::Transaction tr(c);
            for (int i = 0; i < 2; ++i) {
                // Cleared on each pass, so the final message carries just the text left by the
                // second save.
                msg.clear();
                if (pn[i].Salva(msg, true) != EsitoPN::Fatto) {
                    // The rollback comes before the message, so the transaction is not kept open
                    // while the user reads it.
                    tr.rollback();
                    avvisaPrimaNotaInterrotta(msg);
                    return false;
                }
                if (dopoSalvataggio) dopoSalvataggio(i + 1);
            }
            claEsercizio es;
            // Loaded and saved on the transaction's own connection, so that the state "C" is
            // undone together with the entries if a later step fails.
            if (es.Load(anno, &c) != claEsercizio::EsitoLoad::Caricato) {
                tr.rollback();
                avvisaPrimaNotaInterrotta(u"Esercizio "_s + QString::number(anno) + u" non trovato"_s);
                return false;
            }
            es.Stato = u"C"_s;
            if (es.Save(anno, false, &c) != claEsercizio::EsitoSave::Salvato) {
                tr.rollback();
                avvisaPrimaNotaInterrotta(u"Esercizio "_s + QString::number(anno) + u" non aggiornato"_s);
                return false;
            }
            tr.commit();
        }
        // The year held in memory changes after the commit; a failed run therefore leaves it in
        // agreement with the database.
        Globale::Esercizio().Stato = u"C"_s;
        Seams::prompt().info(u"Prima Nota aggiornata correttamente\r\n"_s + msg);
        return true;
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"ChiusuraApertura.ElaboraChiusura"_s);
        return false;
    }
}

bool ChiusuraApertura::ControlliApertura() {
    try {
        const int anno = Globale::Run().AnnoCorrente;
        // Only a patrimonial opening counts: the residue balances an import posts
        // under the same causal do not stop it.
        if (contaScritture(QString::fromUtf16(kCausaleApertura), anno, DescrizioneApertura(anno)) > 0) {
            Seams::prompt().warning(
                u"Attenzione, esiste già una scrittura di Apertura in questo esercizio!"_s);
            return false;
        }
        // The opening of 2025 depends on the closing entries and the state of 2024.
        const int prec = anno - 1;
        // No closing at all gets its own message; the checks below name the part that is missing
        // from an incomplete one.
        if (contaScritture(QString::fromUtf16(kCausaleChiusura), prec) == 0) {
            Seams::prompt().warning(
                u"Attenzione, non esiste nessuna scrittura di Chiusura nel precedente esercizio!"_s);
            return false;
        }
        // A closing stopped half-way leaves the opening nothing sound to start from.
        QString manca;
        if (contaScritture(QString::fromUtf16(kCausaleChiusura), prec, DescrizioneEconomico(prec)) == 0)
            manca = u"la scrittura di Chiusura del Conto Economico"_s;
        else if (contaScritture(QString::fromUtf16(kCausaleChiusura), prec, DescrizionePatrimoniale(prec)) ==
                 0)
            manca = u"la scrittura di Chiusura dello Stato Patrimoniale"_s;
        else {
            // Read from the database because Globale::Esercizio holds the current year, while the
            // state needed here is the previous one's.
            claEsercizio es;
            if (es.Load(prec) != claEsercizio::EsitoLoad::Caricato || es.Stato != u"C"_s)
                manca = u"la chiusura dell'esercizio "_s + QString::number(prec);
        }
        if (!manca.isEmpty()) {
            Seams::prompt().warning(
                u"Attenzione, la chiusura del precedente esercizio non è completa: manca "_s + manca +
                u"!"_s);
            return false;
        }
        claGestEP g;
        // The call is made for the balances it leaves behind: unlike in the closing check, the
        // surplus and deficit are not looked at.
        return g.ElaboraAvanzoDisavanzo(prec, {}, {});
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"ChiusuraApertura.ControlliApertura"_s);
        return false;
    }
}

bool ChiusuraApertura::ElaboraApertura(const QString& DataReg) {
    try {
        const int anno = Globale::Run().AnnoCorrente;
        const QString errore = controllaData(DataReg, anno, {}, {});
        if (!errore.isEmpty()) {
            Seams::prompt().warning(kInterrotta + errore);
            return false;
        }
        if (!Seams::prompt().yes(u"Confermi la generazione delle scritture automatiche di Apertura?"_s))
            return false;
        claPN pn;
        claPNTesta& t = pn.Testa();
        // The entry is dated and numbered in the new year although its amounts come from the
        // previous one.
        t.Anno = anno;
        t.flNew = true;
        t.NumReg = 0;
        t.DataReg = QDate::fromString(DataReg, u"dd/MM/yyyy"_s);
        t.Causale = QString::fromUtf16(kCausaleApertura);
        t.Descrizione = DescrizioneApertura(anno);
        int riga = 0;
        // Accounts flagged "C" and "R" are not carried over, so costs and revenues start the new
        // year from zero.
        if (!CostruisciPN(pn, u"A"_s, u"P"_s, false, riga)) {
            Seams::prompt().info(u"Nessun saldo da elaborare!"_s);
            return false;
        }
        QString msg;
        if (pn.PreparaSalva(msg) != EsitoPN::Fatto) {
            avvisaPrimaNotaInterrotta(msg);
            return false;
        }
        {
            // There is one entry, but the transaction also covers the hook: a throw from
            // dopoSalvataggio comes before the commit and undoes the save.
            db::Transaction tr(Globale::ConnessioneEnte());
            msg.clear();
            if (pn.Salva(msg, true) != EsitoPN::Fatto) {
                tr.rollback();
                avvisaPrimaNotaInterrotta(msg);
                return false;
            }
            if (dopoSalvataggio) dopoSalvataggio(1);
            tr.commit();
        }
        Seams::prompt().info(u"Prima Nota aggiornata correttamente\r\n"_s + msg);
        return true;
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"ChiusuraApertura.ElaboraApertura"_s);
        return false;
    }
}
