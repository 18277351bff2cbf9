// The commitment and assessment tabs of the journal entry, headless: the check of
// a row before it is stored, the duplicate check after, the pickers of a row's
// cells, the new-document labels and the reactions of the two bands.

#include "journal_window/ImpAccPN.h"

#include "body/claEsercizio.h"
#include "budget/claGestFin.h"
#include "common/run/Anagrafiche.h"
#include "common/run/Errors.h"
#include "common/run/Ricerche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Valori.h"
#include "journal_window/CelleRipartizione.h"
#include "journal_window/FineRiga.h"
#include "journal_window/SenzaEventi.h"
#include "parties/claCliFor.h"

using namespace Qt::StringLiterals;

namespace {

// The five cells that together identify a chapter. Comparing, copying and searching go through
// this list, so a key added here changes all three; ControllaRigaImpAcc names its mandatory cells
// itself and doesn't follow.
const QStringList& chiaveCapitolo() {
    static const QStringList c = {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s};
    return c;
}

}  // namespace

// Holds what differs between commitments and assessments, so that the methods below are written
// once and take the side as a parameter. The values are matched to the members by position: two
// texts or two flags swapped would still compile and change the behaviour. Both objects are
// static, so the returned reference stays valid after the call.
const LatoImpAccPN& LatoImpAccPN::di(DocumentoPN::LatoImpAcc lato) {
    static const LatoImpAccPN impegni{
        DocumentoPN::LatoImpAcc::Impegni,
        u"Impegni"_s,
        u"RigheImp"_s,
        u"Liquidato"_s,
        u"LiquidatoOld"_s,
        u"CliForImp"_s,
        true,
        u"Dettaglio Impegni"_s,
        u"Impegno"_s,
        u"Descrizione dell'Impegno"_s,
        30,
        u"Data Imp."_s,
        u"Imp.Liquidato"_s,
        u"Avere"_s,
        u"Imp. ("_s,
        u"ImpegniPN"_s,
        u"L'Impegno selezionato non è congruente con le partite contenute nella registrazione!"_s,
        u"E"_s,
        u"Il capitolo indicato è un'entrata e non puó essere utilizzato per gli impegni!"_s,
        u"La data dell'impegno"_s,
        u"Anagrafica non inserita su impegno n. "_s,
        u"Manca l'importo liquidato"_s,
        false,
        u"L'importo liquidato è superiore all'importo residuo dell'Impegno"_s,
        u"La data dell'Impegno"_s,
        false,
        u"Non è possibile inserire lo stesso Impegno su più righe"_s,
    };
    static const LatoImpAccPN accertamenti{
        DocumentoPN::LatoImpAcc::Accertamenti,
        u"Accertamenti"_s,
        u"RigheAcc"_s,
        u"Registrato"_s,
        u"RegistratoOld"_s,
        u"CliForAcc"_s,
        false,
        u"Dettaglio Accertamenti"_s,
        u"Accertamento"_s,
        u"Descrizione dell'Accertamento"_s,
        38,
        u"Data Acc."_s,
        u"Imp.Registrato"_s,
        u"Dare"_s,
        u"Acc. ("_s,
        u"AccertamentiPN"_s,
        u"L'Accertamento selezionato non è congruente con le partite contenute nella registrazione!"_s,
        u"U"_s,
        u"Il capitolo indicato è un'uscita e non puó essere utilizzato per gli accertamenti!"_s,
        u"La data dell'accertamento"_s,
        u"Anagrafica non inserita su accertamento n. "_s,
        u"Manca l'importo registrato"_s,
        true,
        u"L'importo registrato è superiore all'importo residuo dell'Accertamento"_s,
        u"La data dell'Accertamento"_s,
        true,
        u"Non è possibile inserire lo stesso Accertamento su più righe"_s,
    };
    return lato == DocumentoPN::LatoImpAcc::Impegni ? impegni : accertamenti;
}

// Code 0 stands for no party and skips the lookup. Any outcome other than Trovato also gives an
// empty name, so a caller can't tell a missing party from a failed search.
QString RagSocCliFor(int codice, db::Connection* cn) {
    if (codice == 0) return {};
    claCliFor c;
    if (c.Cerca(codice, cn) != claCliFor::EsitoCerca::Trovato) return {};
    return c.RagSocExt;
}

// Compares the cells as text, key by key, whereas StessoConto compares whole numbers.
bool StessoCapitolo(const GridRow& a, const GridRow& b) {
    for (const QString& k : chiaveCapitolo())
        if (CellePN::testo(a, k) != CellePN::testo(b, k)) return false;
    return true;
}

bool StessoConto(const GridRow& a, const GridRow& b) {
    for (const char16_t* k : {u"Mastro", u"Conto", u"Partita"})
        if (CellePN::intero(a, QString::fromUtf16(k)) != CellePN::intero(b, QString::fromUtf16(k)))
            return false;
    return true;
}

// --- the reactions of the bands --------------------------------------------------------------

void DocumentoPN::collegaEventiFinanziari() {
    // The handlers capture lato by value because the loop variable is gone by the time an event
    // fires; capturing it by reference would leave them with a dangling one.
    for (LatoImpAcc lato : {LatoImpAcc::Impegni, LatoImpAcc::Accertamenti}) {
        GridEvents& e = BandaRipartizione(LatoImpAccPN::di(lato).bandaRighe).events();
        const bool regFat = LatoImpAccPN::di(lato).regFat;
        // A row starts as one that refers to an existing document; ticking FlNuovo later is what
        // gives it a provisional label.
        e.afterRowInsert = [regFat](GridRow& r) {
            r.setValue(u"FlNuovo"_s, false);
            if (regFat) r.setValue(u"FlRegFat"_s, false);
        };
        e.afterCellUpdate = [this, lato](GridRow& r, const QString& k) { impAccCellaCambiata(lato, r, k); };
        // Setting annulla keeps the row from being stored, so the check has to run in this event;
        // the duplicate check waits for afterRowUpdate, when the row is already in the band.
        e.beforeRowUpdate = [this, lato](GridRow& r, bool& annulla) {
            annulla = ControllaRigaImpAcc(lato, r) == EsitoRiga::Rifiutata;
        };
        e.afterRowUpdate = [this, lato](GridRow& r) { impAccRigaMemorizzata(lato, r); };
        // Removing a row can affect the cash rows linked to it, so the links are checked first and
        // the distributed totals are recomputed only if nothing was reported.
        e.afterRowsDeleted = [this, lato] {
            if (ControllaCollegamentiCassa() == EsitoControllo::Nessuno) CalcolaRipartitoImpAcc(lato);
        };
    }
    GridEvents& mr = RigheMR.events();
    mr.afterRowInsert = [](GridRow& r) {
        r.setValue(u"FlNuovo"_s, false);
        r.setValue(u"FlNuovoIA"_s, false);
    };
    mr.afterCellUpdate = [this](GridRow& r, const QString& k) { cassaCellaCambiata(r, k); };
    mr.beforeRowUpdate = [this](GridRow& r, bool& annulla) {
        annulla = ControllaRigaCassa(r) == EsitoRiga::Rifiutata;
    };
    mr.afterRowUpdate = [this](GridRow& r) { cassaRigaMemorizzata(r); };
    mr.afterRowsDeleted = [this] { CalcolaRipartitoCassa(); };
}

// Keeps dependent cells in step with the one just changed: a new DesPdcF brings the chapter's keys
// with it, and a change of FlNuovo resets the document's data. Other columns need no reaction
// here.
void DocumentoPN::impAccCellaCambiata(LatoImpAcc lato, GridRow& r, const QString& colonna) {
    const LatoImpAccPN& l = LatoImpAccPN::di(lato);
    if (colonna.compare(u"DesPdcF"_s, Qt::CaseInsensitive) == 0) {
        const QString des = CellePN::testo(r, u"DesPdcF"_s);
        GridRow capitolo;
        if (!des.isEmpty())
            for (GridRow c : BandaRipartizione(l.bandaDaRipartire).topRows())
                if (CellePN::testo(c, u"DesPdcF"_s) == des) {
                    // The first row with this description wins, so two chapters described alike
                    // would both resolve to the upper one.
                    capitolo = c;
                    break;
                }
        // An empty or unknown description clears the five keys; otherwise the row would keep
        // pointing at the previous chapter, while the row check that follows would find nothing
        // missing.
        for (const QString& k : chiaveCapitolo())
            r.setValue(k, capitolo.isValid() ? capitolo.value(k) : QVariant());
    } else if (colonna.compare(u"FlNuovo"_s, Qt::CaseInsensitive) == 0) {
        ImpostaNuovoImpAcc(lato, r);
    }
}

void DocumentoPN::ImpostaNuovoImpAcc(LatoImpAcc lato, GridRow riga) {
    const LatoImpAccPN& l = LatoImpAccPN::di(lato);
    // Residue and progressive number belong to a document picked earlier, so they are dropped
    // whichever way the flag was turned.
    for (const char16_t* k : {u"Disponibile", u"Progressivo"})
        riga.setValue(QString::fromUtf16(k), QVariant());
    if (CellePN::flag(riga, u"FlNuovo"_s)) {
        // One counter serves both sides, and unticking the flag doesn't give a number back. With
        // the counter at 2, a new commitment becomes "Imp. (3)" and a new assessment after it
        // "Acc. (4)", so the labels stay distinct for the duplicate check.
        ++NumImpAccNuovo;
        riga.setValue(u"NumReg"_s, l.etichetta + QString::number(NumImpAccNuovo) + u')');
        riga.setValue(u"Descrizione"_s, Testa.Descrizione);
        riga.setValue(u"DataReg"_s, Testa.DataReg.isValid() ? QVariant(Testa.DataReg) : QVariant());
    } else {
        for (const char16_t* k : {u"NumReg", u"Descrizione", u"DataReg"})
            riga.setValue(QString::fromUtf16(k), QVariant());
    }
}

// Runs after the row is stored. The first check that reports something ends the sequence, so the
// user gets one message at a time and the totals aren't recomputed from rows still in conflict.
void DocumentoPN::impAccRigaMemorizzata(LatoImpAcc lato, GridRow& r) {
    if (ControllaImpAccDoppio(lato, r) == EsitoControllo::Segnalato) return;
    if (ControllaCollegamentiCassa() == EsitoControllo::Segnalato) return;
    CalcolaRipartitoImpAcc(lato);
}

// --- the row check ------------------------------------------------------------------------------

DocumentoPN::EsitoRiga DocumentoPN::ControllaRigaImpegno(GridRow riga) {
    return ControllaRigaImpAcc(LatoImpAcc::Impegni, riga);
}

DocumentoPN::EsitoRiga DocumentoPN::ControllaRigaAccertamento(GridRow riga) {
    return ControllaRigaImpAcc(LatoImpAcc::Accertamenti, riga);
}

// Decides whether a row may be stored. Blocking errors are gathered into one text and shown
// together; if there are none, doubts are put to the user, whose answer decides. The row itself
// isn't changed.
DocumentoPN::EsitoRiga DocumentoPN::ControllaRigaImpAcc(LatoImpAcc lato, GridRow riga) {
    // With the document neither new nor being edited there is nothing to validate, and no message
    // may appear while rows are merely browsed.
    if (!flNuovo && !flModifica) return EsitoRiga::Accettata;
    const LatoImpAccPN& l = LatoImpAccPN::di(lato);
    const claEsercizio& es = Globale::Esercizio();
    const int anno = Globale::Run().AnnoCorrente;
    const bool nuovo = CellePN::flag(riga, u"FlNuovo"_s);
    // For an existing document the residue is compared with the increase: with 100 stored, 130
    // typed and 20 available, the increase of 30 is too much, while 30 available is just enough. A
    // new row has no residue yet and is checked against the budget further down.
    const Amount importo = CellePN::importo(riga, l.importo);
    QString errori;
    if (CellePN::testo(riga, u"Tipo"_s).isEmpty() || CellePN::intero(riga, u"Titolo"_s) == 0 ||
        CellePN::intero(riga, u"Categoria"_s) == 0 || CellePN::intero(riga, u"Capitolo"_s) == 0)
        errori += u"Manca il conto della contabilità finanziaria"_s + kCRLF;
    if (CellePN::intero(riga, u"CliFor"_s) == 0) errori += u"Manca l'anagrafica"_s + kCRLF;
    // Only the increase over the stored amount must fit in the residue.
    if (!nuovo && CellePN::importo(riga, u"Disponibile"_s) < importo - CellePN::importo(riga, l.importoOld))
        errori += l.residuoSuperato + kCRLF;
    // A residual row normally belongs to an earlier year, so its date is checked against 31/12 of
    // the year before: with AnnoCorrente 2025 the limit passed is 31/12/2024. With FlVarRes on,
    // even residual rows take the first branch, with the current year and the entry's own date.
    if (FlVarRes || !CellePN::flag(riga, u"FlResiduo"_s))
        errori += Globale::ControllaData(CellePN::data(riga, u"DataReg"_s), l.dataRiga, anno, {},
                                         CellePN::data(Testa.DataReg));
    else
        errori += Globale::ControllaData(CellePN::data(riga, u"DataReg"_s), l.dataRiga, 0, {},
                                         u"31/12/"_s + QString::number(anno - 1));
    // UPB and CdR are mandatory only when the financial year manages them; elsewhere an empty cell
    // is normal.
    if (es.GestUPB && CellePN::intero(riga, u"CodUPB"_s) == 0)
        errori += u"Manca l'Unità Previsionale di Base"_s + kCRLF;
    if (es.GestCdR && CellePN::intero(riga, u"CodCdR"_s) == 0)
        errori += u"Manca il Centro di Responsabilità"_s + kCRLF;
    QString segnalazioni;
    // The conditional yields a reference to one of the two strings, so a zero amount blocks the
    // row on one side and merely asks for confirmation on the other.
    if (importo.isZero()) (l.importoMancanteErrore ? errori : segnalazioni) += l.importoMancante + kCRLF;
    QString disponibilita;
    // The budget check needs a complete chapter, party and date, so it waits until the checks
    // above have found no error. It concerns new documents, which have no stored amount to draw
    // on.
    if (errori.isEmpty() && nuovo) {
        claGestFin g;
        disponibilita = g.ControllaPrevImpAcc(
            importo, CellePN::testo(riga, u"Tipo"_s), CellePN::intero(riga, u"Titolo"_s),
            CellePN::intero(riga, u"Categoria"_s), CellePN::intero(riga, u"Capitolo"_s),
            CellePN::intero(riga, u"Voce"_s), CellePN::data(riga, u"DataReg"_s),
            CellePN::intero(riga, u"CodCdR"_s), CellePN::intero(riga, u"CodUPB"_s), Amount());
        // Where the side doesn't allow a question, a lack of funds becomes a blocking error;
        // otherwise the text is kept for the confirmation below.
        if (!l.disponibilitaDomanda) errori += disponibilita;
    }
    if (!errori.isEmpty()) {
        Seams::prompt().warning(u"Attenzione, la riga contiene errori:"_s + kCRLF + errori);
        return EsitoRiga::Rifiutata;
    }
    // The answer given here settles the row, without going on to the remarks below.
    if (l.disponibilitaDomanda && !disponibilita.isEmpty())
        return Seams::prompt().yes(disponibilita + u"Confermi?"_s) ? EsitoRiga::Accettata
                                                                   : EsitoRiga::Rifiutata;
    // Anything but Ok, closing the message included, refuses the row.
    if (!segnalazioni.isEmpty() &&
        Seams::prompt().message(u"Attenzione, la riga contiene segnalazioni."_s + kCRLF + segnalazioni,
                                Buttons::OkCancel, Icon::Warning) != Answer::Ok)
        return EsitoRiga::Rifiutata;
    return EsitoRiga::Accettata;
}

// --- the duplicate check ---------------------------------------------------------------------------

DocumentoPN::EsitoControllo DocumentoPN::ControllaImpegnoDoppio(GridRow riga) {
    return ControllaImpAccDoppio(LatoImpAcc::Impegni, riga);
}

DocumentoPN::EsitoControllo DocumentoPN::ControllaAccertamentoDoppio(GridRow riga) {
    return ControllaImpAccDoppio(LatoImpAcc::Accertamenti, riga);
}

// Two rows clash when both NumReg and Progressivo agree: number 12 with progressive 1 and number
// 12 with progressive 2 can stand together. The warning comes at the first match, and the caller
// decides what to do next.
DocumentoPN::EsitoControllo DocumentoPN::ControllaImpAccDoppio(LatoImpAcc lato, GridRow riga) {
    const LatoImpAccPN& l = LatoImpAccPN::di(lato);
    const QString numReg = CellePN::testo(riga, u"NumReg"_s);
    // Rows still without a number aren't duplicates of one another.
    if (numReg.isEmpty()) return EsitoControllo::Nessuno;
    const int progressivo = CellePN::intero(riga, u"Progressivo"_s);
    for (GridRow r : BandaRipartizione(l.bandaRighe).topRows()) {
        // Skips the row under test, recognised by its underlying data; without this every numbered
        // row would match itself.
        if (r.data() == riga.data()) continue;
        if (CellePN::testo(r, u"NumReg"_s) == numReg && CellePN::intero(r, u"Progressivo"_s) == progressivo) {
            Seams::prompt().warning(l.doppio);
            return EsitoControllo::Segnalato;
        }
    }
    return EsitoControllo::Nessuno;
}

// --- the pickers ---------------------------------------------------------------------------------------

void DocumentoPN::ApriRicercaImpegno(GridRow riga, const QString& colonna) {
    ApriRicercaImpAcc(LatoImpAcc::Impegni, riga, colonna);
}

void DocumentoPN::ApriRicercaAccertamento(GridRow riga, const QString& colonna) {
    ApriRicercaImpAcc(LatoImpAcc::Accertamenti, riga, colonna);
}

// Opens the search that suits the cell: a document for NumReg, a party for DesCliFor, nothing for
// other columns. The row is written only after a valid choice, so cancelling leaves it as it was.
void DocumentoPN::ApriRicercaImpAcc(LatoImpAcc lato, GridRow riga, const QString& colonna,
                                    const QString& digitato) {
    if (!riga.isValid()) return;
    const LatoImpAccPN& l = LatoImpAccPN::di(lato);
    if (colonna.compare(u"NumReg"_s, Qt::CaseInsensitive) == 0) {
        // A new document has a provisional label rather than a number to look up, and a row with a
        // progressive number is already tied to a document; neither may be replaced from here.
        if (CellePN::flag(riga, u"FlNuovo"_s) || !CellePN::vuota(riga, u"Progressivo"_s)) return;
        QVariantMap a;
        for (const QString& k : chiaveCapitolo()) a[k] = riga.value(k);
        a[u"Tipo"_s] = CellePN::testo(riga, u"Tipo"_s);
        a[u"CliFor"_s] = CellePN::intero(riga, u"CliFor"_s);
        a[u"DataMax"_s] = CellePN::data(Testa.DataReg);
        // A null digitato means nothing was passed and the cell's text is used; an empty but
        // non-null one counts as typed and replaces the cell's text in the search.
        a[u"NumReg"_s] = CellePN::numero(digitato.isNull() ? CellePN::testo(riga, u"NumReg"_s) : digitato);
        if (FlVarRes) {
            a[u"FlagResiduo"_s] = u"S"_s;
            a[u"DataMin"_s] = u"01/01/"_s + QString::number(Globale::Run().AnnoCorrente);
        }
        a[u"HelpTipo"_s] = l.ricerca;
        const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, a);
        // A result without a number is treated like a cancelled search.
        if (!s || s->value(u"NumReg"_s).toInt() == 0) return;
        GridRow capitolo;
        for (GridRow c : BandaRipartizione(l.bandaDaRipartire).topRows()) {
            bool uguale = true;
            // The chosen document must fall under a chapter this entry has to distribute, with all
            // five keys equal. The picker's values are trimmed before comparing, so padding
            // doesn't cause a false mismatch.
            for (const QString& k : chiaveCapitolo())
                uguale = uguale && CellePN::testo(c, k) == s->value(k).toString().trimmed();
            if (uguale) {
                capitolo = c;
                break;
            }
        }
        // Nothing has been written yet at this point, so a mismatch leaves the row untouched.
        if (!capitolo.isValid()) {
            Seams::prompt().warning(l.incongruente);
            return;
        }
        for (const QString& k : chiaveCapitolo()) riga.setValue(k, s->value(k));
        riga.setValue(u"DesPdcF"_s, capitolo.value(u"DesPdcF"_s));
        riga.setValue(u"NumReg"_s, QString::number(s->value(u"NumReg"_s).toInt()));
        for (const char16_t* k :
             {u"Progressivo", u"DataReg", u"CliFor", u"CodCdR", u"CodUPB", u"Descrizione", u"FlResiduo"})
            riga.setValue(QString::fromUtf16(k), s->value(QString::fromUtf16(k)));
        riga.setValue(u"DesCliFor"_s, RagSocCliFor(s->value(u"CliFor"_s).toInt(), cn_));
        const Amount residuo = GridBuffer::amountOf(s->value(u"Residuo"_s));
        riga.setValue(u"Disponibile"_s, QVariant(residuo));
        riga.setValue(u"FlNuovo"_s, false);
        // The proposal: what the chapter still needs, at most the row's residue.
        const Amount resto =
            CellePN::importo(capitolo, u"DaRipartire"_s) - CellePN::importo(capitolo, u"Ripartito"_s);
        // If the chapter needs 1000 and 700 is already distributed, 300 remains: a residue of 250
        // proposes 250.00, a residue of 400 proposes 300.00.
        riga.setValue(l.importo, QVariant(std::min(resto, residuo).rounded(2, Rounding::HalfAwayFromZero)));
    } else if (colonna.compare(u"DesCliFor"_s, Qt::CaseInsensitive) == 0) {
        // The party of an existing document is locked once the side's cliForTesta cell is filled
        // or part of the amount has been settled, since changing it would contradict what is
        // already recorded. New rows and rows without a party stay open.
        const bool esistente = !CellePN::flag(riga, u"FlNuovo"_s) &&
                               !CellePN::testo(riga, u"NumReg"_s).isEmpty() &&
                               CellePN::intero(riga, u"CliFor"_s) != 0;
        if (esistente && (CellePN::intero(riga, l.cliForTesta) != 0 ||
                          !CellePN::importo(riga, u"ImportoSaldato"_s).isZero()))
            return;
        QVariantMap a{{u"HelpTipo"_s, u"Help"_s}};
        // The typed text narrows the search only while the row has no party; with one already set,
        // the full list opens.
        if (CellePN::intero(riga, u"CliFor"_s) == 0 && !digitato.trimmed().isEmpty())
            a[u"Ricerca"_s] = digitato.trimmed();
        const std::optional<QVariantMap> s = Anagrafiche::ScegliCliFor(a);
        if (!s || s->value(u"Codice"_s).toInt() == 0) return;
        riga.setValue(u"DesCliFor"_s, s->value(u"RagSocExt"_s));
        riga.setValue(u"CliFor"_s, s->value(u"Codice"_s).toInt());
    }
}

// --- the save's first step ----------------------------------------------------------------------------

DocumentoPN::EsitoControllo DocumentoPN::RicontrollaSchedeFinanziarie() {
    const std::pair<bool, LatoImpAcc> lati[] = {{flImpegni, LatoImpAcc::Impegni},
                                                {flAccertamenti, LatoImpAcc::Accertamenti}};
    for (const auto& [inUso, lato] : lati) {
        if (!inUso) continue;
        for (GridRow r : BandaRipartizione(LatoImpAccPN::di(lato).bandaRighe).topRows())
            if (ControllaImpAccDoppio(lato, r) == EsitoControllo::Segnalato) return EsitoControllo::Segnalato;
    }
    if (flCassa) {
        for (GridRow r : RigheMR.topRows())
            if (ControllaDoppiCassa(r) == EsitoControllo::Segnalato) return EsitoControllo::Segnalato;
        // The links are checked after the duplicates on both sides and in the cash rows.
        if (ControllaCollegamentiCassa() == EsitoControllo::Segnalato) return EsitoControllo::Segnalato;
    }
    // Reached only with nothing reported, so the totals are rebuilt from rows that passed; the
    // cash totals come last.
    for (const auto& [inUso, lato] : lati)
        if (inUso) CalcolaRipartitoImpAcc(lato);
    if (flCassa) CalcolaRipartitoCassa();
    return EsitoControllo::Nessuno;
}
