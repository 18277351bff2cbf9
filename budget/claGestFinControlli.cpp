// The availability guards of the budget (on the road of every save that moves
// money against it) and the consistency checks the financial reports run before
// printing.

#include "body/ErroreComune.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "budget/claGestFin.h"
#include "charts/claPdcF.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"
#include "common/values/TestoEuro.h"

#include <QHash>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

const QString kFineRiga = u"\r\n"_s;

QString testoErrore(const std::exception& e) {
    return u"Si è verificato un errore: "_s + QString::fromUtf8(e.what());
}

// A budget computation that failed has already shown its message; the guard
// then objects rather than pass on figures it does not have.
QString elaborazioneFallita() {
    return u"Si è verificato un errore: calcolo delle disponibilità non riuscito"_s + kFineRiga;
}

// Partite di giro are exempt from the guards unless the year checks them too.
// An account missing from the chart (or unreadable) is checked.
bool esente(const QString& Tipo, int Titolo, int Categoria, int Capitolo, int Voce) {
    if (Globale::Esercizio().VerDispPdG) return false;
    claPdcF conto;
    return conto.Cerca(Tipo, Titolo, Categoria, Capitolo, Voce) == claPdcF::EsitoCerca::Trovato &&
           conto.Natura == u"D"_s;
}

// The date of a second pass: the caller's text when it reads as a date.
std::optional<QDate> dataPasso(const QString& testo) {
    if (testo.trimmed().isEmpty()) return std::nullopt;
    return Date::parse(testo.trimmed());
}

// The sums of the availability guard in one statement: the forecast, the variations
// and the rows (commitments or assessments) of one account, each for the year and up
// to a date, and the account's nature in the chart when asked. Made once for each
// shape (side, item, centre, unit, nature) and kind of database, so that the text
// stays the same and the connection keeps it prepared.
// The rows' sums come from the totals of each account and date that the database
// keeps (rows of residue heads left out, common/db/TotaliCapitolo.h): a chapter
// costs its dates, not its rows.
const QString& istruzioneDisponibilita(const Dialect& d, bool spese, bool perVoce, bool cdr, bool upb,
                                       bool natura) {
    const int forma = int(d.kind() == DbKind::Server) | int(spese) << 1 | int(perVoce) << 2 | int(cdr) << 3 |
                      int(upb) << 4 | int(natura) << 5;
    thread_local QHash<int, QString> fatte;
    if (auto it = fatte.constFind(forma); it != fatte.cend()) return *it;
    QString filtro = u" AND X.Tipo = ? AND X.Titolo = ? AND X.Categoria = ? AND X.Capitolo = ?"_s;
    if (perVoce) filtro += u" AND X.Voce = ?"_s;
    if (cdr) filtro += u" AND X.CodCdR = ?"_s;
    if (upb) filtro += u" AND X.CodUPB = ?"_s;
    const QString lato = spese ? u"'I'"_s : u"'A'"_s;
    const QString sql =
        u"SELECT P.Previsione, V.Variazione, V.VariazioneData, R.Righe, R.RigheData"_s +
        (natura ? u", (SELECT N.Natura FROM PianoDeiContiF N WHERE N.Tipo = ? AND N.Titolo = ? AND "
                  u"N.Categoria = ? AND N.Capitolo = ? AND N.Voce = ?) AS Natura"_s
                : QString()) +
        u" FROM (SELECT "_s + d.sumExact(u"X.Importo"_s) +
        u" AS Previsione FROM PrevFinGest X WHERE X.Anno = ?"_s + filtro + u") P, (SELECT "_s +
        d.sumExact(u"X.Importo"_s) + u" AS Variazione, "_s +
        d.sumExact(u"CASE WHEN X.DataReg <= ? THEN X.Importo ELSE 0 END"_s) +
        u" AS VariazioneData FROM PrevFinGestVar X WHERE X.Anno = ?"_s + filtro + u") V, (SELECT "_s +
        d.sumExact(u"X.Importo"_s) + u" AS Righe, "_s +
        d.sumExact(u"CASE WHEN X.Data <= ? THEN X.Importo ELSE 0 END"_s) +
        u" AS RigheData FROM TotaliCapitolo X WHERE X.Lato = "_s + lato + u" AND X.Anno = ?"_s + filtro +
        u") R"_s;
    return *fatte.insert(forma, sql);
}

// The sums of the cash check in one statement: the cash forecast, the cash
// variations for the year and up to a date and, on the expenditure side, the
// order rows on the chapter's commitment rows for the year and up to the order's
// date, from the ordered totals the database keeps (common/db/TotaliCapitolo.h).
// The account filters the chapter as the budget engine does: a category or
// chapter of 0, a centre or unit of 0, is no filter. Made once per shape.
const QString& istruzioneCassa(const Dialect& d, bool spese, bool categoria, bool capitolo, bool cdr,
                               bool upb) {
    const int forma = int(d.kind() == DbKind::Server) | int(spese) << 1 | int(categoria) << 2 |
                      int(capitolo) << 3 | int(cdr) << 4 | int(upb) << 5;
    thread_local QHash<int, QString> fatte;
    if (auto it = fatte.constFind(forma); it != fatte.cend()) return *it;
    QString filtro = u" AND X.Tipo = ? AND X.Titolo = ?"_s;
    if (categoria) filtro += u" AND X.Categoria = ?"_s;
    if (capitolo) filtro += u" AND X.Capitolo = ?"_s;
    if (cdr) filtro += u" AND X.CodCdR = ?"_s;
    if (upb) filtro += u" AND X.CodUPB = ?"_s;
    QString sql = u"SELECT P.Cassa, V.Cassa, V.CassaData"_s +
                  (spese ? u", O.Ordinato, O.OrdinatoData"_s : QString()) + u" FROM (SELECT "_s +
                  d.sumExact(u"X.ImpCassa"_s) + u" AS Cassa FROM PrevFinGest X WHERE X.Anno = ?"_s + filtro +
                  u") P, (SELECT "_s + d.sumExact(u"X.ImpCassa"_s) + u" AS Cassa, "_s +
                  d.sumExact(u"CASE WHEN X.DataReg <= ? THEN X.ImpCassa ELSE 0 END"_s) +
                  u" AS CassaData FROM PrevFinGestVar X WHERE X.Anno = ?"_s + filtro + u") V"_s;
    if (spese)
        sql += u", (SELECT "_s + d.sumExact(u"X.Importo"_s) + u" AS Ordinato, "_s +
               d.sumExact(u"CASE WHEN X.Data <= ? THEN X.Importo ELSE 0 END"_s) +
               u" AS OrdinatoData FROM TotaliCapitolo X WHERE X.Lato = 'O' AND X.Anno = ?"_s + filtro +
               u") O"_s;
    return *fatte.insert(forma, sql);
}

// The user confirms a revenue forecast below what was already assessed or collected.
bool confermato(const QString& testo) {
    return Seams::prompt().message(testo + u"Confermi?"_s, Buttons::YesNo, Icon::Information,
                                   Globale::TitoloApplicazione()) == Answer::Yes;
}

}  // namespace

QString claGestFin::ControllaPrevImpAcc(const Amount& Importo, const QString& Tipo, int Titolo, int Categoria,
                                        int Capitolo, int Voce, const QString& DataReg, int CodCdR,
                                        qint32 CodUPB, const Amount& ImportoOld) {
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const int anno = Globale::Run().AnnoCorrente;
        const bool perVoce = Voce != 0 && Globale::Ente().FlQuadraVoce;
        const bool spese = Tipo == u"U"_s;
        // The chart's nature (partite di giro are exempt) is read with the sums.
        const bool natura = !Globale::Esercizio().VerDispPdG;
        const std::optional<QDate> data = dataPasso(DataReg);
        QVariantList conto{Tipo, Titolo, Categoria, Capitolo};
        if (perVoce) conto << Voce;
        if (CodCdR != 0) conto << CodCdR;
        if (CodUPB != 0) conto << CodUPB;
        const QVariant limite = data ? QVariant(*data) : QVariant(QDate(anno, 12, 31));
        QVariantList b;
        b.reserve(4 * conto.size() + 10);
        if (natura) b << Tipo << Titolo << Categoria << Capitolo << Voce;
        b << anno;
        b += conto;
        b << limite << anno;
        b += conto;
        b << limite << anno;
        b += conto;
        db::Query q = c.query(
            istruzioneDisponibilita(c.dialect(), spese, perVoce, CodCdR != 0, CodUPB != 0, natura), b);
        Amount previsione, variazioneAnno, variazioneData, righeAnno, righeData;
        if (q.next()) {
            if (natura && q.value(5).toString().trimmed() == u"D"_s) return {};
            previsione = q.amount(0);
            variazioneAnno = q.amount(1);
            variazioneData = q.amount(2);
            righeAnno = q.amount(3);
            righeData = q.amount(4);
        }
        const Amount delta = Importo - ImportoOld;
        const auto passo = [&](const Amount& variazione, const Amount& impegni, const QString& alData) {
            ClearAll();
            Previsione = previsione;
            Variazione = variazione;
            PrevisioneTotale = Previsione + Variazione;
            (spese ? Impegnato : Accertato) = impegni;
            ResiduoPrevisione = PrevisioneTotale - (Impegnato + Accertato);
            if (ResiduoPrevisione - delta >= Amount()) return QString();
            return u"L'importo inserito è superiore al residuo disponibile"_s + alData +
                   (perVoce ? u" sulla Voce ("_s : u" sul Capitolo ("_s) +
                   Globale::TestoEuro(ResiduoPrevisione) + u")"_s + kFineRiga;
        };
        QString testo = passo(variazioneAnno, righeAnno, {});
        if (testo.isEmpty() && data) testo = passo(variazioneData, righeData, u" al "_s + DataReg);
        return testo;
    } catch (const std::exception& e) {
        return testoErrore(e);
    }
}

QString claGestFin::ControllaPrevManRev(const QString& Tipo, int Titolo, int Categoria, int Capitolo,
                                        int /*Voce*/, int CodCdR, qint32 CodUPB, const Amount& Importo,
                                        const Amount& ImportoOld, const QString& DataFin) {
    try {
        if (esente(Tipo, Titolo, Categoria, Capitolo, 0)) return {};
        const int anno = Globale::Run().AnnoCorrente;
        const std::optional<QDate> data = dataPasso(DataFin);
        // Ordered figures exist on the expenditure side only: on a revenue chapter
        // the cash forecast alone is available.
        const bool spese = Tipo == u"U"_s;
        Amount cassa, variazioneAnno, variazioneData, ordinatoAnno, ordinatoData;
        try {
            db::Connection& c = Globale::ConnessioneEnte();
            QVariantList conto{Tipo, Titolo};
            if (Categoria != 0) conto << Categoria;
            if (Capitolo != 0) conto << Capitolo;
            if (CodCdR != 0) conto << CodCdR;
            if (CodUPB != 0) conto << CodUPB;
            const QVariant limite = data ? QVariant(*data) : QVariant(QDate(anno, 12, 31));
            QVariantList b;
            b << anno;
            b += conto;
            b << limite << anno;
            b += conto;
            if (spese) {
                b << limite << anno;
                b += conto;
            }
            db::Query q = c.query(
                istruzioneCassa(c.dialect(), spese, Categoria != 0, Capitolo != 0, CodCdR != 0, CodUPB != 0),
                b);
            if (q.next()) {
                cassa = q.amount(0);
                variazioneAnno = q.amount(1);
                variazioneData = q.amount(2);
                if (spese) {
                    ordinatoAnno = q.amount(3);
                    ordinatoData = q.amount(4);
                }
            }
        } catch (const std::exception& e) {
            // As a failed budget computation: shown, and the check objects.
            Fiscali::ErroreComune(e);
            return elaborazioneFallita();
        }
        for (int n = 0; n < (data ? 2 : 1); ++n) {
            ClearAll();
            VariazioneCassa = n == 0 ? variazioneAnno : variazioneData;
            PrevisioneCassa = cassa + VariazioneCassa;
            Ordinato = n == 0 ? ordinatoAnno : ordinatoData;
            const Amount disponibile = PrevisioneCassa - Ordinato + ImportoOld;
            if (disponibile - Importo < Amount())
                return u"L'importo preventivato sulla cassa"_s + (n == 0 ? QString() : u" al "_s + DataFin) +
                       u" è inferiore al totale disponibile sul Capitolo ("_s +
                       Globale::TestoEuro(disponibile) + u")"_s + kFineRiga;
        }
        return {};
    } catch (const std::exception& e) {
        return testoErrore(e);
    }
}

QString claGestFin::ControllaPreventivo(int Preventivo, const Amount& Importo, const QString& Tipo,
                                        int Titolo, int Categoria, int Capitolo, int CodCdR, qint32 CodUPB,
                                        const Amount& ImportoOld) {
    try {
        if (esente(Tipo, Titolo, Categoria, Capitolo, 0)) return {};
        if (ElaboraVoce(Globale::Run().AnnoCorrente, Tipo, Titolo, Categoria, Capitolo, 0, CodCdR, CodUPB,
                        QDate(), QDate(), false, false) == Esito::Errore)
            return elaborazioneFallita();
        if (Preventivo == 1 && PrevisioneTotale - ImportoOld + Importo < Amount())
            return u"L'importo complessivo preventivato sul Captiolo è inferiore a zero!"_s + kFineRiga;
        // A forecast row is compared without the variations, a variation row with them.
        const Amount nuovo = (Preventivo == 0 ? Previsione : PrevisioneTotale) - ImportoOld + Importo;
        if (Tipo != u"U"_s) {
            if (nuovo >= Accertato) return {};
            const QString testo = u"L'importo previsionale è inferiore al totale accertato sul Capitolo ("_s +
                                  Globale::TestoEuro(Accertato) + u")"_s + kFineRiga;
            return confermato(testo) ? QString() : testo;
        }
        if (nuovo >= Impegnato) return {};
        return u"L'importo previsionale è inferiore al totale impegnato sul Capitolo ("_s +
               Globale::TestoEuro(Impegnato) + u")"_s + kFineRiga;
    } catch (const std::exception& e) {
        return testoErrore(e);
    }
}

QString claGestFin::ControllaPreventivoCassa(int Preventivo, const Amount& Importo, const QString& Tipo,
                                             int Titolo, int Categoria, int Capitolo, int CodCdR,
                                             qint32 CodUPB, const Amount& ImportoOld,
                                             const QString& DataReg) {
    try {
        if (esente(Tipo, Titolo, Categoria, Capitolo, 0)) return {};
        const std::optional<QDate> data = dataPasso(DataReg);
        QString testo;
        for (int n = 0; n < (data ? 2 : 1); ++n) {
            if (ElaboraVoce(Globale::Run().AnnoCorrente, Tipo, Titolo, Categoria, Capitolo, 0, CodCdR, CodUPB,
                            QDate(), n == 0 ? QDate() : *data, false, false) == Esito::Errore)
                return elaborazioneFallita();
            if (Preventivo == 1 && PrevisioneCassa - ImportoOld + Importo < Amount())
                return u"L'importo complessivo preventivato per cassa sul Captiolo è inferiore a zero!"_s +
                       kFineRiga;
            // A forecast row is compared without the cash variations.
            const Amount base = Preventivo == 0 ? PrevisioneCassa - VariazioneCassa : PrevisioneCassa;
            const Amount nuovo = base - ImportoOld + Importo;
            const QString alData = n == 0 ? QString() : u" al "_s + DataReg;
            if (Tipo != u"U"_s) {
                // Revenue: the user may confirm; a refusal stays in the result.
                if (nuovo < Riscosso) {
                    const QString t = u"L'importo preventivato per cassa è inferiore al totale riscosso"_s +
                                      alData + u" sul Capitolo ("_s + Globale::TestoEuro(Riscosso) + u")"_s +
                                      kFineRiga;
                    testo = confermato(t) ? QString() : t;
                }
            } else if (nuovo < Ordinato) {
                return u"L'importo preventivato per cassa è inferiore al totale ordinato"_s + alData +
                       u" sul Capitolo ("_s + Globale::TestoEuro(Ordinato) + u")"_s + kFineRiga;
            }
        }
        return testo;
    } catch (const std::exception& e) {
        return testoErrore(e);
    }
}

QString claGestFin::ControllaPdG() {
    try {
        db::Connection& c = *Globale::Run().cnTmp();
        const QString colonna =
            Globale::Ente().FlQuadraPdG ? u"AccertatoImpegnato"_s : u"RegistratoLiquidato"_s;
        const Dialect& d = c.dialect();
        db::Query q =
            c.query(u"SELECT "_s + d.sumExact(u"CASE WHEN Tipo = 'E' THEN "_s + colonna + u" ELSE 0 END"_s) +
                    u", "_s + d.sumExact(u"CASE WHEN Tipo = 'U' THEN "_s + colonna + u" ELSE 0 END"_s) +
                    u" FROM TmpBilFin WHERE Natura = 'D'"_s);
        Amount registrato, liquidato;
        if (q.next()) {
            registrato = q.amount(0);
            liquidato = q.amount(1);
        }
        if (registrato == liquidato) return {};
        if (Globale::Ente().FlQuadraPdG)
            return u"Attenzione: il totale accertato ("_s + Globale::TestoEuro(registrato) +
                   u") non corrisponde al totale Impegnato ("_s + Globale::TestoEuro(liquidato) +
                   u") sulle partite di giro!"_s;
        return u"Attenzione: il totale registrato ("_s + Globale::TestoEuro(registrato) +
               u") non corrisponde al totale liquidato ("_s + Globale::TestoEuro(liquidato) +
               u") sulle partite di giro!"_s;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return {};
    }
}

QString claGestFin::ControllaManRev() {
    QString testo;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const int anno = Globale::Run().AnnoCorrente;
        // A number as a decimal after one blank (a minus sign takes its place).
        const auto numero = [](qint64 n) { return n < 0 ? QString::number(n) : u" "_s + QString::number(n); };
        for (const auto& [tabella, colonne, nome, verbo] :
             {std::tuple{u"Mandati"_s, std::tuple{u"AnnoM"_s, u"SerieM"_s, u"Mandato"_s}, u"Mandato nr."_s,
                         u" non contabilizzato per "_s},
              std::tuple{u"Reversali"_s, std::tuple{u"AnnoR"_s, u"SerieR"_s, u"Reversale"_s},
                         u"Reversale nr."_s, u" non contabilizzata per "_s}}) {
            const auto& [a, s, n] = colonne;
            db::Query q =
                c.query(u"SELECT O.NumReg, O.Serie, O.Totale FROM "_s + tabella +
                            u" O WHERE O.Anno = ? AND NOT EXISTS (SELECT 1 FROM PrimaNotaFin F WHERE F."_s +
                            a + u" = O.Anno AND F."_s + s + u" = O.Serie AND F."_s + n + u" = O.NumReg)"_s,
                        {anno});
            while (q.next())
                testo += nome + numero(q.integer(0)) + u"/"_s + QString::number(q.integer(1)) + verbo +
                         Globale::TestoEuro(q.amount(2)) + kFineRiga;
        }
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
    return testo;
}

QString claGestFin::ControllaAvanzoDisavanzoIniziale() {
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const Dialect& d = c.dialect();
        const int anno = Globale::Run().AnnoCorrente;
        const QDate inizio(anno, 1, 1);
        // Residue rows of the year dated in an earlier year.
        const auto residui = [&](const QString& righe, const QString& teste, const QString& importo,
                                 const QString& data) {
            db::Query q = c.query(u"SELECT "_s + d.sumExact(u"R."_s + importo) + u" FROM "_s + righe +
                                      u" R INNER JOIN "_s + teste +
                                      u" H ON H.Anno = R.Anno AND H.NumReg = R.NumReg WHERE R.Anno = ? AND "
                                      u"H.FlResiduo <> 0 AND R."_s +
                                      data + u" < ?"_s,
                                  {anno, inizio});
            return q.next() ? q.amount(0) : Amount();
        };
        ResiduiPassiviIniziali = residui(u"ImpegniRighe"_s, u"Impegni"_s, u"Impegnato"_s, u"DataImp"_s);
        ResiduiAttiviIniziali =
            residui(u"AccertamentiRighe"_s, u"Accertamenti"_s, u"Accertato"_s, u"DataAcc"_s);
        const claEsercizio& es = Globale::Esercizio();
        const Amount calcolato = es.FondoCassa + ResiduiAttiviIniziali - ResiduiPassiviIniziali;
        const Amount dichiarato = es.Avanzo - es.Disavanzo;
        if (calcolato == dichiarato) return {};
        return u"L'importo "_s + (calcolato > Amount() ? u"dell'Avanzo"_s : u"del Disavanzo"_s) +
               u" calcolato ("_s + Globale::TestoEuro(calcolato) +
               u") non corrisponde a quello dichiarato in Anagrafica Ente!"_s;
    } catch (const std::exception& e) {
        return testoErrore(e);
    }
}
