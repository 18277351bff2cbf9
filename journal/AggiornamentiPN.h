#pragma once
// The writes that other subsystems' tools make on stored journal rows, kept
// here so that the journal engine stays the one writer of its tables: the
// due-date register's repairs and the instalment closed by a statement's
// posting (ledgers), the invoice-register marks on the liquidations a quick
// entry pays, the received e-invoice linked to its entry (shell), the VAT
// side of the heads and the position of an invoice in the invoices
// communication (VAT). Each runs on the connection given, inside the caller's
// transaction when one is open (a savepoint of its own where it says so); a
// database error raises InfrastructureError.

#include "common/db/Db.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

class claTabPag;

// The marks an invoice register's entry leaves on an earlier liquidation it
// pays: the liquidation's header and its financial row on commitment row
// ImpAcc/Progressivo of year Anno for party CliFor.
struct MarcaRegFatPN {
    int Anno = 0, NumReg = 0;                     // the liquidation's entry
    int CliFor = 0, ImpAcc = 0, Progressivo = 0;  // its financial row
    int NumRegFat = 0;                            // the invoice register's number
    bool FlRegFatIVA = false;
    QString NumDoc, NumProtFat;
    QVariant DataSca;  // a date, or null
};

namespace AggiornamentiPN {

// The due dates of one party and side of entry Anno/NumReg replaced by the
// instalments of the payment terms (CodPag empty: none), all or nothing.
void SostituisciScadenze(db::Connection& c, int Anno, int NumReg, int CliFor, const QString& Segno,
                         claTabPag& Rate, const QString& CodPag);
// Every due date of the party closed; the rows written.
int ChiudiScadenzeCliFor(db::Connection& c, qint64 CliFor);
// Due date Riga closed when it is still open; false when it is closed or gone.
bool ChiudiScadenza(db::Connection& c, qint64 Riga);
// The one-off repair of the residues of 2004: entry NumReg of 2004 dated
// 31/12/2004 and, from the party rows of entry 2746 of 2005, its open due dates
// on 01/01/2005.
void RegistraResiduiScadenzario(db::Connection& c, qint64 NumReg);
// The party rows (account and financial) of year Anno take the account of their
// party's registry, where it has one and is not of category 3; the opening entries
// and those of 31/07/2005 are left as they are.
void AllineaContiAnagrafiche(db::Connection& c, int Anno);
// The account rows of year Anno that are the same but for their amount merged
// into one row with their total.
void UnisciRigheDoppie(db::Connection& c, int Anno);
// The invoice-register marks of one liquidation, in a savepoint: false, nothing
// written, when its financial row is gone.
bool MarcaLiquidazioneRegFat(db::Connection& c, const MarcaRegFatPN& m);
// The received e-invoice IDFatturaPA recorded on entry Anno/NumReg.
void ImpostaIDFatturaPA(db::Connection& c, int Anno, qint64 NumReg, const QString& IDFatturaPA);
// The position of the entry's invoice in a file of the invoices communication;
// false when the entry is gone.
bool ImpostaInvioCF(db::Connection& c, int Anno, int NumReg, const QString& IdInvioCF, int PosInvioCF);
// The chargeability date of the entry's suspended VAT (a null date clears it),
// written only when the stored date is still `letta` (the one read with the
// list; null: none stored). The entry's change stamp moves, so that a copy
// loaded before is refused at its save. False, nothing written, when the entry
// is gone or its date changed since.
bool ImpostaDataIvaSospesa(db::Connection& c, int Anno, int NumReg, const QDate& data, const QDate& letta);
// The transfer mark of the entry (the reference of the document it was linked
// to), written when the entry's stored stamp is still `letta` (the one read
// with it): the stamp moves on. Otherwise nothing is written and `motivo` gets
// the stale-copy refusal of "la registrazione nr. <NumReg>"; false.
bool ImpostaTravaso(db::Connection& c, int Anno, int NumReg, const QString& Travaso, qint64 letta,
                    QString& motivo);
// Each head of year Anno with a VAT register takes the register's side; a head
// whose register is missing keeps its own. Only the heads whose side differs are
// written. The journal's save already writes a head on its register's side (and a
// register in use keeps its side); this mends the heads that reached the table
// another way: copied from another body or another database, or written by hand.
void AllineaLatiIva(db::Connection& c, int Anno);
// The same on the heads of year Anno a settlement of the dates [dal, al) reads:
// those protocolled in them and those whose suspended VAT falls due in them.
void AllineaLatiIva(db::Connection& c, int Anno, const QDate& dal, const QDate& al);

}  // namespace AggiornamentiPN
