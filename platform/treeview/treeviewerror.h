#pragma once

#include <QString>
#include <exception>

// A failing tree view operation. The numbers are the tree view's own:
// 35600 a position outside the collection, 35601 a key or node that is not
// in the tree, 35602 a key that the tree already holds.
class TreeViewError : public std::exception
{
public:
    enum Number { IndexOutOfBounds = 35600, ElementNotFound = 35601, KeyNotUnique = 35602 };

    TreeViewError(int number, QString description)
        : m_number(number), m_description(std::move(description)),
          m_what(m_description.toUtf8())
    {
    }

    int number() const { return m_number; }
    QString description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};
