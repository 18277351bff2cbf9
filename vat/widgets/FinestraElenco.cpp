/*
 * Gives windows with an elenco their toolbar buttons, presenter fields, commitment check and
 * closing message. The functions keep no state of their own: what they read or change lives in the
 * widgets passed in. ImpostaPresentatore prepares the code field and the radio button that
 * LeggiImpegno reads later. Findings reach the user through Seams::prompt(), while a refused
 * commitment reaches the caller as nullopt.
 */
#include "vat/widgets/FinestraElenco.h"

#include "common/run/Seams.h"
#include "common/security/claAutorizzazione.h"
#include "common/values/ControlliFiscali.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/ucoData.h"

#include <QAction>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace Iva {

void PulsantiElenco(QToolBar* barra, claAutorizzazione& autorizzazione, bool conConferma,
                    const std::function<void(const QString& chiave)>& clic) {
    const struct {
        const char16_t* chiave;
        const char16_t* immagine;
        const char16_t* tooltip;
        int diritto;
    } pulsanti[] = {
        {u"Calcola", u"Test", u"Calcola le informazioni da inserire in elenco", 0},
        {u"Stampa", u"Stampa", u"Stampa i dati relativi alla comunicazione", 4},
        {u"Elabora", u"Elabora", u"Elabora il file contenente la comunicazione", 1},
        {u"Conferma", u"Conferma", u"Conferma i dati inseriti nella sezione corrente", 2},
    };
    for (const auto& p : pulsanti) {
        const QString k = QString::fromUtf16(p.chiave);
        if (k == u"Conferma"_s && !conConferma) continue;
        QAction* a =
            Globale::AggiungiPulsante(barra, k, Globale::Didascalia14(k), QString::fromUtf16(p.immagine),
                                      QString::fromUtf16(p.tooltip), autorizzazione, p.diritto);
        // The lambda keeps its own copies of the callback and the key, because the reference
        // parameter and the loop's k are gone when a button is pressed. With barra as context, the
        // connection ends when the toolbar is destroyed.
        QObject::connect(a, &QAction::triggered, barra, [clic, k] { clic(k); });
        // The action is connected before it is hidden, so showing it later needs no further
        // wiring.
        if (k != u"Calcola"_s) a->setVisible(false);
    }
}

void ImpostaPresentatore(QLineEdit* codFiscIntermediario, QLineEdit* numCAF, QRadioButton* predisposto,
                         QWidget* frmPresentatore) {
    codFiscIntermediario->setMaxLength(16);
    numCAF->setMaxLength(5);
    // The pattern also matches an empty field, so the number can be left out. The line edit is the
    // validator's parent and deletes it.
    numCAF->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), numCAF));
    predisposto->setChecked(true);
    frmPresentatore->setEnabled(false);
}

std::optional<Impegno> LeggiImpegno(const QCheckBox* chkImpegno, const QLineEdit* codFiscIntermediario,
                                    const ucoData* dataImpegno, const QRadioButton* predisposto,
                                    const std::function<bool(int annoData)>& annoValido) {
    // An unticked box is a valid answer: the result holds an Impegno with empty strings, which
    // callers must tell apart from nullopt.
    if (!chkImpegno->isChecked()) return Impegno{};
    const QString cf = codFiscIntermediario->text().trimmed();
    // An empty code passes; only a code that was typed is checked.
    if (!cf.isEmpty() && !Globale::ControllaCodiceFiscale(cf)) {
        Seams::prompt().error(u"Il Codice Fiscale dell'Intermediario è errato!"_s);
        return std::nullopt;
    }
    const QVariant d = dataImpegno->Value();
    if (d.isNull() || !d.toDate().isValid()) {
        Seams::prompt().error(u"La data dell'impegno a trasmettere è obbligatoria!"_s);
        return std::nullopt;
    }
    // The caller's year rule runs only on a valid date.
    if (!annoValido(d.toDate().year())) {
        Seams::prompt().error(u"La data dell'impegno a trasmettere è errata!"_s);
        return std::nullopt;
    }
    // With predisposto checked, 5 March 2024 gives "1" and "05032024".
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
