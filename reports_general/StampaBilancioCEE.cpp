/*
 * Fills workbook templates with the balance sheet or the income statement and its budget, or makes
 * a control print, as StampaBilVerDiffUE chooses. The two statements follow the same path: compute
 * balances into TmpBilVer, check that accounts with movements have a balance code, open the
 * template, write the year's column, then recompute for the year before and write the second
 * column. TmpBilVer is shared by these steps and holds one computation at a time, so their order
 * matters. The workbook is delivered only at the end; a refusal on the way leaves it undelivered.
 */
#include "reports_general/StampaBilancioCEE.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/report/NomiLayout.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "ledgers/claGestEP.h"
#include "reports_general/StampaBilancio.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace StampeGenerali {

namespace {

const QString kFineRiga = u"\r\n"_s;
// Relies on the aliases: P must be the chart of accounts and X the table joined to it.
const QString kStessoConto = u"X.Mastro = P.Mastro AND X.Conto = P.Conto AND X.Partita = P.Partita"_s;

db::Connection& cn() {
    return Globale::ConnessioneEnte();
}

QString somma(const QString& espressione) {
    return cn().dialect().sumExact(espressione);
}

// An empty importo means the code had no balances to sum, which is different from a sum of 0.
struct Gruppo {
    QString codice;
    QString flag;
    std::optional<Amount> importo;
    std::optional<Amount> importoPrec;
};

// The balances of the accounts of some natures by balance code (the chart
// left-joined to TmpBilVer: a code without balances has no sum).
std::vector<Gruppo> saldiPerCodice(int anno, const QString& nature, const QString& esclusi = {}) {
    // The year only chooses the code column. The balances are whatever TmpBilVer holds at the time
    // of the call.
    const QString codice = u"P."_s + ColonnaBilCod(anno);
    QString sql = u"SELECT "_s + codice + u" AS BilCod, "_s + somma(u"X.Saldo"_s) +
                  u" AS Saldo FROM PianoDeiContiEP P LEFT JOIN TmpBilVer X ON "_s + kStessoConto +
                  u" WHERE P.Flag IN ("_s + nature + u")"_s;
    // NULL codes are let through explicitly, since comparing them with <> would give unknown. They
    // form a group of their own with an empty code, which the callers skip.
    if (!esclusi.isEmpty()) sql += u" AND ("_s + codice + u" IS NULL OR TRIM("_s + codice + u") <> ?)"_s;
    sql += u" GROUP BY "_s + codice;
    std::vector<Gruppo> g;
    db::Query q = cn().query(sql, esclusi.isEmpty() ? QVariantList{} : QVariantList{esclusi});
    while (q.next()) g.push_back({q.text(u"BilCod"_s).trimmed(), {}, q.amountOrNull(u"Saldo"_s), {}});
    return g;
}

// The balance sheet's sign rule: assets and memorandum items keep the sign.
int segnoStatoPatrimoniale(const QString& c) {
    // Codes starting with A or CDO give 1; others, such as those starting with P, give -1, so that
    // credit balances appear positive in the statement.
    return c.startsWith(u'A') || c.startsWith(u"CDO"_s) ? 1 : -1;
}

void compilaStatoPatrimoniale(CompilaModello& libro, int anno, const QString& colonna) {
    for (const Gruppo& g : saldiPerCodice(anno, u"'A', 'P'"_s, u"X"_s)) {
        if (g.codice.isEmpty()) continue;
        const QString nome = g.codice + colonna;
        // A code without a sum has its cell emptied instead of showing 0.
        if (g.importo)
            libro.Imposta(nome, *g.importo, segnoStatoPatrimoniale(g.codice));
        else
            libro.Svuota(nome);
    }
}

void compilaContoEconomico(CompilaModello& libro, int anno, const QString& colonna) {
    Amount cambi;
    for (const Gruppo& g : saldiPerCodice(anno, u"'R', 'C'"_s)) {
        if (g.codice.isEmpty()) continue;
        // Unlike in the balance sheet, a missing sum counts as 0 and is written.
        const Amount saldo = g.importo.value_or(Amount());
        // The two 17bis codes share one cell, so they are summed here and written once after the
        // loop. Sums of -80 and 30 give -50, which is then set with sign -1.
        if (g.codice == u"17bisR"_s || g.codice == u"17bisC"_s) {
            cambi += saldo;
            continue;
        }
        libro.Imposta(u"T"_s + g.codice + colonna, saldo,
                      claGestEP::TipoRiclassificaBilancio(g.codice) == u"R"_s ? -1 : 1);
    }
    // Written even when neither code occurred, then as 0.
    if (ConCambi(anno)) libro.Imposta(u"T17bis"_s + colonna, cambi, -1);
}

bool apriModello(CompilaModello& libro, const QString& nome, int anno) {
    // The steps are chained, so the first failure stops the rest. It has to succeed before amounts
    // are written.
    return libro.Apri(nome) && libro.ImpostaRichiesto(u"Anno"_s, anno) &&
           libro.ImpostaRichiesto(u"RagSoc"_s, Globale::Ente().RagSoc);
}

EsitoCostruttore consegna(CompilaModello& libro) {
    return libro.Consegna() ? EsitoCostruttore::Eseguito() : EsitoCostruttore::Rifiutato();
}

EsitoCostruttore statoPatrimoniale(const OpzioniStampa& o) {
    const QString dal = o.testo(u"txtDataDal_1"_s), al = o.testo(u"txtDataAl_1"_s);
    claGestEP ep;
    if (!ep.ElaboraSaldi(0, false, o.Anno, dal, al, false, false, false))
        return EsitoCostruttore::Rifiutato();
    // Reads TmpBilVer, so it can only follow the computation, and it runs before the template is
    // opened.
    if (!ControllaCodifiche(Prospetto::StatoPatrimoniale, o.Anno)) return EsitoCostruttore::Rifiutato();
    CompilaModello libro;
    if (!apriModello(libro, ModelloStatoPatrimoniale(), o.Anno)) return EsitoCostruttore::Rifiutato();
    // Must be done before the next ElaboraSaldi, which replaces the balances with those of the
    // previous year.
    compilaStatoPatrimoniale(libro, o.Anno, u"n"_s);
    ep.FlCtrlBilCod = true;
    if (!ep.ElaboraSaldi(0, false, o.Anno - 1, dal, al, false, false, false))
        return EsitoCostruttore::Rifiutato();
    // The code column stays the working year's.
    compilaStatoPatrimoniale(libro, o.Anno, u"n1"_s);
    return consegna(libro);
}

EsitoCostruttore contoEconomico(const OpzioniStampa& o) {
    const QString dal = o.testo(u"txtDataDal_1"_s), al = o.testo(u"txtDataAl_1"_s);
    claGestEP ep;
    if (!ep.ElaboraSaldi(1, false, o.Anno, dal, al, false, false, false))
        return EsitoCostruttore::Rifiutato();
    if (!ControllaCodifiche(Prospetto::ContoEconomico, o.Anno)) return EsitoCostruttore::Rifiutato();
    CompilaModello libro;
    if (!apriModello(libro, ModelloContoEconomico(o.Anno), o.Anno)) return EsitoCostruttore::Rifiutato();
    // Asked after the template is open but before any amount goes into it; a refusal ends the
    // print.
    if (!ep.ControllaOneriProventiStraordinari()) return EsitoCostruttore::Rifiutato();
    // Costs and revenues that don't cancel out mean the year's result has not been posted yet. The
    // user is only warned and the print goes on. The sum has to be taken here, while TmpBilVer
    // still holds the working year.
    const Amount totale = cn().scalarAmount(u"SELECT "_s + somma(u"X.Saldo"_s) +
                                            u" FROM PianoDeiContiEP P INNER JOIN TmpBilVer X ON "_s +
                                            kStessoConto + u" WHERE P.Flag IN ('R', 'C')"_s);
    if (!totale.isZero())
        Seams::prompt().warning(
            u"Attenzione! Non è ancora stato rilevato l'Utile o la Perdita dell'esercizio!"_s);
    compilaContoEconomico(libro, o.Anno, u"n"_s);
    ep.FlCtrlBilCod = true;
    if (!ep.ElaboraSaldi(1, false, o.Anno - 1, dal, al, false, false, false))
        return EsitoCostruttore::Rifiutato();
    compilaContoEconomico(libro, o.Anno, u"n1"_s);
    // The budget has a check of its own on PrevEC. If it fails, the statement already filled in is
    // not delivered either.
    if (!ControllaCodifiche(Prospetto::PreventivoEconomico, o.Anno)) return EsitoCostruttore::Rifiutato();
    CompilaPreventivo(libro, o.Anno);
    return consegna(libro);
}

EsitoCostruttore stampaDiControllo(const OpzioniStampa& o) {
    const QString dal = o.testo(u"txtDataDal_1"_s), al = o.testo(u"txtDataAl_1"_s);
    claGestEP ep;
    // Computes every kind of account and goes to a report layout, so neither a template nor the
    // check on codes is involved.
    if (!ep.ElaboraSaldi(3, false, o.Anno, dal, al, true, false, false)) return EsitoCostruttore::Rifiutato();
    LavoroStampa l;
    l.layout = NomiLayout::BilVerDiffUE;
    l.formule[u"Anno"_s] = QString::number(o.Anno);
    SelezioneConti(o, l);
    l.formule[u"Periodo"_s] = Periodo(o.Anno, dal, al);
    l.formuleFacoltative[u"Intestazione"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace

QString ColonnaBilCod(int anno) {
    // The result goes into SQL as a column name. 2015 still uses BilCod, 2016 is the first year
    // with BilCodBis.
    return anno > 2015 ? u"BilCodBis"_s : u"BilCod"_s;
}

bool ConCambi(int anno) {
    // FlCoGe is enough on its own, for any year; without it the year must be after 2015 and
    // OneriProventiStraordinari off.
    return Globale::Run().FlCoGe || (anno > 2015 && !Globale::Abilitazioni().OneriProventiStraordinari());
}

namespace {
QString conBis(QString nome, int anno) {
    // Added after the edition suffix, so the order of the calls fixes the name: with FlCoGe on and
    // OneriProventiStraordinari off, 2016 gives ContoEconomicoCoGeBis and 2015 ContoEconomicoCoGe.
    if (anno > 2015 && !Globale::Abilitazioni().OneriProventiStraordinari()) nome += u"Bis"_s;
    return nome;
}
QString diEdizione(const QString& nome) {
    return Globale::Run().FlCoGe ? nome + u"CoGe"_s : nome;
}
}  // namespace

QString ModelloStatoPatrimoniale() {
    return diEdizione(u"StatoPatrimoniale"_s);
}
QString ModelloContoEconomico(int anno) {
    return conBis(diEdizione(u"ContoEconomico"_s), anno);
}
QString ModelloPreventivoEconomico(int anno) {
    return conBis(diEdizione(u"PreventivoEconomico"_s), anno);
}

bool ControllaCodifiche(Prospetto p, int anno, bool tuttiGliAnniPreventivo) {
    // The year picks the code column for every statement; it limits the rows read only for the
    // budget.
    const QString codice = u"P."_s + ColonnaBilCod(anno);
    QString sql, messaggio;
    QVariantList b;
    switch (p) {
        case Prospetto::StatoPatrimoniale:
        case Prospetto::ContoEconomico:
            // Looks at debit and credit separately, so an account with 100 on each side must have
            // a code even though its balance is 0. Accounts without amounts may lack one.
            sql =
                u"SELECT DISTINCT P.Mastro, P.Conto, P.Partita, P.Descrizione FROM TmpBilVer X INNER JOIN "
                u"PianoDeiContiEP P ON "_s +
                kStessoConto + u" WHERE P.Flag IN ("_s +
                (p == Prospetto::StatoPatrimoniale ? u"'A', 'P'"_s : u"'R', 'C'"_s) + u") AND ("_s + codice +
                u" IS NULL OR TRIM("_s + codice + u") = '') AND (X.Dare <> 0 OR X.Avere <> 0)"_s;
            messaggio =
                p == Prospetto::StatoPatrimoniale
                    ? u"Attenzione, impossibile stampare lo Stato Patrimoniale: Codifica del bilancio mancante!"_s
                    : u"Attenzione, impossibile stampare il Conto Economico: Codifica del bilancio mancante!"_s;
            break;
        case Prospetto::PreventivoEconomico:
            sql =
                u"SELECT DISTINCT P.Mastro, P.Conto, P.Partita, P.Descrizione FROM PrevEC X INNER JOIN "
                u"PianoDeiContiEP P ON "_s +
                kStessoConto + u" WHERE P.Flag IN ('R', 'C') AND ("_s + codice + u" IS NULL OR "_s + codice +
                u" = '')"_s;
            // The placeholder and its value are added together; when all years are checked, both
            // stay out.
            if (!tuttiGliAnniPreventivo) {
                sql += u" AND X.Anno = ?"_s;
                b << anno;
            }
            messaggio =
                u"Attenzione, impossibile stampare il Preventivo Economico: Codifica del bilancio mancante!"_s;
            break;
    }
    sql += u" ORDER BY P.Mastro, P.Conto, P.Partita"_s;
    QString elenco;
    {
        // The block closes the query before a dialog can open.
        db::Query q = cn().query(sql, b);
        while (q.next())
            elenco += QString::number(q.integer(u"Mastro"_s)) + u'.' +
                      QString::number(q.integer(u"Conto"_s)) + u'.' +
                      QString::number(q.integer(u"Partita"_s)) + u' ' + q.text(u"Descrizione"_s) + kFineRiga;
    }
    if (elenco.isEmpty()) return true;
    // The answer only decides whether the list is shown; the result is false either way.
    if (Seams::prompt().message(messaggio + kFineRiga + u"Visualizzare le codifiche mancanti?"_s,
                                Buttons::YesNo, Icon::Critical) == Answer::Yes)
        FinestraTesto::mostra(u"Codifica del bilancio mancante:"_s + kFineRiga + elenco, true);
    return false;
}

void CompilaPreventivo(CompilaModello& libro, int anno) {
    const QString codice = u"P."_s + ColonnaBilCod(anno);
    // Grouped by flag as well as code, because the sign of code AD depends on the flag. One code
    // can therefore come back in several rows.
    db::Query q = cn().query(u"SELECT "_s + codice + u" AS BilCod, P.Flag AS Flag, "_s +
                                 somma(u"X.Importo"_s) + u" AS Importo, "_s + somma(u"X.ImportoPrec"_s) +
                                 u" AS ImportoPrec FROM PrevEC X LEFT JOIN PianoDeiContiEP P ON "_s +
                                 kStessoConto + u" WHERE X.Anno = ? GROUP BY "_s + codice + u", P.Flag"_s,
                             {anno});
    Amount cambi, cambiPrec;
    while (q.next()) {
        const QString c = q.text(u"BilCod"_s).trimmed();
        // Also skips budget rows with no matching account, which the LEFT JOIN returns without a
        // code.
        if (c.isEmpty()) continue;
        const Amount importo = q.amount(u"Importo"_s), prec = q.amount(u"ImportoPrec"_s);
        if (c == u"17bisR"_s || c == u"17bisC"_s) {
            // Costs are subtracted here, so the net goes to the workbook without a further sign:
            // 50 under 17bisR and 20 under 17bisC give 30.
            const int s = c == u"17bisC"_s ? -1 : 1;
            cambi += importo * s;
            cambiPrec += prec * s;
            continue;
        }
        const int segno = c == u"AD"_s && q.text(u"Flag"_s) == u"R"_s ? -1 : 1;
        // Added, not set, because several rows may feed the same cell. For AD, 100 on a cost flag
        // and 30 on a revenue flag come to 70.
        libro.Aggiungi(u"P"_s + c + u"n"_s, importo * segno);
        libro.Aggiungi(u"P"_s + c + u"n1"_s, prec * segno);
    }
    q = db::Query();
    if (ConCambi(anno)) {
        libro.Imposta(u"P17bisn"_s, cambi);
        libro.Imposta(u"P17bisn1"_s, cambiPrec);
    }
}

EsitoCostruttore StampaBilVerDiffUE(const OpzioniStampa& o, ModoCostruttore) {
    // The boxes are tried in this order and the first one ticked decides, so ticking both
    // statements prints only the balance sheet. With none ticked the print is refused.
    if (o.spunta(u"chkControllo"_s)) return stampaDiControllo(o);
    if (o.spunta(u"chkStatoPatrimoniale"_s)) return statoPatrimoniale(o);
    if (o.spunta(u"chkContoEconomico"_s)) return contoEconomico(o);
    return EsitoCostruttore::Rifiutato();
}

}  // namespace StampeGenerali
