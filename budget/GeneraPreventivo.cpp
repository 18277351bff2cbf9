/*
 * Builds the year's PrevEC lines in memory and writes them in one go at the end of a transaction.
 * Last year's budget and this year's financial budget pass in turn through linea, which finds or
 * creates a line, and scrivi, which puts the amounts on it. Both passes work on the same
 * Generazione, so the second can complete lines begun by the first. The clearing of old rows has
 * to precede leggiRighe, or deleted rows would be matched and updated in vain. salva runs only
 * after both passes, when it is known that no reclassification is missing.
 */
#include "budget/GeneraPreventivo.h"

#include "body/ErroreComune.h"
#include "body/claEsercizio.h"
#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Amount.h"

#include <QHash>
#include <QStringList>
#include <vector>

using namespace Qt::StringLiterals;

namespace PreventivoEconomico {

namespace {

const QString kAvvisoCdC =
    u"Attenzione: la generazione automatica del Preventivo Economico non sarà in grado di determinare i "
    u"Centri di Costo!\r\n"_s;

// Null and the empty string both count as not given. A numeric 0 counts as given, so as a
// criterion it has to be matched.
bool valore(const QVariant& v) {
    return !v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// One line of the year's budget as the run leaves it: a stored row (Progressivo)
// or a new one, with the amounts this run wrote to it.
struct Linea {
    // Zero means not stored yet; salva chooses between insert and update by this field.
    qint64 progressivo = 0;
    int mastro = 0, conto = 0, partita = 0;
    QVariant descrizione, cdr, upb, cdc1, cdc2, cdc3;
    Amount importo, prec;
    // These tell a figure written by this run from one loaded from the table. scrivi needs the
    // difference, and salva uses it to choose the columns of an insert.
    bool importoScritto = false, precScritto = false;  // by this run
    // Loaded lines that no source reaches stay false and are not rewritten, so their user and date
    // columns keep their values.
    bool toccata = false;
};

// Owns the lines of one run and an index from account to positions in linee_. The index holds
// positions, not pointers, because the vector may move its elements when it grows. The connection
// is held by reference and must outlive the object.
class Generazione {
  public:
    explicit Generazione(db::Connection& c) : c_(c), anno_(Globale::Run().AnnoCorrente) {}

    // The stored lines of the year, looked up by account.
    void leggiRighe() {
        // The order decides which line wins a match: aggiungi appends in reading order, so linea
        // tries the lowest Progressivo of an account first.
        auto q = c_.query(
            u"SELECT Progressivo, Mastro, Conto, Partita, Descrizione, CodCdR, CodUPB, CodCdC1, CodCdC2, "
            u"CodCdC3, Importo, ImportoPrec FROM PrevEC WHERE Anno = ? ORDER BY Progressivo"_s,
            {anno_});
        while (q.next()) {
            Linea l;
            l.progressivo = q.value(0).toLongLong();
            l.mastro = q.value(1).toInt();
            l.conto = q.value(2).toInt();
            l.partita = q.value(3).toInt();
            l.descrizione = q.value(4);
            l.cdr = q.value(5);
            l.upb = q.value(6);
            l.cdc1 = q.value(7);
            l.cdc2 = q.value(8);
            l.cdc3 = q.value(9);
            l.importo = q.amount(u"Importo"_s);
            l.prec = q.amount(u"ImportoPrec"_s);
            aggiungi(std::move(l));
        }
    }

    // The line a source reaches: with cerca, the first line of the account whose
    // centre, unit (and cost centre) equal each that the source gives; else, or
    // when none, a new line.
    Linea& linea(bool cerca, int m, int k, int p, std::initializer_list<std::pair<int, QVariant>> criteri) {
        if (cerca) {
            // value() yields an empty list for an unknown account without adding an entry to the
            // index.
            for (int i : perConto_.value(chiave(m, k, p))) {
                Linea& l = linee_[i];
                bool uguale = true;
                for (const auto& [campo, v] : criteri) {
                    // A value the source leaves empty does not restrict the match: centre 3 with
                    // no unit reaches a line with centre 3 and unit 7.
                    if (!valore(v)) continue;
                    // The numbers 0 to 4 are the positions used in the lists the callers pass:
                    // centre, unit, then the three cost centres. A change here must be made in
                    // both calls.
                    const QVariant& w = campo == 0   ? l.cdr
                                        : campo == 1 ? l.upb
                                        : campo == 2 ? l.cdc1
                                        : campo == 3 ? l.cdc2
                                                     : l.cdc3;
                    // The reverse does not hold: a source with centre 3 does not match a line that
                    // has no centre. Codes are compared as integers, so the type in which a column
                    // is read does not matter.
                    if (!valore(w) || w.toLongLong() != v.toLongLong()) {
                        uguale = false;
                        break;
                    }
                }
                if (uguale) return l;
            }
        }
        // Only the account is filled in here. The caller sets centre, unit and description before
        // it asks for the next line, since later searches compare against them.
        Linea l;
        l.mastro = m;
        l.conto = k;
        l.partita = p;
        // The reference points into linee_, and a later insertion may move the elements. It is
        // meant to be used up before linea is called again.
        return linee_[aggiungi(std::move(l))];
    }

    // An amount written to a line: added to what this run wrote there already.
    static void scrivi(Amount& campo, bool& scritto, const Amount& v) {
        // With 100 stored and sources of 30 and 20, the first call writes 30 and the second makes
        // it 50. The old 100 does not enter the sum, so repeating the generation does not inflate
        // the figure.
        campo = scritto ? campo + v : v;
        scritto = true;
    }

    // Writes the touched lines: stored ones updated, new ones inserted.
    void salva() {
        // Taken once before the loop, so that all the lines of a run carry the same time, user and
        // workstation name, the last cut to 12 characters.
        const QVariantList audit{Seams::now(), Globale::Run().UtenteCorrente.Nome,
                                 Seams::workstation().name().left(12)};
        for (const Linea& l : linee_) {
            if (!l.toccata) continue;
            // The values are positional: account, description and centres first, then the amounts,
            // then the audit values. Both statements list their columns in this order, so a new
            // column has to be added at the same place in each.
            QVariantList b{anno_, l.mastro, l.conto, l.partita, l.descrizione,
                           l.cdr, l.upb,    l.cdc1,  l.cdc2,    l.cdc3};
            if (l.progressivo != 0) {
                // An update sends both amounts. One that this run did not write goes back with the
                // value leggiRighe loaded.
                b << QVariant::fromValue(l.importo) << QVariant::fromValue(l.prec) << audit << l.progressivo;
                c_.exec(
                    u"UPDATE PrevEC SET Anno = ?, Mastro = ?, Conto = ?, Partita = ?, Descrizione = ?, "
                    u"CodCdR = ?, "
                    u"CodUPB = ?, CodCdC1 = ?, CodCdC2 = ?, CodCdC3 = ?, Importo = ?, ImportoPrec = ?, "
                    u"InsData = ?, "
                    u"InsUtente = ?, InsComputer = ? WHERE Progressivo = ?"_s,
                    b);
                continue;
            }
            // A new line whose forecast no source wrote keeps the table's default.
            if (l.importoScritto) b << QVariant::fromValue(l.importo);
            if (l.precScritto) b << QVariant::fromValue(l.prec);
            b << audit;
            c_.exec(inserimento(l.importoScritto, l.precScritto), b);
        }
    }

    int anno() const { return anno_; }
    void riserva(size_t altre) { linee_.reserve(linee_.size() + altre); }

  private:
    // The insert of a new line, with the amounts written.
    const QString& inserimento(bool importo, bool prec) {
        // Each combination of amounts has its own slot, built at first use: 0 for none, 1 for
        // Importo only, 2 for ImportoPrec only, 3 for both. salva must append its values according
        // to the same two flags.
        QString& sql = inserimenti_[(importo ? 1 : 0) + (prec ? 2 : 0)];
        if (sql.isEmpty()) {
            QString colonne =
                u"Anno, Mastro, Conto, Partita, Descrizione, CodCdR, CodUPB, CodCdC1, CodCdC2, CodCdC3"_s;
            QString segni = u"?, ?, ?, ?, ?, ?, ?, ?, ?, ?"_s;
            if (importo) {
                colonne += u", Importo"_s;
                segni += u", ?"_s;
            }
            if (prec) {
                colonne += u", ImportoPrec"_s;
                segni += u", ?"_s;
            }
            sql = u"INSERT INTO PrevEC ("_s + colonne + u", InsData, InsUtente, InsComputer) VALUES ("_s +
                  segni + u", ?, ?, ?)"_s;
        }
        return sql;
    }
    static quint64 chiave(int m, int k, int p) {
        // Packs the account into one number: 2, 3, 5 becomes 2 * 4294967296 + 3 * 65536 + 5 =
        // 8590131205. Accounts stay distinct as long as conto and partita lie between 0 and 65535.
        return (quint64(m) << 32) | (quint64(k) << 16) | quint64(p);
    }
    int aggiungi(Linea&& l) {
        // The position is taken before the push, when the size equals the index the line is about
        // to get. The key is also read first, because l is moved from afterwards.
        const int i = int(linee_.size());
        perConto_[chiave(l.mastro, l.conto, l.partita)].push_back(i);
        linee_.push_back(std::move(l));
        return i;
    }

    db::Connection& c_;
    int anno_;
    std::vector<Linea> linee_;
    QHash<quint64, QVector<int>> perConto_;
    QString inserimenti_[4];
};

// The economic account of a financial item, as the charts give it.
struct Riclassifica {
    bool corrente = false;  // found, nature "A"
    QString descrizioneExt;
    QString flag;
    int mastro = 0, conto = 0, partita = 0;
    // Starts as Uno so that an account reached directly, without the reverse search, passes the
    // checks made in GeneraPreventivo.
    claPdcEP::EsitoCercaPdcF esito = claPdcEP::EsitoCercaPdcF::Uno;
};

// Tries the account the item itself names, and if the charts have none, the account that names the
// item. corrente false tells the caller to skip the item silently, while corrente true with
// Nessuno is an error to be listed.
Riclassifica riclassifica(const QString& tipo, int tit, int cat, int cap, int voce) {
    Riclassifica r;
    claPdcF f;
    if (f.Cerca(tipo, tit, cat, cap, voce) != claPdcF::EsitoCerca::Trovato || f.Natura != u"A"_s) return r;
    r.corrente = true;
    // Filled before the account search, because the messages about a missing or ambiguous account
    // need it.
    r.descrizioneExt = f.DescrizioneExt;
    claPdcEP e;
    if (e.Cerca(f.Mastro, f.Conto, f.Partita) != claPdcEP::EsitoCerca::Trovato) {
        r.esito = e.CercaPdcF(tipo, tit, cat, cap, voce);
        // The account numbers are still 0 here, so the caller has to test esito before using them.
        if (r.esito == claPdcEP::EsitoCercaPdcF::Nessuno) return r;
    }
    r.flag = e.Flag;
    r.mastro = e.Mastro;
    r.conto = e.Conto;
    r.partita = e.Partita;
    return r;
}

}  // namespace

bool GeneraPreventivo(const QVector<qint64>& righeMostrate) {
    Prompt& p = Seams::prompt();
    const bool coge = Globale::Run().FlCoGe;
    const bool gestCdC = Globale::Esercizio().GestCdC;
    const QString avviso = gestCdC ? kAvvisoCdC : QString();

    // The questions, before anything is written.
    bool azzera = false, mantieni = false;
    // With no rows shown both flags stay false: nothing is deleted, and the stored lines are not
    // loaded on this account.
    if (!righeMostrate.isEmpty()) {
        azzera = p.message(
                     u"Attenzione, il Preventivo Economico contiene dettagli. Vuoi azzerare il Preventivo "
                     u"Economico inserito?"_s,
                     Buttons::YesNo, Icon::Question) == Answer::Yes;
        mantieni = !azzera;
    }
    bool precDaAnnoPrima = false;
    if (coge) {
        if (p.message(
                avviso + u"Confermi la generazione del Preventivo Economico dall'esercizio precedente?"_s,
                Buttons::YesNo, Icon::Question) != Answer::Yes)
            return false;
    } else {
        if (p.message(
                avviso + u"Confermi la generazione del Preventivo Economico dal Preventivo Finanziario?"_s,
                Buttons::YesNo, Icon::Question) != Answer::Yes)
            return false;
        // The test is on No: that answer takes the previous amounts from last year's economic
        // budget, whereas Yes takes them from ImportoPrec of the financial budget.
        precDaAnnoPrima = p.message(avviso +
                                        u"Vuoi considerare la previsione economica relativa all'esercizio "
                                        u"precedente con quella inserita nel preventivo finanziario?"_s,
                                    Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::No;
    }

    db::Connection& c = Globale::ConnessioneEnte();
    struct Avviso {
        QString testo;
        Icon icona;
    };
    QVector<Avviso> avvisi;  // shown after the outcome
    bool fatto = false;
    try {
        db::Transaction t(c);
        if (azzera)
            for (qint64 prog : righeMostrate) c.exec(u"DELETE FROM PrevEC WHERE Progressivo = ?"_s, {prog});
        Generazione g(c);
        // When neither flag is set no line is looked up, so reading the stored ones would serve no
        // purpose.
        const bool cerca = mantieni || precDaAnnoPrima;
        if (cerca) g.leggiRighe();
        const int anno = g.anno();
        int scritte = 0;
        QString mancanti;

        // Last year's budget.
        if (coge || precDaAnnoPrima) {
            auto q = c.query(
                u"SELECT Mastro, Conto, Partita, Descrizione, CodCdR, CodUPB, CodCdC1, CodCdC2, CodCdC3, "
                u"Importo "
                u"FROM PrevEC WHERE Anno = ? ORDER BY Progressivo"_s,
                {anno - 1});
            bool vuoto = true;
            // In the economic-only edition without kept rows each row of last year becomes its own
            // line, even if two share account and centres. In the other cases rows that match are
            // merged.
            const bool cercaRiga = mantieni || !coge;
            while (q.next()) {
                vuoto = false;
                const QVariant cdr = q.value(4), upb = q.value(5), c1 = q.value(6), c2 = q.value(7),
                               c3 = q.value(8);
                Linea& l = g.linea(cercaRiga, q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                                   {{0, cdr}, {1, upb}, {2, c1}, {3, c2}, {4, c3}});
                const Amount importo = q.amount(u"Importo"_s);
                l.descrizione = q.value(3);
                if (gestCdC) {
                    l.cdc1 = c1;
                    l.cdc2 = c2;
                    l.cdc3 = c3;
                }
                l.cdr = cdr;
                l.upb = upb;
                // In the economic-only edition last year's figure becomes both forecast and
                // previous amount: 500 gives 500 in each. In the full edition it is only the
                // previous amount, and the forecast comes from the pass below.
                if (coge) Generazione::scrivi(l.importo, l.importoScritto, importo);
                Generazione::scrivi(l.prec, l.precScritto, importo);
                l.toccata = true;
                // Counts source rows, not lines, so merged rows count separately. Only the
                // difference between zero and more matters later.
                ++scritte;
            }
            // The full edition can go on with the financial budget alone, so this is only a
            // notice. In the economic-only edition the same case leaves scritte at 0 and ends in
            // the message further down.
            if (vuoto && !coge)
                avvisi.append({u"Attenzione: non esistono previsioni economiche per l'anno "_s +
                                   QString::number(anno - 1),
                               Icon::Warning});
        }

        // The financial budget of the year, by item, centre and unit.
        if (!coge) {
            // Each group with its item and the economic account the item names, when
            // both exist (one row each: the joins are on their keys).
            auto q = c.query(
                u"SELECT G.Tipo, G.Titolo, G.Categoria, G.Capitolo, G.Voce, G.CodCdR, G.CodUPB, "
                u"MIN(G.Descrizione) AS MDescrizione, SUM(G.Importo) AS TImporto, SUM(G.ImportoPrec) AS "
                u"TImportoPrec, F.Tipo AS FTipo, F.Natura, E.Mastro, E.Conto, E.Partita, E.Flag FROM "
                u"PrevFinGest G "
                u"LEFT JOIN PianoDeiContiF F ON F.Tipo = G.Tipo AND F.Titolo = G.Titolo AND F.Categoria = "
                u"G.Categoria AND F.Capitolo = G.Capitolo AND F.Voce = G.Voce LEFT JOIN PianoDeiContiEP E ON "
                u"E.Mastro = F.Mastro AND E.Conto = F.Conto AND E.Partita = F.Partita WHERE G.Anno = ? GROUP "
                u"BY "
                u"G.Tipo, G.Titolo, G.Categoria, G.Capitolo, G.Voce, G.CodCdR, G.CodUPB, F.Tipo, F.Natura, "
                u"E.Mastro, E.Conto, E.Partita, E.Flag ORDER BY G.Tipo, G.Titolo, G.Categoria, G.Capitolo, "
                u"G.Voce, "
                u"G.CodCdR, G.CodUPB"_s,
                {anno});
            // The groups are read whole first: the charts may be read while they are handled.
            struct Gruppo {
                QString tipo;
                int tit, cat, cap, voce;
                QVariant cdr, upb, descrizione;
                Amount importo, prec;
                Riclassifica conto;
                bool collegato;  // the item names an existing account
            };
            std::vector<Gruppo> gruppi;
            gruppi.reserve(1024);
            while (q.next()) {
                Gruppo gr{q.value(0).toString(),
                          q.value(1).toInt(),
                          q.value(2).toInt(),
                          q.value(3).toInt(),
                          q.value(4).toInt(),
                          q.value(5),
                          q.value(6),
                          q.value(7),
                          q.amount(u"TImporto"_s),
                          q.amount(u"TImportoPrec"_s),
                          {},
                          !q.isNull(u"Mastro"_s)};
                // Without a chart row FTipo is null and the group is not current, so the loop
                // below skips it.
                gr.conto.corrente = !q.isNull(u"FTipo"_s) && q.text(u"Natura"_s) == u"A"_s;
                // Mastro comes from the joined account, not from the item, so it is null also when
                // the item names an account that does not exist. Such a group goes to riclassifica
                // later.
                if (gr.collegato) {
                    gr.conto.mastro = q.toInt(u"Mastro"_s);
                    gr.conto.conto = q.toInt(u"Conto"_s);
                    gr.conto.partita = q.toInt(u"Partita"_s);
                    gr.conto.flag = q.text(u"Flag"_s);
                }
                gruppi.push_back(std::move(gr));
            }
            // Lets go of the finished result set before riclassifica starts its own reads.
            q = {};
            // A group adds one line at most, so linee_ does not have to grow again during the
            // loop.
            g.riserva(gruppi.size());
            // An item can occur once for each centre and unit; the lookup is done for the first of
            // them and reused for the others.
            QHash<QString, Riclassifica> conti;
            const bool cercaRiga = mantieni || precDaAnnoPrima;
            for (const Gruppo& gr : gruppi) {
                if (!gr.conto.corrente) continue;
                const Riclassifica* ric = &gr.conto;
                if (!gr.collegato) {
                    // The item names no existing account: the account that names the item.
                    const QString k = gr.tipo + u'.' + QString::number(gr.tit) + u'.' +
                                      QString::number(gr.cat) + u'.' + QString::number(gr.cap) + u'.' +
                                      QString::number(gr.voce);
                    auto it = conti.find(k);
                    if (it == conti.end())
                        it = conti.insert(k, riclassifica(gr.tipo, gr.tit, gr.cat, gr.cap, gr.voce));
                    // Points into the hash and is used within this turn only, because a later
                    // insert may move the entries.
                    ric = &*it;
                }
                const Riclassifica& r = *ric;
                // Needed a second time, since ric may now be the result of riclassifica and not
                // the group's own data.
                if (!r.corrente) continue;
                // The loop goes on after a missing account, so that the user gets the complete
                // list in one run.
                if (r.esito == claPdcEP::EsitoCercaPdcF::Nessuno) {
                    mancanti += u"Riclassifica non trovata sul conto "_s + r.descrizioneExt + u"\r\n"_s;
                    continue;
                }
                if (r.esito == claPdcEP::EsitoCercaPdcF::Diversi)
                    avvisi.append({u"Attenzione, riclassifica non univoca sul conto "_s + r.descrizioneExt,
                                   Icon::Information});
                // Accounts with another flag are left out without a message and do not count as
                // written.
                if (r.flag != u"C"_s && r.flag != u"R"_s) continue;
                // Cost centres are not criteria here, because the financial budget has none. After
                // the first pass this search reaches its lines: last year's 500 on an account and
                // centre 2 and a group of 600 on the same pair give one line with forecast 600 and
                // previous amount 500.
                Linea& l = g.linea(cercaRiga, r.mastro, r.conto, r.partita, {{0, gr.cdr}, {1, gr.upb}});
                l.descrizione = gr.descrizione;
                // An empty centre or unit in the source leaves the one the matched line already
                // has.
                if (valore(gr.cdr)) l.cdr = gr.cdr;
                if (valore(gr.upb)) l.upb = gr.upb;
                Generazione::scrivi(l.importo, l.importoScritto, gr.importo);
                // When the previous amounts come from last year's budget they are already on the
                // line, and adding these would count them twice.
                if (!precDaAnnoPrima) Generazione::scrivi(l.prec, l.precScritto, gr.prec);
                l.toccata = true;
                ++scritte;
            }
        }

        if (!mancanti.isEmpty()) {
            // The rollback precedes the window, so that no transaction stays open while the user
            // reads. One missing item is enough, however many lines were prepared.
            t.rollback();
            FinestraTesto::mostra(mancanti + u"\r\n... Generazione annullata!"_s);
        } else if (scritte > 0) {
            g.salva();
            t.commit();
            fatto = true;
        } else {
            t.rollback();
            p.message(coge ? u"Nessun movimento valido trovato nel Preventivo precedente!"_s
                           : u"Nessun movimento valido trovato nel Preventivo Finanziario!"_s,
                      Buttons::Ok, Icon::Warning);
        }
    } catch (const std::exception& e) {
        // Leaving the try block without a commit undoes the deletions as well. The collected
        // notices are dropped, since they describe a run that left nothing.
        Fiscali::ErroreComune(e);
        return false;
    }
    for (const Avviso& a : avvisi) p.message(a.testo, Buttons::Ok, a.icona);
    return fatto;
}

}  // namespace PreventivoEconomico
