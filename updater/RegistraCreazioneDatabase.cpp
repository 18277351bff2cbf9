/*
 * Makes the updater's CreazioneDatabase the maker that DatabaseMakers holds.
 */
#include "updater/RegistraCreazioneDatabase.h"

#include "updater/CreazioneDatabase.h"

void RegistraCreazioneDatabase() {
    DatabaseMakers::set(std::make_unique<CreazioneDatabase>());
}
