#pragma once

#include <QString>

// The control pack's message boxes, titled with the application's title:
// a refused change or failed operation (exclamation), a notice
// (information) and a question (Yes / No).
class DbMessage
{
public:
    static void error(const QString &text);
    static void notice(const QString &text);
    static bool confirm(const QString &text);
};
