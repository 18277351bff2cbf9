// The JSON bag: writing request bodies byte for byte, and reading texts with
// the error numbers, messages and positions callers show.

#include "comms/JsonBag.h"

#include <gtest/gtest.h>
#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// Builds the request body that the writing test compares. `AddNewArray` and `AddNewObject` return
// the nested bag, which is filled after it has been attached to its parent. A Null name appends to
// an array.
JsonBag::Rif corpoItems() {
    auto bag = JsonBag::Nuovo();
    bag->Clear();
    bag->setIsArray(false);
    bag->Whitespace = true;
    auto items = bag->AddNewArray(u"Items"_s);
    auto voce = items->AddNewObject(JsonBag::Null());
    voce->setItem(u"Id"_s, 123.0);
    voce->setItem(u"PaymentContribution"_s, u"Contributo annuale"_s);
    return bag;
}

// The error a call raises: number and description.
template <class F>
std::pair<int, QString> erroreJsonBag(F&& f) {
    // Only `ErroreComms` is caught; any other exception leaves the helper and fails the test. The
    // pair {0, ""} means that nothing was raised.
    try {
        f();
    } catch (const ErroreComms& e) {
        EXPECT_EQ(e.sorgente(), u"JsonBag"_s);
        return {e.numero(), e.descrizione()};
    }
    return {0, QString()};
}

}  // namespace

TEST(JsonBag, CorpoDiRichiestaRigaPerRiga) {
    auto bag = corpoItems();
    // Lines end in CR LF and each level is indented by four spaces. The number set as 123.0 is
    // written without a decimal part.
    EXPECT_EQ(bag->JSON(),
              u"{\r\n"
              "    \"Items\":[\r\n"
              "        {\r\n"
              "            \"Id\":123,\r\n"
              "            \"PaymentContribution\":\"Contributo annuale\"\r\n"
              "        }\r\n"
              "    ]\r\n"
              "}"_s);
    bag->Whitespace = false;
    EXPECT_EQ(bag->JSON(), u"{\"Items\":[{\"Id\":123,\"PaymentContribution\":\"Contributo annuale\"}]}"_s);
    // Filling a nested bag after adding it changes the parent: it is held by reference.
    JsonBag::BagDi(bag->Item(u"Items"_s))->setItem(JsonBag::Null(), true);
    EXPECT_TRUE(bag->JSON().endsWith(u",true]}"_s));
}

TEST(JsonBag, ValoriScritti) {
    // An empty bag is written the same way with and without `Whitespace`, with no line break
    // between the brackets.
    for (bool spazi : {false, true}) {
        JsonBag o, a;
        o.Whitespace = a.Whitespace = spazi;
        a.setIsArray(true);
        EXPECT_EQ(o.JSON(), u"{}"_s);
        EXPECT_EQ(a.JSON(), u"[]"_s);
    }
    JsonBag b;
    b.setItem(u"importo"_s, QVariant::fromValue(Amount::parseC(u"12.50").value()));
    b.setItem(u"testo"_s, u"è € / \t \u200B \"q\" \\"_s);
    b.setItem(u"nullo"_s, JsonBag::Null());
    b.setItem(u"vero"_s, false);
    // Quote, backslash, tab and U+200B are escaped, while accented letters, the euro sign and the
    // slash stay as they are. The amount 12.50 loses its final zero.
    EXPECT_EQ(b.JSON(),
              u"{\"importo\":12.5,\"testo\":\"è € / \\t \\u200B \\\"q\\\" \\\\\",\"nullo\":null,"
              "\"vero\":false}"_s);
    // A date is accepted when it is set. The error comes only when the text is written, and it
    // names the key.
    b.setItem(u"data"_s, QDate(2024, 6, 1));
    const auto [numero, testo] = erroreJsonBag([&] { (void)b.JSON(); });
    EXPECT_EQ(numero, 51);
    EXPECT_EQ(testo, u"data, unknown/unsupported type = 7"_s);
}

TEST(JsonBag, OrdineChiaviEIndici) {
    JsonBag b;
    b.setItem(u"a"_s, 1);
    b.setItem(u"b"_s, 2);
    // Setting an existing name again moves it to the end: a, b becomes b, a.
    b.setItem(u"a"_s, 3);
    EXPECT_EQ(b.NewEnum(), (QStringList{u"b"_s, u"a"_s}));
    EXPECT_EQ(b.JSON(), u"{\"b\":2,\"a\":3}"_s);
    b.setItem(u"A"_s, 4);  // names are matched exactly
    EXPECT_EQ(b.Count(), 3);
    EXPECT_TRUE(b.Exists(u"A"_s));
    EXPECT_FALSE(b.Exists(u"c"_s));
    // Positions start at 1. Since a was moved, the first name is b, and that is the one
    // `Remove(1)` takes away below.
    EXPECT_EQ(b.Name(1), u"b"_s);
    b.Remove(u"zz"_s);  // an absent name is ignored
    b.Remove(1);
    EXPECT_EQ(b.JSON(), u"{\"a\":3,\"A\":4}"_s);

    JsonBag a;
    a.setIsArray(true);
    for (int i = 1; i <= 3; ++i) a.setItem(JsonBag::Null(), i);
    a.setItem(3, u"ultimo"_s);   // Count replaces the last
    a.setItem(8, u"in coda"_s);  // beyond Count appends
    EXPECT_EQ(a.JSON(), u"[1,2,\"ultimo\",\"in coda\"]"_s);
    // `Exists` is false for an array even at a position that is filled.
    EXPECT_FALSE(a.Exists(1));

    // The calls run later, in the loop, on `a` and `b` as the steps above left them: four values
    // in the array, so position 9 is out of range, and two names in the object.
    const std::vector<std::tuple<std::function<void()>, int, QString>> casi = {
        {[&] { b.setIsArray(true); }, 5, u"Cannot change IsArray setting after items have been added"_s},
        {[&] { (void)b.Item(JsonBag::Null()); }, 94, u"Key must be String or an index)"_s},
        {[&] { (void)a.Item(u"x"_s); }, 5, u"Array values can only be acessed by index"_s},
        {[&] { a.setItem(u"x"_s, 1); }, 5, u"Array values can only be changed by index or added via Null"_s},
        {[&] { b.setItem(1, 1); }, 5, u"Object values can only be changed or added by key not by index"_s},
        {[&] { (void)a.Name(1); }, 5, u"Array items do not have names"_s},
        {[&] { (void)a.NewEnum(); }, 5, u"Arrays must be iterated using index values"_s},
        {[&] { a.Remove(u"x"_s); }, 5, u"Must remove by index for arrays"_s},
        {[&] { (void)a.Item(9); }, 9, u"Subscript out of range"_s},
    };
    for (const auto& [f, numero, testo] : casi)
        EXPECT_EQ(erroreJsonBag(f), std::make_pair(numero, testo)) << testo.toStdString();
}

TEST(JsonBag, LetturaEdErrori) {
    JsonBag b;
    // Reading is lenient: the comma between items may be missing, literals and escapes may be in
    // either case, and text after the closing bracket is ignored. -2.5e1 is read as -25.
    b.setJSON(u" {\"a\":1 \"b\":[TRUE,Null,\"\\u00e9\\N\",-2.5e1],\"c\":{}} coda"_s);
    EXPECT_EQ(b.Count(), 3);
    const auto lista = JsonBag::BagDi(b.Item(u"b"_s));
    ASSERT_TRUE(lista && lista->IsArray());
    EXPECT_EQ(lista->Item(1), QVariant(true));
    EXPECT_EQ(lista->Item(2).metaType().id(), QMetaType::Nullptr);
    EXPECT_EQ(lista->Item(3).toString(), u"é\n"_s);
    EXPECT_EQ(lista->Item(4).toDouble(), -25.0);
    b.setDecimalMode(true);
    // Reading replaces the previous contents, so the object becomes an array. In decimal mode
    // numbers keep a decimal text in normal form: 0.10 becomes 0.1 and 1e2 becomes 100.
    b.setJSON(u"[0.10, 1e2]"_s);
    EXPECT_EQ(b.Item(1).value<JsonDecimale>().testo, u"0.1"_s);
    EXPECT_EQ(b.JSON(), u"[0.1,100]"_s);

    // Positions count from 1 and point at the character that stopped the reading: in {"a":-.5} the
    // seventh is the point. A lone minus is the exception, with number 6 and the position where
    // the number starts.
    const std::vector<std::tuple<QString, int, QString>> casi = {
        {u"{,"_s, 13, u"Found \",\" before first item at character 2"_s},
        {u"[1,2"_s, 13, u"Ran off end of string while parsing a number"_s},
        {u"[1,"_s, 13, u"Bad value at character 4"_s},
        {u"{\"a\":-.5}"_s, 13, u"Digit expected at character 7"_s},
        {u""_s, 13, u"Expected either { or [ at character 1"_s},
        {u"{\"a\":\"x\\q\"}"_s, 13, u"Bad string character escape at character 9"_s},
        {u"{\"a\" 1}"_s, 13, u"Expected : at character 6"_s},
        {u"[1.2.3]"_s, 13, u"Second decimal point at character 5"_s},
        {u"[1e+-3]"_s, 13, u"Second exponent sign at character 5"_s},
        {u"[-]"_s, 6, u"Number overflow or parse error at character 2"_s},
        {u"[\"a\nb\"]"_s, 13, u"Invalid string character at 4"_s},
        {u"[\"ab"_s, 13, u"Expected \" at character 5"_s},
        {QString(401, u'['), 13, u"Nesting deeper than 400 levels at character 401"_s},
    };
    for (const auto& [testo, numero, messaggio] : casi) {
        JsonBag x;
        EXPECT_EQ(erroreJsonBag([&] { x.setJSON(testo); }), std::make_pair(numero, messaggio))
            << testo.toStdString();
    }
    // Four hundred levels are read.
    JsonBag profondo;
    profondo.setJSON(QString(400, u'[') + QString(400, u']'));
    // The outermost array holds a single item, the next array down.
    EXPECT_EQ(profondo.Count(), 1);
}
