/*
 * Lets the user search invoices and receipts, correct the participant's code and publish the
 * ticked documents by FTP. The constructor sets up rights, value lists and grid events, then
 * probes the internal server to decide whether a choice of site is shown. Cerca_Click fills the
 * grid from tmpFatRic, and Pubblica_Click reads the ticks back from that table, not from the grid,
 * so pending edits are written first. The probe and the publication share one FTP object, whose
 * waits and last error are reset between the two uses.
 */
#include "fpc/frmExpFatRicFPC.h"

#include <QDir>
#include "common/db/Db.h"
#include "common/run/FilePrivati.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/security/Segreti.h"
#include "common/security/claAutorizzazione.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "comms/Condivisa.h"
#include "shell/claAbilitazioni.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmExpFatRicFPC.h"

using namespace Qt::StringLiterals;

namespace {

// Reads a setting of this window's section as trimmed text, so a value made only of spaces counts
// as empty in the callers.
QString impostazione(const QString& chiave, const QString& predefinito = {}) {
    return Impostazioni::leggi(frmExpFatRicFPC::kSezione, chiave, predefinito).toString().trimmed();
}

// A password of the settings, kept enciphered; a plain one is stored again
// enciphered. Never logged.
QString password(const QString& chiave) {
    const QString memorizzato = impostazione(chiave);
    if (memorizzato.isEmpty()) return {};
    const Segreti::Lettura l = Segreti::Decifra(memorizzato);
    // A value that can't be deciphered gives an empty password, which the callers see just like a
    // missing setting.
    if (l.esito != Segreti::Esito::Letto) return {};
    // Rewrites the setting when the reader asks for it or when the stored text is still plain. A
    // failed write doesn't stop the caller, who gets the password anyway.
    if (l.daRiscrivere || !Segreti::IsCifrato(memorizzato)) {
        try {
            Impostazioni::scrivi(frmExpFatRicFPC::kSezione, chiave, Segreti::Cifra(l.testo));
        } catch (const std::exception&) {
            // Read again next time.
        }
    }
    return l.testo;
}

// Accepts positive whole numbers; an absent setting, "abc", "0" or "-5" all give the default. It
// also serves for the seconds of the probe, not just for ports.
int porta(const QString& chiave, int predefinita) {
    bool ok = false;
    const int p = impostazione(chiave).toInt(&ok);
    return ok && p > 0 ? p : predefinita;
}

// FTPS on the transfers, by the setting "FTPS" (PubblicaFPC::ImpostaFtps): a
// password goes in clear only when the setting says "No".
void impostaFtps(ClienteFtp& ftp, const QString& password) {
    PubblicaFPC::ImpostaFtps(ftp, impostazione(u"FTPS"_s, u"SeOfferto"_s), password);
}

}  // namespace

frmExpFatRicFPC::frmExpFatRicFPC(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::frmExpFatRicFPC>()) {
    ui_->setupUi(this);
    const RunState& run = Globale::Run();
    claAutorizzazione a = claAutorizzazione::Crea();
    a.Autorizzazione(run.UtenteCorrente.Nome, u"mnuExpFatRicFPC"_s, run.UtenteCorrente.Gruppo);
    // Searching and publishing need both the right to view and the right to modify; with one of
    // the two missing, both buttons are hidden.
    const bool diritti = a.FlVisualizza && a.FlModifica;
    ui_->cmdCerca->setVisible(diritti);
    ui_->cmdPubblica->setVisible(diritti);
    // Stays disabled until a search finds documents.
    ui_->cmdPubblica->setEnabled(false);
    ui_->optSito_0->setText(impostazione(u"NomeSitoPortale"_s, u"FendriFormazione"_s));
    ui_->optSito_1->setText(impostazione(u"NomeServerInterno"_s, u"Server interno"_s));

    // The value lists are registered by name here, before caricaGriglia builds the columns that
    // refer to "Tipo" and "TabIvaReg".
    Grid& g = *ui_->dbgFatRic;
    auto& tipo = g.model().valueList(u"Tipo"_s);
    tipo.add(u"R"_s, u"Ricevuta"_s);
    tipo.add(u"F"_s, u"Fattura"_s);
    tipo.add(u"N"_s, u"Nota di credito"_s);
    Globale::CaricaValueListRegistriIva(g.model().valueList(u"TabIvaReg"_s), u"C"_s);
    g.events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
    // Runs before the grid stores an edited row. Year, type, register and number identify the
    // document, and the code is passed trimmed and in capitals. When CorreggiPartecipante returns
    // false, the row update is cancelled.
    g.events().beforeRowUpdate = [](GridRow& r, bool& annulla) {
        PubblicaFPC::Documento d;
        d.Anno = r.value(u"Anno"_s).toInt();
        d.Tipo = r.value(u"Tipo"_s).toString();
        d.IvaReg = r.value(u"IvaReg"_s).toInt();
        d.NumReg = r.value(u"NumReg"_s).toLongLong();
        const QString codice = r.value(u"CodFiscPartecipante"_s).toString().trimmed().toUpper();
        annulla = !PubblicaFPC::CorreggiPartecipante(*Globale::Run().cnAzienda, d, codice);
    };
    connect(ui_->cmdCerca, &QPushButton::clicked, this, [this] { Cerca_Click(); });
    connect(ui_->cmdPubblica, &QPushButton::clicked, this, [this] { Pubblica_Click(); });
    // Runs inside the constructor, so the window appears only after the server has answered or the
    // waits have run out.
    provaServerInterno();
}

frmExpFatRicFPC::~frmExpFatRicFPC() = default;

// The internal server is offered only when it answers now; its failure is shown
// in the error box. The probe waits at most the seconds of the setting
// "AttesaProvaInterno" (5 by default) to connect and for each reply, and closes
// its connection: a publication logs in anew with the usual waits.
void frmExpFatRicFPC::provaServerInterno() {
    const QString host = ClienteFtp::ServerInterno();
    bool raggiunto = false;
    if (host.isEmpty()) {
        ui_->txtErrore->setText(u"Server interno non configurato"_s);
    } else {
        const QString segreta = password(u"PasswordInterno"_s);
        // The FTPS mode and the short waits must be in place before InitFtp, which uses this same
        // object to connect.
        impostaFtps(ftp_, segreta);
        const int attesa = porta(u"AttesaProvaInterno"_s, 5);
        ftp_.AttesaConnessione = ftp_.AttesaRisposta = attesa;
        const int p = porta(u"PortaInterno"_s, PubblicaFPC::kPortaInterno);
        // Cleared so that a text found after InitFtp belongs to this attempt.
        ftp_.UltimoErrore.clear();
        raggiunto = ftp_.InitFtp(host, impostazione(u"UtenteInterno"_s), segreta, p);
        // The internal server's failures are not announced by the transfer: the
        // box names the server at least.
        if (!raggiunto)
            ui_->txtErrore->setText(
                u"Server interno non raggiungibile: "_s +
                (ftp_.UltimoErrore.isEmpty() ? host + u':' + QString::number(p) : ftp_.UltimoErrore));
        // The probe leaves nothing behind for Pubblica_Click, which uses the same ftp_: the error
        // is emptied, the connection closed and the waits put back to 30 and 60 seconds.
        ftp_.UltimoErrore.clear();
        ftp_.Disconnect();
        ftp_.AttesaConnessione = 30;
        ftp_.AttesaRisposta = 60;
    }
    // With the frame hidden the user can't choose a site, so optSito_0, the portal, must be the
    // one checked; Pubblica_Click decides the destination by optSito_1.
    ui_->fraSiti->setVisible(raggiunto);
    (raggiunto ? ui_->optSito_1 : ui_->optSito_0)->setChecked(true);
}

// Rebuilds the band from nothing and loads tmpFatRic. It is called after a search that found
// documents, since Cerca_Click removes the bands beforehand.
void frmExpFatRicFPC::caricaGriglia() {
    struct Colonna {
        const char* chiave;
        const char* didascalia;
        int larghezza;
    };
    static constexpr Colonna kColonne[] = {
        {"Tipo", "Tipo", 10},
        {"IvaReg", "Registro IVA", 15},
        {"NumReg", "Num. Doc.", 10},
        {"FlPubblica", "Pubblica", 10},
        {"DataReg", "Data Reg.", 15},
        {"RagSoc", "Debitore", 30},
        {"CodFisc", "Codice Fiscale", 20},
        {"CodFiscPartecipante", "C.F. Partecipante", 20},
        {"Descrizione", "Descrizione", 50},
    };
    GridBand b;
    b.key = u"tmpFatRic"_s;
    b.table = u"tmpFatRic"_s;
    // Anno is not among the displayed columns, but SELECT * still brings it into the row, where
    // the key and the beforeRowUpdate handler need it.
    b.select = u"SELECT * FROM tmpFatRic"_s;
    b.orderBy = u"Anno, Tipo, IvaReg, NumReg"_s;
    b.keyColumns = {u"Anno"_s, u"Tipo"_s, u"IvaReg"_s, u"NumReg"_s};
    b.allowAdd = false;
    for (const Colonna& k : kColonne) {
        const QString chiave = QString::fromLatin1(k.chiave);
        GridColumn col(chiave, QString::fromUtf8(k.didascalia), k.larghezza);
        if (chiave == u"Tipo") col.valueList(u"Tipo"_s);
        if (chiave == u"IvaReg") col.valueList(u"TabIvaReg"_s);
        if (chiave == u"DataReg") col.data();
        if (chiave == u"FlPubblica") col.flag();
        if (chiave == u"CodFiscPartecipante") col.maxLength(16);
        // The user can change just the tick and the participant's code; the other columns come
        // from the document and are locked.
        if (chiave != u"FlPubblica" && chiave != u"CodFiscPartecipante") col.readOnly();
        b.columns << col;
    }
    Grid& g = *ui_->dbgFatRic;
    g.setBands({b});
    g.load(*Globale::Run().cnAzienda);
    Globale::ImpostaGriglia(g, true);
    Globale::FiltraTasti(g, {{u"CodFiscPartecipante"_s, {u">A"_s, 16}}});
}

void frmExpFatRicFPC::Cerca_Click() {
    PubblicaFPC::Filtro f;
    f.dal = ui_->ucoDataDal->Value().toDate();
    f.al = ui_->ucoDataAl->Value().toDate();
    f.fatture = ui_->chkFatture->isChecked();
    f.ricevute = ui_->chkRicevute->isChecked();
    f.soloFPC = ui_->chkSoloFPC->isChecked();
    PubblicaFPC::EsitoRicerca esito;
    try {
        Clessidra clessidra;
        // The grid lets go of its rows before the search fills the work table again.
        ui_->dbgFatRic->setBands({});
        esito = PubblicaFPC::Cerca(*Globale::Run().cnAzienda, f);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return;
    }
    // A search without results also turns off a button left enabled by an earlier one.
    ui_->cmdPubblica->setEnabled(esito == PubblicaFPC::EsitoRicerca::Trovati);
    if (esito == PubblicaFPC::EsitoRicerca::Trovati) caricaGriglia();
}

// Fills only the order's code and the remote folder; Pubblica_Click adds host, user, password and
// port afterwards. It returns false when no folder can be derived from the code.
bool frmExpFatRicFPC::destinazione(PubblicaFPC::Destinazione& d) {
    d.codOrdine = Globale::Abilitazioni().CodOrdineFPC().trimmed();
    d.cartella = PubblicaFPC::CartellaRemota(d.codOrdine);
    return !d.cartella.isEmpty();
}

void frmExpFatRicFPC::Pubblica_Click() {
    db::Connection& ente = *Globale::Run().cnAzienda;
    Grid& g = *ui_->dbgFatRic;
    (void)g.commitEditor();
    (void)g.updateData();
    // The ticks are read from the database, which is why the open editor and the changed row were
    // written just above. With nothing ticked the method ends without a message.
    if (PubblicaFPC::Selezionati(ente).empty()) return;
    if (!Seams::prompt().yes(u"Confermi la pubblicazione dei documenti selezionati?"_s)) return;
    std::unique_ptr<db::Connection> portale;
    qint16 numero = 0;
    // Opens the portal's database and sets `numero`, which tells which online configuration was
    // used. The checks below accept -1 for the internal server and 1 or 2 for the portal, so
    // documents and database records go to matching places.
    if (!Condivisa::ApriConnessioneOnline(0, portale, numero)) return;
    PubblicaFPC::Destinazione d;
    if (!destinazione(d)) {
        Seams::prompt().error(u"Attenzione, sono stati rilvati problemi di comunicazione col server FPC!"_s);
        return;
    }
    if (ui_->optSito_1->isChecked()) {
        if (numero != -1) {
            Seams::prompt().error(
                u"ATTTENZIONE: occorre configurare il parametro 'FendriFormazioneCnn' nella DbSection sul "
                u"registro "
                u"di Windows!"_s);
            return;
        }
        d.host = ClienteFtp::ServerInterno();
        d.utente = impostazione(u"UtenteInterno"_s);
        d.password = password(u"PasswordInterno"_s);
        d.porta = porta(u"PortaInterno"_s, PubblicaFPC::kPortaInterno);
    } else {
        if (numero != 1 && numero != 2) {
            Seams::prompt().error(u"Server ftp "_s + ui_->optSito_0->text() +
                                  u" non previsto sulla configurazione online! "_s + QString::number(numero));
            return;
        }
        // The number selects the host alone: with 2 the key is "ServerPortale2", while user,
        // password and port come from settings common to both portal servers.
        d.host = impostazione(u"ServerPortale"_s + QString::number(numero));
        d.utente = impostazione(u"UtentePortale"_s);
        d.password = password(u"PasswordPortale"_s);
        d.porta = porta(u"PortaPortale"_s, PubblicaFPC::kPortaPortale);
    }
    // Applied again for this destination, because the probe had set it with the internal server's
    // password.
    impostaFtps(ftp_, d.password);
    if (!PubblicaFPC::PreparaCartella(ftp_, d)) {
        ui_->txtErrore->setText(ftp_.UltimoErrore);
        Seams::prompt().error(u"Attenzione, sono stati rilvati problemi di comunicazione col server FPC!"_s);
        return;
    }
    QString cartella;
    try {
        // The PDFs are written to a temporary folder of this run, created only once the remote
        // side is ready.
        cartella = FilePrivati::CreaCartellaTemporanea(FilePrivati::CartellaDellaRun(), u"fpc-"_s);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return;
    }
    // Handed to the engine so that it can have a document printed to a PDF without depending on
    // the window's print code; the result tells whether the print was carried out.
    const auto scrivi = [](const LavoroStampa& l, const QString& file) {
        return Stampe::EseguiStampa(l, Stampe::Destinazione::Pdf, file).eseguita;
    };
    // Keeps the user from changing ticks or codes while the documents are being published.
    g.setEnabled(false);
    for (const PubblicaFPC::Documento& doc : PubblicaFPC::Selezionati(ente)) {
        // A new text for each document, so one failure neither stops the loop nor is attributed to
        // the next document. The box keeps the last error that occurred.
        QString errore;
        (void)PubblicaFPC::PubblicaDocumento(ente, *portale, ftp_, d, doc, cartella, scrivi, errore);
        if (!errore.isEmpty()) ui_->txtErrore->setText(errore);
    }
    g.setEnabled(true);
    // The local PDFs are needed only during the loop. The grid is then reloaded to show the work
    // table as the publication left it.
    QDir(cartella).removeRecursively();
    g.load(ente);
}

// Registers the window under its name with a function that creates it on request; nothing is built
// at this point.
void RegistraFinestraExpFatRicFPC() {
    RegistroFinestre::registraFinestra(u"frmExpFatRicFPC"_s,
                                       [] { return static_cast<QWidget*>(new frmExpFatRicFPC); });
}
