/*
 * An on/off switch built as a checkable QAbstractButton, drawn by hand at 51 by 31, with a
 * settable tint for the track when on.
 */
#pragma once

#include <QAbstractButton>

// An on/off switch; valueChanged is emitted for the user's toggles.
namespace platform {

class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget* parent = nullptr);
    bool isOn() const { return isChecked(); }
    void setOn(bool on, bool animated = false);
    void setOnTintColor(const QColor& color) { m_onTint = color; update(); }

signals:
    void valueChanged(bool on);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    // Matches the size the constructor gives.
    QSize sizeHint() const override { return QSize(51, 31); }

private:
    // Fill of the track when on; the track is white when off.
    QColor m_onTint{QColor(0x4c, 0xd9, 0x64)};
};

} // namespace platform
