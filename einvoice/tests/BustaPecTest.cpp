// Who may sign a certified-mail envelope: the providers' certificates as the
// bundle lists them (a provider's own certificate, or one issued by a CA of the
// bundle that is not meant for another use), never another certificate under a
// bundle CA; the certified recipients read from the signed data.
#include "einvoice/BustaPec.h"
#include "einvoice/tests/BustaPecDiProva.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(BustaPec, OnlyAProviderCertificateUnderTheBundleSigns) {
    const prova_pec::GestorePec gestore;
    gestore.certificato(u"posta"_s, u"extendedKeyUsage=emailProtection"_s);
    gestore.certificato(u"qualsiasi"_s, u"extendedKeyUsage=anyExtendedKeyUsage"_s);
    gestore.certificato(u"privato"_s, u"extendedKeyUsage=clientAuth"_s);
    gestore.certificato(u"server"_s, u"keyUsage=digitalSignature\nextendedKeyUsage=serverAuth,clientAuth"_s);
    gestore.certificato(u"intermedia"_s, u"basicConstraints=critical,CA:TRUE\nkeyUsage=keyCertSign"_s);
    gestore.certificato(u"sotto"_s, u"extendedKeyUsage=emailProtection"_s, u"intermedia"_s);

    prova_pec::Busta b;
    b.oggetto = u"Invio File 1001"_s;
    b.destinatario = u"ente@pec.prova.it"_s;
    const BustaPec ca(gestore.fileCA());
    const BustaPec soloGestore(gestore.fileGestore());
    ASSERT_TRUE(ca.pronta()) << ca.errore().toStdString();
    ASSERT_TRUE(soloGestore.pronta()) << soloGestore.errore().toStdString();
    const struct {
        const BustaPec& elenco;
        QString firmatario;
        QString catena;
        QString rifiuto;  // empty: accepted
    } casi[] = {
        // The provider's certificate as the providers have them: no key usage.
        {ca, u"gestore"_s, {}, {}},
        {soloGestore, u"gestore"_s, {}, {}},
        {ca, u"posta"_s, {}, {}},
        {ca, u"qualsiasi"_s, {}, {}},
        {ca,
         u"privato"_s,
         {},
         u"certificato del firmatario per un altro uso (non per la posta): CN = privato"_s},
        {ca, u"server"_s, {}, u"per un altro uso (non per la posta): CN = server"_s},
        {ca, u"sotto"_s, u"intermedia"_s, u"firmatario non emesso da un gestore dell'elenco: CN = sotto"_s},
        // Under the CA, but the bundle lists only the provider's own certificate.
        {soloGestore, u"posta"_s, {}, u"firma del gestore non verificata"_s},
    };
    for (const auto& c : casi) {
        const BustaPec::Esito e = c.elenco.Verifica(gestore.firma(b, c.firmatario, c.catena));
        if (c.rifiuto.isEmpty()) {
            EXPECT_TRUE(e.autentica) << c.firmatario.toStdString() << ": " << e.motivo.toStdString();
            EXPECT_EQ(e.dati.destinatari, QStringList{u"ente@pec.prova.it"_s});
            EXPECT_EQ(e.dati.mittente, u"sdi01@pec.fatturapa.it"_s);
        } else {
            EXPECT_FALSE(e.autentica) << c.firmatario.toStdString();
            EXPECT_TRUE(e.motivo.contains(c.rifiuto)) << e.motivo.toStdString();
            EXPECT_TRUE(e.dati.mittente.isEmpty());
            EXPECT_TRUE(e.contenuto.isEmpty());
        }
    }
}

}  // namespace
