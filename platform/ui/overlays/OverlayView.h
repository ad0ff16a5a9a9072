#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

// A view that covers its host (the key window when none is given) and
// follows the host's size: the base of alerts, sheets, HUDs and pop-ups. It
// takes every touch that reaches it, so the screen below gets none.
namespace platform {

class OverlayView : public QWidget {
    Q_OBJECT
public:
    explicit OverlayView(QWidget* host = nullptr);
    QWidget* host() const { return parentWidget(); }
    void setDimColor(const QColor& color) { m_dim = color; update(); }
    QColor dimColor() const { return m_dim; }
    void setDimOpacity(qreal opacity) { m_opacity = opacity; update(); }

    // Shown over everything on the host.
    void present();
    // Hidden and deleted (later, so a callback running in it can finish).
    void removeFromHost();

    // A key pressed while this is the topmost overlay of its window that
    // takes keys; true when taken.
    virtual bool keyCommand(QKeyEvent* event);
    // While shown, the keyboard stays inside (Tab goes round in it, and it
    // takes the focus from the screen behind when presented). A HUD or a
    // toast that only tells something does not.
    virtual bool holdsKeyboard() const { return true; }

signals:
    void backgroundTapped();
    void removed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(class QMouseEvent* e) override;
    void mouseReleaseEvent(class QMouseEvent* e) override;
    virtual void hostResized() {}
    // The keys of a row of buttons, as in Qt's own dialogs: Return presses
    // the focused one, else the preferred one; Esc the cancel one; the arrow
    // keys move the focus among them. -1: none.
    static bool buttonKeys(QKeyEvent* event, const QList<class Button*>& buttons, int preferred, int cancel);

private:
    // The keys go back to where they were before this came, if that is
    // still shown; else they leave this.
    void giveKeysBack();
    QColor m_dim{Qt::transparent};
    qreal m_opacity = 1.0;
    bool m_removed = false;
    QPointer<QWidget> m_returnFocus;   // had the keys before this took them
};

} // namespace platform
