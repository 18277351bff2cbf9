/*
 * Passes the calls of other subsystems on to the subject classes, keeping no state of its own
 * between calls. The subject list and the registry writes run on the connection the caller gives,
 * and the shared copy is handled by the Globale functions. Each payment call builds its own
 * claVendamo through servizio and returns false when the service is not active.
 * RegistraAnagrafiche has to run before the look-up or the registry window can be requested by
 * others.
 */
#include "parties/widgets/ServiziAnagrafiche.h"

#include "common/run/Anagrafiche.h"
#include "common/run/FontiValueList.h"
#include "common/run/Seams.h"
#include "common/widgets/ValueLists.h"
#include "parties/claCliFor.h"
#include "parties/claCliFors.h"
#include "parties/claVendamo.h"
#include "parties/frmCliFor.h"

using namespace Qt::StringLiterals;

QVector<VoceCliFor> ServiziAnagrafiche::CliFor(db::Connection& c) {
    claCliFors elenco;
    elenco.Load({}, &c);
    QVector<VoceCliFor> voci;
    voci.reserve(elenco.Count());
    for (const auto& s : elenco) voci.push_back({s->Codice, s->RagSoc, s->RagSocExt});
    return voci;
}

QByteArray ServiziAnagrafiche::FirmaCliFor(db::Connection& c) {
    return Globale::FirmaCliForDaTabella(c);
}

void ServiziAnagrafiche::SvuotaCacheCliFor() {
    Globale::SvuotaCacheCliFor();
}

void ServiziAnagrafiche::AggiornaCacheCliFor() {
    Globale::AggiornaCacheCliFor();
}

bool ServiziAnagrafiche::AggiornaIscrittiKUVAS() {
    return claCliFor().AggiornaIscrittiKUVAS();
}

namespace {

// The client for the body; nullopt, after its message, when the service is not set up.
std::unique_ptr<claVendamo> servizio(const QString& CFEnte) {
    auto v = std::make_unique<claVendamo>();
    if (!v->flAttivo) {
        // The client's own MsgErr wins over the general text, and the same message is both
        // recorded as the last response and shown.
        const QString m = v->MsgErr.isEmpty() ? u"Attenzione, parametro Vendamo non attivo!"_s : v->MsgErr;
        claVendamo::ImpostaUltimaRisposta(m);
        Seams::prompt().error(m);
        return nullptr;
    }
    // The body's code is set here, before the client is handed out, so the callers need not set
    // it.
    v->CFEnte = CFEnte;
    return v;
}

}  // namespace

bool ServiziAnagrafiche::InserisciPagamento(const QString& CFEnte, const claVendamoPagamento& Pagamento,
                                            const QString& Travaso, QString& IdPagamento) {
    auto v = servizio(CFEnte);
    // With a null client the && stops before the call: the result is false and IdPagamento is not
    // written here.
    return v && v->InserisciPagamento(Pagamento, Travaso, IdPagamento);
}

bool ServiziAnagrafiche::AggiornaPagamentoContabilizzato(const QString& CFEnte, const QString& Travaso,
                                                         bool FlAbbuono) {
    auto v = servizio(CFEnte);
    return v && v->AggiornaPagamentoContabilizzato(Travaso, FlAbbuono);
}

bool ServiziAnagrafiche::EliminaPagamento(const QString& CFEnte, const QString& Travaso, Amount Importo) {
    auto v = servizio(CFEnte);
    return v && v->EliminaPagamento(Travaso, Importo);
}

bool ServiziAnagrafiche::EliminaQuotaContabilizzata(const QString& CFEnte, const QString& Travaso,
                                                    qint32 CliFor) {
    auto v = servizio(CFEnte);
    return v && v->EliminaQuotaContabilizzata(Travaso, CliFor);
}

void RegistraAnagrafiche() {
    // A missing Codice converts to 0. Any outcome other than Trovato gives nullopt instead of an
    // empty map, so the caller can tell that no subject was found.
    Seams::pickers().add(Anagrafiche::CercaCliFor, [](const QVariantMap& a) -> std::optional<QVariantMap> {
        claCliFor s;
        if (s.Cerca(a.value(u"Codice"_s).toInt()) != claCliFor::EsitoCerca::Trovato) return std::nullopt;
        return s.Valori();
    });
    RegistraFinestraCliFor();
}

int ServiziAnagrafiche::AggiornaProvinceCliFor(db::Connection& c) {
    return claCliFor::AggiornaProvince(c);
}

void ServiziAnagrafiche::ImpostaContoCliFor(db::Connection& c, int CliFor, int Mastro, int Conto,
                                            int Partita) {
    claCliFor::ImpostaConto(c, CliFor, Mastro, Conto, Partita);
}
