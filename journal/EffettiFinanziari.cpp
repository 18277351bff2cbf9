#include "journal/EffettiFinanziari.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "budget/claGestFin.h"
#include "commitments/DocumentoImpAcc.h"
#include "commitments/ServiziCollegati.h"
#include "commitments/claAccertamento.h"
#include "commitments/claImpRiga.h"
#include "commitments/claImpegno.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEtichettato.h"
#include "journal/CollegatiPN.h"
#include "journal/ImportiCollegamento.h"
#include "journal/MessaggiPN.h"
#include "journal/SalvataggioPN.h"
#include "journal/VociCollezione.h"
#include "journal/claPN.h"
#include "orders/Cancellazioni.h"
#include "orders/DocumentoOrdine.h"
#include "orders/claOrdine.h"
#include "parties/ChiamateAnagrafiche.h"
#include "parties/claAlbo.h"
#include "parties/claCliFor.h"
#include "shell/claAbilitazioni.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

bool numerico(const QString& s) {
    bool ok = false;
    s.toInt(&ok);
    return ok;
}

// Whether a financial row asks for a new document of these kinds (its label set):
// an entry that asks for none has nothing to prepare for them.
bool chiedeNuovi(claPNRigheF& righe,
                 std::initializer_list<QString RichiestaDocumento::Etichette::*> etichette) {
    for (const claPNRigaF& l : voci(righe))
        for (QString RichiestaDocumento::Etichette::*e : etichette)
            if (!(l.Richiesta.*e).isEmpty()) return true;
    return false;
}

QString codiceCapitolo(const claPNRigaF& e) {
    QString c = e.Tipo + u' ' + QString::number(e.Titolo) + u'.' + QString::number(e.Categoria) + u'.' +
                QString::number(e.Capitolo);
    if (e.Voce != 0) c += u'.' + QString::number(e.Voce);
    return c;
}

}  // namespace

// --- the header's contract check ----------------------------------------------------

namespace {
// The contract register's check of a CIG for a party: a warning, shown once the
// transaction has ended, or nothing while the contracts are not in this build.
void controllaContratto(SalvataggioPN& s, const QString& cig, int cliFor) {
    if (cig.isEmpty()) return;
    ServiziContratti* servizi = Servizi::di<ServiziContratti>();
    if (!servizi) return;
    const QString avviso = servizi->ControllaCIG(cig, cliFor);
    if (!avviso.isEmpty()) s.Avvisa(avviso);
}
}  // namespace

void EffettiFinanziari::ControllaCIG() {
    const claPNTesta& t = s_.pn.Testa();
    controllaContratto(s_, t.CIG, t.CliFor);
}

// --- new commitments and assessments ---------------------------------------------------

void EffettiFinanziari::NuoviImpegniAccertamenti() {
    claPNRigheF& righe = s_.pn.RigheF();
    if (!chiedeNuovi(righe, {&RichiestaDocumento::Etichette::NuovoI, &RichiestaDocumento::Etichette::NuovoA}))
        return;
    // Different resolutions on the commitment requests: the header takes none and
    // each row keeps its own. Only when the account rows move a financial chapter.
    bool delibereDiverse = false;
    {
        bool capitoli = false;
        for (const claPNRigaF& e : voci(s_.Tally)) capitoli = capitoli || !e.Tipo.isEmpty();
        QString prima;
        for (const claPNRigaF& l : voci(righe)) {
            const QString d = l.Delibera.trimmed();
            if (l.Richiesta.NuovoI.isEmpty() || d.isEmpty()) continue;
            if (prima.isEmpty())
                prima = d;
            else if (d != prima)
                delibereDiverse = capitoli;
        }
    }

    DocumentoImpAcc impegni(Lato::Impegni, &s_.c), accertamenti(Lato::Accertamenti, &s_.c);
    QString ultimoI, ultimoA;
    int ultimaParte = 0, numI = 0, numA = 0;
    // The request for one row of a new commitment (assessment): a new document,
    // or the row added to the stored one the label names or to the one the label
    // made in this save (aggiunta).
    const auto richiesta = [&](const claPNRigaF& l, bool impegno, const QString& etichetta, QString& ultimo,
                               int num, bool& aggiunta) {
        RichiestaDocumento r;
        r.Tipo = impegno ? TipoDocumento::Impegno : TipoDocumento::Accertamento;
        const bool numero = numerico(etichetta);
        aggiunta = false;
        if (numero) {
            r.SoloRighe = true;
            r.Numero = etichetta.toInt();
        } else if (etichetta != ultimo || l.CliFor != ultimaParte) {
            ultimo = etichetta;
            ultimaParte = l.CliFor;
            r.FlResiduo = l.FlResiduo;
            r.DataReg = l.DataReg;
            r.Descrizione = l.Descrizione;
            r.Delibera = impegno && delibereDiverse ? QString() : l.Delibera;
            r.CliFor = l.CliFor;
            if (impegno) {
                r.CIG = SalvataggioPN::Entra(u"Impegni"_s, u"CIG"_s, l.CIG) ? l.CIG : QString();
                r.CUP = SalvataggioPN::Entra(u"Impegni"_s, u"CUP"_s, l.CUP) ? l.CUP : QString();
                r.IdCIG = l.IdCIG;
            } else {
                r.Iscritti = l.Iscritti;
                r.DataSca = l.DataSca;
            }
        } else {
            aggiunta = true;
            r.SoloRighe = true;
            r.Numero = num;
        }
        RigaRichiesta riga;
        riga.CodCdR = l.CodCdR;
        riga.CodUPB = l.CodUPB;
        riga.CodFO = l.CodFO;
        riga.Data = l.DataReg;
        riga.Tipo = l.Tipo;
        riga.Titolo = l.Titolo;
        riga.Categoria = l.Categoria;
        riga.Capitolo = l.Capitolo;
        riga.Voce = l.Voce;
        riga.Importo = l.ImpegnatoAccertato.isZero() ? l.Importo : l.ImpegnatoAccertato;
        const bool descrizione =
            !l.DescrizioneRiga.isEmpty() && (l.DescrizioneRiga != l.Descrizione || numero);
        riga.Descrizione = descrizione ? l.DescrizioneRiga : QString();
        riga.DeliberaRiga = impegno && delibereDiverse ? l.Delibera : QString();
        riga.Travaso = l.Travaso;
        r.Righe << riga;
        return r;
    };

    // First the requests are gathered by document, one request for each
    // commitment (assessment) the links make or add to, so that its rows are
    // saved once and not once per row. Should the engine refuse one, this pass
    // is undone and the rows are asked one by one, which refuses the save with
    // the first row refused and its label.
    struct Gruppo {
        RichiestaDocumento r;
        QVector<claPNRigaF*> link;
    };
    std::optional<Gruppo> gruppoI, gruppoA;
    const auto scrivi = [&](std::optional<Gruppo>& g, bool impegno) {
        if (!g) return true;
        QString msg;
        const std::optional<DocumentoImpAcc::Creazione> fatto =
            (impegno ? impegni : accertamenti).Crea(g->r, msg);
        if (!fatto) return false;
        for (qsizetype i = 0; i < g->link.size(); ++i) {
            RiferimentoDocumento& d = impegno ? g->link.at(i)->Impegno : g->link.at(i)->Accertamento;
            d.Numero = fatto->documento.Numero;
            d.Progressivo = fatto->progressivi.value(int(i));
        }
        g.reset();
        return true;
    };
    const auto raccogli = [&](claPNRigaF& l, bool impegno, const QString& etichetta, QString& ultimo) {
        std::optional<Gruppo>& g = impegno ? gruppoI : gruppoA;
        bool aggiunta = false;
        RichiestaDocumento r = richiesta(l, impegno, etichetta, ultimo, 0, aggiunta);
        const bool stesso = g && (aggiunta || (r.SoloRighe && g->r.SoloRighe && g->r.Numero == r.Numero));
        if (!stesso) {
            if (!scrivi(g, impegno)) return false;
            g = Gruppo{std::move(r), {}};
        } else {
            g->r.Righe << r.Righe.first();
        }
        g->link << &l;
        return true;
    };
    bool raccolti = true;
    {
        QVector<std::pair<RiferimentoDocumento, RiferimentoDocumento>> prima;
        for (const claPNRigaF& l : voci(righe)) prima.push_back({l.Impegno, l.Accertamento});
        db::Transaction prova(s_.c);
        for (claPNRigaF& l : voci(righe)) {
            if (raccolti && !l.Richiesta.NuovoI.isEmpty())
                raccolti = raccogli(l, true, l.Richiesta.NuovoI, ultimoI);
            if (raccolti && !l.Richiesta.NuovoA.isEmpty())
                raccolti = raccogli(l, false, l.Richiesta.NuovoA, ultimoA);
        }
        raccolti = raccolti && scrivi(gruppoI, true) && scrivi(gruppoA, false);
        if (raccolti) {
            prova.commit();
        } else {
            prova.rollback();
            qsizetype i = 0;
            for (claPNRigaF& l : voci(righe)) std::tie(l.Impegno, l.Accertamento) = prima.at(i++);
            ultimoI.clear();
            ultimoA.clear();
            ultimaParte = 0;
        }
    }

    // One row at a time.
    const auto crea = [&](claPNRigaF& l, bool impegno, const QString& etichetta, QString& ultimo, int& num) {
        bool aggiunta = false;
        const RichiestaDocumento r = richiesta(l, impegno, etichetta, ultimo, num, aggiunta);
        QString msg;
        const std::optional<DocumentoImpAcc::Creazione> fatto =
            (impegno ? impegni : accertamenti).Crea(r, msg);
        if (!fatto) s_.Rifiuta(etichetta + u": "_s + msg);
        num = fatto->documento.Numero;
        (impegno ? l.Impegno.Numero : l.Accertamento.Numero) = num;
        (impegno ? l.Impegno.Progressivo : l.Accertamento.Progressivo) = fatto->progressivi.value(0);
    };
    for (claPNRigaF& l : voci(righe)) {
        if (!l.Richiesta.NuovoI.isEmpty()) {
            if (!raccolti) crea(l, true, l.Richiesta.NuovoI, ultimoI, numI);
            s_.Msg += u"Generato Impegno nr."_s + QString::number(l.Impegno.Numero) + kCR;
            controllaContratto(s_, l.CIG, l.CliFor);
        }
        if (!l.Richiesta.NuovoA.isEmpty()) {
            if (!raccolti) crea(l, false, l.Richiesta.NuovoA, ultimoA, numA);
            s_.Msg += u"Generato Accertamento nr."_s + QString::number(l.Accertamento.Numero) + kCR;
        }
    }
}

// --- new orders ------------------------------------------------------------------------

void EffettiFinanziari::NuoveReversali() {
    nuoviOrdini(true);
}

void EffettiFinanziari::NuoviMandati() {
    nuoviOrdini(false);
}

// A new order's request from its first link row.
RichiestaDocumento EffettiFinanziari::richiestaOrdine(claPNRigheF& righe, const claPNRigaF& l, bool rev,
                                                      int serie, int numLink, bool pagoPAattivo) {
    RichiestaDocumento r;
    r.Tipo = rev ? TipoDocumento::Reversale : TipoDocumento::Mandato;
    r.Serie = serie;
    // The journal writes the liquidation its orders settle after them: its
    // own tally checks what the rows take.
    r.ControllaResiduo = false;
    r.ConPagoPA = pagoPAattivo;
    r.Numero = numLink;
    r.DataReg = l.DataReg;
    r.DataVal = l.DataVal;
    r.Descrizione = l.Descrizione;
    r.Mastro = l.Mastro;
    r.Conto = l.Conto;
    r.Partita = l.Partita;
    r.CliFor = l.CliFor;
    r.FlGiroConto = l.FlGiroConto;
    r.TipPag = l.TipPag;
    r.Note = l.Note;
    r.CodBollo = l.CodBollo;
    r.CodSpese = l.CodSpese;
    r.TagOI = l.TagOI;
    r.Provvisorio = l.Provvisorio;
    if (!rev && !l.Richiesta.RevMR.isEmpty()) {
        const claPNRigaF* x = nullptr;
        for (const claPNRigaF& y : voci(righe))
            if (y.Richiesta.NuovoR == l.Richiesta.RevMR) {
                x = &y;
                break;
            }
        if (!x || x->Reversale.Numero == 0)
            s_.Rifiuta(u"Attenzione, riferimento alla Reversale inesistente sul nuovo Mandato"_s + kCR);
        r.ReversaleCollegata = {x->Reversale.Anno != 0 ? x->Reversale.Anno : s_.anno, x->Reversale.Serie,
                                x->Reversale.Numero, 0};
    }
    return r;
}

// The new commitment (assessment) row of the same save that the order row
// draws on: the first request still carrying the tag, which is consumed.
void EffettiFinanziari::riferimentoNuovo(claPNRigheF& righe, claPNRigaF& l, bool impegno,
                                         const QString& sulNuovo) {
    const QString& tag = impegno ? l.Richiesta.ImpMR : l.Richiesta.AccMR;
    if (tag.isEmpty()) return;
    for (claPNRigaF& x : voci(righe)) {
        QString& suo = impegno ? x.Richiesta.NuovoI : x.Richiesta.NuovoA;
        if (suo != tag) continue;
        if (impegno) {
            l.Impegno.Anno = s_.anno;
            l.Impegno.Numero = x.Impegno.Numero;
            l.Impegno.Progressivo = x.Impegno.Progressivo;
            suo = QString::number(x.Impegno.Numero);
            l.Richiesta.NuovoI = suo;
        } else {
            l.Accertamento.Anno = s_.anno;
            l.Accertamento.Numero = x.Accertamento.Numero;
            l.Accertamento.Progressivo = x.Accertamento.Progressivo;
            suo = QString::number(x.Accertamento.Numero);
            l.Richiesta.NuovoA = suo;
        }
        break;
    }
    if ((impegno ? l.Impegno.Numero : l.Accertamento.Numero) == 0)
        s_.Rifiuta((impegno ? u"Attenzione, riferimento ad Impegno inesistente "_s
                            : u"Attenzione, riferimento ad Accertamento inesistente "_s) +
                   sulNuovo + kCR);
}

// The order row a link row asks for: its amount, its commitment or assessment
// row and the liquidation it settles; albo when the member register's call is
// due for it.
RigaRichiesta EffettiFinanziari::rigaOrdine(claPNRigaF& l, bool rev, int serie, const QString& sulNuovo,
                                            bool& albo) {
    RigaRichiesta riga;
    riga.Importo = l.Importo;
    const RiferimentoDocumento liquidazione =
        l.NumRegPN == -1  ? RiferimentoDocumento{s_.anno, 0, s_.numero, 0}
        : l.NumRegPN != 0 ? RiferimentoDocumento{l.AnnoPN, 0, l.NumRegPN, 0}
                          : RiferimentoDocumento{};
    // The register's work on a collection needs the order's number, which
    // comes with the order's save.
    albo = false;
    if (l.Impegno.Numero < 1 && l.Accertamento.Numero < 1) {
        if (!l.FlGiroConto) s_.Rifiuta(u"Attenzione, riferimento inesistente "_s + sulNuovo + kCR);
    } else if (l.Impegno.Numero < 1) {
        riga.Accertamento = {l.Accertamento.Anno, 0, l.Accertamento.Numero, l.Accertamento.Progressivo};
        riga.Liquidazione = liquidazione;
        riga.Travaso = registri(l, rev, serie, albo);
    } else {
        riga.Impegno = {l.Impegno.Anno, 0, l.Impegno.Numero, l.Impegno.Progressivo};
        riga.Liquidazione = liquidazione;
    }
    riga.IdPagoPaVersamento = l.IdPagoPaVersamento;
    return riga;
}

void EffettiFinanziari::nuoviOrdini(bool rev) {
    claPNRigheF& righe = s_.pn.RigheF();
    if (!chiedeNuovi(righe,
                     {rev ? &RichiestaDocumento::Etichette::NuovoR : &RichiestaDocumento::Etichette::NuovoM}))
        return;
    DocumentoOrdine ordini(rev ? TipoOrdine::Reversale : TipoOrdine::Mandato, &s_.c);
    const QString sulNuovo = rev ? u"sulla nuova Reversale"_s : u"sul nuovo Mandato"_s;
    const bool pagoPAattivo = rev && claAbilitazioni().PagoPA();

    // The order being gathered: its request, header and rows, and for each row
    // its link and whether the member register's call is due for it. The engine
    // gets one request per order, so that saving the order's rows costs as many
    // rows as it has, not their square.
    struct Attesa {
        claPNRigaF* l;
        bool albo;
    };
    RichiestaDocumento r;
    QVector<Attesa> attesa;
    int numero = 0;

    // What a row of the order needs of the order once it is written.
    const auto dopo = [&](const Attesa& a, int progressivo) {
        claPNRigaF& l = *a.l;
        const int serie = rev ? l.Reversale.Serie : l.Mandato.Serie;
        (rev ? l.Reversale.Numero : l.Mandato.Numero) = numero;
        // The register records the collection after the commit; its answer then
        // goes into this row's Travaso, blank until then.
        if (a.albo)
            chiamate_.push_back(
                Chiamate::Accoda(s_.c, Chiamate::kAlboRiscossione,
                                 Chiamate::DatiRiscossioneAlbo(l.Travaso, rev ? l.DataPag : l.DataReg,
                                                               l.Descrizione, l.Importo),
                                 {u"PN"_s, s_.anno, 0, s_.numero},
                                 RigheRisposta{rev ? u"ReversaliRighe"_s : u"MandatiRighe"_s, s_.anno, serie,
                                               numero, progressivo}));
        if (rev)
            l.Reversale.Anno = s_.anno;
        else
            l.Mandato.Anno = s_.anno;
        if (rev && l.IdPagoPaVersamento > 0) pagoPA(l);
    };
    // The engine's answer to a request for the rows of attesa from primo on: a
    // refusal refuses the save, else the rows take their order.
    const auto esito = [&](const std::optional<DocumentoOrdine::Creazione>& fatto, const QString& msg,
                           qsizetype primo) {
        if (!fatto) {
            // A row's refusal is the reason; the number and date findings add to what the save told.
            if (msg.startsWith(u"Attenzione: "_s)) s_.Rifiuta(msg);
            s_.Msg += msg;
            s_.Rifiuta();
        }
        s_.Msg += msg;
        if (primo == 0) {
            numero = fatto->documento.Numero;
            // The web-service payment of a collection names its order.
            if (pagamento_.PnMR == u"R"_s && pagamento_.PnNumReg == 0) pagamento_.PnNumReg = numero;
            s_.Msg += (rev ? u"Generato Reversale nr."_s : u"Generato Mandato nr."_s) +
                      QString::number(numero) + u" serie"_s + QString::number(r.Serie) + kCR;
        }
        for (qsizetype i = 0; i < fatto->progressivi.size(); ++i)
            dopo(attesa.at(primo + i), fatto->progressivi.at(i));
    };
    // The gathered order is written. Should the engine refuse it, its rows are
    // asked again one by one, so that the refusal is the one of the first row
    // refused, with what the rows before it told.
    const auto scrivi = [&] {
        if (attesa.isEmpty()) return;
        QString msg;
        std::optional<DocumentoOrdine::Creazione> fatto = ordini.Crea(r, msg);
        if (fatto) {
            esito(fatto, msg, 0);
        } else {
            RichiestaDocumento una = r;
            for (qsizetype i = 0; i < r.Righe.size(); ++i) {
                if (i == 1) {
                    una = RichiestaDocumento{};
                    una.Tipo = r.Tipo;
                    una.Serie = r.Serie;
                    una.ControllaResiduo = r.ControllaResiduo;
                    una.ConPagoPA = r.ConPagoPA;
                    una.SoloRighe = true;
                    una.Numero = numero;
                }
                una.Righe = {r.Righe.at(i)};
                msg.clear();
                esito(ordini.Crea(una, msg), msg, i);
            }
        }
        attesa.clear();
    };

    QString ultimaEtichetta;
    int ultimaSerie = 0, ultimoM = 0, ultimoC = 0, ultimaP = 0, ultimaParte = 0;
    bool primo = true;
    for (claPNRigaF& l : voci(righe)) {
        QString& richiesta = rev ? l.Richiesta.NuovoR : l.Richiesta.NuovoM;
        if (richiesta.isEmpty()) continue;
        int& serie = rev ? l.Reversale.Serie : l.Mandato.Serie;
        const int numLink = rev ? l.Reversale.Numero : l.Mandato.Numero;
        const bool nuovo = primo || richiesta != ultimaEtichetta || richiesta == u"Singolo"_s ||
                           serie != ultimaSerie || l.Mastro != ultimoM || l.Conto != ultimoC ||
                           l.Partita != ultimaP || l.CliFor != ultimaParte;
        primo = false;
        // The order before is complete.
        if (nuovo) scrivi();
        // A refusal of this row comes after the refusal of a row before it in the
        // order: those are written first.
        try {
            if (nuovo) {
                r = richiestaOrdine(righe, l, rev, serie, numLink, pagoPAattivo);
            } else {
                l.SkipPN = true;
            }
            ultimaEtichetta = richiesta;
            ultimaSerie = serie;
            ultimoM = l.Mastro;
            ultimoC = l.Conto;
            ultimaP = l.Partita;
            ultimaParte = l.CliFor;

            riferimentoNuovo(righe, l, !rev, sulNuovo);
            riferimentoNuovo(righe, l, rev, sulNuovo);

            bool albo = false;
            const RigaRichiesta riga = rigaOrdine(l, rev, serie, sulNuovo, albo);
            r.Righe << riga;
            attesa.push_back({&l, albo});
            l.Impegno.Anno = l.Impegno.Numero = l.Accertamento.Anno = l.Accertamento.Numero = 0;
        } catch (const SalvataggioPN::Rifiuto&) {
            if (nuovo || attesa.isEmpty()) throw;
            const QString motivo = s_.Msg;
            scrivi();
            s_.Msg = motivo;
            throw;
        }
    }
    scrivi();
}

// --- member registers, web service, PagoPA -----------------------------------------------

const QString& EffettiFinanziari::vendamo() {
    if (!vendamo_) vendamo_ = claAbilitazioni().Vendamo();
    return *vendamo_;
}

QString EffettiFinanziari::registri(claPNRigaF& l, bool rev, int serie, bool& daRegistrare) {
    const bool albo = Globale::Ente().FlAggAlbo;
    const QString& t = l.Travaso;
    if (albo && t.startsWith(u"Albo"_s)) {
        if (rev && !l.DataPag.isValid()) l.DataPag = l.DataReg;
        // Accepted before the transaction without a fee: no call.
        if (t == u"Albo0"_s) {
            s_.FlAlboAggiornato = true;
            return t;
        }
        daRegistrare = true;
        return {};
    }
    if (!rev) return {};
    if (albo && t.startsWith(u"Mav"_s)) return t;
    if (vendamo().isEmpty()) return {};
    if (t.startsWith(u"VendmP"_s)) return t;
    if (t.startsWith(u"VendmQ"_s)) {
        if (!l.DataPag.isValid()) l.DataPag = l.DataReg;
        pagamento_.DataPagamento = l.DataPag;
        pagamento_.DataAccredito = l.DataReg;
        pagamento_.Descrizione = l.Descrizione;
        pagamento_.MetodoPagamento = 1;
        pagamento_.ImportoTotale += l.Importo;
        QString tipo, id;
        if (!Condivisa::LeggiTag(t, u"Tipo"_s, tipo))
            s_.Rifiuta(u"Attenzione: Tipo quota di Vendamo non trovato! ("_s + t + u')');
        if (!Condivisa::LeggiTag(t, u"ID"_s, id))
            s_.Rifiuta(u"Attenzione: ID quota di Vendamo non trovato! ("_s + t + u')');
        claVendamoPagamentoDettaglio* quota = nullptr;
        for (auto& d : pagamento_.Dettagli)
            if (d->IdQuota == id && d->TipoContributo == tipo.toInt()) {
                quota = d.get();
                break;
            }
        if (!quota) quota = &pagamento_.Dettagli.Item(pagamento_.Dettagli.AddNew());
        quota->IdQuota = id;
        quota->TipoContributo = tipo.toInt();
        quota->Importo += l.Importo;
        pagamento_.PnMR = u"R"_s;
        // The order's number comes with its save.
        pagamento_.PnNumReg = 0;
        pagamento_.PnSerie = serie;
        pagante_ = l.CliFor;
        return {};
    }
    if (t.startsWith(u"VendmA"_s)) {
        QString id;
        if (!Condivisa::LeggiTag(t, u"IdQuota"_s, id))
            s_.Rifiuta(u"Attenzione: ID quota di Vendamo non trovato per l'abbuono! ("_s + t + u')');
        // The write-off counts on the gathered fee whose ID is its IdQuota.
        claVendamoPagamentoDettaglio* quota = nullptr;
        for (auto& d : pagamento_.Dettagli)
            if (d->IdQuota == id) {
                quota = d.get();
                break;
            }
        if (!quota)
            s_.Rifiuta(u"Attenzione: quota di riferimento non trovata per l'abbuono! ("_s + t + u')' + kCR +
                       u"N.B. La quota di riferimento deve precedere l'abbuono nella registrazione."_s);
        quota->Importo += l.Importo;
        pagamento_.ImportoTotale += l.Importo;
    }
    return {};
}

void EffettiFinanziari::pagoPA(const claPNRigaF& l) {
    if (!Collegati::AggiornaPagoPaVersamenti(l.IdPagoPaVersamento))
        s_.Rifiuta(u"Attenzione, errore durante l'aggiornamento del versamento PagoPA"_s + kCR);
}

void EffettiFinanziari::DomandeAlbo() {
    if (!Globale::Ente().FlAggAlbo) return;
    std::unique_ptr<claAlbo> registro;
    // What the earlier collections of this save take of each fee.
    std::map<QString, Amount> presi;
    for (claPNRigaF& l : voci(s_.pn.RigheF())) {
        // The collections that become order rows on an assessment row.
        if (l.Richiesta.NuovoR.isEmpty() && l.Richiesta.NuovoM.isEmpty()) continue;
        if (!l.Travaso.startsWith(u"Albo"_s) || l.Travaso == u"Albo0"_s) continue;
        if (l.Impegno.Numero >= 1 || !l.Richiesta.ImpMR.isEmpty()) continue;
        if (l.Accertamento.Numero < 1 && l.Richiesta.AccMR.isEmpty()) continue;
        if (!registro) registro = std::make_unique<claAlbo>();
        Amount& preso = presi[l.Travaso];
        const std::optional<claAlbo::StatoQuota> stato =
            registro->LeggiStatoQuota(l.Travaso, preso + l.Importo);
        if (!stato) s_.Rifiuta(QString());
        if (*stato == claAlbo::StatoQuota::Libera) {
            preso += l.Importo;
            continue;
        }
        if (!claAlbo::ConfermaSenzaCollegamento(*stato)) s_.Rifiuta(QString());
        // Stored as it is on the order row, with no call.
        l.Travaso = u"Albo0"_s;
    }
}

void EffettiFinanziari::PagamentoServizioWeb() {
    if (pagamento_.Dettagli.Count() == 0 || vendamo().isEmpty()) return;
    claCliFor pagante;
    (void)pagante.Cerca(pagante_);
    const QString tabella = pagamento_.PnMR == u"M"_s ? u"MandatiRighe"_s : u"ReversaliRighe"_s;
    const QString sql = u"SELECT * FROM "_s + tabella + u" WHERE Anno = "_s + QString::number(s_.anno) +
                        u" AND Serie = "_s + QString::number(pagamento_.PnSerie) + u" AND NumReg = "_s +
                        QString::number(pagamento_.PnNumReg);
    int righe = 0;
    {
        db::Query q = s_.c.query(
            u"SELECT Travaso FROM "_s + tabella + u" WHERE Anno = ? AND Serie = ? AND NumReg = ?"_s,
            {s_.anno, pagamento_.PnSerie, pagamento_.PnNumReg});
        while (q.next()) {
            ++righe;
            const QString t = q.text(0);
            if (!t.trimmed().isEmpty())
                s_.Rifiuta(
                    u"Attenzione, il documento di incasso contiene già altri dati per l'aggiornamento dei "
                    u"riferimenti "
                    u"Vendamo ("_s +
                    t + u')');
        }
    }
    if (righe == 0)
        s_.Rifiuta(u"Attenzione, nessun documento trovato per l'aggiornamento dei riferimenti Vendamo ("_s +
                   sql + u')');
    // Posted after the commit; the rows then take "VendmP<ID>" + the identifier.
    chiamate_.push_back(Chiamate::Accoda(
        s_.c, Chiamate::kVendamoPagamento, Chiamate::DatiPagamento(pagamento_, pagante.Travaso),
        {u"PN"_s, s_.anno, 0, s_.numero},
        RigheRisposta{tabella, s_.anno, pagamento_.PnSerie, pagamento_.PnNumReg, 0}));
}

void EffettiFinanziari::AnnullaEsterni() {
    // Nothing reached the other systems: the queued calls went with the rollback.
    chiamate_.clear();
}

// --- link rows and reconciliation ------------------------------------------------------

void EffettiFinanziari::ScriviCollegamenti() {
    claPNRigheF& righe = s_.pn.RigheF();
    const claEsercizio& es = Globale::Esercizio();
    const QDate dataReg = s_.pn.Testa().DataReg;
    claImpegno impegni;
    claAccertamento accertamenti;
    // What the order rows settle of this entry's liquidations, read once: the
    // entry's new orders are written already and the links written here leave
    // the order rows as they are.
    std::optional<ImportiCollegamento::SaldatiRegistrazione> saldati;
    const auto saldato = [&](const claPNRigaF& l) {
        if (!saldati) saldati.emplace(s_.anno, s_.numero);
        return saldati->Di(l.Collegamento());
    };
    // The next liquidation (registration) number of a commitment (assessment):
    // the highest stored, read once per document, or the highest this save
    // wrote on it since.
    std::map<std::tuple<bool, int, int>, int> numeriDoc;
    const auto numeroDoc = [&](bool impegno, const RiferimentoDocumento& d) -> int& {
        const auto chiave = std::tuple{impegno, d.Anno, d.Numero};
        auto it = numeriDoc.find(chiave);
        if (it == numeriDoc.end())
            it = numeriDoc
                     .emplace(chiave, impegno ? impegni.MaxLiquidazione(d.Anno, d.Numero)
                                              : accertamenti.MaxRegistrazione(d.Anno, d.Numero))
                     .first;
        return it->second;
    };
    const auto nuovoNumeroDoc = [&](bool impegno, claPNRigaF& l) {
        const RiferimentoDocumento& d = impegno ? l.Impegno : l.Accertamento;
        int& massimo = numeroDoc(impegno, d);
        if (l.NumDoc == 0) l.NumDoc = massimo + 1;
        massimo = std::max(massimo, l.NumDoc);
    };
    int riga = 0;
    // The rows go together: one statement for each set of columns.
    db::RecordWriter w(s_.c, u"PrimaNotaFin"_s, db::RecordWriter::Rows::Together);
    for (claPNRigaF& l : voci(righe)) {
        bool trovato = false;
        for (claPNRigaF& e : voci(s_.Tally)) {
            if (!e.Tipo.isEmpty()) {
                if (((e.Tipo == u"U"_s && l.Impegno.Numero != 0) ||
                     (e.Tipo == u"E"_s && l.Accertamento.Numero != 0)) &&
                    l.Tipo == e.Tipo && l.Titolo == e.Titolo && l.Categoria == e.Categoria &&
                    l.Capitolo == e.Capitolo && l.Voce == e.Voce) {
                    e.ControlloImporto += l.Importo;
                    trovato = true;
                }
            } else if ((l.Mandato.Numero != 0 || l.Reversale.Numero != 0) && l.Mastro == e.Mastro &&
                       l.Conto == e.Conto && l.Partita == e.Partita) {
                if (!l.Richiesta.NuovoI.isEmpty() || l.Impegno.Progressivo != 0)
                    e.ControlloImporto -= l.Importo;
                else if (!l.Richiesta.NuovoA.isEmpty() || l.Accertamento.Progressivo != 0)
                    e.ControlloImporto += l.Importo;
                else if (l.Reversale.Numero != 0)
                    e.ControlloImporto += l.Importo;
                else
                    e.ControlloImporto -= l.Importo;
                trovato = true;
            }
            if (trovato) break;
        }
        if (!trovato) {
            if (!l.Tipo.isEmpty()) s_.Rifiuta(u"Importi non corrispondenti sul conto "_s + codiceCapitolo(l));
            if (l.Mastro != 0)
                s_.Rifiuta(u"Importi non corrispondenti sul conto "_s +
                           SalvataggioPN::Conto(l.Mastro, l.Conto, l.Partita));
        }
        if (l.SkipPN) continue;
        riga = s_.pn.NumeriRigheFDati ? std::max(riga + 1, int(l.Riga)) : riga + 1;
        w.clear();
        w.set(u"Anno"_s, s_.anno).set(u"NumReg"_s, s_.numero).set(u"Riga"_s, riga);
        if (l.CliFor != 0) w.set(u"CliFor"_s, l.CliFor);
        if (l.PartitaCF != 0)
            w.set(u"Mastro"_s, l.MastroCF).set(u"Conto"_s, l.ContoCF).set(u"Partita"_s, l.PartitaCF);
        if (l.Impegno.Numero != 0 || l.Accertamento.Numero != 0) {
            if (es.GestCdR) w.set(u"CodCdR"_s, l.CodCdR);
            if (es.GestUPB) w.set(u"CodUPB"_s, l.CodUPB);
            if (es.GestFO) w.set(u"CodFO"_s, l.CodFO);
        }
        const auto data = [&](const QString& cosa, int numero) {
            if (l.DataReg.isValid() && dataReg.isValid() && l.DataReg > dataReg)
                s_.Rifiuta(u"Attenzione, la data "_s + cosa + QString::number(numero) + u" ("_s +
                           l.DataReg.toString(u"dd/MM/yyyy"_s) +
                           u") è successiva alla data di registrazione!"_s + kCR);
        };
        // An order's link: its date checked, its total as the amount (a failed read
        // of the total fails the save: never a 0 written) and its key.
        const auto ordine = [&](bool rev, const RiferimentoDocumento& o) {
            data(rev ? u"della Reversale n."_s : u"del Mandato n."_s, o.Numero);
            claMandato m;
            claReversale r;
            const std::optional<Amount> t =
                rev ? r.Totale(o.Anno, o.Serie, o.Numero, false) : m.Totale(o.Anno, o.Serie, o.Numero, false);
            if (!t)
                s_.Rifiuta((rev ? u"Attenzione, totale della Reversale n."_s
                                : u"Attenzione, totale del Mandato n."_s) +
                           QString::number(o.Numero) + u" non disponibile"_s + kCR);
            w.set(u"Importo"_s, QVariant::fromValue(*t))
                .set(rev ? u"Reversale"_s : u"Mandato"_s, o.Numero)
                .set(rev ? u"AnnoR"_s : u"AnnoM"_s, o.Anno)
                .set(rev ? u"SerieR"_s : u"SerieM"_s, o.Serie);
        };
        if (l.Impegno.Numero != 0) {
            data(u"dell'Impegno n."_s, l.Impegno.Numero);
            w.set(u"Importo"_s, QVariant::fromValue(l.Importo))
                .set(u"Impegno"_s, l.Impegno.Numero)
                .set(u"AnnoI"_s, l.Impegno.Anno)
                .set(u"ProgressivoI"_s, l.Impegno.Progressivo);
            l.NumRegPN = s_.numero;
            l.AnnoPN = s_.anno;
            l.ImportoSaldato = saldato(l);
            w.set(u"ImportoSaldato"_s, QVariant::fromValue(l.ImportoSaldato));
            nuovoNumeroDoc(true, l);
            w.set(u"NumDoc"_s, l.NumDoc).set(u"FlRegFat"_s, l.FlRegFat);
        }
        if (l.Mandato.Numero != 0) ordine(false, l.Mandato);
        if (l.Accertamento.Numero != 0) {
            data(u"dell'Accertamento n."_s, l.Accertamento.Numero);
            w.set(u"Importo"_s, QVariant::fromValue(l.Importo))
                .set(u"Accertamento"_s, l.Accertamento.Numero)
                .set(u"AnnoA"_s, l.Accertamento.Anno)
                .set(u"ProgressivoA"_s, l.Accertamento.Progressivo);
            l.NumRegPN = s_.numero;
            l.AnnoPN = s_.anno;
            l.ImportoSaldato = saldato(l);
            w.set(u"ImportoSaldato"_s, QVariant::fromValue(l.ImportoSaldato));
            nuovoNumeroDoc(false, l);
            w.set(u"NumDoc"_s, l.NumDoc);
        }
        if (l.Reversale.Numero != 0) ordine(true, l.Reversale);
        w.insert();
        l.Riga = riga;
    }
    w.flush();
    for (const claPNRigaF& e : voci(s_.Tally)) {
        if (e.ControlloImporto == e.Importo) continue;
        s_.Rifiuta(
            u"Importi non corrispondenti sul conto "_s +
            (e.Tipo.isEmpty() ? SalvataggioPN::Conto(e.Mastro, e.Conto, e.Partita) : codiceCapitolo(e)));
    }
}

// --- the documents of the stored version -------------------------------------------------

void EffettiFinanziari::AggiornaDocumentiPrecedenti() {
    // They are refreshed as the links of the entry are: after the new version is
    // written, a document the entry no longer names loses what the old one gave it.
    if (CollegatiPN::AggiornaImpAcc(s_.RigheFPrec, s_.Msg) == EsitoPN::Fallito) s_.Rifiuta();
}
