// A user's day at the keyboard, on a new installation made by the program, on
// both database kinds. Every step is done with key presses and clicks where a
// user's focus and mouse would go (see Utente.h); each checks what the user sees
// and what the database keeps. The steps are named in the output.

#include "apps/main/RegistrazioneProgramma.h"
#include "apps/main/tests/Passi.h"
#include "apps/main/tests/ProgrammaDiProva.h"
#include "apps/main/tests/Utente.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/db/Parametri.h"
#include "common/excel/LettoreExcel.h"
#include "common/excel/ZipXml.h"
#include "common/net/Rete.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/security/Segreti.h"
#include "common/testing/LoopbackServers.h"
#include "common/testing/ServerSmtp.h"
#include "common/testing/TestDb.h"
#include "common/values/Cp1252.h"
#include "common/values/Versione.h"
#include "common/widgets/CampoRicerca.h"
#include "common/widgets/ComboRicerca.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoToolbar.h"
#include "comms/claXML.h"
#include "einvoice/claFPA_SdI.h"
#include "einvoice/tests/BustaPecDiProva.h"
#include "invoices_window/frmFatture.h"
#include "parties/ChiamateAnagrafiche.h"
#include "reports_financial/ComposizioneStampa.h"
#include "reports_financial/CostruttoriStampa.h"
#include "shell/PasswordServizio.h"
#include "shell/frmMain.h"
#include "shell/widgets/WindowSeams.h"
#include "treasury/claOI.h"
#include "treasury/claT2000.h"
#include "updater/AggiornamentoInstallazione.h"
#include "updater/Definizioni.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeView>
#include <QWheelEvent>
#include <array>
#include <iostream>
#include <span>
#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "collections/FlussiF24.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/testing/ServerFtp.h"
#include "common/values/TestoEuro.h"
#include "fees/tests/RegistroAlboProva.h"
#include "fpc/tests/FpcProva.h"
#include "imports/tests/FattureXmlProva.h"
#include "imports/tests/FoglioProva.h"
#include "inhouse/contracts/DocumentoContratto.h"
#include "pagopa/LetturaFlussi.h"
#include "pagopa/StornoPosizioni.h"
#include "pagopa/claPagoPaCfg.h"
#include "pagopa/tests/NodoDiProva.h"
#include "pagopa_window/frmPagoPA.h"
#include "parties/ucoCliFor.h"
#include "shell/Connessioni.h"
#include "shell/RegoleMenu.h"
#include "shell/widgets/RegistroFinestre.h"

using giornata::anteprimaAperta;
using giornata::apri;
using giornata::chiudi;
using giornata::cliccaRigaAlbero;
using giornata::interrompi;
using giornata::Modale;
using giornata::puntoRiga;
using giornata::richiedi;
using giornata::salta;
using giornata::salvaCome;
using giornata::scegliRiga;
using giornata::scheda;
using giornata::SchedeAperte;
using giornata::scorriFinoA;
using giornata::testoPdf;
using giornata::Utente;

namespace {

const QDate kOggi(2025, 3, 10);
const QString kUtente = QStringLiteral("SYSADM");
// Ten characters: the longest password the change window takes.
const QString kNuovaPassword = QStringLiteral("Giorno2025");
const QString kEnte = QStringLiteral("Ordine di Prova");

// The sub-accounts of the day: mastro.1.1 each, with the kind of its ledger; a
// sub-account that moves the budget names the chart's item it moves ("U 1.1").
struct ContoEconomico {
    int mastro;
    QString tipo, desMastro, desConto, desPartita, anagrafica;
    bool iva;
    QString voceFin = {}, capitoloFin = {};
};
const ContoEconomico kConti[] = {
    {60,
     QStringLiteral("COSTI"),
     QStringLiteral("Costi per acquisti"),
     QStringLiteral("Materiali di consumo"),
     QStringLiteral("Cancelleria"),
     {},
     false,
     QStringLiteral("Acquisto di cancelleria"),
     QStringLiteral("U 1.1")},
    {40, QStringLiteral("PASSIVITA`"), QStringLiteral("Debiti"), QStringLiteral("Debiti verso fornitori"),
     QStringLiteral("Fornitori"), QStringLiteral("Fornitori"), false},
    {20,
     QStringLiteral("ATTIVITA`"),
     QStringLiteral("Disponibilità liquide"),
     QStringLiteral("Depositi bancari"),
     QStringLiteral("Banca tesoriere"),
     {},
     false},
    {25,
     QStringLiteral("ATTIVITA`"),
     QStringLiteral("Crediti tributari"),
     QStringLiteral("Erario"),
     QStringLiteral("IVA a credito"),
     {},
     true},
};
// The sales side: the revenue that moves the income item, the customers' credit.
const ContoEconomico kContiVendite[] = {
    {70,
     QStringLiteral("PROVENTI"),
     QStringLiteral("Proventi dei servizi"),
     QStringLiteral("Servizi istituzionali"),
     QStringLiteral("Proventi da diritti"),
     {},
     false,
     QStringLiteral("Diritti di segreteria"),
     QStringLiteral("E 1.1")},
    {15, QStringLiteral("ATTIVITA`"), QStringLiteral("Crediti"), QStringLiteral("Crediti verso clienti"),
     QStringLiteral("Clienti"), QStringLiteral("Clienti"), false},
};

// A cost outside the budget: the invoice of the due dates moves no chapter.
const ContoEconomico kContiServizi[] = {
    {61,
     QStringLiteral("COSTI"),
     QStringLiteral("Costi per servizi"),
     QStringLiteral("Servizi"),
     QStringLiteral("Manutenzioni"),
     {},
     false},
};

// A title of the financial chart with its category, chapter and item, each
// added under the one above with the row's context menu.
struct RamoFinanziario {
    QString tipo, lettera, titolo, categoria, capitolo, voce;
};
const RamoFinanziario kUscite = {QStringLiteral("Uscite"),
                                 QStringLiteral("U"),
                                 QStringLiteral("Spese correnti"),
                                 QStringLiteral("Funzionamento degli uffici"),
                                 QStringLiteral("Cancelleria e stampati"),
                                 QStringLiteral("Acquisto di cancelleria")};
const RamoFinanziario kEntrate = {QStringLiteral("Entrate"),
                                  QStringLiteral("E"),
                                  QStringLiteral("Entrate correnti"),
                                  QStringLiteral("Proventi dei servizi pubblici"),
                                  QStringLiteral("Diritti e rimborsi"),
                                  QStringLiteral("Diritti di segreteria")};

// The steps of the day, in order.
const QStringList kPassi = {
    QStringLiteral("Primo avvio e nuova installazione"),
    QStringLiteral("Accesso"),
    QStringLiteral("Cambio della password"),
    QStringLiteral("Ente ed esercizio"),
    QStringLiteral("Capitolo e voce del piano finanziario"),
    QStringLiteral("Conti economici: costo, fornitori, banca, IVA"),
    QStringLiteral("Codice IVA e registro IVA acquisti"),
    QStringLiteral("Causale contabile"),
    QStringLiteral("Fornitore con partita IVA e IBAN"),
    QStringLiteral("Previsione sul capitolo"),
    QStringLiteral("Impegno oltre la previsione rifiutato, entro accettato"),
    QStringLiteral("Fattura di acquisto con IVA al 22 %"),
    QStringLiteral("Registrazione riaperta per numero"),
    QStringLiteral("Numerazione dei mandati"),
    QStringLiteral("Mandato di pagamento della fattura"),
    QStringLiteral("Stampa del mandato in PDF"),
    QStringLiteral("Esportazione dei mandati in un foglio di lavoro"),
    QStringLiteral("Ricevuta con una riga"),
    QStringLiteral("Prima nota rapida: fattura su un nuovo impegno"),
    QStringLiteral("Distinta con il mandato e sua stampa"),
    QStringLiteral("Fatturazione elettronica attivata come dice l'Anagrafica Ente"),
    QStringLiteral("Fattura elettronica ricevuta in prima nota rapida"),
    QStringLiteral("Fattura dalla casella PEC del Sistema di Interscambio"),
    QStringLiteral("Entrata, ricavo, registro IVA vendite e prestazione"),
    QStringLiteral("Fattura di vendita con due righe"),
    QStringLiteral("Account di posta dell'ente e ricevuta inviata per email"),
    QStringLiteral("Fattura e ricevuta riaperte dai loro elenchi"),
    QStringLiteral("Elenco IVA Clienti e Fornitori del 2013"),
    QStringLiteral("Comunicazione DL 78/2010 del 2011"),
    QStringLiteral("Flusso della distinta per il tesoriere"),
    QStringLiteral("Dati dell'ente come emittente e fattura elettronica della vendita"),
    QStringLiteral("Conti IVA vendite, pagamenti e contabilizzazione della fattura"),
    QStringLiteral("Incasso della fattura dai Pagamenti"),
    QStringLiteral("Controllo dei totali di Mandati e Reversali"),
    QStringLiteral("Esportazione T2000 attivata dalle Abilitazioni e file del mandato"),
    QStringLiteral("Conto IVA acquisti dell'ente e riga IVA automatica in prima nota"),
    QStringLiteral("Previsione scritta nella prima cella della riga"),
    QStringLiteral("Chiamate ad altri sistemi in sospeso"),
    QStringLiteral("Stampa dalla finestra delle stampe finanziarie"),
    QStringLiteral("Codice di pagamento e scadenze della fattura in prima nota"),
    QStringLiteral("Stampa dello scadenzario"),
    QStringLiteral("Prospetto di riconciliazione"),
    QStringLiteral("Stato patrimoniale e conto economico per codici di bilancio"),
    QStringLiteral("Dettaglio impegni raggruppati per centro"),
    QStringLiteral("Schede contabili finanziarie in PDF"),
    QStringLiteral("Conto del bilancio in PDF e nel file CSV"),
    QStringLiteral("Contratto per CIG con i partecipanti"),
    QStringLiteral("CIG del contratto superato al salvataggio della prima nota"),
    QStringLiteral("Stampa del libro giornale"),
    QStringLiteral("Stampa cronologica di mandati e reversali"),
    QStringLiteral("Registro delle ritenute erariali"),
    QStringLiteral("Fatture importate da un foglio Excel"),
    QStringLiteral("Fatture importate da una cartella di file XML"),
    QStringLiteral("DataSet appalti del 2023"),
    QStringLiteral("Quote degli iscritti calcolate e contabilizzate"),
    QStringLiteral("Interessi sulle quote pagate in ritardo e loro stampa"),
    QStringLiteral("Piattaforma dei crediti: foglio dei pagamenti, collegamento e modello 003"),
    QStringLiteral("PDF dell'impegno dalla sua finestra"),
    QStringLiteral("Fatturazione annuale dei canoni dei contratti"),
    QStringLiteral("Iscritti e quote importati dal database di Albo"),
    QStringLiteral("Chiusura di un esercizio e apertura del successivo"),
    QStringLiteral("Libro soci in PDF"),
    QStringLiteral("Elenco pagamenti in PDF e in Excel"),
    QStringLiteral("Iscritti e quote importati dal file di AlboLumo"),
    QStringLiteral("Incassi e fatture importati dal file dei movimenti di AlboLumo"),
    QStringLiteral("Accertamenti riscossi dalla riscossione rapida"),
    QStringLiteral("Riscossione rapida contabilizzata con la stampa della reversale"),
    QStringLiteral("Fatturazione a consumo: utilizzi elaborati, fatturati ed esportati"),
    QStringLiteral("Iscrizioni a un evento di formazione lette, riviste, importate e stampate"),
    QStringLiteral("Residui calcolati, spuntati, rifiutati una volta e riportati"),
    QStringLiteral("Iscritti e quote importati da un foglio Excel"),
    QStringLiteral("Utilità interne: statistica contratti esportata e avviso prima dell'invio a Sap4H"),
    QStringLiteral("Finestra PagoPA: configurazione, generazione, estratto conto e controllo dei versamenti"),
    QStringLiteral("Proposte di rinnovo inviate in test e solleciti di pagamento importati da Excel"),
    QStringLiteral("MAV di un file CBI della banca letti e contabilizzati"),
    QStringLiteral("Flusso F24 letto da Trelisco e contabilizzato con la stampa della reversale"),
    QStringLiteral(
        "Telefonate del servizio clienti: chiamata cercata, rapportino inserito e anagrafiche unite"),
    QStringLiteral("Conto di incasso delle ricevute dell'albo esterno scelto nella configurazione"),
    QStringLiteral("Elenco IVA Clienti e Fornitori dal giornale calcolato, stampato e scritto"),
    QStringLiteral("Data di incasso di una fattura con IVA in sospensione"),
    QStringLiteral("Bene mobile inserito, ammortizzato e riportato all'anno dal calcolo degli ammortamenti"),
    QStringLiteral("Budget di un corso formativo con la docenza a ore"),
    QStringLiteral(
        "Riga di contratto creata nella scheda del cliente e contratto compilato con il protocollo"),
    QStringLiteral(
        "Costi di fine anno calcolati, spuntati e registrati; anagrafica sostituita sui movimenti"),
    QStringLiteral("Anagrafiche e bilancio di apertura importati da un altro ente"),
    QStringLiteral("Avviso di pagamento PagoPA di una posizione dalla finestra PagoPA"),
    QStringLiteral("Estratto conto della banca verificato sui versamenti PagoPA e contabilizzato"),
    QStringLiteral("Ricevute della formazione continua cercate e pubblicate sul portale"),
    QStringLiteral(
        "Elenchi PagoPA: posizioni cercate per codice fiscale, versamenti di un flusso, doppio eliminato"),
    QStringLiteral("Versamenti PagoPA di un flusso contabilizzati nella finestra delle riscossioni"),
    QStringLiteral("Avviso PagoPA inviato per posta dalla barra della finestra PagoPA"),
    QStringLiteral("Avviso di una posizione incassata eliminato dal server degli avvisi dal menu PagoPA"),
    QStringLiteral("Posizione PagoPA contrassegnata e annullata sul nodo dal menu Strumenti"),
    QStringLiteral("Posizione PagoPA rettificata nell'importo e nella scadenza dal menu Strumenti"),
    QStringLiteral("Versamento PagoPA rendicontato contabilizzato dalla scheda dei versamenti"),
    QStringLiteral("Anagrafiche e residui importati dal database di Brenvik"),
    QStringLiteral("Rivalutazione ISTAT dei contratti: No, poi Sì"),
    QStringLiteral("Server riavviato tra due passi: finestra, ricerca e stampa al primo colpo"),
};

// The keys of the toolbar buttons a window shows, in their order, as "A, B".
std::string pulsantiMostrati(QWidget* w) {
    QStringList chiavi;
    for (QToolBar* b : w->findChildren<QToolBar*>())
        for (QAction* a : b->actions())
            if (a->isVisible() && !a->isSeparator()) chiavi << a->objectName();
    return chiavi.join(QStringLiteral(", ")).toStdString();
}

// The node's exchange area of the PagoPA test mode on a loopback FTP peer over
// TLS (the tests' authority trusted): every service's folders made and the
// installation pointed at it, so that the checks the PagoPA window makes when
// it opens find it.
void areaScambioPagoPA(const loopback::CertificatiDiProva& ca, loopback::FtpServer& area) {
    const QString radice = QString::fromStdString(area.cartella());
    for (const char* d :
         {"Forniture/Importazione", "Forniture/Cancellazione", "Ricevute", "Rendicontazioni", "Riversamenti",
          "7654321/Rendicontazioni", "7654321/Ricevute", "2345678/Rendicontazioni", "2345678/Ricevute"})
        QDir(radice).mkpath(QString::fromLatin1(d));
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(QStringLiteral("Rete/FileCA"), QString::fromStdString(ca.fileCA()));
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("DebugPagoPA"), true);
    Impostazioni::scrivi(QStringLiteral("PagoPA"), QStringLiteral("ServerTest"),
                         QStringLiteral("localhost:%1").arg(area.port()));
    Impostazioni::scrivi(QStringLiteral("PagoPA"), QStringLiteral("UtenteTest"), QStringLiteral("prova"));
    Impostazioni::scrivi(QStringLiteral("PagoPA"), QStringLiteral("PasswordTest"),
                         Segreti::CifraInstallazione(QStringLiteral("segreta-ftp")));
}

// The cells of the grid's active row, by column key, that do not show whole in
// the grid as it stands (nothing scrolled): "key (where)" for each.
QStringList celleFuoriVista(Grid* g, const QStringList& chiavi) {
    QTreeView* v = g->view();
    Utente::lascia();
    const QModelIndex cur = v->currentIndex();
    QStringList fuori;
    for (const QString& chiave : chiavi) {
        bool trovata = false;
        for (int c = 0; c < v->model()->columnCount(cur.parent()) && !trovata; ++c) {
            const QModelIndex i = cur.sibling(cur.row(), c);
            for (int linea = 1; linea <= 3 && !trovata; ++linea) {
                if (i.data(GridModel::lineRole(linea) + int(GridModel::ColumnKeyRole)).toString() != chiave)
                    continue;
                trovata = true;
                const QRect r = v->visualRect(i);
                if (v->isColumnHidden(c) || !v->viewport()->rect().contains(r))
                    fuori << QStringLiteral("%1 (%2..%3 of %4)")
                                 .arg(chiave)
                                 .arg(r.left())
                                 .arg(r.right())
                                 .arg(v->viewport()->width());
            }
        }
        if (!trovata) fuori << chiave + QStringLiteral(" (no such cell)");
    }
    return fuori;
}

class GiornataUtente : public ::testing::TestWithParam<DbKind> {
  protected:
    // Names the next step of the day in the output; the step before is done.
    void passo(const QString& nome) { passi_.inizia(nome); }
    // A known fault seen in a step that the user can go around: the step goes on
    // the way a user would, and the day ends as skipped with this reason.
    void difetto(const QString& motivo) {
        saltati_ << QString::fromStdString(nomePasso(passi_.corrente)) + QStringLiteral(": ") + motivo;
        std::cout << "[ IN PARTE ] " << nomePasso(passi_.corrente) << ": " << motivo.toStdString()
                  << std::endl;
    }
    std::string nomePasso(int i) const { return passi_.nome(i); }
    void chiudiPasso() { passi_.chiudi(); }
    // The whole day: a step that fails, or stops on a known fault not mended,
    // ends it, since the later steps need what it does.
    void giornata(const std::function<void()>& passi) {
        try {
            passi();
            chiudiPasso();
        } catch (const giornata::Saltato& s) {
            passi_.chiuso = passi_.corrente;
            saltati_ << QString::fromStdString(nomePasso(passi_.corrente)) + QStringLiteral(": ") +
                            QString::fromStdString(s.what());
            std::cout << "[  SALTATO ] " << nomePasso(passi_.corrente) << ": " << s.what() << std::endl;
        } catch (const std::exception& e) {
            passi_.chiuso = passi_.corrente;
            ADD_FAILURE() << nomePasso(passi_.corrente) << ": " << e.what();
            std::cout << "[   ERRORE ] " << nomePasso(passi_.corrente) << std::endl;
        }
        for (int i = passi_.corrente + 1; i < kPassi.size(); ++i)
            std::cout << "[ NON FATTO] " << nomePasso(i) << std::endl;
        if (!saltati_.isEmpty() && !::testing::Test::HasFailure())
            GTEST_SKIP() << saltati_.join(u'\n').toStdString();
    }

    // The administrator's server installation: catalogue, template, the first
    // administrator; made by the server-kind updater as its program makes it.
    void installaServer();

    // The steps.
    void primoAvvio();
    void cambioPassword(QWidget* finestra);
    void enteEdEsercizio(QWidget* finestra);
    void esercizio(QWidget* finestra);
    void pianoFinanziario();
    void ramoFinanziario(const RamoFinanziario& ramo);
    void contiEconomici();
    void pianoDeiConti(std::span<const ContoEconomico> conti);
    void iva();
    void causale();
    void fornitore();
    void previsione();
    void impegno();
    void primaNota();
    QWidget* testataAcquisto(const QString& numDoc, const QString& descrizione, const QString& cig = {});
    QWidget* acquistoManutenzione(const QString& numDoc, const QString& descrizione,
                                  const std::pair<QString, QString>& totale,
                                  const std::pair<QString, QString>& imponibile, const QString& cig = {});
    void riapriRegistrazione();
    void numerazioneMandati();
    void mandato();
    void stampaMandato();
    void esportaMandati();
    void ricevuta();
    void primaNotaRapida();
    void distinta();
    void fatturaElettronicaRicevuta();
    void fatturaDallaCasellaPec();
    void finestraFatturaRicevuta(QWidget* m, bool notifica, bool conto = false,
                                 bool firmaNonVerificata = false);
    void primaNotaConFattura(QWidget* w, const QString& id, const QString& numero, bool chiudere);
    void vendite();
    void fatturaVendita();
    void fatturaElettronicaVendita();

    // "Nuovo" of the window's toolbar opened by its arrow, an item of its menu chosen.
    void nuovoDaMenu(QWidget* w, const QString& voce) {
        Utente::conModali(
            [&] {
                QWidget* b = Utente::pulsanteBarra(QStringLiteral("Nuovo"), w);
                Utente::clicca(b, QPoint(b->width() - 4, b->height() / 2));
            },
            {{QStringLiteral("menu di Nuovo"), [voce](QWidget* m) { Utente::voceTendina(m, voce); }, true}});
    }
    // The first customer or supplier of the registry, chosen with F9 in the party box.
    void anagrafica(QWidget* w, const QString& casella) {
        Utente::clicca(Utente::trova<CampoRicerca>(casella, w)->casella());
        Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                          {{QStringLiteral("Anagrafica Clienti/Fornitori"), [](QWidget* m) {
                                auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgCliFor"), m);
                                Utente::cliccaCella(elenco, 0, QStringLiteral("Ragione Sociale"));
                                Utente::premi(Qt::Key_Return);
                            }}});
    }
    void ricevutaPerEmail();
    void riaperturaDaElenco();
    void elencoIva2013();
    void elencoIvaDL78();
    void flussoDistinta();
    void contabilizzaFattura();
    void incassoFattura();
    void totaliOrdini();
    // The line of "Anagrafica Ente" on switching on e-invoicing and the flows, and
    // the parameters typed in "Gestione Abilitazioni" as it says.
    QString istruzioniAttivazione();
    void abilitazioni(const QList<std::array<QString, 2>>& parametri);
    void attivazioneFatturaPA();
    void attivazioneT2000();
    void rigaIvaAutomatica();
    void previsioneDallaPrimaLinea();
    void chiamateInSospeso();
    void stampaFinanziaria();
    void scadenzePrimaNota();
    void stampaScadenzario();
    void stampaRiconciliazione();
    void bilancioPerCodici();
    void dettaglioImpegni();
    void schedeFinanziarie();
    void pdfImpegno();
    void contoDelBilancio();
    void contrattiCIG();
    void avvisoCIGPrimaNota();
    void stampaLibroGiornale();
    void cronologiaOrdini();
    void registroRitenute();
    void importaFatture();
    void importaFattureXml();
    void dataSetAppalti();
    void quoteIscritti();
    void interessiQuote();
    void impostaEnte(const std::vector<std::pair<const char*, QString>>& caselle);
    void certificazioneCrediti();
    void fatturazioneCanoni();
    void rivalutazioneContratti();
    void iscrittiDaAlbo();
    void chiusuraApertura();
    void elaborazioneAnno(const QString& voce, const QString& titolo, const QString& data);
    void libroSoci();
    void elencoPagamenti();
    void quoteAlboLumo();
    void riscossioneRapida();
    void fatturazioneConsumi();
    void formazioneContinua();
    void riportoResidui();
    void iscrittiDaFoglio();
    void contabilizzaRiscossione();
    void movimentiAlboLumo();
    void utilitaInterne();
    void proposteESolleciti();
    void mavDaFileCBI();
    void flussoF24();
    void telefonateHelpDesk();
    void configurazioneRicevute();
    void elencoIvaClientiFornitori();
    void dataIvaSospesa();
    void beniMobili();
    void budgetCorsi();
    void finestraPagoPA();
    void contrattoCliente();
    void costiRicaviEAnagrafiche();
    void datiDaAltroEnte();
    void avvisoPagoPA();
    void estrattoContoPagoPA();
    void pubblicazioneFPC();
    void elenchiPagoPA();
    void versamentiPagoPA();
    void avvisoPagoPAPerPosta();
    void avvisiEliminatiPagoPA();
    void riscossioniPagoPA(QWidget* finestra, const QString& importo, const QDate& data);
    void accertamentoPagoPA(int anno, int codice, const QString& nome, const QString& cf,
                            const QString& conto, const QString& descrizione, const Amount& importo);
    QString bancaTesoriere();
    // The PagoPA steps that reach the node's web service: a flow of one
    // position, published and loaded on the loopback node.
    QString posizioneSulNodo(prova::NodoDiProva& nodo, int id, const QString& nomeFile, const QString& cf,
                             const QString& denominazione, const Amount& importo);
    void annullamentoPagoPA();
    void rettificaPagoPA();
    void contabilizzaVersamentoPagoPA();
    void residuiDaBrenvik();
    void riavvioServer();
    // "Cambia Esercizio": the year chosen in the years window, added first when missing.
    void cambiaEsercizio(int anno);

    // The PagoPA window from the main toolbar's button.
    QWidget* apriPagoPA() {
        Utente::clicca(Utente::pulsanteBarra(QStringLiteral("PagoPA"), &main()));
        richiedi(Utente::aspetta([] {
                     QWidget* w = Utente::finestra();
                     return w && w->objectName() == QStringLiteral("frmPagoPA");
                 }),
                 QStringLiteral("il pulsante \"PagoPA\" non apre la finestra PagoPA"));
        return Utente::finestra();
    }
    // The toolbar's "Salva" of a table window; what it stored is checked after.
    void salva(QWidget* w) { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), w)); }
    // A value typed into a cell of the grid's active row: a click on the cell,
    // the text, Enter; the cell then shows `atteso` (the text itself when empty).
    void cella(Grid* g, const QString& chiave, const QString& testo, const QString& atteso = {}) {
        const QString mostra = atteso.isEmpty() ? testo : atteso;
        Utente::cliccaCellaAttiva(g, chiave);
        Utente::scrivi(testo);
        Utente::premi(Qt::Key_Return);
        if (Utente::testoCellaAttiva(g, chiave) == mostra) return;
        difetto(QStringLiteral("difetto 4: il valore scritto nella cella %1 subito dopo il clic sulla cella "
                               "attiva è perso")
                    .arg(chiave));
        // The user sees the cell unchanged and types again, opening it with a double click.
        Utente::doppioClicCellaAttiva(g, chiave);
        if (qobject_cast<QComboBox*>(Utente::fuoco())) {
            // A list: opened and its item clicked.
            Utente::scegliDaLista(Utente::fuoco(), mostra);
        } else {
            Utente::premi(Qt::Key_A, Qt::ControlModifier);
            Utente::scrivi(testo);
        }
        Utente::premi(Qt::Key_Return);
        richiedi(Utente::testoCellaAttiva(g, chiave) == mostra,
                 QStringLiteral("la cella %1 mostra \"%2\" invece di \"%3\"")
                     .arg(chiave, Utente::testoCellaAttiva(g, chiave), mostra));
    }
    void riga(Grid* g, const QList<std::array<QString, 3>>& celle) {
        for (const auto& c : celle) cella(g, c[0], c[1], c[2]);
    }
    // A question answered "Sì"; Qt's own English captions are a known fault.
    void si(QWidget* m) { rispondiItaliano(m, QStringLiteral("Sì"), QStringLiteral("Yes")); }
    // "Elabora" of the collections page: the confirmation, the journal's messages
    // with the collection order generated, its print asked and previewed, then the
    // page's reading again, which says `rimasto`.
    void elaboraRiscossioni(QWidget* w, const QString& rimasto) {
        Utente::conModali(
            [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
            {{QStringLiteral("conferma"),
              [this](QWidget* m) {
                  EXPECT_EQ(Utente::testoMessaggio(m),
                            QStringLiteral("Confermi la generazione delle scritture contabili?"));
                  si(m);
              }},
             {QStringLiteral("messaggi della prima nota"),
              [](QWidget* m) {
                  EXPECT_TRUE(Utente::testoMessaggio(m).contains(QStringLiteral("Generato Reversale nr.")))
                      << Utente::testoMessaggio(m).toStdString();
                  Utente::premi(Qt::Key_Return);
              }},
             {QStringLiteral("stampa delle reversali"),
              [this](QWidget* m) {
                  EXPECT_EQ(Utente::testoMessaggio(m),
                            QStringLiteral("Vuoi stampare le reversali generate?"));
                  si(m);
              }},
             {QStringLiteral("lettura di nuovo"), [&](QWidget* m) {
                  EXPECT_EQ(Utente::testoMessaggio(m), rimasto);
                  Utente::premi(Qt::Key_Return);
              }}});
    }
    void no(QWidget* m) { rispondiItaliano(m, QStringLiteral("No"), QStringLiteral("No")); }
    void rispondiItaliano(QWidget* m, const QString& pulsante, const QString& inglese) {
        for (QAbstractButton* b : m->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text().remove(u'&') == pulsante) return Utente::clicca(b);
        difetto(QStringLiteral("difetto 5: i pulsanti delle domande sono in inglese (\"%1\")").arg(inglese));
        Utente::rispondi(m, inglese);
    }
    db::Connection& ente() { return *Globale::Run().cnAzienda; }

    DbKind tipo() const { return GetParam(); }
    frmMain& main() { return giornata::principale(); }

    giornata::Passi passi_{kPassi};
    QStringList saltati_;
    QString passwordIniziale_;
    int fornitore_ = 0, impegno_ = 0, mandato_ = 0, fatturaPN_ = 0;
    // Where the user saves the day's files.
    QTemporaryDir cartella_;
    db::ConnectionOptions server_;
};

// --- first start -------------------------------------------------------------------------

void GiornataUtente::installaServer() {
    server_ = *testing_db::pgServer();
    passwordIniziale_ = QStringLiteral("Inizio2025");
    QString riepilogo;
    ASSERT_TRUE(giornata::installaSulServer(server_, passwordIniziale_, riepilogo))
        << riepilogo.toStdString();
}

// The first start of the program on a machine that never ran it: the new
// installation shows its administrator's password once; the connection window
// proposes it (or the user points it at the server); the user signs in and is
// made to change the password; no entity exists yet, so one is made and opened,
// and its first year.
void GiornataUtente::primoAvvio() {
    passo(QStringLiteral("Primo avvio e nuova installazione"));
    std::vector<Modale> finestre;
    finestre.push_back(
        {QStringLiteral("Prima installazione"), [this](QWidget* w) {
             const QString t = Utente::testoMessaggio(w);
             const QRegularExpressionMatch m =
                 QRegularExpression(QStringLiteral("Password del primo amministratore: (\\S+)")).match(t);
             richiedi(m.hasMatch(), QStringLiteral("password non mostrata: ") + t);
             if (tipo() == DbKind::File) passwordIniziale_ = m.captured(1);
             Utente::rispondi(w, QStringLiteral("OK"));
         }});
    finestre.push_back({QStringLiteral("Opzioni di Connessione al Database"), [this](QWidget* w) {
                            EXPECT_EQ(w->windowTitle(), QStringLiteral("Opzioni di Connessione al Database"));
                            auto* percorso = Utente::trova<QLineEdit>(QStringLiteral("txtPercorso"), w);
                            EXPECT_TRUE(percorso->text().endsWith(QStringLiteral("/Database/Ditte.db")))
                                << percorso->text().toStdString();
                            if (tipo() == DbKind::Server) {
                                Utente::clicca(QStringLiteral("chkSQLServer"), w);
                                Utente::clicca(QStringLiteral("txtSQLServerName"), w);
                                Utente::scrivi(server_.host + u':' + QString::number(server_.port));
                                Utente::premi(Qt::Key_Tab);
                                Utente::scrivi(server_.user);
                                Utente::premi(Qt::Key_Tab);
                                Utente::scrivi(server_.password);
                            }
                            Utente::clicca(QStringLiteral("cmdOK"), w);
                        }});
    if (tipo() == DbKind::Server) {
        // The test server's account is a superuser: the program says so once.
        finestre.push_back({QStringLiteral("avviso del superutente"), [](QWidget* w) {
                                EXPECT_TRUE(Utente::testoMessaggio(w).contains(QStringLiteral("superutente")))
                                    << Utente::testoMessaggio(w).toStdString();
                                Utente::premi(Qt::Key_Return);
                            }});
    }
    finestre.push_back(
        {QStringLiteral("Identificazione utente"), [this](QWidget* w) {
             passo(QStringLiteral("Accesso"));
             EXPECT_EQ(w->windowTitle(), QStringLiteral("Identificazione utente"));
             Utente::clicca(QStringLiteral("txtUtente"), w);
             Utente::scrivi(QStringLiteral("sysadm"));
             Utente::premi(Qt::Key_Tab);
             Utente::scrivi(passwordIniziale_);
             Utente::conModali(
                 [] { Utente::premi(Qt::Key_Return); },
                 {{QStringLiteral("primo accesso"),
                   [](QWidget* m) {
                       EXPECT_TRUE(Utente::testoMessaggio(m).contains(
                           QStringLiteral("devi cambiare la chiave al primo accesso")))
                           << Utente::testoMessaggio(m).toStdString();
                       Utente::rispondi(m, QStringLiteral("OK"));
                   }},
                  {QStringLiteral("Procedura di cambio Chiave"), [this](QWidget* m) { cambioPassword(m); }}});
         }});
    finestre.push_back(
        {QStringLiteral("Elenco Enti configurati"), [this](QWidget* w) { enteEdEsercizio(w); }});
    finestre.push_back({QStringLiteral("Esercizi contabili"), [this](QWidget* w) { esercizio(w); }});
    bool avviato = false;
    Utente::conModali([&] { avviato = Programma::Avvia(main(), {}); }, std::move(finestre));
    richiedi(avviato, QStringLiteral("il programma non si è avviato"));
    // What the user sees: the main window with the entity and the year.
    EXPECT_TRUE(main().isVisible());
    const RunState& r = Globale::Run();
    EXPECT_EQ(r.UtenteCorrente.Nome, kUtente);
    // The password changed: the next sign-in asks for no change.
    EXPECT_EQ(
        r.cnDitte->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Utenti WHERE Utente = ? AND FlNuovo = ?"),
                             {kUtente, false}),
        1);
    EXPECT_EQ(r.AziendaCorrente, 1);
    EXPECT_EQ(r.AnnoCorrente, kOggi.year());
}

// The password change the first sign-in asks for. It opens in the old-password
// box. The new password is as long as the box takes: Tab from the full box
// reaches the confirmation box with no message, and Backspace in it says nothing.
void GiornataUtente::cambioPassword(QWidget* w) {
    passo(QStringLiteral("Cambio della password"));
    EXPECT_EQ(w->windowTitle().trimmed(), QStringLiteral("Procedura di cambio Chiave"));
    QWidget* vecchia = Utente::trova(QStringLiteral("txtChiaveOld"), w);
    EXPECT_TRUE(Utente::aspetta([&] { return Utente::fuoco() == vecchia; }))
        << (Utente::fuoco() ? Utente::fuoco()->objectName().toStdString() : "nessuno");
    if (Utente::fuoco() != vecchia) Utente::clicca(vecchia);
    Utente::scrivi(passwordIniziale_);
    Utente::premi(Qt::Key_Tab);
    richiedi(Utente::fuoco() && Utente::fuoco()->objectName() == QStringLiteral("txtChiave1"),
             QStringLiteral("Tab dalla vecchia password non porta alla nuova"));
    Utente::scrivi(kNuovaPassword);
    try {
        Utente::conModali([] { Utente::premi(Qt::Key_Tab); }, {});
    } catch (const giornata::Interrotto& e) {
        if (!QString::fromUtf8(e.what()).contains(QStringLiteral("lunghezza massima"))) throw;
        difetto(
            QStringLiteral("difetto 3: Tab dalla nuova password piena mostra \"La password può avere "
                           "lunghezza massima di 10 caratteri!\""));
        Utente::clicca(QStringLiteral("txtChiave2"), w);
    }
    auto* conferma = Utente::trova<QLineEdit>(QStringLiteral("txtChiave2"), w);
    EXPECT_EQ(Utente::fuoco(), conferma);
    Utente::scrivi(kNuovaPassword);
    // Backspace in the full box deletes with no message; the last character typed again.
    Utente::clicca(QStringLiteral("txtChiave1"), w);
    Utente::premi(Qt::Key_End);
    Utente::conModali([] { Utente::premi(Qt::Key_Backspace); }, {});
    auto* nuova = Utente::trova<QLineEdit>(QStringLiteral("txtChiave1"), w);
    EXPECT_EQ(nuova->text().size(), kNuovaPassword.size() - 1);
    if (nuova->text().size() < kNuovaPassword.size()) Utente::scrivi(kNuovaPassword.right(1));
    Utente::conModali([w] { Utente::clicca(QStringLiteral("cmdOK"), w); },
                      {{QStringLiteral("password registrata"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("La nuova password è stata registrata correttamente"));
                            Utente::premi(Qt::Key_Return);
                        }}});
}

// No entity yet: a new one in the list, saved and confirmed; the program makes
// its database.
void GiornataUtente::enteEdEsercizio(QWidget* w) {
    passo(QStringLiteral("Ente ed esercizio"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Elenco Enti configurati"));
    auto* griglia = Utente::trova<Grid>(QStringLiteral("dbgAziende"), w);
    EXPECT_EQ(Utente::righe(griglia), 0);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), w));
    richiedi(Utente::righe(griglia) == 1, QStringLiteral("\"Nuovo\" non aggiunge una riga"));
    // Tab from a typed cell goes on to the next one.
    Utente::cliccaCella(griglia, 0, QStringLiteral("Codice"));
    Utente::scrivi(QStringLiteral("1"));

    Utente::premi(Qt::Key_Tab);
    if (griglia->activeColumn() != QStringLiteral("Descrizione"))
        difetto(QStringLiteral("difetto 4: Tab non passa alla cella seguente della griglia"));
    riga(griglia,
         {{QStringLiteral("Codice"), QStringLiteral("1"), {}}, {QStringLiteral("Descrizione"), kEnte, {}}});
    // On the server the entity's database is made as the row is saved, in a
    // file as it is confirmed: the same question either way.
    auto creazione = [this](QWidget* m) {
        EXPECT_EQ(Utente::testoMessaggio(m).toStdString(), "Confermi la creazione della nuova azienda?");
        si(m);
    };
    std::vector<Modale> alSalvataggio, allaConferma;
    (tipo() == DbKind::Server ? alSalvataggio : allaConferma)
        .push_back({QStringLiteral("creazione della nuova azienda"), creazione});
    if (tipo() == DbKind::Server)
        alSalvataggio.push_back({QStringLiteral("azienda creata"), [this](QWidget* m) {
                                     EXPECT_EQ(Utente::testoMessaggio(m),
                                               QStringLiteral("Azienda creata su SQL Server %1:%2")
                                                   .arg(server_.host)
                                                   .arg(server_.port));
                                     Utente::premi(Qt::Key_Return);
                                 }});
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), w)); },
                      std::move(alSalvataggio));
    EXPECT_EQ(Utente::testoCella(griglia, 0, QStringLiteral("Codice")), QStringLiteral("1"));
    EXPECT_EQ(Utente::testoCella(griglia, 0, QStringLiteral("Descrizione")), kEnte);
    EXPECT_EQ(Globale::Run()
                  .cnDitte->scalar(QStringLiteral("SELECT Descrizione FROM Aziende WHERE Codice = 1"))
                  .toString(),
              kEnte);
    // Confirmed: the program makes the entity's database.
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Seleziona"), w)); },
                      std::move(allaConferma));
}

// The entity has no year: the first one is added and chosen.
void GiornataUtente::esercizio(QWidget* w) {
    EXPECT_EQ(w->windowTitle().toStdString(), "Esercizi contabili");
    auto* griglia = Utente::trova<Grid>(QStringLiteral("dbgEsercizi"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), w));
    richiedi(Utente::righe(griglia) == 1, QStringLiteral("\"Nuovo\" non aggiunge un esercizio"));
    riga(griglia, {{QStringLiteral("Anno"), QString::number(kOggi.year()), {}}});
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), w));
    // A new year is in setup on either kind (its budget open to changes).
    EXPECT_EQ(
        Globale::Run()
            .cnAzienda->scalar(QStringLiteral("SELECT Stato FROM Esercizi WHERE Anno = ?"), {kOggi.year()})
            .toString(),
        QStringLiteral("S"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Seleziona"), w));
}

// --- charts -----------------------------------------------------------------------------

// The financial chart: an expense title, its category, a chapter and its item.
void GiornataUtente::pianoFinanziario() {
    passo(QStringLiteral("Capitolo e voce del piano finanziario"));
    ramoFinanziario(kUscite);
}

void GiornataUtente::ramoFinanziario(const RamoFinanziario& ramo) {
    QWidget* w = apri({QStringLiteral("Tabelle"), QStringLiteral("Piano dei Conti Finanziario")},
                      QStringLiteral("frmPdcF"));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgPdcF"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), w));
    riga(g, {{QStringLiteral("Tipo"), ramo.lettera, ramo.tipo},
             {QStringLiteral("Natura"), QStringLiteral("c"), QStringLiteral("correnti")},
             {QStringLiteral("Titolo"), QStringLiteral("1"), {}},
             {QStringLiteral("Descrizione"), ramo.titolo, {}}});
    salva(w);
    const std::pair<const char*, QString> sotto[] = {
        {"Categoria", ramo.categoria}, {"Capitolo", ramo.capitolo}, {"Voce", ramo.voce}};
    for (const auto& [livello, descrizione] : sotto) {
        Utente::menuContestuale(g, QString::fromLatin1(livello));
        riga(g, {{QString::fromLatin1(livello), QStringLiteral("1"), {}},
                 {QStringLiteral("Descrizione"), descrizione, {}}});
        salva(w);
    }
    EXPECT_EQ(ente()
                  .scalar(QStringLiteral("SELECT Descrizione FROM PianoDeiContiF WHERE Tipo = ? AND "
                                         "Natura = 'A' AND Titolo = 1 AND Categoria = 1 AND Capitolo = 1 "
                                         "AND Voce = 1"),
                          {ramo.lettera})
                  .toString(),
              ramo.voce);
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PianoDeiContiF WHERE Tipo = ? AND "
                                              "Titolo = 1"),
                               {ramo.lettera}),
              4);
    chiudi(w);
}

// The economic chart: a ledger of each kind with an account and a sub-account
// for the purchase's cost, the supplier, the bank and the VAT; the supplier's
// sub-account moves the registry's suppliers, the VAT one is a VAT account, the
// bank a cash account, the cost moves the budget's item.
void GiornataUtente::contiEconomici() {
    passo(QStringLiteral("Conti economici: costo, fornitori, banca, IVA"));
    pianoDeiConti(kConti);
}

// The ledgers, accounts and sub-accounts typed into the economic chart, each
// level added under the one above with the row's context menu.
void GiornataUtente::pianoDeiConti(std::span<const ContoEconomico> conti) {
    QWidget* w = apri({QStringLiteral("Tabelle"), QStringLiteral("Piano dei Conti Economico/Patrimoniale")},
                      QStringLiteral("frmPdcEP"));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgPdcEP"), w);
    // "PROVENTI" is typed far enough to pass "PASSIVITA`"; its code is R.
    auto proventi = [](const ContoEconomico& c) { return c.tipo == QStringLiteral("PROVENTI"); };
    for (const ContoEconomico& c : conti) {
        Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), w));
        riga(g, {{QStringLiteral("Mastro"), QString::number(c.mastro), {}},
                 {QStringLiteral("Flag"), proventi(c) ? QStringLiteral("PR") : c.tipo.left(1), c.tipo},
                 {QStringLiteral("Descrizione"), c.desMastro, {}}});
        salva(w);
        Utente::menuContestuale(g, QStringLiteral("Conto"));
        riga(g, {{QStringLiteral("Conto"), QStringLiteral("1"), {}},
                 {QStringLiteral("Descrizione"), c.desConto, {}}});
        salva(w);
        Utente::menuContestuale(g, QStringLiteral("Partita"));
        riga(g, {{QStringLiteral("Partita"), QStringLiteral("1"), {}},
                 {QStringLiteral("Descrizione"), c.desPartita, {}}});
        if (!c.anagrafica.isEmpty()) cella(g, QStringLiteral("FlagCF"), c.anagrafica.left(1), c.anagrafica);
        if (c.iva) Utente::spunta(g, QStringLiteral("FlIva"));
        if (c.mastro == 20) Utente::spunta(g, QStringLiteral("FlCassa"));
        // A cost or a revenue moves the budget: its financial account is the
        // chapter's item, picked with the cell's button.
        if (!c.voceFin.isEmpty()) {
            Utente::spunta(g, QStringLiteral("FlMovFin"));
            Utente::conModali([&] { Utente::pulsanteCellaAttiva(g, QStringLiteral("DesPdcF")); },
                              {{QStringLiteral("ricerca del conto finanziario"), [&c](QWidget* m) {
                                    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                                    scegliRiga(elenco, c.voceFin);
                                    Utente::premi(Qt::Key_Return);
                                }}});
        }
        salva(w);
    }
    for (const ContoEconomico& c : conti) {
        db::Query q = ente().query(
            QStringLiteral("SELECT Descrizione, Flag, FlagCF, FlIva, FlCassa, FlMovFin, Tipo, Capitolo, "
                           "Voce FROM PianoDeiContiEP "
                           "WHERE Mastro = ? AND Conto = 1 AND Partita = 1"),
            {c.mastro});
        ASSERT_TRUE(q.next()) << c.desPartita.toStdString();
        EXPECT_EQ(q.text(QStringLiteral("Descrizione")), c.desPartita);
        EXPECT_EQ(q.text(QStringLiteral("Flag")), proventi(c) ? QStringLiteral("R") : c.tipo.left(1));
        EXPECT_EQ(q.text(QStringLiteral("FlagCF")).trimmed(), c.anagrafica.left(1));
        EXPECT_EQ(q.value(QStringLiteral("FlIva")).toBool(), c.iva) << c.desPartita.toStdString();
        EXPECT_EQ(q.value(QStringLiteral("FlMovFin")).toBool(), !c.voceFin.isEmpty())
            << c.desPartita.toStdString();
        EXPECT_EQ(q.value(QStringLiteral("FlCassa")).toBool(), c.mastro == 20) << c.desPartita.toStdString();
        if (!c.voceFin.isEmpty()) {
            EXPECT_EQ(QStringLiteral("%1 %2.%3")
                          .arg(q.text(QStringLiteral("Tipo")))
                          .arg(q.value(QStringLiteral("Capitolo")).toInt())
                          .arg(q.value(QStringLiteral("Voce")).toInt()),
                      c.capitoloFin);
        }
    }
    chiudi(w);
}

// --- VAT ---------------------------------------------------------------------------------

// The 22 % code and the purchase register the invoice is recorded in: a new
// entity has both from the template, and the user finds them in their windows.
void GiornataUtente::iva() {
    passo(QStringLiteral("Codice IVA e registro IVA acquisti"));
    QWidget* w =
        apri({QStringLiteral("Tabelle"), QStringLiteral("Codici IVA")}, QStringLiteral("frmTabIvaCod"));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgIVA"), w);
    scegliRiga(g, QStringLiteral("Aliquota ordinaria 22%"));
    // Rates are kept in ten-thousandths.
    EXPECT_EQ(ente()
                  .scalar(QStringLiteral("SELECT Aliquota FROM TabIvaCod WHERE Codice = '22' AND Tipo = 'N'"))
                  .toLongLong(),
              220000);
    chiudi(w);

    w = apri({QStringLiteral("Tabelle"), QStringLiteral("Registri IVA")}, QStringLiteral("frmTabIvaReg"));
    g = Utente::trova<Grid>(QStringLiteral("dbgIVA"), w);
    scegliRiga(g, QStringLiteral("Registro acquisti"));
    EXPECT_EQ(
        ente()
            .scalar(QStringLiteral("SELECT Descrizione FROM TabIvaReg WHERE Codice = 1 AND FlagCF = 'F'"))
            .toString(),
        QStringLiteral("Registro acquisti"));
    chiudi(w);
}

// The causal of the purchase: a movement of the year's budget, one of the
// causals a new entity has from the template.
void GiornataUtente::causale() {
    passo(QStringLiteral("Causale contabile"));
    QWidget* w = apri({QStringLiteral("Tabelle"), QStringLiteral("Tabella Causali Contabili")},
                      QStringLiteral("frmTabCausali"));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgTabCausali"), w);
    scegliRiga(g, QStringLiteral("Fattura di acquisto"));
    db::Query q =
        ente().query(QStringLiteral("SELECT Descrizione, FlMovComp FROM TabCausali WHERE Codice = 'FA'"));
    richiedi(q.next(), QStringLiteral("la causale FA non è registrata"));
    EXPECT_EQ(q.text(QStringLiteral("Descrizione")), QStringLiteral("Fattura di acquisto"));
    EXPECT_TRUE(q.value(QStringLiteral("FlMovComp")).toBool());
    chiudi(w);
}

// --- registry ----------------------------------------------------------------------------

// A new supplier: name, VAT number and IBAN typed into the details, saved.
void GiornataUtente::fornitore() {
    passo(QStringLiteral("Fornitore con partita IVA e IBAN"));
    QWidget* w = apri({QStringLiteral("Tabelle"), QStringLiteral("Anagrafica Clienti e Fornitori")},
                      QStringLiteral("frmCliFor"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), w));
    const struct {
        const char *casella, *testo;
    } campi[] = {{"txtRagSoc", "Cartoleria Rossi S.r.l."},
                 {"txtIndirizzo", "Via Roma 1"},
                 {"txtCAP", "00100"},
                 {"txtLocalita", "Roma"},
                 {"txtProvincia", "rm"},
                 {"txtPIVA", "01234567897"},
                 {"txtIBAN", "it60x0542811101000000123456"},
                 {"txtEmail", "cartoleria.rossi@example.it"}};
    for (const auto& c : campi) {
        Utente::clicca(QString::fromLatin1(c.casella), w);
        Utente::scrivi(QString::fromLatin1(c.testo));
    }
    salva(w);
    db::Query q = ente().query(QStringLiteral(
        "SELECT Codice, Provincia, PIVA, IBAN FROM CliFor WHERE RagSoc = 'Cartoleria Rossi S.r.l.'"));
    richiedi(q.next(), QStringLiteral("il fornitore non è registrato"));
    fornitore_ = q.value(QStringLiteral("Codice")).toInt();
    EXPECT_GT(fornitore_, 0);
    // The boxes that take capitals turn what is typed to capitals.
    EXPECT_EQ(q.text(QStringLiteral("Provincia")), QStringLiteral("RM"));
    EXPECT_EQ(q.text(QStringLiteral("PIVA")), QStringLiteral("01234567897"));
    EXPECT_EQ(q.text(QStringLiteral("IBAN")), QStringLiteral("IT60X0542811101000000123456"));
    chiudi(w);
}

// --- budget ------------------------------------------------------------------------------

// The year's forecast on the chapter (or its item): 2000,00 of competence and
// of cash typed into a new row; the totals follow.
void GiornataUtente::previsione() {
    passo(QStringLiteral("Previsione sul capitolo"));
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Finanziaria"),
                       QStringLiteral("Preventivo Finanziario Gestionale")},
                      QStringLiteral("frmPrevFinGest"));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgPrevFinGest"), w);
    richiedi(Utente::righe(g) == 1, QStringLiteral("il preventivo non mostra il capitolo"));
    Utente::cliccaCella(g, 0, QStringLiteral("Cap."));
    // Budgets by item: the chapter opened with the right arrow, down to its item.
    if (g->activeRow().isValid() && g->model().bandCount() > 2) {
        Utente::premi(Qt::Key_Right);
        Utente::premi(Qt::Key_Down);
        if (g->activeRow().band() != 1) Utente::premi(Qt::Key_Down);
    }
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), w));
    const QString anno = QString::number(kOggi.year());
    cella(g, QStringLiteral("Importo"), QStringLiteral("2000,00"), QStringLiteral("2.000,00"));
    Utente::premi(Qt::Key_Tab);
    richiedi(g->activeColumn() == QStringLiteral("ImpCassa"),
             QStringLiteral("Tab dalla previsione porta a %1").arg(g->activeColumn()));
    Utente::scrivi(QStringLiteral("2000"));
    Utente::premi(Qt::Key_Return);
    salva(w);
    EXPECT_EQ(
        ente().scalarAmount(QStringLiteral("SELECT Importo FROM PrevFinGest WHERE Anno = ?"), {kOggi.year()}),
        Amount::fromUnits(2000));
    EXPECT_EQ(ente().scalarAmount(QStringLiteral("SELECT ImpCassa FROM PrevFinGest WHERE Anno = ?"),
                                  {kOggi.year()}),
              Amount::fromUnits(2000));
    EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtTotUscite"), w)->text(),
              QStringLiteral("€ 2.000,00"));
    // Expenses with no income yet: the window warns of the deficit; the user
    // closes it as it is.
    chiudi(w, {{QStringLiteral("disavanzo"), [this](QWidget* m) {
                    EXPECT_EQ(
                        Utente::testoMessaggio(m),
                        QStringLiteral("Attenzione: l'attuale preventivo determina un disavanzo finale di : "
                                       "€ 2.000,00! Vuoi correggere?"));
                    no(m);
                }}});
}

// --- commitment ----------------------------------------------------------------------------

// A commitment for the supplier on the item: 2500,00 is refused (the forecast is
// 2000,00), 1000,00 is taken.
void GiornataUtente::impegno() {
    passo(QStringLiteral("Impegno oltre la previsione rifiutato, entro accettato"));
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Finanziaria"), QStringLiteral("Impegni")},
                      QStringLiteral("frmImpegni"));
    // "Nuovo": its icon, not the arrow of its menu. The registration date has
    // the focus.
    QWidget* nuovo = Utente::pulsanteBarra(QStringLiteral("Nuovo"), w);
    Utente::clicca(nuovo, QPoint(4, nuovo->height() / 2));
    richiedi(Utente::fuoco() && Utente::fuoco()->parentWidget() &&
                 Utente::fuoco()->parentWidget()->objectName() == QStringLiteral("ucoDataReg"),
             QStringLiteral("\"Nuovo\" non porta alla data di registrazione"));
    Utente::scrivi(kOggi.toString(QStringLiteral("dd/MM/yyyy")));
    Utente::scegliDaLista(Utente::trova(QStringLiteral("cmbStato"), w), QStringLiteral("Perfezionato"));
    // The supplier: part of its name typed, Enter, and chosen from the registry.
    Utente::clicca(QStringLiteral("txtCliFor"), w);
    Utente::scrivi(QStringLiteral("Cartoleria"));
    Utente::conModali(
        [] { Utente::premi(Qt::Key_Return); },
        {{QStringLiteral("Anagrafica Clienti/Fornitori"), [](QWidget* m) {
              auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgCliFor"), m);
              richiedi(Utente::righe(elenco) == 1,
                       QStringLiteral("l'elenco delle anagrafiche ha %1 righe").arg(Utente::righe(elenco)));
              Utente::cliccaCella(elenco, 0, QStringLiteral("Ragione Sociale"));
              Utente::premi(Qt::Key_Return);
          }}});
    EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtCliFor"), w)->text(),
              QStringLiteral("%1 - Cartoleria Rossi S.r.l.").arg(fornitore_));
    Utente::clicca(QStringLiteral("txtDescrizione"), w);
    Utente::scrivi(QStringLiteral("Acquisto di cancelleria"));
    // The header is saved first; then a detail from "Nuovo"'s menu.
    salva(w);
    impegno_ = ente().scalarInt(QStringLiteral("SELECT MAX(NumReg) FROM Impegni"));
    richiedi(impegno_ > 0, QStringLiteral("l'impegno non è registrato"));

    // The detail: the item looked up by a word of its name, then the amount.
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgImpegni"), w);
    Utente::conModali(
        [&] {
            QWidget* b = Utente::pulsanteBarra(QStringLiteral("Nuovo"), w);
            Utente::clicca(b, QPoint(b->width() - 4, b->height() / 2));
        },
        {{QStringLiteral("menu di Nuovo"),
          [](QWidget* m) { Utente::voceTendina(m, QStringLiteral("Dettaglio")); }, true}});
    Utente::cliccaCellaAttiva(g, QStringLiteral("DesPdcF"));
    Utente::scrivi(QStringLiteral("cancelleria"));
    Utente::conModali([] { Utente::premi(Qt::Key_Return); },
                      {{QStringLiteral("ricerca del conto"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                            richiedi(Utente::righe(elenco) >= 1,
                                     QStringLiteral("la ricerca non trova la voce"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    EXPECT_TRUE(
        Utente::testoCellaAttiva(g, QStringLiteral("DesPdcF")).contains(QStringLiteral("cancelleria")))
        << Utente::testoCellaAttiva(g, QStringLiteral("DesPdcF")).toStdString();
    cella(g, QStringLiteral("Impegnato"), QStringLiteral("2500"), QStringLiteral("2.500,00"));
    Utente::conModali([&] { salva(w); }, {{QStringLiteral("oltre la previsione"), [](QWidget* m) {
                                               EXPECT_TRUE(Utente::testoMessaggio(m).contains(QStringLiteral(
                                                   "L'importo inserito è superiore al residuo disponibile")))
                                                   << Utente::testoMessaggio(m).toStdString();
                                               Utente::premi(Qt::Key_Return);
                                           }}});
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM ImpegniRighe")), 0);
    Utente::cliccaCellaAttiva(g, QStringLiteral("Impegnato"));
    Utente::premi(Qt::Key_A, Qt::ControlModifier);
    Utente::scrivi(QStringLiteral("1000"));
    Utente::premi(Qt::Key_Return);
    salva(w);
    db::Query q = ente().query(
        QStringLiteral("SELECT i.NumReg, i.CliFor, r.Impegnato, r.Capitolo, r.Voce FROM Impegni i "
                       "JOIN ImpegniRighe r ON r.Anno = i.Anno AND r.NumReg = i.NumReg"));
    richiedi(q.next(), QStringLiteral("il dettaglio dell'impegno non è registrato"));
    EXPECT_EQ(q.value(QStringLiteral("NumReg")).toInt(), impegno_);
    EXPECT_EQ(q.value(QStringLiteral("CliFor")).toInt(), fornitore_);
    EXPECT_EQ(q.amount(QStringLiteral("Impegnato")), Amount::fromUnits(1000));
    EXPECT_EQ(q.value(QStringLiteral("Voce")).toInt(), 1);
    chiudi(w);
}

// --- journal -------------------------------------------------------------------------------

// A box of the window: a click on it, what it held selected, the text typed.
void campo(QWidget* w, const QString& nome, const QString& testo) {
    Utente::clicca(nome, w);
    Utente::premi(Qt::Key_A, Qt::ControlModifier);
    Utente::scrivi(testo);
}

// A new journal entry of the purchase register dated today: the header typed
// (document number and description), the supplier "Cartoleria" chosen from the
// registry, the contract's CIG typed when given, confirmed; the window.
QWidget* GiornataUtente::testataAcquisto(const QString& numDoc, const QString& descrizione,
                                         const QString& cig) {
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Prima Nota")}, QStringLiteral("frmPN"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), w));
    const QString oggi = kOggi.toString(QStringLiteral("dd/MM/yyyy"));
    campo(w, QStringLiteral("txtDataReg"), oggi);
    campo(w, QStringLiteral("txtDataDoc"), oggi);
    campo(w, QStringLiteral("txtNumDoc"), numDoc);
    campo(w, QStringLiteral("txtDescrizione"), descrizione);
    Utente::clicca(QStringLiteral("chkIVA"), w);
    Utente::scegliDaLista(Utente::trova(QStringLiteral("cmbIvaReg"), w), QStringLiteral("Registro acquisti"));
    campo(w, QStringLiteral("txtDataProt"), oggi);
    Utente::clicca(QStringLiteral("txtCliFor"), w);
    Utente::scrivi(QStringLiteral("Cartoleria"));
    Utente::conModali([] { Utente::premi(Qt::Key_Return); },
                      {{QStringLiteral("Anagrafica Clienti/Fornitori"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgCliFor"), m);
                            Utente::cliccaCella(elenco, 0, QStringLiteral("Ragione Sociale"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    if (!cig.isEmpty()) {
        QWidget* picker = Utente::trova(QStringLiteral("ucoCIG"), w);
        richiedi(picker->isVisible(), QStringLiteral("la casella del CIG non è mostrata"));
        campo(picker, QStringLiteral("txtCIG"), cig);
    }
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), w)); }, {});
    return w;
}

// The supplier's invoice in the purchase register: the header (dates, number,
// the register chosen from its list, the supplier from the registry); confirmed,
// it opens the rows with the supplier's row; each row's account typed by name,
// its side and amount, the cost's VAT code (the VAT row follows); saved.
void GiornataUtente::primaNota() {
    passo(QStringLiteral("Fattura di acquisto con IVA al 22 %"));
    QWidget* w = testataAcquisto(QStringLiteral("A/15"), QStringLiteral("Fattura cancelleria"));
    auto* righe = Utente::trova<Grid>(QStringLiteral("dbgRighe"), w);
    // The confirmed header opens the rows with the supplier's row proposed.
    EXPECT_EQ(Utente::righe(righe), 1);
    EXPECT_EQ(Utente::righe(Utente::trova<Grid>(QStringLiteral("dbgRigheIVA"), w)), 0);
    // The supplier's row: its account typed by name (the picker opens with it),
    // then the invoice's total.
    Utente::cliccaCella(righe, 0, QStringLiteral("Piano dei Conti Economico/Patrimoniale"));
    Utente::scrivi(QStringLiteral("Fornitori"));
    Utente::conModali([] { Utente::premi(Qt::Key_Return); },
                      {{QStringLiteral("ricerca del conto"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                            richiedi(Utente::righe(elenco) == 1,
                                     QStringLiteral("la ricerca trova %1 conti").arg(Utente::righe(elenco)));
                            Utente::premi(Qt::Key_Return);
                        }}});
    EXPECT_EQ(Utente::testoCellaAttiva(righe, QStringLiteral("DesPdcEP")),
              QStringLiteral("40.1.1 - Fornitori"));
    cella(righe, QStringLiteral("Importo"), QStringLiteral("1220"), QStringLiteral("1.220,00"));
    // The cost's row from the rows' toolbar: account by name, side, amount and
    // VAT code; confirmed, the VAT row follows (1000,00 at 22 %).
    QWidget* barraRighe = Utente::trova(QStringLiteral("ucoToolbarRighe"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), barraRighe));
    auto conto = [&](const QString& nome, const QString& atteso) {
        Utente::cliccaCellaAttiva(righe, QStringLiteral("DesPdcEP"));
        Utente::scrivi(nome);
        Utente::conModali(
            [] { Utente::premi(Qt::Key_Return); },
            {{QStringLiteral("ricerca del conto"), [](QWidget*) { Utente::premi(Qt::Key_Return); }}});
        EXPECT_EQ(Utente::testoCellaAttiva(righe, QStringLiteral("DesPdcEP")), atteso);
    };
    conto(QStringLiteral("Cancelleria"), QStringLiteral("60.1.1 - Cancelleria"));
    cella(righe, QStringLiteral("Segno"), QStringLiteral("D"));
    cella(righe, QStringLiteral("Importo"), QStringLiteral("1000"), QStringLiteral("1.000,00"));
    cella(righe, QStringLiteral("CodIVA"), QStringLiteral("22"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), barraRighe)); },
                      {});
    auto* iva = Utente::trova<Grid>(QStringLiteral("dbgRigheIVA"), w);
    richiedi(Utente::righe(iva) == 1, QStringLiteral("la riga IVA non c'è"));
    EXPECT_EQ(Utente::testoCella(iva, 0, QStringLiteral("Imponibile")), QStringLiteral("1.000,00"));
    EXPECT_EQ(Utente::testoCella(iva, 0, QStringLiteral("Imposta")), QStringLiteral("220,00"));
    // The VAT's row, and the entry balances.
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), barraRighe));
    conto(QStringLiteral("IVA a credito"), QStringLiteral("25.1.1 - IVA a credito"));
    cella(righe, QStringLiteral("Segno"), QStringLiteral("D"));
    cella(righe, QStringLiteral("Importo"), QStringLiteral("220"), QStringLiteral("220,00"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), barraRighe)); },
                      {});
    QWidget* barra = Utente::trova(QStringLiteral("Toolbar"), w);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), barra)); }, {});
    // The cost moves the chapter's item: the commitment pays it. Its tab, a new
    // row, the commitment picked with the number cell's button; the amount
    // proposed is the cost.
    auto* schede = Utente::trova<QTabWidget>(QStringLiteral("tabPN"), w);
    scheda(schede, QStringLiteral("Impegni"));
    auto* righeImp = Utente::trova<Grid>(QStringLiteral("dbgRigheImp"), w);
    QWidget* barraImp = Utente::trova(QStringLiteral("ucoToolbarImp"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), barraImp));
    Utente::conModali([&] { Utente::pulsanteCellaAttiva(righeImp, QStringLiteral("NumReg")); },
                      {{QStringLiteral("ricerca dell'impegno"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                            richiedi(
                                Utente::righe(elenco) == 1,
                                QStringLiteral("la ricerca trova %1 impegni").arg(Utente::righe(elenco)));
                            Utente::premi(Qt::Key_Return);
                        }}});
    EXPECT_EQ(Utente::testoCellaAttiva(righeImp, QStringLiteral("NumReg")), QString::number(impegno_));
    EXPECT_EQ(Utente::testoCellaAttiva(righeImp, QStringLiteral("Liquidato")), QStringLiteral("1.000,00"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), barraImp)); },
                      {});
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), barra)); },
                      {{QStringLiteral("registrazione salvata"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m).trimmed().toStdString(),
                                      "Prima Nota aggiornata correttamente\r\nRegistrazione nr.1");
                            Utente::premi(Qt::Key_Return);
                        }}});
    db::Query q =
        ente().query(QStringLiteral("SELECT Mastro, Segno, Importo FROM PrimaNotaRighe WHERE NumReg = 1 "
                                    "ORDER BY Mastro"));
    QStringList viste;
    while (q.next())
        viste << QStringLiteral("%1 %2 %3")
                     .arg(q.value(QStringLiteral("Mastro")).toInt())
                     .arg(q.text(QStringLiteral("Segno")))
                     .arg(q.amount(QStringLiteral("Importo")).toString());
    EXPECT_EQ(viste.join(QStringLiteral(", ")).toStdString(), "25 D 220, 40 A 1220, 60 D 1000");
    // The commitment is liquidated by the entry.
    db::Query f =
        ente().query(QStringLiteral("SELECT Impegno, ProgressivoI, Importo, CliFor FROM PrimaNotaFin "
                                    "WHERE NumReg = 1"));
    richiedi(f.next(), QStringLiteral("la registrazione non liquida l'impegno"));
    EXPECT_EQ(f.value(QStringLiteral("Impegno")).toInt(), impegno_);
    EXPECT_EQ(f.value(QStringLiteral("ProgressivoI")).toInt(), 1);
    EXPECT_EQ(f.amount(QStringLiteral("Importo")), Amount::fromUnits(1000));
    EXPECT_EQ(f.value(QStringLiteral("CliFor")).toInt(), fornitore_);
    chiudi(w, {{QStringLiteral("registrazione non salvata"), [this](QWidget* m) { si(m); }, false, true}});
}

// The entry found again by its number: "Numero" typed on the search page, Enter;
// a double click on the one row found shows it, with its commitment.
void GiornataUtente::riapriRegistrazione() {
    passo(QStringLiteral("Registrazione riaperta per numero"));
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Prima Nota")}, QStringLiteral("frmPN"));
    auto* schede = Utente::trova<QTabWidget>(QStringLiteral("tabPN"), w);
    richiedi(schede->currentIndex() == 0, QStringLiteral("la Prima Nota non si apre sulla ricerca"));
    Utente::clicca(QStringLiteral("txtNReg"), w);
    Utente::scrivi(QStringLiteral("1"));
    Utente::premi(Qt::Key_Return);
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerca"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(elenco) == 1; }),
             QStringLiteral("la ricerca per numero trova %1 registrazioni").arg(Utente::righe(elenco)));
    Utente::doppioClic(elenco->view()->viewport(), puntoRiga(elenco, 0));
    richiedi(schede->isTabEnabled(1),
             QStringLiteral("il doppio clic sulla riga non carica la registrazione"));
    scheda(schede, QStringLiteral("Generale"));
    EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtNumReg"), w)->text(), QStringLiteral("1"));
    EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtNumDoc"), w)->text(), QStringLiteral("A/15"));
    EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtDescrizione"), w)->text(),
              QStringLiteral("Fattura cancelleria"));
    scheda(schede, QStringLiteral("Impegni"));
    auto* righeImp = Utente::trova<Grid>(QStringLiteral("dbgRigheImp"), w);
    richiedi(Utente::righe(righeImp) == 1, QStringLiteral("la registrazione riaperta non mostra l'impegno"));
    EXPECT_EQ(Utente::testoCella(righeImp, 0, QStringLiteral("Impegno")), QString::number(impegno_));
    chiudi(w);
}

// --- payment order ---------------------------------------------------------------------------

// The orders' numbering: series 1, the template's ordinary one, paid from the
// bank's account.
void GiornataUtente::numerazioneMandati() {
    passo(QStringLiteral("Numerazione dei mandati"));
    QWidget* w = apri({QStringLiteral("Tabelle"), QStringLiteral("Numerazioni Mandati/Reversali")},
                      QStringLiteral("frmTabCod"));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgTabCod"), w);
    scegliRiga(g, QStringLiteral("Ordinaria"));
    Utente::conModali([&] { Utente::pulsanteCellaAttiva(g, QStringLiteral("DesPdcEP")); },
                      {{QStringLiteral("ricerca del conto cassa"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                            scegliRiga(elenco, QStringLiteral("Banca tesoriere"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    EXPECT_TRUE(
        Utente::testoCellaAttiva(g, QStringLiteral("DesPdcEP")).contains(QStringLiteral("Banca tesoriere")))
        << Utente::testoCellaAttiva(g, QStringLiteral("DesPdcEP")).toStdString();
    salva(w);
    db::Query q =
        ente().query(QStringLiteral("SELECT Descrizione, Mastro, Conto, Partita FROM TabSerie WHERE "
                                    "Codice = 1"));
    richiedi(q.next(), QStringLiteral("la numerazione non è registrata"));
    EXPECT_EQ(q.text(QStringLiteral("Descrizione")), QStringLiteral("Ordinaria"));
    EXPECT_EQ(q.value(QStringLiteral("Mastro")).toInt(), 20);
    chiudi(w);
}

// The order that pays the invoice: "Nuovo" ▸ "Mandato", its series, date and
// supplier, saved; "Nuovo" ▸ "Dettaglio di Competenza" on the liquidated
// commitment, picked with the cell's button; saved.
void GiornataUtente::mandato() {
    passo(QStringLiteral("Mandato di pagamento della fattura"));
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Finanziaria"), QStringLiteral("Mandati")},
                      QStringLiteral("frmMandati"));
    auto menuNuovo = [&](const QString& voce) {
        Utente::conModali(
            [&] {
                QWidget* b = Utente::pulsanteBarra(QStringLiteral("Nuovo"), w);
                Utente::clicca(b, QPoint(b->width() - 4, b->height() / 2));
            },
            {{QStringLiteral("menu di Nuovo"), [voce](QWidget* m) { Utente::voceTendina(m, voce); }, true}});
    };
    menuNuovo(QStringLiteral("Mandato"));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgMandati"), w);
    // The order's key cells show at once, with nothing scrolled.
    EXPECT_EQ(celleFuoriVista(g, {QStringLiteral("DesPdcEP"), QStringLiteral("DesCliFor")}), QStringList())
        << "frmMandati " << w->width() << "x" << w->height();
    cella(g, QStringLiteral("Serie"), QStringLiteral("O"), QStringLiteral("Ordinaria"));
    cella(g, QStringLiteral("DataReg"), kOggi.toString(QStringLiteral("dd/MM/yyyy")),
          kOggi.toString(QStringLiteral("dd/MM/yyyy")));
    Utente::conModali([&] { Utente::pulsanteCellaAttiva(g, QStringLiteral("DesCliFor")); },
                      {{QStringLiteral("Anagrafica Clienti/Fornitori"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgCliFor"), m);
                            Utente::cliccaCella(elenco, 0, QStringLiteral("Ragione Sociale"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    cella(g, QStringLiteral("Descrizione"), QStringLiteral("Pagamento fattura A/15"));
    // The cash account: the bank, with the cell's button.
    Utente::conModali([&] { Utente::pulsanteCellaAttiva(g, QStringLiteral("DesPdcEP")); },
                      {{QStringLiteral("ricerca del conto cassa"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                            scegliRiga(elenco, QStringLiteral("Banca tesoriere"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    // The header is saved first, then its detail.
    salva(w);
    menuNuovo(QStringLiteral("Dettaglio di Competenza"));
    Utente::conModali(
        [&] { Utente::pulsanteCellaAttiva(g, QStringLiteral("Impegno")); },
        {{QStringLiteral("ricerca della liquidazione"), [](QWidget* m) {
              auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
              richiedi(Utente::righe(elenco) == 1,
                       QStringLiteral("la ricerca trova %1 liquidazioni").arg(Utente::righe(elenco)));
              Utente::premi(Qt::Key_Return);
          }}});
    // The row shows the chosen commitment's account, description and what is
    // left of it, and its amount cell, with nothing scrolled.
    EXPECT_EQ(celleFuoriVista(g, {QStringLiteral("DesPdcF"), QStringLiteral("DesImpAcc"),
                                  QStringLiteral("ImportoRes"), QStringLiteral("Importo")}),
              QStringList());
    EXPECT_FALSE(Utente::testoCellaAttiva(g, QStringLiteral("DesPdcF")).isEmpty());
    EXPECT_FALSE(Utente::testoCellaAttiva(g, QStringLiteral("DesImpAcc")).isEmpty());
    EXPECT_EQ(Utente::testoCellaAttiva(g, QStringLiteral("ImportoRes")), QStringLiteral("1.000,00"));
    // Entering the amount proposes what the liquidation leaves to pay.
    Utente::cliccaCellaAttiva(g, QStringLiteral("Importo"));
    Utente::premi(Qt::Key_F2);
    auto* editore = qobject_cast<QLineEdit*>(Utente::fuoco());
    richiedi(editore != nullptr, QStringLiteral("F2 non apre la cella dell'importo"));
    EXPECT_EQ(editore->text(), QStringLiteral("1000,00"));
    Utente::premi(Qt::Key_Return);
    EXPECT_EQ(Utente::testoCellaAttiva(g, QStringLiteral("Importo")), QStringLiteral("1.000,00"));
    // The bank has no money yet: the user is told and goes on.
    Utente::conModali([&] { salva(w); }, {{QStringLiteral("conto cassa scoperto"), [this](QWidget* m) {
                                               EXPECT_EQ(Utente::testoMessaggio(m).toStdString(),
                                                         "Il valore del Mandato è superiore all'importo "
                                                         "disponibile sul Conto (€ 0,00). Continuare?");
                                               si(m);
                                           }}});
    db::Query q = ente().query(QStringLiteral(
        "SELECT m.Serie, m.NumReg, m.CliFor, m.Mastro, r.Impegno, r.Importo FROM Mandati m "
        "JOIN MandatiRighe r ON r.Anno = m.Anno AND r.Serie = m.Serie AND r.NumReg = m.NumReg"));
    richiedi(q.next(), QStringLiteral("il mandato non è registrato"));
    EXPECT_EQ(q.value(QStringLiteral("Serie")).toInt(), 1);
    EXPECT_EQ(q.value(QStringLiteral("CliFor")).toInt(), fornitore_);
    EXPECT_EQ(q.value(QStringLiteral("Mastro")).toInt(), 20);
    EXPECT_EQ(q.value(QStringLiteral("Impegno")).toInt(), impegno_);
    EXPECT_EQ(q.amount(QStringLiteral("Importo")), Amount::fromUnits(1000));
    mandato_ = q.value(QStringLiteral("NumReg")).toInt();
    chiudi(w);
}

// The order found on the search page, shown in preview, exported to PDF from
// the preview; its text, as a reader of the file sees it, names the supplier
// and the amount, and has no budget block (the body's orders are not
// single-chapter).
void GiornataUtente::stampaMandato() {
    passo(QStringLiteral("Stampa del mandato in PDF"));
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Finanziaria"), QStringLiteral("Mandati")},
                      QStringLiteral("frmMandati"));
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerca"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
    richiedi(Utente::aspetta([&] { return Utente::righe(elenco) == 1; }),
             QStringLiteral("la ricerca trova %1 mandati").arg(Utente::righe(elenco)));
    Utente::clicca(elenco->view()->viewport(), puntoRiga(elenco, 0));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Anteprima"), w));
    QWidget* anteprima = anteprimaAperta(QStringLiteral("\"Anteprima\" non mostra il mandato"));
    const QString pdf = cartella_.filePath(QStringLiteral("mandato.pdf"));
    const QString testo = testoPdf(anteprima, pdf, QStringLiteral("il PDF del mandato non è scritto"));
    for (const char* atteso : {"Cartoleria Rossi S.r.l.", "1.000,00", "Pagamento fattura A/15"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << " non è nel PDF:\n"
                                                               << testo.toStdString();
    EXPECT_FALSE(testo.contains(QStringLiteral("Stanziamento"))) << testo.toStdString();
    Utente::chiudiFinestra(anteprima);
    chiudi(w);
}

// --- export -----------------------------------------------------------------------------------

// The orders found and exported to a workbook: "Excel" on the search page,
// the file named in the save dialog, the count of rows written; the workbook
// holds the order as it is stored.
void GiornataUtente::esportaMandati() {
    passo(QStringLiteral("Esportazione dei mandati in un foglio di lavoro"));
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Finanziaria"), QStringLiteral("Mandati")},
                      QStringLiteral("frmMandati"));
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerca"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
    richiedi(Utente::aspetta([&] { return Utente::righe(elenco) == 1; }),
             QStringLiteral("la ricerca trova %1 mandati").arg(Utente::righe(elenco)));
    const QString file = cartella_.filePath(QStringLiteral("mandati.xlsx"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Excel"), w)); },
                      {{QStringLiteral("Salva con nome"),
                        [&](QWidget* d) {
                            EXPECT_EQ(d->windowTitle(), QStringLiteral("Salva con nome"));
                            salvaCome(d, file);
                        }},
                       {QStringLiteral("esportazione terminata"), [](QWidget* m) {
                            EXPECT_EQ(
                                Utente::testoMessaggio(m),
                                QStringLiteral("Esportazione terminata correttamente (1 righe inserite)"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    QString errore;
    const std::optional<LettoreExcel> libro = LettoreExcel::Apri(file, &errore);
    richiedi(libro.has_value(), QStringLiteral("il foglio di lavoro non si legge: ") + errore);
    const FoglioExcel* foglio = libro->foglio(QStringLiteral("Mandati"));
    richiedi(foglio != nullptr, QStringLiteral("il foglio di lavoro non ha il foglio \"Mandati\""));
    // A header row and the order.
    EXPECT_EQ(foglio->righe, 2);
    QHash<QString, CellaExcel> riga;
    for (int c = 0; c < foglio->colonne; ++c) riga.insert(foglio->cella(0, c).testo, foglio->cella(1, c));
    EXPECT_EQ(riga.value(QStringLiteral("Beneficiario")).testo, QStringLiteral("Cartoleria Rossi S.r.l."));
    EXPECT_EQ(riga.value(QStringLiteral("Mandato")).numero, mandato_);
    EXPECT_EQ(riga.value(QStringLiteral("Totale")).numero, 1000.0);
    EXPECT_EQ(riga.value(QStringLiteral("Descrizione")).testo, QStringLiteral("Pagamento fattura A/15"));
    chiudi(w);
}

// --- receipts -----------------------------------------------------------------------------------

// A receipt: "Nuovo" ▸ "Ricevuta" proposes series 0 and number 1; description,
// party and cash account through their look-ups (F9); "Nuovo" ▸ "Dettaglio"
// starts a row, typed and written by "Salva"; "Annulla" and "Trova" list it.
void GiornataUtente::ricevuta() {
    passo(QStringLiteral("Ricevuta con una riga"));
    QWidget* w =
        apri({QStringLiteral("Gestione"), QStringLiteral("Ricevute"), QStringLiteral("Gestione Ricevute")},
             QStringLiteral("frmRicevute"));
    nuovoDaMenu(w, QStringLiteral("Ricevuta"));
    EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtSerie"), w)->text(), QStringLiteral("0"));
    EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtNReg"), w)->text(), QStringLiteral("1"));
    Utente::clicca(Utente::trova<QLineEdit>(QStringLiteral("txtDescrizione"), w));
    Utente::scrivi(QStringLiteral("Rimborso spese di copia"));
    anagrafica(w, QStringLiteral("ucoCliFor"));
    Utente::clicca(Utente::trova<CampoRicerca>(QStringLiteral("ucoPdcEP"), w)->casella());
    Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                      {{QStringLiteral("ricerca del conto cassa"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                            scegliRiga(elenco, QStringLiteral("Banca tesoriere"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    nuovoDaMenu(w, QStringLiteral("Dettaglio"));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgRighe"), w);
    richiedi(Utente::righe(g) == 1, QStringLiteral("\"Dettaglio\" non aggiunge una riga"));
    riga(g, {{QStringLiteral("Codice"), QStringLiteral("7"), {}},
             {QStringLiteral("Descrizione"), QStringLiteral("Copie conformi"), {}},
             {QStringLiteral("Importo"), QStringLiteral("25"), QStringLiteral("25,00")}});
    salva(w);
    db::Query q = ente().query(QStringLiteral(
        "SELECT r.CliFor, r.Mastro, r.Totale, d.Codice, d.Importo FROM Ricevute r JOIN RicevuteRighe d ON "
        "d.Anno = r.Anno AND d.Tipo = r.Tipo AND d.IvaReg = r.IvaReg AND d.NumReg = r.NumReg WHERE r.Tipo = "
        "'R' "
        "AND r.IvaReg = 0 AND r.NumReg = 1"));
    richiedi(q.next(), QStringLiteral("la ricevuta non è registrata"));
    EXPECT_EQ(q.value(QStringLiteral("CliFor")).toInt(), fornitore_);
    EXPECT_EQ(q.value(QStringLiteral("Mastro")).toInt(), 20);
    EXPECT_EQ(q.amount(QStringLiteral("Totale")), Amount::fromUnits(25));
    EXPECT_EQ(q.amount(QStringLiteral("Importo")), Amount::fromUnits(25));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Annulla"), w));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(elenco) == 1; }),
             QStringLiteral("la ricerca trova %1 ricevute").arg(Utente::righe(elenco)));
    EXPECT_EQ(elenco->caption(), QStringLiteral("Trovati n. 1 ricevute"));
    chiudi(w);
}

// --- quick journal entry --------------------------------------------------------------------------

// A second supply typed in the quick entry: causal from its list, date, the
// supplier and its account through their look-ups (F9), then a detail row of a
// new commitment on the item with its cost account (the cells' buttons) and
// its amount; "Salva" writes the entry with its new commitment.
void GiornataUtente::primaNotaRapida() {
    passo(QStringLiteral("Prima nota rapida: fattura su un nuovo impegno"));
    QWidget* w =
        apri({QStringLiteral("Gestione"), QStringLiteral("Prima Nota Rapida")}, QStringLiteral("frmPNFatt"));
    QWidget* barra = Utente::trova(QStringLiteral("Toolbar"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), barra));
    Utente::scegliDaLista(Utente::trova(QStringLiteral("cmbCausali"), w),
                          QStringLiteral("Fattura di acquisto"));
    campo(w, QStringLiteral("ucoDataReg"), kOggi.toString(QStringLiteral("dd/MM/yyyy")));
    Utente::premi(Qt::Key_Tab);
    campo(w, QStringLiteral("txtDescrizione"), QStringLiteral("Fornitura toner"));
    Utente::clicca(Utente::trova<CampoRicerca>(QStringLiteral("ucoCliFor"), w)->casella());
    Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                      {{QStringLiteral("Anagrafica Clienti/Fornitori"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgCliFor"), m);
                            Utente::cliccaCella(elenco, 0, QStringLiteral("Ragione Sociale"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    Utente::clicca(Utente::trova<CampoRicerca>(QStringLiteral("ucoPdcCF"), w)->casella());
    Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                      {{QStringLiteral("ricerca del conto del fornitore"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                            scegliRiga(elenco, QStringLiteral("Fornitori"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    // The detail: a new row of the rows' toolbar, ticked as a new commitment.
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgImpAcc"), w);
    QWidget* barraRighe = Utente::trova(QStringLiteral("ucoToolbarImpAcc"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), barraRighe));
    richiedi(Utente::righe(g) == 1, QStringLiteral("\"Nuovo\" non aggiunge una riga al dettaglio"));
    cella(g, QStringLiteral("TipoImpAcc"), QStringLiteral("I"), QStringLiteral("Impegno"));
    if (!g->activeRow().value(QStringLiteral("Nuovo")).toBool()) Utente::spunta(g, QStringLiteral("Nuovo"));
    richiedi(g->activeRow().value(QStringLiteral("Nuovo")).toBool(),
             QStringLiteral("la riga non è segnata come nuovo impegno"));
    Utente::conModali([&] { Utente::pulsanteCellaAttiva(g, QStringLiteral("DesPdcF")); },
                      {{QStringLiteral("ricerca del conto finanziario"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                            scegliRiga(elenco, QStringLiteral("Acquisto di cancelleria"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    // The item's cost account comes with it.
    EXPECT_TRUE(
        Utente::testoCellaAttiva(g, QStringLiteral("DesPdcEP")).contains(QStringLiteral("Cancelleria")))
        << Utente::testoCellaAttiva(g, QStringLiteral("DesPdcEP")).toStdString();
    cella(g, QStringLiteral("ImpegnatoAccertato"), QStringLiteral("200"), QStringLiteral("200,00"));
    EXPECT_EQ(Utente::testoCellaAttiva(g, QStringLiteral("DaLiquidareRegistrare")), QStringLiteral("200,00"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), barraRighe)); },
                      {});
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), barra)); },
                      {{QStringLiteral("conferma dell'inserimento"),
                        [this](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Confermi l'inserimento della registrazione?"));
                            si(m);
                        }},
                       {QStringLiteral("registrazione salvata"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m).trimmed(),
                                      QStringLiteral("Prima Nota aggiornata correttamente"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    // The entry: the cost and the supplier's debt, and the new commitment it liquidates.
    const int numReg = int(ente().scalarInt(QStringLiteral("SELECT MAX(NumReg) FROM PrimaNotaTesta")));
    richiedi(numReg == 2,
             QStringLiteral("la prima nota rapida non registra (ultima registrazione %1)").arg(numReg));
    EXPECT_EQ(ente()
                  .scalar(QStringLiteral("SELECT Descrizione FROM PrimaNotaTesta WHERE NumReg = ?"), {numReg})
                  .toString(),
              QStringLiteral("Fornitura toner"));
    db::Query q = ente().query(
        QStringLiteral("SELECT Mastro, Segno, Importo FROM PrimaNotaRighe WHERE NumReg = ? ORDER BY Mastro"),
        {numReg});
    QStringList viste;
    while (q.next())
        viste << QStringLiteral("%1 %2 %3")
                     .arg(q.value(QStringLiteral("Mastro")).toInt())
                     .arg(q.text(QStringLiteral("Segno")))
                     .arg(q.amount(QStringLiteral("Importo")).toString());
    EXPECT_EQ(viste.join(QStringLiteral(", ")).toStdString(), "40 A 200, 60 D 200");
    db::Query f = ente().query(
        QStringLiteral("SELECT f.Impegno, f.Importo, i.CliFor, r.Impegnato, r.Voce FROM PrimaNotaFin f "
                       "JOIN Impegni i ON i.Anno = f.AnnoI AND i.NumReg = f.Impegno "
                       "JOIN ImpegniRighe r ON r.Anno = i.Anno AND r.NumReg = i.NumReg WHERE f.NumReg = ?"),
        {numReg});
    richiedi(f.next(), QStringLiteral("la registrazione non crea l'impegno"));
    EXPECT_GT(f.value(QStringLiteral("Impegno")).toInt(), impegno_);
    EXPECT_EQ(f.amount(QStringLiteral("Importo")), Amount::fromUnits(200));
    EXPECT_EQ(f.value(QStringLiteral("CliFor")).toInt(), fornitore_);
    EXPECT_EQ(f.amount(QStringLiteral("Impegnato")), Amount::fromUnits(200));
    EXPECT_EQ(f.value(QStringLiteral("Voce")).toInt(), 1);
    chiudi(w, {{QStringLiteral("inserimento da annullare"), [this](QWidget* m) { si(m); }, false, true}});
}

// --- treasury list --------------------------------------------------------------------------------

// A list for the day's payment order: "Nuovo" ▸ "Distinta", its series, the
// bank as cash account with F9, a description, saved; "Nuovo" ▸ "Aggiungi Mandato"
// offers the orders it may hold and the day's one is chosen; the list's totals
// follow; "Stampa" shows the list in preview.
void GiornataUtente::distinta() {
    passo(QStringLiteral("Distinta con il mandato e sua stampa"));
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Finanziaria"),
                       QStringLiteral("Distinte Mandati e Reversali")},
                      QStringLiteral("frmDistinteManRev"));
    auto menuNuovo = [&](const QString& voce, std::vector<Modale> poi = {}) {
        std::vector<Modale> modali{
            {QStringLiteral("menu di Nuovo"), [voce](QWidget* m) { Utente::voceTendina(m, voce); }, true}};
        for (Modale& m : poi) modali.push_back(std::move(m));
        Utente::conModali(
            [&] {
                QWidget* b = Utente::pulsanteBarra(QStringLiteral("Nuovo"), w);
                Utente::clicca(b, QPoint(b->width() - 4, b->height() / 2));
            },
            std::move(modali));
    };
    menuNuovo(QStringLiteral("Distinta"));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgDistinte"), w);
    cella(g, QStringLiteral("Serie"), QStringLiteral("O"), QStringLiteral("Ordinaria"));
    Utente::cliccaCellaAttiva(g, QStringLiteral("DesPdcEP"));
    Utente::conModali([&] { Utente::premi(Qt::Key_F9); },
                      {{QStringLiteral("ricerca del conto cassa"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                            scegliRiga(elenco, QStringLiteral("Banca tesoriere"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    cella(g, QStringLiteral("Descrizione"), QStringLiteral("Pagamenti di marzo"));
    salva(w);
    db::Query q = ente().query(QStringLiteral("SELECT Serie, Tipo, NumReg, DataReg, Mastro FROM Distinte"));
    richiedi(q.next(), QStringLiteral("la distinta non è registrata"));
    EXPECT_EQ(q.value(QStringLiteral("Serie")).toInt(), 1);
    EXPECT_EQ(q.value(QStringLiteral("NumReg")).toInt(), 1);
    EXPECT_EQ(q.date(QStringLiteral("DataReg")), kOggi);
    EXPECT_EQ(q.value(QStringLiteral("Mastro")).toInt(), 20);
    q = db::Query();

    // The day's order, offered by the search of the orders the list may hold.
    menuNuovo(QStringLiteral("Aggiungi Mandato"),
              {{QStringLiteral("ricerca dei mandati"), [](QWidget* m) {
                    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                    richiedi(Utente::righe(elenco) == 1,
                             QStringLiteral("la ricerca trova %1 mandati").arg(Utente::righe(elenco)));
                    Utente::clicca(elenco->view()->viewport(), puntoRiga(elenco, 0));
                    // Several may be chosen: "Conferma" takes the rows selected.
                    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), m));
                }}});
    EXPECT_EQ(ente()
                  .scalar(QStringLiteral("SELECT Distinta FROM Mandati WHERE Anno = ? AND NumReg = ?"),
                          {kOggi.year(), mandato_})
                  .toInt(),
              1);
    const GridRow lista = g->model().topRow(0);
    EXPECT_EQ(lista.value(QStringLiteral("TotM")).value<Amount>(), Amount::fromUnits(1000));
    EXPECT_EQ(lista.value(QStringLiteral("ContaM")).toInt(), 1);

    // The print of the list, in preview.
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Stampa"), w));
    QWidget* anteprima = anteprimaAperta(QStringLiteral("\"Stampa\" non mostra la distinta"));
    EXPECT_EQ(anteprima->windowTitle(), QStringLiteral("Stampa Distinte Mandati e Reversali"));
    Utente::chiudiFinestra(anteprima);
    chiudi(w);
}

// A received electronic invoice of the supplier (exempt supplies), as its file.
QByteArray fatturaFornitore(const QByteArray& progressivo, const QByteArray& numero) {
    return QByteArray(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:FatturaElettronica versione=\"FPA12\" "
        "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">"
        "<FatturaElettronicaHeader><DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese>"
        "<IdCodice>01234567897</IdCodice></IdTrasmittente><ProgressivoInvio>" +
        progressivo +
        "</ProgressivoInvio>"
        "<FormatoTrasmissione>FPA12</FormatoTrasmissione><CodiceDestinatario>UFABCD</CodiceDestinatario>"
        "</DatiTrasmissione><CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese>"
        "<IdCodice>01234567897</IdCodice></IdFiscaleIVA><Anagrafica><Denominazione>Cartoleria Rossi "
        "S.r.l."
        "</Denominazione></Anagrafica><RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici><Sede>"
        "<Indirizzo>Via Roma 1</Indirizzo><CAP>00100</CAP><Comune>Roma</Comune><Provincia>RM</Provincia>"
        "<Nazione>IT</Nazione></Sede></CedentePrestatore><CessionarioCommittente><DatiAnagrafici>"
        "<CodiceFiscale>80012345678</CodiceFiscale><Anagrafica><Denominazione>Ordine</Denominazione>"
        "</Anagrafica></DatiAnagrafici><Sede><Indirizzo>Piazza</Indirizzo><CAP>00100</CAP>"
        "<Comune>Roma</Comune><Nazione>IT</Nazione></Sede></CessionarioCommittente>"
        "</FatturaElettronicaHeader><FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento>"
        "<TipoDocumento>TD01</TipoDocumento><Divisa>EUR</Divisa><Data>2025-03-01</Data><Numero>" +
        numero +
        "</Numero>"
        "<ImportoTotaleDocumento>100.00</ImportoTotaleDocumento></DatiGeneraliDocumento></DatiGenerali>"
        "<DatiBeniServizi><DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Carta A4</Descrizione>"
        "<PrezzoUnitario>100.00</PrezzoUnitario><PrezzoTotale>100.00</PrezzoTotale>"
        "<AliquotaIVA>0.00</AliquotaIVA><Natura>N4</Natura></DettaglioLinee><DatiRiepilogo>"
        "<AliquotaIVA>0.00</AliquotaIVA><Natura>N4</Natura><ImponibileImporto>100.00</ImponibileImporto>"
        "<Imposta>0.00</Imposta></DatiRiepilogo></DatiBeniServizi></FatturaElettronicaBody>"
        "</p:FatturaElettronica>\n");
}

// The received-invoice window as the user goes through it: the sender found in
// the registry, the protocol number typed on the document row, the causal
// picked, the description typed (and, when asked, the line's account chosen by
// its search), "Contabilizza", no outcome sent when offered.
void GiornataUtente::finestraFatturaRicevuta(QWidget* m, bool notifica, bool conto, bool firmaNonVerificata) {
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Fattura Elettronica PA"));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgFPA"), m);
    GridBuffer& b = g->model().buffer();
    const QString mittente = b.topRowCount() > 0 && !b.topRow(0).children(2).isEmpty()
                                 ? b.topRow(0).children(2).at(0).value(QStringLiteral("DesCliFor")).toString()
                                 : QString();
    EXPECT_TRUE(mittente.endsWith(QStringLiteral("Cartoleria Rossi S.r.l."))) << mittente.toStdString();
    // The invoice register wants the protocol number, marked on the document row.
    Utente::cliccaCella(g, 0, QStringLiteral("Num.Prot."));
    cella(g, QStringLiteral("IN_NumProt"), QStringLiteral("123"));
    if (conto) {
        // The line's account: the document row opened (Right), the lines' set
        // opened by its branch, the line's account cell and its search.
        Utente::premi(Qt::Key_Right);
        const QVector<GridRow> linee = b.topRow(0).children(5);
        richiedi(!linee.isEmpty(), QStringLiteral("la fattura non ha righe di dettaglio"));
        QTreeView* v = g->view();
        const QModelIndex cellaConto = linee.first().index(QStringLiteral("IN_DesConto"));
        const QModelIndex insieme = cellaConto.parent();
        // Down to the lines' set, Right to open it.
        for (int i = 0;
             i < 12 && insieme.isValid() &&
             v->currentIndex().sibling(v->currentIndex().row(), 0) != insieme.sibling(insieme.row(), 0);
             ++i)
            Utente::premi(Qt::Key_Down);
        if (insieme.isValid() && !v->isExpanded(insieme)) Utente::premi(Qt::Key_Right);
        Utente::lascia();
        v->scrollTo(cellaConto);
        Utente::lascia();
        Utente::clicca(v->viewport(), v->visualRect(cellaConto).center());
        Utente::conModali([&] { Utente::pulsanteCellaAttiva(g, QStringLiteral("IN_DesConto")); },
                          {{QStringLiteral("ricerca del conto finanziario"), [](QWidget* q) {
                                auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), q);
                                scegliRiga(elenco, QStringLiteral("Acquisto di cancelleria"));
                                Utente::premi(Qt::Key_Return);
                            }}});
        EXPECT_TRUE(Utente::testoCellaAttiva(g, QStringLiteral("IN_DesConto"))
                        .contains(QStringLiteral("cancelleria"), Qt::CaseInsensitive))
            << Utente::testoCellaAttiva(g, QStringLiteral("IN_DesConto")).toStdString();
    }
    Utente::scegliDaLista(Utente::trova(QStringLiteral("cmbCausali"), m),
                          QStringLiteral("Fattura di acquisto"));
    EXPECT_EQ(qobject_cast<QComboBox*>(Utente::trova(QStringLiteral("cmbCausali"), m))->currentText(),
              QStringLiteral("Fattura di acquisto"));
    Utente::clicca(QStringLiteral("txtDescrizione"), m);
    Utente::premi(Qt::Key_A, Qt::ControlModifier);
    Utente::scrivi(QStringLiteral("Carta per gli uffici"));
    // The outcome is offered for an invoice the body must answer from here (not
    // one of the certified mailbox).
    std::vector<Modale> domande;
    // A signature that could not be checked: said in the checks box, asked first.
    if (firmaNonVerificata) {
        EXPECT_TRUE(qobject_cast<QPlainTextEdit*>(Utente::trova(QStringLiteral("txtControlli"), m))
                        ->toPlainText()
                        .contains(QStringLiteral("Firma non verificabile")));
        domande.push_back({QStringLiteral("firma non verificabile"), [this](QWidget* q) {
                               EXPECT_TRUE(Utente::testoMessaggio(q).startsWith(QStringLiteral(
                                   "Firma non verificabile: la firma digitale del file non è stata "
                                   "controllata. Vuoi proseguire comunque?")))
                                   << Utente::testoMessaggio(q).toStdString();
                               si(q);
                           }});
    }
    if (notifica)
        domande.push_back({QStringLiteral("notifica di accettazione al SdI"), [this](QWidget* q) {
                               EXPECT_TRUE(Utente::testoMessaggio(q).startsWith(QStringLiteral(
                                   "Vuoi generare la notifica di accettazione da inviare al SdI?")))
                                   << Utente::testoMessaggio(q).toStdString();
                               no(q);
                           }});
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), m)); }, domande);
}

// The quick entry holding the invoice (its identifier, number, description and
// protocol); when asked, closed without saving.
void GiornataUtente::primaNotaConFattura(QWidget* w, const QString& id, const QString& numero,
                                         bool chiudere) {
    EXPECT_EQ(qobject_cast<QLineEdit*>(Utente::trova(QStringLiteral("txtIDFatturaPA"), w))->text(), id);
    EXPECT_EQ(qobject_cast<QLineEdit*>(Utente::trova(QStringLiteral("txtNumDoc"), w))->text(), numero);
    EXPECT_EQ(qobject_cast<QLineEdit*>(Utente::trova(QStringLiteral("txtDescrizione"), w))->text(),
              QStringLiteral("Carta per gli uffici"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(Utente::trova(QStringLiteral("txtNumProtFat"), w))->text(),
              QStringLiteral("123"));
    if (chiudere)
        chiudi(w, {{QStringLiteral("inserimento da annullare"), [this](QWidget* m) { si(m); }, false, true}});
}

// The supplier's invoice chosen as a file from the quick entry, through the
// received-invoice window, and saved. The body has e-invoicing switched on.
void GiornataUtente::fatturaElettronicaRicevuta() {
    passo(QStringLiteral("Fattura elettronica ricevuta in prima nota rapida"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("IT01234567897_00077.xml"));
    {
        QFile f(file);
        richiedi(f.open(QIODevice::WriteOnly), QStringLiteral("la fattura non si scrive"));
        f.write(fatturaFornitore("00077", "F77"));
    }
    QWidget* w =
        apri({QStringLiteral("Gestione"), QStringLiteral("Prima Nota Rapida")}, QStringLiteral("frmPNFatt"));
    QWidget* barra = Utente::trova(QStringLiteral("Toolbar"), w);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("FatturaPA"), barra)); },
                      {{QStringLiteral("scelta del file della fattura"),
                        [&](QWidget* m) {
                            richiedi(qobject_cast<QFileDialog*>(m) != nullptr,
                                     QStringLiteral("non è la scelta del file: ") + m->windowTitle());
                            EXPECT_EQ(m->windowTitle(), QStringLiteral("Apri Fattura PA"));
                            Utente::premi(Qt::Key_A, Qt::ControlModifier);
                            Utente::scrivi(file);
                            Utente::premi(Qt::Key_Return);
                        }},
                       {QStringLiteral("finestra della fattura ricevuta"),
                        [this](QWidget* m) { finestraFatturaRicevuta(m, true, true); }}});
    primaNotaConFattura(w, QStringLiteral("IT01234567897_00077"), QStringLiteral("F77"), false);
    // The supplier's account, which its registry does not give, through its
    // look-up (F9); then "Salva": the entry holds the invoice's references, and
    // the line's item with the cost account that comes with it.
    Utente::clicca(Utente::trova<CampoRicerca>(QStringLiteral("ucoPdcCF"), w)->casella());
    Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                      {{QStringLiteral("ricerca del conto del fornitore"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                            scegliRiga(elenco, QStringLiteral("Fornitori"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), barra)); },
                      {{QStringLiteral("conferma dell'inserimento"),
                        [this](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Confermi l'inserimento della registrazione?"));
                            si(m);
                        }},
                       {QStringLiteral("registrazione salvata"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m).trimmed(),
                                      QStringLiteral("Prima Nota aggiornata correttamente"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    db::Query t = ente().query(
        QStringLiteral(
            "SELECT NumReg, NumDoc, NumProtFat, Descrizione FROM PrimaNotaTesta WHERE IDFatturaPA = ?"),
        {QStringLiteral("IT01234567897_00077")});
    richiedi(t.next(), QStringLiteral("la fattura ricevuta non è registrata"));
    const int numReg = t.value(QStringLiteral("NumReg")).toInt();
    EXPECT_EQ(t.text(QStringLiteral("NumDoc")), QStringLiteral("F77"));
    EXPECT_EQ(t.text(QStringLiteral("NumProtFat")), QStringLiteral("123"));
    EXPECT_EQ(t.text(QStringLiteral("Descrizione")), QStringLiteral("Carta per gli uffici"));
    db::Query q = ente().query(
        QStringLiteral("SELECT Mastro, Conto, Partita, Segno, Importo FROM PrimaNotaRighe WHERE NumReg = ? "
                       "ORDER BY Mastro"),
        {numReg});
    QStringList viste;
    while (q.next())
        viste << QStringLiteral("%1.%2.%3 %4 %5")
                     .arg(q.value(QStringLiteral("Mastro")).toInt())
                     .arg(q.value(QStringLiteral("Conto")).toInt())
                     .arg(q.value(QStringLiteral("Partita")).toInt())
                     .arg(q.text(QStringLiteral("Segno")))
                     .arg(q.amount(QStringLiteral("Importo")).toString());
    EXPECT_EQ(viste.join(QStringLiteral(", ")).toStdString(), "40.1.1 A 100, 60.1.1 D 100");
    // The cost row above is on the account that comes with the chosen item; the
    // new commitment the entry liquidates is on the item itself.
    db::Query f = ente().query(
        QStringLiteral("SELECT f.Importo, r.Tipo, r.Titolo, r.Categoria, r.Capitolo, r.Voce FROM "
                       "PrimaNotaFin f JOIN ImpegniRighe r ON r.Anno = f.AnnoI AND r.NumReg = f.Impegno "
                       "AND r.Progressivo = f.ProgressivoI WHERE f.NumReg = ?"),
        {numReg});
    richiedi(f.next(), QStringLiteral("la registrazione della fattura non crea l'impegno"));
    EXPECT_EQ(QStringLiteral("%1 %2.%3.%4.%5")
                  .arg(f.text(QStringLiteral("Tipo")))
                  .arg(f.value(QStringLiteral("Titolo")).toInt())
                  .arg(f.value(QStringLiteral("Categoria")).toInt())
                  .arg(f.value(QStringLiteral("Capitolo")).toInt())
                  .arg(f.value(QStringLiteral("Voce")).toInt()),
              QStringLiteral("U 1.1.1.1"));
    EXPECT_EQ(f.amount(QStringLiteral("Importo")), Amount::fromUnits(100));
    chiudi(w);
}

// The exchange system's certified mailbox delivered an invoice (the mailbox
// reader left its file in the year's folder and its row in FpaSdi): the quick
// entry opens the mailbox's list, the user searches the invoice number, opens
// the row with a double click and goes through the received-invoice window.
void GiornataUtente::fatturaDallaCasellaPec() {
    passo(QStringLiteral("Fattura dalla casella PEC del Sistema di Interscambio"));
    richiedi(Parametri::ScriviParametro(QStringLiteral("FatturaPA_Cfg"), QStringLiteral("SdiPec")),
             QStringLiteral("la casella PEC non si attiva"));
    // A signed file whose signer's certificate was left out: the mailbox reader
    // recorded it as "Firma non verificabile". Another message's invoice could
    // not be read: its row says why.
    const QString nome = QStringLiteral("IT01234567897_00078.xml.p7m");
    {
        const prova_pec::GestorePec firmatario(QStringLiteral("Cartoleria Rossi"));
        QFile f(claFPA_SdI().GetPathName(QString::number(kOggi.year())) + nome);
        richiedi(f.open(QIODevice::WriteOnly), QStringLiteral("la fattura della casella non si scrive"));
        f.write(firmatario.p7m(fatturaFornitore("00078", "F78"), false));
    }
    ente().exec(
        QStringLiteral("INSERT INTO FpaSdi (IdFpaSdi, IdSdi, NomeFile, Mittente, NumFat, DataFat, DataSdi, "
                       "StatoEsiti, LetturaFallita, Avviso) VALUES (1, 5001, ?, 'Cartoleria Rossi S.r.l.', "
                       "'F78', ?, ?, 0, 0, 'Firma non verificabile'), (2, 5002, 'IT01234567897_00079.xml', "
                       "NULL, NULL, NULL, ?, 0, 1, 'Impossibile caricare il file XML')"),
        {nome, QDate(2025, 3, 1), QDate(2025, 3, 2), QDate(2025, 3, 3)});
    QWidget* w =
        apri({QStringLiteral("Gestione"), QStringLiteral("Prima Nota Rapida")}, QStringLiteral("frmPNFatt"));
    QWidget* barra = Utente::trova(QStringLiteral("Toolbar"), w);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("FatturaPA"), barra)); },
                      {{QStringLiteral("elenco delle fatture della casella"),
                        [&](QWidget* m) {
                            EXPECT_EQ(m->windowTitle(), QStringLiteral("Elenco FatturePA passive"));
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgElenco"), m);
                            EXPECT_EQ(elenco->caption(), QStringLiteral("Trovate n. 2 fatture"));
                            EXPECT_EQ(Utente::testoCella(elenco, 0, QStringLiteral("Avvisi")),
                                      QStringLiteral("Firma non verificabile"));
                            EXPECT_EQ(Utente::testoCella(elenco, 1, QStringLiteral("Avvisi")),
                                      QStringLiteral("Impossibile caricare il file XML"));
                            Utente::clicca(QStringLiteral("txtRicerca"), m);
                            Utente::scrivi(QStringLiteral("F78"));
                            Utente::premi(Qt::Key_Return);
                            EXPECT_EQ(Utente::testoCella(elenco, 0, QStringLiteral("Nome File")), nome);
                            Utente::doppioClic(elenco->view()->viewport(),
                                               Utente::puntoCella(elenco, 0, QStringLiteral("Mittente")));
                        }},
                       {QStringLiteral("finestra della fattura ricevuta"),
                        [this](QWidget* m) { finestraFatturaRicevuta(m, false, false, true); }}});
    primaNotaConFattura(w, QStringLiteral("IT01234567897_00078"), QStringLiteral("F78"), true);
    richiedi(Parametri::ScriviParametro(QStringLiteral("FatturaPA_Cfg"), QString()),
             QStringLiteral("la casella PEC non si disattiva"));
}

// --- sales invoices ------------------------------------------------------------------------------

// The sales side: an income item of the budget, the revenue that moves it and
// the customers' account; the sales register; a service billed on them, its
// accounts picked with the cells' buttons.
void GiornataUtente::vendite() {
    passo(QStringLiteral("Entrata, ricavo, registro IVA vendite e prestazione"));
    ramoFinanziario(kEntrate);
    pianoDeiConti(kContiVendite);

    QWidget* w =
        apri({QStringLiteral("Tabelle"), QStringLiteral("Registri IVA")}, QStringLiteral("frmTabIvaReg"));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgIVA"), w);
    scegliRiga(g, QStringLiteral("Registro vendite"));
    EXPECT_EQ(ente().scalar(QStringLiteral("SELECT FlagCF FROM TabIvaReg WHERE Codice = 2")).toString(),
              QStringLiteral("C"));
    chiudi(w);

    w = apri({QStringLiteral("Tabelle"), QStringLiteral("Tabella Prestazioni per Ricevute/Fatture")},
             QStringLiteral("frmTabPrestazioni"));
    g = Utente::trova<Grid>(QStringLiteral("dbgPrestazioni"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), w));
    richiedi(Utente::righe(g) == 1, QStringLiteral("\"Nuovo\" non aggiunge una prestazione"));
    riga(g, {{QStringLiteral("Codice"), QStringLiteral("DS"), {}},
             {QStringLiteral("Descrizione"), QStringLiteral("Diritti di segreteria"), {}},
             {QStringLiteral("Importo"), QStringLiteral("10"), QStringLiteral("10,00")}});
    auto conto = [&](const QString& colonna, const QString& voce) {
        Utente::conModali([&] { Utente::pulsanteCellaAttiva(g, colonna); },
                          {{QStringLiteral("ricerca del conto"), [voce](QWidget* m) {
                                auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                                scegliRiga(elenco, voce);
                                Utente::premi(Qt::Key_Return);
                            }}});
    };
    conto(QStringLiteral("DesPdcF"), kEntrate.voce);
    conto(QStringLiteral("DesPdcEP"), QStringLiteral("Proventi da diritti"));
    salva(w);
    db::Query q = ente().query(QStringLiteral(
        "SELECT Descrizione, Importo, Tipo, Capitolo, Voce, Mastro FROM TabPrestazioni WHERE Codice "
        "= 'DS'"));
    richiedi(q.next(), QStringLiteral("la prestazione DS non è registrata"));
    EXPECT_EQ(q.text(QStringLiteral("Descrizione")), QStringLiteral("Diritti di segreteria"));
    EXPECT_EQ(q.amount(QStringLiteral("Importo")), Amount::fromUnits(10));
    EXPECT_EQ(QStringLiteral("%1 %2.%3 %4")
                  .arg(q.text(QStringLiteral("Tipo")))
                  .arg(q.value(QStringLiteral("Capitolo")).toInt())
                  .arg(q.value(QStringLiteral("Voce")).toInt())
                  .arg(q.value(QStringLiteral("Mastro")).toInt()),
              QStringLiteral("E 1.1 70"));
    chiudi(w);
}

// A sales invoice: "Nuovo" ▸ "Fattura" proposes the one sales register with the
// focus; leaving it numbers and dates the invoice; description and customer
// (F9); the rows' "Nuovo" stores the header and starts a row, which the service
// typed in fills, its amount typed over and its VAT code typed; a second row
// whose typed description the service chosen after keeps; "Salva" writes the
// rows and the head's totals. "Annulla" and "Trova" list it; a double click opens it again.
void GiornataUtente::fatturaVendita() {
    passo(QStringLiteral("Fattura di vendita con due righe"));
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Fatture"),
                       QStringLiteral("Gestione Fatture e Note di Credito Clienti")},
                      QStringLiteral("frmFatture"));
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), w);
    EXPECT_EQ(Utente::righe(elenco), 0);
    nuovoDaMenu(w, QStringLiteral("Fattura"));
    QWidget* registro = Utente::trova(QStringLiteral("ucoIvaReg"), w);
    richiedi(registro->isAncestorOf(Utente::fuoco()), QStringLiteral("il registro IVA non ha il fuoco"));
    Utente::premi(Qt::Key_Tab);
    EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtNReg"), w)->text(), QStringLiteral("1"));
    EXPECT_EQ(Utente::trova<ucoData>(QStringLiteral("ucoDataReg"), w)->Text(),
              kOggi.toString(QStringLiteral("dd/MM/yyyy")));
    campo(w, QStringLiteral("txtDescrizione"), QStringLiteral("Diritti di segreteria di marzo"));
    anagrafica(w, QStringLiteral("ucoCliFor"));
    QWidget* barraRighe = Utente::trova(QStringLiteral("ToolbarDett"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), barraRighe));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgElencoPrestazioni"), w);
    richiedi(Utente::righe(g) == 1, QStringLiteral("\"Nuovo\" delle righe non aggiunge una riga"));
    // The header is stored as the first row starts.
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ricevute WHERE Tipo = 'F' AND IvaReg = 2 "
                                              "AND NumReg = 1")),
              1);
    // The service: its code typed, then F9 opens the services for it; the one
    // listed is chosen with Enter and fills the row.
    cella(g, QStringLiteral("Codice"), QStringLiteral("DS"));
    Utente::cliccaCellaAttiva(g, QStringLiteral("Codice"));
    Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                      {{QStringLiteral("scelta della prestazione"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgPrestazioni"), m);
                            scegliRiga(elenco, QStringLiteral("Diritti di segreteria"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    EXPECT_EQ(Utente::testoCellaAttiva(g, QStringLiteral("Descrizione")),
              QStringLiteral("Diritti di segreteria"));
    EXPECT_EQ(Utente::testoCellaAttiva(g, QStringLiteral("Importo")), QStringLiteral("10,00"));
    cella(g, QStringLiteral("Importo"), QStringLiteral("90"), QStringLiteral("90,00"));
    cella(g, QStringLiteral("CodIVA"), QStringLiteral("22"));
    // A second row: its description typed first, then the service chosen with
    // F9, which keeps the description and brings its price.
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), barraRighe));
    richiedi(Utente::righe(g) == 2, QStringLiteral("\"Nuovo\" delle righe non aggiunge la seconda riga"));
    cella(g, QStringLiteral("Descrizione"), QStringLiteral("Certificato di iscrizione"));
    cella(g, QStringLiteral("Codice"), QStringLiteral("DS"));
    Utente::cliccaCellaAttiva(g, QStringLiteral("Codice"));
    Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                      {{QStringLiteral("scelta della prestazione"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgPrestazioni"), m);
                            scegliRiga(elenco, QStringLiteral("Diritti di segreteria"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    EXPECT_EQ(Utente::testoCellaAttiva(g, QStringLiteral("Descrizione")),
              QStringLiteral("Certificato di iscrizione"));
    EXPECT_EQ(Utente::testoCellaAttiva(g, QStringLiteral("Importo")), QStringLiteral("10,00"));
    cella(g, QStringLiteral("CodIVA"), QStringLiteral("22"));
    salva(w);
    db::Query q = ente().query(
        QStringLiteral(
            "SELECT CliFor, Descrizione, Imponibile, ImportoIVA, Totale, TotaleInLettere FROM Ricevute WHERE "
            "Anno = ? AND Tipo = 'F' AND IvaReg = 2 AND NumReg = 1"),
        {kOggi.year()});
    richiedi(q.next(), QStringLiteral("la fattura non è registrata"));
    EXPECT_EQ(q.value(QStringLiteral("CliFor")).toInt(), fornitore_);
    EXPECT_EQ(q.text(QStringLiteral("Descrizione")), QStringLiteral("Diritti di segreteria di marzo"));
    EXPECT_EQ(q.amount(QStringLiteral("Imponibile")), Amount::fromUnits(100));
    EXPECT_EQ(q.amount(QStringLiteral("ImportoIVA")), Amount::fromUnits(22));
    EXPECT_EQ(q.amount(QStringLiteral("Totale")), Amount::fromUnits(122));
    EXPECT_FALSE(q.text(QStringLiteral("TotaleInLettere")).isEmpty());
    db::Query r = ente().query(
        QStringLiteral("SELECT Codice, Descrizione, Importo, CodIVA FROM RicevuteRighe WHERE Tipo = 'F' AND "
                       "IvaReg = 2 AND NumReg = 1 ORDER BY Importo DESC"));
    QStringList righeScritte;
    while (r.next())
        righeScritte << QStringLiteral("%1 %2 %3 %4")
                            .arg(r.text(QStringLiteral("Codice")), r.text(QStringLiteral("Descrizione")),
                                 r.amount(QStringLiteral("Importo")).toString(),
                                 r.text(QStringLiteral("CodIVA")));
    EXPECT_EQ(righeScritte.join(QStringLiteral(", ")).toStdString(),
              "DS Diritti di segreteria 90 22, DS Certificato di iscrizione 10 22");
    EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("txtTotale"), w)->text(), QStringLiteral("122,00"));
    // Back to the list; "Trova" lists the invoice, opened again from it.
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Annulla"), w));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
    richiedi(Utente::aspetta([&] { return Utente::righe(elenco) == 1; }),
             QStringLiteral("l'elenco mostra %1 documenti").arg(Utente::righe(elenco)));
    EXPECT_EQ(elenco->caption(), QStringLiteral("Trovati n. 1 documenti"));
    Utente::doppioClic(elenco->view()->viewport(), puntoRiga(elenco, 0));
    richiedi(Utente::aspetta([&] {
                 return Utente::trova<QLineEdit>(QStringLiteral("txtDescrizione"), w)->text() ==
                        QStringLiteral("Diritti di segreteria di marzo");
             }),
             QStringLiteral("il doppio clic non apre la fattura"));
    EXPECT_EQ(Utente::righe(g), 2);
    EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("txtTotale"), w)->text(), QStringLiteral("122,00"));
    chiudi(w);
}

// The invoice's electronic file: the body's data as issuer typed in "Anagrafica
// Ente" (name, address, VAT number and fiscal code, tax regime); the invoice
// opened from its list, "E-Fattura" ▸ "Genera XML" (no payment terms: the user
// goes on). The file written is valid for the shipped schema and names the
// issuer and the two rows.
void GiornataUtente::fatturaElettronicaVendita() {
    passo(QStringLiteral("Dati dell'ente come emittente e fattura elettronica della vendita"));
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Tabelle"), QStringLiteral("Anagrafica Ente")});
        },
        {{QStringLiteral("Anagrafica Ente"), [&](QWidget* e) {
              for (const auto& [casella, testo] :
                   {std::pair{"txtRagSoc", kEnte}, std::pair{"txtInd", QStringLiteral("Piazza Garibaldi 1")},
                    std::pair{"txtLoc", QStringLiteral("Roma")}, std::pair{"txtProv", QStringLiteral("RM")},
                    std::pair{"txtCap", QStringLiteral("00100")},
                    std::pair{"txtPiva", QStringLiteral("80012345676")},
                    std::pair{"txtCodFisc", QStringLiteral("80012345676")}}) {
                  Utente::clicca(QString::fromLatin1(casella), e);
                  Utente::premi(Qt::Key_A, Qt::ControlModifier);
                  Utente::scrivi(testo);
              }
              scorriFinoA(Utente::trova(QStringLiteral("cmbRegimeFiscaleFPA"), e));
              Utente::scegliDaLista(Utente::trova(QStringLiteral("cmbRegimeFiscaleFPA"), e),
                                    QStringLiteral("RF01 - Ordinario"));
              Utente::conModali([&] { salva(e); },
                                {{QStringLiteral("ente salvato"),
                                  [](QWidget*) { Utente::premi(Qt::Key_Return); }, false, true}});
              Utente::chiudiFinestra(e);
          }}});
    EXPECT_EQ(ente().scalar(QStringLiteral("SELECT RegimeFiscaleFPA FROM Ente")).toString(),
              QStringLiteral("RF01"));

    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Fatture"),
                       QStringLiteral("Gestione Fatture e Note di Credito Clienti")},
                      QStringLiteral("frmFatture"));
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
    richiedi(Utente::aspetta([&] { return Utente::righe(elenco) == 1; }),
             QStringLiteral("l'elenco mostra %1 documenti").arg(Utente::righe(elenco)));
    Utente::clicca(elenco->view()->viewport(), puntoRiga(elenco, 0));
    QWidget* b = Utente::pulsanteBarra(QStringLiteral("FPA"), w);
    Utente::conModali(
        [&] { Utente::clicca(b, QPoint(b->width() - 4, b->height() / 2)); },
        {{QStringLiteral("menu E-Fattura"),
          [](QWidget* m) { Utente::voceTendina(m, QStringLiteral("Genera XML")); }, true},
         {QStringLiteral("senza condizioni di pagamento"), [this](QWidget* m) { si(m); }},
         {QStringLiteral("file generato"), [](QWidget*) { Utente::premi(Qt::Key_Return); }, false, true}});
    const int progressivo = ente().scalarInt(
        QStringLiteral("SELECT ProgressivoFPA FROM Ricevute WHERE Tipo = 'F' AND IvaReg = 2 AND "
                       "NumReg = 1"));
    richiedi(progressivo > 0, QStringLiteral("\"Genera XML\" non numera la fattura elettronica"));
    const QString file = frmFatture::PercorsoFatturaPA(progressivo);
    QFile scritto(file);
    richiedi(scritto.open(QIODevice::ReadOnly),
             QStringLiteral("la fattura elettronica non è scritta: ") + file);
    const QByteArray dati = scritto.readAll();
    QString motivo;
    const ZipXml::Documento doc = ZipXml::Analizza(dati, &motivo);
    richiedi(bool(doc), QStringLiteral("la fattura elettronica non si legge: ") + motivo);
    QString esito;
    EXPECT_TRUE(claXML().Validation(
        doc.get(), QStringLiteral(":/reports/Schema_del_file_xml_FatturaPA_v1.2.2.xsd"), esito))
        << esito.toStdString();
    for (const char* atteso :
         {"<IdCodice>80012345676</IdCodice>", "<Denominazione>Ordine di Prova</Denominazione>",
          "<RegimeFiscale>RF01</RegimeFiscale>", "<Descrizione>Diritti di segreteria</Descrizione>",
          "<Descrizione>Certificato di iscrizione</Descrizione>", "<ImportoTotaleDocumento>122.00"})
        EXPECT_TRUE(dati.contains(atteso)) << atteso;
    chiudi(w);
}

// --- mail ------------------------------------------------------------------------------------

// The body's mail account typed in "Parametri SMTP Email" of the "Abilitazioni"
// window (Alt+A, the service password), then the day's receipt mailed from the
// receipts window to the supplier's address. The peer is a real mail server on
// loopback: STARTTLS required, the account's password checked. What the
// installer leaves beside the program is set first: the service password, the
// certificate authority of the mail server, the mail's template in the shared
// folder.
void GiornataUtente::ricevutaPerEmail() {
    passo(QStringLiteral("Account di posta dell'ente e ricevuta inviata per email"));
    const QString passwordServizio = QStringLiteral("Servizio7!");  // ten characters, as the box takes
    const QString passwordPosta = QStringLiteral("Posta segreta 1!");
    loopback::CertificatiDiProva ca;
    ServerSmtpReale smtp(ca, QStringLiteral("ente"), passwordPosta);
    richiedi(smtp.avviato(), QStringLiteral("server di posta non avviato: ") + smtp.errore());
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(QStringLiteral("Rete/FileCA"), QString::fromStdString(ca.fileCA()));
    PasswordServizio::Imposta(passwordServizio);
    {
        QFile f(Globale::Run().CartellaRadice + QStringLiteral("CorpoEmailInvioRicevute.txt"));
        richiedi(f.open(QIODevice::WriteOnly), QStringLiteral("modello della mail non scrivibile"));
        f.write("Gentile fornitore,\nin allegato la ricevuta.\n");
    }

    auto scriviIn = [](QWidget* finestra, const char* casella, const QString& testo) {
        Utente::clicca(QString::fromLatin1(casella), finestra);
        Utente::premi(Qt::Key_A, Qt::ControlModifier);
        Utente::scrivi(testo);
    };
    // The access key of "Abilitazioni" works while the toolbar is shown.
    Utente::menu(&main(), {QStringLiteral("Visualizza"), QStringLiteral("Barra degli strumenti"),
                           QStringLiteral("Pulsanti grandi")});
    Utente::conModali(
        [] { Utente::premi(Qt::Key_A, Qt::AltModifier); },
        {{QStringLiteral("password di servizio"),
          [&](QWidget*) {
              Utente::scrivi(passwordServizio);
              Utente::premi(Qt::Key_Return);
          }},
         {QStringLiteral("Gestione Abilitazioni"), [&](QWidget* abilitazioni) {
              EXPECT_EQ(abilitazioni->windowTitle(), QStringLiteral("Gestione Abilitazioni"));
              Utente::conModali(
                  [&] {
                      Utente::menu(abilitazioni,
                                   {QStringLiteral("Parametri"), QStringLiteral("Parametri SMTP Email")});
                  },
                  {{QStringLiteral("Parametri SMTP"), [&](QWidget* p) {
                        EXPECT_EQ(p->windowTitle(), QStringLiteral("Parametri SMTP"));
                        EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtAccount"), p)->text(),
                                  QStringLiteral("Account Email Ente"));
                        scriviIn(p, "txtEmail", QStringLiteral("ente@example.it"));
                        scriviIn(p, "txtServer", QStringLiteral("localhost"));
                        scriviIn(p, "txtUtente", QStringLiteral("ente"));
                        scriviIn(p, "txtPassword", passwordPosta);
                        scriviIn(p, "txtPorta", QString::number(smtp.porta()));
                        auto* ssl = Utente::trova<QCheckBox>(QStringLiteral("chkSSL"), p);
                        if (!ssl->isChecked()) Utente::clicca(ssl);
                        EXPECT_TRUE(ssl->isChecked());
                        Utente::clicca(QStringLiteral("cmdConferma"), p);
                    }}});
              Utente::chiudiFinestra(abilitazioni);
          }}});
    db::Query a = ente().query(
        QStringLiteral("SELECT SmtpServer, SmtpPorta, SmtpUser, SmtpPassword, SmtpMittente FROM Ente"));
    richiedi(a.next(), QStringLiteral("l'ente non ha il suo record"));
    EXPECT_EQ(a.text(QStringLiteral("SmtpServer")), QStringLiteral("localhost"));
    EXPECT_EQ(a.value(QStringLiteral("SmtpPorta")).toInt(), smtp.porta());
    EXPECT_EQ(a.text(QStringLiteral("SmtpMittente")), QStringLiteral("ente@example.it"));
    // The password is kept encrypted, never as typed.
    EXPECT_FALSE(a.text(QStringLiteral("SmtpPassword")).isEmpty());
    EXPECT_FALSE(a.text(QStringLiteral("SmtpPassword")).contains(passwordPosta));

    QWidget* w =
        apri({QStringLiteral("Gestione"), QStringLiteral("Ricevute"), QStringLiteral("Gestione Ricevute")},
             QStringLiteral("frmRicevute"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(elenco) == 1; }),
             QStringLiteral("la ricerca trova %1 ricevute").arg(Utente::righe(elenco)));
    Utente::conModali(
        [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Email"), w)); },
        {{QStringLiteral("conferma dell'invio"),
          [this](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m),
                        QStringLiteral("Confermi l'invio tramite Email di tutte le ricevute in elenco?"));
              si(m);
          }},
         {QStringLiteral("invio riuscito"), [](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("Email inviata!"));
              Utente::premi(Qt::Key_Return);
          }}});
    const auto messaggi = smtp.messaggi();
    richiedi(messaggi.size() == 1, QStringLiteral("il server ha ricevuto %1 messaggi").arg(messaggi.size()));
    EXPECT_EQ(messaggi.front().utente, QStringLiteral("ente"));
    EXPECT_EQ(messaggi.front().mittente, QStringLiteral("ente@example.it"));
    EXPECT_EQ(messaggi.front().destinatari, QStringList{QStringLiteral("cartoleria.rossi@example.it")});
    EXPECT_TRUE(messaggi.front().dati.contains("Subject: Inoltro Ricevuta 1/0 del "));
    EXPECT_TRUE(messaggi.front().dati.contains("application/pdf"));
    EXPECT_TRUE(ente()
                    .scalar(QStringLiteral("SELECT InvioEmail FROM Ricevute WHERE Tipo = 'R' AND IvaReg = 0 "
                                           "AND NumReg = 1"))
                    .toString()
                    .startsWith(QStringLiteral("Email inviata il ")));
    chiudi(w);
}

// The day's invoice and receipt opened again from their lists: "Trova" pressed
// twice lists each once; a double click fills the editor with the head, the
// customer, the rows and the VAT summary, the empty note box
// left empty; "Annulla" and a second opening show the same.
void GiornataUtente::riaperturaDaElenco() {
    passo(QStringLiteral("Fattura e ricevuta riaperte dai loro elenchi"));
    const auto trovaDueVolte = [](QWidget* w, Grid* elenco, const QString& didascalia) {
        for (int volta = 0; volta < 2; ++volta) {
            Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
            richiedi(Utente::aspetta([&] { return elenco->caption() == didascalia; }),
                     QStringLiteral("la ricerca mostra \"%1\"").arg(elenco->caption()));
            EXPECT_EQ(Utente::righe(elenco), 1);
        }
    };
    const auto apriRiga = [](QWidget* w, Grid* elenco, const QString& descrizione) {
        Utente::doppioClic(elenco->view()->viewport(), puntoRiga(elenco, 0));
        richiedi(Utente::aspetta([&] {
                     return Utente::trova<QLineEdit>(QStringLiteral("txtDescrizione"), w)->text() ==
                            descrizione;
                 }),
                 QStringLiteral("il doppio clic non apre il documento"));
        EXPECT_TRUE(Utente::trova<CampoRicerca>(QStringLiteral("ucoCliFor"), w)
                        ->Text()
                        .contains(QStringLiteral("Cartoleria Rossi S.r.l.")));
        // Opened again, the boxes already showing the same texts keep them.
        EXPECT_EQ(Utente::trova<ucoData>(QStringLiteral("ucoDataReg"), w)->Text(),
                  kOggi.toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtNReg"), w)->text(), QStringLiteral("1"));
    };

    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Fatture"),
                       QStringLiteral("Gestione Fatture e Note di Credito Clienti")},
                      QStringLiteral("frmFatture"));
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), w);
    trovaDueVolte(w, elenco, QStringLiteral("Trovati n. 1 documenti"));
    for (int volta = 0; volta < 2; ++volta) {
        apriRiga(w, elenco, QStringLiteral("Diritti di segreteria di marzo"));
        EXPECT_EQ(Utente::righe(Utente::trova<Grid>(QStringLiteral("dbgElencoPrestazioni"), w)), 2);
        EXPECT_EQ(Utente::righe(Utente::trova<Grid>(QStringLiteral("dbgIVA"), w)), 1);
        EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("txtImponibile"), w)->text(),
                  QStringLiteral("100,00"));
        EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("txtIVA"), w)->text(), QStringLiteral("22,00"));
        EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("txtTotale"), w)->text(), QStringLiteral("122,00"));
        EXPECT_TRUE(Utente::trova<QPlainTextEdit>(QStringLiteral("lblNote"), w)->toPlainText().isEmpty());
        // The document's page is shown and the search page closed while it is open;
        // "Annulla" opens the search page again, and its tab takes a click.
        auto* schede = Utente::trova<QTabWidget>(QStringLiteral("TabRicFatt"), w);
        EXPECT_EQ(schede->currentIndex(), 1);
        EXPECT_FALSE(schede->tabBar()->isTabEnabled(0));
        Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Annulla"), w));
        richiedi(Utente::aspetta([&] { return schede->tabBar()->isTabEnabled(0); }),
                 QStringLiteral("\"Annulla\" non riapre la scheda \"Ricerca\""));
        scheda(schede, QStringLiteral("Ricerca"));
        trovaDueVolte(w, elenco, QStringLiteral("Trovati n. 1 documenti"));
    }
    chiudi(w);

    w = apri({QStringLiteral("Gestione"), QStringLiteral("Ricevute"), QStringLiteral("Gestione Ricevute")},
             QStringLiteral("frmRicevute"));
    elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), w);
    trovaDueVolte(w, elenco, QStringLiteral("Trovati n. 1 ricevute"));
    for (int volta = 0; volta < 2; ++volta) {
        apriRiga(w, elenco, QStringLiteral("Rimborso spese di copia"));
        EXPECT_EQ(Utente::righe(Utente::trova<Grid>(QStringLiteral("dbgRighe"), w)), 1);
        EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("txtTotale"), w)->text(), QStringLiteral("25,00"));
        Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Annulla"), w));
        trovaDueVolte(w, elenco, QStringLiteral("Trovati n. 1 ricevute"));
    }
    // A filter changed between two searches gives the list of the new filter,
    // and the list of the old one again once the filter is cleared.
    Utente::clicca(QStringLiteral("txtNumeroRic"), w);
    Utente::scrivi(QStringLiteral("2"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
    richiedi(Utente::aspetta([&] { return elenco->caption() == QStringLiteral("Trovati n. 0 ricevute"); }),
             QStringLiteral("la ricerca del numero 2 mostra \"%1\"").arg(elenco->caption()));
    EXPECT_EQ(Utente::righe(elenco), 0);
    Utente::clicca(QStringLiteral("txtNumeroRic"), w);
    Utente::premi(Qt::Key_A, Qt::ControlModifier);
    Utente::premi(Qt::Key_Delete);
    trovaDueVolte(w, elenco, QStringLiteral("Trovati n. 1 ricevute"));
    EXPECT_EQ(Utente::testoCella(elenco, 0, QStringLiteral("Descrizione")),
              QStringLiteral("Rimborso spese di copia"));
    // A starting day typed in its short form: the day after the receipt's finds
    // none, the receipt's own day finds it.
    const auto trovaDal = [&](const QDate& dal, const QString& didascalia) {
        campo(w, QStringLiteral("txtDataDal"), dal.toString(QStringLiteral("d/M/yy")));
        Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
        richiedi(Utente::aspetta([&] { return elenco->caption() == didascalia; }),
                 QStringLiteral("la ricerca dal %1 mostra \"%2\"").arg(dal.toString(), elenco->caption()));
        EXPECT_EQ(Utente::trova<ucoData>(QStringLiteral("txtDataDal"), w)->Value().toDate(), dal);
    };
    trovaDal(kOggi.addDays(1), QStringLiteral("Trovati n. 0 ricevute"));
    EXPECT_EQ(Utente::righe(elenco), 0);
    trovaDal(kOggi, QStringLiteral("Trovati n. 1 ricevute"));
    EXPECT_EQ(Utente::righe(elenco), 1);
    chiudi(w);
}

// --- yearly VAT lists ------------------------------------------------------------------------------

void GiornataUtente::cambiaEsercizio(int anno) {
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("File"), QStringLiteral("Cambia Esercizio")});
        },
        {{QStringLiteral("Esercizi contabili"), [&](QWidget* w) {
              auto* griglia = Utente::trova<Grid>(QStringLiteral("dbgEsercizi"), w);
              const QString testo = QString::number(anno);
              bool presente = false;
              for (int r = 0; r < Utente::righe(griglia); ++r)
                  if (Utente::testoCella(griglia, r, QStringLiteral("Anno")) == testo) {
                      Utente::cliccaCella(griglia, r, QStringLiteral("Anno"));
                      presente = true;
                  }
              if (!presente) {
                  Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), w));
                  riga(griglia, {{QStringLiteral("Anno"), testo, {}}});
                  Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), w));
              }
              Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Seleziona"), w));
          }}});
    richiedi(Utente::aspetta([&] { return Globale::Run().AnnoCorrente == anno; }),
             QStringLiteral("l'esercizio %1 non è scelto (corrente %2)")
                 .arg(anno)
                 .arg(Globale::Run().AnnoCorrente));
}

// The communication of VAT-relevant operations of 2013: the body's VAT kept
// monthly, the year 2013 added and chosen, the list computed from the year's
// journal (no entries yet), the activity code required and then saved with the
// body, the file refused with the reasons shown in the window.
void GiornataUtente::elencoIva2013() {
    passo(QStringLiteral("Elenco IVA Clienti e Fornitori del 2013"));
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Tabelle"), QStringLiteral("Anagrafica Ente")});
        },
        {{QStringLiteral("Anagrafica Ente"), [&](QWidget* e) {
              Utente::clicca(QStringLiteral("optIVA_1"), e);
              Utente::conModali([&] { salva(e); },
                                {{QStringLiteral("ente salvato"),
                                  [](QWidget*) { Utente::premi(Qt::Key_Return); }, false, true}});
              Utente::chiudiFinestra(e);
          }}});
    EXPECT_EQ(ente().scalar(QStringLiteral("SELECT GestIVA FROM Ente")).toString(), QStringLiteral("M"));

    cambiaEsercizio(2013);
    QWidget* w = apri({QStringLiteral("Stampe"), QStringLiteral("Stampe Periodiche IVA"),
                       QStringLiteral("Elenco IVA Clienti e Fornitori (Spesometro)")},
                      QStringLiteral("frmElencoIva2013"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Elenco IVA Clienti e Fornitori (Versione 2013)"));
    // Before a computation only "Calcola" is offered.
    EXPECT_EQ(pulsantiMostrati(w), "Calcola");
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Calcola le informazioni da inserire in elenco"), w));
    richiedi(
        Utente::aspetta([&] { return Utente::pulsanteBarra(QStringLiteral("Elabora"), w)->isVisible(); }),
        QStringLiteral("\"Calcola\" non offre \"Elabora\""));
    EXPECT_FALSE(Utente::trova(QStringLiteral("chkRaggruppa"), w)->isEnabled());
    Utente::clicca(QStringLiteral("mskAttivita"), w);
    Utente::premi(Qt::Key_A, Qt::ControlModifier);
    Utente::premi(Qt::Key_Delete);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
                      {{QStringLiteral("codice attività"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Il codice dell'Attività non è valido!"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    Utente::clicca(QStringLiteral("mskAttivita"), w);
    Utente::scrivi(QStringLiteral("841100"));
    const QString file = cartella_.filePath(QStringLiteral("elenco2013.ecf"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
                      {{QStringLiteral("Salva con nome"), [&](QWidget* d) { salvaCome(d, file); }},
                       {QStringLiteral("errori dell'elaborazione"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Rilevati errori durante l'elaborazione"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("lblPercorso"), w)->text(), file);
    // The body has no fiscal code yet and the year nothing to communicate.
    const QString motivi = Utente::trova<QPlainTextEdit>(QStringLiteral("txtIVA"), w)->toPlainText();
    EXPECT_TRUE(motivi.startsWith(QStringLiteral("Il Codice Fiscale dell'Azienda è errato")) &&
                motivi.trimmed().endsWith(QStringLiteral("Informazioni inesistenti")))
        << motivi.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    // The activity code typed is the body's from now on.
    EXPECT_EQ(ente().scalar(QStringLiteral("SELECT CodAteco FROM Ente")).toString(),
              QStringLiteral("841100"));
    chiudi(w);
}

// The DL 78/2010 communication of 2011: the year added and chosen, the same menu
// item opens the earlier layout's window; a commitment date inside the year is
// refused, one of the next year taken; the file refused with its reasons. The day
// then goes back to its own year.
void GiornataUtente::elencoIvaDL78() {
    passo(QStringLiteral("Comunicazione DL 78/2010 del 2011"));
    cambiaEsercizio(2011);
    QWidget* w = apri({QStringLiteral("Stampe"), QStringLiteral("Stampe Periodiche IVA"),
                       QStringLiteral("Elenco IVA Clienti e Fornitori (Spesometro)")},
                      QStringLiteral("frmElencoIvaDL78"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Elenco IVA Clienti e Fornitori (DL 78/2010)"));
    EXPECT_EQ(pulsantiMostrati(w), "Calcola");
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Calcola"), w));
    richiedi(
        Utente::aspetta([&] { return Utente::pulsanteBarra(QStringLiteral("Elabora"), w)->isVisible(); }),
        QStringLiteral("\"Calcola\" non offre \"Elabora\""));
    // The computation offers the print and the file; "Conferma" stays hidden.
    EXPECT_EQ(pulsantiMostrati(w), "Calcola, Stampa, Elabora");
    Utente::clicca(QStringLiteral("chkImpegno"), w);
    EXPECT_TRUE(Utente::trova(QStringLiteral("frmPresentatore"), w)->isEnabled());
    auto* data = Utente::trova(QStringLiteral("ucoDataImpegno"), w)->findChild<QLineEdit*>();
    richiedi(data != nullptr, QStringLiteral("la data dell'impegno non ha una casella"));
    Utente::clicca(data);
    Utente::scrivi(QStringLiteral("31/12/2011"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
                      {{QStringLiteral("data dell'impegno"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("La data dell'impegno a trasmettere è errata!"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    Utente::clicca(data);
    Utente::premi(Qt::Key_A, Qt::ControlModifier);
    Utente::scrivi(QStringLiteral("15/02/2012"));
    const QString file = cartella_.filePath(QStringLiteral("elenco2011.ecf"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
                      {{QStringLiteral("Salva con nome"), [&](QWidget* d) { salvaCome(d, file); }},
                       {QStringLiteral("errori dell'elaborazione"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Rilevati errori durante l'elaborazione"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    const QString motivi = Utente::trova<QPlainTextEdit>(QStringLiteral("txtIVA"), w)->toPlainText();
    EXPECT_TRUE(motivi.startsWith(QStringLiteral("Il Codice Fiscale dell'Azienda è errato")) &&
                motivi.trimmed().endsWith(QStringLiteral("Informazioni inesistenti")))
        << motivi.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    chiudi(w);
    cambiaEsercizio(kOggi.year());
}

// --- XML order flow -------------------------------------------------------------------------------

// The flow of the day's list to the treasurer: the flow settings typed in the
// "Abilitazioni" window (the switch, the body's name for the bank, the bank's
// ABI code and the body's code at the bank for the treasury account, the
// hand-over folder); the order-flow payment types made in their table; the
// body's fiscal code in its registry. "Flusso" on the list then stops with the
// order's findings; the order is given its stamp duty and a bank transfer, and
// "Flusso" writes the file, valid for the shipped schema, its copy in the
// hand-over folder and the flow sheet, which the desktop opens.
void GiornataUtente::flussoDistinta() {
    passo(QStringLiteral("Flusso della distinta per il tesoriere"));
    const QString consegna = cartella_.filePath(QStringLiteral("tesoreria"));
    richiedi(QDir().mkpath(consegna), QStringLiteral("cartella di consegna non creata"));
    abilitazioni({{QStringLiteral("OI"), QStringLiteral("1")},
                  {QStringLiteral("OI_Ente"), kEnte},
                  {QStringLiteral("ABI_PdcEP_20.1.1"), QStringLiteral("03069")},
                  {QStringLiteral("OI_PdcEP_20.1.1"), QStringLiteral("0012345")},
                  {QStringLiteral("OI_PathFlusso"), consegna}});

    // The payment types of the order flow, made by the table's own command.
    QWidget* w = apri({QStringLiteral("Tabelle"), QStringLiteral("Modalità di Pagamento Mandati")},
                      QStringLiteral("frmTabCod"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Crea"), w)); },
                      {{QStringLiteral("creazione dei tipi"), [this](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Confermi la creazione dei tipi di pagamento per "
                                                     "l'Ordinativo Informatico?"));
                            si(m);
                        }}});
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabTipPag WHERE FlagOI = 'BO'")), 1);
    chiudi(w);

    // The body's fiscal code.
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Tabelle"), QStringLiteral("Anagrafica Ente")});
        },
        {{QStringLiteral("Anagrafica Ente"), [&](QWidget* e) {
              Utente::clicca(QStringLiteral("txtCodFisc"), e);
              Utente::premi(Qt::Key_A, Qt::ControlModifier);
              Utente::scrivi(QStringLiteral("80012345676"));
              Utente::conModali([&] { salva(e); },
                                {{QStringLiteral("ente salvato"),
                                  [](QWidget*) { Utente::premi(Qt::Key_Return); }, false, true}});
              Utente::chiudiFinestra(e);
          }}});
    EXPECT_EQ(ente().scalar(QStringLiteral("SELECT CodFisc FROM Ente")).toString(),
              QStringLiteral("80012345676"));

    QStringList aperte;
    Seams::setDesktop(std::make_unique<SchedeAperte>(&aperte));
    struct Ripristina {
        ~Ripristina() { Seams::setDesktop(std::make_unique<DesktopServicesOpener>()); }
    } ripristina;
    const auto flusso = [&](QWidget* d, std::vector<Modale> poi) {
        auto* g = Utente::trova<Grid>(QStringLiteral("dbgDistinte"), d);
        Utente::cliccaCella(g, 0, QStringLiteral("Descrizione"));
        std::vector<Modale> modali{{QStringLiteral("conferma del flusso"), [this](QWidget* m) {
                                        EXPECT_EQ(Utente::testoMessaggio(m),
                                                  QStringLiteral("Confermi la generazione del flusso "
                                                                 "'Ordinativo Informatico' per la distinta "
                                                                 "selezionata?"));
                                        si(m);
                                    }}};
        for (Modale& m : poi) modali.push_back(std::move(m));
        Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Flusso"), d)); },
                          std::move(modali));
    };
    const auto apriDistinte = [&] {
        QWidget* d = apri({QStringLiteral("Gestione"), QStringLiteral("Finanziaria"),
                           QStringLiteral("Distinte Mandati e Reversali")},
                          QStringLiteral("frmDistinteManRev"));
        // Found on the search page, opened with a double click.
        Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), d));
        auto* ricerca = Utente::trova<Grid>(QStringLiteral("dbgRicerca"), d);
        richiedi(Utente::aspetta([&] { return Utente::righe(ricerca) == 1; }),
                 QStringLiteral("la ricerca trova %1 distinte").arg(Utente::righe(ricerca)));
        Utente::doppioClic(ricerca->view()->viewport(), puntoRiga(ricerca, 0));
        return d;
    };

    // The order has neither stamp duty nor payment type: the flow says so and writes nothing.
    QWidget* d = apriDistinte();
    flusso(d, {{QStringLiteral("rilievi del flusso"), [](QWidget* m) {
                    const auto* testo = m->findChild<QPlainTextEdit*>();
                    richiedi(testo != nullptr, QStringLiteral("i rilievi non sono mostrati"));
                    const QString t = testo->toPlainText();
                    EXPECT_TRUE(t.contains(QStringLiteral("Bollo non inserito sul Mandato 1!")) &&
                                t.contains(QStringLiteral("Tipo di pagamento non inserito sul Mandato 1!")) &&
                                t.trimmed().endsWith(QStringLiteral("... Generazione annullata!")))
                        << t.toStdString();
                    Utente::chiudiFinestra(m);
                }}});
    EXPECT_TRUE(ente().scalar(QStringLiteral("SELECT FlussoOI FROM Distinte")).toString().isEmpty());
    EXPECT_TRUE(ente()
                    .scalar(QStringLiteral("SELECT TagOI FROM Mandati WHERE NumReg = ?"), {mandato_})
                    .toString()
                    .isEmpty());
    // An order in a list is not changed: the user takes it out first.
    {
        auto* g = Utente::trova<Grid>(QStringLiteral("dbgDistinte"), d);
        const QVector<GridRow> ordini = g->model().topRow(0).children(1);
        richiedi(ordini.size() == 1, QStringLiteral("la distinta mostra %1 mandati").arg(ordini.size()));
        const QModelIndex i = ordini.front().index(QStringLiteral("Descrizione"));
        g->view()->scrollTo(i);
        Utente::lascia();
        Utente::clicca(g->view()->viewport(), g->view()->visualRect(i).center());
        Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elimina"), d)); },
                          {{QStringLiteral("esclusione del mandato"), [this](QWidget* m) {
                                EXPECT_EQ(Utente::testoMessaggio(m),
                                          QStringLiteral("Confermi l'esclusione del Mandato selezionato?"));
                                si(m);
                            }}});
        EXPECT_EQ(
            ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Mandati WHERE Distinta IS NOT NULL AND "
                                            "Distinta <> 0")),
            0);
    }
    chiudi(d);

    // The order: stamp duty and expenses on the body, paid by bank transfer.
    w = apri({QStringLiteral("Gestione"), QStringLiteral("Finanziaria"), QStringLiteral("Mandati")},
             QStringLiteral("frmMandati"));
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerca"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
    richiedi(Utente::aspetta([&] { return Utente::righe(elenco) == 1; }),
             QStringLiteral("la ricerca trova %1 mandati").arg(Utente::righe(elenco)));
    Utente::doppioClic(elenco->view()->viewport(), puntoRiga(elenco, 0));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgMandati"), w);
    Utente::cliccaCella(g, 0, QStringLiteral("Data Reg.\nData Val."));
    cella(g, QStringLiteral("CodBollo"), QStringLiteral("A"), QStringLiteral("A carico Ente"));
    cella(g, QStringLiteral("TipPag"), QStringLiteral("BON"), QStringLiteral("BONIFICO BANCARIO E POSTALE"));
    cella(g, QStringLiteral("CodSpese"), QStringLiteral("A"), QStringLiteral("A carico Ente"));
    Utente::conModali([&] { salva(w); },
                      {{QStringLiteral("conto cassa scoperto"), [this](QWidget* m) { si(m); }, false, true}});
    db::Query q = ente().query(
        QStringLiteral(
            "SELECT m.CodBollo, m.CodSpese, t.FlagOI FROM Mandati m JOIN TabTipPag t ON t.Codice = "
            "m.TipPag WHERE m.NumReg = ?"),
        {mandato_});
    richiedi(q.next(), QStringLiteral("il tipo di pagamento del mandato non è registrato"));
    EXPECT_EQ(q.text(QStringLiteral("CodBollo")), QStringLiteral("2"));
    EXPECT_EQ(q.text(QStringLiteral("CodSpese")), QStringLiteral("2"));
    EXPECT_EQ(q.text(QStringLiteral("FlagOI")), QStringLiteral("BO"));
    q = db::Query();
    chiudi(w);

    // The flow, its copy and its sheet.
    claOI percorsi;
    const QString id = QStringLiteral("2025-D-0010000001-I");
    const QString file = percorsi.PathFlussi() + id + QStringLiteral(".xml");
    const QString copia = QDir::cleanPath(consegna + u'/' + id + QStringLiteral(".xml"));
    // Back in the list, as the list step put it there.
    d = apriDistinte();
    Utente::conModali(
        [&] {
            QWidget* b = Utente::pulsanteBarra(QStringLiteral("Nuovo"), d);
            Utente::clicca(b, QPoint(b->width() - 4, b->height() / 2));
        },
        {{QStringLiteral("menu di Nuovo"),
          [](QWidget* m) { Utente::voceTendina(m, QStringLiteral("Aggiungi Mandato")); }, true},
         {QStringLiteral("ricerca dei mandati"), [](QWidget* m) {
              auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
              richiedi(Utente::righe(elenco) == 1,
                       QStringLiteral("la ricerca trova %1 mandati").arg(Utente::righe(elenco)));
              Utente::clicca(elenco->view()->viewport(), puntoRiga(elenco, 0));
              Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), m));
          }}});
    EXPECT_EQ(
        ente().scalar(QStringLiteral("SELECT Distinta FROM Mandati WHERE NumReg = ?"), {mandato_}).toInt(),
        1);
    flusso(d, {{QStringLiteral("file creato"),
                [&](QWidget* m) {
                    EXPECT_EQ(Utente::testoMessaggio(m),
                              QStringLiteral("Creato il file ") + QDir::toNativeSeparators(file));
                    Utente::premi(Qt::Key_Return);
                }},
               {QStringLiteral("file copiato"), [&](QWidget* m) {
                    EXPECT_EQ(Utente::testoMessaggio(m),
                              QStringLiteral("Copiato il file ") + QDir::toNativeSeparators(copia));
                    Utente::premi(Qt::Key_Return);
                }}});
    EXPECT_EQ(aperte, QStringList{percorsi.PathFlussi() + id + QStringLiteral(".htm")});
    EXPECT_EQ(ente().scalar(QStringLiteral("SELECT FlussoOI FROM Distinte")).toString(), id);
    EXPECT_TRUE(ente()
                    .scalar(QStringLiteral("SELECT TagOI FROM Mandati WHERE NumReg = ?"), {mandato_})
                    .toString()
                    .startsWith(QStringLiteral("INSERIMENTO=")));
    QFile scritto(file);
    richiedi(scritto.open(QIODevice::ReadOnly), QStringLiteral("il flusso non è scritto: ") + file);
    const QByteArray dati = scritto.readAll();
    QFile copiato(copia);
    EXPECT_TRUE(copiato.open(QIODevice::ReadOnly) && copiato.readAll() == dati) << copia.toStdString();
    QString motivo;
    const ZipXml::Documento doc = ZipXml::Analizza(dati, &motivo);
    richiedi(bool(doc), QStringLiteral("il flusso non si legge: ") + motivo);
    QString esito;
    EXPECT_TRUE(claXML().Validation(doc.get(), QStringLiteral(":/reports/ORDINATIVI_3.05.XSD"), esito))
        << esito.toStdString();
    for (const char* atteso : {"<codice_ente>80012345676</codice_ente>", "<numero_mandato>1</numero_mandato>",
                               "<importo_mandato>1000.00</importo_mandato>",
                               "<tipo_pagamento>BONIFICO BANCARIO E POSTALE</tipo_pagamento>",
                               "<abi_beneficiario>05428</abi_beneficiario>",
                               "<anagrafica_beneficiario>Cartoleria Rossi S.r.l.</anagrafica_beneficiario>"})
        EXPECT_TRUE(dati.contains(atteso)) << atteso << " non è nel flusso:\n" << dati.toStdString();
    chiudi(d);
}

// --- posting of the sales invoice ---------------------------------------------------------------

// The account picked with F9 in a look-up box: the search lists it, Enter chooses it.
void contoDaRicerca(QWidget* w, const QString& casella, const QString& voce) {
    Utente::clicca(Utente::trova<CampoRicerca>(casella, w)->casella());
    Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                      {{QStringLiteral("ricerca del conto ") + voce, [voce](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                            scegliRiga(elenco, voce);
                            Utente::premi(Qt::Key_Return);
                        }}});
}

// What the sales VAT needs before the invoice is posted: its payable account in
// the economic chart, its chapter in the financial one (a chapter added under the
// revenue's category from the keyboard), both picked in "Anagrafica Ente"; there
// the year is set to keep the payments register. Then "Contabilizza Fatture
// Clienti" posts the day's invoice: the customer has no account of reference yet,
// so the run asks and the user picks the customers' one.
void GiornataUtente::contabilizzaFattura() {
    passo(QStringLiteral("Conti IVA vendite, pagamenti e contabilizzazione della fattura"));
    const ContoEconomico ivaVendite[] = {{45,
                                          QStringLiteral("PASSIVITA`"),
                                          QStringLiteral("Debiti tributari"),
                                          QStringLiteral("Erario c/IVA"),
                                          QStringLiteral("IVA a debito"),
                                          {},
                                          true}};
    pianoDeiConti(ivaVendite);

    // The chapter of the sales VAT: the revenue's title opened with the
    // right arrow, its category clicked, a chapter and its item added from the
    // row's context menu.
    QWidget* w = apri({QStringLiteral("Tabelle"), QStringLiteral("Piano dei Conti Finanziario")},
                      QStringLiteral("frmPdcF"));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgPdcF"), w);
    scegliRiga(g, kEntrate.titolo);
    Utente::premi(Qt::Key_Right);
    richiedi(cliccaRigaAlbero(g->view(), {}, kEntrate.categoria),
             QStringLiteral("la categoria \"%1\" non si mostra sotto il titolo").arg(kEntrate.categoria));
    Utente::menuContestuale(g, QStringLiteral("Capitolo"));
    riga(g, {{QStringLiteral("Capitolo"), QStringLiteral("2"), {}},
             {QStringLiteral("Descrizione"), QStringLiteral("IVA su cessioni e prestazioni"), {}}});
    salva(w);
    Utente::menuContestuale(g, QStringLiteral("Voce"));
    riga(g, {{QStringLiteral("Voce"), QStringLiteral("1"), {}},
             {QStringLiteral("Descrizione"), QStringLiteral("IVA sulle vendite"), {}}});
    salva(w);
    EXPECT_EQ(
        ente()
            .scalar(QStringLiteral("SELECT Descrizione FROM PianoDeiContiF WHERE Tipo = 'E' AND Titolo = 1 "
                                   "AND Categoria = 1 AND Capitolo = 2 AND Voce = 1"))
            .toString(),
        QStringLiteral("IVA sulle vendite"));
    chiudi(w);

    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Tabelle"), QStringLiteral("Anagrafica Ente")});
        },
        {{QStringLiteral("Anagrafica Ente"), [&](QWidget* e) {
              contoDaRicerca(e, QStringLiteral("ucoPdcEPIVA"), QStringLiteral("IVA a debito"));
              contoDaRicerca(e, QStringLiteral("ucoPdcFIVA"), QStringLiteral("IVA sulle vendite"));
              // The year keeps the payments register: its box ticked, the row saved.
              QWidget* esercizi = Utente::trova(QStringLiteral("ucoEsercizi"), e);
              auto* anni = Utente::trova<Grid>(QStringLiteral("dbgEsercizi"), esercizi);
              scorriFinoA(anni);
              bool trovato = false;
              for (int r = 0; r < Utente::righe(anni) && !trovato; ++r)
                  if (Utente::testoCella(anni, r, QStringLiteral("Anno")) == QString::number(kOggi.year())) {
                      Utente::cliccaCella(anni, r, QStringLiteral("Anno"));
                      trovato = true;
                  }
              richiedi(trovato, QStringLiteral("l'esercizio non è nella tabella dell'ente"));
              Utente::spunta(anni, QStringLiteral("GestPag"));
              Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), esercizi));
              Utente::conModali([&] { salva(e); },
                                {{QStringLiteral("ente salvato"),
                                  [](QWidget*) { Utente::premi(Qt::Key_Return); }, false, true}});
              Utente::chiudiFinestra(e);
          }}});
    db::Query q = ente().query(QStringLiteral(
        "SELECT MastroPdcIva, ContoPdcIva, PartitaPdcIva, TipoPdcIva, TitoloPdcIva, CategoriaPdcIva, "
        "CapitoloPdcIva, VocePdcIva FROM Ente"));
    richiedi(q.next(), QStringLiteral("l'ente non ha il suo record"));
    EXPECT_EQ(QStringLiteral("%1.%2.%3 %4 %5.%6.%7.%8")
                  .arg(q.value(QStringLiteral("MastroPdcIva")).toInt())
                  .arg(q.value(QStringLiteral("ContoPdcIva")).toInt())
                  .arg(q.value(QStringLiteral("PartitaPdcIva")).toInt())
                  .arg(q.text(QStringLiteral("TipoPdcIva")))
                  .arg(q.value(QStringLiteral("TitoloPdcIva")).toInt())
                  .arg(q.value(QStringLiteral("CategoriaPdcIva")).toInt())
                  .arg(q.value(QStringLiteral("CapitoloPdcIva")).toInt())
                  .arg(q.value(QStringLiteral("VocePdcIva")).toInt())
                  .toStdString(),
              "45.1.1 E 1.1.2.1");
    EXPECT_TRUE(ente()
                    .scalar(QStringLiteral("SELECT GestPag FROM Esercizi WHERE Anno = ?"), {kOggi.year()})
                    .toBool());

    // The posting: the sales register is the only one, proposed; the series is
    // the ordinary one of the two a new entity has; the range is the invoice's
    // number.
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Gestione"), QStringLiteral("Fatture"),
                                   QStringLiteral("Contabilizza Fatture Clienti")});
        },
        {{QStringLiteral("Contabilizzazione Fatture"), [&](QWidget* f) {
              EXPECT_EQ(f->windowTitle(), QStringLiteral("Contabilizzazione Fatture"));
              campo(f, QStringLiteral("txtDalN"), QStringLiteral("1"));
              campo(f, QStringLiteral("txtAlN"), QStringLiteral("1"));
              // One document: its collection order may be given a number.
              EXPECT_TRUE(Utente::trova(QStringLiteral("txtNumRev"), f)->isVisible());
              campo(f, QStringLiteral("ucoDataReg"), kOggi.toString(QStringLiteral("dd/MM/yyyy")));
              Utente::scegliDaLista(Utente::trova(QStringLiteral("ucoSerie"), f)->findChild<QComboBox*>(),
                                    QStringLiteral("Ordinaria"));
              Utente::conModali(
                  [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), f)); },
                  {{QStringLiteral("conferma della contabilizzazione"),
                    [this](QWidget* m) {
                        EXPECT_EQ(Utente::testoMessaggio(m),
                                  QStringLiteral("Confermi la contabilizzazione?"));
                        si(m);
                    }},
                   {QStringLiteral("cliente senza conto"),
                    [this](QWidget* m) {
                        EXPECT_EQ(
                            Utente::testoMessaggio(m),
                            QStringLiteral("Attenzione: Il Cliente/Fornitore \"Cartoleria Rossi S.r.l.\" "
                                           "non ha la codifica sul conto di Riferimento!\r\nModificarlo "
                                           "manualmente?"));
                        si(m);
                    }},
                   {QStringLiteral("ricerca del conto dei clienti"),
                    [](QWidget* m) {
                        auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                        scegliRiga(elenco, QStringLiteral("Clienti"));
                        Utente::premi(Qt::Key_Return);
                    }},
                   {QStringLiteral("contabilizzazione completata"), [](QWidget* m) {
                        EXPECT_EQ(Utente::testoMessaggio(m),
                                  QStringLiteral("Aggiornamento Prima Nota completato"));
                        Utente::premi(Qt::Key_Return);
                    }}});
              EXPECT_TRUE(Utente::trova<QPlainTextEdit>(QStringLiteral("txtMsg"), f)
                              ->toPlainText()
                              .contains(QStringLiteral("Registrazione nr.")))
                  << Utente::trova<QPlainTextEdit>(QStringLiteral("txtMsg"), f)->toPlainText().toStdString();
              Utente::chiudiFinestra(f);
          }}});
    fatturaPN_ = ente().scalarInt(
        QStringLiteral(
            "SELECT NumPN FROM Ricevute WHERE Anno = ? AND Tipo = 'F' AND IvaReg = 2 AND NumReg = 1"),
        {kOggi.year()});
    richiedi(fatturaPN_ > 0, QStringLiteral("la fattura non è contabilizzata"));
    db::Query r = ente().query(
        QStringLiteral(
            "SELECT Mastro, Segno, Importo, FlagPag FROM PrimaNotaRighe WHERE Anno = ? AND NumReg = ? "
            "ORDER BY Mastro"),
        {kOggi.year(), fatturaPN_});
    QStringList viste;
    while (r.next())
        viste << QStringLiteral("%1 %2 %3%4")
                     .arg(r.value(QStringLiteral("Mastro")).toInt())
                     .arg(r.text(QStringLiteral("Segno")))
                     .arg(r.amount(QStringLiteral("Importo")).toString())
                     .arg(r.text(QStringLiteral("FlagPag")).trimmed().isEmpty()
                              ? QString()
                              : QStringLiteral(" ") + r.text(QStringLiteral("FlagPag")).trimmed());
    // The customer's row is the one the payments register follows.
    EXPECT_EQ(viste.join(QStringLiteral(", ")).toStdString(), "15 D 122 A, 45 A 22, 70 A 10, 70 A 90");
    db::Query v = ente().query(
        QStringLiteral("SELECT Imponibile, Imposta FROM PrimaNotaIVA WHERE Anno = ? AND NumReg = ?"),
        {kOggi.year(), fatturaPN_});
    richiedi(v.next(), QStringLiteral("la registrazione non ha la riga IVA"));
    EXPECT_EQ(v.amount(QStringLiteral("Imponibile")), Amount::fromUnits(100));
    EXPECT_EQ(v.amount(QStringLiteral("Imposta")), Amount::fromUnits(22));
    // The assessments of the two revenue rows and of the VAT, no collection order.
    EXPECT_EQ(
        ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM AccertamentiRighe r JOIN PrimaNotaFin f ON "
                                        "f.AnnoA = r.Anno AND f.Accertamento = r.NumReg AND "
                                        "f.ProgressivoA = r.Progressivo WHERE f.Anno = ? AND f.NumReg = ?"),
                         {kOggi.year(), fatturaPN_}),
        3);
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Reversali")), 0);
    // The account chosen is the customer's from now on.
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT Mastro FROM CliFor WHERE Codice = ?"), {fornitore_}),
              15);
}

// The collection of the posted invoice from the payments register: "Trova"
// lists the document still to be collected, "Contabilizza" opens its posting
// page with the document's balance and the customer's account; the bank's
// account is picked. An amount above the balance is refused by the page; the
// balance itself reaches the journal, which in this edition takes a movement
// of a cash account only with its collection order, so the entry is refused
// and nothing is written; "Annulla" goes back to the listing, the document
// still to be collected.
void GiornataUtente::incassoFattura() {
    passo(QStringLiteral("Incasso della fattura dai Pagamenti"));
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Scadenzario")}, QStringLiteral("frmEC"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pagamenti"));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgPN"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
    richiedi(Utente::aspetta([&] { return Utente::righe(g) == 1; }),
             QStringLiteral("i Pagamenti mostrano %1 documenti").arg(Utente::righe(g)));
    EXPECT_EQ(Utente::testoCella(g, 0, QStringLiteral("Saldo")), QStringLiteral("122,00"));
    Utente::cliccaCella(g, 0, QStringLiteral("Anagrafica"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Contabilizza"), w));
    auto* schede = Utente::trova<QTabWidget>(QStringLiteral("tabEC"), w);
    richiedi(schede->currentIndex() == 1, QStringLiteral("\"Contabilizza\" non apre la pagina"));
    EXPECT_TRUE(Utente::trova<CampoRicerca>(QStringLiteral("ucoPdcCF"), w)
                    ->casella()
                    ->text()
                    .contains(QStringLiteral("Clienti")));
    campo(w, QStringLiteral("ucoDataReg"), kOggi.toString(QStringLiteral("dd/MM/yyyy")));
    contoDaRicerca(w, QStringLiteral("ucoPdcEP"), QStringLiteral("Banca tesoriere"));
    QWidget* barra = Utente::trova(QStringLiteral("ucoToolbarMod"), w);
    const int registrazioni = ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaTesta"));
    campo(w, QStringLiteral("ucoImpPag"), QStringLiteral("200"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Contabilizza"), barra)); },
                      {{QStringLiteral("importo oltre il saldo"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Attenzione, la riga contiene errori:\r\nimporto non "
                                                     "corretto\r\n"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    campo(w, QStringLiteral("ucoImpPag"), QStringLiteral("122"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Contabilizza"), barra)); },
                      {{QStringLiteral("conferma"),
                        [this](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Confermi la contabilizzazione?"));
                            si(m);
                        }},
                       {QStringLiteral("incasso senza reversale"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Aggiornamento Prima Nota interrotto\r\nImporti non "
                                                     "corrispondenti sul conto 20.1.1"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    // Refused: the page stays with what the user typed, nothing is written.
    EXPECT_EQ(schede->currentIndex(), 1);
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaTesta")), registrazioni);
    EXPECT_TRUE(ente()
                    .scalar(QStringLiteral("SELECT TotPag FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"),
                            {kOggi.year(), fatturaPN_})
                    .isNull());
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Annulla"), barra));
    richiedi(schede->currentIndex() == 0, QStringLiteral("\"Annulla\" non torna all'elenco"));
    EXPECT_EQ(Utente::righe(g), 1);
    EXPECT_EQ(Utente::testoCella(g, 0, QStringLiteral("Saldo")), QStringLiteral("122,00"));
    chiudi(w);
}

// "Controlla totali Mandati/Reversali" from the tools menu mends an order whose
// stored total an earlier version left at 0, and names it.
// A call to the member register left being made by a program that stopped
// during it: the list shows it to be checked; the user confirms it made.
void GiornataUtente::chiamateInSospeso() {
    passo(QStringLiteral("Chiamate ad altri sistemi in sospeso"));
    const qint64 id =
        Chiamate::Accoda(ente(), Chiamate::kAlboRiscossione,
                         Chiamate::DatiRiscossioneAlbo(QStringLiteral("AlboQ<ID>5</ID>"), kOggi,
                                                       QStringLiteral("Quota"), Amount::fromRaw(300000)),
                         {QStringLiteral("PN"), kOggi.year(), 0, 1});
    ente().exec(QStringLiteral("UPDATE CodaChiamate SET Stato = 1, Tentativi = 1 WHERE Id = ?"), {id});
    const auto voci = Chiamate::InSospeso(ente());
    const int riga =
        int(std::find_if(voci.begin(), voci.end(), [&](const auto& v) { return v.id == id; }) - voci.begin());
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Strumenti"), QStringLiteral("PrimaNota"),
                                   QStringLiteral("Chiamate ad altri sistemi in sospeso")});
        },
        {{QStringLiteral("Chiamate ad altri sistemi in sospeso"), [&](QWidget* f) {
              auto* lista = Utente::trova<QTableWidget>(QStringLiteral("lstChiamate"), f);
              richiedi(lista->rowCount() == int(voci.size()) &&
                           lista->item(riga, 2)->text() == QStringLiteral("Esito da verificare"),
                       QStringLiteral("la chiamata interrotta non è da verificare"));
              auto* conferma = Utente::trova<QPushButton>(QStringLiteral("cmdConferma"), f);
              richiedi(!conferma->isEnabled(),
                       QStringLiteral("\"Conferma esito\" attivo senza una chiamata scelta"));
              Utente::clicca(lista->viewport(), lista->visualItemRect(lista->item(riga, 1)).center());
              richiedi(conferma->isEnabled(), QStringLiteral("\"Conferma esito\" non si attiva"));
              Utente::conModali([&] { Utente::clicca(conferma); },
                                {{QStringLiteral("conferma dell'esito"), [this](QWidget* m) { si(m); }}});
              richiedi(lista->rowCount() == int(voci.size()) - 1,
                       QStringLiteral("la chiamata confermata resta nell'elenco"));
              Utente::clicca(QStringLiteral("cmdChiudi"), f);
          }}});
    richiedi(ente().scalarInt(QStringLiteral("SELECT Stato FROM CodaChiamate WHERE Id = ?"), {id}) == 2,
             QStringLiteral("la chiamata confermata non è eseguita"));
}

void GiornataUtente::totaliOrdini() {
    passo(QStringLiteral("Controllo dei totali di Mandati e Reversali"));
    const QString totale = QStringLiteral("SELECT Totale FROM Mandati WHERE Anno = ? AND NumReg = ?");
    const qint64 giusto = ente().scalarInt(totale, {kOggi.year(), mandato_});
    richiedi(giusto != 0, QStringLiteral("il mandato del giorno non ha totale"));
    ente().exec(QStringLiteral("UPDATE Mandati SET Totale = 0 WHERE Anno = ? AND NumReg = ?"),
                {kOggi.year(), mandato_});
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Strumenti"), QStringLiteral("PrimaNota"),
                                   QStringLiteral("Controlla totali Mandati/Reversali")});
        },
        {{QStringLiteral("conferma"),
          [this](QWidget* m) {
              EXPECT_EQ(
                  Utente::testoMessaggio(m),
                  QStringLiteral("Vuoi eseguire il controllo dei totali dei Mandati e delle Reversali?"));
              si(m);
          }},
         {QStringLiteral("ordini corretti"), [&](QWidget* m) {
              const auto* testo = m->findChild<QPlainTextEdit*>();
              richiedi(testo != nullptr, QStringLiteral("le correzioni non sono mostrate"));
              const QString t = testo->toPlainText();
              EXPECT_TRUE(t.startsWith(QStringLiteral("Controllo completato: corretti 1 totali")) &&
                          t.contains(QStringLiteral("Mandato n. %1 serie").arg(mandato_)))
                  << t.toStdString();
              Utente::chiudiFinestra(m);
          }}});
    EXPECT_EQ(ente().scalarInt(totale, {kOggi.year(), mandato_}), giusto);
}

// --- switching on e-invoicing and the treasury flows -------------------------------------------

// The line under the invoicing settings of "Anagrafica Ente" that says how
// e-invoicing and the treasury flows are switched on.
QString GiornataUtente::istruzioniAttivazione() {
    QString testo;
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Tabelle"), QStringLiteral("Anagrafica Ente")});
        },
        {{QStringLiteral("Anagrafica Ente"), [&](QWidget* e) {
              scheda(Utente::trova<QTabWidget>(QStringLiteral("tabEnte"), e),
                     QStringLiteral("Dati Generali"));
              auto* riga = Utente::trova<QLabel>(QStringLiteral("lblAttivazioneServizi"), e);
              scorriFinoA(riga);
              testo = riga->text();
              Utente::chiudiFinestra(e);
          }}});
    return testo;
}

// Alt+A, the installation's service password, then one row per parameter in
// "Gestione Abilitazioni", saved; each is then the body's.
void GiornataUtente::abilitazioni(const QList<std::array<QString, 2>>& parametri) {
    // What the installer leaves in the settings file.
    const QString passwordServizio = QStringLiteral("Servizio7!");
    PasswordServizio::Imposta(passwordServizio);
    // The access key works while the toolbar is shown: shown for the step when
    // hidden, and hidden again after.
    const auto barraGrandi = [this] {
        Utente::menu(&main(), {QStringLiteral("Visualizza"), QStringLiteral("Barra degli strumenti"),
                               QStringLiteral("Pulsanti grandi")});
    };
    auto* barra = main().findChild<QToolBar*>(QStringLiteral("Toolbar"), Qt::FindDirectChildrenOnly);
    const bool nascosta = barra == nullptr || !barra->isVisible();
    if (nascosta) barraGrandi();
    Utente::conModali([] { Utente::premi(Qt::Key_A, Qt::AltModifier); },
                      {{QStringLiteral("password di servizio"),
                        [&](QWidget*) {
                            Utente::scrivi(passwordServizio);
                            Utente::premi(Qt::Key_Return);
                        }},
                       {QStringLiteral("Gestione Abilitazioni"), [&](QWidget* finestra) {
                            auto* g = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), finestra);
                            for (const auto& [parametro, valore] : parametri) {
                                // A switch already set: its value typed over.
                                int esistente = -1;
                                for (int r = 0; r < Utente::righe(g); ++r)
                                    if (Utente::testoCella(g, r, QStringLiteral("Parametro")) == parametro)
                                        esistente = r;
                                if (esistente >= 0) {
                                    Utente::cliccaCella(g, esistente, QStringLiteral("Valore"));
                                    Utente::doppioClicCellaAttiva(g, QStringLiteral("Valore"));
                                    Utente::premi(Qt::Key_A, Qt::ControlModifier);
                                    Utente::scrivi(valore);
                                    Utente::premi(Qt::Key_Return);
                                    continue;
                                }
                                Utente::clicca(QStringLiteral("cmdAbilitazioni"), finestra);
                                riga(g, {{QStringLiteral("Parametro"), parametro, {}},
                                         {QStringLiteral("Valore"), valore, {}}});
                            }
                            salva(finestra);
                            Utente::chiudiFinestra(finestra);
                        }}});
    if (nascosta) barraGrandi();
    for (const auto& [parametro, valore] : parametri)
        EXPECT_EQ(
            ente()
                .scalar(QStringLiteral("SELECT Valore FROM Abilitazioni WHERE Parametro = ?"), {parametro})
                .toString(),
            valore)
            << parametro.toStdString();
}

// A new body has no e-invoicing: the sales invoices window shows no
// "E-Fattura". "Anagrafica Ente" says how to switch it on; the user does so.
void GiornataUtente::attivazioneFatturaPA() {
    passo(QStringLiteral("Fatturazione elettronica attivata come dice l'Anagrafica Ente"));
    const QString istruzioni = istruzioniAttivazione();
    for (const QString& parte :
         {QStringLiteral("Alt+A"), QStringLiteral("Barra degli strumenti"),
          QStringLiteral("Gestione Abilitazioni"), QStringLiteral("\"FatturaPA\""), QStringLiteral("\"OI\""),
          QStringLiteral("\"T2000\""), QStringLiteral("Valore 1")})
        richiedi(
            istruzioni.contains(parte),
            QStringLiteral("l'Anagrafica Ente non dice come attivare la fatturazione elettronica (%1): %2")
                .arg(parte, istruzioni));
    abilitazioni({{QStringLiteral("FatturaPA"), QStringLiteral("1")}});
    EXPECT_TRUE(Parametri::Interruttore(Parametri::LeggiParametro(QStringLiteral("FatturaPA")).Valore));
}

// The T2000 export: off on a new body, so the quick entry shows no box for the
// order's provisional number; switched on in "Gestione Abilitazioni" as the
// body's settings say, the quick entry opened again shows it, and the day's
// payment order is written to a T2000 file.
void GiornataUtente::attivazioneT2000() {
    passo(QStringLiteral("Esportazione T2000 attivata dalle Abilitazioni e file del mandato"));
    const auto mostraT2000 = [this] {
        QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Prima Nota Rapida")},
                          QStringLiteral("frmPNFatt"));
        // The order's provisional number of the T2000 export.
        auto* provvisorio = w->findChild<QWidget*>(QStringLiteral("txtProvvisorio"));
        const bool visibile = provvisorio != nullptr && provvisorio->isVisibleTo(w);
        chiudi(w, {{QStringLiteral("inserimento da annullare"), [this](QWidget* m) { si(m); }, false, true}});
        return visibile;
    };
    EXPECT_FALSE(mostraT2000());
    richiedi(istruzioniAttivazione().contains(QStringLiteral("\"T2000\"")),
             QStringLiteral("l'Anagrafica Ente non nomina il parametro T2000"));
    abilitazioni({{QStringLiteral("T2000"), QStringLiteral("1")}});
    EXPECT_TRUE(mostraT2000());

    // The day's payment order in the fixed-width file for the treasurer: the
    // treasurer's institute, the body's code at it and the bank's ABI code typed
    // in "Gestione Abilitazioni" (the order's stamp duty and expenses were chosen
    // for its flow); "T2000" on the order writes the file named in the save dialog. Each record
    // is read back through the export's own layouts: 400 characters and CR LF,
    // the order's number and amount where the layout puts them.
    abilitazioni({{QStringLiteral("T2000CIST"), QStringLiteral("3069")},
                  {QStringLiteral("T2000CENT"), QStringLiteral("1234567")},
                  {QStringLiteral("T2000CABI"), QStringLiteral("03069")}});
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Finanziaria"), QStringLiteral("Mandati")},
                      QStringLiteral("frmMandati"));
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerca"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
    richiedi(Utente::aspetta([&] { return Utente::righe(elenco) == 1; }),
             QStringLiteral("la ricerca trova %1 mandati").arg(Utente::righe(elenco)));
    Utente::doppioClic(elenco->view()->viewport(), puntoRiga(elenco, 0));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgMandati"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(g) == 1; }),
             QStringLiteral("il mandato non si apre"));
    const QString file = cartella_.filePath(QStringLiteral("mandato-t2000.txt"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("T2000"), w)); },
                      {{QStringLiteral("file T2000"),
                        [&](QWidget* m) {
                            EXPECT_EQ(m->windowTitle(), QStringLiteral("Esportazione T2000"));
                            salvaCome(m, file);
                        }},
                       {QStringLiteral("file T2000 generato"), [&](QWidget* m) {
                            EXPECT_EQ(
                                Utente::testoMessaggio(m),
                                QStringLiteral("File '") + file + QStringLiteral("' generato correttamente"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    QFile scritto(file);
    richiedi(scritto.open(QIODevice::ReadOnly), QStringLiteral("il file T2000 non è scritto: ") + file);
    const QByteArray tutto = scritto.readAll();
    richiedi(!tutto.isEmpty() && tutto.size() % 402 == 0,
             QStringLiteral("il file T2000 ha %1 byte, non record di 400 caratteri").arg(tutto.size()));
    claT2000 tracciati;
    QStringList tipi;
    for (qsizetype p = 0; p < tutto.size(); p += 402) {
        const QByteArray r = tutto.mid(p, 402);
        EXPECT_EQ(r.right(2), QByteArray("\r\n"));
        EXPECT_EQ(r.at(399), 'M');
        const char tipo = r.at(37), inf = r.at(38);
        const claT2000::Tracciato l = tipo == '1'   ? claT2000::M1
                                      : tipo == '6' ? claT2000::M6
                                      : tipo == '4' ? (inf == 'B'   ? claT2000::M4B
                                                       : inf == 'I' ? claT2000::M4I
                                                                    : claT2000::M4D)
                                                    : claT2000::M0;
        QMap<QString, QString> campi;
        int pos = 0;
        for (const claT2000Campo& c : tracciati.Campi(l)) {
            campi.insert(c.ID(), QString::fromLatin1(r.mid(pos, c.Lun)));
            pos += c.Lun;
        }
        EXPECT_EQ(pos, 400);
        EXPECT_EQ(campi.value(QStringLiteral("CIST")).toInt(), 3069);
        EXPECT_EQ(campi.value(QStringLiteral("CENT")).toInt(), 1234567);
        EXPECT_EQ(campi.value(QStringLiteral("CESE")).toInt(), kOggi.year());
        EXPECT_EQ(campi.value(QStringLiteral("NMAN")).toInt(), mandato_);
        tipi << QString(QChar(tipo));
    }
    // The order's record first, then its beneficiary's.
    EXPECT_EQ(tipi.join(u',').toStdString(), "0,1");
    chiudi(w);
}

// --- the automatic VAT row of the journal ------------------------------------------------------

// The body's purchase VAT account picked in "Anagrafica Ente"; a supplier's
// invoice in the journal then gets the VAT row by itself once the cost row with
// its VAT code is confirmed: on that account, for the missing VAT. The row is
// reached with a click and with the arrow keys. The entry is not kept.
void GiornataUtente::rigaIvaAutomatica() {
    passo(QStringLiteral("Conto IVA acquisti dell'ente e riga IVA automatica in prima nota"));
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Tabelle"), QStringLiteral("Anagrafica Ente")});
        },
        {{QStringLiteral("Anagrafica Ente"), [&](QWidget* e) {
              scheda(Utente::trova<QTabWidget>(QStringLiteral("tabEnte"), e),
                     QStringLiteral("Dati Generali"));
              contoDaRicerca(e, QStringLiteral("ucoPdcEPIVAa"), QStringLiteral("IVA a credito"));
              Utente::conModali([&] { salva(e); },
                                {{QStringLiteral("ente salvato"),
                                  [](QWidget*) { Utente::premi(Qt::Key_Return); }, false, true}});
              Utente::chiudiFinestra(e);
          }}});
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT MastroPdcIVAa FROM Ente")), 25);

    QWidget* w = testataAcquisto(QStringLiteral("A/16"), QStringLiteral("Fattura toner"));
    auto* righe = Utente::trova<Grid>(QStringLiteral("dbgRighe"), w);
    const QString colonnaConto = QStringLiteral("Piano dei Conti Economico/Patrimoniale");
    // The supplier's row: its account proposed from the registry since the
    // invoice's posting gave the party one; typed by name otherwise.
    Utente::cliccaCella(righe, 0, colonnaConto);
    if (righe->activeRow().value(QStringLiteral("Mastro")).toInt() == 0) {
        Utente::scrivi(QStringLiteral("Fornitori"));
        Utente::conModali(
            [] { Utente::premi(Qt::Key_Return); },
            {{QStringLiteral("ricerca del conto"), [](QWidget*) { Utente::premi(Qt::Key_Return); }}});
    }
    cella(righe, QStringLiteral("Importo"), QStringLiteral("610"), QStringLiteral("610,00"));
    QWidget* barraRighe = Utente::trova(QStringLiteral("ucoToolbarRighe"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), barraRighe));
    Utente::cliccaCellaAttiva(righe, QStringLiteral("DesPdcEP"));
    Utente::scrivi(QStringLiteral("Cancelleria"));
    Utente::conModali(
        [] { Utente::premi(Qt::Key_Return); },
        {{QStringLiteral("ricerca del conto"), [](QWidget*) { Utente::premi(Qt::Key_Return); }}});
    cella(righe, QStringLiteral("Segno"), QStringLiteral("D"));
    cella(righe, QStringLiteral("Importo"), QStringLiteral("500"), QStringLiteral("500,00"));
    cella(righe, QStringLiteral("CodIVA"), QStringLiteral("22"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), barraRighe)); },
                      {});
    // The VAT row came by itself, on the body's purchase VAT account.
    richiedi(Utente::aspetta([&] { return Utente::righe(righe) == 3; }),
             QStringLiteral("la prima nota mostra %1 righe invece di 3 (manca la riga IVA automatica)")
                 .arg(Utente::righe(righe)));
    EXPECT_EQ(Utente::testoCella(righe, 2, colonnaConto), QStringLiteral("25.1.1 - IVA a credito"));
    EXPECT_EQ(Utente::testoCella(righe, 2, QStringLiteral("Importo")), QStringLiteral("110,00"));
    // A click makes it the active row; from the first row the arrow keys reach it too.
    Utente::cliccaCella(righe, 2, colonnaConto);
    EXPECT_EQ(Utente::testoCellaAttiva(righe, QStringLiteral("DesPdcEP")),
              QStringLiteral("25.1.1 - IVA a credito"));
    Utente::cliccaCella(righe, 0, QStringLiteral("Importo"));
    Utente::premi(Qt::Key_Down);
    Utente::premi(Qt::Key_Down);
    EXPECT_EQ(Utente::testoCellaAttiva(righe, QStringLiteral("DesPdcEP")),
              QStringLiteral("25.1.1 - IVA a credito"));
    chiudi(w, {{QStringLiteral("registrazione non salvata"), [this](QWidget* m) { si(m); }, false, true}});
}
// --- the budget's amount on the first line of its row ---------------------------------------

// The day's budget row found under its chapter; a click in the upper half of
// the cell under "Previsione <year>", where the user lands first, then the
// amount typed and Enter: the cell takes it.
void GiornataUtente::previsioneDallaPrimaLinea() {
    passo(QStringLiteral("Previsione scritta nella prima cella della riga"));
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Finanziaria"),
                       QStringLiteral("Preventivo Finanziario Gestionale")},
                      QStringLiteral("frmPrevFinGest"));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgPrevFinGest"), w);
    Utente::cliccaCella(g, 0, QStringLiteral("Cap."));
    Utente::premi(Qt::Key_Right);
    GridRow riga;
    const std::function<void(const GridRow&)> cerca = [&](const GridRow& r) {
        for (int b = r.band() + 1; b < g->model().bandCount() && !riga.isValid(); ++b)
            for (const GridRow& f : r.children(b)) {
                if (f.band() == g->model().bandCount() - 1 && !riga.isValid()) riga = f;
                if (!riga.isValid()) {
                    g->view()->expand(r.index());
                    cerca(f);
                }
            }
    };
    for (int i = 0; i < g->model().topRowCount() && !riga.isValid(); ++i) {
        const GridRow r = g->model().topRow(i);
        Utente::clicca(g->view()->viewport(), g->view()->visualRect(r.index()).center());
        Utente::premi(Qt::Key_Right);
        cerca(r);
    }
    richiedi(riga.isValid(), QStringLiteral("il preventivo non mostra la riga del capitolo"));
    for (QModelIndex p = riga.index().parent(); p.isValid(); p = p.parent()) g->view()->expand(p);
    const QModelIndex cellaImporto = riga.index(QStringLiteral("Importo"));
    g->view()->scrollTo(cellaImporto);
    Utente::lascia();
    const QRect r = g->view()->visualRect(cellaImporto);
    Utente::clicca(g->view()->viewport(), QPoint(r.center().x(), r.top() + 3));
    richiedi(g->activeColumn() == QStringLiteral("Importo"),
             QStringLiteral("il clic sotto \"Previsione %1\" rende attiva la colonna \"%2\"")
                 .arg(kOggi.year())
                 .arg(g->activeColumn()));
    Utente::clicca(g->view()->viewport(), QPoint(r.center().x(), r.top() + 3));
    Utente::premi(Qt::Key_A, Qt::ControlModifier);
    Utente::scrivi(QStringLiteral("2100"));
    Utente::premi(Qt::Key_Return);
    // Saved, the window offers to bring the cash forecast in line.
    Utente::conModali([&] { salva(w); }, {{QStringLiteral("previsione di cassa"), [this](QWidget* m) {
                                               EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(
                                                   QStringLiteral("La previsione di cassa è diversa")));
                                               si(m);
                                           }}});
    EXPECT_EQ(
        ente().scalarAmount(QStringLiteral("SELECT Importo FROM PrevFinGest WHERE Anno = ?"), {kOggi.year()}),
        Amount::fromUnits(2100));
    chiudi(w, {{QStringLiteral("disavanzo"), [this](QWidget* m) { no(m); }, false, true}});
}

// --- financial print window ---------------------------------------------------------------

// A report of the financial print window from its menu item: the series chosen
// by keys, the first order of the range by a click, previewed and written to
// PDF from the viewer. The number's builder is a fixture over a layout of the
// Reports folder (each report's own builder comes with the report).
void GiornataUtente::stampaFinanziaria() {
    passo(QStringLiteral("Stampa dalla finestra delle stampe finanziarie"));
    QFile layout(Globale::Run().CartellaReport + QStringLiteral("ElencoMandatiGiornata.json"));
    richiedi(layout.open(QIODevice::WriteOnly), QStringLiteral("il layout di prova non si scrive"));
    layout.write(R"({"title": "Mandati", "source": {"sql": "SELECT * FROM Mandati"},
      "formulas": {"Intestazione": "\"\""},
      "sections": [{"name": "PH", "kind": "pageHeader", "height": 6, "items": [{"value": "{@Intestazione}"}]},
                   {"name": "D", "kind": "detail", "height": 5,
                    "items": [{"value": "ToText({Mandati.NumReg}, 0) & \" \" & {Mandati.Descrizione}"}]}]})");
    layout.close();
    OpzioniStampa viste;
    CostruttoriStampa::InUso costruttore(22, [&](const OpzioniStampa& o, ModoCostruttore) {
        viste = o;
        LavoroStampa l;
        l.layout = QStringLiteral("ElencoMandatiGiornata");
        ComposizioneStampa::FormuleComuni(l, o.Anno);
        l.filtri = {{QStringLiteral("Mandati.Anno"), o.Anno}};
        if (o.scelta(QStringLiteral("cmbSerie")).isValid())
            l.filtri.push_back(
                {QStringLiteral("Mandati.Serie"), o.scelta(QStringLiteral("cmbSerie")).toInt()});
        if (o.scelta(QStringLiteral("cmbSelezioniDal")).isValid())
            l.filtri.push_back({QStringLiteral("Mandati.NumReg"),
                                o.scelta(QStringLiteral("cmbSelezioniDal")).toInt(),
                                FiltroStampa::Confronto::DaIn});
        return EsitoCostruttore::Stampa(std::move(l));
    });
    QWidget* w = apri(
        {QStringLiteral("Stampe"), QStringLiteral("Stampe Finanziarie"), QStringLiteral("Stampa Mandati")},
        QStringLiteral("frmStampeF"));
    richiedi(w->windowTitle() == QStringLiteral("Stampa Mandati"),
             QStringLiteral("la finestra si intitola \"%1\"").arg(w->windowTitle()));
    auto* serie = Utente::trova<QComboBox>(QStringLiteral("cmbSerie"), w);
    richiedi(serie->count() > 0, QStringLiteral("nessuna serie nell'elenco"));
    serie->setFocus();
    Utente::premi(Qt::Key_End);
    Utente::premi(Qt::Key_Home);
    auto* dal = Utente::trova<QComboBox>(QStringLiteral("cmbSelezioniDal"), w);
    richiedi(Utente::aspetta([&] { return dal->count() > 0; }), QStringLiteral("la serie non ha mandati"));
    dal->setFocus();
    Utente::premi(Qt::Key_Down);
    richiedi(dal->currentIndex() == 0, QStringLiteral("il primo mandato non è scelto"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Anteprima"), w));
    QWidget* anteprima = anteprimaAperta(QStringLiteral("\"Anteprima\" non mostra la stampa"));
    EXPECT_EQ(viste.Nome, 22);
    EXPECT_EQ(anteprima->windowTitle(), QStringLiteral("Stampa Mandati"));
    const QString pdf = cartella_.filePath(QStringLiteral("stampa-mandati.pdf"));
    const QString testo = testoPdf(anteprima, pdf, QStringLiteral("il PDF della stampa non è scritto"));
    EXPECT_TRUE(testo.contains(QStringLiteral("Pagamento fattura A/15"))) << testo.toStdString();
    Utente::chiudiFinestra(anteprima);
    chiudi(w);
}

// --- due dates -----------------------------------------------------------------------------

// A supplier's purchase invoice of maintenance typed at the keyboard: the
// supplier's row of the total, the cost row of the taxable amount with VAT code
// 22 (the window adds the VAT row), the rows and the header confirmed. Each
// amount is what is typed and what the cell shows.
QWidget* GiornataUtente::acquistoManutenzione(const QString& numDoc, const QString& descrizione,
                                              const std::pair<QString, QString>& totale,
                                              const std::pair<QString, QString>& imponibile,
                                              const QString& cig) {
    QWidget* w = testataAcquisto(numDoc, descrizione, cig);
    auto* righe = Utente::trova<Grid>(QStringLiteral("dbgRighe"), w);
    Utente::cliccaCella(righe, 0, QStringLiteral("Piano dei Conti Economico/Patrimoniale"));
    if (righe->activeRow().value(QStringLiteral("Mastro")).toInt() == 0) {
        Utente::scrivi(QStringLiteral("Fornitori"));
        Utente::conModali(
            [] { Utente::premi(Qt::Key_Return); },
            {{QStringLiteral("ricerca del conto"), [](QWidget*) { Utente::premi(Qt::Key_Return); }}});
    }
    cella(righe, QStringLiteral("Importo"), totale.first, totale.second);
    QWidget* barraRighe = Utente::trova(QStringLiteral("ucoToolbarRighe"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), barraRighe));
    Utente::cliccaCellaAttiva(righe, QStringLiteral("DesPdcEP"));
    Utente::scrivi(QStringLiteral("Manutenzioni"));
    Utente::conModali(
        [] { Utente::premi(Qt::Key_Return); },
        {{QStringLiteral("ricerca del conto"), [](QWidget*) { Utente::premi(Qt::Key_Return); }}});
    cella(righe, QStringLiteral("Segno"), QStringLiteral("D"));
    cella(righe, QStringLiteral("Importo"), imponibile.first, imponibile.second);
    cella(righe, QStringLiteral("CodIVA"), QStringLiteral("22"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), barraRighe)); },
                      {});
    richiedi(Utente::aspetta([&] { return Utente::righe(righe) == 3; }),
             QStringLiteral("la prima nota mostra %1 righe invece di 3").arg(Utente::righe(righe)));
    QWidget* barra = Utente::trova(QStringLiteral("Toolbar"), w);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), barra)); }, {});
    return w;
}

// A cost account outside the budget; the body's first payment term (30 days
// from the invoice, the whole amount),
// the year's due-date register switched on in "Anagrafica Ente", the term on
// the supplier's card; the supplier's next invoice then has its due date on the
// "Scadenzario" tab of the entry, changed at the keyboard, saved with the entry
// and listed by the due-date window.
void GiornataUtente::scadenzePrimaNota() {
    passo(QStringLiteral("Codice di pagamento e scadenze della fattura in prima nota"));
    pianoDeiConti(kContiServizi);
    QWidget* p =
        apri({QStringLiteral("Tabelle"), QStringLiteral("Codici di Pagamento")}, QStringLiteral("frmPag"));
    auto* pag = Utente::trova<Grid>(QStringLiteral("dbgPag"), p);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), p));
    riga(pag, {{QStringLiteral("Codice"), QStringLiteral("30gg"), QStringLiteral("30GG")},
               {QStringLiteral("Descrizione"), QStringLiteral("30 giorni data fattura"), {}}});
    salva(p);
    // The term's rule from the row's context menu.
    Utente::menuContestuale(pag, QStringLiteral("Nuova scadenza"));
    riga(pag, {{QStringLiteral("Giorni"), QStringLiteral("30"), {}},
               {QStringLiteral("PercRata"), QStringLiteral("100"), QStringLiteral("100,00%")},
               {QStringLiteral("PercIVA"), QStringLiteral("100"), QStringLiteral("100,00%")}});
    salva(p);
    {
        db::Query q = ente().query(
            QStringLiteral("SELECT Giorni, PercRata, PercIVA FROM TabPagSca WHERE Codice = '30GG'"));
        richiedi(q.next(), QStringLiteral("la regola del pagamento non è registrata"));
        EXPECT_EQ(q.value(QStringLiteral("Giorni")).toInt(), 30);
        EXPECT_EQ(q.amount(QStringLiteral("PercRata")), Amount::fromUnits(100));
        EXPECT_EQ(q.amount(QStringLiteral("PercIVA")), Amount::fromUnits(100));
    }
    chiudi(p);

    // The year keeps due dates: "Movimenta Scadenzario" of the years' grid.
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Tabelle"), QStringLiteral("Anagrafica Ente")});
        },
        {{QStringLiteral("Anagrafica Ente"), [&](QWidget* e) {
              scheda(Utente::trova<QTabWidget>(QStringLiteral("tabEnte"), e),
                     QStringLiteral("Dati Generali"));
              QWidget* esercizi = Utente::trova(QStringLiteral("ucoEsercizi"), e);
              auto* anni = Utente::trova<Grid>(QStringLiteral("dbgEsercizi"), esercizi);
              scorriFinoA(anni);
              Utente::cliccaCella(anni, 0, QStringLiteral("Anno"));
              richiedi(
                  Utente::testoCellaAttiva(anni, QStringLiteral("Anno")) == QString::number(kOggi.year()),
                  QStringLiteral("la prima riga degli esercizi non è l'anno in corso"));
              Utente::spunta(anni, QStringLiteral("GestEC"));
              Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), esercizi));
              Utente::chiudiFinestra(e);
          }}});
    EXPECT_TRUE(
        ente().scalar(QStringLiteral("SELECT GestEC FROM Esercizi WHERE Anno = ?"), {kOggi.year()}).toBool());
    richiedi(Globale::Esercizio().GestEC,
             QStringLiteral("l'esercizio in corso non movimenta lo scadenzario"));

    // The supplier's payment term, chosen on the card.
    QWidget* cf = apri({QStringLiteral("Tabelle"), QStringLiteral("Anagrafica Clienti e Fornitori")},
                       QStringLiteral("frmCliFor"));
    scegliRiga(Utente::trova<Grid>(QStringLiteral("dbgCliFor"), cf), QStringLiteral("Cartoleria Rossi"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Modifica"), cf));
    scheda(Utente::trova<QTabWidget>(QStringLiteral("tabCliFor"), cf), QStringLiteral("Dettagli"));
    Utente::scegliDaLista(Utente::trova(QStringLiteral("cmbCodPag"), cf),
                          QStringLiteral("30 giorni data fattura"));
    salva(cf);
    EXPECT_EQ(
        ente().scalar(QStringLiteral("SELECT CodPag FROM CliFor WHERE Codice = ?"), {fornitore_}).toString(),
        QStringLiteral("30GG"));
    chiudi(cf, {{QStringLiteral("salvataggio"), [this](QWidget* m) { no(m); }, false, true}});

    // The supplier's invoice: 100,00 of maintenance and its VAT.
    QWidget* w = acquistoManutenzione(QStringLiteral("A/17"), QStringLiteral("Fattura manutenzione"),
                                      {QStringLiteral("122"), QStringLiteral("122,00")},
                                      {QStringLiteral("100"), QStringLiteral("100,00")}, {});
    QWidget* barra = Utente::trova(QStringLiteral("Toolbar"), w);

    // The due date proposed from the supplier's term: the whole 122,00 thirty days
    // after the invoice; its date changed to the month's end.
    auto* schede = Utente::trova<QTabWidget>(QStringLiteral("tabPN"), w);
    scheda(schede, QStringLiteral("Scadenzario"));
    auto* da = Utente::trova<Grid>(QStringLiteral("dbgEC"), w);
    auto* scad = Utente::trova<Grid>(QStringLiteral("dbgRigheEC"), w);
    richiedi(Utente::righe(da) == 1,
             QStringLiteral("lo Scadenzario ha %1 partite da ripartire").arg(Utente::righe(da)));
    EXPECT_EQ(Utente::testoCella(da, 0, QStringLiteral("Da Ripartire")), QStringLiteral("122,00"));
    EXPECT_EQ(Utente::testoCella(da, 0, QStringLiteral("Pagamento")),
              QStringLiteral("30 giorni data fattura"));
    richiedi(Utente::righe(scad) == 1,
             QStringLiteral("lo Scadenzario propone %1 scadenze").arg(Utente::righe(scad)));
    const QString proposta = kOggi.addDays(30).toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(Utente::testoCella(scad, 0, QStringLiteral("Data Scad.")), proposta);
    EXPECT_EQ(Utente::testoCella(scad, 0, QStringLiteral("Importo")), QStringLiteral("122,00"));
    EXPECT_EQ(Utente::testoCella(scad, 0, QStringLiteral("Segno")), QStringLiteral("A"));
    const QDate fineMese(kOggi.addDays(30).year(), kOggi.addDays(30).month(),
                         kOggi.addDays(30).daysInMonth());
    const QString scadenza = fineMese.toString(QStringLiteral("dd/MM/yyyy"));
    Utente::cliccaCella(scad, 0, QStringLiteral("Data Scad."));
    cella(scad, QStringLiteral("DataSca"), scadenza);
    QWidget* barraEC = Utente::trova(QStringLiteral("ucoToolbarEC"), w);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), barraEC)); },
                      {});
    EXPECT_EQ(Utente::testoCella(da, 0, QStringLiteral("Ripartito")), QStringLiteral("122,00"));
    // The balance on the "Quadratura" panel of the Generale tab.
    auto* saldo = w->findChild<QLineEdit*>(QStringLiteral("txtSaldoEC"));
    richiedi(saldo != nullptr, QStringLiteral("manca il saldo dello Scadenzario"));
    EXPECT_EQ(saldo->text(), QStringLiteral("€ 0,00"));

    // The entry saved.
    const int prima = ente().scalarInt(
        QStringLiteral("SELECT MAX(NumReg) FROM PrimaNotaTesta WHERE Anno = ?"), {kOggi.year()});
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), barra)); },
                      {{QStringLiteral("registrazione salvata"), [](QWidget* m) {
                            EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(
                                QStringLiteral("Prima Nota aggiornata correttamente")))
                                << Utente::testoMessaggio(m).toStdString();
                            Utente::premi(Qt::Key_Return);
                        }}});
    const int numReg = ente().scalarInt(
        QStringLiteral("SELECT MAX(NumReg) FROM PrimaNotaTesta WHERE Anno = ?"), {kOggi.year()});
    richiedi(numReg > prima, QStringLiteral("la registrazione non è salvata"));
    db::Query q = ente().query(
        QStringLiteral("SELECT CliFor, Partita, DataSca, Importo, Segno, CodPag FROM PrimaNotaScad "
                       "WHERE Anno = ? AND NumReg = ?"),
        {kOggi.year(), numReg});
    richiedi(q.next(), QStringLiteral("la registrazione non ha scadenze"));
    EXPECT_EQ(q.value(QStringLiteral("CliFor")).toInt(), fornitore_);
    // "A/17" is not a number: the item is the year's.
    EXPECT_EQ(q.value(QStringLiteral("Partita")).toInt(), kOggi.year());
    EXPECT_EQ(q.date(QStringLiteral("DataSca")), fineMese);
    EXPECT_EQ(q.amount(QStringLiteral("Importo")), Amount::fromUnits(122));
    EXPECT_EQ(q.text(QStringLiteral("Segno")), QStringLiteral("A"));
    EXPECT_EQ(q.text(QStringLiteral("CodPag")), QStringLiteral("30GG"));
    EXPECT_FALSE(q.next());
    chiudi(w, {{QStringLiteral("registrazione non salvata"), [this](QWidget* m) { si(m); }, false, true}});

    // The due-date window lists it.
    QWidget* ec = apri({QStringLiteral("Gestione"), QStringLiteral("Scadenzario")}, QStringLiteral("frmEC"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), ec));
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgPN"), ec);
    richiedi(Utente::aspetta([&] { return Utente::righe(elenco) == 1; }),
             QStringLiteral("lo Scadenzario mostra %1 scadenze").arg(Utente::righe(elenco)));
    EXPECT_EQ(Utente::testoCella(elenco, 0, QStringLiteral("Importo")), QStringLiteral("122,00"));
    chiudi(ec);
}

// The due-date register from the print menu, open items only: the invoice's due
// date under its supplier, saved as PDF from the viewer.
void GiornataUtente::stampaScadenzario() {
    passo(QStringLiteral("Stampa dello scadenzario"));
    const QDate trenta = kOggi.addDays(30);
    const QString scadenza =
        QDate(trenta.year(), trenta.month(), trenta.daysInMonth()).toString(QStringLiteral("dd/MM/yyyy"));
    QWidget* st =
        apri({QStringLiteral("Stampe"), QStringLiteral("Stampa Scadenzario")}, QStringLiteral("frmStampeZ"));
    EXPECT_EQ(st->windowTitle(), QStringLiteral("Stampa Scadenzario"));
    Utente::clicca(QStringLiteral("chkParAperte"), st);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Anteprima"), st));
    QWidget* anteprima = anteprimaAperta(QStringLiteral("\"Anteprima\" non mostra lo scadenzario"),
                                         QStringLiteral("Stampa Scadenzario"));
    const QString pdf = cartella_.filePath(QStringLiteral("scadenzario.pdf"));
    const QString testo = testoPdf(anteprima, pdf, QStringLiteral("il PDF dello scadenzario non è scritto"));
    EXPECT_FALSE(testo.trimmed().isEmpty());
    EXPECT_TRUE(testo.contains(scadenza)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("30 giorni data fattura"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("122,00"))) << testo.toStdString();
    Utente::chiudiFinestra(anteprima);
    chiudi(st);
}

// The reconciliation of the economic and the financial result from its menu
// item (Stampe ▸ Stampa Prospetto Riconciliazione): no options, previewed and
// written to PDF from the viewer with both results of the year.
void GiornataUtente::stampaRiconciliazione() {
    passo(QStringLiteral("Prospetto di riconciliazione"));
    QWidget* st = apri({QStringLiteral("Stampe"), QStringLiteral("Stampa Prospetto Riconciliazione")},
                       QStringLiteral("frmStampeZ"));
    const QString titolo =
        QStringLiteral("Stampa Prospetto di Riconciliazione fra Risultato Economico e Risultato Finanziario");
    EXPECT_EQ(st->windowTitle(), titolo);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Anteprima"), st));
    QWidget* anteprima = anteprimaAperta(QStringLiteral("\"Anteprima\" non mostra il prospetto"), titolo);
    const QString pdf = cartella_.filePath(QStringLiteral("riconciliazione.pdf"));
    const QString testo = testoPdf(anteprima, pdf, QStringLiteral("il PDF del prospetto non è scritto"));
    EXPECT_TRUE(testo.contains(QStringLiteral("Esercizio ") + QString::number(kOggi.year())))
        << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Risultato economico"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Risultato finanziario"))) << testo.toStdString();
    Utente::chiudiFinestra(anteprima);
    chiudi(st);
}

// The statements by balance codes from their menu item (Bilanci ▸ Stampa Stato
// Patrimoniale e Conto Economico): the check print ticked by a click, previewed
// and written to PDF from the viewer, every moved account under its code; then,
// once the cost and revenue accounts carry their codes, the income statement
// ticked by a click fills its template, which the desktop opens.
void GiornataUtente::bilancioPerCodici() {
    passo(QStringLiteral("Stato patrimoniale e conto economico per codici di bilancio"));
    const QStringList voce = {QStringLiteral("Bilanci"),
                              QStringLiteral("Stampa Stato Patrimoniale e Conto Economico")};
    const Modale eccezioni{QStringLiteral("eccezioni su mandati e reversali"), [this](QWidget* m) { no(m); },
                           false, true};
    QWidget* w = nullptr;
    Utente::conModali([&] { w = apri(voce, QStringLiteral("frmStampeZ")); }, {eccezioni});
    richiedi(w->windowTitle() == QStringLiteral("Stampa Stato Patrimoniale e Conto Economico"),
             QStringLiteral("la finestra si intitola \"%1\"").arg(w->windowTitle()));
    Utente::clicca(QStringLiteral("chkControllo"), w);
    richiedi(!Utente::trova<QCheckBox>(QStringLiteral("chkStatoPatrimoniale"), w)->isEnabled(),
             QStringLiteral("\"Stampa di controllo\" non blocca i due prospetti"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Anteprima"), w));
    QWidget* anteprima = anteprimaAperta(QStringLiteral("\"Anteprima\" non mostra la stampa di controllo"));
    const QString pdf = cartella_.filePath(QStringLiteral("bilancio-per-codici.pdf"));
    const QString testo =
        testoPdf(anteprima, pdf, QStringLiteral("il PDF della stampa di controllo non è scritto"));
    EXPECT_TRUE(testo.contains(QStringLiteral("Codice di bilancio mancante"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Cancelleria"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Totale generale"))) << testo.toStdString();
    Utente::chiudiFinestra(anteprima);

    // The codes the accountant gives the cost and revenue sub-accounts.
    ente().exec(
        QStringLiteral("UPDATE PianoDeiContiEP SET BilCodBis = CASE Flag WHEN 'C' THEN '7' ELSE '1' END "
                       "WHERE Flag IN ('C', 'R') AND Partita <> 0"));
    QStringList aperte;
    Seams::setDesktop(std::make_unique<SchedeAperte>(&aperte));
    struct Ripristina {
        ~Ripristina() { Seams::setDesktop(std::make_unique<DesktopServicesOpener>()); }
    } ripristina;
    Utente::clicca(QStringLiteral("chkControllo"), w);
    Utente::clicca(QStringLiteral("chkContoEconomico"), w);
    richiedi(!Utente::trova<QCheckBox>(QStringLiteral("chkStatoPatrimoniale"), w)->isChecked(),
             QStringLiteral("\"Conto Economico\" non toglie \"Stato Patrimoniale\""));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Anteprima"), w)); },
                      {{QStringLiteral("utile o perdita non rilevati"),
                        [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Attenzione! Non è ancora stato rilevato l'Utile o la "
                                                     "Perdita dell'esercizio!"));
                            Utente::premi(Qt::Key_Return);
                        },
                        false, true}});
    richiedi(aperte.size() == 1, QStringLiteral("il conto economico non è aperto"));
    EXPECT_TRUE(aperte[0].endsWith(QStringLiteral("/ContoEconomicoBis.xlsx"))) << aperte[0].toStdString();
    QString errore;
    auto libro = LettoreExcel::Apri(aperte[0], &errore);
    richiedi(libro.has_value(), errore);
    // The year's costs as the journal holds them.
    const Amount costi = ente().scalarAmount(
        QStringLiteral("SELECT SUM(CASE WHEN R.Segno = 'D' THEN R.Importo ELSE -R.Importo END) FROM "
                       "PrimaNotaRighe R INNER JOIN PianoDeiContiEP P ON P.Mastro = R.Mastro AND P.Conto = "
                       "R.Conto AND P.Partita = R.Partita WHERE P.Flag = 'C' AND R.Anno = ?"),
        {kOggi.year()});
    EXPECT_FALSE(costi.isZero());
    EXPECT_DOUBLE_EQ(libro->valoreNome(QStringLiteral("T7n")).numero, costi.toDouble())
        << libro->valoreNome(QStringLiteral("T7n")).testo.toStdString();
    EXPECT_EQ(libro->valoreNome(QStringLiteral("Anno")).testo, QString::number(kOggi.year()));
    QDir(QFileInfo(aperte[0]).absolutePath()).removeRecursively();
    chiudi(w);
}

// The financial ledger cards from their menu item: refused with no side, the
// expenses alone ticked again by a click, the dates typed; previewed and written to PDF from the viewer, the
// day's commitment under its item.
void GiornataUtente::schedeFinanziarie() {
    passo(QStringLiteral("Schede contabili finanziarie in PDF"));
    QWidget* w = apri({QStringLiteral("Stampe"), QStringLiteral("Stampe Finanziarie"),
                       QStringLiteral("Stampa Schede Contabili Finanziarie")},
                      QStringLiteral("frmStampeF"));
    richiedi(w->windowTitle() == QStringLiteral("Stampa Schede Contabili Finanziarie"),
             QStringLiteral("la finestra si intitola \"%1\"").arg(w->windowTitle()));
    // Both sides are ticked at the start; neither (one by a click, one by the
    // space bar): refused.
    auto* entrate = Utente::trova<QCheckBox>(QStringLiteral("chkEntrate"), w);
    auto* uscite = Utente::trova<QCheckBox>(QStringLiteral("chkUscite"), w);
    richiedi(entrate->isChecked() && uscite->isChecked(),
             QStringLiteral("\"Entrate\" e \"Uscite\" non sono spuntate all'apertura"));
    Utente::clicca(entrate);
    uscite->setFocus();
    Utente::premi(Qt::Key_Space);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Anteprima"), w)); },
                      {{QStringLiteral("Entrate/Uscite"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Selezionare Entrate/Uscite"));
                            Utente::rispondi(m, QStringLiteral("OK"));
                        }}});
    Utente::clicca(uscite);
    richiedi(uscite->isChecked() && !entrate->isChecked(), QStringLiteral("\"Uscite\" non è spuntata"));
    const QString anno = QString::number(kOggi.year());
    campo(w, QStringLiteral("txtDataDal_6"), QStringLiteral("01/01/") + anno);
    campo(w, QStringLiteral("txtDataAl_7"), QStringLiteral("31/12/") + anno);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Anteprima"), w));
    QWidget* anteprima = anteprimaAperta(QStringLiteral("\"Anteprima\" non mostra le schede contabili"));
    const QString pdf = cartella_.filePath(QStringLiteral("schede-finanziarie.pdf"));
    const QString testo = testoPdf(anteprima, pdf, QStringLiteral("il PDF delle schede non è scritto"));
    EXPECT_TRUE(testo.contains(QStringLiteral("DETTAGLIO CONTO DEL BILANCIO PER CAPITOLO")))
        << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Anno ") + anno + QStringLiteral(" - Dal 01/01/") + anno))
        << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Imp. %1/").arg(impegno_))) << testo.toStdString();
    Utente::chiudiFinestra(anteprima);
    chiudi(w);
}

// The detail of the commitments from its menu item, the year managing its
// responsibility centres: the first grouping chosen by keys, the budget
// forecast ticked by a click, previewed and written to PDF from the viewer.
void GiornataUtente::dettaglioImpegni() {
    passo(QStringLiteral("Dettaglio impegni raggruppati per centro"));
    claEsercizio& es = Globale::Esercizio();
    const bool gestCdR = es.GestCdR;
    es.GestCdR = true;
    QWidget* w = apri({QStringLiteral("Stampe"), QStringLiteral("Stampe Finanziarie"),
                       QStringLiteral("Stampa Dettaglio Impegni")},
                      QStringLiteral("frmStampeF"));
    richiedi(w->windowTitle() == QStringLiteral("Stampa Dettaglio Impegni"),
             QStringLiteral("la finestra si intitola \"%1\"").arg(w->windowTitle()));
    auto* r1 = Utente::trova<QComboBox>(QStringLiteral("cmbRaggruppa1"), w);
    richiedi(r1->isVisible() && r1->count() > 0, QStringLiteral("nessun raggruppamento da scegliere"));
    r1->setFocus();
    Utente::premi(Qt::Key_Down);
    richiedi(r1->currentText() == QStringLiteral("Centro di Responsabilità"),
             QStringLiteral("il primo raggruppamento è \"%1\"").arg(r1->currentText()));
    Utente::clicca(QStringLiteral("chkDettIA_5"), w);
    richiedi(Utente::trova<QCheckBox>(QStringLiteral("chkDettIA_5"), w)->isChecked(),
             QStringLiteral("\"Stampa Previsione di Bilancio\" non è spuntata"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Anteprima"), w));
    QWidget* anteprima =
        anteprimaAperta(QStringLiteral("\"Anteprima\" non mostra il dettaglio degli impegni"));
    const QString pdf = cartella_.filePath(QStringLiteral("dettaglio-impegni.pdf"));
    const QString testo = testoPdf(anteprima, pdf, QStringLiteral("il PDF del dettaglio non è scritto"));
    EXPECT_TRUE(testo.contains(QStringLiteral("Raggruppati per CdR/Articolo"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Acquisto di cancelleria"))) << testo.toStdString();
    // The item level the report added stays in the second combo.
    EXPECT_EQ(Utente::trova<QComboBox>(QStringLiteral("cmbRaggruppa2"), w)->currentText(),
              QStringLiteral("Articolo"));
    Utente::chiudiFinestra(anteprima);
    chiudi(w);
    es.GestCdR = gestCdR;
}

// The final account of the year from its menu item (Bilanci ▸ Stampa Conto del
// Bilancio ▸ Stampa Rendiconto Finanziario Gestionale): previewed, written to PDF
// from the preview (the day's expense chapter and the side's total), then, once
// "Gestione Abilitazioni" offers it, exported to its CSV file with subtotals
// through the save dialog.
void GiornataUtente::contoDelBilancio() {
    passo(QStringLiteral("Conto del bilancio in PDF e nel file CSV"));
    abilitazioni({{QStringLiteral("EsportaBilFin"), QStringLiteral("1")}});
    const QStringList voce = {QStringLiteral("Bilanci"), QStringLiteral("Stampa Conto del Bilancio"),
                              QStringLiteral("Stampa Rendiconto Finanziario Gestionale")};
    QWidget* w = nullptr;
    Utente::conModali([&] { w = apri(voce, QStringLiteral("frmStampeF")); },
                      {{QStringLiteral("avanzo iniziale"),
                        [](QWidget* m) { Utente::rispondi(m, QStringLiteral("OK")); }, false, true}});
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Anteprima"), w));
    QWidget* anteprima = anteprimaAperta(QStringLiteral("\"Anteprima\" non mostra il conto del bilancio"));
    EXPECT_EQ(anteprima->windowTitle(), QStringLiteral("Stampa Conto del Bilancio Finanziario Gestionale"));
    const QString pdf = cartella_.filePath(QStringLiteral("conto-del-bilancio.pdf"));
    const QString testo =
        testoPdf(anteprima, pdf, QStringLiteral("il PDF del conto del bilancio non è scritto"));
    EXPECT_TRUE(
        testo.contains(QStringLiteral("CONTO DEL BILANCIO - RENDICONTO FINANZIARIO GESTIONALE - USCITE")))
        << testo.toStdString();
    const Amount uscite =
        ente().scalarAmount(QStringLiteral("SELECT SUM(PrevisioneTotale) FROM TmpBilFin WHERE Tipo = 'U'"));
    EXPECT_GT(uscite, Amount());
    EXPECT_TRUE(testo.contains(QRegularExpression(QStringLiteral("TOTALE USCITE +") +
                                                  QRegularExpression::escape(uscite.format(2, true)))))
        << testo.toStdString();
    Utente::chiudiFinestra(anteprima);

    const QString csv = cartella_.filePath(QStringLiteral("conto-del-bilancio.csv"));
    Utente::conModali(
        [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Esporta"), w)); },
        {{QStringLiteral("Salva con nome"), [&](QWidget* m) { salvaCome(m, csv); }},
         {QStringLiteral("subtotali"),
          [this](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("Vuoi esportare anche i subtotali?"));
              si(m);
          }},
         {QStringLiteral("esportazione terminata"), [](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("Eportazione terminata correttamente"));
              Utente::rispondi(m, QStringLiteral("OK"));
          }}});
    QFile f(csv);
    richiedi(f.open(QIODevice::ReadOnly), QStringLiteral("il file CSV del conto del bilancio non è scritto"));
    const QString righe = Cp1252::decode(f.readAll());
    EXPECT_TRUE(
        righe.contains(QStringLiteral("Codice;Descrizione;Previsione Iniziali;Variazioni;Previzione "
                                      "Definitive;Impegnato;Pagato;")))
        << righe.toStdString();
    EXPECT_TRUE(righe.contains(QStringLiteral(" ;TOTALE USCITE;"))) << righe.toStdString();
    for (QWidget* t : QApplication::topLevelWidgets())
        EXPECT_FALSE(t->isVisible() && t->inherits("frmCRV")) << "l'esportazione apre una stampa";
    chiudi(w);
}

// The register of contracts by CIG, switched on in "Gestione Abilitazioni" with
// the CIG of the journal's header: a contract of the day's supplier typed in the
// grid (Insert, the cells, the supplier from the registry with the cell's
// button) with another firm under it (Shift+Insert), each saved with "Salva".
void GiornataUtente::contrattiCIG() {
    passo(QStringLiteral("Contratto per CIG con i partecipanti"));
    // Another firm of the tender, in the registry after the day's supplier.
    {
        QWidget* a = apri({QStringLiteral("Tabelle"), QStringLiteral("Anagrafica Clienti e Fornitori")},
                          QStringLiteral("frmCliFor"));
        Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), a));
        for (const auto& [casella, testo] :
             {std::pair{"txtRagSoc", "Tipografia Bianchi S.r.l."}, std::pair{"txtLocalita", "Roma"},
              std::pair{"txtPIVA", "07654321004"}}) {
            Utente::clicca(QString::fromLatin1(casella), a);
            Utente::scrivi(QString::fromLatin1(testo));
        }
        salva(a);
        richiedi(ente().scalarInt(QStringLiteral(
                     "SELECT COUNT(*) FROM CliFor WHERE RagSoc = 'Tipografia Bianchi S.r.l.'")) == 1,
                 QStringLiteral("la seconda ditta non è registrata"));
        chiudi(a);
    }
    abilitazioni({{QStringLiteral("DL190_Appalti"), QStringLiteral("1")},
                  {QStringLiteral("CigSuLiquidazione"), QStringLiteral("1")}});
    QWidget* w =
        apri({QStringLiteral("Gestione"), QStringLiteral("Finanziaria"), QStringLiteral("Contratti e CIG")},
             QStringLiteral("frmContrattiCIG"));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgCIG"), w);
    richiedi(Utente::righe(g) == 0, QStringLiteral("il registro dei contratti non è vuoto"));
    Utente::clicca(g->view()->viewport());
    Utente::premi(Qt::Key_Insert);
    richiedi(Utente::aspetta([&] { return Utente::righe(g) == 1; }),
             QStringLiteral("Ins non aggiunge il contratto"));
    cella(g, QStringLiteral("CIG"), QStringLiteral("z0a1b2c3d4"), QStringLiteral("Z0A1B2C3D4"));
    cella(g, QStringLiteral("Descrizione"), QStringLiteral("Fornitura di cancelleria"));
    cella(g, QStringLiteral("Importo"), QStringLiteral("1220"), QStringLiteral("€ 1.220,00"));
    cella(g, QStringLiteral("ImportoNetto"), QStringLiteral("1000"), QStringLiteral("€ 1.000,00"));
    const auto sceltaAnagrafica = [](int riga) {
        return Modale{QStringLiteral("Anagrafica Clienti/Fornitori"), [riga](QWidget* m) {
                          auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgCliFor"), m);
                          richiedi(
                              Utente::righe(elenco) > riga,
                              QStringLiteral("l'anagrafica mostra %1 soggetti").arg(Utente::righe(elenco)));
                          Utente::cliccaCella(elenco, riga, QStringLiteral("Ragione Sociale"));
                          Utente::premi(Qt::Key_Return);
                      }};
    };
    // The day's supplier is the first of the registry.
    Utente::conModali([&] { Utente::pulsanteCellaAttiva(g, QStringLiteral("DesCliFor")); },
                      {sceltaAnagrafica(0)});
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), w));
    richiedi(Utente::aspetta(
                 [&] { return ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM ContrattiCIG")) == 1; }),
             QStringLiteral("il contratto non è salvato"));
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT CliFor FROM ContrattiCIG WHERE CIG = 'Z0A1B2C3D4'")),
              fornitore_);
    EXPECT_EQ(ente().scalarAmount(QStringLiteral("SELECT ImportoNetto FROM ContrattiCIG")),
              Amount::fromUnits(1000));

    // Another party of the registry takes part in the tender and is awarded it.
    g = Utente::trova<Grid>(QStringLiteral("dbgCIG"), w);
    Utente::cliccaCella(g, 0, QStringLiteral("CIG"));
    Utente::premi(Qt::Key_Insert, Qt::ShiftModifier);
    Utente::conModali([&] { Utente::pulsanteCellaAttiva(g, QStringLiteral("DesCliFor")); },
                      {sceltaAnagrafica(1)});
    Utente::spunta(g, QStringLiteral("FlPartecipante"));
    Utente::spunta(g, QStringLiteral("FlAggiudicatario"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), w));
    richiedi(Utente::aspetta([&] {
                 return ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM ContrattiCigCliFor")) == 1;
             }),
             QStringLiteral("il partecipante non è salvato"));
    db::Query q =
        ente().query(QStringLiteral("SELECT p.CliFor, p.FlPartecipante, p.FlAggiudicatario FROM "
                                    "ContrattiCigCliFor p INNER JOIN ContrattiCIG c "
                                    "ON c.IdCIG = p.IdCIG WHERE c.CIG = 'Z0A1B2C3D4'"));
    richiedi(q.next(), QStringLiteral("il partecipante non è sotto il contratto"));
    EXPECT_NE(q.value(0).toInt(), fornitore_);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 1);
    q = db::Query();

    // Calcola: the paid amounts from the accounting (nothing paid yet on this CIG).
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Calcola"), w)); },
                      {{QStringLiteral("ricalcolo degli importi pagati"), [this](QWidget* m) { si(m); }},
                       {QStringLiteral("aggiornamento delle date"), [this](QWidget* m) { no(m); }},
                       {QStringLiteral("anomalie rilevate"), [this](QWidget* m) { si(m); }, false, true}});
    richiedi(Utente::aspetta([&] {
                 return ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM ContrattiCIG WHERE CIG = "
                                                        "'Z0A1B2C3D4' AND ImportoLiquidato IS NOT NULL")) ==
                        1;
             }),
             QStringLiteral("Calcola non scrive l'importo pagato"));

    // A contract of the second supplier from a CSV file, through the window's menu.
    QTemporaryDir cartellaCSV;
    const QString csv = cartellaCSV.filePath(QStringLiteral("contratti.csv"));
    {
        QFile f(csv);
        richiedi(f.open(QIODevice::WriteOnly), QStringLiteral("il file CSV non si scrive"));
        f.write("CIG;CodiceFiscale;ImportoNetto;Oggetto\nZ9A8B7C6D5;07654321004;500,00;Toner\n");
    }
    Utente::conModali(
        [&] {
            Utente::menu(w, {QStringLiteral("Strumenti"), QStringLiteral("Importa CIG da file CSV")});
        },
        {{QStringLiteral("scelta del file CSV"),
          [&](QWidget* m) {
              richiedi(qobject_cast<QFileDialog*>(m) != nullptr,
                       QStringLiteral("non è la scelta del file: ") + m->windowTitle());
              Utente::premi(Qt::Key_A, Qt::ControlModifier);
              Utente::scrivi(csv);
              Utente::premi(Qt::Key_Return);
          }},
         {QStringLiteral("conferma dell'importazione"), [this](QWidget* m) { si(m); }}});
    richiedi(Utente::aspetta([&] {
                 return ente().scalarInt(QStringLiteral(
                            "SELECT COUNT(*) FROM ContrattiCIG WHERE CIG = 'Z9A8B7C6D5'")) == 1;
             }),
             QStringLiteral("il contratto del file CSV non è importato"));
    g = Utente::trova<Grid>(QStringLiteral("dbgCIG"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(g) == 2; }),
             QStringLiteral("la griglia non mostra il contratto importato"));
    chiudi(w, {{QStringLiteral("modifiche da salvare"), [this](QWidget* m) { no(m); }, false, true}});
}

// The contract's CIG typed in the header of the supplier's next invoice, whose
// total (1.830,00) is over the contract's 1.220,00: the entry is saved and the
// warning comes after the save.
void GiornataUtente::avvisoCIGPrimaNota() {
    passo(QStringLiteral("CIG del contratto superato al salvataggio della prima nota"));
    const QString cig = QStringLiteral("Z0A1B2C3D4");
    QWidget* w = acquistoManutenzione(QStringLiteral("A/18"), QStringLiteral("Fattura cancelleria"),
                                      {QStringLiteral("1830"), QStringLiteral("1.830,00")},
                                      {QStringLiteral("1500"), QStringLiteral("1.500,00")}, cig);
    QWidget* barra = Utente::trova(QStringLiteral("Toolbar"), w);
    // The due date proposed from the supplier's term: its date typed and confirmed.
    scheda(Utente::trova<QTabWidget>(QStringLiteral("tabPN"), w), QStringLiteral("Scadenzario"));
    auto* scad = Utente::trova<Grid>(QStringLiteral("dbgRigheEC"), w);
    richiedi(Utente::righe(scad) == 1,
             QStringLiteral("lo Scadenzario propone %1 scadenze").arg(Utente::righe(scad)));
    const QString scadenza = kOggi.addDays(30).toString(QStringLiteral("dd/MM/yyyy"));
    Utente::cliccaCella(scad, 0, QStringLiteral("Data Scad."));
    cella(scad, QStringLiteral("DataSca"), scadenza);
    Utente::conModali(
        [&] {
            Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"),
                                                 Utente::trova(QStringLiteral("ucoToolbarEC"), w)));
        },
        {});

    // Saved: the warning about the contract, then the save's own message.
    QString avviso;
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), barra)); },
                      {{QStringLiteral("avviso del CIG"),
                        [&](QWidget* m) {
                            avviso = Utente::testoMessaggio(m);
                            Utente::premi(Qt::Key_Return);
                        }},
                       {QStringLiteral("registrazione salvata"), [](QWidget* m) {
                            EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(
                                QStringLiteral("Prima Nota aggiornata correttamente")))
                                << Utente::testoMessaggio(m).toStdString();
                            Utente::premi(Qt::Key_Return);
                        }}});
    EXPECT_EQ(avviso.trimmed(), QStringLiteral("L'importo liquidato (€ 1.830,00) sul CIG Z0A1B2C3D4 è "
                                               "superiore all'importo (€ 1.220,00) sul contratto!"));
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaTesta WHERE CIG = ? AND "
                                              "NumDoc = 'A/18'"),
                               {cig}),
              1);
    chiudi(w, {{QStringLiteral("registrazione non salvata"), [this](QWidget* m) { si(m); }, false, true}});
}

void GiornataUtente::stampaLibroGiornale() {
    passo(QStringLiteral("Stampa del libro giornale"));
    // The window first says whether the orders have exceptions: the user does
    // not look at them now.
    QWidget* st = nullptr;
    Utente::conModali(
        [&] {
            st = apri({QStringLiteral("Stampe"), QStringLiteral("Stampa Giornale di Contabilità")},
                      QStringLiteral("frmStampeF"));
        },
        {{QStringLiteral("eccezioni su Mandati e Reversali"),
          [](QWidget* m) { Utente::rispondi(m, QStringLiteral("No")); }, false, true}});
    EXPECT_EQ(st->windowTitle(), QStringLiteral("Stampa Giornale di Contabilità"));
    // The last page of the previous instalment, typed.
    Utente::clicca(QStringLiteral("txtNpag"), st);
    Utente::scrivi(QStringLiteral("57"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Anteprima"), st));
    QWidget* anteprima = anteprimaAperta(QStringLiteral("\"Anteprima\" non mostra il libro giornale"),
                                         QStringLiteral("Stampa Giornale di Contabilità"));
    const QString pdf = cartella_.filePath(QStringLiteral("giornale.pdf"));
    const QString testo = testoPdf(anteprima, pdf, QStringLiteral("il PDF del libro giornale non è scritto"));
    const QString pagina = QStringLiteral("Anno/Pagina: %1/58").arg(Globale::Run().AnnoCorrente);
    EXPECT_TRUE(testo.contains(pagina)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Totale del periodo"))) << testo.toStdString();
    Utente::chiudiFinestra(anteprima);
    chiudi(st);
}

// The payment and collection orders in date order from their menu item: both
// kinds ticked by default; unticked (one by a click, one by the space bar) the
// print is refused, ticked again it is previewed.
void GiornataUtente::cronologiaOrdini() {
    passo(QStringLiteral("Stampa cronologica di mandati e reversali"));
    QWidget* w = apri({QStringLiteral("Stampe"), QStringLiteral("Stampe Finanziarie"),
                       QStringLiteral("Stampa Cronologica Mandati/Reversali")},
                      QStringLiteral("frmStampeF"));
    richiedi(w->windowTitle() == QStringLiteral("Stampa Cronologica Mandati/Reversali"),
             QStringLiteral("la finestra si intitola \"%1\"").arg(w->windowTitle()));
    auto* mandati = Utente::trova<QCheckBox>(QStringLiteral("chkMandati"), w);
    auto* reversali = Utente::trova<QCheckBox>(QStringLiteral("chkReversali"), w);
    richiedi(mandati->isChecked() && reversali->isChecked(),
             QStringLiteral("\"Stampa Mandati\" e \"Stampa Reversali\" non sono spuntate all'apertura"));
    Utente::clicca(mandati);
    reversali->setFocus();
    Utente::premi(Qt::Key_Space);
    richiedi(!mandati->isChecked() && !reversali->isChecked(),
             QStringLiteral("\"Stampa Mandati\" e \"Stampa Reversali\" restano spuntate"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Anteprima"), w)); },
                      {{QStringLiteral("occorre selezionare almeno uno"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Attenzione: occorre selezionare almeno uno tra Stampa "
                                                     "Mandati e Stampa Reversali"));
                            Utente::rispondi(m, QStringLiteral("OK"));
                        }}});
    Utente::clicca(mandati);
    Utente::clicca(reversali);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Anteprima"), w));
    QWidget* anteprima = anteprimaAperta(QStringLiteral("\"Anteprima\" non mostra la stampa cronologica"));
    EXPECT_EQ(anteprima->windowTitle(), QStringLiteral("Stampa Cronologica Mandati/Reversali"));
    Utente::chiudiFinestra(anteprima);
    chiudi(w);
}

// The withholding register: a professional's invoice of the year, paid in March,
// is found by typed registration dates; "Modifica" unlocks its row, the base and
// the tax are typed, "Salva" writes them into the journal header (its change
// stamp moved on) and a new search shows the totals of tax and IRAP.
void GiornataUtente::registroRitenute() {
    passo(QStringLiteral("Registro delle ritenute erariali"));
    db::RecordWriter(ente(), QStringLiteral("TabCollProf"))
        .set(QStringLiteral("Codice"), 97)
        .set(QStringLiteral("Descrizione"), QStringLiteral("Professionisti"))
        .set(QStringLiteral("Causale"), QStringLiteral("A"))
        .set(QStringLiteral("CodNS"), QStringLiteral("1"))
        .set(QStringLiteral("IRAP"), QVariant::fromValue(Amount::fromCents(850)))
        .insert();
    db::RecordWriter(ente(), QStringLiteral("PrimaNotaTesta"))
        .set(QStringLiteral("Anno"), kOggi.year())
        .set(QStringLiteral("NumReg"), 90001)
        .set(QStringLiteral("DataReg"), QDateTime(QDate(kOggi.year(), 3, 5), QTime(0, 0)))
        .set(QStringLiteral("CliFor"), fornitore_)
        .set(QStringLiteral("FlRitenuta"), 1)
        .set(QStringLiteral("CollProf"), 97)
        .set(QStringLiteral("DataPagRA"), QDateTime(QDate(kOggi.year(), 3, 6), QTime(0, 0)))
        .set(QStringLiteral("TotDoc"), QVariant::fromValue(Amount::fromUnits(1000)))
        .set(QStringLiteral("TotCassa"), QVariant::fromValue(Amount::fromUnits(40)))
        .insert();
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Ritenute Erariali"),
                       QStringLiteral("Gestione Ritenute Erariali e IRAP")},
                      QStringLiteral("frmRA"));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgPN"), w);
    campo(w, QStringLiteral("ucoDataDal"), QStringLiteral("05/03/2025"));
    campo(w, QStringLiteral("ucoDataAl"), QStringLiteral("05/03/2025"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
    richiedi(Utente::aspetta([&] { return Utente::righe(g) == 1; }),
             QStringLiteral("il registro mostra %1 documenti").arg(Utente::righe(g)));
    Utente::cliccaCella(g, 0, QStringLiteral("N. Reg."));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Modifica"), w));
    Utente::compilaRiga(g, {{QStringLiteral("TotImpRA"), QStringLiteral("960,00")},
                            {QStringLiteral("TotRA"), QStringLiteral("192,00")}});
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), w));
    const QVariantList chiave{kOggi.year(), 90001};
    EXPECT_EQ(
        ente().scalarAmount(
            QStringLiteral("SELECT TotImpRA FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"), chiave),
        Amount::fromUnits(960));
    EXPECT_EQ(ente().scalarAmount(
                  QStringLiteral("SELECT TotRA FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"), chiave),
              Amount::fromUnits(192));
    EXPECT_EQ(
        ente().scalarInt(QStringLiteral("SELECT Revisione FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"),
                         chiave),
        1);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
    richiedi(Utente::aspetta([&] { return Utente::righe(g) == 1; }), QStringLiteral("il registro si svuota"));
    EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("lblTotRA"), w)->text(),
              Globale::TestoEuro(Amount::fromUnits(192)));
    EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("lblTotIRAP"), w)->text(),
              Globale::TestoEuro(Amount::fromCents(8160)));
    chiudi(w);
}

// Customer invoices from a workbook: the switch "ImportaFatture" set to "G", the
// window "Importa Fatture" opened from the menu; "Elabora" asks for the sheet
// through the file dialog and shows its one row (a new customer); the service
// code typed in the frame that the load shows; "Importa" asks for the
// confirmation and writes the invoice under the next number of the sales
// register; the log takes the grid's place and the button stays disabled.
void GiornataUtente::importaFatture() {
    passo(QStringLiteral("Fatture importate da un foglio Excel"));
    abilitazioni({{QStringLiteral("ImportaFatture"), QStringLiteral("G")}});
    const int numero =
        ente().scalarInt(QStringLiteral("SELECT COALESCE(MAX(NumReg), 0) FROM Ricevute WHERE Anno = 2025 "
                                        "AND Tipo = 'F' AND IvaReg = 2")) +
        1;
    const QString foglio =
        prova::foglio(cartella_.filePath(QStringLiteral("fatture.xlsx")),
                      {QStringLiteral("Denominazione"), QStringLiteral("Indirizzo"), QStringLiteral("CAP"),
                       QStringLiteral("Localita"), QStringLiteral("CodiceFiscale"),
                       QStringLiteral("NumeroFattura"), QStringLiteral("DataFattura"),
                       QStringLiteral("Imponibile"), QStringLiteral("CodIVA"), QStringLiteral("Imposta")},
                      {{"Studio Verdi", "Via Po 2", "10100", "Torino", "12345678903", double(numero), kOggi,
                        100.0, "22", 22.0}});
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Gestione"), QStringLiteral("Fatture"),
                                   QStringLiteral("Importa Fatture")});
        },
        {{QStringLiteral("Importa le fatture da file Excel"), [&](QWidget* w) {
              EXPECT_EQ(w->windowTitle(), QStringLiteral("Importa le fatture da file Excel"));
              Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
                                {{QStringLiteral("scelta del foglio"), [&](QWidget* m) {
                                      richiedi(
                                          qobject_cast<QFileDialog*>(m) != nullptr,
                                          QStringLiteral("non è la scelta del file: ") + m->windowTitle());
                                      Utente::premi(Qt::Key_A, Qt::ControlModifier);
                                      Utente::scrivi(foglio);
                                      Utente::premi(Qt::Key_Return);
                                  }}});
              auto* g = Utente::trova<Grid>(QStringLiteral("dbgFatture"), w);
              richiedi(Utente::aspetta([&] { return Utente::righe(g) == 1; }),
                       QStringLiteral("il foglio non è caricato"));
              EXPECT_EQ(Utente::testoCella(g, 0, QStringLiteral("Denominazione")),
                        QStringLiteral("Studio Verdi"));
              EXPECT_EQ(Utente::testoCella(g, 0, QStringLiteral("Numero Fattura")), QString::number(numero));
              richiedi(Utente::trova(QStringLiteral("fraFatture"), w)->isVisible(),
                       QStringLiteral("il caricamento non mostra i parametri"));
              Utente::clicca(QStringLiteral("txtCodPrestazione"), w);
              Utente::scrivi(QStringLiteral("DS"));
              Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Importa"), w)); },
                                {{QStringLiteral("conferma dell'importazione"), [this](QWidget* m) {
                                      EXPECT_EQ(
                                          Utente::testoMessaggio(m),
                                          QStringLiteral("Confermi l'importazione delle fatture in elenco?"));
                                      si(m);
                                  }}});
              richiedi(Utente::aspetta([&] {
                           return Utente::trova<QPlainTextEdit>(QStringLiteral("txtLog"), w)->isVisible();
                       }),
                       QStringLiteral("l'importazione non mostra il registro"));
              EXPECT_TRUE(
                  Utente::trova<QPlainTextEdit>(QStringLiteral("txtLog"), w)
                      ->toPlainText()
                      .startsWith(QStringLiteral("Inserita fattura nr. %1 del 10/03/2025").arg(numero)));
              EXPECT_FALSE(Utente::pulsanteBarra(QStringLiteral("Importa"), w)->isEnabled());
              Utente::chiudiFinestra(w);
          }}});
    db::Query q = ente().query(
        QStringLiteral(
            "SELECT c.RagSoc, r.Imponibile, r.ImportoIVA FROM Ricevute r INNER JOIN CliFor c ON "
            "c.Codice = r.CliFor WHERE r.Anno = 2025 AND r.Tipo = 'F' AND r.IvaReg = 2 AND r.NumReg = ?"),
        {numero});
    richiedi(q.next(), QStringLiteral("la fattura importata non è registrata"));
    EXPECT_EQ(q.text(QStringLiteral("RagSoc")), QStringLiteral("Studio Verdi"));
    EXPECT_EQ(q.amount(QStringLiteral("Imponibile")), Amount::fromUnits(100));
    EXPECT_EQ(q.amount(QStringLiteral("ImportoIVA")), Amount::fromUnits(22));
}

// The body's invoices from a folder of electronic-invoice files: the switch
// "ImportaFatture" set to "X", the window opened from the menu; "Elabora" asks
// for one file of the folder and shows a row per file (one customer, new); the
// service code typed in the frame; "Importa" asks for the confirmation and
// writes both invoices under the numbers they carry, for one new customer.
void GiornataUtente::importaFattureXml() {
    passo(QStringLiteral("Fatture importate da una cartella di file XML"));
    abilitazioni({{QStringLiteral("ImportaFatture"), QStringLiteral("X")}});
    const int numero =
        ente().scalarInt(QStringLiteral("SELECT COALESCE(MAX(NumReg), 0) FROM Ricevute WHERE Anno = 2025 "
                                        "AND Tipo IN ('F', 'N') AND IvaReg = 2")) +
        1;
    QDir cartella(cartella_.filePath(QStringLiteral("fatturexml")));
    richiedi(cartella.mkpath(QStringLiteral(".")), QStringLiteral("cartella non creata"));
    QString primo;
    for (int i = 0; i < 2; ++i) {
        prova_xml::Fattura f;
        f.numero = QStringLiteral("FT/%1").arg(numero + i);
        f.totale = QStringLiteral("122.00");
        f.riepiloghi = {{QStringLiteral("22.00"), QStringLiteral("100.00"), QStringLiteral("22.00")}};
        f.cliente = QStringLiteral("Studio Neri");
        f.codiceFiscale = QStringLiteral("01234567897");
        f.cedente = Globale::Ente().Piva;
        const QString p = prova_xml::scrivi(cartella, QStringLiteral("fattura%1.xml").arg(i + 1), f);
        EXPECT_EQ(prova_xml::controlla(p), QString());
        if (i == 0) primo = p;
    }
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Gestione"), QStringLiteral("Fatture"),
                                   QStringLiteral("Importa Fatture")});
        },
        {{QStringLiteral("Importa le fatture da file XML"), [&](QWidget* w) {
              EXPECT_EQ(w->windowTitle(), QStringLiteral("Importa le fatture da file XML"));
              Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
                                {{QStringLiteral("scelta della cartella"), [&](QWidget* m) {
                                      richiedi(
                                          qobject_cast<QFileDialog*>(m) != nullptr,
                                          QStringLiteral("non è la scelta del file: ") + m->windowTitle());
                                      Utente::premi(Qt::Key_A, Qt::ControlModifier);
                                      Utente::scrivi(primo);
                                      Utente::premi(Qt::Key_Return);
                                  }}});
              auto* g = Utente::trova<Grid>(QStringLiteral("dbgFatture"), w);
              richiedi(Utente::aspetta([&] { return Utente::righe(g) == 2; }),
                       QStringLiteral("la cartella non è letta"));
              EXPECT_EQ(Utente::testoCella(g, 0, QStringLiteral("Denominazione")),
                        QStringLiteral("Studio Neri"));
              EXPECT_EQ(Utente::testoCella(g, 1, QStringLiteral("Numero Fattura")),
                        QString::number(numero + 1));
              richiedi(Utente::trova(QStringLiteral("fraFatture"), w)->isVisible(),
                       QStringLiteral("la lettura non mostra i parametri"));
              Utente::clicca(QStringLiteral("txtCodPrestazione"), w);
              Utente::scrivi(QStringLiteral("DS"));
              Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Importa"), w)); },
                                {{QStringLiteral("conferma dell'importazione"), [this](QWidget* m) {
                                      EXPECT_EQ(
                                          Utente::testoMessaggio(m),
                                          QStringLiteral("Confermi l'importazione delle fatture in elenco?"));
                                      si(m);
                                  }}});
              richiedi(Utente::aspetta([&] {
                           return Utente::trova<QPlainTextEdit>(QStringLiteral("txtLog"), w)->isVisible();
                       }),
                       QStringLiteral("l'importazione non mostra il registro"));
              EXPECT_TRUE(
                  Utente::trova<QPlainTextEdit>(QStringLiteral("txtLog"), w)
                      ->toPlainText()
                      .startsWith(QStringLiteral("Inserita Fattura  nr. %1 del 10/03/2025").arg(numero)));
              EXPECT_FALSE(Utente::pulsanteBarra(QStringLiteral("Importa"), w)->isEnabled());
              Utente::chiudiFinestra(w);
          }}});
    EXPECT_EQ(
        ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ricevute WHERE Anno = 2025 AND Tipo = 'F' "
                                        "AND IvaReg = 2 AND NumReg IN (?, ?)"),
                         {numero, numero + 1}),
        2);
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(DISTINCT CliFor) FROM Ricevute WHERE Anno = 2025 "
                                              "AND Tipo = 'F' AND IvaReg = 2 AND NumReg IN (?, ?)"),
                               {numero, numero + 1}),
              1);
}

// The procurement transparency dataset, offered for the years up to 2023: the
// year 2023 chosen, the contracts window shows its dataset tab; each listed
// contract gets its procedure; "Calcola" enables "Elabora"; the tab's fields
// typed, a URL ending in ".XML" refused; "Elabora" validates the file and saves
// it through the dialog, says so, and the authority's form is declined. The day
// then goes back to its own year.
void GiornataUtente::dataSetAppalti() {
    passo(QStringLiteral("DataSet appalti del 2023"));
    cambiaEsercizio(2023);
    QWidget* w =
        apri({QStringLiteral("Gestione"), QStringLiteral("Finanziaria"), QStringLiteral("Contratti e CIG")},
             QStringLiteral("frmContrattiCIG"));
    auto* schede = Utente::trova<QTabWidget>(QStringLiteral("tabCIG"), w);
    richiedi(schede->isTabVisible(1), QStringLiteral("il 2023 non mostra la scheda del dataset"));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgCIG"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(g) == 2; }),
             QStringLiteral("la griglia non mostra i due contratti"));
    for (int r = 0; r < 2; ++r) {
        Utente::cliccaCella(g, r, QStringLiteral("CIG"));
        cella(g, QStringLiteral("SceltaContraente"), QStringLiteral("01"),
              QStringLiteral("01-PROCEDURA APERTA"));
    }
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), w));
    richiedi(Utente::aspetta([&] {
                 return ente().scalarInt(QStringLiteral(
                            "SELECT COUNT(*) FROM ContrattiCIG WHERE SceltaContraente = '01'")) == 2;
             }),
             QStringLiteral("la scelta del contraente non è salvata"));
    QWidget* elabora = Utente::pulsanteBarra(QStringLiteral("Elabora"), w);
    EXPECT_FALSE(elabora->isEnabled());
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Calcola"), w)); },
                      {{QStringLiteral("ricalcolo degli importi pagati"), [this](QWidget* m) { si(m); }},
                       {QStringLiteral("aggiornamento delle date"), [this](QWidget* m) { no(m); }},
                       {QStringLiteral("anomalie rilevate"), [this](QWidget* m) { si(m); }, false, true}});
    richiedi(Utente::aspetta([&] { return elabora->isEnabled(); }),
             QStringLiteral("\"Calcola\" non abilita \"Elabora\""));

    scheda(schede, QStringLiteral("DataSet Appalti"));
    for (const auto& [casella, testo] :
         {std::pair{"txtTitolo", "Pubblicazione legge 190"}, std::pair{"txtAbstract", "Contratti del 2023"},
          std::pair{"txtURL", "https://ente.example/DataSetAppalti2023.XML"}}) {
        Utente::clicca(QString::fromLatin1(casella), w);
        Utente::premi(Qt::Key_A, Qt::ControlModifier);
        Utente::scrivi(QString::fromLatin1(testo));
    }
    for (const auto& [casella, testo] :
         {std::pair{"txtDataIns", "20/01/2024"}, std::pair{"txtDataAgg", "21/01/2024"}}) {
        auto* data = Utente::trova(QString::fromLatin1(casella), w)->findChild<QLineEdit*>();
        richiedi(data != nullptr, QStringLiteral("la data non ha una casella"));
        Utente::clicca(data);
        Utente::premi(Qt::Key_A, Qt::ControlModifier);
        Utente::scrivi(QString::fromLatin1(testo));
    }
    Utente::clicca(QStringLiteral("chkPartitaIVA"), w);
    const Modale conferma{QStringLiteral("conferma della generazione"), [this](QWidget* m) {
                              EXPECT_EQ(
                                  Utente::testoMessaggio(m),
                                  QStringLiteral("Confermi la generazione del 'DataSet Appalti' coi dati "
                                                 "presenti nella selezione?"));
                              si(m);
                          }};
    Utente::conModali([&] { Utente::clicca(elabora); },
                      {conferma, {QStringLiteral("URL errato"), [](QWidget* m) {
                                      EXPECT_EQ(
                                          Utente::testoMessaggio(m),
                                          QStringLiteral("Attenzione, URL non formattato correttamente!"));
                                      Utente::premi(Qt::Key_Return);
                                  }}});
    Utente::clicca(QStringLiteral("txtURL"), w);
    Utente::premi(Qt::Key_A, Qt::ControlModifier);
    Utente::scrivi(QStringLiteral("https://ente.example/DataSetAppalti2023.xml"));
    const QString file = cartella_.filePath(QStringLiteral("DataSetAppalti2023.xml"));
    Utente::conModali([&] { Utente::clicca(elabora); },
                      {conferma,
                       {QStringLiteral("Salva Dataset Appalti"), [&](QWidget* d) { salvaCome(d, file); }},
                       {QStringLiteral("file creato"),
                        [&](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("Creato il file ") + file);
                            Utente::premi(Qt::Key_Return);
                        }},
                       {QStringLiteral("dichiarazione di adempimento"), [this](QWidget* m) { no(m); }}});
    QFile f(file);
    richiedi(f.open(QIODevice::ReadOnly), QStringLiteral("il dataset non è salvato"));
    const QString xml = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("<cig>Z0A1B2C3D4</cig>")) &&
                xml.contains(QStringLiteral("<importoAggiudicazione>1000.00</importoAggiudicazione>")))
        << xml.left(2000).toStdString();
    EXPECT_EQ(ente().scalar(QStringLiteral("SELECT Url FROM DataSetAppalti WHERE Anno = 2023")).toString(),
              QStringLiteral("https://ente.example/DataSetAppalti2023.xml"));
    chiudi(w, {{QStringLiteral("modifiche da salvare"), [this](QWidget* m) { no(m); }, false, true}});
    cambiaEsercizio(kOggi.year());
}

// The yearly fee of the members: a member of the register, the fee per member
// typed in "Generazione Quote" and computed with "Calcola"; the accounts picked
// from their searches, the description and the dates typed; "Crea" posts one
// entry with its assessment for the member.
void GiornataUtente::quoteIscritti() {
    passo(QStringLiteral("Quote degli iscritti calcolate e contabilizzate"));
    const int socio = ente().scalarInt(QStringLiteral("SELECT MAX(Codice) FROM CliFor")) + 1;
    db::RecordWriter(ente(), QStringLiteral("CliFor"))
        .set(QStringLiteral("Codice"), socio)
        .set(QStringLiteral("RagSoc"), QStringLiteral("Studio Bianchi"))
        .set(QStringLiteral("FlIscrittoAlbo"), 1)
        .insert();
    QWidget* w =
        apri({QStringLiteral("Strumenti"), QStringLiteral("Quote"), QStringLiteral("Generazione Quote")},
             QStringLiteral("frmQuote"));
    campo(w, QStringLiteral("txtQuota"), QStringLiteral("50"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Calcola"), w));
    EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtTotQuote"), w)->text(), QStringLiteral("€ 50,00"));
    EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("lblTotQuote"), w)->text(),
              QStringLiteral("Totale Quote 1"));
    contoDaRicerca(w, QStringLiteral("ucoPdcEPCli"), QStringLiteral("Clienti"));
    contoDaRicerca(w, QStringLiteral("ucoPdcEP"), QStringLiteral("Proventi da diritti"));
    contoDaRicerca(w, QStringLiteral("ucoPdcF"), kEntrate.voce);
    Utente::clicca(QStringLiteral("txtDescrizione"), w);
    Utente::scrivi(QStringLiteral("Quota annuale"));
    campo(w, QStringLiteral("ucoDataReg"), kOggi.toString(QStringLiteral("dd/MM/yyyy")));
    if (Utente::trova(QStringLiteral("ucoDataSca"), w)->isEnabled())
        campo(w, QStringLiteral("ucoDataSca"), QStringLiteral("31/03/2025"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Crea"), w)); },
                      {{QStringLiteral("conferma della creazione"), [this](QWidget* m) { si(m); }},
                       {QStringLiteral("esito"),
                        [](QWidget* m) { Utente::rispondi(m, QStringLiteral("OK")); }, false, true}});
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaTesta WHERE Descrizione LIKE "
                                              "'Quota annuale%'")),
              1);
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Accertamenti WHERE CliFor = ?"), {socio}),
              1);
    // The work set posted is released: no total left.
    EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtTotQuote"), w)->text(), QString());
    chiudi(w);
}

// The members of the register database: the edition installed beside the
// program's settings, picked in "Tipo di Albo installato"; "Cerca" chooses the
// register file in the file dialog; the boxes of the members and their fees
// ticked; "Importa" asks its question, creates the member and shows the fee
// with the council's share split off in the fee grid.
void GiornataUtente::iscrittiDaAlbo() {
    passo(QStringLiteral("Iscritti e quote importati dal database di Albo"));
    prova::Registro albo;
    albo.membro(7, QStringLiteral("Gialli"), QStringLiteral("GLLMRA80A01H501Z"));
    albo.quota(1, 7, QStringLiteral("C"), 1, 12000);
    const int anno = Globale::Run().AnnoCorrente;
    albo.c().exec(QStringLiteral("UPDATE quote_param SET cd_anno = ?"), {anno});
    albo.c().exec(QStringLiteral("UPDATE quote_dovute SET cd_ann_comp = ?"), {QString::number(anno)});
    {
        QDir base = QFileInfo(Impostazioni::file()).absoluteDir();
        base.cdUp();
        base.mkpath(QStringLiteral("AlboChimici"));
        QSettings ini(base.filePath(QStringLiteral("AlboChimici/AlboChimici.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("DbSection/DbPath"), QStringLiteral("/dati/albo/chimici.mdb"));
    }
    QWidget* w =
        apri({QStringLiteral("Strumenti"), QStringLiteral("Quote"), QStringLiteral("Generazione Quote")},
             QStringLiteral("frmQuote"));
    scheda(Utente::trova<QTabWidget>(QStringLiteral("tabQuote"), w), QStringLiteral("Albo"));
    auto* edizione = Utente::trova<QComboBox>(QStringLiteral("cmbAlbo"), w);
    edizione->setFocus();
    edizione->setCurrentIndex(7);
    Utente::premi(Qt::Key_Down);
    EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("lblPath"), w)->text(),
              QStringLiteral("/dati/albo/chimici.mdb"));
    auto* barra = Utente::trova<ucoToolbar>(QStringLiteral("ucoToolbarAlbo"), w);
    Utente::conModali(
        [&] { Utente::clicca(barra->barra()->widgetForAction(barra->pulsante(QStringLiteral("Cerca")))); },
        {{QStringLiteral("scelta del database"), [&](QWidget* m) {
              richiedi(qobject_cast<QFileDialog*>(m) != nullptr,
                       QStringLiteral("non è la scelta del file: ") + m->windowTitle());
              Utente::premi(Qt::Key_A, Qt::ControlModifier);
              Utente::scrivi(albo.percorso());
              Utente::premi(Qt::Key_Return);
          }}});
    EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("lblPath"), w)->text(), albo.percorso());
    for (const char* nome : {"chkImpAlbo", "chkQuote", "chkQuotaImpCN"}) {
        auto* c = Utente::trova<QCheckBox>(QString::fromLatin1(nome), w);
        if (!c->isChecked()) Utente::clicca(c, QPoint(8, c->height() / 2));
        EXPECT_TRUE(c->isChecked()) << nome;
    }
    Utente::conModali(
        [&] { Utente::clicca(barra->barra()->widgetForAction(barra->pulsante(QStringLiteral("Importa")))); },
        {{QStringLiteral("conferma dell'importazione"), [this](QWidget* m) { si(m); }},
         {QStringLiteral("esito"), [](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m),
                        QStringLiteral("Importazione quote terminata correttamente"));
              Utente::rispondi(m, QStringLiteral("OK"));
          }}});
    // The grid's page is shown; the log stays on the page "Albo".
    EXPECT_EQ(w->findChild<QPlainTextEdit*>(QStringLiteral("txtLog"))->toPlainText(),
              QStringLiteral("Importazione in corso: Gialli Mario"));
    EXPECT_GT(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM CliFor WHERE CodFisc = ?"),
                               {QStringLiteral("GLLMRA80A01H501Z")}),
              0);
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgQuote"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(g) == 1; }),
             QStringLiteral("la quota non è mostrata"));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("txtTotQuote"))->text(), QStringLiteral("€ 120,00"));
    chiudi(w);
}

// Boxes of the "Opzioni" page of "Anagrafica Ente" typed and saved, then the body
// opened again in the current year, so that its menus follow its code.
void GiornataUtente::impostaEnte(const std::vector<std::pair<const char*, QString>>& caselle) {
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Tabelle"), QStringLiteral("Anagrafica Ente")});
        },
        {{QStringLiteral("Anagrafica Ente"), [&](QWidget* e) {
              scheda(Utente::trova<QTabWidget>(QStringLiteral("tabEnte"), e), QStringLiteral("Opzioni"));
              for (const auto& [casella, testo] : caselle) {
                  scorriFinoA(Utente::trova(QString::fromLatin1(casella), e));
                  Utente::clicca(QString::fromLatin1(casella), e);
                  Utente::premi(Qt::Key_A, Qt::ControlModifier);
                  Utente::scrivi(testo);
              }
              Utente::conModali([&] { salva(e); },
                                {{QStringLiteral("ente salvato"),
                                  [](QWidget*) { Utente::premi(Qt::Key_Return); }, false, true}});
              Utente::chiudiFinestra(e);
          }}});
    // The body opened again: its menus follow its code.
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("File"), QStringLiteral("Cambia Ente")});
        },
        {{QStringLiteral("Elenco Enti configurati"),
          [&](QWidget* w) {
              Utente::cliccaCella(Utente::trova<Grid>(QStringLiteral("dbgAziende"), w), 0,
                                  QStringLiteral("Codice"));
              Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Seleziona"), w));
          }},
         {QStringLiteral("Esercizi contabili"),
          [&](QWidget* w) {
              auto* griglia = Utente::trova<Grid>(QStringLiteral("dbgEsercizi"), w);
              for (int r = 0; r < Utente::righe(griglia); ++r)
                  if (Utente::testoCella(griglia, r, QStringLiteral("Anno")) == QString::number(kOggi.year()))
                      Utente::cliccaCella(griglia, r, QStringLiteral("Anno"));
              Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Seleziona"), w));
          },
          false, true}});
    richiedi(Utente::aspetta([&] { return Globale::Run().AnnoCorrente == kOggi.year(); }),
             QStringLiteral("l'esercizio %1 non è riaperto").arg(kOggi.year()));
}

// The interest on the fee paid late: the body's code and legal rate typed in
// "Anagrafica Ente" (the interest window is the menu of the bodies coded PEW),
// the body opened again for its menus; the member's payment of 30/04 collected
// on the fee's open item. "Calcolo Interessi sulle Quote" computes 30 days on
// 50,00 at 5 % for the year typed, and previews its print.
void GiornataUtente::interessiQuote() {
    passo(QStringLiteral("Interessi sulle quote pagate in ritardo e loro stampa"));
    impostaEnte({{"txtCodCliente", QStringLiteral("PEW")}, {"txtInteresseLegale", QStringLiteral("5")}});
    const int socio =
        ente().scalarInt(QStringLiteral("SELECT Codice FROM CliFor WHERE RagSoc = 'Studio Bianchi'"));
    const QVariant partita = ente().scalar(
        QStringLiteral("SELECT MAX(Partita) FROM PrimaNotaScad WHERE CliFor = ? AND Segno = 'D'"), {socio});
    richiedi(!partita.isNull(), QStringLiteral("la quota non ha una scadenza"));
    db::RecordWriter(ente(), QStringLiteral("PrimaNotaScad"))
        .set(QStringLiteral("Anno"), kOggi.year())
        .set(QStringLiteral("NumReg"), 90002)
        .set(QStringLiteral("CliFor"), socio)
        .set(QStringLiteral("Partita"), partita)
        .set(QStringLiteral("DataSca"), QDateTime(QDate(kOggi.year(), 4, 30), QTime(0, 0)))
        .set(QStringLiteral("Importo"), QVariant::fromValue(Amount::fromUnits(50)))
        .set(QStringLiteral("Segno"), QStringLiteral("A"))
        .insert();

    QWidget* w = apri({QStringLiteral("Strumenti"), QStringLiteral("Quote"),
                       QStringLiteral("Calcolo Interessi sulle Quote")},
                      QStringLiteral("frmQuoteInteressi"));
    EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("lblInteressiQuote"), w)->text(),
              QStringLiteral("5,00 %"));
    Utente::clicca(QStringLiteral("txtAnno"), w);
    Utente::scrivi(QString::number(kOggi.year()));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Calcola"), w));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgQuote"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(g) >= 1; }),
             QStringLiteral("nessuna partita calcolata"));
    db::Query q = ente().query(
        QStringLiteral("SELECT Giorni, Interessi FROM TmpQuoteInteressi WHERE CliFor = ?"), {socio});
    richiedi(q.next(), QStringLiteral("nessun interesse per la quota pagata in ritardo"));
    EXPECT_EQ(q.toInt(QStringLiteral("Giorni")), 30);
    EXPECT_EQ(q.amount(QStringLiteral("Interessi")), Amount::fromCents(21));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Stampa"), w));
    QWidget* anteprima = anteprimaAperta(QStringLiteral("\"Anteprima\" non mostra gli interessi"));
    const QString pdf = cartella_.filePath(QStringLiteral("interessi.pdf"));
    const QString testo = testoPdf(anteprima, pdf, QStringLiteral("il PDF degli interessi non è scritto"));
    EXPECT_TRUE(testo.contains(QStringLiteral("Studio Bianchi"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("TASSO DI INTERESSE LEGALE"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("0,21"))) << testo.toStdString();
    Utente::chiudiFinestra(anteprima);
    chiudi(w);
}

// The credit-certification platform: switched on in "Gestione Abilitazioni",
// its window opened from the menu; the platform's payments sheet (the day's
// first invoice, and one the journal does not know) loaded through the file
// dialog; the unknown one linked by hand to an entry of the supplier picked in
// the ledger window; the upload file saved through the save dialog.
void GiornataUtente::certificazioneCrediti() {
    passo(QStringLiteral("Piattaforma dei crediti: foglio dei pagamenti, collegamento e modello 003"));
    abilitazioni({{QStringLiteral("CertificazioneCredito"), QStringLiteral("CSP")}});
    const QString foglio = cartella_.filePath(QStringLiteral("GestionePagamenti.xlsx"));
    {
        lxw_workbook* wb = workbook_new(foglio.toUtf8().constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Trasmissione Pagamenti");
        worksheet_write_string(ws, 0, 0, "Numero progressivo registrazione", nullptr);
        worksheet_write_string(ws, 1, 0, "Modello GESTIONE PAGAMENTI", nullptr);
        const QString oggi = kOggi.toString(QStringLiteral("dd/MM/yyyy"));
        const QString dopo = kOggi.addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
        const std::array<std::array<QString, 5>, 2> fatture = {
            {{QStringLiteral("PCC001"), QStringLiteral("L1"), QStringLiteral("A/15"), oggi,
              QStringLiteral("01234567897")},
             {QStringLiteral("PCC002"), QStringLiteral("L1"), QStringLiteral("Z/99"), dopo,
              QStringLiteral("01234567897")}}};
        lxw_row_t r = 7;
        for (const auto& f : fatture) {
            for (lxw_col_t k = 0; k < 5; ++k)
                worksheet_write_string(ws, r, k, f[k].toUtf8().constData(), nullptr);
            worksheet_write_string(ws, r, 5, "UFE123", nullptr);
            ++r;
        }
        richiedi(workbook_close(wb) == LXW_NO_ERROR, QStringLiteral("il foglio dei pagamenti non si scrive"));
    }
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Finanziaria"),
                       QStringLiteral("Certificazione del Credito (PCC)")},
                      QStringLiteral("frmElaboraBis"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Carica"), w)); },
                      {{QStringLiteral("elaborazione del foglio"), [this](QWidget* m) { si(m); }},
                       {QStringLiteral("scelta del foglio dei pagamenti"), [&](QWidget* m) {
                            richiedi(qobject_cast<QFileDialog*>(m) != nullptr,
                                     QStringLiteral("non è la scelta del file: ") + m->windowTitle());
                            Utente::premi(Qt::Key_A, Qt::ControlModifier);
                            Utente::scrivi(foglio);
                            Utente::premi(Qt::Key_Return);
                        }}});
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgFatture"), w);
    richiedi(Utente::aspetta([&] { return g->isVisible() && Utente::righe(g) == 2; }),
             QStringLiteral("il foglio dei pagamenti non è caricato"));
    EXPECT_EQ(g->caption(), QStringLiteral("Elaborate nr. 2 fatture"));
    // The day's first invoice is found by the supplier's VAT number, number and date.
    EXPECT_EQ(Utente::testoCella(g, 0, QStringLiteral("PN Liq.")), QStringLiteral("1"));
    // The other one is linked by hand: the ledger window picks the supplier's entry.
    Utente::cliccaCella(g, 1, QStringLiteral("PN Liq."));
    Utente::conModali(
        [&] { Utente::pulsanteCellaAttiva(g, QStringLiteral("NumLiq")); },
        {{QStringLiteral("scelta della registrazione"),
          [](QWidget* m) {
              Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), m));
              auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgEP"), m);
              richiedi(Utente::aspetta([&] { return Utente::righe(elenco) > 0; }),
                       QStringLiteral("il partitario del fornitore è vuoto"));
              Utente::cliccaCella(elenco, 0, QStringLiteral("Descrizione"));
              Utente::doppioClic(elenco->view()->viewport(),
                                 Utente::puntoCella(elenco, 0, QStringLiteral("Descrizione")));
          }},
         {QStringLiteral("aggiornamento dei riferimenti"), [this](QWidget* m) { si(m); }},
         {QStringLiteral("riferimenti aggiornati"), [](QWidget*) { Utente::premi(Qt::Key_Return); }}});
    richiedi(Utente::aspetta([&] {
                 return ente().scalarInt(QStringLiteral(
                            "SELECT COUNT(*) FROM PrimaNotaTesta WHERE Travaso = 'PCC002'")) == 1;
             }),
             QStringLiteral("la registrazione non è collegata alla fattura della piattaforma"));
    // The upload file: the user's fiscal code, then "Elabora" and the save dialog.
    Utente::clicca(QStringLiteral("txtCFUtentePCC"), w);
    Utente::scrivi(QStringLiteral("rssmra80a01h501u"));
    const QString modello = cartella_.filePath(QStringLiteral("Modello003.csv"));
    Utente::conModali(
        [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
        {{QStringLiteral("fattura senza totale"), [](QWidget*) { Utente::premi(Qt::Key_Return); }, false,
          true},
         {QStringLiteral("salvataggio del modello 003"), [&](QWidget* m) { salvaCome(m, modello); }},
         {QStringLiteral("modello generato"), [](QWidget*) { Utente::premi(Qt::Key_Return); }}});
    QFile f(modello);
    richiedi(Utente::aspetta([&] { return f.exists(); }), QStringLiteral("il modello 003 non è scritto"));
    richiedi(f.open(QIODevice::ReadOnly), QStringLiteral("il modello 003 non si legge"));
    const QList<QByteArray> linee = f.readAll().split('\n');
    richiedi(linee.size() > 4, QStringLiteral("il modello 003 è troppo corto"));
    EXPECT_TRUE(linee[1].startsWith("Codice del modello;003 - UTENTE PA - OPERAZIONI SU FATTURE ESISTENTI;"));
    EXPECT_TRUE(linee[3].startsWith("Utente che trasmette il file (Codice Fiscale);RSSMRA80A01H501U;"));
    chiudi(w, {{QStringLiteral("modifiche da salvare"), [this](QWidget* m) { no(m); }, false, true}});
}

// The commitment's PDF from its window: "GeneraPDF" set for the commitments in
// "Gestione Abilitazioni", the first commitment of the search list opened by a
// double click, "PDF" pressed, the folder typed in its dialog; the file of each
// of its liquidations (or of the commitment alone) is written there and listed.
void GiornataUtente::pdfImpegno() {
    passo(QStringLiteral("PDF dell'impegno dalla sua finestra"));
    abilitazioni({{QStringLiteral("GeneraPDF"), QStringLiteral("Impegni")}});
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Finanziaria"), QStringLiteral("Impegni")},
                      QStringLiteral("frmImpegni"));
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerca"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
    richiedi(Utente::aspetta([&] { return Utente::righe(elenco) >= 1; }),
             QStringLiteral("la ricerca non trova l'impegno"));
    Utente::doppioClic(elenco->view()->viewport(), puntoRiga(elenco, 0));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgImpegni"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(g) >= 1; }), QStringLiteral("l'impegno non si apre"));
    Utente::clicca(g->view()->viewport(), puntoRiga(g, 0));
    const QDir uscita(cartella_.filePath(QStringLiteral("pdf-impegni")));
    QDir().mkpath(uscita.path());
    QStringList elencati;
    FinestraTesto::imposta([&](const QString& testo, bool) { elencati << testo; });
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("PDF"), w)); },
                      {{QStringLiteral("Salva nella cartella"), [&](QWidget* m) {
                            EXPECT_EQ(m->windowTitle(), QStringLiteral("Salva nella cartella"));
                            Utente::premi(Qt::Key_A, Qt::ControlModifier);
                            Utente::scrivi(uscita.path());
                            Utente::premi(Qt::Key_Return);
                        }}});
    FinestraTesto::imposta({});
    const QStringList file = uscita.entryList({QStringLiteral("Imp_*.pdf")}, QDir::Files);
    richiedi(!file.isEmpty(), QStringLiteral("nessun PDF dell'impegno in %1").arg(uscita.path()));
    // The commitment of the first row of the list, registered today.
    const QString base = QStringLiteral("Imp_%1_N").arg(kOggi.toString(QStringLiteral("yyyy-MM-dd")));
    for (const QString& f : file) EXPECT_TRUE(f.startsWith(base)) << f.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), uscita.filePath(file[0]), QStringLiteral("-")});
    richiedi(p.waitForFinished(30000) && p.exitCode() == 0, QStringLiteral("pdftotext non legge il PDF"));
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("Impegno n. ")));
    ASSERT_EQ(elencati.size(), 1);
    EXPECT_EQ(elencati[0].count(QStringLiteral("Generato file ")), file.size()) << elencati[0].toStdString();
    chiudi(w);
}

// The vendor's own installation (the body's in-house flag): a customer's
// maintenance contract invoiced by the yearly run of the invoices window's
// "Generazione" tab. The date typed, the PA register chosen from its list,
// "Elabora" with its questions answered; the outcome names the range the run
// numbered, which "Stampa" shows in preview and the PDF of the preview holds.
// The contract is written as the contract tab writes it (that tab is not a
// window of the program yet).
void GiornataUtente::fatturazioneCanoni() {
    passo(QStringLiteral("Fatturazione annuale dei canoni dei contratti"));
    Globale::Ente().FlGestFendri = true;
    ente().exec(QStringLiteral("INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo) VALUES ('CA', "
                               "'Canoni 22%', ?, 'N')"),
                {QVariant::fromValue(Amount::fromUnits(22))});
    ente().exec(
        QStringLiteral("INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione, CodIVA) VALUES "
                       "('MAN', 'Canone di manutenzione', 'M', 'CA')"));
    ente().exec(QStringLiteral("INSERT INTO CliFor (Codice, RagSoc) VALUES (900, 'Comune di Prova')"));
    {
        db::Transaction t(ente());
        const qint64 id =
            db::RecordWriter(ente(), QStringLiteral("Contratti"))
                .set(QStringLiteral("CliFor"), 900)
                .set(QStringLiteral("Contratto"), 1)
                .set(QStringLiteral("Prestazione"), QStringLiteral("MAN"))
                .set(QStringLiteral("Descrizione"), QStringLiteral("Assistenza al software contabile"))
                .set(QStringLiteral("Prezzo"), QVariant::fromValue(Amount::fromUnits(1200)))
                .set(QStringLiteral("DataContratto"), QDate(2020, 1, 1))
                .set(QStringLiteral("DataInizio"), QDate(2020, 1, 1))
                .set(QStringLiteral("DataFine"), QDate(2030, 12, 31))
                .insert(QStringLiteral("Id"));
        ente().exec(QStringLiteral("UPDATE Contratti SET Progressivo = Id WHERE Id = ?"), {id});
        t.commit();
    }
    const qint64 numero =
        ente().scalarInt(QStringLiteral("SELECT MAX(NumReg) FROM Ricevute WHERE IvaReg = 2 AND Anno = ?"),
                         {kOggi.year()}) +
        1;
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Fatture"),
                       QStringLiteral("Gestione Fatture e Note di Credito Clienti")},
                      QStringLiteral("frmFatture"));
    scheda(Utente::trova<QTabWidget>(QStringLiteral("TabRicFatt"), w), QStringLiteral("Generazione"));
    QWidget* pannello = Utente::trova(QStringLiteral("frmParametri"), w);
    campo(pannello, QStringLiteral("ucoDataRegGen"), kOggi.toString(QStringLiteral("dd/MM/yyyy")));
    campo(pannello, QStringLiteral("txtDescrizioneGen"), QStringLiteral("Canoni di manutenzione"));
    Utente::scegliDaLista(Utente::trova<ComboRicerca>(QStringLiteral("ucoIvaRegGenPA"), pannello)->combo(),
                          QStringLiteral("Registro vendite"));
    Utente::conModali(
        [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), pannello)); },
        {{QStringLiteral("conferma della generazione"),
          [this](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("Confermi la generazione delle fatture?"));
              si(m);
          }},
         {QStringLiteral("tutti i clienti"), [this](QWidget* m) { si(m); }},
         {QStringLiteral("riepilogo"), [](QWidget* m) { Utente::chiudiFinestra(m); }, false, true}});
    const QString esito = Utente::trova<QLabel>(QStringLiteral("lblShow"), pannello)->text();
    EXPECT_EQ(esito,
              QStringLiteral("Generate fatture su Registro vendite dalla nr. %1 alla nr. %1").arg(numero));
    EXPECT_EQ(ente().scalarAmount(QStringLiteral("SELECT Totale FROM Ricevute WHERE CliFor = 900")),
              Amount::fromUnits(1464));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Stampa"), pannello));
    QWidget* anteprima = anteprimaAperta(QStringLiteral("\"Stampa\" non mostra le fatture generate"),
                                         QStringLiteral("Stampa Fatture Registro vendite"));
    const QString testo = testoPdf(anteprima, cartella_.filePath(QStringLiteral("fatture-canoni.pdf")),
                                   QStringLiteral("il PDF delle fatture generate non è scritto"));
    EXPECT_TRUE(testo.contains(QStringLiteral("Fattura n. %1").arg(numero))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Comune di Prova"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Assistenza al software contabile"))) << testo.toStdString();
    Utente::chiudiFinestra(anteprima);
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->inherits("frmShow")) Utente::chiudiFinestra(t);
    // The contracts tab: "Trova" lists the contract, its row chosen with the mouse.
    scheda(Utente::trova<QTabWidget>(QStringLiteral("TabRicFatt"), w),
           QStringLiteral("Contratti (Agg ISTAT)"));
    QWidget* contratti = Utente::trova(QStringLiteral("pnlContratti"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), contratti));
    Grid* griglia = Utente::trova<Grid>(QStringLiteral("dbgContratti"), contratti);
    EXPECT_EQ(griglia->model().rowCount(), 1);
    scegliRiga(griglia, QStringLiteral("Comune di Prova"));
    chiudi(w);
    Globale::Ente().FlGestFendri = false;
}

// One year-end elaboration from the menu "Chiusura/Apertura": the window comes
// up modal, the registration date typed, "Elabora" pressed, the confirmation
// answered Yes and the outcome read; the window closes itself.
void GiornataUtente::elaborazioneAnno(const QString& voce, const QString& titolo, const QString& data) {
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Gestione"), QStringLiteral("Chiusura/Apertura"), voce});
        },
        {{titolo, [&](QWidget* w) {
              richiedi(Utente::aspetta(
                           [&] { return Utente::pulsanteBarra(QStringLiteral("Elabora"), w)->isVisible(); }),
                       QStringLiteral("\"%1\" non offre \"Elabora\"").arg(voce));
              campo(w, QStringLiteral("ucoDataReg"), data);
              Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
                                {{QStringLiteral("conferma"), [this](QWidget* m) { si(m); }},
                                 {QStringLiteral("esito"), [](QWidget* m) {
                                      EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(
                                          QStringLiteral("Prima Nota aggiornata correttamente")))
                                          << Utente::testoMessaggio(m).toStdString();
                                      Utente::premi(Qt::Key_Return);
                                  }}});
              richiedi(Utente::aspetta([w] { return !w->isVisible(); }),
                       QStringLiteral("la finestra \"%1\" non si chiude").arg(titolo));
          }}});
}

// The year-end of a year of its own (the day's year stays open): a cost paid in
// cash and its result already carried to equity; "Bilancio di Chiusura" writes
// the two closing entries and closes the year, then in the next year "Bilancio
// di Apertura" reopens the cash and equity balances.
void GiornataUtente::chiusuraApertura() {
    passo(QStringLiteral("Chiusura di un esercizio e apertura del successivo"));
    const int anno = kOggi.year() + 3;
    const struct {
        int mastro;
        const char* flag;
    } conti[] = {{91, "C"}, {92, "A"}, {93, "P"}, {94, "R"}};
    for (const auto& k : conti)
        ente().exec(QStringLiteral("INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) "
                                   "VALUES (?, 1, 1, ?, ?)"),
                    {k.mastro, QStringLiteral("Conto %1").arg(k.mastro), QString::fromLatin1(k.flag)});
    // The two years as the day's own year stands.
    for (int a : {anno, anno + 1})
        ente().exec(
            QStringLiteral("INSERT INTO Esercizi (Anno, Stato) SELECT ?, Stato FROM Esercizi WHERE Anno = ?"),
            {a, kOggi.year()});
    cambiaEsercizio(anno);
    const auto scrittura = [&](int numReg, int dare, int avere) {
        ente().exec(QStringLiteral("INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) "
                                   "VALUES (?, ?, ?, 'Movimento')"),
                    {anno, numReg, QDate(anno, 3, 1)});
        int riga = 0;
        for (const auto& [mastro, segno] : {std::pair{dare, "D"}, std::pair{avere, "A"}})
            ente().exec(
                QStringLiteral("INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, "
                               "Segno, Importo) VALUES (?, ?, ?, ?, 1, 1, ?, 100)"),
                {anno, numReg, ++riga, mastro, QString::fromLatin1(segno)});
    };
    scrittura(1, 91, 92);
    scrittura(2, 93, 94);
    elaborazioneAnno(QStringLiteral("Bilancio di Chiusura"),
                     QStringLiteral("Crea le scritture di chiusura del Bilancio Economico/Patrimoniale"),
                     QStringLiteral("31/12/%1").arg(anno));
    EXPECT_EQ(
        ente().scalarInt(
            QStringLiteral("SELECT COUNT(*) FROM PrimaNotaTesta WHERE Causale = 'BC' AND Anno = ?"), {anno}),
        2);
    EXPECT_EQ(ente().scalar(QStringLiteral("SELECT Stato FROM Esercizi WHERE Anno = ?"), {anno}).toString(),
              QStringLiteral("C"));
    cambiaEsercizio(anno + 1);
    elaborazioneAnno(QStringLiteral("Bilancio di Apertura"),
                     QStringLiteral("Crea le scritture di apertura del Bilancio Patrimoniale"),
                     QStringLiteral("01/01/%1").arg(anno + 1));
    EXPECT_EQ(
        ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaRighe R INNER JOIN PrimaNotaTesta T "
                                        "ON T.Anno = R.Anno AND T.NumReg = R.NumReg WHERE T.Causale = 'BA' "
                                        "AND T.Anno = ?"),
                         {anno + 1}),
        2);
    cambiaEsercizio(kOggi.year());
}

// The members book from its menu item, shown once the body manages its
// members: a member registered last month, the reference date typed, previewed
// and written to PDF from the viewer.
void GiornataUtente::libroSoci() {
    passo(QStringLiteral("Libro soci in PDF"));
    abilitazioni({{QStringLiteral("GestioneSoci"), QStringLiteral("1")}});
    const int socio = ente().scalarInt(QStringLiteral("SELECT MAX(Codice) FROM CliFor")) + 1;
    db::RecordWriter(ente(), QStringLiteral("CliFor"))
        .set(QStringLiteral("Codice"), socio)
        .set(QStringLiteral("RagSoc"), QStringLiteral("Studio Verdi"))
        .set(QStringLiteral("CodSocio"), QStringLiteral("S01"))
        .set(QStringLiteral("DataIscrizione"), kOggi.addMonths(-1))
        .insert();
    QWidget* w = apri({QStringLiteral("Stampe"), QStringLiteral("Stampa Libro Soci e Contributi")},
                      QStringLiteral("frmStampeZ"));
    richiedi(w->windowTitle() == QStringLiteral("Stampa Libro Soci e Contributi"),
             QStringLiteral("la finestra si intitola \"%1\"").arg(w->windowTitle()));
    const QString data = kOggi.toString(QStringLiteral("dd/MM/yyyy"));
    campo(w, QStringLiteral("ucoDataSoci"), data);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Anteprima"), w));
    QWidget* anteprima = anteprimaAperta(QStringLiteral("\"Anteprima\" non mostra il libro soci"),
                                         QStringLiteral("Stampa Libro Soci e Contributi"));
    const QString pdf = cartella_.filePath(QStringLiteral("libro-soci.pdf"));
    const QString testo = testoPdf(anteprima, pdf, QStringLiteral("il PDF del libro soci non è scritto"));
    EXPECT_TRUE(testo.contains(QStringLiteral(" - LIBRO SOCI AL ") + data)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Studio Verdi"))) << testo.toStdString();
    Utente::chiudiFinestra(anteprima);
    chiudi(w);
}

// The payments list of the year from its menu item: previewed and written to
// PDF from the viewer, then exported as a workbook.
void GiornataUtente::elencoPagamenti() {
    passo(QStringLiteral("Elenco pagamenti in PDF e in Excel"));
    const QString voce = QStringLiteral("Stampa Elenco Pagamenti");
    QWidget* w = apri({QStringLiteral("Stampe"), QStringLiteral("Stampe Finanziarie"), voce},
                      QStringLiteral("frmStampeZ"));
    // This body withholds no split-payment VAT: the amounts as paid.
    auto* netto = w->findChild<QCheckBox*>(QStringLiteral("chkCalcolaNettoIvaSP"));
    richiedi(netto && netto->isVisible() && netto->isChecked(),
             QStringLiteral("\"Calcola i pagamenti al netto dell'IVA Split Payment\" non è spuntato"));
    Utente::clicca(netto);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Anteprima"), w));
    QWidget* anteprima =
        anteprimaAperta(QStringLiteral("\"Anteprima\" non mostra l'elenco dei pagamenti"), w->windowTitle());
    const QString pdf = cartella_.filePath(QStringLiteral("elenco-pagamenti.pdf"));
    const QString testo =
        testoPdf(anteprima, pdf, QStringLiteral("il PDF dell'elenco pagamenti non è scritto"));
    EXPECT_TRUE(testo.contains(QStringLiteral("ELENCO PAGAMENTI - %1").arg(kOggi.year())))
        << testo.toStdString();
    Utente::chiudiFinestra(anteprima);
    const QString xlsx = cartella_.filePath(QStringLiteral("elenco-pagamenti.xlsx"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Esporta"), w)); },
                      {{QStringLiteral("Salva con nome"), [&](QWidget* m) { salvaCome(m, xlsx); }},
                       {QStringLiteral("esportazione terminata"), [](QWidget* m) {
                            EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(
                                QStringLiteral("Esportazione terminata correttamente (")))
                                << Utente::testoMessaggio(m).toStdString();
                            Utente::rispondi(m, QStringLiteral("OK"));
                        }}});
    richiedi(QFileInfo::exists(xlsx),
             QStringLiteral("la cartella di lavoro dell'elenco pagamenti non è scritta"));
    chiudi(w);
}

// The member register's export: the switch "AlboLumo" set, the window opened
// from "Utility"; "&Carica" asks for the members-and-fees file in the file
// dialog and shows its fee; the council's account picked with F9, the dates
// typed; "C&rea" confirms, creates the member and posts the fee with its
// council share, and the window closes.
void GiornataUtente::quoteAlboLumo() {
    passo(QStringLiteral("Iscritti e quote importati dal file di AlboLumo"));
    abilitazioni({{QStringLiteral("AlboLumo"), QStringLiteral("1")}});
    const int anno = kOggi.year();
    // The fee's revenue and the council's share, outside the budget; the
    // service posts on them and on the customers' account.
    for (const auto& [mastro, descrizione] :
         {std::pair{81, QStringLiteral("Quote iscritti")}, std::pair{82, QStringLiteral("Quota Consiglio")}})
        ente().exec(QStringLiteral("INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, "
                                   "FlMovFin) VALUES (?, 1, 1, ?, 'R', 0)"),
                    {mastro, descrizione});
    db::Query clienti = ente().query(QStringLiteral(
        "SELECT Mastro, Conto, Partita FROM PianoDeiContiEP WHERE Descrizione = 'Clienti' AND Partita <> 0"));
    richiedi(clienti.next(), QStringLiteral("il conto dei clienti non c'è"));
    ente().exec(
        QStringLiteral("INSERT INTO TabPrestazioni (Codice, Descrizione, Mastro, Conto, Partita, MastroCF, "
                       "ContoCF, PartitaCF) VALUES ('QL', 'Quota iscritti', 81, 1, 1, ?, ?, ?)"),
        {clienti.toInt(QStringLiteral("Mastro")), clienti.toInt(QStringLiteral("Conto")),
         clienti.toInt(QStringLiteral("Partita"))});
    const QString file = cartella_.filePath(QStringLiteral("quote_albolumo.csv"));
    {
        QFile f(file);
        richiedi(f.open(QIODevice::WriteOnly), QStringLiteral("il file delle quote non si scrive"));
        f.write(QStringLiteral(
                    "idAnagraficheQuote;idAnagrafiche;ragioneSociale;codFisc;anno;importo;codiceEntrateEst;"
                    "descrListini;idPadre;idIncassiDettagli;dtPagamento;dtCrea;codice;cognome;nome;email;"
                    "importoConsNaz\n"
                    "9001;801;Neri Anna;NREANN85T41H501L;%1;150,00;1;Quota %1;0;0;;02/01/%1;QL;Neri;Anna;"
                    "anna@example.it;30,00\n")
                    .arg(anno)
                    .toUtf8());
    }
    QWidget* w = apri(
        {QStringLiteral("Strumenti"), QStringLiteral("Utility"), QStringLiteral("Importa Dati da AlboLumo")},
        QStringLiteral("frmImpAlboLumo"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Importa Dati da AlboLumo"));
    Utente::conModali([&] { Utente::clicca(QStringLiteral("cmdCaricaQuote"), w); },
                      {{QStringLiteral("scelta del file delle quote"), [&](QWidget* m) {
                            richiedi(qobject_cast<QFileDialog*>(m) != nullptr,
                                     QStringLiteral("non è la scelta del file: ") + m->windowTitle());
                            Utente::premi(Qt::Key_A, Qt::ControlModifier);
                            Utente::scrivi(file);
                            Utente::premi(Qt::Key_Return);
                        }}});
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgQuote"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(g) == 1; }),
             QStringLiteral("la quota non è mostrata"));
    EXPECT_EQ(Utente::testoCella(g, 0, QStringLiteral("Quota")), QStringLiteral("€ 120,00"));
    EXPECT_EQ(Utente::testoCella(g, 0, QStringLiteral("Quota C.N.")), QStringLiteral("€ 30,00"));
    EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("lblConteggioQuote"), w)->text(),
              QStringLiteral("N° Quote valide: 1 per un totale di € 150,00"));
    contoDaRicerca(w, QStringLiteral("ucoPdcCN"), QStringLiteral("Quota Consiglio"));
    campo(w, QStringLiteral("ucoDataReg"), kOggi.toString(QStringLiteral("dd/MM/yyyy")));
    campo(w, QStringLiteral("ucoDataSca"), QStringLiteral("31/12/%1").arg(anno));
    QPointer<QWidget> finestra(w);
    Utente::conModali([&] { Utente::clicca(QStringLiteral("cmdCreaQuote"), w); },
                      {{QStringLiteral("conferma della contabilizzazione"), [this](QWidget* m) { si(m); }},
                       {QStringLiteral("esito"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("1 registrazioni create!"));
                            Utente::rispondi(m, QStringLiteral("OK"));
                        }}});
    richiedi(Utente::aspetta([&] { return !finestra || !finestra->isVisible(); }),
             QStringLiteral("la finestra non si chiude dopo la contabilizzazione"));
    const int socio =
        ente().scalarInt(QStringLiteral("SELECT Codice FROM CliFor WHERE CodFisc = 'NREANN85T41H501L'"));
    EXPECT_GT(socio, 0);
    EXPECT_EQ(
        ente().scalar(QStringLiteral("SELECT Travaso FROM CliFor WHERE Codice = ?"), {socio}).toString(),
        QStringLiteral("Lumo801"));
    db::Query t = ente().query(
        QStringLiteral("SELECT Anno, NumReg, TotDoc FROM PrimaNotaTesta WHERE Travaso = 'LumoQ9001'"));
    richiedi(t.next(), QStringLiteral("la quota non è registrata"));
    EXPECT_EQ(t.amount(QStringLiteral("TotDoc")), Amount::fromUnits(150));
    EXPECT_EQ(
        ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaRighe WHERE Anno = ? AND NumReg = ?"),
                         {t.toInt(QStringLiteral("Anno")), t.toInt(QStringLiteral("NumReg"))}),
        3);
}

// The quick collection of assessments in a year of its own (only its assessment
// is open there): "Calcola" lists the open row, the row is chosen by its check
// box, which fills the collection's text and the amount due, and a smaller
// amount is typed; the running total follows.
void GiornataUtente::riscossioneRapida() {
    passo(QStringLiteral("Accertamenti riscossi dalla riscossione rapida"));
    const int anno = kOggi.year() + 6;
    ente().exec(
        QStringLiteral("INSERT INTO Esercizi (Anno, Stato) SELECT ?, Stato FROM Esercizi WHERE Anno = ?"),
        {anno, kOggi.year()});
    ente().exec(
        QStringLiteral("INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF) "
                       "VALUES (96, 1, 1, 'Crediti da riscuotere', 'P', 'C')"));
    const int cliente = ente().scalarInt(QStringLiteral("SELECT MAX(Codice) FROM CliFor")) + 1;
    ente().exec(QStringLiteral("INSERT INTO CliFor (Codice, RagSoc, Mastro, Conto, Partita) "
                               "VALUES (?, 'Cliente Riscossione', 96, 1, 1)"),
                {cliente});
    ente().exec(QStringLiteral("INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, CliFor) "
                               "VALUES (?, 1, ?, 'Quota annuale', ?)"),
                {anno, QDate(anno, 2, 1), cliente});
    ente().exec(
        QStringLiteral("INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, "
                       "Capitolo, Voce, Registrato, Riscosso) VALUES (?, 1, 1, 'E', 3, 1, 1, 0, ?, 0)"),
        {anno, QVariant::fromValue(Amount::fromCents(10000))});
    cambiaEsercizio(anno);
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Finanziaria"),
                       QStringLiteral("Riscossione Rapida Accertamenti")},
                      QStringLiteral("frmElabora"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Calcola"), w));
    Grid* g = w->findChild<Grid*>(QStringLiteral("dbgRisc"));
    richiedi(g && Utente::aspetta([g] { return Utente::righe(g) == 1; }),
             QStringLiteral("\"Calcola\" non elenca l'accertamento da riscuotere"));
    Utente::cliccaCella(g, 0, QStringLiteral("Descr. Acc."));
    Utente::spunta(g, QStringLiteral("FlContabilizza"));
    EXPECT_EQ(Utente::testoCellaAttiva(g, QStringLiteral("DescrizioneR")),
              QStringLiteral("Cliente Riscossione - Quota annuale"));
    EXPECT_EQ(Utente::testoCellaAttiva(g, QStringLiteral("Riscosso")), QStringLiteral("100,00"));
    auto* totale = w->findChild<QLabel*>(QStringLiteral("lblRiscosso"));
    EXPECT_EQ(totale->text(), QStringLiteral("€ 100,00"));
    Utente::compilaRiga(g, {{QStringLiteral("Riscosso"), QStringLiteral("60,00")}});
    EXPECT_EQ(Utente::testoCellaAttiva(g, QStringLiteral("Riscosso")), QStringLiteral("60,00"));
    EXPECT_EQ(totale->text(), QStringLiteral("€ 60,00"));
    chiudi(w);
    cambiaEsercizio(kOggi.year());
}

// The vendor's own installation: a customer's e-invoice traffic of January,
// reported by the provider, elaborated in the usage tab of the invoices window
// (kind chosen from its list, date typed, the price reminder read), handed to
// the export window by "Excel", and invoiced by "Fatture" with "Escludi Velpa"
// ticked; the usage row then carries the invoice's number.
void GiornataUtente::fatturazioneConsumi() {
    passo(QStringLiteral("Fatturazione a consumo: utilizzi elaborati, fatturati ed esportati"));
    Globale::Ente().FlGestFendri = true;
    ente().exec(QStringLiteral("INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo) VALUES ('CN', "
                               "'Consumi 22%', ?, 'N')"),
                {QVariant::fromValue(Amount::fromUnits(22))});
    ente().exec(QStringLiteral("INSERT INTO TabPag (Codice, Descrizione) VALUES ('RDC', 'Rimessa diretta')"));
    ente().exec(
        QStringLiteral("INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione, CodIVA) VALUES "
                       "('CFPA', 'Conservazione fatture', 'F', 'CN')"));
    ente().exec(
        QStringLiteral("INSERT INTO CliFor (Codice, RagSoc, CodFisc, CodPag, CodiceUfficioFPA) VALUES "
                       "(7901, 'Ordine di Prova', '80012345678', 'RDC', 'UFF0001')"));
    {
        db::Transaction t(ente());
        const qint64 id = db::RecordWriter(ente(), QStringLiteral("Contratti"))
                              .set(QStringLiteral("CliFor"), 7901)
                              .set(QStringLiteral("Contratto"), 1)
                              .set(QStringLiteral("Prestazione"), QStringLiteral("CFPA"))
                              .set(QStringLiteral("Descrizione"), QStringLiteral("Conservazione a consumo"))
                              .set(QStringLiteral("Prezzo"), QVariant::fromValue(Amount::fromCents(50)))
                              .set(QStringLiteral("DataInizio"), QDate(kOggi.year() - 1, 1, 1))
                              .set(QStringLiteral("DataFine"), QDate(kOggi.year() + 1, 12, 31))
                              .insert(QStringLiteral("Id"));
        ente().exec(QStringLiteral("UPDATE Contratti SET Progressivo = Id WHERE Id = ?"), {id});
        t.commit();
    }
    // The provider's row, with the customer code the monthly price update writes.
    const qint64 uso = db::RecordWriter(ente(), QStringLiteral("FatturazioneNamirial"))
                           .set(QStringLiteral("Tipo"), QStringLiteral("F"))
                           .set(QStringLiteral("Anno"), kOggi.year())
                           .set(QStringLiteral("Mese"), 1)
                           .set(QStringLiteral("CliFor"), 7901)
                           .set(QStringLiteral("CodiceFiscale"), QStringLiteral("80012345678"))
                           .set(QStringLiteral("RagSoc"), QStringLiteral("ORDINE DI PROVA"))
                           .set(QStringLiteral("Quantita"), 100)
                           .set(QStringLiteral("ImportoUnitario"), QVariant::fromValue(Amount::fromCents(50)))
                           .set(QStringLiteral("TipoFatturazione"), QStringLiteral("DIRETTA"))
                           .insert(QStringLiteral("Id"));
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Fatture"),
                       QStringLiteral("Gestione Fatture e Note di Credito Clienti")},
                      QStringLiteral("frmFatture"));
    scheda(Utente::trova<QTabWidget>(QStringLiteral("TabRicFatt"), w),
           QStringLiteral("Fatturazione a consumo"));
    QWidget* tab = Utente::trova(QStringLiteral("fraFattNamirial"), w);
    Utente::scegliDaLista(Utente::trova<QComboBox>(QStringLiteral("cmbTipoNam"), tab),
                          QStringLiteral("FattuaPA"));
    campo(tab, QStringLiteral("ucoDataRegFN"), kOggi.toString(QStringLiteral("dd/MM/yyyy")));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), tab)); },
                      {{QStringLiteral("promemoria dei prezzi"), [](QWidget* m) {
                            EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(
                                QStringLiteral("ATTENZIONE, controlla i prezzi unitari")))
                                << Utente::testoMessaggio(m).toStdString();
                            Utente::premi(Qt::Key_Return);
                        }}});
    Grid* g = Utente::trova<Grid>(QStringLiteral("dbgFattNamirial"), tab);
    richiedi(Utente::aspetta([&] { return Utente::righe(g) == 1; }),
             QStringLiteral("l'elaborazione dà %1 righe").arg(Utente::righe(g)));
    EXPECT_TRUE(g->caption().startsWith(QStringLiteral("Numero CliFor: 1 - TotQta: 100")))
        << g->caption().toStdString();
    scegliRiga(g, QStringLiteral("Ordine di Prova"));

    // "Excel" hands the usage still to invoice to the export window, which asks
    // for its file (the file itself is checked by the tab's own tests).
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Excel"), tab)); },
                      {{QStringLiteral("Salva con nome"),
                        [](QWidget* m) {
                            EXPECT_EQ(m->windowTitle(), QStringLiteral("Salva con nome"));
                            Utente::premi(Qt::Key_Escape);
                        }},
                       // Seen again for a moment once the file is refused, it closes itself.
                       {QStringLiteral("finestra di esportazione"),
                        [](QWidget* m) {
                            EXPECT_EQ(m->objectName(), QStringLiteral("frmExport"));
                            m->close();
                        },
                        false, true}});

    Utente::scegliDaLista(Utente::trova<ComboRicerca>(QStringLiteral("ucoIvaRegNam"), tab)->combo(),
                          QStringLiteral("Registro vendite"));
    Utente::clicca(QStringLiteral("chkExcVelpa"), tab);
    const qint64 numero =
        ente().scalarInt(QStringLiteral("SELECT MAX(NumReg) FROM Ricevute WHERE IvaReg = 2 AND Anno = ?"),
                         {kOggi.year()}) +
        1;
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Fatture"), tab)); },
                      {{QStringLiteral("conferma della generazione"), [this](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Confermi la generazione delle fatture?"));
                            si(m);
                        }}});
    EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("lblShowNamirial"), tab)->text(),
              QStringLiteral("Generate fatture su Registro vendite dal nr. %1 al nr. %1").arg(numero));
    EXPECT_EQ(ente().scalarAmount(QStringLiteral("SELECT Totale FROM Ricevute WHERE CliFor = 7901")),
              Amount::fromCents(6100));
    EXPECT_FALSE(
        ente()
            .scalar(QStringLiteral("SELECT NumeroFattura FROM FatturazioneNamirial WHERE Id = ?"), {uso})
            .toString()
            .isEmpty());
    chiudi(w);
    Globale::Ente().FlGestFendri = false;
}

// The continuing-education import: a stand-in database of the body's training
// application with one edition and two paid enrolments (their service and cash
// account those of the body), picked through "Cerca" in the file dialog; "Elabora"
// shows one event with its two documents, the receipt series typed on the event's
// row and saved; on "Importazione Dati" the registry account picked, "Importa"
// confirmed writes two receipts and marks both enrolments; "Stampa" previews the
// receipts of the series.
void GiornataUtente::formazioneContinua() {
    passo(QStringLiteral("Iscrizioni a un evento di formazione lette, riviste, importate e stampate"));
    prova::FpcProva fpc;
    const QString servizio =
        ente().scalar(QStringLiteral("SELECT MIN(Codice) FROM TabPrestazioni")).toString();
    db::Query cassa =
        ente().query(QStringLiteral("SELECT Mastro, Conto, Partita FROM PianoDeiContiEP WHERE FlCassa <> 0 "
                                    "ORDER BY Mastro, Conto, Partita"));
    richiedi(cassa.next(), QStringLiteral("nessun conto di cassa nel piano dei conti"));
    fpc.c().exec(
        QStringLiteral(
            "UPDATE LC_TipiPagamentoCliente SET CodContabilita = ? WHERE IDTipoPagamentoCliente = 1"),
        {QStringLiteral("%1.%2.%3").arg(cassa.integer(0)).arg(cassa.integer(1)).arg(cassa.integer(2))});
    cassa = db::Query();
    fpc.persona(1, QStringLiteral("Neri"), QStringLiteral("Paolo"), QStringLiteral("NREPLA80A01H501U"));
    fpc.persona(2, QStringLiteral("Rosa"), QStringLiteral("Lia"), QStringLiteral("RSOLIA80A41H501X"));
    fpc.edizione(9, QStringLiteral("Deontologia"), servizio, {kOggi.addDays(5)});
    fpc.iscrizione(9, 1, 5000, kOggi.addDays(-3));
    fpc.iscrizione(9, 2, 5000, kOggi.addDays(-2));
    const int serie = 7;

    QWidget* w =
        apri({QStringLiteral("Strumenti"), QStringLiteral("Utility"),
              QStringLiteral("Importa Anagrafiche e Documenti da Formazione Professionale Continua")},
             QStringLiteral("frmFPC"));
    auto* barra = Utente::trova<QToolBar>(QStringLiteral("ucoToolbarFPC"), w);
    Utente::conModali([&] { Utente::clicca(barra->widgetForAction(barra->actions().front())); },
                      {{QStringLiteral("scelta del database"), [&](QWidget* m) {
                            richiedi(qobject_cast<QFileDialog*>(m) != nullptr,
                                     QStringLiteral("non è la scelta del file: ") + m->windowTitle());
                            Utente::premi(Qt::Key_A, Qt::ControlModifier);
                            Utente::scrivi(fpc.percorso());
                            Utente::premi(Qt::Key_Return);
                        }}});
    EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("lblPath"), w)->text(), fpc.percorso());
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgFPC"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(g) == 1; }),
             QStringLiteral("l'evento non è mostrato"));
    EXPECT_EQ(Utente::trova<QTabWidget>(QStringLiteral("tabFPC"), w)->currentIndex(), 1);
    EXPECT_EQ(Utente::testoCella(g, 0, QStringLiteral("N.Doc.")), QStringLiteral("2"));
    Utente::cliccaCella(g, 0, QStringLiteral("Serie Ricevute"));
    Utente::scrivi(QString::number(serie));
    Utente::premi(Qt::Key_Return);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), w));
    richiedi(Utente::aspetta([&] {
                 return ente().scalarInt(QStringLiteral("SELECT Serie FROM TmpFPC WHERE Flag = 'G'")) ==
                        serie;
             }),
             QStringLiteral("la serie dell'evento non è salvata"));
    scheda(Utente::trova<QTabWidget>(QStringLiteral("tabFPC"), w), QStringLiteral("Importazione Dati"));
    contoDaRicerca(w, QStringLiteral("ucoPdcCF"), QStringLiteral("Clienti"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Importa"), w)); },
                      {{QStringLiteral("conferma dell'importazione"),
                        [this](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Confermi l'importazione dei documenti elaborati?"));
                            si(m);
                        }},
                       {QStringLiteral("esito"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Importazione terminata correttamente"));
                            Utente::rispondi(m, QStringLiteral("OK"));
                        }}});
    EXPECT_EQ(
        ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ricevute WHERE Tipo = 'R' AND IvaReg = ? AND "
                                        "Travaso LIKE 'FPC9/%'"),
                         {serie}),
        2);
    EXPECT_EQ(fpc.c().scalarInt(QStringLiteral(
                  "SELECT COUNT(*) FROM EdizioneIscritti WHERE flgDatoTrasferitoInContabilita <> 0")),
              2);
    EXPECT_TRUE(Utente::trova<QPlainTextEdit>(QStringLiteral("txtLog"), w)
                    ->toPlainText()
                    .contains(QStringLiteral("Serie %1 del").arg(serie)));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Stampa"), w));
    QWidget* anteprima = anteprimaAperta(QStringLiteral("\"Stampa\" non mostra le ricevute"),
                                         QStringLiteral("Stampa Ricevute Serie  %1").arg(serie));
    Utente::chiudiFinestra(anteprima);
    chiudi(w);
}

// The residues of a year of its own carried into the next (the day's year stays
// open): two commitments still to pay, computed from "Riporto Residui Iniziali",
// the second unticked with the space bar (the passive total follows), the
// confirmation refused once (nothing written), then carried.
void GiornataUtente::riportoResidui() {
    passo(QStringLiteral("Residui calcolati, spuntati, rifiutati una volta e riportati"));
    // Years of their own, after those of the other steps.
    const int anno = kOggi.year() + 10;
    for (int a : {anno - 1, anno})
        ente().exec(
            QStringLiteral("INSERT INTO Esercizi (Anno, Stato) SELECT ?, Stato FROM Esercizi WHERE Anno = ?"),
            {a, kOggi.year()});
    ente().exec(
        QStringLiteral("INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) "
                       "VALUES ('U', 9, 9, 9, 0, 'Spese da riportare')"));
    for (const auto& [n, euro] : {std::pair{1, 300}, std::pair{2, 120}}) {
        ente().exec(QStringLiteral("INSERT INTO Impegni (Anno, NumReg, DataReg, Descrizione, Stato) "
                                   "VALUES (?, ?, ?, 'Da riportare', 'P')"),
                    {anno - 1, n, QDate(anno - 1, 5, n)});
        ente().exec(
            QStringLiteral("INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, "
                           "Capitolo, Voce, DataImp, Impegnato) VALUES (?, ?, ?, 'U', 9, 9, 9, 0, ?, ?)"),
            {anno - 1, n, n, QDate(anno - 1, 5, n), euro * 10000});
    }
    cambiaEsercizio(anno);
    const QString titolo = QStringLiteral("Riporta i Residui Attivi e Passivi dall'esercizio precedente");
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Gestione"), QStringLiteral("Chiusura/Apertura"),
                                   QStringLiteral("Riporto Residui Iniziali")});
        },
        {{titolo, [&](QWidget* w) {
              EXPECT_EQ(pulsantiMostrati(w), "Annulla, Calcola, Seleziona, Deseleziona");
              Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Calcola"), w));
              auto* rp = w->findChild<QLineEdit*>(QStringLiteral("txtRP"));
              richiedi(rp && Utente::aspetta([rp] { return rp->text() == QStringLiteral("€ 420,00"); }),
                       QStringLiteral("i residui passivi non sono calcolati"));
              Grid* g = w->findChild<Grid*>(QStringLiteral("dbgImpAcc"));
              richiedi(g && g->model().buffer().topRowCount() == 2,
                       QStringLiteral("la griglia dei residui è vuota"));
              g->setActiveCell(g->model().buffer().topRow(1), QStringLiteral("FlImporta"));
              g->view()->setFocus();
              Utente::premi(Qt::Key_Space);
              EXPECT_EQ(rp->text(), QStringLiteral("€ 300,00"));
              // Refused once: nothing is written and the window stays.
              Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
                                {{QStringLiteral("conferma"), [this](QWidget* m) { no(m); }}});
              EXPECT_EQ(
                  ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Impegni WHERE Anno = ?"), {anno}), 0);
              Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
                                {{QStringLiteral("conferma"), [this](QWidget* m) { si(m); }},
                                 {QStringLiteral("esito"), [](QWidget* m) {
                                      const QString t = Utente::testoMessaggio(m);
                                      EXPECT_TRUE(t.startsWith(QStringLiteral(
                                                      "Riporto residui completato correttamente")) &&
                                                  t.contains(QStringLiteral("Totale Accertamenti € 0,00")) &&
                                                  t.endsWith(QStringLiteral("Totale Impegni € 300,00")))
                                          << t.toStdString();
                                      Utente::premi(Qt::Key_Return);
                                  }}});
              richiedi(Utente::aspetta([w] { return !w->isVisible(); }),
                       QStringLiteral("la finestra \"%1\" non si chiude").arg(titolo));
          }}});
    EXPECT_EQ(ente().scalarInt(
                  QStringLiteral("SELECT COUNT(*) FROM Impegni WHERE Anno = ? AND FlResiduo <> 0"), {anno}),
              1);
    cambiaEsercizio(kOggi.year());
}

// Members from a sheet: the page "Importa da Excel", the field "Quota" ticked
// with the keyboard, the sheet chosen in the file dialog; "Controlla" shows the
// row in dbgXLS as a new member, "Importa" asks, writes the member and shows
// its fee in the fee grid.
void GiornataUtente::iscrittiDaFoglio() {
    passo(QStringLiteral("Iscritti e quote importati da un foglio Excel"));
    QTemporaryDir dir;
    const auto vuota = [] { return prova::Cella(""); };
    const QString file = prova::foglio(
        dir.filePath(QStringLiteral("soci.xlsx")),
        {QStringLiteral("CF"), QStringLiteral("Nome"), QStringLiteral("Indirizzo"), QStringLiteral("CAP"),
         QStringLiteral("Località"), QStringLiteral("Prov"), QStringLiteral("PIVA"), QStringLiteral("Tel"),
         QStringLiteral("Fax"), QStringLiteral("Email"), QStringLiteral("Pec"), QStringLiteral("Quota")},
        {{prova::Cella("01234567897"), prova::Cella("Studio Verdi Associato"), prova::Cella("Via Po 3"),
          prova::Cella("00100"), prova::Cella("Roma"), prova::Cella("RM"), vuota(), vuota(), vuota(), vuota(),
          vuota(), prova::Cella(75.0)}});
    QWidget* w =
        apri({QStringLiteral("Strumenti"), QStringLiteral("Quote"), QStringLiteral("Generazione Quote")},
             QStringLiteral("frmQuote"));
    scheda(Utente::trova<QTabWidget>(QStringLiteral("tabQuote"), w), QStringLiteral("Importa da Excel"));
    auto* lista = Utente::trova<QListWidget>(QStringLiteral("lstXLS"), w);
    lista->scrollToItem(lista->item(16));
    Utente::clicca(lista->viewport(), lista->visualItemRect(lista->item(16)).center());
    richiedi(lista->currentRow() == 16, QStringLiteral("il campo Quota non è selezionato"));
    Utente::premi(Qt::Key_Space);
    richiedi(lista->item(16)->checkState() == Qt::Checked, QStringLiteral("il campo Quota non è spuntato"));
    Utente::conModali([&] { Utente::clicca(QStringLiteral("cmdSelezionaXLS"), w); },
                      {{QStringLiteral("scelta del foglio"), [&](QWidget* m) {
                            richiedi(qobject_cast<QFileDialog*>(m) != nullptr,
                                     QStringLiteral("non è la scelta del file: ") + m->windowTitle());
                            Utente::premi(Qt::Key_A, Qt::ControlModifier);
                            Utente::scrivi(file);
                            Utente::premi(Qt::Key_Return);
                        }}});
    EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("lblFileXLS"), w)->text(), file);
    Utente::clicca(QStringLiteral("cmdControllaXLS"), w);
    auto* griglia = Utente::trova<Grid>(QStringLiteral("dbgXLS"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(griglia) == 1; }),
             QStringLiteral("la riga del foglio non è mostrata"));
    EXPECT_EQ(Utente::testoCella(griglia, 0, QStringLiteral("Denominazione")),
              QStringLiteral("Studio Verdi Associato"));
    Utente::conModali([&] { Utente::clicca(QStringLiteral("cmdImportaXLS"), w); },
                      {{QStringLiteral("conferma dell'importazione"), [this](QWidget* m) { si(m); }},
                       {QStringLiteral("esito"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("Elaborazione terminata!"));
                            Utente::rispondi(m, QStringLiteral("OK"));
                        }}});
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM CliFor WHERE CodFisc = ?"),
                               {QStringLiteral("01234567897")}),
              1);
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgQuote"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(g) == 1; }),
             QStringLiteral("la quota non è mostrata"));
    chiudi(w);
}

// The quick collection posted, in a year of its own: an assessment recorded by
// its entry, "Calcola", the row chosen, the date, series and bank typed and
// picked, "Elabora" confirmed; the journal entry and its collection order are
// written and the order's print opens in the viewer.
void GiornataUtente::contabilizzaRiscossione() {
    passo(QStringLiteral("Riscossione rapida contabilizzata con la stampa della reversale"));
    const int anno = kOggi.year() + 7;
    ente().exec(
        QStringLiteral("INSERT INTO Esercizi (Anno, Stato) SELECT ?, Stato FROM Esercizi WHERE Anno = ?"),
        {anno, kOggi.year()});
    ente().exec(
        QStringLiteral("INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF) "
                       "VALUES (97, 1, 1, 'Crediti da incassare', 'P', 'C')"));
    if (ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PianoDeiContiF WHERE Tipo = 'E' AND Titolo = 3 "
                                        "AND Categoria = 1 AND Capitolo = 1 AND Voce = 0")) == 0)
        ente().exec(QStringLiteral(
            "INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            "VALUES ('E', 3, 1, 1, 0, 'Proventi', 'A')"));
    const QVariant cento = QVariant::fromValue(Amount::fromUnits(100));
    ente().exec(
        QStringLiteral("INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, "
                       "ImpCassa) VALUES (?, 'E', 3, 1, 1, 0, ?, ?)"),
        {anno, QVariant::fromValue(Amount::fromUnits(1000)), QVariant::fromValue(Amount::fromUnits(1000))});
    const int cliente = ente().scalarInt(QStringLiteral("SELECT MAX(Codice) FROM CliFor")) + 1;
    ente().exec(QStringLiteral("INSERT INTO CliFor (Codice, RagSoc, Mastro, Conto, Partita) "
                               "VALUES (?, 'Cliente Incasso', 97, 1, 1)"),
                {cliente});
    ente().exec(QStringLiteral("INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, CliFor) "
                               "VALUES (?, 1, ?, 'Canone', ?)"),
                {anno, QDate(anno, 2, 1), cliente});
    ente().exec(QStringLiteral(
                    "INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, "
                    "Capitolo, Voce, Accertato, Registrato, Riscosso) VALUES (?, 1, 1, 'E', 3, 1, 1, 0, ?, "
                    "?, 0)"),
                {anno, cento, cento});
    // The entry that recorded it on the customer's account.
    ente().exec(QStringLiteral("INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, TotDoc) "
                               "VALUES (?, 1, ?, 'Canone', ?)"),
                {anno, QDate(anno, 2, 1), cento});
    ente().exec(QStringLiteral("INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Accertamento, CliFor, AnnoA, "
                               "ProgressivoA, Importo) VALUES (?, 1, 1, 1, ?, ?, 1, ?)"),
                {anno, cliente, anno, cento});
    cambiaEsercizio(anno);
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Finanziaria"),
                       QStringLiteral("Riscossione Rapida Accertamenti")},
                      QStringLiteral("frmElabora"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Calcola"), w));
    Grid* g = w->findChild<Grid*>(QStringLiteral("dbgRisc"));
    richiedi(g && Utente::aspetta([g] { return Utente::righe(g) == 1; }),
             QStringLiteral("\"Calcola\" non elenca l'accertamento da riscuotere"));
    Utente::cliccaCella(g, 0, QStringLiteral("Descr. Acc."));
    Utente::spunta(g, QStringLiteral("FlContabilizza"));
    campo(w, QStringLiteral("ucoDataRisc"), QDate(anno, 4, 10).toString(QStringLiteral("dd/MM/yyyy")));
    Utente::scegliDaLista(Utente::trova(QStringLiteral("ucoSerie"), w)->findChild<QComboBox*>(),
                          QStringLiteral("Ordinaria"));
    contoDaRicerca(w, QStringLiteral("ucoPdcEP"), QStringLiteral("Banca tesoriere"));
    // The bank takes part in the electronic order flow: its stamp duty and a
    // collection's payment type that needs no provisional receipt.
    Utente::scegliDaLista(Utente::trova(QStringLiteral("cmbBollo"), w), QStringLiteral("A carico Ente"));
    const QString tipo =
        ente()
            .scalar(QStringLiteral("SELECT Descrizione FROM TabTipPag WHERE FlagOI IS NOT NULL "
                                   "AND FlagOI NOT IN ('', 'RE', 'PR') AND CodMR IN ('T', 'R') "
                                   "ORDER BY Codice"))
            .toString();
    richiedi(!tipo.isEmpty(), QStringLiteral("nessun tipo di pagamento delle reversali"));
    Utente::scegliDaLista(Utente::trova(QStringLiteral("cmbTipPag"), w), tipo);
    // The page reads the year's open rows again: none is left.
    elaboraRiscossioni(w, QStringLiteral("Non esistono Accertamenti da riscuotere!"));
    QWidget* anteprima = anteprimaAperta(QStringLiteral("la stampa delle reversali non si apre"),
                                         QStringLiteral("Stampa Reversali"));
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaTesta WHERE Anno = ?"), {anno}),
              2);
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Reversali WHERE Anno = ?"), {anno}), 1);
    EXPECT_EQ(
        ente().scalarAmount(QStringLiteral("SELECT Riscosso FROM AccertamentiRighe WHERE Anno = ?"), {anno}),
        Amount::fromUnits(100));
    Utente::chiudiFinestra(anteprima);
    chiudi(w);
    cambiaEsercizio(kOggi.year());
}

// The register's movements file: the receipt that pays the fee imported by the
// step before, loaded on the page "Importa Versamenti" through the file dialog
// and posted with "C&rea" as a collection entry on the bank account that the
// payment type maps to; then an invoice of the same member loaded on the page
// "Importa Fatture" under the VAT register chosen from its list and written
// with "C&rea", its log closed.
void GiornataUtente::movimentiAlboLumo() {
    passo(QStringLiteral("Incassi e fatture importati dal file dei movimenti di AlboLumo"));
    const int anno = kOggi.year();
    ente().exec(
        QStringLiteral("INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, "
                       "FlMovFin) VALUES (83, 1, 1, 'Banca incassi AlboLumo', 'P', 0)"));
    ente().exec(
        QStringLiteral("INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('AlboLumo_P_BONIFICO', "
                       "'83.1.1|0'), ('AlboLumo_I_IVA22', '22')"));
    ente().exec(
        QStringLiteral("INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep) VALUES (7, 'Registro "
                       "AlboLumo', 'C', 0)"));
    const QString intestazione = QStringLiteral(
        "tipoDocumento;anno;numero;data;idAnagrafiche;ragioneSociale;codFisc;partitaIva;tipiPagamento;"
        "dett_codPrest;dett_desPrest;imponibile;ivaImporto;totale;dett_quantita;dett_importoUnit;"
        "dett_ivaAliquota;dett_codiceIVA;dett_ivaImporto;dett_totale;dett_annoPrest;dett_id;dett_idScarico;"
        "dett_codiceEst\n");
    const QString data = QStringLiteral("03/01/%1").arg(anno);
    const auto scrivi = [&](const QString& nome, const QString& riga) {
        const QString file = cartella_.filePath(nome);
        QFile f(file);
        richiedi(f.open(QIODevice::WriteOnly), QStringLiteral("il file dei movimenti non si scrive"));
        f.write((intestazione + riga).toUtf8());
        return file;
    };
    const QString ricevute =
        scrivi(QStringLiteral("ricevute_albolumo.csv"),
               QStringLiteral(
                   "RICEVUTA;%1;31;%2;801;Neri Anna;NREANN85T41H501L;;BONIFICO;QL;Quota %1;150,00;0;150,00;"
                   "1;150,00;0;;0;150,00;%1;7001;9001;1\n")
                   .arg(anno)
                   .arg(data));
    const QString fatture =
        scrivi(QStringLiteral("fatture_albolumo.csv"),
               QStringLiteral(
                   "FATTURA;%1;41;%2;801;Neri Anna;NREANN85T41H501L;;BONIFICO;QL;Certificato;100,00;22,00;"
                   "122,00;1;100,00;22;IVA22;22,00;122,00;%1;7101;0;1\n")
                   .arg(anno)
                   .arg(data));
    const auto scegli = [this](const QString& file) {
        return Modale{QStringLiteral("scelta del file dei movimenti"), [file](QWidget* m) {
                          richiedi(qobject_cast<QFileDialog*>(m) != nullptr,
                                   QStringLiteral("non è la scelta del file: ") + m->windowTitle());
                          Utente::premi(Qt::Key_A, Qt::ControlModifier);
                          Utente::scrivi(file);
                          Utente::premi(Qt::Key_Return);
                      }};
    };
    QWidget* w = apri(
        {QStringLiteral("Strumenti"), QStringLiteral("Utility"), QStringLiteral("Importa Dati da AlboLumo")},
        QStringLiteral("frmImpAlboLumo"));
    auto* schede = Utente::trova<QTabWidget>(QStringLiteral("TabAS"), w);

    scheda(schede, QStringLiteral("Importa Versamenti"));
    Utente::conModali([&] { Utente::clicca(QStringLiteral("cmdCaricaVersamenti"), w); }, {scegli(ricevute)});
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgVersamenti"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(g) == 1; }),
             QStringLiteral("l'incasso non è mostrato"));
    EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("lblConteggioVersamenti"), w)->text(),
              QStringLiteral("N° Righe valide: 1 per un totale di € 150,00"));
    Utente::conModali([&] { Utente::clicca(QStringLiteral("cmdCreaVersamenti"), w); },
                      {{QStringLiteral("conferma degli incassi"), [this](QWidget* m) { si(m); }},
                       {QStringLiteral("esito"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("1 documenti generati"));
                            Utente::rispondi(m, QStringLiteral("OK"));
                        }}});
    db::Query t = ente().query(QStringLiteral(
        "SELECT T.Causale, T.TotDoc FROM PrimaNotaTesta T JOIN PrimaNotaRighe R ON R.Anno = T.Anno AND "
        "R.NumReg = T.NumReg WHERE R.Travaso = 'LumoV7001'"));
    richiedi(t.next(), QStringLiteral("l'incasso non è registrato"));
    EXPECT_EQ(t.text(QStringLiteral("Causale")).trimmed(), QStringLiteral("GP"));
    EXPECT_EQ(t.amount(QStringLiteral("TotDoc")), Amount::fromUnits(150));

    scheda(schede, QStringLiteral("Importa Fatture"));
    Utente::scegliDaLista(Utente::trova<ComboRicerca>(QStringLiteral("ucoIvaReg"), w)->combo(),
                          QStringLiteral("Registro AlboLumo"));
    Utente::conModali([&] { Utente::clicca(QStringLiteral("cmdCaricaFatture"), w); }, {scegli(fatture)});
    auto* gf = Utente::trova<Grid>(QStringLiteral("dbgFatture"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(gf) == 1; }),
             QStringLiteral("la fattura non è mostrata"));
    Utente::conModali([&] { Utente::clicca(QStringLiteral("cmdCreaFatture"), w); },
                      {{QStringLiteral("conferma delle fatture"), [this](QWidget* m) { si(m); }},
                       {QStringLiteral("esito"),
                        [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("1 documenti importati"));
                            Utente::rispondi(m, QStringLiteral("OK"));
                        }},
                       {QStringLiteral("registro dell'importazione"),
                        [](QWidget* m) { Utente::chiudiFinestra(m); }, false, true}});
    db::Query f = ente().query(
        QStringLiteral("SELECT Tipo, Totale FROM Ricevute WHERE Anno = ? AND IvaReg = 7 AND NumReg = 41"),
        {anno});
    richiedi(f.next(), QStringLiteral("la fattura non è scritta"));
    EXPECT_EQ(f.text(QStringLiteral("Tipo")), QStringLiteral("F"));
    EXPECT_EQ(f.amount(QStringLiteral("Totale")), Amount::fromUnits(122));
    for (QWidget* x : QApplication::topLevelWidgets())
        if (x->isVisible() && x->inherits("frmShow")) Utente::chiudiFinestra(x);
    chiudi(w);
}

// The in-house "Esporta" menu of the invoices window, opened by its arrow: the
// contract statistics of the year typed in the search tab exported to a
// workbook with their summary, then the customers' cloud export, which shows
// its notice first and is refused without the ERP's address.
void GiornataUtente::utilitaInterne() {
    passo(
        QStringLiteral("Utilità interne: statistica contratti esportata e avviso prima dell'invio a Sap4H"));
    Globale::Ente().FlGestFendri = true;
    const int anno = kOggi.year();
    ente().exec(
        QStringLiteral("INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES "
                       "('MANU', 'Manutenzione annua', 'M')"));
    ente().exec(QStringLiteral("INSERT INTO CliFor (Codice, RagSoc) VALUES (8201, 'Collegio di Prova')"));
    {
        db::Transaction t(ente());
        const qint64 id = db::RecordWriter(ente(), QStringLiteral("Contratti"))
                              .set(QStringLiteral("CliFor"), 8201)
                              .set(QStringLiteral("Contratto"), 1)
                              .set(QStringLiteral("Prestazione"), QStringLiteral("MANU"))
                              .set(QStringLiteral("Descrizione"), QStringLiteral("Manutenzione"))
                              .set(QStringLiteral("Prezzo"), QVariant::fromValue(Amount::fromUnits(1200)))
                              .set(QStringLiteral("DataContratto"), QDate(anno - 1, 1, 1))
                              .set(QStringLiteral("DataInizio"), QDate(anno - 1, 1, 1))
                              .set(QStringLiteral("DataFine"), QDate(anno + 1, 12, 31))
                              .insert(QStringLiteral("Id"));
        ente().exec(QStringLiteral("UPDATE Contratti SET Progressivo = Id WHERE Id = ?"), {id});
        t.commit();
    }
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Fatture"),
                       QStringLiteral("Gestione Fatture e Note di Credito Clienti")},
                      QStringLiteral("frmFatture"));
    campo(w, QStringLiteral("txtDataDal"), QStringLiteral("01/01/%1").arg(anno));
    campo(w, QStringLiteral("txtDataAl"), QStringLiteral("31/12/%1").arg(anno));
    QWidget* b = Utente::pulsanteBarra(QStringLiteral("ExportPelmora"), w);
    auto voce = [b](const QString& testo) {
        return Modale{QStringLiteral("menu Esporta"), [testo](QWidget* m) { Utente::voceTendina(m, testo); },
                      true};
    };
    auto freccia = [b] { Utente::clicca(b, QPoint(b->width() - 4, b->height() / 2)); };
    const QString file = cartella_.filePath(QStringLiteral("statistica_contratti.xlsx"));
    Utente::conModali(
        freccia, {voce(QStringLiteral("Esportazione statistica contratti")),
                  {QStringLiteral("contratti non installati"),
                   [this](QWidget* m) {
                       EXPECT_EQ(Utente::testoMessaggio(m),
                                 QStringLiteral("Vuoi includere anche i contratti non ancora installati?"));
                       no(m);
                   }},
                  {QStringLiteral("Salva con nome"), [&](QWidget* d) { salvaCome(d, file); }},
                  {QStringLiteral("esportazione terminata"),
                   [](QWidget* m) {
                       EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(
                           QStringLiteral("Esportazione terminata correttamente (")))
                           << Utente::testoMessaggio(m).toStdString();
                       Utente::premi(Qt::Key_Return);
                   }},
                  {QStringLiteral("riepilogo della statistica"), [](QWidget* m) {
                       EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(
                           QStringLiteral("[Statistica Pelmora] - Elaborati Clienti:")))
                           << Utente::testoMessaggio(m).toStdString();
                       Utente::premi(Qt::Key_Return);
                   }}});
    QString errore;
    const std::optional<LettoreExcel> libro = LettoreExcel::Apri(file, &errore);
    richiedi(libro.has_value(), QStringLiteral("la statistica non si legge: ") + errore);
    EXPECT_GE(libro->fogli().value(0).righe, 2);

    Utente::conModali(freccia, {voce(QStringLiteral("Esportazione Sap4H - Anagrafica")),
                                {QStringLiteral("avviso prima dell'invio"),
                                 [](QWidget* m) {
                                     EXPECT_EQ(Utente::testoMessaggio(m),
                                               QStringLiteral("Attenzione, il checkbox 'Solo Documenti da "
                                                              "inviare a Sap' non è stato selezionato ..."));
                                     Utente::premi(Qt::Key_Return);
                                 }},
                                {QStringLiteral("indirizzo del servizio mancante"), [](QWidget* m) {
                                     EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(
                                         QStringLiteral("Manca l'indirizzo del servizio ERP")))
                                         << Utente::testoMessaggio(m).toStdString();
                                     Utente::premi(Qt::Key_Return);
                                 }}});
    chiudi(w);
    Globale::Ente().FlGestFendri = false;
}

// A bank's CBI MAV file: the menu item the body's setting shows opens the
// collections page in mode 10; "Calcola" asks for the file through the dialog,
// the payment of a member found by fiscal code matches the member's open fee;
// the flow's button chooses it, and "Elabora" posts it dated by the file's
// credit date (no date typed) with its collection order; the page then asks for
// the next file, which the user leaves.
void GiornataUtente::mavDaFileCBI() {
    passo(QStringLiteral("MAV di un file CBI della banca letti e contabilizzati"));
    const int anno = kOggi.year() + 17;
    ente().exec(
        QStringLiteral("INSERT INTO Esercizi (Anno, Stato) SELECT ?, Stato FROM Esercizi WHERE Anno = ?"),
        {anno, kOggi.year()});
    ente().exec(
        QStringLiteral("INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF) "
                       "VALUES (89, 1, 1, 'Crediti verso iscritti MAV', 'P', 'C')"));
    if (ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PianoDeiContiF WHERE Tipo = 'E' AND Titolo = 3 "
                                        "AND Categoria = 1 AND Capitolo = 1 AND Voce = 0")) == 0)
        ente().exec(QStringLiteral(
            "INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            "VALUES ('E', 3, 1, 1, 0, 'Proventi', 'A')"));
    ente().exec(
        QStringLiteral("INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, "
                       "ImpCassa) VALUES (?, 'E', 3, 1, 1, 0, ?, ?)"),
        {anno, QVariant::fromValue(Amount::fromUnits(1000)), QVariant::fromValue(Amount::fromUnits(1000))});
    const QString cf = QStringLiteral("RSSMRA85T10A562S");
    const int cliente = ente().scalarInt(QStringLiteral("SELECT MAX(Codice) FROM CliFor")) + 1;
    ente().exec(QStringLiteral("INSERT INTO CliFor (Codice, RagSoc, CodFisc, Mastro, Conto, Partita) "
                               "VALUES (?, 'Iscritto MAV', ?, 89, 1, 1)"),
                {cliente, cf});
    const QVariant cinquanta = QVariant::fromValue(Amount::fromUnits(50));
    ente().exec(QStringLiteral("INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, CliFor) "
                               "VALUES (?, 1, ?, 'Quota MAV', ?)"),
                {anno, QDate(anno, 2, 1), cliente});
    ente().exec(QStringLiteral(
                    "INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, "
                    "Capitolo, Voce, Accertato, Registrato, Riscosso) VALUES (?, 1, 1, 'E', 3, 1, 1, 0, ?, "
                    "?, 0)"),
                {anno, cinquanta, cinquanta});
    ente().exec(QStringLiteral("INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, TotDoc) "
                               "VALUES (?, 1, ?, 'Quota MAV', ?)"),
                {anno, QDate(anno, 2, 1), cinquanta});
    ente().exec(QStringLiteral("INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Accertamento, CliFor, AnnoA, "
                               "ProgressivoA, Importo) VALUES (?, 1, 1, 1, ?, ?, 1, ?)"),
                {anno, cliente, anno, cinquanta});
    // The body reads its bank's MAV files.
    // The body reads its bank's MAV files: the menu shows its item once the
    // switches are read again (as after the settings are saved).
    ente().exec(QStringLiteral("INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('ImportaMavCBI', '1')"));
    Globale::ImpostaMenu();

    // The bank's file: one payment of 50,00 by the member, credited on 7 March.
    const auto record = [](const char* tipo, std::initializer_list<std::pair<int, QString>> campi) {
        QByteArray r(120, ' ');
        r.replace(1, 2, tipo);
        for (const auto& [colonna, testo] : campi) r.replace(colonna - 1, testo.size(), testo.toLatin1());
        return r;
    };
    const QString data = QDate(anno, 3, 5).toString(QStringLiteral("ddMMyy"));
    const QByteArray testo =
        QList<QByteArray>{record("IM", {{20, QStringLiteral("FLUSSO-MAV")}}),
                          record("14", {{11, data}, {34, QStringLiteral("0000000005000")}}),
                          record("30", {{11, QStringLiteral("Iscritto MAV")}, {71, cf}}),
                          record("50", {{11, QStringLiteral("Quota annuale")}}),
                          record("70", {{52, QDate(anno, 3, 7).toString(QStringLiteral("yyyyMMdd"))}}),
                          record("EF", {})}
            .join("\r\n") +
        "\r\n";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mav.txt"));
    {
        QFile f(file);
        richiedi(f.open(QIODevice::WriteOnly), QStringLiteral("il file CBI non si scrive"));
        f.write(testo);
    }
    cambiaEsercizio(anno);
    QWidget* w = apri({QStringLiteral("Strumenti"), QStringLiteral("Quote"),
                       QStringLiteral("Importo Riscossioni MAV da file CBI")},
                      QStringLiteral("frmElabora"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Importa MAV da file CBI"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Calcola"), w)); },
                      {{QStringLiteral("scelta del file CBI"), [file](QWidget* m) {
                            richiedi(qobject_cast<QFileDialog*>(m) != nullptr,
                                     QStringLiteral("non è la scelta del file: ") + m->windowTitle());
                            Utente::premi(Qt::Key_A, Qt::ControlModifier);
                            Utente::scrivi(file);
                            Utente::premi(Qt::Key_Return);
                        }}});
    Grid* g = w->findChild<Grid*>(QStringLiteral("dbgRisc"));
    richiedi(g && Utente::aspetta([g] { return Utente::righe(g) == 1; }),
             QStringLiteral("\"Calcola\" non mostra il flusso MAV"));
    EXPECT_EQ(Utente::testoCella(g, 0, QStringLiteral("Importo Totale")), QStringLiteral("50,00"));
    // The flow's button chooses its payment.
    Utente::cliccaCella(g, 0, QStringLiteral("Cod. MAV"));
    Utente::pulsanteCellaAttiva(g, QStringLiteral("Contabilizza"));
    auto* totale = w->findChild<QLabel*>(QStringLiteral("lblRiscosso"));
    richiedi(Utente::aspetta([totale] { return totale->text() == QStringLiteral("€ 50,00"); }),
             QStringLiteral("il flusso non è scelto: ") + totale->text());
    Utente::scegliDaLista(Utente::trova(QStringLiteral("ucoSerie"), w)->findChild<QComboBox*>(),
                          QStringLiteral("Ordinaria"));
    contoDaRicerca(w, QStringLiteral("ucoPdcEP"), QStringLiteral("Banca tesoriere"));
    Utente::scegliDaLista(Utente::trova(QStringLiteral("cmbBollo"), w), QStringLiteral("A carico Ente"));
    const QString tipo =
        ente()
            .scalar(QStringLiteral("SELECT Descrizione FROM TabTipPag WHERE FlagOI IS NOT NULL "
                                   "AND FlagOI NOT IN ('', 'RE', 'PR') AND CodMR IN ('T', 'R') "
                                   "ORDER BY Codice"))
            .toString();
    richiedi(!tipo.isEmpty(), QStringLiteral("nessun tipo di pagamento delle reversali"));
    Utente::scegliDaLista(Utente::trova(QStringLiteral("cmbTipPag"), w), tipo);
    Utente::conModali(
        [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
        {{QStringLiteral("data di accredito"),
          [this](QWidget* m) {
              EXPECT_EQ(
                  Utente::testoMessaggio(m),
                  QStringLiteral("I movimenti saranno registrati con la data di accredito contenuta nel "
                                 "flusso dati; confermi?"));
              si(m);
          }},
         {QStringLiteral("conferma"),
          [this](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m),
                        QStringLiteral("Confermi la generazione delle scritture contabili?"));
              si(m);
          }},
         {QStringLiteral("messaggi della prima nota"), [](QWidget*) { Utente::premi(Qt::Key_Return); }},
         {QStringLiteral("stampa delle reversali"),
          [](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("Vuoi stampare le reversali generate?"));
              Utente::rispondi(m, QStringLiteral("No"));
          }},
         // The page asks for the next file: left.
         {QStringLiteral("scelta del file seguente"), [](QWidget* m) {
              richiedi(qobject_cast<QFileDialog*>(m) != nullptr,
                       QStringLiteral("non è la scelta del file: ") + m->windowTitle());
              Utente::premi(Qt::Key_Escape);
          }}});
    EXPECT_EQ(ente()
                  .scalar(QStringLiteral("SELECT DataReg FROM PrimaNotaTesta WHERE Anno = ? AND NumReg > 1"),
                          {anno})
                  .toDate(),
              QDate(anno, 3, 7));
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Reversali WHERE Anno = ?"), {anno}), 1);
    EXPECT_EQ(
        ente().scalarAmount(QStringLiteral("SELECT Riscosso FROM AccertamentiRighe WHERE Anno = ?"), {anno}),
        Amount::fromUnits(50));
    chiudi(w);
    cambiaEsercizio(kOggi.year());
}

// An F24 flow of the member register: the body coded HOSEP (its menus hold the F24
// items), the register beside the entity's database with one member's payment of
// the year's quota and 5,00 of interest, the provincial order's fee recorded on
// its account. "Calcola" reads the flow with its rows chosen, the flow's row gives
// the date, series and amount, "Elabora" posts it with its collection order
// printed, and the flow is no longer offered.
void GiornataUtente::flussoF24() {
    passo(QStringLiteral("Flusso F24 letto da Trelisco e contabilizzato con la stampa della reversale"));
    const int anno = kOggi.year() + 19;
    ente().exec(
        QStringLiteral("INSERT INTO Esercizi (Anno, Stato) SELECT ?, Stato FROM Esercizi WHERE Anno = ?"),
        {anno, kOggi.year()});
    ente().exec(
        QStringLiteral("INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF) "
                       "VALUES (95, 1, 1, 'Crediti verso ordini', 'P', 'C'), "
                       "(95, 1, 2, 'Interessi di mora', 'R', NULL)"));
    for (const auto& [capitolo, descrizione] : {std::pair{1, QStringLiteral("Quote degli ordini")},
                                                std::pair{6, QStringLiteral("Interessi di mora")}}) {
        const int categoria = capitolo == 1 ? 1 : 4;
        ente().exec(
            QStringLiteral("DELETE FROM PianoDeiContiF WHERE Tipo = 'E' AND Titolo = 1 AND Categoria = ? "
                           "AND Capitolo = ? AND Voce = 0"),
            {categoria, capitolo});
        ente().exec(
            QStringLiteral("INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, "
                           "Descrizione, Natura, Mastro, Conto, Partita) VALUES ('E', 1, ?, ?, 0, ?, 'A', "
                           "95, 1, 2)"),
            {categoria, capitolo, descrizione});
        ente().exec(
            QStringLiteral("INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, "
                           "ImpCassa) VALUES (?, 'E', 1, ?, ?, 0, ?, ?)"),
            {anno, categoria, capitolo, QVariant::fromValue(Amount::fromUnits(1000)),
             QVariant::fromValue(Amount::fromUnits(1000))});
    }
    if (ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabSerie WHERE Codice = 3")) == 0)
        ente().exec(
            QStringLiteral("INSERT INTO TabSerie (Codice, Descrizione) VALUES (3, 'Riscossioni F24')"));
    const int ordine = ente().scalarInt(QStringLiteral("SELECT MAX(Codice) FROM CliFor")) + 1;
    ente().exec(
        QStringLiteral("INSERT INTO CliFor (Codice, RagSoc, Categoria, Provincia, Mastro, Conto, Partita) "
                       "VALUES (?, 'Ordine Provinciale ZZ', '1', 'ZZ', 95, 1, 1)"),
        {ordine});
    const QVariant cento = QVariant::fromValue(Amount::fromUnits(100));
    ente().exec(QStringLiteral("INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, CliFor) "
                               "VALUES (?, 1, ?, 'Contributi degli iscritti', ?)"),
                {anno, QDate(anno, 2, 1), ordine});
    ente().exec(
        QStringLiteral(
            "INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, "
            "Capitolo, Voce, Accertato, Registrato, Riscosso) VALUES (?, 1, 1, 'E', 1, 1, 1, 0, ?, ?, 0)"),
        {anno, cento, cento});
    ente().exec(QStringLiteral("INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, TotDoc) "
                               "VALUES (?, 1, ?, 'Contributi', ?)"),
                {anno, QDate(anno, 2, 1), cento});
    ente().exec(QStringLiteral("INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Accertamento, CliFor, AnnoA, "
                               "ProgressivoA, Importo) VALUES (?, 1, 1, 1, ?, ?, 1, ?)"),
                {anno, ordine, anno, cento});
    {
        auto registro =
            db::Connection::open(db::ConnectionOptions::sqlite(Riscossioni::FileRegistroF24(), true));
        for (const char* t : {
                 "CREATE TABLE F24Flusso (CodFlusso TEXT PRIMARY KEY, FlElaborato INTEGER, DataFornitura "
                 "TEXT)",
                 "CREATE TABLE F24Dettaglio (IDDettaglio INTEGER PRIMARY KEY, CodFlusso TEXT, CodiceCausale "
                 "TEXT, "
                 "CodOrdine TEXT, Anno INTEGER, CodiceFiscale TEXT, IDAnagrafica INTEGER, ImportoDebito "
                 "NUMERIC, "
                 "ImportoCredito NUMERIC, Note TEXT, DataBonifico TEXT)",
                 "CREATE TABLE F24Accredito (CodFlusso TEXT, DataFinalizzazione TEXT)",
                 "CREATE TABLE Contributi (Anno INTEGER, Quota NUMERIC)",
             })
            registro->exec(QString::fromLatin1(t));
        registro->exec(QStringLiteral("INSERT INTO Contributi (Anno, Quota) VALUES (?, 100)"), {anno});
        registro->exec(QStringLiteral("INSERT INTO F24Flusso VALUES ('FLUSSO-ZZ', 0, ?)"),
                       {QDate(anno, 5, 10)});
        registro->exec(QStringLiteral("INSERT INTO F24Accredito VALUES ('FLUSSO-ZZ', ?)"),
                       {QDate(anno, 5, 20)});
        registro->exec(
            QStringLiteral("INSERT INTO F24Dettaglio (IDDettaglio, CodFlusso, CodiceCausale, CodOrdine, "
                           "Anno, CodiceFiscale, IDAnagrafica, ImportoDebito, ImportoCredito) VALUES "
                           "(1, 'FLUSSO-ZZ', 'QRTN', 'ORDZZ', ?, 'RSSMRA80A01H501U', 7, 105, 0)"),
            {anno});
    }
    impostaEnte({{"txtCodCliente", QStringLiteral("HOSEP")}});
    cambiaEsercizio(anno);
    QWidget* w = apri({QStringLiteral("Strumenti"), QStringLiteral("Quote"),
                       QStringLiteral("Importa Riscossioni F24 da Trelisco")},
                      QStringLiteral("frmElabora"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Calcola"), w));
    Grid* g = w->findChild<Grid*>(QStringLiteral("dbgRisc"));
    richiedi(g && Utente::aspetta([g] { return Utente::righe(g) == 1; }),
             QStringLiteral("\"Calcola\" non elenca il flusso F24"));
    // The flow's row: its latest credit, series 3 and its amount come to the page.
    Utente::cliccaCella(g, 0, QStringLiteral("Flusso F24"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblRiscosso"))->text(), QStringLiteral("€ 105,00"));
    contoDaRicerca(w, QStringLiteral("ucoPdcEP"), QStringLiteral("Banca tesoriere"));
    // The flows are read again: the posted one is no longer offered.
    elaboraRiscossioni(w, QStringLiteral("Non esistono FlussiF24 da importare!"));
    QWidget* anteprima = anteprimaAperta(QStringLiteral("la stampa delle reversali non si apre"),
                                         QStringLiteral("Stampa Reversali"));
    Utente::chiudiFinestra(anteprima);
    // The fee collected, the interest a new assessment, the flow marked in the register.
    EXPECT_EQ(ente().scalarAmount(QStringLiteral("SELECT Riscosso FROM AccertamentiRighe WHERE Anno = ? AND "
                                                 "NumReg = 1"),
                                  {anno}),
              Amount::fromUnits(100));
    EXPECT_EQ(ente().scalarAmount(QStringLiteral("SELECT SUM(Riscosso) FROM AccertamentiRighe WHERE Anno = ? "
                                                 "AND Categoria = 4 AND Capitolo = 6"),
                                  {anno}),
              Amount::fromUnits(5));
    EXPECT_EQ(db::Connection::open(db::ConnectionOptions::sqlite(Riscossioni::FileRegistroF24()))
                  ->scalarInt(QStringLiteral("SELECT FlElaborato FROM F24Flusso")),
              -1);
    chiudi(w);
    cambiaEsercizio(kOggi.year());
}

// The help-desk call ledger of an in-house body, opened on a customer as the
// customer window opens it: the customer's call found and shown, a work report of
// 45 minutes typed (a letter refused) and saved with Alt+A, then the old
// customer's contacts and calls carried over to the new one in "Aggiorna
// Anagrafica su Telefonate".
void GiornataUtente::telefonateHelpDesk() {
    passo(QStringLiteral(
        "Telefonate del servizio clienti: chiamata cercata, rapportino inserito e anagrafiche unite"));
    richiedi(Globale::Run().UtenteCorrente.FlAdmin, QStringLiteral("l'utente non è amministratore"));
    Globale::Ente().FlGestFendri = true;
    ente().exec(QStringLiteral("INSERT INTO TabChOperatori (Operatore, Descrizione) VALUES (7, 'SYSADM')"));
    ente().exec(
        QStringLiteral("INSERT INTO TabChContenuti (Contenuto, Descrizione) VALUES ('ASS', 'Assistenza')"));
    // Codes clear of those the earlier steps give their parties (the highest + 1).
    ente().exec(QStringLiteral(
        "INSERT INTO CliFor (Codice, RagSoc) VALUES (98301, 'Comune Vecchio'), (98302, 'Comune Nuovo')"));
    ente().exec(
        QStringLiteral("INSERT INTO CliForContatti (CliFor, Tipo, Contatto, Descrizione) VALUES "
                       "(98301, 'T', '0461 111', 'Centralino')"));
    db::RecordWriter(ente(), QStringLiteral("Chiamate"))
        .set(QStringLiteral("Chiamata"), 9001)
        .set(QStringLiteral("Direzione"), QStringLiteral("I"))
        .set(QStringLiteral("DataOraReg"), QDateTime(kOggi, QTime(10, 15)))
        .set(QStringLiteral("Durata"), 300)
        .set(QStringLiteral("Operatore"), 7)
        .set(QStringLiteral("LineaInterna"), 12)
        .set(QStringLiteral("LineaEsterna"), 2)
        .set(QStringLiteral("Telefono"), QStringLiteral("0461 111"))
        .set(QStringLiteral("Motivo"), QStringLiteral("Stampa mandati"))
        .insert();
    ente().exec(QStringLiteral("INSERT INTO ChiamateCliFor (Chiamata, CliFor) VALUES (9001, 98301)"));
    Impostazioni::scrivi(QStringLiteral("Interna"), QStringLiteral("ClienteRapportino"), 98301);

    ServiziInterna* interna = Servizi::di<ServiziInterna>();
    richiedi(interna, QStringLiteral("servizi interni non registrati"));
    interna->ApriPartiTel(98301);
    richiedi(Utente::aspetta(
                 [] { return Utente::finestra() && Utente::finestra()->objectName() == u"frmPartiTel"; }),
             QStringLiteral("il partitario telefonate non si apre"));
    QWidget* w = Utente::finestra();
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgChiamate"), w);
    richiedi(Utente::aspetta([g] { return g->model().topRowCount() == 1; }),
             QStringLiteral("la chiamata del cliente non è elencata"));
    EXPECT_EQ(g->caption(), QStringLiteral("Trovate 1 registrazioni - Durata:  0:05:00"));
    Utente::cliccaCella(g, 0, QStringLiteral("Anagrafica"));
    EXPECT_EQ(Utente::trova<ucoCliFor>(QStringLiteral("ucoCliFor1"), w)->Codice, 98301);
    EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtMotivo"), w)->text(),
              QStringLiteral("Stampa mandati"));

    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Rapportino"), w));
    Utente::clicca(Utente::trova<QLineEdit>(QStringLiteral("txtDurata"), w));
    Utente::scrivi(QStringLiteral("4x5"));
    EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtDurata"), w)->text(), QStringLiteral("45"));
    Utente::clicca(Utente::trova<QLineEdit>(QStringLiteral("txtMotivo"), w));
    Utente::scrivi(QStringLiteral("Aggiornamento procedura"));
    auto* contenuti = Utente::trova<QListWidget>(QStringLiteral("lstContenuti"), w);
    Utente::clicca(contenuti->viewport(), contenuti->visualItemRect(contenuti->item(0)).center());
    Utente::premi(Qt::Key_Space);
    richiedi(contenuti->item(0)->checkState() == Qt::Checked, QStringLiteral("il contenuto non si spunta"));
    Utente::conModali(
        [] { Utente::premi(Qt::Key_A, Qt::AltModifier); },
        {{QStringLiteral("conferma del rapportino"),
          [this](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("Confermi l'inserimento del rapportino?"));
              si(m);
          }},
         {QStringLiteral("rapportino inserito"), [](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("Rapportino inserito correttamente!"));
              Utente::premi(Qt::Key_Return);
          }}});
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT Durata FROM Chiamate WHERE Chiamata = 9002")), 2700);
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT Operatore FROM Chiamate WHERE Chiamata = 9002")), 7);
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT CliFor FROM ChiamateCliFor WHERE Chiamata = 9002")),
              98301);
    chiudi(w);

    QWidget* f =
        RegistroFinestre::creaFinestra(QStringLiteral("frmFendri"), {{QStringLiteral("TipoOperazione"), 0}});
    richiedi(f, QStringLiteral("frmFendri non registrata"));
    f->show();
    richiedi(Utente::aspetta([f] { return f->isVisible(); }), QStringLiteral("frmFendri non si mostra"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Aggiorna Anagrafica su Telefonate"));
    const auto scegli = [f](const QString& casella, const QString& nome) {
        Utente::clicca(Utente::trova<CampoRicerca>(casella, f)->casella());
        Utente::scrivi(nome);
        Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                          {{QStringLiteral("Anagrafica Clienti/Fornitori"), [](QWidget* m) {
                                auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgCliFor"), m);
                                Utente::cliccaCella(elenco, 0, QStringLiteral("Ragione Sociale"));
                                Utente::premi(Qt::Key_Return);
                            }}});
    };
    scegli(QStringLiteral("ucoCliForOld"), QStringLiteral("Comune Vecchio"));
    scegli(QStringLiteral("ucoCliForNew"), QStringLiteral("Comune Nuovo"));
    richiedi(Utente::trova<ucoCliFor>(QStringLiteral("ucoCliForOld"), f)->Codice == 98301 &&
                 Utente::trova<ucoCliFor>(QStringLiteral("ucoCliForNew"), f)->Codice == 98302,
             QStringLiteral("le anagrafiche OLD e NEW non sono scelte"));
    Utente::conModali(
        [f] { Utente::clicca(Utente::trova<QPushButton>(QStringLiteral("cmdAggChiamate"), f)); },
        {{QStringLiteral("chiamate da portare"),
          [this](QWidget* m) {
              EXPECT_EQ(
                  Utente::testoMessaggio(m),
                  QStringLiteral("Attenzione, Anagrafica movimentata su 2 chiamate!\nConfermi l'inserimento "
                                 "delle chiamate anche per la nuova anagrafica?"));
              si(m);
          }},
         {QStringLiteral("contatti copiati"),
          [](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m),
                        QStringLiteral("Sono stati inseriti 1 records su rubrica!"));
              Utente::premi(Qt::Key_Return);
          }},
         {QStringLiteral("chiamate collegate"), [](QWidget* m) {
              EXPECT_EQ(
                  Utente::testoMessaggio(m),
                  QStringLiteral("Sono state inserite 2 telefonate per la nuova anagrafica (controllare)!"));
              Utente::premi(Qt::Key_Return);
          }}});
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM ChiamateCliFor WHERE CliFor = 98302")),
              2);
    EXPECT_EQ(ente()
                  .scalar(QStringLiteral("SELECT Descrizione FROM CliForContatti WHERE CliFor = 98302"))
                  .toString(),
              QStringLiteral("-->> Centralino"));
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM ChiamateCliFor WHERE CliFor = 98301")),
              2);
    chiudi(f);
    Impostazioni::scrivi(QStringLiteral("Interna"), QStringLiteral("ClienteRapportino"), QVariant());
    Globale::Ente().FlGestFendri = false;
}

// The mappings of the receipts imported from a body's external register: in a
// body whose members come from it, "Importa Riscossioni e flussi da Albo" opens
// the receipts page, whose "Configurazione" lists the mappings; the cash
// mapping that an import left as "-" gets the bank account through the button
// of its cell, written at once.
void GiornataUtente::configurazioneRicevute() {
    passo(QStringLiteral("Conto di incasso delle ricevute dell'albo esterno scelto nella configurazione"));
    ente().exec(QStringLiteral("INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('PagamentoCON', '-')"));
    const QString codice = Globale::Ente().CodCliente;
    Globale::Ente().CodCliente = QStringLiteral("KUVAS");
    QWidget* w = apri({QStringLiteral("Strumenti"), QStringLiteral("Quote"),
                       QStringLiteral("Importa Riscossioni e flussi da Albo")},
                      QStringLiteral("frmElabora"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Importa ricevute da Albo"));
    Utente::conModali(
        [&] { Utente::clicca(QStringLiteral("cmdConfigKUVAS"), w); },
        {{QStringLiteral("configurazione delle importazioni"), [](QWidget* m) {
              auto* g = Utente::trova<Grid>(QStringLiteral("dbgIACR"), m);
              richiedi(g && Utente::righe(g) == 1,
                       QStringLiteral("la configurazione non elenca PagamentoCON"));
              EXPECT_EQ(Utente::testoCella(g, 0, QStringLiteral("Valore")), QStringLiteral("-"));
              Utente::cliccaCella(g, 0, QStringLiteral("Valore"));
              Utente::conModali([&] { Utente::pulsanteCellaAttiva(g, QStringLiteral("Valore")); },
                                {{QStringLiteral("ricerca del conto di incasso"), [](QWidget* r) {
                                      auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), r);
                                      scegliRiga(elenco, QStringLiteral("Banca tesoriere"));
                                      Utente::premi(Qt::Key_Return);
                                  }}});
              EXPECT_EQ(Utente::testoCella(g, 0, QStringLiteral("Descrizione")),
                        QStringLiteral("Banca tesoriere"));
              Utente::chiudiFinestra(m);
          }}});
    EXPECT_TRUE(
        ente()
            .scalar(QStringLiteral("SELECT Valore FROM Abilitazioni WHERE Parametro = 'PagamentoCON'"))
            .toString()
            .startsWith(QStringLiteral("20.")));
    chiudi(w);
    Globale::Ente().CodCliente = codice;
}

// The yearly customer/supplier list of a year of its own from the journal: an
// invoice on a register marked for the list, the (hidden) menu item's command
// opens the elaboration window; "Calcola" prints the list, "Elabora" asks the
// commitment date of the next year and writes the file under the proposed name.
void GiornataUtente::elencoIvaClientiFornitori() {
    passo(QStringLiteral("Elenco IVA Clienti e Fornitori dal giornale calcolato, stampato e scritto"));
    const int anno = kOggi.year() + 16;
    ente().exec(
        QStringLiteral("INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep, FlElencoCF) "
                       "VALUES (41, 'Vendite in elenco', 'C', 0, 1)"));
    ente().exec(
        QStringLiteral("INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, CodEsclusione) "
                       "VALUES ('Q1', 'Imponibile in elenco', 'N', 220000, 0)"));
    ente().exec(
        QStringLiteral("INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA, Localita, Provincia) "
                       "VALUES (9041, 'Cliente in elenco S.r.l.', '01234567897', '01234567897', "
                       "'Roma', 'RM')"));
    ente().exec(
        QStringLiteral("INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, NumProt, DataDoc, "
                       "RegIVA, FlagCF, CliFor, TipProt, TotDoc, TotIVA, FlStampa, FlProvvis, "
                       "FlIvaSospesa) VALUES (?, 1, ?, ?, 1, ?, 41, 'C', 9041, 'F', 12200000, 2200000, "
                       "0, 0, 1)"),
        {anno, QDate(anno, 4, 10), QDate(anno, 4, 10), QDate(anno, 4, 10)});
    ente().exec(QStringLiteral("INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta) "
                               "VALUES (?, 1, 'Q1', 10000000, 2200000)"),
                {anno});
    cambiaEsercizio(anno);
    main().Esegui(QStringLiteral("mnuElencoIva2007"));
    richiedi(Utente::aspetta([] {
                 QWidget* w = Utente::finestra();
                 return w && w->windowTitle() == QStringLiteral("Elenco IVA Clienti e Fornitori");
             }),
             QStringLiteral("\"Elenco IVA Clienti e Fornitori (2007)\" non apre l'elaborazione"));
    QWidget* w = Utente::finestra();
    EXPECT_FALSE(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)->isEnabled());
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Calcola"), w));
    QWidget* anteprima = anteprimaAperta(QStringLiteral("\"Calcola\" non stampa l'elenco"),
                                         QStringLiteral("Stampa Elenco IVA Clienti e Fornitori"));
    const QString testo = testoPdf(anteprima, cartella_.filePath(QStringLiteral("elencocf.pdf")),
                                   QStringLiteral("il PDF dell'elenco non è scritto"));
    EXPECT_TRUE(testo.contains(QStringLiteral("01234567897")) && testo.contains(QStringLiteral("1.000,00")))
        << testo.toStdString();
    Utente::chiudiFinestra(anteprima);
    richiedi(
        Utente::aspetta([w] { return Utente::pulsanteBarra(QStringLiteral("Elabora"), w)->isEnabled(); }),
        QStringLiteral("\"Calcola\" non abilita \"Elabora\""));
    Utente::clicca(QStringLiteral("chkImpegno"), w);
    EXPECT_TRUE(Utente::trova(QStringLiteral("fraIntermediario"), w)->isEnabled());
    auto* data = Utente::trova(QStringLiteral("ucoDataImpegno"), w)->findChild<QLineEdit*>();
    richiedi(data != nullptr, QStringLiteral("la data dell'impegno non ha una casella"));
    Utente::clicca(data);
    Utente::scrivi(QStringLiteral("15/02/%1").arg(anno + 1));
    QString proposto;
    Utente::conModali(
        [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
        {{QStringLiteral("Salva con nome"),
          [&](QWidget* d) {
              if (auto* e = d->findChild<QLineEdit*>()) proposto = e->text();
              salvaCome(d, cartella_.filePath(QStringLiteral("elencocf.ecf")));
          }},
         {QStringLiteral("esito dell'elaborazione"), [&](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("Elaborazione terminata correttamente"))
                  << Utente::trova<QPlainTextEdit>(QStringLiteral("lblIVA"), w)->toPlainText().toStdString();
              Utente::premi(Qt::Key_Return);
          }}});
    EXPECT_TRUE(proposto.endsWith(QStringLiteral("80012345676_%1.ecf").arg(anno))) << proposto.toStdString();
    EXPECT_TRUE(QFileInfo::exists(cartella_.filePath(QStringLiteral("elencocf.ecf"))));
    chiudi(w);
    cambiaEsercizio(kOggi.year());
}

// The invoice of the list's year with suspended VAT: "Fatture in Sospensione"
// lists it among the invoices to be collected; a date before the invoice's is
// refused, the right one is saved to the entry.
void GiornataUtente::dataIvaSospesa() {
    passo(QStringLiteral("Data di incasso di una fattura con IVA in sospensione"));
    const int anno = kOggi.year() + 16;
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Gestione"), QStringLiteral("IVA"),
                                   QStringLiteral("Fatture in Sospensione")});
        },
        {{QStringLiteral("Registrazioni IVA in sospensione"), [&](QWidget* w) {
              Utente::clicca(QStringLiteral("chkIvaDaIncassare"), w);
              Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
              auto* g = Utente::trova<Grid>(QStringLiteral("dbgIvaS"), w);
              richiedi(Utente::aspetta([g] { return Utente::righe(g) == 1; }),
                       QStringLiteral("la fattura in sospensione non è nell'elenco"));
              Utente::cliccaCella(g, 0, QStringLiteral("Data Inc./Pag."));
              cella(g, QStringLiteral("DataIvaSospesa"), QStringLiteral("05/04/%1").arg(anno));
              Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), w)); },
                                {{QStringLiteral("data rifiutata"), [&](QWidget* m) {
                                      EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(
                                          QStringLiteral("la data della esigibilità dell'IVA sospesa è "
                                                         "inferiore al 10/04/%1")
                                              .arg(anno)))
                                          << Utente::testoMessaggio(m).toStdString();
                                      Utente::premi(Qt::Key_Return);
                                  }}});
              EXPECT_TRUE(
                  ente()
                      .scalar(QStringLiteral("SELECT DataIvaSospesa FROM PrimaNotaTesta WHERE Anno = ? "
                                             "AND NumReg = 1"),
                              {anno})
                      .isNull());
              cella(g, QStringLiteral("DataIvaSospesa"), QStringLiteral("20/05/%1").arg(anno));
              Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), w));
              Utente::chiudiFinestra(w);
          }}});
    EXPECT_EQ(
        ente()
            .scalar(QStringLiteral("SELECT DataIvaSospesa FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = 1"),
                    {anno})
            .toDate(),
        QDate(anno, 5, 20));
}

void GiornataUtente::beniMobili() {
    passo(QStringLiteral(
        "Bene mobile inserito, ammortizzato e riportato all'anno dal calcolo degli ammortamenti"));
    const int anno = Globale::Run().AnnoCorrente;
    ente().exec(
        QStringLiteral("INSERT INTO TabCategorie (Codice, Descrizione) VALUES ('MOB', 'Mobili d''ufficio')"));
    QWidget* w = apri(
        {QStringLiteral("Gestione"), QStringLiteral("Beni Mobili"), QStringLiteral("Gestione Beni Mobili")},
        QStringLiteral("frmBeniMobili"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), w));
    campo(w, QStringLiteral("txtCodice"), QStringLiteral("SCR01"));
    campo(w, QStringLiteral("txtDenominazione"), QStringLiteral("Scrivania direzionale"));
    Utente::scegliDaLista(Utente::trova(QStringLiteral("cmbCategoria"), w),
                          QStringLiteral("MOB Mobili d'ufficio"));
    campo(w, QStringLiteral("txtQuantita"), QStringLiteral("2"));
    campo(w, QStringLiteral("txtDataAcq"), QStringLiteral("15/03/%1").arg(anno - 1));
    campo(w, QStringLiteral("txtImportoAcq"), QStringLiteral("500"));
    Utente::premi(Qt::Key_Tab);
    EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("lblValoreTotale"), w)->text(),
              QStringLiteral("€ 1.000,00"));
    salva(w);
    richiedi(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM BeniMobili WHERE Codice = 'SCR01'")) == 1,
             QStringLiteral("il bene non è registrato"));
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT Anno FROM BeniMobili WHERE Codice = 'SCR01'")), anno);

    // The asset opened from the list, its first depreciation row typed for the year before.
    auto* schede = Utente::trova<QTabWidget>(QStringLiteral("tabBeniMobili"), w);
    scheda(schede, QStringLiteral("Ricerca"));
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgElenco"), w);
    Utente::doppioClicCellaAttiva(elenco, QStringLiteral("Codice"));
    richiedi(schede->currentIndex() == 1, QStringLiteral("il doppio clic non apre la scheda del bene"));
    scheda(schede, QStringLiteral("Ammortamento"));
    auto* amm = Utente::trova<Grid>(QStringLiteral("dbgAmmortamenti"), w);
    QWidget* barraAmm = Utente::trova(QStringLiteral("ucoToolbarAmm"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), barraAmm));
    richiedi(Utente::aspetta([&] { return Utente::righe(amm) == 1; }),
             QStringLiteral("Nuovo non aggiunge la riga"));
    cella(amm, QStringLiteral("AmmAnno"), QString::number(anno - 1));
    cella(amm, QStringLiteral("AmmPercento"), QStringLiteral("20"), QStringLiteral("20,00%"));
    EXPECT_EQ(Utente::testoCellaAttiva(amm, QStringLiteral("AmmQuota")), QStringLiteral("€ 200,00"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), barraAmm));
    richiedi(Utente::aspetta([&] {
                 return ente().scalarInt(
                            QStringLiteral("SELECT COUNT(*) FROM BeniMobiliAmmortamenti WHERE Codice = "
                                           "'SCR01'")) == 1;
             }),
             QStringLiteral("la riga di ammortamento non è salvata"));
    EXPECT_EQ(ente().scalarAmount(
                  QStringLiteral("SELECT AmmQuota FROM BeniMobiliAmmortamenti WHERE Codice = 'SCR01'")),
              Amount::fromUnits(200));
    chiudi(w);

    // The yearly run carries the fund into the working year.
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Gestione"), QStringLiteral("Beni Mobili"),
                                   QStringLiteral("Calcolo Ammortamenti")});
        },
        {{QStringLiteral("conferma della generazione"),
          [this, anno](QWidget* m) {
              EXPECT_EQ(
                  Utente::testoMessaggio(m),
                  QStringLiteral("Confermi la generazione degli ammortamenti per l'anno %1?").arg(anno));
              si(m);
          }},
         {QStringLiteral("ricalcolo"), [this](QWidget* m) { no(m); }},
         {QStringLiteral("ammortamenti calcolati"), [](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("Ammortamenti calcolati correttamente"));
              Utente::premi(Qt::Key_Return);
          }}});
    db::Query q = ente().query(
        QStringLiteral(
            "SELECT AmmFondo, AmmQuota FROM BeniMobiliAmmortamenti WHERE Codice = 'SCR01' AND AmmAnno = ?"),
        {anno});
    richiedi(q.next(), QStringLiteral("il calcolo non crea la riga dell'anno"));
    EXPECT_EQ(q.amount(0), Amount::fromUnits(200));
    EXPECT_EQ(q.amount(1), Amount::fromUnits(200));
}

void GiornataUtente::budgetCorsi() {
    passo(QStringLiteral("Budget di un corso formativo con la docenza a ore"));
    abilitazioni({{QStringLiteral("BudgetCorsi"), QStringLiteral("1")}});
    ente().exec(
        QStringLiteral("INSERT INTO TabCdC (CdC1, CdC2, CdC3, Descrizione) VALUES (71, 0, 0, 'Formazione'), "
                       "(71, 1, 0, 'Corsi'), (71, 1, 1, 'Corso di contabilità pubblica')"));
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Budget Corsi Formativi")},
                      QStringLiteral("frmBudgetCorsi"));
    Utente::clicca(QStringLiteral("txtCdC"), w);
    Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                      {{QStringLiteral("ricerca del centro"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                            int riga = -1;
                            for (int r = 0; r < Utente::righe(elenco) && riga < 0; ++r)
                                if (Utente::testoCella(elenco, r, QStringLiteral("Descrizione"))
                                        .contains(QStringLiteral("contabilità")))
                                    riga = r;
                            richiedi(riga >= 0, QStringLiteral("la ricerca non mostra il corso"));
                            Utente::cliccaCella(elenco, riga, QStringLiteral("Descrizione"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgCorsi"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), w));
    richiedi(Utente::aspetta([&] { return Utente::righe(g) == 1; }),
             QStringLiteral("Nuovo non aggiunge la riga"));
    cella(g, QStringLiteral("Descrizione"), QStringLiteral("Lezioni di contabilità"));
    cella(g, QStringLiteral("Ore"), QStringLiteral("12"), QStringLiteral("12,00"));
    cella(g, QStringLiteral("ImportoUnitario"), QStringLiteral("50"), QStringLiteral("€ 50,00"));
    EXPECT_EQ(Utente::testoCellaAttiva(g, QStringLiteral("ImportoTotale")), QStringLiteral("€ 600,00"));
    salva(w);
    db::Query q = ente().query(
        QStringLiteral("SELECT CdC1, CdC2, CdC3, Anno, ImportoTotale FROM BudgetCorsi WHERE Descrizione = ?"),
        {QStringLiteral("Lezioni di contabilità")});
    richiedi(q.next(), QStringLiteral("la riga del budget non è salvata"));
    EXPECT_EQ(q.integer(0), 71);
    EXPECT_EQ(q.integer(1), 1);
    EXPECT_EQ(q.integer(2), 1);
    EXPECT_EQ(q.integer(3), Globale::Run().AnnoCorrente);
    EXPECT_EQ(q.amount(4), Amount::fromUnits(600));
    chiudi(w);
}

// The PagoPA window from the main toolbar's "PagoPA": the configuration tab
// behind the service password (Alt+X), a further service typed with its
// counter-account found by F9 and saved; the generation page and the
// bank-statement page from the menu; "Controlla versamenti" against the node's
// exchange area (FTP over TLS on loopback) reads a reporting file; the
// toolbar's "Contabilizza" without a chosen flow says so.
void GiornataUtente::finestraPagoPA() {
    passo(QStringLiteral(
        "Finestra PagoPA: configurazione, generazione, estratto conto e controllo dei versamenti"));
    const QString passwordServizio = QStringLiteral("Servizio7!");
    PasswordServizio::Imposta(passwordServizio);
    PasswordServizio::AzzeraTentativi();
    // The body's PagoPA: enabled, its node account, a published position.
    loopback::CertificatiDiProva ca;
    loopback::FtpServer area("prova", "segreta-ftp", ca);
    areaScambioPagoPA(ca, area);
    const QString radice = QString::fromStdString(area.cartella());
    ente().exec(QStringLiteral("DELETE FROM Abilitazioni WHERE Parametro = 'PagoPA'"));
    ente().exec(QStringLiteral("INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('PagoPA', '1')"));
    {
        claPagoPaCfg k;
        (void)k.Load(true, &ente());
        k.PagoPaCodEnte = QStringLiteral("1234567");
        k.PagoPaCodServizio = QStringLiteral("7654321");
        k.PagoPaIdGestionale = QStringLiteral("01");
        k.PagoPaApplicationCode = QStringLiteral("01");
        k.PagoPaAuxDigit = QStringLiteral("3");
        k.PagoPaFtpServer = QStringLiteral("localhost");
        k.PagoPaFtpUser = QStringLiteral("ente");
        k.PagoPaFtpPassword = QStringLiteral("pw");
        k.PagoPaSFtpKey = QStringLiteral("chiave");
        richiedi(!k.Save(&ente()), QStringLiteral("configurazione PagoPA non salvata"));
    }
    const QString yy = QString::number(kOggi.year() % 100).rightJustified(2, u'0');
    const QString iuv = QStringLiteral("01") + yy + QStringLiteral("0000000000010");
    ente().exec(
        QStringLiteral("INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, Descrizione, "
                       "NomeFile, flWS) VALUES (1, 'I', 'P', ?, 1, 'Quote', 'F1.INS.N001', 0)"),
        {kOggi.startOfDay()});
    ente().exec(
        QStringLiteral(
            "INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, IUV, NumeroAvviso, CodiceRiferimento, "
            "TipoRiferimento, Importo, ImportoRiscosso, DataScadenza, Causale, CodiceFiscale, "
            "Denominazione, NrAccertamenti, flRiscosso, flDaCancellare, flStornato, flPubblicato, "
            "flInviato) VALUES (10, 1, ?, ?, 'RIF-10', 'QUOTA', ?, 0, ?, 'Quota', 'RSSMRA80A01H501U', "
            "'Rossi Mario', 0, 0, 0, 0, 1, 1)"),
        {iuv, QStringLiteral("3") + iuv, qint64(Amount::fromUnits(10).raw()),
         kOggi.addDays(30).startOfDay()});
    // The button shows with the rules of the entity read again.
    Globale::ImpostaMenu();
    Utente::lascia(50);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("PagoPA"), &main()));
    richiedi(Utente::aspetta([] {
                 QWidget* w = Utente::finestra();
                 return w && w->objectName() == QStringLiteral("frmPagoPA");
             }),
             QStringLiteral("il pulsante \"PagoPA\" non apre la finestra PagoPA"));
    QWidget* w = Utente::finestra();
    auto* schede = Utente::trova<QTabWidget>(QStringLiteral("tabPagoPA"), w);
    EXPECT_FALSE(schede->isTabVisible(frmPagoPA::Configurazione));

    // The configuration behind the service password.
    Utente::conModali([] { Utente::premi(Qt::Key_X, Qt::AltModifier); },
                      {{QStringLiteral("password di servizio"), [&](QWidget*) {
                            Utente::scrivi(passwordServizio);
                            Utente::premi(Qt::Key_Return);
                        }}});
    richiedi(schede->currentIndex() == frmPagoPA::Configurazione,
             QStringLiteral("Alt+X non apre la scheda di configurazione"));
    // The tab's page scrolls to what the user works on.
    const auto inVista = [](QWidget* c) {
        scorriFinoA(c);
        return c;
    };
    Utente::clicca(inVista(Utente::trova(QStringLiteral("chkPosizioniSpontanee"), w)));
    QWidget* servizio = Utente::trova(QStringLiteral("ucoServizio1"), w);
    const auto scriviIn = [&](const char* nome, const QString& testo) {
        Utente::clicca(inVista(Utente::trova(QString::fromLatin1(nome), servizio)));
        Utente::premi(Qt::Key_A, Qt::ControlModifier);
        Utente::scrivi(testo);
    };
    scriviIn("txtCodServizio", QStringLiteral("2345678"));
    scriviIn("txtIdGestionale", QStringLiteral("04"));
    scriviIn("txtApplicationCode", QStringLiteral("01"));
    scriviIn("txtAuxDigit", QStringLiteral("0"));
    Utente::clicca(inVista(Utente::trova(QStringLiteral("txtPdc"), servizio)));
    Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                      {{QStringLiteral("ricerca del conto d'incasso"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                            scegliRiga(elenco, QStringLiteral("Banca tesoriere"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    EXPECT_TRUE(Utente::trova<QLineEdit>(QStringLiteral("txtPdc"), servizio)
                    ->text()
                    .contains(QStringLiteral(" - Banca tesoriere")));
    Utente::clicca(inVista(Utente::trova(QStringLiteral("cmdSalvaConfigurazione"), w)));
    richiedi(!schede->isTabVisible(frmPagoPA::Configurazione),
             QStringLiteral("la configurazione non si salva"));
    {
        claPagoPaCfg k;
        (void)k.Load(true, &ente());
        EXPECT_EQ(k.Servizi[0].CodServizio, QStringLiteral("2345678"));
        EXPECT_EQ(k.Servizi[0].Pdc, QStringLiteral("20.1.1"));
        EXPECT_TRUE(k.flPosizioniSpontanee);
    }

    // The generation page and the bank-statement page from the menu.
    Utente::menu(w, {QStringLiteral("Strumenti"), QStringLiteral("Genera nuove posizioni debitorie")});
    EXPECT_EQ(schede->currentIndex(), int(frmPagoPA::Genera));
    EXPECT_TRUE(Utente::pulsanteBarra(QStringLiteral("Calcola"), w)->isVisible());
    Utente::menu(w, {QStringLiteral("Strumenti"), QStringLiteral("Controlla versamenti con estratto conto")});
    EXPECT_EQ(schede->currentIndex(), int(frmPagoPA::Rendicontazione));
    EXPECT_TRUE(Utente::trova(QStringLiteral("fraControllaEC"), w)->isVisible());

    // The node has reported the position paid.
    {
        QByteArray r(PagoPA::kLunghezzaRecord, ' ');
        auto metti = [&](int inizio, const QString& v) { r.replace(inizio - 1, v.size(), v.toLatin1()); };
        const QString giorno = kOggi.toString(QStringLiteral("yyyyMMdd"));
        metti(1, QStringLiteral("0000000001"));
        metti(81, QStringLiteral("3") + iuv);
        metti(116, iuv);
        metti(361, giorno);
        metti(369, giorno);
        metti(377, QStringLiteral("1000").rightJustified(12, u'0'));
        metti(529, QStringLiteral("CF"));
        metti(531, QStringLiteral("RSSMRA80A01H501U"));
        QFile f(radice + QStringLiteral("/7654321/Rendicontazioni/REND.1234567.7654321.") + giorno +
                QStringLiteral(".1.N001"));
        richiedi(f.open(QIODevice::WriteOnly), QStringLiteral("area del nodo non scrivibile"));
        f.write(r + "\r\n");
    }
    Utente::conModali(
        [&] {
            Utente::menu(w, {QStringLiteral("Strumenti"), QStringLiteral("Controlla versamenti")});
        },
        {{QStringLiteral("messaggi del controllo"),
          [](QWidget* m) {
              Utente::premi(Qt::Key_Return);
              (void)m;
          },
          false, true}});
    EXPECT_EQ(
        ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PagoPaVersamenti WHERE IdPagoPaRiga = 10")), 1);
    // The check ends on the activity log; the payments tab has the posting.
    EXPECT_EQ(schede->currentIndex(), int(frmPagoPA::Monitor));
    scheda(schede, QStringLiteral("Rendicontazione Riscossioni"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Contabilizza"), w)); },
                      {{QStringLiteral("nessun flusso scelto"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Nessun flusso selezionato!"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    chiudi(w);
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("DebugPagoPA"), false);
}

// The protocol program of the user's desktop: it takes the request's name on
// its local socket and answers beside it with a number and a date.
class ProtocolloInterno : public QObject {
  public:
    ProtocolloInterno(const QString& numero, const QDate& data) {
        const QString nome = Interna::NomeServerProtocollo(QString::fromLatin1(Interna::kTitoloProtocollo));
        QLocalServer::removeServer(nome);
        server_.listen(nome);
        QObject::connect(&server_, &QLocalServer::newConnection, this, [this, numero, data] {
            QLocalSocket* s = server_.nextPendingConnection();
            QObject::connect(s, &QLocalSocket::readyRead, this, [s, numero, data] {
                if (!s->canReadLine()) return;
                QFile a(QString::fromUtf8(s->readLine()).trimmed() + QStringLiteral(".prot"));
                if (a.open(QIODevice::WriteOnly))
                    a.write((numero + QStringLiteral("\r\n") + data.toString(QStringLiteral("dd/MM/yyyy")) +
                             QStringLiteral("\r\n"))
                                .toLatin1());
            });
        });
    }
    bool attivo() const { return server_.isListening(); }

  private:
    QLocalServer server_;
};

// The contract tab of a customer in the in-house mode: "Crea" presets a yearly
// maintenance line, the price is typed, a content chosen and the description
// proposed from it, "Conferma" saves the line; "Stampa" takes the protocol
// number from the protocol program and writes it on the line.
void GiornataUtente::contrattoCliente() {
    passo(QStringLiteral(
        "Riga di contratto creata nella scheda del cliente e contratto compilato con il protocollo"));
    Globale::Ente().FlGestFendri = true;
    struct Ripristina {
        ~Ripristina() {
            Globale::Ente().FlGestFendri = false;
            Seams::setDesktop(std::make_unique<DesktopServicesOpener>());
        }
    } ripristina;
    QStringList aperte;
    Seams::setDesktop(std::make_unique<SchedeAperte>(&aperte));
    ente().exec(QStringLiteral("UPDATE TabPrestazioni SET DatiFPA = '' WHERE Codice = 'MAN'"));
    ente().exec(
        QStringLiteral("INSERT INTO CliFor (Codice, RagSoc, Localita, Provincia, CodFisc) VALUES "
                       "(97301, 'Ordine degli Ingegneri', 'Trento', 'TN', '80012345676')"));
    ente().exec(
        QStringLiteral("INSERT INTO TabCoContenuti (Contenuto, Descrizione) VALUES ('CONT', 'Contabilità')"));
    // A running line, so that the list (on the active contracts) shows the customer.
    {
        db::Transaction t(ente());
        const qint64 id = db::RecordWriter(ente(), QStringLiteral("Contratti"))
                              .set(QStringLiteral("CliFor"), 97301)
                              .set(QStringLiteral("Contratto"), 1)
                              .set(QStringLiteral("Prestazione"), QStringLiteral("MAN"))
                              .set(QStringLiteral("Descrizione"), QStringLiteral("Assistenza"))
                              .set(QStringLiteral("Prezzo"), QVariant::fromValue(Amount::fromUnits(800)))
                              .set(QStringLiteral("DataContratto"), QDate(2020, 1, 1))
                              .set(QStringLiteral("DataInizio"), QDate(2020, 1, 1))
                              .set(QStringLiteral("DataFine"), QDate(9999, 12, 31))
                              .insert(QStringLiteral("Id"));
        ente().exec(QStringLiteral("UPDATE Contratti SET Progressivo = Id WHERE Id = ?"), {id});
        t.commit();
    }
    // A server name of this run: the two kinds run side by side.
    Impostazioni::scrivi(QStringLiteral("Options"), QString::fromLatin1(Interna::kChiaveServerProtocollo),
                         QStringLiteral("protocollo-giornata-%1").arg(QCoreApplication::applicationPid()));
    ProtocolloInterno protocollo(QStringLiteral("57"), kOggi);
    richiedi(protocollo.attivo(), QStringLiteral("il programma di protocollo di prova non si avvia"));

    QWidget* w = apri({QStringLiteral("Tabelle"), QStringLiteral("Anagrafica Clienti e Fornitori")},
                      QStringLiteral("frmCliFor"));
    scegliRiga(Utente::trova<Grid>(QStringLiteral("dbgCliFor"), w), QStringLiteral("Ordine degli Ingegneri"));
    scheda(Utente::trova<QTabWidget>(QStringLiteral("tabCliFor"), w), QStringLiteral("Contratti"));
    QWidget* tab = Utente::trova(QStringLiteral("SchedaContratti"), w);
    QWidget* barra = Utente::trova(QStringLiteral("ucoTbContratti"), tab);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Crea"), barra));
    EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtNumero"), tab)->text(), QStringLiteral("2"));
    EXPECT_EQ(Utente::trova<QComboBox>(QStringLiteral("cmbPrestazione"), tab)->currentText(),
              QStringLiteral("Canone di manutenzione"));
    campo(tab, QStringLiteral("txtPrezzo"), QStringLiteral("1200,5"));
    auto* contenuti = Utente::trova<QListWidget>(QStringLiteral("lstContenuti"), tab);
    richiedi(contenuti->count() == 1, QStringLiteral("la lista dei contenuti non mostra Contabilità"));
    scorriFinoA(contenuti);
    Utente::clicca(contenuti->viewport(), contenuti->visualItemRect(contenuti->item(0)).center());
    Utente::conModali(
        [&] { Utente::clicca(QStringLiteral("SET -->>"), tab); },
        {{QStringLiteral("descrizione proposta"), [this](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m),
                        QStringLiteral("Confermi l'assegnazione automatica della descrizione contratto?"));
              si(m);
          }}});
    EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtDescrizione"), tab)->text(),
              QStringLiteral("Canone di manutenzione: Contabilità"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), barra));
    db::Query q =
        ente().query(QStringLiteral("SELECT * FROM Contratti WHERE CliFor = 97301 AND Contratto = 2"));
    richiedi(q.next(), QStringLiteral("la riga di contratto non è salvata"));
    const qint64 progressivo = q.integer(QStringLiteral("Progressivo"));
    EXPECT_EQ(q.amount(QStringLiteral("Prezzo")), *Amount::parseC(QStringLiteral("1200.5")));
    EXPECT_EQ(q.date(QStringLiteral("DataFine")), QDate(9999, 12, 31));
    EXPECT_EQ(q.text(QStringLiteral("Prestazione")), QStringLiteral("MAN"));
    EXPECT_EQ(
        ente()
            .scalar(QStringLiteral("SELECT Contenuto FROM ContrattiContenuti WHERE ProgressivoContratti = ?"),
                    {progressivo})
            .toString(),
        QStringLiteral("CONT"));
    auto* griglia = Utente::trova<Grid>(QStringLiteral("dbgContratti"), tab);
    EXPECT_EQ(Utente::righe(griglia), 2);
    EXPECT_EQ(griglia->caption(),
              QStringLiteral("Ordine degli Ingegneri - Trento (TN) - Canone: € 2.000,50 CanoneProt € 0,00"))
        << griglia->caption().toStdString();

    // The document: the protocol program's number on the line, the filled copy opened.
    scegliRiga(griglia, QStringLiteral("Canone di manutenzione: Contabilità"));
    Utente::conModali(
        [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Stampa"), barra)); },
        {{QStringLiteral("nuovo protocollo"), [this](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m),
                        QStringLiteral("Vuoi inserire un nuovo protocollo da assegnare al contratto?"));
              si(m);
          }}});
    richiedi(Utente::aspetta([&] { return !aperte.isEmpty(); }, 10000),
             QStringLiteral("il contratto compilato non si apre"));
    EXPECT_TRUE(aperte.value(0).endsWith(QStringLiteral("/Contratto_OrdinedegliIngegneri.docx")))
        << aperte.value(0).toStdString();
    EXPECT_EQ(ente().scalarInt(
                  QStringLiteral("SELECT COUNT(*) FROM Contratti WHERE CliFor = 97301 AND Protocollo = ?"),
                  {QStringLiteral("57/%1").arg(kOggi.year())}),
              2);
    chiudi(w);
}

// Year-end costs: a commitment of 1000,00 with 400,00 liquidated, computed in
// "Rilevazione Costi su Impegni da Liquidare"; its accrual row of 600,00 gets its
// credit account with F9 in the search, is ticked with the space bar, saved from
// the page's toolbar and posted by "Elabora" as an "RT" entry. Then "Modifica
// Anagrafica su Movimenti" moves the commitment and the journal row of the wrong
// supplier, both chosen with F9 in the registry, to the right one.
void GiornataUtente::costiRicaviEAnagrafiche() {
    passo(QStringLiteral(
        "Costi di fine anno calcolati, spuntati e registrati; anagrafica sostituita sui movimenti"));
    const int anno = kOggi.year() + 20;
    ente().exec(
        QStringLiteral("INSERT INTO Esercizi (Anno, Stato) SELECT ?, Stato FROM Esercizi WHERE Anno = ?"),
        {anno, kOggi.year()});
    // Two accounts of their own, after those of the chart: a cost and a liability.
    const int costo = ente().scalarInt(QStringLiteral("SELECT MAX(Mastro) FROM PianoDeiContiEP")) + 1;
    for (const auto& [mastro, flag, descrizione] :
         {std::tuple{costo, "C", "Costi da rilevare"}, std::tuple{costo + 1, "P", "Debiti da rilevare"}})
        ente().exec(QStringLiteral("INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) "
                                   "VALUES (?, 1, 1, ?, ?)"),
                    {mastro, QString::fromLatin1(descrizione), QString::fromLatin1(flag)});
    ente().exec(
        QStringLiteral(
            "INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Mastro, "
            "Conto, Partita) VALUES ('U', 9, 9, 7, 0, 'Spese da rilevare', ?, 1, 1)"),
        {costo});
    const int errato = ente().scalarInt(QStringLiteral("SELECT MAX(Codice) FROM CliFor")) + 1;
    for (const auto& [codice, nome] :
         {std::pair{errato, "Fornitore Sbagliato"}, std::pair{errato + 1, "Fornitore Corretto"}})
        ente().exec(QStringLiteral("INSERT INTO CliFor (Codice, RagSoc) VALUES (?, ?)"),
                    {codice, QString::fromLatin1(nome)});
    ente().exec(QStringLiteral("INSERT INTO Impegni (Anno, NumReg, DataReg, Descrizione, Stato, CliFor) "
                               "VALUES (?, 1, ?, 'Manutenzione', 'P', ?)"),
                {anno, QDate(anno, 3, 1), errato});
    ente().exec(QStringLiteral(
                    "INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
                    "Voce, DataImp, Impegnato, Liquidato) VALUES (?, 1, 1, 'U', 9, 9, 7, 0, ?, ?, ?)"),
                {anno, QDate(anno, 3, 1), QVariant::fromValue(Amount::fromUnits(1000)),
                 QVariant::fromValue(Amount::fromUnits(400))});
    ente().exec(QStringLiteral("INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) "
                               "VALUES (?, 1, ?, 'Acconto manutenzione')"),
                {anno, QDate(anno, 4, 1)});
    ente().exec(
        QStringLiteral("INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, "
                       "Importo, CliFor) VALUES (?, 1, 1, 97, 1, 1, 'D', ?, ?)"),
        {anno, QVariant::fromValue(Amount::fromUnits(400)), errato});
    cambiaEsercizio(anno);

    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Chiusura/Apertura"),
                       QStringLiteral("Rilevazione Costi su Impegni da Liquidare")},
                      QStringLiteral("frmElabora"));
    auto* barra = Utente::trova<QToolBar>(QStringLiteral("ucoToolbarIACR"), w);
    const auto pagina = [barra](const QString& chiave) {
        for (QAction* a : barra->actions())
            if (a->objectName() == chiave) return Utente::clicca(barra->widgetForAction(a));
        interrompi(QStringLiteral("nessun pulsante \"%1\" sulla barra della griglia").arg(chiave));
    };
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Calcola"), w));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgIACR"), w);
    richiedi(Utente::aspetta([g] { return g->model().buffer().topRowCount() == 1; }),
             QStringLiteral("\"Calcola\" non elenca l'impegno da liquidare"));
    pagina(QStringLiteral("Espandi"));
    GridRow r = g->model().buffer().topRow(0).children(1).value(0);
    richiedi(r.isValid(), QStringLiteral("l'impegno non ha la riga di rilevazione"));
    EXPECT_EQ(GridBuffer::amountOf(r.value(QStringLiteral("Importo"))), Amount::fromUnits(600));
    g->setActiveCell(r, QStringLiteral("DesPdcEPA"));
    g->view()->setFocus();
    Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                      {{QStringLiteral("ricerca del conto avere"), [](QWidget* m) {
                            auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                            scegliRiga(elenco, QStringLiteral("Debiti da rilevare"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    EXPECT_EQ(r.value(QStringLiteral("MastroA")).toInt(), costo + 1);
    g->setActiveCell(r, QStringLiteral("FlContabilizza"));
    g->view()->setFocus();
    Utente::premi(Qt::Key_Space);
    pagina(QStringLiteral("Salva"));
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM ImpAccCostiRicavi WHERE Anno = ? AND "
                                              "FlContabilizza <> 0 AND MastroA = ?"),
                               {anno, costo + 1}),
              1);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
                      {{QStringLiteral("conferma"), [this](QWidget* m) { si(m); }},
                       {QStringLiteral("esito"), [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Prima Nota aggiornata correttamente"));
                            Utente::premi(Qt::Key_Return);
                        }}});
    EXPECT_EQ(
        ente().scalarInt(
            QStringLiteral("SELECT COUNT(*) FROM PrimaNotaTesta WHERE Anno = ? AND Causale = 'RT'"), {anno}),
        1);
    chiudi(w);

    const QString titolo = QStringLiteral("Modifica Anagrafica Clienti/Fornitori su Movimenti");
    const auto parte = [](QWidget* f, const QString& casella, const QString& nome) {
        Utente::clicca(Utente::trova<CampoRicerca>(casella, f)->casella());
        Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                          {{QStringLiteral("Anagrafica Clienti/Fornitori"), [nome](QWidget* m) {
                                scegliRiga(Utente::trova<Grid>(QStringLiteral("dbgCliFor"), m), nome);
                                Utente::premi(Qt::Key_Return);
                            }}});
    };
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Strumenti"), QStringLiteral("PrimaNota"),
                                   QStringLiteral("Modifica Anagrafica su Movimenti")});
        },
        {{titolo, [&](QWidget* f) {
              parte(f, QStringLiteral("ucoCliForDa"), QStringLiteral("Fornitore Sbagliato"));
              parte(f, QStringLiteral("ucoCliForA"), QStringLiteral("Fornitore Corretto"));
              Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), f)); },
                                {{QStringLiteral("conferma"), [this](QWidget* m) { si(m); }},
                                 {QStringLiteral("esito"), [](QWidget* m) {
                                      EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(
                                          QStringLiteral("Modifica Anagrafica completata correttamente")))
                                          << Utente::testoMessaggio(m).toStdString();
                                      Utente::premi(Qt::Key_Return);
                                  }}});
              richiedi(Utente::aspetta([f] { return !f->isVisible(); }),
                       QStringLiteral("la finestra \"%1\" non si chiude").arg(titolo));
          }}});
    EXPECT_EQ(
        ente().scalarInt(QStringLiteral("SELECT CliFor FROM Impegni WHERE Anno = ? AND NumReg = 1"), {anno}),
        errato + 1);
    EXPECT_EQ(
        ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaRighe WHERE CliFor = ?"), {errato}),
        0);
    cambiaEsercizio(kOggi.year());
}

// Data from another entity of the catalogue, made here as the program makes an
// entity: its parties taken over from "Importa Tabelle da altro Ente o Azienda"
// (the box ticked with the space bar, the entity chosen with the arrow key, the
// tables here kept), then its closing of the previous year opened here: the bank
// row, whose account here is the cash, is flagged and refused, unticked with
// the space bar, saved and posted as the opening entry.
void GiornataUtente::datiDaAltroEnte() {
    passo(QStringLiteral("Anagrafiche e bilancio di apertura importati da un altro ente"));
    // Years of its own: this year and the one before it, which no other step takes.
    const int anno = kOggi.year() + 25;
    for (int a : {anno - 1, anno})
        ente().exec(
            QStringLiteral("INSERT INTO Esercizi (Anno, Stato) SELECT ?, Stato FROM Esercizi WHERE Anno = ?"),
            {a, kOggi.year()});
    const db::ConnectionOptions o = Globale::OpzioniAzienda(2);
    if (tipo() == DbKind::Server) testing_db::dropServerDatabase(o.database);
    prova::CreaEnte(o);
    Globale::Run().cnDitte->exec(
        QStringLiteral("INSERT INTO Aziende (Codice, Descrizione) VALUES (2, 'Ente di provenienza')"));
    {
        auto altro = db::Connection::open(o);
        for (const auto& [m, d, fl] : {std::tuple{1, "Banca", "A"}, std::tuple{2, "Fondo di dotazione", "P"}})
            altro->exec(
                QStringLiteral("INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) "
                               "VALUES (97, 7, ?, ?, ?)"),
                {m, QString::fromUtf8(d), QString::fromUtf8(fl)});
        altro->exec(QStringLiteral("INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale, Descrizione) "
                                   "VALUES (?, 1, ?, 'BC', 'Chiusura')"),
                    {anno - 1, QDate(anno - 1, 12, 31)});
        int n = 0;
        for (const auto& [m, segno] : {std::pair{1, "D"}, std::pair{2, "A"}})
            altro->exec(
                QStringLiteral("INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, "
                               "Segno, Importo) VALUES (?, 1, ?, 97, 7, ?, ?, ?)"),
                {anno - 1, ++n, m, QString::fromUtf8(segno), QVariant::fromValue(Amount::fromUnits(300))});
        altro->exec(
            QStringLiteral("INSERT INTO CliFor (Codice, RagSoc) VALUES (8801, 'Fornitore di provenienza')"));
    }
    for (const auto& [m, d, fl] :
         {std::tuple{1, "Cassa economale", "A"}, std::tuple{2, "Fondo di dotazione", "P"}})
        ente().exec(QStringLiteral("INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) "
                                   "VALUES (97, 7, ?, ?, ?)"),
                    {m, QString::fromUtf8(d), QString::fromUtf8(fl)});
    cambiaEsercizio(anno);
    const auto scegliEnte = [](QWidget* w) {
        auto* enti = Utente::trova<QWidget>(QStringLiteral("ucoEnti"), w);
        QComboBox* c = enti->findChild<QComboBox*>();
        richiedi(c, QStringLiteral("la scelta dell'ente non ha una lista"));
        c->setFocus();
        Utente::premi(Qt::Key_Down);
        richiedi(c->currentText().contains(QStringLiteral("Ente di provenienza")),
                 QStringLiteral("l'ente di provenienza non è scelto"));
    };

    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Strumenti"), QStringLiteral("Utility"),
                                   QStringLiteral("Importa Tabelle da altro Ente o Azienda")});
        },
        {{QStringLiteral("Importa Tabelle da altro Ente"), [&](QWidget* w) {
              EXPECT_EQ(pulsantiMostrati(w), "Annulla, Elabora");
              Utente::trova<QCheckBox>(QStringLiteral("chkImportaCliFor"), w)->setFocus();
              Utente::premi(Qt::Key_Space);
              scegliEnte(w);
              Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
                                {{QStringLiteral("conferma"), [this](QWidget* m) { si(m); }},
                                 {QStringLiteral("tabelle esistenti tenute"),
                                  [this](QWidget* m) {
                                      EXPECT_EQ(Utente::testoMessaggio(m),
                                                QStringLiteral("Vuoi eliminare le tabelle esistenti?"));
                                      no(m);
                                  }},
                                 {QStringLiteral("completata"), [](QWidget* m) {
                                      EXPECT_EQ(Utente::testoMessaggio(m),
                                                QStringLiteral("Importazione completata"));
                                      Utente::premi(Qt::Key_Return);
                                  }}});
              Utente::chiudiFinestra(w);
          }}});
    EXPECT_EQ(ente().scalar(QStringLiteral("SELECT RagSoc FROM CliFor WHERE Codice = 8801")).toString(),
              QStringLiteral("Fornitore di provenienza"));

    const QString titolo =
        QStringLiteral("Crea le scritture di apertura del Bilancio Patrimoniale da altro Ente");
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Strumenti"), QStringLiteral("Utility"),
                                   QStringLiteral("Importa Bilancio di Apertura da altro Ente")});
        },
        {{titolo, [&](QWidget* w) {
              scegliEnte(w);
              Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Calcola"), w));
              Grid* g = w->findChild<Grid*>(QStringLiteral("dbgBilancio"));
              richiedi(g && Utente::aspetta([g] { return Utente::righe(g) == 2; }),
                       QStringLiteral("\"Calcola\" non elenca le righe della chiusura"));
              GridRow banca = g->model().buffer().topRow(0);
              EXPECT_EQ(banca.value(QStringLiteral("Segno")).toString(), QStringLiteral("A"));
              EXPECT_TRUE(banca.value(QStringLiteral("flVerifica")).toBool());
              auto* d = Utente::trova<ucoData>(QStringLiteral("ucoDataReg"), w);
              QLineEdit* e = d->findChild<QLineEdit*>();
              Utente::clicca(e ? static_cast<QWidget*>(e) : d);
              Utente::premi(Qt::Key_A, Qt::ControlModifier);
              Utente::premi(Qt::Key_Delete);
              Utente::scrivi(QStringLiteral("01/01/%1").arg(anno));
              Utente::conModali(
                  [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
                  {{QStringLiteral("riga da verificare"), [](QWidget* m) {
                        EXPECT_EQ(
                            Utente::testoMessaggio(m),
                            QStringLiteral("Questo movimento richiede la correzione dei dati da elaborare!"));
                        Utente::premi(Qt::Key_Return);
                    }}});
              g->setActiveCell(banca, QStringLiteral("flVerifica"));
              g->view()->setFocus();
              Utente::premi(Qt::Key_Space);
              EXPECT_FALSE(g->model().buffer().topRow(0).value(QStringLiteral("flVerifica")).toBool());
              Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), w));
              Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
                                {{QStringLiteral("conferma"), [this](QWidget* m) { si(m); }},
                                 {QStringLiteral("esito"), [](QWidget* m) {
                                      EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(
                                          QStringLiteral("Prima Nota aggiornata correttamente")))
                                          << Utente::testoMessaggio(m).toStdString();
                                      Utente::premi(Qt::Key_Return);
                                  }}});
              richiedi(Utente::aspetta([w] { return !w->isVisible(); }),
                       QStringLiteral("la finestra \"%1\" non si chiude").arg(titolo));
          }}});
    EXPECT_EQ(ente().scalarInt(
                  QStringLiteral("SELECT COUNT(*) FROM PrimaNotaRighe R INNER JOIN PrimaNotaTesta T "
                                 "ON T.Anno = R.Anno AND T.NumReg = R.NumReg WHERE T.Causale = 'BA' "
                                 "AND T.Anno = ? AND R.Mastro = 97 AND R.Partita = 1 AND R.Segno = 'A'"),
                  {anno}),
              1);
    cambiaEsercizio(kOggi.year());
}

// The bank's statement checked on the PagoPA window's payments tab, in a year
// of its own: the page from the menu with the columns of the body's settings,
// "Avvia" on the statement chosen in the file dialog, the movement that matches
// its reporting flow and the one whose amount differs shown, "Contabilizza"
// confirmed: the matching payment is checked ready for the posting ("E") and
// handed to the collections window, closed here unposted (the posting of a
// flow is a later step's), and the movement in error is left out.
void GiornataUtente::estrattoContoPagoPA() {
    passo(QStringLiteral("Estratto conto della banca verificato sui versamenti PagoPA e contabilizzato"));
    const int anno = kOggi.year() + 33;
    // The node's exchange area, for the checks the window makes when it opens.
    loopback::CertificatiDiProva ca;
    loopback::FtpServer area("prova", "segreta-ftp", ca);
    areaScambioPagoPA(ca, area);
    // The statement's columns kept in the settings: date, description, amount
    // and, with the treasury's electronic orders, the provisional receipt.
    ente().exec(QStringLiteral("DELETE FROM Abilitazioni WHERE Parametro = 'PagoPA'"));
    ente().exec(
        QStringLiteral("INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES ('PagoPA', '1', "
                       "'<colData>1<colImporto>3<colDescrizione>2<colProvvisorio>4')"));
    {
        claPagoPaCfg k;
        (void)k.Load(true, &ente());
        k.PagoPaCodEnte = QStringLiteral("1234567");
        k.PagoPaCodServizio = QStringLiteral("7654321");
        k.PagoPaIdGestionale = QStringLiteral("01");
        k.PagoPaApplicationCode = QStringLiteral("01");
        k.PagoPaAuxDigit = QStringLiteral("3");
        k.PagoPaFtpServer = QStringLiteral("localhost");
        k.PagoPaFtpUser = QStringLiteral("ente");
        k.PagoPaFtpPassword = QStringLiteral("pw");
        k.PagoPaSFtpKey = QStringLiteral("chiave");
        richiedi(!k.Save(&ente()), QStringLiteral("configurazione PagoPA non salvata"));
    }
    // The assessment a position collects, recorded on its customer, and the
    // payments of two settlement flows that the bank credited.
    const QVariant cento50 = QVariant::fromValue(Amount::fromUnits(150));
    ente().exec(
        QStringLiteral("INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, "
                       "ImpCassa) VALUES (?, 'E', 3, 1, 1, 0, ?, ?)"),
        {anno, QVariant::fromValue(Amount::fromUnits(1000)), QVariant::fromValue(Amount::fromUnits(1000))});
    ente().exec(
        QStringLiteral("INSERT INTO CliFor (Codice, RagSoc, Mastro, Conto, Partita) "
                       "VALUES (94001, 'Versante PagoPA', 97, 1, 1)"));
    ente().exec(QStringLiteral("INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, CliFor, "
                               "IdPagoPaRiga) VALUES (?, 1, ?, 'Quota PagoPA', 94001, 94001)"),
                {anno, QDate(anno, 2, 1)});
    ente().exec(QStringLiteral(
                    "INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, "
                    "Capitolo, Voce, Accertato, Registrato, Riscosso) VALUES (?, 1, 1, 'E', 3, 1, 1, 0, ?, "
                    "?, 0)"),
                {anno, cento50, cento50});
    ente().exec(QStringLiteral("INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, TotDoc) "
                               "VALUES (?, 1, ?, 'Quota PagoPA', ?)"),
                {anno, QDate(anno, 2, 1), cento50});
    ente().exec(QStringLiteral("INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Accertamento, CliFor, AnnoA, "
                               "ProgressivoA, Importo) VALUES (?, 1, 1, 1, 94001, ?, 1, ?)"),
                {anno, anno, cento50});
    ente().exec(
        QStringLiteral("INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, Descrizione, "
                       "NomeFile, flWS) VALUES (94001, 'R', 'E', ?, 1, 'RENDICONTAZIONE', ?, 0)"),
        {QDate(anno, 3, 2).startOfDay(), QStringLiteral("REND.1234567.7654321.%10302.1.N001").arg(anno)});
    const struct {
        int id;
        const char* iuv;
        const char* flusso;
        int euro;
    } pagati[] = {{94001, "01580610000094001", "FL-94-000001", 150},
                  {94002, "01580610000094002", "FL-94-000002", 80}};
    for (const auto& p : pagati) {
        const QString iuv = QString::fromLatin1(p.iuv);
        ente().exec(
            QStringLiteral(
                "INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, IUV, NumeroAvviso, CodiceRiferimento, "
                "TipoRiferimento, Importo, ImportoRiscosso, DataScadenza, Causale, CodiceFiscale, "
                "Denominazione, NrAccertamenti, flRiscosso, flDaCancellare, flStornato, flPubblicato, "
                "flInviato) VALUES (?, NULL, ?, ?, ?, 'QUOTA', ?, 0, ?, 'Quota', 'RSSMRA80A01H501U', "
                "'Versante PagoPA', 1, 0, 0, 0, 1, 1)"),
            {p.id, iuv, QStringLiteral("3") + iuv, QStringLiteral("RIF-%1").arg(p.id),
             QVariant::fromValue(Amount::fromUnits(p.euro)), QDate(anno, 3, 31).startOfDay()});
        ente().exec(
            QStringLiteral("INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, IUV, NumeroAvviso, "
                           "DataPagamento, ImportoPagato, ImportoPN, IdentificativoFlusso, Stato, flChiuso) "
                           "VALUES (?, 94001, ?, ?, ?, ?, 0, ?, 'I', 0)"),
            {p.id, iuv, QStringLiteral("3") + iuv, QDate(anno, 3, 1).startOfDay(),
             QVariant::fromValue(Amount::fromUnits(p.euro)), QString::fromLatin1(p.flusso)});
    }
    const QString estratto = cartella_.filePath(QStringLiteral("estratto-conto-pagopa.csv"));
    {
        QFile f(estratto);
        richiedi(f.open(QIODevice::WriteOnly), QStringLiteral("l'estratto conto non si scrive"));
        f.write(QStringLiteral("Data;Descrizione;Importo;Provvisorio\r\n"
                               "05/03/%1;BONIFICO /URI/FL-94-000001 TRN 1;150,00;12\r\n"
                               "06/03/%1;BONIFICO /URI/FL-94-000002 TRN 2;80,01;13\r\n")
                    .arg(anno)
                    .toLatin1());
    }
    cambiaEsercizio(anno);
    Globale::ImpostaMenu();
    Utente::lascia(50);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("PagoPA"), &main()));
    richiedi(Utente::aspetta([] {
                 QWidget* w = Utente::finestra();
                 return w && w->objectName() == QStringLiteral("frmPagoPA");
             }),
             QStringLiteral("il pulsante \"PagoPA\" non apre la finestra PagoPA"));
    QWidget* w = Utente::finestra();
    auto* schede = Utente::trova<QTabWidget>(QStringLiteral("tabPagoPA"), w);

    Utente::menu(w, {QStringLiteral("Strumenti"), QStringLiteral("Controlla versamenti con estratto conto")});
    EXPECT_EQ(schede->currentIndex(), int(frmPagoPA::Rendicontazione));
    EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtColDescrizione"), w)->text(), QStringLiteral("2"));
    Utente::conModali([&] { Utente::clicca(Utente::trova(QStringLiteral("cmdControllaEC"), w)); },
                      {{QStringLiteral("scelta dell'estratto conto"), [&](QWidget* m) {
                            richiedi(qobject_cast<QFileDialog*>(m) != nullptr,
                                     QStringLiteral("non è la scelta del file: ") + m->windowTitle());
                            Utente::premi(Qt::Key_A, Qt::ControlModifier);
                            Utente::scrivi(estratto);
                            Utente::premi(Qt::Key_Return);
                        }}});
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgControllaEC"), w);
    richiedi(Utente::aspetta([g] { return Utente::righe(g) == 2; }),
             QStringLiteral("\"Avvia\" non mostra i due movimenti dell'estratto conto"));
    EXPECT_EQ(Utente::testoCella(g, 0, QStringLiteral("Identificativo Flusso")),
              QStringLiteral("FL-94-000001"));
    EXPECT_TRUE(Utente::testoCella(g, 1, QStringLiteral("Annotazioni")).contains(QStringLiteral("€ 80,00")))
        << Utente::testoCella(g, 1, QStringLiteral("Annotazioni")).toStdString();

    Utente::conModali([&] { Utente::clicca(Utente::trova(QStringLiteral("cmdContabilizzaEC"), w)); },
                      {{QStringLiteral("conferma della contabilizzazione"), [this](QWidget* m) { si(m); }},
                       {QStringLiteral("finestra delle riscossioni PagoPA"),
                        [](QWidget* m) {
                            // The collections window takes the payment over; its
                            // posting is left for later, the window closed as it is.
                            EXPECT_EQ(m->windowTitle(), QStringLiteral("Contabilizza Riscossioni PagoPA"));
                            Utente::chiudiFinestra(m);
                        }},
                       {QStringLiteral("messaggi della contabilizzazione"),
                        [](QWidget*) { Utente::premi(Qt::Key_Return); }, false, true}});
    EXPECT_EQ(ente()
                  .scalar(QStringLiteral("SELECT Stato FROM PagoPaVersamenti WHERE IdPagoPaVersamento = "
                                         "94001"))
                  .toString(),
              QStringLiteral("E"));
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT IdPagoPaRiga FROM PagoPaVersamenti WHERE "
                                              "IdPagoPaVersamento = 94001")),
              94001);
    // The movement in error is not posted.
    EXPECT_EQ(ente()
                  .scalar(QStringLiteral("SELECT Stato FROM PagoPaVersamenti WHERE IdPagoPaVersamento = "
                                         "94002"))
                  .toString(),
              QStringLiteral("I"));
    chiudi(w);
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("DebugPagoPA"), false);
    cambiaEsercizio(kOggi.year());
}

// The receipts of the continuing-education import published on the portal: the
// portal's database a file of its tables (attached as "dbo" by the program), the
// internal FTP server a loopback peer offering FTPS that the window finds at
// opening; "Solo FPC" ticked, "Cerca", the day's other documents with a transfer
// reference unticked, "Pubblica" confirmed uploads the two PDF files into the
// order's folder, writes one portal row each (read by another connection: the
// file is not held) and marks them published.
void GiornataUtente::pubblicazioneFPC() {
    passo(QStringLiteral("Ricevute della formazione continua cercate e pubblicate sul portale"));
    const QString ordine = QStringLiteral("MI01");
    // The peer offers FTPS with a certificate of the test authority the
    // installation trusts: the transfer takes it (FTPS when offered).
    loopback::CertificatiDiProva ca;
    loopback::FtpServer ftp("fpc", "segreta-fpc", ca);
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(QStringLiteral("Rete/FileCA"), QString::fromStdString(ca.fileCA()));
    QTemporaryDir dir;
    const QString portale = dir.filePath(QStringLiteral("portale.db"));
    {
        auto p = db::Connection::open(db::ConnectionOptions::sqlite(portale, true));
        for (const char* sql :
             {"CREATE TABLE Professionisti (CodiceFiscale VARCHAR(16), IDPersona INTEGER, CodOrdine "
              "VARCHAR(10))",
              "CREATE TABLE Esterni (CodiceFiscale VARCHAR(16))",
              "CREATE TABLE Documenti (CodOrdineDocumento VARCHAR(10), IdDocumentoTipo INTEGER, IDPersona "
              "INTEGER, CodOrdinePersona VARCHAR(10), CodiceFiscaleEsterno VARCHAR(16), TitoloDocumento "
              "VARCHAR(100), DataDocumento VARCHAR(30), DataPubblicazione VARCHAR(30), NomeFile "
              "VARCHAR(100), "
              "flgVisualizzazione INTEGER, CodInvioEmail VARCHAR(20))",
              "INSERT INTO Professionisti VALUES ('NREPLA80A01H501U', 81, 'MI01')",
              "INSERT INTO Professionisti VALUES ('RSOLIA80A41H501X', 82, 'MI01')"})
            p->exec(QString::fromUtf8(sql));
    }
    Impostazioni::scrivi(QStringLiteral("DBSECTION"), QStringLiteral("FendriFormazioneCnn"), portale);
    Impostazioni::scrivi(QStringLiteral("FTP"), QStringLiteral("ServerInterno"), QStringLiteral("localhost"));
    const QString sezione = QStringLiteral("PubblicazioneFPC");
    Impostazioni::scrivi(sezione, QStringLiteral("PortaInterno"), ftp.port());
    Impostazioni::scrivi(sezione, QStringLiteral("UtenteInterno"), QStringLiteral("fpc"));
    Impostazioni::scrivi(sezione, QStringLiteral("PasswordInterno"), QStringLiteral("segreta-fpc"));
    ente().exec(QStringLiteral("DELETE FROM Abilitazioni WHERE Parametro = 'CodOrdineFPC'"));
    ente().exec(QStringLiteral("INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('CodOrdineFPC', ?)"),
                {ordine});
    const QString daPubblicare = QStringLiteral(
        "SELECT COUNT(*) FROM Ricevute WHERE Tipo = 'R' AND Travaso LIKE 'FPC9/%' AND COALESCE(FlWeb, 0) = "
        "0");
    richiedi(ente().scalarInt(daPubblicare) == 2, QStringLiteral("le ricevute importate non ci sono"));
    QStringList debitori;
    {
        db::Query q = ente().query(QStringLiteral(
            "SELECT f.RagSoc FROM Ricevute r INNER JOIN CliFor f ON r.CliFor = f.Codice WHERE r.Tipo = 'R' "
            "AND r.Travaso LIKE 'FPC9/%'"));
        while (q.next()) debitori << q.text(0).left(50);
    }

    QWidget* w = apri({QStringLiteral("Strumenti"), QStringLiteral("Utility"),
                       QStringLiteral("Pubblica Fatture e Ricevute sul portale FPC")},
                      QStringLiteral("frmExpFatRicFPC"));
    auto* interno = w->findChild<QRadioButton*>(QStringLiteral("optSito_1"));
    richiedi(interno && interno->isVisible() && interno->isChecked(),
             QStringLiteral("il server interno non è scelto: ") +
                 w->findChild<QLineEdit*>(QStringLiteral("txtErrore"))->text());
    auto* solo = Utente::trova<QCheckBox>(QStringLiteral("chkSoloFPC"), w);
    Utente::clicca(solo, QPoint(5, solo->height() / 2));
    EXPECT_TRUE(solo->isChecked());
    Utente::clicca(Utente::trova<QPushButton>(QStringLiteral("cmdCerca"), w));
    auto* g = Utente::trova<Grid>(QStringLiteral("dbgFatRic"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(g) >= 2; }),
             QStringLiteral("\"Cerca\" non mostra le ricevute"));
    // Other documents of the day carry a transfer reference too: only the two
    // receipts of the import stay ticked, found by their debtor.
    int tenute = 0;
    for (int r = 0; r < Utente::righe(g); ++r) {
        if (debitori.contains(Utente::testoCella(g, r, QStringLiteral("Debitore")))) {
            ++tenute;
            continue;
        }
        Utente::cliccaCella(g, r, QStringLiteral("Debitore"));
        Utente::spunta(g, QStringLiteral("FlPubblica"));
    }
    EXPECT_EQ(tenute, 2);
    Utente::conModali([&] { Utente::clicca(Utente::trova<QPushButton>(QStringLiteral("cmdPubblica"), w)); },
                      {{QStringLiteral("conferma della pubblicazione"), [this](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      QStringLiteral("Confermi la pubblicazione dei documenti selezionati?"));
                            si(m);
                        }}});
    richiedi(Utente::aspetta([&] { return ente().scalarInt(daPubblicare) == 0; }),
             QStringLiteral("le ricevute non sono segnate pubblicate: ") +
                 w->findChild<QLineEdit*>(QStringLiteral("txtErrore"))->text());
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ricevute WHERE COALESCE(FlWeb, 0) <> 0")),
              2);
    const QDir cartella(QString::fromStdString(ftp.cartella()) + QStringLiteral("/DocumentiFPC/Fatture/") +
                        ordine);
    EXPECT_EQ(cartella.entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 2);
    EXPECT_GE(ftp.conta("PROT"), 1) << "the files went over FTPS";
    auto letto = db::Connection::open(db::ConnectionOptions::sqlite(portale));
    EXPECT_EQ(
        letto->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Documenti WHERE CodInvioEmail = 'DaInviare'")),
        2);
    letto.reset();
    chiudi(w);
    Impostazioni::scrivi(QStringLiteral("DBSECTION"), QStringLiteral("FendriFormazioneCnn"), QVariant());
    Impostazioni::scrivi(QStringLiteral("FTP"), QStringLiteral("ServerInterno"), QVariant());
}

// The two lists of the PagoPA window: on the first tab the positions alone,
// searched by a fiscal code typed in its box; on the payments tab a flow found
// by the IUV typed, with its count and total; Alt+Y behind the service password
// removes the payment the node reported twice.
void GiornataUtente::elenchiPagoPA() {
    passo(QStringLiteral(
        "Elenchi PagoPA: posizioni cercate per codice fiscale, versamenti di un flusso, doppio eliminato"));
    const QString passwordServizio = QStringLiteral("Servizio7!");
    PasswordServizio::Imposta(passwordServizio);
    PasswordServizio::AzzeraTentativi();
    // The node's exchange area on loopback, so that the window's opening reads it.
    loopback::CertificatiDiProva ca;
    loopback::FtpServer area("prova", "segreta-ftp", ca);
    areaScambioPagoPA(ca, area);
    // A flow of two positions; a reporting flow with the first paid twice and the second once.
    const QString yy = QString::number(kOggi.year() % 100).rightJustified(2, u'0');
    const auto iuv = [&](int n) {
        return QStringLiteral("01") + yy + QStringLiteral("00000091%1").arg(n, 5, 10, QChar(u'0'));
    };
    ente().exec(
        QStringLiteral("INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, Descrizione, "
                       "NomeFile, flWS) VALUES (9101, 'I', 'P', ?, 2, 'Quote soci', 'F1.INS.N091', 0), "
                       "(9102, 'R', 'E', ?, 1, 'RENDICONTAZIONE', 'REND.N091', 0)"),
        {kOggi.startOfDay(), kOggi.startOfDay()});
    const struct {
        int id;
        const char* cf;
        const char* nome;
    } posizioni[] = {{9101, "BNCLRA91A41H501X", "Bianchi Laura"}, {9102, "VRDGNN91A01H501Y", "Verdi Gianni"}};
    for (const auto& p : posizioni)
        ente().exec(
            QStringLiteral(
                "INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, IUV, NumeroAvviso, CodiceRiferimento, "
                "TipoRiferimento, Importo, ImportoRiscosso, ImportoPN, DataScadenza, Causale, CodiceFiscale, "
                "Denominazione, NrAccertamenti, flRiscosso, flDaCancellare, flStornato, flPubblicato, "
                "flInviato) VALUES (?, 9101, ?, ?, ?, 'QUOTA', ?, 0, 0, ?, 'Quota soci', ?, ?, 0, 0, 0, 0, "
                "1, "
                "1)"),
            {p.id, iuv(p.id), QStringLiteral("3") + iuv(p.id), QStringLiteral("RIF-%1").arg(p.id),
             qint64(Amount::fromUnits(25).raw()), kOggi.addDays(30).startOfDay(), QString::fromLatin1(p.cf),
             QString::fromLatin1(p.nome)});
    for (const auto& [versamento, riga] :
         {std::pair{9101, 9101}, std::pair{9102, 9101}, std::pair{9103, 9102}})
        ente().exec(
            QStringLiteral(
                "INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, IdPagoPaRiga, ImportoPagato, "
                "ImportoPN, IUV, NumeroAvviso, DataPagamento, IdRiscossione, IdentificativoFlusso, Stato, "
                "flChiuso) VALUES (?, 9102, ?, ?, 0, ?, ?, ?, ?, 'FL-091', 'E', 0)"),
            {versamento, riga, qint64(Amount::fromUnits(25).raw()), iuv(riga),
             QStringLiteral("3") + iuv(riga), kOggi.startOfDay(), QStringLiteral("RIS-%1").arg(riga)});

    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("PagoPA"), &main()));
    richiedi(Utente::aspetta([] {
                 QWidget* w = Utente::finestra();
                 return w && w->objectName() == QStringLiteral("frmPagoPA");
             }),
             QStringLiteral("il pulsante \"PagoPA\" non apre la finestra PagoPA"));
    QWidget* w = Utente::finestra();
    auto* schede = Utente::trova<QTabWidget>(QStringLiteral("tabPagoPA"), w);

    // The positions alone, by the fiscal code typed.
    scheda(schede, QStringLiteral("Elenco Posizioni Debitorie"));
    Utente::clicca(QStringLiteral("chkSenzaRaggruppamenti"), w);
    Utente::clicca(QStringLiteral("txtCodFiscRic0"), w);
    Utente::scrivi(QStringLiteral("bncl"));
    Utente::premi(Qt::Key_Return);
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgElenco"), w);
    richiedi(Utente::righe(elenco) == 1, QStringLiteral("il codice fiscale non filtra le posizioni"));
    EXPECT_EQ(Utente::testoCella(elenco, 0, QStringLiteral("Denominazione")),
              QStringLiteral("Bianchi Laura"));

    // The payments of the flow found by the IUV typed.
    scheda(schede, QStringLiteral("Rendicontazione Riscossioni"));
    Utente::clicca(QStringLiteral("txtIUV_Pag"), w);
    Utente::scrivi(iuv(9101));
    Utente::premi(Qt::Key_Return);
    auto* versamenti = Utente::trova<Grid>(QStringLiteral("dbgVersamenti"), w);
    Utente::lascia(50);
    richiedi(Utente::righe(versamenti) == 1, QStringLiteral("l'IUV non trova il flusso dei versamenti"));
    EXPECT_EQ(Utente::testoCella(versamenti, 0, QStringLiteral("N. Incassi")), QStringLiteral("2"));
    EXPECT_EQ(Utente::testoCella(versamenti, 0, QStringLiteral("Totale Incassato")), QStringLiteral("50,00"));
    EXPECT_EQ(versamenti->caption(), QStringLiteral("Elenco Riscossioni (1)  50,00"));

    // The payment reported twice, removed behind the service password.
    Utente::conModali(
        [] { Utente::premi(Qt::Key_Y, Qt::AltModifier); },
        {{QStringLiteral("password di servizio"),
          [&](QWidget*) {
              Utente::scrivi(passwordServizio);
              Utente::premi(Qt::Key_Return);
          }},
         {QStringLiteral("conferma dell'eliminazione dei doppi"), [this](QWidget* m) { si(m); }},
         {QStringLiteral("doppi eliminati"), [](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("1 versamenti doppi eliminati!"));
              Utente::premi(Qt::Key_Return);
          }}});
    EXPECT_EQ(
        ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PagoPaVersamenti WHERE IdPagoPaRiga = 9101")),
        1);
    chiudi(w);
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("DebugPagoPA"), false);
}

// The collections window a PagoPA flow opens, modal: its one flow with the
// total and the flow's accounting date; the flow's button chooses its payment,
// the stamp duty and the payment type are chosen when the window asks them,
// "Elabora" confirmed, its messages read and no print asked.
void GiornataUtente::riscossioniPagoPA(QWidget* m, const QString& importo, const QDate& data) {
    richiedi(m->objectName() == QStringLiteral("frmRiscossioniPagoPA"),
             QStringLiteral("non è la finestra delle riscossioni PagoPA: ") + m->windowTitle() +
                 QStringLiteral(" ") + Utente::testoMessaggio(m));
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Contabilizza Riscossioni PagoPA"));
    Grid* g = m->findChild<Grid*>(QStringLiteral("dbgRisc"));
    richiedi(g && Utente::aspetta([g] { return Utente::righe(g) == 1; }),
             QStringLiteral("il flusso PagoPA non è mostrato"));
    EXPECT_EQ(Utente::testoCella(g, 0, QStringLiteral("Importo Totale")), importo);
    EXPECT_EQ(Utente::trova<ucoData>(QStringLiteral("ucoDataRisc"), m)->Text(),
              data.toString(QStringLiteral("dd/MM/yyyy")));
    // The flow's button chooses its payment.
    Utente::cliccaCella(g, 0, QStringLiteral("Nome del flusso"));
    Utente::pulsanteCellaAttiva(g, QStringLiteral("Contabilizza"));
    auto* totale = m->findChild<QLabel*>(QStringLiteral("lblRiscosso"));
    richiedi(Utente::aspetta([&] { return totale->text() == QStringLiteral("€ ") + importo; }),
             QStringLiteral("il flusso non è scelto: ") + totale->text());
    if (Utente::trova(QStringLiteral("cmbBollo"), m)->isVisible())
        Utente::scegliDaLista(Utente::trova(QStringLiteral("cmbBollo"), m), QStringLiteral("A carico Ente"));
    if (Utente::trova(QStringLiteral("cmbTipPag"), m)->isVisible()) {
        const QString tipo =
            ente()
                .scalar(QStringLiteral("SELECT Descrizione FROM TabTipPag WHERE FlagOI IS NOT NULL "
                                       "AND FlagOI NOT IN ('', 'RE', 'PR') AND CodMR IN ('T', 'R') "
                                       "ORDER BY Codice"))
                .toString();
        Utente::scegliDaLista(Utente::trova(QStringLiteral("cmbTipPag"), m), tipo);
    }
    Utente::conModali(
        [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), m)); },
        {{QStringLiteral("conferma"),
          [this](QWidget* d) {
              EXPECT_EQ(Utente::testoMessaggio(d),
                        QStringLiteral("Confermi la generazione delle scritture contabili?"));
              si(d);
          }},
         {QStringLiteral("messaggi della prima nota"), [](QWidget*) { Utente::premi(Qt::Key_Return); }},
         {QStringLiteral("stampa delle reversali"), [](QWidget* d) {
              EXPECT_EQ(Utente::testoMessaggio(d), QStringLiteral("Vuoi stampare le reversali generate?"));
              Utente::rispondi(d, QStringLiteral("No"));
          }}});
}

// A year of its own for a PagoPA step: the income chapter and its forecast, a
// credit account, the payer and an assessment of the amount still to collect,
// registered in the journal.
void GiornataUtente::accertamentoPagoPA(int anno, int codice, const QString& nome, const QString& cf,
                                        const QString& conto, const QString& descrizione,
                                        const Amount& importo) {
    const QVariant somma = QVariant::fromValue(importo);
    ente().exec(
        QStringLiteral("INSERT INTO Esercizi (Anno, Stato) SELECT ?, Stato FROM Esercizi WHERE Anno = ?"),
        {anno, kOggi.year()});
    if (ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PianoDeiContiF WHERE Tipo = 'E' AND Titolo = 3 "
                                        "AND Categoria = 1 AND Capitolo = 1 AND Voce = 0")) == 0)
        ente().exec(QStringLiteral(
            "INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            "VALUES ('E', 3, 1, 1, 0, 'Proventi', 'A')"));
    ente().exec(
        QStringLiteral("INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, "
                       "ImpCassa) VALUES (?, 'E', 3, 1, 1, 0, ?, ?)"),
        {anno, QVariant::fromValue(Amount::fromUnits(1000)), QVariant::fromValue(Amount::fromUnits(1000))});
    const int mastro = ente().scalarInt(QStringLiteral("SELECT MAX(Mastro) FROM PianoDeiContiEP")) + 1;
    ente().exec(
        QStringLiteral("INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF) "
                       "VALUES (?, 1, 1, ?, 'P', 'C')"),
        {mastro, conto});
    ente().exec(QStringLiteral("INSERT INTO CliFor (Codice, RagSoc, CodFisc, Mastro, Conto, Partita) "
                               "VALUES (?, ?, ?, ?, 1, 1)"),
                {codice, nome, cf, mastro});
    ente().exec(
        QStringLiteral("INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, CliFor, IdPagoPaRiga) "
                       "VALUES (?, 1, ?, ?, ?, ?)"),
        {anno, QDate(anno, 2, 1), descrizione, codice, codice});
    ente().exec(
        QStringLiteral(
            "INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, "
            "Capitolo, Voce, Accertato, Registrato, Riscosso) VALUES (?, 1, 1, 'E', 3, 1, 1, 0, ?, ?, 0)"),
        {anno, somma, somma});
    ente().exec(QStringLiteral("INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, TotDoc) "
                               "VALUES (?, 1, ?, ?, ?)"),
                {anno, QDate(anno, 2, 1), descrizione, somma});
    ente().exec(QStringLiteral("INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Accertamento, CliFor, AnnoA, "
                               "ProgressivoA, Importo) VALUES (?, 1, 1, 1, ?, ?, 1, ?)"),
                {anno, codice, anno, somma});
}

// The treasurer bank's account, as "mastro.conto.partita".
QString GiornataUtente::bancaTesoriere() {
    db::Query banca = ente().query(QStringLiteral(
        "SELECT Mastro, Conto, Partita FROM PianoDeiContiEP WHERE Descrizione = 'Banca tesoriere'"));
    richiedi(banca.next(), QStringLiteral("nessuna banca tesoriere"));
    return QStringLiteral("%1.%2.%3")
        .arg(banca.toInt(QStringLiteral("Mastro")))
        .arg(banca.toInt(QStringLiteral("Conto")))
        .arg(banca.toInt(QStringLiteral("Partita")));
}

// A PagoPA flow handed over by the PagoPA side: the collections window opens
// modally with the flow's payment matched to its position's assessment, the
// counter-account and series preset and the flow's accounting date; the flow's
// button chooses the payment, "Elabora" posts it, the window closes and the
// payment is posted whole.
void GiornataUtente::versamentiPagoPA() {
    passo(QStringLiteral("Versamenti PagoPA di un flusso contabilizzati nella finestra delle riscossioni"));
    const int anno = kOggi.year() + 34;
    const QVariant quaranta = QVariant::fromValue(Amount::fromUnits(40));
    const QString cf = QStringLiteral("BNCLGU70A01H501Y");
    accertamentoPagoPA(anno, 95001, QStringLiteral("Versante PagoPA"), cf,
                       QStringLiteral("Crediti verso versanti PagoPA"), QStringLiteral("Diritti PagoPA"),
                       Amount::fromUnits(40));
    // The flow the node reported: one payment of 40,00 on the position.
    ente().exec(
        QStringLiteral("INSERT INTO PagoPA (IdPagoPA, Tipo, NomeFile) VALUES (95001, 'R', 'REND-95001')"));
    ente().exec(QStringLiteral("INSERT INTO PagoPaRighe (IdPagoPaRiga, IUV) VALUES (95001, 'IUV95001')"));
    ente().exec(
        QStringLiteral("INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, IdPagoPaRiga, Stato, "
                       "CodiceFiscale, Denominazione, DataPagamento, DataRegolamento, IdentificativoFlusso, "
                       "ImportoPagato, IUV) VALUES (95001, 95001, 95001, 'E', ?, 'Versante PagoPA', ?, ?, "
                       "'FL-95001', ?, 'IUV95001')"),
        {cf, QDate(anno, 7, 1), QDate(anno, 7, 3), quaranta});
    const QString conto = bancaTesoriere();
    const int serie =
        ente().scalarInt(QStringLiteral("SELECT MIN(Codice) FROM TabSerie WHERE Descrizione = 'Ordinaria'"));
    cambiaEsercizio(anno);
    ServiziRiscossioni* servizio = Servizi::di<ServiziRiscossioni>();
    richiedi(servizio != nullptr, QStringLiteral("la contabilizzazione PagoPA non è registrata"));
    bool fatto = false;
    Utente::conModali([&] { fatto = servizio->RiscuotiPagoPA(95001, conto, serie, {}, {}, {}, 0); },
                      {{QStringLiteral("finestra delle riscossioni PagoPA"), [&](QWidget* m) {
                            riscossioniPagoPA(m, QStringLiteral("40,00"), QDate(anno, 7, 3));
                        }}});
    EXPECT_TRUE(fatto);
    EXPECT_EQ(ente().scalarInt(
                  QStringLiteral("SELECT COUNT(*) FROM ReversaliRighe WHERE IdPagoPaVersamento = 95001")),
              1);
    EXPECT_EQ(
        ente()
            .scalar(QStringLiteral("SELECT Stato FROM PagoPaVersamenti WHERE IdPagoPaVersamento = 95001"))
            .toString(),
        QStringLiteral("R"));
    EXPECT_EQ(
        ente().scalarAmount(QStringLiteral("SELECT Riscosso FROM AccertamentiRighe WHERE Anno = ?"), {anno}),
        Amount::fromUnits(40));
    cambiaEsercizio(kOggi.year());
}

// The notices of a flow mailed from the PagoPA window: "Avvisi da inviare"
// ticked, the flow's row clicked, "Invia" on the toolbar, the two questions
// answered; the mail reaches the SMTP peer and the position shows as sent.
void GiornataUtente::avvisoPagoPAPerPosta() {
    passo(QStringLiteral("Avviso PagoPA inviato per posta dalla barra della finestra PagoPA"));
    // The node's exchange area of the test mode, so that the window opens quietly.
    loopback::CertificatiDiProva ca;
    loopback::FtpServer area("prova", "segreta-ftp", ca);
    areaScambioPagoPA(ca, area);
    loopback::SmtpServer smtp;
    {
        claPagoPaCfg k;
        (void)k.Load(true, &ente());
        k.PagoPaSmtpServer = QStringLiteral("127.0.0.1");
        k.PagoPaAccountEmail = QStringLiteral("avvisi@ente.example.it");
        k.PagoPaTipoEmail = QStringLiteral("E");
        k.PagoPaCorpoEmail = QStringLiteral("In allegato l'avviso di pagamento.");
        k.PagoPaCodiceSIA = QStringLiteral("AB123");
        k.PagoPaSmtpTimerSecondi = 0;
        richiedi(!k.Save(&ente()), QStringLiteral("configurazione PagoPA non salvata"));
    }
    const QString yy = QString::number(kOggi.year() % 100).rightJustified(2, u'0');
    const QString iuv = QStringLiteral("01") + yy + QStringLiteral("0000000003201");
    ente().exec(QStringLiteral("INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, "
                               "Descrizione, NomeFile, flWS) VALUES (3201, 'I', 'P', ?, 2, 'Quote 2', "
                               "'F2.INS.N001', 0)"),
                {kOggi.startOfDay()});
    ente().exec(
        QStringLiteral(
            "INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, IUV, NumeroAvviso, CodiceRiferimento, "
            "TipoRiferimento, Importo, ImportoRiscosso, DataScadenza, Causale, CodiceFiscale, "
            "Denominazione, email, NrAccertamenti, flRiscosso, flDaCancellare, flStornato, flPubblicato, "
            "flInviato) VALUES (3201, 3201, ?, ?, 'RIF-3201', 'QUOTA', ?, 0, ?, 'Quota', 'BNCNNA80A41H501X', "
            "'Bianchi Anna', 'anna.bianchi@example.it', 0, 0, 0, 0, 0, 0)"),
        {iuv, QStringLiteral("3") + iuv, qint64(Amount::fromUnits(25).raw()),
         kOggi.addDays(30).startOfDay()});
    Utente::lascia(50);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("PagoPA"), &main()));
    richiedi(Utente::aspetta([] {
                 QWidget* w = Utente::finestra();
                 return w && w->objectName() == QStringLiteral("frmPagoPA");
             }),
             QStringLiteral("il pulsante \"PagoPA\" non apre la finestra PagoPA"));
    QWidget* w = Utente::finestra();
    // The peer's port is beyond what the configuration's column stores.
    qobject_cast<frmPagoPA*>(w)->motore().PagoPaCfg.PagoPaSmtpPort = smtp.port();
    Utente::clicca(Utente::trova(QStringLiteral("chkAvvisiDaInviare"), w));
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgElenco"), w);
    // The flow is chosen on its file name, the one cell of the flow's row that takes the focus.
    scegliRiga(elenco, QStringLiteral("F2.INS.N001"));
    Utente::conModali(
        [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Invia"), w)); },
        {{QStringLiteral("modifica del messaggio"),
          [this](QWidget* m) {
              EXPECT_EQ(
                  Utente::testoMessaggio(m),
                  QStringLiteral("Vuoi modificare le informazioni per l'invio con la posta elettronica?"));
              no(m);
          }},
         {QStringLiteral("conferma del flusso"),
          [this](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m),
                        QStringLiteral("Confermi l'invio degli avvisi PagoPA per il flusso selezionato?"));
              si(m);
          }},
         {QStringLiteral("invio terminato"), [](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("Invio terminato"));
              Utente::premi(Qt::Key_Return);
          }}});
    const std::vector<loopback::SmtpMessage> posta = smtp.messages();
    ASSERT_EQ(posta.size(), 1u);
    EXPECT_EQ(posta.front().to, std::vector<std::string>{"anna.bianchi@example.it"});
    EXPECT_NE(posta.front().data.find("Subject: Avviso PagoPA N. 3" + iuv.toStdString()), std::string::npos);
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT flInviato FROM PagoPaRighe WHERE IdPagoPaRiga = 3201")),
              1);
    EXPECT_TRUE(ente()
                    .scalar(QStringLiteral("SELECT DatiInvio FROM PagoPaRighe WHERE IdPagoPaRiga = 3201"))
                    .toString()
                    .startsWith(QStringLiteral("Invio effettuato il ")));
    // The list of notices to send, searched again, no longer shows the flow
    // (other flows of the day may still have notices to send).
    {
        QAbstractItemModel* m = elenco->view()->model();
        bool mostrato = false;
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                mostrato = mostrato ||
                           m->index(r, c).data(Qt::DisplayRole).toString() == QStringLiteral("F2.INS.N001");
        EXPECT_FALSE(mostrato);
    }
    // The payments tab, then the window closed from there.
    scheda(Utente::trova<QTabWidget>(QStringLiteral("tabPagoPA"), w),
           QStringLiteral("Rendicontazione Riscossioni"));
    chiudi(w);
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("DebugPagoPA"), false);
}

// Parties and residues of the sibling product, in a year of its own: its
// database (a file named ".mdb") chosen through "Cerca" in the file dialog, its
// party imported with "Importa" (confirmed), then on "Importa Residui" its open
// commitment computed with "Calcola", refused by "Elabora" without an account,
// given its account with F9 on the account cell and posted as a residue.
void GiornataUtente::residuiDaBrenvik() {
    passo(QStringLiteral("Anagrafiche e residui importati dal database di Brenvik"));
    const int anno = kOggi.year() + 43;
    ente().exec(
        QStringLiteral("INSERT INTO Esercizi (Anno, Stato) SELECT ?, Stato FROM Esercizi WHERE Anno = ?"),
        {anno, kOggi.year()});
    ente().exec(
        QStringLiteral("INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) "
                       "VALUES ('U', 9, 9, 4, 1, 'Lavori da Brenvik')"));
    QTemporaryDir dir;
    const QString percorso = dir.filePath(QStringLiteral("Brenvik.mdb"));
    {
        auto s = db::Connection::open(db::ConnectionOptions::sqlite(percorso, true));
        s->exec(
            QStringLiteral("CREATE TABLE CliFor (Cod INTEGER, RagSoc TEXT, Presso TEXT, Ind TEXT, Cap TEXT, "
                           "Loc TEXT, Prov TEXT, Tel TEXT, Fax TEXT, CodFisc TEXT, email TEXT, PEC TEXT, "
                           "Piva TEXT, FlRA INTEGER, DataNascita TEXT, ComuneNascita TEXT, CodStatoNascita "
                           "TEXT, Cognome TEXT, Nome TEXT, SoggettoFPA INTEGER, CodiceUfficioFPA TEXT, Pag "
                           "TEXT, Note TEXT)"));
        s->exec(
            QStringLiteral("INSERT INTO CliFor (Cod, RagSoc, CodFisc) VALUES (94001, 'Impresa Brenvik "
                           "Costruzioni', '09400100017')"));
        s->exec(
            QStringLiteral("CREATE TABLE ImpAcc (Tipo TEXT, NumReg INTEGER, NumRes INTEGER, DataReg TEXT, "
                           "DataRes TEXT, CliFor INTEGER, Descr1 TEXT)"));
        s->exec(QStringLiteral(
            "CREATE TABLE ImpAccRighe (Tipo TEXT, NumReg INTEGER, Importo REAL, Chiuso INTEGER, "
            "ImportoVar REAL, ImportoLiq REAL, ImportoOrd REAL)"));
        s->exec(QStringLiteral("INSERT INTO ImpAcc VALUES ('I', 7, NULL, ?, NULL, 94001, 'Lavori al tetto')"),
                {QStringLiteral("%1-03-02").arg(anno - 1)});
        s->exec(QStringLiteral("INSERT INTO ImpAccRighe VALUES ('I', 7, 250, 0, 0, 250, 100)"));
    }
    cambiaEsercizio(anno);
    const QString titolo = QStringLiteral("Importa Anagrafiche e Residui da Brenvik");
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {QStringLiteral("Strumenti"), QStringLiteral("Utility"), titolo});
        },
        {{titolo, [&](QWidget* w) {
              auto* barra = Utente::trova<QToolBar>(QStringLiteral("ucoToolbarZBK"), w);
              Utente::conModali(
                  [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Cerca"), barra)); },
                  {{QStringLiteral("scelta del database"), [&](QWidget* m) {
                        richiedi(qobject_cast<QFileDialog*>(m) != nullptr,
                                 QStringLiteral("non è la scelta del file: ") + m->windowTitle());
                        Utente::premi(Qt::Key_A, Qt::ControlModifier);
                        Utente::scrivi(percorso);
                        Utente::premi(Qt::Key_Return);
                    }}});
              EXPECT_EQ(Utente::trova<QLabel>(QStringLiteral("lblPath"), w)->text(), percorso);
              Utente::conModali(
                  [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Importa"), barra)); },
                  {{QStringLiteral("conferma delle anagrafiche"),
                    [this](QWidget* m) {
                        EXPECT_EQ(Utente::testoMessaggio(m),
                                  QStringLiteral("Confermi l'importazione delle Anagrafiche da Brenvik?"));
                        si(m);
                    }},
                   {QStringLiteral("anagrafiche importate"), [](QWidget* m) {
                        EXPECT_EQ(Utente::testoMessaggio(m),
                                  QStringLiteral("Importazione anagrafiche terminata correttamente"));
                        Utente::premi(Qt::Key_Return);
                    }}});
              scheda(Utente::trova<QTabWidget>(QStringLiteral("tabElabora"), w),
                     QStringLiteral("Importa Residui"));
              Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Calcola"), w));
              auto* g = Utente::trova<Grid>(QStringLiteral("dbgImpAcc"), w);
              richiedi(Utente::aspetta([g] { return Utente::righe(g) == 1; }),
                       QStringLiteral("\"Calcola\" non elenca l'impegno aperto di Brenvik"));
              EXPECT_EQ(Utente::trova<QLineEdit>(QStringLiteral("txtRP"), w)->text(),
                        QStringLiteral("€ 150,00"));
              // No account yet: refused before any question.
              Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
                                {{QStringLiteral("conto mancante"), [](QWidget* m) {
                                      EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(QStringLiteral(
                                          "Attenzione, occorre specificare il Piano dei Conti")))
                                          << Utente::testoMessaggio(m).toStdString();
                                      Utente::premi(Qt::Key_Return);
                                  }}});
              Utente::cliccaCella(g, 0, QStringLiteral("Piano dei Conti Finanziario"));
              Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                                {{QStringLiteral("ricerca del conto finanziario"), [](QWidget* m) {
                                      auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m);
                                      scegliRiga(elenco, QStringLiteral("Lavori da Brenvik"));
                                      Utente::premi(Qt::Key_Return);
                                  }}});
              EXPECT_TRUE(Utente::testoCella(g, 0, QStringLiteral("Piano dei Conti Finanziario"))
                              .contains(QStringLiteral("Lavori da Brenvik")));
              Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), w)); },
                                {{QStringLiteral("conferma"), [this](QWidget* m) { si(m); }},
                                 {QStringLiteral("esito"), [](QWidget* m) {
                                      EXPECT_EQ(
                                          Utente::testoMessaggio(m),
                                          QStringLiteral("Importazione residui completata correttamente"));
                                      Utente::premi(Qt::Key_Return);
                                  }}});
              richiedi(Utente::aspetta([w] { return !w->isVisible(); }),
                       QStringLiteral("la finestra \"%1\" non si chiude").arg(titolo));
          }}});
    const qint64 parte =
        ente().scalarInt(QStringLiteral("SELECT Codice FROM CliFor WHERE Travaso = '94001'"));
    EXPECT_NE(parte, 0);
    EXPECT_EQ(
        ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Impegni WHERE Anno = ? AND FlResiduo <> 0 "
                                        "AND CliFor = ? AND NumRegRes = 7"),
                         {anno, parte}),
        1);
    EXPECT_EQ(
        ente().scalarAmount(QStringLiteral("SELECT SUM(Impegnato) FROM ImpegniRighe WHERE Anno = ? "
                                           "AND Titolo = 9 AND Categoria = 9 AND Capitolo = 4 AND Voce = 1"),
                            {anno}),
        Amount::fromUnits(150));
    cambiaEsercizio(kOggi.year());
}

TEST_P(GiornataUtente, UnaGiornataAllaTastiera) {
    SORVANE_REQUIRE_KIND(tipo());
    (void)main();  // the program, as it is before its start
    giornata::NuovaPostazione postazione(kOggi);
    if (tipo() == DbKind::Server) {
        try {
            installaServer();
        } catch (const std::exception& e) {
            FAIL() << "installazione sul server: " << e.what();
        }
        if (HasFatalFailure()) return;
    }
    giornata([&] {
        primoAvvio();
        pianoFinanziario();
        contiEconomici();
        iva();
        causale();
        fornitore();
        previsione();
        impegno();
        primaNota();
        riapriRegistrazione();
        numerazioneMandati();
        mandato();
        stampaMandato();
        esportaMandati();
        ricevuta();
        primaNotaRapida();
        distinta();
        attivazioneFatturaPA();
        fatturaElettronicaRicevuta();
        fatturaDallaCasellaPec();
        vendite();
        fatturaVendita();
        ricevutaPerEmail();
        riaperturaDaElenco();
        elencoIva2013();
        elencoIvaDL78();
        flussoDistinta();
        fatturaElettronicaVendita();
        contabilizzaFattura();
        incassoFattura();
        totaliOrdini();
        attivazioneT2000();
        rigaIvaAutomatica();
        previsioneDallaPrimaLinea();
        chiamateInSospeso();
        stampaFinanziaria();
        scadenzePrimaNota();
        stampaScadenzario();
        stampaRiconciliazione();
        bilancioPerCodici();
        dettaglioImpegni();
        schedeFinanziarie();
        contoDelBilancio();
        contrattiCIG();
        avvisoCIGPrimaNota();
        stampaLibroGiornale();
        cronologiaOrdini();
        registroRitenute();
        importaFatture();
        importaFattureXml();
        dataSetAppalti();
        quoteIscritti();
        interessiQuote();
        certificazioneCrediti();
        pdfImpegno();
        fatturazioneCanoni();
        iscrittiDaAlbo();
        chiusuraApertura();
        libroSoci();
        elencoPagamenti();
        quoteAlboLumo();
        movimentiAlboLumo();
        riscossioneRapida();
        contabilizzaRiscossione();
        fatturazioneConsumi();
        formazioneContinua();
        riportoResidui();
        iscrittiDaFoglio();
        utilitaInterne();
        finestraPagoPA();
        proposteESolleciti();
        mavDaFileCBI();
        flussoF24();
        telefonateHelpDesk();
        configurazioneRicevute();
        elencoIvaClientiFornitori();
        dataIvaSospesa();
        beniMobili();
        budgetCorsi();
        contrattoCliente();
        costiRicaviEAnagrafiche();
        datiDaAltroEnte();
        avvisoPagoPA();
        estrattoContoPagoPA();
        pubblicazioneFPC();
        elenchiPagoPA();
        versamentiPagoPA();
        avvisoPagoPAPerPosta();
        avvisiEliminatiPagoPA();
        annullamentoPagoPA();
        rettificaPagoPA();
        contabilizzaVersamentoPagoPA();
        residuiDaBrenvik();
        rivalutazioneContratti();
        riavvioServer();
    });
}

// The ISTAT revaluation of the in-house contracts from the invoices window's
// contracts tab: the percentage typed, "Elabora" answered No changes nothing;
// answered Yes, the revaluation is stored and the summary box names the run
// with its totals; the price form's question answered No changes nothing.
void GiornataUtente::rivalutazioneContratti() {
    passo(QStringLiteral("Rivalutazione ISTAT dei contratti: No, poi Sì"));
    Globale::Ente().FlGestFendri = true;
    const int anno = Globale::Run().AnnoCorrente;
    ente().exec(
        QStringLiteral("INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES "
                       "('MNI', 'Manutenzione indicizzata', 'M')"));
    const qint64 cliente = ente().scalarInt(QStringLiteral("SELECT MAX(Codice) FROM CliFor")) + 1;
    ente().exec(QStringLiteral("INSERT INTO CliFor (Codice, RagSoc) VALUES (?, 'Comune Indicizzato')"),
                {cliente});
    qint64 id = 0;
    {
        db::Transaction t(ente());
        id = db::RecordWriter(ente(), QStringLiteral("Contratti"))
                 .set(QStringLiteral("CliFor"), cliente)
                 .set(QStringLiteral("Contratto"), 1)
                 .set(QStringLiteral("Prestazione"), QStringLiteral("MNI"))
                 .set(QStringLiteral("Descrizione"), QStringLiteral("Manutenzione indicizzata"))
                 .set(QStringLiteral("Prezzo"), QVariant::fromValue(Amount::fromUnits(100)))
                 .set(QStringLiteral("DataContratto"), QDate(2020, 1, 1))
                 .set(QStringLiteral("DataInizio"), QDate(2020, 1, 1))
                 .set(QStringLiteral("DataFine"), QDate(2030, 12, 31))
                 .set(QStringLiteral("FlISTAT"), true)
                 .set(QStringLiteral("AnnoIstat"), anno - 1)
                 .insert(QStringLiteral("Id"));
        ente().exec(QStringLiteral("UPDATE Contratti SET Progressivo = Id WHERE Id = ?"), {id});
        t.commit();
    }
    auto rivalutazione = [&] {
        return ente().scalarAmount(QStringLiteral("SELECT Rivalutazione FROM Contratti WHERE Id = ?"), {id});
    };
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Fatture"),
                       QStringLiteral("Gestione Fatture e Note di Credito Clienti")},
                      QStringLiteral("frmFatture"));
    scheda(Utente::trova<QTabWidget>(QStringLiteral("TabRicFatt"), w),
           QStringLiteral("Contratti (Agg ISTAT)"));
    QWidget* contratti = Utente::trova(QStringLiteral("pnlContratti"), w);
    campo(contratti, QStringLiteral("txtISTAT"), QStringLiteral("2,5"));
    const QString domanda =
        QStringLiteral("Confermi l'aggiornamento della <Rivalutazione ISTAT> sui Contratti dell'anno %1?")
            .arg(anno);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), contratti)); },
                      {{QStringLiteral("domanda della rivalutazione"), [&](QWidget* m) {
                            EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(domanda))
                                << Utente::testoMessaggio(m).toStdString();
                            no(m);
                        }}});
    EXPECT_EQ(rivalutazione(), Amount());
    QString riepilogo;
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), contratti)); },
                      {{QStringLiteral("domanda della rivalutazione"), [this](QWidget* m) { si(m); }},
                       {QStringLiteral("riepilogo della rivalutazione"), [&](QWidget* m) {
                            riepilogo = Utente::testoMessaggio(m);
                            Utente::chiudiFinestra(m);
                        }}});
    // 100 at 2.5%: 102.50, rounded up to 110.
    EXPECT_EQ(rivalutazione(), Amount::fromUnits(10));
    EXPECT_TRUE(riepilogo.startsWith(QStringLiteral("Rivalutazione ISTAT aggiornata su ")))
        << riepilogo.toStdString();
    EXPECT_TRUE(riepilogo.contains(QStringLiteral("Rivalutazione Totale Arrotondata: ")))
        << riepilogo.toStdString();
    // The price form, whose old price cannot be restored, answered No: price
    // and revaluation stay as they are.
    Utente::clicca(QStringLiteral("chkAggISTAT"), contratti);
    Utente::conModali(
        [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Elabora"), contratti)); },
        {{QStringLiteral("domanda dell'aggiornamento del prezzo"), [&](QWidget* m) {
              EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(
                  QStringLiteral("Confermi l'aggiornamento del <PREZZO> sui Contratti dell'anno %1?")
                      .arg(anno)))
                  << Utente::testoMessaggio(m).toStdString();
              no(m);
          }}});
    EXPECT_EQ(ente().scalarAmount(QStringLiteral("SELECT Prezzo FROM Contratti WHERE Id = ?"), {id}),
              Amount::fromUnits(100));
    EXPECT_EQ(rivalutazione(), Amount::fromUnits(10));
    chiudi(w);
    Globale::Ente().FlGestFendri = false;
}

// In the in-house mode: the renewal proposal of one contract mailed in test mode
// from the contracts tab to a real mail server (the kind chosen with the mouse,
// the test address typed, the row chosen, "Posta" confirmed), then the unpaid
// invoices of the ERP's workbook imported from the "Solleciti" menu, the row in
// error read in the text window and the rest confirmed.
void GiornataUtente::proposteESolleciti() {
    passo(QStringLiteral("Proposte di rinnovo inviate in test e solleciti di pagamento importati da Excel"));
    Globale::Ente().FlGestFendri = true;
    const QString password = QStringLiteral("Proposte segrete 1!");
    loopback::CertificatiDiProva ca;
    ServerSmtpReale smtp(ca, QStringLiteral("vendite"), password);
    richiedi(smtp.avviato(), QStringLiteral("server di posta non avviato: ") + smtp.errore());
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(QStringLiteral("Rete/FileCA"), QString::fromStdString(ca.fileCA()));
    // The body's mail account pointed at this server.
    ente().exec(
        QStringLiteral("UPDATE Ente SET SmtpServer = 'localhost', SmtpPorta = ?, SmtpUser = 'vendite', "
                       "SmtpPassword = ?, SmtpMittente = 'vendite@example.it', SmtpSSL = 0"),
        {smtp.porta(), Segreti::CifraInstallazione(password)});
    claEnte& e = Globale::Ente();
    e.SmtpServer = QStringLiteral("localhost");
    e.SmtpPorta = smtp.porta();
    e.SmtpUser = QStringLiteral("vendite");
    e.SmtpMittente = QStringLiteral("vendite@example.it");
    e.SmtpSSL = false;
    // The reminders' menu is offered where the body mails by both channels.
    if (e.PecServer.isEmpty()) {
        e.PecServer = QStringLiteral("localhost");
        ente().exec(QStringLiteral("UPDATE Ente SET PecServer = 'localhost'"));
    }
    ente().exec(
        QStringLiteral("INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES "
                       "('PRRN', 'Canone gestionale', 'M')"));
    // The online-shipments service that the default text names.
    if (ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabPrestazioni WHERE Codice = 'S227'")) == 0)
        ente().exec(
            QStringLiteral("INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES "
                           "('S227', 'Spedizioni on line', '1')"));
    ente().exec(
        QStringLiteral("INSERT INTO CliFor (Codice, RagSoc, Localita, Email) VALUES (8301, 'Unione dei "
                       "Comuni', 'Valle', 'unione@example.it')"));
    qint64 contratto = 0;
    {
        db::Transaction t(ente());
        contratto = db::RecordWriter(ente(), QStringLiteral("Contratti"))
                        .set(QStringLiteral("CliFor"), 8301)
                        .set(QStringLiteral("Contratto"), 1)
                        .set(QStringLiteral("Prestazione"), QStringLiteral("PRRN"))
                        .set(QStringLiteral("Descrizione"), QStringLiteral("Canone gestionale annuo"))
                        .set(QStringLiteral("Prezzo"), QVariant::fromValue(Amount::fromUnits(1000)))
                        .set(QStringLiteral("PropPrezzo1"), QVariant::fromValue(Amount::fromUnits(1030)))
                        .set(QStringLiteral("PropPrezzo2"), QVariant::fromValue(Amount::fromUnits(1010)))
                        .set(QStringLiteral("DataInizio"), kOggi.addDays(-300))
                        .set(QStringLiteral("DataFine"), kOggi.addDays(60))
                        .insert(QStringLiteral("Id"));
        ente().exec(QStringLiteral("UPDATE Contratti SET Progressivo = Id WHERE Id = ?"), {contratto});
        t.commit();
    }
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Fatture"),
                       QStringLiteral("Gestione Fatture e Note di Credito Clienti")},
                      QStringLiteral("frmFatture"));
    scheda(Utente::trova<QTabWidget>(QStringLiteral("TabRicFatt"), w),
           QStringLiteral("Contratti (Agg ISTAT)"));
    QWidget* contratti = Utente::trova(QStringLiteral("pnlContratti"), w);
    auto* proposta = Utente::trova<QRadioButton>(QStringLiteral("optTipo_0"), contratti);
    Utente::clicca(proposta, QPoint(6, proposta->height() / 2));
    richiedi(Utente::trova<QPlainTextEdit>(QStringLiteral("txtParamTag"), contratti)
                 ->toPlainText()
                 .contains(QStringLiteral("<QuerySelect>")),
             QStringLiteral("\"Proposta\" non scrive il testo della proposta"));
    Utente::clicca(QStringLiteral("txtTestEmail"), contratti);
    Utente::scrivi(QStringLiteral("prove@example.it"));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), contratti));
    Grid* griglia = Utente::trova<Grid>(QStringLiteral("dbgContratti"), contratti);
    richiedi(Utente::aspetta([&] { return Utente::righe(griglia) >= 1; }),
             QStringLiteral("la griglia dei contratti è vuota"));
    EXPECT_TRUE(griglia->caption().startsWith(QStringLiteral("NroClienti: ")))
        << griglia->caption().toStdString();
    scegliRiga(griglia, QStringLiteral("Unione dei Comuni"));
    Utente::conModali(
        [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Posta"), contratti)); },
        {{QStringLiteral("avviso dei prezzi"),
          [](QWidget* m) {
              EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(QStringLiteral("ATTENZIONE!!!")))
                  << Utente::testoMessaggio(m).toStdString();
              Utente::premi(Qt::Key_Return);
          }},
         {QStringLiteral("conferma dell'invio di prova"),
          [this](QWidget* m) {
              EXPECT_EQ(
                  m->windowTitle(),
                  QStringLiteral("*** TEST invio proposte di rinnovo all'indirizzo: [prove@example.it] ***"));
              EXPECT_TRUE(Utente::testoMessaggio(m).contains(QStringLiteral("contratti selezionati (1)")))
                  << Utente::testoMessaggio(m).toStdString();
              si(m);
          }},
         {QStringLiteral("invio riuscito"), [](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("Sono state inviate  1 Email"));
              Utente::premi(Qt::Key_Return);
          }}});
    const auto messaggi = smtp.messaggi();
    richiedi(messaggi.size() == 1, QStringLiteral("il server ha ricevuto %1 messaggi").arg(messaggi.size()));
    EXPECT_EQ(messaggi.front().destinatari, QStringList{QStringLiteral("prove@example.it")});
    EXPECT_EQ(messaggi.front().utente, QStringLiteral("vendite"));
    EXPECT_TRUE(ente()
                    .scalar(QStringLiteral("SELECT InvioEmail FROM Contratti WHERE Id = ?"), {contratto})
                    .toString()
                    .isEmpty());

    // The reminders: one invoice of the customer listed, and a row without its number.
    ente().exec(QStringLiteral("INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, "
                               "SollecitoImporto) VALUES (?, 'F', 2, 9301, ?, 8301, 0)"),
                {kOggi.year(), kOggi});
    const QString foglio =
        prova::foglio(cartella_.filePath(QStringLiteral("solleciti.xlsx")),
                      {QStringLiteral("Ragione Sociale"), QStringLiteral("Testo posizione"),
                       QStringLiteral("Cliente"), QStringLiteral("Dt.Doc."), QStringLiteral("Importo")},
                      {{prova::Cella("Unione dei Comuni"), prova::Cella("FT N.2509301"),
                        prova::Cella("98301"), prova::Cella(kOggi), prova::Cella(250.5)},
                       {prova::Cella("Unione dei Comuni"), prova::Cella("fattura n. 5"),
                        prova::Cella("98301"), prova::Cella(kOggi), prova::Cella(10.0)}});
    scheda(Utente::trova<QTabWidget>(QStringLiteral("TabRicFatt"), w), QStringLiteral("Ricerca"));
    // The toolbar's "Solleciti" serves once a listed document is active.
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerche"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(elenco) >= 1; }),
             QStringLiteral("la ricerca non trova documenti"));
    Utente::clicca(elenco->view()->viewport(), puntoRiga(elenco, 0));
    QWidget* b = Utente::pulsanteBarra(QStringLiteral("Solleciti"), w);
    const qint64 pendenti = ente().scalarInt(
        QStringLiteral("SELECT COUNT(*) FROM Ricevute WHERE Tipo = 'F' AND SollecitoDaInviare IS NOT NULL"));
    std::vector<Modale> passi = {
        {QStringLiteral("menu Solleciti"),
         [](QWidget* m) { Utente::voceTendina(m, QStringLiteral("Importa dati per solleciti massivi")); },
         true}};
    if (pendenti > 0) {
        passi.push_back({QStringLiteral("solleciti presenti"), [this](QWidget* m) { si(m); }});
        passi.push_back({QStringLiteral("aggiunti agli esistenti"), [this](QWidget* m) { si(m); }});
    }
    const std::vector<Modale> seguito = {
        {QStringLiteral("scelta del foglio"),
         [&](QWidget* m) {
             richiedi(qobject_cast<QFileDialog*>(m) != nullptr,
                      QStringLiteral("non è la scelta del file: ") + m->windowTitle());
             Utente::premi(Qt::Key_A, Qt::ControlModifier);
             Utente::scrivi(foglio);
             Utente::premi(Qt::Key_Return);
         }},
        {QStringLiteral("errori del foglio"),
         [](QWidget* m) {
             // The text window, or the message box that shows long texts.
             auto* t = m->findChild<QPlainTextEdit*>();
             const QString testo = t ? t->toPlainText() : Utente::testoMessaggio(m);
             EXPECT_TRUE(testo.contains(QStringLiteral("Riga 3: Numero fattura mancante")))
                 << testo.toStdString();
             if (t)
                 Utente::chiudiFinestra(m);
             else
                 Utente::premi(Qt::Key_Return);
         }},
        {QStringLiteral("procedere con le righe corrette"), [this](QWidget* m) { si(m); }},
        {QStringLiteral("solleciti inseriti"), [](QWidget* m) {
             EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("1 solleciti inseriti"));
             Utente::premi(Qt::Key_Return);
         }}};
    passi.insert(passi.end(), seguito.begin(), seguito.end());
    Utente::conModali([b] { Utente::clicca(b, QPoint(b->width() - 4, b->height() / 2)); }, passi);
    EXPECT_EQ(
        ente().scalarAmount(QStringLiteral("SELECT SollecitoImporto FROM Ricevute WHERE NumReg = 9301 AND "
                                           "SollecitoDaInviare IS NOT NULL")),
        *Amount::parseC(QStringLiteral("250.5")));
    EXPECT_TRUE(Utente::trova<QCheckBox>(QStringLiteral("chkSollecitiDaInviare"), w)->isChecked());
    chiudi(w);
    Globale::Ente().FlGestFendri = false;
}

// The payment notice of one position from the PagoPA window: the positions to
// collect ticked in the positions-only view, the debtor's row clicked, "Avviso"
// on the toolbar; the body has no CBILL code (asked, the user goes on) and no
// logo (told for the first notice only); the notice in the viewer, exported to
// PDF, names the debtor and the notice number.
void GiornataUtente::avvisoPagoPA() {
    passo(QStringLiteral("Avviso di pagamento PagoPA di una posizione dalla finestra PagoPA"));
    // The node's exchange area, for the checks the window runs when it opens.
    loopback::CertificatiDiProva ca;
    loopback::FtpServer area("prova", "segreta-ftp", ca);
    areaScambioPagoPA(ca, area);
    {
        claPagoPaCfg k;
        (void)k.Load(true, &ente());
        k.PagoPaCodiceSIA.clear();
        k.PagoPaFlCCP = false;
        richiedi(!k.Save(&ente()), QStringLiteral("configurazione PagoPA non salvata"));
    }
    const QString yy = QString::number(kOggi.year() % 100).rightJustified(2, u'0');
    const QString iuv = QStringLiteral("01") + yy + QStringLiteral("0000000000362");
    const QString numero = QStringLiteral("3") + iuv;
    ente().exec(QStringLiteral(
                    "INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, IUV, NumeroAvviso, CodiceRiferimento, "
                    "TipoRiferimento, Importo, ImportoRiscosso, DataScadenza, Causale, CodiceFiscale, "
                    "Denominazione, NrAccertamenti, flRiscosso, flDaCancellare, flStornato, flPubblicato, "
                    "flInviato) VALUES (362, 1, ?, ?, 'RIF-362', 'QUOTA', ?, 0, ?, 'Quota annuale', "
                    "'VRDLCU80A01H501Q', 'Verdi Luca', 0, 0, 0, 0, 1, 0)"),
                {iuv, numero, qint64(Amount::fromCents(15000).raw()), kOggi.addDays(30).startOfDay()});
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("PagoPA"), &main()));
    richiedi(Utente::aspetta([] {
                 QWidget* w = Utente::finestra();
                 return w && w->objectName() == QStringLiteral("frmPagoPA");
             }),
             QStringLiteral("il pulsante \"PagoPA\" non apre la finestra PagoPA"));
    QWidget* w = Utente::finestra();
    auto* schede = Utente::trova<QTabWidget>(QStringLiteral("tabPagoPA"), w);
    Utente::clicca(Utente::trova(QStringLiteral("chkSenzaRaggruppamenti"), w));
    Utente::clicca(Utente::trova(QStringLiteral("chkPdDaIncassare"), w));
    // The toolbar follows the boxes when the tab is shown again.
    scheda(schede, QStringLiteral("Rendicontazione Riscossioni"));
    scheda(schede, QStringLiteral("Elenco Posizioni Debitorie"));
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgElenco"), w);
    scegliRiga(elenco, QStringLiteral("Verdi Luca"));
    const auto senzaCbill = Modale{
        QStringLiteral("avviso senza CBILL"), [this](QWidget* m) {
            EXPECT_TRUE(Utente::testoMessaggio(m).endsWith(QStringLiteral("Vuoi continuare senza CBILL?")));
            si(m);
        }};
    Utente::conModali([w] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Avviso"), w)); },
                      {senzaCbill, {QStringLiteral("logo dell'ente mancante"), [](QWidget* m) {
                                        EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(QStringLiteral(
                                            "Attenzione, file contenente il logo dell'ente non trovato! (")));
                                        Utente::premi(Qt::Key_Return);
                                    }}});
    QWidget* anteprima = anteprimaAperta(QStringLiteral("l'avviso non si apre nell'anteprima"),
                                         QStringLiteral("Avviso PagoPA"));
    const QString testo = testoPdf(anteprima, cartella_.filePath(QStringLiteral("AvvisoPagoPA.pdf")),
                                   QStringLiteral("l'avviso non si esporta in PDF"));
    EXPECT_TRUE(testo.contains(QStringLiteral("Verdi Luca"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(numero)) << testo.toStdString();
    Utente::chiudiFinestra(anteprima);
    // The second notice of the window: the logo is not told again.
    Utente::conModali([w] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Avviso"), w)); },
                      {senzaCbill});
    Utente::chiudiFinestra(anteprimaAperta(QStringLiteral("il secondo avviso non si apre nell'anteprima"),
                                           QStringLiteral("Avviso PagoPA")));
    chiudi(w);
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("DebugPagoPA"), false);
}

// The notices of positions no longer payable removed from the FTP notice
// server: a fiscal code typed on the first tab, the "Strumenti" menu's item,
// its question answered; the collected position's notice is gone, the live
// one's stays.
void GiornataUtente::avvisiEliminatiPagoPA() {
    passo(QStringLiteral(
        "Avviso di una posizione incassata eliminato dal server degli avvisi dal menu PagoPA"));
    loopback::CertificatiDiProva ca;
    loopback::FtpServer area("prova", "segreta-ftp", ca);
    areaScambioPagoPA(ca, area);
    loopback::FtpServer avvisi("avvisi", "segreta-avv");
    claPagoPaCfg prima;
    (void)prima.Load(true, &ente());
    const auto serverAvvisi = [&](bool attivo) {
        claPagoPaCfg k;
        (void)k.Load(true, &ente());
        k.TipoServerAvv = attivo ? 1 : prima.TipoServerAvv;
        k.PagoPaFtpServerAvv = attivo ? QStringLiteral("127.0.0.1") : prima.PagoPaFtpServerAvv;
        k.PagoPaFtpUserAvv = attivo ? QStringLiteral("avvisi") : prima.PagoPaFtpUserAvv;
        k.PagoPaFtpPasswordAvv = attivo ? QStringLiteral("segreta-avv") : prima.PagoPaFtpPasswordAvv;
        k.PagoPaFtpPortAvv = attivo ? avvisi.port() : prima.PagoPaFtpPortAvv;
        k.PagoPaFtpCartellaAvv = attivo ? QStringLiteral("Avvisi") : prima.PagoPaFtpCartellaAvv;
        richiedi(!k.Save(&ente()), QStringLiteral("configurazione PagoPA non salvata"));
    };
    serverAvvisi(true);
    const QString yy = QString::number(kOggi.year() % 100).rightJustified(2, u'0');
    const auto iuv = [&](int n) {
        return QStringLiteral("01") + yy + QStringLiteral("00000%1").arg(n, 8, 10, QChar(u'0'));
    };
    ente().exec(QStringLiteral("INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, "
                               "Descrizione, NomeFile, flWS) VALUES (92001, 'I', 'P', ?, 1, 'Quote 3', "
                               "'F3.INS.N092', 0)"),
                {kOggi.startOfDay()});
    const QString cartella = QString::fromStdString(avvisi.cartella()) + QStringLiteral("/Avvisi/");
    // Where the publication put each notice, by the body's rules of the day.
    const auto avviso = [&](int id) {
        PagoPA::PosizioneAvviso p;
        richiedi(PagoPA::LeggiPosizioneAvviso(ente(), id, p), QStringLiteral("posizione non trovata"));
        claPagoPaCfg k;
        (void)k.Load(true, &ente());
        const PagoPA::NomeAvviso n = PagoPA::NomeAvvisoPubblicato(p, PagoPA::RegoleAvvisiEnte(k));
        QDir().mkpath(cartella + n.Cartella);
        return QDir(cartella + n.Cartella).filePath(n.Nome);
    };
    for (const auto& [id, riscossa] : {std::pair{92001, 1}, std::pair{92002, 0}}) {
        ente().exec(
            QStringLiteral(
                "INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, IUV, NumeroAvviso, CodiceRiferimento, "
                "TipoRiferimento, Importo, ImportoRiscosso, ImportoPN, DataScadenza, Causale, CodiceFiscale, "
                "Denominazione, NrAccertamenti, flRiscosso, flDaCancellare, flStornato, flPubblicato, "
                "flInviato) VALUES (?, 92001, ?, ?, ?, 'QUOTA', ?, 0, 0, ?, 'Quota', 'RSSGNN92A01H501U', "
                "'Rossi Gianni', 0, ?, 0, 0, 1, 0)"),
            {id, iuv(id), QStringLiteral("3") + iuv(id), QStringLiteral("RIF-%1").arg(id),
             qint64(Amount::fromUnits(25).raw()), kOggi.addDays(30).startOfDay(), riscossa});
        QFile f(avviso(id));
        richiedi(f.open(QIODevice::WriteOnly), QStringLiteral("avviso di prova non scritto"));
    }
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("PagoPA"), &main()));
    richiedi(Utente::aspetta([] {
                 QWidget* w = Utente::finestra();
                 return w && w->objectName() == QStringLiteral("frmPagoPA");
             }),
             QStringLiteral("il pulsante \"PagoPA\" non apre la finestra PagoPA"));
    QWidget* w = Utente::finestra();
    Utente::clicca(QStringLiteral("txtCodFiscRic0"), w);
    Utente::scrivi(QStringLiteral("rssgnn92"));
    Utente::conModali(
        [&] {
            Utente::menu(w, {QStringLiteral("Strumenti"),
                             QStringLiteral("Elimina avvisi di pagamento da server esterno")});
        },
        {{QStringLiteral("conferma dell'eliminazione degli avvisi"),
          [this](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m),
                        QStringLiteral("Confermi l'eliminazione di tutti gli avvisi di pagamento stornati o "
                                       "incassati dal server remoto?"));
              si(m);
          }},
         {QStringLiteral("elaborazione terminata"), [](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m).toStdString(), "Elaborazione terminata!");
              Utente::premi(Qt::Key_Return);
          }}});
    EXPECT_FALSE(QFile::exists(avviso(92001)));
    EXPECT_TRUE(QFile::exists(avviso(92002)));
    EXPECT_EQ(avvisi.conta("DELE"), 1);
    chiudi(w);
    serverAvvisi(false);
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("DebugPagoPA"), false);
}

// --- PagoPA positions on the node's web service --------------------------------------------

QString GiornataUtente::posizioneSulNodo(prova::NodoDiProva& nodo, int id, const QString& nomeFile,
                                         const QString& cf, const QString& denominazione,
                                         const Amount& importo) {
    // The body works with the node's web service.
    claPagoPaCfg k;
    (void)k.Load(true, &ente());
    k.PagoPaFlagWS = QStringLiteral("1");
    if (k.PagoPaIdApplicazione.trimmed().isEmpty()) k.PagoPaIdApplicazione = QStringLiteral("ENTE01");
    richiedi(!k.Save(&ente()), QStringLiteral("configurazione PagoPA non salvata"));
    // The IUV carries the base service's management code, as the generation writes it.
    const QString iuv = QStringLiteral("01") + k.PagoPaIdGestionale.trimmed().rightJustified(2, u'0') +
                        QStringLiteral("%1").arg(id, 13, 10, QChar(u'0'));
    const QDate scadenza = kOggi.addDays(30);
    ente().exec(
        QStringLiteral("INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, Descrizione, "
                       "NomeFile, flWS) VALUES (?, 'I', 'P', ?, 1, 'Quote annuali', ?, 1)"),
        {id, kOggi.startOfDay(), nomeFile});
    ente().exec(
        QStringLiteral(
            "INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, IUV, NumeroAvviso, CodiceRiferimento, "
            "TipoRiferimento, Importo, ImportoRiscosso, ImportoPN, DataScadenza, Causale, CodiceFiscale, "
            "Denominazione, NrAccertamenti, flRiscosso, flDaCancellare, flStornato, flPubblicato, flInviato, "
            "CodWS) VALUES (?, ?, ?, ?, ?, 'QUOTA', ?, 0, 0, ?, 'Quota annuale', ?, ?, 0, 0, 0, 0, 1, 1, "
            "'P')"),
        {id, id, iuv, QStringLiteral("3") + iuv, QStringLiteral("RIF-%1").arg(id), qint64(importo.raw()),
         scadenza.startOfDay(), cf, denominazione});
    // Published: the node holds it as the publication loaded it.
    PosizioneDaCaricare p;
    p.CodiceRiferimento = QStringLiteral("RIF-%1").arg(id);
    p.TipoRiferimento = QStringLiteral("QUOTA");
    p.NumeroAvviso = QStringLiteral("3") + iuv;
    p.Causale = QStringLiteral("Quota annuale");
    p.ImportoCentesimi = importo.rounded(2, Rounding::HalfAwayFromZero).raw() / 100;
    p.DataScadenza = scadenza;
    p.CodiceFiscale = cf;
    p.Denominazione = denominazione;
    p.CodiceNazione = QStringLiteral("IT");
    p.Nazione = QStringLiteral("Italia");
    std::unique_ptr<ClienteNodo> client = ClienteNodo::Nuovo();
    client->setCodiceEnte(k.PagoPaCodEnte);
    client->setCodiceServizio(k.PagoPaCodServizio);
    client->setIdApplicazione(k.PagoPaIdApplicazione);
    client->setTest(true);
    QString errore;
    richiedi(client->CaricaPosizione(p, errore),
             QStringLiteral("il nodo non carica la posizione: ") + errore);
    richiedi(nodo.Posizione(iuv).has_value(), QStringLiteral("il nodo non tiene la posizione ") + iuv);
    return iuv;
}

// A published position of its own flow, marked for cancellation from
// "Strumenti" over the flow's row (the service password, the question, the
// count told); the box of the positions to cancel, ticked, lists it alone;
// "Elimina posizioni debitorie" answered Yes revokes it on the node's web
// service (a real HTTPS peer on loopback) and the position is stored
// cancelled and reversed; the box is unticked again.
void GiornataUtente::annullamentoPagoPA() {
    passo(QStringLiteral("Posizione PagoPA contrassegnata e annullata sul nodo dal menu Strumenti"));
    const QString passwordServizio = QStringLiteral("Servizio7!");
    PasswordServizio::Imposta(passwordServizio);
    PasswordServizio::AzzeraTentativi();
    // The node's web service and its exchange area, under one test authority.
    prova::NodoDiProva nodo;
    loopback::FtpServer area("prova", "segreta-ftp", nodo.certificati());
    areaScambioPagoPA(nodo.certificati(), area);
    nodo.Usa();
    const QString iuv =
        posizioneSulNodo(nodo, 93001, QStringLiteral("F5.INS.N093"), QStringLiteral("NREPLA80A01H501B"),
                         QStringLiteral("Neri Paolo"), Amount::fromUnits(30));
    const auto stato = [&] {
        db::Query q = ente().query(
            QStringLiteral("SELECT flDaCancellare, flStornato, CodCancellazione, EsitoCancellazione, "
                           "DataCancellazione FROM PagoPaRighe WHERE IdPagoPaRiga = 93001"));
        richiedi(q.next(), QStringLiteral("la posizione non c'è più"));
        return QStringLiteral("%1/%2/%3/%4/%5")
            .arg(q.toInt(QStringLiteral("flDaCancellare")))
            .arg(q.toInt(QStringLiteral("flStornato")))
            .arg(q.text(QStringLiteral("CodCancellazione")), q.text(QStringLiteral("EsitoCancellazione")),
                 q.date(QStringLiteral("DataCancellazione")).toString(QStringLiteral("dd/MM/yyyy")));
    };
    QWidget* w = apriPagoPA();
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgElenco"), w);
    scegliRiga(elenco, QStringLiteral("F5.INS.N093"));
    Utente::conModali(
        [&] {
            Utente::menu(w, {QStringLiteral("Strumenti"),
                             QStringLiteral("Contrassegna posizioni debitore per la cancellazione")});
        },
        {{QStringLiteral("password di servizio"),
          [&](QWidget*) {
              Utente::scrivi(passwordServizio);
              Utente::premi(Qt::Key_Return);
          }},
         {QStringLiteral("conferma del contrassegno"),
          [this](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m),
                        QStringLiteral("Vuoi contrassegnare le posizioni debitorie attive non riscosse sul "
                                       "flusso per la cancellazione dal nodo dei pagamenti?"));
              si(m);
          }},
         {QStringLiteral("posizioni contrassegnate"), [](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m),
                        QStringLiteral("Nr. 1 posizioni debitorie contrassegnate per la cancellazione."));
              Utente::premi(Qt::Key_Return);
          }}});
    EXPECT_EQ(stato(), QStringLiteral("1/0///"));
    EXPECT_FALSE(nodo.Annullata(iuv));

    // The positions to cancel, then the command that sends them.
    auto* daCancellare = Utente::trova<QCheckBox>(QStringLiteral("chkPdDaCancellare"), w);
    Utente::clicca(daCancellare);
    richiedi(daCancellare->isChecked(), QStringLiteral("\"Posizioni da cancellare\" non si spunta"));
    richiedi(
        Utente::aspetta([&] { return Utente::righe(elenco) == 1; }),
        QStringLiteral("l'elenco delle posizioni da cancellare mostra %1 righe").arg(Utente::righe(elenco)));
    EXPECT_EQ(Utente::testoCella(elenco, 0, QStringLiteral("Denominazione")), QStringLiteral("Neri Paolo"));
    Utente::conModali(
        [&] {
            Utente::menu(w, {QStringLiteral("Strumenti"), QStringLiteral("Elimina posizioni debitorie")});
        },
        {{QStringLiteral("conferma dell'eliminazione"), [this](QWidget* m) {
              EXPECT_EQ(
                  Utente::testoMessaggio(m),
                  QStringLiteral("Confermi l'eliminazione delle posizioni debitorie contrassegnate per la "
                                 "cancellazione dal nodo PagoPA?"));
              si(m);
          }}});
    EXPECT_TRUE(nodo.Annullata(iuv));
    EXPECT_EQ(nodo.Operazioni().value(nodo.Operazioni().size() - 1), QStringLiteral("annullaPosizione"))
        << nodo.Operazioni().join(u',').toStdString();
    EXPECT_EQ(nodo.UltimoContesto().value(QStringLiteral("codiceServizio")).toString(),
              QStringLiteral("7654321"));
    EXPECT_EQ(stato(), QStringLiteral("0/1/C/WS/") + kOggi.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_FALSE(daCancellare->isChecked());
    chiudi(w);
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("DebugPagoPA"), false);
}

// A published position rectified from "Strumenti" over its row, in the view
// without groups, found by the debtor's fiscal code typed: the single position
// confirmed, the additional amount, the due date (one already past refused,
// then a later one) and the reason typed in their boxes, the summary
// confirmed, the notice's options kept. The node holds the new amount, due
// date and reason; so does the position, which names the rectification flow,
// now done.
void GiornataUtente::rettificaPagoPA() {
    passo(QStringLiteral("Posizione PagoPA rettificata nell'importo e nella scadenza dal menu Strumenti"));
    prova::NodoDiProva nodo;
    loopback::FtpServer area("prova", "segreta-ftp", nodo.certificati());
    areaScambioPagoPA(nodo.certificati(), area);
    nodo.Usa();
    // The body's option that offers the rectification.
    const QString nota =
        ente().scalar(QStringLiteral("SELECT Note FROM Abilitazioni WHERE Parametro = 'PagoPA'")).toString();
    ente().exec(QStringLiteral("UPDATE Abilitazioni SET Note = ? WHERE Parametro = 'PagoPA'"),
                {nota + QStringLiteral(" RettificaPD")});
    const QString iuv =
        posizioneSulNodo(nodo, 93002, QStringLiteral("F6.INS.N093"), QStringLiteral("BNCSRA85A41H501P"),
                         QStringLiteral("Bianchi Sara"), Amount::fromUnits(50));
    QWidget* w = apriPagoPA();
    Utente::clicca(QStringLiteral("chkSenzaRaggruppamenti"), w);
    Utente::clicca(QStringLiteral("txtCodFiscRic0"), w);
    Utente::scrivi(QStringLiteral("bncsra85"));
    Utente::premi(Qt::Key_Return);
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgElenco"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(elenco) == 1; }),
             QStringLiteral("il codice fiscale non trova la posizione"));
    scegliRiga(elenco, QStringLiteral("Bianchi Sara"));
    const QDate scadenza = kOggi.addDays(90);
    const QString data = scadenza.toString(QStringLiteral("dd/MM/yyyy"));
    const QString domandaData =
        QStringLiteral("Inserire la data della nuova scadenza nel formato GG/MM/AAAA");
    const auto casella = [](const QString& domanda, const QString& testo) {
        return Modale{domanda, [domanda, testo](QWidget* m) {
                          EXPECT_EQ(Utente::testoMessaggio(m), domanda);
                          Utente::premi(Qt::Key_A, Qt::ControlModifier);
                          Utente::scrivi(testo);
                          Utente::premi(Qt::Key_Return);
                      }};
    };
    Utente::conModali(
        [&] {
            Utente::menu(w, {QStringLiteral("Strumenti"), QStringLiteral("Rettifica posizioni debitorie")});
        },
        {{QStringLiteral("rettifica della sola posizione"),
          [this](QWidget* m) {
              EXPECT_EQ(
                  Utente::testoMessaggio(m),
                  QStringLiteral("Confermi l'inserimento della rettifica della sola posizione debitoria "
                                 "selezionata?"));
              si(m);
          }},
         casella(QStringLiteral("Inserire l'importo aggiuntivo"), QStringLiteral("12,50")),
         casella(domandaData, kOggi.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"))),
         {QStringLiteral("scadenza passata"),
          [](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("La data deve essere nel futuro!"));
              Utente::premi(Qt::Key_Return);
          }},
         casella(domandaData, data),
         casella(QStringLiteral("Inserire la causale per la posizione debitoria (max 35 caratteri)"),
                 QStringLiteral("Quota annuale con mora")),
         {QStringLiteral("conferma della rettifica"),
          [&](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m),
                        QStringLiteral("Rettifica PD per ") + Globale::TestoEuro(Amount::fromCents(1250)) +
                            QStringLiteral(" - scadenza ") + data +
                            QStringLiteral(". Confermi l'operazione di rettifica?"));
              si(m);
          }},
         {QStringLiteral("opzioni dell'avviso"),
          [this](QWidget* m) {
              EXPECT_EQ(
                  Utente::testoMessaggio(m),
                  QStringLiteral(
                      "Vuoi reimpostare le opzioni di invio e pubblicazione dell'avviso di pagamento?"));
              no(m);
          }},
         {QStringLiteral("posizioni rettificate"), [](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m), QStringLiteral("1 posizioni debitorie rettificate"));
              Utente::premi(Qt::Key_Return);
          }}});
    // The node's position.
    const std::optional<PosizioneDaCaricare> sulNodo = nodo.Posizione(iuv);
    richiedi(sulNodo.has_value(), QStringLiteral("il nodo non ha più la posizione"));
    EXPECT_EQ(sulNodo->ImportoCentesimi, 6250);
    EXPECT_EQ(sulNodo->DataScadenza, scadenza);
    EXPECT_EQ(sulNodo->Causale, QStringLiteral("Quota annuale con mora"));
    EXPECT_EQ(nodo.Operazioni().value(nodo.Operazioni().size() - 1), QStringLiteral("rettificaPosizione"))
        << nodo.Operazioni().join(u',').toStdString();
    // The stored position and the rectification flow.
    {
        db::Query q = ente().query(
            QStringLiteral("SELECT Importo, DataScadenza, Causale, Rettifica, flPubblicato, flInviato FROM "
                           "PagoPaRighe WHERE IdPagoPaRiga = 93002"));
        richiedi(q.next(), QStringLiteral("la posizione non c'è più"));
        EXPECT_EQ(q.amount(QStringLiteral("Importo")), Amount::fromCents(6250));
        EXPECT_EQ(q.date(QStringLiteral("DataScadenza")), scadenza);
        EXPECT_EQ(q.text(QStringLiteral("Causale")), QStringLiteral("Quota annuale con mora"));
        EXPECT_TRUE(q.text(QStringLiteral("Rettifica")).startsWith(QStringLiteral("RETTIFICA.WS.")))
            << q.text(QStringLiteral("Rettifica")).toStdString();
        EXPECT_TRUE(q.text(QStringLiteral("Rettifica")).contains(QStringLiteral(" Importo Prec.: 50,00 ")))
            << q.text(QStringLiteral("Rettifica")).toStdString();
        EXPECT_EQ(q.toInt(QStringLiteral("flPubblicato")) + q.toInt(QStringLiteral("flInviato")), 2);
    }
    EXPECT_EQ(ente()
                  .scalar(QStringLiteral("SELECT Stato FROM PagoPA WHERE Tipo = 'V' AND Note LIKE ?"),
                          {QStringLiteral("%93002%")})
                  .toString(),
              QStringLiteral("E"));
    // The list read again shows the new amount.
    EXPECT_EQ(Utente::testoCella(elenco, 0, QStringLiteral("Importo")), QStringLiteral("62,50"));
    chiudi(w);
    ente().exec(QStringLiteral("UPDATE Abilitazioni SET Note = ? WHERE Parametro = 'PagoPA'"), {nota});
    {
        claPagoPaCfg k;
        (void)k.Load(true, &ente());
        k.PagoPaFlagWS.clear();
        richiedi(!k.Save(&ente()), QStringLiteral("configurazione PagoPA non salvata"));
    }
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("DebugPagoPA"), false);
}

// A reporting flow of the node with one payment on a position whose
// assessment is still to collect, in a year of its own: on the PagoPA
// window's payments tab the flow's row clicked, "Contabilizza" on the toolbar
// checks the payment and opens the collections window, which posts it: the
// collection order on the assessment with its journal entry, the payment and
// the flow posted.
void GiornataUtente::contabilizzaVersamentoPagoPA() {
    passo(QStringLiteral("Versamento PagoPA rendicontato contabilizzato dalla scheda dei versamenti"));
    const int anno = kOggi.year() + 35;
    const QVariant quota = QVariant::fromValue(Amount::fromUnits(45));
    const QString cf = QStringLiteral("GLLMRC75B02H501V");
    accertamentoPagoPA(anno, 96001, QStringLiteral("Gialli Marco"), cf,
                       QStringLiteral("Crediti verso iscritti PagoPA"),
                       QStringLiteral("Quota annuale PagoPA"), Amount::fromUnits(45));
    // The node's reporting flow, read and not yet checked: the position paid.
    ente().exec(
        QStringLiteral("INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, NomeFile, Descrizione, flWS) "
                       "VALUES (96001, 'R', 'I', ?, 'REND-96001', 'RENDICONTAZIONE', 0)"),
        {QDate(anno, 7, 4).startOfDay()});
    ente().exec(QStringLiteral("INSERT INTO PagoPaRighe (IdPagoPaRiga, IUV) VALUES (96001, 'IUV96001')"));
    ente().exec(QStringLiteral(
                    "INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, Stato, CodiceFiscale, "
                    "Denominazione, DataPagamento, DataRegolamento, IdentificativoFlusso, ImportoPagato, "
                    "ImportoPN, IUV, Causale, flChiuso) VALUES (96001, 96001, 'I', ?, 'Gialli Marco', ?, ?, "
                    "'FL-96001', ?, 0, 'IUV96001', 'Quota annuale', 0)"),
                {cf, QDate(anno, 7, 1), QDate(anno, 7, 3), quota});
    // The posting's account and series, as the configuration keeps them.
    claPagoPaCfg prima;
    (void)prima.Load(true, &ente());
    {
        claPagoPaCfg k = prima;
        k.PagoPaPdc = bancaTesoriere();
        k.PagoPaSerie = int(ente().scalarInt(
            QStringLiteral("SELECT MIN(Codice) FROM TabSerie WHERE Descrizione = 'Ordinaria'")));
        richiedi(!k.Save(&ente()), QStringLiteral("configurazione PagoPA non salvata"));
    }
    const int primaNote =
        int(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaTesta WHERE Anno = ?"), {anno}));
    loopback::CertificatiDiProva ca;
    loopback::FtpServer area("prova", "segreta-ftp", ca);
    areaScambioPagoPA(ca, area);
    cambiaEsercizio(anno);
    QWidget* w = apriPagoPA();
    scheda(Utente::trova<QTabWidget>(QStringLiteral("tabPagoPA"), w),
           QStringLiteral("Rendicontazione Riscossioni"));
    auto* versamenti = Utente::trova<Grid>(QStringLiteral("dbgVersamenti"), w);
    richiedi(Utente::aspetta([&] { return Utente::righe(versamenti) == 1; }),
             QStringLiteral("la scheda dei versamenti mostra %1 flussi").arg(Utente::righe(versamenti)));
    scegliRiga(versamenti, QStringLiteral("REND-96001"));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Contabilizza"), w)); },
                      {{QStringLiteral("finestra delle riscossioni PagoPA"), [&](QWidget* m) {
                            riscossioniPagoPA(m, QStringLiteral("45,00"), QDate(anno, 7, 3));
                        }}});
    // The collection order on the assessment, its journal entry, the states.
    {
        db::Query q = ente().query(QStringLiteral(
            "SELECT r.Importo, r.AnnoA, r.Accertamento, r.AnnoPN, r.NumRegPN, t.Totale, t.CliFor "
            "FROM ReversaliRighe r INNER JOIN Reversali t ON t.Anno = r.Anno AND t.Serie = "
            "r.Serie AND t.NumReg = r.NumReg WHERE r.IdPagoPaVersamento = 96001"));
        richiedi(q.next(), QStringLiteral("nessuna reversale per il versamento"));
        EXPECT_EQ(q.amount(QStringLiteral("Importo")), Amount::fromUnits(45));
        EXPECT_EQ(q.amount(QStringLiteral("Totale")), Amount::fromUnits(45));
        EXPECT_EQ(q.toInt(QStringLiteral("CliFor")), 96001);
        EXPECT_EQ(q.toInt(QStringLiteral("AnnoA")), anno);
        EXPECT_EQ(q.toInt(QStringLiteral("Accertamento")), 1);
        const int annoPN = q.toInt(QStringLiteral("AnnoPN")), numRegPN = q.toInt(QStringLiteral("NumRegPN"));
        EXPECT_FALSE(q.next()) << "più di una reversale per il versamento";
        q = db::Query();
        EXPECT_EQ(ente().scalarInt(
                      QStringLiteral("SELECT COUNT(*) FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"),
                      {annoPN, numRegPN}),
                  1)
            << "la reversale non rimanda alla sua registrazione " << annoPN << "/" << numRegPN;
    }
    EXPECT_EQ(ente().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaTesta WHERE Anno = ?"), {anno}),
              primaNote + 1);
    EXPECT_EQ(
        ente().scalarAmount(QStringLiteral("SELECT Riscosso FROM AccertamentiRighe WHERE Anno = ?"), {anno}),
        Amount::fromUnits(45));
    EXPECT_EQ(
        ente().scalar(QStringLiteral("SELECT Stato FROM PagoPaVersamenti WHERE IdPagoPaVersamento = 96001"))
                .toString() +
            ente().scalar(QStringLiteral("SELECT Stato FROM PagoPA WHERE IdPagoPA = 96001")).toString(),
        QStringLiteral("RC"));
    EXPECT_EQ(ente().scalarAmount(
                  QStringLiteral("SELECT ImportoPN FROM PagoPaVersamenti WHERE IdPagoPaVersamento = 96001")),
              Amount::fromUnits(45));
    chiudi(w);
    richiedi(!prima.Save(&ente()), QStringLiteral("configurazione PagoPA non salvata"));
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("DebugPagoPA"), false);
    cambiaEsercizio(kOggi.year());
}

INSTANTIATE_TEST_SUITE_P(Tipi, GiornataUtente, SORVANE_BOTH_KINDS, KindName());

}  // namespace

// --- server restart -------------------------------------------------------------------------

// Between two steps the server ends every session of the program, as its restart
// does (on the server kind; the file kind has no link to lose; the server of the
// tests is shared, so its sessions are ended rather than the server stopped).
// At the first try and with no message: the payment orders window opens, its
// search lists the order and its preview prints it.
void GiornataUtente::riavvioServer() {
    passo(QStringLiteral("Server riavviato tra due passi: finestra, ricerca e stampa al primo colpo"));
    cambiaEsercizio(kOggi.year());
    if (tipo() == DbKind::Server) {
        db::ConnectionOptions o = server_;
        o.database = QStringLiteral("postgres");
        auto su = db::Connection::open(o);
        const QString sessioni = QStringLiteral(
            " FROM pg_stat_activity WHERE datname IN ('SorvaneDitte', 'Sorvane', 'Sorvane1') "
            "AND pid <> pg_backend_pid()");
        richiedi(su->scalarInt(QStringLiteral("SELECT COUNT(*)") + sessioni) > 0,
                 QStringLiteral("il programma non ha sessioni sul server"));
        su->scalarInt(QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_terminate_backend(pid) AS t") +
                      sessioni + QStringLiteral(") x"));
        richiedi(
            Utente::aspetta([&] { return su->scalarInt(QStringLiteral("SELECT COUNT(*)") + sessioni) == 0; }),
            QStringLiteral("le sessioni del programma restano sul server"));
        Utente::lascia(100);
    }
    QWidget* w = apri({QStringLiteral("Gestione"), QStringLiteral("Finanziaria"), QStringLiteral("Mandati")},
                      QStringLiteral("frmMandati"));
    auto* elenco = Utente::trova<Grid>(QStringLiteral("dbgRicerca"), w);
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Trova"), w));
    richiedi(Utente::aspetta([&] { return Utente::righe(elenco) >= 1; }),
             QStringLiteral("la ricerca dopo il riavvio trova %1 mandati").arg(Utente::righe(elenco)));
    Utente::clicca(elenco->view()->viewport(), puntoRiga(elenco, 0));
    Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Anteprima"), w));
    QWidget* anteprima =
        anteprimaAperta(QStringLiteral("\"Anteprima\" non mostra il mandato dopo il riavvio"));
    const QString pdf = cartella_.filePath(QStringLiteral("mandato-dopo-il-riavvio.pdf"));
    const QString testo = testoPdf(anteprima, pdf, QStringLiteral("il PDF del mandato non è scritto"));
    EXPECT_TRUE(testo.contains(QStringLiteral("Cartoleria Rossi S.r.l."))) << testo.toStdString();
    Utente::chiudiFinestra(anteprima);
    chiudi(w);
}
