#pragma once
// Makes the catalogue, the entity template or an entity database of either kind
// from the definitions built into this program, through the update engine of
// its kind, or brings an existing one to them. Tests and the shell use it; the
// programs register it at start-up (RegistraCreazioneDatabase.h).

#include "common/db/DatabaseMaker.h"
#include "updater/Definizioni.h"

#include <QStringList>
#include <map>
#include <memory>

class CreazioneDatabase : public DatabaseMaker {
  public:
    void Crea(TipoDatabase tipo, const db::ConnectionOptions& opzioni,
              const QString& passwordAmministratore = {}) override;
    void Aggiorna(TipoDatabase tipo, const db::ConnectionOptions& opzioni) override;

    // The summary of the last call, line by line.
    const QStringList& riepilogo() const { return riepilogo_; }

  private:
    // The definitions built into the program, read once.
    const std::map<QString, Definizioni::Schema>& schemi();
    std::map<QString, Definizioni::Schema> schemi_;
    QStringList riepilogo_;
};
