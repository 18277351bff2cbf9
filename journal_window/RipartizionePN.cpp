// The allocation of the confirmed rows over the tabs: what each tab must
// allocate, the party totals, and the cost-centre tab's amounts.

#include "body/claEsercizio.h"
#include "charts/claPdcF.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "journal/claPNRigheF.h"
#include "journal_window/CelleRipartizione.h"
#include "journal_window/DocumentoPN.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

void DocumentoPN::AggiornaTotaliAnagrafica(int cliFor, const Amount& importo, const Amount& partite,
                                           const Amount& impegni, const Amount& accertamenti,
                                           const Amount& mandati, const Amount& reversali) {
    if (cliFor == 0) return;
    claCliFor* voce = nullptr;
    for (auto& c : CliFors)
        if (c->Codice == cliFor) {
            voce = c.get();
            break;
        }
    if (!voce) {
        voce = &CliFors.Item(CliFors.AddNew());
        if (voce->Cerca(cliFor, cn_) == claCliFor::EsitoCerca::Errore)
            throw InfrastructureError(u"Lettura dell'anagrafica non riuscita"_s, QString::number(cliFor));
        voce->Codice = cliFor;
    }
    const std::pair<Amount claCliFor::*, const Amount*> importi[] = {
        {&claCliFor::Importo, &importo}, {&claCliFor::Partite, &partite},
        {&claCliFor::Impegni, &impegni}, {&claCliFor::Accertamenti, &accertamenti},
        {&claCliFor::Mandati, &mandati}, {&claCliFor::Reversali, &reversali}};
    for (const auto& [membro, valore] : importi)
        if (!valore->isZero()) voce->*membro = voce->*membro + *valore;
}

namespace {

// The party items of one allocation run. In the due-date shape an item holds the
// party's net amount on the side of its first row; in the payment-reference shape
// a document item holds what the entry itself pays of that document.
class PartiteRipartizione {
  public:
    PartiteRipartizione(claPNRigheEC& voci, bool scadenze, const QString& flagCFRegistro)
        : voci_(voci), scadenze_(scadenze), flagCFRegistro_(flagCFRegistro) {}

    enum class Esito { Partita, Documento };
    // One row with a party: its item updated or added. Documento when the row opens
    // a document item (the row allocates nothing else). codPag is emptied on the
    // side that does not owe the due dates.
    Esito Aggiungi(bool primaRiga, int cliFor, const QString& segno, const Amount& imp, const QString& flagCF,
                   const QString& flagPag, QString& codPag) {
        const bool dare = segno == u"D";
        // Customers owe on the debit side, suppliers on the credit side.
        const bool latoDovuto = (dare && flagCF == u"C") || (segno == u"A" && flagCF == u"F");
        if (!latoDovuto) codPag.clear();
        const Amount s = dare ? imp : -imp;

        if (!scadenze_) {
            const bool latoRegistro =
                (dare && flagCFRegistro_ == u"C") || (segno == u"A" && flagCFRegistro_ == u"F");
            if ((primaRiga && latoRegistro) || ((flagPag == u"G" || flagPag == u"A") && latoDovuto)) {
                claPNRigaEC& d = voci_.Item(voci_.AddNew());
                d.CliFor = cliFor;
                d.ImpDoc = imp;
                d.Segno = segno;
                if (!flagPag.isEmpty()) d.FlagPag = flagPag;
                d.Importo = Amount();
                return Esito::Documento;
            }
        }
        if (flagPag != u"G") {
            for (auto& v : voci_) {
                if (v->CliFor != cliFor) continue;
                if (scadenze_) {
                    v->Importo = v->Segno == u"D" ? v->Importo + s : v->Importo - s;
                } else if (flagPag != u"D") {
                    if (imp == v->ImpDoc && segno != v->Segno) {
                        // The whole document paid by this entry.
                        v->Segno = segno;
                        v->Importo = v->Importo + imp;
                    } else {
                        v->Importo = segno == v->Segno ? v->Importo + imp : v->Importo - imp;
                    }
                }
                return Esito::Partita;
            }
        }
        if (scadenze_ || flagPag != u"D") voci_.AddShort(cliFor, imp, segno, codPag);
        return Esito::Partita;
    }

  private:
    claPNRigheEC& voci_;
    bool scadenze_;
    QString flagCFRegistro_;
};

// The total of one financial chapter, added to or started at the amount.
void aggiungiCapitolo(claPNRigheF& totali, const QString& tipo, int titolo, int categoria, int capitolo,
                      int voce, const Amount& importo) {
    for (auto& t : totali)
        if (t->Tipo == tipo && t->Titolo == titolo && t->Categoria == categoria && t->Capitolo == capitolo &&
            t->Voce == voce) {
            t->Importo = t->Importo + importo;
            return;
        }
    claPNRigaF& t = totali.Item(totali.AddNew());
    t.Tipo = tipo;
    t.Titolo = titolo;
    t.Categoria = categoria;
    t.Capitolo = capitolo;
    t.Voce = voce;
    t.Importo = importo;
}

// Stores a row of an allocation band written by the program.
void memorizza(GridBuffer& b, GridRow r) {
    if (!b.updateRow(r)) throw std::runtime_error("Impossibile memorizzare la riga da ripartire");
}

void aggiungiValore(QStringList& lista, const QString& valore) {
    if (!lista.contains(valore)) lista << valore;
}

// Adds the amount to the band's row of the account (and of the side, when the
// band keeps the sides apart); a new row takes the account, its description,
// the side and the amount, and the description joins the value list.
void accumulaConto(GridBuffer& banda, QStringList& valori, int mastro, int conto, int partita,
                   const QString& segno, bool perSegno, const QString& descrizione, const Amount& importo) {
    GridRow c;
    for (GridRow x : banda.topRows())
        if (x.value(u"Mastro"_s).toInt() == mastro && x.value(u"Conto"_s).toInt() == conto &&
            x.value(u"Partita"_s).toInt() == partita &&
            (!perSegno || CellePN::testo(x.value(u"Segno"_s)) == segno)) {
            c = x;
            break;
        }
    if (c.isValid()) {
        c.setValue(u"DaRipartire"_s, QVariant(GridBuffer::amountOf(c.value(u"DaRipartire"_s)) + importo));
    } else {
        c = banda.addRow(0);
        c.setValue(u"Mastro"_s, mastro);
        c.setValue(u"Conto"_s, conto);
        c.setValue(u"Partita"_s, partita);
        c.setValue(u"DesPdcEP"_s, descrizione);
        c.setValue(u"Segno"_s, segno);
        c.setValue(u"DaRipartire"_s, QVariant(importo));
        c.setValue(u"Ripartito"_s, QVariant(Amount()));
        aggiungiValore(valori, descrizione);
    }
    memorizza(banda, c);
}

}  // namespace

void DocumentoPN::ProponiRipartizione() {
    // Every run starts again from the rows as they are now.
    SaldoCdC = SaldoEC = SaldoImp = SaldoAcc = SaldoCassa = SaldoResidui = Amount();
    flCdC = flScadenze = flPagamenti = flImpegni = flAccertamenti = flCassa = false;
    CliFors.RemoveAll();
    PartiteProposte.RemoveAll();
    claPNRigheEC& partite = PartiteProposte;
    try {
        CreaGrigliaCdC();
        CreaGrigliaMR();
        ValoriDesPdcEPCdC.clear();
        ValoriDesPdcEPMR.clear();

        const QString causale = Testa.Causale.trimmed();
        // Opening, closing and reversal entries allocate nothing.
        if (causale == u"BA" || causale == u"BC" || causale == u"SO") return;

        const claEsercizio& es = Globale::Esercizio();
        const bool coge = Globale::Run().FlCoGe;
        const bool soloAnagrafica = causale == u"RT" || causale == u"ST";
        const bool partiteInUso = es.GestEC || es.GestPag || (coge && (causale == u"PA" || causale == u"RV"));
        PartiteRipartizione regole(partite, es.GestEC, FlagCFRegistro.trimmed());
        claPNRigheF spese, entrate;

        const QVector<GridRow> righe = Righe.topRows();
        for (qsizetype i = 0; i < righe.size(); ++i) {
            GridRow r = righe[i];
            const Amount imp = GridBuffer::amountOf(r.value(u"Importo"_s));
            const QString segno = CellePN::testo(r.value(u"Segno"_s));
            const bool dare = segno == u"D";
            const Amount s = dare ? imp : -imp;
            const int mastro = r.value(u"Mastro"_s).toInt();
            const int contoEP = r.value(u"Conto"_s).toInt();
            const int partita = r.value(u"Partita"_s).toInt();
            const Conto& conto = ContoEP(mastro, contoEP, partita);
            // What the rows grid shows of the account; the chart's text when not shown yet.
            QString descrizione = CellePN::testo(r.value(u"DesPdcEP"_s));
            if (descrizione.isEmpty()) descrizione = conto.DescrizioneExt;
            const int cliFor = r.value(u"CliFor"_s).toInt();

            AggiornaTotaliAnagrafica(cliFor, s);

            if (es.GestCdC && conto.FlMovCdC) {
                flCdC = true;
                SaldoCdC += imp;
                accumulaConto(CdC, ValoriDesPdcEPCdC, mastro, contoEP, partita, segno, true, descrizione,
                              imp);
            }

            if (soloAnagrafica) continue;

            if (cliFor > 0 && partiteInUso) {
                (es.GestEC ? flScadenze : flPagamenti) = true;
                SaldoEC += s;  // provisional: the due-date tab's own computation replaces it
                QString codPag = r.value(u"CodPag"_s).toString();
                const QString prima = codPag;
                const PartiteRipartizione::Esito e =
                    regole.Aggiungi(i == 0, cliFor, segno, imp, CellePN::testo(r.value(u"FlagCF"_s)),
                                    CellePN::testo(r.value(u"FlagPag"_s)), codPag);
                if (codPag != prima) {
                    // Written quietly: only the payment terms change, nothing to recompute.
                    const GridEvents eventi = Righe.events();
                    Righe.events() = GridEvents();
                    r.setValue(u"CodPag"_s, codPag.isEmpty() ? QVariant() : QVariant(codPag));
                    const bool ok = Righe.updateRow(r);
                    Righe.events() = eventi;
                    if (!ok) throw std::runtime_error("Impossibile memorizzare la riga");
                }
                if (e == PartiteRipartizione::Esito::Documento) continue;
            }

            if (!coge && conto.FlMovFin) {
                const QString tipo = CellePN::testo(r.value(u"Tipo"_s));
                const int titolo = r.value(u"Titolo"_s).toInt(), categoria = r.value(u"Categoria"_s).toInt(),
                          capitolo = r.value(u"Capitolo"_s).toInt(), voce = r.value(u"Voce"_s).toInt();
                if (tipo == u"U") {
                    flImpegni = true;
                    SaldoImp += imp;
                    aggiungiCapitolo(spese, tipo, titolo, categoria, capitolo, voce, s);
                } else if (tipo == u"E") {
                    flAccertamenti = true;
                    SaldoAcc += imp;
                    aggiungiCapitolo(entrate, tipo, titolo, categoria, capitolo, voce, -s);
                }
            }

            if (!coge && conto.FlCassa) {
                SaldoCassa += imp;
                flCassa = true;
                // One row per cash account, whatever the side: the net of its rows.
                accumulaConto(MR, ValoriDesPdcEPMR, mastro, contoEP, partita, segno, false, descrizione, s);
            }

            if (conto.FlMovRes) SaldoResidui += s;
        }

        if (flCdC) CalcolaRipartitoCdC();
        auto capitoli = [this](claPNRigheF& totali, GridBuffer& banda, QStringList& valori,
                               void (DocumentoPN::*crea)()) {
            valori.clear();
            (this->*crea)();
            for (auto& t : totali) {
                claPdcF f;
                if (f.Cerca(t->Tipo, t->Titolo, t->Categoria, t->Capitolo, t->Voce, cn_) ==
                    claPdcF::EsitoCerca::Errore)
                    throw InfrastructureError(
                        u"Lettura del piano dei conti finanziario non riuscita"_s,
                        claPdcF::CodiceConto(t->Tipo, t->Titolo, t->Categoria, t->Capitolo, t->Voce));
                GridRow n = banda.addRow(0);
                n.setValue(u"DesPdcF"_s, f.DescrizioneExt);
                n.setValue(u"Tipo"_s, t->Tipo);
                n.setValue(u"Titolo"_s, t->Titolo);
                n.setValue(u"Categoria"_s, t->Categoria);
                n.setValue(u"Capitolo"_s, t->Capitolo);
                n.setValue(u"Voce"_s, t->Voce);
                n.setValue(u"DaRipartire"_s, QVariant(t->Importo));
                n.setValue(u"Ripartito"_s, QVariant(Amount()));
                memorizza(banda, n);
                aggiungiValore(valori, f.DescrizioneExt);
            }
        };
        if (flImpegni) capitoli(spese, Impegni, ValoriDesPdcFImp, &DocumentoPN::CreaGrigliaImpegni);
        if (flAccertamenti)
            capitoli(entrate, Accertamenti, ValoriDesPdcFAcc, &DocumentoPN::CreaGrigliaAccertamenti);
        if (flScadenze || flPagamenti) {
            RiempiScadenzario(partite);
            CalcolaRipartitoScadenze();
        }
        // An entry loaded and changed: its allocation rows are matched again.
        if (!flNuovo) {
            if (flCdC) CalcolaRipartitoCdC();
            if (flCassa) CalcolaRipartitoCassa();
            if (flImpegni) CalcolaRipartitoImpegni();
            if (flAccertamenti) CalcolaRipartitoAccertamenti();
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"ProponiRipartizione"_s);
    }
    segnala();
}

void DocumentoPN::CalcolaRipartitoCdC() {
    try {
        SaldoCdC = Amount();
        struct Chiave {
            int m, c, p;
            QString segno;
        };
        auto chiave = [](GridRow r) {
            return Chiave{r.value(u"Mastro"_s).toInt(), r.value(u"Conto"_s).toInt(),
                          r.value(u"Partita"_s).toInt(), CellePN::testo(r.value(u"Segno"_s))};
        };
        const QVector<GridRow> daRipartire = CdC.topRows();
        QVector<Chiave> conti;
        for (GridRow c : daRipartire) conti << chiave(c);
        auto stessoConto = [](const Chiave& a, const Chiave& b) {
            return a.m == b.m && a.c == b.c && a.p == b.p;
        };
        // Whether the account has a row to allocate on that side.
        auto haLato = [&](const Chiave& x) {
            return std::any_of(conti.begin(), conti.end(),
                               [&](const Chiave& c) { return stessoConto(c, x) && c.segno == x.segno; });
        };
        QVector<std::pair<Chiave, Amount>> righe;
        for (GridRow x : RigheCdC.topRows())
            righe.append({chiave(x), GridBuffer::amountOf(x.value(u"Importo"_s))});

        for (qsizetype i = 0; i < daRipartire.size(); ++i) {
            const Chiave& c = conti[i];
            Amount ripartito;
            // A row counts for its account's row of its own side; it lowers the
            // other side's row only when its account has no row of its own side.
            for (const auto& [x, importo] : righe) {
                if (!stessoConto(x, c)) continue;
                if (x.segno == c.segno)
                    ripartito += importo;
                else if (!haLato(x))
                    ripartito -= importo;
            }
            GridRow r = daRipartire[i];
            r.setValue(u"Ripartito"_s, QVariant(ripartito));
            if (r.hasChanges()) memorizza(CdC, r);
            SaldoCdC += GridBuffer::amountOf(r.value(u"DaRipartire"_s)) - ripartito;
        }
    } catch (const std::exception& e) {
        SaldoCdC = Amount::fromUnits(-1);
        Errori::Confine(e, u"CalcolaRipartitoCdC"_s);
    }
    segnala();
}
