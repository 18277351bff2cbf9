/*
 * Turns the active position of the window's list into a payment notice or a postal bulletin and
 * hands the result to a file, the printer, the viewer or the desktop. Both toolbar commands share
 * one routine, which builds a position from the active row and picks the engine by its flag.
 * Notice generation also draws on a state object kept among the window's children, so successive
 * notices of one window work on the same memory.
 */
#include "pagopa_window/widgets/ComandiAvviso.h"

#include "common/run/Seams.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/Grid.h"
#include "pagopa/render/GeneraAvviso.h"
#include "pagopa_window/frmPagoPA.h"
#include "pagopa_window/widgets/ElencoPosizioni.h"

#include <QObject>

namespace PagoPA {

namespace {

// The window's notice state, a child of the window so that it lives as long.
class StatoFinestra : public QObject {
  public:
    explicit StatoFinestra(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("StatoAvvisiPagoPA"));
    }
    StatoAvvisi stato;
};

Grid* ElencoPosizioni(frmPagoPA& f) {
    return f.findChild<Grid*>(QStringLiteral("dbgElenco"));
}

}  // namespace

// The object name is the lookup key and must match the one set in the constructor; a mismatch
// would build a fresh state at each call and lose what earlier notices stored. The window, as
// parent, deletes it.
StatoAvvisi& StatoAvvisiFinestra(frmPagoPA& f) {
    auto* s = f.findChild<StatoFinestra*>(QStringLiteral("StatoAvvisiPagoPA"), Qt::FindDirectChildrenOnly);
    if (!s) s = new StatoFinestra(&f);
    return s->stato;
}

bool PosizioneAttiva(const Grid& g, PosizioneElenco& p) {
    const GridRow r = g.activeRow();
    if (!RigaPosizione(r)) return false;
    p.IdPagoPaRiga = r.value(QStringLiteral("IdPagoPaRiga")).toLongLong();
    p.IUV = r.value(QStringLiteral("IUV")).toString().trimmed();
    p.NumeroAvviso = r.value(QStringLiteral("NumeroAvviso")).toString().trimmed();
    p.Importo = GridBuffer::amountOf(r.value(QStringLiteral("Importo")));
    // A row whose id is missing or not a number converts to 0 and is refused, although p has
    // already been filled.
    return p.IdPagoPaRiga > 0;
}

bool GeneraAvvisoFinestra(frmPagoPA& f, const PosizioneElenco& p, const QString& NomeFile, bool Stampa) {
    AvvisoPronto pronto;
    if (!GeneraAvviso(f.motore(), StatoAvvisiFinestra(f), p, NomeFile, f.windowTitle(), &pronto))
        return false;
    // With a file name, GeneraAvviso's success is the whole result. Without one, a filled
    // pronto.pdf goes to the desktop; otherwise pronto.lavoro is printed or previewed and
    // e.eseguita decides the result.
    if (!NomeFile.isEmpty()) return true;
    if (!pronto.pdf.isEmpty()) {
        (void)Seams::desktop().open(pronto.pdf);
        return true;
    }
    const Stampe::EsitoStampa e = Stampe::EseguiStampa(
        pronto.lavoro, Stampa ? Stampe::Destinazione::Stampante : Stampe::Destinazione::Anteprima, {}, &f);
    return e.eseguita;
}

void StampaAvviso(frmPagoPA& f, bool Bollettino) {
    Grid* g = ElencoPosizioni(f);
    if (!g) return;
    // 1. One notice at a time.
    if (RigheAttiveElenco(*g).size() > 1) {
        Seams::prompt().error(QStringLiteral("Non è consentita la stampa dell'avviso multiplo!"));
        return;
    }
    // 2-5. The active row's notice or bulletin; an error ends the command silently.
    try {
        PosizioneElenco p;
        if (!PosizioneAttiva(*g, p)) return;
        if (Bollettino) {
            QString file;
            bool scritto = false;
            {
                // The inner block ends attesa before the desktop is asked to open the file.
                Clessidra attesa;
                scritto = GeneraBollettino(f.motore(), p, file);
            }
            if (scritto) Seams::desktop().open(file);
            return;
        }
        (void)GeneraAvvisoFinestra(f, p, {}, false);
    } catch (const std::exception&) {
    }
}

void RegistraComandiAvviso(frmPagoPA& f) {
    f.Comandi.insert(QStringLiteral("Avviso"), [&f] { StampaAvviso(f, false); });
    f.Comandi.insert(QStringLiteral("Bollettino"), [&f] { StampaAvviso(f, true); });
}

}  // namespace PagoPA
