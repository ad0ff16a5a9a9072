#pragma once

#include <QString>
#include <QVariant>
#include <memory>

// The login record of the signed-in student. Every field is kept as text; a
// value the reply did not carry is the empty text.
class UserInfo {
public:
    // None when the dictionary is absent or its "uid" reads as empty text.
    static std::shared_ptr<UserInfo> userInfoWithDictionary(const QVariant& dictionary);

    QString uid;
    QString token;
    QString notice_mid;
    QString notice_token;
    QString notice_uid;
};
