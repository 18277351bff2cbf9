/*
 * Turns the answers of the member-register service into registry records and rows of the fee work
 * set. ImportaQuoteVendamo() asks for confirmation, then runs either the write-offs pass or, as
 * the options ask, the members' pass and the fees' pass. All of them share one client, ws_, whose
 * Pagamento, Quota and Anagrafica hold the record loaded last, so whatever is needed after a
 * further call is copied first. salva() writes the member loaded at that moment and gathers the
 * failures in nonSalvati_ for the closing message. Rows reach the work set one by one, and a pass
 * that adds rows empties it again when it stops early.
 */
#include "fees/ImportaVendamo.h"

#include "body/claEnte.h"
#include "commitments/claAccRiga.h"
#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "fees/TestiQuote.h"
#include "parties/claCliFor.h"
#include "parties/claVendamo.h"

#include <QCoreApplication>
#include <QSet>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Tail of the messages that skip one share of a write-off; the leading line break puts it under
// the reason.
const QString kNonImportato = u"\r\nL'abbuono non verrà importato"_s;

// Any answer other than Yes counts as a refusal.
bool chiedi(const QString& testo) {
    return Seams::prompt().message(testo, Buttons::YesNo, Icon::Question) == Answer::Yes;
}

// The closing message of a run: the success, or the warning naming the members
// that could not be saved.
void chiusuraVendamo(const QString& riuscita, const QString& errori, const QStringList& nonSalvati) {
    if (nonSalvati.isEmpty()) {
        Seams::prompt().info(riuscita);
        return;
    }
    Seams::prompt().warning(errori + u"\r\nAnagrafiche non salvate ("_s + QString::number(nonSalvati.size()) +
                            u"):\r\n"_s + nonSalvati.join(u"\r\n"_s));
}

// True when the ids hold one not seen before (and adds them to those seen): a
// page of the service that brings nothing new ends the reading of the pages,
// whatever page count the service gives.
bool paginaConNuovi(const QStringList& ids, QSet<QString>& visti) {
    // The loop does not stop at the first new id: the whole page has to enter the seen set, or a
    // later repeat of it would look new. With A and B seen, a page of B and C gives true and
    // leaves A, B, C; the same page again gives false, as does an empty page.
    bool nuovo = false;
    for (const QString& id : ids)
        if (!visti.contains(id)) {
            visti.insert(id);
            nuovo = true;
        }
    return nuovo;
}

}  // namespace

ImportazioneVendamo::ImportazioneVendamo(InsiemeQuote& quote, claVendamo& ws, OpzioniImportaVendamo opzioni,
                                         db::Connection* cn)
    : quote_(quote), ws_(ws), o_(std::move(opzioni)), cn_(cn) {}

int ImportazioneVendamo::Categoria() const {
    // The boxes are tried in this order and the first one ticked wins: with both Albo and STP set
    // the category is 1.
    return o_.Albo ? 1 : o_.Elenco ? 2 : o_.Praticanti ? 3 : o_.STP ? 4 : 0;
}

QString ImportazioneVendamo::EtichettaCategoria() const {
    switch (Categoria()) {
        case 1:
            return u"Professionista"_s;
        case 2:
            return u"Elenco Speciale"_s;
        case 3:
            return u"Praticante"_s;
        case 4:
            return u"STP"_s;
        default:
            return {};
    }
}

QList<qint32> ImportazioneVendamo::SequenzaIndirizzo() const {
    // Both lists hold the same seven types and differ only in the order of preference; any other
    // Recapito gives an empty list, which states no preference.
    if (o_.Recapito == 1) return {2, 7, 3, 5, 4, 1, 6};
    if (o_.Recapito == 2) return {1, 6, 5, 3, 2, 4, 7};
    return {};
}

void ImportazioneVendamo::Importi(const OpzioniImportaVendamo& o, bool mora, const Amount& totale,
                                  const Amount& ente, const Amount& cn, const Amount& altro, RigaQuota& r) {
    // A late payment takes the total as it is and ignores both split boxes; the three parts are
    // not looked at.
    if (mora) {
        r.Importo = totale;
        r.ImportoCN = Amount();
        r.ImportoAgg = Amount();
        return;
    }
    // Whatever the boxes, the three amounts of the row add up to ente + cn + altro; a box only
    // moves its part out of Importo. With 100, 30 and 20: no box gives 150, 0, 0; QuotaCN alone
    // gives 120, 30, 0; QuotaAgg alone gives 130, 0, 20; both give 100, 30, 20.
    Amount importo = o.QuotaCN ? ente : ente + cn;
    r.ImportoCN = o.QuotaCN ? cn : Amount();
    if (o.QuotaAgg)
        r.ImportoAgg = altro;
    else {
        importo = importo + altro;
        r.ImportoAgg = Amount();
    }
    r.Importo = importo;
}

bool ImportazioneVendamo::ImportaQuoteVendamo() {
    // Handed to the service's reads of fees and write-offs. It drops to 0 only after the user
    // confirms, and the question is put only when the run reads fees or write-offs.
    qint16 escludi = 1;
    if (o_.QuoteContabilizzate && (o_.Quote || o_.Abbuoni)) {
        if (!chiedi(
                u"Attenzione, è stata attivata l'opzione per importare anche le quote già contabilizzate: confermi?"_s))
            return false;
        escludi = 0;
    }
    // Set before the first call of the run, since the client serves the passes below with it.
    ws_.CFEnte = Globale::Ente().CodFisc;
    try {
        // Write-offs exclude the rest: with Abbuoni set, neither the members' pass nor the fees'
        // pass runs.
        if (o_.Abbuoni) return abbuoni(escludi);
        if (!chiedi(u"Confermi l'importazione degli Iscritti"_s +
                    (o_.Quote ? u" e delle quote"_s : QString()) + u" da Vendamo?"_s))
            return false;
        // When fees are asked the members' pass is left out, because quote() saves the member of
        // each fee itself. A false here comes after its message was shown, and the work set has
        // not been touched.
        if (o_.SoloIscritti && !o_.Quote && !soloIscritti()) return false;
        // SoloConQuote goes through the fees even without Quote, because the members wanted are
        // the ones the fees lead to.
        if (o_.Quote || o_.SoloConQuote) return quote(escludi);
        chiusuraVendamo(u"Importazione anagrafiche terminata correttamente"_s,
                        u"Importazione anagrafiche terminata con errori"_s, nonSalvati_);
        return true;
    } catch (const std::exception& e) {
        TestiQuote::MostraErroreImportazione(e);
        // Rows added before the error must not be offered for posting. A run on members alone
        // leaves the work set as it found it.
        if (o_.Abbuoni || o_.Quote || o_.SoloConQuote) quote_.InizializzaQuote();
        return false;
    }
}

void ImportazioneVendamo::fine(bool abbuoni) {
    if (quote_.Vuoto()) {
        Seams::prompt().info(abbuoni ? u"Non esistono abbuoni da importare per i parametri specificati"_s
                                     : u"Non esistono quote da importare per i parametri specificati"_s);
        return;
    }
    // The rows are shown first, so that they are already in the window when the closing message
    // opens.
    if (Mostra) Mostra(abbuoni);
    chiusuraVendamo(abbuoni ? u"Importazione abbuoni terminata correttamente"_s
                            : u"Importazione quote terminata correttamente"_s,
                    abbuoni ? u"Importazione abbuoni terminata con errori"_s
                            : u"Importazione quote terminata con errori"_s,
                    nonSalvati_);
}

bool ImportazioneVendamo::salva() {
    // Saves ws_.Anagrafica, so the member must be loaded just before. After a true, quote() takes
    // CodiceCF as the subject of the fee row.
    if (ws_.AggiornaAnagrafica(o_.Aggiorna, SequenzaIndirizzo(), o_.Categoria)) return true;
    // A member already there and not to be updated keeps its code: not a failure.
    if (ws_.Anagrafica.CodiceCF != 0) return true;
    const QString nome = ws_.Anagrafica.Denominazione.trimmed();
    // The ID is kept beside the name so that a member without one can still be traced: it is then
    // listed as "ID 12".
    nonSalvati_ << (nome.isEmpty() ? u"ID "_s : nome + u" - ID "_s) + QString::number(ws_.Anagrafica.ID);
    if (Log) Log(u"[Anagrafica non salvata] "_s + ws_.Anagrafica.Denominazione + u"\r\n"_s);
    return false;
}

bool ImportazioneVendamo::abbuoni(qint16 escludi) {
    if (!chiedi(u"Confermi l'importazione degli abbuoni da Vendamo?"_s)) return false;
    // Emptied only after the Yes, so a refusal leaves the rows of an earlier import in place.
    quote_.InizializzaQuote();
    // Common exit of a failed read: the flag tells whether the client's MsgErr is shown here, and
    // the rows gathered so far are dropped in either case.
    const auto ferma = [this](bool messaggio) {
        if (messaggio) Seams::prompt().error(ws_.MsgErr);
        quote_.InizializzaQuote();
        return false;
    };
    QSet<QString> visti;
    for (qint32 pagina = 1;; ++pagina) {
        if (!ws_.CaricaPagamentiAbbuoniWS(pagina, qint16(o_.Anno), Categoria(), true, {}, {}, {}, escludi, {},
                                          0))
            return ferma(true);
        // The reads of a share's fee and member reset the client's page count.
        const int abbuoni = ws_.CountAbb;
        const int pagine = ws_.Pagine;
        // A first turn over the page just collects the ids, so that a repeated page is recognised
        // before any share of it is read from the service.
        QStringList ids;
        for (int i = 1; i <= abbuoni; ++i) {
            if (!ws_.CaricaPagamentoJson(true, i)) return ferma(true);
            ids << ws_.Pagamento.ID;
        }
        if (!paginaConNuovi(ids, visti)) break;
        for (int i = 1; i <= abbuoni; ++i) {
            // Loaded again by its place, because the first turn left the page's last write-off in
            // ws_.Pagamento. The page's answer therefore has to outlive the share reads made for
            // the write-off before.
            if (!ws_.CaricaPagamentoJson(true, i)) return ferma(true);
            // The write-off as read: the shares' reads below go on using the client.
            struct Quota {
                QString IdQuota;
                qint32 TipoContributo;
                Amount Importo;
            };
            std::vector<Quota> dettagli;
            for (const auto& d : ws_.Pagamento.Dettagli)
                dettagli.push_back({d->IdQuota, d->TipoContributo, d->Importo});
            struct {
                QString ID, Descrizione;
                QDate DataAbbuono;
            } const abbuono{ws_.Pagamento.ID, ws_.Pagamento.Descrizione, ws_.Pagamento.DataAbbuono};
            for (const Quota& quota : dettagli) {
                const Quota* d = &quota;
                // The share gives only the id and type of its fee, so two steps lead to the
                // person: the fee, then the member the fee names.
                if (!ws_.CaricaQuotaWS(d->IdQuota, d->TipoContributo)) return ferma(false);
                if (!ws_.CaricaQuotaJson(d->TipoContributo == 2, -1)) return ferma(true);
                if (!ws_.CaricaAnagraficaWS(ws_.Quota.IdAnagrafica)) return ferma(false);
                if (!ws_.CaricaAnagraficaJson(1)) return ferma(true);
                const QString nome = ws_.Anagrafica.Denominazione.trimmed();
                // The Travaso under which the fee's assessment is looked up, so its text must
                // equal the one that assessment carries. Fee 15 of type 1 gives
                // "VendmQ<ID>15<Tipo>1".
                const QString chiaveQuota =
                    u"VendmQ<ID>"_s + d->IdQuota + u"<Tipo>"_s + QString::number(d->TipoContributo);
                claAccRiga accQuota;
                // A write-off reduces an assessment that exists already, so a fee not yet posted
                // has nothing to reduce. Just this share is skipped; the run goes on.
                if (accQuota.CercaTravaso(o_.Anno, chiaveQuota) != claAccRiga::EsitoCerca::Trovato) {
                    Seams::prompt().error(u"Attenzione: accertamento non trovato per la quota di "_s +
                                          ws_.Anagrafica.Denominazione + kNonImportato);
                    continue;
                }
                // One write-off can cover several fees, so its ID alone would not tell the shares
                // apart. Write-off 7 on fee 15 gives "VendmA<ID>7<IdQuota>15"; finding it among
                // the assessments means that this share was posted by an earlier run.
                const QString chiave = u"VendmA<ID>"_s + abbuono.ID + u"<IdQuota>"_s + d->IdQuota;
                claAccRiga accAbbuono;
                if (accAbbuono.CercaTravaso(o_.Anno, chiave) == claAccRiga::EsitoCerca::Trovato) {
                    Seams::prompt().error(u"Attenzione: esiste già l' accertamento "_s +
                                          QString::number(accAbbuono.NumReg) + u" per "_s +
                                          ws_.Anagrafica.Denominazione + kNonImportato);
                    continue;
                }
                const QString cf = ws_.Anagrafica.CodiceFiscale.trimmed();
                claCliFor s;
                QString errore;
                // The code is checked before the search, so that a blank or malformed one is
                // reported as such and not as a missing subject.
                if (cf.isEmpty() || !Globale::ControllaCodiceFiscale(cf)) {
                    errore = u"Codice fiscale errato o non inserito su Albo ("_s + nome + u')';
                } else {
                    // The branches read the result as -1 for no record and above 0 for too many;
                    // otherwise s holds the one record found. Its name is compared with the
                    // member's name cut to RagSocLen, since a longer name could never equal the
                    // stored one.
                    const auto esito = s.CercaMulti(cf, {}, {}, {}, false, cn_);
                    if (esito.Risultato == -1)
                        errore = u"Anagrafica non trovata su Sorvane ("_s + nome + u')';
                    else if (esito.Risultato > 0)
                        errore = u"Troppe anagrafiche trovate su Sorvane ("_s + nome + u')';
                    else if (s.RagSoc != nome.left(s.RagSocLen))
                        errore = u"Anagrafica non corrispondente: Sorvane ["_s + s.RagSoc + u"]  Albo ["_s +
                                 nome + u']';
                }
                if (!errore.isEmpty()) {
                    Seams::prompt().error(errore);
                    continue;
                }
                RigaQuota r;
                // The row carries three links for the posting: its own key in Travaso, the fee's
                // key in Riferimento, and the number of the assessment to reduce. The share's
                // amount goes in whole, with no split.
                r.CliFor = s.Codice;
                r.DesCliFor = nome;
                r.Causale = abbuono.Descrizione;
                r.FlOrdine = false;
                r.Importo = d->Importo;
                r.ImportoCN = Amount();
                r.ImportoAgg = Amount();
                r.DataAbb = abbuono.DataAbbuono;
                r.Travaso = chiave;
                r.Riferimento = chiaveQuota;
                r.Accertamento = accQuota.NumReg;
                quote_.AggiungiRiga(r);
            }
        }
        // Uses the count copied before the share reads. The test comes after the page is handled,
        // so page 1 is read even if the count is 0.
        if (pagina >= pagine) break;
    }
    fine(true);
    return true;
}

bool ImportazioneVendamo::soloIscritti() {
    const QString etichetta = EtichettaCategoria();
    int pagine = 1;
    QSet<QString> visti;
    for (qint32 pagina = 1; pagina <= pagine; ++pagina) {
        if (!ws_.CaricaAnagraficheWS(pagina, Categoria())) {
            Seams::prompt().error(ws_.MsgErr);
            return false;
        }
        if (!paginaConNuovi(ws_.Collection.keys(), visti)) break;
        // Page count and member count are copied before the loop, because salva() goes on working
        // with the client. The count is held to at least 1.
        pagine = std::max(1, int(ws_.Pagine));
        const int membri = ws_.CountA;
        for (int i = 1; i <= membri; ++i) {
            if (!ws_.CaricaAnagraficaJson(i)) {
                Seams::prompt().error(ws_.MsgErr);
                return false;
            }
            // Members in a state other than 2 or 3 are passed over without a log line and do not
            // count as failures.
            if (ws_.Anagrafica.Stato != 2 && ws_.Anagrafica.Stato != 3) continue;
            // A failed save is not logged here, since salva() has already written its own line.
            if (salva() && Log) Log(u'[' + etichetta + u"] "_s + ws_.Anagrafica.Denominazione + u"\r\n"_s);
        }
    }
    return true;
}

bool ImportazioneVendamo::quote(qint16 escludi) {
    quote_.InizializzaQuote();
    const auto ferma = [this](bool messaggio) {
        if (messaggio) Seams::prompt().error(ws_.MsgErr);
        quote_.InizializzaQuote();
        return false;
    };
    // Type 0 is treated as 1. The adjusted value also decides below whether the fees are read and
    // split as late payments, which is type 2.
    const int tipo = o_.TipoQuota == 0 ? 1 : o_.TipoQuota;
    const QString parola = o_.Parola ? o_.Parola->trimmed() : QString();
    // Filters left unset go to the client as an invalid date, a default amount and an empty text;
    // a word made only of blanks counts as unset.
    if (!ws_.CaricaQuoteWS(qint16(o_.Anno), Categoria(), tipo, 0, o_.Emissione, -100, o_.MetodoPagamento,
                           o_.Scadenza.value_or(QDate()), o_.Importo.value_or(Amount()), parola, escludi))
        return ferma(false);
    const int quote = ws_.CountQ;
    // Only page 1 of the members is read, so the page has to be large enough for the whole
    // category: a fee whose member cannot be loaded from it ends the run.
    ws_.PageSize = 50000;
    // The fees' answer is kept: reading the members replaces only the members'.
    if (!ws_.CaricaAnagraficheWS(1, Categoria())) return ferma(true);
    const QString etichetta = EtichettaCategoria();
    bool primaPresente = true;
    for (int i = 1; i <= quote; ++i) {
        if (!ws_.CaricaQuotaJson(tipo == 2, i)) return ferma(true);
        const claVendamoQuota q = ws_.Quota;
        // The member is fetched by the key the fee carries, not by its place, as the two lists
        // need not be in the same order.
        if (!ws_.CaricaAnagraficaJson(0, q.IdAnagrafica)) return ferma(true);
        // Differing codes would put the fee on another subject, so the whole run stops instead of
        // skipping the fee.
        if (ws_.Anagrafica.CodiceFiscale != q.CodiceFiscale) {
            Seams::prompt().error(
                u"Il codice fiscale sulla quota non corrisponde a quello dell'anagrafica! "_s + q.ID);
            quote_.InizializzaQuote();
            return false;
        }
        // A member not saved has no subject for its fee: the fee is not offered.
        if (!salva()) continue;
        if (Log) Log(u'[' + etichetta + u"] "_s + ws_.Anagrafica.Denominazione + u"\r\n"_s);
        claAccRiga acc;
        // The member has been saved by now, so its data are updated even when its fee turns out to
        // be posted already.
        if (acc.CercaTravaso(o_.Anno, q.Travaso) == claAccRiga::EsitoCerca::Trovato) {
            // The question is put for the first fee found posted only. After a Yes the later ones
            // are skipped silently; after a No the rows gathered are dropped.
            if (primaPresente) {
                primaPresente = false;
                Seams::prompt().error(u"Attenzione: esiste già l'accertamento n. "_s +
                                      QString::number(acc.NumReg) + u" per la quota di "_s +
                                      ws_.Anagrafica.Denominazione + u"\r\nLa quota non verrà importata"_s);
                if (!chiedi(u"Vuoi continuare ignorando le quote già presenti in contabilità?"_s)) {
                    quote_.InizializzaQuote();
                    return false;
                }
            }
            continue;
        }
        RigaQuota r;
        r.CliFor = ws_.Anagrafica.CodiceCF;
        r.DesCliFor = ws_.Anagrafica.Denominazione;
        r.Causale = q.Descrizione;
        r.FlOrdine = false;
        Importi(o_, tipo == 2, q.QuotaTotale, q.QuotaEnte, q.QuotaCN, q.QuotaAltro, r);
        if (q.DataScadenza.isValid()) r.DataSca = q.DataScadenza;
        r.Travaso = q.Travaso;
        quote_.AggiungiRiga(r);
        // Lets the window repaint and take input during a long loop.
        QCoreApplication::processEvents();
    }
    fine(false);
    return true;
}
