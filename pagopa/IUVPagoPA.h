#pragma once
// The identifiers of one debt position: its IUV, its notice number and the
// creditor's reference.
//
// The IUV's base is 13 digits: the service's management code (2), the year less
// 2000 (2), the day of the year (3) and the day's progressive (6). Its last two
// digits are the remainder modulo 93 of the 16-digit number made of the aux
// digit, the two-digit code (application code, or segregation code with aux
// digit 3) and the base. With aux digit 0 the IUV is base + check (15 digits) and
// the notice number "0" + code + IUV; with aux digit 3 the IUV is code + base +
// check (17 digits) and the notice number "3" + IUV. A notice number is always
// 18 digits and begins with the aux digit.

#include "common/db/Db.h"

#include <QDate>
#include <QString>
#include <QVector>

class claPagoPA;
class claPagoPaCfg;

namespace PagoPA {

class LogPagoPA;

// The service a generation builds its identifiers for, as the flow writer reads
// it: the code padded with blanks to 7 (longer cut), the management code in 2
// characters, the aux digit "3" or "0" (anything else counts as "0") and the
// application code ("01" when the configuration leaves it empty).
struct ServizioCorrente {
    QString CodServizio;
    QString IdGestionale;
    QString AuxDigit;
    QString ApplicationCode;

    static ServizioCorrente Da(const QString& codServizio, const QString& idGestionale,
                               const QString& auxDigit, const QString& applicationCode);
};

struct IdentificativiPosizione {
    QString IUV;
    QString NumeroAvviso;
};

// The service of a generation chosen by the text of the service list: the base
// service, then services 1 to 6, compared exactly with their codes. False, with
// "Attenzione, codice servizio non previso " + the text + "!" in msg, when none
// has it.
bool ScegliServizio(const claPagoPaCfg& cfg, const QString& codServizio, ServizioCorrente& s, QString& msg);

// The service that issued a stored IUV, found by the management code it carries:
// its code and application identifier, and that management code. False, the
// refusal logged as an error line, when no service has the code or the service
// has no application identifier.
bool CercaServizioIUV(const claPagoPaCfg& cfg, LogPagoPA& log, const QString& IUV, QString& IdGestionale,
                      QString& CodServizio, QString& IdApplicazione);

// The greatest progressive of a day: the six digits of the IUV.
inline constexpr int kProgressivoMassimo = 999999;
inline const QString kMsgProgressivoMassimo =
    QStringLiteral("Numero di progressivo massimo raggiunto su PagoPaRighe!");

// The two check digits of a number below 10^16 (00 to 92).
QString CifreControllo(qint64 numero);

// The IUV and notice number of the service on the day with the six digits
// given (the progressive, or the time of day as hhnnss for the positions
// imported from files), a number in 0..999999.
IdentificativiPosizione CalcolaIUV(const ServizioCorrente& s, const QDate& giorno, int seiCifre);

// The spontaneous positions imported from files: the six digits are the time of
// day as hhnnss.
IdentificativiPosizione CalcolaIUVOrario(const ServizioCorrente& s, const QDateTime& istante);

// The next IUV of an import of spontaneous positions, from the clock: it waits
// (serving the user interface) for the next second while the time is the one of
// the previous IUV of the run (precedente, updated) or the IUV is already stored
// among the positions, so that IUVs built from the time of day are unique across
// runs too.
IdentificativiPosizione IUVSpontaneo(db::Connection& c, const ServizioCorrente& s, QString& precedente);

// The first of `quanti` consecutive progressives of the day (all services
// together). Taken under the counter table, key "PagoPaProgressivo/" + yyyymmdd,
// seeded by the greatest Progressivo of the positions whose flow was registered
// that day, so two workstations generating at once never share one. Must run
// inside the generation's transaction on c. 0 when the block would pass 999999:
// the caller stops with kMsgProgressivoMassimo and rolls its transaction back, so
// nothing of the run (the counter included) is stored.
int ProgressivoGiorno(db::Connection& c, const QDate& giorno, int quanti = 1);

// How the creditor's reference of a position is composed.
struct OpzioniRiferimento {
    bool SoloPagoPA = false;    // the PagoPA-only edition
    bool TreliscoQ = false;     // parameter TreliscoOPI contains "Q"
    bool ImportaPDftp = false;  // positions may be imported by FTP or SFTP
};

// The reference of position IdPagoPaRiga of the working year that collects the
// assessments given, before the cut to the stored 35 characters; rifRiga is the
// row's own reference of the generation list.
QString ComponiRiferimento(int IdPagoPaRiga, int anno, const QVector<int>& accertamenti,
                           const QString& rifRiga, const OpzioniRiferimento& o);

// The reference of a spontaneous position read from a file.
QString RiferimentoSpontanea(int IdPagoPaRiga, const QString& rifFile);

// What is stored of a reference: its first 35 characters.
inline constexpr qsizetype kLunghezzaRiferimento = 35;
QString RiferimentoMemorizzato(const QString& riferimento);

// Whether a new position may take the reference: what is compared is what would
// be stored (its first 35 characters, trimmed), so two references equal in those
// are never both kept. A reference in use gives false and msg "Attenzione, il
// codice riferimento non è univoco " + the reference + "!"; a database error
// false and its text.
bool RiferimentoUnivoco(claPagoPA& p, const QString& riferimento, QString& msg);

// The management code carried by a stored IUV: characters 1-2 of a 15-character
// IUV, 3-4 of any other.
QString IdGestionaleDaIUV(const QString& IUV);

}  // namespace PagoPA
