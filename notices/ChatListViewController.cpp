#include "notices/ChatListViewController.h"

#include "platform/ui/View.h"

ChatListViewController::ChatListViewController(QObject* parent) : platform::ViewController(parent) {}

void ChatListViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
}
