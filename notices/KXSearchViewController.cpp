#include "notices/KXSearchViewController.h"

#include "notices/NoticeGroupList.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationItem.h"

#include <QPointer>

KXSearchViewController::KXSearchViewController(QObject* parent) : platform::ViewController(parent) {}

void KXSearchViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    QPointer<KXSearchViewController> self(this);
    auto* cancel = new platform::BarButtonItem(QStringLiteral("取消"), [self] {
        if (self)
            self->searchCancelBtnTouched();
    }, navigationItem());
    navigationItem()->setRightBarButtonItem(cancel);
}

void KXSearchViewController::searchCancelBtnTouched()
{
    view()->endEditing();
    // The search leaves with the navigation controller it was presented in.
    dismissViewControllerAnimated(false);
}
