#include "platform/foundation/ApplicationScope.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace platform {

namespace {

QList<QPointer<QObject>>& registered()
{
    static QList<QPointer<QObject>> objects;
    return objects;
}

int activeScopes = 0;

} // namespace

ApplicationScope::ApplicationScope()
{
    ++activeScopes;
}

ApplicationScope::~ApplicationScope()
{
    if (--activeScopes > 0)
        return;
    // One at a time from the back: deleting one may register or delete another.
    QList<QPointer<QObject>>& objects = registered();
    while (!objects.isEmpty()) {
        QPointer<QObject> object = objects.takeLast();
        delete object.data();
    }
}

void deleteWithApplicationScope(QObject* object)
{
    if (object)
        registered().append(object);
}

} // namespace platform
