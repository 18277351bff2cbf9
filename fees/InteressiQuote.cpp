/*
 * Matches the dues and payments of each customer and open item, works out the interest on the
 * matched parts and hands the result to a work table, a grid and a print. CaricaPartite reads the
 * journal rows into partite_, runs CalcolaInteressi on every group and stores the rows both in the
 * group and in TmpQuoteInteressi. Bande shows what partite_ holds, so it has rows only after a
 * load. Controlla has to be called before the load, which does not repeat its check.
 * FormulaSelezione and Lavoro state the same filters in two forms and must stay in agreement.
 */
#include "fees/InteressiQuote.h"

#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/grid/GridBand.h"
#include "common/report/LavoroStampa.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"

using namespace Qt::StringLiterals;

// Sums the dues of every year that the load brought in, not just those of the year filtered. An
// empty list gives zero.
Amount PartitaInteressi::Dovuti() const {
    Amount t;
    for (const VoceScadenza& v : Dare) t += v.Importo;
    return t;
}

Amount PartitaInteressi::Pagati() const {
    Amount t;
    for (const VoceScadenza& v : Avere) t += v.Importo;
    return t;
}

// Example: 100.00 at 2.5 for 365 days is 1000000 x (25000 x 365) / (36500 x 10000 x 100) = 250
// cents, that is 2.50. Negative days give a negative result, which CalcolaInteressi discards.
Amount InteresseLegale(int giorni, Amount importo, Amount tasso) {
    // importo x tasso x giorni / 36500 in cents: the raw units of the two
    // amounts (ten-thousandths each) and the cent taken out in one division.
    const Amount centesimi =
        importo.mulDiv(tasso.raw() * giorni, 36500LL * Amount::Scale * 100, Rounding::HalfAwayFromZero);
    // The quotient is a count of cents sitting in raw units, so it must go through fromCents; used
    // as it stands, 250 would read as 0.0250.
    return Amount::fromCents(centesimi.raw());
}

// Walks the two lists with one index each, cutting at the smaller rest. With a due of 100 and
// payments of 60 and 50, the first pass matches 60 and leaves 40 due; the second matches 40 and
// leaves 10 of the second payment, which the next due then uses. Both lists must come in date
// order, or the first in, first out matching is lost.
std::vector<RigaInteressi> CalcolaInteressi(const PartitaInteressi& p, Amount tasso, bool daPagare,
                                            const QDate& riferimento) {
    std::vector<RigaInteressi> out;
    size_t dovuto = 0, pagamento = 0;
    Amount D, P;  // the rests of the current due and of the current payment
    QDate S;      // the current due's date
    while (dovuto < p.Dare.size()) {
        // A zero rest means that a new due starts. A due paid in part keeps its rest and its date
        // S over the following passes.
        if (D.isZero()) {
            D = p.Dare[dovuto].Importo;
            S = p.Dare[dovuto].DataSca;
        }
        Amount M;  // the part matched now
        QDate Q;
        if (pagamento < p.Avere.size()) {
            // What is left of a payment is carried over from the previous due; a fresh amount is
            // taken once the rest is used up.
            if (P.isZero()) P = p.Avere[pagamento].Importo;
            Q = p.Avere[pagamento].DataSca;
            if (D < P) {
                M = D;
                P -= D;
            } else {
                M = P;
                P = Amount();
            }
        }
        Amount B = M;  // the amount on which interest runs
        if (M.isZero()) {
            // No payment left: the rest runs to the reference date, or gives nothing.
            if (daPagare) {
                Q = riferimento;
                B = D;
            } else {
                B = Amount();
            }
            D = Amount();
        }
        // A missing date counts as zero days and so yields no interest. A payment made before the
        // due date gives negative days.
        const int giorni = S.isValid() && Q.isValid() ? int(S.daysTo(Q)) : 0;
        const Amount interessi = InteresseLegale(giorni, B, tasso);
        // Parts paid on time or early leave no row, though they still use up the due and the
        // payment.
        if (interessi > Amount()) out.push_back({p.CliFor, p.Partita, 0, S, Q, B, giorni, interessi});
        if (D < M) {
            D = Amount();
        } else if (!P.isZero()) {
            // The due is settled; the payment's rest goes to the next due.
            D = Amount();
        } else {
            // The payment is used up here. When it equalled the due, the subtraction below brings
            // D to zero and the due closes in the same pass.
            if (pagamento < p.Avere.size()) ++pagamento;
            D -= M;
        }
        if (D.isZero()) ++dovuto;
    }
    return out;
}

QString InteressiQuote::Controlla(const FiltriInteressi& f) {
    if (f.DaPagare && !f.DataRiferimento.isValid())
        return u"Attenzione: è necessario inserire la Data di Riferimento"_s;
    return {};
}

void InteressiQuote::CaricaPartite(const FiltriInteressi& f, Amount tasso, db::Connection* cn) {
    db::Connection& c = Globale::ConnessioneEnte(cn);
    partite_.clear();
    db::creaTabellaLavoro(c, u"TmpQuoteInteressi"_s);

    // Every item of each customer and open item that has a due of the filters,
    // of every year, in one statement ordered for the matching.
    QString filtri;
    // Bound by position: each value has to be appended together with its question mark, in the
    // same order.
    QVariantList valori;
    // A customer code takes precedence over a category, as it does in FormulaSelezione and Lavoro.
    if (f.CliFor != 0) {
        filtri += u" AND d.CliFor = ?"_s;
        valori << f.CliFor;
    } else if (!f.Categoria.isEmpty()) {
        filtri += u" AND cd.Categoria = ?"_s;
        valori << f.Categoria;
    }
    if (!f.Anno.trimmed().isEmpty()) {
        filtri += u" AND d.Anno = ?"_s;
        valori << f.Anno.trimmed().toInt();
    }
    if (!f.Partita.trimmed().isEmpty()) {
        filtri += u" AND d.Partita = ?"_s;
        valori << f.Partita.trimmed().toInt();
    }
    // The filters act on d inside the EXISTS, not on s. A due of the year asked for selects the
    // open item, and then its rows of all years are read, so that payments registered in another
    // year still take part in the matching.
    db::Query q = c.query(
        u"SELECT s.CliFor, s.Partita, s.Riga, s.Anno, s.NumReg, s.DataSca, s.Importo, s.Segno, "
        u"cf.Categoria, cf.RagSoc FROM PrimaNotaScad s LEFT JOIN CliFor cf ON cf.Codice = s.CliFor "
        u"WHERE s.Segno IN ('D', 'A') AND EXISTS (SELECT 1 FROM PrimaNotaScad d "
        u"LEFT JOIN CliFor cd ON cd.Codice = d.CliFor WHERE d.Segno = 'D' AND d.CliFor = s.CliFor "
        u"AND d.Partita = s.Partita"_s +
            filtri + u") ORDER BY s.CliFor, s.Partita, s.DataSca, s.Anno, s.NumReg, s.Riga"_s,
        valori);
    while (q.next()) {
        const int cliFor = int(q.toInt(u"CliFor"_s));
        const int partita = int(q.toInt(u"Partita"_s));
        // A new group starts when the key differs from the last group's. This relies on the ORDER
        // BY: in another order one open item would be split into several groups.
        if (partite_.empty() || partite_.back().CliFor != cliFor || partite_.back().Partita != partita) {
            PartitaInteressi p;
            p.CliFor = cliFor;
            p.Partita = partita;
            p.Categoria = q.text(u"Categoria"_s);
            p.RagSoc = q.text(u"RagSoc"_s);
            partite_.push_back(std::move(p));
        }
        VoceScadenza v;
        v.Riga = int(q.toInt(u"Riga"_s));
        v.Anno = int(q.toInt(u"Anno"_s));
        v.NumReg = int(q.toInt(u"NumReg"_s));
        v.DataSca = q.date(u"DataSca"_s);
        v.Importo = q.amount(u"Importo"_s);
        v.Segno = q.text(u"Segno"_s);
        (v.Segno == u"D"_s ? partite_.back().Dare : partite_.back().Avere).push_back(std::move(v));
    }

    const bool daPagare = f.DaPagare;
    int progressivo = 0;
    db::BulkInsert ins(c, u"TmpQuoteInteressi"_s,
                       {u"CliFor"_s, u"Partita"_s, u"Progressivo"_s, u"DataSca"_s, u"DataPag"_s, u"Importo"_s,
                        u"Giorni"_s, u"Interessi"_s});
    for (PartitaInteressi& p : partite_) {
        p.Interessi = CalcolaInteressi(p, tasso, daPagare, f.DataRiferimento);
        for (RigaInteressi& r : p.Interessi) {
            // One counter runs over all the groups, so the number is unique in the table. r is a
            // reference, so the grid shows the same number as the table.
            r.Progressivo = ++progressivo;
            ins.integer(r.CliFor).integer(r.Partita).integer(r.Progressivo);
            ins.value(r.DataSca).value(r.DataPag).amount(r.Importo).integer(r.Giorni).amount(r.Interessi);
            ins.endRow();
        }
    }
    ins.finish();
}

std::vector<GridBand> InteressiQuote::Bande() const {
    const auto importo = [](const Amount& a) { return QVariant::fromValue(a); };
    QVector<QVariantList> testa, dare, avere, interessi;
    for (const PartitaInteressi& p : partite_) {
        const Amount dovuti = p.Dovuti(), pagati = p.Pagati();
        // The values follow the order of the column names given to the "Intestazione" band below;
        // a change to one needs the same change to the other.
        testa.push_back({p.CliFor, p.Partita, p.Categoria, p.RagSoc, importo(dovuti), importo(pagati),
                         importo(dovuti - pagati)});
        for (const auto& [elenco, righe] : {std::pair{&p.Dare, &dare}, std::pair{&p.Avere, &avere}})
            for (const VoceScadenza& v : *elenco)
                righe->push_back(
                    {p.CliFor, p.Partita, v.Riga, v.Anno, v.NumReg, v.DataSca, importo(v.Importo), v.Segno});
        for (const RigaInteressi& r : p.Interessi)
            interessi.push_back({r.CliFor, r.Partita, r.Progressivo, r.DataSca, r.DataPag, importo(r.Importo),
                                 r.Giorni, importo(r.Interessi)});
    }
    const QStringList voci{u"CliFor"_s, u"Partita"_s, u"Riga"_s,    u"Anno"_s,
                           u"NumReg"_s, u"DataSca"_s, u"Importo"_s, u"Segno"_s};
    std::vector<GridBand> b{GridBand::inMemory(u"Intestazione"_s,
                                               {u"CliFor"_s, u"Partita"_s, u"Categoria"_s, u"Anagrafica"_s,
                                                u"Dovuti"_s, u"Pagati"_s, u"Pagare"_s},
                                               testa),
                            GridBand::inMemory(u"Dare"_s, voci, dare),
                            GridBand::inMemory(u"Avere"_s, voci, avere),
                            GridBand::inMemory(u"Interessi"_s,
                                               {u"CliFor"_s, u"Partita"_s, u"Progressivo"_s, u"DataSca"_s,
                                                u"DataPag"_s, u"Importo"_s, u"Giorni"_s, u"Interessi"_s},
                                               interessi)};
    // Band 0 is the parent. The link works because the parent and the three children all carry
    // these two columns under the same names.
    for (size_t i = 1; i < b.size(); ++i) {
        b[i].parent = 0;
        b[i].parentKeys = b[i].childKeys = {u"CliFor"_s, u"Partita"_s};
    }
    for (GridBand& x : b) x.allowAdd = x.allowDelete = x.allowUpdate = false;
    return b;
}

QString InteressiQuote::FormulaSelezione(const FiltriInteressi& f) {
    // A condition that is always true, so that every filter added below can begin with AND.
    QString s = u" 1 = 1 "_s;
    if (f.CliFor != 0)
        s += u" AND {PrimaNotaScad.CliFor}= "_s + QString::number(f.CliFor);
    else if (!f.Categoria.isEmpty())
        s += u" AND {CliFor.Categoria}= \""_s + QString(f.Categoria).replace(u'"', u"\"\""_s) + u'"';
    if (!f.Partita.trimmed().isEmpty())
        s += u" AND {PrimaNotaScad.Partita}= "_s + QString::number(f.Partita.trimmed().toInt());
    if (!f.Anno.trimmed().isEmpty())
        s += u" AND {PrimaNotaScad.Anno}= "_s + QString::number(f.Anno.trimmed().toInt());
    return s;
}

QString InteressiQuote::HeadInteresse(Amount tasso) {
    // The inner quotes belong to the result: the print receives a quoted text as the formula, not
    // bare words.
    return u"\"TASSO DI INTERESSE LEGALE:  "_s + tasso.format(2, false) + u"%\""_s;
}

LavoroStampa InteressiQuote::Lavoro(const FiltriInteressi& f, Amount tasso) {
    LavoroStampa l;
    l.layout = NomiLayout::QuoteInteressi;
    l.formule[u"HeadInteresse"_s] = HeadInteresse(tasso);
    // The same choices as FormulaSelezione, but with typed values, so the category needs no
    // doubling of quotes here.
    if (f.CliFor != 0)
        l.filtri.push_back({u"PrimaNotaScad.CliFor"_s, f.CliFor});
    else if (!f.Categoria.isEmpty())
        l.filtri.push_back({u"CliFor.Categoria"_s, f.Categoria});
    if (!f.Partita.trimmed().isEmpty())
        l.filtri.push_back({u"PrimaNotaScad.Partita"_s, f.Partita.trimmed().toInt()});
    if (!f.Anno.trimmed().isEmpty()) l.filtri.push_back({u"PrimaNotaScad.Anno"_s, f.Anno.trimmed().toInt()});
    return l;
}
