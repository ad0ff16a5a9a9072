/*
 * Identifies an item by section and row, with ordering and hashing so it can be sorted and used as
 * a hash key.
 */
#pragma once

#include <QHashFunctions>
#include <QMetaType>

// A row's place in a table: section, then row within the section.
namespace platform {

struct IndexPath {
    int section = 0;
    int row = 0;

    constexpr IndexPath() = default;
    constexpr IndexPath(int s, int r) : section(s), row(r) {}
    // The arguments are in the opposite order to the constructor: forRow(3, 1) is section 1, row
    // 3.
    static constexpr IndexPath forRow(int row, int section) { return IndexPath(section, row); }
    static constexpr IndexPath invalid() { return IndexPath(-1, -1); }
    // Both parts must be non-negative, so invalid() and any negative part fail.
    constexpr bool isValid() const { return section >= 0 && row >= 0; }

    friend constexpr bool operator==(const IndexPath& a, const IndexPath& b)
    {
        return a.section == b.section && a.row == b.row;
    }
    friend constexpr bool operator!=(const IndexPath& a, const IndexPath& b) { return !(a == b); }
    friend constexpr bool operator<(const IndexPath& a, const IndexPath& b)
    {
        // Orders by section first, so (0, 9) comes before (1, 0).
        return a.section != b.section ? a.section < b.section : a.row < b.row;
    }
};

inline size_t qHash(const IndexPath& p, size_t seed = 0) noexcept
{
    // Both fields feed the hash, so (1, 2) and (2, 1) hash differently under normal use.
    return qHashMulti(seed, p.section, p.row);
}

} // namespace platform

Q_DECLARE_METATYPE(platform::IndexPath)
