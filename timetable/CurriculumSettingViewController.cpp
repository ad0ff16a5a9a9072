#include "timetable/CurriculumSettingViewController.h"

CurriculumSettingViewController::CurriculumSettingViewController(platform::TableViewStyle style, QObject* parent)
    : platform::TableViewController(style, parent)
{
}
