/*
 * Bare screen classes for tests: a plain view controller and a timetable subclass, both keeping
 * their base constructors.
 */
#pragma once

#include "platform/ui/ViewController.h"
#include "timetable/CurriculumViewController.h"

class PlainScreen : public platform::ViewController {
    Q_OBJECT
public:
    using platform::ViewController::ViewController;
};

class DerivedCurriculumScreen : public CurriculumViewController {
    Q_OBJECT
public:
    using CurriculumViewController::CurriculumViewController;
};
