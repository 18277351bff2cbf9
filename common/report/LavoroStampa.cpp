#include "common/report/LavoroStampa.h"

#include "common/db/Catalogo.h"
#include "common/report/AmbienteStampa.h"
#include "common/run/RunState.h"
#include "common/values/Amount.h"
#include "common/values/NumeroFattura.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <set>

using namespace Qt::StringLiterals;

namespace Stampe {

namespace {

QString rifiuto(const QString& layout, const QString& cosa) {
    return u"Attenzione, stampa \""_s + layout + u"\" non eseguita: "_s + cosa;
}

// The value as a literal of the formula language, when it is of the column's kind.
std::optional<QString> letterale(const Catalogo::Colonna& col, const QVariant& v) {
    const int tipo = v.typeId();
    switch (col.type) {
        case FieldType::Boolean:
            if (tipo != QMetaType::Bool) return std::nullopt;
            return v.toBool() ? u"True"_s : u"False"_s;
        case FieldType::Byte:
        case FieldType::Integer:
        case FieldType::Long:
        case FieldType::BigInt:
        case FieldType::AutoIncrement:
            if (tipo != QMetaType::Int && tipo != QMetaType::LongLong) return std::nullopt;
            return QString::number(v.toLongLong());
        case FieldType::Currency:
            if (!v.canConvert<Amount>() || tipo != qMetaTypeId<Amount>()) return std::nullopt;
            return v.value<Amount>().toString();
        case FieldType::DateTime: {
            QDate d;
            if (tipo == QMetaType::QDate)
                d = v.toDate();
            else if (tipo == QMetaType::QDateTime)
                d = v.toDateTime().date();
            else
                return std::nullopt;
            if (!d.isValid()) return std::nullopt;
            return u'#' + d.toString(u"dd/MM/yyyy"_s) + u'#';
        }
        case FieldType::Text:
        case FieldType::Memo:
        case FieldType::Guid:
            if (tipo != QMetaType::QString) return std::nullopt;
            return u'"' + v.toString().replace(u'"', u"\"\""_s) + u'"';
        case FieldType::Single:
        case FieldType::Double:
            if (tipo != QMetaType::Double && tipo != QMetaType::Int && tipo != QMetaType::LongLong)
                return std::nullopt;
            return QString::number(v.toDouble(), 'f', 4);
        case FieldType::Binary:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

QString SelezioneFiltri(const QString& layout, const std::vector<FiltroStampa>& filtri) {
    QStringList parti;
    for (const FiltroStampa& f : filtri) {
        const qsizetype punto = f.campo.indexOf(u'.');
        const Catalogo::Colonna* col =
            punto > 0 ? Catalogo::column(f.campo.left(punto), f.campo.mid(punto + 1)) : nullptr;
        if (!col)
            throw report::ReportError(
                rifiuto(layout, u"il campo \""_s + f.campo + u"\" del filtro non esiste"_s));
        const std::optional<QString> valore = letterale(*col, f.valore);
        if (!valore)
            throw report::ReportError(rifiuto(
                layout, u"il valore del filtro sul campo \""_s + f.campo + u"\" non è del tipo del campo"_s));
        const QString op = f.confronto == FiltroStampa::Confronto::Uguale ? u" = "_s
                           : f.confronto == FiltroStampa::Confronto::DaIn ? u" >= "_s
                                                                          : u" <= "_s;
        parti << u'{' + col->table + u'.' + col->name + u'}' + op + *valore;
    }
    return parti.join(u" AND "_s);
}

std::vector<QString> ParametriLayout(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString testo = QString::fromUtf8(f.readAll());
    static const QRegularExpression rif(uR"(\{\?([^}]+)\})"_s);
    std::set<QString> nomi;
    for (auto it = rif.globalMatch(testo); it.hasNext();) {
        const QString nome = it.next().captured(1).trimmed();
        if (nome.startsWith(u"Pm-"_s, Qt::CaseInsensitive)) continue;
        nomi.insert(nome.toLower());
    }
    return {nomi.begin(), nomi.end()};
}

std::unique_ptr<report::Report> PreparaLavoro(const LavoroStampa& lavoro, QString& motivo) {
    motivo.clear();
    bool personalizzato = false;
    const QString percorso =
        lavoro.percorso.isEmpty() ? Globale::PercorsoReport(lavoro.layout, personalizzato) : lavoro.percorso;
    if (percorso.isEmpty()) return nullptr;  // the user has been told, naming the file
    try {
        std::unique_ptr<report::Report> r = report::Report::open(percorso);
        // Every item first: nothing is narrowed for a job that is refused.
        const std::vector<QString> dichiarati = ParametriLayout(percorso);
        for (const auto& [nome, valore] : lavoro.parametri)
            if (std::find(dichiarati.begin(), dichiarati.end(), nome.toLower()) == dichiarati.end()) {
                motivo = rifiuto(lavoro.layout, u"il report non prevede il parametro \""_s + nome + u'"');
                return nullptr;
            }
        for (const auto& [nome, testo] : lavoro.formule)
            if (!r->hasFormula(nome)) {
                motivo = rifiuto(lavoro.layout, u"il report non prevede la formula \""_s + nome + u'"');
                return nullptr;
            }
        report::ReportRequest q;
        q.nome = lavoro.layout;
        q.titolo = lavoro.titolo;
        q.selezione = SelezioneFiltri(lavoro.layout, lavoro.filtri);
        for (const QString& s : lavoro.sottoreportFiltrati) {
            if (!r->hasSubreport(s)) {
                motivo = rifiuto(lavoro.layout, u"il report non prevede il sottoreport \""_s + s + u'"');
                return nullptr;
            }
            q.subreport[s].selezione = q.selezione;
        }
        q.formule = lavoro.formule;
        for (const auto& [nome, testo] : lavoro.formuleFacoltative)
            if (r->hasFormula(nome)) q.formule[nome] = testo;
        q.sezioniSoppresse = lavoro.sezioniSoppresse;
        q.parametri = lavoro.parametri;
        r->apply(q);
        if (lavoro.firma) (void)Globale::ScegliFirma(*r);
        if (lavoro.tabelle != 0) {
            if (!Globale::CreaAmbienteStampa(lavoro.tabelle, lavoro.documento, lavoro.condizione,
                                             lavoro.valoriCondizione))
                return nullptr;  // the reason has been shown
            r->setTableRedirect(Globale::PrendiAmbienteStampa());
        }
        r->setConnection(Globale::Run().cnAzienda.get());
        return r;
    } catch (const report::ReportError& e) {
        motivo = e.text().startsWith(u"Attenzione, stampa"_s) ? e.text() : lavoro.prefissoErrore + e.text();
        return nullptr;
    }
}

}  // namespace Stampe
