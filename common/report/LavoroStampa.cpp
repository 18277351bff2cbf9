/*
 * Turns a print job into a report ready to run, or into a refusal. PreparaLavoro opens the layout,
 * checks the job's items against it, gathers them in one request, applies that, and only then
 * narrows tables and sets the connection. Filters become formula text on the way: SelezioneFiltri
 * asks clausola for each clause, and clausola takes the literal from the column's catalogue type
 * or, for a layout formula, from the value's own type. Refusals found while building filters
 * travel as ReportError and are turned into motivo at the end of PreparaLavoro; the other checks
 * fill motivo directly.
 */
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

// The opening words matter: PreparaLavoro recognises a finished refusal by "Attenzione, stampa"
// and then adds no prefix. Change them in both places together.
QString rifiuto(const QString& layout, const QString& cosa) {
    return u"Attenzione, stampa \""_s + layout + u"\" non eseguita: "_s + cosa;
}

// The value as a literal of the formula language, when it is of the column's kind.
std::optional<QString> letterale(const Catalogo::Colonna& col, const QVariant& v) {
    // Types are compared exactly, with no conversion: the text "2024" for an integer column is
    // refused, not read as a number.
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
            // canConvert alone would also accept types that merely convert to Amount, so the type
            // id is checked too.
            if (!v.canConvert<Amount>() || tipo != qMetaTypeId<Amount>()) return std::nullopt;
            return v.value<Amount>().toString();
        case FieldType::DateTime: {
            QDate d;
            // A date with time is cut to its day, because the literal carries no time.
            if (tipo == QMetaType::QDate)
                d = v.toDate();
            else if (tipo == QMetaType::QDateTime)
                d = v.toDateTime().date();
            else
                return std::nullopt;
            if (!d.isValid()) return std::nullopt;
            return u"DateValue(\""_s + d.toString(u"dd/MM/yyyy"_s) + u"\")"_s;
        }
        case FieldType::Text:
        case FieldType::Memo:
        case FieldType::Guid:
            if (tipo != QMetaType::QString) return std::nullopt;
            return Letterale(v.toString());
        case FieldType::Single:
        case FieldType::Double:
            // Whole numbers are accepted here as well and written with four decimals, so 3 becomes
            // 3.0000.
            if (tipo != QMetaType::Double && tipo != QMetaType::Int && tipo != QMetaType::LongLong)
                return std::nullopt;
            return QString::number(v.toDouble(), 'f', 4);
        case FieldType::Binary:
            return std::nullopt;
    }
    return std::nullopt;
}

// A value compared with a formula of the layout, as a literal of its own kind.
std::optional<QString> letteraleFormula(const QVariant& v) {
    // With no column to dictate the kind, the value's own type picks the form of the literal.
    switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool() ? u"True"_s : u"False"_s;
        case QMetaType::Int:
        case QMetaType::LongLong:
            return QString::number(v.toLongLong());
        case QMetaType::Double:
            return QString::number(v.toDouble(), 'f', 4);
        case QMetaType::QString:
            return Letterale(v.toString());
        case QMetaType::QDate:
            if (!v.toDate().isValid()) return std::nullopt;
            return u"DateValue(\""_s + v.toDate().toString(u"dd/MM/yyyy"_s) + u"\")"_s;
        default:
            // The id of Amount is assigned at run time, so it cannot be a case label and is tested
            // here.
            if (v.typeId() == qMetaTypeId<Amount>()) return v.value<Amount>().toString();
            return std::nullopt;
    }
}

// One filter as a clause of the selection.
QString clausola(const QString& layout, const FiltroStampa& f, const report::Report* report) {
    using C = FiltroStampa::Confronto;
    // col stays null for a layout formula; that is what later selects letteraleFormula instead of
    // letterale.
    QString campo;
    bool testo = false;
    const Catalogo::Colonna* col = nullptr;
    if (f.campo.startsWith(u'@')) {
        // Without a report there is nothing to check the formula against, so the filter is
        // refused.
        if (!report || !report->hasFormula(f.campo.mid(1)))
            throw report::ReportError(rifiuto(
                layout, u"il report non prevede la formula \""_s + f.campo.mid(1) + u"\" del filtro"_s));
        campo = u'{' + f.campo + u'}';
        testo = f.valore.typeId() == QMetaType::QString;
    } else {
        // The name must have a dot with something before it: "Anno" and ".Anno" are refused like
        // an unknown column.
        const qsizetype punto = f.campo.indexOf(u'.');
        col = punto > 0 ? Catalogo::column(f.campo.left(punto), f.campo.mid(punto + 1)) : nullptr;
        if (!col)
            throw report::ReportError(
                rifiuto(layout, u"il campo \""_s + f.campo + u"\" del filtro non esiste"_s));
        // Table and column are written as the catalogue spells them, not as the filter does.
        campo = u'{' + col->table + u'.' + col->name + u'}';
        testo = col->type == FieldType::Text || col->type == FieldType::Memo || col->type == FieldType::Guid;
    }
    // The two emptiness tests return before the value is converted, so a filter without a value is
    // not refused. For a layout formula, the comparison with "" is added only when the filter
    // carries a text value.
    if (f.confronto == C::Vuoto)
        return testo ? u"(IsNull("_s + campo + u") Or "_s + campo + u" = \"\")"_s
                     : u"IsNull("_s + campo + u')';
    if (f.confronto == C::NonVuoto)
        return testo ? u"(Not IsNull("_s + campo + u") And "_s + campo + u" <> \"\")"_s
                     : u"Not IsNull("_s + campo + u')';
    const std::optional<QString> valore = col ? letterale(*col, f.valore) : letteraleFormula(f.valore);
    // Like makes sense only on text, so a pattern on a number or date column is refused even when
    // the value fits the column.
    if (!valore || (f.confronto == C::Come && !testo))
        throw report::ReportError(rifiuto(
            layout, u"il valore del filtro sul campo \""_s + f.campo + u"\" non è del tipo del campo"_s));
    QString op;
    switch (f.confronto) {
        case C::Uguale:
            op = u" = "_s;
            break;
        case C::DaIn:
            op = u" >= "_s;
            break;
        case C::FinoA:
            op = u" <= "_s;
            break;
        case C::Diverso:
            op = u" <> "_s;
            break;
        case C::Come:
            op = u" Like "_s;
            break;
        // Both have already returned above; they are listed so that the switch covers the whole
        // enumeration.
        case C::Vuoto:
        case C::NonVuoto:
            break;
    }
    return campo + op + *valore;
}

// Records the tables a query reads, in order.
class ElencoTabelle : public report::TableRedirect {
  public:
    // Used only for the names it is passed. The list is mutable because the inherited method is
    // const.
    QString redirect(const QString& table) const override {
        tabelle.push_back(table);
        return {};
    }
    mutable std::vector<QString> tabelle;
};

}  // namespace

// Works on a copy, since replace changes the string in place.
QString Letterale(const QString& testo) {
    return u'"' + QString(testo).replace(u'"', u"\"\""_s) + u'"';
}

// Clauses keep the order of the filters, and a group stands where its first member was. Filters A,
// B (group 1), C, D (group 1) leave A, a null placeholder and C in parti, then give "A AND (B Or
// D) AND C".
QString SelezioneFiltri(const QString& layout, const std::vector<FiltroStampa>& filtri,
                        const report::Report* report) {
    QStringList parti;
    std::map<int, QStringList> gruppi;
    // Group numbers in order of first appearance, which can differ from the map's numeric order:
    // groups 5 then 2 must fill the placeholders in that order.
    std::vector<int> ordineGruppi;
    for (const FiltroStampa& f : filtri) {
        const QString c = clausola(layout, f, report);
        if (f.gruppoO == 0) {
            parti << c;
            continue;
        }
        if (!gruppi.count(f.gruppoO)) {
            ordineGruppi.push_back(f.gruppoO);
            parti << QString();  // the group's place among the clauses
        }
        gruppi[f.gruppoO] << c;
    }
    int g = 0;
    // A null string marks a group's place; this works because clausola returns a non-empty text
    // for a plain filter. The nth placeholder belongs to the nth entry of ordineGruppi.
    for (QString& p : parti)
        if (p.isNull()) {
            const QStringList& o = gruppi[ordineGruppi[g++]];
            // The parentheses keep Or from mixing with the surrounding AND; a group of one needs
            // none.
            p = o.size() == 1 ? o.front() : u'(' + o.join(u" Or "_s) + u')';
        }
    return parti.join(u" AND "_s);
}

// Runs the redirection only to collect the table names and discards its result. A table read twice
// gives its first position.
int IndiceTabella(const report::Report& report, const QString& tabella) {
    ElencoTabelle elenco;
    (void)report::redirectTables(report.layout().source.sql, elenco);
    for (size_t i = 0; i < elenco.tabelle.size(); ++i)
        if (elenco.tabelle[i] == tabella) return int(i) + 1;
    return 0;
}

// Searches the raw text of the file, which is how references inside subreports are found too.
// Names come back lowercase, sorted and without duplicates, so callers must lowercase a name
// before looking it up. An unreadable file gives an empty list.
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

// A refusal returns null and releases the opened report. Only ReportError is caught here; other
// exceptions reach the caller.
std::unique_ptr<report::Report> PreparaLavoro(const LavoroStampa& lavoro, QString& motivo) {
    motivo.clear();
    bool personalizzato = false;
    const QString percorso =
        lavoro.percorso.isEmpty() ? Globale::PercorsoReport(lavoro.layout, personalizzato) : lavoro.percorso;
    if (percorso.isEmpty()) return nullptr;  // the user has been told, naming the file
    try {
        // Opened before the checks because they question the report itself: its formulas,
        // sections, subreports and query.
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
        // Passing the report lets filters name its "@" formulas. An unusable filter throws and
        // ends in the catch below.
        q.selezione = SelezioneFiltri(lavoro.layout, lavoro.filtri, r.get());
        for (const QString& s : lavoro.sottoreportFiltrati) {
            if (!r->hasSubreport(s)) {
                motivo = rifiuto(lavoro.layout, u"il report non prevede il sottoreport \""_s + s + u'"');
                return nullptr;
            }
            // The main selection is copied as text. A subreport also listed in sottoreport has it
            // replaced by its own selection in the next loop.
            q.subreport[s].selezione = q.selezione;
        }
        for (const auto& [nome, sotto] : lavoro.sottoreport) {
            if (!r->hasSubreport(nome)) {
                motivo = rifiuto(lavoro.layout, u"il report non prevede il sottoreport \""_s + nome + u'"');
                return nullptr;
            }
            report::Report& sr = r->subreport(nome);
            for (const auto& [f, testo] : sotto.formule)
                if (!sr.hasFormula(f)) {
                    motivo = rifiuto(lavoro.layout, u"il sottoreport \""_s + nome +
                                                        u"\" non prevede la formula \""_s + f + u'"');
                    return nullptr;
                }
            // Built against the subreport, so an "@" filter here must name one of the subreport's
            // formulas, not the main report's.
            q.subreport[nome].selezione = SelezioneFiltri(lavoro.layout, sotto.filtri, &sr);
            q.subreport[nome].formule = sotto.formule;
        }
        for (const auto& [sezione, nuova] : lavoro.nuovaPagina) {
            if (!r->layout().section(sezione)) {
                motivo = rifiuto(lavoro.layout, u"il report non prevede la sezione \""_s + sezione + u'"');
                return nullptr;
            }
            q.nuovaPagina[sezione] = nuova;
        }
        // Only checked here; the map is handed to the request whole further down.
        for (const auto& [sezione, via] : lavoro.sezioniSoppresse)
            if (!r->layout().section(sezione)) {
                motivo = rifiuto(lavoro.layout, u"il report non prevede la sezione \""_s + sezione + u'"');
                return nullptr;
            }
        if (!lavoro.ordinamento.empty()) {
            // Starts from the layout's own sort so that the job's fields come after it as further
            // keys.
            q.ordinamento = r->layout().sort;
            for (const QString& campo : lavoro.ordinamento) {
                const qsizetype punto = campo.indexOf(u'.');
                const Catalogo::Colonna* col =
                    punto > 0 ? Catalogo::column(campo.left(punto), campo.mid(punto + 1)) : nullptr;
                // The column must exist in the catalogue and its table must be read by the main
                // query. The table name is compared exactly, so its case must match the query's.
                if (!col || IndiceTabella(*r, campo.left(punto)) == 0) {
                    motivo = rifiuto(lavoro.layout,
                                     u"il report non prevede il campo di ordinamento \""_s + campo + u'"');
                    return nullptr;
                }
                q.ordinamento.push_back({u'{' + campo + u'}', false});
            }
        }
        q.formule = lavoro.formule;
        // Comes after the required formulas are copied, so an optional text replaces a required
        // one of the same name. A formula the layout lacks is skipped without a refusal.
        for (const auto& [nome, testo] : lavoro.formuleFacoltative)
            if (r->hasFormula(nome)) q.formule[nome] = testo;
        q.sezioniSoppresse = lavoro.sezioniSoppresse;
        q.parametri = lavoro.parametri;
        r->apply(q);
        // The result is ignored: the job goes on whatever the choice returns.
        if (lavoro.firma) (void)Globale::ScegliFirma(*r);
        // Comes after the checks, so a job they refuse has created no print environment.
        if (lavoro.tabelle != 0) {
            if (!Globale::CreaAmbienteStampa(lavoro.tabelle, lavoro.documento, lavoro.condizione,
                                             lavoro.valoriCondizione, lavoro.schede))
                return nullptr;  // the reason has been shown
            // Takes the environment just created and gives it to this report, whose query then
            // reads the narrowed tables.
            r->setTableRedirect(Globale::PrendiAmbienteStampa());
        }
        r->setConnection(Globale::Run().cnAzienda.get());
        return r;
    } catch (const report::ReportError& e) {
        // A refusal already names the layout and is shown as it is; errors from the report engine
        // get the job's prefix.
        motivo = e.text().startsWith(u"Attenzione, stampa"_s) ? e.text() : lavoro.prefissoErrore + e.text();
        return nullptr;
    }
}

}  // namespace Stampe
