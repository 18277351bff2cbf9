// The first month's PagoPA at the keyboard: the switch in "Gestione
// Abilitazioni", the node typed in the PagoPA window's configuration tab, the
// member's fee made a debt position published on the node, its payment notice
// written as PDF and read back, and the node's report of its payment read and
// posted as the fee's collection. The node is a real HTTPS peer on loopback
// (its web service); it is the outside world, not data set-up.

#include "apps/main/tests/PrimoMese.h"
#include "pagopa/tests/NodoDiProva.h"
#include "pagopa_window/frmPagoPA.h"

#include <QListWidget>
#include <QPlainTextEdit>

namespace primo_mese {

// The intermediary node the body is connected to, for the rest of the day.
struct NodoPagoPADelGiorno {
    explicit NodoPagoPADelGiorno(const QString& codiceFiscaleEnte) : nodo(codiceFiscaleEnte) { nodo.Usa(); }
    prova::NodoDiProva nodo;
};

namespace {

// The node's codes the body received when it joined: its creditor code, the
// base service, its management code and application id.
const QString kPagoPACodEnte = u"1234567"_s;
const QString kPagoPAServizio = u"7654321"_s;
const QString kPagoPAIdGestionale = u"01"_s;
const QString kPagoPAIdApplicazione = u"ENTE01"_s;

}  // namespace

// The PagoPA window from the main toolbar's "Pago PA" (the toolbar shown for
// the click and hidden again, as the day works without it); the messages it
// shows on opening answered by `allApertura`.
QWidget* PrimoMese::apriPagoPA(std::vector<Modale> allApertura) {
    const auto barraGrandi = [this] {
        Utente::menu(&main(), {u"Visualizza"_s, u"Barra degli strumenti"_s, u"Pulsanti grandi"_s});
    };
    auto* barra = main().findChild<QToolBar*>(u"Toolbar"_s, Qt::FindDirectChildrenOnly);
    const bool nascosta = barra == nullptr || !barra->isVisible();
    if (nascosta) barraGrandi();
    Utente::conModali([this] { Utente::clicca(Utente::pulsanteBarra(u"PagoPA"_s, &main())); },
                      std::move(allApertura));
    // The window came up behind the messages it showed: the user clicks on it.
    if (QWidget* f = main().findChild<QWidget*>(u"frmPagoPA"_s);
        f && f->isVisible() && Utente::finestra() != f)
        Utente::clicca(Utente::trova<QTabWidget>(u"tabPagoPA"_s, f)->tabBar());
    richiedi(Utente::aspetta([] {
                 QWidget* w = Utente::finestra();
                 return w && w->objectName() == u"frmPagoPA"_s;
             }),
             u"il pulsante \"Pago PA\" non apre la finestra PagoPA (la finestra attiva è %1)"_s.arg(
                 Utente::finestra() ? Utente::finestra()->objectName() : u"nessuna"_s));
    QWidget* w = Utente::finestra();
    if (nascosta) barraGrandi();
    return w;
}

// PagoPA switched on as the README says; the window then names the tab where
// the node is typed: Alt+X and the service password open it, the body's codes,
// the base service with its collection account (F9) and series, the exchange
// area's account and the web-service option are typed and saved.
void PrimoMese::configurazionePagoPA() {
    passo(u"PagoPA attivato dalle Abilitazioni e nodo configurato nella scheda Configurazione Servizio"_s);
    abilitazioni({{u"PagoPA"_s, u"1"_s}});
    nodoPagoPA_ = std::make_shared<NodoPagoPADelGiorno>(kCodiceFiscaleEnte);
    // The message names where the node's parameters go; the window's set-up
    // steps each tell it, as the tab's load does again.
    const auto parametriMancanti = [](bool facoltativa) {
        return Modale{u"parametri del nodo mancanti"_s,
                      [](QWidget* m) {
                          const QString t = Utente::testoMessaggio(m);
                          EXPECT_TRUE(t.startsWith(u"Attenzione, parametri di connessione al nodo"_s))
                              << t.toStdString();
                          EXPECT_TRUE(t.contains(u"scheda \"Configurazione Servizio\""_s)) << t.toStdString();
                          Utente::premi(Qt::Key_Return);
                      },
                      false, facoltativa};
    };
    QWidget* w = apriPagoPA({parametriMancanti(false), parametriMancanti(true), parametriMancanti(true),
                             parametriMancanti(true)});
    auto* schede = Utente::trova<QTabWidget>(u"tabPagoPA"_s, w);
    Utente::conModali([] { Utente::premi(Qt::Key_X, Qt::AltModifier); },
                      {{u"password di servizio"_s,
                        [](QWidget*) {
                            Utente::scrivi(kPasswordServizio);
                            Utente::premi(Qt::Key_Return);
                        }},
                       parametriMancanti(true)});
    richiedi(schede->currentIndex() == frmPagoPA::Configurazione,
             u"Alt+X non apre la scheda \"Configurazione Servizio\""_s);
    const auto scriviIn = [](QWidget* in, const QString& nome, const QString& testo) {
        QWidget* c = Utente::trova(nome, in);
        scorriFinoA(c);
        Utente::clicca(c);
        Utente::premi(Qt::Key_A, Qt::ControlModifier);
        Utente::scrivi(testo);
    };
    scriviIn(w, u"txtPagoPaCodEnte"_s, kPagoPACodEnte);
    QWidget* base = Utente::trova(u"ucoServizioBase"_s, w);
    scriviIn(base, u"txtCodServizio"_s, kPagoPAServizio);
    scriviIn(base, u"txtIdGestionale"_s, kPagoPAIdGestionale);
    scriviIn(base, u"txtApplicationCode"_s, u"01"_s);
    scriviIn(base, u"txtAuxDigit"_s, u"3"_s);
    scriviIn(base, u"txtIdApplicazione"_s, kPagoPAIdApplicazione);
    // The collections' account and series of the fees' payments.
    {
        QWidget* pdc = Utente::trova(u"txtPdc"_s, base);
        scorriFinoA(pdc);
        Utente::clicca(pdc);
        Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                          {{u"ricerca del conto d'incasso"_s, [](QWidget* m) {
                                scegliRiga(Utente::trova<Grid>(u"dbgRicerche"_s, m), u"Banca tesoriere"_s);
                                Utente::premi(Qt::Key_Return);
                            }}});
        EXPECT_TRUE(Utente::trova<QLineEdit>(u"txtPdc"_s, base)->text().contains(u" - Banca tesoriere"_s));
    }
    const int serie =
        int(ente().scalarInt(u"SELECT MIN(Codice) FROM TabSerie WHERE Descrizione = 'Reversali'"_s));
    richiedi(serie > 0, u"il modello non ha la numerazione delle reversali"_s);
    scriviIn(base, u"txtSerie"_s, QString::number(serie));
    scriviIn(w, u"txtPagoPaFtpServer"_s, u"sftp.nodo.example:2222"_s);
    scriviIn(w, u"txtPagoPaFtpUser"_s, u"ente1234567"_s);
    scriviIn(w, u"txtPagoPaFtpPassword"_s, u"Area-2026"_s);
    scriviIn(w, u"txtPagoPaSFtpKey"_s, u"chiave-dell-ente"_s);
    {
        QWidget* ws = Utente::trova(u"cmbPagoPaFlagWS"_s, w);
        scorriFinoA(ws);
        Utente::scegliDaLista(ws, u"Abilita tutto"_s);
    }
    {
        QWidget* salva = Utente::trova(u"cmdSalvaConfigurazione"_s, w);
        scorriFinoA(salva, Qt::Horizontal);
        scorriFinoA(salva);
        Utente::conModali([salva] { Utente::clicca(salva); }, {});
    }
    richiedi(!schede->isTabVisible(frmPagoPA::Configurazione), u"la configurazione non si salva"_s);
    db::Query cfg = ente().query(
        u"SELECT PagoPaCodEnte, PagoPaCodServizio, PagoPaIdGestionale, PagoPaIdApplicazione, PagoPaFlagWS, "
        u"PagoPaPdc, PagoPaSerie FROM PagoPaCfg"_s);
    richiedi(cfg.next(), u"nessuna configurazione PagoPA registrata"_s);
    EXPECT_EQ(cfg.text(0), kPagoPACodEnte);
    EXPECT_EQ(cfg.text(1), kPagoPAServizio);
    EXPECT_EQ(cfg.text(2), kPagoPAIdGestionale);
    EXPECT_EQ(cfg.text(3), kPagoPAIdApplicazione);
    EXPECT_EQ(cfg.text(4), u"T"_s);
    EXPECT_EQ(cfg.text(5), u"20.1.1"_s);
    EXPECT_EQ(cfg.toInt(u"PagoPaSerie"_s), serie);
    cfg = db::Query();
    chiudi(w, {{u"domanda alla chiusura"_s, [](QWidget* m) { Utente::rispondi(m, u"Sì"_s); }, false, true}});
}

// The member's fee made a debt position: "Strumenti" ▸ "Genera nuove posizioni
// debitorie", "Calcola" lists the year's assessments still to collect, the
// flow's description, end of validity, kind of reference and due date typed,
// "Genera" confirmed; the flow is published on the node's web service.
void PrimoMese::posizioniPagoPA() {
    passo(u"Posizioni debitorie delle quote generate e pubblicate sul nodo"_s);
    QWidget* w = apriPagoPA();
    auto* schede = Utente::trova<QTabWidget>(u"tabPagoPA"_s, w);
    Utente::menu(w, {u"Strumenti"_s, u"Genera nuove posizioni debitorie"_s});
    richiedi(schede->currentIndex() == frmPagoPA::Genera, u"la generazione non si apre"_s);
    // The members' category chosen, so that the invoices' assessments stay out.
    {
        auto* categorie = Utente::trova<QListWidget>(u"lstCatCF"_s, w);
        const QList<QListWidgetItem*> voci = categorie->findItems(u"Iscritti all'Albo"_s, Qt::MatchExactly);
        richiedi(voci.size() == 1, u"la categoria degli iscritti non è nell'elenco"_s);
        categorie->scrollToItem(voci.first());
        Utente::clicca(categorie->viewport(), categorie->visualItemRect(voci.first()).center());
        EXPECT_TRUE(voci.first()->isSelected());
    }
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Calcola"_s, w)); }, {});
    auto* elenco = Utente::trova<Grid>(u"dbgGenera"_s, w);
    richiedi(Utente::aspetta([&] { return elenco->isVisible() && Utente::righe(elenco) == 1; }),
             u"\"Calcola\" elenca %1 accertamenti"_s.arg(Utente::righe(elenco)));
    EXPECT_EQ(Utente::testoCella(elenco, 0, u"Denominazione"_s), u"Bianchi Anna"_s);
    EXPECT_EQ(Utente::testoCella(elenco, 0, u"Codice Fiscale"_s), u"BNCNNA80A41H501R"_s);
    EXPECT_EQ(Utente::testoCella(elenco, 0, u"Importo"_s), u"€ 150,00"_s);
    campo(w, u"txtDescrizioneFlusso"_s, u"Quote annuali %1"_s.arg(kOggi.year()));
    campo(w, u"txtDataFineValidita"_s, u"31/12/%1"_s.arg(kOggi.year()));
    campo(w, u"txtTipoRiferimento"_s, u"QUOTA"_s);
    // The fee run gave the assessment no due date: the flow's own is typed.
    richiedi(Utente::trova(u"txtDataSca"_s, w)->isEnabled(), u"la scadenza del flusso non si scrive"_s);
    campo(w, u"txtDataSca"_s, u"31/03/%1"_s.arg(kOggi.year()));
    // The node's web service is on: the flow goes there, as the box shows.
    {
        auto* ws = Utente::trova<QAbstractButton>(u"chkUsaWS"_s, Utente::trova(u"ucoGeneraPosizioni"_s, w));
        EXPECT_TRUE(ws->isChecked());
        EXPECT_FALSE(ws->isEnabled());
    }
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Genera"_s, w)); },
                      {{u"conferma della generazione"_s,
                        [this](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      u"Confermi la generazione del flusso PagoPA?"_s);
                            si(m);
                        }},
                       {u"flusso generato"_s, [](QWidget* m) {
                            EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(
                                u"Flusso nuove posizioni debitorie generato correttamente!"_s))
                                << Utente::testoMessaggio(m).toStdString();
                            Utente::premi(Qt::Key_Return);
                        }}});
    db::Query r = ente().query(
        u"SELECT R.IdPagoPaRiga, R.IUV, R.NumeroAvviso, R.Importo, R.CodiceFiscale, R.Denominazione, "
        u"R.flPubblicato, T.Tipo, R.CodWS FROM PagoPaRighe R INNER JOIN PagoPA T ON T.IdPagoPA = R.IdPagoPA"_s);
    richiedi(r.next(), u"nessuna posizione debitoria registrata"_s);
    posizionePagoPA_ = r.toInt(u"IdPagoPaRiga"_s);
    iuv_ = r.text(1).trimmed();
    numeroAvviso_ = r.text(2).trimmed();
    EXPECT_EQ(r.amount(u"Importo"_s), Amount::fromUnits(150));
    EXPECT_EQ(r.text(4), u"BNCNNA80A41H501R"_s);
    EXPECT_EQ(r.text(5), u"Bianchi Anna"_s);
    EXPECT_EQ(r.text(8), u"P"_s) << "la posizione non risulta pubblicata sul nodo";
    EXPECT_EQ(r.text(7), u"I"_s);
    EXPECT_FALSE(r.next()) << "più di una posizione per una quota";
    r = db::Query();
    EXPECT_EQ(iuv_.size(), 17) << iuv_.toStdString();
    EXPECT_EQ(numeroAvviso_, u"3"_s + iuv_);
    // The fee's assessment carries its position.
    EXPECT_EQ(ente().scalar(u"SELECT IUV FROM Accertamenti WHERE CliFor = ?"_s, {socio_}).toString(), iuv_);
    // The node holds it as published: the debtor, the amount, the notice number.
    const std::optional<PosizioneDaCaricare> p = nodoPagoPA_->nodo.Posizione(iuv_);
    richiedi(p.has_value(), u"il nodo non tiene la posizione "_s + iuv_);
    EXPECT_EQ(p->NumeroAvviso, numeroAvviso_);
    EXPECT_EQ(p->CodiceFiscale, u"BNCNNA80A41H501R"_s);
    EXPECT_EQ(p->ImportoCentesimi, 15000);
    chiudi(w, {{u"domanda alla chiusura"_s, [](QWidget* m) { Utente::rispondi(m, u"Sì"_s); }, false, true}});
}

// The position's notice from the list's toolbar: "Avviso" shows it, "Esporta
// PDF" writes it; its QR code read back from the page names the notice, the
// body's fiscal code and the amount, and its text the body.
void PrimoMese::avvisoPagoPA() {
    passo(u"Avviso di pagamento della posizione in PDF con il codice QR"_s);
    QWidget* w = apriPagoPA();
    auto* schede = Utente::trova<QTabWidget>(u"tabPagoPA"_s, w);
    Utente::clicca(Utente::trova(u"chkSenzaRaggruppamenti"_s, w));
    scheda(schede, u"Rendicontazione Riscossioni"_s);
    scheda(schede, u"Elenco Posizioni Debitorie"_s);
    auto* elenco = Utente::trova<Grid>(u"dbgElenco"_s, w);
    richiedi(Utente::aspetta([&] { return Utente::righe(elenco) > 0; }), u"l'elenco non mostra posizioni"_s);
    scegliRiga(elenco, u"Bianchi Anna"_s);
    Utente::conModali(
        [w] { Utente::clicca(Utente::pulsanteBarra(u"Avviso"_s, w)); },
        {{u"avviso senza CBILL"_s,
          [this](QWidget* m) {
              EXPECT_TRUE(Utente::testoMessaggio(m).endsWith(u"Vuoi continuare senza CBILL?"_s));
              si(m);
          }},
         {u"logo dell'ente mancante"_s, [](QWidget* m) {
              EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(
                  u"Attenzione, file contenente il logo dell'ente non trovato! ("_s));
              Utente::premi(Qt::Key_Return);
          }}});
    QWidget* anteprima = anteprimaAperta(u"l'avviso non si apre nell'anteprima"_s, u"Avviso PagoPA"_s);
    const QString pdf = cartella_.filePath(u"AvvisoPagoPA.pdf"_s);
    const QString testo = testoPdf(anteprima, pdf);
    Utente::chiudiFinestra(anteprima);
    EXPECT_TRUE(testo.contains(kEnte)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(kCodiceFiscaleEnte)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"Bianchi Anna"_s)) << testo.toStdString();
    // The page rasterised and its symbols read, one a line ("QR-Code:...").
    const QString pagina = cartella_.filePath(u"AvvisoPagoPA"_s);
    {
        QProcess p;
        p.start(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-png"_s, u"-singlefile"_s, u"-f"_s, u"1"_s, u"-l"_s,
                                u"1"_s, pdf, pagina});
        richiedi(p.waitForFinished(60000) && p.exitCode() == 0, u"pdftoppm non legge l'avviso"_s);
    }
    QProcess lettore;
    lettore.start(u"zbarimg"_s, {u"-q"_s, pagina + u".png"_s});
    richiedi(lettore.waitForFinished(60000), u"zbarimg non risponde"_s);
    const QStringList simboli =
        QString::fromUtf8(lettore.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(simboli,
              QStringList{u"QR-Code:PAGOPA|002|%1|%2|15000"_s.arg(numeroAvviso_, kCodiceFiscaleEnte)});
    chiudi(w, {{u"domanda alla chiusura"_s, [](QWidget* m) { Utente::rispondi(m, u"Sì"_s); }, false, true}});
}

// While the window is open the member pays the notice at a provider; the
// node reports the day's payments. "Strumenti" ▸ "Controlla versamenti" reads the report into a
// flow; on "Rendicontazione Riscossioni" the flow's "Contabilizza" opens the
// collections window, "Elabora" posts the collection order on the fee's
// assessment with its journal entry.
void PrimoMese::rendicontazionePagoPA() {
    passo(u"Flusso di rendicontazione del versamento letto e contabilizzato come riscossione della quota"_s);
    prova::PagamentoDiProva pagamento;
    pagamento.IUV = iuv_;
    pagamento.DataOra = QDateTime(kOggi, QTime(8, 30));
    pagamento.DataApplicazione = kOggi;
    pagamento.CodiceFiscalePagatore = u"BNCNNA80A41H501R"_s;
    pagamento.NomePagatore = u"Bianchi Anna"_s;
    QWidget* w = apriPagoPA();
    auto* schede = Utente::trova<QTabWidget>(u"tabPagoPA"_s, w);
    (void)nodoPagoPA_->nodo.Paga(pagamento);
    // The check tells what it read.
    QStringList messaggi;
    const Modale messaggio{u"messaggi del controllo"_s,
                           [&messaggi](QWidget* m) {
                               messaggi << Utente::testoMessaggio(m);
                               Utente::premi(Qt::Key_Return);
                           },
                           false, true};
    Utente::conModali(
        [&] {
            Utente::menu(w, {u"Strumenti"_s, u"Controlla versamenti"_s});
        },
        {{u"versamenti letti"_s,
          [&messaggi](QWidget* m) {
              messaggi << Utente::testoMessaggio(m);
              Utente::premi(Qt::Key_Return);
          }},
         messaggio,
         messaggio});
    EXPECT_TRUE(messaggi.contains(u"1 nuovi versamenti inseriti (servizio %1)"_s.arg(kPagoPAServizio)))
        << messaggi.join(u" | "_s).toStdString();
    const int flusso =
        int(ente().scalarInt(u"SELECT MAX(IdPagoPA) FROM PagoPaVersamenti WHERE IUV = ?"_s, {iuv_}));
    richiedi(flusso > 0, u"il controllo non registra il versamento: "_s +
                             w->findChild<QPlainTextEdit*>(u"txtLog"_s)->toPlainText().right(600));
    EXPECT_EQ(ente().scalarInt(u"SELECT IdPagoPaRiga FROM PagoPaVersamenti WHERE IdPagoPA = ?"_s, {flusso}),
              posizionePagoPA_);
    EXPECT_EQ(
        ente().scalarAmount(u"SELECT ImportoPagato FROM PagoPaVersamenti WHERE IdPagoPA = ?"_s, {flusso}),
        Amount::fromUnits(150));
    const QString nomeFlusso =
        ente().scalar(u"SELECT NomeFile FROM PagoPA WHERE IdPagoPA = ?"_s, {flusso}).toString();
    scheda(schede, u"Rendicontazione Riscossioni"_s);
    auto* versamenti = Utente::trova<Grid>(u"dbgVersamenti"_s, w);
    // The flow read after the window opened: the list searched again.
    Utente::clicca(Utente::pulsanteBarra(u"Trova"_s, w));
    richiedi(Utente::aspetta([&] { return Utente::righe(versamenti) > 0; }),
             u"la scheda dei versamenti non mostra il flusso"_s);
    scegliRiga(versamenti, nomeFlusso);
    const int primaNote = int(ente().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s));
    Utente::conModali(
        [&] { Utente::clicca(Utente::pulsanteBarra(u"Contabilizza"_s, w)); },
        {{u"finestra delle riscossioni PagoPA"_s, [&](QWidget* m) {
              richiedi(m->objectName() == u"frmRiscossioniPagoPA"_s,
                       u"non è la finestra delle riscossioni PagoPA: "_s + m->windowTitle() + u' ' +
                           Utente::testoMessaggio(m));
              Grid* g = Utente::trova<Grid>(u"dbgRisc"_s, m);
              richiedi(Utente::aspetta([g] { return Utente::righe(g) == 1; }), u"il flusso non è mostrato"_s);
              EXPECT_EQ(Utente::testoCella(g, 0, u"Importo Totale"_s), u"150,00"_s);
              Utente::cliccaCella(g, 0, u"Nome del flusso"_s);
              Utente::pulsanteCellaAttiva(g, u"Contabilizza"_s);
              auto* totale = Utente::trova<QLabel>(u"lblRiscosso"_s, m);
              richiedi(Utente::aspetta([&] { return totale->text() == u"€ 150,00"_s; }),
                       u"il flusso non è scelto: "_s + totale->text());
              if (Utente::trova(u"cmbBollo"_s, m)->isVisible())
                  Utente::scegliDaLista(Utente::trova(u"cmbBollo"_s, m), u"A carico Ente"_s);
              if (Utente::trova(u"cmbTipPag"_s, m)->isVisible())
                  Utente::scegliDaLista(
                      Utente::trova(u"cmbTipPag"_s, m),
                      ente()
                          .scalar(
                              u"SELECT Descrizione FROM TabTipPag WHERE FlagOI IS NOT NULL AND FlagOI NOT IN "
                              u"('', 'RE', 'PR') AND CodMR IN ('T', 'R') ORDER BY Codice"_s)
                          .toString());
              // The journal's messages read; no print of the orders.
              QStringList testi;
              const Modale dopo{u"messaggi della contabilizzazione"_s,
                                [&](QWidget* d) {
                                    testi << Utente::testoMessaggio(d);
                                    if (testi.last() == u"Vuoi stampare le reversali generate?"_s)
                                        no(d);
                                    else
                                        Utente::premi(Qt::Key_Return);
                                },
                                false, true};
              Modale primo = dopo;
              primo.facoltativa = false;
              Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Elabora"_s, m)); },
                                {{u"conferma"_s,
                                  [this](QWidget* d) {
                                      EXPECT_EQ(Utente::testoMessaggio(d),
                                                u"Confermi la generazione delle scritture contabili?"_s);
                                      si(d);
                                  }},
                                 primo,
                                 dopo,
                                 dopo});
              EXPECT_TRUE(testi.contains(u"Vuoi stampare le reversali generate?"_s))
                  << testi.join(u" | "_s).toStdString();
          }}});
    // The collection order on the fee's assessment, its journal entry, the states.
    db::Query q = ente().query(
        u"SELECT r.Importo, r.AnnoA, r.Accertamento, r.AnnoPN, r.NumRegPN, t.Totale, t.CliFor "
        u"FROM ReversaliRighe r INNER JOIN Reversali t ON t.Anno = r.Anno AND t.Serie = r.Serie "
        u"AND t.NumReg = r.NumReg INNER JOIN PagoPaVersamenti v ON v.IdPagoPaVersamento = "
        u"r.IdPagoPaVersamento "
        u"WHERE v.IdPagoPA = ?"_s,
        {flusso});
    richiedi(q.next(), u"nessuna reversale per il versamento"_s);
    EXPECT_EQ(q.amount(u"Importo"_s), Amount::fromUnits(150));
    EXPECT_EQ(q.amount(u"Totale"_s), Amount::fromUnits(150));
    EXPECT_EQ(q.toInt(u"CliFor"_s), socio_);
    const int annoA = q.toInt(u"AnnoA"_s), accertamento = q.toInt(u"Accertamento"_s);
    const int annoPN = q.toInt(u"AnnoPN"_s), numRegPN = q.toInt(u"NumRegPN"_s);
    EXPECT_FALSE(q.next()) << "più di una reversale per il versamento";
    q = db::Query();
    EXPECT_EQ(ente().scalarInt(u"SELECT NumReg FROM Accertamenti WHERE CliFor = ?"_s, {socio_}),
              accertamento);
    EXPECT_EQ(annoA, kOggi.year());
    EXPECT_EQ(ente().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s,
                               {annoPN, numRegPN}),
              1)
        << "la reversale non rimanda alla sua registrazione " << annoPN << "/" << numRegPN;
    EXPECT_EQ(ente().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), primaNote + 1);
    EXPECT_EQ(
        ente().scalarAmount(u"SELECT SUM(Riscosso) FROM AccertamentiRighe WHERE Anno = ? AND NumReg = ?"_s,
                            {annoA, accertamento}),
        Amount::fromUnits(150));
    EXPECT_EQ(ente().scalar(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = ?"_s, {flusso}).toString(), u"C"_s);
    EXPECT_EQ(
        ente().scalarInt(u"SELECT flRiscosso FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {posizionePagoPA_}),
        1);
    chiudi(w, {{u"domanda alla chiusura"_s, [](QWidget* m) { Utente::rispondi(m, u"Sì"_s); }, false, true}});
}

}  // namespace primo_mese
