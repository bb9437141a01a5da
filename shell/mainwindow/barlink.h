#pragma once

#include <QString>

// One appearance of a bar item in a bar or a sub-menu. An empty caption shows
// the item's own caption; beginGroup draws a separator before the link.
struct BarLink
{
    QString item;
    QString caption;
    bool beginGroup = false;

    bool operator==(const BarLink &other) const = default;
};
