/*
 * Builds five financial reports: each builder turns the window's options into a job with a layout,
 * filters and formula texts, which the caller then prints. Two of them first run the accounting
 * engine, which has to finish before the job is handed back. The determinations have a second
 * path, taken for one client code, which writes one PDF per determination itself and returns a
 * finished outcome instead of a job. Key ranges, dates and period captions go through the same
 * small helpers, where a missing value means no limit.
 */
#include "reports_financial/widgets/StampeFinanziarieVarie.h"

#include "body/claEnte.h"
#include "budget/claGestFin.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/report/NomiLayout.h"
#include "common/report/Report.h"
#include "common/run/DllCalls.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/NumeroFattura.h"
#include "common/widgets/EseguiStampa.h"
#include "reports_financial/ComposizioneStampa.h"

#include <QCoreApplication>
#include <QDate>
#include <optional>

using namespace Qt::StringLiterals;

namespace StampeFinanziarieVarie {

namespace {

using C = FiltroStampa::Confronto;

// The pattern is fixed, whatever the system's locale. An invalid date would give an empty text, so
// callers test it first.
QString data(const QDate& d) {
    return d.toString(u"dd/MM/yyyy"_s);
}

// Callers test isValid on the result, so a field that yields no date leaves its limit out.
QDate dataDi(const OpzioniStampa& o, const QString& nome) {
    return ComposizioneStampa::DataDaTesto(o.testo(nome));
}

// A range of keys on a formula of the layout, each end when given.
void intervallo(LavoroStampa& l, const QString& formula, const QString& da, const QString& a) {
    // The "@" marks the name as a formula of the layout rather than a table column. With only `da`
    // given a single filter is added and the range stays open above; with both empty nothing is
    // filtered.
    if (!da.isEmpty()) l.filtri.push_back({u"@"_s + formula, da, C::DaIn});
    if (!a.isEmpty()) l.filtri.push_back({u"@"_s + formula, a, C::FinoA});
}

// The key of an account picker (Tipo and four parts), empty when no account
// is chosen; `parti` keeps the leading ones (4: down to the chapter).
QString chiaveConto(const OpzioniStampa& o, const QString& nome, int parti = 5) {
    // A full key has 13 characters: one for Tipo and three for each of the four parts.
    // "U001002003004" with parti 3 is cut to 1 + 9 = 10 characters, "U001002003"; the default 5
    // asks for 16, so the whole key comes back. A first part of 000, or one that is not a number,
    // counts as no account.
    const QString k = o.scelta(nome).toString();
    if (k.size() != 13 || k.mid(1, 3).toInt() == 0) return {};
    return k.left(1 + 3 * parti);
}

// "Anno 2025", then " - Dal " and the first date, then `prima` and the last one,
// as a literal of the formula language.
QString periodo(int Anno, const QDate& dal, const QDate& al, const QString& prima) {
    // For 2025, 1 March to 30 June and " - Al " the text is "Anno 2025 - Dal 01/03/2025 - Al
    // 30/06/2025". Without a first date the middle piece drops out.
    QString t = u"Anno "_s + QString::number(Anno);
    if (dal.isValid()) t += u" - Dal "_s + data(dal);
    if (al.isValid()) t += prima + data(al);
    return Stampe::Letterale(t);
}

// The engine with its progress on the main window's bar.
struct Motore {
    // The connections end with this object, so callers keep it in a short block around the one
    // calculation it serves. After the run the bar receives -1 instead of a percentage.
    claGestFin g;
    Motore() {
        QObject::connect(&g, &claGestFin::InProgress,
                         [](float p) { Seams::progress().setPercent(qRound(p)); });
        QObject::connect(&g, &claGestFin::AfterProgress, [] { Seams::progress().setPercent(-1); });
    }
};

// The filters of the determinations chosen by the options (the year's).
struct FiltriDeterminazioni {
    // An invalid QVariant or an invalid date means that the limit was not given.
    QVariant dal, al, clifor, responsabile;
    QDate dataDal, dataAl;
};

FiltriDeterminazioni filtriDeterminazioni(const OpzioniStampa& o) {
    FiltriDeterminazioni f;
    const auto numero = [&o](const QString& nome) {
        bool ok = false;
        const qint64 n = o.testo(nome).trimmed().toLongLong(&ok);
        // An empty field or a text such as "12a" gives no limit at all; returning 0 instead would
        // become a real filter on number 0.
        return ok ? QVariant(n) : QVariant();
    };
    f.dal = numero(u"txtNumDetDal"_s);
    f.al = numero(u"txtNumDetAl"_s);
    f.dataDal = dataDi(o, u"ucoDataDetDal"_s);
    f.dataAl = dataDi(o, u"ucoDataDetAl"_s);
    f.clifor = o.scelta(u"ucoCliForDet"_s);
    f.responsabile = o.scelta(u"ucoResponsabileDet"_s);
    return f;
}

LavoroStampa lavoroDeterminazioni(int Anno) {
    // Common ground of the preview and the file export: layout, year and tables. The filter list
    // is assigned here, so callers add their own conditions afterwards with push_back.
    LavoroStampa l;
    l.layout = NomiLayout::Determinazioni;
    if (!Globale::Ente().FlPrevImpAcc) l.sezioniSoppresse = {{u"GH1g"_s, true}, {u"GH1i"_s, true}};
    l.filtri = {{u"Determinazioni.Anno"_s, Anno}};
    l.tabelle = kDeterminazioni;
    return l;
}

// The signature of the determination files as formula texts of "Firma" and
// "Titolo": none configured, the files go unsigned; one configured is the
// signature; of several the user chooses, and no choice stops the export.
std::optional<std::pair<QString, QString>> firmaDetermine() {
    QVector<Globale::Firma> firme;
    for (const Globale::Firma& f : Globale::FirmeMandatiReversali()) {
        // Reading stops at the first signature without a name, even if named ones follow it, and
        // after ten signatures.
        if (f.nome.isEmpty() || firme.size() == 10) break;
        firme.push_back(f);
    }
    // A pair of empty texts means "go on unsigned", which the caller must keep apart from nullopt,
    // meaning "stop".
    if (firme.isEmpty()) return std::pair{QString(), QString()};
    if (firme.size() == 1)
        return std::pair{Stampe::Letterale(firme.front().nome), Stampe::Letterale(firme.front().titolo)};
    bool personalizzato = false;
    const QString percorso = Globale::PercorsoReport(NomiLayout::Determinazioni, personalizzato);
    if (percorso.isEmpty()) return std::nullopt;
    // The layout is opened here only to receive the chosen signature. Its two formulas are then
    // read back, already in formula language, so they are not passed through Letterale as the
    // single signature is.
    const std::unique_ptr<report::Report> r = report::Report::open(percorso);
    if (!Globale::ScegliFirma(*r, firme)) return std::nullopt;
    return std::pair{r->hasFormula(u"Firma"_s) ? r->formula(u"Firma"_s) : QString(),
                     r->hasFormula(u"Titolo"_s) ? r->formula(u"Titolo"_s) : QString()};
}

// One PDF file per determination chosen, in a folder the user picks.
EsitoCostruttore esportaDetermine(const OpzioniStampa& o) {
    if (Seams::prompt().message(u"Confermi l'esportazione in formato PDF delle determinazioni selezionate?"_s,
                                Buttons::YesNo, Icon::Question) != Answer::Yes)
        return EsitoCostruttore::Rifiutato();
    // Only the folder of the chosen path is used; the file name typed is dropped, since each
    // determination gets its own from FileDetermina.
    const std::optional<QString> nome = Seams::files().saveFile(u"Salva determine"_s, u"Determina"_s, {});
    if (!nome || nome->isEmpty()) return EsitoCostruttore::Rifiutato();
    // The file name is later appended with no separator added, so this path has to end with one.
    const QString cartella = Condivisa::EstraiPercorso(*nome);
    // Asked once, before any calculation, and used for all the files.
    const std::optional<std::pair<QString, QString>> firma = firmaDetermine();
    if (!firma) return EsitoCostruttore::Rifiutato();

    const FiltriDeterminazioni f = filtriDeterminazioni(o);
    QString sql = u"SELECT NumReg, DataReg FROM Determinazioni WHERE Anno = ?"_s;
    QVariantList binds{o.Anno};
    // Adds a clause and its value together, or neither, so the question marks and the bound values
    // stay in step. With only a first number of 5 in 2025 the query ends in "Anno = ? AND NumReg
    // >= ?" and the values are 2025 and 5.
    const auto se = [&](const QVariant& v, const QString& clausola) {
        if (v.isNull() || !v.isValid()) return;
        sql += clausola;
        binds << v;
    };
    se(f.dal, u" AND NumReg >= ?"_s);
    se(f.al, u" AND NumReg <= ?"_s);
    se(f.dataDal.isValid() ? QVariant(f.dataDal) : QVariant(), u" AND DataReg >= ?"_s);
    se(f.dataAl.isValid() ? QVariant(f.dataAl) : QVariant(), u" AND DataReg <= ?"_s);
    se(f.clifor, u" AND CliFor = ?"_s);
    se(f.responsabile, u" AND Responsabile = ?"_s);
    std::vector<std::pair<int, QDate>> determine;
    {
        // The rows are copied out and the query is closed before the loop below starts its
        // calculations and prints.
        db::Query q = Globale::ConnessioneEnte().query(sql + u" ORDER BY NumReg"_s, binds);
        while (q.next()) determine.emplace_back(q.toInt(u"NumReg"_s), q.value(u"DataReg"_s).toDate());
    }
    if (determine.empty()) {
        Seams::prompt().error(u"Nessuna determina trovata con i parametri inseriti!"_s);
        return EsitoCostruttore::Rifiutato();
    }
    int create = 0;
    for (const auto& [numero, dataReg] : determine) {
        claGestFin g;
        // Each determination is worked out just before its own file is printed. Any result other
        // than Elaborato ends the export.
        if (g.ElaboraDeterminazione(o.Anno, numero, dataReg) != claGestFin::Esito::Elaborato)
            return EsitoCostruttore::Rifiutato();
        LavoroStampa l = lavoroDeterminazioni(o.Anno);
        l.filtri.push_back({u"Determinazioni.NumReg"_s, numero});
        // An empty text leaves the formula unset instead of setting it to nothing.
        if (!firma->first.isEmpty()) l.formuleFacoltative[u"Firma"_s] = firma->first;
        if (!firma->second.isEmpty()) l.formuleFacoltative[u"Titolo"_s] = firma->second;
        l.titolo = o.didascalia;
        // The file replaces one of the same name only once it is complete; the
        // files written before a failure stay.
        if (!Stampe::EseguiStampa(l, Stampe::Destinazione::Pdf, cartella + FileDetermina(o.Anno, numero))
                 .eseguita)
            return EsitoCostruttore::Rifiutato();
        ++create;
        // Lets the windows repaint and answer between one file and the next.
        QCoreApplication::processEvents();
    }
    Seams::prompt().message(u"Create n. "_s + QString::number(create) + u" determinazioni in "_s + cartella,
                            Buttons::Ok, Icon::None);
    return EsitoCostruttore::Eseguito();
}

}  // namespace

QString FileDetermina(int Anno, int NumReg) {
    // For 2025 and number 42 the name is "Determina_2025_0000042.pdf". The zeros make the names
    // sort in number order; a number longer than seven digits is not cut.
    return u"Determina_%1_%2.pdf"_s.arg(Anno).arg(NumReg, 7, 10, QLatin1Char('0'));
}

EsitoCostruttore StampaSchedeContabiliRes(const OpzioniStampa& o, ModoCostruttore) {
    LavoroStampa l;
    l.layout = NomiLayout::SchedeContabiliRes;
    intervallo(l, u"ChiaveConto"_s, chiaveConto(o, u"ucoDalConto"_s), chiaveConto(o, u"ucoAlConto"_s));
    {
        // The engine runs now because the job returned below is printed only later, by the caller;
        // the block destroys it as soon as the calculation is over.
        Motore m;
        m.g.ElaboraResidui(o.Anno, 4);
    }
    ComposizioneStampa::FormuleComuni(l, o.Anno);
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaDeterminazioni(const OpzioniStampa& o, ModoCostruttore) {
    // For this client code the files are exported whatever mode was asked, since the mode
    // parameter is not read.
    if (Globale::Ente().CodCliente == u"ZAPU") return esportaDetermine(o);
    const FiltriDeterminazioni f = filtriDeterminazioni(o);
    {
        Motore m;
        // The engine receives only the dates. The number range, the supplier or customer and the
        // person responsible narrow the print alone, through the filters below.
        m.g.ElaboraVoci(o.Anno, 4, true, true, 0, 0, f.dataDal, f.dataAl, {}, 0, 0, 0, 0, {}, 0, 0, 0, 0,
                        false, false, false);
    }
    LavoroStampa l = lavoroDeterminazioni(o.Anno);
    if (f.dal.isValid()) l.filtri.push_back({u"Determinazioni.NumReg"_s, f.dal.toInt(), C::DaIn});
    if (f.al.isValid()) l.filtri.push_back({u"Determinazioni.NumReg"_s, f.al.toInt(), C::FinoA});
    if (f.dataDal.isValid()) l.filtri.push_back({u"Determinazioni.DataReg"_s, f.dataDal, C::DaIn});
    if (f.dataAl.isValid()) l.filtri.push_back({u"Determinazioni.DataReg"_s, f.dataAl, C::FinoA});
    if (f.clifor.isValid()) l.filtri.push_back({u"Determinazioni.CliFor"_s, f.clifor.toInt()});
    if (f.responsabile.isValid())
        l.filtri.push_back({u"Determinazioni.Responsabile"_s, f.responsabile.toInt()});
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaRiepilogoUscite(const OpzioniStampa& o, ModoCostruttore) {
    LavoroStampa l;
    l.layout = NomiLayout::RiepilogoUscite;
    // The two Natura filters share the same final 1: no row can be both "A" and "B", so they work
    // only as alternatives, while the other conditions must all hold.
    l.filtri = {{u"PrimaNotaRighe.Anno"_s, o.Anno},
                {u"PrimaNotaRighe.FlMovFin"_s, true},
                {u"PianoDeiContiF.Tipo"_s, u"U"_s},
                {u"PianoDeiContiF.Natura"_s, u"A"_s, C::Uguale, 1},
                {u"PianoDeiContiF.Natura"_s, u"B"_s, C::Uguale, 1}};
    // Both ends are cut to ten characters, so the fourth part of the chosen accounts plays no role
    // in the range.
    intervallo(l, u"ChiaveCapitolo"_s, chiaveConto(o, u"ucoPdcFdal"_s, 3), chiaveConto(o, u"ucoPdcFAl"_s, 3));
    const QDate dal = dataDi(o, u"txtDataDal_6"_s), al = dataDi(o, u"txtDataAl_7"_s);
    if (dal.isValid()) l.filtri.push_back({u"PrimaNotaTesta.DataReg"_s, dal, C::DaIn});
    if (al.isValid()) l.filtri.push_back({u"PrimaNotaTesta.DataReg"_s, al, C::FinoA});
    ComposizioneStampa::FormuleComuni(l, o.Anno);
    l.formuleFacoltative[u"Periodo"_s] = periodo(o.Anno, dal, al, u" - Al "_s);
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaSchedeContabiliStanziamento(const OpzioniStampa& o, ModoCostruttore) {
    LavoroStampa l;
    l.layout = NomiLayout::SchedeContabiliStanziamento;
    // Rows whose ImpMastro is zero are left out.
    l.filtri = {{u"PrimaNotaRighe.ImpMastro"_s, 0, C::Diverso}};
    intervallo(l, u"ChiaveStanziamento"_s, o.scelta(u"ucoPdcEPdal"_s).toString(),
               o.scelta(u"ucoPdcEPAl"_s).toString());
    // The start of the period is the cards' opening date, not a selection.
    const QDate dal = dataDi(o, u"txtDataDal_3"_s), al = dataDi(o, u"txtDataAl_3"_s);
    // The formula needs a date in every case, so an empty field falls back to the first day of the
    // year: for 2025, DateValue("01/01/2025").
    l.formule[u"DataDal"_s] =
        u"DateValue(\""_s + (dal.isValid() ? data(dal) : u"01/01/"_s + QString::number(o.Anno)) + u"\")"_s;
    // The last date, unlike the first, does select entries.
    if (al.isValid()) l.filtri.push_back({u"PrimaNotaTesta.DataReg"_s, al, C::FinoA});
    const bool dettagli = o.spunta(u"chkStampaDettagli"_s);
    // Formula values are texts of the formula language, so the tick boxes are passed as the words
    // True and False.
    l.formule[u"FlDettagli"_s] = dettagli ? u"True"_s : u"False"_s;
    if (dettagli && Globale::Run().FlCoGe) l.formuleFacoltative[u"IntestazionePianoConti"_s] = u"\"\""_s;
    l.formule[u"FlNumReg"_s] = o.spunta(u"chkNumReg"_s) ? u"True"_s : u"False"_s;
    ComposizioneStampa::FormuleComuni(l, o.Anno);
    // The caption names a first date only when the user gave one; the 1 January fallback above
    // does not appear in it.
    l.formuleFacoltative[u"Periodo"_s] = periodo(o.Anno, dal, al, u" - Fino al "_s);
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaBudgetCorsi(const OpzioniStampa& o, ModoCostruttore) {
    // The table is looked up in the catalogue before anything is built, so a database description
    // without it leads to a warning and a refusal rather than a failed print.
    if (!Catalogo::table(u"BudgetCorsi"_s)) {
        Seams::prompt().warning(u"Stampa Budget Corsi: funzione non disponibile in questa versione."_s);
        return EsitoCostruttore::Rifiutato();
    }
    LavoroStampa l;
    l.layout = NomiLayout::BudgetCorsi;
    l.filtri = {{u"BudgetCorsi.Anno"_s, o.Anno}};
    // The picked keys are used whole, without the length check and the cut made for accounts; an
    // empty end leaves the range open on that side.
    intervallo(l, u"ChiaveCdC"_s, o.scelta(u"ucoCdCTabDa"_s).toString(),
               o.scelta(u"ucoCdCTabA"_s).toString());
    ComposizioneStampa::FormuleComuni(l, o.Anno);
    return EsitoCostruttore::Stampa(std::move(l));
}

void Registra() {
    // Ties each report number to its builder. A new report of this group needs a line here to be
    // found by its number.
    CostruttoriStampa::Registra(kSchedeContabiliRes, &StampaSchedeContabiliRes);
    CostruttoriStampa::Registra(kDeterminazioni, &StampaDeterminazioni);
    CostruttoriStampa::Registra(kRiepilogoUscite, &StampaRiepilogoUscite);
    CostruttoriStampa::Registra(kSchedeContabiliStanziamento, &StampaSchedeContabiliStanziamento);
    CostruttoriStampa::Registra(kBudgetCorsi, &StampaBudgetCorsi);
}

}  // namespace StampeFinanziarieVarie
