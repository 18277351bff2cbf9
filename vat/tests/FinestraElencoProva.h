#pragma once
// The yearly list windows as their tests drive them: opened through the window
// register, shown at a fixed size, their toolbar buttons found and clicked.

#include "common/widgets/Aspetto.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <memory>

namespace prova {

template <class F>
std::unique_ptr<F> apriFinestraElenco(const QString& nome) {
    QWidget* w = RegistroFinestre::creaFinestra(nome, {});
    auto* f = qobject_cast<F*>(w);
    if (!f) return nullptr;
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->resize(1366, 768);
    f->show();
    QApplication::processEvents();
    return std::unique_ptr<F>(f);
}

inline QAction* pulsante(QWidget& f, const QString& k) {
    return Globale::Pulsante(f.findChild<QToolBar*>(QStringLiteral("Toolbar")), k);
}

inline void clicca(QWidget& f, const QString& k) {
    QToolBar* barra = f.findChild<QToolBar*>(QStringLiteral("Toolbar"));
    QTest::mouseClick(barra->widgetForAction(pulsante(f, k)), Qt::LeftButton);
    QApplication::processEvents();
}

}  // namespace prova
