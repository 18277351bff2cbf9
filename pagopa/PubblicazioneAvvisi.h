#pragma once
// The publication of payment notices where the debtors or the member-register
// product fetch them: an FTP or FTPS server, an SFTP exchange area, a network
// folder; and their removal. The name a notice is published under is made by
// one routine, which the removal uses too, so the removal finds what the
// publication wrote.
//
// No transaction is open on the entity connection while a file travels: the
// unpublished mark is the stored intent, each upload is made first and its
// outcome stored in a short transaction of its own.

#include "comms/claFTP.h"
#include "comms/claSFTP.h"

#include "common/db/Db.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class claPagoPaCfg;

namespace PagoPA {

class LogPagoPA;

// The data of a position its notice is made, mailed and published with.
struct PosizioneAvviso {
    long IdPagoPaRiga = 0;
    long IdPagoPA = 0;
    QString IUV, NumeroAvviso, Denominazione, email, PEC, CodiceFiscale, CodiceRiferimento, TipoDebitore;
    QDate DataScadenza;
    QDate DataReg;  // of the position's flow
    bool flInviato = false, flPubblicato = false;
};

// The position of PagoPaRighe (false when there is none).
bool LeggiPosizioneAvviso(db::Connection& c, long IdPagoPaRiga, PosizioneAvviso& p);
// The positions of a flow in the list's order.
QList<long> PosizioniFlusso(db::Connection& c, long IdPagoPA);

// Writes the notice of a position to `file` (or sends it to the default
// printer when `stampa`); false with the reason to show.
using GeneratoreAvviso =
    std::function<bool(const PosizioneAvviso& p, const QString& file, bool stampa, QString& motivo)>;

// Stores the outcome of a mail (flInviato) or of a publication (flPubblicato)
// with its line put first in DatiInvio, in a transaction of its own.
void RegistraEsitoAvviso(db::Connection& c, long IdPagoPaRiga, bool pubblicazione, const QString& riga);

// What decides a published notice's name.
struct RegoleNomeAvviso {
    bool AlboLumo = false;   // parameter AlboLumo
    bool PCR = false;        // PagoPaFtpPCR
    bool ImportaPD = false;  // positions requested by CSV files over FTP or SFTP
    QString EnteCodiceFiscale;
};
struct NomeAvviso {
    QString Cartella;  // the day folder of rule 1, else empty
    QString Nome;
};
// The name of a position's published notice by the first rule that applies:
// the member-register product (reference + "_" + fiscal code, in the folder of
// the body's fiscal code and the flow's day), the reference code (the text
// after the first "|") + "_" + IUV, the reference + "_" + notice number for the
// requested positions, else fiscal code + "_" + due year + "_" + IUV.
NomeAvviso NomeAvvisoPubblicato(const PosizioneAvviso& p, const RegoleNomeAvviso& r);

class PubblicazioneAvvisi {
  public:
    PubblicazioneAvvisi(db::Connection& c, const claPagoPaCfg& cfg, LogPagoPA& log);
    ~PubblicazioneAvvisi();

    RegoleNomeAvviso Regole;
    bool flImportaPDsftp = false;
    // Parameter TreliscoOPI holds "A": notices go to the nursing orders' register.
    bool OPI = false;
    // The in-house-server mode: the portal's file area is the maker's in-house
    // FTP server, and its database must come from the per-user setting.
    bool ServerInterno = false;

    // The notice server, before any position: the hosted portal's database and
    // file area (its folder made when missing); a network folder must exist; an
    // FTP server's sub-folder is made current (created when missing); the
    // member-register product's server is reached over TLS. False after its
    // message: no run.
    bool Prepara();

    enum class Esito { Pubblicato, Saltato, Interrompi };
    // One position: its name, its PDF in cartellaLavoro, the upload, the record.
    Esito Pubblica(const PosizioneAvviso& p, const QString& cartellaLavoro, const GeneratoreAvviso& genera);

    // Removes a position's published notice (the name publication gave it).
    // False when the removal failed or could not be made, its reason in
    // ErroreEliminazione (emptied by each removal).
    bool EliminaAvvisoPubblicato(const PosizioneAvviso& p);
    QString ErroreEliminazione;

    void Chiudi();

    // The body's customer code on the hosted portal: 6 characters, the fourth "-".
    static bool CodiceClienteValido(const QString& codice);
    // The portal's folder of the body's notices in its file area.
    static QString CartellaPortale(const QString& codiceCliente);
    // Opens the portal's database of the service (0: the documents area) after
    // the customer code's check; with ConFtp also its file area over TLS, the
    // body's folder made when missing. False after its message.
    bool ConnettiVelbrino(int Servizio, bool ConFtp = false);
    // Puts the notice PathName into the portal's file area as NomeFile, then adds
    // its documents row (none when the debtor has a live row for that name
    // already: the file was replaced). A failed upload is a failure, logged with
    // the file area's error: no row is added.
    bool PubblicaAvvisoVelbrino(const QString& CodiceFiscale, const QDate& DataDoc, const QString& IUV,
                                const QString& PathName, const QString& NomeFile);
    // Marks for deletion the one live notice row of the debtor and file name in
    // the portal's documents table; false with none or several (nothing changed).
    bool EliminaAvvisoVelbrino(const QString& CodiceFiscale, const QString& NomeFile);

  private:
    bool portale() const;
    bool carica(const PosizioneAvviso& p, const QString& locale, const NomeAvviso& n);
    db::Connection& c_;
    const claPagoPaCfg& cfg_;
    LogPagoPA& log_;
    std::unique_ptr<claFtpDotNet> ftp_;
    std::unique_ptr<db::Connection> portale_;
    // The portal's file area while a run lasts.
    std::unique_ptr<claFtpDotNet> ftpPortale_;
    QString serverPortale_, utentePortale_, passwordPortale_, cartellaPortale_;
    int portaPortale_ = 0;
    QString cartellaBase_;  // the FTP folder made current by the preparation
};

}  // namespace PagoPA
