/*
 * Lists, describes and changes the accounts that the import parameters point to. The start of a
 * parameter's name gives its type, and the type decides the chart: Contropartita uses the
 * financial one, the other two the economic one. RicercaConfigurazione gives the filters for the
 * account search, and ImpostaConfigurazione takes the account chosen there, checks it and writes
 * it.
 */
#include "collections/ConfigurazioneImportazioni.h"

#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "common/run/claUtility.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace Riscossioni {

namespace {

const QString kContropartita = u"Contropartita"_s;
const QString kContoAnagrafico = u"ContoAnagrafico"_s;
const QString kPagamento = u"Pagamento"_s;

// The account a value names, read in its chart: its description, or nothing.
std::optional<QString> descrizione(const QString& tipo, const QString& valore) {
    if (tipo == kContropartita) {
        claPdcF f;
        // Decodifica splits the text into the code fields that Cerca then looks up; a failure of
        // either gives no description.
        if (f.Decodifica(valore) != claPdcF::EsitoDecodifica::Valido) return std::nullopt;
        if (f.Cerca(f.Tipo, f.Titolo, f.Categoria, f.Capitolo, f.Voce) != claPdcF::EsitoCerca::Trovato)
            return std::nullopt;
        return f.Descrizione;
    }
    claPdcEP e;
    if (e.Decodifica(valore) != claPdcEP::EsitoDecodifica::Valido) return std::nullopt;
    if (e.Cerca(e.Mastro, e.Conto, e.Partita) != claPdcEP::EsitoCerca::Trovato) return std::nullopt;
    return e.Descrizione;
}

}  // namespace

const std::vector<QString>& TipiConfigurazione() {
    static const std::vector<QString> t{kContropartita, kContoAnagrafico, kPagamento};
    return t;
}

// Only the start of the name counts, in any case: "pagamento2" gives Pagamento. A name that fits
// no type gives an empty text, which the callers take as unknown.
QString TipoConfigurazione(const QString& parametro) {
    for (const QString& t : TipiConfigurazione())
        if (parametro.startsWith(t, Qt::CaseInsensitive)) return t;
    return {};
}

// The list is emptied first. If loading a type fails, the entries of the types before it stay in
// the list, so on false it may be partly filled.
bool CaricaConfigurazioneImportazioni(std::vector<VoceConfigurazione>& voci) {
    voci.clear();
    for (const QString& tipo : TipiConfigurazione()) {
        claUtility u;
        if (!u.CaricaConfigurazione(tipo)) return false;
        for (const QString& riga : u.Tabella) {
            const qsizetype barra = riga.indexOf(u'|');
            VoceConfigurazione v;
            v.Parametro = riga.left(barra);
            v.Valore = riga.mid(barra + 1);
            // An account that cannot be read or found still gets its entry, with an empty
            // description.
            v.Descrizione = descrizione(tipo, v.Valore.trimmed()).value_or(QString());
            voci.push_back(v);
        }
    }
    return true;
}

QVariantMap RicercaConfigurazione(const QString& parametro) {
    const QString tipo = TipoConfigurazione(parametro);
    if (tipo == kContropartita) return {{u"HelpTipo"_s, u"PdcF"_s}, {u"Tipo"_s, u"E"_s}};
    if (tipo == kContoAnagrafico) return {{u"HelpTipo"_s, u"PdcEP"_s}, {u"FlagCF"_s, u"C"_s}};
    if (tipo == kPagamento) return {{u"HelpTipo"_s, u"PdcEP"_s}, {u"Tipo"_s, u"C"_s}};
    return {};
}

std::optional<VoceConfigurazione> ImpostaConfigurazione(const QString& parametro, const QVariantMap& scelta) {
    const QString tipo = TipoConfigurazione(parametro);
    VoceConfigurazione v;
    v.Parametro = parametro;
    if (tipo == kContropartita) {
        // A revenue chapter of the financial chart.
        claPdcF f;
        // The choice is looked up again in the chart, and the checks use what was found there,
        // because the search filter alone does not ensure a revenue account with a chapter.
        if (f.Cerca(scelta.value(u"Tipo"_s).toString(), scelta.value(u"Titolo"_s).toInt(),
                    scelta.value(u"Categoria"_s).toInt(), scelta.value(u"Capitolo"_s).toInt(),
                    scelta.value(u"Voce"_s).toInt()) != claPdcF::EsitoCerca::Trovato ||
            f.Tipo != u"E"_s || f.Capitolo == 0)
            return std::nullopt;
        v.Valore = f.Tipo + u' ' + QString::number(f.Titolo) + u'.' + QString::number(f.Categoria) + u'.' +
                   QString::number(f.Capitolo) + u'.' + QString::number(f.Voce);
        v.Descrizione = f.Descrizione;
    } else if (!tipo.isEmpty()) {
        // A customer account, or a cash or bank account, of the economic chart.
        claPdcEP e;
        if (scelta.value(u"Partita"_s).toInt() == 0 ||
            e.Cerca(scelta.value(u"Mastro"_s).toInt(), scelta.value(u"Conto"_s).toInt(),
                    scelta.value(u"Partita"_s).toInt()) != claPdcEP::EsitoCerca::Trovato)
            return std::nullopt;
        // ContoAnagrafico requires a customer account, while Pagamento requires the cash flag.
        if (tipo == kContoAnagrafico ? e.FlagCF != u"C"_s : !e.FlCassa) return std::nullopt;
        v.Valore = claPdcEP::CodiceConto(e.Mastro, e.Conto, e.Partita);
        v.Descrizione = e.Descrizione;
    } else {
        return std::nullopt;
    }
    // Writing comes after every check, so a refused choice leaves the stored parameter as it was;
    // a failed write also returns nothing.
    if (!claAbilitazioni().ScriviParametro(parametro, v.Valore)) return std::nullopt;
    return v;
}

}  // namespace Riscossioni
