/*
 * Turns untransferred enrolments of the source database into rows of the work table, in three
 * stages. ElaboraDatiFPC first checks the options and the source's structure, then builds one
 * RigaFPC per enrolment in memory, services before events, with helpers that make the filters,
 * convert the fee and copy the billing data. It next derives the group rows from the finished
 * document rows, and only then recreates and fills the work table on the entity connection. A
 * refusal, a failed look-up or an exception before that last stage leaves the work table
 * untouched.
 */
#include "fpc/LetturaFPC.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "fpc/FonteFPC.h"
#include "fpc/TestiFPC.h"
#include "shell/claAbilitazioni.h"

#include <QSet>
#include <cmath>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// A fee in cents as the source holds it: a whole number, or none.
std::optional<Amount> centesimi(const QVariant& v) {
    // A null fee gives an optional holding a default Amount, which is distinct from the empty
    // optional returned for a value that is not a whole number of cents.
    if (v.isNull()) return Amount();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // Doubles hold every whole number up to 9e15 exactly, so the cast below loses nothing.
        // 1250.0 becomes 1250 cents, while 12.5 gives no amount; NaN fails the first test and
        // infinity the second.
        if (d != std::floor(d) || std::fabs(d) > 9e15) return std::nullopt;
        return Amount::fromCents(static_cast<qint64>(d));
    }
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return Amount::fromCents(n);
}

// The filters common to both sources, on the date column and on the kind.
QString filtri(const OpzioniLetturaFPC& o, const QString& colonnaData, const QString& alias,
               QVariantList& binds) {
    // The text is appended to an existing WHERE, so each condition starts with AND; values join
    // binds in the same order as their question marks. Once a bound is set, a row whose date is
    // null drops out, because SQL comparisons with null are not true.
    QString w;
    if (o.Dal.isValid()) {
        w += u" AND "_s + alias + colonnaData + u" >= ?"_s;
        binds << QVariant(o.Dal);
    }
    if (o.Al.isValid()) {
        w += u" AND "_s + alias + colonnaData + u" < ?"_s;
        // The upper bound is the start of the next day, excluded, so that times on the last day
        // still count: with Al at 31/01/2025 the test is < 01/02/2025, and an entry of 31/01 at
        // 15:30 is kept.
        binds << QVariant(o.Al.addDays(1));
    }
    // A null code counts as a receipt, in line with tipoFatturazione, which reads an empty one as
    // "1". Without the COALESCE, null <> 2 would not be true and those rows would vanish from a
    // receipts-only reading.
    if (o.Ricevute && !o.Fatture)
        w += u" AND COALESCE("_s + alias + u"CodTipoFatturazioneFendri, 0) <> 2"_s;
    else if (o.Fatture && !o.Ricevute)
        w += u" AND "_s + alias + u"CodTipoFatturazioneFendri = 2"_s;
    return w;
}

// An empty or blank code becomes "1"; any other code is kept, only trimmed.
QString tipoFatturazione(const QString& v) {
    return v.trimmed().isEmpty() ? u"1"_s : v.trimmed();
}

// Copies the billing data with each text but Intestatario cut to a fixed length. For electronic
// invoices the recipient code wins, and the certified mail address is used only when that code is
// empty.
void persona(RigaFPC& r, const DatiFatturazione& d) {
    r.Intestatario = d.Intestatario;
    r.CognomeNome = d.CognomeNome.left(100);
    r.RagSoc = d.RagSoc.left(100);
    r.TitoloOnorifico = d.TitoloOnorifico.left(40);
    r.CodiceFiscale = d.CodiceFiscale.left(16);
    r.PartitaIVA = d.PartitaIVA.left(11);
    r.InvioFatturaElettronica =
        (!d.CodiceDestinatario.isEmpty() ? d.CodiceDestinatario : d.PecFattura).left(255);
}

}  // namespace

LetturaFPC::Esito LetturaFPC::ElaboraDatiFPC(const QString& percorso, const OpzioniLetturaFPC& o) {
    // Emptied first and filled again only after the work table is written, so Righe() is empty
    // after any interrupted reading and never shows rows of an earlier one.
    righe_.clear();
    if (!o.Servizi && !o.Eventi) {
        Seams::prompt().warning(u"Occorre selezionare almeno un tipo di elaborazione!"_s);
        return Esito::Interrotto;
    }
    QVector<RigaFPC> righe;
    try {
        std::unique_ptr<db::Connection> fpc = FonteFPC::Apri(percorso);
        const QString manca = FonteFPC::ControllaStruttura(*fpc, o.Servizi, o.Eventi);
        if (!manca.isEmpty()) {
            Seams::prompt().error(manca);
            return Esito::Interrotto;
        }
        FonteFPC fonte;
        // Must come before both loops, which look up every addressee through this one object.
        fonte.Carica(*fpc);
        int progressivo = 0;

        if (o.Servizi) {
            QVariantList binds;
            const QString w =
                filtri(o, o.DataPagamento ? u"DataPagamento"_s : u"DataInserimento"_s, u"s."_s, binds);
            // The loop reads columns by position from 0, so a change to this list must be carried
            // into the indexes below. The left joins keep an enrolment whose service, rate or
            // payment type has no match.
            db::Query q = fpc->query(
                u"SELECT s.IDIscrizioneServizio, s.IDServizio, s.IDPersona, s.DurataIscrizione, "
                u"s.flgRinnovo, "
                u"s.DataInserimento, s.DataPagamento, s.DataInizioServizio, s.FlgPagato, s.Quota, "
                u"s.CodTipoFatturazioneFendri, v.Descrizione, q.CodContabilita, p.CodContabilita "
                u"FROM ServiziIscritti s LEFT JOIN Servizi v ON v.IDServizio = s.IDServizio "
                u"LEFT JOIN ServiziQuote q ON q.IDQuotaServizio = s.IDQuotaServizio "
                u"LEFT JOIN LC_TipiPagamentoCliente p ON p.IDTipoPagamentoCliente = s.IDTipoPagamentoCliente "
                u"WHERE s.flgDatoTrasferitoInContabilita = 0 AND s.Quota <> 0"_s +
                    w + u" ORDER BY s.IDIscrizioneServizio"_s,
                binds);
            while (q.next()) {
                RigaFPC r;
                r.Tipo = u"S"_s;
                r.ID = int(q.integer(1));
                r.FlRinnovo = q.integer(4) != 0;
                r.Progressivo = ++progressivo;
                r.DataReg = q.date(5);
                r.DataPag = q.date(6);
                r.Descrizione = q.text(11).left(255);
                const QDate inizio = q.date(7);
                if (inizio.isValid()) {
                    r.DataIni = inizio;
                    // The end exists only when both start and duration do. addMonths stops at the
                    // month's last day: 31/01/2025 plus 1 month gives 28/02/2025.
                    if (!q.value(3).isNull()) r.DataFin = inizio.addMonths(int(q.integer(3)));
                }
                r.IDIscrizioneServizio = int(q.integer(0));
                r.IDPersona = int(q.integer(2));
                r.TipoFatturazione = tipoFatturazione(q.text(10));
                if (!fonte.LeggiDatiFatturazione(r.IDPersona, r.TipoFatturazione)) return Esito::Interrotto;
                persona(r, fonte.Dati);
                r.Importo = centesimi(q.value(9));
                r.Pagato = q.integer(8) != 0 ? u"S"_s : u"N"_s;
                r.Prestazione = q.text(12).left(10);
                r.ContoCassa = q.text(13).left(255);
                righe.append(r);
            }
        }

        if (o.Eventi) {
            // An empty select reveals whether this source has the column. When it is absent the
            // query selects NULL in its place, so position 14 stays valid.
            const bool conIuv = fpc->query(u"SELECT * FROM EdizioneIscritti WHERE 1 = 0"_s)
                                    .columnNames()
                                    .contains(u"PagoPAIuv"_s, Qt::CaseInsensitive);
            QVariantList binds;
            const QString w =
                filtri(o, o.DataPagamento ? u"DataConfermaPagamento"_s : u"DataIscrizione"_s, u"i."_s, binds);
            // Lessons are reduced to one row per edition before the join; joining them directly
            // would repeat each enrolment once per lesson.
            db::Query q = fpc->query(
                u"SELECT i.IDEdizione, i.IDPersona, i.EuroQuotaIscrizione, i.DataIscrizione, "
                u"i.FlgConfermaPagamento, i.DataConfermaPagamento, i.CodTipoFatturazioneFendri, "
                u"i.flgFatturaSplitPayment, i.flgDatiFatturazioneAlternativi, e.TitoloEdizione, "
                u"e.CodEdizioneRag, "
                u"l.DataInizio, l.DataFine, p.CodContabilita, "_s +
                    (conIuv ? u"i.PagoPAIuv"_s : u"NULL"_s) +
                    u" FROM Edizioni e INNER JOIN EdizioneIscritti i ON i.IDEdizione = e.IDEdizione "
                    u"LEFT JOIN (SELECT IDEdizione, MIN(DataLezione) AS DataInizio, MAX(DataLezione) AS "
                    u"DataFine "
                    u"FROM Lezioni GROUP BY IDEdizione) l ON l.IDEdizione = e.IDEdizione "
                    u"LEFT JOIN LC_TipiPagamentoCliente p ON p.IDTipoPagamentoCliente = "
                    u"i.IDTipoPagamentoCliente "
                    u"WHERE i.flgPrenotazione = 0 AND i.flgDatoTrasferitoInContabilita = 0 "
                    u"AND i.EuroQuotaIscrizione <> 0"_s +
                    w + u" ORDER BY i.IDEdizione, i.IDPersona"_s,
                binds);
            const bool conModello = !claAbilitazioni().DescrizioneEventiFPC().isEmpty();
            int chiesto = 0;
            while (q.next()) {
                RigaFPC r;
                r.Tipo = u"E"_s;
                r.ID = int(q.integer(0));
                r.Progressivo = ++progressivo;
                r.DataReg = q.date(3);
                const QString titolo = q.text(9);
                QString descrizione = conModello ? FonteFPC::DescrizioneEvento(titolo)
                                                 : u"partecipazione a '"_s + titolo + u"'"_s;
                const QDate inizio = q.date(11), fine = q.date(12);
                if (!inizio.isValid() || !fine.isValid()) {
                    // Rows come ordered by edition, so remembering the last one asked about is
                    // enough to put the question once per edition, not once per participant.
                    if (r.ID != chiesto) {
                        chiesto = r.ID;
                        if (Seams::prompt().message(
                                u"Attenzione, non è stato definito un calendario lezioni per l'evento ["_s +
                                    titolo + u"]"_s + TestiFPC::kCrLf + u"Continuo?"_s,
                                Buttons::YesNo, Icon::Warning) != Answer::Yes)
                            return Esito::Interrotto;
                    }
                    // After a Yes, today stands for both ends of the period, and the description
                    // gets no dates.
                    r.DataIni = r.DataFin = Seams::today();
                } else {
                    r.DataIni = inizio;
                    r.DataFin = fine;
                    descrizione += inizio == fine ? u" del "_s + TestiFPC::giorno(inizio)
                                                  : u" dal "_s + TestiFPC::giorno(inizio) + u" al "_s +
                                                        TestiFPC::giorno(fine);
                }
                r.Descrizione = descrizione.left(255);
                r.IDPersona = int(q.integer(1));
                r.TipoFatturazione = tipoFatturazione(q.text(6));
                // 0 means the person's ordinary billing data; the edition's ID is passed only when
                // the enrolment has alternative data.
                const int alternativa = q.integer(8) != 0 ? r.ID : 0;
                if (!fonte.LeggiDatiFatturazione(r.IDPersona, r.TipoFatturazione, alternativa, r.ID))
                    return Esito::Interrotto;
                persona(r, fonte.Dati);
                r.Importo = centesimi(q.value(2));
                r.FlSplitPayment = q.integer(7) != 0;
                if (q.integer(4) != 0) {
                    r.Pagato = u"S"_s;
                    r.DataPag = q.date(5);
                } else {
                    r.Pagato = u"N"_s;
                }
                r.Prestazione = q.text(10).left(10);
                r.ContoCassa = q.text(13).left(255);
                r.IUV = q.text(14).left(20);
                righe.append(r);
            }
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return Esito::Interrotto;
    }

    // One group row per service or event and period.
    using Chiave = std::tuple<QString, int, bool, QString, QDate, QDate>;
    // Renewal flag and description are part of the key too. Three enrolments in service 7, alike
    // except that one is a renewal, give two group rows.
    std::map<Chiave, int> gruppi;
    QVector<RigaFPC> testate;
    // Numbering goes on from the document rows, whose counter ran across both sources: 3 services
    // and 2 events take 1 to 5, and the first group gets 6.
    int progressivo = int(righe.size());
    for (const RigaFPC& r : righe) {
        const Chiave k{r.Tipo, r.ID, r.FlRinnovo, r.Descrizione, r.DataIni, r.DataFin};
        if (gruppi.count(k)) continue;
        gruppi[k] = 1;
        RigaFPC g;
        g.Tipo = r.Tipo;
        g.ID = r.ID;
        g.FlRinnovo = r.FlRinnovo;
        g.Progressivo = ++progressivo;
        g.Flag = u"G"_s;
        g.Descrizione = r.Descrizione;
        g.DataIni = r.DataIni;
        g.DataFin = r.DataFin;
        testate.append(g);
    }

    db::Connection& c = *Globale::Run().cnAzienda;
    try {
        // Also runs with no rows at all, so that an empty reading replaces the previous content
        // before Vuoto is returned.
        TabellaFPC::Crea(c);
        TabellaFPC::Scrivi(c, righe + testate);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return Esito::Interrotto;
    }
    righe_ = righe + testate;
    if (righe.isEmpty()) {
        Seams::prompt().info(u"Nessun documento elaborato!"_s);
        return Esito::Vuoto;
    }
    return Esito::Elaborato;
}
