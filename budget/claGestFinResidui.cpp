// Residues by year of origin: the residue commitments and assessments of the
// year, the orders on them and what was paid, split by the year the residue's
// document was registered in.

#include "body/ErroreComune.h"
#include "budget/FiltroLivello.h"
#include "budget/claGestFin.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The three stages each group of residue rows goes to.
enum class Fase { Residui, Ordinato, Pagato };

}  // namespace

// Finds the row of one year of origin in rstResidui, or appends an empty one with only Anno set.
// Use the returned reference before the next call, since an append may move the rows. Rows stand
// in the order their years first turn up, not sorted by year.
RigaResidui& claGestFin::PosizionaAnnoResidui(int anno) {
    auto it = std::find_if(rstResidui.begin(), rstResidui.end(),
                           [anno](const RigaResidui& r) { return r.Anno == anno; });
    if (it != rstResidui.end()) return *it;
    RigaResidui r;
    r.Anno = anno;
    rstResidui.push_back(r);
    return rstResidui.back();
}

// Fills rstResidui for one account, one row per year of origin. A zero in Categoria, Capitolo,
// Voce, CodCdR or CodUPB means no condition on that column, so the sums take in everything below
// the levels given. Any Tipo other than "U" or "E" returns Elaborato with nothing summed.
claGestFin::Esito claGestFin::ElaboraResiduo(int Anno, const QString& Tipo, int Titolo, int Categoria,
                                             int Capitolo, int Voce, int CodCdR, qint32 CodUPB,
                                             bool flVoceZero) {
    // ElaboraResidui calls this in a loop on the same object and writes rstResidui out after each
    // call, so the previous account's rows must go first.
    ClearAll();
    try {
        if (Tipo != u"U"_s && Tipo != u"E"_s) return Esito::Elaborato;
        db::Connection& c = Globale::ConnessioneEnte();
        const Dialect& d = c.dialect();
        const bool spese = Tipo == u"U"_s;
        const QString righe = spese ? u"ImpegniRighe"_s : u"AccertamentiRighe"_s;
        const QString teste = spese ? u"Impegni"_s : u"Accertamenti"_s;
        const QString importo = spese ? u"Impegnato"_s : u"Accertato"_s;
        const QString data = spese ? u"R.DataImp"_s : u"R.DataAcc"_s;
        // The suffix of the order rows' link columns: with "I" the joins below use X.AnnoI and
        // X.ProgressivoI, with "A" X.AnnoA and X.ProgressivoA.
        const QString rif = spese ? u"I"_s : u"A"_s;
        const QString documento = spese ? u"Impegno"_s : u"Accertamento"_s;

        // The account filter on the residue rows (alias R).
        QString filtro = u" AND R.Tipo = ? AND R.Titolo = ?"_s;
        QVariantList conto{Tipo, Titolo};
        // Adds a condition and its value together, so that the placeholders in filtro and the
        // values in conto stay in the same order.
        const auto se = [&](bool condizione, const QString& testo, const QVariant& valore) {
            if (!condizione) return;
            filtro += testo;
            conto << valore;
        };
        se(Categoria != 0, u" AND R.Categoria = ?"_s, Categoria);
        se(Capitolo != 0, u" AND R.Capitolo = ?"_s, Capitolo);
        // Here Voce 0 is a value to match, not a missing filter. Without the flag, Voce 0 sums all
        // the items of the chapter; with it, only the rows whose Voce is 0.
        if (flVoceZero)
            filtro += u" AND R.Voce = 0"_s;
        else
            se(Voce != 0, u" AND R.Voce = ?"_s, Voce);
        se(CodCdR != 0, u" AND R.CodCdR = ?"_s, CodCdR);
        se(CodUPB != 0, u" AND R.CodUPB = ?"_s, CodUPB);

        // This piece ends with the WHERE, so joins must be placed before it and whatever follows
        // must begin with AND.
        const QString residuo = u" INNER JOIN "_s + teste +
                                u" H ON H.Anno = R.Anno AND H.NumReg = R.NumReg WHERE H.FlResiduo <> 0"_s;
        // An order row (alias X) on a residue row.
        const QString suRiga = u" INNER JOIN "_s + righe + u" R ON R.Anno = X.Anno"_s + rif +
                               u" AND R.NumReg = X."_s + documento + u" AND R.Progressivo = X.Progressivo"_s +
                               rif + residuo;
        // The condition that an order is posted in the journal, with the three F columns that
        // point to the order. It holds one placeholder, the journal year.
        const auto postato = [](const QString& anno, const QString& serie, const QString& numero) {
            // Counted once however many journal rows post the order.
            return u" AND EXISTS (SELECT 1 FROM PrimaNotaFin F INNER JOIN PrimaNotaTesta T ON T.Anno = "
                   u"F.Anno "
                   u"AND T.NumReg = F.NumReg WHERE F."_s +
                   anno + u" = X.Anno AND F."_s + serie + u" = X.Serie AND F."_s + numero +
                   u" = X.NumReg AND F.Anno = ?)"_s;
        };
        struct Passo {
            Fase fase;
            QString da;       // FROM ... WHERE ... of the summed rows
            QString somma;    // the summed column
            bool annoOrdine;  // the order row (or journal row) of year Anno, else the residue row
        };
        const QString mandati =
            u"MandatiRighe X INNER JOIN Mandati O ON O.Anno = X.Anno AND O.Serie = X.Serie "
            u"AND O.NumReg = X.NumReg"_s;
        const QString reversali =
            u"ReversaliRighe X INNER JOIN Reversali O ON O.Anno = X.Anno AND O.Serie = "
            u"X.Serie AND O.NumReg = X.NumReg"_s;
        // Each step holds exactly one placeholder, the year, and it comes before those of filtro;
        // the values are therefore bound as Anno first, then conto. The order of the steps
        // matters: Residui sets the total the others subtract from, and Pagato comes last because
        // Ordinato also writes ResiduiDaPagareVersare.
        const Passo passi[] = {
            {Fase::Residui, righe + u" R"_s + residuo + u" AND R.Anno = ?"_s, u"R."_s + importo, false},
            {Fase::Ordinato, mandati + suRiga + u" AND X.Anno = ?"_s, u"X.Importo"_s, true},
            {Fase::Ordinato, reversali + suRiga + u" AND X.Anno = ?"_s, u"X.Importo"_s, true},
            {Fase::Pagato, u"MandatiRighe X"_s + suRiga + postato(u"AnnoM"_s, u"SerieM"_s, u"Mandato"_s),
             u"X.Importo"_s, true},
            {Fase::Pagato, u"ReversaliRighe X"_s + suRiga + postato(u"AnnoR"_s, u"SerieR"_s, u"Reversale"_s),
             u"X.Importo"_s, true},
        };
        // Grouping is by the row's own year and the year of origin, so one year of origin can come
        // back several times in a step, and two steps share the Ordinato and Pagato stages. That
        // is why the amounts are added, not assigned.
        for (const Passo& p : passi) {
            db::Query q = c.query(u"SELECT "_s + d.year(data) + u" AS AnnoData, "_s + d.year(u"H.DataReg"_s) +
                                      u" AS AnnoOrigine, "_s + d.sumExact(p.somma) + u" FROM "_s + p.da +
                                      filtro + u" GROUP BY 1, 2 ORDER BY 1, 2"_s,
                                  QVariantList{Anno} + conto);
            while (q.next()) {
                RigaResidui& r = PosizionaAnnoResidui(int(q.integer(1)));
                const Amount totale = q.amount(2);
                switch (p.fase) {
                    // A residue row dated before Anno is opening residue; one dated in Anno or
                    // later, or without a date, is a variation. For Anno 2024 and a document
                    // registered in 2022, a row dated 2023 goes to ResiduiIniziale and one dated
                    // 2024 to ResiduiVariazione, both under 2022.
                    case Fase::Residui:
                        (!q.isNull(u"AnnoData"_s) && q.integer(0) < Anno ? r.ResiduiIniziale
                                                                         : r.ResiduiVariazione) += totale;
                        // Opening 1000 with a variation of -200 gives a total of 800, all of it
                        // still to order and to pay until the later steps run.
                        r.ResiduiTotale = r.ResiduiIniziale + r.ResiduiVariazione;
                        r.ResiduiDaOrdinareRiscuotere = r.ResiduiTotale;
                        r.ResiduiDaPagareVersare = r.ResiduiTotale;
                        break;
                    case Fase::Ordinato:
                        r.ResiduiOrdinatoRiscosso += totale;
                        // With a total of 800 and 500 ordered so far, 300 is left to order.
                        r.ResiduiDaOrdinareRiscuotere = r.ResiduiTotale - r.ResiduiOrdinatoRiscosso;
                        r.ResiduiDaPagareVersare = r.ResiduiDaOrdinareRiscuotere;
                        break;
                    case Fase::Pagato:
                        r.ResiduiPagatoVersato += totale;
                        // Measured against the total, not against what was ordered: 800 less 400
                        // paid leaves 400.
                        r.ResiduiDaPagareVersare = r.ResiduiTotale - r.ResiduiPagatoVersato;
                        break;
                }
            }
        }
        return Esito::Elaborato;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return Esito::Errore;
    }
}

// Writes TmpBilFinRes, one row per account of the chosen level and year of origin. An account
// without residues or orders gets no row.
void claGestFin::ElaboraResidui(int Anno, int Livello) {
    try {
        // Livello indexes kFiltroLivello below, so a value outside 0 to 4 must stop here.
        if (Livello < 0 || Livello > 4) return;
        if (!creaTabella(u"TmpBilFinRes"_s)) return;
        db::Connection& c = Globale::ConnessioneEnte();
        db::Connection& tmp = *Globale::Run().cnTmp();
        struct ContoResidui {
            QString Tipo;
            int Titolo, Categoria, Capitolo, Voce;
        };
        // The accounts are read into memory and the query's block is closed before ElaboraResiduo
        // runs its own queries on the same connection.
        std::vector<ContoResidui> conti;
        {
            db::Query q =
                c.query(u"SELECT Tipo, Titolo, Categoria, Capitolo, Voce FROM PianoDeiContiF WHERE 1=1"_s +
                        QString::fromLatin1(bilancio::kFiltroLivello[Livello]));
            while (q.next())
                conti.push_back(
                    {q.text(0), int(q.integer(1)), int(q.integer(2)), int(q.integer(3)), int(q.integer(4))});
        }
        // The level decides how much of the key is passed on. Level 2 passes title, category and
        // chapter and leaves Voce at 0, so all items of the chapter are summed; level 4 with Voce
        // 0 sets the flag and takes only the rows with no item.
        for (const ContoResidui& k : conti) {
            // An error for one account was shown; the rows it has so far are kept.
            (void)ElaboraResiduo(Anno, k.Tipo, k.Titolo, Livello >= 1 ? k.Categoria : 0,
                                 Livello >= 2 ? k.Capitolo : 0, Livello >= 3 ? k.Voce : 0, 0, 0,
                                 Livello == 4 && k.Voce == 0);
            // r.Anno is the year of origin, not the Anno asked for. The values go in by position,
            // and some columns are named differently from the fields that fill them, so keep both
            // lists in step.
            for (const RigaResidui& r : rstResidui)
                tmp.exec(
                    u"INSERT INTO TmpBilFinRes (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, "
                    u"ResiduiIniziale, ResiduiVariazione, ResiduiTotale, ResiduiRiscossoOrdinato, "
                    u"ResiduiVersatoPagato, ResiduiDaRiscuotereOrdinare, ResiduiDaPagareVersare) VALUES (?, "
                    u"?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                    {r.Anno, k.Tipo, k.Titolo, k.Categoria, k.Capitolo, k.Voce, r.ResiduiIniziale,
                     r.ResiduiVariazione, r.ResiduiTotale, r.ResiduiOrdinatoRiscosso, r.ResiduiPagatoVersato,
                     r.ResiduiDaOrdinareRiscuotere, r.ResiduiDaPagareVersare});
            Seams::progress().keepAlive();
        }
    } catch (const std::exception& e) {
        // ElaboraResiduo deals with its own query errors; what arrives here, such as a failed
        // account list or insert, ends the whole run.
        Fiscali::ErroreComune(e);
    }
}
