/*
 * Reads cells into the plain values the importers use and ties a row's person or firm to a CliFor
 * record. RigaVuota relies on Testo, so a blank row is judged by the same text the importers read.
 * Both party searches share one query builder: CercaParte weighs the names of the candidates,
 * while PrimaParte takes the first code. Nothing here keeps state between calls or writes to the
 * database.
 */
#include "imports/FoglioImport.h"

#include "common/db/Db.h"
#include "common/values/FiltriInput.h"
#include "common/values/Valori.h"

#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace FoglioImport {

std::optional<FoglioExcel> PrimoFoglio(const QString& file, QString& Errore) {
    QString errore;
    std::optional<LettoreExcel> libro = LettoreExcel::Apri(file, &errore);
    if (!libro) {
        Errore = errore;
        return std::nullopt;
    }
    if (libro->fogli().isEmpty()) {
        Errore = u"Errore nella lettura del file Excel!"_s;
        return std::nullopt;
    }
    // The sheet is returned by value, so it outlives the workbook reader that is destroyed here.
    return libro->fogli().first();
}

QString Testo(const CellaExcel& c) {
    // A code typed as a number comes out without decimals: 184.0 gives "184". The 1e15 bound keeps
    // the cast to qint64 in range; larger or fractional numbers fall back to the cell's own text.
    if (c.tipo == CellaExcel::Tipo::Numero && std::floor(c.numero) == c.numero && std::fabs(c.numero) < 1e15)
        return QString::number(static_cast<qint64>(c.numero));
    return c.testo.trimmed();
}

Amount Importo(const CellaExcel& c) {
    if (c.tipo == CellaExcel::Tipo::Numero)
        return Amount::fromReal(c.numero, Rounding::HalfEven).rounded(2, Rounding::HalfAwayFromZero);
    if (c.vuota()) return Amount();
    return Globale::ImportoDaTesto(c.testo.trimmed());
}

bool ImportoValido(const CellaExcel& c) {
    if (c.vuota() || c.tipo == CellaExcel::Tipo::Numero) return true;
    if (c.tipo != CellaExcel::Tipo::Testo) return false;
    QString t = c.testo.trimmed();
    t.remove(u'€');
    // Trimmed again because "€ 12,50" keeps a leading blank once the sign is gone.
    t = t.trimmed();
    return t.isEmpty() || Amount::parseIt(t).has_value();
}

QDate Data(const CellaExcel& c) {
    return c.tipo == CellaExcel::Tipo::Data ? c.data.date() : QDate();
}

bool RigaVuota(const FoglioExcel& f, int riga) {
    for (int c = 0; c < f.colonne; ++c)
        if (!Testo(f.cella(riga, c)).isEmpty()) return false;
    return true;
}

bool Intestazione(const QString& intestazione, const QString& regola) {
    const QString h = intestazione.trimmed();
    if (!regola.contains(u'*')) return h.compare(regola, Qt::CaseInsensitive) == 0;
    // The wildcard expression is anchored at both ends, so "Pagament*" takes "Pagamento lordo" but
    // not "Data Pagamento".
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(regola),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(h).hasMatch();
}

namespace {

db::Query candidati(db::Connection& c, const QString& codiceFiscale, const QString& denominazione,
                    bool perNome) {
    // With perNome false the search stays on CodFisc even when the code is blank.
    if (!codiceFiscale.trimmed().isEmpty() || !perNome)
        return c.query(u"SELECT Codice, RagSoc FROM CliFor WHERE CodFisc = ? ORDER BY Codice"_s,
                       {codiceFiscale.trimmed().toUpper()});
    return c.query(u"SELECT Codice, RagSoc FROM CliFor WHERE RagSoc = ? ORDER BY Codice"_s,
                   {denominazione.trimmed().toUpper()});
}

}  // namespace

Corrispondenza CercaParte(db::Connection& c, const QString& codiceFiscale, const QString& denominazione,
                          bool perNome) {
    Corrispondenza r;
    db::Query q = candidati(c, codiceFiscale, denominazione, perNome);
    bool trovato = false;
    while (q.next()) {
        trovato = true;
        r.Codice = int(q.integer(0));
        r.RagSoc = q.value(1).toString();
        if (r.RagSoc.trimmed() == denominazione.trimmed()) break;
    }
    if (!trovato) return r;
    r.FlNew = false;
    if (r.RagSoc.trimmed() != denominazione.trimmed() &&
        Condivisa::FiltraCaratteri(r.RagSoc, u"AN"_s) != Condivisa::FiltraCaratteri(denominazione, u"AN"_s)) {
        // Codice goes back to -1, but RagSoc keeps the registry's name, so the row can show both.
        r.FlNew = true;
        r.Codice = -1;
        r.NomeDiverso = true;
    }
    return r;
}

int PrimaParte(db::Connection& c, const QString& codiceFiscale, const QString& denominazione, bool perNome) {
    db::Query q = candidati(c, codiceFiscale, denominazione, perNome);
    return q.next() ? int(q.integer(0)) : -1;
}

}  // namespace FoglioImport
