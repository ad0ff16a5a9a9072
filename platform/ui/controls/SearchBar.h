#pragma once

#include "platform/foundation/WeakDelegate.h"

#include <QColor>
#include <QWidget>

// A search bar: a rounded field with a magnifier and a placeholder, drawn
// on whatever lies behind the bar (a navigation bar, a list header). It
// tells its delegate of the student's edits and of the search key (Return);
// text set from code is no edit. It shows no cancel button of its own.
namespace platform {

class SearchBar;
class TextField;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual void searchBarTextDidBeginEditing(SearchBar*) {}
    virtual void searchBarTextDidEndEditing(SearchBar*) {}
    virtual void searchBarTextDidChange(SearchBar*, const QString&) {}
    virtual void searchBarSearchButtonClicked(SearchBar*) {}
};

class SearchBar : public QWidget {
    Q_OBJECT
public:
    explicit SearchBar(QWidget* parent = nullptr);
    ~SearchBar() override;

    QString text() const;
    void setText(const QString& text);
    QString placeholder() const;
    // Also the field's name for assistive technologies.
    void setPlaceholder(const QString& placeholder);
    // The colour of the caret's selection and of the field's accents.
    void setTintColor(const QColor& color);
    QColor tintColor() const { return m_tint; }

    // Not owned; a QObject delegate is no longer told once destroyed.
    void setDelegate(SearchBarDelegate* delegate) { m_delegate.set(delegate); }
    SearchBarDelegate* delegate() const { return m_delegate.get(); }

    TextField* searchField() const { return m_field; }
    bool becomeFirstResponder();
    void resignFirstResponder();
    bool isFirstResponder() const;

    void setFrame(const QRectF& frame);
    QRectF frame() const { return QRectF(geometry()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF fieldBackground() const;

    TextField* m_field = nullptr;
    QColor m_tint{0, 122, 255};
    WeakDelegate<SearchBarDelegate> m_delegate;
};

} // namespace platform
