/*
 * Fills two in-memory grids from the parameter table and writes the user's choices back to it, all
 * through claAlboLumo, where table 1 holds the payment types and table 2 the VAT signs. Carica
 * builds new work sets and completes each row with a description looked up in the chart of
 * accounts or the VAT codes. The Scegli methods store the choice first and touch the row only once
 * it is stored, so the grid doesn't show a mapping that failed to save.
 */
#include "fees/TabelleAlboLumo.h"

#include "body/claTabIvaCod.h"
#include "charts/claPdcEP.h"
#include "common/grid/GridSource.h"
#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "fees/TestiQuote.h"
#include "parties/claAlboLumo.h"

using namespace Qt::StringLiterals;

namespace {

// ScegliContoPagamento reads a row by position (0 the key, 3 the series, 4 the ID), so a column
// moved or inserted here must be followed there.
const QStringList kPagamenti{u"Pagamento"_s, u"Conto"_s, u"DesConto"_s, u"Serie"_s, TestiQuote::kID};
// ScegliCodiceIVA relies on this order too: 0 is the key of the mapping, 3 the ID.
const QStringList kIva{u"Sigla"_s, u"CodIVA"_s, u"DesIVA"_s, TestiQuote::kID};

// The whole trimmed text must be a number: " 2 " gives 2, while "2a" or an empty text gives Null,
// which leaves the cell empty instead of showing a 0.
QVariant serie(const QString& testo) {
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant();
}

void mostraErroreTabelle(const std::exception& e) {
    const auto* inf = dynamic_cast<const InfrastructureError*>(&e);
    Seams::prompt().error(u"Si è verificato un errore: "_s +
                          (inf ? inf->text() : QString::fromUtf8(e.what())));
}

}  // namespace

TabelleAlboLumo::TabelleAlboLumo() {
    CreaElencoPagamenti();
    CreaElencoCodiciIVA();
}

TabelleAlboLumo::~TabelleAlboLumo() = default;

void TabelleAlboLumo::CreaElencoPagamenti() {
    pagamenti_ = std::make_shared<MemoryGridSource>(kPagamenti, GridSource::Rows{});
}

void TabelleAlboLumo::CreaElencoCodiciIVA() {
    iva_ = std::make_shared<MemoryGridSource>(kIva, GridSource::Rows{});
}

// Payments come first, so a failure there leaves the VAT work set as it was; a failure in the
// second table leaves the payments filled.
bool TabelleAlboLumo::Carica() {
    try {
        CreaElencoPagamenti();
        claAlboLumo a;
        if (!a.CaricaTabella(1)) return false;
        for (const QString& voce : a.Tabella) {
            // An entry such as "X|Y|2" splits into key X, account Y and series 2. A missing
            // account reads as an empty text through value(), and the series is taken only when a
            // third part exists.
            const QStringList parti = voce.split(u'|');
            claPdcEP conto;
            QString descrizione;
            // Decodifica must come first because it sets the Mastro, Conto and Partita that Cerca
            // looks up. An account that fails either step keeps its row, with an empty
            // description.
            if (conto.Decodifica(parti.value(1)) == claPdcEP::EsitoDecodifica::Valido &&
                conto.Cerca(conto.Mastro, conto.Conto, conto.Partita) == claPdcEP::EsitoCerca::Trovato)
                descrizione = conto.DescrizioneExt;
            (void)pagamenti_->insert({{u"Pagamento"_s, parti.value(0)},
                                      {u"Conto"_s, parti.value(1)},
                                      {u"DesConto"_s, descrizione},
                                      {u"Serie"_s, parti.size() > 2 ? serie(parti.at(2)) : QVariant()}},
                                     TestiQuote::kID);
        }
        CreaElencoCodiciIVA();
        if (!a.CaricaTabella(2)) return false;
        for (const QString& voce : a.Tabella) {
            const QStringList parti = voce.split(u'|');
            claTabIvaCod codice;
            const QString descrizione = codice.Cerca(parti.value(1)) == claTabIvaCod::EsitoCerca::Trovato
                                            ? codice.Descrizione
                                            : QString();
            (void)iva_->insert(
                {{u"Sigla"_s, parti.value(0)}, {u"CodIVA"_s, parti.value(1)}, {u"DesIVA"_s, descrizione}},
                TestiQuote::kID);
        }
        return true;
    } catch (const std::exception& e) {
        mostraErroreTabelle(e);
        return false;
    }
}

GridBand TabelleAlboLumo::BandaPagamenti() const {
    GridBand b = GridBand::inMemory(u"Pagamenti"_s, kPagamenti);
    // The band takes the work set current at this call. Carica replaces that object, so a band
    // made earlier must be asked for again.
    b.source = pagamenti_;
    b.keyColumns = {TestiQuote::kID};
    b.identityColumn = TestiQuote::kID;
    b.allowAdd = false;
    b.allowDelete = false;
    b.allowUpdate = true;
    b.columns = {
        GridColumn(u"Pagamento"_s, u"Pagamento"_s, 25).readOnly().position(0),
        GridColumn(u"Conto"_s, u"Conto"_s, 12).readOnly().button().position(1),
        GridColumn(u"DesConto"_s, u"Descrizione"_s, 30).readOnly().position(2),
        GridColumn(u"Serie"_s, u"Serie"_s, 6).intero().maxLength(2).hide().position(3),
        GridColumn(TestiQuote::kID).readOnly().hide(),
    };
    return b;
}

GridBand TabelleAlboLumo::BandaCodiciIVA() const {
    GridBand b = GridBand::inMemory(u"CodiciIVA"_s, kIva);
    b.source = iva_;
    b.keyColumns = {TestiQuote::kID};
    b.identityColumn = TestiQuote::kID;
    b.allowAdd = false;
    b.allowDelete = false;
    b.allowUpdate = true;
    b.columns = {
        GridColumn(u"Sigla"_s, u"Sigla IVA"_s, 25).readOnly().position(0),
        GridColumn(u"CodIVA"_s, u"Cod. IVA"_s, 8).readOnly().button().position(1),
        GridColumn(u"DesIVA"_s, u"Descrizione"_s, 35).readOnly().position(2),
        GridColumn(TestiQuote::kID).readOnly().hide(),
    };
    return b;
}

bool TabelleAlboLumo::SalvaPagamento(const QString& Pagamento, const QString& Conto, const QVariant& Serie) {
    bool ok = false;
    // A Null, empty or non-numeric series is written as 0, so the stored value has both parts
    // whatever the cell holds.
    const int n = Serie.toString().trimmed().toInt(&ok);
    claAlboLumo a;
    if (!a.AggiornaTabella(1, Pagamento, Conto + u'|' + QString::number(ok ? n : 0))) {
        Seams::prompt().error(u"Errore durante l'aggiornamento del conto!"_s);
        return false;
    }
    return true;
}

bool TabelleAlboLumo::ScegliContoPagamento(int i, int Mastro, int Conto, int Partita,
                                           const QString& Descrizione) {
    // A Partita of 0 is not a complete account and is refused without a message, as is a row index
    // out of range.
    if (i < 0 || i >= pagamenti_->rows().size() || Partita == 0) return false;
    const QVariantList r = pagamenti_->rows().at(i);
    const QString conto = claPdcEP::CodiceConto(Mastro, Conto, Partita);
    if (!SalvaPagamento(r.at(0).toString(), conto, r.at(3))) return false;
    // The row is found by its ID and its series stays as it was.
    pagamenti_->update({{TestiQuote::kID, r.at(4)}}, {{u"Conto"_s, conto}, {u"DesConto"_s, Descrizione}});
    return true;
}

bool TabelleAlboLumo::ScegliCodiceIVA(int i, const QString& Codice, const QString& Descrizione) {
    // An empty code is refused, so a choice cannot blank an existing mapping.
    if (i < 0 || i >= iva_->rows().size() || Codice.isEmpty()) return false;
    const QVariantList r = iva_->rows().at(i);
    claAlboLumo a;
    if (!a.AggiornaTabella(2, r.at(0).toString(), Codice)) {
        Seams::prompt().error(u"Errore durante l'aggiornamento del codice IVA!"_s);
        return false;
    }
    iva_->update({{TestiQuote::kID, r.at(3)}}, {{u"CodIVA"_s, Codice}, {u"DesIVA"_s, Descrizione}});
    return true;
}
