/*
 * Makes the financial prints reachable from the rest of the program. It registers a factory that
 * opens frmStampeF by name, a service that prints one commitment or assessment through a temporary
 * window, and the builders of each report group. The service relies on those builders being
 * registered before a print is asked for.
 */
#include "reports_financial/widgets/RegistraStampeFinanziarie.h"

#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "reports_financial/DettaglioDelBilancio.h"
#include "reports_financial/DettaglioImpAcc.h"
#include "reports_financial/SituazioniFinanziarie.h"
#include "reports_financial/StampeBilancio.h"
#include "reports_financial/StampeOrdini.h"
#include "reports_financial/StampePreventivo.h"
#include "reports_financial/frmStampeF.h"
#include "reports_financial/widgets/PdfImpAcc.h"
#include "reports_financial/widgets/StampeFinanziarieVarie.h"
#include "shell/widgets/RegistroFinestre.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Reports 2 and 3 of a window that is never shown, with the options the caller
// gives, as the commitment and assessment windows print one record.
class StampeFinanziarie : public ServiziStampeFinanziarie {
  public:
    // The window belongs to this call and is destroyed on return, so nothing may keep a pointer to
    // it.
    bool StampaImpegni(bool PDF, int NumReg, int NumLiq, bool FormatoEsteso, bool DettLiqRes) override {
        auto f = finestra(2, FormatoEsteso, DettLiqRes);
        return f->StampaImpegni(PDF, NumReg, NumLiq);
    }
    bool StampaAccertamenti(bool PDF, int NumReg, bool FormatoEsteso, bool DettLiqRes) override {
        auto f = finestra(3, FormatoEsteso, DettLiqRes);
        return f->StampaAccertamenti(PDF, NumReg);
    }

  private:
    static std::unique_ptr<frmStampeF> finestra(int nome, bool esteso, bool dettagli) {
        // The report number and the format are both in place before the window is handed over, so
        // the callers above only have to start the print.
        auto f = std::make_unique<frmStampeF>();
        f->setNome(nome);
        f->ImpostaFormato(esteso, dettagli);
        return f;
    }
};

}  // namespace

void RegistraStampeFinanziarie() {
    FabbricaFinestra f;
    // The window is created without a parent, so whoever calls the factory decides its owner.
    f.crea = [](const QVariantMap&) -> QWidget* { return new frmStampeF(); };
    // Without a "Nome" parameter the window keeps the number it was built with. A value that is
    // not a number becomes 0 through toInt. A widget of another type is left untouched.
    f.imposta = [](QWidget* w, const QVariantMap& p) {
        if (auto* s = qobject_cast<frmStampeF*>(w); s && p.contains(u"Nome"_s))
            s->setNome(p.value(u"Nome"_s).toInt());
    };
    RegistroFinestre::registraFinestra(u"frmStampeF"_s, std::move(f));
    Servizi::registra<ServiziStampeFinanziarie>(std::make_shared<StampeFinanziarie>());
    DettaglioImpAcc::Registra();
    StampeFinanziarieVarie::Registra();
    StampeBilancio::Registra();
    StampeOrdini::Registra();
    StampePreventivo::Registra();
    SituazioniFinanziarie::Registra();
    PdfImpAcc::Registra();
    DettaglioDelBilancio::Registra();
}
