#pragma once

#include "platform/ui/kernel/View.h"

#include <QPointer>

namespace platform {
class Button;
class Label;
}

// A delegate held without ownership; one that is a QObject reads as null once
// it has been destroyed.
template <class Delegate>
class WeakDelegate {
public:
    void set(Delegate* delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject*>(delegate);
        m_isObject = m_object != nullptr;
    }
    Delegate* get() const { return m_isObject && !m_object ? nullptr : m_delegate; }

private:
    Delegate* m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};

// The account screens' pop-up card: white, rounded, a bold title and two
// buttons that the subclass makes, answers and places.
class AccountAlertCard : public platform::View {
    Q_OBJECT
public:
    platform::Label* titleLabel() const { return m_titleLabel; }
    platform::Button* actionButton() const { return m_actionButton; }
    platform::Button* closeBtn() const { return m_closeBtn; }

protected:
    AccountAlertCard(const QRectF& frame, Qt::Alignment titleAlignment, QWidget* parent);

    // Called once from the subclass's constructor, then on every resize.
    void setButtons(platform::Button* actionButton, platform::Button* closeBtn);
    virtual void layoutSubviews() = 0;
    void resizeEvent(QResizeEvent* event) override;
    // Takes the card off the screen, before anything its answer starts.
    void dismiss();

private:
    platform::Label* m_titleLabel = nullptr;
    platform::Button* m_actionButton = nullptr;
    platform::Button* m_closeBtn = nullptr;
};
