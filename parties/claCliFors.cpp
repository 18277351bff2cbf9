/*
 * Rebuilds the collection from one query on CliFor: it is emptied first, then a new element is
 * added for each row read and filled in place through the reference that aggiungi returns.
 */
#include "parties/claCliFors.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

using namespace Qt::StringLiterals;

void claCliFors::Load(const QString& RagSoc, db::Connection* cn) {
    RemoveAll();
    try {
        const QString sql =
            u"SELECT Codice, Categoria, Progressivo, RagSoc, CodPag, CodiceIscrizione FROM CliFor"_s;
        // An empty name leaves the WHERE out; a LIKE on the empty pattern would find only empty
        // names.
        db::Query q = RagSoc.isEmpty() ? Globale::ConnessioneEnte(cn).query(sql + u" ORDER BY RagSoc"_s)
                                       : Globale::ConnessioneEnte(cn).query(
                                             sql + u" WHERE RagSoc LIKE ? ORDER BY RagSoc"_s, {RagSoc});
        while (q.next()) {
            // Code 345 goes in under "R000000345".
            claCliFor& v = aggiungi(u"R"_s + QString::number(q.integer(0)).rightJustified(9, u'0'));
            v.Codice = static_cast<int>(q.integer(0));
            v.Categoria = q.text(1);
            v.Progressivo = static_cast<int>(q.integer(2));
            v.RagSoc = q.text(3);
            v.CodPag = q.text(4);
            // The enrolment code read in column 5 serves only to build this display name.
            v.RagSocExt =
                claCliFor::RagSocEstesa(v.Codice, v.Categoria, v.Progressivo, v.RagSoc, q.text(5), true);
        }
    } catch (const std::exception& e) {
        Seams::prompt().message(u"Errore: "_s + QString::fromUtf8(e.what()), Buttons::Ok, Icon::None);
    }
}
