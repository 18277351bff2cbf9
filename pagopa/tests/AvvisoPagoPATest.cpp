// What the payment notice's barcodes carry and the position's portal address,
// by value.

#include "pagopa/BarcodeAvviso.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pagopa_prova {

TEST(AvvisoPagoPA, QrAndGs1TextsCarryTheNoticeAndTheAmountInCents) {
    struct Caso {
        Amount importo;
        const char* centesimi;
    };
    // Cents are digits only, no leading zeros; four decimals round half away from zero.
    const Caso casi[] = {
        {Amount::fromCents(15000), "15000"}, {Amount::fromCents(50), "50"},
        {Amount::fromCents(1), "1"},         {Amount::fromRaw(12345), "123"},
        {Amount::fromRaw(12350), "124"},     {Amount::fromCents(123456789012), "123456789012"},
    };
    const QString avviso = u"301000000000000042"_s;
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.centesimi);
        const PagoPA::BarcodeAvviso b =
            PagoPA::ComponiBarcodeAvviso(avviso, u"80012345678"_s, k.importo, u"8012345000005"_s, true);
        ASSERT_TRUE(b.Valido) << b.Errore.toStdString();
        const QString c = QString::fromLatin1(k.centesimi);
        EXPECT_EQ(b.Centesimi, c);
        EXPECT_EQ(b.TestoQR, u"PAGOPA|002|301000000000000042|80012345678|"_s + c);
        EXPECT_EQ(b.TestoGS1, u"[415]8012345000005[8020]301000000000000042[3902]"_s + c);
    }
    // The newer layout asks for no GS1-128: no GLN needed, no GS1 text.
    const PagoPA::BarcodeAvviso v21 =
        PagoPA::ComponiBarcodeAvviso(avviso, u"80012345678"_s, Amount::fromCents(50), QString(), false);
    EXPECT_TRUE(v21.Valido);
    EXPECT_EQ(v21.TestoQR, u"PAGOPA|002|301000000000000042|80012345678|50"_s);
    EXPECT_TRUE(v21.TestoGS1.isEmpty());
}

TEST(AvvisoPagoPA, BadGlnNoticeNumberOrAmountStopTheNotice) {
    struct Caso {
        const char* avviso;
        Amount importo;
        const char* gln;
        const char* errore;  // a part of the message
    };
    const QString gln = PagoPA::MessaggioGLN();
    const Caso casi[] = {
        {"301000000000000042", Amount::fromCents(100), "801234500000", nullptr},   // 12 digits
        {"301000000000000042", Amount::fromCents(100), "801234500000A", nullptr},  // a letter
        {"301000000000000042", Amount::fromCents(100), "", nullptr},
        {"30100000000000042", Amount::fromCents(100), "8012345000005", "30100000000000042"},   // 17 digits
        {"30100000000000004A", Amount::fromCents(100), "8012345000005", "30100000000000004A"},
        {"301000000000000042", Amount(), "8012345000005", "301000000000000042"},
        {"301000000000000042", Amount::fromCents(-5), "8012345000005", "301000000000000042"},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.avviso);
        SCOPED_TRACE(k.gln);
        const PagoPA::BarcodeAvviso b = PagoPA::ComponiBarcodeAvviso(
            QString::fromLatin1(k.avviso), u"80012345678"_s, k.importo, QString::fromLatin1(k.gln), true);
        EXPECT_FALSE(b.Valido);
        EXPECT_TRUE(b.TestoQR.isEmpty() && b.TestoGS1.isEmpty());
        if (k.errore) {
            EXPECT_TRUE(b.Errore.contains(QString::fromLatin1(k.errore))) << b.Errore.toStdString();
        } else {
            EXPECT_EQ(b.Errore, gln);
        }
    }
    EXPECT_EQ(gln, u"Attenzione, GLN (Global Location Number assgnato da AgID) non inserito o errato!"_s);
}

TEST(AvvisoPagoPA, PortalAddressWithThePageAndTheKeys) {
    const QString atteso =
        u"https://portale.example.it/ricercaPosizionePagoPa.do?codiceConvenzione=12345&tipoRicerca=link&codiceIdentificativo=012506400004240"_s;
    EXPECT_EQ(PagoPA::IndirizzoPortaleAvviso(u"https://portale.example.it/"_s, u"12345"_s, u"012506400004240"_s),
              atteso);
    EXPECT_EQ(PagoPA::IndirizzoPortaleAvviso(u"https://portale.example.it"_s, u"12345"_s, u"012506400004240"_s),
              atteso);
}

}  // namespace pagopa_prova
