/*
 * Fills the work table TmpAccRiscVD with the payments or write-offs read from the Vendamo service,
 * and queues the calls that mark posted ones there. CalcolaRiscossioniVendamo prepares the client
 * and hands over to LetturaVendamo, which goes through the pages, then the payments, then the
 * shares of each, and matches every share with the assessment rows that carry the fee's Travaso.
 * After posting, marcaPagamentoVendamo queues one call per payment and marcaServizio carries it
 * out. The text built by RiferimentoVendamo links the steps: it is looked up in ReversaliRighe,
 * stored in the queued call and sent to the service. RegistraMarcheVendamo connects the two
 * marking functions to the queue and to the posting.
 */
#include "collections/RiscossioniVendamo.h"

#include "body/claEnte.h"
#include "collections/ElaboraRiscossioni.h"
#include "collections/ValoriRiscossioni.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/CodaChiamate.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/TestoEuro.h"
#include "parties/claCliFor.h"
#include "parties/claVendamo.h"

#include <QCoreApplication>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace Riscossioni {

// Stored as Tipo in CodaChiamate and used again to look for calls already queued, so a changed
// text would no longer match the calls still pending.
const QString kVendamoIncassoContabilizzato = u"VendamoIncassoContabilizzato"_s;

namespace {

QString euro(const Amount& a) {
    return Globale::TestoEuro(a, false);
}
// An invalid date becomes an empty QVariant, which is bound as NULL.
QVariant dataOpzionale(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

// One assessment row of a fee, as the fee import wrote it.
struct RigaQuotaVendamo {
    int Anno = 0, NumReg = 0, Progressivo = 0, CliFor = 0, CodCdR = 0, CodUPB = 0;
    // Kept as QVariant so that a NULL read from the assessment goes into the work table as NULL;
    // an int would turn it into 0.
    QVariant NumRegRes, DataReg, Titolo, Categoria, Capitolo, Voce;
    bool FlResiduo = false;
    QString Descrizione, Travaso, Tipo;
    // What is still open on the row, registered less collected: 100 registered and 40 collected
    // give 60.
    Amount DaRiscuotere;
};

std::vector<RigaQuotaVendamo> righeDellaQuota(db::Connection& c, int anno, const QString& travaso) {
    // The sort by registration and progressive number fixes the order in which a share is divided
    // over the rows. COALESCE counts a missing amount as zero, so a row never collected is open
    // for its whole registered amount.
    db::Query q = c.query(
        u"SELECT a.Anno, a.NumReg, a.NumRegRes, a.DataReg, a.FlResiduo, a.Descrizione, a.CliFor, r.Travaso, "
        u"r.Progressivo, r.Tipo, r.Titolo, r.Categoria, r.Capitolo, r.Voce, r.CodCdR, r.CodUPB, "
        u"COALESCE(r.Registrato, 0) - COALESCE(r.Riscosso, 0) AS DaRiscuotere "
        u"FROM Accertamenti a INNER JOIN AccertamentiRighe r ON r.Anno = a.Anno AND r.NumReg = a.NumReg "
        u"WHERE a.CliFor IS NOT NULL AND a.Anno = ? AND r.Travaso = ? ORDER BY a.NumReg, r.Progressivo"_s,
        {anno, travaso});
    std::vector<RigaQuotaVendamo> out;
    while (q.next()) {
        RigaQuotaVendamo r;
        r.Anno = q.toInt(u"Anno"_s);
        r.NumReg = q.toInt(u"NumReg"_s);
        r.NumRegRes = q.value(u"NumRegRes"_s);
        r.DataReg = q.value(u"DataReg"_s);
        r.FlResiduo = q.value(u"FlResiduo"_s).toBool();
        r.Descrizione = q.text(u"Descrizione"_s);
        r.CliFor = q.toInt(u"CliFor"_s);
        r.Travaso = q.text(u"Travaso"_s);
        r.Progressivo = q.toInt(u"Progressivo"_s);
        r.Tipo = q.text(u"Tipo"_s);
        r.Titolo = q.value(u"Titolo"_s);
        r.Categoria = q.value(u"Categoria"_s);
        r.Capitolo = q.value(u"Capitolo"_s);
        r.Voce = q.value(u"Voce"_s);
        r.CodCdR = q.toInt(u"CodCdR"_s);
        r.CodUPB = q.toInt(u"CodUPB"_s);
        r.DaRiscuotere = q.amount(u"DaRiscuotere"_s);
        out.push_back(r);
    }
    return out;
}

// One row of TmpAccRiscVD: the columns named, the others empty.
void scriviRigaVendamo(db::Connection& c, const QVariantMap& riga) {
    QStringList colonne, segni;
    QVariantList valori;
    // Names, placeholders and values are gathered in the same pass, which keeps them aligned
    // whatever the order of the map. The keys go into the SQL text as they are, so they must be
    // column names written in the code; only the values are bound.
    for (auto i = riga.begin(); i != riga.end(); ++i) {
        colonne << i.key();
        segni << u"?"_s;
        valori << i.value();
    }
    c.exec(u"INSERT INTO TmpAccRiscVD ("_s + colonne.join(u", "_s) + u") VALUES ("_s + segni.join(u", "_s) +
               u")"_s,
           valori);
}

class LetturaVendamo {
  public:
    LetturaVendamo(db::Connection& c, claVendamo& v, int anno, const FiltriVendamo& f)
        : c_(c), v_(v), anno_(anno), f_(f) {}
    std::optional<int> esegui();

  private:
    bool giaContabilizzato(const claVendamoPagamento& p);
    bool quote(const claVendamoPagamento& p);
    // The id is stored as a number, and marcaPagamentoVendamo rebuilds the reference from that
    // number. The two references agree only for plain decimal ids: "12" comes back as "12", while
    // "007" would come back as "7".
    QVariant id(const claVendamoPagamento& p) const { return p.ID.toLongLong(); }

    db::Connection& c_;
    // The client holds the state of the reading: each load leaves its result in Pagamento, Quota
    // or Anagrafica, to be used before the next load of the same kind.
    claVendamo& v_;
    const int anno_;
    // Held by reference, so the filters must outlive the object; CalcolaRiscossioniVendamo uses it
    // within a single expression.
    const FiltriVendamo& f_;
    int righe_ = 0;
};

// Looks for a collection order row of the year with the payment's reference. When there is one, it
// writes a single information row naming the order and returns true, and esegui then leaves the
// shares alone. Only the first match is read, so a payment spread over several order rows is still
// reported once.
bool LetturaVendamo::giaContabilizzato(const claVendamoPagamento& p) {
    db::Query q = c_.query(
        u"SELECT rr.NumReg, r.CliFor FROM ReversaliRighe rr LEFT JOIN Reversali r ON r.Anno = rr.Anno "
        u"AND r.Serie = rr.Serie AND r.NumReg = rr.NumReg WHERE rr.Anno = ? AND rr.Travaso = ?"_s,
        {anno_, RiferimentoVendamo(p.ID)});
    if (!q.next()) return false;
    scriviRigaVendamo(
        c_, {{u"ID"_s, id(p)},
             {u"DataVers"_s, dataOpzionale(p.DataAccredito)},
             {u"DataPag"_s, dataOpzionale(p.DataPagamento)},
             {u"Incassato"_s, importo(p.ImportoTotale)},
             {u"Riscosso"_s, importo(p.ImportoTotale)},
             {u"FlContabilizza"_s, false},
             {u"CliFor"_s, q.value(u"CliFor"_s)},
             {u"Nota"_s, u"Incasso già contabilizzato!"_s + kCR + u"ID="_s + p.ID + kCR + u"Reversale "_s +
                             QString::number(q.toInt(u"NumReg"_s)) + kCR + kCR}});
    ++righe_;
    return true;
}

// The shares of one payment, each on the assessment rows of its fee. A share
// whose fee has no row is written alone, and the further shares are still read.
bool LetturaVendamo::quote(const claVendamoPagamento& p) {
    const bool abbuono = f_.Abbuoni;
    const QDate pagamento = abbuono ? p.DataAbbuono : p.DataPagamento;
    // A payment with no crediting date yet takes its payment date as the date of deposit.
    const QDate versamento = p.DataAccredito.isValid() ? p.DataAccredito : p.DataPagamento;
    // Counts from 1 and also advances for a share without assessment rows, so IdDettaglio is the
    // share's position within the payment.
    int dettaglio = 0;
    for (const auto& d : p.Dettagli) {
        ++dettaglio;
        // The order matters: the fee has to be fetched and parsed before its IdAnagrafica can be
        // used to load the person. The first load that fails ends the whole reading.
        if (!v_.CaricaQuotaWS(d->IdQuota, d->TipoContributo) ||
            !v_.CaricaQuotaJson(d->TipoContributo == 2, -1) ||
            !v_.CaricaAnagraficaWS(v_.Quota.IdAnagrafica) || !v_.CaricaAnagraficaJson(1))
            return false;
        // Keeps the window responsive between calls to the service. Event handlers may run here,
        // while the work table is only partly filled.
        QCoreApplication::processEvents();
        const claVendamoAnagrafica& m = v_.Anagrafica;
        const QString nome = m.Denominazione.trimmed();
        const PagatoreAlbo pagatore = ControllaPagatore(c_, m.CodiceFiscale.trimmed(), nome);
        const Amount I = d->Importo;
        const std::vector<RigaQuotaVendamo> righe = righeDellaQuota(c_, anno_, v_.Quota.Travaso);
        if (righe.empty()) {
            // With no assessment to point to, the year, number and account columns stay empty, and
            // the whole share is shown as both collected and still to collect.
            scriviRigaVendamo(
                c_, {{u"ID"_s, id(p)},
                     {u"IdDettaglio"_s, dettaglio},
                     {u"DataVers"_s, dataOpzionale(versamento)},
                     {u"DataPag"_s, dataOpzionale(pagamento)},
                     {u"DescrizioneR"_s, p.Descrizione.left(255)},
                     {u"Incassato"_s, importo(I)},
                     {u"DaRiscuotere"_s, importo(I)},
                     {u"FlContabilizza"_s, false},
                     {u"FlAbbuono"_s, abbuono},
                     {u"CliFor"_s, pagatore.CliFor},
                     {u"Nota"_s, nome + u" - "_s + v_.GetCategoriaAnagraficaVD(m.Categoria) +
                                     u" - Accertamento non trovato!"_s + kCR + u"Importo="_s + euro(I) + kCR +
                                     u"ID="_s + p.ID + kCR + kCR + pagatore.nota}});
            ++righe_;
            continue;
        }
        // T is the total open on all the fee's rows, whoever they are registered to. S starts at
        // zero for each share and is handed from one division to the next, so it must not be
        // declared inside the loop.
        Amount T, S;
        for (const RigaQuotaVendamo& r : righe) T += r.DaRiscuotere;
        for (size_t i = 0; i < righe.size(); ++i) {
            const RigaQuotaVendamo& r = righe[i];
            if (i == 0 && r.DaRiscuotere.isZero()) continue;
            QString nota;
            std::optional<Amount> quota;
            // The tests go from the strongest obstacle down, and only two branches give an amount.
            // With rows open for 60 and 40, T is 100: a share of 80 is divided in proportion, a
            // share of 100 gives each row its own 60 and 40, and a share of 120 gives no amount,
            // only the note. A different payer stops the row before any amount is compared.
            if (r.CliFor != pagatore.CliFor)
                nota = u"L'anagrafica dell'accertamento non corrisponde a quella della riscossione!"_s + kCR;
            else if (T.isZero())
                nota = u"L'accertamento risulta già incassato!"_s + kCR;
            else if (I < T)
                quota = RipartizioneProporzionale(r.DaRiscuotere, I, T, S);
            else if (I == T)
                quota = r.DaRiscuotere;
            else
                nota = (abbuono ? u"L'importo dell'accertamento è minore dell'importo abbuonato ("_s
                                : u"L'importo da riscuotere è minore dell'importo incassato ("_s) +
                       euro(I) + u")"_s + kCR;
            if (!pagatore.nota.isEmpty()) nota += pagatore.nota;
            // Each row repeats the full amount of the share in Incassato, so adding that column
            // over the rows of one share would count it several times.
            QVariantMap w{{u"ID"_s, id(p)},
                          {u"IdDettaglio"_s, dettaglio},
                          {u"Anno"_s, r.Anno},
                          {u"NumReg"_s, r.NumReg},
                          {u"NumRegRes"_s, r.NumRegRes},
                          {u"DataReg"_s, r.DataReg},
                          {u"DataPag"_s, dataOpzionale(pagamento)},
                          {u"Descrizione"_s, r.Descrizione.left(255)},
                          {u"FlResiduo"_s, r.FlResiduo},
                          {u"Travaso"_s, r.Travaso.left(50)},
                          {u"Progressivo"_s, r.Progressivo},
                          {u"Tipo"_s, r.Tipo},
                          {u"Titolo"_s, r.Titolo},
                          {u"Categoria"_s, r.Categoria},
                          {u"Capitolo"_s, r.Capitolo},
                          {u"Voce"_s, r.Voce},
                          {u"CodCdR"_s, r.CodCdR},
                          {u"CodUPB"_s, r.CodUPB},
                          {u"FlAbbuono"_s, abbuono},
                          {u"FlContabilizza"_s, false},
                          {u"Incassato"_s, importo(I)},
                          {u"CliFor"_s, r.CliFor}};
            if (!nota.isEmpty()) w.insert(u"Nota"_s, nota);
            // The two modes use the amount columns differently. For a row open for 60 and matched
            // in full, a write-off puts 60 in Riscosso and 60 in DaRiscuotere, a collection only
            // 60 in DaRiscuotere. When no amount could be assigned, the write-off still shows the
            // 60 open, while the collection leaves DaRiscuotere empty.
            if (abbuono) {
                // The share written off, on the row's whole open amount.
                w.insert(u"DescrizioneR"_s, p.Descrizione.left(255));
                if (quota) w.insert(u"Riscosso"_s, importo(*quota));
                w.insert(u"DaRiscuotere"_s, importo(r.DaRiscuotere));
            } else {
                w.insert(u"DataVers"_s, dataOpzionale(versamento));
                if (quota) w.insert(u"DaRiscuotere"_s, importo(*quota));
            }
            scriviRigaVendamo(c_, w);
            ++righe_;
        }
    }
    return true;
}

// Reads page after page until the last one the service declares, and returns the number of rows
// written, information rows included. Rows written before a failure are not removed here.
std::optional<int> LetturaVendamo::esegui() {
    Prompt& prompt = Seams::prompt();
    db::creaTabellaLavoro(c_, u"TmpAccRiscVD"_s);
    const auto fallita = [&] {
        if (!v_.MsgErr.isEmpty()) prompt.error(v_.MsgErr);
        return std::nullopt;
    };
    for (int pagina = 1;; ++pagina) {
        if (!v_.CaricaPagamentiAbbuoniWS(pagina, -1, 0, f_.Abbuoni, f_.Dal, f_.Al, {},
                                         f_.IncludiContabilizzati ? 0 : 1, {}, 0))
            return fallita();
        // Copied before the loop, as the loads made for each share use the same client. Pagine is
        // read only after the shares, so those loads must leave it unchanged.
        const int n = f_.Abbuoni ? v_.CountAbb : v_.CountP;
        for (int i = 1; i <= n; ++i) {
            if (!v_.CaricaPagamentoJson(f_.Abbuoni, i)) return fallita();
            // A reference into the client, not a copy: quote goes through its Dettagli while
            // loading fees and persons, so those loads must not touch Pagamento.
            const claVendamoPagamento& p = v_.Pagamento;
            // A method of 0 means no filter, and write-offs are never filtered by method.
            if (f_.Metodo != 0 && !f_.Abbuoni && p.MetodoPagamento != f_.Metodo) continue;
            // Needed even when the service is asked only for payments not yet posted: the mark
            // reaches it through the queue, so a payment already posted here may still be listed
            // there.
            if (!f_.Abbuoni && giaContabilizzato(p)) continue;
            if (!quote(p)) return std::nullopt;
        }
        if (pagina >= v_.Pagine) break;
    }
    return righe_;
}

// The mark of one posted payment: one call per payment however many rows it
// has; the rows of one run are still in its transaction, so a second row of the
// same payment finds the call already queued.
qint64 marcaPagamentoVendamo(db::Connection& c, const QVariantMap& riga) {
    const QVariant id = riga.value(u"ID"_s);
    if (id.isNull() || !id.isValid()) return 0;
    const QString riferimento = RiferimentoVendamo(QString::number(id.toLongLong()));
    const bool abbuono = riga.value(u"FlAbbuono"_s).toBool();
    const QJsonObject dati{{u"travaso"_s, riferimento}, {u"abbuono"_s, abbuono}};
    // The quotes around the reference make the match exact within the stored JSON: the reference
    // of payment 12 does not match that of payment 123. Only calls in state 0 count, so an earlier
    // call in another state does not prevent a new one.
    db::Query gia = c.query(u"SELECT Id FROM CodaChiamate WHERE Tipo = ? AND Stato = 0 AND Dati LIKE ?"_s,
                            {kVendamoIncassoContabilizzato, u"%\""_s + riferimento + u"\"%"_s});
    if (gia.next()) return 0;
    const int anno = Globale::Run().AnnoCorrente;
    DocumentoChiamata doc{u"PN"_s, anno, 0, 0};
    // The document the user reads in the list of pending calls: the collection
    // order of a payment, the entry of a write-off.
    db::Query o = c.query(u"SELECT Serie, NumReg FROM ReversaliRighe WHERE Travaso = ? ORDER BY Anno DESC"_s,
                          {riferimento});
    if (o.next()) {
        doc = {u"R"_s, anno, o.toInt(u"Serie"_s), o.toInt(u"NumReg"_s)};
    } else {
        db::Query pn = c.query(
            u"SELECT MAX(NumReg) AS N FROM PrimaNotaFin WHERE Anno = ? AND AnnoA = ? AND Accertamento = ? AND CliFor = ?"_s,
            {anno, anno, riga.value(u"NumReg"_s).toInt(), riga.value(u"CliFor"_s).toInt()});
        // MAX returns a row even when no entry matches, with N null; the document number then
        // stays 0.
        if (pn.next() && !pn.isNull(u"N"_s)) doc.numero = pn.toInt(u"N"_s);
    }
    return Chiamate::Accoda(c, kVendamoIncassoContabilizzato, dati, doc);
}

Chiamate::Risultato marcaServizio(db::Connection&, const Chiamate::Riga& r) {
    // The keys must be the same ones marcaPagamentoVendamo writes into the call's data.
    const QString riferimento = r.dati.value(u"travaso"_s).toString();
    const bool abbuono = r.dati.value(u"abbuono"_s).toBool();
    // Clears the last answer, so that the text read after a refusal cannot come from an earlier
    // call.
    claVendamo::ImpostaUltimaRisposta({});
    claVendamo v;
    if (!v.flAttivo)
        return Chiamate::Rifiutato(
            riferimento + u": "_s +
            (v.MsgErr.isEmpty() ? u"Attenzione, incassi Vendamo non attivati!"_s : v.MsgErr));
    v.CFEnte = Globale::Ente().CodFisc;
    if (v.AggiornaPagamentoContabilizzato(riferimento, abbuono)) return Chiamate::Fatto(riferimento);
    const QString risposta = claVendamo::UltimaRisposta();
    return Chiamate::Rifiutato(
        riferimento + u": "_s +
        (risposta.isEmpty() ? (v.MsgErr.isEmpty() ? u"non contabilizzato sul servizio Vendamo"_s : v.MsgErr)
                            : risposta));
}

}  // namespace

// The list is built once and lives as long as the program, so the reference can be kept. It has no
// 0, which as a filter means every method.
const std::vector<int>& MetodiPagamentoVendamo() {
    static const std::vector<int> m{8, 4, 2, 7, 5, 1, 3};
    return m;
}

// Posted rows and queued calls keep this text, so a change to the prefix would make payments
// already posted look new to giaContabilizzato.
QString RiferimentoVendamo(const QString& id) {
    return u"VendmP<ID>"_s + id;
}

// Finds the subject with the given tax code and describes in the note whatever does not fit.
// CliFor is set only when the search gives a single subject; in the other cases it keeps its
// initial value, and quote then normally treats the assessment as belonging to someone else.
PagatoreAlbo ControllaPagatore(db::Connection& c, const QString& codiceFiscale,
                               const QString& denominazione) {
    PagatoreAlbo p;
    if (codiceFiscale.isEmpty() || !Globale::ControllaCodiceFiscale(codiceFiscale)) {
        p.nota = u"Codice fiscale errato o non inserito su Albo ("_s + denominazione + u")"_s;
        return p;
    }
    claCliFor cf;
    const claCliFor::EsitoCercaMulti e = cf.CercaMulti(codiceFiscale, {}, {}, {}, false, &c);
    if (e.Risultato == -1) {
        p.nota = u"Anagrafica non trovata su Sorvane ("_s + denominazione + u")"_s;
    } else if (e.Risultato != 0) {
        p.nota = u"Troppe anagrafiche trovate su Sorvane ("_s + denominazione + u")"_s;
    } else {
        // Set before the names are compared: a different name adds a note but does not stop the
        // amount from being assigned.
        p.CliFor = cf.Codice;
        // The name is cut to the length the archive can hold, so that a long one is not reported
        // as different: with a length of 4, "ABCDEF" is compared as "ABCD".
        const QString nome = cf.RagSocLen > 0 ? denominazione.left(cf.RagSocLen) : denominazione;
        if (nome != cf.RagSoc)
            p.nota = u"Anagrafica non corrispondente: Sorvane ["_s + cf.RagSoc + u"]  Albo ["_s +
                     denominazione + u"]"_s;
    }
    return p;
}

std::optional<int> CalcolaRiscossioniVendamo(db::Connection& c, claVendamo& v, int anno,
                                             const FiltriVendamo& f) {
    if (!v.flAttivo) {
        Seams::prompt().error(u"Attenzione, incassi Vendamo non attivati!"_s);
        return std::nullopt;
    }
    // Set before the reading starts, because the client is used for every call that follows.
    v.CFEnte = Globale::Ente().CodFisc;
    return LetturaVendamo(c, v, anno, f).esegui();
}

void RegistraMarcheVendamo() {
    // Harmless to repeat: the service sets a mark that a second call sets again.
    Chiamate::RegistraTipo(
        {kVendamoIncassoContabilizzato, u"Incasso contabilizzato su Vendamo"_s, true, marcaServizio, {}});
    // Ties source 14 to the function that queues the mark, while the registration above ties the
    // call type to the function that sends it; marking a payment needs both.
    RegistraMarcaSorgente(14, marcaPagamentoVendamo);
}

}  // namespace Riscossioni
