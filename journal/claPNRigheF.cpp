/*
 * Adds an empty link and returns its key, which Item takes.
 */
#include "journal/claPNRigheF.h"

using namespace Qt::StringLiterals;

QString claPNRigheF::AddNew() {
    auto voce = std::make_unique<claPNRigaF>();
    voce->ID(u"R"_s + QString::number(++contatore_).rightJustified(5, u'0'));
    return aggiungi(std::move(voce)).ID();
}
