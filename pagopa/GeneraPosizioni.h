#pragma once
// The debt-position generator: the generation list (tmpPD, or the debtors with
// their instalments in tmpRate) becomes one new-positions flow, one row of
// PagoPA (Tipo "I"), one row of PagoPaRighe per position and, outside the
// PagoPA-only edition, the link of each collected assessment to its position
// (DocumentoImpAcc::ImpostaPagoPA).
//
// Every check and every question (the confirmation, the past due date, the
// country "ITALIA" of a postal flow) comes before the transaction opens; the
// run inside it applies the answers. The whole run is one transaction: the
// flow file is written and packed there and its upload queued (the outbox kind
// PagoPaFlusso), made after the commit; a web-service flow is published after
// the commit (PubblicaWS). Any stop rolls everything back.

#include "common/db/Db.h"

#include <QString>

class claPagoPaCfg;

namespace PagoPA {

class ListaGenerazione;
class LogPagoPA;
struct ServizioCorrente;

// The generation parameters, as the boxes hold them.
struct ParametriGenerazione {
    QString DescrizioneFlusso;
    QString DataSca;  // "dd/mm/yyyy"
    bool ForzaDataSca = false;
    QString DataFineValidita;  // "dd/mm/yyyy"
    QString TipoRiferimento = QStringLiteral("CONTRIBUTO");
    QString Causale;   // of grouped positions
    QString Servizio;  // the text of the service list
    bool Raggruppa = false;
    bool UsaWS = false;
    bool AggNumIscr = false;
    bool DaPostalizzare = false;
};

class GeneraPosizioni {
  public:
    GeneraPosizioni(db::Connection& c, ListaGenerazione& lista, LogPagoPA& log);

    ParametriGenerazione P;
    QString EnteCodiceCliente;  // the body's customer code
    bool SoloPagoPA = false;    // the PagoPA-only edition
    bool ImportaPDftp = false;  // positions may be imported by FTP or SFTP
    bool TreliscoQ = false;     // parameter TreliscoOPI contains "Q"
    bool EseguiInvio = true;    // the queued upload made right after the commit

    // After a run: the box a check sent the focus to ("txtCausale"), the flow.
    QString Focus;
    int IdPagoPA = 0;
    QString NomeFlusso;
    int Posizioni = 0;

    // True when a flow has been generated and committed.
    bool GeneraPosizioniDebitorie();

  private:
    struct Posizione;
    bool controlli(const claPagoPaCfg& cfg);
    bool esegui(const claPagoPaCfg& cfg);
    // The steps of esegui; false after the refusal is logged.
    bool annulla(const QString& testo = {});
    bool posizioniSingole(QVector<Posizione>& posizioni);
    bool posizioniRateizzate(QVector<Posizione>& posizioni);
    void aggiungiNumeroIscrizione(QVector<Posizione>& posizioni);
    bool scriviFlusso(const claPagoPaCfg& cfg, const ServizioCorrente& servizio,
                      const QVector<Posizione>& posizioni, bool italia, qint64& invio);

    db::Connection& c_;
    ListaGenerazione& lista_;
    LogPagoPA& log_;
};

// The flow name: an optional "WS.", the body's code, the 7-character service
// code, the positions (empty when none), the day "yyyymmdd", the progressive
// with at least two digits and ".INS.N001".
QString NomeFlussoInserimento(bool ws, const QString& codEnte, const QString& codServizio, int posizioni,
                              const QDate& giorno, int progressivo);

}  // namespace PagoPA
