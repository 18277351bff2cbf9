/*
 * Builds the data of the queued calls that mark fees at their source, and carries those calls out.
 * DatiQuota packs a reference and a name, the queue hands them back in a Riga, and a handler turns
 * the answer of claAlbo or claVendamo into Fatto or Rifiutato. RegistraChiamateQuote ties each
 * kind to its handler and must run before the queue has to execute such calls.
 */
#include "fees/ChiamateQuote.h"

#include "body/claEnte.h"
#include "parties/claAlbo.h"
#include "parties/claVendamo.h"

using namespace Qt::StringLiterals;

namespace Chiamate {

const QString kAlboQuotaTravasata = u"AlboQuotaTravasata"_s;
const QString kVendamoQuotaContabilizzata = u"VendamoQuotaContabilizzata"_s;
const QString kVendamoAbbuonoContabilizzato = u"VendamoAbbuonoContabilizzato"_s;

// The key "travaso" is read back by travasoDi and "descrizione" by DescrizioneQuota: a key renamed
// here must be renamed there too.
QJsonObject DatiQuota(const QString& travaso, const QString& descrizione) {
    return {{u"travaso"_s, travaso}, {u"descrizione"_s, descrizione}};
}

QString DescrizioneQuota(const QJsonObject& dati) {
    return dati.value(u"descrizione"_s).toString();
}

namespace {

QString travasoDi(const Riga& r) {
    return r.dati.value(u"travaso"_s).toString();
}

Risultato quotaAlbo(db::Connection&, const Riga& r) {
    claAlbo albo;
    const QString fatto = albo.AggiornaQuotaTravasata(travasoDi(r));
    if (!fatto.isEmpty()) return Fatto(fatto);
    return Rifiutato(albo.MsgErr.isEmpty() ? u"Aggiornamento su Albo non riuscito"_s : albo.MsgErr);
}

// The marks of many fees in one transaction of the register.
std::vector<Risultato> quoteAlbo(db::Connection&, const std::vector<Riga>& righe) {
    // References, marks, refusals and results are matched by position, so the order of righe must
    // be kept throughout.
    QStringList travasi;
    for (const Riga& r : righe) travasi << travasoDi(r);
    claAlbo albo;
    QStringList rifiuti;
    const std::vector<QString> fatte = albo.AggiornaQuoteTravasate(travasi, rifiuti);
    std::vector<Risultato> out;
    out.reserve(righe.size());
    for (qsizetype i = 0; i < travasi.size(); ++i) {
        // An empty vector means the whole batch failed, and each call gets the same refusal;
        // otherwise an empty element refuses that fee alone, with its own text.
        if (fatte.empty())
            out.push_back(
                Rifiutato(albo.MsgErr.isEmpty() ? u"Aggiornamento su Albo non riuscito"_s : albo.MsgErr));
        else if (!fatte[size_t(i)].isEmpty())
            out.push_back(Fatto(fatte[size_t(i)]));
        else
            out.push_back(Rifiutato(rifiuti.value(i)));
    }
    return out;
}

// The service's mark of a fee (abbuono false) or of a write-off.
Risultato marcaVendamo(const Riga& r, bool abbuono) {
    // Cleared first, so that a failure with no answer from the service does not report the answer
    // of an earlier call.
    claVendamo::ImpostaUltimaRisposta({});
    claVendamo v;
    if (!v.flAttivo)
        return Rifiutato(v.MsgErr.isEmpty() ? u"Attenzione, parametro Vendamo non attivo!"_s : v.MsgErr);
    v.CFEnte = Globale::Ente().CodFisc;
    const QString travaso = travasoDi(r);
    const bool fatto =
        abbuono ? v.AggiornaPagamentoContabilizzato(travaso, true) : v.AggiornaQuotaContabilizzata(travaso);
    if (fatto) return Fatto(travaso);
    const QString risposta = claVendamo::UltimaRisposta();
    return Rifiutato(risposta.isEmpty() ? (abbuono ? u"abbuono non contabilizzato sul servizio Vendamo"_s
                                                   : u"quota non contabilizzata sul servizio Vendamo"_s)
                                        : risposta);
}
Risultato quotaVendamo(db::Connection&, const Riga& r) {
    return marcaVendamo(r, false);
}
Risultato abbuonoVendamo(db::Connection&, const Riga& r) {
    return marcaVendamo(r, true);
}

}  // namespace

}  // namespace Chiamate

void RegistraChiamateQuote() {
    using namespace Chiamate;
    // Harmless to repeat: each sets a mark that a second call sets again.
    TipoChiamata albo{kAlboQuotaTravasata, u"Quota contabilizzata su Albo"_s, true, quotaAlbo, {}};
    // Only the Albo kind has a handler for many calls at once; the service's two kinds go through
    // marcaVendamo one fee at a time.
    albo.eseguiInsieme = quoteAlbo;
    RegistraTipo(std::move(albo));
    RegistraTipo({kVendamoQuotaContabilizzata, u"Quota contabilizzata su Vendamo"_s, true, quotaVendamo, {}});
    RegistraTipo(
        {kVendamoAbbuonoContabilizzato, u"Abbuono contabilizzato su Vendamo"_s, true, abbuonoVendamo, {}});
}
