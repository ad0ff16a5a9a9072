#pragma once

#include "platform/ui/kernel/ViewController.h"

class PlainScreen : public platform::ViewController {
    Q_OBJECT
public:
    using platform::ViewController::ViewController;
};

// Registered as "CurriculumViewController": the real timetable fetches on
// load, which these tests of the action table do not want.
class TimetableScreen : public platform::ViewController {
    Q_OBJECT
public:
    using platform::ViewController::ViewController;
};

class DerivedCurriculumScreen : public TimetableScreen {
    Q_OBJECT
public:
    using TimetableScreen::TimetableScreen;
};
