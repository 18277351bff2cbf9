#pragma once
// The reports of the PagoPA payments to member registers: the member-register
// product ("AlboLumo": ";"-separated files per reporting or transfer flow, or of
// every payment not reported yet), the external member register ("ExtAlbo":
// every payment not exported yet) and the nursing orders' register (four
// columns of a list of payments).
//
// A report marks its payments (DataEsportazione) in the transaction that writes
// its file, and in the same transaction queues its sending as outbox rows: the
// upload to the notice area (kind PagoPaEsportazione, of a copy kept in the
// folder "DaInviare") and the mail (kind PagoPaMail). The rows are made after the
// commit, with no transaction open; an upload removes its copy once made, so a
// file left in "DaInviare" is a sending still pending and goes out at the next
// export. A report that stops rolls back its marks and queues nothing.

#include "common/db/Db.h"

#include <QJsonObject>
#include <QString>
#include <QVector>
#include <functional>

namespace PagoPA {

class LogPagoPA;

inline const QString kChiamataPagoPaEsportazione = QStringLiteral("PagoPaEsportazione");
inline const QString kChiamataPagoPaMail = QStringLiteral("PagoPaMail");

// Called in the report's transaction with the file written, before the commit:
// where the report's sending is queued.
using AccodaInvio = std::function<void(db::Connection& c, const QString& file)>;

// The member-register report. In the all-new-payments mode (flAlboLumoManuale,
// or the tag "AggV2" in the note of parameter AlboLumo) the payments of a
// position reported by a flow or paid more than ten days ago and not reported
// yet; otherwise the payments of reporting flow IdPagoPA (of transfer flow
// IdPagoPA with flRiversamento). oPathName receives the file, empty when none
// was written. True also with nothing new in the all-new-payments mode; the
// reason of an empty or refused report is in MsgErr.
bool RendicontazioneAlfoLumoPD(db::Connection& c, LogPagoPA& log, const QString& EnteCF, int IdPagoPA,
                               const QString& CodAzienda, QString& oPathName, bool flRiversamento,
                               bool flAlboLumoManuale, QString& MsgErr, const AccodaInvio& accoda = {});

// The member-register export: the files waiting in "DaInviare" sent, the new
// report made, uploaded to the notice area's folder "Rendicontazione" and, in
// mode "M", mailed to the note's "IndirizzoEmail". True when the export ran
// (also with nothing to report); MsgErr holds the report's message.
bool EsportaAlboLumo(db::Connection& c, LogPagoPA& log, int IdPagoPA, QString& oPathName, bool flRiversamento,
                     QString& MsgErr);

// Once per body with a per-flow mode: the payments already reported by a flow
// or of earlier years are declared reported (01/01/1900) and the note gets the
// tag "AggV2" with today's date.
void AggiornaEsportazioniV2(db::Connection& c);

// The toolbar command "EsportaAlboLumo" on the payments tab, for the active
// flow row (IdPagoPA; -1 when there is no active row).
void EsportazioneAlboLumo(db::Connection& c, LogPagoPA& log, int IdPagoPA);

// The positions of flow IdPagoPA with their register references, in the work
// table tmpExportLumo (ordered by fiscal code); the warning on assessments
// without a reference is shown. False when the user did not confirm.
bool PosizioniAlboLumo(db::Connection& c, int IdPagoPA);

// The external-register report: every payment of a position not exported yet,
// reported by a flow or paid more than five days ago (at once with the tag
// "VersamentiSenzaIdFlusso" of parameter PagoPaExtAlbo). oPathName is left as
// it is when there was nothing to export.
bool RendicontazioneExtAlbo(db::Connection& c, LogPagoPA& log, const QString& CodAzienda, QString& oPathName,
                            QString& MsgErr, const AccodaInvio& accoda = {});

// The external-register export: by FTP over TLS into "Rendicontazioni" with the
// option word "ImportaPDftp", else by SFTP as "/Rendicontazioni/" + name.
bool EsportaExtAlbo(db::Connection& c, LogPagoPA& log, QString& oPathName);

// The nursing orders' register: one row per payment, CodiceFiscale, Importo,
// DataPagamento and Anno (2000 + the IUV's year digits).
struct RigaTreliscoPI {
    QString CodiceFiscale;
    QString Importo;
    QString DataPagamento;
    int Anno = 0;
};
// The year digits of an IUV: characters 3-4 of a 15-character IUV, 5-6 of a
// longer one; 2000 plus them.
int AnnoDaIUV(const QString& IUV);
// The rows of the payments whose ids are given, in that order.
QVector<RigaTreliscoPI> RigheTreliscoPI(db::Connection& c, const QVector<int>& IdPagoPaVersamenti);
// The filters of the payments tab the export takes: the date range (on the
// payment date, or on the settlement date), the payer's fiscal code and the
// flow identifier as prefixes, the IUV whole, a text of the reason, and the
// service (its management code against the IUV's; -1: any).
struct FiltriTreliscoPI {
    QDate Dal, Al;
    bool PerRegolamento = false;
    QString CodiceFiscale, IdFlusso, IUV, Causale;
    int Servizio = -1;
};
// The payments the filters select, by payment date.
QVector<int> VersamentiTreliscoPI(db::Connection& c, const FiltriTreliscoPI& f);
// The checks and the question of the command "EsportaPI": false when a date is
// missing ("Occorre selezionare le date di pagamento!") or the user said no.
bool ConfermaTreliscoPI(const QDate& dal, const QDate& al);

// The outbox kinds of these exports (called by the registration of the PagoPA
// services), and the making of one queued call of theirs.
void RegistraChiamateEsportazioni();
bool EseguiChiamataEsportazione(db::Connection& c, const QString& tipo, const QJsonObject& dati,
                                QString& testo, bool& rifiutata);

}  // namespace PagoPA
