/*
 * Gives each course key a colour image and keeps it. The images are built from the palette at 0.9
 * alpha. Each new key takes the last image left in the list, and when all nine have been taken the
 * list is rebuilt, so colours repeat. The first key gets #7abdb0, the ninth #f2be56, and the tenth
 * #7abdb0 again.
 */
#include "timetable/CurriculumColorImageManager.h"

#include "core/GVGlobalConfig.h"
#include "core/UIColorUtil.h"

CurriculumColorImageManager::CurriculumColorImageManager()
{
    initialColorImageEntry();
}

const QStringList& CurriculumColorImageManager::paletteHexColors()
{
    static const QStringList colors{
        QStringLiteral("#f2be56"), QStringLiteral("#eb8385"), QStringLiteral("#61c0a7"),
        QStringLiteral("#6e99ea"), QStringLiteral("#15b3ef"), QStringLiteral("#5ccbb8"),
        QStringLiteral("#9886b8"), QStringLiteral("#5ec9f7"), QStringLiteral("#7abdb0"),
    };
    return colors;
}

void CurriculumColorImageManager::initialColorImageEntry()
{
    m_colorImageEntry.clear();
    for (const QString& hex : paletteHexColors()) {
        QColor color = GVGlobalConfig::colorWithHexString(hex);
        color.setAlphaF(0.9);
        m_colorImageEntry.append(UIColorUtil::color2Image(color));
    }
}

platform::Image CurriculumColorImageManager::colorImageForCurriculumName(const QString& key)
{
    if (auto it = m_colorImageForNames.constFind(key); it != m_colorImageForNames.constEnd())
        return *it;
    if (m_colorImageEntry.isEmpty())
        initialColorImageEntry();
    // takeLast removes the image, so no two of nine consecutive new keys share a colour.
    const platform::Image image = m_colorImageEntry.takeLast();
    m_colorImageForNames.insert(key, image);
    return image;
}
