#pragma once
// What the subjects' subsystem offers the others: the subject lists of the grids
// (with the display names the body's settings ask for) and their shared copy, and
// the look-up of one subject through the picker seam.

#include "common/run/ServiziSottosistemi.h"

class ServiziAnagrafiche : public ServiziCliFor {
  public:
    QVector<VoceCliFor> CliFor(db::Connection& c) override;
    QByteArray FirmaCliFor(db::Connection& c) override;
    void SvuotaCacheCliFor() override;
    void AggiornaCacheCliFor() override;
};

// Installs the look-up "claCliFor.Cerca" (common/run/Anagrafiche.h).
void RegistraAnagrafiche();
