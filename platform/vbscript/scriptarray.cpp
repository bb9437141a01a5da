/*
 * A process-wide atomic counter tracks the elements of every live ScriptArray. resize, clone and
 * the destructor keep it equal to the sum of the m_data sizes by booking each change through
 * reserveElements, which refuses growth beyond MaxTotalElements. position maps indices onto the
 * flat vector with the first index running fastest.
 */
#include "scriptarray.h"

#include "scripterror.h"

#include <atomic>

namespace {
std::atomic<qint64> totalElements{0};
}

ScriptArray::~ScriptArray()
{
    // Gives this array's elements back to the budget.
    totalElements.fetch_sub(qint64(m_data.size()), std::memory_order_relaxed);
}

void ScriptArray::reserveElements(qint64 delta)
{
    // The counter is raised first and lowered again on refusal, so two threads growing at once may
    // both see a brief overshoot and both fail. A negative delta never throws.
    const qint64 after = totalElements.fetch_add(delta, std::memory_order_relaxed) + delta;
    if (delta > 0 && after > MaxTotalElements) {
        totalElements.fetch_sub(delta, std::memory_order_relaxed);
        throw ScriptError::runtime(ScriptErrors::OutOfMemory);
    }
}

ScriptArray *ScriptArray::clone() const
{
    // The elements are booked before allocating, so a refused clone allocates nothing.
    reserveElements(qint64(m_data.size()));
    auto *copy = new ScriptArray;
    copy->m_fixed = m_fixed;
    copy->m_upper = m_upper;
    try {
        copy->m_data = m_data;
    } catch (...) {
        // Undoes the booking if copying the elements throws.
        reserveElements(-qint64(m_data.size()));
        delete copy;
        throw;
    }
    return copy;
}

void ScriptArray::resize(const std::vector<qint64> &upperBounds, bool preserve)
{
    // The element count is the product of the upper bounds plus one each, so bounds {2, 3} give 3
    // × 4 = 12. An upper bound of -1 makes a dimension with no elements.
    qint64 total = 1;
    for (qint64 ub : upperBounds) {
        if (ub < -1)
            throw ScriptError::runtime(ScriptErrors::SubscriptOutOfRange);
        total *= (ub + 1);
        if (total > MaxElements)
            throw ScriptError::runtime(ScriptErrors::OutOfMemory);
    }
    // No bounds at all means an array without elements.
    if (upperBounds.empty())
        total = 0;
    // Preserve on an array that has no dimensions behaves like a plain ReDim.
    const bool keep = preserve && !m_upper.empty();
    if (keep) {
        if (upperBounds.size() != m_upper.size())
            throw ScriptError::runtime(ScriptErrors::SubscriptOutOfRange);
        // Only the last dimension may change. Since the first index runs fastest, growing or
        // shrinking it only adds or cuts elements at the end of the vector.
        for (size_t d = 0; d + 1 < m_upper.size(); ++d) {
            if (upperBounds[d] != m_upper[d])
                throw ScriptError::runtime(ScriptErrors::SubscriptOutOfRange);
        }
    }
    // The delta is negative when the array shrinks, and shrinking always passes the budget check.
    const qint64 delta = total - qint64(m_data.size());
    reserveElements(delta);
    try {
        if (!keep)
            m_data.clear();
        m_data.resize(size_t(total));
    } catch (...) {
        // Rebooks to match the vector's real size. For example, old size 10 and total 20 book +10;
        // if clear ran and resize then threw, the size is 0, so -20 is booked, leaving a net -10,
        // which equals the 10 elements lost.
        reserveElements(qint64(m_data.size()) - total);
        throw;
    }
    // The bounds change only after the storage has been resized successfully.
    m_upper = upperBounds;
}

size_t ScriptArray::position(const ScriptValue *indices, int count) const
{
    // The number of indices must equal the number of dimensions, so an array with no dimensions
    // rejects every access.
    if (count == 0 || count != int(m_upper.size()))
        throw ScriptError::runtime(ScriptErrors::SubscriptOutOfRange);
    // Fast path for a single Integer or Long index, which needs no conversion.
    if (count == 1 && (indices[0].type() == ScriptValue::Integer || indices[0].type() == ScriptValue::Long)) {
        const qint64 i = indices[0].intValue();
        if (i < 0 || i > m_upper[0])
            throw ScriptError::runtime(ScriptErrors::SubscriptOutOfRange);
        return size_t(i);
    }
    // The stride grows by each dimension's length. With upper bounds {2, 3}, indices (1, 2) give 1
    // × 1 + 2 × 3 = 7.
    size_t pos = 0;
    size_t stride = 1;
    for (int d = 0; d < count; ++d) {
        const qint64 i = indices[d].toLong();
        if (i < 0 || i > m_upper[size_t(d)])
            throw ScriptError::runtime(ScriptErrors::SubscriptOutOfRange);
        pos += size_t(i) * stride;
        stride *= size_t(m_upper[size_t(d)] + 1);
    }
    return pos;
}
