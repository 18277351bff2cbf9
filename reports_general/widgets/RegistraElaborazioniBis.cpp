#include "reports_general/widgets/RegistraElaborazioniBis.h"

#include "charts/claPdcF.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "reports_general/frmElaboraBis.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QEventLoop>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

class ElaborazioniBis : public ServiziElaborazioni {
  public:
    std::optional<ContoCreato> Elaborazione(QWidget* parent, int elaborazione) override {
        if (elaborazione != 0) return std::nullopt;
        QPointer<frmElaboraBis> f = new frmElaboraBis(parent);
        f->setWindowFlag(Qt::Window, true);
        f->setWindowFlag(Qt::Dialog, true);
        f->setWindowModality(Qt::ApplicationModal);
        f->setElaborazione(0);
        f->show();
        QEventLoop ciclo;
        while (f && f->isVisible()) ciclo.processEvents(QEventLoop::WaitForMoreEvents);
        if (!f) return std::nullopt;
        const ContiSplitPayment::Capitolo k = f->PdcF_SP;
        delete f.data();
        if (k.Tipo.isEmpty()) return ContoCreato{};
        ContoCreato c{k.Tipo, k.Titolo, k.Categoria, k.Capitolo, k.Voce, {}};
        claPdcF conto;
        if (conto.Cerca(k.Tipo, k.Titolo, k.Categoria, k.Capitolo, k.Voce) == claPdcF::EsitoCerca::Trovato)
            c.DescrizioneExt = conto.DescrizioneExt;
        return c;
    }
    // The journal window has already told the user of the party's invoices.
    void ElaborazioneIvaSospesa(QWidget*, int) override {}
};

}  // namespace

void RegistraElaborazioniBis() {
    FabbricaFinestra f;
    f.crea = [](const QVariantMap&) -> QWidget* { return new frmElaboraBis(); };
    f.imposta = [](QWidget* w, const QVariantMap& p) {
        if (auto* e = qobject_cast<frmElaboraBis*>(w); e && p.contains(u"Elaborazione"_s))
            e->setElaborazione(p.value(u"Elaborazione"_s).toInt());
    };
    RegistroFinestre::registraFinestra(u"frmElaboraBis"_s, std::move(f));
    Servizi::registra<ServiziElaborazioni>(std::make_shared<ElaborazioniBis>());
}
