/*
 * Maps an account met in another entity to one of this entity's chart, with TransPdcF holding the
 * choices and PianoDeiContiF deciding whether the result exists. A translation only reads the
 * database; codes without a row wait in memory until SalvaAggiunte writes them with no new
 * account. ImpostaNuovo later fills that in, and the next translation follows it. TransPdcF must
 * exist before it is read or written, which CreaTabella sees to.
 */
#include "elaborations/TranscodificaPdcF.h"

#include "charts/claPdcF.h"
#include "common/db/ApriDb.h"
#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/run/RunState.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The five placeholders take their values from chiaveConto in this order; the same text filters
// both TransPdcF and PianoDeiContiF, which share these column names.
const QString kChiave = u"Tipo = ? AND Titolo = ? AND Categoria = ? AND Capitolo = ? AND Voce = ?"_s;

QVariantList chiaveConto(const ContoPdcF& c) {
    return {c.Tipo, c.Titolo, c.Categoria, c.Capitolo, c.Voce};
}

}  // namespace

QString ContoPdcF::testo() const {
    return Tipo + u' ' + QString::number(Titolo) + u'.' + QString::number(Categoria) + u'.' +
           QString::number(Capitolo) + u'.' + QString::number(Voce);
}

bool TranscodificaPdcF::TranscodificaConto(const ContoPdcF& Origine, ContoPdcF& Destinazione, bool Aggiungi) {
    db::Connection& c = Globale::ConnessioneEnte();
    ContoPdcF candidato = Origine;
    bool trovata = false;
    {
        db::Query q =
            c.query(u"SELECT TitoloNew, CategoriaNew, CapitoloNew, VoceNew FROM TransPdcF WHERE "_s + kChiave,
                    chiaveConto(Origine));
        if (q.next()) {
            trovata = true;
            if (q.integer(2) != 0) {
                candidato.Titolo = int(q.integer(0));
                candidato.Categoria = int(q.integer(1));
                candidato.Capitolo = int(q.integer(2));
                candidato.Voce = int(q.integer(3));
            }
        }
    }
    // Independent of the chart check below: a code without a row is remembered even when it is
    // valid here as it stands and the result is true.
    if (!trovata && Aggiungi && std::find(aggiunte_.begin(), aggiunte_.end(), Origine) == aggiunte_.end())
        aggiunte_.push_back(Origine);
    if (c.scalarInt(u"SELECT COUNT(*) FROM PianoDeiContiF WHERE "_s + kChiave, chiaveConto(candidato)) == 0)
        return false;
    Destinazione = candidato;
    return true;
}

void TranscodificaPdcF::SalvaAggiunte() {
    if (aggiunte_.empty()) return;
    db::Connection& c = Globale::ConnessioneEnte();
    db::Transaction t(c);
    // A code may have gained its row since it was remembered; inserting it again would break the
    // primary key and lose the whole batch.
    for (const ContoPdcF& o : aggiunte_)
        if (c.scalarInt(u"SELECT COUNT(*) FROM TransPdcF WHERE "_s + kChiave, chiaveConto(o)) == 0)
            c.exec(
                u"INSERT INTO TransPdcF (Tipo, Titolo, Categoria, Capitolo, Voce) VALUES (?, ?, ?, ?, ?)"_s,
                chiaveConto(o));
    t.commit();
    // Emptied only after the commit, so a throw before it keeps the codes for another call.
    aggiunte_.clear();
}

void TranscodificaPdcF::CreaTabella(db::Connection& c) {
    if (Globale::EsisteTabella(c, u"TransPdcF"_s)) return;
    const Dialect& d = c.dialect();
    const QString byte = d.columnType(FieldType::Integer);
    QString sql = u"CREATE TABLE TransPdcF (Tipo "_s + d.columnType(FieldType::Text, 1) + u" NOT NULL"_s;
    for (const char16_t* k : {u"Titolo", u"Categoria", u"Capitolo", u"Voce"})
        sql += u", "_s + QString::fromUtf16(k) + u' ' + byte + u" NOT NULL"_s;
    // Nullable, unlike the key columns, because SalvaAggiunte inserts the key alone.
    for (const char16_t* k : {u"TitoloNew", u"CategoriaNew", u"CapitoloNew", u"VoceNew"})
        sql += u", "_s + QString::fromUtf16(k) + u' ' + byte;
    sql += u", CONSTRAINT TransPdcFPrimaryKey PRIMARY KEY (Tipo, Titolo, Categoria, Capitolo, Voce))"_s;
    c.exec(sql);
}

std::vector<RigaTransPdcF> TranscodificaPdcF::Righe(db::Connection& c) {
    std::vector<RigaTransPdcF> r;
    db::Query q = c.query(
        u"SELECT Tipo, Titolo, Categoria, Capitolo, Voce, TitoloNew, CategoriaNew, CapitoloNew, VoceNew "
        u"FROM TransPdcF ORDER BY Tipo, Titolo, Categoria, Capitolo, Voce"_s);
    while (q.next()) {
        RigaTransPdcF x;
        x.Origine = {q.text(0), int(q.integer(1)), int(q.integer(2)), int(q.integer(3)), int(q.integer(4))};
        // Otherwise Nuovo keeps its defaults and its vuoto() is true.
        if (q.integer(7) != 0)
            x.Nuovo = {x.Origine.Tipo, int(q.integer(5)), int(q.integer(6)), int(q.integer(7)),
                       int(q.integer(8))};
        r.push_back(x);
    }
    return r;
}

void TranscodificaPdcF::ImpostaNuovo(db::Connection& c, const ContoPdcF& Origine, const ContoPdcF& Nuovo) {
    // Bound in the statement's order: four new levels, then the five key values. Nuovo.Tipo is
    // ignored, and an origin without a row is left without one.
    QVariantList b{Nuovo.Titolo, Nuovo.Categoria, Nuovo.Capitolo, Nuovo.Voce};
    b << chiaveConto(Origine);
    c.exec(u"UPDATE TransPdcF SET TitoloNew = ?, CategoriaNew = ?, CapitoloNew = ?, VoceNew = ? WHERE "_s +
               kChiave,
           b);
}

QString TranscodificaPdcF::Descrizione(db::Connection& c, const ContoPdcF& conto) {
    if (conto.Tipo.isEmpty()) return {};
    claPdcF p;
    if (p.Cerca(conto.Tipo, conto.Titolo, conto.Categoria, conto.Capitolo, conto.Voce, &c) !=
        claPdcF::EsitoCerca::Trovato)
        return {};
    return p.DescrizioneExt;
}
