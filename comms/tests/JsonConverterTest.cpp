// JSON text conversion of the web-service replies, and the date conversions.

#include "comms/JsonConverter.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Runs f and gives back the number and description of the ErroreComms it throws. The pair (0,
// empty) means that nothing was thrown, so a test that expects 10001 also fails when the call
// wrongly succeeds. An exception of another type passes through and fails the test by itself.
std::pair<int, QString> erroreConvertitore(const std::function<void()>& f) {
    try {
        f();
    } catch (const ErroreComms& e) {
        return {e.numero(), e.descrizione()};
    }
    return {0, QString()};
}

// The machine's time zone for the length of a test.
class FusoOrario {
  public:
    explicit FusoOrario(const char* tz) {
        const char* v = std::getenv("TZ");
        // The value is copied before setenv runs, because the pointer from getenv may no longer be
        // valid once the variable is replaced.
        if (v) prima_ = v;
        aveva_ = v != nullptr;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~FusoOrario() {
        // A variable that was unset has to be removed again: an empty TZ would not mean the same
        // as none. The final tzset makes the C library read the restored value.
        if (aveva_)
            ::setenv("TZ", prima_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

  private:
    std::string prima_;
    bool aveva_ = false;
};

}  // namespace

TEST(JsonConverter, RispostaLettaEScrittaDiNuovo) {
    // The text mixes CR LF, LF and tabs between its tokens, and holds two names that differ only
    // in case besides the repeated one.
    const QString testo =
        u"{\r\n\t\"Data\": {\"Items\": [ {\"Id\": 1, \"id\": 2, \"Id\": 3} ],\n\t\"Pages\": 1}}"_s;
    const QVariant radice = JsonConverter::LeggiTestoJson(testo);
    const auto data = JsonConverter::Dizionario(JsonConverter::Dizionario(radice)->Item(u"Data"_s));
    ASSERT_TRUE(data);
    const auto items = JsonConverter::Lista(data->Item(u"Items"_s));
    ASSERT_TRUE(items);
    // Item counts from one, so the single element is read below as Item(1).
    EXPECT_EQ(items->Count(), 1);
    const auto voce = JsonConverter::Dizionario(items->Item(1));
    EXPECT_EQ(voce->Keys(), (QStringList{u"Id"_s, u"id"_s}));  // a repeated name keeps its first place
    // The last value wins: "Id" is read as 1, then as 3, and keeps 3.
    EXPECT_EQ(voce->Item(u"Id"_s).toDouble(), 3.0);
    // The dictionary is shared with the tree under radice, so this removal shows in the text
    // written from radice below.
    voce->Remove(u"id"_s);
    EXPECT_EQ(JsonConverter::ScriviTestoJson(radice, 2),
              u"{\r\n"
              "  \"Data\": {\r\n"
              "    \"Items\": [\r\n"
              "      {\r\n"
              "        \"Id\": 3\r\n"
              "      }\r\n"
              "    ],\r\n"
              "    \"Pages\": 1\r\n"
              "  }\r\n"
              "}"_s);
    // With an indent, an empty dictionary still gets a line break between its braces.
    EXPECT_EQ(JsonConverter::ScriviTestoJson(JsonConverter::Valore(std::make_shared<JsonDizionario>()), 2),
              u"{\r\n}"_s);
}

TEST(JsonConverter, ValoriNumeriETesti) {
    const QVariant r = JsonConverter::LeggiTestoJson(
        u"[1234567890123456, 123456789012345, 12.5, 1-2, \"a\\nb\", \"x\ty\", \"è/\", 'q', null, true]"_s);
    const auto l = JsonConverter::Lista(r);
    ASSERT_TRUE(l);
    // Sixteen digits stay text while fifteen become a double, since a double holds any fifteen
    // decimal digits exactly but not any sixteen.
    EXPECT_EQ(l->Item(1), QVariant(u"1234567890123456"_s));
    EXPECT_EQ(l->Item(2).metaType().id(), QMetaType::Double);
    EXPECT_EQ(l->Item(3).toDouble(), 12.5);
    // For "1-2" the reader keeps the leading number and drops the rest.
    EXPECT_EQ(l->Item(4).toDouble(), 1.0);
    EXPECT_EQ(l->Item(5).toString(), u"a\r\nb"_s);
    EXPECT_EQ(l->Item(6).toString(), u"xy"_s);  // a raw tab is dropped
    EXPECT_TRUE(JsonConverter::IsNull(l->Item(9)));
    const QString scritto = JsonConverter::ScriviTestoJson(r);
    // The sixteen digits go out without quotes although they are held as text, the single-quoted q
    // comes back in double quotes, and è is written as an escape while the slash is not.
    EXPECT_EQ(scritto,
              u"[1234567890123456,123456789012345,12.5,1,\"a\\r\\nb\",\"xy\",\"\\u00E8/\",\"q\",null,"
              "true]"_s);
    // Written back and read again: CR LF came out as \r\n, which reads as CR, CR LF.
    EXPECT_EQ(JsonConverter::Lista(JsonConverter::LeggiTestoJson(scritto))->Item(5).toString(),
              u"a\r\r\nb"_s);

    auto d = std::make_shared<JsonDizionario>();
    d->setItem(u"vuoto"_s, QVariant());
    d->setItem(u"x"_s, 1);
    auto lista = std::make_shared<JsonLista>();
    lista->Add(QVariant());
    d->setItem(u"l"_s, JsonConverter::Valore(lista));
    // An empty QVariant drops its member from a dictionary but is written as null in a list, where
    // leaving it out would shift the positions of the values after it.
    EXPECT_EQ(JsonConverter::ScriviTestoJson(JsonConverter::Valore(d)), u"{\"x\":1,\"l\":[null]}"_s);

    // The single-byte form is the same text, indented or not, a member that
    // writes nothing taken back as well.
    d->setItem(u"testi"_s, r);
    // The three rounds cover no indent, a number of blanks and an indent given as text. toLatin1
    // loses nothing here because è is already written as an escape.
    for (const QVariant& rientro : {QVariant(), QVariant(2), QVariant(u"\t"_s)}) {
        const QVariant radice = JsonConverter::Valore(d);
        EXPECT_EQ(JsonConverter::ScriviTestoJsonCp1252(radice, rientro),
                  JsonConverter::ScriviTestoJson(radice, rientro).toLatin1());
    }
}

TEST(JsonConverter, ErroriDiLettura) {
    const QString crlf = u"\r\n"_s;
    // Each description repeats the text and puts a caret under the place of the error. In {"a":1,}
    // seven blanks bring it under the closing brace; for [1,2 the text ends too early and the
    // caret stands one place past the last character.
    const std::vector<std::pair<QString, QString>> casi = {
        {u"{\"a\":1,}"_s, u"Error parsing JSON:"_s + crlf + u"{\"a\":1,}"_s + crlf + u"       ^"_s + crlf +
                              u"Expecting '\"' or '''"_s},
        {u"[True]"_s, u"Error parsing JSON:"_s + crlf + u"[True]"_s + crlf + u" ^"_s + crlf +
                          u"Expecting 'STRING', 'NUMBER', null, true, false, '{', or '['"_s},
        {u"[1,2"_s, u"Error parsing JSON:"_s + crlf + u"[1,2"_s + crlf + u"    ^"_s + crlf +
                        u"Expecting 'STRING', 'NUMBER', null, true, false, '{', or '['"_s},
        {u"{\"a\" 1}"_s,
         u"Error parsing JSON:"_s + crlf + u"{\"a\" 1}"_s + crlf + u"     ^"_s + crlf + u"Expecting ':'"_s},
        {u"x"_s, u"Error parsing JSON:"_s + crlf + u"x"_s + crlf + u"^"_s + crlf + u"Expecting '{' or '['"_s},
    };
    for (const auto& [testo, descrizione] : casi)
        EXPECT_EQ(erroreConvertitore([&] { JsonConverter::LeggiTestoJson(testo); }),
                  std::make_pair(10001, descrizione))
            << testo.toStdString();
    // 401 opening brackets go one level past the limit, so the nesting error comes before the
    // missing closing brackets are noticed.
    const auto [n, d] = erroreConvertitore([] { JsonConverter::LeggiTestoJson(QString(401, u'[')); });
    EXPECT_EQ(n, 10001);
    EXPECT_TRUE(d.endsWith(u"Nesting deeper than 400 levels"_s)) << d.toStdString();
}

TEST(JsonConverter, DateNelFusoDiRoma) {
    FusoOrario roma("Europe/Rome");
    // Rome is two hours ahead of UTC in June, so local midnight on 1 June is 22:00 of 31 May.
    EXPECT_EQ(JsonConverter::ConvertToIso(QDateTime(QDate(2024, 6, 1), QTime(0, 0))),
              u"2024-05-31T22:00:00.000Z"_s);
    // +01:00 is Rome's own winter offset, so the clock time stays 10:30; the same time with Z
    // becomes 11:30 below.
    EXPECT_EQ(JsonConverter::ParseIso(u"2024-01-15T10:30:00+01:00"_s),
              QDateTime(QDate(2024, 1, 15), QTime(10, 30)));
    EXPECT_EQ(JsonConverter::ParseIso(u"2024-01-15T10:30:00Z"_s),
              QDateTime(QDate(2024, 1, 15), QTime(11, 30)));
    // A date without a time is taken as local midnight and is not shifted from UTC.
    EXPECT_EQ(JsonConverter::ParseIso(u"2024-01-15"_s), QDateTime(QDate(2024, 1, 15), QTime(0, 0)));
    const auto [n, d] = erroreConvertitore([] { JsonConverter::ParseIso(u"2024-01"_s); });
    EXPECT_EQ(n, 10013);
    EXPECT_TRUE(d.startsWith(u"ISO 8601 parsing error for 2024-01: "_s)) << d.toStdString();
    // A QDateTime given straight to the writer takes the same UTC form as ConvertToIso, in quotes.
    EXPECT_EQ(JsonConverter::ScriviTestoJson(QDateTime(QDate(2024, 6, 1), QTime(0, 0))),
              u"\"2024-05-31T22:00:00.000Z\""_s);
}
