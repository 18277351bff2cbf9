/*
 * Turns the text of a report formula into a tree of nodes and evaluates that tree against a Scope,
 * which supplies fields, other formulas, parameters and page numbers. Formula::parse runs
 * tokenize, then the recursive-descent Parser, then checkHeight, so syntax faults, unknown
 * functions and wrong argument counts surface before evaluation. Evaluation walks the tree through
 * eval, and function calls are dispatched over the kFunctions table. Results travel as Value,
 * whose kind decides how they compare, combine and print. Faults of either phase are thrown as
 * FormulaError with a 1-based position in the text. Null mostly spreads through operators and
 * functions, and the exceptions are noted where they occur.
 */
#include "common/report/ReportFormula.h"

#include "common/run/Seams.h"
#include "common/values/Dates.h"

#include <QLocale>
#include <QRegularExpression>

#include <limits>
#include <optional>

namespace report {

// --- values -------------------------------------------------------------------------

Value Value::boolean(bool b) {
    Value v;
    v.kind_ = Kind::Boolean;
    v.b_ = b;
    return v;
}
Value Value::number(Amount n) {
    Value v;
    v.kind_ = Kind::Number;
    v.n_ = n;
    return v;
}
Value Value::currency(Amount n) {
    Value v;
    v.kind_ = Kind::Currency;
    v.n_ = n;
    return v;
}
Value Value::string(const QString& s) {
    Value v;
    v.kind_ = Kind::String;
    v.s_ = s;
    return v;
}
// An invalid date gives Null, so a Value of a temporal kind always holds a valid date and time.
Value Value::date(const QDate& d) {
    if (!d.isValid()) return {};
    Value v;
    v.kind_ = Kind::Date;
    // Dates and times of the reports are plain calendar values: kept without a
    // time zone, which also spares a time-zone look-up per value.
    v.dt_ = QDateTime(d, QTime(0, 0), Qt::UTC);
    return v;
}
Value Value::dateTime(const QDateTime& dt) {
    if (!dt.isValid()) return {};
    Value v;
    v.kind_ = Kind::DateTime;
    // The clock reading is relabelled as UTC, not converted: 14:30 in local time stays 14:30.
    // Comparing two DateTime values therefore compares what the user reads.
    v.dt_ = dt.timeSpec() == Qt::UTC ? dt : QDateTime(dt.date(), dt.time(), Qt::UTC);
    return v;
}

namespace {

// Plain number text: no grouping, comma decimals, trailing zeros dropped.
QString plainNumber(Amount a) {
    QString s = a.toString();  // "12.5", "-3"
    s.replace(u'.', u',');
    return s;
}

// Formats with the Italian separators first and then swaps them in one pass over the characters.
// Two successive replacements would collide: turning 1.234,56 into 1,234.56 would first give
// 1,234,56 and then 1.234.56. A null groupSep drops the grouping.
QString fixedNumber(Amount a, int decimals, bool grouping, QChar groupSep = u'.', QChar decSep = u',') {
    QString s = a.format(decimals, grouping);  // "1.234,56"
    if (groupSep != u'.' || decSep != u',') {
        QString out;
        for (QChar c : s) {
            if (c == u'.') {
                if (!groupSep.isNull()) out += groupSep;
            } else if (c == u',') {
                out += decSep;
            } else {
                out += c;
            }
        }
        return out;
    }
    return s;
}

}  // namespace

QString Value::display() const {
    switch (kind_) {
        case Kind::Null:
            return {};
        case Kind::Boolean:
            return b_ ? QStringLiteral("Sì") : QStringLiteral("No");
        case Kind::Number:
            return plainNumber(n_);
        case Kind::Currency:
            return n_.format(2);
        case Kind::String:
            return s_;
        case Kind::Date:
            return Date::format(dt_.date());
        case Kind::DateTime:
            if (dt_.time() == QTime(0, 0)) return Date::format(dt_.date());
            return Date::format(dt_.date()) + u' ' + dt_.time().toString(QStringLiteral("HH:mm"));
    }
    return {};
}

// Gives -1, 0 or 1. Null equals Null and comes before everything else, which matters for sorting;
// the operators of the formula language return Null before they get here.
int Value::compare(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.isNumeric() && b.isNumeric()) return a.n_ < b.n_ ? -1 : (a.n_ == b.n_ ? 0 : 1);
    if (a.isTemporal() && b.isTemporal()) {
        // If either side has no time, only the calendar day counts: the Date 5 March equals the
        // DateTime 5 March 14:30. Two DateTime values compare to the full time.
        if (a.kind_ == Kind::Date || b.kind_ == Kind::Date) {
            const QDate x = a.dt_.date(), y = b.dt_.date();
            return x < y ? -1 : (x == y ? 0 : 1);
        }
        return a.dt_ < b.dt_ ? -1 : (a.dt_ == b.dt_ ? 0 : 1);
    }
    if (a.kind_ == Kind::String && b.kind_ == Kind::String) {
        // Case matters here, so "abc" and "ABC" are different texts, unlike in the like operator.
        const int c = a.s_.compare(b.s_);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Booleans stored as 0/1 (or -1) compare with True/False.
    auto truth = [](const Value& v) { return v.kind_ == Kind::Boolean ? v.b_ : !v.n_.isZero(); };
    // Two numbers were compared by amount above, so at least one side is a Boolean here. Both
    // reduce to true or false, with False before True: True equals 1 and also -1.
    if ((a.kind_ == Kind::Boolean || a.isNumeric()) && (b.kind_ == Kind::Boolean || b.isNumeric())) {
        const bool x = truth(a), y = truth(b);
        return x == y ? 0 : (x ? 1 : -1);
    }
    // Different kinds: order by kind so that sorts stay total.
    return static_cast<int>(a.kind_) < static_cast<int>(b.kind_) ? -1 : 1;
}

// A position of 0 or less means that no place in the text is known, and the prefix is left out.
// Otherwise what() reads like "posizione 7: ..." while position_ and message_ keep the two parts
// separately.
FormulaError::FormulaError(int position, const QString& message)
    : std::runtime_error(
          (position > 0 ? QStringLiteral("posizione %1: %2").arg(position).arg(message) : message)
              .toStdString()),
      position_(position),
      message_(message) {}

// Includes the position prefix, as what() does. The constructor stored the text as UTF-8 and
// fromStdString reads it back as such, so accented letters survive.
QString FormulaError::text() const {
    return QString::fromStdString(what());
}

// --- pictures ------------------------------------------------------------------------

QString toTextWithPicture(const Value& v, const QString& picture) {
    // The picture applies to dates and numbers only; a String comes back as it is and a Boolean as
    // True or False.
    if (v.isNull()) return {};
    // The picture follows Qt's date format letters, and month and day names come out in Italian.
    if (v.isTemporal()) return QLocale(QLocale::Italian, QLocale::Italy).toString(v.toDateTime(), picture);
    if (v.kind() == Value::Kind::String) return v.toString();
    if (v.kind() == Value::Kind::Boolean)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // The picture is written with a dot for the decimals and a comma for the grouping, but the
    // result has the Italian separators. With "#,##0.00" the value 1234.5 gives 2 decimals, at
    // least 1 whole digit and grouping: "1234,50" is split into "1234" and "50", grouped to
    // "1.234" and returned as "1.234,50".
    const int dot = picture.indexOf(u'.');
    const QString intPart = dot < 0 ? picture : picture.left(dot);
    const QString decPart = dot < 0 ? QString() : picture.mid(dot + 1);
    int decimals = 0;
    for (QChar c : decPart) {
        // After the dot a # counts like a 0: both "0.00" and "0.##" write 12.5 as 12,50.
        if (c == u'0' || c == u'#') ++decimals;
    }
    decimals = std::min(decimals, 4);
    const int minDigits = static_cast<int>(intPart.count(u'0'));
    const bool grouping = intPart.contains(u',');
    // Rounding comes first so that digits and sign are taken from the same value: with two
    // decimals -0.004 rounds to zero and prints 0,00 without a minus.
    const Amount a = v.toAmount().rounded(decimals, Rounding::HalfAwayFromZero);
    QString digits = a.abs().format(decimals, false);  // "1234,56"
    const int comma = digits.indexOf(u',');
    QString whole = comma < 0 ? digits : digits.left(comma);
    const QString frac = comma < 0 ? QString() : digits.mid(comma + 1);
    // A picture with no 0 before the dot, such as "#.00", writes 0.5 as ",50". Without decimals
    // the single 0 must stay, or the result would be empty.
    if (whole == QLatin1String("0") && minDigits == 0 && decimals > 0) whole.clear();
    while (whole.size() < minDigits) whole.prepend(u'0');
    // Grouping follows the padding, so the added zeros are grouped too: 1234 with "000,000"
    // becomes 001234 and then 001.234.
    if (grouping) {
        QString g;
        for (int i = 0; i < whole.size(); ++i) {
            // A dot goes before each digit that has a multiple of three digits from itself to the
            // end: in 1234567 before the 2 (six left) and before the 5 (three left).
            if (i > 0 && (whole.size() - i) % 3 == 0) g += u'.';
            g += whole[i];
        }
        whole = g;
    }
    QString out = whole;
    if (decimals > 0) out += u',' + frac;
    if (a.sign() < 0) out.prepend(u'-');
    return out;
}

// --- lexer ---------------------------------------------------------------------------

namespace {

// Keywords have no type of their own: they are Ident tokens which the parser recognises by the
// lower-case s, so If and IF are the same word. The raw spelling is kept for messages.
struct Token {
    enum class T { End, Number, String, DateLit, Field, Ident, Op };
    T t = T::End;
    QString s;    // identifier (lower case), operator, string content, field content
    QString raw;  // identifier as written
    int pos = 0;  // 1-based
};

// Reads the text once from left to right and throws at the first character or unclosed literal it
// cannot place. The list always closes with an End token, even for an empty text; Parser::peek and
// take depend on that.
QVector<Token> tokenize(const QString& text) {
    QVector<Token> out;
    const int n = static_cast<int>(text.size());
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token tk;
        tk.pos = i + 1;
        // This test has to come before the operators, otherwise // would be read as two divisions.
        // The token started above is dropped without being stored.
        if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {  // comment to the end of the line
            while (i < n && text[i] != u'\n') ++i;
            continue;
        }
        // A number has digits and at most one decimal dot; ".5" is accepted. A sign is left to the
        // parser as a unary operator, and a comma is never part of a number because it separates
        // arguments.
        if (c.isDigit() || (c == u'.' && i + 1 < n && text[i + 1].isDigit())) {
            int j = i;
            while (j < n && text[j].isDigit()) ++j;
            if (j < n && text[j] == u'.' && j + 1 < n && text[j + 1].isDigit()) {
                ++j;
                while (j < n && text[j].isDigit()) ++j;
            }
            tk.t = Token::T::Number;
            tk.s = text.mid(i, j - i);
            i = j;
        } else if (c == u'"' || c == u'\'') {
            // The quote that opens the text must close it, and the other kind is an ordinary
            // character inside: "dell'anno" needs no escaping. A doubled quote stands for one, so
            // "a""b" holds a"b.
            QString s;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {  // doubled quote
                        s += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                s += text[j++];
            }
            if (!closed) throw FormulaError(tk.pos, QStringLiteral("stringa non chiusa"));
            tk.t = Token::T::String;
            tk.s = s;
            i = j;
        } else if (c == u'#') {
            const int j = text.indexOf(u'#', i + 1);
            if (j < 0) throw FormulaError(tk.pos, QStringLiteral("data non chiusa da #"));
            tk.t = Token::T::DateLit;
            tk.s = text.mid(i + 1, j - i - 1).trimmed();
            i = j + 1;
        } else if (c == u'{') {
            // Everything up to the closing brace is the reference, spaces and dots included. A #
            // inside the braces is part of it and does not start a date, since the whole reference
            // is consumed here.
            const int j = text.indexOf(u'}', i + 1);
            if (j < 0) throw FormulaError(tk.pos, QStringLiteral("riferimento non chiuso da }"));
            tk.t = Token::T::Field;
            tk.s = text.mid(i + 1, j - i - 1).trimmed();
            if (tk.s.isEmpty()) throw FormulaError(tk.pos, QStringLiteral("riferimento vuoto"));
            i = j + 1;
        } else if (c.isLetter() || c == u'_') {
            int j = i;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == u'_')) ++j;
            tk.t = Token::T::Ident;
            tk.raw = text.mid(i, j - i);
            tk.s = tk.raw.toLower();
            i = j;
        } else {
            // The two-character operators are tried first; otherwise <= would split into < and =.
            static const QStringList two = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
            const QString pair = text.mid(i, 2);
            tk.t = Token::T::Op;
            if (two.contains(pair)) {
                tk.s = pair;
                i += 2;
            } else if (QStringLiteral("=<>+-*/&()[],;\\^%").contains(c)) {
                tk.s = QString(c);
                ++i;
            } else {
                throw FormulaError(tk.pos, QStringLiteral("carattere non previsto '%1'").arg(c));
            }
        }
        out.push_back(tk);
    }
    // The end lies one past the last character, so a message about a formula that stops too early
    // points just behind its text.
    Token end;
    end.pos = n + 1;
    out.push_back(end);
    return out;
}

// --- parser --------------------------------------------------------------------------

using NodeP = std::shared_ptr<Node>;

// The parser checks each call against the function table while reading, but the table stands
// further down because its bodies need the evaluator. These declarations join the two.
struct Fn;
const Fn* findFunction(const QString& name);
void checkArity(const Fn& f, const Node& call);

[[noreturn]] void tooDeep(int pos) {
    throw FormulaError(
        pos, QStringLiteral("formula troppo complessa: oltre %1 livelli annidati").arg(kMaxFormulaDepth));
}

NodeP make(Node::Type t, int pos, const QString& op = {}) {
    auto n = std::make_shared<Node>();
    n->type = t;
    n->pos = pos;
    n->op = op;
    return n;
}

class Parser {
  public:
    explicit Parser(QVector<Token> toks) : t_(std::move(toks)) {}

    // The formula must be one expression with nothing behind it: "1 2" reads the 1 and is then
    // refused at position 3.
    NodeP parseAll() {
        NodeP e = expression();
        if (peek().t != Token::T::End) fail(peek(), QStringLiteral("testo non previsto"));
        return e;
    }

  private:
    // Looking ahead past the end gives the End token again, so callers need no bounds check. The
    // token list must not be empty.
    const Token& peek(int k = 0) const { return t_[std::min<int>(i_ + k, static_cast<int>(t_.size()) - 1)]; }
    // Never moves past the End token, so taking at the end repeats it.
    const Token& take() { return t_[i_ < t_.size() - 1 ? i_++ : i_]; }
    // The word must be given in lower case, the form in which the lexer stores identifiers. A
    // quoted "and" is a String token and does not match.
    bool isWord(const char* w, int k = 0) const {
        return peek(k).t == Token::T::Ident && peek(k).s == QLatin1String(w);
    }
    bool isOp(const char* o) const { return peek().t == Token::T::Op && peek().s == QLatin1String(o); }
    [[noreturn]] static void fail(const Token& tk, const QString& what) {
        if (tk.t == Token::T::End) throw FormulaError(tk.pos, what + QStringLiteral(" (fine della formula)"));
        throw FormulaError(tk.pos, what);
    }
    void expectOp(const char* o) {
        if (!isOp(o)) fail(peek(), QStringLiteral("atteso '%1'").arg(QLatin1String(o)));
        take();
    }
    void expectWord(const char* w) {
        if (!isWord(w)) fail(peek(), QStringLiteral("atteso '%1'").arg(QLatin1String(w)));
        take();
    }

    // Each nesting (parentheses, a function's arguments, if, not, a sign) goes
    // one level deeper; past the limit the text is refused before the stack is at risk.
    struct Deeper {
        // Constructed at the start of a nested rule, it counts the level back down when the rule
        // returns. If the constructor itself throws, its destructor does not run and depth_ stays
        // raised, which has no effect because the exception ends the whole parse.
        Parser& p;
        explicit Deeper(Parser& parser) : p(parser) {
            if (++p.depth_ > kMaxFormulaDepth) tooDeep(p.peek().pos);
        }
        ~Deeper() { --p.depth_; }
    };

    // The entry for the whole formula, parentheses, list elements, arguments and the parts of an
    // if. Only here is if recognised, so as an operand it needs parentheses: 1 + (if a then b else
    // c).
    NodeP expression() {
        Deeper guard(*this);
        if (isWord("if")) {
            const int pos = take().pos;
            NodeP n = make(Node::Type::If, pos);
            n->kids.push_back(expression());
            expectWord("then");
            n->kids.push_back(expression());
            // The then-branch is itself read by expression(), so an else belongs to the nearest if
            // still open. The node has two kids without an else and three with one, and the
            // evaluator tells the cases apart by that count.
            if (isWord("else")) {
                take();
                n->kids.push_back(expression());
            }
            return n;
        }
        return orExpr();
    }

    NodeP orExpr() {
        NodeP l = andExpr();
        while (isWord("or") || isWord("xor")) {
            const Token tk = take();
            // Or has its own node type because evaluation may skip its right side. Xor needs both
            // sides in any case and becomes an ordinary Binary node.
            NodeP n = make(tk.s == QLatin1String("or") ? Node::Type::Or : Node::Type::Binary, tk.pos, tk.s);
            n->kids = {l, andExpr()};
            l = n;
        }
        return l;
    }
    NodeP andExpr() {
        NodeP l = notExpr();
        while (isWord("and")) {
            const int pos = take().pos;
            NodeP n = make(Node::Type::And, pos);
            n->kids = {l, notExpr()};
            l = n;
        }
        return l;
    }
    // Not binds more loosely than a comparison: not a = b means not (a = b).
    NodeP notExpr() {
        if (isWord("not")) {
            Deeper guard(*this);
            const int pos = take().pos;
            NodeP n = make(Node::Type::Not, pos);
            n->kids.push_back(notExpr());
            return n;
        }
        return comparison();
    }
    // Comparisons also chain from the left: a = b = c compares the truth value of a = b with c.
    NodeP comparison() {
        NodeP l = concat();
        for (;;) {
            const Token& tk = peek();
            if (tk.t == Token::T::Op &&
                (tk.s == QLatin1String("=") || tk.s == QLatin1String("<>") || tk.s == QLatin1String("<") ||
                 tk.s == QLatin1String("<=") || tk.s == QLatin1String(">") || tk.s == QLatin1String(">="))) {
                const Token op = take();
                NodeP n = make(Node::Type::Binary, op.pos, op.s);
                n->kids = {l, concat()};
                l = n;
            } else if (isWord("like")) {
                const int pos = take().pos;
                // Like gets its own node type, which lets the evaluator keep the compiled pattern
                // in the node.
                NodeP n = make(Node::Type::Like, pos);
                n->kids = {l, concat()};
                l = n;
            } else if (isWord("startswith")) {
                const int pos = take().pos;
                NodeP n = make(Node::Type::Binary, pos, QStringLiteral("startswith"));
                n->kids = {l, concat()};
                l = n;
            } else if (isWord("in")) {
                const int pos = take().pos;
                NodeP n = make(Node::Type::In, pos);
                NodeP r = concat();
                // A range may follow in without parentheses, as in x in 1 to 5. The forms (1 to 5)
                // and [ ... ] have already been built by primary() when concat() returns.
                if (isWord("to")) {  // x in a to b
                    const int rp = take().pos;
                    NodeP range = make(Node::Type::Range, rp);
                    range->kids = {r, concat()};
                    r = range;
                }
                // Checked while parsing, so the evaluator can take the right side of an In node to
                // be a List or a Range without testing for other types.
                if (r->type != Node::Type::List && r->type != Node::Type::Range) {
                    throw FormulaError(
                        pos, QStringLiteral("dopo 'in' è atteso un elenco [ ... ] o un intervallo (a To b)"));
                }
                n->kids = {l, r};
                l = n;
            } else {
                return l;
            }
        }
    }
    // Joining texts binds more loosely than adding: "Totale " & 1 + 2 adds first and gives "Totale
    // 3,00", the number being written by toTextDefault().
    NodeP concat() {
        NodeP l = additive();
        while (isOp("&")) {
            const int pos = take().pos;
            NodeP n = make(Node::Type::Binary, pos, QStringLiteral("&"));
            n->kids = {l, additive()};
            l = n;
        }
        return l;
    }
    NodeP additive() {
        NodeP l = multiplicative();
        while (isOp("+") || isOp("-")) {
            const Token op = take();
            NodeP n = make(Node::Type::Binary, op.pos, op.s);
            n->kids = {l, multiplicative()};
            l = n;
        }
        return l;
    }
    NodeP multiplicative() {
        NodeP l = unary();
        while (isOp("*") || isOp("/") || isOp("\\") || isOp("%") || isWord("mod")) {
            const Token op = take();
            NodeP n = make(Node::Type::Binary, op.pos, op.s);
            n->kids = {l, unary()};
            l = n;
        }
        return l;
    }
    // A sign binds tighter than a multiplication, so -2 * 3 is (-2) * 3. Repeated signs recurse
    // and count as nesting.
    NodeP unary() {
        if (isOp("-") || isOp("+")) {
            Deeper guard(*this);
            const Token op = take();
            NodeP n = make(Node::Type::Unary, op.pos, op.s);
            n->kids.push_back(unary());
            return n;
        }
        // Lets not stand as an operand, as in a = not b, where primary() would take it for an
        // unknown name. notExpr() then reads a whole comparison, so a = not b = c means a = (not
        // (b = c)).
        if (isWord("not")) return notExpr();
        return primary();
    }

    NodeP primary() {
        const Token tk = peek();
        switch (tk.t) {
            case Token::T::End:
                fail(tk, QStringLiteral("attesa un'espressione"));
            case Token::T::Number: {
                take();
                const auto a = Amount::parseC(tk.s);
                if (!a) throw FormulaError(tk.pos, QStringLiteral("numero non valido"));
                NodeP n = make(Node::Type::Literal, tk.pos);
                n->value = Value::number(*a);
                return n;
            }
            case Token::T::String: {
                take();
                NodeP n = make(Node::Type::Literal, tk.pos);
                n->value = Value::string(tk.s);
                return n;
            }
            case Token::T::DateLit: {
                take();
                const auto dt = Date::parseDateTime(tk.s);
                if (!dt) throw FormulaError(tk.pos, QStringLiteral("data non valida #%1#").arg(tk.s));
                NodeP n = make(Node::Type::Literal, tk.pos);
                // A literal whose time is midnight becomes a Date, and Value::compare matches a
                // Date by day alone: it equals any DateTime of that day. A literal with another
                // time has to match a DateTime exactly.
                n->value = dt->time() == QTime(0, 0) ? Value::date(dt->date()) : Value::dateTime(*dt);
                return n;
            }
            case Token::T::Field: {
                take();
                NodeP n;
                // The first character tells what is meant: @ a formula, ? a parameter, # a running
                // total, anything else a field. Spaces after the mark are dropped, so {@ Nome} is
                // {@Nome}. Whether the name exists is not checked here; the Scope settles it at
                // evaluation.
                if (tk.s.startsWith(u'@')) {
                    n = make(Node::Type::Formula, tk.pos);
                    n->name = tk.s.mid(1).trimmed();
                } else if (tk.s.startsWith(u'?')) {
                    n = make(Node::Type::Parameter, tk.pos);
                    n->name = tk.s.mid(1).trimmed();
                } else if (tk.s.startsWith(u'#')) {
                    n = make(Node::Type::RunningTotal, tk.pos);
                    n->name = tk.s.mid(1).trimmed();
                } else {
                    n = make(Node::Type::Field, tk.pos);
                    n->name = tk.s;
                }
                // The lexer refuses {} but lets a bare mark such as {@} through, whose name is
                // empty only now.
                if (n->name.isEmpty()) throw FormulaError(tk.pos, QStringLiteral("riferimento vuoto"));
                return n;
            }
            case Token::T::Op:
                if (tk.s == QLatin1String("(")) {
                    take();
                    NodeP e = expression();
                    // A range is accepted in any parentheses at this stage; outside the right side
                    // of in, evalNode() refuses it.
                    if (isWord("to")) {  // (a To b)
                        const int rp = take().pos;
                        NodeP range = make(Node::Type::Range, rp);
                        range->kids = {e, expression()};
                        e = range;
                    }
                    expectOp(")");
                    return e;
                }
                if (tk.s == QLatin1String("[")) {
                    take();
                    NodeP list = make(Node::Type::List, tk.pos);
                    // An empty list is valid, and x in [] is then False for any x that is not
                    // Null. Elements can be single values or ranges, mixed as in [1, 3 to 5, 9].
                    if (!isOp("]")) {
                        for (;;) {
                            NodeP e = expression();
                            if (isWord("to")) {
                                const int rp = take().pos;
                                NodeP range = make(Node::Type::Range, rp);
                                range->kids = {e, expression()};
                                e = range;
                            }
                            list->kids.push_back(e);
                            if (isOp(",")) {
                                take();
                                continue;
                            }
                            break;
                        }
                    }
                    expectOp("]");
                    return list;
                }
                fail(tk, QStringLiteral("simbolo non previsto '%1'").arg(tk.s));
            case Token::T::Ident: {
                take();
                if (tk.s == QLatin1String("true") || tk.s == QLatin1String("false")) {
                    NodeP n = make(Node::Type::Literal, tk.pos);
                    n->value = Value::boolean(tk.s == QLatin1String("true"));
                    return n;
                }
                // This name and the ones after it read the state of the run rather than arguments,
                // and may be written with or without an empty pair of parentheses. They are
                // settled before the function table is consulted, so an entry there under the same
                // name would never be reached.
                if (tk.s == QLatin1String("pagenumber")) {
                    skipEmptyParens();
                    return make(Node::Type::PageNumber, tk.pos);
                }
                if (tk.s == QLatin1String("totalpagecount")) {
                    skipEmptyParens();
                    return make(Node::Type::TotalPageCount, tk.pos);
                }
                if (tk.s == QLatin1String("recordnumber")) {
                    skipEmptyParens();
                    return make(Node::Type::RecordNumber, tk.pos);
                }
                if (tk.s == QLatin1String("currentdate") || tk.s == QLatin1String("today")) {
                    skipEmptyParens();
                    return make(Node::Type::Today, tk.pos);
                }
                if (tk.s == QLatin1String("currentdatetime") || tk.s == QLatin1String("now")) {
                    skipEmptyParens();
                    return make(Node::Type::Now, tk.pos);
                }
                static const QStringList reserved = {QStringLiteral("then"), QStringLiteral("else"),
                                                     QStringLiteral("and"),  QStringLiteral("or"),
                                                     QStringLiteral("to"),   QStringLiteral("in"),
                                                     QStringLiteral("like")};
                // A keyword in the wrong place gets a message of its own instead of being reported
                // as an unknown name.
                if (reserved.contains(tk.s))
                    fail(tk, QStringLiteral("parola '%1' non prevista qui").arg(tk.raw));
                // Any other name must be a function call; a field is written only between braces.
                if (!isOp("(")) fail(tk, QStringLiteral("nome sconosciuto '%1'").arg(tk.raw));
                // The lower-case name in op drives the look-up, while name keeps the spelling of
                // the text for messages.
                NodeP call = make(Node::Type::Call, tk.pos, tk.s);
                call->name = tk.raw;
                take();
                if (!isOp(")")) {
                    for (;;) {
                        call->kids.push_back(expression());
                        if (isOp(",")) {
                            take();
                            continue;
                        }
                        break;
                    }
                }
                expectOp(")");
                // Needs all the arguments in place, since the arity check counts the kids. call()
                // relies on it and looks the function up without testing for failure.
                checkCall(*call);
                return call;
            }
        }
        fail(tk, QStringLiteral("attesa un'espressione"));
    }

    // Consumes the parentheses only as an empty pair. In PageNumber(1) the opening one stays and
    // is reported as unexpected text.
    void skipEmptyParens() {
        if (isOp("(") && peek(1).t == Token::T::Op && peek(1).s == QLatin1String(")")) {
            take();
            take();
        }
    }

    static void checkCall(const Node& c) {
        const Fn* f = findFunction(c.op);
        if (!f) throw FormulaError(c.pos, QStringLiteral("funzione sconosciuta '%1'").arg(c.name));
        checkArity(*f, c);
    }

    QVector<Token> t_;
    int i_ = 0;
    // Current nesting, raised and lowered by Deeper.
    int depth_ = 0;
};

// Height of a tree, without recursion: a long chain of terms is as deep as it
// is long, and evaluating it recursively must stay within the limit too.
void checkHeight(const NodeP& root) {
    // The root counts as 1. Operator chains are built in loops that Deeper does not count: 1 + 2 +
    // 3 needs no nesting in the parser but has height 3, from the outer + through the inner + down
    // to the 1. eval() and collect() recurse over the tree and lean on this limit.
    std::vector<std::pair<const Node*, int>> stack{{root.get(), 1}};
    while (!stack.empty()) {
        const auto [n, h] = stack.back();
        stack.pop_back();
        if (h > kMaxFormulaDepth) tooDeep(n->pos);
        for (const auto& k : n->kids) stack.push_back({k.get(), h + 1});
    }
}

// --- evaluation ----------------------------------------------------------------------

[[noreturn]] void typeError(const Node& n, const QString& what) {
    throw FormulaError(n.pos, what);
}

Value eval(const Node& n, Scope& s);

// Texts are never converted silently: a number where a text is expected is a fault, and the
// formula has to use ToText. The node passed along is the operand, so the position points at it.
QString asString(const Node& n, const Value& v) {
    if (v.kind() != Value::Kind::String) typeError(n, QStringLiteral("è attesa una stringa"));
    return v.toString();
}
// Accepts Number and Currency. A Boolean is refused here, although comparisons let it meet a
// number.
Amount asNumber(const Node& n, const Value& v) {
    if (!v.isNumeric()) typeError(n, QStringLiteral("è atteso un numero"));
    return v.toAmount();
}
// Callers must deal with Null first, because it would end in the error below, as a text or a date
// does. Any number other than zero counts as true.
bool truthy(const Node& n, const Value& v) {
    if (v.kind() == Value::Kind::Boolean) return v.toBool();
    if (v.isNumeric()) return !v.toAmount().isZero();
    typeError(n, QStringLiteral("è atteso un valore vero o falso"));
}

// One Currency operand makes the result Currency, which later decides how it is written. Passing
// the same value twice keeps the kind of a single operand.
Value numberLike(const Value& a, const Value& b, Amount r) {
    return (a.kind() == Value::Kind::Currency || b.kind() == Value::Kind::Currency) ? Value::currency(r)
                                                                                    : Value::number(r);
}

// The text used by & and by ToText with one argument. Null gives an empty text, so joining with a
// missing value leaves the other part intact. A Number gets two decimals and grouping, and a
// DateTime always shows its seconds.
QString toTextDefault(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null:
            return {};
        case Value::Kind::Boolean:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case Value::Kind::Number:
            return fixedNumber(v.toAmount(), 2, true);
        case Value::Kind::Currency:
            return v.toAmount().format(2);
        case Value::Kind::String:
            return v.toString();
        case Value::Kind::Date:
            return Date::format(v.toDate());
        case Value::Kind::DateTime:
            return Date::format(v.toDate()) + u' ' +
                   v.toDateTime().time().toString(QStringLiteral("HH:mm:ss"));
    }
    return {};
}

QString toTextDecimals(const Value& v, int decimals, std::optional<QString> groupSep,
                       std::optional<QString> decSep) {
    // Decimals and separators mean nothing for other kinds, which take their default text.
    if (!v.isNumeric()) return toTextDefault(v);
    decimals = std::clamp(decimals, 0, 4);
    // Plain numbers (codes, years, document numbers) are written without grouping;
    // amounts with the Italian grouping.
    const bool grouping = groupSep ? !groupSep->isEmpty() : v.kind() == Value::Kind::Currency;
    const QChar g = groupSep && !groupSep->isEmpty() ? groupSep->at(0) : QChar(u'.');
    const QChar d = decSep && !decSep->isEmpty() ? decSep->at(0) : QChar(u',');
    return fixedNumber(v.toAmount(), decimals, grouping, g, d);
}

// Accepts a date, a DateTime, whose time is dropped, or a text that reads as a date. Null has to
// be filtered out before, as nullIn does for the date functions.
QDate dateArg(const Node& n, const Value& v) {
    if (v.isTemporal()) return v.toDate();
    if (v.kind() == Value::Kind::String) {
        const auto d = Date::parse(v.toString().trimmed());
        if (!d) typeError(n, QStringLiteral("data non valida \"%1\"").arg(v.toString()));
        return *d;
    }
    typeError(n, QStringLiteral("è attesa una data"));
}

// The pattern must cover the whole text, ignoring case: * is any run of characters, even none, ?
// is exactly one, and the rest is escaped to stand for itself. "ros*" matches "Rossi" but not "De
// Rossi". The end is \z because $ would also match before a final line break.
QRegularExpression likePattern(const QString& pattern) {
    QString rx = QStringLiteral("\\A");
    for (QChar c : pattern) {
        if (c == u'*') {
            rx += QStringLiteral(".*");
        } else if (c == u'?') {
            rx += u'.';
        } else {
            rx += QRegularExpression::escape(QString(c));
        }
    }
    rx += QStringLiteral("\\z");
    return QRegularExpression(
        rx, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

// Kinds that may be compared; anything else is a fault of the formula, reported.
bool comparable(const Node& n, const Value& a, const Value& b) {
    // Booleans and numbers share a class because Value::compare matches them by truth. The last
    // class is in practice dates and times, since callers have already dealt with Null.
    auto cls = [](const Value& v) {
        switch (v.kind()) {
            case Value::Kind::Boolean:
            case Value::Kind::Number:
            case Value::Kind::Currency:
                return 0;
            case Value::Kind::String:
                return 1;
            default:
                return 2;
        }
    };
    // A mismatch throws, so the result is never false; returning a bool lets binary() write the
    // check in front of the comparison with &&.
    if (cls(a) != cls(b)) typeError(n, QStringLiteral("confronto tra valori di tipo diverso"));
    return true;
}

// A count or position argument: a whole number within the range of an int,
// anything beyond it is a fault of the formula, not a wrapped-around value.
qint64 asWhole(const Node& n, const Value& v) {
    const Amount a = asNumber(n, v);
    const qint64 u = a.units();
    // Tested before the callers narrow the value to int: a year of 4294967298 would otherwise wrap
    // around to 2.
    if (u > std::numeric_limits<int>::max() || u < std::numeric_limits<int>::min()) {
        typeError(n, QStringLiteral("numero fuori dai limiti"));
    }
    return u;
}
// A length or count applied to a text of `size` characters: within 0..size.
int clampCount(const Node& n, const Value& v, qsizetype size) {
    // For a text of 10 characters a count of -3 becomes 0 and 50 becomes 10. The lower bound
    // matters because QString::left and right return the whole text for a negative count.
    const qint64 u = asNumber(n, v).units();
    return static_cast<int>(std::clamp<qint64>(u, 0, size));
}
// The length is passed as a 64-bit number so that most callers can work it out and have it refused
// before the text is built.
void checkLength(const Node& n, qint64 length) {
    if (length > kMaxTextLength) {
        typeError(n, QStringLiteral("testo troppo lungo (oltre %1 caratteri)").arg(kMaxTextLength));
    }
}
Value text(const Node& n, QString s) {
    checkLength(n, s.size());
    return Value::string(s);
}

using Args = QVector<Value>;

// One function of the language: its name, arity and body. A body gets the
// evaluated arguments, or none when `lazy` (it evaluates them itself); with
// `nullIn`, a Null argument gives Null without calling it.
struct Fn {
    // Must be written in lower case: the lexer lowers identifiers and findFunction() compares
    // exactly.
    const char* name;
    // Both bounds are inclusive and are checked by the parser, so a body may index its first
    // minArgs arguments freely.
    int minArgs, maxArgs;
    bool lazy;
    // False for functions that must see the Null themselves, such as isnull and totext.
    bool nullIn;
    Value (*body)(const Node& n, Scope& s, const Args& a);
};

// Gives the node of an argument, not its value. Bodies pass it to the checks so that an error
// points at the argument and not at the call.
const Node& arg(const Node& n, int i) {
    return *n.kids[i];
}
QString str(const Node& n, const Args& a, int i) {
    return asString(arg(n, i), a[i]);
}

Value fnToText(const Node& n, Scope&, const Args& a) {
    // Null becomes an empty text rather than Null, so a following + with another text does not
    // lose the whole result.
    if (a[0].isNull()) return Value::string({});
    if (a.size() == 1) return Value::string(toTextDefault(a[0]));
    // The type of the second argument selects the form: a text is a picture, a number is a count
    // of decimals. Anything else, Null included, is refused by asNumber().
    if (a[1].kind() == Value::Kind::String) {
        // The picture decides how far the result is padded and grouped, so a limit based on its
        // length is applied before anything is built.
        checkLength(arg(n, 1), a[1].toString().size() * 4);
        return Value::string(toTextWithPicture(a[0], a[1].toString()));
    }
    const int decimals = static_cast<int>(std::clamp<qint64>(asNumber(arg(n, 1), a[1]).units(), 0, 4));
    // Left unset when the argument is missing, which toTextDecimals() tells apart from an empty
    // text, the request for no grouping.
    std::optional<QString> g, d;
    if (a.size() > 2) g = str(n, a, 2);
    if (a.size() > 3) d = str(n, a, 3);
    return Value::string(toTextDecimals(a[0], decimals, g, d));
}
Value fnDate(const Node& n, Scope&, const Args& a) {
    // Three arguments are year, month and day; a day that does not exist, such as 30 February, is
    // a fault and not a Null.
    if (a.size() == 3) {
        const QDate d(static_cast<int>(asWhole(arg(n, 0), a[0])), static_cast<int>(asWhole(arg(n, 1), a[1])),
                      static_cast<int>(asWhole(arg(n, 2), a[2])));
        if (!d.isValid()) typeError(n, QStringLiteral("data non valida"));
        return Value::date(d);
    }
    // The table can state only a range of 1 to 3, so a call with two arguments passes the parser
    // and is refused here.
    if (a.size() != 1) typeError(n, QStringLiteral("numero di argomenti errato per %1").arg(n.name));
    return Value::date(dateArg(arg(n, 0), a[0]));
}
Value fnLTrim(const Node& n, Scope&, const Args& a) {
    const QString t = str(n, a, 0);
    int i = 0;
    while (i < t.size() && t[i].isSpace()) ++i;
    return Value::string(t.mid(i));
}
Value fnRTrim(const Node& n, Scope&, const Args& a) {
    QString t = str(n, a, 0);
    while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
    return Value::string(t);
}
Value fnMid(const Node& n, Scope&, const Args& a) {
    const QString t = str(n, a, 0);
    // Positions count from 1. Mid("ABCDE", 2, 3) has start 2, skips one character and takes 3 of
    // the remaining 4: "BCD". A start beyond the end gives an empty text, one below 1 is a fault.
    const qint64 start = asNumber(arg(n, 1), a[1]).units();
    if (start < 1) typeError(arg(n, 1), QStringLiteral("posizione iniziale minore di 1"));
    if (start > t.size()) return Value::string({});
    const int from = static_cast<int>(start - 1);
    // Without a length, -1 makes QString::mid take everything up to the end.
    const int len = a.size() > 2 ? clampCount(arg(n, 2), a[2], t.size() - from) : -1;
    return Value::string(t.mid(from, len));
}
Value fnInStr(const Node& n, Scope&, const Args& a) {
    qint64 start = 1;
    int k = 0;
    // With three arguments the start comes first and moves the two texts one place on, hence k.
    if (a.size() == 3) {
        start = asNumber(arg(n, 0), a[0]).units();
        k = 1;
    }
    const QString t = str(n, a, k);
    const QString sub = str(n, a, k + 1);
    if (start < 1) typeError(arg(n, 0), QStringLiteral("posizione iniziale minore di 1"));
    if (start > t.size() + 1) return Value::number(qint64(0));
    // indexOf counts from 0 and gives -1 for no match, so adding 1 yields a position from 1, or 0
    // when not found. InStr(4, "ABCABC", "C") searches from index 3, finds index 5 and returns 6.
    return Value::number(qint64(t.indexOf(sub, start - 1) + 1));
}
Value fnReplace(const Node& n, Scope&, const Args& a) {
    QString t = str(n, a, 0);
    const QString from = str(n, a, 1);
    const QString to = str(n, a, 2);
    // An empty search text leaves the text alone; Qt would count a match of it at every position.
    if (from.isEmpty()) return Value::string(t);
    const qint64 hits = t.count(from);
    // The final length is computed before replacing: "aXbX" with X replaced by "123" has 2 hits
    // and ends at 4 + 2 * (3 - 1) = 8 characters.
    checkLength(n, t.size() + hits * (to.size() - from.size()));
    return Value::string(t.replace(from, to));
}
Value fnSpace(const Node& n, Scope&, const Args& a) {
    // A negative count gives an empty text, not a fault.
    const qint64 count = std::max<qint64>(0, asNumber(arg(n, 0), a[0]).units());
    checkLength(n, count);
    return Value::string(QString(static_cast<int>(count), u' '));
}
Value fnReplicate(const Node& n, Scope&, const Args& a) {
    const QString t = str(n, a, 0);
    const qint64 count = std::max<qint64>(0, asNumber(arg(n, 1), a[1]).units());
    if (t.isEmpty() || count == 0) return Value::string({});
    // The count is limited by itself first, so that the product below cannot overflow 64 bits.
    if (count > kMaxTextLength) checkLength(n, count);
    checkLength(n, count * t.size());
    return Value::string(t.repeated(static_cast<int>(count)));
}
Value fnToNumber(const Node& n, Scope&, const Args& a) {
    // A Currency amount becomes a plain Number here and loses its currency formatting.
    if (a[0].isNumeric()) return Value::number(a[0].toAmount());
    if (a[0].kind() == Value::Kind::Boolean) return Value::number(qint64(a[0].toBool() ? 1 : 0));
    const QString t = str(n, a, 0).trimmed();
    // A comma marks the Italian notation: "1.234,5" is 1234.5. Without a comma the dot is the
    // decimal point, so "1.234" is a little over one.
    auto v = t.contains(u',') ? Amount::parseIt(t) : Amount::parseC(t);
    if (!v) typeError(n, QStringLiteral("\"%1\" non è un numero").arg(t));
    return Value::number(*v);
}
Value fnNumericText(const Node& n, Scope&, const Args& a) {
    const QString t = str(n, a, 0).trimmed();
    // Either notation is enough. A blank text gives False, whereas an argument that is not a text
    // is a fault raised by str().
    return Value::boolean(!t.isEmpty() && (Amount::parseC(t) || Amount::parseIt(t)));
}
// Digits default to 0 and are held within 0 to 4; the kind of the value is kept. Round(-2.5) gives
// -3 because halves move away from zero, Truncate(-2.5) gives -2.
Value roundWith(const Node& n, const Args& a, Rounding mode) {
    const int d =
        a.size() > 1 ? static_cast<int>(std::clamp<qint64>(asNumber(arg(n, 1), a[1]).units(), 0, 4)) : 0;
    return numberLike(a[0], a[0], asNumber(arg(n, 0), a[0]).rounded(d, mode));
}
// Both alternatives are evaluated before one is chosen, so a fault in the other still stops the
// formula: IIf({T.A} = 0, 0, 1 / {T.A}) fails on a zero, while the same written with if, then and
// else does not. A Null condition selects the last argument.
Value fnIIf(const Node& n, Scope& s, const Args&) {
    const Value c = eval(arg(n, 0), s);
    const Value a = eval(arg(n, 1), s);
    const Value b = eval(arg(n, 2), s);
    return (!c.isNull() && truthy(arg(n, 0), c)) ? a : b;
}
Value fnPrevious(const Node& n, Scope& s, const Args&) {
    // The expression is passed on unevaluated, since its value is wanted for the row before the
    // current one; only the Scope knows the rows.
    return s.shifted(arg(n, 0), -1);
}
Value fnNext(const Node& n, Scope& s, const Args&) {
    return s.shifted(arg(n, 0), 1);
}
Value fnGroupTotal(const Node& n, Scope& s, const Args&) {
    // Serves both sum and count. The Scope receives the whole call and can tell them apart by its
    // op, and it finds the arguments among the kids.
    return s.groupTotal(n);
}

// The functions of the language. Adding one is adding its line.
const Fn kFunctions[] = {
    {"totext", 1, 4, false, false, fnToText},
    {"cstr", 1, 4, false, false, fnToText},
    {"datevalue", 1, 3, false, true, fnDate},
    {"date", 1, 3, false, true, fnDate},
    {"cdate", 1, 3, false, true, fnDate},
    {"year", 1, 1, false, true,
     [](const Node& n, Scope&, const Args& a) {
         return Value::number(qint64(dateArg(arg(n, 0), a[0]).year()));
     }},
    {"month", 1, 1, false, true,
     [](const Node& n, Scope&, const Args& a) {
         return Value::number(qint64(dateArg(arg(n, 0), a[0]).month()));
     }},
    {"day", 1, 1, false, true,
     [](const Node& n, Scope&, const Args& a) {
         return Value::number(qint64(dateArg(arg(n, 0), a[0]).day()));
     }},
    {"trim", 1, 1, false, true,
     [](const Node& n, Scope&, const Args& a) { return Value::string(str(n, a, 0).trimmed()); }},
    {"ltrim", 1, 1, false, true, fnLTrim},
    {"rtrim", 1, 1, false, true, fnRTrim},
    {"left", 2, 2, false, true,
     [](const Node& n, Scope&, const Args& a) {
         const QString t = str(n, a, 0);
         return Value::string(t.left(clampCount(arg(n, 1), a[1], t.size())));
     }},
    {"right", 2, 2, false, true,
     [](const Node& n, Scope&, const Args& a) {
         const QString t = str(n, a, 0);
         return Value::string(t.right(clampCount(arg(n, 1), a[1], t.size())));
     }},
    {"mid", 2, 3, false, true, fnMid},
    {"instr", 2, 3, false, true, fnInStr},
    {"len", 1, 1, false, true,
     [](const Node& n, Scope&, const Args& a) { return Value::number(qint64(str(n, a, 0).size())); }},
    {"length", 1, 1, false, true,
     [](const Node& n, Scope&, const Args& a) { return Value::number(qint64(str(n, a, 0).size())); }},
    {"uppercase", 1, 1, false, true,
     [](const Node& n, Scope&, const Args& a) { return Value::string(str(n, a, 0).toUpper()); }},
    {"ucase", 1, 1, false, true,
     [](const Node& n, Scope&, const Args& a) { return Value::string(str(n, a, 0).toUpper()); }},
    {"lowercase", 1, 1, false, true,
     [](const Node& n, Scope&, const Args& a) { return Value::string(str(n, a, 0).toLower()); }},
    {"lcase", 1, 1, false, true,
     [](const Node& n, Scope&, const Args& a) { return Value::string(str(n, a, 0).toLower()); }},
    {"replace", 3, 3, false, true, fnReplace},
    {"tonumber", 1, 1, false, true, fnToNumber},
    {"val", 1, 1, false, true, fnToNumber},
    {"cdbl", 1, 1, false, true, fnToNumber},
    {"numerictext", 1, 1, false, true, fnNumericText},
    {"round", 1, 2, false, true,
     [](const Node& n, Scope&, const Args& a) { return roundWith(n, a, Rounding::HalfAwayFromZero); }},
    {"truncate", 1, 2, false, true,
     [](const Node& n, Scope&, const Args& a) { return roundWith(n, a, Rounding::TowardZero); }},
    {"abs", 1, 1, false, true,
     [](const Node& n, Scope&, const Args& a) {
         return numberLike(a[0], a[0], asNumber(arg(n, 0), a[0]).abs());
     }},
    {"isnull", 1, 1, false, false,
     [](const Node&, Scope&, const Args& a) { return Value::boolean(a[0].isNull()); }},
    {"iif", 3, 3, true, false, fnIIf},
    {"space", 1, 1, false, true, fnSpace},
    {"replicatestring", 2, 2, false, true, fnReplicate},
    {"previous", 1, 1, true, false, fnPrevious},
    {"next", 1, 1, true, false, fnNext},
    {"sum", 1, 2, true, false, fnGroupTotal},
    {"count", 1, 2, true, false, fnGroupTotal},
};

// Returns a pointer into kFunctions, from which call() derives an index, or nullptr for an unknown
// name.
const Fn* findFunction(const QString& name) {
    for (const Fn& f : kFunctions) {
        if (name == QLatin1String(f.name)) return &f;
    }
    return nullptr;
}

void checkArity(const Fn& f, const Node& c) {
    const int n = static_cast<int>(c.kids.size());
    if (n < f.minArgs || n > f.maxArgs) {
        throw FormulaError(c.pos, QStringLiteral("numero di argomenti errato per %1").arg(c.name));
    }
}

Value call(const Node& n, Scope& s) {
    // The parser has checked the name and the arity.
    if (n.slot < 0) n.slot = static_cast<int>(findFunction(n.op) - kFunctions);
    const Fn& f = kFunctions[n.slot];
    if (f.lazy) return f.body(n, s, {});
    Args a;
    a.reserve(n.kids.size());
    for (const auto& k : n.kids) {
        a.push_back(eval(*k, s));
        // The first Null ends the call, and the arguments after it are not evaluated, so a fault
        // in them does not show.
        if (f.nullIn && a.back().isNull()) return {};
    }
    return f.body(n, s, a);
}

// Both sides are always evaluated; the operators that may skip one, and and or, have nodes of
// their own.
Value binary(const Node& n, Scope& s) {
    const Value a = eval(*n.kids[0], s);
    const Value b = eval(*n.kids[1], s);
    const QString& op = n.op;
    // Must stay ahead of the Null test: & treats Null as an empty text, while every operator below
    // gives Null as soon as one side is Null. A comparison with Null is therefore Null, not False.
    if (op == QLatin1String("&")) return text(n, toTextDefault(a) + toTextDefault(b));
    if (a.isNull() || b.isNull()) return {};
    // In this and the next comparisons comparable() runs first and throws on mixed kinds, so the
    // ordering by kind in Value::compare is not reached from here.
    if (op == QLatin1String("=")) return Value::boolean(comparable(n, a, b) && Value::compare(a, b) == 0);
    if (op == QLatin1String("<>")) return Value::boolean(comparable(n, a, b) && Value::compare(a, b) != 0);
    if (op == QLatin1String("<")) return Value::boolean(comparable(n, a, b) && Value::compare(a, b) < 0);
    if (op == QLatin1String("<=")) return Value::boolean(comparable(n, a, b) && Value::compare(a, b) <= 0);
    if (op == QLatin1String(">")) return Value::boolean(comparable(n, a, b) && Value::compare(a, b) > 0);
    if (op == QLatin1String(">=")) return Value::boolean(comparable(n, a, b) && Value::compare(a, b) >= 0);
    if (op == QLatin1String("startswith")) {
        return Value::boolean(asString(*n.kids[0], a).startsWith(asString(*n.kids[1], b)));
    }
    if (op == QLatin1String("xor")) return Value::boolean(truthy(*n.kids[0], a) != truthy(*n.kids[1], b));
    // Amount arithmetic reports a result out of range by throwing AmountOverflow, which is turned
    // into a FormulaError so that callers have one type to catch and a position to show.
    try {
        if (op == QLatin1String("+")) {
            // Joins only two texts; "a" + 1 is a fault, whereas & converts both sides.
            if (a.kind() == Value::Kind::String && b.kind() == Value::Kind::String) {
                checkLength(n, qint64(a.toString().size()) + b.toString().size());
                return Value::string(a.toString() + b.toString());
            }
            // Adds whole days and drops the time of a DateTime. The date has to be on the left: a
            // number plus a date ends in the type error below.
            if (a.isTemporal() && b.isNumeric()) {
                return Value::date(a.toDate().addDays(b.toAmount().units()));
            }
            if (a.isNumeric() && b.isNumeric()) return numberLike(a, b, a.toAmount() + b.toAmount());
            typeError(n, QStringLiteral("'+' tra valori di tipo diverso"));
        }
        if (op == QLatin1String("-")) {
            // The difference is in whole days and ignores times: 5 March minus 1 March is 4, the
            // reverse -4.
            if (a.isTemporal() && b.isTemporal()) return Value::number(qint64(b.toDate().daysTo(a.toDate())));
            if (a.isTemporal() && b.isNumeric())
                return Value::date(a.toDate().addDays(-b.toAmount().units()));
            return numberLike(a, b, asNumber(*n.kids[0], a) - asNumber(*n.kids[1], b));
        }
        const Amount x = asNumber(*n.kids[0], a), y = asNumber(*n.kids[1], b);
        if (op == QLatin1String("*")) return numberLike(a, b, x.times(y, Rounding::HalfEven));
        // Stands after the multiplication and before all forms of division, so each of them is
        // covered by this one test.
        if (y.isZero()) typeError(*n.kids[1], QStringLiteral("divisione per zero"));
        if (op == QLatin1String("/")) return numberLike(a, b, x.dividedBy(y, Rounding::HalfEven));
        if (op == QLatin1String("\\"))
            return Value::number(x.dividedBy(y, Rounding::TowardZero).rounded(0, Rounding::TowardZero));
        if (op == QLatin1String("mod") || op == QLatin1String("%")) {
            // The quotient is cut towards zero, so the remainder takes the sign of the left side:
            // for -7 mod 3 the quotient is -2 and the result -7 - (3 * -2) = -1. Decimals are
            // kept: 7.5 mod 2 is 1.5.
            const Amount q = x.dividedBy(y, Rounding::TowardZero).rounded(0, Rounding::TowardZero);
            return numberLike(a, b, x - y.times(q, Rounding::HalfEven));
        }
    } catch (const AmountOverflow&) {
        typeError(n, QStringLiteral("numero fuori dai limiti"));
    }
    typeError(n, QStringLiteral("operatore sconosciuto '%1'").arg(op));
}

// Both ends belong to the range, and bounds given in reverse order contain nothing. A Null bound
// makes the answer False, not Null. The caller must have excluded a Null x.
bool inRange(const Node& rangeNode, const Value& x, Scope& s) {
    const Value lo = eval(*rangeNode.kids[0], s);
    const Value hi = eval(*rangeNode.kids[1], s);
    if (lo.isNull() || hi.isNull()) return false;
    comparable(rangeNode, x, lo);
    comparable(rangeNode, x, hi);
    return Value::compare(x, lo) >= 0 && Value::compare(x, hi) <= 0;
}

// Nesting of evaluations across formulas ({@A} reading {@B} ...), each of them
// within the height limit: a bound on the whole keeps the stack safe.
thread_local int evalDepth = 0;
// Counts levels over all the formulas being evaluated at once on a thread, leaving room for four
// of full height inside one another.
constexpr int kMaxEvalDepth = 4 * kMaxFormulaDepth;

Value evalNode(const Node& n, Scope& s);

Value eval(const Node& n, Scope& s) {
    // Created before the counter goes up, so its destructor also undoes the increment when the
    // limit check throws. The counter thus returns to its former value after a failed formula too.
    struct Leave {
        ~Leave() { --evalDepth; }
    } leave;
    if (++evalDepth > kMaxEvalDepth)
        throw FormulaError(n.pos, QStringLiteral("formule annidate troppo in profondità"));
    return evalNode(n, s);
}

Value evalNode(const Node& n, Scope& s) {
    switch (n.type) {
        case Node::Type::Literal:
            return n.value;
        case Node::Type::Field:
            return s.field(n);
        case Node::Type::Formula:
            return s.formula(n);
        case Node::Type::Parameter:
            return s.parameter(n);
        case Node::Type::PageNumber:
            return Value::number(qint64(s.pageNumber()));
        case Node::Type::TotalPageCount:
            return Value::number(qint64(s.totalPageCount()));
        case Node::Type::RecordNumber:
            return Value::number(s.recordNumber());
        case Node::Type::RunningTotal:
            return s.runningTotal(n);
        case Node::Type::Today:
            return Value::date(Seams::today());
        case Node::Type::Now:
            return Value::dateTime(Seams::now());
        case Node::Type::Unary: {
            const Value v = eval(*n.kids[0], s);
            if (v.isNull()) return {};
            const Amount a = asNumber(*n.kids[0], v);
            // A plus sign changes nothing but still demands a number. The kind is kept, so minus a
            // Currency stays Currency.
            return numberLike(v, v, n.op == QLatin1String("-") ? -a : a);
        }
        case Node::Type::Binary:
            return binary(n, s);
        // A False on either side wins over Null: False and Null is False, True and Null is Null. A
        // False on the left skips the right side, so not IsNull({T.A}) and ... protects what
        // follows; a Null on the left does not skip it.
        case Node::Type::And: {
            const Value a = eval(*n.kids[0], s);
            if (!a.isNull() && !truthy(*n.kids[0], a)) return Value::boolean(false);
            const Value b = eval(*n.kids[1], s);
            if (!b.isNull() && !truthy(*n.kids[1], b)) return Value::boolean(false);
            if (a.isNull() || b.isNull()) return {};
            return Value::boolean(true);
        }
        // The mirror of And: a True on either side wins over Null, and a True on the left skips
        // the right side.
        case Node::Type::Or: {
            const Value a = eval(*n.kids[0], s);
            if (!a.isNull() && truthy(*n.kids[0], a)) return Value::boolean(true);
            const Value b = eval(*n.kids[1], s);
            if (!b.isNull() && truthy(*n.kids[1], b)) return Value::boolean(true);
            if (a.isNull() || b.isNull()) return {};
            return Value::boolean(false);
        }
        case Node::Type::Not: {
            const Value v = eval(*n.kids[0], s);
            if (v.isNull()) return {};
            return Value::boolean(!truthy(*n.kids[0], v));
        }
        case Node::Type::If: {
            const Value c = eval(*n.kids[0], s);
            // A Null condition counts as not met and takes the else-branch.
            const bool yes = !c.isNull() && truthy(*n.kids[0], c);
            if (yes) return eval(*n.kids[1], s);
            if (n.kids.size() > 2) return eval(*n.kids[2], s);
            // Without an else the formula gives the empty value of the then-branch's kind.
            const Value t = eval(*n.kids[1], s);
            // The then-branch was evaluated just for its kind although the condition does not
            // hold, so a fault in it is raised all the same. A date or a Null there gives Null, as
            // there is no empty date.
            switch (t.kind()) {
                case Value::Kind::Number:
                    return Value::number(Amount());
                case Value::Kind::Currency:
                    return Value::currency(Amount());
                case Value::Kind::String:
                    return Value::string({});
                case Value::Kind::Boolean:
                    return Value::boolean(false);
                default:
                    return {};
            }
        }
        case Node::Type::Call:
            return call(n, s);
        case Node::Type::List:
        case Node::Type::Range:
            // Lists and ranges have no value of their own; the In case reads their kids directly
            // and never evaluates the node itself.
            throw FormulaError(n.pos, QStringLiteral("elenco o intervallo fuori da 'in'"));
        case Node::Type::In: {
            const Value x = eval(*n.kids[0], s);
            // A Null on the left gives Null, while Null elements of the list are merely skipped: 5
            // in a list of Nulls is False.
            if (x.isNull()) return {};
            const Node& r = *n.kids[1];
            if (r.type == Node::Type::Range) return Value::boolean(inRange(r, x, s));
            for (const auto& k : r.kids) {
                if (k->type == Node::Type::Range) {
                    // The first match ends the search, so later elements are not evaluated.
                    if (inRange(*k, x, s)) return Value::boolean(true);
                    continue;
                }
                const Value e = eval(*k, s);
                if (e.isNull()) continue;
                comparable(*k, x, e);
                if (Value::compare(x, e) == 0) return Value::boolean(true);
            }
            return Value::boolean(false);
        }
        case Node::Type::Like: {
            const Value a = eval(*n.kids[0], s);
            const Value p = eval(*n.kids[1], s);
            if (a.isNull() || p.isNull()) return {};
            const QString text = asString(*n.kids[0], a);
            const QString pat = asString(*n.kids[1], p);
            // A literal pattern is the same for every row, so it is compiled once and kept in the
            // node; a computed one is built anew each time. Evaluation therefore writes to the
            // tree, here and in call(). The cache pointer is untyped, and only Like nodes store
            // this type in it.
            if (n.kids[1]->type == Node::Type::Literal) {
                auto& node = const_cast<Node&>(n);
                if (!node.cache) node.cache = std::make_shared<QRegularExpression>(likePattern(pat));
                return Value::boolean(
                    static_cast<QRegularExpression*>(node.cache.get())->match(text).hasMatch());
            }
            return Value::boolean(likePattern(pat).match(text).hasMatch());
        }
    }
    return {};
}

// Lists the references in the order of the tree, repeated ones included: {T.A} + {T.A} gives two
// entries. TotalPageCount and RecordNumber are not among them; uses() finds those.
void collect(const Node& n, QVector<Formula::Reference>& out) {
    if (n.type == Node::Type::Field || n.type == Node::Type::Formula || n.type == Node::Type::Parameter ||
        n.type == Node::Type::PageNumber || n.type == Node::Type::RunningTotal) {
        out.push_back({n.type, n.name, n.pos});
    }
    for (const auto& k : n.kids) collect(*k, out);
}

}  // namespace

Formula Formula::parse(const QString& text) {
    Formula f;
    f.text_ = text;
    // A blank text is a valid formula without a tree: it evaluates to Null and has no references.
    // A text holding only a comment is not blank and is refused by the parser, which finds no
    // expression.
    if (text.trimmed().isEmpty()) return f;
    Parser p(tokenize(text));
    f.root_ = p.parseAll();
    checkHeight(f.root_);
    return f;
}

// Lets a Scope evaluate a node it was handed, such as the argument of Previous or Sum. It passes
// through eval(), so the nesting count continues across the Scope.
Value Formula::evaluateNode(const Node& node, Scope& scope) {
    return eval(node, scope);
}

Value Formula::evaluate(Scope& scope) const {
    if (!root_) return {};
    return eval(*root_, scope);
}

QVector<Formula::Reference> Formula::references() const {
    QVector<Reference> out;
    if (root_) collect(*root_, out);
    return out;
}

// Visits a parent before its kids and, because of the stack, the last kid first: in Sum({T.A}) +
// Sum({T.B}) the second call comes before the first. It uses no recursion.
void Formula::forEach(const std::function<void(const Node&)>& f) const {
    if (!root_) return;
    std::vector<const Node*> stack{root_.get()};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        f(*n);
        for (const auto& k : n->kids) stack.push_back(k.get());
    }
}

bool Formula::uses(Node::Type type) const {
    bool found = false;
    forEach([&](const Node& n) { found = found || n.type == type; });
    return found;
}

// The name must be in lower case. The pointers lead into the formula's own tree and hold only as
// long as that tree exists.
QVector<const Node*> Formula::calls(const QString& name) const {
    QVector<const Node*> out;
    forEach([&](const Node& n) {
        if (n.type == Node::Type::Call && n.op == name) out.push_back(&n);
    });
    return out;
}

QVector<Formula::FunctionInfo> Formula::functions() {
    QVector<FunctionInfo> out;
    for (const Fn& f : kFunctions) out.push_back({QString::fromLatin1(f.name), f.minArgs, f.maxArgs});
    return out;
}

// This and the next two are what a Scope without report rows or running totals falls back on:
// using the function or total becomes a fault at its position instead of giving a wrong value.
Value Scope::shifted(const Node& expr, int) {
    throw FormulaError(expr.pos, QStringLiteral("Previous e Next valgono solo nelle righe di un report"));
}
Value Scope::groupTotal(const Node& call) {
    throw FormulaError(call.pos, QStringLiteral("Sum e Count valgono solo nelle righe di un report"));
}
Value Scope::runningTotal(const Node& n) {
    throw FormulaError(n.pos, QStringLiteral("totale {#%1} inesistente").arg(n.name));
}

// Looks at this formula's own text only: a page number used inside a referenced {@Nome} is not
// seen, and TotalPageCount does not count.
bool Formula::usesPageNumber() const {
    for (const auto& r : references()) {
        if (r.type == Node::Type::PageNumber) return true;
    }
    return false;
}

}  // namespace report
