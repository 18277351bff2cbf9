#pragma once
// The layout shared by the figure panels of the availability pop-up: a bold
// caption over a row of labelled, read-only amount boxes.

#include <QString>
#include <initializer_list>

class QColor;
class QFrame;
class QLabel;
class QLineEdit;

namespace PannelloCifre {

// Lays the panel out and returns its caption label (object name "lblCaption").
QLabel* Prepara(QFrame* pannello, int caselle);
// Adds the box `nome` under the label `etichetta` in the given column; the label
// is returned through `lbl` when asked.
QLineEdit* Casella(QFrame* pannello, const QString& nome, const QString& etichetta, int colonna,
                   QLabel** lbl = nullptr);
// The common look on every control of the panel but the frames.
void Aspetto(QFrame* pannello);
void Colora(std::initializer_list<QLineEdit*> caselle, const QColor& colore);

}  // namespace PannelloCifre
