#pragma once
// The services this subsystem offers the others (ServiziCliFor): the customers
// and suppliers for the value lists, and the member import of the body coded
// KUVAS that the main menu starts.

#include "common/run/ServiziSottosistemi.h"

class ServiziAnagrafiche : public ServiziCliFor {
  public:
    QVector<VoceCliFor> CliFor(db::Connection& c) override;
    QByteArray FirmaCliFor(db::Connection& c) override;
    void SvuotaCacheCliFor() override {}
    void AggiornaCacheCliFor() override {}
    bool AggiornaIscrittiKUVAS() override;
};
