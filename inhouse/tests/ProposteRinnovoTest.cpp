// The renewal letters sent to a real mail server on loopback (python3-aiosmtpd,
// STARTTLS with the test CA, a checked password): one mail per customer over its
// consecutive chosen rows, the tables of the letter, the log line of each
// contract after the server took the mail, test mode, and a refused recipient.

#include "body/claEnte.h"
#include "common/net/Rete.h"
#include "common/run/Anagrafiche.h"
#include "common/run/DllCalls.h"
#include "common/security/Segreti.h"
#include "common/testing/ServerSmtp.h"
#include "comms/claEmail.h"
#include "inhouse/billing/ProposteRinnovo.h"
#include "inhouse/tests/InternaProva.h"
#include "parties/claCliFor.h"

#include <QFile>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// Each tag pair holds one replaceable passage of the letter. Tests append further pairs to a copy
// of this text to switch on a variant.
const QString kTag =
    u"<Punto1>Inviare la conferma entro il 30 settembre 2025;</Punto1>\r\n"
    "<Punto3> entro e non oltre il 1° dicembre 2025.</Punto3>\r\n"
    "<Piede2>Si precisa che la fattura<br><br></Piede2>\r\n"_s;

// Two customers share the scenario: 10 has two software lines and one usage line, 20 has one
// software line. Tests alter single rows or parameters from there and rely on the exact names,
// prices and dates set below.
class ProposteRinnovo : public InternaKinds {
  protected:
    void SetUp() override {
        InternaKinds::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped()) return;
        ASSERT_TRUE(smtp_.avviato()) << smtp_.errore().toStdString();
        // The temporary QSettings writes its file when it is destroyed at the end of the
        // statement, so the CA path is on disk before a mail is sent.
        QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
            .setValue(u"Rete/FileCA"_s, QString::fromStdString(ca_.fileCA()));
        // A reference to the global entity, not a copy: the mail settings below stay in force
        // until TearDown resets them.
        claEnte& e = Globale::Ente();
        e.SmtpServer = u"localhost"_s;
        e.SmtpPorta = smtp_.porta();
        e.SmtpSSL = false;
        e.SmtpUser = u"posta"_s;
        e.SmtpMittente = u"vendite@example.it"_s;
        // The password is stored further down by an UPDATE, which would change nothing on an empty
        // table.
        if (c().scalarInt(u"SELECT COUNT(*) FROM Ente"_s) == 0)
            c().exec(u"INSERT INTO Ente (RagSoc) VALUES ('Ente')"_s);
        {
            // The installation's catalogue, beside which the key of its secrets lives.
            QFile catalogo(Globale::Run().DbPath);
            // Opening for writing creates the file, and the enclosing block closes it again before
            // the password is encrypted.
            ASSERT_TRUE(catalogo.open(QIODevice::WriteOnly));
        }
        // Has to be the same text that smtp_ was built with, or the server would refuse the login.
        c().exec(u"UPDATE Ente SET SmtpPassword = ?"_s, {Segreti::CifraInstallazione(u"Segreta 1!"_s)});
        // Stands in for the customer picker: the lookup goes by code, and an unknown code gives
        // nullopt, as if nothing had been chosen.
        Seams::pickers().add(Anagrafiche::CercaCliFor,
                             [](const QVariantMap& a) -> std::optional<QVariantMap> {
                                 claCliFor s;
                                 if (s.Cerca(a.value(u"Codice"_s).toInt()) != claCliFor::EsitoCerca::Trovato)
                                     return std::nullopt;
                                 return s.Valori();
                             });
        // The log lines and the names of the dropped files carry this time, so the tests can
        // compare them in full.
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 14), QTime(9, 30, 15))));
        claEmail::AzzeraRispostaPec();

        cliente(10);
        cliente(20);
        // The town is quoted beside the name in the five-year price question, where customer 10
        // appears as "Cliente 10 (Alfa)".
        c().exec(u"UPDATE CliFor SET Email = 'alfa@example.it', Localita = 'Alfa' WHERE Codice = 10"_s);
        c().exec(u"UPDATE CliFor SET Email = 'rifiuta@example.it', Localita = 'Beta' WHERE Codice = 20"_s);
        // The service type decides the table of the letter: M lines go to the software table, F
        // lines to the usage table.
        prestazione(u"MAN"_s, u"M"_s);
        prestazione(u"FPA"_s, u"F"_s);
        const QDate inizio(2024, 7, 1), fine(2025, 6, 30);
        // contratto builds the description from service and number, so these lines read "MAN 1",
        // "MAN 2", "FPA 3" and, for the other customer, "MAN 1" again.
        sw10_ = contratto(10, 1, u"MAN"_s, euro("1000"), inizio, fine);
        altro10_ = contratto(10, 2, u"MAN"_s, euro("500"), inizio, fine);
        uso10_ = contratto(10, 3, u"FPA"_s, euro("0.35"), inizio, fine);
        sw20_ = contratto(20, 1, u"MAN"_s, euro("800"), inizio, fine);
        // With no WHERE, all four lines get the same two proposed prices and an old log text. The
        // old text shows whether a run left the log alone or put a new line in front of it.
        c().exec(u"UPDATE Contratti SET PropPrezzo1 = ?, PropPrezzo2 = ?, InvioEmail = 'vecchia'"_s,
                 {QVariant::fromValue(euro("1030")), QVariant::fromValue(euro("1010.5"))});
    }
    // GoogleTest calls this after a skipped or failed SetUp too, so it works on global state and
    // never on ente_, which may be null.
    void TearDown() override {
        claEmail::AzzeraRispostaPec();
        Globale::Ente() = claEnte();
    }
    QString log(qint64 id) {
        return c().scalar(u"SELECT InvioEmail FROM Contratti WHERE Id = ?"_s, {id}).toString();
    }
    // The grid as the user left it: the customer's unselected second line between
    // its software and usage lines, then the other customer.
    QVector<RigaProposta> griglia() {
        return {{sw10_, true}, {altro10_, false}, {uso10_, true}, {sw20_, true}};
    }
    ParametriProposta parametri() {
        ParametriProposta p;
        p.Tipo = u"P"_s;
        p.ParamTag = kTag;
        return p;
    }

    // Must stay declared before smtp_: members are built in declaration order, and the server
    // takes its certificates from this one.
    loopback::CertificatiDiProva ca_;
    ServerSmtpReale smtp_{ca_, u"posta"_s, u"Segreta 1!"_s};
    qint64 sw10_ = 0, altro10_ = 0, uso10_ = 0, sw20_ = 0;
};

TEST_P(ProposteRinnovo, OneMailPerCustomerAndTheLogOnlyForTheMailTaken) {
    // The notice, the confirmation, the sender's report of the refusal, then:
    // keep going.
    prompt_->answer(Answer::Ok).answer(Answer::Yes).answer(Answer::Ok).answer(Answer::No);
    ProposteFendri f(c());
    // The result counts mails taken, not contracts. The two chosen lines of customer 10 make one
    // mail although an unchosen line lies between them, and the refused mail to customer 20 is not
    // counted.
    EXPECT_EQ(f.InviaPropostaMultiplaFendri(griglia(), parametri()), 1);

    const auto m = smtp_.messaggi();
    // Fatal on purpose, because the next check indexes the first message.
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].destinatari, QStringList{u"alfa@example.it"_s});
    EXPECT_EQ(f.NonInviati, QStringList{u"Cliente 20"_s});

    // Time, kind of sending, channel and computer name. The new line goes on top of the earlier
    // text, and both contracts covered by the one mail receive it.
    const QString riga = u"2025/03/14 09:30:15-Proposta-Email-"_s + DllCalls::GetNomeComputer(255);
    EXPECT_EQ(log(sw10_), riga + u"\r\nvecchia"_s);
    EXPECT_EQ(log(uso10_), riga + u"\r\nvecchia"_s);
    EXPECT_EQ(log(altro10_), u"vecchia"_s);  // not chosen
    EXPECT_EQ(log(sw20_), u"vecchia"_s);     // its mail was refused
    EXPECT_TRUE(prompt_->texts().last().contains(u"Cliente 20"_s)) << prompt_->last().toStdString();
}

TEST_P(ProposteRinnovo, TheLetterHoldsBothTablesInOrder) {
    prompt_->answer(Answer::Ok).answer(Answer::Yes);
    ProposteFendri f(c());
    QStringList lettere;
    // Replaces the real sending, so the letter is examined as composed and the server is not
    // involved. Returning true means the mail was taken; no refusal follows, and two answers are
    // enough.
    f.Invia = [&](int, const QString& oggetto, const QString& html, const QString&, QString&) {
        lettere << oggetto + u"|"_s + html;
        return true;
    };
    ParametriProposta p = parametri();
    p.ParamTag += u"<ErrataCorrige></ErrataCorrige>"_s;  // present, even empty
    (void)f.InviaPropostaMultiplaFendri(griglia(), p);
    ASSERT_EQ(lettere.size(), 2);
    const QString& h = lettere[0];
    EXPECT_TRUE(h.startsWith(
        u"PROPOSTA DI RINNOVO CANONE MANUTENZIONE E ASSISTENZA TECNICA SOFTWARE - ERRATA CORRIGE|"_s));
    EXPECT_TRUE(h.contains(u"Con riferimento alla scadenza del 30/06/2025"_s));
    const qsizetype software = h.indexOf(u"TABELLA SOFTWARE IN SCADENZA DA RINNOVARE"_s);
    const qsizetype consumo = h.indexOf(u"TABELLA SERVIZI A CONSUMO E COSTI CORRELATI*"_s);
    const qsizetype nota = h.indexOf(u"*I servizi e i costi di cui sopra saranno rinnovati"_s);
    // indexOf gives -1 for a missing text. Requiring the first position to be at least 0 and each
    // later one to be greater makes a missing title fail as surely as a wrong order.
    ASSERT_GE(software, 0);
    ASSERT_GT(consumo, software);
    EXPECT_GT(nota, consumo);
    EXPECT_EQ(h.count(u"<table border=\"1\">"_s), 2);
    EXPECT_EQ(h.count(u"</tbody></table>"_s), 2);
    // The proposed prices are printed, 1030 in the first cell and 1010.5 in the other two; the
    // current price of 1000 is not in the row.
    EXPECT_TRUE(
        h.contains(u"<tr><td>MAN 1</td><td align = \"center\">€ 1.030,00</td><td align = \"center\">"
                   "€ 1.010,50</td><td align = \"center\">€ 1.010,50</td></tr>"_s));
    // A usage line shows its current price of 0.35, although SetUp gave it the same proposed
    // prices as the software lines.
    EXPECT_TRUE(h.contains(u"<tr><td>FPA 3</td><td align = \"center\">€ 0,35</td></tr>"_s));
    EXPECT_FALSE(h.contains(u"MAN 2"_s));
}

TEST_P(ProposteRinnovo, TestModeGoesToTheTestAddressAndWritesNothing) {
    Impostazioni::scrivi(u"ProposteRinnovo"_s, u"EmailTest"_s, u"prove@example.it"_s);
    // The drop folder as set, without its final separator and not made yet.
    const QString cartella = run_.dir.filePath(u"protocollo"_s);
    Impostazioni::scrivi(u"ProposteRinnovo"_s, u"CartellaProtocollo"_s, cartella);
    prompt_->answer(Answer::Ok).answer(Answer::Yes);
    ParametriProposta p = parametri();
    p.TestEmail = u"X"_s;      // no "@": the default test recipient
    p.EmailPathName = u"X"_s;  // no folder separator: the default drop folder
    ProposteFendri f(c());
    // Both mails count here: the address that the server refuses for customer 20 has been replaced
    // by the test one.
    EXPECT_EQ(f.InviaPropostaMultiplaFendri(griglia(), p), 2);
    const auto m = smtp_.messaggi();
    ASSERT_EQ(m.size(), 2u);
    for (const auto& x : m) EXPECT_EQ(x.destinatari, QStringList{u"prove@example.it"_s});
    // The server took the mails, yet the logs keep their old text: in test mode a successful
    // sending leaves no trace on the contract.
    for (qint64 id : {sw10_, uso10_, sw20_}) EXPECT_EQ(log(id), u"vecchia"_s);
    // Year, customer name, code padded to five digits, then date and time of the fixed clock: code
    // 10 becomes 00010, and 14 March 2025 at 9:30 becomes 250314_0930. Finding the file also shows
    // that the missing folder was created.
    EXPECT_TRUE(QFile::exists(cartella + u"/2025__Cliente 10_00010_250314_0930.eml"_s));
    EXPECT_TRUE(QFile::exists(cartella + u"/2025__Cliente 20_00020_250314_0930.eml"_s));
    bool titolo = false;
    for (const auto& s : prompt_->shown())
        titolo |= s.title == u"*** TEST invio proposte di rinnovo all'indirizzo: [prove@example.it] ***";
    EXPECT_TRUE(titolo);
}

TEST_P(ProposteRinnovo, UsageOnlyCustomerAndOpenEndedContract) {
    // The customer's first chosen row is a usage service: asked, then the
    // usage-only subject and no software table; an open-ended end is dated
    // 31 December of the working year.
    c().exec(u"UPDATE Contratti SET DataFine = ? WHERE Id = ?"_s, {QDate(9999, 12, 31), uso10_});
    prompt_->answer(Answer::Ok).answer(Answer::Yes).answer(Answer::Yes);
    ProposteFendri f(c());
    QString lettera;
    f.Invia = [&](int, const QString& oggetto, const QString& html, const QString&, QString&) {
        lettera = oggetto + u"|"_s + html;
        return true;
    };
    EXPECT_EQ(f.InviaPropostaMultiplaFendri({{uso10_, true}}, parametri()), 1);
    EXPECT_TRUE(lettera.startsWith(u"PROPOSTA DI RINNOVO SERVIZI A CONSUMO|"_s));
    EXPECT_TRUE(lettera.contains(u"scadenza del 31/12/2025"_s));
    EXPECT_FALSE(lettera.contains(u"TABELLA SOFTWARE"_s));
    // The title closes without the asterisk it has in the letter with both tables, where it points
    // to the note below.
    EXPECT_TRUE(lettera.contains(u"TABELLA SERVIZI A CONSUMO E COSTI CORRELATI</b>"_s));
}

TEST_P(ProposteRinnovo, TheFiveYearPriceIsAskedForOnlyWithItsSwitch) {
    // A zero second proposed price counts as missing, which is what raises the question in the
    // round with the switch on.
    c().exec(u"UPDATE Contratti SET PropPrezzo2 = 0 WHERE Id = ?"_s, {sw10_});
    for (bool cinque : {false, true}) {
        SCOPED_TRACE(cinque);
        // Empties the script and the recorded texts, so that the search for the question below
        // sees this round alone.
        prompt_->clear();
        prompt_->answer(Answer::Ok).answer(Answer::Yes);
        if (cinque) prompt_->answer(Answer::Yes);  // cancel that contract's sending
        ParametriProposta p = parametri();
        p.Fl5Anni = cinque;
        ProposteFendri f(c());
        QStringList html;
        f.Invia = [&](int, const QString&, const QString& h, const QString&, QString&) {
            html << h;
            return true;
        };
        (void)f.InviaPropostaMultiplaFendri({{sw10_, true}}, p);
        bool domanda = false;
        for (const QString& t : prompt_->texts())
            domanda |= t.startsWith(
                u"Attenzione! Manca Proposta di Rinnovo quinquennale per il Cliente Cliente 10 (Alfa)"_s);
        EXPECT_EQ(domanda, cinque);
        // Answering Yes drops the customer's only contract, so no letter is composed; with the
        // switch off the letter goes out despite the missing price.
        EXPECT_EQ(html.size(), cinque ? 0 : 1);
    }
}

TEST_P(ProposteRinnovo, TheTenderSheetInItsReminderWording) {
    // The flag adds "+ %Istat" after the price in the row checked below.
    c().exec(u"UPDATE Contratti SET FlISTAT = 1 WHERE Id = ?"_s, {sw20_});
    // The reminder switch asked for and confirmed, the notice, the confirmation.
    prompt_->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Yes);
    ParametriProposta p = parametri();
    p.Tipo = u"C"_s;
    p.ParamTag += u"<Personalizza>S</Personalizza><Sollecito>S</Sollecito>"_s;
    ProposteFendri f(c());
    QStringList lettere;
    f.Invia = [&](int, const QString& oggetto, const QString& html, const QString&, QString&) {
        lettere << oggetto + u"|"_s + html;
        return true;
    };
    EXPECT_EQ(f.InviaPropostaMultiplaFendri({{sw20_, true}}, p), 1);
    ASSERT_EQ(lettere.size(), 1);
    const QString& h = lettere[0];
    EXPECT_TRUE(h.startsWith(u"RICHIESTA COMUNICAZIONE CIG ANNO 2025|"_s));
    EXPECT_TRUE(h.contains(u"entro e non oltre <b>Venerdì 7 Febbraio</b> c.a.<br><br>"_s));
    // The tender sheet prints the end date and the current price, 800, and not the proposed 1030
    // or 1010.5. The cells after them are left for the customer to fill in.
    EXPECT_TRUE(
        h.contains(u"<tr><td>MAN 1</td><td align = \"center\">30/06/2025</td><td align = \"center\">"
                   "€ 800,00 + %Istat</td><td align = \"center\"></td><td align = \"center\"> </td>"
                   "<td align = \"center\"> </td><td align = \"center\"> </td></tr>"_s));
    // The third prompt, after the reminder question and the notice. The number in brackets counts
    // the chosen contracts, here one.
    EXPECT_TRUE(
        prompt_->texts().at(2).startsWith(u"Confermi invio SOLLECITO proposta (tramite Email) delle Scheda "
                                          "CIG per tutti i contratti selezionati (1)?"_s))
        << prompt_->texts().at(2).toStdString();
    // The kind in the log line is CIG instead of Proposta. It is written because the replaced
    // Invia returned true, with no server taking part.
    const QString riga = u"2025/03/14 09:30:15-CIG-Email-"_s + DllCalls::GetNomeComputer(255);
    EXPECT_EQ(log(sw20_), riga + u"\r\nvecchia"_s);
}

TEST_P(ProposteRinnovo, RunsStoppedBeforeAnyMail) {
    struct Caso {
        const char* nome;
        QString tipo, tag;
        QVector<Answer> risposte;
        QString messaggio;
    };
    // Three cases end on a message about their parameters and need no scripted answer. The last
    // has valid parameters and ends because the confirmation is answered No, so it has no message
    // to compare.
    const QVector<Caso> casi = {
        {"unknown kind", u"Z"_s, kTag, {}, u"Attenzione, tipo invio non specificato!"_s},
        {"free text without subject",
         u"X"_s,
         u"<Oggetto></Oggetto>"_s,
         {},
         u"Attenzione, <Oggetto> e/o <OggettoBreve> mancanti!"_s},
        {"unknown shipments code",
         u"P"_s,
         kTag + u"<SpedizioniOnLine>S999</SpedizioniOnLine>"_s,
         {},
         u"Attenzione, <SpedizioniOnLine> non codificato! [S999]"_s},
        {"confirmation refused", u"C"_s, kTag, {Answer::Ok, Answer::No}, {}},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        for (Answer a : k.risposte) prompt_->answer(a);
        ParametriProposta p = parametri();
        p.Tipo = k.tipo;
        p.ParamTag = k.tag;
        ProposteFendri f(c());
        EXPECT_EQ(f.InviaPropostaMultiplaFendri(griglia(), p), 0);
        if (!k.messaggio.isEmpty()) {
            EXPECT_EQ(prompt_->last(), k.messaggio);
        }
        // Without this, the last text or an unused answer of one case could leak into the next.
        prompt_->clear();
    }
    // Invia is not replaced in this test, so a mail sent by any of the cases would have reached
    // the server and be listed here.
    EXPECT_TRUE(smtp_.messaggi().empty());
    EXPECT_EQ(log(sw10_), u"vecchia"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProposteRinnovo, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
