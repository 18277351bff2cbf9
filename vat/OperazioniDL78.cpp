#include "vat/OperazioniDL78.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/values/Dates.h"
#include "vat/ElenchiIva.h"
#include "vat/claElencoIvaDL78.h"

#include <QCoreApplication>
#include <QHash>
#include <QVector>

using namespace Qt::StringLiterals;

namespace {

const QString kCrLf = u"\r\n"_s;

struct Testa {
    qint32 NumReg = 0;
    QDate DataReg;
    QString TipProt, FlagCF;
    bool anagrafica = false;
    qint32 CliFor = 0;
    QString CodFisc, Piva;
    bool FlElencoCF = false;
    int CodDL78 = 0;
    qint32 Contratto = 0;
    QString NumDoc, NumRif;
    qint64 DataRif = 0;
};

struct Contratto {
    QDate ultimaData;
    qint32 ultimoNumero = 0;
    Amount imponibile;
};

struct Importi {
    Amount imponibile, imposta;
};

// The reference date of a credit note, kept as a day count from 30/12/1899.
QDate daGiorno(qint64 giorno) {
    return giorno == 0 ? QDate() : QDate(1899, 12, 30).addDays(giorno);
}

QString motivi(const Testa& t) {
    QString m;
    if (!t.FlElencoCF)
        m += u"Registro IVA escluso dalla comunicazione delle operazioni IVA rilevanti"_s + kCrLf;
    m += Iva::MotivoCodiceDL78(t.CodDL78);
    return m;
}

std::optional<qint32> intero(const QString& s) {
    bool ok = false;
    const qint32 n = s.trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(n) : std::nullopt;
}

}  // namespace

namespace Iva {

bool CaricaOperazioniDL78(claElencoIvaDL78& elenco, int Anno, QStringList& problemi) {
    db::Connection& c = Globale::ConnessioneEnte();

    // Every read is taken whole before the next statement (the server kind reads
    // one statement at a time on a connection).
    QVector<Testa> teste;
    {
        db::Query q = c.query(
            u"SELECT T.NumReg, T.DataReg, T.TipProt, T.FlagCF, T.CliFor, T.NumDoc, T.NumRif, T.DataRif, "
            u"T.CodDL78, T.Contratto, C.Codice AS CodCliFor, C.CodFisc, C.PIVA, R.FlElencoCF "
            u"FROM (PrimaNotaTesta T LEFT JOIN CliFor C ON C.Codice = T.CliFor) "
            u"LEFT JOIN TabIvaReg R ON R.Codice = T.RegIVA "
            u"WHERE T.Anno = ? AND T.RegIVA IS NOT NULL AND T.RegIVA <> 0 ORDER BY T.NumReg"_s,
            {Anno});
        const int iNum = q.indexOf(u"NumReg"_s), iData = q.indexOf(u"DataReg"_s),
                  iProt = q.indexOf(u"TipProt"_s), iCF = q.indexOf(u"FlagCF"_s),
                  iCli = q.indexOf(u"CliFor"_s), iDoc = q.indexOf(u"NumDoc"_s), iRif = q.indexOf(u"NumRif"_s),
                  iDataRif = q.indexOf(u"DataRif"_s), iDL = q.indexOf(u"CodDL78"_s),
                  iContr = q.indexOf(u"Contratto"_s), iCod = q.indexOf(u"CodCliFor"_s),
                  iFisc = q.indexOf(u"CodFisc"_s), iPiva = q.indexOf(u"PIVA"_s),
                  iEl = q.indexOf(u"FlElencoCF"_s);
        while (q.next()) {
            Testa t;
            t.NumReg = qint32(q.integer(iNum));
            t.DataReg = Date::fromStored(q.value(iData));
            t.TipProt = q.text(iProt);
            t.FlagCF = q.text(iCF);
            t.CliFor = qint32(q.integer(iCli));
            t.NumDoc = q.text(iDoc);
            t.NumRif = q.text(iRif);
            t.DataRif = q.integer(iDataRif);
            t.CodDL78 = int(q.integer(iDL));
            t.Contratto = qint32(q.integer(iContr));
            t.anagrafica = !q.value(iCod).isNull();
            t.CodFisc = q.text(iFisc);
            t.Piva = q.text(iPiva);
            t.FlElencoCF = q.integer(iEl) != 0;
            teste.append(std::move(t));
        }
    }
    QHash<qint32, Importi> importi;
    {
        db::Query q = c.query(
            u"SELECT I.NumReg, SUM(I.Imponibile) AS Imp, SUM(I.Imposta) AS Iva, SUM(I.Indetraibile) AS Ind "
            u"FROM PrimaNotaIVA I INNER JOIN TabIvaCod K ON K.Codice = I.CodIVA "
            u"WHERE I.Anno = ? AND (K.FlNoDL78 = 0 OR K.FlNoDL78 IS NULL) GROUP BY I.NumReg"_s,
            {Anno});
        while (q.next()) importi.insert(qint32(q.integer(0)), {q.amount(1), q.amount(2) + q.amount(3)});
    }
    QHash<qint32, Contratto> contratti;
    {
        db::Query q = c.query(
            u"SELECT T.Contratto, MAX(T.DataReg) AS UltimaData, MAX(T.NumReg) AS UltimoNumero, "
            u"SUM(I.Imponibile) AS Imp FROM (PrimaNotaTesta T INNER JOIN PrimaNotaIVA I "
            u"ON I.Anno = T.Anno AND I.NumReg = T.NumReg) INNER JOIN TabIvaCod K ON K.Codice = I.CodIVA "
            u"WHERE T.Contratto IS NOT NULL AND T.Contratto <> 0 AND (K.FlNoDL78 = 0 OR K.FlNoDL78 IS NULL) "
            u"GROUP BY T.Contratto"_s);
        while (q.next()) {
            Contratto k;
            k.ultimaData = Date::fromStored(q.value(1));
            k.ultimoNumero = qint32(q.integer(2));
            k.imponibile = q.amount(3);
            contratti.insert(qint32(q.integer(0)), k);
        }
    }
    QHash<qint32, Amount> importiContratto;
    {
        db::Query q = c.query(u"SELECT IdCIG, Importo FROM ContrattiCIG"_s);
        while (q.next()) importiContratto.insert(qint32(q.integer(0)), q.amount(1));
    }

    const std::optional<QDate> nessunaData;
    int n = 0;
    for (const Testa& t : teste) {
        if (++n % 256 == 0) QCoreApplication::processEvents();
        const QString numero = QString::number(t.NumReg);
        if (!t.anagrafica) {
            problemi << u"Attenzione, anagrafica mancante sul movimento di PrimaNota n. "_s + numero;
            continue;
        }
        const QString ragioni = motivi(t);

        QDate dataChiave = t.DataReg;
        qint32 numeroChiave = t.NumReg;
        Amount totaleContratto;
        bool diContratto = false;
        if (t.Contratto != 0) {
            const auto k = contratti.constFind(t.Contratto);
            if (k != contratti.constEnd() && k->ultimaData.isValid()) {
                diContratto = true;
                dataChiave = k->ultimaData;
                numeroChiave = k->ultimoNumero;
                totaleContratto = std::max(k->imponibile, importiContratto.value(t.Contratto));
            }
        }

        const Importi imp = importi.value(t.NumReg);
        Amount totImporto = imp.imponibile, totImposta = imp.imposta;

        QString tipo;
        if (t.Piva.trimmed().isEmpty()) {
            const qsizetype l = t.CodFisc.trimmed().size();
            tipo = t.FlagCF == u"C"_s && (l == 11 || l == 16) ? u"1"_s : u"3"_s;
        } else {
            tipo = u"2"_s;
        }
        const bool cliente = t.FlagCF == u"C"_s;
        const int tipologia = cliente ? 1 : 2;

        bool esito = true;
        if (t.TipProt == u"N"_s) {
            const QDate dataRif = daGiorno(t.DataRif);
            if (!dataRif.isValid()) {
                problemi
                    << u"Attenzione, riferimenti alla fattura MANCANTI su nota di credito - PrimaNota n. "_s +
                           numero;
                continue;
            }
            if (totImporto > Amount() && totImposta > Amount()) {
                totImporto = -totImporto;
                totImposta = -totImposta;
            }
            if (dataRif.year() < 2010) continue;
            db::Query f = c.query(
                u"SELECT NumReg, DataReg, TotDoc, TotIVA FROM PrimaNotaTesta WHERE TipProt = 'F' AND CliFor "
                u"= ? "
                u"AND NumDoc = ? AND DataDoc >= ? AND DataDoc < ? ORDER BY Anno, NumReg"_s,
                {t.CliFor, t.NumRif, dataRif, dataRif.addDays(1)});
            if (!f.next()) {
                problemi
                    << u"Attenzione, riferimenti alla fattura ERRATI su nota di credito - PrimaNota n. "_s +
                           numero;
                continue;
            }
            const qint32 numFattura = qint32(f.integer(0));
            const QDate dataFattura = Date::fromStored(f.value(1));
            const Amount totDoc = f.amount(2), totIva = f.amount(3);
            f = db::Query();
            if (dataFattura.year() == Anno) {
                esito = elenco.AddOperazione(tipo, diContratto ? numeroChiave : numFattura, t.CliFor,
                                             t.CodFisc, t.Piva, diContratto ? dataChiave : dataFattura,
                                             t.NumDoc, totImporto, totImposta, tipologia, ragioni, Amount(),
                                             0, nessunaData, 0, Amount(), Amount(), QString());
            } else {
                const std::optional<qint32> nv = intero(t.NumDoc), nf = intero(t.NumRif);
                if (!nv || !nf) {
                    problemi
                        << u"Attenzione, riferimenti alla fattura ERRATI su nota di credito - PrimaNota n. "_s +
                               numero;
                    continue;
                }
                esito = elenco.AddOperazione(tipo == u"2"_s ? u"4"_s : u"5"_s, t.NumReg, t.CliFor, t.CodFisc,
                                             t.Piva, t.DataReg, t.NumDoc, -totImporto, -totImposta, tipologia,
                                             ragioni, totaleContratto, *nv, dataRif, *nf, totDoc - totIva,
                                             totIva, cliente ? u"D"_s : u"C"_s);
            }
        } else {
            esito = elenco.AddOperazione(tipo, numeroChiave, t.CliFor, t.CodFisc, t.Piva, dataChiave,
                                         t.NumDoc, totImporto, totImposta, tipologia, ragioni,
                                         totaleContratto, 0, nessunaData, 0, Amount(), Amount(), QString());
        }
        if (!esito) return false;
    }
    if (!problemi.isEmpty()) return false;
    return elenco.AggOperazioni();
}

}  // namespace Iva
