#pragma once
// The lists of orders and order rows: by position (from 1) or key, and in the
// order they were added. Nothing adds to them.

#include "common/values/Collezione.h"
#include "orders/claOrdine.h"
#include "orders/claOrdineRiga.h"

template <class T>
class ElencoOrdini : private Collezione<T> {
    using Base = Collezione<T>;

  public:
    using Base::begin;
    using Base::Count;
    using Base::Delete;
    using Base::end;
    using Base::Item;
};

class claMandati : public ElencoOrdini<claMandato> {};
class claMandatoRighe : public ElencoOrdini<claMandatoRiga> {};
class claReversaleRighe : public ElencoOrdini<claReversaleRiga> {};
