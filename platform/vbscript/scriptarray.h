#pragma once

#include "scriptvalue.h"

#include <vector>

// The storage of an array: up to 60 dimensions, each with lower bound 0,
// elements stored with the first index running fastest (so ReDim Preserve of
// the last dimension keeps every element in place).
class ScriptArray
{
public:
    ScriptArray() = default;
    ~ScriptArray();
    ScriptArray(const ScriptArray &) = delete;
    ScriptArray &operator=(const ScriptArray &) = delete;

    void ref() { ++m_refs; }
    // The last release frees the array; nested arrays and objects it holds are
    // freed one after another, not recursively, so no nesting depth can
    // exhaust the stack.
    void deref()
    {
        if (--m_refs == 0)
            ScriptValue::release(this);
    }
    bool isShared() const { return m_refs > 1; }
    int refCount() const { return m_refs; }
    ScriptArray *clone() const;

    // Throws ScriptError 9 for bad bounds, 7 when too large.
    void resize(const std::vector<qint64> &upperBounds, bool preserve);

    int dimensions() const { return int(m_upper.size()); }
    qint64 upperBound(int dim) const { return m_upper[size_t(dim)]; }
    // Flat position of the indices; throws ScriptError 9 when out of range.
    size_t position(const ScriptValue *indices, int count) const;

    std::vector<ScriptValue> &data() { return m_data; }
    const std::vector<ScriptValue> &data() const { return m_data; }

    bool isFixed() const { return m_fixed; }
    void setFixed(bool fixed) { m_fixed = fixed; }

    static constexpr qint64 MaxElements = 1 << 23;
    // All arrays of the process together hold at most this many elements.
    static constexpr qint64 MaxTotalElements = 1 << 24;

private:
    // Books a change of the element count against the process-wide budget;
    // throws ScriptError 7 when it would be exceeded.
    static void reserveElements(qint64 delta);

    int m_refs = 0;
    bool m_fixed = false;
    std::vector<qint64> m_upper;
    std::vector<ScriptValue> m_data;
};
