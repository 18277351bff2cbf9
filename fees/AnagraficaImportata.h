#pragma once
// The member of an imported row as a customer of the program (CliFor): found by
// fiscal code or by the register's member key, created when missing, brought in
// line with the register's data after the user's confirmation, and its code
// written into the row. The only place where the register imports write
// customers; every import's work set (fees, payments, invoices) carries the
// member columns it reads, looked up by name:
//   Cod, CodFisc, RagSoc, Cognome, Nome, ComuneNascita, DataNascita, Presso,
//   Ind, CAP, Loc, Prov, Piva, Email, Pec, TravasoA, and optionally flNewCF.
//
// No transaction of its own (each customer is saved by claCliFor::Aggiorna);
// its questions are asked with none open. A database error is not handled here:
// it reaches the calling posting.

#include <QString>
#include <QStringList>
#include <QVariantList>

class claCliFor;

// The fiscal code put in place of a missing one: "-" up to 16 characters, then
// the member key in upper case ("Lumo77" gives "----------LUMO77"). Throws for a
// key longer than 16 characters.
QString CodiceFiscaleSostitutivo(const QString& travasoA);

// colonne: the work set's column names; riga: the row to link, updated in place.
// Messaggi takes "Il codice fiscale ha una lunghezza errata!" + CR LF when that is
// the reason of a false. NoDomande accepts a fiscal code that fails its check
// without asking. Categoria: the category given to the customer written. cf: the
// window's customer object, left loaded with the last customer handled. True
// when the row ends with a customer code in Cod.
bool AggiornaAnagraficaImportata(const QStringList& colonne, QVariantList& riga, QString& Messaggi,
                                 bool NoDomande, const QString& Categoria, claCliFor& cf);
