#pragma once
// What the two update engines share: the run summary they write to, the version
// split (common/values/Versione.h), the inputs of a run and the report of an error that stops a database.

#include "common/values/Versione.h"
#include "updater/Definizioni.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>

// The read-only summary box of an updater window (or a text, headless). Each
// entry either starts a new line or continues the current one.
class RiepilogoAggiornamento {
  public:
    virtual ~RiepilogoAggiornamento() = default;
    virtual void Riepilogo(const QString& testo, bool nuovaRiga) = 0;
};

// A summary kept as text; the engines' callers show it or save it as the run log.
class RiepilogoTesto : public RiepilogoAggiornamento {
  public:
    void Riepilogo(const QString& testo, bool nuovaRiga) override;
    const QString& testo() const { return testo_; }
    // The lines of the summary (the first, empty line before the first entry left out).
    QStringList righe() const;
    void svuota() { testo_.clear(); }

  private:
    QString testo_;
};

// Inputs of a run, given by the updater window (or by the caller that makes a database).
struct OpzioniAggiornamento {
    QString versionePatch;  // "Version" of the patch list, major.minor.build
    QString edizione;       // "AppName" of the patch list
    QString utente;         // the last user who signed in to the program
    // File kind: drop every relation first (menu "Aggiorna tutte le relazioni").
    bool aggiornaTutteRelazioni = false;
    // The password that allows the upgrade of a database to 1.3 (a setting of the
    // updater; empty: no such upgrade can be confirmed).
    QString passwordAggiornamento;
    // Show the message box of an error that stops a database (the windows do;
    // a caller that turns the result into an exception does not).
    bool mostraErrori = true;
};

// Result numbers of the engines besides 0 (done) and -1 (refused).
inline constexpr int kErroreDatabase = 1000;     // the database refused a statement
inline constexpr int kErroreDefinizioni = 1001;  // the definitions cannot be used

class MotoreAggiornamento {
  public:
    MotoreAggiornamento(db::Connection& definizioni, RiepilogoAggiornamento& riepilogo)
        : definizioni_(&definizioni), riepilogo_(riepilogo) {}
    // An engine on definitions already read (both kinds of rows); it opens none.
    MotoreAggiornamento(const std::map<QString, Definizioni::Schema>& schemi,
                        RiepilogoAggiornamento& riepilogo)
        : definizioni_(nullptr), riepilogo_(riepilogo), letti_(schemi) {}
    virtual ~MotoreAggiornamento() = default;

    OpzioniAggiornamento opzioni;
    // Definitions already read (a caller that runs the engine often reads them once).
    void usaSchema(const Definizioni::Schema& s) { letti_[s.Albo] = s; }
    // The description of the error that stopped the last database, if any.
    const QString& ultimoErrore() const { return ultimoErrore_; }

  protected:
    void nuova(const QString& t) { riepilogo_.Riepilogo(t, true); }
    void segue(const QString& t) { riepilogo_.Riepilogo(t, false); }
    // Reports an error that stops the update of a database and gives its number.
    int errore(int numero, const QString& descrizione, const QString& nome);
    // "Attenzione, il database ... è aggiornato ad una versione più recente! (a.b.c)"
    void messaggioPiuRecente(const QString& nome, int major, int minor, int build);

    // The rows of one kind, read and checked once per engine.
    const Definizioni::Schema& schema(const QString& albo);
    // An entity database's orders whose stored total differs from their rows'
    // get it stored again, each named on a line of the summary (the run log).
    void correggiTotaliOrdini(db::Connection& database);

    db::Connection* definizioni_;
    RiepilogoAggiornamento& riepilogo_;
    std::map<QString, Definizioni::Schema> letti_;
    QString ultimoErrore_;
};
