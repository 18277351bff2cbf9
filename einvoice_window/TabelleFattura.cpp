/*
 * Lays an invoice out in eight work tables, shows them as a grid and carries the user's edits back
 * into the invoice object. CaricaTabelleFattura drives the load: it empties the tables, writes the
 * rows document by document in one transaction, loads the grid, then compares the totals gathered
 * on the way. The helpers share a Caricamento, which collects those totals and the messages for
 * the checks box. CollegaRitorno hooks RiportaRiga to the grid, so an updated row is found again
 * in the invoice by its band and ID.
 */
#include "einvoice_window/TabelleFattura.h"

#include "common/db/Dialect.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/DescrizioneConto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/FiltriInput.h"
#include "parties/claCliFor.h"
#include "shell/claAbilitazioni.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace TabelleFattura {

namespace {

// The two lists run in parallel: the table at one index feeds the band at the same index, and
// Bande tests those indexes against kDocumento, kDettaglio and kMittente. Moving an entry means
// moving it in both lists and in the constants.
const QStringList kTabelle{u"TmpDocumento"_s, u"TmpEsiti"_s,     u"TmpMittente"_s,     u"TmpDestinatario"_s,
                           u"TmpContratti"_s, u"TmpDettaglio"_s, u"TmpDettaglioIVA"_s, u"TmpPagamenti"_s};
const QStringList kBande{u"Documento"_s, u"Esiti"_s,     u"Mittente"_s,     u"Destinatario"_s,
                         u"Contratti"_s, u"Dettaglio"_s, u"DettaglioIVA"_s, u"Pagamenti"_s};

// An invalid date becomes a null value, so the column is left empty.
QVariant data(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

// The cell may hold a date, a date with time or text. Text is read from its first 10 characters,
// so "2024-03-10 00:00:00" gives 10/03/2024, and anything unreadable gives a null date.
QDate comeData(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), u"yyyy-MM-dd"_s);
}

QString testo(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

bool siNo(const QVariant& v) {
    return !v.isNull() && v.toInt() != 0;
}

// The euro amount format of the caption: "€ 1.234,56", "€ -1.234,56".
QString euro(Amount a) {
    return u"€ "_s + a.format(2, true);
}

// Two decimals, halves away from zero, as the euro format shows them.
Amount r2(Amount a) {
    return a.rounded(2, Rounding::HalfAwayFromZero);
}

}  // namespace

// Free text of the invoice passes through this one filter before it is stored, which keeps the
// choice of characters the same for the sender, the recipient, the lines and the summaries.
QString Stampabile(const QString& t) {
    return Condivisa::FiltraCaratteri(t, QString());
}

QVector<GridBand> Bande() {
    QVector<GridBand> b;
    for (int i = 0; i < kTabelle.size(); ++i) {
        QStringList chiavi;
        // These three bands have keys because their rows can be edited; they are the same three
        // that RiportaRiga knows how to copy back into the invoice.
        if (i == kDocumento || i == kDettaglio) chiavi = {u"ProgressivoInvio"_s, u"ID"_s};
        if (i == kMittente) chiavi = {u"ProgressivoInvio"_s};
        GridBand g = GridBand::workTable(kBande[i], kTabelle[i], chiavi);
        g.hideUnlisted = false;
        // Band 0, the document, is the parent of the rest, joined on ProgressivoInvio. That is why
        // the load writes the same shortened number into all the tables.
        if (i > 0) {
            g.parent = 0;
            g.parentKeys = {u"ProgressivoInvio"_s};
            g.childKeys = {u"ProgressivoInvio"_s};
        }
        // A band without keys has no way to name the row to change, so it is made read-only.
        if (chiavi.isEmpty()) g.allowAdd = g.allowDelete = g.allowUpdate = false;
        b << g;
    }
    return b;
}

namespace {

// One load of an invoice into the work tables: the connection, the choices,
// the checks told and the totals of lines and summaries compared at the end.
struct Caricamento {
    // References borrowed from CaricaTabelleFattura for the length of one load; nothing here is
    // owned. The object is built with a positional list of initial values, so a new or moved field
    // must be matched there.
    db::Connection& c;
    claFPA& f;
    const ImpostazioniTabelleFattura& imp;
    EsitoTabelleFattura& e;
    // Messages for the checks box, one per line, each ended by CR LF by whoever adds it.
    QString controlli;
    // TL, GL and VL add up the lines: net, gross and the VAT between them. TS, GS and VS are the
    // same three sums taken from the VAT summaries. C is the pension-fund contribution and V the
    // contribution with its VAT.
    Amount TL, GL, VL, TS, GS, VS, C, V;
};

// 1-2. The tables, empty. Those an earlier invoice made on this connection
// (only this routine makes them, always from the same definitions) are emptied
// rather than made again: a new table is a change of schema, after which the
// connection prepares every statement anew. The server empties a table whole
// (its rows leave no space behind: nothing vacuums a session's own tables).
void tabelleVuote(db::Connection& c) {
    const QStringList fatte = db::tabelleTemporanee(c);
    const QString svuota = c.kind() == DbKind::File ? u"DELETE FROM "_s : u"TRUNCATE TABLE "_s;
    for (const QString& t : kTabelle) {
        // The match ignores case, since a database may report the name folded, as "tmpdocumento";
        // missing it would lead to making a table that is already there.
        if (fatte.contains(t, Qt::CaseInsensitive))
            c.exec(svuota + Dialect::identifier(t));
        else
            db::creaTabellaLavoro(c, t);
    }
}

// 2. Due date, at least 30 days after the document (or after the exchange
// system's date of a file received in the working year).
void scadenza(Caricamento& L, claFPADocumento& d, bool noCalcScad) {
    const claFPA& f = L.f;
    const ImpostazioniTabelleFattura& imp = L.imp;
    // The date printed on the invoice is the starting point. With noCalcScad set it is also the
    // final one, even when it is null.
    d.IN_DataSca = d.DataPrimaScadenza.isValid() ? d.DataPrimaScadenza : QDate();
    if (!noCalcScad) {
        const QDate sdi = f.FatturaPA_Passiva.DataSdi;
        // With Anno 2024 and DataSdi 10/03/2024 the earliest due date is 09/04/2024. When DataSdi
        // is missing or falls in another year, the 30 days run from the document date instead.
        const QDate minima =
            sdi.isValid() && sdi.year() == imp.Anno ? sdi.addDays(30) : d.DataDocumento.addDays(30);
        // A missing date takes the minimum without a message, as no date of the supplier's is
        // being overruled.
        if (d.IN_DataSca.isNull()) {
            d.IN_DataSca = minima;
        } else if (d.IN_DataSca < minima) {
            // The message is put together before the assignment below because it quotes the old
            // date: 31/03/2024 raised to 09/04/2024 names both.
            L.controlli += u"La data scadenza sul documento ("_s + d.IN_DataSca.toString(u"dd/MM/yyyy"_s) +
                           u") è stata aggiornata al "_s + minima.toString(u"dd/MM/yyyy"_s) + u"\r\n"_s;
            d.IN_DataSca = minima;
        }
    }
}

// 4. Document row.
void rigaDocumento(Caricamento& L, claFPADocumento& d, const QString& inv) {
    db::Connection& c = L.c;
    const claFPA& f = L.f;
    // Cut on the document itself and not just in the row, so the object and the table hold the
    // same protocol number.
    d.IN_NumProt = d.IN_NumProt.left(20);
    // The row copies IN_DataSca and IN_flRegFat as they stand, so both must be settled before this
    // call. Annotazioni starts with the errors of the invoice and is replaced after the grid is
    // loaded if there are checks to show.
    db::RecordWriter w(c, u"TmpDocumento"_s);
    w.set(u"ProgressivoInvio"_s, inv)
        .set(u"IdSdI"_s, Amount::fromUnits(f.FatturaPA_Passiva.IdSdi))
        .set(u"TipoDocumento"_s, d.TipoDocumento.left(4))
        .set(u"DataDocumento"_s, data(d.DataDocumento))
        .set(u"NumeroDocumento"_s, d.NumeroDocumento.left(20))
        .set(u"ImportoTotale"_s, d.ImportoTotale)
        .set(u"Arrotondamento"_s, d.Arrotondamento)
        .set(u"Causale"_s, Stampabile(d.Causale).left(200))
        .set(u"RA_TipoRitenuta"_s, d.RA_TipoRitenuta.left(4))
        .set(u"RA_ImportoRitenuta"_s, d.RA_ImportoRitenuta)
        .set(u"RA_AliquotaRitenuta"_s, d.RA_AliquotaRitenuta)
        .set(u"RA_CausalePagamento"_s, d.RA_CausalePagamento.left(2))
        .set(u"CP_TipoCassa"_s, d.CP_TipoCassa.left(4))
        .set(u"CP_ImponibileCassa"_s, d.CP_ImponibileCassa)
        .set(u"CP_AlCassa"_s, d.CP_AlCassa)
        .set(u"CP_ImportoContributoCassa"_s, d.CP_ImportoContributoCassa)
        .set(u"CP_AliquotaIVA"_s, d.CP_AliquotaIVA)
        .set(u"CP_AlCassaINPS"_s, d.CP_AlCassaINPS)
        .set(u"CP_ImportoContributoCassaINPS"_s, d.CP_ImportoContributoCassaINPS)
        .set(u"CP_Ritenuta"_s, d.CP_Ritenuta.left(2))
        .set(u"CP_Natura"_s, d.CP_Natura.left(5))
        .set(u"ID"_s, d.ID())
        .set(u"flSplitPayment"_s, int(f.FlSplitPayment))
        .set(u"IN_flRegFat"_s, int(d.IN_flRegFat))
        .set(u"IN_NumProt"_s, d.IN_NumProt)
        .set(u"IN_DataProt"_s, data(d.IN_DataProt))
        .set(u"NumReg"_s, d.NumReg.left(20))
        .set(u"DataReg"_s, data(d.DataReg))
        .set(u"IN_DataSca"_s, data(d.IN_DataSca))
        .set(u"Annotazioni"_s, f.Errori);
    w.insert();
}

// 6. The pension-fund contribution with its VAT.
void contributo(Caricamento& L, const claFPADocumento& d) {
    L.C = d.CP_ImportoContributoCassa + d.CP_ImportoContributoCassaINPS;
    L.V = {};
    if (!L.C.isZero()) {
        const Amount cento = Amount::fromUnits(100);
        // The contribution's VAT is what is left of the summary's tax once the tax on the other
        // amounts is taken away, so a rounding cent stays with the contribution. With a
        // contribution of 10.02 at 22%, a taxable total of 110.04 and a tax of 24.21, the rest
        // gives 100.02 x 22% = 22.00, leaving 2.21 and a V of 12.23.
        for (const auto& pv : d.DettagliIVA)
            if (pv->AliquotaIVA == d.CP_AliquotaIVA)
                L.V = L.C + pv->Imposta -
                      r2((pv->ImponibileImporto - L.C)
                             .mulDiv(pv->AliquotaIVA, cento, Rounding::HalfAwayFromZero));
        // Still zero when no summary has the contribution's rate. The VAT is then worked out
        // directly: 40.00 at 22% gives 8.80, so V is 48.80.
        if (L.V.isZero()) L.V = L.C + r2(L.C.mulDiv(d.CP_AliquotaIVA, cento, Rounding::HalfAwayFromZero));
    }
}

// 8. Sender and supplier match: the supplier found, or an empty one.
claCliFor mittente(Caricamento& L, const QString& inv) {
    db::Connection& c = L.c;
    claFPA& f = L.f;
    claCliFor fornitore;
    // Stays a null value when no supplier is found, which leaves IN_CliFor empty in the row
    // instead of holding a zero code.
    QVariant cliFor;
    QString contoCF, desContoCF;
    if (fornitore.CercaMulti(f.Mittente_CodiceFiscale, f.Mittente_PartitaIVA, QString(), {}, false, &c)
            .trovato()) {
        // The match is recorded in the invoice object as well as in the row, so it is available
        // without waiting for an edit of the grid.
        f.Mittente_IN_CliFor = fornitore.Codice;
        cliFor = fornitore.Codice;
        bool trovato = false;
        desContoCF = Globale::DescrizioneConto(u"FO"_s, fornitore.ContoCF, trovato);
        // The supplier's account is proposed only if its description can be found; an account that
        // is not known leaves the column blank.
        if (trovato) contoCF = fornitore.ContoCF;
    } else {
        // Whatever the failed search may have left is thrown away, because linee reads the offset
        // account from this object and would otherwise propose it on the lines.
        fornitore = claCliFor();
    }
    db::RecordWriter m(c, u"TmpMittente"_s);
    m.set(u"ProgressivoInvio"_s, inv)
        .set(u"CodiceFiscale"_s, f.Mittente_CodiceFiscale.left(16))
        .set(u"PartitaIVA"_s, f.Mittente_PartitaIVA.left(11))
        .set(u"Denominazione"_s, Stampabile(f.Mittente_Denominazione).left(80))
        .set(u"Nome"_s, Stampabile(f.Mittente_Nome).left(80))
        .set(u"Cognome"_s, Stampabile(f.Mittente_Cognome).left(80))
        .set(u"Titolo"_s, Stampabile(f.Mittente_Titolo).left(80))
        .set(u"Indirizzo"_s, Stampabile(f.Mittente_Indirizzo).left(60))
        .set(u"CAP"_s, f.Mittente_CAP.left(5))
        .set(u"Comune"_s, Stampabile(f.Mittente_Comune).left(60))
        .set(u"Provincia"_s, f.Mittente_Provincia.left(2))
        .set(u"Telefono"_s, f.Mittente_Telefono.left(12))
        .set(u"Fax"_s, f.Mittente_Fax.left(12))
        .set(u"Email"_s, Stampabile(f.Mittente_Email).left(255))
        .set(u"IBAN"_s, f.Mittente_IBAN.left(34))
        .set(u"RegimeFiscale"_s, f.Mittente_RegimeFiscale.left(4))
        .set(u"ContoCF"_s, contoCF.left(20))
        .set(u"DesContoCF"_s, desContoCF.left(255))
        .set(u"IN_CliFor"_s, cliFor);
    m.insert();
    return fornitore;
}

// 9. Recipient.
void destinatario(Caricamento& L, const QString& inv) {
    db::Connection& c = L.c;
    const claFPA& f = L.f;
    const ImpostazioniTabelleFattura& imp = L.imp;
    db::RecordWriter r(c, u"TmpDestinatario"_s);
    r.set(u"ProgressivoInvio"_s, inv)
        .set(u"CodiceUfficio"_s, f.Destinatario_CodiceUfficio.left(6))
        .set(u"CodiceFiscale"_s, f.Destinatario_CodiceFiscale.left(16))
        .set(u"PartitaIVA"_s, f.Destinatario_PartitaIVA.left(11))
        .set(u"Denominazione"_s, Stampabile(f.Destinatario_Denominazione).left(80))
        .set(u"Titolo"_s, Stampabile(f.Destinatario_Titolo).left(80))
        .set(u"Indirizzo"_s, Stampabile(f.Destinatario_Indirizzo).left(60))
        .set(u"CAP"_s, f.Destinatario_CAP.left(5))
        .set(u"Comune"_s, Stampabile(f.Destinatario_Comune).left(60))
        .set(u"Provincia"_s, f.Destinatario_Provincia.left(2));
    r.insert();
    // The check applies only when the invoice states a fiscal code. A difference adds a message
    // and nothing more: the row is already stored and, unlike the checks on totals,
    // flContabilizzaTotale is not touched.
    if (!f.Destinatario_CodiceFiscale.isEmpty() && f.Destinatario_CodiceFiscale != imp.Ente_CodiceFiscale)
        L.controlli +=
            u"Il codice fiscale dell'Ente non corriponde a quello dichiarato sulla fattura PA\r\n"_s;
}

// 10. Linked documents.
void contratti(Caricamento& L, const claFPADocumento& d, const QString& inv) {
    db::RecordWriter k(L.c, u"TmpContratti"_s);
    // One writer serves all the rows. Each pass sets the same full set of columns, so no value of
    // the previous contract can slip into the next; a column set only on some condition would
    // break that.
    for (const auto& pc : d.Contratti) {
        const claFPAContratto& x = *pc;
        k.set(u"ProgressivoInvio"_s, inv)
            .set(u"RifContratto"_s, x.RifContratto.left(20))
            .set(u"DataContratto"_s, data(x.DataContratto))
            .set(u"CIG"_s, x.CIG.toUpper().left(15))
            .set(u"CUP"_s, x.CUP.toUpper().left(15))
            .set(u"CodiceCommessaConvenzione"_s, x.CodiceCommessaConvenzione.left(100))
            .set(u"IN_Tipo"_s, x.IN_Tipo.left(20));
        k.insert();
    }
}

// 11. Lines, with their default choices.
void linee(Caricamento& L, claFPADocumento& d, const QString& inv, const claCliFor& fornitore, bool coge) {
    db::Connection& c = L.c;
    const ImpostazioniTabelleFattura& imp = L.imp;
    bool trovatoCtp = false;
    QString desCtp;
    // Looked up once before the loop, as the supplier's offset account is the same for all the
    // lines. The account type is "C" in the economic-only edition and "U" otherwise.
    if (!fornitore.ContoCtp.isEmpty())
        desCtp = Globale::DescrizioneConto(coge ? u"C"_s : u"U"_s, fornitore.ContoCtp, trovatoCtp);
    // One statement for every line, its values bound in the columns' order.
    const QString insertRiga =
        u"INSERT INTO TmpDettaglio (ProgressivoInvio, NumeroLinea, Descrizione, PrezzoUnitario, "
        u"PrezzoTotale, AliquotaIVA, Natura, TipoCessionePrestazione, AltriDatiGestionali, ID, "
        u"IN_TipoImpAcc, IN_flNuovo, IN_ImpAcc, IN_DesImpAcc, IN_Conto, IN_DesConto, IN_CodIva, "
        u"IN_CodIvaA, IN_Separata, IN_CdC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        u"?, ?, ?, "
        u"?)"_s;
    for (const auto& pr : d.Dettagli) {
        claFPADettaglio& x = *pr;
        // Each line starts as a new commitment with none chosen yet. The choices are set on the
        // line object first and then copied to the row, so the two agree before the user edits
        // anything.
        x.IN_TipoImpAcc = u"I"_s;
        x.IN_flNuovo = true;
        x.IN_ImpAcc.clear();
        x.IN_DesImpAcc.clear();
        // The separate activity is proposed only where the settings ask for it; otherwise the line
        // keeps the value it came with.
        if (imp.flSeparata) x.IN_Separata = imp.AttivitaDefault;
        QString desConto;
        // Without a described account the row gets a blank account and a blank description,
        // leaving the choice to the user.
        if (trovatoCtp) {
            x.IN_Conto = fornitore.ContoCtp;
            desConto = desCtp;
        }
        // Twenty values for twenty question marks, matched by position only: a column added to the
        // statement needs its value at the same place here. The bare empty texts stand for
        // IN_DesImpAcc, IN_CodIva and IN_CodIvaA.
        c.exec(insertRiga, {inv,
                            x.NumeroLinea,
                            Stampabile(x.Descrizione.left(255)),
                            x.PrezzoUnitario,
                            x.PrezzoTotale,
                            x.AliquotaIVA,
                            x.Natura.left(5),
                            x.TipoCessionePrestazione.left(2),
                            x.AltriDatiGestionali,
                            x.ID(),
                            x.IN_TipoImpAcc,
                            int(x.IN_flNuovo),
                            x.IN_ImpAcc,
                            QString(),
                            trovatoCtp ? x.IN_Conto.left(20) : QString(),
                            desConto.left(255),
                            QString(),
                            QString(),
                            x.IN_Separata,
                            x.IN_CdC.left(20)});
        L.TL += x.PrezzoTotale;
        L.GL += x.TotaleCalcolato;
        // The VAT of a line is its gross less its net: 122.00 and 100.00 add 22.00 to VL.
        L.VL += x.TotaleCalcolato - x.PrezzoTotale;
    }
}

// 12. VAT summaries.
void riepilogo(Caricamento& L, const claFPADocumento& d, const QString& inv) {
    db::RecordWriter s(L.c, u"TmpDettaglioIVA"_s);
    int n = 0;
    for (const auto& pv : d.DettagliIVA) {
        const claFPADettaglioIVA& x = *pv;
        s.set(u"ProgressivoInvio"_s, inv)
            .set(u"AliquotaIVA"_s, x.AliquotaIVA)
            .set(u"Natura"_s, x.Natura.left(5))
            .set(u"EsigibilitaIVA"_s, x.Esigibilita.left(1))
            .set(u"ImponibileImporto"_s, x.ImponibileImporto)
            .set(u"Imposta"_s, x.Imposta)
            .set(u"RiferimentoNormativo"_s, Stampabile(x.RiferimentoNormativo).left(100))
            .set(u"NumeroLinea"_s, ++n);
        s.insert();
        // Gathered in the same loop that writes the rows, so the totals in the caption and in the
        // checks come from the very summaries the grid shows.
        L.TS += x.ImponibileImporto;
        L.GS += x.ImponibileImporto + x.Imposta;
        L.VS += x.Imposta;
    }
}

// 13. Payments.
void pagamenti(Caricamento& L, const claFPADocumento& d, const QString& inv) {
    db::RecordWriter p(L.c, u"TmpPagamenti"_s);
    for (const auto& pp : d.Pagamenti) {
        const claFPAPagamento& x = *pp;
        p.set(u"ProgressivoInvio"_s, inv)
            .set(u"ModalitaPagamento"_s, x.ModalitaPagamento.left(4))
            .set(u"DataScadenza"_s, data(x.DataScadenza))
            .set(u"ImportoPagamento"_s, x.ImportoPagamento)
            .set(u"IstitutoFinanziario"_s, x.IstitutoFinanziario.left(80))
            .set(u"IBAN"_s, x.IBAN.left(34))
            .set(u"ABI"_s, x.ABI.left(5))
            .set(u"CAB"_s, x.CAB.left(5));
        p.insert();
    }
}

// 7. Totals checks: lines against the summaries.
void controlliTotali(Caricamento& L) {
    EsitoTabelleFattura& e = L.e;
    // Each failed comparison does two things together: it adds a line to the checks box and raises
    // flContabilizzaTotale. Going through this function keeps the flag and the message from
    // drifting apart.
    auto controllo = [&](const QString& t) {
        L.controlli += t + u"\r\n"_s;
        e.flContabilizzaTotale = true;
    };
    const Amount cent = Amount::fromCents(1);
    // Compared with no tolerance. The contribution is added because the summaries include it while
    // the lines do not: lines of 1000.00 and a contribution of 40.00 must meet a taxable total of
    // 1040.00.
    if (L.TS != L.TL + L.C)
        controllo(
            u"Attenzione: il totale imponibile del dettaglio non corrisponde al totale imponibile del "
            u"riepilogo IVA"_s);
    // Gross of the lines plus the contribution with VAT, less the gross of the summaries: 1220.00
    // + 48.80 - 1268.80 = 0.
    const Amount D = L.GL + L.V - L.GS;
    if (!D.isZero()) {
        // A difference of exactly one cent either way is taken as rounding and gets the milder
        // message below; 0.02 gets this one. Both raise the flag.
        if (D < -cent || D > cent)
            controllo(
                u"Attenzione: il totale documento calcolato dal dettaglio non corrisponde al totale "
                u"documento calcolato del riepilogo IVA"_s);
        else
            controllo(
                u"Attenzione: per questo documento è necessaria la contabilizzazione del riepilogo IVA"_s);
    }
    // V less C is the VAT on the contribution alone, so the summaries' VAT is set against that of
    // the lines plus that part: 228.80 - (220.00 + 48.80 - 40.00) = 0. One cent of difference
    // passes without a message.
    const Amount E = L.VS - (L.VL + L.V - L.C);
    if (E < -cent || E > cent)
        controllo(
            u"Attenzione: il totale IVA calcolata dal dettaglio non corrisponde al totale IVA del riepilogo"_s);
}

}  // namespace

EsitoTabelleFattura CaricaTabelleFattura(db::Connection& c, claFPA& f, GridBuffer& griglia,
                                         const ImpostazioniTabelleFattura& imp) {
    EsitoTabelleFattura e;
    try {
        // Done before the transaction is opened, so it covers just the inserts that follow.
        tabelleVuote(c);

        claAbilitazioni ab;
        const QString cfg = ab.FatturaPA_Cfg();
        const bool noCalcScad = cfg.contains(u"NoCalcScad"_s);
        const bool coge = Globale::Run().FlCoGe;
        // Proposed for each document only when neither FatturaPA_X nor the economic-only edition
        // is on.
        const bool regFat = !(ab.FatturaPA_X() || coge);
        const QDate oggi = Seams::today();

        // The nine empty values are the messages and the eight totals, so each load starts from
        // zero.
        Caricamento L{c, f, imp, e, {}, {}, {}, {}, {}, {}, {}, {}, {}};
        QString lotto;
        // A reference to the list held by the grid: what is added to it further down shows up
        // there directly.
        GridValueList& tipi = griglia.valueList(u"TipoImpAcc"_s);

        db::Transaction tr(c);
        for (auto& pd : f.Documenti) {
            claFPADocumento& d = *pd;
            // The first 10 characters link the rows of all the tables, so the cut is made once
            // here and the result is handed to every helper.
            const QString inv = f.Invio.left(10);
            // 1. Lot suffix.
            if (d.Lotto > 0) lotto = u" - Lotto n. "_s + QString::number(d.Lotto);
            // Must come before the document row is written, since that row stores the due date
            // settled here.
            scadenza(L, d, noCalcScad);
            // 3.
            d.IN_flRegFat = regFat;
            // 4. Document row.
            rigaDocumento(L, d, inv);
            // 5. A document dated after today.
            if (d.DataDocumento > oggi) {
                e.DataRegistrazione = d.DataDocumento.toString(u"dd/MM/yyyy"_s);
                L.controlli += u"La data del documento è successiva alla data del sistema\r\n"_s;
            }
            // 6. The pension-fund contribution with its VAT.
            contributo(L, d);
            // 7.
            if (tipi.count() == 0) {
                tipi.add(u"I"_s, u"Impegno"_s);
                // A credit note (TD04) can be matched with an assessment as well, so that choice
                // is offered next to the commitment.
                if (d.TipoDocumento == u"TD04"_s) tipi.add(u"A"_s, u"Accertamento"_s);
            }
            // 8. Sender and supplier match.
            const claCliFor fornitore = mittente(L, inv);
            // 9. Recipient.
            destinatario(L, inv);
            // 10. Linked documents.
            contratti(L, d, inv);
            // 11. Lines, with their default choices.
            linee(L, d, inv, fornitore, coge);
            e.Descrizione = d.Causale.left(imp.LunghezzaDescrizione);
            // With no causal, the text of a line can stand for the whole invoice only if it is the
            // only one. Item counts from 1.
            if (e.Descrizione.isEmpty() && d.Dettagli.Count() == 1)
                e.Descrizione = d.Dettagli.Item(1).Descrizione.left(imp.LunghezzaDescrizione);
            // 12. VAT summaries.
            riepilogo(L, d, inv);
            // 13. Payments.
            pagamenti(L, d, inv);
            // 14. Attachments.
            for (const auto& pa : d.Allegati) {
                const claFPAAllegato& x = *pa;
                // The list shows "description - file name", or the file name alone when there is
                // no description.
                const QString voce =
                    x.Descrizione.isEmpty() ? x.NomeAllegato : x.Descrizione + u" - "_s + x.NomeAllegato;
                e.Allegati.append({voce, x.ID().toInt()});
            }
        }
        // Committed before the grid is loaded, so the grid reads finished tables.
        tr.commit();

        // 5. The grid over the tables.
        QVector<GridBand> bande = Bande();
        // The caller's layout works on the bands before the grid receives them; when none is given
        // the bands stay as Bande made them.
        if (imp.Disposizione) imp.Disposizione(bande);
        griglia.setBands(bande);
        griglia.load(&c);
        // Set only once the grid is loaded. After an earlier failure it stays false, and the
        // caller can tell a partly filled result from a complete one.
        e.caricata = true;
        // 6.
        e.Didascalia =
            u"Totale Imponibile: "_s + euro(L.TS) + u" - Totale Documento: "_s + euro(L.GS) + lotto;
        // 7. Totals checks.
        controlliTotali(L);
        // 8. The checks box, kept on the document row too.
        e.Controlli = L.controlli + f.Errori;
        // Blank checks leave the row as it was loaded, and an empty grid has no document row to
        // write to.
        if (!e.Controlli.trimmed().isEmpty() && griglia.topRowCount() > 0) {
            GridRow doc = griglia.topRow(0);
            doc.setValue(u"Annotazioni"_s, e.Controlli);
            griglia.updateRow(doc);
        }
    } catch (const std::exception& x) {
        // The error is shown here and not passed on, so the caller learns of it from caricata.
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(x.what()));
    }
    return e;
}

void RiportaRiga(claFPA& f, const GridRow& riga) {
    try {
        // The band name picks the target; an update in a band other than the three handled here
        // changes nothing in the invoice.
        const QString banda = riga.bandKey();
        if (banda == u"Documento"_s) {
            const QString id = testo(riga.value(u"ID"_s));
            for (auto& pd : f.Documenti) {
                claFPADocumento& d = *pd;
                if (d.ID() != id) continue;
                d.IN_flRegFat = siNo(riga.value(u"IN_flRegFat"_s));
                d.IN_DataSca = comeData(riga.value(u"IN_DataSca"_s));
                d.IN_DataProt = comeData(riga.value(u"IN_DataProt"_s));
                d.DataReg = comeData(riga.value(u"DataReg"_s));
                d.IN_NumProt = testo(riga.value(u"IN_NumProt"_s));
                d.NumReg = testo(riga.value(u"NumReg"_s));
                d.RA_CausalePagamento = testo(riga.value(u"RA_CausalePagamento"_s));
            }
        } else if (banda == u"Mittente"_s) {
            // An emptied supplier cell goes back as 0, the form that an integer field can hold.
            const QVariant cf = riga.value(u"IN_CliFor"_s);
            f.Mittente_IN_CliFor = cf.isNull() ? 0 : cf.toInt();
            // The sender's fields come back in the filtered and shortened form the table holds,
            // whichever of them the user edited.
            f.Mittente_CodiceFiscale = testo(riga.value(u"CodiceFiscale"_s));
            f.Mittente_PartitaIVA = testo(riga.value(u"PartitaIVA"_s));
            f.Mittente_Nome = testo(riga.value(u"Nome"_s));
            f.Mittente_Cognome = testo(riga.value(u"Cognome"_s));
            f.Mittente_Titolo = testo(riga.value(u"Titolo"_s));
            f.Mittente_Denominazione = testo(riga.value(u"Denominazione"_s));
            f.Mittente_Indirizzo = testo(riga.value(u"Indirizzo"_s));
            f.Mittente_CAP = testo(riga.value(u"CAP"_s));
            f.Mittente_Comune = testo(riga.value(u"Comune"_s));
            f.Mittente_Provincia = testo(riga.value(u"Provincia"_s));
            f.Mittente_Telefono = testo(riga.value(u"Telefono"_s));
            f.Mittente_Fax = testo(riga.value(u"Fax"_s));
            f.Mittente_Email = testo(riga.value(u"Email"_s));
            f.Mittente_IBAN = testo(riga.value(u"IBAN"_s));
        } else if (banda == u"Dettaglio"_s) {
            // A line is sought in two steps: the parent row gives the ID of the document, then the
            // line's own ID is matched inside that document.
            const QString doc = testo(riga.parent().value(u"ID"_s));
            const QString id = testo(riga.value(u"ID"_s));
            for (auto& pd : f.Documenti) {
                if (pd->ID() != doc) continue;
                for (auto& pr : pd->Dettagli) {
                    claFPADettaglio& x = *pr;
                    if (x.ID() != id) continue;
                    x.IN_TipoImpAcc = testo(riga.value(u"IN_TipoImpAcc"_s));
                    x.IN_flNuovo = siNo(riga.value(u"IN_flNuovo"_s));
                    x.IN_ImpAcc = testo(riga.value(u"IN_ImpAcc"_s));
                    x.IN_DesImpAcc = testo(riga.value(u"IN_DesImpAcc"_s));
                    x.IN_DesConto = testo(riga.value(u"IN_DesConto"_s));
                    x.IN_CodIva = testo(riga.value(u"IN_CodIva"_s));
                    x.IN_CodIvaA = testo(riga.value(u"IN_CodIvaA"_s));
                    x.IN_Conto = testo(riga.value(u"IN_Conto"_s)).trimmed();
                    // Blank or non-numeric text becomes 0.
                    x.IN_Separata = testo(riga.value(u"IN_Separata"_s)).trimmed().toInt();
                    // Held as text in both editions; the line keeps it as the text.
                    x.IN_CdC = testo(riga.value(u"IN_CdC"_s));
                }
            }
        }
    } catch (const std::exception& x) {
        // Errors are shown at this point because the routine runs inside a grid event, and an
        // exception would otherwise travel out through the grid.
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(x.what()));
    }
}

void CollegaRitorno(GridBuffer& griglia, claFPA& fattura) {
    // The handler keeps a reference to the invoice, so the invoice must live as long as the grid
    // can raise the event. Linking another invoice replaces this handler.
    griglia.events().afterRowUpdate = [&fattura](GridRow& r) { RiportaRiga(fattura, r); };
}

}  // namespace TabelleFattura
