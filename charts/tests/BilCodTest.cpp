/*
 * Pins down the balance sheet and income statement code lists of BilCod: their sizes, order and
 * shown texts, and the check on codes from 2016 on. The tests call BilCod with the edition, year
 * and parameter as plain arguments, so they need no database or run state.
 */
#include "charts/BilCod.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Keeps list order and length, which the position test below relies on; a null code becomes an
// empty string.
QStringList valori(const QVector<VoceBilCod>& l) {
    QStringList v;
    for (const VoceBilCod& i : l) v << i.valore.toString();
    return v;
}

TEST(BilCod, ListsFollowEditionYearAndParameter) {
    struct Caso {
        QString lista;
        bool economica;
        int anno;
        bool oneri;
        int voci;
    };
    // An earlier year and the oneri flag each shorten the 2016 income statement list to the same
    // size: 50 to 45, or 81 to 75 in the economic edition. An unknown list name gives an empty
    // list.
    const Caso casi[] = {
        {u"BilCodSP"_s, false, 2016, false, 136}, {u"BilCodCE"_s, false, 2016, false, 50},
        {u"BilCodCE"_s, false, 2015, false, 45},  {u"BilCodCE"_s, false, 2016, true, 45},
        {u"BilCodSP"_s, true, 2016, false, 191},  {u"BilCodCE"_s, true, 2016, false, 81},
        {u"BilCodCE"_s, true, 2016, true, 75},    {u"BilCodCE"_s, true, 2015, false, 75},
        {u"Altro"_s, false, 2016, false, 0},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(BilCod::Lista(c.lista, c.economica, c.anno, c.oneri).size(), c.voci)
            << c.lista.toStdString() << c.economica << c.anno << c.oneri;

    // These five codes make up the whole difference between the 50 and 45 entries above.
    const QStringList riforma{u"17bisC"_s, u"17bisR"_s, u"18D"_s, u"19D"_s, u"20I"_s};
    const QStringList ce2016 = valori(BilCod::Lista(u"BilCodCE"_s, false, 2016, false));
    const QStringList ce2015 = valori(BilCod::Lista(u"BilCodCE"_s, false, 2015, false));
    for (const QString& v : riforma) {
        EXPECT_TRUE(ce2016.contains(v)) << v.toStdString();
        EXPECT_FALSE(ce2015.contains(v)) << v.toStdString();
    }
    // The former extraordinary items stay on offer; the check refuses them.
    EXPECT_TRUE(ce2016.contains(u"20"_s) && ce2016.contains(u"24"_s));
    // With 50 entries this takes those from index 47 on, so 20I has to stand between 24 and the
    // closing AD.
    EXPECT_EQ(ce2016.mid(ce2016.size() - 3), (QStringList{u"24"_s, u"20I"_s, u"AD"_s}));
}

TEST(BilCod, ShownTextsOfTheSpecialItems) {
    const auto sp = BilCod::Lista(u"BilCodSP"_s, true, 2016, false);
    // The first entry is the empty choice: a null code shown as a single blank.
    EXPECT_TRUE(sp[0].valore.isNull());
    EXPECT_EQ(sp[0].testo, u" "_s);
    EXPECT_EQ(sp[1].testo, u"Escluso"_s);
    EXPECT_EQ(sp.last().valore.toString(), u"CDOL"_s);
    EXPECT_EQ(sp.last().testo, u"Conto d'Ordine L"_s);
    // "AD" of the balance sheet is an ordinary code; of the income statement the result.
    for (const VoceBilCod& v : sp) {
        if (v.valore.toString() == u"AD"_s) {
            EXPECT_EQ(v.testo, u"AD"_s);
        }
    }
    EXPECT_EQ(BilCod::Lista(u"BilCodCE"_s, true, 2016, false).last().testo, u"Utile/Perdita"_s);
    EXPECT_EQ(BilCod::Lista(u"BilCodCE"_s, false, 2016, false).last().testo, u"Avanzo/Disavanzo Economico"_s);
    EXPECT_EQ(BilCod::ListaPerNatura(u"P"_s), u"BilCodSP"_s);
    EXPECT_EQ(BilCod::ListaPerNatura(u"R"_s), u"BilCodCE"_s);
    // The column changes with the year, and 2016 is the first to use BilCodBis.
    EXPECT_EQ(BilCod::Colonna(2015), u"BilCod"_s);
    EXPECT_EQ(BilCod::Colonna(2016), u"BilCodBis"_s);
}

TEST(BilCod, CheckOfThe2016Reform) {
    // Compared as a whole, so a change to the message's wording or line break has to be made here
    // too.
    const QString atteso =
        u"Codifica del Bilancio incoerente con le modifiche introdotte dal D.Lgs. n. 139/2015 entrate in "
        u"vigore "
        "dal bilancio 2016.\nI proventi e gli oneri straordinari dell'aggregato 'E) PROVENTI E ONERI "
        "STRAORDINARI' dovranno essere ricalssificati nell'ambito degli altri elementi di Costo e di Ricavo!"_s;
    for (const char* c : {"20", "21", "24"})
        EXPECT_EQ(BilCod::Controlla(QString::fromLatin1(c), 2016, false), atteso);
    // An empty result means the code is accepted. 20A passes although it begins with 20, so the
    // match is not by prefix; 20 itself passes for 2015 or with the flag on.
    EXPECT_EQ(BilCod::Controlla(u"20A"_s, 2016, false), QString());
    EXPECT_EQ(BilCod::Controlla(u"20"_s, 2015, false), QString());
    EXPECT_EQ(BilCod::Controlla(u"20"_s, 2016, true), QString());
    EXPECT_EQ(BilCod::Controlla(QString(), 2016, false), QString());
}

}  // namespace
