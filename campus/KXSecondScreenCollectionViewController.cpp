#include "campus/KXSecondScreenCollectionViewController.h"

#include "platform/ui/kernel/View.h"

KXSecondScreenCollectionViewController::KXSecondScreenCollectionViewController(QObject* parent) : platform::ViewController(parent) {}

void KXSecondScreenCollectionViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
}
