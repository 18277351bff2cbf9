/*
 * Builds the IUV and notice number of a debt position from a service, a day and six digits, and
 * composes and checks the creditor's reference stored beside them. CalcolaIUV does the arithmetic;
 * CalcolaIUVOrario feeds it the time of day, and IUVSpontaneo repeats that until the result is
 * free among the stored rows. The way back, from a stored IUV to its service, goes through
 * IdGestionaleDaIUV and CercaServizioIUV. Nothing here keeps state of its own: connection,
 * configuration and the last second used belong to the caller.
 */
#include "pagopa/IUVPagoPA.h"

#include "common/run/Seams.h"
#include "common/values/FiltriInput.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/claPagoPaCfg.h"

#include <QThread>

using namespace Qt::StringLiterals;

namespace PagoPA {

ServizioCorrente ServizioCorrente::Da(const QString& codServizio, const QString& idGestionale,
                                      const QString& auxDigit, const QString& applicationCode) {
    ServizioCorrente s;
    s.CodServizio = codServizio.left(7).leftJustified(7, u' ');
    // Cut but not padded, like the application code below: the fixed widths of IUV and notice rest
    // on two-digit values in the configuration.
    s.IdGestionale = idGestionale.left(2);
    s.AuxDigit = auxDigit == u"3"_s ? u"3"_s : u"0"_s;
    s.ApplicationCode = applicationCode.isEmpty() ? u"01"_s : applicationCode.left(2);
    return s;
}

QString CifreControllo(qint64 numero) {
    // The padding keeps the check at two digits: 100 % 93 is 7, written "07".
    return QString::number(numero % 93).rightJustified(2, u'0');
}

IdentificativiPosizione CalcolaIUV(const ServizioCorrente& s, const QDate& giorno, int seiCifre) {
    // Management code "12", 5 February 2025 and 42 give "12" + "25" + "036" + "000042" =
    // "1225036000042".
    const QString base = s.IdGestionale + QString::number(giorno.year() - 2000).rightJustified(2, u'0') +
                         QString::number(giorno.dayOfYear()).rightJustified(3, u'0') +
                         QString::number(seiCifre).rightJustified(6, u'0');
    const QString sedici = s.AuxDigit + s.ApplicationCode + base;
    // Leading zeros vanish in the conversion without changing the remainder. With aux digit 0 and
    // code "01" the base above becomes 11225036000042, whose remainder is 38: IUV
    // "122503600004238", notice "001122503600004238".
    const QString controllo = CifreControllo(sedici.toLongLong());
    IdentificativiPosizione id;
    if (s.AuxDigit == u"3"_s) {
        id.IUV = s.ApplicationCode + base + controllo;
        id.NumeroAvviso = u"3"_s + id.IUV;
    } else {
        id.IUV = base + controllo;
        id.NumeroAvviso = u"0"_s + s.ApplicationCode + id.IUV;
    }
    return id;
}

IdentificativiPosizione CalcolaIUVOrario(const ServizioCorrente& s, const QDateTime& istante) {
    const QTime t = istante.time();
    // 14:05:09 becomes 140509; at most 235959, so it fits the six digits.
    return CalcolaIUV(s, istante.date(), t.hour() * 10000 + t.minute() * 100 + t.second());
}

IdentificativiPosizione IUVSpontaneo(db::Connection& c, const ServizioCorrente& s, QString& precedente) {
    for (;;) {
        const QDateTime ora = Seams::now();
        const QString hhnnss = ora.time().toString(u"hhmmss"_s);
        // An empty precedente matches no time, so the first call of a run goes straight to the
        // query.
        if (hhnnss != precedente) {
            const IdentificativiPosizione id = CalcolaIUVOrario(s, ora);
            if (c.scalarInt(u"SELECT COUNT(*) FROM PagoPaRighe WHERE IUV = ?"_s, {id.IUV}) == 0) {
                // Updated only when an IUV is accepted: a second whose IUV is already stored is
                // queried again at each pass until the clock moves on.
                precedente = hhnnss;
                return id;
            }
        }
        Seams::progress().keepAlive();
        QThread::msleep(100);
    }
}

bool ScegliServizio(const claPagoPaCfg& cfg, const QString& codServizio, ServizioCorrente& s, QString& msg) {
    msg.clear();
    if (codServizio == cfg.PagoPaCodServizio) {
        s = ServizioCorrente::Da(cfg.PagoPaCodServizio, cfg.PagoPaIdGestionale, cfg.PagoPaAuxDigit,
                                 cfg.PagoPaApplicationCode);
        return true;
    }
    // Reached only when the base service does not match, so the base wins over an additional one
    // with the same code. On failure s is left as it was.
    for (const claPagoPaCfg::ServizioAgg& a : cfg.Servizi)
        if (codServizio == a.CodServizio) {
            s = ServizioCorrente::Da(a.CodServizio, a.IdGestionale, a.AuxDigit, a.ApplicationCode);
            return true;
        }
    msg = u"Attenzione, codice servizio non previso "_s + codServizio + u"!"_s;
    return false;
}

bool CercaServizioIUV(const claPagoPaCfg& cfg, LogPagoPA& log, const QString& IUV, QString& IdGestionale,
                      QString& CodServizio, QString& IdApplicazione) {
    // Set before the search, so the caller gets the code read from the IUV even when the answer is
    // false.
    IdGestionale = IdGestionaleDaIUV(IUV);
    bool trovato = false;
    if (IdGestionale.isEmpty()) {
        // Too short to carry a code: no service, not one left without its code.
    } else if (IdGestionale == cfg.PagoPaIdGestionale) {
        CodServizio = cfg.PagoPaCodServizio;
        IdApplicazione = cfg.PagoPaIdApplicazione;
        trovato = true;
    } else {
        for (const claPagoPaCfg::ServizioAgg& a : cfg.Servizi)
            if (IdGestionale == a.IdGestionale) {
                CodServizio = a.CodServizio;
                IdApplicazione = a.IdApplicazione;
                trovato = true;
                break;
            }
    }
    if (!trovato) {
        log.AggLog(u"Attenzione, codice servizio non valido per lo IUV "_s + IUV, kStileErrore, true);
        return false;
    }
    // A service was found but cannot be used; CodServizio has already been written at this point,
    // so only the result tells success.
    if (IdApplicazione.trimmed().isEmpty()) {
        log.AggLog(u"Attenzione, IdApplicazione non valido per lo IUV "_s + IUV, kStileErrore, true);
        return false;
    }
    return true;
}

int ProgressivoGiorno(db::Connection& c, const QDate& giorno, int quanti) {
    quanti = std::max(quanti, 1);
    // The day is a half-open interval, from its start to the start of the next, so a registration
    // at any hour counts and midnight belongs to one day only.
    const QString seme =
        u"SELECT MAX(r.Progressivo) FROM PagoPaRighe r INNER JOIN PagoPA f ON f.IdPagoPA = r.IdPagoPA "
        u"WHERE f.DataReg >= ? AND f.DataReg < ?"_s;
    const qint64 primo =
        db::NextNumber(c, u"PagoPaProgressivo/"_s + giorno.toString(u"yyyyMMdd"_s), seme,
                       {giorno.startOfDay(), giorno.addDays(1).startOfDay()}, db::Counter::HighWater, quanti);
    // The whole block must fit: first 999998 with quanti 2 ends at 999999 and passes, with quanti
    // 3 it gives 0.
    if (primo + quanti - 1 > kProgressivoMassimo) return 0;
    return static_cast<int>(primo);
}

QString ComponiRiferimento(int IdPagoPaRiga, int anno, const QVector<int>& accertamenti,
                           const QString& rifRiga, const OpzioniRiferimento& o) {
    const QString id = QString::number(IdPagoPaRiga);
    if (o.SoloPagoPA) {
        const QString filtrato = Condivisa::FiltraCaratteri(rifRiga, {}).trimmed();
        if (!filtrato.isEmpty()) return filtrato;
    }
    // Position 120 of 2025 with assessments 7 and 9 gives "120-2025-A7-A9".
    QString rif = id + u'-' + QString::number(anno);
    if (o.SoloPagoPA) return rif;
    for (int a : accertamenti) rif += u"-A"_s + QString::number(a);
    const QString proprio = rifRiga.trimmed();
    // With the row's reference "R5" this gives "R5|120". The next line runs later and so prevails
    // when both options are set, giving "120|R5"; an empty reference leaves the earlier result.
    if (o.TreliscoQ) rif = proprio + u'|' + id;
    if (o.ImportaPDftp && !proprio.isEmpty()) rif = id + u'|' + proprio;
    return rif;
}

QString RiferimentoSpontanea(int IdPagoPaRiga, const QString& rifFile) {
    // The id stands first, so the cut to 35 characters takes from the file's reference and two
    // positions with the same rifFile still differ.
    return QString::number(IdPagoPaRiga) + u'|' + rifFile;
}

QString RiferimentoMemorizzato(const QString& riferimento) {
    // Trimmed before the cut, so leading blanks do not use up the 35 characters.
    return riferimento.trimmed().left(kLunghezzaRiferimento);
}

bool RiferimentoUnivoco(claPagoPA& p, const QString& riferimento, QString& msg) {
    msg.clear();
    // MsgErr is what tells a failed lookup from a reference not in use, so an old text must go
    // before the call and the new one is read before the result.
    p.MsgErr.clear();
    const bool usato = p.TrovaCodiceRiferimento(RiferimentoMemorizzato(riferimento));
    if (!p.MsgErr.isEmpty()) {
        msg = p.MsgErr;
        return false;
    }
    if (usato) {
        msg = u"Attenzione, il codice riferimento non è univoco "_s + riferimento.trimmed() + u"!"_s;
        return false;
    }
    return true;
}

QString IdGestionaleDaIUV(const QString& IUV) {
    // In 15 characters the base comes first, in 17 the two-digit code precedes it. A text of two
    // characters or fewer gives an empty code, which CercaServizioIUV refuses.
    return IUV.size() == 15 ? IUV.left(2) : IUV.mid(2, 2);
}

}  // namespace PagoPA
