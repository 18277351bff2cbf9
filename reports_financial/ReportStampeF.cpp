/*
 * Supplies a print window with a fixed catalogue of reports and with values read from the database
 * at the moment of each call. Elenco owns the catalogue and Trova searches it by report number, so
 * both work without a connection. CalcolaCassaPresunta, Serie and Ordini query the connection they
 * are given and return their results by value, which leaves no shared state besides the catalogue.
 * Raggruppamenti depends on its two flags alone.
 */
#include "reports_financial/ReportStampeF.h"

#include "common/db/Db.h"

using namespace Qt::StringLiterals;

namespace ReportStampeF {

// The list is built on the first call and then lives as long as the program, so the reference
// returned here and the pointers from Trova stay valid. The numbers have gaps, so a position is
// not a report number: index 9 holds report 10.
const std::vector<Report>& Elenco() {
    static const std::vector<Report> r = {
        {0, u"Stampa Piano dei Conti Finanziario", 0},
        {1, u"Stampa Piano dei Conti Economico/Patrimoniale", 1},
        {2, u"Stampa Impegni", 0},
        {3, u"Stampa Accertamenti", 0},
        {4, u"Stampa Preventivo Finanziario Gestionale", 0},
        {5, u"Stampa Preventivo Finanziario Gestionale Pluriennale", 0},
        {6, u"Stampa Preventivo Finanziario Decisionale", 0},
        {7, u"Stampa Preventivo Finanziario Decisionale Pluriennale", 0},
        {8, u"Stampa Variazioni al Preventivo Finanziario Gestionale", 0},
        {10, u"Stampa Conto del Bilancio Finanziario Gestionale", 0},
        {11, u"Stampa Conto del Bilancio Finanziario Decisionale", 0},
        {12, u"Stampa Giornale di Contabilità", 1},
        {13, u"Stampa Prospetto della Gestione Finanziaria", 0},
        {14, u"Stampa Bilancio Economico/Patrimoniale", 1},
        {15, u"Stampa Anagrafica Clienti Fornitori", 2},
        {16, u"Stampa Tabella Pagamenti", 2},
        {17, u"Stampa Tabella IVA", 2},
        {19, u"Stampa Schede Contabili", 1},
        {20, u"Stampa Schede Contabili (Movimenti Finanziari)", 1},
        {21, u"Stampa Schede Contabili Finanziarie", 0},
        {22, u"Stampa Mandati", 0},
        {23, u"Stampa Reversali", 0},
        {24, u"Rinumera Mandati", 0},
        {25, u"Rinumera Reversali", 0},
        {26, u"Stampa Situazione contributiva Ordini/Collegi", 0},
        {27, u"Stampa Quote Residue", 0},
        {30, u"Stampa Situazione Amministrativa", 0},
        {33, u"Stampa Preventivo Economico", 1},
        {34, u"Stampa del Quadro Generale Riassuntivo della Gestione Finanziaria", 0},
        {35, u"Stampa Tabella Centri di Costo", 2},
        {36, u"Stampa Tabella Dimostrativa del Risultato di Amministrazione Presunto", 0},
        {39, u"Stampa Cronologica Mandati/Reversali", 0},
        {40, u"Stampa Budget e Consuntivo Economico", 1},
        {41, u"Stampa Budget Finanziario per Centro di Responsabilità", 4},
        {42, u"Stampa Budget Economico per Centro di Responsabilità", 4},
        {43, u"Stampa Budget Economico per Centro di Costo", 4},
        {45, u"Stampa Situazione Fondi Cassa", 1},
        {46, u"Stampa Schede Contabili (Residui)", 1},
        {47, u"Stampa Tabella Prestazioni per Ricevute", 2},
        {49, u"Stampa Tabella Causali Contabili", 2},
        {50, u"Stampa Articoli del Regolamento e Delibere", 2},
        {67, u"Stampa Determinazioni", 0},
        {68, u"Stampa Dettaglio Accertamenti", 0},
        {69, u"Stampa Dettaglio Impegni", 0},
        {73, u"Stampa Dettaglio Impegni Liquidazioni", 0},
        {77, u"Stampa Riepilogo Uscite", 0},
        {81, u"Stampa Schede Contabili Stanziamenti", 1},
        {85, u"Stampa Budget Corsi", 2},
    };
    return r;
}

// Compares the numbers one by one instead of indexing, because of the gaps: 9 falls between 8 and
// 10 and gives null. The pointer leads into the shared list and must not be deleted.
const Report* Trova(int Nome) {
    for (const Report& r : Elenco())
        if (r.Nome == Nome) return &r;
    return nullptr;
}

// For example, a surplus of 1000 and a deficit of 200 give AAP 800; with residues of 300 on the E
// rows and 500 on the U rows, ACP is 800 - 300 + 500 = 1000.
std::optional<CassaPresunta> CalcolaCassaPresunta(db::Connection& c, int Anno, const Amount& avanzo,
                                                  const Amount& disavanzo) {
    CassaPresunta p;
    p.AAP = avanzo - disavanzo;
    // Tested before the two sums are queried, so a zero result costs no database access; a
    // negative result goes on.
    if (p.AAP.isZero()) return std::nullopt;
    const auto residui = [&](const QString& tipo) {
        db::Query q =
            c.query(u"SELECT SUM(ImpResidui) AS Residui FROM PrevFinGest WHERE Tipo = ? AND Anno = ?"_s,
                    {tipo, Anno});
        return q.next() ? q.amount(u"Residui"_s) : Amount();
    };
    p.RAP = residui(u"E"_s);
    p.RPP = residui(u"U"_s);
    p.ACP = p.AAP - p.RAP + p.RPP;
    return p;
}

std::vector<Voce> Serie(db::Connection& c) {
    std::vector<Voce> v;
    db::Query q = c.query(u"SELECT Codice, Descrizione FROM TabSerie ORDER BY Codice"_s);
    while (q.next()) {
        const int codice = q.toInt(u"Codice"_s);
        v.push_back({QString::number(codice) + u" - "_s + q.text(u"Descrizione"_s), codice});
    }
    return v;
}

std::vector<Voce> Ordini(db::Connection& c, bool mandati, int Anno, std::optional<int> serie) {
    QString sql = u"SELECT NumReg, Descrizione FROM "_s + (mandati ? u"Mandati"_s : u"Reversali"_s) +
                  u" WHERE Anno = ?"_s;
    QVariantList binds{Anno};
    // Presence is tested, not value, so series 0 is a real filter. The clause and its value are
    // added together to keep the binds in the order of the question marks.
    if (serie) {
        sql += u" AND Serie = ?"_s;
        binds << *serie;
    }
    sql += u" ORDER BY NumReg"_s;
    std::vector<Voce> v;
    db::Query q = c.query(sql, binds);
    while (q.next()) {
        const int numero = q.toInt(u"NumReg"_s);
        // Trimming matters when the description is empty: order 12 then reads "12 -" without a
        // trailing space.
        v.push_back({(QString::number(numero) + u" - "_s + q.text(u"Descrizione"_s)).trimmed(), numero});
    }
    return v;
}

QStringList Raggruppamenti(bool GestCdR, bool GestUPB) {
    QStringList r;
    if (GestUPB) r << u"Unità Previsionale di Base"_s;
    if (GestCdR) r << u"Centro di Responsabilità"_s;
    // Added only after another grouping, so the article is never offered alone; with both flags
    // set the order is budget unit, centre, article.
    if (!r.isEmpty()) r << u"Articolo"_s;
    return r;
}

}  // namespace ReportStampeF
