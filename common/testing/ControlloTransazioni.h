#pragma once
// The transaction check of the scripted prompt (ScriptedPrompt.h): while it is
// on, any message or input box of a scripted prompt that arrives while the
// entity connection has a transaction open fails the test, since nothing may
// wait for the user while rows are locked. It is on for every test; a test
// that needs it off says why beside its SenzaControlloTransazioni.

void ControllaTransazioniNeiMessaggi(bool attivo);
bool ControlloTransazioniAttivo();

// Sets the check for the life of the object, then puts back what was.
class ImpostaControlloTransazioni {
  public:
    explicit ImpostaControlloTransazioni(bool attivo) : prima_(ControlloTransazioniAttivo()) {
        ControllaTransazioniNeiMessaggi(attivo);
    }
    ~ImpostaControlloTransazioni() { ControllaTransazioniNeiMessaggi(prima_); }
    ImpostaControlloTransazioni(const ImpostaControlloTransazioni&) = delete;
    ImpostaControlloTransazioni& operator=(const ImpostaControlloTransazioni&) = delete;

  private:
    bool prima_;
};

// The check on (as it is by default), for the life of the object.
class UsaControlloTransazioni : public ImpostaControlloTransazioni {
  public:
    UsaControlloTransazioni() : ImpostaControlloTransazioni(true) {}
};

// The check off, for the life of the object: its user says why in one line.
class SenzaControlloTransazioni : public ImpostaControlloTransazioni {
  public:
    SenzaControlloTransazioni() : ImpostaControlloTransazioni(false) {}
};
