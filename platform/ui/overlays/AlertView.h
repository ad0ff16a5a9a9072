#pragma once

#include "platform/ui/overlays/OverlayView.h"

#include <QStringList>
#include <functional>

// A centred alert in the window (not a native dialog): title, message,
// optional text input, a cancel button (index 0) and other buttons (1...).
// The completion runs once, with the tapped button's index, after which the
// alert removes itself. Alerts are portrait only.
namespace platform {

class Button;
class Label;
class TextField;

class AlertView : public OverlayView {
    Q_OBJECT
public:
    enum Style { StyleDefault, StylePlainTextInput, StyleSecureTextInput };
    using Completion = std::function<void(AlertView* alert, int buttonIndex)>;

    AlertView(const QString& title, const QString& message, const QString& cancelButtonTitle,
              const QStringList& otherButtonTitles, Completion completion = {},
              QWidget* host = nullptr);

    // Creates and shows an alert.
    static AlertView* showWithTitle(const QString& title, const QString& message,
                                    const QString& cancelButtonTitle,
                                    const QStringList& otherButtonTitles, Completion completion = {});
    // The plain alert: titled with the localised "Alert", one button "OK".
    static AlertView* showMessage(const QString& message);

    // The bold line over the card, and the smaller text under it.
    QString title() const;
    QString message() const;

    void setAlertViewStyle(Style style);
    TextField* textFieldAtIndex(int index) const;
    void show();
    int cancelButtonIndex() const { return m_hasCancel ? 0 : -1; }
    int numberOfButtons() const { return int(m_titles.size()); }
    QString buttonTitleAtIndex(int index) const { return m_titles.value(index); }
    void dismissWithClickedButtonIndex(int index);

    static Qt::ScreenOrientations supportedInterfaceOrientations() { return Qt::PortraitOrientation; }

    bool keyCommand(QKeyEvent* event) override;

protected:
    void hostResized() override { layoutCard(); }

private:
    void layoutCard();
    QWidget* m_card = nullptr;
    Label* m_title = nullptr;
    Label* m_message = nullptr;
    TextField* m_field = nullptr;
    QList<Button*> m_buttons;
    QStringList m_titles;
    bool m_hasCancel = false;
    bool m_done = false;
    Completion m_completion;
};

} // namespace platform
