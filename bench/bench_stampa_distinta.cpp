// The print of a treasury list of 1,000 payment orders to PDF, on both kinds:
// the list's print job (layout "Distinte" with its two subreports, print
// environment 64) against a plain painting loop that reads the same rows and
// draws the same lines on the same pages with the same fonts. The target: the
// job within 2 times the loop ("ratio", processor time of this process, both
// measured in the same run).

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/widgets/EseguiStampa.h"
#include "treasury/claDistinta.h"

#include <benchmark/benchmark.h>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// The number of payment orders on the printed list, which sets the number of pages.
constexpr int kOrdini = 1000;
// The printed list is number 2, so that list 1 comes before it and gives an amount to carry
// forward.
constexpr int kLista = 2;

struct Tesoreria {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// List 1 of series 1 holds ten payment orders (carried forward into list 2),
// list 2 the 1,000 printed.
Tesoreria* tesoreria(DbKind kind) {
    return bench::entePerTipo<Tesoreria>(kind, u"SorvaneBenchStampaDistinta"_s, [](db::Connection& c) {
        const Dialect& d = c.dialect();
        db::Transaction t(c);
        // Leaves a single row in Ente. The loop's query joins this table without a condition, so a
        // second row would return the list twice.
        c.exec(u"DELETE FROM Ente"_s);
        c.exec(u"INSERT INTO Ente (RagSoc, CodFisc) VALUES ('Comune di Prova', '80012345678')"_s);
        c.exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Serie generale')"_s);
        c.exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlCassa) VALUES (1, 2, "
            u"3, "
            u"'Tesoreria comunale', 'P', 1)"_s);
        c.exec(
            u"INSERT INTO CliFor (Codice, RagSoc) VALUES (1, 'Cooperativa Sociale Servizi Integrati di Roma')"_s);
        // The list number is also the day: list 1 is dated 1 March 2025 and list 2 the day after.
        for (int n : {1, kLista})
            c.exec(
                u"INSERT INTO Distinte (Anno, Serie, Tipo, NumReg, DataReg, Descrizione, Mastro, Conto, "
                u"Partita) VALUES (2025, 1, 1, ?, ?, 'Pagamenti del mese', 1, 2, 3)"_s,
                {n, QDate(2025, 3, n)});
        // Ten numbers more than the printed orders, because the first ten go to list 1.
        bench::tabellaNumeri(c, kOrdini + 10);
        // One statement makes all the orders, and the dialect supplies the date arithmetic, which
        // SQLite and PostgreSQL write differently. For i = 10 it gives order 11, dated 11 January,
        // with a stored total of 110000, on list 2. The dates run over 60 days, up to 1 March.
        c.exec(
            u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, Descrizione, CliFor, Totale, AnnoD, SerieD, "
            u"TipoD, Distinta) SELECT 2025, 1, i + 1, "_s +
            d.addDays(d.dateLiteral(QDate(2025, 1, 1)), u"i % 60"_s) +
            u", 'Pagamento fattura ' || i, 1, 10000 * (1 + i % 997), 2025, 1, 1, CASE WHEN i < 10 THEN 1 ELSE "_s +
            QString::number(kLista) + u" END FROM Numeri"_s);
        c.exec(u"DROP TABLE Numeri"_s);
        t.commit();
    });
}

// Opens the body of the kind given by the benchmark's argument and makes it current. On false the
// caller must return at once, since the run has no usable connection.
bool apri(benchmark::State& state) {
    Tesoreria* t = tesoreria(DbKind(state.range(0)));
    if (!bench::apriEnte(state, t ? &t->opzioni : nullptr, 2025)) return false;
    Globale::Run().CartellaReport = t->dir.path() + u"/Reports/"_s;  // empty: the shipped layout
    return true;
}

// Counts this process only: the work of a PostgreSQL server runs in another process and is missing
// from both sides alike.
double cpu() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// The same pages by hand: A4 portrait, 15 mm margins, the page header, the
// list's block, the payment orders' header, rows and total, the collection
// orders' header and total.
int cicloSemplice(db::Connection& c, const QString& file, const Amount& riporto) {
    QPdfWriter pdf(file);
    pdf.setResolution(600);
    // The page margins are zero, so the origin is the corner of the sheet; testo and linea add the
    // 15 mm themselves.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    // Dots per millimetre, about 23.6 at 600 dots per inch.
    const double k = 600 / 25.4;
    auto carattere = [](double punti, bool grassetto) {
        QFont f(u"DejaVu Sans"_s);
        f.setPointSizeF(punti);
        f.setBold(grassetto);
        f.setStyleStrategy(QFont::PreferNoShaping);
        return f;
    };
    const QFont normale = carattere(9, false), grassetto = carattere(9, true), titolo = carattere(13, true),
                grande = carattere(11, true), medio = carattere(10, true);
    QPainter p(&pdf);
    // Turns millimetres inside the margins into dots on the sheet. The amount column, x 150 and
    // width 30, covers 165 to 195 mm and so ends at the right margin of the 210 mm page.
    auto testo = [&](double x, double y, double w, double h, const QString& s, int allinea = Qt::AlignLeft) {
        p.drawText(QRectF((15 + x) * k, (15 + y) * k, w * k, h * k),
                   allinea | Qt::AlignVCenter | Qt::TextSingleLine, s);
    };
    auto linea = [&](double y) { p.drawLine(QPointF(15 * k, (15 + y) * k), QPointF(195 * k, (15 + y) * k)); };
    // The usable height, 267 mm: the A4 height less the two margins, measured from the top margin
    // as y is.
    const double fondo = 297 - 30;
    int pagina = 0;
    double y = 0;
    QString ente;
    // Reads ente when called, so the name must be set before the first page. It leaves the title
    // font selected and y at 16, so callers must choose their own font afterwards.
    auto intestazione = [&] {
        ++pagina;
        p.setFont(grassetto);
        testo(0, 0, 130, 5, ente);
        p.setFont(normale);
        testo(130, 0, 50, 5, u"Pagina "_s + QString::number(pagina), Qt::AlignRight);
        p.setFont(titolo);
        testo(0, 6, 180, 7, u"Stampa Distinte Mandati e Reversali"_s);
        y = 16;
    };
    // Starts a new page when a strip of height h does not fit: at y = 264 a row of 5 would reach
    // 269, past 267. The page header then also changes the font.
    auto spazio = [&](double h) {
        if (y + h > fondo) {
            pdf.newPage();
            intestazione();
        }
    };
    // Asks for the full 12 mm at once, so the heading, the column names and the rule stay on one
    // page. The bold font stays selected.
    auto testataOrdini = [&](const QString& nome, const QString& anagrafica) {
        spazio(12);
        p.setFont(medio);
        testo(0, y, 100, 5, nome);
        p.setFont(grassetto);
        testo(0, y + 6, 12, 5, u"Serie"_s);
        testo(12, y + 6, 18, 5, u"Numero"_s);
        testo(30, y + 6, 20, 5, u"Data"_s);
        testo(50, y + 6, 50, 5, anagrafica);
        testo(100, y + 6, 50, 5, u"Descrizione"_s);
        testo(150, y + 6, 30, 5, u"Importo"_s, Qt::AlignRight);
        linea(y + 11.5);
        y += 12;
    };
    // Reserves its 8 mm in one piece, so the rule and the total are not split between pages.
    auto totaleOrdini = [&](const QString& nome, int conta, const Amount& totale) {
        spazio(8);
        linea(y + 0.5);
        p.setFont(grassetto);
        testo(0, y + 1, 60, 5, nome);
        testo(60, y + 1, 20, 5, QString::number(conta));
        testo(150, y + 1, 30, 5, totale.format(2), Qt::AlignRight);
        y += 8;
    };

    // The outer joins keep the list even if its account is missing. Two columns are called
    // Descrizione, so the fields are read by position: 4 is the list's text, 9 the account's.
    db::Query l = c.query(
        u"SELECT D.NumReg, D.Serie, D.Tipo, D.DataReg, D.Descrizione, D.Mastro, D.Conto, D.Partita, "
        u"D.FlussoOI, "
        u"P.Descrizione, E.RagSoc FROM Distinte D LEFT JOIN PianoDeiContiEP P ON P.Mastro = D.Mastro AND "
        u"P.Conto = D.Conto AND P.Partita = D.Partita LEFT JOIN Ente E ON 1 = 1 WHERE D.Anno = ? AND D.Serie "
        u"= "
        u"? AND D.Tipo = ? AND D.NumReg = ?"_s,
        {2025, 1, 1, kLista});
    if (!l.next()) return 0;
    // Must come before intestazione(), which prints it.
    ente = l.text(10);
    intestazione();
    p.setFont(grande);
    testo(0, y, 130, 6,
          u"Distinta nr. "_s + QString::number(l.integer(0)) + u" serie "_s + QString::number(l.integer(1)) +
              u" del "_s + l.date(u"DataReg"_s).toString(u"dd/MM/yyyy"_s));
    p.setFont(normale);
    testo(130, y, 50, 6, u"Mandati"_s, Qt::AlignRight);
    testo(0, y + 7, 30, 5, u"Descrizione"_s);
    testo(30, y + 7, 150, 5, l.text(4));
    testo(0, y + 12, 30, 5, u"Conto cassa"_s);
    testo(30, y + 12, 150, 5,
          QString::number(l.integer(5)) + u'.' + QString::number(l.integer(6)) + u'.' +
              QString::number(l.integer(7)) + u' ' + l.text(9));
    testo(0, y + 17, 30, 5, u"Flusso"_s);
    testo(30, y + 17, 150, 5, l.text(8));
    p.setFont(grassetto);
    testo(0, y + 23, 40, 5, u"Riporto Mandati"_s);
    testo(40, y + 23, 40, 5, riporto.format(2), Qt::AlignRight);
    testo(95, y + 23, 40, 5, u"Riporto Reversali"_s);
    // The test data holds no collection orders, so the amount carried forward for them is zero.
    testo(140, y + 23, 40, 5, Amount().format(2), Qt::AlignRight);
    // The list's block takes 30 mm: y goes from 16 to 46 on the first page.
    y += 30;

    // The same string is table name and heading; it goes into the query as text, which works
    // because both values are fixed here. The second pass finds no rows and draws just the heading
    // and a zero total.
    for (const QString& t : {u"Mandati"_s, u"Reversali"_s}) {
        testataOrdini(t, t == u"Mandati" ? u"Beneficiario"_s : u"Versante"_s);
        p.setFont(normale);
        db::Query q =
            c.query(u"SELECT O.Serie, O.NumReg, O.DataReg, C.RagSoc, O.Descrizione, O.Totale FROM "_s + t +
                        u" O LEFT JOIN CliFor C ON C.Codice = O.CliFor WHERE O.AnnoD = ? AND O.SerieD = ? "
                        u"AND O.TipoD = ? AND O.Distinta = ? ORDER BY O.Serie, O.NumReg"_s,
                    {2025, 1, 1, kLista});
        int conta = 0;
        Amount totale;
        while (q.next()) {
            // Tests the limit here as well, so that the row font is set again only after a page
            // change. The first page takes 41 rows, from y = 58, and the following ones 50, from y
            // = 16, so 1,000 orders end on page 21.
            if (y + 5 > fondo) {
                spazio(5);
                p.setFont(normale);
            }
            const Amount importo = q.amount(5);
            testo(0, y, 12, 5, QString::number(q.integer(0)));
            testo(12, y, 18, 5, QString::number(q.integer(1)));
            testo(30, y, 20, 5, q.date(u"DataReg"_s).toString(u"dd/MM/yyyy"_s));
            testo(50, y, 50, 5, q.text(3));
            testo(100, y, 50, 5, q.text(4));
            testo(150, y, 30, 5, importo.format(2), Qt::AlignRight);
            totale += importo;
            ++conta;
            y += 5;
        }
        totaleOrdini(u"Totale "_s + t, conta, totale);
    }
    // Finishes the document, so writing its end counts in the loop's time.
    p.end();
    return pagina;
}

// Arguments: kind. The job first, then the loop, in each iteration.
void BM_StampaDistintaControCiclo(benchmark::State& state) {
    if (!apri(state)) return;
    Tesoreria* t = tesoreria(DbKind(state.range(0)));
    db::Connection& c = *Globale::Run().cnAzienda;
    claDistinta d;
    // The amounts carried forward are worked out before the rounds, so neither side is charged for
    // them.
    const Amount riporto = d.TotPrecM(2025, 1, 1, kLista);
    const LavoroStampa lavoro =
        LavoroStampaDistinta(2025, 1, 1, kLista, riporto, d.TotPrecR(2025, 1, 1, kLista));
    const QString file = t->dir.filePath(u"distinta.pdf"_s), ciclo = t->dir.filePath(u"ciclo.pdf"_s);
    double lavoroS = 0, cicloS = 0;
    int pagine = 0, pagineCiclo = 0, giri = 0;
    for (auto _ : state) {
        double inizio = cpu();
        const Stampe::EsitoStampa esito = Stampe::EseguiStampa(lavoro, Stampe::Destinazione::Pdf, file);
        // A refused job ends the benchmark before its time is added to the sum.
        if (!esito.eseguita) return state.SkipWithError("print job refused");
        lavoroS += cpu() - inizio;
        pagine = esito.pagine.pages;
        inizio = cpu();
        // Runs on the same connection and takes the same carried amount as the job, but writes to
        // its own file.
        pagineCiclo = cicloSemplice(c, ciclo, riporto);
        cicloS += cpu() - inizio;
        ++giri;
    }
    // Both page counts are reported, from the last iteration, so that a difference in layout shows
    // up next to the ratio.
    state.counters["pages"] = pagine;
    state.counters["loop_pages"] = pagineCiclo;
    state.counters["job_s"] = lavoroS / giri;
    state.counters["loop_s"] = cicloS / giri;
    // The ratio of the summed times, not a median. The clock moves in steps, so a loop time of
    // zero is possible and gives 0 instead of a division by zero.
    state.counters["ratio"] = cicloS > 0 ? lavoroS / cicloS : 0;
    // Comes after the last use of c, which refers to the connection held by the run state.
    Globale::AzzeraRun();
}

}  // namespace

BENCHMARK(BM_StampaDistintaControCiclo)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
