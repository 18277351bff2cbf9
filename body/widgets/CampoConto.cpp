/*
 * Keeps an account's code fields and its displayed text in step. A search choice and a decoded
 * text both end in the one-argument Imposta, which looks up the description and hands codes and
 * text to the two-argument one.
 */
#include "body/widgets/CampoConto.h"

#include "common/run/Seams.h"
#include "common/widgets/DescrizioniConti.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {
// The order matters: Decodifica assigns the numbers of a text to these names by position.
const QStringList kCampiF = {"Tipo", "Titolo", "Categoria", "Capitolo", "Voce"};
const QStringList kCampiEP = {"Mastro", "Conto", "Partita"};
}  // namespace

CampoConto::CampoConto(const QString& nome, bool finanziario, QWidget* parent)
    : CampoRicerca(QStringLiteral("txt") + nome, QStringLiteral("cmb") + nome, parent),
      finanziario_(finanziario) {
    setObjectName(nome);
    casella()->setReadOnly(true);
}

void CampoConto::Imposta(const QVariantMap& codici, const QString& testo) {
    codici_ = codici;
    casella()->setText(testo);
}

void CampoConto::Imposta(const QVariantMap& codici) {
    QVariantMap args;
    for (const QString& k : finanziario_ ? kCampiF : kCampiEP) args.insert(k, codici.value(k));
    // No account is chosen when the first field is empty or 0; the lookup is skipped and the text
    // stays blank.
    const bool vuoto = finanziario_ ? codici.value(QStringLiteral("Tipo")).toString().trimmed().isEmpty()
                                    : codici.value(QStringLiteral("Mastro")).toInt() == 0;
    QString testo;
    if (!vuoto) {
        const auto trovato = Seams::pickers().pick(finanziario_ ? Conti::CercaPdcF : Conti::CercaPdcEP, args);
        if (trovato) testo = trovato->value(QStringLiteral("DescrizioneExt")).toString();
    }
    Imposta(args, testo);
}

bool CampoConto::Decodifica(const QString& testo) {
    static const QRegularExpression f(QStringLiteral("^([EU]) (\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)"));
    static const QRegularExpression ep(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)"));
    const auto m = (finanziario_ ? f : ep).match(testo.trimmed());
    if (!m.hasMatch()) return false;
    QVariantMap c;
    const QStringList& campi = finanziario_ ? kCampiF : kCampiEP;
    for (int i = 0; i < campi.size(); ++i)
        c.insert(campi[i],
                 i == 0 && finanziario_ ? QVariant(m.captured(1)) : QVariant(m.captured(i + 1).toInt()));
    Imposta(c);
    // When the lookup finds no description, the given text is shown and the codes are kept.
    if (Text().isEmpty()) casella()->setText(testo.trimmed());
    return true;
}

void CampoConto::Clear() {
    codici_.clear();
    casella()->clear();
    Filtri.clear();
}

void CampoConto::Cerca() {
    QVariantMap args = Filtri;
    args.insert(QStringLiteral("HelpTipo"), finanziario_ ? QStringLiteral("PdcF") : QStringLiteral("PdcEP"));
    const auto scelto = Seams::pickers().pick(Conti::Ricerche, args);
    if (!scelto) return;
    QVariantMap c;
    for (const QString& k : finanziario_ ? kCampiF : kCampiEP) c.insert(k, scelto->value(k));
    Imposta(c);
    Q_EMIT Scelto();
}
