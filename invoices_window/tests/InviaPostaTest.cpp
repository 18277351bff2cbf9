// Invoices, credit notes and payment reminders mailed from the invoices window
// to a loopback SMTP peer with STARTTLS and the test CA: the documents printed to
// PDF with the invoice layout, the account and the address of each, the
// reminder's particulars, and the sending history written on the document.

#include "common/db/DopoTransazione.h"
#include "common/net/Rete.h"
#include "common/run/Anagrafiche.h"
#include "common/run/DllCalls.h"
#include "common/run/Servizi.h"
#include "common/run/Settings.h"
#include "common/testing/LoopbackServers.h"
#include "comms/claEmail.h"
#include "invoices_window/ChiamatePostaFatture.h"
#include "invoices_window/tests/FattureProva.h"
#include "invoices_window/widgets/StampaPdfDocumenti.h"
#include "parties/claCliFor.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

class InviaPosta : public prova::FattureProva {
  protected:
    void SetUp() override {
        prova::FattureProva::SetUp();
        if (IsSkipped()) return;
        QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
            .setValue(u"Rete/FileCA"_s, QString::fromStdString(ca_.fileCA()));
        Globale::Run().CartellaRadice = dir_.path() + u'/';
        modello(u"CorpoEmailInvioFattura.txt"_s, "Gentile cliente,\nin allegato il documento.\n");
        modello(u"CorpoEmailInvioSollecito.txt"_s,
                "Spett.le <DenominazioneEnte>,\nrisulta da saldare la fattura <EstremiFattura>.\n");
        claEnte& e = Globale::Ente();
        e.SmtpServer = e.PecServer = u"localhost"_s;
        e.SmtpPorta = e.PecPorta = smtp_.port();
        e.SmtpSSL = true;
        e.SmtpMittente = u"ente@example.it"_s;
        e.PecMittente = u"ente@pec.example.it"_s;
        c().exec(
            u"UPDATE CliFor SET Email = 'rossi@example.it', PEC = 'rossi@pec.example.it' WHERE Codice = 10"_s);
        c().exec(u"UPDATE CliFor SET Email = 'comune@example.it' WHERE Codice = 20"_s);
        Seams::pickers().add(Anagrafiche::CercaCliFor,
                             [](const QVariantMap& a) -> std::optional<QVariantMap> {
                                 claCliFor s;
                                 if (s.Cerca(a.value(u"Codice"_s).toInt()) != claCliFor::EsitoCerca::Trovato)
                                     return std::nullopt;
                                 return s.Valori();
                             });
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 6, 2), QTime(9, 30, 15))));
        ::claEmail::AzzeraRispostaPec();
        RegistraChiamatePostaFatture();
    }
    void TearDown() override {
        Globale::Run().CartellaRadice.clear();
        ::claEmail::AzzeraRispostaPec();
        prova::FattureProva::TearDown();
    }
    void modello(const QString& nome, const QByteArray& testo) {
        QFile f(dir_.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }
    // A document of register 3 with its totals and reminder columns.
    void doc(const QString& tipo, int numero, const QDate& data, int cliFor, const char* totale,
             std::optional<const char*> sollecito) {
        auto raw = [](const char* t) {
            return QVariant(qint64(Amount::parseC(QString::fromLatin1(t))->raw()));
        };
        c().exec(
            u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, NumPN, Descrizione, "
            u"Imponibile, Totale, SollecitoDaInviare, SollecitoImporto) VALUES (?, ?, 3, ?, ?, ?, 0, "
            u"'Servizi', ?, ?, ?, ?)"_s,
            {data.year(), tipo, numero, data, cliFor, raw(totale), raw(totale),
             sollecito ? QVariant(u"S"_s) : QVariant(), sollecito ? raw(*sollecito) : QVariant()});
    }
    QVariantMap testa(int numero, const QString& tipo = u"F"_s) {
        db::Query q = c().query(
            u"SELECT InvioEmail, SollecitiInviati, SollecitoDaInviare, SollecitoImporto FROM "
            u"Ricevute WHERE NumReg = ? AND Tipo = ?"_s,
            {numero, tipo});
        if (!q.next()) return {};
        return {{u"InvioEmail"_s, q.value(0)},
                {u"SollecitiInviati"_s, q.value(1)},
                {u"SollecitoDaInviare"_s, q.value(2)},
                {u"SollecitoImporto"_s, q.value(3)}};
    }
    // The decoded text body of a message.
    static QString testo(const std::string& messaggio) {
        const QByteArray d = QByteArray::fromStdString(messaggio);
        const QByteArray segno = "quoted-printable\r\n\r\n";
        const qsizetype i = d.indexOf(segno);
        if (i < 0) return {};
        QByteArray qp = d.mid(i + segno.size());
        qp.truncate(qp.indexOf("\r\n--"));
        qp.replace("=\r\n", "");
        QByteArray out;
        for (qsizetype k = 0; k < qp.size(); ++k) {
            if (qp[k] == '=' && k + 2 < qp.size()) {
                out += char(qp.mid(k + 1, 2).toInt(nullptr, 16));
                k += 2;
            } else {
                out += qp[k];
            }
        }
        return QString::fromUtf8(out);
    }
    // The attachment of a message, decoded.
    static QByteArray allegato(const std::string& messaggio) {
        const QString d = QString::fromStdString(messaggio);
        const qsizetype inizio = d.indexOf(u"base64\r\n\r\n"_s) + 10;
        return QByteArray::fromBase64(
            d.mid(inizio, d.indexOf(u"\r\n--"_s, inizio) - inizio).remove(u"\r\n"_s).toLatin1());
    }

    QTemporaryDir dir_;
    loopback::CertificatiDiProva ca_;
    loopback::SmtpServer smtp_{ca_, true};
    Servizi::InUso<ServiziFatture> stampa_{std::make_shared<ServiziStampaFatture>()};
};

TEST_P(InviaPosta, RemindersOverTheListSendTheInvoicesSkipTheCreditNoteAndRecordTheSending) {
    doc(u"F"_s, 1, QDate(2025, 2, 1), 10, "1220", "500");
    doc(u"N"_s, 7, QDate(2025, 3, 5), 10, "-100", std::nullopt);
    doc(u"F"_s, 2, QDate(2025, 2, 2), 20, "1220", "1220");
    doc(u"F"_s, 3, QDate(2025, 2, 3), 10, "300", "0");
    ::frmFatture& f = apri();
    f.Toolbar_ButtonClick(u"Trova"_s);
    utente::attendi();
    for (int i = 0; i < 8; ++i) prompt_->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Solleciti"_s);
    const QStringList t = prompt_->texts();
    ASSERT_FALSE(t.isEmpty());
    EXPECT_EQ(
        t.front(),
        u"Confermi l'invio tramite PEC dei SOLLECITI di PAGAMENTO relativi a tutte le fatture in elenco?"_s);
    EXPECT_TRUE(
        t.contains(u"Attenzione! Nota di credito numero 7 del 05/03/2025 ...\r\nL'invio tramite PEC del "
                   u"sollecito di pagamento relativo a questo documento verrà annullato!"_s))
        << t.join(u'|').toStdString();
    EXPECT_EQ(t.back(), u"Pec inviata!"_s);

    // Three reminders: the credit note none. By PEC where the customer has one, else by e-mail.
    const auto m = smtp_.messages();
    ASSERT_EQ(m.size(), 3u) << t.join(u'|').toStdString();
    EXPECT_EQ(m[0].to.front(), "rossi@pec.example.it");
    EXPECT_EQ(m[0].from, "ente@pec.example.it");
    EXPECT_TRUE(QString::fromStdString(m[0].data).contains(
        u"Subject: Sollecito di pagamento  Fattura 1 del 01/02/2025"_s));
    EXPECT_TRUE(
        testo(m[0].data).contains(u"Spett.le Rossi Srl,\r\nrisulta da saldare la fattura N. 1 del 01/02/2025 "
                                  u"con importo residuo di € 500,00."_s))
        << testo(m[0].data).toStdString();
    EXPECT_EQ(m[1].to.front(), "comune@example.it");
    EXPECT_EQ(m[1].from, "ente@example.it");
    EXPECT_TRUE(testo(m[1].data).contains(u"la fattura N. 2 del 02/02/2025 di € 1.220,00."_s));
    EXPECT_TRUE(testo(m[2].data).contains(u"la fattura N. 3 del 03/02/2025."_s));
    // The attachment is the invoice printed with the invoice layout.
    EXPECT_TRUE(QString::fromStdString(m[0].data).contains(u"filename=\"20250201F1_3.pdf\""_s));
    EXPECT_TRUE(allegato(m[0].data).startsWith("%PDF"));

    // The history lines, newest first; the reminder is no longer due.
    const QVariantMap uno = testa(1);
    EXPECT_EQ(uno.value(u"SollecitiInviati"_s).toString(),
              u"Sollecito Pec inviato il 02/06/2025 09:30:15 -> rossi@pec.example.it da "_s +
                  DllCalls::GetNomeComputer(12) + u"\r\n"_s);
    EXPECT_TRUE(uno.value(u"SollecitoDaInviare"_s).isNull());
    EXPECT_EQ(uno.value(u"SollecitoImporto"_s).toLongLong(), 0);
    EXPECT_TRUE(
        testa(2).value(u"SollecitiInviati"_s).toString().startsWith(u"Sollecito Email inviato il "_s));
    EXPECT_TRUE(testa(7, u"N"_s).value(u"SollecitiInviati"_s).toString().isEmpty());
}

TEST_P(InviaPosta, TheEditorsInvoiceByEmailAndTheRefusalUnderTheRemindersFilter) {
    doc(u"F"_s, 1, QDate(2025, 2, 1), 10, "1220", std::nullopt);
    ::frmFatture& f = apri();
    apriDalElenco(f, 1);
    for (int i = 0; i < 3; ++i) prompt_->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Email"_s);
    QStringList t = prompt_->texts();
    ASSERT_FALSE(t.isEmpty());
    EXPECT_EQ(t.front(), u"Confermi l'invio tramite Email della fattura selezionata?"_s);
    EXPECT_EQ(t.back(), u"Email inviata!"_s);
    ASSERT_EQ(smtp_.messages().size(), 1u);
    const std::string m = smtp_.messages().back().data;
    EXPECT_EQ(smtp_.messages().back().to, (std::vector<std::string>{"rossi@example.it"}));
    EXPECT_TRUE(QString::fromStdString(m).contains(u"Subject: Inoltro  Fattura 1 del 01/02/2025"_s));
    EXPECT_TRUE(testo(m).contains(u"in allegato il documento."_s));
    EXPECT_TRUE(testa(1)
                    .value(u"InvioEmail"_s)
                    .toString()
                    .startsWith(u"Email inviata il 02/06/2025 09:30:15 -> rossi@example.it da "_s));

    // Under the reminders' filter only reminders may be sent.
    f.findChild<QCheckBox*>(u"chkSollecitiDaInviare"_s)->setChecked(true);
    prompt_->clear();
    f.Toolbar_ButtonClick(u"Email"_s);
    EXPECT_EQ(prompt_->texts(),
              QStringList{u"Operazione non consentita con selezione dei solleciti da inviare!"_s});
    EXPECT_EQ(smtp_.messages().size(), 1u);
}

// The mailing through the queue of calls, on its own: written in a transaction
// of its own and made after its commit; a mail sent twice reaches the customer
// twice, so an interrupted one waits for the user.
TEST_P(InviaPosta, AMailingRolledBackIsNeverSentStoppedBeforeItIsSentAtTheNextStartNeverTwiceByItself) {
    doc(u"F"_s, 1, QDate(2025, 2, 1), 10, "1220", std::nullopt);
    const Chiamate::PostaFattura posta{u"F"_s, 3, 1, QDate(2025, 2, 1), 10, false, false, QString()};
    const auto coda = [this] { return c().scalarInt(u"SELECT COUNT(*) FROM CodaChiamate"_s); };
    // Rolled back by its caller: nothing sent, nothing marked.
    {
        db::Transaction tr(c());
        EXPECT_TRUE(Chiamate::InviaPostaFattura(c(), posta).empty());
    }
    EXPECT_EQ(coda(), 0);
    EXPECT_TRUE(smtp_.messages().empty());
    EXPECT_TRUE(testa(1).value(u"InvioEmail"_s).isNull());

    // Stopped after the commit, before the mail: sent by the next start, marked once.
    EXPECT_EXIT(
        {
            const db::ConnectionOptions o = c().options();
            (void)Globale::Run().cnAzienda.release();
            Globale::Run().cnAzienda = db::Connection::open(o);
            db::Connection& cn = Globale::ConnessioneEnte();
            db::Transaction tr(cn);
            db::DopoCommit(cn, [] { std::_Exit(0); });
            (void)Chiamate::InviaPostaFattura(cn, posta);
            tr.commit();
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(smtp_.messages().empty());
    EXPECT_EQ(coda(), 1);
    auto esiti = EseguiCodaChiamateAllAvvio(c());
    ASSERT_EQ(esiti.size(), 1u);
    EXPECT_EQ(esiti.front().stato, Chiamate::Stato::Eseguita);
    ASSERT_EQ(smtp_.messages().size(), 1u);
    EXPECT_EQ(smtp_.messages().back().to, (std::vector<std::string>{"rossi@example.it"}));
    const QString segno = testa(1).value(u"InvioEmail"_s).toString();
    EXPECT_TRUE(segno.startsWith(u"Email inviata il 02/06/2025 09:30:15 -> rossi@example.it da "_s))
        << segno.toStdString();
    EXPECT_TRUE(EseguiCodaChiamateAllAvvio(c()).empty());
    EXPECT_EQ(smtp_.messages().size(), 1u);

    // Stopped while being sent: listed to be checked, never sent again by itself.
    c().exec(u"UPDATE CodaChiamate SET Stato = 1, Tentativi = 1"_s);
    EXPECT_TRUE(EseguiCodaChiamateAllAvvio(c()).empty());
    EXPECT_EQ(smtp_.messages().size(), 1u);
    const auto voci = Chiamate::InSospeso(c());
    ASSERT_EQ(voci.size(), 1u);
    EXPECT_EQ(Chiamate::DescriviStato(voci.front()), u"Esito da verificare"_s);
    EXPECT_EQ(Chiamate::DescriviTipo(voci.front().tipo), u"Invio del documento per posta"_s);
    EXPECT_EQ(Chiamate::DescriviDocumento(voci.front().doc), u"Fattura 2025/3/1"_s);
    // The user, having checked, repeats it: sent once more.
    Chiamate::Riprova(c(), voci.front().id);
    ASSERT_EQ(EseguiCodaChiamate(c()).size(), 1u);
    EXPECT_EQ(smtp_.messages().size(), 2u);
    EXPECT_TRUE(Chiamate::InSospeso(c()).empty());
}

// Stops the program at the first reading of the clock after the mailing's
// mark was kept in its row: in the send, before the mail leaves.
class OrologioCheSiFerma : public Clock {
  public:
    explicit OrologioCheSiFerma(db::Connection& c) : c_(c) {}
    QDateTime now() const override {
        if (!c_.scalar(u"SELECT Risposta FROM CodaChiamate"_s).toString().isEmpty()) std::_Exit(0);
        return QDateTime(QDate(2025, 6, 2), QTime(9, 30, 15));
    }

  private:
    db::Connection& c_;
};

// A mailing interrupted while being made and confirmed by the user leaves on the
// document the mark the sending leaves, once; one interrupted after its mark
// was written is not marked again.
TEST_P(InviaPosta, ConfirmingAnInterruptedMailingWritesItsMarkOnce) {
    doc(u"F"_s, 1, QDate(2025, 2, 1), 10, "1220", "500");
    const auto interrompi = [this](const Chiamate::PostaFattura& posta, bool dopoIlSegno) {
        EXPECT_EXIT(
            {
                const db::ConnectionOptions o = c().options();
                (void)Globale::Run().cnAzienda.release();
                Globale::Run().cnAzienda = db::Connection::open(o);
                db::Connection& cn = Globale::ConnessioneEnte();
                if (dopoIlSegno) {
                    Chiamate::TipoChiamata t = *Chiamate::Tipo(Chiamate::kPostaFattura);
                    t.esegui = [esegui = t.esegui](db::Connection& k, const Chiamate::Riga& r) {
                        (void)esegui(k, r);
                        std::_Exit(0);
                        return Chiamate::Risultato{};
                    };
                    Chiamate::RegistraTipo(t);
                } else {
                    Seams::setClock(std::make_unique<OrologioCheSiFerma>(cn));
                }
                (void)Chiamate::InviaPostaFattura(cn, posta);
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), "");
    };
    const auto conferma = [this] {
        const auto voci = Chiamate::InSospeso(c());
        EXPECT_EQ(voci.size(), 1u);
        if (voci.empty()) return;
        EXPECT_EQ(Chiamate::DescriviStato(voci.front()), u"Esito da verificare"_s);
        EXPECT_EQ(Chiamate::Conferma(c(), voci.front().id), QString());
        c().exec(u"DELETE FROM CodaChiamate"_s);
    };
    const QString computer = DllCalls::GetNomeComputer(12);

    // The invoice, interrupted in the send: nothing left; confirmed, the mark.
    interrompi({u"F"_s, 3, 1, QDate(2025, 2, 1), 10, false, false, QString()}, false);
    EXPECT_TRUE(smtp_.messages().empty());
    EXPECT_TRUE(testa(1).value(u"InvioEmail"_s).isNull());
    conferma();
    const QString email =
        u"Email inviata il 02/06/2025 09:30:15 -> rossi@example.it da "_s + computer + u"\r\n"_s;
    EXPECT_EQ(testa(1).value(u"InvioEmail"_s).toString(), email);

    // The reminder by PEC, interrupted in the send: its own log, no longer due.
    interrompi({u"F"_s, 3, 1, QDate(2025, 2, 1), 10, true, true, u"N. 1"_s}, false);
    conferma();
    const QVariantMap uno = testa(1);
    EXPECT_EQ(
        uno.value(u"SollecitiInviati"_s).toString(),
        u"Sollecito Pec inviato il 02/06/2025 09:30:15 -> rossi@pec.example.it da "_s + computer + u"\r\n"_s);
    EXPECT_TRUE(uno.value(u"SollecitoDaInviare"_s).isNull());
    EXPECT_EQ(uno.value(u"InvioEmail"_s).toString(), email);

    // Interrupted after the mail and its mark: the confirmation adds none.
    interrompi({u"F"_s, 3, 1, QDate(2025, 2, 1), 10, false, false, QString()}, true);
    ASSERT_EQ(smtp_.messages().size(), 1u);
    conferma();
    EXPECT_EQ(testa(1).value(u"InvioEmail"_s).toString(), email + email);
}

INSTANTIATE_TEST_SUITE_P(Kinds, InviaPosta, SORVANE_BOTH_KINDS, KindName());

}  // namespace
