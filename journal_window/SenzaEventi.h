#pragma once
// While the program writes rows back or stores them itself: no row reaction of
// the buffer runs (the reactions are put back when the object goes).

#include "common/grid/GridBuffer.h"

class SenzaEventi {
  public:
    explicit SenzaEventi(GridBuffer& b) : b_(b), salvati_(b.events()) { b_.events() = GridEvents(); }
    ~SenzaEventi() { b_.events() = salvati_; }
    SenzaEventi(const SenzaEventi&) = delete;
    SenzaEventi& operator=(const SenzaEventi&) = delete;

  private:
    GridBuffer& b_;
    GridEvents salvati_;
};
