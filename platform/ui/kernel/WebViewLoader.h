#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// The web views, the bridge and the screens built on them live in a library
// of their own that links the browser engine; it is loaded when the first of
// those screens is created, so a start that never opens a web page never
// loads the engine. Screens are made by class name, as the screens of the
// other app libraries are.
namespace platform {

class ViewController;

class WebViewLoader {
public:
    using Factory = std::function<ViewController*(const QUrl& url)>;

    // Called by the library as it loads, once per screen class it holds.
    static void registerScreen(const QString& name, Factory factory);

    // Loads the library on first use and makes the named screen for that
    // address. None when the library cannot be loaded or holds no such class
    // (the reason is on the console and in errorString()).
    static ViewController* createScreen(const QString& name, const QUrl& url = QUrl());

    // A bare web view of the library, for a view that shows a piece of HTML;
    // the library registers how to make one and how to load HTML into it.
    using WebViewFactory = std::function<QWidget*()>;
    using HtmlLoader = std::function<void(QWidget* webView, const QString& html, const QUrl& baseUrl)>;
    static void registerWebView(WebViewFactory factory, HtmlLoader loader);
    // Loads the library on first use; none when it cannot be loaded.
    static QWidget* createWebView();
    static void loadHTMLString(QWidget* webView, const QString& html, const QUrl& baseUrl);

    // Loads the library; true once it is loaded and its screens registered.
    static bool load();
    static bool isLoaded();
    static QString errorString();

    // Where the library is looked for, in order.
    static QStringList candidatePaths();
};

} // namespace platform
