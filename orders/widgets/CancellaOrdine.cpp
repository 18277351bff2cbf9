/*
 * Runs the dialogue for deleting an order or one of its rows and hands the outcome to
 * DocumentoOrdine, which does the deletion. Both paths keep the same order: get the document
 * loaded, ask it whether deletion is allowed, have the user confirm, settle the member register
 * question, then delete. A refusal, a failed load or a caught standard exception ends the call
 * with false before any later step runs. The year comes from the shared run state, so callers
 * identify an order by series and number alone.
 */
#include "orders/widgets/CancellaOrdine.h"

#include "body/ErroreComune.h"
#include "body/claEnte.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "orders/DocumentoOrdine.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace {

// What the member register must do for a deleted collection, as the user
// confirmed it.
struct RiscossioneAlbo {
    bool procedi = true;   // false: the user declined, nothing is deleted
    bool albo = false;     // the external register's collection goes too
    bool vendamo = false;  // the web service's payment goes too
};

// The prefix of Travaso picks the question, and as a text cannot start with both prefixes, at most
// one of albo and vendamo is set. With FlAggAlbo on, "Albo12" asks the first question and a yes
// gives albo = true; with it off, the same text asks nothing and returns procedi = true with both
// flags false, as an empty Travaso does.
RiscossioneAlbo confermaRiscossioneAlbo(bool mandato, const QString& Travaso) {
    RiscossioneAlbo r;
    if (Globale::Ente().FlAggAlbo && Travaso.startsWith(u"Albo"_s)) {
        if (!Seams::prompt().yes(
                mandato
                    ? u"Il Mandato è collegato ad una riscossione su Albo: sarà cancellata anche la relativa "
                      u"riscossione su Albo. Confermi?"_s
                    : u"La Reversale è collegata ad una riscossione su Albo: sarà cancellata anche la "
                      u"relativa "
                      u"riscossione su Albo. Confermi?"_s)) {
            r.procedi = false;
            return r;
        }
        r.albo = true;
    }
    if (Globale::Abilitazioni().Vendamo().isEmpty() || !Travaso.startsWith(u"Vendm"_s)) return r;
    const QString domanda =
        mandato
            ? u"Il Mandato è collegato ad una riscossione su Vendamo: sarà cancellata anche la relativa "
              u"riscossione su Albo. Confermi?"_s
            : u"La Reversale è collegata ad una riscossione su Vendamo: sarà cancellata anche la relativa "
              u"riscossione su Albo. Confermi?"_s;
    // Any answer but Yes stops the whole deletion, not just the payment's part of it.
    if (Seams::prompt().message(domanda, Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes) {
        r.procedi = false;
        return r;
    }
    r.vendamo = true;
    return r;
}

}  // namespace

// The year is the caller's choice here, whereas the deletions work on the current year.
QVector<RigaFinCollegata> CaricaRiferimentiImpAcc(TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                                  int Progressivo) {
    return DocumentoOrdine::RiferimentiImpAcc(Globale::ConnessioneEnte(), tipo, Anno, Serie, NumReg,
                                              Progressivo);
}

bool CancellaOrdine(TipoOrdine tipo, int Serie, int NumReg, const QString& Travaso) {
    DocumentoOrdine documento(tipo);
    return CancellaOrdine(documento, Serie, NumReg, Travaso);
}

bool CancellaOrdine(DocumentoOrdine& documento, int Serie, int NumReg, const QString& Travaso) {
    const bool mandato = documento.tipo().tipo == TipoOrdine::Mandato;
    const int anno = Globale::Run().AnnoCorrente;
    try {
        const TestataOrdine& t = documento.Testa;
        // A held document with the same year, series and number is used as it stands; a new one,
        // or one holding 1/15 when 1/16 is asked for, is loaded first.
        if (documento.FlNuovo || t.Anno != anno || t.Serie != Serie || t.NumReg != NumReg) {
            if (!documento.Carica(anno, Serie, NumReg)) return false;
        }
        QString msg;
        // Checked before the questions, so the user is not asked to confirm a deletion that would
        // be refused.
        if (!documento.Eliminabile(msg)) {
            Seams::prompt().warning(msg);
            return false;
        }
        QString domanda;
        if (documento.Righe.topRowCount() > 0)
            domanda =
                mandato
                    ? u"L'eliminazione del Mandato cancellerà anche tutte le righe di dettaglio associate.\r\n"_s
                    : u"L'eliminazione della Reversale cancellerà anche tutte le righe di dettaglio associate.\r\n"_s;
        domanda += mandato ? u"Confermi l'eliminazione del Mandato?"_s
                           : u"Confermi l'eliminazione della Reversale?"_s;
        if (!Seams::prompt().yes(domanda)) return false;
        const RiscossioneAlbo albo = confermaRiscossioneAlbo(mandato, Travaso);
        if (!albo.procedi) return false;
        if (!documento.Elimina(msg, {Travaso, albo.albo, albo.vendamo})) {
            // A failure can come back with no text; the caller then learns of it only from the
            // false result.
            if (!msg.isEmpty()) Seams::prompt().warning(msg);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return false;
    }
}

bool CancellaRigaOrdine(TipoOrdine tipo, int Serie, int NumReg, int Progressivo) {
    const bool mandato = tipo == TipoOrdine::Mandato;
    try {
        DocumentoOrdine documento(tipo);
        if (!documento.Carica(Globale::Run().AnnoCorrente, Serie, NumReg)) return false;
        QString msg;
        bool errore = false;
        // errore separates a failed check, shown as an error, from a row that may not be deleted,
        // shown as a warning.
        if (!documento.RigaEliminabile(Progressivo, msg, errore)) {
            if (errore)
                Seams::prompt().error(msg);
            else
                Seams::prompt().warning(msg);
            return false;
        }
        // The reference is read from the loaded row rather than taken from the caller. If no top
        // row has this Progressivo it stays empty, and no register question follows.
        QString Travaso;
        for (const GridRow& r : documento.Righe.topRows())
            if (r.value(u"Progressivo"_s).toInt() == Progressivo) Travaso = r.value(u"Travaso"_s).toString();
        if (!Seams::prompt().yes(u"Confermi l'eliminazione della riga?"_s)) return false;
        const RiscossioneAlbo albo = confermaRiscossioneAlbo(mandato, Travaso);
        if (!albo.procedi) return false;
        if (!documento.EliminaRiga(Progressivo, msg, {Travaso, albo.albo, albo.vendamo})) {
            if (!msg.isEmpty()) Seams::prompt().warning(msg);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return false;
    }
}
