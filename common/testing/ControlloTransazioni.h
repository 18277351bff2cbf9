#pragma once
// The transaction check of the scripted prompt (ScriptedPrompt.h): while it is
// on, any message or input box of a scripted prompt that arrives while the
// entity connection has a transaction open fails the test, since nothing may
// wait for the user while rows are locked.

void ControllaTransazioniNeiMessaggi(bool attivo);

// Turns the check on for the life of the object.
class UsaControlloTransazioni {
  public:
    UsaControlloTransazioni() { ControllaTransazioniNeiMessaggi(true); }
    ~UsaControlloTransazioni() { ControllaTransazioniNeiMessaggi(false); }
    UsaControlloTransazioni(const UsaControlloTransazioni&) = delete;
    UsaControlloTransazioni& operator=(const UsaControlloTransazioni&) = delete;
};
