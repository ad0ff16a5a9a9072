#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

// Drives screens the way a student does, for screen tests: find a shown
// view by its text, accessibility name or class; tap it (through hit
// testing, so an overlay in front takes the tap); type into a field; swipe;
// run the event loop until a condition holds (bounded); render to PNG.
// Searches start at the key window unless a root is given.
namespace platform {

class TestDriver {
public:
    static QWidget* findByText(const QString& text, QWidget* root = nullptr);
    static QWidget* findByName(const QString& name, QWidget* root = nullptr);  // accessible or object name
    static QWidget* findByClass(const char* className, QWidget* root = nullptr);
    template <class T> static T* find(QWidget* root = nullptr)
    {
        return qobject_cast<T*>(findByClass(T::staticMetaObject.className(), root));
    }
    static QList<QWidget*> findAllByClass(const char* className, QWidget* root = nullptr);
    static QString textOf(const QWidget* view);   // label, button title, field text

    static bool tap(QWidget* view);                         // at its centre
    static bool tapAt(QWidget* window, const QPoint& pos);  // window coordinates
    static bool tapText(const QString& text, QWidget* root = nullptr);
    static void type(QWidget* field, const QString& text);  // user typing, one key at a time
    static void backspace(QWidget* field, int count = 1);
    static void swipe(QWidget* window, const QPoint& from, const QPoint& to, int steps = 8);

    static void processEvents();    // posted events and deferred deletions
    static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 3000);
    static bool render(QWidget* window, const QString& pngPath);

private:
    static QWidget* rootOr(QWidget* root);
};

} // namespace platform
