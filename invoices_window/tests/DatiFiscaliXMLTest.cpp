// The electronic invoice's small checks of the invoices window: the recipient's
// fiscal data of a file against those stored, the in-house billing's refusal
// for its old years, and the sender's code in the files' names.

#include "body/claEnte.h"
#include "common/net/Rete.h"
#include "common/run/RunState.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "invoices_window/frmFatture.h"

#include <gtest/gtest.h>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

TEST(DatiFiscaliXML, TheLastDifferenceFoundIsTold) {
    struct Caso {
        const char *pivaXml, *cfXml, *piva, *cf, *atteso;
    };
    const Caso casi[] = {
        {"02", "X", "01", "X", "PartitaIVA XML [02] diversa da [01]\r\n"},
        {"", "X", "01", "X", "PartitaIVA [01] diversa da XML []\r\n"},
        {"01", "Y", "01", "X", "Codice Fiscale XML [Y] diverso da [X]\r\n"},
        {"01", "", "01", "X", "Codice Fiscale [X] diverso da XML []\r\n"},
        {"02", "", "01", "X", "PartitaIVA XML [02] diversa da [01]\r\n"},
        {" 01 ", "X", "01", " X ", ""},
        {"", "", "", "", ""},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(
            ::frmFatture::ConfrontaDatiFiscali(QString::fromLatin1(c.pivaXml), QString::fromLatin1(c.cfXml),
                                               QString::fromLatin1(c.piva), QString::fromLatin1(c.cf)),
            QString::fromLatin1(c.atteso))
            << c.pivaXml << "|" << c.cfXml << "|" << c.piva << "|" << c.cf;
}

TEST(DatiFiscaliXML, InHouseBillingOfOldYearsAndTheSendersCode) {
    testing_run::RunDiProva run;
    UseScriptedPrompt p;
    Globale::Ente().CodFisc = u"80012345678"_s;
    Globale::Run().AnnoCorrente = 2018;
    EXPECT_TRUE(::frmFatture::ElaborazioneConsentita());
    EXPECT_EQ(::frmFatture::CodiceFiscaleMittente(), u"80012345678"_s);

    Globale::Ente().FlGestFendri = true;
    EXPECT_FALSE(::frmFatture::ElaborazioneConsentita());
    EXPECT_EQ(p->last(), u"Attenzione, elaborazione non consentita per documenti Fendri!"_s);
    // Before 2019 the files carry the code set for the installation, when there is one.
    EXPECT_EQ(::frmFatture::CodiceFiscaleMittente(), u"80012345678"_s);
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(u"FatturaPA/CodiceFiscaleMittenteFendri"_s, u"01234567890"_s);
    EXPECT_EQ(::frmFatture::CodiceFiscaleMittente(), u"01234567890"_s);
    Globale::Run().AnnoCorrente = 2019;
    EXPECT_TRUE(::frmFatture::ElaborazioneConsentita());
    EXPECT_EQ(::frmFatture::CodiceFiscaleMittente(), u"80012345678"_s);
}

}  // namespace
