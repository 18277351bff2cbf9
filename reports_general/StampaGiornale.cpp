/*
 * Builds the print job of the accounting journal and, on request, the locking of the entries
 * printed. One selection of year, dates, start number and VAT register feeds the checks, the
 * report filters and the lock. The checks run first and each can refuse the print: last page
 * number, provisional entries when locking, balance of the earlier entries. The lock is only
 * attached to the job, to run after printing.
 */
#include "reports_general/StampaGiornale.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "journal/BloccoGiornale.h"
#include "reports_financial/ComposizioneStampa.h"

using namespace Qt::StringLiterals;

namespace StampeGenerali {

namespace {

db::Connection& azienda() {
    return *Globale::Run().cnAzienda;
}

// Whether an entry of the year in the date period is provisional (the start
// number and the register play no part).
bool provvisorie(const Giornale::SelezioneGiornale& s) {
    // A fresh selection carries over the year and dates alone, so Condizione sees no start number
    // or register to filter by.
    Giornale::SelezioneGiornale periodo;
    periodo.Anno = s.Anno;
    periodo.dal = s.dal;
    periodo.al = s.al;
    QVariantList valori;
    const QString w = Giornale::Condizione(periodo, valori);
    db::Query q =
        azienda().query(u"SELECT NumReg FROM PrimaNotaTesta WHERE "_s + w + u" AND FlProvvis <> 0"_s, valori);
    return q.next();
}

// The debit and credit totals of every entry of the year before the start
// date and the start number, provisional ones and every register included.
std::pair<Amount, Amount> saldiPrecedenti(const Giornale::SelezioneGiornale& s) {
    // Date and number limits add up: with a start of 1 March and number 100, entry 99 of 28
    // February counts, but entry 120 of that day does not.
    QString w = u"T.Anno = ?"_s;
    QVariantList valori{s.Anno};
    if (s.dal.isValid()) {
        w += u" AND T.DataReg < ?"_s;
        valori << s.dal;
    }
    if (s.NumRegDal > 0) {
        w += u" AND T.NumReg < ?"_s;
        valori << qlonglong(s.NumRegDal);
    }
    db::Query q = azienda().query(
        u"SELECT R.Segno AS Segno, SUM(R.Importo) AS Totale FROM PrimaNotaTesta T INNER JOIN PrimaNotaRighe "
        u"R "
        u"ON R.Anno = T.Anno AND R.NumReg = T.NumReg WHERE "_s +
            w + u" GROUP BY R.Segno"_s,
        valori);
    Amount dare, avere;
    while (q.next()) {
        const QString segno = q.text(u"Segno"_s);
        // A side without rows keeps its initial Amount, and signs other than D and A are ignored.
        if (segno == u"D")
            dare = q.amount(u"Totale"_s);
        else if (segno == u"A")
            avere = q.amount(u"Totale"_s);
    }
    return {dare, avere};
}

}  // namespace

EsitoCostruttore StampaGiornaleDiContabilita(const OpzioniStampa& o, ModoCostruttore) {
    using C = FiltroStampa::Confronto;
    LavoroStampa l;
    l.layout = NomiLayout::GiornaleDiContabilita;
    // Starting values for a print without carried totals; they are replaced below when earlier
    // entries are summed.
    l.formule[u"SaldoInAnnoDare"_s] = u"0"_s;
    l.formule[u"SaldoInAnnoAvere"_s] = u"0"_s;

    const QString ultima = o.testo(u"txtNpag"_s).trimmed();
    bool cifre = !ultima.isEmpty() && ultima.size() <= 9;
    // QChar::isDigit also accepts digits of other scripts, hence the limit to ASCII. "12" and "0"
    // pass; an empty text, "-1" or ten digits do not.
    for (const QChar ch : ultima) cifre = cifre && ch.isDigit() && ch.unicode() < 128;
    if (!cifre) {
        Seams::prompt().warning(
            u"Attenzione, impossibile aprire il report:\nOccorre specificare l'ultimo numero di pagina registrato!\n"_s);
        return EsitoCostruttore::Rifiutato();
    }

    Giornale::SelezioneGiornale s;
    s.Anno = o.Anno;
    s.dal = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataDal_4"_s));
    s.al = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataAl_4"_s));
    // Text that is not a number converts to 0, which the code below treats as no start number.
    s.NumRegDal = o.testo(u"txtNumRegDal"_s).trimmed().toLong();
    s.RegIva = o.scelta(u"ucoIvaReg"_s).toInt();
    const bool saldiPrec = o.spunta(u"chkSaldiPrec"_s);
    const bool blocca = o.spunta(u"chkLock"_s);

    // The two sections exclude each other: PHb appears with the earlier balances, PHc without
    // them.
    l.sezioniSoppresse[u"PHb"_s] = !saldiPrec;
    l.sezioniSoppresse[u"PHc"_s] = saldiPrec;

    // Provisional entries only raise a warning for a plain print; they stop it when the entries
    // are to be locked.
    if (provvisorie(s)) {
        Seams::prompt().warning(u"Attenzione, esistono registrazioni provvisorie nel periodo selezionato!"_s);
        if (blocca) return EsitoCostruttore::Rifiutato();
    }

    // Without a start date or number nothing comes before the selection, so no totals are read and
    // the zeros stand.
    if (saldiPrec && (s.dal.isValid() || s.NumRegDal > 0)) {
        const auto [dare, avere] = saldiPrecedenti(s);
        if (dare != avere) {
            Seams::prompt().error(
                u"Attenzione, le registrazioni presentano uno sbilancio fra Dare e Avere!"_s);
            return EsitoCostruttore::Rifiutato();
        }
        // Plain decimal text, whatever the workstation's regional settings.
        l.formule[u"SaldoInAnnoDare"_s] = u"if pagenumber = 1  Then "_s + dare.toPlain();
        // The condition limits these two formulas to page one, while DarePrec and AverePrec carry
        // the same totals unconditionally.
        l.formule[u"SaldoInAnnoAvere"_s] = u"if pagenumber = 1  Then "_s + avere.toPlain();
        l.formule[u"DarePrec"_s] = dare.toPlain();
        l.formule[u"AverePrec"_s] = avere.toPlain();
    }

    // These filters repeat the bounds held in s, which the lock also receives. Changing a bound in
    // only one place would lock entries that were not printed, or leave printed ones open.
    l.filtri.push_back({u"PrimaNotaTesta.Anno"_s, s.Anno, C::Uguale});
    if (s.dal.isValid()) l.filtri.push_back({u"PrimaNotaTesta.DataReg"_s, s.dal, C::DaIn});
    if (s.al.isValid()) l.filtri.push_back({u"PrimaNotaTesta.DataReg"_s, s.al, C::FinoA});
    if (s.NumRegDal > 0) l.filtri.push_back({u"PrimaNotaTesta.NumReg"_s, int(s.NumRegDal), C::DaIn});
    if (s.RegIva != 0) l.filtri.push_back({u"PrimaNotaTesta.RegIVA"_s, s.RegIva, C::Uguale});

    // The last registered page is added to the report's own count: after 12, the first sheet is
    // 13.
    l.formule[u"NPagina"_s] = u" PageNumber + "_s + QString::number(ultima.toLongLong());
    const claEnte& ente = Globale::Ente();
    l.formule[u"Intestazione"_s] = Stampe::Letterale(ente.RagSoc + u" - COD.FISCALE "_s + ente.CodFisc);
    // For 2024 and page 13 the formula gives "Anno/Pagina: 2024/13"; the 0 asks for no decimals.
    l.formule[u"AnnoPagina"_s] =
        u"\"Anno/Pagina: \" + \""_s + QString::number(s.Anno) + u"/\" + ToText({@NPagina}, 0)"_s;

    // Confirmation comes after the other checks, and a no gives up the print as well as the lock.
    if (blocca) {
        if (!Seams::prompt().yes(
                u"Attenzione, bloccando le registrazioni non sarà più possibile effettuare alcuna modifica. Confermi?"_s))
            return EsitoCostruttore::Rifiutato();
        // Written only once the report was laid out without error, on exactly the
        // entries the print selected.
        l.dopoStampa = [s] { Giornale::BloccaStampate(azienda(), s); };
    }
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace StampeGenerali
