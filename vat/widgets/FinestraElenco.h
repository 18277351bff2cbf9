#pragma once
// The fields the windows of the yearly lists of customers and suppliers share:
// the toolbar, the presenter with the commitment to transmit, and the end of the
// file's writing.

#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QToolBar;
class claAutorizzazione;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QWidget;
class ucoData;

namespace Iva {

// The toolbar's buttons: "Calcola", "Stampa", "Elabora" and, with `conConferma`,
// "Conferma", each under its right of `autorizzazione`; a press calls `clic` with
// the button's key. All but "Calcola" stay hidden until a computation succeeds.
void PulsantiElenco(QToolBar* barra, claAutorizzazione& autorizzazione, bool conConferma,
                    const std::function<void(const QString& chiave)>& clic);

// The presenter's fields as the windows set them at opening.
void ImpostaPresentatore(QLineEdit* codFiscIntermediario, QLineEdit* numCAF, QRadioButton* predisposto,
                         QWidget* frmPresentatore);

// The commitment to transmit: its kind ("1" prepared by the taxpayer, "2" by the
// intermediary) and its date as "ddMMyyyy"; both empty when not ticked.
struct Impegno {
    QString tipo, data;
};
// Reads and checks the commitment: nullopt, after its error, when the
// intermediary's tax code is wrong, the date missing, or its year refused by
// `annoValido`.
std::optional<Impegno> LeggiImpegno(const QCheckBox* chkImpegno, const QLineEdit* codFiscIntermediario,
                                    const ucoData* dataImpegno, const QRadioButton* predisposto,
                                    const std::function<bool(int annoData)>& annoValido);

// Tells how the file's writing ended; on failure the list's errors are shown in
// `testo`.
void EsitoElaborazione(bool riuscito, const QString& errori, QPlainTextEdit* testo);

}  // namespace Iva
