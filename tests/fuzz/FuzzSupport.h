#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: a Qt application on the offscreen platform
// with data folders of its own, made once per process, and the oracles'
// way of reporting (an abort, which makes libFuzzer keep the input).
namespace fuzz {

enum class App { Core, Widgets };
void startApplication(int* argc, char*** argv, App kind);

// Ends the run with the message when a property that must hold does not.
[[noreturn]] void fail(const char* what, const QString& detail = QString());
inline void check(bool holds, const char* what, const QString& detail = QString())
{
    if (!holds)
        fail(what, detail);
}

// Equal kind and value, all the way down; NaN equals NaN.
bool sameValue(const QVariant& a, const QVariant& b);
// Whether any text in the value holds U+0000 (which no list can keep).
bool holdsNulText(const QVariant& value);
// A readable form with kinds, for the reports.
QString describe(const QVariant& value);

QByteArray bytesOf(const uint8_t* data, size_t size);

} // namespace fuzz
