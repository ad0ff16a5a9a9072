/*
 * Helpers for fuzz targets. startApplication builds a process-wide Qt application whose data,
 * cache and config folders sit in a temporary folder, rendering offscreen. When a check fails,
 * fail prints the reason and aborts. sameValue compares decoded QVariant trees exactly,
 * holdsNulText finds NUL characters in strings and map keys, and describe renders a value for
 * failure messages. bytesOf turns the fuzzer's input into a QByteArray.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

// Every variable and attribute is set before the application object is created, because Qt reads
// the platform name and application attributes when that object is constructed.
void startApplication(int* argc, char*** argv, App kind)
{
    // Held for the whole run; the folder goes when the process ends normally.
    static QTemporaryDir* home = new QTemporaryDir;
    std::atexit([] { delete home; });
    // Pointing the XDG folders into the temporary folder keeps each run's stored data apart from
    // the user's own.
    qputenv("XDG_DATA_HOME", (home->path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home->path() + "/cache").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home->path() + "/config").toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // A flags value the caller already exported is kept as it is.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setOrganizationName(QStringLiteral("campus-fuzz"));
    // The process id in the name keeps parallel fuzz processes from sharing settings.
    QCoreApplication::setApplicationName(QStringLiteral("campus-fuzz-%1").arg(QCoreApplication::applicationPid()));
    // The application lives as long as the process; libFuzzer's own flags
    // stay out of Qt's argument list.
    static int qtArgc = 1;
    // Only the program name is passed on, so Qt never parses libFuzzer options such as -runs=100.
    static char* qtArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    if (kind == App::Widgets)
        new QApplication(qtArgc, qtArgv);
    else
        new QCoreApplication(qtArgc, qtArgv);
}

void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "fuzz oracle failed: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

// The type ids must match exactly, so an int 1 and a double 1.0 count as different. Maps must have
// the same keys in the same order, with each value equal recursively.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.cbegin(); it != x.cend(); ++it)
            if (!sameValue(it.value(), y.value(it.key())))
                return false;
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!sameValue(x[i], y[i]))
                return false;
        return true;
    }
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        // The byte comparison tells 0.0 from -0.0, while any two NaNs count as equal, whatever
        // their bits.
        return (std::isnan(x) && std::isnan(y)) || std::memcmp(&x, &y, sizeof x) == 0;
    }
    // Two null variants have no contents to compare.
    case QMetaType::Nullptr:
        return true;
    default:
        return a == b;
    }
}

bool holdsNulText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        // QChar(0) is the NUL character, which can appear inside a QString.
        return value.toString().contains(QChar(0));
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (it.key().contains(QChar(0)) || holdsNulText(it.value()))
                return true;
        return false;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        for (const QVariant& v : list)
            if (holdsNulText(v))
                return true;
        return false;
    }
    default:
        return false;
    }
}

QString describe(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        QStringList parts;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts << QStringLiteral("%1: %2").arg(it.key(), describe(it.value()));
        return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
    }
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant& v : value.toList())
            parts << describe(v);
        return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
    }
    case QMetaType::QDateTime:
        return QStringLiteral("date ") + value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QByteArray:
        // Hex keeps binary data readable in a failure message.
        return QStringLiteral("data ") + QString::fromLatin1(value.toByteArray().toHex());
    case QMetaType::Double:
        // Seventeen significant digits are enough to print any double so it reads back
        // identically.
        return QStringLiteral("real ") + QString::number(value.toDouble(), 'g', 17);
    case QMetaType::Nullptr:
        return QStringLiteral("null");
    default:
        // The type name is printed first, so values whose text looks the same but whose types
        // differ can be told apart.
        return QStringLiteral("%1 %2").arg(QString::fromLatin1(value.typeName()), value.toString());
    }
}

QByteArray bytesOf(const uint8_t* data, size_t size)
{
    // The QByteArray owns a copy of the bytes, so it stays valid after the fuzzer's buffer is
    // reused.
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace fuzz
