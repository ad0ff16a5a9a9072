// Replies as big as the transport takes (under its 4 MB), each on its own
// screen, offscreen, through the stand-in servers on loopback: a feedback list
// whose one entry holds 1.2 M characters; a code list of 20,000 items opened
// as the personal form's 政治面貌 sheet; a personal record whose texts hold
// 40,000 characters each; the discovery list and the service directory with
// a service name of 1.2 M characters, and that service's detail (with a
// description of 200,000) opened by a tap; a place list (the 籍贯 picker)
// whose names hold 40,000 characters; a notice text of 1.2 M characters in
// the conversation's full-text viewer, until all of it is in. The figure is the main thread's longest
// stretch without waiting for events, from the open (or the tap) until the
// reply is shown and the window has been drawn again a few times (goal: under
// 100 ms, a frame a student can still miss). Each step alternates with the
// reference: the same reply received through a bare QNetworkAccessManager
// and parsed by QJsonDocument, the floor of any screen that shows it.
#include "account/PersonalInfoViewController.h"
#include "account/PlaceListTableViewController.h"
#include "bench/support/SideBySide.h"
#include "bench/support/StandInLogin.h"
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
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/testing/TestDriver.h"
#include "server/StandInServers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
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
#include <functional>
#include <vector>

using platform::TestDriver;

namespace {

standin::StandInServers* g_servers = nullptr;
platform::Window* g_window = nullptr;
platform::NavigationController* g_nav = nullptr;

// The longest time the main thread went without coming back to its event
// loop, while it is measuring: the widest gap between turns of a timer that
// fires on every pass of the loop.
class StretchMeter {
public:
    StretchMeter()
    {
        m_tick.setInterval(0);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { close(); });
    }
    void start()
    {
        m_longest = 0;
        m_since.start();
        m_tick.start();
    }
    double stop()
    {
        close();
        m_tick.stop();
        return m_longest;
    }

private:
    void close()
    {
        m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e6);
        m_since.start();
    }
    QTimer m_tick;
    QElapsedTimer m_since;
    double m_longest = 0;
};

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
    int count = 0;
    for (const standin::RecordedRequest& r : g_servers->requests())
        count += r.path == path;
    return count;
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

QByteArray servicesBody()
{
    QJsonArray services;
    for (int i = 0; i < 20; ++i)
        services.append(QJsonObject{{"id", i + 1},
                                    {"app_name", i == 0 ? longText(1200000) : QStringLiteral("服务%1").arg(i)},
                                    {"app_icon", ""},
                                    {"app_url", "http://127.0.0.1:9/app.html"},
                                    {"introduction", i == 0 ? longText(200000) : QStringLiteral("第%1项服务。").arg(i)},
                                    {"is_added", true}});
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

void popToRoot()
{
    g_nav->popToRootViewControllerAnimated(false);
    for (auto* sheet : g_window->findChildren<platform::ActionSheet*>())
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex());
    runUntil([] { return true; });
}

// The loop every shape shares: `step` starts the meter when the student's
// action begins and says whether it came to its end (else the benchmark
// fails with `failure`); each step alternates with the reference.
void timeSteps(benchmark::State& state, const char* failure, const std::function<bool()>& step,
               const std::function<double()>& reference)
{
    SideBySide times;
    for (auto _ : state) {
        const bool ended = step();
        const double longest = meter().stop();
        if (!ended) {
            state.SkipWithError(failure);
            break;
        }
        state.SetIterationTime(longest / 1000);
        times.app.push_back(longest);
        popToRoot();
        times.ref.push_back(reference());
    }
    times.report(state);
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
                [&] { return requestsTo(path) > before && noOverlay(screen) && (!screen || shown(screen)); });
        },
        [&] { return referenceStretch(host, path, body); });
    state.counters["reply_MB"] = body.size() / 1e6;
}

// The personal form on screen with its ordinary record.
PersonalInfoViewController* openForm()
{
    auto* form = new PersonalInfoViewController;
    g_nav->pushViewController(form, false);
    runUntil([form] { return requestsTo(QStringLiteral("/ajax/AjaxSystem/GetStudentBaseInfo")) > 0 && noOverlay(form); });
    return form;
}

bool tapRow(PersonalInfoViewController* form, int section, int row)
{
    platform::TableViewCell* cell = form->tableView()->cellForRowAtIndexPath(platform::IndexPath(section, row));
    return cell && TestDriver::tap(cell->textLabel());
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
                meter().start();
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
    // The directory's first service, its name and description both huge, opened by a tap.
    const QString path = QStringLiteral("/open/applist");
    const QByteArray body = servicesBody();
    timeSteps(
        state, "the tap opened no detail",
        [&] {
            g_servers->scriptNextReplies(path, {{standin::ScriptedReply::Kind::RawBody, 0, {}, body}});
            auto* directory = new DiscoveryAddAppViewController;
            g_nav->pushViewController(directory, false);
            runUntil([directory] { return !directory->tableView()->visibleCells().isEmpty() && noOverlay(directory); });
            meter().start();
            TestDriver::tap(directory->tableView()->cellForRowAtIndexPath(platform::IndexPath(0, 0)));
            return runUntil(
                [directory] { return g_nav->topViewController() != directory && !g_nav->isTransitioning(); });
        },
        [&] { return referenceStretch(g_servers->noticeBaseUrl(), path, body); });
}
BENCHMARK(BM_ServiceDetail)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
    // The first level of the picker, as the form's 籍贯 row opens it.
    measure(state, g_servers->campusBaseUrl(), QStringLiteral("/ajax/AjaxSystem/GetPlaceList"), placesBody(),
            [] {
                auto* places = new PlaceListTableViewController(
                    QVariantMap{{QStringLiteral("Code"), QStringLiteral("0")}, {QStringLiteral("Level"), 1}}, nullptr,
                    nullptr, g_nav->topViewController());
                g_nav->pushViewController(places, false);
                return places;
            },
            [](platform::ViewController* screen) {
                return !static_cast<PlaceListTableViewController*>(screen)->tableView()->visibleCells().isEmpty();
            });
}
BENCHMARK(BM_PlaceList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    keepAppStateIn(home.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::ApplicationScope scope;
    QCoreApplication::setApplicationName(QStringLiteral("campus-bench-big-replies"));

    standin::StandInServers servers;
    if (!servers.start())
        return 1;
    g_servers = &servers;
    if (!loginToStandIns(servers, home.path()))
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

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
