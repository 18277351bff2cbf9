/*
 * Fills the work table TmpElencoPagamenti with the year's payments, then exports it or hands it to
 * a print job. Payments are read one at a time and merged in memory into lines, found again
 * through two maps: one by order and party, one by day and category. Only when reading ends are
 * the lines sorted, numbered and written. Warnings gather in a string owned by the caller, which
 * shows it once the export is done or before the print job is returned. A run that stops gives
 * false, and the caller refuses the report.
 */
#include "reports_general/StampaElencoPagamenti.h"

#include "body/claEnte.h"
#include "charts/claPdcF.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/excel/Esportazione.h"
#include "common/report/NomiLayout.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEtichettato.h"
#include "parties/claCliFor.h"
#include "reports_financial/ComposizioneStampa.h"
#include "reports_general/DocumentiPagati.h"
#include "shell/claAbilitazioni.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

using namespace Qt::StringLiterals;

namespace StampeGenerali {

namespace {

// The split-payment VAT accounts: the setting's own and the one of its note's
// tag "ContoIvaSP2", as a condition on the assessment row A with its values.
bool contiSplitPayment(QString& condizione, QVariantList& valori) {
    // The condition must arrive empty, since its emptiness decides whether an OR is put in front.
    // Only the setting's own account is required: if it does not decode the result is false,
    // whereas a second account that is absent or does not decode is simply left out.
    claAbilitazioni& a = Globale::Abilitazioni();
    const QString codice = a.SplitPayment();
    claPdcF conto;
    if (conto.Decodifica(codice) != claPdcF::EsitoDecodifica::Valido) return false;
    const auto aggiungi = [&](const claPdcF& k) {
        condizione +=
            (condizione.isEmpty() ? u""_s : u" OR "_s) +
            u"(A.Tipo = ? AND A.Titolo = ? AND A.Categoria = ? AND A.Capitolo = ? AND A.Voce = ?)"_s;
        // Five values for the five placeholders just added, in the same order; two accounts
        // therefore give ten of each.
        valori << k.Tipo << k.Titolo << k.Categoria << k.Capitolo << k.Voce;
    };
    aggiungi(conto);
    QString secondo;
    claPdcF altro;
    if (Condivisa::LeggiTag(a.Note, u"ContoIvaSP2"_s, secondo) &&
        altro.Decodifica(secondo) == claPdcF::EsitoDecodifica::Valido)
        aggiungi(altro);
    // The outer brackets keep the OR between two accounts inside the AND chain of the query that
    // receives this text. Without them the second account would match rows of any order.
    condizione = u'(' + condizione + u')';
    return true;
}

// One row of the list while it is being built. The number, series, party and date come from the
// payment that opens it; amounts and text lists grow with each later payment, and natura is
// overwritten by each one.
struct Linea {
    int anno = 0, numReg = 0, serie = 0;
    QDate dataPag;
    qint64 cliFor = 0;
    QString catCF, beneficiario;
    Amount importo, ivaSP;
    QStringList categorie, capitoli;
    QString natura;
    std::set<std::tuple<QString, int, int, int>> ordini;  // the orders whose VAT is in ivaSP
};

// Keeps the order of arrival and the first spelling met, since case is ignored in the comparison.
void aggiungiUnaVolta(QStringList& elenco, const QString& testo) {
    for (const QString& t : elenco)
        if (t.compare(testo, Qt::CaseInsensitive) == 0) return;
    elenco << testo;
}

// Each entry ends with a line break, the last one included; an empty list gives an empty text.
QString elenco(const QStringList& l) {
    QString s;
    for (const QString& t : l) s += t + u"\r\n"_s;
    return s;
}

}  // namespace

// The account check and the questions to the user come before the work table is created, so a
// refusal for a missing split-payment account leaves that table untouched.
bool ElaboraElencoPagamenti(db::Connection& c, const OpzioniStampa& o, QString& avvisi) {
    const bool nettoSP = o.spunta(u"chkCalcolaNettoIvaSP"_s);
    QString condizioneSP;
    QVariantList valoriSP;
    if (nettoSP && !contiSplitPayment(condizioneSP, valoriSP)) {
        Seams::prompt().error(u"Attenzione, conto IVA split payment non definito in anagrafica ente!"_s);
        return false;
    }
    // The categories to group, with the names the list shows them by.
    std::map<QString, QString> raggruppate;
    for (const QVariant& k : o.scelta(u"lstCatCF"_s).toList()) {
        // Each item holds the character code of a category, so 65 becomes "A". Item 0 stands for
        // the parties without a category and is stored under the empty key, which an empty
        // category finds later.
        if (k.toInt() == 0) {
            raggruppate[QString()] = u"Altri (senza categoria)"_s;
            continue;
        }
        const QString codice(QChar(k.toInt()));
        db::Query q = c.query(u"SELECT Descrizione FROM TabCategorieCF WHERE Codice = ?"_s, {codice});
        // A category missing from the table is shown by its code.
        raggruppate[codice] = q.next() ? q.text(0) : codice;
    }
    // Stays without a value when nothing is grouped or the user answers no; grouped lines then
    // take their nature from the payments.
    std::optional<QString> generica;
    if (!raggruppate.empty() &&
        Seams::prompt().yes(
            u"Vuoi inserire una descrizione generica per i pagamenti raggruppati per categoria anagrafica?"_s))
        generica = Seams::prompt().input(u"Inserisci la descrizione generica"_s);
    try {
        db::creaTabellaLavoro(c, u"TmpElencoPagamenti"_s);
        FiltriPagamenti f;
        f.parolaOrdine = u"NOELENCOPAGAMENTI"_s;
        f.cliFor = o.scelta(u"ucoCliForFin"_s).toLongLong();
        f.dal = o.data(u"ucoDataFinDal"_s);
        f.al = o.data(u"ucoDataFinAl"_s);
        const bool escludiPdG = o.spunta(u"chkEscludiPdG"_s);
        std::vector<Linea> linee;
        // Both maps hold positions in linee, not pointers, because the vector may move its
        // elements as it grows.
        std::map<std::tuple<int, int, int, qint64>, size_t> perOrdine;
        std::map<std::tuple<int, QDate, QString>, size_t> perGiorno;
        struct Parte {
            QString ragSoc, categoria, note;
        };
        // Each party is looked up once. An entry without a value records a failed search, which
        // stops the run.
        std::map<qint64, std::optional<Parte>> parti;
        std::map<std::tuple<QString, int, int, int>, Amount> ivaOrdini;
        // The descriptions of the accounts, each read once.
        std::map<std::tuple<QString, int, int, int>, claPdcF> conti;
        // Zeros in the lower levels ask for the heading above: title only, or title and category.
        // The returned reference stays good while other accounts are added, because a std::map
        // does not move its elements; the heading built below relies on this.
        const auto conto = [&](const QString& tipo, int titolo, int categoria,
                               int capitolo) -> const claPdcF& {
            auto [i, nuovo] = conti.try_emplace({tipo, titolo, categoria, capitolo});
            if (nuovo) (void)i->second.Cerca(tipo, titolo, categoria, capitolo, 0);
            return i->second;
        };
        // Called once per run, either at the normal end or by a stop. With completa false the
        // lines gathered so far are written with progressive 0, gross of VAT and without warnings.
        const auto fine = [&](bool completa) {
            // The lines in print order, numbered; the VAT taken off.
            std::vector<const Linea*> ordinate;
            // Pointers into linee are usable here because no line is added after this point.
            for (const Linea& l : linee) ordinate.push_back(&l);
            // Order is year, day, category, party, number, series. Lines equal on all six keep the
            // order in which they were opened.
            std::stable_sort(ordinate.begin(), ordinate.end(), [](const Linea* a, const Linea* b) {
                return std::tie(a->anno, a->dataPag, a->catCF, a->cliFor, a->numReg, a->serie) <
                       std::tie(b->anno, b->dataPag, b->catCF, b->cliFor, b->numReg, b->serie);
            });
            db::BulkInsert b(c, u"TmpElencoPagamenti"_s,
                             {u"Anno"_s, u"NumReg"_s, u"Serie"_s, u"Progressivo"_s, u"DataPag"_s, u"CliFor"_s,
                              u"CatCF"_s, u"Beneficiario"_s, u"Importo"_s, u"IvaSP"_s, u"Categoria"_s,
                              u"Capitolo"_s, u"NaturaDellaSpesa"_s});
            int progressivo = 0;
            for (const Linea* l : ordinate) {
                Amount importo = l->importo;
                if (completa && nettoSP) {
                    // The comparison follows the sign, so credits are covered too: VAT 120 on 100
                    // warns, and so does −120 on −100. The warning does not hold the line back;
                    // the first case is written as −20.
                    if ((l->ivaSP.sign() > 0 && l->ivaSP > l->importo) ||
                        (l->ivaSP.sign() < 0 && l->ivaSP < l->importo))
                        avvisi +=
                            u"Attenzione: importo IVA SP maggiore dell'importo da pagare sul documento Numero "_s +
                            QString::number(l->numReg) + u" Serie "_s + QString::number(l->serie) + u"\r\n"_s;
                    importo = importo - l->ivaSP;
                }
                b.integer(l->anno).integer(l->numReg).integer(l->serie).integer(completa ? ++progressivo : 0);
                b.value(l->dataPag).integer(l->cliFor).text(l->catCF).text(l->beneficiario.left(255));
                b.amount(importo).amount(l->ivaSP).text(elenco(l->categorie)).text(elenco(l->capitoli));
                b.text(l->natura.left(255));
                b.endRow();
            }
            b.finish();
        };
        // A stop on missing data keeps the partial lines in the table, unlike an exception, which
        // drops the table. The lines are written before the message appears.
        const auto ferma = [&](const QString& messaggio) {
            fine(false);
            Seams::prompt().error(messaggio);
            return false;
        };
        for (const PagamentoOrdine& p : LeggiPagamenti(c, o.Anno, f)) {
            auto [pi, nuova] = parti.try_emplace(p.cliFor);
            if (nuova) {
                claCliFor cf;
                if (cf.Cerca(int(p.cliFor)) == claCliFor::EsitoCerca::Trovato)
                    pi->second = Parte{cf.RagSoc, cf.Categoria, cf.Note};
            }
            if (!pi->second) return ferma(u"Anagrafica non trovata!"_s);
            const Parte& parte = *pi->second;
            // A party can be kept out of the list by this word anywhere in its note, in any case.
            // The test comes before the queries on the order.
            if (parte.note.contains(u"NoElencoPagamenti"_s, Qt::CaseInsensitive)) continue;
            // The order's split-payment VAT: its rows on the VAT accounts, or those
            // of its linked collection order; a collection order itself has none.
            const std::tuple<QString, int, int, int> ordine{p.tipo, p.anno, p.serie, p.numReg};
            Amount iva;
            if (nettoSP && p.tipo == u"Mandato") {
                // An order can come back with several payments, so its VAT total is read once and
                // kept.
                auto [vi, nuovo] = ivaOrdini.try_emplace(ordine);
                if (nuovo) {
                    const bool collegata = p.reversale != 0;
                    const QString righe = collegata ? u"ReversaliRighe"_s : u"MandatiRighe"_s;
                    // The values must follow the placeholders: first the year, series and number
                    // of the order or of its linked collection order, then the account values that
                    // belong to condizioneSP.
                    vi->second = c.scalarAmount(
                        u"SELECT "_s + c.dialect().sumExact(u"R.Importo"_s) + u" FROM "_s + righe +
                            u" R INNER JOIN AccertamentiRighe A ON (A.Anno = R.AnnoA AND A.NumReg = "
                            u"R.Accertamento AND "
                            u"A.Progressivo = R.ProgressivoA) WHERE R.Anno = ? AND R.Serie = ? AND R.NumReg = ? AND "_s +
                            condizioneSP,
                        QVariantList{collegata ? p.annoR : p.anno, collegata ? p.serieR : p.serie,
                                     collegata ? p.reversale : p.numReg} +
                            valoriSP);
                }
                iva = vi->second;
            }
            db::Query r = c.query(
                u"SELECT Tipo, Titolo, Categoria, Capitolo FROM ImpegniRighe WHERE Anno = ? AND NumReg = ? "
                u"AND "
                u"Progressivo = ?"_s,
                {p.annoI, p.impegno, p.progressivoI});
            if (!r.next()) return ferma(u"Impegno non trovato!"_s);
            const QString tipo = r.text(u"Tipo"_s);
            const int titolo = r.toInt(u"Titolo"_s), categoria = r.toInt(u"Categoria"_s),
                      capitolo = r.toInt(u"Capitolo"_s);
            // The exclusion looks at the nature of the title, not of the single chapter. A payment
            // skipped here has not yet opened a line, so it leaves no trace in the list.
            if (escludiPdG && conto(tipo, titolo, 0, 0).Natura == u"D") continue;
            const QString intestazione = conto(tipo, titolo, 0, 0).Descrizione.trimmed() + u" - "_s +
                                         conto(tipo, titolo, categoria, 0).Descrizione.trimmed();
            const QString descrizioneCapitolo =
                conto(tipo, titolo, categoria, capitolo).Descrizione.trimmed();
            // Grouped: a chosen category (the parties without one under "Altri").
            const QString catCF = parte.categoria.left(1);
            // The lookup uses the category as stored; only its first character goes into the line
            // and the grouping key. With nothing chosen for grouping the map is empty and each
            // payment takes the branch by order.
            const auto gruppo = raggruppate.find(parte.categoria);
            const bool raggruppata = gruppo != raggruppate.end();
            size_t* indice = nullptr;
            bool nuovaLinea = false;
            if (raggruppata) {
                // The size of linee is the position a new line will get; for a key already known
                // it is ignored. The new line must therefore be appended before another key is
                // added. Three parties of category A paid on one day share one line.
                auto [gi, n] = perGiorno.try_emplace({p.anno, p.dataPag, catCF}, linee.size());
                indice = &gi->second;
                nuovaLinea = n;
            } else {
                // The party is part of the key, so an order paying two parties gives two lines.
                auto [oi, n] = perOrdine.try_emplace({p.anno, p.numReg, p.serie, p.cliFor}, linee.size());
                indice = &oi->second;
                nuovaLinea = n;
            }
            if (nuovaLinea) {
                Linea l;
                l.anno = p.anno;
                l.numReg = p.numReg;
                l.serie = p.serie;
                l.cliFor = p.cliFor;
                l.dataPag = p.dataPag;
                l.catCF = catCF;
                l.beneficiario = raggruppata ? gruppo->second : parte.ragSoc;
                linee.push_back(std::move(l));
            }
            Linea& l = linee[*indice];
            // Each order merged into the line brings its VAT once.
            if (l.ordini.insert(ordine).second) l.ivaSP += iva;
            // Unlike the VAT, the amount is added for each payment: 50 and 72 from one order with
            // VAT 22 give 122 and 22, hence 100 net.
            l.importo += p.importo;
            aggiungiUnaVolta(l.categorie, intestazione);
            aggiungiUnaVolta(l.capitoli, descrizioneCapitolo);
            // Without a generic text the last payment merged into the line decides its nature.
            l.natura = raggruppata && generica ? *generica : p.descrizione;
        }
        fine(true);
        return true;
    } catch (const std::exception& e) {
        // Dropping the table can fail in turn, for instance when its creation was what failed.
        // That second error is swallowed so that the user sees the first one.
        try {
            db::eliminaTabellaTemporanea(c, u"TmpElencoPagamenti"_s);
        } catch (const std::exception&) {
        }
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
}

EsitoCostruttore StampaElencoPagamenti(const OpzioniStampa& o, ModoCostruttore modo) {
    QString avvisi;
    if (!ElaboraElencoPagamenti(*Globale::Run().cnAzienda, o, avvisi)) return EsitoCostruttore::Rifiutato();
    // Opens no window when there is nothing to report.
    const auto mostraAvvisi = [&avvisi] {
        if (!avvisi.isEmpty()) FinestraTesto::mostra(avvisi, true);
    };
    if (modo == ModoCostruttore::Esporta) {
        // The workbook gets only these columns; order number, party code, chapters and the VAT
        // taken off stay in the work table.
        Globale::EsportaTabellaExcel(
            u"TmpElencoPagamenti"_s, u"ElencoPagamenti"_s,
            u"Anno, Progressivo, DataPag, Categoria, Importo, Beneficiario, NaturaDellaSpesa"_s);
        mostraAvvisi();
        return EsitoCostruttore::Eseguito();
    }
    LavoroStampa l;
    l.layout = NomiLayout::ElencoPagamenti;
    l.titolo = u"Elenco Pagamenti"_s;
    // The formulas hold expressions, so plain text such as the period or the body's name passes
    // through Letterale.
    l.formule[u"Periodo"_s] = Stampe::Letterale(
        ComposizioneStampa::TestoPeriodo(QString::number(o.Anno), u" - dal "_s, o.data(u"ucoDataFinDal"_s),
                                         u" - al "_s, o.data(u"ucoDataFinAl"_s)));
    l.formule[u"Intestazione"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
    mostraAvvisi();
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace StampeGenerali
