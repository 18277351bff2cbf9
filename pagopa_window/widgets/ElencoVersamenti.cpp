/*
 * Turns the typed filters into one SQL condition on payments and one on the year's reporting
 * flows, and builds the bands of the payments grid from them. The two conditions are plain text
 * with `?` marks, and each has its own bind list; wherever a piece of text is repeated in a
 * statement, its binds are repeated at the same place. The total is built from the same two
 * conditions, so it agrees with the list. Once rows are read, the row rules work by band key, and
 * a payment row leaves a tag that its collection rows look up later.
 */
#include "pagopa_window/widgets/ElencoVersamenti.h"

#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/values/NumeroFattura.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "pagopa/ScrittoreElenchiPagoPA.h"
#include "pagopa_window/widgets/ColonnaElenco.h"
#include "shell/claAbilitazioni.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

// Midnight at the start of the day. The date ranges here are half-open, from one midnight up to
// but not including another, so a time of day stored in the column cannot drop a row from its last
// day.
QVariant inizio(const QDate& d) {
    return QDateTime(d, QTime(0, 0));
}

// The condition on PagoPaVersamenti (alias v) of the filters.
QString condizione(const FiltriVersamenti& f, const Dialect& d, QVariantList& binds) {
    // Each piece starts with " AND ", so the result can follow "WHERE 1=1" or any other condition
    // and is empty when no filter is set. Add a bind right after its `?`: callers paste this text
    // several times and repeat the whole list for each copy.
    QString w;
    // The column name comes from two fixed literals; typed text reaches the statement through the
    // binds alone.
    const QString data = f.PerRegolamento ? u"v.DataRegolamento"_s : u"v.DataPagamento"_s;
    if (f.Dal.isValid()) {
        w += u" AND "_s + data + u" >= ?"_s;
        binds << inizio(f.Dal);
    }
    if (f.Al.isValid()) {
        // The whole last day.
        w += u" AND "_s + data + u" < ?"_s;
        // With Al = 31/03 the bound is 01/04 at 00:00, excluded, so a payment of 31/03 at 18:30 is
        // still listed.
        binds << inizio(f.Al.addDays(1));
    }
    // An empty text adds neither condition nor bind. With ovunque false "RSS" binds "RSS%", with
    // true "%RSS%"; the wildcards are added after likeLiteral, so that they alone act as
    // wildcards, and likeEscape in the statement goes with that literal form.
    const auto prefisso = [&](const QString& col, const QString& testo, bool ovunque) {
        if (testo.isEmpty()) return;
        w += u" AND "_s + col + u" LIKE ?"_s + Dialect::likeEscape();
        binds << (ovunque ? u"%"_s : QString()) + Dialect::likeLiteral(testo) + u"%"_s;
    };
    prefisso(u"v.CodiceFiscale"_s, f.CodiceFiscale, false);
    prefisso(u"v.IdentificativoFlusso"_s, f.IdFlusso, false);
    if (!f.IUV.isEmpty()) {
        w += u" AND v.IUV = ?"_s;
        binds << f.IUV;
    }
    prefisso(u"v.Causale"_s, f.Causale, true);
    // Zero is a real code, bound as "00"; a negative value means no filter.
    if (f.Servizio >= 0) {
        // The management code: characters 1-2 of a 15-character IUV, 3-4 otherwise.
        w += u" AND (CASE WHEN LENGTH(v.IUV) = 15 THEN "_s + d.substring(u"v.IUV"_s, u"1"_s, u"2"_s) +
             u" ELSE "_s + d.substring(u"v.IUV"_s, u"3"_s, u"2"_s) + u" END) = ?"_s;
        // Padded to two digits because it is compared as text with two characters of the IUV: 7
        // becomes "07". A number of three digits is not cut and so matches nothing.
        binds << QString::number(f.Servizio).rightJustified(2, u'0');
    }
    // The repeats are counted over the whole table, not within the other filters or the year: a
    // position paid once in each of two years counts as paid twice. COUNT of the column skips
    // NULL, so payments with a NULL position never qualify.
    if (f.Doppi)
        w += u" AND v.IdPagoPaRiga IN (SELECT IdPagoPaRiga FROM PagoPaVersamenti GROUP BY IdPagoPaRiga "
             u"HAVING COUNT(IdPagoPaRiga) > 1)"_s;
    return w;
}

// The reporting flows of the year (the ten newest when asked).
QString condizioneFlussi(const FiltriVersamenti& f, int Anno, QVariantList& binds) {
    // Unlike condizione this text starts without AND, since callers put it straight after "WHERE".
    // It relies on the alias p for PagoPA. The year runs from 1 January to 1 January of the next,
    // the latter excluded.
    QString w = u" p.Tipo = 'R' AND p.Descrizione = 'RENDICONTAZIONE' AND p.DataReg >= ? AND p.DataReg < ?"_s;
    binds << inizio(QDate(Anno, 1, 1)) << inizio(QDate(Anno + 1, 1, 1));
    if (f.Ultimi10) {
        // The subquery repeats the type and year conditions because LIMIT must count only the
        // flows of this year. IdPagoPA settles ties on the date, so the ten are the same at each
        // reading. They are chosen before the payment filters apply: with a filter set fewer than
        // ten flows may show.
        w += u" AND p.IdPagoPA IN (SELECT IdPagoPA FROM PagoPA WHERE Tipo = 'R' AND Descrizione = "
             u"'RENDICONTAZIONE' AND DataReg >= ? AND DataReg < ? ORDER BY DataReg DESC, IdPagoPA DESC "
             u"LIMIT 10)"_s;
        // The subquery has its own two marks, so the year's bounds are bound a second time: four
        // values in all.
        binds << inizio(QDate(Anno, 1, 1)) << inizio(QDate(Anno + 1, 1, 1));
    }
    return w;
}

// An amount column is a list column with the last flag of ColonnaElenco set and a named
// appearance, "Dare" unless the caller gives another.
GridColumn importo(const QString& k, const QString& t, int w, const QString& aspetto = u"Dare"_s) {
    GridColumn c = ColonnaElenco(k, t, w, true);
    c.appearance(aspetto);
    return c;
}

}  // namespace

bool FiltriVersamenti::Filtrato() const {
    // Servizio counts from 0 up, as in condizione. A new field filter must be added both there and
    // here, or flows left without payments would go on showing.
    return Dal.isValid() || Al.isValid() || !CodiceFiscale.isEmpty() || !IdFlusso.isEmpty() ||
           !IUV.isEmpty() || !Causale.isEmpty() || Servizio >= 0;
}

// The payment and collection bands are described once, then completed for the view chosen: their
// select, binds and parent depend on whether a flow band stands above them. Nothing is read until
// the load at the end.
void CaricaElencoVersamenti(Grid& griglia, db::Connection& c, int Anno, const FiltriVersamenti& f,
                            const ContestoVersamenti& k) {
    const Dialect& d = c.dialect();
    QVariantList bindsV;
    const QString wv = condizione(f, d, bindsV);
    // Ends inside the WHERE clause, so that the view without grouping can append its condition on
    // the flows.
    const QString versamentiFiltrati = u"SELECT * FROM PagoPaVersamenti v WHERE 1=1"_s + wv;

    GridBand versamenti;
    versamenti.key = u"DETTAGLI"_s;
    versamenti.caption = u"Dettaglio Versamenti"_s;
    versamenti.orderBy = u"IdPagoPaVersamento"_s;
    versamenti.keyColumns = {u"IdPagoPaVersamento"_s};
    versamenti.allowAdd = versamenti.allowDelete = false;
    // Only the closing mark is edited, in the PagoPA-only edition.
    versamenti.allowUpdate = k.SoloPagoPA;
    // A table and a writer are given only when the band can be edited; otherwise it is a plain
    // reading of the select.
    if (k.SoloPagoPA) {
        versamenti.table = u"PagoPaVersamenti"_s;
        versamenti.writer = ScrittoreElenchiPagoPA::Griglia();
    }
    GridColumn chiuso = ColonnaElenco(u"flChiuso"_s, u"Chiuso"_s, 8);
    chiuso.flag();
    chiuso.locked = !k.SoloPagoPA;
    chiuso.hidden = !k.SoloPagoPA;
    // The counterpart of flChiuso: exactly one of the two columns shows, the mark in the
    // PagoPA-only edition, the posted amount in the other.
    GridColumn pn = importo(u"ImportoPN"_s, u"Importo Contab."_s, 12);
    pn.hidden = k.SoloPagoPA;
    versamenti.columns = {
        ColonnaElenco(u"Progressivo"_s, u"Progr."_s, 8),
        ColonnaElenco(u"TipoRiferimento"_s, u"Tipo Rif."_s, 12),
        ColonnaElenco(u"CodiceRiferimento"_s, u"Cod. Riferimento"_s, 15),
        ColonnaNascosta(ColonnaElenco(u"CodiceRiferimentoOPI"_s, u"Cod. Riferimento OPI"_s, 15)),
        ColonnaElenco(u"IUV"_s, u"IUV"_s, 20),
        ColonnaElenco(u"DataPagamento"_s, u"Data Pagamento"_s, 12).data(),
        ColonnaElenco(u"DataEsitoVersamento"_s, u"Data Esito"_s, 12).data(),
        ColonnaElenco(u"DataRegolamento"_s, u"Data Regolamento"_s, 15).data(),
        ColonnaNascosta(ColonnaElenco(u"DataRegistrazione"_s, u"Data Registrazione"_s, 12).data()),
        importo(u"ImportoPagato"_s, u"Importo Versato"_s, 12),
        pn,
        ColonnaElenco(u"Causale"_s, u"Causale"_s, 15),
        ColonnaNascosta(ColonnaElenco(u"ValoriChiave"_s, u"Prestazione"_s, 15)),
        ColonnaNascosta(ColonnaElenco(u"Parametri"_s, u"Parametri"_s, 15)),
        ColonnaElenco(u"TipoDebitore"_s, u"Tipo Debitore"_s, 6),
        ColonnaElenco(u"CodiceFiscale"_s, u"Codice Fiscale"_s, 12),
        ColonnaElenco(u"Denominazione"_s, u"Denominazione"_s, 20),
        importo(u"ImportoCommissione"_s, u"Importo Commissione"_s, 12, u"Avere"_s),
        ColonnaElenco(u"IdentificativoFlusso"_s, u"Identificativo Flusso"_s, 30),
        ColonnaElenco(u"CanalePagamento"_s, u"Canale di Pagamento"_s, 20),
        chiuso,
        ColonnaElenco(u"Stato"_s, u"Stato del Versamento"_s, 10).valueList(u"StatoVersamento"_s),
        ColonnaElenco(u"DescrizioneStato"_s, u"Annotazioni"_s, 20),
        ColonnaElenco(u"IdPagoPaRiversamento"_s, u"Riversamento"_s, 8),
        ColonnaNascosta(ColonnaElenco(u"DataEsportazione"_s, u"Data Esportazione"_s, 12).data())};
    versamenti.childrenByPage = true;

    GridBand reversali;
    reversali.key = u"REVERSALI"_s;
    reversali.caption = u"Dettaglio Reversali"_s;
    // The assessment each row collects and its chapter ("E 1.2.3.0").
    const auto testo = [&d](const QString& colonna) { return d.toText(u"a."_s + colonna); };
    // The LEFT JOIN keeps a collection row whose assessment is not found. IdPagoPaVersamento is
    // selected though it has no column, because it links the row to its payment.
    reversali.select =
        u"SELECT r.Anno, r.Serie, r.NumReg, r.Progressivo, r.Importo, r.IdPagoPaVersamento, "
        u"r.Accertamento, "_s +
        testo(u"Tipo"_s) + u" || ' ' || "_s + testo(u"Titolo"_s) + u" || '.' || "_s + testo(u"Categoria"_s) +
        u" || '.' || "_s + testo(u"Capitolo"_s) + u" || '.' || "_s + testo(u"Voce"_s) +
        u" AS Codice FROM ReversaliRighe r LEFT JOIN AccertamentiRighe a ON a.Anno = r.AnnoA AND "
        u"a.NumReg = r.Accertamento AND a.Progressivo = r.ProgressivoA"_s;
    reversali.orderBy = u"Progressivo"_s;
    reversali.parentKeys = reversali.childKeys = {u"IdPagoPaVersamento"_s};
    reversali.allowAdd = reversali.allowDelete = reversali.allowUpdate = false;
    // Annotazioni is not in the select: it stays empty and hidden until AspettoRigaVersamenti
    // writes an invoice or receipt reference in it.
    reversali.columns = {ColonnaElenco(u"Serie"_s, u"Serie"_s, 12).valueList(u"TabSerie"_s).disable(),
                         ColonnaElenco(u"NumReg"_s, u"Numero"_s, 12).disable(),
                         importo(u"Importo"_s, u"Importo"_s, 12).disable(),
                         ColonnaElenco(u"Accertamento"_s, u"Accertamento"_s, 15).disable(),
                         ColonnaElenco(u"Codice"_s, u"Capitolo"_s, 10).disable(),
                         ColonnaNascosta(ColonnaElenco(u"Annotazioni"_s, u"Annotazioni"_s, 30))};

    QVariantList bindsF;
    const QString wf = condizioneFlussi(f, Anno, bindsF);
    QVector<GridBand> bande;
    if (f.SenzaRaggruppamenti) {
        // The payments of the year's reporting flows.
        versamenti.select =
            versamentiFiltrati + u" AND v.IdPagoPA IN (SELECT p.IdPagoPA FROM PagoPA p WHERE"_s + wf + u")"_s;
        // The order follows the text: the payment filters come first, then the flow condition
        // inside the IN.
        versamenti.binds = bindsV + bindsF;
        // Here the payments are band 0; in the grouped view they are band 1, and parent must
        // follow.
        reversali.parent = 0;
        bande = {versamenti};
        if (!k.SenzaReversali) bande << reversali;
    } else {
        GridBand flussi;
        flussi.key = u"FLUSSO"_s;
        flussi.caption = u"Elenco Versamenti"_s;
        // The figures of each flow from its payments listed, computed for the
        // flows read (a page at a time), not for every flow of the year.
        const auto delFlusso = [&](const QString& espressione) {
            // A correlated subquery on p.IdPagoPA. It contains the payment filters, so the figures
            // count just the payments listed under the flow, and each use needs one more copy of
            // bindsV.
            return u"(SELECT "_s + espressione + u" FROM PagoPaVersamenti v WHERE v.IdPagoPA = p.IdPagoPA"_s +
                   wv + u")"_s;
        };
        // SUM over no rows is NULL, hence the COALESCE to 0, which COUNT does not need. NULLIF
        // turns an empty identifier into NULL, which COUNT skips: three payments with identifiers
        // "A", "" and NULL give Incassi 3 and Riversamenti 1.
        flussi.select =
            u"SELECT p.IdPagoPA, p.Stato, p.DataReg, p.NomeFile, p.Descrizione, p.flWS, COALESCE("_s +
            delFlusso(d.sumExact(u"v.ImportoPagato"_s)) + u", 0) AS Totale, "_s + delFlusso(u"COUNT(*)"_s) +
            u" AS Incassi, "_s + delFlusso(u"COUNT(NULLIF(v.IdentificativoFlusso, ''))"_s) +
            u" AS Riversamenti FROM PagoPA p WHERE"_s + wf;
        // Three copies for the three subqueries, then the flow condition. With two payment filters
        // and without Ultimi10 that makes 6 + 2 values, and the EXISTS below adds 2 more: 10
        // marks, 10 binds.
        flussi.binds = bindsV + bindsV + bindsV + bindsF;
        // A flow that lists no payment is left out when a filter is set, and a
        // web-service flow whose payments were all known already.
        const QString qualcuno =
            u"EXISTS (SELECT 1 FROM PagoPaVersamenti v WHERE v.IdPagoPA = p.IdPagoPA"_s + wv + u")"_s;
        // Without a filter, a flow whose flWS is 0 or NULL shows even when empty. Both branches
        // contain the EXISTS exactly once, which is why a single bindsV is added after them
        // whichever is taken.
        flussi.select += f.Filtrato() ? u" AND "_s + qualcuno
                                      : u" AND (p.flWS = 0 OR p.flWS IS NULL OR "_s + qualcuno + u")"_s;
        flussi.binds += bindsV;
        flussi.orderBy = u"DataReg DESC, IdPagoPA DESC"_s;
        flussi.keyColumns = {u"IdPagoPA"_s};
        flussi.allowAdd = flussi.allowDelete = flussi.allowUpdate = false;
        flussi.columns = {ColonnaElenco(u"Stato"_s, u"Stato"_s, 10).valueList(u"Stato"_s),
                          ColonnaElenco(u"DataReg"_s, u"Data Registrazione"_s, 12).data(),
                          importo(u"Totale"_s, u"Totale Incassato"_s, 12),
                          ColonnaElenco(u"Incassi"_s, u"N. Incassi"_s, 8).alignment(Qt::AlignHCenter),
                          ColonnaElenco(u"Riversamenti"_s, u"N. Rivers."_s, 8).alignment(Qt::AlignHCenter),
                          ColonnaElenco(u"NomeFile"_s, u"Nome File"_s, 20),
                          ColonnaElenco(u"Descrizione"_s, u"Descrizione"_s, 50)};
        flussi.childrenByPage = true;
        versamenti.select = versamentiFiltrati;
        versamenti.binds = bindsV;
        versamenti.parent = 0;
        versamenti.parentKeys = versamenti.childKeys = {u"IdPagoPA"_s};
        // The index of the payments in bande, where the flows are 0.
        reversali.parent = 1;
        bande = {flussi, versamenti};
        if (!k.SenzaReversali) bande << reversali;
    }
    PreparaElenco(griglia.model());
    // The series shown by their description.
    if (!k.SenzaReversali) Globale::CaricaValueList(griglia.model().valueList(u"TabSerie"_s), u"TabSerie"_s);
    griglia.setBands(bande);
    griglia.load(c);
}

// One sum serves both views: a flow the grouped view leaves out has no payment matching the
// filters, so it would add nothing. Both conditions fill the same list, in the order they appear
// in the statement.
Amount TotaleVersamenti(db::Connection& c, int Anno, const FiltriVersamenti& f) {
    QVariantList binds;
    const QString wv = condizione(f, c.dialect(), binds);
    const QString wf = condizioneFlussi(f, Anno, binds);
    return c.scalarAmount(u"SELECT "_s + c.dialect().sumExact(u"v.ImportoPagato"_s) +
                              u" FROM PagoPaVersamenti v WHERE 1=1"_s + wv +
                              u" AND v.IdPagoPA IN (SELECT p.IdPagoPA FROM PagoPA p WHERE"_s + wf + u")"_s,
                          binds);
}

// Bands are told apart by key, since their index changes with the view. A column brought into
// sight is shown for the whole band, and nothing here hides it again. The rules of a collection
// row read the tag of its payment, so the payment must have passed through here first.
void AspettoRigaVersamenti(Grid& griglia, GridRow& r, db::Connection& c, const ContestoVersamenti& k) {
    GridModel& m = griglia.model();
    const QString banda = r.bandKey();
    // Keeps the picture's name beside the picture itself, on the same cell.
    const auto figura = [&r](const QString& col, const QString& nome) {
        r.setMark(col, u"Figura"_s, nome);
        r.setMark(col, u"Immagine"_s, Globale::ListaImmagini().immagine(nome));
    };
    if (banda == u"FLUSSO"_s) {
        // A payment without a settlement-flow identifier marks the count.
        if (r.value(u"Riversamenti"_s).toInt() < r.value(u"Incassi"_s).toInt())
            r.setCellAppearance(u"Riversamenti"_s, kSfondoRosa);
        return;
    }
    if (banda == u"DETTAGLI"_s) {
        const int b = r.band();
        // A payment in state X or of zero amount is shown as void and locked.
        if (r.value(u"Stato"_s).toString() == u"X"_s ||
            r.value(u"ImportoPagato"_s).value<Amount>().isZero()) {
            r.setAppearance(kSfondoRosa);
            figura(u"ImportoPagato"_s, u"Annulla"_s);
            r.setDisabled(true);
        }
        if (k.RiferimentoOPI) {
            const QString rif = r.value(u"CodiceRiferimento"_s).toString();
            // Only the part before the first bar is shown: "123|45" gives "123", and a reference
            // without a bar is shown whole.
            r.show(u"CodiceRiferimentoOPI"_s, rif.section(u'|', 0, 0));
            m.setColumnHidden(b, u"CodiceRiferimentoOPI"_s, false);
        }
        // Also guards the use of k.Cfg in the loop below, which may be null.
        const bool spontanee = k.Cfg && k.Cfg->flPosizioniSpontanee;
        // A NULL position reads as 0 too, so both mean a payment tied to no position. A
        // contribution gets the warning whatever the configuration, any other type the "new"
        // picture only with spontaneous positions on.
        if (r.value(u"IdPagoPaRiga"_s).toInt() == 0 && !k.SoloPagoPA) {
            if (r.value(u"TipoRiferimento"_s).toString() == u"CONTRIBUTO"_s)
                figura(u"TipoRiferimento"_s, u"Attenzione"_s);
            else if (spontanee)
                figura(u"TipoRiferimento"_s, u"Nuovo"_s);
        }
        if (!r.value(u"DataEsportazione"_s).isNull() && m.columnHidden(b, u"DataEsportazione"_s))
            m.setColumnHidden(b, u"DataEsportazione"_s, false);
        if (spontanee) {
            if (!r.value(u"ValoriChiave"_s).toString().isEmpty() && m.columnHidden(b, u"ValoriChiave"_s))
                m.setColumnHidden(b, u"ValoriChiave"_s, false);
            const QString iuv = r.value(u"IUV"_s).toString();
            // The same rule as the service filter in condizione; the two must change together.
            // From an 18-character IUV starting "0107" it takes "07".
            const QString gestionale = iuv.size() == 15 ? iuv.left(2) : iuv.mid(2, 2);
            for (const claPagoPaCfg::ServizioAgg& s : k.Cfg->Servizi)
                if (!s.IdGestionale.isEmpty() && s.IdGestionale == gestionale) {
                    if (s.TipoServizio == u"FPC"_s) {
                        r.setAppearance(kSfondoGrigio);
                        // Read by the REVERSALI branch through the parent row.
                        r.setTag(u"FPC"_s);
                    }
                    break;
                }
        }
        return;
    }
    if (banda == u"REVERSALI"_s) {
        const GridRow versamento = r.parent();
        // Only collection rows under an FPC payment go on, which spares the query below for all
        // the others.
        if (!versamento.isValid() || versamento.tag().toString() != u"FPC"_s) return;
        const QString iuv = versamento.value(u"IUV"_s).toString();
        if (iuv.isEmpty()) return;
        // Runs once for each such row, and only the first document found is used.
        db::Query q = c.query(u"SELECT Tipo, NumReg, IvaReg, DataReg FROM Ricevute WHERE IUV = ?"_s, {iuv});
        if (!q.next()) return;
        const QString tipo = q.text(u"Tipo"_s);
        const QDate data = q.value(u"DataReg"_s).toDate();
        const qint64 numero = q.value(u"NumReg"_s).toLongLong();
        const QString numerazione = Globale::Abilitazioni().NumerazioneFatture();
        QString nota;
        // F and N take the number NumeroFattura composes, R the bare number; any other type leaves
        // the row without a note. A receipt 12 of 5 March 2024 reads "Ricevuta n. 12 del
        // 05/03/2024".
        if (tipo == u"F"_s || tipo == u"N"_s)
            nota = (tipo == u"F"_s ? u"Fattura n. "_s : u"NC n. "_s) +
                   Globale::NumeroFattura(c, data.year(), numero, q.value(u"IvaReg"_s).toInt(), numerazione);
        else if (tipo == u"R"_s)
            nota = u"Ricevuta n. "_s + QString::number(numero);
        else
            return;
        nota += u" del "_s + data.toString(u"dd/MM/yyyy"_s);
        r.show(u"Annotazioni"_s, nota);
        if (m.columnHidden(r.band(), u"Annotazioni"_s)) m.setColumnHidden(r.band(), u"Annotazioni"_s, false);
    }
}

}  // namespace PagoPA
