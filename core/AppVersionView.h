#pragma once

#include "platform/ui/kernel/View.h"

#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <functional>

namespace platform {
class Button;
class ImageView;
class Label;
}
class QTextBrowser;

// The bottom sheet that offers a newer version: release notes, "稍后" and
// "升级"; a mandatory update has no "稍后" and ends the app after handing
// the download address over.
class AppVersionView : public platform::View {
    Q_OBJECT
public:
    static constexpr int kHeight = 300;

    explicit AppVersionView(const QVariantMap& appVersionInfo, QWidget* parent = nullptr);

    QVariantMap appVersionInfo() const { return m_appVersionInfo; }
    bool isMust() const;

    platform::Label* titleLabel() const { return m_titleLabel; }
    platform::Label* tipLabel() const { return m_tipLabel; }
    platform::Button* okBtn() const { return m_okBtn; }
    platform::Button* cancelBtn() const { return m_cancelBtn; }
    platform::View* line() const { return m_line; }
    QTextBrowser* webView() const { return m_webView; }
    platform::ImageView* appIconImageView() const { return m_appIconImageView; }

    void okBtnTouched();
    void cancelBtnTouched();

    // How the app ends after a mandatory upgrade (tests replace it).
    using Terminator = std::function<void(int status)>;
    static void setTerminator(Terminator terminator);
    static void resetSeams();

private:
    void layoutSheet();

    QVariantMap m_appVersionInfo;
    platform::Label* m_titleLabel = nullptr;
    platform::Label* m_tipLabel = nullptr;
    platform::Button* m_okBtn = nullptr;
    platform::Button* m_cancelBtn = nullptr;
    platform::View* m_line = nullptr;
    QTextBrowser* m_webView = nullptr;
    platform::ImageView* m_appIconImageView = nullptr;
};
