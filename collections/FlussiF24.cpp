/*
 * Reads the F24 payments of a separate register database and turns them into rows of a work table
 * on the body's connection, ready to be chosen and posted. The flow reading takes the lines sorted
 * by flow, order and year, sets aside as suspended those that fail a check, sums the others by
 * group and spreads each sum over the open assessments of the order's party, oldest first. The
 * correction takes one payment whose money sits on a suspended commitment and spreads that
 * commitment over the same kind of assessments. Both collect their rows in memory and write them
 * together at the end, after the register's tables and columns have been checked.
 */
#include "collections/FlussiF24.h"

#include "body/claEsercizio.h"
#include "collections/ChiamateF24.h"
#include "collections/ElaboraRiscossioni.h"
#include "collections/ValoriRiscossioni.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/CodaChiamate.h"
#include "common/run/Errors.h"
#include "common/run/Ricerche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Amount.h"
#include "common/values/TestoEuro.h"
#include "parties/claCliFor.h"
#include "shell/Connessioni.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace Riscossioni {

namespace {

// What the readings read of the register, table by table.
struct Richiesta {
    const char* tabella;
    std::initializer_list<const char*> colonne;
};
// The flow reading needs the columns listed here and the correction those of the list after it. A
// column that a query starts to read must be added to its list too, otherwise its absence shows up
// as a database error and not as a message naming it.
const Richiesta kFlussi[] = {
    {"F24Flusso", {"CodFlusso", "FlElaborato", "DataFornitura"}},
    {"F24Dettaglio",
     {"IDDettaglio", "CodFlusso", "CodiceCausale", "CodOrdine", "Anno", "CodiceFiscale", "IDAnagrafica",
      "ImportoDebito", "ImportoCredito", "Note"}},
    {"F24Accredito", {"CodFlusso", "DataFinalizzazione"}},
    {"Contributi", {"Anno", "Quota"}},
};
const Richiesta kCorrezione[] = {
    {"F24Dettaglio",
     {"IDDettaglio", "CodiceCausale", "CodOrdine", "Anno", "CodiceFiscale", "IDAnagrafica", "DataBonifico"}},
    {"Anagrafica", {"IDAnagrafica", "Cognome", "Nome", "NumIscrizione", "CodiceFiscale", "CodOrdine"}},
};

// An amount of the register: a decimal column of euros, read exactly when the
// database gives its text, at four decimals when it gives a real.
Amount importoRegistro(const db::Query& q, const QString& colonna) {
    const QVariant v = q.value(colonna);
    if (!v.isValid() || v.isNull()) return Amount();
    // Text goes through the decimal parser so that no binary rounding touches it, and text that
    // does not parse counts as zero, like an empty column.
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return Amount::parseC(v.toString().trimmed()).value_or(Amount());
    return Amount::fromReal(v.toDouble());
}

// A member identifier of the register: 0 when empty.
qint64 identificativo(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0;
    // Text that is not a whole number also gives 0, so the callers treat it as a member not
    // assigned.
    return v.toString().trimmed().toLongLong();
}

// How far above the fee a payment may go and still be taken as fee plus interest: a tenth of the
// fee, rounded half away from zero, plus the smallest unit of an amount. For a fee of 50.00 this
// is 5.00 and one unit, so 53.00 passes and 56.00 does not.
Amount tolleranza(const Amount& quota) {
    return quota.mulDiv(10, 100, Rounding::HalfAwayFromZero) + Amount::fromUnits(1);
}

void errore(const QString& testo) {
    Seams::prompt().error(testo);
}

// The rows of a reading, written to the work table together at its end (also
// when an error ends it), in one statement's worth of round trips and with no
// question asked while they are written.
class RigheLavoro {
  public:
    void aggiungi(QVariantMap riga) { righe_.push_back(std::move(riga)); }
    int count() const { return int(righe_.size()); }
    void scrivi(db::Connection& c) {
        if (righe_.empty()) return;
        QStringList colonne;
        // The columns come from the catalogue, not from the rows, so all rows share one layout. A
        // key the catalogue does not know is dropped without a word, and a column the row never
        // set is passed as an empty value.
        for (const Catalogo::Colonna& k : Catalogo::table(kTabellaF24)->columns) colonne << k.name;
        db::BulkInsert b(c, kTabellaF24, colonne);
        for (const QVariantMap& r : righe_) {
            for (const QString& k : colonne) b.value(r.value(k));
            b.endRow();
        }
        b.finish();
        // Emptied after the insert, so a second call writes nothing twice; a caller that wants the
        // count must take it before.
        righe_.clear();
    }

  private:
    std::vector<QVariantMap> righe_;
};

// The fixed chapter of a suspended row, with the centre and unit the year manages.
void capitoloSospesi(QVariantMap& r) {
    const claEsercizio& es = Globale::Esercizio();
    r[u"Tipo"_s] = u"E"_s;
    r[u"Titolo"_s] = 4;
    r[u"Categoria"_s] = 4;
    r[u"Capitolo"_s] = 1;
    r[u"Voce"_s] = 0;
    if (es.GestCdR) r[u"CodCdR"_s] = 1;
    if (es.GestUPB) r[u"CodUPB"_s] = 5;
}

// Wraps an amount as the type that the work row readers take back out of the map.
QVariant v(const Amount& a) {
    return QVariant::fromValue(a);
}

// --- the open assessments of a provincial order ---------------------------------------

struct Aperto {
    int Anno = 0, NumReg = 0, Progressivo = 0, CliFor = 0;
    QVariant NumRegRes, CodCdR, CodUPB;
    QDate DataReg;
    bool FlResiduo = false;
    QString Descrizione, Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    Amount DaRiscuotere;
};

// The party's revenue rows of title 1, category 1 still to collect in the year,
// oldest first: for a group of an earlier year those registered in that year,
// otherwise those of the year's competence.
std::vector<Aperto> AccertamentiAperti(db::Connection& c, int anno, int cliFor, int annoGruppo) {
    QString sql =
        u"SELECT a.Anno, a.NumReg, a.NumRegRes, a.DataReg, a.FlResiduo, a.Descrizione, a.CliFor, "
        u"r.Progressivo, r.Tipo, r.Titolo, r.Categoria, r.Capitolo, r.Voce, r.CodCdR, r.CodUPB, "
        u"COALESCE(r.Registrato, 0) - COALESCE(r.Riscosso, 0) AS DaRiscuotere "
        u"FROM AccertamentiRighe r INNER JOIN Accertamenti a ON a.Anno = r.Anno AND a.NumReg = r.NumReg "
        u"WHERE a.Anno = ? AND a.CliFor = ? AND r.Tipo = 'E' AND r.Titolo = 1 AND r.Categoria = 1 "
        u"AND COALESCE(r.Registrato, 0) > COALESCE(r.Riscosso, 0) AND "_s;
    // The values follow the order of the question marks in the text, so a condition added to the
    // query must add its value at the same place.
    QVariantList b{anno, cliFor};
    // With 2024 as the accounting year, a group of 2022 takes the rows registered from 1 January
    // 2022 up to, but not including, 1 January 2023. A group of 2024, or of a later year, takes
    // the rows that are not residues.
    if (annoGruppo < anno) {
        sql += u"a.DataReg >= ? AND a.DataReg < ?"_s;
        b << QDate(annoGruppo, 1, 1) << QDate(annoGruppo + 1, 1, 1);
    } else {
        sql += u"COALESCE(a.FlResiduo, 0) = 0"_s;
    }
    sql += u" ORDER BY a.DataReg, a.NumReg, r.Progressivo"_s;
    std::vector<Aperto> out;
    db::Query q = c.query(sql, b);
    while (q.next()) {
        Aperto a;
        a.Anno = q.toInt(u"Anno"_s);
        a.NumReg = q.toInt(u"NumReg"_s);
        a.NumRegRes = q.value(u"NumRegRes"_s);
        a.DataReg = q.date(u"DataReg"_s);
        a.FlResiduo = q.flag(u"FlResiduo"_s);
        a.Descrizione = q.text(u"Descrizione"_s);
        a.CliFor = q.toInt(u"CliFor"_s);
        a.Progressivo = q.toInt(u"Progressivo"_s);
        a.Tipo = q.text(u"Tipo"_s);
        a.Titolo = q.toInt(u"Titolo"_s);
        a.Categoria = q.toInt(u"Categoria"_s);
        a.Capitolo = q.toInt(u"Capitolo"_s);
        a.Voce = q.toInt(u"Voce"_s);
        a.CodCdR = q.value(u"CodCdR"_s);
        a.CodUPB = q.value(u"CodUPB"_s);
        a.DaRiscuotere = q.amount(u"DaRiscuotere"_s);
        out.push_back(std::move(a));
    }
    return out;
}

// The columns of a work row that come from the assessment row it collects.
void daAccertamento(QVariantMap& r, const Aperto& a) {
    r[u"CliFor"_s] = a.CliFor;
    r[u"Anno"_s] = a.Anno;
    r[u"NumReg"_s] = a.NumReg;
    r[u"NumRegRes"_s] = a.NumRegRes;
    r[u"DataReg"_s] = a.DataReg;
    r[u"FlResiduo"_s] = a.FlResiduo;
    r[u"Descrizione"_s] = a.Descrizione.left(255);
    r[u"Progressivo"_s] = a.Progressivo;
    r[u"DaRiscuotere"_s] = v(a.DaRiscuotere);
}

// One line of a flow as read.
struct Riga {
    qint64 ID = 0;
    bool altre = false;  // the register holds another payment of the member for the year
    QString CodFlusso, CodOrdine, CodiceFiscale, Note;
    int Anno = 0;
    // Zero when the register has no member for the payment, which sends the line to the suspended
    // ones.
    qint64 IDAnagrafica = 0;
    Amount Debito, Credito;
};

// One reading of the flows, made for a single call. The current party, the two group totals and
// the row counter are state shared by the methods: the party must be set before a line is
// suspended or a group is closed, and the totals belong to the group in progress until its end
// clears them.
class LetturaFlussiF24 {
  public:
    LetturaFlussiF24(db::Connection& ente, db::Connection& registro, int anno)
        : ente_(ente), reg_(registro), anno_(anno) {}

    // False on an error (shown); the rows made until then are written all the same.
    bool esegui(const FiltriF24& f, int* righe) {
        const bool fatto = scorri(f);
        // Counted before the write, which empties the list.
        if (righe) *righe = righe_.count();
        righe_.scrivi(ente_);
        return fatto;
    }

  private:
    bool scorri(const FiltriF24& f);
    std::optional<int> parte(const QString& ordine);
    std::optional<Amount> quota(int annoLinea);
    QString controllaIscritto(const Riga& r, const Amount& q, const Amount& t);
    void sospesa(const Riga& r, const QString& nota);
    void fineGruppo(const Riga& r);
    // The flow's payment date (its latest credit), read once per flow.
    QDate accredito(const QString& flusso);
    // The open fees of a party for a group's year, read once each: every group
    // is matched against them as the database holds them.
    const std::vector<Aperto>& apertiDi(int cliFor, int annoGruppo);

    db::Connection& ente_;
    db::Connection& reg_;
    const int anno_;
    int progressivo_ = 0;  // the last negative row number given
    int cliFor_ = 0;       // the party of the current order
    QString ordine_;       // the order whose party is cliFor_
    // The sum of the accepted payments of the group, interest included, and the part of it that is
    // interest. The difference is what gets matched against the assessments.
    Amount importo_, interessi_;
    // A year without a usable fee is kept as well, as an empty value, so it is not queried again.
    std::map<int, std::optional<Amount>> quote_;
    std::map<QString, QDate> accrediti_;
    std::map<QString, int> parti_;  // the party of each province met
    std::map<std::pair<int, int>, std::vector<Aperto>> aperti_;
    RigheLavoro righe_;
};

// The last two characters of the order code are the province, so a code ending in RM looks for the
// party of RM. Exactly one party of category 1 must match: none or several shows an error and
// gives no value, which stops the reading, because the money could not be given to a certain
// payer.
std::optional<int> LetturaFlussiF24::parte(const QString& ordine) {
    const QString provincia = ordine.trimmed().right(2);
    if (auto i = parti_.find(provincia); i != parti_.end()) return i->second;
    db::Query q = ente_.query(
        u"SELECT Codice FROM CliFor WHERE Categoria = '1' AND Provincia = ? ORDER BY Codice"_s, {provincia});
    if (!q.next()) {
        errore(u"Anagrafica non trovata per la provincia di "_s + provincia);
        return std::nullopt;
    }
    const int codice = q.toInt(u"Codice"_s);
    // The second read only tells whether the match is unique; the code was copied out before it,
    // since the query then moves off the first row.
    if (q.next()) {
        errore(u"Anagrafica ambigua (multipla) per la provincia di "_s + provincia);
        return std::nullopt;
    }
    parti_.emplace(provincia, codice);
    return codice;
}

// The fee of a year from the register, shown as missing when there is no row for it. An empty
// result makes the caller stop.
std::optional<Amount> LetturaFlussiF24::quota(int annoLinea) {
    auto i = quote_.find(annoLinea);
    if (i == quote_.end()) {
        std::optional<Amount> q;
        db::Query r = reg_.query(u"SELECT Quota FROM Contributi WHERE Anno = ?"_s, {annoLinea});
        if (r.next()) {
            q = importoRegistro(r, u"Quota"_s);
            // Two fees for one year leave no way to choose, so they count as none.
            if (r.next()) q.reset();
        }
        i = quote_.emplace(annoLinea, q).first;
    }
    if (!i->second)
        errore(u"Non esiste il contributo per l'anno "_s + QString::number(annoLinea) +
               u" nella tabella contributi!"_s);
    return i->second;
}

// The same member's other payment of the year: in the same flow both are
// refused, in two flows the later one (the higher detail identifier).
QString LetturaFlussiF24::controllaIscritto(const Riga& r, const Amount& q, const Amount& t) {
    if (r.IDAnagrafica == 0) return u"Anagrafica non trovata su Trelisco"_s;
    if (!r.altre) return {};
    db::Query o = reg_.query(
        u"SELECT IDDettaglio, CodFlusso, Anno, ImportoDebito FROM F24Dettaglio "
        u"WHERE CodiceCausale = 'QRTN' AND IDAnagrafica = ? AND IDDettaglio <> ? AND Anno = ?"_s,
        {r.IDAnagrafica, r.ID, r.Anno});
    while (o.next()) {
        const Amount debito = importoRegistro(o, u"ImportoDebito"_s);
        // A payment above the fee plus its tolerance does not count as the fee already paid, so it
        // does not block this one. The test uses the other payment's debit alone.
        if (!(debito == q || debito <= q + t)) continue;
        if (o.text(u"CodFlusso"_s).trimmed() == r.CodFlusso.trimmed() || o.integer(u"IDDettaglio"_s) < r.ID)
            return u"Quota già riscossa per lo stesso periodo"_s;
    }
    return {};
}

// Writes a payment that cannot be matched as a row on the fixed chapter, for its net amount and
// with no interest. It does not touch the group totals, so the rest of the group goes on without
// it.
void LetturaFlussiF24::sospesa(const Riga& r, const QString& nota) {
    const Amount netto = r.Debito - r.Credito;
    const QString flusso = r.CodFlusso.trimmed();
    const QString id = QString::number(r.ID);
    QVariantMap w;
    // Numbers run down from -1 and mark the rows with no assessment row behind them; the others
    // carry the number of the assessment row they collect.
    w[u"Progressivo"_s] = --progressivo_;
    w[u"CodFlusso"_s] = r.CodFlusso;
    w[u"CliFor"_s] = cliFor_;
    w[u"Anno"_s] = anno_;
    const QString descrizione =
        u"Flusso "_s + flusso + u" - CF "_s + r.CodiceFiscale + u" - ID "_s + id + u" - "_s + nota;
    w[u"Descrizione"_s] = descrizione.left(255);
    w[u"DescrizioneR"_s] =
        (u"Contabilizzazione Flusso F24 '"_s + flusso + u"' - "_s + QString::number(r.Anno) + u" - "_s +
         r.CodOrdine.trimmed() + u" - CF "_s + r.CodiceFiscale + u" - ID "_s + id + u" - Importo di "_s +
         Globale::TestoEuro(importo_))
            .left(255);
    capitoloSospesi(w);
    w[u"SaldoF24"_s] = v(netto);
    w[u"Riscosso"_s] = v(netto);
    w[u"DaRiscuotere"_s] = v(netto);
    w[u"Interessi"_s] = v(Amount());
    w[u"FlContabilizza"_s] = false;
    w[u"FLSospesi"_s] = true;
    // The register's own note wins. Without one the full description is kept here, as the
    // description column holds just its first 255 characters.
    w[u"Nota"_s] = r.Note.trimmed().isEmpty() ? descrizione : r.Note;
    // This reference is how the correction finds the payment again among the commitments: payment
    // 1234 is written as F24/1234, so the two spellings must change together.
    w[u"Travaso"_s] = u"F24/"_s + id;
    righe_.aggiungi(w);
}

// An invalid date means that the flow has no credit yet, and this answer is kept too.
QDate LetturaFlussiF24::accredito(const QString& flusso) {
    auto i = accrediti_.find(flusso);
    if (i == accrediti_.end()) {
        db::Query q = reg_.query(
            u"SELECT MAX(DataFinalizzazione) AS D FROM F24Accredito WHERE CodFlusso = ?"_s, {flusso});
        i = accrediti_.emplace(flusso, q.next() ? q.date(0) : QDate()).first;
    }
    return i->second;
}

// The reference stays good while other keys are added, because a map does not move its elements.
const std::vector<Aperto>& LetturaFlussiF24::apertiDi(int cliFor, int annoGruppo) {
    const std::pair<int, int> k{cliFor, annoGruppo};
    auto i = aperti_.find(k);
    if (i == aperti_.end())
        i = aperti_.emplace(k, AccertamentiAperti(ente_, anno_, cliFor, annoGruppo)).first;
    return i->second;
}

// Closes a group after its last line and writes its rows: a suspended one when the party has no
// open assessment, a single row with a note when the assessments are too small, otherwise one row
// per assessment touched. The line passed in only supplies the flow, order and year, which are
// equal across the group.
void LetturaFlussiF24::fineGruppo(const Riga& r) {
    const Amount a = importo_, i = interessi_;
    // The totals are cleared before any of the early returns, otherwise a skipped group would add
    // its money to the next one.
    importo_ = interessi_ = Amount();
    // Nothing is left to spread when every line of the group was suspended.
    if (a <= Amount()) return;
    const QString flusso = r.CodFlusso.trimmed(), ordine = r.CodOrdine.trimmed();
    // The payment date: the flow's latest credit; a flow credited in a later
    // year belongs to that year.
    const QDate d = accredito(r.CodFlusso);
    // An undated flow is still processed; its rows then have no payment date.
    if (d.isValid() && d.year() > anno_) return;

    const std::vector<Aperto>& aperti = apertiDi(cliFor_, r.Anno);
    QVariantMap w;
    w[u"CodFlusso"_s] = r.CodFlusso;
    w[u"CliFor"_s] = cliFor_;
    if (d.isValid()) w[u"DataVers"_s] = d;
    if (aperti.empty()) {
        const QString t = u"Flusso F24 '"_s + flusso + u"' - "_s + ordine + u" - Importo di "_s +
                          Globale::TestoEuro(a) + u" - Accertamento non trovato!"_s;
        w[u"Progressivo"_s] = --progressivo_;
        w[u"Anno"_s] = anno_;
        w[u"Descrizione"_s] = t.left(255);
        w[u"DescrizioneR"_s] = t.left(255);
        capitoloSospesi(w);
        w[u"SaldoF24"_s] = v(a);
        w[u"Riscosso"_s] = v(a);
        w[u"DaRiscuotere"_s] = v(a);
        w[u"Interessi"_s] = v(Amount());
        w[u"FlContabilizza"_s] = false;
        w[u"FLSospesi"_s] = true;
        w[u"Nota"_s] = t;
        righe_.aggiungi(w);
        return;
    }
    Amount z;
    for (const Aperto& x : aperti) z += x.DaRiscuotere;
    // Interest is not part of the assessments, so it is taken off before comparing and spreading,
    // and comes back on the first row.
    Amount resto = a - i;
    if (z < resto) {
        // Not enough to spread: the flow cannot be posted until the rows add up.
        w[u"Progressivo"_s] = --progressivo_;
        w[u"Nota"_s] = u"ORDINE DI "_s + ordine +
                       u" - Accertamento non trovato o non sufficiente a coprire l'importo riscosso!"_s +
                       kCR + u"Importo="_s + Globale::TestoEuro(a) + kCR + u"CodFlusso="_s + r.CodFlusso;
        w[u"SaldoF24"_s] = v(a - i);
        w[u"Riscosso"_s] = v(Amount());
        w[u"Interessi"_s] = v(Amount());
        righe_.aggiungi(w);
        return;
    }
    // Takes from each assessment what it can until the sum is used up. With 106.00 of which 6.00
    // interest, and open rows of 60.00 and 70.00, the first row collects 60.00 plus the 6.00 and
    // the second 40.00, leaving 30.00 of it open. The totals of the rows, 66.00 and 40.00, add up
    // to the 106.00 received.
    bool primo = true;
    for (const Aperto& x : aperti) {
        if (resto.isZero()) break;
        if (x.DaRiscuotere <= Amount()) continue;
        const Amount riscosso = std::min(resto, x.DaRiscuotere);
        const Amount interessi = primo ? i : Amount();
        QVariantMap m = w;
        daAccertamento(m, x);
        m[u"Tipo"_s] = x.Tipo;
        m[u"Titolo"_s] = x.Titolo;
        m[u"Categoria"_s] = x.Categoria;
        m[u"Capitolo"_s] = x.Capitolo;
        m[u"Voce"_s] = x.Voce;
        m[u"CodCdR"_s] = x.CodCdR;
        m[u"CodUPB"_s] = x.CodUPB;
        // The amount in the text is what was still to be spread when the row was made, not the
        // row's own share: 106.00 and then 40.00 in the example above.
        QString testo = u"Contabilizzazione Flusso F24 '"_s + flusso + u"' - "_s + ordine +
                        u" - Importo di "_s + Globale::TestoEuro(resto + interessi);
        if (!interessi.isZero()) testo += u" (di cui interessi "_s + Globale::TestoEuro(interessi) + u")"_s;
        m[u"DescrizioneR"_s] = testo.left(255);
        m[u"Riscosso"_s] = v(riscosso);
        m[u"Interessi"_s] = v(interessi);
        m[u"SaldoF24"_s] = v(riscosso + interessi);
        m[u"FlContabilizza"_s] = false;
        righe_.aggiungi(m);
        resto -= riscosso;
        primo = false;
    }
}

// Reads all the lines first, then checks them one by one and closes a group whenever flow, order
// or year changes on the next line. It gives true also when there is nothing to import, after a
// warning.
bool LetturaFlussiF24::scorri(const FiltriF24& f) {
    QString sql =
        u"SELECT d.IDDettaglio, d.CodFlusso, d.CodOrdine, d.Anno, d.CodiceFiscale, d.IDAnagrafica, "
        u"d.ImportoDebito, d.ImportoCredito, d.Note, "
        // Whether the member paid another time for the year: only then are the
        // other payments read one by one.
        u"(SELECT COUNT(*) FROM F24Dettaglio o WHERE o.IDAnagrafica = d.IDAnagrafica AND o.Anno = d.Anno "
        u"AND o.IDDettaglio <> d.IDDettaglio AND o.CodiceCausale = 'QRTN') AS Altre "
        u"FROM F24Flusso f INNER JOIN F24Dettaglio d ON d.CodFlusso = f.CodFlusso "
        u"WHERE d.CodiceCausale = 'QRTN' AND f.FlElaborato = 0"_s;
    QVariantList b;
    if (f.Dal.isValid()) {
        sql += u" AND f.DataFornitura >= ?"_s;
        b << f.Dal;
    }
    if (f.Al.isValid()) {
        // The last day is included whole: with 31 March as the end, the condition is before 1
        // April, so a time of day on the 31st does not exclude a flow.
        sql += u" AND f.DataFornitura < ?"_s;
        b << f.Al.addDays(1);
    }
    // The grouping below compares each line with the next one, so flow, order and year must lead
    // this sort; otherwise one group would be closed in several pieces.
    sql += u" ORDER BY d.CodFlusso, d.CodOrdine, d.Anno, d.CodiceFiscale, d.ImportoDebito"_s;
    std::vector<Riga> linee;
    {
        // The inner block ends this query before the loop below starts its own reads on the same
        // connection.
        db::Query q = reg_.query(sql, b);
        while (q.next()) {
            Riga r;
            r.ID = q.integer(u"IDDettaglio"_s);
            r.altre = q.integer(u"Altre"_s) > 0;
            r.CodFlusso = q.text(u"CodFlusso"_s);
            r.CodOrdine = q.text(u"CodOrdine"_s);
            r.Anno = q.toInt(u"Anno"_s);
            r.CodiceFiscale = q.text(u"CodiceFiscale"_s).trimmed();
            r.IDAnagrafica = identificativo(q.value(u"IDAnagrafica"_s));
            r.Debito = importoRegistro(q, u"ImportoDebito"_s);
            r.Credito = importoRegistro(q, u"ImportoCredito"_s);
            r.Note = q.text(u"Note"_s);
            linee.push_back(std::move(r));
        }
    }
    if (linee.empty()) {
        Seams::prompt().warning(u"Non esistono FlussiF24 da importare!"_s);
        return true;
    }
    for (std::size_t n = 0; n < linee.size(); ++n) {
        // Lets the interface process its events every 64 lines, so that a long reading does not
        // freeze it.
        if (n % 64 == 0) QCoreApplication::processEvents();
        const Riga& r = linee[n];
        // The lookup is repeated only when the order changes, and it comes before anything that
        // writes the current party into a row.
        if (n == 0 || r.CodOrdine != ordine_) {
            const std::optional<int> p = parte(r.CodOrdine);
            if (!p) return false;
            cliFor_ = *p;
            ordine_ = r.CodOrdine;
        }
        const std::optional<Amount> q = quota(r.Anno);
        // A missing fee, like a missing party, can only stop the reading on the first line of a
        // group, since the whole group shares order and year. No half-summed group is lost, and
        // the groups closed before are still written.
        if (!q) return false;
        const Amount t = tolleranza(*q);
        QString nota = controllaIscritto(r, *q, t);
        const Amount netto = r.Debito - r.Credito;
        // With a fee of 50.00, a net 50.00 is accepted as it is, 53.00 is accepted with 3.00 added
        // to the interest, and 49.00 or 56.00 is suspended. The interest is also part of the net
        // amount added to the group below.
        if (nota.isEmpty() && netto != *q) {
            if (netto > *q && netto <= *q + t)
                interessi_ += netto - *q;
            else
                nota = u"Importo riscosso diverso da "_s + Globale::TestoEuro(*q);
        }
        if (nota.isEmpty())
            importo_ += netto;
        else
            sospesa(r, nota);
        // Tested after the line was added, so its own amount is in the group that closes; the last
        // line has no successor and always closes its group.
        const bool ultima = n + 1 == linee.size();
        if (ultima || linee[n + 1].CodFlusso != r.CodFlusso || linee[n + 1].CodOrdine != r.CodOrdine ||
            linee[n + 1].Anno != r.Anno)
            fineGruppo(r);
    }
    return true;
}

// The member of a payment as the correction names it.
struct Iscritto {
    qint64 ID = 0;
    QString Nome;  // surname, name and, when the register has it, the body's name
    QString NumIscrizione;
};

// Takes the member from the current row of either query. The flag must match the columns selected,
// because the body's name is read only when the register has that column.
Iscritto iscritto(const db::Query& q, bool denominazione) {
    Iscritto i;
    i.Nome = q.text(u"Cognome"_s).trimmed() + u' ' + q.text(u"Nome"_s);
    if (denominazione) i.Nome += q.text(u"Denominazione"_s);
    i.Nome = i.Nome.trimmed();
    i.NumIscrizione = q.text(u"NumIscrizione"_s).trimmed();
    return i;
}

}  // namespace

QString FileRegistroF24() {
    // The name is appended as it is, so the configured folder must end with its separator.
    return Globale::Run().CartellaDatabase + u"Trelisco.db"_s;
}

// Opens the register from its local file when there is one, otherwise from the server if the run
// uses one, and throws when neither is available. It is read-only unless writing is asked for.
void ApriRegistroF24(std::unique_ptr<db::Connection>& c, bool scrittura) {
    // The old connection is closed first, so after a failure the caller holds none and not a stale
    // one.
    c.reset();
    const RunState& r = Globale::Run();
    const QString file = FileRegistroF24();
    db::ConnectionOptions o;
    if (QFileInfo::exists(file))
        o = db::ConnectionOptions::sqlite(file);
    else if (r.FlSQLServer)
        o = Globale::OpzioniServer(r.SQLServerName, r.SQLUser, r.SQLPassword, u"Trelisco"_s);
    else
        throw InfrastructureError(u"Database Trelisco non trovato: "_s + file);
    o.readOnly = !scrittura;
    o.timeoutSeconds = 300;
    c = db::Connection::open(o);
}

// Gives the first thing missing, as a table name or as table.column, or an empty text when the
// register has all that the chosen reading needs. The caller tells the two cases apart by the dot.
QString MancanteRegistroF24(db::Connection& registro, bool correzione) {
    const auto controlla = [&](const Richiesta& r) -> QString {
        const QString t = QString::fromLatin1(r.tabella);
        if (!registro.tableExists(t)) return t;
        QStringList presenti;
        // A condition that is never true gives the column names without reading rows; they are
        // compared in lower case, so the register's spelling does not matter.
        for (const QString& c : registro.query(u"SELECT * FROM "_s + t + u" WHERE 1 = 0"_s).columnNames())
            presenti << c.toLower();
        for (const char* c : r.colonne)
            if (!presenti.contains(QString::fromLatin1(c).toLower()))
                return t + u'.' + QString::fromLatin1(c);
        return {};
    };
    if (correzione) {
        for (const Richiesta& r : kCorrezione)
            if (QString m = controlla(r); !m.isEmpty()) return m;
    } else {
        for (const Richiesta& r : kFlussi)
            if (QString m = controlla(r); !m.isEmpty()) return m;
    }
    return {};
}

namespace {

// The register opened and checked; the missing table or column is shown.
std::unique_ptr<db::Connection> registroControllato(bool correzione) {
    // An empty result means the message was already shown and the caller just gives up; a failure
    // to open is thrown instead and shown by the caller's handler.
    std::unique_ptr<db::Connection> reg;
    ApriRegistroF24(reg);
    if (const QString m = MancanteRegistroF24(*reg, correzione); !m.isEmpty()) {
        errore(u"Il database Trelisco non ha "_s + (m.contains(u'.') ? u"la colonna "_s : u"la tabella "_s) +
               m + u"!"_s);
        return nullptr;
    }
    return reg;
}

}  // namespace

// The work table is made before the register is opened and checked. False means that an error was
// shown, but rows may be there all the same when the reading stopped partway.
bool CalcolaRiscossioniF24(db::Connection& ente, int anno, const FiltriF24& filtri, int* righe) {
    if (righe) *righe = 0;
    try {
        db::creaTabellaLavoro(ente, kTabellaF24);
        std::unique_ptr<db::Connection> reg = registroControllato(false);
        if (!reg) return false;
        return LetturaFlussiF24(ente, *reg, anno).esegui(filtri, righe);
    } catch (const std::exception& e) {
        errore(TestoErrore(e));
        return false;
    }
}

// Makes the rows that move a suspended payment onto the assessments of its party. Every check
// comes before the first row is built, so a refusal leaves no rows from this call; the manual
// choice of the member is the one step whose effect stays even if a later check fails.
bool CalcolaCorrezioneF24(db::Connection& ente, int anno, const QString& testoId, const QDate& dataReg) {
    Prompt& p = Seams::prompt();
    bool numerico = false;
    const QString idTesto = testoId.trimmed();
    const qint64 id = idTesto.toLongLong(&numerico);
    // Zero is refused along with text that is not a number, since it stands for no identifier
    // throughout this code.
    if (!numerico || id == 0) {
        p.error(u"Occorre indicare un ID da correggere!"_s);
        return false;
    }
    try {
        db::creaTabellaLavoro(ente, kTabellaF24);
        std::unique_ptr<db::Connection> reg = registroControllato(true);
        if (!reg) return false;
        // This column is optional, so it is not in the list of required ones and the queries name
        // it only when it is present.
        bool denominazione = false;
        for (const QString& c : reg->query(u"SELECT * FROM Anagrafica WHERE 1 = 0"_s).columnNames())
            if (c.compare(u"Denominazione"_s, Qt::CaseInsensitive) == 0) denominazione = true;

        // The payment and its member.
        const QString sql =
            u"SELECT d.IDDettaglio, d.Anno, d.DataBonifico, d.IDAnagrafica, d.CodiceFiscale, "
            u"d.CodOrdine, a.Cognome, a.Nome, a.NumIscrizione"_s +
            (denominazione ? u", a.Denominazione"_s : QString()) +
            u" FROM F24Dettaglio d LEFT JOIN Anagrafica a ON a.IDAnagrafica = d.IDAnagrafica "
            u"WHERE d.CodiceCausale = 'QRTN' AND d.IDDettaglio = ?"_s;
        // The left join keeps a payment whose member is missing, so that it can reach the manual
        // choice below.
        db::Query d = reg->query(sql, {id});
        if (!d.next()) {
            p.error(u"ID non trovato sul dettaglio F24!"_s);
            return false;
        }
        const int annoDettaglio = d.toInt(u"Anno"_s);
        const QDate bonifico = d.date(u"DataBonifico"_s);
        Iscritto membro = iscritto(d, denominazione);
        if (identificativo(d.value(u"IDAnagrafica"_s)) == 0) {
            if (p.message(u"Anagrafica non assegnata per questo ID sul dettaglio F24!"_s + kCR +
                              u"Vuoi procedere con la selezione manuale?"_s,
                          Buttons::YesNo, Icon::Question) != Answer::Yes)
                return false;
            const std::optional<QVariantMap> s = Seams::pickers().pick(
                Conti::Ricerche, {{u"HelpTipo"_s, u"AnagraficaCNO"_s},
                                  {u"Cnn"_s, QVariant::fromValue(reinterpret_cast<quintptr>(reg.get()))},
                                  {u"CodiceFiscale"_s, d.text(u"CodiceFiscale"_s).trimmed()},
                                  {u"CodOrdine"_s, d.text(u"CodOrdine"_s).trimmed()}});
            const qint64 scelto = s ? s->value(u"ID"_s).toLongLong() : 0;
            // Closing the picker without a choice ends the correction, while answering no to the
            // next question only skips the binding and goes on.
            if (scelto == 0) return false;
            if (p.message(u"Vuoi associare il versamento F24 all'anagrafica "_s +
                              s->value(u"Descrizione"_s).toString() + u" - "_s +
                              s->value(u"CodiceFiscale"_s).toString() + u"?"_s,
                          Buttons::YesNo, Icon::Question) == Answer::Yes) {
                // The binding stays in the register whatever becomes of the correction.
                const qint64 chiamata = Chiamate::Accoda(ente, Chiamate::kF24AssociaAnagrafica,
                                                         Chiamate::DatiAssociazioneF24(id, scelto), {});
                Chiamate::AvvisaFallite(EseguiCodaChiamate(ente, {chiamata}));
                // The first query was joined to no member, so the name and number for the
                // description are read again for the one chosen.
                db::Query m = reg->query(u"SELECT Cognome, Nome, NumIscrizione"_s +
                                             (denominazione ? u", Denominazione"_s : QString()) +
                                             u" FROM Anagrafica WHERE IDAnagrafica = ?"_s,
                                         {scelto});
                if (m.next()) membro = iscritto(m, denominazione);
            }
        }
        // Ends the query on the register; the year, the transfer date and the member were copied
        // out of it before.
        d = db::Query();

        // The suspended commitment: a payment of an earlier year through its residue.
        const QString riferimento = u"F24/"_s + idTesto;
        const QString impegni =
            u"SELECT r.Anno, r.NumReg, r.Progressivo, r.Travaso, r.Pagato, r.Impegnato, r.Tipo, r.Titolo, "
            u"r.Categoria, r.Capitolo, r.Voce, r.CodCdR, r.CodUPB, i.CliFor "
            u"FROM ImpegniRighe r LEFT JOIN Impegni i ON i.NumReg = r.NumReg AND i.Anno = r.Anno WHERE "_s;
        // Declared out here because its current row supplies the amounts, the chapter and the
        // commitment's number to the end of the method; it must not be moved forward.
        db::Query imp;
        bool trovato = false;
        // For a payment of 2023 corrected in 2024 and transferred outside 2024, the commitment is
        // first found in 2023 by its reference, say number 57, and then in 2024 as the residue of
        // 57 with a date in 2023. A missing transfer date counts as another year.
        if (annoDettaglio != anno && bonifico.year() != anno) {
            db::Query prima =
                ente.query(impegni + u"r.Anno = ? AND r.Travaso = ?"_s, {annoDettaglio, riferimento});
            if (prima.next()) {
                const int numReg = prima.toInt(u"NumReg"_s);
                // The residue is followed only when one commitment alone carries the reference;
                // otherwise the direct search in the current year decides.
                if (!prima.next()) {
                    imp = ente.query(
                        impegni + u"r.Anno = ? AND i.NumRegRes = ? AND r.DataImp >= ? AND r.DataImp < ?"_s,
                        {anno, numReg, QDate(annoDettaglio, 1, 1), QDate(annoDettaglio + 1, 1, 1)});
                    trovato = imp.next();
                }
            }
        }
        if (!trovato) {
            imp = ente.query(impegni + u"r.Anno = ? AND r.Travaso = ?"_s, {anno, riferimento});
            trovato = imp.next();
        }
        if (!trovato) {
            p.error(u"ID non trovato fra gli impegni sospesi!"_s);
            return false;
        }
        // A commitment with any amount paid is refused, so the same money is not used a second
        // time.
        if (!imp.amount(u"Pagato"_s).isZero()) {
            p.error(u"L'impegno n. "_s + QString::number(imp.toInt(u"NumReg"_s)) + u" risulta già pagato!"_s);
            return false;
        }
        const Amount s = imp.amount(u"Impegnato"_s);
        const int cliFor = imp.toInt(u"CliFor"_s);
        claCliFor cf;
        (void)cf.Cerca(cliFor, &ente);
        const QString cpo = u"CPO DI "_s + cf.RagSoc;
        const QString coda = kCR + u"Importo="_s + Globale::TestoEuro(s) + kCR + u"ID F24="_s + idTesto;

        const std::vector<Aperto> aperti = AccertamentiAperti(ente, anno, cliFor, annoDettaglio);
        if (aperti.empty()) {
            p.error(cpo + u" - Nessun accertamento trovato!"_s + coda);
            return false;
        }
        Amount z;
        for (const Aperto& x : aperti) z += x.DaRiscuotere;
        // The whole commitment must fit in the open rows; a shortage refuses the correction
        // instead of covering part of it.
        if (z < s) {
            p.error(cpo + u" - Accertamento non trovato o non sufficiente a coprire l'importo riscosso!"_s +
                    coda);
            return false;
        }
        Amount resto = s;
        RigheLavoro righe;
        for (const Aperto& x : aperti) {
            if (resto.isZero()) break;
            if (x.DaRiscuotere <= Amount()) continue;
            // The same spreading as in the flow reading, but without interest: 100.00 over open
            // rows of 60.00 and 70.00 gives 60.00 and 40.00.
            const Amount riscosso = std::min(resto, x.DaRiscuotere);
            QVariantMap w;
            daAccertamento(w, x);
            w[u"CodFlusso"_s] = imp.text(u"Travaso"_s).left(24);
            if (dataReg.isValid()) w[u"DataVers"_s] = dataReg;
            w[u"DescrizioneR"_s] = (cpo + u" - Correzione Flusso F24 per: '"_s + membro.Nome + u"' - n. "_s +
                                    membro.NumIscrizione + u" per l'anno "_s +
                                    QString::number(annoDettaglio) + u" - ID "_s + idTesto)
                                       .left(255);
            // The chapter is that of the suspended commitment, while the registration columns set
            // above point to the assessment being collected.
            for (const char* k : {"Tipo", "Titolo", "Categoria", "Capitolo", "Voce", "CodCdR", "CodUPB"})
                w[QString::fromLatin1(k)] = imp.value(QString::fromLatin1(k));
            w[u"Interessi"_s] = v(Amount());
            w[u"Riscosso"_s] = v(riscosso);
            w[u"SaldoF24"_s] = v(riscosso);
            w[u"FlContabilizza"_s] = false;
            // These two tie the row to the commitment it comes from; the flow reading leaves them
            // empty, so they also tell a correction from an ordinary collection.
            w[u"NumRegI"_s] = imp.toInt(u"NumReg"_s);
            w[u"ProgressivoI"_s] = imp.toInt(u"Progressivo"_s);
            righe.aggiungi(w);
            resto -= riscosso;
        }
        // Written once the spreading is complete, so an error while the rows are being built
        // leaves none of them in the table.
        righe.scrivi(ente);
        return true;
    } catch (const std::exception& e) {
        p.error(TestoErrore(e));
        return false;
    }
}

}  // namespace Riscossioni
