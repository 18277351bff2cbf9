/*
 * Turns the rows of TmpBilFin into spreadsheet cells and saves them as a CSV file.
 * EsportaContoDelBilancio asks for the path and the subtotals, Componi loads the descriptions and
 * the sorted rows, leggi derives the columns of one row, and Scrittore lays the lines out. The
 * writer makes a single forward pass: it counts the lines used and keeps, per subtotal level, the
 * numbers of the lines still to be summed, so a formula points at lines already placed. This holds
 * only if rows arrive sorted by side, CdR, UPB and account, each together with its successor.
 */
#include "reports_financial/EsportaContoDelBilancio.h"

#include "charts/claPdcF.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Amount.h"

#include <QFileInfo>
#include <QHash>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace ContoDelBilancioCSV {

namespace {

// Index k means the same column in the headings, in Riga::valori and in the formula letters, so a
// column added or moved has to change in both heading arrays and in leggi together.
constexpr int kColonne = 17;

// The headings of a side, by column.
const std::array<const char16_t*, kColonne> kTitoliEntrate = {u"Codice",
                                                              u"Descrizione",
                                                              u"Previsione Iniziali",
                                                              u"Variazioni",
                                                              u"Previzione Definitive",
                                                              u"Accertato",
                                                              u"Incassato",
                                                              u"Da Incassare",
                                                              u"Differenze rispetto alla previsione",
                                                              u"Residui Iniziali",
                                                              u"Variazioni",
                                                              u"Riscossi",
                                                              u"Da Riscuotere",
                                                              u"Residui Finali",
                                                              u"Previsione di Cassa",
                                                              u"Totale Imcassato",
                                                              u"Differenze rispetto alla previsione"};
const std::array<const char16_t*, kColonne> kTitoliUscite = {u"Codice",
                                                             u"Descrizione",
                                                             u"Previsione Iniziali",
                                                             u"Variazioni",
                                                             u"Previzione Definitive",
                                                             u"Impegnato",
                                                             u"Pagato",
                                                             u"Da Pagare",
                                                             u"Differenze rispetto alla previsione",
                                                             u"Residui Iniziali",
                                                             u"Variazioni",
                                                             u"Pagati",
                                                             u"Da Pagare",
                                                             u"Residui Finali",
                                                             u"Previsione di Cassa",
                                                             u"Totale Pagato",
                                                             u"Differenze rispetto alla previsione"};

// "1234,50": two decimals, no grouping, a comma whatever the locale.
QString importo(const Amount& a) {
    return a.format(2, false);
}

// One row of TmpBilFin with what the file shows of it.
struct Riga {
    // "E" selects the revenue headings and total; any other value is handled as the expenditure
    // side.
    QString Tipo;
    int CodCdR = 0;
    qint64 CodUPB = 0;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    QString Descrizione;
    // Slots 0 and 1 stay at their default, since those columns hold the code and the description;
    // leggi fills 2 to 16.
    std::array<Amount, kColonne> valori{};
};

// The spreadsheet letter of a column: 2 gives C, 16 gives Q. A single letter is enough only while
// k stays below 26.
QString colonna(int k) {
    return QString(QChar(u'A' + k));
}

// One instance writes one whole file, because line numbers and open groups carry over from row to
// row. It keeps references to the options and to the CSV, which must outlive it, but owns its
// description tables.
class Scrittore {
  public:
    Scrittore(const Scelte& s, FileCSV& csv, QHash<QString, QString> conti, QHash<int, QString> cdr,
              QHash<qint64, QString> upb)
        : s_(s), csv_(csv), conti_(std::move(conti)), cdr_(std::move(cdr)), upb_(std::move(upb)) {
        // Levels 1 and 2 are fixed, so the optional groups start at 3 and the side takes the next
        // free number. Both options: UPB 3, CdR 4, side 5. CdR alone: CdR 3, side 4. Neither: side
        // 3. A level of 0 means the group is off and chiudi passes over it.
        livelloUPB_ = s.UPB ? 3 : 0;
        livelloCdR_ = s.CdR ? (s.UPB ? 4 : 3) : 0;
        livelloLato_ = 3 + (s.UPB ? 1 : 0) + (s.CdR ? 1 : 0);
        // One list per level, with index 0 unused so that a level is its own index.
        liste_.resize(size_t(livelloLato_) + 1);
    }

    // Writes the headings that open before r, then r itself, then the subtotals that close after
    // it. The next row, null after the last one, is looked at only during the call.
    void riga(const Riga& r, const Riga* dopo) {
        if (r.CodCdR != cdr_corrente_) {
            if (r.CodCdR > 0) intestazione(QString::number(r.CodCdR), nomeCdR(r.CodCdR));
            cdr_corrente_ = r.CodCdR;
            // Forgetting the UPB gives it a new heading under the new CdR: after CdR 1, UPB 5, a
            // row of CdR 2, UPB 5 shows both headings again.
            upb_corrente_ = 0;
        }
        if (r.CodUPB != upb_corrente_) {
            if (r.CodUPB > 0) intestazione(QString::number(r.CodUPB), nomeUPB(r.CodUPB));
            upb_corrente_ = r.CodUPB;
        }
        if (r.Tipo != lato_) {
            const auto& titoli = r.Tipo == u"E" ? kTitoliEntrate : kTitoliUscite;
            const int n = ++ultima_;
            for (int k = 0; k < kColonne; ++k) cella(n, k, QString::fromUtf16(titoli[size_t(k)]));
            lato_ = r.Tipo;
        }
        const int n = ++ultima_;
        cella(n, 0, claPdcF::CodiceConto(r.Tipo, r.Titolo, r.Categoria, r.Capitolo, r.Voce));
        cella(n, 1, r.Descrizione);
        for (int k = 2; k < kColonne; ++k) cella(n, k, importo(r.valori[size_t(k)]));
        // Detail lines wait at level 1 until the subtotal of their category takes them.
        liste_[1].push_back(n);
        if (s_.subtotali) chiudi(r, dopo);
    }

  private:
    // The groups the next row leaves, smallest first.
    void chiudi(const Riga& r, const Riga* dopo) {
        // Each flag includes the one before it, so a change at an outer level also closes the
        // inner groups, even when their codes are equal on both rows. With no next row the first
        // flag is true, and the short circuit keeps the null pointer from being read.
        const bool lato = !dopo || dopo->Tipo != r.Tipo;
        const bool cambiaCdR = lato || dopo->CodCdR != r.CodCdR;
        const bool cambiaUPB = cambiaCdR || dopo->CodUPB != r.CodUPB;
        const bool titolo = cambiaUPB || dopo->Titolo != r.Titolo;
        const bool categoria = titolo || dopo->Categoria != r.Categoria;
        if (!categoria) return;
        // The order from category to side matters: each subtotal adds its own line to the list of
        // the level above, which the following call then sums.
        subtotale(1, claPdcF::CodiceConto(r.Tipo, r.Titolo, r.Categoria, 0, 0),
                  conti_.value(chiave(r.Tipo, r.Titolo, r.Categoria)).toUpper());
        if (titolo)
            subtotale(2, claPdcF::CodiceConto(r.Tipo, r.Titolo, 0, 0, 0),
                      conti_.value(chiave(r.Tipo, r.Titolo, 0)).toUpper());
        if (cambiaUPB && livelloUPB_)
            gruppo(livelloUPB_, r.CodUPB, [&] { return nomeUPB(r.CodUPB).toUpper(); });
        if (cambiaCdR && livelloCdR_)
            gruppo(livelloCdR_, r.CodCdR, [&] { return nomeCdR(r.CodCdR).toUpper(); });
        if (lato) {
            subtotale(livelloLato_, u" "_s, r.Tipo == u"E" ? u"TOTALE ENTRATE"_s : u"TOTALE USCITE"_s);
            // The next side opens its own groups, headings included.
            cdr_corrente_ = 0;
            upb_corrente_ = 0;
        }
    }

    // A UPB or CdR group closes: its subtotal, or, for rows outside any group
    // (code 0), its lines passed on to the level above.
    template <class Nome>
    void gruppo(int livello, qint64 codice, Nome nome) {
        if (codice > 0) {
            subtotale(livello, QString::number(codice), nome());
            return;
        }
        auto& sopra = liste_[size_t(livello) + 1];
        auto& qui = liste_[size_t(livello)];
        sopra.insert(sopra.end(), qui.begin(), qui.end());
        qui.clear();
    }

    void subtotale(int livello, const QString& codice, const QString& descrizione) {
        const int n = ++ultima_;
        cella(n, 0, codice);
        cella(n, 1, descrizione);
        const std::vector<int>& elenco = liste_[size_t(livello)];
        for (int k = 2; k < kColonne; ++k) {
            QStringList rif;
            for (int l : elenco) rif << colonna(k) + QString::number(l);
            cella(n, k, u"=SOMMA("_s + rif.join(u';') + u')');
        }
        // Lines already totalled must leave their lists or they would be counted twice; only the
        // new subtotal line goes up. The side is the top level and has no list above it.
        for (int l = 1; l <= livello; ++l) liste_[size_t(l)].clear();
        if (livello < livelloLato_) liste_[size_t(livello) + 1].push_back(n);
        ++ultima_;  // the line after a subtotal stays empty
    }

    void intestazione(const QString& codice, const QString& descrizione) {
        const int n = ++ultima_;
        cella(n, 0, codice);
        cella(n, 1, descrizione);
    }

    // Spreadsheet lines count from 1.
    void cella(int linea, int k, const QString& testo) { csv_.SetCell(linea - 1, k, testo); }

    // Must build the same text as the keys inserted by Componi. A title is stored with category 0,
    // as in "E.1.0".
    static QString chiave(const QString& tipo, int titolo, int categoria) {
        return tipo + u'.' + QString::number(titolo) + u'.' + QString::number(categoria);
    }
    QString nomeCdR(int codice) const {
        const auto it = cdr_.find(codice);
        return it != cdr_.end() ? *it : u"CdR "_s + QString::number(codice);
    }
    QString nomeUPB(qint64 codice) const {
        const auto it = upb_.find(codice);
        return it != upb_.end() ? *it : u"UPB "_s + QString::number(codice);
    }

    const Scelte& s_;
    FileCSV& csv_;
    QHash<QString, QString> conti_;  // titles and categories: description by key
    QHash<int, QString> cdr_;
    QHash<qint64, QString> upb_;
    int livelloUPB_ = 0, livelloCdR_ = 0, livelloLato_ = 3;
    std::vector<std::vector<int>> liste_;
    QString lato_;
    int cdr_corrente_ = 0;
    qint64 upb_corrente_ = 0;
    int ultima_ = 0;
};

// Reads by position, so the indexes follow the order of the SELECT in Componi.
Riga leggi(const db::Query& q, bool liquidati) {
    Riga r;
    r.Tipo = q.text(0);
    r.CodCdR = int(q.integer(1));
    r.CodUPB = q.integer(2);
    r.Titolo = int(q.integer(3));
    r.Categoria = int(q.integer(4));
    r.Capitolo = int(q.integer(5));
    r.Voce = int(q.integer(6));
    r.Descrizione = q.text(7);
    const Amount Previsione = q.amount(8), Variazione = q.amount(9), PrevisioneTotale = q.amount(10),
                 AccertatoImpegnato = q.amount(11), RegistratoLiquidato = q.amount(12),
                 ResiduoAccertatoImpegnatoP = q.amount(13), VersatoPagato = q.amount(14),
                 ResiduiIniziale = q.amount(15), ResiduiVariazione = q.amount(16),
                 ResiduiVersatoPagato = q.amount(17), PrevisioneCassa = q.amount(18);
    // The choice also reaches the columns computed from A: still to collect or pay, the difference
    // from the forecast, and the final residuals.
    const Amount A = liquidati ? RegistratoLiquidato + ResiduoAccertatoImpegnatoP : AccertatoImpegnato;
    auto& v = r.valori;
    v[2] = Previsione;
    v[3] = Variazione;
    v[4] = PrevisioneTotale;
    v[5] = A;
    v[6] = VersatoPagato;
    // Example: A 100, paid 60 and forecast 120 give 40 still open and a difference of -20. Initial
    // residuals 50, variation -5 and 30 paid leave 15, so the final residuals are 40 + 15 = 55 and
    // the cash total is 60 + 30 = 90.
    v[7] = A - VersatoPagato;
    v[8] = A - PrevisioneTotale;
    v[9] = ResiduiIniziale;
    v[10] = ResiduiVariazione;
    v[11] = ResiduiVersatoPagato;
    v[12] = ResiduiIniziale + ResiduiVariazione - ResiduiVersatoPagato;
    v[13] = v[7] + v[12];
    v[14] = PrevisioneCassa;
    v[15] = VersatoPagato + ResiduiVersatoPagato;
    v[16] = v[15] - PrevisioneCassa;
    return r;
}

}  // namespace

void Componi(db::Connection& c, const Scelte& scelte, FileCSV& csv) {
    csv.SetDelimiter(u';');
    QHash<QString, QString> conti;
    {
        // Chapter and item 0 pick out the rows of titles and categories, the ones that subtotals
        // need a description for.
        db::Query q = c.query(
            u"SELECT Tipo, Titolo, Categoria, Descrizione FROM PianoDeiContiF WHERE Capitolo = 0 AND Voce = 0"_s);
        while (q.next())
            conti.insert(
                q.text(0) + u'.' + QString::number(q.integer(1)) + u'.' + QString::number(q.integer(2)),
                q.text(3));
    }
    QHash<int, QString> cdr;
    QHash<qint64, QString> upb;
    {
        db::Query q = c.query(u"SELECT Codice, Descrizione FROM TabCdR"_s);
        while (q.next()) cdr.insert(int(q.integer(0)), q.text(1));
    }
    {
        db::Query q = c.query(u"SELECT Codice, Descrizione FROM TabUPB"_s);
        while (q.next()) upb.insert(q.integer(0), q.text(1));
    }
    Scrittore s(scelte, csv, std::move(conti), std::move(cdr), std::move(upb));
    // The ORDER BY is what makes each group contiguous; in another order groups would close and
    // reopen. The LEFT JOIN keeps rows whose account has no match in PianoDeiContiF, so their
    // amounts still reach the file.
    db::Query q = c.query(
        u"SELECT T.Tipo, T.CodCdR, T.CodUPB, T.Titolo, T.Categoria, T.Capitolo, T.Voce, P.Descrizione, "
        u"T.Previsione, T.Variazione, T.PrevisioneTotale, T.AccertatoImpegnato, T.RegistratoLiquidato, "
        u"T.ResiduoAccertatoImpegnatoP, T.VersatoPagato, T.ResiduiIniziale, T.ResiduiVariazione, "
        u"T.ResiduiVersatoPagato, T.PrevisioneCassa FROM TmpBilFin T LEFT JOIN PianoDeiContiF P ON P.Tipo = "
        u"T.Tipo AND P.Titolo = T.Titolo AND P.Categoria = T.Categoria AND P.Capitolo = T.Capitolo AND "
        u"P.Voce = "
        u"T.Voce ORDER BY T.Tipo, T.CodCdR, T.CodUPB, T.Titolo, T.Categoria, T.Capitolo, T.Voce"_s);
    // Each row is written once the next one is read: its groups close on it.
    std::optional<Riga> corrente;
    while (q.next()) {
        Riga r = leggi(q, scelte.liquidati);
        if (corrente) s.riga(*corrente, &r);
        corrente = std::move(r);
    }
    // The last row has no successor, which closes all its open groups. An empty table writes no
    // cells at all, headings included.
    if (corrente) s.riga(*corrente, nullptr);
}

bool EsportaContoDelBilancio(const OpzioniStampa& o) {
    std::optional<QString> file =
        Seams::files().saveFile(u"Salva con nome"_s, QString(), u"File CSV (*.csv)"_s);
    if (!file || file->trimmed().isEmpty()) return false;
    // "conto" becomes "conto.csv", while a name that already has a suffix is kept as typed.
    if (QFileInfo(*file).suffix().isEmpty()) *file += u".csv"_s;
    Scelte s;
    s.subtotali = Seams::prompt().message(u"Vuoi esportare anche i subtotali?"_s, Buttons::YesNo,
                                          Icon::Question) == Answer::Yes;
    s.CdR = o.spunta(u"chkCdR"_s);
    s.UPB = o.spunta(u"chkUPB"_s);
    s.liquidati = o.spunta(u"chkLiquidati"_s);
    FileCSV csv;
    try {
        // The cells are gathered before SaveFile is called, so a database error returns without
        // reaching the save.
        Componi(*Globale::Run().cnAzienda, s, csv);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"EsportaContoDelBilancio: Si è verificato un errore: "_s +
                              QString::fromUtf8(e.what()));
        return false;
    }
    if (!csv.SaveFile(*file)) {
        Seams::prompt().error(u"Errore durante l'esportazione: "_s + csv.LastErrorText());
        return false;
    }
    Seams::prompt().info(u"Eportazione terminata correttamente"_s);
    return true;
}

}  // namespace ContoDelBilancioCSV
