/*
 * Reads, numbers and totals the lists that group payment and collection orders. A list is
 * identified by year, series, type and number together, and orders point to it through their own
 * AnnoD, SerieD, TipoD and Distinta columns. ScrittoreDistinte gives a number to lists entered in
 * a grid, while claDistinta loads a list, links orders to it and sums them for the printed report.
 * Most reading methods catch exceptions and leave the message in Errore, whereas ImpostaFlussoOI
 * and NuovoNumero take the caller's connection and let errors through.
 */
#include "treasury/claDistinta.h"

#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "orders/DocumentoOrdine.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Pairs column names with members for Cerca; a column not named here, such as FlussoOI, is not
// loaded into the object.
const MappaRecord<claDistinta> kMappa("claDistinta", "Distinte",
                                      {
                                          {"Anno", &claDistinta::Anno},
                                          {"Serie", &claDistinta::Serie},
                                          {"Tipo", &claDistinta::Tipo},
                                          {"NumReg", &claDistinta::NumReg},
                                          {"DataReg", &claDistinta::DataReg},
                                          {"Descrizione", &claDistinta::Descrizione},
                                          {"Mastro", &claDistinta::Mastro},
                                          {"Conto", &claDistinta::Conto},
                                          {"Partita", &claDistinta::Partita},
                                      });

// The table name is joined into the SQL text, which cannot take it as a parameter; it can only be
// one of these two constants.
QString tabella(bool mandato) {
    return mandato ? u"Mandati"_s : u"Reversali"_s;
}

// The list joined with its orders: every order whose link is the list's key.
QString legame(const QString& t) {
    return u" FROM Distinte LEFT JOIN "_s + t + u" ON (Distinte.NumReg = "_s + t +
           u".Distinta) AND (Distinte.Serie = "_s + t + u".SerieD) AND (Distinte.Tipo = "_s + t +
           u".TipoD) AND (Distinte.Anno = "_s + t + u".AnnoD)"_s;
}

}  // namespace

// True only when exactly one row was updated, so an unknown key gives false. The new identifier
// comes first among the values because they follow the order of the question marks.
bool claDistinta::ImpostaFlussoOI(db::Connection& c, int Anno, int Serie, int Tipo, int NumReg,
                                  const QString& identificativo) {
    return c.exec(
               u"UPDATE Distinte SET FlussoOI = ? WHERE Anno = ? AND Serie = ? AND Tipo = ? AND NumReg = ?"_s,
               {identificativo, Anno, Serie, Tipo, NumReg}) == 1;
}

int claDistinta::NuovoNumero(db::Connection& c, int Anno, int Serie, int Tipo) {
    // The highest stored number decides, as the lists are numbered; the counter
    // only makes a second session wait for the first one's list.
    const qint64 n =
        db::NextNumber(c, u"Distinte/%1/%2/%3"_s.arg(Anno).arg(Serie).arg(Tipo),
                       u"SELECT MAX(NumReg) FROM Distinte WHERE Anno = ? AND Serie = ? AND Tipo = ?"_s,
                       {Anno, Serie, Tipo}, db::Counter::SeedDecides);
    // The database counts in 64 bits but NumReg is an int: a number above 2147483647 is refused
    // here, as the cast below would turn it into a different one.
    if (n > std::numeric_limits<int>::max())
        throw InfrastructureError(u"Il numero della Distinta non è corretto"_s, QString::number(n));
    return int(n);
}

// Gives a number only to rows that come without one. The number is taken on the same connection as
// the insert, so both belong to whatever transaction the caller has open.
qint64 ScrittoreDistinte::insert(db::Connection& conn, const QString& table, const QVariantMap& values,
                                 const QString& identity) {
    // Cleared first, so that a number from an earlier insert is not read as belonging to this one;
    // it also stays 0 when the row brings its own number.
    NumeroDato = 0;
    // The grid names the columns as its query gives them (the server folds them to lower case).
    const auto chiave = [&](const QString& nome) {
        // Returns the key exactly as the map spells it. If the grid sends "numreg", the new number
        // then replaces that entry; inserting "NumReg" beside it would name the column twice.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (it.key().compare(nome, Qt::CaseInsensitive) == 0) return it.key();
        return nome;
    };
    // A missing column, a null and 0 all mean that no number was given; any other number is stored
    // as it is.
    const QVariant numero = values.value(chiave(u"NumReg"_s));
    if (!numero.isNull() && numero.toLongLong() != 0)
        return TableGridWriter::insert(conn, table, values, identity);
    QVariantMap v = values;
    const int n =
        claDistinta::NuovoNumero(conn, v.value(chiave(u"Anno"_s)).toInt(),
                                 v.value(chiave(u"Serie"_s)).toInt(), v.value(chiave(u"Tipo"_s)).toInt());
    v.insert(chiave(u"NumReg"_s), n);
    const qint64 id = TableGridWriter::insert(conn, table, v, identity);
    // Set only after the row is stored: if the insert throws, NumeroDato remains 0.
    NumeroDato = n;
    return id;
}

// Leaves the order counts and the last error message as they are.
void claDistinta::Clear() {
    Anno = Serie = Tipo = NumReg = 0;
    DataReg = QDate();
    Descrizione.clear();
    Mastro = Conto = Partita = 0;
}

// Has three outcomes: found replaces the loaded fields, not found clears them, and a failure keeps
// the previous ones and fills Errore.
claDistinta::EsitoCerca claDistinta::Cerca(int iAnno, int bSerie, int bTipo, int lNumReg) {
    try {
        db::Query q = Globale::ConnessioneEnte().query(
            u"SELECT * FROM Distinte WHERE Anno = ? AND Serie = ? AND Tipo = ? AND NumReg = ?"_s,
            {iAnno, bSerie, bTipo, lNumReg});
        if (!q.next()) {
            Clear();
            return EsitoCerca::NonTrovata;
        }
        claDistinta letta;
        (void)kMappa.leggi(q, letta);
        // The counts are not columns of the list, so they are carried over; otherwise copying the
        // whole object below would reset them.
        letta.ContaM = ContaM;
        letta.ContaR = ContaR;
        *this = letta;
        return EsitoCerca::Trovata;
    } catch (const std::exception& e) {
        Errore = QString::fromUtf8(e.what());
        return EsitoCerca::Errore;
    }
}

claDistinta::EsitoLegame claDistinta::AggiornaMandato(int iAnno, int bSerie, int Mandato, int bTipo,
                                                      int Distinta) {
    return aggiorna(true, iAnno, bSerie, Mandato, bTipo, Distinta);
}

claDistinta::EsitoLegame claDistinta::AggiornaReversale(int iAnno, int bSerie, int Reversale, int bTipo,
                                                        int Distinta) {
    return aggiorna(false, iAnno, bSerie, Reversale, bTipo, Distinta);
}

// Shared by both kinds of order. Eseguito means that the update and the commit threw nothing; an
// exception skips the commit and is returned as Errore.
claDistinta::EsitoLegame claDistinta::aggiorna(bool mandato, int iAnno, int bSerie, int lNumReg, int bTipo,
                                               int Distinta) {
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        db::Transaction t(c);
        (void)DocumentoOrdine::ImpostaDistinta(c, mandato ? TipoOrdine::Mandato : TipoOrdine::Reversale,
                                               iAnno, bSerie, lNumReg, bTipo, Distinta);
        t.commit();
        return EsitoLegame::Eseguito;
    } catch (const std::exception& e) {
        Errore = QString::fromUtf8(e.what());
        return EsitoLegame::Errore;
    }
}

// The caller must pass a valid conta, which is written at once. It is 0 on failure too, so an old
// count cannot stand beside an empty total.
Amount claDistinta::totale(bool mandato, int iAnno, int bSerie, int bTipo, int lNumReg, int* conta) {
    *conta = 0;
    try {
        const QString t = tabella(mandato);
        // The left join yields one row even for a list without orders. Counting the order's own
        // NumReg skips the nulls of that row, giving 0 where COUNT(*) would give 1.
        db::Query q = Globale::ConnessioneEnte().query(
            u"SELECT SUM("_s + t + u".Totale) AS Tot, COUNT("_s + t + u".NumReg) AS Conta"_s + legame(t) +
                u" WHERE Distinte.Anno = ? AND Distinte.Serie = ? AND Distinte.Tipo = ? AND Distinte.NumReg = ?"_s,
            {iAnno, bSerie, bTipo, lNumReg});
        if (!q.next()) return {};
        *conta = q.toInt(u"Conta"_s);
        return q.amount(u"Tot"_s);
    } catch (const std::exception& e) {
        Errore = QString::fromUtf8(e.what());
        *conta = 0;
        return {};
    }
}

// Also stores the number of orders found in ContaM, as TotR does in ContaR; read the count after
// the call.
Amount claDistinta::TotM(int iAnno, int bSerie, int bTipo, int lNumReg) {
    return totale(true, iAnno, bSerie, bTipo, lNumReg, &ContaM);
}

Amount claDistinta::TotR(int iAnno, int bSerie, int bTipo, int lNumReg) {
    return totale(false, iAnno, bSerie, bTipo, lNumReg, &ContaR);
}

// Sums the orders of the lists with a lower number in the same year, series and type; the strict
// comparison leaves out the list itself. A failure returns an empty amount and sets Errore.
Amount claDistinta::totalePrecedente(bool mandato, int iAnno, int bSerie, int bTipo, int lNumReg) {
    try {
        const QString t = tabella(mandato);
        return Globale::ConnessioneEnte().scalarAmount(
            u"SELECT SUM("_s + t + u".Totale) AS TotPrec"_s + legame(t) +
                u" WHERE Distinte.Anno = ? AND Distinte.Serie = ? AND Distinte.Tipo = ? AND Distinte.NumReg < ?"_s,
            {iAnno, bSerie, bTipo, lNumReg});
    } catch (const std::exception& e) {
        Errore = QString::fromUtf8(e.what());
        return {};
    }
}

// Gets in two queries, one per order table, what TotM, TotR, TotPrecM and TotPrecR need four for,
// and sets both counts as well.
claDistinta::Totali claDistinta::CalcolaTotali(int iAnno, int bSerie, int bTipo, int lNumReg) {
    Totali out;
    ContaM = ContaR = 0;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        // Each database has its own way to sum amounts exactly, so the dialect writes that part of
        // the SQL.
        const Dialect& d = c.dialect();
        for (bool mandato : {true, false}) {
            // The list's orders and those of the lists before it in its sequence,
            // read together by the orders' list index (a list that holds orders
            // cannot be deleted, so every link names a list).
            const QString t = tabella(mandato);
            // Example for list 7, with orders of 100 and 50 in it, 30 in list 5 and 80 in list 8:
            // Tot is 150, Conta 2 and TotPrec 30, while the WHERE leaves out list 8. The first
            // three values serve the CASE conditions and the last one the upper limit, so they
            // must keep this order.
            db::Query q =
                c.query(u"SELECT "_s + d.sumExact(u"CASE WHEN O.Distinta = ? THEN O.Totale ELSE 0 END"_s) +
                            u" AS Tot, SUM(CASE WHEN O.Distinta = ? THEN 1 ELSE 0 END) AS Conta, "_s +
                            d.sumExact(u"CASE WHEN O.Distinta < ? THEN O.Totale ELSE 0 END"_s) +
                            u" AS TotPrec FROM "_s + t +
                            u" O WHERE O.AnnoD = ? AND O.SerieD = ? AND O.TipoD = ? AND O.Distinta <= ?"_s,
                        {lNumReg, lNumReg, lNumReg, iAnno, bSerie, bTipo, lNumReg});
            if (!q.next()) continue;
            (mandato ? out.TotM : out.TotR) = q.amount(u"Tot"_s);
            (mandato ? ContaM : ContaR) = q.toInt(u"Conta"_s);
            (mandato ? out.TotPrecM : out.TotPrecR) = q.amount(u"TotPrec"_s);
        }
    } catch (const std::exception& e) {
        Errore = QString::fromUtf8(e.what());
        // If the second query fails, the results of the first are dropped too: the caller gets all
        // the figures or none.
        ContaM = ContaR = 0;
        return {};
    }
    return out;
}

Amount claDistinta::TotPrecM(int iAnno, int bSerie, int bTipo, int lNumReg) {
    return totalePrecedente(true, iAnno, bSerie, bTipo, lNumReg);
}

Amount claDistinta::TotPrecR(int iAnno, int bSerie, int bTipo, int lNumReg) {
    return totalePrecedente(false, iAnno, bSerie, bTipo, lNumReg);
}

// Works on the current year of the run, unlike the other methods, which receive the year. Nullopt
// means that the query failed, with the reason in Errore.
std::optional<int> claDistinta::MaxNumReg(int bSerie, int bTipo) {
    try {
        return int(Globale::ConnessioneEnte().scalarInt(
            u"SELECT MAX(NumReg) AS MaxNumReg FROM Distinte WHERE Anno = ? AND Serie = ? AND Tipo = ?"_s,
            {Globale::Run().AnnoCorrente, bSerie, bTipo}));
    } catch (const std::exception& e) {
        Errore = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

// Only describes the print job and reads nothing from the database. The caller supplies the
// earlier totals, for instance from CalcolaTotali.
LavoroStampa LavoroStampaDistinta(int Anno, int Serie, int Tipo, int NumReg, const Amount& TotPrecM,
                                  const Amount& TotPrecR) {
    LavoroStampa lavoro;
    lavoro.layout = NomiLayout::Distinte;
    lavoro.titolo = lavoro.didascalia = u"Stampa Distinte Mandati e Reversali"_s;
    // All four parts of the key are needed: a number alone recurs in other years, series and
    // types.
    lavoro.filtri = {{u"Distinte.Anno"_s, Anno},
                     {u"Distinte.Serie"_s, Serie},
                     {u"Distinte.Tipo"_s, Tipo},
                     {u"Distinte.NumReg"_s, NumReg}};
    // The filters restrict the report to one list, so the totals of the lists before it must be
    // passed as ready values.
    lavoro.formule = {{u"TotPrecM"_s, TotPrecM.toString()}, {u"TotPrecR"_s, TotPrecR.toString()}};
    lavoro.tabelle = 64;
    return lavoro;
}
