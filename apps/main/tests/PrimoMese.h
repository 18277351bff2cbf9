#pragma once
// The first-month day's fixture: its steps, the body it makes, the helpers
// its steps drive the windows with. The steps are defined in the files of the
// day (PrimoMese*.cpp), the test itself in PrimoMeseTest.cpp.

#include "apps/main/RegistrazioneProgramma.h"
#include "apps/main/tests/Passi.h"
#include "apps/main/tests/ProgrammaDiProva.h"
#include "apps/main/tests/Utente.h"
#include "common/excel/ZipXml.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/testing/TestDb.h"
#include "common/values/Amount.h"
#include "common/values/Versione.h"
#include "common/widgets/CampoRicerca.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "comms/claXML.h"
#include "invoices_window/frmFatture.h"
#include "shell/frmMain.h"
#include "shell/widgets/WindowSeams.h"
#include "treasury/claOI.h"
#include "updater/AggiornamentoInstallazione.h"
#include "updater/Definizioni.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeView>
#include <QWheelEvent>
#include <functional>
#include <iostream>

// A namespace of its own: the program's tests are compiled together, and the
// other days have helpers of the same names.
namespace primo_mese {

using giornata::anteprimaAperta;
using giornata::apri;
using giornata::chiudi;
using giornata::cliccaRigaAlbero;
using giornata::interrompi;
using giornata::Modale;
using giornata::puntoRiga;
using giornata::richiedi;
using giornata::salvaCome;
using giornata::scegliRiga;
using giornata::scheda;
using giornata::SchedeAperte;
using giornata::scorriFinoA;
using giornata::testoPdf;
using giornata::Utente;

using namespace Qt::StringLiterals;

inline const QDate kOggi(2026, 1, 12);
inline const QString kUtente = u"SYSADM"_s;
// Ten characters: the longest password the change window takes.
inline const QString kNuovaPassword = u"Gennaio026"_s;
inline const QString kEnte = u"Ordine dei Medici della Provincia di Prova"_s;
inline const QString kCodiceFiscaleEnte = u"80012345676"_s;
// The installation's service password, ten characters as the box takes.
inline const QString kPasswordServizio = u"Servizio7!"_s;

// The sources of the day: its own files and the helpers it drives the program
// with, as name patterns of the tests' folder.
inline const QStringList kSorgenti = {u"PrimoMese*"_s, u"Utente.*"_s, u"ProgrammaDiProva.*"_s};

// What a source of the day must not hold: a statement that writes rows, or a
// call that saves through an engine or the data layer. The words are split in
// this text so that the check does not find itself.
inline const QStringList kScrittureVietate = {
    u"\\b(INS"
    u"ERT|UPD"
    u"ATE|DEL"
    u"ETE)\\b"_s,
    u"(?i)\\bins"
    u"ert\\s+into\\b|\\bdel"
    u"ete\\s+from\\b|\\bupd"
    u"ate\\s+\\w+\\s+set\\b"_s,
    u"Record"
    u"Writer|Bulk"
    u"Insert|Next"
    u"Number"_s,
    u"\\bex"
    u"ec\\s*\\(|\\bSa"
    u"ve\\w*\\s*\\(|[.>]Sal"
    u"va\\w*\\s*\\("_s,
};

// The steps of the day, in order.
inline const QStringList kPassi = {
    u"Primo avvio e nuova installazione"_s,
    u"Accesso"_s,
    u"Cambio della password"_s,
    u"Nuovo ente ed esercizio"_s,
    u"Tabelle del nuovo ente: codici IVA, registri, numerazioni, causali e pagamenti"_s,
    u"Anagrafica Ente: denominazione, sede, codice fiscale e partita IVA"_s,
    u"Piano finanziario: capitolo di spesa e capitolo di entrata"_s,
    u"Piano dei conti economico: costo, fornitori, banca, IVA, ricavo, clienti"_s,
    u"Conto cassa delle numerazioni di mandati e reversali"_s,
    u"Fornitore con partita IVA e IBAN"_s,
    u"Previsione dei capitoli"_s,
    u"Impegno sul capitolo di spesa"_s,
    u"Voce e conto patrimoniale dell'IVA sugli acquisti"_s,
    u"Fattura elettronica ricevuta con IVA al 22 % registrata dalla prima nota rapida"_s,
    u"Flusso di tesoreria attivato dalle Abilitazioni e tipi di pagamento creati"_s,
    u"Mandato di pagamento della fattura"_s,
    u"Distinta con il mandato e flusso XML per il tesoriere"_s,
    u"Esportazione T2000 attivata dalle Abilitazioni e file del mandato"_s,
    u"Regime fiscale dell'ente per la fatturazione elettronica"_s,
    u"Prestazione delle fatture di vendita"_s,
    u"Fattura di vendita"_s,
    u"Fattura elettronica della vendita valida per lo schema"_s,
    u"Conti IVA vendite dell'ente e contabilizzazione della fattura"_s,
    u"Registro IVA vendite del mese in PDF"_s,
    // The month's VAT settlement (PrimoMeseIva.cpp).
    u"Progressivi IVA dell'anno creati dai Totali per periodo"_s,
    u"Liquidazione IVA di gennaio in anteprima"_s,
    // The professional's invoice with withholding, its payment and CU (PrimoMeseRitenute.cpp).
    u"Capitolo e conto delle ritenute erariali"_s,
    u"Collaborazione professionale con ritenuta d'acconto del 20 % e tributo 1040"_s,
    u"Professionista soggetto a ritenuta con codice fiscale e partita IVA"_s,
    u"Impegno per la parcella del professionista"_s,
    u"Parcella del professionista in prima nota con ritenuta d'acconto del 20 %"_s,
    u"Mandato della parcella al netto della ritenuta dalla prima nota rapida"_s,
    u"Versamento della ritenuta nel registro delle ritenute erariali"_s,
    u"Certificazione delle ritenute dell'anno in PDF"_s,
    // January closed once its entries are in (PrimoMeseIva.cpp).
    u"Liquidazione IVA di gennaio stampata in definitivo"_s,
    u"Categorie anagrafiche attivate e categoria degli iscritti"_s,
    u"Iscritto all'albo con la sua categoria"_s,
    u"Quote dell'anno calcolate e contabilizzate"_s,
    // PagoPA: configuration, the fees' positions, a notice, a reporting flow (PrimoMesePagoPA.cpp).
    u"PagoPA attivato dalle Abilitazioni e nodo configurato nella scheda Configurazione Servizio"_s,
    u"Posizioni debitorie delle quote generate e pubblicate sul nodo"_s,
    u"Avviso di pagamento della posizione in PDF con il codice QR"_s,
    u"Flusso di rendicontazione del versamento letto e contabilizzato come riscossione della quota"_s,
    u"Rilevazione del disavanzo economico in prima nota"_s,
    u"Chiusura dell'esercizio e apertura del successivo"_s,
};

// A financial chart's title with its category, chapter and item.
struct RamoFinanziario {
    QString tipo, lettera, titolo, categoria, capitolo, voce;
};
inline const RamoFinanziario kUscite = {u"Uscite"_s,
                                        u"U"_s,
                                        u"Spese correnti"_s,
                                        u"Funzionamento degli uffici"_s,
                                        u"Cancelleria e stampati"_s,
                                        u"Acquisto di cancelleria"_s};
// The item of the expense chapter the VAT of purchases is charged to.
inline const QString kVoceIvaAcquisti = u"IVA sugli acquisti"_s;
inline const RamoFinanziario kEntrate = {u"Entrate"_s,           u"E"_s,
                                         u"Entrate correnti"_s,  u"Contributi degli iscritti"_s,
                                         u"Quote associative"_s, u"Quote annuali degli iscritti"_s};

// The sub-accounts of the day: mastro.1.1 each, with the kind of its ledger; a
// sub-account that moves the budget names the chart's item it moves.
struct ContoEconomico {
    int mastro;
    QString tipo, desMastro, desConto, desPartita, anagrafica;
    bool iva;
    QString voceFin = {};
};
inline const ContoEconomico kConti[] = {
    {60,
     u"COSTI"_s,
     u"Costi per acquisti"_s,
     u"Materiali di consumo"_s,
     u"Cancelleria"_s,
     {},
     false,
     u"Acquisto di cancelleria"_s},
    {40, u"PASSIVITA`"_s, u"Debiti"_s, u"Debiti verso fornitori"_s, u"Fornitori"_s, u"Fornitori"_s, false},
    {20, u"ATTIVITA`"_s, u"Disponibilità liquide"_s, u"Depositi bancari"_s, u"Banca tesoriere"_s, {}, false},
    {25, u"ATTIVITA`"_s, u"Crediti tributari"_s, u"Erario"_s, u"IVA a credito"_s, {}, true},
    {70,
     u"PROVENTI"_s,
     u"Proventi istituzionali"_s,
     u"Contributi degli iscritti"_s,
     u"Quote annuali"_s,
     {},
     false,
     u"Quote annuali degli iscritti"_s},
    {15, u"ATTIVITA`"_s, u"Crediti"_s, u"Crediti verso clienti"_s, u"Iscritti e clienti"_s, u"Clienti"_s,
     false},
    {45, u"PASSIVITA`"_s, u"Debiti tributari"_s, u"Erario c/IVA"_s, u"IVA a debito"_s, {}, true},
    {80, u"PASSIVITA`"_s, u"Patrimonio netto"_s, u"Fondo di dotazione"_s, u"Fondo di dotazione"_s, {}, false},
    {90,
     u"PROVENTI"_s,
     u"Risultato economico"_s,
     u"Risultato dell'esercizio"_s,
     u"Disavanzo economico"_s,
     {},
     false},
};

// The financial item of the grid's active row picked with its cell's button
// ("DesPdcF"): the search lists it, Enter chooses it.
inline void voceDaPulsante(Grid* g, const QString& voce) {
    Utente::conModali([&] { Utente::pulsanteCellaAttiva(g, u"DesPdcF"_s); },
                      {{u"ricerca del conto finanziario "_s + voce, [voce](QWidget* m) {
                            scegliRiga(Utente::trova<Grid>(u"dbgRicerche"_s, m), voce);
                            Utente::premi(Qt::Key_Return);
                        }}});
}

// The account picked with F9 in a look-up box: the search lists it, Enter chooses it.
inline void contoDaRicerca(QWidget* w, const QString& casella, const QString& voce) {
    Utente::clicca(Utente::trova<CampoRicerca>(casella, w)->casella());
    Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                      {{u"ricerca del conto "_s + voce, [voce](QWidget* m) {
                            scegliRiga(Utente::trova<Grid>(u"dbgRicerche"_s, m), voce);
                            Utente::premi(Qt::Key_Return);
                        }}});
}

// The rows of a list whose cells show the text, counted.
inline int righeCon(Grid* elenco, const QString& testo) {
    QAbstractItemModel* m = elenco->view()->model();
    int n = 0;
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->index(r, c).data(Qt::DisplayRole).toString().contains(testo)) {
                ++n;
                break;
            }
    return n;
}

// A received electronic invoice of the supplier to the body: one line of
// paper at 22 % in split payment (a public body pays the VAT to the
// treasury itself), as its file.
inline QByteArray fatturaFornitore() {
    return QByteArray(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:FatturaElettronica versione=\"FPA12\" "
        "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">"
        "<FatturaElettronicaHeader><DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese>"
        "<IdCodice>01234567897</IdCodice></IdTrasmittente><ProgressivoInvio>00021</ProgressivoInvio>"
        "<FormatoTrasmissione>FPA12</FormatoTrasmissione><CodiceDestinatario>UFABCD</CodiceDestinatario>"
        "</DatiTrasmissione><CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese>"
        "<IdCodice>01234567897</IdCodice></IdFiscaleIVA><Anagrafica><Denominazione>Cartoleria Rossi S.r.l."
        "</Denominazione></Anagrafica><RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici><Sede>"
        "<Indirizzo>Via Roma 1</Indirizzo><CAP>00100</CAP><Comune>Roma</Comune><Provincia>RM</Provincia>"
        "<Nazione>IT</Nazione></Sede></CedentePrestatore><CessionarioCommittente><DatiAnagrafici>"
        "<CodiceFiscale>80012345676</CodiceFiscale><Anagrafica><Denominazione>Ordine dei Medici della "
        "Provincia di Prova</Denominazione></Anagrafica></DatiAnagrafici><Sede><Indirizzo>Via dei Mille 12"
        "</Indirizzo><CAP>00100</CAP><Comune>Prova</Comune><Provincia>RM</Provincia><Nazione>IT</Nazione>"
        "</Sede></CessionarioCommittente></FatturaElettronicaHeader><FatturaElettronicaBody><DatiGenerali>"
        "<DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento><Divisa>EUR</Divisa>"
        "<Data>2026-01-10</Data><Numero>F21</Numero><ImportoTotaleDocumento>122.00</ImportoTotaleDocumento>"
        "</DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi><DettaglioLinee><NumeroLinea>1"
        "</NumeroLinea><Descrizione>Carta A4</Descrizione><PrezzoUnitario>100.00</PrezzoUnitario>"
        "<PrezzoTotale>100.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>"
        "<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>100.00</ImponibileImporto>"
        "<Imposta>22.00</Imposta><EsigibilitaIVA>S</EsigibilitaIVA></DatiRiepilogo></DatiBeniServizi>"
        "</FatturaElettronicaBody></p:FatturaElettronica>\n");
}

class PrimoMese : public ::testing::TestWithParam<DbKind> {
  protected:
    // Names the next step of the day in the output; the step before is done.
    void passo(const QString& nome) { passi_.inizia(nome); }
    std::string nomePasso(int i) const { return passi_.nome(i); }
    void chiudiPasso() { passi_.chiudi(); }
    // The steps up to the last one given: a step that fails ends the day,
    // since the later steps need what it does.
    void giornata(const std::function<void()>& passi) {
        try {
            passi();
            chiudiPasso();
        } catch (const std::exception& e) {
            passi_.chiuso = passi_.corrente;
            ADD_FAILURE() << nomePasso(passi_.corrente) << ": " << e.what();
            std::cout << "[   ERRORE ] " << nomePasso(passi_.corrente) << std::endl;
        }
    }
    // The program's first start on a new machine, the installation made (on the
    // server by the administrator's updater first), and the day's set-up steps.
    void inizio() {
        (void)main();
        postazione_ = std::make_unique<giornata::NuovaPostazione>(kOggi);
        if (tipo() == DbKind::Server) installaServer();
    }
    void TearDown() override { postazione_.reset(); }

    void installaServer();
    void primoAvvio();
    void cambioPassword(QWidget* finestra);
    void enteEdEsercizio(QWidget* finestra);
    void esercizio(QWidget* finestra);
    void tabelleDelModello();
    void anagraficaEnte();
    void pianoFinanziario();
    void ramoFinanziario(const RamoFinanziario& ramo);
    void pianoDeiConti();
    void cassaNumerazioni();
    void fornitore();
    void previsione();
    void impegno();
    void parte(QWidget* w, const QString& parola);
    QWidget* nuovoImpegno(const QString& parte, int codiceParte, const QString& descrizione, int importo,
                          int& numero);
    void contoIvaAcquisti();
    void fatturaRicevuta();
    void registrazioneFattura(QWidget* finestra);
    void flussiTesoreria();
    void abilitazioni(const QList<std::array<QString, 2>>& parametri);
    void mandato();
    void distintaEFlusso();
    void fileT2000();
    void attivazioneFatturaPA();
    void prestazione();
    void fatturaVendita();
    void fatturaElettronicaVendita();
    void contabilizzaFattura();
    void stampeIva();
    void categorie();
    void iscritto();
    void quote();
    // The month's VAT settlement (PrimoMeseIva.cpp).
    void progressiviIva();
    void liquidazioneIva();
    void liquidazioneDefinitiva();
    QWidget* liquidazioneStampata(bool definitivo, const QString& pdf);
    QWidget* liquidazioneDiGennaio();
    std::pair<Amount, Amount> ivaDiGennaio(const QString& lato);

    // The professional's invoice with withholding, its payment and CU (PrimoMeseRitenute.cpp).
    void contiRitenute();
    void collaborazione();
    void professionista();
    void impegnoProfessionista();
    void parcella();
    void pagamentoNetto();
    void versamentoRitenuta();
    void certificazione();
    int professionista_ = 0, impegnoProfessionista_ = 0, parcella_ = 0;

    // PagoPA: configuration, the fees' positions, a notice, a reporting flow (PrimoMesePagoPA.cpp).
    void configurazionePagoPA();
    void posizioniPagoPA();
    void avvisoPagoPA();
    void rendicontazionePagoPA();
    QWidget* apriPagoPA(std::vector<Modale> allApertura = {});
    // The loopback node of the day's PagoPA steps, and the fee's position on it.
    std::shared_ptr<struct NodoPagoPADelGiorno> nodoPagoPA_;
    int posizionePagoPA_ = 0;
    QString iuv_, numeroAvviso_;

    // The day up to the sales invoice's posting and its VAT register.
    void finoAllaVendita() {
        inizio();
        primoAvvio();
        tabelleDelModello();
        anagraficaEnte();
        pianoFinanziario();
        pianoDeiConti();
        cassaNumerazioni();
        fornitore();
        previsione();
        impegno();
        contoIvaAcquisti();
        fatturaRicevuta();
        flussiTesoreria();
        mandato();
        distintaEFlusso();
        fileT2000();
        attivazioneFatturaPA();
        prestazione();
        fatturaVendita();
        fatturaElettronicaVendita();
        contabilizzaFattura();
        stampeIva();
    }
    void disavanzo();
    void chiusuraApertura();
    void elaborazioneAnno(const QString& voce, const QString& titolo, const QString& data);
    void cambiaEsercizio(int anno);
    // A search page's "Trova", the one row found opened with a double click.
    void apriUnico(QWidget* w, const QString& elenco, const QString& cosa) {
        auto* g = Utente::trova<Grid>(elenco, w);
        Utente::clicca(Utente::pulsanteBarra(u"Trova"_s, w));
        richiedi(Utente::aspetta([&] { return Utente::righe(g) == 1; }),
                 u"la ricerca trova %1 %2"_s.arg(Utente::righe(g)).arg(cosa));
        Utente::doppioClic(g->view()->viewport(), puntoRiga(g, 0));
    }
    // "Nuovo" of the window's toolbar opened by its arrow, an item of its menu
    // chosen; the modal windows that follow answered.
    void nuovoDaMenu(QWidget* w, const QString& voce, std::vector<Modale> poi = {}) {
        std::vector<Modale> modali{
            {u"menu di Nuovo"_s, [voce](QWidget* m) { Utente::voceTendina(m, voce); }, true}};
        for (Modale& m : poi) modali.push_back(std::move(m));
        Utente::conModali(
            [&] {
                QWidget* b = Utente::pulsanteBarra(u"Nuovo"_s, w);
                Utente::clicca(b, QPoint(b->width() - 4, b->height() / 2));
            },
            std::move(modali));
    }

    // The toolbar's "Salva" of a window.
    void salva(QWidget* w) { Utente::clicca(Utente::pulsanteBarra(u"Salva"_s, w)); }
    // "Salva" of the journal window's toolbar: the entry saved, as its message says.
    void salvaPrimaNota(QWidget* barra) {
        Utente::conModali(
            [&] { Utente::clicca(Utente::pulsanteBarra(u"Salva"_s, barra)); },
            {{u"registrazione salvata"_s, [](QWidget* m) {
                  EXPECT_TRUE(Utente::testoMessaggio(m).contains(u"Prima Nota aggiornata correttamente"_s))
                      << Utente::testoMessaggio(m).toStdString();
                  Utente::premi(Qt::Key_Return);
              }}});
    }
    // "Salva" of the quick entry's toolbar: what the save asks first answered by
    // `prima`, the insertion confirmed, the entry saved as its message says.
    void salvaPrimaNotaRapida(QWidget* barra, std::vector<Modale> prima = {}) {
        prima.push_back({u"conferma dell'inserimento"_s, [this](QWidget* m) {
                             EXPECT_EQ(Utente::testoMessaggio(m).toStdString(),
                                       "Confermi l'inserimento della registrazione?");
                             si(m);
                         }});
        prima.push_back({u"registrazione salvata"_s, [](QWidget* m) {
                             EXPECT_EQ(Utente::testoMessaggio(m).trimmed().toStdString(),
                                       "Prima Nota aggiornata correttamente");
                             Utente::premi(Qt::Key_Return);
                         }});
        Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Salva"_s, barra)); },
                          std::move(prima));
    }
    // A value typed into a cell of the grid's active row: a click on the cell,
    // the text, Enter; the cell then shows `atteso` (the text itself when empty).
    void cella(Grid* g, const QString& chiave, const QString& testo, const QString& atteso = {}) {
        const QString mostra = atteso.isEmpty() ? testo : atteso;
        Utente::cliccaCellaAttiva(g, chiave);
        Utente::scrivi(testo);
        Utente::premi(Qt::Key_Return);
        richiedi(Utente::testoCellaAttiva(g, chiave) == mostra,
                 u"la cella %1 mostra \"%2\" invece di \"%3\""_s.arg(
                     chiave, Utente::testoCellaAttiva(g, chiave), mostra));
    }
    void riga(Grid* g, const QList<std::array<QString, 3>>& celle) {
        for (const auto& c : celle) cella(g, c[0], c[1], c[2]);
    }
    void si(QWidget* m) { Utente::rispondi(m, u"Sì"_s); }
    void no(QWidget* m) { Utente::rispondi(m, u"No"_s); }
    // A box of a window: a click on it, what it held selected, the text typed.
    static void campo(QWidget* w, const QString& nome, const QString& testo) {
        Utente::clicca(nome, w);
        Utente::premi(Qt::Key_A, Qt::ControlModifier);
        Utente::scrivi(testo);
    }
    // Rows read back to check what the windows kept.
    db::Connection& ente() { return *Globale::Run().cnAzienda; }

    DbKind tipo() const { return GetParam(); }
    frmMain& main() { return giornata::principale(); }

    std::unique_ptr<giornata::NuovaPostazione> postazione_;
    giornata::Passi passi_{kPassi};
    QString passwordIniziale_;
    bool passwordServizioScritta_ = false;
    int fornitore_ = 0, impegno_ = 0, mandato_ = 0, socio_ = 0;
    // Where the user saves the day's files.
    QTemporaryDir cartella_;
    db::ConnectionOptions server_;
    QString consegna_;
};

}  // namespace primo_mese
