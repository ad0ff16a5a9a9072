#include "timetable/CurriculumViewController.h"

#include "platform/ui/View.h"

CurriculumViewController::CurriculumViewController(QObject* parent) : platform::ViewController(parent) {}

void CurriculumViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
}
