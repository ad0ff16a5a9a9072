/*
 * Fills the by-name screen registries that other parts of the app use to create screens from a
 * string. Most screens go into ViewController's registry; the two message-table screens go into
 * QMMessageTableViewController's own. Registration only stores a factory, so no screen is built
 * here. The function ends by creating the timetable manager for its side effects.
 */
#pragma once

#include "account/ForgetPasswordAcountViewController.h"
#include "account/ForgetPasswordViewController.h"
#include "account/LoginViewController.h"
#include "account/NewLoginViewController.h"
#include "account/NewMeViewController.h"
#include "account/PhoneVerificationViewController.h"
#include "campus/DiscoveryViewController.h"
#include "campus/KXCollectionViewController.h"
#include "campus/KXCustomizeMenuCollectionViewController.h"
#include "campus/KXDisplayTextViewController.h"
#include "campus/KXSecondScreenCollectionViewController.h"
#include "campus/SubZNPScanViewController.h"
#include "notices/ChatListViewController.h"
#include "notices/KXFeedbackViewController.h"
#include "notices/KXSearchViewController.h"
#include "notices/QMDemoParloMessageTableViewController.h"
#include "notices/UserCollectTableViewController.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/kernel/WebViewLoader.h"
#include "timetable/CurriculumAddViewController.h"
#include "timetable/CurriculumDataManager.h"
#include "timetable/CurriculumDetailViewController.h"
#include "timetable/CurriculumSettingViewController.h"
#include "timetable/CurriculumViewController.h"

// The screens that other subsystems open by class name. The app and the
// whole-app tests register them once at start. The older login and bridge
// screens are registered too, although no screen opens them.
inline void registerAppScreens()
{
    using platform::ViewController;
    // Each name is the same as the class name. A screen asked for under any other string finds no
    // factory in this list.
    ViewController::registerClass<NewLoginViewController>(QStringLiteral("NewLoginViewController"));
    ViewController::registerClass<ChatListViewController>(QStringLiteral("ChatListViewController"));
    ViewController::registerClass<KXCollectionViewController>(QStringLiteral("KXCollectionViewController"));
    ViewController::registerClass<DiscoveryViewController>(QStringLiteral("DiscoveryViewController"));
    ViewController::registerClass<NewMeViewController>(QStringLiteral("NewMeViewController"));
    // Message-table screens are registered with their own base class's registry, so they can be
    // created by name only through that class and not through ViewController.
    QMMessageTableViewController::registerForCreationByName<QMDemoParloMessageTableViewController>(
        QStringLiteral("QMDemoParloMessageTableViewController"));
    ViewController::registerClass<KXSearchViewController>(QStringLiteral("KXSearchViewController"));
    ViewController::registerClass<CurriculumViewController>(QStringLiteral("CurriculumViewController"));
    ViewController::registerClass<CurriculumAddViewController>(QStringLiteral("CurriculumAddViewController"));
    ViewController::registerClass<CurriculumDetailViewController>(QStringLiteral("CurriculumDetailViewController"));
    ViewController::registerClass<CurriculumSettingViewController>(QStringLiteral("CurriculumSettingViewController"));
    ViewController::registerClass<LoginViewController>(QStringLiteral("LoginViewController"));
    // The bridge screen lives in the web library, loaded when one is made.
    ViewController::registerClass(QStringLiteral("KXWebJsBridgeViewController"), [] {
        return platform::WebViewLoader::createScreen(QStringLiteral("KXWebJsBridgeViewController"));
    });
    ViewController::registerClass<ForgetPasswordAcountViewController>(QStringLiteral("ForgetPasswordAcountViewController"));
    ViewController::registerClass<ForgetPasswordViewController>(QStringLiteral("ForgetPasswordViewController"));
    ViewController::registerClass<PhoneVerificationViewController>(QStringLiteral("PhoneVerificationViewController"));
    ViewController::registerClass<UserCollectTableViewController>(QStringLiteral("UserCollectTableViewController"));
    // The second screen placed in the message-table registry rather than ViewController's.
    QMMessageTableViewController::registerForCreationByName<KXFeedbackViewController>(
        QStringLiteral("KXFeedbackViewController"));
    ViewController::registerClass<SubZNPScanViewController>(QStringLiteral("SubZNPScanViewController"));
    ViewController::registerClass<KXDisplayTextViewController>(QStringLiteral("KXDisplayTextViewController"));
    ViewController::registerClass<KXSecondScreenCollectionViewController>(
        QStringLiteral("KXSecondScreenCollectionViewController"));
    ViewController::registerClass<KXCustomizeMenuCollectionViewController>(
        QStringLiteral("KXCustomizeMenuCollectionViewController"));
    // The timetable's manager follows the app from start, so that class
    // reminders come back each time the app becomes active.
    CurriculumDataManager::sharedInstance();
}
