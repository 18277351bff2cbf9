#pragma once
// The budget and availability engine of the financial accounting. For one
// account of the financial chart (expense "U" or revenue "E", at title,
// category, chapter or item level), optionally one responsibility centre and
// one budget unit, a year and a period, it computes what was forecast, varied,
// committed (assessed), liquidated (registered), ordered (collected), paid
// (paid in) and what is left, on competence and on residues. It also fills the
// budget work tables (TmpBilFin, TmpPdcF) that the financial reports read.
//
// Each user makes its own engine, sets FlValidita when commitments are to be
// pro-rated by their validity period, calls one computation and reads the
// figures right after it: every computation starts by clearing them.

#include "common/values/Amount.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <vector>

namespace db {
class Connection;
}

// One row of the residues by year of origin (filled by ElaboraResiduo).
struct RigaResidui {
    int Anno = 0;  // year of origin
    Amount ResiduiIniziale;
    Amount ResiduiVariazione;
    Amount ResiduiOrdinatoRiscosso;
    Amount ResiduiTotale;
    Amount ResiduiPagatoVersato;
    Amount ResiduiDaOrdinareRiscuotere;
    Amount ResiduiDaPagareVersare;
};

class claGestFin : public QObject {
    Q_OBJECT

  public:
    // --- figures, in their public order -------------------------------------
    Amount PrevisioneResidui;     // ImpResidui of the budget rows
    Amount PrevisionePrecedente;  // Importo of the budget rows of the year before
    Amount Previsione;            // Importo of the budget rows
    Amount PrevisioneCassa;       // ImpCassa of the budget rows plus VariazioneCassa
    Amount Variazione;            // Importo of the variation rows in the period
    Amount VariazioneCassa;       // ImpCassa of the variation rows in the period
    Amount PrevisioneTotale;      // Previsione + Variazione
    Amount Impegnato;             // expense side
    Amount ImpegnatoPrenotato;
    Amount Liquidato;
    Amount LiquidatoPrenotato;
    Amount Ordinato;
    Amount Pagato;
    Amount Accertato;  // revenue side
    Amount AccertatoPrenotato;
    Amount Registrato;
    Amount RegistratoPrenotato;
    Amount Riscosso;
    Amount Versato;
    Amount ResiduoPrevisione;
    Amount ResiduoImpegnato;
    Amount ResiduoImpegnatoPerfezionato;
    Amount ResiduoLiquidato;
    Amount ResiduoOrdinato;
    Amount ResiduoAccertato;
    Amount ResiduoAccertatoPerfezionato;
    Amount ResiduoRegistrato;
    Amount ResiduoRiscosso;
    Amount ResiduiIniziale;    // residue rows dated before the year
    Amount ResiduiVariazione;  // residue rows dated in the year or later
    Amount ResiduiTotale;
    Amount ResiduiOrdinatoRiscosso;
    Amount ResiduiPagatoVersato;
    Amount ResiduiDaOrdinareRiscuotere;
    Amount ResiduiDaPagareVersare;
    qint32 CountImpAcc = 0;  // competence commitment or assessment rows found
    std::vector<RigaResidui> rstResidui;
    Amount ResiduiAttiviIniziali;
    Amount ResiduiPassiviIniziali;
    Amount CassaPagatoVersato;  // Pagato (or Versato) + ResiduiPagatoVersato
    // Input: pro-rate commitments by their validity period. Kept by every computation.
    bool FlValidita = false;

    enum class Esito { Elaborato, Errore };

    explicit claGestFin(QObject* parent = nullptr) : QObject(parent) {}

    // Every amount figure and CountImpAcc to zero, rstResidui emptied; FlValidita stays.
    void ClearAll();

    // The figures of one account. Categoria, Capitolo, Voce, CodCdR and CodUPB at 0
    // widen the filter; Titolo is always a filter. An invalid date is no bound.
    // flVoceZero: only the rows with Voce 0 count (the chapter's own amounts).
    // flSoloPrevisioni: forecasts and variations only. A Tipo other than "U" or "E"
    // also gives only those. Errore after a failure, already shown to the user.
    [[nodiscard]] Esito ElaboraVoce(int Anno, const QString& Tipo, int Titolo, int Categoria, int Capitolo,
                                    int Voce, int CodCdR, qint32 CodUPB, const QDate& DataIni,
                                    const QDate& DataFin, bool flVoceZero, bool flSoloPrevisioni);

    // TmpBilFin with the figures of every account of one level: 0 titles,
    // 1 categories, 2 chapters, 3 items, 4 chapters and items; within the account
    // range (an empty Tipo leaves that end open; Titolo 0 bounds on Tipo alone;
    // Voce above 0 takes part in the bound's key), optionally split by CdR and UPB
    // (CodCdR, CodUPB not 0: only that one). Raises BeforeProgress, InProgress and,
    // always, AfterProgress.
    void ElaboraVoci(int Anno, int Livello, bool flCdR, bool flUPB, int CodCdR, qint32 CodUPB,
                     const QDate& DataIni, const QDate& DataFin, const QString& TipoIni, int TitoloIni,
                     int CategoriaIni, int CapitoloIni, int VoceIni, const QString& TipoFin, int TitoloFin,
                     int CategoriaFin, int CapitoloFin, int VoceFin, bool flBilFinRaggruppaPdG,
                     bool flElaboraSoloPdcF, bool flSoloPrevisioni);

    // TmpBilFin with the accounts touched by the commitments and assessments of one
    // determination of the year (Determinazione 0: every one), each commitment
    // account computed to its latest commitment date, each assessment account to
    // DataReg.
    [[nodiscard]] Esito ElaboraDeterminazione(int Anno, qint32 Determinazione, const QDate& DataReg);

    // Drop and create again, empty, the work tables; a failure is shown.
    void CreaTmpBilFin();
    void CreaTmpPdcF();

    // --- residues by year of origin (claGestFinResidui.cpp) -------------------
    // rstResidui for one account: a row per year of origin of its residues (the
    // year of the header's DataReg), in the order the years are first met. The
    // arguments filter as in ElaboraVoce; there is no period. The single-account
    // residue figures stay cleared. Errore after a failure, already shown;
    // rstResidui keeps the rows made so far.
    [[nodiscard]] Esito ElaboraResiduo(int Anno, const QString& Tipo, int Titolo, int Categoria, int Capitolo,
                                       int Voce, int CodCdR, qint32 CodUPB, bool flVoceZero);
    // TmpBilFinRes made again with the rows of ElaboraResiduo of every account of
    // one level (as ElaboraVoci; at level 4 a chapter has only its own residues).
    void ElaboraResidui(int Anno, int Livello);

    // --- availability and consistency checks (claGestFinControlli.cpp) -------
    // Each answers with a text: empty when there is nothing to object, else a
    // message for the user (lines ending with CR LF unless said otherwise). The
    // four guards and ControllaAvanzoDisavanzoIniziale never raise: an error
    // becomes their text. A date argument is the caller's text of a date; an
    // empty or invalid one leaves out the check up to that date.

    // Competence availability for a commitment ("U") or assessment ("E") amount
    // changed from ImportoOld to Importo.
    QString ControllaPrevImpAcc(const Amount& Importo, const QString& Tipo, int Titolo, int Categoria,
                                int Capitolo, int Voce, const QString& DataReg, int CodCdR, qint32 CodUPB,
                                const Amount& ImportoOld);
    // Cash forecast of the chapter for an order amount (Voce is not used).
    QString ControllaPrevManRev(const QString& Tipo, int Titolo, int Categoria, int Capitolo, int Voce,
                                int CodCdR, qint32 CodUPB, const Amount& Importo, const Amount& ImportoOld,
                                const QString& DataFin);
    // A forecast row (Preventivo 0) or variation row (1) of a chapter changed from
    // ImportoOld to Importo, against the committed (assessed) total. On revenue
    // the user is asked to confirm, and Yes gives the empty text.
    QString ControllaPreventivo(int Preventivo, const Amount& Importo, const QString& Tipo, int Titolo,
                                int Categoria, int Capitolo, int CodCdR, qint32 CodUPB,
                                const Amount& ImportoOld);
    // The same on the cash forecast, against the ordered (collected) total.
    QString ControllaPreventivoCassa(int Preventivo, const Amount& Importo, const QString& Tipo, int Titolo,
                                     int Categoria, int Capitolo, int CodCdR, qint32 CodUPB,
                                     const Amount& ImportoOld, const QString& DataReg);
    // Balance of the partite di giro in TmpBilFin as ElaboraVoci left it.
    QString ControllaPdG();
    // Payment and collection orders of the year that no journal row posts.
    QString ControllaManRev();
    // The opening surplus or deficit from the cash fund and the residues against
    // the declared one; sets ResiduiAttiviIniziali and ResiduiPassiviIniziali.
    QString ControllaAvanzoDisavanzoIniziale();

    // --- bulk recomputation (claGestFinAggiorna.cpp) --------------------------
    // Every commitment and assessment row and header of the current year
    // recomputed and stored; asks first, shows the inconsistencies at the end.
    void ElaboraImpegniAccertamenti();
    // Every payment order's total, and the rows that the orders point to.
    void ElaboraMandatiReversali();

  Q_SIGNALS:
    void BeforeProgress();
    void InProgress(float Percento);
    void AfterProgress();

  private:
    // The rows of the year grouped by their account key, and one account's filter.
    struct Raccolta;
    struct Conto;
    // One pass of each statement over the year's rows (only those of `conto` when
    // given; every account's when null).
    Raccolta raccogli(db::Connection& c, int Anno, const Conto* conto, const QDate& DataIni,
                      const QDate& DataFin, bool flSoloPrevisioni) const;
    // The figures of one account from the groups its filter takes.
    void calcola(const Raccolta& r, const Conto& conto, int Anno, const QDate& DataIni, const QDate& DataFin,
                 bool flSoloPrevisioni);
    // Appends the row of one account to TmpBilFin unless its key is there.
    [[nodiscard]] Esito SalvaVoceTmpBilFin(int Anno, const QString& Tipo, int Titolo, int Categoria,
                                           int Capitolo, int Voce, int CodCdR, qint32 CodUPB,
                                           const QDate& DataIni, const QDate& DataFin);
    bool creaTabella(const QString& tabella);
    // The row of one year of origin in rstResidui, appended when missing.
    RigaResidui& PosizionaAnnoResidui(int anno);
};
