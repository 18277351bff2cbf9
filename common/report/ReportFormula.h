#pragma once
// The formula language of report layouts and report requests.
//
// Print routines hand the report texts such as
//     {Mandati.Anno} = 2024 AND {Mandati.DataReg} >= DateValue("01/01/2024")
//     Right(ToText({Ricevute.Anno}, "####"), 2)
//     if PageNumber = 1 Then 1234.56
// which are expressions over the report's fields, its own formulas ({@Name}),
// link parameters of subreports ({?Pm-Table.Field}) and the page counter.
// They are parsed once by a small recursive-descent parser into a tree and
// evaluated per row; nothing of them reaches SQL. A text that cannot be read is
// refused with the 1-based position of what could not be read.
//
// Numbers are exact fixed-point values (Amount, four decimals), never doubles.
// Null follows three-valued logic: comparisons and arithmetic with Null give
// Null, "Null Or True" is True, a selection keeps only rows where it is True.
//
// Formulas come from layout files and print requests: a text nested deeper than
// kMaxFormulaDepth (parentheses, or a chain of 6,000 terms) is refused when it
// is read, and no function builds a text longer than kMaxTextLength, so a
// hostile text ends in a FormulaError, never in a crash or a runaway allocation.

#include "common/values/Amount.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>

namespace report {

inline constexpr int kMaxFormulaDepth = 400;
inline constexpr int kMaxTextLength = 1000000;

class Value {
  public:
    enum class Kind { Null, Boolean, Number, Currency, String, Date, DateTime };

    Value() = default;
    static Value boolean(bool b);
    static Value number(Amount n);
    static Value number(qint64 n) { return number(Amount::fromUnits(n)); }
    static Value currency(Amount n);
    static Value string(const QString& s);
    static Value date(const QDate& d);
    static Value dateTime(const QDateTime& dt);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isNumeric() const { return kind_ == Kind::Number || kind_ == Kind::Currency; }
    bool isTemporal() const { return kind_ == Kind::Date || kind_ == Kind::DateTime; }
    bool toBool() const { return b_; }
    Amount toAmount() const { return n_; }
    const QString& toString() const { return s_; }
    QDate toDate() const { return dt_.date(); }
    QDateTime toDateTime() const { return dt_; }

    // The text a field shows without a format: numbers without grouping and
    // without trailing decimal zeros, amounts as 1.234,56, dates as dd/MM/yyyy,
    // booleans as "Sì"/"No", Null as the empty text.
    QString display() const;

    // Ordering used by sorts and groups (Null first; numbers, texts, dates by value).
    static int compare(const Value& a, const Value& b);
    bool sameAs(const Value& o) const { return compare(*this, o) == 0 && kind_ == o.kind_; }

  private:
    Kind kind_ = Kind::Null;
    bool b_ = false;
    Amount n_;
    QString s_;
    QDateTime dt_;
};

// A formula that cannot be read or evaluated. position is 1-based in the formula
// text (0 when it does not apply).
class FormulaError : public std::runtime_error {
  public:
    FormulaError(int position, const QString& message);
    int position() const { return position_; }
    const QString& message() const { return message_; }
    // "posizione 12: <message>"
    QString text() const;

  private:
    int position_;
    QString message_;
};

struct Node;

// What a formula reads while it is evaluated. Field, formula and parameter
// nodes carry a slot that the scope may fill on first use to skip name look-ups.
class Scope {
  public:
    virtual ~Scope() = default;
    virtual Value field(const Node& n) = 0;      // {Table.Field}
    virtual Value formula(const Node& n) = 0;    // {@Name}
    virtual Value parameter(const Node& n) = 0;  // {?Name}
    virtual int pageNumber() const = 0;
    // Pages of the current numbering (0 while the pages are being counted).
    virtual int totalPageCount() const { return 0; }
    // 1-based number of the current row among those that passed the selection.
    virtual qint64 recordNumber() const { return 0; }
    // Previous(x) (delta -1) and Next(x) (delta 1): x on the row before or after
    // the current one; Null when there is none.
    virtual Value shifted(const Node& expr, int delta);
    // Sum(x[, {group field}]) and Count(...): over the whole group of the current
    // row (without a group field: over the whole report).
    virtual Value groupTotal(const Node& call);
    // {#Name}: a running total of the layout.
    virtual Value runningTotal(const Node& n);
};

struct Node {
    enum class Type {
        Literal,
        Field,
        Formula,
        Parameter,
        PageNumber,
        Today,
        Now,
        Unary,
        Binary,
        And,
        Or,
        Not,
        If,
        Call,
        List,
        Range,
        In,
        Like,
        TotalPageCount,
        RecordNumber,
        RunningTotal
    };
    Type type = Type::Literal;
    int pos = 0;
    QString op;    // operator or function name (lower case)
    QString name;  // field, formula or parameter name as written
    Value value;   // literal
    mutable int slot = -1;
    mutable int aux = -1;  // for the scope's own use (group totals)
    QVector<std::shared_ptr<Node>> kids;
    std::shared_ptr<void> cache;  // compiled pattern of a Like with a literal pattern
};

class Formula {
  public:
    Formula() = default;
    // Parses a formula; throws FormulaError. An empty or blank text is the Null formula.
    static Formula parse(const QString& text);

    bool isEmpty() const { return !root_; }
    const QString& text() const { return text_; }
    Value evaluate(Scope& scope) const;
    // Evaluates one node of a parsed formula (the argument of Previous, Sum...).
    static Value evaluateNode(const Node& node, Scope& scope);

    // Every reference of the formula, for checks before a run.
    struct Reference {
        Node::Type type;
        QString name;
        int pos;
    };
    QVector<Reference> references() const;
    bool usesPageNumber() const;
    // Calls every node of the formula.
    void forEach(const std::function<void(const Node&)>& f) const;
    bool uses(Node::Type type) const;
    // Function calls of the given name (lower case).
    QVector<const Node*> calls(const QString& name) const;

    // Names of the functions of the language, with their arity.
    struct FunctionInfo {
        QString name;
        int minArgs, maxArgs;
    };
    static QVector<FunctionInfo> functions();

  private:
    QString text_;
    std::shared_ptr<Node> root_;
};

// The text of a value as the ToText function writes it with a picture such as
// "000", "####", "#,##0.00" (numbers) or "yyyyMMdd", "dd/MM/yyyy" (dates).
QString toTextWithPicture(const Value& v, const QString& picture);

}  // namespace report
