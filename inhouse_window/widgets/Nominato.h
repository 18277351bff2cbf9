#pragma once
// Names a widget as it is made, so that a form built in code reads as its layout:
// layout->addWidget(nominato(new QLineEdit(this), "txtNome")).

#include <QString>

template <class W>
W* nominato(W* w, const QString& nome) {
    w->setObjectName(nome);
    return w;
}
