#pragma once

#include <QString>

// The conversation kit's own strings table (its viewers' titles), in the
// app's language.
namespace platform {

class KitStrings {
public:
    // The text for `key`; the key itself when the table has none.
    static QString text(const QString& key);
};

} // namespace platform
