// The generation list from the assessments still to collect: one statement on
// Accertamenti, AccertamentiRighe and CliFor with every filter bound.
#include "common/db/Db.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"
#include "common/values/Valori.h"
#include "common/values/claNazioni.h"
#include "pagopa/ListaGenerazione.h"
#include "pagopa/RoutinePagoPA.h"

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

// The columns of the selection, in the order SqlAccertamenti lists them.
enum ColonnaAccertamento {
    cAnno,
    cNumReg,
    cDataReg,
    cDescrizione,
    cCliForCodice,
    cDataSca,
    cResiduo,
    cCodFisc,
    cRagSoc,
    cIndirizzo,
    cCap,
    cLocalita,
    cProvincia,
    cIdPaese,
    cNazione,
    cCellulare,
    cTelefono,
    cEmail,
    cPEC,
    // Not a column but their number, used as the bound when a result row is copied. It must stay
    // last, and a new column must take the same place here and in the SELECT.
    cColonne
};

struct Capitolo {
    int titolo = 0, categoria = 0, capitolo = 0, voce = 0;
};

// A chosen chapter counts when its box has both a text and a tag whose title,
// category and chapter are not 0; the tag is the kind letter, a blank and
// "Titolo.Categoria.Capitolo.Voce".
std::optional<Capitolo> capitoloScelto(const QString& testo, const QString& tag) {
    if (testo.trimmed().isEmpty() || tag.trimmed().isEmpty()) return std::nullopt;
    const QStringList parti = tag.mid(2).split(u'.');
    const auto numero = [&](int i) { return i < parti.size() ? parti[i].trimmed().toInt() : 0; };
    Capitolo c{numero(0), numero(1), numero(2), numero(3)};
    if (c.titolo == 0 || c.categoria == 0 || c.capitolo == 0) return std::nullopt;
    return c;
}

}  // namespace

// The inner query sums what is left to collect on each assessment, and the outer one joins the
// debtor and filters on that sum. Placeholders are positional, so each value must be appended to b
// in the order its question mark appears in the final text. Assessments that already have an IUV
// or a PagoPA row are left out, so they are not offered again.
QString ListaGenerazione::SqlAccertamenti(const FiltriAccertamenti& f, QVariantList& b) const {
    QString gruppo =
        u"SELECT R.Anno, A.NumReg, A.DataReg, A.Descrizione, A.CliFor, A.DataSca, "
        u"SUM(COALESCE(R.Registrato, 0) - COALESCE(R.Riscosso, 0)) AS Residuo "
        u"FROM Accertamenti A INNER JOIN AccertamentiRighe R ON R.NumReg = A.NumReg AND R.Anno = A.Anno "
        u"WHERE (A.IUV IS NULL OR A.IUV = '') AND A.IdPagoPaRiga IS NULL AND R.Anno = ?"_s;
    b << Anno;
    // Text that is not a date simply adds no bound here; CalcolaPosizioni has already refused it
    // on the normal path.
    if (auto d = Date::parse(f.dataDal.trimmed())) {
        gruppo += u" AND A.DataReg >= ?"_s;
        b << *d;
    }
    if (auto d = Date::parse(f.dataAl.trimmed())) {
        // Inclusive bound: the whole day.
        gruppo += u" AND A.DataReg < ?"_s;
        b << d->addDays(1);
    }
    if (!f.residui) gruppo += u" AND A.FlResiduo = 0"_s;
    gruppo += u" GROUP BY R.Anno, A.NumReg, A.DataReg, A.Descrizione, A.CliFor, A.DataSca"_s;

    QString sql =
        u"SELECT G.Anno, G.NumReg, G.DataReg, G.Descrizione, G.CliFor, G.DataSca, G.Residuo, "
        u"CliFor.CodFisc, CliFor.RagSoc, CliFor.Indirizzo, CliFor.Cap, CliFor.Localita, CliFor.Provincia, "
        u"CliFor.IdPaese, CliFor.Nazione, CliFor.Cellulare, CliFor.Telefono, CliFor.email, CliFor.PEC FROM ("_s +
        gruppo + u") G INNER JOIN CliFor ON CliFor.Codice = G.CliFor"_s;
    const Amount importo = Globale::ImportoDaTesto(f.importo);
    // An amount above zero asks for exactly that residual; otherwise any positive residual
    // qualifies, which drops assessments fully collected.
    if (importo > Amount()) {
        sql += u" WHERE G.Residuo = ?"_s;
        b << qint64(importo.raw());
    } else {
        sql += u" WHERE G.Residuo > 0"_s;
    }
    if (!f.codiceFiscale.trimmed().isEmpty()) {
        sql += u" AND CliFor.CodFisc = ?"_s;
        b << f.codiceFiscale.trimmed();
    }
    if (f.quoteAlbo || f.capitoli) {
        QStringList condizioni;
        // Kept apart from b because the subquery's year placeholder comes before these conditions:
        // Anno is appended first, then this list.
        QVariantList bc;
        if (f.quoteAlbo) {
            condizioni << u"(Travaso LIKE ? OR Travaso LIKE ?)"_s;
            bc << u"Albo%"_s << u"Vendm%"_s;
        }
        if (f.capitoli) {
            QStringList capitoli;
            for (const auto& [testo, tag] : f.capitoliScelti) {
                const auto c = capitoloScelto(testo, tag);
                // An incomplete choice is skipped rather than matched with zeros. If no choice is
                // usable and quoteAlbo is off, no chapter filter is applied at all.
                if (!c) continue;
                capitoli << u"(Titolo = ? AND Categoria = ? AND Capitolo = ? AND Voce = ?)"_s;
                bc << c->titolo << c->categoria << c->capitolo << c->voce;
            }
            if (!capitoli.isEmpty()) condizioni << u"("_s + capitoli.join(u" OR "_s) + u")"_s;
        }
        if (!condizioni.isEmpty()) {
            // With both filters on, one and the same line must satisfy the two conditions. The
            // subquery only selects assessments: Residuo remains the sum over all their lines, not
            // just the matching ones.
            sql += u" AND G.NumReg IN (SELECT NumReg FROM AccertamentiRighe WHERE Anno = ? AND "_s +
                   condizioni.join(u" AND "_s) + u")"_s;
            b << Anno;
            b += bc;
        }
    }
    if (!f.categorie.isEmpty()) {
        QStringList alternative;
        QStringList segnaposti;
        for (const QString& cat : f.categorie) {
            // "0" becomes a NULL test and binds nothing. Categories "0" and "3" give
            // (CliFor.Categoria IN (?) OR CliFor.Categoria IS NULL) with "3" as the only value.
            if (cat.trimmed() == u"0"_s) {
                alternative << u"CliFor.Categoria IS NULL"_s;
            } else {
                segnaposti << u"?"_s;
                b << cat.trimmed();
            }
        }
        if (!segnaposti.isEmpty())
            alternative.prepend(u"CliFor.Categoria IN ("_s + segnaposti.join(u", "_s) + u")"_s);
        // The brackets keep the OR inside this filter; without them a NULL category would bypass
        // the conditions before it.
        sql += u" AND ("_s + alternative.join(u" OR "_s) + u")"_s;
    }
    // Rows are numbered in this order when written to tmpPD, so the IDs follow the debtor's name
    // and then the due date.
    sql += u" ORDER BY CliFor.RagSoc, CliFor.CodFisc, G.DataSca, G.DataReg"_s;
    return sql;
}

int ListaGenerazione::CaricaAccertamenti(const FiltriAccertamenti& f) {
    if (!CreaTmpPD()) return 0;
    // Instalments are offered only when the list was restricted to one fiscal code.
    flRateizza = !f.codiceFiscale.trimmed().isEmpty();
    flRiferimentiEsterni = false;
    int righe = 0;
    try {
        QVariantList b;
        const QString sql = SqlAccertamenti(f, b);
        // The rows are read whole before tmpPD is written: the server kind keeps
        // one open result per connection.
        QVector<QVariantList> trovate;
        {
            auto q = c_.query(sql, b);
            while (q.next()) {
                QVariantList r;
                r.reserve(cColonne);
                for (int i = 0; i < cColonne; ++i) r << q.value(i);
                trovate << std::move(r);
            }
        }
        // Created after the result above has gone out of scope, since its lookups use the same
        // connection.
        claNazioni nazioni(&c_);
        const auto scrivi = scrittura();
        for (const QVariantList& r : trovate) {
            const auto testo = [&](ColonnaAccertamento k) { return r[k].toString(); };
            const int numReg = int(db::Query::integerFrom(r[cNumReg]));
            const int anno = int(db::Query::integerFrom(r[cAnno]));
            const Amount importo = db::Query::amountFrom(r[cResiduo]);
            QString via = testo(cIndirizzo), civico;
            if (f.separaCivico) Condivisa::ScomponiIndirizzo(via, via, civico);
            const QString provincia = testo(cProvincia).left(2);
            QString nazione, iso;
            bool errore = false;
            // Country name and ISO code are filled in only for foreign addresses; for other
            // provinces both stay empty.
            if (provincia.compare(u"EE"_s, Qt::CaseInsensitive) == 0) {
                const QString idPaese = testo(cIdPaese).trimmed();
                if (!idPaese.isEmpty()) {
                    // The code is kept even when the lookup fails, so that ControllaRiga can find
                    // the same fault and show its message.
                    iso = idPaese;
                    if (nazioni.CercaNazione({}, idPaese))
                        nazione = nazioni.Descrizione.left(35);
                    else
                        errore = true;
                } else {
                    // With no country code the name is looked up instead, to obtain the ISO code.
                    // If the name is blank too, the row is not marked here: ControllaRiga decides
                    // between error and warning.
                    nazione = testo(cNazione).trimmed().left(35);
                    if (!nazione.isEmpty()) {
                        if (nazioni.CercaNazione(nazione))
                            iso = nazioni.CodISOA2;
                        else
                            errore = true;
                    }
                }
            }
            const QString cellulare = testo(cCellulare);
            // The mobile number takes precedence; the landline is used only when there is none.
            const QString telefono = cellulare.isEmpty() ? testo(cTelefono) : cellulare;
            const QDate scadenza = Date::fromStored(r[cDataSca]);
            ++righe;
            // Values follow the column order of scrittura(). The reference joins year and number
            // around an "A": assessment 15 of 2024 becomes "2024A15". An unreadable due date is
            // stored as null, which the row check reports as missing.
            inserisci(*scrivi, {righe,
                                anno,
                                numReg,
                                QString::number(anno) + u"A"_s + QString::number(numReg),
                                scadenza.isValid() ? QVariant(scadenza) : QVariant(),
                                qint64(importo.raw()),
                                testo(cDescrizione).left(100),
                                testo(cCodFisc).left(16),
                                testo(cRagSoc).left(50),
                                via.left(50),
                                civico.left(5),
                                testo(cCap).left(5),
                                testo(cLocalita).left(50),
                                provincia,
                                nazione,
                                iso,
                                telefono.left(35),
                                testo(cEmail).left(120).trimmed(),
                                testo(cPEC).left(120).trimmed(),
                                int(db::Query::integerFrom(r[cCliForCodice])),
                                errore ? 1 : 0});
            TotaleGenera += importo;
        }
        // Completes the bulk write; it belongs inside the try so that a failure here is reported
        // like any other.
        scrivi->finish();
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        // After a failure the counter may exceed what was written, so the table itself is counted.
        return Righe();
    }
    if (righe == 0) Seams::prompt().error(u"Nessun accertamento trovato!"_s);
    return righe;
}

// Still recreates tmpPD, so rows from an earlier calculation do not remain under the cleared
// totals.
int ListaGenerazione::CaricaAccertamentiImpAcc(const FiltriAccertamenti&) {
    if (!CreaTmpPD()) return 0;
    flRateizza = false;
    flRiferimentiEsterni = false;
    Seams::prompt().warning(u"Caricamento accertamenti: funzione non disponibile in questa versione."_s);
    return 0;
}

}  // namespace PagoPA
