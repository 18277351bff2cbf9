/*
 * Fixes the exact results of the routines that check, convert and sort values: dates as typed and
 * as stored, Italian amounts, text searches, lists and the Windows-1252 code page. Most checks are
 * single calls with a literal input and the expected output, independent of one another. The date
 * tests keep two directions apart, since typed text is read with the day first and stored text
 * with the year first.
 */
#include "common/values/Cp1252.h"
#include "common/values/Dates.h"
#include "common/values/Valori.h"

#include <gtest/gtest.h>

namespace {

TEST(ControllaData, ChecksInOrder) {
    const QString crlf = QStringLiteral("\r\n");
    // This date breaks both the year and the lower limit, and the message is the one about the
    // year: the first check that fails gives the answer.
    EXPECT_EQ(Globale::ControllaData(QStringLiteral("31/12/2023"), QStringLiteral("Data"), 2024,
                                     QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024")),
              QStringLiteral("Data non è compresa nell'anno di competenza") + crlf);
    EXPECT_EQ(Globale::ControllaData(QStringLiteral("15/03/2024"), QStringLiteral("Data"), 2024,
                                     QStringLiteral("01/04/2024")),
              QStringLiteral("Data è inferiore al 01/04/2024") + crlf);
    // A year of 0 turns the year check off, and an empty lower limit is skipped.
    EXPECT_EQ(Globale::ControllaData(QStringLiteral("15/05/2024"), QStringLiteral("Data"), 0, {},
                                     QStringLiteral("30/04/2024")),
              QStringLiteral("Data è superiore al 30/04/2024") + crlf);
    EXPECT_EQ(Globale::ControllaData(QStringLiteral("31/02/2024"), QStringLiteral("Data"), 0),
              QStringLiteral("Data non è corretta") + crlf);
    // A date equal to the limit passes, and a limit that is not a date ("nessuna") is ignored. An
    // empty result means the date is accepted.
    EXPECT_EQ(Globale::ControllaData(QStringLiteral("01/04/2024"), QStringLiteral("Data"), 2024,
                                     QStringLiteral("01/04/2024"), QStringLiteral("nessuna")),
              QString());
}

TEST(ImportoDaTesto, ItalianTextToAmount) {
    EXPECT_EQ(Globale::ImportoDaTesto(QStringLiteral("€ 1.234,56")),
              *Amount::parseC(QStringLiteral("1234.56")));
    EXPECT_EQ(Globale::ImportoDaTesto(QStringLiteral("abc")), Amount());
    // Without a format the amount is rounded to two decimals, with halves going away from zero on
    // both sides: 2,345 gives 2.35 and -2,345 gives -2.35. The four-decimal format below keeps
    // 2.3456 whole.
    EXPECT_EQ(Globale::ImportoDaTesto(QStringLiteral("2,345")), *Amount::parseC(QStringLiteral("2.35")));
    EXPECT_EQ(Globale::ImportoDaTesto(QStringLiteral("-2,345")), *Amount::parseC(QStringLiteral("-2.35")));
    EXPECT_EQ(Globale::ImportoDaTesto(QStringLiteral("2,3456"), QStringLiteral("0.0000")),
              *Amount::parseC(QStringLiteral("2.3456")));
}

TEST(Valori, TextAndListRoutines) {
    // The first argument is which occurrence to find, with -1 for the last. Positions count from
    // 1, so the last backslash here is at 17, and 0 means not found.
    EXPECT_EQ(Globale::TrovaOccorrenza(-1, 1, QStringLiteral("C:\\Dati\\Archivio\\file.pdf"),
                                       QStringLiteral("\\"), Qt::CaseInsensitive),
              17);
    EXPECT_EQ(Globale::TrovaOccorrenza(2, 1, QStringLiteral("a.b.c"), QStringLiteral(".")), 4);
    EXPECT_EQ(Globale::TrovaOccorrenza(3, 1, QStringLiteral("a.b.c"), QStringLiteral(".")), 0);
    EXPECT_EQ(Globale::TrovaOccorrenza(9, 1, QStringLiteral("abc"), QStringLiteral("b")), 0);
    EXPECT_EQ(Condivisa::EstraiNumero(QStringLiteral("FT/12")), 12);
    EXPECT_EQ(Condivisa::EstraiNumero(QStringLiteral("AB/")), 0);
    // The digits are joined across the separator, leading zeros included: "2024" and "0007" make
    // 20240007, not 7.
    EXPECT_EQ(Condivisa::EstraiNumero(QStringLiteral("2024/0007")), 20240007);
    EXPECT_EQ(Globale::Replica(0, QStringLiteral("x")), QString());
    EXPECT_EQ(Globale::Replica(3, QStringLiteral("ab")), QStringLiteral("ababab"));
    EXPECT_EQ(Globale::Sostituisci(QStringLiteral("aAa"), QStringLiteral("a"), QStringLiteral("b")),
              QStringLiteral("bAb"));
    QStringList files{QStringLiteral("c.xml"), QStringLiteral("a.xml"), QStringLiteral("B.xml"),
                      QStringLiteral("b.xml")};
    // Sorting goes by character code, so the capital "B.xml" comes before "a.xml".
    Condivisa::OrdinaVettore(files);
    EXPECT_EQ(files, (QStringList{QStringLiteral("B.xml"), QStringLiteral("a.xml"), QStringLiteral("b.xml"),
                                  QStringLiteral("c.xml")}));
    QVariantList mixed{10, 2, QStringLiteral("b"), 33, QStringLiteral("a")};
    // Numbers come before texts and are compared by value: 2 precedes 10, which a comparison as
    // text would reverse.
    Condivisa::OrdinaVettore(mixed);
    EXPECT_EQ(mixed, (QVariantList{2, 10, 33, QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(Condivisa::IsNullOZero(QVariant()));
    EXPECT_TRUE(Condivisa::IsVuoto(QStringLiteral("  ")));
    // Zero is a value, so it does not count as empty, unlike in IsNullOZero, whose name covers
    // both.
    EXPECT_FALSE(Condivisa::IsVuoto(0));
}

TEST(Dates, TypedForms) {
    // Day first, and a two-digit year of 24 is read as 2024.
    EXPECT_EQ(Date::parse(QStringLiteral("1/2/24")), QDate(2024, 2, 1));
    EXPECT_EQ(Date::parse(QStringLiteral("01.02.1975")), QDate(1975, 2, 1));
    EXPECT_EQ(Date::parse(QStringLiteral("2024-02-29 10:00:00")), QDate(2024, 2, 29));
    EXPECT_FALSE(Date::parse(QStringLiteral("29/02/2023")));
    // The two separators must be the same character; each is accepted on its own in the lines
    // around.
    EXPECT_FALSE(Date::parse(QStringLiteral("1/2-2024")));
    // The boxes' own ten-character form: read as the other forms are, at midnight.
    EXPECT_EQ(Date::parseDateTime(QStringLiteral(" 29/02/2024 ")),
              QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    EXPECT_EQ(Date::parse(QStringLiteral("01-02-2024")), QDate(2024, 2, 1));
    // Each text breaks one rule: a day April lacks, day 0, month 13, mixed separators, year 0, a
    // letter among the digits.
    for (const char* rifiutata :
         {"31/04/2024", "00/01/2024", "01/13/2024", "01/02.2024", "01/02/0000", "0a/02/2024"})
        EXPECT_FALSE(Date::parse(QString::fromLatin1(rifiutata))) << rifiutata;
    EXPECT_EQ(Date::toStored(QDate(2024, 1, 2)), QStringLiteral("2024-01-02 00:00:00"));
    // Shown as the general formatter shows it, in and out of the four-digit years.
    for (const QDate& d :
         {QDate(2024, 1, 2), QDate(1999, 12, 31), QDate(1000, 10, 9), QDate(999, 1, 1), QDate(10000, 1, 1)})
        EXPECT_EQ(Date::format(d), d.toString(QStringLiteral("dd/MM/yyyy"))) << d.toString().toStdString();
    // An invalid date is shown as an empty text, so an empty box stays empty.
    EXPECT_EQ(Date::format(QDate()), QString());
}

// Stored values read back: the stored text, its date-only form, the kinds the
// drivers give, and texts that are not a stored date.
TEST(Dates, StoredForms) {
    // Has no milliseconds, so the comparison with the "T" form ending in .250 also shows that the
    // fraction is dropped.
    const QDateTime mezzogiorno(QDate(2024, 2, 29), QTime(12, 30, 5));
    EXPECT_EQ(Date::fromStoredDateTime(QStringLiteral("2024-02-29 12:30:05")), mezzogiorno);
    EXPECT_EQ(Date::fromStored(QStringLiteral("2024-02-29 12:30:05")), QDate(2024, 2, 29));
    EXPECT_EQ(Date::fromStored(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    EXPECT_EQ(Date::fromStored(QVariant(mezzogiorno)), QDate(2024, 2, 29));
    EXPECT_EQ(Date::fromStored(QVariant(QDate(2024, 3, 1))), QDate(2024, 3, 1));
    // A text in the typed form is accepted here too, with the day first: 1 March, not 3 January.
    EXPECT_EQ(Date::fromStored(QStringLiteral("1/3/2024")), QDate(2024, 3, 1));
    EXPECT_EQ(Date::fromStoredDateTime(QStringLiteral("2024-02-29T12:30:05.250")), mezzogiorno);
    // A bad time spoils the whole value: "24:00:00" is refused even by fromStored, which returns
    // just the date.
    for (const char* errato : {"2023-02-29 00:00:00", "2024-02-29 24:00:00", "2024-02-2x", "", "abc"}) {
        EXPECT_FALSE(Date::fromStored(QString::fromLatin1(errato)).isValid()) << errato;
        EXPECT_FALSE(Date::fromStoredDateTime(QString::fromLatin1(errato)).isValid()) << errato;
    }
    EXPECT_FALSE(Date::fromStored(QVariant()).isValid());
}

TEST(Cp1252, RoundTrip) {
    const QString text = QStringLiteral("€àè");
    const QByteArray bytes = Cp1252::encode(text);
    // The euro sign has its own place at 0x80 in this code page, while the accented letters keep
    // their Unicode codes, E0 and E8.
    EXPECT_EQ(bytes, QByteArray("\x80\xe0\xe8"));
    EXPECT_EQ(Cp1252::decode(bytes), text);
    // A character outside the code page becomes one "?", which cannot be undone; canEncode tells
    // beforehand whether that would happen.
    EXPECT_EQ(Cp1252::encode(QStringLiteral("a\u4e2db")), QByteArray("a?b"));
    EXPECT_FALSE(Cp1252::canEncode(QStringLiteral("\u4e2d")));
    // Every byte decodes and encodes back to itself.
    QByteArray all;
    // Windows-1252 leaves a few byte values unassigned, 0x81 among them. They must survive the
    // round trip as well, or data that is not plain text would change when passed through.
    for (int i = 0; i < 256; ++i) all.append(char(i));
    EXPECT_EQ(Cp1252::encode(Cp1252::decode(all)), all);
}

}  // namespace
