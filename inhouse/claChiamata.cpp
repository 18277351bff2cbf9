/*
 * Searches the call ledger, totals and prints the result, and loads, checks and saves one entry.
 * Condizioni turns a Filtro into a WHERE clause with bound values; Elenco and TotaleDurata both
 * build on it, so list and total cover the same rows. Stampa translates the Filtro on its own, so
 * a new search field has to be added in both places. An entry starts in NuovoRapportino or Cerca,
 * is checked by Controlla and written by Salva, which does not call Controlla itself. Along this
 * path a Chiamata of 0 marks the entry as new.
 */
#include "inhouse/claChiamata.h"

#include "common/db/Dialect.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace Telefonate {

// Hours are neither padded nor wrapped at a day: 90061 seconds are 25 hours, 1 minute and 1
// second, so the text is " 25:01:01".
QString FormattaDurata(qint64 secondi, const QString& separatore) {
    if (secondi <= 0) return {};
    const qint64 ore = secondi / 3600;
    const qint64 minuti = (secondi % 3600) / 60;
    const qint64 sec = secondi % 60;
    return u' ' + QString::number(ore) + separatore + u"%1"_s.arg(minuti, 2, 10, QChar(u'0')) + separatore +
           u"%1"_s.arg(sec, 2, 10, QChar(u'0'));
}

// Each clause adds its placeholder and its value together, because values are matched to the
// question marks by position. WHERE 1=1 lets every later clause start with AND, whichever filters
// are chosen.
db::Istruzione Condizioni(const db::Connection& c, const Filtro& f) {
    db::Istruzione r{u" WHERE 1=1"_s, {}};
    if (f.Dal.isValid()) {
        r.sql += u" AND DataOraReg >= ?"_s;
        r.binds << QDateTime(f.Dal, QTime(0, 0));
    }
    // The whole day of "alla Data": everything before the next midnight.
    if (f.Al.isValid()) {
        r.sql += u" AND DataOraReg < ?"_s;
        r.binds << QDateTime(f.Al.addDays(1), QTime(0, 0));
    }
    if (f.Operatore >= 0) {
        r.sql += u" AND Operatore = ?"_s;
        r.binds << f.Operatore;
    }
    if (f.Interno >= 0) {
        r.sql += u" AND LineaInterna = ?"_s;
        r.binds << f.Interno;
    }
    if (f.CliFor > 0) {
        r.sql += u" AND Chiamata IN (SELECT Chiamata FROM ChiamateCliFor WHERE CliFor = ?)"_s;
        r.binds << f.CliFor;
    }
    if (!f.Categoria.isEmpty()) {
        // A subquery, not a join: a call linked to two customers of the same category stays one
        // row, and its Durata enters the total once.
        r.sql +=
            u" AND Chiamata IN (SELECT Chiamata FROM ChiamateCliFor INNER JOIN CliFor ON "
            u"ChiamateCliFor.CliFor = CliFor.Codice WHERE Categoria = ?)"_s;
        r.binds << f.Categoria;
    }
    if (!f.Stato.isEmpty()) {
        r.sql += u" AND Stato = ?"_s;
        r.binds << f.Stato;
    }
    const Dialect& d = c.dialect();
    if (!f.Motivo.isEmpty()) {
        r.sql += u" AND "_s + d.likeNoCase(u"Motivo"_s, u"?"_s) + Dialect::likeEscape();
        // likeLiteral prepares the typed text and likeEscape closes the clause to match it. The
        // percent signs are added afterwards, so they stay wildcards and make this a contains
        // search.
        r.binds << u'%' + Dialect::likeLiteral(f.Motivo) + u'%';
    }
    if (!f.Telefono.isEmpty()) {
        r.sql += u" AND "_s + d.likeNoCase(u"Telefono"_s, u"?"_s) + Dialect::likeEscape();
        r.binds << u'%' + Dialect::likeLiteral(f.Telefono) + u'%';
    }
    // Drops calls without an outside line but lets reports through whatever their line. With both
    // flags off, the next clause then removes those reports too.
    if (!f.IncludiInterni) r.sql += u" AND (LineaEsterna <> 0 OR Direzione = 'R')"_s;
    if (!f.IncludiRapportini) r.sql += u" AND Direzione <> 'R'"_s;
    return r;
}

QString Ordine(const Filtro& f) {
    return f.CliFor > 0 ? u"DataOraReg DESC, Chiamata"_s : u"DataOraReg, Chiamata"_s;
}

db::Istruzione Elenco(const db::Connection& c, const Filtro& f) {
    db::Istruzione r = Condizioni(c, f);
    r.sql = u"SELECT * FROM Chiamate"_s + r.sql + u" ORDER BY "_s + Ordine(f);
    return r;
}

// Builds filters and heading side by side: each chosen field adds a filter and a piece of testa
// ending with a bar. A start date of 5 March 2024 gives "Dal 05/03/2024 | ". The two include flags
// add filters but no heading text.
LavoroStampa Stampa(const Filtro& f, const TestiFiltro& testi, const QString& titolo) {
    using C = FiltroStampa::Confronto;
    LavoroStampa l;
    l.layout = u"Chiamate"_s;
    l.titolo = titolo;
    QString testa;
    const auto filtro = [&l](const QString& campo, const QVariant& valore, C confronto = C::Uguale,
                             int gruppo = 0) {
        l.filtri.push_back({campo, valore, confronto, gruppo});
    };
    if (f.CliFor > 0) {
        filtro(u"ChiamateCliFor.CliFor"_s, f.CliFor);
        l.formule[u"DesCliFor"_s] = u"\"\""_s;
        testa += testi.CliFor + u" | "_s;
    }
    if (!f.Categoria.isEmpty()) {
        filtro(u"CliFor.Categoria"_s, f.Categoria);
        testa += testi.Categoria + u" | "_s;
    }
    if (f.Dal.isValid()) {
        filtro(u"@Giorno"_s, f.Dal, C::DaIn);
        testa += u"Dal "_s + f.Dal.toString(u"dd/MM/yyyy"_s) + u" | "_s;
    }
    if (f.Al.isValid()) {
        // The whole day, as the list shows it: the day of the call, not its time.
        filtro(u"@Giorno"_s, f.Al, C::FinoA);
        testa += u"Al "_s + f.Al.toString(u"dd/MM/yyyy"_s) + u" | "_s;
    }
    if (f.Operatore >= 0) {
        filtro(u"Chiamate.Operatore"_s, f.Operatore);
        testa += u"Operatore: "_s + testi.Operatore + u" | "_s;
    }
    if (f.Interno >= 0) {
        filtro(u"Chiamate.Interno"_s, f.Interno);
        testa += u"Interno: "_s + testi.Interno + u" | "_s;
    }
    if (!f.Stato.isEmpty()) {
        filtro(u"Chiamate.Stato"_s, f.Stato);
        testa += u"Stato: "_s + testi.Stato + u" | "_s;
    }
    if (!f.Motivo.isEmpty()) {
        filtro(u"Chiamate.Motivo"_s, u'*' + f.Motivo + u'*', C::Come);
        testa += u"Motivo: "_s + f.Motivo + u" | "_s;
    }
    if (!f.Telefono.isEmpty()) {
        filtro(u"Chiamate.Telefono"_s, u'*' + f.Telefono + u'*', C::Come);
        testa += u"Telefono: "_s + f.Telefono + u" | "_s;
    }
    if (!f.IncludiInterni) {
        // These two share group 1, the counterpart of the OR pair in Condizioni, while the other
        // filters keep group 0.
        filtro(u"Chiamate.LineaEsterna"_s, 0, C::Diverso, 1);
        filtro(u"Chiamate.Direzione"_s, u"R"_s, C::Uguale, 1);
    }
    if (!f.IncludiRapportini) filtro(u"Chiamate.Direzione"_s, u"R"_s, C::Diverso);
    l.formule[u"Head"_s] = Stampe::Letterale(testa);
    return l;
}

qint64 TotaleDurata(db::Connection& c, const Filtro& f) {
    const db::Istruzione w = Condizioni(c, f);
    return c.scalarInt(
        u"SELECT "_s + c.dialect().sumExact(u"Durata"_s) + u" AS TotDurata FROM Chiamate"_s + w.sql, w.binds);
}

QString Didascalia(int righe, qint64 totale) {
    QString t = u"Trovate "_s + QString::number(righe) + u" registrazioni"_s;
    if (totale > 0) t += u" - Durata: "_s + FormattaDurata(totale, u":"_s);
    return t;
}

// "ufficio.banco" is searched as "banco", and "a.b.c" as "b.c". When several descriptions match,
// the ORDER BY makes the lowest Operatore code win.
std::optional<int> OperatoreUtente(db::Connection& c, const QString& nomeUtente) {
    const qsizetype punto = nomeUtente.indexOf(u'.');
    const QString parte = punto >= 0 ? nomeUtente.mid(punto + 1) : nomeUtente;
    db::Query q = c.query(u"SELECT Operatore FROM TabChOperatori WHERE "_s +
                              c.dialect().likeNoCase(u"Descrizione"_s, u"?"_s) + Dialect::likeEscape() +
                              u" ORDER BY Operatore"_s,
                          {u'%' + Dialect::likeLiteral(parte) + u'%'});
    if (!q.next()) return std::nullopt;
    return q.toInt(u"Operatore"_s);
}

}  // namespace Telefonate

namespace {
QVariant nulloSeVuoto(const QString& t) {
    return t.isEmpty() ? QVariant() : QVariant(t);
}
}  // namespace

// Chiamata stays 0, which makes Salva insert. A cliFor of 0 or less leaves the customer list
// empty, and Controlla refuses the entry until one is added.
claChiamata claChiamata::NuovoRapportino(const QDate& data, const QVariant& operatore, qint32 cliFor) {
    claChiamata r;
    r.Direzione = u"R"_s;
    r.DataOraReg = QDateTime(data, QTime(0, 0));
    r.Operatore = operatore;
    r.Stato = u"I"_s;
    if (cliFor > 0) r.CliFor = {cliFor};
    return r;
}

// Resets the whole record first, so a failed search leaves a blank entry with Chiamata 0, which
// Salva would insert as new. The result must be looked at before going on.
claChiamata::EsitoCerca claChiamata::Cerca(db::Connection& c, qint32 numero) {
    *this = claChiamata();
    db::Query q = c.query(u"SELECT * FROM Chiamate WHERE Chiamata = ?"_s, {numero});
    if (!q.next()) return EsitoCerca::NonTrovato;
    Chiamata = numero;
    Progressivo = qint32(q.integer(u"Progressivo"_s));
    Direzione = q.text(u"Direzione"_s);
    DataOraReg = q.dateTime(u"DataOraReg"_s);
    Durata = qint32(q.integer(u"Durata"_s));
    Operatore = q.isNull(u"Operatore"_s) ? QVariant() : QVariant(q.toInt(u"Operatore"_s));
    LineaInterna = q.isNull(u"LineaInterna"_s) ? QVariant() : QVariant(q.toInt(u"LineaInterna"_s));
    LineaEsterna = qint32(q.integer(u"LineaEsterna"_s));
    Telefono = q.text(u"Telefono"_s);
    Stato = q.text(u"Stato"_s);
    Motivo = q.text(u"Motivo"_s);
    Esito = q.text(u"Esito"_s);
    Interno = q.isNull(u"Interno"_s) ? QVariant() : QVariant(q.toInt(u"Interno"_s));
    // Links with no Ordine sort last, by way of the largest signed 32-bit value: orders null, 2, 1
    // load as 1, 2, null.
    db::Query l = c.query(
        u"SELECT CliFor FROM ChiamateCliFor WHERE Chiamata = ? "
        u"ORDER BY COALESCE(Ordine, 2147483647), CliFor"_s,
        {numero});
    while (l.next()) CliFor << qint32(l.integer(0));
    db::Query k =
        c.query(u"SELECT contenuto FROM ChiamateContenuti WHERE Chiamata = ? ORDER BY Id"_s, {numero});
    while (k.next()) Contenuti << k.text(0);
    return EsitoCerca::Trovato;
}

QString claChiamata::Controlla() const {
    if (Operatore.isNull()) return u"Occorre indicare l'operatore!"_s;
    if (Stato.isEmpty()) return u"Occorre indicare lo stato!"_s;
    if (CliFor.isEmpty() || CliFor.first() <= 0) return u"Occorre indicare almeno l'anagrafica principale!"_s;
    if (Motivo.trimmed().isEmpty()) return u"Occorre indicare il motivo!"_s;
    if (Rapportino()) {
        if (!DataOraReg.isValid()) return u"Occorre indicare la data!"_s;
        if (Durata <= 0) return u"Occorre indicare la durata!"_s;
        if (Contenuti.size() != 1) return u"Occorre indicare un contenuto!"_s;
    }
    return {};
}

// Works in three steps inside one transaction: the Chiamate row, the customer links, the contents.
// Members change only after the commit, so after an exception the object still holds what the
// caller put in it and can be saved again.
void claChiamata::Salva(db::Connection& c) {
    db::Transaction t(c);
    const bool nuova = Chiamata == 0;
    // Calls also come from the exchange's logging with their own numbers: the next
    // report takes the highest one + 1, read under the counter's lock.
    const qint32 numero =
        nuova ? qint32(db::NextNumber(c, u"Chiamate"_s, u"SELECT MAX(Chiamata) FROM Chiamate"_s, {},
                                      db::Counter::SeedDecides))
              : Chiamata;
    db::RecordWriter w(c, u"Chiamate"_s);
    // For a call logged by the exchange the update leaves date and duration alone; only new
    // entries and reports write them.
    if (nuova || Rapportino()) {
        w.set(u"DataOraReg"_s, DataOraReg).set(u"Durata"_s, Durata);
    }
    w.set(u"Operatore"_s, Operatore)
        .set(u"Stato"_s, nulloSeVuoto(Stato))
        .set(u"Motivo"_s, Motivo)
        .set(u"Esito"_s, Esito);
    if (nuova) {
        // A new entry is stored as a report whatever Direzione holds in memory; the member is
        // aligned after the commit.
        w.set(u"Chiamata"_s, numero)
            .set(u"Progressivo"_s, 0)
            .set(u"Direzione"_s, u"R"_s)
            .set(u"Telefono"_s, QString());
        w.insert();
    } else {
        w.update(u"Chiamata = ?"_s, {numero});
    }
    // Only what changed is written: rows that stay keep their identity, so an
    // entry saved again as it was loaded leaves the tables as they were.
    QVector<qint32> scritti;
    // Codes of 0 or less and repeats are dropped, keeping the first occurrence: 5, 0, 7, 5 becomes
    // 5, 7.
    for (qint32 cf : std::as_const(CliFor))
        if (cf > 0 && !scritti.contains(cf)) scritti << cf;
    QHash<qint32, QVariant> presenti;
    {
        db::Query q = c.query(u"SELECT CliFor, Ordine FROM ChiamateCliFor WHERE Chiamata = ?"_s, {numero});
        while (q.next()) presenti.insert(qint32(q.integer(0)), q.value(1));
    }
    for (auto it = presenti.cbegin(); it != presenti.cend(); ++it)
        if (!scritti.contains(it.key()))
            c.exec(u"DELETE FROM ChiamateCliFor WHERE Chiamata = ? AND CliFor = ?"_s, {numero, it.key()});
    // Ordine is the position counted from 1. With customers 5 and 7 stored as 1 and 2 and a wanted
    // list of 7, 9, customer 5 is already deleted, 7 is updated to 1 and 9 is inserted as 2.
    for (qsizetype i = 0; i < scritti.size(); ++i) {
        const int ordine = int(i + 1);
        const auto it = presenti.constFind(scritti[i]);
        if (it == presenti.cend())
            c.exec(u"INSERT INTO ChiamateCliFor (Chiamata, CliFor, Ordine) VALUES (?, ?, ?)"_s,
                   {numero, scritti[i], ordine});
        else if (it->isNull() || it->toInt() != ordine)
            c.exec(u"UPDATE ChiamateCliFor SET Ordine = ? WHERE Chiamata = ? AND CliFor = ?"_s,
                   {ordine, numero, scritti[i]});
    }
    QStringList restano = Contenuti;
    restano.removeDuplicates();
    {
        QList<QPair<qint64, QString>> righe;
        db::Query q = c.query(u"SELECT Id, contenuto FROM ChiamateContenuti WHERE Chiamata = ? ORDER BY Id"_s,
                              {numero});
        while (q.next()) righe.append({q.integer(0), q.text(1)});
        QStringList giaScritti;
        // The lowest Id of each wanted content survives; repeats and unwanted ones go. With rows 1
        // A, 2 B, 3 A and a wanted list of A, C, row 1 stays, 2 and 3 are deleted and C is
        // inserted. Only membership is compared, so a changed order alone writes nothing.
        for (const auto& [id, k] : std::as_const(righe)) {
            if (restano.contains(k) && !giaScritti.contains(k))
                giaScritti << k;
            else
                c.exec(u"DELETE FROM ChiamateContenuti WHERE Id = ?"_s, {id});
        }
        for (const QString& k : std::as_const(restano))
            if (!giaScritti.contains(k))
                c.exec(u"INSERT INTO ChiamateContenuti (Chiamata, contenuto) VALUES (?, ?)"_s, {numero, k});
    }
    t.commit();
    Chiamata = numero;
    CliFor = scritti;
    if (nuova) {
        Direzione = u"R"_s;
        Progressivo = 0;
    }
}
