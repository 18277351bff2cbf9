/*
 * Turns one order row into its piece of the XML tree and gathers what is wrong with it on the way.
 * For a collection order, ScriviReversale first has Prepara work out payment kind, stamp duty and
 * link role, then appends the elements in document order through the sub-blocks. These share one
 * Flusso, which holds the tree, the message text, the stop flag and the caches. The Leggi
 * functions that take a section condition fill its maps beforehand with one read per section; when
 * they have not run, the same data is queried order by order. Findings do not throw: they add a
 * message line, and those that set fermo make the writer return early.
 */
#include "treasury/claOIBlocchi.h"

#include "charts/claPdcF.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/values/Cp1252.h"
#include "common/values/Dates.h"
#include "common/values/TagOI.h"
#include "common/values/Valori.h"
#include "parties/claCliFor.h"
#include "shell/Inizializza.h"

using namespace Qt::StringLiterals;

namespace oi {

namespace {

// Keeps Null apart from a stored 0, because the link and list columns are later tested for having
// a value, not for being non-zero.
std::optional<int> intero(const db::Query& q, int colonna) {
    if (q.value(colonna).isNull()) return std::nullopt;
    return int(q.integer(colonna));
}

// Null and empty text stay distinct: Prepara treats a Provvisorio that has a value, even a blank
// one, differently from a Null one.
std::optional<QString> testoONull(const db::Query& q, int colonna) {
    if (q.value(colonna).isNull()) return std::nullopt;
    return q.text(colonna);
}

}  // namespace

// The text fixes the positions Da reads: the eighteen common columns are 0 to 17, the three link
// columns 18 to 20. A new column must be added here and in Da together, and a common one shifts
// the link columns.
QString Ordine::Colonne(bool mandato) {
    return u"Anno, Serie, NumReg, DataReg, DataVal, Totale, TipPag, CliFor, CodBollo, CodSpese, Note, TagOI, "
           u"Descrizione, Provvisorio, AnnoD, SerieD, TipoD, Distinta"_s +
           (mandato ? u", AnnoR, SerieR, Reversale"_s : QString());
}

// The mandato flag must be the one given to Colonne for the query, since positions 18 to 20 exist
// only in the payment orders' select.
Ordine Ordine::Da(const db::Query& q, bool mandato) {
    // By position, in the order of Colonne: a long section reads every field of
    // every order without looking its column up by name.
    Ordine o;
    o.mandato = mandato;
    o.Anno = int(q.integer(0));
    o.Serie = int(q.integer(1));
    o.NumReg = int(q.integer(2));
    o.DataReg = Date::fromStored(q.value(3));
    if (const QVariant v = q.value(4); !v.isNull()) o.DataVal = Date::fromStored(v);
    o.Totale = q.amount(5);
    o.TipPag = int(q.integer(6));
    o.CliFor = int(q.integer(7));
    o.CodBollo = q.text(8);
    o.CodSpese = q.text(9);
    o.Note = q.text(10);
    o.TagOI = q.text(11);
    o.Descrizione = testoONull(q, 12);
    o.Provvisorio = testoONull(q, 13);
    o.AnnoD = intero(q, 14);
    o.SerieD = intero(q, 15);
    o.TipoD = intero(q, 16);
    o.Distinta = intero(q, 17);
    if (mandato) {
        o.AnnoR = intero(q, 18);
        o.SerieR = intero(q, 19);
        o.Reversale = intero(q, 20);
    }
    return o;
}

// Only collects the line; the scan goes on unless the caller also sets fermo, so one run can list
// many findings.
void Flusso::Trovato(const QString& riga) {
    messaggi += riga + u"\r\n"_s;
}

// The text child function escapes characters such as & and < in the value, so callers pass raw
// text; escaping it beforehand would show the escapes in the flow. The byte array has to be a
// named local because libxml reads it through a bare pointer during the call.
xmlNode* Testo(xmlNode* padre, const char* nome, const QString& testo) {
    const QByteArray b = testo.toUtf8();
    return xmlNewTextChild(padre, nullptr, BAD_CAST nome, BAD_CAST b.constData());
}

// The element goes after the children padre already has, so the order of the calls is the order of
// the elements in the document.
xmlNode* Nodo(xmlNode* padre, const char* nome) {
    return xmlNewChild(padre, nullptr, BAD_CAST nome, nullptr);
}

QString FormattaImporto(const Amount& importo) {
    return importo.toPlain(2);
}

// The kept range ends at "z" (122), so accented letters go too: "Città" becomes "Citt", since "à"
// is 224. CR and LF (13 and 10) are dropped without a space in their place, which joins the lines
// of a multi-line text.
QString PulisciTesto(const QString& testo) {
    QString out;
    out.reserve(testo.size());
    for (const QChar ch : testo) {
        const int codice = Cp1252::code(ch);
        if (codice < 32 || codice > 122) continue;
        out += ch;
    }
    return out;
}

// An empty result covers three cases: no such type, a type found twice, a blank flag. Prepara
// reports them alike as a missing payment kind.
QString LeggiFlagOI(db::Connection& c, int codice) {
    db::Query q = c.query(u"SELECT FlagOI FROM TabTipPag WHERE Codice = ?"_s, {codice});
    if (!q.next()) return {};
    // The flag is read before the second next(), which moves the query off this row.
    const QString flag = q.text(u"FlagOI"_s).trimmed();
    if (q.next()) return {};
    return flag;
}

QString DescrizioneOI(const QString& codice) {
    for (const TipoPagamentoOI& t : Globale::TipiPagamentoOI())
        if (t.Codice == codice) return t.Descrizione;
    return {};
}

// --- order state and link ------------------------------------------------------------

namespace {

QString numero(int n) {
    return QString::number(n);
}

// The ending of the presence check of the linked order; empty when it is in this list.
QString presenza(const Flusso& f, const Collegato& k) {
    // The cases run from general to specific. A flow of a single order cannot hold the linked one,
    // so there a link is reported whatever list the other order is in.
    if (f.tipoDoc != 0) return u" che non è presente nel flusso!"_s;
    // Tests for Null, not for zero. It must come before the comparison below, which dereferences
    // the four values.
    if (!k.AnnoD || !k.SerieD || !k.TipoD || !k.Distinta) return u" che non è presente nella Distinta!"_s;
    // All four parts must match: a linked order in list 12 is reported when the flow is for list
    // 13 of the same year, series and kind.
    if (*k.AnnoD != f.anno || *k.SerieD != f.serie || *k.TipoD != f.tipoD || *k.Distinta != f.numReg)
        return u" che è presente in un'altra Distinta!"_s;
    return {};
}

}  // namespace

namespace {

// Reads by column name because it serves two shapes of result: the aliased join of LeggiCollegati
// and the SELECT * of Collegati.
Collegato collegatoDa(const db::Query& q) {
    const auto n = [&q](const char* c) -> std::optional<int> {
        const QString k = QString::fromLatin1(c);
        if (q.isNull(k)) return std::nullopt;
        return q.toInt(k);
    };
    return {q.amount(u"Totale"_s), q.toInt(u"NumReg"_s), n("AnnoD"), n("SerieD"), n("TipoD"), n("Distinta")};
}

}  // namespace

// The slashes keep the parts apart: series 1 number 23 and series 12 number 3 give "2024/1/23" and
// "2024/12/3", which would be the same text without them.
QString ChiaveOrdine(int anno, int serie, int num) {
    return u"%1/%2/%3"_s.arg(anno).arg(serie).arg(num);
}

// The condition is appended to the statement as it stands, so it must bring its own WHERE and use
// the alias o. The inner join returns no row for an order without link; it is then missing from
// the map, which Collegati reads as an empty list.
void LeggiCollegati(Flusso& f, bool mandati, const QString& dove, const QVariantList& valori) {
    // The other side of every order of the section, with the key of the order it is tied to.
    const QString sql =
        mandati
            ? u"SELECT r.Totale AS Totale, r.NumReg AS NumReg, r.AnnoD AS AnnoD, r.SerieD AS SerieD, "
              u"r.TipoD AS TipoD, r.Distinta AS Distinta, o.Anno AS KA, o.Serie AS KS, o.NumReg AS KN "
              u"FROM Mandati o JOIN Reversali r ON r.Anno = o.AnnoR AND r.Serie = o.SerieR AND r.NumReg = "
              u"o.Reversale"_s
            : u"SELECT m.Totale AS Totale, m.NumReg AS NumReg, m.AnnoD AS AnnoD, m.SerieD AS SerieD, "
              u"m.TipoD AS TipoD, m.Distinta AS Distinta, o.Anno AS KA, o.Serie AS KS, o.NumReg AS KN "
              u"FROM Reversali o JOIN Mandati m ON m.AnnoR = o.Anno AND m.SerieR = o.Serie AND m.Reversale = "
              u"o.NumReg"_s;
    QHash<QString, QVector<Collegato>>& mappa = mandati ? f.collegatiM : f.collegatiR;
    mappa.clear();
    db::Query q = f.c->query(sql + dove, valori);
    // Rows are appended rather than replaced, so an order tied to several others keeps them all
    // and Prepara can report it.
    while (q.next())
        mappa[ChiaveOrdine(q.toInt(u"KA"_s), q.toInt(u"KS"_s), q.toInt(u"KN"_s))] << collegatoDa(q);
    (mandati ? f.collegatiMLetti : f.collegatiRLetti) = true;
}

// Once the section was read, the map is the sole source, and an order outside that section would
// seem unlinked. On the direct path a payment order must have its Reversale set, because it is
// dereferenced; Prepara checks this first.
QVector<Collegato> Collegati(Flusso& f, const Ordine& o) {
    if (o.mandato ? f.collegatiMLetti : f.collegatiRLetti)
        return (o.mandato ? f.collegatiM : f.collegatiR).value(ChiaveOrdine(o.Anno, o.Serie, o.NumReg));
    QVector<Collegato> out;
    // A missing AnnoR or SerieR is bound as Null, which equals nothing in SQL, so the order comes
    // out unlinked, as it does with the section's join.
    db::Query q =
        o.mandato ? f.c->query(u"SELECT * FROM Reversali WHERE Anno = ? AND Serie = ? AND NumReg = ?"_s,
                               {o.AnnoR ? QVariant(*o.AnnoR) : QVariant(),
                                o.SerieR ? QVariant(*o.SerieR) : QVariant(), *o.Reversale})
                  : f.c->query(u"SELECT * FROM Mandati WHERE AnnoR = ? AND SerieR = ? AND Reversale = ?"_s,
                               {o.Anno, o.Serie, o.NumReg});
    while (q.next()) out << collegatoDa(q);
    return out;
}

// The order of the steps matters: each later one may overwrite payment kind, stamp code and
// exemption reason set before, so step 5 wins over step 4. It also appends to the withholding
// register, so a second call for the same collection order would enter it twice. Payment kinds are
// cached even when empty, and a type without kind is looked up once but reported for each order
// that needs it.
StatoOrdine Prepara(Flusso& f, const Ordine& o) {
    StatoOrdine s;
    const QString sul = o.mandato ? u"sul Mandato "_s : u"sulla Reversale "_s;
    // 1. Stamp duty and notes.
    s.bollo = o.CodBollo;
    // The same Note column is the exemption reason under code 1 and a free note otherwise. The
    // free note survives the later steps: with code 2, a note and a provisional receipt, the order
    // ends as exempt for the receipt and still carries its note.
    if (s.bollo == u"1")
        s.causaleEsenzione = o.Note;
    else
        s.notaLibera = o.Note.trimmed();
    // 2. The link between a payment order and a collection order.
    if (o.mandato && !o.Reversale) {
        // no link
    } else {
        const QVector<Collegato> legati = Collegati(f, o);
        // With several links no role is chosen: ruolo stays Nessuno and collegato 0, so no
        // associated order is written.
        if (legati.size() > 1) {
            f.Trovato(o.mandato ? u"Il Mandato "_s + numero(o.NumReg) + u" è collegato a più Reversali!"_s
                                : u"La Reversale "_s + numero(o.NumReg) + u" è collegata a più Mandati!"_s);
        } else if (legati.size() == 1) {
            const Collegato& k = legati.front();
            s.collegato = k.NumReg;
            // The payment order at least the collection order: the collection order is its withholding.
            const bool ritenuta = o.mandato ? o.Totale >= k.Totale : k.Totale >= o.Totale;
            // Both sides make the same comparison, payment total >= collection total, so their
            // roles agree. Payment 1000 and collection 200: the payment order is Portante, the
            // collection order Compensante. Payment 200 and collection 1000: the reverse. Equal
            // totals count as a withholding.
            if (o.mandato) {
                s.ruolo = ritenuta ? StatoOrdine::Portante : StatoOrdine::Compensante;
            } else {
                s.ruolo = ritenuta ? StatoOrdine::Compensante : StatoOrdine::Portante;
                // Registered here, while the collection orders are prepared, so the register is
                // complete only after the last of them.
                if (ritenuta) f.registro.push_back({o.Totale, o.NumReg});
            }
            const QString fine = presenza(f, k);
            if (!fine.isEmpty())
                f.Trovato(o.mandato ? u"Il Mandato "_s + numero(o.NumReg) +
                                          u" è collegato alla Reversale "_s + numero(k.NumReg) + fine
                                    : u"La Reversale "_s + numero(o.NumReg) + u" è collegata al Mandato "_s +
                                          numero(k.NumReg) + fine);
        }
    }
    // 3. The payment kind.
    if (auto it = f.tipiPagamento.constFind(o.TipPag); it != f.tipiPagamento.constEnd())
        s.tipo = *it;
    else
        s.tipo = f.tipiPagamento[o.TipPag] = LeggiFlagOI(*f.c, o.TipPag);
    // 4. A compensating order.
    if (s.ruolo == StatoOrdine::Compensante) {
        // Replaces the kind read in step 3, so a compensating order whose payment type has no kind
        // gives no finding in step 5. The cache is untouched, since s.tipo is a copy.
        s.tipo = u"CO"_s;
        s.bollo = u"1"_s;
        s.causaleEsenzione =
            o.mandato ? u"RITENUTE ASSOCIATE A REVERSALI"_s : u"RITENUTE ASSOCIATE A MANDATI"_s;
    }
    // 5. Provisional receipts settled by the order.
    if (!s.tipo.isEmpty()) {
        // The second test asks only whether Provvisorio is not Null. The exemption replaces
        // whatever code and reason the earlier steps left.
        if (s.tipo == u"RE" || o.Provvisorio) {
            s.bollo = u"1"_s;
            s.causaleEsenzione = u"DOCUMENTO A REGOLARIZZAZIONE DI PROVVISORI/SOSPESI"_s;
        }
    } else {
        f.Trovato(u"Tipo di pagamento non inserito "_s + sul + numero(o.NumReg) + u'!');
    }
    return s;
}

namespace {

// The budget data of the rows of the orders the condition (on the orders' table,
// aliased o) selects: how many rows of each order lack their commitment or
// assessment, and each order's rows summed by chapter, in chapter order.
void leggiBilancio(Flusso& f, bool m, const QString& dove, const QVariantList& valori,
                   QHash<QString, int>& senzaLegame, QHash<QString, QVector<Flusso::Capitolo>>& capitoli) {
    // One statement text serves both sides; the names put into it are these fixed literals, while
    // the values of the condition stay bound parameters.
    const QString testaOrdine = m ? u"Mandati"_s : u"Reversali"_s;
    const QString righe = m ? u"MandatiRighe"_s : u"ReversaliRighe"_s;
    const QString doc = m ? u"Impegno"_s : u"Accertamento"_s;
    const QString testa = m ? u"Impegni"_s : u"Accertamenti"_s;
    const QString righeDoc = m ? u"ImpegniRighe"_s : u"AccertamentiRighe"_s;
    const QString sfx = m ? u"I"_s : u"A"_s;
    const QString unione = u" x JOIN "_s + testaOrdine +
                           u" o ON o.Anno = x.Anno AND o.Serie = x.Serie AND o.NumReg = x.NumReg"_s;
    {
        // The Null test is joined with AND, so the condition passed in must already start with
        // WHERE. Orders whose rows are all linked get no entry and count as 0.
        db::Query q = f.c->query(
            u"SELECT x.Anno AS KA, x.Serie AS KS, x.NumReg AS KN, COUNT(*) AS N FROM "_s + righe + unione +
                dove + u" AND x."_s + doc + u" IS NULL GROUP BY x.Anno, x.Serie, x.NumReg"_s,
            valori);
        while (q.next())
            senzaLegame.insert(ChiaveOrdine(q.toInt(u"KA"_s), q.toInt(u"KS"_s), q.toInt(u"KN"_s)),
                               q.toInt(u"N"_s));
    }
    // The left joins keep rows whose commitment or assessment line is not found; their Tipo is
    // Null, which Bilancio reports. Rows of 100 and 50 on one chapter become a single amount of
    // 150, but FlResiduo is part of the grouping, so residual and current amounts of a chapter
    // stay separate. The earliest registration date stands for the group.
    db::Query q = f.c->query(
        u"SELECT x.Anno AS KA, x.Serie AS KS, x.NumReg AS KN, d.Tipo AS Tipo, d.Titolo AS Titolo, "
        u"d.Categoria AS Categoria, d.Capitolo AS Capitolo, d.Voce AS Voce, t.FlResiduo AS FlResiduo, "
        u"MIN(t.DataReg) AS DataRif, SUM(x.Importo) AS ImportoCapitolo FROM "_s +
            righe + unione + u" LEFT JOIN "_s + righeDoc + u" d ON d.Progressivo = x.Progressivo"_s + sfx +
            u" AND d.NumReg = x."_s + doc + u" AND d.Anno = x.Anno"_s + sfx + u" LEFT JOIN "_s + testa +
            u" t ON t.NumReg = d.NumReg AND t.Anno = d.Anno"_s + dove +
            u" GROUP BY x.Anno, x.Serie, x.NumReg, d.Tipo, d.Titolo, d.Categoria, d.Capitolo, d.Voce, "
            u"t.FlResiduo "
            u"ORDER BY x.Anno, x.Serie, x.NumReg, d.Tipo, d.Titolo, d.Categoria, d.Capitolo, d.Voce"_s,
        valori);
    while (q.next())
        capitoli[ChiaveOrdine(q.toInt(u"KA"_s), q.toInt(u"KS"_s), q.toInt(u"KN"_s))].push_back(
            {q.text(u"Tipo"_s).trimmed(), q.toInt(u"Titolo"_s), q.toInt(u"Categoria"_s),
             q.toInt(u"Capitolo"_s), q.toInt(u"Voce"_s), q.flag(u"FlResiduo"_s), q.date(u"DataRif"_s),
             q.amount(u"ImportoCapitolo"_s)});
}

}  // namespace

// The reset also clears letti, which is set again only after both reads, so Bilancio does not take
// half-filled maps for the section's data.
void LeggiBilancio(Flusso& f, bool mandati, const QString& dove, const QVariantList& valori) {
    if (f.tesoreria.isEmpty()) return;
    Flusso::Bilanci& b = mandati ? f.bilancioM : f.bilancioR;
    b = {};
    leggiBilancio(f, mandati, dove, valori, b.senzaLegame, b.capitoli);
    b.letti = true;
}

// Returns nothing: a stop is signalled through f.fermo, which the caller must test before it
// writes further elements. Without a treasury code the order has no budget elements at all.
void Bilancio(Flusso& f, const Ordine& o, xmlNode* padre) {
    if (f.tesoreria.isEmpty()) return;
    const bool m = o.mandato;
    const QString chi = m ? u"Il Mandato "_s : u"La Reversale "_s;
    const QString ko = ChiaveOrdine(o.Anno, o.Serie, o.NumReg);
    // The order's budget data: those of its section, else its own.
    Flusso::Bilanci proprio;
    const Flusso::Bilanci* b = m ? &f.bilancioM : &f.bilancioR;
    // The pointer moves to the local data when the section was not read, leaving the shared maps
    // unchanged for the other orders.
    if (!b->letti) {
        leggiBilancio(f, m, u" WHERE o.Anno = ? AND o.Serie = ? AND o.NumReg = ?"_s,
                      {o.Anno, o.Serie, o.NumReg}, proprio.senzaLegame, proprio.capitoli);
        b = &proprio;
    }
    // 1. Rows without budget link end the scan.
    if (b->senzaLegame.value(ko) > 0) {
        f.Trovato(chi + numero(o.NumReg) +
                  (m ? u" contiene dettagli non collegati ad impegni!"_s
                     : u" contiene dettagli non collegati ad accertamenti!"_s) +
                  u" Questa pratica non è corretta per la gestione del cassiere tesoriere."_s);
        f.fermo = true;
        return;
    }
    // 2. The chapters of the rows.
    const QVector<Flusso::Capitolo> capitoli = b->capitoli.value(ko);
    for (const Flusso::Capitolo& k : capitoli) {
        // 3. A chapter without side ends the scan.
        const QString& tipo = k.tipo;
        // Comes from a row whose commitment or assessment line was not matched by the join.
        // Elements of earlier chapters are already in the tree when the scan stops here.
        if (tipo.isEmpty()) {
            f.Trovato(chi + numero(o.NumReg) +
                      u" non contiene un capitolo valido! Questa pratica non è corretta per la gestione del "
                      u"cassiere tesoriere."_s);
            f.fermo = true;
            return;
        }
        // 4. The chapter's account.
        const QString conto =
            u"%1.%2.%3.%4.%5"_s.arg(tipo).arg(k.titolo).arg(k.categoria).arg(k.capitolo).arg(k.voce);
        // The outcome is cached with the account, so a missing account is searched once yet
        // reported for every order that uses it.
        auto letto = f.conti.constFind(conto);
        if (letto == f.conti.constEnd()) {
            claPdcF c;
            const claPdcF::EsitoCerca e = c.Cerca(tipo, k.titolo, k.categoria, k.capitolo, k.voce, f.c);
            letto = f.conti.insert(conto, {c, e == claPdcF::EsitoCerca::Trovato});
        }
        const claPdcF& pdc = letto->first;
        if (!letto->second)
            f.Trovato(u"Conto finanziario non trovato "_s + (m ? u"sul Mandato "_s : u"sulla Reversale "_s) +
                      numero(o.NumReg) + u'!');
        // 5. The treasurer's coding.
        QString codifica, articolo;
        if (f.tesoreria == u"COD_TC_C") {
            // Pads on the left to seven characters: title 1 and category 3 give "0000013", title 2
            // and category 10 give "0000210".
            codifica = (u"00000"_s + QString::number(pdc.Titolo) + QString::number(pdc.Categoria)).right(7);
            articolo = QString::number(pdc.Capitolo);
        } else {
            // The scan continues with an empty coding and no article, so the order's other
            // findings are still gathered.
            f.Trovato(u"Attenzione, manca la definizione della codifica del bilancio per la tesoreria "_s +
                      f.tesoreria + u'!');
        }
        // 6. The element.
        const bool residuo = k.residuo;
        // This b hides the budget data pointer of the same name until the end of the loop body;
        // the chapters were copied out before the loop.
        xmlNode* b = Nodo(padre, "bilancio");
        Testo(b, "codifica_bilancio", codifica);
        Testo(b, "descrizione_codifica", pdc.Descrizione);
        Testo(b, "gestione", residuo ? u"RESIDUO"_s : u"COMPETENZA"_s);
        // The year is that of the group's earliest registration date, so it does not depend on
        // which row comes first.
        if (residuo) Testo(b, "anno_residuo", QString::number(k.dataRif.year()));
        if (!articolo.isEmpty()) Testo(b, "numero_articolo", articolo);
        Testo(b, "importo_bilancio", FormattaImporto(k.importo));
    }
}

// The column holds either a bare receipt number or lines of "number|amount" parted by CR LF; one
// bar anywhere selects the second form.
void Sospesi(Flusso& f, const Ordine& o, xmlNode* padre) {
    if (!o.Provvisorio || o.Provvisorio->trimmed().isEmpty()) return;
    const QString& p = *o.Provvisorio;
    const QString manca = u"Importo del provvisorio non inserito "_s +
                          (o.mandato ? u"sul Mandato "_s : u"sulla Reversale "_s) + numero(o.NumReg) + u'!';
    // With no amount given, the receipt is taken to cover the whole order, so the order's total is
    // written.
    if (!p.contains(u'|')) {
        xmlNode* s = Nodo(padre, "sospeso");
        Testo(s, "numero_provvisorio", p);
        Testo(s, "importo_provvisorio", FormattaImporto(o.Totale));
        return;
    }
    // Limits the missing-amount finding to one per order, however many lines lack it.
    bool segnalato = false;
    for (const QString& riga : p.split(u"\r\n"_s)) {
        if (!riga.contains(u'|')) {
            // A receipt written without its amount would be lost from the flow.
            if (!riga.trimmed().isEmpty() && !segnalato) {
                f.Trovato(manca);
                segnalato = true;
            }
            continue;
        }
        const QStringList parti = riga.split(u'|');
        const Amount importo = Globale::ImportoDaTesto(parti.value(1));
        // An amount that reads as zero is reported, but its element is written all the same; a
        // line without a bar gets none.
        if (importo.isZero() && !segnalato) {
            f.Trovato(manca);
            segnalato = true;
        }
        xmlNode* s = Nodo(padre, "sospeso");
        Testo(s, "numero_provvisorio", parti.value(0));
        Testo(s, "importo_provvisorio", FormattaImporto(importo));
    }
}

// Works from the prepared code in s, not from o.CodBollo, because Prepara may have made the order
// exempt.
void Bollo(Flusso& f, const Ordine& o, const StatoOrdine& s, xmlNode* padre) {
    const QString sul = o.mandato ? u"sul Mandato "_s : u"sulla Reversale "_s;
    xmlNode* b = Nodo(padre, "bollo");
    QString assoggettamento;
    if (s.bollo == u"1") {
        assoggettamento = u"ESENTE BOLLO"_s;
        if (s.causaleEsenzione.isEmpty())
            f.Trovato(u"Causale di esenzione bollo non inserita "_s + sul + numero(o.NumReg) + u'!');
    } else if (s.bollo == u"2") {
        assoggettamento = u"ASSOGGETTATO BOLLO A CARICO ENTE"_s;
    } else if (s.bollo == u"3") {
        assoggettamento = o.mandato ? u"ASSOGGETTATO BOLLO A CARICO BENEFICIARIO"_s
                                    : u"ASSOGGETTATO BOLLO A CARICO VERSANTE"_s;
    } else {
        // Any other code, empty included, is reported and leaves the element empty.
        f.Trovato(u"Bollo non inserito "_s + sul + numero(o.NumReg) + u'!');
    }
    Testo(b, "assoggettamento_bollo", assoggettamento);
    // Prepara sets a reason only together with code 1, so this element appears for exempt orders
    // alone.
    if (!s.causaleEsenzione.isEmpty()) Testo(b, "causale_esenzione_bollo", s.causaleEsenzione);
}

// Written only when the flow has a conto_evidenza. Without conDestinazione the word is fixed; with
// it the flow's own value is used, and an empty one omits the element.
void Destinazione(const Flusso& f, xmlNode* padre) {
    if (f.evidenza.isEmpty()) return;
    if (!f.conDestinazione)
        Testo(padre, "destinazione", u"VINCOLATA"_s);
    else if (!f.destinazione.isEmpty())
        Testo(padre, "destinazione", f.destinazione);
}

// Looks at the prepared kind, so a compensating order, turned into "CO", needs no account number.
// The value is cleaned before the test: one made only of dropped characters counts as missing.
void NumeroCCP(Flusso& f, const Ordine& o, const StatoOrdine& s, xmlNode* padre) {
    if (s.tipo != u"PP") return;
    const QString ccp = PulisciTesto(Globale::LeggiTagOI(o.TagOI, u"CCP"_s));
    if (ccp.isEmpty())
        f.Trovato(u"Numero di conto corrente postale non inserito "_s +
                  (o.mandato ? u"sul Mandato "_s : u"sulla Reversale "_s) + numero(o.NumReg) + u'!');
    Testo(padre, "numero_ccp", ccp);
}

// Child names are built from the suffix: "anagrafica" with "versante" gives "anagrafica_versante".
// The name is written even when empty, the optional fields only if text is left after cleaning.
void Parte(Flusso& f, xmlNode* padre, const DatiParte& p, const claCliFor& cf,
           const std::function<void()>& dopoStato) {
    const QByteArray sfx = p.suffisso.toLatin1();
    xmlNode* n = Nodo(padre, sfx.constData());
    const auto figlio = [&](const char* nome, const QString& v) {
        const QByteArray tag = QByteArray(nome) + '_' + sfx;
        Testo(n, tag.constData(), v);
    };
    figlio("anagrafica", PulisciTesto(cf.RagSoc));
    const auto seNonVuoto = [&](const char* nome, const QString& v) {
        const QString t = PulisciTesto(v);
        if (!t.isEmpty()) figlio(nome, t);
    };
    seNonVuoto("indirizzo", cf.Indirizzo);
    seNonVuoto("cap", cf.Cap);
    seNonVuoto("localita", cf.Localita);
    seNonVuoto("provincia", cf.Provincia);
    // Country cases: a stored IdPaese is used as it is; without one, province "EE" is reported and
    // the element stays empty, while another province, or none when statoSempre is set, gives
    // "IT".
    if (p.statoSempre || !cf.Provincia.isEmpty()) {
        QString stato = cf.IdPaese;
        if (stato.isEmpty()) {
            if (cf.Provincia != u"EE")
                stato = u"IT"_s;
            else
                f.Trovato(p.mancaNazione);
        }
        figlio("stato", stato);
    }
    // The test is needed because calling an empty std::function throws, and ScriviReversale passes
    // none.
    if (dopoStato) dopoStato();
    if (p.conPiva) seNonVuoto("partita_iva", cf.Piva);
    if (p.codiceFiscale) seNonVuoto("codice_fiscale", cf.CodFisc);
}

// Parties not found are cached as well, so an order list repeating the same code searches once. A
// failed read throws before anything is stored, so it is never remembered as a missing party.
claCliFor::EsitoCerca CercaParte(Flusso& f, int codice, claCliFor& cf) {
    if (auto it = f.parti.constFind(codice); it != f.parti.constEnd()) {
        cf = it->first;
        return it->second ? claCliFor::EsitoCerca::Trovato : claCliFor::EsitoCerca::NonTrovato;
    }
    const claCliFor::EsitoCerca e = cf.Cerca(codice, f.c);
    if (e == claCliFor::EsitoCerca::Errore)
        throw InfrastructureError(u"Lettura dell'anagrafica "_s + QString::number(codice) +
                                  u" non riuscita"_s);
    f.parti.insert(codice, {cf, e == claCliFor::EsitoCerca::Trovato});
    return e;
}

// --- the collection order ----------------------------------------------------------------

void ScriviReversale(Flusso& f, const Ordine& o) {
    const QString n = numero(o.NumReg);
    // Must come first: the blocks below use the prepared kind, stamp data and role, and the call
    // fills the withholding register.
    const StatoOrdine s = Prepara(f, o);
    xmlNode* r = Nodo(f.radice, "reversale");
    Testo(r, "tipo_operazione", f.parola);
    Testo(r, "numero_reversale", n);
    Testo(r, "data_reversale", o.DataReg.toString(u"yyyy-MM-dd"_s));
    Testo(r, "importo_reversale", FormattaImporto(o.Totale));
    if (!f.evidenza.isEmpty()) Testo(r, "conto_evidenza", f.evidenza);
    Bilancio(f, o, r);
    // Leaves the reversale element incomplete in the tree; fermo tells the caller that the scan
    // has ended.
    if (f.fermo) return;
    xmlNode* inf = Nodo(r, "informazioni_versante");
    Testo(inf, "progressivo_versante", u"1"_s);
    Testo(inf, "importo_versante", FormattaImporto(o.Totale));
    Testo(inf, "tipo_riscossione", DescrizioneOI(s.tipo));
    NumeroCCP(f, o, s, inf);
    Destinazione(f, inf);
    Bollo(f, o, s, inf);
    claCliFor cf;
    // A missing party does not stop the order: the block is still written from what the search
    // left in cf, so later findings are reported too.
    if (CercaParte(f, o.CliFor, cf) != claCliFor::EsitoCerca::Trovato)
        f.Trovato(u"Anagrafica non inserita sulla Reversale "_s + n + u'!');
    Parte(f, inf,
          {u"versante"_s, true, false, true,
           u"Manca il codice della nazione sull'anagrafica del versante per la Reversale "_s + n + u'!'},
          cf, {});
    const QString descrizione = o.Descrizione.value_or(QString());
    if (descrizione.trimmed().isEmpty()) f.Trovato(u"Descrizione non inserita sulla Reversale "_s + n + u'!');
    Testo(inf, "causale", PulisciTesto(descrizione));
    Sospesi(f, o, inf);
    // Only a collection order larger than its payment order names it: collection 1000 against
    // payment 200 writes mandato_associato, collection 200 against payment 1000 does not.
    if (s.ruolo == StatoOrdine::Portante) {
        xmlNode* m = Nodo(inf, "mandato_associato");
        Testo(m, "numero_mandato", numero(s.collegato));
        Testo(m, "progressivo_beneficiario", u"1"_s);
    }
    // The wrapper element is created only when the tag has a value, so no empty
    // informazioni_aggiuntive is left behind.
    const QString ddx = Globale::LeggiTagOI(o.TagOI, u"DDX"_s);
    if (!ddx.isEmpty()) Testo(Nodo(inf, "informazioni_aggiuntive"), "riferimento_documento_esterno", ddx);
    if (!s.notaLibera.isEmpty()) Testo(Nodo(inf, "dati_a_disposizione_ente_versante"), "note", s.notaLibera);
}

}  // namespace oi
