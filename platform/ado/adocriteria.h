#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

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

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};
