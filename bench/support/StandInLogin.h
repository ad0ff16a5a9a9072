#pragma once

// Points the app's configuration at running stand-in servers and logs the demo
// student in, for benchmarks that time signed requests and the screens behind them.

#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "server/StandInServers.h"

#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QVariant>

inline bool loginToStandIns(const standin::StandInServers& servers, const QString& folder)
{
    // The folder must already exist and be writable; opening with WriteOnly replaces any earlier
    // file of that name.
    const QString config = folder + "/KXAppMainConfig.plist";
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // %2 appears twice and both take noticeBaseUrl, so the upload endpoint is the notice server's
    // address with /upload appended.
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                              "<key>KX_App_Main_Host</key><dict><key>KX_App_Main_Host_Test</key><dict>"
                              "<key>KX_App_Main_Host_1</key><string>%1</string>"
                              "<key>KX_App_Main_Host_2</key><string>%2</string>"
                              "<key>KX_Upload_Endpoint</key><string>%2/upload</string>"
                              "</dict></dict></dict></plist>")
                   .arg(servers.campusBaseUrl(), servers.noticeBaseUrl())
                   .toUtf8());
    file.close();
    // Set after close, so the file's bytes are flushed before anything loads the configuration
    // through this variable.
    qputenv("CAMPUS_CONFIG", config.toUtf8());

    // A benchmark's main may wait: nothing else runs yet.
    QEventLoop loop;
    // The error and the flag are ignored: a failed login shows up as a reply without ReturnObj,
    // and the user check at the end reports it.
    QVariant loginReply;
    KXAPIManager::apiUserLonginWithLoginName(standin::StandInServers::demoLoginName(),
                                             standin::StandInServers::demoPassword(),
                                             [&](const platform::RequestError&, const QVariant& reply, bool,
                                                 const platform::RequestHandle&) {
                                                 loginReply = reply;
                                                 loop.quit();
                                             });
    // Runs events until the callback quits the loop, which is where the reply arrives.
    loop.exec();
    UserInfoManager::sharedInstance().setUserWithInfo(loginReply.toMap().value(QStringLiteral("ReturnObj")));
    // Success is judged by whether a user was stored, not by the reply itself.
    return UserInfoManager::sharedInstance().user() != nullptr;
}
