#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

// A parsed criteria text of a recordset's Find or Filter: comparisons of a
// field with a literal ("Name = 'Smith'", "Start >= #1/2/2025#", "Tag LIKE
// ' 12'", "Name LIKE 'Sm*'"), joined with AND / OR, with parentheses.
// Parsing and evaluating take time in proportion to the text and a stack
// bounded by the nesting limit.
class AdoCriteria
{
public:
    // Levels of parentheses a text may nest; deeper texts are refused.
    static constexpr int MaxNesting = 64;

    AdoCriteria();
    ~AdoCriteria();
    AdoCriteria(AdoCriteria &&) noexcept;
    AdoCriteria &operator=(AdoCriteria &&) noexcept;

    // Parses the text; false with *error set for a faulty text. When
    // singleComparison is true (Find), AND / OR are refused.
    bool parse(const QString &text, bool singleComparison, QString *error);

    // The field names that the criteria compare, in order of appearance.
    QStringList fieldNames() const;
    // Binds each field name to a column (resolver returns -1 for unknown).
    bool bind(const std::function<int(const QString &)> &resolver, QString *unknownField);
    // Evaluates the criteria over one row's values.
    bool matches(const QVariant *row, int count) const;

    // A single comparison that, over values that are numbers, holds exactly
    // for the values equal to one number ("Key = 12", "Key = '12'", "Key
    // LIKE ' 12'"): the bound column and that number. Empty for any other
    // criteria. Over a column whose values are all numbers or null (see
    // numberOf), such criteria match just the rows whose number is equal.
    struct NumberEquality
    {
        int column;
        double number;
    };
    std::optional<NumberEquality> numberEquality() const;
    // The number a comparison reads from a value that is a number (not a
    // boolean, text or date) and not NaN; empty for any other value and
    // for null.
    static std::optional<double> numberOf(const QVariant &value);

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};
