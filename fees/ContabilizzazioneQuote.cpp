/*
 * Turns the rows of a fee work set into journal entries with their assessments and open items,
 * saves them and has the source mark each fee. CreaAccertamentiPN drives the run: it leaves out
 * what is already posted, builds and prepares the entries while no transaction is open, then saves
 * them and queues the marks in the same transaction, and makes the calls only after the commit.
 * Albo, sheet and computed rows are posted all together or not at all; the service's rows are
 * committed one by one, and the run stops at the first refusal.
 */
#include "fees/ContabilizzazioneQuote.h"

#include "body/claEsercizio.h"
#include "body/claTabPag.h"
#include "charts/claPdcEP.h"
#include "common/db/Db.h"
#include "common/run/CodaChiamate.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Arrotondamenti.h"
#include "fees/ChiamateQuote.h"
#include "fees/TestiQuote.h"
#include "journal/claPN.h"

#include <QHash>
#include <QSet>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Goes into Richiesta.NuovoA to ask for a new assessment; the first row of a write-off carries the
// number of an existing one there instead.
const QString kNuovoA = u"Accertamento"_s;
const QString kInterrotto = u"Aggiornamento Prima Nota interrotto!"_s;
const QString kCompletato = u"Prima Nota aggiornata correttamente"_s;

// A missing amount counts as zero. Each part is rounded before the parts are summed, so the total
// on the member's row equals the sum of the revenue rows to the cent.
Amount centesimi(const std::optional<Amount>& a) {
    return Globale::ArrotondaCentesimi(a.value_or(Amount()));
}

QString testoErroreContabilizzazione(const std::exception& e) {
    const auto* inf = dynamic_cast<const InfrastructureError*>(&e);
    return u"Si è verificato un errore: "_s + (inf ? inf->text() : QString::fromLocal8Bit(e.what()));
}

}  // namespace

struct ContabilizzazioneQuote::Importi {
    Amount quota, cn, agg, totale;
};

// The work set is held by reference and must outlive this object: a run shortens or releases it.
ContabilizzazioneQuote::ContabilizzazioneQuote(InsiemeQuote& quote, ParametriContabilizzazioneQuote parametri,
                                               SorgenteQuote sorgente, bool abbuoni)
    : quote_(quote), p_(std::move(parametri)), sorgente_(sorgente), abbuoni_(abbuoni) {}

ContabilizzazioneQuote::~ContabilizzazioneQuote() = default;

ContabilizzazioneQuote::Importi ContabilizzazioneQuote::importi(const RigaQuota& r) const {
    Importi i;
    i.quota = centesimi(r.Importo);
    // Only the fee changes sign for a write-off: a fee of 50.00 with a share of 10.00 gives
    // -50.00, 10.00 and a total of -40.00.
    if (abbuoni_) i.quota = -i.quota;
    i.cn = centesimi(r.ImportoCN);
    i.agg = centesimi(r.ImportoAgg);
    i.totale = i.quota + i.cn + i.agg;
    return i;
}

// A description of spaces alone counts as empty. The text is stored with the assessment and is
// also what giaContabilizzate searches by, so both must get it from here.
QString ContabilizzazioneQuote::descrizione(const RigaQuota& r) const {
    return p_.Descrizione.trimmed().isEmpty() ? r.Causale.value_or(QString()) : p_.Descrizione;
}

// Keeps the year and what the revenue account requires. An account that is not found leaves both
// flags false, and the entries then carry neither a cost-centre share nor CodSep.
void ContabilizzazioneQuote::leggiConti() {
    anno_ = Globale::Run().AnnoCorrente;
    const claEsercizio& es = Globale::Esercizio();
    claPdcEP ricavo;
    const bool trovato = ricavo.Cerca(p_.ContoRicavo.Mastro, p_.ContoRicavo.Conto, p_.ContoRicavo.Partita) ==
                         claPdcEP::EsitoCerca::Trovato;
    ricavoCdC_ = es.GestCdC && trovato && ricavo.FlMovCdC;
    ricavoSep_ = es.GestSep && trovato && (ricavo.Flag == u"R"_s || ricavo.Flag == u"C"_s);
}

bool ContabilizzazioneQuote::CostruisciPN(const RigaQuota& r, claPN& pn) {
    // A year of 0 means the accounts have not been read yet, so an entry can also be built outside
    // a run.
    if (anno_ == 0) leggiConti();
    const Importi i = importi(r);
    // A total of zero makes no entry and leaves pn untouched; the caller must not save it. Parts
    // that cancel out, such as -10.00 and 10.00, end here too.
    if (i.totale.isZero()) return false;
    const claEsercizio& es = Globale::Esercizio();
    const QString desc = descrizione(r);
    const int cliFor = r.CliFor.value_or(0);

    claPNTesta& t = pn.Testa();
    t.Anno = anno_;
    t.flNew = true;
    t.NumReg = 0;
    t.DataReg = abbuoni_ ? r.DataAbb.value_or(QDate()) : p_.DataReg;
    t.Descrizione = desc;

    // The account rows: the member owes the total, the revenues take their parts.
    const auto riga = [&](int numero, const ContoQuote& k, const Amount& importo, const QString& segno,
                          const CapitoloQuote* capitolo) -> claPNRiga& {
        claPNRiga& x = pn.righe().Item(pn.righe().AddNew());
        x.Anno = anno_;
        x.NumReg = -1;
        x.Riga = numero;
        x.Mastro = k.Mastro;
        x.Conto = k.Conto;
        x.Partita = k.Partita;
        x.Importo = importo;
        x.Segno = segno;
        // The member's row passes no chapter and so stays out of the financial movements; the
        // revenue rows carry theirs.
        if (capitolo) {
            x.FlMovFin = true;
            x.Tipo = capitolo->Tipo;
            x.Titolo = capitolo->Titolo;
            x.Categoria = capitolo->Categoria;
            x.Capitolo = capitolo->Capitolo;
            x.Voce = capitolo->Voce;
        }
        return x;
    };
    // The debit equals the sum of the credits: a fee of 100.00, a share of 20.00 and an additional
    // fee of 5.00 give 125.00 D against 100.00, 20.00 and 5.00 A. Row numbers are fixed by part,
    // so without a share the additional fee is still row 4.
    riga(1, p_.ContoCliente, i.totale, u"D"_s, nullptr).CliFor = cliFor;
    claPNRiga& ricavo = riga(2, p_.ContoRicavo, i.quota, u"A"_s, &p_.CapitoloRicavo);
    if (ricavoSep_) ricavo.CodSep = p_.CodSep;
    if (!i.cn.isZero()) riga(3, p_.ContoCN, i.cn, u"A"_s, &p_.CapitoloCN);
    if (!i.agg.isZero()) riga(4, p_.ContoAgg, i.agg, u"A"_s, &p_.CapitoloAgg);

    // The cost-centre share of the revenue, with the revenue row's sign (a
    // write-off's share is negative as its row is).
    if (ricavoCdC_) {
        // One share takes the whole fee; i.cn and i.agg have none. Its account must be the same as
        // that of row 2, from which it is drawn.
        claPNRigaCdC& s = pn.RigheCdC().Item(pn.RigheCdC().AddNew());
        s.Anno = anno_;
        s.NumReg = -1;
        s.Riga = 1;
        s.CodCdC1 = p_.CodCdC1;
        s.CodCdC2 = p_.CodCdC2;
        s.CodCdC3 = p_.CodCdC3;
        if (es.GestCdR) s.CodCdR = p_.CodCdR;
        if (es.GestUPB) s.CodUPB = p_.CodUPB;
        s.Mastro = p_.ContoRicavo.Mastro;
        s.Conto = p_.ContoRicavo.Conto;
        s.Partita = p_.ContoRicavo.Partita;
        s.Segno = u"A"_s;
        s.Importo = i.quota;
    }

    // The financial rows, one per credit row: together one new assessment (a
    // write-off's first row goes to the fee's assessment). Their numbers are
    // kept: the additional fee is row 3 also without a share.
    pn.NumeriRigheFDati = true;
    // The reference that ties the assessment row to its source: Progressivo 12 becomes "Albo12",
    // the form QuoteAlboContabilizzate looks for. A row with no Progressivo leaves it empty.
    QString travaso;
    if (sorgente_ == SorgenteQuote::Vendamo)
        travaso = r.Travaso.value_or(QString());
    else if (r.Progressivo)
        travaso = u"Albo"_s + QString::number(*r.Progressivo);
    const auto finanziaria = [&](int numero, const Amount& importo, const CapitoloQuote& k,
                                 const QString& nuovoA) -> claPNRigaF& {
        claPNRigaF& l = pn.RigheF().Item(pn.RigheF().AddNew());
        l.Anno = anno_;
        l.Riga = numero;
        l.Accertamento.Anno = anno_;
        if (es.GestCdR) l.CodCdR = p_.CodCdR;
        if (es.GestUPB) l.CodUPB = p_.CodUPB;
        l.Descrizione = desc;
        l.Delibera = p_.Delibera;
        l.CliFor = cliFor;
        l.MastroCF = p_.ContoCliente.Mastro;
        l.ContoCF = p_.ContoCliente.Conto;
        l.PartitaCF = p_.ContoCliente.Partita;
        l.Importo = importo;
        l.Richiesta.NuovoA = nuovoA;
        l.DataReg = p_.DataReg;
        l.Tipo = k.Tipo;
        l.Titolo = k.Titolo;
        l.Categoria = k.Categoria;
        l.Capitolo = k.Capitolo;
        l.Voce = k.Voce;
        l.Travaso = travaso;
        return l;
    };
    claPNRigaF& f1 = finanziaria(1, i.quota, p_.CapitoloRicavo,
                                 abbuoni_ ? QString::number(r.Accertamento.value_or(0)) : kNuovoA);
    // The first row takes the date of the entry, which for a write-off is the row's DataAbb and
    // not the window's date.
    f1.DataReg = t.DataReg;
    f1.DataSca = r.DataSca ? *r.DataSca : p_.DataSca;
    if (r.Iscritti) f1.Iscritti = *r.Iscritti;
    if (abbuoni_) f1.DescrizioneRiga = r.Causale.value_or(QString());
    if (!i.cn.isZero()) finanziaria(2, i.cn, p_.CapitoloCN, kNuovoA);
    if (!i.agg.isZero()) finanziaria(3, i.agg, p_.CapitoloAgg, kNuovoA);

    // The open items: one of the year per member, by the due date or by the
    // instalments of the payment terms; the additional fee is not scheduled.
    if (es.GestEC) {
        // With a fee of 100.00, a share of 20.00 and an additional fee of 5.00 the member's row
        // shows 125.00, but the open items add up to 120.00.
        const Amount dovuto = i.quota + i.cn;
        const QDate scadenza = r.DataSca ? *r.DataSca : p_.DataSca;
        const auto partita = [&](int numero, const QDate& data, const Amount& importo,
                                 const QString& codPag) {
            claPNRigaEC& e = pn.RigheEC().Item(pn.RigheEC().AddNew());
            e.CliFor = cliFor;
            e.Anno = anno_;
            e.Partita = anno_;
            e.Riga = numero;
            e.DataSca = data;
            e.Importo = importo;
            e.Segno = u"D"_s;
            e.CodPag = codPag;
        };
        // A due date, the row's own or else the window's, gives a single item without payment
        // terms. Only when neither is valid do the terms split the amount, numbered from 1; terms
        // that yield no instalments leave the entry without open items.
        if (scadenza.isValid()) {
            partita(1, scadenza, dovuto, {});
        } else {
            claTabPag rate;
            (void)rate.CalcolaRate(p_.CodPag, t.DataReg, dovuto, Amount());
            for (int n = 1; n <= rate.Count(); ++n)
                partita(n, rate.Item(n).Scadenza, rate.Item(n).Importo, p_.CodPag);
        }
    }
    return true;
}

// Gives back the member of each row already posted with the same year, description and resolution,
// so a member with two rows appears twice. It uses anno_, which leggiConti must have set.
std::vector<int> ContabilizzazioneQuote::giaContabilizzate(const std::vector<RigaQuota>& righe) const {
    // One read per description (computed rows all share the window's).
    std::map<QString, QSet<int>> perDescrizione;
    for (const RigaQuota& r : righe) perDescrizione[descrizione(r)].insert(r.CliFor.value_or(0));
    db::Connection& c = Globale::ConnessioneEnte();
    QSet<int> trovati;
    for (const auto& [desc, membri] : perDescrizione) {
        // COALESCE makes a null description or resolution equal to an empty one. The query returns
        // every member with that description, and the ones in this run are picked out in memory.
        db::Query q = c.query(
            u"SELECT DISTINCT CliFor FROM Accertamenti WHERE Anno = ? AND COALESCE(Descrizione, '') = ? "
            u"AND COALESCE(Delibera, '') = ? AND CliFor IS NOT NULL"_s,
            {anno_, desc, p_.Delibera});
        while (q.next()) {
            const int cf = int(q.toInt(u"CliFor"_s));
            if (membri.contains(cf)) trovati.insert(cf);
        }
    }
    std::vector<int> out;
    for (const RigaQuota& r : righe)
        if (trovati.contains(r.CliFor.value_or(0))) out.push_back(r.CliFor.value_or(0));
    return out;
}

std::vector<int> ContabilizzazioneQuote::QuoteAlboContabilizzate(const std::vector<int>& progressivi,
                                                                 db::Connection* cn) {
    if (progressivi.empty()) return {};
    db::Connection& c = Globale::ConnessioneEnte(cn);
    QSet<QString> posti;
    db::Query q = c.query(u"SELECT DISTINCT Travaso FROM AccertamentiRighe WHERE Travaso LIKE 'Albo%'"_s);
    while (q.next()) posti.insert(q.text(0));
    std::vector<int> out;
    // The prefix only narrows the read; the comparison is on the whole reference, so "Albo1" is
    // not taken for "Albo12". The result keeps the order of progressivi.
    for (const int n : progressivi)
        if (posti.contains(u"Albo"_s + QString::number(n))) out.push_back(n);
    return out;
}

ContabilizzazioneQuote::Esito ContabilizzazioneQuote::CreaAccertamentiPN() {
    // Cleared before the question, so a cancelled run does not show the outcome of an earlier one.
    Messaggio.clear();
    ChiamateFallite.clear();
    Prompt& prompt = Seams::prompt();
    if (prompt.message(u"Confermi la creazione degli Accertamenti e della PrimaNota relativi "_s +
                           (abbuoni_ ? u"agli abbuoni calcolati?"_s : u"alle quote calcolate?"_s),
                       Buttons::YesNo, Icon::Question) != Answer::Yes)
        return Esito::Annullata;

    InCorso = true;
    // The destructor runs on every way out, early returns and exceptions included, so InCorso
    // cannot stay true nor the progress bar stay up.
    struct Fine {
        bool& inCorso;
        ~Fine() {
            inCorso = false;
            Seams::progress().setPercent(-1);
        }
    } fine{InCorso};
    const auto interrompi = [&](const QString& testo) {
        Messaggio = testo;
        prompt.error(testo);
        return Esito::Interrotta;
    };

    // The run works on a copy, and quote_ stays whole until something has been committed. voci
    // goes parallel to righe by index; a null element is a row with no entry to save.
    std::vector<RigaQuota> righe = quote_.Righe();
    std::vector<std::unique_ptr<claPN>> voci(righe.size());
    try {
        // Read again at each run, since the current year or the account's settings may have
        // changed since the last one.
        leggiConti();
        // Computed fees posted already for the year are listed and left out; so
        // are a sheet's, which carry no key of their own to be recognised by.
        if (sorgente_ == SorgenteQuote::Calcolate || (sorgente_ == SorgenteQuote::Foglio && !abbuoni_)) {
            const std::vector<int> gia = giaContabilizzate(righe);
            if (!gia.empty()) {
                QString elenco;
                QSet<int> esclusi;
                for (const RigaQuota& r : righe)
                    if (std::find(gia.begin(), gia.end(), r.CliFor.value_or(0)) != gia.end() &&
                        !esclusi.contains(r.CliFor.value_or(0))) {
                        // gia may repeat a member; esclusi keeps the list shown to one line each.
                        esclusi.insert(r.CliFor.value_or(0));
                        elenco += TestiQuote::kCR + QString::number(r.CliFor.value_or(0)) + u" - "_s +
                                  r.DesCliFor.value_or(QString());
                    }
                if (prompt.message(
                        u"Attenzione, esistono già quote contabilizzate per l'anno: le anagrafiche "
                        u"elencate saranno escluse. Continuo?"_s +
                            elenco,
                        Buttons::YesNo, Icon::Question) != Answer::Yes)
                    return Esito::Annullata;
                std::vector<RigaQuota> restano;
                // Exclusion is by member: all the rows of a listed member go out. voci is still
                // empty here, so resizing it is enough to keep the indexes aligned.
                for (RigaQuota& r : righe)
                    if (!esclusi.contains(r.CliFor.value_or(0))) restano.push_back(std::move(r));
                righe = std::move(restano);
                voci.resize(righe.size());
            }
        }
        // The entries, and the questions of their saves, before any transaction.
        for (size_t n = 0; n < righe.size(); ++n) {
            auto pn = std::make_unique<claPN>();
            // The element stays null, but the row is not dropped: its fee is still marked at the
            // source further on.
            if (!CostruisciPN(righe[n], *pn)) continue;
            QString msg;
            if (pn->PreparaSalva(msg) == EsitoPN::Fallito)
                return interrompi(kInterrotto + TestiQuote::kCR + msg);
            voci[n] = std::move(pn);
        }
    } catch (const std::exception& e) {
        return interrompi(testoErroreContabilizzazione(e));
    }

    db::Connection& c = Globale::ConnessioneEnte();
    const bool servizio = sorgente_ == SorgenteQuote::Vendamo;
    // The source's mark of a row as a call of the queue; 0 when the row has none.
    // Each call's fee as the messages name it: the member and the fee's reference.
    QHash<qint64, QString> quotaDi;
    // Call it after Salva and before the commit: the document takes the registration number from
    // the saved entry, and the queued call then stands or falls with the entry. A row without an
    // entry gives number 0.
    const auto marca = [&](const RigaQuota& r, claPN* pn) -> qint64 {
        const DocumentoChiamata doc{u"PN"_s, anno_, 0, pn ? pn->Testa().NumReg : 0};
        const QString nome = r.DesCliFor.value_or(QString());
        QString tipo, travaso;
        if (servizio) {
            tipo = abbuoni_ ? Chiamate::kVendamoAbbuonoContabilizzato : Chiamate::kVendamoQuotaContabilizzata;
            travaso = r.Travaso.value_or(QString());
        } else if (r.Progressivo.value_or(0) > 0) {
            tipo = Chiamate::kAlboQuotaTravasata;
            travaso = u"Albo"_s + QString::number(*r.Progressivo);
        } else {
            return 0;
        }
        const qint64 id = Chiamate::Accoda(c, tipo, Chiamate::DatiQuota(travaso, nome), doc);
        quotaDi.insert(id,
                       QString::number(r.CliFor.value_or(0)) + u" - "_s + nome + u" ("_s + travaso + u')');
        return id;
    };
    // The lines naming the marks that failed after the commit.
    const auto fallite = [&](const std::vector<Chiamate::Esito>& esiti) {
        QString testo;
        // Any state but Eseguita counts as failed: its id goes to ChiamateFallite for the caller,
        // and a line with member, reference, document and error goes into the message.
        for (const Chiamate::Esito& e : esiti) {
            if (e.stato == Chiamate::Stato::Eseguita) continue;
            ChiamateFallite.push_back(e.id);
            testo += TestiQuote::kCR + quotaDi.value(e.id) + u", "_s + Chiamate::DescriviDocumento(e.doc) +
                     u": "_s + e.errore;
        }
        return testo;
    };
    const int totale = int(righe.size());
    const auto avanza = [&](int n) {
        // The product is taken in 64 bits so that it cannot overflow. With 8 rows, n = 3 shows 37.
        Seams::progress().setPercent(totale > 0 ? int(qint64(n) * 100 / totale) : 0);
    };

    QString nonMarcate;
    QString msgSalva;
    int registrate = 0;  // rows committed (the service's source)
    std::optional<QString> stop;
    try {
        if (!servizio) {
            std::vector<qint64> ids;
            {
                // One transaction for the run: a save that fails stops it and
                // undoes it all, so the saves inside need no savepoints of their own.
                db::Transaction tr(c, db::Transaction::Nesting::Joined);
                for (int n = 0; n < totale && !stop; ++n) {
                    avanza(n);
                    claPN* pn = voci[size_t(n)].get();
                    if (pn && pn->Salva(msgSalva, true) == EsitoPN::Fallito) {
                        stop = kInterrotto + TestiQuote::kCR + msgSalva;
                        break;
                    }
                    // Emptied so that text left by a save that succeeded does not end up in the
                    // message of a later failure.
                    msgSalva.clear();
                    if (const qint64 id = marca(righe[size_t(n)], pn); id != 0) ids.push_back(id);
                    Seams::progress().keepAlive();
                }
                if (!stop) tr.commit();
            }
            // The message waits for the user, so it is shown only after the block has closed the
            // transaction.
            if (stop) return interrompi(*stop);
            // The entries are already committed here: a mark that fails does not undo them, it
            // only turns the final message into a warning.
            if (!ids.empty()) nonMarcate = fallite(EseguiCodaChiamate(c, ids));
        } else {
            for (int n = 0; n < totale; ++n) {
                avanza(n);
                claPN* pn = voci[size_t(n)].get();
                qint64 id = 0;
                {
                    db::Transaction tr(c);
                    if (pn && pn->Salva(msgSalva, true) == EsitoPN::Fallito) {
                        stop = kInterrotto + TestiQuote::kCR + msgSalva;
                        // Leaving the block undoes this row alone; registrate does not count it,
                        // so it stays in the work set for the next run.
                        break;
                    }
                    msgSalva.clear();
                    id = marca(righe[size_t(n)], pn);
                    tr.commit();
                }
                // Counted before the call, because the entry is committed whatever the service
                // answers. If the third of 5 rows is refused, 3 rows leave the work set and 2
                // remain.
                ++registrate;
                const QString rifiuto = fallite(EseguiCodaChiamate(c, {id}));
                if (!rifiuto.isEmpty()) {
                    stop = (abbuoni_ ? u"Attenzione, si è verificato un errore durante l'aggiornamento degli "
                                       u"abbuoni su Vendamo!"_s
                                     : u"Attenzione, si è verificato un errore durante l'aggiornamento delle "
                                       u"quote su Vendamo!"_s) +
                           rifiuto;
                    break;
                }
                Seams::progress().keepAlive();
            }
            if (stop) {
                // The rows posted stay posted: out of the work set, so that a new
                // run does not post them again.
                quote_.TogliPrime(registrate);
                return interrompi(*stop);
            }
        }
    } catch (const std::exception& e) {
        // An exception halfway gets the same treatment: the rows committed before it leave the
        // work set. For the other sources registrate stays 0.
        if (registrate > 0) quote_.TogliPrime(registrate);
        return interrompi(testoErroreContabilizzazione(e));
    }

    // The work set is released only when the run gets to the end, also with marks still pending,
    // since those are repeated from the queue and not from here.
    quote_.Rilascia();
    if (nonMarcate.isEmpty()) {
        Messaggio = kCompletato;
        prompt.info(Messaggio);
    } else {
        Messaggio = kCompletato + TestiQuote::kCR +
                    u"Attenzione, quote non aggiornate su Albo, rimaste nell'elenco delle "_s +
                    u"chiamate in sospeso (Strumenti, PrimaNota):"_s + nonMarcate;
        prompt.warning(Messaggio);
    }
    return Esito::Completata;
}
