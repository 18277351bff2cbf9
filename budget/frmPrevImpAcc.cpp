/*
 * Fills a small tool window with budget panels for one account. A caller sets the public fields
 * and calls a Display method, which copies them into a panel's own fields, and the panel computes
 * its figures from those. The copies double as a cache key: a financial panel that already holds
 * the same account, period and codes is left alone. ImpostaRiquadri runs before the panels are
 * filled, because it picks the financial or economic layout and creates the CdR and UPB lines.
 * ultimo_ remembers which display ran last, so that RigaSalvata can drop the cached figures and
 * run it again.
 */
#include "budget/frmPrevImpAcc.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "budget/ucoPrevImpAcc.h"
#include "budget/ucoPrevPN.h"
#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "lookups/claTabCod.h"
#include "shell/frmMain.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Sizes of the layout are kept in twips, as the window was drawn.
int twip(int t) {
    // At 15 twips to the pixel, 100 becomes 7 pixels (6.67 rounded) and 500 becomes 33.
    return qRound(t / 15.0);
}

// QPointer turns null by itself when the window is destroyed, whether by closing, by its parent or
// by Scarica, so the pointer never dangles.
QPointer<frmPrevImpAcc>& istanza() {
    static QPointer<frmPrevImpAcc> f;
    return f;
}

// Whether the panel already shows the account and period asked.
bool stessoConto(const ucoPrevImpAcc* p, const frmPrevImpAcc& f) {
    // Voce is left out on purpose: Display ignores it when budgets are kept by chapter, while the
    // CdR and UPB lines must match it.
    return p->Calcolato() && p->Tipo == f.Tipo && p->Titolo == f.Titolo && p->Categoria == f.Categoria &&
           p->Capitolo == f.Capitolo && p->DataIni == f.DataIni && p->DataFin == f.DataFin;
}

}  // namespace

frmPrevImpAcc::frmPrevImpAcc(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(u"frmPrevImpAcc"_s);
    setWindowTitle(u"Previsione e Disponibilità"_s);
    pannelli_ << new ucoPrevImpAcc(this);
    pannelli_[0]->setObjectName(u"ucoPrevImpAcc_0"_s);
    prevPN_ = new ucoPrevPN(this);
    // Without this the economic panel would appear over the first financial one as soon as the
    // window is shown.
    prevPN_->hide();
    const QSize s = pannelli_[0]->sizeHint();
    pannelli_[0]->setGeometry(twip(100), twip(100), s.width(), s.height());
    prevPN_->setGeometry(twip(100), 0, prevPN_->sizeHint().width(), prevPN_->sizeHint().height());
    // QRect::bottom() is top + height - 1, hence the + 1 before the margin.
    resize(s.width() + twip(200), pannelli_[0]->geometry().bottom() + 1 + twip(500));
    Globale::CentraForm(this);
}

frmPrevImpAcc::~frmPrevImpAcc() = default;

frmPrevImpAcc& frmPrevImpAcc::Istanza() {
    QPointer<frmPrevImpAcc>& f = istanza();
    if (!f) {
        f = new frmPrevImpAcc(frmMain::Corrente());
        // Closing destroys the window, so the next Istanza builds a new one with default fields
        // and no cached figures.
        f->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *f;
}

frmPrevImpAcc* frmPrevImpAcc::Caricata() {
    return istanza().data();
}

void frmPrevImpAcc::Scarica() {
    delete istanza().data();
}

ucoPrevImpAcc* frmPrevImpAcc::aggiungiPannello() {
    ucoPrevImpAcc* ultimo = pannelli_.last();
    auto* p = new ucoPrevImpAcc(this);
    p->setObjectName(u"ucoPrevImpAcc_%1"_s.arg(pannelli_.size()));
    const QRect g = ultimo->geometry();
    p->setGeometry(g.left(), g.top() + g.height() + twip(100), g.width(), g.height());
    // A child added to a window already on screen stays hidden until it is shown explicitly.
    p->setVisible(true);
    pannelli_ << p;
    return p;
}

void frmPrevImpAcc::ImpostaRiquadri(bool economico) {
    try {
        Globale::ImpostaAspettoForm(this);
        if (economico) {
            pannelli_[0]->hide();
            for (int i = 1; i < pannelli_.size(); ++i) pannelli_[i]->hide();
            prevPN_->move(prevPN_->x(), 0);
            prevPN_->show();
            setFixedHeight(prevPN_->height() + twip(500));
            return;
        }
        // A financial display after an economic one shows the financial panels again.
        prevPN_->hide();
        for (ucoPrevImpAcc* p : pannelli_) p->show();
        // Position 0 is the account panel, so 0 in cdr_ or upb_ can mean "none". With both
        // switches on CdR is 1 and UPB is 2; with GestUPB alone UPB is 1.
        if (pannelli_.size() == 1) {
            // The centre and unit lines are decided once per load, by the year's switches.
            if (Globale::Esercizio().GestCdR) {
                aggiungiPannello();
                cdr_ = int(pannelli_.size()) - 1;
            }
            if (Globale::Esercizio().GestUPB) {
                aggiungiPannello();
                upb_ = int(pannelli_.size()) - 1;
            }
        }
        const QRect g = pannelli_.last()->geometry();
        setFixedHeight(g.top() + g.height() + twip(500));
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

QString frmPrevImpAcc::periodo() const {
    QString t;
    if (!DataIni.isEmpty()) t += u" dal "_s + DataIni;
    if (!DataFin.isEmpty()) t += u" al "_s + DataFin;
    return t;
}

void frmPrevImpAcc::Display() {
    ultimo_ = Ultimo::Finanziario;
    setWindowTitle(Descrizione);
    QString titolo = u"Disponibilità sul Capitolo"_s;
    ImpostaRiquadri(false);
    const bool perVoce = Globale::Ente().FlQuadraVoce;
    ucoPrevImpAcc* p = pannelli_[0];
    // When budgets are kept by chapter, moving from item 1 to item 2 of one chapter reuses the
    // figures, since they were computed with Voce 0.
    if (!(stessoConto(p, *this) && (p->Voce == Voce || !perVoce))) {
        if (Voce != 0) {
            if (perVoce) {
                titolo = u"Disponibilità sulla Voce"_s;
            } else {
                claPdcF capitolo;
                try {
                    if (capitolo.Cerca(Tipo, Titolo, Categoria, Capitolo, 0) == claPdcF::EsitoCerca::Trovato)
                        titolo += u" ("_s + capitolo.Descrizione + u')';
                } catch (const InfrastructureError& e) {
                    Errori::Registra(e, u"frmPrevImpAcc.Display"_s);
                }
            }
        }
        p->Clear();
        p->Caption(titolo + periodo());
        p->Tipo = Tipo;
        p->Titolo = Titolo;
        p->Categoria = Categoria;
        p->Capitolo = Capitolo;
        p->Voce = perVoce ? Voce : 0;
        p->CodCdR = 0;  // the first line is over every centre and unit
        p->CodUPB = 0;
        p->DataIni = DataIni;
        p->DataFin = DataFin;
        p->Elabora();
    }
    // Outside the test above, because a change of centre or unit alone leaves the first panel
    // valid but not these lines.
    DisplayCdR();
    DisplayUPB();
}

void frmPrevImpAcc::displayLinea(ucoPrevImpAcc* p, bool conUPB) {
    // The line computes on the item, so a change of item computes it again.
    if (stessoConto(p, *this) && p->Voce == Voce && p->CodCdR == CodCdR && (!conUPB || p->CodUPB == CodUPB))
        return;
    p->Clear();
    // The UPB line depends on the unit alone: with a unit set and centre 0 it is still computed.
    const int codice = conUPB ? int(CodUPB) : CodCdR;
    if (codice == 0) {
        // Nothing to show; the next account with a code is computed afresh.
        p->Dimentica();
        return;
    }
    const QString sigla = conUPB ? u"UPB"_s : u"CdR"_s;
    QString descrizione;
    claTabCod tab;
    try {
        if (tab.Cerca(conUPB ? u"TabUPB"_s : u"TabCdR"_s, codice) == claTabCod::EsitoCerca::Trovato)
            descrizione = tab.Descrizione;
    } catch (const InfrastructureError& e) {
        Errori::Registra(e, u"frmPrevImpAcc.DisplayCdR"_s);
    }
    p->Caption((Voce != 0 ? u"Disponibilità sulla Voce x "_s : u"Disponibilità sul Capitolo x "_s) + sigla +
               u" ("_s + descrizione + u')' + periodo());
    p->Tipo = Tipo;
    p->Titolo = Titolo;
    p->Categoria = Categoria;
    p->Capitolo = Capitolo;
    p->Voce = Voce;
    p->CodCdR = CodCdR;
    // The CdR line stores no unit and does not compare it above, so changing the unit recomputes
    // the UPB line only.
    p->CodUPB = conUPB ? CodUPB : 0;
    p->DataIni = DataIni;
    p->DataFin = DataFin;
    p->Elabora();
}

void frmPrevImpAcc::DisplayCdR() {
    // The line exists once ImpostaRiquadri has created it; before that, or in a year without
    // centres, the call does nothing.
    if (cdr_) displayLinea(pannelli_[cdr_], false);
}

void frmPrevImpAcc::DisplayUPB() {
    if (upb_) displayLinea(pannelli_[upb_], true);
}

void frmPrevImpAcc::DisplayPrevPN() {
    ultimo_ = Ultimo::Economico;
    setWindowTitle(Descrizione);
    ImpostaRiquadri(!Flag.isEmpty());
    claPdcEP conto;
    try {
        // An account that is not found falls back to a blank one, so the caption and Flag below
        // come from its defaults.
        if (conto.Cerca(Mastro, Conto, Partita) != claPdcEP::EsitoCerca::Trovato) conto = claPdcEP();
    } catch (const InfrastructureError& e) {
        Errori::Registra(e, u"frmPrevImpAcc.DisplayPrevPN"_s);
    }
    prevPN_->Clear();
    prevPN_->Caption(u"Disponibilità sulla Partita "_s + conto.DescrizioneExt);
    prevPN_->Flag = conto.Flag;
    prevPN_->Mastro = Mastro;
    prevPN_->Conto = Conto;
    prevPN_->Partita = Partita;
    prevPN_->Elabora();
}

void frmPrevImpAcc::RigaSalvata() {
    // Done even when the window is hidden, so the next Display cannot reuse old figures. prevPN_
    // needs no such step, as DisplayPrevPN computes it at each call.
    for (ucoPrevImpAcc* p : pannelli_) p->Dimentica();
    if (!isVisible()) return;
    if (ultimo_ == Ultimo::Finanziario)
        Display();
    else if (ultimo_ == Ultimo::Economico)
        DisplayPrevPN();
}
