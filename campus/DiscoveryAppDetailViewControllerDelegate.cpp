/*
 * Gives null for a null object and for one that does not implement the interface.
 */
#include "campus/DiscoveryAppDetailViewControllerDelegate.h"

#include <QObject>

DiscoveryAppDetailViewControllerDelegate* discoveryDelegateOf(QObject* object)
{
    return dynamic_cast<DiscoveryAppDetailViewControllerDelegate*>(object);
}
