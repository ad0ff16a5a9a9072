#pragma once

#include "platform/ui/overlays/OverlayView.h"

#include <QPointer>
#include <functional>

// Presents a custom view over a dimmed background: centred (alert style,
// dropping down from above when animated) or as a sheet sliding up from the
// bottom to the view's height. Taps on the background are ignored unless
// asked for. The content closes itself with dismissPopupContaining(this).
// The dimmed background can be replaced by any view (it fades in).
namespace platform {

class PopupPresenter : public OverlayView {
    Q_OBJECT
public:
    enum Style { StyleAlert, StyleActionSheet };

    PopupPresenter(QWidget* contentView, Style style, QWidget* host = nullptr);

    static PopupPresenter* present(QWidget* contentView, Style style, bool animated,
                                   QWidget* host = nullptr);
    static PopupPresenter* presenterFor(QWidget* view);
    static bool dismissPopupContaining(QWidget* view, bool animated = true,
                                       std::function<void()> completion = {});

    QWidget* contentView() const { return m_content.data(); }
    Style style() const { return m_style; }
    void setSheetHeight(qreal height) { m_sheetHeight = height; }
    void setDismissOnBackgroundTap(bool on) { m_dismissOnTap = on; }
    void setBackgroundView(QWidget* view);
    // What Esc does: the content's own close (a card whose close button
    // also stops its work); without one Esc closes the pop-up.
    void setEscapeAction(std::function<void()> action) { m_escape = std::move(action); }
    QWidget* backgroundView() const { return m_background.data(); }

    void show(bool animated);
    void dismiss(bool animated, std::function<void()> completion = {});
    bool isDismissing() const { return m_dismissing; }

    bool keyCommand(QKeyEvent* event) override;
    bool holdsKeyboard() const override { return !m_dismissing; }

signals:
    void didDismiss();

protected:
    void hostResized() override;

private:
    QRect restingFrame() const;
    QRect hiddenFrame() const;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_background;
    Style m_style;
    qreal m_sheetHeight = -1;
    bool m_dismissOnTap = false;
    bool m_dismissing = false;
    std::function<void()> m_escape;
};

} // namespace platform
