/*
 * Builds in memory the journal entry of one receipt by walking its rows once. For each row esegui
 * finds the entry row with the same key, or appends one, and adds the amount. In the full edition
 * collegamento hands back a label that ordine uses to tie its order row to the link row, which is
 * why the two run in that order. When Interruzione is raised the entry may be left partly filled,
 * so the caller must discard it.
 */
#include "invoices/ScritturaRicevuta.h"

#include "invoices/ScritturaComune.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claTabPrestazione.h"
#include "charts/claPdcEP.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/ScritturaContabile.h"

using namespace Qt::StringLiterals;

namespace {

// Lives for one call of Costruisci and holds its arguments by reference. completa_ is the opposite
// of the run's FlCoGe and turns on the chapter keys and the financial rows.
class CostruttoreScritturaRicevuta {
  public:
    CostruttoreScritturaRicevuta(Scrittura::Registrazione& pn, const Ricevuta& r, const ParametriRicevuta& p)
        : pn_(pn),
          r_(r),
          p_(p),
          anno_(Globale::Run().AnnoCorrente),
          completa_(!Globale::Run().FlCoGe),
          passiva_(r.Tipo == u"P"_s),
          es_(Globale::Esercizio()),
          letture_(p.Letture ? *p.Letture : proprie_) {}

    void esegui();

  private:
    Scrittura::Riga& riga(const ContoPdcEP& k, int cliFor, const QString& segno,
                          const std::function<bool(const Scrittura::Riga&)>& chiave);
    void collegamento(const RigaRicevutaPN& x, const claTabPrestazione& s, int fattore, QString& etichetta);
    void ordine(const RigaRicevutaPN& x, const claTabPrestazione* s, int fattore, const QString& etichetta);
    // The side of an amount as an ordinary receipt sees it, mirrored for a passive one:
    // segno(true) is D for a receipt and A for type P.
    QString segno(bool dare) const { return dare != passiva_ ? u"D"_s : u"A"_s; }

    Scrittura::Registrazione& pn_;
    const Ricevuta& r_;
    const ParametriRicevuta& p_;
    const int anno_;
    const bool completa_, passiva_;
    const claEsercizio& es_;
    QString descrizioneLink_;
    LettureScrittura proprie_;  // the entry's own records, when the run keeps none
    LettureScrittura& letture_;
};

// The account row of that key, made with amount 0 when the entry has none.
Scrittura::Riga& CostruttoreScritturaRicevuta::riga(
    const ContoPdcEP& k, int cliFor, const QString& segno,
    const std::function<bool(const Scrittura::Riga&)>& chiave) {
    // The sign passed in is used only when a row is made. A caller that needs debit and credit
    // kept apart on one account must test Segno in chiave; the cash row passes no test and so
    // stays a single row.
    for (Scrittura::Riga& x : pn_.righe)
        if (x.Mastro == k.Mastro && x.Conto == k.Conto && x.Partita == k.Partita && x.CliFor == cliFor &&
            (!chiave || chiave(x)))
            return x;
    Scrittura::Riga& n = ScritturaVendite::NuovaRiga(pn_, k, segno);
    n.CliFor = cliFor;
    return n;
}

// The link row that asks for a new assessment (commitment) of the service's chapter.
void CostruttoreScritturaRicevuta::collegamento(const RigaRicevutaPN& x, const claTabPrestazione& s,
                                                int fattore, QString& etichetta) {
    // A passive receipt asks for commitments, except for a row turned round by factor -1, which
    // asks for an assessment as an ordinary receipt does.
    const bool impegno = passiva_ && fattore == 1;
    const int cdr = es_.GestCdR ? s.CodCdR : 0, upb = es_.GestUPB ? int(s.CodUPB) : 0;
    std::deque<Scrittura::RigaF>& f = pn_.RigheF;
    Scrittura::RigaF* l = nullptr;
    for (Scrittura::RigaF& y : f) {
        if (y.CliFor != r_.CliFor || y.Mastro != r_.Cassa.Mastro || y.Conto != r_.Cassa.Conto ||
            y.Partita != r_.Cassa.Partita || y.CodCdR != cdr || y.CodUPB != upb || y.Tipo != s.Tipo ||
            y.Titolo != s.Titolo || y.Categoria != s.Categoria || y.Capitolo != s.Capitolo ||
            y.Voce != s.Voce)
            continue;
        // Order rows sit in the same list, but ordine sets neither NuovoI nor NuovoA on them, so
        // this test skips them. It also keeps a commitment and an assessment of one chapter apart.
        if (impegno ? (y.Richiesta.NuovoI.isEmpty() || y.Impegno.Anno != anno_)
                    : (y.Richiesta.NuovoA.isEmpty() || y.Accertamento.Anno != anno_))
            continue;
        l = &y;
        break;
    }
    if (!l) {
        l = &f.emplace_back();
        l->Anno = anno_;
        // The number is the row's place in the list shared with the order rows, so labels are
        // unique but may skip: two services of different chapters in an ordinary receipt give
        // Accertamento 1 and Accertamento 3, with their order rows at 2 and 4.
        l->Riga = int(f.size());
        l->CodCdR = cdr;
        l->CodUPB = upb;
        l->DataReg = p_.DataReg;
        l->Descrizione = descrizioneLink_;
        l->CliFor = r_.CliFor;
        l->Mastro = r_.Cassa.Mastro;
        l->Conto = r_.Cassa.Conto;
        l->Partita = r_.Cassa.Partita;
        ScritturaVendite::Capitolo(*l, s);
        if (impegno) {
            l->Impegno.Anno = anno_;
            l->Richiesta.NuovoI = u"Impegno "_s + QString::number(l->Riga);
        } else {
            l->Accertamento.Anno = anno_;
            l->Richiesta.NuovoA = u"Accertamento "_s + QString::number(l->Riga);
        }
    }
    // Set for a found row too, since ordine looks up the order row by this label.
    etichetta = impegno ? l->Richiesta.NuovoI : l->Richiesta.NuovoA;
    l->Importo += x.Importo * fattore;
    l->ImpegnatoAccertato += x.Importo * fattore;
}

// The order row: one per link label, or one per row that collects an existing assessment row.
void CostruttoreScritturaRicevuta::ordine(const RigaRicevutaPN& x, const claTabPrestazione* s, int fattore,
                                          const QString& etichetta) {
    const bool impegno = s && passiva_ && fattore == 1;
    std::deque<Scrittura::RigaF>& f = pn_.RigheF;
    Scrittura::RigaF* l = nullptr;
    // Without a service the row collects an existing assessment row, so nothing is searched for
    // and a new order row is appended each time.
    if (s)
        for (Scrittura::RigaF& y : f) {
            const bool stesso = impegno ? y.Richiesta.ImpMR == etichetta : y.Richiesta.AccMR == etichetta;
            const bool annoOrdine = passiva_ ? y.Mandato.Anno == anno_ : y.Reversale.Anno == anno_;
            if (stesso && annoOrdine && y.CliFor == r_.CliFor && y.Mastro == r_.Cassa.Mastro &&
                y.Conto == r_.Cassa.Conto && y.Partita == r_.Cassa.Partita) {
                l = &y;
                break;
            }
        }
    if (!l) {
        l = &f.emplace_back();
        l->Anno = anno_;
        l->Riga = int(f.size());
        if (passiva_) {
            l->Mandato.Anno = anno_;
            l->Mandato.Serie = p_.Serie;
            l->Richiesta.NuovoM = u"Multiplo"_s;
            l->Mandato.Numero = p_.NumOrd;
        } else {
            l->Reversale.Anno = anno_;
            l->Reversale.Serie = p_.Serie;
            l->Richiesta.NuovoR = u"Multiplo"_s;
            l->Reversale.Numero = p_.NumOrd;
        }
        l->DataReg = p_.DataReg;
        l->Descrizione = descrizioneLink_;
        l->CliFor = r_.CliFor;
        l->Mastro = r_.Cassa.Mastro;
        l->Conto = r_.Cassa.Conto;
        l->Partita = r_.Cassa.Partita;
        ScritturaVendite::FlussoTesoreria(*l, r_.Cassa, p_.TipPagOI, p_.CodBollo, r_.Provvisorio);
        // The existing assessment row is identified by number and progressive within the current
        // year, and its Travaso is copied to the order row. When it is not stored the posting
        // stops with an Avviso.
        if (!s) {
            l->Richiesta.AccMR = QString::number(x.AccRic);
            l->Accertamento.Numero = x.AccRic;
            l->Accertamento.Progressivo = x.ProgRic;
            l->Accertamento.Anno = anno_;
            db::Query q = Globale::ConnessioneEnte().query(
                u"SELECT Travaso FROM AccertamentiRighe WHERE Anno = ? AND NumReg = ? AND Progressivo = ?"_s,
                {anno_, x.AccRic, x.ProgRic});
            if (!q.next())
                throw Interruzione{u"Accertamento non trovato! "_s + QString::number(x.AccRic),
                                   Interruzione::Dove::Avviso};
            l->Travaso = q.text(u"Travaso"_s);
        } else if (impegno) {
            l->Richiesta.ImpMR = etichetta;
            l->Impegno.Anno = anno_;
        } else {
            l->Richiesta.AccMR = etichetta;
            l->Accertamento.Anno = anno_;
        }
        if (const QString iuv = r_.IUV.trimmed(); !iuv.isEmpty())
            l->IdPagoPaVersamento = ScritturaVendite::VersamentoPagoPA(iuv);
    }
    l->Importo += x.Importo * fattore;
}

void CostruttoreScritturaRicevuta::esegui() {
    Scrittura::Testa& h = pn_.testa;
    h.Anno = anno_;
    h.DataReg = p_.DataReg;
    QString descrizione = u"Ricevuta nr. %1 Serie %2"_s.arg(r_.NumReg).arg(r_.IvaReg);
    // Set before the loop because collegamento and ordine copy it into the rows they make.
    descrizioneLink_ = u"Ricevuta %1 -  Serie  %2"_s.arg(r_.NumReg).arg(r_.IvaReg);
    bool conCliente = false;
    int cdc = 0;
    for (const RigaRicevutaPN& x : r_.righe) {
        const bool servizio = !x.Codice.trimmed().isEmpty();
        claTabPrestazione s;
        if (servizio) s = letture_.Prestazione(x.Codice);
        // In a passive receipt a negative row whose service is of type E is turned round. With
        // rows of 100 and -20, the cash row holds 80 on A, the first service 100 on D and the
        // second 20 on A, so both sides come to 100.
        const int fattore = passiva_ && servizio && x.Importo < Amount() && s.Tipo == u"E"_s ? -1 : 1;

        riga(r_.Cassa, 0, segno(true), {}).Importo += x.Importo;
        if (x.Cliente) {
            conCliente = true;
            // A service row with a customer passes through the customer's account: for 100
            // collected by a receipt, 100 on A here against the cash and 100 on D below against
            // the service. A row collecting an existing assessment gets only the first.
            Scrittura::Riga& avere = riga(*x.Cliente, r_.CliFor, segno(false),
                                          [&](const Scrittura::Riga& y) { return y.Segno == segno(false); });
            avere.Importo += x.Importo;
            if (es_.GestPag) {
                avere.FlagPag = u"D"_s;
            } else if (es_.GestEC) {
                // One open item is added per receipt row, without merging, and it follows the
                // customer row that stands against the cash.
                Scrittura::RigaEC& e = pn_.RigheEC.emplace_back();
                e.CliFor = r_.CliFor;
                e.Anno = anno_;
                e.Partita = r_.NumReg;
                e.Riga = 1;
                e.Segno = segno(false);
                e.Importo = x.Importo;
            }
            if (servizio) {
                Scrittura::Riga& dare =
                    riga(*x.Cliente, r_.CliFor, segno(true),
                         [&](const Scrittura::Riga& y) { return y.Segno == segno(true); });
                dare.Importo += x.Importo;
                if (es_.GestPag) dare.FlagPag = u"D"_s;
            }
        }
        QString etichetta;
        if (servizio) {
            const QString segnoServizio = passiva_ ? (fattore == -1 ? u"A"_s : u"D"_s) : u"A"_s;
            Scrittura::Riga& r =
                riga({s.Mastro, s.Conto, s.Partita}, 0, segnoServizio, [&](const Scrittura::Riga& y) {
                    // Outside the full edition the chapter fields are compared with empty values,
                    // so services on the same account and side merge whatever their chapter.
                    return y.Tipo == (completa_ ? s.Tipo : QString()) &&
                           y.Titolo == (completa_ ? s.Titolo : 0) &&
                           y.Categoria == (completa_ ? s.Categoria : 0) &&
                           y.Capitolo == (completa_ ? s.Capitolo : 0) && y.Voce == (completa_ ? s.Voce : 0) &&
                           y.Segno == segnoServizio;
                });
            if (completa_) ScritturaVendite::Capitolo(r, s);
            r.Importo += x.Importo * fattore;
            const claPdcEP& k = letture_.Conto(s.Mastro, s.Conto, s.Partita);
            if (es_.GestSep && (k.Flag == u"C"_s || k.Flag == u"R"_s)) r.CodSep = s.CodSep;
            if (es_.GestCdC && k.FlMovCdC) {
                const int cdr = es_.GestCdR ? s.CodCdR : 0, upb = es_.GestUPB ? int(s.CodUPB) : 0;
                Scrittura::RigaCdC* c = nullptr;
                for (Scrittura::RigaCdC& y : pn_.RigheCdC)
                    if (y.Mastro == s.Mastro && y.Conto == s.Conto && y.Partita == s.Partita &&
                        y.CodCdR == cdr && y.CodUPB == upb && y.CodCdC1 == s.CodCdC1 &&
                        y.CodCdC2 == s.CodCdC2 && y.CodCdC3 == s.CodCdC3) {
                        c = &y;
                        break;
                    }
                if (!c) c = &ScritturaVendite::NuovaRigaCdC(pn_, ++cdc, s, segno(false));
                // The amount keeps its own sign here, without the factor, because the row stays on
                // the side segno(false) gives: a row of -20 in a passive receipt counts as -20 on
                // D, not 20 on A.
                c->Importo += x.Importo;
            }
            if (completa_) collegamento(x, s, fattore, etichetta);
        }
        if (completa_) ordine(x, servizio ? &s : nullptr, fattore, etichetta);
    }
    // Composed last, since only the loop tells whether some row had a customer account.
    h.Descrizione = conCliente ? r_.RagSoc + u" - "_s + descrizione : descrizione;
}

}  // namespace

void ScritturaRicevuta::Costruisci(Scrittura::Registrazione& pn, const Ricevuta& r,
                                   const ParametriRicevuta& p) {
    CostruttoreScritturaRicevuta(pn, r, p).esegui();
}
