// The save of the quick entry: the checks and questions, all asked with no
// transaction open; the journal entry built from the document (header, account
// and cost-centre rows, financial links and orders, party and due-date rows, VAT
// rows, cash transfer and clearing items); then one transaction that holds the
// open-item merges, the commitments' resolution and tender codes, the invoice
// register's marks, the protocol number and the entry written by the journal
// engine. A failure anywhere rolls all of it back and keeps the document.

#include "quick_entry/DocumentoPNFatt.h"
#include "quick_entry/ValoriRigaPN.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claIvaReg.h"
#include "body/claTabPag.h"
#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "commitments/DocumentoImpAcc.h"
#include "commitments/claAccertamento.h"
#include "commitments/claImpegno.h"
#include "common/db/Db.h"
#include "common/run/DoveSiImposta.h"
#include "common/run/Errors.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/Dates.h"
#include "common/values/FiltriInput.h"
#include "common/values/TagOI.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "journal/PartiteAperte.h"
#include "journal/claPN.h"
#include "parties/claCliFor.h"
#include "quick_entry/FineRigaPN.h"
#include "shell/claAbilitazioni.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

using ValoriRigaPN::flag;
using ValoriRigaPN::importo;
using ValoriRigaPN::intero;
using ValoriRigaPN::testo;

// Compared with a strict "greater than": 5000.00 raises no warning, 5000.01 does.
const Amount kSogliaPagamenti = Amount::fromUnits(5000);

// A new item of one of the entry's collections: added last, taken by position
// (a look-up by its key would walk the whole collection at every row).
template <class C>
auto& nuovaVoce(C& c) {
    (void)c.AddNew();
    // Positions start at 1, so the count is also the position of the item just added.
    return c.Item(c.Count());
}

// Text that is not a date gives a null date. Callers for which that matters ask eData first, which
// trims and parses in the same way.
QDate dataDaTesto(const QString& t) {
    const auto d = Date::parse(t.trimmed());
    return d ? *d : QDate();
}

bool eData(const QString& t) {
    return Date::parse(t.trimmed()).has_value();
}

// A whole number typed in a field; 0 when the text is not one.
qint64 numero(const QString& t) {
    // An empty field, "12a" and a typed 0 all give 0, so callers read 0 as "not given"; " 15 "
    // gives 15.
    bool ok = false;
    const qint64 n = t.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QString euro(const Amount& a) {
    return Globale::TestoEuro(a, false);
}

// The sign and the amount without it of a row of the given side: a commitment
// (or a credit side) is "D" when positive, an assessment "A".
std::pair<QString, Amount> latoEImporto(bool positivoDare, const Amount& a) {
    // With positivoDare true, 100 gives D 100 and -100 gives A 100; with false the sides swap, so
    // -100 gives D 100. Zero counts as positive.
    const bool dare = (a.sign() >= 0) == positivoDare;
    return {dare ? u"D"_s : u"A"_s, a.abs()};
}

QString inverso(const QString& s) {
    return s == u"D" ? u"A"_s : u"D"_s;
}

// The grid's stored value of a cell as the journal rows keep it.
int codSep(const GridRow& r) {
    return intero(r.value(u"CodSep"_s));
}

}  // namespace

// --- checks and questions ------------------------------------------------------------------

// The findings of the save's checks (errors stop the save, warnings are asked
// about) and the detail's totals they compare.
struct DocumentoPNFatt::VerificaSalva {
    // A reference to the caller's result: what the checks find out here is what the building later
    // reads. The object must not outlive ControllaSalva.
    ControlliSalva& k;
    QString avvisi = {}, errori = {};
    Amount totImp = {}, totAcc = {}, totPag = {}, totRis = {};
    // Each finding closes with a line break, so findings can be joined, and ConfermaSalva can add
    // its question, without further separators.
    void errore(const QString& m) { errori += m + kCRLF; }
    void avviso(const QString& m) { avvisi += m + kCRLF; }
};

// No result means the save stops, either because something was refused or because the user
// declined. Nothing is written to the database here, but the document itself may change (totals,
// missing number and date, flags on the rows), and those changes stay even when the save is then
// given up.
std::optional<DocumentoPNFatt::ControlliSalva> DocumentoPNFatt::ControllaSalva() {
    ControlliSalva k;
    // The treasury switches, read once for the checks and kept for the building.
    {
        claAbilitazioni& abil = Globale::Abilitazioni();
        k.T2000 = abil.T2000();
        k.OI = abil.OI();
    }
    interruttori_ = Interruttori{k.T2000, k.OI};
    // The guard drops the stored switches on each way out, exceptions included. CostruisciPN sets
    // them again from the values kept in the result.
    const auto letti = qScopeGuard([this] { interruttori_.reset(); });
    // 2. The causal applied again; a refusal stops before anything else.
    const Amount saldoDigitato = Tot.SaldoCassa;
    // The typed cash amount was copied just before this call because applying the causal and
    // recomputing the totals can replace it.
    if (ImpostaCausale() == EsitoCausale::Rifiutata) return std::nullopt;
    // 3. The totals; a cash transfer keeps the amount typed.
    if (!CalcolaImporti(true)) return std::nullopt;
    // The amount of a transfer is what the user typed, so it goes back over the computed one.
    // GirocontoCassaPN builds both orders from it.
    if (causale.FlMovCassa) Tot.SaldoCassa = saldoDigitato;
    // 4. The header and order data.
    VerificaSalva v{k};
    ControllaDatiRegistrazione(v.avvisi, v.errori);
    // The text becomes a tag of the order in TipoPagamentoPN and must stay on one line. The
    // message names the field after the payment flag: external reference for DD, CCP number
    // otherwise.
    if (TestoOI.contains(u'\r') || TestoOI.contains(u'\n'))
        v.errore(u"Ordinativo Informatico: il campo "_s +
                 (FlagOI.trimmed() == u"DD" ? u"riferimento al documento esterno"_s : u"numero del CCP"_s) +
                 u" non può contenere un ritorno a capo"_s);

    // Copied only after CalcolaImporti has refreshed them. The checks below compare against these
    // copies, while Tot.TotDoc can still be set by ControllaTotaliSalva.
    v.totImp = Tot.TotLiquidato, v.totAcc = Tot.TotRegistrato;
    v.totPag = Tot.TotPagare, v.totRis = Tot.TotRiscuotere;
    const QVector<GridRow> righe = ImpAcc.topRows();
    ControllaDettaglioSalva(v, righe);
    // A false here ends the save at once, without showing the errors collected so far. The order
    // of the calls matters further on: the withholding check can fill in the document number and
    // date that the register and total checks then require.
    if (!ControllaOrdiniSalva(v) || !ControllaIvaSalva(v)) return std::nullopt;
    ControllaRitenutaSalva(v);
    ControllaRegistroFattureSalva(v);
    ControllaTotaliSalva(v);
    // The questions about tender codes come last, so the user meets them only after confirming the
    // save.
    if (!ConfermaSalva(v, righe) || !CodiciImpegniSalva(v, righe)) return std::nullopt;
    return k;
}

// The detail: rows confirmed, the party counterparts, CIG, cost centres.
void DocumentoPNFatt::ControllaDettaglioSalva(VerificaSalva& v, const QVector<GridRow>& righe) {
    const claEnte& ente = Globale::Ente();
    const claEsercizio& es = Globale::Esercizio();
    bool inModifica = false;
    // One row still in edit is enough to replace the content checks with a list of the rows to
    // confirm; amounts and flags are examined only on confirmed rows.
    for (const GridRow& r : righe) inModifica = inModifica || r.hasChanges();
    // A row as the detail shows it: kind, number, account and amount.
    auto etichettaRiga = [this](const GridRow& r) {
        auto mostra = [&](const char16_t* c) {
            return ImpAcc.displayText(0, QString::fromUtf16(c), r.value(QString::fromUtf16(c))).trimmed();
        };
        // A zero or empty part is dropped, as for a new commitment that has no number yet. With
        // fewer than three parts left, the description is added so the user can still recognise
        // the row.
        QStringList parti;
        for (const char16_t* c : {u"TipoImpAcc", u"ImpAcc", u"DesPdcF"})
            if (const QString t = mostra(c); !t.isEmpty() && t != u"0") parti << t;
        if (parti.size() < 3 && !testo(r, u"Descrizione"_s).isEmpty()) parti << testo(r, u"Descrizione"_s);
        return u"("_s + parti.join(u' ') + u" di "_s + mostra(u"DaLiquidareRegistrare") + u')';
    };
    if (!righe.isEmpty() && inModifica) {
        v.errore(u"impegni/accertamenti non confermati"_s);
        // Each row still in edit, with what its last check found missing, and how
        // a row is confirmed.
        for (const GridRow& r : righe) {
            if (!r.hasChanges()) continue;
            // The row's findings come as one text with line breaks and are joined on one line
            // here. A row in edit that lacks nothing is reported as just to be confirmed.
            QStringList manca = ErroriRiga(r).split(u"\r\n"_s, Qt::SkipEmptyParts);
            for (QString& m : manca) m = m.trimmed();
            manca.removeAll(QString());
            v.errore(u"- riga "_s + etichettaRiga(r) + u": "_s +
                     (manca.isEmpty() ? u"da confermare"_s : manca.join(u"; "_s)));
        }
        v.errore(
            u"(una riga si conferma con \"Conferma\" sulla barra del dettaglio, dopo averla completata; "
            u"\"Annulla\" la riporta com'era)"_s);
    } else {
        // Taken by value because scriviCella needs a row it may change, and the list is constant.
        for (GridRow r : righe) {
            const QString lato = testo(r, u"TipoImpAcc"_s);
            const int cfp = intero(r.value(u"CFPartita"_s));
            // Asked only when the row names a counterpart that differs from the entry's in at
            // least one of the three account parts, and the flag is not already set. An agreed row
            // is therefore not asked about again.
            if (!flag(r.value(u"FlCtpCF"_s)) && cfp != 0 &&
                (intero(r.value(u"CFMastro"_s)) != MastroCF || intero(r.value(u"CFConto"_s)) != ContoCF ||
                 cfp != PartitaCF)) {
                claPdcEP conto;
                (void)conto.Cerca(intero(r.value(u"CFMastro"_s)), intero(r.value(u"CFConto"_s)), cfp, &cn());
                // Yes sets FlCtpCF, and RighePartePN and RigheOrdiniPN then post this row's amount
                // to its own counterpart. With any other answer the amount stays with the main
                // party.
                if (Seams::prompt().message(
                        u"Attenzione, la contropartita anagrafica del dettaglio ("_s + conto.DescrizioneExt +
                            u") è diversa da quella indicata per la registrazione."_s + kCRLF +
                            u"Vuoi aggiungere alla registrazione anche questa contropartita?"_s,
                        Buttons::YesNo, Icon::Question) == Answer::Yes)
                    scriviCella(r, u"FlCtpCF"_s, true);
            }
            // Read after the question, so that an answer just given counts.
            if (flag(r.value(u"FlCtpCF"_s))) v.k.ContropartiteRighe = true;
            if (ente.FlCIG && lato == u"I" && testo(r, u"CIG"_s).isEmpty())
                v.errore(u"CIG non inserito sull'impegno"_s);
            // Lets ControllaRegistroFattureSalva offer a registration without commitments.
            if (lato == u"I" && flag(r.value(u"FlResiduo"_s))) v.k.ImpegnoResiduo = true;
            // A row kept with what it lacks (a received invoice's VAT row): named, then its errors.
            const QString err = r.value(u"Errori"_s).toString();
            if (!err.trimmed().isEmpty()) {
                v.errore(u"riga "_s + etichettaRiga(r) + u':');
                v.errori += err.endsWith(kCRLF) ? err : err + kCRLF;
            }
            // Total of the rows marked as withholding, which ControllaRitenutaSalva compares with
            // the computed withholding.
            if (r.mark(u"ImpegnatoAccertato"_s, kMarcaTipo).toString() == u"RA")
                v.k.TotRigheRA += importo(r, u"ImpegnatoAccertato"_s);
        }
        // Cost centres are checked only once the detail rows themselves are confirmed.
        if (es.GestCdC) {
            for (GridRow r : righe) {
                if (!flag(r.value(u"FlMovCdC"_s))) continue;
                auto mostra = [&](const char16_t* c) {
                    return ImpAcc.displayText(0, QString::fromUtf16(c), r.value(QString::fromUtf16(c)));
                };
                const QString etichetta = u"("_s + mostra(u"TipoImpAcc") + u' ' + mostra(u"ImpAcc") + u' ' +
                                          mostra(u"DesPdcF") + u" di "_s + mostra(u"DaLiquidareRegistrare") +
                                          u')';
                const QVector<GridRow> figli = r.children(1);
                bool figliInModifica = false;
                for (const GridRow& f : figli) figliInModifica = figliInModifica || f.hasChanges();
                if (figliInModifica) v.errore(u"centri di costo non confermati "_s + etichetta);
                Amount somma;
                for (const GridRow& f : figli) {
                    // The second and third levels are required on each share; the first is not
                    // tested.
                    if (intero(f.value(u"CodCdC2"_s)) == 0 || intero(f.value(u"CodCdC3"_s)) == 0)
                        v.errore(u"Centro di Costo incompleto "_s + etichetta);
                    if (!figliInModifica) somma += importo(f, u"Importo"_s);
                }
                // The shares must match the row exactly and with its sign: a row of -100 needs
                // shares such as -60 and -40. QuoteCdCPN drops the sign later, taking the side
                // from the row.
                if (somma != importo(r, u"DaLiquidareRegistrare"_s))
                    v.errore(u"gli importi sui Centri di Costo non quadrano "_s + etichetta);
            }
        }
    }
    // A causal that moves neither competence nor residues, such as a plain cash transfer, may have
    // an empty detail.
    if (righe.isEmpty() && (causale.FlMovComp || causale.FlMovRes))
        v.errore(u"impegni/accertamenti non inseriti"_s);
}

// The orders: series, counterpart, amounts and the cash available. False when the balance could not be read.
bool DocumentoPNFatt::ControllaOrdiniSalva(VerificaSalva& v) {
    const int anno = Globale::Run().AnnoCorrente;
    const bool ordini = causale.FlMandato || causale.FlReversale;
    // When the causal makes both orders, the messages name the payment order, because SaldoCassa
    // is then its amount.
    const QString nomeOrdine = causale.FlMandato ? u"del Mandato"_s : u"della Reversale"_s;
    if (ordini) {
        if (!SerieScelta[0]) {
            v.errore(u"serie non selezionata"_s);
            // A body with no series yet is told where they are made.
            if (cn().scalarInt(u"SELECT COUNT(*) FROM TabSerie"_s) == 0)
                v.errore(DoveSiImposta::SerieMandatiReversali());
        }
        // The account counts as missing only when all three parts are zero.
        if (MastroEP[0] == 0 && ContoEP[0] == 0 && PartitaEP[0] == 0)
            v.errore(u"contropartita non selezionata"_s);
        // With both orders, SaldoCassa belongs to the payment order and SaldoBis to the receipt
        // order. If both are negative the user may swap them: InvertiOrdini makes RigaOrdinePN
        // send commitments to the receipt order and assessments to the payment order. Without the
        // swap the receipt amount must be above zero.
        if (causale.FlMandato && causale.FlReversale) {
            if (Tot.SaldoCassa.sign() < 0 && Tot.SaldoBis.sign() < 0 &&
                Seams::prompt().message(
                    u"Attenzione, gli importi del Mandato e della Reversale risultano entrambi "
                    u"negativi. Vuoi invertire gli importi sui documenti da generare?"_s,
                    Buttons::YesNo, Icon::Warning) == Answer::Yes)
                v.k.InvertiOrdini = true;
            if (Tot.SaldoBis.sign() <= 0 && !v.k.InvertiOrdini) v.errore(u"importo della Reversale errato"_s);
        }
        if (Tot.SaldoCassa.sign() < 0 && !v.k.InvertiOrdini)
            v.errore(u"importo "_s + nomeOrdine + u" errato"_s);
        // A zero order is allowed after a warning. OrdineZero makes RigheOrdiniPN write the cash
        // rows although the net is zero.
        if (Tot.SaldoCassa.isZero()) {
            v.avviso(u"importo "_s + nomeOrdine + u" a zero"_s);
            v.k.OrdineZero = true;
        }
    }
    if (causale.FlMandato) {
        // The cash account's balance for the year, the opening entry included.
        ServiziBilanci* bilanci = Servizi::di<ServiziBilanci>();
        // With no balance service the check is skipped. With the service present but no balance
        // returned, the save stops, since the cash available is unknown.
        std::optional<SaldoContoEconomico> saldo;
        if (bilanci) {
            saldo = bilanci->SaldoConto(MastroEP[0], ContoEP[0], PartitaEP[0], anno, {}, {}, {}, 0);
            if (!saldo) return false;
        }
        // After a swap the amount is the difference of the two: -30 and -100 give -30 + 100 = 70.
        const Amount daPagare = v.k.InvertiOrdini ? Tot.SaldoCassa - Tot.SaldoBis : Tot.SaldoCassa;
        // A payment equal to the balance passes, and a larger one is only a warning.
        if (saldo && daPagare > saldo->Saldo) {
            claPdcEP conto;
            (void)conto.Cerca(MastroEP[0], ContoEP[0], PartitaEP[0], &cn());
            v.avviso(u"il valore del Mandato è superiore all'importo disponibile su "_s +
                     conto.DescrizioneExt + u" ("_s + euro(saldo->Saldo) + u")"_s);
        }
    }
    return true;
}

// VAT: totals, document kind, protocol and references. False when the VAT register is printed for the date.
bool DocumentoPNFatt::ControllaIvaSalva(VerificaSalva& v) {
    const int anno = Globale::Run().AnnoCorrente;
    const claEnte& ente = Globale::Ente();
    // Without VAT on the entry none of these checks applies.
    if (FlIVA) {
        if (Tot.TotDoc.isZero()) v.avviso(u"il totale del documento non è valorizzato sulla parte IVA"_s);
        // The document total has to equal the commitments or the assessments, whichever side
        // carries the document; matching one of them is enough.
        if (Tot.TotDoc != v.totImp && Tot.TotDoc != v.totAcc)
            v.errore(u"i totali del documento non corrispondono agli Impegni/Accertamenti inseriti"_s);
        // Only a warning: the total computed and the total of the VAT rows may differ if the user
        // accepts it.
        if (Tot.TotIVA != Tot.ImportoRigheIVA)
            v.avviso(u"il totale dell'IVA calcolata ("_s + euro(Tot.TotIVA) +
                     u") non corrisponde al totale dell'IVA inserita ("_s + euro(Tot.ImportoRigheIVA) +
                     u")"_s);
        const QString flagCF = FlagCFRegIVA.trimmed();
        if (flagCF == u"F") {
            // On the purchase side an invoice needs commitments to outweigh assessments: 100
            // against 20 gives 80, which suits an invoice and is refused for a credit note. A
            // difference of zero passes for both.
            const Amount d = v.totImp - v.totAcc;
            if (NotaCredito && d.sign() > 0)
                v.errore(
                    u"per contabilizzare una nota di credito occorre inserire impegni a storno o accertamenti"_s);
            if (!NotaCredito && d.sign() < 0)
                v.errore(
                    u"per contabilizzare una fattura occorre inserire impegni o accertamenti a storno"_s);
        } else {
            // The mirror of the purchase side: here assessments outweigh commitments for an
            // invoice and the reverse holds for a credit note.
            const Amount d = v.totAcc - v.totImp;
            if (NotaCredito && d.sign() > 0)
                v.errore(
                    u"per contabilizzare una nota di credito occorre inserire accertamenti a storno o impegni"_s);
            if (!NotaCredito && d.sign() < 0)
                v.errore(
                    u"per contabilizzare una fattura occorre inserire accertamenti o impegni a storno"_s);
        }
        // With GestIVA at N the register, protocol and reference data are not required, and
        // TestataPN does not copy them either.
        if (ente.GestIVA.trimmed() != u"N") {
            if (NumDoc.trimmed().isEmpty() || !eData(DataDoc))
                v.errore(u"numero o data di documento non inseriti"_s);
            if (RegIVA == 0) v.errore(u"registro IVA non selezionato"_s);
            if (!Fattura && !NotaCredito) v.errore(u"tipo di documento IVA non impostato"_s);
            const qint64 prot = numero(NumProt);
            if (prot != 0) {
                v.errori +=
                    Globale::ControllaData(DataProt, u"la data del protocollo"_s, 0, DataDoc, DataReg);
                if (eData(DataProt)) {
                    QString righeProt;
                    if (!claIvaReg(&cn()).ProtIsValid(anno, RegIVA, prot, dataDaTesto(DataProt), true, 0, 0,
                                                      righeProt))
                        v.errori += righeProt + kCRLF;
                    // A valid number can still bring remarks. For a refused number the text is in
                    // both lists, but ConfermaSalva shows warnings only when there are no errors.
                    v.avvisi += righeProt;
                    // This refusal ends all the checks at once, so nothing collected so far is
                    // shown after it.
                    if (claPN().ControllaIvaStampata(0, dataDaTesto(DataProt))) return false;
                }
            } else {
                v.errore(u"numero di protocollo IVA non inserito"_s);
            }
            // Only for a received document is the number checked against the party's others. The
            // result is not used, so whatever it finds goes to the warnings and does not stop the
            // save.
            if (flagCF == u"F") {
                if (!NumDoc.isEmpty() && eData(DataDoc))
                    (void)claIvaReg(&cn()).DocIsValid(anno, u"F"_s, CliFor, NumDoc, dataDaTesto(DataDoc),
                                                      true, 0, v.avvisi);
                else
                    v.errore(u"numero o data del documento non inseriti"_s);
            }
            // The year must lie between 2000 and the current one, both included. An empty field
            // becomes 0 and is refused by the same test.
            const qint64 annoRif = numero(AnnoRif);
            if (annoRif < 2000 || annoRif > anno)
                v.errore(u"anno di riferimento IVA non inserito o non corretto"_s);
            // The reference date is optional and is checked only when the text is a date.
            if (eData(DataRif))
                v.errori += Globale::ControllaData(DataRif, u"la data del documento di riferimento"_s, 0, {},
                                                   DataDoc);
        }
    }
    return true;
}

// Withholding: its amount against the rows, its causal and dates, the document number and date it needs.
void DocumentoPNFatt::ControllaRitenutaSalva(VerificaSalva& v) {
    const int anno = Globale::Run().AnnoCorrente;
    const bool ritenuta = RitenutaApplicata();
    if (ritenuta) {
        const Amount ra = Tot.TotRA;
        // The amount of the withholding is compared with the rows only when a rate is given.
        const bool aliquota = !Tot.PercRitenuta.isZero();
        // A positive withholding is accepted if it equals either the rows marked as withholding or
        // all the assessments. With 200 withheld, 200 on marked rows and 250 of assessments in
        // total, there is no warning.
        if (ra.sign() > 0 && !v.totAcc.isZero() && ra != v.k.TotRigheRA && ra != v.totAcc && aliquota)
            v.avviso(u"la ritenuta non corrisponde agli Accertamenti inseriti"_s);
        if (ra.sign() < 0 && v.totAcc.sign() < 0 && ra != v.k.TotRigheRA && aliquota)
            v.avviso(u"la ritenuta non corrisponde agli Accertamenti inseriti"_s);
        if (ra.sign() < 0 && v.totImp.sign() > 0 && ra != v.totImp && aliquota)
            v.avviso(u"la ritenuta non corrisponde agli Impegni inseriti"_s);
        if (CollProf == 0) v.errore(u"la causale della ritenuta è inesistente"_s);
        if (ra.isZero()) v.avviso(u"l'importo della ritenuta è pari a zero"_s);
        if (Tot.TotDoc.sign() > 0 && Tot.TotDoc != v.totImp)
            v.avviso(u"l'importo degli impegni inseriti non corrisponde al totale del documento"_s);
        // A negative total may come from reversed commitments or from assessments: -100 matches
        // commitments of -100 as well as assessments of 100.
        if (Tot.TotDoc.sign() < 0 && Tot.TotDoc != v.totImp && Tot.TotDoc != -v.totAcc)
            v.avviso(
                u"l'importo degli impegni/accertamenti inseriti non corrisponde al totale del documento"_s);
        if (!DataPagRA.trimmed().isEmpty())
            v.errori += Globale::ControllaData(DataPagRA, u"la data di pagamento della fattura"_s, 0);
        if (!DataVerRA.trimmed().isEmpty())
            v.errori +=
                Globale::ControllaData(DataVerRA, u"la data di versamento della ritenuta"_s, 0, DataPagRA);
        // A withholding needs a document number, so a blank one becomes the party's highest for
        // the year plus one: after 41 it is 42. TestataCambiata tells the header, if anyone
        // listens, that the field has changed.
        if (NumDoc.trimmed().isEmpty()) {
            NumDoc = QString::number(claPNTesta::MaxNumDoc(CliFor, anno) + 1);
            if (TestataCambiata) TestataCambiata(u"NumDoc"_s);
        }
        if (DataDoc.trimmed().isEmpty()) {
            // A blank document date becomes the registration date, as typed.
            DataDoc = DataReg;
            if (TestataCambiata) TestataCambiata(u"DataDoc"_s);
        }
    }
}

// The invoice register: commitments, progressive, references and due date.
void DocumentoPNFatt::ControllaRegistroFattureSalva(VerificaSalva& v) {
    const int anno = Globale::Run().AnnoCorrente;
    if (FlRegFat) {
        // Without commitments the register accepts the document only if a row concerns a residue
        // or EntePEW holds, and only if the user agrees. RegFatSenzaImpegni then lets RigaImpAccPN
        // link a residue row of zero amount, and lets ControllaTotaliSalva take the total from the
        // electronic invoice.
        if (v.totImp.isZero()) {
            const QString riga =
                u"non è consentito inserire un documento nel registro fatture senza impegni o con "
                u"saldo a zero"_s;
            if (!v.k.ImpegnoResiduo && !EntePEW())
                v.errore(riga);
            else if (Seams::prompt().yes(
                         u"Confermi l'inserimento del documento nel registro fatture senza impegni "
                         u"o con saldo a zero?"_s))
                v.k.RegFatSenzaImpegni = true;
            else
                v.errore(riga);
        }
        if (NumRegFat == 0 || NumDoc.trimmed().isEmpty() || !eData(DataDoc) ||
            NumProtFat.trimmed().isEmpty() || !eData(DataSca)) {
            v.errore(
                u"per l'inserimento nel registro fatture è necessario indicare progressivo, numero, data, "
                u"scadenza e protocollo del documento"_s);
        } else {
            // The dates are compared only when all the required references are there; a document
            // of another year is a warning, a wrong due date an error.
            if (dataDaTesto(DataDoc).year() != anno)
                v.avviso(
                    u"la data del documento non corrisponde all'anno di gestione per l'inserimento nel "
                    u"registro fatture"_s);
            v.errori += Globale::ControllaData(DataSca, u"la data di scadenza"_s, 0, DataDoc);
        }
        if (!Tot.TotIVA.isZero() || FlIVA || !Tot.TotIvaFPA.isZero()) {
            // The flag is only ever switched on here; when no VAT is found it keeps the value it
            // had.
            FlRegFatIVA = true;
            if (TestataCambiata) TestataCambiata(u"RegFatIVA"_s);
        }
    }
}

// The same document registered already, the document total from the rows and its checks.
void DocumentoPNFatt::ControllaTotaliSalva(VerificaSalva& v) {
    // Assessments count for this check only without split payment. A match is a warning, so the
    // user may still register the document.
    if ((!v.totImp.isZero() || (!v.totAcc.isZero() && !flSplitPayment)) && !NumDoc.trimmed().isEmpty() &&
        eData(DataDoc)) {
        const QString doppio = claPN().ControllaDocumento(CliFor, NumDoc, dataDaTesto(DataDoc), 0);
        if (!doppio.isEmpty())
            v.avviso(u"esiste già un documento registrato con gli stessi riferimenti: "_s + doppio);
    }

    // 8: the document total from the rows.
    if (flSplitPayment || Tot.TotDoc.isZero()) {
        // The amounts to pay and to collect come first: 120 to pay and 20 to collect give 100, or
        // 120 with split payment, where collections are not deducted. Failing those, the
        // liquidated amounts are used, with the difference of the two sides taken as positive: 100
        // against 130 gives 30.
        if (!v.totPag.isZero())
            Tot.TotDoc = flSplitPayment ? v.totPag : v.totPag - v.totRis;
        else if (!v.totRis.isZero())
            Tot.TotDoc = v.totRis;
        else if (v.totImp.isZero()) {
            if (!v.totAcc.isZero())
                Tot.TotDoc = v.totAcc;
            else if (v.k.RegFatSenzaImpegni)
                Tot.TotDoc = Tot.TotDocFPA;
        } else if (v.totAcc.isZero())
            Tot.TotDoc = v.totImp;
        else
            Tot.TotDoc = v.totImp > v.totAcc ? v.totImp - v.totAcc : v.totAcc - v.totImp;
    }
    // The VAT of the electronic invoice only fills a gap: a VAT total already present is kept.
    if (Tot.TotIVA.isZero()) Tot.TotIVA = Tot.TotIvaFPA;

    // 9-12.
    if (!Tot.TotDocFPA.isZero() && Tot.TotDocFPA != Tot.TotDoc)
        v.avviso(
            u"l'importo complessivo del documento 'Fattura PA' non corrisponde alla totale calcolato: "_s +
            euro(Tot.TotDoc));
    // The VAT may not go beyond the total in the total's own direction: 122 on 100 is an error,
    // while -22 on -100 passes because -22 is not below -100.
    if ((Tot.TotDoc.sign() >= 0 && Tot.TotIvaFPA > Tot.TotDoc) ||
        (Tot.TotDoc.sign() < 0 && Tot.TotIvaFPA < Tot.TotDoc))
        v.errore(u"importo dell'IVA non coerente con l'importo della fattura"_s);
    if (flSplitPayment && !FlIVA && Tot.TotIvaFPA.isZero())
        v.avviso(u"importo dell'IVA non inserito su fattura split payment"_s);
    // Either the commitments alone or the document total of an entry with a payment order can pass
    // the threshold. The reminder is shown only if the party is found and has a tax code.
    if (v.totImp > kSogliaPagamenti || (Tot.TotDoc > kSogliaPagamenti && causale.FlMandato)) {
        claCliFor cf;
        if (cf.Cerca(CliFor, &cn()) == claCliFor::EsitoCerca::Trovato && !cf.CodFisc.trimmed().isEmpty())
            v.avviso(
                u"In base all'articolo 48-bis del DPR 602/1973 'le amministrazioni pubbliche ... prima di "
                u"effettuare, a qualunque titolo, il pagamento di un importo superiore a 5000 euro, "
                u"verificano, "
                u"anche in via telematica, se il beneficiario è inadempiente all'obbligo di versamento "
                u"derivante "
                u"dalla notifica d una o più cartelle di pagamento per un ammontare complessivo pari almeno "
                u"a tale "
                u"importo e, in caso affermativo, non procedono al pagamento e segnalano la circostanza "
                u"all'agente della riscossione competente per territorio'"_s);
    }
}

// The findings told and the save confirmed; the liquidations of the invoice register; the open items of the
// rows all belong to the party.
bool DocumentoPNFatt::ConfermaSalva(VerificaSalva& v, const QVector<GridRow>& righe) {
    // Errors are shown alone; the warnings wait until the errors are gone.
    if (!v.errori.isEmpty()) {
        Seams::prompt().message(u"Attenzione, la registrazione contiene errori:"_s + kCRLF + v.errori,
                                Buttons::Ok, Icon::Warning);
        return false;
    }
    if (!v.avvisi.isEmpty() && Seams::prompt().message(v.avvisi + u"vuoi proseguire?"_s, Buttons::YesNo,
                                                       Icon::Question) != Answer::Yes)
        return false;
    // Asked even when there was nothing to warn about, so each save is confirmed at least once.
    if (!Seams::prompt().yes(u"Confermi l'inserimento della registrazione?"_s)) return false;
    // Emptied so that nothing is left over from an attempt that was given up.
    // AggiornaLiquidazioniRegFat runs here with no transaction open, and Salva runs it again
    // inside the transaction if the list is not empty by then.
    LiquidazioniRegFat.clear();
    if (causale.FlMandato && !AggiornaLiquidazioniRegFat()) return false;

    // The open items of the rows all belong to the party.
    for (const GridRow& r : righe)
        for (const QVariant& v : r.mark(u"Riga"_s, u"RigheEC"_s).toList())
            if (intero(v.toMap().value(u"CliFor"_s)) != CliFor) {
                // One open item of another party is enough to stop. Salva merges the items under
                // the document's single party, and the due dates of the entry are written for that
                // party too.
                Seams::prompt().message(
                    u"Attenzione, il dettaglio Impegni/Accertamenti contiene informazioni non "
                    u"congruenti con l'anagrafica selezionata!"_s,
                    Buttons::Ok, Icon::Critical);
                return false;
            }
    return true;
}

// The tender codes of existing commitments: a stored code is replaced only when
// the user agrees, asked now rather than inside the transaction.
bool DocumentoPNFatt::CodiciImpegniSalva(VerificaSalva& v, const QVector<GridRow>& righe) {
    const int anno = Globale::Run().AnnoCorrente;
    try {
        for (const GridRow& r : righe) {
            // Commitments created by this entry are left out: LegameImpAccPN gives them their
            // codes with the request.
            if (flag(r.value(u"Nuovo"_s)) || testo(r, u"TipoImpAcc"_s) != u"I") continue;
            const QString cig = testo(r, u"CIG"_s), cup = testo(r, u"CUP"_s);
            if (cig.isEmpty() && cup.isEmpty()) continue;
            ControlliSalva::CodiciImpegno c;
            c.ImpAcc = intero(r.value(u"ImpAcc"_s));
            c.CIG = cig;
            c.CUP = cup;
            c.IdCIG = intero(r.value(u"IdCIG"_s));
            db::Query q =
                cn().query(u"SELECT CIG, CUP FROM Impegni WHERE Anno = ? AND NumReg = ?"_s, {anno, c.ImpAcc});
            // A commitment not found in the current year is passed over without a message.
            if (!q.next()) continue;
            const QString cigPrima = q.text(u"CIG"_s).trimmed(), cupPrima = q.text(u"CUP"_s).trimmed();
            // Releases the query before a question that may keep the user waiting.
            q = db::Query();
            // An equal code needs no writing, an empty stored one is filled without asking, and
            // only a different one is put to the user.
            auto conferma = [&](const QString& codice, const QString& nuovo, const QString& memorizzato) {
                if (nuovo == memorizzato) return false;
                if (memorizzato.isEmpty()) return true;
                return Seams::prompt().message(u"Il "_s + codice + u" indicato sulla registrazione "_s +
                                                   nuovo + u" è diverso dal "_s + codice +
                                                   u" indicato sull'impegno n. "_s +
                                                   QString::number(c.ImpAcc) + u": "_s + memorizzato +
                                                   u"\nVuoi aggiornare il "_s + codice + u" sull'impegno?"_s,
                                               Buttons::YesNo, Icon::Warning, {}, Answer::No) == Answer::Yes;
            };
            c.scriviCIG = conferma(u"CIG"_s, cig, cigPrima);
            // As the commitment's own routine: keeping the stored CIG keeps its CUP too.
            c.scriviCUP = (cig == cigPrima || c.scriviCIG) && conferma(u"CUP"_s, cup, cupPrima);
            // Only the agreed changes are queued; Salva writes them within its transaction.
            if (c.scriviCIG || c.scriviCUP) v.k.Codici << c;
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"Salva"_s);
        return false;
    }
    return true;
}

// The flag alone is not enough: at least one of these amounts must be other than zero.
// ControllaRitenutaSalva and TestataPN both use this test, so the withholding fields are stored in
// the cases in which they were checked.
bool DocumentoPNFatt::RitenutaApplicata() const {
    if (!Tot.FlRitenuta) return false;
    for (const Amount& a :
         {Tot.SpeseAnalitiche, Tot.TotAddCom, Tot.TotRA, Tot.TotImpRA, Tot.TotAddReg, Tot.TotNS})
        if (!a.isZero()) return true;
    return false;
}

// A value the save writes into a detail row, stored without the row's checks.
void DocumentoPNFatt::scriviCella(GridRow& r, const QString& colonna, const QVariant& valore) {
    // The row's check is taken off and seguitoSospeso_ is raised while the value is stored, then
    // both are put back. Leaving early between the two would keep the grid without its checks, so
    // a new step here must let the last lines run.
    GridEvents& ev = ImpAcc.events();
    const auto controlli = std::exchange(ev.beforeRowUpdate, {});
    seguitoSospeso_ = true;
    r.setValue(colonna, valore);
    (void)ImpAcc.updateRow(r);
    seguitoSospeso_ = false;
    ev.beforeRowUpdate = controlli;
}

// --- the entry built -------------------------------------------------------------------------

namespace {

// A new row's request label: the row's number when it holds one, else the given one.
QString etichetta(const GridRow& r, const QString& predefinita) {
    // A row holding "15" gives the label 15, an empty one gives the default. RigaOrdinePN calls
    // this with the same default as LegameImpAccPN, so the order and the new document carry the
    // same label.
    const QString n = testo(r, u"ImpAcc"_s);
    bool ok = false;
    (void)n.toLongLong(&ok);
    return ok ? n : predefinita;
}

}  // namespace

// The running state of one build.
struct DocumentoPNFatt::Costruzione {
    // Holds references to the entry and to the findings of the checks, so it lives only within one
    // CostruisciPN call. The row counters start at 0 and are raised before use, which makes 1 the
    // first number.
    Costruzione(claPN& p, const ControlliSalva& c) : pn(p), k(c) {}
    claPN& pn;
    const ControlliSalva& k;
    QVector<GridRow> righe;  // the detail's rows
    int anno = 0;
    QDate dataReg;
    int riga = 0;     // account rows
    int rigaCdC = 0;  // cost-centre rows
    int rigaEC = 0;   // due-date rows
    int rigaF = 0;    // financial links
    Amount netto;     // debit minus credit of the commitment rows
    // Payments on commitments minus collections on assessments: 100 to pay and 20 to collect give
    // 80. RigaOrdinePN adds to it and RigheOrdiniPN turns it into account rows, so it must be
    // complete by then.
    Amount nettoOrdini;
    bool movImpAcc = false;   // the causal moves commitments (competence or residues)
    QString etichettaOrdine;  // the orders' request label
    QString codPag;           // the party's payment terms
    bool scadenze = false;    // the party's account keeps open items
};

// Steps 1 and 2 of the building: the open items the rows settle, merged into the
// first one met, and the entry's open-item number.
void DocumentoPNFatt::ScrittureDaRighe(const QVector<GridRow>& righe) {
    // Only collects what has to be written: the merges and the item number are kept in Scritture,
    // and Salva carries the merges out in its transaction.
    const int anno = Globale::Run().AnnoCorrente;
    for (const GridRow& r : righe) {
        for (const QVariant& v : r.mark(u"Riga"_s, u"RigheEC"_s).toList()) {
            const QVariantMap m = v.toMap();
            const int partita = intero(m.value(u"Partita"_s));
            // If the rows settle items 7 and then 9, the entry takes 7 and item 9 is queued to be
            // merged into it.
            if (Scritture.Partita == 0) {
                Scritture.Partita = partita;
            } else if (partita != Scritture.Partita) {
                const int annoEC = intero(m.value(u"Anno"_s));
                // The year goes along only for an item of the current year; 0 stands for any other
                // year.
                Scritture.Unioni << std::pair(partita, annoEC == anno ? anno : 0);
            }
        }
        // A single row on an existing document turns this off for the whole entry. Salva copies
        // the result to flSoloNuovi.
        if (!flag(r.value(u"Nuovo"_s))) Scritture.SoloNuovi = false;
    }
    // The entry's open-item number.
    if (Scritture.Partita == 0) {
        // A document number made of digits and shorter than ten characters becomes the item
        // number, and at most nine digits always fit an int. For "12/A" the item takes the year,
        // such as 2024, when something is left unpaid or uncollected; when all is settled it takes
        // a new number after the party's highest.
        const QString n = NumDoc.trimmed();
        if (NumDoc.size() < 10 && Condivisa::SoloCifre(NumDoc))
            Scritture.Partita = n.toInt();
        else if (Tot.TotLiquidato != Tot.TotPagare || Tot.TotRegistrato != Tot.TotRiscuotere)
            Scritture.Partita = anno;
        else
            Scritture.Partita = PartiteAperte::MaxPartita(CliFor, 0) + 1;
    }
}

// Step 3 of the building: the header.
void DocumentoPNFatt::TestataPN(claPNTesta& t) {
    const int anno = Globale::Run().AnnoCorrente;
    const claEnte& ente = Globale::Ente();
    const QDate dataReg = dataDaTesto(DataReg);
    t.Anno = anno;
    t.flNew = true;
    // The entry has no number yet, so the header goes to the journal engine with 0 and the account
    // rows with -1.
    t.NumReg = 0;
    t.DataReg = dataReg;
    t.DataDoc = dataDaTesto(DataDoc);
    t.NumDoc = NumDoc;
    t.NumProtFat = NumProtFat;
    t.Causale = CodCausale;
    t.Descrizione = Descrizione;
    t.DataSca = dataDaTesto(DataSca);
    t.FlProvvis = FlProvvis;
    if (FlRegFat) {
        t.FlRegFat = true;
        t.NumRegFat = NumRegFat;
        t.FlRegFatIVA = FlRegFatIVA;
    }
    // Only notes that a protocol number is needed. Salva takes the number inside the transaction,
    // so a save that fails does not use one up.
    if (!Tot.TotLiquidato.isZero() && ente.FlNumProt) {
        t.DataProt = dataReg;
        Scritture.Protocollo = true;
    }
    // The party is stored on the header only when something there refers to it: the tender code,
    // the electronic invoice, the VAT data or the withholding.
    if (!CIG.trimmed().isEmpty()) {
        t.CIG = CIG;
        t.IdCIG = IdCIG;
        t.CliFor = CliFor;
    }
    if (!CUP.trimmed().isEmpty()) t.CUP = CUP;
    if (!Tot.IDFatturaPA.isEmpty()) {
        t.IDFatturaPA = Tot.IDFatturaPA;
        t.CliFor = CliFor;
    }
    t.FlSplitPayment = flSplitPayment;
    if (FlIVA && ente.GestIVA.trimmed() != u"N") {
        t.RegIVA = RegIVA;
        // An invoice wins over a credit note if both flags are set, and with neither the kind
        // stays empty.
        t.TipProt = Fattura ? u"F"_s : (NotaCredito ? u"N"_s : QString());
        t.FlagCF = FlagCFRegIVA;
        t.DataProt = dataDaTesto(DataProt);
        t.AnnoRif = int(numero(AnnoRif));
        t.NumProt = int(numero(NumProt));
        // The user typed the protocol number of the VAT register, so the automatic one asked for
        // above is dropped. This block has to follow that request.
        Scritture.Protocollo = false;
        t.CliFor = CliFor;
        // Zero stands for no reference date.
        t.DataRif = eData(DataRif) ? claPNTesta::Giorno(dataDaTesto(DataRif)) : 0;
        // The reference number is kept as a plain whole number: "0012" becomes "12" and a blank
        // field becomes "0".
        t.NumRif = QString::number(numero(NumRif));
    }
    t.TotIVA = Tot.TotIVA;
    t.TotIVASP = Tot.TotIVASP;
    t.TotDoc = Tot.TotDoc;
    if (RitenutaApplicata()) {
        if (CollProf != 0) t.CollProf = CollProf;
        t.CliFor = CliFor;
        t.FlRitenuta = true;
        t.Tributo = Tributo;
        t.Ritenuta = Tot.PercRitenuta;
        t.CassaPrevidenza = Tot.PercCassaPrevidenza;
        t.INPS = Tot.PercINPS;
        t.TotNS = Tot.TotNS;
        t.TotCassa = Tot.ImpCassaPrevidenza;
        t.TotINPS = Tot.ImpINPS;
        t.TotINPSEnte = Tot.ImpINPSEnte;
        t.TotSpese = Tot.ImpSpese;
        t.TotSpeseAnalitiche = Tot.SpeseAnalitiche;
        t.TotImpRA = Tot.TotImpRA;
        t.TotRA = Tot.TotRA;
        // The two additional amounts are stored only with FlAddiz, even if they were computed.
        if (FlAddiz) {
            t.TotAddReg = Tot.TotAddReg;
            t.TotAddCom = Tot.TotAddCom;
        }
        if (eData(DataPagRA)) t.DataPagRA = dataDaTesto(DataPagRA);
        if (eData(DataVerRA)) t.DataVerRA = dataDaTesto(DataVerRA);
    }
}

// Builds the whole entry in memory and writes nothing to the database. The steps depend on each
// other: the item number comes first, the commitment rows fill the two nets, and the party, cash
// and due-date rows are then made from those nets.
bool DocumentoPNFatt::CostruisciPN(claPN& pn, const ControlliSalva& k) {
    // Reset on each attempt, so that merges or resolutions from a save that failed are not written
    // by the next one.
    Scritture = ScrittureSalva();
    Costruzione b(pn, k);
    b.anno = Globale::Run().AnnoCorrente;
    b.dataReg = dataDaTesto(DataReg);
    b.righe = ImpAcc.topRows();
    b.movImpAcc = causale.FlMovComp || causale.FlMovRes;
    b.etichettaOrdine = Globale::Ente().FlSemplMR ? u"Singolo"_s : u"Multiplo"_s;
    // The switches are the ones the checks read, so the entry is built on the same settings the
    // user confirmed.
    interruttori_ = Interruttori{k.T2000, k.OI};
    const auto letti = qScopeGuard([this] { interruttori_.reset(); });
    try {
        // Goes before all the rows: the due dates written later carry the item number chosen here.
        ScrittureDaRighe(b.righe);
        TestataPN(pn.Testa());
        if (b.movImpAcc)
            for (GridRow r : b.righe) RigaImpAccPN(b, r);
        {
            claCliFor cf;
            // With no party, or one not found, the payment terms stay empty.
            if (CliFor != 0 && cf.Cerca(CliFor, &cn()) == claCliFor::EsitoCerca::Trovato)
                b.codPag = cf.CodPag;
        }
        const QString fcfParte = FlagCFConto.trimmed();
        // Due dates are written only if the year keeps open items and the party's account is a
        // customer or supplier one.
        b.scadenze = Globale::Esercizio().GestEC && (fcfParte == u"C" || fcfParte == u"F");
        if (!RighePartePN(b)) return false;
        RigheOrdiniPN(b);
        RigheIvaPN(b);
        GirocontoCassaPN(b);
        // Clearing items belong to competence movements only. They come after the loop over the
        // detail because they use the PdGKey column that LegameImpAccPN fills.
        if (causale.FlMovComp)
            for (const GridRow& r : b.righe)
                if (!PartitaPdGPN(b, r)) return false;
    } catch (const std::exception& e) {
        // Errors thrown by any step, such as a failed account look-up in RigaContoPN, are reported
        // here and end the save before a transaction is opened.
        Errori::Confine(e, u"Salva"_s);
        return false;
    }
    return true;
}

// The treasury data of an order row.
void DocumentoPNFatt::DatiTesoreriaPN(Costruzione& b, claPNRigaF& f) {
    // With both treasury switches off these fields keep their defaults.
    if (!(b.k.T2000 || b.k.OI)) return;
    f.CodBollo = CodBollo;
    f.CodSpese = CodSpese;
    // The provisional numbers collected for the entry win over the single one typed.
    f.Provvisorio = !ProvvisoriRaccolti.isEmpty() ? ProvvisoriRaccolti : NumProvvisorio;
}

// The payment kind of an order row and the treasury tags it brings.
void DocumentoPNFatt::TipoPagamentoPN(Costruzione& b, claPNRigaF& f, bool mandato, bool soloRiferimenti) {
    const ControlliSalva& k = b.k;
    const QString flagOI = FlagOI.trimmed();
    // A blank payment kind gives 0 here, and the next line then stops before any tag is added.
    f.TipPag = CodTipPag.trimmed().toInt();
    if (CodTipPag.trimmed().isEmpty()) return;
    // A payment order gets tags only with the OI switch on, while a receipt order can get its CCP
    // tag without it.
    if (mandato && !k.OI) return;
    if (flagOI == u"PP") f.TagOI += Globale::RigaTagOI(u"CCP"_s, TestoOI);
    if (!mandato) return;
    if (flagOI == u"DD") f.TagOI += Globale::RigaTagOI(u"DDX"_s, TestoOI);
    // A cash transfer stops here: it takes the reference tags but neither the creditor nor the
    // salary one.
    if (soloRiferimenti) return;
    if (CliForOI != 0) f.TagOI += Globale::RigaTagOI(u"CRE"_s, QString::number(CliForOI));
    if (flagOI == u"SE" && OIStipendio) f.TagOI += Globale::RigaTagOI(u"ICP"_s, u"SALA"_s);
}

// The order's note and value date.
void DocumentoPNFatt::NotaOrdinePN(claPNRigaF& f) {
    // The note is cut to its first 100 characters.
    if (!NotaOrdine.trimmed().isEmpty()) f.Note = NotaOrdine.left(100);
    // A value date that is missing or cannot be read leaves the order's own field alone.
    if (eData(DataVal)) f.DataVal = dataDaTesto(DataVal);
}

// A new financial link numbered after the last one.
claPNRigaF& DocumentoPNFatt::NuovoLegamePN(Costruzione& b) {
    // All the links of the entry are made here, which keeps their numbers consecutive. That number
    // is also the PdGKey and part of the label of a clearing item.
    claPNRigaF& f = nuovaVoce(b.pn.RigheF());
    f.Anno = b.anno;
    f.Riga = ++b.rigaF;
    return f;
}

// A row on an account of the party side, merged with one of the same account,
// party and sign; a merged row that comes to zero goes.
void DocumentoPNFatt::RigaContoPN(Costruzione& b, int m, int c, int p, const QString& s, const Amount& a) {
    claPN& pn = b.pn;
    const int anno = b.anno;
    claPdcEP conto;
    // Only a failed look-up throws, and CostruisciPN catches it.
    if (conto.Cerca(m, c, p, &cn()) == claPdcEP::EsitoCerca::Errore) throw std::runtime_error("claPdcEP");
    const QString fcf = conto.FlagCF.trimmed();
    // The party is stored only on customer and supplier accounts; other accounts get 0, and the
    // merge below compares that same value.
    const int cliFor = fcf == u"C" || fcf == u"F" ? CliFor : 0;
    // Opposite sides are not netted against each other: a debit and a credit on one account stay
    // two rows. Rows with FlMovFin are passed over because they belong to the liquidations and
    // carry a budget item.
    for (auto& x : pn.righe())
        if (x->Mastro == m && x->Conto == c && x->Partita == p && x->CliFor == cliFor && x->Segno == s &&
            !x->FlMovFin) {
            x->Importo += a;
            // The deletion changes the collection being walked, so the loop must not go on after
            // it; the return just below ensures that.
            if (x->Importo.isZero()) pn.righe().Delete(x->ID());
            return;
        }
    claPNRiga& n = nuovaVoce(pn.righe());
    n.Anno = anno;
    // -1 marks a row of the entry being built, which has no number yet.
    n.NumReg = -1;
    n.Riga = ++b.riga;
    n.Mastro = m;
    n.Conto = c;
    n.Partita = p;
    n.CliFor = cliFor;
    n.Segno = s;
    n.Importo = a;
}

// The due dates of a party's open item, by its payment terms from the
// registration date; false when the terms cannot be computed.
bool DocumentoPNFatt::RateScadenzePN(Costruzione& b, int cliFor, const QString& codPag,
                                     const Amount& imponibile, const Amount& iva, int partita,
                                     const QString& segno) {
    claTabPag tp;
    // The terms are computed from the registration date as typed, with the taxable part and the
    // VAT passed separately. If they cannot be computed the whole building stops.
    if (tp.CalcolaRate(codPag, DataReg, imponibile, iva, &cn()) == claTabPag::EsitoCalcolo::Errore)
        return false;
    // Instalments are counted from 1 and each gives one due-date row, with the same item and side.
    // Terms that give no instalment add nothing and still succeed.
    for (int i = 1; i <= tp.Count(); ++i) {
        claPNRigaEC& e = nuovaVoce(b.pn.RigheEC());
        e.CliFor = cliFor;
        e.Anno = b.anno;
        e.Partita = partita;
        e.Riga = ++b.rigaEC;
        e.DataSca = tp.Item(i).Scadenza;
        e.Importo = tp.Item(i).Importo;
        e.Segno = segno;
        e.CodPag = codPag;
    }
    return true;
}

// A row on the cash account of the order (0) or of the transfer's other side (1).
void DocumentoPNFatt::RigaCassaPN(Costruzione& b, int i, const QString& s, const Amount& a) {
    const int anno = b.anno;
    claPN& pn = b.pn;
    // Each call adds a new row with no merging, so the debit and the credit that RigheOrdiniPN may
    // write on one cash account remain separate.
    claPNRiga& n = nuovaVoce(pn.righe());
    n.Anno = anno;
    n.NumReg = -1;
    n.Riga = ++b.riga;
    n.Mastro = MastroEP[i];
    n.Conto = ContoEP[i];
    n.Partita = PartitaEP[i];
    n.Segno = s;
    n.Importo = a;
}

// A commitment (assessment) row: its liquidation (registration), the resolution
// of an existing document and its order row.
void DocumentoPNFatt::RigaImpAccPN(Costruzione& b, GridRow r) {
    const ControlliSalva& k = b.k;
    const bool impegno = testo(r, u"TipoImpAcc"_s) == u"I";
    const bool nuovo = flag(r.value(u"Nuovo"_s));
    const Amount liq = importo(r, u"DaLiquidareRegistrare"_s);
    // A row of zero amount gets a liquidation only if it is a commitment on a residue and the user
    // agreed to register the document without commitments.
    const bool qualifica =
        !liq.isZero() || (flag(r.value(u"FlResiduo"_s)) && impegno && k.RegFatSenzaImpegni);
    if (qualifica) LiquidazionePN(b, r);
    // B: the resolution of an existing document, written with the entry.
    if (!nuovo) {
        // For an existing document the resolution is queued and written by Salva in the
        // transaction. A new document carries its own in the link.
        const QString delibera = testo(r, u"Delibera"_s);
        if (!delibera.isEmpty())
            (impegno ? Scritture.DelibereImpegni : Scritture.DelibereAccertamenti)
                << std::pair(intero(r.value(u"ImpAcc"_s)), delibera);
    }
    // Runs even when nothing is liquidated now, as when an amount liquidated by an earlier entry
    // is only being paid. Coming after the liquidation, the order's link has the higher number.
    RigaOrdinePN(b, r);
}

// The account row of a liquidation (registration), merged with one alike, its
// cost-centre shares and its financial link.
void DocumentoPNFatt::LiquidazionePN(Costruzione& b, GridRow r) {
    claPN& pn = b.pn;
    const int anno = b.anno;
    const bool impegno = testo(r, u"TipoImpAcc"_s) == u"I";
    const Amount liq = importo(r, u"DaLiquidareRegistrare"_s);
    // Raised even if the row is then merged into an earlier one, so the numbers can skip: if the
    // second of three rows is merged, the account rows are 1 and 3.
    ++b.riga;
    auto [s, a] = latoEImporto(impegno, liq);
    // Commitments add and assessments subtract, each with its own sign: 100 and 20 give 80, which
    // RighePartePN then posts to the party on the opposite side.
    b.netto += impegno ? liq : -liq;
    const QString codIVA = testo(r, u"CodIVA"_s);
    const bool varRes = causale.FlMovRes && flag(r.value(u"VarRes"_s));
    const QString tipo = testo(r, u"Tipo"_s);
    const int tit = intero(r.value(u"Titolo"_s)), cat = intero(r.value(u"Categoria"_s)),
              cap = intero(r.value(u"Capitolo"_s)), voce = intero(r.value(u"Voce"_s));
    const int m = intero(r.value(u"Mastro"_s)), c = intero(r.value(u"Conto"_s)),
              p = intero(r.value(u"Partita"_s));
    claPNRiga* trovata = nullptr;
    // Two rows merge only when account, CodSep, side, VAT code, residue flag and budget item all
    // agree. Leaving one of them out would add up amounts that the journal keeps apart.
    for (auto& x : pn.righe())
        if (x->Mastro == m && x->Conto == c && x->Partita == p && x->CodSep == codSep(r) && x->Segno == s &&
            x->CodIVA == codIVA && x->FlVarRes == varRes && x->Tipo == tipo && x->Titolo == tit &&
            x->Categoria == cat && x->Capitolo == cap && x->Voce == voce && x->FlMovFin) {
            trovata = x.get();
            break;
        }
    if (trovata) {
        // Both amounts are without sign and on the same side, so a plain sum is right.
        trovata->Importo += a;
    } else {
        claPNRiga& n = nuovaVoce(pn.righe());
        n.Anno = anno;
        n.NumReg = -1;
        n.Riga = b.riga;
        n.Mastro = m;
        n.Conto = c;
        n.Partita = p;
        n.CodSep = codSep(r);
        n.Importo = a;
        n.Segno = s;
        n.CodIVA = codIVA;
        n.FlMovFin = true;
        n.FlVarRes = varRes;
        n.Tipo = tipo;
        n.Titolo = tit;
        n.Categoria = cat;
        n.Capitolo = cap;
        n.Voce = voce;
    }
    // The shares and the link are made for a merged row too: several detail rows may share one
    // account row, but each keeps its own link.
    QuoteCdCPN(b, r, m, c, p, s);
    LegameImpAccPN(b, r);
}

// The cost-centre shares of a liquidation's account row, merged with the alike.
void DocumentoPNFatt::QuoteCdCPN(Costruzione& b, const GridRow& r, int m, int c, int p, const QString& s) {
    claPN& pn = b.pn;
    const int anno = b.anno;
    const claEsercizio& es = Globale::Esercizio();
    if (es.GestCdC && flag(r.value(u"FlMovCdC"_s))) {
        // A dimension the year does not manage becomes 0, so that it cannot keep two otherwise
        // equal shares apart.
        const int cdr = es.GestCdR ? intero(r.value(u"CodCdR"_s)) : 0;
        const int upb = es.GestUPB ? intero(r.value(u"CodUPB"_s)) : 0;
        for (const GridRow& f : r.children(1)) {
            const int c1 = intero(f.value(u"CodCdC1"_s)), c2 = intero(f.value(u"CodCdC2"_s)),
                      c3 = intero(f.value(u"CodCdC3"_s));
            // The side comes from the account row, so the share is stored without sign: a share of
            // -60 under a reversed commitment becomes 60 on side A.
            const Amount imp = importo(f, u"Importo"_s).abs();
            claPNRigaCdC* uguale = nullptr;
            // The merge covers the shares of the whole entry, not just those of this row.
            for (auto& x : pn.RigheCdC())
                if (x->Mastro == m && x->Conto == c && x->Partita == p && x->CodCdR == cdr &&
                    x->CodUPB == upb && x->CodCdC1 == c1 && x->CodCdC2 == c2 && x->CodCdC3 == c3 &&
                    x->Segno == s) {
                    uguale = x.get();
                    break;
                }
            if (uguale) {
                uguale->Importo += imp;
                continue;
            }
            claPNRigaCdC& n = nuovaVoce(pn.RigheCdC());
            n.Anno = anno;
            n.Riga = ++b.rigaCdC;
            n.Mastro = m;
            n.Conto = c;
            n.Partita = p;
            n.CodCdR = cdr;
            n.CodUPB = upb;
            n.CodCdC1 = c1;
            n.CodCdC2 = c2;
            n.CodCdC3 = c3;
            n.Segno = s;
            n.Importo = imp;
        }
    }
}

// The financial link of a liquidation (registration): a new document's request
// or the existing one's number.
void DocumentoPNFatt::LegameImpAccPN(Costruzione& b, GridRow r) {
    const int anno = b.anno;
    const QDate& dataReg = b.dataReg;
    const claEsercizio& es = Globale::Esercizio();
    auto nuovaF = [&]() -> claPNRigaF& { return NuovoLegamePN(b); };
    const bool impegno = testo(r, u"TipoImpAcc"_s) == u"I";
    const bool nuovo = flag(r.value(u"Nuovo"_s));
    const Amount liq = importo(r, u"DaLiquidareRegistrare"_s);
    const QString tipo = testo(r, u"Tipo"_s);
    const int tit = intero(r.value(u"Titolo"_s)), cat = intero(r.value(u"Categoria"_s)),
              cap = intero(r.value(u"Capitolo"_s)), voce = intero(r.value(u"Voce"_s));
    claPNRigaF& f = nuovaF();
    if (es.GestCdR) f.CodCdR = intero(r.value(u"CodCdR"_s));
    if (es.GestUPB) f.CodUPB = intero(r.value(u"CodUPB"_s));
    // The link keeps the sign, unlike the account row: a reversal of 50 is -50 here and 50 on the
    // opposite side there.
    f.Importo = liq;
    f.CliFor = CliFor;
    f.MastroCF = MastroCF;
    f.ContoCF = ContoCF;
    f.PartitaCF = PartitaCF;
    f.Tipo = tipo;
    f.Titolo = tit;
    f.Categoria = cat;
    f.Capitolo = cap;
    f.Voce = voce;
    (impegno ? f.Impegno.Anno : f.Accertamento.Anno) = anno;
    // The invoice register concerns commitments only.
    if (impegno) f.FlRegFat = FlRegFat;
    // A new document is asked for by label and described in full, as it has no number yet. An
    // existing one is named by number and progressive, and none of its descriptive data is sent.
    if (nuovo) {
        (impegno ? f.Richiesta.NuovoI : f.Richiesta.NuovoA) =
            etichetta(r, impegno ? u"NuovoI"_s : u"NuovoA"_s);
        f.FlResiduo = causale.FlMovRes && flag(r.value(u"VarRes"_s));
        f.DataReg = dataReg;
        f.ImpegnatoAccertato = importo(r, u"ImpegnatoAccertato"_s);
        f.Descrizione = Descrizione;
        f.DescrizioneRiga = r.value(u"Descrizione"_s).toString();
        f.Delibera = r.value(u"Delibera"_s).toString();
        if (impegno) {
            f.CIG = r.value(u"CIG"_s).toString();
            f.IdCIG = intero(r.value(u"IdCIG"_s));
            f.CUP = r.value(u"CUP"_s).toString();
        } else if (eData(DataSca)) {
            f.DataSca = dataDaTesto(DataSca);
        }
    } else if (impegno) {
        f.Impegno.Numero = intero(r.value(u"ImpAcc"_s));
        f.Impegno.Progressivo = intero(r.value(u"Progressivo"_s));
    } else {
        f.Accertamento.Numero = intero(r.value(u"ImpAcc"_s));
        f.Accertamento.Progressivo = intero(r.value(u"Progressivo"_s));
    }
    // The link's number becomes the key shared with the clearing item: it is written in the row,
    // and PartitaPdGPN copies that column to its own link.
    if (flag(r.value(u"FlPdG"_s))) {
        f.PdGKey = f.Riga;
        scriviCella(r, u"PdGKey"_s, f.Riga);
    }
}

// The order row of a commitment (assessment) row with an amount to pay (collect).
void DocumentoPNFatt::RigaOrdinePN(Costruzione& b, GridRow r) {
    const ControlliSalva& k = b.k;
    const int anno = b.anno;
    const QDate& dataReg = b.dataReg;
    const QString& etichettaOrdine = b.etichettaOrdine;
    auto nuovaF = [&]() -> claPNRigaF& { return NuovoLegamePN(b); };
    auto datiTesoreria = [&](claPNRigaF& f) { DatiTesoreriaPN(b, f); };
    auto tipoPagamento = [&](claPNRigaF& f, bool mandato, bool soloRiferimenti) {
        TipoPagamentoPN(b, f, mandato, soloRiferimenti);
    };
    auto nota = [&](claPNRigaF& f) { NotaOrdinePN(f); };
    const bool impegno = testo(r, u"TipoImpAcc"_s) == u"I";
    const bool nuovo = flag(r.value(u"Nuovo"_s));
    const Amount liq = importo(r, u"DaLiquidareRegistrare"_s);
    const Amount pag = importo(r, u"DaPagareRiscuotere"_s);
    // Nothing to pay or collect means no order; the liquidation made before stands by itself.
    if (pag.isZero()) return;
    bool mandato;
    // With both orders a commitment goes to the payment order and an assessment to the receipt
    // order, or the other way round after a swap: a commitment with InvertiOrdini gives true !=
    // true, hence a receipt order. With one order in the causal, both kinds of row go to it.
    if (causale.FlMandato && causale.FlReversale)
        mandato = impegno != k.InvertiOrdini;
    else if (causale.FlMandato)
        mandato = true;
    else if (causale.FlReversale)
        mandato = false;
    else
        return;
    claPNRigaF& o = nuovaF();
    o.Importo = pag;
    if (mandato) {
        o.Mandato.Anno = anno;
        o.Mandato.Serie = Serie[0];
        // A blank order number gives 0.
        o.Mandato.Numero = int(numero(NumMR[0]));
        o.Richiesta.NuovoM = etichettaOrdine;
        // Only when the causal makes both orders does the payment order also name the receipt
        // order, by the label the latter is requested with.
        if (causale.FlMandato && causale.FlReversale) o.Richiesta.RevMR = etichettaOrdine;
    } else {
        o.Reversale.Anno = anno;
        o.Reversale.Serie = Serie[0];
        // The receipt number is in the second field when there is a payment order too, in the
        // first when it is alone. The series is the first one in both cases.
        o.Reversale.Numero = int(numero(causale.FlMandato ? NumMR[1] : NumMR[0]));
        o.Richiesta.NuovoR = etichettaOrdine;
    }
    o.DataReg = dataReg;
    o.Descrizione = Descrizione;
    o.CliFor = CliFor;
    o.MastroCF = MastroCF;
    o.ContoCF = ContoCF;
    o.PartitaCF = PartitaCF;
    datiTesoreria(o);
    tipoPagamento(o, mandato, false);
    nota(o);
    o.Mastro = MastroEP[0];
    o.Conto = ContoEP[0];
    o.Partita = PartitaEP[0];
    if (nuovo) {
        if (impegno) {
            // The same label LegameImpAccPN gave to the new commitment, which is how the order
            // names a document without a number.
            o.Richiesta.ImpMR = etichetta(r, u"NuovoI"_s);
            o.Impegno.Anno = anno;
        } else {
            o.Richiesta.AccMR = etichetta(r, u"NuovoA"_s);
            o.Accertamento.Anno = anno;
        }
    } else if (impegno) {
        o.Impegno.Anno = anno;
        o.Impegno.Numero = intero(r.value(u"ImpAcc"_s));
        o.Impegno.Progressivo = intero(r.value(u"Progressivo"_s));
    } else {
        o.Accertamento.Anno = anno;
        o.Accertamento.Numero = intero(r.value(u"ImpAcc"_s));
        o.Accertamento.Progressivo = intero(r.value(u"Progressivo"_s));
        o.Travaso = r.value(u"Travaso"_s).toString();
    }
    // Kept apart from b.netto, because the amount paid now may differ from the amount liquidated.
    b.nettoOrdini += impegno ? pag : -pag;
    const int numRegPN = intero(r.value(u"NumRegPN"_s));
    // Three cases: an amount liquidated in this same entry is marked with -1, one liquidated
    // earlier refers to that entry's year and number, and a row with neither gets no reference.
    if (numRegPN == 0 && !liq.isZero()) {
        o.NumRegPN = -1;
        o.ImportoSaldato = pag;
    } else if (numRegPN != 0) {
        o.AnnoPN = intero(r.value(u"AnnoPN"_s));
        o.NumRegPN = numRegPN;
        o.ImportoSaldato = pag;
    }
}

// The party's rows and the document's due dates.
bool DocumentoPNFatt::RighePartePN(Costruzione& b) {
    const QVector<GridRow>& righe = b.righe;
    const bool movImpAcc = b.movImpAcc;
    const QString& codPag = b.codPag;
    const bool scadenze = b.scadenze;
    auto rigaConto = [&](int m, int c, int p, const QString& s, const Amount& a) {
        RigaContoPN(b, m, c, p, s, a);
    };
    // A net of zero leaves nothing to post to the party, and so no due dates.
    if (movImpAcc && MovAnaEP && !b.netto.isZero()) {
        // The flagged rows go to their own counterparts and the main party takes what is left.
        // With commitments of 70 and 30, the second flagged, 30 is credited to its counterpart and
        // 70 to the main party.
        Amount resto = b.netto;
        for (const GridRow& r : righe) {
            const Amount liq = importo(r, u"DaLiquidareRegistrare"_s);
            if (!flag(r.value(u"FlCtpCF"_s)) || liq.isZero()) continue;
            resto -= liq;
            const bool impegno = testo(r, u"TipoImpAcc"_s) == u"I";
            // The flag is inverted to get the side opposite to the liquidation: a commitment of 30
            // is debited to the cost account and credited to the counterpart.
            auto [s, a] = latoEImporto(!impegno, liq);
            rigaConto(intero(r.value(u"CFMastro"_s)), intero(r.value(u"CFConto"_s)),
                      intero(r.value(u"CFPartita"_s)), s, a);
        }
        if (!resto.isZero())
            rigaConto(MastroCF, ContoCF, PartitaCF, resto.sign() > 0 ? u"A"_s : u"D"_s, resto.abs());
        if (scadenze) {
            const QString s = b.netto.sign() > 0 ? u"A"_s : u"D"_s;
            const Amount a = b.netto.abs();
            // The due dates cover the whole net, whichever counterparts it was split among, and
            // are for the document's party. A net of 122 with 22 of VAT is passed as 100 and 22.
            if (!RateScadenzePN(b, CliFor, codPag, a - Tot.TotIVA, Tot.TotIVA, Scritture.Partita, s))
                return false;
        }
    }
    return true;
}

// The orders' account rows.
void DocumentoPNFatt::RigheOrdiniPN(Costruzione& b) {
    claPN& pn = b.pn;
    const ControlliSalva& k = b.k;
    const int anno = b.anno;
    const QDate& dataReg = b.dataReg;
    const QVector<GridRow>& righe = b.righe;
    const bool movImpAcc = b.movImpAcc;
    const bool scadenze = b.scadenze;
    auto rigaConto = [&](int m, int c, int p, const QString& s, const Amount& a) {
        RigaContoPN(b, m, c, p, s, a);
    };
    auto rigaCassa = [&](int i, const QString& s, const Amount& a) { RigaCassaPN(b, i, s, a); };
    // A zero net still gives cash rows when the user accepted a zero order, or when payment and
    // receipt are made together and may cancel out.
    if (movImpAcc &&
        (!b.nettoOrdini.isZero() || k.OrdineZero || (causale.FlMandato && causale.FlReversale))) {
        // With RegDA the receipt and the payment are shown in full, one on each side of the cash
        // account; otherwise only their net is posted.
        if (RegDA && causale.FlMandato && causale.FlReversale) {
            rigaCassa(0, u"D"_s, Tot.SaldoBis);
            rigaCassa(0, u"A"_s, Tot.SaldoCassa);
        } else if (causale.FlMandato) {
            rigaCassa(0, u"A"_s, b.nettoOrdini);
        } else if (causale.FlReversale) {
            // Collections make the net negative, so the sign is turned: assessments of 50 give a
            // net of -50 and a debit of 50 on the cash account.
            rigaCassa(0, u"D"_s, -b.nettoOrdini);
        }
        if (MovAnaEP && (!b.nettoOrdini.isZero() || k.ContropartiteRighe)) {
            Amount resto = b.nettoOrdini;
            for (const GridRow& r : righe) {
                const Amount pag = importo(r, u"DaPagareRiscuotere"_s);
                if (!flag(r.value(u"FlCtpCF"_s)) || pag.isZero()) continue;
                const bool impegno = testo(r, u"TipoImpAcc"_s) == u"I";
                if ((causale.FlReversale && !impegno) || (causale.FlMandato && impegno))
                    resto -= pag;
                else
                    resto += pag;
                // The side is the opposite of the one used in RighePartePN: paying a commitment of
                // 30 debits its counterpart, which closes the credit opened by the liquidation.
                auto [s, a] = latoEImporto(impegno, pag);
                rigaConto(intero(r.value(u"CFMastro"_s)), intero(r.value(u"CFConto"_s)),
                          intero(r.value(u"CFPartita"_s)), s, a);
            }
            QString s = causale.FlMandato ? u"D"_s : u"A"_s;
            if (resto.sign() < 0 && k.ContropartiteRighe) {
                resto = -resto;
                s = inverso(s);
            }
            if (!resto.isZero()) rigaConto(MastroCF, ContoCF, PartitaCF, s, resto.abs());
            if (scadenze) {
                claPNRigaEC* uguale = nullptr;
                // A due-date row of the same party, item and side takes the amount; otherwise a
                // new one is added.
                for (auto& x : pn.RigheEC())
                    if (x->CliFor == CliFor && x->Partita == Scritture.Partita && x->Segno == s) {
                        uguale = x.get();
                        break;
                    }
                if (uguale) {
                    uguale->Importo += b.nettoOrdini;
                } else {
                    claPNRigaEC& e = nuovaVoce(pn.RigheEC());
                    e.CliFor = CliFor;
                    e.Anno = anno;
                    e.Partita = Scritture.Partita;
                    e.Riga = ++b.rigaEC;
                    // The settlement falls due on the registration date; the payment terms apply
                    // only to the document's own instalments.
                    e.DataSca = dataReg;
                    e.Importo = b.nettoOrdini;
                    e.Segno = s;
                }
            }
        }
    }
}

// The VAT rows.
void DocumentoPNFatt::RigheIvaPN(Costruzione& b) {
    claPN& pn = b.pn;
    const int anno = b.anno;
    if (FlIVA)
        for (const TotaleCodiceIVA& c : CodiciIVA) {
            // The codes are filled from the start, so the first blank one ends the list and
            // anything after it is not written.
            if (c.CodIVA.trimmed().isEmpty()) break;
            claPNRigaIVA& v = nuovaVoce(pn.RigheIVA());
            v.Anno = anno;
            v.CodIVA = c.CodIVA;
            v.Aliquota = c.Aliquota;
            v.Imponibile = c.Imponibile;
            v.Imposta = c.Imposta;
            v.ImpostaSP = c.ImpostaSP;
            v.Indetraibile = c.Indetraibile;
        }
}

// The cash transfer: the order on one cash account and the receipt on the other.
void DocumentoPNFatt::GirocontoCassaPN(Costruzione& b) {
    // Depends on the causal alone: a transfer needs no commitment rows.
    if (!causale.FlMovCassa) return;
    const Amount a = Tot.SaldoCassa;
    // Credit on the first account and debit on the second for the same amount, so the transfer
    // balances by itself. Each cash row comes with its own order.
    RigaCassaPN(b, 0, u"A"_s, a);
    OrdineGirocontoPN(b, 0, a);
    RigaCassaPN(b, 1, u"D"_s, a);
    OrdineGirocontoPN(b, 1, a);
}

// One order of the cash transfer: the payment order on the first cash account
// (0), the receipt order on the other (1).
void DocumentoPNFatt::OrdineGirocontoPN(Costruzione& b, int i, const Amount& a) {
    const bool mandato = i == 0;
    claPNRigaF& f = NuovoLegamePN(b);
    f.Importo = a;
    // One reference serves both kinds of order, so year, series and number are set once. Here the
    // series and the number both follow the account's position, which SerieRiepilogo relies on.
    auto& ordine = mandato ? f.Mandato : f.Reversale;
    ordine.Anno = b.anno;
    ordine.Serie = Serie[i];
    ordine.Numero = int(numero(NumMR[i]));
    (mandato ? f.Richiesta.NuovoM : f.Richiesta.NuovoR) = u"Singolo"_s;
    f.DataReg = b.dataReg;
    f.Descrizione = Descrizione;
    f.CliFor = CliFor;
    f.Mastro = MastroEP[i];
    f.Conto = ContoEP[i];
    f.Partita = PartitaEP[i];
    f.FlGiroConto = true;
    DatiTesoreriaPN(b, f);
    // The last argument keeps the creditor and salary tags out of a transfer.
    TipoPagamentoPN(b, f, mandato, true);
    NotaOrdinePN(f);
}

// The clearing item of a row charged to the management plan: the financial
// rows, the opposite commitment (assessment) and the plan party's due dates.
bool DocumentoPNFatt::PartitaPdGPN(Costruzione& b, const GridRow& r) {
    claPN& pn = b.pn;
    const int anno = b.anno;
    const QDate& dataReg = b.dataReg;
    const claEsercizio& es = Globale::Esercizio();
    auto nuovaF = [&]() -> claPNRigaF& { return NuovoLegamePN(b); };
    const Amount liq = importo(r, u"DaLiquidareRegistrare"_s);
    // True means there is nothing to clear for this row, and the building goes on.
    if (liq.isZero() || !flag(r.value(u"FlPdG"_s))) return true;
    const bool impegno = testo(r, u"TipoImpAcc"_s) == u"I";
    // The inverted flag gives the side opposite to the row's own posting: a commitment of 100
    // becomes A 100 on the account of the plan's budget item.
    auto [s, a] = latoEImporto(!impegno, liq);
    claPdcF cap;
    if (cap.Cerca(testo(r, u"PdGTipo"_s), intero(r.value(u"PdGTitolo"_s)), intero(r.value(u"PdGCategoria"_s)),
                  intero(r.value(u"PdGCapitolo"_s)), intero(r.value(u"PdGVoce"_s)),
                  &cn()) == claPdcF::EsitoCerca::Errore)
        return false;
    claPNRiga& n = nuovaVoce(pn.righe());
    n.Anno = anno;
    n.NumReg = -1;
    n.Riga = ++b.riga;
    n.Mastro = cap.Mastro;
    n.Conto = cap.Conto;
    n.Partita = cap.Partita;
    n.Segno = s;
    n.Importo = a;
    n.FlMovFin = true;
    n.Tipo = cap.Tipo;
    n.Titolo = cap.Titolo;
    n.Categoria = cap.Categoria;
    n.Capitolo = cap.Capitolo;
    n.Voce = cap.Voce;
    claPNRigaF& f = nuovaF();
    if (es.GestCdR) f.CodCdR = intero(r.value(u"CodCdR"_s));
    if (es.GestUPB) f.CodUPB = intero(r.value(u"CodUPB"_s));
    f.Importo = liq;
    // The number of the link makes the label unique in the entry: link 5 asks for "NuovoPdG5", so
    // two clearing items do not share a document.
    const QString label = u"NuovoPdG"_s + QString::number(f.Riga);
    // The clearing document is of the opposite kind: a commitment calls for an assessment, an
    // assessment for a commitment.
    if (impegno) {
        f.Accertamento.Anno = anno;
        f.Richiesta.NuovoA = label;
    } else {
        f.Impegno.Anno = anno;
        f.Richiesta.NuovoI = label;
    }
    f.DataReg = dataReg;
    f.ImpegnatoAccertato = importo(r, u"ImpegnatoAccertato"_s);
    f.Descrizione = Descrizione;
    f.DescrizioneRiga = r.value(u"Descrizione"_s).toString();
    const int cliForPdG = intero(r.value(u"CliForPdG"_s));
    f.CliFor = cliForPdG;
    f.MastroCF = intero(r.value(u"PdGMastro"_s));
    f.ContoCF = intero(r.value(u"PdGConto"_s));
    f.PartitaCF = intero(r.value(u"PdGPartita"_s));
    f.Tipo = testo(r, u"PdGTipo"_s);
    f.Titolo = intero(r.value(u"PdGTitolo"_s));
    f.Categoria = intero(r.value(u"PdGCategoria"_s));
    f.Capitolo = intero(r.value(u"PdGCapitolo"_s));
    f.Voce = intero(r.value(u"PdGVoce"_s));
    // The same key as on the row's own link, so the two can be matched.
    f.PdGKey = intero(r.value(u"PdGKey"_s));
    // The second account row takes the other side for the same amount: A 100 on the budget item's
    // account and D 100 on the plan party's account leave the entry balanced.
    const QString s2 = inverso(s);
    claPNRiga& g = nuovaVoce(pn.righe());
    g.Anno = anno;
    g.NumReg = -1;
    g.Riga = ++b.riga;
    g.Mastro = f.MastroCF;
    g.Conto = f.ContoCF;
    g.Partita = f.PartitaCF;
    g.CliFor = cliForPdG;
    g.Segno = s2;
    g.Importo = a;
    if (es.GestEC && cliForPdG != 0) {
        claCliFor cf;
        (void)cf.Cerca(cliForPdG, &cn());
        // The whole amount is taken as taxable, with no VAT, and the item number is the month of
        // the registration: 3 for an entry of March.
        if (!RateScadenzePN(b, cliForPdG, cf.CodPag, a, Amount(), dataReg.month(), s2)) return false;
    }
    return true;
}

// --- the hand-over ---------------------------------------------------------------------------

DocumentoPNFatt::EsitoSalva DocumentoPNFatt::Salva(const std::function<void(claPN&)>& dopo) {
    // The questions, the building and the engine's preparation all come before the transaction, so
    // no lock waits for the user. Each of them can end the save with nothing written.
    const std::optional<ControlliSalva> k = ControllaSalva();
    if (!k) return EsitoSalva::NonSalvato;
    const int anno = Globale::Run().AnnoCorrente;
    claPN pn;
    if (!CostruisciPN(pn, *k)) return EsitoSalva::NonSalvato;
    QString msg;
    // The message is shown only if the engine gave one, but the log is called either way.
    if (pn.PreparaSalva(msg) == EsitoPN::Fallito) {
        if (!msg.isEmpty())
            Seams::prompt().message(u"Aggiornamento Prima Nota interrotto"_s + kCRLF + msg, Buttons::Ok,
                                    Icon::Critical);
        Globale::ScriviErrorLog(msg);
        return EsitoSalva::NonSalvato;
    }
    ScriviDebugPN(u"Salvataggio PN"_s);
    // Emptied before the writing starts. What is gathered meanwhile is shown only after the
    // commit, so it never speaks of an entry that was rolled back.
    MessaggiDopoSalva.clear();
    db::Connection& c = cn();
    EsitoPN esito = EsitoPN::Fallito;
    QString protocollo;
    try {
        // The transaction ends with this block: without the commit below, leaving it rolls
        // everything back, whether by an exception or by a refusal of the engine.
        db::Transaction tr(c);
        // All the items go into the one chosen by ScrittureDaRighe, which is the number the
        // entry's own due-date rows carry.
        for (const auto& [partita, annoEC] : Scritture.Unioni)
            PartiteAperte::UnisciPartita(CliFor, partita, Scritture.Partita, annoEC);
        // A refusal is turned into an exception, so that one resolution not written undoes the
        // merges as well.
        for (const auto& [numero, delibera] : Scritture.DelibereImpegni)
            if (claImpegno().SetDelibera(anno, numero, delibera) != TestaImpAcc::EsitoScrittura::Fatto)
                throw std::runtime_error("SetDelibera");
        for (const auto& [numero, delibera] : Scritture.DelibereAccertamenti)
            if (claAccertamento().SetDelibera(anno, numero, delibera) != TestaImpAcc::EsitoScrittura::Fatto)
                throw std::runtime_error("SetDelibera");
        for (const ControlliSalva::CodiciImpegno& ci : k->Codici) {
            // Only the codes agreed in CodiciImpegniSalva are written, each by itself.
            if (ci.scriviCIG) DocumentoImpAcc::ImpostaCIG(c, anno, ci.ImpAcc, ci.CIG, ci.IdCIG);
            if (ci.scriviCUP) DocumentoImpAcc::ImpostaCUP(c, anno, ci.ImpAcc, ci.CUP);
        }
        // The second run of the routine, now inside the transaction, on the list left by
        // ConfermaSalva.
        if (causale.FlMandato && !LiquidazioniRegFat.isEmpty()) (void)AggiornaLiquidazioniRegFat();
        claPNTesta& t = pn.Testa();
        if (Scritture.Protocollo) {
            // Taken inside the transaction: nobody else takes it before the entry is
            // stored, and a failed save gives it back.
            t.NumProt = int(claIvaReg(&c).ProssimoNumProt(anno, 0));
            // The text is kept on its own as well as in the message, so that it can be taken out
            // again if the save fails.
            protocollo = u"Inserito Protocollo n. "_s + QString::number(t.NumProt) + kCRLF;
            msg = protocollo;
        }
        esito = pn.Salva(msg, true);
        // Any outcome other than Fatto leaves the transaction uncommitted, and the rollback
        // happens before the error is shown below.
        if (esito == EsitoPN::Fatto) tr.commit();
    } catch (const std::exception& e) {
        esito = EsitoPN::Fallito;
        msg = QString::fromUtf8(e.what());
    }
    if (esito != EsitoPN::Fatto) {
        // The protocol number went back with the rollback, so the line announcing it is removed
        // before the user sees the message.
        if (!protocollo.isEmpty() && msg.startsWith(protocollo)) msg.remove(0, protocollo.size());
        if (!msg.isEmpty())
            Seams::prompt().message(u"Aggiornamento Prima Nota interrotto"_s + kCRLF + msg, Buttons::Ok,
                                    Icon::Critical);
        Globale::ScriviErrorLog(msg);
        return EsitoSalva::NonSalvato;
    }
    for (const QString& m : MessaggiDopoSalva) Seams::prompt().warning(m);
    MessaggioSalva = msg;
    Seams::prompt().info(u"Prima Nota aggiornata correttamente"_s);
    Globale::ScriviErrorLog(msg);
    // From here on the entry is stored, and the document can remember what concerns the next one,
    // such as the last registration date.
    flSoloNuovi = Scritture.SoloNuovi;
    if (const auto d = Date::parse(DataReg)) DataRegUltima = *d;
    if (dopo) {
        // The follow-up runs after the commit: if it throws, the error is reported but the entry
        // stays, and the outcome is still Salvato. Work that must succeed or fail with the entry
        // does not belong here.
        try {
            dopo(pn);
        } catch (const std::exception& e) {
            Errori::Confine(e, u"Salva"_s);
        }
    }
    return EsitoSalva::Salvato;
}
