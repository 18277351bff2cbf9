// The document-protocol clients against recording doubles of the services (the
// services are reached through a library outside the program): the object text's
// CIG parts, the sender's legal-person flag and the arguments in the service's
// order, the Datagraph attachments and Segnatura file, a date that is no date,
// the password kept encrypted, and a service not registered.

#include "charts/tests/EnteProva.h"
#include "common/run/Servizi.h"
#include "common/security/Segreti.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/values/TestoEtichettato.h"
#include "einvoice/ProtocolloFPA.h"
#include "shell/claAbilitazioni.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Recording double: it notes the calls in order and answers each with fixed values, so a test can
// compare the whole sequence.
struct Datagraph : ServizioDatagraph {
    QStringList chiamate;
    // Kept as text, so that a test can also answer with something that is no date.
    QString dataProtocollo = u"03/04/2025"_s;
    QByteArray segnatura;
    // Upload numbers start here; the first file sent gets 100, which the Segnatura must then quote
    // as the document's id.
    qint64 prossimo = 100;
    QString Versione() override { return u"1.0.2.0"_s; }
    void Imposta(bool test, const QString& indirizzo) override {
        chiamate << u"Imposta %1 %2"_s.arg(test).arg(indirizzo);
    }
    void Account(const QString& u, const QString& p, const QString& e) override {
        chiamate << u"Account "_s + u + u' ' + p + u' ' + e;
    }
    Accesso Login() override { return {u"T"_s, 0, {}}; }
    Caricamento Upload(const QString& token, const QString& file) override {
        // Only the file name is noted, as the temporary folder differs from run to run.
        chiamate << u"Upload "_s + QFileInfo(file).fileName();
        return {prossimo++, 0, {}};
    }
    Protocollo Protocolla(const QString&, const QString& file, int n) override {
        // The content is read during the call, so the test does not depend on the file still being
        // there afterwards.
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) segnatura = f.readAll();
        chiamate << u"Protocolla %1"_s.arg(n);
        return {42, dataProtocollo, 0, {}};
    }
};

// Recording double that puts the texts of both calls into one list: five from Imposta, then twelve
// from Protocolla. One comparison thus checks values and order together; two arguments swapped by
// the client would show. The flag pg is kept apart in personaGiuridica.
struct Maggioli : ServizioMaggioli {
    QStringList argomenti;
    bool personaGiuridica = false;
    QString Versione() override { return u"1.0.1.0"_s; }
    void Imposta(const QString& a, const QString& b, const QString& c, const QString& d,
                 const QString& e) override {
        argomenti << a << b << c << d << e;
    }
    Esito Protocolla(const QDate& data, const QString& numero, const QString& classifica, const QString& tipo,
                     const QString& oggetto, const QString& verso, const QString& interno,
                     const QString& inCarico, const QString& supporto, const QString& id, const QString& nome,
                     bool pg, const QString& file) override {
        argomenti << data.toString(u"dd/MM/yyyy"_s) << numero << classifica << tipo << oggetto << verso
                  << interno << inCarico << supporto << id << nome << file;
        personaGiuridica = pg;
        return {77, QDate(2025, 4, 5)};
    }
    QString CodiceErrore() override { return {}; }
    QString MessaggioErrore() override { return {}; }
};

// Fixture with an invoice of one document, F7 of 1 March 2025, from a sender that has a
// denomination and no surname. Tests add contracts or attachments to it as they need.
class Protocollo : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // The installation's catalogue, beside which its key for secrets is made.
        QFile catalogo(Globale::Run().DbPath);
        // Created only when absent, because opening with WriteOnly would empty an existing
        // catalogue.
        if (!catalogo.exists()) (void)catalogo.open(QIODevice::WriteOnly);
        f.IDFatturaPA = u"IT01234567890_AB123"_s;
        f.PathNameOriginale = dir.filePath(u"IT01234567890_AB123.xml"_s);
        f.Mittente_CodiceFiscale = u"01234567890"_s;
        f.Mittente_Denominazione = u"Forlì Srl"_s;
        // AddNew returns the index to pass to Item; the first document is number 1, as the tests
        // use it.
        claFPADocumento& d = f.Documenti.Item(f.Documenti.AddNew());
        d.TipoDocumento = u"TD01"_s;
        d.NumeroDocumento = u"F7"_s;
        d.DataDocumento = QDate(2025, 3, 1);
    }
    // Adds one contract per code to the document made by SetUp; repeated calls add to the earlier
    // contracts.
    void cig(std::initializer_list<const char*> cig) {
        claFPADocumento& d = f.Documenti.Item(1);
        for (const char* c : cig) d.Contratti.Item(d.Contratti.AddNew()).CIG = QString::fromLatin1(c);
    }

    // Declared before ente_, so the run and the prompt exist before the database is made and
    // outlive it on destruction.
    testing_run::RunDiProva run{QDateTime(QDate(2025, 4, 2), QTime(9, 0))};
    UseScriptedPrompt prompt;
    std::unique_ptr<prova::EnteProva> ente_;
    QTemporaryDir dir;
    claFPA f;
};

}  // namespace

TEST_P(Protocollo, ObjectTextAddsEachNewCig) {
    struct Caso {
        std::initializer_list<const char*> cig;
        const char* coda;
    };
    // A code is left out when it equals the one just before it, not when it appeared earlier: A1,
    // A1, B2 gives two parts, while A1, B2, A1 gives three. An empty code adds nothing.
    for (const Caso& c :
         {Caso{{"A1", "A1", "B2"}, " - CIG A1 - CIG B2"},
          Caso{{"A1", "B2", "A1"}, " - CIG A1 - CIG B2 - CIG A1"}, Caso{{"", "C3"}, " - CIG C3"}}) {
        // A new invoice for each case; contracts added to a shared one would pile up.
        claFPA g;
        g.Documenti.Item(g.Documenti.AddNew()).NumeroDocumento = u"F7"_s;
        g.Documenti.Item(1).DataDocumento = QDate(2025, 3, 1);
        for (const char* k : c.cig)
            g.Documenti.Item(1).Contratti.Item(g.Documenti.Item(1).Contratti.AddNew()).CIG =
                QString::fromLatin1(k);
        EXPECT_EQ(ProtocolloFPA::Oggetto(g),
                  u"Fattura elettronica - documento n. F7 del 01/03/2025"_s + QString::fromLatin1(c.coda));
    }
}

TEST_P(Protocollo, DatagraphAttachmentsSegnaturaAndDate) {
    claAbilitazioni a;
    ASSERT_TRUE(a.ScriviParametro(u"DatagraphWS"_s, u"ente"_s, u"<Password>s3greta<CodEnte>E1"_s));
    // One attachment whose file is gone, one without a name extension.
    claFPADocumento& d = f.Documenti.Item(1);
    // This file is never written. The attachment is therefore not uploaded, its Extra stays empty
    // and the Segnatura has an empty Allegati element, but the protocol call still succeeds.
    d.Allegati.Item(d.Allegati.AddNew()).PathName = dir.filePath(u"sparito.pdf"_s);
    d.Allegati.Item(1).NomeAllegato = u"sparito.pdf"_s;
    auto servizio = std::make_shared<Datagraph>();
    servizio->dataProtocollo = u"non è una data"_s;
    Servizi::InUso<ServizioDatagraph> uso(servizio);
    QString numero;
    // A recognisable starting date: after an answer that is no date it must come back unchanged.
    QDate data(2000, 1, 1);
    ASSERT_TRUE(Globale::ProtocollaDatagraph(f, numero, data)) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(numero, u"42");
    EXPECT_EQ(data, QDate(2000, 1, 1));
    // The blank after "Imposta 0" is the separator followed by an empty address. The invoice file
    // is the only upload.
    EXPECT_EQ(servizio->chiamate, QStringList({u"Imposta 0 "_s, u"Account ente s3greta E1"_s,
                                               u"Upload IT01234567890_AB123.xml"_s, u"Protocolla 0"_s}));
    EXPECT_TRUE(d.Allegati.Item(1).Extra.isEmpty());
    const QByteArray s = servizio->segnatura;
    EXPECT_TRUE(s.contains("<Allegati/>")) << s.toStdString();
    // With no surname given, the denomination goes into Cognome and the fiscal code is the id.
    EXPECT_TRUE(s.contains("<Persona id=\"01234567890\">")) << s.toStdString();
    EXPECT_TRUE(s.contains("<Cognome>Forlì Srl</Cognome>"));
    EXPECT_TRUE(s.contains("<Documento id=\"100\" nome=\"" + f.PathNameOriginale.toUtf8() + "\">"));
    EXPECT_TRUE(s.contains("noNamespaceSchemaLocation=\"WSDocArea.xsd\""));

    // The password, kept plain by an older version, is now encrypted in the note.
    a.LeggiParametro(u"DatagraphWS"_s);
    // The parameter has just been read again because the call rewrote the stored note; only the
    // password changes, and the other tag stays as it was.
    QString memorizzata;
    Condivisa::LeggiTag(a.Note, u"Password"_s, memorizzata);
    EXPECT_TRUE(Segreti::IsCifrato(memorizzata)) << memorizzata.toStdString();
    EXPECT_FALSE(a.Note.contains(u"s3greta"_s));
    EXPECT_TRUE(a.Note.contains(u"<CodEnte>E1"_s));
    // ... and still read for the call.
    servizio->chiamate.clear();
    // This time the date is valid and replaces the 2000 one. The list of calls was emptied, so
    // index 1 is again the Account call, which must receive the password in plain form.
    servizio->dataProtocollo = u"04/04/2025"_s;
    ASSERT_TRUE(Globale::ProtocollaDatagraph(f, numero, data));
    EXPECT_EQ(servizio->chiamate.value(1), u"Account ente s3greta E1");
    EXPECT_EQ(data, QDate(2025, 4, 4));
}

TEST_P(Protocollo, MaggioliArgumentsAndLegalPerson) {
    claAbilitazioni a;
    // The address has blanks around it on purpose: the service must get it without them.
    ASSERT_TRUE(
        a.ScriviParametro(u"MaggioliWS"_s, u" https://protocollo.example.invalid "_s,
                          u"<CodiceAmministrazione>C1<Utente>u<Ruolo>r<InCaricoA>ic<MittenteInterno>mi"
                          u"<Classifica>6.1"_s));
    auto servizio = std::make_shared<Maggioli>();
    Servizi::InUso<ServizioMaggioli> uso(servizio);
    cig({"A1"});
    QString numero;
    QDate data;
    ASSERT_TRUE(Globale::ProtocollaMaggioli(f, numero, data)) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(numero, u"77");
    EXPECT_EQ(data, QDate(2025, 4, 5));
    EXPECT_TRUE(servizio->personaGiuridica);  // 11 digits, no surname
    // The date passed is the invoice document's, 01/03/2025, neither that of the run nor the one
    // the service answers with.
    EXPECT_EQ(
        servizio->argomenti,
        QStringList({u"https://protocollo.example.invalid"_s, u"C1"_s, u"u"_s, u"r"_s, u"velpa-aoo"_s,
                     u"01/03/2025"_s, u"F7"_s, u"6.1"_s, u"FAT"_s,
                     u"Fattura elettronica - documento n. F7 del 01/03/2025 - CIG A1"_s, u"A"_s, u"mi"_s,
                     u"ic"_s, u"Cartaceo"_s, u"01234567890"_s, u"Forlì Srl"_s, f.PathNameOriginale}));
    // A surname alone turns the flag off, though the fiscal code still has 11 digits.
    f.Mittente_Cognome = u"Rossi"_s;
    EXPECT_FALSE(claMaggioliWS::PersonaGiuridica(f));

    // A missing tag is named.
    ASSERT_TRUE(a.ScriviParametro(u"MaggioliWS"_s, u"https://protocollo.example.invalid"_s, u"<Utente>u"_s));
    // Unlike an unregistered service, a missing tag does not make the call return false; it is
    // reported by a message.
    EXPECT_TRUE(Globale::ProtocollaMaggioli(f, numero, data));
    EXPECT_TRUE(prompt->texts().contains(u"Atttenzione: parametro 'Classifica' non presente!"_s));
}

TEST_P(Protocollo, ServiceNotRegistered) {
    claAbilitazioni a;
    ASSERT_TRUE(a.ScriviParametro(u"SistematicaWS"_s, u"ente"_s, u"segreta"_s));
    // A null service stands for none registered while this object lives. The parameter is filled
    // in beforehand, so the refusal comes from the service and not from missing settings.
    Servizi::InUso<ServizioSistematica> nessuno(nullptr);
    QString numero, url;
    QDate data;
    EXPECT_FALSE(Globale::ProtocollaSistematica(f, numero, data, url));
    EXPECT_EQ(prompt->last(), u"Protocollo Sistematica: funzione non disponibile in questa versione.");
}

// Runs each test above once per database kind; SetUp takes the kind from GetParam().
INSTANTIATE_TEST_SUITE_P(Kinds, Protocollo, SORVANE_BOTH_KINDS, KindName());
