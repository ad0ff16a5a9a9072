#pragma once

#include "platform/ui/scrolling/TableViewCell.h"

#include <QPointer>
#include <QVariantMap>

namespace platform {
class ActivityIndicator;
class ImageView;
}

// Told by the update-check row when the server has a newer version; the
// operation is optional (the default does nothing).
class CheckVersionTableViewCellDelegate {
public:
    virtual ~CheckVersionTableViewCellDelegate() = default;
    virtual void checkAppVersionInCellSuccessWithAppVersionInfo(const QVariantMap& versionInfo)
    {
        Q_UNUSED(versionInfo);
    }
};

// The "检查更新" row of the settings list: shows the app's version, marks a
// newer one found by a silent check at creation, and checks again on a tap.
// The first successful tap-check is kept for the row's lifetime.
class CheckVersionTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit CheckVersionTableViewCell(QWidget* parent = nullptr);
    // The style asked for is ignored: the row is always a value-1 row.
    CheckVersionTableViewCell(platform::TableViewCellStyle style, const QString& reuseIdentifier,
                              QWidget* parent = nullptr);
    ~CheckVersionTableViewCell() override;

    static QString reuseIdentifierString();

    bool isVersionChecking() const { return m_isVersionChecking; }
    QVariantMap versionInfo() const { return m_versionInfo; }
    bool isNew() const { return m_isNew; }

    // Not owned; the settings list owns the row and outlives it.
    CheckVersionTableViewCellDelegate* delegate() const { return m_delegate; }
    void setDelegate(CheckVersionTableViewCellDelegate* delegate) { m_delegate = delegate; }

    platform::ActivityIndicator* indicatorView();
    platform::ImageView* checkNewImageview() const { return m_checkNewImageview; }

    void layoutSubviews() override;

    // The row's tap.
    void checkAppVersionInCell();
    void refreshData();

private:
    void checkVersionSilently();
    void answerFromVersionInfo();

    bool m_isVersionChecking = false;
    QVariantMap m_versionInfo;
    bool m_isNew = false;
    CheckVersionTableViewCellDelegate* m_delegate = nullptr;
    // The cell deletes its accessory view when it is taken away, so the
    // spinner is built again on the next use.
    QPointer<platform::ActivityIndicator> m_indicatorView;
    platform::ImageView* m_checkNewImageview = nullptr;
};
