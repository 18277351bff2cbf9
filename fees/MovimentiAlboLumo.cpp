/*
 * Loads a file of fee movements into work rows, checks them against what is already registered and
 * then posts them, as receipts or as invoices and credit notes according to the page.
 * CaricaFileMovimenti drives Lettura, which turns file lines into rows of elenco_ with error and
 * existence marks. ControllaRighe then sums up the faults of those rows in flags, which the caller
 * passes to CreaVersamenti or CreaFatture. These group neighbouring rows into documents, so they
 * depend on the sort made at the end of the load, and post them through Posta or Fatturazione. The
 * "Lumo" keys written in the journal are what lets a later load recognise a payment already
 * posted.
 */
#include "fees/MovimentiAlboLumo.h"

#include "body/claEsercizio.h"
#include "body/claTabIvaCod.h"
#include "body/claTabPrestazione.h"
#include "charts/claPdcEP.h"
#include "common/db/Db.h"
#include "common/grid/GridSource.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/Dates.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "comms/Condivisa.h"
#include "fees/AnagraficaImportata.h"
#include "fees/FileAlboLumo.h"
#include "fees/TestiQuote.h"
#include "fees/ValoriCella.h"
#include "invoices/DocumentoRicevuta.h"
#include "invoices/claRicevute.h"
#include "journal/claPN.h"
#include "parties/claAlboLumo.h"
#include "parties/claCliFor.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Positions of the values in a work row. The order must be the same as the names in Colonne(),
// because the code here reads rows by position while the grid finds them by name. A column added
// in one place and not the other shifts all the following ones.
enum ColonnaMovimento {
    cTipoDoc,
    cAnno,
    cNumDoc,
    cDataDoc,
    cCod,
    cflNewCF,
    cCodFisc,
    cRagSoc,
    cPresso,
    cInd,
    cCAP,
    cLoc,
    cProv,
    cTel,
    cEmail,
    cPec,
    cPiva,
    cCognome,
    cNome,
    cComuneNascita,
    cDataNascita,
    cPagamento,
    cContoCassa,
    cSerie,
    cImponibile,
    cImportoIVA,
    cTotale,
    cAnnoRif,
    cPrestazione,
    cCodPrestazione,
    cRigaImponibile,
    cRigaImportoIVA,
    cRigaTotale,
    cRigaAliquotaIVA,
    cDiffVersato,
    cRigaSiglaIVA,
    cRigaCodIVA,
    cDataIncasso,
    cDataContabile,
    cTravasoA,
    cTravasoE,
    cTravasoV,
    cTravasoR,
    cflEsiste,
    cFlNewReg,
    cflErr,
    cMsgErr,
    // Not a column but their count; it gives a new row its size.
    cNumeroColonne
};

QString testo(const QVariant& v) {
    return v.toString().trimmed();
}

// The leading number of a text (blanks ignored), 0 when it does not begin with
// one; a decimal part after "." or "," is kept.
Amount numeroDecimale(const QString& t0) {
    QString t = t0;
    // Blanks go first, so "12,50 kg" becomes "12,50kg", of which "12,50" is kept and read as
    // 12.50.
    t.remove(u' ');
    qsizetype n = 0;
    if (n < t.size() && (t[n] == u'-' || t[n] == u'+')) ++n;
    while (n < t.size() && t[n].isDigit()) ++n;
    // The separator is taken only with a digit after it: "12," gives 12, not a text ending in a
    // separator.
    if (n + 1 < t.size() && (t[n] == u'.' || t[n] == u',') && t[n + 1].isDigit()) {
        ++n;
        while (n < t.size() && t[n].isDigit()) ++n;
    }
    QString s = t.left(n);
    s.replace(u',', u'.');
    const auto v = Amount::parseC(s);
    return v ? *v : Amount();
}
// Text that does not begin with a number gives 0. leggiRiga uses this to refuse a document number
// that is missing or not numeric with a single test.
qint64 numeroIntero(const QString& t) {
    return numeroDecimale(t).units();
}

// The VAT of an amount at a rate, to the cent.
Amount ivaDi(const Amount& x, const Amount& aliquota) {
    // Works at the four decimals of Amount and then rounds to the cent: 10.03 at 22 is 2.2066, so
    // 2.21. The load and the writing of invoices both use it, so a row accepted by one is measured
    // in the same way by the other.
    return x.mulDiv(aliquota, Amount::fromUnits(100), Rounding::HalfAwayFromZero)
        .rounded(2, Rounding::HalfAwayFromZero);
}

// The keys ("Lumo" + a letter or none + digits) that a Travaso text carries:
// several keys may stand one after the other, so each is taken whole.
QStringList chiaviDi(const QString& travaso) {
    // The digits are taken greedily, so "LumoQ12LumoR345" gives "LumoQ12" and "LumoR345", and a
    // search for "LumoQ12" does not hit "LumoQ123". A plain substring test would confuse the two.
    static const QRegularExpression re(u"Lumo[A-Za-z]?\\d+"_s);
    QStringList out;
    for (auto it = re.globalMatch(travaso); it.hasNext();) out << it.next().captured(0);
    return out;
}

// A journal entry as the matching reads it.
struct Voce {
    // leggiRegistrate fills this type by position, so the order of the fields must not change
    // without changing that list too.
    int Anno = 0, NumReg = 0, CliFor = 0;
    // The amount still open on an entry is TotDoc less TotPag.
    Amount TotDoc, TotPag;
    QDate DataReg;
    QString Descrizione;
};
using ChiaveVoce = QPair<int, int>;

// The journal's entries that carry register keys, read once per load.
struct Giornale {
    QHash<ChiaveVoce, Voce> voci;
    QHash<QString, QSet<ChiaveVoce>> perTesta;       // header Travaso
    QHash<QString, QSet<ChiaveVoce>> perRiga;        // row Travaso, as a whole
    QHash<QString, QSet<ChiaveVoce>> perChiaveRiga;  // each key within a row's Travaso
    QHash<QString, Amount> importoRiga;              // the amount of the rows with that Travaso

    // The join repeats a header once for each of its rows, and a row is read if either the header
    // or the row itself carries a key. The sets hold an entry once however many rows lead to it,
    // so a size above one means different entries.
    void leggi(db::Connection& c) {
        db::Query q = c.query(
            u"SELECT T.Anno, T.NumReg, T.CliFor, T.TotDoc, T.TotPag, T.DataReg, T.Descrizione, "
            u"T.Travaso AS TT, R.Travaso AS RT, R.Importo AS RI FROM PrimaNotaTesta T LEFT JOIN "
            u"PrimaNotaRighe R ON "
            u"T.NumReg = R.NumReg AND T.Anno = R.Anno WHERE T.Travaso LIKE 'Lumo%' OR R.Travaso LIKE "
            u"'%Lumo%'"_s);
        while (q.next()) {
            const ChiaveVoce k{q.toInt(u"Anno"_s), q.toInt(u"NumReg"_s)};
            // The header values are the same on each repeated line, so the first one is enough.
            if (!voci.contains(k)) {
                Voce v;
                v.Anno = k.first;
                v.NumReg = k.second;
                v.CliFor = q.toInt(u"CliFor"_s);
                v.TotDoc = q.amount(u"TotDoc"_s);
                v.TotPag = q.amount(u"TotPag"_s);
                v.DataReg = ValoriCella::data(q.value(u"DataReg"_s));
                v.Descrizione = q.text(u"Descrizione"_s);
                voci.insert(k, v);
            }
            const QString tt = q.text(u"TT"_s).trimmed(), rt = q.text(u"RT"_s).trimmed();
            if (!tt.isEmpty()) perTesta[tt].insert(k);
            if (!rt.isEmpty()) {
                perRiga[rt].insert(k);
                // Adds up the rows that share the same whole text: two rows "LumoV7" of 30 and 20
                // give 50. controllaIncasso compares this sum with the amount in the file.
                importoRiga[rt] += q.amount(u"RI"_s);
                for (const QString& chiave : chiaviDi(rt)) perChiaveRiga[chiave].insert(k);
            }
        }
    }
};

struct ServizioMovimento {
    // When this is false, p holds no service and must not be read.
    bool trovato = false;
    claTabPrestazione p;
};
class ServiziMovimenti {
  public:
    // Looks a code up once and remembers failures too, so an unknown code repeated on many lines
    // costs one search. The reference points into the cache, and a later insertion may move the
    // entries: use it before asking for another code.
    const ServizioMovimento& operator[](const QString& codice) {
        auto it = cache_.find(codice);
        if (it == cache_.end()) {
            ServizioMovimento s;
            // An empty code is not searched for; it counts as not found.
            s.trovato = !codice.isEmpty() && s.p.Cerca(codice) == claTabPrestazione::EsitoCerca::Trovato;
            it = cache_.insert(codice, s);
        }
        return *it;
    }

  private:
    QHash<QString, ServizioMovimento> cache_;
};

// An account of the economic chart by its code ("m.c.p"), looked up once.
class ContiMovimenti {
  public:
    const std::optional<claPdcEP>& operator()(int m, int c, int p) {
        // Both ways of asking go through the text code, so they share one cache.
        return perCodice(claPdcEP::CodiceConto(m, c, p));
    }
    const std::optional<claPdcEP>& perCodice(const QString& codice) {
        auto it = cache_.find(codice);
        if (it == cache_.end()) {
            std::optional<claPdcEP> v;
            claPdcEP conto;
            // The result stays empty in three cases: no code, a code that cannot be split into its
            // three parts, or an account that is not in the chart. Callers see no difference
            // between them.
            if (!codice.isEmpty() && conto.Decodifica(codice) == claPdcEP::EsitoDecodifica::Valido) {
                const int m = conto.Mastro, co = conto.Conto, pa = conto.Partita;
                if (conto.Cerca(m, co, pa) == claPdcEP::EsitoCerca::Trovato) v = conto;
            }
            it = cache_.insert(codice, v);
        }
        return *it;
    }

  private:
    QHash<QString, std::optional<claPdcEP>> cache_;
};

// VAT codes looked up once each, in the same way as the services. An empty optional stands for a
// blank or unknown code, so callers test it before they read the rate.
struct CodiciIva {
    QHash<QString, std::optional<claTabIvaCod>> cache;
    const std::optional<claTabIvaCod>& operator[](const QString& codice) {
        auto it = cache.find(codice);
        if (it == cache.end()) {
            std::optional<claTabIvaCod> v;
            claTabIvaCod t;
            if (!codice.isEmpty() && t.Cerca(codice) == claTabIvaCod::EsitoCerca::Trovato) v = t;
            it = cache.insert(codice, v);
        }
        return *it;
    }
};

}  // namespace

// The list exists from the start, empty, so Conta and Banda can be called before any file is
// loaded.
MovimentiAlboLumo::MovimentiAlboLumo(Pagina pagina)
    : pagina_(pagina), cliFor_(std::make_unique<claCliFor>()) {
    CreaElencoMovimenti();
}

// Defined here, where claCliFor is a complete type, as the unique_ptr needs in order to delete it.
MovimentiAlboLumo::~MovimentiAlboLumo() = default;

// Progress goes to the callback when one is set, otherwise to the shared progress display. The
// long operations bring it back to 0 on every way out, stops and exceptions included.
void MovimentiAlboLumo::avanzamento(int percento) {
    if (Avanzamento)
        Avanzamento(percento);
    else
        Seams::progress().setPercent(percento);
}

// One name for each value of ColonnaMovimento, in the same order. The posting also hands this list
// to AggiornaAnagraficaImportata together with a row.
const QStringList& MovimentiAlboLumo::Colonne() {
    static const QStringList c{u"TipoDoc"_s,
                               u"Anno"_s,
                               u"NumDoc"_s,
                               u"DataDoc"_s,
                               u"Cod"_s,
                               u"flNewCF"_s,
                               u"CodFisc"_s,
                               u"RagSoc"_s,
                               u"Presso"_s,
                               u"Ind"_s,
                               u"CAP"_s,
                               u"Loc"_s,
                               u"Prov"_s,
                               u"Tel"_s,
                               u"Email"_s,
                               u"Pec"_s,
                               u"Piva"_s,
                               u"Cognome"_s,
                               u"Nome"_s,
                               u"ComuneNascita"_s,
                               u"DataNascita"_s,
                               u"Pagamento"_s,
                               u"ContoCassa"_s,
                               u"Serie"_s,
                               u"Imponibile"_s,
                               u"ImportoIVA"_s,
                               u"Totale"_s,
                               u"AnnoRif"_s,
                               u"Prestazione"_s,
                               u"CodPrestazione"_s,
                               u"RigaImponibile"_s,
                               u"RigaImportoIVA"_s,
                               u"RigaTotale"_s,
                               u"RigaAliquotaIVA"_s,
                               u"DiffVersato"_s,
                               u"RigaSiglaIVA"_s,
                               u"RigaCodIVA"_s,
                               u"DataIncasso"_s,
                               u"DataContabile"_s,
                               u"TravasoA"_s,
                               u"TravasoE"_s,
                               u"TravasoV"_s,
                               u"TravasoR"_s,
                               u"flEsiste"_s,
                               u"FlNewReg"_s,
                               u"flErr"_s,
                               u"MsgErr"_s};
    return c;
}

// Puts a new, empty source in place of the old one. A band made earlier shares the previous source
// and would go on showing it, which is why a load replaces the rows inside the source and does not
// call this.
void MovimentiAlboLumo::CreaElencoMovimenti() {
    elenco_ = std::make_shared<MemoryGridSource>(Colonne(), GridSource::Rows{});
}

int MovimentiAlboLumo::Conta() const {
    return int(elenco_->rows().size());
}

// Reports the figures of the last completed load. Posting marks rows as existing but does not
// change these two values.
QString MovimentiAlboLumo::Conteggio() const {
    return u"N° Righe valide: "_s + QString::number(Valide) + u" per un totale di "_s +
           Globale::TestoEuro(Totale);
}

// Which columns are hidden depends on the rows at the moment of the call, so the band has to be
// asked for again after a load for the error and existence columns to appear.
GridBand MovimentiAlboLumo::Banda() const {
    GridBand b =
        GridBand::inMemory(pagina_ == Pagina::Versamenti ? u"Versamenti"_s : u"Fatture"_s, Colonne());
    b.source = elenco_;
    b.allowAdd = false;
    b.allowDelete = false;
    b.allowUpdate = false;
    bool esiste = false, errore = false;
    for (const QVariantList& r : elenco_->rows()) {
        esiste = esiste || ValoriCella::flag(r.value(cflEsiste));
        errore = errore || ValoriCella::flag(r.value(cflErr));
    }
    // The names in the braces below are evaluated from left to right, so the position of a column
    // is simply its place in that list.
    int posizione = 0;
    const auto col = [&](const char16_t* nome, const char16_t* titolo, int larghezza) {
        return GridColumn(QString::fromUtf16(nome), QString::fromUtf16(titolo), larghezza)
            .readOnly()
            .position(posizione++);
    };
    b.columns = {
        col(u"TipoDoc", u"Tipo Doc", 10),
        col(u"Anno", u"Anno", 6).intero(),
        col(u"NumDoc", u"Num.Doc.", 10).intero(),
        col(u"DataDoc", u"Data Doc.", 12).data(),
        col(u"Pagamento", u"Pagamento", 10),
        col(u"ContoCassa", u"Conto Cassa", 12),
        col(u"Imponibile", u"Imponibile", 12).importo().valuta(),
        col(u"ImportoIVA", u"Importo IVA", 12).importo().valuta(),
        col(u"Totale", u"Totale", 12).importo().valuta(),
        col(u"Prestazione", u"Prestazione", 10),
        col(u"CodPrestazione", u"Codice", 8),
        col(u"AnnoRif", u"Anno Rif", 10).intero(),
        col(u"RigaImponibile", u"Imponibile (D)", 12).importo().valuta(),
        col(u"RigaImportoIVA", u"Importo IVA (D)", 12).importo().valuta(),
        col(u"RigaTotale", u"Totale (D)", 12).importo().valuta(),
        col(u"RigaAliquotaIVA", u"% IVA", 6).importo(),
        col(u"RigaSiglaIVA", u"Sigla IVA", 8),
        col(u"RigaCodIVA", u"Cod.IVA", 6),
        col(u"DataIncasso", u"Data Inc.", 12).data(),
        col(u"DataContabile", u"Data Cont.", 12).data(),
        col(u"CodFisc", u"Cod.Fiscale", 16),
        col(u"RagSoc", u"Denominazione", 30),
        col(u"Cognome", u"Cognome", 20),
        col(u"Nome", u"Nome", 20),
        col(u"ComuneNascita", u"Luogo Nascita", 20),
        col(u"DataNascita", u"Data Nascita", 12).data(),
        col(u"Presso", u"Presso", 20),
        col(u"Ind", u"Indirizzo", 30),
        col(u"CAP", u"CAP", 6),
        col(u"Loc", u"Località", 20),
        col(u"Prov", u"Prov.", 5),
        col(u"Tel", u"Telefono", 10).hide(),
        col(u"Email", u"Email", 20),
        col(u"Pec", u"Pec", 20),
        col(u"Piva", u"P.IVA", 10),
        col(u"FlNewReg", u"Crea Acc.", 12).flag().hide(pagina_ != Pagina::Versamenti),
        col(u"flEsiste", u"Esiste", 8).flag().hide(!esiste),
        col(u"flErr", u"Err.", 8).flag().hide(!errore),
        col(u"MsgErr", u"Descrizione errore", 30).hide(!esiste && !errore),
    };
    // Working columns: the posting needs them in the rows, but they are bound to the grid hidden
    // and without a position.
    for (const QString& nome : {u"Cod"_s, u"flNewCF"_s, u"Serie"_s, u"DiffVersato"_s, u"TravasoA"_s,
                                u"TravasoE"_s, u"TravasoV"_s, u"TravasoR"_s})
        b.columns.push_back(GridColumn(nome).readOnly().hide());
    return b;
}

// One load of the movements file: the file's lines read into the work rows,
// each checked against what is already registered.
struct MovimentiAlboLumo::Lettura {
    Lettura(const FileCSV& csv, bool versamenti)
        : csv(csv),
          versamenti(versamenti),
          annoCorrente(Globale::Run().AnnoCorrente),
          c(Globale::ConnessioneEnte()),
          anagrafica(csv) {}

    // Held by reference, so the file must outlive this object. It also has to stay declared before
    // the column positions below, whose initialisers run in the order of declaration and read it.
    const FileCSV& csv;
    const bool versamenti;
    const int annoCorrente;
    db::Connection& c;
    // Rows and totals gather here and reach the page when the whole file has been read. A load
    // that stops halfway therefore leaves the list and the counts of the previous one untouched.
    GridSource::Rows righe;
    int valide = 0;
    Amount totale;

    Giornale giornale;
    // TrovaPagamento leaves its result in the fields of this object, so they have to be copied
    // before the next search.
    claAlboLumo albo;
    ServiziMovimenti servizi;
    CodiciIva codiciIva;
    claCliFor parte;
    // The fiscal code by member number. An empty optional means that the member was not found, an
    // empty text that it has no code; controllaVersamento treats the two differently.
    QHash<int, std::optional<QString>> membri;
    // The cash account and the series, by payment type, an underscore and the letter of the
    // document's kind.
    QHash<QString, std::pair<QString, int>> pagamenti;
    QHash<QString, QString> sigle;
    // The documents already in the register chosen, by kind and number.
    QHash<QPair<QString, int>, int> documenti;

    int col(const char16_t* nome) const { return csv.GetIndex(QString::fromUtf16(nome)); }
    // Positions of the file's columns, found once. A negative position is read as an empty cell,
    // so the two date columns at the end, which the load does not require, may be absent.
    const int kTipo = col(u"tipoDocumento"), kAnno = col(u"anno"), kNumero = col(u"numero"),
              kData = col(u"data"), kIdAnag = col(u"idAnagrafiche"), kCodFisc = col(u"codFisc"),
              kPag = col(u"tipiPagamento"), kCodPrest = col(u"dett_codPrest"),
              kDesPrest = col(u"dett_desPrest"), kImponibile = col(u"imponibile"), kIva = col(u"ivaImporto"),
              kTotale = col(u"totale"), kQuantita = col(u"dett_quantita"), kUnit = col(u"dett_importoUnit"),
              kAliquota = col(u"dett_ivaAliquota"), kCodIva = col(u"dett_codiceIVA"),
              kRigaIva = col(u"dett_ivaImporto"), kRigaTot = col(u"dett_totale"),
              kAnnoPrest = col(u"dett_annoPrest"), kId = col(u"dett_id"), kScarico = col(u"dett_idScarico"),
              kEst = col(u"dett_codiceEst"), kDtInc = col(u"dett_dtIncasso"),
              kDtCont = col(u"dett_dtContabile");
    const FileAlboLumo::ColonneAnagrafica anagrafica;

    // What is already registered, read once.
    void leggiRegistrati(int ivaReg);
    // One line of the file; the text of the stop ("Riga n" before it), empty to go on.
    QString leggiRiga(int j, const FiltriMovimentiAlboLumo& f);
    // The line's values into a work row; false when the line is passed by.
    bool nuovaRiga(int j, const QString& tipoDoc, const QString& lettera, const QDate& dataDoc, qint64 numDoc,
                   QVariantList& r);
    // The checks put their findings in two lists. Anything in errori marks the row as wrong and
    // keeps it out of the posting; avvisi just adds to the text shown.
    void controllaVersamento(QVariantList& r, const QString& chiaveQuota, QStringList& errori,
                             QStringList& avvisi);
    void controllaIncasso(QVariantList& r, const std::optional<Voce>& quota, QStringList& errori,
                          QStringList& avvisi);
    void controllaFattura(QVariantList& r, const QString& lettera, QStringList& errori, QStringList& avvisi);
};

void MovimentiAlboLumo::Lettura::leggiRegistrati(int ivaReg) {
    // Payments are compared with the journal and invoices with the register, so one of the two is
    // read. ivaReg has no effect on the payments page.
    if (versamenti) {
        giornale.leggi(c);
        return;
    }
    db::Query q =
        c.query(u"SELECT Tipo, NumReg FROM Ricevute WHERE Anno = ? AND IvaReg = ?"_s, {annoCorrente, ivaReg});
    while (q.next()) ++documenti[{q.text(u"Tipo"_s).trimmed(), q.toInt(u"NumReg"_s)}];
}

QString MovimentiAlboLumo::Lettura::leggiRiga(int j, const FiltriMovimentiAlboLumo& f) {
    const auto cella = [&](int k) { return k < 0 ? QString() : csv.GetCell(j, k); };
    // Made uppercase and trimmed so that the comparisons below do not depend on how the file
    // writes the kind.
    const QString tipoDoc = cella(kTipo).trimmed().toUpper();
    QString lettera;
    if (tipoDoc == u"FATTURA"_s)
        lettera = u"F"_s;
    else if (tipoDoc == u"NOTACREDITO"_s || tipoDoc == u"NOTA DI CREDITO"_s)
        lettera = u"N"_s;
    else if (tipoDoc == u"RICEVUTA"_s)
        lettera = u"R"_s;
    // The payments page takes receipts and the other page takes invoices and credit notes. One
    // line of the wrong kind stops the whole load, not just that line.
    if (lettera.isEmpty() || (versamenti != (lettera == u"R"_s)))
        return u": tipo di documento non previsto!"_s;
    if (numeroIntero(cella(kAnno)) != annoCorrente) return u": anno non valido!"_s;
    const QDate dataDoc = TestiQuote::dataTesto(cella(kData));
    if (!dataDoc.isValid()) return u": data non valida o non inserita!"_s;
    if (dataDoc.year() != annoCorrente) return u": data non valida per l'anno in gestione!"_s;
    const qint64 numDoc = numeroIntero(cella(kNumero));
    // Also catches a number that is blank or not numeric, since numeroIntero returns 0 for it.
    if (numDoc == 0) return u": numero documento non valido!"_s;

    // The date filters come after the checks above, so a line outside the period still stops the
    // load if its kind, year, date or number is wrong. The empty text tells the caller to go on.
    if (f.DataIni.isValid() && dataDoc < f.DataIni) return {};
    if (f.DataFin.isValid() && dataDoc > f.DataFin) return {};
    // The row is created with a null value in every column, so positions can be assigned in any
    // order.
    QVariantList r(cNumeroColonne);
    if (!nuovaRiga(j, tipoDoc, lettera, dataDoc, numDoc, r)) return {};

    QStringList errori, avvisi;
    const Amount imponibile = ValoriCella::importo(r[cImponibile]),
                 iva = ValoriCella::importo(r[cImportoIVA]), tot = ValoriCella::importo(r[cTotale]);
    const Amount rigaImponibile = ValoriCella::importo(r[cRigaImponibile]),
                 rigaIva = ValoriCella::importo(r[cRigaImportoIVA]),
                 rigaTotale = ValoriCella::importo(r[cRigaTotale]);
    // Two separate sums are checked: the header amounts here, then the amounts of this detail
    // line. Both must match exactly, to the last decimal.
    if (tot != imponibile + iva)
        errori << u"Il totale del documento non corrisponde alla somma dell'imponibile + IVA"_s;
    if (rigaTotale != rigaImponibile + rigaIva)
        errori << u"Il totale del dettaglio del documento non corrisponde alla somma dell'imponibile + "
                  u"IVA"_s;
    if (!servizi[r[cCodPrestazione].toString()].trovato)
        errori << u"La prestazione non è codificata nella tabella"_s;
    if (versamenti) {
        const QString scarico = cella(kScarico).trimmed();
        // Lines with "-2" in this column get no fee key. nuovaRiga makes the same test for
        // cTravasoE, and the two have to agree.
        const bool senzaQuota = cella(kEst).trimmed() == u"-2"_s;
        // An idScarico of "123" gives the key "LumoQ123". Zero, a negative number or plain text
        // gives an empty key, which means that the payment names no fee entry.
        controllaVersamento(r, !senzaQuota && numeroIntero(scarico) > 0 ? u"LumoQ"_s + scarico : QString(),
                            errori, avvisi);
    } else {
        controllaFattura(r, lettera, errori, avvisi);
    }

    const QString codFisc = r[cCodFisc].toString();
    // A warning, not an error: the row stays valid and can be posted, but ControllaRighe may raise
    // its flag for it, and the user is then asked.
    if (codFisc.isEmpty() || !Globale::ControllaCodiceFiscale(codFisc))
        avvisi << u"Codice fiscale assente o errato"_s;
    QString msg;
    // Errors come before warnings in the text, so the reason why a row is excluded is read first.
    for (const QString& e : errori) msg += e + TestiQuote::kCR;
    for (const QString& a : avvisi) msg += a + TestiQuote::kCR;
    r[cMsgErr] = msg;
    r[cflErr] = !errori.isEmpty();
    // Rows already registered or wrong stay in the list but are left out of the count. The amount
    // added is that of the detail line: a document with lines of 30 and 20 adds 50, while its
    // header total would be added twice.
    if (!ValoriCella::flag(r[cflEsiste]) && errori.isEmpty()) {
        ++valide;
        totale += rigaTotale;
    }
    righe.push_back(std::move(r));
    return {};
}

bool MovimentiAlboLumo::Lettura::nuovaRiga(int j, const QString& tipoDoc, const QString& lettera,
                                           const QDate& dataDoc, qint64 numDoc, QVariantList& r) {
    const auto cella = [&](int k) { return k < 0 ? QString() : csv.GetCell(j, k); };
    // The detail total decides whether a line counts at all. A line at zero is passed by without a
    // row or a message.
    const Amount rigaTotale = Globale::ImportoDaTesto(cella(kRigaTot).trimmed());
    if (rigaTotale.isZero()) return false;
    r[cTipoDoc] = tipoDoc.left(20);
    r[cAnno] = annoCorrente;
    r[cNumDoc] = numDoc;
    r[cDataDoc] = dataDoc;
    r[cflNewCF] = false;
    // Kept in uppercase because controllaVersamento compares it with the uppercase code of the
    // member.
    r[cCodFisc] = TestiQuote::taglia(cella(kCodFisc).toUpper(), 16);
    anagrafica.Leggi(csv, j,
                     {cRagSoc, cPresso, cInd, cCAP, cLoc, cProv, cEmail, cPec, cPiva, cCognome, cNome,
                      cComuneNascita, cDataNascita},
                     r);
    const QString pagamento = TestiQuote::taglia(cella(kPag).toUpper(), 30);
    r[cPagamento] = pagamento;
    if (!pagamento.isEmpty()) {
        // The mappings, looked up once per payment type and kind.
        auto it = pagamenti.constFind(pagamento + u'_' + lettera);
        // The letter is part of the key because the search takes it too, so the same payment type
        // may lead to different accounts for a receipt and an invoice.
        if (it == pagamenti.constEnd()) {
            (void)albo.TrovaPagamento(pagamento, true, lettera);
            it = pagamenti.insert(pagamento + u'_' + lettera, {albo.Conto.trimmed().left(9), albo.Serie});
        }
        r[cContoCassa] = it->first;
        r[cSerie] = it->second;
    } else {
        // With no payment type there is no cash account. ControllaRighe raises its flag for this
        // on payments and accepts it on invoices.
        r[cContoCassa] = QString();
        r[cSerie] = 0;
    }
    r[cImponibile] = QVariant::fromValue(Globale::ImportoDaTesto(cella(kImponibile).trimmed()));
    r[cImportoIVA] = QVariant::fromValue(Globale::ImportoDaTesto(cella(kIva).trimmed()));
    r[cTotale] = QVariant::fromValue(Globale::ImportoDaTesto(cella(kTotale).trimmed()));
    int annoRif = int(numeroIntero(cella(kAnnoPrest)));
    // A missing reference year is taken as the current one. This matters later: a payment of the
    // current year must have a fee entry or create one, an older one need not.
    if (annoRif == 0) annoRif = annoCorrente;
    r[cAnnoRif] = annoRif;
    r[cPrestazione] = cella(kDesPrest).trimmed().toUpper().left(255);
    r[cCodPrestazione] = TestiQuote::taglia(cella(kCodPrest).toUpper(), 4);
    // The line's taxable amount is worked out as quantity by unit price, 2 x 25.00 = 50.00, and is
    // then checked by leggiRiga against the VAT and the total that the file states.
    const Amount rigaImponibile =
        numeroDecimale(cella(kQuantita))
            .times(Globale::ImportoDaTesto(cella(kUnit).trimmed()), Rounding::HalfAwayFromZero);
    r[cRigaImponibile] = QVariant::fromValue(rigaImponibile);
    r[cRigaImportoIVA] = QVariant::fromValue(Globale::ImportoDaTesto(cella(kRigaIva).trimmed()));
    r[cRigaTotale] = QVariant::fromValue(rigaTotale);
    r[cRigaAliquotaIVA] = QVariant::fromValue(Globale::ImportoDaTesto(cella(kAliquota).trimmed()));
    const QString sigla = TestiQuote::taglia(cella(kCodIva).toUpper(), 20);
    r[cRigaSiglaIVA] = sigla;
    auto iv = sigle.constFind(sigla);
    // The table is searched once per abbreviation, and whatever comes back is remembered.
    if (iv == sigle.constEnd()) iv = sigle.insert(sigla, albo.TrovaTabella(2, sigla, true).trimmed().left(2));
    r[cRigaCodIVA] = *iv;
    // A date that cannot be read leaves the cell null; it is not an error for the line.
    if (const QDate d = TestiQuote::dataTesto(cella(kDtInc)); d.isValid()) r[cDataIncasso] = d;
    if (const QDate d = TestiQuote::dataTesto(cella(kDtCont)); d.isValid()) r[cDataContabile] = d;
    const QString id = cella(kId).trimmed(), scarico = cella(kScarico).trimmed();
    const bool senzaQuota = cella(kEst).trimmed() == u"-2"_s;
    // The keys that tie a line to the journal. With idAnagrafiche 12, idScarico 34 and dett_id 56
    // they are "Lumo12" for the person, "LumoQ34" for the fee entry to be settled, "LumoV56" for
    // the row of the collection entry and "LumoR56" for a fee entry made from this very line.
    // Changing their form would cut the link with entries already in the journal.
    r[cTravasoA] = TestiQuote::taglia(u"Lumo"_s + cella(kIdAnag).trimmed(), 30);
    r[cTravasoE] = senzaQuota ? QString() : TestiQuote::taglia(u"LumoQ"_s + scarico, 30);
    r[cTravasoV] = TestiQuote::taglia(u"LumoV"_s + id, 30);
    r[cTravasoR] = TestiQuote::taglia(u"LumoR"_s + id, 30);
    r[cflEsiste] = false;
    r[cFlNewReg] = false;
    r[cflErr] = false;
    return true;
}

// A payment: the fee entry it settles, then the collection already registered.
// chiaveQuota: the key of the fee entry that the payment settles, empty when it names none.
void MovimentiAlboLumo::Lettura::controllaVersamento(QVariantList& r, const QString& chiaveQuota,
                                                     QStringList& errori, QStringList& avvisi) {
    const int annoRif = int(ValoriCella::intero(r[cAnnoRif]));
    // Gathers the entries that could be the fee. The first call looks at exact keys; conParte also
    // accepts a key that stands among others in a row's text, and is tried when the exact search
    // finds nothing.
    const auto cerca = [&](bool conParte) {
        QSet<ChiaveVoce> s = giornale.perRiga.value(r[cTravasoR].toString());
        if (!chiaveQuota.isEmpty()) {
            s.unite(giornale.perTesta.value(chiaveQuota));
            if (conParte) s.unite(giornale.perChiaveRiga.value(chiaveQuota));
        }
        return s;
    };
    std::optional<Voce> quota;
    // Expects a set that is not empty, as it reads the first element. With several entries it
    // reports an error and leaves quota empty, because there is no ground for choosing one.
    const auto prendi = [&](const QSet<ChiaveVoce>& s) {
        if (s.size() > 1) {
            errori << u"Troppe registrazioni trovate!"_s;
            return;
        }
        // The key is certain to be present, since Giornale adds an entry to voci before it puts
        // its key in the other tables.
        const Voce& v = giornale.voci[*s.begin()];
        quota = v;
        // The members' fiscal codes, read once per member.
        auto mb = membri.constFind(v.CliFor);
        if (mb == membri.constEnd())
            mb = membri.insert(v.CliFor, parte.Cerca(v.CliFor) == claCliFor::EsitoCerca::Trovato
                                             ? std::optional<QString>(parte.CodFisc.trimmed())
                                             : std::nullopt);
        // A missing member is an error. A member without a fiscal code is accepted as it is, and
        // one with a different code gives a warning.
        if (!*mb) {
            errori << u"Anagrafica della registrazione non trovata!"_s;
        } else if (!(*mb)->isEmpty() && (*mb)->toUpper() != r[cCodFisc].toString()) {
            avvisi << u"Il codice fiscale dell'Anagrafica della registrazione ("_s + **mb +
                          u") non corrisponde a quello sul movimento ("_s + r[cCodFisc].toString() + u")"_s;
        }
        // The member is taken from the fee entry. When it is not zero, membroECassa uses it and
        // makes no search by fiscal code.
        r[cCod] = v.CliFor;
    };
    const QSet<ChiaveVoce> trovate = cerca(false);
    if (!trovate.isEmpty()) {
        prendi(trovate);
    } else if (chiaveQuota.isEmpty()) {
        // The payment names no fee and none was found, so the posting will write the fee entry
        // before the collection. For an earlier year nothing is marked, and the payment is
        // credited to the account of its service.
        if (annoRif == annoCorrente) r[cFlNewReg] = true;
    } else if (annoRif == annoCorrente) {
        // A key was given but is not on any header, so the search widens to keys inside the rows.
        // If that fails too it is an error, but just for the current year: a fee of an earlier
        // year may be absent from the journal.
        const QSet<ChiaveVoce> altre = cerca(true);
        if (altre.isEmpty())
            errori << u"Registrazione non trovata!"_s;
        else
            prendi(altre);
    }
    controllaIncasso(r, quota, errori, avvisi);
}

// The collection already registered for a payment, against the fee entry it settles.
void MovimentiAlboLumo::Lettura::controllaIncasso(QVariantList& r, const std::optional<Voce>& quota,
                                                  QStringList& errori, QStringList& avvisi) {
    const int annoRif = int(ValoriCella::intero(r[cAnnoRif]));
    const Amount rigaTotale = ValoriCella::importo(r[cRigaTotale]);
    // The collection is recognised by the line's own key on a journal row, as componiIncasso
    // writes it.
    const QSet<ChiaveVoce> incassi = giornale.perRiga.value(r[cTravasoV].toString());
    if (incassi.size() == 1) {
        const Voce& v = giornale.voci[*incassi.begin()];
        const QString num = QString::number(v.NumReg);
        if (quota && quota->CliFor != v.CliFor)
            errori << u"Anagrafica non corrispondente fra quota e incasso"_s;
        // The payment's own row: a receipt of several payments has a total of
        // several rows.
        const Amount diff = giornale.importoRiga.value(r[cTravasoV].toString()) - rigaTotale;
        // With 50.00 on the journal row and 45.00 in the file the difference is 5.00, and the row
        // is marked wrong as well as existing.
        r[cDiffVersato] = QVariant::fromValue(diff);
        if (!diff.isZero()) errori << u"L'importo riscosso non corrisponde al movimento su Albo"_s;
        avvisi << u"Esiste già la registrazione nr. "_s + num + u" in archivio!"_s;
        // From here on the row is passed over by the posting, so the same payment is not collected
        // twice.
        r[cflEsiste] = true;
        // cFlNewReg says that no fee entry was found, yet the collection is in the journal: the
        // entry that it settles is missing.
        if (ValoriCella::flag(r[cFlNewReg]))
            errori << u"Contributo non trovato per l'incasso nr. "_s + num + u" in archivio!"_s;
        // Reads the cash accounts of the registered entry, to see whether someone changed the
        // account after the posting. Every cash row that differs from the account mapped for the
        // payment type adds an error.
        db::Query q = c.query(
            u"SELECT R.Mastro, R.Conto, R.Partita FROM PrimaNotaRighe R JOIN PianoDeiContiEP P "
            u"ON "
            u"P.Mastro = R.Mastro AND P.Conto = R.Conto AND P.Partita = R.Partita WHERE "
            u"P.FlCassa "
            u"<> 0 AND R.Anno = ? AND R.NumReg = ?"_s,
            {v.Anno, v.NumReg});
        while (q.next())
            if (claPdcEP::CodiceConto(int(ValoriCella::intero(q.value(0))),
                                      int(ValoriCella::intero(q.value(1))),
                                      int(ValoriCella::intero(q.value(2)))) != r[cContoCassa].toString())
                errori << u"La contropartita di incasso ("_s + r[cContoCassa].toString() +
                              u" è stata cambiata per la registrazione "_s + num;
    } else if (incassi.size() > 1) {
        errori << u"Troppe registrazioni trovate!"_s;
    } else if (quota && annoRif == annoCorrente && !ValoriCella::flag(r[cFlNewReg]) && errori.isEmpty()) {
        // A fee of 100 with 70 already paid leaves 30, so a payment of 40 is an error. Each line
        // is measured on its own here; accreditaPagamenti also counts what the same run has paid
        // on the entry.
        const Amount residuo = quota->TotDoc - quota->TotPag;
        if (residuo < rigaTotale)
            errori << u"L'importo riscosso è maggiore dell'importo residuo da riscuotere sulla PN "_s +
                          QString::number(quota->NumReg);
    }
}

// An invoice or credit note: its year, whether it is registered, and its VAT.
void MovimentiAlboLumo::Lettura::controllaFattura(QVariantList& r, const QString& lettera,
                                                  QStringList& errori, QStringList& avvisi) {
    const int annoRif = int(ValoriCella::intero(r[cAnnoRif]));
    const qint64 numDoc = ValoriCella::intero(r[cNumDoc]);
    const Amount rigaImponibile = ValoriCella::importo(r[cRigaImponibile]),
                 rigaIva = ValoriCella::importo(r[cRigaImportoIVA]);
    if (annoRif != annoCorrente)
        errori << u"Attenzione: anno di riferimento non corretto "_s + QString::number(annoRif);
    // The register is searched by letter and number, within the current year and the VAT register
    // chosen. A document found there is marked as existing, and the writing skips it.
    if (documenti.value({lettera, int(numDoc)}) == 1) {
        avvisi << u"Esiste già il documento nr. "_s + QString::number(numDoc) + u" in archivio!"_s;
        r[cflEsiste] = true;
    }
    const std::optional<claTabIvaCod>& ci = codiciIva[r[cRigaCodIVA].toString()];
    if (!ci) {
        errori << u"Attenzione: Codice IVA inesistente"_s;
        // Without a rate the VAT cannot be recalculated, so the check ends here.
        return;
    }
    // The file's VAT against the one calculated from the line's taxable amount; an exact match
    // needs nothing more.
    const Amount diff = rigaIva - ivaDi(rigaImponibile, ci->Aliquota);
    if (diff.isZero()) return;
    // A small difference is moved onto the taxable amount, if that explains it. With 10.02 at 22
    // the VAT is 2.20; if the file says 2.21, the taxable becomes 10.03, whose VAT is 2.21, and
    // the line is accepted. With 100.00 and 22.01 the adjusted 100.01 still gives 22.00, so it is
    // an error.
    const Amount rettificato = rigaImponibile + diff;
    if (diff > Amount::fromCents(2) || diff < Amount::fromCents(-2) ||
        ivaDi(rettificato, ci->Aliquota) != rigaIva)
        errori << u"Impossibile calcolare i totali di fattura!"_s;
    // Shown for every line with a difference, accepted or not, while the load is running.
    Seams::prompt().warning(u"Attenzione, il documento nr. "_s + QString::number(numDoc) +
                            u" presenta una differenza fra importo fatturato "_s +
                            Globale::TestoEuro(rigaImponibile + rigaIva) + u" e importo calcolato "_s +
                            Globale::TestoEuro(rettificato + rigaIva) + u" dovuto al calcolo dell'IVA"_s);
}

MovimentiAlboLumo::EsitoCarica MovimentiAlboLumo::CaricaFileMovimenti(
    const FiltriMovimentiAlboLumo& f, int ivaReg, const std::function<bool(QString&)>& scegliFile) {
    Prompt& prompt = Seams::prompt();
    // Columns that the file must have for the load to start. The two date columns read by Lettura
    // are not among them and may be missing.
    static const QStringList richieste{
        u"tipoDocumento"_s,    u"anno"_s,           u"numero"_s,          u"data"_s,
        u"idAnagrafiche"_s,    u"ragioneSociale"_s, u"codFisc"_s,         u"partitaIva"_s,
        u"tipiPagamento"_s,    u"dett_codPrest"_s,  u"dett_desPrest"_s,   u"imponibile"_s,
        u"ivaImporto"_s,       u"totale"_s,         u"dett_quantita"_s,   u"dett_importoUnit"_s,
        u"dett_ivaAliquota"_s, u"dett_codiceIVA"_s, u"dett_ivaImporto"_s, u"dett_totale"_s,
        u"dett_annoPrest"_s,   u"dett_id"_s,        u"dett_idScarico"_s,  u"dett_codiceEst"_s};
    FileCSV csv;
    if (!FileAlboLumo::Apri(scegliFile, richieste, NomeFile, csv, [](const QString& nome) {
            return nome == u"dett_totale"_s ? u"dett_Totale"_s : nome;
        }))
        return EsitoCarica::Fermato;

    const int righeFile = csv.NumRows();
    // Built after the file is open, because its column positions are looked up during
    // construction.
    Lettura l(csv, pagina_ == Pagina::Versamenti);
    try {
        // Must come before the first line: the checks of every line search what this reads. It is
        // inside the try because it queries the database.
        l.leggiRegistrati(ivaReg);
        for (int j = 0; j < righeFile; ++j) {
            // The product is made in 64 bits so that a very long file does not overflow it.
            avanzamento(righeFile > 0 ? int(qint64(j) * 100 / righeFile) : 0);
            Seams::progress().keepAlive();
            // The first line that cannot be accepted ends the load. The rows read so far go away
            // with l, and elenco_ is not touched.
            if (const QString t = l.leggiRiga(j, f); !t.isEmpty()) {
                prompt.error(u"Riga "_s + QString::number(j + 1) + t);
                avanzamento(0);
                return EsitoCarica::Interrotto;
            }
        }
    } catch (const std::exception& e) {
        prompt.error(u"Si è verificato un errore: "_s + TestiQuote::testoErrore(e));
        avanzamento(0);
        return EsitoCarica::Interrotto;
    }

    // Brings the lines of a document next to each other, which both postings need in order to
    // group them by number. The sort is stable, so the lines of one document keep the order of the
    // file.
    std::stable_sort(l.righe.begin(), l.righe.end(), [](const QVariantList& a, const QVariantList& b) {
        const QString ta = a[cTipoDoc].toString(), tb = b[cTipoDoc].toString();
        if (ta != tb) return ta < tb;
        if (ValoriCella::intero(a[cAnno]) != ValoriCella::intero(b[cAnno]))
            return ValoriCella::intero(a[cAnno]) < ValoriCella::intero(b[cAnno]);
        return ValoriCella::intero(a[cNumDoc]) < ValoriCella::intero(b[cNumDoc]);
    });
    // Replaces the rows inside the existing source, so a grid already bound to it sees the new
    // ones.
    elenco_->setRows(std::move(l.righe));
    Valide = l.valide;
    Totale = l.totale;
    avanzamento(0);
    return EsitoCarica::Caricato;
}

// Looks at every row in the list, existing and wrong ones included, and changes nothing. The
// lookups start afresh at each call, so an account or service added in the meantime is found.
SegnalazioniQuote MovimentiAlboLumo::ControllaRighe() const {
    SegnalazioniQuote s;
    ServiziMovimenti servizi;
    ContiMovimenti conti;
    const bool versamenti = pagina_ == Pagina::Versamenti;
    for (const QVariantList& r : elenco_->rows()) {
        const QString codFisc = testo(r[cCodFisc]), prov = testo(r[cProv]);
        // A code is required of everyone, but its form is not checked for the province "EE".
        if (codFisc.isEmpty() || (prov != u"EE"_s && !Globale::ControllaCodiceFiscale(codFisc)))
            s.CodFisc = true;
        const QString conto = testo(r[cContoCassa]);
        if (versamenti) {
            // A payment cannot be posted without a cash account, so here an empty one is a fault
            // too.
            if (conto.isEmpty() || !conti.perCodice(conto)) s.Conto = true;
            // A service described: its revenue and customer accounts must be in the chart.
            const QString prestazione = testo(r[cPrestazione]);
            if (prestazione.isEmpty()) {
                s.Prestazione = true;
            } else {
                const ServizioMovimento& sv = servizi[testo(r[cCodPrestazione])];
                // Both accounts are needed because a fee entry debits one and credits the other. A
                // service that is not in the table raises no flag here; the load has already
                // marked that row as an error.
                if (sv.trovato && (!conti(sv.p.Mastro, sv.p.Conto, sv.p.Partita) ||
                                   !conti(sv.p.MastroCF, sv.p.ContoCF, sv.p.PartitaCF)))
                    s.Conto = true;
            }
        } else {
            const QString piva = testo(r[cPiva]);
            if (!piva.isEmpty() && prov != u"EE"_s && !Globale::ControllaCodiceFiscale(piva))
                s.CodFisc = true;
            // On invoices the account may be empty, and documento then leaves the account of the
            // header unset; one that is given must exist.
            if (!conto.isEmpty() && !conti.perCodice(conto)) s.Conto = true;
            const QString codice = testo(r[cCodPrestazione]);
            if (!codice.isEmpty() && !servizi[codice].trovato) s.Prestazione = true;
        }
    }
    return s;
}

namespace {

// A credit row of a receipt as planned before its transaction opens.
struct Accredito {
    // Position of the payment in the rows being posted; the credits are put back in this order at
    // the end.
    qsizetype riga = 0;
    int Mastro = 0, Conto = 0, Partita = 0;
    int nuovaQuota = -1;           // index of the fee entry written by this receipt, or -1
    int AnnoPN = 0, NumRegPN = 0;  // the existing fee entry settled, NumRegPN 0 for none
};

// The date as it appears in messages and in the descriptions written to the journal.
QString dataIt(const QDate& d) {
    return d.toString(u"dd/MM/yyyy"_s);
}

QString ricevuta(const QVariantList& r) {
    return u"ricevuta n. "_s + QString::number(ValoriCella::intero(r[cNumDoc])) + u" del "_s +
           dataIt(ValoriCella::data(r[cDataDoc]));
}

QString assegnazione(const QVariantList& r) {
    return u"Attenzione, errore durante l'assegnazione anagrafica sulla "_s + ricevuta(r) + u" ["_s +
           testo(r[cRagSoc]) + u"] '"_s + r[cCodFisc].toString() + u"' non trovata!"_s;
}

}  // namespace

// One posting of the receipts: what every receipt reads, and its steps. A step
// gives the text of a stop (empty after a No), or nothing to go on.
struct MovimentiAlboLumo::Posta {
    using Stop = std::optional<QString>;
    Posta(GridSource::Rows& righe, claCliFor& cf, const QDate& dataVers, bool silenzioso)
        : righe(righe), cf(cf), dataVers(dataVers), silenzioso(silenzioso) {}

    // The working copy of the rows, changed in place: the steps write the member found and the
    // marks into it.
    GridSource::Rows& righe;
    claCliFor& cf;
    // When this is not valid, the entries take the date of their receipt as registration date.
    const QDate dataVers;
    const bool silenzioso;
    const int annoCorrente = Globale::Run().AnnoCorrente;
    const claEsercizio& es = Globale::Esercizio();
    db::Connection& c = Globale::ConnessioneEnte();
    const QStringList& colonne = Colonne();
    Prompt& prompt = Seams::prompt();
    ServiziMovimenti servizi;
    ContiMovimenti conti;
    QString messaggi;
    // The fee entries by their header keys, read once; what this run has paid
    // on each of them so far.
    QHash<QString, std::vector<Voce>> registrate;
    // The entries are read once, so their TotPag does not see the payments posted in this run.
    // This adds them up: without it, two payments of 60 could both be accepted on a fee of 100.
    QHash<ChiaveVoce, Amount> pagato;

    void leggiRegistrate();
    // Every check and question of the receipt, with no transaction open: the
    // fee entries its payments of the current year create first.
    Stop preparaQuote(const std::vector<qsizetype>& gruppo, std::vector<std::unique_ptr<claPN>>& quote,
                      std::vector<Accredito>& accrediti);
    // The receipt's member and cash account.
    Stop membroECassa(QVariantList& primo, int& membro, std::optional<claPdcEP>& cassa);
    // The fee entry that each payment settles and its credit account.
    Stop accreditaPagamenti(const std::vector<qsizetype>& gruppo, int membro, qint64 numDoc,
                            std::vector<Accredito>& accrediti);
    // The collection entry, checked for its save.
    Stop componiIncasso(claPN& incasso, const QVariantList& primo, int membro, qint64 numDoc,
                        const claPdcEP& cassa, const std::vector<Accredito>& accrediti,
                        std::vector<std::pair<int, int>>& rifNuove);
    // The receipt's writes, in one transaction.
    Stop salvaRicevuta(std::vector<std::unique_ptr<claPN>>& quote, claPN& incasso,
                       const std::vector<std::pair<int, int>>& rifNuove);
};

void MovimentiAlboLumo::Posta::leggiRegistrate() {
    // Ordered by year and number, so the first entry under a key is the oldest one, the one that
    // accreditaPagamenti picks.
    db::Query q = c.query(
        u"SELECT Anno, NumReg, CliFor, TotDoc, TotPag, DataReg, Descrizione, Travaso FROM "
        u"PrimaNotaTesta "
        u"WHERE Travaso LIKE 'Lumo%' ORDER BY Anno, NumReg"_s);
    while (q.next())
        registrate[q.text(u"Travaso"_s).trimmed()].push_back(
            {q.toInt(u"Anno"_s), q.toInt(u"NumReg"_s), q.toInt(u"CliFor"_s), q.amount(u"TotDoc"_s),
             q.amount(u"TotPag"_s), ValoriCella::data(q.value(u"DataReg"_s)), q.text(u"Descrizione"_s)});
}

// Handles the rows marked cFlNewReg. For each it builds a balanced entry with the member's account
// in debit and the revenue in credit, and plans the matching credit of the collection. Nothing is
// saved here: the entries wait in quote until salvaRicevuta.
MovimentiAlboLumo::Posta::Stop MovimentiAlboLumo::Posta::preparaQuote(
    const std::vector<qsizetype>& gruppo, std::vector<std::unique_ptr<claPN>>& quote,
    std::vector<Accredito>& accrediti) {
    // Wraps a text as a stop. Even an empty text is a stop, one without a message; going on is
    // expressed by nullopt alone.
    const auto ferma = [](const QString& t) { return Stop(t); };
    for (const qsizetype g : gruppo) {
        QVariantList& r = righe[g];
        if (testo(r[cTipoDoc]).toUpper() != u"RICEVUTA"_s) return ferma(u"Tipo documento non previsto!"_s);
        // For a row that carries this mark the member number is dropped, so the member is looked
        // for again.
        if (ValoriCella::flag(r[cflNewCF])) r[cCod] = 0;
        if (!ValoriCella::flag(r[cFlNewReg])) continue;
        // Has to run before the entry is built: the member number read from cCod further down is
        // the one that this call leaves in the row.
        if (!AggiornaAnagraficaImportata(colonne, r, messaggi, silenzioso, {}, cf))
            return ferma(assegnazione(r));
        const ServizioMovimento& srv = servizi[testo(r[cCodPrestazione])];
        if (!srv.trovato) return ferma(u"Attezione, codice prestazione non codificata!"_s);
        const claTabPrestazione& sp = srv.p;
        if (!conti(sp.MastroCF, sp.ContoCF, sp.PartitaCF))
            return ferma(u"Attezione, conto anagrafico non non codificato sulla prestazione!"_s);
        // The last account asked of conti in this pass, so the reference stays good until it is
        // used below for the cost centres.
        const std::optional<claPdcEP>& ricavo = conti(sp.Mastro, sp.Conto, sp.Partita);
        if (!ricavo)
            return ferma(u"Attezione, conto di ricavo non non codificato sulla prestazione "_s +
                         sp.Descrizione);
        auto pn = std::make_unique<claPN>();
        pn->flNoLog = true;
        claPNTesta& t = pn->Testa();
        const int cod = int(ValoriCella::intero(r[cCod]));
        const Amount imp = ValoriCella::importo(r[cRigaTotale]);
        t.Anno = annoCorrente;
        t.flNew = true;
        t.DataReg = dataVers.isValid() ? dataVers : ValoriCella::data(r[cDataDoc]);
        t.DataDoc = ValoriCella::data(r[cDataDoc]);
        t.NumDoc = QString::number(ValoriCella::intero(r[cNumDoc]));
        t.Descrizione = u"Contabilizzazione Ricevuta n. "_s +
                        QString::number(ValoriCella::intero(r[cNumDoc])) + u" del "_s +
                        dataIt(ValoriCella::data(r[cDataDoc]));
        t.CliFor = cod;
        // The key goes on the header, where leggiRegistrate looks for it in a later run.
        t.Travaso = testo(r[cTravasoR]);
        t.TotDoc = imp;
        const QString note =
            testo(r[cPrestazione]) + u' ' + QString::number(ValoriCella::intero(r[cAnnoRif]));
        claPNRiga& d = pn->righe().Item(pn->righe().AddNew());
        d.Anno = annoCorrente;
        // The entry has no number yet: it is known after the save, when salvaRicevuta reads it
        // from the header.
        d.NumReg = -1;
        d.Riga = 1;
        d.CliFor = cod;
        d.Mastro = sp.MastroCF;
        d.Conto = sp.ContoCF;
        d.Partita = sp.PartitaCF;
        d.Segno = u"D"_s;
        d.Importo = imp;
        d.Note = note;
        // The same setting decides in componiIncasso whether the collection refers to the fees it
        // settles.
        if (es.GestPag) d.FlagPag = u"A"_s;
        claPNRiga& a = pn->righe().Item(pn->righe().AddNew());
        a.Anno = annoCorrente;
        a.NumReg = -1;
        a.Riga = 2;
        a.Mastro = sp.Mastro;
        a.Conto = sp.Conto;
        a.Partita = sp.Partita;
        a.Segno = u"A"_s;
        a.Importo = imp;
        if (es.GestSep) a.CodSep = sp.CodSep;
        // Needs both the setting of the year and the mark on the revenue account. The row repeats
        // number, account, sign and amount of the credit row 2, to which it belongs.
        if (es.GestCdC && ricavo->FlMovCdC) {
            claPNRigaCdC& x = pn->RigheCdC().Item(pn->RigheCdC().AddNew());
            x.Anno = annoCorrente;
            x.NumReg = -1;
            x.Riga = 2;
            x.Mastro = sp.Mastro;
            x.Conto = sp.Conto;
            x.Partita = sp.Partita;
            x.Segno = u"A"_s;
            x.Importo = imp;
            x.CodCdC1 = sp.CodCdC1;
            x.CodCdC2 = sp.CodCdC2;
            x.CodCdC3 = sp.CodCdC3;
        }
        QString msg;
        // Checks the entry now, while no transaction is open; a refusal here leaves nothing to
        // undo for this receipt.
        if (pn->PreparaSalva(msg) == EsitoPN::Fallito)
            return ferma(u"Aggiornamento Prima Nota interrotto!"_s + TestiQuote::kCR + msg);
        quote.push_back(std::move(pn));
        // The index refers to the entry pushed just above, so the two lines must stay in this
        // order.
        accrediti.push_back({g, sp.MastroCF, sp.ContoCF, sp.PartitaCF, int(quote.size() - 1)});
    }
    return std::nullopt;
}

// Settles the member and the cash account for the whole receipt from its first row alone. It runs
// after preparaQuote, which may have put the member number in that row.
MovimentiAlboLumo::Posta::Stop MovimentiAlboLumo::Posta::membroECassa(QVariantList& primo, int& membro,
                                                                      std::optional<claPdcEP>& cassa) {
    const auto ferma = [](const QString& t) { return Stop(t); };
    membro = int(ValoriCella::intero(primo[cCod]));
    if (membro == 0) {
        cf.Clear();
        // A result of 0 is the good case: one member was found and cf holds it. Above 1 there are
        // several, and any other value means that none was found.
        const int trovati = cf.CercaMulti(testo(primo[cCodFisc]), {}, testo(primo[cTravasoA])).Risultato;
        if (trovati > 1)
            return ferma(u"L'anagrafica "_s + testo(primo[cRagSoc]) + u"(C.F. "_s +
                         primo[cCodFisc].toString() + u") è presente più volte in archivio!"_s);
        if (trovati == 0) {
            membro = cf.Codice;
        } else if (ValoriCella::intero(primo[cAnnoRif]) >= annoCorrente) {
            return ferma(u"Attenzione, anagrafica della "_s + ricevuta(primo) + u" ["_s +
                         testo(primo[cRagSoc]) + u"] '"_s + primo[cCodFisc].toString() + u"' non trovata!"_s);
        } else {
            // A payment of an earlier year may come from someone not yet on file, so the member is
            // updated or created from the row. For the current year this is a stop.
            if (!AggiornaAnagraficaImportata(colonne, primo, messaggi, silenzioso, {}, cf))
                return ferma(assegnazione(primo));
            membro = int(ValoriCella::intero(primo[cCod]));
        }
    }
    const QString contoCassa = testo(primo[cContoCassa]);
    // Copied, not referenced, because the caller keeps it while conti may be asked for other
    // accounts.
    cassa = conti.perCodice(contoCassa);
    if (!cassa) return ferma(u"Contropartita di incasso non trovata! ("_s + contoCassa + u")"_s);
    return std::nullopt;
}

MovimentiAlboLumo::Posta::Stop MovimentiAlboLumo::Posta::accreditaPagamenti(
    const std::vector<qsizetype>& gruppo, int membro, qint64 numDoc, std::vector<Accredito>& accrediti) {
    const auto ferma = [](const QString& t) { return Stop(t); };
    for (const qsizetype g : gruppo) {
        QVariantList& r = righe[g];
        // preparaQuote has already planned the credit of these rows.
        if (ValoriCella::flag(r[cFlNewReg])) continue;
        const QString travasoR = testo(r[cTravasoR]), travasoE = testo(r[cTravasoE]);
        const Amount imp = ValoriCella::importo(r[cRigaTotale]);
        std::optional<Voce> quota;
        {
            // Works on a copy, so adding the entries of the second key does not alter what was
            // read at the start.
            std::vector<Voce> trovate = registrate.value(travasoR);
            if (!travasoE.isEmpty()) {
                for (const Voce& v : registrate.value(travasoE)) trovate.push_back(v);
                // The two groups are each in order but their union is not, and the first element
                // is about to be taken as the oldest.
                std::sort(trovate.begin(), trovate.end(), [](const Voce& a, const Voce& b) {
                    return std::pair(a.Anno, a.NumReg) < std::pair(b.Anno, b.NumReg);
                });
            }
            if (trovate.empty() && !travasoE.isEmpty() && ValoriCella::intero(r[cAnnoRif]) >= annoCorrente) {
                // The key within a row's Travaso, as a whole key.
                db::Query p = c.query(
                    u"SELECT DISTINCT T.Anno, T.NumReg, T.CliFor, T.TotDoc, T.TotPag, T.DataReg, "
                    u"T.Descrizione, R.Travaso FROM PrimaNotaTesta T JOIN PrimaNotaRighe R ON "
                    u"T.NumReg = R.NumReg AND T.Anno = R.Anno WHERE R.Travaso LIKE ? ORDER BY "
                    u"T.Anno, "
                    u"T.NumReg"_s,
                    {u"%"_s + travasoE + u"%"_s});
                // The LIKE also returns "LumoQ123" when "LumoQ12" is asked for; comparing whole
                // keys drops it.
                while (p.next())
                    if (chiaviDi(p.text(u"Travaso"_s)).contains(travasoE))
                        trovate.push_back({p.toInt(u"Anno"_s), p.toInt(u"NumReg"_s), p.toInt(u"CliFor"_s),
                                           p.amount(u"TotDoc"_s), p.amount(u"TotPag"_s),
                                           ValoriCella::data(p.value(u"DataReg"_s)),
                                           p.text(u"Descrizione"_s)});
            }
            // The oldest entry is taken when there are several. With none, a payment of the
            // current year stops the run, while one of an earlier year goes on without a fee to
            // settle.
            if (!trovate.empty())
                quota = trovate.front();
            else if (ValoriCella::intero(r[cAnnoRif]) >= annoCorrente)
                return ferma(u"Registrazione del contributo non trovato per la ricevuta n. "_s +
                             QString::number(numDoc) + u"!"_s);
        }
        Accredito acc;
        acc.riga = g;
        if (quota) {
            // A different member number is not enough to ask: the question comes up if the fiscal
            // code differs as well. A No stops the run with an empty text, since the user already
            // knows why.
            if (quota->CliFor != membro) {
                claCliFor m;
                if (m.Cerca(membro) == claCliFor::EsitoCerca::Trovato &&
                    m.CodFisc.trimmed().toUpper() != testo(r[cCodFisc]) &&
                    prompt.message(u"Attenzione, l'Anagrafica della PN n. "_s +
                                       QString::number(quota->NumReg) + u" del "_s + dataIt(quota->DataReg) +
                                       u" ["_s + m.CodFisc + u" - "_s + m.RagSocExt + u"] "_s +
                                       quota->Descrizione + u"' non corrisponde a quella del movimento "_s +
                                       QString::number(numDoc) + u" ["_s + testo(r[cCodFisc]) + u" - "_s +
                                       testo(r[cRagSoc]) + u"] '"_s + TestiQuote::kCR + u"Continuo?"_s,
                                   Buttons::YesNo, Icon::Warning) != Answer::Yes)
                    return ferma({});
            }
            const ChiaveVoce chiave{quota->Anno, quota->NumReg};
            // With a fee of 100, 30 paid before and 50 paid earlier in this run, 20 is left.
            const Amount residuo = quota->TotDoc - quota->TotPag - pagato.value(chiave);
            // The two stops below name the fee's entry and the receipt's member;
            // their text is also left on the clipboard, to look the entry up.
            const auto fermaPN = [&](const QString& motivo) {
                claCliFor m;
                (void)m.Cerca(membro);
                const QString t = u"PN n. "_s + QString::number(quota->NumReg) + u" del "_s +
                                  dataIt(quota->DataReg) + u" ["_s + m.RagSoc + u"] '"_s +
                                  quota->Descrizione + u"'."_s + TestiQuote::kCR + motivo;
                Seams::desktop().copy(t);
                return ferma(t);
            };
            if (residuo < imp)
                return fermaPN(u"Attenzione, l'importo riscosso ("_s + Globale::TestoEuro(imp) +
                               u") è maggiore dell'importo disponibile ("_s + Globale::TestoEuro(residuo) +
                               u")"_s);
            // The credit must go to the same account that the fee debited, so it is read from the
            // first row of that entry that carries its member, not from the service as it is
            // today.
            db::Query q = c.query(
                u"SELECT Mastro, Conto, Partita FROM PrimaNotaRighe WHERE Anno = ? AND NumReg = ? "
                u"AND "
                u"CliFor = ? ORDER BY Riga"_s,
                {quota->Anno, quota->NumReg, quota->CliFor});
            if (!q.next())
                return fermaPN(u"Attenzione, anagrafica non trovata nel dettaglio della registrazione!"_s);
            acc.Mastro = int(ValoriCella::intero(q.value(0)));
            acc.Conto = int(ValoriCella::intero(q.value(1)));
            acc.Partita = int(ValoriCella::intero(q.value(2)));
            acc.AnnoPN = quota->Anno;
            acc.NumRegPN = quota->NumReg;
            // Counted before the save. That does no harm, because any failure after this point
            // ends the whole run.
            pagato[chiave] += imp;
        } else {
            const ServizioMovimento& srv = servizi[testo(r[cCodPrestazione])];
            if (!srv.trovato)
                return ferma(u"Prestazione non trovata per la ricevuta n. "_s + QString::number(numDoc) +
                             u"!"_s);
            // With no fee entry to settle, the credit falls back on the member account of the
            // service, and NumRegPN stays 0.
            acc.Mastro = srv.p.MastroCF;
            acc.Conto = srv.p.ContoCF;
            acc.Partita = srv.p.PartitaCF;
        }
        accrediti.push_back(acc);
    }
    // The credits of new fees were planned first and the others after them; sorting by row brings
    // back the order of the receipt. nuovaQuota points into quote, so the move does not affect it.
    std::stable_sort(accrediti.begin(), accrediti.end(),
                     [](const Accredito& a, const Accredito& b) { return a.riga < b.riga; });
    return std::nullopt;
}

// Builds one entry for the whole receipt: a cash row in debit and one credit row per payment. The
// references to fees not yet saved are noted in rifNuove, to be completed once those have a
// number.
MovimentiAlboLumo::Posta::Stop MovimentiAlboLumo::Posta::componiIncasso(
    claPN& incasso, const QVariantList& primo, int membro, qint64 numDoc, const claPdcEP& cassa,
    const std::vector<Accredito>& accrediti, std::vector<std::pair<int, int>>& rifNuove) {
    const auto ferma = [](const QString& t) { return Stop(t); };
    incasso.flNoLog = true;
    claPNTesta& t = incasso.Testa();
    t.Anno = annoCorrente;
    t.flNew = true;
    t.DataReg = dataVers.isValid() ? dataVers : ValoriCella::data(primo[cDataDoc]);
    t.DataDoc = ValoriCella::data(primo[cDataDoc]);
    t.NumDoc = QString::number(numDoc);
    t.Descrizione = u"Contabilizzazione Ricevuta n. "_s + QString::number(numDoc) + u" del "_s +
                    dataIt(ValoriCella::data(primo[cDataDoc]));
    t.CliFor = membro;
    // The header carries the bare prefix, which chiaviDi does not take for a key. The keys of the
    // payments stand on the single rows.
    t.Travaso = u"Lumo"_s;
    t.Causale = u"GP"_s;
    Amount somma;
    // The cash row comes first, but its amount is known once all the credits have been added, so
    // it is filled in at the end.
    claPNRiga& cassaRiga = incasso.righe().Item(incasso.righe().AddNew());
    cassaRiga.Anno = annoCorrente;
    cassaRiga.NumReg = -1;
    cassaRiga.Riga = 1;
    cassaRiga.Mastro = cassa.Mastro;
    cassaRiga.Conto = cassa.Conto;
    cassaRiga.Partita = cassa.Partita;
    cassaRiga.Segno = u"D"_s;
    // Here the name is a counter and hides the function of the same name. It starts at 1 because
    // the cash row has that number, so the credits run from 2; the references have a numbering of
    // their own, from 1.
    int numeroIntero = 1, rif = 0;
    for (const Accredito& acc : accrediti) {
        const QVariantList& r = righe[acc.riga];
        const Amount imp = ValoriCella::importo(r[cRigaTotale]);
        claPNRiga& x = incasso.righe().Item(incasso.righe().AddNew());
        x.Anno = annoCorrente;
        x.NumReg = -1;
        x.Riga = ++numeroIntero;
        x.CliFor = membro;
        x.Mastro = acc.Mastro;
        x.Conto = acc.Conto;
        x.Partita = acc.Partita;
        x.Segno = u"A"_s;
        x.Importo = imp;
        // This key is what a later load searches for to see that the payment is already
        // registered.
        x.Travaso = testo(r[cTravasoV]);
        x.Note = testo(r[cPrestazione]) + u' ' + QString::number(ValoriCella::intero(r[cAnnoRif]));
        somma += imp;
        // A reference is written if there is an entry to point to, existing or about to be
        // written; a payment credited to the account of the service has none.
        if (es.GestPag && (acc.NumRegPN != 0 || acc.nuovaQuota >= 0)) {
            claPNRigaRif& y = incasso.RigheRif().Item(incasso.RigheRif().AddNew());
            y.Anno = annoCorrente;
            y.NumReg = -1;
            y.Riga = ++rif;
            y.CliFor = membro;
            y.Importo = imp;
            y.AnnoPN = acc.NumRegPN != 0 ? acc.AnnoPN : annoCorrente;
            // Zero for a fee made by this receipt; salvaRicevuta puts in the real number through
            // the pair noted below.
            y.NumRegPN = acc.NumRegPN;
            if (acc.nuovaQuota >= 0) rifNuove.emplace_back(rif, acc.nuovaQuota);
        }
    }
    // The header and the cash row take the sum of the credits, so the entry balances: payments of
    // 30 and 20 give a debit of 50.
    t.TotDoc = somma;
    cassaRiga.Importo = somma;
    QString msg;
    if (incasso.PreparaSalva(msg) == EsitoPN::Fallito)
        return ferma(u"Aggiornamento Prima Nota interrotto!"_s + TestiQuote::kCR + msg);
    return std::nullopt;
}

// Saves the new fee entries first and the collection after them, because the collection refers to
// their numbers. One transaction covers them all, so a fee is not left in the journal without its
// collection.
MovimentiAlboLumo::Posta::Stop MovimentiAlboLumo::Posta::salvaRicevuta(
    std::vector<std::unique_ptr<claPN>>& quote, claPN& incasso,
    const std::vector<std::pair<int, int>>& rifNuove) {
    const auto ferma = [](const QString& t) { return Stop(t); };
    QString msg;
    bool scritto = false;
    {
        db::Transaction tr(c);
        bool ok = true;
        for (auto& q : quote)
            if (ok) ok = q->Salva(msg, true) == EsitoPN::Fatto;
        if (ok) {
            // The references to the fee entries just written, by their numbers.
            for (int n = 1; n <= incasso.RigheRif().Count(); ++n)
                for (const auto& [indice, quota] : rifNuove)
                    if (incasso.RigheRif().Item(n).Riga == indice)
                        incasso.RigheRif().Item(n).NumRegPN = quote[std::size_t(quota)]->Testa().NumReg;
            ok = incasso.Salva(msg, true) == EsitoPN::Fatto;
        }
        if (ok) {
            // Reached only if every entry was saved.
            tr.commit();
            scritto = true;
        }
    }
    // The text is returned after the block above has ended the transaction, so the user reads the
    // message with none left open.
    if (!scritto) return ferma(u"Aggiornamento Prima Nota interrotto!"_s + TestiQuote::kCR + msg);
    return std::nullopt;
}

// Asks every general question first, then posts one receipt at a time. Each receipt has its own
// transaction: if the run stops at the third, the first two stay posted and marked. The flags in s
// are expected from ControllaRighe on the same rows.
MovimentiAlboLumo::EsitoCrea MovimentiAlboLumo::CreaVersamenti(const QDate& dataVers,
                                                               const SegnalazioniQuote& s, bool debug) {
    Prompt& prompt = Seams::prompt();
    Documenti = 0;
    if (Conta() == 0) {
        prompt.error(u"Non ci sono movimenti da importare!"_s);
        return EsitoCrea::Annullata;
    }
    bool silenzioso = false;
    if (s.CodFisc) {
        if (prompt.message(
                u"Attenzione: sono stati riscontrati codici fiscali errati o non inseriti. Continuo?"_s,
                Buttons::YesNo, Icon::Warning) != Answer::Yes)
            return EsitoCrea::Annullata;
        // Answering No turns off the message for each single code; the posting itself does not
        // change.
        silenzioso = prompt.message(u"Vuoi visualizzare un errore per ogni codice fiscale errato?"_s,
                                    Buttons::YesNo, Icon::Question) != Answer::Yes;
    }
    if (s.Conto) {
        prompt.error(u"Attenzione, occorre correggere gli errori rilevati sul conto di incasso!"_s);
        return EsitoCrea::Annullata;
    }
    // debug lets the run go on past this flag, but a service missing from the table still stops
    // the receipt that needs it.
    if (s.Prestazione && !debug) {
        prompt.error(u"Attenzione, occorre correggere gli errori rilevati sulle prestazioni!"_s);
        return EsitoCrea::Annullata;
    }
    if (prompt.message(u"Confermi l'importazione degli incassi in elenco?"_s, Buttons::YesNo,
                       Icon::Information) != Answer::Yes)
        return EsitoCrea::Annullata;

    // The rows are worked on a copy written back at every end, so that the
    // marks of the receipts written stay whatever stops the run.
    FileAlboLumo::CopiaRighe copia(*elenco_);
    GridSource::Rows& righe = copia.righe;

    cliFor_ = std::make_unique<claCliFor>();
    Posta posta(righe, *cliFor_, dataVers, silenzioso);
    // An empty text stops without a message, as the user has just answered No to a question.
    const auto ferma = [&](const QString& t) {
        if (!t.isEmpty()) prompt.error(t);
        avanzamento(0);
        return EsitoCrea::Interrotta;
    };

    try {
        posta.leggiRegistrate();
        for (qsizetype i = 0; i < righe.size();) {
            avanzamento(int(i * 100 / righe.size()));
            Seams::progress().keepAlive();
            if (ValoriCella::flag(righe[i][cflEsiste]) || ValoriCella::flag(righe[i][cflErr])) {
                ++i;
                continue;
            }
            // The receipt: the next valid rows with its number.
            const qint64 numDoc = ValoriCella::intero(righe[i][cNumDoc]);
            // Cannot end up empty: row i has passed the test above and is the first to be added.
            // Rows with the same number that exist already or are wrong are stepped over, and the
            // others are posted without them.
            std::vector<qsizetype> gruppo;
            qsizetype k = i;
            for (; k < righe.size() && ValoriCella::intero(righe[k][cNumDoc]) == numDoc; ++k)
                if (!ValoriCella::flag(righe[k][cflEsiste]) && !ValoriCella::flag(righe[k][cflErr]))
                    gruppo.push_back(k);
            // Moves past the whole group, skipped rows included, so that the next pass starts at
            // the next number.
            i = k;

            QVariantList& primo = righe[gruppo.front()];
            std::vector<std::unique_ptr<claPN>> quote;
            std::vector<Accredito> accrediti;
            int membro = 0;
            std::optional<claPdcEP> cassa;
            claPN incasso;
            std::vector<std::pair<int, int>> rifNuove;  // reference index, fee entry index
            // The order matters: the first step may set the member that the second reads, the
            // third compares the fees with that member, and the fourth needs the account and the
            // complete list of credits. The transaction opens in the last one, after all the
            // questions.
            Posta::Stop stop = posta.preparaQuote(gruppo, quote, accrediti);
            if (!stop) stop = posta.membroECassa(primo, membro, cassa);
            if (!stop) stop = posta.accreditaPagamenti(gruppo, membro, numDoc, accrediti);
            if (!stop)
                stop = posta.componiIncasso(incasso, primo, membro, numDoc, *cassa, accrediti, rifNuove);
            if (!stop) stop = posta.salvaRicevuta(quote, incasso, rifNuove);
            if (stop) return ferma(*stop);
            // The receipt is posted: a second run passes it by.
            for (const qsizetype g : gruppo) {
                // Written as soon as the receipt is saved, so a stop on a later one does not lose
                // the mark.
                righe[g][cflEsiste] = true;
                righe[g][cflNewCF] = false;
            }
            ++Documenti;
        }
    } catch (const std::exception& e) {
        prompt.error(u"Si è verificato un errore: "_s + TestiQuote::testoErrore(e));
        avanzamento(0);
        return EsitoCrea::Interrotta;
    }
    avanzamento(0);
    if (Documenti > 0)
        prompt.info(QString::number(Documenti) + u" documenti generati"_s);
    else
        prompt.info(u"Nessun documento elaborato!"_s);
    return EsitoCrea::Completata;
}

// One writing of invoices and credit notes: what every document reads, and its
// steps. A step gives the text of a stop (empty after a No), or nothing to go on.
struct MovimentiAlboLumo::Fatturazione {
    using Stop = std::optional<QString>;
    Fatturazione(GridSource::Rows& righe, claCliFor& cf, int ivaReg, bool aggCliFor,
                 const QString& codiceCliente)
        : righe(righe), cf(cf), ivaReg(ivaReg), aggCliFor(aggCliFor) {
        // For one customer code, the search for members is limited to those with a blank category;
        // for the others the condition stays empty.
        if (codiceCliente.trimmed().compare(u"KELMA"_s, Qt::CaseInsensitive) == 0)
            condizione.sql = u" AND TRIM(COALESCE(Categoria, '')) = ''"_s;
    }

    GridSource::Rows& righe;
    claCliFor& cf;
    const int ivaReg;
    const bool aggCliFor;
    const int annoCorrente = Globale::Run().AnnoCorrente;
    db::Connection& c = Globale::ConnessioneEnte();
    Prompt& prompt = Seams::prompt();
    ServiziMovimenti servizi;
    CodiciIva codiciIva;
    ContiMovimenti conti;
    CondizioneCliFor condizione;

    // The document's member, every question first: whether a new one is made
    // and whether its data are written.
    Stop membro(const QVariantList& primo, bool& nuovo, bool& aggiorna);
    // The document's header and rows, with the VAT adjustment and the totals check.
    Stop documento(const std::vector<qsizetype>& gruppo, const QString& tipoDoc, qint64 numDoc,
                   claRicevute& testa, QVector<RigaRicevuta>& righeDoc);
    // The member and the document, in one transaction.
    Stop scrivi(const QVariantList& primo, bool nuovo, bool aggiorna, claRicevute& testa,
                const QVector<RigaRicevuta>& righeDoc);
};

// Finds the member and collects the decisions about it, but writes nothing; scrivi carries them
// out. When a member is found it remains in cf, where scrivi expects it.
MovimentiAlboLumo::Fatturazione::Stop MovimentiAlboLumo::Fatturazione::membro(const QVariantList& primo,
                                                                              bool& nuovo, bool& aggiorna) {
    const QString ragSoc = testo(primo[cRagSoc]), codFisc = testo(primo[cCodFisc]);
    cf.Clear();
    const int trovati = cf.CercaMulti(codFisc, {}, testo(primo[cTravasoA]), condizione).Risultato;
    if (trovati > 1)
        return u"L'anagrafica "_s + ragSoc + u"(C.F. "_s + primo[cCodFisc].toString() +
               u") è presente più volte in archivio!"_s;
    // An empty code passes without a question here. The default answer is No, which stops the run
    // with an empty text.
    if (!codFisc.isEmpty() && !Globale::ControllaCodiceFiscale(codFisc) &&
        prompt.message(u"Il codice fiscale dell'anagrafica "_s + primo[cRagSoc].toString() +
                           u" è errato: vuoi continuare con l'aggiornamento?"_s,
                       Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
        return QString();
    // The search returns 0 when one member was found, so anything else left at this point means
    // that a new one is needed.
    nuovo = trovati != 0;
    // A new member has to be written in any case; an existing one is updated if the user asked for
    // it in general.
    aggiorna = nuovo || aggCliFor;
    if (!nuovo && cf.RagSoc.trimmed() != ragSoc) {
        const QString righeNomi = u"Anagrafica non corrisponente: "_s + TestiQuote::kCR + ragSoc +
                                  u" [AlboLumo] "_s + TestiQuote::kCR + cf.RagSoc + u" [Sorvane]"_s +
                                  TestiQuote::kCR;
        // The names differ, so the user decides: Yes makes a new member even though one was found,
        // No leads to the question about the update, and Cancel stops the run.
        const Answer a = prompt.message(righeNomi + u"Vuoi inserire una nuova anagrafica?"_s,
                                        Buttons::YesNoCancel, Icon::Question, {}, Answer::Cancel);
        if (a == Answer::Cancel) return QString();
        if (a == Answer::Yes) {
            nuovo = aggiorna = true;
        } else {
            const Answer b = prompt.message(righeNomi + u"Vuoi aggiornare l'anagrafica esistente?"_s,
                                            Buttons::YesNoCancel, Icon::Question, {}, Answer::Cancel);
            if (b == Answer::Cancel) return QString();
            // The answer given for this member replaces the general choice in aggCliFor.
            aggiorna = b == Answer::Yes;
        }
    }
    return std::nullopt;
}

MovimentiAlboLumo::Fatturazione::Stop MovimentiAlboLumo::Fatturazione::documento(
    const std::vector<qsizetype>& gruppo, const QString& tipoDoc, qint64 numDoc, claRicevute& testa,
    QVector<RigaRicevuta>& righeDoc) {
    const QString impossibile = u"Impossibile calcolare i totali di fattura!"_s;
    const QVariantList& primo = righe[gruppo.front()];
    // CreaFatture lets through just three kinds, so what is not an invoice here is a credit note
    // in one of its two spellings.
    const QString tipo = tipoDoc == u"FATTURA"_s ? u"F"_s : u"N"_s;
    testa.Tipo = tipo;
    // The electronic document's kind, which the sales-document engine requires
    // of a document for the exchange system.
    testa.TipoDocumentoFPA = tipo == u"F"_s ? u"TD01"_s : u"TD04"_s;
    testa.Anno = annoCorrente;
    testa.IvaReg = ivaReg;
    // The number of the file becomes the number in the register; this is what lets
    // controllaFattura recognise the document in a later load.
    testa.NumReg = int(numDoc);
    testa.DataReg = ValoriCella::data(primo[cDataDoc]);
    if (const std::optional<claPdcEP>& cassa = conti.perCodice(testo(primo[cContoCassa]))) {
        testa.Mastro = cassa->Mastro;
        testa.Conto = cassa->Conto;
        testa.Partita = cassa->Partita;
    }
    testa.Descrizione = testo(primo[cRagSoc]);
    // The header amounts are taken from the first row and then tested against the sums of all the
    // rows.
    testa.Imponibile = ValoriCella::importo(primo[cImponibile]);
    testa.ImportoIVA = ValoriCella::importo(primo[cImportoIVA]);
    testa.Totale = ValoriCella::importo(primo[cTotale]);
    Amount sommaImporti, sommaIva, sommaTotali, rettifiche;
    for (const qsizetype g : gruppo) {
        const QVariantList& r = righe[g];
        const std::optional<claTabIvaCod>& ci = codiciIva[testo(r[cRigaCodIVA])];
        if (!ci) return u"Attenzione: Codice IVA inesistente"_s;
        const Amount imponibile = ValoriCella::importo(r[cRigaImponibile]),
                     iva = ValoriCella::importo(r[cRigaImportoIVA]);
        // The VAT of rows whose code has type "P" is also added up separately, besides counting in
        // the normal sum.
        if (ci->Tipo.trimmed() == u"P"_s) testa.ImportoIVASP += iva;
        // The same test and tolerance as controllaFattura, but here the result is used: 10.02 with
        // VAT 2.21 at 22 is stored as 10.03, with 0.01 in StornoImporto.
        const Amount diff = iva - ivaDi(imponibile, ci->Aliquota);
        Amount rigaImporto = imponibile;
        if (!diff.isZero()) {
            if (diff > Amount::fromCents(2) || diff < Amount::fromCents(-2)) return impossibile;
            const Amount rettificato = imponibile + diff;
            if (ivaDi(rettificato, ci->Aliquota) != iva) return impossibile;
            rigaImporto = rettificato;
        }
        const ServizioMovimento& srv = servizi[testo(r[cCodPrestazione])];
        if (!srv.trovato) return u"Attenzione, prestazione non inserita in tabella!"_s;
        RigaRicevuta x;
        x.Anno = annoCorrente;
        x.Tipo = tipo;
        x.IvaReg = ivaReg;
        x.NumReg = int(numDoc);
        x.Codice = srv.p.Codice;
        x.Descrizione = testo(r[cPrestazione]).left(255);
        x.Importo = rigaImporto;
        x.StornoImporto = diff;
        x.CodIVA = ci->Codice;
        righeDoc.push_back(x);
        // If a row of the document was left out because it is wrong, its amounts are missing from
        // these sums, and the comparison with the header stops the document instead of writing it
        // incomplete.
        sommaImporti += rigaImporto;
        sommaIva += iva;
        // Takes the taxable amount of the file, not the adjusted one, because the header total has
        // no adjustment: 10.02 + 2.21 = 12.23.
        sommaTotali += imponibile + iva;
        rettifiche += diff;
    }
    // The rows' taxable with every row's adjustment, their VAT, and their
    // totals against the header's total.
    if (sommaImporti != testa.Imponibile + rettifiche || sommaIva != testa.ImportoIVA ||
        sommaTotali != testa.Totale)
        return u"Attenzione, i totali calcolati sulla "_s + tipoDoc + u" "_s + QString::number(numDoc) +
               u" non corrispondono agli importi presenti sul documento!"_s;
    return std::nullopt;
}

// Carries out what membro decided and writes the document. Both are in one transaction, so a
// document that is refused does not leave behind a member made just for it.
MovimentiAlboLumo::Fatturazione::Stop MovimentiAlboLumo::Fatturazione::scrivi(
    const QVariantList& primo, bool nuovo, bool aggiorna, claRicevute& testa,
    const QVector<RigaRicevuta>& righeDoc) {
    db::Transaction tr(c);
    if (nuovo) {
        // The user may have asked for a new member although one was found, and cf then still holds
        // the old one. Clearing it keeps its data from passing into the new record.
        cf.Clear();
        cf.Codice = 0;
        cf.Piva.clear();
        cf.Travaso = testo(primo[cTravasoA]);
    }
    if (aggiorna) {
        cf.CodFisc = testo(primo[cCodFisc]);
        cf.RagSoc = testo(primo[cRagSoc]);
        cf.Cognome = testo(primo[cCognome]);
        cf.Nome = testo(primo[cNome]);
        cf.ComuneNascita = testo(primo[cComuneNascita]);
        cf.DataNascita = ValoriCella::data(primo[cDataNascita]);
        cf.Presso = testo(primo[cPresso]);
        cf.Indirizzo = testo(primo[cInd]);
        cf.Cap = testo(primo[cCAP]);
        cf.Localita = testo(primo[cLoc]);
        cf.Provincia = testo(primo[cProv]);
        cf.Piva = testo(primo[cPiva]);
        cf.email = testo(primo[cEmail]);
        cf.PEC = testo(primo[cPec]);
        cf.Travaso = testo(primo[cTravasoA]);
        if (cf.Aggiorna(nuovo, nuovo ? 0 : cf.Codice) != claCliFor::EsitoAggiorna::Scritto) {
            tr.rollback();
            return u"Errore in Aggiornamento Clienti/Fornitori!"_s;
        }
    }
    // Read after the update, since a new member starts with code 0. When nothing was updated, cf
    // still holds the member found by membro.
    testa.CliFor = cf.Codice;
    // The sales-document engine writes the document: its checks, its stamps and
    // its totals from the rows; every number of a row stored as the register gives it.
    DocumentoRicevuta d(LatoRicevuta::Fatture, &c);
    QString m;
    if (!d.Crea(testa, righeDoc, m, DocumentoRicevuta::ColonneRighe::Tutte)) {
        tr.rollback();
        return m.trimmed();
    }
    tr.commit();
    return std::nullopt;
}

// Works like CreaVersamenti, one document at a time with its own transaction, so documents written
// before a stop remain. The VAT register must be the one used for the load: the marks of existing
// documents refer to it.
MovimentiAlboLumo::EsitoCrea MovimentiAlboLumo::CreaFatture(int ivaReg, const SegnalazioniQuote& s,
                                                            bool aggCliFor, const QString& codiceCliente) {
    Prompt& prompt = Seams::prompt();
    Documenti = 0;
    Log.clear();
    if (ivaReg <= 0) {
        prompt.error(u"Occorre selezionare il registro IVA!"_s);
        return EsitoCrea::Annullata;
    }
    if (Conta() == 0) {
        prompt.error(u"Non ci sono fatture da importare!"_s);
        return EsitoCrea::Annullata;
    }
    if (s.CodFisc &&
        prompt.message(
            u"Attenzione: sono stati riscontrati codici fiscali errati o non inseriti. Continuo?"_s,
            Buttons::YesNo, Icon::Warning) != Answer::Yes)
        return EsitoCrea::Annullata;
    if (s.Conto) {
        prompt.error(u"Attenzione, occorre correggere gli errori rilevati sul conto di incasso!"_s);
        return EsitoCrea::Annullata;
    }
    if (s.Prestazione) {
        prompt.error(u"Attenzione, occorre correggere gli errori rilevati sul capitolo di entrata!"_s);
        return EsitoCrea::Annullata;
    }
    if (prompt.message(u"Confermi l'importazione delle fatture in elenco?"_s, Buttons::YesNo,
                       Icon::Information) != Answer::Yes)
        return EsitoCrea::Annullata;

    FileAlboLumo::CopiaRighe copia(*elenco_);
    GridSource::Rows& righe = copia.righe;

    cliFor_ = std::make_unique<claCliFor>();
    Fatturazione fatt(righe, *cliFor_, ivaReg, aggCliFor, codiceCliente);
    // Unlike the payments, a stop here is reported even when its text is empty, so the user sees
    // that the import did not finish.
    const auto ferma = [&](const QString& t) {
        if (!t.isEmpty()) prompt.error(t);
        prompt.error(u"Importazione interrotta!"_s);
        avanzamento(0);
        return EsitoCrea::Interrotta;
    };

    try {
        for (qsizetype i = 0; i < righe.size();) {
            avanzamento(int(i * 100 / righe.size()));
            Seams::progress().keepAlive();
            if (ValoriCella::flag(righe[i][cflEsiste]) || ValoriCella::flag(righe[i][cflErr])) {
                ++i;
                continue;
            }
            // The document: the next rows with its number and kind; a row in
            // error or existing among them is not written.
            const qint64 numDoc = ValoriCella::intero(righe[i][cNumDoc]);
            const QString tipoDoc = testo(righe[i][cTipoDoc]).toUpper();
            // Number and kind together make the document, as an invoice and a credit note may
            // share a number. Here too the first row is in the group by construction, so front()
            // has something to return.
            std::vector<qsizetype> gruppo;
            qsizetype k = i;
            for (; k < righe.size() && ValoriCella::intero(righe[k][cNumDoc]) == numDoc &&
                   testo(righe[k][cTipoDoc]).toUpper() == tipoDoc;
                 ++k)
                if (!ValoriCella::flag(righe[k][cflEsiste]) && !ValoriCella::flag(righe[k][cflErr]))
                    gruppo.push_back(k);
            i = k;
            const QVariantList& primo = righe[gruppo.front()];

            bool nuovo = false, aggiorna = false;
            claRicevute testa(&fatt.c);
            QVector<RigaRicevuta> righeDoc;
            // The questions about the member come first, so a refusal avoids the work on the
            // document; the save is the last step.
            Fatturazione::Stop stop = fatt.membro(primo, nuovo, aggiorna);
            if (!stop && tipoDoc != u"FATTURA"_s && tipoDoc != u"NOTACREDITO"_s &&
                tipoDoc != u"NOTA DI CREDITO"_s)
                stop = u"Tipo documento non previsto!"_s;
            if (!stop) stop = fatt.documento(gruppo, tipoDoc, numDoc, testa, righeDoc);
            if (!stop) stop = fatt.scrivi(primo, nuovo, aggiorna, testa, righeDoc);
            if (stop) return ferma(*stop);
            for (const qsizetype g : gruppo) {
                // Brings the member actually used back into the rows, together with the mark that
                // keeps a second run from writing the document again.
                righe[g][cCod] = fatt.cf.Codice;
                righe[g][cflNewCF] = nuovo;
                righe[g][cflEsiste] = true;
            }
            // The log grows with each document saved and is shown when the run completes.
            Log += u"Inserita Fattura nr. "_s + QString::number(numDoc) + u" del "_s + dataIt(testa.DataReg) +
                   TestiQuote::kCR;
            ++Documenti;
        }
    } catch (const std::exception& e) {
        // Repeats by hand what ferma does, because the text comes from the exception. The document
        // being written is lost, the earlier ones are kept.
        prompt.error(u"Si è verificato un errore: "_s + TestiQuote::testoErrore(e));
        prompt.error(u"Importazione interrotta!"_s);
        avanzamento(0);
        return EsitoCrea::Interrotta;
    }
    avanzamento(0);
    if (Documenti > 0) {
        prompt.info(QString::number(Documenti) + u" documenti importati"_s);
        FinestraTesto::mostra(Log, true);
    } else {
        prompt.info(u"Nessun documento elaborato!"_s);
    }
    return EsitoCrea::Completata;
}
