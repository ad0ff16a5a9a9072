#include "timetable/CurriculumAddViewController.h"

#include "platform/ui/kernel/View.h"

CurriculumAddViewController::CurriculumAddViewController(QObject* parent) : platform::ViewController(parent) {}

void CurriculumAddViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
}
