// Replies as big as the transport takes (under its 4 MB), each on its own
// screen, through the stand-in servers on loopback: a feedback list whose one
// entry holds 1.2 M characters; a picture sent as feedback whose upload token
// reply is 3.6 MB and whose upload reply's key holds 1.2 M characters; a code
// list of 20,000 items opened as the personal form's 政治面貌 sheet; a
// personal record whose texts hold 40,000 characters each; the discovery list
// and the service directory with a service name of 1.2 M characters, and that
// service's detail (with a description of 200,000) opened by a tap; a
// directory of 20,000 services; a place list (the 籍贯 picker) whose names
// hold 40,000 characters, one of 20,000 places, and a tap on a place whose
// code holds 1.2 M characters; a notice text of 1.2 M characters in the
// conversation's full-text viewer, until all of it is in. The figure is the
// main thread's longest stretch without waiting for events, from the open (or
// the tap) until the reply is shown and the window has been drawn again a few
// times (goal: under 100 ms, a frame a student can still miss). Each step
// alternates with the reference: the same reply received through a bare
// QNetworkAccessManager and parsed by QJsonDocument, the floor of any screen
// that shows it. The stand-in servers run on a thread of their own, so the
// figures are the app's alone, not the servers' reading of a big request or
// writing of a big reply.
//
// Offscreen with no accessibility by default; with --bridge the window is a
// real one (DISPLAY) with Qt's AT-SPI bridge on, as a screen reader's student
// runs it (big_replies.sh starts the bus and a listening reader). The load
// average is printed before and after the run.
#include "account/PersonalInfoViewController.h"
#include "account/PlaceListTableViewController.h"
#include "bench/support/SideBySide.h"
#include "bench/support/StandInLogin.h"
#include "bench/support/StandInsOnThread.h"
#include "bench/support/StretchMeter.h"
#include "bench/support/ScratchHome.h"
#include "campus/DiscoveryAddAppViewController.h"
#include "campus/DiscoveryTip.h"
#include "campus/DiscoveryViewController.h"
#include "core/AppDelegate.h"
#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "notices/KXFeedbackViewController.h"
#include "platform/foundation/ApplicationScope.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/conversation/TextDisplayViewController.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/testing/TestDriver.h"
#include "server/StandInServers.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>
#include <functional>
#include <vector>

using platform::TestDriver;

namespace {

StandInsOnThread* g_servers = nullptr;
platform::Window* g_window = nullptr;
platform::NavigationController* g_nav = nullptr;


StretchMeter& meter()
{
    static StretchMeter m;
    return m;
}

// Runs the event loop until `done` holds (or 60 s), then draws the window
// again a few times over a fraction of a second, as scrolling or an
// animation would. False when `done` never held.
bool runUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    bool held = false;
    while (!(held = done()) && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    for (int frame = 0; frame < 5; ++frame) {
        g_window->update();
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 60)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return held;
}

bool noOverlay(platform::ViewController* screen)
{
    return platform::ProgressHUD::allHUDsForView(g_nav->view()).isEmpty()
        && (!screen || platform::ProgressHUD::allHUDsForView(screen->view()).isEmpty());
}

int requestsTo(const QString& path)
{
    return g_servers->requestsTo(path);
}

// In a measured stretch: never waits for the servers.
int requestsSeenTo(const QString& path)
{
    return g_servers->requestsSeenTo(path);
}

QString longText(int characters)
{
    const QString piece = QStringLiteral("食堂的饭菜可以再多一些选择，晚上自习室的灯也请早点开。Library hours ");
    QString text;
    text.reserve(characters + piece.size());
    while (text.size() < characters)
        text += piece;
    text.truncate(characters);
    return text;
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray noticeReply(const QJsonValue& data)
{
    return json({{"success", true}, {"data", data}, {"error", ""}});
}

QByteArray campusReply(const QJsonValue& returnObj)
{
    return json({{"Success", true}, {"ReturnObj", returnObj}, {"Msg", ""}, {"Code", 0}});
}

QByteArray feedbackBody()
{
    return noticeReply(QJsonObject{
        {"list", QJsonArray{QJsonObject{{"id", 1}, {"createtime", 1765000000000LL}, {"is_answer", true},
                                        {"c_type", 1}, {"c_data", longText(1200000)}}}},
        {"paging", QJsonObject{{"each_num", 20}, {"page", 1}}},
        {"admin", QJsonObject{{"icon", ""}}}});
}

QByteArray codeListBody()
{
    QJsonArray items;
    for (int i = 0; i < 20000; ++i)
        items.append(QJsonObject{{"Id", QStringLiteral("C%1").arg(i)}, {"Name", QStringLiteral("选项%1").arg(i)}});
    return campusReply(items);
}

QByteArray recordBody()
{
    const QString text = longText(40000);
    QJsonObject record{{"Id", "S10001"}, {"NativePlace", "330106"}, {"PoliticalStatusCode", "03"},
                       {"BankSwiftCode", "ICBK"}};
    for (const char* key : {"Number", "Name", "IDCardNo", "Telephone", "QQNo", "Email", "NativePlaceVal",
                            "PoliticalStatusVal", "TrainStartCity", "TrainEndCity", "BankSwiftCodeVal", "BankAccount",
                            "EducationLevelVal", "CollegeName", "ProfessionName", "Grade", "ClassName", "StateVal",
                            "Campus", "Building", "Room"})
        record.insert(QLatin1String(key), text);
    return campusReply(record);
}

// Twenty services, the first one named with 1.2 M characters (or
// ordinarily) and described with `description` characters.
QByteArray servicesBody(int description = 200000, bool hugeName = true)
{
    QJsonArray services;
    for (int i = 0; i < 20; ++i)
        services.append(QJsonObject{{"id", i + 1},
                                    {"app_name", i == 0 && hugeName ? longText(1200000) : QStringLiteral("服务%1").arg(i)},
                                    {"app_icon", ""},
                                    {"app_url", "http://127.0.0.1:9/app.html"},
                                    {"introduction", i == 0 ? longText(description) : QStringLiteral("第%1项服务。").arg(i)},
                                    {"is_added", true}});
    return noticeReply(services);
}

// A directory of 20,000 ordinary services, every other one added.
QByteArray manyServicesBody()
{
    QJsonArray services;
    for (int i = 0; i < 20000; ++i)
        services.append(QJsonObject{{"id", i + 1},
                                    {"app_name", QStringLiteral("服务%1").arg(i)},
                                    {"app_icon", ""},
                                    {"app_url", "http://127.0.0.1:9/app.html"},
                                    {"introduction", QStringLiteral("第%1项服务。").arg(i)},
                                    {"is_added", i % 2 == 0}});
    return noticeReply(services);
}

QByteArray placesBody()
{
    QJsonArray places;
    for (int i = 0; i < 30; ++i)
        places.append(QJsonObject{{"Code", QString::number(110000 + i)}, {"Level", 1},
                                  {"Name", QString::number(i) + longText(40000)}});
    return campusReply(places);
}

QByteArray manyPlacesBody()
{
    QJsonArray places;
    for (int i = 0; i < 20000; ++i)
        places.append(QJsonObject{{"Code", QString::number(100000 + i)}, {"Level", 1},
                                  {"Name", QStringLiteral("地区%1").arg(i)}});
    return campusReply(places);
}

// A first level whose first place has a code of 1.2 M characters.
QByteArray hugeCodePlacesBody()
{
    QJsonArray places;
    for (int i = 0; i < 30; ++i)
        places.append(QJsonObject{{"Code", i == 0 ? longText(1200000) : QString::number(110000 + i)}, {"Level", 1},
                                  {"Name", QStringLiteral("地区%1").arg(i)}});
    return campusReply(places);
}

// The upload token reply of 3.6 MB, and the store's answer naming a key of
// 1.2 M characters.
QByteArray hugeTokenBody()
{
    return noticeReply(QJsonObject{{"uptoken", QString(3600000, QLatin1Char('t'))},
                                   {"domain", "http://127.0.0.1:9/files"}});
}

QString hugeKey()
{
    return longText(1200000);
}

QByteArray hugeKeyUploadBody()
{
    return json({{"key", hugeKey()}, {"hash", "Fh8xVqod2MQ1mocfI4S4KpRL6D98"}});
}

// The feedback list after the picture went in: an ordinary text entry and
// the picture's entry under its huge address.
QByteArray feedbackWithPictureBody()
{
    return noticeReply(QJsonObject{
        {"list", QJsonArray{QJsonObject{{"id", 2}, {"createtime", 1765000100000LL}, {"is_answer", false},
                                        {"c_type", 2}, {"c_data", "http://127.0.0.1:9/files/" + hugeKey()}},
                            QJsonObject{{"id", 1}, {"createtime", 1765000000000LL}, {"is_answer", true},
                                        {"c_type", 1}, {"c_data", QStringLiteral("图书馆周末开放到晚上十点。")}}}},
        {"paging", QJsonObject{{"each_num", 20}, {"page", 1}}},
        {"admin", QJsonObject{{"icon", ""}}}});
}

QByteArray shortFeedbackBody()
{
    return noticeReply(QJsonObject{
        {"list", QJsonArray{QJsonObject{{"id", 1}, {"createtime", 1765000000000LL}, {"is_answer", true},
                                        {"c_type", 1}, {"c_data", QStringLiteral("图书馆周末开放到晚上十点。")}}}},
        {"paging", QJsonObject{{"each_num", 20}, {"page", 1}}},
        {"admin", QJsonObject{{"icon", ""}}}});
}

// The reference: the same reply through a bare manager, parsed.
double referenceStretch(const QString& url, const QString& path, const QByteArray& body)
{
    static QNetworkAccessManager nam;
    g_servers->scriptNextReplies(path, {{standin::ScriptedReply::Kind::RawBody, 0, {}, body}});
    meter().start();
    QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(url + path)));
    bool parsed = false;
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &parsed] {
        benchmark::DoNotOptimize(QJsonDocument::fromJson(reply->readAll()));
        parsed = true;
        reply->deleteLater();
    });
    runUntil([&] { return parsed; });
    return meter().stop();
}

platform::AlertView* shownAlert()
{
    for (auto* alert : g_window->findChildren<platform::AlertView*>())
        if (alert->isVisible())
            return alert;
    return nullptr;
}

void popToRoot()
{
    g_nav->popToRootViewControllerAnimated(false);
    for (auto* sheet : g_window->findChildren<platform::ActionSheet*>())
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex());
    while (platform::AlertView* alert = shownAlert())
        alert->dismissWithClickedButtonIndex(std::max(0, alert->cancelButtonIndex()));
    runUntil([] { return true; });
}

// Starts the meter for a tap. The test driver's tap first deletes the
// screens closed so far (every earlier shape's): they go before the meter
// starts, not inside this shape's stretch.
void startMeterForTap()
{
    TestDriver::processEvents();
    meter().start();
}

// The loop every shape shares: `step` starts the meter when the student's
// action begins and says whether it came to its end (else the benchmark
// fails with `failure`); each step alternates with the reference.
void timeSteps(benchmark::State& state, const char* failure, const std::function<bool()>& step,
               const std::function<double()>& reference)
{
    SideBySide times;
    std::vector<double> cpu;
    for (auto _ : state) {
        const bool ended = step();
        const double longest = meter().stop();
        if (!ended) {
            state.SkipWithError(failure);
            break;
        }
        state.SetIterationTime(longest / 1000);
        times.app.push_back(longest);
        cpu.push_back(meter().longestCpu());
        popToRoot();
        times.ref.push_back(reference());
    }
    times.report(state);
    state.counters["cpu_median_ms"] = SideBySide::at(cpu, 0.5);
    state.counters["cpu_worst_ms"] = SideBySide::at(cpu, 1);
}

// One shape: `open` starts what the student does and gives the screen;
// `shown` says when its reply is on screen.
void measure(benchmark::State& state, const QString& host, const QString& path, const QByteArray& body,
             const std::function<platform::ViewController*()>& open,
             const std::function<bool(platform::ViewController*)>& shown)
{
    timeSteps(
        state, "the screen never showed the reply",
        [&] {
            const int before = requestsTo(path);
            g_servers->scriptNextReplies(path, {{standin::ScriptedReply::Kind::RawBody, 0, {}, body}});
            meter().start();
            QPointer<platform::ViewController> screen = open();
            return runUntil(
                [&] { return requestsSeenTo(path) > before && noOverlay(screen) && (!screen || shown(screen)); });
        },
        [&] { return referenceStretch(host, path, body); });
    state.counters["reply_MB"] = body.size() / 1e6;
}

// The personal form on screen with its ordinary record.
PersonalInfoViewController* openForm()
{
    auto* form = new PersonalInfoViewController;
    g_nav->pushViewController(form, false);
    runUntil([form] {
        return requestsSeenTo(QStringLiteral("/ajax/AjaxSystem/GetStudentBaseInfo")) > 0 && noOverlay(form);
    });
    return form;
}

bool tapRow(PersonalInfoViewController* form, int section, int row)
{
    platform::TableViewCell* cell = form->tableView()->cellForRowAtIndexPath(platform::IndexPath(section, row));
    return cell && TestDriver::tap(cell->textLabel());
}

// The first level of the place picker, as the form's 籍贯 row opens it.
PlaceListTableViewController* pushPlaceList()
{
    auto* places = new PlaceListTableViewController(
        QVariantMap{{QStringLiteral("Code"), QStringLiteral("0")}, {QStringLiteral("Level"), 1}}, nullptr, nullptr,
        g_nav->topViewController());
    g_nav->pushViewController(places, false);
    return places;
}

void BM_FeedbackList(benchmark::State& state)
{
    measure(state, g_servers->noticeBaseUrl(), QStringLiteral("/feedback/list"), feedbackBody(),
            [] {
                auto* feedback = QMMessageTableViewController::create<KXFeedbackViewController>();
                g_nav->pushViewController(feedback, false);
                return feedback;
            },
            [](platform::ViewController* screen) {
                return !static_cast<KXFeedbackViewController*>(screen)->messageTableView()->visibleCells().isEmpty();
            });
}
BENCHMARK(BM_FeedbackList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CodeListSheet(benchmark::State& state)
{
    measure(state, g_servers->campusBaseUrl(), QStringLiteral("/ajax/AjaxSystem/GetCodeItemByCodeCategoryName"),
            codeListBody(),
            [] {
                PersonalInfoViewController* form = openForm();
                startMeterForTap();
                tapRow(form, 2, 1);
                return form;
            },
            [](platform::ViewController*) {
                for (auto* sheet : g_window->findChildren<platform::ActionSheet*>())
                    if (sheet->isVisible())
                        return true;
                return false;
            });
}
BENCHMARK(BM_CodeListSheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PersonalRecord(benchmark::State& state)
{
    measure(state, g_servers->campusBaseUrl(), QStringLiteral("/ajax/AjaxSystem/GetStudentBaseInfo"), recordBody(),
            [] {
                auto* form = new PersonalInfoViewController;
                g_nav->pushViewController(form, false);
                return form;
            },
            [](platform::ViewController* screen) {
                return !static_cast<PersonalInfoViewController*>(screen)->tableView()->visibleCells().isEmpty();
            });
}
BENCHMARK(BM_PersonalRecord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DiscoveryList(benchmark::State& state)
{
    measure(state, g_servers->noticeBaseUrl(), QStringLiteral("/open/myapplist"), servicesBody(),
            [] {
                auto* list = new DiscoveryViewController;
                g_nav->pushViewController(list, false);
                return list;
            },
            [](platform::ViewController* screen) {
                return !static_cast<DiscoveryViewController*>(screen)->tableView()->visibleCells().isEmpty();
            });
}
BENCHMARK(BM_DiscoveryList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ServiceDirectory(benchmark::State& state)
{
    measure(state, g_servers->noticeBaseUrl(), QStringLiteral("/open/applist"), servicesBody(),
            [] {
                auto* directory = new DiscoveryAddAppViewController;
                g_nav->pushViewController(directory, false);
                return directory;
            },
            [](platform::ViewController* screen) {
                return !static_cast<DiscoveryAddAppViewController*>(screen)->tableView()->visibleCells().isEmpty();
            });
}
BENCHMARK(BM_ServiceDirectory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ServiceDetail(benchmark::State& state)
{
    // The directory's first service opened by a tap: its name and
    // description both huge (200,000 characters), or an ordinary name and a
    // description of the given length, to show what laying out a long one
    // costs.
    const QString path = QStringLiteral("/open/applist");
    const int description = int(state.range(0));
    const QByteArray body = servicesBody(description, description == 200000);
    timeSteps(
        state, "the tap opened no detail",
        [&] {
            g_servers->scriptNextReplies(path, {{standin::ScriptedReply::Kind::RawBody, 0, {}, body}});
            auto* directory = new DiscoveryAddAppViewController;
            g_nav->pushViewController(directory, false);
            runUntil([directory] { return !directory->tableView()->visibleCells().isEmpty() && noOverlay(directory); });
            startMeterForTap();
            TestDriver::tap(directory->tableView()->cellForRowAtIndexPath(platform::IndexPath(0, 0)));
            return runUntil(
                [directory] { return g_nav->topViewController() != directory && !g_nav->isTransitioning(); });
        },
        [&] { return referenceStretch(g_servers->noticeBaseUrl(), path, body); });
}
BENCHMARK(BM_ServiceDetail)->Arg(200000)->Arg(3000)->Arg(20000)->Arg(60000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FullTextViewer(benchmark::State& state)
{
    // A notice's text of 1.2 M characters in the conversation's full-text viewer.
    const QString text = longText(1200000);
    timeSteps(
        state, "the viewer never held the whole text",
        [&] {
            meter().start();
            auto* viewer = new platform::TextDisplayViewController(text);
            g_nav->pushViewController(viewer, false);
            return runUntil([viewer] {
                return viewer->textView() && viewer->textView()->isVisible() && viewer->textView()->isComplete();
            });
        },
        [&] {
            // The floor: a plain read-only text edit given the same text.
            meter().start();
            {
                QTextEdit edit;
                edit.setReadOnly(true);
                edit.setPlainText(text);
                edit.resize(375, 603);
                edit.show();
                runUntil([] { return true; });
            }
            return meter().stop();
        });
}
BENCHMARK(BM_FullTextViewer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PlaceList(benchmark::State& state)
{
    measure(state, g_servers->campusBaseUrl(), QStringLiteral("/ajax/AjaxSystem/GetPlaceList"), placesBody(),
            [] { return pushPlaceList(); },
            [](platform::ViewController* screen) {
                return !static_cast<PlaceListTableViewController*>(screen)->tableView()->visibleCells().isEmpty();
            });
}
BENCHMARK(BM_PlaceList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FeedbackPictureUpload(benchmark::State& state)
{
    // A picture picked for feedback (the picker is the desktop's file dialog,
    // so the benchmark hands the picture over as the pick does): the token
    // reply, the upload, the entry sent with the key, the list again.
    const QByteArray token = hugeTokenBody();
    const QByteArray upload = hugeKeyUploadBody();
    const QByteArray list = feedbackWithPictureBody();
    QImage photo(64, 64, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    timeSteps(
        state, "the entry never went in",
        [&] {
            g_servers->scriptNextReplies(QStringLiteral("/feedback/list"),
                                         {{standin::ScriptedReply::Kind::RawBody, 0, {}, shortFeedbackBody()}});
            auto* feedback = QMMessageTableViewController::create<KXFeedbackViewController>();
            g_nav->pushViewController(feedback, false);
            runUntil([feedback] { return !feedback->messageTableView()->visibleCells().isEmpty() && noOverlay(feedback); });
            const int entries = requestsTo(QStringLiteral("/feedback/new"));
            const int lists = requestsTo(QStringLiteral("/feedback/list"));
            g_servers->scriptNextReplies(QStringLiteral("/feedback/qiniu_token"),
                                         {{standin::ScriptedReply::Kind::RawBody, 0, {}, token}});
            g_servers->scriptNextReplies(QStringLiteral("/upload"),
                                         {{standin::ScriptedReply::Kind::RawBody, 0, {}, upload}});
            g_servers->scriptNextReplies(QStringLiteral("/feedback/list"),
                                         {{standin::ScriptedReply::Kind::RawBody, 0, {}, list}});
            meter().start();
            feedback->didSendPhoto(photo, QString(), QDateTime::currentDateTime());
            return runUntil([&] {
                return requestsSeenTo(QStringLiteral("/feedback/new")) > entries
                    && requestsSeenTo(QStringLiteral("/feedback/list")) > lists && noOverlay(feedback);
            });
        },
        [&] { return referenceStretch(g_servers->noticeBaseUrl(), QStringLiteral("/feedback/qiniu_token"), token); });
}
BENCHMARK(BM_FeedbackPictureUpload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ServiceDirectory20000(benchmark::State& state)
{
    measure(state, g_servers->noticeBaseUrl(), QStringLiteral("/open/applist"), manyServicesBody(),
            [] {
                auto* directory = new DiscoveryAddAppViewController;
                g_nav->pushViewController(directory, false);
                return directory;
            },
            [](platform::ViewController* screen) {
                return !static_cast<DiscoveryAddAppViewController*>(screen)->tableView()->visibleCells().isEmpty();
            });
}
BENCHMARK(BM_ServiceDirectory20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PlaceList20000(benchmark::State& state)
{
    measure(state, g_servers->campusBaseUrl(), QStringLiteral("/ajax/AjaxSystem/GetPlaceList"), manyPlacesBody(),
            [] { return pushPlaceList(); },
            [](platform::ViewController* screen) {
                return !static_cast<PlaceListTableViewController*>(screen)->tableView()->visibleCells().isEmpty();
            });
}
BENCHMARK(BM_PlaceList20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PlaceHugeCodeTap(benchmark::State& state)
{
    // The tap on the place whose code holds 1.2 M characters, until its
    // outcome is on screen. No reply is scripted for the next level: no
    // server takes a request that long, and a scripted reply left unused
    // would answer the next step's first level instead.
    const QString path = QStringLiteral("/ajax/AjaxSystem/GetPlaceList");
    const QByteArray first = hugeCodePlacesBody();
    timeSteps(
        state, "the tap opened no next level",
        [&] {
            g_servers->scriptNextReplies(path, {{standin::ScriptedReply::Kind::RawBody, 0, {}, first}});
            PlaceListTableViewController* places = pushPlaceList();
            runUntil([places] { return !places->tableView()->visibleCells().isEmpty() && noOverlay(places); });
            startMeterForTap();
            TestDriver::tap(places->tableView()->cellForRowAtIndexPath(platform::IndexPath(0, 0)));
            // Its outcome: the next level, or an alert that the request
            // could not be answered.
            return runUntil([places] {
                return (g_nav->topViewController() != places || shownAlert())
                    && !g_nav->isTransitioning() && noOverlay(nullptr);
            });
        },
        [&] { return referenceStretch(g_servers->campusBaseUrl(), path, first); });
}
BENCHMARK(BM_PlaceHugeCodeTap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// The three load averages of /proc/loadavg.
std::string loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    return file.readAll().split(' ').mid(0, 3).join(' ').toStdString();
}

int main(int argc, char** argv)
{
    QTemporaryDir home;
    keepAppStateIn(home.path());
    // --bridge: a real window with the AT-SPI bridge on, else offscreen.
    bool bridge = false;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--bridge") == 0) {
            bridge = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    if (bridge)
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    else
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::ApplicationScope scope;
    QCoreApplication::setApplicationName(QStringLiteral("campus-bench-big-replies"));

    StandInsOnThread servers;
    if (!servers.start())
        return 1;
    g_servers = &servers;
    if (!loginToStandIns(servers.servers(), home.path()))
        return 1;

    // Screens are laid out as the app lays them out: below the bars. The
    // discovery list's first-use guide has been seen (it would cover the
    // window until tapped).
    AppDelegate::installViewControllerHooks();
    platform::UserDefaults::standardUserDefaults().setObject(DiscoveryTip::firstShowKey(), false);
    platform::Window window;
    g_window = &window;
    g_nav = new platform::NavigationController(new platform::ViewController);
    window.setRootViewController(g_nav);
    window.makeKeyAndVisible();
    QCoreApplication::processEvents();

    if (bridge && !QAccessible::isActive()) {
        std::fprintf(stderr, "bench_big_replies: --bridge, but no accessibility bridge came up (no AT-SPI bus?)\n");
        return 1;
    }
    benchmark::AddCustomContext("accessibility",
                                bridge ? QGuiApplication::platformName().toStdString() + ", AT-SPI bridge on"
                                       : "offscreen, no bridge");
    benchmark::AddCustomContext("load average at start", loadAverage());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("load average at end: %s\n", loadAverage().c_str());
    return 0;
}
