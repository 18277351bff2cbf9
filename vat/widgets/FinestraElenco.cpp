#include "vat/widgets/FinestraElenco.h"

#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "common/widgets/ucoData.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace Iva {

void ImpostaPresentatore(QLineEdit* codFiscIntermediario, QLineEdit* numCAF, QRadioButton* predisposto,
                         QWidget* frmPresentatore) {
    codFiscIntermediario->setMaxLength(16);
    numCAF->setMaxLength(5);
    numCAF->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), numCAF));
    predisposto->setChecked(true);
    frmPresentatore->setEnabled(false);
}

std::optional<Impegno> LeggiImpegno(const QCheckBox* chkImpegno, const QLineEdit* codFiscIntermediario,
                                    const ucoData* dataImpegno, const QRadioButton* predisposto,
                                    const std::function<bool(int annoData)>& annoValido) {
    if (!chkImpegno->isChecked()) return Impegno{};
    const QString cf = codFiscIntermediario->text().trimmed();
    if (!cf.isEmpty() && !Globale::ControllaCodiceFiscale(cf)) {
        Seams::prompt().error(u"Il Codice Fiscale dell'Intermediario è errato!"_s);
        return std::nullopt;
    }
    const QVariant d = dataImpegno->Value();
    if (d.isNull() || !d.toDate().isValid()) {
        Seams::prompt().error(u"La data dell'impegno a trasmettere è obbligatoria!"_s);
        return std::nullopt;
    }
    if (!annoValido(d.toDate().year())) {
        Seams::prompt().error(u"La data dell'impegno a trasmettere è errata!"_s);
        return std::nullopt;
    }
    return Impegno{predisposto->isChecked() ? u"1"_s : u"2"_s, d.toDate().toString(u"ddMMyyyy"_s)};
}

void EsitoElaborazione(bool riuscito, const QString& errori, QPlainTextEdit* testo) {
    if (riuscito) {
        testo->clear();
        Seams::prompt().message(u"Elaborazione terminata correttamente"_s, Buttons::Ok, Icon::Information);
    } else {
        Seams::prompt().message(u"Rilevati errori durante l'elaborazione"_s, Buttons::Ok, Icon::Warning);
        testo->setPlainText(errori);
        testo->setVisible(true);
    }
}

}  // namespace Iva
