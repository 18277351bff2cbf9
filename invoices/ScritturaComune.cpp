/*
 * Supplies the building blocks of a sales entry: cached master records on one side, and on the
 * other functions that append a row or fill part of one. An entry builder looks a service up
 * through the cache, hands the record to the chapter and cost-centre functions and sets the amount
 * itself. Failed reads, missing VAT codes and unmatched PagoPA payments end in exceptions, not in
 * return values.
 */
#include "invoices/ScritturaComune.h"

#include "body/claEsercizio.h"
#include "body/claTabIvaCod.h"
#include "body/claTabPrestazione.h"
#include "charts/claPdcEP.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/ScritturaContabile.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "shell/claAbilitazioni.h"

#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

// Nothing here is refreshed: a record changed in the database while the object lives keeps its
// first reading.
struct LettureScrittura::Dati {
    std::map<QString, claTabPrestazione> prestazioni;
    std::map<std::tuple<int, int, int>, claPdcEP> conti;
    std::map<QString, claTabIvaCod> codiciIva;
};

LettureScrittura::LettureScrittura() : d_(std::make_unique<Dati>()) {}
LettureScrittura::~LettureScrittura() = default;

const claTabPrestazione& LettureScrittura::Prestazione(const QString& codice) {
    if (const auto it = d_->prestazioni.find(codice); it != d_->prestazioni.end()) return it->second;
    claTabPrestazione p;
    if (p.Cerca(codice) == claTabPrestazione::EsitoCerca::Errore)
        throw InfrastructureError(u"Lettura della prestazione "_s + codice + u" non riuscita"_s);
    // References handed out stay valid while later records are added, because a std::map does not
    // move its elements.
    return d_->prestazioni.emplace(codice, std::move(p)).first->second;
}

const claPdcEP& LettureScrittura::Conto(int mastro, int conto, int partita) {
    const auto chiave = std::tuple{mastro, conto, partita};
    if (const auto it = d_->conti.find(chiave); it != d_->conti.end()) return it->second;
    claPdcEP k;
    if (k.Cerca(mastro, conto, partita) == claPdcEP::EsitoCerca::Errore)
        throw InfrastructureError(
            u"Lettura del conto %1.%2.%3 non riuscita"_s.arg(mastro).arg(conto).arg(partita));
    return d_->conti.emplace(chiave, std::move(k)).first->second;
}

const claTabIvaCod& LettureScrittura::CodiceIva(const QString& codice) {
    if (const auto it = d_->codiciIva.find(codice); it != d_->codiciIva.end()) return it->second;
    claTabIvaCod k;
    const auto e = k.Cerca(codice);
    if (e == claTabIvaCod::EsitoCerca::Errore)
        throw InfrastructureError(u"Lettura del codice IVA "_s + codice + u" non riuscita"_s);
    // The VAT rows take their rate and account from this record, so a missing code stops the entry
    // and nothing is cached for it.
    if (e == claTabIvaCod::EsitoCerca::NonTrovato)
        throw Interruzione{u"Codice IVA non trovato "_s + codice, Interruzione::Dove::Errore};
    return d_->codiciIva.emplace(codice, std::move(k)).first->second;
}

namespace ScritturaVendite {

Scrittura::Riga& NuovaRiga(Scrittura::Registrazione& pn, const ContoPdcEP& conto, const QString& segno) {
    Scrittura::Riga& r = pn.righe.emplace_back();
    r.Anno = Globale::Run().AnnoCorrente;
    r.NumReg = -1;
    // Numbered after the append, so the first row is 1. The amount is left to the caller, which
    // should finish with the returned reference before adding another row.
    r.Riga = int(pn.righe.size());
    r.Mastro = conto.Mastro;
    r.Conto = conto.Conto;
    r.Partita = conto.Partita;
    r.Segno = segno;
    return r;
}

void Capitolo(Scrittura::Riga& r, const QString& tipo, int titolo, int categoria, int capitolo, int voce) {
    r.FlMovFin = true;
    r.FlVarRes = false;
    r.Tipo = tipo;
    r.Titolo = titolo;
    r.Categoria = categoria;
    r.Capitolo = capitolo;
    r.Voce = voce;
}

void Capitolo(Scrittura::Riga& r, const claTabPrestazione& s) {
    Capitolo(r, s.Tipo, s.Titolo, s.Categoria, s.Capitolo, s.Voce);
}

// Financial rows receive only the five chapter fields; the movement flags are set on account rows.
void Capitolo(Scrittura::RigaF& l, const claTabPrestazione& s) {
    l.Tipo = s.Tipo;
    l.Titolo = s.Titolo;
    l.Categoria = s.Categoria;
    l.Capitolo = s.Capitolo;
    l.Voce = s.Voce;
}

Scrittura::RigaCdC& NuovaRigaCdC(Scrittura::Registrazione& pn, int riga, const claTabPrestazione& s,
                                 const QString& segno) {
    const claEsercizio& es = Globale::Esercizio();
    Scrittura::RigaCdC& x = pn.RigheCdC.emplace_back();
    x.Anno = Globale::Run().AnnoCorrente;
    // The caller supplies the number because it counts cost-centre rows apart from account rows.
    x.Riga = riga;
    x.Mastro = s.Mastro;
    x.Conto = s.Conto;
    x.Partita = s.Partita;
    if (es.GestCdR) x.CodCdR = s.CodCdR;
    if (es.GestUPB) x.CodUPB = s.CodUPB;
    x.CodCdC1 = s.CodCdC1;
    x.CodCdC2 = s.CodCdC2;
    x.CodCdC3 = s.CodCdC3;
    x.Segno = segno;
    return x;
}

void FlussoTesoreria(Scrittura::RigaF& l, const ContoPdcEP& cassa, int tipPag, const QString& codBollo,
                     const QString& provvisorio) {
    claAbilitazioni& ab = Globale::Abilitazioni();
    // Leaving early keeps the three fields as they were, so a cash account outside the flow is not
    // an error. The account is looked up as text: 1, 2 and 3 become "1.2.3".
    if (!ab.OI() ||
        ab.OI_PdcEP(u"%1.%2.%3"_s.arg(cassa.Mastro).arg(cassa.Conto).arg(cassa.Partita)).isEmpty())
        return;
    l.TipPag = tipPag;
    l.CodBollo = codBollo;
    l.Provvisorio = provvisorio;
}

int VersamentoPagoPA(const QString& iuv) {
    ServiziPagoPA* s = Servizi::di<ServiziPagoPA>();
    // With no service registered the posting stops with a notice, while an IUV without a payment
    // (id 0) stops it as an error.
    if (!s)
        throw Interruzione{u"pagoPA: funzione non disponibile in questa versione."_s,
                           Interruzione::Dove::Avviso};
    const int id = s->TrovaIdPagoPaVersamento(QString(), iuv);
    if (id == 0)
        throw Interruzione{u"Attenzione: IUV "_s + iuv + u" non trovato fra i versamenti pagoPA"_s,
                           Interruzione::Dove::Errore};
    return id;
}

}  // namespace ScritturaVendite
