/*
 * Fills the work table TmpRRQ with amounts by party and turns it into a print job or an exported
 * sheet. StampaRiepilogoNominativo reads the options, runs one of the two fills and goes on only
 * if it succeeds. Both fills read the rows of sorgente, weigh each with valore and place it with
 * aggiungi; the summary gathers rows in memory per party, the detail writes each document as it is
 * read. Errors travel as exceptions up to the fill, where fallita reports them and drops the
 * table. The column lists, the written values and the exported headings share one year arithmetic
 * and must change together.
 */
#include "reports_financial/RiepilogoNominativo.h"

#include "body/claEnte.h"
#include "commitments/claAccRiga.h"
#include "commitments/claImpRiga.h"
#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/db/TabelleLavoro.h"
#include "common/excel/Esportazione.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Amount.h"
#include "common/values/Dates.h"
#include "reports_financial/ComposizioneStampa.h"

#include <map>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace StampeFinanziarie {

namespace {

// What tells the two sides apart in this report: tables, columns and texts.
struct Lato {
    QString testa, righe;
    QString riscosso, importo, registrato,
        data;           // collected/ordered, entered, registered/liquidated, row date
    QString documento;  // "Accertamento n. " / "Impegno n. "
};

// Both sides are initialised by position, so the seven strings must follow the order of the fields
// in Lato. They are static, which lets callers keep the reference.
const Lato& lato(bool accertamenti) {
    static const Lato a{u"Accertamenti"_s, u"AccertamentiRighe"_s, u"Riscosso"_s,        u"Accertato"_s,
                        u"Registrato"_s,   u"DataAcc"_s,           u"Accertamento n. "_s};
    static const Lato i{u"Impegni"_s,   u"ImpegniRighe"_s, u"Ordinato"_s,   u"Impegnato"_s,
                        u"Liquidato"_s, u"DataImp"_s,      u"Impegno n. "_s};
    return accertamenti ? a : i;
}

// The clause of one account key ("E001002000000") on the rows table, bound.
QString condizioneConto(const QString& righe, const QString& chiave, QVariantList& valori) {
    // The key is one type letter and four groups of three digits: "E001002000000" binds E, 1, 2, 0
    // and 0, in the order of the question marks below. Zeros are compared like other numbers, so
    // this key matches only rows whose Capitolo and Voce are 0.
    if (chiave.size() != 13) throw std::runtime_error("chiave di conto non valida");
    valori << chiave.left(1);
    for (int i = 0; i < 4; ++i) valori << chiave.mid(1 + 3 * i, 3).toInt();
    return u" ("_s + righe + u".Tipo = ? AND "_s + righe + u".Titolo = ? AND "_s + righe +
           u".Categoria = ? AND "_s + righe + u".Capitolo = ? AND "_s + righe + u".Voce = ?) "_s;
}

// The level of grouping in sorgente. Anni is enough for a summary without a date; AnniAllaData
// keeps the key of each document row, which allaData needs to recompute it; Dettaglio keeps the
// document.
enum class Forma { Anni, AnniAllaData, Dettaglio };

// The source statement both fills read: one row per party, year of origin
// and state (with a date also per document row; in the detail per document),
// with the sums of the rows' collected, entered and registered amounts.
db::Query sorgente(db::Connection& c, const OpzioniRiepilogo& o, Forma forma) {
    const Lato& l = lato(o.accertamenti);
    const Dialect& d = c.dialect();
    const QString h = l.testa, r = l.righe;
    // The year of origin comes from the registration date, not from Anno: a document held in 2024
    // and registered in 2021 counts as 2021.
    const QString annoOrigine = d.year(h + u".DataReg"_s);
    QString colonne = u"COALESCE("_s + h + u".CliFor, 0) AS CliFor, "_s + annoOrigine +
                      u" AS AnnoOrigine, "_s + h +
                      u".Stato AS Stato, P.RagSoc AS RagSoc, P.CodFisc AS CodFisc, P.CodiceIscrizione AS "
                      u"CodiceIscrizione, SUM("_s +
                      r + u'.' + l.riscosso + u") AS Ordinato, SUM("_s + r + u'.' + l.importo +
                      u") AS Importo, SUM("_s + r + u'.' + l.registrato + u") AS ImportoLiq"_s;
    // Every column selected outside a SUM has to appear here too, so a column added to one list
    // must be added to the other.
    QString gruppo = u"COALESCE("_s + h + u".CliFor, 0), "_s + annoOrigine + u", "_s + h +
                     u".Stato, P.RagSoc, P.CodFisc, P.CodiceIscrizione"_s;
    if (forma == Forma::Dettaglio) {
        colonne += u", "_s + h + u".NumReg AS Numero, "_s + h + u".DataReg AS DataReg, "_s + h +
                   u".NumRegRes AS NumRegRes, "_s + h + u".Descrizione AS Descrizione"_s;
        gruppo += u", "_s + h + u".NumReg, "_s + h + u".DataReg, "_s + h + u".NumRegRes, "_s + h +
                  u".Descrizione"_s;
    } else if (forma == Forma::AnniAllaData) {
        colonne += u", "_s + r + u".NumReg AS NumRegRiga, "_s + r + u".Progressivo AS Progressivo"_s;
        gruppo += u", "_s + r + u".NumReg, "_s + r + u".Progressivo"_s;
    }
    // The party is joined on the left so that documents without one survive, under key 0. Document
    // rows are joined likewise, but the test on their amount below discards documents that have
    // none.
    QString sql = u"SELECT "_s + colonne + u" FROM ("_s + h + u" LEFT JOIN "_s + r + u" ON ("_s + r +
                  u".NumReg = "_s + h + u".NumReg AND "_s + r + u".Anno = "_s + h +
                  u".Anno)) LEFT JOIN CliFor P "
                  u"ON P.Codice = "_s +
                  h + u".CliFor WHERE "_s + h + u".Anno = ?"_s;
    // Values are bound by position: each clause appended to the text must append its values at the
    // same moment, in the order year, date, categories, accounts, excluded account.
    QVariantList valori{o.anno};
    const QString filtro = o.vista == OpzioniRiepilogo::Vista::RiscossoPagato ? l.riscosso : l.importo;
    sql += u" AND "_s + r + u'.' + filtro + u" <> 0"_s;
    // The date only chooses which rows take part. The sums still add the stored row amounts, which
    // is why the summary recomputes them with allaData.
    if (forma == Forma::AnniAllaData) {
        sql += u" AND "_s + r + u'.' + l.data + u" <= ?"_s;
        valori << o.fino;
    }
    // The chosen categories bound; the entry 0 the parties without one.
    if (const QString k = ComposizioneStampa::CondizioneCategorie(u"Categoria"_s, o.categorie, valori);
        !k.isEmpty())
        sql += u" AND "_s + h + u".CliFor IN (SELECT Codice FROM CliFor WHERE "_s + k + u") "_s;
    QStringList inclusi;
    for (const QString& k : o.conti)
        if (!k.isEmpty()) inclusi << condizioneConto(r, k, valori);
    QString conti = inclusi.join(u" OR "_s);
    if (!o.contoEscluso.isEmpty()) {
        const QString escluso = condizioneConto(r, o.contoEscluso, valori);
        // The inner parentheses make the exclusion apply to the whole list: (A OR B) AND NOT X.
        // Without them it would bind to B alone, and rows of A would escape it.
        conti = conti.isEmpty() ? u" NOT "_s + escluso : u'(' + conti + u") AND NOT "_s + escluso;
    }
    if (!conti.isEmpty()) sql += u" AND ("_s + conti + u')';
    // The detail fill recognises a new party by a change of key, so the rows of one party must
    // arrive together.
    sql += u" GROUP BY "_s + gruppo + u" ORDER BY COALESCE("_s + h + u".CliFor, 0)"_s;
    if (forma == Forma::Dettaglio) sql += u", "_s + h + u".NumReg"_s;
    return c.query(sql, valori);
}

// The party's code as the report shows it, and its name, cut to their columns.
QString codice(const db::Query& q, bool kuvas) {
    return q.text(kuvas ? u"CodiceIscrizione"_s : u"CodFisc"_s).left(20);
}

// The registered/liquidated and collected/ordered amounts of one row up to a date.
std::pair<Amount, Amount> allaData(const OpzioniRiepilogo& o, int numReg, int progressivo) {
    // A failed recomputation throws, which ends the whole fill instead of leaving one wrong row in
    // it. Both branches return the registered or liquidated amount first and the collected or
    // ordered one second, the order in which the caller unpacks them.
    if (o.accertamenti) {
        claAccRiga riga;
        const auto esito = riga.Elabora(o.anno, numReg, progressivo, false, o.fino);
        if (esito == RigaImpAcc::EsitoElabora::Errore) throw std::runtime_error(riga.MsgErr.toStdString());
        return {riga.Registrato, riga.Riscosso};
    }
    claImpRiga riga;
    const auto esito = riga.Elabora(o.anno, numReg, progressivo, false, o.fino);
    if (esito == RigaImpAcc::EsitoElabora::Errore) throw std::runtime_error(riga.MsgErr.toStdString());
    return {riga.Liquidato, riga.Ordinato};
}

// The value a row adds to its year column in the chosen view.
Amount valore(const OpzioniRiepilogo& o, const QString& stato, const Amount& importo, const Amount& liquidato,
              const Amount& ordinato) {
    // With 1000 entered, 600 registered and 400 collected, the collected view gives 400; otherwise
    // state P gives 1000 - 400 = 600 and the other states 600 - 400 = 200.
    if (o.vista == OpzioniRiepilogo::Vista::RiscossoPagato) return ordinato;
    return stato == u"P" ? importo - ordinato : liquidato - ordinato;
}

struct Importi {
    Amount anni[11];  // AnnoPrec, Anno1 ... Anno10 (the detail uses AnnoPrec ... Anno5)
    Amount competenza, riscossoCompetenza, residuo, riscossoResiduo;
};

// The weighed value w goes to the year column, while l and o go unweighed to one pair only, the
// year's own or the carried-in one. With w 200, l 600 and o 400 in the fiscal year, the column
// gains 200, competenza 600 and riscossoCompetenza 400.
void aggiungi(Importi& i, int colonna, bool delloAnno, const Amount& w, const Amount& l, const Amount& o) {
    i.anni[colonna] += w;
    if (delloAnno) {
        i.competenza += l;
        i.riscossoCompetenza += o;
    } else {
        i.residuo += l;
        i.riscossoResiduo += o;
    }
}

// The bound is inclusive: 10 writes eleven year values and 5 writes six, then come the four
// totals. This order must match the names the fills pass to BulkInsert.
void scriviImporti(db::BulkInsert& b, const Importi& i, int anni) {
    for (int k = 0; k <= anni; ++k) b.amount(i.anni[k]);
    b.amount(i.competenza).amount(i.riscossoCompetenza).amount(i.residuo).amount(i.riscossoResiduo);
}

QStringList colonneAnni(int anni) {
    QStringList c{u"AnnoPrec"_s};
    for (int k = 1; k <= anni; ++k) c << u"Anno"_s + QString::number(k);
    return c;
}

// The export's columns: the years under their own number as heading.
QString colonneExport(const OpzioniRiepilogo& o, bool dettaglio) {
    if (!dettaglio && o.vista == OpzioniRiepilogo::Vista::CompetenzaResidui)
        return u"Codice, Denominazione, Competenza, RiscossoPagatoCompetenza, Residuo, RiscossoPagatoResiduo"_s;
    const int anni = dettaglio ? 5 : 10;
    QString s = dettaglio ? u"Codice, Denominazione, Descrizione, AnnoPrec AS \"Precedente\""_s
                          : u"Codice, Denominazione, AnnoPrec AS \"Precedente\""_s;
    // The last column is the fiscal year: for 2024 the summary runs from Anno1 as 2015 to Anno10
    // as 2024, the detail from Anno1 as 2020 to Anno5 as 2024.
    for (int k = 1; k <= anni; ++k) s += u", Anno%1 AS \"%2\""_s.arg(k).arg(o.anno - anni + k);
    return s;
}

// A failed fill: the message, the half table dropped.
bool fallita(db::Connection& c, const std::exception& e) {
    // A second failure while dropping is swallowed, so that the user still sees the first error
    // and the fill can return false.
    try {
        db::eliminaTabellaTemporanea(c, u"TmpRRQ"_s);
    } catch (const std::exception&) {
    }
    Seams::prompt().message(u"Errore: "_s + QString::fromUtf8(e.what()), Buttons::Ok, Icon::None);
    return false;
}

}  // namespace

OpzioniRiepilogo OpzioniDaStampa(const OpzioniStampa& s) {
    OpzioniRiepilogo o;
    o.anno = s.Anno;
    o.accertamenti = !s.spunta(u"optImpAcc_1"_s);
    o.vista = s.spunta(u"optOrdinato_2"_s)   ? OpzioniRiepilogo::Vista::CompetenzaResidui
              : s.spunta(u"optOrdinato_1"_s) ? OpzioniRiepilogo::Vista::DaRiscuotere
                                             : OpzioniRiepilogo::Vista::RiscossoPagato;
    o.dettaglio =
        s.spunta(u"chkDettagliaMovimenti"_s) && o.vista != OpzioniRiepilogo::Vista::CompetenzaResidui;
    // Needs dettaglio already settled, since the date counts for the summary only. Text that is
    // not a date leaves fino invalid, which means no date limit and not an error.
    if (!o.dettaglio) {
        const auto data = Date::parse(s.testo(u"txtDataAl_0"_s).trimmed());
        if (data && data->isValid()) o.fino = *data;
    }
    for (int i = 0; i < 5; ++i) o.conti << s.scelta(u"ucoPdcF_%1"_s.arg(i)).toString();
    o.contoEscluso = s.scelta(u"ucoNoPdcF_0"_s).toString();
    o.categorie = s.scelta(u"lstCatCF"_s).toList();
    o.kuvas = Globale::Ente().CodCliente.compare(u"KUVAS"_s, Qt::CaseInsensitive) == 0;
    return o;
}

bool ElaboraRiepilogoAnni(db::Connection& c, const OpzioniRiepilogo& o, QString& colonne) {
    try {
        colonne = colonneExport(o, false);
        db::creaTabellaLavoro(c, u"TmpRRQ"_s);
        const bool conData = o.fino.isValid();
        struct Parte {
            QString codice, denominazione;
            Importi importi;
        };
        // One entry per party gathers its rows of different years and states; the ordered map also
        // gives the output ascending by CliFor.
        std::map<qint64, Parte> parti;
        // The rows read whole first: recomputing one to the date reads other tables.
        struct Riga {
            qint64 cliFor;
            int annoOrigine, numReg, progressivo;
            QString stato, codice, ragSoc;
            Amount ordinato, importo, liquidato;
        };
        std::vector<Riga> righe;
        for (db::Query q = sorgente(c, o, conData ? Forma::AnniAllaData : Forma::Anni); q.next();)
            righe.push_back({q.integer(u"CliFor"_s), q.toInt(u"AnnoOrigine"_s),
                             conData ? q.toInt(u"NumRegRiga"_s) : 0, conData ? q.toInt(u"Progressivo"_s) : 0,
                             q.text(u"Stato"_s), codice(q, o.kuvas), q.text(u"RagSoc"_s).left(255),
                             q.amount(u"Ordinato"_s), q.amount(u"Importo"_s), q.amount(u"ImportoLiq"_s)});
        for (const Riga& r : righe) {
            auto [liquidato, ordinato] =
                conData ? allaData(o, r.numReg, r.progressivo) : std::pair{r.liquidato, r.ordinato};
            const Amount w = valore(o, r.stato, r.importo, liquidato, ordinato);
            // Skipped before the party is created, so a party with nothing but zero values gets no
            // row. The competence and residue view keeps such rows, since its figures come from
            // liquidato and ordinato, not from w.
            if (w.isZero() && o.vista != OpzioniRiepilogo::Vista::CompetenzaResidui) continue;
            // For 2024, origins up to 2014 share column 0, 2015 goes to column 1 and 2024 to
            // column 10.
            const int colonna = r.annoOrigine <= o.anno - 10 ? 0 : r.annoOrigine - o.anno + 10;
            auto [p, nuova] = parti.try_emplace(r.cliFor);
            if (nuova) {
                p->second.codice = r.codice;
                p->second.denominazione = r.ragSoc;
            }
            aggiungi(p->second.importi, colonna, r.annoOrigine == o.anno, w, liquidato, ordinato);
        }
        QStringList nomi{u"CliFor"_s, u"Codice"_s, u"Denominazione"_s};
        nomi << colonneAnni(10)
             << QStringList{u"Competenza"_s, u"RiscossoPagatoCompetenza"_s, u"Residuo"_s,
                            u"RiscossoPagatoResiduo"_s};
        db::BulkInsert b(c, u"TmpRRQ"_s, nomi);
        for (const auto& [cliFor, p] : parti) {
            b.integer(cliFor).text(p.codice).text(p.denominazione);
            scriviImporti(b, p.importi, 10);
            b.endRow();
        }
        b.finish();
        return true;
    } catch (const std::exception& e) {
        return fallita(c, e);
    }
}

bool ElaboraRiepilogoDettaglio(db::Connection& c, const OpzioniRiepilogo& o, QString& colonne) {
    try {
        colonne = colonneExport(o, true);
        // The detail definition is created under the same table name as the summary, because the
        // insert, the export and the cleanup in fallita address TmpRRQ.
        db::creaTabellaLavoro(c, u"TmpRRQDettaglio"_s, u"TmpRRQ"_s);
        OpzioniRiepilogo senzaData = o;
        senzaData.fino = QDate();
        const Lato& l = lato(o.accertamenti);
        QStringList nomi{u"CliFor"_s, u"Codice"_s, u"Denominazione"_s, u"NumReg"_s, u"Descrizione"_s};
        nomi << colonneAnni(5)
             << QStringList{u"Competenza"_s, u"RiscossoPagatoCompetenza"_s, u"Residuo"_s,
                            u"RiscossoPagatoResiduo"_s};
        db::BulkInsert b(c, u"TmpRRQ"_s, nomi);
        // A party key of 0 is possible, and precedente starts at 0; without this flag a report
        // opening with documents that have no party would take them for a continuation.
        bool primo = true;
        qint64 precedente = 0;
        for (db::Query q = sorgente(c, senzaData, Forma::Dettaglio); q.next();) {
            const Amount ordinato = q.amount(u"Ordinato"_s), liquidato = q.amount(u"ImportoLiq"_s);
            const Amount v = valore(o, q.text(u"Stato"_s), q.amount(u"Importo"_s), liquidato, ordinato);
            // Placed before the party check, so that a skipped document cannot use up the row that
            // carries the code and the name.
            if (v.isZero() && o.vista != OpzioniRiepilogo::Vista::CompetenzaResidui) continue;
            const int annoOrigine = q.toInt(u"AnnoOrigine"_s);
            const int colonna = annoOrigine <= o.anno - 5 ? 0 : annoOrigine - o.anno + 5;
            const qint64 cliFor = q.integer(u"CliFor"_s);
            // The code and the name on the party's first row only.
            const bool nuovaParte = primo || cliFor != precedente;
            primo = false;
            precedente = cliFor;
            // Gives for example "Impegno n. 12 del 05/03/2024 (Residuo n. 7) - " and the
            // document's own text; the part in brackets appears only when NumRegRes is above 0.
            QString descrizione = l.documento + QString::number(q.integer(u"Numero"_s)) + u" del "_s +
                                  q.date(u"DataReg"_s).toString(u"dd/MM/yyyy"_s);
            if (const qint64 residuo = q.integer(u"NumRegRes"_s); residuo > 0)
                descrizione += u" (Residuo n. "_s + QString::number(residuo) + u')';
            descrizione += u" - "_s + q.text(u"Descrizione"_s);
            // Fresh for each document, so a detail row fills one year column and one of the two
            // pairs.
            Importi i;
            aggiungi(i, colonna, annoOrigine == o.anno, v, liquidato, ordinato);
            b.integer(cliFor);
            if (nuovaParte)
                b.text(codice(q, o.kuvas)).text(q.text(u"RagSoc"_s).left(100));
            else
                b.null().null();
            b.integer(q.integer(u"Numero"_s)).text(descrizione);
            scriviImporti(b, i, 5);
            b.endRow();
        }
        b.finish();
        return true;
    } catch (const std::exception& e) {
        return fallita(c, e);
    }
}

EsitoCostruttore StampaRiepilogoNominativo(const OpzioniStampa& s, ModoCostruttore modo) {
    const OpzioniRiepilogo o = OpzioniDaStampa(s);
    db::Connection& c = *Globale::Run().cnAzienda;
    QString colonne;
    // The table must be filled before either way out, print or export; on false the user has
    // already had the message, so the refusal adds none.
    if (!(o.dettaglio ? ElaboraRiepilogoDettaglio(c, o, colonne) : ElaboraRiepilogoAnni(c, o, colonne)))
        return EsitoCostruttore::Rifiutato();
    if (modo == ModoCostruttore::Esporta) {
        // The year columns renamed to their years are amounts too.
        QHash<QString, TipoColonna> tipi{{u"Precedente"_s, TipoColonna::Importo}};
        // The ten years back from 2024 to 2015 cover the summary; the detail has headings for the
        // first five only, and the rest match no column.
        for (int k = 0; k < 10; ++k) tipi.insert(QString::number(o.anno - k), TipoColonna::Importo);
        Globale::EsportaTabellaExcel(u"TmpRRQ"_s, u"DettaglioFinAnno"_s, colonne, tipi);
        return EsitoCostruttore::Eseguito();
    }
    LavoroStampa l;
    l.titolo = s.didascalia;
    l.formule[u"Ente"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
    const bool a = o.accertamenti;
    if (o.vista == OpzioniRiepilogo::Vista::CompetenzaResidui) {
        // The layout by region is used for the assessments alone; with commitments the box is
        // ignored.
        l.layout = s.spunta(u"chkRaggruppaRegione"_s) && a ? NomiLayout::RiepilogoFinCompResHOSEP
                                                           : NomiLayout::RiepilogoFinCompRes;
        l.formule[u"TipoImpAcc"_s] = a ? u"\"A\""_s : u"\"I\""_s;
        l.formule[u"Intestazione"_s] =
            Stampe::Letterale(a ? u"ELENCO NOMINATIVO ENTRATE SUDDIVISO PER COMPETENZA/RESIDUO"_s
                                : u"ELENCO NOMINATIVO USCITE SUDDIVISO PER COMPETENZA/RESIDUO"_s);
        return EsitoCostruttore::Stampa(std::move(l));
    }
    const bool riscosso = o.vista == OpzioniRiepilogo::Vista::RiscossoPagato;
    QString intestazione = o.dettaglio ? u"DETTAGLIO NOMINATIVO "_s : u"ELENCO NOMINATIVO "_s;
    intestazione += riscosso
                        ? (a ? u"RISCOSSIONI SUDDIVISE"_s : u"PAGAMENTI SUDDIVISI"_s)
                        : (a ? u"ACCERTAMENTI DA RISCUOTERE SUDDIVISI"_s : u"IMPEGNI DA PAGARE SUDDIVISI"_s);
    intestazione += u" PER ANNO DI COMPETENZA"_s;
    if (o.fino.isValid()) intestazione += u" AL "_s + o.fino.toString(u"dd/MM/yyyy"_s);
    const int anni = o.dettaglio ? 5 : 10;
    l.layout = o.dettaglio ? NomiLayout::DettaglioFinAnno : NomiLayout::RiepilogoFinAnno;
    // Same arithmetic as the exported headings, so HAnno1 names the year held in Anno1.
    for (int k = 1; k <= anni; ++k)
        l.formule[u"HAnno"_s + QString::number(k)] = QString::number(o.anno - anni + k);
    l.formule[u"Intestazione"_s] = Stampe::Letterale(intestazione);
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace StampeFinanziarie
