/*
 * Loads the invoice sheet downloaded from the portal, matches each invoice with the journal, its
 * commitments and its payment or collection orders, and writes the upload CSV from the result.
 * Importa reads the sheet into rows, Abbinamento completes them and appends one more row for each
 * further order or registration, and the whole list then goes into the work table.
 * EsportaModello003 works from that table, so an import has to come before it. The tolerance
 * decides when two amounts count as equal, and the settings are kept as tags in the note of one
 * parameter. ControllaRiga and CollegaRegistrazione serve a single row: the first checks its
 * texts, the second ties a registration to an invoice's progressive number.
 */
#include "reports_general/CertificazioneCrediti.h"

#include "body/claEnte.h"
#include "commitments/claImpegno.h"
#include "common/db/Db.h"
#include "common/db/Parametri.h"
#include "common/db/Revisione.h"
#include "common/db/TabelleLavoro.h"
#include "common/excel/LettoreExcel.h"
#include "common/run/DllCalls.h"
#include "common/run/Errors.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/TestoEtichettato.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "comms/FileCSV.h"
#include "journal/claPN.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace CertificazioneCrediti {

namespace {

const QString kCrLf = u"\r\n"_s;

QString tabella() {
    return QString::fromUtf16(kTabella);
}

// One row of TmpFatturePCC. Optional values are the columns that stay Null.
struct Riga {
    // Apart from the tax id, these texts are copied from the sheet. NumeroProgressivoRegistrazione
    // identifies the invoice: rows added for further payments repeat it, and chiudiFatture groups
    // by it.
    QString CodiceFiscale, CodiceUfficio, IdFiscaleIVA, NumeroProgressivoRegistrazione, LottoSDI,
        NumeroFattura;
    QDate DataEmissione;
    // An empty total is not the same as zero here: entro answers false for it, and the export
    // reports the row instead of writing it.
    std::optional<Amount> ImportoTotaleDocumento, ImportoRA, ImportoIVA;
    // Importo is the absolute total of the matched registration, ImportoPag the part paid by the
    // order on this row. Neither can be empty, so zero also stands for not found.
    Amount Importo, ImportoPag;
    QString NumDoc;
    QDate DataDoc, DataReg, DataSca;
    QString CIG, Natura;
    std::optional<qint64> NumMR;
    bool FlSplitPayment = false;
    QDate DataPag;
    // Position of the payment within the invoice: 1 on the first row, 2 or more on rows added for
    // further orders, empty once the row has moved on to another registration. The export writes
    // the due-date line only for values up to 1.
    std::optional<int> NPag;
    // FlChiuso marks an invoice as fully paid within the tolerance. A row with FlErr is left out
    // of the export and is passed over by chiudiFatture.
    bool FlChiuso = false, FlErr = false;
    QString MsgErr;
    std::optional<qint64> ImpAcc, NumLiq, CliFor;
};

// A journal entry with one of its financial rows on a commitment.
struct Candidato {
    int Anno = 0;
    qint64 NumReg = 0;
    QDate DataReg, DataDoc, DataSca;
    QString NumDoc, CIG;
    std::optional<Amount> TotDoc, TotRA, TotIVA;
    // FlRegFat decides whether the registration is counted in the invoice's overall total when
    // there are several candidates.
    bool FlSplitPayment = false, FlRegFat = false;
    // These three identify the commitment row, which natura looks up. A registration with several
    // financial rows therefore gives several candidates with the same Anno and NumReg.
    int AnnoI = 0;
    qint64 Impegno = 0, ProgressivoI = 0;
    std::optional<qint64> CliForImp;
};

// An order from Mandati or Reversali with the sum of its rows that match the search. The matching
// passes over an order whose sum is empty or zero.
struct Ordine {
    qint64 NumMR = 0;
    QDate DataPag;
    std::optional<Amount> ImportoPag;
};

// Keeps a Null column apart from a zero amount, which the comparisons and the export treat
// differently.
std::optional<Amount> importoONull(const db::Query& q, int i) {
    const QVariant v = q.value(i);
    if (v.isNull()) return std::nullopt;
    return db::Query::amountFrom(v);
}

std::optional<Amount> assoluto(const std::optional<Amount>& a) {
    if (!a) return std::nullopt;
    return a->abs();
}

// |a - b| <= t, false when a value is empty.
bool entro(const std::optional<Amount>& a, const std::optional<Amount>& b, const Amount& t) {
    return a && b && (*a - *b).abs() <= t;
}

// An invalid date becomes an empty text, so a missing payment date leaves an empty cell in the
// CSV.
QString testoData(const QDate& d) {
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

// The valore overloads turn an empty optional or an invalid date into an empty QVariant, so that
// the column is written as Null. For an Amount this plain overload wins over the template, which
// would otherwise cast the amount to an integer.
QVariant valore(const std::optional<Amount>& a) {
    return a ? QVariant(*a) : QVariant();
}
template <typename T>
QVariant valore(const std::optional<T>& v) {
    return v ? QVariant(qint64(*v)) : QVariant();
}
QVariant valore(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

// The order must be the one in which scrivi sends its values, because the bulk insert pairs them
// by position. A column added here needs its value at the same place there.
const QStringList& colonne() {
    static const QStringList c = {u"ID"_s,
                                  u"CodiceFiscale"_s,
                                  u"CodiceUfficio"_s,
                                  u"IdFiscaleIVA"_s,
                                  u"NumeroProgressivoRegistrazione"_s,
                                  u"LottoSDI"_s,
                                  u"NumeroFattura"_s,
                                  u"DataEmissione"_s,
                                  u"ImportoTotaleDocumento"_s,
                                  u"Importo"_s,
                                  u"ImportoRA"_s,
                                  u"NumDoc"_s,
                                  u"DataDoc"_s,
                                  u"DataReg"_s,
                                  u"DataSca"_s,
                                  u"CIG"_s,
                                  u"Natura"_s,
                                  u"NumMR"_s,
                                  u"ImportoPag"_s,
                                  u"ImportoIVA"_s,
                                  u"FlSplitPayment"_s,
                                  u"DataPag"_s,
                                  u"NPag"_s,
                                  u"FlChiuso"_s,
                                  u"FlErr"_s,
                                  u"MsgErr"_s,
                                  u"ImpAcc"_s,
                                  u"NumLiq"_s,
                                  u"CliFor"_s};
    return c;
}

// Sends one value for each name in colonne, in the same sequence, then ends the row. Fields that
// may be empty pass through valore, while Importo and ImportoPag are written as amounts even when
// zero.
void scrivi(db::BulkInsert& b, qint64 id, const Riga& r) {
    b.integer(id)
        .text(r.CodiceFiscale)
        .text(r.CodiceUfficio)
        .text(r.IdFiscaleIVA)
        .text(r.NumeroProgressivoRegistrazione);
    b.text(r.LottoSDI).text(r.NumeroFattura).value(valore(r.DataEmissione));
    b.value(valore(r.ImportoTotaleDocumento)).amount(r.Importo).value(valore(r.ImportoRA));
    b.text(r.NumDoc).value(valore(r.DataDoc)).value(valore(r.DataReg)).value(valore(r.DataSca));
    b.text(r.CIG).text(r.Natura).value(valore(r.NumMR)).amount(r.ImportoPag).value(valore(r.ImportoIVA));
    b.flag(r.FlSplitPayment).value(valore(r.DataPag)).value(valore(r.NPag)).flag(r.FlChiuso).flag(r.FlErr);
    b.text(r.MsgErr).value(valore(r.ImpAcc)).value(valore(r.NumLiq)).value(valore(r.CliFor));
    b.endRow();
}

// A cell of the sheet as a date: a date cell, or a text written as one.
QDate dataCella(const CellaExcel& c) {
    if (c.tipo == CellaExcel::Tipo::Data) return c.data.date();
    // A date cell without date formatting arrives as a plain number and is converted as a
    // spreadsheet serial. Zero and negative numbers are not dates and fall through to the invalid
    // result.
    if (c.tipo == CellaExcel::Tipo::Numero && c.numero > 0) return LettoreExcel::DaSeriale(c.numero).date();
    if (c.tipo == CellaExcel::Tipo::Testo) {
        const QString t = c.testo.trimmed();
        // The formats are tried in turn and the first that reads the whole text wins; "2025-03-05"
        // is read by the third. Day comes before month in the others, so 05/03/2025 is 5 March.
        for (const QString& f : {u"dd/MM/yyyy"_s, u"d/M/yyyy"_s, u"yyyy-MM-dd"_s, u"dd-MM-yyyy"_s}) {
            const QDate d = QDate::fromString(t, f);
            if (d.isValid()) return d;
        }
    }
    return {};
}

QString testoCella(const CellaExcel& c) {
    return c.testo.trimmed();
}

// The matching of the rows read from the sheet with the journal, the
// commitments and the orders. Statements are the same text for every row, so
// the data layer keeps them prepared.
class Abbinamento {
  public:
    // Builds all the statements once. The connection and the options are held by reference and
    // must outlive this object; the tolerance is copied.
    Abbinamento(db::Connection& c, const Amount& t, const OpzioniCarica& o) : c_(c), t_(t), o_(o) {
        const Dialect& d = c.dialect();
        // The supplier's party codes are found first (by their indexed codes),
        // then its registrations through the financial rows' party.
        const QString candidati =
            u"SELECT T.Anno, T.NumReg, T.DataReg, T.DataDoc, T.NumDoc, T.DataSca, T.CIG, T.TotDoc, T.TotRA, "
            u"T.TotIVA, T.FlSplitPayment, T.FlRegFat, F.AnnoI, F.Impegno, F.ProgressivoI, F.CliFor FROM "
            u"PrimaNotaTesta T INNER JOIN PrimaNotaFin F ON T.Anno = F.Anno AND T.NumReg = F.NumReg WHERE "
            u"T.DataReg >= ? AND F.Impegno <> 0 AND "_s;
        // The three searches share the same head, whose first placeholder is the lower limit on
        // DataReg. Each call must therefore bind the issue date first, so a registration dated
        // before the invoice is not a candidate.
        primaRicerca_ = candidati + u"F.CliFor = ? AND T.DataDoc = ? AND T.NumDoc = ?"_s;
        perCollegamento_ = candidati + u"T.Travaso = ?"_s;
        perNumero_ = candidati + u"F.CliFor = ? AND T.NumDoc = ?"_s;
        const auto ordini = [&d](const QString& testa, const QString& righe, const QString& join,
                                 const QString& dove) {
            // Gives one line per order with the exact sum of its rows. The table names and
            // conditions put into the text are fixed strings of this constructor, and the searched
            // values are bound as parameters.
            return u"SELECT M.NumReg, M.DataReg, "_s + d.sumExact(u"R.Importo"_s) + u" FROM ("_s + testa +
                   u" M INNER JOIN "_s + righe +
                   u" R ON M.Anno = R.Anno AND M.Serie = R.Serie AND M.NumReg = R.NumReg)"_s + join +
                   u" WHERE R.Impegno <> 0 AND "_s + dove + u" GROUP BY M.NumReg, M.DataReg"_s;
        };
        const QString perEntry = u"R.AnnoPN = ? AND R.NumRegPN = ?"_s;
        // Payment orders and collection orders are read together, sorted by date and then number.
        // The condition appears in both halves of the union, so its parameters have to be bound
        // twice, as leggiOrdini does.
        ordiniRegistrazione_ = ordini(u"Mandati"_s, u"MandatiRighe"_s, {}, perEntry) + u" UNION ALL "_s +
                               ordini(u"Reversali"_s, u"ReversaliRighe"_s, {}, perEntry) +
                               u" ORDER BY 2, 1"_s;
        const QString joinImpegni = u" INNER JOIN Impegni I ON R.Impegno = I.NumReg AND R.AnnoI = I.Anno"_s;
        const QString perImpegno = u"I.Anno = ? AND I.NumReg = ?"_s;
        // For a residue the orders are sought through the commitments that share its NumRegRes and
        // DataReg, instead of through its own year and number.
        const QString perResiduo = u"I.NumRegRes = ? AND I.DataReg = ?"_s;
        ordiniImpegno_ = ordini(u"Mandati"_s, u"MandatiRighe"_s, joinImpegni, perImpegno) + u" UNION ALL "_s +
                         ordini(u"Reversali"_s, u"ReversaliRighe"_s, joinImpegni, perImpegno) +
                         u" ORDER BY 2, 1"_s;
        ordiniResiduo_ = ordini(u"Mandati"_s, u"MandatiRighe"_s, joinImpegni, perResiduo) + u" UNION ALL "_s +
                         ordini(u"Reversali"_s, u"ReversaliRighe"_s, joinImpegni, perResiduo) +
                         u" ORDER BY 2, 1"_s;
    }

    // Matches the rows read; the rows added (further orders, further
    // registrations) are appended after them.
    void esegui(std::vector<Riga>& righe) {
        // The count is taken before the loop because abbina appends to the same vector; the
        // appended rows are already complete and must not be matched again.
        const size_t lette = righe.size();
        for (size_t i = 0; i < lette; ++i) {
            if (o_.avanzamento)
                o_.avanzamento(u"Ricerca liquidazione ("_s + testoData(righe[i].DataEmissione) + u")"_s);
            // The work is done on a copy because abbina may push into righe, and a reallocation
            // would leave a reference to righe[i] dangling. The finished row is put back by index.
            Riga r = righe[i];
            abbina(r, righe);
            righe[i] = std::move(r);
        }
        // Has to run last, since it needs the payments of all the rows of an invoice, the appended
        // ones included.
        chiudiFatture(righe);
    }

  private:
    // The parties whose fiscal code is the supplier's code, or whose VAT number
    // is when it has 11 characters; in code order.
    std::vector<qint64> fornitori(const Riga& r) {
        std::vector<qint64> v;
        const auto leggi = [&](const QString& sql) {
            db::Query q = c_.query(sql, {r.CodiceFiscale});
            while (q.next()) v.push_back(q.integer(0));
        };
        leggi(u"SELECT Codice FROM CliFor WHERE CodFisc = ?"_s);
        if (r.CodiceFiscale.size() == 11) leggi(u"SELECT Codice FROM CliFor WHERE PIVA = ?"_s);
        // A party whose fiscal code and VAT number are the same is found by both statements;
        // sorting brings the two together for unique. It also makes the first code the lowest,
        // which is the one abbina gives to an invoice without a registration.
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    }

    // The candidates of the first search, else of the second; each once, by
    // entry.
    std::vector<Candidato> candidati(const Riga& r, const std::vector<qint64>& codici) {
        std::vector<Candidato> v;
        for (qint64 k : codici)
            leggiCandidati(v, primaRicerca_, {r.DataEmissione, k, r.DataEmissione, r.NumeroFattura});
        // The wider searches run only when supplier, document date and number together find
        // nothing. One follows the link stored in Travaso, the other drops the document date, and
        // their results are put together.
        if (v.empty()) {
            leggiCandidati(v, perCollegamento_, {r.DataEmissione, r.NumeroProgressivoRegistrazione});
            for (qint64 k : codici) leggiCandidati(v, perNumero_, {r.DataEmissione, k, r.NumeroFattura});
        }
        // The key goes down to the single financial row, because the link search and the number
        // search can return the same one. The sort by year and registration also puts the rows of
        // one registration next to each other, which the total computed in abbina relies on.
        const auto chiave = [](const Candidato& k) {
            return std::tuple(k.Anno, k.NumReg, k.AnnoI, k.Impegno, k.ProgressivoI, k.CliForImp);
        };
        std::sort(v.begin(), v.end(),
                  [&](const Candidato& a, const Candidato& b) { return chiave(a) < chiave(b); });
        v.erase(std::unique(v.begin(), v.end(),
                            [&](const Candidato& a, const Candidato& b) { return chiave(a) == chiave(b); }),
                v.end());
        return v;
    }

    // The columns are read by position, so the indexes must follow the select list built in the
    // constructor.
    void leggiCandidati(std::vector<Candidato>& v, const QString& sql, const QVariantList& b) {
        db::Query q = c_.query(sql, b);
        while (q.next()) {
            Candidato k;
            k.Anno = int(q.integer(0));
            k.NumReg = q.integer(1);
            k.DataReg = q.date(2);
            k.DataDoc = q.date(3);
            k.NumDoc = q.text(4);
            k.DataSca = q.date(5);
            k.CIG = q.text(6);
            k.TotDoc = importoONull(q, 7);
            k.TotRA = importoONull(q, 8);
            k.TotIVA = importoONull(q, 9);
            k.FlSplitPayment = q.integer(10) != 0;
            k.FlRegFat = q.integer(11) != 0;
            k.AnnoI = int(q.integer(12));
            k.Impegno = q.integer(13);
            k.ProgressivoI = q.integer(14);
            // A Null party stays empty instead of becoming code 0.
            if (!q.value(15).isNull()) k.CliForImp = q.integer(15);
            v.push_back(std::move(k));
        }
    }

    std::vector<Ordine> leggiOrdini(const QString& sql, const QVariantList& b) {
        std::vector<Ordine> v;
        // The parameters are doubled for the two halves of the union: year 2025 and number 12 are
        // bound as 2025, 12, 2025, 12.
        db::Query q = c_.query(sql, b + b);
        while (q.next()) v.push_back({q.integer(0), q.date(1), importoONull(q, 2)});
        return v;
    }

    // The nature of the financial chapter of a commitment row.
    QString natura(const Candidato& k) {
        db::Query q = c_.query(
            u"SELECT P.Natura FROM ImpegniRighe IR INNER JOIN PianoDeiContiF P ON IR.Tipo = P.Tipo AND "
            u"IR.Titolo = P.Titolo AND IR.Categoria = P.Categoria AND IR.Capitolo = P.Capitolo AND IR.Voce = "
            u"P.Voce WHERE IR.Anno = ? AND IR.NumReg = ? AND IR.Progressivo = ?"_s,
            {k.AnnoI, k.Impegno, k.ProgressivoI});
        // A commitment row without a matching chapter gives an empty text, which the export writes
        // as "CO", like every nature other than "B".
        return q.next() ? q.text(0) : QString();
    }

    void aggiungi(std::vector<Riga>& righe, const Riga& r) { righe.push_back(r); }

    // Compares invoice, order number, payment date and amount. The row being matched is still a
    // copy outside the list, so this check sees only its state before the matching.
    bool giaPresente(const std::vector<Riga>& righe, const Riga& r) const {
        for (const Riga& x : righe)
            if (x.NumeroProgressivoRegistrazione == r.NumeroProgressivoRegistrazione && x.NumMR == r.NumMR &&
                x.DataPag == r.DataPag && x.ImportoPag == r.ImportoPag)
                return true;
        return false;
    }

    // Messages add up, one per line, so a row can carry several. abbina clears them when it takes
    // the next candidate.
    static void errore(Riga& r, const QString& testo) {
        r.FlErr = true;
        r.MsgErr += testo + kCrLf;
    }

    // The closing rules of a row matched to a registration. With several
    // registrations the payments are compared with the total of all of them.
    void chiudi(Riga& r, const Amount& p, bool m, const Amount& d) {
        // The sign is dropped here because Importo and the document total are already absolute
        // values, and the comparisons below need like with like.
        r.ImportoPag = r.ImportoPag.abs();
        const std::optional<Amount> totale = m ? std::optional<Amount>(d) : r.ImportoTotaleDocumento;
        // Two excesses are tested: this row's payment against its own registration, and all the
        // payments p against the total. For registrations of 600 and 400, the row paid 600 is
        // compared with 600, while p is compared with 1000. A row without a registration has zero
        // amounts and no total, so it gets no second error and stays open.
        if (r.ImportoPag - r.Importo > t_ || (totale && p - *totale > t_)) {
            errore(r, u"L'importo pagato non corrisponde all'importo della fattura!"_s);
        } else if (entro(r.ImportoPag, r.ImportoTotaleDocumento, t_)) {
            r.FlChiuso = true;
        } else if (r.ImportoTotaleDocumento && r.ImportoRA &&
                   (r.ImportoPag - *r.ImportoTotaleDocumento - *r.ImportoRA).abs() <= t_) {
            r.FlChiuso = true;
        }
    }

    // Fills the row from the candidates in order, taking over each one's data and then its orders,
    // until the payments cover what is due. Further orders, and registrations left behind, are
    // appended to righe; r itself ends as the last registration handled.
    void abbina(Riga& r, std::vector<Riga>& righe) {
        r.Importo = Amount();
        r.ImportoPag = Amount();
        r.NPag = 1;
        // p adds up the orders met over all the candidates, d and w the document totals and the
        // withholdings of the registrations counted for this invoice. m becomes true when more
        // than one registration is counted; d has an effect only then.
        Amount p, d, w;
        bool m = false;
        // The registrations that make up the invoice's total D.
        QSet<std::pair<int, qint64>> contati;
        const std::vector<qint64> codici = fornitori(r);
        const std::vector<Candidato> cand = candidati(r, codici);
        if (cand.empty()) {
            errore(r, u"Fattura non trovata per questo codice fiscale, numero e data!"_s);
            // Even without a registration the lowest supplier code found is kept on the row.
            if (!codici.empty()) r.CliFor = codici.front();
            chiudi(r, p, m, d);
            return;
        }
        if (cand.size() > 1) {
            const Candidato* ultimo = nullptr;
            for (const Candidato& k : cand) {
                if (!k.FlRegFat) continue;
                // Rows of the registration just counted are skipped, or a registration with three
                // financial rows would enter the total three times. A document number other than
                // that of the last one counted is skipped too, as it belongs to another document.
                // Registrations of 600 and 400 with the same number give d = 1000 and m = true.
                if (ultimo &&
                    (k.NumDoc != ultimo->NumDoc || (k.Anno == ultimo->Anno && k.NumReg == ultimo->NumReg)))
                    continue;
                d += k.TotDoc ? k.TotDoc->abs() : Amount();
                w += k.TotRA ? k.TotRA->abs() : Amount();
                ultimo = &k;
                contati.insert({k.Anno, k.NumReg});
                if (contati.size() > 1) m = true;
            }
        }
        for (size_t j = 0; j < cand.size(); ++j) {
            const Candidato& k = cand[j];
            if (j > 0 && m) {
                // The row of the registration left behind stays as it is, closed by
                // its own payments; the invoice's row goes on to the next one.
                Riga lasciata = r;
                // Uses the payments added up so far. With registrations of 600 and 400 each paid
                // by its own order, the first is left behind with 600 paid out of 600 and is
                // closed, and the row then goes on to collect the 400.
                chiudi(lasciata, p, m, d);
                aggiungi(righe, lasciata);
                // The payment fields must be emptied, since a zero ImportoPag is what lets the
                // next registration's first order go on this row instead of on a copy.
                r.ImportoPag = Amount();
                r.DataPag = QDate();
                r.NumMR.reset();
                r.NPag.reset();
            }
            r.ImpAcc = k.Impegno;
            r.NumLiq = k.NumReg;
            r.CliFor = k.CliForImp;
            // A missing total counts as zero here but stays empty in ImportoTotaleDocumento below,
            // so the later checks can tell the two cases apart.
            r.Importo = k.TotDoc ? k.TotDoc->abs() : Amount();
            r.ImportoRA = assoluto(k.TotRA);
            r.ImportoTotaleDocumento = assoluto(k.TotDoc);
            r.ImportoIVA = assoluto(k.TotIVA);
            r.FlSplitPayment = k.FlSplitPayment;
            r.NumDoc = k.NumDoc;
            r.DataDoc = k.DataDoc;
            r.DataReg = k.DataReg;
            r.DataSca = k.DataSca;
            r.CIG = k.CIG;
            claImpegno impegno;
            const bool caricato =
                impegno.Elabora(k.AnnoI, int(k.Impegno), false) == claImpegno::EsitoElabora::Elaborato;
            // The registration's own CIG comes first; the commitment's is used only when that one
            // is blank.
            if (caricato && r.CIG.trimmed().isEmpty()) r.CIG = impegno.CIG;
            // The errors of the previous candidate do not hold for this one. Where several
            // registrations count, they have already been kept in the row left behind.
            r.FlErr = false;
            r.MsgErr.clear();
            // A registration counted into D is part of it by construction; the
            // check is for the candidates outside the invoice's registrations.
            if (m && r.ImportoTotaleDocumento && !contati.contains({k.Anno, k.NumReg})) {
                const Amount itd = *r.ImportoTotaleDocumento;
                // The candidate passes if its total matches the sum of the counted registrations,
                // either gross or net of withholding. With d = 1000 and w = 200, a total of 1000
                // or of 800 is accepted, while 900 is an error unless the tolerance reaches 100.
                if ((itd - d).abs() > t_ && (itd - (d - w).abs()).abs() > t_) {
                    errore(r, u"L'importo della fattura non corrisponde alla liquidazione!"_s);
                    Globale::ScriviFileLog(
                        u"PN "_s + QString::number(k.NumReg) + u" del "_s + testoData(k.DataReg) +
                        u": l'importo della fattura non corrisponde alla liquidazione! "
                        u"ImportoDoc:"_s +
                        Globale::TestoEuro(d) + u" ImportoTotaleDocumento: "_s + Globale::TestoEuro(itd) +
                        u" TotDoc: "_s + Globale::TestoEuro(k.TotDoc.value_or(Amount())) + u" num: "_s +
                        QString::number(j + 1) + u" multidoc: "_s + (m ? u"Vero"_s : u"Falso"_s));
                }
            }
            std::vector<Ordine> ordini = leggiOrdini(ordiniRegistrazione_, {k.Anno, k.NumReg});
            // Orders tied directly to the registration come first. The search through the
            // commitment is a fallback, and it is skipped when the commitment has settled more
            // than this invoice's total, since its orders would then cover other documents as
            // well.
            if (ordini.empty() && caricato &&
                !(r.ImportoTotaleDocumento && impegno.Liquidato > *r.ImportoTotaleDocumento)) {
                if (impegno.FlResiduo)
                    ordini = leggiOrdini(ordiniResiduo_, {impegno.NumRegRes, impegno.DataReg});
                else
                    ordini = leggiOrdini(ordiniImpegno_, {impegno.Anno, impegno.NumReg});
            }
            for (size_t n = 0; n < ordini.size(); ++n) {
                const Ordine& o = ordini[n];
                if (!o.ImportoPag || o.ImportoPag->isZero()) continue;
                // The first order with an amount goes on the row itself, later ones on copies of
                // it. For an invoice of 1000 paid by orders of 400 and 600, the row holds 400 with
                // NPag 1 and a copy holds 600 with NPag 2. The copies do not go through chiudi;
                // chiudiFatture closes them.
                if (!r.ImportoPag.isZero()) {
                    Riga altra = r;
                    altra.ImportoPag = *o.ImportoPag;
                    altra.DataPag = o.DataPag;
                    altra.NumMR = o.NumMR;
                    altra.NPag = int(n + 1);
                    if (!giaPresente(righe, altra)) aggiungi(righe, altra);
                } else {
                    r.ImportoPag = *o.ImportoPag;
                    r.DataPag = o.DataPag;
                    r.NumMR = o.NumMR;
                    r.Natura = natura(k);
                }
                p += *o.ImportoPag;
                // The limit is the single registration's amount, or d when several count. With an
                // amount of 1000 and a tolerance of 1, orders of 600 and 500 bring p to 1100, so
                // the row is marked and the remaining orders are not read.
                if (p > Amount() && ((!m && p.abs() - r.Importo > t_) || (m && p.abs() - d > t_))) {
                    errore(r, u"L'importo pagato non corrisponde all'importo della fattura!"_s);
                    break;
                }
                // Stops at the order that completes the registration, so that later orders on the
                // same commitment are not attributed to this invoice.
                if ((r.Importo - p).abs() <= t_ || (r.Importo - r.ImportoPag).abs() <= t_) break;
            }
            if (m) {
                // Several registrations: on to the next until the payments cover
                // them all.
                if (d - p <= t_) break;
                continue;
            }
            if ((r.Importo - p).abs() <= t_ || (r.Importo - r.ImportoPag).abs() <= t_) break;
            const std::optional<Amount> totDoc = assoluto(k.TotDoc);
            if (entro(totDoc, r.ImportoTotaleDocumento, t_)) break;
            if (k.TotDoc && k.TotRA && entro((*k.TotDoc - *k.TotRA).abs(), r.ImportoTotaleDocumento, t_))
                break;
        }
        chiudi(r, p, m, d);
    }

    // An invoice whose rows together pay its total within the tolerance is
    // closed on every row without error.
    void chiudiFatture(std::vector<Riga>& righe) {
        // For each invoice, the sum of what its rows pay and the largest document total found on
        // them.
        QHash<QString, std::pair<Amount, std::optional<Amount>>> somme;
        for (const Riga& r : righe) {
            auto& s = somme[r.NumeroProgressivoRegistrazione];
            s.first += r.ImportoPag;
            if (r.ImportoTotaleDocumento && (!s.second || *r.ImportoTotaleDocumento > *s.second))
                s.second = r.ImportoTotaleDocumento;
        }
        for (Riga& r : righe) {
            if (r.FlErr) continue;
            const auto& s = somme[r.NumeroProgressivoRegistrazione];
            if (!s.second) continue;
            // Orders of 400 and 600 on a total of 1000 give a difference of 0, so both rows are
            // closed although neither covers the invoice alone. An underpayment, however small, is
            // not closed here, nor is an excess beyond the tolerance. Rows in error still count in
            // the sum but are not closed.
            const Amount diff = s.first - *s.second;
            if (diff >= Amount() && diff <= t_) r.FlChiuso = true;
        }
    }

    db::Connection& c_;
    Amount t_;
    const OpzioniCarica& o_;
    QString primaRicerca_, perCollegamento_, perNumero_, ordiniRegistrazione_, ordiniImpegno_, ordiniResiduo_;
};

// The project's own exceptions carry their message as a QString; for others the text of what() is
// read as UTF-8.
QString erroreDi(const std::exception& e) {
    const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
    return ie ? ie->text() : QString::fromUtf8(e.what());
}

}  // namespace

// All the settings are tags inside the note of one parameter, and the con... flags keep the
// outcome of each tag's reading beside its value. ExpIvaSP is on only when its tag was read and
// begins with a number other than 0.
Impostazioni LeggiImpostazioni() {
    Impostazioni i;
    const Parametri::Lettura l = Parametri::LeggiParametro(QString::fromUtf16(kParametro));
    i.conTolleranza = Condivisa::LeggiTag(l.Note, u"Tolleranza"_s, i.Tolleranza);
    i.conCFUtente = Condivisa::LeggiTag(l.Note, u"CFUtentePCC"_s, i.CFUtentePCC);
    QString exp;
    i.conExpIvaSP = Condivisa::LeggiTag(l.Note, u"ExpIvaSP"_s, exp);
    i.ExpIvaSP = i.conExpIvaSP && Parametri::NumeroIniziale(exp) != 0;
    return i;
}

// Reads the note again, changes one tag and writes it back, so the other tags survive. The
// parameter's value is passed through unchanged because the export reads its "CSP" mode from it.
bool ScriviImpostazione(const QString& tag, const QString& valore) {
    const QString nome = QString::fromUtf16(kParametro);
    const Parametri::Lettura l = Parametri::LeggiParametro(nome);
    QString note = l.Note;
    Condivisa::ScriviTag(note, tag, valore);
    return Parametri::ScriviParametro(nome, l.Valore, note);
}

// Only a whole number is accepted: "1" gives a tolerance of one unit, while an empty text or "1,5"
// gives zero, which asks for exact equality.
Amount Tolleranza(const QString& testo) {
    bool ok = false;
    const int t = testo.trimmed().toInt(&ok);
    return ok ? Amount::fromUnits(t) : Amount();
}

// Asks for confirmation and for the file before changing anything. The tolerance is saved before
// the import starts, so it is kept even if the import then fails.
bool CaricaFatturePCC(const OpzioniCarica& o) {
    Prompt& prompt = Seams::prompt();
    if (!prompt.yes(u"Vuoi elaborare l'elenco delle fatture contenute nel file excel 'GESTIONE PAGAMENTI' "
                    u"scaricato dal portale?"_s))
        return false;
    QString file;
    if (!Condivisa::ScegliFileExcel(file, u"Apri il file contenente le fatture (Gestione Pagamenti)"_s, true,
                                    u".xlsx"_s))
        return false;
    ScriviImpostazione(u"Tolleranza"_s, o.tolleranza);
    if (o.primaDiCaricare) o.primaDiCaricare();
    return Importa(Globale::ConnessioneEnte(), file, o);
}

// Reads and checks the whole sheet, then matches, and only then inserts, so a sheet refused
// halfway puts none of its rows in the table. Problems are shown to the user and reported as
// false.
bool Importa(db::Connection& c, const QString& file, const OpzioniCarica& o) {
    Prompt& prompt = Seams::prompt();
    const Amount t = Tolleranza(o.tolleranza);
    // Declared outside the try so that the handler can name the sheet row being read when an
    // exception came.
    int i = 0;
    try {
        db::creaTabellaLavoro(c, tabella());
        const QString estensione = QFileInfo(file).suffix().toLower();
        if (estensione != u"xls" && estensione != u"xlsx") {
            prompt.error(u"Estensione non prevista!"_s);
            return false;
        }
        QString errore;
        const std::optional<LettoreExcel> libro = LettoreExcel::Apri(file, &errore);
        if (!libro) {
            prompt.error(errore);
            return false;
        }
        const FoglioExcel* foglio = libro->foglio(u"Trasmissione Pagamenti"_s);
        if (!foglio) {
            prompt.error(
                u"Si è verificato un errore: il foglio 'Trasmissione Pagamenti' non esiste nel file "_s +
                file);
            return false;
        }
        std::vector<Riga> righe;
        // Sheet row 0 holds the headings; record i is sheet row i.
        for (i = 1; i < foglio->righe; ++i) {
            const QString primo = testoCella(foglio->cella(i, 0));
            // Row 1 must begin with the model's label; this is how a workbook of another layout is
            // refused before its columns are taken for invoices.
            if (i == 1 && !primo.toLower().contains(u"modello"_s)) {
                prompt.error(
                    u"Attenzione, il formato del foglio non sembra essere quello previsto per la GESIONE "
                    u"PAGAMENTI!"_s);
                return false;
            }
            // Rows up to 6 are the sheet's head, so the first invoice can be at index 7. Rows with
            // an empty first cell are passed over without a message.
            if (i <= 6 || primo.isEmpty()) continue;
            const CellaExcel& quarta = foglio->cella(i, 3);
            const QDate data = dataCella(quarta);
            // A period cannot be applied to a row without a date, so the import stops instead of
            // silently dropping the invoice. Without a period the missing date is caught further
            // down.
            if ((o.dal.isValid() || o.al.isValid()) && !data.isValid()) {
                prompt.error(u"Si è verificato un errore: 13 Tipo non corrispondente"_s + kCrLf + u"Riga "_s +
                             QString::number(i));
                return false;
            }
            // Both ends of the period are included. Rows outside it are left before the document
            // number is checked, so a missing number there does not stop the import.
            if ((o.dal.isValid() && data < o.dal) || (o.al.isValid() && data > o.al)) continue;
            if (o.avanzamento) o.avanzamento(u"Carica fattura del "_s + testoCella(quarta));
            if (!data.isValid()) {
                prompt.message(u"Attenzione, data documento non trovata sulla riga "_s + QString::number(i),
                               Buttons::Ok, Icon::None);
                return false;
            }
            const QString numero = testoCella(foglio->cella(i, 2));
            if (numero.isEmpty()) {
                prompt.message(u"Attenzione, numero documento non trovato sulla riga "_s + QString::number(i),
                               Buttons::Ok, Icon::None);
                return false;
            }
            Riga r;
            // A provisional value: the matching sets it to 1.
            r.NPag = 0;
            r.NumeroProgressivoRegistrazione = primo;
            r.LottoSDI = testoCella(foglio->cella(i, 1));
            r.NumeroFattura = numero;
            r.DataEmissione = data;
            r.CodiceFiscale = testoCella(foglio->cella(i, 4));
            r.CodiceUfficio = testoCella(foglio->cella(i, 5));
            righe.push_back(std::move(r));
        }
        if (righe.empty()) {
            prompt.error(u"Attenzione, il file Excel non contiene righe valide!"_s);
            return false;
        }
        // From here on an error no longer concerns a sheet row, and zero keeps the handler from
        // naming one.
        i = 0;
        Abbinamento(c, t, o).esegui(righe);
        db::BulkInsert b(c, tabella(), colonne());
        // Ids follow the list: first the invoices in sheet order, then the rows added by the
        // matching. The export sorts by Id last, which keeps an invoice's first row ahead of its
        // added ones.
        qint64 id = 0;
        for (const Riga& r : righe) scrivi(b, ++id, r);
        b.finish();
        if (o.avanzamento) o.avanzamento(QString());
        return true;
    } catch (const std::exception& e) {
        if (o.avanzamento) o.avanzamento(QString());
        prompt.error(u"Si è verificato un errore: "_s + erroreDi(e) +
                     (i > 0 ? kCrLf + u"Riga "_s + QString::number(i) : QString()));
        return false;
    }
}

// With current year 2025, at 9:30 on 5 March 2025, the name is
// "Modello003_2025_05032025_0930.csv".
QString NomeModello003() {
    return u"Modello003_"_s + QString::number(Globale::Run().AnnoCorrente) + u"_"_s +
           Seams::clock().now().toString(u"ddMMyyyy_HHmm"_s) + u".csv"_s;
}

// Amounts in the file have a decimal comma: the text "61.50" becomes "61,50".
QString NumeroModello(const Amount& a) {
    return a.toString().replace(u'.', u',');
}

namespace {

constexpr int kCelle = 38;

// The lines of the upload file, each padded to 38 cells.
class Modello {
  public:
    // Keeps a reference to the caller's CSV and the number of the line being filled; cella can be
    // called in any order until fine moves to the next line.
    explicit Modello(FileCSV& csv) : csv_(csv) {}
    // Cells are numbered from 1 here and from 0 in the CSV, so cella(27, ...) fills index 26.
    void cella(int k, const QString& testo) { csv_.SetCell(linea_, k - 1, testo); }
    void fine() {
        // Writing the last cell back with its own content makes the line reach 38 cells without
        // losing a text already put there.
        csv_.SetCell(linea_, kCelle - 1, csv_.GetCell(linea_, kCelle - 1));
        ++linea_;
    }

  private:
    FileCSV& csv_;
    int linea_ = 0;
};

}  // namespace

// Checks the two fiscal codes, saves the settings, reads the work table, builds the file in memory
// and asks where to save it only at the end. A stop along the way therefore leaves no partial
// file, though the settings stay saved.
bool EsportaModello003(db::Connection& c, const OpzioniEsporta& o) {
    Prompt& prompt = Seams::prompt();
    try {
        const QString cfEnte = Globale::Ente().CodFisc.trimmed();
        if (cfEnte.isEmpty()) {
            prompt.error(u"Codice fiscale dell'ente non indicato in anagrafica ente!"_s);
            return false;
        }
        const QString cfUtente = o.CFUtentePCC.trimmed();
        if (cfUtente.isEmpty() || !Globale::ControllaCodiceFiscale(cfUtente)) {
            prompt.error(u"Codice fiscale dell'utente del portale non registrato o non corretto!"_s);
            return false;
        }
        ScriviImpostazione(u"CFUtentePCC"_s, o.CFUtentePCC);
        ScriviImpostazione(u"ExpIvaSP"_s, o.ivaSP ? u"1"_s : u"0"_s);
        // With this value of the parameter an invoice also gets a "CS" line with its due date,
        // besides the "CP" line of its payment.
        const bool csp = Parametri::LeggiParametro(QString::fromUtf16(kParametro)).Valore == u"CSP";
        // The rows are read whole first: the messages below run the event loop,
        // which may read the grid meanwhile.
        struct Voce {
            QString ufficio, fornitore, progressivo, numero, natura, cig;
            QDate emissione, scadenza, pagamento;
            std::optional<Amount> totale, iva;
            Amount pagato;
            bool errore = false, split = false;
            std::optional<qint64> nPag, numMR;
        };
        std::vector<Voce> voci;
        {
            // The query lives only in this block, so it is finished before the first message below
            // can open.
            db::Query q = c.query(
                u"SELECT CodiceUfficio, CodiceFiscale, NumeroProgressivoRegistrazione, NumeroFattura, "
                u"DataEmissione, ImportoTotaleDocumento, ImportoPag, DataSca, FlErr, NPag, FlSplitPayment, "
                u"ImportoIVA, Natura, NumMR, DataPag, CIG FROM "_s +
                tabella() + u" ORDER BY DataEmissione, NumeroFattura, IdFiscaleIVA, ID"_s);
            while (q.next()) {
                Voce v;
                v.ufficio = q.text(0);
                v.fornitore = q.text(1);
                v.progressivo = q.text(2);
                v.numero = q.text(3);
                v.emissione = q.date(4);
                v.totale = importoONull(q, 5);
                v.pagato = q.amount(6);
                v.scadenza = q.date(7);
                v.errore = q.integer(8) != 0;
                if (!q.value(9).isNull()) v.nPag = q.integer(9);
                v.split = q.integer(10) != 0;
                v.iva = importoONull(q, 11);
                v.natura = q.text(12);
                if (!q.value(13).isNull()) v.numMR = q.integer(13);
                v.pagamento = q.date(14);
                v.cig = q.text(15).trimmed();
                voci.push_back(std::move(v));
            }
        }
        const Amount t = Tolleranza(o.tolleranza);
        FileCSV csv;
        csv.SetDelimiter(u';');
        Modello m(csv);
        m.cella(1, u"0"_s);
        m.cella(2, u"0"_s);
        m.cella(3, u"0"_s);
        m.fine();
        m.cella(1, u"Codice del modello"_s);
        m.cella(2, u"003 - UTENTE PA - OPERAZIONI SU FATTURE ESISTENTI"_s);
        m.fine();
        m.cella(1, u"Versione del modello"_s);
        m.cella(2, u"1.1"_s);
        m.fine();
        m.cella(1, u"Utente che trasmette il file (Codice Fiscale)"_s);
        m.cella(2, cfUtente);
        m.fine();
        // Three empty lines bring the head to seven, so the data begin on the eighth line of the
        // file.
        for (int k = 0; k < 3; ++k) m.fine();
        int righe = 0;
        for (const Voce& v : voci) {
            // Counts skipped rows too, so the number shown in a message is the row's position in
            // the query's order, not its line in the file.
            ++righe;
            // Besides being required in cell 9, the total is the divisor of the VAT share computed
            // below, so it must not be zero there. The other invoices are still exported.
            if (!v.totale || v.totale->isZero()) {
                prompt.error(u"Attenzione, il documento "_s + v.progressivo + u" CF: "_s + v.fornitore +
                             u" del "_s + testoData(v.emissione) + u" non ha il totale valorizzato!"_s);
                continue;
            }
            // Nothing can be declared for a row with neither a payment nor a due date, and rows in
            // error are left out without a message.
            if ((v.pagato.isZero() && !v.scadenza.isValid()) || v.errore) continue;
            const QString cig = v.cig.isEmpty() ? u"NA"_s : v.cig;
            const QString numMR = v.numMR ? QString::number(*v.numMR) : QString();
            for (const QString& testo : {v.ufficio, v.fornitore, v.progressivo, v.numero, cig}) {
                // The semicolon separates the cells, so one inside a text would shift all that
                // follow it. The whole export stops before a file is chosen.
                if (testo.contains(u';')) {
                    prompt.error(u"Attenzione, la riga "_s + QString::number(righe) + u" (documento "_s +
                                 v.progressivo +
                                 u") contiene il carattere ';' e non può essere esportata!"_s);
                    return false;
                }
            }
            // Fills the nine cells shared by both kinds of line; the supplier's code goes in both
            // the third and the fourth.
            const auto comuni = [&](const QString& tipo) {
                m.cella(1, cfEnte);
                m.cella(2, v.ufficio);
                m.cella(3, v.fornitore);
                m.cella(4, v.fornitore);
                m.cella(5, tipo);
                m.cella(6, v.progressivo);
                m.cella(7, v.numero);
                m.cella(8, testoData(v.emissione));
                m.cella(9, NumeroModello(*v.totale));
            };
            const auto cp = [&]() {
                Amount importo = v.pagato;
                // Under split payment the VAT is taken off the amount declared as paid. On a total
                // of 122 with VAT 22, a full payment of 122 gives 100, while a payment of 61 loses
                // its share of 61 × 22 / 122 = 11 and gives 50.
                if (v.split && o.ivaSP && v.iva && !v.iva->isZero()) {
                    const Amount totale = *v.totale;
                    // A payment that covers the total within the tolerance gives up the whole VAT,
                    // which avoids the rounding of the proportional share.
                    if (totale - v.pagato <= t || v.pagato >= totale)
                        importo = v.pagato - *v.iva;
                    else
                        importo = v.pagato - Globale::ArrotondaCentesimi(
                                                 v.pagato.mulDiv(*v.iva, totale, Rounding::HalfAwayFromZero));
                }
                comuni(u"CP"_s);
                m.cella(27, NumeroModello(importo));
                m.cella(28, v.natura == u"B" ? u"CA"_s : u"CO"_s);
                m.cella(31, numMR);
                m.cella(32, testoData(v.pagamento));
                m.cella(33, v.fornitore);
                m.cella(34, cig);
                m.cella(35, u"NA"_s);
                m.fine();
            };
            // The due date is written once per invoice, on the row of its first payment; rows with
            // a higher or empty NPag write only their payment. An unpaid invoice with a due date
            // gets the "CS" line alone.
            if (csp && v.nPag && *v.nPag <= 1 && v.scadenza.isValid()) {
                comuni(u"CS"_s);
                m.cella(24, u"SI"_s);
                m.cella(26, testoData(v.scadenza));
                m.fine();
                if (!v.pagato.isZero()) cp();
            } else {
                cp();
            }
        }
        // True only when the work table had no rows at all, since skipped rows are counted as
        // well.
        if (righe == 0) {
            prompt.error(u"Nessuna fattura da inserire nel modello!"_s);
            return false;
        }
        const std::optional<QString> scelto = Seams::files().saveFile(
            u"Salva Modello 003"_s, NomeModello003(), u"Testo delimitato CSV (*.csv)"_s);
        // Closing the dialog without a name ends the export quietly, with no message.
        if (!scelto || scelto->isEmpty()) return false;
        // The name is accepted if "csv" appears anywhere in it, in upper or lower case.
        if (!scelto->contains(u"csv"_s, Qt::CaseInsensitive)) {
            prompt.warning(u"Il nome indicato non è corretto!"_s);
            return false;
        }
        // A file already there under that name is replaced.
        if (QFile::exists(*scelto)) QFile::remove(*scelto);
        if (!csv.SaveFile(*scelto)) {
            prompt.error(u"Errore durante la generazione del file: "_s + kCrLf + csv.LastErrorText());
            return false;
        }
        prompt.info(u"File "_s + *scelto + u" generato correttamente"_s);
        return true;
    } catch (const std::exception& e) {
        prompt.message(u"Errore : 0 "_s + erroreDi(e), Buttons::Ok, Icon::None);
        return false;
    }
}

// Returns the message of the first check that fails, or an empty text when the row is in order.
// The order matters: the settled amount is known not to be zero before the paid one is compared
// with it.
QString ControllaRiga(const CelleRiga& r) {
    // A text that is not a whole number reads as 0, so a wrong commitment or order number is
    // reported as missing.
    const auto numero = [](const QString& t) { return t.trimmed().toLongLong(); };
    const auto data = [](const QString& t) {
        return QDate::fromString(t.trimmed(), u"dd/MM/yyyy"_s).isValid() ||
               QDate::fromString(t.trimmed(), u"d/M/yyyy"_s).isValid();
    };
    const Amount importo = Globale::ImportoDaTesto(r.Importo);
    const Amount pagato = Globale::ImportoDaTesto(r.ImportoPag);
    if (numero(r.ImpAcc) == 0) return u"Attenzione, numero impegno non valorizzato!"_s;
    if (!data(r.DataSca)) return u"Attenzione, data scadenza non valorizzata!"_s;
    if (importo.isZero()) return u"Attenzione, importo liquidato non valorizzato!"_s;
    // Amounts are compared without sign, so that negative documents follow the same rule: paid at
    // most equal to settled, settled at most equal to the document. With a document of 80, a
    // settled amount of 100 is refused.
    if (importo.abs() > Globale::ImportoDaTesto(r.ImportoTotaleDocumento).abs())
        return u"Attenzione, importo liquidato maggiore dell'importo documento!"_s;
    if (pagato.isZero()) return u"Attenzione, importo pagato non valorizzato!"_s;
    if (pagato.abs() > importo.abs()) return u"Attenzione, importo pagato maggiore dell'importo liquidato!"_s;
    if (!data(r.DataPag)) return u"Attenzione, data di pagamento non valorizzata!"_s;
    const QString d = Globale::ControllaData(r.DataPag, u"La data di pagamento"_s, 0, r.DataDoc);
    // The date check returns its own message, empty when the date is accepted.
    if (!d.isEmpty()) return d.trimmed();
    if (numero(r.NumMR) == 0) return u"Attenzione, numero mandato non valorizzato!"_s;
    return {};
}

// Stores the invoice's progressive number on a registration, so that a later import can find it
// through the Travaso search. Returns an empty text on success, otherwise the reason.
QString CollegaRegistrazione(db::Connection& c, int anno, int numReg, const QString& numeroProgressivo) {
    try {
        db::Query q =
            c.query(u"SELECT Revisione FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s, {anno, numReg});
        int n = 0;
        qint64 revisione = 0;
        while (q.next()) {
            ++n;
            // The revision read here goes with the update, which ties the change to the state of
            // the registration just seen.
            revisione = db::LeggiRevisione(q);
        }
        // Releases the finished query before the transaction is opened on the same connection.
        q = db::Query();
        // Exactly one registration must answer to year and number; with none there is nothing to
        // link.
        if (n != 1) return u"Errore durante la selezione della registrazione!"_s;
        db::Transaction tr(c);
        QString motivo;
        // On refusal the function leaves with the reason and without reaching the commit.
        if (!claPN::ImpostaTravaso(c, anno, numReg, numeroProgressivo, revisione, motivo)) return motivo;
        tr.commit();
        return {};
    } catch (const std::exception& e) {
        return u"Si è verificato un errore: "_s + erroreDi(e);
    }
}

}  // namespace CertificazioneCrediti
