/*
 * Holds the process-wide appearance settings of the notice conversations in one instance: the
 * pop-menu titles, an input-bar style map and a table style map. Each setup call replaces its
 * value whole, and each getter returns it by value. The pop-menu titles start as the single
 * localized "favorites" string until setupPopMenuTitles replaces them. The constants below name
 * keys of those style maps.
 */
#pragma once

#include <QStringList>
#include <QVariantMap>

// Keys of the table-style dictionary.
namespace QMTableStyle {
inline const QString receivingBubbleImage = QStringLiteral("receivingBubbleImage");
inline const QString sendingBubbleImage = QStringLiteral("sendingBubbleImage");
inline const QString voiceUnreadImage = QStringLiteral("voiceUnreadImage");
inline const QString avatarPlaceholderImage = QStringLiteral("avatarPlaceholderImage");
inline const QString timestampBackgroundColor = QStringLiteral("timestampBackgroundColor");
inline const QString timestampTextColor = QStringLiteral("timestampTextColor");
inline const QString avatarType = QStringLiteral("avatarType");
inline const QString customLoadAvatar = QStringLiteral("customLoadAvatar");
} // namespace QMTableStyle

inline const QString QMInputStylePhotoPlaceholderImage = QStringLiteral("photoPlaceholderImage");

// The process-wide look of conversation rows, bubbles and the input bar.
class QMConfigurationHelper {
public:
    // The only instance: the constructor is private, so every caller reaches the same settings
    // through here.
    static QMConfigurationHelper& appearance();

    void setupPopMenuTitles(const QStringList& titles) { m_popMenuTitles = titles; }
    void setupMessageInputViewStyle(const QVariantMap& style) { m_inputStyle = style; }
    void setupMessageTableStyle(const QVariantMap& style) { m_tableStyle = style; }
    QStringList popMenuTitles() const { return m_popMenuTitles; }
    QVariantMap messageInputViewStyle() const { return m_inputStyle; }
    QVariantMap messageTableStyle() const { return m_tableStyle; }

private:
    QMConfigurationHelper();
    QStringList m_popMenuTitles;
    QVariantMap m_inputStyle;
    QVariantMap m_tableStyle;
};
