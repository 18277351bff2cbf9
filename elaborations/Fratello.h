#pragma once
// The database of the sibling accounting product, from which a body takes over
// its customers and suppliers and its residues. Only read; its tables are given
// as rows of named values. DbFratello is the interface; the back end here reads
// a SQLite file (a database named ".mdb" is opened the same way: there is no
// reader of the native format, and a file that is not SQLite is refused).
//
// ImportaAnagraficheZBK creates or updates this body's parties from the
// sibling's CliFor, leaving the sibling's code in Travaso, in one transaction.

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class DbFratello {
  public:
    virtual ~DbFratello() = default;
    // The columns of a table; empty when it does not exist.
    virtual QStringList Colonne(const QString& tabella) = 0;
    // Every row of a table in the table's order.
    virtual std::vector<QVariantMap> Righe(const QString& tabella) = 0;
};

// Opens the sibling database at that path read-only; null after telling the
// user ("Si è verificato un errore: ...") when it cannot be read.
std::unique_ptr<DbFratello> ApriDbFratello(const QString& percorso);

// The sibling product's database path from the per-user settings of
// application "Quadrel32", else "Brenvik" (section "DbSection", key "DbPath").
QString LeggiPercorsoZBK();
// Whether a path chosen by "Cerca" names a sibling database (".mdb" in any case).
bool PercorsoZBKValido(const QString& percorso);

class AnagraficheFratello {
  public:
    QString Percorso;
    bool SoloCF = false;    // "Importa solo le anagrafiche con Codice Fiscale inserito"
    bool Aggiorna = false;  // "Aggiorna le anagrafiche esistenti"
    QString Categoria;      // empty: none chosen
    QString Log;            // the progress log

    // Asks the confirmation, then imports; true when the run committed.
    bool ImportaAnagraficheZBK();

    // The sibling database; by default ApriDbFratello(Percorso).
    std::function<std::unique_ptr<DbFratello>(const QString&)> Apri;
    std::function<void()> ServiEventi;
    // Called inside the transaction after each party is saved (its count); a throw
    // undoes the run. Tests stop a run with it.
    std::function<void(int)> dopoAnagrafica;
};
