// The cash tab of the journal entry, headless: payment ("M") and collection ("R")
// orders, existing or new, tied to the commitments and assessments they pay or
// collect; the row check, the duplicate and link checks, the pickers and the
// reactions of the band.

#include "body/claEnte.h"
#include "common/run/Anagrafiche.h"
#include "common/run/Errors.h"
#include "common/run/Ricerche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Valori.h"
#include "journal_window/CelleRipartizione.h"
#include "journal_window/FineRiga.h"
#include "journal_window/ImpAccPN.h"
#include "journal_window/SenzaEventi.h"
#include "orders/AccertamentoAlbo.h"

using namespace Qt::StringLiterals;

namespace {}  // namespace

// Reads the kind of document from the text in NumImpAcc: "15 (I)" and "Imp. (1)" give "I", "15
// (A)" and "Acc. (2)" give "A". The comparison is case-sensitive, and the commitment forms are
// tested first. A bare number such as "15" gives an empty string, which the caller takes as "kind
// not stated", not as an error.
QString DocumentoPN::TipoImpAccDaTesto(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.contains(u"(I)"_s) || t.startsWith(u"Imp"_s)) return u"I"_s;
    if (t.contains(u"(A)"_s) || t.startsWith(u"Acc"_s)) return u"A"_s;
    return {};
}

// --- reactions -----------------------------------------------------------------------------------

void DocumentoPN::cassaCellaCambiata(GridRow& r, const QString& colonna) {
    // The account shown by description is turned back into its three keys by searching the rows of
    // MR; the first row with the same text wins. An empty or unknown description clears Mastro,
    // Conto and Partita, so the row cannot keep the keys of the account chosen before and
    // ControllaRigaCassa reports the account as missing.
    if (colonna.compare(u"DesPdcEP"_s, Qt::CaseInsensitive) == 0) {
        const QString des = CellePN::testo(r, u"DesPdcEP"_s);
        GridRow conto;
        if (!des.isEmpty())
            for (GridRow c : MR.topRows())
                if (CellePN::testo(c, u"DesPdcEP"_s) == des) {
                    conto = c;
                    break;
                }
        for (const char16_t* k : {u"Mastro", u"Conto", u"Partita"})
            r.setValue(QString::fromUtf16(k),
                       conto.isValid() ? conto.value(QString::fromUtf16(k)) : QVariant());
    } else if (colonna.compare(u"FlNuovo"_s, Qt::CaseInsensitive) == 0) {
        if (CellePN::flag(r, u"FlNuovo"_s)) {
            r.setValue(u"Anno"_s, Globale::Run().AnnoCorrente);
            // A new order has no number yet. The placeholder text keeps NumReg from being empty,
            // which ControllaRigaCassa would refuse.
            r.setValue(u"NumReg"_s, u"Multiplo"_s);
            r.setValue(u"Progressivo"_s, QVariant());
            r.setValue(u"DataReg"_s, Testa.DataReg.isValid() ? QVariant(Testa.DataReg) : QVariant());
        } else {
            for (const char16_t* k : {u"Descrizione", u"DataReg", u"TipoImpAcc", u"NumReg"})
                r.setValue(QString::fromUtf16(k), QVariant());
        }
        // The list belongs to the column of the band, not to the single row, so it is rebuilt
        // whenever the row changes between new and existing; for an existing order it ends up
        // empty.
        CaricaValueListImpAcc(r);
    } else if (colonna.compare(u"NumImpAcc"_s, Qt::CaseInsensitive) == 0) {
        if (!CellePN::flag(r, u"FlNuovo"_s)) return;
        // An item of the list names its kind: "(I)", "(A)", or the label of a new
        // commitment or assessment of this entry ("Imp. (1)", "Acc. (2)").
        const QString tipo = TipoImpAccDaTesto(CellePN::testo(r, u"NumImpAcc"_s));
        // The kind is written before the link is tried, because CollegaImpAccCassa reads
        // TipoImpAcc to choose which band to search. Text that names no kind leaves the one
        // already in the row.
        if (!tipo.isEmpty()) r.setValue(u"TipoImpAcc"_s, tipo);
        const bool collegato = !CellePN::testo(r, u"TipoImpAcc"_s).isEmpty();
        // FlNuovoIA marks the row as tied to a commitment or assessment of this same entry, and
        // ControllaCollegamentiCassa looks at no other rows. The result of the link is dropped
        // here: a missing item is reported when the row is stored.
        r.setValue(u"FlNuovoIA"_s, collegato);
        if (collegato) (void)CollegaImpAccCassa(r, CellePN::testo(r, u"NumImpAcc"_s));
    }
}

// The order matters. Duplicates are looked for first, then the links are refreshed, which can
// rewrite amounts in the rows, and the recalculation comes last so that it sees the refreshed
// values. A warning from either check ends the reaction before the recalculation.
void DocumentoPN::cassaRigaMemorizzata(GridRow& r) {
    if (ControllaDoppiCassa(r) == EsitoControllo::Segnalato) return;
    if (ControllaCollegamentiCassa() == EsitoControllo::Segnalato) return;
    CalcolaRipartitoCassa();
}

// --- links to the rows of tabs 5 and 6 -------------------------------------------------------------

void DocumentoPN::CaricaValueListImpAcc(GridRow riga) {
    GridValueList& v = RigheMR.valueList(u"NumImpAcc"_s);
    // Clearing comes before the test on the row, so an invalid row or an existing order leaves an
    // empty list instead of the items of the row visited before.
    v.clear();
    if (!riga.isValid() || !CellePN::flag(riga, u"FlNuovo"_s)) return;
    const std::pair<GridBuffer*, const char16_t*> bande[] = {{&RigheImp, u" (I)"}, {&RigheAcc, u" (A)"}};
    for (const auto& [banda, marca] : bande)
        for (GridRow r : banda->topRows()) {
            const QString numReg = CellePN::testo(r, u"NumReg"_s);
            if (numReg.isEmpty()) continue;
            // A numbered document gets its mark, so 15 from the commitments becomes "15 (I)" and
            // cannot be confused with assessment "15 (A)"; TipoImpAccDaTesto later reads the mark
            // back. Text without a positive number goes in unchanged.
            const QString voce = CellePN::numero(numReg) > 0 ? numReg + QString::fromUtf16(marca) : numReg;
            v.add(voce, voce);
        }
}

// Finds the row of RigheImp or RigheAcc that the text refers to and copies its current data into
// the cash row. The first match wins and gives Trovato. With no match the cash row is left
// untouched and the result is NonTrovato.
DocumentoPN::EsitoCollegamento DocumentoPN::CollegaImpAccCassa(GridRow riga, const QString& testo) {
    try {
        const QString tipo = CellePN::testo(riga, u"TipoImpAcc"_s);
        const QString t = testo.trimmed();
        const int n = CellePN::numero(t);
        // Each side says whether to search it, in which band, and which column holds its amount:
        // Liquidato for commitments, Registrato for assessments. The stored kind or the start of
        // the text is enough to select a side; if neither selects one, nothing is searched.
        const struct {
            bool cerca;
            GridBuffer& banda;
            QString importo;
        } lati[] = {{tipo == u"I" || t.startsWith(u"Imp"_s), RigheImp, u"Liquidato"_s},
                    {tipo == u"A" || t.startsWith(u"Acc"_s), RigheAcc, u"Registrato"_s}};
        for (const auto& l : lati) {
            if (!l.cerca) continue;
            for (GridRow r : l.banda.topRows()) {
                const QString numReg = CellePN::testo(r, u"NumReg"_s);
                const int nr = CellePN::numero(numReg);
                // A row matches on identical text or on the same number, so "15 (I)" finds the row
                // numbered 15. Zero is excluded because two different texts without a number would
                // otherwise both give 0 and be taken for the same document.
                if (numReg != t && (nr == 0 || nr != n)) continue;
                const QVariant importo = QVariant(CellePN::importo(r, l.importo));
                // Amount and available amount start out equal, so the comparison in
                // ControllaRigaCassa passes straight after a link. Both are written again at each
                // later refresh of the link.
                riga.setValue(u"Importo"_s, importo);
                riga.setValue(u"Disponibile"_s, importo);
                const int cliFor = CellePN::intero(r, u"CliFor"_s);
                // The party is replaced, and its name looked up, only when the linked row has one
                // and it differs from the cash row's.
                if (cliFor != 0 && cliFor != CellePN::intero(riga, u"CliFor"_s)) {
                    riga.setValue(u"CliFor"_s, cliFor);
                    riga.setValue(u"DesCliFor"_s, RagSocCliFor(cliFor, cn_));
                }
                // A description already present in the cash row is kept; the linked one just fills
                // a gap.
                if (CellePN::testo(riga, u"Descrizione"_s).isEmpty())
                    riga.setValue(u"Descrizione"_s, CellePN::testo(r, u"Descrizione"_s));
                riga.setValue(u"Progressivo"_s, CellePN::intero(r, u"Progressivo"_s));
                return EsitoCollegamento::Trovato;
            }
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"CollegaImpAccCassa"_s);
    }
    return EsitoCollegamento::NonTrovato;
}

// Goes through the whole band, not just the row being stored, because a change in tabs 5 and 6 can
// affect rows stored earlier. It does not stop at the first broken link: each one gets its own
// warning, and a single one is enough to return Segnalato.
DocumentoPN::EsitoControllo DocumentoPN::ControllaCollegamentiCassa() {
    if (!flNuovo && !flModifica) return EsitoControllo::Nessuno;
    EsitoControllo esito = EsitoControllo::Nessuno;
    int posizione = 0;
    for (GridRow r : RigheMR.topRows()) {
        // Counted before the skips below, so the number in the warning is the row's place in the
        // band, starting from 1, and not its place among the linked rows.
        ++posizione;
        if (!CellePN::flag(r, u"FlNuovoIA"_s)) continue;
        const QString tipoMR = CellePN::testo(r, u"TipoMR"_s);
        if (tipoMR.isEmpty()) continue;
        // Must be read before the link is refreshed, since CollegaImpAccCassa writes to the row
        // and a stored row would then look like one still being edited.
        const bool memorizzata = !r.hasChanges();
        if (CollegaImpAccCassa(r, CellePN::testo(r, u"NumImpAcc"_s)) == EsitoCollegamento::NonTrovato) {
            Seams::prompt().warning(
                (tipoMR == u"M" ? u"La riga del Mandato n. "_s : u"La riga della Reversale n. "_s) +
                QString::number(posizione) + u" contiene informazioni inesistenti!"_s);
            esito = EsitoControllo::Segnalato;
        } else if (memorizzata && r.hasChanges()) {
            // A stored row refreshed from its link stays stored.
            SenzaEventi quiete(RigheMR);
            RigheMR.updateRow(r);
        }
    }
    return esito;
}

// --- checks ---------------------------------------------------------------------------------------------

DocumentoPN::EsitoRiga DocumentoPN::ControllaRigaCassa(GridRow riga) {
    // Outside insertion and editing the row is accepted unchecked. Otherwise the errors are
    // gathered into one text, so the user sees them together in a single warning.
    if (!flNuovo && !flModifica) return EsitoRiga::Accettata;
    QString errori;
    if (CellePN::intero(riga, u"Mastro"_s) == 0 || CellePN::intero(riga, u"Conto"_s) == 0 ||
        CellePN::intero(riga, u"Partita"_s) == 0)
        errori += u"Manca il conto cassa"_s + kCRLF;
    if (CellePN::importo(riga, u"Importo"_s).isZero()) errori += u"Manca l'importo"_s + kCRLF;
    errori += Globale::ControllaData(CellePN::data(riga, u"DataReg"_s), u"La data del documento"_s,
                                     Globale::Run().AnnoCorrente, {}, CellePN::data(Testa.DataReg));
    if (CellePN::intero(riga, u"CliFor"_s) == 0) errori += u"Manca l'anagrafica"_s + kCRLF;
    if (CellePN::testo(riga, u"TipoMR"_s).isEmpty()) errori += u"Manca il Tipo (M/R)"_s + kCRLF;
    if (CellePN::vuota(riga, u"Serie"_s)) errori += u"Manca la serie"_s + kCRLF;
    if (CellePN::testo(riga, u"NumReg"_s).isEmpty()) errori += u"Manca il numero"_s + kCRLF;
    // These checks concern new orders, which draw on a commitment or assessment. With 100.00
    // available, an amount of 100.00 passes and 120.00 is refused.
    if (CellePN::flag(riga, u"FlNuovo"_s)) {
        if (CellePN::testo(riga, u"NumImpAcc"_s).isEmpty())
            errori += u"Manca il numero dell'Impegno/Accertamento"_s + kCRLF;
        if (CellePN::importo(riga, u"Disponibile"_s) < CellePN::importo(riga, u"Importo"_s))
            errori += u"L'importo è superiore all'importo disponibile"_s + kCRLF;
        if (CellePN::testo(riga, u"TipoImpAcc"_s).isEmpty())
            errori += u"Tipo documento non definito (Impegno/Accertamento)"_s;
    }
    if (errori.isEmpty()) return EsitoRiga::Accettata;
    Seams::prompt().warning(u"Attenzione, la riga contiene errori:"_s + kCRLF + errori);
    return EsitoRiga::Rifiutata;
}

// Compares the row with the others of the band. The other row decides the rule: a new order is
// compared by NumImpAcc and Progressivo, an existing one by type, series and number. So M, series
// 1, number 25 clashes with another M 1/25 but not with R 1/25.
DocumentoPN::EsitoControllo DocumentoPN::ControllaDoppiCassa(GridRow riga) {
    try {
        const QString numImpAcc = CellePN::testo(riga, u"NumImpAcc"_s);
        const bool conProgressivo = !CellePN::vuota(riga, u"Progressivo"_s);
        const int progressivo = CellePN::intero(riga, u"Progressivo"_s);
        const QString tipoMR = CellePN::testo(riga, u"TipoMR"_s);
        const int serie = CellePN::intero(riga, u"Serie"_s);
        const int numero = CellePN::numero(riga, u"NumReg"_s);
        for (GridRow r : RigheMR.topRows()) {
            // Compares identity, not content; without it the row would be found as a duplicate of
            // itself.
            if (r.data() == riga.data()) continue;
            if (CellePN::flag(r, u"FlNuovo"_s)) {
                // Both rows must have a Progressivo, so two rows where it is still empty are not
                // taken for duplicates.
                if (!numImpAcc.isEmpty() && conProgressivo && !CellePN::vuota(r, u"Progressivo"_s) &&
                    CellePN::testo(r, u"NumImpAcc"_s) == numImpAcc &&
                    CellePN::intero(r, u"Progressivo"_s) == progressivo) {
                    Seams::prompt().warning(
                        u"Non è possibile inserire lo stesso Impegno/Accertamento su più righe"_s);
                    // The callback is optional: when none is set, the warning and the result are
                    // the whole outcome.
                    if (AttivaRigaCassa) AttivaRigaCassa(riga);
                    return EsitoControllo::Segnalato;
                }
            } else if (numero != 0 && CellePN::testo(r, u"TipoMR"_s) == tipoMR &&
                       CellePN::intero(r, u"Serie"_s) == serie && CellePN::numero(r, u"NumReg"_s) == numero) {
                Seams::prompt().warning(
                    u"Non è possibile inserire lo stesso Mandato/Reversale su più righe"_s);
                if (AttivaRigaCassa) AttivaRigaCassa(riga);
                return EsitoControllo::Segnalato;
            }
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"ControllaDoppiCassa"_s);
    }
    return EsitoControllo::Nessuno;
}

// --- pickers --------------------------------------------------------------------------------------------

void DocumentoPN::ApriRicercaCassa(GridRow riga, const QString& colonna, const QString& digitato) {
    if (!riga.isValid()) return;
    const bool nuovo = CellePN::flag(riga, u"FlNuovo"_s);
    const QString tipoMR = CellePN::testo(riga, u"TipoMR"_s);
    // A null string means that nothing was passed and the cell's own text is used; an empty but
    // non-null string counts as typed text.
    const QString scritto = digitato.isNull() ? CellePN::testo(riga, colonna) : digitato.trimmed();
    if (colonna.compare(u"NumReg"_s, Qt::CaseInsensitive) == 0) {
        if (nuovo) return;
        if (tipoMR.isEmpty()) {
            Seams::prompt().warning(u"Occorre selezionare il tipo (Mandato/Reversale)!"_s);
            return;
        }
        QVariantMap a;
        for (const char16_t* k : {u"Mastro", u"Conto", u"Partita", u"CliFor", u"Serie"})
            a[QString::fromUtf16(k)] = CellePN::intero(riga, QString::fromUtf16(k));
        a[u"NumReg"_s] = CellePN::numero(scritto);
        a[u"FlGiroConto"_s] = Testa.Causale.trimmed() == u"GC";
        a[u"HelpTipo"_s] = tipoMR == u"M" ? u"Mandati"_s : u"Reversali"_s;
        const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, a);
        if (!s || s->value(u"NumReg"_s).toInt() == 0) return;
        // The chosen order must sit on an account present in MR. This is settled before the first
        // write, so a refused choice leaves the row as it was.
        GridRow conto;
        for (GridRow c : MR.topRows())
            if (CellePN::intero(c, u"Mastro"_s) == s->value(u"Mastro"_s).toInt() &&
                CellePN::intero(c, u"Conto"_s) == s->value(u"Conto"_s).toInt() &&
                CellePN::intero(c, u"Partita"_s) == s->value(u"Partita"_s).toInt()) {
                conto = c;
                break;
            }
        if (!conto.isValid()) {
            Seams::prompt().warning(
                u"Il Documento selezionato non è congruente con le partite contenute nella registrazione!"_s);
            return;
        }
        for (const char16_t* k : {u"Mastro", u"Conto", u"Partita", u"Anno", u"Serie", u"DataReg", u"CliFor",
                                  u"Descrizione", u"Importo"})
            riga.setValue(QString::fromUtf16(k), s->value(QString::fromUtf16(k)));
        riga.setValue(u"NumReg"_s, QString::number(s->value(u"NumReg"_s).toInt()));
        riga.setValue(u"DesPdcEP"_s, conto.value(u"DesPdcEP"_s));
        riga.setValue(u"DesCliFor"_s, RagSocCliFor(s->value(u"CliFor"_s).toInt(), cn_));
        riga.setValue(u"FlNuovo"_s, false);
    } else if (colonna.compare(u"NumImpAcc"_s, Qt::CaseInsensitive) == 0) {
        // The reverse of the NumReg case: this search serves new orders, and TipoMR decides
        // whether commitments (M) or assessments are offered.
        if (!nuovo || tipoMR.isEmpty()) return;
        const bool mandato = tipoMR == u"M";
        const QVariantMap a{{u"NumReg"_s, CellePN::numero(scritto)},
                            {u"CliFor"_s, CellePN::intero(riga, u"CliFor"_s)},
                            {u"DataMax"_s, CellePN::data(Testa.DataReg)},
                            {u"HelpTipo"_s, mandato ? u"ImpegniMR"_s : u"AccertamentiMR"_s}};
        const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, a);
        if (s && s->value(u"NumReg"_s).toInt() != 0) {
            if (!mandato && AccertamentoAlboRifiutato(s->value(u"Travaso"_s).toString().trimmed())) return;
            const QVariant residuo = QVariant(GridBuffer::amountOf(s->value(u"Residuo"_s)));
            riga.setValue(u"NumImpAcc"_s, QString::number(s->value(u"NumReg"_s).toInt()));
            riga.setValue(u"TipoImpAcc"_s, mandato ? u"I"_s : u"A"_s);
            riga.setValue(u"Progressivo"_s, s->value(u"Progressivo"_s).toInt());
            riga.setValue(u"CliFor"_s, s->value(u"CliFor"_s).toInt());
            riga.setValue(u"DesCliFor"_s, RagSocCliFor(s->value(u"CliFor"_s).toInt(), cn_));
            riga.setValue(u"Disponibile"_s, residuo);
            riga.setValue(u"Importo"_s, residuo);
            // The item comes from the search and not from tabs 5 and 6, so the flag is cleared;
            // otherwise ControllaCollegamentiCassa would look for it there.
            riga.setValue(u"FlNuovoIA"_s, false);
        } else if (CellePN::vuota(riga, u"Progressivo"_s)) {
            for (const char16_t* k : {u"NumImpAcc", u"CliFor", u"DesCliFor", u"Disponibile", u"Importo"})
                riga.setValue(QString::fromUtf16(k), QVariant());
        }
    } else if (colonna.compare(u"DesCliFor"_s, Qt::CaseInsensitive) == 0) {
        // The party can be picked by hand just while a new order has no actual number and no name
        // yet; a party already filled in is not replaced from here.
        if (!nuovo || CellePN::numero(CellePN::testo(riga, u"NumReg"_s)) != 0 ||
            !CellePN::testo(riga, u"DesCliFor"_s).isEmpty())
            return;
        const std::optional<QVariantMap> s = Anagrafiche::ScegliCliFor({{u"HelpTipo"_s, u"Help"_s}});
        if (!s || s->value(u"Codice"_s).toInt() == 0) return;
        riga.setValue(u"DesCliFor"_s, s->value(u"RagSocExt"_s));
        riga.setValue(u"CliFor"_s, s->value(u"Codice"_s).toInt());
    }
}
