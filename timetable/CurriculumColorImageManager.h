#pragma once

#include "platform/ui/kernel/Image.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// Course colours for the lifetime of one timetable screen: each new course
// key takes the next colour of the palette (from its end), and keeps it.
class CurriculumColorImageManager {
public:
    CurriculumColorImageManager();

    void initialColorImageEntry();
    // The key is the course's "Id" as text.
    platform::Image colorImageForCurriculumName(const QString& key);

    // The palette, in hand-out order reversed (the last is handed out first).
    static const QStringList& paletteHexColors();

private:
    QList<platform::Image> m_colorImageEntry;
    QHash<QString, platform::Image> m_colorImageForNames;
};
