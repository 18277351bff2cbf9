/*
 * Implements the header logic that commitments and assessments share, with table and column names
 * taken from the side's description and the SELECT supplied by the derived class. Searches clear
 * the object, then load at most one row through carica. elabora builds on that: it loads the
 * header, sums its rows into the derived class's amounts through stored pointers, derives the
 * three residues and, if asked, has aggiornaChiuso store the closed flag through DocumentoImpAcc.
 * Searches and recomputations turn exceptions into an Errore result, while CercaResidui and the
 * numbering methods let them through.
 */
#include "commitments/TestaImpAcc.h"

#include "body/claEnte.h"
#include "commitments/DocumentoImpAcc.h"
#include "commitments/ServiziCollegati.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Stores only the addresses of the derived class's amounts: those members are not yet constructed
// while this base constructor runs, so nothing may be read or cleared through them here. Their
// order matters, because elabora and aggiornaChiuso pick them by index.
TestaImpAcc::TestaImpAcc(Lato lato, std::array<Amount*, 5> totali, std::array<Amount*, 3> residui)
    : lato_(DatiLato(lato)), totali_(totali), residui_(residui) {}

TestaImpAcc::~TestaImpAcc() = default;

void TestaImpAcc::Clear() {
    Anno = NumReg = NumRegRes = CliFor = NumRighe = 0;
    FlResiduo = FlChiuso = false;
    DataReg = QDate();
    Descrizione.clear();
    Note.clear();
    Delibera.clear();
    Stato.clear();
    // Resetting through the pointers clears the amounts under the side's own names, so totals of
    // an earlier document do not survive a new search.
    for (Amount* a : totali_) *a = Amount();
    for (Amount* a : residui_) *a = Amount();
    azzera();
}

TestaImpAcc::EsitoCerca TestaImpAcc::Cerca(int iAnno, int lNumReg, db::Connection* ExtDbAdo) {
    return cerca(ExtDbAdo, u"Anno = ? AND NumReg = ?"_s, {iAnno, lNumReg}, u".Cerca"_s);
}

TestaImpAcc::EsitoCerca TestaImpAcc::CercaResiduo(int iAnno, int lNumRegRes, const QDate& sDataReg) {
    // Several headers may come from the same origin; the ordering makes the lowest NumReg the one
    // loaded.
    return cerca(nullptr, u"Anno = ? AND NumRegRes = ? AND DataReg = ? ORDER BY NumReg"_s,
                 {iAnno, lNumRegRes, sDataReg}, u".CercaResiduo"_s);
}

// Returns the subset of origini that was carried over. An empty list, or one with only invalid
// dates, runs no statement and gives an empty set.
QSet<TestaImpAcc::Origine> TestaImpAcc::CercaResidui(int iAnno, const QVector<Origine>& origini) const {
    QSet<Origine> riportati;
    const QSet<Origine> cercate(origini.cbegin(), origini.cend());
    // The headers of the year carried from one of the numbers, read through the
    // index on (Anno, NumRegRes); the dates are matched here. One list of numbers
    // keeps the statement an index search on any database, where a condition per
    // origin ORed together may read every header of the year. The numbers go in
    // slices, each filled up to a multiple of 16 with its last number again, so
    // that a few statement texts serve every page and stay prepared.
    QSet<int> distinti;
    // Two origins with the same number but different dates add that number once; the dates are
    // told apart when the rows come back.
    for (const Origine& o : cercate)
        if (o.second.isValid()) distinti.insert(o.first);
    const QList<int> numeri = distinti.values();
    // Rows are selected by number alone, so a header with a requested number but another date, or
    // a number that merely lies inside the range read, is discarded here.
    auto leggi = [&](db::Query q) {
        while (q.next()) {
            const Origine o{q.toInt(u"NumRegRes"_s), q.date(u"DataReg"_s)};
            if (o.second.isValid() && cercate.contains(o)) riportati.insert(o);
        }
    };
    // Numbers close together (a page of a list in number order) are read as one
    // run of the index: a few probes for each number cost more than walking past
    // the few numbers between them.
    if (!numeri.isEmpty()) {
        const auto [minimo, massimo] = std::minmax_element(numeri.cbegin(), numeri.cend());
        // For 100, 103 and 110 the distance is 10, below 4 * 3 = 12, so one BETWEEN is read; with
        // 112 in place of 110 the distance is 12 and the IN list is used. A single number always
        // takes the range. The subtraction is done in 64 bits so that distant numbers cannot
        // overflow it.
        if (qint64(*massimo) - *minimo < 4 * qint64(numeri.size())) {
            leggi(Globale::ConnessioneEnte().query(u"SELECT NumRegRes, DataReg FROM "_s + lato_.testa +
                                                       u" WHERE Anno = ? AND NumRegRes BETWEEN ? AND ?"_s,
                                                   {iAnno, *minimo, *massimo}));
            return riportati;
        }
    }
    constexpr int kFetta = 208, kPasso = 16;
    for (int da = 0; da < numeri.size(); da += kFetta) {
        QVariantList binds{iAnno};
        const int fine = std::min(int(numeri.size()), da + kFetta);
        // With 20 scattered numbers, fine is 20 and pieno becomes 32: positions 19 to 31 all bind
        // the last number, which does not change what IN selects. A full slice of 208 is already a
        // multiple of 16 and needs no filling.
        const int pieno = da + (fine - da + kPasso - 1) / kPasso * kPasso;
        for (int i = da; i < pieno; ++i) binds << numeri[std::min(i, fine - 1)];
        QString segnaposti = u"?"_s;
        segnaposti += u", ?"_s.repeated(pieno - da - 1);
        leggi(Globale::ConnessioneEnte().query(u"SELECT NumRegRes, DataReg FROM "_s + lato_.testa +
                                                   u" WHERE Anno = ? AND NumRegRes IN ("_s + segnaposti +
                                                   u')',
                                               binds));
    }
    return riportati;
}

TestaImpAcc::EsitoCerca TestaImpAcc::cerca(db::Connection* cn, const QString& condizione,
                                           const QVariantList& binds, const QString& operazione) {
    // Clearing comes before the reading, so NonTrovato leaves nothing of the header loaded
    // earlier.
    Clear();
    try {
        db::Query q = Globale::ConnessioneEnte(cn).query(selezione() + u" WHERE "_s + condizione, binds);
        if (!q.next()) return EsitoCerca::NonTrovato;
        carica(q);
        return EsitoCerca::Trovato;
    } catch (const std::exception& e) {
        Errori::Confine(e, lato_.testa + operazione);
        return EsitoCerca::Errore;
    }
}

// The object is empty afterwards: the header is cleared and not loaded again, so call Cerca if its
// fields are still needed.
TestaImpAcc::EsitoScrittura TestaImpAcc::SetDelibera(int iAnno, int lNumReg, const QString& sDelibera) {
    Clear();
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const QVariant letta = c.scalar(
            u"SELECT Delibera FROM "_s + lato_.testa + u" WHERE Anno = ? AND NumReg = ?"_s, {iAnno, lNumReg});
        // A missing header reads as a null value too: the update then finds no row.
        if (sDelibera != letta.toString().trimmed())
            DocumentoImpAcc::ImpostaDelibera(c, lato_.lato, iAnno, lNumReg, sDelibera);
        return EsitoScrittura::Fatto;
    } catch (const std::exception& e) {
        Errori::Confine(e, lato_.testa + u".SetDelibera"_s);
        return EsitoScrittura::Errore;
    }
}

// Cerca has already zeroed the totals when the sums are read. With 1000 entered, 600 liquidated,
// 500 ordered and 450 paid, the residues are 400, 100 and 50; the earlier years' amount in
// totali_[1] takes no part in them.
TestaImpAcc::EsitoElabora TestaImpAcc::elabora(int iAnno, int lNumReg, bool Aggiorna,
                                               db::Connection* ExtDbAdo, bool flNoMsg) {
    const EsitoCerca trovato = Cerca(iAnno, lNumReg, ExtDbAdo);
    if (trovato == EsitoCerca::Errore) return EsitoElabora::Errore;
    // A commitment that is not there has no totals; an assessment's are computed
    // all the same (zero without rows).
    if (trovato == EsitoCerca::NonTrovato && lato_.lato == Lato::Impegni) return EsitoElabora::NonTrovato;
    try {
        db::Connection& c = Globale::ConnessioneEnte(ExtDbAdo);
        const Dialect& d = c.dialect();
        // The result is read by position: the five amounts in the order of lato_.importi, which
        // must match totali_, then the row count at 5 and the closed rows at 6. A column added in
        // between shifts both counts.
        QString sql = u"SELECT "_s;
        for (const QString& col : lato_.importi) sql += d.sumExact(col) + u", "_s;
        sql += u"COUNT(*), "_s + d.sumExact(u"CASE WHEN FlChiuso <> 0 THEN 1 ELSE 0 END"_s) + u" FROM "_s +
               lato_.righe + u" WHERE Anno = ? AND NumReg = ?"_s;
        int chiuse = 0;
        {
            // The inner block ends the query before aggiornaChiuso starts reading and writing.
            db::Query q = c.query(sql, {iAnno, lNumReg});
            if (q.next()) {
                for (int i = 0; i < 5; ++i) *totali_[i] = q.amount(i);
                NumRighe = int(q.integer(5));
                chiuse = int(q.integer(6));
            }
        }
        // Still to liquidate, liquidated still to order, ordered still to pay.
        *residui_[0] = *totali_[0] - *totali_[2];
        *residui_[1] = *totali_[2] - *totali_[3];
        *residui_[2] = *totali_[3] - *totali_[4];
        // aggiornaChiuso works on the entity connection, so totals computed over an external one
        // must not decide the flag stored there.
        if (Aggiorna && !ExtDbAdo) aggiornaChiuso(iAnno, lNumReg, chiuse, flNoMsg);
        return EsitoElabora::Elaborato;
    } catch (const std::exception& e) {
        Errori::Confine(e, lato_.testa + u".Elabora"_s);
        return EsitoElabora::Errore;
    }
}

// Relies on the totals, residues and NumRighe that elabora has just set.
void TestaImpAcc::aggiornaChiuso(int iAnno, int lNumReg, int chiuse, bool flNoMsg) {
    db::Connection& c = Globale::ConnessioneEnte();
    const Amount& secondo = *totali_[2];
    const Amount& resPrimo = *residui_[0];
    const Amount& resSecondo = *residui_[1];
    // The test on NumRighe keeps a header without rows from counting as closed because 0 equals 0.
    const bool tutteChiuse = NumRighe > 0 && chiuse == NumRighe;
    if (lato_.lato == Lato::Impegni) {
        // Closed when fully liquidated and ordered, on either sign; payment is not required.
        const bool chiuso =
            (!secondo.isZero() && ((secondo.sign() > 0 && resSecondo.sign() <= 0 && resPrimo.sign() <= 0) ||
                                   (secondo.sign() < 0 && resSecondo.sign() >= 0 && resPrimo.sign() >= 0))) ||
            tutteChiuse;
        DocumentoImpAcc::ImpostaChiuso(c, lato_.lato, iAnno, lNumReg, chiuso);
        return;
    }
    // Stricter than for commitments: both residues must be exactly zero. Entered 100 with 120 in
    // the second and third stages leaves a first residue of -20, which closes a commitment but not
    // an assessment, unless all its rows are closed.
    const bool chiuso = (!secondo.isZero() && resSecondo.isZero() && resPrimo.isZero()) || tutteChiuse;
    QVariant idPagoPa, giaChiuso;
    {
        db::Query q =
            c.query(u"SELECT FlChiuso, IdPagoPaRiga FROM Accertamenti WHERE Anno = ? AND NumReg = ?"_s,
                    {iAnno, lNumReg});
        // elabora also gets here for an assessment that does not exist; there is then no flag to
        // store.
        if (!q.next()) return;
        giaChiuso = q.value(0);
        idPagoPa = q.value(1);
    }
    // Reopening asks nothing and leaves the PagoPA position alone.
    if (!chiuso) {
        DocumentoImpAcc::ImpostaChiuso(c, lato_.lato, iAnno, lNumReg, false);
        return;
    }
    // An assessment already closed stops here, so recomputing it does not put the PagoPA question
    // again.
    if (db::Query::integerFrom(giaChiuso) != 0) return;
    // Closing: a linked PagoPA debt position that can still be withdrawn may be
    // marked for cancellation; the header is closed whatever the answer.
    const int posizione = int(db::Query::integerFrom(idPagoPa));
    // The first call, with false, finds out whether the position can be withdrawn; the call with
    // true is made only after a Yes. flNoMsg silences the warning but not the question.
    if (posizione > 0) {
        const QString numero = QString::number(lNumReg);
        if (Collegati::ControllaPagoPaRiga(posizione, false)) {
            if (Seams::prompt().message(
                    u"Attenzione, l'accertamento "_s + numero +
                        u" è collegato ad una posizione debitoria PagoPA. Vuoi contrassegnare la "
                        "posizione debitoria per la successiva eliminazione?"_s,
                    Buttons::YesNo, Icon::Question) == Answer::Yes)
                (void)Collegati::ControllaPagoPaRiga(posizione, true);
        } else if (!flNoMsg) {
            Seams::prompt().warning(
                u"Attenzione, l'accertamento "_s + numero +
                u" è collegato ad una posizione debitoria PagoPA che non può essere eliminata!"_s);
        }
    }
    DocumentoImpAcc::ImpostaChiuso(c, lato_.lato, iAnno, lNumReg, true);
}

// Reads the stored maximum and reserves nothing, so two sessions may get the same value.
int TestaImpAcc::MaxNumReg() const {
    const int anno = Globale::Run().AnnoCorrente;
    const claEnte& ente = Globale::Ente();
    const QVariant v =
        Globale::ConnessioneEnte().scalar(u"SELECT MAX(NumReg) FROM "_s + lato_.testa + u" WHERE Anno = ?"_s +
                                              (ente.FlNumRes ? u" AND FlResiduo = 0"_s : QString()),
                                          {anno});
    // MAX over no rows is null, not 0. For the one customer code tested here an empty year 2024
    // gives 202400000, which puts the year in front of the numbers that follow.
    if (v.isNull()) return ente.CodCliente == u"KUVAS"_s ? anno * 100000 : 0;
    return int(db::Query::integerFrom(v));
}

// Residues numbered 20000 or more are left out of the maximum. With 10000 and 10001 stored the
// result is 10001; with none it is 9999, so that adding one starts the series at 10000.
int TestaImpAcc::MaxNumRegRes() const {
    const QVariant v =
        Globale::ConnessioneEnte().scalar(u"SELECT MAX(NumReg) FROM "_s + lato_.testa +
                                              u" WHERE Anno = ? AND FlResiduo <> 0 AND NumReg < 20000"_s,
                                          {Globale::Run().AnnoCorrente});
    return v.isNull() ? 9999 : int(db::Query::integerFrom(v));
}

// Row numbers run through the whole year and not per header, hence no condition on NumReg.
int TestaImpAcc::MaxProgressivo() const {
    return int(Globale::ConnessioneEnte().scalarInt(
        u"SELECT MAX(Progressivo) FROM "_s + lato_.righe + u" WHERE Anno = ?"_s,
        {Globale::Run().AnnoCorrente}));
}

// The counter's name joins the row table and the year, so commitments and assessments, and each
// year, count separately. The SELECT supplies the highest number already stored.
int TestaImpAcc::NuovoProgressivo() const {
    const int anno = Globale::Run().AnnoCorrente;
    return int(db::NextNumber(Globale::ConnessioneEnte(), lato_.righe + u'/' + QString::number(anno),
                              u"SELECT MAX(Progressivo) FROM "_s + lato_.righe + u" WHERE Anno = ?"_s,
                              {anno}));
}

// Two years are in play: the journal rows are those of the current year, while iAnno is the year
// of the header they refer to. In 2024, iAnno 2022 and lNumReg 15 give the highest document of
// 2024 on header 15 of 2022.
int TestaImpAcc::maxDocumento(int iAnno, int lNumReg) const {
    QString sql = u"SELECT MAX(PrimaNotaFin.NumDoc) FROM PrimaNotaFin INNER JOIN "_s + lato_.testa +
                  u" ON PrimaNotaFin."_s + lato_.numRif + u" = "_s + lato_.testa +
                  u".NumReg AND PrimaNotaFin."_s + lato_.annoRif + u" = "_s + lato_.testa +
                  u".Anno WHERE PrimaNotaFin.Anno = ?"_s;
    // The values must be appended in the order in which the question marks enter the text, with
    // the journal year first.
    QVariantList binds{Globale::Run().AnnoCorrente};
    if (iAnno != 0) {
        sql += u" AND "_s + lato_.testa + u".Anno = ?"_s;
        binds << iAnno;
    }
    if (lNumReg != 0) {
        sql += u" AND "_s + lato_.testa + u".NumReg = ?"_s;
        binds << lNumReg;
    }
    return int(Globale::ConnessioneEnte().scalarInt(sql, binds));
}
