/*
 * Creates and refreshes the PrevFinGest rows of the working year, and works out its totals and the
 * surplus or deficit table. The writing operations ask the user before they open a transaction,
 * gather the source rows in memory, write them and commit; a false returned before the commit
 * discards the work. Where rows come from last year or from residues, assegna must settle centre
 * and unit first, because trovaRiga searches by them and chiave stores them. These helpers read
 * the current year's settings, so all of them follow the same rule on which codes count.
 */
#include "budget/PreventivoFinanziario.h"

#include "body/claEsercizio.h"
#include "budget/claGestFin.h"
#include "common/db/Db.h"
#include "common/db/DopoTransazione.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/Dates.h"
#include "common/values/Valori.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace PreventivoFinanziario {

namespace {

// The connection is looked up at each call, so cnAzienda must be set before any operation here
// starts.
db::Connection& cn() {
    return *Globale::Run().cnAzienda;
}

const QString kMancaCdR = u"Occorre selezionare il Centro di Responsabilità da assegnare all'elaborazione!"_s;
const QString kMancaUPB =
    u"Occorre selezionare l'Unità Previsionale di Base da assegnare all'elaborazione!"_s;

// One budget position as read from a source row.
struct Posizione {
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    int CodCdR = 0;     // 0 none
    qint32 CodUPB = 0;  // 0 none
    QString Descrizione;
    // The meaning depends on the operation: CreaDaAnnoPrecedente fills all five in the order of
    // its column list, and AggiornaResidui uses only the first, for the residue.
    Amount valori[5];  // by operation
};

Posizione leggiPosizione(const db::Query& q) {
    Posizione p;
    p.Tipo = q.text(u"Tipo"_s);
    p.Titolo = q.toInt(u"Titolo"_s);
    p.Categoria = q.toInt(u"Categoria"_s);
    p.Capitolo = q.toInt(u"Capitolo"_s);
    p.Voce = q.toInt(u"Voce"_s);
    // The sources differ in their columns: the DISTINCT query on last year's positions, for one,
    // has no description. A missing column leaves the default, 0 or empty.
    if (q.hasColumn(u"CodCdR"_s)) p.CodCdR = q.toInt(u"CodCdR"_s);
    if (q.hasColumn(u"CodUPB"_s)) p.CodUPB = q.toInt(u"CodUPB"_s);
    if (q.hasColumn(u"Descrizione"_s)) p.Descrizione = q.text(u"Descrizione"_s);
    return p;
}

// The centre and unit a position takes in the current year: its own, else the
// chosen ones, only where the year manages them. False when the year manages
// them and there is neither: the message is shown once the operation's
// transaction has ended (rolled back by the false).
bool assegna(Posizione& p, const Scelta& s) {
    const claEsercizio& e = Globale::Esercizio();
    const auto manca = [](const QString& testo) {
        // testo is captured by value because the message runs after this function has returned.
        db::DopoTransazione(cn(), [testo] { Seams::prompt().error(testo); });
        return false;
    };
    // Both checks come before the first assignment, so a refused position is left unchanged.
    if (e.GestCdR && p.CodCdR == 0 && s.CodCdR == 0) return manca(kMancaCdR);
    if (e.GestUPB && p.CodUPB == 0 && s.CodUPB == 0) return manca(kMancaUPB);
    // With the centre managed, own 5 and chosen 3 give 5, and own 0 and chosen 3 give 3. With the
    // centre not managed the result is 0 even if the source row had one.
    p.CodCdR = e.GestCdR ? (p.CodCdR != 0 ? p.CodCdR : s.CodCdR) : 0;
    p.CodUPB = e.GestUPB ? (p.CodUPB != 0 ? p.CodUPB : s.CodUPB) : 0;
    return true;
}

// A code of 0 is stored as an empty column, not as the number 0.
QVariant codice(qint64 c) {
    return c != 0 ? QVariant(c) : QVariant();
}

// The key columns of a new row of the current year.
void chiave(db::RecordWriter& w, int anno, const Posizione& p) {
    w.set(u"Anno"_s, anno)
        .set(u"Tipo"_s, p.Tipo)
        .set(u"Titolo"_s, p.Titolo)
        .set(u"Categoria"_s, p.Categoria)
        .set(u"Capitolo"_s, p.Capitolo)
        .set(u"Voce"_s, p.Voce);
    // In a year without centres or units the column is not set at all.
    if (Globale::Esercizio().GestCdR) w.set(u"CodCdR"_s, codice(p.CodCdR));
    if (Globale::Esercizio().GestUPB) w.set(u"CodUPB"_s, codice(p.CodUPB));
}

// The first current-year row of the position (its Progressivo), or 0. Centre and
// unit count only where the year manages them; there, 0 matches an empty one.
qint64 trovaRiga(int anno, const Posizione& p) {
    QString sql =
        u"SELECT Progressivo FROM PrevFinGest WHERE Anno = ? AND Tipo = ? AND Titolo = ? AND Categoria = ? "
        u"AND Capitolo = ? AND Voce = ?"_s;
    QVariantList b{anno, p.Tipo, p.Titolo, p.Categoria, p.Capitolo, p.Voce};
    // Text and value are added in the same step, so the placeholders stay aligned with b. The
    // calls below may be reordered, but the two parts of a filter must not be separated.
    const auto filtro = [&](bool gestito, const char* colonna, qint64 valore) {
        if (!gestito) return;
        const QString c = QString::fromLatin1(colonna);
        if (valore == 0) {
            sql += u" AND ("_s + c + u" IS NULL OR "_s + c + u" = 0)"_s;
        } else {
            sql += u" AND "_s + c + u" = ?"_s;
            b << valore;
        }
    };
    filtro(Globale::Esercizio().GestCdR, "CodCdR", p.CodCdR);
    filtro(Globale::Esercizio().GestUPB, "CodUPB", p.CodUPB);
    db::Query q = cn().query(sql + u" ORDER BY Progressivo"_s, b);
    // Several rows can fit, above all when centre or unit is not compared; the lowest Progressivo
    // is then the one that takes the amounts.
    return q.next() ? q.integer(0) : 0;
}

}  // namespace

Totali TotaliAnno(int anno, int CodCdR, qint32 CodUPB) {
    QString sql =
        u"SELECT Tipo, CAST(SUM(Importo) AS BIGINT) AS Previsione FROM PrevFinGest WHERE Anno = ?"_s;
    QVariantList b{anno};
    // Here 0 means every centre, and likewise every unit below, unlike trovaRiga, where 0 looks
    // for rows without one.
    if (CodCdR != 0) {
        sql += u" AND CodCdR = ?"_s;
        b << CodCdR;
    }
    if (CodUPB != 0) {
        sql += u" AND CodUPB = ?"_s;
        b << CodUPB;
    }
    Totali t;
    db::Query q = cn().query(sql + u" GROUP BY Tipo"_s, b);
    while (q.next()) {
        // A type without rows returns no group, so its total keeps its initial value. Types other
        // than E and U are ignored.
        if (q.text(u"Tipo"_s) == u"E")
            t.Entrate = q.amount(u"Previsione"_s);
        else if (q.text(u"Tipo"_s) == u"U")
            t.Uscite = q.amount(u"Previsione"_s);
    }
    return t;
}

// A is the initial surplus, D the initial deficit and S the balance added to them. Whatever the
// branch, the final figure is A - D + S, written as a positive amount under a surplus or deficit
// caption. DisavanzoFinale is set only in the branches that end in a deficit.
QuadroAvanzo CalcolaAvanzo(Amount A, Amount D, Amount S) {
    if (A > Amount() && D > Amount()) {
        // Both declared: what is left of the larger after the smaller.
        if (A >= D) {
            // A surplus of 100 and a deficit of 30 become 70 and 0. Equal amounts leave both at 0
            // and continue as a surplus of zero.
            A = A - D;
            D = Amount();
        } else {
            D = D - A;
            A = Amount();
        }
    }
    QuadroAvanzo q;
    using R = QuadroAvanzo::Riga;
    if (D > Amount()) {
        q.AvDisIniz = R{u"Disavanzo Iniziale"_s, D, true};
        // A deficit of 100 against a balance of 150: 100 goes to cover it and 50 is left as
        // surplus.
        if (S > Amount() && D < S) {
            q.UtiCop = R{u"Copertura del Disavanzo"_s, D, false};
            q.AvDisAmm = R{u"Avanzo di Amministrazione"_s, S - D, false};
            q.AvDisFin = R{u"Avanzo Finale"_s, S - D, false};
        } else if (S > Amount()) {
            // A deficit of 100 against 60: the whole 60 goes to cover it and 40 remains. A balance
            // equal to the deficit also comes here, with a remainder of 0.
            q.UtiCop = R{u"Copertura del Disavanzo"_s, S, false};
            q.AvDisAmm = R{u"Disavanzo di Amministrazione"_s, D - S, true};
            q.AvDisFin = R{u"Disavanzo Finale"_s, D - S, true};
            q.DisavanzoFinale = D - S;
        } else {
            // The balance is zero or negative, so nothing covers the deficit and the two add up:
            // 100 with a balance of -20 gives 20 for the year and 120 in the end.
            q.AvDisAmm = R{u"Disavanzo di Amministrazione"_s, -S, true};
            q.AvDisFin = R{u"Disavanzo Finale"_s, D - S, true};
            q.DisavanzoFinale = D - S;
        }
        return q;
    }
    q.AvDisIniz = R{u"Avanzo Iniziale"_s, A, false};
    // A surplus of 30 against a balance of -50: all 30 is used and a deficit of 20 remains.
    if (S < Amount() && A < -S) {
        q.UtiCop = R{u"Utilizzazione dell'Avanzo"_s, A, true};
        q.AvDisAmm = R{u"Disavanzo di Amministrazione"_s, -S - A, true};
        q.AvDisFin = R{u"Disavanzo Finale"_s, -S - A, true};
        q.DisavanzoFinale = -S - A;
    } else if (S < Amount()) {
        // A surplus of 80 against -50: 50 is used and 30 remains.
        q.UtiCop = R{u"Utilizzazione dell'Avanzo"_s, -S, true};
        q.AvDisAmm = R{u"Avanzo di Amministrazione"_s, A + S, false};
        q.AvDisFin = R{u"Avanzo Finale"_s, A + S, false};
    } else {
        // Nothing of the surplus is used: 80 with a balance of 20 shows 20 for the year and 100 in
        // the end.
        q.AvDisAmm = R{u"Avanzo di Amministrazione"_s, S, false};
        q.AvDisFin = R{u"Avanzo Finale"_s, A + S, false};
    }
    return q;
}

bool CreaDaAnnoPrecedente(const Scelta& s) {
    Prompt& pr = Seams::prompt();
    if (!pr.yes(u"Confermi la creazione del preventivo finanziario con la ripresa degli importi relativi al "
                u"preventivo dell'anno precedente?"_s))
        return false;
    // A No here does not stop the creation: the rows are made with the previous amounts only, and
    // the new forecasts are not set.
    const bool copia =
        pr.yes(u"Vuoi aggiornare automaticamente la previsione dell'anno con quella dell'anno precedente?"_s);
    const int anno = Globale::Run().AnnoCorrente;
    db::Transaction t(cn());
    std::vector<Posizione> righe;
    {
        db::Query q = cn().query(
            u"SELECT Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, Descrizione, Importo, "
            u"ImpCassa, "
            u"ImpResidui, Importo1, Importo2 FROM PrevFinGest WHERE Anno = ? ORDER BY Progressivo"_s,
            {anno - 1});
        while (q.next()) {
            Posizione p = leggiPosizione(q);
            // The order fixes the indexes by which the writing loop takes the amounts, so a new
            // column belongs at the end. Importo1, index 3, serves only the zero test there.
            const QString colonne[] = {u"Importo"_s, u"ImpCassa"_s, u"ImpResidui"_s, u"Importo1"_s,
                                       u"Importo2"_s};
            for (int i = 0; i < 5; ++i) p.valori[i] = q.amount(colonne[i]);
            righe.push_back(std::move(p));
        }
    }
    db::RecordWriter w(cn(), u"PrevFinGest"_s);
    for (Posizione& p : righe) {
        if (!assegna(p, s)) return false;
        const Amount &importo = p.valori[0], &cassa = p.valori[1], &residui = p.valori[2],
                     &importo2 = p.valori[4];
        // One amount is enough to keep a position: a row with only Importo1 filled is still
        // created, with its three previous amounts at 0.
        if (std::all_of(std::begin(p.valori), std::end(p.valori), [](const Amount& a) { return a.isZero(); }))
            continue;
        // The writer is reused, and without this the fields of the row before would remain in the
        // next insert.
        w.clear();
        chiave(w, anno, p);
        w.set(u"Descrizione"_s, p.Descrizione.isEmpty() ? QVariant() : QVariant(p.Descrizione))
            .set(u"ImportoPrec"_s, QVariant::fromValue(importo))
            .set(u"ImpCassaPrec"_s, QVariant::fromValue(cassa))
            .set(u"ImpResiduiPrec"_s, QVariant::fromValue(residui));
        if (copia)
            // The new cash forecast starts from the new competence forecast; the old
            // forecast two years ahead becomes next year's.
            w.set(u"Importo"_s, QVariant::fromValue(importo))
                .set(u"ImpCassa"_s, QVariant::fromValue(importo))
                .set(u"Importo1"_s, QVariant::fromValue(importo2));
        w.insert();
    }
    t.commit();
    return true;
}

bool AggiornaPrevisioniPrecedenti(const Scelta& s) {
    Prompt& pr = Seams::prompt();
    const int anno = Globale::Run().AnnoCorrente;
    const QString precedente = QString::number(anno - 1);
    const std::optional<QString> data =
        pr.input(u"Inserire la data di elaborazione Preventivo "_s + precedente,
                 u"Aggiorna i dati previsionali del "_s + precedente);
    // A cancelled or blank input ends the operation without a message.
    if (!data || data->trimmed().isEmpty()) return false;
    const QString errore = Globale::ControllaData(*data, u"La data di elaborazione"_s, anno - 1);
    if (!errore.isEmpty()) {
        pr.warning(u"Attenzione, "_s + errore);
        return false;
    }
    if (!pr.yes(
            u"Confermi l'aggiornamento del preventivo finanziario con la ripresa degli importi relativi al "
            u"preventivo dell'anno precedente aggiornati al "_s +
            *data + u'?'))
        return false;
    const QDate fine = Date::parse(*data).value_or(QDate());
    db::Transaction t(cn());
    // Positions that have no forecast at the chosen date are not written below, so they must start
    // from 0 or they would keep the figures of an earlier run. The reset is inside the transaction
    // and is undone if a position is refused.
    cn().exec(u"UPDATE PrevFinGest SET ImportoPrec = 0, ImpCassaPrec = 0 WHERE Anno = ?"_s, {anno});
    // The positions of last year's budget and variations, each once.
    std::vector<Posizione> posizioni;
    QSet<QString> viste;
    // A position that exists only in the variations has to be included too, or its amount would be
    // lost.
    for (const QString& tabella : {u"PrevFinGest"_s, u"PrevFinGestVar"_s}) {
        db::Query q =
            cn().query(u"SELECT DISTINCT Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB FROM "_s +
                           tabella + u" WHERE Anno = ? AND Capitolo <> 0"_s,
                       {anno - 1});
        while (q.next()) {
            Posizione p = leggiPosizione(q);
            if (!assegna(p, s)) return false;
            // The key is built after assegna, so rows that end on the same centre count once. With
            // centre 3 chosen and units not managed, a row without centre and one with centre 3
            // both give U.1.2.3.0.3.0 and are elaborated a single time.
            const QString k = QStringList{p.Tipo,
                                          QString::number(p.Titolo),
                                          QString::number(p.Categoria),
                                          QString::number(p.Capitolo),
                                          QString::number(p.Voce),
                                          QString::number(p.CodCdR),
                                          QString::number(p.CodUPB)}
                                  .join(u'.');
            if (viste.contains(k)) continue;
            viste.insert(k);
            posizioni.push_back(p);
        }
    }
    claGestFin g;
    db::RecordWriter w(cn(), u"PrevFinGest"_s);
    for (const Posizione& p : posizioni) {
        // The result is left in g, which is reused, so its figures must be read before the next
        // call.
        if (g.ElaboraVoce(anno - 1, p.Tipo, p.Titolo, p.Categoria, p.Capitolo, p.Voce, p.CodCdR, p.CodUPB,
                          QDate(), fine, p.Voce == 0, false) == claGestFin::Esito::Errore)
            return false;
        if (!g.PrevisioneTotale.isZero() || !g.PrevisioneCassa.isZero()) {
            w.clear();
            // Only the amounts are set before the search: an update must change nothing else,
            // while an insert adds the key columns through chiave.
            w.set(u"ImportoPrec"_s, QVariant::fromValue(g.PrevisioneTotale))
                .set(u"ImpCassaPrec"_s, QVariant::fromValue(g.PrevisioneCassa));
            if (const qint64 prog = trovaRiga(anno, p)) {
                w.update(u"Progressivo = ?"_s, {prog});
            } else {
                chiave(w, anno, p);
                w.insert();
            }
        }
        Seams::progress().keepAlive();
    }
    t.commit();
    pr.info(u"Preventivo aggiornato correttamente!"_s);
    return true;
}

bool AggiornaResidui(bool Effettivi, const Scelta& s) {
    Prompt& pr = Seams::prompt();
    const int anno = Globale::Run().AnnoCorrente;
    bool perVoce = false;
    {
        // The descending order puts the highest Voce first, so one row answers two questions:
        // whether a budget exists, and whether it goes down to the items.
        db::Query q = cn().query(u"SELECT Voce FROM PrevFinGest WHERE Anno = ? ORDER BY Voce DESC"_s, {anno});
        if (!q.next()) {
            pr.error(u"Attenzione, non esiste un preventivo inserito!"_s);
            return false;
        }
        perVoce = q.toInt(u"Voce"_s) != 0;
    }
    if (!pr.yes(u"Confermi l'aggiornamento dei residui iniziali relativi all'anno "_s +
                QString::number(Effettivi ? anno : anno - 1) + u'?'))
        return false;
    // Effettivi decides the column together with its source: ImpResiduiIni is filled from the
    // elaborated initial residues, ImpResiduiPrec from ImpResidui of last year's budget.
    const QString colonna = Effettivi ? u"ImpResiduiIni"_s : u"ImpResiduiPrec"_s;
    db::Transaction t(cn());
    // The loop below adds to the column, so without this reset a second run would double the
    // residues.
    cn().exec(u"UPDATE PrevFinGest SET "_s + colonna + u" = 0 WHERE Anno = ?"_s, {anno});
    std::vector<Posizione> sorgenti;
    {
        db::Query q;
        if (Effettivi) {
            const claEsercizio& e = Globale::Esercizio();
            claGestFin g;
            // Has to come before the query, which reads the result of this elaboration from
            // TmpBilFin. perVoce makes the detail follow that of the budget in place.
            g.ElaboraVoci(anno, perVoce ? 4 : 2, e.GestCdR, e.GestUPB, 0, 0, QDate(), QDate(anno, 1, 1), {},
                          0, 0, 0, -1, {}, 0, 0, 0, -1, false, false, false);
            q = cn().query(u"SELECT * FROM TmpBilFin"_s);
        } else {
            q = cn().query(u"SELECT * FROM PrevFinGest WHERE Anno = ?"_s, {anno - 1});
        }
        while (q.next()) {
            Posizione p = leggiPosizione(q);
            p.valori[0] = q.amount(Effettivi ? u"ResiduiIniziale"_s : u"ImpResidui"_s);
            sorgenti.push_back(std::move(p));
        }
    }
    db::RecordWriter w(cn(), u"PrevFinGest"_s);
    for (Posizione& p : sorgenti) {
        if (!assegna(p, s)) return false;
        if (p.valori[0].isZero()) continue;
        // The row is looked for under the centre and unit a new row would get, so
        // that running again finds the rows it made.
        if (const qint64 prog = trovaRiga(anno, p)) {
            // The amount is added and not set, because several sources can settle on one row:
            // residues of 40 and 10 that both fall to the chosen centre leave 50.
            cn().exec(u"UPDATE PrevFinGest SET "_s + colonna + u" = COALESCE("_s + colonna +
                          u", 0) + ? WHERE Progressivo = ?"_s,
                      {QVariant::fromValue(p.valori[0]), prog});
        } else {
            w.clear();
            chiave(w, anno, p);
            // Only last year's budget is used as a source of descriptions; with Effettivi the new
            // row is left without one.
            if (!Effettivi)
                w.set(u"Descrizione"_s, p.Descrizione.isEmpty() ? QVariant() : QVariant(p.Descrizione));
            w.set(colonna, QVariant::fromValue(p.valori[0]));
            w.insert();
        }
    }
    t.commit();
    pr.info(u"Elaborazione terminata correttamente"_s);
    return true;
}

// Takes the number at the start of the text and ignores the rest: "2.5 mesi" gives 2.5 and "abc"
// gives zero. The point is the only decimal separator, so "2,5" gives 2.
Amount NumeroIniziale(const QString& testo) {
    static const QRegularExpression numero(u"^\\s*[-+]?(\\d+(\\.\\d*)?|\\.\\d+)"_s);
    const QRegularExpressionMatch m = numero.match(testo);
    if (!m.hasMatch()) return {};
    const QStringList parti = m.captured(0).trimmed().remove(u'+').split(u'.');
    // The sign is kept apart because in "-0.5" the whole part is 0 and would lose it.
    const bool negativo = parti[0].startsWith(u'-');
    const qint64 interi = parti[0].mid(negativo ? 1 : 0).toLongLong();
    // Amounts count ten-thousandths, so the decimals are brought to four digits: "5" becomes
    // "5000", and "23456" is cut to "2345" without rounding. For "2.5" the raw value is 2 * 10000
    // + 5000 = 25000.
    const QString decimali = (parti.value(1) + u"0000"_s).left(4);
    const Amount a = Amount::fromRaw(interi * 10000 + decimali.toLongLong());
    return negativo ? -a : a;
}

bool AggiornaDodicesimi() {
    Prompt& pr = Seams::prompt();
    const std::optional<QString> testo =
        pr.input(u"Inserire il numero dei dodicesimi (da 1 a 4) per il calcolo del Preventivo"_s,
                 u"Aggiorna i dati previsionali provvisori"_s);
    // A cancelled input becomes an empty text, hence zero, and ends in the same message as a wrong
    // number.
    const Amount n = NumeroIniziale(testo.value_or(QString()));
    if (n <= Amount() || n > Amount::fromUnits(4)) {
        pr.message(u"Dodicesimi errati!"_s, Buttons::Ok, Icon::None);
        return false;
    }
    if (!pr.yes(
            u"Confermi l'aggiornamento del preventivo finanziario provvisorio con i dodicesimi indicati?"_s))
        return false;
    const int anno = Globale::Run().AnnoCorrente;
    const auto dodicesimi = [&](const Amount& prec) {
        // A previous amount of 1000 with one twelfth gives 83.3333, rounded to 83.33. Multiplying
        // and dividing in one step avoids rounding the twelfth first.
        return Globale::ArrotondaCentesimi(prec.mulDiv(n, Amount::fromUnits(12), Rounding::HalfAwayFromZero));
    };
    db::Transaction t(cn());
    struct Riga {
        qint64 prog;
        // Optional values keep an empty column apart from a zero one, which the comparisons in the
        // loop depend on.
        std::optional<Amount> importo, importoPrec, cassa, cassaPrec;
    };
    std::vector<Riga> righe;
    {
        db::Query q = cn().query(
            u"SELECT Progressivo, Importo, ImportoPrec, ImpCassa, ImpCassaPrec FROM PrevFinGest WHERE Tipo = "
            u"'U' "
            u"AND Anno = ?"_s,
            {anno});
        while (q.next())
            righe.push_back({q.integer(u"Progressivo"_s), q.amountOrNull(u"Importo"_s),
                             q.amountOrNull(u"ImportoPrec"_s), q.amountOrNull(u"ImpCassa"_s),
                             q.amountOrNull(u"ImpCassaPrec"_s)});
    }
    db::RecordWriter w(cn(), u"PrevFinGest"_s);
    // Only a forecast below the previous amount is replaced. With three twelfths and a previous
    // amount of 1200, a forecast of 900 becomes 300, while one of 1200 or more stays. A second run
    // starts again from the previous amount, so the reduction does not build up.
    for (const Riga& r : righe) {
        w.clear();
        // An empty amount does not compare below the previous one and stays empty.
        if (r.importoPrec && *r.importoPrec > Amount() && r.importo && *r.importo < *r.importoPrec)
            w.set(u"Importo"_s, QVariant::fromValue(dodicesimi(*r.importoPrec)));
        // Cash is tested on its own, so a row can have one of the two amounts changed, both or
        // neither.
        if (r.cassaPrec && *r.cassaPrec > Amount() && r.cassa && *r.cassa < *r.cassaPrec)
            w.set(u"ImpCassa"_s, QVariant::fromValue(dodicesimi(*r.cassaPrec)));
        // A row with nothing to change is skipped, as an update needs at least one column.
        if (!w.fields().isEmpty()) w.update(u"Progressivo = ?"_s, {r.prog});
    }
    t.commit();
    pr.info(u"Preventivo aggiornato correttamente!"_s);
    return true;
}

}  // namespace PreventivoFinanziario
