#pragma once
// Pieces the elaboration pages build their forms from.

#include <QLabel>
#include <QString>
#include <QWidget>

// A caption for a field: the label whose mnemonic moves the focus to it.
inline QLabel* etichettaCampo(const QString& testo, QWidget* campo, QWidget* parent) {
    auto* l = new QLabel(testo, parent);
    l->setBuddy(campo);
    return l;
}
