// The key list of an order: one line per key, the first line of a key read back.

#include "common/values/TagOI.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TagOI, RigaTagOITogliGliSpaziEChiudeLaRiga) {
    EXPECT_EQ(Globale::RigaTagOI(u" CRE "_s, u" 1504 "_s), u"CRE=1504\r\n"_s);
}

TEST(TagOI, LeggiTagOIPrendeLaPrimaRigaDellaChiaveEsatta) {
    const QString lista = u"CCPX=1\r\n"_s + Globale::RigaTagOI(u"CRE"_s, u"1504"_s) +
                          Globale::RigaTagOI(u"DDX"_s, u"a=b"_s) + Globale::RigaTagOI(u"CRE"_s, u"99"_s) +
                          Globale::RigaTagOI(u"INSERIMENTO"_s, u"2025-03-01T10:00:00"_s);
    const struct {
        QString chiave, valore;
    } casi[] = {
        {u"CRE"_s, u"1504"_s},                         // two lines: the first
        {u"cre"_s, QString()},                         // case counts
        {u"DDX"_s, u"a=b"_s},                          // a value holding "=" is whole
        {u"CCP"_s, QString()},                         // "CCPX=1" is another key
        {u"CCPX"_s, u"1"_s},                           // the first line of the list
        {u"INSERIMENTO"_s, u"2025-03-01T10:00:00"_s},  // the last line
        {QString(), QString()},                        // no key, nothing
    };
    for (const auto& c : casi)
        EXPECT_EQ(Globale::LeggiTagOI(lista, c.chiave), c.valore) << c.chiave.toStdString();
    EXPECT_EQ(Globale::LeggiTagOI(QString(), u"CRE"_s), QString());

    // The caller's key is trimmed as well.
    QString chiave = u"  DDX "_s;
    EXPECT_EQ(Globale::LeggiTagOI(lista, chiave), u"a=b"_s);
    EXPECT_EQ(chiave, u"DDX"_s);
}
