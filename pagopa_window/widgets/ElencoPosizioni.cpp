/*
 * Turns a set of filters into SQL conditions with positional binds, and from them lays out a grid
 * of debt positions, either as a single flat band or as flows with their positions, cancelled
 * positions and receipts below. CaricaElencoPosizioni drives the loading: it builds the condition,
 * assembles the bands, prepares the model's appearances and value lists, then sets the bands and
 * loads. Once rows exist, AspettoRigaPosizioni colours, locks and marks one row at a time and
 * reports what the row permits. The remaining functions tell flow rows from position rows, count a
 * flow's positions and collect the rows the user is working on. Condition fragments start with "
 * AND ", so they can be appended to one another after a "WHERE 1=1".
 */
#include "pagopa_window/widgets/ElencoPosizioni.h"

#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/run/TabelleFisse.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "comms/claEmail.h"
#include "pagopa/ScrittoreElenchiPagoPA.h"
#include "pagopa_window/widgets/ColonnaElenco.h"

#include <QDateTime>
#include <QItemSelectionModel>

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

// A date from 2000 or earlier counts as not set, as an invalid one does: 31/12/2000 gives no date
// filter, 01/01/2001 does.
bool dataValida(const QDate& d) {
    return d.isValid() && d.year() > 2000;
}

const QString kViva =
    u" AND flStornato = 0 AND flDaCancellare = 0 AND IdPagoPaCancellazione IS NULL AND DataCancellazione IS NULL"_s;

// The list's backgrounds, by name.
const QString kRiscosso = u"PagoPaRiscosso"_s, kGiallo = u"PagoPaGiallo"_s, kRettifica = u"PagoPaRettifica"_s,
              kRettificaNon = u"PagoPaRettificaNon"_s;

// The conditions of the notice and collection boxes.
QString avvisi(const FiltriPosizioni& f) {
    // An empty result means that none of the three boxes is ticked, and CaricaElencoPosizioni
    // relies on that to decide whether the flows need restricting too. The text holds no
    // placeholders, so it can go into both the position and the flow statements without touching
    // their binds.
    if (!f.AvvisiDaInviare && !f.AvvisiDaPubblicare && !f.DaIncassare) return {};
    QString w = kViva;
    // The boxes add up: with several ticked, a position has to meet the conditions of each. A
    // repeated flRiscosso = 0 is harmless.
    if (f.AvvisiDaInviare) w += u" AND flRiscosso = 0 AND flInviato = 0"_s;
    if (f.AvvisiDaPubblicare) w += u" AND flPubblicato = 0"_s;
    if (f.DaIncassare) w += u" AND flRiscosso = 0"_s;
    return w;
}

// Adds each placeholder and its bind together, tax code first and IUV second, because the binds
// are matched by position. The caller must append the returned text after any placeholder whose
// value is already in the list.
QString ricerca(const FiltriPosizioni& f, QVariantList& binds) {
    QString w;
    if (!f.CodiceFiscale.isEmpty()) {
        w += u" AND CodiceFiscale LIKE ?"_s + Dialect::likeEscape();
        // The wildcard is added after the typed text has gone through likeLiteral, and only at the
        // end, so this is a search by prefix: "RSS" finds values that begin with RSS, not those
        // that contain it further on.
        binds << Dialect::likeLiteral(f.CodiceFiscale) + u"%"_s;
    }
    if (!f.IUV.isEmpty()) {
        w += u" AND IUV LIKE ?"_s + Dialect::likeEscape();
        binds << Dialect::likeLiteral(f.IUV) + u"%"_s;
    }
    return w;
}

// The columns of a position band, in the order they are shown.
QVector<GridColumn> colonnePosizioni() {
    auto flag = [](const QString& k, const QString& t, int w) {
        GridColumn c = ColonnaElenco(k, t, w);
        c.flag();
        return c;
    };
    auto data = [](const QString& k, const QString& t, int w) {
        GridColumn c = ColonnaElenco(k, t, w);
        c.data();
        return c;
    };
    auto importo = [](const QString& k, const QString& t, int w) {
        GridColumn c = ColonnaElenco(k, t, w, true);
        c.appearance(u"Dare"_s);
        return c;
    };
    // Unlocks a column for editing. The three columns passed through here, Email, PEC and
    // flDaCancellare, are the ones AspettoRigaPosizioni locks again on closed rows, so a new
    // editable column has to be added there as well.
    auto modificabile = [](GridColumn c) {
        c.locked = false;
        return c;
    };
    return {
        flag(u"flRiscosso"_s, u"Riscosso"_s, 8),
        flag(u"flStornato"_s, u"Stornato"_s, 8),
        ColonnaElenco(u"Progressivo"_s, u"Progr."_s, 8),
        ColonnaElenco(u"TipoRiferimento"_s, u"Tipo Rif."_s, 12),
        ColonnaElenco(u"CodiceRiferimento"_s, u"Cod. Riferimento"_s, 15),
        ColonnaNascosta(ColonnaElenco(u"CodiceRiferimentoOrig"_s, u"Cod. Rif. Orig."_s, 15)),
        ColonnaElenco(u"CodiceRiferimentoPD"_s, u"Cod. Riferimento PD"_s, 15),
        ColonnaNascosta(ColonnaElenco(u"NrAccertamenti"_s, u"Conta.Acc."_s, 8)),
        ColonnaElenco(u"NumeroAvviso"_s, u"Numero Avviso"_s, 10),
        ColonnaElenco(u"IUV"_s, u"IUV"_s, 20),
        data(u"DataScadenza"_s, u"Data Scadenza"_s, 12),
        importo(u"Importo"_s, u"Importo"_s, 12),
        importo(u"ImportoRiscosso"_s, u"Importo Riscosso"_s, 10),
        importo(u"ImportoPN"_s, u"Importo Contab."_s, 10),
        ColonnaNascosta(ColonnaElenco(u"Rettifica"_s, u"Rettifica"_s, 20)),
        ColonnaElenco(u"Causale"_s, u"Causale"_s, 15),
        ColonnaNascosta(ColonnaElenco(u"Descrizione"_s, u"Descrizione estesa"_s, 20)).button(),
        ColonnaElenco(u"TipoDebitore"_s, u"Tipo Deb."_s, 6),
        ColonnaElenco(u"CodiceFiscale"_s, u"Codice Fiscale"_s, 12),
        ColonnaElenco(u"Denominazione"_s, u"Denominazione"_s, 20),
        ColonnaElenco(u"Indirizzo"_s, u"Indirizzo"_s, 20),
        ColonnaElenco(u"NumeroCivico"_s, u"Numero Civico"_s, 8),
        ColonnaElenco(u"Cap"_s, u"CAP"_s, 6),
        ColonnaElenco(u"Localita"_s, u"Localita"_s, 20),
        ColonnaElenco(u"Provincia"_s, u"Prov."_s, 6),
        ColonnaElenco(u"Nazione"_s, u"Nazione"_s, 10),
        ColonnaElenco(u"Telefono"_s, u"Telefono"_s, 10),
        modificabile(ColonnaElenco(u"Email"_s, u"E-mail"_s, 20)),
        modificabile(ColonnaElenco(u"PEC"_s, u"PEC"_s, 20)),
        ColonnaNascosta(ColonnaElenco(u"CodWS"_s, u"Stato Pubbl."_s, 8).valueList(u"CodWS"_s)),
        flag(u"flInviato"_s, u"Avviso inviato"_s, 10),
        flag(u"flPubblicato"_s, u"Avviso pubblicato"_s, 10),
        ColonnaElenco(u"DatiInvio"_s, u"Informaz. invio"_s, 15),
        ColonnaNascosta(ColonnaElenco(u"CodStorno"_s, u"Codice Storno"_s, 10).valueList(u"CodStorno"_s)),
        ColonnaNascosta(ColonnaElenco(u"DescrizioneScarto"_s, u"Descrizione dello scarto"_s, 20)),
        modificabile(flag(u"flDaCancellare"_s, u"Posiz. da cancellare"_s, 10)),
        ColonnaNascosta(ColonnaElenco(u"CodCancellazione"_s, u"Codice cancellazione"_s, 12)
                            .valueList(u"CodCancellazione"_s))
            .disable(),
        ColonnaNascosta(ColonnaElenco(u"EsitoCancellazione"_s, u"Esito cancellazione"_s, 20)).disable(),
        ColonnaNascosta(data(u"DataCancellazione"_s, u"Data Cancellazione"_s, 12)).disable(),
        ColonnaNascosta(ColonnaElenco(u"DataOraPub"_s, u"DataOra Pubblicazione"_s, 12)).dataOra().disable()};
}

// The hidden columns that a row with a value in them brings into sight.
const QStringList kMostrateDaValore = {
    u"Descrizione"_s,        u"CodStorno"_s,         u"DescrizioneScarto"_s, u"CodCancellazione"_s,
    u"EsitoCancellazione"_s, u"DataCancellazione"_s, u"DataOraPub"_s,        u"CodWS"_s};

// Shared by the flat list, the positions of a flow and the cancelled positions, which therefore
// have the same columns and the same saving rules. Rows can be changed but not added or deleted,
// and changes go to PagoPaRighe through the writer, with IdPagoPaRiga identifying the row.
GridBand bandaPosizioni(const QString& key, const QString& select, const QVariantList& binds) {
    GridBand b;
    b.key = key;
    b.caption = u"Dettaglio Posizioni Debitorie"_s;
    b.select = select;
    b.binds = binds;
    b.orderBy = u"IdPagoPaRiga"_s;
    b.table = u"PagoPaRighe"_s;
    b.writer = ScrittoreElenchiPagoPA::Griglia();
    b.keyColumns = {u"IdPagoPaRiga"_s};
    b.allowAdd = b.allowDelete = false;
    b.allowUpdate = true;
    b.columns = colonnePosizioni();
    return b;
}

}  // namespace

// Can run again on a model already prepared: backgrounds are inserted under fixed names and value
// lists are emptied before they are filled. Dare and Avere are the exception, since they are set
// only where the model lacks them.
void PreparaElenco(GridModel& m) {
    const auto sfondo = [](const QColor& c) {
        GridAppearance a;
        a.back = c;
        return a;
    };
    m.appearances().insert(kSfondoGrigio, sfondo(QColor(224, 224, 224)));
    m.appearances().insert(kRiscosso, sfondo(QColor(245, 245, 245)));
    m.appearances().insert(kSfondoRosa, sfondo(QColor(255, 192, 192)));
    m.appearances().insert(kGiallo, sfondo(QColor(255, 255, 192)));
    m.appearances().insert(kRettifica, sfondo(QColor(192, 255, 255)));
    m.appearances().insert(kRettificaNon, sfondo(QColor(192, 192, 255)));
    // The amount looks of the standard set-up, for a grid laid without it.
    for (const auto& [nome, colore] :
         {std::pair{u"Dare"_s, QColor(0, 0, 255)}, std::pair{u"Avere"_s, QColor(255, 0, 0)}})
        if (!m.appearances().contains(nome)) {
            GridAppearance a;
            a.fore = colore;
            a.bold = true;
            a.alignment = Qt::AlignRight;
            m.appearances().insert(nome, a);
        }
    // The fixed tables are loaded before DizStatiPagoPA is read just below to fill the Stato list.
    Condivisa::CaricaTabelleFisse();
    const auto riempi = [&m](const QString& nome, const QVector<QPair<QString, QString>>& voci) {
        GridValueList& l = m.valueList(nome);
        // Without the clear, each new load of the list would add the same entries once more.
        l.clear();
        for (const auto& [v, t] : voci) l.add(v, t);
    };
    riempi(u"Stato"_s, Condivisa::DizStatiPagoPA().voci());
    riempi(u"CodStorno"_s, {{u"R"_s, u"Rifiutata"_s}, {u"S"_s, u"Scartata"_s}});
    riempi(u"CodCancellazione"_s, {{u"C"_s, u"Cancellata"_s}, {u"S"_s, u"Scartata"_s}});
    riempi(u"CodWS"_s, {{u"I"_s, u"Inserito"_s}, {u"P"_s, u"Pubblicato"_s}});
    riempi(
        u"StatoVersamento"_s,
        {{u"I"_s, u"Inserito"_s}, {u"E"_s, u"Elaborato"_s}, {u"R"_s, u"Riscosso"_s}, {u"X"_s, u"Errato"_s}});
}

// Appends its values to binds in the order of the placeholders in the returned text, so the two
// must be used together. DaCancellare wins over DaPubblicare, and with either of them the start
// date and the search boxes are left out; the service and Spontanee conditions are added in every
// case.
QString CondizionePosizioni(const FiltriPosizioni& f, QVariantList& binds) {
    QString w = avvisi(f);
    if (f.DaCancellare) {
        w += u" AND flDaCancellare <> 0 AND IdPagoPaCancellazione IS NULL AND DataCancellazione IS NULL"_s;
    } else if (f.DaPubblicare) {
        w += u" AND CodWS = 'I' AND flStornato = 0"_s;
    } else {
        if (dataValida(f.DataRegDal)) {
            // A spontaneous position has no IdPagoPA, hence no flow whose DataReg could be
            // compared, so its own publication time is used instead.
            w += f.Spontanee ? u" AND DataOraPub >= ?"_s
                             : u" AND IdPagoPA IN (SELECT IdPagoPA FROM PagoPA WHERE DataReg >= ?)"_s;
            // Midnight at the start of the day, so that records from the whole of the chosen day
            // are included.
            binds << QDateTime(f.DataRegDal, QTime(0, 0));
        }
        w += ricerca(f, binds);
    }
    // Zero is a valid service; a negative number means no filter on it.
    if (f.Servizio >= 0) {
        // The management code: characters 1-2 of a 15-character IUV, 3-4 otherwise.
        w += u" AND (CASE WHEN LENGTH(IUV) = 15 THEN SUBSTR(IUV, 1, 2) ELSE SUBSTR(IUV, 3, 2) END) = ?"_s;
        // Padded to two digits because it is compared as text with two characters of the IUV:
        // service 7 binds "07", which matches a 15-character IUV beginning with 07, or a longer
        // one with 07 in third and fourth place.
        binds << QString::number(f.Servizio).rightJustified(2, u'0');
    }
    w += f.Spontanee ? u" AND IdPagoPA IS NULL"_s : u" AND IdPagoPA IS NOT NULL"_s;
    return w;
}

// The position statement is built once and reused by each position band, while the flow statement
// collects its own binds in a separate list, since each band is queried with its own values.
void CaricaElencoPosizioni(Grid& griglia, db::Connection& c, const FiltriPosizioni& f) {
    QVariantList bindsPos;
    const QString condizione = CondizionePosizioni(f, bindsPos);
    const QString select = u"SELECT * FROM PagoPaRighe WHERE 1=1"_s + condizione;

    QVector<GridBand> bande;
    if (f.SenzaRaggruppamenti) {
        bande = {bandaPosizioni(u"DETTAGLI"_s, select, bindsPos)};
    } else {
        GridBand flussi;
        flussi.key = u"FLUSSO"_s;
        flussi.caption = u"Flusso Posizioni Debitorie"_s;
        QVariantList binds;
        QString w;
        // With a notice or collection box ticked, a flow is listed only if it is of type I, in
        // state P and has at least one position that meets the same conditions.
        if (const QString a = avvisi(f); !a.isEmpty())
            w +=
                u" AND Tipo = 'I' AND Stato = 'P' AND IdPagoPA IN (SELECT IdPagoPA FROM PagoPaRighe WHERE 1=1"_s +
                a + u")"_s;
        if (f.DaPubblicare) w += u" AND flWS <> 0 AND Stato = 'E'"_s;
        if (dataValida(f.DataRegDal)) {
            w += u" AND DataReg >= ?"_s;
            binds << QDateTime(f.DataRegDal, QTime(0, 0));
        }
        // The sub-select is added only when there is something to search for; otherwise it would
        // drop the flows that have no positions at all. Its placeholders follow the one for the
        // date, matching the order of the binds.
        if (!f.CodiceFiscale.isEmpty() || !f.IUV.isEmpty())
            w += u" AND IdPagoPA IN (SELECT IdPagoPA FROM PagoPaRighe WHERE 1=1"_s + ricerca(f, binds) +
                 u")"_s;
        flussi.select =
            u"SELECT IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, DataFineValidita, Descrizione, "
            u"NomeFile, flWS FROM PagoPA WHERE (Tipo = 'I' OR Tipo = 'C')"_s +
            w;
        flussi.binds = binds;
        flussi.orderBy = u"DataReg DESC, IdPagoPA DESC"_s;
        flussi.keyColumns = {u"IdPagoPA"_s};
        flussi.allowAdd = flussi.allowDelete = flussi.allowUpdate = false;
        flussi.childrenByPage = true;
        auto disabilitata = [](GridColumn col) { return col.disable(); };
        flussi.columns = {
            disabilitata(ColonnaElenco(u"Tipo"_s, u"Tipo Rif."_s, 10)),
            disabilitata(ColonnaElenco(u"Stato"_s, u"Stato"_s, 10).valueList(u"Stato"_s)),
            disabilitata(ColonnaElenco(u"DataReg"_s, u"Data Registrazione"_s, 12).data()),
            disabilitata(ColonnaElenco(u"ProgressivoFlusso"_s, u"Progr."_s, 6)),
            disabilitata(ColonnaElenco(u"DataFineValidita"_s, u"Data Fine Validità"_s, 12).data()),
            ColonnaElenco(u"NomeFile"_s, u"Nome File"_s, 20),
            disabilitata(ColonnaElenco(u"Descrizione"_s, u"Descrizione"_s, 50))};

        // The positions of the flow, and those it cancels: one statement each,
        // read a page of flows at a time.
        GridBand proprie = bandaPosizioni(u"DETTAGLI"_s, select, bindsPos);
        proprie.parent = BandaFlussi;
        proprie.parentKeys = proprie.childKeys = {u"IdPagoPA"_s};
        // The cancelled positions belong to their own flow: the live-position
        // filters do not apply to them beyond the search boxes.
        GridBand cancellate = bandaPosizioni(u"DETTAGLI_C"_s, select, bindsPos);
        cancellate.parent = BandaFlussi;
        cancellate.parentKeys = {u"IdPagoPA"_s};
        // Linked by the flow that cancels, not the one that created the position: a row with
        // IdPagoPA 10 and IdPagoPaCancellazione 25 belongs under flow 25 in this band and under
        // flow 10 in the previous one.
        cancellate.childKeys = {u"IdPagoPaCancellazione"_s};

        GridBand ricevute;
        ricevute.key = u"RICEVUTE"_s;
        ricevute.caption = u"Elenco Ricevute"_s;
        // IdPagoPA is read although no column displays it, because it is the key that ties a
        // receipt to its flow.
        ricevute.select =
            u"SELECT NomeFile, IdPagoPA, Esito, Errore, NumeroPosizioniPubblicate, NumeroPosizioniScartate, "
            u"NumeroTotalePosizioni FROM PagoPaRicevute"_s;
        ricevute.orderBy = u"NomeFile"_s;
        ricevute.keyColumns = {u"NomeFile"_s};
        ricevute.parent = BandaFlussi;
        ricevute.parentKeys = ricevute.childKeys = {u"IdPagoPA"_s};
        ricevute.allowAdd = ricevute.allowDelete = ricevute.allowUpdate = false;
        ricevute.columns = {ColonnaElenco(u"NomeFile"_s, u"Nome File"_s, 20),
                            ColonnaElenco(u"Esito"_s, u"Esito"_s, 10),
                            ColonnaElenco(u"Errore"_s, u"Descrizione Errori"_s, 30),
                            ColonnaElenco(u"NumeroPosizioniPubblicate"_s, u"Posiz. Pubblicate"_s, 10),
                            ColonnaElenco(u"NumeroPosizioniScartate"_s, u"Posiz. Scartate"_s, 10),
                            ColonnaElenco(u"NumeroTotalePosizioni"_s, u"Posiz. Totali"_s, 10)};
        // The child bands name their parent through BandaFlussi, and PosizioniDelFlusso asks for
        // children through BandaPosizioni and BandaCancellate, so the order here has to stay in
        // step with those constants.
        bande = {flussi, proprie, cancellate, ricevute};
    }
    // The appearances and value lists go in first, so that they are in the model when the columns
    // that name them are set and the rows are loaded.
    PreparaElenco(griglia.model());
    griglia.setBands(bande);
    griglia.load(c);
}

bool RigaFlusso(const GridRow& r) {
    return r.isValid() && r.bandKey() == u"FLUSSO"_s;
}

// The prefix test covers both DETTAGLI and DETTAGLI_C, so cancelled positions are treated as
// positions too. A new band whose key begins the same way would also be caught.
bool RigaPosizione(const GridRow& r) {
    return r.isValid() && r.bandKey().startsWith(u"DETTAGLI"_s);
}

// Works on one row, but revealing a hidden column affects its whole band: a single row with a
// value is enough, and nothing here hides the column again. A row that is neither flow nor
// position is left untouched and gives a default result.
EsitoRigaPosizioni AspettoRigaPosizioni(Grid& griglia, GridRow& r) {
    EsitoRigaPosizioni esito;
    if (RigaFlusso(r)) {
        if (r.value(u"Stato"_s).toString() == u"R"_s) {
            r.setAppearance(kSfondoGrigio);
            for (const QString& k : griglia.model().columnKeys(r.band())) r.setCellLocked(k, true);
        }
        // The last day still counts as valid: a flow ending today is not expired, one that ended
        // yesterday is.
        const QDate fine = r.value(u"DataFineValidita"_s).toDate();
        if (fine.isValid() && fine < QDate::currentDate()) {
            esito.FineValiditaScaduta = true;
            r.setMark(u"DataFineValidita"_s, u"Figura"_s, u"Attenzione"_s);
            r.setMark(u"DataFineValidita"_s, u"Immagine"_s,
                      Globale::ListaImmagini().immagine(u"Attenzione"_s));
        }
        return esito;
    }
    if (!RigaPosizione(r)) return esito;
    const auto vero = [&](const char16_t* k) { return r.value(QString::fromUtf16(k)).toInt() != 0; };
    const auto blocca = [&] {
        for (const QString& k : {u"Email"_s, u"PEC"_s, u"flDaCancellare"_s}) r.setCellLocked(k, true);
    };
    // The first matching state decides, so the order matters: a position that is both reversed and
    // collected turns grey, not the collected shade. The two closed states lock the editable
    // cells; a position marked for cancellation keeps them open, so the mark can still be removed.
    if (!r.value(u"DataCancellazione"_s).isNull() || vero(u"flStornato")) {
        blocca();
        r.setAppearance(kSfondoGrigio);
    } else if (vero(u"flRiscosso")) {
        blocca();
        r.setAppearance(kRiscosso);
    } else if (vero(u"flDaCancellare")) {
        r.setAppearance(kSfondoRosa);
        esito.DaCancellare = true;
    } else if (r.value(u"CodWS"_s).toString() == u"I"_s) {
        r.setAppearance(kGiallo);
        esito.DaPubblicare = true;
    } else {
        // The empty name takes away a colour left from an earlier pass, for instance after
        // flDaCancellare has been unticked.
        r.setAppearance(QString());
        esito.FineValiditaAbilitata = true;
    }
    GridModel& m = griglia.model();
    const int b = r.band();
    const QString rettifica = r.value(u"Rettifica"_s).toString();
    if (!rettifica.isEmpty()) {
        m.setColumnHidden(b, u"Rettifica"_s, false);
        // Comes after the state colours because it replaces them, while the locks and the result
        // set above stay as they are. The search wants NON in capitals with a space on both sides,
        // so "Importo NON rettificato" takes the second look and "Importo rettificato" the first.
        r.setAppearance(rettifica.contains(u" NON "_s) ? kRettificaNon : kRettifica);
    }
    // The visibility check comes first, so the cell is not read once its column is already in
    // sight.
    for (const QString& k : kMostrateDaValore)
        if (m.columnHidden(b, k) && !r.value(k).toString().isEmpty()) m.setColumnHidden(b, k, false);
    // Kept out of the value-driven list because a count of 0 or 1 must not reveal the column; it
    // appears from 2 upwards.
    if (m.columnHidden(b, u"NrAccertamenti"_s) && r.value(u"NrAccertamenti"_s).toInt() > 1)
        m.setColumnHidden(b, u"NrAccertamenti"_s, false);
    for (const QString& k : {u"Email"_s, u"PEC"_s}) {
        const QString indirizzo = r.value(k).toString().trimmed();
        // A blank address is not an error, and surrounding spaces are ignored in the check. Both
        // marks are written on every pass, with an empty QVariant when there is no error, so a
        // corrected address does not keep its earlier mark.
        const bool errato = !indirizzo.isEmpty() && !Condivisa::ControllaEmail(indirizzo);
        r.setMark(k, u"Figura"_s, errato ? QVariant(u"Annulla"_s) : QVariant());
        r.setMark(k, u"Immagine"_s,
                  errato ? QVariant(Globale::ListaImmagini().immagine(u"Annulla"_s)) : QVariant());
    }
    const QString riferimento = r.value(u"CodiceRiferimento"_s).toString();
    // The part after the first bar is shown in its own column: "A12|B34" has the bar at 3 and
    // shows "B34", while "A|B|C" shows "B|C". CodiceRiferimento itself is not changed.
    if (const qsizetype bar = riferimento.indexOf(u'|'); bar >= 0) {
        r.show(u"CodiceRiferimentoOrig"_s, riferimento.mid(bar + 1));
        if (m.columnHidden(b, u"CodiceRiferimentoOrig"_s))
            m.setColumnHidden(b, u"CodiceRiferimentoOrig"_s, false);
    }
    return esito;
}

// Type C flows are counted by the positions they cancel, other types by the positions they
// contain. A row that is not a flow gives 0.
int PosizioniDelFlusso(const GridRow& flusso) {
    if (!RigaFlusso(flusso)) return 0;
    const bool cancellazione = flusso.value(u"Tipo"_s).toString() == u"C"_s;
    return int(flusso.children(cancellazione ? BandaCancellate : BandaPosizioni).size());
}

// Falls back on the active row when the selection yields no valid row, and returns an empty list
// when there is no active row either. The rows come in the order of selectedIndexes, which Qt does
// not sort, so callers should not count on the order on screen.
QVector<GridRow> RigheAttiveElenco(const Grid& griglia) {
    QVector<GridRow> righe;
    if (QItemSelectionModel* s = griglia.view()->selectionModel())
        for (const QModelIndex& i : s->selectedIndexes()) {
            // The selection holds one index per cell, so each is brought back to column 0 and rows
            // already taken are skipped: three selected cells of one row give that row once.
            const GridRow r = griglia.model().rowAt(i.sibling(i.row(), 0));
            if (r.isValid() && !righe.contains(r)) righe << r;
        }
    if (righe.isEmpty() && griglia.activeRow().isValid()) righe << griglia.activeRow();
    return righe;
}

}  // namespace PagoPA
