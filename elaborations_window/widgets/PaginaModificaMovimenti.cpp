/*
 * Builds a page whose controls depend on the mode: two party pickers for mode 4, two account
 * pickers otherwise, with a party picker above them in mode 5. Pointers of the branch not taken
 * stay null, so Elabora has to branch on modo_ exactly as the constructor did before it
 * dereferences them. The registered set-up and run callbacks both reach the page through
 * DellaFinestra, which creates it on the first call and finds it again later, so the run reads the
 * controls the user filled in.
 */
#include "elaborations_window/widgets/PaginaModificaMovimenti.h"

#include "charts/ucoPdcEP.h"
#include "elaborations/ModificaMovimenti.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/ModiElabora.h"
#include "parties/ucoCliFor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>

using namespace Qt::StringLiterals;

namespace {

// T needs a constructor taking the parent widget. Label and control become children of pagina,
// which deletes them, so the returned pointer carries no ownership.
template <class T>
T* aggiungiControllo(QWidget* pagina, QGridLayout* g, int riga, const QString& nome,
                     const QString& etichetta) {
    auto* l = new QLabel(etichetta, pagina);
    auto* c = new T(pagina);
    c->setObjectName(nome);
    l->setBuddy(c);
    g->addWidget(l, riga, 0);
    g->addWidget(c, riga, 1);
    return c;
}

// Column 0 is left empty in this row, so the box lines up with the pickers rather than with their
// labels.
QCheckBox* aggiungiCasella(QWidget* pagina, QGridLayout* g, int riga, const QString& nome,
                           const QString& testo) {
    auto* c = new QCheckBox(testo, pagina);
    c->setObjectName(nome);
    g->addWidget(c, riga, 1);
    return c;
}

// Partita alone decides whether an account was chosen: 3/2/0 gives nullopt, while 3/2/7 gives the
// full triple.
std::optional<SostituzioniPN::Conto> conto(const ucoPdcEP& p) {
    if (p.Partita == 0) return std::nullopt;
    return SostituzioniPN::Conto{p.Mastro, p.Conto, p.Partita};
}

}  // namespace

PaginaModificaMovimenti::PaginaModificaMovimenti(int modo, QWidget* parent) : QWidget(parent), modo_(modo) {
    auto* g = new QGridLayout(this);
    if (modo == 4) {
        setObjectName(u"fraCliFor"_s);
        ucoCliForDa =
            aggiungiControllo<ucoCliFor>(this, g, 0, u"ucoCliForDa"_s, u"Anagrafica da Modificare"_s);
        ucoCliForA = aggiungiControllo<ucoCliFor>(this, g, 1, u"ucoCliForA"_s, u"Anagrafica Corretta"_s);
        chkEsercizio =
            aggiungiCasella(this, g, 2, u"chkEsercizio"_s, u"Modifica solo l'esercizio selezionato"_s);
        chkAperturaCliFor =
            aggiungiCasella(this, g, 3, u"chkAperturaCliFor"_s, u"Modifica scritture di Apertura/Chiusura"_s);
    } else {
        setObjectName(u"fraConto"_s);
        // In mode 18 row 0 stays empty and ucoCliForConto stays null; the rows below keep the same
        // numbers in both modes.
        if (modo == 5)
            ucoCliForConto = aggiungiControllo<ucoCliFor>(this, g, 0, u"ucoCliFor"_s, u"Cliente/Fornitore"_s);
        ucoPdcEPErrato =
            aggiungiControllo<ucoPdcEP>(this, g, 1, u"ucoPdcEPErrato"_s, u"Conto da Modificare"_s);
        ucoPdcEPCorretto =
            aggiungiControllo<ucoPdcEP>(this, g, 2, u"ucoPdcEPCorretto"_s, u"Conto Corretto"_s);
        chkApertura =
            aggiungiCasella(this, g, 3, u"chkApertura"_s, u"Modifica scritture di Apertura/Chiusura"_s);
        chkRettifica = aggiungiCasella(this, g, 4, u"chkRettifica"_s, u"Modifica scritture di Rettifica"_s);
        // Runs once both pickers exist, because the handler connected here resets the two of them
        // whichever one was picked.
        for (ucoPdcEP* p : {ucoPdcEPErrato, ucoPdcEPCorretto}) {
            filtroConti(*p);
            // A pick leaves its account's characteristics as the next search's
            // filters: the mode's own filter is put back in their place.
            connect(p, &CampoRicerca::AfterClick, this, [this] {
                filtroConti(*ucoPdcEPErrato);
                filtroConti(*ucoPdcEPCorretto);
            });
        }
    }
    g->setColumnStretch(1, 1);
    // Row 5 lies below the last control of either branch and takes the spare height, which keeps
    // the controls at the top.
    g->setRowStretch(5, 1);
}

// Reads modo_, which the initializer list sets before the constructor body calls this. The bound
// values are cleared together with the clause, so none is left over from a previous search.
void PaginaModificaMovimenti::filtroConti(ucoPdcEP& p) const {
    p.Tipo.clear();
    p.Flag.clear();
    p.FlagCF.clear();
    p.FlIva = p.FlCassa = p.FlMovFin = p.FlMovRes = p.FlMovCdC = false;
    p.SqlWhereAgg = modo_ == 5 ? ModificaMovimenti::kFiltroContiAnagrafici : QString();
    p.SqlWhereAggValori.clear();
}

// Modes 5 and 18 share tabConto. Returns null when the window lacks the tab; a page already there
// is returned as it is, with the mode it was built for.
PaginaModificaMovimenti* PaginaModificaMovimenti::DellaFinestra(frmElabora& f) {
    const int modo = f.elaborazione();
    QWidget* tab = f.findChild<QWidget*>(modo == 4 ? u"tabCliFor"_s : u"tabConto"_s);
    if (!tab) return nullptr;
    if (auto* p = tab->findChild<PaginaModificaMovimenti*>()) return p;
    auto* p = new PaginaModificaMovimenti(modo, tab);
    // The page takes the tab's room in place of its spacer.
    QLayout* l = tab->layout();
    while (l->count() > 0) delete l->takeAt(0);
    // The loop above frees layout items, not widgets, and needs the tab to have a layout already.
    l->addWidget(p);
    return p;
}

void PaginaModificaMovimenti::Elabora(frmElabora& f) {
    ModificaMovimenti m;
    bool ok = false;
    if (modo_ == 4) {
        m.CliForDa = ucoCliForDa->Codice;
        m.CliForA = ucoCliForA->Codice;
        m.TestoDa = ucoCliForDa->Text();
        m.TestoA = ucoCliForA->Text();
        m.SoloEsercizio = chkEsercizio->isChecked();
        m.AperturaChiusura = chkAperturaCliFor->isChecked();
        ok = m.ModificaAnagraficaMovimenti();
    } else {
        m.AperturaChiusura = chkApertura->isChecked();
        m.Rettifica = chkRettifica->isChecked();
        m.ContoErrato = conto(*ucoPdcEPErrato);
        m.ContoCorretto = conto(*ucoPdcEPCorretto);
        m.TestoErrato = ucoPdcEPErrato->Text();
        m.TestoCorretto = ucoPdcEPCorretto->Text();
        if (modo_ == 5) {
            m.CliFor = ucoCliForConto->Codice;
            m.TestoCliFor = ucoCliForConto->Text();
            ok = m.ModificaContoAnagraficoMovimenti();
        } else {
            ok = m.ModificaContoMovimenti();
        }
    }
    // On false the window stays open with the choices intact; flOk is set before close() so that
    // it already holds while the window closes.
    if (ok) {
        f.flOk = true;
        f.close();
    }
}

void RegistraModiModificaMovimenti() {
    for (const int modo : {4, 5, 18})
        RegistroModi::registra(modo, {[](frmElabora& f) {
                                          (void)PaginaModificaMovimenti::DellaFinestra(f);
                                          // Set-up reports success even when the tab was not
                                          // found; the run callback then gets null and does
                                          // nothing.
                                          return true;
                                      },
                                      {},
                                      [](frmElabora& f) {
                                          if (auto* p = PaginaModificaMovimenti::DellaFinestra(f))
                                              p->Elabora(f);
                                      }});
}
