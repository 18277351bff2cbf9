// The checks of a quick-entry detail row before it is stored, the partita di giro
// pair's checks, and what follows a stored row: the invoice-register question, the
// split-payment VAT, the cost-centre split and the totals.

#include "quick_entry/DocumentoPNFatt.h"
#include "quick_entry/ValoriRigaPN.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "budget/claGestFin.h"
#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "commitments/claImpRigheCdC.h"
#include "common/run/DoveSiImposta.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"
#include "quick_entry/FineRigaPN.h"

using namespace Qt::StringLiterals;

namespace {

using ValoriRigaPN::flag;
using ValoriRigaPN::importo;
using ValoriRigaPN::intero;
using ValoriRigaPN::testo;

// Key under which a row's error text is kept on its "Riga" cell; ErroriRiga reads it back.
const QString kMarcaErrori = u"Errori"_s;
// Key on a child row's "Importo" cell that makes ControllaRigaCdC refuse the first update.
const QString kMarcaNuovaRiga = u"NuovaRiga"_s;

// A stored date of a row (the stored form or as typed).
std::optional<QDate> dataRiga(const GridRow& r, const QString& k) {
    // Tried in order: a real date, the first ten characters as an ISO date ("2024-03-15T00:00:00"
    // is read as 15 March 2024), then the typed forms. With no date the callers treat the row as
    // not of the current year.
    const QVariant v = r.value(k);
    if (v.userType() == QMetaType::QDate)
        return v.toDate().isValid() ? std::optional(v.toDate()) : std::nullopt;
    const QString t = v.toString().trimmed();
    const QDate iso = QDate::fromString(t.left(10), Qt::ISODate);
    if (iso.isValid()) return iso;
    return Date::parse(t);
}

void aggiungi(QString& errori, const QString& riga) {
    errori += riga + kCRLF;
}

// A budget check's text: its lines as they come (they end in CR LF already).
void aggiungiTesto(QString& errori, const QString& t) {
    // An empty text must add nothing, not even a line end: the callers use e.isEmpty() to decide
    // whether a budget shortfall may be put as a question.
    if (t.isEmpty()) return;
    errori += t;
    if (!t.endsWith(u'\n')) errori += kCRLF;
}

// The two amounts are locked and freed together; si true makes them editable.
void modificabili(GridRow& r, bool si) {
    for (const char16_t* k : {u"ImpegnatoAccertato", u"DaLiquidareRegistrare"})
        r.setCellDisabled(QString::fromUtf16(k), !si);
}

}  // namespace

QString DocumentoPNFatt::ErroriRiga(const GridRow& r) {
    return r.mark(u"Riga"_s, kMarcaErrori).toString();
}

// An empty text takes the mark away and blanks the cell, so a corrected row loses its old errors
// by the same path that wrote them.
void DocumentoPNFatt::scriviErrori(GridRow& r, const QString& errori) {
    r.setMark(u"Riga"_s, kMarcaErrori, errori.isEmpty() ? QVariant() : QVariant(errori));
    if (r.hasCell(u"Errori"_s)) r.show(u"Errori"_s, errori);
    if (!errori.isEmpty() && r.hasCell(u"Errori"_s)) {
        // A top row's errors take a third line of their own, shown from then on.
        if (r.band() == 0 && ImpAcc.linesOf(0) == 2) {
            // The band gets its third line first, and only then is the column moved onto it. The
            // test for two lines keeps this to the first error.
            ImpAcc.setBandLines(0, 3);
            ImpAcc.setColumnLine(0, u"Errori"_s, 3);
        }
        ImpAcc.setColumnHidden(r.band(), u"Errori"_s, false);
    }
    // The row's own initialising handler runs again because the mark has changed since it last
    // ran.
    if (r.buffer() && r.buffer()->events().initializeRow) r.buffer()->events().initializeRow(r, true);
}

void DocumentoPNFatt::collegaControlli() {
    GridEvents& ev = ImpAcc.events();
    // There are three ways to refuse a row: an exception, shown to the user; annulla, which leaves
    // the row's recorded errors alone; and an error text, written on the row. Only the last
    // replaces the earlier errors.
    ev.beforeRowUpdate = [this](GridRow& r, bool& cancel) {
        bool annulla = false;
        QString errori;
        try {
            errori = r.band() == 0 ? ControllaRigaImpAcc(r, annulla) : ControllaRigaCdC(r, annulla);
        } catch (const std::exception& e) {
            Seams::prompt().message(u"Errore: "_s + QString::fromUtf8(e.what()), Buttons::Ok, Icon::Critical);
            cancel = true;
            return;
        }
        if (annulla) {
            cancel = true;
            return;
        }
        // Written even when empty, to clear what an earlier attempt left.
        scriviErrori(r, errori);
        cancel = !errori.isEmpty();
    };
    ev.afterRowUpdate = [this](GridRow& r) { DopoAggiornamentoRiga(r); };
    // Top rows are let in freely. A cost-centre row needs a parent with an amount to liquidate and
    // FlMovCdC set, in a year that manages cost centres.
    ev.beforeRowInsert = [](int band, GridRow& testa, bool& cancel) {
        if (band != 1) return;
        if (!testa.isValid() || importo(testa, u"DaLiquidareRegistrare"_s).isZero() ||
            !flag(testa.value(u"FlMovCdC"_s)) || !Globale::Esercizio().GestCdC) {
            Seams::prompt().warning(
                u"Attenzione, impossibile inserire il Centro di Costo sul dettaglio selezionato!"_s);
            cancel = true;
        }
    };
}

GridRow DocumentoPNFatt::NuovaRigaCdC(GridRow testa) {
    // Anything but a valid top row gives back an invalid row, so the result has to be tested
    // before use.
    if (!testa.isValid() || testa.band() != 0) return {};
    return ImpAcc.addRow(1, testa);
}

// --- a top row --------------------------------------------------------------------------------

QString DocumentoPNFatt::ControllaRigaImpAcc(GridRow& r, bool& annulla) {
    // Three results: a text refuses the row and is shown on it, annulla with an empty text refuses
    // it without recording errors, and an empty text alone accepts it. The order of the checks
    // counts, since the budget questions further down are asked only while no error has been
    // found.
    annulla = false;
    QString e;
    const claEnte& ente = Globale::Ente();
    const claEsercizio& es = Globale::Esercizio();
    const QString tipo = TipoRiga(r);
    const QString testoTipo = TestoTipo(tipo);
    const bool accertamento = testo(r, u"TipoImpAcc"_s) == u"A";
    const bool nuovo = flag(r.value(u"Nuovo"_s));
    const bool residuo = flag(r.value(u"FlResiduo"_s));
    const Amount impegnato = importo(r, u"ImpegnatoAccertato"_s);
    const Amount liquidato = importo(r, u"LiquidatoRegistrato"_s);
    const Amount daLiquidare = importo(r, u"DaLiquidareRegistrare"_s);
    const Amount pagato = importo(r, u"PagatoRiscosso"_s);
    const Amount daPagare = importo(r, u"DaPagareRiscuotere"_s);
    const QString contoTipo = testo(r, u"Tipo"_s);
    const int titolo = intero(r.value(u"Titolo"_s)), categoria = intero(r.value(u"Categoria"_s)),
              capitolo = intero(r.value(u"Capitolo"_s)), voce = intero(r.value(u"Voce"_s));
    const int cdr = intero(r.value(u"CodCdR"_s));
    const qint32 upb = intero(r.value(u"CodUPB"_s));

    // Nothing else is worth checking on a new row without amounts, so it leaves before any budget
    // look-up or question.
    if (nuovo && impegnato.isZero() && daLiquidare.isZero()) {
        aggiungi(e, u"importi errati"_s);
        return e;
    }
    if (tipo == u"I" || tipo == u"A" || !residuo) {
        if (impegnato < liquidato + daLiquidare)
            aggiungi(e, u"gli importi non sono coerenti con il totale Impegnato/Accertato. "_s);
    }
    // L and P are the liquidated and paid totals as they would be after this row. Below zero the
    // comparison turns round: L -100 with P -120 is an error. Otherwise P 120 over L 100 is one
    // only if the row also liquidates a positive amount.
    const Amount L = liquidato + daLiquidare, P = pagato + daPagare;
    if (L < Amount()) {
        if (P < L) aggiungi(e, u"gli importi non sono coerenti con il totale Liquidato/Registrato."_s);
    } else if (L < P && daLiquidare > Amount()) {
        aggiungi(e, u"gli importi non sono coerenti con il totale Liquidato/Registrato. "_s);
    }
    // Zero on either side means not chosen yet, and is not a mismatch.
    const int cliForRiga = intero(r.value(u"CliFor"_s));
    if (CliFor != 0 && cliForRiga != 0 && CliFor != cliForRiga)
        aggiungi(e, u"l'Anagrafica non corrisponde! "_s);
    if (contoTipo.isEmpty() || capitolo == 0) {
        aggiungi(e, u"conto finanziario non selezionato "_s);
        // On a row marked as a VAT row the user also gets the text telling where the purchase VAT
        // accounts are set.
        if (r.mark(u"Tipo"_s, kMarcaRigaIVA).toBool()) aggiungi(e, DoveSiImposta::ContiIvaAcquisti());
    }

    const auto dataR = dataRiga(r, u"DataReg"_s);
    const bool annoCorrente = dataR && dataR->year() == Globale::Run().AnnoCorrente;
    // The account is required of a new, non-residue row dated in the current year, and of any row
    // with something to liquidate, whatever its year.
    if ((nuovo && !residuo && annoCorrente) || !daLiquidare.isZero()) {
        if (intero(r.value(u"Partita"_s)) != 0) {
            if (es.GestSep) {
                claPdcEP ep;
                (void)ep.Cerca(intero(r.value(u"Mastro"_s)), intero(r.value(u"Conto"_s)),
                               intero(r.value(u"Partita"_s)), &cn());
                // Only accounts flagged C or R carry an activity. For the others the cell is
                // locked and emptied, so that a choice made under a previous account isn't stored.
                if (ep.Flag != u"C" && ep.Flag != u"R") {
                    r.setCellDisabled(u"CodSep"_s, true);
                    r.setValue(u"CodSep"_s, QVariant());
                } else if (intero(r.value(u"CodSep"_s)) == 0) {
                    aggiungi(e, u"attività non selezionata "_s);
                }
            }
        } else {
            aggiungi(e, u"conto economico/patrimoniale non selezionato "_s);
        }
    }
    if (!accertamento && nuovo && ente.FlDelibera && testo(r, u"Delibera"_s).isEmpty())
        aggiungi(e, u"delibera non inserita "_s);
    // E goes with an accertamento and U with anything else; an empty type has already been
    // reported above.
    if ((contoTipo == u"E" && !accertamento) || (contoTipo == u"U" && accertamento))
        aggiungi(e, u"conto finanziario non coerente con il tipo "_s + testoTipo + u" "_s);
    if (es.GestCdR && cdr == 0) {
        aggiungi(e, u"manca il Centro di Responsabilità "_s);
        // The cell is emptied so that it doesn't keep a zero code.
        r.setValue(u"CodCdR"_s, QVariant());
    }
    if (es.GestUPB && upb == 0) {
        aggiungi(e, u"manca l'Unità Previsionale di Base "_s);
        r.setValue(u"CodUPB"_s, QVariant());
    }
    const bool senzaNumero = intero(r.value(u"ImpAcc"_s)) == 0;
    if (nuovo) {
        if ((liquidato + daLiquidare).isZero())
            aggiungi(e, u"specificare l'importo da Liquidare/Registrare "_s);
        // The availability check concerns new, non-residue rows. An empty answer means the budget
        // allows the amount, any other text is the objection to show.
        if (!residuo) {
            claGestFin g;
            const QString t = g.ControllaPrevImpAcc(impegnato, contoTipo, titolo, categoria, capitolo, voce,
                                                    DataReg, cdr, upb, Amount());
            // On an E account the objection may be overridden, but only if the row has no other
            // error; otherwise it joins the list without a question. Answering no cancels the
            // update and records nothing on the row.
            if (contoTipo == u"E" && e.isEmpty() && !t.isEmpty()) {
                if (!Seams::prompt().yes(t + u"Confermi?"_s)) {
                    annulla = true;
                    return {};
                }
            } else {
                aggiungiTesto(e, t);
            }
        }
        if (flag(r.value(u"VarRes"_s)) && senzaNumero)
            aggiungi(e, u"manca la selezione dell'"_s + testoTipo + u" su cui inserire la variazione "_s);
    } else if (senzaNumero) {
        aggiungi(e, u"manca la selezione dell'"_s + testoTipo + u" "_s);
    }
    // The cash budget is checked for new and existing rows alike, as long as there is something to
    // pay or collect.
    if (ente.FlPrevCassa && !daPagare.isZero()) {
        claGestFin g;
        const QString t = g.ControllaPrevManRev(contoTipo, titolo, categoria, capitolo, voce, cdr, upb,
                                                daPagare, Amount(), DataReg);
        if (contoTipo == u"E" && e.isEmpty() && !t.isEmpty()) {
            // Unlike the question above, a no here turns the objection into the row's error.
            if (!Seams::prompt().yes(t + u"Confermi?"_s)) e = t;
        } else {
            aggiungiTesto(e, t);
        }
    }
    // It adds to the same text, so an error found so far also keeps the questions of the partita
    // di giro from being asked.
    if (flag(r.value(u"FlPdG"_s))) ControllaPartitaGiro(r, e);
    if (flag(r.value(u"VarRes"_s))) {
        // A residue variation goes to the body's account of losses or gains on residues.
        const bool perdita =
            (accertamento && impegnato < Amount()) || (!accertamento && impegnato > Amount());
        const bool guadagno =
            (!accertamento && impegnato < Amount()) || (accertamento && impegnato > Amount());
        // An account with any part at zero isn't set up on the body: the row then keeps the one it
        // has.
        auto conto = [&r](int m, int c, int p) {
            if (m == 0 || c == 0 || p == 0) return;
            r.setValue(u"Mastro"_s, m);
            r.setValue(u"Conto"_s, c);
            r.setValue(u"Partita"_s, p);
        };
        // An accertamento of -50 is a loss and takes the SP account; an impegno of -50 is a gain
        // and takes the SA one. With +50 the two are swapped, and a zero amount changes nothing.
        if (perdita) conto(ente.MastroSP, ente.ContoSP, ente.PartitaSP);
        if (guadagno) conto(ente.MastroSA, ente.ContoSA, ente.PartitaSA);
    }
    return e;
}

// Checks the other half of the pair, with the row's own amounts, CodCdR and CodUPB but the PdG
// account. Findings are added to the caller's text, and a failed look-up is logged and counts as
// not found, so the checks go on.
void DocumentoPNFatt::ControllaPartitaGiro(GridRow& r, QString& e) {
    const QString pdgTipo = testo(r, u"PdGTipo"_s);
    const int t = intero(r.value(u"PdGTitolo"_s)), c = intero(r.value(u"PdGCategoria"_s)),
              k = intero(r.value(u"PdGCapitolo"_s)), v = intero(r.value(u"PdGVoce"_s));
    const int cdr = intero(r.value(u"CodCdR"_s));
    const qint32 upb = intero(r.value(u"CodUPB"_s));
    claPdcF f;
    bool trovato = false;
    try {
        trovato = f.Cerca(pdgTipo, t, c, k, v, &cn()) == claPdcF::EsitoCerca::Trovato;
    } catch (const std::exception& ex) {
        Errori::Registra(ex, u"ControllaPartitaGiro"_s);
    }
    if (!trovato) aggiungi(e, u"conto finanziario della partita di giro errato"_s);

    claGestFin g;
    // The pair commits the same amount as the row, so the availability is asked again for its own
    // account.
    const QString disp = g.ControllaPrevImpAcc(importo(r, u"ImpegnatoAccertato"_s), pdgTipo, t, c, k, v,
                                               DataReg, cdr, upb, Amount());
    if (pdgTipo == u"E" && e.isEmpty() && !disp.isEmpty()) {
        if (!Seams::prompt().yes(disp + u"Confermi?"_s)) e = disp;
    } else {
        aggiungiTesto(e, disp);
    }
    const Amount daPagare = importo(r, u"DaPagareRiscuotere"_s);
    if (Globale::Ente().FlPrevCassa && !daPagare.isZero()) {
        const QString cassa =
            g.ControllaPrevManRev(pdgTipo, t, c, k, v, cdr, upb, daPagare, Amount(), DataReg);
        if (testo(r, u"Tipo"_s) == u"E" && e.isEmpty() && !cassa.isEmpty()) {
            if (!Seams::prompt().yes(cassa + u"Confermi?"_s)) e = cassa;
        } else {
            aggiungiTesto(e, cassa);
        }
    }
    bool collegato = false;
    try {
        claPdcEP ep;
        // The linked account is looked up only if the financial one was found; if it wasn't, both
        // errors are reported.
        collegato = trovato && ep.Cerca(f.Mastro, f.Conto, f.Partita, &cn()) == claPdcEP::EsitoCerca::Trovato;
    } catch (const std::exception& ex) {
        Errori::Registra(ex, u"ControllaPartitaGiro"_s);
    }
    if (!collegato) aggiungi(e, u"manca il conto patrimoniale sul conto finanziario della partita di giro"_s);
    claPdcEP coppia;
    bool coppiaTrovata = false;
    try {
        coppiaTrovata =
            coppia.Cerca(intero(r.value(u"PdGMastro"_s)), intero(r.value(u"PdGConto"_s)),
                         intero(r.value(u"PdGPartita"_s)), &cn()) == claPdcEP::EsitoCerca::Trovato;
    } catch (const std::exception& ex) {
        Errori::Registra(ex, u"ControllaPartitaGiro"_s);
    }
    if (!coppiaTrovata) {
        aggiungi(e, u"conto patrimoniale non trovato per la partita di giro"_s);
        // Without the account there is no FlagCF to tell whether a name is required.
        return;
    }
    // A filled FlagCF makes the name compulsory; with an empty one, any name left on the row is
    // removed.
    if (!coppia.FlagCF.isEmpty()) {
        if (intero(r.value(u"CliForPdG"_s)) == 0)
            aggiungi(e, u"anagrafica non selezionata per la partita di giro"_s);
    } else {
        r.setValue(u"CliForPdG"_s, QVariant());
    }
}

// --- a child row ------------------------------------------------------------------------------

QString DocumentoPNFatt::ControllaRigaCdC(GridRow& r, bool& annulla) {
    annulla = false;
    if (r.mark(u"Importo"_s, kMarcaNuovaRiga).toBool()) {
        // A just-added row waits for the user to confirm it.
        r.setMark(u"Importo"_s, kMarcaNuovaRiga, QVariant());
        annulla = true;
        return {};
    }
    QString e;
    // Either the description or the first code counts as a choice, after which the second and
    // third codes must be there too.
    const bool scelto = !testo(r, u"DesCdC"_s).isEmpty() || intero(r.value(u"CodCdC1"_s)) != 0;
    if (scelto) {
        if (intero(r.value(u"CodCdC2"_s)) == 0 || intero(r.value(u"CodCdC3"_s)) == 0)
            aggiungi(e, u"Centro di Costo incompleto"_s);
    } else {
        aggiungi(e, u"inserire il Centro di Costo"_s);
        // Without a choice the codes are emptied together, so no second or third code stays behind
        // without its first.
        for (const char16_t* k : {u"CodCdC1", u"CodCdC2", u"CodCdC3"})
            r.setValue(QString::fromUtf16(k), QVariant());
    }
    const Amount imp = importo(r, u"Importo"_s);
    const Amount daLiquidare = importo(r.parent(), u"DaLiquidareRegistrare"_s);
    // The parent's amount is a ceiling only when positive: 600 under a parent of 500 is an error,
    // while under -500 any amount but zero passes.
    if (imp.isZero() || (daLiquidare > Amount() && imp > daLiquidare)) aggiungi(e, u"importo errato"_s);
    return e;
}

// --- after a row is stored --------------------------------------------------------------------

void DocumentoPNFatt::DopoAggiornamentoRiga(GridRow& r) {
    // Set while this method deletes child rows itself, so that updates raised by the deletion
    // don't start the whole sequence again.
    if (seguitoSospeso_) return;
    // Each step has its own catch: one that fails is logged and the following ones still run.
    auto passo = [](const char* dove, const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            Errori::Registra(e, QString::fromLatin1(dove));
        }
    };
    bool fine = false;
    if (r.band() == 1) {
        GridRow testa = r.parent();
        // Once a child row is stored, the parent's amounts are locked, since the split rests on
        // them.
        modificabili(testa, false);
    } else {
        const bool accertamento = testo(r, u"TipoImpAcc"_s) == u"A";
        const Amount daLiquidare = importo(r, u"DaLiquidareRegistrare"_s);
        passo("RegistroFatture", [&] {
            const auto data = Date::parse(DataReg);
            const auto dataR = dataRiga(r, u"DataReg"_s);
            if (!flDomandaRegFat && data && *data >= QDate(2014, 7, 1) && !FlRegFat &&
                !NumDoc.trimmed().isEmpty() && Date::parse(DataDoc) && !daLiquidare.isZero() &&
                !accertamento && dataR && dataR->year() == Globale::Run().AnnoCorrente) {
                // Raised before the prompt, so that a no also counts as an answer and the next
                // stored row doesn't ask again.
                flDomandaRegFat = true;
                if (Seams::prompt().yes(u"Vuoi inserire il documento nel registro delle fatture?"_s)) {
                    FlRegFat = true;
                    if (TestataCambiata) TestataCambiata(u"RegFat"_s);
                }
            }
        });
        passo("SplitPayment", [&] {
            // flSplitAcc is enough for both of the last two conditions. Without it the document
            // must be a mandato or reversale and have no IDFatturaPA.
            if (!Tot.TotIvaFPA.isZero() && flSplitPayment &&
                (causale.FlMandato || causale.FlReversale || flSplitAcc) &&
                (Tot.IDFatturaPA.trimmed().isEmpty() || flSplitAcc))
                CompletaRigaImpAcc(r, true);
        });
        passo("CentriDiCosto", [&] {
            if (!Globale::Esercizio().GestCdC) return;
            QVector<GridRow> figli = r.children(1);
            if (!flag(r.value(u"FlMovCdC"_s))) {
                // A row that no longer takes cost centres loses its child rows and gets its
                // amounts back for editing.
                if (!figli.isEmpty()) {
                    seguitoSospeso_ = true;
                    (void)ImpAcc.deleteRows(figli);
                    seguitoSospeso_ = false;
                }
                modificabili(r, true);
                return;
            }
            // The commitment's stored split is looked up only for an existing row that isn't an
            // accertamento.
            claImpRigheCdC ripartizione;
            if (!accertamento && !flag(r.value(u"Nuovo"_s)))
                (void)ripartizione.Cerca(Globale::Run().AnnoCorrente, intero(r.value(u"ImpAcc"_s)),
                                         intero(r.value(u"Progressivo"_s)));
            if (daLiquidare.isZero() || !ErroriRiga(r).isEmpty()) modificabili(r, true);
            if (figli.isEmpty()) {
                GridRow n = NuovaRigaCdC(r);
                if (!n.isValid()) return;
                // Tells a child row whose commitment has a stored split from one added blank.
                if (ripartizione.Count() >= 1) n.setMark(u"DesCdC"_s, u"Marca"_s, u"I"_s);
                // A split with a single centre leaves nothing to choose, so its codes and the full
                // amount are filled in. With several, the row is left for the user to complete.
                if (ripartizione.Count() == 1) {
                    const claImpRigaCdC& c = ripartizione.Item(1);
                    n.setValue(u"CodCdC1"_s, c.CodCdC1);
                    n.setValue(u"CodCdC2"_s, c.CodCdC2);
                    n.setValue(u"CodCdC3"_s, c.CodCdC3);
                    n.setValue(u"Importo"_s, QVariant::fromValue(daLiquidare));
                    if (ImpAcc.events().initializeRow) ImpAcc.events().initializeRow(n, true);
                    // Refused by its mark: it stays in edit, filled in, for the user to confirm.
                    (void)ImpAcc.updateRow(n);
                    // The totals wait: when the user confirms the child row, its own update comes
                    // through here and recalculates them.
                    fine = true;
                }
            } else if (figli.size() == 1) {
                // A single child follows its parent: raise the amount from 300 to 500 and the
                // child becomes 500.
                figli.first().setValue(u"Importo"_s, QVariant::fromValue(daLiquidare));
            } else {
                // With several children the shares can't be derived from the new amount, so they
                // stay as they are and the parent remains editable.
                modificabili(r, true);
            }
        });
    }
    if (fine) return;
    // The totals and AggiornaImpAccs are separate steps, so a failure in the first doesn't keep
    // the second from running.
    passo("Totali", [&] {
        if (DettaglioCambiato) DettaglioCambiato();
    });
    passo("AggiornaImpAccs", [&] { AggiornaImpAccs(); });
}
