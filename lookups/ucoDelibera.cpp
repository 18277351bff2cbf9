#include "lookups/ucoDelibera.h"

#include "common/values/Cp1252.h"
#include "common/values/FiltriInput.h"

#include <QKeyEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

ucoDelibera::ucoDelibera(QWidget* parent) : ComboRicerca(u"cmbDelibera"_s, TipoCodice::Testo, parent) {
    setObjectName(u"ucoDelibera"_s);
}

void ucoDelibera::Apri() {
    Enabled(true);
    protetto([&] {
        Lista l;
        l.colonne = {u"Descrizione"_s};
        l.sql = u"SELECT Descrizione FROM TabArticoliRegolamentoDelibere ORDER BY Descrizione"_s;
        l.colonnaTesto = 0;
        l.testoLibero = true;
        carica(l);
    });
}

void ucoDelibera::Text(const QString& testo) {
    combo()->setEditText(testo);
}

bool ucoDelibera::eventFilter(QObject* oggetto, QEvent* evento) {
    // The family's handling first (Delete, Change on every key stroke).
    if (ComboRicerca::eventFilter(oggetto, evento)) return true;
    QLineEdit* e = combo()->lineEdit();
    if (!e || oggetto != combo() || evento->type() != QEvent::KeyPress) return false;
    // Typed characters pass the filter of a text field of 50 characters.
    auto* k = static_cast<QKeyEvent*>(evento);
    int carattere = 0;
    if (k->key() == Qt::Key_Backspace)
        carattere = 8;
    else if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !k->text().isEmpty() &&
             k->text().at(0).unicode() >= 32)
        carattere = Cp1252::code(k->text().at(0));
    else
        return false;
    if (carattere < 0) return true;  // no place in the code page: never typed
    Globale::ControllaTasto(carattere, e->text(), u"A"_s, 50, 0, e->cursorPosition(),
                            int(e->selectedText().size()));
    if (carattere == 8)
        e->backspace();
    else if (carattere > 0)
        e->insert(Cp1252::decode(QByteArray(1, char(carattere))));
    return true;
}
