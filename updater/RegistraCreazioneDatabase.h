#pragma once
// Registers the database maker of the updater behind the shell's interface.
void RegistraCreazioneDatabase();
