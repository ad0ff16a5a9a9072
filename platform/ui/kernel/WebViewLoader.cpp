#include "platform/ui/kernel/WebViewLoader.h"

#include "platform/foundation/LateLibrary.h"
#include "platform/ui/kernel/ViewController.h"

#include <QGuiApplication>
#include <QHash>
#include <QOpenGLContext>
#include <QtGui/private/qopenglcontext_p.h>

#ifndef CAMPUS_WEB_LIBRARY
#define CAMPUS_WEB_LIBRARY ""
#endif

namespace platform {

namespace {

struct LoaderState {
    LateLibrary library{"web views", "libcampus_web.so", "CAMPUS_WEB_LIBRARY", CAMPUS_WEB_LIBRARY,
                        // The library's one entry point: registers its screens here.
                        "campus_web_library_register"};
    QHash<QString, WebViewLoader::Factory> factories;
    WebViewLoader::WebViewFactory webViewFactory;
    WebViewLoader::HtmlLoader htmlLoader;
    bool registered = false;
};

LoaderState& state()
{
    static LoaderState s;
    return s;
}

// The browser engine composites its pages with OpenGL only when a shared
// context exists as it starts; the application no longer makes one at start
// (that would load the GL driver into every start), so it is made here, once,
// just before the engine's library comes in. Where the platform has no
// OpenGL (offscreen) none is made and the engine composites in software.
void shareOpenGLContextForTheWebEngine()
{
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext(qApp);
    if (!context->create()) {
        delete context;
        return;
    }
    qt_gl_set_global_share_context(context);
}

} // namespace

void WebViewLoader::registerScreen(const QString& name, Factory factory)
{
    state().factories.insert(name, std::move(factory));
}

void WebViewLoader::registerWebView(WebViewFactory factory, HtmlLoader loader)
{
    state().webViewFactory = std::move(factory);
    state().htmlLoader = std::move(loader);
}

QWidget* WebViewLoader::createWebView()
{
    if (!load() || !state().webViewFactory)
        return nullptr;
    return state().webViewFactory();
}

void WebViewLoader::loadHTMLString(QWidget* webView, const QString& html, const QUrl& baseUrl)
{
    if (webView && state().htmlLoader)
        state().htmlLoader(webView, html, baseUrl);
}

QStringList WebViewLoader::candidatePaths()
{
    return state().library.candidatePaths();
}

bool WebViewLoader::load()
{
    LoaderState& s = state();
    if (!s.library.isLoaded())
        shareOpenGLContextForTheWebEngine();
    auto* entry = reinterpret_cast<void (*)()>(s.library.entry());
    if (!entry)
        return false;
    if (!s.registered) {
        s.registered = true;
        entry();
    }
    return true;
}

bool WebViewLoader::isLoaded()
{
    return state().library.isLoaded();
}

QString WebViewLoader::errorString()
{
    return state().library.errorString();
}

ViewController* WebViewLoader::createScreen(const QString& name, const QUrl& url)
{
    if (!load())
        return nullptr;
    const auto it = state().factories.constFind(name);
    return it == state().factories.constEnd() ? nullptr : (*it)(url);
}

} // namespace platform
