/*
 * Reads a print window's caption and its check boxes and radio buttons into the options a builder
 * works from, then turns the builder's outcome into a yes or no. A refusal or finished work
 * returns at once; a job still to print runs here, to a PDF when the builder named a file,
 * otherwise to the preview.
 */
#include "reports_financial/widgets/ConcludiStampa.h"

#include "common/run/RunState.h"
#include "common/widgets/EseguiStampa.h"

#include <QCheckBox>
#include <QRadioButton>

namespace Stampe {

OpzioniStampa OpzioniFinestra(const QWidget& finestra, int nome) {
    OpzioniStampa o;
    o.Nome = nome;
    o.didascalia = finestra.windowTitle();
    o.Anno = Globale::Run().AnnoCorrente;
    for (QAbstractButton* b : finestra.findChildren<QAbstractButton*>())
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            o.spunte[b->objectName()] = b->isChecked();
    return o;
}

bool Concludi(EsitoCostruttore& esito, const QString& didascalia, QWidget* proprietario) {
    switch (esito.tipo) {
        case EsitoCostruttore::Tipo::Rifiuto:
            return false;
        case EsitoCostruttore::Tipo::Fatto:
            return true;
        case EsitoCostruttore::Tipo::Lavoro:
            break;
    }
    LavoroStampa& l = esito.lavoro;
    // Texts the builder set are kept; the window's caption fills only the empty ones.
    if (l.titolo.isEmpty()) l.titolo = didascalia;
    if (l.didascalia.isEmpty()) l.didascalia = didascalia;
    if (!esito.filePdf.isEmpty())
        return EseguiStampa(l, Destinazione::Pdf, esito.filePdf, proprietario).eseguita;
    return EseguiStampa(l, Destinazione::Anteprima, {}, proprietario).eseguita;
}

}  // namespace Stampe
