// A new body's first month at the keyboard, on both database kinds: a provincial
// order on a new installation, from the program's first start through its first
// purchase paid to the treasurer, a sales invoice, the month's VAT settlement, a
// professional's fee with withholding, the members' fees collected through
// PagoPA, to the year's closing and the next one's opening. Nothing is written
// but through the windows: the tables the day needs come from the template a
// new entity is made from or are typed by the user; rows are only read back to
// check what the windows kept. The test's first check reads its own sources
// (this file, the other PrimoMese files and the helpers) to hold it to that.

#include "apps/main/tests/PrimoMese.h"

namespace primo_mese {

// --- first start -------------------------------------------------------------------------

// The administrator's server installation: catalogue, template, the first
// administrator; made by the server-kind updater as its program makes it.
void PrimoMese::installaServer() {
    server_ = *testing_db::pgServer();
    passwordIniziale_ = u"Inizio2026"_s;
    QString riepilogo;
    richiedi(giornata::installaSulServer(server_, passwordIniziale_, riepilogo),
             u"installazione sul server: "_s + riepilogo);
}

// The first start of the program on a machine that never ran it: the new
// installation shows its administrator's password once; the connection window
// proposes it (or the user points it at the server); the user signs in, changes
// the password, makes the body's entity and its first year.
void PrimoMese::primoAvvio() {
    passo(u"Primo avvio e nuova installazione"_s);
    std::vector<Modale> finestre;
    finestre.push_back({u"Prima installazione"_s, [this](QWidget* w) {
                            const QRegularExpressionMatch m =
                                QRegularExpression(u"Password del primo amministratore: (\\S+)"_s)
                                    .match(Utente::testoMessaggio(w));
                            richiedi(m.hasMatch(), u"password non mostrata: "_s + Utente::testoMessaggio(w));
                            if (tipo() == DbKind::File) passwordIniziale_ = m.captured(1);
                            Utente::rispondi(w, u"OK"_s);
                        }});
    finestre.push_back({u"Opzioni di Connessione al Database"_s, [this](QWidget* w) {
                            if (tipo() == DbKind::Server) {
                                Utente::clicca(u"chkSQLServer"_s, w);
                                Utente::clicca(u"txtSQLServerName"_s, w);
                                Utente::scrivi(server_.host + u':' + QString::number(server_.port));
                                Utente::premi(Qt::Key_Tab);
                                Utente::scrivi(server_.user);
                                Utente::premi(Qt::Key_Tab);
                                Utente::scrivi(server_.password);
                            }
                            Utente::clicca(u"cmdOK"_s, w);
                        }});
    if (tipo() == DbKind::Server)
        finestre.push_back({u"avviso del superutente"_s, [](QWidget*) { Utente::premi(Qt::Key_Return); }});
    finestre.push_back(
        {u"Identificazione utente"_s, [this](QWidget* w) {
             passo(u"Accesso"_s);
             Utente::clicca(u"txtUtente"_s, w);
             Utente::scrivi(u"sysadm"_s);
             Utente::premi(Qt::Key_Tab);
             Utente::scrivi(passwordIniziale_);
             Utente::conModali(
                 [] { Utente::premi(Qt::Key_Return); },
                 {{u"primo accesso"_s, [](QWidget* m) { Utente::rispondi(m, u"OK"_s); }},
                  {u"Procedura di cambio Chiave"_s, [this](QWidget* m) { cambioPassword(m); }}});
         }});
    finestre.push_back({u"Elenco Enti configurati"_s, [this](QWidget* w) { enteEdEsercizio(w); }});
    finestre.push_back({u"Esercizi contabili"_s, [this](QWidget* w) { esercizio(w); }});
    bool avviato = false;
    Utente::conModali([&] { avviato = Programma::Avvia(main(), {}); }, std::move(finestre));
    richiedi(avviato, u"il programma non si è avviato"_s);
    const RunState& r = Globale::Run();
    EXPECT_EQ(r.UtenteCorrente.Nome, kUtente);
    EXPECT_EQ(r.AziendaCorrente, 1);
    EXPECT_EQ(r.AnnoCorrente, kOggi.year());
}

void PrimoMese::cambioPassword(QWidget* w) {
    passo(u"Cambio della password"_s);
    Utente::clicca(u"txtChiaveOld"_s, w);
    Utente::scrivi(passwordIniziale_);
    Utente::clicca(u"txtChiave1"_s, w);
    Utente::scrivi(kNuovaPassword);
    Utente::clicca(u"txtChiave2"_s, w);
    Utente::scrivi(kNuovaPassword);
    Utente::conModali([w] { Utente::clicca(u"cmdOK"_s, w); },
                      {{u"password registrata"_s, [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      u"La nuova password è stata registrata correttamente"_s);
                            Utente::premi(Qt::Key_Return);
                        }}});
}

// No entity yet: a new one in the list, saved and confirmed; the program makes
// its database from the template.
void PrimoMese::enteEdEsercizio(QWidget* w) {
    passo(u"Nuovo ente ed esercizio"_s);
    auto* griglia = Utente::trova<Grid>(u"dbgAziende"_s, w);
    EXPECT_EQ(Utente::righe(griglia), 0);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, w));
    riga(griglia, {{u"Codice"_s, u"1"_s, {}}, {u"Descrizione"_s, kEnte, {}}});
    auto creazione = [this](QWidget* m) {
        EXPECT_EQ(Utente::testoMessaggio(m), u"Confermi la creazione della nuova azienda?"_s);
        si(m);
    };
    std::vector<Modale> alSalvataggio, allaConferma;
    (tipo() == DbKind::Server ? alSalvataggio : allaConferma).push_back({u"creazione"_s, creazione});
    if (tipo() == DbKind::Server)
        alSalvataggio.push_back({u"azienda creata"_s, [](QWidget*) { Utente::premi(Qt::Key_Return); }});
    Utente::conModali([&] { salva(w); }, std::move(alSalvataggio));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Seleziona"_s, w)); },
                      std::move(allaConferma));
}

void PrimoMese::esercizio(QWidget* w) {
    auto* griglia = Utente::trova<Grid>(u"dbgEsercizi"_s, w);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, w));
    riga(griglia, {{u"Anno"_s, QString::number(kOggi.year()), {}}});
    salva(w);
    Utente::clicca(Utente::pulsanteBarra(u"Seleziona"_s, w));
}

// --- the new entity's tables --------------------------------------------------------------

// What the new entity has from the template, as the user finds it in the
// tables' windows: the VAT codes of every rate and nature, the two registers,
// the series of payment and collection orders, the causals, the payment terms.
// Its charts are empty.
void PrimoMese::tabelleDelModello() {
    passo(u"Tabelle del nuovo ente: codici IVA, registri, numerazioni, causali e pagamenti"_s);
    const struct {
        const char* voce;
        const char* finestra;
        const char* griglia;
        QStringList testi;
    } tabelle[] = {
        {"Codici IVA",
         "frmTabIvaCod",
         "dbgIVA",
         {u"Aliquota ordinaria 22%"_s, u"Aliquota ridotta 10%"_s, u"Esenti art. 10"_s,
          u"Escluse ex art. 15"_s, u"Inversione contabile - altri casi"_s,
          u"IVA assolta in altro stato UE"_s}},
        {"Registri IVA", "frmTabIvaReg", "dbgIVA", {u"Registro acquisti"_s, u"Registro vendite"_s}},
        {"Numerazioni Mandati/Reversali", "frmTabCod", "dbgTabCod", {u"Ordinaria"_s, u"Reversali"_s}},
        {"Tabella Causali Contabili",
         "frmTabCausali",
         "dbgTabCausali",
         {u"Fattura di acquisto"_s, u"Fattura di vendita"_s, u"Mandato di pagamento"_s,
          u"Reversale di incasso"_s, u"Apertura dei conti"_s, u"Chiusura dei conti"_s}},
    };
    for (const auto& t : tabelle) {
        QWidget* w = apri({u"Tabelle"_s, QString::fromUtf8(t.voce)}, QString::fromLatin1(t.finestra));
        auto* g = Utente::trova<Grid>(QString::fromLatin1(t.griglia), w);
        for (const QString& testo : t.testi)
            EXPECT_EQ(righeCon(g, testo), 1) << t.voce << ": " << testo.toStdString();
        chiudi(w);
    }
    EXPECT_EQ(ente().scalarInt(u"SELECT COUNT(*) FROM TabPag"_s), 23);
    EXPECT_EQ(ente().scalarInt(u"SELECT COUNT(*) FROM PianoDeiContiF"_s), 0);
    EXPECT_EQ(ente().scalarInt(u"SELECT COUNT(*) FROM PianoDeiContiEP"_s), 0);
}

// The body's own data, typed in "Anagrafica Ente": its name, seat, fiscal code
// and VAT number, and its tax regime; saved.
void PrimoMese::anagraficaEnte() {
    passo(u"Anagrafica Ente: denominazione, sede, codice fiscale e partita IVA"_s);
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {u"Tabelle"_s, u"Anagrafica Ente"_s});
        },
        {{u"Anagrafica Ente"_s, [&](QWidget* e) {
              for (const auto& [casella, testo] :
                   {std::pair{"txtRagSoc", kEnte}, std::pair{"txtInd", u"Via dei Mille 12"_s},
                    std::pair{"txtLoc", u"Prova"_s}, std::pair{"txtProv", u"RM"_s},
                    std::pair{"txtCap", u"00100"_s}, std::pair{"txtPiva", kCodiceFiscaleEnte},
                    std::pair{"txtCodFisc", kCodiceFiscaleEnte}})
                  campo(e, QString::fromLatin1(casella), testo);
              Utente::conModali([&] { salva(e); }, {{u"ente salvato"_s, [](QWidget* m) {
                                                         EXPECT_EQ(
                                                             Utente::testoMessaggio(m),
                                                             u"Anagrafica Ente aggiornata correttamente"_s);
                                                         Utente::premi(Qt::Key_Return);
                                                     }}});
              Utente::chiudiFinestra(e);
          }}});
    db::Query q = ente().query(u"SELECT RagSoc, CodFisc, Piva, Provincia FROM Ente"_s);
    richiedi(q.next(), u"l'anagrafica dell'ente non è registrata"_s);
    EXPECT_EQ(q.text(u"RagSoc"_s), kEnte);
    EXPECT_EQ(q.text(u"CodFisc"_s), kCodiceFiscaleEnte);
    EXPECT_EQ(q.text(u"Piva"_s), kCodiceFiscaleEnte);
    EXPECT_EQ(q.text(u"Provincia"_s), u"RM"_s);
}

// --- charts -------------------------------------------------------------------------------

void PrimoMese::pianoFinanziario() {
    passo(u"Piano finanziario: capitolo di spesa e capitolo di entrata"_s);
    ramoFinanziario(kUscite);
    ramoFinanziario(kEntrate);
}

// A title, then its category, chapter and item, each added under the one above
// with the row's context menu.
void PrimoMese::ramoFinanziario(const RamoFinanziario& ramo) {
    QWidget* w = apri({u"Tabelle"_s, u"Piano dei Conti Finanziario"_s}, u"frmPdcF"_s);
    auto* g = Utente::trova<Grid>(u"dbgPdcF"_s, w);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, w));
    riga(g, {{u"Tipo"_s, ramo.lettera, ramo.tipo},
             {u"Natura"_s, u"c"_s, u"correnti"_s},
             {u"Titolo"_s, u"1"_s, {}},
             {u"Descrizione"_s, ramo.titolo, {}}});
    salva(w);
    const std::pair<const char*, QString> sotto[] = {
        {"Categoria", ramo.categoria}, {"Capitolo", ramo.capitolo}, {"Voce", ramo.voce}};
    for (const auto& [livello, descrizione] : sotto) {
        Utente::menuContestuale(g, QString::fromLatin1(livello));
        riga(g, {{QString::fromLatin1(livello), u"1"_s, {}}, {u"Descrizione"_s, descrizione, {}}});
        salva(w);
    }
    EXPECT_EQ(ente()
                  .scalar(u"SELECT Descrizione FROM PianoDeiContiF WHERE Tipo = ? AND Titolo = 1 AND "
                          u"Categoria = 1 AND Capitolo = 1 AND Voce = 1"_s,
                          {ramo.lettera})
                  .toString(),
              ramo.voce);
    chiudi(w);
}

// The ledgers, accounts and sub-accounts typed into the economic chart, each
// level added under the one above with the row's context menu: the supplier's
// and the customers' sub-accounts move the registry, the VAT one is a VAT
// account, the bank a cash account, the cost and the revenue move the budget.
void PrimoMese::pianoDeiConti() {
    passo(u"Piano dei conti economico: costo, fornitori, banca, IVA, ricavo, clienti"_s);
    QWidget* w = apri({u"Tabelle"_s, u"Piano dei Conti Economico/Patrimoniale"_s}, u"frmPdcEP"_s);
    auto* g = Utente::trova<Grid>(u"dbgPdcEP"_s, w);
    // "PROVENTI" is typed far enough to pass "PASSIVITA`"; its code is R.
    auto proventi = [](const ContoEconomico& c) { return c.tipo == u"PROVENTI"; };
    for (const ContoEconomico& c : kConti) {
        Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, w));
        riga(g, {{u"Mastro"_s, QString::number(c.mastro), {}},
                 {u"Flag"_s, proventi(c) ? u"PR"_s : c.tipo.left(1), c.tipo},
                 {u"Descrizione"_s, c.desMastro, {}}});
        salva(w);
        Utente::menuContestuale(g, u"Conto"_s);
        riga(g, {{u"Conto"_s, u"1"_s, {}}, {u"Descrizione"_s, c.desConto, {}}});
        salva(w);
        Utente::menuContestuale(g, u"Partita"_s);
        riga(g, {{u"Partita"_s, u"1"_s, {}}, {u"Descrizione"_s, c.desPartita, {}}});
        if (!c.anagrafica.isEmpty()) cella(g, u"FlagCF"_s, c.anagrafica.left(1), c.anagrafica);
        if (c.iva) Utente::spunta(g, u"FlIva"_s);
        if (c.mastro == 20) Utente::spunta(g, u"FlCassa"_s);
        if (!c.voceFin.isEmpty()) {
            Utente::spunta(g, u"FlMovFin"_s);
            voceDaPulsante(g, c.voceFin);
        }
        salva(w);
    }
    for (const ContoEconomico& c : kConti) {
        db::Query q = ente().query(
            u"SELECT Descrizione, FlagCF, FlIva, FlCassa, FlMovFin FROM PianoDeiContiEP "
            u"WHERE Mastro = ? AND Conto = 1 AND Partita = 1"_s,
            {c.mastro});
        ASSERT_TRUE(q.next()) << c.desPartita.toStdString();
        EXPECT_EQ(q.text(u"Descrizione"_s), c.desPartita);
        EXPECT_EQ(q.text(u"FlagCF"_s).trimmed(), c.anagrafica.left(1));
        EXPECT_EQ(q.flag(u"FlIva"_s), c.iva) << c.desPartita.toStdString();
        EXPECT_EQ(q.flag(u"FlCassa"_s), c.mastro == 20) << c.desPartita.toStdString();
        EXPECT_EQ(q.flag(u"FlMovFin"_s), !c.voceFin.isEmpty()) << c.desPartita.toStdString();
    }
    chiudi(w);
}

// The template's series have no cash account: the bank's is given to both,
// with the cell's button.
void PrimoMese::cassaNumerazioni() {
    passo(u"Conto cassa delle numerazioni di mandati e reversali"_s);
    QWidget* w = apri({u"Tabelle"_s, u"Numerazioni Mandati/Reversali"_s}, u"frmTabCod"_s);
    auto* g = Utente::trova<Grid>(u"dbgTabCod"_s, w);
    for (const QString& serie : {u"Ordinaria"_s, u"Reversali"_s}) {
        scegliRiga(g, serie);
        Utente::conModali([&] { Utente::pulsanteCellaAttiva(g, u"DesPdcEP"_s); },
                          {{u"ricerca del conto cassa"_s, [](QWidget* m) {
                                scegliRiga(Utente::trova<Grid>(u"dbgRicerche"_s, m), u"Banca tesoriere"_s);
                                Utente::premi(Qt::Key_Return);
                            }}});
        EXPECT_TRUE(Utente::testoCellaAttiva(g, u"DesPdcEP"_s).contains(u"Banca tesoriere"_s))
            << Utente::testoCellaAttiva(g, u"DesPdcEP"_s).toStdString();
        salva(w);
    }
    EXPECT_EQ(
        ente().scalarInt(u"SELECT COUNT(*) FROM TabSerie WHERE Mastro = 20 AND Conto = 1 AND Partita = 1"_s),
        2);
    chiudi(w);
}

// --- registry, budget, commitment ----------------------------------------------------------

// A new supplier: name, seat, VAT number and IBAN typed into the details, saved.
void PrimoMese::fornitore() {
    passo(u"Fornitore con partita IVA e IBAN"_s);
    QWidget* w = apri({u"Tabelle"_s, u"Anagrafica Clienti e Fornitori"_s}, u"frmCliFor"_s);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, w));
    const std::pair<const char*, const char*> campi[] = {{"txtRagSoc", "Cartoleria Rossi S.r.l."},
                                                         {"txtIndirizzo", "Via Roma 1"},
                                                         {"txtCAP", "00100"},
                                                         {"txtLocalita", "Roma"},
                                                         {"txtProvincia", "RM"},
                                                         {"txtPIVA", "01234567897"},
                                                         {"txtIBAN", "IT60X0542811101000000123456"}};
    for (const auto& [casella, testo] : campi) {
        Utente::clicca(QString::fromLatin1(casella), w);
        Utente::scrivi(QString::fromLatin1(testo));
    }
    salva(w);
    fornitore_ = ente().scalarInt(u"SELECT Codice FROM CliFor WHERE RagSoc = 'Cartoleria Rossi S.r.l.'"_s);
    richiedi(fornitore_ > 0, u"il fornitore non è registrato"_s);
    chiudi(w);
}

// The year's forecast on both chapters: 10.000,00 of competence and of cash on
// the expense, 20.000,00 on the income; the totals follow.
void PrimoMese::previsione() {
    passo(u"Previsione dei capitoli"_s);
    QWidget* w =
        apri({u"Gestione"_s, u"Finanziaria"_s, u"Preventivo Finanziario Gestionale"_s}, u"frmPrevFinGest"_s);
    auto* g = Utente::trova<Grid>(u"dbgPrevFinGest"_s, w);
    richiedi(Utente::righe(g) == 2, u"il preventivo mostra %1 capitoli"_s.arg(Utente::righe(g)));
    for (const auto& [riga, importo, mostra] :
         {std::tuple{0, u"10000"_s, u"10.000,00"_s}, std::tuple{1, u"20000"_s, u"20.000,00"_s}}) {
        Utente::cliccaCella(g, riga, u"Cap."_s);
        if (g->activeRow().isValid() && g->model().bandCount() > 2) {
            Utente::premi(Qt::Key_Right);
            Utente::premi(Qt::Key_Down);
            if (g->activeRow().band() != 1) Utente::premi(Qt::Key_Down);
        }
        Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, w));
        cella(g, u"Importo"_s, importo, mostra);
        Utente::premi(Qt::Key_Tab);
        Utente::scrivi(importo);
        Utente::premi(Qt::Key_Return);
        salva(w);
    }
    EXPECT_EQ(ente().scalarAmount(u"SELECT SUM(Importo) FROM PrevFinGest WHERE Anno = ?"_s, {kOggi.year()}),
              Amount::fromUnits(30000));
    EXPECT_EQ(ente().scalarAmount(u"SELECT SUM(ImpCassa) FROM PrevFinGest WHERE Anno = ?"_s, {kOggi.year()}),
              Amount::fromUnits(30000));
    chiudi(w, {{u"avanzo o disavanzo"_s, [this](QWidget* m) { no(m); }, false, true}});
}

// A commitment for the supplier on the expense item: header, then a detail of
// 1.220,00 on the item looked up by a word of its name.
void PrimoMese::impegno() {
    passo(u"Impegno sul capitolo di spesa"_s);
    QWidget* w =
        nuovoImpegno(u"Cartoleria"_s, fornitore_, u"Cancelleria del primo semestre"_s, 1220, impegno_);
    db::Query q = ente().query(
        u"SELECT i.CliFor, r.Impegnato, r.Tipo, r.Voce FROM Impegni i JOIN ImpegniRighe r "
        u"ON r.Anno = i.Anno AND r.NumReg = i.NumReg WHERE i.NumReg = ?"_s,
        {impegno_});
    richiedi(q.next(), u"il dettaglio dell'impegno non è registrato"_s);
    EXPECT_EQ(q.value(u"CliFor"_s).toInt(), fornitore_);
    EXPECT_EQ(q.amount(u"Impegnato"_s), Amount::fromUnits(1220));
    EXPECT_EQ(q.text(u"Tipo"_s), u"U"_s);
    chiudi(w);
}

// The party of a document: a word of its name typed in its box, Enter; the
// registry's list, when more than one party has the word, answered with the
// row that shows it.
void PrimoMese::parte(QWidget* w, const QString& parola) {
    Utente::clicca(u"txtCliFor"_s, w);
    Utente::scrivi(parola);
    Utente::conModali([] { Utente::premi(Qt::Key_Return); },
                      {{u"Anagrafica Clienti/Fornitori"_s,
                        [parola](QWidget* m) {
                            scegliRiga(Utente::trova<Grid>(u"dbgCliFor"_s, m), parola);
                            Utente::premi(Qt::Key_Return);
                        },
                        false, true}});
}

// A commitment of the day's expense chapter in "Impegni": the header dated
// today, "Perfezionato", the party found by a word of its name and its
// description, saved; then "Nuovo" ▸ "Dettaglio" on the chapter's item looked
// up by a word, the amount, saved. Its number is kept in `numero`; the window
// stays open for the step's checks.
QWidget* PrimoMese::nuovoImpegno(const QString& parte, int codiceParte, const QString& descrizione,
                                 int importo, int& numero) {
    QWidget* w = apri({u"Gestione"_s, u"Finanziaria"_s, u"Impegni"_s}, u"frmImpegni"_s);
    QWidget* nuovo = Utente::pulsanteBarra(u"Nuovo"_s, w);
    Utente::clicca(nuovo, QPoint(4, nuovo->height() / 2));
    Utente::scrivi(kOggi.toString(u"dd/MM/yyyy"_s));
    Utente::scegliDaLista(Utente::trova(u"cmbStato"_s, w), u"Perfezionato"_s);
    this->parte(w, parte);
    Utente::clicca(u"txtDescrizione"_s, w);
    Utente::scrivi(descrizione);
    salva(w);
    numero = int(ente().scalarInt(u"SELECT MAX(NumReg) FROM Impegni WHERE CliFor = ?"_s, {codiceParte}));
    richiedi(numero > 0, u"l'impegno \"%1\" non è registrato"_s.arg(descrizione));
    auto* g = Utente::trova<Grid>(u"dbgImpegni"_s, w);
    nuovoDaMenu(w, u"Dettaglio"_s);
    Utente::cliccaCellaAttiva(g, u"DesPdcF"_s);
    Utente::scrivi(u"cancelleria"_s);
    Utente::conModali([] { Utente::premi(Qt::Key_Return); },
                      {{u"ricerca del conto"_s, [](QWidget*) { Utente::premi(Qt::Key_Return); }}});
    cella(g, u"Impegnato"_s, QString::number(importo), Amount::fromUnits(importo).format(2, true));
    salva(w);
    return w;
}

// --- purchase, payment order, treasury ------------------------------------------------------

// The account the VAT of purchases is posted to: an item of the expense chapter
// in the financial chart ("IVA sugli acquisti", added under the stationery
// chapter, whose forecast covers it) and a VAT sub-account of the tax credits
// that moves it, added under the credits' account with the row's context menu.
// The body's own settings are left as they are: the received invoice's VAT row
// is given this account at the keyboard.
void PrimoMese::contoIvaAcquisti() {
    passo(u"Voce e conto patrimoniale dell'IVA sugli acquisti"_s);
    QWidget* w = apri({u"Tabelle"_s, u"Piano dei Conti Finanziario"_s}, u"frmPdcF"_s);
    auto* g = Utente::trova<Grid>(u"dbgPdcF"_s, w);
    scegliRiga(g, kUscite.titolo);
    Utente::premi(Qt::Key_Right);
    for (const QString& ramo : {kUscite.categoria, kUscite.capitolo}) {
        richiedi(cliccaRigaAlbero(g->view(), {}, ramo), u"\"%1\" non si mostra nel piano"_s.arg(ramo));
        Utente::premi(Qt::Key_Right);
    }
    Utente::menuContestuale(g, u"Voce"_s);
    riga(g, {{u"Voce"_s, u"2"_s, {}}, {u"Descrizione"_s, kVoceIvaAcquisti, {}}});
    salva(w);
    EXPECT_EQ(ente()
                  .scalar(u"SELECT Descrizione FROM PianoDeiContiF WHERE Tipo = 'U' AND Titolo = 1 AND "
                          u"Categoria = 1 AND Capitolo = 1 AND Voce = 2"_s)
                  .toString(),
              kVoceIvaAcquisti);
    chiudi(w);

    w = apri({u"Tabelle"_s, u"Piano dei Conti Economico/Patrimoniale"_s}, u"frmPdcEP"_s);
    g = Utente::trova<Grid>(u"dbgPdcEP"_s, w);
    scegliRiga(g, u"Crediti tributari"_s);
    Utente::premi(Qt::Key_Right);
    richiedi(cliccaRigaAlbero(g->view(), {}, u"Erario"_s), u"il conto \"Erario\" non si mostra"_s);
    Utente::menuContestuale(g, u"Partita"_s);
    riga(g, {{u"Partita"_s, u"2"_s, {}}, {u"Descrizione"_s, u"IVA su acquisti"_s, {}}});
    Utente::spunta(g, u"FlIva"_s);
    Utente::spunta(g, u"FlMovFin"_s);
    voceDaPulsante(g, kVoceIvaAcquisti);
    salva(w);
    db::Query q = ente().query(
        u"SELECT FlIva, FlMovFin, Tipo, Capitolo, Voce FROM PianoDeiContiEP WHERE Mastro = 25 AND "
        u"Conto = 1 AND Partita = 2"_s);
    richiedi(q.next(), u"il conto dell'IVA sugli acquisti non è registrato"_s);
    EXPECT_TRUE(q.flag(u"FlIva"_s));
    EXPECT_TRUE(q.flag(u"FlMovFin"_s));
    EXPECT_EQ(q.value(u"Voce"_s).toInt(), 2);
    chiudi(w);
}

// The supplier's electronic invoice chosen as a file from the quick entry,
// e-invoicing switched on first. The received-invoice window finds the sender
// in the registry; the user types the protocol number, picks the causal of the
// template, ticks the VAT registration in the purchases register, gives the
// line its VAT code and, with "Nuovo" cleared, the day's commitment it
// liquidates (F9 on its cell). The quick entry then holds the line on the
// commitment and a new commitment for the VAT, without an account: the body's
// settings name none. "Salva" refuses, naming the row; the user gives the row
// its item with F9 on its cell (its account follows from the item), confirms
// it with the detail's "Conferma", and the entry is saved: the commitment
// liquidated for the taxable amount, the VAT on its own new commitment, the
// invoice in the purchases register.
void PrimoMese::fatturaRicevuta() {
    passo(u"Fattura elettronica ricevuta con IVA al 22 % registrata dalla prima nota rapida"_s);
    abilitazioni({{u"FatturaPA"_s, u"1"_s}});
    const QString file = cartella_.filePath(u"IT01234567897_00021.xml"_s);
    {
        QFile f(file);
        richiedi(f.open(QIODevice::WriteOnly), u"la fattura non si scrive"_s);
        f.write(fatturaFornitore());
    }
    QWidget* w = apri({u"Gestione"_s, u"Prima Nota Rapida"_s}, u"frmPNFatt"_s);
    QWidget* barra = Utente::trova(u"Toolbar"_s, w);
    Utente::conModali(
        [&] { Utente::clicca(Utente::pulsanteBarra(u"FatturaPA"_s, barra)); },
        {{u"scelta del file della fattura"_s,
          [&](QWidget* m) {
              richiedi(qobject_cast<QFileDialog*>(m) != nullptr,
                       u"non è la scelta del file: "_s + m->windowTitle());
              Utente::premi(Qt::Key_A, Qt::ControlModifier);
              Utente::scrivi(file);
              Utente::premi(Qt::Key_Return);
          }},
         // The body keeps no split payment of purchases: the reading says so, the
         // user takes note and goes on.
         {u"split payment non previsto per l'ente"_s,
          [](QWidget* m) {
              EXPECT_TRUE(Utente::testoMessaggio(m).contains(u"split payment"_s))
                  << Utente::testoMessaggio(m).toStdString();
              Utente::premi(Qt::Key_Return);
          },
          false, true},
         {u"finestra della fattura ricevuta"_s, [this](QWidget* m) { registrazioneFattura(m); }}});
    EXPECT_EQ(qobject_cast<QLineEdit*>(Utente::trova(u"txtIDFatturaPA"_s, w))->text(),
              u"IT01234567897_00021"_s);
    Utente::clicca(Utente::trova<CampoRicerca>(u"ucoPdcCF"_s, w)->casella());
    Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                      {{u"ricerca del conto del fornitore"_s, [](QWidget* m) {
                            scegliRiga(Utente::trova<Grid>(u"dbgRicerche"_s, m), u"Fornitori"_s);
                            Utente::premi(Qt::Key_Return);
                        }}});

    // The purchases register, on the tab of the VAT data: its protocol number
    // and date are proposed.
    scheda(Utente::trova<QTabWidget>(u"tabPN"_s, w), u"Informazioni aggiuntive"_s);
    Utente::scegliDaLista(Utente::trova(u"cmbIvaReg"_s, w), u"Registro acquisti"_s);
    EXPECT_EQ(Utente::trova<QLineEdit>(u"txtNumProt"_s, w)->text(), u"1"_s);
    scheda(Utente::trova<QTabWidget>(u"tabPN"_s, w), u"Informazioni generali"_s);

    // The detail: the line on the day's commitment, the VAT on a new one that
    // has no account yet and says where the body's is set.
    auto* dettaglio = Utente::trova<Grid>(u"dbgImpAcc"_s, w);
    richiedi(Utente::righe(dettaglio) == 2,
             u"il dettaglio mostra %1 righe invece della linea e dell'IVA"_s.arg(Utente::righe(dettaglio)));
    const auto salvaRifiutato = [&]() {
        QString rifiuto;
        Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Salva"_s, barra)); },
                          {{u"salvataggio rifiutato"_s, [&](QWidget* m) {
                                rifiuto = Utente::testoMessaggio(m);
                                Utente::premi(Qt::Key_Return);
                            }}});
        return rifiuto;
    };
    const QString rifiuto = salvaRifiutato();
    EXPECT_TRUE(rifiuto.contains(u"di 22,00):"_s) &&
                rifiuto.contains(u"conto finanziario non selezionato"_s) &&
                rifiuto.contains(u"Conto Finanziario IVA acquisti"_s))
        << rifiuto.toStdString();

    // The VAT row: F9 on its financial account's cell, the item chosen; its
    // account follows; "Conferma" of the detail's bar stores it.
    Utente::clicca(dettaglio->view()->viewport(), puntoRiga(dettaglio, 1));
    Utente::cliccaCellaAttiva(dettaglio, u"DesPdcF"_s);
    Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                      {{u"ricerca del conto finanziario"_s, [](QWidget* m) {
                            scegliRiga(Utente::trova<Grid>(u"dbgRicerche"_s, m), kVoceIvaAcquisti);
                            Utente::premi(Qt::Key_Return);
                        }}});
    EXPECT_TRUE(Utente::testoCellaAttiva(dettaglio, u"DesPdcEP"_s).contains(u"IVA su acquisti"_s))
        << Utente::testoCellaAttiva(dettaglio, u"DesPdcEP"_s).toStdString();
    Utente::conModali(
        [&] {
            Utente::clicca(Utente::pulsanteBarra(u"Conferma"_s, Utente::trova(u"ucoToolbarImpAcc"_s, w)));
        },
        {{u"registro delle fatture"_s, [this](QWidget* m) { no(m); }, false, true}});

    salvaPrimaNotaRapida(barra);
    db::Query t =
        ente().query(u"SELECT NumReg, NumDoc, TotIVA, RegIVA FROM PrimaNotaTesta WHERE IDFatturaPA = ?"_s,
                     {u"IT01234567897_00021"_s});
    richiedi(t.next(), u"la fattura ricevuta non è registrata"_s);
    EXPECT_EQ(t.text(u"NumDoc"_s), u"F21"_s);
    EXPECT_EQ(t.amount(u"TotIVA"_s), Amount::fromUnits(22));
    EXPECT_EQ(t.value(u"RegIVA"_s).toInt(), 1);
    const int numReg = t.value(u"NumReg"_s).toInt();
    db::Query v =
        ente().query(u"SELECT CodIVA, Imponibile, Imposta FROM PrimaNotaIVA WHERE Anno = ? AND NumReg = ?"_s,
                     {kOggi.year(), numReg});
    richiedi(v.next(), u"la fattura ricevuta non ha la riga IVA"_s);
    EXPECT_EQ(v.text(u"CodIVA"_s).trimmed(), u"22"_s);
    EXPECT_EQ(v.amount(u"Imponibile"_s), Amount::fromUnits(100));
    EXPECT_EQ(v.amount(u"Imposta"_s), Amount::fromUnits(22));
    // The day's commitment liquidated for the taxable amount; the VAT on a new
    // commitment of its item.
    db::Query f = ente().query(
        u"SELECT f.Impegno, f.Importo, r.Voce FROM PrimaNotaFin f JOIN ImpegniRighe r ON r.Anno = f.AnnoI "
        u"AND r.NumReg = f.Impegno AND r.Progressivo = f.ProgressivoI WHERE f.Anno = ? AND f.NumReg = ? "
        u"ORDER BY r.Voce"_s,
        {kOggi.year(), numReg});
    QStringList viste;
    while (f.next())
        viste << u"%1 %2 %3"_s.arg(f.value(u"Impegno"_s).toInt() == impegno_ ? u"giorno"_s : u"nuovo"_s)
                     .arg(f.value(u"Voce"_s).toInt())
                     .arg(f.amount(u"Importo"_s).toString());
    EXPECT_EQ(viste.join(u", "_s).toStdString(), "giorno 1 100, nuovo 2 22");
    db::Query r = ente().query(
        u"SELECT Mastro, Partita, Segno, Importo FROM PrimaNotaRighe WHERE Anno = ? AND NumReg = ? "
        u"ORDER BY Mastro, Partita"_s,
        {kOggi.year(), numReg});
    viste.clear();
    while (r.next())
        viste << u"%1.%2 %3 %4"_s.arg(r.value(u"Mastro"_s).toInt())
                     .arg(r.value(u"Partita"_s).toInt())
                     .arg(r.text(u"Segno"_s))
                     .arg(r.amount(u"Importo"_s).toString());
    EXPECT_EQ(viste.join(u", "_s).toStdString(), "25.2 D 22, 40.1 A 122, 60.1 D 100");
    chiudi(w, {{u"inserimento da annullare"_s, [this](QWidget* m) { si(m); }, false, true}});
}

// The received-invoice window: the protocol number, the causal, the VAT
// registration in the purchases register, the line's VAT code and the day's
// commitment it liquidates; confirmed, no acceptance sent.
void PrimoMese::registrazioneFattura(QWidget* m) {
    EXPECT_EQ(m->windowTitle(), u"Fattura Elettronica PA"_s);
    auto* g = Utente::trova<Grid>(u"dbgFPA"_s, m);
    Utente::cliccaCella(g, 0, u"Num.Prot."_s);
    cella(g, u"IN_NumProt"_s, u"21"_s);
    Utente::scegliDaLista(Utente::trova(u"cmbCausali"_s, m), u"Fattura di acquisto"_s);
    EXPECT_EQ(qobject_cast<QComboBox*>(Utente::trova(u"cmbCausali"_s, m))->currentText(),
              u"Fattura di acquisto"_s);
    campo(m, u"txtDescrizione"_s, u"Carta per gli uffici"_s);
    Utente::clicca(u"chkIVA"_s, m);
    // The invoice's line opened under the document (the row's branch clicked).
    QTreeView* v = g->view();
    QAbstractItemModel* mm = v->model();
    const QModelIndex doc = mm->index(0, 0);
    int prima = 0;
    while (v->isColumnHidden(prima)) ++prima;
    const QRect r = v->visualRect(doc.siblingAtColumn(prima));
    Utente::clicca(v->viewport(), QPoint(r.left() + v->indentation() / 2, r.center().y()));
    if (!v->isExpanded(doc)) Utente::premi(Qt::Key_Plus);  // "+" opens it from the keyboard
    richiedi(Utente::aspetta([&] { return v->isExpanded(doc); }), u"il documento non si apre"_s);
    int linea = -1;
    for (int k = 0; k < mm->rowCount(doc) && linea < 0; ++k)
        if (mm->index(k, 1, doc).data().toString() == u"Carta A4") linea = k;
    richiedi(linea >= 0, u"la linea della fattura non è mostrata"_s);
    const auto cellaLinea = [&](const QString& intestazione) {
        int col = -1;
        for (int c = 0; c < mm->columnCount(doc) && col < 0; ++c)
            if (mm->index(linea - 1, c, doc).data().toString() == intestazione) col = c;
        richiedi(col >= 0, u"nessuna colonna \"%1\""_s.arg(intestazione));
        const QModelIndex i = mm->index(linea, col, doc);
        v->scrollTo(i);
        Utente::lascia();
        Utente::clicca(v->viewport(), v->visualRect(i).center());
        return i;
    };
    (void)cellaLinea(u"Cod. IVA"_s);
    cella(g, u"IN_CodIva"_s, u"22"_s, u"22 - Aliquota ordinaria 22%"_s);
    // Not a new commitment: the day's one, found with F9 on the line's cell.
    (void)cellaLinea(u"Nuovo"_s);
    Utente::spunta(g, u"IN_flNuovo"_s);
    const QModelIndex impegno = cellaLinea(u"Imp/Acc"_s);
    Utente::conModali([] { Utente::premi(Qt::Key_F9); }, {{u"ricerca dell'impegno"_s, [](QWidget* q) {
                                                               auto* elenco =
                                                                   Utente::trova<Grid>(u"dbgRicerche"_s, q);
                                                               scegliRiga(elenco, u"1.220,00"_s);
                                                               Utente::premi(Qt::Key_Return);
                                                           }}});
    richiedi(impegno.data().toString().startsWith(u"I"_s + QString::number(impegno_)),
             u"la linea mostra l'impegno \"%1\""_s.arg(impegno.data().toString()));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Conferma"_s, m)); },
                      {{u"notifica di accettazione al SdI"_s, [this](QWidget* q) { no(q); }, false, true}});
}

// The parameters typed in "Gestione Abilitazioni" (Alt+A while the toolbar is
// shown, after the installation's service password): an existing one typed
// over, a new one added with "Abilitazioni".
void PrimoMese::abilitazioni(const QList<std::array<QString, 2>>& parametri) {
    // The one line of the settings file the administrator writes before the
    // parameters are first typed: the installation's service password, in
    // plain text (the program keeps its hash).
    if (!passwordServizioScritta_) {
        QSettings impostazioni(Impostazioni::file(), QSettings::IniFormat);
        impostazioni.setValue(u"Servizio/Password"_s, kPasswordServizio);
        impostazioni.sync();
        passwordServizioScritta_ = true;
    }
    const auto barraGrandi = [this] {
        Utente::menu(&main(), {u"Visualizza"_s, u"Barra degli strumenti"_s, u"Pulsanti grandi"_s});
    };
    auto* barra = main().findChild<QToolBar*>(u"Toolbar"_s, Qt::FindDirectChildrenOnly);
    const bool nascosta = barra == nullptr || !barra->isVisible();
    if (nascosta) barraGrandi();
    Utente::conModali([] { Utente::premi(Qt::Key_A, Qt::AltModifier); },
                      {{u"password di servizio"_s,
                        [&](QWidget*) {
                            Utente::scrivi(kPasswordServizio);
                            Utente::premi(Qt::Key_Return);
                        }},
                       {u"Gestione Abilitazioni"_s, [&](QWidget* finestra) {
                            auto* g = Utente::trova<Grid>(u"dbgRicerche"_s, finestra);
                            for (const auto& [parametro, valore] : parametri) {
                                int esistente = -1;
                                for (int r = 0; r < Utente::righe(g); ++r)
                                    if (Utente::testoCella(g, r, u"Parametro"_s) == parametro) esistente = r;
                                if (esistente >= 0) {
                                    Utente::cliccaCella(g, esistente, u"Valore"_s);
                                    Utente::doppioClicCellaAttiva(g, u"Valore"_s);
                                    Utente::premi(Qt::Key_A, Qt::ControlModifier);
                                    Utente::scrivi(valore);
                                    Utente::premi(Qt::Key_Return);
                                    continue;
                                }
                                Utente::clicca(u"cmdAbilitazioni"_s, finestra);
                                riga(g, {{u"Parametro"_s, parametro, {}}, {u"Valore"_s, valore, {}}});
                            }
                            salva(finestra);
                            Utente::chiudiFinestra(finestra);
                        }}});
    if (nascosta) barraGrandi();
    for (const auto& [parametro, valore] : parametri)
        EXPECT_EQ(
            ente().scalar(u"SELECT Valore FROM Abilitazioni WHERE Parametro = ?"_s, {parametro}).toString(),
            valore)
            << parametro.toStdString();
}

// The XML order flow switched on as the README says, with the treasurer's
// codes of the bank; the flow's payment methods made by the table's own command.
void PrimoMese::flussiTesoreria() {
    passo(u"Flusso di tesoreria attivato dalle Abilitazioni e tipi di pagamento creati"_s);
    consegna_ = cartella_.filePath(u"tesoreria"_s);
    richiedi(QDir().mkpath(consegna_), u"cartella di consegna non creata"_s);
    abilitazioni({{u"OI"_s, u"1"_s},
                  {u"OI_Ente"_s, kEnte},
                  {u"ABI_PdcEP_20.1.1"_s, u"03069"_s},
                  {u"OI_PdcEP_20.1.1"_s, u"0012345"_s},
                  {u"OI_PathFlusso"_s, consegna_}});
    QWidget* w = apri({u"Tabelle"_s, u"Modalità di Pagamento Mandati"_s}, u"frmTabCod"_s);
    Utente::conModali(
        [&] { Utente::clicca(Utente::pulsanteBarra(u"Crea"_s, w)); },
        {{u"creazione dei tipi"_s, [this](QWidget* m) {
              EXPECT_EQ(Utente::testoMessaggio(m),
                        u"Confermi la creazione dei tipi di pagamento per l'Ordinativo Informatico?"_s);
              si(m);
          }}});
    EXPECT_EQ(ente().scalarInt(u"SELECT COUNT(*) FROM TabTipPag WHERE FlagOI = 'BO' AND CodMR = 'M'"_s), 1);
    chiudi(w);
}

// The row of a search list with a cell that shows exactly that text.
static int rigaConCella(Grid* elenco, const QString& testo) {
    QAbstractItemModel* m = elenco->view()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (!elenco->view()->isColumnHidden(c) &&
                m->index(r, c).data(Qt::DisplayRole).toString().trimmed() == testo)
                return r;
    interrompi(u"nessuna riga della ricerca mostra \"%1\""_s.arg(testo));
}

// The order that pays the received invoice: "Nuovo" ▸ "Mandato", its series,
// date, supplier, bank, stamp duty, payment method and expenses, saved; "Nuovo"
// ▸ "Dettaglio di Competenza" on each of the invoice's two liquidations (the
// body keeps no split payment, so the supplier is paid the whole 122,00);
// saved.
void PrimoMese::mandato() {
    passo(u"Mandato di pagamento della fattura"_s);
    QWidget* w = apri({u"Gestione"_s, u"Finanziaria"_s, u"Mandati"_s}, u"frmMandati"_s);
    nuovoDaMenu(w, u"Mandato"_s);
    auto* g = Utente::trova<Grid>(u"dbgMandati"_s, w);
    cella(g, u"Serie"_s, u"O"_s, u"Ordinaria"_s);
    cella(g, u"DataReg"_s, kOggi.toString(u"dd/MM/yyyy"_s));
    Utente::conModali([&] { Utente::pulsanteCellaAttiva(g, u"DesCliFor"_s); },
                      {{u"Anagrafica Clienti/Fornitori"_s, [](QWidget* m) {
                            Utente::cliccaCella(Utente::trova<Grid>(u"dbgCliFor"_s, m), 0,
                                                u"Ragione Sociale"_s);
                            Utente::premi(Qt::Key_Return);
                        }}});
    cella(g, u"Descrizione"_s, u"Pagamento fattura F21"_s);
    Utente::conModali([&] { Utente::pulsanteCellaAttiva(g, u"DesPdcEP"_s); },
                      {{u"ricerca del conto cassa"_s, [](QWidget* m) {
                            scegliRiga(Utente::trova<Grid>(u"dbgRicerche"_s, m), u"Banca tesoriere"_s);
                            Utente::premi(Qt::Key_Return);
                        }}});
    cella(g, u"CodBollo"_s, u"A"_s, u"A carico Ente"_s);
    cella(g, u"TipPag"_s, u"BON"_s, u"BONIFICO BANCARIO E POSTALE"_s);
    cella(g, u"CodSpese"_s, u"A"_s, u"A carico Ente"_s);
    salva(w);
    // One detail of competence for each liquidation of the invoice: the
    // taxable amount on the day's commitment, the VAT on its own; each picked
    // from the liquidations' search by its amount.
    for (const auto& [importo, mostra] : {std::pair{u"100"_s, u"100,00"_s}, std::pair{u"22"_s, u"22,00"_s}}) {
        nuovoDaMenu(w, u"Dettaglio di Competenza"_s);
        Utente::conModali([&] { Utente::pulsanteCellaAttiva(g, u"Impegno"_s); },
                          {{u"ricerca della liquidazione"_s, [&mostra](QWidget* m) {
                                // The list opens on its first row: the arrow keys move to it.
                                auto* elenco = Utente::trova<Grid>(u"dbgRicerche"_s, m);
                                for (int r = rigaConCella(elenco, mostra); r > 0; --r)
                                    Utente::premi(Qt::Key_Down);
                                Utente::premi(Qt::Key_Return);
                            }}});
        cella(g, u"Importo"_s, importo, mostra);
        // The bank has no money yet: the user is told and goes on.
        Utente::conModali([&] { salva(w); },
                          {{u"conto cassa scoperto"_s, [this](QWidget* m) { si(m); }, false, true}});
    }
    db::Query q = ente().query(
        u"SELECT m.Serie, m.NumReg, m.CliFor, m.Mastro, t.FlagOI, r.Impegno, r.Importo "
        u"FROM Mandati m JOIN MandatiRighe r ON r.Anno = m.Anno AND r.Serie = m.Serie AND "
        u"r.NumReg = m.NumReg JOIN TabTipPag t ON t.Codice = m.TipPag ORDER BY r.Importo DESC"_s);
    QStringList righe;
    while (q.next()) {
        EXPECT_EQ(q.value(u"Serie"_s).toInt(), 1);
        EXPECT_EQ(q.value(u"CliFor"_s).toInt(), fornitore_);
        EXPECT_EQ(q.value(u"Mastro"_s).toInt(), 20);
        EXPECT_EQ(q.text(u"FlagOI"_s), u"BO"_s);
        righe << u"%1 %2"_s.arg(q.value(u"Impegno"_s).toInt() == impegno_ ? u"giorno"_s : u"IVA"_s)
                     .arg(q.amount(u"Importo"_s).toString());
        mandato_ = q.value(u"NumReg"_s).toInt();
    }
    EXPECT_EQ(righe.join(u", "_s).toStdString(), "giorno 100, IVA 22");

    chiudi(w);
}

// A list of the order's series on the bank: "Nuovo" ▸ "Distinta", saved;
// "Nuovo" ▸ "Aggiungi Mandato" takes the day's order; "Flusso" writes the XML
// order flow, valid for the shipped schema, and its copy in the delivery folder.
void PrimoMese::distintaEFlusso() {
    passo(u"Distinta con il mandato e flusso XML per il tesoriere"_s);
    QWidget* w =
        apri({u"Gestione"_s, u"Finanziaria"_s, u"Distinte Mandati e Reversali"_s}, u"frmDistinteManRev"_s);
    nuovoDaMenu(w, u"Distinta"_s);
    auto* g = Utente::trova<Grid>(u"dbgDistinte"_s, w);
    cella(g, u"Serie"_s, u"O"_s, u"Ordinaria"_s);
    Utente::cliccaCellaAttiva(g, u"DesPdcEP"_s);
    Utente::conModali([&] { Utente::premi(Qt::Key_F9); },
                      {{u"ricerca del conto cassa"_s, [](QWidget* m) {
                            scegliRiga(Utente::trova<Grid>(u"dbgRicerche"_s, m), u"Banca tesoriere"_s);
                            Utente::premi(Qt::Key_Return);
                        }}});
    cella(g, u"Descrizione"_s, u"Pagamenti di gennaio"_s);
    salva(w);
    nuovoDaMenu(w, u"Aggiungi Mandato"_s,
                {{u"ricerca dei mandati"_s, [](QWidget* m) {
                      auto* elenco = Utente::trova<Grid>(u"dbgRicerche"_s, m);
                      richiedi(Utente::righe(elenco) == 1,
                               u"la ricerca trova %1 mandati"_s.arg(Utente::righe(elenco)));
                      Utente::clicca(elenco->view()->viewport(), puntoRiga(elenco, 0));
                      Utente::clicca(Utente::pulsanteBarra(u"Conferma"_s, m));
                  }}});
    EXPECT_EQ(ente().scalarInt(u"SELECT Distinta FROM Mandati WHERE Anno = ? AND NumReg = ?"_s,
                               {kOggi.year(), mandato_}),
              1);

    // The list found again on the search page and opened, as the treasurer's
    // flow is made from it.
    chiudi(w);
    w = apri({u"Gestione"_s, u"Finanziaria"_s, u"Distinte Mandati e Reversali"_s}, u"frmDistinteManRev"_s);
    apriUnico(w, u"dbgRicerca"_s, u"distinte"_s);
    g = Utente::trova<Grid>(u"dbgDistinte"_s, w);
    QStringList aperte;
    Seams::setDesktop(std::make_unique<SchedeAperte>(&aperte));
    struct Ripristina {
        ~Ripristina() { Seams::setDesktop(std::make_unique<DesktopServicesOpener>()); }
    } ripristina;
    Utente::cliccaCella(g, 0, u"Descrizione"_s);
    QStringList messaggi;
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Flusso"_s, w)); },
                      {{u"conferma del flusso"_s,
                        [this](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      u"Confermi la generazione del flusso 'Ordinativo Informatico' per la "
                                      u"distinta selezionata?"_s);
                            si(m);
                        }},
                       {u"file creato"_s,
                        [&](QWidget* m) {
                            messaggi << Utente::testoMessaggio(m);
                            Utente::premi(Qt::Key_Return);
                        }},
                       {u"file copiato"_s,
                        [&](QWidget* m) {
                            messaggi << Utente::testoMessaggio(m);
                            Utente::premi(Qt::Key_Return);
                        },
                        false, true}});
    const QString id = ente().scalar(u"SELECT FlussoOI FROM Distinte"_s).toString();
    richiedi(!id.isEmpty(), u"il flusso non è registrato sulla distinta: "_s + messaggi.join(u" | "_s));
    const QString file = claOI().PathFlussi() + id + u".xml"_s;
    EXPECT_TRUE(messaggi.contains(u"Creato il file "_s + QDir::toNativeSeparators(file)))
        << messaggi.join(u" | "_s).toStdString();
    QFile scritto(file);
    richiedi(scritto.open(QIODevice::ReadOnly), u"il flusso non è scritto: "_s + file);
    const QByteArray dati = scritto.readAll();
    QFile copia(QDir::cleanPath(consegna_ + u'/' + id + u".xml"_s));
    EXPECT_TRUE(copia.open(QIODevice::ReadOnly) && copia.readAll() == dati);
    QString motivo;
    const ZipXml::Documento doc = ZipXml::Analizza(dati, &motivo);
    richiedi(bool(doc), u"il flusso non si legge: "_s + motivo);
    QString esito;
    EXPECT_TRUE(claXML().Validation(doc.get(), u":/reports/ORDINATIVI_3.05.XSD"_s, esito))
        << esito.toStdString();
    for (const char* atteso :
         {"<codice_ente>80012345676</codice_ente>", "<importo_mandato>122.00</importo_mandato>",
          "<anagrafica_beneficiario>Cartoleria Rossi S.r.l.</anagrafica_beneficiario>"})
        EXPECT_TRUE(dati.contains(atteso)) << atteso << " non è nel flusso:\n" << dati.toStdString();
    chiudi(w);
}

// The day's order in the fixed-width file for the treasurer, switched on with
// its codes in "Gestione Abilitazioni": "T2000" on the order writes the file
// named in the save dialog, records of 400 characters
// and CR LF, the treasurer's codes typed in "Gestione Abilitazioni" in each.
void PrimoMese::fileT2000() {
    passo(u"Esportazione T2000 attivata dalle Abilitazioni e file del mandato"_s);
    abilitazioni({{u"T2000"_s, u"1"_s},
                  {u"T2000CIST"_s, u"3069"_s},
                  {u"T2000CENT"_s, u"1234567"_s},
                  {u"T2000CABI"_s, u"03069"_s}});
    QWidget* w = apri({u"Gestione"_s, u"Finanziaria"_s, u"Mandati"_s}, u"frmMandati"_s);
    apriUnico(w, u"dbgRicerca"_s, u"mandati"_s);
    auto* g = Utente::trova<Grid>(u"dbgMandati"_s, w);
    richiedi(Utente::aspetta([&] { return Utente::righe(g) == 1; }), u"il mandato non si apre"_s);
    const QString file = cartella_.filePath(u"mandato-t2000.txt"_s);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"T2000"_s, w)); },
                      {{u"file T2000"_s, [&](QWidget* m) { salvaCome(m, file); }},
                       {u"file T2000 generato"_s, [&](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m),
                                      u"File '"_s + file + u"' generato correttamente"_s);
                            Utente::premi(Qt::Key_Return);
                        }}});
    QFile scritto(file);
    richiedi(scritto.open(QIODevice::ReadOnly), u"il file T2000 non è scritto: "_s + file);
    const QByteArray tutto = scritto.readAll();
    richiedi(!tutto.isEmpty() && tutto.size() % 402 == 0,
             u"il file T2000 ha %1 byte, non record di 400 caratteri"_s.arg(tutto.size()));
    for (qsizetype p = 0; p < tutto.size(); p += 402) {
        const QByteArray r = tutto.mid(p, 402);
        EXPECT_EQ(r.right(2), QByteArray("\r\n"));
        EXPECT_EQ(r.at(399), 'M');
        EXPECT_TRUE(r.contains("1234567")) << r.toStdString();
    }
    chiudi(w);
}

// --- sales ----------------------------------------------------------------------------------

// The body's tax regime for its e-invoices chosen in "Anagrafica Ente" (e-invoicing
// was switched on in "Gestione Abilitazioni" for the received invoice).
void PrimoMese::attivazioneFatturaPA() {
    passo(u"Regime fiscale dell'ente per la fatturazione elettronica"_s);
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {u"Tabelle"_s, u"Anagrafica Ente"_s});
        },
        {{u"Anagrafica Ente"_s, [&](QWidget* e) {
              scorriFinoA(Utente::trova(u"cmbRegimeFiscaleFPA"_s, e));
              Utente::scegliDaLista(Utente::trova(u"cmbRegimeFiscaleFPA"_s, e), u"RF01 - Ordinario"_s);
              Utente::conModali([&] { salva(e); },
                                {{u"ente salvato"_s, [](QWidget*) { Utente::premi(Qt::Key_Return); }}});
              Utente::chiudiFinestra(e);
          }}});
    EXPECT_EQ(ente().scalar(u"SELECT RegimeFiscaleFPA FROM Ente"_s).toString(), u"RF01"_s);
}

// A service of the sales invoices: its price and VAT code, the income item and
// the revenue account it moves, picked with the cells' buttons.
void PrimoMese::prestazione() {
    passo(u"Prestazione delle fatture di vendita"_s);
    QWidget* w = apri({u"Tabelle"_s, u"Tabella Prestazioni per Ricevute/Fatture"_s}, u"frmTabPrestazioni"_s);
    auto* g = Utente::trova<Grid>(u"dbgPrestazioni"_s, w);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, w));
    riga(g, {{u"Codice"_s, u"CI"_s, {}},
             {u"Descrizione"_s, u"Certificato di iscrizione"_s, {}},
             {u"Importo"_s, u"100"_s, u"100,00"_s}});
    auto conto = [&](const QString& colonna, const QString& voce) {
        Utente::conModali([&] { Utente::pulsanteCellaAttiva(g, colonna); },
                          {{u"ricerca del conto"_s, [voce](QWidget* m) {
                                scegliRiga(Utente::trova<Grid>(u"dbgRicerche"_s, m), voce);
                                Utente::premi(Qt::Key_Return);
                            }}});
    };
    conto(u"DesPdcF"_s, kEntrate.voce);
    conto(u"DesPdcEP"_s, u"Quote annuali"_s);
    salva(w);
    db::Query q = ente().query(u"SELECT Importo, Tipo, Mastro FROM TabPrestazioni WHERE Codice = 'CI'"_s);
    richiedi(q.next(), u"la prestazione non è registrata"_s);
    EXPECT_EQ(q.amount(u"Importo"_s), Amount::fromUnits(100));
    EXPECT_EQ(q.text(u"Tipo"_s), u"E"_s);
    EXPECT_EQ(q.value(u"Mastro"_s).toInt(), 70);
    chiudi(w);
}

// A sales invoice: "Nuovo" ▸ "Fattura" on the template's sales register;
// description and customer (F9); a row of the service at 22 %; saved.
void PrimoMese::fatturaVendita() {
    passo(u"Fattura di vendita"_s);
    QWidget* w =
        apri({u"Gestione"_s, u"Fatture"_s, u"Gestione Fatture e Note di Credito Clienti"_s}, u"frmFatture"_s);
    nuovoDaMenu(w, u"Fattura"_s);
    QWidget* registro = Utente::trova(u"ucoIvaReg"_s, w);
    richiedi(registro->isAncestorOf(Utente::fuoco()), u"il registro IVA non ha il fuoco"_s);
    Utente::premi(Qt::Key_Tab);
    EXPECT_EQ(Utente::trova<QLineEdit>(u"txtNReg"_s, w)->text(), u"1"_s);
    campo(w, u"txtDescrizione"_s, u"Certificato di iscrizione"_s);
    Utente::clicca(Utente::trova<CampoRicerca>(u"ucoCliFor"_s, w)->casella());
    Utente::conModali([] { Utente::premi(Qt::Key_F9); }, {{u"Anagrafica Clienti/Fornitori"_s, [](QWidget* m) {
                                                               Utente::cliccaCella(
                                                                   Utente::trova<Grid>(u"dbgCliFor"_s, m), 0,
                                                                   u"Ragione Sociale"_s);
                                                               Utente::premi(Qt::Key_Return);
                                                           }}});
    QWidget* barraRighe = Utente::trova(u"ToolbarDett"_s, w);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, barraRighe));
    auto* g = Utente::trova<Grid>(u"dbgElencoPrestazioni"_s, w);
    richiedi(Utente::righe(g) == 1, u"\"Nuovo\" delle righe non aggiunge una riga"_s);
    cella(g, u"Codice"_s, u"CI"_s);
    Utente::cliccaCellaAttiva(g, u"Codice"_s);
    Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                      {{u"scelta della prestazione"_s, [](QWidget* m) {
                            scegliRiga(Utente::trova<Grid>(u"dbgPrestazioni"_s, m),
                                       u"Certificato di iscrizione"_s);
                            Utente::premi(Qt::Key_Return);
                        }}});
    EXPECT_EQ(Utente::testoCellaAttiva(g, u"Importo"_s), u"100,00"_s);
    cella(g, u"CodIVA"_s, u"22"_s);
    salva(w);
    db::Query q = ente().query(
        u"SELECT Imponibile, ImportoIVA, Totale FROM Ricevute WHERE Anno = ? AND Tipo = 'F' "
        u"AND IvaReg = 2 AND NumReg = 1"_s,
        {kOggi.year()});
    richiedi(q.next(), u"la fattura non è registrata"_s);
    EXPECT_EQ(q.amount(u"Imponibile"_s), Amount::fromUnits(100));
    EXPECT_EQ(q.amount(u"ImportoIVA"_s), Amount::fromUnits(22));
    EXPECT_EQ(q.amount(u"Totale"_s), Amount::fromUnits(122));
    EXPECT_EQ(Utente::trova<QLabel>(u"txtTotale"_s, w)->text(), u"122,00"_s);
    chiudi(w);
}

// The invoice's electronic file: the invoice opened from its list, "E-Fattura"
// ▸ "Genera XML"; the file written is valid for the shipped schema and names
// the body as issuer with its fiscal code.
void PrimoMese::fatturaElettronicaVendita() {
    passo(u"Fattura elettronica della vendita valida per lo schema"_s);
    QWidget* w =
        apri({u"Gestione"_s, u"Fatture"_s, u"Gestione Fatture e Note di Credito Clienti"_s}, u"frmFatture"_s);
    auto* elenco = Utente::trova<Grid>(u"dbgRicerche"_s, w);
    Utente::clicca(Utente::pulsanteBarra(u"Trova"_s, w));
    richiedi(Utente::aspetta([&] { return Utente::righe(elenco) == 1; }),
             u"l'elenco mostra %1 documenti"_s.arg(Utente::righe(elenco)));
    Utente::clicca(elenco->view()->viewport(), puntoRiga(elenco, 0));
    QWidget* b = Utente::pulsanteBarra(u"FPA"_s, w);
    Utente::conModali(
        [&] { Utente::clicca(b, QPoint(b->width() - 4, b->height() / 2)); },
        {{u"menu E-Fattura"_s, [](QWidget* m) { Utente::voceTendina(m, u"Genera XML"_s); }, true},
         {u"senza condizioni di pagamento"_s, [this](QWidget* m) { si(m); }, false, true},
         {u"file generato"_s, [](QWidget*) { Utente::premi(Qt::Key_Return); }, false, true}});
    const int progressivo = ente().scalarInt(
        u"SELECT ProgressivoFPA FROM Ricevute WHERE Tipo = 'F' AND IvaReg = 2 AND NumReg = 1"_s);
    richiedi(progressivo > 0, u"\"Genera XML\" non numera la fattura elettronica"_s);
    const QString file = frmFatture::PercorsoFatturaPA(progressivo);
    QFile scritto(file);
    richiedi(scritto.open(QIODevice::ReadOnly), u"la fattura elettronica non è scritta: "_s + file);
    const QByteArray dati = scritto.readAll();
    QString motivo;
    const ZipXml::Documento doc = ZipXml::Analizza(dati, &motivo);
    richiedi(bool(doc), u"la fattura elettronica non si legge: "_s + motivo);
    QString esito;
    EXPECT_TRUE(
        claXML().Validation(doc.get(), u":/reports/Schema_del_file_xml_FatturaPA_v1.2.2.xsd"_s, esito))
        << esito.toStdString();
    for (const char* atteso :
         {"<IdCodice>80012345676</IdCodice>", "<CodiceFiscale>80012345676</CodiceFiscale>",
          "<RegimeFiscale>RF01</RegimeFiscale>", "<AliquotaIVA>22.00</AliquotaIVA>",
          "<ImportoTotaleDocumento>122.00"})
        EXPECT_TRUE(dati.contains(atteso)) << atteso << " non è nella fattura:\n" << dati.toStdString();
    EXPECT_TRUE(dati.contains(kEnte.toUtf8())) << dati.toStdString();
    chiudi(w);
}

// What the sales VAT needs before the invoice is posted: its chapter in the
// financial chart (added under the income's category from the keyboard) and
// its payable account, both picked in "Anagrafica Ente". Then "Contabilizza
// Fatture Clienti" posts the invoice on the template's series: the customer
// has no account of reference yet, so the run asks and the user picks the
// customers' one.
void PrimoMese::contabilizzaFattura() {
    passo(u"Conti IVA vendite dell'ente e contabilizzazione della fattura"_s);
    QWidget* w = apri({u"Tabelle"_s, u"Piano dei Conti Finanziario"_s}, u"frmPdcF"_s);
    auto* g = Utente::trova<Grid>(u"dbgPdcF"_s, w);
    scegliRiga(g, kEntrate.titolo);
    Utente::premi(Qt::Key_Right);
    richiedi(cliccaRigaAlbero(g->view(), {}, kEntrate.categoria),
             u"la categoria \"%1\" non si mostra sotto il titolo"_s.arg(kEntrate.categoria));
    Utente::menuContestuale(g, u"Capitolo"_s);
    riga(g, {{u"Capitolo"_s, u"2"_s, {}}, {u"Descrizione"_s, u"IVA su cessioni e prestazioni"_s, {}}});
    salva(w);
    Utente::menuContestuale(g, u"Voce"_s);
    riga(g, {{u"Voce"_s, u"1"_s, {}}, {u"Descrizione"_s, u"IVA sulle vendite"_s, {}}});
    salva(w);
    chiudi(w);
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {u"Tabelle"_s, u"Anagrafica Ente"_s});
        },
        {{u"Anagrafica Ente"_s, [&](QWidget* e) {
              contoDaRicerca(e, u"ucoPdcEPIVA"_s, u"IVA a debito"_s);
              contoDaRicerca(e, u"ucoPdcFIVA"_s, u"IVA sulle vendite"_s);
              Utente::conModali([&] { salva(e); },
                                {{u"ente salvato"_s, [](QWidget*) { Utente::premi(Qt::Key_Return); }}});
              Utente::chiudiFinestra(e);
          }}});
    EXPECT_EQ(ente().scalarInt(u"SELECT MastroPdcIva FROM Ente"_s), 45);

    Utente::conModali(
        [&] {
            Utente::menu(&main(), {u"Gestione"_s, u"Fatture"_s, u"Contabilizza Fatture Clienti"_s});
        },
        {{u"Contabilizzazione Fatture"_s, [&](QWidget* f) {
              campo(f, u"txtDalN"_s, u"1"_s);
              campo(f, u"txtAlN"_s, u"1"_s);
              campo(f, u"ucoDataReg"_s, kOggi.toString(u"dd/MM/yyyy"_s));
              Utente::scegliDaLista(Utente::trova(u"ucoSerie"_s, f)->findChild<QComboBox*>(), u"Reversali"_s);
              Utente::conModali(
                  [&] { Utente::clicca(Utente::pulsanteBarra(u"Conferma"_s, f)); },
                  {{u"conferma della contabilizzazione"_s,
                    [this](QWidget* m) {
                        EXPECT_EQ(Utente::testoMessaggio(m), u"Confermi la contabilizzazione?"_s);
                        si(m);
                    }},
                   {u"cliente senza conto"_s, [this](QWidget* m) { si(m); }},
                   {u"ricerca del conto dei clienti"_s,
                    [](QWidget* m) {
                        scegliRiga(Utente::trova<Grid>(u"dbgRicerche"_s, m), u"Iscritti e clienti"_s);
                        Utente::premi(Qt::Key_Return);
                    }},
                   {u"contabilizzazione completata"_s, [](QWidget* m) {
                        EXPECT_EQ(Utente::testoMessaggio(m), u"Aggiornamento Prima Nota completato"_s);
                        Utente::premi(Qt::Key_Return);
                    }}});
              Utente::chiudiFinestra(f);
          }}});
    const int numPN = ente().scalarInt(
        u"SELECT NumPN FROM Ricevute WHERE Anno = ? AND Tipo = 'F' AND IvaReg = 2 AND NumReg = 1"_s,
        {kOggi.year()});
    richiedi(numPN > 0, u"la fattura non è contabilizzata"_s);
    db::Query r = ente().query(
        u"SELECT Mastro, Segno, Importo FROM PrimaNotaRighe WHERE Anno = ? AND NumReg = ? ORDER BY Mastro"_s,
        {kOggi.year(), numPN});
    QStringList viste;
    while (r.next())
        viste << u"%1 %2 %3"_s.arg(r.value(u"Mastro"_s).toInt())
                     .arg(r.text(u"Segno"_s))
                     .arg(r.amount(u"Importo"_s).toString());
    EXPECT_EQ(viste.join(u", "_s).toStdString(), "15 D 122, 45 A 22, 70 A 100");
    db::Query v =
        ente().query(u"SELECT Imponibile, Imposta FROM PrimaNotaIVA WHERE Anno = ? AND NumReg = ?"_s,
                     {kOggi.year(), numPN});
    richiedi(v.next(), u"la registrazione non ha la riga IVA"_s);
    EXPECT_EQ(v.amount(u"Imposta"_s), Amount::fromUnits(22));
}

// The sales register of the month, the body's VAT kept monthly: previewed and
// written to PDF from the viewer, it shows the posted invoice and its VAT.
void PrimoMese::stampeIva() {
    passo(u"Registro IVA vendite del mese in PDF"_s);
    // The body keeps its VAT monthly: chosen in "Anagrafica Ente".
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {u"Tabelle"_s, u"Anagrafica Ente"_s});
        },
        {{u"Anagrafica Ente"_s, [&](QWidget* e) {
              Utente::clicca(u"optIVA_1"_s, e);
              Utente::conModali([&] { salva(e); },
                                {{u"ente salvato"_s, [](QWidget*) { Utente::premi(Qt::Key_Return); }}});
              Utente::chiudiFinestra(e);
          }}});
    const struct {
        const char* voce;
        bool registro;
        const char* pdf;
    } stampe[] = {{"Stampa Registri IVA", true, "registro-vendite.pdf"}};
    for (const auto& st : stampe) {
        const QString voce = QString::fromLatin1(st.voce);
        QWidget* w = apri({u"Stampe"_s, u"Stampe Periodiche IVA"_s, voce}, u"frmStampeIVA"_s);
        auto* periodo = Utente::trova<QComboBox>(u"cmbPeriodo"_s, w);
        richiedi(periodo->count() > 0, u"nessun periodo da scegliere"_s);
        Utente::scegliDaLista(periodo, periodo->itemText(0));
        if (st.registro)
            Utente::scegliDaLista(Utente::trova(u"ucoIvaReg"_s, w)->findChild<QComboBox*>(),
                                  u"Registro vendite"_s);
        // The first print of the year: no page printed before.
        campo(w, u"txtNpag"_s, u"0"_s);
        Utente::clicca(Utente::pulsanteBarra(u"Anteprima"_s, w));
        QWidget* anteprima = anteprimaAperta(u"\"Anteprima\" non mostra la stampa"_s, voce);
        const QString testo = testoPdf(anteprima, cartella_.filePath(QString::fromLatin1(st.pdf)));
        EXPECT_TRUE(testo.contains(u"22,00"_s)) << st.voce << ":\n" << testo.toStdString();
        if (st.registro) {
            EXPECT_TRUE(testo.contains(u"100,00"_s) && testo.contains(u"Cartoleria Rossi"_s))
                << testo.toStdString();
        }
        Utente::chiudiFinestra(anteprima);
        chiudi(w);
    }
}

// --- members' fees --------------------------------------------------------------------------

// The body's categories of parties switched on ("Attiva le Categorie
// Anagrafiche" on "Opzioni" of "Anagrafica Ente"), and the members' category
// typed in "Categorie Clienti e Fornitori".
void PrimoMese::categorie() {
    passo(u"Categorie anagrafiche attivate e categoria degli iscritti"_s);
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {u"Tabelle"_s, u"Anagrafica Ente"_s});
        },
        {{u"Anagrafica Ente"_s, [&](QWidget* e) {
              scheda(Utente::trova<QTabWidget>(u"tabEnte"_s, e), u"Opzioni"_s);
              scorriFinoA(Utente::trova(u"chkCategorieCF"_s, e));
              Utente::clicca(u"chkCategorieCF"_s, e);
              Utente::conModali([&] { salva(e); },
                                {{u"ente salvato"_s, [](QWidget*) { Utente::premi(Qt::Key_Return); }}});
              Utente::chiudiFinestra(e);
          }}});
    EXPECT_TRUE(ente().scalar(u"SELECT FlCategorieCF FROM Ente"_s).toBool());
    QWidget* w = apri({u"Tabelle"_s, u"Categorie Clienti e Fornitori"_s}, u"frmTabCod"_s);
    auto* g = Utente::trova<Grid>(u"dbgTabCod"_s, w);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, w));
    riga(g, {{u"Codice"_s, u"ALB"_s, {}}, {u"Descrizione"_s, u"Iscritti all'Albo"_s, {}}});
    salva(w);
    EXPECT_EQ(ente().scalarInt(u"SELECT COUNT(*) FROM TabCategorieCF"_s), 1);
    chiudi(w);
}

// A member: name and fiscal code, registered in the roll, of the members'
// category; saved.
void PrimoMese::iscritto() {
    passo(u"Iscritto all'albo con la sua categoria"_s);
    QWidget* w = apri({u"Tabelle"_s, u"Anagrafica Clienti e Fornitori"_s}, u"frmCliFor"_s);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, w));
    campo(w, u"txtRagSoc"_s, u"Bianchi Anna"_s);
    campo(w, u"txtCodFisc"_s, u"BNCNNA80A41H501R"_s);
    Utente::scegliDaLista(Utente::trova(u"ucoCatCFDett"_s, w)->findChild<QComboBox*>(),
                          u"Iscritti all'Albo"_s);
    scheda(Utente::trova<QTabWidget>(u"tabCliFor"_s, w), u"Dati Professionali"_s);
    Utente::clicca(u"chkFlIscrittoAlbo"_s, w);
    salva(w);
    socio_ = ente().scalarInt(u"SELECT Codice FROM CliFor WHERE RagSoc = 'Bianchi Anna'"_s);
    richiedi(socio_ > 0, u"l'iscritto non è registrato"_s);
    EXPECT_TRUE(ente().scalar(u"SELECT FlIscrittoAlbo FROM CliFor WHERE Codice = ?"_s, {socio_}).toBool());
    chiudi(w);
}

// The year's fee of the category: "Generazione Quote", the category and the
// fee typed, "Calcola" gives the total; the accounts picked from their
// searches, the description and date typed; "Crea" posts the fee with its
// assessment for the member.
void PrimoMese::quote() {
    passo(u"Quote dell'anno calcolate e contabilizzate"_s);
    QWidget* w = apri({u"Strumenti"_s, u"Quote"_s, u"Generazione Quote"_s}, u"frmQuote"_s);
    Utente::scegliDaLista(Utente::trova(u"ucoCatCF"_s, w)->findChild<QComboBox*>(), u"Iscritti all'Albo"_s);
    campo(w, u"txtQuota"_s, u"150"_s);
    Utente::clicca(Utente::pulsanteBarra(u"Calcola"_s, w));
    EXPECT_EQ(Utente::trova<QLineEdit>(u"txtTotQuote"_s, w)->text(), u"€ 150,00"_s);
    const auto conto = [&](const QString& casella, const QString& voce) {
        Utente::clicca(Utente::trova<CampoRicerca>(casella, w)->casella());
        Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                          {{u"ricerca del conto "_s + voce, [voce](QWidget* m) {
                                scegliRiga(Utente::trova<Grid>(u"dbgRicerche"_s, m), voce);
                                Utente::premi(Qt::Key_Return);
                            }}});
    };
    conto(u"ucoPdcEPCli"_s, u"Iscritti e clienti"_s);
    conto(u"ucoPdcEP"_s, u"Quote annuali"_s);
    conto(u"ucoPdcF"_s, kEntrate.voce);
    campo(w, u"txtDescrizione"_s, u"Quota annuale"_s);
    campo(w, u"ucoDataReg"_s, kOggi.toString(u"dd/MM/yyyy"_s));
    if (Utente::trova(u"ucoDataSca"_s, w)->isEnabled())
        campo(w, u"ucoDataSca"_s, u"31/03/%1"_s.arg(kOggi.year()));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Crea"_s, w)); },
                      {{u"conferma della creazione"_s, [this](QWidget* m) { si(m); }},
                       {u"esito"_s, [](QWidget* m) { Utente::rispondi(m, u"OK"_s); }, false, true}});
    EXPECT_EQ(
        ente().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE Descrizione LIKE 'Quota annuale%'"_s),
        1);
    EXPECT_EQ(ente().scalarInt(u"SELECT COUNT(*) FROM Accertamenti WHERE CliFor = ?"_s, {socio_}), 1);
    chiudi(w);
}

// --- year end -------------------------------------------------------------------------------

// The year's result carried to equity, as the closing asks first: an entry of
// the journal without VAT on the last day, between the equity's fund and the
// result's account, for the month's result as the user reads it from the
// ledger (what the costs and the proceeds accounts hold): a deficit puts the
// fund in debit, a surplus in credit.
void PrimoMese::disavanzo() {
    passo(u"Rilevazione del disavanzo economico in prima nota"_s);
    const Amount risultato = ente().scalarAmount(
        u"SELECT SUM(CASE WHEN R.Segno = 'A' THEN R.Importo ELSE -R.Importo END) FROM PrimaNotaRighe R "
        u"INNER JOIN PianoDeiContiEP P ON P.Mastro = R.Mastro AND P.Conto = R.Conto AND "
        u"P.Partita = R.Partita WHERE R.Anno = ? AND P.Flag IN ('C', 'R')"_s,
        {kOggi.year()});
    richiedi(!risultato.isZero(), u"il mese non ha risultato economico"_s);
    const bool perdita = risultato < Amount();
    const Amount importo = perdita ? -risultato : risultato;
    QWidget* w = apri({u"Gestione"_s, u"Prima Nota"_s}, u"frmPN"_s);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, w));
    const QString data = u"31/12/%1"_s.arg(kOggi.year());
    campo(w, u"txtDataReg"_s, data);
    campo(w, u"txtDescrizione"_s, u"Rilevazione del disavanzo economico"_s);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Conferma"_s, w)); }, {});
    auto* righe = Utente::trova<Grid>(u"dbgRighe"_s, w);
    QWidget* barraRighe = Utente::trova(u"ucoToolbarRighe"_s, w);
    for (const auto& [conto, atteso, segno] :
         {std::tuple{u"Fondo di dotazione"_s, u"80.1.1 - Fondo di dotazione"_s, perdita ? u"D"_s : u"A"_s},
          std::tuple{u"Disavanzo economico"_s, u"90.1.1 - Disavanzo economico"_s,
                     perdita ? u"A"_s : u"D"_s}}) {
        // The confirmed header may propose its first row; the next one is added.
        if (conto == u"Fondo di dotazione" && Utente::righe(righe) == 1)
            Utente::cliccaCella(righe, 0, u"Piano dei Conti Economico/Patrimoniale"_s);
        else
            Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, barraRighe));
        Utente::cliccaCellaAttiva(righe, u"DesPdcEP"_s);
        Utente::scrivi(conto);
        Utente::conModali([] { Utente::premi(Qt::Key_Return); },
                          {{u"ricerca del conto"_s, [](QWidget*) { Utente::premi(Qt::Key_Return); }}});
        EXPECT_EQ(Utente::testoCellaAttiva(righe, u"DesPdcEP"_s), atteso);
        cella(righe, u"Segno"_s, segno);
        cella(righe, u"Importo"_s, importo.format(2, false), importo.format(2, true));
        Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Conferma"_s, barraRighe)); }, {});
    }
    // The rows confirmed as a whole, then the entry saved.
    QWidget* barra = Utente::trova(u"Toolbar"_s, w);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Conferma"_s, barra)); }, {});
    salvaPrimaNota(barra);
    EXPECT_EQ(ente().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaRighe WHERE Anno = ? AND Mastro IN (80, 90)"_s,
                               {kOggi.year()}),
              2);
    chiudi(w, {{u"registrazione non salvata"_s, [this](QWidget* m) { si(m); }, false, true}});
}

// "Cambia Esercizio": the year chosen in the years window, added first when missing.
void PrimoMese::cambiaEsercizio(int anno) {
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {u"File"_s, u"Cambia Esercizio"_s});
        },
        {{u"Esercizi contabili"_s, [&](QWidget* w) {
              auto* griglia = Utente::trova<Grid>(u"dbgEsercizi"_s, w);
              const QString testo = QString::number(anno);
              const auto scegli = [&] {
                  for (int r = 0; r < Utente::righe(griglia); ++r)
                      if (Utente::testoCella(griglia, r, u"Anno"_s) == testo) {
                          Utente::cliccaCella(griglia, r, u"Anno"_s);
                          return true;
                      }
                  return false;
              };
              if (!scegli()) {
                  Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, w));
                  riga(griglia, {{u"Anno"_s, testo, {}}});
                  salva(w);
                  richiedi(scegli(), u"l'esercizio %1 non è nell'elenco"_s.arg(anno));
              }
              Utente::clicca(Utente::pulsanteBarra(u"Seleziona"_s, w));
          }}});
    richiedi(Utente::aspetta([&] { return Globale::Run().AnnoCorrente == anno; }),
             u"l'esercizio %1 non è scelto (corrente %2)"_s.arg(anno).arg(Globale::Run().AnnoCorrente));
}

// One year-end elaboration from the menu "Chiusura/Apertura": the registration
// date typed, "Elabora" pressed, the confirmation answered Yes and the outcome
// read; the window closes itself.
void PrimoMese::elaborazioneAnno(const QString& voce, const QString& titolo, const QString& data) {
    Utente::conModali(
        [&] {
            Utente::menu(&main(), {u"Gestione"_s, u"Chiusura/Apertura"_s, voce});
        },
        {{titolo, [&](QWidget* w) {
              richiedi(Utente::aspetta([&] { return Utente::pulsanteBarra(u"Elabora"_s, w)->isVisible(); }),
                       u"\"%1\" non offre \"Elabora\""_s.arg(voce));
              campo(w, u"ucoDataReg"_s, data);
              Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Elabora"_s, w)); },
                                {{u"conferma"_s, [this](QWidget* m) { si(m); }},
                                 {u"esito"_s, [](QWidget* m) {
                                      EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(
                                          u"Prima Nota aggiornata correttamente"_s))
                                          << Utente::testoMessaggio(m).toStdString();
                                      Utente::premi(Qt::Key_Return);
                                  }}});
              richiedi(Utente::aspetta([w] { return !w->isVisible(); }),
                       u"la finestra \"%1\" non si chiude"_s.arg(titolo));
          }}});
}

// The month's year closed: "Bilancio di Chiusura" writes the closing entries
// (the template's causal "BC") and closes the year; the next year is added and
// chosen, and "Bilancio di Apertura" reopens the balance sheet's accounts there
// (causal "BA").
void PrimoMese::chiusuraApertura() {
    passo(u"Chiusura dell'esercizio e apertura del successivo"_s);
    const int anno = kOggi.year();
    elaborazioneAnno(u"Bilancio di Chiusura"_s,
                     u"Crea le scritture di chiusura del Bilancio Economico/Patrimoniale"_s,
                     u"31/12/%1"_s.arg(anno));
    EXPECT_GT(
        ente().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE Causale = 'BC' AND Anno = ?"_s, {anno}),
        0);
    EXPECT_EQ(ente().scalar(u"SELECT Stato FROM Esercizi WHERE Anno = ?"_s, {anno}).toString(), u"C"_s);
    cambiaEsercizio(anno + 1);
    elaborazioneAnno(u"Bilancio di Apertura"_s, u"Crea le scritture di apertura del Bilancio Patrimoniale"_s,
                     u"01/01/%1"_s.arg(anno + 1));
    // The balance sheet's accounts the month moved reopen: the supplier's debt
    // and the VAT credit (the bank and the supplier balance each other once the
    // order is paid, so only what is left open is counted).
    EXPECT_GT(ente().scalarInt(
                  u"SELECT COUNT(*) FROM PrimaNotaRighe R INNER JOIN PrimaNotaTesta T ON T.Anno = R.Anno "
                  u"AND T.NumReg = R.NumReg WHERE T.Causale = 'BA' AND T.Anno = ?"_s,
                  {anno + 1}),
              0);
}

// --- the day ---------------------------------------------------------------------------------

// The day's sources hold no statement that writes rows and no engine's save:
// every row of the day is written by the windows.
void sorgentiSenzaScritture() {
    const QDir cartella(QStringLiteral(SORVANE_SOURCE_DIR "/apps/main/tests"));
    const QStringList nomi = cartella.entryList(kSorgenti, QDir::Files, QDir::Name);
    ASSERT_GE(nomi.size(), 5) << "le sorgenti della giornata non si trovano";
    for (const QString& nome : nomi) {
        QFile f(cartella.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
        const QStringList righe = QString::fromUtf8(f.readAll()).split(u'\n');
        for (const QString& schema : kScrittureVietate) {
            const QRegularExpression re(schema);
            ASSERT_TRUE(re.isValid()) << schema.toStdString();
            for (qsizetype i = 0; i < righe.size(); ++i)
                EXPECT_FALSE(re.match(righe[i]).hasMatch())
                    << nome.toStdString() << ":" << i + 1 << ": " << righe[i].trimmed().toStdString();
        }
    }
}

TEST_P(PrimoMese, IlPrimoMeseAllaTastiera) {
    SORVANE_REQUIRE_KIND(tipo());
    sorgentiSenzaScritture();
    giornata([&] {
        finoAllaVendita();
        progressiviIva();
        liquidazioneIva();
        contiRitenute();
        collaborazione();
        professionista();
        impegnoProfessionista();
        parcella();
        pagamentoNetto();
        versamentoRitenuta();
        certificazione();
        liquidazioneDefinitiva();
        categorie();
        iscritto();
        quote();
        configurazionePagoPA();
        posizioniPagoPA();
        avvisoPagoPA();
        rendicontazionePagoPA();
        disavanzo();
        chiusuraApertura();
    });
}

INSTANTIATE_TEST_SUITE_P(Tipi, PrimoMese, SORVANE_BOTH_KINDS, KindName());

}  // namespace primo_mese
