/*
 * Keeps the fees to post as rows of an in-memory grid source and tracks their running total beside
 * them. CalcolaQuote empties the set, reads the registry, stores the rows in one go and then
 * explains an empty or all-zero result; other sources call InizializzaQuote and then AggiungiRiga
 * for each fee. Rows are positional lists that RigaQuotaDa and ValoriRigaQuota convert to and from
 * RigaQuota, with the key ID last. The grid band shares the same source object, so edits made
 * there reach Righe but not the stored total, which RicalcolaTotale has to rebuild. The total's
 * texts stay blank until MostraTotale finds rows.
 */
#include "fees/InsiemeQuote.h"

#include "common/db/Db.h"
#include "common/grid/GridSource.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "fees/TestiQuote.h"
#include "fees/ValoriCella.h"

using namespace Qt::StringLiterals;

namespace {

// The valore overloads turn an absent optional into an invalid QVariant, the Null cell. A present
// 0 or false stays a value, so "no members known" and "zero members" remain distinct in the work
// set.
QVariant valore(const std::optional<int>& v) {
    return v ? QVariant(*v) : QVariant();
}
QVariant valore(const std::optional<QString>& v) {
    return v ? QVariant(*v) : QVariant();
}
QVariant valore(const std::optional<bool>& v) {
    return v ? QVariant(*v) : QVariant();
}
QVariant valore(const std::optional<Amount>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}
// A date that is present but invalid also becomes a Null cell, matching dataOpzionale on the way
// back.
QVariant valore(const std::optional<QDate>& v) {
    return v && v->isValid() ? QVariant(*v) : QVariant();
}

std::optional<int> interoOpzionale(const QVariant& v) {
    if (ValoriCella::nullo(v)) return std::nullopt;
    return int(db::Query::integerFrom(v));
}
std::optional<QString> testoOpzionale(const QVariant& v) {
    if (ValoriCella::nullo(v)) return std::nullopt;
    return v.toString();
}
// Accepts a real boolean or a number, where anything other than 0 is true: both 1 and -1 give
// true.
std::optional<bool> flagOpzionale(const QVariant& v) {
    if (ValoriCella::nullo(v)) return std::nullopt;
    return v.typeId() == QMetaType::Bool ? v.toBool() : db::Query::integerFrom(v) != 0;
}
std::optional<Amount> importoOpzionale(const QVariant& v) {
    if (ValoriCella::nullo(v)) return std::nullopt;
    return db::Query::amountFrom(v);
}
// The time part of a date-time is dropped, and a value that does not convert to a valid date reads
// as Null instead of failing.
std::optional<QDate> dataOpzionale(const QVariant& v) {
    if (ValoriCella::nullo(v)) return std::nullopt;
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    if (!d.isValid()) return std::nullopt;
    return d;
}

}  // namespace

// This order is a contract: RigaQuotaDa and ValoriRigaQuota use the same positions 0 to 13 by
// hand, and the key ID follows at 14. Moving or adding a column means changing all of them
// together.
const QStringList& InsiemeQuote::Colonne() {
    static const QStringList c{u"CliFor"_s,      u"DesCliFor"_s,   u"Causale"_s,     u"FlOrdine"_s,
                               u"Iscritti"_s,    u"Importo"_s,     u"ImportoCN"_s,   u"ImportoAgg"_s,
                               u"DataSca"_s,     u"DataAbb"_s,     u"Progressivo"_s, u"Travaso"_s,
                               u"Riferimento"_s, u"Accertamento"_s};
    return c;
}

// Reads positions 0 to 13 only, so the key ID at the end of a stored row is ignored.
RigaQuota RigaQuotaDa(const QVariantList& v) {
    RigaQuota r;
    r.CliFor = interoOpzionale(v.value(0));
    r.DesCliFor = testoOpzionale(v.value(1));
    r.Causale = testoOpzionale(v.value(2));
    r.FlOrdine = flagOpzionale(v.value(3));
    r.Iscritti = interoOpzionale(v.value(4));
    r.Importo = importoOpzionale(v.value(5));
    r.ImportoCN = importoOpzionale(v.value(6));
    r.ImportoAgg = importoOpzionale(v.value(7));
    r.DataSca = dataOpzionale(v.value(8));
    r.DataAbb = dataOpzionale(v.value(9));
    r.Progressivo = interoOpzionale(v.value(10));
    r.Travaso = testoOpzionale(v.value(11));
    r.Riferimento = testoOpzionale(v.value(12));
    r.Accertamento = interoOpzionale(v.value(13));
    return r;
}

QVariantList ValoriRigaQuota(const RigaQuota& r) {
    return {valore(r.CliFor),      valore(r.DesCliFor),   valore(r.Causale),     valore(r.FlOrdine),
            valore(r.Iscritti),    valore(r.Importo),     valore(r.ImportoCN),   valore(r.ImportoAgg),
            valore(r.DataSca),     valore(r.DataAbb),     valore(r.Progressivo), valore(r.Travaso),
            valore(r.Riferimento), valore(r.Accertamento)};
}

// Creates the source at once, because the other methods dereference sorgente_ without testing it.
InsiemeQuote::InsiemeQuote() {
    InizializzaQuote();
}

InsiemeQuote::~InsiemeQuote() = default;

void InsiemeQuote::AzzeraTotale() {
    totale_ = Amount();
    mostrato_ = false;
}

void InsiemeQuote::InizializzaQuote() {
    AzzeraTotale();
    // A new source object is made instead of clearing the old one. A band obtained earlier holds
    // its own shared pointer, so it goes on showing the old rows until the grid is bound to a new
    // band.
    sorgente_ =
        std::make_shared<MemoryGridSource>(Colonne() + QStringList{TestiQuote::kID}, GridSource::Rows{});
}

// Pairs value i with column name i, so both lists must have the same length and order. Null
// amounts count as 0 in the total, and ImportoAgg is left out of it. The display flag is not
// touched: the caller runs MostraTotale once the rows are in.
void InsiemeQuote::AggiungiRiga(const RigaQuota& r) {
    QVariantMap valori;
    const QVariantList v = ValoriRigaQuota(r);
    for (qsizetype i = 0; i < v.size(); ++i) valori.insert(Colonne().at(i), v.at(i));
    (void)sorgente_->insert(valori, TestiQuote::kID);
    totale_ += r.Importo.value_or(Amount()) + r.ImportoCN.value_or(Amount());
}

namespace {

const QString kDoveIscritti =
    u"(si indica nell'Anagrafica Clienti e Fornitori, scheda \"Dati Professionali\": \"Iscritto "
    u"all'Albo\", \"Iscritto all'Elenco Speciale\", \"Iscritto Registro Praticanti\" o "
    u"\"Collegio/Ordine\" con \"Nr. Iscritti\")"_s;

// Up to ten subjects of a query (code, name) as "code - name" lines, with the
// number of the others.
QString elenco(db::Connection& c, const QString& sql, const QVariantList& binds) {
    QStringList righe;
    int altri = 0;
    db::Query q = c.query(sql, binds);
    // Reads the result to its end even after ten lines, in order to count the rest: 13 subjects
    // give ten lines and "... e altre 3".
    while (q.next()) {
        if (righe.size() < 10)
            righe << QString::number(q.integer(0)) + u" - "_s + q.text(1);
        else
            ++altri;
    }
    if (altri > 0) righe << u"... e altre "_s + QString::number(altri);
    return righe.join(u"\r\n"_s);
}

// Why a run gave no fee row: no subject of the chosen category, or subjects
// none of which is a member or an order.
QString motivoNessunaRiga(db::Connection& c, const QString& categoria) {
    const QString nellaCategoria = categoria.isEmpty() ? QString() : u" della categoria "_s + categoria;
    const QString filtro = categoria.isEmpty() ? QString() : u" WHERE Categoria = ?"_s;
    const QVariantList binds = categoria.isEmpty() ? QVariantList() : QVariantList{categoria};
    QString m = u"Attenzione, nessuna quota calcolata: "_s;
    // Separates a registry (or category) with no subjects at all from one whose subjects carry
    // none of the four flags. In the second case the list needs no test on the flags, since the
    // computation has just found no flagged subject under the same filter.
    if (c.scalarInt(u"SELECT COUNT(*) FROM CliFor"_s + filtro, binds) == 0) {
        if (categoria.isEmpty()) return m + u"nessuna anagrafica presente!"_s;
        return m + u"nessuna anagrafica"_s + nellaCategoria +
               u"!\r\n(la categoria di un'anagrafica si sceglie nell'Anagrafica Clienti e Fornitori, scheda "
               u"\"Dettagli\", campo \"Categoria\")"_s;
    }
    return m + u"nessuna anagrafica"_s + nellaCategoria +
           u" è iscritta all'Albo, all'Elenco Speciale o al Registro Praticanti, né è un Collegio/Ordine!\r\n"_s +
           kDoveIscritti + u"\r\nAnagrafiche"_s + nellaCategoria + u" non iscritte:\r\n"_s +
           elenco(c, u"SELECT Codice, RagSoc FROM CliFor"_s + filtro + u" ORDER BY Codice"_s, binds);
}

// Why every fee computed is nought: no fee per member typed, or orders and
// colleges without their number of members.
QString motivoTuttoZero(db::Connection& c, const QString& categoria, const Amount& quota) {
    const QString m = u"Attenzione, le quote calcolate sono tutte pari a zero: "_s;
    // The missing fee is tested first because it alone explains the zeros. With a fee typed, a
    // member row would have added it to the total, so what remains are orders whose Iscritti is
    // Null or 0.
    if (quota == Amount()) return m + u"manca l'Importo Quota (la quota per iscritto)!"_s;
    QVariantList binds;
    QString sql =
        u"SELECT Codice, RagSoc FROM CliFor WHERE FlOrdine <> 0 AND (Iscritti IS NULL OR Iscritti = 0)"_s;
    if (!categoria.isEmpty()) {
        sql += u" AND Categoria = ?"_s;
        binds << categoria;
    }
    return m + u"i Collegi/Ordini non hanno il \"Nr. Iscritti\"!\r\n"_s + kDoveIscritti + u"\r\n"_s +
           elenco(c, sql + u" ORDER BY Codice"_s, binds);
}

}  // namespace

bool InsiemeQuote::CalcolaQuote(const ParametriCalcoloQuote& p, db::Connection* cn) {
    db::Connection& c = cn ? *cn : Globale::ConnessioneEnte();
    InizializzaQuote();
    const Amount quota = Globale::ImportoDaTesto(p.Quota);
    // With the box unticked the typed share is ignored and ImportoCN is stored as 0, not as Null.
    const Amount quotaCN = p.QuotaCN ? Globale::ImportoDaTesto(p.ImportoQuotaCN) : Amount();
    // The parentheses around the four flags matter: the category condition appended below must
    // restrict all of them, not just the last. A flag that is Null does not select the subject.
    QString sql =
        u"SELECT Codice, RagSoc, FlOrdine, Iscritti FROM CliFor WHERE (FlOrdine <> 0 OR FlIscrittoAlbo <> 0 "
        u"OR FlIscrittoElenco <> 0 OR FlIscrittoPraticanti <> 0)"_s;
    QVariantList binds;
    if (!p.Categoria.isEmpty()) {
        sql += u" AND Categoria = ?"_s;
        binds << p.Categoria;
    }
    sql += u" ORDER BY Codice"_s;
    // The rows are gathered and handed to the work set at once, each with its key.
    GridSource::Rows righe;
    try {
        db::Query q = c.query(sql, binds);
        while (q.next()) {
            RigaQuota r;
            r.CliFor = int(q.integer(0));
            r.DesCliFor = q.text(1);
            r.FlOrdine = q.integer(2) != 0;
            const QVariant iscritti = q.value(3);
            if (!ValoriCella::nullo(iscritti)) r.Iscritti = int(db::Query::integerFrom(iscritti));
            // FlOrdine decides alone, even when member flags are set too. With a fee of 10 and a
            // share of 2, an order with 25 members gets 250 and 50, while a single member gets 10
            // and 2 whatever its Iscritti says.
            if (*r.FlOrdine) {
                // Billed per enrolled member; none known: nothing.
                const qint64 n = r.Iscritti.value_or(0);
                r.Importo = quota * n;
                r.ImportoCN = quotaCN * n;
            } else {
                r.Importo = quota;
                r.ImportoCN = quotaCN;
            }
            QVariantList v = ValoriRigaQuota(r);
            // The key goes after the fourteen columns and counts from 1, because the size is read
            // before the row is appended.
            v << qint64(righe.size() + 1);
            righe << std::move(v);
            // Added row by row, so after a failure the total still agrees with the rows that are
            // kept.
            totale_ += *r.Importo + *r.ImportoCN;
            Seams::progress().keepAlive();
        }
    } catch (const std::exception& e) {
        // The rows computed so far stay; the command ends with its message.
        sorgente_->setRows(std::move(righe));
        const auto* inf = dynamic_cast<const InfrastructureError*>(&e);
        Seams::prompt().error(u"Si è verificato un errore: "_s +
                              (inf ? inf->text() : QString::fromLocal8Bit(e.what())));
        return false;
    }
    // Noted before the rows are moved into the source, after which righe can no longer be relied
    // on.
    const bool nessuna = righe.isEmpty();
    sorgente_->setRows(std::move(righe));
    MostraTotale();
    // A run that computed nothing says why, naming what is missing.
    try {
        // These explanations run further queries. If one fails, the error is shown but the result
        // is still true, because the rows are already stored.
        if (nessuna) {
            Seams::prompt().warning(motivoNessunaRiga(c, p.Categoria));
        } else if (totale_ == Amount()) {
            Seams::prompt().warning(motivoTuttoZero(c, p.Categoria, quota));
        }
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + e.text());
    }
    return true;
}

// Builds independent copies: changing a returned RigaQuota does not change the work set.
std::vector<RigaQuota> InsiemeQuote::Righe() const {
    std::vector<RigaQuota> out;
    out.reserve(sorgente_->rows().size());
    for (const QVariantList& v : sorgente_->rows()) out.push_back(RigaQuotaDa(v));
    return out;
}

int InsiemeQuote::Conta() const {
    return int(sorgente_->rows().size());
}

QString InsiemeQuote::TestoTotale() const {
    return mostrato_ ? Globale::TestoEuro(totale_) : QString();
}

QString InsiemeQuote::EtichettaTotale() const {
    return mostrato_ ? u"Totale Quote "_s + QString::number(Conta()) : u"Totale Quote"_s;
}

// Only decides whether the texts are shown; the amount and the row count are read afresh at each
// call. An empty set gives a blank box and a label without a number.
void InsiemeQuote::MostraTotale() {
    mostrato_ = Conta() > 0;
}

// Reads the rows from the source and leaves the display flag alone, so a caller whose row count
// may have reached zero also needs MostraTotale.
void InsiemeQuote::RicalcolaTotale() {
    totale_ = Amount();
    for (const RigaQuota& r : Righe())
        totale_ += r.Importo.value_or(Amount()) + r.ImportoCN.value_or(Amount());
}

// Swaps in an empty source and nothing more; unlike InizializzaQuote, it leaves the total and the
// display flag as they were.
void InsiemeQuote::Rilascia() {
    sorgente_ =
        std::make_shared<MemoryGridSource>(Colonne() + QStringList{TestiQuote::kID}, GridSource::Rows{});
}

void InsiemeQuote::TogliPrime(int n) {
    // mid gives a copy, so the source keeps its rows until setRows. If n reaches or exceeds the
    // row count, the set ends up empty.
    GridSource::Rows righe = sorgente_->rows().mid(n);
    const int chiave = int(Colonne().size());
    // Keys are renumbered from 1 to follow the positions again: taking 2 rows out of 5 leaves keys
    // 3, 4, 5, which become 1, 2, 3. The key sits just after the last named column.
    for (qsizetype i = 0; i < righe.size(); ++i) righe[i][chiave] = qint64(i + 1);
    sorgente_->setRows(std::move(righe));
    // Must follow setRows, since both this and MostraTotale read the source.
    RicalcolaTotale();
    MostraTotale();
}

GridBand InsiemeQuote::Banda() const {
    GridBand b = GridBand::inMemory(u"Quote"_s, Colonne() + QStringList{TestiQuote::kID});
    // Shared, not copied: edits and deletions in the grid act on the rows that Righe returns.
    b.source = sorgente_;
    b.keyColumns = {TestiQuote::kID};
    b.identityColumn = TestiQuote::kID;
    b.allowAdd = false;
    b.allowDelete = true;
    b.allowUpdate = true;
    // Display positions differ from storage order: Travaso is shown at 9 but stored at 11. The
    // amounts and Iscritti are the columns left editable; for Iscritti, IscrittiModificabili tells
    // which rows qualify.
    b.columns = {
        GridColumn(u"CliFor"_s, u"CliFor"_s, 10).intero().readOnly().position(0),
        GridColumn(u"DesCliFor"_s, u"Ordine/Collegio"_s, 40).readOnly().position(1),
        GridColumn(u"Causale"_s, u"Causale"_s, 40).readOnly().hide().position(2),
        GridColumn(u"Iscritti"_s, u"Iscritti"_s, 10).intero().hide().position(3),
        GridColumn(u"Importo"_s, u"Importo Quota"_s, 15)
            .importo()
            .valuta()
            .appearance(TestiQuote::kDare)
            .position(4),
        GridColumn(u"ImportoCN"_s, u"Importo C.N."_s, 15)
            .importo()
            .valuta()
            .appearance(TestiQuote::kDare)
            .hide()
            .position(5),
        GridColumn(u"ImportoAgg"_s, u"Importo Agg."_s, 15)
            .importo()
            .valuta()
            .appearance(TestiQuote::kDare)
            .hide()
            .position(6),
        GridColumn(u"DataSca"_s, u"Scadenza"_s, 12).data().readOnly().hide().position(7),
        GridColumn(u"DataAbb"_s, u"Data Abbuono"_s, 12).data().readOnly().hide().position(8),
        GridColumn(u"Travaso"_s, u"Travaso"_s, 12).readOnly().hide().position(9),
        GridColumn(u"Accertamento"_s, u"Accertam."_s, 12).intero().readOnly().hide().position(10),
        GridColumn(u"FlOrdine"_s).flag().hide(),
        GridColumn(u"Progressivo"_s).intero().hide(),
        GridColumn(u"Riferimento"_s).hide(),
        GridColumn(TestiQuote::kID).hide(),
    };
    return b;
}
