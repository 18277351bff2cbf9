#pragma once
// The position of a payment on the payment portal ("LinkPD"): the portal's
// base address is the installation's setting, taken only when it is an https
// address, since the address carries the body's code and the position's IUV.

#include <QString>

class claPagoPaCfg;

namespace PagoPA {

inline const QString kSezionePortalePagamenti = QStringLiteral("PagoPA");
inline const QString kChiavePortalePagamenti = QStringLiteral("IndirizzoPortale");

// The base address of the setting; empty when it is missing or not https.
QString BasePortalePagamenti();

// The address of the position of IUV on the portal; empty when the IUV is blank
// or the base address missing or not https.
QString IndirizzoPosizione(const claPagoPaCfg& cfg, const QString& IUV);

// Opens that address with the system's handler; false when there is none.
bool ApriLinkPosizione(const claPagoPaCfg& cfg, const QString& IUV);

}  // namespace PagoPA
