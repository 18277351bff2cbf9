/*
 * Reads and writes values in a text made of tags such as "<Utente>admin<Porta>21", where a value
 * normally ends at the next "<" and closing tags are optional. The tag can be given with or
 * without its angle brackets, and its casing counts. Reading reports whether the tag was found and
 * fills the caller's variable; writing changes the text in place.
 */
#include "common/values/TestoEtichettato.h"

#include <gtest/gtest.h>

namespace {

TEST(LeggiTag, Reads) {
    struct Caso {
        QString testo, tag;
        // With completo the value runs to the closing tag, or to the end of the text if there is
        // none. So "<A>x<y</A>" gives "x<y" with it and "x" without.
        bool completo, trovato;
        QString valore;
    } casi[] = {
        {QStringLiteral("<Utente>admin<Porta>21"), QStringLiteral("Porta"), false, true,
         QStringLiteral("21")},
        {QStringLiteral("<Utente>admin<Porta>21"), QStringLiteral("<Porta>"), false, true,
         QStringLiteral("21")},
        {QStringLiteral("<Utente>admin<Porta>21"), QStringLiteral("Utente"), false, true,
         QStringLiteral("admin")},
        {QStringLiteral("<Utente>admin<Porta>21"), QStringLiteral("porta"), false, false, QString()},
        {QStringLiteral("<A>1</A><B>2</B>"), QStringLiteral("A"), true, true, QStringLiteral("1")},
        {QStringLiteral("<A>1</A><B>2</B>"), QStringLiteral("A"), false, true, QStringLiteral("1")},
        {QStringLiteral("<A>x<y</A><B>2</B>"), QStringLiteral("A"), true, true, QStringLiteral("x<y")},
        {QStringLiteral("<A>x<y</A><B>2</B>"), QStringLiteral("A"), false, true, QStringLiteral("x")},
        {QStringLiteral("<A>senza chiusura"), QStringLiteral("A"), true, true,
         QStringLiteral("senza chiusura")},
        {QStringLiteral("<A>1<A>2"), QStringLiteral("A"), false, true, QStringLiteral("1")},
    };
    for (const Caso& c : casi) {
        QString valore;
        EXPECT_EQ(Condivisa::LeggiTag(c.testo, c.tag, valore, c.completo), c.trovato) << qPrintable(c.testo);
        EXPECT_EQ(valore, c.valore) << qPrintable(c.testo);
    }
}

// A caller can preset a default and keep it when the tag is missing, but only without completo,
// which empties the variable.
TEST(LeggiTag, MissingTagKeepsValueUnlessComplete) {
    QString valore = QStringLiteral("prima");
    EXPECT_FALSE(
        Condivisa::LeggiTag(QStringLiteral("<Utente>admin"), QStringLiteral("Server"), valore, false));
    EXPECT_EQ(valore, QStringLiteral("prima"));
    EXPECT_FALSE(
        Condivisa::LeggiTag(QStringLiteral("<Utente>admin"), QStringLiteral("Server"), valore, true));
    EXPECT_EQ(valore, QString());
}

// An existing value is replaced up to the next "<", so a closing tag survives. A missing tag is
// added at the end, after the trailing blanks are dropped, and the value is trimmed.
TEST(ScriviTag, Writes) {
    struct Caso {
        QString testo, tag, valore, atteso;
    } casi[] = {
        {QStringLiteral("<Utente>admin<Porta>21<Pwd>x"), QStringLiteral("Porta"), QStringLiteral("22"),
         QStringLiteral("<Utente>admin<Porta>22<Pwd>x")},
        {QString(), QStringLiteral("Server"), QStringLiteral("  srv "), QStringLiteral("<Server>srv")},
        {QStringLiteral("<Utente>admin   "), QStringLiteral("<Server>"), QStringLiteral("srv"),
         QStringLiteral("<Utente>admin<Server>srv")},
        {QStringLiteral("<Utente>admin<Porta>21"), QStringLiteral("Porta"), QString(),
         QStringLiteral("<Utente>admin<Porta>")},
        {QStringLiteral("<A>1</A><B>2</B>"), QStringLiteral("A"), QStringLiteral("9"),
         QStringLiteral("<A>9</A><B>2</B>")},
    };
    for (Caso& c : casi) {
        EXPECT_TRUE(Condivisa::ScriviTag(c.testo, c.tag, c.valore));
        EXPECT_EQ(c.testo, c.atteso);
    }
}

}  // namespace
