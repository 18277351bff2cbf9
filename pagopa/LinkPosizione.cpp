/*
 * Builds the portal address of a payment position and hands it to the desktop; opening relies on
 * the position's address, which relies on the checked base address, and an empty string at either
 * step ends in false with nothing opened.
 */
#include "pagopa/LinkPosizione.h"

#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "pagopa/BarcodeAvviso.h"
#include "pagopa/claPagoPaCfg.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace PagoPA {

QString BasePortalePagamenti() {
    const QString base =
        Impostazioni::leggi(kSezionePortalePagamenti, kChiavePortalePagamenti).toString().trimmed();
    const QUrl u(base, QUrl::StrictMode);
    if (!u.isValid() || u.scheme().toLower() != u"https"_s || u.host().isEmpty()) return {};
    return base;
}

QString IndirizzoPosizione(const claPagoPaCfg& cfg, const QString& IUV) {
    const QString iuv = IUV.trimmed();
    const QString base = BasePortalePagamenti();
    if (iuv.isEmpty() || base.isEmpty()) return {};
    // Both codes are percent-encoded so that a reserved character cannot alter the address's
    // structure: "A/1" goes in as "A%2F1".
    return IndirizzoPortaleAvviso(base,
                                  QString::fromLatin1(QUrl::toPercentEncoding(cfg.PagoPaCodEnte.trimmed())),
                                  QString::fromLatin1(QUrl::toPercentEncoding(iuv)));
}

bool ApriLinkPosizione(const claPagoPaCfg& cfg, const QString& IUV) {
    const QString url = IndirizzoPosizione(cfg, IUV);
    if (url.isEmpty()) return false;
    return Seams::desktop().open(url);
}

}  // namespace PagoPA
