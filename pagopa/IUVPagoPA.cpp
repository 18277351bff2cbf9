#include "pagopa/IUVPagoPA.h"

#include "common/values/FiltriInput.h"
#include "pagopa/claPagoPA.h"

using namespace Qt::StringLiterals;

namespace PagoPA {

ServizioCorrente ServizioCorrente::Da(const QString& codServizio, const QString& idGestionale,
                                      const QString& auxDigit, const QString& applicationCode) {
    ServizioCorrente s;
    s.CodServizio = codServizio.left(7).leftJustified(7, u' ');
    s.IdGestionale = idGestionale.left(2);
    s.AuxDigit = auxDigit == u"3"_s ? u"3"_s : u"0"_s;
    s.ApplicationCode = applicationCode.isEmpty() ? u"01"_s : applicationCode.left(2);
    return s;
}

QString CifreControllo(qint64 numero) {
    return QString::number(numero % 93).rightJustified(2, u'0');
}

IdentificativiPosizione CalcolaIUV(const ServizioCorrente& s, const QDate& giorno, int seiCifre) {
    const QString base = s.IdGestionale + QString::number(giorno.year() - 2000).rightJustified(2, u'0') +
                         QString::number(giorno.dayOfYear()).rightJustified(3, u'0') +
                         QString::number(seiCifre).rightJustified(6, u'0');
    const QString sedici = s.AuxDigit + s.ApplicationCode + base;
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
    return CalcolaIUV(s, istante.date(), t.hour() * 10000 + t.minute() * 100 + t.second());
}

int ProgressivoGiorno(db::Connection& c, const QDate& giorno, int quanti) {
    quanti = std::max(quanti, 1);
    const QString seme =
        u"SELECT MAX(r.Progressivo) FROM PagoPaRighe r INNER JOIN PagoPA f ON f.IdPagoPA = r.IdPagoPA "
        u"WHERE f.DataReg >= ? AND f.DataReg < ?"_s;
    const qint64 primo =
        db::NextNumber(c, u"PagoPaProgressivo/"_s + giorno.toString(u"yyyyMMdd"_s), seme,
                       {giorno.startOfDay(), giorno.addDays(1).startOfDay()}, db::Counter::HighWater, quanti);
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
    QString rif = id + u'-' + QString::number(anno);
    if (o.SoloPagoPA) return rif;
    for (int a : accertamenti) rif += u"-A"_s + QString::number(a);
    const QString proprio = rifRiga.trimmed();
    if (o.TreliscoQ) rif = proprio + u'|' + id;
    if (o.ImportaPDftp && !proprio.isEmpty()) rif = id + u'|' + proprio;
    return rif;
}

QString RiferimentoSpontanea(int IdPagoPaRiga, const QString& rifFile) {
    return QString::number(IdPagoPaRiga) + u'|' + rifFile;
}

QString RiferimentoMemorizzato(const QString& riferimento) {
    return riferimento.trimmed().left(kLunghezzaRiferimento);
}

bool RiferimentoUnivoco(claPagoPA& p, const QString& riferimento, QString& msg) {
    msg.clear();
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
    return IUV.size() == 15 ? IUV.left(2) : IUV.mid(2, 2);
}

}  // namespace PagoPA
