/*
 * Allocates the PagoPA payments in state 'E' to the year's open assessment rows and writes the
 * result to TmpAccRiscPagoPA, asking the user when a subject is missing or its fiscal code
 * differs. LetturaPagoPA::esegui makes the work table, reads the payments, indexes the assessment
 * rows and takes the payments one at a time: those with rows go to assessmentRows, the others to
 * nuovaPosizione, and both end in scrivi. The amounts P_ and A_ and the dates L_ and C_ are
 * members that esegui sets before handing a payment on, so the other methods rely on that order.
 */
#include "collections/RiscossioniPagoPA.h"

#include "body/claEsercizio.h"
#include "charts/claPdcF.h"
#include "collections/Riscossioni.h"
#include "collections/ValoriRiscossioni.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/Ricerche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/claUtility.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/TestoEuro.h"
#include "lookups/claTabCods.h"
#include "pagopa/claPagoPaCfg.h"
#include "parties/claCliFor.h"

#include <QHash>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace Riscossioni {

namespace {

const QString kTabellaPagoPA = u"TmpAccRiscPagoPA"_s;
// The name of the flow when the computation was started by a settlement flow
// or an IUV instead of a reporting flow.
const QString kSenzaFlusso = u"********************"_s;

// scrivi takes the values from a row's map under these names and puts the same names in the
// INSERT. A name the map does not have gives an invalid QVariant; a key that is not listed here is
// dropped without notice.
const QStringList kColonne = {u"ID"_s,          u"IdPagoPA"_s,      u"IdPagoPaVersamento"_s,
                              u"NomeFile"_s,    u"IUV"_s,           u"Anno"_s,
                              u"NumReg"_s,      u"NumRegRes"_s,     u"DataReg"_s,
                              u"DataVers"_s,    u"DataCon"_s,       u"IdentificativoFlusso"_s,
                              u"Descrizione"_s, u"DescrizioneR"_s,  u"FlResiduo"_s,
                              u"Travaso"_s,     u"Progressivo"_s,   u"Tipo"_s,
                              u"Titolo"_s,      u"Categoria"_s,     u"Capitolo"_s,
                              u"Voce"_s,        u"CodCdR"_s,        u"CodUPB"_s,
                              u"CodCdC1"_s,     u"CodCdC2"_s,       u"CodCdC3"_s,
                              u"CodSep"_s,      u"Delibera"_s,      u"FlContabilizza"_s,
                              u"FlNuovo"_s,     u"Incassato"_s,     u"DaRiscuotere"_s,
                              u"CliFor"_s,      u"CodiceFiscale"_s, u"Nota"_s};

// A null column counts as Amount(), so the sums and differences need no test for null.
Amount importoDi(const db::Query& q, const QString& colonna) {
    return q.isNull(colonna) ? Amount() : q.amount(colonna);
}

// A null column gives an invalid date, which the isValid() tests of esegui rely on.
QDate dataDi(const db::Query& q, const QString& colonna) {
    return q.isNull(colonna) ? QDate() : q.value(colonna).toDate();
}

struct Pagamento {
    int IdPagoPaVersamento = 0, IdPagoPA = 0;
    int Posizione = 0;  // the debt position (0: none)
    // Posizione comes from the payment and may name a position that has no row in PagoPaRighe.
    // This flag says whether the joined row was there, and so whether the address fields mean
    // anything.
    bool posizioneEsiste = false;
    int Rata = 0;  // its instalment plan (0: none)
    QString CodiceFiscale, Denominazione, IdentificativoFlusso, IUV, ValoriChiave, TipoRiferimento, NomeFile;
    QString TipoQuota, Indirizzo, NumeroCivico, Cap, Localita, Provincia, Telefono, email, PEC;
    QDate DataPagamento, DataRegolamento;
    Amount ImportoPagato, ImportoPN;
};

struct RigaAccertamentoPagoPA {
    int Rata = 0, Posizione = 0;
    QString IUV;
    QVariantMap colonne;  // the work row's assessment columns
    int NumReg = 0, CliFor = 0;
    bool soggetto = false;  // the subject exists
    QString CodFisc;
    // The open amount as read. It is not lowered while the run allocates; scritto_ keeps what has
    // been written.
    Amount DaRiscuotere;
};

// The accounts and defaults of one collection code of the configuration.
struct Chiave {
    bool trovata = false;
    // Index 0 is the main account; 1 to 3 are the accounts of the fixed amounts in importi, under
    // the same index.
    QString conti[4];
    Amount importi[4];
    int CodSep = 0, CodCdR = 0, CodUPB = 0;
    QString CodCdC, Delibera;
};

// One instance serves one run: the ID counter, the totals and the indexes build up and are not
// reset, so a second call of esegui would start from the first one's figures. The connection and
// the start options are held by reference and must outlive it.
class LetturaPagoPA {
  public:
    LetturaPagoPA(db::Connection& c, int anno, const AvvioPagoPA& a) : c_(c), anno_(anno), avvio_(a) {}
    std::optional<int> esegui();

  private:
    std::vector<Pagamento> pagamenti();
    void accertamenti();
    std::vector<int> righeDi(const Pagamento& p) const;
    QVariantMap base(const Pagamento& p) const;
    void scrivi(QVariantMap r);
    Chiave chiave(const QString& k);
    // The financial account and the defaults of `k` on a row of a new assessment.
    void conti(QVariantMap& r, const Chiave& k, const QString& conto);
    bool assessmentRows(const Pagamento& p, const std::vector<int>& righe, const QString& notaPagatore);
    std::optional<int> pagatore(const Pagamento& p);
    bool nuovaPosizione(const Pagamento& p, int posizione, const QString& notaPagatore);

    db::Connection& c_;
    const int anno_;
    const AvvioPagoPA& avvio_;
    claPagoPaCfg cfg_;
    int sepDefault_ = 0;
    int id_ = 0;
    // P_ - Q_ is what still has no row. A payment of 100 raises P_ by 100; rows of 60 and 40 raise
    // Q_ by the same, and the difference is back to zero for the next payment.
    Amount P_, Q_;  // the amount to post and the amount allocated, over the run
    QDate L_;       // the latest payment date
    QDate C_;       // the accounting date of the payment at hand
    Amount A_;      // what is left to post of it
    std::vector<RigaAccertamentoPagoPA> righe_;
    // The lists hold positions in righe_ and not pointers, since righe_ reallocates as it grows.
    QHash<int, std::vector<int>> perRata_, perPosizione_;
    QHash<QString, std::vector<int>> perIUV_;
    // Filled by scrivi and read for instalment plans, where a later payment must know what earlier
    // ones took.
    QHash<int, Amount> scritto_;  // DaRiscuotere written per assessment
};

std::vector<Pagamento> LetturaPagoPA::pagamenti() {
    // The conditions below add up; with no option given, the payments in state 'E' of all flows
    // are read. Both joins are outer, so a payment without its file or its debt position is kept,
    // with those fields empty.
    QString sql =
        u"SELECT v.IdPagoPaVersamento, v.IdPagoPA, v.IdPagoPaRiga, v.CodiceFiscale, v.Denominazione, "
        u"v.DataPagamento, v.DataRegolamento, v.IdentificativoFlusso, v.ImportoPagato, v.ImportoPN, v.IUV, "
        u"v.ValoriChiave, v.TipoRiferimento, f.NomeFile, r.IdPagoPaRiga AS Posizione, r.IdPagoPaRata, "
        u"r.TipoQuota, r.Indirizzo, r.NumeroCivico, r.Cap, r.Localita, r.Provincia, r.Telefono, r.email, "
        u"r.PEC "
        u"FROM PagoPaVersamenti v LEFT JOIN PagoPA f ON f.IdPagoPA = v.IdPagoPA "
        u"LEFT JOIN PagoPaRighe r ON r.IdPagoPaRiga = v.IdPagoPaRiga WHERE v.Stato = 'E'"_s;
    QVariantList b;
    if (avvio_.IdPagoPA != 0) {
        sql += u" AND v.IdPagoPA = ?"_s;
        b << avvio_.IdPagoPA;
    }
    if (!avvio_.IdentificativoFlusso.isEmpty()) {
        // Compares the start of the flow's name, so a partial name finds every flow beginning with
        // it. Unlike with LIKE, "%" and "_" in the name stand for themselves.
        sql += u" AND SUBSTR(v.IdentificativoFlusso, 1, ?) = ?"_s;
        b << int(avvio_.IdentificativoFlusso.size()) << avvio_.IdentificativoFlusso;
    }
    if (!avvio_.IUV.isEmpty()) {
        sql += u" AND v.IUV = ?"_s;
        b << avvio_.IUV;
    }
    // The order decides which payment of a plan takes the first instalments; the id breaks ties,
    // so that a run can be repeated with the same result.
    sql += u" ORDER BY v.DataPagamento, v.CodiceFiscale, v.IdPagoPaVersamento"_s;
    std::vector<Pagamento> out;
    db::Query q = c_.query(sql, b);
    while (q.next()) {
        Pagamento p;
        p.IdPagoPaVersamento = q.toInt(u"IdPagoPaVersamento"_s);
        p.IdPagoPA = q.toInt(u"IdPagoPA"_s);
        p.Posizione = q.toInt(u"IdPagoPaRiga"_s);
        p.posizioneEsiste = !q.isNull(u"Posizione"_s);
        p.Rata = q.toInt(u"IdPagoPaRata"_s);
        p.CodiceFiscale = q.text(u"CodiceFiscale"_s).trimmed();
        p.Denominazione = q.text(u"Denominazione"_s);
        p.IdentificativoFlusso = q.text(u"IdentificativoFlusso"_s);
        p.IUV = q.text(u"IUV"_s);
        p.ValoriChiave = q.text(u"ValoriChiave"_s);
        p.TipoRiferimento = q.text(u"TipoRiferimento"_s);
        p.NomeFile = q.text(u"NomeFile"_s);
        p.TipoQuota = q.text(u"TipoQuota"_s);
        p.Indirizzo = q.text(u"Indirizzo"_s);
        p.NumeroCivico = q.text(u"NumeroCivico"_s);
        p.Cap = q.text(u"Cap"_s);
        p.Localita = q.text(u"Localita"_s);
        p.Provincia = q.text(u"Provincia"_s);
        p.Telefono = q.text(u"Telefono"_s);
        p.email = q.text(u"email"_s);
        p.PEC = q.text(u"PEC"_s);
        p.DataPagamento = dataDi(q, u"DataPagamento"_s);
        p.DataRegolamento = dataDi(q, u"DataRegolamento"_s);
        p.ImportoPagato = importoDi(q, u"ImportoPagato"_s);
        p.ImportoPN = importoDi(q, u"ImportoPN"_s);
        out.push_back(std::move(p));
    }
    return out;
}

// The year's open assessment rows linked to a PagoPA position, plan or IUV, in
// the order they are collected (the assessments by date, then due date).
void LetturaPagoPA::accertamenti() {
    // Rows without an open amount are kept as long as they are not closed, so that a payment on
    // them is reported as already collected and not taken for a new position. CliFor is joined
    // outer: a missing subject is reported later, row by row.
    db::Query q = c_.query(
        u"SELECT a.IdPagoPaRata, a.IdPagoPaRiga, a.IUV AS IUVA, a.Anno, a.NumReg, a.NumRegRes, a.DataReg, "
        u"a.FlResiduo, a.Descrizione, a.Delibera, a.CliFor, r.Progressivo, r.Travaso, r.Tipo, r.Titolo, "
        u"r.Categoria, r.Capitolo, r.Voce, r.CodCdR, r.CodUPB, "
        u"COALESCE(r.Registrato, 0) - COALESCE(r.Riscosso, 0) AS DaRiscuotere, s.Codice AS Soggetto, "
        u"s.CodFisc FROM Accertamenti a "
        u"INNER JOIN AccertamentiRighe r ON r.Anno = a.Anno AND r.NumReg = a.NumReg "
        u"LEFT JOIN CliFor s ON s.Codice = a.CliFor "
        u"WHERE a.Anno = ? AND a.CliFor IS NOT NULL AND COALESCE(r.FlChiuso, 0) = 0 "
        u"AND (a.IdPagoPaRata <> 0 OR a.IdPagoPaRiga <> 0 OR a.IUV <> '') "
        u"ORDER BY a.DataReg, a.DataSca, a.NumReg, r.Progressivo"_s,
        {anno_});
    while (q.next()) {
        RigaAccertamentoPagoPA r;
        r.Rata = q.toInt(u"IdPagoPaRata"_s);
        r.Posizione = q.toInt(u"IdPagoPaRiga"_s);
        r.IUV = q.text(u"IUVA"_s).trimmed();
        r.NumReg = q.toInt(u"NumReg"_s);
        r.CliFor = q.toInt(u"CliFor"_s);
        r.soggetto = !q.isNull(u"Soggetto"_s);
        r.CodFisc = q.text(u"CodFisc"_s).trimmed();
        r.DaRiscuotere = importoDi(q, u"DaRiscuotere"_s);
        // Copied as variants, so a null in the assessment stays null in the work row.
        for (const char* k : {"Anno", "NumReg", "NumRegRes", "DataReg", "FlResiduo", "Progressivo", "Tipo",
                              "Titolo", "Categoria", "Capitolo", "Voce", "CodCdR", "CodUPB", "CliFor"})
            r.colonne.insert(QString::fromLatin1(k), q.value(QString::fromLatin1(k)));
        r.colonne.insert(u"Travaso"_s, q.text(u"Travaso"_s).left(50));
        r.colonne.insert(u"Descrizione"_s, q.text(u"Descrizione"_s).left(255));
        r.colonne.insert(u"Delibera"_s, q.text(u"Delibera"_s).trimmed().left(50));
        const int i = int(righe_.size());
        // Zero and empty links are not filed, so looking up position 0 finds nothing instead of
        // every assessment without a position.
        if (r.Rata != 0) perRata_[r.Rata].push_back(i);
        if (r.Posizione != 0) perPosizione_[r.Posizione].push_back(i);
        if (!r.IUV.isEmpty()) perIUV_[r.IUV].push_back(i);
        righe_.push_back(std::move(r));
    }
}

// The assessment rows of a payment: its plan's, else its position's or its IUV's.
std::vector<int> LetturaPagoPA::righeDi(const Pagamento& p) const {
    // A payment of a plan looks at the plan alone, even when the plan has no rows this year: the
    // empty list then sends it to nuovaPosizione.
    if (p.Rata != 0) return perRata_.value(p.Rata);
    std::vector<int> out = perPosizione_.value(p.Posizione);
    const QString iuv = p.IUV.trimmed();
    if (!iuv.isEmpty())
        for (const int i : perIUV_.value(iuv)) out.push_back(i);
    // Position and IUV often lead to the same rows, which must be counted once: {2, 5} and {3, 5}
    // become {2, 3, 5}. Sorting also restores the collection order, because the numbers follow the
    // query's ORDER BY, and unique needs equal values side by side.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The columns common to the rows of a payment. C_ must already be set for this payment. The
// callers overwrite what differs, and the texts are cut to fixed lengths here.
QVariantMap LetturaPagoPA::base(const Pagamento& p) const {
    QVariantMap r;
    r.insert(u"IdPagoPaVersamento"_s, p.IdPagoPaVersamento);
    // The link to the file is kept only when the run was started from one; otherwise it is 0, with
    // kSenzaFlusso as the file name.
    r.insert(u"IdPagoPA"_s, avvio_.IdPagoPA != 0 ? p.IdPagoPA : 0);
    r.insert(u"NomeFile"_s, avvio_.IdPagoPA != 0 ? p.NomeFile.left(100) : kSenzaFlusso);
    r.insert(u"DataVers"_s, p.DataPagamento);
    r.insert(u"DataCon"_s, C_);
    const QString flusso = p.IdentificativoFlusso.trimmed();
    r.insert(u"IdentificativoFlusso"_s, flusso.isEmpty() ? u"-"_s : flusso.left(35));
    r.insert(u"IUV"_s, p.IUV.left(35));
    r.insert(u"CodiceFiscale"_s, p.CodiceFiscale.left(20));
    r.insert(u"FlContabilizza"_s, false);
    r.insert(u"FlNuovo"_s, false);
    return r;
}

void LetturaPagoPA::scrivi(QVariantMap r) {
    r.insert(u"ID"_s, ++id_);
    QVariantList valori;
    for (const QString& k : kColonne) valori << r.value(k);
    QStringList segnaposto;
    for (qsizetype i = 0; i < kColonne.size(); ++i) segnaposto << u"?"_s;
    c_.exec(u"INSERT INTO "_s + kTabellaPagoPA + u" ("_s + kColonne.join(u", "_s) + u") VALUES ("_s +
                segnaposto.join(u", "_s) + u')',
            valori);
    const int numReg = r.value(u"NumReg"_s).toInt();
    // Excess rows and new positions have no NumReg and stay out of the count. The row must carry
    // its final DaRiscuotere when it gets here.
    if (numReg != 0) scritto_[numReg] += r.value(u"DaRiscuotere"_s).value<Amount>();
}

// An unknown code gives a Chiave with trovata false and everything else at its default, which
// conti accepts.
Chiave LetturaPagoPA::chiave(const QString& k) {
    Chiave out;
    if (!cfg_.LeggiChiave(k)) return out;
    out.trovata = true;
    out.conti[0] = cfg_.TR_Conto1;
    out.conti[1] = cfg_.TR_Conto2;
    out.conti[2] = cfg_.TR_Conto3;
    out.conti[3] = cfg_.TR_Conto4;
    // importi[0] keeps its default: the main account has no fixed amount, it takes what the others
    // leave.
    out.importi[1] = cfg_.TR_Importo2;
    out.importi[2] = cfg_.TR_Importo3;
    out.importi[3] = cfg_.TR_Importo4;
    out.CodSep = cfg_.TR_CodSep;
    out.CodCdR = cfg_.TR_CodCdR;
    out.CodUPB = cfg_.TR_CodUPB;
    out.CodCdC = cfg_.TR_CodCdC;
    out.Delibera = cfg_.TR_Delibera;
    return out;
}

void LetturaPagoPA::conti(QVariantMap& r, const Chiave& k, const QString& conto) {
    if (!conto.isEmpty()) {
        claPdcF f;
        // An account that does not decode leaves the five columns unset, and the row is still
        // written.
        if (f.Decodifica(conto) == claPdcF::EsitoDecodifica::Valido) {
            r.insert(u"Tipo"_s, f.Tipo);
            r.insert(u"Titolo"_s, f.Titolo);
            r.insert(u"Categoria"_s, f.Categoria);
            r.insert(u"Capitolo"_s, f.Capitolo);
            r.insert(u"Voce"_s, f.Voce);
        }
    }
    const claEsercizio& es = Globale::Esercizio();
    if (es.GestCdR && k.CodCdR != 0) r.insert(u"CodCdR"_s, k.CodCdR);
    if (es.GestUPB && k.CodUPB > 0) r.insert(u"CodUPB"_s, k.CodUPB);
    if (es.GestCdC && !k.CodCdC.trimmed().isEmpty()) {
        claUtility u;
        try {
            // The split comes before the three inserts, so a centre that overflows leaves none of
            // the columns set instead of a part of them.
            u.ScomponiCdC(k.CodCdC);
            r.insert(u"CodCdC1"_s, u.CdC1);
            r.insert(u"CodCdC2"_s, u.CdC2);
            r.insert(u"CodCdC3"_s, u.CdC3);
        } catch (const claUtility::Overflow&) {
            // A centre that does not fit its fields is left for the user to choose.
        }
    }
    // Falls back on sepDefault_, which esegui loads under the same GestSep condition before any
    // row is made.
    if (es.GestSep) r.insert(u"CodSep"_s, k.CodSep != 0 ? k.CodSep : sepDefault_);
    r.insert(u"Delibera"_s, k.Delibera.trimmed().left(50));
}

// The rows of a payment that has assessment rows: false when an instalment plan
// was allocated beyond the payment.
bool LetturaPagoPA::assessmentRows(const Pagamento& p, const std::vector<int>& indici,
                                   const QString& notaPagatore) {
    Prompt& prompt = Seams::prompt();
    // G has two uses. For a plan it is set at each row to what the run has already written on that
    // assessment; otherwise it is the running total of the proportional split and must carry over
    // from row to row.
    Amount T, G;
    for (const int i : indici) T += righe_[size_t(i)].DaRiscuotere;
    std::optional<int> ultimoCliFor;
    for (const int i : indici) {
        const RigaAccertamentoPagoPA& a = righe_[size_t(i)];
        // A plan is filled in order. Take two assessments of 50 and payments of 70 and 30. The
        // first payment gives min(70, 50) = 50, then min(20, 50) = 20. At the second, the first
        // assessment has G = 50 and is skipped; the other has G = 20 and takes min(30, 30) = 30.
        // The skip comes before the questions, so a covered instalment asks nothing.
        if (p.Rata != 0) {
            G = scritto_.value(a.NumReg);
            if (a.DaRiscuotere <= G) continue;
        }
        QVariantMap w = base(p);
        for (auto k = a.colonne.begin(); k != a.colonne.end(); ++k) w.insert(k.key(), k.value());
        QString nota;
        std::optional<Amount> quota;
        if (!a.soggetto) {
            prompt.error(u"Anagrafica non trovata: "_s + p.Denominazione + u" ("_s + p.CodiceFiscale +
                         u")!"_s);
        } else if (p.CodiceFiscale != a.CodFisc &&
                   prompt.message(u"Il codice fiscale non corrisponde: Sorvane ["_s + a.CodFisc +
                                      u"]  PagoPA ["_s + p.CodiceFiscale + u"]. Continuo?"_s,
                                  Buttons::YesNo, Icon::Warning) != Answer::Yes) {
            // Answering No does not drop the row: it is written with both codes in its note. The
            // question is put only when the codes differ, and again for each row of the payment.
            nota = u"Il codice fiscale non corrisponde: Sorvane ["_s + a.CodFisc + u"]  PagoPA ["_s +
                   p.CodiceFiscale + u"]"_s;
        } else if (T.isZero()) {
            nota = u"L'accertamento risulta già incassato!"_s + kCR;
        } else if (T < A_) {
            // No share is set here: the rows take their open amounts, and the rest becomes the
            // excess row after the loop. With 100 to post against 80 open, that row is of 20.
            nota = u"L'importo da riscuotere è minore dell'importo da contabilizzare ("_s +
                   Globale::TestoEuro(A_) + u')' + kCR;
        } else if (p.Rata == 0) {
            if (A_ < T)
                nota = u"L'importo da riscuotere è maggiore dell'importo incassato ("_s +
                       Globale::TestoEuro(A_) + u')' + kCR;
            // Also used when the amounts are equal. With 100 to post against rows of 100 and 50,
            // the shares are 66.67 and 33.33.
            quota = RipartizioneProporzionale(a.DaRiscuotere, A_, T, G);
        }
        Amount da;
        if (p.Rata == 0)
            da = quota ? *quota : a.DaRiscuotere;
        else
            da = std::min(P_ - Q_, a.DaRiscuotere - G);
        w.insert(u"DaRiscuotere"_s, importo(da));
        w.insert(u"Incassato"_s, importo(da));
        nota += notaPagatore;
        if (!nota.isEmpty()) w.insert(u"Nota"_s, nota);
        Q_ += da;
        scrivi(w);
        ultimoCliFor = a.CliFor;
        if (p.Rata != 0) {
            // Stops as soon as the payment is used up, so that the later instalments get no rows
            // of zero.
            if (Q_ == P_) break;
            if (Q_ > P_) {
                prompt.error(u"Errore durante la ripartizione delle rateizzazioni!"_s);
                return false;
            }
        }
    }
    if (Q_ < P_) {
        // What the rows could not take: a row of its own, on the accounts of excess collections.
        const Amount eccedenza = P_ - Q_;
        // Starts again from base and not from the last assessment row, so the excess carries no
        // assessment number and does not count in scritto_. The real file id and name replace what
        // base put there, whatever the run was started from.
        QVariantMap w = base(p);
        w.insert(u"IdPagoPA"_s, p.IdPagoPA);
        w.insert(u"NomeFile"_s, p.NomeFile.left(100));
        w.insert(u"DataVers"_s, C_);
        w.insert(u"Incassato"_s, importo(eccedenza));
        w.insert(u"DaRiscuotere"_s, importo(eccedenza));
        w.insert(u"DescrizioneR"_s, (u"Eccedenza riscossione IUV "_s + p.IUV + u" - IdFlusso "_s +
                                     w.value(u"IdentificativoFlusso"_s).toString() + u" da "_s +
                                     p.Denominazione + u" ("_s + p.CodiceFiscale + u")"_s)
                                        .left(255));
        // The excess goes to the subject of the last row written; when the plan was already
        // covered and no row was written, CliFor stays unset.
        if (ultimoCliFor) w.insert(u"CliFor"_s, *ultimoCliFor);
        w.insert(u"FlNuovo"_s, true);
        const Chiave k = chiave(u"####"_s);
        // Without this key in the configuration the excess row is still written, without an
        // account.
        if (k.trovata) conti(w, k, k.conti[0]);
        w.insert(u"Nota"_s, p.Denominazione + u" - Eccedenza incasso "_s + kCR + u"Importo="_s +
                                Globale::TestoEuro(eccedenza) + kCR + u"IUV="_s + p.IUV + kCR);
        Q_ += eccedenza;
        scrivi(w);
    }
    return true;
}

// The payer of a payment without assessment, by fiscal code; a new subject when
// the user wants one (nullopt: its save failed, the computation stops).
std::optional<int> LetturaPagoPA::pagatore(const Pagamento& p) {
    Prompt& prompt = Seams::prompt();
    claCliFor cf;
    // An empty code is not searched and goes straight to the question about a new subject.
    if (!p.CodiceFiscale.isEmpty() && cf.CercaMulti(p.CodiceFiscale, {}, {}, {}, true, &c_).trovato())
        return cf.Codice;
    // Answering No returns 0, which is not nullopt: the run goes on and the row is written without
    // a CliFor.
    if (prompt.message(u"Anagrafica non trovata: "_s + p.Denominazione + u" ("_s + p.CodiceFiscale +
                           u"). Confermi la creazione della nuova anagrafica?"_s,
                       Buttons::YesNo, Icon::Question) != Answer::Yes)
        return 0;
    claCliFor n;
    n.Clear();
    n.RagSoc = p.Denominazione;
    n.CodFisc = p.CodiceFiscale;
    // The address and contacts come from the debt position, so without one the new subject has
    // just a name and a fiscal code.
    if (p.posizioneEsiste) {
        n.Indirizzo = (p.Indirizzo + u' ' + p.NumeroCivico).trimmed();
        n.Cap = p.Cap;
        n.Localita = p.Localita;
        n.Provincia = p.Provincia;
        n.Telefono = p.Telefono;
        n.email = p.email;
        n.PEC = p.PEC;
    }
    if (prompt.message(u"Vuoi impostare il conto di riferimento per la nuova anagrafica?"_s, Buttons::YesNo,
                       Icon::Question) == Answer::Yes) {
        const std::optional<QVariantMap> s =
            Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"PdcEP"_s}, {u"FlagCF"_s, u"C"_s}});
        // The three levels of the account are taken together, and only from a choice that reaches
        // a Partita; closing the search leaves the new subject without an account.
        if (s && s->value(u"Partita"_s).toInt() != 0) {
            n.Mastro = s->value(u"Mastro"_s).toInt();
            n.Conto = s->value(u"Conto"_s).toInt();
            n.Partita = s->value(u"Partita"_s).toInt();
        }
    }
    if (n.Aggiorna(true, 0, &c_) != claCliFor::EsitoAggiorna::Scritto) return std::nullopt;
    return n.Codice;
}

// A payment without assessment: a new spontaneous position (its main row and one
// row per fixed amount of its collection code), or, when the configuration
// allows none and the payment is a contribution, one row that says so.
bool LetturaPagoPA::nuovaPosizione(const Pagamento& p, int posizione, const QString& notaPagatore) {
    QVariantMap w = base(p);
    // A negative number, the payment's place in the list from 1, marks a row without assessment:
    // the fourth payment gives -4. The rows of the fixed amounts inherit it.
    w.insert(u"Progressivo"_s, -posizione);
    w.insert(u"Incassato"_s, importo(p.ImportoPagato));
    w.insert(u"DaRiscuotere"_s, importo(A_));
    w.insert(u"Descrizione"_s, p.ValoriChiave.left(255));
    // Asked before anything is written, so a failed save leaves no row of this payment.
    const std::optional<int> cliFor = pagatore(p);
    if (!cliFor) return false;
    if (*cliFor != 0) w.insert(u"CliFor"_s, *cliFor);
    const QString importoTesto = u"Importo="_s + Globale::TestoEuro(p.ImportoPagato) + kCR;
    if (!cfg_.flPosizioniSpontanee && p.TipoRiferimento.trimmed() == u"CONTRIBUTO"_s) {
        w.insert(u"Nota"_s, p.Denominazione + u" - Accertamento non trovato!"_s + kCR + importoTesto +
                                u"IUV="_s + p.IUV + kCR + notaPagatore);
        scrivi(w);
        return true;
    }
    w.insert(u"FlNuovo"_s, true);
    w.insert(u"Nota"_s, p.Denominazione + u" - Nuova posizione spontanea"_s + kCR + importoTesto + u"IUV="_s +
                            p.IUV + kCR);
    // The collection code is looked for in three places: the position's TipoQuota, then characters
    // 36 to 39 of ValoriChiave, then its first four. On a shorter ValoriChiave mid() gives an
    // empty string, and the last choice applies.
    QString k = p.TipoQuota.trimmed();
    if (k.isEmpty()) k = p.ValoriChiave.mid(35, 4).trimmed();
    if (k.isEmpty()) k = p.ValoriChiave.left(4).trimmed();
    const Chiave chiaveK = chiave(k);
    std::vector<QVariantMap> altre;
    if (chiaveK.trovata) {
        claPdcF f;
        // The user is warned about a main account that does not decode, but the position is still
        // created, without an account.
        if (f.Decodifica(chiaveK.conti[0]) != claPdcF::EsitoDecodifica::Valido && !k.isEmpty())
            Seams::prompt().warning(
                u"Attenzione, non sono stati trovati i parametri relativi al codice di incasso "_s + k);
        // Each fixed amount below what is left becomes a row of its own account.
        Amount resto = p.ImportoPagato;
        for (int n = 1; n <= 3; ++n) {
            const Amount fisso = chiaveK.importi[n];
            // The first amount that is zero or not below the remainder ends the loop, so the
            // amounts after it are not looked at. With 100 paid and amounts 30 and 20, resto goes
            // 70, 50: the main row takes 50 and two more take 30 and 20. The strict comparison
            // keeps the main row above zero.
            if (!(fisso > Amount() && fisso < resto)) break;
            resto -= fisso;
            // Copied before conti is applied to w, so the row starts without the main account and
            // does not show it when its own fails to decode.
            QVariantMap x = w;
            x.insert(u"Incassato"_s, importo(fisso));
            x.insert(u"DaRiscuotere"_s, importo(fisso));
            conti(x, chiaveK, chiaveK.conti[n]);
            altre.push_back(std::move(x));
        }
        if (!altre.empty()) {
            w.insert(u"Incassato"_s, importo(resto));
            w.insert(u"DaRiscuotere"_s, importo(resto));
        }
    }
    // Reached for an unknown code as well: the account is then empty and is skipped, but the
    // default CodSep is still set where the year uses it.
    conti(w, chiaveK, chiaveK.conti[0]);
    scrivi(w);
    // Written after the main row, which therefore has the lowest ID of the group.
    for (QVariantMap& x : altre) scrivi(std::move(x));
    return true;
}

std::optional<int> LetturaPagoPA::esegui() {
    Prompt& prompt = Seams::prompt();
    if (Globale::Esercizio().GestSep) {
        claTabCods sep;
        sep.Load(u"TabSep"_s);
        sepDefault_ = sep.CodiceDefault;
    }
    (void)cfg_.Load(true, &c_);
    // Comes before the payments are read, so that when there are none the page finds an empty
    // table and not the last run's rows.
    db::creaTabellaLavoro(c_, kTabellaPagoPA);
    const std::vector<Pagamento> lista = pagamenti();
    if (lista.empty()) {
        prompt.warning(u"Non esistono flussi PagoPA da contabilizzare!"_s);
        return 0;
    }
    accertamenti();
    int posizione = 0;
    for (const Pagamento& p : lista) {
        // Counts the payments with assessments too, so the number is the place in the whole list.
        ++posizione;
        QString notaPagatore;
        // A wrong fiscal code does not stop the payment; the text goes to the note of its
        // assessment rows or of the "not found" row.
        if (p.CodiceFiscale.isEmpty() || !Globale::ControllaCodiceFiscale(p.CodiceFiscale))
            notaPagatore = u"Codice fiscale errato o non inserito ("_s + p.CodiceFiscale +
                           u") per l'anagrafica ("_s + p.Denominazione + u")"_s;
        if (p.DataPagamento.isValid() && (!L_.isValid() || p.DataPagamento > L_)) L_ = p.DataPagamento;
        // Without a DataRegolamento the payment takes the latest payment date met so far, itself
        // included, which may be later than its own. That is why L_ is updated first.
        C_ = p.DataRegolamento.isValid() ? p.DataRegolamento : L_;
        if (avvio_.DataContabile.isValid()) {
            // A date given at the start overrides the payment's own for the whole run.
            C_ = avvio_.DataContabile;
            if (!L_.isValid() || avvio_.DataContabile > L_) L_ = avvio_.DataContabile;
        }
        // Signed amounts are possible here; only an exact zero ends the run, with nullopt.
        A_ = p.ImportoPagato - p.ImportoPN;
        P_ += A_;
        if (A_.isZero()) {
            prompt.error(
                u"Attenzione, il flusso contiene un movimento che non ha importo da contabilizzare!"_s);
            return std::nullopt;
        }
        const std::vector<int> indici = righeDi(p);
        if (!indici.empty()) {
            if (!assessmentRows(p, indici, notaPagatore)) return std::nullopt;
            continue;
        }
        // False comes only from pagatore, when the new subject could not be saved; the whole run
        // then ends.
        if (!nuovaPosizione(p, posizione, notaPagatore)) return std::nullopt;
        // What was left to post of it, as for the payments with assessments (not
        // the whole payment, which would throw the later rows of the run off).
        Q_ += A_;
    }
    // The last ID given, hence the number of rows written. The 0 returned above means there was
    // nothing to post, while nullopt means the run was broken off.
    return id_;
}

}  // namespace

// The reader is a temporary that lives until esegui returns, so the references it holds to c and
// avvio stay valid, and each call starts from fresh totals.
std::optional<int> CalcolaRiscossioniPagoPA(db::Connection& c, int anno, const AvvioPagoPA& avvio) {
    return LetturaPagoPA(c, anno, avvio).esegui();
}

}  // namespace Riscossioni
