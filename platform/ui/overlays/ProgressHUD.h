#pragma once

#include "platform/ui/overlays/OverlayView.h"

#include <QFont>
#include <QPointer>

// The progress and message overlay: a dark rounded box centred on its host
// (the key window when none is given) with a busy indicator, a custom view
// or text only; a title line and a wrapping detail line; optional dimming.
// Hiding after a delay runs on the app's clock (platform::Timer); with
// removeFromSuperViewOnHide the HUD deletes itself once hidden.
namespace platform {

class ActivityIndicator;
class Label;

class ProgressHUD : public OverlayView {
    Q_OBJECT
public:
    enum Mode { ModeIndeterminate, ModeCustomView, ModeText };

    explicit ProgressHUD(QWidget* host = nullptr);

    static ProgressHUD* showHUDAddedTo(QWidget* host, bool animated);
    static bool hideHUDForView(QWidget* host, bool animated);   // the latest one
    static QList<ProgressHUD*> allHUDsForView(QWidget* host);   // shown ones
    // A line of text on the key window for 1.5 s (what the desktop cannot
    // do, said where the phone would have done it).
    static ProgressHUD* showToast(const QString& text);

    bool holdsKeyboard() const override { return false; }

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    void setLabelText(const QString& text);
    QString labelText() const;
    void setDetailsLabelText(const QString& text);
    QString detailsLabelText() const;
    void setDetailsLabelFont(const QFont& font);
    void setCustomView(QWidget* view);
    void setDimBackground(bool dim);
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelay);
    bool isShown() const { return m_shown; }

signals:
    void wasHidden();

protected:
    void paintEvent(QPaintEvent*) override;
    void hostResized() override { layoutBox(); }

private:
    void layoutBox();
    void finishHide();
    Mode m_mode = ModeIndeterminate;
    ActivityIndicator* m_indicator = nullptr;
    Label* m_label = nullptr;
    Label* m_details = nullptr;
    QPointer<QWidget> m_custom;
    QRect m_box;
    bool m_dim = false;
    bool m_removeOnHide = false;
    bool m_shown = false;
    qreal m_alpha = 1.0;
    QPointer<QObject> m_delayTimer;
};

// The overlay one step of work showed: hide() hides that HUD and no other,
// however many steps show theirs on the same view meanwhile. Copies name the
// same HUD; once it is hidden or gone, hide() does nothing.
class ProgressHUDHandle {
public:
    ProgressHUDHandle() = default;
    explicit ProgressHUDHandle(ProgressHUD* hud) : m_hud(hud) {}

    ProgressHUD* hud() const { return m_hud.data(); }
    bool isShown() const { return m_hud && m_hud->isShown(); }
    void hide(bool animated = true) const
    {
        if (m_hud)
            m_hud->hide(animated);
    }

private:
    QPointer<ProgressHUD> m_hud;
};

} // namespace platform
