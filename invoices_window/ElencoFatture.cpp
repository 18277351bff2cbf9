/*
 * Turns the list's filters into SQL pieces and runs the queries built on them.
 * ComponiElencoFatture makes the joins, the condition, the order and the bound values once; rows,
 * totals, positions and the row export are assembled from those pieces and so cover the same
 * documents, while the yearly statistics depend on the year alone. Placeholders are positional:
 * q.valori follows the question marks of from and then of condizione, and values for an outer
 * WHERE are appended after it. When the list is rebuilt, PosizioneRicordata finds the remembered
 * document or its predecessor and counts the rows ahead of it.
 */
#include "invoices_window/ElencoFatture.h"

#include "body/claTabPrestazione.h"
#include "common/db/Db.h"
#include "common/grid/GridBuffer.h"
#include "invoices/FiltriSdI.h"
#include "parties/claCliFor.h"

using namespace Qt::StringLiterals;

namespace {

// Null and empty text count alike here and in vuoto, so the two conditions are exact opposites and
// a row meets one or the other, never neither.
QString pieno(const Dialect& d, const QString& colonna) {
    return d.nullToEmpty(colonna) + u" <> ''"_s;
}
QString vuoto(const Dialect& d, const QString& colonna) {
    return d.nullToEmpty(colonna) + u" = ''"_s;
}
// A condition text of the shared filters without its leading " AND ".
QString senzaAnd(const QString& t) {
    // The shared filters are written to be appended to a WHERE, but here conditions are joined
    // with AND later, so the five characters of the prefix must go or the operator would appear
    // twice.
    return t.startsWith(u" AND "_s) ? t.mid(5) : t;
}

// Indexed from 0, so SQL month 1 is kMesi[0]. The names become parts of column aliases in the
// statistics.
const char* const kMesi[] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                             "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};

}  // namespace

QString InterrogazioneElenco::select() const {
    // The certified address for invoices wins, and the general one stands in when it is null or
    // empty. The aliases matter to other code: NomeClienteElenco finds its cells by them, and
    // PosizioneInElenco wraps this text as a derived table whose columns it addresses by name.
    return u"SELECT Ricevute.*, CliFor.Email AS Email, CASE WHEN CliFor.PecFattura IS NULL OR "
           "CliFor.PecFattura = '' THEN CliFor.PEC ELSE CliFor.PecFattura END AS PEC, CliFor.Localita AS "
           "Localita, CliFor.Provincia AS Provincia, CliFor.CodiceUfficioFPA AS CodiceUfficioFPA, "
           "CliFor.Codice AS CliForCodice, CliFor.RagSoc AS CliForRagSoc, CliFor.Categoria AS "
           "CliForCategoria, CliFor.Progressivo AS CliForProgressivo, CliFor.CodiceIscrizione AS "
           "CliForCodiceIscrizione, CliFor.SoggettoFPA AS CliForSoggettoFPA FROM "_s +
           from + u" WHERE "_s + condizione;
}

namespace {

// A cell's whole number as QVariant::toInt gives it; the text of a number as a
// list keeps it (at most nine digits) is read without the generic conversion.
int intero(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        // Reading the QString in place avoids a copy, and the cast is valid only because typeId
        // was checked just before.
        const QString& t = *static_cast<const QString*>(v.constData());
        // Nine digits reach at most 999999999, which fits an int, so the loop needs no overflow
        // check. "042" gives 42; a sign, a space or a longer text goes to toInt.
        if (!t.isEmpty() && t.size() <= 9) {
            int n = 0;
            for (const QChar c : t) {
                if (c < u'0' || c > u'9') return v.toInt();
                n = n * 10 + (c.unicode() - u'0');
            }
            return n;
        }
    }
    return v.toInt();
}

}  // namespace

std::optional<QString> NomeClienteElenco(const GridRow& r) {
    // The customer's cells, found once for each list read (a page names a customer per row).
    static thread_local GridColumns celle({u"CliForCodice"_s, u"CliForCategoria"_s, u"CliForProgressivo"_s,
                                           u"CliForRagSoc"_s, u"CliForCodiceIscrizione"_s});
    const QVariant& codice = celle.value(r, 0);
    // A null code comes from the LEFT JOIN finding no customer for the document, so there is
    // nothing to name.
    if (codice.isNull()) return std::nullopt;
    return claCliFor::RagSocEstesa(intero(codice), celle.value(r, 1).toString(), intero(celle.value(r, 2)),
                                   celle.value(r, 3).toString(), celle.value(r, 4).toString(), false);
}

QString InterrogazioneElenco::totali(const Dialect& d) const {
    // COALESCE turns the null that SUM gives over no rows into 0, so an empty list still has
    // totals.
    auto somma = [&d](const char* c, const char* nome) {
        return u"COALESCE("_s + d.sumExact(u"Ricevute."_s + QLatin1StringView(c)) + u", 0) AS "_s +
               QLatin1StringView(nome);
    };
    // LeggiTotaliElencoFatture reads these columns by index 0 to 3, so their order here and there
    // must change together.
    return u"SELECT "_s + somma("Imponibile", "TotImpo") + u", "_s + somma("Totale", "TotDoc") + u", "_s +
           somma("ImportoIVA", "TotIva") + u", "_s + somma("ImportoIVASP", "TotIvaSP") + u" FROM "_s + from +
           u" WHERE "_s + condizione;
}

QString InterrogazioneElenco::pagamenti() const {
    return u"SELECT DISTINCT Ricevute.Tipo, Ricevute.CodPag, Count(*) AS NrDoc FROM "_s + from +
           u" WHERE "_s + condizione;
}

InterrogazioneElenco ComponiElencoFatture(const FiltriElencoFatture& f, const Dialect& d) {
    QStringList parti;
    QVariantList valori;
    // Adds a condition together with its values, which keeps the question marks and the bound
    // values in step. A condition pushed straight into parti must therefore carry no placeholder.
    auto aggiungi = [&](const QString& testo, const QVariantList& v = {}) {
        parti << testo;
        valori << v;
    };
    // Reminders still to be sent are listed across years, so this condition replaces the one on
    // the working year instead of joining it.
    if (f.sollecitiDaInviare)
        aggiungi(pieno(d, u"Ricevute.SollecitoDaInviare"_s));
    else
        aggiungi(u"Ricevute.Anno = ?"_s, {f.anno});
    if (f.interna)
        aggiungi(senzaAnd(Globale::FiltroTravasoSap(f.sapInviati, f.sapErrati, f.sapMassivo, f.sapManuale)));
    if (f.dal.isValid()) aggiungi(u"Ricevute.DataReg >= ?"_s, {f.dal});
    if (f.al.isValid()) aggiungi(u"Ricevute.DataReg <= ?"_s, {f.al});
    if (f.numDal) aggiungi(u"Ricevute.NumReg >= ?"_s, {*f.numDal});
    if (f.numAl) aggiungi(u"Ricevute.NumReg <= ?"_s, {*f.numAl});
    if (f.ivaReg != 0) aggiungi(u"Ricevute.IvaReg = ?"_s, {f.ivaReg});
    if (f.cliFor != 0) aggiungi(u"CliFor.Codice = ?"_s, {f.cliFor});
    if (f.tipo < 0)
        aggiungi(u"Ricevute.Tipo IN ('N', 'F')"_s);
    else
        aggiungi(u"Ricevute.Tipo = ?"_s, {f.tipo == 1 ? u"N"_s : u"F"_s});
    // Ignored when every customer gets an e-invoice. Otherwise it keeps the documents with no
    // e-invoice document type and no e-mail sending recorded.
    if (f.soloDaInviare && !f.tuttiClienti)
        aggiungi(u"Ricevute.TipoDocumentoFPA IS NULL AND "_s + vuoto(d, u"Ricevute.InvioEmail"_s));
    if (f.soloEmail) aggiungi(pieno(d, u"CliFor.Email"_s));
    // The parentheses are needed because AND binds tighter than OR: without them a filled
    // PecFattura would let a row past the other conditions.
    if (f.soloPec)
        aggiungi(u"("_s + pieno(d, u"CliFor.PEC"_s) + u" OR "_s + pieno(d, u"CliFor.PecFattura"_s) + u')');
    const QString sdi = Condivisa::FiltroStatoSdI(f.sdiDaInviare, f.sdiInviati, f.sdiSenzaEsito,
                                                  f.sdiNonConsegnati, f.sdiDaAggiornare);
    if (!sdi.isEmpty()) aggiungi(senzaAnd(sdi));
    // A condition that is never true keeps the statement valid, with its columns, while it returns
    // no rows.
    if (f.primaRicerca) aggiungi(u"1 = 0"_s);

    InterrogazioneElenco q;
    // ComponiEsportazioniInterne searches for this exact text, outer parentheses included, to put
    // the document rows under the list. A change here, even of a space, must be made there too.
    q.from = u"(Ricevute LEFT JOIN CliFor ON Ricevute.CliFor = CliFor.Codice)"_s;
    if (f.conCIG || f.senzaCIG) {
        // The CIG filters select customers: FlCIG is 1 for a customer with at least
        // one selected document carrying a CIG.
        const QString cig =
            u"(SELECT Ricevute.CliFor AS CliFor, MAX(CASE WHEN "_s + pieno(d, u"Ricevute.CIG"_s) +
            u" THEN 1 ELSE 0 END) AS FlCIG FROM Ricevute LEFT JOIN CliFor ON Ricevute.CliFor = "
            "CliFor.Codice WHERE "_s +
            parti.join(u" AND "_s) + u" GROUP BY Ricevute.CliFor) RicevuteCIG"_s;
        // The subquery repeats the conditions gathered so far, so their values are bound twice,
        // first for from and then for condizione. With year 2024 and register 3 the values become
        // 2024, 3, 2024, 3. The FlCIG tests are added only after the subquery text is built, since
        // that table does not exist inside it.
        q.from = u'(' + q.from + u" LEFT JOIN "_s + cig + u" ON Ricevute.CliFor = RicevuteCIG.CliFor)"_s;
        q.valori = valori;
        if (f.conCIG) parti << u"RicevuteCIG.FlCIG = 1"_s;
        if (f.senzaCIG) parti << u"RicevuteCIG.FlCIG = 0"_s;
    }
    q.valori << valori;
    q.condizione = parti.join(u" AND "_s);
    // These are bare output names of select(), not qualified columns, because PosizioneInElenco
    // splits them at the commas and uses them as columns of b.
    q.ordine = f.sollecitiDaInviare ? u"DataReg, NumReg"_s : u"IvaReg, NumReg"_s;
    return q;
}

TotaliElencoFatture LeggiTotaliElencoFatture(const InterrogazioneElenco& q, db::Connection& c) {
    TotaliElencoFatture t;
    db::Query r = c.query(q.totali(c.dialect()), q.valori);
    // An aggregate without GROUP BY returns one row; if none is read, the amounts stay as
    // constructed.
    if (r.next()) {
        t.TotImpo = r.amount(0);
        t.TotDoc = r.amount(1);
        t.TotIva = r.amount(2);
        t.TotIvaSP = r.amount(3);
    }
    return t;
}

std::optional<int> PosizioneInElenco(const InterrogazioneElenco& q, db::Connection& c, int anno,
                                     const QString& tipo, int ivaReg, qint64 numReg) {
    // The order's values of the document, then the rows before it in the list's
    // order followed by its key (as the grid reads it).
    const QString lista = u"SELECT * FROM ("_s + q.select() + u") b"_s;
    QVariantList v = q.valori;
    v << anno << tipo << ivaReg << numReg;
    // This first read does two jobs: it proves the document is in the filtered list and fetches
    // the values its position depends on.
    db::Query r = c.query(lista + u" WHERE b.Anno = ? AND b.Tipo = ? AND b.IvaReg = ? AND b.NumReg = ?"_s, v);
    if (!r.next()) return std::nullopt;
    QStringList termini = q.ordine.split(u',', Qt::SkipEmptyParts);
    for (QString& t : termini) t = t.trimmed();
    // The key columns missing from the order are added to break ties, so that no two documents
    // compare equal. "IvaReg, NumReg" becomes IvaReg, NumReg, Anno, Tipo.
    for (const QString& k : ChiaveElencoFatture())
        if (!termini.contains(k, Qt::CaseInsensitive)) termini << k;
    QVariantList valori;
    for (const QString& t : termini) {
        const QVariant x = r.value(t);
        if (x.isNull()) return std::nullopt;  // nulls sort differently by kind
        valori << x;
    }
    QStringList alternative;
    QVariantList binds = q.valori;
    // Spells out "sorts before" column by column: (IvaReg < ?) OR (IvaReg = ? AND NumReg < ?) and
    // so on, each alternative fixing the earlier columns and comparing the next. Values are added
    // in the order the marks are written, so four columns bind 1+2+3+4 = 10 values after those of
    // the list.
    for (int i = 0; i < termini.size(); ++i) {
        QStringList uguali;
        for (int j = 0; j < i; ++j) {
            uguali << u"b."_s + termini[j] + u" = ?"_s;
            binds << valori[j];
        }
        uguali << u"b."_s + termini[i] + u" < ?"_s;
        binds << valori[i];
        alternative << u'(' + uguali.join(u" AND "_s) + u')';
    }
    // The number of rows strictly before the document is its 0-based position; the first one
    // counts 0.
    return int(c.scalarInt(
        u"SELECT COUNT(*) FROM ("_s + q.select() + u") b WHERE "_s + alternative.join(u" OR "_s), binds));
}

std::optional<qint64> DocumentoRicordato(const InterrogazioneElenco& q, db::Connection& c, int anno,
                                         const QString& tipo, int ivaReg, qint64 numReg) {
    QVariantList v = q.valori;
    // The range holds just two numbers, and descending order prefers the remembered one. For 57 it
    // accepts 57, then 56; with neither listed the result is nullopt, even if 55 is there.
    v << anno << tipo << ivaReg << numReg - 1 << numReg;
    db::Query r = c.query(u"SELECT b.NumReg FROM ("_s + q.select() +
                              u") b WHERE b.Anno = ? AND b.Tipo = ? AND b.IvaReg = ? AND b.NumReg >= ? AND "
                              "b.NumReg <= ? ORDER BY b.NumReg DESC"_s,
                          v);
    if (!r.next()) return std::nullopt;
    return r.value(0).toLongLong();
}

QVector<ContoTipoPrestazione> LeggiContiTipiPrestazione(db::Connection& c) {
    QVector<ContoTipoPrestazione> out;
    db::Query r = c.query(u"SELECT TipoPrestazione FROM TabPrestazioni GROUP BY TipoPrestazione"_s);
    while (r.next()) {
        // A fresh object for each type keeps one type's account from carrying over to the next.
        // The type has to be set before ImpostaCampiFendri, and the account fields are read after
        // it.
        claTabPrestazione p(&c);
        p.TipoPrestazione = r.value(0).toString();
        p.ImpostaCampiFendri();
        out.push_back({p.TipoPrestazione, p.CodicePelmora, p.DescrizionePelmora});
    }
    return out;
}

EsportazioniInterne ComponiEsportazioniInterne(const InterrogazioneElenco& q, int anno,
                                               const QVector<ContoTipoPrestazione>& tipi, const Dialect& d) {
    // The vendor's account code and description of each service type, as CASE
    // expressions over TabPrestazioni.TipoPrestazione (their texts quoted).
    QString codice = u"CASE"_s, descrizione = u"CASE"_s;
    for (const ContoTipoPrestazione& t : tipi) {
        const QString quando = u" WHEN TabPrestazioni.TipoPrestazione = "_s + Dialect::textLiteral(t.tipo);
        codice += quando + u" THEN "_s + Dialect::textLiteral(t.codice);
        descrizione += quando + u" THEN "_s + Dialect::textLiteral(t.descrizione);
    }
    codice += u" ELSE '' END"_s;
    descrizione += u" ELSE '' END"_s;
    // A code stored on the service itself takes precedence over the one of its type. The row
    // export keeps the two in separate columns, while the statistics group by this merged value.
    const QString conto = u"COALESCE(TabPrestazioni.CodicePelmora, "_s + codice + u')';

    EsportazioniInterne e;
    // The list's joins (with the CIG table when used) under the rows.
    QString from = q.from;
    // Only the innermost join is swapped, so a CIG table wrapped around it stays in place. The
    // subquery's own join has no parenthesis before Ricevute and is not matched. The table names
    // remain the same, so q.condizione still applies unchanged, and no placeholder is added, so
    // q.valori still fits.
    from.replace(u"(Ricevute LEFT JOIN CliFor ON Ricevute.CliFor = CliFor.Codice)"_s,
                 u"((((RicevuteRighe LEFT JOIN Ricevute ON RicevuteRighe.Anno = Ricevute.Anno AND "
                 "RicevuteRighe.Tipo = Ricevute.Tipo AND RicevuteRighe.IvaReg = Ricevute.IvaReg AND "
                 "RicevuteRighe.NumReg = Ricevute.NumReg) LEFT JOIN Contratti ON "
                 "RicevuteRighe.ProgressivoContratto = Contratti.Progressivo) LEFT JOIN TabPrestazioni ON "
                 "RicevuteRighe.Codice = TabPrestazioni.Codice) LEFT JOIN CliFor ON Ricevute.CliFor = "
                 "CliFor.Codice) LEFT JOIN TabCategorieCF ON CliFor.Categoria = TabCategorieCF.Codice"_s);
    // The internal order number is not read from the services' e-invoice data: the
    // statement gives it empty.
    const QString ordineInterno = u"''"_s;
    e.righe =
        u"SELECT CASE WHEN "_s + pieno(d, u"Ricevute.Piva"_s) + u" THEN '005111' ELSE '005011' END || "_s +
        d.zeroPadded(u"Ricevute.CliFor"_s, 4) +
        u" AS CodiceSAP, Ricevute.CliFor AS CodiceCliente, TabCategorieCF.DescrizioneBreve AS Categoria, "
        "CliFor.RagSoc AS RagSoc, CliFor.Localita AS Localita, CliFor.Provincia AS Provincia, "
        "CliFor.Nazione AS Nazione, CliFor.Email AS Email, CliFor.PEC AS PEC, CliFor.CodFisc AS "
        "CodFiscAnag, CliFor.PIVA AS PivaAnag, Ricevute.CodFisc AS CodFisc, Ricevute.Piva AS Piva, "
        "Ricevute.Anno AS Anno, Ricevute.Tipo AS Tipo, Ricevute.NumReg AS NumReg, Ricevute.DataReg AS "
        "DataReg, RicevuteRighe.Codice AS Codice, TabPrestazioni.Descrizione AS Prestazione, "
        "TabPrestazioni.TipoPrestazione AS TipoPrestazione, "_s +
        codice +
        u" AS PdC, TabPrestazioni.CodicePelmora AS PdCPersonalizzato, RicevuteRighe.Descrizione AS "
        "DescrizioneRiga, RicevuteRighe.Importo AS Importo, RicevuteRighe.CodIVA AS CodIVA, "
        "RicevuteRighe.DataInizioPeriodo AS DataInizioPeriodo, RicevuteRighe.DataFinePeriodo AS "
        "DataFinePeriodo, "_s +
        d.month(u"Ricevute.DataReg"_s) + u" AS Mese, "_s + ordineInterno + u" AS OrdineInterno FROM "_s +
        from + u" WHERE "_s + q.condizione + u" ORDER BY Ricevute.IvaReg, Ricevute.NumReg"_s;
    e.valoriRighe = q.valori;

    QString mesi;
    // Adds one column per month, such as Gennaio2024, in which rows of other months count as 0.
    // The year is an int, so it can be written straight into the alias.
    for (int m = 0; m < 12; ++m)
        mesi += u", COALESCE(SUM(CASE WHEN "_s + d.month(u"Ricevute.DataReg"_s) + u" = "_s +
                QString::number(m + 1) + u" THEN RicevuteRighe.Importo ELSE 0 END), 0) AS "_s +
                QLatin1StringView(kMesi[m]) + QString::number(anno);
    // The list's filters play no part here: the year is the only bound value. GROUP BY repeats the
    // full expressions of the account and its description, which must stay identical to the
    // selected ones.
    e.statistica =
        u"SELECT Ricevute.Anno AS Anno, "_s + conto + u" AS PdC, "_s + descrizione + u" AS DescrizionePdC"_s +
        mesi + u", COALESCE(SUM(RicevuteRighe.Importo), 0) AS Totale"_s + QString::number(anno) +
        u" FROM ((RicevuteRighe LEFT JOIN Ricevute ON RicevuteRighe.Anno = Ricevute.Anno AND "
        u"RicevuteRighe.Tipo = "
        "Ricevute.Tipo AND RicevuteRighe.IvaReg = Ricevute.IvaReg AND RicevuteRighe.NumReg = "
        "Ricevute.NumReg) "
        "LEFT JOIN TabPrestazioni ON RicevuteRighe.Codice = TabPrestazioni.Codice) LEFT JOIN CliFor ON "
        "Ricevute.CliFor = CliFor.Codice WHERE Ricevute.Anno = ? GROUP BY Ricevute.Anno, "_s +
        conto + u", "_s + descrizione;
    e.valoriStatistica = {anno};
    return e;
}

std::optional<DocumentoElencato> DocumentoDellaRiga(const GridRow& riga) {
    if (!riga.isValid()) return std::nullopt;
    return DocumentoElencato{riga.value(u"Tipo"_s).toString(), riga.value(u"IvaReg"_s).toInt(),
                             riga.value(u"NumReg"_s).toLongLong()};
}

std::optional<int> PosizioneRicordata(const InterrogazioneElenco& q, db::Connection& c, int anno,
                                      const DocumentoElencato& d) {
    // Two steps are needed because the number found may be the preceding one, and the position
    // must be counted for that number.
    const std::optional<qint64> n = DocumentoRicordato(q, c, anno, d.tipo, d.ivaReg, d.numReg);
    if (!n) return std::nullopt;
    return PosizioneInElenco(q, c, anno, d.tipo, d.ivaReg, *n);
}
