#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QVariant>
#include <optional>

// Binary property lists straight to and from QVariant, in one pass each way
// (the library's node tree in between cost most of the time). The bytes are
// those libplist writes; the values are those of PropertyList.h. Reading
// refuses whatever does not add up: references out of range, cycles, keys
// that are not text or hold a U+0000, nesting deeper than `maxDepth`, and
// shared parts that would unfold into more values than the list has bytes.
namespace platform::binaryplist {

// The property-list form of a value of a kind that a list stores as another
// one: a URL as its text, a date as its midnight in UTC, a hash as a map, a
// string list as a list, JSON as maps, lists and plain values. Nothing for
// the kinds a list stores as they are, and for those it cannot store. Both
// writers (binary here, XML through libplist) go through it.
std::optional<QVariant> plainForm(const QVariant& value);

// Dates in a list are seconds from 2001-01-01 UTC, held to years 1 to 9999
// (what an XML list can write), so that whatever is read can be written
// again. Nothing for an invalid date or one out of that range.
std::optional<double> secondsOfDate(const QDateTime& date);
std::optional<QDateTime> dateFromSeconds(double seconds);

std::optional<QVariant> read(const QByteArray& bytes, int maxDepth);
// Empty when the value cannot be written (see PropertyList.h).
QByteArray write(const QVariant& value, int maxDepth);

} // namespace platform::binaryplist
