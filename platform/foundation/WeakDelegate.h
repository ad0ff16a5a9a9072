#pragma once

#include <QObject>
#include <QPointer>

// A delegate that is not owned: when it is also a QObject, it is no longer
// answered once destroyed (a screen that closed before its reply came).
namespace platform {

template <class T> class WeakDelegate {
public:
    void set(T* delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject*>(delegate);
        m_isObject = m_object != nullptr;
    }
    T* get() const { return m_isObject && !m_object ? nullptr : m_delegate; }

private:
    T* m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};

} // namespace platform
