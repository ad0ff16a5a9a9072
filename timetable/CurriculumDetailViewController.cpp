#include "timetable/CurriculumDetailViewController.h"

CurriculumDetailViewController::CurriculumDetailViewController(platform::TableViewStyle style, QObject* parent)
    : platform::TableViewController(style, parent)
{
}
