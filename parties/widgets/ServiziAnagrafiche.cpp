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

bool ServiziAnagrafiche::InserisciPagamento(const QString&, const claVendamoPagamento&, const QString&,
                                            QString&) {
    return claVendamo::NonDisponibile("InserisciPagamento");
}

bool ServiziAnagrafiche::AggiornaPagamentoContabilizzato(const QString&, const QString&, bool) {
    return claVendamo::NonDisponibile("AggiornaPagamentoContabilizzato");
}

bool ServiziAnagrafiche::EliminaPagamento(const QString&, const QString&, Amount) {
    return claVendamo::NonDisponibile("EliminaPagamento");
}

bool ServiziAnagrafiche::EliminaQuotaContabilizzata(const QString&, const QString&, qint32) {
    return claVendamo::NonDisponibile("EliminaQuotaContabilizzata");
}

void RegistraAnagrafiche() {
    Seams::pickers().add(Anagrafiche::CercaCliFor, [](const QVariantMap& a) -> std::optional<QVariantMap> {
        claCliFor s;
        if (s.Cerca(a.value(u"Codice"_s).toInt()) != claCliFor::EsitoCerca::Trovato) return std::nullopt;
        return s.Valori();
    });
    RegistraFinestraCliFor();
}
