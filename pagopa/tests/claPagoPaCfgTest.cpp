// The PagoPA configuration record: its row made on first load, the round trip of
// every column with the secrets stored encrypted, the tags of the further
// services, the kind of notice area, the node check; and the accounting keys of
// spontaneous payments through their work table.

#include "common/db/MappaRecord.h"
#include "common/run/RunState.h"
#include "common/security/CodificaPassword.h"
#include "common/security/Segreti.h"
#include "common/testing/ScriptedPrompt.h"
#include "pagopa/claPagoPaCfg.h"
#include "pagopa/tests/PagoPAProva.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using prova::euro;

namespace pagopa_prova {

// Also named after the class under test, which the tests reach as ::claPagoPaCfg. The database
// comes from the base fixture; this one adds a private installation folder for the encryption key.
class claPagoPaCfg : public prova::PagoPAProva {
  protected:
    // The secrets are encrypted with the key of a file-kind installation of the
    // test's own (made at its first use, as its owner's program does).
    void SetUp() override {
        PagoPAProva::SetUp();
        if (IsSkipped()) return;
        // Both settings are process-wide, so they are saved here before they are overwritten and
        // put back in TearDown.
        sqlServer_ = Globale::Run().FlSQLServer;
        dbPath_ = Globale::Run().DbPath;
        // The file is created empty and closed at once: the installation is found by its path, and
        // the test's own tables are elsewhere.
        QFile f(installazione_.filePath(u"Ditte.db"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        // Set to false for the server runs too: it only steers where the key is found, while the
        // queries go on using the connection of the base fixture.
        Globale::Run().FlSQLServer = false;
        Globale::Run().DbPath = f.fileName();
    }
    void TearDown() override {
        Globale::Run().FlSQLServer = sqlServer_;
        Globale::Run().DbPath = dbPath_;
        PagoPAProva::TearDown();
    }
    // The folder is deleted with the fixture object, which happens after TearDown, so DbPath no
    // longer points into it by then.
    QTemporaryDir installazione_;
    bool sqlServer_ = false;
    QString dbPath_;

    // Every column of the row as text, in order.
    QStringList riga() {
        // Expects exactly one row: a missing or a second one fails the calling test. Encrypted
        // columns come back as stored, not decrypted.
        QStringList r;
        db::Query q = c().query(u"SELECT * FROM PagoPaCfg"_s);
        EXPECT_TRUE(q.next());
        for (int i = 0; i < q.columnCount(); ++i) r << q.value(i).toString();
        EXPECT_FALSE(q.next());
        return r;
    }
    // A column name cannot be bound as a parameter, so it is joined into the text; callers pass
    // fixed names.
    QString colonna(const QString& nome) { return testo(u"SELECT "_s + nome + u" FROM PagoPaCfg"_s); }

    // A configuration with every field set.
    static void compila(::claPagoPaCfg& k) {
        // The round trip searches every stored column for each secret, so a secret chosen here
        // must not occur inside any other value, or that test fails without a real leak.
        k.PagoPaCodEnte = u"1234567"_s;
        k.PagoPaCodServizio = u"7654321"_s;
        k.PagoPaIdGestionale = u"01"_s;
        k.PagoPaApplicationCode = u"07"_s;
        k.PagoPaAuxDigit = u"3"_s;
        k.PagoPaIdApplicazione = u"APP1"_s;
        k.PagoPaFlCCP = true;
        k.PagoPaPdc = u"1.2.3"_s;
        k.PagoPaSerie = 4;
        k.PagoPaFtpServer = u"sftp.nodo.example"_s;
        k.PagoPaFtpUser = u"ente"_s;
        k.PagoPaFtpPassword = u"Segreta!1"_s;
        k.PagoPaSFtpKey = u"-----BEGIN KEY-----\nabc\n-----END KEY-----"_s;
        k.PagoPaAccount = u"Comune"_s;
        k.PagoPaAccountEmail = u"avvisi@comune.example"_s;
        k.PagoPaSmtpServer = u"smtp.example"_s;
        k.PagoPaSmtpUser = u"avvisi"_s;
        k.PagoPaSmtpPassword = u"posta"_s;
        k.PagoPaSmtpPort = 587;
        k.PagoPaSmtpTLS = 1;
        k.PagoPaSmtpTimerSecondi = 2;
        k.PagoPaCorpoEmail = u"<html>Avviso</html>"_s;
        k.PagoPaTipoEmail = u"T"_s;
        k.PagoPaEmailCC = u"copia@comune.example"_s;
        k.PagoPaGLN = u"8012345678901"_s;
        k.PagoPaAvvisoRP = u"RP"_s;
        k.PagoPaCodiceSIA = u"AB123"_s;
        k.PagoPaFtpServerAvv = u"ftp.avvisi.example"_s;
        k.PagoPaFtpUserAvv = u"pub"_s;
        k.PagoPaFtpPasswordAvv = u"pubblica"_s;
        k.PagoPaFtpCartellaAvv = u"avvisi"_s;
        k.PagoPaFtpPortAvv = 2121;
        k.PagoPaFtpPCR = true;
        // The first tag is the switch, the rest are accounting keys. TARI has twelve fields
        // separated by bars, the last of them empty.
        k.PagoPaPosizioniSpontanee = u"<Abilita>1<TARI>E.1.2.3||0,00|0||0|0||0,00||0,00|"_s;
        k.PagoPaFlagWS = u"P"_s;
        k.PagoPaModDate = QDate(2025, 3, 5);
        // Filled by position, so the order must follow the members of the service's type. Index 0
        // is the first further service; the base service has fields of its own above.
        k.Servizi[0] = {u"1111111"_s, u"02"_s, u"01"_s, u"0"_s, u"APP2"_s, false, u"9"_s, 2, u"SPO"_s};
    }
};

TEST_P(claPagoPaCfg, AnEmptyTableGetsItsRowAndTheCheckNamesTheMissingNodeParameters) {
    UseScriptedPrompt prompt;
    ::claPagoPaCfg k;
    // Load gives true here and false at the second load below, though flErrParam is true after
    // both. The node check is therefore read from flErrParam and not from the result.
    EXPECT_TRUE(k.Load());
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaCfg"_s), 1);
    // The new row holds a single blank where the object shows an empty text, since loading trims
    // it.
    EXPECT_EQ(colonna(u"PagoPaCodEnte"_s), u" "_s);
    EXPECT_TRUE(k.PagoPaCodEnte.isEmpty());
    EXPECT_TRUE(k.flPosizioniSpontanee);
    EXPECT_TRUE(k.flErrParam);
    // The message says where the node's parameters are typed and which boxes are empty.
    EXPECT_EQ(
        prompt->last(),
        ::claPagoPaCfg::kMsgParametri +
            u"\r\n(si inseriscono nella finestra Pago PA, scheda \"Configurazione Servizio\", aperta con "
            u"Alt+X e la password di servizio, riquadro \"Configurazione nodo Plug & Pay\"; da compilare: "
            u"\"Cod. Ente Creditore\", \"Cod.Servizio\" del \"Servizio Base\", \"Server SFTP\", "
            u"\"Utente SFTP\", \"Password\", \"Private Key\")"_s);
    // Loaded again it is read, not made again; unattended the check goes to the log.
    prompt->clear();
    // Unattended, the same missing parameters produce one row in Log and no message.
    Globale::Run().FlAutomatici = true;
    ::claPagoPaCfg k2;
    EXPECT_FALSE(k2.Load());
    Globale::Run().FlAutomatici = false;
    EXPECT_TRUE(k2.flErrParam);
    EXPECT_TRUE(prompt->texts().isEmpty());
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Log WHERE Descrizione = ?"_s, {::claPagoPaCfg::kMsgParametri}), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaCfg"_s), 1);
}

TEST_P(claPagoPaCfg, EveryFieldRoundTripsAndTheSecretsAreNeverStoredInClear) {
    UseScriptedPrompt prompt;
    ::claPagoPaCfg k;
    // With true the load creates the row but shows no message about its empty node parameters; the
    // check at the end that no text was shown relies on it.
    k.Load(true);
    compila(k);
    // Save answers false when all went well. With every node parameter filled in, the check passes
    // too.
    EXPECT_FALSE(k.Save());
    EXPECT_FALSE(k.flErrParam);
    const QStringList dopoPrimo = riga();
    // Looks for each secret in every column, not just its own, so a copy stored elsewhere would be
    // found as well.
    for (const QString& segreto :
         {k.PagoPaFtpPassword, k.PagoPaSmtpPassword, k.PagoPaFtpPasswordAvv, k.PagoPaSFtpKey})
        for (const QString& valore : dopoPrimo)
            EXPECT_FALSE(valore.contains(segreto)) << segreto.toStdString();
    EXPECT_TRUE(Segreti::IsCifrato(colonna(u"PagoPaFtpPassword"_s)));

    ::claPagoPaCfg l;
    EXPECT_FALSE(l.Load());
    ::claPagoPaCfg atteso;
    compila(atteso);
    EXPECT_EQ(l.PagoPaFtpPassword, atteso.PagoPaFtpPassword);
    EXPECT_EQ(l.PagoPaSmtpPassword, atteso.PagoPaSmtpPassword);
    EXPECT_EQ(l.PagoPaFtpPasswordAvv, atteso.PagoPaFtpPasswordAvv);
    EXPECT_EQ(l.PagoPaSFtpKey, atteso.PagoPaSFtpKey);
    EXPECT_EQ(l.PagoPaCorpoEmail, atteso.PagoPaCorpoEmail);
    EXPECT_EQ(l.PagoPaSmtpPort, 587);
    EXPECT_EQ(l.PagoPaFtpPortAvv, 2121);
    EXPECT_EQ(l.PagoPaSerie, 4);
    EXPECT_TRUE(l.PagoPaFlCCP && l.PagoPaFtpPCR);
    EXPECT_EQ(l.PagoPaModDate, QDate(2025, 3, 5));
    EXPECT_EQ(l.Servizi[0].CodServizio, u"1111111"_s);
    EXPECT_EQ(l.Servizi[0].Serie, 2);
    EXPECT_EQ(l.Servizi[0].TipoServizio, u"SPO"_s);
    EXPECT_TRUE(l.flPosizioniSpontanee);
    EXPECT_EQ(l.TipoServerAvv, 1);
    // Saved again unchanged: the table is as it was, byte for byte.
    EXPECT_FALSE(l.Save());
    // The comparison includes the encrypted columns, so an unchanged secret must keep the very
    // same stored text across a save and not merely decrypt to the same value.
    EXPECT_EQ(riga(), dopoPrimo);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u'\n').toStdString();
}

TEST_P(claPagoPaCfg, PasswordsOfTheOlderFormsLoadAndAreRewrittenProtected) {
    UseScriptedPrompt prompt;
    ::claPagoPaCfg k;
    k.Load(true);
    // The two older forms side by side: plain text in one column, the marker followed by the
    // encoded password in the other. Load(true) just before made the row this UPDATE needs.
    c().exec(u"UPDATE PagoPaCfg SET PagoPaFtpPassword = 'vecchia', PagoPaSmtpPassword = ?"_s,
             {Condivisa::MarcatorePassword + Condivisa::CodificaPassword(u"posta"_s)});
    EXPECT_FALSE(k.Load(true));
    EXPECT_EQ(k.PagoPaFtpPassword, u"vecchia"_s);
    EXPECT_EQ(k.PagoPaSmtpPassword, u"posta"_s);
    // Loading alone leaves the old forms in the table; it is this save that rewrites them
    // encrypted.
    EXPECT_FALSE(k.Save());
    EXPECT_TRUE(Segreti::IsCifrato(colonna(u"PagoPaFtpPassword"_s)));
    EXPECT_TRUE(Segreti::IsCifrato(colonna(u"PagoPaSmtpPassword"_s)));
    ::claPagoPaCfg l;
    l.Load(true);
    EXPECT_EQ(l.PagoPaFtpPassword, u"vecchia"_s);
    EXPECT_EQ(l.PagoPaSmtpPassword, u"posta"_s);
}

TEST_P(claPagoPaCfg, TextsLongerThanTheirColumnsAreStoredCut) {
    UseScriptedPrompt prompt;
    ::claPagoPaCfg k;
    k.Load(true);
    // Nine characters for a column of seven: "123456789" becomes "1234567", in the object as well
    // as in the table, so both agree after the save.
    k.PagoPaCodEnte = u"123456789"_s;
    k.PagoPaTipoEmail = u"TE"_s;
    k.PagoPaFtpPassword = QString(300, u'p');  // a secret keeps its whole length
    EXPECT_FALSE(k.Save());
    EXPECT_EQ(colonna(u"PagoPaCodEnte"_s), u"1234567"_s);
    EXPECT_EQ(k.PagoPaCodEnte, u"1234567"_s);
    EXPECT_EQ(colonna(u"PagoPaTipoEmail"_s), u"T"_s);
    ::claPagoPaCfg l;
    l.Load(true);
    EXPECT_EQ(l.PagoPaFtpPassword, QString(300, u'p'));
    // Exactly one message: Load(true) is silent, and the save reports the node parameters still
    // missing. A cut text is not reported.
    EXPECT_EQ(prompt->texts(), QStringList{k.MessaggioParametri()});  // the save's node check only
}

TEST_P(claPagoPaCfg, AFurtherServiceIsStoredAsItsTagsInOrder) {
    UseScriptedPrompt prompt;
    ::claPagoPaCfg k;
    k.Load(true);
    // Index 2 is service number 3 in the tags. The two empty texts get no tag at all, and the
    // postal account flag is written as the service's number, 3, rather than as 1.
    k.Servizi[2] = {u"3333333"_s, u"05"_s, u"01"_s, u"0"_s, QString(), true, QString(), 12, u"AGG"_s};
    EXPECT_FALSE(k.Save());
    EXPECT_EQ(colonna(u"PagoPaServiziAgg"_s),
              u"<CodServizio3>3333333<IdGestionale3>05<ApplicationCode3>01<AuxDigit3>0<CCP3>3<Serie3>12"
              u"<TipoS3>AGG"_s);
    ::claPagoPaCfg l;
    l.Load(true);
    EXPECT_TRUE(l.Servizi[2].FlCCP);
    EXPECT_EQ(l.Servizi[2].Serie, 12);
    // The kind is looked up by the service's IdGestionale; an unknown one gives an empty text.
    EXPECT_EQ(l.GetTipoServizio(u"05"_s), u"AGG"_s);
    EXPECT_EQ(l.GetTipoServizio(u"99"_s), QString());
    // The base service is not among the tags: it is recognised by its own field and always answers
    // "BAS".
    l.PagoPaIdGestionale = u"01"_s;
    EXPECT_EQ(l.GetTipoServizio(u"01"_s), u"BAS"_s);
    // Any non-zero number sets the postal account.
    c().exec(u"UPDATE PagoPaCfg SET PagoPaServiziAgg = '<CCP6>1'"_s);
    ::claPagoPaCfg m;
    m.Load(true);
    EXPECT_TRUE(m.Servizi[5].FlCCP);
}

TEST_P(claPagoPaCfg, TheKindOfNoticeAreaFollowsItsText) {
    UseScriptedPrompt prompt;
    struct Caso {
        const char* testo;
        int tipo;
    };
    // Blank text gives 0. A network path gives 2 even after a leading blank. A name that only
    // begins like a known one falls back to 1, the ordinary server, so the match is on more than
    // the first letters.
    const Caso casi[] = {{"", 0},          {"  ", 0},   {"velbrino", 3},      {" \\\\srv\\avvisi", 2},
                         {"lumo.ente", 4}, {"Lumo", 1}, {"ftp.example.it", 1}};
    ::claPagoPaCfg k;
    k.Load(true);
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.testo);
        k.PagoPaFtpServerAvv = QString::fromLatin1(caso.testo);
        // The kind is recomputed by Save, not when the field is assigned, and again by Load on the
        // stored text.
        k.Save();
        EXPECT_EQ(k.TipoServerAvv, caso.tipo);
        ::claPagoPaCfg l;
        l.Load(true);
        EXPECT_EQ(l.TipoServerAvv, caso.tipo);
    }
}

// Adds nothing but a suite name, and so needs an instantiation of its own below.
class ChiaviSpontanee : public claPagoPaCfg {};

TEST_P(ChiaviSpontanee, KeysLoadIntoTheirWorkTableAndSaveBackTheSameFields) {
    UseScriptedPrompt prompt;
    ::claPagoPaCfg k;
    // Five tags in all: the switch in capitals, a complete key, one with three fields, one with a
    // single field, and IMU with a thirteenth field that has no place.
    k.PagoPaPosizioniSpontanee =
        u"<ABILITA>0<TARI>E.1.2.3||0,00|0||0|0||0,00||0,00|<ACQ>E.9|x|5,00<####>E.8<IMU>E.4|E.5|12,50|3|CDC1|"
        u"7|123456|E.6|"
        u"1,00|E.7|2,00|Del. 4|oltre"_s;
    ASSERT_TRUE(k.CaricaChiavi(c()));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TmpSpontanee"_s), 4);  // the switch is never a key
    EXPECT_EQ(testo(u"SELECT Conto1 FROM TmpSpontanee WHERE Chiave = 'TARI'"_s), u"E.1.2.3"_s);
    EXPECT_EQ(conta(u"SELECT CodUPB FROM TmpSpontanee WHERE Chiave = 'IMU'"_s), 123456);
    // The decimal comma is understood: "12,50" becomes 1250 cents.
    EXPECT_EQ(importo(u"SELECT Importo2 FROM TmpSpontanee WHERE Chiave = 'IMU'"_s), Amount::fromCents(1250));

    // A key with fewer than twelve fields leaves the rest cleared; more are ignored.
    EXPECT_TRUE(k.LeggiChiave(u"ACQ"_s));
    EXPECT_EQ(k.TR_Conto1, u"E.9"_s);
    EXPECT_EQ(k.TR_Conto2, u"x"_s);
    EXPECT_EQ(k.TR_Importo2, euro(5));
    EXPECT_TRUE(k.TR_Conto3.isEmpty() && k.TR_Delibera.isEmpty());
    EXPECT_EQ(k.TR_CodUPB, 0);
    // Every TR_ field is replaced by the new key's values; nothing of ACQ stays.
    EXPECT_TRUE(k.LeggiChiave(u"IMU"_s));
    EXPECT_EQ(k.TR_Delibera, u"Del. 4"_s);
    EXPECT_EQ(k.TR_CodSep, 3);
    EXPECT_EQ(k.TR_CodCdR, 7);
    EXPECT_EQ(k.TR_Importo4, euro(2));
    // An unknown key answers false and clears the fields, so Conto1 no longer holds IMU's "E.4".
    EXPECT_FALSE(k.LeggiChiave(u"NONE"_s));
    EXPECT_TRUE(k.TR_Conto1.isEmpty());

    ASSERT_TRUE(k.SalvaChiavi(c()));
    // The keys come back sorted (####, ACQ, IMU, TARI), not in the order they were loaded. Short
    // ones are filled up to twelve fields with 0,00 for amounts and 0 for codes, and IMU's
    // thirteenth field is gone.
    EXPECT_EQ(k.PagoPaPosizioniSpontanee,
              u"<Abilita>1<####>E.8||0,00|0||0|0||0,00||0,00|<ACQ>E.9|x|5,00|0||0|0||0,00||0,00|<IMU>E.4|E.5|"
              u"12,50|3|CDC1|7|123456|E.6|1,00|E.7|2,00|"
              u"Del. 4<TARI>E.1.2.3||0,00|0||0|0||0,00||0,00|"_s);

    c().exec(u"DELETE FROM TmpSpontanee"_s);
    ASSERT_TRUE(k.SalvaChiavi(c()));
    // Without keys the text is just the switch, not an empty text.
    EXPECT_EQ(k.PagoPaPosizioniSpontanee, u"<Abilita>1"_s);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u'\n').toStdString();
}

TEST_P(ChiaviSpontanee, AnUnclosedTagOrAnEmptyKeyStopsTheKeys) {
    UseScriptedPrompt prompt;
    ::claPagoPaCfg k;
    k.PagoPaPosizioniSpontanee = u"<Abilita>1<TARI>E.1<IMU"_s;
    // The last tag never closes, so the whole load is refused although TARI before it is well
    // formed.
    EXPECT_FALSE(k.CaricaChiavi(c()));
    EXPECT_EQ(prompt->last(),
              u"Errore durante il caricamento della configurazione: tag non chiuso correttamente!"_s);
    k.PagoPaPosizioniSpontanee = u"<Abilita>1<TARI>E.1"_s;
    ASSERT_TRUE(k.CaricaChiavi(c()));
    // A key of one blank counts as empty. Stored like this it would give a tag without a name, so
    // the save stops there.
    c().exec(u"INSERT INTO TmpSpontanee (Chiave, Conto1) VALUES (' ', 'E.2')"_s);
    EXPECT_FALSE(k.SalvaChiavi(c()));
    EXPECT_EQ(prompt->last(), u"Attenzione, chiave non valorizzata!"_s);
}

INSTANTIATE_TEST_SUITE_P(Tipi, ChiaviSpontanee, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });
INSTANTIATE_TEST_SUITE_P(Tipi, claPagoPaCfg, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace pagopa_prova

TEST(claPagoPaCfgServizio, ASettingOfTheWrongWidthIsRefusedBeforeSaving) {
    struct Caso {
        const char *servizio, *gestionale, *applicazione, *aux, *msg;
    };
    // The service code needs 7 characters and the other two codes 2 digits: "0A" has the right
    // length and is still refused. AuxDigit may be 0 or 3 here, while 1 and an empty text are
    // refused. Messages add up, with the application code before the management ID.
    const Caso casi[] = {
        {"1234567", "07", "01", "0", ""},
        {"1234567", "07", "07", "3", ""},
        {"123456", "07", "01", "0", "Codice servizio non corretto!\r\n"},
        {"12345678", "7", "01", "1",
         "Codice servizio non corretto!\r\nID gestionale non corretto!\r\nAuxDigit non corretto!\r\n"},
        {"1234567", "0A", "", "",
         "Application code non corretto!\r\nID gestionale non corretto!\r\nAuxDigit non corretto!\r\n"},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.msg);
        QString msg;
        // The result is true exactly when the message stays empty, so the expected result is
        // derived from the expected text.
        EXPECT_EQ(::claPagoPaCfg::ControllaServizio(
                      QString::fromLatin1(k.servizio), QString::fromLatin1(k.gestionale),
                      QString::fromLatin1(k.applicazione), QString::fromLatin1(k.aux), msg),
                  QString::fromLatin1(k.msg).isEmpty());
        EXPECT_EQ(msg, QString::fromLatin1(k.msg));
    }
    QString gia = u"x"_s;
    // All four values are valid, yet the answer is false because msg already held a text: callers
    // must pass it empty.
    EXPECT_FALSE(::claPagoPaCfg::ControllaServizio(u"1234567"_s, u"07"_s, u"01"_s, u"0"_s, gia));
}

TEST(claPagoPaCfgMappa, MatchesTheCatalogue) {
    QVector<const Mappa::Descrizione*> nostre;
    for (const Mappa::Descrizione* d : Mappa::tutte())
        if (d->classe == u"claPagoPaCfg"_s) nostre.push_back(d);
    // ASSERT and not EXPECT, since front() below needs an element to be there.
    ASSERT_EQ(nostre.size(), 1);
    EXPECT_EQ(Mappa::controlla(nostre), QStringList());
    // The number of mapped columns is fixed, so adding or dropping one means changing this count
    // too.
    EXPECT_EQ(nostre.front()->colonne.size(), 38);
}
