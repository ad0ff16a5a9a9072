#include "campus/KXCustomizeMenuCollectionViewController.h"

#include "platform/ui/kernel/View.h"

KXCustomizeMenuCollectionViewController::KXCustomizeMenuCollectionViewController(QObject* parent) : platform::ViewController(parent) {}

void KXCustomizeMenuCollectionViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
}
