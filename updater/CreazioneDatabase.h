#pragma once
// Makes the catalogue, the entity template or an entity database of either kind
// from the definitions built into this program, through the update engine of
// its kind, or brings an existing one to them. Tests and the shell use it; the
// programs register it at start-up (RegistraCreazioneDatabase.h).

#include "common/DatabaseMaker.h"

class CreazioneDatabase : public DatabaseMaker {
public:
    void Crea(TipoDatabase tipo, const db::ConnectionOptions& opzioni,
              const QString& passwordAmministratore = {}) override;
    void Aggiorna(TipoDatabase tipo, const db::ConnectionOptions& opzioni) override;

    // The summary of the last call, line by line.
    const QStringList& riepilogo() const { return riepilogo_; }

private:
    QStringList riepilogo_;
};
