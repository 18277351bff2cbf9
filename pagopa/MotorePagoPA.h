#pragma once
// The PagoPA work of one entity as one object: the public fields the shell
// fills before the set-up (the body's data, the working year, the year's
// switches), the entity's configuration, the log, the node connection, the
// option words and tags of parameter PagoPA, and the node checks and register
// export the window's set-up, its menus and the unattended run call. The PagoPA
// window holds one and is only its face; the unattended run works the same
// object without a window.

#include "pagopa/ConnessioneNodo.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/OpzioniPagoPA.h"
#include "pagopa/StornoPosizioni.h"
#include "pagopa/claPagoPaCfg.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {
class Connection;
}

namespace PagoPA {

// The IUV beginnings of tag EscludiIUV: split at "|" into at most 10 items (the
// tenth keeps the rest of the text); only items of 3 characters or more count.
QStringList LeggiEscludiIUV(const QString& valore);

// The three service choices of the other tabs: the generation (service codes
// alone), the position search and the payments search (the management code as
// a number for data).
struct VoceServizio {
    QString testo;
    QVariant dato;
};
struct ScelteServizi {
    QVector<VoceServizio> Generazione, Ricerca, Riscossioni;
    bool GenerazioneAbilitata = false, RicercaAbilitata = false, RiscossioniAbilitata = false;
};
ScelteServizi CaricaServizi(const claPagoPaCfg& cfg);

// The save of the configuration tab after the rows were checked and copied into
// cfg: the pending keys text (when not blank) replaces the stored one, its tag
// Abilita follows the further-services switch, PagoPaModDate becomes today when
// the window's year is the current one, and a text longer than its column
// refuses the save naming the field. False with the reason in errore.
bool SalvaConfigurazione(claPagoPaCfg& cfg, const QString& chiaviPendenti, bool abilitaServizi, int anno,
                         QString& errore, db::Connection* cn = nullptr);

class MotorePagoPA {
  public:
    // The public fields of the window (filled by Globale::PreparaFinestraPagoPA).
    QString Procedura = QStringLiteral("mnuPagoPA");
    int Anno = 0;
    QString CodAzienda;
    QString DbAlboPath;
    QString EnteDenominazione, EnteCodiceFiscale, EnteTelefono, EnteFax, EnteEmail, EntePec,
        EnteCodiceCliente, EnteIndirizzo, EnteLocalita;
    bool flSep = false, flCdC = false, flCdR = false, flUPB = false;

    // Option words of parameter PagoPA (read by the window's set-up).
    OpzioniPagoPA Opzioni;
    bool flImportaPDftp = false, flImportaPDsftp = false, flDelAvvisi = false;
    // An export to the member-register product was handled in this run.
    bool flEsportaAlboLumo = false;
    // Tags of the note of parameter PagoPA (read by CaricaParametri).
    QStringList EscludiIUV;
    bool flOggettoEmail = false, flIndEnteAvviso = false, flDelScadute = false, flDelNonValide = false;
    int DelScadute = 0;
    bool flNoSincronizza = false;
    // The node test mode of this user ("Options/DebugPagoPA").
    bool flDebug = false;

    claPagoPaCfg PagoPaCfg;
    LogPagoPA Log;
    NodoPagoPA Nodo;
    // The reversals' answers kept between the checks.
    StatoStorno Storno;

    // The configuration, the node connection and the tags of the note; the
    // pending register export mark cleared.
    void CaricaParametri();
    // Reads the option words of parameter PagoPA (all off when it cannot be read).
    void LeggiOpzioni();

    bool ControllaRicevute_PeP();
    bool ControllaVersamenti_PeP(bool flManuale, bool flRilettura);
    bool ControllaRiversamenti_PeP(bool flRilettura);
    // The member-register export (flow 0: every payment not reported yet).
    bool EsportaAlboLumo(int IdPagoPA, QString& oPathName, bool flRiversamento);

    // The unattended steps for the open entity: its pending outbox calls, the
    // configuration, receipts, reporting check and, only when that succeeded,
    // the transfer check and the register export parameter AlboLumo asks for.
    // With the service mail account (fendri) the body's mail fields, already
    // replaced in memory, become the configuration's.
    void AggiornamentiAutomatici(bool fendri = false);

  private:
    db::Connection& c() const;
};

}  // namespace PagoPA

namespace Globale {
// Fills the public fields from the open entity's body settings and year.
void PreparaFinestraPagoPA(PagoPA::MotorePagoPA& m);
}  // namespace Globale
