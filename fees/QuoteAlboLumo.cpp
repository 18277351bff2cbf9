/*
 * Loads a fee file into an in-memory work set, checks its rows against the journal and posts the
 * accepted ones as journal entries. CaricaFileQuote drives a Lettura through the lines, and the
 * checked rows end up in elenco_, which the grid shows through Banda. ControllaRighe sums up row
 * faults as flags, which CreaQuote takes with the posting parameters before it writes one entry
 * per row. The marks flErr, flEsiste, DelPN and AggPN carry the load's verdict on a row to the
 * later steps. The fee key in TravasoQ is saved in the entry's header, where a later load finds
 * it.
 */
#include "fees/QuoteAlboLumo.h"

#include "body/claEsercizio.h"
#include "body/claTabPrestazione.h"
#include "charts/claPdcEP.h"
#include "common/db/Db.h"
#include "common/grid/GridSource.h"
#include "common/run/Errors.h"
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
#include "journal/claPN.h"
#include "parties/claCliFor.h"

#include <QHash>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The work set's columns, in the order of QuoteAlboLumo::Colonne().
enum ColonnaQuota {
    // These values index the cells of a row directly. A column added or moved here must be added
    // or moved in Colonne() as well, otherwise the code and the grid would read different cells
    // under the same name.
    qCod,
    qCodFisc,
    qRagSoc,
    qPresso,
    qInd,
    qCAP,
    qLoc,
    qProv,
    qTel,
    qEmail,
    qPec,
    qCognome,
    qNome,
    qComuneNascita,
    qDataNascita,
    qDataSca,
    qCausale,
    qNote,
    qPiva,
    qAnno,
    qImportoQuota,
    qImportoQuotaCN,
    qDtPagamento,
    qDtCrea,
    qPrestazione,
    qTravasoA,
    // The fee's key, "LumoQ" plus the fee id. It links a detail line to its fee within a load and
    // a fee to its journal entry across loads.
    qTravasoQ,
    // Number of an entry whose amount differs from the fee's, filled only with the DelPN option
    // on; eliminaPNDiversi deletes that entry.
    qDelPN,
    // Number of an entry to be rebuilt with the national council's share on a row of its own. It
    // is the one case in which CreaQuote works on a row marked as existing.
    qAggPN,
    qflEsiste,
    qflErr,
    qMsgErr,
    // Year of the entry named in DelPN or AggPN. An entry is addressed by year and number
    // together, so the number alone is not enough to delete or rebuild it.
    qAnnoPN,
    qID,
    // Kept last so that its value equals the number of columns; nuovaRiga sizes a new row with it.
    qNumeroColonne
};

// The value of the leading number of a text (blanks ignored), 0 when it does not
// begin with one, made whole.
qint64 numeroIniziale(const QString& testo) {
    // Blanks go first, so "1 234" reads as 1234. Reading stops at the first character that is not
    // a digit: "12,50" gives 12 and "-2x" gives -2.
    QString t = testo;
    t.remove(u' ');
    qsizetype n = 0;
    if (n < t.size() && (t[n] == u'-' || t[n] == u'+')) ++n;
    while (n < t.size() && t[n].isDigit()) ++n;
    bool ok = false;
    const qint64 v = t.left(n).toLongLong(&ok);
    // A text without digits, a sign alone or a number too large for 64 bits makes the conversion
    // fail and gives 0, which the callers treat as "no id".
    return ok ? v : 0;
}

// Appends one message line to a row. The text already there is trimmed before it is joined, so its
// closing line break isn't doubled: after "A" and "B" the cell holds A, break, B, break. The row
// must already have its full number of cells.
void aggiungiMessaggio(QVariantList& r, const QString& riga) {
    r[qMsgErr] = r[qMsgErr].toString().trimmed().isEmpty()
                     ? riga + TestiQuote::kCR
                     : r[qMsgErr].toString().trimmed() + TestiQuote::kCR + riga + TestiQuote::kCR;
}

// A journal entry found by a fee's keys.
struct Registrazione {
    int Anno = 0, NumReg = 0, CliFor = 0;
    Amount TotDoc;
};

// A service as the load and the posting read it, looked up once per code.
struct ServizioQuota {
    // False is a valid cached answer: the code was looked up and does not exist. The accounts in p
    // mean something only when this is true.
    bool trovato = false;
    claTabPrestazione p;
};

// Cache of services by code. Codes that are not found are kept too, so a wrong code repeated on
// many rows costs one lookup. An instance doesn't notice later changes to a service, which is why
// it is created anew for a load, a check or a posting run.
class ServiziQuote {
  public:
    const ServizioQuota& operator[](const QString& codice) {
        auto it = cache_.find(codice);
        if (it == cache_.end()) {
            ServizioQuota s;
            s.trovato = s.p.Cerca(codice) == claTabPrestazione::EsitoCerca::Trovato;
            it = cache_.insert(codice, s);
        }
        return *it;
    }

  private:
    QHash<QString, ServizioQuota> cache_;
};

// Accounts of the economic chart, looked up once per code.
class ContiQuote {
  public:
    const std::optional<claPdcEP>& operator()(int m, int c, int p) {
        // The dots keep different accounts apart: 1, 11, 1 gives "1.11.1" and 11, 1, 1 gives
        // "11.1.1", while without them both would be "1111".
        const QString k = QString::number(m) + u'.' + QString::number(c) + u'.' + QString::number(p);
        auto it = cache_.find(k);
        if (it == cache_.end()) {
            claPdcEP conto;
            // Stays empty when the account is not in the chart, and is cached in that state, so
            // callers test the optional instead of asking again.
            std::optional<claPdcEP> v;
            if (conto.Cerca(m, c, p) == claPdcEP::EsitoCerca::Trovato) v = conto;
            it = cache_.insert(k, v);
        }
        return *it;
    }

  private:
    QHash<QString, std::optional<claPdcEP>> cache_;
};

}  // namespace

// One data line of the file as the checks read it.
struct QuoteAlboLumo::Voce {
    // 0 when the line carries no collection id; the search for a "LumoV" entry is then skipped.
    qint64 idIncassiDettagli = 0;
    QString idAnagraficheQuote;
    // Set once the line has been merged into its parent's row. It makes controllaRegistrazione add
    // the line's own fee key to the entry found for the parent.
    bool dettaglio = false;
    Amount importo;
};

void QuoteAlboLumo::avanzamento(int percento) {
    // A callback set by the owner replaces the shared progress display; the two are not updated
    // together.
    if (Avanzamento)
        Avanzamento(percento);
    else
        Seams::progress().setPercent(percento);
}

QuoteAlboLumo::QuoteAlboLumo() : cliFor_(std::make_unique<claCliFor>()) {
    CreaElencoQuote();
}

// Defined here and not inline, because std::unique_ptr needs the complete claCliFor type to delete
// it, and its header is included above.
QuoteAlboLumo::~QuoteAlboLumo() = default;

const QStringList& QuoteAlboLumo::Colonne() {
    static const QStringList c{u"Cod"_s,          u"CodFisc"_s,
                               u"RagSoc"_s,       u"Presso"_s,
                               u"Ind"_s,          u"CAP"_s,
                               u"Loc"_s,          u"Prov"_s,
                               u"Tel"_s,          u"Email"_s,
                               u"Pec"_s,          u"Cognome"_s,
                               u"Nome"_s,         u"ComuneNascita"_s,
                               u"DataNascita"_s,  u"DataSca"_s,
                               u"Causale"_s,      u"Note"_s,
                               u"Piva"_s,         u"Anno"_s,
                               u"ImportoQuota"_s, u"ImportoQuotaCN"_s,
                               u"DtPagamento"_s,  u"DtCrea"_s,
                               u"Prestazione"_s,  u"TravasoA"_s,
                               u"TravasoQ"_s,     u"DelPN"_s,
                               u"AggPN"_s,        u"flEsiste"_s,
                               u"flErr"_s,        u"MsgErr"_s,
                               u"AnnoPN"_s,       u"ID"_s};
    return c;
}

// Replaces the source object instead of emptying it. A band built earlier shares ownership of the
// old source and goes on showing the old rows until Banda() is called again and bound.
void QuoteAlboLumo::CreaElencoQuote() {
    elenco_ = std::make_shared<MemoryGridSource>(Colonne(), GridSource::Rows{});
}

int QuoteAlboLumo::Conta() const {
    return int(elenco_->rows().size());
}

GridBand QuoteAlboLumo::Banda() const {
    GridBand b = GridBand::inMemory(u"Quote"_s, Colonne());
    b.source = elenco_;
    b.keyColumns = {u"ID"_s};
    b.identityColumn = u"ID"_s;
    // Rows can come only from a load, since they need the file's keys. Deleting is allowed, and a
    // deleted row is simply not there when CreaQuote runs.
    b.allowAdd = false;
    b.allowDelete = true;
    b.allowUpdate = true;
    // The columns for existing rows and errors are shown only if some row needs them. This is
    // worked out from the rows present now, so a band built before a load does not reflect its
    // marks.
    bool esiste = false, errore = false;
    for (const QVariantList& r : elenco_->rows()) {
        esiste = esiste || ValoriCella::flag(r.value(qflEsiste));
        errore = errore || ValoriCella::flag(r.value(qflErr));
    }
    const auto testo = [](const char16_t* nome, const char16_t* titolo, int larghezza, int posizione) {
        return GridColumn(QString::fromUtf16(nome), QString::fromUtf16(titolo), larghezza)
            .readOnly()
            .position(posizione);
    };
    // The helper makes a column read-only; just the two amounts are opened again for editing. Keys
    // and marks stay hidden or locked because the posting relies on them.
    b.columns = {
        testo(u"CodFisc", u"Cod.Fiscale", 16, 0),
        testo(u"RagSoc", u"Denominazione", 30, 1),
        testo(u"Cognome", u"Cognome", 20, 2),
        testo(u"Nome", u"Nome", 20, 3),
        testo(u"ComuneNascita", u"Luogo Nascita", 20, 4),
        testo(u"DataNascita", u"Data Nascita", 12, 5).data(),
        testo(u"Presso", u"Presso", 20, 6),
        testo(u"Ind", u"Indirizzo", 30, 7),
        testo(u"CAP", u"CAP", 6, 8),
        testo(u"Loc", u"Località", 20, 9),
        testo(u"Prov", u"Prov.", 5, 10),
        testo(u"Tel", u"Telefono", 10, 11).hide(),
        testo(u"Email", u"Email", 20, 12),
        testo(u"Pec", u"Pec", 20, 13),
        testo(u"Piva", u"P.IVA", 10, 14),
        testo(u"DataSca", u"Data Sca.", 12, 15).data(),
        testo(u"TravasoQ", u"Cod.Travaso", 12, 16),
        testo(u"Causale", u"Causale", 20, 17),
        testo(u"Anno", u"Anno", 6, 18).intero(),
        testo(u"ImportoQuota", u"Quota", 15, 19)
            .importo()
            .valuta()
            .appearance(TestiQuote::kDare)
            .readOnly(false),
        testo(u"ImportoQuotaCN", u"Quota C.N.", 15, 20)
            .importo()
            .valuta()
            .appearance(TestiQuote::kDare)
            .readOnly(false),
        testo(u"DtCrea", u"Data Reg.", 15, 21).data(),
        testo(u"DtPagamento", u"Data Pag.", 15, 22).data(),
        testo(u"Prestazione", u"Prestaz.", 12, 23),
        testo(u"Note", u"Note", 10, 24),
        testo(u"flEsiste", u"Esiste", 8, 25).flag().hide(!esiste),
        testo(u"flErr", u"Err.", 8, 26).flag().hide(!errore),
        testo(u"MsgErr", u"Descrizione errore", 30, 27).hide(!esiste && !errore),
        GridColumn(u"Cod"_s).intero().readOnly().hide(),
        GridColumn(u"TravasoA"_s).readOnly().hide(),
        GridColumn(u"DelPN"_s).intero().readOnly().hide(),
        GridColumn(u"AggPN"_s).intero().readOnly().hide(),
        GridColumn(u"AnnoPN"_s).intero().readOnly().hide(),
        GridColumn(u"ID"_s).readOnly().hide(),
    };
    return b;
}

// Returns the first fault found, or an empty text. A year of 0 or less and an invalid date mean
// "not set": 0 to 2020 passes, 2021 to 2020 is refused, and so is 1850 as a starting year.
QString QuoteAlboLumo::ControllaFiltri(const FiltriQuoteAlboLumo& f) {
    if (f.AnnoIni > 0 && f.AnnoIni < 1900) return u"Filtro anno iniziale errato!"_s;
    if (f.AnnoFin > 0 && (f.AnnoFin < 1900 || f.AnnoFin < f.AnnoIni)) return u"Filtro anno finale errato!"_s;
    if (f.DataIni.isValid() && f.DataFin.isValid() && f.DataIni > f.DataFin) return u"Filtro date errato!"_s;
    return {};
}

QString QuoteAlboLumo::Conteggio() const {
    return u"N° Quote valide: "_s + QString::number(Valide) + u" per un totale di "_s +
           Globale::TestoEuro(Totale);
}

// One load of the fee file: the file's lines read into the work rows, each
// checked against the journal.
struct QuoteAlboLumo::Lettura {
    // Keeps references to the arguments, so a Lettura must not outlive the call that created them.
    // CaricaFileQuote uses it as a local object for one load.
    Lettura(QuoteAlboLumo& quote, const FileCSV& csv, const FiltriQuoteAlboLumo& f, OpzioniQuoteAlboLumo& o)
        : q(quote),
          csv(csv),
          f(f),
          o(o),
          annoCorrente(Globale::Run().AnnoCorrente),
          c(Globale::ConnessioneEnte()),
          anagrafica(csv) {}

    QuoteAlboLumo& q;
    const FileCSV& csv;
    const FiltriQuoteAlboLumo& f;
    OpzioniQuoteAlboLumo& o;
    const int annoCorrente;
    db::Connection& c;
    // The rows are built here, apart from the work set, and handed over in one go at the end of
    // the load. Until then they are reached by index, because push_back may move them in memory.
    GridSource::Rows righe;
    // The fee rows by their key, the first one from the top.
    QHash<QString, qsizetype> perChiave;
    // The journal's entries that record fees, by header Travaso.
    QHash<QString, std::vector<Registrazione>> registrate;
    ServiziQuote servizi;
    claCliFor parte;

    // The column indices, -1 for an optional column the file lacks.
    int col(const char16_t* nome) const { return csv.GetIndex(QString::fromUtf16(nome)); }
    // Members are initialised in the order of their declaration, and col() reads csv, so these
    // indices must stay below the csv member.
    const int kIdQuota = col(u"idAnagraficheQuote"), kIdAnag = col(u"idAnagrafiche"),
              kCodFisc = col(u"codFisc"), kAnno = col(u"anno"), kImporto = col(u"importo"),
              kEntrate = col(u"codiceEntrateEst"), kDescr = col(u"descrListini"), kPadre = col(u"idPadre"),
              kIncassi = col(u"idIncassiDettagli"), kDtPag = col(u"dtPagamento"), kDtCrea = col(u"dtCrea"),
              kCodice = col(u"codice"), kCN = col(u"importoConsNaz"), kNoteCol = col(u"note");
    // Tells a file without the importoConsNaz column from one where the column exists. Only in the
    // second case is a council share computed and stored, even if it is zero.
    const bool conCN = kCN >= 0;
    const FileAlboLumo::ColonneAnagrafica anagrafica;

    void leggiRegistrate();
    void controlla(QVariantList& r, const Voce& v);
    void controllaRegistrazione(QVariantList& r, const Voce& v, const Registrazione& e);
    void controllaServizio(QVariantList& r);
    // One line of the file; false when the load stops (message shown).
    bool leggiRiga(int j);
    QVariantList nuovaRiga(int j, const Voce& v, int anno, const std::optional<Amount>& cn,
                           const QDate& dtPag, const QDate& dtCrea);
    // "Elimina PN diversi"; false when the load stops (message shown).
    bool eliminaPNDiversi();
};

void QuoteAlboLumo::Lettura::leggiRegistrate() {
    // One query for the whole load instead of one per line. Entries are grouped by trimmed key,
    // and a key may hold several of them, which controlla reports as an error.
    db::Query x = c.query(
        u"SELECT Anno, NumReg, CliFor, TotDoc, Travaso FROM PrimaNotaTesta "
        u"WHERE Travaso LIKE 'LumoQ%' OR Travaso LIKE 'LumoV%'"_s);
    while (x.next())
        registrate[x.text(u"Travaso"_s).trimmed()].push_back(
            {x.toInt(u"Anno"_s), x.toInt(u"NumReg"_s), x.toInt(u"CliFor"_s), x.amount(u"TotDoc"_s)});
}

// The checks of a row just added or just given a detail line.
void QuoteAlboLumo::Lettura::controlla(QVariantList& r, const Voce& v) {
    // The verdict is built from scratch, because a fee row comes through here again whenever a
    // detail line is merged into it and marks from the earlier pass must not survive.
    r[qMsgErr] = QString();
    r[qflErr] = false;
    r[qflEsiste] = false;
    r[qAggPN] = QVariant();
    const QString travasoQ = r[qTravasoQ].toString().trimmed();
    // A fee of an earlier year gets the message in any case, but is an error only without the
    // CreaRes option. If a matching entry turns up further down, controllaRegistrazione takes this
    // error back.
    if (r[qAnno].toInt() < annoCorrente) {
        aggiungiMessaggio(r, u"La quota è relativa ad un esercizio precedente!"_s);
        if (!o.CreaRes) r[qflErr] = true;
    }
    // Candidates are the entries under the fee's own key plus, for a collected line, those under
    // its "LumoV" key. They are compared by year and number together, so number 12 of two
    // different years counts as two entries.
    std::vector<Registrazione> trovate = registrate.value(travasoQ);
    if (v.idIncassiDettagli != 0)
        for (const Registrazione& e : registrate.value(u"LumoV"_s + QString::number(v.idIncassiDettagli))) {
            bool gia = false;
            for (const Registrazione& x : trovate) gia = gia || (x.Anno == e.Anno && x.NumReg == e.NumReg);
            if (!gia) trovate.push_back(e);
        }
    // With more than one entry there is no way to tell which one records the fee, so the row goes
    // in error and neither amount nor member is compared.
    if (trovate.size() > 1) {
        r[qflEsiste] = true;
        aggiungiMessaggio(r, u"Esistono troppe registrazioni per lo stesso riferimento "_s + travasoQ);
        r[qflErr] = true;
        ++q.Errori;
    } else if (trovate.size() == 1) {
        controllaRegistrazione(r, v, trovate.front());
    }
    // The service and its accounts are needed to build a new entry, so a fee that already has one
    // skips this check.
    if (!ValoriCella::flag(r[qflEsiste])) controllaServizio(r);
    if (!ValoriCella::flag(r[qflEsiste]) && !ValoriCella::flag(r[qflErr])) {
        ++q.Valide;
        q.Totale += v.importo;
    }
}

// A fee that one journal entry already records: its amount and member against the row's.
void QuoteAlboLumo::Lettura::controllaRegistrazione(QVariantList& r, const Voce& v, const Registrazione& e) {
    const QString num = QString::number(e.NumReg);
    r[qflEsiste] = true;
    // Records the detail line's own fee key on the entry found, beside the key in the entry's
    // header. The result is discarded, so the load goes on whatever the call returns.
    if (v.dettaglio)
        (void)claPN::AggiungiRiferimentoRiga(c, e.Anno, e.NumReg, e.CliFor, u"Lumo"_s,
                                             u"LumoQ"_s + v.idAnagraficheQuote);
    const Amount quota = ValoriCella::importo(r[qImportoQuota]),
                 cn = ValoriCella::importo(r[qImportoQuotaCN]);
    // The entry's total covers fee and council share together: 100 plus 20 matches a TotDoc of
    // 120, while a TotDoc of 100 counts as a different amount.
    if (quota + cn != e.TotDoc) {
        aggiungiMessaggio(r, u"La registrazione "_s + num +
                                 u" già presente per questa quota ha un importo differente ("_s +
                                 Globale::TestoEuro(e.TotDoc) + u")"_s);
        r[qflErr] = true;
        ++q.Errori;
        // Without this option the row just stays in error. With it, the entry's number and year
        // are noted and the deletion waits until the whole file is read, as a later detail line
        // may still make the amounts equal.
        if (o.DelPN) {
            r[qDelPN] = e.NumReg;
            r[qAnnoPN] = e.Anno;
        }
    } else {
        // Detects an entry that holds the council share inside the revenue row. For 100 plus 20, a
        // first credit row of 120 means the share was not split off, and the entry is marked for
        // rebuilding; a first credit row of 100 leaves it alone.
        if (cn > Amount()) {
            db::Query a = c.query(
                u"SELECT Importo FROM PrimaNotaRighe WHERE Anno = ? AND NumReg = ? AND Segno = "
                u"'A' "
                u"ORDER BY Riga"_s,
                {e.Anno, e.NumReg});
            if (a.next() && a.amount(0) == quota + cn) {
                r[qAggPN] = e.NumReg;
                r[qAnnoPN] = e.Anno;
                aggiungiMessaggio(r,
                                  u"Occorre aggiornare la registrazione "_s + num + u" per questa quota"_s);
            }
        }
        // The option empties the whole cell, so the earlier-year message and the one about the
        // rebuild disappear too. The marks in AggPN and AnnoPN stay and still lead to the rebuild.
        if (o.NoVisAccVers)
            r[qMsgErr] = QString();
        else
            aggiungiMessaggio(r, u"Esiste già la registrazione "_s + num + u" per questa quota"_s);
        // Takes back the error set for an earlier year: the fee is already recorded with the right
        // amount. The member check below must come after this line, otherwise its own error would
        // be wiped.
        r[qflErr] = false;
    }
    (void)parte.Cerca(e.CliFor);
    if (parte.CodFisc.trimmed() != r[qCodFisc].toString().trimmed()) {
        aggiungiMessaggio(r, u"La registrazione "_s + num + u" contiene una anagrafica diversa ("_s +
                                 r[qCodFisc].toString().trimmed() + u")"_s);
        r[qflErr] = true;
        ++q.Errori;
    }
}

// A fee not yet recorded: its service and the service's accounts.
void QuoteAlboLumo::Lettura::controllaServizio(QVariantList& r) {
    const QString codice = r[qPrestazione].toString().trimmed();
    const ServizioQuota& s = servizi[codice];
    // Returns at once, since without the service there are no accounts to check. The two account
    // checks below don't exclude each other, so a row can show both messages.
    if (!s.trovato) {
        aggiungiMessaggio(r, u"Prestazione non codificata: "_s + codice);
        r[qflErr] = true;
        ++q.Errori;
        return;
    }
    if (s.p.Mastro == 0) {
        aggiungiMessaggio(r, u"Ricavo non codificato sulla Prestazione"_s);
        r[qflErr] = true;
        ++q.Errori;
    }
    if (s.p.MastroCF == 0) {
        aggiungiMessaggio(r, u"Contropartita anagrafica non codificata sulla Prestazione"_s);
        r[qflErr] = true;
        ++q.Errori;
    }
}

bool QuoteAlboLumo::Lettura::leggiRiga(int j) {
    Prompt& prompt = Seams::prompt();
    const int n = j + 1;
    const auto cella = [&](int k) { return k < 0 ? QString() : csv.GetCell(j, k); };
    const qint64 idPadre = numeroIniziale(cella(kPadre));
    Voce v;
    v.idIncassiDettagli = numeroIniziale(cella(kIncassi));
    v.idAnagraficheQuote = cella(kIdQuota).trimmed();
    const QDate dtPag = TestiQuote::dataTesto(cella(kDtPag));
    const int anno = int(numeroIniziale(cella(kAnno)));
    const QDate dtCrea = TestiQuote::dataTesto(cella(kDtCrea));
    // Checked before the filters, so a line without a valid creation date stops the load even if
    // the filters would have passed it over. The exception is caught in CaricaFileQuote, which
    // shows the message.
    if (!dtCrea.isValid())
        throw std::runtime_error(
            (u"Riga "_s + QString::number(n) + u": dtCrea non è una data ("_s + cella(kDtCrea) + u")"_s)
                .toStdString());
    Seams::progress().keepAlive();

    // In this method true means "go on with the next line", also for a line that is passed over;
    // false ends the load.
    if (f.AnnoIni > 0 && f.AnnoIni > anno) return true;
    if (f.AnnoFin > 0 && f.AnnoFin < anno) return true;
    if (f.DataIni.isValid() && f.DataIni > dtCrea) return true;
    // A line created after the end date is still kept if it is a detail line or was paid by that
    // date. With an end date of 31 March, a fee created on 5 April and paid on 30 March stays,
    // while an unpaid one is dropped.
    if (f.DataFin.isValid() && f.DataFin < dtCrea && idPadre == 0 && (!dtPag.isValid() || dtPag > f.DataFin))
        return true;
    if (cella(kEntrate).trimmed() == u"-2"_s) return true;
    // Fees of earlier years that were also paid before the current year are left out. An old fee
    // that is unpaid, or paid this year, goes on to the checks.
    if (anno < annoCorrente && dtPag.isValid() && dtPag.year() < annoCorrente) return true;

    v.importo = Globale::ImportoDaTesto(cella(kImporto).trimmed());
    // An empty optional means that the file has no such column; the cell in the work row then
    // stays unset instead of becoming zero.
    const std::optional<Amount> cn =
        conCN ? std::optional<Amount>(Globale::ImportoDaTesto(cella(kCN).trimmed())) : std::nullopt;

    // Merging works only if the parent's line came earlier in the file and passed the filters,
    // because perChiave knows just the rows added so far.
    if (idPadre > 0) {
        // A detail line: merged into its fee.
        const auto it = perChiave.constFind(u"LumoQ"_s + QString::number(idPadre));
        if (it != perChiave.constEnd()) {
            QVariantList& r = righe[*it];
            // Amounts add up, while the council share is replaced by the detail line's value. A
            // fee of 100 with a detail of 20 becomes 120, and the check runs again on that sum.
            r[qImportoQuota] = QVariant::fromValue(ValoriCella::importo(r[qImportoQuota]) + v.importo);
            if (cn) r[qImportoQuotaCN] = QVariant::fromValue(*cn);
            // The earlier verdict was based on an incomplete amount. With an entry of 120, a fee
            // row of 100 was in error until its detail of 20 arrived; the mark for deletion has to
            // go too, or the matching entry would be deleted.
            if (ValoriCella::flag(r[qflErr])) {
                r[qflErr] = false;
                r[qMsgErr] = QString();
                r[qDelPN] = QVariant();
                --q.Errori;
            }
            v.dettaglio = true;
            controlla(r, v);
            return true;
        }
        // A detail line got past the end-date filter for its parent's sake; with no parent found,
        // the filter applies to it after all.
        if (f.DataFin.isValid() && f.DataFin < dtCrea) return true;
        const QString testo = u"Riga "_s + QString::number(n) + u": idPadre non trovato!"_s;
        // Without CreaRes an orphan detail line ends the load. With it the user decides, and on
        // Yes the line goes on below as a fee row of its own, under its own key.
        if (!o.CreaRes) {
            prompt.error(testo);
            return false;
        }
        if (prompt.message(testo + u" Continuo?"_s, Buttons::YesNo, Icon::Warning) != Answer::Yes)
            return false;
    }

    QVariantList r = nuovaRiga(j, v, anno, cn, dtPag, dtCrea);
    controlla(r, v);
    // The size is read before push_back and is therefore the index of the row about to be added.
    // The key is taken from the row first, as the row is moved away on the next step.
    perChiave.insert(r[qTravasoQ].toString(), righe.size());
    righe.push_back(std::move(r));
    return true;
}

// The work row of a fee line.
QVariantList QuoteAlboLumo::Lettura::nuovaRiga(int j, const Voce& v, int anno,
                                               const std::optional<Amount>& cn, const QDate& dtPag,
                                               const QDate& dtCrea) {
    const auto cella = [&](int k) { return k < 0 ? QString() : csv.GetCell(j, k); };
    const QString codFisc = cella(kCodFisc).trimmed();
    // A tax code that is too long stops the load instead of being cut like the descriptive texts,
    // since a shortened code would no longer match the member compared in controllaRegistrazione.
    if (codFisc.size() > 16)
        throw std::runtime_error(
            (u"Riga "_s + QString::number(j + 1) + u": codice fiscale troppo lungo ("_s + codFisc + u")"_s)
                .toStdString());
    QVariantList r(qNumeroColonne);
    r[qCodFisc] = codFisc;
    anagrafica.Leggi(csv, j,
                     {qRagSoc, qPresso, qInd, qCAP, qLoc, qProv, qEmail, qPec, qPiva, qCognome, qNome,
                      qComuneNascita, qDataNascita},
                     r);
    r[qCausale] = TestiQuote::taglia(cella(kDescr), 100);
    r[qNote] = TestiQuote::taglia(cella(kNoteCol), 100);
    r[qAnno] = anno;
    // The file's amount includes the council share: 120 with a share of 20 is stored as 100 and
    // 20. The two cells must add up to the file's amount, because checks and posting work on their
    // sum.
    r[qImportoQuota] = QVariant::fromValue(cn ? v.importo - *cn : v.importo);
    if (cn) r[qImportoQuotaCN] = QVariant::fromValue(*cn);
    if (dtPag.isValid()) r[qDtPagamento] = dtPag;
    r[qDtCrea] = dtCrea;
    r[qPrestazione] = TestiQuote::taglia(cella(kCodice), 4);
    r[qTravasoA] = TestiQuote::taglia(u"Lumo"_s + cella(kIdAnag).trimmed(), 30);
    r[qTravasoQ] = TestiQuote::taglia(u"LumoQ"_s + v.idAnagraficheQuote, 30);
    r[qflEsiste] = false;
    r[qflErr] = false;
    r[qMsgErr] = QString();
    // Numbers start at 1 and follow the order of reading. Rows are not removed during a load, so
    // the value is unique, as the grid's key column requires.
    r[qID] = qint64(righe.size() + 1);
    return r;
}

// "Elimina PN diversi": every delete's questions first, then all of them in one
// transaction through the journal.
bool QuoteAlboLumo::Lettura::eliminaPNDiversi() {
    Prompt& prompt = Seams::prompt();
    std::vector<qsizetype> daEliminare;
    for (qsizetype i = 0; i < righe.size(); ++i)
        if (ValoriCella::intero(righe[i][qDelPN]) > 0) daEliminare.push_back(i);
    std::vector<std::unique_ptr<claPN>> voci;
    // All entries are loaded and prepared before the transaction opens, and the first failure
    // leaves the journal untouched. The prepared objects are kept, because the deletion runs on
    // the same ones.
    for (const qsizetype i : daEliminare) {
        const int annoPN = int(ValoriCella::intero(righe[i][qAnnoPN])),
                  numReg = int(ValoriCella::intero(righe[i][qDelPN]));
        auto pn = std::make_unique<claPN>();
        QString msg;
        if (pn->Carica(annoPN, numReg) == EsitoPN::Fallito ||
            pn->PreparaCancella(annoPN, numReg, msg) == EsitoPN::Fallito) {
            if (!msg.isEmpty()) prompt.error(msg);
            return false;
        }
        voci.push_back(std::move(pn));
    }
    if (!voci.empty()) {
        QString msg;
        bool fatto = true;
        {
            // The inner block ends the transaction before any message box appears. The loop stops
            // at the first failure and the commit is then skipped, so the deletions take effect
            // together or not at all.
            db::Transaction tr(c);
            for (std::size_t k = 0; k < voci.size() && fatto; ++k) {
                const QVariantList& r = righe[daEliminare[k]];
                fatto = voci[k]->Cancella(int(ValoriCella::intero(r[qAnnoPN])),
                                          int(ValoriCella::intero(r[qDelPN])), msg, true) == EsitoPN::Fatto;
            }
            if (fatto) tr.commit();
        }
        if (!fatto) {
            prompt.error(u"Si è verificato un errore: "_s + msg);
            return false;
        }
        // Done only after the commit. With both marks cleared and AggPN empty, CreaQuote treats
        // these fees as not yet recorded and posts them anew in the current year.
        for (const qsizetype i : daEliminare) {
            righe[i][qflErr] = false;
            righe[i][qflEsiste] = false;
            righe[i][qMsgErr] = QString();
            ++q.Errori;
        }
    }
    // The option works once: it is switched off in the caller's own structure after a completed
    // run, and stays on if the deletion failed.
    o.DelPN = false;
    return true;
}

QuoteAlboLumo::EsitoCarica QuoteAlboLumo::CaricaFileQuote(const FiltriQuoteAlboLumo& f,
                                                          OpzioniQuoteAlboLumo& o,
                                                          const std::function<bool(QString&)>& scegliFile) {
    Prompt& prompt = Seams::prompt();
    // Whatever can refuse the load is checked before the work set is replaced, so a result of
    // Fermato leaves the previous rows and totals in place.
    if (const QString m = ControllaFiltri(f); !m.isEmpty()) {
        prompt.error(m);
        return EsitoCarica::Fermato;
    }
    // The columns importoConsNaz and note are not in this list: they are optional, and their index
    // is -1 when the file lacks them.
    static const QStringList richieste{u"idAnagraficheQuote"_s,
                                       u"idAnagrafiche"_s,
                                       u"ragioneSociale"_s,
                                       u"codFisc"_s,
                                       u"anno"_s,
                                       u"importo"_s,
                                       u"codiceEntrateEst"_s,
                                       u"descrListini"_s,
                                       u"idPadre"_s,
                                       u"idIncassiDettagli"_s,
                                       u"dtPagamento"_s,
                                       u"dtCrea"_s,
                                       u"codice"_s};
    FileCSV csv;
    if (!FileAlboLumo::Apri(scegliFile, richieste, NomeFile, csv)) return EsitoCarica::Fermato;
    const int righeFile = csv.NumRows();
    if (righeFile < 1) {
        prompt.error(u"Attenzione, non esistono righe da elaborare!"_s + TestiQuote::kCR);
        return EsitoCarica::Fermato;
    }

    // From here on the old work set is gone, whatever the outcome, and the grid has to be bound
    // again after Interrotto as well.
    CreaElencoQuote();
    Valide = 0;
    Totale = Amount();
    Errori = 0;
    Lettura l(*this, csv, f, o);
    bool letto = true;
    try {
        l.leggiRegistrate();
        for (int j = 0; j < righeFile && letto; ++j) {
            avanzamento(int(qint64(j) * 100 / righeFile));
            letto = l.leggiRiga(j);
        }
        // Deletions start only when the whole file has been read, because the marks in DelPN are
        // final only then.
        if (letto && o.DelPN) letto = l.eliminaPNDiversi();
    } catch (const std::exception& e) {
        prompt.error(u"Si è verificato un errore: "_s + TestiQuote::testoErrore(e));
        letto = false;
    }
    // Runs after a stop too: the rows read up to that point are shown, and the result Interrotto
    // tells the caller that they are incomplete.
    elenco_->setRows(std::move(l.righe));
    avanzamento(0);
    if (!letto) return EsitoCarica::Interrotto;
    if (Errori > 0)
        prompt.warning(u"Attenzione, sono stati riscontrati nr. "_s + QString::number(Errori) +
                       u" registrazioni esistenti con errori da verificare!"_s);
    return EsitoCarica::Caricato;
}

namespace {

// The row check with the services and accounts read once per code.
QuoteAlboLumo::ControlloRiga controlla(const QString& CodFisc, const QString& Prov,
                                       const QString& Prestazione, ServiziQuote& servizi, ContiQuote& conti) {
    // In the result true means a fault. An empty tax code is one for everybody; a code that fails
    // the check is one unless the province is "EE".
    QuoteAlboLumo::ControlloRiga out;
    const QString codFisc = CodFisc.trimmed();
    out.codFisc =
        codFisc.isEmpty() || (Prov.trimmed() != u"EE"_s && !Globale::ControllaCodiceFiscale(codFisc));
    const QString codice = Prestazione.trimmed();
    if (codice.isEmpty()) {
        out.prestazione = true;
    } else {
        // A service not found has no accounts.
        const ServizioQuota& s = servizi[codice];
        // Both accounts of the service, revenue and member side, must be in the chart. A blank
        // service code sets the other flag instead, so the two faults are not reported together
        // for one row.
        out.conto = !s.trovato || !conti(s.p.Mastro, s.p.Conto, s.p.Partita) ||
                    !conti(s.p.MastroCF, s.p.ContoCF, s.p.PartitaCF);
    }
    return out;
}

}  // namespace

// For a single row, with empty caches, so a service or account changed in the meantime is seen
// with its present values.
QuoteAlboLumo::ControlloRiga QuoteAlboLumo::ControllaRiga(const QString& CodFisc, const QString& Prov,
                                                          const QString& Prestazione) {
    ServiziQuote servizi;
    ContiQuote conti;
    return controlla(CodFisc, Prov, Prestazione, servizi, conti);
}

SegnalazioniQuote QuoteAlboLumo::ControllaRighe() const {
    SegnalazioniQuote s;
    ServiziQuote servizi;
    ContiQuote conti;
    // Goes through the whole work set, rows marked as existing or in error included, so a fault in
    // a row that would not be posted still raises its flag.
    for (const QVariantList& r : elenco_->rows()) {
        const ControlloRiga c = controlla(r.value(qCodFisc).toString(), r.value(qProv).toString(),
                                          r.value(qPrestazione).toString(), servizi, conti);
        s.CodFisc = s.CodFisc || c.codFisc;
        s.Conto = s.Conto || c.conto;
        s.Prestazione = s.Prestazione || c.prestazione;
    }
    return s;
}

namespace {

// The journal entry of a fee row: the member in debit for the whole, the
// service's revenue and the national council's share in credit. False after
// the message when the revenue account is not in the chart.
bool componiQuota(claPN& pn, const QVariantList& r, const ParametriQuoteAlboLumo& p, int annoPN, int cliFor,
                  const claTabPrestazione& sp, ContiQuote& conti, const std::optional<claPdcEP>& contoCN) {
    const int annoCorrente = Globale::Run().AnnoCorrente;
    const claEsercizio& es = Globale::Esercizio();
    const Amount quota = ValoriCella::importo(r[qImportoQuota]),
                 cn = ValoriCella::importo(r[qImportoQuotaCN]);
    const Amount totale = quota + cn;
    pn.flNoLog = true;
    claPNTesta& t = pn.Testa();
    t.Anno = annoPN;
    t.flNew = true;
    // Zero stands for a new entry. When an old one is rebuilt, salvaQuota puts the old number here
    // once all questions have been asked.
    t.NumReg = 0;
    const QDate dtPag = ValoriCella::data(r[qDtPagamento]);
    // The chosen date applies to all rows, otherwise the fee's creation date. A payment made
    // earlier in the current year moves the date back: with 31 March chosen and payment on 10
    // February, the entry is dated 10 February. A payment of another year does not.
    t.DataReg = p.DataReg.isValid() ? p.DataReg : ValoriCella::data(r[qDtCrea]);
    if (dtPag.isValid() && dtPag.year() == annoCorrente && dtPag < t.DataReg) t.DataReg = dtPag;
    const QString causale = r[qCausale].toString().trimmed();
    t.Descrizione = causale.isEmpty() ? u"Importazione AlboLumo"_s : causale;
    t.CliFor = cliFor;
    if (p.DataSca.isValid()) t.DataSca = p.DataSca;
    // Writing the key here is what lets leggiRegistrate recognise the fee as recorded on the next
    // load.
    t.Travaso = r[qTravasoQ].toString().trimmed();
    t.TotDoc = totale;

    // Row counter of this entry. It hides the function of the same name above, which can't be
    // called by that name from here on.
    int numeroIniziale = 0;
    // Adds a row and hands back a reference, so that the caller can fill in what is special to it.
    // The reference is used up before another row is added.
    const auto riga = [&](int m, int co, int pa, const QString& segno, const Amount& imp) -> claPNRiga& {
        claPNRiga& x = pn.righe().Item(pn.righe().AddNew());
        x.Anno = annoPN;
        x.NumReg = -1;
        x.Riga = ++numeroIniziale;
        x.Mastro = m;
        x.Conto = co;
        x.Partita = pa;
        x.Segno = segno;
        x.Importo = imp;
        return x;
    };
    // Repeats a credit row as a cost centre row for its whole amount. The centres come from the
    // service, also for the row of the council share.
    const auto centri = [&](const claPNRiga& x) {
        claPNRigaCdC& s = pn.RigheCdC().Item(pn.RigheCdC().AddNew());
        s.Anno = annoPN;
        s.NumReg = -1;
        s.Riga = x.Riga;
        s.Mastro = x.Mastro;
        s.Conto = x.Conto;
        s.Partita = x.Partita;
        s.Segno = u"A"_s;
        s.Importo = x.Importo;
        s.CodCdC1 = sp.CodCdC1;
        s.CodCdC2 = sp.CodCdC2;
        s.CodCdC3 = sp.CodCdC3;
    };
    // One debit for the sum, balanced by up to two credits: 100 plus 20 gives a debit of 120 and
    // credits of 100 and 20.
    claPNRiga& cliente = riga(sp.MastroCF, sp.ContoCF, sp.PartitaCF, u"D"_s, totale);
    cliente.CliFor = cliFor;
    if (es.GestPag) cliente.FlagPag = u"A"_s;
    // A fee part of zero gets no credit row, and the revenue account is then not looked for
    // either.
    if (quota > Amount()) {
        const std::optional<claPdcEP>& ricavo = conti(sp.Mastro, sp.Conto, sp.Partita);
        if (!ricavo) {
            Seams::prompt().error(u"Attezione, conto di ricavo non non codificato sulla prestazione!"_s);
            return false;
        }
        claPNRiga& x = riga(sp.Mastro, sp.Conto, sp.Partita, u"A"_s, quota);
        if (es.GestSep) x.CodSep = sp.CodSep;
        if (es.GestCdC && ricavo->FlMovCdC) centri(x);
    }
    if (cn > Amount()) {
        claPNRiga& x = riga(p.MastroCN, p.ContoCN, p.PartitaCN, u"A"_s, cn);
        if (es.GestSep) x.CodSep = sp.CodSep;
        if (es.GestCdC && contoCN && contoCN->FlMovCdC) centri(x);
    }
    return true;
}

// Saves a fee's entry: a new one in its own transaction, or the rebuild of
// entry aggPN. False after the message when it is not written.
bool salvaQuota(claPN& pn, int annoPN, int aggPN) {
    Prompt& prompt = Seams::prompt();
    db::Connection& c = Globale::ConnessioneEnte();
    QString msg;
    // Zero means that no old entry is to be replaced; the save then handles its transaction by
    // itself.
    if (aggPN == 0) {
        if (pn.Salva(msg) != EsitoPN::Fatto) {
            prompt.error(u"Aggiornamento Prima Nota interrotto!"_s + TestiQuote::kCR + msg);
            return false;
        }
        return true;
    }
    // The rebuild: every question first (the old entry's delete, the new entry's
    // save while it has no number), then the delete and the save under the old
    // entry's year and number together.
    const auto errorePN = [&] {
        prompt.message(u"Errore durante l'aggiornamento della PN n. "_s + QString::number(aggPN), Buttons::Ok,
                       Icon::Critical);
        return false;
    };
    claPN vecchia;
    if (vecchia.Carica(annoPN, aggPN) == EsitoPN::Fallito ||
        vecchia.PreparaCancella(annoPN, aggPN, msg) == EsitoPN::Fallito)
        return errorePN();
    if (pn.PreparaSalva(msg) == EsitoPN::Fallito) {
        prompt.error(u"Aggiornamento Prima Nota interrotto!"_s + TestiQuote::kCR + msg);
        return false;
    }
    // Set only now, because the preparation above has to see an entry without a number. From here
    // the save reuses the number that the deletion frees.
    pn.Testa().NumReg = aggPN;
    bool cancellata = false, salvata = false;
    {
        // The commit depends on both steps, so a failed save doesn't make the deletion of the old
        // entry final. The messages follow after the block, when the transaction is closed.
        db::Transaction tr(c);
        cancellata = vecchia.Cancella(annoPN, aggPN, msg, true) == EsitoPN::Fatto;
        salvata = cancellata && pn.Salva(msg, true) == EsitoPN::Fatto;
        if (salvata) tr.commit();
    }
    if (!cancellata) return errorePN();
    if (!salvata) {
        prompt.error(u"Aggiornamento Prima Nota interrotto!"_s + TestiQuote::kCR + msg);
        return false;
    }
    return true;
}

}  // namespace

QuoteAlboLumo::EsitoCrea QuoteAlboLumo::CreaQuote(const ParametriQuoteAlboLumo& p,
                                                  const SegnalazioniQuote& s) {
    Prompt& prompt = Seams::prompt();
    Create = 0;
    // Up to the last question before the rows are copied, each refusal returns Annullata, and
    // nothing has been written by then.
    if (!p.DataReg.isValid() &&
        prompt.message(u"Attenione, le quote saranno contabilizzate con la data di registrazione sull'Albo; "
                       u"confermi?"_s,
                       Buttons::YesNo, Icon::Question) != Answer::Yes)
        return EsitoCrea::Annullata;
    if (!p.DataSca.isValid() &&
        prompt.message(u"Attenione, le quote saranno contabilizzate senza data di scadenza; confermi?"_s,
                       Buttons::YesNo, Icon::Question) != Answer::Yes)
        return EsitoCrea::Annullata;
    // Required for every run, also when no row carries a council share.
    if (p.MastroCN == 0) {
        prompt.error(u"Attenzione:"_s + TestiQuote::kCR +
                     u"Occorre selezionare il conto finanziario della quota Consiglio Nazionale"_s +
                     TestiQuote::kCR);
        return EsitoCrea::Annullata;
    }
    // The flags come from the caller and are not worked out again here, so they must describe the
    // rows as they are now in the work set.
    if (s.CodFisc) {
        prompt.error(u"Attenzione: sono stati riscontrati codici fiscali errati o non inseriti."_s);
        return EsitoCrea::Annullata;
    }
    if (s.Prestazione) {
        prompt.error(u"Attenzione: sono stati riscontrati codici prestazioni errati o non inseriti."_s);
        return EsitoCrea::Annullata;
    }
    if (s.Conto)
        prompt.warning(
            u"Attenzione: sono stati riscontrati conti inesistenti. Per questi importi le registrazioni "
            u"saranno "
            u"importate utilizzando il conto inserito dell'utente."_s);
    if (prompt.message(u"Vuoi creare gli accertamenti relativi alle quote in elenco?"_s, Buttons::YesNo,
                       Icon::Information) != Answer::Yes)
        return EsitoCrea::Annullata;

    // The rows are worked on a copy written back at every end, so that the
    // marks of the entries saved stay whatever stops the run.
    FileAlboLumo::CopiaRighe copia(*elenco_);
    GridSource::Rows& righe = copia.righe;

    cliFor_ = std::make_unique<claCliFor>();
    const int annoCorrente = Globale::Run().AnnoCorrente;
    db::Connection& c = Globale::ConnessioneEnte();
    const QStringList& colonne = Colonne();
    ServiziQuote servizi;
    ContiQuote conti;
    // Empty until the question has been asked. The first zero fee asks it, and the answer then
    // holds for the rest of the run.
    std::optional<bool> zeri;  // the answer to the zero-fee question
    bool ignoraSimili = false;
    bool bloccanti = false;
    QString messaggi;
    // Common way out of the row loop and of the closing messages, so that the progress display is
    // set back to 0 on each of them.
    const auto fine = [this](EsitoCrea e) {
        avanzamento(0);
        return e;
    };

    try {
        const std::optional<claPdcEP>& contoCN = conti(p.MastroCN, p.ContoCN, p.PartitaCN);
        for (qsizetype i = 0; i < righe.size(); ++i) {
            avanzamento(int(i * 100 / righe.size()));
            Seams::progress().keepAlive();
            QVariantList& r = righe[i];
            const int aggPN = int(ValoriCella::intero(r[qAggPN]));
            // Passes by rows in error and rows already recorded, except those marked for a rebuild
            // in AggPN.
            if (ValoriCella::flag(r[qflErr]) || (ValoriCella::flag(r[qflEsiste]) && aggPN == 0)) continue;
            const Amount quota = ValoriCella::importo(r[qImportoQuota]),
                         cn = ValoriCella::importo(r[qImportoQuotaCN]);
            const Amount totale = quota + cn;
            if (quota.isZero() && !zeri) {
                const Answer a = prompt.message(
                    u"Sono state rilevate quote con importo zero. Si desidera contabilizzare le quote a zero?"_s,
                    Buttons::YesNoCancel, Icon::Question, {}, Answer::Cancel);
                if (a == Answer::Cancel) return fine(EsitoCrea::Interrotta);
                zeri = a == Answer::Yes;
            }
            // Only rows with nothing at all to post are left out. A fee of 0 with a council share
            // of 25 raises the question too, but is posted even after No.
            if (zeri && !*zeri && quota.isZero() && cn.isZero()) continue;

            // The member comes first because the steps below need its code, and nuovaRiga leaves
            // the Cod cell empty. A failure here costs only this row: the run goes on, and the
            // collected messages are shown at the end.
            if (!AggiornaAnagraficaImportata(colonne, r, messaggi, false, p.Categoria, *cliFor_)) {
                bloccanti = true;
                continue;
            }
            const int cliFor = int(ValoriCella::intero(r[qCod]));

            if (!ignoraSimili) {
                // Looks for the same member and the same total in any year, without regard to the
                // fee's key, so it also finds entries that were typed in by hand.
                db::Query q = c.query(
                    u"SELECT NumReg FROM PrimaNotaTesta WHERE CliFor = ? AND TotDoc = ? ORDER BY Anno, NumReg"_s,
                    {cliFor, QVariant::fromValue(totale)});
                if (q.next()) {
                    const Answer a = prompt.message(u"Attenzione, esiste già una registrazione ("_s +
                                                        QString::number(q.toInt(u"NumReg"_s)) +
                                                        u") per la stessa anagrafica ("_s +
                                                        r[qRagSoc].toString().trimmed() +
                                                        u") e con stesso importo: vuoi inserire la quota?"_s,
                                                    Buttons::YesNoCancel, Icon::Warning, {}, Answer::No);
                    if (a == Answer::Cancel) return fine(EsitoCrea::Interrotta);
                    // No skips the fee without marking it, so the next run asks again; its member
                    // has already been processed by then. Cancel ends the run and keeps what was
                    // posted before.
                    if (a == Answer::No) continue;
                    if (prompt.message(
                            u"Vuoi ignorare i controlli sull'esistenza di accertamenti simili a quelli da generare?"_s,
                            Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes)
                        ignoraSimili = true;
                }
            }

            // The entry of the fee.
            const ServizioQuota& srv = servizi[r[qPrestazione].toString().trimmed()];
            if (!srv.trovato) {
                prompt.error(u"Attezione, codice prestazione non codificata!"_s);
                return fine(EsitoCrea::Interrotta);
            }
            const claTabPrestazione& sp = srv.p;
            // Checked here because componiQuota tests only the revenue account. Unlike a problem
            // with the member's data, this ends the run.
            if (!conti(sp.MastroCF, sp.ContoCF, sp.PartitaCF)) {
                prompt.error(u"Attezione, conto anagrafico non non codificato sulla prestazione!"_s);
                return fine(EsitoCrea::Interrotta);
            }
            // A rebuilt entry stays in its own year, while a new one goes into the current year.
            const int annoPN = aggPN != 0 ? int(ValoriCella::intero(r[qAnnoPN])) : annoCorrente;
            claPN pn;
            // The save is tried only if the entry could be composed. Fees are saved one by one, so
            // those posted before a stop remain.
            if (!componiQuota(pn, r, p, annoPN, cliFor, sp, conti, contoCN) || !salvaQuota(pn, annoPN, aggPN))
                return fine(EsitoCrea::Interrotta);
            // The row is posted: a second run passes it by.
            r[qflEsiste] = true;
            // Both marks are needed: with flEsiste set but AggPN still filled, the test at the top
            // of the loop would let the row through and rebuild the entry again.
            r[qAggPN] = QVariant();
            ++Create;
        }
    } catch (const std::exception& e) {
        prompt.message(u"Errore: "_s + TestiQuote::testoErrore(e), Buttons::Ok, Icon::Critical);
        return fine(EsitoCrea::Errore);
    }

    // Reached after all rows were tried, so ConErrori doesn't mean that nothing was posted: Create
    // holds the number of entries written.
    if (bloccanti) {
        prompt.error(u"Attenzione, sono stati riscontrati errori bloccanti:"_s + TestiQuote::kCR + messaggi);
        return fine(EsitoCrea::ConErrori);
    }
    prompt.info(QString::number(Create) + u" registrazioni create!"_s);
    return fine(EsitoCrea::Completata);
}
