/*
 * Prints commitments and assessments with one set of functions, the differences between the two
 * being held in a constant LatoImpAcc. Scelta first turns the window's options into plain values,
 * and the later steps read those instead of the window. From them Lavoro writes the selection as
 * report formula text, while Elementi, Liquidazioni and LiquidateNelPeriodo ask the company
 * database through SQL with bound values. LiquidateNelPeriodo has to run before Lavoro, which
 * takes its result as a parameter. The last functions build file names and attachment codes from
 * the items and entries found.
 */
#include "reports_financial/StampeImpAcc.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "reports_financial/ComposizioneStampa.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace StampeImpAcc {

const LatoImpAcc& LatoImpAcc::Impegni() {
    // The values are matched to the fields by position, so they must follow the order of the
    // declarations in LatoImpAcc. Seven of them are strings, and two swapped by mistake would
    // still compile.
    static const LatoImpAcc l{true,
                              u"Impegni"_s,
                              u"Impegno"_s,
                              u"AnnoI"_s,
                              u"I"_s,
                              u"Imp_"_s,
                              NomiLayout::Impegni,
                              NomiLayout::ImpegnoSingolo,
                              u"Nessun impegno trovato per i parametri inseriti!"_s};
    return l;
}

const LatoImpAcc& LatoImpAcc::Accertamenti() {
    static const LatoImpAcc l{false,
                              u"Accertamenti"_s,
                              u"Accertamento"_s,
                              u"AnnoA"_s,
                              u"A"_s,
                              u"Acc_"_s,
                              NomiLayout::Accertamenti,
                              NomiLayout::AccertamentoSingolo,
                              u"Nessun accertamento trovato per i parametri inseriti!"_s};
    return l;
}

namespace {

// A number typed in a number box: digits only, 0 when empty or not a number.
int numeroDaTesto(const QString& t) {
    // Zero and negative numbers give 0 as well, so a bound is either positive or absent: " 12 "
    // gives 12, "-5" and "12a" give 0.
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// The chapter part of an account key chosen in a picker ("U001002003004" ->
// "U001002003"), empty when none is chosen.
QString capitolo(const QVariant& v) {
    const QString k = v.toString();
    // A full key has 13 characters, the type and four three-digit parts. A title of 000 counts as
    // no choice, so such a key sets no bound. The ten characters kept leave out the last part.
    if (k.size() != 13 || k.mid(1, 3).toInt() == 0) return {};
    return k.left(10);
}

QString data(const QDate& d) {
    return d.toString(u"dd/MM/yyyy"_s);
}

QString dataValue(const QDate& d) {
    // Writes a date for the report's formula language, where 14 March 2025 becomes
    // datevalue("14/03/2025"). The SQL queries don't use it: they bind the QDate itself.
    return u"datevalue(\""_s + data(d) + u"\")"_s;
}

QString elenco(const std::vector<int>& numeri) {
    QStringList t;
    for (const int n : numeri) t << QString::number(n);
    // The numbers 3 and 7 give "[3, 7]". An empty vector would give "[]", which Lavoro avoids by
    // writing False in its place.
    return u"["_s + t.join(u", "_s) + u"]"_s;
}

// The date bounds of a journal entry's registration, with their values.
void limitiPN(const SceltaImpAcc& s, QString& sql, QVariantList& valori) {
    // Text and values grow together, because the placeholders are bound by position: the caller
    // must already have added the values of every placeholder that stands earlier in the
    // statement. Without valid dates nothing is added.
    if (s.dal.isValid()) {
        sql += u" AND PrimaNotaTesta.DataReg >= ?"_s;
        valori << s.dal;
    }
    if (s.al.isValid()) {
        sql += u" AND PrimaNotaTesta.DataReg <= ?"_s;
        valori << s.al;
    }
}

// The right join keeps the financial rows that have no header in PrimaNotaTesta. Their DataReg is
// null, so they drop out as soon as a date bound is added.
const QString kDaPN =
    u" FROM PrimaNotaTesta RIGHT JOIN PrimaNotaFin ON (PrimaNotaTesta.NumReg = PrimaNotaFin.NumReg AND "
    u"PrimaNotaTesta.Anno = PrimaNotaFin.Anno)"_s;

}  // namespace

SceltaImpAcc Scelta(const OpzioniStampa& o) {
    SceltaImpAcc s;
    s.Anno = o.Anno;
    s.esteso = o.spunta(u"chkIAEsteso"_s);
    s.chiusi = o.spunta(u"chkChiusi"_s);
    s.residui = o.spunta(u"chkResidui"_s);
    s.liquidazioni = o.spunta(u"chkDettLiqRes"_s);
    s.perData = o.spunta(u"optData"_s);
    s.righe = o.spunta(u"chkRighe"_s);
    s.ordini = o.spunta(u"chkManRev"_s);
    s.dal = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataDal_5"_s));
    // A text that gives no valid date leaves that side of the period open, since the later steps
    // test isValid before they use a bound.
    s.al = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataAl_5"_s));
    s.dalNumero = numeroDaTesto(o.testo(u"txtDalNumero"_s));
    s.alNumero = numeroDaTesto(o.testo(u"txtAlNumero"_s));
    s.contoDal = capitolo(o.scelta(u"ucoPdcFdal"_s));
    s.contoAl = capitolo(o.scelta(u"ucoPdcFAl"_s));
    s.NumReg = o.NumReg;
    s.NumLiq = o.NumLiq;
    // One item asked: found whatever its state, the number boxes holding it.
    if (s.NumReg > 0) {
        s.dalNumero = s.alNumero = s.NumReg;
        s.chiusi = s.residui = true;
    }
    return s;
}

// Collects the item numbers that the year's journal entries point to, each once even when several
// entries touch the same item. The year is bound twice, for the entry and for the item it refers
// to. With neither dates nor NumLiq, the result holds the items of the year that have at least one
// entry.
std::vector<int> LiquidateNelPeriodo(const LatoImpAcc& lato, const SceltaImpAcc& s) {
    QString sql = u"SELECT DISTINCT PrimaNotaFin."_s + lato.colonnaPN + kDaPN + u" WHERE PrimaNotaFin."_s +
                  lato.colonnaPN + u" IS NOT NULL AND PrimaNotaFin.Anno = ? AND PrimaNotaFin."_s +
                  lato.annoPN + u" = ?"_s;
    QVariantList valori{s.Anno, s.Anno};
    limitiPN(s, sql, valori);
    if (s.NumLiq > 0) {
        sql += u" AND PrimaNotaFin.NumReg = ?"_s;
        valori << s.NumLiq;
    }
    std::vector<int> r;
    db::Query q = Globale::Run().cnAzienda->query(sql + u" ORDER BY 1"_s, valori);
    while (q.next()) r.push_back(q.value(0).toInt());
    return r;
}

// The SQL counterpart of the selection text that Lavoro writes for the report. The closed,
// residual, date and number conditions exist in both forms, so a change to one of them has to be
// weighed in the other.
std::vector<ElementoImpAcc> Elementi(const LatoImpAcc& lato, const SceltaImpAcc& s) {
    const QString& T = lato.tabella;
    QString sql = u"SELECT NumReg, DataReg, FlResiduo, NumRegRes FROM "_s + T + u" WHERE Anno = ?"_s;
    QVariantList valori{s.Anno};
    if (!s.chiusi) {
        sql += u" AND "_s + T + u".FlChiuso = ?"_s;
        valori << false;
    }
    if (!s.residui) {
        sql += u" AND "_s + T + u".FlResiduo = ?"_s;
        valori << false;
    }
    // A commitment qualifies for the dates when registered in them or, with the
    // liquidations asked, when one of its liquidations was.
    const bool alternativa = lato.impegni && s.liquidazioni;
    if (s.dal.isValid() || s.al.isValid()) {
        QStringList limiti;
        if (s.dal.isValid()) {
            limiti << T + u".DataReg >= ?"_s;
            valori << s.dal;
        }
        if (s.al.isValid()) {
            limiti << T + u".DataReg <= ?"_s;
            valori << s.al;
        }
        // This bracket stays open until the whole date condition is written. AND binds more
        // tightly than OR, so without it a commitment liquidated in the period would get past the
        // year, closed and residual conditions.
        sql += u" AND ("_s + limiti.join(u" AND "_s);
        if (alternativa) {
            sql += u" OR "_s + T + u".NumReg IN (SELECT DISTINCT PrimaNotaFin."_s + lato.colonnaPN + kDaPN +
                   u" WHERE PrimaNotaFin."_s + lato.colonnaPN +
                   u" IS NOT NULL AND PrimaNotaFin.Anno = ? AND "_s
                   u"PrimaNotaFin."_s +
                   lato.annoPN + u" = ?"_s;
            // The order matters: the item's own date bounds are already in the list, then come the
            // two years of the subquery, and limitiPN adds the entry's date bounds last, just as
            // the placeholders stand in the text.
            valori << s.Anno << s.Anno;
            limitiPN(s, sql, valori);
            sql += u")"_s;
        }
        sql += u")"_s;
    }
    if (s.dalNumero > 0) {
        sql += u" AND "_s + T + u".NumReg >= ?"_s;
        valori << s.dalNumero;
    }
    if (s.alNumero > 0) {
        sql += u" AND "_s + T + u".NumReg <= ?"_s;
        valori << s.alNumero;
    }
    // Joined with AND, this narrows what the conditions above let through: the commitment must be
    // touched by the entry NumLiq and also meet the date and number bounds.
    if (lato.impegni && s.NumLiq > 0) {
        sql += u" AND "_s + T +
               u".NumReg IN (SELECT DISTINCT PrimaNotaFin.Impegno FROM PrimaNotaFin WHERE "_s
               u"PrimaNotaFin.Impegno IS NOT NULL AND PrimaNotaFin.Anno = ? AND PrimaNotaFin.AnnoI = ? AND "_s
               u"PrimaNotaFin.NumReg = ?)"_s;
        valori << s.Anno << s.Anno << s.NumLiq;
    }
    std::vector<ElementoImpAcc> r;
    db::Query q = Globale::Run().cnAzienda->query(sql + u" ORDER BY NumReg"_s, valori);
    while (q.next())
        r.push_back({q.toInt(u"NumReg"_s), q.date(u"DataReg"_s), q.value(u"FlResiduo"_s).toBool(),
                     q.toInt(u"NumRegRes"_s)});
    return r;
}

// Asks for the entries of one item, where LiquidateNelPeriodo goes the other way, from entries to
// items. The NumLiq parameter counts here, not the field of the same name in s, and 0 means no
// narrowing. DISTINCT gives an entry with several rows on the item once.
std::vector<EntrataPN> Liquidazioni(const LatoImpAcc& lato, const SceltaImpAcc& s, int NumReg, int NumLiq) {
    QString sql = u"SELECT DISTINCT PrimaNotaFin.NumReg, PrimaNotaTesta.DataReg"_s + kDaPN +
                  u" WHERE PrimaNotaFin.Anno = ? AND PrimaNotaFin."_s + lato.annoPN +
                  u" = ? AND PrimaNotaFin."_s + lato.colonnaPN + u" = ?"_s;
    QVariantList valori{s.Anno, s.Anno, NumReg};
    limitiPN(s, sql, valori);
    if (NumLiq > 0) {
        sql += u" AND PrimaNotaTesta.NumReg = ?"_s;
        valori << NumLiq;
    }
    std::vector<EntrataPN> r;
    db::Query q = Globale::Run().cnAzienda->query(sql + u" ORDER BY PrimaNotaFin.NumReg"_s, valori);
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toDate()});
    return r;
}

LavoroStampa Lavoro(const LatoImpAcc& lato, const SceltaImpAcc& s, const QString& didascalia,
                    const std::vector<int>& liquidate) {
    // T carries the opening brace of a report field, so each use closes it after the column name:
    // "{Impegni" and ".Anno}" make {Impegni.Anno}.
    const QString T = u"{"_s + lato.tabella;
    LavoroStampa l;
    l.layout = s.esteso ? lato.layoutEsteso : lato.layoutElenco;
    l.tabelle = lato.impegni ? kImpegni : kAccertamenti;
    l.titolo = didascalia;

    // The selection, clause by clause.
    QString sel = T + u".Anno} = "_s + QString::number(s.Anno);
    if (!s.chiusi) sel += u" AND "_s + T + u".FlChiuso}= False"_s;
    if (!s.residui) sel += u" AND "_s + T + u".FlResiduo} = False"_s;
    // The extended print of commitments with liquidations: also the items
    // liquidated in the dates (the journal's own dates, read by the builder).
    const bool alternativa = s.esteso && s.liquidazioni && lato.impegni;
    // With no item liquidated the clause is the constant False. Behind an OR it adds nothing to
    // the dates, and behind the AND used for a single liquidation it selects no record.
    const QString liquidateIn = liquidate.empty() ? u"False"_s : T + u".NumReg} in "_s + elenco(liquidate);
    if (s.dal.isValid() && s.al.isValid()) {
        sel += u" AND (("_s + T + u".DataReg} >= "_s + dataValue(s.dal) + u" AND "_s + T +
               u".DataReg} <= "_s + dataValue(s.al) + u")"_s +
               (alternativa ? u" OR ("_s + liquidateIn + u"))"_s : u")"_s);
    } else if (s.dal.isValid() || s.al.isValid()) {
        // Just one of the two dates is valid here. A start of 1 February 2025 alone gives DataReg
        // >= datevalue("01/02/2025"), an end alone the same with <=.
        const QString op = s.dal.isValid() ? u">="_s : u"<="_s;
        sel += u" AND ("_s + T + u".DataReg} "_s + op + u" "_s + dataValue(s.dal.isValid() ? s.dal : s.al) +
               (alternativa ? u" OR "_s + liquidateIn + u")"_s : u")"_s);
    }
    // For a single item one equality takes the place of the two bounds, which Scelta has set to
    // that same number.
    if (s.NumReg < 1) {
        if (s.dalNumero > 0) sel += u" AND "_s + T + u".NumReg}>= "_s + QString::number(s.dalNumero);
        if (s.alNumero > 0) sel += u" AND "_s + T + u".NumReg}<= "_s + QString::number(s.alNumero);
    } else {
        sel += u" AND "_s + T + u".NumReg} = "_s + QString::number(s.NumReg);
    }
    // One liquidation: its commitment, the subreport narrowed to the entry.
    if (lato.impegni && s.NumLiq > 0) sel += u" AND "_s + liquidateIn;
    // The account range belongs to the list only. The keys can be compared as text because each
    // part is padded to three digits: "U002001001" sorts before "U010001001", which bare numbers
    // would not do. Both ends are included.
    if (!s.esteso) {
        const QString chiave =
            u" AND ({PianoDeiContiF.Tipo} + ToText({PianoDeiContiF.Titolo}, \"000\") + "
            u"ToText({PianoDeiContiF.Categoria}, \"000\") + ToText({PianoDeiContiF.Capitolo}, \"000\") )"_s;
        if (!s.contoDal.isEmpty()) sel += chiave + u" >= "_s + Stampe::Letterale(s.contoDal);
        if (!s.contoAl.isEmpty()) sel += chiave + u" <= "_s + Stampe::Letterale(s.contoAl);
    }
    // One item: the print reads that item's rows alone.
    if (s.NumReg >= 1) l.documento = s.NumReg;
    // All the clauses travel as one formula, and the filter below keeps the records for which it
    // is true.
    l.formule[u"Selezione"_s] = sel;
    l.filtri.push_back({u"@Selezione"_s, true});

    if (s.esteso) {
        // The extended print of assessments is complete at this point. The liquidation subreport
        // and the list settings further down don't apply to it.
        if (!lato.impegni) return l;
        if (s.liquidazioni) {
            SottoreportStampa iva;
            iva.filtri.push_back({u"PrimaNotaFin.Anno"_s, s.Anno});
            using C = FiltroStampa::Confronto;
            // The subreport gets the same date bounds as the selection, so a commitment that was
            // let in through a liquidation in the period shows the entries of that period and not
            // its others.
            if (s.dal.isValid()) iva.filtri.push_back({u"PrimaNotaTesta.DataReg"_s, s.dal, C::DaIn});
            if (s.al.isValid()) iva.filtri.push_back({u"PrimaNotaTesta.DataReg"_s, s.al, C::FinoA});
            if (s.NumLiq > 0) iva.filtri.push_back({u"PrimaNotaTesta.NumReg"_s, s.NumLiq});
            l.sottoreport[u"SubreportImpegnoIVA"_s] = std::move(iva);
        } else {
            l.sezioniSoppresse[u"GF2b"_s] = true;
            // For one customer code, compared without regard to case, a further section and the
            // flLiquidazioni formula are switched off together with the liquidations.
            if (Globale::Ente().CodCliente.compare(u"VADRE"_s, Qt::CaseInsensitive) == 0) {
                l.sezioniSoppresse[u"GF2e"_s] = true;
                l.formule[u"flLiquidazioni"_s] = u"False"_s;
            }
        }
        return l;
    }

    // The list.
    l.formule[u"Chiave"_s] = s.perData ? u"ToText("_s + T + u".DataReg}, 'yyyyMMdd') + ToText("_s + T +
                                             u".NumReg}, '0000000000')"_s
                                       : T + u".NumReg}"_s;
    // These sections are set either way, to shown or suppressed, while the two tests below only
    // ever suppress. Commitments have two more sections here than assessments.
    for (const QString& sezione :
         lato.impegni ? QStringList{u"GH2b"_s, u"Da"_s, u"Db"_s, u"Dc"_s} : QStringList{u"GH2b"_s, u"Da"_s})
        l.sezioniSoppresse[sezione] = !s.righe;
    if (!s.liquidazioni) l.sezioniSoppresse[u"GF2d"_s] = l.sezioniSoppresse[u"GF1b"_s] = true;
    if (!s.ordini) l.sezioniSoppresse[u"GF2e"_s] = l.sezioniSoppresse[u"GF2f"_s] = true;
    l.formule[u"AnnoInCorso"_s] = QString::number(s.Anno);
    QString periodo = u"Anno "_s + QString::number(s.Anno);
    if (s.dal.isValid()) periodo += u" - Dal "_s + data(s.dal);
    if (s.al.isValid()) periodo += u" - Fino al "_s + data(s.al);
    // Formulas hold expressions, so a caption has to go in as a quoted literal, while the year
    // above can stand as a bare number.
    l.formule[u"Periodo"_s] = Stampe::Letterale(periodo);
    return l;
}

QString NomeBase(const LatoImpAcc& lato, const ElementoImpAcc& e) {
    // An invalid DataReg gives an empty date, as in "Imp__N12", and the number is still there.
    return lato.prefisso + e.DataReg.toString(u"yyyy-MM-dd"_s) + u"_N"_s + QString::number(e.NumReg);
}

QString NomeLiquidazione(const QString& base, const EntrataPN& pn) {
    return base + u"_Liq_"_s + pn.DataReg.toString(u"yyyy-MM-dd"_s) + u"_N"_s + QString::number(pn.NumReg);
}

QString CodiceDocumenti(const LatoImpAcc& lato, int Anno, int NumReg) {
    return QString::number(Anno) + lato.lettera + QString::number(NumReg);
}

QString CodiceDocumentiPN(int Anno, int NumReg) {
    // The two letters keep an entry's code apart from that of an item with the same number:
    // "2025PN31" beside "2025I31" or "2025A31".
    return QString::number(Anno) + u"PN"_s + QString::number(NumReg);
}

}  // namespace StampeImpAcc
