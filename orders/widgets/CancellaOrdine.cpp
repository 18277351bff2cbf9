#include "orders/widgets/CancellaOrdine.h"

#include "body/ErroreComune.h"
#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/db/DopoTransazione.h"
#include "common/run/DllCalls.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "orders/Cancellazioni.h"
#include "orders/DocumentoOrdine.h"
#include "orders/claOrdine.h"
#include "parties/ChiamateAnagrafiche.h"
#include "parties/claAlbo.h"
#include "parties/claVendamo.h"
#include "shell/claAbilitazioni.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString kChiave = u" WHERE Anno = ? AND Serie = ? AND NumReg = ?"_s;

// A posted order (a journal link points to it) keeps its rows: true after the refusal.
bool rifiutaPostato(TipoOrdine tipo, int anno, int serie, int numero) {
    const DescrizioneOrdine& d = DatiOrdine(tipo);
    if (!Globale::ConnessioneEnte()
             .scalar(u"SELECT 1 FROM PrimaNotaFin WHERE "_s + d.annoPN + u" = ? AND "_s + d.seriePN +
                         u" = ? AND "_s + d.numeroPN + u" = ?"_s,
                     {anno, serie, numero})
             .isValid())
        return false;
    Seams::prompt().warning(
        tipo == TipoOrdine::Mandato
            ? u"Il Mandato contiene riferimenti ad altri documenti, impossibile cancellarlo!"_s
            : u"La Reversale contiene riferimenti ad altri documenti, impossibile cancellarla!"_s);
    return true;
}

// What the member register must do for a deleted collection, as the user
// confirmed it.
struct RiscossioneAlbo {
    bool procedi = true;   // false: the user declined, nothing is deleted
    bool albo = false;     // the external register's collection goes too
    bool vendamo = false;  // the web service's payment goes too
};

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
    if (Seams::prompt().message(domanda, Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes) {
        r.procedi = false;
        return r;
    }
    r.vendamo = true;
    return r;
}

}  // namespace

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
        if (documento.FlNuovo || t.Anno != anno || t.Serie != Serie || t.NumReg != NumReg) {
            if (!documento.Carica(anno, Serie, NumReg)) return false;
        }
        QString msg;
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
    const DescrizioneOrdine& d = DatiOrdine(tipo);
    const int anno = Globale::Run().AnnoCorrente;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        if (rifiutaPostato(tipo, anno, Serie, NumReg)) return false;
        const QString Travaso =
            c.scalar(u"SELECT Travaso FROM "_s + d.righe + kChiave + u" AND Progressivo = ?"_s,
                     {anno, Serie, NumReg, Progressivo})
                .toString();
        if (!Globale::Abilitazioni().Vendamo().isEmpty() && Travaso.startsWith(u"Vendm"_s)) {
            Seams::prompt().error(
                mandato
                    ? u"Attenzione, il Mandato contiene riferimenti ad un pagamento su Vendamo: occorre "
                      u"procedere "
                      u"con l'eliminazione dell'intero documento!"_s
                    : u"Attenzione, la Reversale contiene riferimenti ad un pagamento su Vendamo: occorre "
                      u"procedere con l'eliminazione dell'intero documento!"_s);
            return false;
        }
        if (!Seams::prompt().yes(u"Confermi l'eliminazione della riga?"_s)) return false;
        const RiscossioneAlbo albo = confermaRiscossioneAlbo(mandato, Travaso);
        if (!albo.procedi) return false;

        db::Transaction t(c);
        const QVector<RigaFinCollegata> collegati =
            CaricaRiferimentiImpAcc(tipo, anno, Serie, NumReg, Progressivo);
        DocumentoOrdine::EliminaRigaOrdine(c, tipo, anno, Serie, NumReg, Progressivo,
                                           DllCalls::GetNomeComputer(12));
        DocumentoOrdine::RicalcolaRiferimenti(collegati);
        claMandato m;
        claReversale r;
        claOrdine& ordine = mandato ? static_cast<claOrdine&>(m) : r;
        if (!ordine.Totale(anno, Serie, NumReg, true)) return false;
        DocumentoOrdine::TimbraModifica(c, tipo, anno, Serie, NumReg, DllCalls::GetNomeComputer(12));
        DocumentoOrdine::AccodaCancellazioneAlbo(c, {Travaso, albo.albo, albo.vendamo},
                                                 {d.sigla, anno, Serie, NumReg}, Amount());
        t.commit();
        return true;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return false;
    }
}
