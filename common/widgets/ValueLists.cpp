/*
 * Fills the value lists that turn stored codes into readable text, from fixed items, from queries
 * on the open entity or from services found through Servizi::di. Customers and suppliers take a
 * longer path: AggiornaCacheCliFor decides whether a shared copy is kept, and
 * CaricaValueListCliFor copies from it or reads the source directly. That copy and its signature
 * live in one static Cache and have to change together. Failures are handled differently from
 * routine to routine: some log them, some show a message and some let them reach the caller.
 */
#include "common/widgets/ValueLists.h"

#include "common/db/Parametri.h"
#include "common/run/Errors.h"
#include "common/run/FontiValueList.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <memory>

namespace {

// Throws when no entity is open, so a routine that calls it outside a try block passes that error
// on to its caller.
db::Connection& ente() {
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) throw InfrastructureError(QStringLiteral("Nessun ente aperto"));
    return *c;
}

void erroreStandard(const std::exception& e) {
    Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
}

// firma is the signature of the customer data that lista was filled from; it is empty while no
// completed fill stands behind the list.
struct Cache {
    std::unique_ptr<GridValueList> lista;
    QByteArray firma;
};
Cache& cache() {
    static Cache c;
    return c;
}

// The plain name in place of the extended one: the in-house edition, or the
// parameter FendriTlc.
bool nomeSemplice() {
    // The edition is tested first, so the parameter is not read for the in-house one. Without an
    // entity connection the parameter cannot be read and the extended name is used.
    if (Globale::Run().FlInterna) return true;
    if (!Parametri::connessioneEnte()) return false;
    return Parametri::Interruttore(Parametri::LeggiParametro(QStringLiteral("FendriTlc")).Valore);
}

// A blank item, then one item per customer or supplier.
void riempiCliFor(GridValueList& lista, db::Connection& conn) {
    // A registered service takes precedence; the table is read directly only when there is none.
    // All rows are fetched before the first add, so a failed read leaves the list as it was.
    ServiziCliFor* fonte = Servizi::di<ServiziCliFor>();
    const QVector<VoceCliFor> righe = fonte ? fonte->CliFor(conn) : Globale::CliForDaTabella(conn);
    const bool semplice = nomeSemplice();
    // This extra item is why a complete list holds one item more than the table has rows;
    // AggiornaCacheCliFor counts on it.
    lista.add(QVariant(), QStringLiteral(" "));
    for (const VoceCliFor& r : righe) lista.add(r.Codice, semplice ? r.RagSoc : r.RagSocExt);
}

// Has to choose between service and table in the same way as riempiCliFor, or the signature would
// describe other data than the list holds.
QByteArray firmaCliFor(db::Connection& conn) {
    ServiziCliFor* fonte = Servizi::di<ServiziCliFor>();
    return fonte ? fonte->FirmaCliFor(conn) : Globale::FirmaCliForDaTabella(conn);
}

}  // namespace

namespace Globale {

// Without the service the list stays as it is, and a failure is logged without a message to the
// user. Codes become 32-bit integers, so the bound column has to hold integers for its values to
// match.
void CaricaValueList(GridValueList& lista, const QString& tabella, bool tutte) {
    try {
        ServiziTabelle* fonte = Servizi::di<ServiziTabelle>();
        if (!fonte) return;
        for (const VoceCodice& v : fonte->TabelleCodici(tabella, tutte))
            lista.add(QVariant(qint32(v.Codice.toInt())), v.Descrizione);
    } catch (const std::exception& e) {
        Errori::Registra(e, QStringLiteral("Elenco ") + tabella);
    }
}

int AttivitaDefault(GridValueList& lista) {
    try {
        ServiziTabelle* fonte = Servizi::di<ServiziTabelle>();
        if (!fonte) return 0;
        // The rows are read even when the list is already filled, because the default mark is in
        // these rows and is not passed on to the list items.
        const QVector<VoceCodice> righe = fonte->TabelleCodici(QStringLiteral("TabSep"), false);
        if (lista.count() == 0)
            for (const VoceCodice& v : righe) lista.add(QVariant(qint32(v.Codice.toInt())), v.Descrizione);
        // The first row marked as default wins if several are.
        for (const VoceCodice& v : righe)
            if (v.flDefault) return v.Codice.toInt();
    } catch (const std::exception& e) {
        Errori::Registra(e, QStringLiteral("Elenco TabSep"));
    }
    return 0;
}

void CaricaValueListDecorrenza(GridValueList& lista) {
    lista.add(0, QStringLiteral("Data Fattura"));
    lista.add(1, QStringLiteral("Fine Mese"));
}

void AggiungiValueListCliFor(GridModel& griglia) {
    const QString chiave = QStringLiteral("CliFor");
    // The presence of the key is the test, not the number of items, so a second call neither
    // refills the list nor doubles its items.
    if (griglia.hasValueList(chiave)) return;
    try {
        CaricaValueListCliFor(griglia.valueList(chiave));
    } catch (const std::exception& e) {
        Errori::Registra(e, QStringLiteral("Elenco dei clienti e fornitori"));
    }
}

// Has no try block: an error raised by the service reaches the caller, whereas a missing service
// just leaves the list unfilled.
void CaricaValueListPagamenti(GridValueList& lista) {
    ServiziEnte* fonte = Servizi::di<ServiziEnte>();
    if (!fonte) return;
    for (const VoceCodice& v : fonte->Pagamenti()) lista.add(v.Codice.toString(), v.Descrizione);
}

void CaricaValueListTipoConto(GridValueList& lista) {
    lista.add(QStringLiteral("E"), QStringLiteral("ENTRATE"));
    lista.add(QStringLiteral("U"), QStringLiteral("USCITE"));
}

void CaricaValueListNaturaConto(GridValueList& lista) {
    lista.add(QStringLiteral("A"), QStringLiteral("Correnti"));
    lista.add(QStringLiteral("B"), QStringLiteral("C/capitale"));
    lista.add(QStringLiteral("C"), QStringLiteral("Speciali"));
    lista.add(QStringLiteral("D"), QStringLiteral("Partite di giro"));
}

void CaricaValueListArticoli(GridValueList& lista) {
    try {
        auto q = ente().query(
            QStringLiteral("SELECT Descrizione FROM TabArticoliRegolamentoDelibere ORDER BY Descrizione"));
        while (q.next()) lista.add(q.text(0), q.text(0));
    } catch (const std::exception& e) {
        Errori::Registra(e, QStringLiteral("Elenco degli articoli"));
    }
}

void CaricaValueListEsercizi(GridValueList& lista) {
    try {
        // Added before the query, so the choice of no year is there even when the read fails.
        lista.add(QVariant(), QStringLiteral("Nessuno"));
        auto q = ente().query(QStringLiteral("SELECT Anno FROM Esercizi"));
        while (q.next()) lista.add(QString::number(q.integer(0)), QString::number(q.integer(0)));
    } catch (const std::exception& e) {
        erroreStandard(e);
    }
}

void CaricaValueListPrestazioni(GridValueList& lista) {
    try {
        auto q = ente().query(QStringLiteral("SELECT Codice, Descrizione FROM TabPrestazioni"));
        while (q.next()) lista.add(q.text(0), q.text(1));
    } catch (const std::exception& e) {
        erroreStandard(e);
    }
}

// The values are one-byte numbers, unlike the text codes of the service and category lists.
void CaricaValueListRegistriIva(GridValueList& lista, const QString& FlagCF) {
    try {
        QString sql = QStringLiteral("SELECT Codice, Descrizione FROM TabIvaReg");
        QVariantList valori;
        // The condition and its bound value are added together, so the number of placeholders
        // matches the number of values in both cases.
        if (!FlagCF.isEmpty()) {
            sql += QStringLiteral(" WHERE FlagCF = ?");
            valori << FlagCF;
        }
        auto q = ente().query(sql, valori);
        while (q.next()) lista.add(QVariant(quint8(q.integer(0))), q.text(1));
    } catch (const std::exception& e) {
        erroreStandard(e);
    }
}

void CaricaValueListCategorieCF(GridValueList& lista) {
    try {
        // Goes in ahead of the query, so a column can still be set back to null when the
        // categories cannot be read.
        lista.add(QVariant(), QString());
        auto q = ente().query(QStringLiteral("SELECT Codice, Descrizione FROM TabCategorieCF"));
        while (q.next()) lista.add(q.text(0), q.text(1));
    } catch (const std::exception& e) {
        erroreStandard(e);
    }
}

void CaricaValueListProdotti(GridValueList& lista) {
    if (ServiziInterna* i = Servizi::di<ServiziInterna>())
        for (const VoceCodice& v : i->Prodotti()) lista.add(v.Codice, v.Descrizione);
}

void CaricaValueListTipiPrivacy(GridValueList& lista) {
    // The value here is a one-blank string, not null as in the category list; code that tests for
    // no choice has to compare with the blank.
    lista.add(QStringLiteral(" "), QString());
    if (ServiziInterna* i = Servizi::di<ServiziInterna>())
        for (const VoceCodice& v : i->TipiPrivacy()) lista.add(v.Codice, v.Descrizione);
}

void CaricaValueListIvaCod(GridValueList& lista, bool escludi) {
    try {
        auto q =
            ente().query(QStringLiteral("SELECT Codice, Descrizione, Tipo FROM TabIvaCod ORDER BY Codice"));
        while (q.next()) {
            // Filtered here and not in the query, so one statement serves both settings of
            // escludi.
            if (escludi && q.text(2) == QStringLiteral("P")) continue;
            lista.add(q.text(0), q.text(0) + QStringLiteral(" - ") + q.text(1));
        }
    } catch (const std::exception& e) {
        // A failed read ends the filling; the fixed item is still offered.
        Errori::Registra(e, QStringLiteral("Elenco dei codici IVA"));
    }
    lista.add(QStringLiteral("  "), QStringLiteral("Importo IVA Indetraibile"));
}

// The list is filled once per grid: items already present end the call, even if the fiscal year
// has changed since.
void CaricaValueListCdC(GridValueList& lista) {
    if (lista.count() > 0) return;
    const int anno = Run().AnnoCorrente;
    // A null bound leaves that side open. With 2024 as the current year, a centre running from
    // 2020 with no end is listed, while one ending in 2023 is not. The year is bound twice, once
    // for each limit.
    auto q = ente().query(
        QStringLiteral(
            "SELECT CdC1, CdC2, CdC3, Descrizione FROM TabCdC WHERE CdC3 <> 0 AND (AnnoIni IS NULL OR "
            "AnnoIni <= ?) AND (AnnoFin IS NULL OR AnnoFin >= ?) ORDER BY CdC1,CdC2,CdC3"),
        {anno, anno});
    while (q.next()) {
        const QString codice =
            QStringLiteral("%1.%2.%3").arg(q.integer(0)).arg(q.integer(1)).arg(q.integer(2));
        lista.add(codice, codice + QStringLiteral(" - ") + q.text(3));
    }
}

// The copy is brought up to date first, so the test below sees the present state of the table.
void CaricaValueListCliFor(GridValueList& lista) {
    AggiornaCacheCliFor();
    // The count matters as well as the pointer: a copy that was emptied, or whose refill failed,
    // exists but has no items, and then the rows are read directly into the grid's list.
    if (const GridValueList* c = CacheCliFor(); c && c->count() > 0) {
        for (const auto& it : c->items()) lista.add(it.value, it.text);
        return;
    }
    try {
        riempiCliFor(lista, ente());
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Errore: ") + QString::fromUtf8(e.what()));
    }
}

// Checks in order of cost: the row count decides whether a copy is wanted at all, and the
// signature is computed only for larger tables. Errors are shown here and do not reach the caller.
void AggiornaCacheCliFor() {
    Cache& c = cache();
    if (!Run().cnAzienda) return;  // no entity open: nothing to keep
    try {
        db::Connection& conn = ente();
        const qint64 righe = conn.scalarInt(QStringLiteral("SELECT COUNT(*) AS Conta FROM CliFor"));
        // At exactly 1000 rows no copy is kept; from 1001 on there is one.
        if (righe <= 1000) {
            // Each grid reads its own list; a copy left from a larger table would
            // offer customers that no longer exist.
            c.lista.reset();
            c.firma.clear();
            return;
        }
        if (!c.lista) c.lista = std::make_unique<GridValueList>();
        const QByteArray firma = firmaCliFor(conn);
        // The blank item accounts for the added one: 1200 rows need 1201 items. A differing count
        // shows added or deleted rows or an emptied copy, while the signature catches changes that
        // leave the count equal, such as a renamed customer.
        if (c.lista->count() != righe + 1 || firma != c.firma) {
            c.lista->clear();
            // The old signature goes before the refill and the new one is stored only after it
            // succeeds. If the read throws, the copy is left empty and the next call tries again.
            c.firma.clear();
            riempiCliFor(*c.lista, conn);
            c.firma = firma;
        }
    } catch (const std::exception& e) {
        erroreStandard(e);
    }
}

// The pointer is borrowed: AggiornaCacheCliFor destroys the list when the table shrinks to 1000
// rows or fewer, so fetch it again after each refresh instead of storing it.
const GridValueList* CacheCliFor() {
    return cache().lista.get();
}

// The list object itself is kept, so pointers from CacheCliFor stay valid though empty. Its count
// of zero makes the next refresh above the row limit read everything again.
void SvuotaCacheCliFor() {
    Cache& c = cache();
    if (c.lista) c.lista->clear();
    c.firma.clear();
}

void ImpostaValoreUnico(const QString& colonna, GridRow& riga) {
    try {
        if (colonna.compare(QStringLiteral("CodCdR"), Qt::CaseInsensitive) != 0) {
            Seams::prompt().warning(QStringLiteral("Attenzione, tipo non trovato!"));
            return;
        }
        GridModel* m = riga.model();
        if (!m) return;
        const GridColumn* col = m->column(riga.band(), colonna);
        // The list is looked up only after hasValueList confirms it; a column without a list
        // leaves the cell untouched.
        if (!col || col->valueListKey.isEmpty() || !m->hasValueList(col->valueListKey)) return;
        const GridValueList& lista = m->valueList(col->valueListKey);
        // With two or more items the choice is the user's, and with none there is nothing to set.
        if (lista.count() == 1) riga.setValue(colonna, lista.items().first().value);
    } catch (const std::exception& e) {
        Errori::Registra(e, QStringLiteral("Valore unico di ") + colonna);
    }
}

// Callers cannot tell a unit without a centre from a failed read by the result; the failure shows
// only in the error log.
quint8 CdRDaUPB(qint32 codice) {
    try {
        auto q = ente().query(QStringLiteral("SELECT CodCdR FROM TabUPB WHERE Codice = ?"), {codice});
        if (!q.next() || q.value(0).isNull()) return 0;
        return quint8(q.integer(0));
    } catch (const std::exception& e) {
        Errori::Registra(e, QStringLiteral("Centro di responsabilità dell'UPB"));
        return 0;
    }
}

}  // namespace Globale
