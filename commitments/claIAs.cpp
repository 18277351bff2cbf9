/*
 * Builds each reference from the arguments and gives it the next key of the collection.
 */
#include "commitments/claIAs.h"

using namespace Qt::StringLiterals;

claIA& claIAs::Add(const QString& ImpAcc, int Anno, int NumReg, int Progressivo, int AnnoPN, int NumRegPN) {
    ++contatore_;
    auto v = std::make_unique<claIA>();
    // Key 7 becomes R00007; past 99999 the number keeps all its digits.
    v->ID(u"R"_s + QString::number(contatore_).rightJustified(5, u'0'));
    v->ImpAcc = ImpAcc;
    v->Anno = Anno;
    v->NumReg = NumReg;
    v->Progressivo = Progressivo;
    v->AnnoPN = AnnoPN;
    v->NumRegPN = NumRegPN;
    return aggiungi(std::move(v));
}
