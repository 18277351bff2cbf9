/*
 * Works out the budget figures of accounts, from forecast down to payment, and writes them as rows
 * of TmpBilFin. raccogli reads forecasts, variations, commitments or assessments, journal rows and
 * order rows as sums grouped by account key; calcola then adds the groups one account takes into
 * the object's own figure fields and derives the residuals. A single account is read with its
 * filter in the SQL, while a run over many accounts reads the year once and calls calcola for
 * each. The figure fields are shared state that each calculation clears first, so a row must copy
 * them before the next account is computed.
 */
#include "budget/claGestFin.h"

#include "budget/FiltroLivello.h"

#include "body/ErroreComune.h"
#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Arrotondamenti.h"
#include "shell/claAbilitazioni.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// What differs between the expense side (commitments) and the revenue side
// (assessments): the tables, the columns and the figures each stage goes to.
struct Lato {
    QString righe;        // the rows summed
    QString testa;        // their headers
    QString data;         // the row's date
    QString importo;      // the row's amount
    QString anno;         // the reference to a row in journal and order rows: year,
    QString numero;       //   number
    QString progressivo;  //   and row number
    bool validita;        // the header has a validity period
    // Pointers to members let calcola run one piece of code for both sides: this->*l.competenza is
    // Impegnato for an expense account and Accertato for a revenue one.
    Amount claGestFin::*competenza;
    Amount claGestFin::*prenotato;
    Amount claGestFin::*liquidato;
    Amount claGestFin::*liquidatoPrenotato;
    Amount claGestFin::*ordinato;
    Amount claGestFin::*pagato;
    Amount claGestFin::*residuo;              // competenza - liquidato
    Amount claGestFin::*residuoPerfezionato;  // the same without the booked part
    Amount claGestFin::*residuoLiquidato;     // liquidato - ordinato
    Amount claGestFin::*residuoOrdinato;      // ordinato - pagato
};

// The initialisers are matched to the members of Lato by position. Several neighbouring ones share
// a type, so two figures swapped here would still compile and would send sums to the wrong field.
const Lato& latoSpese() {
    static const Lato l{u"ImpegniRighe"_s,
                        u"Impegni"_s,
                        u"DataImp"_s,
                        u"Impegnato"_s,
                        u"AnnoI"_s,
                        u"Impegno"_s,
                        u"ProgressivoI"_s,
                        true,
                        &claGestFin::Impegnato,
                        &claGestFin::ImpegnatoPrenotato,
                        &claGestFin::Liquidato,
                        &claGestFin::LiquidatoPrenotato,
                        &claGestFin::Ordinato,
                        &claGestFin::Pagato,
                        &claGestFin::ResiduoImpegnato,
                        &claGestFin::ResiduoImpegnatoPerfezionato,
                        &claGestFin::ResiduoLiquidato,
                        &claGestFin::ResiduoOrdinato};
    return l;
}

// With validita false, raccogli selects null validity dates for this side. calcola therefore never
// takes a share of an assessment by days, and its amounts count in full.
const Lato& latoEntrate() {
    static const Lato l{u"AccertamentiRighe"_s,
                        u"Accertamenti"_s,
                        u"DataAcc"_s,
                        u"Accertato"_s,
                        u"AnnoA"_s,
                        u"Accertamento"_s,
                        u"ProgressivoA"_s,
                        false,
                        &claGestFin::Accertato,
                        &claGestFin::AccertatoPrenotato,
                        &claGestFin::Registrato,
                        &claGestFin::RegistratoPrenotato,
                        &claGestFin::Riscosso,
                        &claGestFin::Versato,
                        &claGestFin::ResiduoAccertato,
                        &claGestFin::ResiduoAccertatoPerfezionato,
                        &claGestFin::ResiduoRegistrato,
                        &claGestFin::ResiduoRiscosso};
    return l;
}

// A condition with its bound values.
struct Condizione {
    // The values in binds stand in the order of the question marks in sql. Code that joins several
    // conditions must append text and values in the same order, or values reach the wrong
    // placeholder.
    QString sql;
    QVariantList binds;
    // Binds exactly one value. A text with two question marks needs its second value appended to
    // binds by the caller, as the validity conditions in raccogli do.
    void add(const QString& testo, const QVariant& valore) {
        sql += testo;
        binds << valore;
    }
    void add(const Condizione& altra) {
        sql += altra.sql;
        binds += altra.binds;
    }
};

// The period bounds on one date column (an invalid date is no bound).
Condizione periodo(const QString& colonna, const QDate& DataIni, const QDate& DataFin) {
    // Both bounds are inclusive. With only an end date, column T.DataReg gives " AND T.DataReg <=
    // ?" and one value; with neither date the condition is empty and the statement stays
    // unrestricted.
    Condizione p;
    if (DataIni.isValid()) p.add(u" AND "_s + colonna + u" >= ?"_s, DataIni);
    if (DataFin.isValid()) p.add(u" AND "_s + colonna + u" <= ?"_s, DataFin);
    return p;
}

// The share of a commitment group of total A that falls in the period, by the
// days its validity overlaps the period; sets proRata when the overlap is not
// the whole validity.
Amount quotaValidita(Amount A, int Anno, const QDate& DataIni, const QDate& DataFin, const QDate& ValIni,
                     const QDate& ValFin, bool& proRata) {
    // A missing period bound becomes the start or end of Anno, and a missing validity bound
    // becomes that of the period. Lengths are differences between dates, not counts of days.
    // Example: 1000 valid from 01/01/2024 to 31/12/2024, period ending 30/06/2024: d = 181, D =
    // 365, so the share is 1000 * 181 / 365, about 495.89.
    const QDate P0 = DataIni.isValid() ? DataIni : QDate(Anno, 1, 1);
    const QDate P1 = DataFin.isValid() ? DataFin : QDate(Anno, 12, 31);
    const QDate V0 = ValIni.isValid() ? ValIni : P0;
    const QDate V1 = ValFin.isValid() ? ValFin : P1;
    const QDate O0 = std::max(P0, V0);
    const QDate O1 = std::min(P1, V1);
    const qint64 d = O0.daysTo(O1);
    const qint64 D = V0.daysTo(V1);
    // Set before the early return, so a validity wholly outside the period, whose share is zero,
    // also makes calcola apply the floor of the liquidated amount.
    if (d != D) proRata = true;
    if (O1 < O0 || D <= 0) return Amount();
    if (d == D) return A;
    return Arrotondamenti::MezzoLontanoDaZero(A, d, D);
}

// The columns of TmpBilFin after its key and Natura, and the engine figure (or
// the pair of figures of the two sides) each one receives.
struct ColonnaFigura {
    // The second pointer is null for figures that are not split by side. Where both are given they
    // can simply be added, because calcola fills the fields of one side and leaves the other
    // side's at zero.
    const char* nome;
    Amount claGestFin::*a;
    Amount claGestFin::*b;
};
// The order of this table fixes the index of each amount in RigaTmpBilFin::figure as well as the
// column and value order of the INSERT and UPDATE. A new entry extends all of them at once, but
// the work table must have a column of that name.
const ColonnaFigura kFigure[] = {
    {"PrevisioneResidui", &claGestFin::PrevisioneResidui, nullptr},
    {"PrevisionePrecedente", &claGestFin::PrevisionePrecedente, nullptr},
    {"Previsione", &claGestFin::Previsione, nullptr},
    {"PrevisioneCassa", &claGestFin::PrevisioneCassa, nullptr},
    {"Variazione", &claGestFin::Variazione, nullptr},
    {"PrevisioneTotale", &claGestFin::PrevisioneTotale, nullptr},
    {"AccertatoImpegnato", &claGestFin::Impegnato, &claGestFin::Accertato},
    {"AccertatoImpegnatoPrenotato", &claGestFin::ImpegnatoPrenotato, &claGestFin::AccertatoPrenotato},
    {"RegistratoLiquidato", &claGestFin::Liquidato, &claGestFin::Registrato},
    {"RegistratoLiquidatoPrenotato", &claGestFin::LiquidatoPrenotato, &claGestFin::RegistratoPrenotato},
    {"RiscossoOrdinato", &claGestFin::Ordinato, &claGestFin::Riscosso},
    {"VersatoPagato", &claGestFin::Pagato, &claGestFin::Versato},
    {"ResiduoPrevisione", &claGestFin::ResiduoPrevisione, nullptr},
    {"ResiduoAccertatoImpegnato", &claGestFin::ResiduoImpegnato, &claGestFin::ResiduoAccertato},
    {"ResiduoAccertatoImpegnatoP", &claGestFin::ResiduoImpegnatoPerfezionato,
     &claGestFin::ResiduoAccertatoPerfezionato},
    {"ResiduoRegistratoLiquidato", &claGestFin::ResiduoLiquidato, &claGestFin::ResiduoRegistrato},
    {"ResiduoRiscossoOrdinato", &claGestFin::ResiduoOrdinato, &claGestFin::ResiduoRiscosso},
    {"ResiduiIniziale", &claGestFin::ResiduiIniziale, nullptr},
    {"ResiduiVariazione", &claGestFin::ResiduiVariazione, nullptr},
    {"ResiduiTotale", &claGestFin::ResiduiTotale, nullptr},
    {"ResiduiRiscossoOrdinato", &claGestFin::ResiduiOrdinatoRiscosso, nullptr},
    {"ResiduiVersatoPagato", &claGestFin::ResiduiPagatoVersato, nullptr},
    {"ResiduiDaRiscuotereOrdinare", &claGestFin::ResiduiDaOrdinareRiscuotere, nullptr},
    {"ResiduiDaPagareVersare", &claGestFin::ResiduiDaPagareVersare, nullptr},
};
constexpr int kNumFigure = int(std::size(kFigure));

// One row of TmpBilFin: its key, Natura, the figures and CountImpAcc (null
// where the row leaves them empty).
struct RigaTmpBilFin {
    int CodCdR = 0;
    qint32 CodUPB = 0;
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    // Filled from the chart of accounts by ElaboraVoci; rows saved by SalvaVoceTmpBilFin leave it
    // null.
    QVariant Natura;
    std::array<Amount, kNumFigure> figure{};
    // A variant rather than a number, so that a row can keep it null: ElaboraVoci stores a count
    // here, SalvaVoceTmpBilFin does not.
    QVariant CountImpAcc;

    // Identifies the row in memory with the same seven values the table is searched by. The
    // slashes keep neighbouring numbers apart: title 1, category 12 gives "1/12" and title 11,
    // category 2 gives "11/2".
    QString chiave() const {
        return u"%1/%2/%3/%4/%5/%6/%7"_s.arg(CodCdR)
            .arg(CodUPB)
            .arg(Tipo)
            .arg(Titolo)
            .arg(Categoria)
            .arg(Capitolo)
            .arg(Voce);
    }
    QVariantList bindsChiave() const { return {CodCdR, CodUPB, Tipo, Titolo, Categoria, Capitolo, Voce}; }
    // Adds the engine's figures of this moment.
    void aggiungi(const claGestFin& g) {
        // Adds instead of assigning, so the same call fills a new row, whose amounts start at
        // zero, and merges a further account into a row already written.
        for (int i = 0; i < kNumFigure; ++i) {
            figure[i] += g.*kFigure[i].a;
            if (kFigure[i].b) figure[i] += g.*kFigure[i].b;
        }
    }
};

// The question marks follow the order of bindsChiave(); a change to one must be made in the other.
const QString kChiaveTmpBilFin =
    u"CodCdR = ? AND CodUPB = ? AND Tipo = ? AND Titolo = ? AND Categoria = ? AND "
    u"Capitolo = ? AND Voce = ?"_s;

void inserisci(db::Connection& c, const RigaTmpBilFin& r) {
    // The text is built once and reused for every row. It holds eight placeholders for key and
    // Natura, one for each entry of kFigure and a last one for CountImpAcc, which is the order in
    // which the values are appended below.
    static const QString sql = [] {
        QString colonne = u"CodCdR, CodUPB, Tipo, Titolo, Categoria, Capitolo, Voce, Natura"_s;
        QString segni = u"?, ?, ?, ?, ?, ?, ?, ?"_s;
        for (const ColonnaFigura& f : kFigure) {
            colonne += u", "_s + QLatin1StringView(f.nome);
            segni += u", ?"_s;
        }
        return u"INSERT INTO TmpBilFin ("_s + colonne + u", CountImpAcc) VALUES ("_s + segni + u", ?)"_s;
    }();
    QVariantList b = r.bindsChiave();
    b << r.Natura;
    for (const Amount& a : r.figure) b << QVariant(a);
    b << r.CountImpAcc;
    c.exec(sql, b);
}

void aggiorna(db::Connection& c, const RigaTmpBilFin& r) {
    // Overwrites the stored figures with the row's totals instead of incrementing them, so the
    // caller must pass a row that already holds the full sums. The key comes last among the values
    // because the WHERE clause closes the statement; Natura is left as first inserted.
    static const QString sql = [] {
        QString s = u"UPDATE TmpBilFin SET "_s;
        for (const ColonnaFigura& f : kFigure) s += QLatin1StringView(f.nome) + u" = ?, "_s;
        return s + u"CountImpAcc = ? WHERE "_s + kChiaveTmpBilFin;
    }();
    QVariantList b;
    for (const Amount& a : r.figure) b << QVariant(a);
    b << r.CountImpAcc;
    b += r.bindsChiave();
    c.exec(sql, b);
}

// The columns that name an account of each level.
const char* const kColonneLivello[] = {
    "Tipo, Titolo",
    "Tipo, Titolo, Categoria",
    "Tipo, Titolo, Categoria, Capitolo",
    "Tipo, Titolo, Categoria, Capitolo, Voce",
    "Tipo, Titolo, Categoria, Capitolo, Voce",
};

// The account key compared by the range filter: Tipo, then title, category and
// chapter in three digits each and, when the bound names an item, the item.
QString chiaveContoSql(const Dialect& d, bool conVoce) {
    // Padding makes the comparison of texts agree with numeric order: title 2 becomes "002" and
    // sorts before "010", whereas "2" would sort after "10". The item is left out when the bound
    // names none, otherwise chapter key U001002003 with item 001 would sort after an upper bound
    // of U001002003 and be dropped.
    QString k = u"Tipo || "_s + d.zeroPadded(u"Titolo"_s, 3) + u" || "_s + d.zeroPadded(u"Categoria"_s, 3) +
                u" || "_s + d.zeroPadded(u"Capitolo"_s, 3);
    if (conVoce) k += u" || "_s + d.zeroPadded(u"Voce"_s, 3);
    return k;
}
// Must produce the same layout as chiaveContoSql. Type U, title 1, category 2, chapter 3 gives
// "U001002003", and with item 4 "U001002003004".
QString chiaveConto(const QString& tipo, int titolo, int categoria, int capitolo, int voce) {
    QString k = tipo + u"%1%2%3"_s.arg(titolo, 3, 10, QLatin1Char('0'))
                           .arg(categoria, 3, 10, QLatin1Char('0'))
                           .arg(capitolo, 3, 10, QLatin1Char('0'));
    if (voce > 0) k += u"%1"_s.arg(voce, 3, 10, QLatin1Char('0'));
    return k;
}

QString messaggioErrore(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

}  // namespace

// The rows one or many accounts' figures are made of, read with one pass of
// each statement over the year and grouped by the rows' own account key, so
// that the figures of any account (a title, a chapter, an item, with or without
// centre and unit) are the sums of the groups its filter takes.
struct claGestFin::Raccolta {
    // A stored account key; a null column is kNullo, which no filter value equals.
    struct Chiave {
        // A null type stays a null string and a null number becomes kNullo, so that prende can
        // tell a missing value from a real zero.
        QString Tipo;
        int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0, CodCdR = 0;
        qint64 CodUPB = 0;
    };
    struct Previsione {
        Chiave k;
        Amount precedente, residui, previsione, cassa;
    };
    struct Variazione {
        Chiave k;
        Amount importo, cassa;
    };
    // Committed (assessed) rows by year of their date, residue flag, state and validity.
    struct Impegnato {
        Chiave k;
        // Kept apart from the year because a residue row without a date must not be taken for one
        // of an earlier year: calcola counts it as a variation of the residues, not as an initial
        // residue.
        bool annoNullo = true;
        int annoData = 0;
        bool flResiduo = false;
        QString stato;
        QDate valIni, valFin;
        qint64 righe = 0;
        Amount totale;
    };
    struct Liquidato {
        Chiave k;
        QString stato;
        Amount totale;
    };
    struct Ordinato {
        Chiave k;
        // pagati tells the payment stage from the order stage, and residuo the residue rows from
        // those of competence. The pair decides which of four figures receives the total.
        bool pagati = false, residuo = false;
        Amount totale;
    };
    // Each kind of group, bucketed by type and title (the filter every account has).
    template <class T>
    using Gruppi = QHash<QString, std::vector<T>>;
    // One bucket holds every group of one type and title, for example "U/1". calcola looks up a
    // single bucket and tests only its groups, which matters when the whole year has been read for
    // many accounts.
    Gruppi<Previsione> previsioni;
    Gruppi<Variazione> variazioni;
    Gruppi<Impegnato> impegnati;
    Gruppi<Liquidato> liquidati;
    Gruppi<Ordinato> ordinati;

    // Stands for SQL null in a numeric key column. In SQL a null matches no "= ?" test, and this
    // value gives the in-memory test the same outcome.
    static constexpr int kNullo = std::numeric_limits<int>::min();
    // The key read from its seven columns starting at `i`.
    static Chiave leggiChiave(const db::Query& q, int i);
    // Both the filling of the buckets and the look-up in calcola go through this function; a key
    // formed in another way would find nothing and leave the figures at zero.
    static QString titolo(const QString& tipo, int titolo) { return tipo + u'/' + QString::number(titolo); }
    template <class T>
    static void aggiungi(Gruppi<T>& g, T&& v) {
        // The bucket name is taken before the move, since v's key may be emptied by it.
        const QString t = titolo(v.k.Tipo, v.k.Titolo);
        g[t].push_back(std::move(v));
    }
};

// The account conditions every statement of one computation carries, on the
// columns of the rows it sums (alias `a`).
struct claGestFin::Conto {
    // Type and title always restrict. Zero in any of the other numbers means no restriction, so
    // title 1 with the rest at zero sums all its categories, chapters, items, centres and units.
    QString Tipo;
    int Titolo, Categoria, Capitolo, Voce, CodCdR;
    qint32 CodUPB;
    bool flVoceZero;

    // Every part begins with AND, so the text can only follow an existing WHERE condition. Type U,
    // title 1, category 2 and zeros elsewhere give three conditions on the alias, with the values
    // U, 1 and 2.
    Condizione filtro(const QString& a) const {
        Condizione f;
        f.add(u" AND "_s + a + u".Tipo = ?"_s, Tipo);
        f.add(u" AND "_s + a + u".Titolo = ?"_s, Titolo);
        if (Categoria != 0) f.add(u" AND "_s + a + u".Categoria = ?"_s, Categoria);
        if (Capitolo != 0) f.add(u" AND "_s + a + u".Capitolo = ?"_s, Capitolo);
        // An item of 0 normally means any item. This flag asks for rows whose item really is 0 and
        // takes precedence over Voce; it needs no bound value.
        if (flVoceZero)
            f.sql += u" AND "_s + a + u".Voce = 0"_s;
        else if (Voce != 0)
            f.add(u" AND "_s + a + u".Voce = ?"_s, Voce);
        if (CodCdR != 0) f.add(u" AND "_s + a + u".CodCdR = ?"_s, CodCdR);
        if (CodUPB != 0) f.add(u" AND "_s + a + u".CodUPB = ?"_s, CodUPB);
        return f;
    }
    // The same condition on a group's stored key.
    bool prende(const Raccolta::Chiave& k) const;
};

// calcola accumulates with +=, so a figure missing from this list would carry the amounts of one
// account into the next. A new figure that is summed there has to be added here too.
void claGestFin::ClearAll() {
    for (Amount* a : {&PrevisioneResidui,
                      &PrevisionePrecedente,
                      &Previsione,
                      &PrevisioneCassa,
                      &Variazione,
                      &VariazioneCassa,
                      &PrevisioneTotale,
                      &Impegnato,
                      &ImpegnatoPrenotato,
                      &Liquidato,
                      &LiquidatoPrenotato,
                      &Ordinato,
                      &Pagato,
                      &Accertato,
                      &AccertatoPrenotato,
                      &Registrato,
                      &RegistratoPrenotato,
                      &Riscosso,
                      &Versato,
                      &ResiduoPrevisione,
                      &ResiduoImpegnato,
                      &ResiduoImpegnatoPerfezionato,
                      &ResiduoLiquidato,
                      &ResiduoOrdinato,
                      &ResiduoAccertato,
                      &ResiduoAccertatoPerfezionato,
                      &ResiduoRegistrato,
                      &ResiduoRiscosso,
                      &ResiduiIniziale,
                      &ResiduiVariazione,
                      &ResiduiTotale,
                      &ResiduiOrdinatoRiscosso,
                      &ResiduiPagatoVersato,
                      &ResiduiDaOrdinareRiscuotere,
                      &ResiduiDaPagareVersare,
                      &ResiduiAttiviIniziali,
                      &ResiduiPassiviIniziali,
                      &CassaPagatoVersato})
        *a = Amount();
    CountImpAcc = 0;
    rstResidui.clear();
}

namespace {

// The account key columns of the rows of alias `a`, last in a select list.
QString colonneChiave(const QString& a) {
    // Starts with a comma, so it can only follow other selected columns. The order of the seven
    // names is the one leggiChiave reads by position.
    QString s;
    for (const char* c : {"Tipo", "Titolo", "Categoria", "Capitolo", "Voce", "CodCdR", "CodUPB"})
        s += u", "_s + a + u'.' + QLatin1StringView(c);
    return s;
}
// The same list without its leading comma and blank, for use in a GROUP BY.
QString raggruppaChiave(const QString& a) {
    return colonneChiave(a).mid(2);
}

}  // namespace

// i is the position of Tipo in the result. The other six columns must follow it directly in the
// order written by colonneChiave, so a column added to a query before the key moves the number its
// reader passes.
claGestFin::Raccolta::Chiave claGestFin::Raccolta::leggiChiave(const db::Query& q, int i) {
    const auto intero = [&](int n) { return q.value(n).isNull() ? kNullo : int(q.integer(n)); };
    Chiave k;
    k.Tipo = q.value(i).isNull() ? QString() : q.text(i);
    k.Titolo = intero(i + 1);
    k.Categoria = intero(i + 2);
    k.Capitolo = intero(i + 3);
    k.Voce = intero(i + 4);
    k.CodCdR = intero(i + 5);
    k.CodUPB = q.value(i + 6).isNull() ? qint64(kNullo) : q.integer(i + 6);
    return k;
}

// The in-memory twin of filtro. A single account passes through both tests, but a run over many
// accounts reads without a filter and relies on this one alone; if the two differed, the same
// account would get different figures by the two routes.
bool claGestFin::Conto::prende(const Raccolta::Chiave& k) const {
    if (k.Tipo.isNull() || k.Tipo != Tipo || k.Titolo != Titolo) return false;
    if (Categoria != 0 && k.Categoria != Categoria) return false;
    if (Capitolo != 0 && k.Capitolo != Capitolo) return false;
    if (flVoceZero ? k.Voce != 0 : (Voce != 0 && k.Voce != Voce)) return false;
    if (CodCdR != 0 && k.CodCdR != CodCdR) return false;
    if (CodUPB != 0 && k.CodUPB != CodUPB) return false;
    return true;
}

// A null conto reads every account of the year, and the caller then picks groups with prende;
// otherwise the account's conditions go into each statement. Nothing is stored in the object: the
// result belongs to the caller and can serve many calls of calcola, provided they use the same
// year and period.
claGestFin::Raccolta claGestFin::raccogli(db::Connection& c, int Anno, const Conto* conto,
                                          const QDate& DataIni, const QDate& DataFin,
                                          bool flSoloPrevisioni) const {
    const Dialect& d = c.dialect();
    const auto filtro = [&](const QString& a) { return conto ? conto->filtro(a) : Condizione{}; };
    Raccolta r;

    // Forecasts of the year and of the year before; no period applies.
    {
        Condizione w;
        // The values follow the question marks through the text: four in the CASE expressions,
        // then two in the IN list. For 2024 they are 2023, 2024, 2024, 2024, 2023, 2024. One pass
        // thus yields last year's forecast beside this year's residues, forecast and cash.
        w.binds << Anno - 1 << Anno << Anno << Anno << Anno - 1 << Anno;
        w.add(filtro(u"P"_s));
        db::Query q =
            c.query(u"SELECT "_s + d.sumExact(u"CASE WHEN P.Anno = ? THEN P.Importo ELSE 0 END"_s) + u", "_s +
                        d.sumExact(u"CASE WHEN P.Anno = ? THEN P.ImpResidui ELSE 0 END"_s) + u", "_s +
                        d.sumExact(u"CASE WHEN P.Anno = ? THEN P.Importo ELSE 0 END"_s) + u", "_s +
                        d.sumExact(u"CASE WHEN P.Anno = ? THEN P.ImpCassa ELSE 0 END"_s) +
                        colonneChiave(u"P"_s) + u" FROM PrevFinGest P WHERE P.Anno IN (?, ?)"_s + w.sql +
                        u" GROUP BY "_s + raggruppaChiave(u"P"_s),
                    w.binds);
        while (q.next())
            Raccolta::aggiungi(r.previsioni, Raccolta::Previsione{Raccolta::leggiChiave(q, 4), q.amount(0),
                                                                  q.amount(1), q.amount(2), q.amount(3)});
    }
    // Variations in the period.
    {
        Condizione w;
        w.binds << Anno;
        w.add(filtro(u"V"_s));
        w.add(periodo(u"V.DataReg"_s, DataIni, DataFin));
        db::Query q =
            c.query(u"SELECT "_s + d.sumExact(u"V.Importo"_s) + u", "_s + d.sumExact(u"V.ImpCassa"_s) +
                        colonneChiave(u"V"_s) + u" FROM PrevFinGestVar V WHERE V.Anno = ?"_s + w.sql +
                        u" GROUP BY "_s + raggruppaChiave(u"V"_s),
                    w.binds);
        while (q.next())
            Raccolta::aggiungi(r.variazioni,
                               Raccolta::Variazione{Raccolta::leggiChiave(q, 2), q.amount(0), q.amount(1)});
    }
    if (flSoloPrevisioni) return r;

    for (const bool spese : {true, false}) {
        // Type U has rows only on the commitment side and type E only on the assessment side, so a
        // single account saves the statements of the other side. Any other type skips both.
        if (conto && conto->Tipo != (spese ? u"U"_s : u"E"_s)) continue;
        const Lato& l = spese ? latoSpese() : latoEntrate();
        const Condizione filtroRiga = filtro(u"R"_s);
        // Holds the table and its ON condition without the word JOIN, because the statements
        // differ: an outer join keeps rows without a header, an inner join drops them.
        const QString testaDiRiga = u" "_s + l.testa + u" H ON H.Anno = R.Anno AND H.NumReg = R.NumReg"_s;
        // A commitment or assessment row that a journal or order row (alias X) points at.
        const QString rigaDi = u" INNER JOIN "_s + l.righe + u" R ON R.Anno = X."_s + l.anno +
                               u" AND R.NumReg = X."_s + l.numero + u" AND R.Progressivo = X."_s +
                               l.progressivo;

        // Committed (assessed): rows grouped by the year of their date, the
        // header's residue flag, state and validity. A row without a header is a
        // competence row, booked, without validity.
        {
            Condizione w;
            w.binds << Anno;
            w.add(filtroRiga);
            const QString data = u"R."_s + l.data;
            if (l.validita) {
                // A row meets each bound either by its own date or by the matching end of its
                // header's validity. With a period starting 01/07/2024, a row dated 10/02/2024
                // whose validity starts 01/09/2024 passes this bound. Each condition has two
                // question marks, hence the second value appended by hand.
                if (DataIni.isValid()) {
                    w.add(u" AND ("_s + data + u" >= ? OR H.DataIni >= ?)"_s, DataIni);
                    w.binds << DataIni;
                }
                if (DataFin.isValid()) {
                    w.add(u" AND ("_s + data + u" <= ? OR H.DataFin <= ?)"_s, DataFin);
                    w.binds << DataFin;
                }
            } else {
                w.add(periodo(data, DataIni, DataFin));
            }
            // The null columns keep the number and position of the selected columns equal on both
            // sides, so the grouping by position and the reading below serve both.
            const QString validita = l.validita ? u"H.DataIni AS ValIni, H.DataFin AS ValFin"_s
                                                : u"NULL AS ValIni, NULL AS ValFin"_s;
            // GROUP BY 1 to 5 refers to year, residue flag, state and the two validity dates by
            // their place in the select list. The count and the sum are columns 5 and 6 counted
            // from zero, so the key starts at 7; inserting or moving a column means adjusting all
            // of these.
            db::Query q =
                c.query(u"SELECT "_s + d.year(data) +
                            u" AS AnnoData, COALESCE(H.FlResiduo, 0) AS FlResiduo, "
                            u"COALESCE(H.Stato, '') AS Stato, "_s +
                            validita + u", COUNT(*) AS Righe, "_s + d.sumExact(u"R."_s + l.importo) +
                            u" AS Totale"_s + colonneChiave(u"R"_s) + u" FROM "_s + l.righe +
                            u" R LEFT JOIN"_s + testaDiRiga + u" WHERE R.Anno = ?"_s + w.sql +
                            u" GROUP BY 1, 2, 3, 4, 5, "_s + raggruppaChiave(u"R"_s),
                        w.binds);
            while (q.next()) {
                Raccolta::Impegnato g;
                g.k = Raccolta::leggiChiave(q, 7);
                g.annoNullo = q.value(0).isNull();
                g.annoData = g.annoNullo ? 0 : int(q.integer(0));
                g.flResiduo = q.integer(1) != 0;
                g.stato = q.text(2);
                g.valIni = q.date(3);
                g.valFin = q.date(4);
                g.righe = q.integer(5);
                g.totale = q.amount(6);
                Raccolta::aggiungi(r.impegnati, std::move(g));
            }
        }
        // Liquidated (registered): journal financial rows on competence rows.
        {
            // The year restricts the commitment or assessment row, while the period restricts the
            // registration date of the journal entry. Rows whose header is flagged as residue are
            // left out, so the liquidated figures concern competence only.
            Condizione w;
            w.binds << Anno;
            w.add(filtroRiga);
            w.add(periodo(u"T.DataReg"_s, DataIni, DataFin));
            db::Query q = c.query(
                u"SELECT COALESCE(H.Stato, ''), "_s + d.sumExact(u"X.Importo"_s) + colonneChiave(u"R"_s) +
                    u" FROM PrimaNotaFin X INNER JOIN PrimaNotaTesta T ON T.Anno = X.Anno AND T.NumReg = X.NumReg"_s +
                    rigaDi + u" INNER JOIN"_s + testaDiRiga + u" WHERE R.Anno = ? AND H.FlResiduo = 0"_s +
                    w.sql + u" GROUP BY 1, "_s + raggruppaChiave(u"R"_s),
                w.binds);
            while (q.next())
                Raccolta::aggiungi(r.liquidati,
                                   Raccolta::Liquidato{Raccolta::leggiChiave(q, 2), q.text(0), q.amount(1)});
        }
        // Ordered (collected), then paid (paid in): rows of payment and collection
        // orders on the side's rows, competence and residue apart. The order row's
        // year is compared without its index, so that the file kind reaches the few
        // order rows through the account's rows rather than reading the year's.
        for (const bool pagati : {false, true}) {
            Condizione w;
            QString sql;
            // Both kinds of order are searched for either side, because a row of either may point
            // at a commitment or an assessment. They are joined with UNION ALL: a plain UNION
            // would collapse two order rows with equal account and amount into one.
            for (const auto& [testa, righe, annoPN, seriePN, numeroPN] :
                 {std::tuple{u"Mandati"_s, u"MandatiRighe"_s, u"AnnoM"_s, u"SerieM"_s, u"Mandato"_s},
                  std::tuple{u"Reversali"_s, u"ReversaliRighe"_s, u"AnnoR"_s, u"SerieR"_s, u"Reversale"_s}}) {
                if (!sql.isEmpty()) sql += u" UNION ALL "_s;
                sql += u"SELECT COALESCE(H.FlResiduo, 0) AS FlResiduo, X.Importo"_s + colonneChiave(u"R"_s) +
                       u" FROM "_s + righe + u" X"_s;
                // The two stages take their year from different places: a paid row counts by the
                // year and date of the journal entry, an ordered one by the year and date of the
                // order itself. EXISTS is used instead of a join so that an order row of 100 whose
                // order appears on two journal rows adds 100, not 200.
                if (pagati) {
                    // Counted once for an order posted to the journal in the year and period.
                    sql += rigaDi + u" LEFT JOIN"_s + testaDiRiga +
                           u" WHERE EXISTS (SELECT 1 FROM PrimaNotaFin F INNER JOIN PrimaNotaTesta T ON "
                           u"T.Anno = "
                           u"F.Anno AND T.NumReg = F.NumReg WHERE F."_s +
                           annoPN + u" = X.Anno AND F."_s + seriePN + u" = X.Serie AND F."_s + numeroPN +
                           u" = X.NumReg AND F.Anno = ?"_s;
                    Condizione p = periodo(u"T.DataReg"_s, DataIni, DataFin);
                    sql += p.sql + u")"_s;
                    // Year first, then period, as in the text just built. The account's values
                    // follow further down, and the whole sequence is repeated for the second half
                    // of the union.
                    w.binds << Anno;
                    w.binds += p.binds;
                } else {
                    sql += u" INNER JOIN "_s + testa +
                           u" O ON O.Anno = X.Anno AND O.Serie = X.Serie AND O.NumReg = X.NumReg"_s + rigaDi +
                           u" LEFT JOIN"_s + testaDiRiga + u" WHERE "_s + d.withoutIndex(u"X.Anno"_s) +
                           u" = ?"_s;
                    Condizione p = periodo(u"O.DataReg"_s, DataIni, DataFin);
                    sql += p.sql;
                    w.binds << Anno;
                    w.binds += p.binds;
                }
                sql += filtroRiga.sql;
                w.binds += filtroRiga.binds;
            }
            // Bare names, since the outer query sees only the columns of the union and not the
            // alias R. The order is again that expected by leggiChiave, here from column 2.
            const QString chiave = u"Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB"_s;
            db::Query q = c.query(u"SELECT FlResiduo, "_s + d.sumExact(u"Importo"_s) + u", "_s + chiave +
                                      u" FROM ("_s + sql + u") Righe GROUP BY FlResiduo, "_s + chiave,
                                  w.binds);
            while (q.next())
                Raccolta::aggiungi(r.ordinati, Raccolta::Ordinato{Raccolta::leggiChiave(q, 2), pagati,
                                                                  q.integer(0) != 0, q.amount(1)});
        }
    }
    return r;
}

// Works in memory only and leaves its result in the object's fields. Year, period and
// flSoloPrevisioni must be those the groups were read with: the period also sets the shares by
// validity, and the year separates initial residues from variations.
void claGestFin::calcola(const Raccolta& r, const Conto& conto, int Anno, const QDate& DataIni,
                         const QDate& DataFin, bool flSoloPrevisioni) {
    ClearAll();
    const QString titolo = Raccolta::titolo(conto.Tipo, conto.Titolo);
    // The groups of one kind that the account's filter takes.
    const auto presi = [&](const auto& gruppi, const auto& fai) {
        // An account whose title has no group of this kind leaves the figures concerned at zero;
        // that is an ordinary case, not an error.
        const auto it = gruppi.constFind(titolo);
        if (it == gruppi.constEnd()) return;
        for (const auto& g : *it)
            if (conto.prende(g.k)) fai(g);
    };
    presi(r.previsioni, [&](const Raccolta::Previsione& g) {
        PrevisionePrecedente += g.precedente;
        PrevisioneResidui += g.residui;
        Previsione += g.previsione;
        PrevisioneCassa += g.cassa;
    });
    presi(r.variazioni, [&](const Raccolta::Variazione& g) {
        Variazione += g.importo;
        VariazioneCassa += g.cassa;
    });
    // The forecast keeps its initial value beside the total, while the cash forecast is raised in
    // place and afterwards includes its variations. A forecast of 1000 with a variation of -200
    // gives Previsione 1000 and PrevisioneTotale 800.
    PrevisioneTotale = Previsione + Variazione;
    PrevisioneCassa += VariazioneCassa;

    const bool spese = conto.Tipo == u"U"_s;
    // Stops before the derived figures as well: in a run for forecasts only, ResiduoPrevisione and
    // the other residuals stay at zero.
    if (flSoloPrevisioni || (!spese && conto.Tipo != u"E"_s)) return;
    const Lato& l = spese ? latoSpese() : latoEntrate();

    // Committed (assessed): the account's groups gathered by year, residue flag,
    // state and validity first, so that each share of a validity is taken of the
    // account's whole group, as one statement over its rows would give it.
    bool proRata = false;
    {
        using Gruppo = std::tuple<bool, int, bool, QString, QDate, QDate>;
        // The key omits item, centre and unit, so groups that differ only in those are summed
        // before a share is taken and rounded. Rounding each small group separately could shift
        // the total by the rounding differences.
        std::map<Gruppo, std::pair<qint64, Amount>> gruppi;
        presi(r.impegnati, [&](const Raccolta::Impegnato& g) {
            auto& [righe, totale] =
                gruppi[{g.annoNullo, g.annoData, g.flResiduo, g.stato, g.valIni, g.valFin}];
            righe += g.righe;
            totale += g.totale;
        });
        for (const auto& [k, v] : gruppi) {
            const auto& [annoNullo, annoData, flResiduo, stato, valIni, valFin] = k;
            const auto& [righe, totale] = v;
            // Residue rows feed only the residue figures and are neither counted nor reduced by
            // validity. For 2024, a row dated 2022 goes to the initial residues; one dated 2024,
            // or without a date, goes to the variations.
            if (flResiduo) {
                const bool anniPrima = !annoNullo && annoData < Anno;
                (anniPrima ? ResiduiIniziale : ResiduiVariazione) += totale;
                continue;
            }
            // Counts rows, not groups, and counts them whole even if the validity leaves them a
            // share of zero.
            CountImpAcc += qint32(righe);
            Amount quota = totale;
            // The share applies only when FlValidita is on and the header has at least one
            // validity date; otherwise the full amount counts.
            if (FlValidita && (valIni.isValid() || valFin.isValid()))
                quota = quotaValidita(totale, Anno, DataIni, DataFin, valIni, valFin, proRata);
            // An empty state marks the booked part. It is added to both figures, so the booked
            // amount is contained in the competence total and has to be subtracted to get the part
            // that is not booked.
            if (stato.isEmpty()) this->*l.prenotato += quota;
            this->*l.competenza += quota;
        }
    }
    presi(r.liquidati, [&](const Raccolta::Liquidato& g) {
        if (g.stato.isEmpty()) this->*l.liquidatoPrenotato += g.totale;
        this->*l.liquidato += g.totale;
    });
    // A pro-rated commitment is never less than what was liquidated on it.
    if (proRata) {
        // Must come after the liquidated sums and before the residuals. It compares the account's
        // totals, not single commitments: a share of 495.89 with 600 liquidated is raised to 600,
        // so the residual is 0 and not -104.11.
        this->*l.prenotato = std::max(this->*l.prenotato, this->*l.liquidatoPrenotato);
        this->*l.competenza = std::max(this->*l.competenza, this->*l.liquidato);
    }
    // Residue orders go to fields common to both sides, competence orders to the field of the
    // account's own side.
    presi(r.ordinati, [&](const Raccolta::Ordinato& g) {
        if (g.pagati)
            (g.residuo ? ResiduiPagatoVersato : this->*l.pagato) += g.totale;
        else
            (g.residuo ? ResiduiOrdinatoRiscosso : this->*l.ordinato) += g.totale;
    });

    // What follows from the figures.
    const Amount competenza = this->*l.competenza;
    // Becomes negative when more has been committed or assessed than the forecast with its
    // variations allows.
    ResiduoPrevisione = PrevisioneTotale - competenza;
    this->*l.residuo = competenza - this->*l.liquidato;
    // Removes the booked part from both stages before subtracting. With 1000 committed, 300 of it
    // booked, and 400 liquidated, 100 of it booked, the result is 700 - 300 = 400, against a plain
    // residual of 600.
    this->*l.residuoPerfezionato =
        (competenza - this->*l.prenotato) - (this->*l.liquidato - this->*l.liquidatoPrenotato);
    this->*l.residuoLiquidato = this->*l.liquidato - this->*l.ordinato;
    this->*l.residuoOrdinato = this->*l.ordinato - this->*l.pagato;
    // The residues follow their own chain. Initial 500, variation -50, ordered 200 and paid 150
    // give a total of 450, with 250 still to order and 50 still to pay.
    ResiduiTotale = ResiduiIniziale + ResiduiVariazione;
    ResiduiDaOrdinareRiscuotere = ResiduiTotale - ResiduiOrdinatoRiscosso;
    ResiduiDaPagareVersare = ResiduiOrdinatoRiscosso - ResiduiPagatoVersato;
    // Cash that has actually moved, competence and residues together.
    CassaPagatoVersato = this->*l.pagato + ResiduiPagatoVersato;
}

// Computes one account straight from the database and leaves the figures in the object, where the
// caller reads them after Esito::Elaborato. A zero for category, chapter, item, centre or unit
// widens the account to all of them; flVoceZero narrows it to rows with item 0.
claGestFin::Esito claGestFin::ElaboraVoce(int Anno, const QString& Tipo, int Titolo, int Categoria,
                                          int Capitolo, int Voce, int CodCdR, qint32 CodUPB,
                                          const QDate& DataIni, const QDate& DataFin, bool flVoceZero,
                                          bool flSoloPrevisioni) {
    // Cleared here as well as in calcola, because a failing read never reaches calcola and would
    // otherwise leave the figures of the previous account in place.
    ClearAll();
    try {
        const Conto conto{Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, flVoceZero};
        const Raccolta r =
            raccogli(Globale::ConnessioneEnte(), Anno, &conto, DataIni, DataFin, flSoloPrevisioni);
        calcola(r, conto, Anno, DataIni, DataFin, flSoloPrevisioni);
        return Esito::Elaborato;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return Esito::Errore;
    }
}

// Reports a failure itself and returns false, so callers only need to stop and must not show a
// second message.
bool claGestFin::creaTabella(const QString& tabella) {
    try {
        db::creaTabellaLavoro(Globale::ConnessioneEnte(), tabella);
        return true;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return false;
    }
}

void claGestFin::CreaTmpBilFin() {
    (void)creaTabella(u"TmpBilFin"_s);
}

void claGestFin::CreaTmpPdcF() {
    (void)creaTabella(u"TmpPdcF"_s);
}

// Fills TmpBilFin for a range of accounts in three steps: list the accounts in TmpPdcF, read the
// year's groups once, then compute and write account by account. Livello goes from 0 for titles to
// 4 for items. Errors are shown to the user and not returned, so the caller cannot tell a failed
// run from a complete one by the call alone.
void claGestFin::ElaboraVoci(int Anno, int Livello, bool flCdR, bool flUPB, int CodCdR, qint32 CodUPB,
                             const QDate& DataIni, const QDate& DataFin, const QString& TipoIni,
                             int TitoloIni, int CategoriaIni, int CapitoloIni, int VoceIni,
                             const QString& TipoFin, int TitoloFin, int CategoriaFin, int CapitoloFin,
                             int VoceFin, bool flBilFinRaggruppaPdG, bool flElaboraSoloPdcF,
                             bool flSoloPrevisioni) {
    // AfterProgress ends every run, whatever happened.
    struct Fine {
        claGestFin* g;
        ~Fine() { Q_EMIT g->AfterProgress(); }
    } fine{this};
    // The number of the step under way, shown in the error message. It is set before the work it
    // names, so a new step needs its own value set beforehand.
    int passo = 0;
    try {
        // Livello indexes kColonneLivello and bilancio::kFiltroLivello, so a value outside 0 to 4
        // must stop here.
        if (Livello < 0 || Livello > 4) return;
        db::Connection& c = Globale::ConnessioneEnte();
        const Dialect& d = c.dialect();
        const QString raggruppa = claAbilitazioni().BilFinRaggruppaPdG();
        passo = 10;
        if (!creaTabella(u"TmpBilFin"_s)) return;
        passo = 20;
        if (!creaTabella(u"TmpPdcF"_s)) return;

        // The account range.
        Condizione r;
        // The type is compared on its own, so a range may name types only. The padded key is added
        // when the bound also has a title, and each bound decides for itself whether its item
        // takes part.
        if (!TipoIni.isEmpty()) r.add(u" AND Tipo >= ?"_s, TipoIni);
        if (!TipoFin.isEmpty()) r.add(u" AND Tipo <= ?"_s, TipoFin);
        if (!TipoIni.isEmpty() && TitoloIni != 0)
            r.add(u" AND "_s + chiaveContoSql(d, VoceIni > 0) + u" >= ?"_s,
                  chiaveConto(TipoIni, TitoloIni, CategoriaIni, CapitoloIni, VoceIni));
        if (!TipoFin.isEmpty() && TitoloFin != 0)
            r.add(u" AND "_s + chiaveContoSql(d, VoceFin > 0) + u" <= ?"_s,
                  chiaveConto(TipoFin, TitoloFin, CategoriaFin, CapitoloFin, VoceFin));
        // The same list serves the INSERT, the SELECT and the GROUP BY, which keeps source and
        // target columns aligned when centre and unit are put in front.
        QString colonne = QString::fromLatin1(kColonneLivello[Livello]);
        if (flCdR) colonne = u"CodCdR, "_s + colonne;
        if (flUPB) colonne = u"CodUPB, "_s + colonne;

        // The accounts to compute: split by centre or unit, those of the level that
        // have a forecast, a variation or a row in the current year; else every
        // account of the chart at that level.
        if (flCdR || flUPB) {
            // A chosen centre or unit narrows the list only when the run is split by it; without
            // the matching flag the code passed in has no effect.
            if (flCdR && CodCdR != 0) r.add(u" AND CodCdR = ?"_s, CodCdR);
            if (flUPB && CodUPB != 0) r.add(u" AND CodUPB = ?"_s, CodUPB);
            passo = 40;
            for (const QString& fonte :
                 {u"PrevFinGest"_s, u"PrevFinGestVar"_s, u"ImpegniRighe"_s, u"AccertamentiRighe"_s})
                c.exec(u"INSERT INTO TmpPdcF ("_s + colonne + u") SELECT "_s + colonne + u" FROM "_s + fonte +
                           u" WHERE Anno = ?"_s + r.sql + u" GROUP BY "_s + colonne,
                       QVariantList{Globale::Run().AnnoCorrente} + r.binds);
        } else {
            passo = 40;
            // WHERE 1 = 1 gives the level filter and the range, whose parts begin with AND,
            // something to follow.
            c.exec(u"INSERT INTO TmpPdcF ("_s + colonne + u") SELECT "_s + colonne +
                       u" FROM PianoDeiContiF WHERE 1 = 1"_s +
                       QString::fromLatin1(bilancio::kFiltroLivello[Livello]) + r.sql,
                   r.binds);
        }
        passo = 50;
        // The join with the chart below compares these columns by equality, which a null never
        // satisfies. With zeros, title 1 of type U listed at level 0 finds the chart row U, 1, 0,
        // 0, 0. The same holds for chapter and category.
        c.exec(u"UPDATE TmpPdcF SET Voce = 0 WHERE Voce IS NULL"_s);
        passo = 60;
        c.exec(u"UPDATE TmpPdcF SET Capitolo = 0 WHERE Capitolo IS NULL"_s);
        passo = 70;
        c.exec(u"UPDATE TmpPdcF SET Categoria = 0 WHERE Categoria IS NULL"_s);

        // Sent once the list is prepared, so a run that stops earlier sends AfterProgress without
        // this signal before it.
        Q_EMIT BeforeProgress();
        passo = 80;
        // Duplicates of the four sources collapse; accounts missing from the chart drop out.
        std::vector<RigaTmpBilFin> elenco;
        {
            // The rows are collected in memory before anything is written, since the percentage
            // needs their number. The ordering fixes which account is written first when several
            // are merged into one row.
            const QString chiave = u"P.CodCdR, P.CodUPB, P.Tipo, P.Titolo, P.Categoria, P.Capitolo, P.Voce"_s;
            db::Query q =
                c.query(u"SELECT "_s + chiave +
                        u", C.Natura FROM TmpPdcF P INNER JOIN PianoDeiContiF C ON C.Tipo = P.Tipo AND "
                        u"C.Titolo = P.Titolo AND C.Categoria = P.Categoria AND C.Capitolo = P.Capitolo AND "
                        u"C.Voce = P.Voce GROUP BY "_s +
                        chiave + u", C.Natura ORDER BY "_s + chiave);
            while (q.next()) {
                RigaTmpBilFin v;
                v.CodCdR = int(q.integer(0));
                v.CodUPB = qint32(q.integer(1));
                v.Tipo = q.text(2);
                v.Titolo = int(q.integer(3));
                v.Categoria = int(q.integer(4));
                v.Capitolo = int(q.integer(5));
                v.Voce = int(q.integer(6));
                v.Natura = q.value(7);
                elenco.push_back(std::move(v));
            }
        }

        // Merging takes three things together: the caller's request, a run split by that
        // dimension, and the dimension's name in the setting. A setting that names only "CdR"
        // merges centres and leaves units apart.
        const bool pdgCdR =
            flBilFinRaggruppaPdG && flCdR && raggruppa.contains(u"CdR"_s, Qt::CaseInsensitive);
        const bool pdgUPB =
            flBilFinRaggruppaPdG && flUPB && raggruppa.contains(u"UPB"_s, Qt::CaseInsensitive);
        // The rows of the year are read once for every account of the run.
        passo = 85;
        const Raccolta raccolta =
            flElaboraSoloPdcF ? Raccolta{} : raccogli(c, Anno, nullptr, DataIni, DataFin, flSoloPrevisioni);
        passo = 90;
        // The rows written so far, by key. Accounts in the list have distinct keys, so a key is
        // met again only when the merging below has given several accounts the same centre or
        // unit.
        QHash<QString, RigaTmpBilFin> scritte;
        int fatte = 0, ultimo = -1;
        for (const RigaTmpBilFin& v : elenco) {
            if (!flElaboraSoloPdcF) {
                // Parts below the level are passed as zero, which means no filter, so a title's
                // row sums everything beneath it. Level 3 lets a chapter with item 0 sum all its
                // items; level 4 sets the flag for item 0, so that row holds only what stands on
                // the chapter itself.
                const int cat = Livello >= 1 ? v.Categoria : 0;
                const int cap = Livello >= 2 ? v.Capitolo : 0;
                const int voce = Livello >= 3 ? v.Voce : 0;
                calcola(
                    raccolta,
                    Conto{v.Tipo, v.Titolo, cat, cap, voce, v.CodCdR, v.CodUPB, Livello == 4 && v.Voce == 0},
                    Anno, DataIni, DataFin, flSoloPrevisioni);
            }
            RigaTmpBilFin riga = v;
            // The figures were computed with the account's own centre and unit; only the row's key
            // changes here. All such accounts then share one code, and their amounts add up in a
            // single row.
            if (v.Natura.toString() == u"D"_s) {
                if (pdgCdR) riga.CodCdR = 255;
                if (pdgUPB) riga.CodUPB = 999999999;
            }
            passo = 100;
            const QString k = riga.chiave();
            auto it = scritte.find(k);
            if (it == scritte.end()) {
                riga.aggiungi(*this);
                riga.CountImpAcc = CountImpAcc;
                inserisci(c, riga);
                scritte.insert(k, riga);
            } else {
                // The copy in memory gathers the sums and the table row is then overwritten with
                // them. Centres 10 and 20 with 100 and 50 leave one row with 150.
                it->aggiungi(*this);
                it->CountImpAcc = it->CountImpAcc.toLongLong() + CountImpAcc;
                aggiorna(c, *it);
            }
            passo = 110;
            ++fatte;
            const float percento = float(fatte) * 100.0f / float(elenco.size());
            const int arrotondato = qRound(percento);
            // Signals once for each multiple of five, even if several accounts round to the same
            // one. With 200 accounts the ninth gives 4.5, which rounds to 5 and is signalled as
            // 4.5; the tenth also rounds to 5 and sends nothing.
            if (arrotondato % 5 == 0 && arrotondato != ultimo) {
                ultimo = arrotondato;
                Q_EMIT InProgress(percento);
            }
            Seams::progress().keepAlive();
            passo = 90;
        }
    } catch (const std::exception& e) {
        // This method opens no transaction of its own, so it does not undo the rows written before
        // the error. AfterProgress follows this message, because fine is declared outside the try
        // block.
        Seams::prompt().error(u"Si è verificato un errore (ElaboraVoci:%1) : 0 "_s.arg(passo) +
                              messaggioErrore(e));
    }
}

// Adds the row of one account unless its key is already there. The first call for a key therefore
// decides the period its figures refer to, and later calls with other dates change nothing.
claGestFin::Esito claGestFin::SalvaVoceTmpBilFin(int Anno, const QString& Tipo, int Titolo, int Categoria,
                                                 int Capitolo, int Voce, int CodCdR, qint32 CodUPB,
                                                 const QDate& DataIni, const QDate& DataFin) {
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        RigaTmpBilFin riga;
        riga.CodCdR = CodCdR;
        riga.CodUPB = CodUPB;
        riga.Tipo = Tipo;
        riga.Titolo = Titolo;
        riga.Categoria = Categoria;
        riga.Capitolo = Capitolo;
        riga.Voce = Voce;
        // Must precede the calculation: it prevents a second row with the same key and spares the
        // statements of a full account computation.
        if (c.scalarInt(u"SELECT COUNT(*) FROM TmpBilFin WHERE "_s + kChiaveTmpBilFin, riga.bindsChiave()) >
            0)
            return Esito::Elaborato;
        (void)ElaboraVoce(Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, DataIni, DataFin,
                          false, false);
        // Takes the fields that ElaboraVoce has just filled, so no other calculation on this
        // object may come between the two.
        riga.aggiungi(*this);
        inserisci(c, riga);
        return Esito::Elaborato;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return Esito::Errore;
    }
}

// Rebuilds TmpBilFin with the accounts touched by one determination, or by all those of the year
// when Determinazione is 0 or less. It stops at the first row that returns an error.
claGestFin::Esito claGestFin::ElaboraDeterminazione(int Anno, qint32 Determinazione, const QDate& DataReg) {
    try {
        if (!creaTabella(u"TmpBilFin"_s)) return Esito::Errore;
        db::Connection& c = Globale::ConnessioneEnte();
        const claEsercizio& es = Globale::Esercizio();
        // The accounts of the documents attached to the determinations, with the
        // latest commitment date of each (assessments are computed to DataReg).
        struct Gruppo {
            QString Tipo;
            int Titolo, Categoria, Capitolo, Voce, CodCdR;
            qint32 CodUPB;
            QDate fine;
        };
        for (const Lato* l : {&latoSpese(), &latoEntrate()}) {
            std::vector<Gruppo> gruppi;
            {
                // The determination's number is part of the group, so an account used by two
                // determinations comes up twice, each time with its own latest date. Ordering by
                // that number first makes the lower one reach SalvaVoceTmpBilFin first.
                const QString conto =
                    u"R.Tipo, R.Titolo, R.Categoria, R.Capitolo, R.Voce, D.NumReg, R.CodCdR, R.CodUPB"_s;
                // The year comes first because its condition precedes the optional one on the
                // determination in the WHERE clause.
                QVariantList b{Anno};
                QString w;
                if (Determinazione > 0) {
                    w = u" AND D.NumReg = ?"_s;
                    b << Determinazione;
                }
                // A document without rows gives a group without an account: it adds no row.
                db::Query q = c.query(
                    u"SELECT "_s + conto + u", "_s +
                        (l->validita ? u"MAX(R."_s + l->data + u")"_s : u"NULL"_s) +
                        u" AS DataFine FROM Determinazioni D INNER JOIN "_s + l->testa +
                        u" H ON H.AnnoD = D.Anno AND H.Determinazione = D.NumReg LEFT JOIN "_s + l->righe +
                        u" R ON R.Anno = H.Anno AND R.NumReg = H.NumReg WHERE D.Anno = ?"_s + w +
                        u" AND R.Tipo IS NOT NULL GROUP BY "_s + conto + u" ORDER BY D.NumReg, "_s + conto,
                    b);
                while (q.next()) {
                    // Assessments have no date in the result, the column being null for them, so
                    // DataReg closes their period instead.
                    gruppi.push_back({q.text(u"Tipo"_s), q.toInt(u"Titolo"_s), q.toInt(u"Categoria"_s),
                                      q.toInt(u"Capitolo"_s), q.toInt(u"Voce"_s), q.toInt(u"CodCdR"_s),
                                      qint32(q.integer(u"CodUPB"_s)),
                                      l->validita ? q.date(u"DataFine"_s) : DataReg});
                }
            }
            // The chapter, and by centre and by unit where the year manages them;
            // the first group met fixes the row of a key.
            for (const Gruppo& g : gruppi) {
                // Item, centre and unit at zero give the total of the whole chapter. The invalid
                // start date leaves the period open at the beginning, so it runs up to the group's
                // end date.
                if (SalvaVoceTmpBilFin(Anno, g.Tipo, g.Titolo, g.Categoria, g.Capitolo, 0, 0, 0, QDate(),
                                       g.fine) == Esito::Errore)
                    return Esito::Errore;
                // Here the item is kept. For U/1/2/3 with item 4, centre 10 and unit 20, a year
                // that manages both centres and units gets three rows: the chapter in total, item
                // 4 for centre 10, and item 4 for centre 10 with unit 20.
                if (es.GestCdR && SalvaVoceTmpBilFin(Anno, g.Tipo, g.Titolo, g.Categoria, g.Capitolo, g.Voce,
                                                     g.CodCdR, 0, QDate(), g.fine) == Esito::Errore)
                    return Esito::Errore;
                if (es.GestUPB && SalvaVoceTmpBilFin(Anno, g.Tipo, g.Titolo, g.Categoria, g.Capitolo, g.Voce,
                                                     g.CodCdR, g.CodUPB, QDate(), g.fine) == Esito::Errore)
                    return Esito::Errore;
            }
        }
        return Esito::Elaborato;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return Esito::Errore;
    }
}
