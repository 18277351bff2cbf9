/*
 * Builds one list of payment and collection order rows charged to commitment rows, then links a
 * row to the journal entry of the document it paid. LeggiPagamenti joins two SELECTs made by meta,
 * giving both the same filters. Each row it returns can go to RisolviDocumento, which gathers
 * candidate rows from PrimaNotaFin, picks one entry by reference or amount, and checks that
 * entry's header in PrimaNotaTesta. DocumentoNonTrovato words the message for a row left without
 * an entry. Nothing is written to the database and no state is kept between calls.
 */
#include "reports_general/DocumentiPagati.h"

#include "charts/claPdcF.h"
#include "common/db/Db.h"
#include "reports_financial/ComposizioneStampa.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace StampeGenerali {

namespace {

// One half of the payments: the rows of one kind of order with their header.
QString meta(const QString& tipo, const QString& testa, const QString& righe, bool collegata) {
    // The table names and the type go into the SQL as text, so they must be constants of the code;
    // the single placeholder is the year. The text ends inside the WHERE clause so that the caller
    // can append further AND conditions. Both halves must yield the same columns in the same order
    // for the UNION, hence the NULLs where a collection order has no linked order. The LEFT JOIN
    // keeps a payment whose commitment row is missing, with an empty DataImp.
    return u"SELECT '"_s + tipo +
           u"' AS Tipo, O.Anno AS Anno, O.NumReg AS NumReg, O.Serie AS Serie, O.CliFor AS CliFor, "
           u"R.AnnoI AS AnnoI, R.Impegno AS Impegno, R.ProgressivoI AS ProgressivoI, R.AnnoPN AS AnnoPN, "
           u"R.NumRegPN "
           u"AS NumRegPN, O.DataReg AS DataPag, O.DataVal, I.DataImp, R.Importo, "
           u"O.Note, O.Descrizione, "_s +
           (collegata ? u"O.AnnoR, O.SerieR, O.Reversale"_s
                      : u"NULL AS AnnoR, NULL AS SerieR, NULL AS Reversale"_s) +
           u", R.Progressivo AS Progressivo, "_s + (collegata ? u"0"_s : u"1"_s) + u" AS Ordine FROM ("_s +
           righe + u" R INNER JOIN "_s + testa +
           u" O ON (R.Anno = O.Anno AND R.Serie = O.Serie AND R.NumReg = O.NumReg)) LEFT JOIN ImpegniRighe I "
           u"ON "
           u"(I.Anno = R.AnnoI AND I.NumReg = R.Impegno AND I.Progressivo = R.ProgressivoI) WHERE R.Anno = ? "
           u"AND "
           u"R.ProgressivoI IS NOT NULL"_s;
}

// One financial row, not one entry: an entry with two matching rows gives two candidates, and both
// amounts enter the running total.
struct Candidato {
    int anno, numReg;
    Amount importo;
    bool regFat;
};

// For a residue, numRegRes together with the year of dataReg identifies the commitment it came
// from.
struct Impegno {
    bool residuo = false;
    int numRegRes = 0;
    QDate dataReg;
};

Impegno leggiImpegno(db::Connection& c, int anno, int numero) {
    db::Query q = c.query(
        u"SELECT FlResiduo, NumRegRes, DataReg FROM Impegni WHERE Anno = ? AND NumReg = ?"_s, {anno, numero});
    if (!q.next()) throw ImpegnoNonTrovato();
    return {q.flag(u"FlResiduo"_s), q.toInt(u"NumRegRes"_s), q.date(u"DataReg"_s)};
}

std::vector<Candidato> candidati(db::Connection& c, const QString& dove, const QVariantList& valori) {
    std::vector<Candidato> v;
    // The condition is SQL text whose placeholders must match the values in number and order. The
    // sorting matters: the first match wins and the running total grows in this order.
    for (db::Query q = c.query(u"SELECT Anno, NumReg, Importo, FlRegFat FROM PrimaNotaFin WHERE "_s + dove +
                                   u" ORDER BY Anno, NumReg, Riga"_s,
                               valori);
         q.next();)
        v.push_back(
            {q.toInt(u"Anno"_s), q.toInt(u"NumReg"_s), q.amount(u"Importo"_s), q.flag(u"FlRegFat"_s)});
    return v;
}

}  // namespace

std::vector<PagamentoOrdine> LeggiPagamenti(db::Connection& c, int anno, const FiltriPagamenti& f) {
    // The filters of both halves, bound.
    QString filtri;
    // The values of one half only. Each condition added to the text must add its values here at
    // the same moment, because binding goes by position.
    QVariantList valori;
    if (!f.parolaOrdine.isEmpty()) {
        // Without COALESCE a NULL note would make the NOT LIKE unknown, and orders without a note
        // would vanish from the list.
        filtri += u" AND UPPER(COALESCE(O.Note, '')) NOT LIKE ?"_s;
        valori << u'%' + f.parolaOrdine.toUpper() + u'%';
    }
    if (f.cliFor != 0) {
        filtri += u" AND O.CliFor = ?"_s;
        valori << f.cliFor;
    }
    if (f.dal.isValid()) {
        filtri += u" AND O.DataReg >= ?"_s;
        valori << f.dal;
    }
    if (f.al.isValid()) {
        filtri += u" AND O.DataReg <= ?"_s;
        valori << f.al;
    }
    // The values are handed over here so that the category codes fall between those of the dates
    // and that of the party's word, as their placeholders do.
    if (const QString k = ComposizioneStampa::CondizioneCategorie(u"Categoria"_s, f.categorie, valori);
        !k.isEmpty())
        filtri += u" AND O.CliFor IN (SELECT Codice FROM CliFor WHERE "_s + k + u')';
    if (!f.parolaParte.isEmpty()) {
        filtri +=
            u" AND O.CliFor NOT IN (SELECT Codice FROM CliFor WHERE UPPER(COALESCE(Note, '')) LIKE ?)"_s;
        valori << u'%' + f.parolaParte.toUpper() + u'%';
    }
    // Year and filter values appear twice, once per half of the UNION. For 2024 with only party 7
    // chosen the list is 2024, 7, 2024, 7.
    QVariantList tutti{anno};
    tutti += valori;
    tutti << anno;
    tutti += valori;
    // Every row, equal ones too: each is a payment.
    const QString sql = meta(u"Mandato"_s, u"Mandati"_s, u"MandatiRighe"_s, true) + filtri +
                        u" UNION ALL "_s + meta(u"Reversale"_s, u"Reversali"_s, u"ReversaliRighe"_s, false) +
                        filtri + u" ORDER BY Ordine, Anno, Serie, NumReg, Progressivo"_s;
    std::vector<PagamentoOrdine> v;
    for (db::Query q = c.query(sql, tutti); q.next();) {
        PagamentoOrdine p;
        p.tipo = q.text(u"Tipo"_s);
        p.anno = q.toInt(u"Anno"_s);
        p.numReg = q.toInt(u"NumReg"_s);
        p.serie = q.toInt(u"Serie"_s);
        p.cliFor = q.integer(u"CliFor"_s);
        p.annoI = q.toInt(u"AnnoI"_s);
        p.impegno = q.toInt(u"Impegno"_s);
        p.progressivoI = q.toInt(u"ProgressivoI"_s);
        p.annoPN = q.toInt(u"AnnoPN"_s);
        p.numRegPN = q.toInt(u"NumRegPN"_s);
        p.dataPag = q.date(u"DataPag"_s);
        p.dataVal = q.date(u"DataVal"_s);
        p.dataImp = q.date(u"DataImp"_s);
        p.importo = q.amount(u"Importo"_s);
        p.note = q.text(u"Note"_s);
        p.descrizione = q.text(u"Descrizione"_s);
        p.annoR = q.toInt(u"AnnoR"_s);
        p.serieR = q.toInt(u"SerieR"_s);
        p.reversale = q.toInt(u"Reversale"_s);
        v.push_back(std::move(p));
    }
    return v;
}

EsitoDocumento RisolviDocumento(db::Connection& c, const PagamentoOrdine& p, const RegoleDocumento& r) {
    using T = EsitoDocumento::Tipo;
    // Read before any rule is applied, so a missing commitment throws even for a payment that
    // would be excluded.
    const Impegno impegno = leggiImpegno(c, p.annoI, p.impegno);
    if (r.tempiPagamento && r.escludiPartiteDiGiro) {
        db::Query q = c.query(
            u"SELECT Tipo, Titolo FROM ImpegniRighe WHERE Anno = ? AND NumReg = ? AND Progressivo = ?"_s,
            {p.annoI, p.impegno, p.progressivoI});
        if (!q.next()) throw ImpegnoNonTrovato();
        claPdcF titolo;
        // A title that is not found in the chart does not exclude the payment; only a found one of
        // nature D does.
        if (titolo.Cerca(q.text(u"Tipo"_s), q.toInt(u"Titolo"_s), 0, 0, 0) == claPdcF::EsitoCerca::Trovato &&
            titolo.Natura == u"D")
            return {T::Escluso};
    }
    const bool conRiferimento = p.numRegPN != 0;
    const bool conOrigine = impegno.residuo && impegno.numRegRes > 0;
    // The party's rows on the commitment row, or on the commitment of origin.
    const QString suRiga = u"(AnnoI = ? AND Impegno = ? AND ProgressivoI = ?)"_s;
    const QVariantList riga{p.annoI, p.impegno, p.progressivoI};
    QString suImpegno = suRiga;
    QVariantList valoriImpegno = riga;
    if (conOrigine) {
        // The origin is matched by year and number alone, without a row number. A residue with
        // dataReg in 2021 and numRegRes 40 also accepts rows on commitment 40 of 2021. The outer
        // brackets keep the OR from escaping the party condition put before it.
        suImpegno = u'(' + suRiga + u" OR (AnnoI = ? AND Impegno = ?))"_s;
        valoriImpegno << impegno.dataReg.year() << impegno.numRegRes;
    }
    const auto suParte = [&](const QString& dove, const QVariantList& v) {
        return candidati(c, u"CliFor = ? AND "_s + dove, QVariantList{p.cliFor} + v);
    };
    std::vector<Candidato> v;
    if (r.tempiPagamento) {
        // For a residue with a journal reference, the party's rows in the referenced entry count
        // too, whatever commitment they are on.
        if (impegno.residuo && conRiferimento)
            v = suParte(u'(' + suRiga + u" OR (Anno = ? AND NumReg = ?))"_s,
                        riga + QVariantList{p.annoPN, p.numRegPN});
        else
            v = suParte(suRiga, riga);
        // The wider search runs only when the row itself gave nothing; it adds something new only
        // if there is a commitment of origin.
        if (v.empty()) v = suParte(suImpegno, valoriImpegno);
    } else {
        v = suParte(suImpegno, valoriImpegno);
    }
    std::optional<std::pair<int, int>> documento;
    bool segnoRegFat = false;
    // A lone candidate is accepted without comparing amounts and without asking giaScritto.
    if (v.size() == 1) {
        documento = {v[0].anno, v[0].numReg};
    } else {
        size_t inizio = 0;
        bool daRegistro = false;
        // This scan only moves the starting point of the matching: candidates before the first
        // registered one are passed over, later ones are not filtered here.
        if (r.tempiPagamento && impegno.residuo && v.size() > 1 && (r.soloRegFat || r.soloFattPA)) {
            // The first candidate registered in the invoice register or with an e-invoice.
            for (size_t i = 0; i < v.size() && !daRegistro; ++i) {
                db::Query t = c.query(
                    u"SELECT FlRegFat, IDFatturaPA FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s,
                    {v[i].anno, v[i].numReg});
                if (t.next() && (t.flag(u"FlRegFat"_s) || !t.text(u"IDFatturaPA"_s).trimmed().isEmpty())) {
                    inizio = i;
                    daRegistro = true;
                }
            }
        }
        // With a reference, and no start found by the scan, the candidates are replaced by the
        // rows of the referenced entry. The list may become empty; the matching then does nothing
        // and the reference itself is used below.
        if (!daRegistro && conRiferimento) {
            const QString nellaRegistrazione = u"Anno = ? AND NumReg = ? AND "_s;
            const QVariantList registrazione{p.annoPN, p.numRegPN};
            if (r.tempiPagamento) {
                v = suParte(nellaRegistrazione + suRiga, registrazione + riga);
                if (v.empty() && conOrigine)
                    v = suParte(nellaRegistrazione + suImpegno, registrazione + valoriImpegno);
                // The mark on the financial row can later stand in for the header's, but only for
                // an entry of the fiscal year being printed.
                if (!v.empty() && v[0].anno == r.anno) segnoRegFat = v[0].regFat;
            } else {
                v = suParte(nellaRegistrazione + suImpegno, registrazione + valoriImpegno);
            }
        }
        // The amount against each candidate and against their running total.
        Amount totale;
        // The first hit ends the loop. A payment of 150 against rows of 100, 50 and 150 stops at
        // the second, where the total reaches 150, and never sees the third.
        for (size_t i = inizio; i < v.size() && !documento; ++i) {
            const Candidato& k = v[i];
            // Skipped before the sum, so entries already written do not swell the running total.
            // The function may be left unset.
            if (r.giaScritto && r.giaScritto(k.anno, k.numReg)) continue;
            totale += k.importo;
            // Under the payment-times rules an invoice-register row of 0 matches at once, whatever
            // the payment's amount.
            if ((r.tempiPagamento && k.regFat && k.importo.isZero()) || p.importo == k.importo ||
                p.importo == totale)
                documento = {k.anno, k.numReg};
        }
        // Last resort when no amount matched: the row's own journal reference.
        if (!documento && conRiferimento) documento = {p.annoPN, p.numRegPN};
    }
    if (!documento) return {T::NonTrovato};
    // The entry must be there, once.
    db::Query t = c.query(u"SELECT FlRegFat, IDFatturaPA FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s,
                          {documento->first, documento->second});
    if (!t.next()) return {T::NonTrovato};
    // Both marks must be read before the next step of the query, which moves off this row to look
    // for a duplicate header.
    const bool regFat = t.flag(u"FlRegFat"_s);
    const bool fattPA = !t.text(u"IDFatturaPA"_s).trimmed().isEmpty();
    if (t.next()) return {T::NonTrovato};
    // With soloRegFat, an entry whose header lacks the mark still passes if segnoRegFat was set.
    // With soloFattPA, only the header's identifier counts.
    if (r.tempiPagamento && ((r.soloFattPA && !fattPA) || (r.soloRegFat && !regFat && !segnoRegFat)))
        return {T::Escluso};
    return {T::Trovato, documento->first, documento->second};
}

QString DocumentoNonTrovato(const PagamentoOrdine& p) {
    // Ends with a line break so that several messages can be joined into one list.
    return u"Non riesco a determinare la registrazione del documento relativo al "_s + p.tipo + u" n. "_s +
           QString::number(p.numReg) + u" serie "_s + QString::number(p.serie) + u"\r\n"_s;
}

}  // namespace StampeGenerali
