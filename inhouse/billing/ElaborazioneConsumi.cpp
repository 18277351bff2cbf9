// The usage elaboration: the provider's usage rows of one kind turned into the
// work table TmpFattNamirial, one line per future invoice row, with the
// customer, the contract's price, the invoice text and the errors and warnings
// found. The questions come first; the rebuilt work table and every write-back
// into FatturazioneNamirial are one transaction, so that a failure leaves the
// previous work table and the usage rows as they were. The boxes the run has
// for the user are shown after the commit.

#include "body/claTabPrestazione.h"
#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/FiltriInput.h"
#include "common/values/TestoEtichettato.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "inhouse/billing/TestiFatturazione.h"
#include "inhouse/billing/claFendriFatt.h"
#include "inhouse/contracts/claContratto.h"
#include "parties/claCliFor.h"
#include "parties/claTabCategorieCF.h"

#include <QHash>
#include <exception>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Put before the notes of a row with a marked error. Accumula excludes a line when the row's
// messages contain the word Errore, and marked messages such as <PagoPA> lack it, so their
// exclusion rests on this prefix.
const QString kErrore = u"<Errore>"_s;

// Fixed customers of the vendor's register and the OPI rules.
constexpr qint32 kCoordinamentoOPI = 826;
// Rows of this customer are dropped by Fornitore in a FattPA run, whatever the options, and make
// no work line.
constexpr qint32 kMaiFattPA = 2286;
const QString kCategoriaOPI = u"9"_s;
const Amount kPrezzoOPI = Amount::fromCents(90);
// The comparison in the closing pass is strict: a total of 4.99 excludes the line, a total of
// exactly 5 does not.
const Amount kMinimoDravenz = Amount::fromUnits(5);

// The customer who holds the invoices of a channel (0 for none).
qint32 titolareCanale(const QString& canale) {
    // The match is on the whole text, and the codes are looked up in CliFor through Clienti when
    // the line is completed.
    if (canale == u"ZIRV") return 2514;
    if (canale == u"DROM") return 2310;
    if (canale == u"VELTARO") return 2390;
    return 0;
}

// The unit price the price update gives a row of the channel without contract.
Amount prezzoCanale(const QString& canale) {
    if (canale.contains(u"DIRETTA"_s)) return Amount();
    if (canale == u"VADRE") return Amount::fromCents(90);
    if (canale == u"ZIRV") return Amount::fromCents(30);
    if (canale == u"VELTARO") return Amount::fromUnits(1);
    return Amount();
}

// "#,###,##0.00######": grouped, at least two decimals, the others when not zero.
QString formatoLungo(const Amount& a) {
    // Starts from four decimals and drops closing zeros while more than two decimals are left:
    // 1.234,5000 becomes 1.234,500 and then 1.234,50, where the distance from the comma to the end
    // is 3 and the loop stops. 0,0050 ends as 0,005.
    QString t = a.format(4, true);
    while (t.endsWith(u'0') && t.size() - t.indexOf(u',') > 3) t.chop(1);
    return t;
}

// A usage row as read, and as the run updates it.
struct Uso {
    qint64 Id = 0;
    QString Tipo;
    int Anno = 0, Mese = 0;
    // An empty optional is a NULL column and differs from zero: the price update touches a row
    // only while its customer and both amounts are NULL.
    std::optional<qint32> CliFor, CliForManuale;
    QString RagSoc, CodiceFiscale, PartitaIVA, ragsoc1, CodiceFiscale1, PartitaIVA1, ragsoc2, CodiceFiscale2,
        PartitaIVA2, Categoria, Prestazione, TipoRiga, Servizio, TipoFatturazione, Note, DatiXml;
    // The channel is read as text, so this flag remembers that the column was NULL; the write-back
    // and the work line can then store NULL again.
    bool canaleNullo = false;
    std::optional<qint64> Quantita;
    std::optional<Amount> ImportoUnitario, ImportoUnitarioOriginale, ImportoTotale;
};

// A line of the work table being built.
struct Linea {
    bool flEscludi = false;
    qint32 Codice = 0;
    QString DescrizioneCategoria, RagSoc, Indirizzo, Cap, Localita, Provincia, TipoRiga;
    int Anno = 0, Mese = 0;
    // Set only in a monthly run. Otherwise a line may add up rows of several months, so
    // scriviLinea stores NULL for Anno and Mese.
    bool periodo = false;
    qint64 Quantita = 0;
    Amount ImportoUnitario, PrezzoOriginale, ImportoTotale;
    QString CodIVA, DescrizioneFattura, TipoFatturazione, Note, DatiOriginali;
    bool SoggettoFPA = false;
    QString CodiceUfficioFPA, CodiceFiscale, PartitaIVA, CIG, NoteContratto, RagSocN, PartitaIvaN, Servizio,
        Prestazione, Riferimento;
    qint32 ProgressivoContratto = 0;
    // Filled from the DatiXml of the usage row. For a Dravenz row this is the key of category and
    // party name on which the closing pass asks for the total.
    QString CategoriaFPA;
    // Stays 0 except for Dravenz lines, which come from one usage row each.
    qint64 IDNamirial = 0;
    // True once the holder of the channel's invoices has been found; until then the columns ending
    // in E are written as NULL.
    bool titolare = false;
    QString DenominazioneE, IndirizzoE, CapE, LocalitaE, CodiceFiscaleE, DataFatturaE, DescrizioneE,
        CodiceIvaE;
    Amount ImponibileE;
    QDate primoGiorno;  // the first day of the month of the row that made the line
};

// Keeps a null string apart from an empty one, which a plain QVariant of the string would store as
// text.
QVariant testoONull(const QString& s) {
    return s.isNull() ? QVariant() : QVariant(s);
}

// Every column is set on every line, so that one writer serves them all.
void scriviLinea(db::RecordWriter& w, qint64 id, const Linea& l) {
    // Texts are cut here, at the point of writing, so the rest of the run works with the full
    // values. A null TipoFatturazione is still null after left() and so reaches the table as NULL.
    w.set(u"ID"_s, id)
        .set(u"flEscludi"_s, l.flEscludi)
        .set(u"Codice"_s, l.Codice)
        .set(u"DescrizioneCategoria"_s, l.DescrizioneCategoria.left(50))
        .set(u"RagSoc"_s, l.RagSoc.left(255))
        .set(u"Indirizzo"_s, l.Indirizzo.left(100))
        .set(u"Cap"_s, l.Cap.left(5))
        .set(u"Localita"_s, l.Localita.left(60))
        .set(u"Provincia"_s, l.Provincia.left(2))
        .set(u"TipoRiga"_s, l.TipoRiga.left(1))
        .set(u"Quantita"_s, double(l.Quantita))
        .set(u"ImportoUnitario"_s, QVariant::fromValue(l.ImportoUnitario))
        .set(u"PrezzoOriginale"_s, QVariant::fromValue(l.PrezzoOriginale))
        .set(u"ImportoTotale"_s, QVariant::fromValue(l.ImportoTotale))
        .set(u"CodIVA"_s, l.CodIVA.left(2))
        .set(u"DescrizioneFattura"_s, l.DescrizioneFattura.left(255))
        .set(u"TipoFatturazione"_s, testoONull(l.TipoFatturazione.left(30)))
        .set(u"Note"_s, l.Note)
        .set(u"DatiOriginali"_s, l.DatiOriginali)
        .set(u"SoggettoFPA"_s, l.SoggettoFPA)
        .set(u"CodiceUfficioFPA"_s, l.CodiceUfficioFPA.left(7))
        .set(u"CodiceFiscale"_s, l.CodiceFiscale.left(16))
        .set(u"PartitaIVA"_s, l.PartitaIVA.left(20))
        .set(u"CIG"_s, l.CIG.left(10))
        .set(u"NoteContratto"_s, l.NoteContratto)
        .set(u"RagSocN"_s, l.RagSocN.left(255))
        .set(u"PartitaIvaN"_s, l.PartitaIvaN.left(30))
        .set(u"Servizio"_s, l.Servizio)
        .set(u"Prestazione"_s, l.Prestazione.left(4))
        .set(u"Riferimento"_s, l.Riferimento.left(200))
        .set(u"ProgressivoContratto"_s, l.ProgressivoContratto)
        .set(u"CategoriaFPA"_s, l.CategoriaFPA.left(255))
        .set(u"IDNamirial"_s, l.IDNamirial);
    w.set(u"Anno"_s, l.periodo ? QVariant(l.Anno) : QVariant())
        .set(u"Mese"_s, l.periodo ? QVariant(l.Mese) : QVariant());
    // Lets the same list of columns serve lines with and without a holder.
    auto titolare = [&](const QVariant& v) { return l.titolare ? v : QVariant(); };
    w.set(u"DenominazioneE"_s, titolare(l.DenominazioneE.left(100)))
        .set(u"IndirizzoE"_s, titolare(l.IndirizzoE.left(100)))
        .set(u"CapE"_s, titolare(l.CapE.left(5)))
        .set(u"LocalitaE"_s, titolare(l.LocalitaE.left(100)))
        .set(u"CodiceFiscaleE"_s, titolare(l.CodiceFiscaleE.left(20)))
        .set(u"DataFatturaE"_s, titolare(l.DataFatturaE))
        .set(u"DescrizioneE"_s, titolare(l.DescrizioneE.left(255)))
        .set(u"ImponibileE"_s, titolare(QVariant::fromValue(l.ImponibileE)))
        .set(u"CodiceIvaE"_s, titolare(l.CodiceIvaE.left(2)))
        .set(u"ImpostaE"_s, titolare(QVariant::fromValue(Amount::fromUnits(1))));
    w.insert();
}

// What the run reads of a customer: the columns the work line and its checks
// use, read once per customer and kept for the run.
struct Cliente {
    qint32 Codice = 0;
    QString RagSoc, Indirizzo, Cap, Localita, Provincia, Categoria, CodFisc, Piva, PEC, CodiceUfficioFPA,
        CodiceSDI, PecFattura, Note;
    bool FlSplitPayment = false, SoggettoFPA = false;
    void Clear() { *this = Cliente(); }
};

// Remembers misses as well as hits: an empty optional in the map means the code was looked for and
// not found, so it is not queried again. The cached copies hold good because the steps here write
// to the usage and work tables, not to CliFor.
class Clienti {
  public:
    explicit Clienti(db::Connection& c) : c_(c) {}
    // The customer of that code into cli; false (cli cleared) when there is none.
    bool Cerca(qint32 codice, Cliente& cli) {
        auto it = letti_.constFind(codice);
        if (it == letti_.cend()) it = letti_.insert(codice, leggi(codice));
        // The caller gets a copy and may clear or change it without touching the stored customer.
        // On a miss the copy is a blank customer, so nothing of the previous row's customer is
        // left in it.
        cli = it->value_or(Cliente());
        return it->has_value();
    }

  private:
    std::optional<Cliente> leggi(qint32 codice) {
        db::Query q = c_.query(
            u"SELECT Codice, RagSoc, Indirizzo, Cap, Localita, Provincia, Categoria, CodFisc, PIVA, PEC, "
            "CodiceUfficioFPA, CodiceSDI, PecFattura, Note, FlSplitPayment, SoggettoFPA FROM CliFor WHERE "
            "Codice = ?"_s,
            {codice});
        if (!q.next()) return std::nullopt;
        Cliente k;
        k.Codice = qint32(q.integer(0));
        // Names, address and codes are read trimmed, as the customer record reads them.
        for (auto [i, campo] : {std::pair{1, &k.RagSoc},
                                {2, &k.Indirizzo},
                                {3, &k.Cap},
                                {4, &k.Localita},
                                {5, &k.Provincia},
                                {7, &k.CodFisc},
                                {8, &k.Piva},
                                {9, &k.PEC}})
            *campo = q.text(i).trimmed();
        // From here on the texts are taken as stored, so the code that tests them for being empty
        // or equal trims them first, as Accumula does with the office code.
        k.Categoria = q.text(6);
        k.CodiceUfficioFPA = q.text(10);
        k.CodiceSDI = q.text(11);
        k.PecFattura = q.text(12);
        k.Note = q.text(13);
        k.FlSplitPayment = q.integer(14) != 0;
        k.SoggettoFPA = q.integer(15) != 0;
        return k;
    }
    db::Connection& c_;
    QHash<qint32, std::optional<Cliente>> letti_;
};

// Services and customer categories, each read once per run.
class Tabelle {
  public:
    explicit Tabelle(db::Connection& c) : c_(c) {}
    bool Prestazione(const QString& codice, claTabPrestazione& p) {
        auto it = prestazioni_.constFind(codice);
        if (it == prestazioni_.cend()) {
            claTabPrestazione letta(&c_);
            std::optional<claTabPrestazione> v;
            // Only a found service is kept; any other outcome becomes an empty optional and is
            // remembered like that for the run.
            if (letta.Cerca(codice) == claTabPrestazione::EsitoCerca::Trovato) v = letta;
            it = prestazioni_.insert(codice, v);
        }
        // A miss overwrites p with a blank service, so the caller never goes on with the data of
        // an earlier lookup.
        p = it->value_or(claTabPrestazione(&c_));
        return it->has_value();
    }
    QString Categoria(const QString& codice) {
        auto it = categorie_.constFind(codice);
        if (it == categorie_.cend()) {
            claTabCategorieCF k;
            (void)k.Cerca(codice, &c_);
            // The outcome of the search is not looked at: whatever description the object holds
            // afterwards is stored, so an unknown category does not stop the run.
            it = categorie_.insert(codice, k.DescrizioneSmart);
        }
        return *it;
    }

  private:
    db::Connection& c_;
    QHash<QString, std::optional<claTabPrestazione>> prestazioni_;
    QHash<QString, QString> categorie_;
};

// Returns an empty optional for NULL, which integer() alone would not let the caller tell from a
// stored zero.
std::optional<qint32> interoONull(const db::Query& q, const QString& col) {
    if (q.isNull(col)) return std::nullopt;
    return qint32(q.integer(col));
}

std::optional<Amount> importoONull(const db::Query& q, const QString& col) {
    return q.amountOrNull(col);
}

}  // namespace

void claFendriFatt::EscludiTutteNamirial(db::Connection& c) {
    // There is no condition, so every line of the work table is excluded; the usage rows are not
    // touched.
    c.exec(u"UPDATE TmpFattNamirial SET flEscludi = ?"_s, {true});
}

namespace {

// One usage run: the inputs checked, the questions, the rows read, then the
// work table rebuilt in one transaction; each step a member function.
struct ElaborazioneNamirial {
    claFendriFatt& f;
    db::Connection& c;
    Prompt& p;
    // The working year, used for the expiry warnings on contracts. The contract in force is
    // instead looked for with the registration date.
    const int annoLavoro;
    const int tipoFatt;
    // Two codes for the same kind of run: tipo selects the usage rows, tipoServizio the services
    // and contracts that can price them. Types 0, 1 and 2 give F, P, S and F, G, 1.
    const QString tipo, tipoServizio;
    const bool fattPA, versaD, dravenz;
    // The condition and its values, built once in Esegui and shared by the count in Domande and
    // the reading in Leggi. Text and values must grow together and in the same order.
    QString selezione;
    QVariantList vSel;
    std::vector<Uso> righe;
    // The user's answer for a VersaD run; Fornitore then stores the customer it finds on rows that
    // have none.
    bool aggiornaCodice = false;
    // Boxes for the user, shown once the run is stored.
    QStringList avvisi;
    int aggiornati = 0;
    QStringList intermediari;
    QString ora;
    std::vector<Linea> linee;
    // From fiscal code and VAT number to the places of that party's lines in linee. Places are
    // kept rather than pointers because the vector moves its elements when it grows.
    QHash<QString, std::vector<std::size_t>> perSoggetto;

    // The lists are read with at(), which needs an index inside them, so TipoFatt must already be
    // known to be 0, 1 or 2; ElaboraFattureNamirial refuses other values before building the run.
    ElaborazioneNamirial(claFendriFatt& fatt, db::Connection& conn, Prompt& pr, int anno)
        : f(fatt),
          c(conn),
          p(pr),
          annoLavoro(anno),
          tipoFatt(fatt.TipoFatt),
          tipo(QStringList{u"F"_s, u"P"_s, u"S"_s}.at(fatt.TipoFatt)),
          tipoServizio(QStringList{u"F"_s, u"G"_s, u"1"_s}.at(fatt.TipoFatt)),
          fattPA(fatt.TipoFatt == 0),
          versaD(fatt.TipoFatt == 1),
          dravenz(fatt.TipoFatt == 2) {}

    QString Esegui();
    bool Domande();
    void Leggi();
    void Costruisci();
};

// The state of one usage row while it is matched to its customer and contract
// and added to its work line.
struct RigaNamirial {
    ElaborazioneNamirial& e;
    claFendriFatt& f;
    db::Connection& c;
    Clienti& clienti;
    Tabelle& tabelle;
    // A reference into the run's righe: what one step changes here, such as the customer or the
    // unit price, is what the following steps read.
    Uso& u;
    qint32 codice = 0, progressivo = 0;
    // prezzo is the price the line will use and may be replaced along the way; prezzoContratto
    // ends up in PrezzoOriginale, so that the user can compare the two.
    Amount prezzo, prezzoContratto;
    // lista gathers the messages of this row alone; Accumula joins them to the note of the line,
    // which may already hold those of earlier rows.
    QString cig, riferimento, noteContratto, codicePrest, codIva, canale, lista;
    bool errore = false;
    Cliente cli;
    // Tells whether cli is a real customer. When it is false the row still makes a line, with
    // blank customer data and the error in its note.
    bool cliente = false;
    claTabPrestazione prest;
    bool prestazione = false;
    const QString tipoRiga;
    QString codFisc, piva;

    RigaNamirial(ElaborazioneNamirial& run, Clienti& cl, Tabelle& tab, Uso& uso)
        : e(run),
          f(run.f),
          c(run.c),
          clienti(cl),
          tabelle(tab),
          u(uso),
          prest(&run.c),
          tipoRiga(uso.TipoRiga) {}

    // marca decides whether the message counts as an error for the row. A message passed with
    // false is still written in the note, without setting errore.
    void messaggio(const QString& m, bool marca) {
        if (marca) errore = true;
        claFendriFatt::AggiungiMessaggio(lista, m);
    }
    void Elabora();
    void Dravenz();
    bool Fornitore();
    void Contratto(bool opi, const Amount& riportato);
    void AggiornaPrezzo(bool opi, const Amount& riportato);
    void Accumula();
};

// Returns an empty text both when the run is stored and when the user declines a question, and the
// error text when something fails. The questions and the reading come before the transaction, so
// no box waits for an answer while it is open.
QString ElaborazioneNamirial::Esegui() {
    selezione = u" FROM FatturazioneNamirial WHERE Tipo = ?"_s;
    vSel = {tipo};
    if (f.FlMensile) {
        selezione += u" AND Anno = ? AND Mese = ?"_s;
        vSel << f.Anno << f.Mese;
    }
    if (f.FlSoloDaF) selezione += u" AND DataFattura IS NULL AND NumeroFattura IS NULL"_s;
    try {
        if (!Domande()) return {};
        Leggi();
        // Looks at the first row alone, in the order given by Leggi, and asks once; the answer
        // then holds for all rows of the run that have no customer.
        if (versaD && !righe.empty() && !righe.front().CliFor)
            aggiornaCodice = p.yes(u"Vuoi aggiornare il codice cliente su fatturazione Namirial?"_s);
    } catch (const std::exception& e) {
        const QString t = u"Si è verificato un errore: "_s + QString::fromUtf8(e.what());
        p.error(t);
        return t;
    }

    intermediari = claFendriFatt::CodiciFiscaliIntermediari();
    // Taken once, so that all rows updated by this run carry the same time in their AggPrezzo tag.
    ora = Seams::clock().now().toString(u"dd/MM/yyyy hh:mm"_s);
    try {
        // An exception leaves before the commit, so neither the work table nor the write-backs of
        // the rows already handled are kept.
        Costruisci();
    } catch (const std::exception& e) {
        const QString testo = u"Si è verificato un errore: "_s + QString::fromUtf8(e.what());
        p.error(testo);
        return testo;
    }
    for (const QString& a : avvisi) p.info(a);
    if (aggiornati > 0)
        p.info(u"Sono stati aggiornati "_s + QString::number(aggiornati) +
               u" records di FatturazioneNamirial"_s);
    return {};
}

// The price update's questions and the price list shown to a FattPA run;
// false when the user declines.
bool ElaborazioneNamirial::Domande() {
    // Two questions are possible: the first only if the selection already has rows with a customer
    // or an amount, the second in any case. Both propose No, and any answer other than Yes ends
    // the run before anything is written.
    if (f.FlAggPrezzo) {
        if (c.scalarInt(u"SELECT COUNT(*)"_s + selezione +
                            u" AND (CliFor IS NOT NULL OR ImportoUnitario IS NOT NULL OR ImportoTotale IS "
                            "NOT NULL)"_s,
                        vSel) > 0 &&
            p.message(u"Attenzione, l'aggiornamento dei prezzi unitario e totale è già stato effettuato. "
                      "Vuoi continuare per aggiornare i record ancora nulli?"_s,
                      Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
            return false;
        if (p.message(u"Attenzione, confermi l'aggiornamento del PrezzoUnitario e PrezzoTotale su tabella "
                      "FatturazioneNamirial?"_s,
                      Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
            return false;
    }
    if (fattPA) {
        // The prices shown come from the same constant and function that the update uses, so a
        // change there shows here too. The exception is the 30 cents for new VELTARO members,
        // which is written for this text alone.
        const auto e = [](const Amount& a) { return Globale::TestoEuro(a, false); };
        p.info(u"ATTENZIONE, controlla i prezzi unitari utilizzati per l'aggiornamento."_s + kCrLf +
               u"Controlla il codice IVA normale/split payment!"_s + kCrLf + kCrLf + u"OPI = "_s +
               e(kPrezzoOPI) + kCrLf + u"VADRE = "_s + e(prezzoCanale(u"VADRE"_s)) + kCrLf +
               u"(l'ordine con fatturazione elettronica propria, fuori convenzione VADRE) ZIRV = "_s +
               e(prezzoCanale(u"ZIRV"_s)) + kCrLf + u"VELTARO (i nuovi associati a "_s +
               e(Amount::fromCents(30)) + u" cad.) = "_s + e(prezzoCanale(u"VELTARO"_s)) + kCrLf +
               u"ALTRI = 0"_s);
    }
    return true;
}

// The usage rows of the selection, in the order their lines are built.
void ElaborazioneNamirial::Leggi() {
    // The order matters: the first row of a group creates the line and gives it its customer data,
    // price and first day, and the later ones are compared with it. COALESCE sorts NULL together
    // with empty or zero on whichever database is in use, and Id settles ties, so that two runs
    // build the same lines.
    const QString ordine =
        u" ORDER BY COALESCE(Categoria, ''), COALESCE(RagSoc, ''), COALESCE(TipoRiga, '') DESC, "
        "COALESCE(ImportoUnitario, 0), Anno, Mese, Id"_s;
    db::Query q = c.query(u"SELECT *"_s + selezione + ordine, vSel);
    while (q.next()) {
        Uso u;
        u.Id = q.integer(u"Id"_s);
        u.Tipo = q.text(u"Tipo"_s);
        u.Anno = q.toInt(u"Anno"_s);
        u.Mese = q.toInt(u"Mese"_s);
        u.CliFor = interoONull(q, u"CliFor"_s);
        u.CliForManuale = interoONull(q, u"CliForManuale"_s);
        for (auto [campo, valore] : {std::pair{u"RagSoc"_s, &u.RagSoc},
                                     {u"CodiceFiscale"_s, &u.CodiceFiscale},
                                     {u"PartitaIVA"_s, &u.PartitaIVA},
                                     {u"ragsoc1"_s, &u.ragsoc1},
                                     {u"CodiceFiscale1"_s, &u.CodiceFiscale1},
                                     {u"PartitaIVA1"_s, &u.PartitaIVA1},
                                     {u"ragsoc2"_s, &u.ragsoc2},
                                     {u"CodiceFiscale2"_s, &u.CodiceFiscale2},
                                     {u"PartitaIVA2"_s, &u.PartitaIVA2},
                                     {u"Categoria"_s, &u.Categoria},
                                     {u"Prestazione"_s, &u.Prestazione},
                                     {u"TipoRiga"_s, &u.TipoRiga},
                                     {u"Servizio"_s, &u.Servizio},
                                     {u"TipoFatturazione"_s, &u.TipoFatturazione},
                                     {u"Note"_s, &u.Note},
                                     {u"DatiXml"_s, &u.DatiXml}})
            *valore = q.text(campo);
        // Must be read from the query, because the text above no longer tells NULL from empty.
        u.canaleNullo = q.isNull(u"TipoFatturazione"_s);
        if (!q.isNull(u"Quantita"_s)) u.Quantita = q.integer(u"Quantita"_s);
        u.ImportoUnitario = importoONull(q, u"ImportoUnitario"_s);
        u.ImportoUnitarioOriginale = importoONull(q, u"ImportoUnitarioOriginale"_s);
        u.ImportoTotale = importoONull(q, u"ImportoTotale"_s);
        // Rows are copied into memory before any is handled, so the updates made later on the same
        // table do not disturb an open reading.
        righe.push_back(std::move(u));
    }
}

// The work table rebuilt from the rows, in one transaction.
void ElaborazioneNamirial::Costruisci() {
    // Covers the rebuilt table, the updates made by each row and the final writing; leaving the
    // method before commit() drops them together.
    db::Transaction t(c);
    db::creaTabellaLavoro(c, u"TmpFattNamirial"_s);
    Clienti clienti(c);
    Tabelle tabelle(c);
    // Rows are handled one after another because each may add to a line made by an earlier one.
    // For Dravenz the loop must be over before the closing pass, as it is then that every row has
    // its customer, CIG and key stored.
    for (Uso& u : righe) RigaNamirial(*this, clienti, tabelle, u).Elabora();

    // Closing pass: the Dravenz lines of a customer, tender code and grouping
    // key whose usage still to invoice totals less than the minimum.
    if (dravenz)
        for (Linea& l : linee)
            if (l.Codice != 0 && f.TotaleDaFatturare(l.Codice, l.CIG, l.CategoriaFPA) < kMinimoDravenz)
                l.flEscludi = true;
    // Nothing is written to the work table until here, since later rows still add to earlier lines
    // and the closing pass may still exclude some. IDs are given from 1 in the order the lines
    // were made.
    db::RecordWriter scrittore(c, u"TmpFattNamirial"_s);
    for (std::size_t i = 0; i < linee.size(); ++i) scriviLinea(scrittore, qint64(i + 1), linee[i]);
    t.commit();
}

void RigaNamirial::Elabora() {
    if (e.dravenz)
        Dravenz();
    else if (!Fornitore())
        return;
    // Reached by rows with errors too: a missing customer or contract still gives a line the user
    // can see. A row is dropped only when Fornitore returns false.
    Accumula();
}

// A Dravenz row, attributed to the party holding the contract.
void RigaNamirial::Dravenz() {
    // D1: a row of an earlier period keeps its stored customer and price.
    const bool passato =
        u.Anno < f.DataReg.year() || (u.Anno == f.DataReg.year() && u.Mese < f.DataReg.month() % 4);
    // An excluded row is not skipped: it goes on and makes a line marked as an error.
    if (u.TipoFatturazione == u"ESCLUSO") messaggio(u"ESCLUSO"_s, true);
    const QString codPrest = u.Prestazione.trimmed();
    if (!tabelle.Prestazione(codPrest, prest)) {
        messaggio(u"<Prestazione=0>"_s + codPrest + u"|"_s, true);
    } else {
        prestazione = true;
        if (prest.CategoriaFPA.trimmed().isEmpty())
            messaggio(u"<CategoriaFPA mancante>"_s + codPrest + u"|"_s, true);
        // A fee service is only noted, while the PagoPA one below marks the row as an error.
        if (prest.TipoPrestazione == u"2") messaggio(u"<Prestazione-Canone>"_s + codPrest + u"|"_s, false);
        if (prest.TipoPrestazione == u"G") messaggio(u"<PagoPA>"_s + codPrest + u"|"_s, true);
    }
    // The row's own customer comes before the manual one. With no customer and 120 by hand the
    // code is 120 and nothing is noted; with 300 and 120 by hand it stays 300 and the difference
    // is marked.
    codice = u.CliFor.value_or(0);
    if (u.CliForManuale) {
        if (codice == 0) codice = *u.CliForManuale;
        if (*u.CliForManuale != codice)
            messaggio(u"<Cliente manuale diverso da cliente>"_s + QString::number(*u.CliForManuale) + u"|"_s,
                      true);
    }
    // The first party on the row is used unless its fiscal code is blank or belongs to an
    // intermediary, in which case the second takes its place. Code and VAT number change together,
    // so the search never mixes two parties.
    QString cfParte = u.CodiceFiscale1.trimmed(), pivaParte = u.PartitaIVA1.trimmed();
    if (cfParte.isEmpty() || e.intermediari.contains(cfParte.toUpper())) {
        cfParte = u.CodiceFiscale2.trimmed();
        pivaParte = u.PartitaIVA2.trimmed();
    }
    lista += f.TrovaContratto(cfParte, pivaParte, codPrest, codice, prezzo, progressivo);
    if (passato) {
        // For an earlier period the search just made must not count: its messages and those noted
        // before it are dropped, and customer and price are taken back from the row.
        lista.clear();
        errore = false;
        codice = u.CliFor.value_or(0);
        prezzo = u.ImportoUnitario.value_or(Amount());
    }
    if (codice != 0 && clienti.Cerca(codice, cli)) {
        cliente = true;
        // Where the service is not priced by contract, the provider's original price replaces the
        // one found, and a NULL becomes zero. Earlier periods keep the price restored above.
        if (!passato && !claFendriFatt::UsaPrezzoContratto(codPrest))
            prezzo = u.ImportoUnitarioOriginale.value_or(Amount());
    } else {
        errore = true;
        // Code 0 marks a line without customer; the closing pass skips such lines.
        codice = 0;
        cli.Clear();
    }
    prezzoContratto = prezzo;
    claContratto con(&c);
    if (codice != 0 && !con.Cerca(codice, progressivo)) {
        cig = con.CIG.trimmed();
        riferimento = con.Riferimento;
    }
    codicePrest = codPrest;
    // For earlier periods these fields keep what was read, so the update below writes back the
    // same values; CIG, Note and DatiXml are written anew for them as well.
    if (!passato) {
        u.CliFor = codice;
        u.RagSoc = cli.RagSoc;
        u.CodiceFiscale = cli.CodFisc;
        u.PartitaIVA = cli.Piva;
        u.ImportoUnitario = prezzo;
        u.ImportoTotale = prezzo.times(Amount::fromUnits(u.Quantita.value_or(0)), Rounding::HalfEven);
    }
    u.Note = (errore ? kErrore : QString()) + lista;
    // Upper-case service category, a space and the filtered name of the second party. The line
    // takes this text as its CategoriaFPA, so lines with the same category and party share one
    // key.
    u.DatiXml = prest.CategoriaFPA.toUpper() + u" "_s + Condivisa::FiltraCaratteri(u.ragsoc2, u"AN"_s);
    // Stored now, row by row, because the closing pass works on the totals of what is still to
    // invoice. The update belongs to the run's transaction.
    c.exec(
        u"UPDATE FatturazioneNamirial SET CliFor = ?, RagSoc = ?, CodiceFiscale = ?, PartitaIVA "
        u"= ?, "
        "ImportoUnitario = ?, ImportoTotale = ?, CIG = ?, Note = ?, DatiXml = ? WHERE Id = ?"_s,
        {u.CliFor ? QVariant(*u.CliFor) : QVariant(), u.RagSoc, u.CodiceFiscale, u.PartitaIVA,
         u.ImportoUnitario ? QVariant::fromValue(*u.ImportoUnitario) : QVariant(),
         u.ImportoTotale ? QVariant::fromValue(*u.ImportoTotale) : QVariant(), cig, u.Note, u.DatiXml, u.Id});
}

// The customer of a FattPA or VersaD row by its fiscal code; false
// for a row the FattPA run leaves out.
bool RigaNamirial::Fornitore() {
    // F1: the fiscal code as the provider writes it, padded to 11 characters.
    codFisc = u.CodiceFiscale.trimmed();
    if (codFisc.isEmpty()) {
        messaggio(u"Errore, Codice Fiscale mancante!"_s, true);
    } else {
        // Puts back leading zeros: 123456789 has nine characters and becomes 00123456789 after two
        // turns. A code of 11 characters or more, such as the 16 of a person, is left alone. The
        // padded code is used both in the search and on the line.
        while (codFisc.size() < 11) {
            codFisc.prepend(u'0');
            messaggio(u"Warning, Aggiunto '0' a inizio Codice Fiscale!"_s, false);
        }
    }
    piva = u.PartitaIVA.trimmed();
    // Drops the country prefix by keeping the last 11 characters: IT01234567890 becomes
    // 01234567890. Without this the VAT number would not match one stored without prefix.
    if (piva.startsWith(u"IT"_s)) piva = piva.right(11);
    int trovati = 0;
    if (!codFisc.isEmpty()) {
        qint32 trovato = 0;
        QString restrizione;
        QVariantList vRestr;
        // An empty answer means that the customer was found through a contract. The search below
        // is then limited to that code, so that another customer with the same fiscal code does
        // not count as a duplicate.
        if (f.TrovaClienteContratto(codFisc, e.tipoServizio, tipoRiga, trovato).isEmpty()) {
            if (e.aggiornaCodice && !u.CliFor) {
                u.CliFor = trovato;
                c.exec(u"UPDATE FatturazioneNamirial SET CliFor = ? WHERE Id = ?"_s, {trovato, u.Id});
            }
            restrizione = u" AND Codice = ?"_s;
            vRestr << trovato;
        }
        std::vector<qint32> codici;
        // Adds to codici instead of replacing it, so it may run a second time only while the list
        // is empty. The values of the restriction go last, like its condition in the text.
        auto cerca = [&](bool conPiva) {
            QString sql = u"SELECT Codice FROM CliFor WHERE CodFisc = ?"_s;
            QVariantList v{codFisc};
            if (conPiva) {
                sql += u" AND PIVA = ?"_s;
                v << piva;
            }
            db::Query q = c.query(sql + restrizione + u" ORDER BY Codice"_s, v + vRestr);
            while (q.next()) codici.push_back(qint32(q.integer(0)));
        };
        // Fiscal code and VAT number together come first; the fiscal code alone is tried only if
        // they find nobody, so a different VAT number does not lose the customer.
        cerca(true);
        if (codici.empty()) cerca(false);
        trovati = int(codici.size());
        // Loads the first match even if there are more; the duplicate case below therefore has to
        // clear cli again.
        if (trovati > 0 && !clienti.Cerca(codici.front(), cli)) trovati = 0;
    }
    if (trovati == 0) {
        messaggio(u"Errore, Cliente inesistente!"_s, true);
        cli.Clear();
    } else if (trovati > 1) {
        messaggio(u"Errore, Cliente duplicato!"_s, true);
        cli.Clear();
    } else {
        cliente = true;
        const bool opi = cli.Categoria.trimmed() == kCategoriaOPI;
        // Leaves the row out of the run altogether, with no line and no message. The OPI customers
        // go only when the user has asked for it; VersaD runs never take this way out.
        if (e.fattPA && (cli.Codice == kMaiFattPA || (opi && f.FlExcOPI))) return false;
        codice = cli.Codice;
        if (codice == kCoordinamentoOPI) {
            const QString avviso = u"Attenzione, il coordinamento regionale "_s + cli.RagSoc +
                                   u" è fuori dalla convenzione VADRE!"_s;
            // The box is listed once per run, while the message below goes into the note for each
            // row of that customer.
            if (!e.avvisi.contains(avviso)) e.avvisi << avviso;
            messaggio(u"*** Attenzione, FatturaPA indipendente da convenzione VADRE ***"_s, false);
        }
        canale = u.TipoFatturazione;
        // Taken before the price update, which may fill the same field, so both steps below
        // receive the price as it came from the provider.
        const Amount riportato = u.ImportoUnitario.value_or(Amount());
        // Must come first: it finds the contract price that AggiornaPrezzo gives to rows without
        // one or sets against the reported price.
        Contratto(opi, riportato);
        AggiornaPrezzo(opi, riportato);
    }
    return true;
}

// The customer's one contract of the service in force for the row.
void RigaNamirial::Contratto(bool opi, const Amount& riportato) {
    // The condition on TipoPrestazione also drops contracts whose service is not in
    // TabPrestazioni, although the join itself would keep them.
    const QString selContratti =
        u"SELECT Contratti.Progressivo, Contratti.Prezzo, Contratti.Note, "
        u"Contratti.Prestazione, "
        "Contratti.DataFine, ContrattiCIG.CIG, ContrattiCIG.FlChiuso, ContrattiCIG.DataCon, "
        "ContrattiCIG.DataSca, ContrattiRiferimenti.Descrizione AS Riferimento FROM "
        "((Contratti "
        "LEFT JOIN TabPrestazioni ON Contratti.Prestazione = TabPrestazioni.Codice)"_s +
        claContratto::JoinContrattiToContrattiCIG() + u")"_s +
        claContratto::JoinContrattiToContrattiRiferimenti() +
        u" WHERE Contratti.CliFor = ? AND TabPrestazioni.TipoPrestazione = ?"_s;
    struct Con {
        qint32 Progressivo;
        std::optional<Amount> Prezzo;
        QString Note, Prestazione, CIG, Riferimento;
        QDate DataFine, DataCon, DataSca;
        bool FlChiuso;
    };
    // Each search passes the customer and the kind of service first, as in the fixed part of the
    // query, then the values of its own condition in the order of its markers.
    auto contratti = [&](const QString& condizione, const QVariantList& v) {
        std::vector<Con> r;
        db::Query q = c.query(selContratti + condizione + u" ORDER BY Contratti.Progressivo"_s,
                              QVariantList{codice, e.tipoServizio} + v);
        while (q.next())
            r.push_back({qint32(q.integer(u"Progressivo"_s)), q.amountOrNull(u"Prezzo"_s), q.text(u"Note"_s),
                         q.text(u"Prestazione"_s).trimmed(), q.text(u"CIG"_s).trimmed(),
                         q.text(u"Riferimento"_s), q.date(u"DataFine"_s), q.date(u"DataCon"_s),
                         q.date(u"DataSca"_s), q.flag(u"FlChiuso"_s)});
        return r;
    };
    const QVariant data(f.DataReg);
    // Has two markers, so the date must be passed twice. Both ends count: a contract that ends on
    // the registration date is still in force.
    const QString inVigore = u" AND ? <= Contratti.DataFine AND ? >= Contratti.DataInizio"_s;
    std::vector<Con> trovatiCon;
    if (e.versaD) {
        const QString riga = u" AND TabPrestazioni.DatiFPA LIKE ?"_s;
        // The service must name the row type in its DatiFPA text: type P looks for
        // <TipoRigaFN>P</TipoRigaFN> anywhere in it.
        const QString modello = u"%<TipoRigaFN>"_s + tipoRiga.trimmed() + u"</TipoRigaFN>%"_s;
        // No dates are asked for here, so a contract that has already ended can still be the one
        // taken, with a warning.
        trovatiCon = contratti(riga, {modello});
        if (trovatiCon.size() == 1) {
            if (trovatiCon.front().DataFine.isValid() && trovatiCon.front().DataFine.year() < e.annoLavoro)
                messaggio(
                    u"Warning, contratto scaduto il "_s + testoGiorno(trovatiCon.front().DataFine) + u"!"_s,
                    false);
        } else if (trovatiCon.empty()) {
            messaggio(u"Errore, contratto mancate"_s, false);
        } else {
            // With several contracts for the row type, the one whose price equals the reported one
            // is looked for.
            trovatiCon =
                contratti(riga + u" AND Contratti.Prezzo = ?"_s + claFendriFatt::IsContrattoEsclusoSql(),
                          {modello, QVariant::fromValue(riportato)});
        }
    } else {
        bool preso = false;
        if (u.Anno != 0 && u.Anno < f.DataReg.year()) {
            // For usage of an earlier year only the years are compared. A contract from March 2021
            // to June 2022 covers a row of 2022, whatever its month, and brings the expiry warning
            // because it ended in that same year.
            trovatiCon = contratti(u" AND ? >= "_s + c.dialect().year(u"Contratti.DataInizio"_s) +
                                       u" AND ? <= "_s + c.dialect().year(u"Contratti.DataFine"_s),
                                   {u.Anno, u.Anno});
            if (trovatiCon.size() == 1) {
                // Set only when exactly one contract was found. With none or several the row goes
                // on to the search by registration date, like a row of the current year.
                preso = true;
                if (trovatiCon.front().DataFine.year() == u.Anno)
                    messaggio(u"Warning, contratto scaduto il "_s + testoGiorno(trovatiCon.front().DataFine) +
                                  u"!"_s,
                              false);
            }
        }
        if (!preso) {
            trovatiCon = contratti(inVigore, {data, data});
            // Second try: a contract already signed that starts next year. With registration on 10
            // December 2023, one signed on 20 November and starting on 1 January 2024 is accepted.
            if (trovatiCon.empty())
                trovatiCon = contratti(
                    u" AND ? <= Contratti.DataFine AND ? >= Contratti.DataContratto "
                    "AND "_s +
                        c.dialect().year(u"Contratti.DataInizio"_s) + u" = ?"_s,
                    {data, data, f.DataReg.year() + 1});
        }
    }
    // Last resort for both kinds of run, when the searches above did not leave exactly one: a
    // contract in force for one of two fixed services. Its result replaces the earlier one, and
    // the messages below depend on this count.
    if (trovatiCon.size() != 1)
        trovatiCon = contratti(inVigore +
                                   u" AND (TabPrestazioni.Codice = 'CFPA' OR "
                                   "TabPrestazioni.Codice = 'CFEL')"_s,
                               {data, data});
    if (trovatiCon.empty()) {
        messaggio(u"Errore, contratto mancante"_s, true);
    } else if (trovatiCon.size() > 1) {
        messaggio(u"Errore, contratto duplicato"_s, true);
    } else {
        const Con& k = trovatiCon.front();
        // Expiry is judged by year, not by day: a contract that ended in March of the working year
        // brings no warning here.
        if (k.DataFine.isValid() && k.DataFine.year() < e.annoLavoro)
            messaggio(u"Warning, contratto scaduto il "_s + testoGiorno(k.DataFine) + u"!"_s, false);
        if (k.DataCon.isValid() && k.DataCon.year() > e.annoLavoro)
            messaggio(u"Warning, CIG valido dal "_s + testoGiorno(k.DataCon) + u"!"_s, false);
        if (k.DataSca.isValid() && k.DataSca.year() < e.annoLavoro)
            messaggio(u"Warning, CIG scaduto il "_s + testoGiorno(k.DataSca) + u"!"_s, false);
        // A contract without a price leaves both at zero, which the OPI rule or the channel price
        // can then deal with.
        if (k.Prezzo) prezzo = prezzoContratto = *k.Prezzo;
        if (tabelle.Prestazione(k.Prestazione, prest))
            prestazione = true;
        else
            messaggio(u"Errore, Prestazione mancante ["_s + k.Prestazione + u"]"_s, true);
        if (e.fattPA && opi && codice != kCoordinamentoOPI) {
            // An OPI contract at zero counts as the fixed 90 cents; at 50 cents it is marked as an
            // error and keeps its 50. prezzoContratto is not touched, so the line still shows what
            // the contract said.
            if (prezzo.isZero()) prezzo = kPrezzoOPI;
            if (prezzo != kPrezzoOPI)
                messaggio(u"Errore, prezzo del contratto OPI diverso da "_s +
                              Globale::TestoEuro(kPrezzoOPI, false) + u" euro!"_s,
                          true);
        }
        noteContratto = k.Note;
        // Set only once a single contract is certain; otherwise the line keeps progressive 0 and
        // blank CIG, reference and service.
        progressivo = k.Progressivo;
        codicePrest = k.Prestazione;
        riferimento = k.Riferimento;
        cig = k.CIG;
        if (!cig.isEmpty() && k.FlChiuso) messaggio(u"Errore, contratto con CIG chiuso!"_s, true);
    }
}

void RigaNamirial::AggiornaPrezzo(bool opi, const Amount& riportato) {
    // F5: the price update of the rows the provider left without prices.
    if (f.FlAggPrezzo && !u.CliFor && !u.ImportoUnitario && !u.ImportoTotale) {
        u.CliFor = codice;
        QString tag;
        // The channel of an OPI customer is fixed. For the others, and for the coordination
        // customer, it comes from the TipFattNam tag in the customer's notes; if the tag is
        // missing or blank, the row keeps its own channel.
        if (!opi || codice == kCoordinamentoOPI) {
            if (Condivisa::LeggiTag(cli.Note, u"TipFattNam"_s, tag) && !tag.trimmed().isEmpty())
                canale = tag.trimmed();
        } else {
            canale = u"VADRE"_s;
        }
        if (!canale.isEmpty()) {
            u.TipoFatturazione = canale;
            u.canaleNullo = false;
        }
        if (!u.ImportoUnitario || u.ImportoUnitario->isZero()) {
            // The contract price comes first. The price by channel is used only when that is zero,
            // and the row is then marked as forced both in its messages and in Note.
            if (!prezzo.isZero()) {
                u.ImportoUnitario = prezzo;
            } else {
                u.ImportoUnitario = prezzoCanale(canale);
                messaggio(u"Warning, Aggiornato Prezzo in automatico (senza contratto)!"_s, false);
                u.Note = u"Forzato Prezzo in automatico"_s;
            }
        }
        // A NULL quantity counts as 0 and gives a total of 0.
        const Amount calcolato =
            u.ImportoUnitario->times(Amount::fromUnits(u.Quantita.value_or(0)), Rounding::HalfEven);
        if (!u.ImportoTotale || u.ImportoTotale->isZero()) u.ImportoTotale = calcolato;
        if (*u.ImportoTotale != calcolato)
            messaggio(u"Errore, ImportoUnitario * Quantita incongruente con il Totale!"_s, true);
        u.DatiXml = u"<AggPrezzo>"_s + e.ora + u"</AggPrezzo>"_s;
        c.exec(
            u"UPDATE FatturazioneNamirial SET CliFor = ?, TipoFatturazione = ?, "
            "ImportoUnitario = ?, ImportoTotale = ?, Note = ?, DatiXml = ? WHERE Id = ?"_s,
            {codice, u.canaleNullo ? QVariant() : QVariant(u.TipoFatturazione),
             QVariant::fromValue(*u.ImportoUnitario), QVariant::fromValue(*u.ImportoTotale), u.Note,
             u.DatiXml, u.Id});
        ++e.aggiornati;
    } else if (!riportato.isZero() && riportato != prezzo) {
        // A price reported by the provider wins over the contract's for the line. prezzoContratto
        // stays as it was, so PrezzoOriginale still shows the difference.
        prezzo = riportato;
    }
}

void RigaNamirial::Accumula() {
    // --- C1 to C14: the work line ------------------------------------------------
    const QString categoria = cliente ? tabelle.Categoria(cli.Categoria) : QString();
    QString ufficio = cli.CodiceUfficioFPA.trimmed();
    // The SDI code stands in for a blank office code. The warning below appears only if both are
    // blank and the customer has no certified mail address either.
    if (ufficio.isEmpty()) ufficio = cli.CodiceSDI.trimmed();
    if (cliente && ufficio.isEmpty() && cli.PEC.trimmed().isEmpty() && cli.PecFattura.trimmed().isEmpty())
        messaggio(u"Mancano Codice Ufficio FPA, Codice SDI e PEC"_s, false);
    // The VAT code depends on the customer: the service has one for split payment and one for the
    // others. With no service it stays blank, and the line is noted for it.
    if (prestazione) codIva = (cli.FlSplitPayment ? prest.CodIVASP : prest.CodIVA).trimmed();
    const QString servizio = Condivisa::FiltraCaratteri(u.Servizio, u"ASCII2"_s).left(120);
    const qint64 quantita = u.Quantita.value_or(0);
    // Read again from the row, so after a price update it is the price just stored, not the one
    // that came with the provider's data.
    const Amount riportato = u.ImportoUnitario.value_or(Amount());
    const QVariant ultimoGiorno = claFendriFatt::EncDate(u.Anno, u.Mese);
    if (ultimoGiorno.isNull()) messaggio(u"Errore, periodo (Anno/Mese) non valido!"_s, true);
    // Dravenz lines carry neither fiscal code nor VAT number, and the search for an existing line
    // below is skipped for them: each row gets its own line.
    const QString pivaLinea = e.dravenz ? QString() : cli.Piva.trimmed();
    const QString cfLinea = e.dravenz ? QString() : codFisc;

    Linea* l = nullptr;
    const QString chiave = cfLinea + u'|' + pivaLinea;
    if (!e.dravenz) {
        // Takes the first line of the same party that agrees on CIG, row type and price. A blank
        // or zero value on the row agrees with anything: a row without CIG can join a line that
        // has one, but a row with a CIG cannot join a line without.
        for (std::size_t i : e.perSoggetto.value(chiave)) {
            Linea& x = e.linee[i];
            if (!cig.isEmpty() && x.CIG != cig) continue;
            if (!tipoRiga.isEmpty() && x.TipoRiga != tipoRiga) continue;
            if (!riportato.isZero() && x.ImportoUnitario != riportato) continue;
            if (f.FlMensile && (x.Anno != u.Anno || x.Mese != u.Mese)) continue;
            l = &x;
            break;
        }
    }
    // Kept before anything is added, so that the messages of this row can be joined behind those
    // of the earlier ones.
    const QString notaPrima = l ? l->Note : QString();
    if (!l) {
        // The place must be taken before the line is added: the first line has place 0. The
        // pointer set just after is good until the vector grows again, which does not happen
        // before this method ends.
        e.perSoggetto[chiave].push_back(e.linee.size());
        e.linee.emplace_back();
        l = &e.linee.back();
        l->Codice = codice;
        l->CIG = cig;
        l->TipoRiga = tipoRiga;
        l->ImportoUnitario = prezzo;
        l->RagSoc = cli.RagSoc;
        l->Localita = cli.Localita;
        l->Indirizzo = cli.Indirizzo;
        l->Cap = cli.Cap;
        l->Provincia = cli.Provincia;
        l->DescrizioneCategoria = categoria;
        l->CodiceFiscale = cfLinea;
        l->PartitaIVA = pivaLinea;
        l->Riferimento = riferimento;
        l->NoteContratto = noteContratto;
        l->Prestazione = codicePrest;
        l->CodIVA = codIva;
        l->ProgressivoContratto = progressivo;
        l->SoggettoFPA = cli.SoggettoFPA;
        l->CodiceUfficioFPA = ufficio;
        // The price found by the search, not the one used, which may come from the provider or the
        // OPI rule.
        l->PrezzoOriginale = prezzoContratto;
        l->Servizio = servizio;
        l->RagSocN = u.RagSoc;
        l->PartitaIvaN = u.PartitaIVA;
        l->TipoFatturazione = u.canaleNullo ? QString() : u.TipoFatturazione;
        l->CategoriaFPA = u.DatiXml;
        if (f.FlMensile) {
            l->periodo = true;
            l->Anno = u.Anno;
            l->Mese = u.Mese;
        }
        if (e.versaD) {
            // A VersaD line is priced as reported; prezzo serves here only for the two checks that
            // follow.
            l->ImportoUnitario = riportato;
            if (riportato != prezzo)
                messaggio(u"Errore, Importo Unitario su excel incoerente con contratto"_s, true);
            if (prezzo.times(Amount::fromUnits(quantita), Rounding::HalfEven) !=
                u.ImportoTotale.value_or(Amount()))
                messaggio(u"Errore, Importo totale su excel incoerente con calcolo!"_s, true);
        }
        if (!ultimoGiorno.isNull()) l->primoGiorno = QDate(u.Anno, u.Mese, 1);
    } else {
        // Tests the note of the line, so a difference that returns on many rows is written once.
        // When the message is already there, marca has no effect either and the row is not marked
        // again.
        auto aggiungi = [&](const QString& m, bool marca) {
            if (!l->Note.contains(m)) messaggio(m, marca);
        };
        if (prezzo != l->ImportoUnitario)
            aggiungi(u"Errore, Prezzo Contratto variato!"_s + prezzo.toPlain(2), true);
        if (u.RagSoc.trimmed() != l->RagSocN.trimmed())
            aggiungi(u"Warning, La Ragione Sociale di Namirial è variata!"_s + u.RagSoc, false);
        const QString canaleRiga = u.canaleNullo ? QString() : u.TipoFatturazione;
        if (canaleRiga != l->TipoFatturazione)
            aggiungi(u"Errore, TipoFatturazione variato"_s + canaleRiga, true);
    }
    if (codIva.isEmpty()) messaggio(u"Codice IVA inesistente!"_s, false);
    if (quantita == 0) messaggio(u"Errore, Quantità nulla!"_s, true);
    // Tests the price of the line, not of the row, so each row that joins a line at zero is marked
    // as well.
    if (l->ImportoUnitario.isZero()) {
        errore = true;
        claFendriFatt::AggiungiMessaggio(lista, u"Importo Unitario nullo!"_s, u.Note);
    }
    l->Quantita += quantita;
    // Worked out again from the whole quantity instead of adding up rounded row totals. Rows of
    // 10, 5 and 7 at 0.90 give 22 and a total of 19.80.
    l->ImportoTotale = l->ImportoUnitario.times(Amount::fromUnits(l->Quantita), Rounding::HalfAwayFromZero)
                           .rounded(2, Rounding::HalfAwayFromZero);
    if (e.fattPA) {
        // The text is written afresh at each row: it runs from the first day of the month that
        // opened the line to the last day of the current row's month, with the quantity reached so
        // far.
        l->DescrizioneFattura = u"Fatture in conservazione dal "_s + testoGiorno(l->primoGiorno) + u" al "_s +
                                testoGiorno(ultimoGiorno.toDate()) + u" - Numero Fatture: "_s +
                                QString::number(l->Quantita) + u" al costo unitario di Euro "_s +
                                l->ImportoUnitario.format(2, false);
    } else if (e.versaD) {
        // Here Mese is printed as the number of the four-month period: 2 gives QUADRIMESTRE 2°.
        l->DescrizioneFattura = (tipoRiga == u"P" ? u"POSTALIZZAZIONE AVVISI DI PAGAMENTO QUADRIMESTRE"_s
                                                  : u"TRANSAZIONI VERSAMO QUADRIMESTRE"_s) +
                                u" "_s + QString::number(u.Mese) + u"°"_s + u" - N° "_s +
                                QString::number(l->Quantita) + u" AL COSTO DI EURO "_s +
                                l->ImportoUnitario.format(2, false) + u" CAD."_s;
    } else {
        // Uses the quantity and price of this row, which is enough because a Dravenz line has no
        // other.
        l->DescrizioneFattura = servizio + u" - Quantita: "_s + formatoLungo(Amount::fromUnits(quantita)) +
                                u" al valore unitario di Euro: "_s +
                                formatoLungo(u.ImportoUnitario.value_or(Amount()));
    }
    if (l->TipoFatturazione.isEmpty()) messaggio(u"TipoFatturazione inesistente!"_s, false);
    // Only channels containing DIRETTA stay selected; a blank channel is excluded as well. The
    // addition does not pile up, because the text has just been rebuilt.
    if (!l->TipoFatturazione.contains(u"DIRETTA"_s)) {
        l->DescrizioneFattura += u" - "_s + (e.fattPA ? categoria + u" "_s + cli.Localita : u.RagSoc);
        l->flEscludi = true;
    }
    // Must come before the note is joined and before the test for Errore further down, which
    // relies on this prefix.
    if (errore) lista.prepend(kErrore);
    if (!lista.isEmpty()) l->Note = notaPrima.isEmpty() ? lista : notaPrima + kCrLf + lista;
    QString dati;
    if (e.dravenz) {
        if (!u.ragsoc1.trimmed().isEmpty())
            dati = u.ragsoc1 + u"|"_s + u.CodiceFiscale1 + u"|"_s + u.PartitaIVA1;
        dati += u"|"_s + u.ragsoc2 + u"|"_s + u.CodiceFiscale2 + u"|"_s + u.PartitaIVA2;
        l->IDNamirial = u.Id;
    } else {
        dati = u" | "_s + u.Categoria + u" | "_s + u.RagSoc + u" | "_s + u.CodiceFiscale + u" | "_s +
               u.PartitaIVA;
    }
    // Grows by one text line per usage row, so the user can trace a total back to the rows that
    // make it up.
    l->DatiOriginali += dati + u" | "_s + QString::number(u.Anno) + u" | "_s + QString::number(u.Mese) +
                        u" | "_s + Amount::fromUnits(quantita).toPlain(2) + u" | "_s + servizio + kCrLf;
    // The test is on the words, so a message containing Errore excludes the line even if it was
    // not passed as an error. Once set, the exclusion is not taken back by later rows.
    if (lista.contains(u"Errore"_s) || (e.versaD && !servizio.contains(u"DIRETTA"_s))) l->flEscludi = true;
    // Runs for every row of the line, so the holder's description and taxable amount follow the
    // text and total as they grow. A channel without holder gives 0 and skips the block.
    if (const qint32 t = titolareCanale(l->TipoFatturazione)) {
        Cliente h;
        if (!clienti.Cerca(t, h)) {
            l->Note += (l->Note.isEmpty() ? QString() : kCrLf) + u"Cliente inesistente!"_s;
        } else {
            l->titolare = true;
            l->DenominazioneE = h.RagSoc;
            l->IndirizzoE = h.Indirizzo;
            l->CapE = h.Cap;
            l->LocalitaE = h.Localita;
            l->CodiceFiscaleE = h.CodFisc;
            l->DataFatturaE = testoGiorno(f.DataReg);
            l->DescrizioneE = l->DescrizioneFattura;
            l->ImponibileE = l->ImportoTotale;
            // The holder's own split payment setting decides here, since the invoice data in these
            // columns is the holder's and not the customer's.
            if (prestazione) l->CodiceIvaE = (h.FlSplitPayment ? prest.CodIVASP : prest.CodIVA).trimmed();
        }
    }
    // Only gathers the text: Esegui shows it after the commit, so a run that fails shows none of
    // these boxes.
    if (u.CliFor && riportato != prezzo)
        e.avvisi << u"Attenzione, importo unitario diverso da file xls!"_s + kCrLf + u.RagSoc + kCrLf +
                        QString::number(u.Anno) + u" "_s + QString::number(u.Mese) + u" Qta: "_s +
                        Amount::fromUnits(quantita).toPlain(2) + kCrLf + u"Prezzo CdA = "_s +
                        Globale::TestoEuro(prezzo, false) + u" Prezzo calcolato = "_s + riportato.format(2);
}

}  // namespace

QString claFendriFatt::ElaboraFattureNamirial() {
    // The checks gather all their messages before answering, so the user sees every wrong input in
    // one box. They come before the connection is used, and the run relies on them for a valid
    // date, a TipoFatt from 0 to 2 and a period when monthly.
    Prompt& p = Seams::prompt();
    const int annoLavoro = Globale::Run().AnnoCorrente;
    QString msg;
    if (DataReg.isValid() && DataReg.year() != annoLavoro)
        AggiungiRiga(msg, u"Attenzione, la Data di Registrazione non appartiene all'esercizio in corso!"_s);
    if (!DataReg.isValid()) AggiungiRiga(msg, u"Manca la Data di Registrazione!"_s);
    if (TipoFatt < 0 || TipoFatt > 2) AggiungiRiga(msg, u"Manca il tipo di Fatturazione!"_s);
    // The price update is accepted only for a FattPA run of one month.
    if (FlAggPrezzo && (TipoFatt != 0 || !FlMensile)) AggiungiRiga(msg, u"Scelta non consentita!"_s);
    if (FlMensile && (Anno == 0 || Mese == 0)) AggiungiRiga(msg, u"Manca periodo (Anno e/o Mese)!"_s);
    if (!msg.isEmpty()) {
        msg.chop(2);
        p.error(msg);
        return msg;
    }
    db::Connection* cp = connessione();
    // Returned without a box, unlike the input errors above.
    if (!cp) return u"Errore: nessun ente aperto"_s;
    return ElaborazioneNamirial(*this, *cp, p, annoLavoro).Esegui();
}
