#pragma once

#include <QFlags>

// What the designer lets the user do with one component.
enum class DesignLimit {
    Select = 0x01,
    Delete = 0x02,
    Edit = 0x04,
    InsertInto = 0x08,
    Move = 0x10,
    Resize = 0x20,
    Show = 0x40,
};
Q_DECLARE_FLAGS(DesignLimits, DesignLimit)
Q_DECLARE_OPERATORS_FOR_FLAGS(DesignLimits)

inline constexpr DesignLimits AllDesignLimits = DesignLimits(0x7F);
