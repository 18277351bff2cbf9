/*
 * Builds and saves the journal entries of an F24 flow, or of a correction, from the rows of the
 * work table. Both postings check the page, ask for confirmation, read the rows and build claPN
 * objects in voci_; the shared salva then prepares them, saves them in one transaction and fills
 * the outcome. Accounting rows and links are tied by a row counter kept per entry, so the order of
 * the calls that advance it decides which row a link refers to. An Errore without text stops the
 * posting with no message.
 */
#include "collections/ElaboraF24.h"

#include "body/claEsercizio.h"
#include "body/claTabPag.h"
#include "charts/claPdcF.h"
#include "collections/ChiamateF24.h"
#include "collections/ValoriRiscossioni.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/run/CodaChiamate.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "journal/claPN.h"
#include "parties/claCliFor.h"

#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace Riscossioni {

namespace {

// The rows of the work table, with the amounts as amounts.
std::vector<QVariantMap> righeLavoro(db::Connection& c, const QString& dove, const QVariantList& valori) {
    std::vector<QVariantMap> out;
    // Ordering by CliFor keeps the rows of one party together, which aggiungi relies on to open a
    // single entry per party. With an empty `dove` the whole table is read, as the correction
    // does.
    db::Query q =
        c.query(u"SELECT * FROM "_s + kTabellaF24 + dove + u" ORDER BY CliFor, Progressivo"_s, valori);
    // The columns by their names in the definition (a server gives them in lower case).
    QStringList colonne;
    for (const Catalogo::Colonna& k : Catalogo::table(kTabellaF24)->columns) colonne << k.name;
    while (q.next()) {
        QVariantMap r;
        for (const QString& k : colonne) {
            if (k == u"SaldoF24"_s || k == u"DaRiscuotere"_s || k == u"Interessi"_s || k == u"Riscosso"_s)
                r.insert(k, QVariant::fromValue(q.amount(k)));
            else
                r.insert(k, q.value(k));
        }
        out.push_back(std::move(r));
    }
    return out;
}

// The checks both postings share, in their order, before any question.
std::optional<Errore> controlliPagina(const DatiContabilizzazione& d, bool totaleFlusso, db::Connection& c) {
    if (!d.UltimoControllo.isEmpty())
        return Errore{
            u"Attenzione, occorre inserire tutti i dati mancanti prima di procedere con la "
            u"contabilizzazione!"_s};
    if (d.Flusso.isEmpty())
        return Errore{u"Attenzione, occorre selezionare la riga del flusso da contabilizzare!"_s};
    // Compares the flow's money with what its rows share out, over every row of the flow and not
    // just the chosen ones. COALESCE is needed because in SQL a null plus a number is null: a row
    // with Riscosso 100 and no Interessi would otherwise drop out of the sum. The correction
    // passes false and skips this.
    if (totaleFlusso) {
        db::Query t = c.query(
            u"SELECT SUM(SaldoF24) AS Saldo, SUM(COALESCE(Riscosso, 0) + "
            u"COALESCE(Interessi, 0)) AS Ripartito FROM "_s +
                kTabellaF24 + u" WHERE CodFlusso = ?"_s,
            {d.Flusso});
        if (t.next() && t.amount(u"Saldo"_s) != t.amount(u"Ripartito"_s))
            return Errore{u"Attenzione, occorre contabilizzare per l'importo complessivo del flusso!"_s};
    }
    if (d.Riscosso.isZero()) return Errore{u"Attenzione, nessun Accertamento selezionato!"_s};
    if (!d.DataRisc.isValid()) return Errore{u"Attenzione, manca la data di registrazione!"_s};
    if (d.Serie == 0) return Errore{u"Attenzione, manca la serie!"_s};
    if (d.Partita == 0) return Errore{u"Attenzione, manca la contropartita!"_s};
    return std::nullopt;
}

// The rows read for a posting: none, or one not chosen (an empty choice counts
// as not chosen), stops it.
std::optional<Errore> controllaRighe(const std::vector<QVariantMap>& righe) {
    if (righe.empty()) return Errore{u"Nessun movimento da elaborare!"_s, Icon::Information};
    // Two separate passes, so that a row left unchosen is reported before a missing payer account
    // wherever the two rows stand. An account counts as missing when its Partita is 0.
    for (const QVariantMap& r : righe)
        if (!r.value(u"FlContabilizza"_s).toBool())
            return Errore{u"Attenzione, è obbligatorio contabilizzare tutto il flusso contemporaneamente!"_s};
    for (const QVariantMap& r : righe)
        if (Intero(r, u"Partita"_s) == 0)
            return Errore{u"Attenzione, conto anagrafico non selezionato!"_s, Icon::Critical};
    return std::nullopt;
}

// What one posting builds and saves: its entries, the chapters it looked up
// once each, and the numbers of the collection orders that came out.
class Scritture {
  public:
    Scritture(db::Connection& c, const DatiContabilizzazione& d, EsitoElaborazione& e)
        : c_(c), d_(d), esito_(e), anno_(Globale::Run().AnnoCorrente), es_(Globale::Esercizio()) {}

  protected:
    // One journal entry under construction. The claPN is held by pointer, so it stays at its
    // address when voci_ grows and moves its elements. `contatore` is the last row number given
    // out: conto takes the next one, while a link takes the current one.
    struct Voce {
        std::unique_ptr<claPN> pn = std::make_unique<claPN>();
        int CliFor = 0;
        int contatore = 0;
        QString riga1, riga2, partita;  // keys of the rows that carry the total
    };

    // The chapter's accounts (economic, customer/supplier, twin), looked up once.
    std::variant<const claPdcF*, Errore> capitolo(const QString& tipo, int titolo, int categoria, int cap,
                                                  int voce);
    // A new account row with the next number.
    claPNRiga& conto(Voce& v, int mastro, int conto, int partita, int cliFor, const QString& segno,
                     const Amount& importo);
    claPNRiga& contoCapitolo(Voce& v, const claPdcF& p, const QString& segno, const Amount& importo);
    // A new link at the current number.
    claPNRigaF& legame(Voce& v);
    // A collection link on the page's counter-account and series.
    claPNRigaF& riscossione(Voce& v, const QVariantMap& r, const Amount& importo);
    void centri(claPNRigaF& l, const QVariantMap& r) const;
    // A link at the current number that makes the save create an assessment of
    // `importo` on the chapter for the party (labelled "NuovoA" + the number,
    // paired by that number), the party's debit on the row's payer account.
    claPNRigaF& nuovoAccertamento(Voce& v, const QVariantMap& r, const claPdcF& cap, const Amount& importo,
                                  const QString& descrizione);
    void saldo(claPNRigaF& l, int cliFor, const QVariantMap& r);
    void partitaEC(Voce& v, int cliFor, int partita, const QDate& scadenza, const Amount& importo,
                   const QString& segno, const QString& codPag = {});

    // Prepares every save before the transaction, then saves them all in one with
    // `marca` writing the outbox rows of the run; the calls are made after the commit.
    std::optional<Errore> salva(const std::function<void(db::Connection&)>& marca);

    db::Connection& c_;
    // Held by reference, like the outcome below: both belong to the caller and must outlive the
    // posting.
    const DatiContabilizzazione& d_;
    EsitoElaborazione& esito_;
    const int anno_;
    const claEsercizio& es_;
    std::vector<Voce> voci_;
    // A std::map does not move its elements on insertion, so the pointers capitolo returns stay
    // valid while further chapters are added. sospeso depends on this: it holds a chapter while it
    // looks up the twin.
    std::map<QString, claPdcF> capitoli_;
};

// Returns a pointer into capitoli_, searching the chart only the first time a code is met. A
// failed search gives an Errore without text, which mostra passes over in silence; a chapter that
// is not in the chart is named in the message. Failures are not kept in the map.
std::variant<const claPdcF*, Errore> Scritture::capitolo(const QString& tipo, int titolo, int categoria,
                                                         int cap, int voce) {
    const QString codice = claPdcF::CodiceConto(tipo, titolo, categoria, cap, voce);
    auto i = capitoli_.find(codice);
    if (i == capitoli_.end()) {
        claPdcF p;
        const claPdcF::EsitoCerca e = p.Cerca(tipo, titolo, categoria, cap, voce, &c_);
        if (e == claPdcF::EsitoCerca::Errore) return Errore{};
        if (e == claPdcF::EsitoCerca::NonTrovato)
            return Errore{u"Attenzione, capitolo "_s + codice + u" non trovato nel piano dei conti!"_s,
                          Icon::Critical};
        i = capitoli_.emplace(codice, std::move(p)).first;
    }
    return &i->second;
}

claPNRiga& Scritture::conto(Voce& v, int mastro, int conto, int partita, int cliFor, const QString& segno,
                            const Amount& importo) {
    claPNRiga& k = v.pn->righe().Item(v.pn->righe().AddNew());
    k.Anno = anno_;
    k.NumReg = -1;
    k.Riga = ++v.contatore;
    k.Mastro = mastro;
    k.Conto = conto;
    k.Partita = partita;
    k.CliFor = cliFor;
    k.Segno = segno;
    k.Importo = importo;
    return k;
}

// The same row as conto makes, with no party (CliFor 0), flagged as a financial movement and
// carrying the chapter's five-part code besides its accounts.
claPNRiga& Scritture::contoCapitolo(Voce& v, const claPdcF& p, const QString& segno, const Amount& importo) {
    claPNRiga& k = conto(v, p.Mastro, p.Conto, p.Partita, 0, segno, importo);
    k.FlMovFin = true;
    k.Tipo = p.Tipo;
    k.Titolo = p.Titolo;
    k.Categoria = p.Categoria;
    k.Capitolo = p.Capitolo;
    k.Voce = p.Voce;
    return k;
}

// Does not advance the counter: the link takes the number of the last row added. A caller that
// needs a number of its own for the link must raise v.contatore first, as sospeso and abbinato do
// before a collection of a new assessment.
claPNRigaF& Scritture::legame(Voce& v) {
    claPNRigaF& l = v.pn->RigheF().Item(v.pn->RigheF().AddNew());
    l.Anno = anno_;
    l.Riga = v.contatore;
    l.DataReg = d_.DataRisc;
    return l;
}

// Fills what the collections have in common: payer accounts from the work row, counter-account and
// series from the page. Which assessment is collected is left to the caller, either by number and
// Progressivo or, for one made in the same entry, through Richiesta.AccMR.
claPNRigaF& Scritture::riscossione(Voce& v, const QVariantMap& r, const Amount& importo) {
    claPNRigaF& l = legame(v);
    l.Importo = importo;
    l.Reversale.Anno = anno_;
    l.Reversale.Serie = d_.Serie;
    // Marks the link as one that asks for a collection order. salva looks at NuovoR to tell these
    // links from those that create assessments or commitments.
    l.Richiesta.NuovoR = u"Multiplo"_s;
    l.Descrizione = Testo(r, u"DescrizioneR"_s);
    l.CliFor = v.CliFor;
    l.MastroCF = Intero(r, u"Mastro"_s);
    l.ContoCF = Intero(r, u"Conto"_s);
    l.PartitaCF = Intero(r, u"Partita"_s);
    l.Mastro = d_.Mastro;
    l.Conto = d_.Conto;
    l.Partita = d_.Partita;
    l.Accertamento.Anno = anno_;
    return l;
}

void Scritture::centri(claPNRigaF& l, const QVariantMap& r) const {
    // The two codes are copied only when the year manages them; otherwise the link keeps its
    // initial values.
    if (es_.GestCdR) l.CodCdR = Intero(r, u"CodCdR"_s);
    if (es_.GestUPB) l.CodUPB = Intero(r, u"CodUPB"_s);
}

// The chapter's fields on a link.
void capitoloDi(claPNRigaF& l, const claPdcF& p) {
    l.Tipo = p.Tipo;
    l.Titolo = p.Titolo;
    l.Categoria = p.Categoria;
    l.Capitolo = p.Capitolo;
    l.Voce = p.Voce;
}

claPNRigaF& Scritture::nuovoAccertamento(Voce& v, const QVariantMap& r, const claPdcF& cap,
                                         const Amount& importo, const QString& descrizione) {
    claPNRigaF& a = legame(v);
    a.Importo = importo;
    a.ImpegnatoAccertato = importo;
    a.Accertamento.Anno = anno_;
    // The counter makes the label unique within the entry: after row 4 it is "NuovoA4". The
    // collection must repeat this very text in Richiesta.AccMR, so callers take it from the
    // returned link instead of composing it again.
    a.Richiesta.NuovoA = u"NuovoA"_s + QString::number(v.contatore);
    a.FlResiduo = false;
    a.CliFor = v.CliFor;
    a.MastroCF = Intero(r, u"Mastro"_s);
    a.ContoCF = Intero(r, u"Conto"_s);
    a.PartitaCF = Intero(r, u"Partita"_s);
    a.Mastro = cap.Mastro;
    a.Conto = cap.Conto;
    a.Partita = cap.Partita;
    capitoloDi(a, cap);
    centri(a, r);
    a.Descrizione = a.DescrizioneRiga = descrizione;
    a.Note = Testo(r, u"Nota"_s);
    a.Travaso = Testo(r, u"Travaso"_s);
    // Equal to the number in the label. sospeso writes the same value on the commitment's link,
    // which is what pairs the two.
    a.PdGKey = v.contatore;
    return a;
}

// Binds the collection to the registration of the assessment that still has an amount to settle,
// as RegistrazioneAccertamento finds it. The amount settled is Riscosso alone, without the
// interest, which is collected on an assessment of its own. When no open registration is found the
// link is left as it is.
void Scritture::saldo(claPNRigaF& l, int cliFor, const QVariantMap& r) {
    const Registrazione reg = RegistrazioneAccertamento(c_, anno_, cliFor, r);
    if (!reg.saldo) return;
    l.AnnoPN = reg.saldo->first;
    l.NumRegPN = reg.saldo->second;
    l.ImportoSaldato = Importo(r, u"Riscosso"_s);
}

void Scritture::partitaEC(Voce& v, int cliFor, int partita, const QDate& scadenza, const Amount& importo,
                          const QString& segno, const QString& codPag) {
    // Besides adding the open item this overwrites v.partita with its key, so the last item added
    // wins. aggiungi saves and restores the key around the calls that may add others.
    claPNRigaEC& e = v.pn->RigheEC().Item(v.partita = v.pn->RigheEC().AddNew());
    e.CliFor = cliFor;
    e.Anno = anno_;
    e.Partita = partita;
    e.DataSca = scadenza;
    e.Importo = importo;
    e.Segno = segno;
    e.CodPag = codPag;
}

std::optional<Errore> Scritture::salva(const std::function<void(db::Connection&)>& marca) {
    // All entries are prepared before the transaction opens, so a refusal here leaves nothing to
    // undo. When the journal gives no text the posting stops without a further message.
    for (Voce& v : voci_) {
        QString msg;
        if (v.pn->PreparaSalva(msg) == EsitoPN::Fallito) {
            if (msg.isEmpty()) return Errore{};
            return Errore{AggiornamentoInterrotto() + kCR + msg, Icon::Critical};
        }
    }
    std::optional<Errore> stop;
    try {
        db::Transaction tr(c_);
        // The first save that fails ends the loop and the block is left without a commit, so the
        // entries of the parties already saved are given up with it.
        for (Voce& v : voci_) {
            QString msg;
            if (v.pn->Salva(msg, true) == EsitoPN::Fallito) {
                stop =
                    Errore{msg.isEmpty() ? QString() : AggiornamentoInterrotto() + kCR + msg, Icon::Critical};
                break;
            }
            esito_.messaggi += msg;
            claPNRigheF& f = v.pn->RigheF();
            for (int i = 1; i <= f.Count(); ++i) {
                const claPNRigaF& l = f.Item(i);
                // Only links that asked for an order and received a number count. Taken in saving
                // order, the first number met and the last one delimit the range later offered for
                // printing.
                if (l.Richiesta.NuovoR.isEmpty() || l.Reversale.Numero == 0) continue;
                if (esito_.primaReversale == 0) esito_.primaReversale = l.Reversale.Numero;
                esito_.ultimaReversale = l.Reversale.Numero;
            }
        }
        if (!stop) {
            // Runs after all the saves, because the mark needs the entry number that Salva
            // assigns, and before the commit, so that entries and outbox row are kept or lost
            // together.
            if (marca) marca(c_);
            tr.commit();
        }
    } catch (const std::exception& e) {
        stop = Errore{TestoErrore(e), Icon::Critical};
    }
    if (stop) {
        // The outcome was being filled during the saves; after a failure its call ids, order
        // numbers and messages would describe records that were not committed, so they are
        // emptied.
        esito_.chiamate.clear();
        esito_.primaReversale = esito_.ultimaReversale = 0;
        esito_.messaggi.clear();
        return stop;
    }
    esito_.fatto = true;
    // The commit is already done: a call that fails here leaves the entries posted and is only
    // reported in the outcome.
    EseguiMarche(c_, esito_);
    return std::nullopt;
}

// Returns false whatever the error, so that a caller can show it and give up in one `return
// mostra(...)`. An Errore with empty text shows nothing.
bool mostra(const Errore& e) {
    if (!e.testo.isEmpty()) Seams::prompt().message(e.testo, Buttons::Ok, e.icona);
    return false;
}

bool conferma() {
    return Seams::prompt().message(u"Confermi la generazione delle scritture contabili?"_s, Buttons::YesNo,
                                   Icon::Question) == Answer::Yes;
}

// --- a flow ----------------------------------------------------------------------------------

class PostingFlusso : public Scritture {
  public:
    using Scritture::Scritture;
    bool esegui();

  private:
    std::optional<Errore> aggiungi(const QVariantMap& r);
    std::optional<Errore> sospeso(Voce& v, const QVariantMap& r);
    std::optional<Errore> abbinato(Voce& v, const QVariantMap& r);
    qint64 marca(db::Connection& c, const DocumentoChiamata& doc);
};

// Queues the call in the outbox on the connection it is given, hence inside salva's transaction
// when called from there, and records the id so that EseguiMarche can run it later.
qint64 PostingFlusso::marca(db::Connection& c, const DocumentoChiamata& doc) {
    const qint64 id =
        Chiamate::Accoda(c, Chiamate::kF24FlussoElaborato, Chiamate::DatiFlussoF24(d_.Flusso), doc);
    esito_.chiamate.push_back(id);
    return id;
}

std::optional<Errore> PostingFlusso::aggiungi(const QVariantMap& r) {
    const int cliFor = Intero(r, u"CliFor"_s);
    // Compares with the last entry only, which is enough because the rows arrive ordered by party.
    // The first row of a party opens the entry with its two total rows, cash as number 1 and party
    // as number 2, and with the open item when the year keeps them.
    if (voci_.empty() || voci_.back().CliFor != cliFor) {
        Voce& v = voci_.emplace_back();
        v.CliFor = cliFor;
        claPNTesta& t = v.pn->Testa();
        t.Anno = anno_;
        t.flNew = true;
        t.NumReg = 0;
        t.DataReg = d_.DataRisc;
        t.Causale.clear();
        t.Descrizione = Testo(r, u"DescrizioneR"_s);
        v.riga1 = v.pn->righe().AddNew();
        claPNRiga& k = v.pn->righe().Item(v.riga1);
        k.Anno = anno_;
        k.NumReg = -1;
        k.Riga = ++v.contatore;
        k.Mastro = d_.Mastro;
        k.Conto = d_.Conto;
        k.Partita = d_.Partita;
        k.Segno = u"D"_s;
        claPNRiga& a = conto(v, Intero(r, u"Mastro"_s), Intero(r, u"Conto"_s), Intero(r, u"Partita"_s),
                             cliFor, u"A"_s, {});
        v.riga2 = a.ID();
        if (es_.GestEC) {
            const int numReg = Intero(r, u"NumReg"_s);
            // Opened with no amount, since it grows with each row below. The item takes the
            // assessment's number, or 1 when the row has none.
            partitaEC(v, cliFor, numReg != 0 ? numReg : 1, d_.DataRisc, {}, u"A"_s);
        }
    }
    Voce& v = voci_.back();
    claPNTesta& t = v.pn->Testa();
    // The header total grows row by row and is copied to the cash row, the party row and the open
    // item, so the two sides stay equal. With rows of 100 plus 5 interest and then 40, the three
    // read 105 after the first and 145 after the second.
    t.TotDoc += Importo(r, u"Riscosso"_s) + Importo(r, u"Interessi"_s);
    v.pn->righe().Item(v.riga1).Importo = t.TotDoc;
    v.pn->righe().Item(v.riga2).Importo = t.TotDoc;
    // A copy, because sospeso may add instalments through partitaEC, which replaces v.partita; the
    // next row of the party must still find the first item.
    const QString partita = v.partita;
    if (!partita.isEmpty()) v.pn->RigheEC().Item(partita).Importo = t.TotDoc;
    const std::optional<Errore> e = r.value(u"FLSospesi"_s).toBool() ? sospeso(v, r) : abbinato(v, r);
    // The party's open item keeps the key the rows above may have moved.
    v.partita = partita;
    return e;
}

// Each pair of rows added here balances by itself, so the entry stays even. For the first row of a
// party, with cash and party as 1 and 2: chapter credit 3, payer debit 4, new assessment "NuovoA4"
// on 4, its collection on 5, twin debit 6, counterpart credit 7, and the commitment "NuovoPdG7" on
// 7 with PdGKey 4.
std::optional<Errore> PostingFlusso::sospeso(Voce& v, const QVariantMap& r) {
    const Amount riscosso = Importo(r, u"Riscosso"_s);
    const auto c = capitolo(Testo(r, u"Tipo"_s), Intero(r, u"Titolo"_s), Intero(r, u"Categoria"_s),
                            Intero(r, u"Capitolo"_s), Intero(r, u"Voce"_s));
    if (const Errore* e = std::get_if<Errore>(&c)) return *e;
    const claPdcF& cap = *std::get<const claPdcF*>(c);
    const int mastro = Intero(r, u"Mastro"_s), contoP = Intero(r, u"Conto"_s),
              partita = Intero(r, u"Partita"_s);

    contoCapitolo(v, cap, u"A"_s, riscosso);
    conto(v, mastro, contoP, partita, v.CliFor, u"D"_s, riscosso);
    // Kept now because the counter moves on before the commitment is built, and that commitment
    // must carry the number the assessment was given as PdGKey.
    const int k = v.contatore;
    const QString etichetta =
        nuovoAccertamento(v, r, cap, riscosso, Testo(r, u"Descrizione"_s)).Richiesta.NuovoA;

    // The collection takes a number of its own, distinct from that of the link creating the
    // assessment.
    ++v.contatore;
    claPNRigaF& incasso = riscossione(v, r, riscosso);
    incasso.Richiesta.AccMR = etichetta;
    // The flow's code in the note is what esegui searches for among the year's collection orders
    // to recognise a flow already posted. Without it a second run would post the flow again.
    incasso.Note = d_.Flusso;

    if (cap.PdGTipo.isEmpty())
        return Errore{u"Attenzione, manca il capitolo gemello del capitolo "_s +
                          claPdcF::CodiceConto(cap.Tipo, cap.Titolo, cap.Categoria, cap.Capitolo, cap.Voce) +
                          u"!"_s,
                      Icon::Critical};
    // May insert into capitoli_ while `cap` is still in use; the map leaves the earlier element in
    // place.
    const auto g = capitolo(cap.PdGTipo, cap.PdGTitolo, cap.PdGCategoria, cap.PdGCapitolo, cap.PdGVoce);
    if (const Errore* e = std::get_if<Errore>(&g)) return *e;
    const claPdcF& gemello = *std::get<const claPdcF*>(g);
    contoCapitolo(v, gemello, u"D"_s, riscosso);
    conto(v, gemello.CFMastro, gemello.CFConto, gemello.CFPartita, v.CliFor, u"A"_s, riscosso);
    claPNRigaF& i = legame(v);
    i.Importo = riscosso;
    i.ImpegnatoAccertato = riscosso;
    i.Impegno.Anno = anno_;
    i.Richiesta.NuovoI = u"NuovoPdG"_s + QString::number(v.contatore);
    i.CliFor = v.CliFor;
    i.MastroCF = gemello.CFMastro;
    i.ContoCF = gemello.CFConto;
    i.PartitaCF = gemello.CFPartita;
    capitoloDi(i, gemello);
    centri(i, r);
    i.Descrizione = i.DescrizioneRiga = Testo(r, u"Descrizione"_s);
    i.PdGKey = k;
    i.Travaso = Testo(r, u"Travaso"_s);

    if (es_.GestEC) {
        // The money owed back to the party, by its payment terms.
        claCliFor cf;
        (void)cf.Cerca(v.CliFor, &c_);
        claTabPag tp;
        if (tp.CalcolaRate(cf.CodPag, d_.DataRisc, riscosso, Amount(), &c_) ==
            claTabPag::EsitoCalcolo::Errore)
            return Errore{};
        // One debit item per instalment. These items take the month of the registration date as
        // their Partita, so a date in March gives 3.
        for (int n = 1; n <= tp.Count(); ++n)
            partitaEC(v, v.CliFor, d_.DataRisc.month(), tp.Item(n).Scadenza, tp.Item(n).Importo, u"D"_s,
                      cf.CodPag);
    }
    return std::nullopt;
}

// The first row of a party without interest gets its collection on row 2, the party's credit. With
// interest, rows 3 and 4 record it, "NuovoA4" creates its assessment, the collection of the
// matched assessment sits on 4 and that of the interest on 5.
std::optional<Errore> PostingFlusso::abbinato(Voce& v, const QVariantMap& r) {
    const Amount riscosso = Importo(r, u"Riscosso"_s), interessi = Importo(r, u"Interessi"_s);
    const int mastro = Intero(r, u"Mastro"_s), contoP = Intero(r, u"Conto"_s),
              partita = Intero(r, u"Partita"_s);
    QString etichetta;
    // Interest of zero adds no rows and leaves the label empty, and the empty label is what skips
    // the second collection below.
    if (interessi > Amount()) {
        const auto c = capitolo(u"E"_s, 1, 4, 6, 0);
        if (const Errore* e = std::get_if<Errore>(&c)) return *e;
        const claPdcF& cap = *std::get<const claPdcF*>(c);
        contoCapitolo(v, cap, u"A"_s, interessi);
        conto(v, mastro, contoP, partita, v.CliFor, u"D"_s, interessi);
        etichetta = nuovoAccertamento(v, r, cap, interessi, Testo(r, u"Descrizione"_s) + u" (Interessi)"_s)
                        .Richiesta.NuovoA;
    }
    claPNRigaF& l = riscossione(v, r, riscosso);
    l.Accertamento.Numero = Intero(r, u"NumReg"_s);
    l.Accertamento.Progressivo = Intero(r, u"Progressivo"_s);
    l.Note = d_.Flusso;
    saldo(l, v.CliFor, r);
    if (!etichetta.isEmpty()) {
        ++v.contatore;
        claPNRigaF& i = riscossione(v, r, interessi);
        i.Richiesta.AccMR = etichetta;
        i.Note = d_.Flusso;
    }
    return std::nullopt;
}

// Checks come first, then the search for an earlier posting, then the confirmation, and the rows
// are read only after a yes. Errors met while building end the posting before salva, so up to that
// point no entry has been written.
bool PostingFlusso::esegui() {
    try {
        if (std::optional<Errore> e = controlliPagina(d_, true, c_)) return mostra(*e);
        // A flow whose orders are in the year was posted already: only its mark is missing.
        db::Query gia =
            c_.query(u"SELECT Serie, NumReg FROM Reversali WHERE Anno = ? AND Note = ? ORDER BY NumReg"_s,
                     {anno_, d_.Flusso});
        if (gia.next()) {
            // Orders are read by rising NumReg, so the mark refers to the lowest numbered one of
            // the flow, as document "R". A flow posted now refers to its first entry instead, as
            // "PN".
            const DocumentoChiamata doc{u"R"_s, anno_, gia.toInt(u"Serie"_s), gia.toInt(u"NumReg"_s)};
            // Lets go of the open result before the same connection is used to write the outbox
            // row.
            gia = db::Query();
            Seams::prompt().warning(u"Attenzione, il flusso risulta già contabilizzato!"_s);
            marca(c_, doc);
            esito_.fatto = true;
            EseguiMarche(c_, esito_);
            return true;
        }
        if (!conferma()) return false;
        const std::vector<QVariantMap> righe = righeLavoro(c_, u" WHERE CodFlusso = ?"_s, {d_.Flusso});
        if (std::optional<Errore> e = controllaRighe(righe)) return mostra(*e);
        for (const QVariantMap& r : righe)
            if (std::optional<Errore> e = aggiungi(r)) return mostra(*e);
    } catch (const std::exception& e) {
        return mostra(Errore{TestoErrore(e), Icon::Critical});
    }
    const std::optional<Errore> e = salva([this](db::Connection& c) {
        // salva calls this once all entries are saved, so NumReg is no longer the 0 set by
        // aggiungi. voci_ has a first element because controllaRighe refuses an empty set of rows.
        const claPNTesta& t = voci_.front().pn->Testa();
        marca(c, DocumentoChiamata{u"PN"_s, t.Anno, 0, t.NumReg});
    });
    return e ? mostra(*e) : true;
}

// --- a correction ------------------------------------------------------------------------------

class PostingCorrezione : public Scritture {
  public:
    using Scritture::Scritture;
    bool esegui();

  private:
    std::optional<Errore> costruisci(const std::vector<QVariantMap>& righe);
};

// Puts all rows in one entry under the first row's party. With rows of 30 and 20: number 1 is the
// empty counter-account, 2 and 3 carry 30, 4 and 5 carry 20, the collections sit on 2 and 4, and
// the link on the commitment takes 50 on number 5. `righe` must not be empty.
std::optional<Errore> PostingCorrezione::costruisci(const std::vector<QVariantMap>& righe) {
    const QVariantMap& primo = righe.front();
    Voce& v = voci_.emplace_back();
    v.CliFor = Intero(primo, u"CliFor"_s);
    claPNTesta& t = v.pn->Testa();
    t.Anno = anno_;
    t.flNew = true;
    t.NumReg = 0;
    t.DataReg = d_.DataRisc;
    t.Causale.clear();
    t.Descrizione = Testo(primo, u"DescrizioneR"_s);
    // No cash moves: the counter-account row is 0.
    conto(v, d_.Mastro, d_.Conto, d_.Partita, 0, u"D"_s, Amount());
    Amount totale;
    const claPdcF* cap = nullptr;
    for (const QVariantMap& r : righe) {
        const Amount riscosso = Importo(r, u"Riscosso"_s);
        const auto c = capitolo(Testo(r, u"Tipo"_s), Intero(r, u"Titolo"_s), Intero(r, u"Categoria"_s),
                                Intero(r, u"Capitolo"_s), Intero(r, u"Voce"_s));
        if (const Errore* e = std::get_if<Errore>(&c)) return *e;
        cap = std::get<const claPdcF*>(c);
        const int mastro = Intero(r, u"Mastro"_s), contoP = Intero(r, u"Conto"_s),
                  partita = Intero(r, u"Partita"_s);
        conto(v, mastro, contoP, partita, v.CliFor, u"A"_s, riscosso);
        const int rigaPagatore = v.contatore;
        conto(v, cap->CFMastro, cap->CFConto, cap->CFPartita, v.CliFor, u"D"_s, riscosso);
        if (es_.GestEC) {
            const int numReg = Intero(r, u"NumReg"_s);
            partitaEC(v, v.CliFor, numReg != 0 ? numReg : 1, d_.DataRisc, riscosso, u"A"_s);
            // An equal credit and debit on the same item, so the correction leaves its balance
            // unchanged.
            partitaEC(v, v.CliFor, numReg != 0 ? numReg : 1, d_.DataRisc, riscosso, u"D"_s);
        }
        const int corrente = v.contatore;
        // The collection must refer to the payer's credit, but the counter has already moved to
        // the debit that follows. It is set back for this one link and then restored, otherwise
        // the next row would repeat a number.
        v.contatore = rigaPagatore;
        claPNRigaF& l = riscossione(v, r, riscosso);
        v.contatore = corrente;
        l.Accertamento.Numero = Intero(r, u"NumReg"_s);
        l.Accertamento.Progressivo = Intero(r, u"Progressivo"_s);
        saldo(l, v.CliFor, r);
        totale += riscosso;
    }
    // The suspended commitment, for every row's total.
    claPNRigaF& i = riscossione(v, primo, totale);
    // riscossione has filled in the assessment's year and the payer's accounts; here the link
    // concerns a commitment, so the assessment is emptied and the accounts become the chapter's
    // own. `cap` is the chapter of the last row read, and is set because there is at least one
    // row.
    i.Accertamento = {};
    i.MastroCF = cap->Mastro;
    i.ContoCF = cap->Conto;
    i.PartitaCF = cap->Partita;
    i.Impegno.Anno = anno_;
    i.Impegno.Numero = Intero(primo, u"NumRegI"_s);
    i.Impegno.Progressivo = Intero(primo, u"ProgressivoI"_s);
    return std::nullopt;
}

bool PostingCorrezione::esegui() {
    try {
        if (std::optional<Errore> e = controlliPagina(d_, false, c_)) return mostra(*e);
        if (!conferma()) return false;
        // No condition: the whole work table is the correction, and controllaRighe requires each
        // of its rows to be chosen.
        const std::vector<QVariantMap> righe = righeLavoro(c_, {}, {});
        if (std::optional<Errore> e = controllaRighe(righe)) return mostra(*e);
        if (std::optional<Errore> e = costruisci(righe)) return mostra(*e);
    } catch (const std::exception& e) {
        return mostra(Errore{TestoErrore(e), Icon::Critical});
    }
    // An empty function: a correction queues no call, so EseguiMarche has nothing to run.
    if (const std::optional<Errore> e = salva({})) return mostra(*e);
    Seams::prompt().message(u"Elaborazione terminata"_s, Buttons::Ok, Icon::Information);
    return true;
}

}  // namespace

bool ElaboraRiscossioniF24(db::Connection& c, const DatiContabilizzazione& d, EsitoElaborazione* esito) {
    EsitoElaborazione locale;
    EsitoElaborazione& e = esito ? *esito : locale;
    // Clears what an earlier posting may have left in the caller's object. With no object given
    // the outcome goes to a local one and is lost on return.
    e = EsitoElaborazione{};
    return PostingFlusso(c, d, e).esegui();
}

bool ElaboraCorrezioneF24(db::Connection& c, const DatiContabilizzazione& d, EsitoElaborazione* esito) {
    EsitoElaborazione locale;
    EsitoElaborazione& e = esito ? *esito : locale;
    e = EsitoElaborazione{};
    return PostingCorrezione(c, d, e).esegui();
}

}  // namespace Riscossioni
