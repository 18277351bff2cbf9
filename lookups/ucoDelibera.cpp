/*
 * A combo that accepts a listed description or free text. Apri fills the list, and eventFilter
 * passes each key press through the shared key filter once the base class has declined it.
 */
#include "lookups/ucoDelibera.h"

#include "common/widgets/CampoMascherato.h"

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
    return Globale::FiltraTasto(e, static_cast<QKeyEvent*>(evento), u"A"_s, 50, 0) !=
           EsitoTasto::NonCarattere;
}
